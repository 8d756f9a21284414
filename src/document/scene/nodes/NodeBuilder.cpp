#include "document/scene/nodes/NodeBuilder.h"

#include "document/layers/AdjustLayer.h"
#include "document/layers/ColorModel.h"
#include "document/layers/LayerGroup.h"
#include "document/scene/nodes/AdjustNode.h"
#include "document/scene/nodes/ClipNode.h"
#include "document/scene/nodes/GroupNode.h"
#include "document/scene/nodes/PixelLayerNodes.h"

#include <algorithm>
#include <utility>

namespace Ilvex::Document::Detail {

namespace {

bool layerClipped(const cBaseNodeSG& node)
{
    const Layer* layer = node.boundLayer.data();
    return layer && layer->IsClipped();
}

} // namespace

BuildSceneGraph::BuildSceneGraph(int colorModel_, NodeList* workList_)
    // Groups are entered before their children, which come bottom first.
    : LayerVisitor(true, false),
      colorModel(colorModel_),
      workList(workList_)
{
}

BuildSceneGraph::~BuildSceneGraph() = default;

int BuildSceneGraph::currentParentId() const { return currentGroup ? currentGroup->layerId : 0; }

void BuildSceneGraph::append(cBaseNodeSG* node, const Layer* layer)
{
    workList->push_back(cBaseNodeSG::ptr_t(node));
    if (layer->IsClipped())
        ++pendingClipped;
}

void BuildSceneGraph::EnterGroup(LayerGroup* group)
{
    // The document's root has no node; its children are the top level.
    if (group->id == 0)
        return;
    // A clipped group counts in the list that will hold its node.
    if (group->IsClipped())
        ++pendingClipped;
    groupStack.push_back({currentGroup, pendingClipped});
    SharedPtr<cGroupLayerSG> node(new cGroupLayerSG(currentParentId(), group->id, group));
    node->restartIndex = -1;
    workList->push_back(cBaseNodeSG::ptr_t(node.get()));
    // The group node keeps the parent's list while its children gather in
    // the (now empty) working list.
    std::swap(*workList, node->children);
    currentGroup = node;
    pendingClipped = 0;
}

// Gathers runs of clipped nodes, from the top of the list down, into
// stacks over the nearest unclipped node below them. A clipped node with no
// unclipped node beneath stays as it is and composites unclipped.
void BuildSceneGraph::formClipStacks()
{
    NodeList& list = *workList;
    int b = int(list.size());
    while (b > 0 && pendingClipped >= 1) {
        const int j = b - 1;
        if (!layerClipped(*list[j])) {
            b = j;
            continue;
        }
        if (b < 2)
            break;
        int i = j - 1;
        while (i >= 0 && layerClipped(*list[i]))
            --i;
        if (i < 0)
            break;
        NodeList members(list.begin() + i + 1, list.begin() + b);
        const int count = int(members.size());
        cBaseNodeSG::ptr_t stack(new cClippingMaskSG(currentParentId(), list[i], std::move(members)));
        list[i] = stack;
        list.erase(list.begin() + i + 1, list.begin() + b);
        pendingClipped -= count;
        b = i;
    }
}

void BuildSceneGraph::LeaveGroup(LayerGroup* group)
{
    formClipStacks();
    dropEmptyGroups();
    if (group->id == 0 || !currentGroup || currentGroup->layerId != group->id)
        return;
    // The group node receives its stacked children; the working list holds
    // the parent's list again, this group's node last.
    std::swap(*workList, currentGroup->children);
    const bool empty = currentGroup->children.empty();
    SavedGroup saved = std::move(groupStack.back());
    groupStack.pop_back();
    currentGroup = std::move(saved.group);
    pendingClipped = saved.pendingClipped;
    // An empty group without masks draws nothing and gets no node, unless
    // layers clipped to it follow: then it is their base, with nothing to
    // clip to, and hides them. Whether they follow is known when the
    // parent's stacks are formed; a clipped one is dropped now.
    if (empty && !group->mask && !group->vectorMask && !workList->empty() && group->IsClipped()) {
        workList->pop_back();
        if (pendingClipped > 0)
            --pendingClipped;
    }
}

void BuildSceneGraph::dropEmptyGroups()
{
    NodeList& list = *workList;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const cBaseNodeSG::ptr_t& node) {
                                  if (node->kind != cBaseNodeSG::Kind_Group)
                                      return false;
                                  const Layer* layer = node->boundLayer.data();
                                  return static_cast<const cGroupLayerSG&>(*node).children.empty() && layer &&
                                         !layer->mask && !layer->vectorMask;
                              }),
               list.end());
}

void BuildSceneGraph::VisitAdjustLayer(Layer* layer)
{
    auto* adjust = qobject_cast<AdjustLayer*>(layer);
    // An adjustment the document's colour model cannot take is left out,
    // and so is its clipped flag.
    if (!adjust || !adjust->adjustment || !adjust->adjustment->IsCompatible(colorModel))
        return;
    append(new cAdjustLayerSG(currentParentId(), layer->id, layer), layer);
}

void BuildSceneGraph::VisitRasterLayer(Layer* layer)
{
    append(new cRasterLayerSG(currentParentId(), layer->id, layer), layer);
}

void BuildSceneGraph::VisitShapesLayer(Layer* layer)
{
    append(new cShapesLayerSG(currentParentId(), layer->id, layer), layer);
}

void BuildSceneGraph::VisitTextLayer(Layer* layer)
{
    append(new cTextLayerSG(currentParentId(), layer->id, layer), layer);
}

void BuildSceneGraph::VisitTextOnPathLayer(Layer* layer)
{
    append(new cTextOnPathLayerSG(currentParentId(), layer->id, layer), layer);
}

int ColorModelOfChannels(std::uint32_t channelSet) { return ChannelSetColorSpaceExact(channelSet); }

NodeList BuildNodeTree(LayerGroup& root, std::uint32_t channelSet, std::size_t reserve)
{
    NodeList list;
    list.reserve(reserve);
    BuildSceneGraph builder(ColorModelOfChannels(channelSet), &list);
    root.Accept(builder);
    return list;
}

cBaseNodeSG* FindPreviousNode(const NodeList& previous, const cBaseNodeSG& node, int* atIndex)
{
    for (size_t j = 0; j < previous.size(); ++j) {
        if (previous[j]->layerId != node.layerId)
            continue;
        if (previous[j]->kind != node.kind)
            break;
        if (atIndex)
            *atIndex = int(j);
        return previous[j].get();
    }
    if (atIndex)
        *atIndex = -1;
    return nullptr;
}

void SetupNodeList(const NodeList& nodes, const NodeList& previous, const DataStorage::PixelFormat& format,
                   const ISize& size, const DataStorage::ProfilePtr& profile)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        int j = -1;
        cBaseNodeSG* match = FindPreviousNode(previous, *nodes[i], &j);
        nodes[i]->Setup(format, size, profile, match, match ? int(i) - j : 0);
    }
}

} // namespace Ilvex::Document::Detail
