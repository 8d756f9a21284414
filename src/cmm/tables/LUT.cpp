/*
 * Builds, edits and evaluates a 16-bit multi-stage colour table whose stages are switched by bits
 * in flags. SetGrid, SetCurves and SetMatrix change stage data and flags together, then Update()
 * drops stages whose data do not fit and picks an evaluator, so that Eval16 need not check
 * anything per pixel. Code that writes the public members directly has to call Update() before
 * evaluating. Channel counts come first, because SetCurves reads them to know how many curves to
 * copy. SampleGrid visits the grid node by node, and EvalReverse inverts the table by running the
 * forward evaluation repeatedly.
 */
#include "cmm/tables/LUT.h"
#include "cmm/math/InterpolationKernels.h"

#include "cmm/math/ColorMath.h"
#include "cmm/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Ilvex::CMM {

// With the default tolerance an element may be off by 6 units (6/65536 = 0.0000916) but not by 7
// (0.000107). The difference is taken in 64 bits, since subtracting from an extreme 32-bit element
// could overflow.
bool MatrixNear(const std::int32_t m[9], double tolerance)
{
    for (int i = 0; i < 9; ++i) {
        const std::int64_t diff = std::int64_t(m[i]) - Fixed16Identity[i];
        if (std::fabs(double(diff) / 65536.0) > tolerance)
            return false;
    }
    return true;
}

// ---- construction ------------------------------------------------------------------

cLUT::cLUT(int gridPoints, int nIn, int nOut, bool tetrahedral)
{
    if (!SetGrid(gridPoints, nIn, nOut, tetrahedral)) {
        // Keep the channel counts the caller asked for (within the slots) so
        // the table still copies; it simply has no grid.
        inputs = std::clamp(nIn, 0, MaxChannels);
        outputs = std::clamp(nOut, 0, MaxChannels);
        // The refused SetGrid already ran Update(), but with both counts still 0. This second run
        // chooses the copy evaluator for the clamped counts.
        Update();
    }
}

cLUT::cLUT(const cLUT& other)
{
    CopyFrom(other);
}

cLUT& cLUT::operator=(const cLUT& other)
{
    if (this != &other) {
        // The copy is made before anything here changes, so an allocation failure leaves this
        // table as it was.
        cLUT tmp(other);
        swap(tmp);
    }
    return *this;
}

cLUT::~cLUT() = default;

void cLUT::CopyFrom(const cLUT& o)
{
    flags = o.flags;
    fixGrayAxes = o.fixGrayAxes;
    std::memcpy(matrix, o.matrix, sizeof matrix);
    inputs = o.inputs;
    inputDomain = o.inputDomain;
    gridParams = o.gridParams;
    grid = o.grid;
    interpolator = o.interpolator;
    outputs = o.outputs;
    outputDomain = o.outputDomain;
    std::memcpy(matrix3, o.matrix3, sizeof matrix3);
    std::memcpy(offset3, o.offset3, sizeof offset3);
    curves3Domain = o.curves3Domain;
    std::memcpy(matrix4, o.matrix4, sizeof matrix4);
    std::memcpy(offset4, o.offset4, sizeof offset4);
    curves4Domain = o.curves4Domain;
    tagType = o.tagType;
    gridPrecision = o.gridPrecision;
    // A pointer to member function names no object, so the copied evaluator works on the new table
    // without another Update().
    m_eval = o.m_eval;
    // Only curves within the channel counts are copied. The target is freshly constructed, so its
    // remaining slots stay empty.
    const int ni = std::clamp(o.inputs, 0, MaxChannels);
    const int no = std::clamp(o.outputs, 0, MaxChannels);
    for (int i = 0; i < ni; ++i) {
        inputCurves[i] = o.inputCurves[i];
        curves3[i] = o.curves3[i];
    }
    for (int i = 0; i < no; ++i) {
        outputCurves[i] = o.outputCurves[i];
        curves4[i] = o.curves4[i];
    }
}

void cLUT::swap(cLUT& o) noexcept
{
    std::swap(flags, o.flags);
    std::swap(fixGrayAxes, o.fixGrayAxes);
    std::swap(matrix, o.matrix);
    std::swap(inputs, o.inputs);
    std::swap(inputDomain, o.inputDomain);
    gridParams.swap(o.gridParams);
    grid.swap(o.grid);
    std::swap(interpolator, o.interpolator);
    std::swap(outputs, o.outputs);
    std::swap(outputDomain, o.outputDomain);
    std::swap(matrix3, o.matrix3);
    std::swap(offset3, o.offset3);
    std::swap(curves3Domain, o.curves3Domain);
    std::swap(matrix4, o.matrix4);
    std::swap(offset4, o.offset4);
    std::swap(curves4Domain, o.curves4Domain);
    std::swap(tagType, o.tagType);
    std::swap(gridPrecision, o.gridPrecision);
    std::swap(m_eval, o.m_eval);
    // All slots are exchanged whatever the channel counts, so after an assignment no curve of the
    // old table is left behind in a higher slot.
    for (int i = 0; i < MaxChannels; ++i) {
        std::swap(inputCurves[i], o.inputCurves[i]);
        std::swap(outputCurves[i], o.outputCurves[i]);
        std::swap(curves3[i], o.curves3[i]);
        std::swap(curves4[i], o.curves4[i]);
    }
}

// ---- setters ---------------------------------------------------------------------------

bool cLUT::SetGrid(int gridPoints, int nIn, int nOut, bool tetrahedral)
{
    // The request is tried on a local record. A refusal resets the grid and its record but leaves
    // inputs and outputs alone, so existing curve sets still match their counts.
    CLutParams rec;
    const bool countsOk = nIn >= 0 && nIn <= MaxChannels && nOut >= 0 && nOut <= MaxChannels;
    if (!countsOk || gridPoints < 0 || !rec.Set(gridPoints, nIn, nOut, tetrahedral)) {
        flags &= ~std::uint32_t(LutFlag_Grid);
        grid.clear();
        gridParams = CLutParams();
        Update();
        return false;
    }
    inputs = nIn;
    outputs = nOut;
    gridParams = rec;
    if (gridPoints != 0) {
        flags |= LutFlag_Grid;
        // Kept values stay at their flat index, not at their node. With 3 inputs and 3 outputs,
        // index 6 is node (0,1,0) for 2 grid points but node (0,0,2) for 3, so a grid whose shape
        // changed has to be filled again.
        grid.resize(std::size_t(rec.GridValues()), 0);
    } else {
        flags &= ~std::uint32_t(LutFlag_Grid);
        grid.clear();
        grid.shrink_to_fit();
        gridParams.tetrahedral = tetrahedral ? 1 : 0;
    }
    // Update() also tests the curve sets against the new counts: a set with no curve for an added
    // channel loses its flag. Set the grid first and the curves afterwards.
    Update();
    return true;
}

// The array must hold at least as many curves as the table has channels on that side; the count is
// taken from inputs or outputs, not from the caller.
void cLUT::SetCurves(int kind, const sToneCurve* curves)
{
    sToneCurve* set = nullptr;
    sTableDomain* dom = nullptr;
    int count = 0;
    std::uint32_t flag = 0;
    switch (kind) {
    case LutCurves_Input: set = inputCurves; dom = &inputDomain; count = inputs; flag = LutFlag_InputCurves; break;
    case LutCurves_Output: set = outputCurves; dom = &outputDomain; count = outputs; flag = LutFlag_OutputCurves; break;
    case LutCurves_3: set = curves3; dom = &curves3Domain; count = inputs; flag = LutFlag_Curves3; break;
    case LutCurves_4: set = curves4; dom = &curves4Domain; count = outputs; flag = LutFlag_Curves4; break;
    default: Update(); return;
    }
    count = std::clamp(count, 0, MaxChannels);
    // The longest curve sets the common length: curves of 256 and 4096 entries both end up with
    // 4096, so no curve loses entries.
    std::size_t longest = 0;
    for (int i = 0; i < count; ++i) {
        set[i] = curves[i];
        longest = std::max(longest, set[i].table.size());
    }
    // The look-ups read every curve of a set with the set's one domain, so a
    // shorter curve would be read past its end: bring all to one length.
    for (int i = 0; i < count; ++i)
        if (set[i].table.size() != longest)
            set[i].Resample(longest);
    *dom = sTableDomain::Of(std::int64_t(count > 0 ? set[0].table.size() : 0));
    flags |= flag;
    Update();
}

void cLUT::SetTetrahedral(bool tetrahedral)
{
    const std::uint8_t t = tetrahedral ? 1 : 0;
    if (gridParams.tetrahedral == t)
        return;
    gridParams.tetrahedral = t;
    // Only the interpolator depends on this choice. The evaluator follows from flags and channel
    // counts, so a full Update() is not needed. Without a grid the choice is just recorded.
    if (flags & LutFlag_Grid)
        interpolator = gridParams.ChooseInterpolator();
}

void cLUT::SetMatrix(std::uint32_t kind, const std::int32_t m[9], const std::int32_t offset[3])
{
    std::int32_t* dstM = nullptr;
    std::int32_t* dstO = nullptr;
    switch (kind) {
    case LutFlag_Matrix: dstM = matrix; break;
    case LutFlag_Matrix3: dstM = matrix3; dstO = offset3; break;
    case LutFlag_Matrix4: dstM = matrix4; dstO = offset4; break;
    default: Update(); return;
    }
    // Small deviations count as identity: a diagonal of 0x10005 is off by 0.000076 and does not
    // enable the stage. For matrix3 and matrix4 a single non-zero offset enables it even when the
    // matrix is an identity; for the first matrix the offset is ignored.
    bool used = !MatrixNear(m);
    if (dstO && offset)
        used = used || offset[0] != 0 || offset[1] != 0 || offset[2] != 0;
    if (used) {
        flags |= kind;
        std::memcpy(dstM, m, 9 * sizeof(std::int32_t));
        if (dstO) {
            for (int i = 0; i < 3; ++i)
                dstO[i] = offset ? offset[i] : 0;
        }
    } else if (flags & kind) {
        // Switching a stage off also restores the identity and zero offset, so no old coefficients
        // stay behind the cleared flag.
        flags &= ~kind;
        std::memcpy(dstM, Fixed16Identity, sizeof Fixed16Identity);
        if (dstO)
            dstO[0] = dstO[1] = dstO[2] = 0;
    }
    Update();
}

void cLUT::PatchNode(const std::uint16_t* in, const std::uint16_t* values, int count, int inputChannels)
{
    // With input curves the grid is addressed by curve outputs, so the caller's coordinates would
    // not name the node that this colour really reaches.
    if (flags & LutFlag_InputCurves)
        return;
    if (!(flags & LutFlag_Grid) || count < 1)
        return;
    // The offset is negative when the coordinates hit no node. The bound below is the end of the
    // grid, not of the node, so count has to stay within the outputs of one node to leave its
    // neighbours intact.
    const std::int64_t off = gridParams.NodeOffset(in, inputChannels);
    if (off < 0 || std::uint64_t(off) + std::uint64_t(count) > grid.size())
        return;
    std::memcpy(grid.data() + off, values, std::size_t(count) * sizeof(std::uint16_t));
}

// ---- evaluator choice ---------------------------------------------------------------------

bool cLUT::Update()
{
    bool ok = true;
    // Cleared first so that a table without a usable grid never keeps an old interpolator;
    // RunsCurvesThenGrid relies on this null.
    interpolator = nullptr;
    if (flags & LutFlag_Grid) {
        // The record must agree with both channel counts and with the stored size, because the
        // interpolators index the grid from the record alone and would otherwise read outside it
        // or write the wrong number of outputs.
        const bool fits = gridParams.inputs == inputs && gridParams.outputs == outputs
                          && gridParams.GridValues() == grid.size() && gridParams.ChooseInterpolator() != nullptr;
        if (fits) {
            interpolator = gridParams.ChooseInterpolator();
        } else {
            if (lcCMM().isCriticalEnabled())
                qCCritical(lcCMM, "cLUT: grid does not match its channel counts, dropped\n");
            flags &= ~std::uint32_t(LutFlag_Grid);
            ok = false;
        }
    }
    // The look-ups read every curve of a set through the set's domain; a set
    // whose curves are shorter than that would be read past its end.
    auto curvesFit = [](const sToneCurve* set, int n, const sTableDomain& d) {
        // Longer curves are accepted, since the domain then only covers their first entries.
        for (int i = 0; i < std::clamp(n, 0, MaxChannels); ++i)
            if (std::int64_t(set[i].table.size()) < std::int64_t(d.entries))
                return false;
        return true;
    };
    const struct {
        std::uint32_t flag;
        const sToneCurve* set;
        int n;
        const sTableDomain* d;
    } sets[] = {{LutFlag_InputCurves, inputCurves, inputs, &inputDomain},
                {LutFlag_Curves3, curves3, inputs, &curves3Domain},
                {LutFlag_Curves4, curves4, outputs, &curves4Domain},
                {LutFlag_OutputCurves, outputCurves, outputs, &outputDomain}};
    for (const auto& s : sets)
        if ((flags & s.flag) && !curvesFit(s.set, s.n, *s.d)) {
            if (lcCMM().isCriticalEnabled())
                qCCritical(lcCMM, "cLUT: curve set shorter than its domain, dropped\n");
            // Only the flag goes; the curves and their domain stay stored. The stage tests below
            // therefore have to come after this loop, so that they see the flags that survived.
            flags &= ~s.flag;
            ok = false;
        }
    if (inputs < 0 || inputs > MaxChannels || outputs < 0 || outputs > MaxChannels) {
        inputs = std::clamp(inputs, 0, MaxChannels);
        outputs = std::clamp(outputs, 0, MaxChannels);
        ok = false;
    }

    // The two Lab conversions do not count as stages here: a table with nothing but those bits is
    // run as a plain copy, without converting.
    const std::uint32_t stages = flags & ~std::uint32_t(LutFlag_InputLabV4 | LutFlag_OutputLabV2);
    auto unit = [](int n) { return n == 1 || n == 3 || n == 4; };
    if (stages == 0) {
        m_eval = &cLUT::EvalCopy;
        if (unit(inputs) && unit(outputs)) {
            static const Evaluator table[3][3] = {
                {&cLUT::EvalCopyT<1, 1>, &cLUT::EvalCopyT<1, 3>, &cLUT::EvalCopyT<1, 4>},
                {&cLUT::EvalCopyT<3, 1>, &cLUT::EvalCopyT<3, 3>, &cLUT::EvalCopyT<3, 4>},
                {&cLUT::EvalCopyT<4, 1>, &cLUT::EvalCopyT<4, 3>, &cLUT::EvalCopyT<4, 4>}};
            // Counts 1, 3 and 4 map to indexes 0, 1 and 2, so 4 inputs and 3 outputs pick
            // table[2][1]. Any other count stays with the general evaluator, which reads the
            // counts at run time.
            m_eval = table[inputs == 1 ? 0 : inputs - 2][outputs == 1 ? 0 : outputs - 2];
        }
    } else if (flags == (LutFlag_InputCurves | LutFlag_Grid)) {
        m_eval = &cLUT::EvalCurvesGrid;
        if (unit(inputs) && unit(outputs)) {
            static const Evaluator table[3][3] = {
                {&cLUT::EvalCurvesGridT<1, 1>, &cLUT::EvalCurvesGridT<1, 3>, &cLUT::EvalCurvesGridT<1, 4>},
                {&cLUT::EvalCurvesGridT<3, 1>, &cLUT::EvalCurvesGridT<3, 3>, &cLUT::EvalCurvesGridT<3, 4>},
                {&cLUT::EvalCurvesGridT<4, 1>, &cLUT::EvalCurvesGridT<4, 3>, &cLUT::EvalCurvesGridT<4, 4>}};
            m_eval = table[inputs == 1 ? 0 : inputs - 2][outputs == 1 ? 0 : outputs - 2];
        }
    } else if (flags == LutFlag_Grid) {
        // This branch and the one before compare the whole flag word, so a Lab bit added to a grid
        // sends the table to the full evaluator, which does convert.
        m_eval = &cLUT::EvalGridOnly;
    } else {
        m_eval = &cLUT::EvalFull;
        if ((inputs == 3 || inputs == 4) && (outputs == 3 || outputs == 4)) {
            static const Evaluator table[2][2] = {{&cLUT::EvalFullT<3, 3>, &cLUT::EvalFullT<3, 4>},
                                                  {&cLUT::EvalFullT<4, 3>, &cLUT::EvalFullT<4, 4>}};
            // Here the index is the count minus 3. Tables with 1 channel on either side use the
            // general EvalFull.
            m_eval = table[inputs - 3][outputs - 3];
        }
    }
    return ok;
}

// ---- evaluation ------------------------------------------------------------------------------

namespace {

// A 16-bit value as 16.16 (0xFFFF becomes 0x10000), through the matrix, and
// back with rounding, clamped to the 16-bit range.
inline void MatrixStage(const std::int32_t m[9], const std::int32_t* offset, std::uint16_t* v)
{
    // Adding the top bit stretches the upper half by one: 0x7FFF stays, 0x8000 becomes 0x8001 and
    // 0xFFFF becomes 0x10000, which is exactly 1.0 in 16.16.
    const std::int32_t f[3] = {v[0] + (v[0] >> 15), v[1] + (v[1] >> 15), v[2] + (v[2] >> 15)};
    std::int32_t r[3];
    MatrixApply16(m, f, r);
    for (int k = 0; k < 3; ++k) {
        const std::int64_t rr = std::int64_t(r[k]) + (offset ? offset[k] : 0);
        // Undoes the stretch: 0x10000 gives 0xFFFF, 0x8001 gives 0x8000 and 0x7FFF stays, so an
        // identity matrix returns its input unchanged. The sum is 64-bit so that a large offset
        // cannot overflow before the clamp.
        const std::int64_t back = rr - ((rr + 0x7FFF) >> 16);
        v[k] = std::uint16_t(std::clamp<std::int64_t>(back, 0, 0xFFFF));
    }
}

// Scales by 257/256: 0xFF00 becomes 0xFFFF and the neutral 0x8000 becomes 0x8080. Inputs above
// 0xFF00 are cut first, because 0xFFFF would give 65791 and wrap in 16 bits.
inline std::uint16_t LabV2ToV4(std::uint16_t v)
{
    const std::uint32_t c = std::min<std::uint32_t>(v, 0xFF00);
    return std::uint16_t((c * 257u + 128u) >> 8);
}

// The inverse scaling in fixed point: 0xFFFF becomes 0xFF00 and 0x8080 becomes 0x8000. The product
// takes up to 48 bits, hence the 64-bit type.
inline std::uint16_t LabV4ToV2(std::uint16_t w)
{
    const std::uint64_t x = (std::uint64_t(w) << 8) | 0x80u;
    return std::uint16_t((x * 0xFF0100u) >> 32);
}

} // namespace

// A template count of 0 means the member count is read at run time. Extra inputs are dropped and
// extra outputs are 0: one input v with three outputs gives v, 0, 0.
template <int NI, int NO>
void cLUT::EvalCopyT(const std::uint16_t* in, std::uint16_t* out) const
{
    const int ni = NI ? NI : inputs;
    const int no = NO ? NO : outputs;
    const int n = std::min(ni, no);
    // The caller's arrays may be the same working pixel.
    std::uint16_t tmp[MaxChannels];
    for (int k = 0; k < n; ++k)
        tmp[k] = in[k];
    for (int k = 0; k < n; ++k)
        out[k] = tmp[k];
    for (int k = n; k < no; ++k)
        out[k] = 0;
}

void cLUT::EvalCopy(const std::uint16_t* in, std::uint16_t* out) const
{
    EvalCopyT<0, 0>(in, out);
}

namespace {

// The grid stage of a table: the three-input interpolations inline (NO
// outputs, 0 for any count), every other one through its pointer.
template <int NO>
inline void InterpolateGrid(CLutInterpolator interpolator, const CLutParams& p, const std::uint16_t* in,
                            std::uint16_t* out, const std::uint16_t* grid)
{
    // A kernel compiled for NO outputs is used only when the record has that same count; otherwise
    // the call goes through the pointer, which works from the record.
    if (NO != 0 && p.outputs != NO)
        interpolator(p, in, out, grid);
    else if (interpolator == &InterpTetrahedral16)
        Kernels::InterpTetrahedral<NO>(p, in, out, grid);
    else if (interpolator == &InterpTrilinear16)
        Kernels::InterpTrilinear<NO>(p, in, out, grid);
    else
        interpolator(p, in, out, grid);
}

} // namespace

template <int NI, int NO>
void cLUT::EvalCurvesGridT(const std::uint16_t* in, std::uint16_t* out) const
{
    const int ni = NI ? NI : inputs;
    std::uint16_t v[MaxChannels];
    for (int k = 0; k < ni; ++k)
        v[k] = std::uint16_t(Kernels::Curve16Int(inputDomain, in[k], inputCurves[k].table.data()));
    // The result goes to a separate buffer first, since out may be the same array as in. The
    // interpolator is not tested for null: Update() picks this evaluator only while the grid flag
    // is set and an interpolator was found.
    std::uint16_t w[MaxChannels];
    if constexpr (NI == 3)
        InterpolateGrid<NO>(interpolator, gridParams, v, w, grid.data());
    else
        interpolator(gridParams, v, w, grid.data());
    const int no = NO ? NO : outputs;
    for (int k = 0; k < no; ++k)
        out[k] = w[k];
}

void cLUT::EvalCurvesGrid(const std::uint16_t* in, std::uint16_t* out) const
{
    EvalCurvesGridT<0, 0>(in, out);
}

bool cLUT::RunsCurvesThenGrid() const
{
    // Both the flags and the chosen evaluator are tested, because flags is public and may have
    // changed since the last Update().
    if (flags != (LutFlag_InputCurves | LutFlag_Grid) || !interpolator)
        return false;
    // This list has to name every evaluator that Update() can choose for curves plus grid; a new
    // variant left out here would be reported as not running that path.
    static const Evaluator curvesGrid[] = {
        &cLUT::EvalCurvesGrid,         &cLUT::EvalCurvesGridT<1, 1>, &cLUT::EvalCurvesGridT<1, 3>,
        &cLUT::EvalCurvesGridT<1, 4>, &cLUT::EvalCurvesGridT<3, 1>, &cLUT::EvalCurvesGridT<3, 3>,
        &cLUT::EvalCurvesGridT<3, 4>, &cLUT::EvalCurvesGridT<4, 1>, &cLUT::EvalCurvesGridT<4, 3>,
        &cLUT::EvalCurvesGridT<4, 4>};
    for (Evaluator e : curvesGrid)
        if (m_eval == e)
            return true;
    return false;
}

void cLUT::EvalGridOnly(const std::uint16_t* in, std::uint16_t* out) const
{
    std::uint16_t w[MaxChannels];
    InterpolateGrid<0>(interpolator, gridParams, in, w, grid.data());
    for (int k = 0; k < outputs; ++k)
        out[k] = w[k];
}

// Runs the enabled stages in their fixed order on two zeroed working pixels, v before the grid and
// w after it. Stages on channels 0 to 2 may touch more channels than the table has; the zeroed
// slots make that well defined, and surplus results are not copied out.
template <int NI, int NO>
void cLUT::EvalFullT(const std::uint16_t* in, std::uint16_t* out) const
{
    const int ni = NI ? NI : inputs;
    const int no = NO ? NO : outputs;
    // Matrices work on channels 0..2 whatever the channel counts.
    std::uint16_t v[MaxChannels] = {};
    std::uint16_t w[MaxChannels] = {};
    const std::uint32_t f = flags;

    for (int k = 0; k < ni; ++k)
        v[k] = in[k];
    if (f & LutFlag_InputLabV4)
        for (int k = 0; k < 3; ++k)
            v[k] = LabV2ToV4(v[k]);
    if (f & LutFlag_Matrix) {
        if (fixGrayAxes) {
            // Subtracting 128 moves 0x8080 to 0x8000. Values up to 128 go to 0, since the unsigned
            // result would otherwise wrap to a very high one.
            v[1] = v[1] <= 128 ? 0 : std::uint16_t(v[1] - 128);
            v[2] = v[2] <= 128 ? 0 : std::uint16_t(v[2] - 128);
        }
        MatrixStage(matrix, nullptr, v);
    }
    if (f & LutFlag_InputCurves)
        for (int k = 0; k < ni; ++k)
            v[k] = EvalCurve16(inputDomain, v[k], inputCurves[k].table.data());
    if (f & LutFlag_Matrix3)
        MatrixStage(matrix3, offset3, v);
    if (f & LutFlag_Curves3)
        for (int k = 0; k < ni; ++k)
            v[k] = EvalCurve16(curves3Domain, v[k], curves3[k].table.data());
    if (f & LutFlag_Grid) {
        interpolator(gridParams, v, w, grid.data());
    } else {
        // Without a grid the channels pass straight through, so 4 inputs and 3 outputs lose the
        // fourth channel and missing inputs are filled with 0.
        const int n = std::min(ni, no);
        for (int k = 0; k < n; ++k)
            w[k] = v[k];
        for (int k = n; k < no; ++k)
            w[k] = 0;
    }
    if (f & LutFlag_Curves4)
        for (int k = 0; k < no; ++k)
            w[k] = EvalCurve16(curves4Domain, w[k], curves4[k].table.data());
    if (f & LutFlag_Matrix4)
        MatrixStage(matrix4, offset4, w);
    if (f & LutFlag_OutputCurves)
        for (int k = 0; k < no; ++k)
            w[k] = EvalCurve16(outputDomain, w[k], outputCurves[k].table.data());
    if (f & LutFlag_OutputLabV2)
        for (int k = 0; k < 3; ++k)
            w[k] = LabV4ToV2(w[k]);
    // The output is written only after the last stage, so in and out may be the same array.
    for (int k = 0; k < no; ++k)
        out[k] = w[k];
}

void cLUT::EvalFull(const std::uint16_t* in, std::uint16_t* out) const
{
    EvalFullT<0, 0>(in, out);
}

// ---- grid sampling ---------------------------------------------------------------------------

bool cLUT::SampleGrid(Sampler sampler, void* cargo, std::uint32_t sampleFlags)
{
    const int ni = inputs;
    const int no = outputs;
    const int gp = gridParams.gridPoints;
    // A table with nothing to sample returns true without a single sampler call, the same result
    // as a completed pass. Requiring two grid points also keeps the division by gp - 1 valid.
    if (!(flags & LutFlag_Grid) || gp < 2 || ni < 1 || ni > MaxChannels || no > MaxChannels)
        return true;
    const std::uint64_t nodes = gridParams.GridValues() / std::uint64_t(std::max(no, 1));
    if (nodes == 0 || nodes * std::uint64_t(no) > grid.size())
        return true;

    // Node coordinate divisors: gp^(ni - 1 - j).
    std::uint64_t div[MaxChannels];
    {
        std::uint64_t d = 1;
        for (int j = ni - 1; j >= 0; --j) {
            div[j] = d;
            d *= std::uint64_t(gp);
        }
    }
    // A node's input values depend on its coordinate on each axis alone:
    // the gp values of every axis (looked up backwards in that input's
    // curve) are worked out once, not once per node.
    std::vector<std::uint16_t> axis(std::size_t(gp) * std::size_t(ni));
    for (int j = 0; j < ni; ++j) {
        std::uint16_t* values = axis.data() + std::size_t(j) * std::size_t(gp);
        // Nodes are spread evenly over the full range: 16 grid points give steps of exactly 4369,
        // from 0 to 65535.
        for (int c = 0; c < gp; ++c)
            values[c] = RoundToWord(double(float(c) * 65535.0f / float(gp - 1)));
        // The sampler then gets the value that the input curve maps onto the node, not the node
        // position itself. Ask for this only on a table whose input curves are set; the table's
        // own flag is not consulted here.
        if (sampleFlags & SampleFlag_InputCurves) {
            const ReverseCurve16 reverse(inputDomain, inputCurves[j].table.data());
            for (int c = 0; c < gp; ++c)
                values[c] = reverse(values[c]);
        }
    }
    std::vector<ReverseCurve16> reverseOut;
    if ((sampleFlags & SampleFlag_OutputCurves) && !(sampleFlags & SampleFlag_Inspect))
        for (int k = 0; k < no; ++k)
            reverseOut.emplace_back(outputDomain, outputCurves[k].table.data());
    std::uint16_t in[MaxChannels] = {};
    std::uint16_t out[MaxChannels] = {};
    for (std::uint64_t n = 0; n < nodes; ++n) {
        for (int j = 0; j < ni; ++j) {
            // For 17 grid points and 3 inputs the divisors are 289, 17 and 1, so node 1000 has the
            // coordinates 3, 7 and 14 (3*289 + 7*17 + 14). The last input changes fastest, which
            // is the order the grid is stored in.
            const std::uint64_t c = (n / div[j]) % std::uint64_t(gp);
            in[j] = axis[std::size_t(j) * std::size_t(gp) + std::size_t(c)];
        }
        // This pointer is used again after the sampler returns, so the sampler must not resize or
        // replace this table's grid.
        std::uint16_t* node = grid.data() + n * std::uint64_t(no);
        for (int k = 0; k < no; ++k) {
            // The sampler starts from the node's present value, so it can adjust a colour in
            // place, and outputs it leaves alone keep their value.
            out[k] = node[k];
            if (sampleFlags & SampleFlag_OutputCurves)
                out[k] = EvalCurve16(outputDomain, out[k], outputCurves[k].table.data());
        }
        // Stopping does not roll back: nodes visited earlier keep their new values.
        if (!sampler(in, out, cargo))
            return false;
        if (!(sampleFlags & SampleFlag_Inspect)) {
            for (int k = 0; k < no; ++k) {
                std::uint16_t o = out[k];
                if (sampleFlags & SampleFlag_OutputCurves)
                    o = reverseOut[std::size_t(k)](o);
                // With output curves the value was taken backwards through the curve, so that a
                // later evaluation, which applies the curve after the grid, comes close to what
                // the sampler returned.
                node[k] = o;
            }
        }
    }
    return true;
}

// ---- reverse evaluation ------------------------------------------------------------------------

float cLUT::EvalReverse(const std::uint16_t target[4], std::uint16_t result[4], const std::uint16_t hint[4]) const
{
    if (!m_eval || inputs == 0 || outputs == 0) {
        if (lcCMM().isCriticalEnabled())
            qCCritical(lcCMM, "cLUT::EvalReverse, LUT is not valid\n");
        return 0.0f;
    }
    const sCIELab goal = Lab16ToFloat(target);
    // A Lab target has three values, so with four inputs one of them has to be held constant for
    // the search to have as many unknowns as equations.
    const std::uint16_t fixed = inputs == 4 ? target[3] : 0;

    float x[3] = {0.3f, 0.3f, 0.3f};
    // hint[3] is only a switch; the fourth channel is taken from the target even when a hint is
    // used.
    if (hint[3] != 0)
        for (int j = 0; j < 3; ++j)
            x[j] = float(hint[j]) / 65535.0f;

    auto evalLab = [&](const float* at, std::uint16_t* p) {
        std::uint16_t in[MaxChannels] = {};
        std::uint16_t out[MaxChannels] = {};
        // The rounded words are handed back too, so the reported result is exactly the input that
        // was evaluated, not the float position near it.
        for (int j = 0; j < 3; ++j)
            in[j] = p[j] = RoundToWord(double(at[j] * 65535.0f));
        in[3] = fixed;
        Eval16(in, out);
        return Lab16ToFloat(out);
    };

    float bestErr = 1e20f;
    std::uint16_t best[3] = {0, 0, 0};
    for (int iter = 0; iter < 30; ++iter) {
        std::uint16_t p[3];
        const sCIELab fx = evalLab(x, p);
        const float err = DeltaE(fx, goal);
        // The search ends at the first point that is no better than the last. best still holds the
        // previous point then, so it always belongs with bestErr.
        if (!(err < bestErr)) // NaN never improves either
            break;
        bestErr = err;

        sMatrix3 jac;
        for (int j = 0; j < 3; ++j) {
            float xd[3] = {x[0], x[1], x[2]};
            // Step up, or down near the top end; the column divides by the
            // signed step actually taken.
            const float step = xd[j] < 0.999f ? 0.001f : -0.001f;
            xd[j] += step;
            std::uint16_t pd[3];
            const sCIELab fd = evalLab(xd, pd);
            // Column j holds the change of L, a and b per unit of input j. A step of 0.001 is
            // about 66 of the 65535 levels, so it survives the rounding to 16 bits.
            jac.at(0, j) = (fd.L - fx.L) / step;
            jac.at(1, j) = (fd.a - fx.a) / step;
            jac.at(2, j) = (fd.b - fx.b) / step;
        }
        sMatrix3 inv;
        // A singular matrix means the three inputs do not move Lab independently here, so no step
        // can be solved. The current point improved the error and is kept.
        if (!InvertMatrix3(jac, inv)) {
            std::memcpy(best, p, sizeof best);
            break;
        }
        const sCIEXYZ diff{fx.L - goal.L, fx.a - goal.a, fx.b - goal.b};
        const sCIEXYZ dx = MatrixApply(inv, diff);
        // This is the Newton step: the Lab error times the inverse derivative matrix is subtracted
        // from the position. Clamping keeps the next position within the device range.
        x[0] = std::clamp(x[0] - dx.X, 0.0f, 1.0f);
        x[1] = std::clamp(x[1] - dx.Y, 0.0f, 1.0f);
        x[2] = std::clamp(x[2] - dx.Z, 0.0f, 1.0f);
        // std::clamp passes NaN through, so the test still catches it after the clamping.
        if (std::isnan(x[0]) || std::isnan(x[1]) || std::isnan(x[2])) {
            std::memcpy(best, p, sizeof best);
            break;
        }
        // Stores the point just measured, not the new x, which has no error value until the next
        // round evaluates it.
        std::memcpy(best, p, sizeof best);
    }
    result[0] = best[0];
    result[1] = best[1];
    result[2] = best[2];
    result[3] = fixed;
    return bestErr;
}

} // namespace Ilvex::CMM
