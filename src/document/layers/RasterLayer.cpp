/*
 * Keeps the layer's pixel plane and its content bounds in step. Both ways to replace the plane
 * invalidate the bounds first, and UpdateBounds works them out again from the current plane.
 */
#include "document/layers/RasterLayer.h"

namespace Ilvex::Document {

RasterLayer::RasterLayer()
{
    setObjectName(QStringLiteral("RasterLayer"));
}

RasterLayer::RasterLayer(const RasterLayer& src) : Layer(src), pixels(src.pixels) {}

RasterLayer::~RasterLayer() = default;

Scriptable* RasterLayer::Clone() const
{
    return new RasterLayer(*this);
}

void RasterLayer::UpdateBounds(const IRect* changed)
{
    CalcContentBoundsOf(pixels.get(), changed);
}

const DataStorage::PixelPlane* RasterLayer::GetPixels() const
{
    // Without a plane the base class decides what callers get.
    return pixels ? pixels.get() : Layer::GetPixels();
}

void RasterLayer::Accept(LayerVisitor& visitor)
{
    visitor.VisitRasterLayer(this);
}

void RasterLayer::SetPixels(const PlanePtr& plane)
{
    InvalidateBounds();
    pixels = plane && plane->width() > 0 && plane->height() > 0 ? plane : PlanePtr();
}

RasterLayer::PlanePtr& RasterLayer::GetPixelsForWrite()
{
    // Done before the reference leaves, since a later write through it goes unnoticed here.
    InvalidateBounds();
    return pixels;
}

} // namespace Ilvex::Document
