// The combine functions of the whole-pixel blend modes through their shared
// frame: the blend result X as it lands in the pool's float scratch plane,
// the composite and alpha finish that follow, the dispatch by colour set
// (Gray to the mode's fallback, Indexed and other sets to Normal), the
// pairing at a layer offset with each plane read in its own sample type, the
// clipping, the reuse of the scratch plane and the vector step.

#include "document/combine/HslMath.h"
#include "document/combine/HslRows.h"
#include "document/combine/LayerCombiner.h"

#include "datastorage/DataStorageTestSupport.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/DataProcessing.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace DataStorageTest;
using HslMath::Mode;
using HslMath::Model;
using Pool = LayerCombiner::ScratchPool;

constexpr uint32_t Gray = channelBit(ChannelId_Gray);
constexpr uint32_t CMYK = 0x1e0;
constexpr uint32_t LAB = 0xe00;
constexpr uint32_t Indexed = channelBit(ChannelId_Indexed);
const QString kScratchKey = QStringLiteral("CmbFn_HSL_Float");

struct ModeEntry {
    Mode mode;
    LayerCombiner::CombineFunction combine;
    LayerCombiner::CombineFunction grayFallback;
    const char* name;
};

const ModeEntry kModes[] = {
    {Mode::DarkerColor, &LayerCombiner::CombineDarkerColor, &LayerCombiner::CombineDarken, "DarkerColor"},
    {Mode::LighterColor, &LayerCombiner::CombineLighterColor, &LayerCombiner::CombineLighten, "LighterColor"},
    {Mode::Hue, &LayerCombiner::CombineHue, &LayerCombiner::CombineNormal, "Hue"},
    {Mode::Saturation, &LayerCombiner::CombineSaturation, &LayerCombiner::CombineNormal, "Saturation"},
    {Mode::Color, &LayerCombiner::CombineColor, &LayerCombiner::CombineNormal, "Color"},
    {Mode::Luminosity, &LayerCombiner::CombineLuminosity, &LayerCombiner::CombineNormal, "Luminosity"},
};

const ModeEntry& entryOf(Mode mode)
{
    for (const ModeEntry& e : kModes)
        if (e.mode == mode)
            return e;
    return kModes[0];
}

// ---------------------------------------------------------------------------
// Samples of any built-in type as fractions of full scale

// Writes f(x, y) (a fraction, rounded to the nearest integer sample) into
// every sample of the channel.
void paint(DataChannel& ch, const std::function<double(int, int)>& f)
{
    auto fill = [&](auto zero) {
        using T = decltype(zero);
        Image<T> im(ch.width(), ch.height());
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x)
                im.at(x, y) = fromUnit<T>(f(x, y));
        writeChannel(ch, im);
    };
    switch (ch.type()) {
    case ChannelType_UInt8: fill(uint8_t(0)); break;
    case ChannelType_UInt16: fill(uint16_t(0)); break;
    case ChannelType_Float: fill(0.0f); break;
    default: fill(0.0); break;
    }
}

// The sample at (x, y) scaled to a float the way the blend pass scales it.
float scaled(const DataChannel& ch, int x, int y)
{
    switch (ch.type()) {
    case ChannelType_UInt8: {
        uint8_t v;
        getData(ch, IRect(x, y, x + 1, y + 1), &v, 1);
        return u8ToFloat(v);
    }
    case ChannelType_UInt16: {
        uint16_t v;
        getData(ch, IRect(x, y, x + 1, y + 1), &v, 2);
        return u16ToFloat(v);
    }
    case ChannelType_Double: {
        double v;
        getData(ch, IRect(x, y, x + 1, y + 1), &v, 8);
        return float(v);
    }
    default: {
        float v;
        getData(ch, IRect(x, y, x + 1, y + 1), &v, 4);
        return v;
    }
    }
}

std::vector<uint8_t> bytesOf(const DataChannel& ch)
{
    std::vector<uint8_t> b(size_t(ch.width()) * size_t(ch.height()) * size_t(ch.elementSize()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), b.data(), unsigned(ch.width() * ch.elementSize()));
    return b;
}

// Whole channels scaled to floats once, for the checks that visit every
// sample; channels are told apart by address, so a cache lives no longer
// than one check.
class ScaledCache {
public:
    float at(const DataChannel& ch, int x, int y)
    {
        std::vector<float>& v = samples_[&ch];
        if (v.empty()) {
            auto scale = [&](auto raw, auto toFloat) {
                for (auto sample : raw)
                    v.push_back(toFloat(sample));
            };
            switch (ch.type()) {
            case ChannelType_UInt8: scale(readChannel<uint8_t>(ch), u8ToFloat); break;
            case ChannelType_UInt16: scale(readChannel<uint16_t>(ch), u16ToFloat); break;
            default: scale(readChannel<float>(ch), [](float f) { return f; }); break;
            }
        }
        return v[size_t(y) * size_t(ch.width()) + size_t(x)];
    }

private:
    std::map<const DataChannel*, std::vector<float>> samples_;
};

// Every channel of two planes, byte for byte.
void expectSamePlanes(const PixelPlane& a, const PixelPlane& b, const std::string& what)
{
    ASSERT_EQ(a.channelMask(), b.channelMask()) << what;
    for (int id = 1; id < PixelPlane::MaxChannels; ++id) {
        const DataChannel* ca = a.channel(ChannelId(id));
        if (!ca)
            continue;
        EXPECT_TRUE(bytesOf(*ca) == bytesOf(*b.channel(ChannelId(id)))) << what << ": channel " << id;
    }
}

PixelPlane copyOf(const PixelPlane& p)
{
    PixelPlane c(p.pixelFormat(), p.size());
    c.copyFrom(p, p.channelMask(), p.rect(), IPoint(0, 0));
    return c;
}

const PixelPlane* scratchPlane(const Pool& pool)
{
    return dynamic_cast<const PixelPlane*>(pool.findCacheObject(kScratchKey));
}

// ---------------------------------------------------------------------------
// A scene: a backdrop with its alpha, a layer with a separate alpha channel,
// their offsets and a region; all samples random but for a share of greys,
// extremes and exact ties of backdrop and layer.

struct Scene {
    PixelPlane backdrop;
    PixelPlane layer;
    DataChannel layerAlpha;
    IPoint layerOffset{0, 0};
    IPoint alphaOffset{0, 0};
    RectRegion region;
    float opacity = 1.0f;
    uint32_t channels = 0;

    // The backdrop as it was before the last run: the composite is in place.
    PixelPlane before;

    DataChannel* backdropAlpha() { return backdrop.channelForWrite(ChannelId_Alpha); }

    void run(LayerCombiner::CombineFunction f, Pool* pool)
    {
        before = copyOf(backdrop);
        DataChannel* da = backdropAlpha();
        f(backdrop, region, channels, backdrop, da, layer, opacity, &layerAlpha, layerOffset, alphaOffset, pool);
    }
};

double randomUnit(std::mt19937& rng, int x, int y)
{
    const unsigned pick = rng() % 12;
    if (pick == 0)
        return 0.0;
    if (pick == 1)
        return 1.0;
    if (pick == 2)
        return double((x + y) % 5) / 4.0; // greys where every channel agrees
    return double(rng() % 100001) / 100000.0;
}

Scene makeScene(uint32_t colourSet, ChannelType backdropType, ChannelType layerType, ISize backdropSize,
                ISize layerSize, IPoint layerOffset, unsigned seed, bool fullAlpha = false)
{
    std::mt19937 rng(seed);
    Scene s;
    s.backdrop = PixelPlane(colourSet | AlphaBit, backdropType, backdropSize);
    s.layer = PixelPlane(colourSet, layerType, layerSize);
    s.layerOffset = layerOffset;
    s.alphaOffset = layerOffset;
    s.layerAlpha = DataChannel(layerSize, layerType);
    for (int id = 1; id <= ChannelId_Alpha; ++id) {
        if (DataChannel* ch = s.backdrop.channelForWrite(ChannelId(id)))
            paint(*ch, [&](int x, int y) {
                return id == ChannelId_Alpha && fullAlpha ? 1.0 : randomUnit(rng, x, y);
            });
    }
    for (int id = 1; id <= ChannelId_Indexed; ++id) {
        if (DataChannel* ch = s.layer.channelForWrite(ChannelId(id)))
            paint(*ch, [&](int x, int y) {
                // Every seventh pixel repeats the backdrop's sample: ties.
                const int bx = x + layerOffset.x, by = y + layerOffset.y;
                const DataChannel* b = s.backdrop.channel(ChannelId(id));
                if ((x * 3 + y) % 7 == 0 && b && bx >= 0 && by >= 0 && bx < b->width() && by < b->height())
                    return double(scaled(*b, bx, by));
                return randomUnit(rng, x, y);
            });
    }
    paint(s.layerAlpha, [&](int x, int y) { return fullAlpha ? 1.0 : randomUnit(rng, x, y); });
    s.channels = colourSet | AlphaBit;
    s.region.add(IRect(0, 0, backdropSize.width, backdropSize.height));
    return s;
}

Model modelOf(uint32_t colourSet)
{
    return colourSet == RGB ? Model::Rgb : colourSet == CMYK ? Model::Cmyk : Model::Lab;
}

// X of one destination pixel by the mode's rule on the scaled samples of the
// paired pixels; the channels a mode copies whole come from their plane.
std::vector<float> expectedX(Mode mode, uint32_t colourSet, const PixelPlane& backdrop, const PixelPlane& layer,
                             int x, int y, IPoint off, ScaledCache& cache)
{
    auto scaled = [&](const DataChannel& ch, int sx, int sy) { return cache.at(ch, sx, sy); };
    const Model model = modelOf(colourSet);
    int ids[4];
    const int n = HslMath::blendChannels(mode, model, ids);
    std::vector<float> out(32, 0.0f);
    if (n > 0) {
        float b[4], l[4], xs[4];
        HslMath::Row row{};
        for (int k = 0; k < n; ++k) {
            b[k] = scaled(*backdrop.channel(ChannelId(ids[k])), x, y);
            l[k] = scaled(*layer.channel(ChannelId(ids[k])), x - off.x, y - off.y);
            row.backdrop[k] = &b[k];
            row.layer[k] = &l[k];
            row.x[k] = &xs[k];
        }
        row.count = 1;
        HslMath::rowFunction(mode, model)(row, false);
        for (int k = 0; k < n; ++k)
            out[size_t(ids[k])] = xs[k];
    }
    const bool picks = mode == Mode::DarkerColor || mode == Mode::LighterColor;
    if (model == Model::Cmyk && !picks)
        out[ChannelId_Black] = scaled(*layer.channel(ChannelId_Black), x - off.x, y - off.y);
    if (model == Model::Lab && n == 0) {
        const bool color = mode == Mode::Color;
        const PixelPlane& lumaFrom = color ? backdrop : layer;
        const PixelPlane& chromaFrom = color ? layer : backdrop;
        const IPoint lo = color ? IPoint(0, 0) : off, co = color ? off : IPoint(0, 0);
        out[ChannelId_L] = scaled(*lumaFrom.channel(ChannelId_L), x - lo.x, y - lo.y);
        out[ChannelId_A] = scaled(*chromaFrom.channel(ChannelId_A), x - co.x, y - co.y);
        out[ChannelId_B] = scaled(*chromaFrom.channel(ChannelId_B), x - co.x, y - co.y);
    }
    return out;
}

// Checks every sample of the scratch plane: X of the rule inside the region
// clipped to the backdrop and the paired layer; elsewhere a fresh plane
// still holds zeros. Copies of integer samples may differ
// from the blend pass's scaling in the last bit: 1e-7.
void expectScratchHoldsX(const Pool& pool, Mode mode, uint32_t colourSet, const Scene& s, bool freshPlane,
                         const std::string& what)
{
    const PixelPlane* plane = scratchPlane(pool);
    ASSERT_NE(plane, nullptr) << what;
    EXPECT_EQ(plane->size(), s.backdrop.size()) << what;
    EXPECT_EQ(plane->channelMask(), colourSet) << what;
    const IRect pairing = s.before.rect().intersected(s.layer.rect().translated(s.layerOffset));
    const bool copiesLab = modelOf(colourSet) == Model::Lab && (mode == Mode::Color || mode == Mode::Luminosity);
    ScaledCache cache;
    int bad = 0;
    for (int y = 0; y < plane->height() && bad < 8; ++y) {
        for (int x = 0; x < plane->width() && bad < 8; ++x) {
            bool inRegion = false;
            for (const IRect& r : s.region)
                inRegion = inRegion || r.contains(IPoint(x, y));
            const bool inside = inRegion && pairing.contains(IPoint(x, y));
            if (!inside && !freshPlane)
                continue;
            const std::vector<float> want = inside ? expectedX(mode, colourSet, s.before, s.layer, x, y,
                                                               s.layerOffset, cache)
                                                   : std::vector<float>(32, 0.0f);
            for (int id = 1; id <= ChannelId_Indexed; ++id) {
                if (!(colourSet & channelBit(id)))
                    continue;
                const DataChannel& ch = *plane->channel(ChannelId(id));
                ASSERT_EQ(ch.type(), ChannelType_Float);
                const float got = cache.at(ch, x, y);
                const float tol = inside && (id == ChannelId_Black || copiesLab) ? 1e-7f : 0.0f;
                const bool ok = tol == 0.0f ? std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(want[size_t(id)])
                                            : std::fabs(got - want[size_t(id)]) <= tol;
                if (!ok) {
                    ++bad;
                    ADD_FAILURE() << what << ": channel " << id << " at (" << x << ", " << y << ") X " << got
                                  << ", want " << want[size_t(id)] << (inside ? " (inside)" : " (outside)");
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// X in the scratch plane

// Every mode and model and all three backdrop types, a layer of another type
// at an offset that is not a multiple of 64 and reaches past the backdrop,
// and a region that reaches past both: X is the rule on the paired pixels,
// each plane read in its own type, inside the clipped region, and the plane
// is untouched elsewhere.
TEST(CombineHSL, ScratchHoldsXOfThePairedPixels)
{
    struct Types {
        ChannelType backdrop, layer;
    };
    const Types types[] = {{U8, U8}, {U16, U8}, {F32, U16}, {U8, F32}};
    unsigned seed = 1;
    for (const ModeEntry& m : kModes) {
        for (uint32_t set : {RGB, CMYK, LAB}) {
            for (const Types& t : types) {
                const std::string what = std::string(m.name) + " set " + std::to_string(set) + " types "
                                         + sampleTypeName(t.backdrop) + "/" + sampleTypeName(t.layer);
                Scene s = makeScene(set, t.backdrop, t.layer, ISize(150, 90), ISize(120, 100), IPoint(37, -11),
                                    seed++);
                s.region = RectRegion();
                s.region.add(IRect(-10, -10, 70, 40));
                s.region.add(IRect(70, 5, 170, 95));
                Pool pool;
                s.run(m.combine, &pool);
                expectScratchHoldsX(pool, m.mode, set, s, true, what);
            }
        }
    }
}

// The worked values of the modes, read back from the pool's float plane of
// a float RGB backdrop (one pixel per case); CMYK's Black comes from the
// layer.
TEST(CombineHSL, WorkedValuesLandInTheScratchPlane)
{
    struct Case {
        Mode mode;
        uint32_t set;
        std::vector<float> backdrop, layer, x;
        float tolerance;
    };
    const Case cases[] = {
        {Mode::DarkerColor, RGB, {200 / 255.0f, 0, 0}, {0, 100 / 255.0f, 0}, {0, 100 / 255.0f, 0}, 1e-7f},
        {Mode::LighterColor, RGB, {200 / 255.0f, 0, 0}, {0, 100 / 255.0f, 0}, {200 / 255.0f, 0, 0}, 1e-7f},
        {Mode::LighterColor, RGB, {1.5f, 0, 0}, {0, 0.7f, 0}, {1, 0, 0}, 0},
        {Mode::Hue, RGB, {1, 0, 0}, {0, 0, 1}, {0.209f, 0.209f, 1}, 1e-3f},
        {Mode::Hue, RGB, {0, 0, 1}, {1, 0, 0}, {0.381f, 0, 0}, 1e-3f},
        {Mode::Saturation, RGB, {0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.1f}, {0, 0.445f, 0.891f}, 1e-3f},
        {Mode::Color, RGB, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, {1, 0.28673f, 0.28673f}, 2e-5f},
        {Mode::Luminosity, RGB, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 0.28673f, 0.28673f}, 2e-5f},
        {Mode::Color, RGB, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, {0.43567f, 0.43566f, 1}, 2e-5f},
        {Mode::Color, CMYK, {0.5f, 0.5f, 0.5f, 0.9f}, {0, 1, 1, 0.3f}, {0, 0.71327f, 0.71327f, 0.3f}, 2e-5f},
        {Mode::Hue, CMYK, {0, 1, 1, 0.1f}, {1, 1, 0, 0.6f}, {0.791f, 0.791f, 0, 0.6f}, 1e-3f},
        {Mode::Hue, LAB, {0.5f, 0.625f, 0.5f}, {0.5f, 0.5f, 130 / 240.0f}, {0.5f, 0.5f, 0.625f}, 1e-5f},
        {Mode::Saturation, LAB, {0.5f, 0.625f, 0.5f}, {0.5f, 0.5f, 130 / 240.0f}, {0.5f, 130 / 240.0f, 0.5f}, 1e-5f},
        {Mode::Color, LAB, {0.3f, 0.2f, 0.9f}, {0.8f, 0.6f, 0.1f}, {0.3f, 0.6f, 0.1f}, 0},
        {Mode::Luminosity, LAB, {0.3f, 0.2f, 0.9f}, {0.8f, 0.6f, 0.1f}, {0.8f, 0.2f, 0.9f}, 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(entryOf(c.mode).name) + " set " + std::to_string(c.set);
        PixelPlane backdrop(c.set | AlphaBit, F32, ISize(1, 1));
        PixelPlane layer(c.set, F32, ISize(1, 1));
        DataChannel layerAlpha(ISize(1, 1), F32);
        fillRectMax(layerAlpha, IRect(0, 0, 1, 1));
        fillRectMax(*backdrop.channelForWrite(ChannelId_Alpha), IRect(0, 0, 1, 1));
        int k = 0;
        for (int id = 1; id <= ChannelId_Indexed; ++id) {
            if (!(c.set & channelBit(id)))
                continue;
            fillRect(*backdrop.channelForWrite(ChannelId(id)), IRect(0, 0, 1, 1), &c.backdrop[size_t(k)]);
            fillRect(*layer.channelForWrite(ChannelId(id)), IRect(0, 0, 1, 1), &c.layer[size_t(k)]);
            ++k;
        }
        RectRegion region;
        region.add(IRect(0, 0, 1, 1));
        Pool pool;
        entryOf(c.mode).combine(backdrop, region, c.set | AlphaBit, backdrop,
                                backdrop.channelForWrite(ChannelId_Alpha), layer, 1.0f, &layerAlpha, IPoint(0, 0),
                                IPoint(0, 0), &pool);
        const PixelPlane* plane = scratchPlane(pool);
        ASSERT_NE(plane, nullptr) << what;
        k = 0;
        for (int id = 1; id <= ChannelId_Indexed; ++id) {
            if (!(c.set & channelBit(id)))
                continue;
            const float x = scaled(*plane->channel(ChannelId(id)), 0, 0);
            EXPECT_NEAR(x, c.x[size_t(k)], c.tolerance) << what << " channel " << id;
            // Opaque on opaque at full opacity: the result is X.
            EXPECT_EQ(scaled(*backdrop.channel(ChannelId(id)), 0, 0), x) << what << " channel " << id;
            ++k;
        }
    }
}

// The 8-bit case of Darker and Lighter Color through to the destination:
// whole pixels, where Darken would mix (0, 0, 0).
TEST(CombineHSL, DarkerAndLighterColorPickWholePixels)
{
    for (bool darker : {true, false}) {
        PixelPlane backdrop(RGBA, U8, ISize(1, 1));
        PixelPlane layer(RGB, U8, ISize(1, 1));
        DataChannel layerAlpha(ISize(1, 1), U8);
        fillRectMax(layerAlpha, IRect(0, 0, 1, 1));
        fillRectMax(*backdrop.channelForWrite(ChannelId_Alpha), IRect(0, 0, 1, 1));
        const uint8_t b[3] = {200, 0, 0}, l[3] = {0, 100, 0};
        for (int k = 0; k < 3; ++k) {
            fillRect(*backdrop.channelForWrite(ChannelId(ChannelId_Red + k)), IRect(0, 0, 1, 1), &b[k]);
            fillRect(*layer.channelForWrite(ChannelId(ChannelId_Red + k)), IRect(0, 0, 1, 1), &l[k]);
        }
        RectRegion region;
        region.add(IRect(0, 0, 1, 1));
        Pool pool;
        (darker ? LayerCombiner::CombineDarkerColor : LayerCombiner::CombineLighterColor)(
            backdrop, region, RGBA, backdrop, backdrop.channelForWrite(ChannelId_Alpha), layer, 1.0f, &layerAlpha,
            IPoint(0, 0), IPoint(0, 0), &pool);
        const uint8_t* want = darker ? l : b;
        for (int k = 0; k < 3; ++k) {
            uint8_t got;
            getData(*backdrop.channel(ChannelId(ChannelId_Red + k)), IRect(0, 0, 1, 1), &got, 1);
            EXPECT_EQ(got, want[k]) << (darker ? "darker" : "lighter") << " channel " << k;
        }
    }
}

// ---------------------------------------------------------------------------
// The composite and the alpha finish

// Opaque backdrop and layer at full opacity: every composited sample is X
// converted to the destination's type (halves up), inside the clipped
// region; everything outside it keeps its value. The alpha finish is the
// union of the coverages, here full.
TEST(CombineHSL, OpaqueCompositeIsXInTheDestinationType)
{
    for (ChannelType type : {U8, U16, F32}) {
        for (const ModeEntry& m : {kModes[0], kModes[2], kModes[4]}) {
            const std::string what = std::string(m.name) + " " + sampleTypeName(type);
            Scene s = makeScene(RGB, type, type, ISize(100, 70), ISize(80, 90), IPoint(30, -20), 11, true);
            const PixelPlane original = copyOf(s.backdrop);
            Pool pool;
            s.run(m.combine, &pool);
            const PixelPlane* plane = scratchPlane(pool);
            ASSERT_NE(plane, nullptr);
            const IRect pairing = s.backdrop.rect().intersected(s.layer.rect().translated(s.layerOffset));
            for (int id = ChannelId_Red; id <= ChannelId_Blue; ++id) {
                const DataChannel& out = *s.backdrop.channel(ChannelId(id));
                const DataChannel& x = *plane->channel(ChannelId(id));
                const DataChannel& was = *original.channel(ChannelId(id));
                int bad = 0;
                for (int y = 0; y < out.height() && bad < 3; ++y) {
                    for (int px = 0; px < out.width() && bad < 3; ++px) {
                        const float xv = scaled(x, px, y);
                        float want = scaled(was, px, y);
                        if (pairing.contains(IPoint(px, y)))
                            want = type == U8    ? u8ToFloat(floatToU8Scalar(xv))
                                   : type == U16 ? u16ToFloat(floatToU16Scalar(xv))
                                                 : xv;
                        if (scaled(out, px, y) != want) {
                            ++bad;
                            ADD_FAILURE() << what << " channel " << id << " at (" << px << ", " << y << "): "
                                          << scaled(out, px, y) << ", want " << want;
                        }
                    }
                }
            }
            for (int y = 0; y < 70; y += 7)
                EXPECT_EQ(scaled(*s.backdrop.channel(ChannelId_Alpha), 0, y), 1.0f) << what;
        }
    }
}

// Without Alpha in the channel set the destination alpha stays; with it the
// alpha becomes the union Da + Sa - Da Sa. A colour id that is not asked for
// is left alone even though the blend pass computes X for it. An empty region
// changes nothing.
TEST(CombineHSL, ChannelSetAndAlphaFinish)
{
    Scene s = makeScene(RGB, F32, F32, ISize(40, 30), ISize(40, 30), IPoint(0, 0), 5);
    s.opacity = 0.6f;
    const PixelPlane original = copyOf(s.backdrop);

    // Red only, no alpha.
    {
        Scene t = s;
        t.backdrop = copyOf(original);
        t.channels = channelBit(ChannelId_Red);
        Pool pool;
        t.run(&LayerCombiner::CombineColor, &pool);
        for (int id : {int(ChannelId_Green), int(ChannelId_Blue), int(ChannelId_Alpha)})
            EXPECT_TRUE(bytesOf(*t.backdrop.channel(ChannelId(id))) == bytesOf(*original.channel(ChannelId(id))))
                << "channel " << id;
        EXPECT_FALSE(bytesOf(*t.backdrop.channel(ChannelId_Red)) == bytesOf(*original.channel(ChannelId_Red)));
        // X of all three channels is there all the same.
        expectScratchHoldsX(pool, Mode::Color, RGB, t, true, "red only");
    }
    // With alpha: the union.
    {
        Scene t = s;
        t.backdrop = copyOf(original);
        Pool pool;
        t.run(&LayerCombiner::CombineHue, &pool);
        for (int y = 0; y < 30; y += 3) {
            for (int x = 0; x < 40; x += 3) {
                const float da = scaled(*original.channel(ChannelId_Alpha), x, y);
                const float sa = scaled(t.layerAlpha, x, y) * 0.6f;
                EXPECT_NEAR(scaled(*t.backdrop.channel(ChannelId_Alpha), x, y), da + sa - da * sa, 1e-6f);
            }
        }
    }
    // Empty region: nothing at all.
    {
        Scene t = s;
        t.backdrop = copyOf(original);
        t.region = RectRegion();
        Pool pool;
        t.run(&LayerCombiner::CombineLuminosity, &pool);
        expectSamePlanes(t.backdrop, original, "empty region");
    }
}

// ---------------------------------------------------------------------------
// Dispatch

// A Gray backdrop composites exactly as the mode's fallback (Darken, Lighten
// or Normal) and leaves the pool alone; so do Indexed, partial and mixed
// colour sets and colour samples no kernel serves, all as Normal.
TEST(CombineHSL, GrayAndOtherSetsGoToTheirFallback)
{
    struct Case {
        const char* what;
        uint32_t set;
        ChannelType type;
        bool gray;
    };
    const Case cases[] = {
        {"Gray 8-bit", Gray, U8, true},
        {"Gray float", Gray, F32, true},
        {"Indexed", Indexed, U8, false},
        {"RGB without Blue", channelBit(ChannelId_Red) | channelBit(ChannelId_Green), U16, false},
        {"RGB plus Gray", RGB | Gray, U8, false},
        {"CMY without Black", 0xe0, F32, false},
    };
    for (const Case& c : cases) {
        for (const ModeEntry& m : kModes) {
            const std::string what = std::string(c.what) + " " + m.name;
            Scene s = makeScene(c.set, c.type, c.type, ISize(90, 70), ISize(70, 80), IPoint(13, 9), 3);
            s.opacity = 0.7f;
            Scene ref = s;
            ref.backdrop = copyOf(s.backdrop);
            Pool pool, refPool;
            s.run(m.combine, &pool);
            ref.run(c.gray ? m.grayFallback : &LayerCombiner::CombineNormal, &refPool);
            expectSamePlanes(s.backdrop, ref.backdrop, what);
            EXPECT_EQ(pool.cacheObjectCount(), 0) << what;
        }
    }
}

// Double colour samples: no blend result and no kernel; handed to Normal
// like the other unsupported cases.
TEST(CombineHSL, DoubleSamplesGoToNormal)
{
    Scene s = makeScene(RGB, F64, F32, ISize(20, 20), ISize(20, 20), IPoint(0, 0), 4);
    Scene ref = s;
    ref.backdrop = copyOf(s.backdrop);
    Pool pool, refPool;
    s.run(&LayerCombiner::CombineSaturation, &pool);
    ref.run(&LayerCombiner::CombineNormal, &refPool);
    expectSamePlanes(s.backdrop, ref.backdrop, "double");
    EXPECT_EQ(pool.cacheObjectCount(), 0);
}

// Collects the lib.doc warnings while alive; no message goes on.
struct WarningCount : TestSupport::MessageCapture {
    WarningCount()
        : TestSupport::MessageCapture({.category = "lib.doc", .type = QtWarningMsg, .forwardOthers = false})
    {
    }
};

// Sample types that no HSL kernel serves (here a layer whose colour channels
// differ in type): the layer is left out, destination and alpha untouched,
// the pool unused, and the reason is logged once, not on every call.
TEST(CombineHSL, NoKernelLeavesTheLayerOutAndLogsOnce)
{
    Scene s = makeScene(RGB, U8, U8, ISize(30, 20), ISize(30, 20), IPoint(0, 0), 9);
    s.layer.setChannelType(ChannelId_Green, U16);
    const PixelPlane original = copyOf(s.backdrop);
    WarningCount log;
    Pool pool;
    s.run(&LayerCombiner::CombineLuminosity, &pool);
    s.run(&LayerCombiner::CombineLuminosity, &pool);
    expectSamePlanes(s.backdrop, original, "no kernel");
    EXPECT_EQ(pool.cacheObjectCount(), 0);
    EXPECT_EQ(WarningCount::texts().size(), 1) << WarningCount::texts().join(QStringLiteral(" | ")).toStdString();
}

// ---------------------------------------------------------------------------
// Reuse of the scratch plane

// A pool that another call left with stale X, of another size, another
// colour set or another region, gives the same destination and the same X
// over the region as a fresh pool, in every mode and model.
TEST(CombineHSL, ReusedScratchPlaneEqualsAFreshOne)
{
    for (const ModeEntry& m : kModes) {
        for (uint32_t set : {RGB, CMYK, LAB}) {
            for (int history = 0; history < 3; ++history) {
                const std::string what = std::string(m.name) + " set " + std::to_string(set) + " history "
                                         + std::to_string(history);
                Scene s = makeScene(set, U16, U8, ISize(130, 70), ISize(100, 60), IPoint(20, 5), 17);
                s.opacity = 0.8f;
                Scene fresh = s;
                fresh.backdrop = copyOf(s.backdrop);

                Pool used;
                {
                    // Earlier work in the same pool: the same size with other
                    // content (the layer's mode opposite), another size, or
                    // another colour set.
                    const uint32_t earlierSet = history == 2 ? (set == RGB ? CMYK : RGB) : set;
                    const ISize earlierSize = history == 1 ? ISize(64, 200) : ISize(130, 70);
                    Scene earlier = makeScene(earlierSet, F32, F32, earlierSize, ISize(90, 90), IPoint(-3, 2), 99);
                    earlier.run(kModes[(int(m.mode) + 3) % 6].combine, &used);
                }
                s.run(m.combine, &used);
                Pool freshPool;
                fresh.run(m.combine, &freshPool);
                expectSamePlanes(s.backdrop, fresh.backdrop, what);
                // X over the region equals; the plane is the only one.
                EXPECT_EQ(used.cacheObjectCount(), 1) << what;
                expectScratchHoldsX(used, m.mode, set, s, false, what);
            }
        }
    }
}

// A second call with the same pool and backdrop size reuses the very plane.
TEST(CombineHSL, SecondCallReusesThePlane)
{
    Scene s = makeScene(RGB, U8, U8, ISize(64, 64), ISize(64, 64), IPoint(0, 0), 21);
    Pool pool;
    s.run(&LayerCombiner::CombineHue, &pool);
    const PixelPlane* first = scratchPlane(pool);
    s.run(&LayerCombiner::CombineDarkerColor, &pool);
    EXPECT_EQ(scratchPlane(pool), first);
    EXPECT_EQ(pool.cacheObjectCount(), 1);
}

// ---------------------------------------------------------------------------
// The vector step

// The whole frame at SIMD level 0 (one pixel at a time) and at the detected
// level (four-wide steps) gives the same X and the same destination, bit
// for bit, over rectangles whose widths are not multiples of four.
TEST(CombineHSL, FourWideStepEqualsScalarAtSimdLevelZero)
{
    for (const ModeEntry& m : kModes) {
        for (uint32_t set : {RGB, CMYK, LAB}) {
            const std::string what = std::string(m.name) + " set " + std::to_string(set);
            Scene s = makeScene(set, F32, U8, ISize(150, 75), ISize(140, 70), IPoint(7, 3), 31);
            s.region = RectRegion();
            s.region.add(IRect(1, 0, 66, 40));
            s.region.add(IRect(3, 40, 150, 75));
            s.opacity = 0.9f;
            Scene scalar = s;
            scalar.backdrop = copyOf(s.backdrop);
            Pool vectorPool, scalarPool;
            s.run(m.combine, &vectorPool);
            {
                SimdLevelScope level(0);
                scalar.run(m.combine, &scalarPool);
            }
            expectSamePlanes(s.backdrop, scalar.backdrop, what + " destination");
            expectSamePlanes(*scratchPlane(vectorPool), *scratchPlane(scalarPool), what + " X");
        }
    }
}

} // namespace
