#include "gpu/decoration/ShapeImage.h"

namespace Ilvex::GPU {

// Interim bodies: the image shape gains its textures and outline next.

cShapeImage::cShapeImage(Decoration* owner, int id, bool visible, const DataStorage::PixelPlane& plane,
                         const IRect& sourceRect, const DPoint& origin)
    : cDecoShape(owner, id, visible)
{
    Set(plane, sourceRect, origin);
}
cShapeImage::~cShapeImage() = default;
DRect cShapeImage::GetBounds() { return DRect(); }
void cShapeImage::HitTest(const DPoint&, int, std::vector<int>&) {}
void cShapeImage::Prepare(const IRect&) {}
void cShapeImage::Draw(FastViewport*, const RectRegion&) {}
bool cShapeImage::ProfileChanged() { return false; }
bool cShapeImage::HasGPUResources() const { return false; }
void cShapeImage::ReleaseGPUResources(FastViewport*) {}
void cShapeImage::Set(const DataStorage::PixelPlane&, const IRect&, const DPoint& origin) { origin_ = origin; }
bool cShapeImage::PrepareImage(FastViewport*, RectRegion&, const IRect&) { return false; }

void Decoration::AddImage(const DataStorage::PixelPlane& plane, const IRect& sourceRect, const DPoint& origin,
                          bool visible, int id)
{
    shapes_.push_back(new cShapeImage(this, id, visible, plane, sourceRect, origin));
}

void Decoration::SetImage(int id, const DataStorage::PixelPlane& plane, const IRect& sourceRect,
                          const DPoint& origin)
{
    cShapeImage* s = findShapeOf<cShapeImage>(cDecoShape::KindImage, id);
    if (!s)
        return;
    s->Set(plane, sourceRect, origin);
    markShapeChanged();
}

} // namespace Ilvex::GPU
