/*
 * Smooths a rectangle by averaging each pixel with neighbours of similar colour, so that strong
 * edges stay. Run() cuts the rectangle into tiles, reads each from the source with a margin, has
 * Process() filter it and writes the result to the destination. Process() averages along rows into
 * a work buffer, then averages that buffer along columns; both passes judge similarity on the
 * original samples. The work buffer belongs to the object, so one object handles one tile at a
 * time. The three-channel, scalar and SSE2 row functions compute the same integer results.
 */
#include "filter/mask/Transcate.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex {

using namespace DataStorage;

namespace TranscateDetail {

namespace {
// floor(2^16 / k) + 1: exact for every (sum + k/2) below 2^16 / k, and the
// largest one met is 13 x 255 + 6 = 3321 < 2^16 / 13.
constexpr int kMeanMul[14] = {0,
                              65536 / 1 + 1,
                              65536 / 2 + 1,
                              65536 / 3 + 1,
                              65536 / 4 + 1,
                              65536 / 5 + 1,
                              65536 / 6 + 1,
                              65536 / 7 + 1,
                              65536 / 8 + 1,
                              65536 / 9 + 1,
                              65536 / 10 + 1,
                              65536 / 11 + 1,
                              65536 / 12 + 1,
                              65536 / 13 + 1};
} // namespace

// Inlined into the passes' loops; roundedMean is its callable form.
inline int meanOf(int sum, int count)
{
    // Adding half the count first rounds halves up: sum 10 over 4 gives 12 * 16385 = 196620, and
    // the shift leaves 3. A count of 0 meets multiplier 0 and gives 0 instead of a division by
    // zero.
    return int((unsigned(sum + count / 2) * unsigned(kMeanMul[count])) >> 16);
}

int roundedMean(int sum, int count)
{
    return meanOf(sum, count);
}

} // namespace TranscateDetail

// ---- the megatile driver ------------------------------------------------------

MegatileProcessing<unsigned char, unsigned char>::MegatileProcessing(const PixelPlane* source_,
                                                                     PixelPlane* destination_,
                                                                     std::uint32_t channelMask_, int channelCount_)
    : source(source_), destination(destination_), channelMask(channelMask_), channelCount(channelCount_)
{
}

MegatileProcessing<unsigned char, unsigned char>::~MegatileProcessing() = default;

// Rounds to the nearest number of 1024-pixel tiles, but at least one: a side of 1535 stays one
// tile, 1536 becomes two of 768. No tile side therefore exceeds 1535.
int MegatileProcessing<unsigned char, unsigned char>::tileCount(int side)
{
    return std::max(1, (side + 512) / 1024);
}

// Rounds up so that n tiles cover the side and only the last is shorter: 2561 gives three tiles,
// 854, 854 and 853 wide.
int MegatileProcessing<unsigned char, unsigned char>::tileSide(int side)
{
    const int n = tileCount(side);
    return (side + n - 1) / n;
}

// An empty rectangle counts as success. False means a cancel or a refusal by Process(); tiles
// written before that stay in the destination. The destination must be a different plane from the
// source, since a later tile's margin reads source pixels that an earlier tile has already
// covered.
bool MegatileProcessing<unsigned char, unsigned char>::Run(const IRect& rect, ProgressData* progress)
{
    const IRect r = rect.clippedTo(source->width(), source->height());
    if (r.isEmpty())
        return true;
    const int W = r.width();
    const int H = r.height();
    const int tw = tileSide(W);
    const int th = tileSide(H);

    ProgressStage stage(progress);
    // The buffers hold bytes whatever the planes' sample types: the pass is
    // an 8-bit one, and the plane access converts.
    const PixelFormat inFormat(channelMask, ChannelType_UInt8);
    const PixelFormat outFormat(channelMask, ChannelType_UInt8);
    // Process() steps through the buffers by channelCount bytes per pixel while the plane access
    // goes by channelMask, so the mask has to select exactly channelCount channels.
    const std::size_t n = std::size_t(channelCount);
    // Both buffers are allocated once and reused by every tile. The input one must hold the
    // largest tile plus its margin on all four sides, the output one only a full tile without
    // margin.
    std::vector<unsigned char> input(n * kMaxInputPixels, 0);
    std::vector<unsigned char> output(std::size_t(tw) * std::size_t(th) * n, 0);
    const IRect plane = source->rect();

    for (int y = r.top; y < r.bottom; y += th) {
        for (int x = r.left; x < r.right; x += tw) {
            const IRect outRect(x, y, std::min(x + tw, r.right), std::min(y + th, r.bottom));
            // The margin is clipped to the plane, not to the requested rectangle, so pixels
            // outside the rectangle still influence its border and no seam appears between tiles.
            // This needs kMargin to be at least kRadius, as each pass looks that far.
            const IRect inRect = IRect(outRect.left - kMargin, outRect.top - kMargin, outRect.right + kMargin,
                                       outRect.bottom + kMargin)
                                     .intersected(plane);
            if (progress) {
                QMutexLocker lock(&progress->mutex);
                // The tile's share of the area, so the weights of all tiles add up to 1: a 2048 x
                // 1024 rectangle has two tiles of 0.5 each.
                progress->setStepWeight(double(outRect.width()) * double(outRect.height()) / (double(W) * double(H)));
            }
            // Rows are packed without padding at the width of inRect, which is the stride the row
            // functions assume.
            tGetData(*source, inRect, input.data(), unsigned(inRect.width() * inFormat.bytesPerPixel()), inFormat);
            if (isCancelled(progress))
                return false;
            if (!Process(inRect, outRect, input.data(), output.data(), progress))
                return false;
            // Only the tile itself is written; the margin served as input alone.
            tSetData(*destination, outRect, output.data(), unsigned(outRect.width() * outFormat.bytesPerPixel()),
                     outFormat);
            // Checked after the last tile too, so a late cancel gives false even though every tile
            // has been written.
            if (isCancelled(progress))
                return false;
        }
    }
    return true;
}

// ---- the transcate pass -----------------------------------------------------------

namespace {

// A window has at most 2 * 6 + 1 = 13 pixels, which is why kMeanMul ends at 13. A larger radius
// needs a longer table and a check of its exactness bound.
constexpr int kRadius = 6;
// Upper limit, inclusive, for the squared sample differences summed over the channels plus
// channels * offset * offset. At offset 6 the position alone costs 108 with three channels, so
// farther neighbours must match more closely.
constexpr int kMaxD = Transcate_PP<unsigned char, 75>::kMaxDistance;

using TranscateDetail::meanOf;

// The block being processed: input samples, the work buffer, the sizes.
struct Block {
    // Interleaved samples of the tile with its margin, iw * n bytes per row.
    const unsigned char* in;
    // Row means from the first pass, laid out like the input with one int per sample.
    int* work;
    // Width and height include the margin; n is the number of samples per pixel.
    int iw;
    int ih;
    int n;
};

// ---- three channels: the common case, its own loops ----

void firstRow3(const Block& b, int y)
{
    const unsigned char* row = b.in + std::size_t(y) * std::size_t(b.iw) * 3;
    int* w = b.work + std::size_t(y) * std::size_t(b.iw) * 3;
    for (int x = 0; x < b.iw; ++x) {
        const int c0 = row[3 * x], c1 = row[3 * x + 1], c2 = row[3 * x + 2];
        // At the block's sides the window shrinks instead of repeating pixels, and the mean
        // divides by the number actually taken.
        const int j0 = std::max(0, x - kRadius), j1 = std::min(b.iw - 1, x + kRadius);
        int s0 = 0, s1 = 0, s2 = 0, k = 0;
        for (int j = j0; j <= j1; ++j) {
            const int v0 = row[3 * j], v1 = row[3 * j + 1], v2 = row[3 * j + 2];
            const int d0 = v0 - c0, d1 = v1 - c1, d2 = v2 - c2, o = j - x;
            // All ones when the neighbour is close enough, else zero. The AND then keeps or drops
            // its samples without a branch, and subtracting the mask, which is -1, counts it.
            const int in = -int(d0 * d0 + d1 * d1 + d2 * d2 + 3 * o * o <= kMaxD);
            s0 += v0 & in;
            s1 += v1 & in;
            s2 += v2 & in;
            k -= in;
        }
        // The centre has distance 0 from itself, so with a limit of zero or more the count is at
        // least 1.
        w[3 * x] = meanOf(s0, k);
        w[3 * x + 1] = meanOf(s1, k);
        w[3 * x + 2] = meanOf(s2, k);
    }
}

// Makes one output row. Here yi, x0 and x1 are positions in the input block, margin included,
// while out points at the first output pixel and advances only over the tile's own columns. Work
// rows up to kRadius above and below must be finished.
void secondRow3(const Block& b, int yi, int x0, int x1, unsigned char* out)
{
    const std::size_t stride = std::size_t(b.iw) * 3;
    const int k0 = std::max(0, yi - kRadius), k1 = std::min(b.ih - 1, yi + kRadius);
    const unsigned char* centre = b.in + std::size_t(yi) * stride;
    for (int xi = x0; xi < x1; ++xi, out += 3) {
        const std::size_t o3 = std::size_t(xi) * 3;
        const int c0 = centre[o3], c1 = centre[o3 + 1], c2 = centre[o3 + 2];
        int s0 = 0, s1 = 0, s2 = 0, m = 0;
        for (int k = k0; k <= k1; ++k) {
            const unsigned char* p = b.in + std::size_t(k) * stride + o3;
            // Similarity comes from the original samples, but the values summed are the row means.
            // Each row mean counts once, however many pixels went into it.
            const int* w = b.work + std::size_t(k) * stride + o3;
            const int d0 = p[0] - c0, d1 = p[1] - c1, d2 = p[2] - c2, o = k - yi;
            const int in = -int(d0 * d0 + d1 * d1 + d2 * d2 + 3 * o * o <= kMaxD);
            s0 += w[0] & in;
            s1 += w[1] & in;
            s2 += w[2] & in;
            m -= in;
        }
        // A mean of values from 0 to 255 stays in that range, so the narrowing loses nothing.
        out[0] = static_cast<unsigned char>(meanOf(s0, m));
        out[1] = static_cast<unsigned char>(meanOf(s1, m));
        out[2] = static_cast<unsigned char>(meanOf(s2, m));
    }
}

// ---- any channel count, one sample at a time ----

int distanceScalar(const unsigned char* p, const unsigned char* q, int n)
{
    // No overflow: 32 channels at full difference give 32 * 65025 = 2080800.
    int d = 0;
    for (int c = 0; c < n; ++c) {
        const int e = int(p[c]) - int(q[c]);
        d += e * e;
    }
    return d;
}

void firstRowScalar(const Block& b, int y)
{
    const int n = b.n;
    const unsigned char* row = b.in + std::size_t(y) * std::size_t(b.iw) * std::size_t(n);
    int* w = b.work + std::size_t(y) * std::size_t(b.iw) * std::size_t(n);
    // Room for 32 channels, the limit Process() enforces before any row function runs.
    int s[32];
    for (int x = 0; x < b.iw; ++x) {
        const unsigned char* centre = row + std::size_t(x) * std::size_t(n);
        std::fill_n(s, n, 0);
        int k = 0;
        for (int j = std::max(0, x - kRadius), j1 = std::min(b.iw - 1, x + kRadius); j <= j1; ++j) {
            const unsigned char* p = row + std::size_t(j) * std::size_t(n);
            if (distanceScalar(p, centre, n) + n * (j - x) * (j - x) <= kMaxD) {
                for (int c = 0; c < n; ++c)
                    s[c] += p[c];
                ++k;
            }
        }
        for (int c = 0; c < n; ++c)
            w[std::size_t(x) * std::size_t(n) + std::size_t(c)] = meanOf(s[c], k);
    }
}

void secondRowScalar(const Block& b, int yi, int x0, int x1, unsigned char* out)
{
    const int n = b.n;
    const std::size_t stride = std::size_t(b.iw) * std::size_t(n);
    const int k0 = std::max(0, yi - kRadius), k1 = std::min(b.ih - 1, yi + kRadius);
    int s[32];
    for (int xi = x0; xi < x1; ++xi, out += n) {
        const std::size_t on = std::size_t(xi) * std::size_t(n);
        const unsigned char* centre = b.in + std::size_t(yi) * stride + on;
        std::fill_n(s, n, 0);
        int m = 0;
        for (int k = k0; k <= k1; ++k) {
            const unsigned char* p = b.in + std::size_t(k) * stride + on;
            // The same test as in the first pass, with the offset now counted in rows.
            if (distanceScalar(p, centre, n) + n * (k - yi) * (k - yi) <= kMaxD) {
                const int* w = b.work + std::size_t(k) * stride + on;
                for (int c = 0; c < n; ++c)
                    s[c] += w[c];
                ++m;
            }
        }
        for (int c = 0; c < n; ++c)
            out[c] = static_cast<unsigned char>(meanOf(s[c], m));
    }
}

#if defined(__SSE2__)
// ---- any channel count, eight samples at a time ----
//
// A pixel's samples are taken in groups of eight; a last group of fewer is
// read through a zeroed copy, so that its missing samples add nothing to
// the distance and sums.

constexpr int kMaxGroups = 4; // up to 32 samples per pixel

// Widens up to eight bytes to 16-bit lanes. The direct load takes eight bytes at once, so for a
// shorter group it would pull in the next pixel's samples or pass the end of the buffer.
inline __m128i load8(const unsigned char* p, int count)
{
    if (count >= 8)
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    alignas(16) unsigned char tmp[8] = {};
    std::memcpy(tmp, p, std::size_t(count));
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(tmp)), _mm_setzero_si128());
}

// The counterpart for work values: samples 0 to 3 go to lo and 4 to 7 to hi, with zeros for those
// missing.
inline void load8i(const int* p, int count, __m128i& lo, __m128i& hi)
{
    if (count >= 8) {
        lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
        return;
    }
    alignas(16) int tmp[8] = {};
    std::memcpy(tmp, p, std::size_t(count) * sizeof(int));
    lo = _mm_load_si128(reinterpret_cast<const __m128i*>(tmp));
    hi = _mm_load_si128(reinterpret_cast<const __m128i*>(tmp + 4));
}

inline int hsum(__m128i v)
{
    // Adds the swapped halves, then the swapped neighbours: 1, 2, 3, 4 becomes 4, 6, 4, 6 and then
    // 10 in every lane.
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
}

// The pixel's groups as 16-bit samples.
struct Centre {
    __m128i g[kMaxGroups];
    int groups;
    // Nine channels make two groups, the second holding a single sample.
    Centre(const unsigned char* p, int n) : groups((n + 7) / 8)
    {
        for (int i = 0; i < groups; ++i)
            g[i] = load8(p + 8 * i, n - 8 * i);
    }
    // Also hands back the loaded samples, so that the first pass can sum them without a second
    // load; the second pass ignores them.
    int distance(const unsigned char* p, int n, __m128i* samples) const
    {
        __m128i acc = _mm_setzero_si128();
        for (int i = 0; i < groups; ++i) {
            samples[i] = load8(p + 8 * i, n - 8 * i);
            const __m128i d = _mm_sub_epi16(samples[i], g[i]);
            // Differences lie within -255 to 255, so 16 bits hold them, and the multiply-add
            // widens each pair of squares to 32 bits before summing.
            acc = _mm_add_epi32(acc, _mm_madd_epi16(d, d));
        }
        return hsum(acc);
    }
};

// Expects two registers per group, low half first, as the passes accumulate them. Only n values
// are written, so the padding lanes never spill into the next pixel's work values.
inline void storeMeans(const __m128i* sums, int groups, int n, int count, int* out)
{
    alignas(16) int s[8 * kMaxGroups];
    for (int i = 0; i < 2 * groups; ++i)
        _mm_store_si128(reinterpret_cast<__m128i*>(s + 4 * i), sums[i]);
    for (int c = 0; c < n; ++c)
        out[c] = meanOf(s[c], count);
}

void firstRowSse2(const Block& b, int y)
{
    const int n = b.n;
    const unsigned char* row = b.in + std::size_t(y) * std::size_t(b.iw) * std::size_t(n);
    int* w = b.work + std::size_t(y) * std::size_t(b.iw) * std::size_t(n);
    const __m128i zero = _mm_setzero_si128();
    __m128i samples[kMaxGroups];
    __m128i sums[2 * kMaxGroups];
    for (int x = 0; x < b.iw; ++x) {
        const Centre centre(row + std::size_t(x) * std::size_t(n), n);
        for (int i = 0; i < 2 * centre.groups; ++i)
            sums[i] = zero;
        int k = 0;
        for (int j = std::max(0, x - kRadius), j1 = std::min(b.iw - 1, x + kRadius); j <= j1; ++j) {
            const int d = centre.distance(row + std::size_t(j) * std::size_t(n), n, samples);
            if (d + n * (j - x) * (j - x) <= kMaxD) {
                for (int i = 0; i < centre.groups; ++i) {
                    // Widened to 32 bits so the sums line up with the int array that storeMeans()
                    // reads.
                    sums[2 * i] = _mm_add_epi32(sums[2 * i], _mm_unpacklo_epi16(samples[i], zero));
                    sums[2 * i + 1] = _mm_add_epi32(sums[2 * i + 1], _mm_unpackhi_epi16(samples[i], zero));
                }
                ++k;
            }
        }
        storeMeans(sums, centre.groups, n, k, w + std::size_t(x) * std::size_t(n));
    }
}

void secondRowSse2(const Block& b, int yi, int x0, int x1, unsigned char* out)
{
    const int n = b.n;
    const std::size_t stride = std::size_t(b.iw) * std::size_t(n);
    const int k0 = std::max(0, yi - kRadius), k1 = std::min(b.ih - 1, yi + kRadius);
    const __m128i zero = _mm_setzero_si128();
    __m128i samples[kMaxGroups];
    __m128i sums[2 * kMaxGroups];
    // The means arrive as ints and are narrowed one by one into the byte output.
    int means[8 * kMaxGroups];
    for (int xi = x0; xi < x1; ++xi, out += n) {
        const std::size_t on = std::size_t(xi) * std::size_t(n);
        const Centre centre(b.in + std::size_t(yi) * stride + on, n);
        for (int i = 0; i < 2 * centre.groups; ++i)
            sums[i] = zero;
        int m = 0;
        for (int k = k0; k <= k1; ++k) {
            const int d = centre.distance(b.in + std::size_t(k) * stride + on, n, samples);
            if (d + n * (k - yi) * (k - yi) <= kMaxD) {
                const int* w = b.work + std::size_t(k) * stride + on;
                for (int i = 0; i < centre.groups; ++i) {
                    __m128i lo, hi;
                    load8i(w + 8 * i, n - 8 * i, lo, hi);
                    sums[2 * i] = _mm_add_epi32(sums[2 * i], lo);
                    sums[2 * i + 1] = _mm_add_epi32(sums[2 * i + 1], hi);
                }
                ++m;
            }
        }
        storeMeans(sums, centre.groups, n, m, means);
        for (int c = 0; c < n; ++c)
            out[c] = static_cast<unsigned char>(means[c]);
    }
}
#endif

using FirstRow = void (*)(const Block&, int);
using SecondRow = void (*)(const Block&, int, int, int, unsigned char*);

} // namespace

// The work buffer is sized for the largest input block, so Process() never has to grow it between
// tiles.
Transcate_PP<unsigned char, 75>::Transcate_PP(const PixelPlane* source_, PixelPlane* destination_,
                                              std::uint32_t channelMask_, int channelCount_)
    : MegatileProcessing(source_, destination_, channelMask_, channelCount_),
      radius_(kRadius),
      work_(std::size_t(channelCount_) * kMaxInputPixels, 0)
{
}

Transcate_PP<unsigned char, 75>::~Transcate_PP() = default;

// Filters one block; in holds inRect and out receives outRect, both packed. False stands for a
// cancel as well as for a channel count outside 1 to 32, and out may then be partly filled.
bool Transcate_PP<unsigned char, 75>::Process(const IRect& inRect, const IRect& outRect, const unsigned char* in,
                                              unsigned char* out, ProgressData* progress)
{
    const int n = channelCount;
    if (n <= 0 || n > 32)
        return false;
    const Block b{in, work_.data(), inRect.width(), inRect.height(), n};
    const int oh = outRect.height();

    FirstRow first = firstRowScalar;
    SecondRow second = secondRowScalar;
    // Three channels use their own loops whatever the SIMD level.
    if (n == 3) {
        first = firstRow3;
        second = secondRow3;
    }
#if defined(__SSE2__)
    else if (getSimdLevel() >= 1) {
        first = firstRowSse2;
        second = secondRowSse2;
    }
#endif

    ProgressStage stage(progress);
    if (progress)
        progress->setTotal(b.ih + oh);

    // Each row of a pass reads the pass's input alone and writes its own
    // row, so the rows run on the pool, taken by whichever thread is free.
    // After a row, under one lock: when the cancel flag is set the pass
    // stops without a step, else one step; so a cancel leaves exactly the
    // steps taken before it, as rows in order would.
    std::atomic<bool> stop{false};
    std::mutex stepping;
    // Once stop is set it stays set, so rows still running on other threads finish without adding
    // steps.
    const auto rowDone = [&] {
        const std::lock_guard<std::mutex> lock(stepping);
        if (stop.load() || isCancelled(progress)) {
            stop = true;
            return;
        }
        if (progress)
            progress->step();
    };
    // Runs one pass and returns once its rows are done. Workers ignore their chunk range and draw
    // row numbers from the shared counter until it reaches count, so a single call could drain it
    // all.
    const auto rows = [&](int count, const auto& row) {
        std::atomic<int> next{0};
        const unsigned int workers = std::max(1u, std::min(unsigned(std::max(count, 0)), MT::hardwareThreads()));
        MT::parallelFor(0, workers, [&](unsigned int, unsigned int) {
            for (int y; !stop.load(std::memory_order_relaxed) && (y = next.fetch_add(1)) < count;) {
                row(y);
                rowDone();
            }
        });
        return !stop.load();
    };
    // Covers the margin rows as well, because the second pass reads their means. It has to end
    // before the second pass begins, and a cancel here skips that pass.
    if (!rows(b.ih, [&](int y) { first(b, y); }))
        return false;
    // Offsets of the tile inside the input block: equal to the margin in the interior, but 0 at
    // the plane's left or top edge, where the margin was clipped away.
    const int x0 = outRect.left - inRect.left;
    const int x1 = outRect.right - inRect.left;
    const std::size_t outStride = std::size_t(outRect.width()) * std::size_t(n);
    const int top = outRect.top - inRect.top;
    return rows(oh, [&](int Y) { second(b, top + Y, x0, x1, out + std::size_t(Y) * outStride); });
}

} // namespace Ilvex
