#include "ImgconvRaw.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"

#include <QFileInfo>

bool ImgconvRawInput(const QString& path)
{
    Ilvex::Document::FileFormat::FileFormatLibRaw raw;
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& extension : Ilvex::Document::FileFormat::FilterExtensions(QString::fromUtf8(raw.GetFilter())))
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
