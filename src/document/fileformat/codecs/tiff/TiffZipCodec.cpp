#include "document/fileformat/codecs/tiff/TiffZipCodec.h"

#include "document/fileformat/codecs/Adler32.h"
#include "document/fileformat/codecs/ZStream.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <algorithm>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {
// Compressed bytes are read and written in blocks of 64 KiB: small blocks
// cost a device call and an inflate or deflate call each. (What deflate
// makes of the data does not depend on the room it is given.)
constexpr std::int64_t kIoSize = 65536;
constexpr std::int64_t kReadSize = 65536;
}

TiffZipCodec::TiffZipCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
    , io_(kReadSize, 0)
    , zs_(std::make_unique<ZStream>())
{
}

TiffZipCodec::~TiffZipCodec() = default;

void TiffZipCodec::Reset()
{
    // The readers reset before every block and never finish one: the
    // inflate state of the previous block is released here. Its unread
    // input is not given back, the stream already stands at the new block.
    // A deflate state kept for the next block stays.
    if (zs_->Running() != ZStream::Kind::Deflater)
        zs_->End();
    OpenBlockStream();
    state_ = ZipIdle;
    left_ = BlockBound();
    blockBytes_ = left_ >= 0 ? Tiff().BlockRawBytes(std::int64_t(Tiff().nextBlock) - 1) : -1;
    delivered_ = 0;
}

void TiffZipCodec::Damaged(const QString& zlibText)
{
    zs_->End();
    if (!damageLogged_)
        throw FileFormatError(zlibText);
    qCWarning(FileFormatLog()) << "TIFF deflate data:" << zlibText;
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

std::int64_t TiffZipCodec::ReadBytes(void* buffer, std::int32_t count)
{
    const std::int64_t got = Inflate(static_cast<std::uint8_t*>(buffer), count);
    delivered_ += got;
    if (blockBytes_ > 0 && delivered_ >= blockBytes_ && state_ != ZipInflateDone) {
        // Every row is read: what is left of the stream (its end, a
        // trailer, or rows a writer put beyond the block's) must be there.
        std::uint8_t rest[512];
        while (state_ != ZipInflateDone)
            if (Inflate(rest, std::int32_t(sizeof rest)) < std::int64_t(sizeof rest) && state_ != ZipInflateDone)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    }
    return got;
}

std::int64_t TiffZipCodec::Inflate(std::uint8_t* out, std::int32_t count)
{
    if (state_ == ZipInflateDone || count <= 0)
        return 0;
    z_stream& z = zs_->Z();
    if (state_ != ZipInflateOpen && state_ != ZipInflating) {
        zs_->StartInflate();
        // zlib reads and skips the Adler-32 trailer; the check is ours,
        // vectorised, with zlib's message when it fails.
        inflateValidate(&z, 0);
        check_ = 1;
        recent_ = 0;
        lastRead_ = 0;
        state_ = ZipInflateOpen;
    }
    z.next_out = out;
    z.avail_out = uInt(count);
    const auto produced = [&] { return std::int64_t(count) - z.avail_out; };
    for (;;) {
        if (z.avail_in == 0) {
            // The bytes of the spent buffer: the last four are the trailer's
            // start when it spans two reads.
            for (std::int64_t i = std::max<std::int64_t>(0, lastRead_ - 4); i < lastRead_; ++i)
                recent_ = (recent_ << 8) | io_[std::size_t(i)];
            // A bounded block's end is the end of its data.
            const std::int64_t want = left_ >= 0 ? std::min(kReadSize, left_) : kReadSize;
            std::int64_t got = 0;
            if (want > 0) {
                got = zs_->Refill(*stream_, io_.data(), want);
            } else {
                z.next_in = io_.data();
                z.avail_in = 0;
            }
            if (left_ >= 0)
                left_ -= got;
            lastRead_ = got;
            if (state_ == ZipInflateOpen) {
                if (got == 0)
                    return 0;
                state_ = ZipInflating;
            }
        }
        int result;
        try {
            result = zs_->InflateSync();
        } catch (const FileFormatError& e) {
            Damaged(e.Message());
        }
        if (result == Z_BUF_ERROR) {
            check_ = Adler32(check_, out, std::size_t(produced()));
            return 0;
        }
        if (result == Z_STREAM_END) {
            check_ = Adler32(check_, out, std::size_t(produced()));
            // The trailer: the four bytes before the first unread one.
            std::uint32_t trailer = recent_;
            const std::size_t used = std::size_t(z.next_in - io_.data());
            for (std::size_t i = used > 4 ? used - 4 : 0; i < used; ++i)
                trailer = (trailer << 8) | io_[i];
            if (trailer != check_)
                Damaged(QStringLiteral("incorrect data check"));
            state_ = ZipInflateDone;
            zs_->GiveBack(*stream_);
            return produced();
        }
        if (z.avail_out == 0) {
            check_ = Adler32(check_, out, std::size_t(count));
            return count;
        }
    }
}

std::int64_t TiffZipCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    if (state_ != ZipDeflateOpen && state_ != ZipDeflating) {
        // The writers finish block after block: one deflate state serves them all.
        zs_->RestartDeflate(Z_DEFAULT_COMPRESSION);
        state_ = ZipDeflateOpen;
    }
    if (count <= 0)
        return 0;
    z_stream& z = zs_->Z();
    z.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
    z.avail_in = uInt(count);
    std::int64_t written = 0;
    for (;;) {
        z.next_out = io_.data();
        z.avail_out = uInt(kIoSize);
        const int result = deflate(&z, Z_NO_FLUSH);
        // No progress with every input taken is not a failure.
        if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0))
            zs_->Fail();
        const std::int64_t produced = kIoSize - z.avail_out;
        if (produced > 0)
            written += stream_->WriteBytes(io_.data(), produced);
        if (produced < kIoSize && z.avail_in == 0)
            break;
    }
    state_ = ZipDeflating;
    return written;
}

std::int64_t TiffZipCodec::Finish()
{
    std::int64_t written = 0;
    switch (state_) {
    case ZipDeflateOpen:
    case ZipDeflating:
        written = zs_->FinishDeflate(*stream_, io_.data(), kIoSize, true);
        break;
    case ZipInflateOpen:
    case ZipInflating:
    case ZipInflateDone:
        zs_->GiveBack(*stream_);
        zs_->End();
        break;
    case ZipIdle:
        break;
    }
    state_ = ZipIdle;
    return written;
}

} // namespace Ilvex::Document::FileFormat::Codecs
