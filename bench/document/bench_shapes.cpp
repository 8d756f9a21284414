// Shape-layer fills. The gradient fill of a 4000 x 4000 RGBA plane, each of
// the five gradient types in each of the four sample types, against pixman's
// linear, radial and conical gradients into a8r8g8b8 (PIXMAN_OP_SRC), with
// the same five stops. Both sides run on one thread (the fill has no
// parallel path; pixman composites on the calling thread).

#include "BenchThreads.h"

#include "document/gradient/GradientData.h"
#include "document/shapes/GradientFill.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <QColor>

#include <cmath>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::Document::GradientData;

constexpr int Side = 4000;

QColor StopColour(int i)
{
    return QColor((i * 53) % 256, (i * 97 + 40) % 256, (i * 31 + 200) % 256);
}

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
    for (auto _ : state) {
        Document::FillGradient(plane, g, geo, region, nullptr, 0, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Side) * Side);
    BenchSupport::setThreads(state, 1);
}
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
        const QColor c = StopColour(int(stops.size()));
        pixman_gradient_stop_t s;
        s.x = pixman_double_to_fixed(p.position);
        s.color = {uint16_t(c.red() * 257), uint16_t(c.green() * 257), uint16_t(c.blue() * 257),
                   uint16_t(p.opacity * 65535 / 100)};
        stops.push_back(s);
    }
    const Document::GradientGeometry geo = Geometry(type);
    const pixman_point_fixed_t p1 = {pixman_double_to_fixed(geo.Start.x), pixman_double_to_fixed(geo.Start.y)};
    const pixman_point_fixed_t p2 = {pixman_double_to_fixed(geo.End.x), pixman_double_to_fixed(geo.End.y)};
    pixman_image_t* src = nullptr;
    if (type == 0)
        src = pixman_image_create_linear_gradient(&p1, &p2, stops.data(), int(stops.size()));
    else if (type == 1)
        src = pixman_image_create_radial_gradient(
            &p1, &p1, 0, pixman_double_to_fixed(std::hypot(geo.End.x - geo.Start.x, geo.End.y - geo.Start.y)),
            stops.data(), int(stops.size()));
    else
        src = pixman_image_create_conical_gradient(&p1, pixman_double_to_fixed(45.0), stops.data(),
                                                   int(stops.size()));
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    std::vector<uint32_t> pixels(size_t(Side) * Side, 0);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, Side, Side, pixels.data(), Side * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, Side, Side);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * int64_t(Side) * Side);
    BenchSupport::setThreads(state, 1);
}
BENCHMARK(BM_PixmanGradient)->ArgName("type")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
