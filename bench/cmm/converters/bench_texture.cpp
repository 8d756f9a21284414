// Texture tiles: 8-bit R, G, B, A pixels into the GPU view's B, G, R, A
// texture layout through the texture-tile converter, against a plain scalar
// loop written here that does the same work (widen each byte to a working
// word, run the transform's pixel operation, carry the alpha, narrow to
// bytes in B, G, R, A order). 256 tiles of 64 x 64 pixels per iteration.
//
// Two transforms: the sRGB image to a wide-gamut display as the view's
// cache builds it (precalculated grid), where the transform dominates, and
// a pixel operation that only copies its words, which leaves the cost of
// the loop itself. The ratio of interest is converter / scalar loop. Both
// run on one pinned thread, each once before its timing.

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/converters/TextureConverters.h"
#include "cmm/tables/ToneCurve.h"
#include "cmm/transform/XForm.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

constexpr int TilePixels = 64 * 64;
constexpr int Tiles = 256;

// A pixel operation that returns its colour words.
struct CopyXForm : cXForm {
    void Copy(const std::uint16_t* in, std::uint16_t* out) const
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
};

cXForm::ptr_t MakeTransform(bool real)
{
    if (!real) {
        cXForm::ptr_t x(new CopyXForm());
        x->InputFormat = Formats::RGBA8;
        x->OutputFormat = DataStorage::TextureBGRA8;
        x->Eval = static_cast<cXForm::EvalFn>(&CopyXForm::Copy);
        return x;
    }
    sCIExyY white{};
    if (!WhitePointFromTemp(white, 6504))
        return {};
    const sChromaticity wide{{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    const float gamma = 2.2f;
    const sToneCurve curve(256, 1, &gamma);
    const sToneCurve curves[3] = {curve, curve, curve};
    const cProfile::ptr_t display = CreateRGBProfile(&white, &wide, curves);
    const cProfile::ptr_t srgb = CreateSRGBProfile();
    cXForm::ptr_t x(new cXForm());
    sXFormOptions options;
    options.Flags = XFormFlag_BlackPointCompensation;
    CreateTransform(*x, srgb.get(), Formats::RGBA8, display.get(), DataStorage::TextureBGRA8, Intent_Perceptual,
                    options);
    return x;
}

std::vector<std::uint8_t> MakeTiles()
{
    std::vector<std::uint8_t> src(std::size_t(Tiles) * TilePixels * 4);
    std::uint32_t s = 12345;
    for (auto& b : src) {
        s = s * 1664525u + 1013904223u;
        b = std::uint8_t(s >> 24);
    }
    return src;
}

void BM_TextureConverter(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const cXForm::ptr_t xform = MakeTransform(state.range(0) != 0);
    const cProcessing::ptr_t converter = xform ? DataStorage::CreateTextureTileProcessing(xform) : cProcessing::ptr_t();
    if (!converter) {
        state.SkipWithError("no converter");
        return;
    }
    const std::vector<std::uint8_t> src = MakeTiles();
    std::vector<std::uint8_t> dst(src.size());
    const auto run = [&] {
        for (int t = 0; t < Tiles; ++t)
            converter->Convert(src.data() + std::size_t(t) * TilePixels * 4, dst.data() + std::size_t(t) * TilePixels * 4,
                               TilePixels);
    };
    run(); // warm-up
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Tiles * TilePixels);
    state.SetLabel(state.range(0) ? "sRGB to display" : "copying pixel operation");
    BenchSupport::setThreads(state, 1);
}

// The same work as a hand-written loop over one tile.
void ScalarTile(const cXForm& xform, const std::uint8_t* src, std::uint8_t* dst, int count)
{
    const cXForm::EvalFn eval = xform.Eval;
    std::uint16_t in[16] = {};
    std::uint16_t out[16] = {};
    for (int i = 0; i < count; ++i, src += 4, dst += 4) {
        in[0] = std::uint16_t(src[0] * 257u);
        in[1] = std::uint16_t(src[1] * 257u);
        in[2] = std::uint16_t(src[2] * 257u);
        in[3] = std::uint16_t(src[3] * 257u);
        (xform.*eval)(in, out);
        dst[0] = std::uint8_t((out[2] + 127u) / 257u);
        dst[1] = std::uint8_t((out[1] + 127u) / 257u);
        dst[2] = std::uint8_t((out[0] + 127u) / 257u);
        dst[3] = std::uint8_t((in[3] + 127u) / 257u);
    }
}

void BM_TextureScalarLoop(benchmark::State& state)
{
    const BenchSupport::OneThread scope;
    const cXForm::ptr_t xform = MakeTransform(state.range(0) != 0);
    if (!xform || !xform->IsValid()) {
        state.SkipWithError("no transform");
        return;
    }
    const std::vector<std::uint8_t> src = MakeTiles();
    std::vector<std::uint8_t> dst(src.size());
    const auto run = [&] {
        for (int t = 0; t < Tiles; ++t)
            ScalarTile(*xform, src.data() + std::size_t(t) * TilePixels * 4, dst.data() + std::size_t(t) * TilePixels * 4,
                       TilePixels);
    };
    run(); // warm-up
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Tiles * TilePixels);
    state.SetLabel(state.range(0) ? "sRGB to display" : "copying pixel operation");
    BenchSupport::setThreads(state, 1);
}

BENCHMARK(BM_TextureConverter)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureScalarLoop)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
