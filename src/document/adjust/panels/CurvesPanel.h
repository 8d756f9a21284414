#pragma once

// The property panel of the tone-curve adjustment. A channel selector, the
// curve editor with the selected channel's histogram behind it and a
// gradient scale beside it, a two-handle range slider that moves the black
// and white points, spline and pen modes with smoothing, four eyedroppers
// (black, gray and white point, add point) and the automatic correction.
//
// The panel edits a working Curves map (the edited parameters of
// AdjustPanel): the curve editor reports each edit of the current channel's
// curve into it. What reaches the layer is the map normalised for the
// document's colour channels: a composite curve that is not the identity
// gives every colour channel an explicit record, otherwise default records
// are dropped. Presets record the colour space they were made in and are
// refused in another one.
//
// Eyedroppers replace the image window's tool with the panel's own
// eyedropper tool, which samples the panel's copy of the image below the
// layer; the replaced tool comes back when the button is clicked again, pen
// mode is chosen or the panel is accepted.

#include "document/adjust/AutoColor.h"
#include "document/adjust/Histogram.h"
#include "document/adjust/kinds/Curves.h"
#include "document/adjust/panels/AdjustPanels.h"
#include "document/adjust/panels/PanelSamplePlane.h"

#include "cmm/converters/ColorExchange.h"

#include <QImage>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QGridLayout;
class QPushButton;
class QToolButton;

namespace Ilvex::DataView {
class AbstractTool;
class EyeDropperSession;
class EyeDropperTool;
} // namespace Ilvex::DataView

namespace Ilvex::GUI {
class CurvesWidget;
class GradientWidget;
class RangeGradientSlider;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

class ACCOptionsDlg;
class cFixedBoxFrame;

struct Adj_CurvesUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    // "ColorSpace", then the curves as the adjustment stores them.
    void Save(SettingsGroupRW& group) const override;
    // The curves are read only when "ColorSpace" is not 0.
    void Load(const SettingsGroupRO& group) override;
    // Every curve is a default curve (no curve too).
    bool IsDefault() const override;

    // The colour-space id of the document the preset was made in; 0 when
    // it holds no curves.
    int colorSpace = 0;
};

class Adj_CurvesUI : public tAdjustPanel<Adj_CurvesUI, Adjustment_Curves, Adj_CurvesUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "Curves";
    // No current channel yet; none in a document without colour channels.
    static constexpr int NoChannel = 31;
    static constexpr int NoColourChannels = 32;

    explicit Adj_CurvesUI(const AdjustLayer* layer);
    ~Adj_CurvesUI() override;

    // The colour-space id of a set of colour channels (0 none or mixed,
    // 1 Gray, 2 RGB, 3 CMYK, 4 Lab, 5 Indexed; partial RGB, CMYK and Lab
    // sets count).
    static int ColorSpaceOfChannels(std::uint32_t colours);
    // The curve editor's index of a channel's curve (-1 above 11).
    static int CurveIndexOf(std::uint32_t colours, int channelId);
    static QColor ChannelColor(int channelId, double alpha);
    static void NormalizeCurvesForChannels(std::uint32_t colours, CurvesMap& curves);

    const CurvesMap& GetWorkingCurves() const;
    int GetCurrentChannel() const { return currentChannel_; }
    const std::vector<Histogram>& GetHistograms() const { return histograms_; }
    DataView::EyeDropperTool* GetEyeDropper() const { return eyeDropper_.get(); }
    QAbstractButton* GetActiveEyeDropper() const;
    DataView::EyeDropperSession& GetEyeDropperSession() const { return *session_; }
    const cFixedBoxFrame& GetFixedBox() const { return *fixedBox_; }
    // Stands in for the options dialog's exec() (tests answer it).
    std::function<int(ACCOptionsDlg&)> autoOptionsExec;

signals:
    void DefferedUpdateIfClipped();
    void ParamsToUICalled();

public slots:
    void retranslate() override;
    void OnChannelsChanged(int index);
    void OnCurvesBoxMode();
    void OnCurveBoxChanged(int curve);
    void OnCurveBoxUpdateBackground();
    void OnCurvesSliderChanged(int handle, float value);
    void OnEyeDropperBtns();
    void OnClickColor(Ilvex::DataStorage::ColorExchange color, Ilvex::IPoint point);
    void OnSelectColor(Ilvex::DataStorage::ColorExchange color, Ilvex::IPoint point);
    void OnReleaseColor();
    void OnAutoBtns();
    void OnGetAutoLevelsParams();
    void Preset_Validate(bool silence, const Ilvex::Document::Presets::Preset* preset, bool& valid);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    void Started() override;
    const char* PresetValidateSlot() const override;
    void PresetActivated() override;
    void PreparePublished(Adjustment& published) const override;
    void Finishing() override;
    bool RecordsCommand(const Adjustment& published) const override;
    Presets::Preset::ptr_t MakePreset(const Adjustment& params) const override;

private:
    CurvesMap& Working();
    std::uint32_t Colours() const;
    int ColourSpace() const { return ColorSpaceOfChannels(Colours()); }
    bool HasComposite() const;
    // The editor's index of the channel's curve, -1 when the editor has
    // none for it.
    int EditorIndex(int channelId) const;
    void ChooseCurrentChannel();
    void ParamsToUI();
    void UpdateControls();
    void UpdateBackground();
    void SetHistogramSource();
    void SetSliderHandles(const CurveRecord& r);
    void ApplyAutoCorrection(const AutoColorOptions& options);
    // The picked colour's component of every channel of the pixel layout
    // the picks read (by ChannelId).
    std::array<float, 32> PickedValues(const DataStorage::ColorExchange& color) const;

    // Form.
    AdjustPanelForm form_;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QComboBox* cbChannel_ = nullptr;
    QToolButton* btnSplineMode_ = nullptr;
    QToolButton* btnPenMode_ = nullptr;
    QPushButton* btnSmooth_ = nullptr;
    GUI::GradientWidget* frame_ = nullptr;
    GUI::CurvesWidget* curveBox_ = nullptr;
    GUI::RangeGradientSlider* slRange_ = nullptr;
    QToolButton* btnBlackPoint_ = nullptr;
    QToolButton* btnGrayPoint_ = nullptr;
    QToolButton* btnWhitePoint_ = nullptr;
    QToolButton* btnAddPoint_ = nullptr;
    QPushButton* btnAuto_ = nullptr;
    QPushButton* btnAutoOptions_ = nullptr;
    QWidget* label_3 = nullptr;

    int currentChannel_ = NoChannel;
    bool channelChosen_ = false;
    AutoColorOptions autoOptions_;

    // Eyedroppers.
    std::unique_ptr<DataView::EyeDropperTool> eyeDropper_;
    int anchorY_ = 0;
    float anchorInput_ = 0.0f;
    float anchorOutput_ = 0.0f;
    PanelSamplePlane samplePlane_;
    std::unique_ptr<cFixedBoxFrame> fixedBox_;
    // When the eyedroppers pick and stop; goes first.
    std::unique_ptr<DataView::EyeDropperSession> session_;

    // Histograms (the composite filed under 0) and their pictures.
    bool histogramsTaken_ = false;
    std::vector<Histogram> histograms_;
    std::map<int, QImage> backgrounds_;
};

} // namespace Ilvex::Document
