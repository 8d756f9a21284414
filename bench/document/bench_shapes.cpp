// Shape layers. A 3000 x 3000 five-pointed star filled and stroked (width
// 12, miter joins) into an RGBA raster of 8 and 16 bits against cairo's fill
// and stroke of the same path into an ARGB32 surface; a gradient-filled
// shape's second render, whose gradient comes from the fill cache, against
// its first. The gradient fill of a 4000 x 4000 RGBA plane, each of
// the five gradient types in each of the four sample types, against pixman's
// linear, radial and conical gradients into a8r8g8b8 (PIXMAN_OP_SRC), with
// the same five stops. Both sides run on one thread (the fill has no
// parallel path; pixman composites on the calling thread).

#include "BenchThreads.h"

#include "document/gradient/GradientData.h"
#include "document/shapes/GradientFill.h"
#include "document/shapes/ShapesLayer.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <QColor>

#include <cmath>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::Document::GradientData;

constexpr int Side = 4000;

// Each component steps by its own stride modulo 256, so it stays in QColor's range and the five
// stops get clearly different colours: stop 0 is (0, 40, 200), stop 1 (53, 137, 231), stop 2 (106,
// 234, 6), where blue has wrapped from 262.
QColor StopColour(int i)
{
    return QColor((i * 53) % 256, (i * 97 + 40) % 256, (i * 31 + 200) % 256);
}

// The stops are unevenly spaced and partly transparent: opacity falls from 100 to 60 percent in
// steps of 10, so the alpha channel carries a gradient as well. BM_PixmanGradient converts this
// same list, so a change here reaches both sides.
GradientData FiveStops()
{
    GradientData g;
    g.points.resize(5);
    const float at[5] = {0.0f, 0.2f, 0.45f, 0.8f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        auto& p = g.points[size_t(i)];
        p.position = at[i];
        p.color = ColorExchange(StopColour(i));
        p.opacity = 100 - 10 * i;
    }
    g.smooth = 0;
    return g;
}

// Maps the benchmark's "sample" argument to a channel type. Any value other than 16, 32 or 64 ends
// up as 8-bit, without an error.
ChannelType SampleType(int bits)
{
    switch (bits) {
    case 16:
        return ChannelType_UInt16;
    case 32:
        return ChannelType_Float;
    case 64:
        return ChannelType_Double;
    default:
        return ChannelType_UInt8;
    }
}

// The geometry both sides share: centre of the plane, towards a point a
// third of the side up and right.
Document::GradientGeometry Geometry(int type)
{
    Document::GradientGeometry g;
    g.Type = type;
    g.Dither = false;
    // Type 0 runs from (800, 2800) to (3200, 1000), a length of 3000 pixels. The other types start
    // at the centre (2000, 2000), about 1562 pixels from the same end point.
    g.Start = type == 0 ? DPoint(Side * 0.2, Side * 0.7) : DPoint(Side * 0.5, Side * 0.5);
    g.End = DPoint(Side * 0.8, Side * 0.25);
    return g;
}

void BM_GradientFill(benchmark::State& state)
{
    const int type = int(state.range(0));
    const int bits = int(state.range(1));
    BenchSupport::OneThread one;
    const uint32_t mask = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) |
                          (1u << ChannelId_Alpha);
    PixelPlane plane(mask, SampleType(bits), ISize(Side, Side));
    const GradientData g = FiveStops();
    const Document::GradientGeometry geo = Geometry(type);
    RectRegion region;
    region.assign(plane.rect());
    // Once outside the timing, so that the plane's tiles exist (a first
    // fill also pays for their memory).
    Document::FillGradient(plane, g, geo, region, nullptr, 0, nullptr);
    for (auto _ : state) {
        Document::FillGradient(plane, g, geo, region, nullptr, 0, nullptr);
        benchmark::ClobberMemory();
    }
    // Items are pixels, 16 million per iteration, so the reported rate compares directly with
    // BM_PixmanGradient.
    state.SetItemsProcessed(state.iterations() * int64_t(Side) * Side);
    BenchSupport::setThreads(state, 1);
}
// Five types times four sample types make 20 runs, timed by wall clock.
BENCHMARK(BM_GradientFill)
    ->ArgNames({"type", "sample"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {8, 16, 32, 64}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PixmanGradient(benchmark::State& state)
{
    const int type = int(state.range(0));
    BenchSupport::OneThread one;
    const GradientData g = FiveStops();
    std::vector<pixman_gradient_stop_t> stops;
    for (const auto& p : g.points) {
        // The stop is appended at the end of the loop body, so the size of the list is still the
        // index of the current stop, and StopColour returns the colour FiveStops gave it.
        const QColor c = StopColour(int(stops.size()));
        pixman_gradient_stop_t s;
        s.x = pixman_double_to_fixed(p.position);
        // pixman takes 16-bit components: times 257 maps 0..255 exactly onto 0..65535 (255 * 257 =
        // 65535), and the last stop's opacity of 60 percent becomes 39321.
        s.color = {uint16_t(c.red() * 257), uint16_t(c.green() * 257), uint16_t(c.blue() * 257),
                   uint16_t(p.opacity * 65535 / 100)};
        stops.push_back(s);
    }
    const Document::GradientGeometry geo = Geometry(type);
    // pixman's fixed-point format is 16.16, so coordinates must stay below 32768; a plane side of
    // 4000 fits.
    const pixman_point_fixed_t p1 = {pixman_double_to_fixed(geo.Start.x), pixman_double_to_fixed(geo.Start.y)};
    const pixman_point_fixed_t p2 = {pixman_double_to_fixed(geo.End.x), pixman_double_to_fixed(geo.End.y)};
    pixman_image_t* src = nullptr;
    // Type 0 is linear and type 1 radial, with both circles on the start point, the inner radius 0
    // and the outer one the distance to the end point. Every other value takes the conical branch.
    if (type == 0)
        src = pixman_image_create_linear_gradient(&p1, &p2, stops.data(), int(stops.size()));
    else if (type == 1)
        src = pixman_image_create_radial_gradient(
            &p1, &p1, 0, pixman_double_to_fixed(std::hypot(geo.End.x - geo.Start.x, geo.End.y - geo.Start.y)),
            stops.data(), int(stops.size()));
    else
        src = pixman_image_create_conical_gradient(&p1, pixman_double_to_fixed(45.0), stops.data(),
                                                   int(stops.size()));
    // With pixman's default, no repeat, pixels beyond the last stop would be transparent. Padding
    // continues the end colours, which the radial gradient needs: its radius is about 1562, while
    // the corners lie about 2828 from the centre.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    std::vector<uint32_t> pixels(size_t(Side) * Side, 0);
    // The image refers to the vector's memory without copying or owning it, so the vector has to
    // outlive it.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, Side, Side, pixels.data(), Side * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, Side, Side);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, Side, Side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * int64_t(Side) * Side);
    BenchSupport::setThreads(state, 1);
}
// Stops at type 2: 3 and 4 would only repeat the conical gradient.
BENCHMARK(BM_PixmanGradient)->ArgName("type")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- shapes ----------------------------------------------------------------

constexpr int StarSide = 3000;
constexpr int StrokeWidth = 12;

// Ten corners 36 degrees apart, alternating between radius 1500 and 600, starting at the top
// because of the quarter turn subtracted: corner 0 is (1500, 0), corner 1 about (1853, 1015). The
// last corner isn't joined to the first here; each user closes the path itself.
std::vector<VPath::Element> StarElements()
{
    std::vector<VPath::Element> e;
    const double c = StarSide / 2.0, outer = StarSide / 2.0, inner = StarSide / 5.0;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = M_PI * i / 5.0 - M_PI / 2.0;
        e.push_back({c + r * std::cos(a), c + r * std::sin(a), i == 0 ? VPath::MoveTo : VPath::LineTo});
    }
    return e;
}

Document::ShapesLayer::DataPtr StarHolder(ChannelType type, bool gradient)
{
    Document::ShapesLayer::DataPtr holder(new Document::ShapesLayer::sDataHolder());
    if (!holder->paths)
        holder->paths = new VPaths(QStringLiteral("ShapesLayer"));
    VPath::shared_ptr_t path(new VPath());
    path->setElements(StarElements(), 0);
    path->setClosed(true);
    holder->paths->append(path);
    // Puts the star at 40..3040 on the 3080-pixel StarCanvas, which leaves room for the stroke
    // outside the outline.
    holder->position = DPoint(40.0, 40.0);
    holder->fill.Mode = gradient ? 2 : 1;
    holder->fill.Color = ColorExchange(QColor(70, 130, 200));
    holder->fill.Gradient = FiveStops();
    holder->fill.Params.Type = 1;
    holder->fill.Params.Dither = false;
    holder->stroke.Mode = 1;
    holder->stroke.Width = StrokeWidth;
    holder->stroke.JoinStyle = 0x00;
    holder->stroke.Color = ColorExchange(QColor(30, 30, 40));
    // Starts with no pixels; what is fixed here is the channel set (red, green, blue, alpha) and
    // the sample type to render in.
    holder->rendered = PixelPlane(0x201c, type, ISize(0, 0));
    return holder;
}

const ISize StarCanvas(StarSide + 80, StarSide + 80);

// The holder's bounds updated and its raster rendered once, as a creator
// leaves it.
void Place(Document::ShapesLayer::sDataHolder& holder, Document::ScratchBuffers& scratch)
{
    Document::ShapesLayer layer;
    holder.UpdateBounds(layer, holder.GetLayerTransform(scratch), scratch);
    holder.Render(&StarCanvas, scratch, nullptr);
}

void BM_ShapeRender(benchmark::State& state)
{
    const int bits = int(state.range(0));
    BenchSupport::OneThread one;
    Document::ShapesLayer::DataPtr holder = StarHolder(SampleType(bits), false);
    Document::ScratchBuffers scratch;
    // The first render happens here, outside the timing, so the loop measures repeated renders
    // with the same scratch buffers.
    Place(*holder, scratch);
    for (auto _ : state) {
        holder->Render(&StarCanvas, scratch, nullptr);
        benchmark::ClobberMemory();
    }
    // Counts the star's 3000 x 3000 square rather than the slightly larger canvas. The cairo run
    // uses the same figure, so the rates compare.
    state.SetItemsProcessed(state.iterations() * int64_t(StarSide) * StarSide);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_ShapeRender)->ArgName("sample")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CairoStar(benchmark::State& state)
{
    BenchSupport::OneThread one;
    // A margin of two stroke widths on each side, 3048 pixels in all; the path is shifted by the
    // same 24 pixels below.
    const int side = StarSide + 2 * 2 * StrokeWidth;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    const std::vector<VPath::Element> star = StarElements();
    for (auto _ : state) {
        // Every iteration starts from a transparent surface, and the clearing is timed too. The
        // operator persists in the context, so it must go back to OVER before the star is drawn.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_new_path(cr);
        for (const VPath::Element& e : star) {
            if (e.type == VPath::MoveTo)
                cairo_move_to(cr, e.x + 2 * StrokeWidth, e.y + 2 * StrokeWidth);
            else
                cairo_line_to(cr, e.x + 2 * StrokeWidth, e.y + 2 * StrokeWidth);
        }
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 70 / 255.0, 130 / 255.0, 200 / 255.0);
        // Keeps the path for the stroke; a plain fill would discard it and leave nothing to
        // stroke.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 30 / 255.0, 30 / 255.0, 40 / 255.0);
        cairo_set_line_width(cr, StrokeWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // Joins longer than twice the line width are bevelled. At the star's tips the half angle
        // is about 19 degrees and the ratio 1/sin about 3.0, so they are cut; at the inner corners
        // it is about 55 degrees and 1.2, so they stay mitred.
        cairo_set_miter_limit(cr, 2.0);
        cairo_stroke(cr);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * int64_t(StarSide) * StarSide);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_CairoStar)->Unit(benchmark::kMillisecond)->UseRealTime();

// A gradient-filled star of 3000 x 3000: cached 0 renders with a new
// buffer manager each time (the gradient is painted), cached 1 reuses the
// manager (the gradient plane comes from its fill cache).
void BM_ShapeGradientRender(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    BenchSupport::OneThread one;
    Document::ShapesLayer::DataPtr holder = StarHolder(ChannelType_UInt8, true);
    Document::ScratchBuffers kept;
    // Also the render that fills the cache of the kept manager, so even the first timed iteration
    // with cached 1 finds the gradient there.
    Place(*holder, kept);
    for (auto _ : state) {
        if (cached) {
            holder->Render(&StarCanvas, kept, nullptr);
        } else {
            // Created and destroyed inside the loop, so the time for cached 0 includes setting up
            // and releasing the buffers as well as painting the gradient.
            Document::ScratchBuffers fresh;
            holder->Render(&StarCanvas, fresh, nullptr);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(StarSide) * StarSide);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_ShapeGradientRender)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
