// Channel image data: the merged image of the image data section, at full
// size, reduced, or at full size with a reduced preview in the same pass,
// and the data of one layer channel. The data is planar (every row of the
// first channel, then of the second ...), so each channel goes straight into
// its plane channel through a band of rows; memory stays at one file row and
// one band whatever the image size.

#include "document/fileformat/psd/PsdFileStruct.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/AlphaUnblend.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/codecs/CodecBytes.h"
#include "document/fileformat/framework/OrderedBlocks.h"
#include "document/fileformat/framework/RowBandWriter.h"
#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/DeviceBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat {



namespace {

[[noreturn]] void ThrowReadError()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

[[noreturn]] void ThrowDamaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// What UnpackRow gives for a row whose run or literal crosses its end, or
// whose bytes run past the block: every writer packs each row on its own.
constexpr std::int64_t kDamagedRow = -1;

// The PackBits loop of a row of n bytes that starts at position at, whose
// bytes are read below stop (end as UnpackRow takes it). bytes(need) gives
// the need bytes from position at on, or null when fewer are to be had (the
// row then ends short). at is left behind the last byte the row used.
template <class Bytes>
std::int64_t UnpackRowFrom(std::int64_t& at, std::int64_t stop, std::int64_t end, std::uint8_t* out,
                           std::int64_t n, Bytes bytes)
{
    std::int64_t pos = 0;
    while (pos < n) {
        if (at >= stop)
            return end >= 0 && stop == end ? kDamagedRow : pos;
        const std::uint8_t* head = bytes(1);
        if (!head)
            return pos;
        const auto header = std::int8_t(*head);
        ++at;
        if (header == -128)
            continue;
        const std::int64_t k = header >= 0 ? header + 1 : 1 - header;
        const std::int64_t used = header >= 0 ? k : 1;
        if (k > n - pos)
            return kDamagedRow;
        if (used > stop - at)
            return stop == end ? kDamagedRow : pos;
        const std::uint8_t* from = bytes(used);
        if (!from)
            return pos;
        if (header >= 0)
            std::memcpy(out + pos, from, std::size_t(k));
        else
            std::memset(out + pos, *from, std::size_t(k));
        at += used;
        pos += k;
    }
    return n;
}

// One PackBits row of n bytes from the stream, the bytes read bounded by
// end (-1: the device's end). n when the row is whole; fewer when the data
// ends first (the rest of out is untouched); kDamagedRow for a run or a
// literal that crosses the row's end or the block's.
std::int64_t UnpackRow(PsdFileStruct& s, std::uint8_t* out, std::int64_t n, std::int64_t end)
{
    const std::int64_t stop = end < 0 ? s.Size() : std::min(end, s.Size());
    // The packed bytes are read in blocks that never reach past stop; the
    // stream is left behind the last byte the row used, as a read of each
    // header and run on its own would leave it. The first block is what the
    // row before used, with a little more (rows pack alike), a further one
    // twice the one before: little is read twice.
    thread_local std::vector<std::uint8_t> block;
    thread_local std::int64_t lastUsed = 0;
    std::int64_t at = s.Pos();
    const std::int64_t first = at;
    std::int64_t nextBlock = lastUsed + lastUsed / 8 + 16;
    std::int64_t blockStart = at;
    std::int64_t blockEnd = at;
    std::int64_t devicePos = at;
    // The bytes [at, at + need) in the block, reading more where needed;
    // false where the device gives fewer.
    auto have = [&](std::int64_t need) {
        if (at + need <= blockEnd)
            return true;
        const std::int64_t want = std::min(stop - at, std::max(need, nextBlock));
        nextBlock = 2 * std::max(want, std::int64_t(16));
        if (want < need)
            return false;
        if (devicePos != at && !s.Seek(at))
            return false;
        if (block.size() < std::size_t(want))
            block.resize(std::size_t(want));
        const std::int64_t got = s.ReadBytes(block.data(), want);
        devicePos = at + std::max<std::int64_t>(got, 0);
        blockStart = at;
        blockEnd = at + std::max<std::int64_t>(got, 0);
        return at + need <= blockEnd;
    };
    auto finish = [&](std::int64_t result) {
        lastUsed = at - first;
        if (devicePos != at)
            s.Seek(at);
        return result;
    };
    return finish(UnpackRowFrom(at, stop, end, out, n, [&](std::int64_t need) -> const std::uint8_t* {
        return have(need) ? block.data() + (at - blockStart) : nullptr;
    }));
}

// UnpackRow on the bytes of the whole device in memory, from position at:
// the same result, and at moved to where UnpackRow leaves the stream. With
// every byte up to the bound at hand, UnpackRow's reads never come short,
// so the row depends on the bytes and the start alone.
std::int64_t UnpackRowAt(const std::uint8_t* data, std::int64_t size, std::int64_t& at, std::uint8_t* out,
                         std::int64_t n, std::int64_t end)
{
    const std::int64_t stop = end < 0 ? size : std::min(end, size);
    // Every byte below stop is at hand.
    return UnpackRowFrom(at, stop, end, out, n, [&](std::int64_t) { return data + at; });
}

// UnpackSamples on the bytes in memory (UnpackRowAt), samples swapped as the
// stream's byte order asks.
std::int64_t UnpackSamplesAt(const std::uint8_t* data, std::int64_t size, bool littleEndian, std::int64_t& at,
                             std::uint8_t* out, std::int64_t count, int width, std::int64_t end)
{
    const std::int64_t got = UnpackRowAt(data, size, at, out, count * width, end);
    if (got == kDamagedRow)
        return kDamagedRow;
    if (width > 1 && !littleEndian)
        Codecs::ReverseElements(out, got / width, width);
    return got / width;
}

// PackBits rows decoded on the worker pool. Each row is decoded from where
// the row-count table says it starts; the calling thread takes a row in
// order only when that start is where the row before it really ended (else
// it decodes the row itself from there), so a table that lies changes
// nothing but the speed. Rows go in blocks of 64; a block ends early at a
// short or damaged row, as the reader does.
class PooledPackBitsRows {
public:
    static constexpr std::uint32_t kBlockRows = 64;

    struct Row {
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::int64_t got = 0;
    };
    struct Slot {
        std::vector<std::uint8_t> bytes;
        std::vector<Row> rows;
    };

    // rows rows of count samples of width bytes; the first starts at first,
    // the table's counts (entryBytes wide) at table. end bounds the reads
    // as in UnpackRow.
    PooledPackBitsRows(const DeviceBytes& bytes, bool littleEndian, std::int64_t table, int entryBytes,
                       std::uint64_t rows, std::int64_t first, std::int64_t count, int width, std::int64_t end)
        : bytes_(bytes), little_(littleEndian), count_(count), width_(width), end_(end),
          rowBytes_(std::size_t(count) * std::size_t(width) + 4)
    {
        starts_.resize(rows);
        std::int64_t at = first;
        const std::uint8_t* data = bytes.Data();
        for (std::uint64_t i = 0; i < rows; ++i) {
            starts_[i] = at;
            std::uint32_t v = 0;
            const std::int64_t entry = table + std::int64_t(i) * entryBytes;
            for (int b = 0; b < entryBytes; ++b) {
                const std::uint32_t byte = entry + b < bytes.Size() ? data[entry + b] : 0;
                v = littleEndian ? v | (byte << (8 * b)) : (v << 8) | byte;
            }
            at += v;
        }
    }

    std::uint32_t Blocks() const { return std::uint32_t((starts_.size() + kBlockRows - 1) / kBlockRows); }
    std::uint64_t FirstRow(std::uint32_t block) const { return std::uint64_t(block) * kBlockRows; }
    std::uint64_t RowsIn(std::uint32_t block) const
    {
        return std::min<std::uint64_t>(kBlockRows, starts_.size() - FirstRow(block));
    }

    void Decode(std::uint32_t block, Slot& slot) const
    {
        const std::uint64_t rows = RowsIn(block);
        slot.bytes.resize(rowBytes_ * rows);
        slot.rows.clear();
        for (std::uint64_t j = 0; j < rows; ++j) {
            Row row;
            row.start = row.end = starts_[FirstRow(block) + j];
            row.got = UnpackSamplesAt(bytes_.Data(), bytes_.Size(), little_, row.end, slot.bytes.data() + rowBytes_ * j,
                                      count_, width_, end_);
            slot.rows.push_back(row);
            if (row.got == kDamagedRow || row.got < count_)
                break;
        }
    }

    // Row j of a decoded block into out (rowBytes wide) for a row that the
    // stream reaches at at: the block's row when it started there, else
    // decoded here. at moves to the row's end; the samples or kDamagedRow.
    std::int64_t Take(const Slot& slot, std::uint64_t j, std::int64_t& at, std::uint8_t* out) const
    {
        if (j < slot.rows.size() && slot.rows[j].start == at) {
            std::memcpy(out, slot.bytes.data() + rowBytes_ * j, rowBytes_);
            at = slot.rows[j].end;
            return slot.rows[j].got;
        }
        return UnpackSamplesAt(bytes_.Data(), bytes_.Size(), little_, at, out, count_, width_, end_);
    }

private:
    const DeviceBytes& bytes_;
    bool little_;
    std::int64_t count_;
    int width_;
    std::int64_t end_;
    std::size_t rowBytes_;
    std::vector<std::int64_t> starts_;
};

// Threads for a pooled PackBits read of so many bytes, 1 to stay on this
// thread.
unsigned PackBitsThreads(const DeviceBytes& bytes, std::uint64_t rows, std::uint64_t rowBytes)
{
    if (!bytes.Valid() || rows < 2 * PooledPackBitsRows::kBlockRows || rows * rowBytes < (std::uint64_t(1) << 20))
        return 1;
    return OrderedBlockThreads();
}

// A PackBits row of count samples of width bytes, in host order; the
// samples decoded, or kDamagedRow.
std::int64_t UnpackSamples(PsdFileStruct& s, std::uint8_t* out, std::int64_t count, int width, std::int64_t end)
{
    const std::int64_t got = UnpackRow(s, out, count * width, end);
    if (got == kDamagedRow)
        return kDamagedRow;
    if (width > 1 && !s.IsLittleEndian())
        Codecs::ReverseElements(out, got / width, width);
    return got / width;
}

float ClampUnit(float v)
{
    // NaN goes to 0 as well.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// One decoded file row of w samples (depth 1: the packed bytes) into out,
// every step-th sample from the first, count samples, converted.
void ConvertRow(std::uint16_t depth, const std::uint8_t* in, std::uint8_t* out, std::uint32_t count,
                std::uint32_t step, bool invert)
{
    switch (depth) {
    case 1:
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t x = i * step;
            out[i] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
        }
        break;
    case 8:
        for (std::uint32_t i = 0; i < count; ++i)
            out[i] = invert ? std::uint8_t(255 - in[std::size_t(i) * step]) : in[std::size_t(i) * step];
        break;
    case 16: {
        const auto* s = reinterpret_cast<const std::uint16_t*>(in);
        auto* d = reinterpret_cast<std::uint16_t*>(out);
        for (std::uint32_t i = 0; i < count; ++i)
            d[i] = invert ? std::uint16_t(65535 - s[std::size_t(i) * step]) : s[std::size_t(i) * step];
        break;
    }
    case 32: {
        const auto* s = reinterpret_cast<const float*>(in);
        auto* d = reinterpret_cast<float*>(out);
        for (std::uint32_t i = 0; i < count; ++i)
            d[i] = ClampUnit(s[std::size_t(i) * step]);
        break;
    }
    default:
        break;
    }
}

// The palette index of sample x of a decoded index row.
std::uint8_t IndexAt(std::uint16_t depth, const std::uint8_t* in, std::uint32_t x)
{
    switch (depth) {
    case 1:
        return (in[x >> 3] >> (7 - (x & 7))) & 1;
    case 8:
        return in[x];
    case 16:
        return std::uint8_t(reinterpret_cast<const std::uint16_t*>(in)[x] & 0xff);
    case 32: {
        const float v = reinterpret_cast<const float*>(in)[x];
        return v > 0.0f ? std::uint8_t(std::min(v, 255.0f)) : 0;
    }
    default:
        return 0;
    }
}

// A palette component in the plane's sample type.
void StoreComponent(std::uint8_t* pixel, int k, int type, std::uint8_t v)
{
    if (type == DataStorage::ChannelType_UInt16)
        reinterpret_cast<std::uint16_t*>(pixel)[k] = std::uint16_t(v * 257);
    else if (type == DataStorage::ChannelType_Float)
        reinterpret_cast<float*>(pixel)[k] = float(v) / 255.0f;
    else
        pixel[k] = v;
}

void StoreOpaque(std::uint8_t* pixel, int k, int type, bool opaque)
{
    if (type == DataStorage::ChannelType_UInt16)
        reinterpret_cast<std::uint16_t*>(pixel)[k] = opaque ? 65535 : 0;
    else if (type == DataStorage::ChannelType_Float)
        reinterpret_cast<float*>(pixel)[k] = opaque ? 1.0f : 0.0f;
    else
        pixel[k] = opaque ? 255 : 0;
}

void FillOpaque(DataStorage::PixelPlane& plane, ChannelId id)
{
    DataStorage::DataChannel* channel = plane.channelForOverwrite(id);
    if (!channel)
        return;
    const std::uint16_t u16 = 65535;
    const float f = 1.0f;
    const std::uint8_t u8 = 255;
    const void* value = channel->type() == DataStorage::ChannelType_UInt16 ? static_cast<const void*>(&u16)
                        : channel->type() == DataStorage::ChannelType_Float ? static_cast<const void*>(&f)
                                                                            : static_cast<const void*>(&u8);
    DataStorage::fillRect(*channel, IRect(0, 0, channel->width(), channel->height()), value);
}

// The rows of a PackBits layer channel decoded on the worker pool, taken in
// order as ReadChannel's loop takes them: 1 when every row was whole, 0 when
// a short or damaged row ended the channel (the rows up to it written), -1
// when the read stays on this thread. "Canceled by user" leaves it.
int ReadChannelPooled(PsdFileStruct& s, DataStorage::DataChannel& channel, std::int64_t tableStart, std::uint32_t w,
                      std::uint32_t h, int es, std::uint16_t depth, bool invert, std::int64_t end)
{
    if (OrderedBlockThreads() < 2)
        return -1;
    const DeviceBytes bytes(s.Device());
    const std::size_t rowBytes = std::size_t(w) * std::size_t(es);
    const unsigned threads = PackBitsThreads(bytes, h, rowBytes);
    if (threads < 2)
        return -1;
    std::int64_t at = s.Pos();
    const PooledPackBitsRows pooled(bytes, s.IsLittleEndian(), tableStart, s.IsPsb() ? 4 : 2, h, at, w, es, end);
    std::vector<std::uint8_t> row(rowBytes + 4, 0);
    std::vector<std::uint8_t> band(rowBytes * PooledPackBitsRows::kBlockRows + 4, 0);
    struct ShortChannel {};
    auto commit = [&](std::uint32_t block, PooledPackBitsRows::Slot& slot, const std::exception_ptr& error) {
        // A file that changed under the mapping fails the read here.
        bytes.ThrowIfChanged();
        if (error)
            std::rethrow_exception(error);
        const std::uint64_t first = pooled.FirstRow(block);
        auto write = [&](std::uint64_t rows) {
            DataStorage::setData(channel, IRect(0, int(first), int(w), int(first + rows)), band.data(),
                                 unsigned(rowBytes));
        };
        const std::uint64_t rows = pooled.RowsIn(block);
        for (std::uint64_t j = 0; j < rows; ++j) {
            const std::int64_t got = pooled.Take(slot, j, at, row.data());
            bytes.ThrowIfChanged();
            if (got < std::int64_t(w)) {
                const std::size_t keep = std::size_t(std::max<std::int64_t>(got, 0)) * std::size_t(es);
                std::memset(row.data() + keep, 0, row.size() - keep);
            }
            ConvertRow(depth, row.data(), band.data() + rowBytes * j, w, 1, invert);
            s.Seek(at);
            if (got < std::int64_t(w)) {
                write(j + 1);
                throw ShortChannel{};
            }
            try {
                s.Progress().Update();
            } catch (...) {
                write(j + 1);
                throw;
            }
        }
        write(rows);
    };
    try {
        RunOrderedBlocks<PooledPackBitsRows::Slot>(
            pooled.Blocks(), 2 * threads, threads, [] { return 0; },
            [&](std::uint32_t block, int, PooledPackBitsRows::Slot& slot) { pooled.Decode(block, slot); }, commit);
    } catch (const ShortChannel&) {
        return 0;
    }
    return 1;
}

} // namespace

double PsdMergedWhite(ChannelId id)
{
    switch (id) {
    case ChannelId_Gray:
    case ChannelId_Red:
    case ChannelId_Green:
    case ChannelId_Blue:
    case ChannelId_L:
        return 1.0;
    case ChannelId_Cyan:
    case ChannelId_Magenta:
    case ChannelId_Yellow:
    case ChannelId_Black:
        return 0.0;
    case ChannelId_A:
    case ChannelId_B:
        return 0.5;
    default:
        return -1.0;
    }
}

std::uint32_t PsdPreviewFactor(std::uint32_t w, std::uint32_t h, std::uint32_t limit)
{
    for (const std::uint32_t g : {32u, 16u, 8u, 4u})
        if (w / g >= limit || h / g >= limit)
            return g;
    return (w / 2 < limit && h / 2 < limit) ? 1 : 2;
}

namespace {

// The one pass over the merged image that both merged reads make: the
// target plane at reduction r, and optionally a preview plane at factor g.
class MergedPass {
public:
    MergedPass(PsdFileStruct& stream, DataStorage::PixelPlane& plane, std::uint32_t r,
               DataStorage::PixelPlane* preview, std::uint32_t g)
        : s_(stream), plane_(plane), r_(std::max(r, 1u)), preview_(preview), g_(std::max(g, 1u))
    {
    }

    void Run()
    {
        PsdFileStruct& s = s_;
        const bool overWhite = s.mergedTransparency && s.colorMode != 2 && MergedOverWhite();
        s.CheckImageData();
        if (s.imageDataStart == 0 || !s.Seek(std::int64_t(s.imageDataStart)))
            ThrowReadError();
        const std::uint16_t compression = s.ReadWord();
        s.SetCompression(compression);
        packBits_ = compression == 1;
        const std::uint64_t w = s.width, h = s.height;
        if (compression == 1) {
            tableStart_ = s.Pos();
            const std::int64_t table = std::int64_t(h * s.channelCount * (s.IsPsb() ? 4 : 2));
            // The count table must lie inside the file.
            if (table > s.Size() - s.Pos() || !s.Skip(table))
                ThrowReadError();
        }
        const auto type = DataStorage::ChannelType(s.channelType);
        const std::uint32_t set = PsdChannelSetOfColorSpace(s.colorSpace);
        {
            DataStorage::PixelPlane made(set, type, ISize{int(ReducedSide(s.width, r_)), int(ReducedSide(s.height, r_))},
                                         {});
            plane_.swap(made);
        }
        if (preview_) {
            DataStorage::PixelPlane made(set, type, ISize{int(ReducedSide(s.width, g_)), int(ReducedSide(s.height, g_))},
                                         {});
            preview_->swap(made);
        }
        rowBytes_ = s.depth == 1 ? (w + 7) / 8 : w * std::uint64_t(s.depth / 8);
        row_.assign(rowBytes_ + 4, 0);
        bool alphaRead = false;
        if (s.colorMode == 2)
            alphaRead = ReadIndexed();
        else
            alphaRead = ReadPlanar();
        if (!alphaRead) {
            FillOpaque(plane_, ChannelId_Alpha);
            if (preview_)
                FillOpaque(*preview_, ChannelId_Alpha);
        } else if (overWhite) {
            UnblendOverWhite(plane_);
            if (preview_)
                UnblendOverWhite(*preview_);
        }
        s.GetCodec()->Finish();
    }

private:
    // Whether the merged image's colours are blended over white with its
    // alpha. Our writer says so with its mark (today in RGB only; earlier in
    // every mode); a file of ours without the mark holds them straight,
    // whether written before the mark or in a mode now stored so. Other writers
    // blend the merged image of a layered file, its layers in the layer info
    // or, at 16 and 32 bits, in "Lr16" and "Lr32" blocks; in a file without
    // layers the merged image is the only picture, and is taken as it stands.
    bool MergedOverWhite()
    {
        PsdFileStruct& s = s_;
        if (s.mergedOverWhiteMark)
            return true;
        if (s.writtenHere)
            return false;
        return s.HasLayerRecords();
    }

    // The blend over white undone where the alpha is neither 0 nor full:
    // c = (c' - white (1 - a)) / a, rounded and clamped to the sample range.
    static void UnblendOverWhite(DataStorage::PixelPlane& plane)
    {
        UnblendAlpha(plane, PsdMergedWhite, true);
    }

    static std::uint32_t ReducedSide(std::uint32_t side, std::uint32_t factor)
    {
        return std::uint32_t((std::uint64_t(side) + factor - 1) / factor);
    }

    // One file row into row_; a short row is zero-filled and remembered, so
    // that no stale bytes stand in for missing ones. A PackBits row whose
    // runs cross its end is damaged, and ends the read as a short one does.
    void DecodeRow()
    {
        PsdFileStruct& s = s_;
        const std::int32_t w = std::int32_t(s.width);
        std::int64_t got = 0, want = 0;
        if (!short_ && packBits_) {
            const int width = s.depth == 1 ? 1 : s.depth / 8;
            want = s.depth == 1 ? std::int64_t(rowBytes_) : w;
            got = UnpackSamples(s, row_.data(), want, width, -1);
            if (got == kDamagedRow) {
                damaged_ = true;
                got = 0;
            }
        } else if (!short_) {
            switch (s.depth) {
            case 1:
                want = std::int64_t(rowBytes_);
                got = s.DecodeBytes(row_.data(), std::int32_t(rowBytes_));
                break;
            case 8:
                want = w;
                got = s.DecodeBytes(row_.data(), w);
                break;
            case 16:
                want = w;
                got = s.DecodeWords(reinterpret_cast<std::uint16_t*>(row_.data()), w);
                break;
            default:
                want = w;
                got = s.DecodeFloats(reinterpret_cast<float*>(row_.data()), w);
                break;
            }
        }
        if (got < want || short_) {
            short_ = true;
            const std::size_t unit = s.depth == 1 ? 1 : s.depth / 8;
            const std::size_t keep = std::size_t(std::max<std::int64_t>(got, 0)) * unit;
            std::memset(row_.data() + std::min(keep, row_.size()), 0, row_.size() - std::min(keep, row_.size()));
        }
    }

    // Every channel but Indexed: file channel k into the k-th plane channel.
    bool ReadPlanar()
    {
        PsdFileStruct& s = s_;
        const auto type = DataStorage::ChannelType(s.channelType);
        std::vector<ChannelId> colour;
        for (int id = 1; id <= 12; ++id)
            if (plane_.channel(ChannelId(id)))
                colour.push_back(ChannelId(id));
        // A file announcing fewer channels than its mode has gives the ones
        // it holds; the merged alpha needs a channel of its own.
        std::vector<ChannelId> targets(colour.begin(),
                                       colour.begin() + std::min<std::size_t>(colour.size(), s.channelCount));
        const bool alpha = s.mergedTransparency && s.channelCount > colour.size();
        if (alpha)
            targets.push_back(ChannelId_Alpha);
        const std::uint32_t w = s.width, h = s.height;
        const std::uint32_t tw = ReducedSide(w, r_);
        const std::uint32_t pw = ReducedSide(w, g_);
        if (packBits_ && ReadPlanarPooled(targets))
            return alpha;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            const ChannelId id = targets[k];
            const bool invert = s.colorSpace == 3 && id != ChannelId_Alpha;
            RowBandWriter target(plane_, DataStorage::PixelFormat(1u << id, type));
            std::unique_ptr<RowBandWriter> preview;
            if (preview_)
                preview = std::make_unique<RowBandWriter>(*preview_, DataStorage::PixelFormat(1u << id, type));
            for (std::uint32_t y = 0; y < h; ++y) {
                DecodeRow();
                if (y % r_ == 0)
                    ConvertRow(s.depth, row_.data(), target.Row(int(y / r_)), tw, r_, invert);
                if (preview && y % g_ == 0)
                    ConvertRow(s.depth, row_.data(), preview->Row(int(y / g_)), pw, g_, invert);
                if (short_)
                    break;
                s.Progress().Update();
            }
            target.Flush();
            if (preview)
                preview->Flush();
            // What was stored stays; the rest of the file is missing.
            if (short_)
                ThrowShort();
        }
        return alpha;
    }

    // The PackBits channels with their rows decoded on the worker pool; the
    // calling thread takes them in file order and does with each what the
    // loop of ReadPlanar does. False when the read stays on this thread.
    bool ReadPlanarPooled(const std::vector<ChannelId>& targets)
    {
        PsdFileStruct& s = s_;
        const std::uint32_t w = s.width, h = s.height;
        const std::uint64_t rows = std::uint64_t(h) * targets.size();
        if (OrderedBlockThreads() < 2)
            return false;
        const DeviceBytes bytes(s.Device());
        const unsigned threads = PackBitsThreads(bytes, rows, rowBytes_);
        if (threads < 2)
            return false;
        const int width = s.depth == 1 ? 1 : s.depth / 8;
        const std::int64_t want = s.depth == 1 ? std::int64_t(rowBytes_) : std::int64_t(w);
        std::int64_t at = s.Pos();
        const PooledPackBitsRows pooled(bytes, s.IsLittleEndian(), tableStart_, s.IsPsb() ? 4 : 2, rows, at, want,
                                        width, -1);
        const auto type = DataStorage::ChannelType(s.channelType);
        const std::uint32_t tw = ReducedSide(w, r_);
        const std::uint32_t pw = ReducedSide(w, g_);
        std::unique_ptr<RowBandWriter> target;
        std::unique_ptr<RowBandWriter> preview;
        bool invert = false;
        auto commit = [&](std::uint32_t block, PooledPackBitsRows::Slot& slot, const std::exception_ptr& error) {
            // A file that changed under the mapping fails the read here.
            bytes.ThrowIfChanged();
            if (error)
                std::rethrow_exception(error);
            const std::uint64_t first = pooled.FirstRow(block);
            for (std::uint64_t j = 0; j < pooled.RowsIn(block); ++j) {
                const std::uint64_t g = first + j;
                const std::size_t k = std::size_t(g / h);
                const std::uint32_t y = std::uint32_t(g % h);
                if (y == 0) {
                    const ChannelId id = targets[k];
                    invert = s.colorSpace == 3 && id != ChannelId_Alpha;
                    target = std::make_unique<RowBandWriter>(plane_, DataStorage::PixelFormat(1u << id, type));
                    if (preview_)
                        preview = std::make_unique<RowBandWriter>(*preview_, DataStorage::PixelFormat(1u << id, type));
                }
                std::int64_t got = pooled.Take(slot, j, at, row_.data());
                bytes.ThrowIfChanged();
                if (got == kDamagedRow) {
                    damaged_ = true;
                    got = 0;
                }
                if (got < want) {
                    short_ = true;
                    const std::size_t keep = std::size_t(got) * std::size_t(width);
                    std::memset(row_.data() + std::min(keep, row_.size()), 0, row_.size() - std::min(keep, row_.size()));
                }
                if (y % r_ == 0)
                    ConvertRow(s.depth, row_.data(), target->Row(int(y / r_)), tw, r_, invert);
                if (preview && y % g_ == 0)
                    ConvertRow(s.depth, row_.data(), preview->Row(int(y / g_)), pw, g_, invert);
                s.Seek(at);
                if (!short_)
                    s.Progress().Update();
                if (short_ || y + 1 == h) {
                    target->Flush();
                    if (preview)
                        preview->Flush();
                    // What was stored stays; the rest of the file is missing.
                    if (short_)
                        ThrowShort();
                }
            }
        };
        RunOrderedBlocks<PooledPackBitsRows::Slot>(
            pooled.Blocks(), 2 * threads, threads, [] { return 0; },
            [&](std::uint32_t block, int, PooledPackBitsRows::Slot& slot) { pooled.Decode(block, slot); }, commit);
        return true;
    }

    // One pass over the index channel: palette colours, and the alpha of
    // the transparency index (opaque without one).
    bool ReadIndexed()
    {
        PsdFileStruct& s = s_;
        const auto type = DataStorage::ChannelType(s.channelType);
        const std::uint32_t set = 0x201c;
        const DataStorage::PixelFormat format(set, type);
        const int es = DataStorage::elementSizeOf(type);
        const std::size_t pixelBytes = std::size_t(es) * 4;
        const bool transparent = s.transparencyIndex >= 0;
        const int ti = s.transparencyIndex;
        auto component = [&](const QByteArray& table, std::uint8_t index) {
            // Without a palette the index stands for a grey level.
            return table.size() == 256 ? std::uint8_t(table[index]) : index;
        };
        auto build = [&](std::uint8_t* out, std::uint32_t count, std::uint32_t step) {
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint8_t index = IndexAt(s.depth, row_.data(), i * step);
                std::uint8_t* pixel = out + std::size_t(i) * pixelBytes;
                StoreComponent(pixel, 0, type, component(s.paletteRed, index));
                StoreComponent(pixel, 1, type, component(s.paletteGreen, index));
                StoreComponent(pixel, 2, type, component(s.paletteBlue, index));
                StoreOpaque(pixel, 3, type, !transparent || index != ti);
            }
        };
        const std::uint32_t w = s.width, h = s.height;
        RowBandWriter target(plane_, format);
        std::unique_ptr<RowBandWriter> preview;
        if (preview_)
            preview = std::make_unique<RowBandWriter>(*preview_, format);
        for (std::uint32_t y = 0; y < h; ++y) {
            DecodeRow();
            if (y % r_ == 0)
                build(target.Row(int(y / r_)), ReducedSide(w, r_), r_);
            if (preview && y % g_ == 0)
                build(preview->Row(int(y / g_)), ReducedSide(w, g_), g_);
            if (short_)
                break;
            s.Progress().Update();
        }
        target.Flush();
        if (preview)
            preview->Flush();
        if (short_)
            ThrowShort();
        // Alpha is always written here, opaque without a transparency index.
        return true;
    }

    [[noreturn]] void ThrowShort() const
    {
        if (damaged_)
            ThrowDamaged();
        ThrowReadError();
    }

    PsdFileStruct& s_;
    DataStorage::PixelPlane& plane_;
    std::uint32_t r_;
    DataStorage::PixelPlane* preview_;
    std::uint32_t g_;
    std::uint64_t rowBytes_ = 0;
    std::vector<std::uint8_t> row_;
    bool short_ = false;
    bool packBits_ = false;
    std::int64_t tableStart_ = 0;
    bool damaged_ = false;
};

} // namespace

std::int64_t PsdLeastChannelBytes(int compression, std::int64_t rows, std::int64_t rowBytes, bool psb)
{
    constexpr std::int64_t kDeflateRatio = 1032;
    if (compression < 0)
        return std::min({PsdLeastChannelBytes(0, rows, rowBytes, psb), PsdLeastChannelBytes(1, rows, rowBytes, psb),
                         PsdLeastChannelBytes(2, rows, rowBytes, psb)});
    if (compression == 1)
        return rows * ((psb ? 4 : 2) + 2 * ((rowBytes + 127) / 128));
    if (compression == 2 || compression == 3)
        return (rows * rowBytes + kDeflateRatio - 1) / kDeflateRatio;
    return rows * rowBytes;
}

void PsdFileStruct::CheckImageData(bool readCode)
{
    const std::int64_t size = Size();
    if (imageDataStart == 0 || imageDataStart > std::uint64_t(std::max<std::int64_t>(size, 0)))
        ThrowReadError();
    const std::int64_t left = size - std::int64_t(imageDataStart) - 2;
    if (left < 0)
        ThrowReadError();
    // Sides and channels are bounded by the header check: no overflow.
    const std::int64_t rowBytes = depth == 1 ? (std::int64_t(width) + 7) / 8 : std::int64_t(width) * (depth / 8);
    const std::int64_t rows = std::int64_t(height) * channelCount;
    int compression = -1;
    if (readCode) {
        if (!Seek(std::int64_t(imageDataStart)))
            ThrowReadError();
        compression = ReadWord();
    }
    if (PsdLeastChannelBytes(compression, rows, rowBytes, IsPsb()) > left)
        ThrowReadError();
}

void PsdFileStruct::ReadMergedImage(DataStorage::PixelPlane& plane, unsigned reduction)
{
    MergedPass(*this, plane, reduction, nullptr, 1).Run();
}

void PsdFileStruct::ReadMergedWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview,
                                          unsigned limit)
{
    MergedPass(*this, plane, 1, &preview, PsdPreviewFactor(width, height, limit)).Run();
}

bool PsdFileStruct::ReadChannel(DataStorage::DataChannel& channel, int id, std::int64_t end)
{
    const std::uint32_t w = std::uint32_t(std::max(channel.width(), 0));
    const std::uint32_t h = std::uint32_t(std::max(channel.height(), 0));
    const int es = channel.elementSize();
    // A block with nothing after its compression code has no pixels: the
    // channel stays empty.
    if (end >= 0 && end - Pos() <= 2) {
        if (end - Pos() == 2)
            ReadWord();
        return true;
    }
    const bool invert = colorSpace == 3 && id != ChannelId_Alpha && id != ChannelId_Mask;
    // The codec is finished however the channel ends, a cancel included.
    struct FinishCodec {
        PsdFileStruct& s;
        ~FinishCodec()
        {
            try {
                if (s.GetCodec())
                    s.GetCodec()->Finish();
            } catch (...) {
            }
        }
    } finish{*this};
    const int type = channel.type();
    const std::uint16_t depth =
        type == DataStorage::ChannelType_UInt16 ? 16 : type == DataStorage::ChannelType_Float ? 32 : 8;
    std::uint16_t compression = 0;
    std::int64_t tableStart = 0;
    std::vector<std::uint8_t> row, converted;
    try {
        compression = ReadWord();
        SetCompression(compression);
        const std::int64_t left = (end < 0 ? Size() : std::min(end, Size())) - Pos();
        // Rows a block cannot hold under its code fail before any is read.
        if (end >= 0 && PsdLeastChannelBytes(compression, h, std::int64_t(w) * es, IsPsb()) > left)
            return false;
        if (compression == 1) {
            tableStart = Pos();
            const std::int64_t table = std::int64_t(std::uint64_t(h) * (IsPsb() ? 4 : 2));
            if (table > left || !Skip(table))
                return false;
        } else if (compression != 2 && compression != 3 && end >= 0 &&
                   std::int64_t(w) * std::int64_t(h) * es > left) {
            // Raw rows the block cannot hold.
            return false;
        }
        row.assign(std::size_t(w) * std::size_t(es) + 4, 0);
        converted.assign(row.size(), 0);
    } catch (...) {
        return false;
    }
    if (compression == 1) {
        const int pooled = ReadChannelPooled(*this, channel, tableStart, w, h, es, depth, invert, end);
        if (pooled >= 0)
            return pooled == 1;
    }
    for (std::uint32_t y = 0; y < h; ++y) {
        std::int64_t got = 0;
        try {
            if (compression == 1)
                got = UnpackSamples(*this, row.data(), std::int64_t(w), es, end);
            else if (depth == 8)
                got = DecodeBytes(row.data(), std::int32_t(w));
            else if (depth == 16)
                got = DecodeWords(reinterpret_cast<std::uint16_t*>(row.data()), std::int32_t(w));
            else
                got = DecodeFloats(reinterpret_cast<float*>(row.data()), std::int32_t(w));
        } catch (...) {
            // Decode and stream errors end the channel: it keeps the rows
            // read.
            return false;
        }
        // A short or damaged row ends the channel: the rest stays 0, never
        // the bytes of an earlier row.
        if (got < std::int64_t(w)) {
            const std::size_t keep = std::size_t(std::max<std::int64_t>(got, 0)) * std::size_t(es);
            std::memset(row.data() + keep, 0, row.size() - keep);
        }
        ConvertRow(depth, row.data(), converted.data(), w, 1, invert);
        DataStorage::setData(channel, IRect(0, int(y), int(w), int(y) + 1), converted.data(),
                             unsigned(std::size_t(w) * std::size_t(es)));
        if (got < std::int64_t(w))
            return false;
        // "Canceled by user" leaves the reader.
        Progress().Update();
    }
    return true;
}

} // namespace Ilvex::Document::FileFormat
