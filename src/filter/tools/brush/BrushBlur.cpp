#include "filter/tools/brush/BrushRules.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "filter/tools/brush/BrushBlurRows.h"
#include "filter/tools/brush/GaussianKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex {

using namespace DataStorage;

void buildBlurKernels(BlurKernels& table, double blurRadius)
{
    table.kernels[0].clear();
    for (int i = 1; i < BlurKernels::Count; ++i)
        makeGaussianKernel(table.kernels[std::size_t(i)], BlurKernels::MaxLength, float(i * blurRadius / 255.0));
}

int blurHalfWidth(double blurRadius)
{
    const long r = std::isfinite(blurRadius) ? std::lround(6.0 * std::clamp(blurRadius, -1000.0, 1000.0)) : 0;
    const int half = r < 3 ? 1 : int((r + 1) / 2);
    return std::min(half, 64);
}

namespace {

// The columns blurred together: a whole number of tiles, aligned to them.
// The rows a column sum reads (up to the longest kernel, BlurKernels::MaxLength,
// of BlockWidth floats and the reach on each side, 40 to 70 KB) stay in the
// second-level cache, close enough for the sums, which wait on their
// additions more than on their loads; the columns within the reach of a
// block's sides are summed for both blocks, and each row of a block sets up
// its runs once: the wider the block, the less of both (eight tiles did
// better than four, sixteen no better than eight).
constexpr int BlockWidth = 8 * TileSize;

// Kernel indices of n coverage levels v (old: the applied levels, or null):
// usable[v / 257] where v differs from old, else 0. With identity (usable[k]
// is k for every k), eight levels at a time with SSE2: v / 257 is
// (v x 65281) >> 24 for every 16-bit v (32 at a time with AVX2 where the
// processor has it). Returns the OR of the indices, or 1 for any of them.
// simd: the SIMD level is at least 1, avx2: the processor has AVX2 too (both
// asked once by the caller, not for every row).
std::uint8_t kernelIndices(std::uint8_t* k, const std::uint16_t* v, const std::uint16_t* old, int n,
                           const std::array<std::uint8_t, BlurKernels::Count>& usable, bool identity, bool simd,
                           bool avx2)
{
    std::uint8_t seen = 0;
    int x = 0;
#if defined(__SSE2__)
    if (identity && simd) {
        bool wide = false;
        if (avx2)
            x = BrushBlurRows::kernelIndicesAvx2(k, v, old, n, wide);
        seen = wide ? 1 : 0;
        const __m128i magic = _mm_set1_epi16(short(65281));
        __m128i any = _mm_setzero_si128();
        for (; x + 16 <= n; x += 16) {
            const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x));
            const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x + 8));
            __m128i q0 = _mm_srli_epi16(_mm_mulhi_epu16(v0, magic), 8);
            __m128i q1 = _mm_srli_epi16(_mm_mulhi_epu16(v1, magic), 8);
            if (old) {
                q0 = _mm_andnot_si128(
                    _mm_cmpeq_epi16(v0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(old + x))), q0);
                q1 = _mm_andnot_si128(
                    _mm_cmpeq_epi16(v1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(old + x + 8))), q1);
            }
            const __m128i bytes = _mm_packus_epi16(q0, q1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(k + x), bytes);
            any = _mm_or_si128(any, bytes);
        }
        seen |= _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xffff ? 1 : 0;
    }
#endif
    // Levels up to 256 give kernel 0 (256 / 257); one unchanged since the
    // last call gives 0 too.
    if (old)
        for (; x < n; ++x) {
            const std::uint8_t kernel = v[x] != old[x] ? usable[std::size_t(v[x] / 257)] : std::uint8_t(0);
            k[x] = kernel;
            seen |= kernel;
        }
    else
        for (; x < n; ++x) {
            const std::uint8_t kernel = usable[std::size_t(v[x] / 257)];
            k[x] = kernel;
            seen |= kernel;
        }
    return seen;
}

// The end of the run of value k in row that continues at from.
int runEnd(const std::uint8_t* row, int from, int to, std::uint8_t k)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi8(char(k));
    for (; x + 16 <= to; x += 16) {
        const int same =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), key));
        if (same != 0xffff)
            return x + __builtin_ctz(unsigned(~same));
    }
#endif
    while (x < to && row[x] == k)
        ++x;
    return x;
}

// Whether none of the n values from p is 0.
bool noneZero(const std::uint8_t* p, int n)
{
    int x = 0;
#if defined(__SSE2__)
    __m128i least = _mm_set1_epi8(char(0xff));
    for (; x + 16 <= n; x += 16)
        least = _mm_min_epu8(least, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) != 0)
        return false;
#endif
    for (; x < n; ++x)
        if (!p[x])
            return false;
    return true;
}

// What the kernel indices of one tile in a block's row of tiles hold:
// touched, one that is not 0; whole, a whole tile of them, none 0.
struct TileMarks {
    bool touched = false;
    bool whole = false;
};

// The kernel index of every output sample, 0 where the work value stays:
// where the coverage did not change since the last blur or is 256 or less.
// Tiles the two coverages share did not change. Worked out for one block's
// row of tiles at a time, just before it is blurred: its indices are read
// while still in the cache, and no index of the whole rectangle is kept.
class StripIndices {
public:
    StripIndices(const BlurKernels& table, const DataChannel& coverage, const DataChannel& applied)
        : table_(table), coverage_(coverage), applied_(applied),
          comparable_(applied.size() == coverage.size() && applied.type() == ChannelType_UInt16),
          simd_(getSimdLevel() >= 1), avx2_(simd_ && BrushBlurRows::hasAvx2())
    {
        // Kernel 0 and the empty ones leave the sample alone.
        identity_ = true;
        for (int i = 0; i < BlurKernels::Count; ++i) {
            usable_[std::size_t(i)] = table.kernels[std::size_t(i)].empty() ? 0 : std::uint8_t(i);
            identity_ &= i == 0 || usable_[std::size_t(i)] == i;
        }
        usable_[0] = 0;
    }

    // The indices of rows [top, bottom) of one row of tiles, columns [x0,
    // x1) of one block: sample (x, y)'s at rows + (y - top) x BlockWidth +
    // (x - x0). rowAny[y - top] tells whether row y has one that is not 0,
    // marks[t] what tile t of the block (from x0's on) holds. Returns
    // whether any index is not 0; where none is, rows is left as it was.
    bool fill(int x0, int x1, int top, int bottom, std::uint8_t* rows, std::uint8_t* rowAny, TileMarks* marks) const
    {
        std::fill_n(rowAny, bottom - top, std::uint8_t(0));
        const int ty = top >> TileShift, tx0 = x0 >> TileShift, tx1 = (x1 - 1) >> TileShift;
        const IRect strip(x0, top, x1, bottom);
        const auto at = [&](int x, int y) {
            return rows + std::size_t(y - top) * std::size_t(BlockWidth) + std::size_t(x - x0);
        };
        const auto fillArea = [&](const IRect& area, std::uint8_t kernel) {
            for (int y = area.top; y < area.bottom; ++y)
                std::memset(at(area.left, y), kernel, std::size_t(area.width()));
        };
        bool any = false;
        // Tiles of index 0 only are filled once another has one that is not.
        bool zeros[BlockWidth / TileSize] = {};
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int slot = ty * coverage_.tilesX() + tx;
            const IRect area = coverage_.validTileRect(slot).intersected(strip);
            TileMarks& mark = marks[tx - tx0];
            mark = TileMarks{};
            const int kernel = uniformKernel(slot);
            if (kernel >= 0) {
                if (kernel == 0) {
                    zeros[tx - tx0] = true;
                    continue;
                }
                fillArea(area, std::uint8_t(kernel));
                std::fill(rowAny + (area.top - top), rowAny + (area.bottom - top), std::uint8_t(1));
                mark = TileMarks{true, area.width() == TileSize && area.height() == TileSize};
                any = true;
                continue;
            }
            DataChannel::TileReadOnly c(&coverage_, slot);
            // An applied tile of one level up to 256 needs no comparing: a
            // level equal to it gives kernel 0 anyway.
            bool compare = comparable_;
            if (compare && applied_.isTileUniform(slot)) {
                std::uint16_t u;
                applied_.tileValue(slot, &u);
                compare = u > 256;
            }
            DataChannel::TileReadOnly a(compare ? &applied_ : &coverage_, compare ? slot : -1);
            const std::uint16_t* cov = c.dataAs<std::uint16_t>();
            const std::uint16_t* old = compare ? a.dataAs<std::uint16_t>() : nullptr;
            bool touched = false;
            if (identity_ && avx2_ && area.width() % 32 == 0) {
                // The tile's rows in one call.
                std::uint8_t seen[TileSize];
                const int row = (area.top & TileMask) * TileSize + (area.left & TileMask);
                BrushBlurRows::kernelIndicesAvx2Rows(at(area.left, area.top), BlockWidth, cov + row,
                                                     old ? old + row : nullptr, TileSize, area.height(),
                                                     area.width(), seen);
                for (int y = area.top; y < area.bottom; ++y) {
                    rowAny[y - top] |= seen[y - area.top];
                    touched |= seen[y - area.top] != 0;
                }
            } else {
                for (int y = area.top; y < area.bottom; ++y) {
                    const int row = (y & TileMask) * TileSize + (area.left & TileMask);
                    if (kernelIndices(at(area.left, y), cov + row, old ? old + row : nullptr, area.width(), usable_,
                                      identity_, simd_, avx2_)) {
                        rowAny[y - top] = 1;
                        touched = true;
                    }
                }
            }
            if (!touched) {
                zeros[tx - tx0] = true;
                continue;
            }
            // A whole tile of blurred samples: its old values need not be
            // copied first.
            bool whole = area.width() == TileSize && area.height() == TileSize;
            for (int y = area.top; y < area.bottom && whole; ++y)
                whole = noneZero(at(area.left, y), TileSize);
            mark = TileMarks{true, whole};
            any = true;
        }
        if (any)
            for (int tx = tx0; tx <= tx1; ++tx)
                if (zeros[tx - tx0])
                    fillArea(coverage_.validTileRect(ty * coverage_.tilesX() + tx).intersected(strip), 0);
        return any;
    }

private:
    // The kernel of every sample of a tile where it is one for all of
    // them (0 where none changes), else -1.
    int uniformKernel(int slot) const
    {
        if (comparable_ && coverage_.tileAt(slot) == applied_.tileAt(slot))
            return 0;
        if (!coverage_.isTileUniform(slot))
            return -1;
        std::uint16_t v;
        coverage_.tileValue(slot, &v);
        if (v <= 256)
            return 0;
        if (comparable_ && applied_.isTileUniform(slot)) {
            // Two different values (equal ones would share one tile).
            const int kernel = v / 257;
            return table_.kernels[std::size_t(kernel)].empty() ? 0 : kernel;
        }
        return -1;
    }

    const BlurKernels& table_;
    const DataChannel& coverage_;
    const DataChannel& applied_;
    bool comparable_;
    bool simd_, avx2_;
    bool identity_ = true;
    // usable_[k]: k when kernel k blurs, else 0.
    std::array<std::uint8_t, BlurKernels::Count> usable_{};
};
// The sum of kernel k's weights that fall inside [lo, hi) around p.
float usedWeight(const std::vector<float>& k, int p, int lo, int hi)
{
    const int r = int(k.size()) / 2;
    float s = 0.0f;
    for (int d = std::max(-r, lo - p); d <= std::min(r, hi - 1 - p); ++d)
        s += k[std::size_t(d + r)];
    return s;
}

void copyFloats(float* dst, const float* src, int n)
{
    std::memcpy(dst, src, sizeof(float) * std::size_t(n));
}

// The widest widening of T samples the processor runs.
template <class T>
auto widening()
{
    using Widen = void (*)(float*, const T*, int);
    if constexpr (std::is_same_v<T, float>) {
        return Widen(&copyFloats);
    } else {
        if (getSimdLevel() < 1)
            return Widen(&BrushBlurRows::widenScalar);
        return BrushBlurRows::hasAvx2() ? Widen(&BrushBlurRows::widenAvx2) : Widen(&BrushBlurRows::widenSse2);
    }
}

// The widest store of blurred T samples the processor runs, picked once.
template <class T>
auto storing()
{
    using Store = void (*)(T*, const float*, const std::uint8_t*, int);
    if constexpr (std::is_same_v<T, std::uint8_t>)
        if (getSimdLevel() >= 1 && BrushBlurRows::hasAvx2())
            return Store(&BrushBlurRows::storeBlurredAvx2);
    return Store(&BrushBlurRows::storeBlurred);
}

// Writes the blurred samples of the output rectangle, one block of tile
// columns at a time, and within it one row of tiles after the other: the
// start mask's rows are widened for the block and the widest kernel's reach
// around it as the output rows reach them, so the rows a column sum reads
// stay in the cache from one output row to the next, and each
// output row goes into the block's tiles as soon as it is done. Each output
// row is cut into runs of one kernel (a run ends at the
// block's side too); a run is blurred as a separable pass: the vertical sums
// of the columns it reads (dy ascending), then the horizontal sum over them
// (dx ascending), both clipped to the input. A sample's sums depend only on
// its position and kernel, never on its neighbours' runs or the blocks.
template <class T>
void blurOf(const BlurKernels& table, const DataChannel& startMask, DataChannel& workMask, const IRect& in,
            const IRect& out, const StripIndices& indices)
{
    // Half of the longest kernel: no sum reads further from its row.
    int reach = 0;
    for (const std::vector<float>& k : table.kernels)
        reach = std::max(reach, int(k.size()) / 2);
    // Rows of whole, aligned vectors (eight floats): a block's source
    // starts and ends on them, and its column sums start on one.
    constexpr int Lanes = 8;
    const auto alignDown = [](int x) { return x & ~(Lanes - 1); };
    const auto alignUp = [](int x) { return (x + Lanes - 1) & ~(Lanes - 1); };
    // The source rows of a block, widened as the rows blurred reach them, in
    // a ring: a pair of rows reads at most 2 x reach + 2 of them, the rows
    // widened last (no more, to keep the ring small in the cache). They are
    // written and read while still there; every sample read was written
    // first.
    const int ringRows = 2 * reach + 2;
    // How far ahead of the rows widened their tiles' rows are fetched.
    constexpr int PrefetchRows = 8;
    const std::size_t srcMax = std::size_t(alignUp(BlockWidth + 2 * reach) + Lanes) * std::size_t(ringRows);
    std::vector<DataChannel::TileReadOnly> cursors(std::size_t((BlockWidth + 2 * reach + 2 * Lanes) / TileSize + 2),
                                                   DataChannel::TileReadOnly(&startMask, -1));
    const auto widen = widening<T>();
    const auto store = storing<T>();
    const auto srcStore = std::make_unique_for_overwrite<float[]>(srcMax + 16);
    float* const srcData =
        reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(srcStore.get()) + 63) & ~std::uintptr_t(63));
    // The blurred samples of the row or two rows at hand (row y at y & 1):
    // each row goes into the mask's tiles as soon as it is done, while it is
    // in the first-level cache; a row of tiles' worth of results would push
    // the source rows out of the cache.
    const auto result = std::make_unique_for_overwrite<float[]>(std::size_t(2) * BlockWidth);
    // The writers of a block's tiles in the row of tiles at hand, with the
    // columns of each that the output rectangle covers.
    struct TileOut {
        DataChannel::TileReadWrite write;
        int left, width;
    };
    std::vector<TileOut> outs(std::size_t(BlockWidth / TileSize),
                              TileOut{DataChannel::TileReadWrite(&workMask, -1, 1), 0, 0});
    // The column sums of two rows, each held twice half a cache line apart
    // (the horizontal sums read each vector from the copy it does not cross
    // a line in): four buffers on cache lines, the twins 8 floats further.
    const std::size_t columnsSize = std::size_t(alignUp(BlockWidth + 2 * reach + Lanes + 2) + 16);
    const auto columnStore = std::make_unique_for_overwrite<float[]>(4 * columnsSize + 16);
    float* const columnData =
        reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(columnStore.get()) + 63) & ~std::uintptr_t(63));
    float* const columns[2] = {columnData, columnData + columnsSize};
    float* const twins[2] = {columnData + 2 * columnsSize + 8, columnData + 3 * columnsSize + 8};
    // The column sums go into their twins as they are stored.
    const BrushBlurRows::WeightedSumCopy weightedSum = BrushBlurRows::weightedSumCopy();
    const BrushBlurRows::WeightedSumPairCopy weightedSumPair = BrushBlurRows::weightedSumPairCopy();
    const BrushBlurRows::WeightedMeanTwin weightedMean = BrushBlurRows::weightedMeanTwin();
    // The columns each tap of the horizontal sums reads, for buffer b: kept
    // from one row to the next while the kernel's length and the first
    // column stay (as they do down a block's rows of one kernel).
    struct Taps {
        int r = -1, start = 0;
        const float* even[BlurKernels::MaxLength + 1];
        const float* odd[BlurKernels::MaxLength + 1];
    };
    Taps taps[2];
    // The sum of each kernel's weights, the first time it is needed.
    std::array<float, BlurKernels::Count> fullWeights;
    std::array<bool, BlurKernels::Count> fullKnown{};
    const auto fullWeight = [&](int kernel) {
        if (!fullKnown[std::size_t(kernel)]) {
            const std::vector<float>& k = table.kernels[std::size_t(kernel)];
            const int r = int(k.size()) / 2;
            fullWeights[std::size_t(kernel)] = usedWeight(k, 0, -r, r + 1);
            fullKnown[std::size_t(kernel)] = true;
        }
        return fullWeights[std::size_t(kernel)];
    };
    // The kernel indices of the block's row of tiles at hand, which rows
    // have one that is not 0 and what its tiles hold.
    const auto indexData = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(TileSize) * BlockWidth);
    std::uint8_t rowAny[TileSize];
    TileMarks marks[BlockWidth / TileSize];

    // One block of tile columns at a time, down all the rows of tiles: each
    // source row is widened once per block (not once more for every row of
    // tiles its reach crosses into), and the block's tiles of the start mask
    // are read in one pass down.
    for (int bx0 = out.left; bx0 < out.right;) {
        const int bx1 = std::min(out.right, (bx0 & ~(BlockWidth - 1)) + BlockWidth);
        // Samples beyond the input but in the mask are read (its columns'
        // sums are never used) to keep the vectors aligned.
        const IRect srcRect(alignDown(std::max(in.left, bx0 - reach)), in.top,
                            std::min(startMask.width(), alignUp(std::min(in.right, bx1 + reach))), in.bottom);
        const int srcW = alignUp(srcRect.width());
        const int tx0 = srcRect.left >> TileShift, tx1 = (srcRect.right - 1) >> TileShift;
        // The next row to widen and its place in the ring.
        int nextRow = in.top, nextSlot = in.top % ringRows, cursorRow = -1;
        int stripTop = out.top;
        // Rows [from, to) of the source at hand (those before from are
        // no longer read).
        const auto widenRows = [&](int from, int to) {
            if (from > nextRow) {
                nextRow = from;
                nextSlot = from % ringRows;
            }
            for (; nextRow < to; ++nextRow) {
                const int y = nextRow, ty = y >> TileShift;
                float* dst = srcData + std::size_t(nextSlot) * std::size_t(srcW);
                if (++nextSlot == ringRows)
                    nextSlot = 0;
                for (int tx = tx0; tx <= tx1; ++tx) {
                    DataChannel::TileReadOnly& tile = cursors[std::size_t(tx - tx0)];
                    if (ty != cursorRow)
                        tile.switchTo(ty * startMask.tilesX() + tx);
                    const int l = std::max(srcRect.left, tx << TileShift);
                    const int r = std::min(srcRect.right, (tx + 1) << TileShift);
                    const T* from = tile.dataAs<T>() + (y & TileMask) * TileSize + (l & TileMask);
                    widen(dst + (l - srcRect.left), from, r - l);
#if defined(__SSE2__)
                    // The tile's row some rows on, asked for now: each tile
                    // is a stream of its own, one line per row for 8-bit
                    // samples, too many streams side by side for the
                    // processor to foresee them all.
                    if ((y & TileMask) + PrefetchRows < TileSize && tile.dataAs<T>())
                        for (std::size_t b = 0; b < sizeof(T) * std::size_t(r - l); b += 64)
                            _mm_prefetch(reinterpret_cast<const char*>(from + PrefetchRows * TileSize) + b,
                                         _MM_HINT_T0);
#endif
                }
                cursorRow = ty;
            }
        };

        // Row y's run [x0, x1) of kernel k (half length r) from its
        // column sums of buffer b and its twin, which start at column left.
        const auto rowPass = [&](int y, int x0, int x1, int kernel, int b, int left) {
            const float* cols = columns[b];
            const float* twin = twins[b];
            const std::vector<float>& k = table.kernels[std::size_t(kernel)];
            const int r = int(k.size()) / 2;
            float* sum = result.get() + std::size_t(y & 1) * BlockWidth + (x0 - bx0);
            // Samples at least r from the input's sides read the whole
            // kernel; the others its clipped share, in the same order.
            const int inner0 = std::clamp(in.left + r, x0, x1), inner1 = std::clamp(in.right - r, inner0, x1);
            // The weights: full inside, clipped within r of the input's sides.
            const float full = fullWeight(kernel);
            const float rowWeight =
                y - r >= in.top && y + r < in.bottom ? full : usedWeight(k, y, in.top, in.bottom);
            const float innerWeight = rowWeight * full;
            // A vector at float k of cols is within a line where k % 16
            // is at most 8, of twin where it is 8 or more (or 0); the
            // vectors of a step alternate between k and k + 8.
            Taps& t = taps[b];
            const int start = inner0 - r - left;
            if (t.r != r || t.start != start) {
                t.r = r;
                t.start = start;
                for (int j = 0; j < 2 * r + 1; ++j) {
                    const int at = start + j;
                    t.even[j] = ((at & 15) <= 8 ? cols : twin) + at;
                    t.odd[j] = (((at + 8) & 15) <= 8 ? cols : twin) + at;
                }
            }
            weightedMean(sum + (inner0 - x0), t.even, t.odd, k.data(), 2 * r + 1, inner1 - inner0,
                         innerWeight != 0.0f ? innerWeight : 1.0f);
            // The weights used are summed in the same loop, in usedWeight's
            // order.
            auto clipped = [&](int x) {
                float a = 0.0f, used = 0.0f;
                for (int dx = std::max(-r, in.left - x); dx <= std::min(r, in.right - 1 - x); ++dx) {
                    const float kw = k[std::size_t(dx + r)];
                    a += kw * cols[std::size_t(x + dx - left)];
                    used += kw;
                }
                const float w = rowWeight * used;
                sum[x - x0] = a / (w != 0.0f ? w : 1.0f);
            };
            for (int x = x0; x < inner0; ++x)
                clipped(x);
            for (int x = inner1; x < x1; ++x)
                clipped(x);
        };
        // Row y's indices from the block's first column on (within the row
        // of tiles at hand).
        int indexTop = out.top;
        const auto indexRow = [&](int y) -> const std::uint8_t* {
            return indexData.get() + std::size_t(y - indexTop) * BlockWidth;
        };
        const auto changed = [&](int y) { return rowAny[y - indexTop] != 0; };
        // rows[0 .. count - 1]: the ring's rows y0 onwards from column x,
        // counted back from the next row to widen (a division per row would
        // cost more than the rest of setting them up).
        const auto srcRows = [&](const float** rows, int y0, int count, int x) {
            int slot = nextSlot - (nextRow - y0);
            if (slot < 0)
                slot += ringRows;
            // The rows up to the ring's end, then those from its start: two
            // straight runs, no wrap test carried from row to row.
            const float* const first = srcData + (x - srcRect.left);
            const int before = std::min(count, ringRows - slot);
            const float* at = first + std::size_t(slot) * std::size_t(srcW);
            for (int j = 0; j < before; ++j, at += srcW)
                rows[j] = at;
            at = first;
            for (int j = before; j < count; ++j, at += srcW)
                rows[j] = at;
        };

        for (; stripTop < out.bottom;) {
            const int stripBottom = std::min(out.bottom, (stripTop & ~TileMask) + TileSize);
            indexTop = stripTop;
            if (!indices.fill(bx0, bx1, stripTop, stripBottom, indexData.get(), rowAny, marks)) {
                stripTop = stripBottom;
                continue;
            }
            const int srcTop = std::max(in.top, stripTop - reach);
            const int srcBottom = std::min(in.bottom, stripBottom + reach);

            // Only tiles with a recomputed sample are written; the others keep
            // sharing their tiles.
            std::size_t open = 0;
            const int ty = stripTop >> TileShift;
            for (int tx = bx0 >> TileShift; tx <= (bx1 - 1) >> TileShift; ++tx) {
                const TileMarks& mark = marks[tx - (bx0 >> TileShift)];
                if (!mark.touched)
                    continue;
                const int slot = ty * workMask.tilesX() + tx;
                const IRect area = workMask.validTileRect(slot).intersected(out);
                // A whole tile of blurred samples: its old values are not
                // copied first.
                TileOut& o = outs[open++];
                if (mark.whole)
                    o.write.switchToOverwrite(slot, IRect(0, 0, TileSize, TileSize));
                else
                    o.write.switchTo(slot);
                o.left = area.left;
                o.width = area.width();
            }
            // Row y's blurred samples into the open tiles.
            const auto flush = [&](int y) {
                const std::uint8_t* k = indexRow(y);
                const float* res = result.get() + std::size_t(y & 1) * BlockWidth;
                for (std::size_t i = 0; i < open; ++i) {
                    const TileOut& o = outs[i];
                    T* dst = o.write.template dataAs<T>() + (y & TileMask) * TileSize + (o.left & TileMask);
                    store(dst, res + (o.left - bx0), k + (o.left - bx0), o.width);
                }
            };

            for (int y = stripTop; y < stripBottom; ++y) {
                if (!changed(y))
                    continue;
                const std::uint8_t* row = indexRow(y);
                widenRows(std::max(srcTop, y - reach), std::min(srcBottom, y + reach + 2));
                // Two rows with the same runs in the block go together: the
                // rows their column sums share are read once.
                const bool pair = y + 1 < stripBottom && changed(y + 1) &&
                                  std::memcmp(row, indexRow(y + 1),
                                              std::size_t(bx1 - bx0)) == 0;
                for (int x0 = bx0; x0 < bx1;) {
                    const int kernel = row[x0 - bx0];
                    const int x1 = bx0 + runEnd(row, x0 + 1 - bx0, bx1 - bx0, std::uint8_t(kernel));
                    if (!kernel) {
                        x0 = x1;
                        continue;
                    }
                    const std::vector<float>& k = table.kernels[std::size_t(kernel)];
                    const int r = int(k.size()) / 2;
                    // The column sums from the aligned column at or before the
                    // first one needed.
                    const int left = srcRect.left + alignDown(std::max(x0 - r, in.left) - srcRect.left);
                    const int cw = std::min(x1 + r, in.right) - left;
                    const float* rows[BlurKernels::MaxLength + 2];
                    if (pair && y - r >= in.top && y + 1 + r < in.bottom) {
                        srcRows(rows, y - r, 2 * r + 2, left);
                        weightedSumPair(columns[0], columns[1], twins[0], twins[1], rows, k.data(), 2 * r + 1, cw);
                        rowPass(y, x0, x1, kernel, 0, left);
                        rowPass(y + 1, x0, x1, kernel, 1, left);
                    } else {
                        for (int yy = y; yy <= (pair ? y + 1 : y); ++yy) {
                            const int dy0 = std::max(-r, in.top - yy), dy1 = std::min(r, in.bottom - 1 - yy);
                            srcRows(rows, yy + dy0, dy1 - dy0 + 1, left);
                            weightedSum(columns[0], twins[0], rows, k.data() + (dy0 + r), dy1 - dy0 + 1, cw);
                            rowPass(yy, x0, x1, kernel, 0, left);
                        }
                    }
                    x0 = x1;
                }
                flush(y);
                if (pair)
                    flush(++y);
            }
            for (std::size_t i = 0; i < open; ++i)
                outs[i].write.release();
            stripTop = stripBottom;
        }
        bx0 = bx1;
    }
}

} // namespace

void applyBlurRule(const BlurKernels& table, double blurRadius, const DataChannel& startMask, DataChannel& workMask,
                   const DataChannel& coverage, DataChannel& appliedCoverage, const IRect& rect)
{
    const IRect maskRect(0, 0, startMask.width(), startMask.height());
    const IRect out = rect.intersected(maskRect)
                          .intersected(IRect(0, 0, workMask.width(), workMask.height()))
                          .intersected(IRect(0, 0, coverage.width(), coverage.height()));
    if (!out.isEmpty() && coverage.type() == ChannelType_UInt16 && startMask.type() == workMask.type()) {
        const int half = blurHalfWidth(blurRadius);
        const IRect in = IRect(out.left - half, out.top - half, out.right + half, out.bottom + half).intersected(maskRect);
        const StripIndices indices(table, coverage, appliedCoverage);
        switch (workMask.type()) {
        case ChannelType_UInt8: blurOf<std::uint8_t>(table, startMask, workMask, in, out, indices); break;
        case ChannelType_UInt16: blurOf<std::uint16_t>(table, startMask, workMask, in, out, indices); break;
        case ChannelType_Float: blurOf<float>(table, startMask, workMask, in, out, indices); break;
        default: break;
        }
    }
    if (appliedCoverage.size() == coverage.size() && appliedCoverage.type() == coverage.type())
        copyRect(appliedCoverage, coverage, rect, rect.topLeft());
}

} // namespace Ilvex
