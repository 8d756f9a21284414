#pragma once

// The Exposure panel: the exposition on a piecewise slider, offset and
// gamma rows, and three eyedroppers (black, gray, white point) that derive
// the offset or the exposition from a colour picked in the image window.
//
// The eyedroppers sample the image below the edited layer. A render may
// replace the scene graph's plane at any time, so the panel keeps its own
// copy (tiles shared), taken on the GUI thread by a queued call right after
// start; the tool samples that copy. Until the copy arrives a press picks
// nothing.

#include "document/adjust/kinds/Exposure.h"
#include "document/adjust/panels/AdjustPanels.h"
#include "document/adjust/panels/PanelSamplePlane.h"

#include "cmm/converters/ColorExchange.h"

#include <memory>

class QToolButton;

namespace Ilvex::DataView {
class AbstractTool;
class EyeDropperSession;
class EyeDropperTool;
} // namespace Ilvex::DataView

namespace Ilvex::Document {

class CustomSlider;

struct ExposureUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    // The three numbers; the eyedropper colours are not stored and keep
    // their values on loading.
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

class ExposureUI : public tAdjustPanel<ExposureUI, Adjustment_Exposure, ExposureUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "Exposure";
    explicit ExposureUI(const AdjustLayer* layer);
    ~ExposureUI() override;

    DataView::EyeDropperTool* GetEyeDropperTool() const { return tool_.get(); }
    const PanelSamplePlane& GetSamplePlane() const { return sample_; }
    // The checked eyedropper button, null while none is on.
    QToolButton* GetActiveButton() const;
    DataView::EyeDropperSession& GetEyeDropperSession() const { return *session_; }
    // What the last fetch of the image below failed with (empty: none).
    const QString& GetFetchFailure() const { return fetchFailure_; }

    // The picks' arithmetic on a colour of 0..255 components, in single
    // precision; exposition is the current one.
    static float BlackPointOffset(const QColor& colour, float exposition);
    // The exposition for a gray point or a white point; the current one
    // when the colour's lightness (maximum component) is 0.
    static float GrayPointExposition(const QColor& colour, float exposition);
    static float WhitePointExposition(const QColor& colour, float exposition);

public slots:
    void retranslate() override;

private slots:
    void OnExpChanged(double value);
    void OnOffsetChanged(double value);
    void OnGammaChanged(double value);
    void OnEyeDropperBtns();
    void OnGetColor(Ilvex::DataStorage::ColorExchange color);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    void Started() override;
    // Gives the image window its tool back and logs a failed fetch of the
    // image below; the protocol then commits or rolls back as usual.
    void Finishing() override;

private:
    ExposureParams& Working();
    // A row's value as float; a new one is stored and published.
    void SetWorking(float ExposureParams::*field, double value);
    // Copies the image below the edited layer and hands the copy to the
    // eyedropper tool; a failure is kept and leaves the tool without plane.
    void FetchSamplePlane();

    CustomSlider* vExposure_ = nullptr;
    GUI::ParamDbl* vOffset_ = nullptr;
    GUI::ParamDbl* vGamma_ = nullptr;
    QToolButton* btnBlackPoint_ = nullptr;
    QToolButton* btnGrayPoint_ = nullptr;
    QToolButton* btnWhitePoint_ = nullptr;
    std::unique_ptr<DataView::EyeDropperTool> tool_;
    PanelSamplePlane sample_;
    QString fetchFailure_;
    // When the eyedroppers pick and stop; goes first.
    std::unique_ptr<DataView::EyeDropperSession> session_;
};

} // namespace Ilvex::Document
