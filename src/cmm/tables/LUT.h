#pragma once

// The engine's multi-stage lookup table: the in-memory form of the ICC lut8,
// lut16, lutAtoB and lutBtoA tags and the container transforms are
// precalculated into. A fixed set of optional stages, each switched on by a
// flag bit, always runs in one order; evaluation is 16-bit only, through an
// evaluator chosen again by Update() whenever the table changes.

#include "cmm/math/Interpolation.h"
#include "cmm/tables/ToneCurve.h"

#include <cstdint>
#include <vector>

namespace Ilvex::CMM {

// Stage bits of cLUT::flags, listed in evaluation order.
enum LutFlag : std::uint32_t {
    LutFlag_InputLabV4 = 0x8000,   // first three inputs: v2 -> v4 16-bit Lab
    LutFlag_Matrix = 0x1,          // first matrix (fixGrayAxes step before it)
    LutFlag_InputCurves = 0x2,     // input curves
    LutFlag_Matrix3 = 0x400,       // matrix3 + offset3
    LutFlag_Curves3 = 0x800,       // curves3
    LutFlag_Grid = 0x4,            // grid interpolation (else pass-through)
    LutFlag_Curves4 = 0x2000,      // curves4
    LutFlag_Matrix4 = 0x1000,      // matrix4 + offset4
    LutFlag_OutputCurves = 0x8,    // output curves
    LutFlag_OutputLabV2 = 0x4000,  // first three outputs: v4 -> v2 16-bit Lab
};

// Flags of cLUT::SampleGrid.
enum SampleFlag : std::uint32_t {
    SampleFlag_InputCurves = 0x2,       // sampler sees inputs before the input curves
    SampleFlag_OutputCurves = 0x8,      // sampler works after the output curves
    SampleFlag_Inspect = 0x40000000,    // read only: the grid is not written
};

// Curve-set kinds of cLUT::SetCurves.
enum LutCurveKind : int {
    LutCurves_Input = 1,
    LutCurves_Output = 2,
    LutCurves_3 = 3,
    LutCurves_4 = 4,
};

// s15.16 identity matrix.
inline constexpr std::int32_t Fixed16Identity[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000};

// True when every element of the s15.16 matrix is within tolerance of the
// identity after scaling by 1/65536.
bool MatrixNear(const std::int32_t m[9], double tolerance = 1e-4);

class cLUT {
public:
    static constexpr int MaxChannels = 16;

    using Evaluator = void (cLUT::*)(const std::uint16_t* in, std::uint16_t* out) const;
    // Called once per grid node; a result of 0 stops the sampling.
    using Sampler = int (*)(const std::uint16_t in[], std::uint16_t out[], void* cargo);

    // ---- members (in evaluation-relevant order) ----
    std::uint32_t flags = 0;
    // Lowers channels 1 and 2 by 128 (floor 0) before the first matrix.
    std::uint8_t fixGrayAxes = 0;
    std::int32_t matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000};

    std::int32_t inputs = 0;
    sTableDomain inputDomain;
    sToneCurve inputCurves[MaxChannels];

    CLutParams gridParams;
    std::vector<std::uint16_t> grid; // first input slowest, outputs of a node adjacent
    CLutInterpolator interpolator = nullptr;

    std::int32_t outputs = 0;
    sTableDomain outputDomain;
    sToneCurve outputCurves[MaxChannels];

    std::int32_t matrix3[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000};
    std::int32_t offset3[3] = {0, 0, 0};
    sTableDomain curves3Domain;
    sToneCurve curves3[MaxChannels]; // one per input channel

    std::int32_t matrix4[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000};
    std::int32_t offset4[3] = {0, 0, 0};
    sTableDomain curves4Domain;
    sToneCurve curves4[MaxChannels]; // one per output channel

    // Tag type the table came from or is written as: 'mft1', 'mft2', 'mAB ', 'mBA '.
    std::uint32_t tagType = 0x6D667432; // 'mft2'
    // Bytes per grid value in a file (1 or 2).
    std::uint32_t gridPrecision = 2;

    // ---- construction ----
    cLUT() = default;
    cLUT(const cLUT& other);
    cLUT& operator=(const cLUT& other);
    // A table with a zero grid; when the grid is refused (see SetGrid) the
    // table has the channel counts but no grid.
    cLUT(int gridPoints, int inputs, int outputs, bool tetrahedral = true);
    ~cLUT();
    void swap(cLUT& other) noexcept;

    // Sets the channel counts and the grid: gridPoints^inputs x outputs
    // values (kept values stay, new ones 0), LutFlag_Grid set; 0 grid points
    // drops the grid. Returns false (grid dropped, counts untouched) for a
    // grid that cannot be interpolated: inputs outside 1..8, outputs outside
    // 1..16, one grid point, or too many values (CLutParams::Set); table
    // readers treat that as corrupt data. Counts above 16 are refused even
    // without a grid. Ends with Update().
    bool SetGrid(int gridPoints, int inputs, int outputs, bool tetrahedral = true);

    // Copies the curves of the first `inputs` (kinds 1, 3) or `outputs`
    // (kinds 2, 4) channels, records the set's domain and sets its flag.
    // Curves of different lengths are resampled to the longest, so every
    // curve of a set always has the recorded length. Other kinds only Update().
    void SetCurves(int kind, const sToneCurve* curves);

    void SetTetrahedral(bool tetrahedral);

    // kind LutFlag_Matrix (offset unused, may be null), LutFlag_Matrix3 or
    // LutFlag_Matrix4; an identity (within 1e-4) with zero offset clears the
    // stage. Ends with Update().
    void SetMatrix(std::uint32_t kind, const std::int32_t m[9], const std::int32_t offset[3]);

    // Overwrites count grid values of the node the coordinates (1, 3 or 4
    // channels) hit exactly; nothing when the table has input curves, no
    // grid, or the coordinates fall between nodes.
    void PatchNode(const std::uint16_t* in, const std::uint16_t* values, int count, int inputChannels);

    // Calls the sampler on every grid node (see SampleFlag); false when the
    // sampler stopped it.
    bool SampleGrid(Sampler sampler, void* cargo, std::uint32_t sampleFlags);

    // Newton search for the input whose Lab output (version-2 16-bit) is
    // target[0..2] (target[3] fixed for four-input tables), starting from hint
    // when hint[3] != 0. Writes result and returns the remaining DeltaE; 0
    // (result untouched) on an invalid table.
    float EvalReverse(const std::uint16_t target[4], std::uint16_t result[4], const std::uint16_t hint[4]) const;

    // Chooses the grid interpolator and the evaluator. Returns false when the
    // grid flag is set but the grid does not fit its record (the grid stage
    // is then dropped).
    bool Update();

    bool HasEvaluator() const { return m_eval != nullptr; }
    // Whether Eval16 runs the input curves and then the grid, nothing else.
    bool RunsCurvesThenGrid() const;
    Evaluator evaluator() const { return m_eval; }

    // Evaluates in[inputs] -> out[outputs]. Both arrays may be the caller's
    // 16-slot working pixels. Without an evaluator (Update never ran) the
    // inputs are copied as EvalCopy does.
    void Eval16(const std::uint16_t* in, std::uint16_t* out) const
    {
        if (m_eval)
            (this->*m_eval)(in, out);
        else
            EvalCopy(in, out);
    }

    // The evaluators Update() chooses from (unrolled variants give identical results).
    void EvalCopy(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalCurvesGrid(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalGridOnly(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalFull(const std::uint16_t* in, std::uint16_t* out) const;

private:
    template <int NI, int NO>
    void EvalCopyT(const std::uint16_t* in, std::uint16_t* out) const;
    template <int NI, int NO>
    void EvalCurvesGridT(const std::uint16_t* in, std::uint16_t* out) const;
    template <int NI, int NO>
    void EvalFullT(const std::uint16_t* in, std::uint16_t* out) const;

    void CopyFrom(const cLUT& other);

    Evaluator m_eval = nullptr;
};

} // namespace Ilvex::CMM
