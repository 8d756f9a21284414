// Transactions and write access: every writable object is reached by
// detaching the shared objects on the way down from the document.

#include "document/workspace/WorkSpace.h"

#include "document/effects/LayerEffect.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/LayerNames.h"
#include "document/scene/SceneGraph.h"
#include "document/shapes/ShapesLayer.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QCoreApplication>
#include <QMessageLogger>

#include <cmath>

namespace Ilvex::Document {

namespace {

// The "not found" result of a write access of type T. Handed out by
// reference so that callers can test it; it is reset on every hand-out so
// that a careless write through it cannot leak into the next caller.
template <class P>
P& nullRef()
{
    // There is one such pointer per pointer type, shared by all callers, so two failed look-ups of
    // the same type return the same reference.
    static P none;
    none.reset();
    return none;
}

template <class T>
bool isKind(const Layer* layer)
{
    // A class derived from T counts as T too, which is what the static casts to T below rely on. A
    // null layer is of no kind.
    return layer && layer->metaObject()->inherits(&T::staticMetaObject);
}

} // namespace

// Locks the gate first and keeps it locked until CommitTransaction or RollbackTransaction gives it
// back, so each begin needs exactly one of the two. The depth counts the locks still to be
// released.
void WorkSpace::BeginTransaction(const QString& name, const QString& icon, unsigned flags)
{
    transactionGate_.lock();
    ++transactionGateDepth_;
    HistoryState state;
    // The state shares the current document instead of copying it. The first detach during the
    // transaction then makes a copy, and the state keeps the document as it was before.
    state.document = document_;
    state.name = name;
    state.icon = icon;
    state.kind = HistoryState::Kind_State;
    // The merge bit concerns the history alone; it is masked out of the flags that go on to
    // SetBusy.
    history_.BeginState(state, (flags & Transaction_Merge) != 0);
    SetBusy(true, int(flags & ~unsigned(Transaction_Merge)));
}

void WorkSpace::CommitTransaction()
{
    history_.CommitState(document_);
    // In place: the state just recorded holds this very object, so every
    // state carries the edit state it was committed with.
    if (document_)
        storeEditState(*document_);
    // Overlays are rebuilt only when this transaction touched what they are made from, or when the
    // tool shows paths, whose content may have changed without any of these flags.
    if ((pendingChanges_ & (Change_LayerList | Change_PathList | Change_ActivePath)) ||
        (tool_ && tool_->ShowsPathOverlays()))
        UpdateOverlays(false);
    NotifyChanges(Change_History);
    // In any other state of the scene graph the thumbnail update is put off by setting bit 0x10,
    // the same bit RollbackTransaction tests.
    if (sceneGraph_->GetState() == 4)
        UpdateThumbnails(document_.get());
    else
        viewUpdates_ |= 0x10;
    // Undoes the steps of BeginTransaction in reverse: the busy state was set under the gate and
    // is taken back before the gate is released.
    popBusy();
    leaveTransactionGate();
}

void WorkSpace::RollbackTransaction()
{
    // CancelState gets document_ by reference and may replace it. The extra reference keeps the
    // abandoned document alive for the comparison and for documentSwapFlags below.
    const DocumentData::ptr_t abandoned = document_;
    history_.CancelState(document_);
    // With the same object still in place there is no swap to announce and the edit state stays as
    // it is; only a thumbnail update that was put off is made up for.
    if (document_ == abandoned) {
        if (viewUpdates_ & 0x10)
            UpdateThumbnails(document_.get());
    } else {
        const std::uint32_t f = 0x14011 | documentSwapFlags(document_.get(), abandoned.get());
        // The active path and the path selection have to be saved, and compared with the restored
        // state, before loadEditState overwrites editState_.
        const int oldPath = editState_.activePath;
        DataStorage::PathSelection keptSelection = editState_.pathSelection;
        const EditState& restored = DocumentData::GetEditState(document_.get());
        const bool keepPathSelection =
            oldPath == restored.activePath && editState_.LayerSelectionEquals(restored);
        if (document_)
            loadEditState(*document_);
        else
            editState_.Clear();
        // The points selected in a path survive the rollback only if the same path is active and
        // the layer selection is equal in both states; otherwise the restored document's own
        // selection holds.
        if (keepPathSelection)
            editState_.pathSelection = keptSelection;
        // The remembered selection may have existed only in the abandoned document, so
        // GetActiveSelectionChannelForWrite must not fall back to it.
        previousActiveSelection_ = 0;
        UpdateOverlays(false);
        NotifyChanges(f);
    }
    popBusy();
    leaveTransactionGate();
}

void WorkSpace::leaveTransactionGate()
{
    // A commit or rollback without a begin holds no gate to give back.
    if (transactionGateDepth_ > 0) {
        // The count goes down before the unlock, while the gate is still held.
        --transactionGateDepth_;
        transactionGate_.unlock();
    }
}

// Returns the member itself, not yet detached: callers detach through this reference, so that the
// private copy becomes the workspace's document. Outside a transaction the fatal message ends the
// program.
DocumentData::ptr_t& WorkSpace::GetDocumentForWrite()
{
    if (!history_.IsTransactionOpen())
        QMessageLogger().fatal("Attempt change document outside transaction\n");
    return document_;
}

Layer::ptr_t& WorkSpace::GetLayerForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags)
{
    if (!doc)
        return nullRef<Layer::ptr_t>();
    // A read-only look-up comes first, so an unknown id copies nothing. The pointer is also
    // compared below to tell whether the layer was replaced by a copy.
    const Layer* found = doc->FindLayer(id).get();
    if (!found)
        return nullRef<Layer::ptr_t>();
    // The order is from the top down: a layer may be changed only once the document and the root
    // holding it are private, or the change would show up in history states sharing them.
    doc.detach();
    doc->root.detach();
    Layer::ptr_t& slot = doc->root->FindLayerForWrite(id);
    slot.detach();
    BeginLayerChange(id, slot.get(), slot.get() != found, doc, thumbnailFlags);
    return slot;
}

namespace {

template <class T>
T* typedLayerForWrite(WorkSpace& ws, DocumentData::ptr_t& doc, int id, unsigned flags)
{
    // The kind is checked before any write access, so asking for the wrong kind neither copies
    // objects nor informs the scene graph.
    if (!doc || !isKind<T>(doc->FindLayer(id).get()))
        return nullptr;
    // The slot holds the layer as a Layer pointer; the object itself is of
    // the checked kind and private after the write look-up.
    return static_cast<T*>(ws.GetLayerForWrite(doc, id, flags).get());
}

} // namespace

Layer::ptr_t& WorkSpace::GetAdjustLayerForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags)
{
    if (!doc || !isKind<AdjustLayer>(doc->FindLayer(id).get()))
        return nullRef<Layer::ptr_t>();
    return GetLayerForWrite(doc, id, thumbnailFlags);
}

LayerGroup* WorkSpace::GetGroupForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags)
{
    return typedLayerForWrite<LayerGroup>(*this, doc, id, thumbnailFlags);
}

RasterLayer* WorkSpace::GetRasterLayerForWrite(DocumentData::ptr_t& doc, int id,
                                                                unsigned thumbnailFlags)
{
    return typedLayerForWrite<RasterLayer>(*this, doc, id, thumbnailFlags);
}

ShapesLayer* WorkSpace::GetShapesLayerForWrite(DocumentData::ptr_t& doc, int id,
                                                                unsigned thumbnailFlags)
{
    return typedLayerForWrite<ShapesLayer>(*this, doc, id, thumbnailFlags);
}

TextOnPathLayer* WorkSpace::GetTextOnPathLayerForWrite(DocumentData::ptr_t& doc, int id,
                                                                        unsigned thumbnailFlags)
{
    return typedLayerForWrite<TextOnPathLayer>(*this, doc, id, thumbnailFlags);
}

LayerGroup* WorkSpace::GetParentGroupForWrite(DocumentData::ptr_t& doc, int id,
                                                               unsigned thumbnailFlags)
{
    if (id == 0 || !doc)
        return nullptr;
    const LayerGroup* parent = doc->FindParentGroup(id);
    if (!parent)
        return nullptr;
    // Id 0 is the root group, which hangs on the document directly and is not reached through
    // GetLayerForWrite; any other parent takes the usual way.
    if (parent->id != 0)
        return GetGroupForWrite(doc, parent->id, thumbnailFlags);
    doc.detach();
    // The root skips BeginLayerChange, so the scene graph is told here, and only if thumbnails
    // were asked for.
    if (thumbnailFlags) {
        sceneGraph_->InvalidateStructure();
        sceneGraph_->RequestThumbnails(doc, 0, thumbnailFlags);
    }
    return doc->root.detach();
}

void WorkSpace::BeginLayerChange(int id, Layer* layer, bool replaced, DocumentData::ptr_t& doc,
                                 unsigned thumbnailFlags)
{
    sceneGraph_->BeginLayerChange(id, layer, replaced, doc, thumbnailFlags);
}

const SharedPtr<DataStorage::PixelPlane>& WorkSpace::GetLayerPixels(int id) const
{
    // A static null pointer gives the failing cases something lasting to refer to, as the result
    // is a reference.
    static const SharedPtr<DataStorage::PixelPlane> none;
    if (!document_)
        return none;
    const Layer* layer = document_->FindLayer(id).get();
    if (!isKind<RasterLayer>(layer))
        return none;
    return static_cast<const RasterLayer*>(layer)->pixels;
}

DataStorage::PixelPlane* WorkSpace::GetLayerPixelsForWrite(int id, unsigned thumbnailFlags)
{
    RasterLayer* layer = GetRasterLayerForWrite(GetDocumentForWrite(), id, thumbnailFlags);
    if (!layer)
        return nullptr;
    // A copied plane shares its channels; the storage copies their tiles on
    // write.
    return layer->GetPixelsForWrite().detach();
}

DataStorage::DataChannel* WorkSpace::GetLayerMaskForWrite(int id)
{
    Layer::ptr_t& layer = GetLayerForWrite(GetDocumentForWrite(), id, Thumb_Mask);
    if (!layer)
        return nullptr;
    Layer* l = layer.detach();
    // A missing mask gives null; none is created here.
    if (!l->mask)
        return nullptr;
    return l->GetMaskForWrite().detach();
}

LayerEffect* WorkSpace::GetLayerEffectForWrite(int id, int slot)
{
    Layer::ptr_t& layer = GetLayerForWrite(GetDocumentForWrite(), id, Thumb_All);
    if (!layer)
        return nullptr;
    Layer* l = layer.detach();
    // A slot outside the table is "not found", like an empty slot.
    if (slot < 0 || slot >= int(l->effects.size()) || !l->effects[slot])
        return nullptr;
    return l->effects[slot].detach();
}

Selection::ptr_t& WorkSpace::GetSelectionForWrite(DocumentData::ptr_t& doc, int id, unsigned thumbnailFlags)
{
    if (id == 0 || !doc)
        return nullRef<Selection::ptr_t>();
    doc.detach();
    for (Selection::ptr_t& sel : doc->selections) {
        if (!sel || sel->GetId() != id)
            continue;
        // Remembered before the detach, since a changed address is the only sign that the
        // selection was copied and the scene graph has to move to the new object.
        const Selection* before = sel.get();
        sel.detach();
        sceneGraph_->RebindActiveSelection(id, sel.get(), sel.get() != before, doc, thumbnailFlags != 0);
        return sel;
    }
    return nullRef<Selection::ptr_t>();
}

DataStorage::DataChannel* WorkSpace::GetSelectionChannelForWrite(int id)
{
    Selection::ptr_t& sel = GetSelectionForWrite(GetDocumentForWrite(), id, Thumb_All);
    if (!sel)
        return nullptr;
    return sel.detach()->GetChannelForWrite().detach();
}

int WorkSpace::AddSelection(Selection::ptr_t& sel, bool makeActive)
{
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    if (!sel)
        return 0;
    doc.detach();
    const int id = doc->AddSelection(sel, 0, 0);
    labelSelectionThumbnails(*doc, *sel);
    if (sel->Thumbnails().empty())
        sceneGraph_->RequestThumbnail(3, doc, id);
    std::uint32_t f = Change_SelectionList;
    if (makeActive) {
        // Set directly rather than through SetActiveSelection, so that a single NotifyChanges
        // covers both the new entry and its activation.
        editState_.activeSelection = id;
        previousActiveSelection_ = 0;
        f = sceneGraph_->SetActiveSelection(sel.get()) | 0x700;
    }
    NotifyChanges(f);
    return id;
}

void WorkSpace::labelSelectionThumbnails(const DocumentData& doc, Selection& sel)
{
    const std::vector<QImage>& images = sel.Thumbnails();
    if (images.empty() || images.front().isNull() || !images.front().text(QStringLiteral("Thumbnail")).isEmpty())
        return;
    // Storing the first image again drops the sizes made from it; they are
    // made again on request, with the key.
    const QImage first = images.front();
    // The image is held by value because the list above is a reference into the selection, and
    // SetThumbnail replaces what it holds.
    sel.SetThumbnail(first, DocumentData::MakeThumbnailKey(doc, sel));
}

void WorkSpace::SetActiveSelection(int id)
{
    if (id == editState_.activeSelection)
        return;
    // Only deselecting remembers an id. With 4 active, a call with 0 stores 4 here; a later call
    // with 6 resets it to 0.
    previousActiveSelection_ = id == 0 ? editState_.activeSelection : 0;
    editState_.activeSelection = id;
    std::uint32_t f;
    if (history_.IsTransactionOpen()) {
        DocumentData::ptr_t& doc = GetDocumentForWrite();
        doc.detach();
        doc->editState.activeSelection = id;
        // The detach may have replaced the document, so the scene graph is given the current one
        // before it gets the selection.
        sceneGraph_->SetDocument(doc);
        f = 0x100600;
    } else {
        // An edit outside a transaction: the workspace counts as modified.
        savedSerial_ = 0;
        // Differs from the value inside a transaction by bit 0x20000.
        f = 0x120600;
    }
    Selection* sel = document_ ? document_->FindSelection(id, false).get() : nullptr;
    NotifyChanges(f | sceneGraph_->SetActiveSelection(sel));
}

namespace {

Selection::ChannelPtr newDocumentMask(const DocumentData& doc)
{
    return Selection::ChannelPtr(new DataStorage::DataChannel(doc.size, DataStorage::ChannelType_UInt8));
}

} // namespace

// Finds or makes the selection to write to. k is an entry to reuse, s a flagged one to copy. If 5
// is active and unflagged, it is written in place. If 5 is flagged, keepContent makes an unflagged
// clone of it; without keepContent the first unflagged entry is reused with a fresh mask, or a new
// selection is added if there is none.
DataStorage::DataChannel* WorkSpace::GetActiveSelectionChannelForWrite(Selection::ptr_t& out, bool makeActive,
                                                                       bool keepContent)
{
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    // With nothing active, the selection deselected last is the candidate, so selecting again
    // reuses it.
    int k = editState_.activeSelection != 0 ? editState_.activeSelection : previousActiveSelection_;
    int s = 0;
    const Selection* cand = doc ? doc->FindSelection(k, false).get() : nullptr;
    bool existing = false;
    if (cand && cand->GetStateFlag() && keepContent)
        s = editState_.activeSelection != 0 ? k : 0;
    else if (cand && !cand->GetStateFlag() && k != 0)
        existing = true;
    if (!existing) {
        k = 0;
        if (doc)
            for (const Selection::ptr_t& sel : doc->selections)
                if (sel && !sel->GetStateFlag()) {
                    k = sel->GetId();
                    break;
                }
        if (s == 0 && k == 0) {
            Selection::ptr_t sel(new Selection);
            sel->SetChannel(newDocumentMask(*doc));
            sel->SetName(NextSelectionName());
            AddSelection(sel, makeActive);
            out = sel;
            // Goes through the plain pointer on purpose: out and sel now share the object, and
            // detaching sel would hand out the channel of a separate copy.
            return sel->GetChannelForWrite().detach();
        }
        if (s != 0) {
            Selection::ptr_t sel(static_cast<Selection*>(doc->FindSelection(s, false)->Clone()));
            // Id, name, flag and thumbnail are set anew before AddSelection, so that the clone
            // does not enter the list under the identity or picture of its source.
            sel->SetId(0);
            sel->SetName(NextSelectionName());
            sel->SetStateFlag(false);
            sel->SetThumbnail(QImage(), QString());
            AddSelection(sel, makeActive);
            out = sel;
            return sel->GetChannelForWrite().detach();
        }
    }
    Selection::ptr_t& slot = GetSelectionForWrite(doc, k, Thumb_All);
    // Detached before out shares the object; after that only the plain pointer is used, as another
    // detach would copy the selection.
    Selection* sel = slot.detach();
    out = slot;
    // Content is kept only for the active selection. If 3 was deselected and is reused here, it
    // gets a fresh mask at (0, 0) even with keepContent.
    if (keepContent && k == editState_.activeSelection) {
        DataStorage::DataChannel* channel = sel->GetChannelForWrite().detach();
        sceneGraph_->InvalidateSelectionAll(k);
        NotifyChanges(0x600);
        return channel;
    }
    sel->SetPosition(IPoint(0, 0));
    sel->SetChannel(newDocumentMask(*doc));
    std::uint32_t f = 0;
    if (k == editState_.activeSelection) {
        sceneGraph_->InvalidateSelectionAll(k);
        f = 0x600;
    } else if (makeActive) {
        editState_.activeSelection = k;
        previousActiveSelection_ = 0;
        f = sceneGraph_->SetActiveSelection(sel) | 0x600;
        sceneGraph_->RequestThumbnail(3, doc, k);
    }
    NotifyChanges(f);
    return sel->GetChannelForWrite().detach();
}

QString WorkSpace::NextSelectionName() const
{
    LayerNameCounter counter;
    if (document_)
        for (const Selection::ptr_t& sel : document_->selections)
            if (sel)
                counter.CountName(sel->GetName());
    // One above the largest number counted, so gaps are not filled: numbers 1 and 4 lead to 5.
    return QCoreApplication::translate("Document", "Selection %1").arg(counter.largest + 1);
}

DocPath::ptr_t& WorkSpace::GetPathForWrite(DocumentData::ptr_t& doc, int id, bool requestThumbnail)
{
    if (id == 0 || id == -1 || !doc)
        return nullRef<DocPath::ptr_t>();
    doc.detach();
    for (DocPath::ptr_t& path : doc->paths) {
        if (!path || path->GetId() != id)
            continue;
        path.detach();
        if (requestThumbnail)
            sceneGraph_->RequestThumbnail(4, doc, id);
        // Write access to a path also makes it the active one. The selected points belonged to the
        // path active before, so they are cleared.
        if (id != editState_.activePath) {
            editState_.activePath = id;
            editState_.pathSelection.clear();
            NotifyChanges(Change_ActivePath | Change_PathContent);
        }
        return path;
    }
    // Only the work path, id 1, is created on demand; any other unknown id is "not found".
    if (id != 1)
        return nullRef<DocPath::ptr_t>();
    DocPath::ptr_t work(new DocPath);
    work->SetId(1);
    work->SetName(QCoreApplication::translate("Document", "Work Path"));
    AddPath(work, false, false);
    // The second call finds the path just added and does the detaching, thumbnail request and
    // activation. This relies on AddPath leaving the id at 1.
    return GetPathForWrite(doc, id, requestThumbnail);
}

int WorkSpace::AddPath(DocPath::ptr_t& path, bool keepFirstId, bool makeActive)
{
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    if (!path)
        return 0;
    doc.detach();
    // The work path (id 1) goes to the end, any other path just before the
    // last one.
    if (doc->paths.empty())
        doc->AddPath(path, keepFirstId, 0, 2);
    else
        doc->AddPath(path, keepFirstId, doc->paths.back()->GetId(), path->GetId() == 1 ? 2 : 1);
    path->LabelThumbnails(doc->serial());
    std::uint32_t f = Change_PathList;
    if (makeActive) {
        editState_.activePath = path->GetId();
        editState_.pathSelection.clear();
        const DataStorage::VPaths::shared_ptr_t& paths = path->GetData().paths;
        // Selects the last entry, index 2 of 3; without the check an empty path would give index
        // -1.
        if (paths && paths->count() > 0)
            editState_.pathSelection.selectPoint(paths->count() - 1, -1, false);
        f = 0x3800;
    }
    NotifyChanges(f);
    sceneGraph_->RequestThumbnail(4, doc, path->GetId());
    return path->GetId();
}

MetaDataSection::ptr_t& WorkSpace::GetMetaDataSectionForWrite(const char* path)
{
    DocumentData::ptr_t& doc = GetDocumentForWrite();
    const DocumentData* before = doc.get();
    doc.detach();
    // The scene graph needs the document again only if the detach really made a copy. No change is
    // announced here.
    if (doc.get() != before)
        sceneGraph_->SetDocument(doc);
    return doc->GetMetaDataSectionForWrite(path);
}

} // namespace Ilvex::Document
