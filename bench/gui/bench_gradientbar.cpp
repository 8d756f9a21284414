// The gradient bar painter (a 4096 x 32 bar with 2 and with 1000 stops,
// through QPainter into an ARGB32 premultiplied image, frame and
// checkerboard included) against pixman's linear-gradient fill of the same
// size and stops (PIXMAN_OP_SRC into a8r8g8b8), one thread each.

#include "BenchApplication.h"
#include "BenchThreads.h"

#include "document/gradient/GradientData.h"
#include "gui/gradient/GradientBar.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

// Times two ways of painting one horizontal gradient. StopColour supplies both benchmarks with the
// same colour for a given stop index, and both space the stops evenly, so they interpolate between
// matching colours. Gradient data, images and buffers are built before the timed loops; only the
// QPainter is made anew in each iteration.
constexpr int W = 4096;
constexpr int H = 32;

QColor StopColour(int i)
{
    // The modulo keeps channels in 0 to 255 and makes neighbouring stops differ: stop 0 is (0, 40,
    // 200), stop 1 is (53, 137, 231).
    return QColor((i * 53) % 256, (i * 97 + 40) % 256, (i * 31 + 200) % 256);
}

Ilvex::Document::GradientData Gradient(int stops)
{
    Ilvex::Document::GradientData g;
    g.points.resize(size_t(stops));
    for (int i = 0; i < stops; ++i) {
        auto& p = g.points[size_t(i)];
        // Needs at least two stops, since one would divide zero by zero; the first lands on 0 and
        // the last on 1.
        p.position = float(i) / float(stops - 1);
        p.color = Ilvex::DataStorage::ColorExchange(StopColour(i));
        p.opacity = 100;
    }
    return g;
}

void Ours(benchmark::State& state)
{
    BenchSupport::ensureApplication();
    const BenchSupport::OneThread scope;
    const Ilvex::Document::GradientData g = Gradient(int(state.range(0)));
    // One pixel larger each way because the bar starts at (1, 1) and ends at column 4096, row 32.
    QImage image(W + 1, H + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        Ilvex::GUI::drawGradientBar(&painter, nullptr, g, QRect(1, 1, W, H), true);
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
    BenchSupport::setThreads(state, 1);
}

void Pixman(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const int stops = int(state.range(0));
    std::vector<pixman_gradient_stop_t> s(static_cast<size_t>(stops));
    for (int i = 0; i < stops; ++i) {
        const QColor c = StopColour(i);
        s[size_t(i)].x = pixman_double_to_fixed(double(i) / double(stops - 1));
        // Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535, the same full scale
        // as the opaque alpha.
        s[size_t(i)].color = {uint16_t(c.red() * 257), uint16_t(c.green() * 257), uint16_t(c.blue() * 257), 0xffff};
    }
    const pixman_point_fixed_t p1 = {pixman_int_to_fixed(0), 0};
    const pixman_point_fixed_t p2 = {pixman_int_to_fixed(W), 0};
    pixman_image_t* gradient = pixman_image_create_linear_gradient(&p1, &p2, s.data(), stops);
    std::vector<uint32_t> pixels(size_t(W) * H, 0xffffffffu);
    // The image draws straight into pixels, which must outlive it; the stride is in bytes.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, pixels.data(), W * 4);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, gradient, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dst);
    pixman_image_unref(gradient);
    state.SetItemsProcessed(state.iterations() * W * H);
    BenchSupport::setThreads(state, 1);
}

} // namespace

BENCHMARK(Ours)->Name("GradientBar/Ours")->Arg(2)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Pixman)->Name("GradientBar/Pixman")->Arg(2)->Arg(1000)->Unit(benchmark::kMicrosecond);
