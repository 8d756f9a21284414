#pragma once

// Placement of a layer or of its vector content: rotation, scale, shear,
// perspective, pivot and position, and the forward and inverse matrices
// computed from them. Matrices use row vectors, (x, y, 1) * M = (X, Y, W),
// which is the QTransform layout: m31/m32 carry the translation, m13/m23/m33
// the projective column.

#include "datastorage/base/Rect.h"

#include <QTransform>

#include <array>

namespace Ilvex::Document {

using DRect = Ilvex::Detail::RectT<double>;

class LayerTransform {
public:
    // The identity: no rotation, scales 1, no shear or perspective, both
    // matrices identity.
    LayerTransform() = default;

    float angle = 0.0f;                      // degrees
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::array<double, 2> shear{0.0, 0.0};   // x += shear[0]*y, y += shear[1]*x
    std::array<double, 2> perspective{0.0, 0.0}; // W = 1 + p[0]*x + p[1]*y
    DPoint position;                         // top-left of the transformed bounds
    std::array<double, 2> size{0.0, 0.0};    // untransformed width, height
    DPoint pivot;                            // centre of scale, shear, rotation
    DPoint origin;                           // translation applied last
    QTransform matrix;                       // content -> document
    QTransform inverse;                      // document -> content

    // Sets position and size, puts the pivot in the middle and the origin so
    // that the transformed bounds start at position, then updates the
    // matrices. The other parameters must be set before.
    void SetGeometry(DPoint pos, double width, double height);

    // The shift that brings the top-left of the transformed content's
    // bounding box to (0, 0); (0, 0) for an empty size or non-finite bounds.
    DPoint CalcBoundsOffset() const;

    // matrix := T(-pivot) S K P R T(origin), each factor only when it is not
    // the identity; inverse by cofactors. A product with a non-finite value
    // makes both matrices the identity; a singular product keeps matrix and
    // makes inverse the identity. IsInvertible() tells both cases apart
    // from a usable transform.
    void UpdateMatrices();

    // Whether rotation, scales, shears and perspective all count as the
    // identity (within 1e-6): the matrix then only translates.
    bool IsPlain() const;

    // Whether the parameters are finite and matrix has a finite inverse:
    // callers that resample or map back must refuse the transform otherwise.
    bool IsInvertible() const;

    // Bounding box of r's four corners mapped through matrix (divided by W
    // only when matrix is projective); the all-zero box when a corner does
    // not map to finite coordinates.
    DRect MapRect(const DRect& r) const;

private:
    // The product without T(origin), or the identity when no factor applies.
    QTransform BuildLinearPart() const;
};

// What DecomposeTransform splits a matrix into; starts at the identity
// values.
struct TransformParts {
    std::array<double, 2> translation{0.0, 0.0};
    double angle = 0.0; // degrees
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::array<double, 2> shear{0.0, 0.0};
    std::array<double, 2> perspective{0.0, 0.0};
};

// Splits m (row vectors, translation in the third row) into the parameters
// that LayerTransform builds from, for a matrix without pivot: m equals
// S K P R T(translation). Exactly one of the shears comes out 0; a negative
// determinant gives negative scales. Fails (false) when m's last diagonal
// value or the determinant of its linear part is within 1e-6 of 0, or m or a
// result is not finite; out is reset at the start, so a failure leaves at
// most the translation set.
bool DecomposeTransform(TransformParts& out, const QTransform& m);

} // namespace Ilvex::Document
