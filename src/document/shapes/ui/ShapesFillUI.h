#pragma once

// The "Fill" tab of the shape-layer panels: edits the container's live fill
// record (none, solid colour or gradient with its settings, and the fill
// opacity). Every change is written into the record at once and announced
// with DefferedUpdate(); the container applies it to the layer. The panel
// never touches the document.

#include "document/shapes/ShapesLayer.h"
#include "document/shapes/ui/ShapePanelSupport.h"
#include "document/ui/BaseAutomationUI.h"

class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class IlvexAngleParam;

namespace Ilvex::GUI {
class GradientEdit;
class Param;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

class ShapesFillUI : public BaseAutomationUI {
    Q_OBJECT

public:
    // Keeps the record (owned by the container) and a snapshot of it.
    explicit ShapesFillUI(FillData& record);
    ~ShapesFillUI() override;

    // Snapshot, form, icons, menus, ranges and connections.
    void Init();
    // Every control shows the record; nothing is emitted.
    void ParamsToUI();
    // Checks the button of the current mode and shows its page.
    void UpdateModeButtons();

    // The record as Init found it; the container compares it on accept.
    const FillData& Snapshot() const { return snapshot_; }

signals:
    void DefferedUpdate();

private slots:
    void Retranslate();
    void OnFillDefaults();
    void OnModeClicked();
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnColorFinished(Ilvex::DataStorage::ColorExchange color);
    void OnOpacity(int value);
    void OnGrTypeChanged(QAction* action);
    void OnGrReverseChanged(bool on);
    void OnGrLayerAlignChanged(bool on);
    void OnGrDitherChanged(bool on);
    void OnGrEditChanged();
    void OnGrScale(int value);
    void OnGrRotate(int value);
    void OnGrSmooth(int value);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupForm();
    // Mode 0 becomes solid colour (buttons follow); true when it changed.
    bool TurnFillOn();

    FillData* record_;
    FillData snapshot_;
    bool built_ = false;

    QToolButton* rbFillNone_ = nullptr;
    QToolButton* rbFillSolidColor_ = nullptr;
    QToolButton* rbFillGradient_ = nullptr;
    QStackedWidget* swFillMode_ = nullptr;
    SolidColorRows solid_;
    QToolButton* bnGrType_ = nullptr;
    QMenu* typeMenu_ = nullptr;
    QToolButton* bnGrReverse_ = nullptr;
    QCheckBox* chGrLayerAlign_ = nullptr;
    QCheckBox* chGrDither_ = nullptr;
    GUI::GradientEdit* gradientEdit_ = nullptr;
    GUI::Param* vGrScale_ = nullptr;
    ::IlvexAngleParam* vGrRotate_ = nullptr;
    GUI::Param* vGrSmooth_ = nullptr;
    GUI::Param* vGrOpacity_ = nullptr;
    QPushButton* bnDefaultsFill_ = nullptr;
};

} // namespace Ilvex::Document
