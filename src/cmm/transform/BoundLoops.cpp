// The conversion loops of cInternalProcessing for the common layouts, with
// the unpacking and packing routines bound at compile time: the same
// routines the run-time formatters pick for these codes, called directly so
// that the compiler inlines them into the pixel loop.
//
// For 8-bit inputs into a three-input grid (a precalculated transform, with
// or without curves in front of its grid) the loop also runs the
// evaluator's work itself: an 8-bit sample widens to one of 256 working
// values, so the grid position the evaluator would compute from it (after
// the input curve) is looked up in a table built once per processing, and
// the interpolation runs inline with the same arithmetic.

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

// The grid's outputs are the output format's colour values.
template <CMMFormat In, CMMFormat Out, bool Tetrahedral>
void RunByteGrid(const cInternalProcessing& processing, const void* in, void* out, int pixelCount)
{
    constexpr int NO = FormatChannels(Out);
    using P = tStaticProcessor<tColorFormat<In>, tColorFormat<Out>>;
    const Kernels::sAxis* axes = processing.ByteAxes();
    const std::vector<std::uint16_t>& values = processing.XForm()->Combined.grid;
    const std::uint16_t* grid = values.data();
    const std::int64_t gridValues = std::int64_t(values.size());
    // The input routine widens byte b to b x 257, so b is the high byte.
    Detail::RunPixelsWith(typename P::InputConv(), typename P::OutputConv(), in, out, pixelCount,
                          [axes, grid, gridValues](const std::uint16_t* wIn, std::uint16_t* wOut) {
                              const Kernels::sAxis& a = axes[wIn[0] >> 8];
                              const Kernels::sAxis& b = axes[256 + (wIn[1] >> 8)];
                              const Kernels::sAxis& c = axes[512 + (wIn[2] >> 8)];
                              if constexpr (Tetrahedral)
                                  Kernels::TetrahedralAxes<NO>(a, b, c, grid, wOut, NO);
                              else
                                  Kernels::TrilinearAxes<NO>(a, b, c, grid, wOut, NO, gridValues);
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

// Byte-grid loops by [input][output][tetrahedral]; null where the output
// has neither three nor four colour values.
template <CMMFormat In, CMMFormat Out>
constexpr std::array<RunFn, 2> ByteGridPair()
{
    if constexpr (FormatChannels(Out) == 3 || FormatChannels(Out) == 4)
        return {{&RunByteGrid<In, Out, false>, &RunByteGrid<In, Out, true>}};
    else
        return {{nullptr, nullptr}};
}

template <CMMFormat In, std::size_t... O>
constexpr std::array<std::array<RunFn, 2>, sizeof...(O)> ByteRow(std::index_sequence<O...>)
{
    return {{ByteGridPair<In, Common::Values[O]>()...}};
}

template <std::size_t... I>
constexpr auto ByteTable(std::index_sequence<I...>)
{
    constexpr std::size_t n = Common::Values.size();
    return std::array<std::array<std::array<RunFn, 2>, n>, sizeof...(I)>{
        {ByteRow<ByteInputs::Values[I]>(std::make_index_sequence<n>{})...}};
}

constexpr auto ByteLoops = ByteTable(std::make_index_sequence<ByteInputs::Values.size()>{});

// Which interpolation the transform's evaluator runs on a three-input grid
// whose positions the loop may look up: 0 none, 1 trilinear, 2 tetrahedral;
// `curves` tells whether the table's input curves come first.
int GridKind(const cXForm& x, bool& curves)
{
    const cLUT& lut = x.Combined;
    const CLutParams& p = lut.gridParams;
    if (p.inputs != 3 || p.domain > 0xFFFF || lut.grid.size() != p.GridValues())
        return 0;
    if (x.Eval == &cXForm::EvalTrilinear || x.Eval == &cXForm::EvalTetrahedral) {
        curves = false;
        return x.Eval == &cXForm::EvalTetrahedral ? 2 : 1;
    }
    if (x.Eval == &cXForm::EvalCombined && lut.RunsCurvesThenGrid() && lut.inputs == 3
        && lut.outputs == p.outputs) {
        curves = true;
        return lut.interpolator == &InterpTetrahedral16 ? 2 : lut.interpolator == &InterpTrilinear16 ? 1 : 0;
    }
    return 0;
}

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
    bool curves = false;
    const int kind = i < 0 ? 0 : GridKind(x, curves);
    const int o = Common::IndexOf(x.OutputFormat);
    if (kind == 0 || x.Combined.gridParams.outputs != FormatChannels(x.OutputFormat))
        return;
    const RunFn byteLoop = ByteLoops[std::size_t(i)][std::size_t(o)][kind == 2 ? 1 : 0];
    if (!byteLoop)
        return;

    const cLUT& lut = x.Combined;
    const CLutParams& p = lut.gridParams;
    m_byteAxes.resize(3 * 256);
    for (int k = 0; k < 3; ++k)
        for (int b = 0; b < 256; ++b) {
            std::uint16_t v = std::uint16_t(b * 257);
            if (curves)
                v = std::uint16_t(Kernels::Curve16Int(lut.inputDomain, v, lut.inputCurves[k].table.data()));
            m_byteAxes[std::size_t(256 * k + b)] = Kernels::Axis(v, std::uint32_t(p.domain), p.strides[2 - k]);
        }
    m_run = byteLoop;
}

} // namespace Ilvex::CMM
