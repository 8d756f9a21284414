/*
 * Leaves the decision to the framework's RAW suffix test, so imgconv keeps no extension list of
 * its own.
 */
#include "ImgconvRaw.h"

#include "document/fileformat/framework/InputImage.h"

bool ImgconvRawInput(const QString& path)
{
    return Ilvex::Document::FileFormat::RawInputSuffix(path);
}
