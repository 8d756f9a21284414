// Opening a list of versions, exporting it, the saved state and every move
// through the history.

#include "document/workspace/WorkSpace.h"

#include "document/layers/LayerGroup.h"
#include "document/model/DocumentList.h"
#include "document/model/LayerNames.h"
#include "document/scene/SceneGraph.h"
#include "document/scene/ThumbnailThread.h"

#include "datastorage/base/Guideline.h"

#include "cmm/registry/ProfileRegistry.h"

#include <QCoreApplication>

#include <cmath>

namespace Ilvex::Document {

namespace {

// Resolutions count as equal while each axis differs by no more than about one millionth, so
// rounding noise does not raise Change_Resolution.
constexpr double kResolutionTolerance = 9.999999974752427e-07;

// The largest number after the last blank of the names; 0 when none reads.
template <class Names>
int largestTrailingNumber(const Names& names)
{
    int best = 0;
    for (const QString& name : names) {
        // A name without a blank gives -1, so mid(0) reads the whole name: "Checkpoint 12" and
        // "12" both yield 12, while "Layer 3b" does not parse and is passed over.
        const int blank = name.lastIndexOf(QLatin1Char(' '));
        bool ok = false;
        const int n = name.mid(blank + 1).toInt(&ok, 10);
        // Since best starts at 0, a negative number never wins, and callers that add one get at
        // least 1.
        if (ok && n > best)
            best = n;
    }
    return best;
}

// Turns a channel set into the number WorkingProfile is asked with. The bits outside 1 to 12 are
// masked off first and the rest must match a case exactly: 0x2001C becomes 0x1C and gives 2, while
// a mixed set such as 0x1E gives 0.
int colorSpaceOfChannels(std::uint32_t set)
{
    switch (set & 0x1FFE) {
    case 0x2:
        return 1;
    case 0x1C:
        return 2;
    case 0x1E0:
        return 3;
    case 0xE00:
        return 4;
    case 0x1000:
        return 5;
    default:
        return 0;
    }
}

// Validates every layer of a version being opened, collects the layers
// without a name and, with a scene graph, queues the missing thumbnails.
class InitValidations : public LayerVisitor {
public:
    using Labeller = void (*)(const DocumentData&, Selection&);
    InitValidations(DocumentData& doc, Detail::cSceneGraph* graph, Labeller labelSelection)
        : LayerVisitor(true, true), doc_(doc), graph_(graph), labelSelection(labelSelection)
    {
    }

    // Plain pointers into the tree just walked, so Open uses them right after the walk, before
    // anything can replace those layers.
    std::vector<Layer*> unnamed;

    void VisitLayer(Layer* layer) override { visit(layer); }
    void VisitGroup(LayerGroup* group) override { visit(group); }
    void VisitAdjustLayer(Layer* layer) override { visit(layer); }
    void VisitRasterLayer(Layer* layer) override { visit(layer); }
    void VisitShapesLayer(Layer* layer) override { visit(layer); }
    void VisitTextLayer(Layer* layer) override { visit(layer); }
    void VisitTextOnPathLayer(Layer* layer) override { visit(layer); }

private:
    void visit(Layer* layer)
    {
        // The requests take a counted pointer, so one is made from the plain reference; the list
        // entry holds the document during the walk as well.
        const DocumentData::ptr_t docRef(&doc_);
        // Id 0 is the root group. It stands for the document itself, so the composite, the
        // selections and the paths are handled here, and the per-layer steps below are skipped.
        if (layer->id == 0) {
            QImage probe;
            if (graph_ && !layer->GetThumbnail(probe, false, 0))
                graph_->RequestThumbnails(docRef, 0, 2);
            for (const Selection::ptr_t& sel : doc_.selections) {
                if (!sel)
                    continue;
                // Validation and labelling run with or without a scene graph; the graph decides
                // just whether a missing thumbnail is queued.
                sel->Validate(doc_.size, doc_.serial(), true);
                labelSelection(doc_, *sel);
                if (graph_ && sel->Thumbnails().empty())
                    graph_->RequestThumbnail(3, docRef, sel->GetId());
            }
            for (const DocPath::ptr_t& path : doc_.paths) {
                if (!path)
                    continue;
                path->LabelThumbnails(doc_.serial());
                const auto& paths = path->GetData().paths;
                if (graph_ && paths && paths->count() > 0 && path->Thumbnails().empty())
                    graph_->RequestThumbnail(4, docRef, path->GetId());
            }
            return;
        }
        layer->Validate(doc_, false);
        // Naming waits until the walk is over, because a generated name depends on the names
        // already present in the version.
        if (layer->name.isEmpty())
            unnamed.push_back(layer);
        if (!graph_)
            return;
        QImage probe;
        if (!layer->GetThumbnail(probe, false, 0))
            graph_->RequestThumbnails(docRef, layer->id, layer->GetLayerType() == Layer::Type_Group ? 2 : 4);
        // A mask with empty bounds has nothing to show and is not queued; the same goes for a
        // vector mask without paths below.
        if (layer->mask && !layer->GetMaskBounds().isEmpty() && !layer->GetThumbnail(probe, true, 0))
            graph_->RequestThumbnails(docRef, layer->id, 8);
        if (layer->vectorMask && layer->vectorMask->GetData().paths &&
            layer->vectorMask->GetData().paths->count() > 0 && layer->vectorMask->Thumbnails().empty())
            graph_->RequestThumbnails(docRef, layer->id, 0x10);
    }

    DocumentData& doc_;
    Detail::cSceneGraph* graph_;
    Labeller labelSelection;
};

} // namespace

// The working edit state belongs to the workspace and each version carries its own copy. Loading
// it on a move through the history brings back the selected layers and the edit target of that
// version.
void WorkSpace::loadEditState(const DocumentData& doc)
{
    editState_ = doc.editState;
}

void WorkSpace::storeEditState(DocumentData& doc) const
{
    doc.editState = editState_;
}

// Tells which window settings differ between the version being shown and the one being left.
// Without an image window, or with either version null, there is nothing to compare and the result
// is 0.
std::uint32_t WorkSpace::documentSwapFlags(const DocumentData* restored, const DocumentData* abandoned) const
{
    if (!imageWindow_ || !restored || !abandoned)
        return 0;
    std::uint32_t f = 0;
    double rx, ry, ax, ay;
    restored->GetResolution(rx, ry);
    abandoned->GetResolution(ax, ay);
    if (std::fabs(rx - ax) > kResolutionTolerance || std::fabs(ry - ay) > kResolutionTolerance)
        f |= Change_Resolution;
    // The sections are compared by address, not by content: versions that share the section object
    // count as equal, and a separate copy counts as changed guidelines.
    if (restored->GetMetaDataSection("/ILVEX").get() != abandoned->GetMetaDataSection("/ILVEX").get())
        f |= Change_Guidelines;
    return f;
}

void WorkSpace::resetForOpen()
{
    const bool thumbnails = sceneGraph_->GetFullUpdates();
    // The thumbnail thread is stopped before the graph and its queue are emptied, so that it does
    // not work on entries being cleared. It is started again at the end under the same condition,
    // which is why the flag is read once up front.
    if (thumbnails)
        thumbnailThread_->SetEnabled(false);
    sceneGraph_->Reset();
    sceneGraph_->GetThumbnailQueue().clear();
    if (imageWindow_)
        showGuides({});
    document_.reset();
    savedSerial_ = 0;
    lastDocumentSerial_ = 0;
    editState_.Clear();
    fileName_.clear();
    UndoRedoTree fresh;
    // The limit is a setting rather than part of the document, so it is carried into the fresh
    // tree before the swap. The former states are released when the local tree goes out of scope.
    fresh.SetLimit(history_.GetLimit());
    history_.Swap(fresh);
    pendingChanges_ = 0;
    viewUpdates_ = 0;
    lastHistoryNodeId_ = 0;
    if (thumbnails)
        thumbnailThread_->SetEnabled(true);
}

// Each version is completed first (profile, metadata, validation, layer names), then the entries
// are named, and just then does the history take the list and choose the working document. The
// serials, the edit state and the guides follow from that choice, so these steps cannot be moved
// ahead of it.
void WorkSpace::Open(DocumentList list, const QString& fileName, bool saved)
{
    if (document_)
        resetForOpen();
    fileName_ = fileName;

    const int count = int(list.items.size());
    // An index outside the list means the last entry: with 3 items, a current of -1 or 7 becomes
    // 2. For an empty list it is -1, which is harmless because the loops do not run.
    const int currentIndex = list.current < 0 || list.current >= count ? count - 1 : list.current;
    for (int i = 0; i < count; ++i) {
        DocumentData::ptr_t& doc = list.items[i].document;
        if (!doc)
            continue;
        // The version is changed below, so it is detached first; other holders of the same data
        // keep theirs unchanged.
        doc.detach();
        if (!doc->profile) {
            const int space = colorSpaceOfChannels(doc->channelSet);
            if (auto* registry = DataStorage::cManagerCMM_Profile::Instance())
                if (const auto profile = registry->WorkingProfile(space))
                    doc->SetProfile(profile);
        }
        if (!doc->metadata)
            doc->metadata = MetaData::ptr_t(new MetaData);
        // Thumbnails are queued for the version that will be shown and no other; the rest are
        // validated with a null graph.
        Detail::cSceneGraph* graph = sceneGraph_->GetFullUpdates() && i == currentIndex ? sceneGraph_ : nullptr;
        InitValidations visitor(*doc, graph, &WorkSpace::labelSelectionThumbnails);
        if (doc->root) {
            // Detaching the document does not by itself separate its layer tree, and the visitor
            // writes into layers, so the root is detached too.
            doc->root.detach();
            doc->root->Accept(visitor);
        }
        if (!visitor.unnamed.empty()) {
            // The generated names count the names of the version itself.
            for (Layer* layer : visitor.unnamed)
                layer->SetName(Document::NewLayerName(*doc, layer->GetLayerType() == Layer::Type_Group ? 0 : 1));
        }
        auto& queue = sceneGraph_->GetThumbnailQueue();
        if (!queue.empty()) {
            QImage probe;
            if (doc->root && doc->root->GetThumbnail(probe, false, 0))
                for (auto it = queue.begin(); it != queue.end(); ++it)
                    if (it->kind == 0 && it->id == 0) {
                        // The composite thumbnail exists already, so its queued request is
                        // dropped. The loop has to end here because the erased iterator can no
                        // longer be advanced.
                        queue.erase(it);
                        break;
                    }
            viewUpdates_ |= 0x10;
        }
    }

    // Unnamed entries become numbered checkpoints, all but the last one: an
    // unnamed last entry is the version to work on.
    std::vector<QString> names;
    for (const auto& item : list.items)
        if (!item.name.isEmpty())
            names.push_back(item.name);
    // Numbering continues after the largest number in use: "Checkpoint 4", "", "7", "" gives 7, so
    // the second entry becomes "8" and the last stays unnamed.
    int next = largestTrailingNumber(names);
    for (int i = 0; i + 1 < count; ++i)
        if (list.items[i].name.isEmpty())
            list.items[i].name = QString::number(++next);

    previousActiveSelection_ = 0;
    if (count == 0) {
        document_.reset();
        savedSerial_ = 0;
        editState_.Clear();
        UpdateOverlays(true);
        return;
    }
    document_ = history_.InitStates(list);
    lastDocumentSerial_ = document_ ? document_->serial() : 0;
    // An unsaved list records 0, which IsModified compares with the current serial: at serial 42 a
    // saved list gives 42 against 42, an unsaved one 42 against 0.
    savedSerial_ = saved ? lastDocumentSerial_ : 0;
    if (document_)
        loadEditState(*document_);
    else
        editState_.Clear();
    UpdateOverlays(true);
    if (imageWindow_) {
        QList<DataView::Guideline> guides;
        ReadGuidelines(guides);
        showGuides(guides);
        UpdateLayerBounds();
    }
    NotifyChanges(0x4015);
}

void WorkSpace::ExportStates(DocumentList& out)
{
    history_.ExportStates(out);
    if (out.items.empty())
        return;
    const int index = out.current < 0 || out.current >= int(out.items.size()) ? int(out.items.size()) - 1
                                                                                : out.current;
    DocumentData* doc = out.items[index].document.get();
    if (!doc)
        return;
    // Remembers which version went out, so that SetSaved can tell whether it is still the current
    // one once the writing is done.
    saveSerial_ = doc->serial();
    storeEditState(*doc);
    // Without full updates the composite thumbnail may never have been made, so it is produced now
    // and waited for. User input is held back during the wait, which keeps the user from editing
    // the document half way through the export.
    if (!sceneGraph_->GetFullUpdates() && doc->root && doc->root->GetThumbnailKey(false).isEmpty()) {
        viewUpdates_ |= 0x10;
        sceneGraph_->Validate(2);
        thumbnailThread_->WaitIdle(QEventLoop::ExcludeUserInputEvents);
    }
}

bool WorkSpace::IsModified() const
{
    // Comparing serials instead of keeping a flag means that undoing back to the saved version
    // makes the document unmodified again.
    return (document_ ? document_->serial() : 0) != savedSerial_;
}

void WorkSpace::SetSaved(const QString& fileName)
{
    const int s = document_ ? document_->serial() : 0;
    // The version counts as saved if it is still the one ExportStates recorded. Exported at serial
    // 12 and edited to 13 before this call, the document takes the new file name but stays
    // modified.
    if (s != savedSerial_ && s == saveSerial_) {
        savedSerial_ = s;
        lastDocumentSerial_ = s;
        if (fileName != fileName_)
            fileName_ = fileName;
        NotifyChanges(0x120000);
        return;
    }
    if (fileName == fileName_)
        return;
    fileName_ = fileName;
    NotifyChanges(0x120000);
}

// Common end of the history moves: adopts the document of the current entry and works out what
// must be refreshed. When that document is already the working one, the edit state and the
// channels are left alone.
void WorkSpace::ApplyHistoryState()
{
    const DocumentData::ptr_t d = history_.CurrentEntry().document;
    std::uint32_t f = 0x4010;
    if (d != document_) {
        // The comparison needs the version being left, so it comes before document_ is
        // overwritten.
        f |= documentSwapFlags(d.get(), document_.get());
        document_ = d;
        if (pendingChanges_ & Change_LightResync) {
            f |= Change_Resync;
        } else {
            // Kept before loading replaces it; a changed edit target is what decides between a
            // plain resync and setting the graph up again.
            const int oldTarget = editState_.editTarget;
            if (document_)
                loadEditState(*document_);
            else
                editState_.Clear();
            previousActiveSelection_ = 0;
            UpdateOverlays(false);
            if (editState_.editTarget == oldTarget) {
                f |= Change_Resync;
            } else {
                const bool oneLayer = editState_.selectedLayers.size() == 1;
                const std::uint32_t channels =
                    oneLayer && editState_.editTarget == 1 ? 0x4000u : (document_ ? document_->channelSet : 0u);
                if (oneLayer && editState_.selectedLayers.front() != 0 && editState_.editTarget == 1 && document_)
                    sceneGraph_->SetActiveLayer(document_->FindLayer(editState_.selectedLayers.front()).get(),
                                                editState_.editTarget, false);
                sceneGraph_->SetWorkingChannels(channels);
                // Read back from the graph rather than copied from channels, so the view follows
                // what the graph really holds.
                viewChannels_ = sceneGraph_->GetWorkingChannels();
                f |= 0xC5;
            }
        }
    }
    if (document_ && document_->root && document_->root->GetThumbnailKey(false).isEmpty()) {
        sceneGraph_->RequestThumbnails(document_, 0, 2);
        viewUpdates_ |= 0x10;
    }
    NotifyChanges(f);
}

// History moves under an open transaction would slide the history away
// beneath its pending state (the commit would then drop the states after
// it): they change nothing and only refresh the user interface.
#define REFUSE_IN_TRANSACTION()                                                                                        \
    if (history_.IsTransactionOpen()) {                                                                                \
        NotifyChanges(0x4001);                                                                                         \
        return;                                                                                                        \
    }

void WorkSpace::Undo()
{
    // The check stands before SetBusy because the macro returns from the method; after it, the
    // busy state would be left without its popBusy.
    REFUSE_IN_TRANSACTION()
    SetBusy(true, 5);
    int node = 0, index = -1;
    // The position is filled in by the first call, so the second runs just when there is one. If
    // either fails the document stays and the user interface alone is refreshed.
    if (history_.GetUndoPosition(node, index) && history_.SetPosition(node, index, true))
        ApplyHistoryState();
    else
        NotifyChanges(0x4001);
    popBusy();
}

void WorkSpace::Redo()
{
    REFUSE_IN_TRANSACTION()
    SetBusy(true, 5);
    int node = 0, index = -1;
    if (history_.GetRedoPosition(node, index) && history_.SetPosition(node, index, true))
        ApplyHistoryState();
    else
        NotifyChanges(0x4001);
    popBusy();
}

bool WorkSpace::CanUndo() const
{
    int node = 0, index = -1;
    // The lookup is the one Undo starts with; the position is thrown away and nothing moves.
    return history_.GetUndoPosition(node, index);
}

bool WorkSpace::CanRedo() const
{
    int node = 0, index = -1;
    return history_.GetRedoPosition(node, index);
}

void WorkSpace::SetHistoryPosition(int nodeId, int index)
{
    REFUSE_IN_TRANSACTION()
    if (history_.SetPosition(nodeId, index, true))
        ApplyHistoryState();
    else
        NotifyChanges(0x4001);
}

void WorkSpace::FlipState()
{
    // The history refuses a flip itself while a transaction is open.
    history_.FlipState();
    ApplyHistoryState();
}

void WorkSpace::DeleteStates(int index, int last)
{
    REFUSE_IN_TRANSACTION()
    history_.DeleteStates(index, last);
    // Deleting can change which entry is current, so the state is applied again; if the document
    // is the same, this amounts to a refresh.
    ApplyHistoryState();
}

#undef REFUSE_IN_TRANSACTION

void WorkSpace::CollapseStates(int nodeId)
{
    history_.CollapseNode(nodeId);
    NotifyChanges(Change_History);
}

void WorkSpace::SetHistoryBrushSource(const DocumentData::ptr_t& doc)
{
    history_.SetHistoryBrushSource(doc);
    NotifyChanges(0x2100000);
}

void WorkSpace::EndIsolationGroup(int groupId, bool apply)
{
    const UndoRedo* node = history_.FindNodeById(groupId);
    // The kind is read before the group ends, since ending it may take the node and its entry
    // away.
    const HistoryState* parentEntry = node ? history_.ParentEntry(node) : nullptr;
    const int kind = parentEntry ? parentEntry->kind : 0;
    const bool wasOpen = history_.IsTransactionOpen();
    bool restored = false;
    if (wasOpen) {
        // CancelState receives document_ itself and may replace it. Holding the earlier version
        // keeps it alive for the comparison of addresses and for documentSwapFlags.
        const DocumentData::ptr_t abandoned = document_;
        history_.CancelState(document_);
        if (document_ != abandoned) {
            restored = true;
            // The flags are gathered here instead of sent, because the ApplyHistoryState below
            // finds document_ possibly up to date already and would not work out the differences
            // again.
            pendingChanges_ |= 0x14011 | documentSwapFlags(document_.get(), abandoned.get());
            if (document_)
                loadEditState(*document_);
            previousActiveSelection_ = 0;
            UpdateOverlays(false);
            history_.EndIsolationGroup(groupId, apply);
        }
    }
    if (!restored) {
        if (!sceneGraph_->IsValidated())
            sceneGraph_->Validate(2);
        // With nothing restored, the graph is brought up to date and its thumbnails finished
        // before the group ends and the graph is given the entry that is current afterwards.
        thumbnailThread_->WaitIdle(QEventLoop::ExcludeUserInputEvents);
        history_.EndIsolationGroup(groupId, apply);
        sceneGraph_->SetDocument(history_.CurrentEntry().document);
    }
    // Leaving a group that hangs under an automatic save makes the resulting version the saved
    // one, so IsModified reports false for it.
    if (kind == HistoryState::Kind_AutoSave) {
        const DocumentData::ptr_t current = history_.CurrentEntry().document;
        savedSerial_ = current ? current->serial() : 0;
    }
    ApplyHistoryState();
    if (wasOpen)
        popBusy();
}

int WorkSpace::CreateCheckpoint(const QString& name, int index, bool autoSave)
{
    SetBusy(true, 9);
    const int result = history_.MakeCheckpoint(name, index, autoSave);
    popBusy();
    if (result >= 0) {
        // A new checkpoint changes what would be exported but not the serial of the document, so
        // the saved serial is cleared to make the document count as modified. A negative result
        // means that none was made.
        savedSerial_ = 0;
        NotifyChanges(0x24000);
    }
    return result;
}

QString WorkSpace::NextCheckpointName() const
{
    std::vector<QString> names;
    if (const UndoRedo* root = history_.CurrentSlot().root.get())
        for (const HistoryState& e : root->entries)
            if (e.kind == HistoryState::Kind_Checkpoint)
                names.push_back(e.name);
    // The text before the number is not looked at: "Checkpoint 3" and "Draft 9" give "Checkpoint
    // 10", and without any numbered checkpoint the result is "Checkpoint 1".
    return QCoreApplication::translate("Document", "Checkpoint %1").arg(largestTrailingNumber(names) + 1);
}

void WorkSpace::RenameCheckpoint(const QString& name, int index)
{
    if (history_.RenameCheckpoint(name, index)) {
        // As with a new checkpoint, the serial does not show the rename, so the saved serial is
        // cleared.
        savedSerial_ = 0;
        NotifyChanges(0x120000);
    }
}

} // namespace Ilvex::Document
