// Colour transforms of the engine against lcms2 (the peer) on the same
// profile bytes, intent and pixel layouts, one million pixels per iteration.
// Both sides are created once with their default road (the engine
// precalculates, lcms2 optimises with default flags); only conversion is
// timed. The ratio of interest is ours / lcms2 for each case.
//
// The engine runs each transform through two processings: "Ours" with the
// formatters bound at compile time (as the program's pixel-format
// conversion binds them for its fixed layouts) and "OursDynamic" with the
// formatters chosen at run time from the transform's format codes
// (CMM::cInternalProcessing).
//
// Lab to RGB runs in 16 bits (lcms2 precalculates it like the integer
// cases) and in float, where lcms2 does not precalculate: the float pair
// compares with lcms2's unoptimised path.

#include "LcmsProfiles.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/transform/Processing.h"
#include "cmm/profile/Profile.h"
#include "cmm/converters/StaticProcessor.h"
#include "cmm/transform/XForm.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

// Five conversion cases, each with its own pair of profiles, pixel layouts and buffers, are set up
// once and then timed along three roads. The first call of Get builds all the cases in one static
// array: it serialises the profiles, loads the same bytes into the engine and lcms2, creates both
// transforms and fills the input. Ours, OursDynamic and Lcms then fetch their case by CaseId and
// convert its whole input into its one shared output buffer. A case that fails any step of the
// setup is skipped on all three roads.
constexpr int PixelCount = 1 << 20;

// Each value is an index into the static array in Get and also selects the processing and the
// input pattern, so a new case goes before CaseCount and needs a describe call, a branch in
// FixedProcessing and a look at FillInput, whose last branch writes float Lab.
enum CaseId { RGB8ToCMYK8, RGB8ToRGB8, RGB16ToRGB16, LabFToRGBF, Lab16ToRGB16, CaseCount };

// A processing whose formatters are bound at compile time.
template <CMMFormat In, CMMFormat Out>
class tFixedProcessing : public cProcessing {
public:
    explicit tFixedProcessing(const cXForm::ptr_t& xform) : cProcessing(xform) {}
    void Convert(const void* in, void* out, int pixelCount) const override
    {
        // The buffers arrive as void pointers, so the layouts come from the template arguments
        // alone; nothing here compares them with the format codes the transform was created with.
        tStaticProcessor<tColorFormat<In>, tColorFormat<Out>>::Process(in, out, pixelCount, *m_xform);
    }
};

// The formats here must match ourIn and ourOut of the same case in Get, and the buffers are sized
// from inSize and outSize there. RGB8ToCMYK8, for example, writes 4 bytes per pixel, so an output
// sized for 3 would be overrun. The caller takes over the new object; Get puts it in c.fixed.
cProcessing* FixedProcessing(CaseId id, const cXForm::ptr_t& xform)
{
    switch (id) {
    case RGB8ToCMYK8:
        return new tFixedProcessing<Formats::RGB8, Formats::CMYK8>(xform);
    case RGB8ToRGB8:
        return new tFixedProcessing<Formats::RGB8, Formats::RGB8>(xform);
    case RGB16ToRGB16:
        return new tFixedProcessing<Formats::RGB16, Formats::RGB16>(xform);
    case LabFToRGBF:
        return new tFixedProcessing<Formats::LabF, Formats::RGBF>(xform);
    case Lab16ToRGB16:
        return new tFixedProcessing<Formats::Lab16, Formats::RGB16>(xform);
    default:
        return nullptr;
    }
}

QByteArray Bytes(const cProfile::ptr_t& p)
{
    // A profile that could not be created becomes an empty array.
    return p ? p->ToByteArray() : QByteArray();
}

cProfile::ptr_t Load(const QByteArray& bytes)
{
    cProfile::ptr_t p(new cProfile);
    // An unreadable profile comes back as an empty pointer, which Get tests before it creates a
    // transform.
    if (!p->LoadFromMemory(bytes.constData(), unsigned(bytes.size())))
        return {};
    return p;
}

struct Case {
    const char* name = "";
    QByteArray inBytes, outBytes;
    CMMFormat ourIn = 0, ourOut = 0;
    cmsUInt32Number theirIn = 0, theirOut = 0;
    // These set the buffer lengths and must agree with the format codes of both sides: three
    // 16-bit samples make 6, three floats make 12.
    int inSize = 0, outSize = 0; // bytes per pixel
    int intent = 0;

    // Shared by processing and fixed, so the two engine roads differ in how their formatters are
    // bound and not in the transform.
    cXForm::ptr_t ours;
    std::unique_ptr<cInternalProcessing> processing;
    cProcessing::ptr_t fixed;
    cmsHTRANSFORM theirs = nullptr;
    std::vector<std::uint8_t> input, output;
    // Set last, after both transforms exist and the input is filled.
    bool ready = false;
};

// Deterministic spread of pixel values (defeats a last-pixel cache).
std::uint32_t Next(std::uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    // The lowest bits of a generator modulo 2^32 repeat soonest, so the low 8 are dropped. From
    // the seed 12345 the state becomes 87628868 and the result is 342300, of which an 8-bit sample
    // keeps 28.
    return s >> 8;
}

void FillInput(Case& c, CaseId id)
{
    // Both sides read this same input and write this same output, so neither gains from a
    // different memory layout.
    c.input.resize(std::size_t(c.inSize) * PixelCount);
    c.output.resize(std::size_t(c.outSize) * PixelCount);
    std::uint32_t s = 12345;
    if (id == RGB8ToCMYK8 || id == RGB8ToRGB8) {
        for (auto& b : c.input)
            b = std::uint8_t(Next(s));
    } else if (id == RGB16ToRGB16 || id == Lab16ToRGB16) {
        // Every 16-bit Lab sample is a valid colour (L 0 .. 100, a and b
        // -128 .. 127.996).
        auto* p = reinterpret_cast<std::uint16_t*>(c.input.data());
        // The buffer size is in bytes, hence the division by 2: 6 bytes per pixel give three
        // samples for each of the PixelCount pixels.
        for (std::size_t i = 0; i < c.input.size() / 2; ++i)
            p[i] = std::uint16_t(Next(s));
    } else {
        auto* p = reinterpret_cast<float*>(c.input.data());
        for (int i = 0; i < PixelCount; ++i) {
            // The modulus 10001 makes both ends reachable in steps of 0.01: a draw of 342300
            // leaves 2266, which is L 22.66.
            p[3 * i] = float(Next(s) % 10001) / 100.0f;                // L 0..100
            // The remainder is cast to int before the subtraction, since an unsigned difference
            // would wrap below zero. Remainder 0 gives -128 and 25600 gives 128.
            p[3 * i + 1] = float(int(Next(s) % 25601) - 12800) / 100.0f; // a -128..128
            p[3 * i + 2] = float(int(Next(s) % 25601) - 12800) / 100.0f; // b
        }
    }
}

Case* Get(CaseId id)
{
    static Case cases[CaseCount];
    static bool built = false;
    if (!built) {
        // Set before the work starts, so a case that fails is reported once and not tried again by
        // later benchmarks. All cases are built even when a filter selects one; their buffers take
        // 61 bytes per pixel together, 61 MiB in all.
        built = true;
        // Null restores lcms2's default handler, which prints nothing; failures are reported by
        // the messages below instead.
        cmsSetLogErrorHandler(nullptr);
        const QByteArray srgb = Bytes(CreateSRGBProfile());
        const QByteArray cmyk = Bytes(CreateCMYKProfile());
        const sCIExyY d50 = XYZToxyY(D50XYZ);
        const QByteArray lab = Bytes(CreateLabProfile(&d50));

        auto describe = [](Case& c, const char* name, QByteArray in, QByteArray out, CMMFormat ourIn,
                           CMMFormat ourOut, cmsUInt32Number theirIn, cmsUInt32Number theirOut, int inSize,
                           int outSize, int intent) {
            c.name = name;
            c.inBytes = std::move(in);
            c.outBytes = std::move(out);
            c.ourIn = ourIn;
            c.ourOut = ourOut;
            c.theirIn = theirIn;
            c.theirOut = theirOut;
            c.inSize = inSize;
            c.outSize = outSize;
            c.intent = intent;
        };
        // The two sizes at the end are bytes per pixel, 3 in and 4 out here.
        describe(cases[RGB8ToCMYK8], "RGB8->CMYK8", srgb, cmyk, Formats::RGB8, Formats::CMYK8, TYPE_RGB_8,
                 TYPE_CMYK_8, 3, 4, INTENT_PERCEPTUAL);
        // Two matrix-shaper profiles: the photo editor's everyday conversion.
        describe(cases[RGB8ToRGB8], "RGB8->RGB8", srgb, IccTest::LcmsWideGamutRGB(), Formats::RGB8, Formats::RGB8,
                 TYPE_RGB_8, TYPE_RGB_8, 3, 3, INTENT_RELATIVE_COLORIMETRIC);
        describe(cases[RGB16ToRGB16], "RGB16->RGB16", srgb, IccTest::LcmsWideGamutRGB(), Formats::RGB16, Formats::RGB16,
                 TYPE_RGB_16, TYPE_RGB_16, 6, 6, INTENT_PERCEPTUAL);
        describe(cases[LabFToRGBF], "LabF->RGBF", lab, srgb, Formats::LabF, Formats::RGBF, TYPE_Lab_FLT,
                 TYPE_RGB_FLT, 12, 12, INTENT_RELATIVE_COLORIMETRIC);
        // The stored 16-bit Lab sample is lcms2's TYPE_Lab_16 (L 0xFFFF = 100, a and b 0x8080 = 0).
        describe(cases[Lab16ToRGB16], "Lab16->RGB16", lab, srgb, Formats::Lab16, Formats::RGB16, TYPE_Lab_16,
                 TYPE_RGB_16, 6, 6, INTENT_RELATIVE_COLORIMETRIC);

        for (int i = 0; i < CaseCount; ++i) {
            Case& c = cases[i];
            const cProfile::ptr_t in = Load(c.inBytes), out = Load(c.outBytes);
            // A failed case moves on to the next one with ready still false, so one bad profile
            // doesn't stop the others.
            if (!in || !out) {
                std::fprintf(stderr, "%s: profile bytes not readable\n", c.name);
                continue;
            }
            c.ours = new cXForm;
            CreateTransform(*c.ours, in.get(), c.ourIn, out.get(), c.ourOut, c.intent, sXFormOptions{});
            if (!c.ours->IsValid()) {
                std::fprintf(stderr, "%s: engine transform failed\n", c.name);
                continue;
            }
            c.processing = std::make_unique<cInternalProcessing>(c.ours);
            c.fixed = FixedProcessing(CaseId(i), c.ours);
            cmsHPROFILE a = cmsOpenProfileFromMem(c.inBytes.constData(), cmsUInt32Number(c.inBytes.size()));
            cmsHPROFILE b = cmsOpenProfileFromMem(c.outBytes.constData(), cmsUInt32Number(c.outBytes.size()));
            // Either handle may be null if lcms2 rejects the bytes. The profiles can be closed
            // right after this, as an lcms2 transform doesn't need them once it is created.
            c.theirs = a && b ? cmsCreateTransform(a, c.theirIn, b, c.theirOut, cmsUInt32Number(c.intent), 0) : nullptr;
            if (a)
                cmsCloseProfile(a);
            if (b)
                cmsCloseProfile(b);
            if (!c.theirs) {
                std::fprintf(stderr, "%s: lcms2 transform failed\n", c.name);
                continue;
            }
            FillInput(c, CaseId(i));
            c.ready = true;
        }
    }
    // The array is static, so the pointer stays valid for the benchmarks that follow.
    return cases[id].ready ? &cases[id] : nullptr;
}

void Ours(benchmark::State& state, CaseId id)
{
    // Fetched ahead of the loop, so the setup that the first call triggers is not timed.
    Case* c = Get(id);
    if (!c) {
        state.SkipWithError("transform not available");
        return;
    }
    for (auto _ : state) {
        c->fixed->Convert(c->input.data(), c->output.data(), PixelCount);
        // Together with ClobberMemory this makes the compiler treat the output as used, so the
        // stores can't be dropped.
        benchmark::DoNotOptimize(c->output.data());
        benchmark::ClobberMemory();
    }
    // Items are pixels, so the reported rate is pixels per second and can be compared directly
    // across the three roads.
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

void OursDynamic(benchmark::State& state, CaseId id)
{
    Case* c = Get(id);
    if (!c) {
        state.SkipWithError("transform not available");
        return;
    }
    for (auto _ : state) {
        // Same transform and buffers as in Ours; the gap between the two is the price of choosing
        // formatters at run time.
        c->processing->Convert(c->input.data(), c->output.data(), PixelCount);
        benchmark::DoNotOptimize(c->output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

void Lcms(benchmark::State& state, CaseId id)
{
    Case* c = Get(id);
    if (!c) {
        state.SkipWithError("transform not available");
        return;
    }
    for (auto _ : state) {
        // lcms2 also takes its size in pixels, not bytes, so the count is the same as for the
        // engine.
        cmsDoTransform(c->theirs, c->input.data(), c->output.data(), PixelCount);
        benchmark::DoNotOptimize(c->output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelCount);
}

} // namespace

// The second argument only names the benchmark, as in Ours/RGB8_to_CMYK8; the third is the CaseId
// passed on. Keep the three roads of a case under one name so that their results pair up.
BENCHMARK_CAPTURE(Ours, RGB8_to_CMYK8, RGB8ToCMYK8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursDynamic, RGB8_to_CMYK8, RGB8ToCMYK8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lcms, RGB8_to_CMYK8, RGB8ToCMYK8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, RGB8_to_RGB8, RGB8ToRGB8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursDynamic, RGB8_to_RGB8, RGB8ToRGB8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lcms, RGB8_to_RGB8, RGB8ToRGB8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, RGB16_to_RGB16, RGB16ToRGB16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursDynamic, RGB16_to_RGB16, RGB16ToRGB16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lcms, RGB16_to_RGB16, RGB16ToRGB16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, LabF_to_RGBF, LabFToRGBF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursDynamic, LabF_to_RGBF, LabFToRGBF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lcms, LabF_to_RGBF, LabFToRGBF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, Lab16_to_RGB16, Lab16ToRGB16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursDynamic, Lab16_to_RGB16, Lab16ToRGB16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Lcms, Lab16_to_RGB16, Lab16ToRGB16)->Unit(benchmark::kMillisecond);
