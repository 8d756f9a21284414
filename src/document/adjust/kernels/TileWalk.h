#pragma once

// The walk of the adjustments that read several channels of a pixel at
// once: one rectangle visited tile by tile, row by row from the top, left to
// right, with the caller's cursors moved to each tile. Each tile makes one
// progress step inside a stage of its own; the cancel flag is tested before
// the first tile and after every tile.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"

#include <algorithm>
#include <cstdint>

namespace Ilvex::Document::AdjustKernels {

// The part of one tile a walk covers, in the tile's own coordinates (0..64),
// and the tile's number in row-major order.
struct TileSpan {
    int tile;
    IRect part;
    // The part covers the tile's whole width: its rows are one run of
    // part.height() x 64 samples from part.top x 64.
    bool wholeRows() const { return part.left == 0 && part.right == DataStorage::TileSize; }
};

// Calls body(span) for every tile rect touches (rect clipped to size).
// False when the progress object's cancel flag stopped the walk.
template <class Body>
bool WalkTiles(const IRect& rect, const ISize& size, DataStorage::ProgressData* progress, Body&& body)
{
    using DataStorage::TileShift;
    using DataStorage::TileSize;
    const IRect r = rect.intersected(IRect(0, 0, size.width, size.height));
    if (r.isEmpty())
        return !DataStorage::isCancelled(progress);
    const int tilesX = (size.width + TileSize - 1) >> TileShift;
    const int x0 = r.left >> TileShift, x1 = (r.right + TileSize - 1) >> TileShift;
    const int y0 = r.top >> TileShift, y1 = (r.bottom + TileSize - 1) >> TileShift;
    DataStorage::ProgressStage stage(progress);
    if (progress)
        progress->setTotal((x1 - x0) * (y1 - y0));
    if (DataStorage::isCancelled(progress))
        return false;
    for (int ty = y0; ty < y1; ++ty) {
        for (int tx = x0; tx < x1; ++tx) {
            const IRect tileRect(tx << TileShift, ty << TileShift, (tx + 1) << TileShift, (ty + 1) << TileShift);
            const IRect part = r.intersected(tileRect).translated(IPoint(-tileRect.left, -tileRect.top));
            if (progress)
                progress->step();
            body(TileSpan{ty * tilesX + tx, part});
            if (DataStorage::isCancelled(progress))
                return false;
        }
    }
    return true;
}

// Calls f(i) for i from first to last - 1, in runs of 16 with a fixed trip
// count (so that the compiler's cheapest vectorisation takes them) and the
// rest one by one. f reads and writes sample i only (in place the same one).
template <class F>
inline void ForEachIndex(int first, int last, F&& f)
{
    constexpr int Run = 16;
    int i = first;
    for (; i + Run <= last; i += Run) {
#pragma GCC ivdep
        for (int k = 0; k < Run; ++k)
            f(i + k);
    }
    for (; i < last; ++i)
        f(i);
}

// Calls run(first, last) for the sample offsets (row-major, 64 per row) of
// the span: one run for whole rows, one per row otherwise.
template <class Run>
inline void ForEachRun(const TileSpan& span, Run&& run)
{
    if (span.wholeRows()) {
        run(span.part.top * DataStorage::TileSize, span.part.bottom * DataStorage::TileSize);
        return;
    }
    for (int y = span.part.top; y < span.part.bottom; ++y) {
        const int row = y * DataStorage::TileSize;
        run(row + span.part.left, row + span.part.right);
    }
}

// Calls f(offset) for every sample offset of the span (ForEachRun,
// ForEachIndex).
template <class F>
inline void ForEachSample(const TileSpan& span, F&& f)
{
    ForEachRun(span, [&](int first, int last) { ForEachIndex(first, last, f); });
}

// Vector rows with a scalar way out from first to last: rows(first, last)
// does what it can and returns the first sample it left (a group of four it
// cannot take, or the tail); f then takes that sample and the rest of its
// group of four one by one, and rows goes on after them. Returns last.
template <class Rows, class F>
inline int ForEachGroupOfFour(int first, int last, Rows&& rows, F&& f)
{
    while (first < last) {
        first = rows(first, last);
        const int group = std::min(first + 4, last);
        for (; first < group; ++first)
            f(first);
    }
    return first;
}

// Runs f.template operator()<T>() for the sample type of the code (8-bit,
// 16-bit, float) and returns its result; fallback for any other code.
template <class F>
bool ForSampleType(DataStorage::ChannelType type, bool fallback, F&& f)
{
    switch (type) {
    case DataStorage::ChannelType_UInt8: return f.template operator()<std::uint8_t>();
    case DataStorage::ChannelType_UInt16: return f.template operator()<std::uint16_t>();
    case DataStorage::ChannelType_Float: return f.template operator()<float>();
    default: return fallback;
    }
}

} // namespace Ilvex::Document::AdjustKernels
