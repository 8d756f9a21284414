#pragma once

// The guide tool a workspace owns: built with the workspace (in ruler mode)
// and registered with the guides model of its image window, it records
// every change of the guideline list in the document as one undoable step,
// and offers the guideline commands (dialog, delete, lock, clear) as
// actions of a context menu on a hovered guideline. GUI thread only.

#include "dataview/guides/GuidelinesUI.h"
#include "dataview/tools/GuideTool.h"

class QAction;

namespace Ilvex::Document {

class WorkSpace;

class GuideToolWS : public DataView::GuideTool {
    Q_OBJECT

public:
    // rulerMode: the tool only creates new horizontal or vertical guidelines
    // dragged out of a ruler (the workspace passes true).
    explicit GuideToolWS(bool rulerMode);
    ~GuideToolWS() override;

    GuideToolWS(const GuideToolWS&) = delete;
    GuideToolWS& operator=(const GuideToolWS&) = delete;

    // "Guidelines Dialog...", "Guideline Delete", "Clear Guidelines" and the
    // checkable "Lock Guidelines"; owned by the tool.
    QAction* GetDialogAction() const { return actionDialog_; }
    QAction* GetDeleteAction() const { return actionDelete_; }
    QAction* GetClearAction() const { return actionClear_; }
    QAction* GetLockAction() const { return actionLock_; }

    DataView::GuidelinesUI& GetDialog() { return dialog_; }

    // A workspace is set and no transaction of it is open.
    bool CanStartGuideline() override;
    // A plain right press on a hovered guideline opens the command menu.
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    // The guides model's list into the document, as one step of that name.
    void CommitGuidelines(const QString& historyName) override;

public slots:
    // The guidelines panel below parent (at the window's origin without).
    void ShowGuidelinesPopupForm(QWidget* parent);

private slots:
    // Texts and status tips of the actions in the current language.
    void Retranslate();
    void on_actionDialog_triggered();
    void on_actionDelete_triggered();
    void on_actionLocks_triggered();
    void on_actionClears_triggered();
    // The panel closed: an accepted change goes into the document.
    void HideGuidelinesPopupForm(int result);

private:
    // The tool's window while attached, else the workspace's.
    DataView::ImageWindow* dialogWindow() const;

    DataView::GuidelinesUI dialog_;
    QAction* actionDialog_ = nullptr;
    QAction* actionDelete_ = nullptr;
    QAction* actionClear_ = nullptr;
    QAction* actionLock_ = nullptr;
};

} // namespace Ilvex::Document
