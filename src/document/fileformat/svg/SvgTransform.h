#pragma once

// SVG transform lists ("transform", "gradientTransform") applied to a 3x3
// matrix in the row-vector convention: each item multiplies from the left,
// so the rightmost item acts on a point first and the incoming matrix last.
// Unreadable items are skipped one by one; an item whose product would not
// stay finite is skipped too.

#include <QByteArray>
#include <QTransform>

namespace Ilvex::Document::FileFormat {

// A matrix whose determinant is (nearly) 0 is taken as the identity first.
void ParseTransformList(QTransform& matrix, const QByteArray& text);

} // namespace Ilvex::Document::FileFormat
