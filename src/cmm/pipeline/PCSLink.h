#pragma once

// The step between the PCS of one side of a transform and that of the other:
// XYZ/Lab conversion, absolute colorimetry and black-point compensation, in
// 16-bit integers with an s15.16 matrix and offsets applied to XYZ.

#include "cmm/math/ColorMath.h"

#include <cstdint>

namespace Ilvex::CMM {

// PCS kinds a transform records per side.
enum PcsKind : int {
    Pcs_None = -1, // not used (device links)
    Pcs_XYZ = 0,   // 16-bit XYZ, u1.15
    Pcs_Lab = 1,   // 16-bit Lab, version-2 encoding
};

struct sPcsLink {
    using Evaluator = void (sPcsLink::*)(const std::uint16_t in[3], std::uint16_t out[3]) const;

    // Null: no step, values pass unchanged.
    Evaluator evaluator = nullptr;
    std::int32_t matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000}; // s15.16, row-major, on XYZ
    std::int32_t offset[3] = {0, 0, 0};                                       // s15.16, added after the matrix

    bool IsPresent() const { return evaluator != nullptr; }
    // Runs the step; copies the three values when there is none.
    void Eval(const std::uint16_t in[3], std::uint16_t out[3]) const
    {
        if (evaluator) {
            (this->*evaluator)(in, out);
        } else {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }

    void PcsXYZToXYZ(const std::uint16_t in[3], std::uint16_t out[3]) const;
    void PcsLabToXYZ(const std::uint16_t in[3], std::uint16_t out[3]) const;
    void PcsXYZToLab(const std::uint16_t in[3], std::uint16_t out[3]) const;
    void PcsLabToLab(const std::uint16_t in[3], std::uint16_t out[3]) const;
};

// What a link needs of one side of a transform.
struct sPcsSide {
    int pcs = Pcs_XYZ;
    sCIEXYZ black;         // from black-point detection; read only with compensation
    sCIEXYZ mediaWhite = D50XYZ;
    sCIEXYZ illuminant = D50XYZ;
    sMatrix3 chad;         // the profile's adaptation matrix
};

// The XYZ-to-XYZ step of a link as built in floating point, before its
// matrix and offsets are rounded to s15.16 (XYZ 1.0 = 1.0). The identity when
// the link has no step.
struct sXYZStep {
    sMatrix3 matrix;
    float offset[3] = {0.0f, 0.0f, 0.0f};
};

// Fills the link from the input side to the output side. An input PCS kind
// other than XYZ or Lab is a broken invariant (fatal "(internal) phase error").
// Steps that change nothing (XYZ to XYZ or Lab to Lab within 1e-5 of the
// identity) are dropped. The adaptation state is the observer's adaptation to
// the media white (the engine uses 0: not adapted). `exact`, when given and
// both sides are XYZ, receives the step unrounded.
void BuildPcsLink(sPcsLink& link, bool absolute, int inPcs, const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                  const sCIEXYZ& inIlluminant, float adaptationState, const sMatrix3& inChad, int outPcs,
                  const sCIEXYZ& outBlack, const sCIEXYZ& outWhite, const sCIEXYZ& outIlluminant,
                  const sMatrix3& outChad, bool blackPointCompensation, sXYZStep* exact = nullptr);
// The same with the sides gathered.
void BuildPcsLink(sPcsLink& link, bool absolute, const sPcsSide& in, float adaptationState, const sPcsSide& out,
                  bool blackPointCompensation, sXYZStep* exact = nullptr);

// Absolute-colorimetric matrix on XYZ between two media whites with their
// adaptation matrices (offsets are 0).
sMatrix3 AbsoluteColorimetricMatrix(const sCIEXYZ& inWhite, const sMatrix3& inChad, const sCIEXYZ& outWhite,
                                    const sMatrix3& outChad, float adaptationState);

// Black-point compensation on XYZ (diagonal matrix and offsets, XYZ 1.0 = 1.0):
// the input black goes to the output black, the illuminant stays.
void BlackPointCompensationMatrix(sMatrix3& m, float offset[3], const sCIEXYZ& inBlack, const sCIEXYZ& inWhite,
                                  const sCIEXYZ& inIlluminant, const sCIEXYZ& outBlack, const sCIEXYZ& outWhite,
                                  const sCIEXYZ& outIlluminant);

} // namespace Ilvex::CMM
