/*
 * Keeps an owned list of overlay shapes, the rectangle they cover, and the flags that say which
 * derived data is out of date. Set-up runs from Reset through the add calls to RecalcBounds; later
 * changes go between BeginUpdate and EndUpdate, which emits the repaint request. Setters mostly
 * just raise stale flags, and Prepare does the costly work at the next paint: it maps the bounds,
 * converts the shapes and reports the old and new areas, after which Draw paints. Bounds exist
 * twice, in shape coordinates and in viewport pixels, so a new transform only needs the second
 * copy rebuilt.
 */
#include "gpu/Decoration.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/paths/VPaths.h"
#include "gpu/FastViewport.h"
#include "gpu/items/ClipperItem.h"
#include "gpu/DecorationShapes.h"
#include "gpu/decoration/ShapeImage.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::GPU {

// ---------------------------------------------------------------- shapes

cDecoShape::cDecoShape(Decoration* owner, int id, bool visible)
    : owner_(owner), id_(id), visible_(visible), style_(owner->GetStyle()),
      opacity_(owner->GetOpacity()), color_(owner->GetColor()), stipple_(owner->GetStipple()),
      width_(owner->GetWidth())
{
}

cDecoShape::~cDecoShape() = default;

// ------------------------------------------------------------ decoration

Decoration::Decoration() = default;

Decoration::~Decoration()
{
    deleteShapes();
}

// The list holds owning raw pointers, so it is emptied after the deletes; Reset goes on using it
// and must not find dangling entries.
void Decoration::deleteShapes()
{
    for (cDecoShape* s : shapes_)
        delete s;
    shapes_.clear();
}

void Decoration::Reset(int style, bool visible, int layer, float opacity)
{
    deleteShapes();
    // The flags are assigned, not merged, so the connected, updating and shown bits drop as well.
    // No Repaint goes out until SetConnected(true) is called again. lastDrawn_ is left alone on
    // purpose of erasing: the next Prepare still knows which area to repaint.
    flags_ = (visible ? FlagVisible : 0) | FlagResetting | FlagBoundsStale | FlagGeometryStale;
    layer_ = layer;
    style_ = style;
    opacity_ = opacity;
    color_ = Qt::black;
    stipple_ = 0x1ffff;
    width_ = 1.0;
    bounds_ = DRect();
    transformedBounds_ = DRect();
    transform_.reset();
}

// The stale flags stay set, so the transformed bounds are computed at first use. Dropping
// FlagResetting lets ClipperItemUpdated send repaints again.
void Decoration::RecalcBounds()
{
    recomputeShown();
    recomputeBounds();
    flags_ &= ~FlagResetting;
}

// The bracket is a single flag, not a depth count: the first EndUpdate closes it however many
// BeginUpdate calls came before.
void Decoration::BeginUpdate()
{
    flags_ |= FlagUpdating;
}

void Decoration::EndUpdate()
{
    flags_ &= ~FlagUpdating;
    recomputeShown();
    // The stale flag stays set: it also stands for the transformed bounds,
    // which are brought up to date when they are next needed.
    if (flags_ & FlagBoundsStale)
        recomputeBounds();
    // With no area remembered from an earlier paint, the whole viewport is asked for; otherwise
    // the areas Prepare reports are enough.
    if (flags_ & FlagConnected)
        emit Repaint(lastDrawn_.isEmpty());
}

// Shown means that the decoration is visible and at least one shape is too. The flag is a cached
// answer, so a change to the list or to a shape's visibility counts only after this has run.
void Decoration::recomputeShown()
{
    bool shown = false;
    if (flags_ & FlagVisible)
        shown = std::any_of(shapes_.begin(), shapes_.end(),
                            [](const cDecoShape* s) { return s->IsVisible(); });
    if (shown)
        flags_ |= FlagShown;
    else
        flags_ &= ~FlagShown;
}

void Decoration::recomputeBounds()
{
    DRect b;
    bool first = true;
    for (cDecoShape* s : shapes_) {
        const DRect sb = s->GetBounds();
        // Hidden shapes answer an empty rectangle. Merging its corners would stretch the union
        // towards a place where nothing is drawn.
        if (sb.isEmpty())
            continue;
        if (first) {
            b = sb;
            first = false;
        } else {
            b.left = std::min(b.left, sb.left);
            b.top = std::min(b.top, sb.top);
            b.right = std::max(b.right, sb.right);
            b.bottom = std::max(b.bottom, sb.bottom);
        }
    }
    // Bounds of 10,10 to 20,20 and 30,5 to 40,15 give 10,5 to 40,20. If no shape has bounds, the
    // result is the empty rectangle.
    bounds_ = b;
}

// Maps the stored union only; it does not ask the shapes again. That is why recomputeBounds has to
// run after a shape has changed, before this clears the flag.
void Decoration::updateTransformedBounds()
{
    if (!(flags_ & FlagBoundsStale))
        return;
    flags_ &= ~FlagBoundsStale;
    transformedBounds_ = bounds_.isEmpty() ? DRect() : TransformRect(transform_, bounds_);
}

DRect Decoration::GetBounds()
{
    updateTransformedBounds();
    return transformedBounds_;
}

// Returns true when there is something to repaint. Shapes that are shown but have empty bounds
// take the same way out as a hidden decoration, through the erase step at the end.
bool Decoration::Prepare(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect,
                         bool /*tickAdvanced*/, int* requestCounter)
{
    if (IsShown()) {
        updateTransformedBounds();
        if (!transformedBounds_.isEmpty()) {
            if (flags_ & FlagGeometryStale)
                prepareShapes(viewport, viewRect);
            // Returns at once unless preparing the shapes has raised the stale flag again.
            updateTransformedBounds();
            const DRect& b = transformedBounds_;
            const int left = int(std::floor(b.left)) - 1;
            const int top = int(std::floor(b.top)) - 1;
            const int right = int(std::ceil(b.right));
            const int bottom = int(std::ceil(b.bottom));
            IRect now;
            // Off view, now stays empty, but the area drawn last time is still handled below, so a
            // shape that moved out of view is erased.
            if (left < viewRect.right && right >= viewRect.left && top < viewRect.bottom &&
                bottom >= viewRect.top) {
                // Whole 8-pixel blocks, one pixel more to the left and above
                // for the rasteriser's pixel centres.
                now = IRect(left & ~7, top & ~7, (right & ~7) + 8, (bottom & ~7) + 8);
                // For a moment lastDrawn_ holds the old and new areas together. For example,
                // bounds from 10.3 to 20.2 give left 9 and right 21, which become the blocks 8 to
                // 24; the mask rounds negative values down as well.
                lastDrawn_ = lastDrawn_.isEmpty() ? now : lastDrawn_.united(now);
                if (requestCounter)
                    for (const cDecoShape* s : shapes_)
                        if (s->GetStyle() == 8)
                            ++*requestCounter;
            }
            bool changed = false;
            if (!lastDrawn_.isEmpty()) {
                // The old and the new area together are repainted.
                const IRect clipped = lastDrawn_.intersected(viewRect);
                if (!clipped.isEmpty()) {
                    dirty.add(clipped);
                    changed = true;
                }
            }
            if (!changed)
                changed = !now.isEmpty();
            // Narrows the union back to what is covered now; otherwise the remembered area would
            // grow with each move.
            lastDrawn_ = now;
            return changed;
        }
    }
    // Nothing to show: the area drawn last time is erased once.
    if (!lastDrawn_.isEmpty()) {
        const IRect clipped = lastDrawn_.intersected(viewRect);
        if (!clipped.isEmpty()) {
            dirty.add(clipped);
            // Forgotten only once it has been reported. An area wholly outside viewRect is kept
            // for a later call whose view meets it.
            lastDrawn_ = IRect();
            return true;
        }
    }
    return false;
}

void Decoration::prepareShapes(FastViewport* viewport, const IRect& viewRect)
{
    bool pending = false;
    for (cDecoShape* s : shapes_) {
        // The kind is tested first because the static_cast below does no check of its own.
        if (s->GetKind() == cDecoShape::KindImage) {
            // The image reports its own changed areas through the
            // decoration's bounds; its rectangles are not needed here.
            RectRegion scratch;
            // The call is made whatever pending already holds, so each image gets its turn in this
            // frame.
            pending |= static_cast<cShapeImage*>(s)->PrepareImage(viewport, scratch, viewRect);
        } else {
            s->Prepare(viewRect);
        }
    }
    if (pending) {
        // Texture cells remain to be uploaded: the images go on with them
        // at the next frame.
        if (viewport)
            viewport->Repaint(1);
        // Leaving FlagGeometryStale set is what makes the next Prepare come back here; the vector
        // shapes are then converted again too.
        return;
    }
    flags_ &= ~FlagGeometryStale;
}

bool Decoration::IntersectsRegion(const RectRegion& paintRegion) const
{
    if (!IsShown())
        return false;
    // The transformed bounds are a cache of the bounds and the transform.
    const DRect b = const_cast<Decoration*>(this)->GetBounds();
    // Needed before the growth below, which would turn an empty rectangle into one that can meet
    // the region.
    if (b.isEmpty())
        return false;
    const IRect r(int(std::floor(b.left)) - 1, int(std::floor(b.top)) - 1, int(std::ceil(b.right)) + 1,
                  int(std::ceil(b.bottom)) + 1);
    return paintRegion.intersects(r);
}

// Later shapes paint over earlier ones. The loop itself neither skips hidden shapes nor tests the
// region.
void Decoration::Draw(FastViewport* viewport, const RectRegion& paintRegion)
{
    for (cDecoShape* s : shapes_)
        s->Draw(viewport, paintRegion);
}

bool Decoration::HasGPUResources() const
{
    return std::any_of(shapes_.begin(), shapes_.end(), [](const cDecoShape* s) { return s->HasGPUResources(); });
}

void Decoration::ReleaseGPUResources(FastViewport* viewport)
{
    for (cDecoShape* s : shapes_)
        s->ReleaseGPUResources(viewport);
    markShapeChanged();
    // With this empty, the next EndUpdate on a connected decoration asks for a full repaint.
    lastDrawn_ = IRect();
}

// A linear search in which the first match wins, so a later shape with the same id cannot be
// reached. Id 0 marks a shape that cannot be addressed.
cDecoShape* Decoration::FindShape(int kind, int id) const
{
    if (id == 0)
        return nullptr;
    for (cDecoShape* s : shapes_) {
        if (s->GetId() == id && (kind == cDecoShape::KindAny || s->GetKind() == kind))
            return s;
    }
    return nullptr;
}

void Decoration::AddDots(const DPoint* points, int count, bool visible, int id)
{
    shapes_.push_back(new cShapeDots(this, id, visible, points, count));
}

void Decoration::AddLine(bool visible, int id, double x1, double y1, double x2, double y2)
{
    shapes_.push_back(new cShapeLine(this, id, visible, x1, y1, x2, y2));
}

void Decoration::SetLine(int id, double x1, double y1, double x2, double y2)
{
    // The search includes the kind, which makes the downcast valid; an id that belongs to a shape
    // of another kind is ignored.
    cShapeLine* s = findShapeOf<cShapeLine>(cDecoShape::KindLine, id);
    if (!s)
        return;
    s->Set(x1, y1, x2, y2);
    // Without this, EndUpdate could keep the old bounds and Prepare the old viewport points. No
    // signal is sent here; EndUpdate does that.
    markShapeChanged();
}

void Decoration::AddLines(const DPoint* points, int count, bool visible, int id)
{
    shapes_.push_back(new cShapeLines(this, id, visible, points, count));
}

void Decoration::SetLines(int id, const DPoint* points, int count)
{
    cShapeLines* s = findShapeOf<cShapeLines>(cDecoShape::KindLines, id);
    if (!s)
        return;
    // A null pointer or a count below 1 empties the shape.
    s->SetPoints(points, count);
    markShapeChanged();
}

void Decoration::AddPolyline(const DPoint* points, int count, bool visible, int id)
{
    shapes_.push_back(new cShapePolyline(this, id, visible, points, count));
}

void Decoration::SetPolyline(int id, const DPoint* points, int count)
{
    cShapePolyline* s = findShapeOf<cShapePolyline>(cDecoShape::KindPolyline, id);
    if (!s)
        return;
    s->SetPoints(points, count);
    markShapeChanged();
}

void Decoration::AddPie(const DPoint& centre, bool filled, bool visible, int id, double radius, double aspect,
                        double startAngle, double endAngle)
{
    shapes_.push_back(new cShapePie(this, id, visible, centre, filled, radius, aspect, startAngle, endAngle));
}

void Decoration::SetPie(int id, const DPoint& centre, bool filled, double radius, double aspect,
                        double startAngle, double endAngle)
{
    cShapePie* s = findShapeOf<cShapePie>(cDecoShape::KindPie, id);
    if (!s)
        return;
    s->Set(centre, filled, radius, aspect, startAngle, endAngle);
    markShapeChanged();
}

void Decoration::AddArea(bool filled, bool visible, int id, double left, double top, double right,
                         double bottom)
{
    shapes_.push_back(new cShapeArea(this, id, visible, filled, left, top, right, bottom));
}

void Decoration::SetArea(int id, bool filled, double left, double top, double right, double bottom)
{
    cShapeArea* s = findShapeOf<cShapeArea>(cDecoShape::KindArea, id);
    if (!s)
        return;
    // Takes inclusive corners, as AddArea does; the shape adds the extra pixel itself.
    s->Set(filled, left, top, right, bottom);
    markShapeChanged();
}

void Decoration::AddPath(const SharedPtr<DataStorage::VPaths>& paths, bool visible, int id)
{
    shapes_.push_back(new cShapePath(this, id, visible, paths));
}

void Decoration::SetPath(int id, const SharedPtr<DataStorage::VPaths>& paths)
{
    cShapePath* s = findShapeOf<cShapePath>(cDecoShape::KindPath, id);
    if (!s)
        return;
    s->Set(paths);
    markShapeChanged();
}

void Decoration::SetShapeVisible(int id, bool visible)
{
    cDecoShape* s = FindShape(cDecoShape::KindAny, id);
    // An unchanged value returns before the flags are touched, which avoids converting the
    // geometry again.
    if (!s || s->visible_ == visible)
        return;
    s->visible_ = visible;
    // Visibility alters the bounds, since a hidden shape adds nothing to the union. FlagShown
    // follows only at EndUpdate.
    markShapeChanged();
}

// Opacity, like colour and stipple below, moves no geometry, so nothing becomes stale and no
// repaint is requested here.
void Decoration::SetShapeOpacity(int id, float opacity)
{
    cDecoShape* s = FindShape(cDecoShape::KindAny, id);
    if (s && s->opacity_ != opacity)
        s->opacity_ = opacity;
}

void Decoration::SetShapeColor(int id, const QColor& color)
{
    cDecoShape* s = FindShape(cDecoShape::KindAny, id);
    if (s && s->color_ != color)
        s->color_ = color;
}

void Decoration::SetShapeStipple(int id, int stipple)
{
    cDecoShape* s = FindShape(cDecoShape::KindAny, id);
    if (s && s->stipple_ != stipple)
        s->stipple_ = stipple;
}

void Decoration::SetVisible(bool visible)
{
    if (bool(flags_ & FlagVisible) == visible)
        return;
    if (visible)
        flags_ |= FlagVisible;
    else
        flags_ &= ~FlagVisible;
    // Must come before the signal: a directly connected slot may call Prepare at once and would
    // read the old flag.
    recomputeShown();
    flags_ |= FlagBoundsStale;
    // Inside an update the signal is held back, because EndUpdate sends one for the whole group.
    if ((flags_ & FlagConnected) && !(flags_ & FlagUpdating))
        emit Repaint(true);
}

void Decoration::SetConnected(bool connected)
{
    if (connected)
        flags_ |= FlagConnected;
    else
        flags_ &= ~FlagConnected;
}

void Decoration::SetTransform(const QTransform& transform)
{
    transform_ = transform;
    // Viewport points depend on the transform, so they go stale too; bounds_ is in shape
    // coordinates and stays valid.
    flags_ |= FlagBoundsStale | FlagGeometryStale;
    if ((flags_ & FlagConnected) && !(flags_ & FlagUpdating) && (flags_ & FlagShown))
        emit Repaint(false);
}

// Works from cheap to costly: the transformed bounds and the clip reject most misses before the
// matrix is inverted and the shapes are asked.
std::vector<int> Decoration::HitTest(const DPoint& point, int mode)
{
    std::vector<int> ids;
    if (!IsShown())
        return ids;
    updateTransformedBounds();
    DRect b = transformedBounds_;
    if (clipper_ && !clipper_->Bounds().isEmpty()) {
        const DRect& clip = clipper_->TransformedBounds();
        if (clipper_->Flags() & ClipperItem::Inside) {
            // With an inside clip, only the part of the bounds within the clip can be hit.
            if (!b.isEmpty())
                b = b.intersected(clip);
        } else if (!b.isEmpty() && b.left >= clip.left && b.top >= clip.top && b.right <= clip.right &&
                   b.bottom <= clip.bottom) {
            // Drawn only outside a clip that covers all of it.
            return ids;
        }
    }
    // Left and top count as inside, right and bottom do not. Written as a negated test, it also
    // rejects NaN coordinates.
    if (b.isEmpty() || !(point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom))
        return ids;

    // Back to shape coordinates through the adjugate over the determinant.
    const QTransform& m = transform_;
    const double a11 = m.m22() * m.m33() - m.m23() * m.m32();
    const double a12 = m.m13() * m.m32() - m.m12() * m.m33();
    const double a13 = m.m12() * m.m23() - m.m13() * m.m22();
    const double a21 = m.m23() * m.m31() - m.m21() * m.m33();
    const double a22 = m.m11() * m.m33() - m.m13() * m.m31();
    const double a23 = m.m13() * m.m21() - m.m11() * m.m23();
    const double a31 = m.m21() * m.m32() - m.m22() * m.m31();
    const double a32 = m.m12() * m.m31() - m.m11() * m.m32();
    const double a33 = m.m11() * m.m22() - m.m12() * m.m21();
    const double det = m.m11() * a11 + m.m12() * a21 + m.m13() * a31;
    // A zero determinant means the transform flattens the plane, so no single shape point belongs
    // to the viewport point.
    if (det == 0.0 || !std::isfinite(det))
        return ids;
    // Scaling by 2 with a shift of 10,20 gives a determinant of 4, diagonal terms 0.5, 0.5 and 1,
    // and a last row of -5, -10, 1; viewport point 30,40 then comes back as 10,10.
    const QTransform inverse(a11 / det, a12 / det, a13 / det, a21 / det, a22 / det, a23 / det, a31 / det,
                             a32 / det, a33 / det);
    const DPoint local = MapPoint(inverse, point);
    for (cDecoShape* s : shapes_)
        s->HitTest(local, mode, ids);
    return ids;
}

bool Decoration::ProfileChanged()
{
    bool reacted = false;
    // Each shape must hear of the new profile, so the loop does not stop at the first one that
    // reacts.
    for (cDecoShape* s : shapes_)
        reacted |= s->ProfileChanged();
    if (reacted)
        markShapeChanged();
    return reacted;
}

// The clipper is not owned, so its early destruction would leave a dangling pointer; qFatal ends
// the program instead. Only the addresses are compared, as the object is already going away.
void Decoration::ClipperDestroyed(QObject* pObject)
{
    if (clipper_ && pObject == clipper_)
        qFatal("Clipper Item destroyed before disconnect from decoration\n");
}

// Nothing is marked stale: the clip limits where the shapes appear, not their geometry or bounds,
// and HitTest reads it afresh.
void Decoration::ClipperItemUpdated()
{
    if ((flags_ & FlagConnected) && !(flags_ & (FlagResetting | FlagUpdating)))
        emit Repaint(true);
}

} // namespace Ilvex::GPU
