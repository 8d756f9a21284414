#pragma once

// Gaussian blur of channels.
//
// Each axis is filtered by three passes of an extended box filter (a box of
// odd width with two extra outer taps of a smaller weight), run as a running
// sum, so the cost per sample does not depend on the radius. The variance of
// the three passes equals the Gaussian's.
//
// The blur works strip by strip (64 columns of the tile grid): a strip is
// read into a float line buffer, filtered down its length and written out
// transposed. The first pass (along y) fills a float work channel that holds
// the area turned on its side, the second (along x) runs down the strips of
// the work channel and lands in the destination in the source orientation.
// gaussianBlur without a progress keeps that work as the second pass's own
// line buffers instead of a channel; on one thread, with no uniform source
// tile, its first pass runs across whole rows in rings of rows and hands
// each tile row to the second pass as soon as it is done. Every path gives
// the same samples bit for bit.
// Uniform tiles are carried through as single values where the result is
// known to be uniform, and become shared uniform tiles of the output.

#include "datastorage/base/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::DataStorage {

class DataChannel;
class ProgressData;

// The filter of one blur: one record per axis.
struct GaussBoxParams {
    struct AxisParams {
        int32_t radius = 1;          // r: the outer taps sit at -r and +r
        int32_t passes = 3;          // box passes
        float innerDelta = 1.0f;     // change of the running sum per inner sample entering / leaving
        float outerWeight = 0.0f;    // weight of the two outer taps
        float innerWeight = 1.0f;    // weight of each of the 2r - 1 inner taps
        int32_t reachTiles = 1;      // tiles one box pass reaches: r / 64 + 1
        int32_t totalReachTiles = 1; // tiles all passes reach: passes * r / 64 + 1
        bool noBlur = true;          // the axis's sigma is (practically) 0
    };

    AxisParams x;
    AxisParams y;

    // Fills both records. A sigma that is 0 or less, or not a number, gives
    // the identity kernel (radius 1, inner weight 1, outer weight 0); sigmas
    // above kMaxSigma are taken as kMaxSigma; passes below 1 count as 1.
    void init(int passes, float sigmaX, float sigmaY);
    static AxisParams axis(int passes, float sigma);

    // Far beyond any image: keeps the radius arithmetic in range.
    static constexpr float kMaxSigma = 100000.0f;
};

// The buffers of one blur call for sample type T (uint8_t, uint16_t, float):
// two float line buffers and (for integer types) two conversion buffers of
// 64 x lineLength elements each (lineLength raised to whole 64 x 64 blocks),
// 16-byte aligned, the 64 running sums of a
// strip for each of up to four box passes in flight (64 floats apart), and
// the per-tile classification of the current strip. A failed
// allocation throws std::bad_alloc.
template <class T>
class BlurBuffers {
public:
    // clipSize: the clip rectangle's size (the longest strip); tileRange: the
    // source area's tile columns (left .. right) and rows (top .. bottom).
    BlurBuffers(const ISize& clipSize, const IRect& tileRange);
    ~BlurBuffers();
    BlurBuffers(const BlurBuffers&) = delete;
    BlurBuffers& operator=(const BlurBuffers&) = delete;

    // The larger side of the clip raised to a multiple of 4.
    int lineLength() const { return lineLength_; }
    const ISize& clipSize() const { return clipSize_; }
    const IRect& tileRange() const { return tileRange_; }

    // Makes the per-tile vectors hold at least n entries.
    void reserveTiles(int n);

    float* line[2] = {nullptr, nullptr};
    T* conversion[2] = {nullptr, nullptr}; // null for float
    float* accumulators = nullptr;         // 4 x 64 running sums
    // One entry (0 or 1) per tile of a strip.
    std::vector<uint8_t> marked;
    std::vector<uint8_t> settled;
    std::vector<uint8_t> idle;
    // The uniform value of each marked tile.
    std::vector<float> tileValues;

private:
    struct AlignedFree {
        void operator()(void* p) const noexcept;
    };
    using Block = std::unique_ptr<void, AlignedFree>;
    static Block allocate(size_t bytes);

    ISize clipSize_;
    IRect tileRange_;
    int lineLength_ = 0;
    Block blocks_[5];
};

// Blurs rect of src into dst (T = uint8_t, uint16_t or float: the type of
// both channels, else std::invalid_argument) with standard deviations
// sigma[0] along x and sigma[1] along y, in pixels. clip is the extent of
// valid source data (normally the whole channel); samples beyond it are
// replaced by the nearest sample inside it along the filtered axis. Only
// rect within clip (and within dst) is written. Integer results are rounded
// to the nearest integer (halves away from zero) and saturated to the type's
// range; float results are limited to 0..1 when clampToRange, else stored
// as computed. src and dst may be the same channel. The strips run on the
// worker pool; progress steps are made on the calling thread. A cancel
// leaves the strips finished so far in dst (with a progress the strips that
// write dst go one after another, so these are the strips counted so far).
template <class T>
void gaussianBlur(const DataChannel& src, DataChannel& dst, const float sigma[2], const IRect& rect,
                  const IRect& clip, ProgressData* progress, bool clampToRange);

// Blurs the rectangle at origin of the given size within an interleaved
// buffer of `channels` samples per pixel (T = uint8_t; strides in pixels,
// src and dst addressing pixel (0, 0) of their buffers) with the same box
// passes as the channel blur, along x and then along y over the rectangle;
// samples beyond its edges read the nearest edge sample. enabled holds one
// byte per channel (null: all); channels not enabled are copied. Results are
// rounded to the nearest integer (halves away from zero). Both sigmas 0 or
// less: the rectangle is copied (nothing when src is dst). work, when given,
// holds width x height floats; otherwise the rows are allocated here.
// With alphaChannel in 0 .. channels - 1 and more than one channel, the alpha
// is blurred first and every other enabled channel c gives B(c x a) / B(a)
// (a as a fraction of full scale; undivided where |B(a)| <= 1e-6); the
// blurred alpha is written when the alpha is enabled. src may equal dst.
// progress (nullable) counts two steps per blurred channel and is tested for
// cancellation before each; a cancel leaves the channels not yet written as
// they were. flag does not change 8-bit results.
template <class T>
void gaussianBlurBuffer(const T* src, int srcStride, T* dst, int dstStride, int channels, const uint8_t* enabled,
                        float sigmaX, float sigmaY, float* work, const IPoint& origin, const ISize& size,
                        ProgressData* progress, int flag, int alphaChannel);
template <>
void gaussianBlurBuffer<uint8_t>(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int channels,
                                 const uint8_t* enabled, float sigmaX, float sigmaY, float* work,
                                 const IPoint& origin, const ISize& size, ProgressData* progress, int flag,
                                 int alphaChannel);

// The source area of a blur: outputRect grown by the passes' reach along
// each axis, within clip.
IRect blurSourceArea(const GaussBoxParams& params, const IRect& outputRect, const IRect& clip);
// Tile columns (left .. right) and rows (top .. bottom) an area touches; at
// least one of each.
IRect blurTileRange(const IRect& area);
// Size of the float work channel for a source area's tile range: the
// tile-aligned area within clip, turned on its side.
ISize blurWorkSize(const IRect& tileRange, const IRect& clip);

// The two passes of one blur (the y pass into the work channel, the x pass
// into dst over outputRect) inside one progress stage. work is a float
// channel of at least blurWorkSize; the buffers were made for clip and the
// tile range of blurSourceArea. clip must start at (0, 0) and lie inside src,
// outputRect inside clip and dst.
// alphaIn (optional, source type): source samples are multiplied by it while
// read (integers: alpha x sample x the single-precision reciprocal of full
// scale). alphaOut (optional, float, dst's size): results are divided by it
// where its magnitude exceeds 1e-6.
template <class T>
void blurPasses(const DataChannel& src, DataChannel& dst, const DataChannel* alphaIn, const DataChannel* alphaOut,
                DataChannel& work, const GaussBoxParams& params, BlurBuffers<T>& buffers, const IRect& outputRect,
                const IRect& clip, ProgressData* progress, bool clampToRange);

// One pass over the strips of region (tile columns of the source), filtering
// along y within bounds, written transposed into target within window; a
// source point (x, y) lands at (y - offset.y, x - offset.x) of the target
// (offsets are multiples of 64). In is the source's sample type, Out the
// target's; one of them is float.
template <class In, class Out, class T>
void blurPass(const DataChannel& source, DataChannel& target, const DataChannel* alphaIn,
              const DataChannel* alphaOut, const GaussBoxParams::AxisParams& axis, BlurBuffers<T>& buffers,
              const IRect& region, const IRect& bounds, const IRect& window, const IPoint& offset,
              ProgressData* progress, bool clampToRange);

// One box pass over the positions of strip tile `tile` (positions 64 * tile
// up to 64 * tile + 63, below length) for `columns` columns. Input position i,
// column k is in[64 * i + k]; positions outside 0 .. length - 1 read the
// nearest edge position. initAccumulators starts the running sums at the
// tile's first position as if everything before it equalled that position's
// sample. The output goes to out[64 * i + k], or with transposed to
// out[k * stride + i].
void boxBlurRows(const float* in, float* out, float* accumulators, const GaussBoxParams::AxisParams& axis,
                 int tile, int length, int columns, bool initAccumulators, bool transposed, int stride);
// The same recurrence, four columns per operation (all columns up to the
// next multiple of 4) and, transposed, four positions per store (up to the
// next multiple of 4 of length); identical results. in, out and
// accumulators are 16-byte aligned, stride a multiple of 4.
void boxBlurRowsSSE(const float* in, float* out, float* accumulators, const GaussBoxParams::AxisParams& axis,
                    int tile, int length, int columns, bool initAccumulators, bool transposed, int stride);

// The same with 256-bit operations (eight columns; groups of four for the
// rest) and with 512-bit operations (sixteen columns); identical results.
// Only where the processor has AVX, or AVX-512F (see boxBlurRowsKernel).
void boxBlurRowsAVX(const float* in, float* out, float* accumulators, const GaussBoxParams::AxisParams& axis,
                    int tile, int length, int columns, bool initAccumulators, bool transposed, int stride);
void boxBlurRowsAVX512(const float* in, float* out, float* accumulators, const GaussBoxParams::AxisParams& axis,
                       int tile, int length, int columns, bool initAccumulators, bool transposed, int stride);

// One position of one box pass across n columns that lie side by side
// (rows of the area rather than strips of 64): for each column k,
// v = (p1[k] - p2[k]) x innerDelta + ((p3[k] - p4[k]) x outerWeight + acc[k])
// goes to acc[k] and, unless out is null, to out[k], exactly as the row
// kernels compute it; p1 .. p4 hold the positions i + r - 1, i - r, i + r
// and i - r - 1. In the widest form up to AVX that boxBlurRowsLevel allows.
void boxAcross(const float* p1, const float* p2, const float* p3, const float* p4, float* acc, float* out, int n,
               const GaussBoxParams::AxisParams& axis);
using BoxAcrossKernel = void (*)(const float*, const float*, const float*, const float*, float*, float*, int,
                                 const GaussBoxParams::AxisParams&);
// The form boxAcross runs, to call many times.
BoxAcrossKernel boxAcrossKernel();
// The running sums at position 0 as the row kernels start them; rows holds
// the rows at positions 0 .. r - 1 (clamped to the line).
void initAcross(const float* const* rows, float* acc, int n, const GaussBoxParams::AxisParams& axis);

// The first pass of a one-thread blur over sixteen columns side by side, all
// of its box passes one behind the other down the rows (see streamColumns):
// what boxAcross and initAcross compute for these columns, with the running
// sums kept in registers through a band of rows and the source samples
// widened as they enter. Up to kStreamPasses box passes.
constexpr int kStreamPasses = 4;
template <class T>
struct StreamColumns {
    // Row 0 of the group's columns in the source tile that holds the rows
    // of the steps before `split`, and in the one below (the steps from
    // split on); source row y is read at source (or next) + 64 (y % 64).
    const T* source = nullptr;
    const T* next = nullptr;
    int split = 0;
    // The same rows of tiles whose rows a later call reads, asked for in
    // the cache as each row is read (the processor's prefetchers do not
    // follow the lines of a tile, which the heap places anywhere).
    const T* ahead = nullptr;
    const T* aheadNext = nullptr;
    int oy = 0;   // source row of position 0 (a multiple of 64)
    int last = 0; // the last position
    // The group's state between calls: the latest 2r + 2 rows of its
    // rings (ring 0: the source rows, ring j > 0: pass j - 1's rows), 16
    // floats of each ring per row, then pass j's running sums at
    // history + 16 ((kStreamPasses + 1)(2r + 2) + j). See streamHistoryFloats.
    float* history = nullptr;
    // The call's rows, shared by all groups: at least s1 - s0 + 2r + 2 rows
    // of 16 (passes + 1) floats.
    float* scratch = nullptr;
    // The last pass's position i, column k lands at strip[64 k + i % 64].
    float* strip = nullptr;
    // Instead of strip (which is then not written): the same position as an
    // 8-bit sample, rounded as narrowBlurRow rounds, at bytes[64 k + i % 64].
    // The last pass's positions of each call then start at a multiple of 8
    // and end at one less than a multiple of 8 or at the last position:
    // they go out eight at a time.
    uint8_t* bytes = nullptr;
};
// The floats of one group's history for radius r.
inline size_t streamHistoryFloats(int r)
{
    return size_t(16) * (size_t(kStreamPasses + 1) * size_t(2 * r + 2) + kStreamPasses);
}
template <class T>
using StreamColumnsKernel = void (*)(const StreamColumns<T>&, const GaussBoxParams::AxisParams&, int, int);
// The widest form the row kernels' level allows; null at the scalar level.
template <class T>
StreamColumnsKernel<T> streamColumnsKernel();

using BoxRowsKernel = void (*)(const float*, float*, float*, const GaussBoxParams::AxisParams&, int, int, int, bool,
                               bool, int);
// The widest row kernel the processor runs (scalar when cpuHasSSE is false),
// within the limit a test set.
BoxRowsKernel boxBlurRowsKernel();
// Its level (Testing::BoxRowsLevel).
int boxBlurRowsLevel();

namespace Testing {
enum BoxRowsLevel { BoxRowsScalar, BoxRowsSse, BoxRowsAvx, BoxRowsAvx512, BoxRowsWidest = BoxRowsAvx512 };
// Keeps the blur to the row kernels up to level (BoxRowsWidest: whatever
// the processor has, the default).
void limitBoxRows(int level);
// With true, every strip runs its box passes one after the other over the
// whole strip, as the long radii always do; false (the default) lets short
// radii run them interleaved, tile by tile.
void passByPass(bool on);
} // namespace Testing

// 8-bit samples widened to float, 16 at a time with AVX2: the first n
// rounded down to a multiple of 16, which it returns. Only where the
// processor has AVX2 (the blur's readers take it where canUseWideRows).
int widenBlurRowAVX2(const uint8_t* src, float* dst, int n);

// The 8-bit store of blurred rows: nearest integer (halves away from zero),
// saturated to 0 .. 255, NaN giving 0. narrowBlurRow runs the widest form:
// 32 samples at a time with AVX2 where canUseWideRows, then 16 and 8 with
// SSE2 (scalar at SIMD level 0); every form gives the same bytes.
void narrowBlurRow(const float* src, uint8_t* dst, int n);
// The AVX2 part alone: the first n rounded down to a multiple of 32, which
// it returns. Only where the processor has AVX2.
int narrowBlurRowAVX2(const float* src, uint8_t* dst, int n);
// The rounding the streamed one-thread blur applies as its last box pass
// leaves 8-bit samples (StreamColumns::bytes), in the form the row kernels'
// level takes: the first n rounded down to a multiple of 16, which it
// returns (0 at the scalar level, where nothing streams). The same bytes as
// narrowBlurRow for every float.
int narrowStreamedRow(const float* src, uint8_t* dst, int n);

// Copies rows 64 * strip up to min(64 * strip + 64, count) - 1 of src
// (columns 0 .. columns - 1) transposed: dst[i + j * dstStride] =
// src[j + i * srcStride].
void transposeStrip(const float* src, float* dst, int strip, int count, int columns, int srcStride,
                    int dstStride);

// target[i] = 1 when source[j] is set for every j within distance of i
// inside 0 .. count - 1 (positions outside do not count), else 0.
void erodeTileBits(uint8_t* target, const uint8_t* source, int count, int distance);

// Whether the vector row kernel may run: the processor reports SSE (CPUID
// leaf 1, EDX bit 25) and the process-wide SIMD level is not forced to 0.
bool cpuHasSSE();

} // namespace Ilvex::DataStorage
