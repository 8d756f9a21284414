#pragma once

// The property panel of a levels adjustment layer. It shows the histogram of
// the image below the layer for one channel at a time and edits, for that
// channel, the input black point, midtone and white point and the output
// black and white points (two handle sliders, five spin boxes). Three
// eyedroppers set points from the image, Auto and Options... compute the
// automatic correction from the histograms, and presets remember the colour
// model they were made for (a preset of another model is refused).
//
// Channels: 0 is the composite of RGB and CMYK documents, 1 to 12 the
// colour channels; 32 stands for a document without colour channels.
// The working map is published in the form the kernels take
// (NormalizeLevelsParams). GUI thread only.

#include "document/adjust/Histogram.h"
#include "document/adjust/AutoColor.h"
#include "document/adjust/kinds/Levels.h"
#include "document/adjust/panels/AdjustPanels.h"
#include "document/adjust/panels/PanelSamplePlane.h"

#include "cmm/converters/ColorExchange.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class IlvexSpinBox;
class IlvexSpinBoxDbl;

namespace Ilvex::DataStorage {
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::DataView {
class EyeDropperSession;
class EyeDropperTool;
} // namespace Ilvex::DataView

namespace Ilvex::GUI {
class RangeGradientSlider;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

class ACCOptionsDlg;
class cFixedBoxFrame;

// Reshapes map into the form the levels kernels need, for the colour
// channels of channelSet: with a non-identity composite (key 0) every
// channel of the set without an entry gets an identity one; otherwise an
// identity composite and every identity channel entry are removed. A set of
// 0 leaves the map alone.
void NormalizeLevelsParams(LevelsParamsMap& map, std::uint32_t channelSet);

// The colour model (ColorSpace id: 0 none or mixed, 1 Gray, 2 RGB, 3 CMYK,
// 4 Lab, 5 Indexed) of working channels.
int LevelsColorModel(std::uint32_t workingChannels);

struct Adj_LevelsUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    // The colour model the preset was made for; 0 for none.
    int ColorSpace = 0;

    // Every entry identity (the empty map too).
    bool IsDefault() const override;
    // "ColorSpace", then the map's "Channels" (identity entries skipped).
    void Save(SettingsGroupRW& group) const override;
    // The map is read only when "ColorSpace" is there and not 0.
    void Load(const SettingsGroupRO& group) override;
};

class Adj_LevelsUI : public tAdjustPanel<Adj_LevelsUI, Adjustment_Levels, Adj_LevelsUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "Levels";
    // The composite channel and the "no colour channel" mark.
    static constexpr int Composite = 0;
    static constexpr int NoChannel = 32;

    explicit Adj_LevelsUI(const AdjustLayer* layer);
    ~Adj_LevelsUI() override;

    int GetCurrentChannel() const { return currentChannel_; }
    // The document's colour model from the working channels.
    int GetColorModel() const;
    const std::vector<Histogram>& GetHistograms() const { return histograms_; }
    // The drawn histogram per channel; a null image is still to be drawn
    // (or had nothing to draw).
    const std::map<int, QImage>& GetHistogramImages() const { return histogramImages_; }
    const AutoColorOptions& GetAutoOptions() const { return autoOptions_; }
    DataView::EyeDropperTool* GetEyeDropper() const { return eyeDropper_.get(); }
    const cFixedBoxFrame& GetFixedBox() const { return *fixedBox_; }
    QToolButton* GetActiveEyeDropperButton() const;
    DataView::EyeDropperSession& GetEyeDropperSession() const { return *session_; }

    // Counts the histograms of input (once per panel; an empty input clears
    // them) and makes input the eyedroppers' sample plane.
    void UpdateHistograms(const DataStorage::PixelPlane& input);
    // Shows the current channel's histogram, drawing it at most once per
    // channel and label size.
    void ShowHistogram();

    // Replaceable for tests: how the options dialog runs (default exec())
    // and how the incompatible-preset message is shown (default a critical
    // message box with an Ok button).
    static std::function<int(ACCOptionsDlg&)>& optionsDialogRunner();
    static std::function<void(QWidget*, const QString& title, const QString& text)>& criticalBox();

public slots:
    void retranslate() override;

private slots:
    void OnParameterChanged();
    void OnChannelsChanged(int index);
    void OnSliderChanged(int stop, float position);
    void OnEyeDropperBtns();
    void OnAutoBtns();
    void OnGetColor(Ilvex::DataStorage::ColorExchange sample);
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LevelsParamsMap& Map();
    const LevelsParamsMap& Map() const;
    // The current channel's entry, identity when it has none.
    LevelsParams Current() const;
    std::uint32_t WorkingColours() const;
    void ChooseChannelFromMap();
    void UpdateControls();
    void UpdateSpinBoxes();
    void ApplyAutoCorrection(const AutoColorOptions& options);

    AdjustPanelForm form_;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* cbChannel_ = nullptr;
    QLabel* lblHistView_ = nullptr;
    GUI::RangeGradientSlider* sliderIn_ = nullptr;
    IlvexSpinBox* srcDark_ = nullptr;
    IlvexSpinBoxDbl* srcGamma_ = nullptr;
    IlvexSpinBox* srcLight_ = nullptr;
    QLabel* label_4 = nullptr;
    GUI::RangeGradientSlider* sliderOut_ = nullptr;
    IlvexSpinBox* dstDark_ = nullptr;
    IlvexSpinBox* dstLight_ = nullptr;
    QToolButton* btnWhitePoint_ = nullptr;
    QToolButton* btnGrayPoint_ = nullptr;
    QToolButton* btnBlackPoint_ = nullptr;
    QPushButton* btnAuto_ = nullptr;
    QPushButton* btnAutoOptions_ = nullptr;

    int currentChannel_ = 31; // none chosen yet
    AutoColorOptions autoOptions_;
    std::unique_ptr<DataView::EyeDropperTool> eyeDropper_;
    PanelSamplePlane samplePlane_;
    std::vector<Histogram> histograms_;
    std::map<int, QImage> histogramImages_;
    std::unique_ptr<cFixedBoxFrame> fixedBox_;
    // When the eyedroppers pick and stop; goes first.
    std::unique_ptr<DataView::EyeDropperSession> session_;
};

} // namespace Ilvex::Document
