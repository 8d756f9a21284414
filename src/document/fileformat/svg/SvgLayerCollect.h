#pragma once

// The save side's layer collection: a document's layer tree as a tree of
// SVGLayerStruct structures, each children list bottom layer first (the
// order in which SVG paints). The structures share the layers' shape and
// text data; only raster pixels are copied (the content bounds of each).

#include "datastorage/base/Rect.h"
#include "document/layers/Layer.h"

#include <deque>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat {

struct SVGLayerStruct;

class SvgLayerVisitor : public LayerVisitor {
public:
    explicit SvgLayerVisitor(const IRect& documentRect);
    ~SvgLayerVisitor() override;

    void EnterGroup(LayerGroup* group) override;
    void LeaveGroup(LayerGroup* group) override;
    void VisitRasterLayer(Layer* layer) override;
    void VisitShapesLayer(Layer* layer) override;
    void VisitTextLayer(Layer* layer) override;
    void VisitTextOnPathLayer(Layer* layer) override;

    std::shared_ptr<SVGLayerStruct> Root() const { return root_; }

private:
    std::shared_ptr<SVGLayerStruct> Make(Layer* layer, int kind);
    void Append(const std::shared_ptr<SVGLayerStruct>& s);

    std::deque<std::vector<std::shared_ptr<SVGLayerStruct>>*> open_;
    IRect documentRect_;
    std::shared_ptr<SVGLayerStruct> root_;
};

} // namespace Ilvex::Document::FileFormat
