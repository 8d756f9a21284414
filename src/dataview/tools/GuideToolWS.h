#pragma once

// The guideline tool a workspace owns: built with the workspace (in ruler
// mode), it keeps a pointer back to it and holds the four guideline
// commands as actions. GUI thread only.

#include <QObject>

class QAction;

namespace Ilvex::Document {

class WorkSpace;

class GuideToolWS : public QObject {
    Q_OBJECT

public:
    // rulerMode: the tool only creates new horizontal or vertical guidelines
    // dragged out of a ruler (the workspace passes true).
    explicit GuideToolWS(bool rulerMode);
    ~GuideToolWS() override;

    GuideToolWS(const GuideToolWS&) = delete;
    GuideToolWS& operator=(const GuideToolWS&) = delete;

    bool IsRulerMode() const { return rulerMode_; }

    // The owning workspace; null until it stores itself right after
    // constructing the tool.
    WorkSpace* GetWorkSpace() const { return workspace_; }
    void SetWorkSpace(WorkSpace* workspace) { workspace_ = workspace; }

    // "Guidelines Dialog...", "Guideline Delete", "Clear Guidelines" and the
    // checkable "Lock Guidelines"; owned by the tool.
    QAction* GetDialogAction() const { return actionDialog_; }
    QAction* GetDeleteAction() const { return actionDelete_; }
    QAction* GetClearAction() const { return actionClear_; }
    QAction* GetLockAction() const { return actionLock_; }

private slots:
    // Texts and status tips of the actions in the current language.
    void Retranslate();

private:
    bool rulerMode_;
    WorkSpace* workspace_ = nullptr;
    QAction* actionDialog_ = nullptr;
    QAction* actionDelete_ = nullptr;
    QAction* actionClear_ = nullptr;
    QAction* actionLock_ = nullptr;
};

} // namespace Ilvex::Document
