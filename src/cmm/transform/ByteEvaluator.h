#pragma once

// A transform's evaluator for working pixels whose three colour values are
// widened bytes (b x 257, what the input routines make of 8-bit samples):
// everything the evaluator works out from one input value alone (the grid
// position after the input curve, or the value in linear light of a
// matrix-shaper chain) is looked up in tables of 256 entries built once,
// and the rest runs inline with the same arithmetic, so the results are
// those of the transform's Eval.

#include "cmm/math/InterpolationKernels.h"
#include "cmm/pipeline/ShaperChainEval.h"
#include "cmm/transform/XForm.h"

#include <cstdint>
#include <vector>

namespace Ilvex::CMM::Detail {

class cByteEvaluator {
public:
    enum Kind : int {
        Kind_None = 0,
        Kind_Trilinear = 1,   // a three-input grid, with or without input curves
        Kind_Tetrahedral = 2, // the same, interpolated tetrahedrally
        Kind_Shaper = 3,      // a three-to-three matrix-shaper chain
    };
    static constexpr int KindCount = 4;

    // Prepares the tables for the transform when its evaluator is of one of
    // the kinds and gives `outputs` colour values; else the kind stays
    // Kind_None. The transform must outlive this object and stay unchanged.
    void Build(const cXForm& xform, int outputs);
    Kind kind() const { return m_kind; }

    // The transform's Eval on a working pixel whose first three values are
    // widened bytes; K is kind() and NO the output count given to Build.
    // Inlined into the pixel loops on purpose: the call is what it saves.
    template <int K, int NO>
    [[gnu::always_inline]] inline void Eval(const std::uint16_t* in, std::uint16_t* out) const
    {
        const unsigned b0 = in[0] >> 8, b1 = in[1] >> 8, b2 = in[2] >> 8;
        if constexpr (K == Kind_Shaper) {
            static_assert(NO == 3, "a shaper chain here has three outputs");
            const sShaperChain& chain = m_xform->ShaperChain;
            if (chain.fixWhite && (b0 & b1 & b2) == 255) {
                out[0] = chain.white[0];
                out[1] = chain.white[1];
                out[2] = chain.white[2];
                return;
            }
            const float lin[3] = {m_linear[b0], m_linear[256 + b1], m_linear[512 + b2]};
            chain.EvalLinear<3, 3>(lin, out);
        } else {
            const Kernels::sAxis& a = m_axes[b0];
            const Kernels::sAxis& b = m_axes[256 + b1];
            const Kernels::sAxis& c = m_axes[512 + b2];
            if constexpr (K == Kind_Tetrahedral)
                Kernels::TetrahedralAxes<NO>(a, b, c, m_grid, out, NO);
            else
                Kernels::TrilinearAxes<NO>(a, b, c, m_grid, out, NO, m_gridValues);
        }
    }

private:
    Kind m_kind = Kind_None;
    const cXForm* m_xform = nullptr;
    // Grids: the position of input k's byte b at 256 k + b.
    std::vector<Kernels::sAxis> m_axes;
    const std::uint16_t* m_grid = nullptr;
    std::int64_t m_gridValues = 0;
    // Shaper chains: the linear value of input k's byte b at 256 k + b.
    std::vector<float> m_linear;
};

} // namespace Ilvex::CMM::Detail
