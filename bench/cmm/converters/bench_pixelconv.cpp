// Pixel-format converters against a plain scalar loop written here: 16-bit
// R, G, B, A pixels into 8-bit pixels, into R, G, B, A (a compile-time
// member) and into B, G, R, A (the texture layout: through a compile-time
// member as the viewport's tiles do, and through the generic converter). The converters read interleaved pixels only, so the scalar loop
// is also timed reading four 16-bit planes into B, G, R, A for reference.
//
// Each case runs twice: through a real transform (sRGB to a wide-gamut RGB
// profile, precalculated as the program builds it) and through a copying
// evaluator, which leaves only the converters' own cost (widening, the
// per-pixel evaluator call, carrying alpha, narrowing). The ratio of
// interest is converter / scalar for each pair of lines; 262144 pixels per
// iteration.

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/converters/GenericConverter.h"
#include "cmm/converters/StaticConverterTemplate.h"
#include "cmm/converters/StaticConverters.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/XForm.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

constexpr int PixelCount = 1 << 18;

// Copies the colour words: a transform that costs next to nothing.
class CopyXForm : public cXForm {
public:
    CopyXForm(CMMFormat in, CMMFormat out)
    {
        InputFormat = in;
        OutputFormat = out;
        Eval = static_cast<EvalFn>(&CopyXForm::Copy);
    }
    void Copy(const std::uint16_t* in, std::uint16_t* out) const
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
};

cXForm::ptr_t RealXForm(CMMFormat out)
{
    static cProfile::ptr_t srgb = CreateSRGBProfile();
    static cProfile::ptr_t wide = [] {
        const sCIExyY d65{0.3127f, 0.3290f, 1.0f};
        const sChromaticity primaries{{0.7347f, 0.2653f, 1.0f}, {0.1596f, 0.8404f, 1.0f}, {0.0366f, 0.0001f, 1.0f}};
        const float gamma = 1.8f;
        const sToneCurve curves[3] = {sToneCurve(1024, 1, &gamma), sToneCurve(1024, 1, &gamma),
                                      sToneCurve(1024, 1, &gamma)};
        return CreateRGBProfile(&d65, &primaries, curves);
    }();
    cXForm::ptr_t x(new cXForm());
    CreateTransform(*x, srgb.get(), Formats::RGBA16, wide.get(), out, Intent_Perceptual, sXFormOptions());
    return x;
}

cXForm::ptr_t MakeXForm(bool real, CMMFormat out)
{
    return real ? RealXForm(out) : cXForm::ptr_t(new CopyXForm(Formats::RGBA16, out));
}

std::vector<std::uint16_t> Source()
{
    std::vector<std::uint16_t> v(std::size_t(PixelCount) * 4);
    std::uint32_t s = 12345;
    for (auto& w : v) {
        s = s * 1664525u + 1013904223u;
        w = std::uint16_t(s >> 16);
    }
    return v;
}

// The plain loop: widen (16-bit words are the working words), evaluate,
// narrow each word with (w + 127) / 257 and store in the wanted byte order.
template <bool Bgra>
void ScalarInterleaved(const std::uint16_t* src, std::uint8_t* dst, int n, const cXForm& x)
{
    const cXForm::EvalFn eval = x.Eval;
    std::uint16_t in[16] = {}, out[16] = {};
    for (int i = 0; i < n; ++i, src += 4, dst += 4) {
        in[0] = src[0];
        in[1] = src[1];
        in[2] = src[2];
        (x.*eval)(in, out);
        const std::uint8_t r = std::uint8_t((out[0] + 127u) / 257u);
        const std::uint8_t g = std::uint8_t((out[1] + 127u) / 257u);
        const std::uint8_t b = std::uint8_t((out[2] + 127u) / 257u);
        dst[0] = Bgra ? b : r;
        dst[1] = g;
        dst[2] = Bgra ? r : b;
        dst[3] = std::uint8_t((src[3] + 127u) / 257u);
    }
}

void ScalarPlanar(const std::uint16_t* const planes[4], std::uint8_t* dst, int n, const cXForm& x)
{
    const cXForm::EvalFn eval = x.Eval;
    std::uint16_t in[16] = {}, out[16] = {};
    for (int i = 0; i < n; ++i, dst += 4) {
        in[0] = planes[0][i];
        in[1] = planes[1][i];
        in[2] = planes[2][i];
        (x.*eval)(in, out);
        dst[0] = std::uint8_t((out[2] + 127u) / 257u);
        dst[1] = std::uint8_t((out[1] + 127u) / 257u);
        dst[2] = std::uint8_t((out[0] + 127u) / 257u);
        dst[3] = std::uint8_t((planes[3][i] + 127u) / 257u);
    }
}

// range(0): 1 real transform, 0 copying evaluator.
void BM_PixelConv_Member_RGBA16_RGBA8(benchmark::State& state)
{
    const cXForm::ptr_t x = MakeXForm(state.range(0) != 0, Formats::RGBA8);
    const cProcessing::ptr_t conv = DataStorage::CreateStaticCMMProcessing(x);
    if (!conv) {
        state.SkipWithError("no converter");
        return;
    }
    const std::vector<std::uint16_t> src = Source();
    std::vector<std::uint8_t> dst(std::size_t(PixelCount) * 4);
    for (auto _ : state) {
        conv->Convert(src.data(), dst.data(), PixelCount);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

void BM_PixelConv_Scalar_RGBA16_RGBA8(benchmark::State& state)
{
    const cXForm::ptr_t x = MakeXForm(state.range(0) != 0, Formats::RGBA8);
    const std::vector<std::uint16_t> src = Source();
    std::vector<std::uint8_t> dst(std::size_t(PixelCount) * 4);
    for (auto _ : state) {
        ScalarInterleaved<false>(src.data(), dst.data(), PixelCount, *x);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

void BM_PixelConv_Generic_RGBA16_BGRA8(benchmark::State& state)
{
    const cXForm::ptr_t x = MakeXForm(state.range(0) != 0, Formats::BGRA8);
    const cProcessing::ptr_t conv = DataStorage::CreateGenericCMMProcessing(x);
    if (!x->IsValid()) {
        state.SkipWithError("no transform");
        return;
    }
    const std::vector<std::uint16_t> src = Source();
    std::vector<std::uint8_t> dst(std::size_t(PixelCount) * 4);
    for (auto _ : state) {
        conv->Convert(src.data(), dst.data(), PixelCount);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

// The same layouts through a compile-time member (as the texture tiles of the
// viewport convert).
void BM_PixelConv_Member_RGBA16_BGRA8(benchmark::State& state)
{
    const cXForm::ptr_t x = MakeXForm(state.range(0) != 0, Formats::BGRA8);
    if (!x->IsValid()) {
        state.SkipWithError("no transform");
        return;
    }
    const cProcessing::ptr_t conv(new DataStorage::tDefCMMProcessing<Formats::RGBA16, Formats::BGRA8>(x));
    const std::vector<std::uint16_t> src = Source();
    std::vector<std::uint8_t> dst(std::size_t(PixelCount) * 4);
    for (auto _ : state) {
        conv->Convert(src.data(), dst.data(), PixelCount);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

void BM_PixelConv_Scalar_RGBA16_BGRA8(benchmark::State& state)
{
    const cXForm::ptr_t x = MakeXForm(state.range(0) != 0, Formats::BGRA8);
    const std::vector<std::uint16_t> src = Source();
    std::vector<std::uint8_t> dst(std::size_t(PixelCount) * 4);
    for (auto _ : state) {
        ScalarInterleaved<true>(src.data(), dst.data(), PixelCount, *x);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

void BM_PixelConv_ScalarPlanar16_BGRA8(benchmark::State& state)
{
    const cXForm::ptr_t x = MakeXForm(state.range(0) != 0, Formats::BGRA8);
    const std::vector<std::uint16_t> src = Source();
    std::vector<std::uint16_t> planes(src.size());
    for (int i = 0; i < PixelCount; ++i)
        for (int k = 0; k < 4; ++k)
            planes[std::size_t(k * PixelCount + i)] = src[std::size_t(4 * i + k)];
    const std::uint16_t* const p[4] = {planes.data(), planes.data() + PixelCount, planes.data() + 2 * PixelCount,
                                       planes.data() + 3 * PixelCount};
    std::vector<std::uint8_t> dst(std::size_t(PixelCount) * 4);
    for (auto _ : state) {
        ScalarPlanar(p, dst.data(), PixelCount, *x);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

BENCHMARK(BM_PixelConv_Member_RGBA16_RGBA8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelConv_Scalar_RGBA16_RGBA8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelConv_Generic_RGBA16_BGRA8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelConv_Member_RGBA16_BGRA8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelConv_Scalar_RGBA16_BGRA8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelConv_ScalarPlanar16_BGRA8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
