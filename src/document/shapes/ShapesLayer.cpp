#include "document/shapes/ShapesLayer.h"

#include "datastorage/plane/BufferMgr.h"

#include <QColor>

#include <cmath>

namespace Ilvex::Document {

namespace {

// Offsets that differ by less than single precision tells apart count as
// the same.
constexpr double kOffsetTolerance = 9.999999974752427e-07;

} // namespace

bool GradientFillParams::operator==(const GradientFillParams& o) const
{
    return Type == o.Type && Opacity == o.Opacity && BlendMode == o.BlendMode && Reverse == o.Reverse &&
           Dither == o.Dither && std::fabs(OffsetX - o.OffsetX) < kOffsetTolerance &&
           std::fabs(OffsetY - o.OffsetY) < kOffsetTolerance && Angle == o.Angle && Scale == o.Scale;
}

bool SameGradient(const GradientData& a, const GradientData& b)
{
    if (a.smooth != b.smooth || a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const GradientPoint& p = a.points[i];
        const GradientPoint& q = b.points[i];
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
    return std::max(1.0f, float(stroke.Width) * reach);
}

ShapesLayer::sDataHolder::sDataHolder() = default;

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

LayerTransform ShapesLayer::sDataHolder::GetLayerTransform(ScratchBuffers& scratch) const
{
    const DRect box = paths ? paths->boundingRect(scratch) : DRect();
    if (!(box.right > box.left) || !(box.bottom > box.top))
        return LayerTransform();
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

LayerTransform ShapesLayer::GetTransform(ScratchBuffers& scratch) const
{
    return data->GetLayerTransform(scratch);
}

const DataStorage::PixelPlane* ShapesLayer::GetPixels() const
{
    return &data->rendered;
}

void ShapesLayer::Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags)
{
    Layer::Move(delta, canvas, scratch, flags);
}

void ShapesLayer::ApplyTransform(const Layer&, const LayerTransform&, const ISize&, ScratchBuffers&, unsigned,
                                 DataStorage::ProgressData*)
{
}

void ShapesLayer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    Layer::Validate(doc, onlyIfStale);
}

void ShapesLayer::sDataHolder::UpdateBounds(Layer&, const LayerTransform&, ScratchBuffers&) {}

void ShapesLayer::sDataHolder::Render(const ISize*, ScratchBuffers&, RectRegion*) {}

void ShapesLayer::sDataHolder::MakeSafe() {}

void ShapesLayer::UpdateBounds(const IRect* changed)
{
    CalcContentBoundsOf(&data->rendered, changed);
}

void ShapesLayer::Accept(LayerVisitor& visitor)
{
    visitor.VisitShapesLayer(this);
}

TextOnPathLayer::sDataHolder::sDataHolder() = default;

TextOnPathLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : RefCounted<MultiThreadedLocks>(), Tagged(), text(other.text), styledText(other.styledText),
      startOffset(other.startOffset), baselineShift(other.baselineShift), path(other.path),
      rendered(other.rendered), position(other.position)
{
}

TextOnPathLayer::sDataHolder::~sDataHolder() = default;

TextOnPathLayer::TextOnPathLayer() : data(new sDataHolder)
{
    setObjectName(QStringLiteral("TextOnPathLayer"));
}

TextOnPathLayer::TextOnPathLayer(const TextOnPathLayer& src) : Layer(src), data(src.data) {}

TextOnPathLayer::~TextOnPathLayer() = default;

Scriptable* TextOnPathLayer::Clone() const
{
    return new TextOnPathLayer(*this);
}

const DataStorage::PixelPlane* TextOnPathLayer::GetPixels() const
{
    return &data->rendered;
}

void TextOnPathLayer::UpdateBounds(const IRect* changed)
{
    CalcContentBoundsOf(&data->rendered, changed);
}

void TextOnPathLayer::Accept(LayerVisitor& visitor)
{
    visitor.VisitTextOnPathLayer(this);
}

} // namespace Ilvex::Document
