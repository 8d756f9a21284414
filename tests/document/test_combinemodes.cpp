// The separable combine functions over the real kernels: the term each mode
// gives over RGB, CMYK and Lab backdrops, and what every mode shares (a
// transparent backdrop takes the layer, opacity 0 changes nothing, the alpha
// finish, channels the layer lacks).

#include "CombineTestSupport.h"

#include "datastorage/base/SimdLevel.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace CombineTest;

using Term = double (*)(double cb, double cs);

double darken(double b, double s) { return std::min(b, s); }
double lighten(double b, double s) { return std::max(b, s); }
double multiply(double b, double s) { return b * s; }
double screen(double b, double s) { return b + s - b * s; }
double colorBurn(double b, double s) { return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0, (1 - b) / s); }
double colorDodge(double b, double s) { return b <= 0 ? 0 : s >= 1 ? 1 : std::min(1.0, b / (1 - s)); }
double linearBurn(double b, double s) { return std::max(0.0, b + s - 1); }
double plus(double b, double s) { return std::min(1.0, b + s); }
double overlay(double b, double s) { return b <= 0.5 ? 2 * b * s : screen(2 * b - 1, s); }
double difference(double b, double s) { return std::fabs(b - s); }
double exclusion(double b, double s) { return b + s - 2 * b * s; }
double subtract(double b, double s) { return std::max(0.0, b - s); }
double divide(double b, double s) { return s <= 0 ? (b <= 0 ? 0 : 1) : std::min(1.0, b / s); }
double plusAB(double b, double s) { return std::clamp(b + s - 0.5, 0.0, 1.0); }

enum class Ink { Same, Mirror, Complement };

struct ModeRow {
    const char* name;
    LayerCombiner::CombineFunction fn;
    Term term;       // over an additive backdrop; null: not checked here
    Ink ink;         // what a CMYK backdrop does
    Term mirror;     // the mirrored term for Ink::Mirror
    bool chromaPlus; // A and B take the chroma addition
};

const ModeRow modes[] = {
    {"Darken", LayerCombiner::CombineDarken, darken, Ink::Mirror, lighten, true},
    {"Multiply", LayerCombiner::CombineMultiply, multiply, Ink::Mirror, screen, true},
    {"ColorBurn", LayerCombiner::CombineColorBurn, colorBurn, Ink::Mirror, colorDodge, true},
    {"LinearBurn", LayerCombiner::CombineLinearBurn, linearBurn, Ink::Complement, nullptr, true},
    {"Lighten", LayerCombiner::CombineLighten, lighten, Ink::Mirror, darken, true},
    {"Screen", LayerCombiner::CombineScreen, screen, Ink::Mirror, multiply, true},
    {"ColorDodge", LayerCombiner::CombineColorDodge, colorDodge, Ink::Mirror, colorBurn, true},
    {"LinearDodge", LayerCombiner::CombineLinearDodge, plus, Ink::Complement, nullptr, true},
    {"Overlay", LayerCombiner::CombineOverlay, overlay, Ink::Same, nullptr, false},
    {"SoftLight", LayerCombiner::CombineSoftLight, nullptr, Ink::Same, nullptr, false},
    {"HardLight", LayerCombiner::CombineHardLight, nullptr, Ink::Same, nullptr, false},
    {"LinearLight", LayerCombiner::CombineLinearLight, nullptr, Ink::Same, nullptr, false},
    {"VividLight", LayerCombiner::CombineVividLight, nullptr, Ink::Same, nullptr, false},
    {"PinLight", LayerCombiner::CombinePinLight, nullptr, Ink::Same, nullptr, false},
    {"HardMix", LayerCombiner::CombineHardMix, nullptr, Ink::Same, nullptr, false},
    {"Difference", LayerCombiner::CombineDifference, difference, Ink::Complement, nullptr, false},
    {"Exclusion", LayerCombiner::CombineExclusion, exclusion, Ink::Complement, nullptr, false},
    {"Subtract", LayerCombiner::CombineSubtract, subtract, Ink::Complement, nullptr, false},
    {"Divide", LayerCombiner::CombineDivide, divide, Ink::Complement, nullptr, false},
    {"Normal", LayerCombiner::CombineNormal, [](double, double s) { return s; }, Ink::Same, nullptr, false},
};

// What an opaque layer over an opaque backdrop gives, by the backdrop kind.
double expectedOpaque(const ModeRow& m, bool cmyk, double cb, double cs)
{
    if (!cmyk || m.ink == Ink::Same)
        return m.term(cb, cs);
    if (m.ink == Ink::Mirror)
        return m.mirror(cb, cs);
    return 1 - m.term(1 - cb, 1 - cs);
}

// An opaque plane of the set and type, every colour channel at cb, and an
// opaque layer of the set at cs.
struct Scene {
    PixelPlane plane;
    PixelPlane layer;
    DataChannel alpha;

    Scene(uint32_t set, ChannelType t, double cb, double cs, double da = 1.0, double sa = 1.0)
        : plane(set | AlphaBit, t, ISize(90, 70)), layer(set, t, ISize(90, 70)), alpha(ISize(90, 70), t)
    {
        for (int id = 1; id <= 12; ++id) {
            if (set & bit(ChannelId(id))) {
                fillUnit(plane, ChannelId(id), cb);
                fillUnit(layer, ChannelId(id), cs);
            }
        }
        fillUnit(plane, ChannelId_Alpha, da);
        fillUnit(alpha, IRect(0, 0, 90, 70), sa);
    }
    void combine(LayerCombiner::CombineFunction fn, float opacity, uint32_t channels)
    {
        combineInPlace(fn, plane, regionOf(plane.rect()), channels, layer, &alpha, opacity);
    }
};

TEST(CombineModes, TermsOverAdditiveAndInkBackdrops)
{
    const double pairs[][2] = {{0.3, 0.6}, {0.8, 0.25}, {0.5, 0.5}};
    for (const ModeRow& m : modes) {
        if (!m.term)
            continue;
        for (ChannelType t : {U8, U16, F32}) {
            for (const auto& pr : pairs) {
                const double cb = stored(t, pr[0]);
                const double cs = stored(t, pr[1]);
                for (bool cmyk : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << m.name << " " << sampleTypeName(t) << " cb " << pr[0]
                                                      << " cs " << pr[1] << (cmyk ? " CMYK" : " RGB"));
                    const uint32_t set = cmyk ? CMYK : RGB;
                    Scene s(set, t, pr[0], pr[1]);
                    s.combine(m.fn, 1.0f, set | AlphaBit);
                    const ChannelId probe = cmyk ? ChannelId_Magenta : ChannelId_Green;
                    EXPECT_NEAR(unitAt(s.plane, probe, 45, 35), expectedOpaque(m, cmyk, cb, cs),
                                t == F32 ? 1e-5 : step(t) * 1.01);
                    EXPECT_EQ(unitAt(s.plane, ChannelId_Alpha, 45, 35), 1.0);
                }
            }
        }
    }
}

TEST(CombineModes, WorkedInkValues)
{
    // Darken takes the larger ink; Difference complements inputs and result;
    // Overlay works on the ink values unchanged.
    struct Case {
        const char* what;
        LayerCombiner::CombineFunction fn;
        uint32_t set;
        double expected;
    };
    const Case cases[] = {
        {"Darken over CMYK", LayerCombiner::CombineDarken, CMYK, 0.6},
        {"Darken over RGB", LayerCombiner::CombineDarken, RGB, 0.2},
        {"Difference over CMYK", LayerCombiner::CombineDifference, CMYK, 0.6},
        {"Difference over RGB", LayerCombiner::CombineDifference, RGB, 0.4},
        {"Overlay over CMYK", LayerCombiner::CombineOverlay, CMYK, 0.24},
        {"Overlay over RGB", LayerCombiner::CombineOverlay, RGB, 0.24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(c.set, F32, 0.2, 0.6);
        s.combine(c.fn, 1.0f, c.set | AlphaBit);
        const ChannelId probe = c.set == CMYK ? ChannelId_Cyan : ChannelId_Red;
        EXPECT_NEAR(unitAt(s.plane, probe, 10, 10), c.expected, 1e-6);
    }
}

TEST(CombineModes, LabChromaAddsAboutTheMiddleInTheDarkenAndLightenGroups)
{
    // Backdrop A and B at 0.3. A layer A of 0.5 leaves them in the darken
    // and lighten groups; 0.7 moves them by 0.2. The other modes use their
    // own term on A and B as on L.
    for (const ModeRow& m : modes) {
        for (double layerChroma : {0.5, 0.7}) {
            SCOPED_TRACE(::testing::Message() << m.name << " layer A " << layerChroma);
            Scene s(Lab, F32, 0.3, layerChroma);
            fillUnit(s.plane, ChannelId_L, 0.4);
            fillUnit(s.layer, ChannelId_L, 0.6);
            s.combine(m.fn, 1.0f, Lab | AlphaBit);
            if (m.term) {
                EXPECT_NEAR(unitAt(s.plane, ChannelId_L, 5, 5), m.term(0.4, 0.6), 1e-5);
            }
            const double a = unitAt(s.plane, ChannelId_A, 5, 5);
            const double b = unitAt(s.plane, ChannelId_B, 5, 5);
            EXPECT_EQ(a, b);
            if (m.chromaPlus) {
                EXPECT_NEAR(a, plusAB(0.3, layerChroma), 1e-6);
            } else if (m.term) {
                EXPECT_NEAR(a, m.term(0.3, layerChroma), 1e-5);
            }
        }
    }
}

TEST(CombineModes, WhatEveryModeShares)
{
    for (const ModeRow& m : modes) {
        for (ChannelType t : {U8, U16, F32}) {
            SCOPED_TRACE(::testing::Message() << m.name << " " << sampleTypeName(t));
            for (bool cmyk : {false, true}) {
                const uint32_t set = cmyk ? CMYK : RGB;
                const ChannelId probe = cmyk ? ChannelId_Yellow : ChannelId_Red;

                // Opacity 0: colour and alpha unchanged.
                Scene none(set, t, 0.3, 0.8, 0.6, 1.0);
                const PixelPlane before = snapshot(none.plane);
                none.combine(m.fn, 0.0f, set | AlphaBit);
                EXPECT_TRUE(samePlanes(none.plane, before));

                // Over a transparent backdrop the layer shows as it is, and
                // the alpha finish gives the opacity.
                Scene clear(set, t, 0.3, 0.8, 0.0, 1.0);
                clear.combine(m.fn, 0.4f, set | AlphaBit);
                EXPECT_NEAR(unitAt(clear.plane, probe, 7, 7), stored(t, 0.8), step(t) * 1.01);
                EXPECT_NEAR(unitAt(clear.plane, ChannelId_Alpha, 7, 7), 0.4, step(t) * 1.01);

                // Without Alpha in the set the alpha stays.
                Scene keep(set, t, 0.3, 0.8, 0.0, 1.0);
                keep.combine(m.fn, 0.4f, set);
                EXPECT_EQ(unitAt(keep.plane, ChannelId_Alpha, 7, 7), 0.0);
            }

            // A layer without Blue: Blue stays, Red and Green are composited.
            Scene rgb(RGB, t, 0.3, 0.8, 0.0, 1.0);
            rgb.layer.removeChannel(ChannelId_Blue);
            rgb.combine(m.fn, 1.0f, RGBA);
            EXPECT_EQ(unitAt(rgb.plane, ChannelId_Blue, 3, 3), stored(t, 0.3));
            EXPECT_NEAR(unitAt(rgb.plane, ChannelId_Green, 3, 3), stored(t, 0.8), step(t) * 1.01);
        }
    }
}

// Linear Dodge over a CMYK backdrop runs inverted. Over a transparent
// backdrop the layer shows nowhere its alpha is 0, so the backdrop comes
// back under its complements, 255 - (65535 - x1 + 127) / 257 for a 16-bit
// backdrop into an 8-bit plane, whether the layer alpha tile is uniformly 0
// or its samples are 0 one by one (a uniform tile once gave the plain copy,
// (x1 + 127) / 257, one step off where x1 leaves 128 or 129 on division by
// 257).
TEST(CombineModes, LinearDodgeOverInkCopiesAnEmptyLayerTileAsItsSamples)
{
    constexpr int w = 64, h = 64;
    const ISize size(w, h);
    std::vector<uint16_t> x1(size_t(w) * h), x2(size_t(w) * h), zeros(size_t(w) * h, 0), sparse(zeros);
    for (size_t k = 0; k < x1.size(); ++k) {
        x1[k] = uint16_t(k % 257 + 257 * ((k * 7) % 255)); // every residue, many levels
        x2[k] = uint16_t(k * 40503u);
    }
    sparse.back() = 1; // keeps the tile from being uniform; not compared
    auto channel = [&](const std::vector<uint16_t>& v) {
        DataChannel ch(size, U16);
        setData(ch, IRect(0, 0, w, h), v.data(), unsigned(w * 2));
        return ch;
    };
    PixelPlane backdrop(CMYK, U16, size), layer(CMYK, U16, size);
    for (ChannelId id : {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black}) {
        backdrop.setChannel(id, channel(x1));
        layer.setChannel(id, channel(x2));
    }
    DataChannel backdropAlpha = channel(zeros);
    auto run = [&](const std::vector<uint16_t>& layerAlphaSamples) {
        PixelPlane out(CMYK, U8, size);
        DataChannel layerAlpha = channel(layerAlphaSamples);
        LayerCombiner::CombineLinearDodge(out, regionOf(IRect(0, 0, w, h)), CMYK, backdrop, &backdropAlpha, layer,
                                          1.0f, &layerAlpha, IPoint(0, 0), IPoint(0, 0), nullptr);
        return out;
    };
    for (const int level : {-1, 0}) {
        SCOPED_TRACE(::testing::Message() << "SIMD level " << level);
        Testing::overrideSimdLevel(level);
        const PixelPlane fromTile = run(zeros), fromSamples = run(sparse);
        Testing::overrideSimdLevel(-1);
        for (ChannelId id : {ChannelId_Cyan, ChannelId_Black}) {
            int differ = 0, bad = 0;
            std::string first;
            for (int k = 0; k + 1 < w * h; ++k) {
                const int x = k % w, y = k / w;
                const int tile = int(std::lround(unitAt(fromTile, id, x, y) * 255));
                const int samples = int(std::lround(unitAt(fromSamples, id, x, y) * 255));
                const int inverted = 255 - (65535 - x1[k] + 127) / 257;
                const bool wrong = tile != inverted || samples != inverted;
                if (wrong && first.empty())
                    first = "x1 " + std::to_string(x1[k]) + ": tile " + std::to_string(tile) + ", samples " +
                            std::to_string(samples);
                bad += wrong;
                differ += tile != samples;
            }
            EXPECT_EQ(bad, 0) << first;
            EXPECT_EQ(differ, 0) << "channel " << int(id);
        }
    }
}

} // namespace
