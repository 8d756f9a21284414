#include "document/layers/PlaceTransformed.h"

#include "document/Logging.h"
#include "document/objects/PlaceChannel.h"
#include "document/transform/MatrixInverse.h"
#include "document/transform/TransformBounds.h"

#include "datastorage/base/Transform2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Ilvex::Document {

namespace {

bool isProjective(const QTransform& m)
{
    const double eps = double(1e-6f);
    return std::fabs(m.m13()) > eps || std::fabs(m.m23()) > eps || std::fabs(m.m33() - 1.0) > eps;
}

// A coordinate within 1e-6 of an integer is that integer: mapped corners of
// exact transforms carry rounding noise that must not add a pixel.
double snap(double v)
{
    const double r = std::round(v); // half away from zero
    return std::fabs(v - r) <= 1e-6 ? r : v;
}

} // namespace

bool PlaceTransformed(const IRect& source, const QTransform& m, bool clip, IRect& dest, ISize& canvas,
                      DPoint& newPosition, IPoint& copyOrigin)
{
    QTransform inverse;
    if (!InvertByCofactors(m, inverse)) {
        qCCritical(GetDocumentLogCategory(), "PlaceTransformed: the transform is singular or not finite");
        return false;
    }
    const DRect r(source.left, source.top, source.right, source.bottom);
    DRect box;
    if (clip && isProjective(m))
        box = TransformBounds(m, inverse, r, DRect(0.0, 0.0, canvas.width, canvas.height));
    else
        box = GPU::TransformRect(m, r);

    box = DRect(snap(box.left), snap(box.top), snap(box.right), snap(box.bottom));
    if (box.right == box.left)
        box.right = std::nextafter(box.right, std::numeric_limits<double>::infinity());
    if (box.bottom == box.top)
        box.bottom = std::nextafter(box.bottom, std::numeric_limits<double>::infinity());
    IRect d;
    if (!ToOuterIRect(box, d)) {
        qCCritical(GetDocumentLogCategory(), "PlaceTransformed: the transformed box (%g, %g, %g, %g) is out of range",
                   box.left, box.top, box.right, box.bottom);
        return false;
    }

    // 64 bits: document coordinates up to 2^30 plus sizes do not fit an int.
    std::int64_t ux = 0, uy = 0;
    std::int64_t w = canvas.width, h = canvas.height;
    DPoint pos(0.0, 0.0);
    if (!clip && !d.isEmpty()) {
        if (canvas.width > 0 && canvas.height > 0) {
            ux = std::min(d.left, 0);
            uy = std::min(d.top, 0);
            w = std::max<std::int64_t>(d.right, canvas.width) - ux;
            h = std::max<std::int64_t>(d.bottom, canvas.height) - uy;
            pos = DPoint(box.left < 0.0 ? box.left : 0.0, box.top < 0.0 ? box.top : 0.0);
        } else {
            // No document to cover: the storage is the rectangle, where it
            // is, so that storage pixels keep their document place.
            ux = d.left;
            uy = d.top;
            w = std::int64_t(d.right) - d.left;
            h = std::int64_t(d.bottom) - d.top;
            pos = DPoint(box.left, box.top);
        }
    }
    std::int64_t ox = std::int64_t(d.left) - ux, oy = std::int64_t(d.top) - uy;

    // Down to the tile grid; on two's-complement values the low six bits
    // are the distance to the next lower multiple of 64.
    const double fx = std::floor(pos.x), fy = std::floor(pos.y);
    const std::int64_t bx = std::int64_t(fx), by = std::int64_t(fy);
    const std::int64_t rx = bx & 63, ry = by & 63;
    w += rx;
    h += ry;
    ox += rx;
    oy += ry;
    pos = DPoint(double(bx - rx) + (pos.x - fx), double(by - ry) + (pos.y - fy));

    if (w > MaxPlacedSide || h > MaxPlacedSide) {
        qCCritical(GetDocumentLogCategory(),
                   "PlaceTransformed: a storage of %lld x %lld pixels is beyond the limit of %lld per side",
                   static_cast<long long>(w), static_cast<long long>(h), MaxPlacedSide);
        return false;
    }
    const auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (!fits(ox) || !fits(oy)) {
        qCCritical(GetDocumentLogCategory(), "PlaceTransformed: the content lies out of reach");
        return false;
    }
    dest = d;
    canvas = ISize(int(w), int(h));
    newPosition = pos;
    copyOrigin = IPoint(int(ox), int(oy));
    return true;
}

} // namespace Ilvex::Document
