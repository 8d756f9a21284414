#include "document/shapes/TextLayer.h"

namespace Ilvex::Document {

TextLayer::sDataHolder::sDataHolder() = default;

TextLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : RefCounted<MultiThreadedLocks>(), Tagged(), text(other.text), styledText(other.styledText),
      position(other.position), rendered(other.rendered)
{
}

TextLayer::sDataHolder::~sDataHolder() = default;

TextLayer::TextLayer() : data(new sDataHolder)
{
    setObjectName(QStringLiteral("TextLayer"));
}

TextLayer::TextLayer(const TextLayer& src) : Layer(src), data(src.data) {}

TextLayer::~TextLayer() = default;

Scriptable* TextLayer::Clone() const
{
    return new TextLayer(*this);
}

const DataStorage::PixelPlane* TextLayer::GetPixels() const
{
    return &data->rendered;
}

void TextLayer::UpdateBounds(const IRect* changed)
{
    CalcContentBoundsOf(&data->rendered, changed);
}

void TextLayer::Accept(LayerVisitor& visitor)
{
    visitor.VisitTextLayer(this);
}

} // namespace Ilvex::Document
