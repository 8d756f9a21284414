/*
 * Defines how shape fills and strokes are compared and limited, and how a shapes layer is placed,
 * moved and transformed. The layer's state sits in a holder that copies of the layer share, so the
 * layer's methods detach it before writing. The holder keeps the paths with their box at (0, 0)
 * and stores the shape's place separately as position and params. The layer's own position is that
 * position minus the stroke margin, so code that changes one must set the other. Moves and
 * transforms update the placement first and then call Render, which reads it to redraw the raster.
 */
#include "document/shapes/ShapesLayer.h"

#include "document/model/DocumentData.h"

#include "datastorage/plane/BufferMgr.h"

#include "datastorage/base/Transform2D.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Ilvex::Document {

namespace {

// Offsets that differ by less than single precision can tell apart count as
// the same.
constexpr double kOffsetTolerance = 9.999999974752427e-07;

// The safe form of values read from files: the stroke panel's widest pen,
// dash entries up to the same length in pen widths, gradient offsets of a
// thousand rectangles and angles of a thousand turns (both far beyond what
// anything draws differently).
constexpr int kMaxStrokeWidth = 1000;
constexpr double kMaxDash = 1000.0;
constexpr double kOffsetLimit = 1000.0;
constexpr double kAngleLimit = 360000.0;

} // namespace

bool GradientFillParams::operator==(const GradientFillParams& o) const
{
    // The tolerance makes this equality non-transitive: offsets 0 and 0.8e-6 match, as do 0.8e-6
    // and 1.6e-6, but 0 and 1.6e-6 do not.
    return Type == o.Type && Opacity == o.Opacity && BlendMode == o.BlendMode && Reverse == o.Reverse &&
           Dither == o.Dither && std::fabs(OffsetX - o.OffsetX) < kOffsetTolerance &&
           std::fabs(OffsetY - o.OffsetY) < kOffsetTolerance && Angle == o.Angle && Scale == o.Scale &&
           Aspect == o.Aspect;
}

bool SameGradient(const GradientData& a, const GradientData& b)
{
    // The sizes must match before the loop, which indexes both lists with one counter.
    if (a.smooth != b.smooth || a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const GradientPoint& p = a.points[i];
        const GradientPoint& q = b.points[i];
        // The negated comparison makes a NaN position count as different; a plain >= test would
        // let it pass as equal.
        if (!(std::fabs(p.position - q.position) < 1e-6f) || p.colorEnabled != q.colorEnabled ||
            p.opacityEnabled != q.opacityEnabled || p.opacity != q.opacity || !p.color.IsEqual(q.color))
            return false;
    }
    return true;
}

FillData::FillData() : Color(QColor(Qt::black)) {}

bool FillData::operator==(const FillData& o) const
{
    return Mode == o.Mode && Color.IsEqual(o.Color) && SameGradient(Gradient, o.Gradient) && Params == o.Params &&
           AlignWithLayer == o.AlignWithLayer;
}

StrokeData::StrokeData() : Color(QColor(Qt::black)) {}

bool StrokeData::operator==(const StrokeData& o) const
{
    // The dash pattern is compared even when Style does not draw it, so two strokes that look
    // alike can still be unequal.
    return Mode == o.Mode && Style == o.Style && DashPattern == o.DashPattern && Reserved == o.Reserved &&
           CapStyle == o.CapStyle && JoinStyle == o.JoinStyle && Width == o.Width && Color.IsEqual(o.Color) &&
           Opacity == o.Opacity;
}

float StrokeMargin(const StrokeData& stroke)
{
    if (stroke.Mode == 0 || stroke.Width <= 0)
        return 0.0f;
    // A miter reaches at most the pen's miter limit (2) times the width out.
    const bool flush = stroke.JoinStyle == Qt::BevelJoin || stroke.JoinStyle == Qt::RoundJoin;
    const float reach = flush ? 0.5f : 2.0f;
    // A width of 10 gives 5 for round or bevel joins and 20 for a miter. A width of 1 with a round
    // join would give 0.5 and is raised to 1.
    return std::max(1.0f, float(stroke.Width) * reach);
}

// Position, size and the matrices of the target stay as they were, so its matrices do not match
// the new values until SetGeometry is called, as GetLayerTransform does on its copy.
void CopyPlacement(LayerTransform& to, const LayerTransform& from)
{
    to.angle = from.angle;
    to.scaleX = from.scaleX;
    to.scaleY = from.scaleY;
    to.shear = from.shear;
    to.perspective = from.perspective;
}

bool MakeSafe(FillData& fill, StrokeData& stroke)
{
    bool changed = false;
    auto clampInt = [&](int& v, int lo, int hi) {
        const int c = std::clamp(v, lo, hi);
        changed |= c != v;
        v = c;
    };
    // Non-finite values take the default; finite ones are limited to the
    // range (NaN compares unequal, so the test below catches it).
    auto clampReal = [&](auto& v, double lo, double hi, double fallback) {
        using T = std::remove_reference_t<decltype(v)>;
        // Finiteness is tested first because std::clamp hands a NaN straight back. It also means
        // infinity takes the fallback, not the nearest limit: a dash entry of 5000 becomes 1000,
        // an infinite one becomes 1.
        const T c = std::isfinite(double(v)) ? T(std::clamp(double(v), lo, hi)) : T(fallback);
        if (!(c == v))
            changed = true;
        v = c;
    };
    clampInt(fill.Params.Opacity, 0, 100);
    clampReal(fill.Params.Scale, GradientFillParams::MinScale, GradientFillParams::MaxScale, 1.0);
    clampReal(fill.Params.OffsetX, -kOffsetLimit, kOffsetLimit, 0.0);
    clampReal(fill.Params.OffsetY, -kOffsetLimit, kOffsetLimit, 0.0);
    clampReal(fill.Params.Angle, -kAngleLimit, kAngleLimit, 0.0);
    clampReal(fill.Params.Aspect, GradientFillParams::MinAspect, GradientFillParams::MaxAspect, 1.0);
    clampInt(stroke.Width, 0, kMaxStrokeWidth);
    clampInt(stroke.Opacity, 0, 100);
    for (float& d : stroke.DashPattern)
        clampReal(d, 0.0, kMaxDash, 1.0);
    return changed;
}

namespace {
ShapePanelMaker shapePanelMaker = nullptr;
} // namespace

void SetShapePanelMaker(ShapePanelMaker maker)
{
    shapePanelMaker = maker;
}

BaseAutomationUI* MakeShapePanel(Layer* layer)
{
    return shapePanelMaker && layer ? shapePanelMaker(layer) : nullptr;
}

bool PlaneAgrees(const DataStorage::PixelPlane& plane, const DocumentData& doc)
{
    // The mask keeps bits 1 to 17. ConvertPlaneTo must use the same one, or a plane it has just
    // converted could still disagree and be converted again at each full Validate.
    const std::uint32_t wanted = doc.channelSet & 0x3fffeu;
    return plane.commonType() == doc.channelType && plane.channelMask(0x3fffeu) == wanted &&
           plane.profile() == doc.profile;
}

void ConvertPlaneTo(DataStorage::PixelPlane& plane, const DocumentData& doc)
{
    const std::uint32_t wanted = doc.channelSet & 0x3fffeu;
    DataStorage::PixelPlane converted(wanted, doc.channelType, plane.size(), doc.profile);
    // An empty plane has nothing to copy, but it still takes on the document's channels, type and
    // profile.
    if (plane.width() > 0 && plane.height() > 0)
        converted.convertFrom(plane, plane.rect(), IPoint{0, 0});
    plane = std::move(converted);
}

ShapesLayer::sDataHolder::sDataHolder() = default;

// The bases are default-constructed, so the copy counts its own references, not those of the
// source. Detaching relies on this constructor: a new field must be added to the list, or it falls
// back to its default as soon as a shared layer is edited.
ShapesLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : RefCounted<MultiThreadedLocks>(), Tagged(), params(other.params), paths(other.paths), fill(other.fill),
      stroke(other.stroke), position(other.position), rendered(other.rendered)
{
}

ShapesLayer::sDataHolder::~sDataHolder() = default;

float ShapesLayer::sDataHolder::GetStrokeMargin() const
{
    return StrokeMargin(stroke);
}

void ShapesLayer::sDataHolder::MakeSafe()
{
    // The qualified name is needed, since the plain one would find this member function, which
    // takes no arguments.
    Document::MakeSafe(fill, stroke);
}

void ShapesLayer::sDataHolder::UpdateBounds(Layer& layer, const LayerTransform& placement, ScratchBuffers& scratch)
{
    // Must come before the margin is taken, because limiting the stroke width changes the margin.
    MakeSafe();
    const double m = GetStrokeMargin();
    const DRect b = paths ? paths->boundingRect(scratch) : DRect();
    // Written as negations so that a box with NaN edges counts as empty too.
    if (!(b.right > b.left) || !(b.bottom > b.top)) {
        position = DPoint{0.0, 0.0};
        layer.SetPosition(DPoint{-m, -m});
        return;
    }
    if (b.left != 0.0 || b.top != 0.0) {
        // Other holders may share these paths; translating them without detaching would shift
        // those shapes as well.
        paths.detach();
        paths->translate(DPoint{-b.left, -b.top});
    }
    DPoint p{b.left, b.top};
    if (placement.size[0] > 0.0 && placement.size[1] > 0.0) {
        // This maps the box as it was before the paths moved back. With a placement that only
        // shifts by (100, 100) and an edited box starting at (10, 20), the shape stays at (110,
        // 120); the moved box would make it jump to (100, 100). Without a placement size, the path
        // coordinates themselves serve as the document position.
        const DRect placed = GPU::TransformRect(placement.matrix, b);
        p = DPoint{placed.left, placed.top};
    }
    if (p.x != position.x || p.y != position.y)
        position = p;
    layer.SetPosition(DPoint{position.x - m, position.y - m});
}

LayerTransform ShapesLayer::sDataHolder::GetLayerTransform(ScratchBuffers& scratch) const
{
    const DRect box = paths ? paths->boundingRect(scratch) : DRect();
    if (!(box.right > box.left) || !(box.bottom > box.top))
        return LayerTransform();
    // params supplies only the seven placement values; SetGeometry adds position and size and
    // brings the matrices up to date.
    LayerTransform xf = params;
    xf.SetGeometry(position, box.width(), box.height());
    return xf;
}

ShapesLayer::ShapesLayer() : data(new sDataHolder)
{
    setObjectName(QStringLiteral("ShapesLayer"));
}

ShapesLayer::ShapesLayer(const ShapesLayer& src) : Layer(src), data(src.data) {}

ShapesLayer::~ShapesLayer() = default;

Scriptable* ShapesLayer::Clone() const
{
    return new ShapesLayer(*this);
}

BaseAutomationUI* ShapesLayer::CreateUI(const UIContext&)
{
    return MakeShapePanel(this);
}

LayerTransform ShapesLayer::GetTransform(ScratchBuffers& scratch) const
{
    return data->GetLayerTransform(scratch);
}

const DataStorage::PixelPlane* ShapesLayer::GetPixels() const
{
    // The pointer reaches into the current holder, so fetch it again after any call that may
    // detach data.
    return &data->rendered;
}

void ShapesLayer::Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags)
{
    Layer::Move(delta, canvas, scratch, flags);
    InvalidateBounds();
    if (!data)
        return;
    data.detach();
    // The same delta goes to the holder's position as to the layer, which keeps the two exactly
    // one margin apart.
    data->position = DPoint{data->position.x + delta.x, data->position.y + delta.y};
    // A gradient that spans the document stays where it is while the shape
    // moves over it; everything else moves with the layer's pixels.
    if (data->fill.Mode == 2 && !data->fill.AlignWithLayer)
        data->Render(&canvas, scratch, nullptr);
}

// Position and placement values are worked out from source on each call, not from this layer's
// last result, so repeated calls during one interactive transform do not add up.
void ShapesLayer::ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize& canvas,
                                 ScratchBuffers& scratch, unsigned, DataStorage::ProgressData*)
{
    if (!(xf.size[0] > 0.0) || !(xf.size[1] > 0.0))
        return;
    const auto* from = qobject_cast<const ShapesLayer*>(&source);
    if (!from || !from->data || !data)
        return;
    const sDataHolder& src = *from->data;
    const LayerTransform p0 = src.GetLayerTransform(scratch);
    const DRect box(0.0, 0.0, p0.size[0], p0.size[1]);

    InvalidateBounds();
    // This layer may still share its holder with source; detaching keeps src unchanged while d is
    // written.
    data.detach();
    sDataHolder& d = *data;
    d.MakeSafe();
    const double m = d.GetStrokeMargin();
    auto placeAt = [&](const QTransform& matrix) {
        const DRect placed = GPU::TransformRect(matrix, box);
        d.position = DPoint{placed.left, placed.top};
        SetPosition(DPoint{d.position.x - m, d.position.y - m});
    };

    const std::uint32_t* direct = scratch.GetRawBuffer(QStringLiteral("DirectXForm"), 1, false);
    if (direct && *direct != 0) {
        placeAt(xf.matrix);
        CopyPlacement(d.params, xf);
    } else {
        // QTransform applies the left factor first: local to document, then relative to
        // xf.position, then through xf. With xf.position at (100, 50), a point that the source
        // places at (130, 70) enters xf.matrix as (30, 20).
        const QTransform k = p0.matrix * QTransform::fromTranslate(-xf.position.x, -xf.position.y) * xf.matrix;
        placeAt(k);
        // A pure rotation keeps the source's scale, shear and perspective
        // exactly; anything else is read back from the composite matrix.
        constexpr double tol = 9.999999974752427e-07;
        const bool rotationOnly = std::fabs(xf.scaleX - 1.0) < tol && std::fabs(xf.scaleY - 1.0) < tol &&
                                  std::fabs(xf.shear[0]) < tol && std::fabs(xf.shear[1]) < tol &&
                                  std::fabs(xf.perspective[0]) < tol && std::fabs(xf.perspective[1]) < tol;
        if (rotationOnly) {
            CopyPlacement(d.params, src.params);
            // The angles simply add, without wrapping: 350 turned by 20 is stored as 370.
            d.params.angle = src.params.angle + xf.angle;
        } else {
            TransformParts parts;
            // The leading translation makes the source's pivot the origin of the matrix that is
            // taken apart. If that fails, the default parts are used; position is already set by
            // placeAt either way.
            if (!DecomposeTransform(parts, QTransform::fromTranslate(p0.pivot.x, p0.pivot.y) * k))
                parts = TransformParts();
            d.params.angle = float(parts.angle);
            d.params.scaleX = parts.scaleX;
            d.params.scaleY = parts.scaleY;
            d.params.shear = parts.shear;
            d.params.perspective = parts.perspective;
        }
    }
    d.Render(&canvas, scratch, nullptr);
    // Repeated because Render has rewritten the raster since the first call, and bounds taken from
    // the earlier pixels must not survive.
    InvalidateBounds();
}

void ShapesLayer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    Layer::Validate(doc, onlyIfStale);
    if (onlyIfStale || !data)
        return;
    // The check runs on copies, so a layer that needs no change returns without detaching and goes
    // on sharing its holder.
    FillData fill = data->fill;
    StrokeData stroke = data->stroke;
    const bool unsafe = MakeSafe(fill, stroke);
    const bool agrees = PlaneAgrees(data->rendered, doc);
    if (!unsafe && agrees)
        return;
    data.detach();
    if (unsafe) {
        data->fill = fill;
        data->stroke = stroke;
    }
    if (!agrees)
        ConvertPlaneTo(data->rendered, doc);
}

void ShapesLayer::UpdateBounds(const IRect* changed)
{
    // The bounds come from the rendered pixels, not the paths, so they take in the stroke and are
    // only as current as the last render.
    CalcContentBoundsOf(&data->rendered, changed);
}

void ShapesLayer::Accept(LayerVisitor& visitor)
{
    visitor.VisitShapesLayer(this);
}

} // namespace Ilvex::Document
