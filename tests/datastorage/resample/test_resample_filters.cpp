// Bilinear and bicubic rectangle resampling, checked against a plain untiled
// model of the mapping rules on whole-image arrays.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/resample/ResampleFilterRows.h"
#include "datastorage/resample/ResampleFilters.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

enum class Kind { Bilinear, Bicubic };

template <class T>
Image<T> randomImage(int w, int h, std::mt19937& rng)
{
    Image<T> im(w, h);
    for (T& v : im.px) {
        if constexpr (std::is_integral_v<T>)
            v = T(std::uniform_int_distribution<int>(0, std::numeric_limits<T>::max())(rng));
        else
            // Some values outside 0 ... 1 so that the clamps are exercised.
            v = T(std::uniform_real_distribution<double>(-0.1, 1.1)(rng));
    }
    return im;
}

// ---- Reference model: the formulas evaluated per destination sample. ----

float position(int i, int srcExtent, int dstExtent)
{
    const float s = float(srcExtent) / float(dstExtent);
    const float p = (float(i) + 0.5f) * s - 0.5f;
    return std::max(0.0f, p);
}

float keys(float x)
{
    if (x < 1.0f)
        return (((x * 1.25f) + 0.75f) + (-3.0f)) * x * x + 1.0f;
    return ((((x + (-5.0f)) * (-0.75f)) * x) + (-6.0f)) * x + 3.0f;
}

template <class T>
T outputOf(float v)
{
    if constexpr (std::is_integral_v<T>) {
        const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
        long q = long(r);
        q = std::clamp<long>(q, 0, std::numeric_limits<T>::max());
        return T(q);
    } else {
        return T(std::clamp(v, 0.0f, 1.0f));
    }
}

// One destination sample of the model, and whether every source sample its
// taps read holds one value (then the kernel may fill the sample with that
// value, passed through the output rule, instead of interpolating).
template <class T>
struct ModelSample {
    bool written = false;
    T value{};
    bool oneValue = false;
    T tapValue{};
};

// The interpolation formulas for every destination sample of Dc, without any
// shortcut: the result must not depend on how the destination is tiled.
template <class T>
void referenceResample(Kind kind, Image<ModelSample<T>>& out, const Image<T>& src, const IRect& dr, const IRect& sr)
{
    const IRect Dc = dr.intersected(IRect(0, 0, out.w, out.h));
    const IRect Sc = sr.intersected(IRect(0, 0, src.w, src.h));
    if (Dc.isEmpty())
        return;
    const long long W = dr.width(), H = dr.height(), w = sr.width(), h = sr.height();
    auto clampX = [&](long long x) { return int(std::clamp<long long>(x, 0, src.w - 1)); };
    auto clampY = [&](long long y) { return int(std::clamp<long long>(y, 0, src.h - 1)); };

    auto sample = [&](int x, int y, ModelSample<T>& m) {
        const float px = position(x - dr.left, int(w), int(W));
        const float py = position(y - dr.top, int(h), int(H));
        const int ix = int(px), iy = int(py);
        const float fx = px - float(ix), fy = py - float(iy);
        std::vector<T> taps;
        if (kind == Kind::Bilinear) {
            const long long r0 = sr.top + iy, c0 = sr.left + ix;
            if (r0 < Sc.top || r0 >= Sc.bottom || c0 + 1 < Sc.left || c0 >= Sc.right)
                return;
            // Inside the source channel the second sample is the neighbour
            // (also just outside sr); at the channel border the last again.
            const T s00 = src.at(clampX(c0), clampY(r0)), s01 = src.at(clampX(c0 + 1), clampY(r0));
            const T s10 = src.at(clampX(c0), clampY(r0 + 1)), s11 = src.at(clampX(c0 + 1), clampY(r0 + 1));
            taps = {s00, s01, s10, s11};
            const float w00 = (1 - fy) * (1 - fx), w01 = (1 - fy) * fx, w10 = fy * (1 - fx), w11 = fy * fx;
            if constexpr (std::is_same_v<T, double>) {
                const double sum = ((s00 * double(w00) + s01 * double(w01)) + s10 * double(w10)) + s11 * double(w11);
                m.value = double(std::clamp(float(sum), 0.0f, 1.0f));
            } else {
                m.value = outputOf<T>(((float(s00) * w00 + float(s01) * w01) + float(s10) * w10) + float(s11) * w11);
            }
        } else {
            const long long sy = sr.top + iy, sx = sr.left + ix;
            if (sy < Sc.top || sy >= Sc.bottom || sx < Sc.left || sx >= Sc.right)
                return;
            const float wx[4] = {keys(fx + 1), keys(fx), keys(1 - fx), keys(2 - fx)};
            const float wy[4] = {keys(fy + 1), keys(fy), keys(1 - fy), keys(2 - fy)};
            float acc = 0.0f;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const T s = src.at(clampX(sx - 1 + i), clampY(sy - 1 + j));
                    taps.push_back(s);
                    if constexpr (std::is_same_v<T, double>)
                        acc = float(double(acc) + (s * double(wx[i])) * double(wy[j]));
                    else
                        acc = acc + (float(s) * wx[i]) * wy[j];
                }
            if constexpr (std::is_same_v<T, double>)
                m.value = double(std::clamp(acc, 0.0f, 1.0f));
            else
                m.value = outputOf<T>(acc);
        }
        m.written = true;
        m.oneValue = std::all_of(taps.begin(), taps.end(),
                                 [&](T t) { return std::memcmp(&t, &taps[0], sizeof(T)) == 0; });
        if constexpr (std::is_same_v<T, double>)
            m.tapValue = double(std::clamp(float(taps[0]), 0.0f, 1.0f));
        else
            m.tapValue = outputOf<T>(float(taps[0]));
    };

    for (int y = Dc.top; y < Dc.bottom; ++y)
        for (int x = Dc.left; x < Dc.right; ++x)
            sample(x, y, out.at(x, y));
}

template <class T>
bool run(Kind kind, DataChannel& dst, const DataChannel& src, const IRect& dr, const IRect& sr,
         ProgressData* p = nullptr)
{
    return kind == Kind::Bilinear ? resampleBilinear(dst, src, dr, sr, p) : resampleBicubic(dst, src, dr, sr, p);
}

template <class T>
class ResampleFiltersTyped : public ::testing::Test {};

using SampleTypes = ::testing::Types<uint8_t, uint16_t, float, double>;
TYPED_TEST_SUITE(ResampleFiltersTyped, SampleTypes);

struct MapCase {
    const char* name;
    ISize srcSize;
    ISize dstSize;
    IRect srcRect;
    IRect dstRect;
};

const MapCase kCases[] = {
    {"enlarge", {130, 67}, {201, 150}, {0, 0, 130, 67}, {0, 0, 201, 150}},
    {"reduce", {130, 67}, {61, 29}, {0, 0, 130, 67}, {0, 0, 61, 29}},
    {"reduce by 1.5", {200, 150}, {133, 100}, {0, 0, 200, 150}, {0, 0, 133, 100}},
    {"same size", {130, 67}, {130, 67}, {0, 0, 130, 67}, {0, 0, 130, 67}},
    {"mixed, offset inside", {130, 67}, {150, 90}, {10, 5, 50, 60}, {3, 7, 140, 39}},
    {"rects reach outside", {130, 67}, {150, 80}, {-5, -3, 138, 70}, {-7, 3, 140, 90}},
    {"enlarge from one outside", {130, 67}, {100, 80}, {-1, -1, 20, 15}, {0, 0, 100, 80}},
    {"column 1 x n", {1, 67}, {5, 130}, {0, 0, 1, 67}, {0, 0, 5, 130}},
    {"column n reduced", {1, 67}, {1, 20}, {0, 0, 1, 67}, {0, 0, 1, 20}},
    {"row n x 1", {130, 1}, {67, 3}, {0, 0, 130, 1}, {0, 0, 67, 3}},
    {"row enlarged", {130, 1}, {260, 1}, {0, 0, 130, 1}, {0, 0, 260, 1}},
    {"src rect inside wider channel", {130, 67}, {70, 70}, {60, 20, 62, 22}, {0, 0, 70, 70}},
};

// The source rectangle that a destination part A maps from: start rounded
// down, end rounded up.
IRect sourceRectOf(const IRect& A, const IRect& dr, const IRect& sr)
{
    const long long W = dr.width(), H = dr.height(), w = sr.width(), h = sr.height();
    return IRect(int(sr.left + (A.left - dr.left) * w / W), int(sr.top + (A.top - dr.top) * h / H),
                 int(sr.left + ((A.right - dr.left) * w + W - 1) / W),
                 int(sr.top + ((A.bottom - dr.top) * h + H - 1) / H));
}

// Uniform source patches with noise around them. The first is large, so that
// whole destination tiles read nothing else; the other two are exactly the
// source rectangle of one destination tile, so that the interpolation of
// that tile's outer samples reaches the noise next to the patch.
enum class Patch { Large, FirstTileSource, SecondTileSource };

template <class T>
void putPatch(Patch patch, Image<T>& src, const MapCase& c)
{
    IRect p(0, 0, std::min(src.w, 45), std::min(src.h, 40));
    if (patch != Patch::Large) {
        const IRect Dc = c.dstRect.intersected(IRect(0, 0, c.dstSize.width, c.dstSize.height));
        const int tx = Dc.left / 64 * 64, ty = Dc.top / 64 * 64;
        IRect A = IRect(tx, ty, tx + 64, ty + 64).intersected(Dc);
        if (patch == Patch::SecondTileSource) {
            const IRect candidates[] = {IRect(tx + 64, ty + 64, tx + 128, ty + 128),
                                        IRect(tx + 64, ty, tx + 128, ty + 64), IRect(tx, ty + 64, tx + 64, ty + 128)};
            for (const IRect& t : candidates)
                if (!(A = t.intersected(Dc)).isEmpty())
                    break;
            if (A.isEmpty())
                return;
        }
        p = sourceRectOf(A, c.dstRect, c.srcRect).intersected(IRect(0, 0, src.w, src.h));
    }
    for (int y = p.top; y < p.bottom; ++y)
        for (int x = p.left; x < p.right; ++x)
            src.at(x, y) = src.px[0];
}

TYPED_TEST(ResampleFiltersTyped, MatchesUntiledModel)
{
    using T = TypeParam;
    std::mt19937 rng(1234);
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic})
        for (Patch patch : {Patch::Large, Patch::FirstTileSource, Patch::SecondTileSource})
            for (const MapCase& c : kCases) {
                SCOPED_TRACE(std::string(c.name) + (kind == Kind::Bilinear ? " bilinear" : " bicubic") + " patch " +
                             std::to_string(int(patch)));
                Image<T> src = randomImage<T>(c.srcSize.width, c.srcSize.height, rng);
                putPatch(patch, src, c);
                const Image<T> before = randomImage<T>(c.dstSize.width, c.dstSize.height, rng);
                DataChannel srcCh = toChannel(src);
                DataChannel dstCh = toChannel(before);
                ASSERT_TRUE(run<T>(kind, dstCh, srcCh, c.dstRect, c.srcRect));

                Image<ModelSample<T>> model{before.w, before.h, std::vector<ModelSample<T>>(before.px.size())};
                referenceResample(kind, model, src, c.dstRect, c.srcRect);
                const Image<T> got = fromChannel<T>(dstCh);
                int bad = 0;
                for (int y = 0; y < got.h && bad < 5; ++y)
                    for (int x = 0; x < got.w && bad < 5; ++x) {
                        const ModelSample<T>& m = model.at(x, y);
                        const T g = got.at(x, y);
                        // Bit for bit: the kernel and the model follow the
                        // same single-precision order.
                        bool ok;
                        if (!m.written)
                            ok = sameBits(g, before.at(x, y));
                        else if (sameBits(g, m.value))
                            ok = true;
                        else
                            // Where every tap reads one value the interpolated
                            // result is that value up to the rounding of the
                            // weights (which vanishes for integer samples); the
                            // kernel may store the value itself.
                            ok = std::is_floating_point_v<T> && m.oneValue && sameBits(g, m.tapValue) &&
                                 std::fabs(double(m.value) - double(m.tapValue)) <= 1e-6;
                        if (!ok) {
                            ADD_FAILURE() << "at " << x << "," << y << ": " << double(g) << " expected "
                                          << (m.written ? double(m.value) : double(before.at(x, y)));
                            ++bad;
                        }
                    }
            }
}

// Compares a kernel result with the model bit for bit; where every tap reads
// one value a float result may be that value (see MatchesUntiledModel).
// Returns the number of mismatches (the first few are reported).
template <class T>
int countModelMismatches(const Image<T>& got, const Image<T>& before, const Image<ModelSample<T>>& model)
{
    int bad = 0;
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x) {
            const ModelSample<T>& m = model.at(x, y);
            const T g = got.at(x, y);
            bool ok;
            if (!m.written)
                ok = sameBits(g, before.at(x, y));
            else
                ok = sameBits(g, m.value) || (std::is_floating_point_v<T> && m.oneValue && sameBits(g, m.tapValue) &&
                                              std::fabs(double(m.value) - double(m.tapValue)) <= 1e-6);
            if (!ok && ++bad <= 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << double(g) << " expected "
                              << (m.written ? double(m.value) : double(before.at(x, y)));
        }
    return bad;
}

// Random mappings over several destination tiles: strong reductions (the
// taps of neighbouring columns lie far apart), enlargements (they lie close
// together), odd widths, offsets and rectangles reaching outside both
// channels. Every result must match the model bit for bit with each of the
// row loops (SSE2, AVX2, AVX-512, as far as the processor has them), and on
// the worker pool (no progress object) as on the calling thread (with one).
TYPED_TEST(ResampleFiltersTyped, RandomMappingsMatchTheModelOnEveryPath)
{
    using T = TypeParam;
    std::mt19937 rng(4242);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    using ResampleRows::Testing::Level;
    struct Restore {
        ~Restore() { ResampleRows::Testing::limitRows(Level::Widest); }
    } restore;
    for (int trial = 0; trial < 24; ++trial) {
        const Kind kind = trial % 2 == 0 ? Kind::Bilinear : Kind::Bicubic;
        const int sw = uniform(1, 300), sh = uniform(1, 200);
        // Scale factors from 1/6 to 5: strong reductions, enlargements and
        // mild changes either way.
        const double fx = trial % 3 == 0   ? 1.0 / uniform(2, 6)
                          : trial % 3 == 1 ? uniform(11, 50) / 10.0
                                           : 1.0 + uniform(-9, 9) / 20.0;
        const double fy = trial % 4 < 2 ? fx : uniform(2, 50) / 10.0 / (trial % 4 == 2 ? 5.0 : 1.0);
        const int srw = std::max(1, sw - uniform(0, sw / 3)), srh = std::max(1, sh - uniform(0, sh / 3));
        const IRect sr = [&] {
            // Mostly inside, sometimes reaching past the channel.
            const int left = trial % 5 == 4 ? -uniform(0, 3) : uniform(0, sw - srw);
            const int top = trial % 5 == 4 ? -uniform(0, 3) : uniform(0, sh - srh);
            return IRect(left, top, left + srw + (trial % 5 == 4 ? uniform(0, 4) : 0), top + srh);
        }();
        const int dw = std::max(1, int(sr.width() * fx)) | 1, dh = std::max(1, int(sr.height() * fy));
        const IRect dr(trial % 7 == 6 ? -uniform(1, 40) : uniform(0, 9), uniform(0, 9), 0, 0);
        const IRect dstRect(dr.left, dr.top, dr.left + dw, dr.top + dh);
        const int cw = std::max(1, dstRect.right - uniform(0, 20)), ch = std::max(1, dstRect.bottom - uniform(0, 20));
        SCOPED_TRACE("trial " + std::to_string(trial) + (kind == Kind::Bilinear ? " bilinear" : " bicubic") + " src " +
                     std::to_string(sw) + "x" + std::to_string(sh) + " dst " + std::to_string(dw) + "x" +
                     std::to_string(dh));

        Image<T> src = randomImage<T>(sw, sh, rng);
        // A uniform patch, so that some tiles take the uniform shortcut.
        for (int y = 0; y < sh / 3; ++y)
            for (int x = 0; x < sw / 2; ++x)
                src.at(x, y) = src.px[0];
        const Image<T> before = randomImage<T>(cw, ch, rng);
        const DataChannel srcCh = toChannel(src);
        Image<ModelSample<T>> model{cw, ch, std::vector<ModelSample<T>>(before.px.size())};
        referenceResample(kind, model, src, dstRect, sr);

        for (Level level : {Level::Baseline, Level::Avx2, Level::Avx512})
            for (bool withProgress : {false, true}) {
                SCOPED_TRACE("rows up to level " + std::to_string(int(level)) +
                             (withProgress ? ", calling thread" : ", worker pool"));
                ResampleRows::Testing::limitRows(level);
                DataChannel dstCh = toChannel(before);
                ProgressData p;
                ASSERT_TRUE(run<T>(kind, dstCh, srcCh, dstRect, sr, withProgress ? &p : nullptr));
                ASSERT_EQ(countModelMismatches(fromChannel<T>(dstCh), before, model), 0);
            }
    }
}

// Sample values biased to the edges of the type: 0 and full scale (and
// their neighbours) for integers; for floats also -0, values outside
// 0 ... 1, NaN, infinities and a denormal; one sample in four random.
template <class T>
T edgeSample(std::mt19937& rng)
{
    const int pick = std::uniform_int_distribution<int>(0, 11)(rng);
    if constexpr (std::is_integral_v<T>) {
        constexpr int top = std::numeric_limits<T>::max();
        const int edges[] = {0, top, 0, top, 1, top - 1, 0, top, top / 2};
        return pick < 9 ? T(edges[pick]) : T(std::uniform_int_distribution<int>(0, top)(rng));
    } else {
        const T edges[] = {T(0),
                           T(1),
                           T(-0.0),
                           T(0),
                           T(1),
                           std::numeric_limits<T>::quiet_NaN(),
                           std::numeric_limits<T>::infinity(),
                           -std::numeric_limits<T>::infinity(),
                           std::numeric_limits<T>::denorm_min()};
        return pick < 9 ? edges[pick] : T(std::uniform_real_distribution<double>(-0.1, 1.1)(rng));
    }
}

// The cases of the edge-value tests: source rows spanning several tiles
// (strong reductions), one or two tiles (enlargements), odd widths and
// offsets, rectangles past the channels, one-sample images.
const MapCase kEdgeCases[] = {
    {"reduce by 4 over five tile columns", {301, 263}, {75, 65}, {0, 0, 301, 263}, {0, 0, 75, 65}},
    {"reduce by 9, odd offsets", {701, 150}, {77, 31}, {3, 5, 696, 150}, {1, 2, 78, 33}},
    {"reduce by 2.7", {397, 205}, {147, 76}, {0, 0, 397, 205}, {0, 0, 147, 76}},
    // Groups of eight columns whose taps reach into the next tile
    // column, rows on the last line of a tile, odd offsets and widths.
    {"reduce by 2.7, odd offsets", {500, 300}, {185, 111}, {7, 61, 500, 300}, {3, 1, 184, 90}},
    {"reduce by 3 from column 61", {400, 260}, {113, 66}, {61, 63, 400, 260}, {0, 0, 113, 66}},
    {"reduce by 1.25, odd widths", {333, 201}, {267, 161}, {0, 0, 333, 201}, {0, 0, 267, 161}},
    // Groups of columns spread over more than a tile line.
    {"reduce by 20", {1301, 130}, {65, 13}, {0, 0, 1301, 130}, {0, 0, 65, 13}},
    {"enlarge across, reduce down", {150, 400}, {301, 97}, {0, 0, 150, 400}, {0, 0, 301, 97}},
    {"enlarge by 1.5 across tile columns", {131, 97}, {197, 145}, {0, 0, 131, 97}, {0, 0, 197, 145}},
    {"enlarge by 7, offset", {40, 23}, {270, 150}, {1, 2, 39, 23}, {5, 3, 271, 153}},
    {"rects past both channels", {150, 130}, {140, 120}, {-9, -4, 160, 137}, {-6, -3, 133, 125}},
    {"one sample to many", {1, 1}, {67, 65}, {0, 0, 1, 1}, {0, 0, 67, 65}},
    {"many to one sample", {129, 67}, {1, 1}, {0, 0, 129, 67}, {0, 0, 1, 1}},
    {"one sample to one", {1, 1}, {1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}},
};

template <class T>
Image<T> edgeImage(ISize size, std::mt19937& rng)
{
    Image<T> im(size.width, size.height);
    for (T& v : im.px)
        v = edgeSample<T>(rng);
    return im;
}

// A source of edge values for case c (also in src) in which the tiles that
// uniform(slot) picks are uniform tiles of an edge value (no data of their
// own).
template <class T, class Pick>
DataChannel uniformTilesSource(const MapCase& c, std::mt19937& rng, Image<T>& src, const Pick& uniform)
{
    src = edgeImage<T>(c.srcSize, rng);
    DataChannel srcCh = toChannel(src);
    for (int slot = 0; slot < srcCh.tileCount(); ++slot) {
        if (!uniform(slot))
            continue;
        const T v = edgeSample<T>(rng);
        srcCh.setTileValue(slot, &v);
        const IRect t = srcCh.validTileRect(slot);
        for (int y = t.top; y < t.bottom; ++y)
            for (int x = t.left; x < t.right; ++x)
                src.at(x, y) = v;
    }
    return srcCh;
}

// The same with every fourth tile uniform.
template <class T>
DataChannel edgeSource(const MapCase& c, std::mt19937& rng, Image<T>& src)
{
    return uniformTilesSource<T>(c, rng, src, [](int slot) { return slot % 4 == 0; });
}

// The samples whose bits differ between a and b (other names b in the
// first three, reported as failures).
template <class T>
int bitDifferences(const Image<T>& a, const Image<T>& b, const char* other)
{
    int differ = 0;
    for (size_t i = 0; i < a.px.size(); ++i)
        if (!sameBits(a.px[i], b.px[i]) && ++differ <= 3)
            ADD_FAILURE() << "at " << i % size_t(a.w) << "," << i / size_t(a.w) << ": " << double(a.px[i]) << ", "
                          << other << " " << double(b.px[i]);
    return differ;
}

// Puts the row loops' test settings back to their defaults when it goes.
struct RowSettingsReset {
    ~RowSettingsReset()
    {
        using namespace ResampleRows::Testing;
        limitRows(Level::Widest);
        setBlockRead(BlockRead::Auto);
        setStreamedStores(StreamedStores::Auto);
        setLineReads(true);
    }
};

// The bilinear kernel takes its block rows one at a time out of the source
// tiles (asking for the rows further down ahead) when it reduces vertically;
// here it does so for every mapping. Its results must be those
// of the same rows over a copied block bit for bit, NaN included, and for
// integers those of the plain per-sample formula, over edge values on every
// row loop: source rows spanning several tiles (strong reductions), one or
// two tiles (enlargements), odd widths and offsets, rectangles past the
// channels, one-sample images, and uniform source tiles (no data of their
// own) next to data tiles. (Floats are left out of the model comparison:
// where NaN meets NaN or infinity the vector rows and the scalar formula
// may give NaNs of other signs.)
TYPED_TEST(ResampleFiltersTyped, BilinearRowsMatchTheModelOnEdgeValues)
{
    using T = TypeParam;
    using ResampleRows::Testing::Level;
    const RowSettingsReset reset;
    std::mt19937 rng(2718);
    for (const MapCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        Image<T> src;
        const DataChannel srcCh = edgeSource<T>(c, rng, src);
        const Image<T> before = edgeImage<T>(c.dstSize, rng);
        Image<ModelSample<T>> model{before.w, before.h, std::vector<ModelSample<T>>(before.px.size())};
        referenceResample(Kind::Bilinear, model, src, c.dstRect, c.srcRect);
        for (Level level : {Level::Baseline, Level::Avx2, Level::Avx512})
            for (bool withProgress : {false, true}) {
                SCOPED_TRACE("rows up to level " + std::to_string(int(level)) +
                             (withProgress ? ", calling thread" : ", worker pool"));
                ResampleRows::Testing::limitRows(level);
                Image<T> got[2];
                for (bool whole : {true, false}) {
                    using ResampleRows::Testing::BlockRead;
                    ResampleRows::Testing::setBlockRead(whole ? BlockRead::Whole : BlockRead::Rows);
                    DataChannel dstCh = toChannel(before);
                    ProgressData p;
                    ASSERT_TRUE(resampleBilinear(dstCh, srcCh, c.dstRect, c.srcRect, withProgress ? &p : nullptr));
                    got[whole] = fromChannel<T>(dstCh);
                }
                ASSERT_EQ(bitDifferences(got[0], got[1], "whole block"), 0);
                if constexpr (std::is_integral_v<T>) {
                    ASSERT_EQ(countModelMismatches(got[0], before, model), 0);
                }
            }
    }
}

// Destination rows written with streamed stores (around the caches, as for
// destinations far larger than them) must hold the bytes of the ordinary
// stores, NaN included, for both kernels on every row loop and both ways of
// reading the block: whole destination tile rows take the streamed stores,
// partial ones (odd offsets and widths, rectangles past the channel) the
// ordinary ones, next to each other. Destinations start as data tiles of
// edge values or as a fresh channel whose tiles are all shared.
TYPED_TEST(ResampleFiltersTyped, StreamedStoresWriteTheSameBytes)
{
    using T = TypeParam;
    using ResampleRows::Testing::BlockRead;
    using ResampleRows::Testing::Level;
    using ResampleRows::Testing::StreamedStores;
    const RowSettingsReset reset;
    std::mt19937 rng(1618);
    for (const MapCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        Image<T> src;
        const DataChannel srcCh = edgeSource<T>(c, rng, src);
        const Image<T> before = edgeImage<T>(c.dstSize, rng);
        for (Kind kind : {Kind::Bilinear, Kind::Bicubic})
            for (Level level : {Level::Baseline, Level::Avx2, Level::Avx512})
                for (BlockRead read : {BlockRead::Whole, BlockRead::Rows})
                    for (bool fresh : {false, true}) {
                        SCOPED_TRACE(std::string(kind == Kind::Bilinear ? "bilinear" : "bicubic") +
                                     ", rows up to level " + std::to_string(int(level)) +
                                     (read == BlockRead::Whole ? ", whole block" : ", block rows") +
                                     (fresh ? ", fresh destination" : ", data destination"));
                        ResampleRows::Testing::limitRows(level);
                        ResampleRows::Testing::setBlockRead(read);
                        Image<T> got[2];
                        for (bool streamed : {false, true}) {
                            ResampleRows::Testing::setStreamedStores(streamed ? StreamedStores::Always
                                                                              : StreamedStores::Never);
                            DataChannel dstCh = fresh ? DataChannel(c.dstSize, srcCh.type()) : toChannel(before);
                            ASSERT_TRUE(run<T>(kind, dstCh, srcCh, c.dstRect, c.srcRect));
                            got[streamed] = fromChannel<T>(dstCh);
                        }
                        ASSERT_EQ(bitDifferences(got[0], got[1], "streamed"), 0);
                    }
    }
}

// Block rows taken one at a time are read straight out of the source tiles'
// lines (taps on both sides of a tile seam from both tiles) instead of out
// of a copy of the row: the bytes written must be those of the copied rows
// and, for integers, those of the plain per-sample formula. Over edge values
// and uniform source tiles, reductions and enlargements whose column groups
// straddle tile seams at odd offsets, odd widths, rectangles past the
// channels, with streamed and ordinary stores, on the worker pool and the
// calling thread.
TYPED_TEST(ResampleFiltersTyped, LineReadsWriteTheBytesOfCopiedRows)
{
    using T = TypeParam;
    using ResampleRows::Testing::BlockRead;
    using ResampleRows::Testing::StreamedStores;
    const RowSettingsReset reset;
    const MapCase seams[] = {
        {"reduce by 2.5 from column 37", {613, 301}, {245, 120}, {37, 11, 613, 301}, {0, 0, 231, 116}},
        {"reduce by 4, odd sizes", {1003, 259}, {251, 65}, {0, 0, 1003, 259}, {0, 0, 251, 65}},
        {"reduce by 1.1 across seams", {301, 257}, {273, 233}, {3, 0, 301, 257}, {1, 5, 271, 230}},
        {"enlarge by 1.5, odd offsets", {211, 150}, {320, 224}, {5, 3, 210, 149}, {3, 1, 311, 221}},
        {"enlarge by 3 past the channels", {90, 70}, {260, 200}, {-3, -2, 93, 71}, {-5, -4, 262, 205}},
        // Fractions that are multiples of 1/2 ... 1/16 (8-bit rows in
        // integers).
        {"reduce by 4 exactly, odd offsets", {1004, 263}, {251, 66}, {0, 3, 1004, 263}, {3, 1, 254, 66}},
        {"reduce by 2 exactly from column 61", {662, 140}, {301, 65}, {61, 10, 663, 140}, {0, 0, 301, 65}},
        {"enlarge by 2 exactly", {150, 97}, {300, 194}, {0, 0, 150, 97}, {0, 0, 300, 194}},
        {"enlarge by 8 exactly past the channels", {40, 30}, {330, 250}, {-1, -1, 40, 30}, {-4, -6, 324, 242}},
    };
    std::vector<MapCase> cases(std::begin(kEdgeCases), std::end(kEdgeCases));
    cases.insert(cases.end(), std::begin(seams), std::end(seams));
    std::mt19937 rng(3141);
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image<T> src;
        const DataChannel srcCh = edgeSource<T>(c, rng, src);
        const Image<T> before = edgeImage<T>(c.dstSize, rng);
        Image<ModelSample<T>> model{before.w, before.h, std::vector<ModelSample<T>>(before.px.size())};
        referenceResample(Kind::Bilinear, model, src, c.dstRect, c.srcRect);
        for (BlockRead read : {BlockRead::Rows, BlockRead::Auto})
            for (bool streamed : {false, true})
                for (bool withProgress : {false, true}) {
                    SCOPED_TRACE(std::string(read == BlockRead::Rows ? "block rows" : "automatic block read") +
                                 (streamed ? ", streamed" : ", ordinary stores") +
                                 (withProgress ? ", calling thread" : ", worker pool"));
                    ResampleRows::Testing::setBlockRead(read);
                    ResampleRows::Testing::setStreamedStores(streamed ? StreamedStores::Always
                                                                      : StreamedStores::Never);
                    Image<T> got[2];
                    for (bool lines : {false, true}) {
                        ResampleRows::Testing::setLineReads(lines);
                        DataChannel dstCh = toChannel(before);
                        ProgressData p;
                        ASSERT_TRUE(resampleBilinear(dstCh, srcCh, c.dstRect, c.srcRect, withProgress ? &p : nullptr));
                        got[lines] = fromChannel<T>(dstCh);
                    }
                    ASSERT_EQ(bitDifferences(got[1], got[0], "copied rows"), 0);
                    if constexpr (std::is_integral_v<T>) {
                        ASSERT_EQ(countModelMismatches(got[1], before, model), 0);
                    }
                }
    }
}

// Block rows read out of the source tiles take their reads once per tile
// row and move them by the row's line, with uniform tiles standing in as
// whole tiles of their value; the exact 8-bit rule stores its integers as
// they are. Here uniform tiles fall on other tile columns in every tile row,
// the two rows of a destination row lie in different tile rows, and the
// reductions (exact ones among them) start at odd offsets, end in partial
// tiles and reach outside both channels: the bytes must be those of copied
// rows, and for integers those of the per-sample formula, with streamed and
// ordinary stores.
TYPED_TEST(ResampleFiltersTyped, LineReadsAcrossTileRowsWriteTheBytesOfCopiedRows)
{
    using T = TypeParam;
    namespace Rows = ResampleRows::Testing;
    const MapCase cases[] = {
        {"reduce by 4 exactly over many tile rows", {520, 777}, {130, 194}, {0, 1, 520, 777}, {0, 0, 130, 194}},
        {"reduce by 2 exactly, rows across tile seams", {263, 390}, {131, 195}, {1, 0, 263, 390}, {0, 0, 131, 195}},
        {"reduce by 3.3, odd offsets", {611, 457}, {185, 138}, {5, 3, 611, 457}, {1, 1, 185, 139}},
        {"reduce by 1.7, partial tiles", {300, 333}, {177, 195}, {0, 0, 300, 333}, {3, 2, 180, 197}},
        {"reduce by 2.5 past both channels", {400, 330}, {170, 140}, {-7, -9, 410, 335}, {-5, -4, 172, 145}},
        {"reduce by 8 exactly from column 63", {900, 520}, {105, 64}, {63, 0, 903, 520}, {0, 0, 105, 65}},
    };
    const RowSettingsReset reset;
    Rows::setBlockRead(Rows::BlockRead::Rows);
    std::mt19937 rng(2718);
    for (const MapCase& c : cases)
        for (int pattern : {0, 1})
            for (bool streamed : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (pattern ? ", seeded uniform tiles" : ", every third tile uniform") +
                             (streamed ? ", streamed" : ", ordinary stores"));
                Image<T> src;
                const DataChannel srcCh = uniformTilesSource<T>(c, rng, src, [&](int slot) {
                    return pattern == 0 ? slot % 3 == 1 : rng() % 4 == 0;
                });
                const Image<T> before = edgeImage<T>(c.dstSize, rng);
                Rows::setStreamedStores(streamed ? Rows::StreamedStores::Always : Rows::StreamedStores::Never);
                Image<T> got[2];
                for (bool lines : {false, true}) {
                    Rows::setLineReads(lines);
                    DataChannel dstCh = toChannel(before);
                    ASSERT_TRUE(resampleBilinear(dstCh, srcCh, c.dstRect, c.srcRect, nullptr));
                    got[lines] = fromChannel<T>(dstCh);
                }
                ASSERT_EQ(bitDifferences(got[1], got[0], "copied rows"), 0);
                if constexpr (std::is_integral_v<T>) {
                    Image<ModelSample<T>> model{before.w, before.h, std::vector<ModelSample<T>>(before.px.size())};
                    referenceResample(Kind::Bilinear, model, src, c.dstRect, c.srcRect);
                    ASSERT_EQ(countModelMismatches(got[1], before, model), 0);
                }
            }
}

// Integer samples: wherever every tap reads one value, the interpolation
// gives that value (the weights' rounding stays far below the output
// rounding), so a block that is uniform may be filled instead of computed.
// Checked with the extreme values, as uniform areas inside tiles that also
// hold other values, over reductions and enlargements of either kernel.
TYPED_TEST(ResampleFiltersTyped, IntegerUniformAreasInterpolateToTheirValue)
{
    using T = TypeParam;
    if constexpr (!std::is_integral_v<T>) {
        GTEST_SKIP() << "float samples may differ from the tap value in the last bit";
    } else {
        constexpr int maxV = std::numeric_limits<T>::max();
        std::mt19937 rng(77);
        const int values[] = {0, 1, maxV / 2 + 1, maxV - 1, maxV};
        // Destination extent per 150 x 110 source: reductions to 1/5 and
        // 0.37, an odd near-copy, enlargements by 1.5 and 3.3.
        const ISize sizes[] = {{30, 22}, {55, 41}, {151, 109}, {225, 165}, {495, 363}};
        for (int v : values)
            for (const ISize& size : sizes) {
                SCOPED_TRACE("value " + std::to_string(v) + " to " + std::to_string(size.width) + "x" +
                             std::to_string(size.height));
                Image<T> src = randomImage<T>(150, 110, rng);
                // Uniform areas that do not cover whole tiles.
                for (int y = 5; y < 100; ++y)
                    for (int x = 3; x < 140; ++x)
                        if (x < 60 || y < 50 || x > 100)
                            src.at(x, y) = T(v);
                const DataChannel srcCh = toChannel(src);
                const IRect sr(0, 0, 150, 110), dr(0, 0, size.width, size.height);
                for (Kind kind : {Kind::Bilinear, Kind::Bicubic}) {
                    Image<ModelSample<T>> model{size.width, size.height,
                                                std::vector<ModelSample<T>>(size_t(size.width) * size.height)};
                    referenceResample(kind, model, src, dr, sr);
                    int oneValue = 0;
                    for (const ModelSample<T>& m : model.px)
                        if (m.written && m.oneValue) {
                            ++oneValue;
                            ASSERT_EQ(m.value, m.tapValue);
                        }
                    EXPECT_GT(oneValue, size.width * size.height / 4);
                    const Image<T> before = randomImage<T>(size.width, size.height, rng);
                    for (bool withProgress : {false, true}) {
                        DataChannel dstCh = toChannel(before);
                        ProgressData p;
                        ASSERT_TRUE(run<T>(kind, dstCh, srcCh, dr, sr, withProgress ? &p : nullptr));
                        ASSERT_EQ(countModelMismatches(fromChannel<T>(dstCh), before, model), 0);
                    }
                }
            }
    }
}

TYPED_TEST(ResampleFiltersTyped, UniformInputGivesUniformOutput)
{
    using T = TypeParam;
    const T v = std::is_integral_v<T> ? T(200) : T(0.375);
    Image<T> src(90, 70, v);
    DataChannel srcCh = toChannel(src);
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic}) {
        // Whole channel (uniform shortcut) and a source rect reaching outside
        // the channel (interpolated; edge samples repeat).
        for (const IRect& sr : {IRect(0, 0, 90, 70), IRect(-3, -2, 93, 75)}) {
            DataChannel dstCh(ISize(157, 45), channelTypeOf<T>());
            ASSERT_TRUE(run<T>(kind, dstCh, srcCh, IRect(0, 0, 157, 45), sr));
            const Image<T> got = fromChannel<T>(dstCh);
            // Away from the destination samples whose source lies outside.
            const IRect inside(10, 3, 150, 40);
            for (int y = inside.top; y < inside.bottom; ++y)
                for (int x = inside.left; x < inside.right; ++x) {
                    if (std::is_integral_v<T> || sr.left == 0)
                        ASSERT_EQ(got.at(x, y), v) << x << "," << y;
                    else
                        ASSERT_NEAR(double(got.at(x, y)), double(v), 1e-6) << x << "," << y;
                }
        }
    }
}

TYPED_TEST(ResampleFiltersTyped, NegativeExtentReturnsFalseAndWritesNothing)
{
    using T = TypeParam;
    std::mt19937 rng(7);
    const Image<T> src = randomImage<T>(130, 67, rng);
    const Image<T> before = randomImage<T>(100, 80, rng);
    DataChannel srcCh = toChannel(src);
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic})
        for (const IRect& dr : {IRect(10, 10, 9, 50), IRect(10, 10, 50, 5)}) {
            DataChannel dstCh = toChannel(before);
            ProgressData p;
            EXPECT_FALSE(run<T>(kind, dstCh, srcCh, dr, IRect(0, 0, 130, 67), &p));
            EXPECT_EQ(fromChannel<T>(dstCh).px, before.px);
            EXPECT_EQ(p.stageDepth(), 0);
            EXPECT_EQ(p.value.load(), 0.0);
        }
}

// ---- Worked values ----

TEST(ResampleFilters, SameSizeCopiesExactlyAndDoubleComesBackInSinglePrecision)
{
    std::mt19937 rng(3);
    Image<double> src = randomImage<double>(70, 66, rng);
    src.at(5, 5) = 0.1;
    DataChannel srcCh = toChannel(src);
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic}) {
        DataChannel dstCh(ISize(70, 66), ChannelType_Double);
        ASSERT_TRUE(run<double>(kind, dstCh, srcCh, IRect(0, 0, 70, 66), IRect(0, 0, 70, 66)));
        EXPECT_EQ(fromChannel<double>(dstCh).at(5, 5), double(0.1f));
        EXPECT_EQ(double(0.1f), 0.10000000149011612);
    }

    Image<uint16_t> s16 = randomImage<uint16_t>(70, 66, rng);
    DataChannel s16Ch = toChannel(s16);
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic}) {
        DataChannel dstCh(ISize(70, 66), ChannelType_UInt16);
        ASSERT_TRUE(run<uint16_t>(kind, dstCh, s16Ch, IRect(0, 0, 70, 66), IRect(0, 0, 70, 66)));
        EXPECT_EQ(fromChannel<uint16_t>(dstCh).px, s16.px);
    }
}

TEST(ResampleFilters, FloatResultsAreClampedToUnitRange)
{
    Image<float> src{4, 2, {2.0f, -0.5f, 0.25f, 0.75f, 0.5f, 2.0f, -0.5f, 1.0f}};
    DataChannel srcCh = toChannel(src);
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic}) {
        DataChannel dstCh(ISize(4, 2), ChannelType_Float);
        ASSERT_TRUE(run<float>(kind, dstCh, srcCh, IRect(0, 0, 4, 2), IRect(0, 0, 4, 2)));
        const std::vector<float> want{1.0f, 0.0f, 0.25f, 0.75f, 0.5f, 1.0f, 0.0f, 1.0f};
        EXPECT_EQ(fromChannel<float>(dstCh).px, want);
    }
}

TEST(ResampleFilters, UniformFloatAndDoubleAreasFollowTheOutputRule)
{
    // Whole destination tiles whose taps read one value are filled without
    // interpolating; the value still goes through the output rule, so it
    // matches the interpolated samples next to it: clamped to 0 ... 1 and,
    // for double, rounded to single precision.
    const Image<float> f(100, 90, 2.0f);
    const Image<double> d(100, 90, 0.1);
    DataChannel fCh = toChannel(f), dCh = toChannel(d);
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic}) {
        DataChannel fOut(ISize(150, 130), ChannelType_Float), dOut(ISize(150, 130), ChannelType_Double);
        ASSERT_TRUE(run<float>(kind, fOut, fCh, IRect(0, 0, 150, 130), IRect(0, 0, 100, 90)));
        ASSERT_TRUE(run<double>(kind, dOut, dCh, IRect(0, 0, 150, 130), IRect(0, 0, 100, 90)));
        for (float v : fromChannel<float>(fOut).px)
            ASSERT_EQ(v, 1.0f);
        for (double v : fromChannel<double>(dOut).px)
            ASSERT_EQ(v, double(0.1f));
    }
}

TEST(ResampleFilters, BicubicStepEdgeOvershootIsClamped)
{
    Image<uint8_t> src{8, 1, {0, 0, 0, 0, 255, 255, 255, 255}};
    DataChannel srcCh = toChannel(src);
    DataChannel dstCh(ISize(64, 1), ChannelType_UInt8);
    ASSERT_TRUE(resampleBicubic(dstCh, srcCh, IRect(0, 0, 64, 1), IRect(0, 0, 8, 1), nullptr));
    const std::vector<uint8_t> got = fromChannel<uint8_t>(dstCh).px;
    // Unclamped, the ringing would leave 0 ... 255 and wrap around.
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    EXPECT_EQ(got.front(), 0);
    EXPECT_EQ(got.back(), 255);
    EXPECT_GT(std::count(got.begin(), got.end(), uint8_t(255)), 16);
}

TEST(ResampleFilters, TwoColumnSourceRectBlendsWithNeighbourOrRepeatsAtBorder)
{
    // Inside a wider channel the last destination columns reach the column
    // right of the source rect: 100 * 0.625 + 200 * 0.375 = 137.5 -> 138.
    Image<uint8_t> inner{6, 1, {0, 10, 100, 200, 50, 60}};
    DataChannel innerCh = toChannel(inner);
    DataChannel d1(ISize(8, 1), ChannelType_UInt8);
    ASSERT_TRUE(resampleBilinear(d1, innerCh, IRect(0, 0, 8, 1), IRect(1, 0, 3, 1), nullptr));
    const std::vector<uint8_t> a = fromChannel<uint8_t>(d1).px;
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[1], 10);
    EXPECT_EQ(a[7], 138);

    // At the channel border the last column repeats: 10 * 0.375 + 100 *
    // 0.625 = 66.25 for column 4, and 100 for column 7.
    Image<uint8_t> border{6, 1, {0, 0, 0, 0, 10, 100}};
    DataChannel borderCh = toChannel(border);
    DataChannel d2(ISize(8, 1), ChannelType_UInt8);
    ASSERT_TRUE(resampleBilinear(d2, borderCh, IRect(0, 0, 8, 1), IRect(4, 0, 6, 1), nullptr));
    const std::vector<uint8_t> b = fromChannel<uint8_t>(d2).px;
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[4], 66);
    EXPECT_EQ(b[6], 100);
    EXPECT_EQ(b[7], 100);
}

TEST(ResampleFilters, UniformAreaKeepsItsValueOnlyWhereEveryTapReadsIt)
{
    // Columns 0 ... 31 hold 200, columns 32 on hold 0; rows are all alike. In
    // a 2x enlargement the first destination tile maps onto source columns
    // 0 ... 31, a uniform area, but its last columns interpolate across the
    // step: the result must not show the destination tile border.
    Image<uint8_t> src(130, 67);
    for (int y = 0; y < 67; ++y)
        for (int x = 0; x < 32; ++x)
            src.at(x, y) = 200;
    DataChannel srcCh = toChannel(src);
    struct Expect {
        Kind kind;
        int lastExact; // destination columns 0 ... lastExact are exactly 200
        std::vector<std::pair<int, int>> columns;
    };
    const Expect expects[] = {
        // Position 31.25 and 31.75: 200 * 0.75 and 200 * 0.25.
        {Kind::Bilinear, 62, {{63, 150}, {64, 50}, {65, 0}}},
        // Column 61 (position 30.25) is the first to reach column 32, with
        // the negative weight K(1.75) = -0.03515625: 200 * 1.03515625.
        // Columns 63 and 64 have taps 200, 200, 0, 0 with weights summing to
        // 0.7734375 and 0.2265625.
        {Kind::Bicubic, 60, {{61, 207}, {62, 221}, {63, 155}, {64, 45}, {67, 0}}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.kind == Kind::Bilinear ? "bilinear" : "bicubic");
        DataChannel dstCh(ISize(260, 134), ChannelType_UInt8);
        ASSERT_TRUE(run<uint8_t>(e.kind, dstCh, srcCh, IRect(0, 0, 260, 134), IRect(0, 0, 130, 67)));
        const Image<uint8_t> got = fromChannel<uint8_t>(dstCh);
        for (int y = 0; y < 134; ++y) {
            for (int x = 0; x <= e.lastExact; ++x)
                ASSERT_EQ(got.at(x, y), 200) << x << "," << y;
            for (const auto& [x, v] : e.columns)
                ASSERT_EQ(got.at(x, y), v) << x << "," << y;
            // The uniform area right of the step gives exactly 0.
            for (int x = 70; x < 260; ++x)
                ASSERT_EQ(got.at(x, y), 0) << x << "," << y;
        }
    }
}

TEST(ResampleFilters, UnsupportedOrMismatchedTypesReturnFalse)
{
    DataChannel user(ISize(10, 10), ChannelType(3));
    DataChannel userDst(ISize(10, 10), ChannelType(3));
    EXPECT_FALSE(resampleBilinear(userDst, user, IRect(0, 0, 10, 10), IRect(0, 0, 10, 10), nullptr));
    EXPECT_FALSE(resampleBicubic(userDst, user, IRect(0, 0, 10, 10), IRect(0, 0, 10, 10), nullptr));

    // A destination of another sample type would be written with the wrong
    // element size.
    std::mt19937 rng(5);
    DataChannel f = toChannel(randomImage<float>(70, 70, rng));
    DataChannel d8(ISize(70, 70), ChannelType_UInt8);
    EXPECT_FALSE(resampleBilinear(d8, f, IRect(0, 0, 70, 70), IRect(0, 0, 70, 70), nullptr));
    EXPECT_FALSE(resampleBicubic(d8, f, IRect(0, 0, 70, 70), IRect(0, 0, 70, 70), nullptr));
    EXPECT_TRUE(d8.isUniform(nullptr));
}

TEST(ResampleFilters, EmptyRectsDoNothing)
{
    std::mt19937 rng(9);
    DataChannel src = toChannel(randomImage<uint8_t>(50, 50, rng));
    const Image<uint8_t> before = randomImage<uint8_t>(40, 40, rng);
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic})
        for (const auto& rects : {std::pair{IRect(0, 0, 0, 40), IRect(0, 0, 50, 50)},
                                  std::pair{IRect(0, 0, 40, 40), IRect(5, 5, 5, 20)},
                                  std::pair{IRect(0, 0, 40, 40), IRect(60, 0, 90, 50)}}) {
            DataChannel dst = toChannel(before);
            EXPECT_TRUE(run<uint8_t>(kind, dst, src, rects.first, rects.second));
            EXPECT_EQ(fromChannel<uint8_t>(dst).px, before.px);
        }
}

TEST(ResampleFilters, ProgressCountsSamplesAndCancelStopsAfterFirstTile)
{
    std::mt19937 rng(13);
    DataChannel src = toChannel(randomImage<uint16_t>(130, 67, rng));
    for (Kind kind : {Kind::Bilinear, Kind::Bicubic}) {
        ProgressData p;
        DataChannel dst(ISize(150, 100), ChannelType_UInt16);
        ASSERT_TRUE(run<uint16_t>(kind, dst, src, IRect(0, 0, 150, 100), IRect(0, 0, 130, 67), &p));
        EXPECT_EQ(p.stageDepth(), 0);
        EXPECT_DOUBLE_EQ(p.value.load(), 1.0);

        ProgressData c;
        c.cancel = true;
        const Image<uint16_t> zero(150, 100);
        DataChannel dst2 = toChannel(zero);
        EXPECT_FALSE(run<uint16_t>(kind, dst2, src, IRect(0, 0, 150, 100), IRect(0, 0, 130, 67), &c));
        EXPECT_EQ(c.stageDepth(), 0);
        const Image<uint16_t> got = fromChannel<uint16_t>(dst2);
        const Image<uint16_t> full = fromChannel<uint16_t>(dst);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 150; ++x) {
                if (x < 64 && y < 64)
                    ASSERT_EQ(got.at(x, y), full.at(x, y)) << x << "," << y;
                else
                    ASSERT_EQ(got.at(x, y), 0) << x << "," << y;
            }
    }
}

} // namespace
