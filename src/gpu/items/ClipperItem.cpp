#include "gpu/items/ClipperItem.h"

#include "gpu/Decoration.h"

#include <cmath>

namespace Ilvex::GPU {

namespace {

int alignDown8(double v)
{
    return int(std::floor(v / 8.0)) * 8;
}

} // namespace

ClipperItem::ClipperItem() = default;

// The design has no clip-shape class: the base clipper's shape list would
// stay empty, so it is not kept.
ClipperItem::~ClipperItem() = default;

void ClipperItem::SetBounds(const Detail::RectT<double>& bounds)
{
    bounds_ = bounds;
    flags_ |= BoundsStale;
}

void ClipperItem::SetTransform(const QTransform& transform)
{
    transform_ = transform;
    flags_ |= BoundsStale;
}

const Detail::RectT<double>& ClipperItem::TransformedBounds()
{
    if (flags_ & BoundsStale) {
        transformedBounds_ = bounds_.isEmpty() ? Detail::RectT<double>{0, 0, 0, 0} : TransformRect(transform_, bounds_);
        flags_ &= ~BoundsStale;
    }
    return transformedBounds_;
}

void ClipperItem::GetViewportRect(IRect& rect, const IRect& viewRect)
{
    if (bounds_.isEmpty())
        return;
    const Detail::RectT<double>& t = TransformedBounds();
    if (t.isEmpty())
        return;
    flags_ &= ~PrepareShapes;
    IRect r;
    if (flags_ & Inside) {
        r = IRect(alignDown8(std::floor(t.left) - 1), alignDown8(std::floor(t.top) - 1),
                  alignDown8(std::ceil(t.right)) + 8, alignDown8(std::ceil(t.bottom)) + 8);
    } else {
        r = viewRect; // an outside clip can hide any part of the view
    }
    if (rect.isEmpty())
        rect = r;
    else if (!r.isEmpty())
        rect = IRect(std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
                     std::max(rect.bottom, r.bottom));
}

void ClipperItem::DrawMask(FastViewport* /*viewport*/, const RectRegion& /*region*/)
{
    // Clip shapes would draw themselves here in list order; the base clipper
    // has none.
}

} // namespace Ilvex::GPU
