#include "document/fileformat/raw/RawSession.h"

#include "document/fileformat/raw/LibRawCompat.h"

#include <QIODevice>

namespace Ilvex::Document::FileFormat {

void LibRawRelease::operator()(LibRaw* raw) const noexcept
{
    if (!raw)
        return;
    raw->recycle();
    delete raw;
}

LibRawPtr MakeLibRaw()
{
    return LibRawPtr(new LibRaw(0));
}

QByteArray ReadWholeDevice(QIODevice* device)
{
    if (!device || !device->seek(0))
        return {};
    return device->readAll();
}

} // namespace Ilvex::Document::FileFormat
