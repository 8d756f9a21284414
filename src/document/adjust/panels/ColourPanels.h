#pragma once

// The property panels of Selective Color, Photo Filter and Color Balance.
// Each follows AdjustPanel; here are their forms, ranges, change slots and
// preset keys.

#include "document/adjust/kinds/ColorBalance.h"
#include "document/adjust/kinds/PhotoFilter.h"
#include "document/adjust/kinds/SelectiveColor.h"
#include "document/adjust/panels/AdjustPanels.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class colorButton;

namespace Ilvex::GUI {
class Param;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

struct SelectiveColorUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

// One colour range at a time: the list chooses the range whose four amounts
// the rows show and edit; the check box holds the method of all ranges.
class SelectiveColorUI
    : public tAdjustPanel<SelectiveColorUI, Adjustment_SelectiveColor, SelectiveColorUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "SelectiveColor";
    explicit SelectiveColorUI(const AdjustLayer* layer);

    // The range the rows show.
    int GetRange() const { return range_; }

public slots:
    void retranslate() override;

private slots:
    void OnParameterChanged(int);
    void OnComboBoxChanged(int index);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;

private:
    AdjustPanelForm form_;
    QLabel* labelTone_ = nullptr;
    QComboBox* cbTone_ = nullptr;
    std::array<GUI::Param*, 4> rows_{};
    QCheckBox* cBoxRealtive_ = nullptr;
    QLabel* label_ = nullptr;
    int range_ = SelectiveColor_Reds;
};

struct PhotoFilterUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

// A named filter or a custom colour, the density and the luminosity switch.
// The inactive choice keeps its value, so switching back restores it.
class PhotoFilterUI : public tAdjustPanel<PhotoFilterUI, Adjustment_PhotoFilter, PhotoFilterUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "PhotoFilter";
    explicit PhotoFilterUI(const AdjustLayer* layer);

public slots:
    void retranslate() override;

private slots:
    void OnCoefLightnessChanged(int value);
    void OnrbFilterOrColorChanged(int, bool);
    void OnColorChanged(int);
    void OnPositionChanged(int index);
    void OnchbPerserveLuminocityChanged(int);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;

private:
    void EnableChoice(bool filter);

    AdjustPanelForm form_;
    QRadioButton* rbFilter_ = nullptr;
    QRadioButton* rbColor_ = nullptr;
    QComboBox* cbFilter_ = nullptr;
    colorButton* photoFilterColor_ = nullptr;
    QButtonGroup* bgFilterColor_ = nullptr;
    GUI::Param* vCoefLightness_ = nullptr;
    QCheckBox* chbPerserveLuminocity_ = nullptr;
};

struct ColorBalanceUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

// Nine shifts on three tabs (shadows, midtones, highlights). On a Lab
// document the cyan-red rows are hidden and the other two are labelled as
// the kernel moves a and b.
class ColorBalanceUI : public tAdjustPanel<ColorBalanceUI, Adjustment_ColorBalance, ColorBalanceUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "ColorBalance";
    explicit ColorBalanceUI(const AdjustLayer* layer);

public slots:
    void retranslate() override;

private slots:
    void OnColorChanged();
    void OnchbPerserveLuminocityChanged();

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;

private:
    // Whether the workspace's current document is Lab.
    bool IsLabDocument() const;

    AdjustPanelForm form_;
    QTabWidget* tabWidget_ = nullptr;
    // In record order: cyan-red, magenta-green, yellow-blue per tone.
    std::array<GUI::Param*, 9> rows_{};
    QCheckBox* chbPerserveLuminocity_ = nullptr;
};

} // namespace Ilvex::Document
