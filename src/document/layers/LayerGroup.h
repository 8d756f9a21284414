#pragma once

// An ordered list of child layers; index 0 is the top layer, the last the
// bottom. The root of every document is one (id 0).

#include "document/layers/Layer.h"

#include <vector>

namespace Ilvex::Document {

class LayerGroup : public Layer {
    Q_OBJECT

public:
    using ptr_t = Scriptable::ptr<LayerGroup>;

    // Empty; object name "LayerGroup".
    LayerGroup();
    // The Layer copy; the children are shared (the vector is new).
    LayerGroup(const LayerGroup& src);
    ~LayerGroup() override;
    Scriptable* Clone() const override;

    std::vector<Layer::ptr_t> children;

    int GetLayerType() const override { return Type_Group; }
    int GetCapabilities() const override { return 0; }
    bool IsRendered() const override;
    void UpdateBounds(const IRect* changed) override;
    // Depth-first in stored order: a child's own id before its contents.
    const Layer::ptr_t& FindLayer(int id) const override;
    // The same search; every group on the way down is detached, the found
    // layer's own slot is returned undetached.
    Layer::ptr_t& FindLayerForWrite(int id) override;
    // Enter, the children (stored order or backwards) while not stopped,
    // leave (also after a stop inside).
    void Accept(LayerVisitor& visitor) override;

    // Inserts before the child anchorId (directly above it), after it when
    // where is 2, at the top when anchorId is 0 or no child has it. Returns
    // the index used.
    int InsertChild(const Layer::ptr_t& layer, int anchorId, int where);
    // Takes the first direct child with that id out of the list; null when
    // absent.
    Layer::ptr_t RemoveChild(int id);

    // The clipping stack the child id belongs to (the run of clipped
    // children above a base, then the base), in stored order; empty when
    // the child is not in a stack.
    void GetClippingGroupIds(int id, std::vector<int>& out) const;
    void GetClippingGroup(int id, std::vector<Layer*>& out) const;
};

} // namespace Ilvex::Document
