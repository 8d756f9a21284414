#pragma once

// TIFF Compression 8 and 32946: every strip or tile is one zlib stream
// (header and Adler-32 trailer), read through one 64 KiB buffer and written
// through the same buffer at zlib's default level; one deflate state is
// reset for block after block. FillOrder and the predictor are not the
// codec's.
//
// Reading: Reset (ends a zlib stream left open by the previous block), then
// reads. At the end of the deflate data the unread input goes back to the
// device, which then stands right behind it; further reads return 0.
// Writing: one WriteBytes per row, Finish ends the stream.

#include "document/fileformat/codecs/TiffCodec.h"

#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class ZStream;

class TiffZipCodec : public TiffCodec {
public:
    enum ZipState {
        ZipIdle,
        ZipInflateOpen,
        ZipInflating,
        ZipInflateDone,
        ZipDeflateOpen,
        ZipDeflating,
    };

    explicit TiffZipCodec(TiffFileStruct* tiff);
    ~TiffZipCodec() override;

    // Back to ZipIdle; an inflate or deflate stream still open is ended.
    void Reset() override;
    // Ends the open stream: a deflate stream is flushed (the bytes written
    // are returned), an inflate stream gives its unread input back.
    std::int64_t Finish() override;
    // count bytes, or fewer at the end of the deflate data; 0 when the
    // input runs out inside the stream. zlib failures throw zlib's message.
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // The bytes written by this call (deflate holds data back, often 0).
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;

    ZipState State() const { return state_; }

private:
    std::vector<std::uint8_t> io_;
    std::unique_ptr<ZStream> zs_;
    ZipState state_ = ZipIdle;
    // Inflating: the Adler-32 of the bytes delivered, the last bytes of
    // the input buffers spent (the trailer may begin in one), and the size
    // of the buffer in use.
    std::uint32_t check_ = 1;
    std::uint32_t recent_ = 0;
    std::int64_t lastRead_ = 0;
};

} // namespace Ilvex::Document::FileFormat::Codecs
