/*
 * Turns a walk over the layer tree into a matching tree of structures for the writer. Entering a
 * group pushes its children list on a stack, each layer visited meanwhile is appended to the list
 * on top, and leaving the group pops it, so enter and leave calls must pair up. The group with id
 * 0 becomes the root, which is what the caller picks up after the walk.
 */
#include "document/fileformat/svg/SvgLayerCollect.h"

#include "document/combine/LayerCombiner.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/layers/LayerGroup.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <cmath>

namespace Ilvex::Document::FileFormat {

SvgLayerVisitor::SvgLayerVisitor(const IRect& documentRect)
    : LayerVisitor(true, false), documentRect_(documentRect)
{
}

SvgLayerVisitor::~SvgLayerVisitor() = default;

std::shared_ptr<SVGLayerStruct> SvgLayerVisitor::Make(Layer* layer, int kind)
{
    auto s = std::make_shared<SVGLayerStruct>();
    s->layerId = std::uint32_t(layer->id);
    s->kind = kind;
    s->name = layer->name;
    // Rounds down, so -0.5 gives -1, not 0. The clamp keeps the cast to int in range, and an
    // infinite or NaN coordinate becomes 0.
    const double x = std::floor(layer->position.x);
    const double y = std::floor(layer->position.y);
    s->position = IPoint(std::isfinite(x) ? int(std::clamp(x, -1e9, 1e9)) : 0,
                         std::isfinite(y) ? int(std::clamp(y, -1e9, 1e9)) : 0);
    s->bounds = layer->GetBounds();
    // The picture has no layer effects: the content's opacity, fill included.
    s->opacity = layer->combiner ? double(layer->combiner->GetContentOpacity()) : 1.0;
    s->hidden = (layer->flags & Layer::Flag_Visible) == 0;
    return s;
}

void SvgLayerVisitor::Append(const std::shared_ptr<SVGLayerStruct>& s)
{
    if (!open_.empty())
        open_.back()->push_back(s);
}

void SvgLayerVisitor::EnterGroup(LayerGroup* group)
{
    std::shared_ptr<SVGLayerStruct> s = Make(group, SVGLayerStruct::Group);
    if (group->id == 0)
        root_ = s;
    else
        Append(s);
    // The address stays good while the parent's list grows: that moves shared pointers, not the
    // structure they hold.
    open_.push_back(&s->children);
}

void SvgLayerVisitor::LeaveGroup(LayerGroup*)
{
    if (!open_.empty())
        open_.pop_back();
}

void SvgLayerVisitor::VisitRasterLayer(Layer* layer)
{
    const DataStorage::PixelPlane* source = layer->GetPixels();
    if (!source)
        return;
    std::shared_ptr<SVGLayerStruct> s = Make(layer, SVGLayerStruct::Image);
    IRect b = s->bounds;
    // Without content bounds the whole document rectangle is copied instead.
    if (b.right <= b.left || b.bottom <= b.top)
        b = documentRect_;
    s->bounds = b;
    // The copied plane starts at the content's corner, so the position moves by it: a layer at
    // (10, 20) with bounds from (5, 5) is placed at (15, 25).
    s->position = IPoint(s->position.x + b.left, s->position.y + b.top);
    auto plane = DataStorage::PixelPlane::ptr_t(new DataStorage::PixelPlane(
        source->channelMask(0x7ffffffe), source->channelType(ChannelId(0)), ISize(b.right - b.left, b.bottom - b.top),
        source->profile()));
    plane->copyFrom(*source, source->channelMask(0x7ffffffe), b, IPoint(0, 0));
    s->pixels = plane;
    Append(s);
}

void SvgLayerVisitor::VisitShapesLayer(Layer* layer)
{
    std::shared_ptr<SVGLayerStruct> s = Make(layer, SVGLayerStruct::Shapes);
    s->shapeData = static_cast<ShapesLayer*>(layer)->data;
    Append(s);
}

void SvgLayerVisitor::VisitTextLayer(Layer* layer)
{
    std::shared_ptr<SVGLayerStruct> s = Make(layer, SVGLayerStruct::Text);
    s->textData = static_cast<TextLayer*>(layer)->data;
    Append(s);
}

void SvgLayerVisitor::VisitTextOnPathLayer(Layer* layer)
{
    std::shared_ptr<SVGLayerStruct> s = Make(layer, SVGLayerStruct::TextOnPath);
    s->textOnPathData = static_cast<TextOnPathLayer*>(layer)->data;
    Append(s);
}

} // namespace Ilvex::Document::FileFormat
