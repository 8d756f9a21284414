/*
 * Walks a region in a grid of megatiles and takes each one down one of three paths: a plain copy,
 * a direct filter, or read, process and write through one shared buffer. Run asks
 * needsProcessing() first, then processDirectly(), and only then fills the buffer for process().
 * The buffer is allocated once, before the loop, and reused. Cancel is looked at between steps, so
 * megatiles already finished stay written.
 */
#include "document/morphology/MegatileDriver.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/morphology/ScratchSize.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Ilvex::DataStorage {

namespace {

// r grown by m on every side and clipped to (0, 0, w, h), counted in 64 bits
// so that no margin overflows.
IRect grownClipped(const IRect& r, int m, int w, int h)
{
    const int64_t left = std::max<int64_t>(int64_t(r.left) - m, 0);
    const int64_t top = std::max<int64_t>(int64_t(r.top) - m, 0);
    const int64_t right = std::min<int64_t>(int64_t(r.right) + m, w);
    const int64_t bottom = std::min<int64_t>(int64_t(r.bottom) + m, h);
    return IRect(int(left), int(top), int(right), int(bottom));
}

} // namespace

template <typename T, int Side>
bool MegatileProcessing<T, Side>::needsProcessing(const IRect&, const IRect&)
{
    return true;
}

template <typename T, int Side>
bool MegatileProcessing<T, Side>::processDirectly(const IRect&, const IRect&, size_t, ProgressData*)
{
    return false;
}

template <typename T, int Side>
int MegatileProcessing<T, Side>::tileCount(int side)
{
    // Rounds to the nearest count, but at least 1: with Side 1024 a side of 1535 stays one
    // megatile, while 1536 becomes two of 768.
    return std::max(1, int((int64_t(side) + Side / 2) / Side));
}

template <typename T, int Side>
int MegatileProcessing<T, Side>::tileSide(int side)
{
    const int n = tileCount(side);
    // Rounded up so that n megatiles cover the side: 2561 gives n = 3 and lengths 854, 854 and
    // 853.
    return int((int64_t(side) + n - 1) / n);
}

template <typename T, int Side>
void MegatileProcessing<T, Side>::Run(const RectRegion& region, ProgressData* progress)
{
    const int w = input.width();
    const int h = input.height();
    IRect work = region.bounds();
    if (!work.isEmpty())
        work = IRect(std::max(work.left, 0), std::max(work.top, 0), std::min(work.right, w), std::min(work.bottom, h));
    const int workW = work.right - work.left;
    const int workH = work.bottom - work.top;
    if (workW <= 0 || workH <= 0)
        return;

    const int mw = tileSide(workW);
    const int mh = tileSide(workH);
    const ProgressStage stage(progress);
    // A full megatile with both margins is the largest read, as clipping only shrinks it. The sums
    // are 64-bit so that they reach checkedScratchCount without overflowing.
    const int64_t readW = int64_t(mw) + 2 * int64_t(margin);
    const int64_t readH = int64_t(mh) + 2 * int64_t(margin);
    // Every megatile reads its samples before use: left uninitialised.
    const std::unique_ptr<T[]> buffer(new T[checkedScratchCount(readH, readW)]);
    const double workArea = double(workW) * double(workH);
    // What the run writes at most: the bounding rectangle.
    const size_t runBytes = size_t(workW) * size_t(workH) * sizeof(T);

    for (int64_t y = work.top; y < work.bottom; y += mh) {
        for (int64_t x = work.left; x < work.right; x += mw) {
            const IRect tile = IRect(int(x), int(y), int(std::min<int64_t>(x + mw, INT32_MAX)),
                                     int(std::min<int64_t>(y + mh, INT32_MAX)))
                                   .intersected(work);
            // Shrinks to the bounds of what the region covers here: gaps inside that box are
            // written too, and a megatile the region misses is skipped.
            const IRect inner = region.intersected(tile).bounds();
            if (inner.isEmpty())
                continue;
            const IRect read = grownClipped(inner, margin, w, h);
            if (progress)
                progress->setStepWeight(double(inner.width()) * double(inner.height()) / workArea);
            if (!needsProcessing(read, inner)) {
                copyRect(*output, input, inner, inner.topLeft());
                continue;
            }
            if (processDirectly(read, inner, runBytes, progress)) {
                if (isCancelled(progress))
                    return;
                continue;
            }
            // Rows are packed to the width of this read, not to readW, because process() expects a
            // dense buffer.
            const unsigned stride = unsigned(read.width()) * unsigned(sizeof(T));
            getData(input, read, buffer.get(), stride);
            if (isCancelled(progress))
                return;
            if (!process(read.size(), buffer.get(), progress))
                return;
            // Skips the border actually read: with margin 5, inner.left 768 gives 5 columns, but
            // inner.left 0 gives none because the read was clipped there.
            const size_t first = size_t(inner.top - read.top) * size_t(read.width()) + size_t(inner.left - read.left);
            setData(*output, inner, buffer.get() + first, stride);
            if (isCancelled(progress))
                return;
        }
    }
}

// The template bodies are in this .cpp, so another sample type or side needs its own line here to
// link.
template class MegatileProcessing<unsigned char, 1024>;
template class MegatileProcessing<unsigned short, 1024>;
template class MegatileProcessing<float, 1024>;

} // namespace Ilvex::DataStorage
