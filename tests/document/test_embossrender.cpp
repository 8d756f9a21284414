// The emboss family's reach, bounds, scaling, settings and relief render.
// The signed distance is checked against OpenCV's exact Euclidean distance
// transform; the renders against each other across sample types, pool
// histories and partial changes.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/EmbossKernel.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QColor>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

// Checks the emboss effects from their arithmetic up to finished pixels: reach and scaling first,
// then settings, then the light and shading helpers, then the signed distance, then full renders.
// The render tests share one path: a coverage shape of fractions is turned into samples, passed to
// an effect's Render with a changed alpha region, an area and a buffer pool, and read back as
// fractions of full scale so that sample types can be compared. The pool is passed by reference
// and outlives a single render, so a test can choose whether scratch memory is new or reused.
// Typed tests run once each for 8-bit, 16-bit and float samples.
constexpr std::uint32_t Rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

// Gives a new effect still holding its kind's default parameters, which the settings test relies
// on. Any type other than Bevel or Scarf falls through to Emboss, so a new kind needs its own
// branch here or it would be tested as an Emboss.
std::unique_ptr<BaseEmboss> make(int type)
{
    if (type == LayerEffect_Bevel)
        return std::make_unique<Bevel>();
    if (type == LayerEffect_Scarf)
        return std::make_unique<Scarf>();
    return std::make_unique<Emboss>();
}

// ---------------------------------------------------------------------------
// Reach, bounds and scaling.

TEST(EmbossReach, BoundsGrowByTheReachOfTheLevelsValues)
{
    // The reach is scaled size + scaled smooth + softening radius + 1, applied on all four sides.
    // The softening radius follows the scaled smooth but stays within 2 to 15: size 8 with smooth
    // 20 gives 8 + 20 + 15 + 1 = 44, so a 0..100 rectangle becomes -44..144.
    struct Case {
        int size, smooth;
        float scale;
        IRect bounds;
    } const cases[] = {
        {8, 3, 1.0f, IRect(-15, -15, 115, 115)},           // defaults: 8 + 3 + 3 + 1
        {8, 0, 1.0f, IRect(-11, -11, 111, 111)},           // radius held at 2
        {8, 20, 1.0f, IRect(-44, -44, 144, 144)},          // radius stops at 15
        {10, 3, 0.5f, IRect(-10, -10, 110, 110)},          // 5 + 2 + 2 + 1
        {10, 3, 0.01f, IRect(-4, -4, 104, 104)},           // 1 + 0 + 2 + 1
        {8, 3, 100.0f, IRect(-266, -266, 366, 366)},       // 200 + 50 + 15 + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.smooth << " x" << c.scale);
        Emboss e;
        e.params.Size = c.size;
        e.params.Smooth = c.smooth;
        EXPECT_EQ(e.GetBounds(IRect(0, 0, 100, 100), c.scale), c.bounds);
        EXPECT_EQ(e.params.Size, c.size); // the stored record stays
        EXPECT_EQ(e.params.Smooth, c.smooth);
    }
    // The sum of these two arguments does not fit in 32 bits, so the reach has to be added up in
    // 64 bits before it is capped at 1 << 24.
    EXPECT_EQ(EmbossReach(2147483647LL, 2147483647LL), 1 << 24);
}

TEST(EmbossReach, ScaleRoundsAwayFromZeroAndLimits)
{
    struct Case {
        int size, smooth;
        float factor;
        // Smooth 3 at 0.5 is 1.5 and rounds to 2. Size 10 at 0.01 would round to 0 but is held at
        // 1, while smooth may reach 0. At 100 the products 800 and 300 stop at 200 and 50.
        int wantSize, wantSmooth;
    } const cases[] = {{10, 3, 0.5f, 5, 2}, {10, 3, 0.01f, 1, 0}, {8, 3, 100.0f, 200, 50}};
    for (const Case& c : cases) {
        Bevel e;
        e.params.Size = c.size;
        e.params.Smooth = c.smooth;
        // Unlike GetBounds, which works on scaled values and leaves the record alone, Scale
        // changes the stored parameters themselves.
        e.Scale(c.factor);
        EXPECT_EQ(e.params.Size, c.wantSize) << c.factor;
        EXPECT_EQ(e.params.Smooth, c.wantSmooth) << c.factor;
    }
}

TEST(EmbossReach, ChangeSetGrowsByTheReachWithinTheClip)
{
    Emboss e;
    ChannelRegions set;
    // With Emboss defaults the reach is 15, so 50..60 grows to 35..75 on both axes. The clip then
    // cuts the right edge to 70 and leaves the bottom at 75. The change enters on alpha and has to
    // come out on red, since a change in the layer's shape alters the drawn colour too.
    set.addRect(ChannelId_Alpha, IRect(50, 50, 60, 60));
    e.ExpandChangeSet(IRect(0, 0, 70, 200), channelBit(ChannelId_Red), set);
    EXPECT_EQ(set.region(ChannelId_Red).bounds(), IRect(35, 35, 70, 75));
}

// ---------------------------------------------------------------------------
// Defaults and settings.

TEST(EmbossSettings, EachKindReadsItsColumnFromAnEmptyGroupAndKeepsWrittenValues)
{
    // One row of expected defaults per kind. Smooth 3, Border 50 and Gradient 15 are common to the
    // three kinds and are therefore written directly in the check below.
    struct Column {
        int type, highlight, shadow, size, angle, altitude, depth, position;
        const char* name;
    } const columns[] = {
        {LayerEffect_Emboss, 100, 75, 8, 35, 6, 29, 1, "Emboss"},
        {LayerEffect_Bevel, 80, 80, 10, 135, 20, 30, 0, "Bevel"},
        {LayerEffect_Scarf, 80, 80, 10, 135, 30, 50, 2, "Scarf"},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(c.name);
        const auto check = [&](const EmbossParams& p) {
            EXPECT_EQ(p.HighlightOpacity, c.highlight);
            EXPECT_EQ(p.ShadowOpacity, c.shadow);
            EXPECT_EQ(p.Size, c.size);
            EXPECT_EQ(p.Smooth, 3);
            EXPECT_EQ(p.Angle, c.angle);
            EXPECT_EQ(p.Altitude, c.altitude);
            EXPECT_EQ(p.Depth, c.depth);
            EXPECT_EQ(p.Border, 50);
            EXPECT_EQ(p.Position, c.position);
            EXPECT_EQ(p.Gradient, 15);
        };
        auto fresh = make(c.type);
        EXPECT_EQ(fresh->GetName(), QString::fromLatin1(c.name));
        check(fresh->params);
        SettingsMap empty;
        auto read = make(c.type);
        // A value that is no default, so the check fails if reading an empty group leaves the old
        // parameter in place instead of restoring the default.
        read->params.Size = 77;
        read->ReadParams(SettingsGroupRO(&empty, QStringLiteral("Root")));
        check(read->params);

        SettingsMap store;
        {
            // The inner scope ends the writing group before the same store is opened for reading.
            SettingsGroupRW root(&store, QStringLiteral("Root"));
            fresh->WriteParams(root);
        }
        auto back = make(c.type);
        back->params.Position = 1 - c.position + 1; // something else
        back->ReadParams(SettingsGroupRO(&store, QStringLiteral("Root")));
        check(back->params);
        EXPECT_TRUE(back->IsEqual(*fresh));
    }
}

TEST(EmbossSettings, ReadingLimitsToThePanelRanges)
{
    // Each row stores one key and leaves the others absent. Numbers out of range go to the nearest
    // limit, so Size 0 becomes 1 and Depth 1e9 becomes 150. Text that parses to no finite number
    // gives Scarf's default instead, 10 for Size and 50 for Depth. Fractions are rounded, so 12.6
    // becomes 13.
    struct Case {
        const char* key;
        QVariant stored;
        int want;
    } const cases[] = {
        {"Size", 0, 1},          {"Size", 2147483647, 200}, {"Size", QStringLiteral("nan"), 10},
        {"Depth", 0, 1},         {"Depth", 1e9, 150},       {"Depth", QStringLiteral("inf"), 50},
        {"Border", 0, 1},        {"Border", 100, 99},       {"Smooth", -3, 0},
        {"Smooth", 51, 50},      {"Altitude", -1, 0},       {"Altitude", 91, 90},
        {"Position", 7, 2},      {"Position", -1, 0},       {"HighlightOpacity", 150, 100},
        {"ShadowOpacity", -9, 0}, {"Angle", 540, 180},      {"Size", 12.6, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.stored.toString().toStdString());
        SettingsMap store;
        {
            SettingsGroupRW root(&store, QStringLiteral("Root"));
            // ReadParams is handed the root and looks for a subgroup with the kind's name, so the
            // key has to be stored under Scarf to be found.
            SettingsGroupRW group(root, QStringLiteral("Scarf"));
            group.setValue(QString::fromLatin1(c.key), c.stored);
        }
        Scarf e;
        e.ReadParams(SettingsGroupRO(&store, QStringLiteral("Root")));
        const EmbossParams& p = e.params;
        const QString k = QString::fromLatin1(c.key);
        // Angle is the fallback of this chain: a row with a new key needs its own branch,
        // otherwise it would silently be compared against the angle.
        const int got = k == "Size"               ? p.Size
                        : k == "Depth"            ? p.Depth
                        : k == "Border"           ? p.Border
                        : k == "Smooth"           ? p.Smooth
                        : k == "Altitude"         ? p.Altitude
                        : k == "Position"         ? p.Position
                        : k == "HighlightOpacity" ? p.HighlightOpacity
                        : k == "ShadowOpacity"    ? p.ShadowOpacity
                                                  : p.Angle;
        EXPECT_EQ(got, c.want);
    }
}

TEST(EmbossSettings, EqualityAcrossKindsIgnoresColourAlpha)
{
    Emboss e;
    Bevel b;
    // Equality compares parameters and not the class, so a Bevel carrying an Emboss's parameters
    // equals it. An effect of another family, such as ColorOverlay, is unequal.
    b.params = e.params;
    EXPECT_TRUE(b.IsEqual(e));
    b.params.HighlightColor.values[3] = 0.25f;
    EXPECT_TRUE(b.IsEqual(e));
    b.params.Gradient = 16;
    EXPECT_FALSE(b.IsEqual(e));
    EXPECT_FALSE(Bevel().IsEqual(ColorOverlay()));
}

// ---------------------------------------------------------------------------
// Working values.

TEST(EmbossWorking, LightBandTapsAndShades)
{
    struct Light {
        int angle, altitude;
        // The expected vector is x = -cos(angle) cos(altitude), y = sin(angle) cos(altitude), z =
        // sin(altitude), with angles in degrees. For 35 and 6 that is -0.8192 x 0.9945 = -0.8147,
        // 0.5736 x 0.9945 = 0.5704 and 0.1045.
        float x, y, z;
    } const lights[] = {{35, 6, -0.8147f, 0.5704f, 0.1045f}, {135, 20, 0.6645f, 0.6645f, 0.3420f},
                        {135, 30, 0.6124f, 0.6124f, 0.5f}};
    for (const Light& l : lights) {
        const EmbossLight v = EmbossLightOf(l.angle, l.altitude);
        EXPECT_NEAR(v.x, l.x, 1e-4) << l.angle;
        EXPECT_NEAR(v.y, l.y, 1e-4) << l.angle;
        EXPECT_NEAR(v.z, l.z, 1e-4) << l.angle;
    }
    // Position 1 lays the band across the contour, so half the size plus half a pixel is enough on
    // each side: 8 / 2 + 0.5 = 4.5. Positions 0 and 2 lie on one side and need the full 8. The
    // walk radius rounds up, 4.5 to 5, so that whole pixel steps cover the band.
    EXPECT_EQ(EmbossHalfWidth(8, 1), 4.5f);
    EXPECT_EQ(EmbossWalkRadius(EmbossHalfWidth(8, 1)), 5);
    EXPECT_EQ(EmbossHalfWidth(8, 0), 8.0f);
    EXPECT_EQ(EmbossWalkRadius(EmbossHalfWidth(8, 2)), 8);

    // Thirteen entries hold the largest tap count checked here, the one for radius 15, which is
    // also where the softening radius stops.
    float k[13], d[13];
    EXPECT_EQ(EmbossSmoothingTaps(2, k, d), 4);
    EXPECT_EQ(EmbossSmoothingTaps(3, k, d), 6);
    EXPECT_EQ(EmbossSmoothingTaps(15, k, d), 13);
    EXPECT_EQ(EmbossSofteningRadius(0), 2);
    EXPECT_EQ(EmbossSofteningRadius(20), 15);

    // Integer samples are truncated, not rounded: 0.5 x 255 = 127.5 gives 127 and 0.5 x 65535 =
    // 32767.5 gives 32767.
    EXPECT_EQ(EmbossShadeValue<std::uint8_t>(0.5f, 1.0f), 127);
    EXPECT_EQ(EmbossShadeValue<std::uint16_t>(0.5f, 1.0f), 32767);
    EXPECT_EQ(EmbossShadeValue<float>(0.5f, 1.0f), 0.5f);
    EXPECT_EQ(EmbossShadeValue<std::uint8_t>(-0.5f, 1.0f), 0);
    EXPECT_EQ(EmbossShadeValue<std::uint8_t>(2.0f, 1.0f), 255);
    // The limit comes after the multiplication: 2.0 x 0.75 = 1.5 is cut to 1.0. Limiting the shade
    // first would give 0.75.
    EXPECT_EQ(EmbossShadeValue<float>(2.0f, 0.75f), 1.0f);
    EXPECT_EQ(EmbossShadeValue<std::uint8_t>(1.0f, 0.3f), 76); // 76.5 truncated
}

// ---------------------------------------------------------------------------
// Shapes.

// Coverage of each pixel by an ellipse (4 x 4 samples).
std::vector<float> ellipse(int w, int h, double cx, double cy, double rx, double ry)
{
    std::vector<float> v(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int in = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // The four sample points per axis sit at 0.125, 0.375, 0.625 and 0.875 of the
                    // pixel, so coverage comes in steps of 1/16. Both radii are divisors and must
                    // not be zero.
                    const double px = (x + (sx + 0.5) / 4.0 - cx) / rx, py = (y + (sy + 0.5) / 4.0 - cy) / ry;
                    in += px * px + py * py <= 1.0;
                }
            v[size_t(y) * size_t(w) + size_t(x)] = float(in) / 16.0f;
        }
    return v;
}

template <class T>
std::vector<T> samplesOf(const std::vector<float>& v)
{
    std::vector<T> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if constexpr (std::is_floating_point_v<T>)
            out[i] = v[i];
        else
            out[i] = T(std::lround(v[i] * (std::is_same_v<T, std::uint8_t> ? 255.0 : 65535.0)));
    }
    return out;
}

template <class T>
float threshold()
{
    // Half of full scale in the sample type's own units. The comparison with it is >=, so a float
    // sample of exactly 0.5 counts as above.
    return std::is_same_v<T, std::uint8_t> ? 127.5f : std::is_same_v<T, std::uint16_t> ? 32767.5f : 0.5f;
}

// Our signed distance against OpenCV's exact distance transform of the
// binarised shape: OpenCV measures to the nearest pixel centre across the
// edge, half a pixel beyond the contour we find, and the walk saturates at
// the band, so compare where both are well inside the band.
template <class T>
void checkDistanceAgainstOpenCV(const std::vector<float>& shape, int w, int h, int position)
{
    const std::vector<T> samples = samplesOf<T>(shape);
    // The band half width is 12 pixels and the walk radius matches it, so distances beyond 12
    // cannot be told apart.
    const float s = 12.0f;
    std::vector<std::uint8_t> cls(samples.size());
    std::vector<float> dist(samples.size());
    ASSERT_TRUE(EmbossSignedDistance<T>(samples.data(), w, h, threshold<T>(), position, s, 12, cls.data(),
                                        dist.data(), nullptr));
    cv::Mat in(h, w, CV_8U), out(h, w, CV_8U);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool above = float(samples[size_t(y) * w + x]) >= threshold<T>();
            // Position 2 swaps the two sides, which makes the surroundings of the shape the
            // positive side of the distance.
            const bool inside = position == 2 ? !above : above;
            in.at<std::uint8_t>(y, x) = inside ? 255 : 0;
            out.at<std::uint8_t>(y, x) = inside ? 0 : 255;
        }
    // Beyond the window counts as outside (a contour along the border), or
    // for position 2 as inside without forming a contour.
    const bool beyondInside = position == 2;
    cv::Mat pin, pout, dIn, dOut;
    cv::copyMakeBorder(in, pin, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(beyondInside ? 255 : 0));
    cv::copyMakeBorder(out, pout, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(255)); // never a source
    cv::distanceTransform(pin, dIn, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    cv::distanceTransform(pout, dOut, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    // The one-pixel frame is cut off again so that both distance images line up with the samples
    // at (x, y).
    dIn = dIn(cv::Rect(1, 1, w, h));
    dOut = dOut(cv::Rect(1, 1, w, h));
    int compared = 0;
    double worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // OpenCV gives a pixel next to the edge a distance of 1, to the centre of its
            // neighbour across it. Taking off 0.5 moves the reference to the contour between them,
            // so the two neighbours become +0.5 inside and -0.5 outside.
            const float theirs = in.at<std::uint8_t>(y, x) ? dIn.at<float>(y, x) - 0.5f : -(dOut.at<float>(y, x) - 0.5f);
            // Skips pixels more than 10 from the contour, where the walk's limit of 12 could
            // affect the result.
            if (std::fabs(theirs) > s - 2.0f)
                continue;
            const float ours = dist[size_t(y) * w + x];
            worst = std::max(worst, double(std::fabs(ours - theirs)));
            ++compared;
        }
    // Guards against a pass with next to nothing compared, which would happen if the shape left
    // few pixels near a contour.
    EXPECT_GT(compared, 500);
    EXPECT_LE(worst, 1.0);
}

template <class T>
class EmbossTyped : public testing::Test {};
using SampleTypes = testing::Types<std::uint8_t, std::uint16_t, float>;
// Each typed test below is instantiated for the three sample types, with TypeParam naming the
// current one. The fixture itself holds no state.
TYPED_TEST_SUITE(EmbossTyped, SampleTypes);

TYPED_TEST(EmbossTyped, SignedDistanceMatchesOpenCVWithinAPixel)
{
    const int w = 120, h = 100;
    const struct Shape {
        const char* name;
        std::vector<float> v;
    } shapes[] = {
        {"antialiased ellipse", ellipse(w, h, 60.3, 49.6, 38.0, 27.0)},
        {"hard square", [&] {
             std::vector<float> v(size_t(w) * h, 0.0f);
             for (int y = 20; y < 75; ++y)
                 for (int x = 30; x < 95; ++x)
                     v[size_t(y) * w + x] = 1.0f;
             return v;
         }()},
        {"ellipse over the edge", ellipse(w, h, 5.0, 50.0, 40.0, 30.0)},
    };
    for (const Shape& shape : shapes)
        for (int position : {0, 2}) {
            SCOPED_TRACE(testing::Message() << shape.name << " position " << position);
            checkDistanceAgainstOpenCV<TypeParam>(shape.v, w, h, position);
        }
}

// ---------------------------------------------------------------------------
// Renders.

constexpr int W = 150, H = 130;

// The shape must hold exactly W x H fractions, row by row. The last argument of setData is the row
// stride in bytes, hence the factor sizeof(T).
template <class T>
DataChannel makeSource(const std::vector<float>& v)
{
    DataChannel c(ISize(W, H), channelTypeOf<T>());
    const std::vector<T> s = samplesOf<T>(v);
    setData(c, IRect(0, 0, W, H), s.data(), unsigned(size_t(W) * sizeof(T)));
    return c;
}

// The plane's samples of one channel as fractions of full scale.
std::vector<float> fractions(const PixelPlane& plane, ChannelId id)
{
    // The plane must own this channel, and its type must be float, 8-bit or 16-bit, because
    // whatever is neither float nor 8-bit is read as 16-bit.
    const DataChannel& c = *plane.channel(id);
    std::vector<float> out(size_t(c.width()) * c.height());
    const IRect all(0, 0, c.width(), c.height());
    if (c.type() == ChannelType_Float) {
        getData(c, all, out.data(), unsigned(c.width() * 4));
    } else if (c.type() == ChannelType_UInt8) {
        std::vector<std::uint8_t> v(out.size());
        getData(c, all, v.data(), unsigned(c.width()));
        for (size_t i = 0; i < v.size(); ++i)
            out[i] = v[i] / 255.0f;
    } else {
        std::vector<std::uint16_t> v(out.size());
        getData(c, all, v.data(), unsigned(c.width() * 2));
        for (size_t i = 0; i < v.size(); ++i)
            out[i] = v[i] / 65535.0f;
    }
    return out;
}

struct Result {
    std::vector<float> alpha, red;
    // Exact comparison, sample by sample, so two results are equal only if their renders agree
    // without any tolerance.
    bool operator==(const Result& o) const { return alpha == o.alpha && red == o.red; }
};

// Renders at scale 1 and returns the whole plane, including pixels outside the area. The change is
// the region of the source's alpha reported as altered; the area limits where output may be
// written. With a plane in `into`, the render goes over that plane's present contents, otherwise
// into a new one.
template <class T>
Result render(const LayerEffect& e, const std::vector<float>& shape, const IRect& change, const IRect& area,
              tBufferMgr<PixelPlane>& pool, PixelPlane* into = nullptr, const int* cancel = nullptr)
{
    const DataChannel source = makeSource<T>(shape);
    PixelPlane own(Rgb | AlphaBit, channelTypeOf<T>(), ISize(W, H));
    PixelPlane& level = into ? *into : own;
    ChannelRegions changed;
    changed.addRect(ChannelId_Alpha, change);
    e.Render(changed, source, level, area, cancel, 1.0f, pool);
    return {fractions(level, ChannelId_Alpha), fractions(level, ChannelId_Red)};
}

const IRect All(0, 0, W, H);

TYPED_TEST(EmbossTyped, UniformLayersGiveNoReliefAwayFromTheBorder)
{
    struct Case {
        const char* name;
        float value;
        // An empty cover marks the one case that is rendered away from the border. Opaque at
        // position 0 has relief because beyond the window counts as outside and the border becomes
        // a contour; at position 2 it counts as inside and there is none.
        IRect cover;
        int position;
        bool relief;
    } const cases[] = {
        {"transparent", 0.0f, All, 0, false},    {"transparent", 0.0f, All, 1, false},
        {"transparent", 0.0f, All, 2, false},    {"opaque inset", 1.0f, IRect(0, 0, 0, 0), 1, false},
        {"opaque whole, inside", 1.0f, All, 0, true}, {"opaque whole, outside", 1.0f, All, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " position " << c.position);
        std::vector<float> shape(size_t(W) * H, c.value);
        Bevel e;
        e.params.Position = c.position;
        tBufferMgr<PixelPlane> pool;
        if (c.cover.isEmpty()) {
            // Opaque everywhere, changed only far from the plane's border.
            const Result r = render<TypeParam>(e, shape, IRect(60, 55, 90, 75), IRect(50, 45, 100, 85), pool);
            for (float a : r.alpha)
                ASSERT_EQ(a, 0.0f);
            continue;
        }
        const Result r = render<TypeParam>(e, shape, c.cover, All, pool);
        float border = 0.0f, centre = 0.0f;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float a = r.alpha[size_t(y) * W + x];
                // Bevel's band reaches 10 pixels in, its softening 3 more.
                const int edge = std::min(std::min(x, y), std::min(W - 1 - x, H - 1 - y));
                // Pixels 4 to 20 from the edge are left unjudged, since the band and its softening
                // fade out in that stretch.
                if (edge < 4)
                    border = std::max(border, a);
                else if (edge > 20)
                    centre = std::max(centre, a);
            }
        // The float softening's running sums leave residues near 1e-7.
        EXPECT_LE(centre, std::is_floating_point_v<TypeParam> ? 1e-6f : 0.0f);
        if (c.relief)
            EXPECT_GT(border, 0.1f);
        else
            EXPECT_EQ(border, 0.0f);
    }
}

TYPED_TEST(EmbossTyped, TheLitRimTakesTheHighlightAndTheFarRimTheShadow)
{
    const std::vector<float> shape = ellipse(W, H, 75.0, 65.0, 40.0, 40.0);
    Bevel e; // light from the upper left, band inside, white over black
    tBufferMgr<PixelPlane> pool;
    const Result r = render<TypeParam>(e, shape, All, All, pool);
    // The contour's diagonal points lie 40 / sqrt(2) = 28.28 from the centre on each axis. Moving
    // 3 pixels inwards per axis gives column 50, row 40 for the lit rim and column 100, row 90 for
    // the far one, both within the 10-pixel inner band.
    const double c = 40.0 / std::sqrt(2.0);
    const size_t upperLeft = size_t(std::lround(65.0 - c + 3.0)) * W + size_t(std::lround(75.0 - c + 3.0));
    const size_t lowerRight = size_t(std::lround(65.0 + c - 3.0)) * W + size_t(std::lround(75.0 + c - 3.0));
    EXPECT_EQ(r.red[upperLeft], 1.0f);
    EXPECT_GT(r.alpha[upperLeft], 0.3f);
    EXPECT_EQ(r.red[lowerRight], 0.0f);
    EXPECT_GT(r.alpha[lowerRight], 0.3f);
    // Far inside the band nothing is drawn.
    EXPECT_EQ(r.alpha[size_t(65) * W + 75], 0.0f);
}

TYPED_TEST(EmbossTyped, OutputNeverDependsOnThePoolsHistory)
{
    const std::vector<float> shape = ellipse(W, H, 70.0, 60.0, 45.0, 35.0);
    for (int type : {LayerEffect_Emboss, LayerEffect_Bevel, LayerEffect_Scarf}) {
        SCOPED_TRACE(type);
        auto e = make(type);
        // The change and area are smaller than the plane, so the render uses just part of its
        // buffers and would show any stale sample it read beyond what it had written.
        const IRect change(40, 30, 90, 70), area(30, 20, 110, 90);
        tBufferMgr<PixelPlane> fresh;
        const Result want = render<TypeParam>(*e, shape, change, area, fresh);

        // A pool full of leftovers: a bigger render of another shape, then
        // every block and the scratch plane overwritten with noise.
        tBufferMgr<PixelPlane> used;
        render<TypeParam>(*e, ellipse(W, H, 30.0, 90.0, 60.0, 20.0), All, All, used);
        for (const char* name : {"Data_buf", "Data_buf2", "Mask_buf", "Float_buf", "Float_buf2", "Float_buf3",
                                 "Float_buf4", "Float_buf5"}) {
            // The names are those under which the renders request their blocks. The assertion ties
            // the test to them: renaming a block or no longer using it stops the test here instead
            // of leaving that block untouched by the noise.
            const auto* block = used.FindRawBuffer(QString::fromLatin1(name));
            ASSERT_NE(block, nullptr) << name;
            std::memset(const_cast<void*>(block->memory), 0x7b, size_t(block->capacity));
        }
        // Asking with the same name, type and size is meant to return the scratch plane the render
        // uses, so the fills below land in memory that the next render takes over. The second
        // channel is filled down to row 70 only, so the leftovers differ between the two.
        PixelPlane* tmp = used.GetPlane(QStringLiteral("tmp_pp"), channelTypeOf<TypeParam>(), ISize(W, H),
                                        channelBit(ChannelId_A) | channelBit(ChannelId_B), false);
        fillRectMax(*tmp->channelForWrite(ChannelId_A), All);
        fillRectMax(*tmp->channelForWrite(ChannelId_B), IRect(0, 0, W, 70));
        const Result got = render<TypeParam>(*e, shape, change, area, used);
        for (size_t i = 0; i < got.alpha.size(); ++i)
            if (got.alpha[i] != want.alpha[i] || got.red[i] != want.red[i]) {
                ADD_FAILURE() << "at " << i % W << "," << i / W << ": " << got.alpha[i] << " " << want.alpha[i]
                              << " red " << got.red[i] << " " << want.red[i];
                // One mismatch is reported per kind; the failure is not fatal, so the remaining
                // kinds still run.
                break;
            }
    }
}

TYPED_TEST(EmbossTyped, APartialChangeMatchesTheWholeRender)
{
    const std::vector<float> shape = ellipse(W, H, 70.0, 60.0, 45.0, 35.0);
    for (int type : {LayerEffect_Emboss, LayerEffect_Bevel, LayerEffect_Scarf}) {
        SCOPED_TRACE(type);
        auto e = make(type);
        tBufferMgr<PixelPlane> pool;
        const Result whole = render<TypeParam>(*e, shape, All, All, pool);
        PixelPlane level(Rgb | AlphaBit, channelTypeOf<TypeParam>(), ISize(W, H));
        // Fills the plane that the partial render below starts from. The returned result is not
        // needed, because `whole` already holds the same render.
        render<TypeParam>(*e, shape, All, All, pool, &level);
        // Rendering a change again into the finished plane changes nothing.
        const Result again = render<TypeParam>(*e, shape, IRect(20, 10, 60, 50), All, pool, &level);
        for (size_t i = 0; i < again.alpha.size(); ++i)
            if (again.alpha[i] != whole.alpha[i] || again.red[i] != whole.red[i]) {
                ADD_FAILURE() << "at " << i % W << "," << i / W << ": " << again.alpha[i] << " " << whole.alpha[i]
                              << " red " << again.red[i] << " " << whole.red[i];
                break;
            }
    }
}

TYPED_TEST(EmbossTyped, SampleTypesAgree)
{
    // The same shape at another type: one float render is the reference.
    const std::vector<float> shape = ellipse(W, H, 72.2, 63.7, 42.0, 33.0);
    for (int type : {LayerEffect_Emboss, LayerEffect_Bevel, LayerEffect_Scarf}) {
        SCOPED_TRACE(type);
        auto e = make(type);
        tBufferMgr<PixelPlane> pa, pb;
        const Result ours = render<TypeParam>(*e, shape, All, All, pa);
        // The reference gets its own pool, so neither render sees scratch memory from the other.
        // In the float run both sides are the same render and the difference has to be zero.
        const Result ref = render<float>(*e, shape, All, All, pb);
        double worst = 0;
        long drawn = 0;
        for (size_t i = 0; i < ours.alpha.size(); ++i) {
            worst = std::max(worst, double(std::fabs(ours.alpha[i] - ref.alpha[i])));
            drawn += ref.alpha[i] > 0.05f;
        }
        EXPECT_GT(drawn, 300);
        // The margin of 0.05 is about 13 steps of an 8-bit sample. The count of drawn pixels above
        // makes sure the agreement is not between two empty planes.
        EXPECT_LE(worst, 0.05);
    }
}

TEST(EmbossRender, CancelledOrUnknownTypesLeaveTheDestination)
{
    const std::vector<float> shape = ellipse(W, H, 70.0, 60.0, 45.0, 35.0);
    Emboss e;
    tBufferMgr<PixelPlane> pool;
    // Already set when Render is called, so the render has to give up before it writes to the
    // destination.
    const int cancel = 1;
    // An empty change renders nothing, which makes this result the starting contents of a new
    // plane and the baseline for the checks below.
    const Result untouched = render<float>(e, shape, IRect(0, 0, 0, 0), All, pool);
    EXPECT_TRUE(render<float>(e, shape, All, All, pool, nullptr, &cancel) == untouched);
    // A change far outside the area renders nothing.
    EXPECT_TRUE(render<float>(e, shape, IRect(0, 0, 5, 5), IRect(100, 100, 150, 130), pool) == untouched);

    // The effect renders 8-bit, 16-bit and float sources. With a double source Render must return
    // without touching the destination, here a float plane.
    DataChannel doubles(ISize(W, H), ChannelType_Double);
    PixelPlane level(Rgb | AlphaBit, ChannelType_Float, ISize(W, H));
    ChannelRegions changed;
    changed.addRect(ChannelId_Alpha, All);
    e.Render(changed, doubles, level, All, nullptr, 1.0f, pool);
    EXPECT_EQ(fractions(level, ChannelId_Alpha), untouched.alpha);
}

TEST(EmbossRender, EightBitCompositeTruncatesAndUsesTheOpacities)
{
    const std::vector<float> shape = ellipse(W, H, 75.0, 65.0, 40.0, 40.0);
    Bevel full, half;
    full.params.HighlightOpacity = full.params.ShadowOpacity = 100;
    half.params.HighlightOpacity = half.params.ShadowOpacity = 50;
    tBufferMgr<PixelPlane> pool;
    const Result a = render<std::uint8_t>(full, shape, All, All, pool);
    const Result b = render<std::uint8_t>(half, shape, All, All, pool);
    for (size_t i = 0; i < a.alpha.size(); ++i) {
        // Multiplying by 255 and rounding recovers the exact byte from its fraction, so the
        // comparison can be made on whole numbers.
        const int va = int(std::lround(a.alpha[i] * 255.0f)), vb = int(std::lround(b.alpha[i] * 255.0f));
        // Integer division truncates like the composite does: a full-opacity alpha of 201 becomes
        // 100.5 at half opacity and is stored as 100, which is 201 / 2.
        ASSERT_EQ(vb, va / 2) << i; // (h - v) x 0.5 truncated
    }
}

} // namespace
