#pragma once

// Turns a document's layer tree into the tree of compositing nodes. The
// walker meets each group's layers bottom first, so every node list comes
// out in the order of composition. Layers clipped onto the layer below them
// are gathered into clipping stacks when their group is left. The root group
// gets no node: its children are the top-level list. An empty group without
// masks gets a node only as the base of a stack.

#include "document/layers/Layer.h"
#include "document/scene/nodes/BaseNode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ilvex::Document::Detail {

class cGroupLayerSG;

using NodeList = std::vector<cBaseNodeSG::ptr_t>;

class BuildSceneGraph : public LayerVisitor {
public:
    // workList receives the top-level nodes, bottom first; it stays the
    // caller's.
    BuildSceneGraph(int colorModel, NodeList* workList);
    ~BuildSceneGraph() override;

    struct SavedGroup {
        SharedPtr<cGroupLayerSG> group;
        int pendingClipped = 0;
    };

    int colorModel = 0;
    NodeList* workList = nullptr;
    SharedPtr<cGroupLayerSG> currentGroup;
    int pendingClipped = 0; // clipped nodes of workList not yet stacked
    std::vector<SavedGroup> groupStack;

    void EnterGroup(LayerGroup* group) override;
    void LeaveGroup(LayerGroup* group) override;
    void VisitAdjustLayer(Layer* layer) override;
    void VisitRasterLayer(Layer* layer) override;
    void VisitShapesLayer(Layer* layer) override;
    void VisitTextLayer(Layer* layer) override;
    void VisitTextOnPathLayer(Layer* layer) override;

private:
    void append(cBaseNodeSG* node, const Layer* layer);
    int currentParentId() const;
    void formClipStacks();
    // Removes the nodes of empty groups without masks that no stack took as
    // its base.
    void dropEmptyGroups();
};

// The colour model code of a document's channel set (Gray 1, RGB 2, CMYK 3,
// Lab 4, Indexed 5, anything else 0); only the colour channels count.
int ColorModelOfChannels(std::uint32_t channelSet);

// Runs the builder over the root with the document's channel set; reserve
// is the size of the previous top-level list.
NodeList BuildNodeTree(LayerGroup& root, std::uint32_t channelSet, std::size_t reserve = 0);

// The node of the previous list that stands for the same layer: the first
// one with the node's layer id, taken only when it is of the same kind.
// atIndex receives its position (-1 when there is none).
cBaseNodeSG* FindPreviousNode(const NodeList& previous, const cBaseNodeSG& node, int* atIndex = nullptr);

// Sets every node of a new top-level list up against its previous node.
void SetupNodeList(const NodeList& nodes, const NodeList& previous, const DataStorage::PixelFormat& format,
                   const ISize& size, const DataStorage::ProfilePtr& profile);

} // namespace Ilvex::Document::Detail
