/*
 * Filters pixel rows and deflates them into one zlib stream that runs on from row to row, and
 * inflates such a stream on reading, without undoing the filters. On writing, a row passes through
 * WriteRow, ChooseFilter and DeflateBytes; previous_ carries the raw bytes of the last row to the
 * next. Finish must follow the last row, because zlib holds back output until then; the destructor
 * calls it too. One ZStream and the buffer io_ serve both directions, and state_ tells how far the
 * current stream has come.
 */
#include "document/fileformat/codecs/PngZipCodec.h"

#include "document/fileformat/codecs/CodecBytes.h"
#include "document/fileformat/codecs/PngFilterChoice.h"
#include "document/fileformat/codecs/ZStream.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

constexpr std::int64_t IoSize = 4096;
// Compressed bytes are read in blocks of 64 KiB: small blocks cost a device
// call and an inflate call each. (Writes keep their blocks: the files stay
// as they were.)
constexpr std::int64_t ReadSize = 65536;

} // namespace

PngZipCodec::PngZipCodec(BaseReadWrite* stream, std::int32_t filterDistance, bool rawDeflate, std::int32_t level)
    : BaseCodec(stream)
    , filterDistance_(filterDistance)
    , rawDeflate_(rawDeflate)
    , level_(level)
    , zs_(std::make_unique<ZStream>())
    , io_(ReadSize, 0)
{
}

PngZipCodec::~PngZipCodec()
{
    try {
        PngZipCodec::Finish();
    } catch (const FileFormatError&) {
        // A device that refuses the last bytes has already failed the save.
    }
}

PngZipCodec::State PngZipCodec::CurrentState() const
{
    // The ZStream can end by itself on a zlib failure, which leaves state_ stale; the running kind
    // therefore decides first.
    return zs_->Running() == ZStream::Kind::None ? Idle : state_;
}

void PngZipCodec::Reset()
{
    // An empty previous_ means there is no prior row, so the next row can only choose None or Sub.
    // The zlib stream is not touched.
    previous_.clear();
}

std::int64_t PngZipCodec::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    z_stream& z = zs_->Z();
    // A zlib failure has ended the stream: the codec is idle again.
    if (zs_->Running() != ZStream::Kind::Inflater) {
        // Negative window bits tell zlib to expect bare deflate data without header and checksum;
        // 15 expects the zlib wrapper.
        zs_->StartInflate(rawDeflate_ ? -15 : 15);
        z.next_in = io_.data();
        z.avail_in = 0;
        state_ = InflateReady;
    }
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = uInt(count);
    for (;;) {
        // Input left over from the last call is used up first: it still lies in io_, where next_in
        // points, so io_ must stay unchanged between reads.
        if (z.avail_in == 0) {
            const std::int64_t got = zs_->Refill(*stream_, io_.data(), ReadSize);
            if (state_ != Inflating) {
                // No data at all before the first byte is a plain 0, with the inflater left ready.
                // Once data has come, an empty refill still goes on to inflate, which may hold
                // output of input already taken.
                if (got == 0)
                    return 0;
                state_ = Inflating;
            }
        }
        const int result = zs_->InflateSync();
        // No progress is possible: the input ended before the stream did. The call reports 0, even
        // if part of the buffer has been filled.
        if (result == Z_BUF_ERROR) {
            zs_->End();
            state_ = Idle;
            return 0;
        }
        if (result == Z_STREAM_END) {
            const std::int64_t produced = count - std::int64_t(z.avail_out);
            zs_->End();
            state_ = Idle;
            return produced;
        }
        if (z.avail_out == 0)
            return count;
    }
}

int PngZipCodec::ChooseFilter(const std::uint8_t* row, std::int64_t n, std::int64_t d)
{
    const std::size_t need = std::size_t(n) + 1;
    for (int f = 0; f < 5; ++f)
        if (candidates_[f].size() < need) {
            // Byte 0 is the PNG filter type in front of the row. It is set only on growth, as the
            // filters write from byte 1 on and resize keeps it. The buffers never shrink, so only
            // the first n + 1 bytes belong to this row.
            candidates_[f].resize(need);
            candidates_[f][0] = std::uint8_t(f);
        }
    const bool hasPrevious = !previous_.empty();
    std::uint8_t* const out[5] = {candidates_[0].data() + 1, candidates_[1].data() + 1, candidates_[2].data() + 1,
                                  candidates_[3].data() + 1, candidates_[4].data() + 1};
    PngFilter::FilterRow(row, hasPrevious ? previous_.data() : nullptr, n, d, out);
    const int scored = hasPrevious ? 5 : 2;
    int best = 0;
    float bestScore = 0.0f;
    for (int f = 0; f < scored; ++f) {
        std::uint32_t counts[256];
        PngFilter::CountBytes(out[f], n, counts);
        const float h = entropy_(counts, n);
        // Strictly lower: a tie keeps the lower filter type.
        if (f == 0 || h < bestScore) {
            best = f;
            bestScore = h;
        }
    }
    return best;
}

std::int64_t PngZipCodec::WriteRow(const std::uint8_t* row, std::int64_t n, std::int64_t d)
{
    if (n < 0)
        return 0;
    d = std::max<std::int64_t>(d, 1);
    // The filters read n bytes of the prior row, so after a change of length it is cut or padded
    // with zeros: 6 bytes before a row of 8 gain two zeros. An empty one stays empty, to keep its
    // meaning.
    if (previous_.size() != std::size_t(n) && !previous_.empty())
        previous_.resize(std::size_t(n), 0);
    const int filter = ChooseFilter(row, n, d);
    // Only after the choice, which still needs the old row. The raw bytes are stored, since PNG
    // predicts from unfiltered neighbours.
    previous_.assign(row, row + n);
    lastFilter_ = filter;
    return DeflateBytes(candidates_[filter].data(), n + 1);
}

std::int64_t PngZipCodec::DeflateBytes(const std::uint8_t* bytes, std::int64_t len)
{
    z_stream& z = zs_->Z();
    if (zs_->Running() != ZStream::Kind::Deflater) {
        zs_->StartDeflate(level_);
        state_ = DeflateReady;
    }
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = uInt(len);
    z.next_out = io_.data();
    z.avail_out = uInt(IoSize);
    std::int64_t written = 0;
    // Full output is written and the space renewed at once, so the next deflate call has room and
    // does not stop with Z_BUF_ERROR. When the loop ends zlib has taken all input and no longer
    // needs the caller's bytes.
    while (z.avail_in > 0) {
        if (deflate(&z, Z_NO_FLUSH) != Z_OK)
            zs_->Fail();
        if (z.avail_out == 0) {
            written += stream_->WriteBytes(io_.data(), IoSize);
            z.next_out = io_.data();
            z.avail_out = uInt(IoSize);
        }
    }
    // A partly filled block goes out with each call, so io_ carries nothing over. The result may
    // be 0 for a row that zlib still holds back.
    if (z.avail_out < IoSize) {
        written += stream_->WriteBytes(io_.data(), IoSize - z.avail_out);
        z.next_out = io_.data();
        z.avail_out = uInt(IoSize);
    }
    state_ = Deflating;
    return written;
}

std::int64_t PngZipCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    return WriteRow(static_cast<const std::uint8_t*>(buffer), count, filterDistance_);
}

std::int64_t PngZipCodec::WriteWords(const std::uint16_t* buffer, std::int32_t count)
{
    if (count < 0)
        return 0;
    sampleBytes_.resize(std::size_t(count) * 2);
    std::memcpy(sampleBytes_.data(), buffer, sampleBytes_.size());
    // Filters work on bytes as they are stored, so the order is settled before filtering, on a
    // copy that leaves the caller's samples alone. The distance doubles with the sample size: 3
    // channels give 6 bytes.
    if (!stream_->IsLittleEndian())
        ReverseElements(sampleBytes_.data(), count, 2);
    return WriteRow(sampleBytes_.data(), std::int64_t(count) * 2, std::int64_t(filterDistance_) * 2);
}

std::int64_t PngZipCodec::Finish()
{
    std::int64_t written = 0;
    if (zs_->Running() == ZStream::Kind::Deflater) {
        // Set before the last writes, so that a throw from them leaves the state idle. previous_
        // is kept; only Reset drops it.
        state_ = Idle;
        written = zs_->FinishDeflate(*stream_, io_.data(), IoSize);
    }
    zs_->End();
    state_ = Idle;
    return written;
}

PngPacker::PngPacker(BaseReadWrite* stream, int bits, std::int32_t filterDistance, bool rawDeflate, std::int32_t level)
    : PngZipCodec(stream, filterDistance, rawDeflate, level)
    , bits_(bits)
{
}

std::int64_t PngPacker::WriteBytes(const void* buffer, std::int32_t count)
{
    if (count < 0)
        return 0;
    const auto* samples = static_cast<const std::uint8_t*>(buffer);
    const int perByte = 8 / bits_;
    // Rounded up to whole bytes: 10 one-bit samples take 2, with the last 6 bits zero. The samples
    // are ORed in, so the bytes must start at 0.
    packed_.assign((std::size_t(count) * std::size_t(bits_) + 7) / 8, 0);
    const int mask = (1 << bits_) - 1;
    for (std::int64_t i = 0; i < count; ++i) {
        const int slot = int(i % perByte);
        // The first sample takes the highest bits, as PNG requires: two-bit samples 1, 2, 3, 0
        // become 0x6C.
        const int shift = 8 - bits_ * (slot + 1);
        // Only a byte's last sample is masked; the others shift within the byte.
        const int value = slot == perByte - 1 ? (samples[i] & mask) : samples[i];
        packed_[std::size_t(i / perByte)] |= std::uint8_t(value << shift);
    }
    return WriteRow(packed_.data(), std::int64_t(packed_.size()), FilterDistance());
}

} // namespace Ilvex::Document::FileFormat::Codecs
