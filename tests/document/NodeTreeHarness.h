#pragma once

// A document's node tree as the scene graph drives it, for tests: built by
// the tree builder, set up, updated and rendered into a pyramid level the
// way a pass over the root list does; rebuilt against its previous list
// after an edit, re-rendering only what the nodes (or, for a changed list,
// the whole composite) report.

#include "SceneOracle.h"

#include "document/effects/MergeChangeRegions.h"
#include "document/scene/nodes/NodeBuilder.h"

#include <functional>
#include <vector>

namespace SceneTest {

using Ilvex::Document::Detail::cBaseNodeSG;
using Ilvex::Document::Detail::NodeList;

class NodeTree {
public:
    static constexpr std::uint32_t kOutputBits = 0x201cu; // R, G, B, Alpha

    explicit NodeTree(DocumentData::ptr_t d)
        : doc(std::move(d)),
          format(doc->channelSet & 0x3fffe, doc->channelType),
          target(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit)
    {
        nodes = Ilvex::Document::Detail::BuildNodeTree(*doc->root, doc->channelSet);
        Ilvex::Document::Detail::SetupNodeList(nodes, {}, format, doc->size, doc->profile);
        update();
    }

    // Updates every top-level node, bottom first; returns what changed.
    ChannelRegions update()
    {
        ChannelRegions changed;
        for (size_t i = 0; i < nodes.size(); ++i) {
            bool restart = false;
            nodes[i]->Update(changed, true, i == 0, &restart);
        }
        return changed;
    }

    // The level's whole rectangle over the output channels.
    ChannelRegions whole(int level = 0)
    {
        const PixelPlane& plane = target.GetLevel(level).plane;
        ChannelRegions all;
        all.add(kOutputBits, IRect(0, 0, plane.width(), plane.height()));
        return all;
    }

    // Clears the requested set of the target level and composites every
    // top-level node there again.
    const PixelPlane& render(const ChannelRegions& requested, int level = 0, const int* cancel = nullptr)
    {
        GPU::PyramidCache::Level& l = target.GetLevel(level);
        l.plane.fillRegions(requested, nullptr,
                            PixelFormat(requested.mask() & kOutputBits, l.plane.commonType()));
        IRect done;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (cancel && *cancel)
                break;
            nodes[i]->Render(l, requested, i == 0, done, cancel, pool);
        }
        return l.plane;
    }

    const PixelPlane& renderAll(int level = 0) { return render(whole(level), level); }

    // After the document's layer tree changed: a new tree set up against the
    // current one, updated, and rendered where it reports changes, or over
    // the whole composite when the top-level list changed length or a node
    // moved in it. Returns what the update reported.
    ChannelRegions rebuild()
    {
        NodeList next = Ilvex::Document::Detail::BuildNodeTree(*doc->root, doc->channelSet, nodes.size());
        bool wholeComposite = next.size() != nodes.size();
        for (size_t i = 0; i < next.size(); ++i) {
            int at = -1;
            if (Ilvex::Document::Detail::FindPreviousNode(nodes, *next[i], &at) && at != int(i))
                wholeComposite = true;
        }
        Ilvex::Document::Detail::SetupNodeList(next, nodes, format, doc->size, doc->profile);
        previous = std::move(nodes);
        nodes = std::move(next);
        const ChannelRegions changed = update();
        ChannelRegions requested;
        if (wholeComposite) {
            requested = whole();
        } else {
            requested.add(kOutputBits, MergeChangeRegions(changed));
            requested.intersect(IRect(0, 0, doc->size.width, doc->size.height));
        }
        render(requested);
        for (auto& node : nodes)
            node->CommitLayer();
        return changed;
    }

    // The node of a layer anywhere in the tree, or null.
    cBaseNodeSG* find(int id)
    {
        for (auto& n : nodes)
            if (cBaseNodeSG* hit = n->FindNode(id))
                return hit;
        return nullptr;
    }

    const PixelPlane& result(int level = 0) { return target.GetLevel(level).plane; }

    DocumentData::ptr_t doc;
    PixelFormat format;
    NodeList nodes;
    NodeList previous; // the list before the last rebuild, kept alive
    GPU::PyramidCache target;
    tBufferMgr<PixelPlane> pool;
};

// Replaces a layer by an edited copy, as a document change does; the old
// version stays alive in the returned pointer.
inline Layer::ptr_t editLayer(DocumentData& doc, int id, const std::function<void(Layer&)>& change)
{
    auto* parent = const_cast<LayerGroup*>(doc.FindParentGroup(id));
    for (Layer::ptr_t& slot : parent->children)
        if (slot->id == id) {
            Layer::ptr_t old = slot;
            Layer::ptr_t copy(static_cast<Layer*>(old->Clone()));
            change(*copy);
            slot = copy;
            return old;
        }
    return {};
}

} // namespace SceneTest
