#pragma once

// TIFF Compression 8 and 32946: every strip or tile is one zlib stream
// (header and Adler-32 trailer), read through one 64 KiB buffer and written
// through the same buffer at zlib's default level; one deflate state is
// reset for block after block. FillOrder and the predictor are not the
// codec's.
//
// Reading: Reset (ends a zlib stream left open by the previous block), then
// reads. At the end of the deflate data the unread input goes back to the
// device, which then stands right behind it; further reads return 0. With
// short blocks set to fail (TiffCodec), a block with a byte count is read
// from those bytes only: a stream cut inside them ends there, as at the end
// of the device, and never goes on into the next strip's bytes; and once the
// block's rows are read, the stream must end within them, trailer and all
// (else "Read error!"), as a complete block's does.
// Writing: one WriteBytes per row, Finish ends the stream.

#include "document/fileformat/codecs/TiffCodec.h"

#include <QString>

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
    // count bytes, or fewer at the end of the deflate data or when the
    // input runs out inside the stream. zlib failures throw zlib's message,
    // or with SetDamageLogged "Damaged file!", zlib's message in the log.
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // The bytes written by this call (deflate holds data back, often 0).
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;

    ZipState State() const { return state_; }
    // Whether damaged data fail as "Damaged file!" with zlib's own text
    // logged (the readers of files), or with zlib's text (the default).
    void SetDamageLogged(bool logged) { damageLogged_ = logged; }

private:
    [[noreturn]] void Damaged(const QString& zlibText);
    // The body of ReadBytes.
    std::int64_t Inflate(std::uint8_t* out, std::int32_t count);

    std::vector<std::uint8_t> io_;
    std::unique_ptr<ZStream> zs_;
    ZipState state_ = ZipIdle;
    // Inflating: the Adler-32 of the bytes delivered, the last bytes of
    // the input buffers spent (the trailer may begin in one), and the size
    // of the buffer in use.
    std::uint32_t check_ = 1;
    std::uint32_t recent_ = 0;
    std::int64_t lastRead_ = 0;
    // The bytes of the block not yet read into the buffer, -1 when not bounded.
    std::int64_t left_ = -1;
    // The bytes the block's rows take (-1: unknown) and those delivered.
    std::int64_t blockBytes_ = -1;
    std::int64_t delivered_ = 0;
    bool damageLogged_ = false;
};

} // namespace Ilvex::Document::FileFormat::Codecs
