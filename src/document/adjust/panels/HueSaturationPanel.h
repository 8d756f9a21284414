#pragma once

// The Hue/Saturation panel: a mode list picks the Master entry or one of
// the six colour ranges; three rows set that entry's hue shift, saturation
// and lightness; the hue range strip sets the selected range's four bounds;
// Colorize switches to three other rows. Two colour bars above and below
// the strip show the hue circle before and after the Master shift.
//
// The strip's positions are the usual wheel's hue as a fraction of the turn
// (red 0, green 1/3): the stored bounds are that hue minus half a turn, in
// radians.

#include "document/adjust/kinds/HueSaturation.h"
#include "document/adjust/panels/AdjustPanels.h"

class QCheckBox;
class QComboBox;

namespace Ilvex::GUI {
class HueSaturationSlider;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

struct Adj_HueSaturationUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

class Adj_HueSaturationUI
    : public tAdjustPanel<Adj_HueSaturationUI, Adjustment_HueSaturation, Adj_HueSaturationUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "HueSaturation";
    explicit Adj_HueSaturationUI(const AdjustLayer* layer);
    ~Adj_HueSaturationUI() override;

    // The entry the rows show (HueSaturationModel), a view state only.
    int GetSelectedEntry() const { return selected_; }
    // The record the result bar was last drawn from (null before the first
    // change).
    const Adjustment_HueSaturation::sPrecalcParams* GetResultRecord() const;

    // The fully saturated colour of a hue in whole degrees (above 360 taken
    // modulo 360), each component truncated.
    static QColor PureColour(int degrees);
    // The first entry, Master to Magentas, with a shift; Master when none.
    static int FirstShiftedEntry(const HueSaturationParams& p);
    // Strip positions and stored bounds.
    static double BoundToPosition(float bound);
    static float PositionToBound(double position);
    static QImage SourceColourBar();
    static QImage ResultColourBar(const Adjustment_HueSaturation::sPrecalcParams& record);

public slots:
    void retranslate() override;

private slots:
    void OnParamChbColorizeChecked();
    void OnParamChbColorize();
    void OnParamChangedColorize(int v);
    void OnParamChanged(int v);
    void OnComboBoxChanged(int index);
    void OnRangeChanged();
    void UpdateResultBar();

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    void Started() override;
    // A preset chooses the shown entry anew.
    void PresetActivated() override;
    void showEvent(QShowEvent* event) override;

private:
    HueSaturationParams& Working();
    const HueSaturationParams& Shown() const;
    void SetSaturationGroove(GUI::Param* row, int degrees);

    int selected_ = HueSaturationModel_Master;
    PrecalcCache store_;
    QComboBox* cbMode_ = nullptr;
    GUI::Param* paramHueColorize_ = nullptr;
    GUI::Param* paramSaturationColorize_ = nullptr;
    GUI::Param* paramLightnessColorize_ = nullptr;
    GUI::Param* paramHue_ = nullptr;
    GUI::Param* paramSaturation_ = nullptr;
    GUI::Param* paramLightness_ = nullptr;
    QCheckBox* paramChbColorize_ = nullptr;
    QLabel* lblOriginColors_ = nullptr;
    GUI::HueSaturationSlider* rangeSelector_ = nullptr;
    QLabel* lblResultColors_ = nullptr;
};

} // namespace Ilvex::Document
