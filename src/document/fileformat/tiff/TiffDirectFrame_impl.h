#pragma once

// The direct decoding frame, written once for every sample depth: the
// readers TiffFileStruct::ReadScaled1 to ReadScaled64Float. It reads the
// decoded directory's fields and keeps its position in the file's strip
// or tile counter (nextBlock) and strip row counter (blockRow). A depth
// policy D says what depends on the depth:
//
//   Raw, Out, Value, Sum   raw buffer element, plane sample, a fetched
//                          sample, a Predictor 2 running sum (Sum, Add,
//                          ColorSum, IndexSum and AlphaSum for packed
//                          samples other than bytes only)
//   type, alphaMax         plane sample type and its full value
//   packed                 the raw buffer counts bytes of packed samples
//   Decode(stream, raw, n) the decode call; whole elements delivered
//   Fetch(raw, k)          sample number k of the raw buffer
//   Add(sum, v)            one step of the running sum (wrap-around included)
//   Color(v), ColorSum(s)  a colour or alpha slot from a sample or a sum
//   LabRaw(v), LabOut(o)   the Lab step before and after conversion (one of
//                          them is the identity at each depth)
//   Invert(o)              the MinIsWhite step
//   Index(v), IndexSum(s)  a palette index (out of range: no entry)
//   MapColor(c)            a ColorMap value as a plane sample
//   Alpha(v), AlphaSum(s)  the alpha slot of a palette image
//
// The predictors of whole samples (bytes, words, floats) are undone in the
// raw buffer as each row or tile is read (TiffPredictor.h); only packed
// samples narrower or wider than a byte keep a running sum as they are
// fetched.
//
// Layout (strips or tiles, chunky or planar, palette or not) is decided at
// run time; only the innermost per-sample loops are instantiated per case.
//
// Sample numbers: in a strip row, sample c of pixel x is x S' + c (S' is
// SamplesPerPixel for chunky data, 1 for one sample plane); in a tile they
// run on across the rows, (j TileWidth + x) S' + c for tile row j.

#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/OrderedBlocks.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/stream/DeviceBytes.h"
#include "document/fileformat/tiff/TiffFileStruct.h"
#include "document/fileformat/tiff/TiffPredictor.h"
#include "document/fileformat/tiff/TiffSampleRuns.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace Ilvex::Document::FileFormat::TiffDirectDetail {

// A stage of its own with total steps and done 0, popped on every way out.
class ProgressScope {
public:
    ProgressScope(DataStorage::BaseProgressData* progress, std::int64_t total)
        : stage_(dynamic_cast<DataStorage::ProgressData*>(progress))
    {
        if (!progress)
            return;
        QMutexLocker lock(&progress->mutex);
        progress->total = int(std::min<std::int64_t>(total, INT_MAX));
        progress->done = 0;
    }

private:
    DataStorage::ProgressStage stage_;
};

// The channels of a plane of the colour model code: its colours and Alpha.
inline std::uint32_t TiffModelMask(int model)
{
    switch (model) {
    case 1:
        return 0x2002;
    case 3:
        return 0x21E0;
    case 4:
        return 0x2E00;
    default:
        return 0x201C;
    }
}

// The directory decoding refuses what the frames cannot read; the frames
// check again what keeps their buffers and tile grid sound, so that no set
// of fields makes them read or write outside them.
inline bool CanReadTiffPixels(const TiffFileStruct& f, int model)
{
    if (f.imageWidth == 0 || f.imageLength == 0 || !IsImageSizeAllowed(f.imageWidth, f.imageLength))
        return false;
    if (f.planarConfig != 1 && f.planarConfig != 2)
        return false;
    // The samples a pixel must have for the slots the colour model fills
    // (a palette image, always RGB, has its index and perhaps alpha).
    static constexpr std::uint32_t colours[] = {0, 1, 3, 4, 3};
    if (model < 1 || model > 4 || (f.photometric == 3 && model != 2))
        return false;
    const std::uint32_t extra = f.extraSamples.empty() ? 0 : 1;
    if (f.samplesPerPixel < (f.photometric == 3 ? 1 : colours[model]) + extra)
        return false;
    // A tile's pixels are counted in 32 bits: at one bit per sample a raw
    // tile within the limit could hold more.
    if (f.tiled)
        return f.tileWidth > 0 && f.tileLength > 0 && f.tileWidth % 16 == 0 && f.tileLength % 16 == 0 &&
               f.tileDepth > 0 && f.RawTileBytes() <= kMaxTiffBlockBytes &&
               std::int64_t(f.tileWidth) * f.tileLength <= kMaxTiffBlockBytes;
    return f.RawRowBytes() <= kMaxTiffBlockBytes;
}

// Bytes of one raw sample when the predictors are undone in the raw buffer;
// 0 for packed samples other than bytes.
template <class D>
constexpr int RawSampleBytes()
{
    if constexpr (D::packed)
        return D::identity ? 1 : 0;
    else
        return int(sizeof(typename D::Raw));
}

// Opens the next strip or tile: seek to its offset and restart the codec.
// An offsets list that ends early is a read failure, never a read beyond
// the list.
inline void OpenTiffChunk(TiffFileStruct& file)
{
    if (file.nextBlock >= file.blockOffsets.size())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const std::uint32_t offset = file.blockOffsets[file.nextBlock++];
    if (!file.Seek(offset))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    if (const auto codec = file.GetCodec())
        codec->Reset();
}

// Colour and alpha slots outside the palette paths.
template <class D, bool Lab, bool Invert>
struct ColorOp {
    int slot;
    void Put(typename D::Out* pixel, typename D::Value v) const
    {
        typename D::Out o = D::Color(Lab ? D::LabRaw(v) : v);
        Finish(pixel, o);
    }
    template <class S>
    void PutSum(typename D::Out* pixel, S s) const
    {
        typename D::Out o = D::ColorSum(Lab ? D::LabRaw(s) : s);
        Finish(pixel, o);
    }
    void Finish(typename D::Out* pixel, typename D::Out o) const
    {
        if constexpr (Lab)
            o = D::LabOut(o);
        if constexpr (Invert)
            o = D::Invert(o);
        pixel[slot] = o;
    }
};

// Red, green and blue of a palette index. An index without a ColorMap entry
// gives black; nothing is read beyond the map.
template <class D>
struct IndexOp {
    const std::vector<TiffColor>* map;
    void Put(typename D::Out* pixel, typename D::Value v) const { Colour(pixel, D::Index(v)); }
    template <class S>
    void PutSum(typename D::Out* pixel, S s) const
    {
        Colour(pixel, D::IndexSum(s));
    }
    void Colour(typename D::Out* pixel, std::uint64_t index) const
    {
        if (index < map->size()) {
            const TiffColor& entry = (*map)[std::size_t(index)];
            pixel[0] = D::MapColor(entry.red);
            pixel[1] = D::MapColor(entry.green);
            pixel[2] = D::MapColor(entry.blue);
        } else {
            for (int i = 0; i < 3; ++i)
                pixel[i] = typename D::Out(0);
        }
    }
};

// The alpha slot of a palette image.
template <class D>
struct AlphaOp {
    int slot;
    void Put(typename D::Out* pixel, typename D::Value v) const { pixel[slot] = D::Alpha(v); }
    template <class S>
    void PutSum(typename D::Out* pixel, S s) const
    {
        pixel[slot] = D::AlphaSum(s);
    }
};

// One sample of every sampled source pixel of a row into its slot. The
// row's source pixel 0 has sample number first; the sampled pixels are
// lead, lead + r, lead + 2r and so on. With Predictor 2 the running sum
// takes every source pixel from pixel 0 up to the sampled one, skipped
// pixels included.
template <class D, bool Predict, class Op>
void FeedRow(const std::vector<typename D::Raw>& raw, std::uint64_t first, std::uint32_t stride, std::uint32_t lead,
             std::uint32_t reduction, std::uint32_t outPixels, typename D::Out* out, int slotCount, const Op& op)
{
    if constexpr (!Predict) {
        const std::uint64_t step = std::uint64_t(stride) * reduction;
        std::uint64_t k = first + std::uint64_t(lead) * stride;
        for (std::uint32_t x = 0; x < outPixels; ++x, k += step, out += slotCount)
            op.Put(out, D::Fetch(raw, k));
    } else {
        typename D::Sum sum{};
        std::uint64_t k = first;
        std::uint64_t source = 0;
        for (std::uint32_t x = 0; x < outPixels; ++x, out += slotCount) {
            const std::uint64_t last = lead + std::uint64_t(x) * reduction;
            for (; source <= last; ++source, k += stride)
                sum = D::Add(sum, D::Fetch(raw, k));
            op.PutSum(out, sum);
        }
    }
}

// How the samples of one pass fill the slots of a pixel buffer, shared by
// the direct and the preview frames: the palette and the other paths,
// chunky and planar data, the predictor, Lab and MinIsWhite steps, every
// r-th source pixel from a lead pixel on.
template <class D>
class SlotFiller {
public:
    using Raw = typename D::Raw;
    using Out = typename D::Out;

    SlotFiller() = default;
    SlotFiller(const TiffFileStruct& file, int model, int slotCount, std::uint32_t reduction)
        : file_(&file), slots_(slotCount), r_(reduction), lab_(model == 4), invert_(file.photometric == 0),
          extra(!file.extraSamples.empty()), palette(file.photometric == 3), planar(file.planarConfig == 2),
          predict(RawSampleBytes<D>() == 0 && file.predictor == 2)
    {
        // Chunky samples that go one to one into the slots, each by the
        // plain conversion: whole runs (copied unchanged, or converted
        // several at a time where a vector form exists).
        wholeRuns_ = !palette && !planar && !predict && r_ == 1 && !lab_ && !invert_ &&
                     file.samplesPerPixel == std::uint32_t(slots_);
    }

    // Rows whose raw samples are the pixel row's slots unchanged.
    bool CopiesRows() const
    {
        if constexpr (D::identity && std::is_same_v<Raw, Out>)
            return wholeRuns_;
        else
            return false;
    }

    // Rows of one slot whose samples unpack in whole runs from a byte
    // boundary on (12 bits): every span of a raw row that starts at a tile's
    // left edge unpacks straight into that tile's row.
    bool UnpacksRows() const
    {
        if constexpr (PackedRunsOf<D>::run)
            return wholeRuns_ && slots_ == 1;
        else
            return false;
    }

    // Sample planes that passes read: one for chunky data, the slots for
    // planar colour data, the index plane and perhaps the alpha plane for
    // planar palette data.
    int Passes() const { return !planar ? 1 : palette ? (extra ? 2 : 1) : slots_; }

    // Planar passes other than the palette index pass keep the other slots:
    // they read the target back first.
    bool ReadsBack(int pass) const { return planar && (!palette || pass > 0); }

    // Fills the pixel buffer's slots of one pass from source pixels whose
    // sample 0 is sample number first, sampled from pixel lead on. Without
    // the predictor the pixels need not be one row (r = 1: a whole tile).
    void Fill(const std::vector<Raw>& raw, int pass, std::uint64_t first, std::uint32_t lead,
              std::uint32_t outPixels, Out* out) const
    {
        const std::uint32_t stride = planar ? 1 : file_->samplesPerPixel;
        if (palette) {
            if (!planar || pass == 0)
                Feed(raw, IndexOp<D>{&file_->colorMap}, first, stride, lead, outPixels, out);
            if (extra && (!planar || pass == 1))
                Feed(raw, AlphaOp<D>{slots_ - 1}, first + (planar ? 0 : 1), stride, lead, outPixels, out);
            return;
        }
        if (wholeRuns_) {
            const Raw* from = raw.data() + first + lead * std::uint64_t(slots_);
            const std::size_t count = std::size_t(outPixels) * slots_;
            if constexpr (RunsOf<D>::vector) {
                RunsOf<D>::Run(from, out, count);
                return;
            } else if constexpr (D::identity) {
                std::memcpy(out, from, count * sizeof(Out));
                return;
            } else if constexpr (PackedRunsOf<D>::run) {
                const std::uint64_t bit = (first + lead * std::uint64_t(slots_)) * PackedRunsOf<D>::bits;
                if (bit % 8 == 0) {
                    PackedRunsOf<D>::Unpack(raw.data() + bit / 8, out, count);
                    return;
                }
            }
        }
        const int from = planar ? pass : 0;
        const int to = planar ? pass + 1 : slots_;
        for (int slot = from; slot < to; ++slot) {
            const std::uint64_t k = first + (planar ? 0 : std::uint64_t(slot));
            if (lab_ && (slot == 1 || slot == 2))
                Feed(raw, ColorOp<D, true, false>{slot}, k, stride, lead, outPixels, out);
            else if (invert_ && slot == 0)
                Feed(raw, ColorOp<D, false, true>{slot}, k, stride, lead, outPixels, out);
            else
                Feed(raw, ColorOp<D, false, false>{slot}, k, stride, lead, outPixels, out);
        }
    }

private:
    template <class Op>
    void Feed(const std::vector<Raw>& raw, const Op& op, std::uint64_t first, std::uint32_t stride,
              std::uint32_t lead, std::uint32_t outPixels, Out* out) const
    {
        if constexpr (RawSampleBytes<D>() == 0)
            if (predict) {
                FeedRow<D, true>(raw, first, stride, lead, r_, outPixels, out, slots_, op);
                return;
            }
        FeedRow<D, false>(raw, first, stride, lead, r_, outPixels, out, slots_, op);
    }

    const TiffFileStruct* file_ = nullptr;
    int slots_ = 0;
    std::uint32_t r_ = 1;
    bool lab_ = false;
    bool invert_ = false;
    bool wholeRuns_ = false;

public:
    bool extra = false;
    bool palette = false;
    bool planar = false;
    bool predict = false;
};

// The raw buffer of one strip row or one tile and the reads that fill it:
// strip rows one after another (a new strip every RowsPerStrip rows), tiles
// whole, each chunk opened from the offsets list in order. The predictor of
// whole samples is undone on every row read.
template <class D>
class ChunkReader {
public:
    using Raw = typename D::Raw;

    explicit ChunkReader(TiffFileStruct& file)
        : file_(file), rowsPerStrip_(file.rowsPerStrip ? file.rowsPerStrip : file.imageLength)
    {
        if constexpr (RawSampleBytes<D>() > 0) {
            // The floating-point predictor is taken for floating-point
            // samples only; the codec choice refuses it for the others.
            floatPredictor_ = file.predictor == 3 && file.sampleFormat == 3 && RawSampleBytes<D>() >= 2;
            differencing_ = file.predictor == 2;
            layout_.sampleBytes = RawSampleBytes<D>();
            layout_.stride = file.SamplesPerRow();
        }
    }

    // The buffer for strip rows or for tiles, zero-filled, with one spare
    // element behind the data.
    void SizeForRows()
    {
        Size(file_.RawRowBytes());
        FitRows(file_.imageWidth, 1);
    }
    void SizeForTiles()
    {
        Size(file_.RawTileBytes());
        FitRows(file_.tileWidth, std::size_t(file_.tileDepth) * file_.tileLength);
    }

    // The start of a pass over the rows of sample plane p (0 for chunky
    // data): the strips of plane p begin at p x StripsPerImage, and the
    // first row opens a strip.
    void StartPass(int p)
    {
        const std::uint64_t strips = (std::uint64_t(file_.imageLength) + rowsPerStrip_ - 1) / rowsPerStrip_;
        file_.nextBlock = std::uint32_t(std::uint64_t(p) * strips);
        file_.blockRow = std::int32_t(rowsPerStrip_);
    }

    // Restarts at strip or tile number block of the offsets list: the next
    // strip row read opens it (a pooled reader's first block).
    void StartAt(std::uint32_t block)
    {
        file_.nextBlock = block;
        file_.blockRow = std::int32_t(rowsPerStrip_);
    }

    void ReadRow() { ReadRowInto(raw_.data()); }

    // A strip row decoded straight into a buffer of RowElements() elements
    // (the pixel row, where the layouts agree).
    void ReadRowInto(Raw* into)
    {
        if (std::uint32_t(file_.blockRow) >= rowsPerStrip_) {
            file_.blockRow = 0;
            OpenTiffChunk(file_);
        }
        Decode(into);
        ++file_.blockRow;
    }

    std::size_t RowElements() const { return std::size_t(count_); }

    // Up to maxRows strip rows straight into a buffer of maxRows x
    // RowElements() elements, in one read where the stream has no row
    // structure (uncompressed samples through the plain codec, no
    // predictor), else one row: at most the rows left in the current
    // strip, and of those the ones delivered whole. A short read keeps the
    // whole rows before it; the next read then fails where a row-by-row
    // read would have failed.
    std::uint32_t ReadRowsInto(Raw* into, std::uint32_t maxRows)
    {
        if (maxRows <= 1 || !WholeReads()) {
            ReadRowInto(into);
            return 1;
        }
        if (std::uint32_t(file_.blockRow) >= rowsPerStrip_) {
            file_.blockRow = 0;
            OpenTiffChunk(file_);
        }
        const std::uint32_t rows = std::uint32_t(std::min<std::int64_t>(
            {std::int64_t(maxRows), std::int64_t(rowsPerStrip_) - file_.blockRow, INT32_MAX / std::int64_t(count_)}));
        const std::int64_t got = D::Decode(file_, into, std::int32_t(std::int64_t(count_) * rows));
        const std::uint32_t whole = got > 0 ? std::uint32_t(got / count_) : 0;
        if (whole == 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        file_.blockRow += std::int32_t(whole);
        return whole;
    }

    void ReadTile()
    {
        OpenTiffChunk(file_);
        Decode(raw_.data());
    }

    const std::vector<Raw>& Buffer() const { return raw_; }

private:
    void Size(std::int64_t bytes)
    {
        count_ = std::int32_t(D::packed ? bytes : bytes / std::int64_t(sizeof(Raw)));
        raw_.assign(std::size_t(count_) + 1, Raw{});
    }

    // The predictors' rows of a block of the given width: as many as the
    // buffer holds whole (all of them when the depth fields agree).
    void FitRows(std::uint32_t width, std::size_t rows)
    {
        layout_.rowSamples = std::size_t(width) * file_.SamplesPerRow();
        const std::size_t rowBytes = layout_.rowSamples * std::size_t(layout_.sampleBytes);
        const std::size_t bufferBytes = std::size_t(count_) * sizeof(Raw);
        rows_ = rowBytes ? std::min(rows, bufferBytes / rowBytes) : 0;
    }

public:
    // Where the device is a buffer in memory and rows of bytes pass
    // unchanged (uncompressed, plain codec, no bit reversal): the next rows
    // rows in place in bytes, when they all lie there whole, back to back
    // (strips that follow one another in the file, none with a byte count
    // short of its rows: those are the codec's to refuse). The file is then
    // left
    // as reading them would leave it (strip and row counters, the device
    // behind the last row); otherwise null and nothing moves.
    const std::uint8_t* PeekRows(const DeviceBytes& bytes, std::uint32_t rows)
    {
        if constexpr (sizeof(Raw) != 1) {
            return nullptr;
        } else {
            if (!WholeReads() || file_.fillOrder != 1 || rows == 0)
                return nullptr;
            const std::int64_t rowBytes = count_;
            std::uint32_t block = file_.nextBlock;
            std::uint32_t blockRow = std::uint32_t(std::max<std::int32_t>(file_.blockRow, 0));
            std::int64_t start = -1;
            std::int64_t end = file_.Pos();
            bool opened = false;
            for (std::uint32_t r = 0; r < rows;) {
                if (blockRow >= rowsPerStrip_) {
                    if (block >= file_.blockOffsets.size())
                        return nullptr;
                    const std::int64_t offset = file_.blockOffsets[block];
                    if ((start >= 0 && offset != end) || CountedShort(block))
                        return nullptr;
                    end = offset;
                    ++block;
                    blockRow = 0;
                    opened = true;
                }
                if (start < 0)
                    start = end;
                const std::uint32_t take = std::min(rows - r, rowsPerStrip_ - blockRow);
                end += std::int64_t(take) * rowBytes;
                if (start < 0 || end > bytes.Size())
                    return nullptr;
                blockRow += take;
                r += take;
            }
            if (!file_.Seek(end))
                return nullptr;
            file_.nextBlock = block;
            file_.blockRow = std::int32_t(blockRow);
            if (opened)
                if (const auto codec = file_.GetCodec())
                    codec->Reset();
            return bytes.Data() + start;
        }
    }

private:
    // Whether strip block has a byte count too small for its rows. Such a
    // strip is left to the codec (which refuses it, or reads a lone strip
    // on): a strip this opens is then whole, and the reads that go on in it
    // need no bound of their own.
    bool CountedShort(std::uint32_t block) const
    {
        const std::int64_t strips = file_.StripsPerImage();
        if (block >= file_.blockByteCounts.size() || file_.blockByteCounts[block] == 0 || strips <= 0)
            return false;
        const std::int64_t first = std::int64_t(block % std::uint64_t(strips)) * rowsPerStrip_;
        const std::int64_t rows = std::min<std::int64_t>(rowsPerStrip_, std::int64_t(file_.imageLength) - first);
        return std::int64_t(file_.blockByteCounts[block]) < rows * std::int64_t(count_);
    }

    // Uncompressed rows through the plain codec: a read of several rows
    // gives the bytes of the rows read one by one.
    bool WholeReads() const
    {
        return count_ > 0 && file_.compression == 1 && file_.photometric != 6 && !floatPredictor_ &&
               !differencing_ && file_.predictor != 2;
    }

    void Decode(Raw* into)
    {
        if (floatPredictor_) {
            // The byte planes come as they lie in the file, unswapped.
            const std::int32_t bytes = std::int32_t(std::int64_t(count_) * std::int64_t(sizeof(Raw)));
            if (file_.DecodeBytes(into, bytes) != bytes)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            UndoFloatingPointPredictor(into, rows_, layout_, scratch_);
            return;
        }
        if (D::Decode(file_, into, count_) != count_)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        if (differencing_)
            UndoHorizontalDifferencing(into, rows_, layout_);
    }

    TiffFileStruct& file_;
    std::uint32_t rowsPerStrip_;
    std::int32_t count_ = 0;
    std::vector<Raw> raw_;
    bool floatPredictor_ = false;
    bool differencing_ = false;
    TiffRowLayout layout_;
    std::size_t rows_ = 1;
    std::vector<std::uint8_t> scratch_;
};

// Compressions whose codecs start afresh at every strip or tile, with no
// state carried over from the block before: their blocks decode on any
// thread in any order to the same samples. (The JPEG codec keeps the
// tables and frame of earlier strips for strips that lack them: it goes to
// the pool with that state handed to every block, see CarriedStates; the
// fax and the rarer codecs stay on the calling thread.)
// Uncompressed blocks stay too: their decode is a copy, so the plane write
// on the calling thread would set the pace and the workers only add their
// wake-ups.
inline bool TiffBlocksIndependent(const TiffFileStruct& f)
{
    switch (f.compression) {
    case 5:
    case 8:
    case 32773:
    case 32946:
        return true;
    default:
        return false;
    }
}

// The JPEG codec: its strips and tiles decode on the pool from the state
// the headers before them leave.
inline Codecs::TiffJpegCodec* CarryingCodec(const TiffFileStruct& f)
{
    if (f.compression != 6 && f.compression != 7)
        return nullptr;
    return dynamic_cast<Codecs::TiffJpegCodec*>(f.GetCodec().get());
}

// Blocks that may go to the pool.
inline bool TiffBlocksPoolable(const TiffFileStruct& f)
{
    return TiffBlocksIndependent(f) || CarryingCodec(f) != nullptr;
}

// The bytes of decoded blocks a pooled read keeps in flight at most.
inline constexpr std::size_t kPooledBytes = std::size_t(48) << 20;
// About the bytes of one pooled block of tiles.
inline constexpr std::size_t kTileGroupBytes = std::size_t(256) << 10;

// Threads and slots for blocks of blockBytes each; false when the read
// stays on the calling thread (one thread, a single block, or blocks too
// large to keep two of them in flight).
struct PoolPlan {
    unsigned threads = 1;
    std::uint32_t window = 1;
};

inline bool PlanPool(const TiffFileStruct& file, const DeviceBytes& bytes, std::size_t blockBytes,
                     std::uint64_t blocks, PoolPlan& plan)
{
    if (!bytes.Valid() || !TiffBlocksPoolable(file) || blocks < 2 || blockBytes == 0)
        return false;
    plan.threads = OrderedBlockThreads();
    if (plan.threads < 2)
        return false;
    const std::uint64_t byBytes = kPooledBytes / blockBytes;
    plan.window = std::uint32_t(std::min<std::uint64_t>({std::uint64_t(2) * plan.threads, byBytes, blocks}));
    return plan.window >= 2;
}

// One thread's own stream over the file's bytes, with its codec and raw
// buffer: the directory of the calling thread's structure, positioned per
// block.
template <class D>
struct PooledChunks {
    DeviceView view;
    TiffFileStruct file;
    std::optional<ChunkReader<D>> chunks;

    PooledChunks(const DeviceBytes& bytes, const TiffFileStruct& main, bool tiles)
        : view(bytes), file(view.Device(), main.ByteOrder())
    {
        file.AdoptDirectory(main);
        file.SetupCodec();
        chunks.emplace(file);
        if (tiles)
            chunks->SizeForTiles();
        else
            chunks->SizeForRows();
    }
};

// What a codec that carries state from chunk to chunk (the JPEG codec)
// holds when the calling thread would open each pooled block's first chunk:
// the headers of the chunks it opens before, in its order, parsed alone on
// a stream of their own from the state the file's codec has now. Restored
// into a worker's codec before its block, the block decodes as it would in
// a read of every chunk in turn. Empty for the other codecs.
class CarriedStates {
public:
    // chunkAt(i): the offsets list entry of the i-th chunk the calling
    // thread opens; firstOf(b): the chunks it opens before block b's first
    // (not decreasing in b).
    template <class ChunkAt, class FirstOf>
    CarriedStates(const DeviceBytes& bytes, const TiffFileStruct& main, std::uint32_t blocks, ChunkAt&& chunkAt,
                  FirstOf&& firstOf)
    {
        const Codecs::TiffJpegCodec* mainCodec = CarryingCodec(main);
        if (!mainCodec)
            return;
        DeviceView view(bytes);
        TiffFileStruct file(view.Device(), main.ByteOrder());
        file.AdoptDirectory(main);
        file.SetupCodec();
        Codecs::TiffJpegCodec* codec = CarryingCodec(file);
        if (!codec)
            return;
        codec->RestoreCarried(mainCodec->SaveCarried());
        auto current = std::make_shared<const Codecs::TiffJpegCodec::Carried>(codec->SaveCarried());
        std::uint64_t opened = 0;
        // A chunk the calling thread cannot open ends its read: the blocks
        // after it are never committed, whatever they hold.
        bool ended = false;
        states_.reserve(blocks);
        for (std::uint32_t b = 0; b < blocks; ++b) {
            const std::uint64_t first = firstOf(b);
            bool parsed = false;
            for (; opened < first && !ended; ++opened) {
                const std::uint64_t chunk = chunkAt(opened);
                if (chunk >= file.blockOffsets.size() || !file.Seek(file.blockOffsets[std::size_t(chunk)])) {
                    ended = true;
                    break;
                }
                codec->ParseCarried();
                parsed = true;
            }
            if (parsed) {
                Codecs::TiffJpegCodec::Carried next = codec->SaveCarried();
                if (!(next == *current))
                    current = std::make_shared<const Codecs::TiffJpegCodec::Carried>(std::move(next));
            }
            states_.push_back(current);
        }
    }

    // Sets a pooled reader's codec to the state before block b.
    void Restore(const TiffFileStruct& file, std::uint32_t block) const
    {
        if (states_.empty())
            return;
        if (Codecs::TiffJpegCodec* codec = CarryingCodec(file))
            codec->RestoreCarried(*states_[block]);
    }

private:
    std::vector<std::shared_ptr<const Codecs::TiffJpegCodec::Carried>> states_;
};

// The commit of a pooled block of strip rows after its counters: a
// progress step for each row the block reached (a cancel there writes the
// rows up to and including that one, as a read on one thread leaves them),
// then the rows it filled, then the block's failure, if any.
template <class Write>
void CommitPooledRows(DataStorage::BaseProgressData* progress, std::uint32_t stepped, std::uint32_t filled,
                      const std::exception_ptr& error, Write&& write)
{
    for (std::uint32_t j = 0; j < stepped; ++j) {
        try {
            StepProgress(progress);
        } catch (...) {
            write(j + 1);
            throw;
        }
    }
    write(filled);
    if (error)
        std::rethrow_exception(error);
}

// Copies a pooled reader's strip and row counters out when its block ends,
// read or failed: the calling thread's structure takes them at the commit,
// so that it is left where a read on one thread would have left it.
struct KeepCounters {
    const TiffFileStruct& file;
    std::uint32_t& nextBlock;
    std::int32_t* blockRow;
    ~KeepCounters()
    {
        nextBlock = file.nextBlock;
        if (blockRow)
            *blockRow = file.blockRow;
    }
};

// The pixel format that writes only the slots a pass filled: the others are
// padding, so a planar pass needs no read back of the plane.
inline DataStorage::PixelFormat PassFormat(const DataStorage::PixelFormat& format, int from, int to)
{
    DataStorage::PixelFormat::Entry entries[DataStorage::PixelFormat::MaxEntries + 1];
    const int n = format.count();
    for (int i = 0; i < n; ++i) {
        entries[i] = format.entry(i);
        if (i < from || i >= to)
            entries[i].id = ChannelId(0);
    }
    entries[n].id = ChannelId(-1);
    return DataStorage::PixelFormat(entries);
}

template <class D>
class DirectFrame {
public:
    using Raw = typename D::Raw;
    using Out = typename D::Out;

    DirectFrame(TiffFileStruct& file, int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                DataStorage::BaseProgressData* progress)
        : file_(file), model_(colorModel), plane_(plane), r_(reduction ? reduction : 1), progress_(progress),
          chunks_(file)
    {
    }

    void Run()
    {
        if (!CanReadTiffPixels(file_, model_))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        extra_ = !file_.extraSamples.empty();
        w_ = std::uint32_t((std::uint64_t(file_.imageWidth) + r_ - 1) / r_);
        h_ = std::uint32_t((std::uint64_t(file_.imageLength) + r_ - 1) / r_);
        {
            DataStorage::PixelPlane fresh(TiffModelMask(model_), D::type, ISize{int(w_), int(h_)});
            plane_.swap(fresh);
        }
        format_ = plane_.pixelFormat(extra_ ? 0x3FFFEu : 0x1FFEu);
        slots_ = format_.count();
        filler_ = SlotFiller<D>(file_, model_, slots_, r_);
        planar_ = filler_.planar;
        file_.nextBlock = 0;
        const int passes = filler_.Passes();
        if (file_.tiled)
            RunTiles(passes);
        else
            RunStrips(passes);
        if (!extra_)
            if (DataStorage::DataChannel* alpha = plane_.channelForOverwrite(ChannelId_Alpha)) {
                const Out full = D::alphaMax;
                DataStorage::fillRect(*alpha, IRect(0, 0, int(w_), int(h_)), &full);
            }
    }

private:
    std::int64_t ProgressTotal(std::int64_t perPlane) const
    {
        return planar_ ? perPlane * file_.samplesPerPixel : perPlane;
    }

    void FillRow(int pass, std::uint64_t first, std::uint32_t lead, std::uint32_t outPixels, Out* out)
    {
        filler_.Fill(chunks_.Buffer(), pass, first, lead, outPixels, out);
    }

    bool ReadsBack(int pass) const { return filler_.ReadsBack(pass); }

    // Strip rows go to the plane in bands of up to 64 rows (the plane's tile
    // height), so that each plane tile is locked once per band rather than
    // once per row; a failure still writes the rows filled before it.
    static constexpr std::uint32_t kBandRows = 64;
    static constexpr std::size_t kBandBytes = std::size_t(8) << 20;

    // The slots pass fills: one for a planar pass that keeps the others,
    // all of them otherwise.
    DataStorage::PixelFormat WriteFormat(int pass) const
    {
        if (!ReadsBack(pass))
            return format_;
        const int slot = filler_.palette ? slots_ - 1 : pass;
        return PassFormat(format_, slot, slot + 1);
    }

    // A pooled block of strip rows: the output rows it filled and the rows
    // whose progress step was reached.
    struct StripSlot {
        std::vector<Out> pixels;
        std::uint32_t filled = 0;
        std::uint32_t stepped = 0;
        // The strip and row counters where the block's reads stopped.
        std::uint32_t nextBlock = 0;
        std::int32_t blockRow = 0;
    };

    // Strips on the pool: blocks of whole strips holding at least 64 output
    // rows each (rows of whole strips, so that every block starts at a
    // strip), decoded row by row exactly as the calling thread would, and
    // written in file order.
    bool RunStripsPooled(int passes)
    {
        const std::uint32_t rowsPerStrip = file_.rowsPerStrip ? file_.rowsPerStrip : file_.imageLength;
        const std::uint32_t stripsPerBlock = std::max<std::uint32_t>(1, (kBandRows + rowsPerStrip - 1) / rowsPerStrip);
        // Output rows of a block; a multiple of the strip height, so block
        // b starts at source row b x rows x r, a strip's first row.
        const std::uint64_t blockRows64 = std::uint64_t(stripsPerBlock) * rowsPerStrip;
        if (blockRows64 >= h_)
            return false;
        const std::uint32_t blockRows = std::uint32_t(blockRows64);
        const std::size_t rowElements = std::size_t(slots_) * w_;
        const std::uint32_t blocksPerPass = (h_ + blockRows - 1) / blockRows;
        const std::uint64_t blocks = std::uint64_t(blocksPerPass) * std::uint64_t(passes);
        const std::size_t blockBytes = rowElements * blockRows * sizeof(Out);
        // One thread, or a codec with state across blocks: no mapping made.
        if (OrderedBlockThreads() < 2 || !TiffDirectDetail::TiffBlocksPoolable(file_))
            return false;
        const DeviceBytes bytes(file_.Device());
        PoolPlan plan;
        if (blocks > std::uint64_t(UINT32_MAX) || !PlanPool(file_, bytes, blockBytes, blocks, plan))
            return false;
        const std::uint64_t stripsPerPlane = (std::uint64_t(file_.imageLength) + rowsPerStrip - 1) / rowsPerStrip;
        // A pass opens the strips up to the one of its last output row.
        const std::uint64_t opensPerPass = std::uint64_t(h_ - 1) * r_ / rowsPerStrip + 1;
        const TiffDirectDetail::CarriedStates states(
            bytes, file_, std::uint32_t(blocks),
            [&](std::uint64_t i) {
                return (planar_ ? i / opensPerPass : 0) * stripsPerPlane + i % opensPerPass;
            },
            [&](std::uint32_t block) {
                return std::uint64_t(planar_ ? block / blocksPerPass : 0) * opensPerPass +
                       std::uint64_t(block % blocksPerPass) * blockRows * r_ / rowsPerStrip;
            });
        const ProgressScope scope(progress_, ProgressTotal(h_));
        const unsigned stride = unsigned(rowElements * sizeof(Out));
        auto rowsOf = [&](std::uint32_t block, int& pass, std::uint32_t& y0, std::uint32_t& y1) {
            pass = planar_ ? int(block / blocksPerPass) : 0;
            y0 = (block % blocksPerPass) * blockRows;
            y1 = std::min(h_, y0 + blockRows);
        };
        auto make = [&] { return std::make_unique<PooledChunks<D>>(bytes, file_, false); };
        auto decode = [&](std::uint32_t block, std::unique_ptr<PooledChunks<D>>& context, StripSlot& slot) {
            const TiffDirectDetail::KeepCounters keep{context->file, slot.nextBlock, &slot.blockRow};
            int pass;
            std::uint32_t y0, y1;
            rowsOf(block, pass, y0, y1);
            ChunkReader<D>& chunks = *context->chunks;
            // Rows that need no conversion are decoded into the block itself.
            const bool direct = filler_.CopiesRows() && chunks.RowElements() == rowElements;
            slot.filled = 0;
            slot.stepped = 0;
            slot.pixels.resize(rowElements * blockRows);
            states.Restore(context->file, block);
            chunks.StartAt(std::uint32_t(std::uint64_t(planar_ ? pass : 0) * stripsPerPlane +
                                         std::uint64_t(y0) * r_ / rowsPerStrip));
            for (std::uint32_t y = y0; y < y1; ++y) {
                Out* row = slot.pixels.data() + rowElements * (y - y0);
                bool decoded = false;
                if constexpr (std::is_same_v<Raw, Out>)
                    if (direct) {
                        chunks.ReadRowInto(row);
                        decoded = true;
                    }
                if (!decoded) {
                    chunks.ReadRow();
                    filler_.Fill(chunks.Buffer(), pass, 0, 0, w_, row);
                }
                ++slot.filled;
                if (y + 1 < h_)
                    for (unsigned skip = 1; skip < r_; ++skip)
                        chunks.ReadRow();
                ++slot.stepped;
            }
        };
        auto commit = [&](std::uint32_t block, StripSlot& slot, const std::exception_ptr& error) {
            // A file that changed under the mapping fails the read here.
            bytes.ThrowIfChanged();
            file_.nextBlock = slot.nextBlock;
            file_.blockRow = slot.blockRow;
            int pass;
            std::uint32_t y0, y1;
            rowsOf(block, pass, y0, y1);
            const DataStorage::PixelFormat format = WriteFormat(pass);
            auto write = [&](std::uint32_t rows) {
                if (rows)
                    DataStorage::tSetData(plane_, IRect(0, int(y0), int(w_), int(y0 + rows)), slot.pixels.data(),
                                          stride, format);
            };
            TiffDirectDetail::CommitPooledRows(progress_, slot.stepped, slot.filled, error, write);
        };
        RunOrderedBlocks<StripSlot>(std::uint32_t(blocks), plan.window, plan.threads, make, decode, commit);
        return true;
    }

    void RunStrips(int passes)
    {
        if (RunStripsPooled(passes))
            return;
        chunks_.SizeForRows();
        const std::size_t rowElements = std::size_t(slots_) * w_;
        const std::uint32_t band = std::uint32_t(
            std::clamp<std::size_t>(kBandBytes / (rowElements * sizeof(Out)), 1, std::min(kBandRows, h_)));
        const ProgressScope scope(progress_, ProgressTotal(h_));
        const unsigned stride = unsigned(rowElements * sizeof(Out));
        // Rows that need no conversion are decoded into the band itself, or
        // taken where they lie in a buffer in memory; rows of packed samples
        // that unpack whole go from where they lie into the plane's tiles.
        const bool direct = filler_.CopiesRows() && chunks_.RowElements() == rowElements;
        const bool unpacks = filler_.UnpacksRows();
        std::optional<DeviceBytes> memory;
        if ((direct || unpacks) && r_ == 1 && sizeof(Raw) == 1 && qobject_cast<QBuffer*>(file_.Device()))
            memory.emplace(file_.Device());
        for (int pass = 0; pass < passes; ++pass) {
            chunks_.StartPass(planar_ ? pass : 0);
            for (std::uint32_t y0 = 0; y0 < h_; y0 += band) {
                const std::uint32_t rows = std::min(band, h_ - y0);
                if (memory && memory->Valid() && !ReadsBack(pass)) {
                    const std::uint32_t nextBlock = file_.nextBlock;
                    const std::int32_t blockRow = file_.blockRow;
                    const std::int64_t position = file_.Pos();
                    if (const std::uint8_t* rowsInPlace = chunks_.PeekRows(*memory, rows)) {
                        auto place = [&](std::uint32_t count) {
                            if (unpacks)
                                UnpackIntoTiles(rowsInPlace, y0, count);
                            else
                                DataStorage::tSetData(plane_, IRect(0, int(y0), int(w_), int(y0 + count)),
                                                      rowsInPlace, stride, format_);
                        };
                        for (std::uint32_t j = 0; j < rows; ++j) {
                            try {
                                StepProgress(progress_);
                            } catch (...) {
                                // Rows of packed samples are read one by one:
                                // the file stands behind the row of the
                                // cancel, as that read leaves it.
                                if (unpacks) {
                                    file_.nextBlock = nextBlock;
                                    file_.blockRow = blockRow;
                                    file_.Seek(position);
                                    chunks_.PeekRows(*memory, j + 1);
                                }
                                place(j + 1);
                                throw;
                            }
                        }
                        place(rows);
                        memory->ThrowIfChanged();
                        continue;
                    }
                }
                // The band buffer, zero-filled, once a band needs it.
                if (pixels_.empty())
                    pixels_.assign(rowElements * band, Out{});
                if (ReadsBack(pass))
                    DataStorage::tGetData(plane_, IRect(0, int(y0), int(w_), int(y0 + rows)), pixels_.data(), stride,
                                          format_);
                std::uint32_t filled = 0;
                try {
                    for (std::uint32_t j = 0; j < rows;) {
                        const std::uint32_t y = y0 + j;
                        if constexpr (std::is_same_v<Raw, Out>)
                            if (direct && r_ == 1) {
                                // Whole rows of a strip in one read.
                                const std::uint32_t got =
                                    chunks_.ReadRowsInto(pixels_.data() + rowElements * j, rows - j);
                                for (std::uint32_t k = 0; k < got; ++k, ++j) {
                                    ++filled;
                                    StepProgress(progress_);
                                }
                                continue;
                            }
                        bool decoded = false;
                        if constexpr (std::is_same_v<Raw, Out>)
                            if (direct) {
                                chunks_.ReadRowInto(pixels_.data() + rowElements * j);
                                decoded = true;
                            }
                        if (!decoded) {
                            chunks_.ReadRow();
                            FillRow(pass, 0, 0, w_, pixels_.data() + rowElements * j);
                        }
                        ++filled;
                        if (y + 1 < h_)
                            for (unsigned skip = 1; skip < r_; ++skip)
                                chunks_.ReadRow();
                        StepProgress(progress_);
                        ++j;
                    }
                } catch (...) {
                    if (filled)
                        DataStorage::tSetData(plane_, IRect(0, int(y0), int(w_), int(y0 + filled)), pixels_.data(),
                                              stride, format_);
                    throw;
                }
                DataStorage::tSetData(plane_, IRect(0, int(y0), int(w_), int(y0 + rows)), pixels_.data(), stride,
                                      format_);
            }
        }
    }

    // Rows y0 to y0 + count of packed samples lying in memory one raw row
    // after another, unpacked into the tiles of the plane's one channel: as
    // the unpacking into the band and the band's write to the plane give
    // them, without the band. The rows are read in turn, each split over
    // the tiles of its tile row; every tile's share of the rows is written
    // whole.
    void UnpackIntoTiles(const std::uint8_t* rows, std::uint32_t y0, std::uint32_t count)
    {
        if constexpr (PackedRunsOf<D>::run) {
            using DataStorage::TileSize;
            using Cursor = DataStorage::DataChannel::TileReadWrite;
            DataStorage::DataChannel* channel = count ? plane_.channelForWrite(format_.entry(0).id) : nullptr;
            if (!channel)
                return;
            const std::size_t rowBytes = chunks_.RowElements();
            const std::uint32_t y1 = y0 + count;
            const std::uint32_t across = (w_ + TileSize - 1) / TileSize;
            std::vector<Cursor> cursors;
            cursors.reserve(across);
            std::vector<Out*> outs(across);
            // A tile that cannot be written takes its samples into scratch.
            std::vector<Out> scratch(DataStorage::TileElements);
            for (std::uint32_t ty = y0 / TileSize; ty * TileSize < y1; ++ty) {
                const std::uint32_t top = std::max(y0, ty * TileSize);
                const std::uint32_t bottom = std::min(y1, (ty + 1) * TileSize);
                cursors.clear();
                for (std::uint32_t tx = 0; tx < across; ++tx) {
                    const std::uint32_t width = std::min<std::uint32_t>(TileSize, w_ - tx * TileSize);
                    Cursor& cursor = cursors.emplace_back(channel, -1, 1);
                    cursor.switchToOverwrite(int(tx + ty * std::uint32_t(channel->tilesX())),
                                             IRect(0, int(top - ty * TileSize), int(width),
                                                   int(bottom - ty * TileSize)));
                    outs[tx] = cursor.data()
                                   ? cursor.template dataAs<Out>() + std::size_t(top - ty * TileSize) * TileSize
                                   : scratch.data();
                }
                PackedRunsOf<D>::UnpackSpans(rows + std::size_t(top - y0) * rowBytes, rowBytes, w_, bottom - top,
                                             outs.data(), TileSize, TileSize, rowBytes);
            }
        }
    }

    // Reduced pixels [ceil(a / r), ceil(b / r)) take their source pixels from
    // the source span [a, b): a tile's share of the reduced grid. When r
    // divides the tile sides every tile takes TileWidth / r by TileLength / r
    // reduced pixels; otherwise the shares differ by one, and every reduced
    // pixel is still the top-left source pixel of its block, as in strips.
    std::uint32_t ReducedStart(std::uint64_t source) const { return std::uint32_t((source + r_ - 1) / r_); }

    // Where tile t of a pass lands in the reduced grid; false for a tile
    // with no reduced pixel.
    bool TileTarget(std::uint64_t tx, std::uint64_t ty, std::uint32_t& x0, std::uint32_t& x1, std::uint32_t& y0,
                    std::uint32_t& y1) const
    {
        x0 = ReducedStart(tx * file_.tileWidth);
        x1 = std::min(ReducedStart((tx + 1) * file_.tileWidth), w_);
        y0 = ReducedStart(ty * file_.tileLength);
        y1 = std::min(ReducedStart((ty + 1) * file_.tileLength), h_);
        return x1 > x0 && y1 > y0;
    }

    // The rows of one decoded tile into a buffer of its reduced width.
    void FillTile(const std::vector<Raw>& raw, int pass, std::uint64_t tx, std::uint64_t ty, std::uint32_t x0,
                  std::uint32_t x1, std::uint32_t y0, std::uint32_t y1, Out* out) const
    {
        const std::uint32_t tileWidth = file_.tileWidth;
        const std::uint32_t sampleStride = planar_ ? 1 : file_.samplesPerPixel;
        const std::uint32_t width = x1 - x0;
        const std::uint32_t lead = std::uint32_t(std::uint64_t(x0) * r_ - tx * tileWidth);
        for (std::uint32_t y = y0; y < y1; ++y) {
            const std::uint64_t row = std::uint64_t(y) * r_ - ty * file_.tileLength;
            filler_.Fill(raw, pass, row * tileWidth * sampleStride, lead, width,
                         out + std::size_t(y - y0) * width * slots_);
        }
    }

    // A pooled block of consecutive tiles: the pixels of each, and how
    // many were read before the block ended (all, or up to a failure).
    struct TileSlot {
        std::vector<Out> pixels;
        std::uint32_t decoded = 0;
        std::uint32_t nextBlock = 0;
    };

    // Tiles on the pool, a few consecutive ones per block (so that a block
    // is worth a thread's wake-up), each written in file order.
    bool RunTilesPooled(int passes)
    {
        const std::uint32_t maxWidth = (file_.tileWidth + r_ - 1) / r_;
        const std::uint32_t maxLength = (file_.tileLength + r_ - 1) / r_;
        const std::uint64_t across = std::uint64_t(file_.TilesAcross());
        const std::uint64_t perPlane = across * std::uint64_t(file_.TilesDown());
        const std::uint64_t tiles = perPlane * std::uint64_t(passes);
        const std::size_t tileElements = std::size_t(slots_) * maxWidth * maxLength;
        // One thread, or a codec with state across blocks: no mapping made.
        if (OrderedBlockThreads() < 2 || !TiffDirectDetail::TiffBlocksPoolable(file_) ||
            tiles > std::uint64_t(UINT32_MAX))
            return false;
        const std::size_t tileBytes = tileElements * sizeof(Out) + std::size_t(file_.RawTileBytes());
        const std::uint32_t group = std::uint32_t(std::clamp<std::size_t>(kTileGroupBytes / tileBytes, 1, 64));
        const std::uint64_t blocks = (tiles + group - 1) / group;
        const DeviceBytes bytes(file_.Device());
        PoolPlan plan;
        if (!PlanPool(file_, bytes, tileBytes * group, blocks, plan))
            return false;
        const TiffDirectDetail::CarriedStates states(
            bytes, file_, std::uint32_t(blocks), [](std::uint64_t i) { return i; },
            [&](std::uint32_t block) { return std::uint64_t(block) * group; });
        const ProgressScope scope(progress_, ProgressTotal(std::int64_t(perPlane)));
        auto tilesIn = [&](std::uint32_t block) {
            return std::uint32_t(std::min<std::uint64_t>(group, tiles - std::uint64_t(block) * group));
        };
        auto make = [&] { return std::make_unique<PooledChunks<D>>(bytes, file_, true); };
        auto decode = [&](std::uint32_t block, std::unique_ptr<PooledChunks<D>>& context, TileSlot& slot) {
            const TiffDirectDetail::KeepCounters keep{context->file, slot.nextBlock, nullptr};
            ChunkReader<D>& chunks = *context->chunks;
            slot.decoded = 0;
            slot.pixels.resize(tileElements * group);
            const std::uint32_t first = block * group;
            states.Restore(context->file, block);
            chunks.StartAt(first);
            for (std::uint32_t i = 0; i < tilesIn(block); ++i) {
                const std::uint32_t tile = first + i;
                const int pass = int(tile / perPlane);
                const std::uint64_t t = tile % perPlane;
                chunks.ReadTile();
                std::uint32_t x0, x1, y0, y1;
                if (TileTarget(t % across, t / across, x0, x1, y0, y1))
                    FillTile(chunks.Buffer(), pass, t % across, t / across, x0, x1, y0, y1,
                             slot.pixels.data() + tileElements * i);
                ++slot.decoded;
            }
        };
        auto commit = [&](std::uint32_t block, TileSlot& slot, const std::exception_ptr& error) {
            // A file that changed under the mapping fails the read here.
            bytes.ThrowIfChanged();
            file_.nextBlock = slot.nextBlock;
            for (std::uint32_t i = 0; i < slot.decoded; ++i) {
                const std::uint32_t tile = block * group + i;
                const int pass = int(tile / perPlane);
                const std::uint64_t t = tile % perPlane;
                std::uint32_t x0, x1, y0, y1;
                if (TileTarget(t % across, t / across, x0, x1, y0, y1)) {
                    const unsigned stride = unsigned(slots_ * (x1 - x0) * sizeof(Out));
                    DataStorage::tSetData(plane_, IRect{int(x0), int(y0), int(x1), int(y1)},
                                          slot.pixels.data() + tileElements * i, stride, WriteFormat(pass));
                }
                StepProgress(progress_);
            }
            if (error)
                std::rethrow_exception(error);
        };
        RunOrderedBlocks<TileSlot>(std::uint32_t(blocks), plan.window, plan.threads, make, decode, commit);
        return true;
    }

    void RunTiles(int passes)
    {
        if (RunTilesPooled(passes))
            return;
        const std::uint32_t tileWidth = file_.tileWidth;
        const std::uint32_t tileLength = file_.tileLength;
        const std::uint32_t maxWidth = (tileWidth + r_ - 1) / r_;
        const std::uint32_t maxLength = (tileLength + r_ - 1) / r_;
        chunks_.SizeForTiles();
        pixels_.assign(std::size_t(slots_) * maxWidth * maxLength, Out{});
        const std::uint64_t across = std::uint64_t(file_.TilesAcross());
        const std::uint64_t down = std::uint64_t(file_.TilesDown());
        const ProgressScope scope(progress_, ProgressTotal(std::int64_t(across * down)));
        const std::uint32_t sampleStride = planar_ ? 1 : file_.samplesPerPixel;
        for (int pass = 0; pass < passes; ++pass)
            for (std::uint64_t ty = 0; ty < down; ++ty)
                for (std::uint64_t tx = 0; tx < across; ++tx) {
                    chunks_.ReadTile();
                    const std::uint32_t x0 = ReducedStart(tx * tileWidth);
                    const std::uint32_t x1 = std::min(ReducedStart((tx + 1) * tileWidth), w_);
                    const std::uint32_t y0 = ReducedStart(ty * tileLength);
                    const std::uint32_t y1 = std::min(ReducedStart((ty + 1) * tileLength), h_);
                    if (x1 > x0 && y1 > y0) {
                        const std::uint32_t width = x1 - x0;
                        const unsigned stride = unsigned(slots_ * width * sizeof(Out));
                        const IRect target{int(x0), int(y0), int(x1), int(y1)};
                        if (ReadsBack(pass))
                            DataStorage::tGetData(plane_, target, pixels_.data(), stride, format_);
                        const std::uint32_t lead = std::uint32_t(std::uint64_t(x0) * r_ - tx * tileWidth);
                        for (std::uint32_t y = y0; y < y1; ++y) {
                            const std::uint64_t row = std::uint64_t(y) * r_ - ty * tileLength;
                            FillRow(pass, row * tileWidth * sampleStride, lead, width,
                                    pixels_.data() + std::size_t(y - y0) * width * slots_);
                        }
                        DataStorage::tSetData(plane_, target, pixels_.data(), stride, format_);
                    }
                    StepProgress(progress_);
                }
    }

    TiffFileStruct& file_;
    int model_;
    DataStorage::PixelPlane& plane_;
    std::uint32_t r_;
    DataStorage::BaseProgressData* progress_;
    bool extra_ = false;
    std::uint32_t w_ = 0;
    std::uint32_t h_ = 0;
    DataStorage::PixelFormat format_;
    int slots_ = 0;
    SlotFiller<D> filler_;
    bool planar_ = false;
    ChunkReader<D> chunks_;
    std::vector<Out> pixels_;
};

template <class D>
void ReadDirect(TiffFileStruct& file, int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                DataStorage::BaseProgressData* progress)
{
    DirectFrame<D>(file, colorModel, plane, reduction, progress).Run();
}

} // namespace Ilvex::Document::FileFormat::TiffDirectDetail
