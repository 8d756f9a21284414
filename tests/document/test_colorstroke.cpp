// The colour stroke: the band's worked columns for every position and
// sample type, the band against OpenCV's exact distance transform, the
// chunk walk against one buffer holding the whole channel, the stroke
// combiner's alpha rule, and the parameters' reach, growth and reading.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/ColorStrokeKernel.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QColor>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

constexpr std::uint32_t Rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);

double FullScale(ChannelType type)
{
    return type == ChannelType_UInt8 ? 255.0 : type == ChannelType_UInt16 ? 65535.0 : 1.0;
}

// A channel of the type from unit values (rounded for integer types, as
// a painted layer holds them).
DataChannel ChannelOf(ChannelType type, int w, int h, const std::function<double(int, int)>& unit)
{
    DataChannel c(ISize(w, h), type);
    const double F = FullScale(type);
    const IRect all(0, 0, w, h);
    if (type == ChannelType_Float) {
        std::vector<float> v(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v[size_t(y) * size_t(w) + size_t(x)] = float(unit(x, y));
        setData(c, all, v.data(), unsigned(w * 4));
    } else if (type == ChannelType_UInt16) {
        std::vector<std::uint16_t> v(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v[size_t(y) * size_t(w) + size_t(x)] = std::uint16_t(std::lround(unit(x, y) * F));
        setData(c, all, v.data(), unsigned(w * 2));
    } else {
        std::vector<std::uint8_t> v(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v[size_t(y) * size_t(w) + size_t(x)] = std::uint8_t(std::lround(unit(x, y) * F));
        setData(c, all, v.data(), unsigned(w));
    }
    return c;
}

// Samples of a channel in its own scale.
std::vector<double> SamplesOf(const DataChannel& c)
{
    const int w = c.width(), h = c.height();
    std::vector<double> out(size_t(w) * size_t(h));
    const IRect all(0, 0, w, h);
    if (c.type() == ChannelType_Float) {
        std::vector<float> v(out.size());
        getData(c, all, v.data(), unsigned(w * 4));
        std::copy(v.begin(), v.end(), out.begin());
    } else if (c.type() == ChannelType_UInt16) {
        std::vector<std::uint16_t> v(out.size());
        getData(c, all, v.data(), unsigned(w * 2));
        std::copy(v.begin(), v.end(), out.begin());
    } else {
        std::vector<std::uint8_t> v(out.size());
        getData(c, all, v.data(), unsigned(w));
        std::copy(v.begin(), v.end(), out.begin());
    }
    return out;
}

// Every channel of an RGB + alpha plane set to one unit value each.
void FillPlane(PixelPlane& plane, const double (&unit)[4])
{
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int k = 0; k < 4; ++k)
        *plane.channelForWrite(ids[k]) =
            ChannelOf(plane.commonType(), plane.width(), plane.height(), [&](int, int) { return unit[k]; });
}

ColorStroke* Stroke(int position, int size, int smooth, int border)
{
    auto* e = new ColorStroke;
    e->params.Position = position;
    e->params.Size = size;
    e->params.Smooth = smooth;
    e->params.Border = border;
    e->params.OverlayColor = ColorExchange(QColor(200, 30, 60));
    return e;
}

// The band (the effect plane's alpha, in the coverage's scale) of a full
// render of the whole channel.
std::vector<double> Band(const LayerEffect& e, const DataChannel& coverage, LayerEffect::ScratchBuffers* pool = nullptr)
{
    const IRect all(0, 0, coverage.width(), coverage.height());
    PixelPlane plane(Rgb | AlphaBit, coverage.type(), coverage.size());
    ChannelRegions set;
    set.add(Rgb | AlphaBit, all);
    tBufferMgr<PixelPlane> own;
    e.Render(set, coverage, plane, all, nullptr, 1.0f, pool ? *pool : own);
    return SamplesOf(*plane.channel(ChannelId_Alpha));
}

// Full coverage left of column 20, none from it on, Border 50: the edge
// lies at x = 19.5. Each row is the band of columns 15 to 24 in units of
// full scale, before the truncation to the type.
TEST(ColorStrokeKernel, WorkedColumnsAtSizeThree)
{
    struct Row {
        int position;
        double band[10]; // columns 15 .. 24
    };
    const Row rows[] = {
        {StrokePosition_Inner, {0, 0, 0.5, 1, 1, 0.5, 0, 0, 0, 0}},
        {StrokePosition_Outer, {0, 0, 0, 0, 0.5, 1, 1, 0.5, 0, 0}},
        {StrokePosition_Center, {0, 0, 0, 0.5, 1, 1, 0.5, 0, 0, 0}},
        // Any other value acts as Inner.
        {7, {0, 0, 0.5, 1, 1, 0.5, 0, 0, 0, 0}},
        {-1, {0, 0, 0.5, 1, 1, 0.5, 0, 0, 0, 0}},
    };
    for (ChannelType type : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float})
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " position " << r.position);
            const DataChannel cov = ChannelOf(type, 48, 24, [](int x, int) { return x < 20 ? 1.0 : 0.0; });
            LayerEffect::ptr_t e(Stroke(r.position, 3, 0, 50));
            const std::vector<double> band = Band(*e, cov);
            const double F = FullScale(type);
            for (int x = 15; x < 25; ++x) {
                // Integers truncate the half: 127 and 32767.
                const double want = type == ChannelType_Float ? r.band[x - 15] : std::floor(r.band[x - 15] * F);
                EXPECT_EQ(band[size_t(12) * 48 + size_t(x)], want) << "column " << x;
            }
        }
}

TEST(ColorStrokeKernel, EdgeCasesOfWholeAndEmptyCoverage)
{
    const DataChannel full = ChannelOf(ChannelType_UInt8, 40, 30, [](int, int) { return 1.0; });
    const DataChannel none = ChannelOf(ChannelType_UInt8, 40, 30, [](int, int) { return 0.0; });
    const auto sum = [](const std::vector<double>& v) {
        double s = 0;
        for (double d : v)
            s += d;
        return s;
    };
    // Inside a fully covered channel the border counts as uncovered: the
    // band runs along it (edge at -0.5, so columns 0 and 1 full, 2 half).
    {
        LayerEffect::ptr_t e(Stroke(StrokePosition_Inner, 3, 0, 50));
        const std::vector<double> b = Band(*e, full);
        EXPECT_EQ(b[size_t(15) * 40 + 0], 255);
        EXPECT_EQ(b[size_t(15) * 40 + 1], 255);
        EXPECT_EQ(b[size_t(15) * 40 + 2], 127);
        EXPECT_EQ(b[size_t(15) * 40 + 3], 0);
        EXPECT_EQ(b[size_t(15) * 40 + 20], 0);
    }
    LayerEffect::ptr_t outer(Stroke(StrokePosition_Outer, 3, 0, 50));
    EXPECT_EQ(sum(Band(*outer, full)), 0.0);
    for (int position : {0, 1, 2}) {
        LayerEffect::ptr_t e(Stroke(position, 3, 0, 50));
        EXPECT_EQ(sum(Band(*e, none)), 0.0) << position;
    }
    // A double channel renders nothing.
    DataChannel doubles(ISize(40, 30), ChannelType_Double);
    PixelPlane plane(Rgb | AlphaBit, ChannelType_UInt8, ISize(40, 30));
    FillPlane(plane, {0, 0, 0, 0.5});
    ChannelRegions set;
    set.add(Rgb | AlphaBit, IRect(0, 0, 40, 30));
    tBufferMgr<PixelPlane> pool;
    LayerEffect::ptr_t e(Stroke(StrokePosition_Inner, 3, 0, 50));
    e->Render(set, doubles, plane, IRect(0, 0, 40, 30), nullptr, 1.0f, pool);
    EXPECT_EQ(sum(SamplesOf(*plane.channel(ChannelId_Alpha))), 40 * 30 * 128.0);
}

// A corner pixel with its left and upper neighbours uncovered takes the
// foot of the perpendicular from its centre: (-0.25, -0.25), F = 0.125.
TEST(ColorStrokeKernel, CornerTakesTheFootOfThePerpendicular)
{
    const int w = 12, h = 12;
    std::vector<std::uint8_t> samples(size_t(w) * size_t(h), 0);
    for (int y = 5; y < h; ++y)
        for (int x = 5; x < w; ++x)
            samples[size_t(y) * w + size_t(x)] = 255;
    std::vector<std::uint8_t> mask(samples.size());
    std::vector<float> F(samples.size());
    ASSERT_TRUE(StrokeBand<std::uint8_t>(samples.data(), mask.data(), F.data(), w, h, 127.5f, 3, 0, nullptr));
    EXPECT_FLOAT_EQ(F[size_t(5) * w + 5], 0.125f);
    // Along the straight edge each pixel takes its own row's edge point.
    EXPECT_FLOAT_EQ(F[size_t(8) * w + 5], 0.25f);
    EXPECT_FLOAT_EQ(F[size_t(8) * w + 6], 2.25f);
}

// Antialiased shapes of a layer (unit coverage).
double Disc(int x, int y)
{
    int in = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const double px = x + (i + 0.5) / 4 - 70.3, py = y + (j + 0.5) / 4 - 61.7;
            in += px * px + py * py <= 44.0 * 44.0;
        }
    return in / 16.0;
}
double Square(int x, int y)
{
    return x >= 30 && x < 100 && y >= 25 && y < 95 ? 1.0 : 0.0;
}
// Runs off the channel's left and top.
double EdgeTouching(int x, int y)
{
    return Disc(x + 60, y + 50);
}

TEST(ColorStrokeKernel, BandWithinOnePixelOfTheExactDistance)
{
    const int w = 140, h = 124;
    struct Shape {
        const char* name;
        double (*f)(int, int);
    };
    const Shape shapes[] = {{"disc", Disc}, {"square", Square}, {"edge touching", EdgeTouching}};
    for (ChannelType type : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float})
        for (const Shape& shape : shapes)
            for (int position : {StrokePosition_Inner, StrokePosition_Outer})
                for (int size : {4, 9}) {
                    SCOPED_TRACE(testing::Message() << shape.name << " type " << int(type) << " position "
                                                    << position << " size " << size);
                    const DataChannel cov = ChannelOf(type, w, h, shape.f);
                    LayerEffect::ptr_t e(Stroke(position, size, 0, 50));
                    const std::vector<double> band = Band(*e, cov);
                    const double F = FullScale(type);
                    const std::vector<double> s = SamplesOf(cov);
                    // The stroked side as OpenCV's sources (non-zero), the
                    // other side as zeros; beyond the channel lies the
                    // uncovered side.
                    const bool outer = position == StrokePosition_Outer;
                    cv::Mat side(h, w, CV_8U);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const bool covered = s[size_t(y) * w + size_t(x)] >= 0.5 * F;
                            side.at<std::uint8_t>(y, x) = covered != outer ? 255 : 0;
                        }
                    cv::Mat padded, dist;
                    cv::copyMakeBorder(side, padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(outer ? 255 : 0));
                    cv::distanceTransform(padded, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE);
                    dist = dist(cv::Rect(1, 1, w, h));
                    int full = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            if (!side.at<std::uint8_t>(y, x))
                                continue;
                            // The exact distance to the sub-pixel edge is
                            // about the transform's less half a pixel.
                            const double exact = dist.at<float>(y, x) - 0.5;
                            const double ours = band[size_t(y) * w + size_t(x)] / F;
                            if (exact <= size - 2.0)
                                EXPECT_EQ(ours, 1.0) << x << "," << y << " exact " << exact;
                            if (ours > 0.0)
                                EXPECT_LE(exact, size + 1.0) << x << "," << y;
                            full += ours == 1.0;
                        }
                    EXPECT_GT(full, 50);
                }
}

// The chunk walk reads each chunk with its margin: the result equals one
// buffer that holds the whole channel.
TEST(ColorStrokeKernel, ChunkSeamsEqualOneBigBuffer)
{
    EXPECT_EQ(StrokeChunkLength(1500), 750);
    EXPECT_EQ(StrokeChunkLength(1024), 1024);
    EXPECT_EQ(StrokeChunkLength(1025), 513);
    EXPECT_EQ(StrokeChunkLength(3000), 1000);
    EXPECT_EQ(StrokeChunkLength(std::int64_t(1) << 40), 1024);
    const int w = 2100, h = 1100; // chunks of 700 x 550 with seams at 700, 1400 and 550
    const auto shape = [](int x, int y) {
        // Discs across every seam, and a hard bar along one.
        double v = 0;
        for (int cy : {550, 300, 820})
            for (int cx : {700, 1400, 200, 1900}) {
                const double dx = x + 0.5 - cx - 0.37, dy = y + 0.5 - cy - 0.21;
                v = std::max(v, std::clamp(61.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0));
            }
        if (y >= 540 && y < 560 && x > 100 && x < 2000)
            v = 1.0;
        return v;
    };
    for (ChannelType type : {ChannelType_UInt8, ChannelType_Float})
        for (int position : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " position " << position);
            const DataChannel cov = ChannelOf(type, w, h, shape);
            LayerEffect::ptr_t e(Stroke(position, 17, 0, 40));
            const std::vector<double> chunked = Band(*e, cov);
            const int reach = StrokeReach(17, position);
            const float thr = type == ChannelType_Float ? 40.0f * 0.01f : float(40 * 255) * 0.01f;
            std::vector<double> s = SamplesOf(cov);
            std::vector<std::uint8_t> mask(s.size());
            std::vector<float> F(s.size());
            bool same = true;
            if (type == ChannelType_Float) {
                std::vector<float> v(s.begin(), s.end());
                ASSERT_TRUE(StrokeBand<float>(v.data(), mask.data(), F.data(), w, h, thr, reach, position, nullptr));
                for (size_t i = 0; i < v.size(); ++i)
                    if (double(v[i]) != chunked[i]) {
                        if (same)
                            ADD_FAILURE() << "first at " << i % w << "," << i / w << " " << v[i] << " vs " << chunked[i];
                        same = false;
                    }
            } else {
                std::vector<std::uint8_t> v(s.begin(), s.end());
                ASSERT_TRUE(
                    StrokeBand<std::uint8_t>(v.data(), mask.data(), F.data(), w, h, thr, reach, position, nullptr));
                for (size_t i = 0; i < v.size(); ++i)
                    if (double(v[i]) != chunked[i]) {
                        if (same)
                            ADD_FAILURE() << "first at " << i % w << "," << i / w << " " << int(v[i]) << " vs " << chunked[i];
                        same = false;
                    }
            }
            EXPECT_TRUE(same);
        }
}

// The combiner's alpha rule, on uniform tiles (one value per tile) and
// on a tile the band's edge crosses. The blend's own union of the alphas
// comes first; the rule then works on its result a:
// sa x op + (1 - sa) x a.
TEST(StrokeCombiner, ReplacesTheAlphaUnderTheBand)
{
    struct Case {
        ChannelType type;
        double alpha;    // the layer's, in its scale
        double coverage; // the band's
        float opacity;
        float factor;
        double want;
    };
    const Case cases[] = {
        {ChannelType_UInt8, 255, 255, 0.5f, 1.0f, 127},
        {ChannelType_UInt8, 255, 0, 0.5f, 1.0f, 255},
        {ChannelType_UInt8, 40, 255, 1.0f, 1.0f, 255},
        {ChannelType_UInt8, 255, 0, 1.0f, 1.0f, 255},
        {ChannelType_UInt8, 0, 0, 1.0f, 1.0f, 0},
        {ChannelType_UInt8, 100, 51, 1.0f, 1.0f, 155}, // union 131, then 51 + 131 x 204 / 255 = 155.8
        {ChannelType_UInt8, 200, 255, 0.5f, 0.5f, 63},
        {ChannelType_UInt16, 12345, 65535, 0.5f, 1.0f, 32767},
        {ChannelType_UInt16, 0, 65535, 0.5f, 1.0f, 32767},
        {ChannelType_UInt16, 65535, 0, 0.25f, 1.0f, 65535},
        {ChannelType_UInt16, 65535, 65535, 1.0f, 1.0f, 65535},
        {ChannelType_Float, 0.25, 1.0, 0.5f, 1.0f, 0.5},
        {ChannelType_Float, 0.25, 0.5, 1.0f, 1.0f, 0.8125}, // union 0.625
        {ChannelType_Float, 0.5, 1.0, 1.0f, 2.0f, 1.0}, // limited to 1
        {ChannelType_Float, 0.7, 0.0, 0.3f, 1.0f, 0.7},
    };
    for (const Case& c : cases)
        for (bool crossing : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " alpha " << c.alpha << " coverage "
                                            << c.coverage << " crossing " << crossing);
            const double F = FullScale(c.type);
            const ISize size(160, 130);
            PixelPlane dst(Rgb | AlphaBit, c.type, size);
            RectRegion all;
            all.add(IRect(0, 0, size.width, size.height));
            FillPlane(dst, {0.2, 0.4, 0.6, c.alpha / F});
            PixelPlane src(Rgb | AlphaBit, c.type, size);
            FillPlane(src, {0.9, 0.1, 0.1, 0.0});
            // The band: coverage from column 70 on (inside tile column 1
            // when crossing, at the tile border 64 otherwise).
            const int from = crossing ? 70 : 64;
            *src.channelForWrite(ChannelId_Alpha) =
                ChannelOf(c.type, size.width, size.height,
                          [&](int x, int) { return x >= from ? c.coverage / F : 0.0; });
            ColorStroke::StrokeCombiner combiner;
            combiner.SetOpacity(c.opacity);
            const std::uint32_t channels = Rgb | AlphaBit;
            combiner.Combine(dst, all, channels, src, src.channelForWrite(ChannelId_Alpha), c.factor, IPoint(0, 0),
                             false, nullptr, true);
            const std::vector<double> a = SamplesOf(*dst.channel(ChannelId_Alpha));
            const double tol = c.type == ChannelType_Float ? 1e-6 : 0.0;
            for (int y : {0, 70, 129})
                for (int x : {0, 63, from, 100, 159}) {
                    const double want = x >= from ? c.want : c.alpha;
                    EXPECT_NEAR(a[size_t(y) * size_t(size.width) + size_t(x)], want, tol) << x << "," << y;
                }
        }
}

TEST(StrokeCombiner, CloneKeepsTheKindAndPassThroughLeavesTheAlpha)
{
    ColorStroke stroke;
    LayerEffect::CombinerPtr& c = stroke.ModifyCombiner();
    LayerEffect::ptr_t copy(static_cast<LayerEffect*>(stroke.Clone()));
    c.detach();
    c->SetMode(9);
    EXPECT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(c.get()), nullptr);
    EXPECT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(copy->GetCombiner().get()), nullptr);

    ColorStroke::StrokeCombiner pass;
    pass.SetMode(1); // Pass Through: no combine function
    const ISize size(64, 64);
    PixelPlane dst(Rgb | AlphaBit, ChannelType_UInt8, size);
    RectRegion all;
    all.add(IRect(0, 0, 64, 64));
    FillPlane(dst, {0.5, 0.5, 0.5, 0.5});
    PixelPlane src(Rgb | AlphaBit, ChannelType_UInt8, size);
    FillPlane(src, {1, 1, 1, 1});
    pass.Combine(dst, all, Rgb | AlphaBit, src, src.channelForWrite(ChannelId_Alpha), 1.0f, IPoint(0, 0), false,
                 nullptr, true);
    EXPECT_EQ(SamplesOf(*dst.channel(ChannelId_Alpha))[100], 128);
}

TEST(ColorStroke, ReachGrowthBoundsAndReading)
{
    struct Reach {
        int size, position, reach;
    };
    for (const Reach& r : {Reach{1, 1, 1}, Reach{2, 1, 2}, Reach{3, 1, 2}, Reach{4, 1, 3}, Reach{5, 1, 3},
                           Reach{3, 0, 3}, Reach{3, 2, 3}, Reach{250, 5, 250}})
        EXPECT_EQ(StrokeReach(r.size, r.position), r.reach) << r.size << " " << r.position;

    LayerEffect::ptr_t center(Stroke(StrokePosition_Center, 3, 0, 50));
    ChannelRegions set;
    set.add(Rgb, IRect(100, 100, 110, 110));
    center->ExpandChangeSet(IRect(0, 0, 1000, 1000), Rgb, set);
    EXPECT_EQ(set.region(ChannelId_Red).bounds(), IRect(94, 94, 116, 116));
    EXPECT_EQ(set.region(ChannelId_Alpha).bounds(), IRect(94, 94, 116, 116));

    LayerEffect::ptr_t inner(Stroke(StrokePosition_Inner, 3, 2, 50));
    EXPECT_EQ(inner->GetBounds(IRect(0, 0, 10, 10), 1.0f), IRect(-12, -12, 22, 22));
    EXPECT_EQ(inner->GetBounds(IRect(0, 0, 10, 10), 0.5f), IRect(-8, -8, 18, 18));

    ColorStroke scaled;
    scaled.params.Size = 3;
    scaled.params.Smooth = 2;
    scaled.Scale(0.1f);
    EXPECT_EQ(scaled.params.Size, 1);
    EXPECT_EQ(scaled.params.Smooth, 0);
    scaled.params.Size = 200;
    scaled.params.Smooth = 30;
    scaled.Scale(2.0f);
    EXPECT_EQ(scaled.params.Size, 250);
    EXPECT_EQ(scaled.params.Smooth, 50);

    // Size and Smooth are held to their ranges on reading; Position and
    // Border are kept as stored; a missing Position reads Center.
    struct Stored {
        int size, smooth, position, border;
        int wantSize, wantSmooth;
    };
    for (const Stored& s : {Stored{0, -3, 7, 0, 1, 0}, Stored{100000, 900, -1, 500, 250, 50}, Stored{12, 7, 2, 33, 12, 7}}) {
        SettingsMap store;
        {
            SettingsGroupRW root(&store, QStringLiteral("Root"));
            SettingsGroupRW g(root, QStringLiteral("ColorStroke"));
            g.setValue(QStringLiteral("Size"), s.size);
            g.setValue(QStringLiteral("Smooth"), s.smooth);
            g.setValue(QStringLiteral("Position"), s.position);
            g.setValue(QStringLiteral("Border"), s.border);
        }
        ColorStroke e;
        e.ReadParams(SettingsGroupRO(&store, QStringLiteral("Root")));
        EXPECT_EQ(e.params.Size, s.wantSize);
        EXPECT_EQ(e.params.Smooth, s.wantSmooth);
        EXPECT_EQ(e.params.Position, s.position);
        EXPECT_EQ(e.params.Border, s.border);
    }
    SettingsMap empty;
    ColorStroke e;
    e.params.Position = 0;
    e.ReadParams(SettingsGroupRO(&empty, QStringLiteral("Root")));
    EXPECT_EQ(e.params.Position, StrokePosition_Center);
}

// Whatever an earlier, larger render left in the pool does not show, with
// and without the blur; a stored Border far out of range does not overflow.
TEST(ColorStroke, PoolHistoryDoesNotShow)
{
    for (int smooth : {0, 5, 50})
        for (int size : {1, 6}) {
            SCOPED_TRACE(testing::Message() << "smooth " << smooth << " size " << size);
            LayerEffect::ptr_t e(Stroke(StrokePosition_Outer, size, smooth, 50));
            tBufferMgr<PixelPlane> used;
            Band(*e, ChannelOf(ChannelType_UInt8, 300, 260, [](int x, int y) { return Disc(x + 5, y) > 0 ? 0.0 : 1.0; }),
                 &used);
            const DataChannel small = ChannelOf(ChannelType_UInt8, 140, 124, Disc);
            tBufferMgr<PixelPlane> fresh;
            EXPECT_EQ(Band(*e, small, &used), Band(*e, small, &fresh));
        }
    LayerEffect::ptr_t wild(Stroke(StrokePosition_Inner, 3, 0, 2000000000));
    Band(*wild, ChannelOf(ChannelType_UInt16, 40, 40, Disc));
}

} // namespace
