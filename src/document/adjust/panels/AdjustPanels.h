#pragma once

// The property panels of Brightness/Contrast, Vibrance/Saturation,
// Black & White, Threshold and Posterize. Each follows AdjustPanel; here
// are their forms, ranges, change slots and preset keys.

#include "document/adjust/Histogram.h"
#include "document/adjust/panels/AdjustPanel.h"

#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Ilvex::DataStorage {
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::GUI {
class GrayMixer;
class HueSaturationWidget;
class Param;
class ParamDbl;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

// The layouts every panel form starts with: the preset bar in its own box,
// a line, then the box of the parameter rows.
struct AdjustPanelForm {
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* presetsLayout = nullptr;
    PresetsUI* Presets = nullptr;
    QFrame* line = nullptr;
    QVBoxLayout* paramsLayout = nullptr;
};

class Adj_BrightnessContrastUI : public AdjustPanel {
    Q_OBJECT

public:
    struct sPreset : AdjustPreset {
        using AdjustPreset::AdjustPreset;
        void Save(SettingsGroupRW& group) const override;
        void Load(const SettingsGroupRO& group) override;
    };
    explicit Adj_BrightnessContrastUI(const AdjustLayer* layer);
    ~Adj_BrightnessContrastUI() override;
    static Presets* Collection();

public slots:
    void retranslate() override;

private slots:
    void OnBrightnessChanged(double b);
    void OnContrastChanged(double c);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    Presets* GetCollection() const override { return Collection(); }
    Presets::Preset::ptr_t MakePreset(const Adjustment& params) const override;

private:
    AdjustPanelForm form_;
    GUI::ParamDbl* vBrightness_ = nullptr;
    GUI::ParamDbl* vContrast_ = nullptr;
};

class Adj_VibranceSaturationUI : public AdjustPanel {
    Q_OBJECT

public:
    struct sPreset : AdjustPreset {
        using AdjustPreset::AdjustPreset;
        void Save(SettingsGroupRW& group) const override;
        void Load(const SettingsGroupRO& group) override;
    };
    explicit Adj_VibranceSaturationUI(const AdjustLayer* layer);
    ~Adj_VibranceSaturationUI() override;
    static Presets* Collection();

public slots:
    void retranslate() override;

private slots:
    void OnVibranceChanged(double x);
    void OnSaturationChanged(double x);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    Presets* GetCollection() const override { return Collection(); }
    Presets::Preset::ptr_t MakePreset(const Adjustment& params) const override;

private:
    AdjustPanelForm form_;
    GUI::ParamDbl* vVibrance_ = nullptr;
    GUI::ParamDbl* vSaturation_ = nullptr;
};

class Adj_BlackAndWhiteUI : public AdjustPanel {
    Q_OBJECT

public:
    struct sPreset : AdjustPreset {
        using AdjustPreset::AdjustPreset;
        void Save(SettingsGroupRW& group) const override;
        void Load(const SettingsGroupRO& group) override;
    };
    explicit Adj_BlackAndWhiteUI(const AdjustLayer* layer);
    ~Adj_BlackAndWhiteUI() override;
    static Presets* Collection();

public slots:
    void retranslate() override;

private slots:
    void OnParameterChanged();

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    Presets* GetCollection() const override { return Collection(); }
    Presets::Preset::ptr_t MakePreset(const Adjustment& params) const override;

private:
    AdjustPanelForm form_;
    GUI::GrayMixer* vGrayMixer_ = nullptr;
    GUI::HueSaturationWidget* vHueSat_ = nullptr;
    GUI::Param* paramColoration_ = nullptr;
};

class Adj_ThresholdUI : public AdjustPanel {
    Q_OBJECT

public:
    struct sPreset : AdjustPreset {
        using AdjustPreset::AdjustPreset;
        void Save(SettingsGroupRW& group) const override;
        void Load(const SettingsGroupRO& group) override;
    };
    explicit Adj_ThresholdUI(const AdjustLayer* layer);
    ~Adj_ThresholdUI() override;
    static Presets* Collection();

    const std::vector<Histogram>& GetHistograms() const { return histograms_; }
    // The channel the picture shows (0 while nothing was counted).
    int GetShownChannel() const { return shownChannel_; }

public slots:
    void retranslate() override;

private slots:
    void OnThresholdChanged(int v);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    void Started() override;
    Presets* GetCollection() const override { return Collection(); }
    Presets::Preset::ptr_t MakePreset(const Adjustment& params) const override;

private:
    void UpdateHistogram();

    AdjustPanelForm form_;
    QLabel* vImage_ = nullptr;
    GUI::Param* vThreshold_ = nullptr;
    std::vector<Histogram> histograms_;
    int shownChannel_ = 0;
};

class Adj_PosterizeUI : public AdjustPanel {
    Q_OBJECT

public:
    struct sPreset : AdjustPreset {
        using AdjustPreset::AdjustPreset;
        void Save(SettingsGroupRW& group) const override;
        void Load(const SettingsGroupRO& group) override;
    };
    explicit Adj_PosterizeUI(const AdjustLayer* layer);
    ~Adj_PosterizeUI() override;
    static Presets* Collection();

public slots:
    void retranslate() override;

private slots:
    void OnParameterChanged(int value);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    Presets* GetCollection() const override { return Collection(); }
    Presets::Preset::ptr_t MakePreset(const Adjustment& params) const override;

private:
    AdjustPanelForm form_;
    GUI::Param* vSample_ = nullptr;
};

// Counts the histograms the Threshold panel shows for a plane: the channels
// to count and the shown channel follow the plane's colour model. Empty for
// an empty plane.
std::vector<Histogram> ThresholdHistograms(const DataStorage::PixelPlane& plane, int& shownChannel);

} // namespace Ilvex::Document
