#include "document/shapes/ShapesLayer.h"

#include "datastorage/plane/BufferMgr.h"

namespace Ilvex::Document {

ShapesLayer::sDataHolder::sDataHolder() = default;

ShapesLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : RefCounted<MultiThreadedLocks>(), Tagged(), params(other.params), paths(other.paths),
      position(other.position), rendered(other.rendered)
{
}

ShapesLayer::sDataHolder::~sDataHolder() = default;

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
