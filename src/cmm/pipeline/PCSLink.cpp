/*
 * Converts colours between the connection spaces of two profiles, XYZ or Lab, through a matrix and
 * offset applied in XYZ. BuildPcsLink works out the matrix in float, for absolute colorimetry or
 * black point compensation, selects the evaluator for the pair of spaces and stores the numbers as
 * s15.16. The evaluators then run per colour on 16-bit values, passing Lab through XYZ on either
 * side of the matrix. When both spaces are the same and there is nothing to correct, no evaluator
 * is set.
 */
#include "cmm/pipeline/PCSLink.h"

#include "cmm/math/Interpolation.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Ilvex::CMM {

namespace {

// Saturates at both ends, since a plain cast would wrap: -3 gives 0 and 70000 gives 0xFFFF.
std::uint16_t ClampWord(std::int64_t v)
{
    return std::uint16_t(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
}

// (M(2v) + offset) >> 1: doubling puts XYZ 1.0 at 0x10000, the unit of the
// s15.16 matrix and offsets.
void ApplyXYZ(const sPcsLink& link, const std::uint16_t in[3], std::uint16_t out[3])
{
    const std::int32_t x[3] = {std::int32_t(in[0]) * 2, std::int32_t(in[1]) * 2, std::int32_t(in[2]) * 2};
    std::int32_t y[3];
    MatrixApply16(link.matrix, x, y);
    // The sum is widened because MatrixApply16 may return a value at the very end of the int32
    // range. For y = 65536 (1.0) and an offset of -669 this gives 64867 >> 1 = 32433.
    for (int i = 0; i < 3; ++i)
        out[i] = ClampWord((std::int64_t(y[i]) + link.offset[i]) >> 1);
}

void LabToXYZ16(const std::uint16_t in[3], std::uint16_t out[3])
{
    FloatToXYZ16(LabToXYZ(Lab16ToFloat(in)), out);
}

// XYZ black stays black in Lab (L 0, a and b 0) whatever the float path gives.
void XYZToLab16(const std::uint16_t x[3], std::uint16_t out[3])
{
    // ApplyXYZ clamps negative components to 0, so colours that the matrix pushes below black
    // arrive here too.
    if (x[0] == 0 && x[1] == 0 && x[2] == 0) {
        out[0] = 0;
        out[1] = 0x8000;
        out[2] = 0x8000;
        return;
    }
    FloatToLab16(XYZToLab(XYZ16ToFloat(x)), out);
}

// The tolerance is less than one s15.16 unit (1/65536, about 1.53e-5). The comparisons are negated
// so that a NaN counts as not near.
bool NearIdentity(const sMatrix3& m, const float offset[3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(m.at(r, c) - (r == c ? 1.0f : 0.0f)) <= 1e-5f))
                return false;
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(offset[i]) <= 1e-5f))
            return false;
    return true;
}

// Sets the diagonal only; the other six elements keep what a default-constructed sMatrix3 holds,
// which has to be zero for a pure scale.
sMatrix3 Diagonal(float x, float y, float z)
{
    sMatrix3 m;
    m.at(0, 0) = x;
    m.at(1, 1) = y;
    m.at(2, 2) = z;
    return m;
}

float Component(const sCIEXYZ& v, int i)
{
    return i == 0 ? v.X : i == 1 ? v.Y : v.Z;
}

} // namespace

// ---- evaluators --------------------------------------------------------------------

void sPcsLink::PcsXYZToXYZ(const std::uint16_t in[3], std::uint16_t out[3]) const
{
    ApplyXYZ(*this, in, out);
}

void sPcsLink::PcsLabToXYZ(const std::uint16_t in[3], std::uint16_t out[3]) const
{
    std::uint16_t x[3];
    LabToXYZ16(in, x);
    ApplyXYZ(*this, x, out);
}

void sPcsLink::PcsXYZToLab(const std::uint16_t in[3], std::uint16_t out[3]) const
{
    std::uint16_t x[3];
    ApplyXYZ(*this, in, x);
    XYZToLab16(x, out);
}

void sPcsLink::PcsLabToLab(const std::uint16_t in[3], std::uint16_t out[3]) const
{
    // Intermediate results go to local arrays, so in and out may be the same array; this holds for
    // all four evaluators.
    std::uint16_t x[3];
    std::uint16_t y[3];
    LabToXYZ16(in, x);
    ApplyXYZ(*this, x, y);
    XYZToLab16(y, out);
}

// ---- matrices ----------------------------------------------------------------------

sMatrix3 AbsoluteColorimetricMatrix(const sCIEXYZ& inWhite, const sMatrix3& inChad, const sCIEXYZ& outWhite,
                                    const sMatrix3& outChad, float /*adaptationState*/)
{
    // Per-axis scale between the two media whites as each profile's
    // adaptation sees them.
    const sCIEXYZ a = MatrixApply(inChad, inWhite);
    const sCIEXYZ b = MatrixApply(outChad, outWhite);
    float s[3];
    for (int i = 0; i < 3; ++i) {
        const float num = Component(a, i);
        const float den = Component(b, i);
        // A white component near 0, or a quotient that is not finite, leaves that axis unscaled.
        // Input 0.9 over output 0.8 gives 1.125.
        s[i] = (std::fabs(den) > 1e-9f && std::isfinite(num / den)) ? num / den : 1.0f;
    }
    const sMatrix3 scale = Diagonal(s[0], s[1], s[2]);
    sMatrix3 inverse;
    if (!InvertMatrix3(inChad, inverse))
        return scale; // a singular adaptation cannot be undone: scale only
    return MatrixMultiply(MatrixMultiply(inverse, scale), outChad);
}

void BlackPointCompensationMatrix(sMatrix3& m, float offset[3], const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                                  const sCIEXYZ& inIlluminant, const sCIEXYZ& outBlack, const sCIEXYZ& outWhite,
                                  const sCIEXYZ& outIlluminant)
{
    // The black points are relative to the media whites; the PCS is relative
    // to the illuminants.
    sCIEXYZ bin = inBlack;
    sCIEXYZ bout = outBlack;
    // Restoring the black on failure keeps the result independent of whatever AdaptXYZ left in
    // bin.
    if (!AdaptXYZ(bin, inWhite, inIlluminant, inBlack))
        bin = inBlack;
    if (!AdaptXYZ(bout, outWhite, outIlluminant, outBlack))
        bout = outBlack;
    m = sMatrix3::Identity();
    for (int i = 0; i < 3; ++i) {
        const float bi = Component(bin, i);
        const float bo = Component(bout, i);
        const float ii = Component(inIlluminant, i);
        const float io = Component(outIlluminant, i);
        // Each axis gets its own line a * v + b. When both illuminants are the same w, it takes
        // the input black to the output black and leaves w in place. For w = 1, bi = 0.02 and bo =
        // 0.01, a is about 1.0102 and b about -0.0102, so 0.02 becomes 0.01 and 1 stays 1.
        const float d = bi - ii;
        const float a = (bo - io) / d;
        const float b = -io * (bo - bi) / d;
        // The divisions above have already run, so a zero d shows up here as an infinity or a NaN
        // and is discarded with the near-zero ones.
        if (std::fabs(d) > 1e-9f && std::isfinite(a) && std::isfinite(b)) {
            m.at(i, i) = a;
            offset[i] = b;
        } else {
            // A black at the white leaves nothing to compensate.
            m.at(i, i) = 1.0f;
            offset[i] = 0.0f;
        }
    }
}

// ---- building ----------------------------------------------------------------------

void BuildPcsLink(sPcsLink& link, bool absolute, int inPcs, const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                  const sCIEXYZ& inIlluminant, float adaptationState, const sMatrix3& inChad, int outPcs,
                  const sCIEXYZ& outBlack, const sCIEXYZ& outWhite, const sCIEXYZ& outIlluminant,
                  const sMatrix3& outChad, bool blackPointCompensation, sXYZStep* exact)
{
    // Both results are reset first, so a reused link cannot keep an evaluator from an earlier
    // build when none is chosen below.
    link = sPcsLink();
    if (exact)
        *exact = sXYZStep();
    sMatrix3 m = sMatrix3::Identity();
    float offset[3] = {0.0f, 0.0f, 0.0f};

    // Absolute colorimetry takes precedence over black point compensation. False means that
    // neither applies and m and offset are still the identity.
    auto chooseMatrix = [&]() -> bool {
        if (absolute) {
            m = AbsoluteColorimetricMatrix(inWhite, inChad, outWhite, outChad, adaptationState);
            return true;
        }
        if (blackPointCompensation) {
            BlackPointCompensationMatrix(m, offset, inBlack, inWhite, inIlluminant, outBlack, outWhite,
                                         outIlluminant);
            return true;
        }
        return false;
    };

    bool sameKind = false;
    switch (inPcs) {
    case Pcs_XYZ:
        if (outPcs == Pcs_Lab) {
            link.evaluator = &sPcsLink::PcsXYZToLab;
            // The result is ignored because the change of space needs the evaluator even with an
            // identity matrix.
            chooseMatrix();
        } else if (chooseMatrix()) {
            link.evaluator = &sPcsLink::PcsXYZToXYZ;
            sameKind = true;
        }
        break;
    case Pcs_Lab:
        // Between equal spaces the link exists only for its matrix, so without one the evaluator
        // stays unset.
        if (outPcs == Pcs_Lab) {
            if (chooseMatrix()) {
                link.evaluator = &sPcsLink::PcsLabToLab;
                sameKind = true;
            }
        } else {
            link.evaluator = &sPcsLink::PcsLabToXYZ;
            chooseMatrix();
        }
        break;
    default:
        qFatal("(internal) phase error\n");
    }

    // Dropping a link that changes nothing also spares Lab the rounding of a trip through XYZ.
    // Returning here leaves exact at its default as well.
    if (sameKind && NearIdentity(m, offset)) {
        link = sPcsLink();
        return;
    }
    // The float matrix is handed out only for XYZ to XYZ, where the whole step is this matrix and
    // offset with no Lab conversion around it.
    if (exact && sameKind && inPcs == Pcs_XYZ) {
        exact->matrix = m;
        std::copy(offset, offset + 3, exact->offset);
    }
    // Scales 1.0 to 65536, the unit that ApplyXYZ reaches by doubling its input; the offsets must
    // use the same scale, as they are added before the halving.
    for (int i = 0; i < 9; ++i)
        link.matrix[i] = RoundToInt(double(m.m[i]) * 65536.0);
    for (int i = 0; i < 3; ++i)
        link.offset[i] = RoundToInt(double(offset[i]) * 65536.0);
}

void BuildPcsLink(sPcsLink& link, bool absolute, const sPcsSide& in, float adaptationState, const sPcsSide& out,
                  bool blackPointCompensation, sXYZStep* exact)
{
    // Black, media white and illuminant share one type, so exchanging two of them here would still
    // compile; keep the order of the long form.
    BuildPcsLink(link, absolute, in.pcs, in.black, in.mediaWhite, in.illuminant, adaptationState, in.chad, out.pcs,
                 out.black, out.mediaWhite, out.illuminant, out.chad, blackPointCompensation, exact);
}

} // namespace Ilvex::CMM
