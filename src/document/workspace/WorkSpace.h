#pragma once

// The document controller: the one door through which a document changes.
// A change is a transaction (BeginTransaction, the write accesses, then
// CommitTransaction or RollbackTransaction); every write access detaches the
// objects on its way down, so the versions the history keeps and those the
// scene graph and the thumbnail thread still read stay untouched. The
// workspace keeps the undo history, announces changes (WorkSpaceChanges),
// keeps a busy stack and feeds the thumbnail thread.
//
// The views (image window, navigator, guide tool and the tools' view parts)
// are bound by the library above the views (document/workspace/view), which
// installs itself at start (installWorkSpaceViews, WorkSpaceViewSide.h) and
// defines the members that name view classes. Without it a workspace has no
// views and the view updates below do nothing.
//
// Everything runs on the thread that owns the workspace.

#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"
#include "document/history/UndoRedoTree.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpaceTool.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Ilvex {
namespace DataView {
class ImageWindow;
class Guideline;
class Navigator;
} // namespace DataView
namespace DataStorage {
class PixelPlane;
class DataChannel;
class DataPyramid;
class PathDisplay;
} // namespace DataStorage
namespace Document {

class GuideToolWS;
class LayerEffect;
class WorkSpaceViewBinding;
class RasterLayer;
class ShapesLayer;
class TextOnPathLayer;
struct DocumentList;

namespace Detail {
class cSceneGraph;
class ThumbnailThread;
} // namespace Detail

class WorkSpace : public QObject, public RefCounted<MultiThreadedLocks>, public Tagged {
    Q_OBJECT

public:
    using ptr_t = SharedPtr<WorkSpace>;

    // Change flags of NotifyChanges and WorkSpaceChanges.
    enum : std::uint32_t {
        Change_Resync = 0x1,
        Change_LayerContent = 0x2,
        Change_Sources = 0x4,
        Change_SelectionSource = 0x8,
        Change_Document = 0x10,
        Change_LayerList = 0x20,
        Change_LayerProps = 0x40,
        Change_ActiveLayer = 0x80,
        Change_SelectionList = 0x100,
        Change_SelectionContent = 0x200,
        Change_ActiveSelection = 0x400,
        Change_PathList = 0x800,
        Change_ActivePath = 0x1000,
        Change_PathContent = 0x2000,
        Change_History = 0x4000,
        Change_HistoryPosition = 0x8000,
        Change_Rollback = 0x10000,
        Change_Modified = 0x20000,
        Change_FilterReleased = 0x40000,
        Change_LightResync = 0x80000,
        Change_Now = 0x100000,
        Change_ResyncNow = 0x200000,
        Change_Tool = 0x400000,
        Change_Resolution = 0x800000,
        Change_Guidelines = 0x1000000,
        Change_HistoryBrush = 0x2000000,
    };
    // Thumbnail flags of the write accesses.
    enum : std::uint32_t {
        Thumb_All = 0x2,
        Thumb_Layer = 0x4,
        Thumb_Mask = 0x8,
        Thumb_VectorMask = 0x10,
        Thumb_TextPath = 0x20,
    };
    // The merge bit of BeginTransaction's flags; the other bits are the busy
    // state of the transaction.
    enum : unsigned { Transaction_Merge = 0x20 };

    // Starts the scene graph's work thread at priority and the thumbnail
    // thread; thumbnails is the scene graph's thumbnails switch.
    WorkSpace(QThread::Priority priority, bool thumbnails);
    ~WorkSpace() override;

    // ---- transactions and write access
    void BeginTransaction(const QString& name, const QString& icon, unsigned flags);
    void CommitTransaction();
    void RollbackTransaction();
    bool IsTransactionOpen() const { return history_.IsTransactionOpen(); }

    const DocumentData::ptr_t& GetDocument() const { return document_; }
    DocumentData::ptr_t& GetDocumentForWrite();
    Layer::ptr_t& GetLayerForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags);
    // GetLayerForWrite for an adjustment layer: the document's slot of the
    // private layer object, or a null slot when the id names no
    // adjustment layer (then nothing is detached).
    Layer::ptr_t& GetAdjustLayerForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags);
    LayerGroup* GetGroupForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags);
    RasterLayer* GetRasterLayerForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags);
    ShapesLayer* GetShapesLayerForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags);
    // The typed write look-ups give the private layer object, or null when
    // the id names no layer of that kind; replace a whole layer through
    // GetLayerForWrite.
    TextOnPathLayer* GetTextOnPathLayerForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags);
    LayerGroup* GetParentGroupForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags);
    void BeginLayerChange(int id, Layer* layer, bool replaced, DocumentData::ptr_t& doc, unsigned thumbnailFlags);
    const SharedPtr<DataStorage::PixelPlane>& GetLayerPixels(int id) const;
    DataStorage::PixelPlane* GetLayerPixelsForWrite(int id, unsigned thumbnailFlags);
    DataStorage::DataChannel* GetLayerMaskForWrite(int id);
    LayerEffect* GetLayerEffectForWrite(int id, int slot);
    Selection::ptr_t& GetSelectionForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags);
    DataStorage::DataChannel* GetSelectionChannelForWrite(int id);
    DataStorage::DataChannel* GetActiveSelectionChannelForWrite(Selection::ptr_t& out, bool makeActive,
                                                                bool keepContent);
    int AddSelection(Selection::ptr_t& sel, bool makeActive);
    void SetActiveSelection(int id);
    QString NextSelectionName() const;
    DocPath::ptr_t& GetPathForWrite(DocumentData::ptr_t& doc, int id, bool requestThumbnail);
    int AddPath(DocPath::ptr_t& path, bool keepFirstId, bool makeActive);
    MetaDataSection::ptr_t& GetMetaDataSectionForWrite(const char* path);

    // The working edit state (what the user sees selected and edited).
    const EditState& GetEditState() const { return editState_; }
    EditState& GetEditStateForWrite() { return editState_; }
    int GetPreviousActiveSelection() const { return previousActiveSelection_; }

    // ---- change notification and busy state
    void NotifyChanges(std::uint32_t changes);
    int GetBusyState() const;
    void SetBusy(bool push, int state);
    const std::vector<int>& GetBusyStack() const { return busy_; }
    std::uint32_t GetPendingChanges() const { return pendingChanges_; }
    void InvalidateLayer(int id, std::uint32_t channels, bool markDirty);
    void InvalidateLayerWorking(int id, bool markDirty);
    void InvalidateLayerRect(int id, const IRect& rect, bool markDirty);
    void InvalidateLayerChannelsRect(int id, std::uint32_t channels, const IRect& rect, bool markDirty);
    void InvalidateLayerEffect(int id, int effect);
    void InvalidateEffects(int id, int effect, std::uint32_t channels);
    void InvalidateSelection(int id, const IRect& rect, bool markDirty);
    void InvalidateSelectionAll(int id, bool markDirty);
    void UpdateThumbnails(const DocumentData* forDoc);
    void GetThumbnail(int kind, int id, QImage& out, int size);
    void SetThumbnailsEnabled(bool on);

    // ---- tools
    // Makes the tool current (null clears it). Its view tool is bound to
    // this workspace, taken from the workspace it was bound to before (which
    // loses its current tool), activated when inactive and attached to this
    // workspace's image window; the view tool of the tool it replaces is
    // detached from its window and unbound. The overlays are refreshed once
    // per outermost change.
    void SetTool(const WorkSpaceTool::ptr_t& tool);
    const WorkSpaceTool::ptr_t& GetTool() const { return tool_; }
    // Makes the filter object current (null clears it). With an image
    // window, the window gets its view filter, or, without one, the current
    // tool's view tool back.
    void SetFilter(const WorkSpaceTool::ptr_t& filter);
    const WorkSpaceTool::ptr_t& GetFilter() const { return filter_; }
    // The image window's SetTool with the tool object's view tool, or with
    // none when there is no tool object.
    static void AttachToolToWindow(const WorkSpaceTool* tool, DataView::ImageWindow* window);
    // The image window's SetFilter with the filter object's view filter, or
    // with none.
    static void AttachFilterToWindow(const WorkSpaceTool* filter, DataView::ImageWindow* window);
    // The window the object's view tool (view filter) is attached to; null
    // without an object, a view part or a window.
    static DataView::ImageWindow* GetToolWindow(const WorkSpaceTool* tool);
    static DataView::ImageWindow* GetFilterWindow(const WorkSpaceTool* filter);
    // How often a tool change refreshed the overlays; for tests and
    // diagnostics.
    int GetToolOverlayRefreshes() const { return toolOverlayRefreshes_; }

    // ---- lifecycle and history
    // Takes the list by value: versions nobody else holds are validated in
    // place, shared ones are detached first.
    void Open(DocumentList list, const QString& fileName, bool saved);
    void ExportStates(DocumentList& out);
    bool IsModified() const;
    void SetSaved(const QString& fileName);
    const QString& GetFileName() const { return fileName_; }
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void SetHistoryPosition(int nodeId, int index);
    void FlipState();
    void DeleteStates(int index, int last);
    void CollapseStates(int nodeId);
    void SetHistoryBrushSource(const DocumentData::ptr_t& doc);
    void EndIsolationGroup(int groupId, bool apply);
    int CreateCheckpoint(const QString& name, int index, bool autoSave);
    QString NextCheckpointName() const;
    void RenameCheckpoint(const QString& name, int index);
    void ApplyHistoryState();
    const UndoRedoTree& GetHistory() const { return history_; }
    UndoRedoTree& GetHistoryForWrite() { return history_; }

    // ---- selection commands (one history state each)
    // Fills the active selection (a new one when there is none) with 255
    // over a document-sized mask at (0, 0): "Select All".
    void SelectAll();
    // Clears the active selection id; the selection stays in the document.
    // Nothing without an active selection: "Deselect".
    void Deselect();
    // Replaces the active selection's mask by its inverse on a
    // document-sized mask at (0, 0); a selection without a mask becomes all
    // 255. Nothing without an active selection or when it carries the state
    // flag: "Inverse select".
    void InverseSelection();

    // ---- views and image-window links
    DataView::ImageWindow* GetImageWindow() const;
    // Links the workspace to a window (null unlinks): the window's zoom,
    // pan, size, effect-scheme and base-image signals reach the slots, the
    // composite (and, as they apply, the mask-view overlay and the
    // selection) become data sources of its viewport, the scene graph
    // renders for that viewport and the window's input goes to the current
    // filter's view filter, or else the current tool's view tool. The old
    // window loses all of it and gets its own checker scheme and overlay
    // colour back.
    void SetImageWindow(DataView::ImageWindow* window);
    // Links a navigator (null unlinks): its viewport shows the composite,
    // and the view pyramid when that has levels.
    void SetNavigator(DataView::Navigator* navigator);
    DataView::Navigator* GetNavigator() const;
    // The rendered pyramids; a mode above 1 validates the scene graph first.
    DataStorage::DataPyramid& GetCompositePyramid(int mode);
    DataStorage::DataPyramid& GetSelectionPyramid(int mode);
    const DataStorage::PixelPlane& GetEditedLayerInput(int mode);
    // Shown in the navigator when it has levels; nothing here fills it.
    DataStorage::DataPyramid& GetViewPyramid();
    std::uint32_t GetWorkingChannels() const;
    void SetWorkingChannels(std::uint32_t channels);
    std::uint32_t GetViewChannels() const { return viewChannels_; }
    // The scene graph's mask-view and selection-view modes.
    void SetViewMode(int mode);
    void SetSelectionViewMode(int mode);
    // Whether the image window shows the active selection's outline (true
    // unless a filter hides it): a hidden outline is drawn nowhere and its
    // stripes ask for no animation frames.
    void SetSelectionOutlineShown(bool shown);
    bool IsSelectionOutlineShown() const { return selectionOutlineShown_; }
    // The composite source's mode: the view mode last applied, 4 normal.
    int GetCompositeSourceMode() const { return compositeSourceMode_; }
    void UpdateViewMode();
    void UpdateViewChannels(bool force);
    void UpdateCompositeSource();
    void UpdateSelectionSource();
    void UpdateOverlays(bool skipUnchanged);
    void UpdateOverlayTransform();
    void UpdateRulerResolution();
    // Gives the rectangles of the rendered layers (except those listed) to
    // the window's guides model for snapping.
    void UpdateLayerBounds();
    void UpdateLayerBounds(const std::vector<int>& excluded);
    // The path being edited, made writable (see DocumentData::FindEditedPath).
    PathTarget FindEditedPathForWrite(DocumentData::ptr_t& doc, int pathId, const EditState& state);
    // The document's guidelines ("/ILVEX", "Guidelines"): entries that do
    // not parse are skipped. Writing an empty list removes the value, and
    // the section with its last value.
    void ReadGuidelines(QList<DataView::Guideline>& out) const;
    void WriteGuidelines(const QList<DataView::Guideline>& guides);
    bool HasGuidelines() const;
    // "Clear Guidelines": one history state, only when there are guidelines.
    void ClearGuidelines();
    // Locks the window's guidelines against editing; no history state,
    // nothing without a window.
    void SetGuidesLocked(bool locked);
    // The viewport's own checker scheme and overlay colour, remembered at
    // the link (and when the user changes them) and given back at the unlink.
    const QColor& GetRememberedChecker(int which) const { return which ? rememberedChecker2_ : rememberedChecker1_; }
    int GetRememberedCheckerCell() const { return rememberedCheckerCell_; }
    const QColor& GetRememberedOverlayColor() const { return rememberedOverlay_; }
    DataStorage::PathDisplay* GetPathDisplay() const { return pathDisplay_.get(); }
    // While above 0 UpdateOverlays does nothing.
    void SuspendOverlays(bool on) { overlaysSuspended_ += on ? 1 : -1; }

    // ---- layer insertion and removal
    // One layer copied by InsertLayers (children of copied groups included).
    struct CopyRecord {
        int layerType = 0;
        int sourceId = 0;
        int newId = 0;
    };
    // "Layer %1" (kind 1) or "Group %1" (kind 0), one above the largest
    // number of that kind in the current document.
    QString NewLayerName(int kind) const;
    // The name for a copy of a layer so named ("Sky copy", "Sky copy 4").
    QString DuplicateLayerName(const QString& name) const;
    // The largest numbers of layer names (layers) and group names (groups).
    void MaxLayerNameIds(int& layers, int& groups) const;
    // For a layer copied in from another document: raises the group counter
    // for type 0, else the layer counter, and names the layer with it.
    static QString NextLayerName(int layerType, int& layers, int& groups);
    // Adds the layer to the group parentId before (where 2: after) the child
    // anchorId; gives it an id when it has none. The id, 0 when parentId
    // names no group.
    int AddLayer(Layer::ptr_t& layer, bool select, int parentId, int anchorId, int where);
    // Copies the layers the record selects in source (the current version
    // or another) above the first working selected layer, moved by offset;
    // the copies become the selection.
    void InsertLayers(const DocumentData::ptr_t& source, const EditState& record, const DPoint& offset,
                      std::vector<CopyRecord>& out);
    void RemoveLayer(int id);
    void RemoveLayers(const EditState& record);
    // Attaches (an empty mask removes) the layer mask; editMask chooses the
    // edit target when the layer is the single selected one.
    void SetLayerMask(int id, const Layer::ChannelPtr& mask, const DPoint& offset, bool editMask);
    void SetVectorMask(int id, const Scriptable::ptr<DocPath>& path);
    // Copies the effects of the record's single selected layer in source to
    // the target, inserting them from index (negative: appended); an effect
    // of the same type on the target is replaced.
    void CopyLayerEffects(const DocumentData::ptr_t& source, const EditState& record, int targetId, int index);
    // The selected ids under the id of the group that directly holds them
    // (0 for the root), in selection order.
    static void GroupIdsByParent(const DocumentData& doc, const EditState& record,
                                 std::vector<std::pair<int, std::vector<int>>>& out);
    // The clipped children resting on the child id, nearest first; nothing
    // when the child is absent, first or clipped itself.
    static void GetClippedLayers(const LayerGroup& group, int id, std::vector<Layer*>& out);

    // ---- merging and rasterizing
    // Flattens the record's layers (inPlace), the rendered top-level layers
    // (visibleOnly) or the whole document into one new raster layer, which
    // ends up selected. Ids that name no layer are dropped.
    void MergeLayerList(const EditState& record, bool inPlace, bool visibleOnly);
    // Turns the one listed layer into a raster layer with its id, name and
    // settings: vector layers keep their rendered pixels, a group is
    // flattened in place, raster and adjustment layers stay as they are.
    void RasterizeLayerList(const std::vector<int>& ids);

    // ---- document edit commands
    // "Rasterize Layer" (or name) around RasterizeLayerList.
    void RasterizeLayer(const std::vector<int>& ids, const QString& name);
    // By type: 1 "Merge Group", 2 "Merge Clipping Mask" (each clipping
    // group of the list on its own), 8 "Merge Visible", 16 "Merge All",
    // other "Merge Layers".
    void MergeLayers(const std::vector<int>& ids, int type);

    Detail::cSceneGraph* GetSceneGraph() const { return sceneGraph_; }
    Detail::ThumbnailThread* GetThumbnailThread() const { return thumbnailThread_; }
    // Made with the workspace when the views are installed, else at the
    // first window link.
    GuideToolWS* GetGuideTool() const { return guideTool_.get(); }

signals:
    void WorkSpaceBusyChanged();
    void ThumbnailReady(int type, int id);
    void WorkSpaceChanges(int changes);

private slots:
    void EmitRemove_NIG_Filter();
    void SG_Validated(const DocumentData* forDoc);
    void SignalFromThumbnailThread(int, const void* userData);
    void ImageWindowEffectSchemeChanged(int effect);
    void ImageWindowSetBaseImage();
    void ImageWindowZoomed(double imageZoom);
    void ImageWindowMoved(DPoint imagePivot);
    void ImageWindowSized(ISize viewportSize);
    void Rescale();

private:
    friend class WorkSpaceViewBinding;

    // Pops the top busy entry; WorkSpaceBusyChanged when the state changed.
    void popBusy();
    // Gives the transaction gate back at a commit or rollback.
    void leaveTransactionGate();
    // The flags of a restored document beside the one it replaced (the
    // resolution and guideline bits count only with an image window).
    std::uint32_t documentSwapFlags(const DocumentData* restored, const DocumentData* abandoned) const;
    void loadEditState(const DocumentData& doc);
    // Labels a selection's thumbnails that have no key yet with a key of
    // this version, so that later results can be told older or newer.
    static void labelSelectionThumbnails(const DocumentData& doc, Selection& sel);
    void storeEditState(DocumentData& doc) const;
    void resetForOpen();
    void announce(std::uint32_t p);
    // UpdateOverlays on behalf of a tool change.
    void refreshOverlaysForTool();
    // Lets the current tool's view tool go when it is bound to a workspace:
    // detached from its window and unbound.
    void releaseViewTool();
    void syncSources(std::uint32_t p);
    // The window's guides model shows the list; nothing without a window.
    void showGuides(const QList<DataView::Guideline>& guides);

    // ---- the view side (defined with the views, in
    // document/workspace/view, and reached through WorkSpaceViewSide)
    void viewCreated();
    void viewRelease();
    void viewReleaseTool();
    // The view-tool part of SetTool; true when it refreshed the overlays.
    bool viewBindTool(bool suspended);
    void viewBindFilter(const WorkSpaceTool::ptr_t& previous);
    void viewUpdateViewMode();
    void viewUpdateCompositeSource();
    void viewUpdateSelectionSource();
    void viewUpdateOverlays(bool skipUnchanged);
    void viewUpdateOverlayTransform();
    void viewUpdateRulerResolution();
    void viewUpdateLayerBounds(const std::vector<int>& excluded);
    void viewShowGuides(const QList<DataView::Guideline>& guides);
    void viewSetGuidesLocked(bool locked);
    void viewEffectSchemeChanged(int effect);
    void viewBaseImageSet();
    void viewRescale();

    // Members in the order the document controller lays them out.
    DocumentData::ptr_t document_;
    int savedSerial_ = 0;
    int lastDocumentSerial_ = 0;
    int saveSerial_ = 0;
    QString fileName_;
    EditState editState_;
    int previousActiveSelection_ = 0;
    UndoRedoTree history_;
    // Held by the thread that runs a transaction, from its begin to its
    // commit or rollback. The mask computation runs its transaction on the
    // calculation thread while this workspace's own thread goes on with its
    // event loop; deferred work there (the scene graph's validation) takes
    // the gate first.
    std::recursive_mutex transactionGate_;
    // Begins not yet closed; changed only by the thread holding the gate.
    int transactionGateDepth_ = 0;
    int lastHistoryNodeId_ = 0;
    std::vector<int> busy_;
    // The overlay-refresh-suspended flag: set while a tool change runs, so
    // that nested changes leave the refresh to the outermost one.
    bool inSetTool_ = false;
    int toolOverlayRefreshes_ = 0;
    std::uint32_t pendingChanges_ = 0;
    std::uint32_t viewUpdates_ = 0;
    // The linked window and navigator: watched as objects, used through the
    // typed pointers (set with them by the view side).
    QPointer<QObject> imageWindow_;
    DataView::ImageWindow* imageWindowView_ = nullptr;
    std::uint32_t viewChannels_ = 0;
    int selectionSourceMode_ = 8;
    bool selectionOutlineShown_ = true;
    int compositeSourceMode_ = 4;
    WorkSpaceTool::ptr_t tool_;
    WorkSpaceTool::ptr_t filter_;
    // Shared so that the views' library, which knows the class, makes and
    // ends it.
    std::shared_ptr<GuideToolWS> guideTool_;
    Detail::cSceneGraph* sceneGraph_ = nullptr;
    Detail::ThumbnailThread* thumbnailThread_ = nullptr;

    // ---- fields of the views and window links
    QPointer<QObject> navigator_;
    DataView::Navigator* navigatorView_ = nullptr;
    std::shared_ptr<DataStorage::DataPyramid> viewPyramid_;
    std::shared_ptr<DataStorage::PathDisplay> pathDisplay_;
    QColor rememberedChecker1_{204, 204, 204};
    QColor rememberedChecker2_{255, 255, 255};
    int rememberedCheckerCell_ = 8;
    QColor rememberedOverlay_{255, 0, 0, 128};
    int overlaysSuspended_ = 0;

    // ---- fields of layer insertion and removal

    // ---- fields of merging and rasterizing

    // ---- fields of the edit commands
};

} // namespace Document
} // namespace Ilvex
