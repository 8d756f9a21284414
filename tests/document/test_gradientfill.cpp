// Gradient fills: the geometry of the fill settings for a rectangle, the
// kernels for every mask and plane sample type, and their degenerate input.
// Linear, radial and angle gradients are checked against pixman's linear,
// radial and conical gradients; reflected and diamond against their closed
// formulas.

#include "AdjustTestSupport.h"

#include "document/gradient/GradientData.h"
#include "document/shapes/GradientFill.h"
#include "document/shapes/ShapesLayer.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/jobs/Progress.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <limits>

using namespace AdjustTest;
using Ilvex::Document::FillGradient;
using Ilvex::Document::GradientData;
using Ilvex::Document::GradientFillParams;
using Ilvex::Document::GradientGeometry;
using Ilvex::Document::GradientPoint;
using Ilvex::Document::MakeGradientGeometry;

namespace {

// Paints small planes with FillGradient and compares single samples with numbers worked out by
// hand, with pixman or with closed formulas. Filled is the common path: it makes a plane, fills
// all of it without a mask and returns it, and valuesOf then gives one channel row by row, so a
// pixel is found at y * width + x. MakeGradientGeometry has its own table; the kernel tests mostly
// set start and end directly. A pixel is evaluated at its whole coordinate, not at its centre,
// which is why the expected t values are simple fractions.
constexpr std::uint32_t RGBA = RGBBits | AlphaBit;

// Colours are given in 0..1, opacity in percent. Out-of-range opacities are passed on unchanged,
// since some tests need them.
GradientPoint Stop(float position, float r, float g, float b, int opacity = 100)
{
    GradientPoint p;
    p.position = position;
    p.color = ColorExchange(ColorSpace_RGB);
    p.color.values[0] = r;
    p.color.values[1] = g;
    p.color.values[2] = b;
    p.opacity = opacity;
    return p;
}

GradientData Gradient(std::vector<GradientPoint> stops, int smooth = 0)
{
    GradientData g;
    g.points = std::move(stops);
    g.smooth = smooth;
    return g;
}

GradientData BlackToWhite(int smooth = 0)
{
    return Gradient({Stop(0.0f, 0, 0, 0), Stop(1.0f, 1, 1, 1)}, smooth);
}

// Dithering is off because its noise would blur the exact expectations; tests that want it switch
// it on. Opacity and aspect keep their defaults.
GradientGeometry Geometry(int type, DPoint start, DPoint end, bool reverse = false)
{
    GradientGeometry g;
    g.Type = type;
    g.Start = start;
    g.End = end;
    g.Reverse = reverse;
    g.Dither = false;
    return g;
}

RectRegion Whole(const PixelPlane& plane)
{
    RectRegion r;
    r.assign(plane.rect());
    return r;
}

// The two null arguments are the mask and the progress object. The plane size counts pixels of the
// reduced image when level is above 0, while the geometry stays in full-size coordinates.
template <class T>
PixelPlane Filled(std::uint32_t mask, int w, int h, const GradientData& g, const GradientGeometry& geo, int level = 0)
{
    PixelPlane plane(mask, channelTypeOf<T>(), ISize(w, h));
    FillGradient(plane, g, geo, Whole(plane), nullptr, level, nullptr);
    return plane;
}

// A sample in 8-bit levels.
template <class T>
double Level(T v)
{
    // 65535 / 255 = 257, so a 16-bit sample divides evenly into 8-bit levels, and a floating
    // sample of 1.0 becomes 255.
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return double(v);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return double(v) / 257.0;
    else
        return double(v) * 255.0;
}

} // namespace

// ---- geometry -------------------------------------------------------------

TEST(GradientGeometry, EndPointsOfTheSettingsForARectangle)
{
    struct Case {
        int type;
        double angle, scale, offsetX, offsetY;
        IRect rect;
        DPoint start, end;
    };
    // The half length is the shorter way from the centre to an edge: 100 / 0.7071 = 141.4 to the
    // side and 50 / 0.7071 = 70.7 to the top. The shorter one, projected on x and y, gives 50
    // each.
    const double d45 = 50.0; // min(100 / cos 45, 50 / sin 45) * cos 45 = 50
    // A linear gradient (type 0) runs from edge to edge through the centre; the other types start
    // at the centre. Angles turn counter-clockwise on a screen whose y grows downwards, so 90 runs
    // from bottom to top. Offsets are fractions of the size: 0.25 of 200 moves x from 100 to 150.
    // Scale works about the centre: 0.5 turns 0..200 into 50..150. A rectangle without width or
    // height puts both ends at the origin.
    const Case cases[] = {
        {0, 0, 1, 0, 0, {0, 0, 200, 100}, {0, 50}, {200, 50}},
        {0, 90, 1, 0, 0, {0, 0, 200, 100}, {100, 100}, {100, 0}},
        {0, 45, 1, 0, 0, {0, 0, 200, 100}, {100 - d45, 50 + d45}, {100 + d45, 50 - d45}},
        {0, 180, 1, 0, 0, {0, 0, 200, 100}, {200, 50}, {0, 50}},
        {1, 0, 1, 0, 0, {0, 0, 200, 100}, {100, 50}, {200, 50}},
        {2, 0, 1, 0, 0, {0, 0, 200, 100}, {100, 50}, {200, 50}},
        {3, 0, 1, 0, 0, {0, 0, 200, 100}, {100, 50}, {200, 50}},
        {4, 0, 1, 0, 0, {0, 0, 200, 100}, {100, 50}, {200, 50}},
        {1, 0, 1, 0.25, 0, {0, 0, 200, 100}, {150, 50}, {250, 50}},
        {1, 0, 1, 0, -0.5, {0, 0, 200, 100}, {100, 0}, {200, 0}},
        {0, 0, 0.5, 0, 0, {0, 0, 200, 100}, {50, 50}, {150, 50}},
        {0, 0, 1.5, 0, 0, {0, 0, 200, 100}, {-50, 50}, {250, 50}},
        {1, -90, 1, 0, 0, {10, 20, 110, 220}, {60, 120}, {60, 220}},
        {0, 0, 1, 0, 0, {5, 0, 5, 100}, {0, 0}, {0, 0}},
        {1, 0, 1, 0, 0, {0, 7, 200, 7}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        GradientFillParams p;
        p.Type = c.type;
        p.Angle = c.angle;
        p.Scale = c.scale;
        p.OffsetX = c.offsetX;
        p.OffsetY = c.offsetY;
        // Opacity and Reverse differ from the plain case so that the checks below prove they are
        // carried over, for empty rectangles too.
        p.Opacity = 40;
        p.Reverse = true;
        const GradientGeometry g = MakeGradientGeometry(p, c.rect);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " angle " << c.angle << " scale " << c.scale);
        EXPECT_NEAR(g.Start.x, c.start.x, 1e-9);
        EXPECT_NEAR(g.Start.y, c.start.y, 1e-9);
        EXPECT_NEAR(g.End.x, c.end.x, 1e-9);
        EXPECT_NEAR(g.End.y, c.end.y, 1e-9);
        EXPECT_EQ(g.Type, c.type);
        EXPECT_EQ(g.Opacity, 40);
        EXPECT_TRUE(g.Reverse);
    }
}

// ---- kernel cases -----------------------------------------------------------

TEST(GradientFill, ParameterCasesOnEightBits)
{
    // One row; the value read at x in the red channel, with colour stops
    // given as 8-bit levels.
    struct Case {
        const char* what;
        GradientData gradient;
        GradientGeometry geometry;
        int x, y;
        int red, alpha;
    };
    const GradientData bw = BlackToWhite();
    const DPoint o(0, 0);
    // Black to white makes red 255 t, rounded. At t = 0.25 that is 63.75, so 64; reversed it is
    // 191.25, so 191. Smooth 100 gives 0.15625 * 255 = 39.8, so 40. Radial from (5, 0) to (1, 3)
    // is a distance of 5 over 10, and the diamond at (5, 5) is 1/4 + 1/4. Pixel (4, 8) lies
    // straight below the centre, a quarter turn clockwise. Opacity is different: 50 percent of 255
    // is 127.5, and the stop stores 127.
    const std::vector<Case> cases = {
        {"t = 0.5 rounds 127.5 away from zero", bw, Geometry(0, o, {2, 0}), 1, 0, 128, 255},
        {"t = 0 is the first stop", bw, Geometry(0, o, {8, 0}), 0, 0, 0, 255},
        {"t = 1 is the last stop", bw, Geometry(0, o, {8, 0}), 8, 0, 255, 255},
        {"beyond the end stays at the last stop", bw, Geometry(0, o, {8, 0}), 20, 0, 255, 255},
        {"smooth 100 follows the smooth step", BlackToWhite(100), Geometry(0, o, {4, 0}), 1, 0, 40, 255},
        {"smooth 50 averages the two weights", BlackToWhite(50), Geometry(0, o, {4, 0}), 1, 0, 52, 255},
        {"an inner stop takes its colour exactly",
         Gradient({Stop(0, 0, 0, 0), Stop(0.25f, 1, 0, 0), Stop(1, 0, 0, 0)}), Geometry(0, o, {4, 0}), 1, 0, 255,
         255},
        {"opacity 50 gives 127 in the alpha column", Gradient({Stop(0, 0, 0, 0, 50), Stop(1, 1, 1, 1, 50)}),
         Geometry(0, o, {4, 0}), 0, 0, 0, 127},
        {"opacity interpolates", Gradient({Stop(0, 0, 0, 0, 100), Stop(1, 1, 1, 1, 0)}), Geometry(0, o, {4, 0}), 1,
         0, 64, 191},
        {"reverse swaps the ends", bw, Geometry(0, o, {4, 0}, true), 1, 0, 191, 255},
        {"radial: distance over |o|", bw, Geometry(1, o, {0, 10}), 6, 8, 255, 255},
        {"radial inside", bw, Geometry(1, {5, 0}, {5, 10}), 1, 3, 128, 255},
        {"reflected mirrors the linear", bw, Geometry(3, {4, 0}, {8, 0}), 2, 0, 128, 255},
        {"diamond sums both projections", bw, Geometry(4, {4, 4}, {8, 4}), 5, 5, 128, 255},
        {"diamond is 1 on the square", bw, Geometry(4, {4, 4}, {8, 4}), 6, 6, 255, 255},
        {"angle: a quarter turn clockwise on screen", bw, Geometry(2, {4, 4}, {8, 4}), 4, 8, 64, 255},
        {"angle reversed runs counter-clockwise", bw, Geometry(2, {4, 4}, {8, 4}, true), 4, 8, 191, 255},
        {"an opacity above 100 counts as 100", Gradient({Stop(0, 0, 0, 0, 1000), Stop(1, 1, 1, 1, -1000)}),
         Geometry(0, o, {4, 0}), 0, 0, 0, 255},
        {"an opacity below 0 counts as 0", Gradient({Stop(0, 0, 0, 0, 1000), Stop(1, 1, 1, 1, -1000)}),
         Geometry(0, o, {4, 0}), 4, 0, 255, 0},
        {"an unknown type is t = 0", bw, Geometry(9, o, {4, 0}), 3, 0, 0, 255},
        {"an unknown type reversed is the last stop", bw, Geometry(9, o, {4, 0}, true), 3, 0, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The plane is larger than the short gradients, so pixels past the end are painted as
        // well; 24 is also the row length used in the index below.
        const PixelPlane plane = Filled<std::uint8_t>(RGBA, 24, 12, c.gradient, c.geometry);
        const auto red = valuesOf<std::uint8_t>(plane, ChannelId_Red);
        const auto alpha = valuesOf<std::uint8_t>(plane, ChannelId_Alpha);
        EXPECT_EQ(int(red[size_t(c.y * 24 + c.x)]), c.red);
        EXPECT_EQ(int(alpha[size_t(c.y * 24 + c.x)]), c.alpha);
    }
}

// An elliptical radial gradient: t = sqrt(p^2 + (q / Aspect)^2), p and q the
// offset from Start along and across Start -> End over |End - Start|. Black
// to white, so the red level is 255 t rounded (Quantise adds 0.5).
TEST(GradientFill, EllipticalRadialAtChosenPoints)
{
    struct Case {
        const char* what;
        int type;
        DPoint start, end;
        double aspect;
        int x, y;
        int red;
    };
    const DPoint c(20, 20), e(40, 20); // first axis along x, length 20
    // Turned: the first axis (0.6, -0.8) of length 20, across it (0.8, 0.6).
    const DPoint tc(32, 32), te(44, 16);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The turned cases offset (32, 32) by (6, -8), which is 10 along the axis, and by (16, 12),
    // which is 20 across it. The aspects 0, -0.5, NaN and infinity cannot divide the across part,
    // so they count as 1, and (20, 30) gives 10 / 20.
    const Case cases[] = {
        {"on the first axis the circle's t: 10 / 20", 1, c, e, 0.5, 30, 20, 128},
        {"across: 5 / (20 * 0.5) = 0.5 (a circle gives 0.25)", 1, c, e, 0.5, 20, 25, 128},
        {"the second axis' end is t = 1 (a circle gives 0.5)", 1, c, e, 0.5, 20, 30, 255},
        {"(6, 4): sqrt(0.3^2 + 0.4^2) = 0.5", 1, c, e, 0.5, 26, 24, 128},
        {"(3, 4): sqrt(0.15^2 + 0.4^2) = 0.4272, 108.94", 1, c, e, 0.5, 23, 24, 109},
        {"aspect above 1: across 10 / (20 * 4) = 0.125, 31.9", 1, c, e, 4.0, 20, 30, 32},
        {"turned, along: 10 / 20", 1, tc, te, 2.0, 38, 24, 128},
        {"turned, across: 20 / (20 * 2) = 0.5 (a circle gives 1)", 1, tc, te, 2.0, 48, 44, 128},
        {"aspect 1 is the circle", 1, c, e, 1.0, 20, 30, 128},
        {"a NaN aspect is the circle", 1, c, e, nan, 20, 30, 128},
        {"an aspect of 0 is the circle", 1, c, e, 0.0, 20, 30, 128},
        {"a negative aspect is the circle", 1, c, e, -0.5, 20, 30, 128},
        {"an infinite aspect is the circle", 1, c, e, std::numeric_limits<double>::infinity(), 20, 30, 128},
        {"linear ignores the aspect", 0, c, e, 0.5, 30, 25, 128},
        {"diamond ignores the aspect: 0.5 + 0.25", 4, c, e, 0.5, 30, 25, 191},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GradientGeometry geo = Geometry(k.type, k.start, k.end);
        geo.Aspect = k.aspect;
        // 64 by 64 pixels, because the turned case reads the pixel (48, 44).
        const PixelPlane plane = Filled<std::uint8_t>(RGBA, 64, 64, BlackToWhite(), geo);
        const auto red = valuesOf<std::uint8_t>(plane, ChannelId_Red);
        EXPECT_EQ(int(red[size_t(k.y * 64 + k.x)]), k.red);
    }
    // The reduced image halves the geometry and keeps the ellipse: (10, 15)
    // at level 1 is (20, 30) of the whole image.
    GradientGeometry geo = Geometry(1, c, e);
    geo.Aspect = 0.5;
    const PixelPlane reduced = Filled<std::uint8_t>(RGBA, 32, 32, BlackToWhite(), geo, 1);
    EXPECT_EQ(int(valuesOf<std::uint8_t>(reduced, ChannelId_Red)[size_t(15 * 32 + 10)]), 255);
    // Pixel (13, 12) of the reduced image is (26, 24) of the whole one, the point with t = 0.5 in
    // the table above.
    EXPECT_EQ(int(valuesOf<std::uint8_t>(reduced, ChannelId_Red)[size_t(12 * 32 + 13)]), 128);
    // The settings carry the aspect into the geometry.
    GradientFillParams params;
    params.Type = 1;
    params.Aspect = 0.25;
    // The aspect must arrive as set, not scaled by the 2 : 1 rectangle.
    EXPECT_EQ(MakeGradientGeometry(params, IRect(0, 0, 200, 100)).Aspect, 0.25);
}

TEST(GradientFill, DisabledColourInterpolatesAcrossWhileItsOpacityStays)
{
    // A red stop with opacity 0 and its colour switched off. If its colour were used, red and
    // green would differ around the middle; its opacity still counts and makes the middle
    // transparent.
    GradientPoint middle = Stop(0.5f, 1, 0, 0, 0);
    middle.colorEnabled = false;
    const GradientData g = Gradient({Stop(0, 0, 0, 0), middle, Stop(1, 1, 1, 1)});
    // Nine pixels give t = x / 8. At x = 2 green is 63.75, so 64, on the line from black to white,
    // while alpha is halfway down to the middle stop: 127.5, so 128.
    const PixelPlane plane = Filled<std::uint8_t>(RGBA, 9, 1, g, Geometry(0, {0, 0}, {8, 0}));
    const auto red = valuesOf<std::uint8_t>(plane, ChannelId_Red);
    const auto green = valuesOf<std::uint8_t>(plane, ChannelId_Green);
    const auto alpha = valuesOf<std::uint8_t>(plane, ChannelId_Alpha);
    for (int x = 0; x <= 8; ++x) {
        const double t = x / 8.0;
        EXPECT_EQ(int(green[size_t(x)]), int(std::floor(255.0 * t + 0.5))) << x;
        EXPECT_EQ(red[size_t(x)], green[size_t(x)]) << x;
        // Alpha falls from 255 to 0 at the middle and rises again, because each half is its own
        // segment for opacity.
        const double a = t <= 0.5 ? 255.0 * (1.0 - 2.0 * t) : 255.0 * (2.0 * t - 1.0);
        EXPECT_EQ(int(alpha[size_t(x)]), int(std::floor(a + 0.5))) << x;
    }
}

// ---- degenerate gradients -----------------------------------------------------

TEST(GradientFill, DegenerateInputPaintsSomethingDefined)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        GradientData gradient;
        GradientGeometry geometry;
        int expectRed; // -1: the plane is left as it was (200)
    };
    const GradientData bw = BlackToWhite();
    // Without a usable direction t counts as 0, so the first stop is painted, or the last one when
    // reversed. A single stop fills the plane whatever the geometry: 0.6 * 255 = 153. The last
    // case uses extreme opacities, which must be clamped without disturbing the colour.
    const std::vector<Case> cases = {
        {"coinciding ends: the first stop", bw, Geometry(0, {3, 3}, {3, 3}), 0},
        {"coinciding ends reversed: the last stop", bw, Geometry(1, {3, 3}, {3, 3}, true), 255},
        {"a tiny direction counts as none", bw, Geometry(2, {3, 3}, {3, 3 + 1e-12}), 0},
        {"NaN end point", bw, Geometry(0, {0, 0}, {nan, 2}), 0},
        {"NaN start point, radial", bw, Geometry(1, {nan, 0}, {4, 4}), 0},
        {"infinite end point, diamond", bw, Geometry(4, {0, 0}, {inf, 0}), 0},
        {"infinite end point, angle", bw, Geometry(2, {0, 0}, {-inf, inf}), 0},
        {"one stop fills its colour", Gradient({Stop(0.3f, 0.6f, 0, 0)}), Geometry(0, {0, 0}, {8, 0}), 153},
        {"one stop, reversed", Gradient({Stop(0.3f, 0.6f, 0, 0)}), Geometry(1, {0, 0}, {8, 0}, true), 153},
        {"no stop writes nothing", Gradient({}), Geometry(0, {0, 0}, {8, 0}), -1},
        {"opacities outside 0..100", Gradient({Stop(0, 0, 0, 0, -2147483647), Stop(1, 1, 1, 1, 2147483647)}),
         Geometry(0, {0, 0}, {0, 0}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 70 pixels reach past the 64-pixel tile edge, so a second, narrow tile takes part in each
        // case.
        PixelPlane plane(RGBA, ChannelType_UInt8, ISize(70, 5));
        const std::uint8_t grey[4] = {200, 200, 200, 200};
        // Filled with 200 first: a call that writes nothing then differs from one that paints
        // black.
        plane.fillRect(plane.rect(), grey, plane.pixelFormat());
        FillGradient(plane, c.gradient, c.geometry, Whole(plane), nullptr, 0, nullptr);
        const auto red = valuesOf<std::uint8_t>(plane, ChannelId_Red);
        // Each case must leave one uniform colour, so the whole channel is checked and not a
        // single pixel.
        for (std::uint8_t v : red)
            ASSERT_EQ(int(v), c.expectRed < 0 ? 200 : c.expectRed);
    }
}

TEST(GradientFill, StopsOutsideTheUnitRangeKeepTheSegmentRule)
{
    // Stops at 0.2 (level 100) and 0.8 (level 200): between 0 and 0.2 the
    // first segment extrapolates, t = 0 and t = 1 take the end stops, and
    // the quantisation clamps what leaves the range.
    const GradientData inner = Gradient({Stop(0.2f, 100 / 255.f, 0, 0), Stop(0.8f, 200 / 255.f, 0, 0)});
    const GradientData steep = Gradient({Stop(0.5f, 0, 0, 0), Stop(0.6f, 1, 0, 0)});
    struct Case {
        const GradientData* g;
        int x; // of 10 pixels to t = 1
        double expect;
    };
    // For the first gradient t = 0.1 gives a weight of (0.1 - 0.2) / 0.6 = -1/6 and thus 100 -
    // 16.7, while t = 0 jumps back to 100. For the steep one t = 0.1 gives a weight of -4 and t =
    // 0.7 a weight of 2, which the clamp turns into 0 and 255.
    const Case cases[] = {
        {&inner, 0, 100}, {&inner, 1, 100 - 100.0 / 6.0}, {&inner, 5, 150}, {&inner, 9, 200 + 100.0 / 6.0},
        {&inner, 10, 200}, {&steep, 1, 0}, {&steep, 7, 255}, {&steep, 10, 255}, {&steep, 0, 0},
    };
    for (const Case& c : cases) {
        const PixelPlane plane = Filled<std::uint8_t>(RGBBits, 11, 1, *c.g, Geometry(0, {0, 0}, {10, 0}));
        const auto red = valuesOf<std::uint8_t>(plane, ChannelId_Red);
        // Rounding to a whole level moves a value by up to 0.5; the small extra covers float
        // error.
        EXPECT_NEAR(double(red[size_t(c.x)]), c.expect, 0.51) << "x " << c.x;
    }
}

// ---- sample types, masks and overwriting ---------------------------------------

template <class M>
void setMaskValues(PixelPlane& plane, const std::vector<M>& values)
{
    // The last argument is the row stride in bytes, not in samples. The vector has to hold width *
    // height values in row order.
    setData(*plane.channelForWrite(ChannelId_Alpha), plane.rect(), values.data(),
            unsigned(plane.width() * sizeof(M)));
}

// Fills the same gradient twice, once without and once with a mask, and compares the two sample by
// sample. The unmasked result serves as the reference, so this checks which samples are admitted,
// not the colours themselves.
template <class M, class P>
void checkMaskedFill()
{
    SCOPED_TRACE(testing::Message() << "mask " << int(channelTypeOf<M>()) << " plane " << int(channelTypeOf<P>()));
    // With 64-pixel tiles this makes three tile columns and two tile rows, the second row just 6
    // pixels high.
    const int w = 192, h = 70;
    const GradientData g = Gradient({Stop(0, 0.1f, 0.9f, 0.2f, 80), Stop(0.4f, 0.7f, 0.3f, 1.0f, 20),
                                     Stop(1, 1.0f, 0.0f, 0.5f, 100)},
                                    30);
    const GradientGeometry geo = Geometry(1, {60, 30}, {140, 10});
    const PixelPlane reference = Filled<P>(RGBA, w, h, g, geo);

    // Mask: tile 0 uniformly zero, tile 1 a pattern with zeros (and a NaN
    // for floating masks), tile 2 uniformly set; the second tile row set.
    PixelPlane maskPlane(AlphaBit, channelTypeOf<M>(), ISize(w, h));
    // 1 is the smallest nonzero mask value for the integer types. It has to admit a sample fully:
    // the mask selects and does not blend.
    std::vector<M> mv(size_t(w) * size_t(h), M(1));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            if (x < 64 || (x + y) % 3 == 0)
                mv[size_t(y * w + x)] = M(0);
    // At x = 70, y = 5 the sum is 75, which divides by 3, so the loop above left a zero there. NaN
    // replaces it and must count as set.
    if constexpr (std::is_floating_point_v<M>)
        mv[size_t(5 * w + 70)] = std::numeric_limits<M>::quiet_NaN();
    setMaskValues(maskPlane, mv);
    const DataChannel* mask = maskPlane.channel(ChannelId_Alpha);

    // The plane: a canary value in unshared channels; the red channel is
    // shared with another plane, so it is taken for overwriting as zeros.
    PixelPlane plane(RGBA, channelTypeOf<P>(), ISize(w, h));
    // The marker differs from 0, so a kept sample and a zeroed one can be told apart: 0.25 for
    // floating planes, 77 for integer ones.
    P canary[4];
    for (P& c : canary)
        c = std::is_floating_point_v<P> ? P(0.25) : P(77);
    plane.fillRect(plane.rect(), canary, plane.pixelFormat());
    // The copy shares its channels with the plane. The fill must detach from them, which the check
    // of the copy proves for each sample.
    PixelPlane other(plane);
    FillGradient(plane, g, geo, Whole(plane), mask, 0, nullptr);

    // True for NaN as well, since NaN does not equal 0.
    const auto admitted = [&](size_t i) { return !(mv[i] == M(0)); };
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
        const auto got = valuesOf<P>(plane, id);
        const auto want = valuesOf<P>(reference, id);
        const auto before = valuesOf<P>(other, id);
        for (size_t i = 0; i < got.size(); ++i) {
            // Every channel was shared with `other`, so masked-off samples
            // read 0 after the fill while `other` keeps the canary.
            const P expect = admitted(i) ? want[i] : P(0);
            ASSERT_EQ(got[i], expect) << "channel " << int(id) << " at " << i;
            ASSERT_EQ(before[i], canary[0]);
        }
    }
}

// Runs one mask type against the four plane sample types; called for four mask types, this covers
// the sixteen pairs.
template <class M>
void checkMaskRow()
{
    checkMaskedFill<M, std::uint8_t>();
    checkMaskedFill<M, std::uint16_t>();
    checkMaskedFill<M, float>();
    checkMaskedFill<M, double>();
}

TEST(GradientFill, EveryMaskAndPlaneTypeAdmitsOnlySetMaskSamples)
{
    checkMaskRow<std::uint8_t>();
    checkMaskRow<std::uint16_t>();
    checkMaskRow<float>();
    checkMaskRow<double>();
}

TEST(GradientFill, UnsharedChannelsKeepMaskedOffSamples)
{
    // Two tiles: the mask is uniformly 0 over the first (whose tile must not
    // even be made private) and set at one pixel of the second.
    PixelPlane plane(RGBBits, ChannelType_UInt8, ISize(128, 8));
    const std::uint8_t canary[3] = {9, 9, 9};
    plane.fillRect(plane.rect(), canary, plane.pixelFormat());
    // Keeps the address of the first tile. If the fill made that tile private or replaced it, the
    // address would change even with equal contents.
    const DataChannel::Tile* untouched = plane.channel(ChannelId_Green)->tileAt(0);
    PixelPlane maskPlane(AlphaBit, ChannelType_UInt8, ISize(128, 8));
    std::vector<std::uint8_t> mv(128 * 8, 0);
    // Row 1, x = 70, which lies in the second tile.
    mv[128 + 70] = 255;
    setMaskValues(maskPlane, mv);
    // The gradient ends at x = 1, so the admitted pixel lies past the end and takes the last stop,
    // 255.
    FillGradient(plane, BlackToWhite(), Geometry(0, {0, 0}, {1, 0}), Whole(plane), maskPlane.channel(ChannelId_Alpha),
                 0, nullptr);
    EXPECT_EQ(plane.channel(ChannelId_Green)->tileAt(0), untouched);
    const auto red = valuesOf<std::uint8_t>(plane, ChannelId_Red);
    // Nobody shares this plane, so the samples the mask rejects keep their 9. With shared channels
    // they would read 0, as the test before this one expects.
    for (size_t i = 0; i < red.size(); ++i)
        EXPECT_EQ(int(red[i]), i == 128 + 70 ? 255 : 9) << i;
}

TEST(GradientFill, FloatAndDoublePlanesClampAndIgnoreDither)
{
    // Stops past the unit range: 0.5 at 0.6 and 1.0 at 0.7 extrapolate above
    // 1 on the last segment.
    const GradientData g = Gradient({Stop(0.6f, 0.5f, 0.5f, 0.5f), Stop(0.7f, 1, 1, 1)});
    GradientGeometry geo = Geometry(0, {0, 0}, {10, 0});
    // Switched on to show that it changes nothing here: the expected values below contain no
    // noise, and the tolerance is far smaller than one 8-bit level.
    geo.Dither = true;
    const PixelPlane f = Filled<float>(RGBBits, 11, 1, g, geo);
    const PixelPlane d = Filled<double>(RGBBits, 11, 1, g, geo);
    const auto fv = valuesOf<float>(f, ChannelId_Red);
    const auto dv = valuesOf<double>(d, ChannelId_Red);
    for (int x = 0; x <= 10; ++x) {
        const double t = x / 10.0;
        // The line of the single segment, continued on both sides. At x = 8 it gives 0.5 + 2 * 0.5
        // = 1.5, clamped to 1; at x = 1 it gives 0.5 - 2.5 = -2, clamped to 0.
        const double v = 0.5 + (t - 0.6) / 0.1 * 0.5;
        // t = 0 and t = 1 take the end stops themselves.
        const double expect = x == 0 ? 0.5 : x == 10 ? 1.0 : std::clamp(v, 0.0, 1.0);
        EXPECT_NEAR(fv[size_t(x)], expect, 1e-6) << x;
        // Exact equality, since a double computed at full precision would differ in its last
        // digits.
        EXPECT_EQ(dv[size_t(x)], double(fv[size_t(x)])) << "double planes store the single-precision value";
    }
}

TEST(GradientFill, DitherStaysWithinOneLevelAndKeepsWholeLevels)
{
    // 0 -> 254 over 254 pixels: every pixel lies on a whole level, which the
    // noise of at most 0.4 never moves; 0 -> 255 over 200 pixels puts values
    // between levels, which move by at most one.
    for (bool wide : {false, true}) {
        // In the narrow case the level equals x, up to 254. In the wide case it rises by 255 / 200
        // = 1.275 per pixel, so most pixels fall between two levels.
        const GradientData g = Gradient({Stop(0, 0, 0, 0), Stop(1, wide ? 1.0f : 254 / 255.f, 0, 0)});
        GradientGeometry geo = Geometry(0, {0, 0}, {wide ? 200.0 : 254.0, 0});
        const PixelPlane exact = Filled<std::uint8_t>(RGBBits, 256, 4, g, geo);
        geo.Dither = true;
        const PixelPlane noisy = Filled<std::uint8_t>(RGBBits, 256, 4, g, geo);
        const auto a = valuesOf<std::uint8_t>(exact, ChannelId_Red);
        const auto b = valuesOf<std::uint8_t>(noisy, ChannelId_Red);
        int moved = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // With whole levels not a single sample may move, so the allowed difference is 0 there
            // and 1 in the wide case.
            ASSERT_LE(std::abs(int(a[i]) - int(b[i])), wide ? 1 : 0) << i;
            // Counts changed samples among the 1024. Without a lower bound the test would also
            // pass if dithering did nothing.
            moved += a[i] != b[i];
        }
        if (wide)
            EXPECT_GT(moved, 50) << "the noise reaches values between levels";
    }
    // 16 bits: within one 16-bit level.
    GradientGeometry geo = Geometry(0, {0, 0}, {300, 0});
    const PixelPlane exact = Filled<std::uint16_t>(RGBBits, 301, 1, BlackToWhite(), geo);
    geo.Dither = true;
    const PixelPlane noisy = Filled<std::uint16_t>(RGBBits, 301, 1, BlackToWhite(), geo);
    const auto a = valuesOf<std::uint16_t>(exact, ChannelId_Blue);
    const auto b = valuesOf<std::uint16_t>(noisy, ChannelId_Blue);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_LE(std::abs(int(a[i]) - int(b[i])), 1) << i;
    // The first and last pixel lie exactly on 0 and 65535, whole levels that the noise must leave
    // alone. A wrap past either end would show here.
    EXPECT_EQ(b.front(), 0);
    EXPECT_EQ(b.back(), 65535);
}

TEST(GradientFill, LevelHalvesTheGeometryPerStep)
{
    // At level 1 the ends 8 and 40 become 4 and 20, so reduced pixel x has t = (x - 4) / 16, the
    // same as (2x - 8) / 32 at full-size pixel 2x. Hence the samples can be compared for equality.
    const GradientGeometry geo = Geometry(0, {8, 0}, {40, 0});
    const PixelPlane full = Filled<std::uint8_t>(RGBBits, 48, 1, BlackToWhite(), geo);
    const PixelPlane half = Filled<std::uint8_t>(RGBBits, 24, 1, BlackToWhite(), geo, 1);
    const PixelPlane quarter = Filled<std::uint8_t>(RGBBits, 12, 1, BlackToWhite(), geo, 2);
    const auto f = valuesOf<std::uint8_t>(full, ChannelId_Red);
    const auto h = valuesOf<std::uint8_t>(half, ChannelId_Red);
    const auto q = valuesOf<std::uint8_t>(quarter, ChannelId_Red);
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(h[size_t(x)], f[size_t(2 * x)]) << x;
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(q[size_t(x)], f[size_t(4 * x)]) << x;
}

TEST(GradientFill, MixedSampleTypesAndCancelledFillsWriteNothing)
{
    PixelPlane mixed(RGBA, ChannelType_UInt8, ISize(16, 16));
    // One floating channel among 8-bit ones: there is no single sample type to run a kernel with,
    // so the fill has to leave the plane alone.
    mixed.setChannelType(ChannelId_Alpha, ChannelType_Float);
    const DataChannel* red = mixed.channel(ChannelId_Red);
    // The counter is read before and after the call, as other tests in the process also raise it.
    // An unchanged count shows that the fill was turned away early.
    const std::uint64_t runs = Ilvex::Document::GradientFillRuns();
    FillGradient(mixed, BlackToWhite(), Geometry(0, {0, 0}, {8, 0}), Whole(mixed), nullptr, 0, nullptr);
    // The same address means that the channel was not even detached for writing.
    EXPECT_EQ(mixed.channel(ChannelId_Red), red);
    EXPECT_EQ(valuesOf<std::uint8_t>(mixed, ChannelId_Red), std::vector<std::uint8_t>(256, 0));
    EXPECT_EQ(Ilvex::Document::GradientFillRuns(), runs);

    PixelPlane plane(RGBBits, ChannelType_UInt16, ISize(100, 100));
    ProgressData progress;
    progress.cancel = true;
    // The gradient runs from right to left, so pixel 0 has t = 1 and would be white. The zeros
    // below therefore prove that nothing was painted.
    FillGradient(plane, BlackToWhite(), Geometry(0, {100, 0}, {0, 0}), Whole(plane), nullptr, 0, &progress);
    EXPECT_EQ(valuesOf<std::uint16_t>(plane, ChannelId_Green), std::vector<std::uint16_t>(10000, 0));
    // A depth of 0 means that a stage opened by the fill was closed again, also when it returned
    // early.
    EXPECT_EQ(progress.stageDepth(), 0);

    // A progress object that cancels at the first tile: the first tile is
    // written, the rest stays.
    struct CancelAtFirstStep : ProgressData {
        void step() override
        {
            // The normal step runs first; the cancel flag set after it is what the fill sees
            // before it goes on.
            ProgressData::step();
            cancel = true;
        }
    } cancelling;
    FillGradient(plane, BlackToWhite(), Geometry(0, {100, 0}, {0, 0}), Whole(plane), nullptr, 0, &cancelling);
    const auto g = valuesOf<std::uint16_t>(plane, ChannelId_Green);
    EXPECT_EQ(g[0], 65535);
    // The last pixel lies in another tile. Painted, it would be 0.01 * 65535, about 655, so 0
    // shows that the fill stopped.
    EXPECT_EQ(g[99 * 100 + 99], 0);
    EXPECT_EQ(cancelling.stageDepth(), 0);
}

// ---- against pixman and closed formulas -----------------------------------------

namespace {

// A colourful opaque gradient with unevenly spaced stops.
GradientData Colourful()
{
    return Gradient({Stop(0, 0.9f, 0.1f, 0.2f), Stop(0.15f, 0.2f, 0.8f, 0.1f), Stop(0.55f, 0.1f, 0.2f, 0.95f),
                     Stop(0.7f, 1.0f, 1.0f, 0.3f), Stop(1, 0.05f, 0.05f, 0.05f)});
}

// The 8-bit samples of one stop as the kernel sees them.
std::array<std::uint8_t, 3> StopLevels(const GradientPoint& p)
{
    // A gradient with one stop paints its plain colour, so a single pixel gives the stop after the
    // kernel's own rounding. The references then start from the same levels and differ just in the
    // interpolation.
    const PixelPlane one = Filled<std::uint8_t>(RGBBits, 1, 1, Gradient({p}), Geometry(0, {0, 0}, {1, 0}));
    return {valuesOf<std::uint8_t>(one, ChannelId_Red)[0], valuesOf<std::uint8_t>(one, ChannelId_Green)[0],
            valuesOf<std::uint8_t>(one, ChannelId_Blue)[0]};
}

// pixman's rendering of the gradient (sampled at pixel centres, so its
// centre lies half a pixel further than ours), x8r8g8b8.
std::vector<std::uint32_t> PixmanGradient(int type, const GradientData& g, const GradientGeometry& geo, int w, int h)
{
    std::vector<pixman_gradient_stop_t> stops;
    for (const GradientPoint& p : g.points) {
        const auto v = StopLevels(p);
        pixman_gradient_stop_t s;
        // The conical gradient of pixman runs counter-clockwise from 1 down.
        s.x = pixman_double_to_fixed(type == 2 ? 1.0 - p.position : p.position);
        // Multiplying by 257 widens 8 bits to 16 so that 255 becomes 65535. Alpha is full, as the
        // test gradient is opaque.
        s.color = {std::uint16_t(v[0] * 257), std::uint16_t(v[1] * 257), std::uint16_t(v[2] * 257), 0xffff};
        stops.push_back(s);
    }
    // The mirrored positions run downwards, and pixman wants its stops in ascending order.
    if (type == 2)
        std::reverse(stops.begin(), stops.end());
    const pixman_point_fixed_t p1 = {pixman_double_to_fixed(geo.Start.x + 0.5), pixman_double_to_fixed(geo.Start.y + 0.5)};
    const pixman_point_fixed_t p2 = {pixman_double_to_fixed(geo.End.x + 0.5), pixman_double_to_fixed(geo.End.y + 0.5)};
    pixman_image_t* src = nullptr;
    if (type == 0) {
        src = pixman_image_create_linear_gradient(&p1, &p2, stops.data(), int(stops.size()));
    } else if (type == 1) {
        // The radius is |End - Start|, and both circles share the centre with an inner radius of
        // 0, which gives t = distance / radius.
        const double r = std::hypot(geo.End.x - geo.Start.x, geo.End.y - geo.Start.y);
        src = pixman_image_create_radial_gradient(&p1, &p1, 0, pixman_double_to_fixed(r), stops.data(),
                                                  int(stops.size()));
    } else {
        // The sign turns because y grows downwards on the screen and pixman counts the angle the
        // other way; it wants degrees.
        const double base = std::atan2(geo.End.y - geo.Start.y, geo.End.x - geo.Start.x);
        src = pixman_image_create_conical_gradient(&p1, pixman_double_to_fixed(-base * 180.0 / M_PI), stops.data(),
                                                   int(stops.size()));
    }
    // Beyond the ends pixman then repeats the end colours, as the fill does. Without a repeat mode
    // those pixels would be transparent black.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    std::vector<std::uint32_t> out(size_t(w) * size_t(h), 0);
    // pixman draws straight into the vector, so it must not be resized while the image exists. The
    // stride is in bytes, 4 per pixel.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, out.data(), w * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_unref(dst);
    pixman_image_unref(src);
    return out;
}

// Gives t for a pixel directly from the geometry, without tiles, tables or rounding. Start and End
// must differ, as the length is a divisor.
double ClosedFormT(int type, const GradientGeometry& geo, int x, int y)
{
    const double ox = geo.End.x - geo.Start.x, oy = geo.End.y - geo.Start.y;
    const double len = std::hypot(ox, oy);
    const double dx = x - geo.Start.x, dy = y - geo.Start.y;
    const double along = (dx * ox + dy * oy) / len; // distance along the direction
    const double across = (dx * oy - dy * ox) / len;
    // Type 3 takes the distance along the direction without its sign, so both sides of the start
    // look alike; type 4 adds the distance across to it.
    if (type == 3)
        return std::fabs(along) / len;
    if (type == 4)
        return (std::fabs(along) + std::fabs(across)) / len;
    if (type == 1)
        return std::hypot(dx, dy) / len;
    // With y downwards a growing angle turns clockwise on the screen. The difference of two atan2
    // results may lie outside one turn, so the loops bring it into 0..2 pi before it becomes a
    // fraction.
    double a = std::atan2(dy, dx) - std::atan2(oy, ox);
    while (a < 0)
        a += 2 * M_PI;
    while (a >= 2 * M_PI)
        a -= 2 * M_PI;
    return a / (2 * M_PI);
}

// The gradient's colour at t, interpolated linearly between the stops'
// 8-bit levels (Smooth 0).
double ClosedFormLevel(const GradientData& g, const std::vector<std::array<std::uint8_t, 3>>& levels, double t,
                       int channel)
{
    t = std::clamp(t, 0.0, 1.0);
    size_t j = 0;
    // Looks for the segment that holds t and stops at the last one. A t equal to an inner stop
    // stays in the lower segment with f = 1, which gives that stop's colour exactly. Needs two
    // stops or more, at different positions.
    while (j + 2 < g.points.size() && t > g.points[j + 1].position)
        ++j;
    const double p0 = g.points[j].position, p1 = g.points[j + 1].position;
    const double f = std::clamp((t - p0) / (p1 - p0), 0.0, 1.0);
    return (1 - f) * levels[j][size_t(channel)] + f * levels[j + 1][size_t(channel)];
}

// Compares the fill with an independent reference at each pixel, for one sample type. Types 0 to 2
// are measured against pixman, 3 and 4 against the closed formula.
template <class P>
void compareWithReferences(int w, int h)
{
    SCOPED_TRACE(testing::Message() << "plane type " << int(channelTypeOf<P>()));
    const GradientData g = Colourful();
    std::vector<std::array<std::uint8_t, 3>> levels;
    for (const GradientPoint& p : g.points)
        levels.push_back(StopLevels(p));
    // Start and end points use whole, half and quarter pixels, which pixman's fixed-point numbers
    // hold exactly, so the geometry itself adds no error.
    const std::vector<GradientGeometry> geometries = {
        Geometry(0, {20.25, 30}, {150, 90.5}), Geometry(0, {140, 10}, {30, 70}),
        Geometry(1, {80.5, 40}, {120, 95}),    Geometry(1, {10, 10}, {10, 50}),
        Geometry(2, {80, 50.5}, {130, 20}),    Geometry(2, {30, 60}, {30, 10}),
        Geometry(3, {90, 45}, {120, 70}),      Geometry(4, {85, 50}, {120, 60}),
    };
    for (const GradientGeometry& geo : geometries) {
        SCOPED_TRACE(testing::Message() << "type " << geo.Type << " from " << geo.Start.x << "," << geo.Start.y);
        const PixelPlane plane = Filled<P>(RGBBits, w, h, g, geo);
        const auto r = valuesOf<P>(plane, ChannelId_Red);
        const auto gr = valuesOf<P>(plane, ChannelId_Green);
        const auto b = valuesOf<P>(plane, ChannelId_Blue);
        std::vector<std::uint32_t> ref;
        if (geo.Type <= 2)
            ref = PixmanGradient(geo.Type, g, geo, w, h);
        int compared = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double t = ClosedFormT(geo.Type, geo, x, y);
                // The angle gradient jumps across its start ray; the centre
                // pixel has no direction.
                if (geo.Type == 2 && (t < 0.01 || t > 0.99 || std::hypot(x - geo.Start.x, y - geo.Start.y) < 2))
                    continue;
                const size_t i = size_t(y * w + x);
                double want[3];
                // In x8r8g8b8 red sits at bit 16, green at 8 and blue at 0, so channel c is
                // shifted down by 16 - 8c.
                for (int c = 0; c < 3; ++c)
                    want[c] = geo.Type <= 2 ? double((ref[i] >> (16 - 8 * c)) & 0xff) : ClosedFormLevel(g, levels, t, c);
                // Our samples taken to 8-bit levels like pixman's.
                const double got[3] = {std::floor(Level(r[i]) + 0.5), std::floor(Level(gr[i]) + 0.5),
                                       std::floor(Level(b[i]) + 0.5)};
                // One level of difference is allowed: both sides round to 8 bits on their own, and
                // values near a half may fall to different sides.
                for (int c = 0; c < 3; ++c)
                    ASSERT_LE(std::fabs(got[c] - want[c]), 1.0)
                        << "at " << x << "," << y << " channel " << c << " t " << t;
                ++compared;
            }
        // Guards the skip rule above: if it left out too many pixels, the comparison would pass
        // while proving little.
        EXPECT_GT(compared, w * h / 2);
    }
}

} // namespace

// The same size and gradients run through the four kernels, so a fault in one sample type shows up
// under its own trace message.
TEST(GradientFill, MatchesPixmanAndClosedFormulasOnEverySampleType)
{
    compareWithReferences<std::uint8_t>(160, 100);
    compareWithReferences<std::uint16_t>(160, 100);
    compareWithReferences<float>(160, 100);
    compareWithReferences<double>(160, 100);
}
