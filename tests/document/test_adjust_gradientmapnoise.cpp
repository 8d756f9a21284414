// The noise gradient map: the gradient against a reference written from the
// generator's description that draws from the C library's srand/rand on
// one thread (also while another thread draws from rand meanwhile), the
// kernel's keys, entries, alpha, dithering and colour models (Lab entries
// against lcms2 on the working profiles), its parameters in settings, and
// the writes of a render through the adjustment layer's node.

#include "document/adjust/kernels/GradientMapCommon.h"
#include "document/adjust/kernels/GradientMapNoiseKernel.h"
#include "document/adjust/kinds/GradientMapNoise.h"

#include "GradientMapTestSupport.h"

#include "cmm/LcmsProfiles.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::DataStorage;
using namespace GradientMapTest;

// ---- the reference: the generator as described, on srand/rand ---------------

struct RefNoise {
    // Holds one gradient vector for each of 256 lattice entries, scaled by init() to length 1,
    // except that a zero vector stays zero.
    float grad[256][3];
    // The 256 shuffled values are stored twice. Lookups add two numbers of at most 255 each, so
    // the highest index is 510 and no wrap is needed after the addition.
    int perm[512];
    float A = 2.0f, F = 2.0f;
    int octaves = 1;

    // Uses exactly 1024 draws: three for each of the 256 vectors, then one for each of the 256
    // swaps. Nothing else in RefNoise draws, so the next std::rand() after init() is draw 1025,
    // which the dithering test relies on.
    void init(int seed)
    {
        std::srand(unsigned(seed));
        for (int i = 0; i < 256; ++i) {
            perm[i] = i;
            // The three draws are separate declarators, which C++ evaluates from left to right. As
            // arguments of one call their order would be unspecified and the components could swap
            // places.
            const int r1 = std::rand(), r2 = std::rand(), r3 = std::rand();
            // The remainder 0..512 less 256 gives -256..256. A draw of 600, for example, leaves 87
            // and becomes -169.
            const int v[3] = {r1 % 513 - 256, r2 % 513 - 256, r3 % 513 - 256};
            double len = std::sqrt(double(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
            // Three zero draws would divide 0 by 0 and put NaN in the table; with length 1 the
            // vector simply stays zero.
            if (len == 0.0)
                len = 1.0;
            for (int c = 0; c < 3; ++c)
                grad[i][c] = float(v[c] / len);
        }
        // Each step swaps entry i with one drawn from the whole table, not just from the entries
        // still to come. Swapping keeps every value 0..255 present once. Changing the range of j
        // would change the permutation for the same seed.
        for (int i = 0; i < 256; ++i) {
            const int j = std::rand() % 256;
            const int t = perm[i];
            perm[i] = perm[j];
            perm[j] = t;
        }
        for (int i = 0; i < 256; ++i)
            perm[256 + i] = perm[i];
    }
    float dot(int b, int bz, float ox, float oy, float oz) const
    {
        const float* g = grad[perm[b + bz]];
        // The order of the additions matters because the tests compare the resulting floats with
        // EXPECT_EQ; another grouping can change the last bit.
        return ((g[0] * ox) + g[1] * oy) + g[2] * oz;
    }
    float noise(float x, float y, float z) const
    {
        // int() cuts towards zero, which equals the floor only for coordinates that are not
        // negative. refLine() passes only such values. The largest, z = 4028.5 after six
        // multiplications by 4.2, is about 22 million and still fits an int.
        const int ix = int(x), iy = int(y), iz = int(z);
        const float fx = x - ix, fy = y - iy, fz = z - iz;
        // Offsets measured from the far corner of the cell, so they lie in -1..0 while fx, fy and
        // fz lie in 0..1.
        const float gx = fx - 1, gy = fy - 1, gz = fz - 1;
        const int i = perm[ix & 255], j = perm[(ix + 1) & 255];
        const int b00 = perm[i + (iy & 255)], b10 = perm[j + (iy & 255)];
        const int b01 = perm[i + ((iy + 1) & 255)], b11 = perm[j + ((iy + 1) & 255)];
        // The weight 3t² - 2t³ is 0 at 0, 0.5 at 0.5 and 1 at 1 with zero slope at both ends, so
        // neighbouring cells join smoothly.
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy), sz = fz * fz * (3 - 2 * fz);
        float c[2];
        // Layer 0 is the near z face of the cell and layer 1 the far one. Each is mixed along x
        // and then y, and the return statement mixes the two faces along z.
        for (int layer = 0; layer < 2; ++layer) {
            const int bz = layer ? ((iz + 1) & 255) : (iz & 255);
            const float oz = layer ? gz : fz;
            float u = dot(b00, bz, fx, fy, oz), v = dot(b10, bz, gx, fy, oz);
            const float a = u + sx * (v - u);
            u = dot(b01, bz, fx, gy, oz);
            v = dot(b11, bz, gx, gy, oz);
            const float b = u + sx * (v - u);
            c[layer] = a + sy * (b - a);
        }
        return c[0] + sz * (c[1] - c[0]);
    }
    // Adds octaves whose coordinates grow by F and whose weights shrink by A. With A = 2 the
    // weights are 1, 1/2, 1/4 and so on. The coordinates are multiplied step by step in single
    // precision; computing the power of F at once could round differently.
    float fractal(float x, float y, float z) const
    {
        float v = noise(x, y, z), h = A;
        for (int o = 1; o < octaves; ++o) {
            x *= F;
            y *= F;
            z *= F;
            v += noise(x, y, z) / h;
            h *= A;
        }
        return v;
    }
};

void refLine(const RefNoise& n, float z, std::vector<float>& t)
{
    // The step is 1/5120, so the 1024 samples cover about 0.2 of a cell in the first octave. The
    // visible detail of the line comes from the higher octaves.
    const float dx = 1.0f / (1024.0f / 100.0f * 500.0f);
    t.resize(1024);
    float lo = 1e30f, hi = -1e30f;
    for (int l = 0; l < 1024; ++l) {
        t[size_t(l)] = (n.fractal(float(l) * dx, 0, z) + 1) * 0.5f;
        lo = std::min(lo, t[size_t(l)]);
        hi = std::max(hi, t[size_t(l)]);
    }
    // The lowest sample becomes exactly 0 and the highest exactly 1, since a float divided by
    // itself is 1. A line without any spread would divide by zero, so it becomes 0.5 throughout.
    for (float& v : t)
        v = hi - lo <= 0 ? 0.5f : (v - lo) / (hi - lo);
}

// The gradient of the description; the generator is left where the last
// draw put it (the dithering goes on from there).
void refGradient(const GradientMapNoiseParams& p, std::vector<float>& colours, std::vector<float>& opacities)
{
    RefNoise n;
    n.init(p.Seed);
    n.octaves = 7;
    // Roughness 0 gives A = 10, so the higher octaves fade quickly; 50 gives about 3.64; 100 gives
    // A = 1, where all seven octaves weigh the same.
    n.A = 10.0f - 9.0f * std::sqrt(p.Roughness / 100.0f);
    n.F = 4.2f;
    const float mins[3] = {p.Channel1Min, p.Channel2Min, p.Channel3Min};
    const float maxs[3] = {p.Channel1Max, p.Channel2Max, p.Channel3Max};
    colours.assign(3072, 0.0f);
    opacities.assign(1024, 1.0f);
    std::vector<float> t;
    for (int k = 0; k < 3; ++k) {
        // The channels read the same noise at z = 1007.5, 2014.5 and 3021.5, so one permutation
        // yields three different lines. The half puts the first octave midway between two lattice
        // layers.
        refLine(n, float(1007 * (k + 1)) + 0.5f, t);
        for (int l = 0; l < 1024; ++l)
            colours[size_t(l * 3 + k)] = std::clamp(mins[k] + (maxs[k] - mins[k]) * t[size_t(l)], 0.0f, 1.0f);
    }
    // The opacity line is a fourth slice of the same noise and draws nothing from std::rand(), so
    // the position of the generator afterwards does not depend on UseTransparency.
    if (p.UseTransparency) {
        refLine(n, 4028.5f, t);
        for (int l = 0; l < 1024; ++l)
            opacities[size_t(l)] = std::clamp(t[size_t(l)], 0.0f, 1.0f);
    }
}

// Channel 1 is narrowed to 0.1..0.9 and channel 2 runs backwards from 1 to 0, so the tests also
// cover ranges that are not 0..1 and a minimum above its maximum.
GradientMapNoiseParams paramsWith(int seed, float roughness = 50.0f, bool opacity = true)
{
    GradientMapNoiseParams p;
    p.Seed = seed;
    p.Roughness = roughness;
    p.UseTransparency = opacity;
    p.Channel1Min = 0.1f;
    p.Channel1Max = 0.9f;
    p.Channel2Min = 1.0f;
    p.Channel2Max = 0.0f;
    return p;
}

void ourGradient(const GradientMapNoiseParams& p, std::vector<float>& colours, std::vector<float>& opacities)
{
    const float mins[3] = {p.Channel1Min, p.Channel2Min, p.Channel3Min};
    const float maxs[3] = {p.Channel1Max, p.Channel2Max, p.Channel3Max};
    // Filled with -1, a value the clamped reference cannot contain, so an entry that
    // MakeNoiseGradient leaves unwritten shows up in the comparison.
    colours.assign(3072, -1.0f);
    opacities.assign(1024, -1.0f);
    MakeNoiseGradient(1024, p.Seed, mins, maxs, 3, p.UseTransparency, p.Roughness / 100.0f, colours.data(),
                      opacities.data());
}

// An 8-bit RGBA plane whose pixel i has gray i (0..255) with alpha 200.
PixelPlane grayRamp()
{
    // Being 256 pixels wide and one high, the plane has its x equal to the gray value, which lets
    // checkRgbDocument() use one index for both.
    PixelPlane plane(kRGBA, ChannelType_UInt8, ISize(256, 1));
    std::vector<std::uint8_t> px(256 * 4);
    for (int i = 0; i < 256; ++i) {
        px[size_t(i) * 4] = px[size_t(i) * 4 + 1] = px[size_t(i) * 4 + 2] = std::uint8_t(i);
        px[size_t(i) * 4 + 3] = 200;
    }
    setPixels(plane, px);
    return plane;
}

// ---- tests -------------------------------------------------------------------

TEST(GradientMapNoise, GradientEqualsTheSrandRandReference)
{
    for (const int seed : {0, 7, -123456789}) {
        for (const float roughness : {0.0f, 50.0f, 100.0f}) {
            const GradientMapNoiseParams p = paramsWith(seed, roughness);
            std::vector<float> refC, refO, ourC, ourO;
            refGradient(p, refC, refO);
            ourGradient(p, ourC, ourO);
            // The comparison is exact, not within a tolerance, so both sides must do the same
            // single-precision operations in the same order. The negative seed also checks the
            // conversion to unsigned, where -123456789 becomes 4171510507.
            EXPECT_EQ(ourC, refC) << "seed " << seed << " roughness " << roughness;
            EXPECT_EQ(ourO, refO) << "seed " << seed << " roughness " << roughness;
        }
    }
    // Stretched: the defaults span exactly 0 .. 1 in every channel.
    GradientMapNoiseParams defaults;
    defaults.UseTransparency = true;
    std::vector<float> c, o;
    ourGradient(defaults, c, o);
    for (int k = 0; k < 3; ++k) {
        float lo = 2, hi = -1;
        for (int l = 0; l < 1024; ++l) {
            lo = std::min(lo, c[size_t(l * 3 + k)]);
            hi = std::max(hi, c[size_t(l * 3 + k)]);
        }
        EXPECT_EQ(lo, 0.0f);
        EXPECT_EQ(hi, 1.0f);
    }
    EXPECT_EQ(*std::min_element(o.begin(), o.end()), 0.0f);
    EXPECT_EQ(*std::max_element(o.begin(), o.end()), 1.0f);
}

// Roughness reaches MakeNoiseGradient as a fraction, here -0.05 and 2.5. Unclamped, the first
// would take the square root of a negative number and yield NaN, and the second would make the
// octave divisor about -4.23.
TEST(GradientMapNoise, RoughnessOutsideItsRangeIsClamped)
{
    std::vector<float> c0, o0, cNeg, oNeg, c100, o100, cBig, oBig;
    ourGradient(paramsWith(3, 0.0f), c0, o0);
    ourGradient(paramsWith(3, -5.0f), cNeg, oNeg);
    ourGradient(paramsWith(3, 100.0f), c100, o100);
    ourGradient(paramsWith(3, 250.0f), cBig, oBig);
    EXPECT_EQ(cNeg, c0);
    EXPECT_EQ(oNeg, o0);
    EXPECT_EQ(cBig, c100);
    for (float v : cNeg)
        EXPECT_FALSE(std::isnan(v));
}

// The kernel's map of an RGB document for ColorModelType 0 (values used as
// they are) and 1 (HSB converted through an independent HSB formula), with
// the gradient drawn from srand/rand; both before and while another thread
// draws from rand in a loop.
void checkRgbDocument(int seed, int model, const char* when)
{
    // Seeds, roughness 50 and transparency on come from paramsWith(), so alpha is scaled here as
    // well. The expected entry is worked out again for each gray from the key, independently of
    // the kernel.
    GradientMapNoiseParams p = paramsWith(seed);
    p.ColorModelType = model;
    std::vector<float> c, o;
    refGradient(p, c, o);
    const PixelPlane source = grayRamp();
    PixelPlane dest = grayRamp();
    RectRegion all;
    all.add(IRect(0, 0, 256, 1));
    ProcessGradientMapNoise(source, dest, all, nullptr, p);
    const std::vector<std::uint8_t> got = pixels(dest);
    for (int g = 0; g < 256; ++g) {
        const float key = Luminance(g / 255.0f, g / 255.0f, g / 255.0f);
        // Keys 0..1 spread over entries 0..1023. Gray 100 has the key 0.392157, which times 1023
        // is 401.18 and picks entry 401.
        const int i = std::clamp(int(std::lround(key * 1023.0f)), 0, 1023);
        float e[3] = {c[size_t(i * 3)], c[size_t(i * 3 + 1)], c[size_t(i * 3 + 2)]};
        // In this model the three channels of an entry are hue, saturation and brightness as
        // fractions, so 0.5 in channel 1 means 180 degrees and 0.5 in the others means 50 percent.
        if (model == 1) {
            int rgb[3];
            referenceHsb(e[0] * 360.0f, e[1] * 100.0f, e[2] * 100.0f, rgb);
            for (int k = 0; k < 3; ++k)
                e[k] = rgb[k] / 255.0f;
        }
        // The HSB formula of the test may round a half the other way.
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(got[size_t(g * 4 + k)], std::lround(e[k] * 255.0f), model == 1 ? 1 : 0)
                << when << " seed " << seed << " model " << model << " gray " << g << " channel " << k;
        // The opacity comes from the same entry as the colour. An alpha of 200 with an opacity of
        // 0.5 gives 100.
        ASSERT_EQ(got[size_t(g * 4 + 3)], std::lround(200.0f / 255.0f * o[size_t(i)] * 255.0f)) << when;
    }
}

TEST(GradientMapNoise, KernelMapsAnRgbDocumentWithTheReferenceGradient)
{
    // A failed ASSERT inside checkRgbDocument() returns from that call only, so the remaining
    // seeds and models are still run.
    for (const int seed : {0, 7, -123456789})
        for (const int model : {0, 1})
            checkRgbDocument(seed, model, "alone");
}

TEST(GradientMapNoise, AnotherThreadDrawingFromRandChangesNothing)
{
    // The references first, on this thread alone.
    struct Want {
        // Keeps the expected gradient of one seed. All of them must be complete before the second
        // thread starts, because refGradient() itself uses the shared state of std::rand() and
        // would be disturbed.
        int seed;
        std::vector<float> c, o;
    };
    std::vector<Want> wants;
    for (const int seed : {0, 7, -123456789}) {
        Want w{seed, {}, {}};
        refGradient(paramsWith(seed), w.c, w.o);
        wants.push_back(w);
    }
    std::atomic<bool> stop{false};
    std::atomic<long> draws{0};
    std::thread drawer([&] {
        while (!stop.load()) {
            (void)std::rand();
            // Relaxed order is enough, as the counter guards no other data and the join below
            // makes the final value visible.
            draws.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int round = 0; round < 20; ++round) {
        for (const Want& w : wants) {
            std::vector<float> c, o;
            ourGradient(paramsWith(w.seed), c, o);
            // EXPECT rather than ASSERT matters here: an ASSERT would return while the thread is
            // still joinable, and destroying a joinable std::thread ends the program.
            EXPECT_EQ(c, w.c) << "seed " << w.seed << " round " << round;
            EXPECT_EQ(o, w.o) << "seed " << w.seed << " round " << round;
        }
    }
    // The thread refers to stop and draws on this stack, so it has to be told to stop and joined
    // before they go out of scope.
    stop = true;
    drawer.join();
    // Without a single draw by the other thread the rounds above would have shown nothing about
    // interference.
    EXPECT_GT(draws.load(), 0);
}

TEST(GradientMapNoise, EdgeEntriesAndAlpha)
{
    GradientMapNoiseParams p;
    std::vector<float> c, o;
    refGradient(p, c, o);
    PixelPlane source(kRGBA, ChannelType_UInt8, ISize(4, 1));
    setPixels(source, {0, 0, 0, 200, 255, 255, 255, 200, 127, 127, 127, 200, 128, 128, 128, 200});
    PixelPlane dest = source;
    RectRegion all;
    all.add(IRect(0, 0, 4, 1));
    ProcessGradientMapNoise(source, dest, all, nullptr, p);
    const auto got = pixels(dest);
    // Black and white take the first and last entry. Gray 127 gives 127 / 255 * 1023 = 509.49 and
    // rounds down to 509; gray 128 gives 513.51 and rounds up to 514, so the pair checks rounding
    // on both sides of a half.
    const int entries[4] = {0, 1023, 509, 514};
    for (int x = 0; x < 4; ++x) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(got[size_t(x * 4 + k)], RoundToInt(c[size_t(entries[x] * 3 + k)] * 255.0f)) << x;
        EXPECT_EQ(got[size_t(x * 4 + 3)], 200) << "UseTransparency off keeps alpha";
    }
    // Halves go away from zero in both directions, unlike a rounding to even, which would give 2
    // and -2.
    EXPECT_EQ(RoundToInt(2.5f), 3);
    EXPECT_EQ(RoundToInt(-2.5f), -3);
    EXPECT_EQ(RoundToInt(1022.49f), 1022);
    // The weights must add up to exactly 1, or white could miss the top of the key range.
    EXPECT_EQ(Luminance(1, 1, 1), 1.0f);
}

TEST(GradientMapNoise, HsbToRgbTable)
{
    struct Case {
        float h, s, b;
        int r, g, bl;
    };
    // The case 60, 50, 50 has a maximum of 127.5, rounded to 128, and a minimum of 63.75, rounded
    // to 64. Hue 360 equals hue 0, while -30 gives the red of hue 0: a negative hue is clamped,
    // not wrapped to 330, which would have some blue.
    const Case cases[] = {{0, 100, 100, 255, 0, 0},   {120, 100, 100, 0, 255, 0}, {240, 100, 100, 0, 0, 255},
                          {360, 100, 100, 255, 0, 0}, {60, 50, 50, 128, 128, 64}, {0, 0, 50, 128, 128, 128},
                          {300, 100, 100, 255, 0, 255}, {-30, 100, 100, 255, 0, 0}};
    for (const Case& c : cases) {
        int r, g, b;
        HSBToRGB255(c.h, c.s, c.b, r, g, b);
        EXPECT_EQ(r, c.r) << c.h << " " << c.s << " " << c.b;
        EXPECT_EQ(g, c.g) << c.h << " " << c.s << " " << c.b;
        EXPECT_EQ(b, c.bl) << c.h << " " << c.s << " " << c.b;
    }
}

TEST(GradientMapNoise, ModelsOfTheDocument)
{
    GradientMapNoiseParams p = paramsWith(11, 50.0f, false);
    std::vector<float> c, o;
    refGradient(p, c, o);
    RectRegion all;
    all.add(IRect(0, 0, 2, 1));
    {
        // CMYK: black 1 is key 0, whatever the inks; no inks, no black is 1.
        PixelPlane cmyk(0x1e0 | kAlpha, ChannelType_UInt8, ISize(2, 1));
        setPixels(cmyk, {10, 200, 30, 255, 255, 0, 0, 0, 0, 255});
        PixelPlane dest = cmyk;
        ProcessGradientMapNoise(cmyk, dest, all, nullptr, p);
        PixelPlane first = cmyk;
        // The same two pixels with the coloured inks of the first one removed. Its black stays at
        // 255, so both versions must map to the same entry.
        setPixels(first, {0, 0, 0, 255, 255, 0, 0, 0, 0, 255});
        PixelPlane firstOut = first;
        ProcessGradientMapNoise(first, firstOut, all, nullptr, p);
        const auto a = pixels(dest), b = pixels(firstOut);
        EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.begin() + 5), std::vector<std::uint8_t>(b.begin(), b.begin() + 5));
        // The two pixels have opposite keys and must differ; a map that gave one constant colour
        // would pass the comparison above.
        EXPECT_NE(std::vector<std::uint8_t>(a.begin(), a.begin() + 4), std::vector<std::uint8_t>(a.begin() + 5, a.begin() + 9));
    }
    {
        // Lab document, ColorModelType 2: the values are L, a, b as they are.
        p.ColorModelType = 2;
        PixelPlane lab(0xe00 | kAlpha, ChannelType_Float, ISize(2, 1));
        // The first pixel has a and b away from the middle, so it lands on entry 0 only if the key
        // is taken from L alone.
        setPixels<float>(lab, {0.0f, 0.3f, 0.7f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f});
        PixelPlane dest = lab;
        ProcessGradientMapNoise(lab, dest, all, nullptr, p);
        const auto got = pixels<float>(dest);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got[size_t(k)], c[size_t(k)]);
            EXPECT_EQ(got[size_t(4 + k)], c[size_t(1023 * 3 + k)]);
        }
    }
    {
        // Indexed: copied unchanged; an unknown colour set: untouched.
        PixelPlane indexed(0x1000 | kAlpha, ChannelType_UInt8, ISize(2, 1));
        setPixels(indexed, {3, 100, 9, 50});
        // The destination starts as a new plane, so equality shows that samples were copied. For
        // the other colour set below it starts as a copy of the source, so equality there shows
        // that nothing was changed.
        PixelPlane dest(0x1000 | kAlpha, ChannelType_UInt8, ISize(2, 1));
        ProcessGradientMapNoise(indexed, dest, all, nullptr, p);
        EXPECT_EQ(pixels(dest), pixels(indexed));
        PixelPlane odd(0x0c | kAlpha, ChannelType_UInt8, ISize(2, 1));
        setPixels(odd, {1, 2, 3, 4, 5, 6});
        PixelPlane oddOut = odd;
        ProcessGradientMapNoise(odd, oddOut, all, nullptr, p);
        EXPECT_EQ(pixels(oddOut), pixels(odd));
    }
}

// RGB entries in a Lab document against lcms2's conversion between the
// working profiles (2 levels of 8 bits), float samples.
TEST(GradientMapNoise, LabEntriesMatchLcms2)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    const IccTest::LcmsProfile rgb = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_RGB)->ToByteArray());
    const IccTest::LcmsProfile lab = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_LAB)->ToByteArray());
    ASSERT_TRUE(rgb && lab);
    // With these formats lcms2 reads RGB doubles in 0..1, the range of the gradient entries, and
    // returns L in 0..100 with a and b in their own units.
    const IccTest::LcmsTransform t(
        cmsCreateTransform(rgb.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0));
    ASSERT_TRUE(t);

    GradientMapNoiseParams p = paramsWith(5, 50.0f, false);
    std::vector<float> c, o;
    refGradient(p, c, o);
    const int w = 64;
    PixelPlane plane(0xe00 | kAlpha, ChannelType_Float, ISize(w, 1));
    std::vector<float> px(size_t(w) * 4);
    std::vector<int> entries(w);
    for (int x = 0; x < w; ++x) {
        // Runs from exactly 0 to exactly 1 in 63 steps, so the first and last entries are
        // included. Pixel 1 has the key 1/63, which times 1023 is 16.24 and selects entry 16.
        const float L = float(x) / float(w - 1);
        px[size_t(x) * 4] = L;
        px[size_t(x) * 4 + 1] = px[size_t(x) * 4 + 2] = 0.5f;
        px[size_t(x) * 4 + 3] = 1.0f;
        entries[size_t(x)] = RoundToInt(L * 1023.0f);
    }
    setPixels<float>(plane, px);
    PixelPlane dest = plane;
    RectRegion all;
    all.add(IRect(0, 0, w, 1));
    ProcessGradientMapNoise(plane, dest, all, nullptr, p);
    const auto got = pixels<float>(dest);
    for (int x = 0; x < w; ++x) {
        const int i = entries[size_t(x)];
        const double in[3] = {c[size_t(i * 3)], c[size_t(i * 3 + 1)], c[size_t(i * 3 + 2)]};
        double want[3];
        cmsDoTransform(t.get(), in, want, 1);
        // Float Lab samples: L = 100 at 1, a = b = 0 at 128 / 255.
        EXPECT_NEAR(got[size_t(x) * 4] * 100.0, want[0], 2.0 * 100.0 / 255.0) << x;
        // One 8-bit level of a or b is one unit, so two levels are 2.0; one level of L is 100 /
        // 255, which makes its tolerance about 0.78.
        EXPECT_NEAR(got[size_t(x) * 4 + 1] * 255.0 - 128.0, want[1], 2.0) << x;
        EXPECT_NEAR(got[size_t(x) * 4 + 2] * 255.0 - 128.0, want[2], 2.0) << x;
    }
}

// Dithering: offsets within the amplitude, drawn row by row after the
// gradient from the same generator, across several strips of rows.
TEST(GradientMapNoise, DitheringStaysWithinItsAmplitudeAndFollowsTheRows)
{
    GradientMapNoiseParams p = paramsWith(21, 50.0f, false);
    p.Dithering = true;
    p.Channel1Min = 0.0f;
    p.Channel1Max = 1.0f; // channel 1 gives the entry back
    const int w = 1500, h = 1500; // several strips of rows
    PixelPlane plane(kRGBA, ChannelType_UInt8, ISize(w, h));
    const std::uint8_t grey[4] = {100, 100, 100, 255};
    plane.fillRect(IRect(0, 0, w, h), grey, DataStorage::PixelFormat(kRGBA, ChannelType_UInt8));
    PixelPlane dest = plane;
    RectRegion all;
    all.add(IRect(0, 0, w, h));
    ProcessGradientMapNoise(plane, dest, all, nullptr, p);

    std::vector<float> c, o;
    refGradient(p, c, o); // leaves srand/rand where the dithering starts
    const float key = Luminance(100 / 255.0f, 100 / 255.0f, 100 / 255.0f);
    const int plain = RoundToInt(key * 1023.0f);
    std::vector<std::uint8_t> red(size_t(w) * h);
    getData(*dest.channel(ChannelId_Red), IRect(0, 0, w, h), red.data(), unsigned(w));
    std::set<int> used;
    for (size_t k = 0; k < red.size(); ++k) {
        // The remainder gives eleven steps from -5 to 5, scaled to at most 0.0031372549 either
        // way, or 3.21 entries. The plain position 401.18 can thus move to 397.97..404.39, which
        // rounds to entries 398..404. One draw is used for each pixel, and nothing else may draw
        // between refGradient() and this loop.
        const float offset = 0.0031372549f * (float(std::rand() % 11 - 5) / 5.0f);
        const int i = RoundToInt((key + offset) * 1023.0f);
        ASSERT_LE(std::abs(i - plain), 4);
        used.insert(i);
        // Pixel k needs draw k of the dithering, so a strip that started at the wrong place in the
        // sequence fails at its first differing pixel. ASSERT stops there instead of reporting up
        // to 2.25 million mismatches.
        ASSERT_EQ(red[k], RoundToInt(c[size_t(i * 3)] * 255.0f)) << "pixel " << k;
    }
    EXPECT_LE(used.size(), 8u);
    // More than one entry must occur, or the test would also pass with dithering that has no
    // effect.
    EXPECT_GE(used.size(), 2u);
}

TEST(GradientMapNoise, CancelledOrEmptyLeavesTheDestination)
{
    const PixelPlane source = grayRamp();
    PixelPlane dest(kRGBA, ChannelType_UInt8, ISize(256, 1));
    const auto before = pixels(dest);
    RectRegion all;
    all.add(IRect(0, 0, 256, 1));
    ProgressData cancelled;
    cancelled.cancel = true;
    ProcessGradientMapNoise(source, dest, all, &cancelled, GradientMapNoiseParams());
    EXPECT_EQ(pixels(dest), before);
    ProcessGradientMapNoise(source, dest, RectRegion(), nullptr, GradientMapNoiseParams());
    EXPECT_EQ(pixels(dest), before);
    // This last call is checked only for returning: its plane holds doubles and is 4 pixels wide,
    // while the region spans 256.
    PixelPlane wide(kRGBA, ChannelType_Double, ISize(4, 1));
    PixelPlane wideOut = wide;
    ProcessGradientMapNoise(wide, wideOut, all, nullptr, GradientMapNoiseParams());
}

TEST(GradientMapNoise, ParametersInSettings)
{
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    Adjustment_GradientMapNoise a;
    a.params = paramsWith(-42, 33.5f, true);
    a.params.ColorModelType = 2;
    a.params.Dithering = true;
    a.params.Channel3Min = -0.0f;
    a.WriteParams(root);
    EXPECT_EQ(store.value(QStringLiteral("GradientMapNoise/Seed")).toInt(), -42);
    Adjustment_GradientMapNoise b;
    b.ReadParams(root);
    EXPECT_TRUE(b.IsEqual(a));
    EXPECT_TRUE(b.params == a.params);

    SettingsMap empty;
    Adjustment_GradientMapNoise c;
    // The changed seed shows that reading from an empty store puts the defaults back and does not
    // just keep the current values.
    c.params.Seed = 9;
    c.ReadParams(SettingsGroupRO(&empty, QString()));
    EXPECT_TRUE(c.IsEqual(Adjustment_GradientMapNoise()));
    // NaN is unequal to itself, so an adjustment holding one does not even equal itself.
    c.params.Roughness = std::nanf("");
    EXPECT_FALSE(c.IsEqual(c));
    EXPECT_TRUE(Adjustment_GradientMapNoise().AffectsAlpha());
}

TEST(GradientMapNoise, ARenderThroughTheNodeWritesOnlyTheChangedRectangles)
{
    Adjustment_GradientMapNoise* adj = new Adjustment_GradientMapNoise;
    // The parameters are set through the concrete pointer first, because the helper receives it as
    // an Adjustment::ptr_t of the base type.
    adj->params = paramsWith(4);
    expectOnlyChangedRectanglesRewritten(Adjustment::ptr_t(adj));
}

} // namespace
