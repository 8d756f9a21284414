/*
 * Does the sample arithmetic of the RAW development. The processors handle one channel at a time
 * and get blocks of tile memory through process1, which ForEachRun cuts into runs of neighbouring
 * samples. The tile workers mix several channels: they hold one cursor per channel, and WalkTiles
 * moves all cursors to the same tile before the pixels are computed. A worker whose channels do
 * not fit ends up with no cursors, and its Run then does nothing. The SSE paths take four samples
 * at once and leave the rest of a run to scalar code.
 */
#include "document/fileformat/raw/RawProcessors.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <QMutexLocker>

#include <emmintrin.h>

#include <cstdint>

namespace Ilvex::Document::FileFormat {


using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// Both the width and height of a tile, and the distance in samples between two rows inside it.
constexpr int kTile = 64;

// Calls body(offset, count) for every run of samples of the block: one run
// of 64 x rows for a block as wide as the tile, else one run per row.
template <class Body>
void ForEachRun(const ISize& size, Body&& body)
{
    // Rows lie 64 samples apart even in a narrower block. A 64 x 64 block is one run of 4096,
    // while a 10 x 3 block gives runs of 10 at offsets 0, 64 and 128, so that the samples in
    // between stay untouched.
    if (size.width == kTile) {
        body(0, kTile * size.height);
        return;
    }
    for (int y = 0; y < size.height; ++y)
        body(y * kTile, size.width);
}

// Visits the tiles under rect (clipped to the channel size) row by row; for
// each: one progress step, switchTo(tile number), then run(offset, count)
// for the samples inside rect, then the cancel test.
template <class Switch, class Run>
void WalkTiles(IRect rect, const DataChannel& channel, ProgressData* progress, Switch&& switchTo, Run&& run)
{
    rect = rect.intersected(IRect(0, 0, channel.width(), channel.height()));
    if (rect.isEmpty())
        return;
    // The right and bottom edges are exclusive and round up to whole tiles. For left 60 and right
    // 130 the tiles are 0 to 2, with columns 60..63, 0..63 and 0..1 of them inside the rectangle.
    const int tx0 = rect.left / kTile, tx1 = (rect.right + kTile - 1) / kTile;
    const int ty0 = rect.top / kTile, ty1 = (rect.bottom + kTile - 1) / kTile;
    const DataStorage::ProgressStage stage(progress);
    if (progress) {
        // The total and the count are reset together under the mutex, so another thread that takes
        // it does not see a new total with an old count.
        const QMutexLocker lock(&progress->mutex);
        progress->total = (tx1 - tx0) * (ty1 - ty0);
        progress->done = 0;
    }
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            if (progress)
                progress->step();
            // Tiles are numbered row by row. One number is used for all cursors of a worker, so
            // its channels must have the same size.
            switchTo(ty * channel.tilesX() + tx);
            const int x0 = std::max(rect.left, tx * kTile) - tx * kTile;
            const int x1 = std::min(rect.right, tx * kTile + kTile) - tx * kTile;
            const int y0 = std::max(rect.top, ty * kTile) - ty * kTile;
            const int y1 = std::min(rect.bottom, ty * kTile + kTile) - ty * kTile;
            // Full-width rows follow each other without gaps and can be joined into one run.
            if (x0 == 0 && x1 == kTile)
                run(y0 * kTile, kTile * (y1 - y0));
            else
                for (int y = y0; y < y1; ++y)
                    run(y * kTile + x0, x1 - x0);
            // The test comes after a tile is finished, so a cancel leaves whole tiles done and the
            // rest as they were. Nothing is returned; the caller has to check for the cancel
            // itself.
            if (DataStorage::isCancelled(progress))
                return;
        }
}

inline float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // NaN gives 0
}

inline void Apply3(const std::array<float, 9>& m, float& r, float& g, float& b)
{
    // The results overwrite the inputs, so the old values are copied first; otherwise the second
    // row would already see the new r.
    const float x = r, y = g, z = b;
    r = m[0] * x + m[1] * y + m[2] * z;
    g = m[3] * x + m[4] * y + m[5] * z;
    b = m[6] * x + m[7] * y + m[8] * z;
}

// Write cursors on Red, Green and Blue; empty when one is missing.
std::vector<DataChannel::TileReadWrite> RgbCursors(PixelPlane& plane)
{
    std::vector<DataChannel::TileReadWrite> cursors;
    if (!plane.hasChannel(ChannelId_Red) || !plane.hasChannel(ChannelId_Green)
        || !plane.hasChannel(ChannelId_Blue))
        return cursors;
    // The workers read the samples as floats, so another type also gives an empty list.
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        if (plane.channelType(id) != DataStorage::ChannelType_Float)
            return cursors;
    // With the space reserved, adding a cursor does not move those already made.
    cursors.reserve(3);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        cursors.emplace_back(*plane.channelForWrite(id));
    return cursors;
}

// Releases the last cursor first. Leaving it to the vector would not fix an order, as the standard
// does not specify one for destroying its elements.
void ReleaseReversed(std::vector<DataChannel::TileReadWrite>& cursors)
{
    for (auto it = cursors.rbegin(); it != cursors.rend(); ++it)
        it->release();
}

} // namespace

// Flattens the matrix row by row into floats; at() takes the column first. Cells the matrix lacks
// stay 0 and surplus ones are dropped, so a 3 x 3 matrix read as 3 x 4 gets a fourth column of
// zeros.
template <int Rows, int Columns>
std::array<float, Rows * Columns> MatrixCoefficients(const DataStorage::RawMatrix& m)
{
    std::array<float, Rows * Columns> c{};
    for (int i = 0; i < Rows && i < m.height(); ++i)
        for (int j = 0; j < Columns && j < m.width(); ++j)
            c[std::size_t(i * Columns + j)] = float(m.at(j, i));
    return c;
}

// The template body is in this source file, so other files can link only the sizes instantiated
// here.
template std::array<float, 9> MatrixCoefficients<3, 3>(const DataStorage::RawMatrix&);
template std::array<float, 12> MatrixCoefficients<3, 4>(const DataStorage::RawMatrix&);

// ---- processors ----

void ProcessingWhiteBalance::process1(void* out, const void* in1, const ISize& size, int)
{
    // Each sample is read before the same position is written, so out and in1 may be the same
    // memory, as in the white balance step.
    float* o = static_cast<float*>(out);
    const float* in = static_cast<const float*>(in1);
    ForEachRun(size, [&](int offset, int count) {
        for (int i = offset; i < offset + count; ++i)
            o[i] = in[i] * factor_;
    });
}

namespace {

// The table at four inputs, the arithmetic of raw_1d_table::Interpolate;
// false (nothing stored) when one of them is out of its range, for the
// caller to take them one by one, where the error is thrown.
bool Interpolate4(const DataStorage::raw_1d_table& table, __m128 x, float out[4])
{
    const float count = float(table.Count());
    const __m128 y = _mm_mul_ps(_mm_set1_ps(count), x);
    // Tested before the conversion to integers, which has no valid result for huge values. NaN
    // fails both comparisons and so counts as outside.
    const __m128 inside = _mm_and_ps(_mm_cmpge_ps(y, _mm_set1_ps(-1.0f)), _mm_cmplt_ps(y, _mm_set1_ps(count + 1.0f)));
    if (_mm_movemask_ps(inside) != 15)
        return false;
    const __m128i index = _mm_cvttps_epi32(y);
    alignas(16) std::int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
    // A second test on the integers guards the table access, since count + 1 can be rounded when
    // held as a float.
    for (const std::int32_t k : i)
        if (k < 0 || unsigned(k) > table.Count())
            return false;
    // With 4 intervals, x = 0.625 gives y = 2.5: index 2, fraction 0.5, hence the mean of entries
    // 2 and 3. For x = 1 the index is Count() and the entry after it is read with weight 0, so the
    // table has to hold that entry too.
    const __m128 fract = _mm_sub_ps(y, _mm_cvtepi32_ps(index));
    const float* v = table.Values();
    const __m128 v0 = _mm_setr_ps(v[i[0]], v[i[1]], v[i[2]], v[i[3]]);
    const __m128 v1 = _mm_setr_ps(v[i[0] + 1], v[i[1] + 1], v[i[2] + 1], v[i[3] + 1]);
    _mm_storeu_ps(out, _mm_add_ps(_mm_mul_ps(v0, _mm_sub_ps(_mm_set1_ps(1.0f), fract)), _mm_mul_ps(v1, fract)));
    return true;
}

} // namespace

void ProcessingToneCurve::process1(void* out, const void* in1, const ISize& size, int)
{
    float* o = static_cast<float*>(out);
    const float* in = static_cast<const float*>(in1);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    ForEachRun(size, [&](int offset, int count) {
        int i = offset;
        // Runs may start at any column, so loads and stores are the unaligned kind.
        for (; i + 4 <= offset + count; i += 4) {
            const __m128 v = _mm_loadu_ps(in + i);
            // Clamp01: v > 0 ? min(v, 1) : 0, NaN to 0.
            if (!Interpolate4(*table_, _mm_and_ps(_mm_cmpgt_ps(v, zero), _mm_min_ps(v, one)), o + i))
                break;
        }
        // Takes the last one to three samples of a run, and also everything from a group of four
        // that Interpolate4 turned down, since i has not moved past it.
        for (; i < offset + count; ++i)
            o[i] = table_->Interpolate(Clamp01(in[i]));
    });
}

ProcessingGamma::ProcessingGamma(const DataStorage::raw_1d_function& encoding, unsigned intervals)
    : table_(intervals)
{
    // The curve is evaluated only here; afterwards each sample costs one interpolation, however
    // slow the curve function is.
    table_.Fill(encoding);
}

ProcessingGamma::~ProcessingGamma() = default;

void ProcessingGamma::process1(void* out, const void* in1, const ISize& size, int)
{
    std::uint16_t* o = static_cast<std::uint16_t*>(out);
    const float* in = static_cast<const float*>(in1);
    // Truncates instead of rounding: 0.5 gives 32767. The limits are tested before the conversion,
    // since a value outside the 16-bit range has no defined result there.
    const auto encode = [](float y) { return y < 0.0f ? 0 : y > 1.0f ? 65535 : std::uint16_t(y * 65535.0f); };
    ForEachRun(size, [&](int offset, int count) {
        int i = offset;
        for (; i + 4 <= offset + count; i += 4) {
            float y[4];
            if (!Interpolate4(table_, _mm_loadu_ps(in + i), y))
                break; // the one-by-one path throws
            for (int k = 0; k < 4; ++k)
                o[i + k] = encode(y[k]);
        }
        for (; i < offset + count; ++i)
            o[i] = encode(table_.Interpolate(in[i]));
    });
}

template <int InputType>
void ProcessingLinearize<InputType>::process1(void* out, const void* in1, const ISize& size, int)
{
    using Input = std::conditional_t<InputType == -2, std::uint16_t, float>;
    float* o = static_cast<float*>(out);
    const Input* in = static_cast<const Input*>(in1);
    // A missing table and an empty one are treated alike: the output is filled with 0.
    const std::size_t n = table_ ? table_->size() : 0;
    ForEachRun(size, [&](int offset, int count) {
        for (int i = offset; i < offset + count; ++i) {
            if (n == 0) {
                o[i] = 0.0f;
                continue;
            }
            std::size_t index;
            if constexpr (InputType == -2) {
                // A table shorter than 65536 entries answers larger samples with its last entry.
                index = std::min<std::size_t>(in[i], n - 1);
            } else {
                // Compared as floats before any conversion: NaN and negative
                // values take the first entry, large ones the last.
                const float v = in[i];
                // A float sample is used as a table position and loses its fraction: 100.9 reads
                // entry 100.
                index = v >= float(n - 1) ? n - 1 : v > 0.0f ? std::size_t(v) : 0;
            }
            // Samples darker than the black level would turn negative and are set to 0.
            const float value = (*table_)[index] - offset_;
            o[i] = value > 0.0f ? value : 0.0f;
        }
    });
}

// Linearize uses these two versions from another source file, so they have to be instantiated
// here.
template class ProcessingLinearize<-2>;
template class ProcessingLinearize<-3>;

// ---- tile workers ----

MatrixTileWorker3::MatrixTileWorker3(PixelPlane& plane, const DataStorage::RawMatrix& m)
    : MatrixTileWorker3(plane, m, false)
{}

// The shared constructor behind the plain and the clamped form. The cursors are taken here and
// held for the worker's whole life, so the worker should end before its plane is swapped or read
// elsewhere.
MatrixTileWorker3::MatrixTileWorker3(PixelPlane& plane, const DataStorage::RawMatrix& m, bool clamped)
    : cursors_(RgbCursors(plane)), m_(MatrixCoefficients<3, 3>(m)), clamped_(clamped)
{}

MatrixTileWorker3::~MatrixTileWorker3()
{
    ReleaseReversed(cursors_);
}

void MatrixTileWorker3::Run(const IRect& rect, ProgressData* progress)
{
    // Happens when Red, Green or Blue is missing or not float; the plane then stays unchanged
    // without an error.
    if (cursors_.empty())
        return;
    WalkTiles(
        rect, *cursors_[0].channel(), progress,
        [&](int tile) {
            for (DataChannel::TileReadWrite& c : cursors_)
                c.switchTo(tile);
        },
        [&](int offset, int count) {
            float* r = cursors_[0].dataAs<float>() + offset;
            float* g = cursors_[1].dataAs<float>() + offset;
            float* b = cursors_[2].dataAs<float>() + offset;
            // Four pixels at a time, the same products and sums in the same
            // order as Apply3 and Clamp01.
            __m128 m[9];
            for (int k = 0; k < 9; ++k)
                m[k] = _mm_set1_ps(m_[std::size_t(k)]);
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
            const auto clamp = [&](__m128 v) { return _mm_and_ps(_mm_cmpgt_ps(v, zero), _mm_min_ps(v, one)); };
            int i = 0;
            for (; i + 4 <= count; i += 4) {
                // All three inputs are loaded before the first store, because the results go back
                // into the same channels.
                const __m128 x = _mm_loadu_ps(r + i), y = _mm_loadu_ps(g + i), z = _mm_loadu_ps(b + i);
                __m128 out[3];
                for (int k = 0; k < 3; ++k)
                    out[k] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[3 * k], x), _mm_mul_ps(m[3 * k + 1], y)),
                                        _mm_mul_ps(m[3 * k + 2], z));
                if (clamped_)
                    for (__m128& v : out)
                        v = clamp(v);
                _mm_storeu_ps(r + i, out[0]);
                _mm_storeu_ps(g + i, out[1]);
                _mm_storeu_ps(b + i, out[2]);
            }
            // The remaining one to three pixels; the formula has to match the vector code, or a
            // pixel's result would depend on its place in the run.
            for (; i < count; ++i) {
                Apply3(m_, r[i], g[i], b[i]);
                if (clamped_) {
                    r[i] = Clamp01(r[i]);
                    g[i] = Clamp01(g[i]);
                    b[i] = Clamp01(b[i]);
                }
            }
        });
}

MatrixTileWorker4To3::MatrixTileWorker4To3(const PixelPlane& src, PixelPlane& dst, const DataStorage::RawMatrix& m)
    : m_(MatrixCoefficients<3, 4>(m))
{
    // This order is also the column order of the matrix: Green uses the first coefficient of a
    // row, Yellow the fourth.
    const ChannelId in[4] = {ChannelId_Green, ChannelId_Cyan,
                             ChannelId_Magenta, ChannelId_Yellow};
    for (ChannelId id : in)
        if (src.channelType(id) != DataStorage::ChannelType_Float)
            return;
    // One tile number serves both planes, so they must be equally large. Any early return leaves
    // the cursor lists empty, which Run takes as "nothing to do".
    if (src.size() != dst.size())
        return;
    targets_ = RgbCursors(dst);
    if (targets_.empty())
        return;
    sources_.reserve(4);
    for (ChannelId id : in)
        sources_.emplace_back(*src.channel(id));
}

MatrixTileWorker4To3::~MatrixTileWorker4To3()
{
    ReleaseReversed(targets_);
}

void MatrixTileWorker4To3::Run(const IRect& rect, ProgressData* progress)
{
    if (sources_.empty() || targets_.empty())
        return;
    WalkTiles(
        rect, *targets_[0].channel(), progress,
        [&](int tile) {
            for (DataChannel::TileReadOnly& c : sources_)
                c.switchTo(tile);
            for (DataChannel::TileReadWrite& c : targets_)
                c.switchTo(tile);
        },
        [&](int offset, int count) {
            const float* g = sources_[0].dataAs<float>() + offset;
            const float* c = sources_[1].dataAs<float>() + offset;
            const float* mg = sources_[2].dataAs<float>() + offset;
            const float* y = sources_[3].dataAs<float>() + offset;
            float* out[3] = {targets_[0].dataAs<float>() + offset, targets_[1].dataAs<float>() + offset,
                             targets_[2].dataAs<float>() + offset};
            // Row k of the matrix starts at m_[k * 4] and gives output channel k. The sources are
            // separate channels, so no copies are needed.
            for (int i = 0; i < count; ++i)
                for (int k = 0; k < 3; ++k)
                    out[k][i] = m_[k * 4] * g[i] + m_[k * 4 + 1] * c[i] + m_[k * 4 + 2] * mg[i] + m_[k * 4 + 3] * y[i];
        });
}

// The inverse is computed once for the whole plane; the matrix must be invertible, since RollOff
// returns to camera colours through it.
HighlightTileWorker::HighlightTileWorker(PixelPlane& plane, const DataStorage::RawMatrix& m)
    : m_(MatrixCoefficients<3, 3>(m)), inverse_(MatrixCoefficients<3, 3>(DataStorage::MatrixInvert(m)))
{
    cursors_ = RgbCursors(plane);
}

HighlightTileWorker::~HighlightTileWorker()
{
    ReleaseReversed(cursors_);
}

void HighlightTileWorker::RollOff(float rgb[3], const std::array<float, 9>& m, const std::array<float, 9>& inverse)
{
    const float s = rgb[0] * rgb[0] + rgb[1] * rgb[1] + rgb[2] * rgb[2];
    // Written as a negation so that NaN also leaves the pixel alone.
    if (!(s > 1.5f))
        return;
    // Everything scales with the excess t, so the change starts smoothly at the limit, where t = 0
    // gives a green factor of 1 and k = 1. For (1, 1, 1) the sum is 3 and t = 1.5: green doubles,
    // and k = 1 / 2.125, about 0.47.
    const float t = s - 1.5f;
    rgb[1] *= t / 1.5f + 1.0f;
    const float k = 1.0f / (0.5f * t * t + 1.0f);
    Apply3(m, rgb[0], rgb[1], rgb[2]);
    // Pulls each ProPhoto component towards 4, more strongly as k shrinks: with k = 0.47 a value
    // of 1 becomes 4 - 3 x 0.47 = 2.59.
    for (int i = 0; i < 3; ++i)
        rgb[i] = 4.0f - (4.0f - rgb[i]) * k;
    // Back to camera colours, because CameraToProPhoto applies the matrix again later.
    Apply3(inverse, rgb[0], rgb[1], rgb[2]);
}

void HighlightTileWorker::Run(const IRect& rect, ProgressData* progress)
{
    if (cursors_.empty())
        return;
    WalkTiles(
        rect, *cursors_[0].channel(), progress,
        [&](int tile) {
            for (DataChannel::TileReadWrite& c : cursors_)
                c.switchTo(tile);
        },
        [&](int offset, int count) {
            float* r = cursors_[0].dataAs<float>() + offset;
            float* g = cursors_[1].dataAs<float>() + offset;
            float* b = cursors_[2].dataAs<float>() + offset;
            // Most pixels lie inside the sphere: four at a time are let
            // through when none of them is outside it (the same sums as
            // RollOff's test).
            const __m128 limit = _mm_set1_ps(1.5f);
            for (int i = 0; i < count; ++i) {
                // The group test runs only at multiples of four. If one pixel of a group is
                // outside, all four go one by one through RollOff, which leaves the inner ones
                // unchanged.
                if ((i & 3) == 0 && i + 4 <= count) {
                    const __m128 x = _mm_loadu_ps(r + i), y = _mm_loadu_ps(g + i), z = _mm_loadu_ps(b + i);
                    const __m128 s =
                        _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
                    if (_mm_movemask_ps(_mm_cmpgt_ps(s, limit)) == 0) {
                        // Together with the loop's own increment this moves on by four pixels.
                        i += 3;
                        continue;
                    }
                }
                float p[3] = {r[i], g[i], b[i]};
                RollOff(p, m_, inverse_);
                r[i] = p[0];
                g[i] = p[1];
                b[i] = p[2];
            }
        });
}

} // namespace Ilvex::Document::FileFormat
