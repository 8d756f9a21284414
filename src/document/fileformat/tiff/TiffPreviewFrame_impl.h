#pragma once

// The preview decoding frame, written once for every sample depth: the
// readers TiffFileStruct::ReadWithPreview1 to ReadWithPreview64Float. One
// pass over the strips or tiles fills the full plane and, from the same
// pixel buffer while it is at hand, a preview plane that takes every r-th
// pixel of every r-th row (r = 1, 2, 4 or 8 from the preview limit).
//
// The depth items are the direct family's policies (TiffDirectDepths.h),
// and the sample placing, palette, Lab and MinIsWhite steps the direct
// frame's SlotFiller (TiffDirectFrame_impl.h), so the full plane is what
// ReadScaled gives with reduction 1. The one depth item of its own is the
// palette index of the wide and floating-point depths: the low 16 bits of
// the integer sample, or of the float truncated to a signed 32-bit integer
// (0 when it does not fit). An index without a ColorMap entry gives black.
//
// Chunky runs of the wide depths that need no predictor, Lab or inversion
// are converted several samples at a time (TiffSampleRuns.h).

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffPreview.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat::TiffPreviewDetail {

using TiffDirectDetail::ChunkReader;
using TiffDirectDetail::PlanPool;
using TiffDirectDetail::PoolPlan;
using TiffDirectDetail::PooledChunks;
using TiffDirectDetail::ProgressScope;
using TiffDirectDetail::SlotFiller;

// A float palette index: truncated toward zero to a signed 32-bit integer,
// whose low 16 bits are the index; NaN and values outside that range give 0.
inline std::uint64_t TruncatedIndex(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return std::uint32_t(std::int32_t(v)) & 0xFFFFu;
}

enum class IndexRule { Whole, Low16, Float };

// A direct-family policy with the preview family's palette index.
template <class D, IndexRule rule>
struct PreviewDepth : D {
    using Base = D;
    static std::uint64_t Index(typename D::Value v)
    {
        if constexpr (rule == IndexRule::Whole)
            return D::Index(v);
        else if constexpr (rule == IndexRule::Low16)
            return std::uint64_t(v) & 0xFFFFu;
        else
            return TruncatedIndex(double(v));
    }
    template <class S>
    static std::uint64_t IndexSum(S s)
    {
        if constexpr (rule == IndexRule::Whole)
            return D::IndexSum(s);
        else if constexpr (rule == IndexRule::Low16)
            return std::uint64_t(s) & 0xFFFFu;
        else
            return TruncatedIndex(double(s));
    }
};

template <class D>
class PreviewFrame {
public:
    using Raw = typename D::Raw;
    using Out = typename D::Out;

    PreviewFrame(TiffFileStruct& file, int colorModel, DataStorage::PixelPlane& image,
                 DataStorage::PixelPlane& preview, std::uint32_t limit, DataStorage::BaseProgressData* progress)
        : file_(file), model_(colorModel), image_(image), preview_(preview), limit_(limit), progress_(progress),
          chunks_(file)
    {
    }

    void Run()
    {
        if (!TiffDirectDetail::CanReadTiffPixels(file_, model_))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        extra_ = !file_.extraSamples.empty();
        w_ = file_.imageWidth;
        h_ = file_.imageLength;
        r_ = TiffPreviewReduction(w_, h_, limit_);
        pw_ = (w_ + r_ - 1) / r_;
        ph_ = (h_ + r_ - 1) / r_;
        // Strips sample through a grid: the caller's, or every r-th pixel of
        // every r-th row. Tiles keep the r-th pixel rule.
        if (!file_.tiled) {
            if (const TiffPreviewGrid* grid = file_.previewGrid) {
                columns_ = grid->columns;
                rows_ = grid->rows;
                const auto ascends = [](const std::vector<std::uint32_t>& v, std::uint32_t side) {
                    return std::is_sorted(v.begin(), v.end()) && (v.empty() || v.back() < side);
                };
                if (columns_.empty() || rows_.empty() || !ascends(columns_, w_) || !ascends(rows_, h_))
                    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
                pw_ = std::uint32_t(columns_.size());
                ph_ = std::uint32_t(rows_.size());
                evenColumns_ = false;
            } else {
                columns_.resize(pw_);
                for (std::uint32_t i = 0; i < pw_; ++i)
                    columns_[i] = i * r_;
                rows_.resize(ph_);
                for (std::uint32_t j = 0; j < ph_; ++j)
                    rows_[j] = j * r_;
            }
        }
        // Both planes are replaced before anything is decoded.
        {
            const std::uint32_t mask = TiffDirectDetail::TiffModelMask(model_);
            DataStorage::PixelPlane full(mask, D::type, ISize{int(w_), int(h_)});
            image_.swap(full);
            DataStorage::PixelPlane reduced(mask, D::type, ISize{int(pw_), int(ph_)});
            preview_.swap(reduced);
        }
        format_ = image_.pixelFormat(extra_ ? 0x3FFFEu : 0x1FFEu);
        slots_ = format_.count();
        filler_ = SlotFiller<D>(file_, model_, slots_, 1);
        planar_ = filler_.planar;
        predict_ = filler_.predict;
        file_.nextBlock = 0;
        const int passes = filler_.Passes();
        if (file_.tiled)
            RunTiles(passes);
        else
            RunStrips(passes);
        if (!extra_) {
            const Out full = D::alphaMax;
            for (DataStorage::PixelPlane* plane : {&image_, &preview_})
                if (DataStorage::DataChannel* alpha = plane->channelForOverwrite(ChannelId_Alpha))
                    DataStorage::fillRect(*alpha, IRect(0, 0, plane->width(), plane->height()), &full);
        }
    }

private:
    std::int64_t ProgressTotal(std::int64_t perPlane) const
    {
        return planar_ ? perPlane * file_.samplesPerPixel : perPlane;
    }

    void FillPixels(int pass, std::uint64_t first, std::uint32_t pixels, Out* out)
    {
        filler_.Fill(chunks_.Buffer(), pass, first, 0, pixels, out);
    }

    // Pixels 0, r, 2r, ... of a row of the pixel buffer into a preview row.
    void SampleRow(const Out* row, std::uint32_t count, Out* out) const
    {
        switch (slots_) {
        case 1:
            return SampleSlots<1>(row, count, out);
        case 2:
            return SampleSlots<2>(row, count, out);
        case 3:
            return SampleSlots<3>(row, count, out);
        case 4:
            return SampleSlots<4>(row, count, out);
        case 5:
            return SampleSlots<5>(row, count, out);
        default:
            break;
        }
        const std::size_t step = std::size_t(slots_) * r_;
        for (std::uint32_t x = 0; x < count; ++x, row += step, out += slots_)
            std::copy_n(row, slots_, out);
    }

    // The same with the pixel's slot count known: no copy call per pixel.
    template <int Slots>
    void SampleSlots(const Out* row, std::uint32_t count, Out* out) const
    {
        const std::size_t step = std::size_t(Slots) * r_;
        for (std::uint32_t x = 0; x < count; ++x, row += step, out += Slots)
            for (int k = 0; k < Slots; ++k)
                out[k] = row[k];
    }

    // The grid's columns of a row of the pixel buffer into a preview row.
    void SampleColumns(const Out* row, Out* out) const
    {
        switch (slots_) {
        case 1:
            return ColumnSlots<1>(row, out);
        case 2:
            return ColumnSlots<2>(row, out);
        case 3:
            return ColumnSlots<3>(row, out);
        case 4:
            return ColumnSlots<4>(row, out);
        case 5:
            return ColumnSlots<5>(row, out);
        default:
            break;
        }
        for (const std::uint32_t x : columns_) {
            std::copy_n(row + std::size_t(x) * slots_, slots_, out);
            out += slots_;
        }
    }

    template <int Slots>
    void ColumnSlots(const Out* row, Out* out) const
    {
        for (const std::uint32_t x : columns_) {
            const Out* in = row + std::size_t(x) * Slots;
            for (int k = 0; k < Slots; ++k)
                out[k] = in[k];
            out += Slots;
        }
    }

    // The first grid row at or after source row y.
    std::uint32_t GridRowAt(std::uint32_t y) const
    {
        return std::uint32_t(std::lower_bound(rows_.begin(), rows_.end(), y) - rows_.begin());
    }

    // Every grid row that source row y gives, sampled from its pixels into
    // consecutive preview rows from out on; next is the running grid row.
    std::uint32_t SampleGridRows(std::uint32_t y, const Out* row, std::uint32_t& next, Out* out) const
    {
        const std::size_t previewElements = std::size_t(slots_) * pw_;
        std::uint32_t n = 0;
        for (; next < ph_ && rows_[next] == y; ++next, ++n) {
            if (evenColumns_)
                SampleRow(row, pw_, out + previewElements * n);
            else
                SampleColumns(row, out + previewElements * n);
        }
        return n;
    }

    bool ReadsBack(int pass) const { return filler_.ReadsBack(pass); }

    // Strip rows go to the full plane in bands of up to 64 rows (the plane's
    // tile height), so that each plane tile is locked once per band; the
    // preview rows of a band go in one write too. A failure still writes
    // the rows filled before it.
    static constexpr std::uint32_t kBandRows = 64;
    static constexpr std::size_t kBandBytes = std::size_t(8) << 20;

    // A pooled block of strip rows: its full rows, the preview rows sampled
    // from them, and the rows it filled.
    struct StripSlot {
        std::vector<Out> pixels;
        std::vector<Out> small;
        std::uint32_t filled = 0;
        // The strip and row counters where the block's reads stopped.
        std::uint32_t nextBlock = 0;
        std::int32_t blockRow = 0;
    };

    // Chunky strips on the pool: blocks of whole strips holding at least 64
    // rows, decoded row by row exactly as the calling thread would, written
    // (with their preview rows) in file order. Planar data, whose preview is
    // sampled from rows read back from the plane, stays on this thread.
    bool RunStripsPooled()
    {
        if (planar_)
            return false;
        const std::uint32_t rowsPerStrip = file_.rowsPerStrip ? file_.rowsPerStrip : file_.imageLength;
        const std::uint32_t stripsPerBlock = std::max<std::uint32_t>(1, (kBandRows + rowsPerStrip - 1) / rowsPerStrip);
        const std::uint64_t blockRows64 = std::uint64_t(stripsPerBlock) * rowsPerStrip;
        if (blockRows64 >= h_)
            return false;
        const std::uint32_t blockRows = std::uint32_t(blockRows64);
        const std::size_t rowElements = std::size_t(slots_) * w_;
        const std::size_t previewElements = std::size_t(slots_) * pw_;
        const std::uint32_t blocks = (h_ + blockRows - 1) / blockRows;
        // The most grid rows one block gives.
        std::size_t smallRows = 1;
        for (std::uint32_t b = 0; b < blocks; ++b)
            smallRows = std::max<std::size_t>(
                smallRows, GridRowAt(std::min<std::uint64_t>(h_, std::uint64_t(b + 1) * blockRows)) -
                               GridRowAt(b * blockRows));
        const std::size_t blockBytes = (rowElements * blockRows + previewElements * smallRows) * sizeof(Out);
        // One thread, or a codec with state across blocks: no mapping made.
        if (OrderedBlockThreads() < 2 || !TiffDirectDetail::TiffBlocksPoolable(file_))
            return false;
        const DeviceBytes bytes(file_.Device());
        PoolPlan plan;
        if (!PlanPool(file_, bytes, blockBytes, blocks, plan))
            return false;
        const TiffDirectDetail::CarriedStates states(
            bytes, file_, blocks, [](std::uint64_t i) { return i; },
            [&](std::uint32_t block) { return std::uint64_t(block) * blockRows / rowsPerStrip; });
        const ProgressScope scope(progress_, ProgressTotal(h_));
        const unsigned stride = unsigned(rowElements * sizeof(Out));
        const unsigned previewStride = unsigned(previewElements * sizeof(Out));
        auto make = [&] { return std::make_unique<PooledChunks<D>>(bytes, file_, false); };
        auto decode = [&](std::uint32_t block, std::unique_ptr<PooledChunks<D>>& context, StripSlot& slot) {
            const TiffDirectDetail::KeepCounters keep{context->file, slot.nextBlock, &slot.blockRow};
            const std::uint32_t y0 = block * blockRows;
            const std::uint32_t y1 = std::min(h_, y0 + blockRows);
            const std::uint32_t py0 = GridRowAt(y0);
            std::uint32_t next = py0;
            ChunkReader<D>& chunks = *context->chunks;
            const bool direct = filler_.CopiesRows() && chunks.RowElements() == rowElements;
            slot.filled = 0;
            slot.pixels.resize(rowElements * blockRows);
            slot.small.resize(previewElements * smallRows);
            states.Restore(context->file, block);
            chunks.StartAt(y0 / rowsPerStrip);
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
                    filler_.Fill(chunks.Buffer(), 0, 0, 0, w_, row);
                }
                ++slot.filled;
                SampleGridRows(y, row, next, slot.small.data() + previewElements * (next - py0));
            }
        };
        auto commit = [&](std::uint32_t block, StripSlot& slot, const std::exception_ptr& error) {
            // A file that changed under the mapping fails the read here.
            bytes.ThrowIfChanged();
            file_.nextBlock = slot.nextBlock;
            file_.blockRow = slot.blockRow;
            const std::uint32_t y0 = block * blockRows;
            const std::uint32_t py0 = GridRowAt(y0);
            auto write = [&](std::uint32_t rows) {
                if (!rows)
                    return;
                DataStorage::tSetData(image_, IRect(0, int(y0), int(w_), int(y0 + rows)), slot.pixels.data(), stride,
                                      format_);
                const std::uint32_t py1 = GridRowAt(y0 + rows);
                if (py1 > py0)
                    DataStorage::tSetData(preview_, IRect(0, int(py0), int(pw_), int(py1)), slot.small.data(),
                                          previewStride, format_);
            };
            TiffDirectDetail::CommitPooledRows(progress_, slot.filled, slot.filled, error, write);
        };
        RunOrderedBlocks<StripSlot>(blocks, plan.window, plan.threads, make, decode, commit);
        return true;
    }

    void RunStrips(int passes)
    {
        if (RunStripsPooled())
            return;
        chunks_.SizeForRows();
        const std::size_t rowElements = std::size_t(slots_) * w_;
        const std::uint32_t band = std::uint32_t(
            std::clamp<std::size_t>(kBandBytes / (rowElements * sizeof(Out)), 1, std::min(kBandRows, h_)));
        pixels_.assign(rowElements * band, Out{});
        const std::size_t previewElements = std::size_t(slots_) * pw_;
        // Room for the most grid rows one band gives.
        std::size_t smallRows = 1;
        for (std::uint32_t y0 = 0; y0 < h_; y0 += band)
            smallRows = std::max<std::size_t>(smallRows, GridRowAt(std::min(h_, y0 + band)) - GridRowAt(y0));
        small_.assign(previewElements * smallRows, Out{});
        const ProgressScope scope(progress_, ProgressTotal(h_));
        const unsigned stride = unsigned(rowElements * sizeof(Out));
        const unsigned previewStride = unsigned(previewElements * sizeof(Out));
        // Rows that need no conversion are decoded into the band itself, or
        // taken where they lie in a buffer in memory.
        const bool direct = filler_.CopiesRows() && chunks_.RowElements() == rowElements;
        std::optional<DeviceBytes> memory;
        if (direct && sizeof(Raw) == 1 && qobject_cast<QBuffer*>(file_.Device()))
            memory.emplace(file_.Device());
        for (int pass = 0; pass < passes; ++pass) {
            chunks_.StartPass(planar_ ? pass : 0);
            // The preview is sampled once every slot of a row is in place.
            const bool sample = pass == passes - 1;
            std::uint32_t next = 0;
            for (std::uint32_t y0 = 0; y0 < h_; y0 += band) {
                const std::uint32_t rows = std::min(band, h_ - y0);
                if (memory && memory->Valid() && !ReadsBack(pass))
                    if (const std::uint8_t* inPlace = chunks_.PeekRows(*memory, rows)) {
                        const Out* rowsInPlace = reinterpret_cast<const Out*>(inPlace);
                        const std::uint32_t py0 = next;
                        std::uint32_t sampled = 0;
                        auto write = [&](std::uint32_t filled) {
                            DataStorage::tSetData(image_, IRect(0, int(y0), int(w_), int(y0 + filled)), rowsInPlace,
                                                  stride, format_);
                            if (sampled)
                                DataStorage::tSetData(preview_, IRect(0, int(py0), int(pw_), int(py0 + sampled)),
                                                      small_.data(), previewStride, format_);
                        };
                        for (std::uint32_t j = 0; j < rows; ++j) {
                            if (sample)
                                sampled += SampleGridRows(y0 + j, rowsInPlace + rowElements * j, next,
                                                          small_.data() + previewElements * sampled);
                            try {
                                StepProgress(progress_);
                            } catch (...) {
                                write(j + 1);
                                throw;
                            }
                        }
                        write(rows);
                        memory->ThrowIfChanged();
                        continue;
                    }
                if (ReadsBack(pass))
                    DataStorage::tGetData(image_, IRect(0, int(y0), int(w_), int(y0 + rows)), pixels_.data(), stride,
                                          format_);
                const std::uint32_t py0 = next;
                std::uint32_t filled = 0;
                std::uint32_t sampled = 0;
                auto write = [&] {
                    if (filled)
                        DataStorage::tSetData(image_, IRect(0, int(y0), int(w_), int(y0 + filled)), pixels_.data(),
                                              stride, format_);
                    if (sampled)
                        DataStorage::tSetData(preview_, IRect(0, int(py0), int(pw_), int(py0 + sampled)),
                                              small_.data(), previewStride, format_);
                };
                try {
                    for (std::uint32_t j = 0; j < rows;) {
                        // Whole rows of a strip in one read where no row
                        // needs converting, else one row.
                        std::uint32_t got = 1;
                        bool decoded = false;
                        if constexpr (std::is_same_v<Raw, Out>)
                            if (direct) {
                                got = chunks_.ReadRowsInto(pixels_.data() + rowElements * j, rows - j);
                                decoded = true;
                            }
                        if (!decoded) {
                            chunks_.ReadRow();
                            FillPixels(pass, 0, w_, pixels_.data() + rowElements * j);
                        }
                        for (const std::uint32_t stop = j + got; j < stop; ++j) {
                            const std::uint32_t y = y0 + j;
                            ++filled;
                            if (sample)
                                sampled += SampleGridRows(y, pixels_.data() + rowElements * j, next,
                                                          small_.data() + previewElements * sampled);
                            StepProgress(progress_);
                        }
                    }
                } catch (...) {
                    write();
                    throw;
                }
                write();
            }
        }
    }

    // A pooled block of consecutive tiles: the pixels and preview pixels of
    // each, and how many were read before the block ended.
    struct TileSlot {
        std::vector<Out> pixels;
        std::vector<Out> small;
        std::uint32_t decoded = 0;
        std::uint32_t nextBlock = 0;
    };

    // Chunky tiles on the pool, a few consecutive ones per block, written
    // with their preview tiles in file order.
    bool RunTilesPooled()
    {
        if (planar_)
            return false;
        const std::uint32_t tileWidth = file_.tileWidth;
        const std::uint32_t tileLength = file_.tileLength;
        const std::size_t tileElements = std::size_t(slots_) * tileWidth * tileLength;
        const std::uint32_t smallWidth = tileWidth / r_;
        const std::uint32_t smallLength = tileLength / r_;
        const std::size_t smallElements = std::size_t(slots_) * smallWidth * smallLength;
        const std::uint64_t across = std::uint64_t(file_.TilesAcross());
        const std::uint64_t tiles = across * std::uint64_t(file_.TilesDown());
        // One thread, or a codec with state across blocks: no mapping made.
        if (OrderedBlockThreads() < 2 || !TiffDirectDetail::TiffBlocksPoolable(file_) ||
            tiles > std::uint64_t(UINT32_MAX))
            return false;
        const std::size_t tileBytes = (tileElements + smallElements) * sizeof(Out) + std::size_t(file_.RawTileBytes());
        const std::uint32_t group =
            std::uint32_t(std::clamp<std::size_t>(TiffDirectDetail::kTileGroupBytes / tileBytes, 1, 64));
        const std::uint64_t blocks = (tiles + group - 1) / group;
        const DeviceBytes bytes(file_.Device());
        PoolPlan plan;
        if (!PlanPool(file_, bytes, tileBytes * group, blocks, plan))
            return false;
        const TiffDirectDetail::CarriedStates states(
            bytes, file_, std::uint32_t(blocks), [](std::uint64_t i) { return i; },
            [&](std::uint32_t block) { return std::uint64_t(block) * group; });
        const ProgressScope scope(progress_, ProgressTotal(std::int64_t(tiles)));
        const std::uint32_t sampleStride = file_.samplesPerPixel;
        const unsigned stride = unsigned(std::size_t(slots_) * tileWidth * sizeof(Out));
        const unsigned smallStride = unsigned(std::size_t(slots_) * smallWidth * sizeof(Out));
        auto tilesIn = [&](std::uint32_t block) {
            return std::uint32_t(std::min<std::uint64_t>(group, tiles - std::uint64_t(block) * group));
        };
        auto make = [&] { return std::make_unique<PooledChunks<D>>(bytes, file_, true); };
        auto decode = [&](std::uint32_t block, std::unique_ptr<PooledChunks<D>>& context, TileSlot& slot) {
            const TiffDirectDetail::KeepCounters keep{context->file, slot.nextBlock, nullptr};
            ChunkReader<D>& chunks = *context->chunks;
            slot.decoded = 0;
            slot.pixels.resize(tileElements * group);
            slot.small.resize(smallElements * group);
            states.Restore(context->file, block);
            chunks.StartAt(block * group);
            for (std::uint32_t i = 0; i < tilesIn(block); ++i) {
                chunks.ReadTile();
                Out* pixels = slot.pixels.data() + tileElements * i;
                Out* small = slot.small.data() + smallElements * i;
                if (!predict_) {
                    filler_.Fill(chunks.Buffer(), 0, 0, 0, tileWidth * tileLength, pixels);
                } else {
                    for (std::uint32_t j = 0; j < tileLength; ++j)
                        filler_.Fill(chunks.Buffer(), 0, std::uint64_t(j) * tileWidth * sampleStride, 0, tileWidth,
                                     pixels + std::size_t(j) * tileWidth * slots_);
                }
                for (std::uint32_t j = 0; j < smallLength; ++j)
                    SampleRow(pixels + std::size_t(j) * r_ * tileWidth * slots_, smallWidth,
                              small + std::size_t(j) * smallWidth * slots_);
                ++slot.decoded;
            }
        };
        auto commit = [&](std::uint32_t block, TileSlot& slot, const std::exception_ptr& error) {
            // A file that changed under the mapping fails the read here.
            bytes.ThrowIfChanged();
            file_.nextBlock = slot.nextBlock;
            for (std::uint32_t i = 0; i < slot.decoded; ++i) {
                const std::uint64_t tile = std::uint64_t(block) * group + i;
                const std::uint64_t x = (tile % across) * tileWidth;
                const std::uint64_t y = (tile / across) * tileLength;
                DataStorage::tSetData(image_, IRect{int(x), int(y), int(x + tileWidth), int(y + tileLength)},
                                      slot.pixels.data() + tileElements * i, stride, format_);
                const IRect at{int(x / r_), int(y / r_), int((x + tileWidth) / r_), int((y + tileLength) / r_)};
                DataStorage::tSetData(preview_, at, slot.small.data() + smallElements * i, smallStride, format_);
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
        if (RunTilesPooled())
            return;
        const std::uint32_t tileWidth = file_.tileWidth;
        const std::uint32_t tileLength = file_.tileLength;
        chunks_.SizeForTiles();
        const std::size_t tileElements = std::size_t(slots_) * tileWidth * tileLength;
        pixels_.assign(tileElements, Out{});
        // Tile sides are multiples of 16, so r divides them.
        const std::uint32_t smallWidth = tileWidth / r_;
        const std::uint32_t smallLength = tileLength / r_;
        small_.assign(std::size_t(slots_) * smallWidth * smallLength, Out{});
        const std::uint64_t across = std::uint64_t(file_.TilesAcross());
        const std::uint64_t down = std::uint64_t(file_.TilesDown());
        const ProgressScope scope(progress_, ProgressTotal(std::int64_t(across * down)));
        const std::uint32_t sampleStride = planar_ ? 1 : file_.samplesPerPixel;
        const unsigned stride = unsigned(std::size_t(slots_) * tileWidth * sizeof(Out));
        const unsigned smallStride = unsigned(std::size_t(slots_) * smallWidth * sizeof(Out));
        const bool direct = filler_.CopiesRows();
        for (int pass = 0; pass < passes; ++pass) {
            const bool sample = pass == passes - 1;
            for (std::uint64_t ty = 0; ty < down; ++ty)
                for (std::uint64_t tx = 0; tx < across; ++tx) {
                    chunks_.ReadTile();
                    const std::uint64_t x = tx * tileWidth;
                    const std::uint64_t y = ty * tileLength;
                    const IRect target{int(x), int(y), int(x + tileWidth), int(y + tileLength)};
                    // A tile whose raw samples are its pixels unchanged is
                    // written and sampled where the codec left it.
                    const Out* pixels = pixels_.data();
                    bool inPlace = false;
                    if constexpr (std::is_same_v<Raw, Out>)
                        inPlace = direct && !ReadsBack(pass) && chunks_.Buffer().size() >= tileElements;
                    if (inPlace) {
                        pixels = reinterpret_cast<const Out*>(chunks_.Buffer().data());
                    } else {
                        if (ReadsBack(pass))
                            DataStorage::tGetData(image_, target, pixels_.data(), stride, format_);
                        if (!predict_) {
                            FillPixels(pass, 0, tileWidth * tileLength, pixels_.data());
                        } else {
                            for (std::uint32_t j = 0; j < tileLength; ++j)
                                FillPixels(pass, std::uint64_t(j) * tileWidth * sampleStride, tileWidth,
                                           pixels_.data() + std::size_t(j) * tileWidth * slots_);
                        }
                    }
                    DataStorage::tSetData(image_, target, pixels, stride, format_);
                    if (sample) {
                        for (std::uint32_t j = 0; j < smallLength; ++j)
                            SampleRow(pixels + std::size_t(j) * r_ * tileWidth * slots_, smallWidth,
                                      small_.data() + std::size_t(j) * smallWidth * slots_);
                        const IRect at{int(x / r_), int(y / r_), int((x + tileWidth) / r_),
                                       int((y + tileLength) / r_)};
                        DataStorage::tSetData(preview_, at, small_.data(), smallStride, format_);
                    }
                    StepProgress(progress_);
                }
        }
    }

    TiffFileStruct& file_;
    int model_;
    DataStorage::PixelPlane& image_;
    DataStorage::PixelPlane& preview_;
    std::uint32_t limit_;
    DataStorage::BaseProgressData* progress_;
    bool extra_ = false;
    std::uint32_t w_ = 0;
    std::uint32_t h_ = 0;
    std::uint32_t r_ = 1;
    std::uint32_t pw_ = 0;
    std::uint32_t ph_ = 0;
    DataStorage::PixelFormat format_;
    int slots_ = 0;
    SlotFiller<D> filler_;
    bool planar_ = false;
    bool predict_ = false;
    ChunkReader<D> chunks_;
    std::vector<Out> pixels_;
    std::vector<Out> small_;
    // The sampling grid of strips, source pixels and rows of the full image.
    std::vector<std::uint32_t> columns_;
    std::vector<std::uint32_t> rows_;
    // The columns are every r-th one: sampled by stride, without the table.
    bool evenColumns_ = true;
};

template <class D>
void ReadPreview(TiffFileStruct& file, int colorModel, DataStorage::PixelPlane& image,
                 DataStorage::PixelPlane& preview, std::uint32_t limit, DataStorage::BaseProgressData* progress)
{
    PreviewFrame<D>(file, colorModel, image, preview, limit, progress).Run();
}

} // namespace Ilvex::Document::FileFormat::TiffPreviewDetail
