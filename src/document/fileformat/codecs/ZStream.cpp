/*
 * Takes a single zlib stream through start, feeding, finish and cleanup, with kind_ recording
 * which of zlib's two end calls is still owed. A new start, Fail and the destructor go through
 * End, which does nothing to zlib when no stream runs, so the state is released once. Input stays
 * in the caller's buffer, which has to live until zlib has used it up.
 */
#include "document/fileformat/codecs/ZStream.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QIODevice>

#include <cstring>
#include <string>

namespace Ilvex::Document::FileFormat::Codecs {

ZStream::ZStream()
{
    Clear();
}

ZStream::~ZStream()
{
    End();
}

void ZStream::Clear()
{
    std::memset(&z_, 0, sizeof(z_));
    z_.zalloc = Z_NULL;
    z_.zfree = Z_NULL;
    z_.opaque = Z_NULL;
}

void ZStream::StartInflate(int windowBits)
{
    End();
    const int result = windowBits == 15 ? inflateInit(&z_) : inflateInit2(&z_, windowBits);
    if (result != Z_OK) {
        // The text is copied before Clear wipes the pointer to it. kind_ is still None here, so no
        // end call follows for a stream that did not start.
        const std::string message = z_.msg ? z_.msg : "";
        Clear();
        throw FileFormatError(message.c_str());
    }
    kind_ = Kind::Inflater;
}

void ZStream::StartDeflate(int level)
{
    End();
    if (deflateInit(&z_, level) != Z_OK) {
        const std::string message = z_.msg ? z_.msg : "";
        Clear();
        throw FileFormatError(message.c_str());
    }
    kind_ = Kind::Deflater;
    level_ = level;
}

void ZStream::RestartDeflate(int level)
{
    if (kind_ == Kind::Deflater && level_ == level && deflateReset(&z_) == Z_OK)
        return;
    StartDeflate(level);
}

void ZStream::End()
{
    if (kind_ == Kind::Inflater)
        inflateEnd(&z_);
    else if (kind_ == Kind::Deflater)
        deflateEnd(&z_);
    kind_ = Kind::None;
    Clear();
}

void ZStream::Fail()
{
    const std::string message = z_.msg ? z_.msg : "";
    End();
    throw FileFormatError(message.c_str());
}

std::int64_t ZStream::Refill(BaseReadWrite& stream, std::uint8_t* buffer, std::int64_t size, bool readErrorText)
{
    const std::int64_t got = stream.ReadBytes(buffer, size);
    if (got < 0) {
        if (readErrorText) {
            End();
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        }
        Fail();
    }
    z_.next_in = buffer;
    z_.avail_in = uInt(got);
    return got;
}

int ZStream::InflateSync()
{
    const int result = inflate(&z_, Z_SYNC_FLUSH);
    // Z_NEED_DICT is a positive code, so a test for negative results would miss it. Z_BUF_ERROR
    // goes back to the caller, as it only says that no progress was possible.
    if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
        Fail();
    return result;
}

std::int64_t ZStream::FinishDeflate(BaseReadWrite& stream, std::uint8_t* buffer, std::int64_t size, bool keep)
{
    std::int64_t written = 0;
    int result;
    // Earlier deflate calls must have used up the input, as none is passed here. With a 4096-byte
    // buffer and 10000 bytes pending, the rounds write 4096, 4096 and 1808.
    do {
        z_.next_in = Z_NULL;
        z_.avail_in = 0;
        z_.next_out = buffer;
        z_.avail_out = uInt(size);
        result = deflate(&z_, Z_FINISH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            Fail();
        const std::int64_t produced = size - z_.avail_out;
        if (produced > 0)
            written += stream.WriteBytes(buffer, produced);
    } while (result != Z_STREAM_END);
    if (!keep)
        End();
    return written;
}

void ZStream::GiveBack(BaseReadWrite& stream)
{
    // The unread input came straight from the device: on a device that can
    // seek, stepping back over it is what pushing it back byte by byte does.
    const QIODevice* device = stream.Device();
    // With the position at 500 and 120 bytes unread, the seek goes to 380. A sequential device or
    // a failed seek falls through to the loop below.
    if (z_.avail_in > 0 && device && !device->isSequential() &&
        stream.Seek(stream.Pos() - std::int64_t(z_.avail_in))) {
        z_.avail_in = 0;
        return;
    }
    for (uInt i = z_.avail_in; i > 0; --i)
        stream.UngetByte(z_.next_in[i - 1]);
    z_.avail_in = 0;
}

} // namespace Ilvex::Document::FileFormat::Codecs
