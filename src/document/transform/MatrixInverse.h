#pragma once

// The inverse of a 3 x 3 transform (QTransform layout, points as row vectors)
// by cofactors, and the finiteness test that guards every use of a matrix
// that came from parameters or files.

#include <QTransform>

namespace Ilvex::Document {

// Whether all nine values of m are finite.
bool IsFiniteMatrix(const QTransform& m);

// inverse[i][j] = cofactor[j][i] / det. Returns false, leaving out untouched,
// when m has a non-finite value, its determinant is 0 or not finite, or an
// entry of the inverse would not be finite: a singular matrix never hands out
// infinities or NaNs.
bool InvertByCofactors(const QTransform& m, QTransform& out);

} // namespace Ilvex::Document
