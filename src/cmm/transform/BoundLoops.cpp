// The conversion loops of cInternalProcessing for the common layouts, with
// the unpacking and packing routines bound at compile time: the same
// routines the run-time formatters pick for these codes, called directly so
// that the compiler inlines them into the pixel loop.
//
// For 8-bit inputs into a three-input grid (a precalculated transform, with
// or without curves in front of its grid) or a matrix-shaper chain, the loop
// also runs the evaluator's work itself (ByteEvaluator.h).

#include "cmm/converters/StaticProcessor.h"
#include "cmm/transform/Processing.h"

#include <array>
#include <cstddef>

namespace Ilvex::CMM {

namespace {

template <CMMFormat... Codes>
struct tCodes {
    static constexpr std::array<CMMFormat, sizeof...(Codes)> Values = {Codes...};

    static constexpr int IndexOf(CMMFormat code)
    {
        for (std::size_t i = 0; i < Values.size(); ++i)
            if (Values[i] == code)
                return int(i);
        return -1;
    }
};

// 8- and 16-bit RGB, RGB with alpha, blue-first with alpha, CMYK, gray and
// 16-bit Lab, on both sides.
using Common = tCodes<Formats::RGB8, Formats::RGBA8, Formats::BGRA8, Formats::BGR8, Formats::CMYK8, Formats::Gray8,
                      Formats::RGB16, Formats::RGBA16, Formats::CMYK16, Formats::Gray16, Formats::Lab16>;
// The 8-bit inputs of three colour values whose grid positions are looked up.
using ByteInputs = tCodes<Formats::RGB8, Formats::RGBA8, Formats::BGRA8, Formats::BGR8>;

using RunFn = cInternalProcessing::RunFn;

template <CMMFormat In, CMMFormat Out>
void RunBound(const cInternalProcessing& processing, const void* in, void* out, int pixelCount)
{
    tStaticProcessor<tColorFormat<In>, tColorFormat<Out>>::Process(in, out, pixelCount, *processing.XForm());
}

// The evaluator's outputs are the output format's colour values.
template <CMMFormat In, CMMFormat Out, int Kind>
void RunBytes(const cInternalProcessing& processing, const void* in, void* out, int pixelCount)
{
    constexpr int NO = FormatChannels(Out);
    using P = tStaticProcessor<tColorFormat<In>, tColorFormat<Out>>;
    const Detail::cByteEvaluator& bytes = processing.ByteEvaluator();
    Detail::RunPixelsWith(typename P::InputConv(), typename P::OutputConv(), in, out, pixelCount,
                          [&bytes](const std::uint16_t* wIn, std::uint16_t* wOut) {
                              bytes.Eval<Kind, NO>(wIn, wOut);
                          });
}

template <CMMFormat In, std::size_t... O>
constexpr std::array<RunFn, sizeof...(O)> Row(std::index_sequence<O...>)
{
    return {{&RunBound<In, Common::Values[O]>...}};
}

template <std::size_t... I>
constexpr auto Table(std::index_sequence<I...>)
{
    constexpr std::size_t n = Common::Values.size();
    return std::array<std::array<RunFn, n>, sizeof...(I)>{{Row<Common::Values[I]>(std::make_index_sequence<n>{})...}};
}

constexpr auto Loops = Table(std::make_index_sequence<Common::Values.size()>{});

// Byte loops by [input][output][kind]; null where the output's colour
// value count does not fit the kind (and for kind none).
template <CMMFormat In, CMMFormat Out>
constexpr std::array<RunFn, Detail::cByteEvaluator::KindCount> ByteKinds()
{
    using E = Detail::cByteEvaluator;
    constexpr int n = FormatChannels(Out);
    std::array<RunFn, E::KindCount> r{};
    if constexpr (n == 3 || n == 4) {
        r[E::Kind_Trilinear] = &RunBytes<In, Out, E::Kind_Trilinear>;
        r[E::Kind_Tetrahedral] = &RunBytes<In, Out, E::Kind_Tetrahedral>;
    }
    if constexpr (n == 3)
        r[E::Kind_Shaper] = &RunBytes<In, Out, E::Kind_Shaper>;
    return r;
}

template <CMMFormat In, std::size_t... O>
constexpr std::array<std::array<RunFn, Detail::cByteEvaluator::KindCount>, sizeof...(O)>
ByteRow(std::index_sequence<O...>)
{
    return {{ByteKinds<In, Common::Values[O]>()...}};
}

template <std::size_t... I>
constexpr auto ByteTable(std::index_sequence<I...>)
{
    constexpr std::size_t n = Common::Values.size();
    return std::array<std::array<std::array<RunFn, Detail::cByteEvaluator::KindCount>, n>, sizeof...(I)>{
        {ByteRow<ByteInputs::Values[I]>(std::make_index_sequence<n>{})...}};
}

constexpr auto ByteLoops = ByteTable(std::make_index_sequence<ByteInputs::Values.size()>{});

} // namespace

cInternalProcessing::RunFn cInternalProcessing::BoundLoop(CMMFormat in, CMMFormat out)
{
    const int i = Common::IndexOf(in);
    const int o = Common::IndexOf(out);
    if (i < 0 || o < 0)
        return nullptr;
    return Loops[std::size_t(i)][std::size_t(o)];
}

void cInternalProcessing::ChooseLoop()
{
    const cXForm& x = *m_xform;
    if (const RunFn bound = BoundLoop(x.InputFormat, x.OutputFormat))
        m_run = bound;
    else
        return;
    const int i = ByteInputs::IndexOf(x.InputFormat);
    if (i < 0)
        return;
    m_bytes.Build(x, FormatChannels(x.OutputFormat));
    const RunFn byteLoop =
        ByteLoops[std::size_t(i)][std::size_t(Common::IndexOf(x.OutputFormat))][std::size_t(m_bytes.kind())];
    if (byteLoop)
        m_run = byteLoop;
    else
        m_bytes = Detail::cByteEvaluator();
}

} // namespace Ilvex::CMM
