// Uniform tiles against tiles holding data: a processor must give the same
// samples whether an input tile is stored as one uniform value or as data
// that holds that value, or an edit that turns a tile into data would change
// the picture around the edit. For the alpha blend, the Normal blend, every
// separable blend mode and the HSL compositing, with 8-bit, 16-bit and float
// samples, over every sample value of 8 bits (dense sweeps of 16-bit and
// float values) and every opacity of the user interface (0..100 percent) and
// of 8 bits (m / 255).
//
// Each run lays the cases out twice through the tile driver: once with the
// inputs under test as uniform tiles (one value per tile, the other inputs
// varying inside the tile), once with every input as data (the cases packed
// densely, a last row of other values keeping every tile data). Both at the
// detected SIMD level and with the scalar loops.

#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/blend/DataProcessing_blend.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"

#include "datastorage/base/channel/UniformTileCache.h"

#include "kernels/kernel_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace KernelTest;

namespace {

constexpr int kTile = 64;
// Cases per tile of the all-data layout: the last row keeps the tile data.
constexpr int kRefRows = kTile - 1;
constexpr int kRefCases = kTile * kRefRows;

int elementSize(int type)
{
    return type == ChannelType_UInt8 ? 1 : type == ChannelType_UInt16 ? 2 : 4;
}

// Input k's value in case (t, p): t the tile of the uniform layout, p the
// position inside it.
using Gen = std::function<double(int k, int t, int p)>;

// A value of the type other than v, for the row that keeps a tile data.
double otherValue(int type, double v)
{
    if (type == ChannelType_Float)
        return v == 0.5 ? 0.25 : 0.5;
    return v == 0.0 ? 1.0 : 0.0;
}

void drive(BaseDataProcessing& p, DataChannel& out, const RectRegion& region, std::vector<DataChannel>& in)
{
    sProcessingTarget target;
    target.channel = &out;
    target.region = region;
    std::vector<sProcessingSource> s;
    for (const DataChannel& c : in)
        s.push_back({&c, IPoint(0, 0)});
    switch (in.size()) {
    case 2:
        applyProcessing2(p, target, s[0], s[1]);
        break;
    case 4:
        applyProcessing4(p, target, s[0], s[1], s[2], s[3]);
        break;
    case 5:
        applyProcessing5(p, target, s[0], s[1], s[2], s[3], s[4]);
        break;
    default:
        FAIL() << "no driver for " << in.size() << " inputs";
    }
}

// The layout of one comparison: tiles uniform-layout tiles, n positions in
// each (a multiple of 64 up to 4032; 1 when every input is uniform), and
// which inputs are uniform there.
struct Layout {
    int tiles;
    int n;
    std::vector<bool> uniform;
};

struct Types {
    int out;
    std::vector<int> in;
};

int tilesAcross(int tiles)
{
    return std::min(tiles, 64);
}

// One layout of the cases in channels, made once and run at every opacity:
// the inputs, the region to compute and where each case's output lies.
struct Prepared {
    std::vector<DataChannel> in;
    ISize size;
    RectRegion region;
    int across = 0;        // tiles per row of tiles
    int rows = 0;          // rows computed in each tile
    int perTile = 0;       // cases per tile
    size_t cases = 0;
    bool oneEach = false;  // every tile one case, read at its first sample
};

// The uniform layout: tile t holds the cases (t, 0 .. n - 1), the inputs
// under test as uniform tiles.
Prepared prepareUniform(const Types& ty, const Layout& l, const Gen& gen)
{
    Prepared pr;
    const int N = int(ty.in.size());
    pr.across = tilesAcross(l.tiles);
    const int down = (l.tiles + pr.across - 1) / pr.across;
    pr.size = ISize(pr.across * kTile, down * kTile);
    pr.oneEach = std::all_of(l.uniform.begin(), l.uniform.end(), [](bool u) { return u; });
    pr.perTile = l.n;
    pr.cases = size_t(l.tiles) * size_t(l.n);
    for (int k = 0; k < N; ++k) {
        DataChannel ch(pr.size, ChannelType(ty.in[k]));
        const int es = elementSize(ty.in[k]);
        std::vector<unsigned char> buf(size_t(kTile * kTile) * size_t(es));
        for (int t = 0; t < l.tiles; ++t) {
            if (l.uniform[k]) {
                alignas(16) unsigned char v[16] = {};
                putSample(v, ty.in[k], gen(k, t, 0));
                ch.setTileValue(t, v);
                continue;
            }
            const double v0 = gen(k, t, 0);
            for (int i = 0; i < kTile * kTile; ++i)
                putSample(&buf[size_t(i) * size_t(es)], ty.in[k], i < l.n ? gen(k, t, i) : v0);
            putSample(&buf[size_t(kTile * kTile - 1) * size_t(es)], ty.in[k], otherValue(ty.in[k], v0));
            setData(ch, ch.tileRect(t), buf.data(), unsigned(kTile * es));
            EXPECT_FALSE(ch.isTileUniform(t));
        }
        pr.in.push_back(std::move(ch));
    }
    // All-uniform tiles are computed whole (the output tile becomes
    // uniform); the others on the rows that hold cases.
    pr.rows = pr.oneEach ? kTile : (l.n + kTile - 1) / kTile;
    for (int row = 0; row < down; ++row)
        pr.region.add(IRect(0, row * kTile, pr.size.width, row * kTile + pr.rows));
    return pr;
}

// The all-data layout: the cases packed 4032 to a tile, the last row of
// every tile holding other values so that no tile is uniform.
Prepared prepareData(const Types& ty, const Layout& l, const Gen& gen)
{
    Prepared pr;
    const int N = int(ty.in.size());
    pr.cases = size_t(l.tiles) * size_t(l.n);
    pr.perTile = kRefCases;
    const int tiles = int((pr.cases + kRefCases - 1) / kRefCases);
    pr.across = tilesAcross(tiles);
    const int down = (tiles + pr.across - 1) / pr.across;
    pr.size = ISize(pr.across * kTile, down * kTile);
    for (int k = 0; k < N; ++k) {
        DataChannel ch(pr.size, ChannelType(ty.in[k]));
        const int es = elementSize(ty.in[k]);
        std::vector<unsigned char> buf(size_t(kTile * kTile) * size_t(es));
        for (int t = 0; t < tiles; ++t) {
            double first = 0.0;
            for (int i = 0; i < kRefCases; ++i) {
                const size_t c = std::min(size_t(t) * kRefCases + size_t(i), pr.cases - 1);
                const double v = gen(k, int(c / size_t(l.n)), int(c % size_t(l.n)));
                if (i == 0)
                    first = v;
                putSample(&buf[size_t(i) * size_t(es)], ty.in[k], v);
            }
            for (int i = kRefCases; i < kTile * kTile; ++i)
                putSample(&buf[size_t(i) * size_t(es)], ty.in[k], otherValue(ty.in[k], first));
            setData(ch, ch.tileRect(t), buf.data(), unsigned(kTile * es));
            EXPECT_FALSE(ch.isTileUniform(t));
        }
        pr.in.push_back(std::move(ch));
    }
    pr.rows = kRefRows;
    for (int row = 0; row < down; ++row)
        pr.region.add(IRect(0, row * kTile, pr.size.width, row * kTile + kRefRows));
    return pr;
}

// The output bytes of every case, in case order.
std::vector<unsigned char> run(BaseDataProcessing& p, int outType, Prepared& pr)
{
    DataChannel out(pr.size, ChannelType(outType));
    drive(p, out, pr.region, pr.in);
    const int es = elementSize(outType);
    std::vector<unsigned char> result(pr.cases * size_t(es));
    if (pr.oneEach) {
        // All-uniform inputs give a uniform output tile: the shortcut stays
        // one sample per tile.
        int dataTiles = 0;
        for (size_t t = 0; t < pr.cases; ++t) {
            unsigned char* at = &result[t * size_t(es)];
            if (out.isTileUniform(int(t))) {
                out.tileValue(int(t), at);
            } else {
                ++dataTiles;
                getData(out, IRect(out.tileRect(int(t)).topLeft(), ISize(1, 1)), at, unsigned(es));
            }
        }
        EXPECT_EQ(dataTiles, 0) << "all-uniform tiles computed as data";
        return result;
    }
    std::vector<unsigned char> band(size_t(pr.size.width) * size_t(pr.rows) * size_t(es));
    const int down = pr.size.height / kTile;
    for (int row = 0; row < down; ++row) {
        getData(out, IRect(0, row * kTile, pr.size.width, row * kTile + pr.rows), band.data(),
                unsigned(pr.size.width * es));
        for (int c = 0; c < pr.across; ++c) {
            const size_t t = size_t(row) * size_t(pr.across) + size_t(c);
            // Cases follow each other along the rows of a tile.
            for (int i = 0; i < pr.perTile; i += kTile) {
                const size_t k = t * size_t(pr.perTile) + size_t(i);
                if (k >= pr.cases)
                    break;
                const size_t count = std::min<size_t>({size_t(kTile), size_t(pr.perTile - i), pr.cases - k});
                const size_t at = (size_t(i / kTile) * size_t(pr.size.width) + size_t(c * kTile)) * size_t(es);
                std::memcpy(&result[k * size_t(es)], &band[at], count * size_t(es));
            }
        }
    }
    return result;
}

// The opacities the interface gives (whole percents) and every 8-bit one.
std::vector<float> everyOpacity()
{
    std::set<float> s;
    for (int p = 0; p <= 100; ++p)
        s.insert(float(p) / 100.0f);
    for (int m = 0; m <= 255; ++m)
        s.insert(float(m) / 255.0f);
    return {s.begin(), s.end()};
}

// Every step-th whole percent with 0, 1, 50, 99 and 100.
std::vector<float> percentOpacities(int step = 1)
{
    std::set<float> s;
    for (int p = 0; p <= 100; p += step)
        s.insert(float(p) / 100.0f);
    for (int p : {1, 50, 99, 100})
        s.insert(float(p) / 100.0f);
    return {s.begin(), s.end()};
}

// Every 8-bit value; a dense sweep of the 16-bit and float scales with the
// values next to the ends and the halves (and, for floats, -0.0 and the
// 8-bit grid), count values at least.
std::vector<double> sweep(int type, int count)
{
    std::set<double> s;
    if (type == ChannelType_UInt8) {
        for (int v = 0; v < 256; ++v)
            s.insert(v);
    } else if (type == ChannelType_UInt16) {
        for (int i = 0; i < count; ++i)
            s.insert(std::round(65535.0 * i / (count - 1)));
        for (double v : {1.0, 2.0, 257.0, 32767.0, 32768.0, 65278.0, 65533.0, 65534.0})
            s.insert(v);
    } else {
        for (int i = 0; i < count; ++i)
            s.insert(double(float(i) / float(count - 1)));
        for (int m = 0; m < 256; m += 3)
            s.insert(double(float(m) / 255.0f));
        for (double v : {1e-7, 0.5, double(1.0f - 5.96e-8f), double(std::nextafter(1.0f, 0.0f))})
            s.insert(v);
    }
    std::vector<double> v(s.begin(), s.end());
    if (type == ChannelType_Float)
        v.insert(v.begin() + 1, -0.0); // after +0.0
    return v;
}

// The values where two uniform tiles meet (a tile per pair): every eighth
// value of the 256-value sweep (every sixteenth above 8 bits: each distinct
// uniform result is a tile of the process-wide cache), with the ends and
// their neighbours.
std::vector<double> pairValues(int type)
{
    const auto all = sweep(type, 256);
    const size_t step = type == ChannelType_UInt8 ? 8 : 16;
    std::vector<double> v;
    for (size_t i = 0; i < all.size(); ++i)
        if (i % step == 0 || i < 3 || i + 3 > all.size())
            v.push_back(all[i]);
    return v;
}

// The ends, their neighbours and three values between.
std::vector<double> fewValues(int type)
{
    const auto all = sweep(type, 256);
    std::vector<double> v;
    for (size_t i : {size_t(0), size_t(1), size_t(2), all.size() / 4, all.size() / 2, 3 * all.size() / 4,
                     all.size() - 3, all.size() - 2, all.size() - 1})
        v.push_back(all[i]);
    return v;
}

// Which (uniform case, opacity) pairs and samples differ between the two
// layouts.
struct Tally {
    long pairs = 0;
    long samples = 0;
    std::string first;
};

// A difference the test accepts: (uniform, data) output bytes at a case.
using Accept = std::function<bool(const void* uniform, const void* data)>;

template <class Make>
Tally compare(const Types& ty, const Layout& l, const Gen& gen, const std::vector<float>& ops, Make make,
              const std::function<std::string(int t, int p)>& describe, const Accept& accept = nullptr)
{
    Tally tally;
    const int es = elementSize(ty.out);
    // All-uniform layouts have one case per tile.
    Layout cases = l;
    if (std::all_of(l.uniform.begin(), l.uniform.end(), [](bool u) { return u; }))
        cases.n = 1;
    Prepared uniform = prepareUniform(ty, cases, gen);
    Prepared data = prepareData(ty, cases, gen);
    for (float op : ops) {
        BaseDataProcessing::ptr_t p = make();
        p->setParameter(op);
        const auto u = run(*p, ty.out, uniform);
        const auto d = run(*p, ty.out, data);
        // Every uniform result is a tile of the process-wide cache, which
        // setTileValue never prunes.
        Testing::pruneUniformTileCache();
        const size_t tileBytes = size_t(cases.n) * size_t(es);
        for (int t = 0; t < cases.tiles; ++t) {
            if (std::memcmp(&u[size_t(t) * tileBytes], &d[size_t(t) * tileBytes], tileBytes) == 0)
                continue;
            bool differs = false;
            for (int i = 0; i < cases.n; ++i) {
                const size_t at = (size_t(t) * size_t(cases.n) + size_t(i)) * size_t(es);
                if (std::memcmp(&u[at], &d[at], size_t(es)) == 0 || (accept && accept(&u[at], &d[at])))
                    continue;
                ++tally.samples;
                if (!differs && tally.first.empty())
                    tally.first = "opacity " + std::to_string(op) + ", " + describe(t, i) + ": uniform " +
                                  std::to_string(getSample(&u[at], ty.out)) + ", data " +
                                  std::to_string(getSample(&d[at], ty.out));
                differs = true;
            }
            tally.pairs += differs;
        }
    }
    return tally;
}

std::string typeName(int t)
{
    return t == ChannelType_UInt8 ? "8-bit" : t == ChannelType_UInt16 ? "16-bit" : "float";
}

class UniformTiles : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    int type() const { return std::get<0>(GetParam()); }
    bool scalar() const { return std::get<1>(GetParam()) == 0; }
    // Every opacity of the interface and of 8 bits for 8-bit samples on the
    // detected level (the rows a whole tile takes); every percent for the
    // others and for the scalar loops (blocks that are not a multiple of 16
    // wide, and machines without SSE2).
    std::vector<float> opacities() const
    {
        return type() == ChannelType_UInt8 && !scalar() ? everyOpacity() : percentOpacities();
    }
    SimdLevelScope level{std::get<1>(GetParam()) == 0 ? 0 : -1};

    void report(const char* what, const Tally& t)
    {
        RecordProperty(std::string(what) + "_pairs", int(t.pairs));
        EXPECT_EQ(t.pairs, 0) << what << ", " << typeName(type()) << (scalar() ? " (scalar loops)" : "") << ": "
                              << t.pairs << " (value, opacity) pairs and " << t.samples
                              << " samples differ; first: " << t.first;
    }
};

std::string paramName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    const int t = std::get<0>(info.param);
    return std::string(t == -1 ? "U8" : t == -2 ? "U16" : "Float") + (std::get<1>(info.param) == 0 ? "Scalar" : "Detected");
}

// ---------------------------------------------------------------------------
// Alpha blend: input 1 the backdrop alpha, input 2 the layer alpha.

TEST_P(UniformTiles, AlphaBlend)
{
    const int T = type();
    const Types ty{T, {T, T}};
    const auto ops = opacities();
    auto make = [&] { return createDataProcessing_alpha_blend(ChannelType(T), ChannelType(T), ChannelType(T)); };
    // A float union with a full alpha is 1 - 2^-24 on tiles of data,
    // (1 + s) - s; a uniform full alpha is copied as 1.0, so that an opaque
    // backdrop stays opaque. The only difference left.
    const Accept fullStaysFull = [T](const void* u, const void* d) {
        return T == ChannelType_Float && *static_cast<const float*>(u) == 1.0f &&
               *static_cast<const float*>(d) == std::nextafter(1.0f, 0.0f);
    };
    const auto big = sweep(T, 256), small = sweep(T, 256);
    // The data input sweeps its values inside each tile (padded to whole rows
    // with its last value).
    const int nData = int((small.size() + 63) / 64 * 64);
    auto dataValue = [&](int p) { return small[std::min<size_t>(size_t(p), small.size() - 1)]; };
    auto describe1 = [&](int t, int p) {
        return "a1 " + std::to_string(big[size_t(t)]) + " (uniform), a2 " + std::to_string(dataValue(p));
    };
    auto describe2 = [&](int t, int p) {
        return "a1 " + std::to_string(dataValue(p)) + ", a2 " + std::to_string(big[size_t(t)]) + " (uniform)";
    };
    {
        const Layout l{int(big.size()), nData, {true, false}};
        const Gen gen = [&](int k, int t, int p) { return k == 0 ? big[size_t(t)] : dataValue(p); };
        report("uniform a1", compare(ty, l, gen, ops, make, describe1, fullStaysFull));
    }
    {
        const Layout l{int(big.size()), nData, {false, true}};
        const Gen gen = [&](int k, int t, int p) { return k == 1 ? big[size_t(t)] : dataValue(p); };
        report("uniform a2", compare(ty, l, gen, ops, make, describe2, fullStaysFull));
    }
    {
        const auto pairs = pairValues(T);
        const int n2 = int(pairs.size());
        const Layout l{n2 * n2, 1, {true, true}};
        const Gen gen = [&](int k, int t, int) { return k == 0 ? pairs[size_t(t / n2)] : pairs[size_t(t % n2)]; };
        report("uniform a1 and a2", compare(
                                        ty, l, gen, ops, make,
                                        [&](int t, int) {
                                            return "a1 " + std::to_string(pairs[size_t(t / n2)]) + ", a2 " +
                                                   std::to_string(pairs[size_t(t % n2)]) + " (both uniform)";
                                        },
                                        fullStaysFull));
    }
}

// ---------------------------------------------------------------------------
// Four-input compositing (x1, a1, x2, a2): the Normal blend and the
// separable modes. The alphas under test are uniform per tile; the colours
// (and the other alpha, where it is data) vary inside the tile.

struct FourInputCases {
    std::vector<double> alphas; // the uniform alphas
    std::vector<double> pairAlphas; // the uniform alphas where both are uniform
    std::vector<double> values; // what the data inputs take
    int n;                      // positions per tile

    double data(int k, int p) const
    {
        // Three different walks through the values, one per input.
        static const int mul[4] = {1, 7, 13, 29};
        static const int add[4] = {0, 3, 5, 11};
        return values[size_t((size_t(p) * size_t(mul[k]) + size_t(add[k])) % values.size())];
    }
};

// Every 8-bit alpha (a dense sweep of the others) where one alpha is
// uniform; where both are, the values of fewValues.
FourInputCases fourInputCases(int T)
{
    return FourInputCases{sweep(T, 256), fewValues(T), sweep(T, 256), 256};
}

using Factory = std::function<BaseDataProcessing::ptr_t()>;

// The configurations: one alpha uniform (a1 when withA1), both alphas
// uniform, all four inputs uniform.
void fourInputRuns(const char* mode, const Types& ty, const Factory& make, const std::vector<float>& ops,
                   const FourInputCases& c, const std::function<void(const char*, const Tally&)>& report,
                   bool withA1 = true)
{
    const int na = int(c.alphas.size());
    auto name = [&](const char* what) { return std::string(mode) + ", " + what; };
    auto describe = [&](const std::vector<bool>& uni, const Gen& gen) {
        return [uni, gen](int t, int p) {
            static const char* names[4] = {"x1", "a1", "x2", "a2"};
            std::string s;
            for (int k = 0; k < 4; ++k)
                s += std::string(k ? ", " : "") + names[k] + " " + std::to_string(gen(k, t, p)) + (uni[k] ? "u" : "");
            return s;
        };
    };
    // One alpha uniform, everything else data.
    for (int k : {1, 3}) {
        if (k == 1 && !withA1)
            continue;
        const Layout l{na, c.n, {false, k == 1, false, k == 3}};
        const Gen gen = [&c, k](int i, int t, int p) { return i == k ? c.alphas[size_t(t)] : c.data(i, p); };
        const std::string what = name(k == 1 ? "uniform a1" : "uniform a2");
        report(what.c_str(), compare(ty, l, gen, ops, make, describe(l.uniform, gen)));
    }
    // Both alphas uniform, the colours data.
    const int np = int(c.pairAlphas.size());
    {
        const Layout l{np * np, 64, {false, true, false, true}};
        const Gen gen = [&c, np](int i, int t, int p) {
            return i == 1 ? c.pairAlphas[size_t(t / np)] : i == 3 ? c.pairAlphas[size_t(t % np)] : c.data(i, p);
        };
        const std::string what = name("uniform a1 and a2");
        report(what.c_str(), compare(ty, l, gen, ops, make, describe(l.uniform, gen)));
    }
    // All four uniform: the alpha pairs with a few colour pairs.
    {
        const int colours = 4;
        const Layout l{np * np * colours, 1, {true, true, true, true}};
        const Gen gen = [&c, np](int i, int t, int) {
            const int pair = t / (np * np), a = t % (np * np);
            if (i == 1)
                return c.pairAlphas[size_t(a / np)];
            if (i == 3)
                return c.pairAlphas[size_t(a % np)];
            return c.data(i, 17 * pair + 1);
        };
        const std::string what = name("all uniform");
        report(what.c_str(), compare(ty, l, gen, ops, make, describe(l.uniform, gen)));
    }
}

TEST_P(UniformTiles, NormalBlend)
{
    const int T = type();
    const Types ty{T, {T, T, T, T}};
    const FourInputCases c = fourInputCases(T);
    const Factory make = [T] {
        return createDataProcessing_blend(ChannelType(T), ChannelType(T), ChannelType(T), ChannelType(T),
                                          ChannelType(T));
    };
    fourInputRuns("Normal", ty, make, opacities(), c,
                  [this](const char* what, const Tally& t) { report(what, t); });
}

// The separable modes, plain and inverted. Their shortcuts look at the layer
// alpha and at whether all four tiles are uniform.
TEST_P(UniformTiles, SeparableModes)
{
    const int T = type();
    const Types ty{T, {T, T, T, T}};
    struct Mode {
        const char* name;
        CombinerFactory make;
    };
    const Mode modes[] = {
        {"Lighten", createDataProcessing_lighten},         {"Screen", createDataProcessing_screen},
        {"Color Dodge", createDataProcessing_color_dodge}, {"Linear Dodge", createDataProcessing_plus},
        {"Plus AB", createDataProcessing_plus_ab},         {"Darken", createDataProcessing_darken},
        {"Multiply", createDataProcessing_multiply},       {"Color Burn", createDataProcessing_color_burn},
        {"Linear Burn", createDataProcessing_linear_burn}, {"Overlay", createDataProcessing_overlay},
        {"Soft Light", createDataProcessing_soft_light},   {"Hard Light", createDataProcessing_hard_light},
        {"Linear Light", createDataProcessing_linear_light}, {"Vivid Light", createDataProcessing_vivid_light},
        {"Pin Light", createDataProcessing_pin_light},     {"Hard Mix", createDataProcessing_hard_mix},
        {"Subtract", createDataProcessing_subtract},       {"Divide", createDataProcessing_divide},
        {"Difference", createDataProcessing_difference},   {"Exclusion", createDataProcessing_exclusion},
    };
    FourInputCases c = fourInputCases(T);
    // Fewer alphas per mode where one is uniform: every eighth 8-bit value
    // with the ends and their neighbours.
    c.alphas = pairValues(T);
    for (const Mode& m : modes) {
        for (bool invert : {false, true}) {
            const Factory make = [&m, T, invert] {
                auto p = m.make(ChannelType(T), ChannelType(T), ChannelType(T), ChannelType(T), ChannelType(T));
                p->setInvert(invert);
                return p;
            };
            const std::string name = std::string(m.name) + (invert ? " inverted" : "");
            fourInputRuns(name.c_str(), ty, make, percentOpacities(scalar() ? 10 : 3), c,
                          [this](const char* what, const Tally& t) { report(what, t); }, false);
        }
    }
}

// The whole-pixel modes: x1, a1, x2, a2 and the blend colour B in a float
// x3 plane.
TEST_P(UniformTiles, WholePixelModes)
{
    const int T = type();
    const Types ty{T, {T, T, T, T, ChannelType_Float}};
    const FourInputCases c = fourInputCases(T);
    const auto bs = sweep(ChannelType_Float, 64);
    const int np = int(c.pairAlphas.size());
    for (bool invert : {false, true}) {
        const Factory make = [T, invert] {
            auto p = createDataProcessingHSL(ChannelType(T), ChannelType(T), ChannelType(T), ChannelType(T),
                                             ChannelType(T), ChannelType_Float);
            p->setInvert(invert);
            return p;
        };
        auto describe = [](const Gen& gen, const std::vector<bool>& uni) {
            return [gen, uni](int t, int p) {
                static const char* names[5] = {"x1", "a1", "x2", "a2", "B"};
                std::string s;
                for (int k = 0; k < 5; ++k)
                    s += std::string(k ? ", " : "") + names[k] + " " + std::to_string(gen(k, t, p)) +
                         (uni[k] ? "u" : "");
                return s;
            };
        };
        const std::string inv = invert ? " inverted" : "";
        // Both alphas uniform, colours and B data.
        {
            const Layout l{np * np, 64, {false, true, false, true, false}};
            const Gen gen = [&c, &bs, np](int i, int t, int p) {
                return i == 1   ? c.pairAlphas[size_t(t / np)]
                       : i == 3 ? c.pairAlphas[size_t(t % np)]
                       : i == 4 ? bs[size_t(p) % bs.size()]
                                : c.data(i, p);
            };
            report(("HSL" + inv + ", uniform a1 and a2").c_str(),
                   compare(ty, l, gen, percentOpacities(scalar() ? 10 : 1), make, describe(gen, l.uniform)));
        }
        // All five uniform.
        {
            const int colours = 4;
            const Layout l{np * np * colours, 1, {true, true, true, true, true}};
            const Gen gen = [&c, &bs, np](int i, int t, int) {
                const int pair = t / (np * np), a = t % (np * np);
                return i == 1   ? c.pairAlphas[size_t(a / np)]
                       : i == 3 ? c.pairAlphas[size_t(a % np)]
                       : i == 4 ? bs[size_t(pair * 13 + 5) % bs.size()]
                                : c.data(i, 17 * pair + 1);
            };
            report(("HSL" + inv + ", all uniform").c_str(),
                   compare(ty, l, gen, percentOpacities(scalar() ? 10 : 1), make, describe(gen, l.uniform)));
        }
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Types, UniformTiles,
                         ::testing::Combine(::testing::Values(-1, -2, -3), ::testing::Values(0, 1)), paramName);
