/*
 * Moves samples between caller buffers and a stream in packed form. The word and float methods sit
 * on byte-level cores, Decode and Encode for PackBits, Inflate and Deflate for zlib, and the plain
 * ones reverse element bytes when the stream is not little-endian. ZipPredCodec wraps the
 * inherited calls in running sums or differences. A zlib stream stays open from call to call, so
 * written data is complete only after Finish or the destructor. One ZStream and one io_ buffer
 * serve both directions, so a codec is either reading or writing at a given time.
 */
#include "document/fileformat/codecs/PsdCodecs.h"

#include "document/fileformat/codecs/CodecBytes.h"
#include "document/fileformat/codecs/PackBitsCore.h"
#include "document/fileformat/codecs/ZStream.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {
constexpr std::int64_t IoSize = 4096;
// Compressed bytes are read in blocks of 64 KiB: small blocks cost a device
// call and an inflate call each. (Writes keep their blocks: the files stay
// as they were.)
constexpr std::int64_t ReadSize = 65536;
}

PackBitsCodec::PackBitsCodec(BaseReadWrite* stream)
    : BaseCodec(stream)
{
}

std::int64_t PackBitsCodec::Decode(std::uint8_t* out, std::int64_t n)
{
    return PackBitsDecode(*stream_, out, n);
}

std::int64_t PackBitsCodec::Encode(const std::uint8_t* data, std::int64_t n)
{
    return PackBitsEncode(*stream_, data, n, packed_);
}

std::int64_t PackBitsCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return Decode(static_cast<std::uint8_t*>(buffer), count);
}

std::int64_t PackBitsCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    // The bytes are decoded straight into the caller's buffer and reversed there, so no second
    // buffer is needed. The result counts words, not bytes: 6 decoded bytes give 3. Zero or a
    // negative result is passed on as it is.
    const std::int64_t got = Decode(reinterpret_cast<std::uint8_t*>(buffer), std::int64_t(count) * 2);
    if (got <= 0)
        return got;
    if (!stream_->IsLittleEndian())
        ReverseElements(buffer, got / 2, 2);
    return got / 2;
}

std::int64_t PackBitsCodec::ReadFloats(float* buffer, std::int32_t count)
{
    const std::int64_t got = Decode(reinterpret_cast<std::uint8_t*>(buffer), std::int64_t(count) * 4);
    if (got <= 0)
        return got;
    if (!stream_->IsLittleEndian())
        ReverseElements(buffer, got / 4, 4);
    return got / 4;
}

std::int64_t PackBitsCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return Encode(static_cast<const std::uint8_t*>(buffer), count);
}

std::int64_t PackBitsCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    const auto* values = InStreamOrder(buffer, count, !stream_->IsLittleEndian(), words_);
    // The clamp keeps a negative count from turning into a negative byte length.
    return Encode(reinterpret_cast<const std::uint8_t*>(values), std::int64_t(std::max(count, 0)) * 2);
}

std::int64_t PackBitsCodec::WriteFloats(const float* buffer, std::int32_t count)
{
    const auto* values = InStreamOrder(reinterpret_cast<const std::uint32_t*>(buffer), count,
                                       !stream_->IsLittleEndian(), dwords_);
    return Encode(reinterpret_cast<const std::uint8_t*>(values), std::int64_t(std::max(count, 0)) * 4);
}

// io_ has the larger read size; Deflate uses only its first 4096 bytes.
ZipCodec::ZipCodec(BaseReadWrite* stream)
    : BaseCodec(stream)
    , io_(ReadSize, 0)
    , zs_(std::make_unique<ZStream>())
{
}

ZipCodec::~ZipCodec()
{
    // An exception leaving a destructor would end the program. Finish may still write to stream_,
    // so the stream has to outlive the codec.
    try {
        ZipCodec::Finish();
    } catch (const FileFormatError&) {
        // The save has failed already at the device that refused the bytes.
    }
}

// Fills out with up to n inflated bytes and returns how many arrived. After the end of the zlib
// stream it keeps returning 0 until Finish resets the state or a write starts a deflater.
std::int64_t ZipCodec::Inflate(std::uint8_t* out, std::int64_t n)
{
    if (state_ == InflateFinished || n <= 0)
        return 0;
    z_stream& z = zs_->Z();
    // A zlib failure has ended the stream: start afresh.
    if (zs_->Running() != ZStream::Kind::Inflater) {
        zs_->StartInflate();
        // A new inflater has no input, so the loop refills io_ first. Input left over when the
        // output is full stays in io_ for the next call, so nothing else may write to that buffer
        // in between.
        z.next_in = io_.data();
        z.avail_in = 0;
        state_ = InflateReady;
    }
    z.next_out = out;
    z.avail_out = uInt(n);
    for (;;) {
        if (z.avail_in == 0) {
            const std::int64_t got = zs_->Refill(*stream_, io_.data(), ReadSize);
            // Until the first bytes arrive the state stays InflateReady, so an empty stream gives
            // 0 and a later call can try again. Once Inflating, an empty refill still goes on to
            // zlib, which may hold output it has not delivered yet.
            if (state_ != Inflating) {
                if (got == 0)
                    return 0;
                state_ = Inflating;
            }
        }
        const int result = zs_->InflateSync();
        if (result == Z_BUF_ERROR)
            return 0;
        if (result == Z_STREAM_END) {
            state_ = InflateFinished;
            // Input is read in large blocks and can reach past the end of the zlib stream, so the
            // surplus is dealt with here. The count comes from the unused room: n = 100 with
            // avail_out = 30 returns 70.
            zs_->GiveBack(*stream_);
            return n - std::int64_t(z.avail_out);
        }
        if (z.avail_out == 0)
            return n;
    }
}

// Returns the compressed bytes written to the stream during this call, not the input size. zlib
// holds data back, so a small input can return 0 without having failed; the rest comes out in
// later calls or in Finish.
std::int64_t ZipCodec::Deflate(const std::uint8_t* data, std::int64_t n)
{
    if (n < 0)
        return 0;
    z_stream& z = zs_->Z();
    if (zs_->Running() != ZStream::Kind::Deflater) {
        zs_->StartDeflate(Z_DEFAULT_COMPRESSION);
        state_ = DeflateReady;
    }
    // zlib's next_in is not const in its default declaration, but deflate does not modify the
    // input.
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(n);
    std::int64_t written = 0;
    for (;;) {
        z.next_out = io_.data();
        z.avail_out = uInt(IoSize);
        if (deflate(&z, Z_NO_FLUSH) != Z_OK) {
            // Nothing to do with no input is no failure.
            if (n == 0)
                break;
            zs_->Fail();
        }
        // A full output block means zlib may have more waiting, so it is called again. A partly
        // filled one means all the input has been taken, and the caller may reuse its buffer as
        // soon as this returns.
        if (z.avail_out == 0) {
            written += stream_->WriteBytes(io_.data(), IoSize);
            continue;
        }
        const std::int64_t produced = IoSize - z.avail_out;
        if (produced > 0)
            written += stream_->WriteBytes(io_.data(), produced);
        break;
    }
    state_ = Deflating;
    return written;
}

ZipCodec::State ZipCodec::CurrentState() const
{
    // A zlib failure ends the ZStream without touching state_, so the running kind is asked first.
    return zs_->Running() == ZStream::Kind::None ? Idle : state_;
}

std::int64_t ZipCodec::Finish()
{
    std::int64_t written = 0;
    if (zs_->Running() == ZStream::Kind::Deflater) {
        // Set before the last bytes are written, because that write can throw and would skip the
        // assignment at the end.
        state_ = Idle;
        written = zs_->FinishDeflate(*stream_, io_.data(), IoSize);
    } else if (zs_->Running() == ZStream::Kind::Inflater) {
        zs_->GiveBack(*stream_);
    }
    zs_->End();
    state_ = Idle;
    return written;
}

std::int64_t ZipCodec::InflateElements(void* out, std::int64_t count, int width)
{
    // Only whole elements are reversed and counted: 7 bytes at width 2 give 3 words. Less than one
    // element counts as 0, and a negative result is passed on.
    const std::int64_t got = Inflate(static_cast<std::uint8_t*>(out), count * width);
    if (got < width)
        return got <= 0 ? got : 0;
    if (!stream_->IsLittleEndian())
        ReverseElements(out, got / width, width);
    return got / width;
}

std::int64_t ZipCodec::DeflateWords(const std::uint16_t* values, std::int64_t count)
{
    // Shared by the plain and the difference form. The differences must be taken on host-order
    // values before this point, since the reordering happens here.
    const auto* ordered = InStreamOrder(values, count, !stream_->IsLittleEndian(), words_);
    return Deflate(reinterpret_cast<const std::uint8_t*>(ordered), std::max<std::int64_t>(count, 0) * 2);
}

std::int64_t ZipCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return Inflate(static_cast<std::uint8_t*>(buffer), count);
}

std::int64_t ZipCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    return InflateElements(buffer, count, 2);
}

// Whole values in the stream's byte order, as WriteFloats writes them.
std::int64_t ZipCodec::ReadFloats(float* buffer, std::int32_t count)
{
    return InflateElements(buffer, count, 4);
}

std::int64_t ZipCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return Deflate(static_cast<const std::uint8_t*>(buffer), count);
}

std::int64_t ZipCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    return DeflateWords(buffer, count);
}

std::int64_t ZipCodec::WriteFloats(const float* buffer, std::int32_t count)
{
    const auto* ordered = InStreamOrder(reinterpret_cast<const std::uint32_t*>(buffer), count,
                                        !stream_->IsLittleEndian(), dwords_);
    return Deflate(reinterpret_cast<const std::uint8_t*>(ordered), std::int64_t(std::max(count, 0)) * 4);
}

ZipPredCodec::ZipPredCodec(BaseReadWrite* stream)
    : ZipCodec(stream)
{
}

// Undoes the differences with a running sum modulo 256: stored 10, 5, 250 becomes 10, 15, 9. The
// sum starts anew with each call, so a call must cover the same run of samples as the call that
// wrote it, normally one row.
std::int64_t ZipPredCodec::ReadBytes(void* buffer, std::int32_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    const std::int64_t got = Inflate(bytes, count);
    // Sums over the bytes delivered only: the rest of the buffer is not ours.
    for (std::int64_t k = 1; k < got; ++k)
        bytes[k] = std::uint8_t(bytes[k] + bytes[k - 1]);
    return got;
}

std::int64_t ZipPredCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    // The words are in host order already when they are summed; summing before the byte reversal
    // would carry between the wrong bytes.
    const std::int64_t got = InflateElements(buffer, count, 2);
    for (std::int64_t k = 1; k < got; ++k)
        buffer[k] = std::uint16_t(buffer[k] + buffer[k - 1]);
    return got;
}

// Reads four planes of count bytes each, the most significant byte of all samples first, and joins
// them into 32-bit values.
std::int64_t ZipPredCodec::ReadFloats(float* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    planes_.resize(std::size_t(count));
    std::vector<std::uint32_t> values(std::size_t(count), 0);
    // The sum is not reset between planes: the first byte of a plane is stored as the difference
    // from the last byte of the plane before it, as WriteFloats does.
    std::uint8_t sum = 0;
    std::int64_t delivered = count;
    for (int plane = 0; plane < 4; ++plane) {
        const std::int64_t got = Inflate(planes_.data(), count);
        delivered = std::min(delivered, std::max<std::int64_t>(got, 0));
        for (std::int64_t k = 0; k < got; ++k) {
            sum = std::uint8_t(sum + planes_[std::size_t(k)]);
            // Each plane pushes the earlier bytes up by 8 bits, so 3F, 80, 00, 00 become
            // 0x3F800000, which is 1.0f. The value is built by arithmetic, so the stream's byte
            // order plays no part.
            values[std::size_t(k)] = (values[std::size_t(k)] << 8) | sum;
        }
        if (got < count)
            break;
    }
    std::memcpy(buffer, values.data(), std::size_t(delivered) * 4);
    return delivered;
}

std::int64_t ZipPredCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // The differences go to planes_ because the caller's buffer is const and must stay as it is.
    planes_.resize(std::size_t(std::max(count, 0)));
    // Starting from 0 stores the first sample unchanged: 10, 15, 9 goes out as 10, 5, 250.
    std::uint8_t previous = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        planes_[std::size_t(k)] = std::uint8_t(bytes[k] - previous);
        previous = bytes[k];
    }
    return Deflate(planes_.data(), std::max(count, 0));
}

std::int64_t ZipPredCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    differences_.resize(std::size_t(std::max(count, 0)));
    std::uint16_t previous = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        differences_[std::size_t(k)] = std::uint16_t(buffer[k] - previous);
        previous = buffer[k];
    }
    return DeflateWords(differences_.data(), count);
}

std::int64_t ZipPredCodec::WriteFloats(const float* buffer, std::int32_t count)
{
    // Still calls Deflate, so an empty row opens the zlib stream just as the other write methods
    // do with no samples.
    if (count <= 0)
        return Deflate(nullptr, 0);
    const auto* values = reinterpret_cast<const std::uint32_t*>(buffer);
    planes_.resize(std::size_t(count));
    // Carried across all four planes to match the reader. For 1.0f and 2.0f the planes are 3F 40,
    // 80 00, 00 00, 00 00 and the stored differences 3F 01, 40 80, 00 00, 00 00.
    std::uint8_t previous = 0;
    std::int64_t written = 0;
    for (int plane = 0; plane < 4; ++plane) {
        // Plane 0 takes bits 24 to 31 and plane 3 bits 0 to 7.
        const int shift = 24 - 8 * plane;
        for (std::int32_t k = 0; k < count; ++k) {
            const auto byte = std::uint8_t(values[k] >> shift);
            planes_[std::size_t(k)] = std::uint8_t(byte - previous);
            previous = byte;
        }
        written += Deflate(planes_.data(), count);
    }
    return written;
}

} // namespace Ilvex::Document::FileFormat::Codecs
