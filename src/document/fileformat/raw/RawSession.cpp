#include "document/fileformat/raw/RawSession.h"

#include "document/fileformat/framework/FileFormatLog.h"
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

namespace {

void OnDataError(void* device, const char*, const int offset)
{
    if (offset < 0) {
        qCDebug(FileFormatLog(), "LibRaw: unexpected end of file");
        return;
    }
    qCDebug(FileFormatLog(), "LibRaw: data corrupted at %d", offset);
    if (device)
        ReportPartialLoad(static_cast<QIODevice*>(device),
                          QStringLiteral("LibRaw: data corrupted at byte %1").arg(offset));
}

} // namespace

LibRawPtr MakeLibRaw(QIODevice* reportPartialTo)
{
    LibRawPtr raw(new LibRaw(0));
    raw->set_dataerror_handler(&OnDataError, reportPartialTo);
#ifdef ILVEX_SMALL_IMAGE_LIMIT
    // Fuzz builds: raw data of more than 256 MB is refused, so that the
    // fuzzer's memory limit catches real faults rather than large headers.
    LibRawCompat::SetMaxRawMemory(*raw, 256);
#endif
    return raw;
}

QByteArray ReadWholeDevice(QIODevice* device)
{
    if (!device || !device->seek(0))
        return {};
    return device->readAll();
}

} // namespace Ilvex::Document::FileFormat
