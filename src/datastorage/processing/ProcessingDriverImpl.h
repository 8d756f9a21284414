#pragma once

// The body shared by the tile drivers of every arity. Include only in the
// translation units that define a driver (applyProcessing1 .. 5):
//
//   void applyProcessing3(BaseDataProcessing& p, sProcessingTarget& t, const sProcessingSource& s1,
//                         const sProcessingSource& s2, const sProcessingSource& s3, BaseProgressData* pr)
//   {
//       const sProcessingSource* sources[3] = {&s1, &s2, &s3};
//       Detail::runProcessing<3>(p, t, sources, pr);
//   }

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/base/jobs/JobsPool.h"

#include <QMutexLocker>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Ilvex::DataStorage::Detail {

// Stops the program when a channel does not have the type the processor was
// built for: the processor would read or write its samples with the wrong
// size.
void checkArgType(const BaseDataProcessing& processor, int index, ChannelType channelType);

template <int N>
inline int classifyBlock(BaseDataProcessing& p, const void* const* u)
{
    static_assert(N >= 1 && N <= 5);
    if constexpr (N == 1)
        return p.classify1(u[0]);
    else if constexpr (N == 2)
        return p.classify2(u[0], u[1]);
    else if constexpr (N == 3)
        return p.classify3(u[0], u[1], u[2]);
    else if constexpr (N == 4)
        return p.classify4(u[0], u[1], u[2], u[3]);
    else
        return p.classify5(u[0], u[1], u[2], u[3], u[4]);
}

template <int N>
inline void processBlock(BaseDataProcessing& p, void* out, const void* const* in, const ISize& size, int tile)
{
    static_assert(N >= 1 && N <= 5);
    if constexpr (N == 1)
        p.process1(out, in[0], size, tile);
    else if constexpr (N == 2)
        p.process2(out, in[0], in[1], size, tile);
    else if constexpr (N == 3)
        p.process3(out, in[0], in[1], in[2], size, tile);
    else if constexpr (N == 4)
        p.process4(out, in[0], in[1], in[2], in[3], size, tile);
    else
        p.process5(out, in[0], in[1], in[2], in[3], in[4], size, tile);
}

// Byte offset of (x, y) inside its tile.
inline size_t offsetInTile(int x, int y, int elementSize)
{
    return size_t(((y & TileMask) << TileShift) + (x & TileMask)) * size_t(elementSize);
}

// One read cursor per input, standing on no tile.
template <size_t... I>
std::array<DataChannel::TileReadOnly, sizeof...(I)> unpositionedCursors(const sProcessingSource* const* sources,
                                                                        std::index_sequence<I...>)
{
    return {{DataChannel::TileReadOnly(sources[I]->channel, -1)...}};
}

// What every tile visit of one run shares; read-only while tiles are visited.
template <int N>
struct RunFrame {
    const sProcessingSource* const* sources;
    DataChannel* outCh;
    ChannelType outType;
    int outES;
    int outTilesX;
    int outPitch;
    IRect clip;
    IPoint delta[N];
    IRect inputClip[N];
    bool allAligned;
    bool always;
};

// The read cursors of one thread's visits, one per input. They stay on
// their tiles from one visit to the next: an input whose next tile is the
// same tile object (the cached uniform tile of an alpha, say) keeps its pin
// instead of dropping and taking it again. Every visit still looks each
// input's slot up afresh, since an earlier visit may have written it.
template <int N>
using VisitCursors = std::array<DataChannel::TileReadOnly, N>;

// One visit of output tile (tx, ty) for rectangle r of the work region:
// classifies and computes, fills, shares, converts or skips each block of the
// tile inside r.
template <int N>
void visitTile(BaseDataProcessing& processor, const RunFrame<N>& f, const IRect& r, int tx, int ty,
               VisitCursors<N>& cursor)
{
    const sProcessingSource* const* sources = f.sources;
    DataChannel* const outCh = f.outCh;
    const ChannelType outType = f.outType;
    const int outES = f.outES;
    const int outPitch = f.outPitch;

    // A visit of aligned inputs has one block; the rectangles of a split are
    // made (and zeroed) only where there is one.
    union SplitBlocks {
        SplitBlocks() {}
        IRect r[maxBlocksPerTile(N)];
    } split;
    IRect whole;
    IRect* blocks = &whole;
    // One sample of the output for Classify_Uniform, and converted input
    // values; large enough for any element size a channel can have.
    alignas(16) unsigned char sample[256];

    const int t = ty * f.outTilesX + tx;
    // Blocks of this tile that read the same input tile keep its pin and
    // uniform answer; the first block of the visit that reads an input looks
    // its slot up again.
    bool uniform[N] = {};
    bool looked[N] = {};

    const IRect B =
        IRect(tx << TileShift, ty << TileShift, (tx + 1) << TileShift, (ty + 1) << TileShift).intersected(f.clip);
    int count = 0;
    if (f.allAligned) {
        blocks[count++] = B;
    } else {
        for (IRect& b : split.r)
            new (&b) IRect();
        blocks = split.r;
        splitBlockByInputTiles(N, B, blocks, count, f.clip, f.inputClip, f.delta);
    }

    for (int bi = 0; bi < count; ++bi) {
        IRect b = blocks[bi];
        if (!b.isEmpty())
            b = b.intersected(r);
        if (b.width() <= 0 || b.height() <= 0)
            continue;
        const int x = b.left;
        const int y = b.top;
        const int w = b.width();
        const int h = b.height();

        const void* data[N];
        const void* u[N];
        bool anyUniform = false;
        for (int k = 0; k < N; ++k) {
            const DataChannel* ch = sources[k]->channel;
            const int ix = x + f.delta[k].x;
            const int iy = y + f.delta[k].y;
            const int n = (iy >> TileShift) * ch->tilesX() + (ix >> TileShift);
            if (looked[k] && cursor[k].tileNum() == n) {
                // An earlier block may have written this very tile.
                uniform[k] = uniform[k] && ch != outCh;
            } else {
                if (cursor[k].tileNum() == n)
                    cursor[k].switchTo(-1); // held since an earlier visit: look the slot up again
                cursor[k].switchTo(n);
                looked[k] = true;
                uniform[k] = cursor[k].tile()->state() != DataChannel::TileState_Data;
            }
            data[k] = cursor[k].data() + offsetInTile(ix, iy, ch->elementSize());
            u[k] = uniform[k] ? data[k] : nullptr;
            anyUniform = anyUniform || uniform[k];
        }

        const bool full = w == TileSize && h == TileSize;
        int code = (anyUniform || f.always) ? classifyBlock<N>(processor, u) : int(Classify_Process);
        if (code < Classify_Leave || code > N)
            code = Classify_Process;

        if (code == Classify_Leave)
            continue;

        if (code == Classify_Uniform) {
            std::memset(sample, 0, sizeof sample);
            processBlock<N>(processor, sample, data, ISize(1, 1), t);
            if (full) {
                outCh->setTileValue(t, sample);
            } else {
                DataChannel::TileReadWrite wc(outCh, t, 0);
                fillElementRect(wc.data() + offsetInTile(x, y, outES), sample, outES, w, h, outPitch);
            }
            continue;
        }

        if (code >= 1) {
            const int k = code - 1;
            const DataChannel* inCh = sources[k]->channel;
            const ChannelType inType = inCh->type();
            if (inCh == outCh && cursor[k].tileNum() == t && sources[k]->offset == IPoint(0, 0)) {
                // In place: the block already holds the result. The tile is
                // not opened for writing, which would only unshare it.
                continue;
            }
            if (u[k]) {
                const void* value = u[k];
                if (inType != outType) {
                    std::memset(sample, 0, sizeof sample);
                    if (!convertSamples(sample, u[k], outType, inType, 1))
                        continue;
                    value = sample;
                }
                if (full) {
                    outCh->setTileValue(t, value);
                } else {
                    DataChannel::TileReadWrite wc(outCh, t, 0);
                    fillElementRect(wc.data() + offsetInTile(x, y, outES), value, outES, w, h, outPitch);
                }
            } else if (inType == outType && full) {
                outCh->shareTile(t, *inCh, cursor[k].tileNum());
            } else {
                const int inES = inCh->elementSize();
                DataChannel::TileReadWrite wc(outCh, t, 0);
                const void* src = data[k];
                int srcPitch = TileSize * inES;
                std::vector<unsigned char> staged;
                if (wc.tile() == cursor[k].tile()) {
                    // The output read at an offset from its own tile: source
                    // and destination overlap, so take the source aside
                    // first.
                    staged.resize(size_t(w) * size_t(h) * size_t(inES));
                    const auto* from = static_cast<const unsigned char*>(data[k]);
                    const size_t rowBytes = size_t(w) * size_t(inES);
                    for (int row = 0; row < h; ++row)
                        std::memcpy(&staged[size_t(row) * rowBytes], from + size_t(row) * size_t(srcPitch),
                                    rowBytes);
                    src = staged.data();
                    srcPitch = w * inES;
                }
                convertSamples2D(wc.data() + offsetInTile(x, y, outES), src, outType, inType, w, h, outES, inES,
                                 outPitch, srcPitch);
            }
            continue;
        }

        // Full-width blocks are contiguous: hand them over as one row.
        const ISize size = w == TileSize ? ISize(TileSize * h, 1) : ISize(w, h);
        DataChannel::TileReadWrite wc(outCh, t, 0);
        processBlock<N>(processor, wc.data() + offsetInTile(x, y, outES), data, size, t);
    }
}

// Tile visits per thread below which a run is not spread over the pool: a
// visit of 4096 samples takes from under one microsecond (vector rows) to a
// few, and handing a chunk to a worker costs about as much as a few visits.
constexpr unsigned kVisitsPerThread = 8;

// How many threads may share the visits of a run (at most maxDriverThreads);
// 1 keeps the run on the calling thread. Spreading needs a processor whose
// blocks do not depend on each other, no progress object (the cancel test follows every tile, in
// order), no input that reads the output at an offset (a tile would then read
// what another tile writes, and the order would decide the result), and a
// caller that is not itself a job of the pool.
template <int N>
unsigned spreadWidth(BaseDataProcessing& processor, const RunFrame<N>& f, const RectRegion& work,
                     const BaseProgressData* progress)
{
    if (progress || !processor.independentBlocks() || MT::insideParallelLoop())
        return 1;
    for (int k = 0; k < N; ++k) {
        if (f.sources[k]->channel == f.outCh && f.sources[k]->offset != IPoint(0, 0))
            return 1;
    }
    unsigned visits = 0;
    for (const IRect& r : work) {
        const unsigned cols = unsigned((r.right - 1) >> TileShift) - unsigned(r.left >> TileShift) + 1;
        const unsigned rows = unsigned((r.bottom - 1) >> TileShift) - unsigned(r.top >> TileShift) + 1;
        visits += cols * rows;
    }
    return std::max(1u, std::min({MT::hardwareThreads(), unsigned(maxDriverThreads), visits / kVisitsPerThread}));
}

// One tile visit of a spread run.
struct TileVisit {
    int tile;
    int rect;
    int tx;
    int ty;
};

// The visits of the work region in the calling thread's order, grouped by
// output tile: a tile met by several rectangles keeps its visits together and
// in rectangle order, so one thread makes them one after the other, as the
// calling thread would. groupStart gets the first visit of every tile and
// the end.
inline void groupVisits(const RectRegion& work, int outTilesX, std::vector<TileVisit>& visits,
                        std::vector<unsigned>& groupStart)
{
    for (int ri = 0; ri < work.count(); ++ri) {
        const IRect r = work.at(ri);
        for (int ty = r.top >> TileShift; ty <= (r.bottom - 1) >> TileShift; ++ty)
            for (int tx = r.left >> TileShift; tx <= (r.right - 1) >> TileShift; ++tx)
                visits.push_back({ty * outTilesX + tx, ri, tx, ty});
    }
    if (work.count() > 1)
        std::stable_sort(visits.begin(), visits.end(),
                         [](const TileVisit& a, const TileVisit& b) { return a.tile < b.tile; });
    for (unsigned i = 0; i < visits.size(); ++i) {
        if (i == 0 || visits[i].tile != visits[i - 1].tile)
            groupStart.push_back(i);
    }
    groupStart.push_back(unsigned(visits.size()));
}

// The visits of a run on the calling thread and its helpers. Every output tile is
// written by one thread only and, with the rules of spreadWidth, reads only
// tiles that no other thread writes, so the result is the same in any order.
// Threads take the next tiles from a shared counter, which keeps them busy
// whether a tile is a uniform shortcut or a full computation.
// helpers holds the processors of the threads other than the caller's, made
// on the calling thread before any block runs.
template <int N>
void spreadVisits(BaseDataProcessing& processor, const std::vector<BaseDataProcessing::ptr_t>& helpers,
                  const RunFrame<N>& f, const RectRegion& work)
{
    const unsigned width = unsigned(helpers.size()) + 1;
    std::vector<TileVisit> visits;
    std::vector<unsigned> groupStart;
    groupVisits(work, f.outTilesX, visits, groupStart);
    const unsigned groups = unsigned(groupStart.size()) - 1;

    // Tiles are taken a few at a time: fewer trips to the shared counter,
    // and still about eight takes per thread to even out the work.
    const unsigned batch = std::clamp(groups / (width * 8), 1u, 8u);
    std::atomic<unsigned> next{0};
    std::atomic<bool> failed{false};
    MT::parallelFor(
        0, width,
        [&](unsigned first, unsigned) {
            BaseDataProcessing& p = first < helpers.size() ? *helpers[first] : processor;
            auto cursors = unpositionedCursors(f.sources, std::make_index_sequence<N>());
            try {
                for (unsigned g0 = next.fetch_add(batch, std::memory_order_relaxed);
                     g0 < groups && !failed.load(std::memory_order_relaxed);
                     g0 = next.fetch_add(batch, std::memory_order_relaxed)) {
                    const unsigned g1 = std::min(groups, g0 + batch);
                    for (unsigned i = groupStart[g0]; i < groupStart[g1]; ++i)
                        visitTile<N>(p, f, work.at(visits[i].rect), visits[i].tx, visits[i].ty, cursors);
                }
            } catch (...) {
                failed.store(true, std::memory_order_relaxed);
                throw;
            }
        },
        1, width);
}

template <int N>
void runProcessing(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource* const* sources,
                   BaseProgressData* progress)
{
    if (isCancelled(progress))
        return;

    DataChannel* const outCh = target.channel;
    const ChannelType outType = outCh->type();
    checkArgType(processor, 0, outType);

    if (target.region.isEmpty())
        return;
    // Refreshes the region's cached bounds as a side effect.
    const IRect bounds = target.region.bounds();

    for (int k = 0; k < N; ++k)
        checkArgType(processor, k + 1, sources[k]->channel->type());

    IRect clip = bounds.intersected(IRect(0, 0, outCh->width(), outCh->height()));
    for (int k = 0; k < N; ++k) {
        const DataChannel* ch = sources[k]->channel;
        clip = clip.intersected(IRect(sources[k]->offset, ch->size()));
    }
    if (clip.isEmpty())
        return;

    RectRegion work(target.region);
    bool clipped = false;
    if (clip != bounds) {
        clipped = true;
        work.adjust(clip.left - bounds.left, clip.top - bounds.top, clip.right - bounds.right,
                    clip.bottom - bounds.bottom);
        const IRect wb = work.bounds();
        if (wb.isEmpty())
            return;
        clip = wb;
    }

    RunFrame<N> f;
    f.sources = sources;
    f.outCh = outCh;
    f.outType = outType;
    f.outES = outCh->elementSize();
    f.outTilesX = outCh->tilesX();
    f.outPitch = TileSize * f.outES;
    f.clip = clip;
    f.allAligned = true;
    for (int k = 0; k < N; ++k) {
        f.delta[k] = IPoint(-sources[k]->offset.x, -sources[k]->offset.y);
        f.inputClip[k] = clip.translated(f.delta[k]);
        // Both corners are non-negative here, so equal remainders mean an
        // offset that is a multiple of the tile size.
        const bool aligned = ((clip.left + f.delta[k].x) & TileMask) == (clip.left & TileMask)
                             && ((clip.top + f.delta[k].y) & TileMask) == (clip.top & TileMask);
        f.allAligned = f.allAligned && aligned;
    }

    if (progress) {
        int total = 0;
        for (const IRect& r : work) {
            const int cols = std::max(1, (r.right + TileMask) / TileSize - r.left / TileSize);
            const int rows = std::max(1, (r.bottom + TileMask) / TileSize - r.top / TileSize);
            total += cols * rows;
        }
        QMutexLocker lock(&progress->mutex);
        progress->total = total;
        progress->done = 0;
    }

    f.always = processor.alwaysClassify();

    std::vector<BaseDataProcessing::ptr_t> helpers(spreadWidth<N>(processor, f, work, progress) - 1);
    for (auto& h : helpers) {
        h = processor.workerCopy();
        if (!h) {
            helpers.clear(); // no copy for this thread: the calling thread does it all
            break;
        }
    }
    if (!helpers.empty()) {
        spreadVisits<N>(processor, helpers, f, work);
    } else {
        auto cursors = unpositionedCursors(sources, std::make_index_sequence<N>());
        for (int ri = 0; ri < work.count(); ++ri) {
            const IRect r = work.at(ri);
            for (int ty = r.top >> TileShift; ty <= (r.bottom - 1) >> TileShift; ++ty) {
                for (int tx = r.left >> TileShift; tx <= (r.right - 1) >> TileShift; ++tx) {
                    visitTile<N>(processor, f, r, tx, ty, cursors);
                    if (progress) {
                        progress->step();
                        if (isCancelled(progress))
                            return;
                    }
                }
            }
        }
    }

    if (clipped && target.fillOutside) {
        alignas(16) unsigned char value[16] = {};
        if (outType == ChannelType_UInt8)
            value[0] = target.fillValue;
        else if (!convertSamples(value, &target.fillValue, outType, ChannelType_UInt8, 1))
            return;
        RectRegion rest(target.region);
        for (const IRect& r : work)
            rest.subtract(r);
        for (const IRect& r : rest)
            fillRect(*outCh, r, value);
    }
}

} // namespace Ilvex::DataStorage::Detail
