#pragma once

// One zlib stream and the promise to end it. Every deflate codec keeps its
// z_stream here, so that a codec destroyed mid-block, an exception out of a
// read or write, or a restart after the end of the data never leaks zlib's
// window memory. Fail() throws zlib's message after ending the stream.

#include <zlib.h>

#include <cstdint>

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Codecs {

class ZStream {
public:
    enum class Kind { None, Inflater, Deflater };

    ZStream();
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;
    ~ZStream();

    // 15 window bits for a zlib stream, -15 for raw deflate data. Ends a
    // stream still running first; a failing start throws zlib's message.
    void StartInflate(int windowBits = 15);
    void StartDeflate(int level);
    // A deflate stream at the level: the running one reset (deflateReset,
    // which keeps zlib's window and tables and gives the bytes a fresh start
    // gives) when it was started at that level, else StartDeflate.
    void RestartDeflate(int level);
    // inflateEnd or deflateEnd when a stream runs; the fields are cleared.
    void End();
    // Ends the stream and throws its message (empty when zlib set none).
    [[noreturn]] void Fail();

    // Reads up to size bytes of input into buffer: the count read; a device
    // error ends the stream and throws zlib's message, or "Read error!"
    // with readErrorText set.
    std::int64_t Refill(BaseReadWrite& stream, std::uint8_t* buffer, std::int64_t size, bool readErrorText = false);
    // inflate() with Z_SYNC_FLUSH; damaged data (a dictionary, a data or
    // memory error) ends the stream and throws.
    int InflateSync();
    // Z_FINISH until the stream ends, each chunk through buffer to the
    // stream; then deflateEnd, unless keep is set (for a RestartDeflate at
    // the next block). The bytes written.
    std::int64_t FinishDeflate(BaseReadWrite& stream, std::uint8_t* buffer, std::int64_t size, bool keep = false);
    // Puts the unread input back in front of the stream, last byte first.
    void GiveBack(BaseReadWrite& stream);

    Kind Running() const { return kind_; }
    z_stream& Z() { return z_; }

private:
    void Clear();

    z_stream z_;
    Kind kind_ = Kind::None;
    int level_ = 0;
};

} // namespace Ilvex::Document::FileFormat::Codecs
