// The gradient fill of shape layers: the coverage in the raster's alpha
// takes the gradient's colours and opacity, the stroke plane is blended over
// it, and the fill cache paints a gradient again only when something it was
// painted from changed.

#include "AdjustTestSupport.h"
#include "ShapeTestSupport.h"

#include "document/shapes/GradientFill.h"
#include "document/shapes/ShapeGradientFill.h"
#include "document/shapes/ShapesLayer.h"

#include "datastorage/plane/BufferMgr.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AdjustTest;
using namespace Ilvex::Document;

namespace {

constexpr std::uint32_t RGBA = RGBBits | AlphaBit;
constexpr int W = 160, H = 100;
// Right and bottom are exclusive, as the loops in CoveredRaster use them. The box is 100 wide and
// 60 high, so one pixel in x moves a layer-aligned gradient by 0.01.
const IRect Covered(20, 10, 120, 70); // the drawn fill

// Makes an opaque or translucent grey stop. Position and grey run from 0 to 1, while opacity is a
// percentage, so 50 halves the alpha at that stop.
GradientPoint Stop(float position, float grey, int opacity)
{
    GradientPoint p;
    p.position = position;
    p.color = ColorExchange(ColorSpace_RGB);
    p.color.values[0] = p.color.values[1] = p.color.values[2] = grey;
    p.opacity = opacity;
    return p;
}

// Black at full opacity runs to white at half opacity, so at position t the expected colour is t
// and the expected opacity is 1 - 0.5 * t. Smoothing and dithering are off because the checks
// compare pixels with exactly this straight ramp.
FillData GradientFill(bool aligned)
{
    FillData fill;
    fill.Mode = 2;
    fill.Gradient.points = {Stop(0, 0, 100), Stop(1, 1, 50)};
    fill.Gradient.smooth = 0;
    fill.Params.Dither = false;
    fill.AlignWithLayer = aligned;
    return fill;
}

// Full coverage over Covered except a half-covered column; nothing elsewhere.
template <class T>
PixelPlane CoveredRaster()
{
    PixelPlane pixels(RGBA, channelTypeOf<T>(), ISize(W, H));
    // Full coverage is 1 for float samples and the largest value for integer ones. The
    // half-covered column becomes 127 of 255 for 8-bit samples, slightly under one half, which the
    // alpha tolerance has to absorb.
    const T full = std::is_floating_point_v<T> ? T(1) : std::numeric_limits<T>::max();
    std::vector<T> alpha(size_t(W) * H, T(0));
    for (int y = Covered.top; y < Covered.bottom; ++y)
        for (int x = Covered.left; x < Covered.right; ++x)
            alpha[size_t(y * W + x)] = x == 50 ? T(full / 2) : full;
    // Only alpha is written. The fill has to supply the colour channels itself, and the checks
    // expect them to be zero wherever alpha is zero.
    setData(*pixels.channelForWrite(ChannelId_Alpha), pixels.rect(), alpha.data(), unsigned(W * sizeof(T)));
    return pixels;
}

// Maps a sample of any tested type to 0..1, so one set of expected values and tolerances serves
// 8-bit, 16-bit and float planes.
template <class T>
double Unit(T v)
{
    if constexpr (std::is_floating_point_v<T>)
        return double(v);
    else
        return double(v) / double(std::numeric_limits<T>::max());
}

// Runs the two steps in the order they depend on: the masks come first, and the painting then
// reads them. It changes the pixels in place, so a second run on the same plane would start from
// alpha that already carries the gradient's opacity; callers pass a fresh raster for each run.
void Apply(const FillData& fill, const StrokeData& stroke, ScratchBuffers& mgr, PixelPlane& pixels, ISize canvas,
           IPoint origin)
{
    const GradientMasks masks = PrepareGradientMasks(fill, stroke, mgr, pixels);
    // A fatal assertion returns from this helper only, so the calling test goes on with unpainted
    // pixels after a failure here.
    ASSERT_NE(masks.fill, nullptr);
    ApplyGradientFill(&canvas, origin, fill, mgr, masks.stroke, pixels, masks.fill);
}

} // namespace

// Compares each pixel with the formula for one sample type and one alignment. The buffer manager
// is local, so no gradient cached by an earlier combination can take part.
template <class T>
void checkColoursAndOpacity(bool aligned)
{
    SCOPED_TRACE(testing::Message() << "type " << int(channelTypeOf<T>()) << " aligned " << aligned);
    ScratchBuffers mgr;
    PixelPlane pixels = CoveredRaster<T>();
    const ISize canvas(400, 300);
    const IPoint origin(100, 50);
    Apply(GradientFill(aligned), StrokeData(), mgr, pixels, canvas, origin);
    const auto red = valuesOf<T>(pixels, ChannelId_Red);
    const auto blue = valuesOf<T>(pixels, ChannelId_Blue);
    const auto alpha = valuesOf<T>(pixels, ChannelId_Alpha);
    // 8-bit levels of rounding in the kernel and the multiplication.
    const double tol = 1.01 / 255.0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = size_t(y * W + x);
            if (!Covered.contains(IPoint(x, y))) {
                ASSERT_EQ(Unit(alpha[i]), 0.0);
                ASSERT_EQ(Unit(red[i]), 0.0) << "colours stay outside the coverage";
                continue;
            }
            // A linear gradient at angle 0 across the box of the coverage, or
            // across the document (x in document pixels).
            const double t = aligned ? double(x - Covered.left) / Covered.width() : double(x + origin.x) / canvas.width;
            const double coverage = x == 50 ? 0.5 : 1.0;
            // Colour is not multiplied by coverage, so the half-covered column has the same
            // expected red and blue as if it were fully covered.
            ASSERT_NEAR(Unit(red[i]), t, tol) << x << "," << y;
            ASSERT_NEAR(Unit(blue[i]), t, tol) << x << "," << y;
            // Coverage and gradient opacity multiply. In the aligned case x = 50 gives t = 0.3 and
            // 0.5 * 0.85 = 0.425. The tolerance is doubled because both factors bring their own
            // rounding.
            ASSERT_NEAR(Unit(alpha[i]), coverage * (1.0 - 0.5 * t), 2 * tol) << x << "," << y;
        }
}

TEST(ShapeGradientFill, CoverageTakesTheGradientsColoursAndOpacity)
{
    for (bool aligned : {true, false}) {
        checkColoursAndOpacity<std::uint8_t>(aligned);
        checkColoursAndOpacity<std::uint16_t>(aligned);
        checkColoursAndOpacity<float>(aligned);
    }
}

TEST(ShapeGradientFill, TheCachePaintsAGradientOnlyWhenItsSourcesChanged)
{
    ScratchBuffers mgr;
    const ISize canvas(400, 300);
    PixelPlane first = CoveredRaster<std::uint8_t>();
    FillData fill = GradientFill(true);
    // Returns how many gradient paintings one run caused. The counter keeps growing across calls,
    // so only the difference counts. The manager is shared by all calls, which lets each one find
    // what the previous ones cached.
    auto runsOf = [&](const FillData& f, IPoint origin = IPoint(100, 50)) {
        const std::uint64_t before = GradientFillRuns();
        PixelPlane pixels = CoveredRaster<std::uint8_t>();
        Apply(f, StrokeData(), mgr, pixels, canvas, origin);
        return GradientFillRuns() - before;
    };
    // Fills the layer-aligned slot before the steps start, so the first step can expect zero
    // paintings. The painted plane is kept as the reference for the pixel comparison further down.
    Apply(fill, StrokeData(), mgr, first, canvas, IPoint(100, 50));
    EXPECT_NE(mgr.findCacheObject(QStringLiteral("ShapesLayerFillCache")), nullptr);

    // One run of the sequence: the label shown on failure, the fill and layer origin to use, and
    // the number of paintings expected.
    struct Step {
        const char* what;
        FillData fill;
        IPoint origin;
        std::uint64_t runs;
    };
    FillData otherStop = fill;
    otherStop.Gradient.points[1].color.values[1] = 0.25f;
    FillData tinyOffset = fill;
    tinyOffset.Params.OffsetX = 5e-7;
    FillData otherSmooth = fill;
    otherSmooth.Gradient.smooth = 40;
    FillData otherType = fill;
    otherType.Params.Type = 1;
    // Built from the other type rather than from the base fill, so that only the aspect differs
    // from the step before it.
    FillData ellipse = otherType;
    ellipse.Params.Aspect = 0.5;
    FillData document = fill;
    document.AlignWithLayer = false;
    FillData documentOtherStop = otherStop;
    documentOtherStop.AlignWithLayer = false;
    // The order matters, since each expected count depends on what the earlier steps left in the
    // cache. A slot remembers only its last painting, so going back to the first stops costs a
    // run. The two alignments have separate slots, so switching between them costs nothing while
    // their sources stay the same.
    const std::vector<Step> steps = {
        {"the same fill again", fill, {100, 50}, 0},
        {"moved, aligned with the layer", fill, {130, 70}, 0},
        {"an offset within 1e-6", tinyOffset, {100, 50}, 0},
        {"another stop colour", otherStop, {100, 50}, 1},
        {"back to the first stops", fill, {100, 50}, 1},
        {"another smoothness", otherSmooth, {100, 50}, 1},
        {"another type", otherType, {100, 50}, 1},
        {"an ellipse of it", ellipse, {100, 50}, 1},
        {"the same ellipse again", ellipse, {100, 50}, 0},
        {"back", fill, {100, 50}, 1},
        {"aligned with the document: its own slot", document, {100, 50}, 1},
        {"aligned with the layer again: kept", fill, {100, 50}, 0},
        {"aligned with the document again: kept", document, {100, 50}, 0},
        {"the document-aligned fill moved", document, {101, 50}, 1},
        {"a stop changed while the layer slot is idle", documentOtherStop, {101, 50}, 1},
        {"the layer slot then paints again", otherStop, {101, 50}, 1},
    };
    for (const Step& s : steps)
        EXPECT_EQ(runsOf(s.fill, s.origin), s.runs) << s.what;

    // A cached fill gives the same pixels as the first one.
    PixelPlane again = CoveredRaster<std::uint8_t>();
    // The steps left the other stop colour in the layer slot, so this run paints again and the
    // next one takes its gradient from the cache. That second result is the one compared.
    Apply(fill, StrokeData(), mgr, again, canvas, IPoint(100, 50));
    // The assignment hands over a fresh raster, because the previous run has already changed the
    // alpha of this one.
    Apply(fill, StrokeData(), mgr, again = CoveredRaster<std::uint8_t>(), canvas, IPoint(100, 50));
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_EQ(valuesOf<std::uint8_t>(again, id), valuesOf<std::uint8_t>(first, id));

    // Another sample type or size rebuilds the plane.
    const std::uint64_t before = GradientFillRuns();
    PixelPlane wide = CoveredRaster<std::uint16_t>();
    Apply(fill, StrokeData(), mgr, wide, canvas, IPoint(100, 50));
    EXPECT_EQ(GradientFillRuns() - before, 1u);
}

// Drives the two steps directly instead of through Apply, because the stroke coverage has to be
// written into the mask between them.
TEST(ShapeGradientFill, TheStrokePlaneIsBlendedThroughItsCoverage)
{
    ScratchBuffers mgr;
    PixelPlane pixels = CoveredRaster<std::uint8_t>();
    FillData fill = GradientFill(true);
    StrokeData stroke;
    stroke.Mode = 1;
    stroke.Color = ColorExchange(ColorSpace_RGB);
    stroke.Color.values[0] = 1.0f; // red
    stroke.Opacity = 50;
    const GradientMasks masks = PrepareGradientMasks(fill, stroke, mgr, pixels);
    ASSERT_NE(masks.stroke, nullptr);
    EXPECT_EQ(masks.stroke->size(), pixels.size());
    // Stroke coverage: row 5 (outside the fill) and row 40 (across it).
    std::vector<std::uint8_t> cover(size_t(W) * H, 0);
    for (int x = 0; x < W; ++x)
        cover[size_t(5 * W + x)] = cover[size_t(40 * W + x)] = 255;
    setData(*masks.stroke, IRect(0, 0, W, H), cover.data(), W);
    const ISize canvas(400, 300);
    ApplyGradientFill(&canvas, IPoint(0, 0), fill, mgr, masks.stroke, pixels, masks.fill);

    const auto red = valuesOf<std::uint8_t>(pixels, ChannelId_Red);
    const auto green = valuesOf<std::uint8_t>(pixels, ChannelId_Green);
    const auto alpha = valuesOf<std::uint8_t>(pixels, ChannelId_Alpha);
    for (int x = 0; x < W; x += 7) {
        const size_t out = size_t(5 * W + x);
        // Outside the fill only the stroke contributes, so the colour is pure red and alpha is 255
        // * 0.5, about 128. The colour is not darkened by the opacity.
        EXPECT_EQ(int(red[out]), 255) << x;
        EXPECT_EQ(int(green[out]), 0) << x;
        EXPECT_NEAR(int(alpha[out]), 128, 1) << x;
        const size_t in = size_t(40 * W + x);
        if (!Covered.contains(IPoint(x, 40)) || x == 50)
            continue;
        // Half the red stroke over the gradient of alpha a: the result's
        // alpha is a + (1 - a) / 2 and its colour the stroke's share of it.
        const double t = double(x - Covered.left) / Covered.width();
        const double a = 1.0 - 0.5 * t;
        const double outA = a + 0.5 * (1.0 - a);
        const double g = t * a * (1.0 - 0.5) / outA;
        const double r = (t * a * 0.5 + 0.5) / outA;
        EXPECT_NEAR(alpha[in] / 255.0, outA, 2.5 / 255) << x;
        EXPECT_NEAR(green[in] / 255.0, g, 2.5 / 255) << x;
        EXPECT_NEAR(red[in] / 255.0, r, 2.5 / 255) << x;
    }

    // The same colour again leaves the stroke plane's colour as it was; a
    // new colour refills it.
    auto* cache = GetShapesLayerFillCache(mgr);
    const DataChannel* strokeRed = cache->StrokePlane.channel(ChannelId_Red);
    // The address of the first tile serves as the sign of a refill: it is expected to stay the
    // same when the stroke colour has not changed.
    const DataChannel::Tile* tile = strokeRed->tileAt(0);
    PrepareGradientMasks(fill, stroke, mgr, pixels);
    EXPECT_EQ(cache->StrokePlane.channel(ChannelId_Red)->tileAt(0), tile);
    stroke.Color.values[1] = 1.0f;
    PrepareGradientMasks(fill, stroke, mgr, pixels);
    // Pixel 0 lies outside both the fill and the stroke rows, so this also shows that the colour
    // is filled without regard to coverage.
    EXPECT_EQ(valuesOf<std::uint8_t>(cache->StrokePlane, ChannelId_Green)[0], 255);
    // The cache holds the opacity as a fraction, so the stroke's 50 percent is stored as 0.5.
    EXPECT_FLOAT_EQ(cache->StrokeOpacity, 0.5f);
}

TEST(ShapeGradientFill, NothingHappensOutsideTheGradientMode)
{
    ScratchBuffers mgr;
    PixelPlane pixels = CoveredRaster<std::uint8_t>();
    FillData solid;
    StrokeData stroke;
    // The stroke is switched on so that a null stroke mask can only be due to the fill's mode.
    stroke.Mode = 1;
    const GradientMasks masks = PrepareGradientMasks(solid, stroke, mgr, pixels);
    EXPECT_EQ(masks.fill, nullptr);
    EXPECT_EQ(masks.stroke, nullptr);
    EXPECT_EQ(mgr.findCacheObject(QStringLiteral("ShapesLayerFillCache")), nullptr);
    // Gradient mode without a stroke: no stroke mask.
    EXPECT_EQ(PrepareGradientMasks(GradientFill(true), StrokeData(), mgr, pixels).stroke, nullptr);
}

// Through the shape render: the fill's coverage box spans the gradient, a
// second render takes the gradient from the fill cache, a new buffer
// manager paints it again, and a document-aligned gradient stays in place
// when the layer moves.
TEST(ShapeGradientFill, TheShapeRenderUsesTheCache)
{
    FillData fill = GradientFill(true);
    // Both stops are fully opaque here, so alpha stays 255 inside the shape and red alone shows
    // the gradient position.
    fill.Gradient.points = {Stop(0, 0, 100), Stop(1, 1, 100)};
    ShapeTest::Shape s;
    std::uint64_t runs = GradientFillRuns();
    s.build(ShapeTest::pathSet({ShapeTest::rectPath(0, 0, 100, 60)}), fill, StrokeData(), DPoint{10, 10});
    EXPECT_EQ(GradientFillRuns() - runs, 1u);
    {
        const PixelPlane& px = s.data().rendered;
        const auto red = valuesOf<std::uint8_t>(px, ChannelId_Red);
        const auto alpha = valuesOf<std::uint8_t>(px, ChannelId_Alpha);
        const IPoint o = s.origin();
        for (int x = 10; x < 110; x += 9) {
            // The loop counts in document pixels, so the raster's origin is subtracted to find the
            // sample. The shape spans x from 10 to 110; at x = 55 red should be 255 * 45 / 100,
            // about 115.
            const size_t i = size_t((40 - o.y) * px.width() + (x - o.x));
            EXPECT_EQ(int(alpha[i]), 255) << x;
            EXPECT_NEAR(double(red[i]), 255.0 * (x - 10) / 100.0, 1.01) << x;
        }
    }

    runs = GradientFillRuns();
    s.data().Render(&s.canvas, s.ctx, nullptr);
    EXPECT_EQ(GradientFillRuns() - runs, 0u) << "the second render comes from the cache";
    ScratchBuffers fresh;
    s.data().Render(&s.canvas, fresh, nullptr);
    // The count still starts before the cached render, which added nothing, so the one run belongs
    // to the new manager.
    EXPECT_EQ(GradientFillRuns() - runs, 1u) << "a new buffer manager paints again";

    // Aligned with the document: a document pixel keeps its colour when
    // the layer moves under it, and the move renders again.
    fill.AlignWithLayer = false;
    ShapeTest::Shape d;
    d.build(ShapeTest::pathSet({ShapeTest::rectPath(0, 0, 100, 60)}), fill, StrokeData(), DPoint{10, 10});
    // Reads red at a document position. The raster starts at the layer position less the stroke
    // margin, rounded down, and this is worked out afresh on each call because the move changes
    // it.
    auto redAt = [](ShapesLayer& layer, int x, int y) {
        const PixelPlane& px = layer.data->rendered;
        const double m = layer.data->GetStrokeMargin();
        const int ox = int(std::floor(layer.data->position.x - m)), oy = int(std::floor(layer.data->position.y - m));
        return int(valuesOf<std::uint8_t>(px, ChannelId_Red)[size_t((y - oy) * px.width() + (x - ox))]);
    };
    const int before = redAt(d.layer, 60, 40);
    EXPECT_NEAR(before, 255.0 * 60 / d.canvas.width, 1.01);
    runs = GradientFillRuns();
    // The shape moves from (10, 10) to (17, 13), so document pixel (60, 40) is still inside it but
    // falls on another raster pixel. The gradient therefore has to be painted again for the colour
    // there to stay the same.
    d.layer.Move(DPoint{7, 3}, d.canvas, d.ctx, 0);
    EXPECT_EQ(GradientFillRuns() - runs, 1u);
    EXPECT_EQ(redAt(d.layer, 60, 40), before);
}
