// Compositing a layer onto a backdrop through LayerCombiner::Combine, against
// pixman_image_composite32 with the operator of the same mode.
//
// A 4000 x 3000 RGBA 8-bit layer with random colours over a backdrop of the
// same size, once opaque and once half transparent (alpha 128 everywhere).
// Ours composites three colour channels plus the alpha finish, planar and
// unpremultiplied, in place; pixman composites premultiplied a8r8g8b8 in
// place. Both run on one pinned thread (the "threads" counter), each once
// before its timing. Each benchmark reports pixels per second (px/s); the
// ratio time ours / time pixman is the figure to compare.

#include "datastorage/base/SimdLevel.h"

#include "BenchCombine.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int W = 4000;
constexpr int H = 3000;
constexpr size_t Pixels = size_t(W) * H;

void setRate(benchmark::State& state)
{
    state.counters["px/s"] =
        benchmark::Counter(double(Pixels) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void ours(benchmark::State& state, int mode, uint8_t layerAlphaValue)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(7);
    PixelPlane destination = BenchSupport::randomRgbaPlane<uint8_t>(rng, ChannelType_UInt8, ISize(W, H), 255);
    const PixelPlane layer =
        BenchSupport::randomRgbaPlane<uint8_t>(rng, ChannelType_UInt8, ISize(W, H), layerAlphaValue);
    BenchSupport::timeCombine(state, mode, destination, layer);
    setRate(state);
    BenchSupport::setThreads(state, 1);
}

// Premultiplied a8r8g8b8 with random colours (each at most the alpha).
std::vector<uint32_t> randomPixels(std::mt19937& rng, uint8_t alpha)
{
    std::vector<uint32_t> pixels(Pixels);
    for (auto& p : pixels) {
        const uint32_t r = uint32_t(rng()) % (alpha + 1u), g = uint32_t(rng()) % (alpha + 1u),
                       b = uint32_t(rng()) % (alpha + 1u);
        p = uint32_t(alpha) << 24 | r << 16 | g << 8 | b;
    }
    return pixels;
}

void peer(benchmark::State& state, pixman_op_t op, uint8_t layerAlphaValue)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(7);
    std::vector<uint32_t> destination = randomPixels(rng, 255);
    std::vector<uint32_t> layer = randomPixels(rng, layerAlphaValue);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, destination.data(), W * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, layer.data(), W * 4);
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H); // warm-up
    for (auto _ : state) {
        pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    setRate(state);
    BenchSupport::setThreads(state, 1);
}

struct Pair {
    const char* name;
    int mode;
    pixman_op_t op;
};

constexpr Pair Pairs[] = {
    {"Normal", 2, PIXMAN_OP_OVER},         {"Multiply", 11, PIXMAN_OP_MULTIPLY},
    {"Screen", 21, PIXMAN_OP_SCREEN},      {"Overlay", 30, PIXMAN_OP_OVERLAY},
    {"SoftLight", 31, PIXMAN_OP_SOFT_LIGHT}, {"Difference", 40, PIXMAN_OP_DIFFERENCE},
    {"Color", 53, PIXMAN_OP_HSL_COLOR},    {"Luminosity", 54, PIXMAN_OP_HSL_LUMINOSITY},
    {"Hue", 51, PIXMAN_OP_HSL_HUE},
    {"Lighten", 20, PIXMAN_OP_LIGHTEN},
    {"Darken", 10, PIXMAN_OP_DARKEN},
    {"HardLight", 32, PIXMAN_OP_HARD_LIGHT},
    {"ColorBurn", 12, PIXMAN_OP_COLOR_BURN},
    {"ColorDodge", 22, PIXMAN_OP_COLOR_DODGE},
    {"LinearDodge", 23, PIXMAN_OP_ADD},
    {"Exclusion", 41, PIXMAN_OP_EXCLUSION},
};

const int registered = [] {
    for (const Pair& pair : Pairs) {
        for (const auto& [alphaName, alpha] : {std::pair{"opaque", uint8_t(255)}, std::pair{"half", uint8_t(128)}}) {
            const std::string suffix = std::string(pair.name) + "/" + alphaName;
            const int mode = pair.mode;
            const pixman_op_t op = pair.op;
            const uint8_t a = alpha;
            benchmark::RegisterBenchmark(("Combine/ours/" + suffix).c_str(),
                                         [mode, a](benchmark::State& s) { ours(s, mode, a); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Combine/pixman/" + suffix).c_str(),
                                         [op, a](benchmark::State& s) { peer(s, op, a); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}();

} // namespace

// Multiply once more: ours on its scalar loops (SIMD level 0, what the mode
// ran before it had vector rows), and the all-float member (a 4000 x 3000
// RGBA float layer over a float backdrop) against pixman's rgba_float
// pipeline with PIXMAN_OP_MULTIPLY on premultiplied floats.
namespace {

void oursLevel0(benchmark::State& state, int mode, uint8_t layerAlphaValue)
{
    Testing::overrideSimdLevel(0);
    ours(state, mode, layerAlphaValue);
    Testing::overrideSimdLevel(-1);
}

void oursFloat(benchmark::State& state, float layerAlphaValue)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(7);
    PixelPlane destination = BenchSupport::randomRgbaPlane<float>(rng, ChannelType_Float, ISize(W, H), 1.0f);
    const PixelPlane layer =
        BenchSupport::randomRgbaPlane<float>(rng, ChannelType_Float, ISize(W, H), layerAlphaValue);
    BenchSupport::timeCombine(state, 11, destination, layer);
    setRate(state);
    BenchSupport::setThreads(state, 1);
}

// Premultiplied rgba_float pixels (r, g, b, a), each colour at most the alpha.
std::vector<float> randomFloatPixels(std::mt19937& rng, float alpha)
{
    std::vector<float> pixels(Pixels * 4);
    for (size_t i = 0; i < Pixels; ++i) {
        for (int k = 0; k < 3; ++k)
            pixels[i * 4 + size_t(k)] = float(rng() % 65536u) / 65535.0f * alpha;
        pixels[i * 4 + 3] = alpha;
    }
    return pixels;
}

void peerFloat(benchmark::State& state, float layerAlphaValue)
{
    const BenchSupport::OneThread scope;
    std::mt19937 rng(7);
    std::vector<float> destination = randomFloatPixels(rng, 1.0f);
    std::vector<float> layer = randomFloatPixels(rng, layerAlphaValue);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_rgba_float, W, H,
                                                   reinterpret_cast<uint32_t*>(destination.data()), W * 16);
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_rgba_float, W, H, reinterpret_cast<uint32_t*>(layer.data()), W * 16);
    pixman_image_composite32(PIXMAN_OP_MULTIPLY, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_MULTIPLY, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    setRate(state);
    BenchSupport::setThreads(state, 1);
}

const int registeredMultiply = [] {
    for (const auto& [alphaName, alpha] : {std::pair{"opaque", uint8_t(255)}, std::pair{"half", uint8_t(128)}}) {
        const uint8_t a = alpha;
        const float af = alpha == 255 ? 1.0f : 0.5f;
        const std::string suffix = std::string("Multiply/") + alphaName;
        benchmark::RegisterBenchmark(("Combine/ours/" + suffix + "/level0").c_str(),
                                     [a](benchmark::State& s) { oursLevel0(s, 11, a); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Combine/ours/" + suffix + "/float").c_str(),
                                     [af](benchmark::State& s) { oursFloat(s, af); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Combine/pixman/" + suffix + "/float").c_str(),
                                     [af](benchmark::State& s) { peerFloat(s, af); })
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace
