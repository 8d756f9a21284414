#pragma once

// The undo history panel: a thumbnail and a short description of the
// current document above the workspace's history as a tree of states, and
// the buttons and context menu that move, flip, end groups, make, rename
// and delete checkpoints, delete or collapse states, mark the history-brush
// source and start a new document from the current state.
//
// The panel never changes the history itself: every change goes through
// the workspace, and the panel follows the workspace's notifications. It
// mirrors the current history node into a list of HistoryEntry records and
// keeps a tree of items in step with it. A history change that keeps most
// states (a new state, a move) only adds and removes the items that
// changed; the others stay with their expansion and selection.

#include "gui/history/HistoryEntry.h"

#include "document/model/DocumentList.h"

#include <QIcon>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QWidget>

#include <memory>

class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;

namespace Ilvex {
class SettingsGroupRO;
namespace Document {
class UndoRedo;
class WorkSpace;
} // namespace Document
} // namespace Ilvex

namespace Ilvex::GUI {

class HistoryComponentTestAccess;
class HistoryTree;

class HistoryComponent : public QWidget {
    Q_OBJECT

public:
    explicit HistoryComponent(QWidget* parent = nullptr);
    ~HistoryComponent() override;

    // 0 flip, 1 new document, 2 checkpoint, 3 end group, 4 delete,
    // 5 collapse; null for any other index.
    QToolButton* GetButton(int index) const;

signals:
    void CreateNewDocument(Ilvex::Document::snapshots_t snapshots);
    // One recorded action; params live only for the emission.
    void WriteCommand(const char* command, Ilvex::Document::WorkSpace* workspace,
                      Ilvex::SettingsGroupRO* params = nullptr);

public slots:
    void ConnectToWS(Ilvex::Document::WorkSpace* pWS);
    void ActionUndo();
    void ActionRedo();
    void ActionFlipState();

private slots:
    void Retranslate();
    void ChangeStyle();
    void Rescale();
    void OnWorkSpaceBusyChanged();
    void OnThumbnailReady(int type, int id);
    void OnWorkSpaceChanges(int changes);
    void on_bnFlipState_clicked();
    void on_bnEndGroup_clicked();
    void On_bnNewDocument_clicked();
    void On_bnCreateSnapshot_clicked();
    void On_bnHBrushSource_clicked();
    void On_bnDelete_clicked();
    void On_bnCollapse_clicked();
    void on_treeHistory_CurrentItemChanged(QTreeWidgetItem* item);
    void on_treeHistory_EndEditor(QTreeWidgetItem* item);
    void on_treeHistory_customContextMenuRequested(QPoint pos);
    void CollapseOthers();
    void OnRecording(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class HistoryComponentTestAccess;
    using EntryPtr = std::shared_ptr<HistoryEntry>;

    // ---- the panel
    void SetupForm();
    void RetranslateForm();
    void Refresh();
    void UpdateControls();
    void UpdateEndGroupButton();
    void UpdateThumbnail();
    // Which commands the entry allows at the current position.
    struct Allowed {
        bool newDocument = false, snapshot = false, brushSource = false, del = false, collapse = false;
    };
    Allowed AllowedFor(const HistoryEntry* entry) const;
    // "1200x800, RGB/8", the profile's description, the creation date.
    QString DocumentInfo() const;
    // A workspace with a current document and no state being recorded.
    bool CanCommand() const;
    bool IsStatePending() const;
    void Record(const char* command, const char* key = nullptr, const QVariant& value = QVariant());
    // The entry of the tree's current item; null without one.
    EntryPtr CurrentEntry() const;

    // ---- the entry list and its tree
    // Records of the states of node under entry; the top node's runs of
    // three or more equal plain states fold into one group record.
    void BuildEntries(const Document::UndoRedo& node, HistoryEntry& entry) const;
    static void FoldRuns(HistoryEntry& entry);
    // The state's text as shown: translated, with its argument, "&&" as "&".
    static QString DisplayText(const HistoryEntry& entry);
    // The same for the owning state of a group: the argument is looked for
    // before "{UT}" only.
    static QString GroupText(const QString& name);

    QTreeWidgetItem* CreateItem(const EntryPtr& entry, QTreeWidgetItem* parent, int position);
    void AddItems(const HistoryEntry& entry, QTreeWidgetItem* item);
    void RebuildTree();
    void SyncItems(HistoryEntry& entry, QTreeWidgetItem* parent);
    static int NumberItems(QTreeWidgetItem* item, int counter);
    static QTreeWidgetItem* FindCurrentItem(const Document::UndoRedo& node, QTreeWidgetItem* item);
    void UpdateBrushMarkers();
    int MarkBrushSource(QTreeWidgetItem* item, const Document::DocumentData* source, int bits);
    void RetranslateItems(QTreeWidgetItem* item);
    void RefreshItemIcons(QTreeWidgetItem* item);
    // The roles a kept item takes from its new record.
    void ApplyEntryRoles(QTreeWidgetItem* item, const EntryPtr& entry) const;
    // Clears the tree's items and the records they show, together.
    void ClearTree();

    static EntryPtr EntryOf(const QTreeWidgetItem* item);
    static EntryPtr NewRoot();

    // ---- the form
    QVBoxLayout* verticalLayout_ = nullptr;
    QLabel* imgThumbnail_ = nullptr;
    QLabel* lInfo_ = nullptr;
    HistoryTree* tree_ = nullptr;
    QToolButton* bnFlipState_ = nullptr;
    QToolButton* bnEndGroup_ = nullptr;
    QToolButton* bnNewDocument_ = nullptr;
    QToolButton* bnCreateSnapshot_ = nullptr;
    QToolButton* bnDelete_ = nullptr;
    QToolButton* bnCollapse_ = nullptr;
    QAction* actNewDocument_ = nullptr;
    QAction* actSnapshot_ = nullptr;
    QAction* actBrushSource_ = nullptr;
    QAction* actDelete_ = nullptr;
    QAction* actCollapse_ = nullptr;

    // ---- state
    Document::WorkSpace* workspace_ = nullptr;
    QString thumbnailKey_ = QStringLiteral("-");
    // Its children are the top-level items' records.
    EntryPtr root_;
    // The position the panel itself is moving the workspace to.
    int pendingNode_ = -1;
    int pendingIndex_ = -4;
    QIcon undoIcon_, redoIcon_, markerIcon_;
    int rebuildDepth_ = 0;
    // The item whose top-level group stays open in CollapseOthers; held
    // through its index, since a rebuild may delete it before then.
    QPersistentModelIndex keepOpen_;
    bool recording_ = false;
    int recordingBase_ = -1;
};

} // namespace Ilvex::GUI
