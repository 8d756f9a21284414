/*
 * Precomputes, for the 256 byte values of three inputs, the part of a transform's evaluation that
 * depends on one input alone, so that the pixel loop can look it up. GridKind recognises the grid
 * evaluators that can be handled this way, and Build fills either grid positions or linear shaper
 * values. An unrecognised transform keeps Kind_None, which makes ChooseLoop stay with the general
 * loop.
 */
#include "cmm/transform/ByteEvaluator.h"

namespace Ilvex::CMM::Detail {

namespace {

// Which interpolation the transform's evaluator runs on a three-input grid
// with `outputs` outputs whose positions can be looked up; `curves` tells
// whether the table's input curves come first.
cByteEvaluator::Kind GridKind(const cXForm& x, int outputs, bool& curves)
{
    const cLUT& lut = x.Combined;
    const CLutParams& p = lut.gridParams;
    if (p.inputs != 3 || p.outputs != outputs || p.domain > 0xFFFF || lut.grid.size() != p.GridValues())
        return cByteEvaluator::Kind_None;
    if (x.Eval == &cXForm::EvalTrilinear || x.Eval == &cXForm::EvalTetrahedral) {
        curves = false;
        return x.Eval == &cXForm::EvalTetrahedral ? cByteEvaluator::Kind_Tetrahedral : cByteEvaluator::Kind_Trilinear;
    }
    if (x.Eval == &cXForm::EvalCombined && lut.RunsCurvesThenGrid() && lut.inputs == 3 && lut.outputs == outputs) {
        curves = true;
        if (lut.interpolator == &InterpTetrahedral16)
            return cByteEvaluator::Kind_Tetrahedral;
        if (lut.interpolator == &InterpTrilinear16)
            return cByteEvaluator::Kind_Trilinear;
    }
    return cByteEvaluator::Kind_None;
}

} // namespace

void cByteEvaluator::Build(const cXForm& x, int outputs)
{
    *this = cByteEvaluator();
    if (!x.Eval || (outputs != 3 && outputs != 4))
        return;
    m_xform = &x;
    if (x.Eval == &cXForm::EvalShaperChain<3, 3>) {
        if (outputs != 3)
            return;
        m_linear.resize(3 * 256);
        for (int k = 0; k < 3; ++k)
            for (int b = 0; b < 256; ++b)
                m_linear[std::size_t(256 * k + b)] = x.ShaperChain.Linear(k, std::uint16_t(b * 257));
        m_kind = Kind_Shaper;
        return;
    }
    bool curves = false;
    const Kind kind = GridKind(x, outputs, curves);
    if (kind == Kind_None)
        return;
    const cLUT& lut = x.Combined;
    const CLutParams& p = lut.gridParams;
    m_axes.resize(3 * 256);
    for (int k = 0; k < 3; ++k)
        for (int b = 0; b < 256; ++b) {
            // Widening by 257 repeats the byte: 0x80 becomes 0x8080, and the shift by 8 in Eval
            // gets 0x80 back as the table index.
            std::uint16_t v = std::uint16_t(b * 257);
            if (curves)
                v = std::uint16_t(Kernels::Curve16Int(lut.inputDomain, v, lut.inputCurves[k].table.data()));
            // The strides are taken in reverse order, so the first input uses strides[2] and the
            // third strides[0].
            m_axes[std::size_t(256 * k + b)] = Kernels::Axis(v, std::uint32_t(p.domain), p.strides[2 - k]);
        }
    // Borrowed, not copied: the pointer dangles if the transform's grid is resized or freed.
    m_grid = lut.grid.data();
    m_gridValues = std::int64_t(lut.grid.size());
    // Set last, so a return before the tables are filled leaves Kind_None in place.
    m_kind = kind;
}

} // namespace Ilvex::CMM::Detail
