#pragma once

// Scene graphs driven as the workspace drives them, for tests: the level-0
// composite read back as a plane, new document versions made copy-on-write
// (the changed layer and the groups above it are new objects, everything
// else is shared with the version before), and a graph that records every
// delivery of its render.

#include "SceneOracle.h"

#include "document/scene/SceneGraph.h"
#include "document/scene/nodes/AnchorNode.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace SceneTest {

using Ilvex::Document::Detail::cSceneGraph;

// The composite pyramid's base level as a plane sharing its channels.
inline PixelPlane shownPlane(DataPyramid& pyramid)
{
    const std::uint32_t set = pyramid.channelSet() & 0x3fffe;
    PixelPlane plane(set, pyramid.channelType(), pyramid.baseSize());
    for (int id = 1; id < 18; ++id)
        if (set & channelBit(ChannelId(id)))
            plane.setChannel(ChannelId(id), *pyramid.channel(ChannelId(id)));
    return plane;
}

// A new version of the document: a new document object and root group; the
// layer of the id (and every group above it) replaced by a changed copy.
// id 0 changes the root group itself.
inline DocumentData::ptr_t newVersion(const DocumentData& doc, int id, const std::function<void(Layer&)>& change)
{
    DocumentData::ptr_t next(static_cast<DocumentData*>(doc.Clone()));
    next->root = LayerGroup::ptr_t(static_cast<LayerGroup*>(doc.root->Clone()));
    if (id == 0) {
        change(*next->root);
        return next;
    }
    // Walk down from the root, copying each group on the way.
    std::function<bool(LayerGroup&)> walk = [&](LayerGroup& group) {
        for (Layer::ptr_t& slot : group.children) {
            if (slot->id == id) {
                slot = Layer::ptr_t(static_cast<Layer*>(slot->Clone()));
                change(*slot);
                return true;
            }
            if (auto* sub = dynamic_cast<LayerGroup*>(slot.get())) {
                Layer::ptr_t copy(static_cast<Layer*>(sub->Clone()));
                if (walk(static_cast<LayerGroup&>(*copy))) {
                    slot = copy;
                    return true;
                }
            }
        }
        return false;
    };
    walk(*next->root);
    return next;
}

// Ids of a group's layers, bottom first.
inline std::vector<int> childIds(const LayerGroup& group)
{
    std::vector<int> ids;
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it)
        ids.push_back((*it)->id);
    return ids;
}

// A graph that records the tag of every delivery it receives.
class RecordingGraph : public cSceneGraph {
public:
    explicit RecordingGraph(bool fullUpdates = true) : cSceneGraph(QThread::NormalPriority, fullUpdates)
    {
        QObject::connect(this, &cSceneGraph::Validated, [this](const DocumentData* d) { validated.push_back(d); });
    }
    ~RecordingGraph() override { StopThread(); }

    void SignalFromWorkThread(int tag, const void* userData) override
    {
        tags.push_back(userData ? tag : -100 - tag);
        if (onDelivery)
            onDelivery(tag, userData);
        cSceneGraph::SignalFromWorkThread(tag, userData);
    }

    // Processes events until Validated has been announced count times.
    bool waitValidated(size_t count, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (validated.size() < count && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return validated.size() >= count;
    }

    std::vector<int> tags; // pass deliveries as tags, final ones as -100 - tag
    std::vector<const DocumentData*> validated;
    std::function<void(int, const void*)> onDelivery;
};

// The level-0 composite a graph of its own renders for the version.
inline PixelPlane freshRender(const DocumentData::ptr_t& doc)
{
    RecordingGraph fresh;
    fresh.SyncDocument(doc, 0, {}, 1);
    fresh.Validate(2);
    return CombineTest::snapshot(shownPlane(fresh.GetCompositePyramid()));
}

} // namespace SceneTest
