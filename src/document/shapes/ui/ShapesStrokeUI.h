#pragma once

// The "Stroke" tab of the shape-layer panels: edits the container's live
// stroke record (off or a solid pen with colour, opacity, width, line style,
// cap and join). Like the fill tab it writes every change into the record
// and announces it with DefferedUpdate(); any edit of a stroke that is off
// turns it on.

#include "document/shapes/ShapesLayer.h"
#include "document/shapes/ui/ShapePanelSupport.h"
#include "document/ui/BaseAutomationUI.h"

#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;

namespace Ilvex::GUI {
class Param;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

class ShapesStrokeUI : public BaseAutomationUI {
    Q_OBJECT

public:
    explicit ShapesStrokeUI(StrokeData& record);
    ~ShapesStrokeUI() override;

    void Init();
    // Every control shows the record; nothing is emitted.
    void ParamsToUI();
    // Mode 0 becomes 1 and the mode buttons follow; true when it changed.
    bool TurnStrokeOn();

    const StrokeData& Snapshot() const { return snapshot_; }

signals:
    void DefferedUpdate();

private slots:
    void Retranslate();
    void OnStrokeDefaults();
    void OnModeClicked();
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnColorFinished(Ilvex::DataStorage::ColorExchange color);
    void OnOpacity(int value);
    void OnStrokeWidthChanged(int value);
    void OnStrokeStyleChanged();
    void OnStrokeCapStyleChanged(QAction* action);
    void OnStrokeJoinStyleChanged(QAction* action);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupForm();
    void ShowModeButtons();
    void ShowStyle(int style);

    StrokeData* record_;
    StrokeData snapshot_;
    bool built_ = false;

    QToolButton* rbStrokeNone_ = nullptr;
    QToolButton* rbStrokeSolidColor_ = nullptr;
    SolidColorRows solid_;
    GUI::Param* vStrokeWidth_ = nullptr;
    QToolButton* bnStrokeCapStyle_ = nullptr;
    QToolButton* bnStrokeJoinStyle_ = nullptr;
    QToolButton* bnStrokeStyle_ = nullptr;
    QMenu* capMenu_ = nullptr;
    QMenu* joinMenu_ = nullptr;
    QMenu* styleMenu_ = nullptr;
    std::vector<QToolButton*> styleButtons_;
    QPushButton* bnDefaultsStroke_ = nullptr;
};

} // namespace Ilvex::Document
