/*
 * Turns the run-time sample type into a template instance for three operations on a mask or image,
 * and returns false when no instance fits. Smoothing does its own tiling: it loads each tile with
 * a padding, runs the pass list back and forth between two buffers and stores only the middle, so
 * that each stored sample has seen its real neighbours. The other two operations build a per-pixel
 * job from RefineTiles.h and let processTiles walk it over the mask's area. Buffers, histograms
 * and parameters are local to one call.
 */
#include "filter/refine/RefineStages.h"

#include "cmm/converters/ConversionEntry.h"
#include "cmm/transform/Processing.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/processing/ProcessTiles.h"
#include "filter/refine/RefineTiles.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Ilvex::ns_RefineEdge {

using namespace DataStorage;

namespace {

// Every buffer keeps this margin around the padded tile, room for the
// replicated border of the widest pass (radius 3).
constexpr int kMargin = 4;

// One smoothing tile: the padded data at (kMargin, kMargin) of a buffer
// `stride` samples wide.
struct Layout {
    // Counted in samples, not bytes: width + 2 * kMargin.
    int stride;
    int width;  // padded data
    int height; // padded data
    // Takes x and y from -kMargin on; with a stride of 108, (0, 0) is sample 4 * 108 + 4 = 436.
    int at(int x, int y) const { return (y + kMargin) * stride + x + kMargin; }
};

// Gives the l samples around the data the value of the nearest data sample.
template <class T>
void replicateBorder(T* buf, const Layout& g, int l)
{
    for (int y = -l; y < 0; ++y)
        std::copy_n(buf + g.at(0, 0), g.width, buf + g.at(0, y));
    for (int y = g.height; y < g.height + l; ++y)
        std::copy_n(buf + g.at(0, g.height - 1), g.width, buf + g.at(0, y));
    // Runs over the rows just added above and below as well, which fills the corners. Before the
    // row copies, the corners would keep old values.
    for (int y = -l; y < g.height + l; ++y) {
        T* row = buf + g.at(0, y);
        std::fill(row - l, row, row[0]);
        std::fill(row + g.width, row + g.width + l, row[g.width - 1]);
    }
}

// The 8-bit pass: the window's histogram moves in serpentine order; `mid` is
// the bin of the median position m and `below` the count of samples under
// it. A second histogram of 16 blocks of 16 bins lets the walks skip empty
// stretches (between 0 and 255 at a hard edge).
template <int l>
void pass8(std::uint8_t* in, std::uint8_t* out, const Layout& g)
{
    // A pass writes no margin around its output, and that output is the next pass's input, so the
    // border is rebuilt each time.
    replicateBorder(in, g, l);
    constexpr int n = 2 * l + 1;
    // Zero-based positions in the sorted window: l = 1 gives m = 4 and averages positions 3 to 5,
    // l = 3 gives m = 24 and positions 21 to 27.
    constexpr int m = (n * n - 1) / 2, first = m - l, last = m + l;
    int hist[256] = {};
    int block[16] = {};
    int mid = 0, below = 0;
    auto add = [&](int v) {
        ++hist[v];
        ++block[v >> 4];
        below += v < mid;
    };
    // Moves mid until below <= m < below + hist[mid], which output relies on. The way down ends at
    // bin 0 at the latest, where below is 0; the way up ends because the window holds n * n
    // samples, more than m. A whole block is jumped only from its edge and only when position m
    // cannot lie inside it, so neither loop overshoots.
    auto settle = [&] {
        while (below > m) {
            if ((mid & 15) == 0 && below - block[(mid >> 4) - 1] > m) {
                below -= block[(mid >> 4) - 1];
                mid -= 16;
            } else {
                below -= hist[--mid];
            }
        }
        while (below + hist[mid] <= m) {
            if ((mid & 15) == 0 && below + block[mid >> 4] <= m) {
                below += block[mid >> 4];
                mid += 16;
            } else {
                below += hist[mid++];
            }
        }
    };
    // The sum of the `need` largest samples under bin `bin` + 1 (downwards)
    // or the `need` smallest from bin `bin` on (upwards).
    auto sumDown = [&](int need, int bin) {
        // The caller must not ask for more samples than lie on this side, or bin would run under
        // 0; sumUp has the same limit at 255. The calls in output keep to it, as below - first
        // never exceeds below.
        int sum = 0;
        while (need > 0) {
            if ((bin & 15) == 15 && block[bin >> 4] == 0) {
                bin -= 16;
                continue;
            }
            const int take = std::min(need, hist[bin]);
            sum += take * bin;
            need -= take;
            --bin;
        }
        return sum;
    };
    auto sumUp = [&](int need, int bin) {
        int sum = 0;
        while (need > 0) {
            if ((bin & 15) == 0 && block[bin >> 4] == 0) {
                bin += 16;
                continue;
            }
            const int take = std::min(need, hist[bin]);
            sum += take * bin;
            need -= take;
            ++bin;
        }
        return sum;
    };
    // One sample leaves the window and another enters. No branch: grain
    // makes any test on the values unpredictable.
    auto exchange = [&](int leaving, int entering) {
        --hist[leaving];
        ++hist[entering];
        // Keeps below right for the present mid. That mid may no longer be the median's bin until
        // settle runs at the next output.
        below += int(entering < mid) - int(leaving < mid);
        --block[leaving >> 4];
        ++block[entering >> 4];
    };
    // The window moves from column (row) `from` to `to`: samples at offset
    // -l of one side leave, those at +l of the other enter.
    auto moveColumn = [&](int leaveX, int enterX, int y) {
        const std::uint8_t* a = in + g.at(leaveX, y - l);
        const std::uint8_t* b = in + g.at(enterX, y - l);
        for (int dy = 0; dy < n; ++dy, a += g.stride, b += g.stride)
            exchange(*a, *b);
    };
    auto moveRow = [&](int x, int leaveY, int enterY) {
        const std::uint8_t* a = in + g.at(x - l, leaveY);
        const std::uint8_t* b = in + g.at(x - l, enterY);
        for (int dx = 0; dx < n; ++dx)
            exchange(a[dx], b[dx]);
    };
    // Example for l = 1 with four samples of 0 and five of 255: settle gives mid = 255 and below =
    // 4, so top = 9. Positions 4 and 5 hold 255 and position 3 comes from sumDown as 0; the sum is
    // 510 and the output 170.
    auto output = [&](int x, int y) {
        settle();
        const int top = below + hist[mid]; // positions below .. top - 1 hold mid
        int sum;
        if (below <= first && top > last)
            sum = n * mid;
        else
            sum = (std::min(last, top - 1) - std::max(first, below) + 1) * mid +
                  (below > first ? sumDown(below - first, mid - 1) : 0) +
                  (top <= last ? sumUp(last - top + 1, mid + 1) : 0);
        out[g.at(x, y)] = std::uint8_t(sum / n);
    };

    // The first window is centred on (0, 0). With mid still 0 no sample counts as below, so the
    // first settle climbs from the bottom.
    for (int dy = -l; dy <= l; ++dy)
        for (int dx = -l; dx <= l; ++dx)
            add(in[g.at(dx, dy)]);
    for (int y = 0; y < g.height; ++y) {
        // Even rows run right and odd rows left. The next row thus starts in the column where this
        // one ended, and the step down exchanges only n samples instead of refilling the window.
        const bool right = (y & 1) == 0;
        int x = right ? 0 : g.width - 1;
        for (;;) {
            output(x, y);
            const int next = right ? x + 1 : x - 1;
            if (next < 0 || next >= g.width)
                break;
            if (right)
                moveColumn(x - l, next + l, y);
            else
                moveColumn(x + l, next - l, y);
            x = next;
        }
        if (y + 1 < g.height)
            moveRow(x, y - l, y + 1 + l);
    }
}

// The 16-bit and float pass: each window ordered by partial sort.
template <class T>
void passSorted(T* in, T* out, const Layout& g, int l)
{
    replicateBorder(in, g, l);
    const int n = 2 * l + 1;
    const int m = (n * n - 1) / 2, first = m - l, last = m + l;
    // Room for 7 x 7 samples, the window of l = 3; a larger radius would overrun it.
    T window[49];
    using Sum = std::conditional_t<std::is_same_v<T, float>, float, std::int64_t>;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            int k = 0;
            for (int dy = -l; dy <= l; ++dy) {
                const T* p = in + g.at(x - l, y + dy);
                for (int dx = 0; dx < n; ++dx)
                    window[k++] = p[dx];
            }
            // Puts the value of rank first in its place with nothing larger before it, so the sort
            // below needs to order only the next 2l ranks out of the remainder.
            std::nth_element(window, window + first, window + k);
            std::partial_sort(window + first + 1, window + last + 1, window + k);
            Sum sum = 0;
            for (int i = first; i <= last; ++i)
                sum += Sum(window[i]);
            if constexpr (std::is_same_v<T, float>)
                out[g.at(x, y)] = sum / float(n);
            else
                out[g.at(x, y)] = T(sum / n);
        }
}

template <class T>
void runPass(T* in, T* out, const Layout& g, int l)
{
    // pass8 takes its radius as a template argument, so the run-time value is mapped here.
    // Whatever is not 1 or 2 runs as 3, the largest radius smoothPasses yields.
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        if (l == 1)
            pass8<1>(in, out, g);
        else if (l == 2)
            pass8<2>(in, out, g);
        else
            pass8<3>(in, out, g);
    } else
        passSorted(in, out, g, l);
}

template <class T>
bool smoothChannel(const DataChannel& src, DataChannel& dst, const std::vector<int>& passes, int radius,
                   ProgressData* progress)
{
    const int w = src.width(), h = src.height();
    // Rounds to the nearest number of 512-sample tiles: a width of 700 stays one tile, 768 becomes
    // two of 384 and 1000 two of 500.
    const int columns = std::max(1, (w + 256) / 512), rows = std::max(1, (h + 256) / 512);
    const int tileW = (w + columns - 1) / columns, tileH = (h + rows - 1) / rows;
    const int steps = int(passes.size());
    const double area = double(w) * double(h);
    const IRect whole(0, 0, w, h);
    std::vector<T> a, b;
    ProgressStage stage(progress);
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx) {
            const IRect tile = IRect(tx * tileW, ty * tileH, (tx + 1) * tileW, (ty + 1) * tileH).intersected(whole);
            // As tileW and tileH are rounded up, the image can be used up before the last column
            // or row.
            if (tile.isEmpty())
                continue;
            if (progress && !progress->simple) {
                // Each tile weighs its share of the area and counts one step per pass; two tiles
                // of 500 x 500 get 0.5 each.
                progress->setStepWeight(double(tile.width()) * double(tile.height()) / area);
                QMutexLocker lock(&progress->mutex);
                progress->setTotal(steps);
                progress->done = 0;
            }
            // Where the padded data is cut inside the image, a pass of radius l falsifies its
            // outer l samples, because replicated values stand in for real neighbours. The pass
            // radii add up to radius, so this damage ends exactly at the tile's edge. At the image
            // border the padding is clipped away and replication is the wanted behaviour.
            const IRect padded =
                IRect(tile.left - radius, tile.top - radius, tile.right + radius, tile.bottom + radius)
                    .intersected(whole);
            // Averaging equal values changes nothing, so the tile is copied and all its passes are
            // reported in one go.
            if (src.isUniform(padded, nullptr)) {
                copyRect(dst, src, tile, tile.topLeft());
                if (progress)
                    progress->step(steps);
                continue;
            }
            const Layout g{padded.width() + 2 * kMargin, padded.width(), padded.height()};
            const size_t samples = size_t(g.stride) * size_t(g.height + 2 * kMargin);
            a.assign(samples, T(0));
            b.assign(samples, T(0));
            getData(src, padded, a.data() + g.at(0, 0), unsigned(g.stride * sizeof(T)));
            if constexpr (std::is_same_v<T, float>) {
                // The sorting calls need a strict weak ordering, which NaN breaks.
                for (T& v : a)
                    if (std::isnan(v))
                        v = 0.0f;
            }
            T* in = a.data();
            T* out = b.data();
            for (int l : passes) {
                runPass(in, out, g, l);
                std::swap(in, out);
                // Tested before anything of this tile is stored, so a tile is never written half
                // smoothed.
                if (isCancelled(progress))
                    return false;
                if (progress)
                    progress->step();
            }
            // After the swap, in points to the newest result, or to the loaded data if there were
            // no passes. The offset skips the padding and is 0 where the tile touches the left or
            // top image edge.
            setData(dst, tile, in + g.at(tile.left - padded.left, tile.top - padded.top),
                    unsigned(g.stride * sizeof(T)));
        }
    return true;
}

template <class T>
bool contrastOf(DataChannel& mask, float shift, float contrast, ProgressData* progress)
{
    ContrastShiftProcessor<T> job(mask, shift, contrast);
    processTiles(job, IRect(0, 0, mask.width(), mask.height()), progress);
    job.release();
    return true;
}

// params is not const because the job writes its scratch pixels while converting.
template <class TAlpha, class TOut>
void decontameOf(const PixelPlane& lab, const PixelPlane& labCopy, const DataChannel& mask, PixelPlane& dst,
                 DecontameParams& params, ProgressData* progress)
{
    DecontameProcessor<TAlpha, TOut> job(lab, labCopy, mask, dst, params);
    processTiles(job, IRect(0, 0, mask.width(), mask.height()), progress);
}

// TOut is already fixed by the image type; the mask type chosen here completes the pair, which
// makes nine possible jobs.
template <class TOut>
bool decontameByMask(const PixelPlane& lab, const PixelPlane& labCopy, const DataChannel& mask, PixelPlane& dst,
                     DecontameParams& params, ProgressData* progress)
{
    switch (mask.type()) {
    case ChannelType_UInt8:
        decontameOf<std::uint8_t, TOut>(lab, labCopy, mask, dst, params, progress);
        return true;
    case ChannelType_UInt16:
        decontameOf<std::uint16_t, TOut>(lab, labCopy, mask, dst, params, progress);
        return true;
    case ChannelType_Float:
        decontameOf<float, TOut>(lab, labCopy, mask, dst, params, progress);
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<int> smoothPasses(int smooth)
{
    // Example: smooth = 100 gives R = 50. Eight passes of radius 1 leave 42, eight of radius 2
    // leave 26, and eight of radius 3 leave 2, which becomes a ninth pass of radius 2: 8 + 18 + 24
    // = 50.
    const int R = std::max(0, (smooth + 1) / 2);
    int count1 = std::min(R, 8), count2 = 0, count3 = 0;
    const int r = R - count1;
    if (r > 0) {
        count2 = std::min(r / 2, 8);
        if (r > 2 * count2)
            count3 = (r - 2 * count2) / 3;
    }
    // At most 2 is left over, so one extra small pass brings the sum of the radii back to R.
    const int rest = R - count1 - 2 * count2 - 3 * count3;
    if (rest == 1)
        ++count1;
    else if (rest == 2)
        ++count2;
    std::vector<int> passes(size_t(count1), 1);
    passes.insert(passes.end(), size_t(count2), 2);
    passes.insert(passes.end(), size_t(count3), 3);
    return passes;
}

// src must keep its samples until the last tile is done, since the padding of a later tile reads
// samples that belong to tiles already stored.
bool makeSmooth(const DataChannel& src, DataChannel& dst, int smooth, ProgressData* progress)
{
    const ChannelType type = src.type();
    if (type != ChannelType_UInt8 && type != ChannelType_UInt16 && type != ChannelType_Float)
        return false;
    if (dst.size() != src.size() || dst.type() != type)
        dst = DataChannel(src.size(), type);
    // An empty mask counts as done; going on would divide by an area of 0.
    if (src.width() <= 0 || src.height() <= 0)
        return true;
    const std::vector<int> passes = smoothPasses(smooth);
    // Must equal the sum of the pass radii, as it sets the padding of the tiles.
    const int radius = std::max(0, (smooth + 1) / 2);
    switch (type) {
    case ChannelType_UInt8:
        return smoothChannel<std::uint8_t>(src, dst, passes, radius, progress);
    case ChannelType_UInt16:
        return smoothChannel<std::uint16_t>(src, dst, passes, radius, progress);
    default:
        return smoothChannel<float>(src, dst, passes, radius, progress);
    }
}

bool runContrast(DataChannel& mask, int shift, int contrast, ProgressData* progress)
{
    const float s = float(shift) / 100.0f, c = float(contrast) / 100.0f;
    switch (mask.type()) {
    case ChannelType_UInt8:
        return contrastOf<std::uint8_t>(mask, s, c, progress);
    case ChannelType_UInt16:
        return contrastOf<std::uint16_t>(mask, s, c, progress);
    case ChannelType_Float:
        return contrastOf<float>(mask, s, c, progress);
    default:
        return false;
    }
}

bool runDecontame(const PixelPlane& lab, const DataChannel& mask, PixelPlane& dst, int decontame, int desaturate,
                  ProgressData* progress)
{
    const PixelPlane labCopy = lab;
    DecontameParams params;
    // The job fills its input pixel by these positions, so they must come from the same format the
    // transform is created with.
    const PixelFormat labFormat = lab.pixelFormat(0x7FFFFFFE);
    params.posL = labFormat.indexOf(ChannelId_L);
    params.posA = labFormat.indexOf(ChannelId_A);
    params.posB = labFormat.indexOf(ChannelId_B);
    params.decontame = float(decontame) / 100.0f;
    params.desaturate = float(desaturate) / 100.0f;
    // The output format uses the same channel mask as the job's kColorIds, so value c of a
    // converted pixel belongs to output channel c.
    params.transform = CreateCMMProcessing(labFormat, CMM::cProfile::ptr_t(), dst.pixelFormat(0x1FFE),
                                           dst.profile(), sXFormOptions());
    // Reads desaturate, so it has to follow the assignment above.
    params.buildCurve();
    switch (dst.commonType()) {
    case ChannelType_UInt8:
        return decontameByMask<std::uint8_t>(lab, labCopy, mask, dst, params, progress);
    case ChannelType_UInt16:
        return decontameByMask<std::uint16_t>(lab, labCopy, mask, dst, params, progress);
    case ChannelType_Float:
        return decontameByMask<float>(lab, labCopy, mask, dst, params, progress);
    default:
        return false;
    }
}

} // namespace Ilvex::ns_RefineEdge
