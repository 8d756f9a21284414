#pragma once

// The compositing scene graph of a workspace: it follows the workspace's
// current document version with a tree of nodes (one per layer, each caching
// its own result per pyramid level), composites them into a pyramid of its
// own and hands the finished levels to the pyramids that the image window
// shows (composite, active selection, mask-view overlay). It also tracks the
// working channels and collects thumbnail requests.
//
// Changes mark node inputs stale and schedule one queued validation; a
// validation updates the nodes on the GUI thread and renders the dirty part
// of the level the viewport needs on the graph's work thread (or at once on
// the calling thread when the caller needs the finished image), the visible
// part first when it is at most half of the image.
//
// GUI thread only, apart from the job operations (OnLockedCall, HasWork,
// DoWork), which run on the graph's own work thread.

#include "document/base/Scriptable.h"
#include "document/jobs/WorkJob.h"

#include "datastorage/pyramid/PyramidCache.h"
#include "datastorage/pyramid/PyramidSink.h"

#include "datastorage/plane/BufferMgr.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QObject>
#include <QPointer>
#include <QThread>


#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class PixelPlane;
} // namespace DataStorage

namespace Document {

class DocumentData;
class Layer;
class RasterLayer;
class Selection;

namespace Detail {

// A node of the graph (one per layer once the tree is built).
class cBaseNodeSG;
class cAnchorBgrSG;

// How a validation renders: 0 on the job when possible, at full resolution;
// 1 on the job when possible, at the level of the viewport's zoom (what a
// deferred validation uses); 2 at once on the calling thread at full
// resolution. Larger values act as 2 for the thread and as 1 for the level.
enum eSGValidationMode : int {
    SGValidateFull = 0,
    SGValidateView = 1,
    SGValidateNow = 2,
};

class cSceneGraph : public QObject, public WorkJobContext {
    Q_OBJECT

public:
    using DocumentPtr = Scriptable::ptr<DocumentData>;

    // Validation states.
    enum State : int {
        StateReset = 0,     // never synchronised
        StateEmpty = 1,     // synchronised with a document without layers
        StateBuilt = 2,     // nodes built, not yet set up
        StatePending = 3,   // a validation is due
        StateValidated = 4, // the pyramids show the current version
    };

    // Edit targets: what the working channels draw into.
    enum EditTarget : int {
        EditImage = 1,     // the composite
        EditLayerMask = 2, // the edited layer's mask or alpha
        EditSelection = 3, // the active selection
    };

    // Change flags returned to the workspace.
    static constexpr std::uint32_t ChangedWorkingChannels = 0x4;
    static constexpr std::uint32_t ChangedActiveSelection = 0x8;

    // Thumbnail kinds.
    enum ThumbnailKind : int {
        ThumbLayer = 0, // a layer, or with id 0 the whole document
        ThumbMask = 1,
        ThumbVectorMask = 2,
        ThumbSelection = 3,
        ThumbPath = 4,
        ThumbTextPath = 5,
    };

    // One queued thumbnail request; the workspace drains the queue itself.
    struct ThumbnailRequest {
        int kind = 0;
        QPointer<DocumentData> document;
        int id = 0;
    };

    // Starts the work thread (disabled) at the priority; fullUpdates turns
    // the thumbnail queue on.
    cSceneGraph(QThread::Priority priority, bool fullUpdates);
    // The owner stops the job (StopThread) first.
    ~cSceneGraph() override;

    // Drops the document, the nodes and the validated serials; state 0.
    void Reset();
    // The view that shows the composite (the image window's viewport); null
    // detaches. Held weakly: a window destroyed while still linked leaves
    // the graph without a viewport instead of a dangling one.
    void AttachViewport(DataStorage::PyramidSink* viewport);
    DataStorage::PyramidSink* GetViewport() const { return viewportObject ? viewportSink : nullptr; }

    // ---- document synchronisation
    // Only replaces the bound document version.
    void SetDocument(const DocumentPtr& doc);
    // Brings the graph in line with a document version; returns change
    // flags (ChangedWorkingChannels, ChangedActiveSelection).
    std::uint32_t SyncDocument(const DocumentPtr& doc, int selectionId,
                               const std::vector<int>& selectedLayerIds, int mode);
    // The next SyncDocument rebuilds.
    void InvalidateStructure();
    // A layer (and, with withParents, the groups above it) was detached for
    // a change; queues the thumbnails that thumbnailFlags asks for.
    void BeginLayerChange(int layerId, Layer* newVersion, bool withParents, const DocumentPtr& doc,
                          std::uint32_t thumbnailFlags);
    // Every top-level node takes its current layer as its committed one.
    void CommitNodes();
    // The layer of that id became a raster layer; returns
    // ChangedWorkingChannels when the working channels changed.
    std::uint32_t ReplaceWithRasterNode(int layerId, RasterLayer* layer);

    // ---- look-up
    // The node of a layer id; null when none.
    cBaseNodeSG* FindNode(int layerId) const;
    // The top-level nodes, bottom-most first (for inspection).
    const std::vector<SharedPtr<cBaseNodeSG>>& GetTopLevelNodes() const { return nodes; }
    // The layer the background anchor is kept for, and the anchor (null
    // when none is placed).
    int GetAnchorLayerId() const { return anchor.layerId; }
    cAnchorBgrSG* GetAnchorNode() const { return anchor.node.get(); }
    // The level the last render was made for.
    int GetRenderLevel() const { return renderLevel; }

    // ---- invalidation (no-ops while the state is below 3)
    void InvalidateLayer(int layerId, std::uint32_t channels);
    void InvalidateLayerRegion(int layerId, std::uint32_t channels, const RectRegion& region);
    void InvalidateLayerEffect(int layerId, int kind, std::uint32_t channels);
    void InvalidateSelection(int selectionId, const RectRegion& region);
    void InvalidateSelectionAll(int selectionId);

    // ---- working channels, edited layer, active selection
    // Applies a working channel set without scheduling; true when changed.
    bool SetupWorkingChannels(std::uint32_t channels);
    // Masks with 0x3FFFE; true when the working channels changed, and then a
    // validation is scheduled.
    bool SetWorkingChannels(std::uint32_t channels);
    std::uint32_t GetWorkingChannels() const { return workingChannels; }
    int GetEditTarget() const { return editTarget; }
    int GetViewMode() const;
    bool SetMaskViewMode(int mode);
    bool SetSelectionViewMode(int mode);
    int GetMaskViewMode() const { return maskViewMode; }
    int GetSelectionViewMode() const { return selectionViewMode; }
    // editPart 1: the layer's mask is edited, 0 its content.
    std::uint32_t SetActiveLayer(Layer* layer, int editPart, bool moveAnchor);
    std::uint32_t SetActiveSelection(Selection* selection);
    // The workspace detached the active selection for writing.
    void RebindActiveSelection(int selectionId, Selection* newObject, bool replaced, const DocumentPtr& doc,
                               bool queueThumbnail);
    int GetEditedLayerId() const { return editedLayerId; }
    int GetActiveSelectionId() const { return activeSelectionId; }
    // The composite of everything below the edited layer at full resolution
    // (validating at once when the graph is stale); a shared plane without
    // channels when there is nothing to give. The plane lives in a node's
    // cache that the next render overwrites: copy it at once (a copy shares
    // the channels' tiles) and do not keep the reference.
    const DataStorage::PixelPlane& GetEditedLayerInput();

    // ---- state
    int GetState() const { return state; }
    bool IsValidated() const { return state == StateValidated; }
    int GetValidatedDocSerial() const { return validatedDocSerial; }
    int GetValidatedRootSerial() const { return validatedRootSerial; }
    // The bound document version; null when none or gone.
    DocumentData* GetDocument() const;

    // ---- pyramids the workspace and the image window read
    DataStorage::DataPyramid& GetCompositePyramid() { return compositePyramid; }
    DataStorage::DataPyramid& GetNavigatorPyramid() { return navigatorPyramid; }
    DataStorage::DataPyramid& GetSelectionPyramid() { return selectionPyramid; }
    DataStorage::DataPyramid& GetOverlayPyramid() { return overlayPyramid; }
    // The pixels for the document's thumbnail: the coarsest level of the
    // composite pyramid without pending tiles (level 0 when no coarser one
    // is complete); a plane without channels when the pyramid has no levels.
    DataStorage::PixelPlane CompositeThumbnailPlane() const;

    // ---- thumbnails
    // Nothing while fullUpdates is off. flags exactly 2: the document;
    // otherwise 4 layer, 8 mask, 0x10 vector mask, 0x20 path, in that order.
    void RequestThumbnails(const DocumentPtr& doc, int id, std::uint32_t flags);
    void RequestThumbnail(int kind, const DocumentPtr& doc, int id);
    // Appends a request unless the same one is queued; a layer, mask or
    // vector-mask request first queues the document's own thumbnail once.
    void QueueThumbnail(int kind, DocumentData* doc, int id);
    std::vector<ThumbnailRequest>& GetThumbnailQueue() { return thumbnailQueue; }
    const std::vector<ThumbnailRequest>& GetThumbnailQueue() const { return thumbnailQueue; }
    void SetFullUpdates(bool on) { fullUpdates = on; }
    // A graph that renders its document once, at full size, and is then
    // dropped (a file's composite) keeps no copies of its layers' pixels
    // for renders to come (see cBaseNodeSG::singlePass). Set before the
    // document is synced.
    void SetSinglePass(bool on) { singlePass = on; }
    bool GetFullUpdates() const { return fullUpdates; }

signals:
    // Queued to Validate (): several changes in one event-loop turn cause
    // one validation.
    void DeferredValidate();
    // The composite is complete for a document version (null when the
    // version has gone).
    void Validated(const DocumentData* forDoc);

public slots:
    void Validate(int vmode);
    void Validate();
    void ViewportZoomed(double imageZoom);
    void ViewportPanned();
    virtual void SignalFromWorkThread(int tag, const void* userData);

public:
    // Cancels a running render when disabling, then the base behaviour.
    void SetEnabled(bool enable) override;
    // The workspace's transaction gate: a deferred validation runs only
    // while it can take the gate, so it never meets a transaction that
    // another thread (the mask computation's) holds open; otherwise it
    // tries again a little later.
    void SetTransactionGate(std::recursive_mutex* gate) { transactionGate = gate; }

protected:
    void OnLockedCall(void* arg) override;
    bool HasWork() override;
    void DoWork() override;

private:
    // How the composite's level 0 compares with a layout: 0 equal, 1 size or
    // format differ, -1 only the profile differs.
    int CompareComposite(const DataStorage::PixelFormat& format, const ISize& size,
                         const DataStorage::ProfilePtr& profile) const;
    // The same comparison of the composite pyramid with the composite.
    int CompositeMatch() const;
    // The composite's level-0 layout; zero without levels.
    DataStorage::PixelFormat CompositeFormatOf() const;
    ISize CompositeSize() const;
    // A render is running on the job.
    bool RenderRunning() const;
    // A change arrived while a render runs: stop a full pass, validate again
    // once the render has ended.
    void RequestRestart();
    // Hands a pass to the GUI side: through the blocking signal on the job,
    // directly on the GUI thread.
    void Deliver(int tag, const void* userData);
    // Announces the end of a validation for the version.
    void FinishValidated(DocumentData* doc);
    // Posts one deferred validation unless one is posted, the graph is not
    // built or a render is running.
    void ScheduleValidation();

    // ---- node tree and composite (synchronisation and rendering)
    using NodePtr = SharedPtr<cBaseNodeSG>;
    using NodeVector = std::vector<NodePtr>;
    // Where a layer's node lies: its list and its index there.
    struct NodePathStep {
        NodeVector* list = nullptr;
        int index = -1;
    };
    // Depth-first search by layer id through groups and clipping stacks; on
    // success list names the list that holds the node.
    bool FindNodeIndex(int layerId, NodeVector*& list, int& index);
    bool FindNodePath(int layerId, std::vector<NodePathStep>& path);
    // Keeps the background anchor directly below the edited layer, in the
    // own list or in a list being built.
    void PlaceAnchor(int layerId, NodeVector& list);
    // Sets the nodes up for a format; returns change flags.
    std::uint32_t SetupNodes(const DataStorage::PixelFormat& format, const ISize& size,
                             const DataStorage::ProfilePtr& profile, const NodeVector* previous);
    // Under the job's mutex: chooses level, priority area and passes.
    void PrepareRender();

    // ---- overlays during validation (working channels, view modes)
    // Brings the selection pyramid and, when a mask or the selection is
    // edited, the overlay pyramid up to date.
    void ValidateOverlays();
    // Takes the active selection into the selection pyramid for a document
    // size; returns change flags.
    std::uint32_t UpdateSelectionPyramid(const ISize& size, Selection* previous);
    // Records in selectionDirty what differs from a previous version.
    void MarkSelectionChanged(Selection* previous);
    // Lays the overlay pyramid out for the composite's level-0 size.
    void PrepareOverlayPyramid();

    int rootSerial = 0;
    int editedLayerId = 0;
    QPointer<Layer> editedLayer;
    std::uint32_t workingChannels = 0;
    int editTarget = EditImage;
    QPointer<DocumentData> document;
    int state = StateReset;
    bool validatePosted = false;
    std::recursive_mutex* transactionGate = nullptr;
    DataStorage::DataPyramid compositePyramid;
    DataStorage::DataPyramid navigatorPyramid;
    // The attached sink, valid while its object lives (GetViewport).
    DataStorage::PyramidSink* viewportSink = nullptr;
    QPointer<QObject> viewportObject;
    int activeSelectionId = 0;
    QPointer<Selection> activeSelection;
    DataStorage::DataPyramid selectionPyramid;
    int validatedDocSerial = 0;
    int validatedRootSerial = 0;
    int alphaViewMode = 4;
    int maskViewMode = 0;
    int selectionViewMode = 1;
    DataStorage::DataPyramid overlayPyramid;
    int restartRequests = 0;
    // Written by the job at the end of a render and read by the GUI thread.
    std::atomic<int> renderPasses{-1};
    bool fullUpdates = false;
    bool singlePass = false;
    std::vector<ThumbnailRequest> thumbnailQueue;

    // ---- fields of the rendering graph (filled in by the node tree and the
    // overlays; see the operations above)
    NodeVector nodes;
    GPU::PyramidCache composite;
    std::vector<IRect> renderedBounds;
    int startNode = -1;
    RectRegion selectionDirty;
    IRect selectionBounds;
    RectRegion overlayDirty;
    IRect overlayBounds;
    bool asyncRender = false;
    std::atomic<int> interrupt{0};
    int renderLevel = 0;
    int forcedLevel = -1;
    IRect priorityRect;
    std::atomic<bool> interruptible{false};
    QPointer<DocumentData> renderedDocument;
    DataStorage::tBufferMgr<DataStorage::PixelPlane> scratch;
    struct AnchorSlot {
        int layerId = 0;
        SharedPtr<cAnchorBgrSG> node;
    };
    AnchorSlot anchor;
};

} // namespace Detail
} // namespace Document
} // namespace Ilvex
