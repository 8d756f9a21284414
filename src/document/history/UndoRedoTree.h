#pragma once

// The undo history of one workspace. Every committed transaction adds a
// state holding the whole document version after the change (shared: a
// state costs only what copy-on-write replaced). Besides plain states the
// history keeps checkpoints, an auto-save checkpoint, the "Open" state, the
// mark of the history-brush source, and two position slots that let the
// user flip between the current history and the one before the last change.
//
// Entries may own child nodes in the data structure, but nothing creates
// them: every position names the root (node id 0).

#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"
#include "document/model/DocumentData.h"

#include <QPixmap>
#include <QSize>
#include <QString>

#include <vector>

namespace Ilvex::Document {

struct DocumentList;
class UndoRedo;

// One undo state; also the pending state of an open transaction.
struct HistoryState {
    enum Kind { Kind_State = 0, Kind_Open = 1, Kind_Checkpoint = 2, Kind_AutoSave = 3 };

    DocumentData::ptr_t document; // the version after the change
    QString name;                 // with translation markers
    QString icon;                 // empty for "Open"
    SharedPtr<UndoRedo> child;    // always null
    int kind = Kind_State;
};

// One node of the tree.
class UndoRedo : public RefCounted<MultiThreadedLocks> {
public:
    UndoRedo() = default;
    ~UndoRedo() override;

    int id = 0;
    DocumentData::ptr_t document; // the root: the document as opened
    std::vector<HistoryState> entries;
    int current = -1;             // -1: the node's own document is current

    // A deep copy of the node structure; documents are shared.
    SharedPtr<UndoRedo> Clone() const;
    // Depth-first searches (entries in order, a child before the next
    // entry).
    UndoRedo* FindById(int nodeId);
    UndoRedo* FindParent(const UndoRedo* node, int& entryIndex);
    const HistoryState* FindEntryByDocument(const DocumentData* doc) const;
    const HistoryState* FindSourceEntry() const;

    // Removes entries from..to (inclusive) of node n, keeping checkpoints,
    // "Open" and (keepSource) the history-brush source (see .cpp).
    static void RemoveStates(UndoRedo& n, int from, int to, bool keepSource);
};

class UndoRedoTree {
public:
    struct Position {
        SharedPtr<UndoRedo> root;
        int nodeId = 0;
        int remembered = -2; // -2: none
        QString name;
    };

    UndoRedoTree();
    ~UndoRedoTree();
    UndoRedoTree(const UndoRedoTree&) = delete;
    UndoRedoTree& operator=(const UndoRedoTree&) = delete;
    void Swap(UndoRedoTree& other);

    // ---- transactions
    void BeginState(const HistoryState& state, bool merge);
    // Records the change; nothing when current is the pending version. Without
    // an open transaction nothing is recorded (critical message).
    void CommitState(const DocumentData::ptr_t& current);
    // Gives back the version from before the transaction, with its edit
    // state. Without an open transaction nothing changes (critical message).
    void CancelState(DocumentData::ptr_t& current);
    bool IsTransactionOpen() const { return transactionOpen_; }
    // True from the beginning of a transaction until its commit or cancel.
    bool IsStatePending() const { return transactionOpen_; }

    // ---- navigation
    bool GetUndoPosition(int& nodeId, int& index) const;
    bool GetRedoPosition(int& nodeId, int& index) const;
    bool SetPosition(int nodeId, int index, bool remember);
    void FlipState();
    bool CanFlip() const;
    QString GetActionText() const;

    // The current entry; when the active node has none current, a record
    // whose document is the node's own.
    HistoryState CurrentEntry() const;
    UndoRedo* ActiveNode() const;
    UndoRedo* FindNode(UndoRedo* root, int nodeId) const;
    UndoRedo* FindNodeById(int nodeId) const;
    const HistoryState* ParentEntry(const UndoRedo* node) const;
    const HistoryState* FindEntryByDocument(const DocumentData* doc) const;
    // (node id, index) pairs from the root to the current position.
    void CurrentPath(std::vector<IPoint>& out) const;
    void PathToNode(int nodeId, std::vector<IPoint>& out) const;
    const Position& CurrentSlot() const { return positions_[currentSlot_]; }
    const Position& OtherSlot() const { return positions_[1 - currentSlot_]; }
    bool FlipUndoes() const { return flipUndoes_; }
    // Whether FlipState would return to the earlier of the two positions.
    bool FlipGoesBack() const { return flipUndoes_; }
    // The node that holds the current position.
    UndoRedo* GetCurrentNode() const { return ActiveNode(); }
    // The state whose sub-node is node; null for the top node or a node
    // outside the current tree.
    const HistoryState* FindGroupState(const UndoRedo* node) const;
    // The state that holds doc; null for a null version.
    const HistoryState* FindStateOfDocument(const DocumentData* doc) const;

    // ---- other
    // Stores the limit (below 1: -1, unlimited). It is carried into new
    // trees; no states are removed for it.
    void SetLimit(int limit);
    int GetLimit() const { return limit_; }
    // Isolation groups are not supported: nothing creates child nodes.
    void EndIsolationGroup(int groupId, bool apply);
    void CollapseNode(int nodeId);

    // ---- checkpoints and maintenance
    // Fills a new tree from the list; returns the item that became "Open".
    const DocumentData::ptr_t& InitStates(const DocumentList& list);
    void ExportStates(DocumentList& list) const;
    int MakeCheckpoint(const QString& name, int index, bool autoSave);
    bool RenameCheckpoint(const QString& name, int index);
    void DeleteStates(int index, int last);
    DocumentData::ptr_t GetHistoryBrushSource();
    void SetHistoryBrushSource(const DocumentData::ptr_t& doc);
    void CollectPrecedingDocuments(std::vector<DocumentData::ptr_t>& out) const;
    void CollectFollowingDocuments(std::vector<DocumentData::ptr_t>& out, const DocumentData* doc) const;

    // ---- state names
    static bool ParseStateName(const QString& name, QString& context, QString& text, int level);
    static QString SplitUndoText(const QString& name, bool before);

private:
    void RememberPosition();
    void SnapshotTree(const QString& name);
    void ClearPending();

    int limit_ = -1;
    Position positions_[2];
    int currentSlot_ = 0;
    bool flipUndoes_ = true;
    bool transactionOpen_ = false;
    bool merge_ = false;
    HistoryState pending_;
    EditState pendingEditState_;
};

// The size of a history thumbnail whose larger side is maxSide (rounded half
// away from zero, a positive side to at least 1, so that a long strip keeps
// a row or column); unchanged when the larger side already is maxSide or is
// not positive.
ISize HistoryThumbnailSize(const ISize& size, int maxSide);
// A side x side transparent pixmap with the image centred on a checkerboard;
// an image of one or two pixels across is framed outside its pixels.
QPixmap HistoryThumbnailPixmap(const QImage& image, int side);

// The same two helpers on Qt's types, as the panels call them.
QSize fitSize(const QSize& size, int side);
QPixmap thumbnailPixmap(const QImage& image, int side);

} // namespace Ilvex::Document
