/*
 * Declares five Qt panels that each edit one kind of adjustment, and the preset records that store
 * those adjustments. Two templates carry the common part: tAdjustPresets makes new records for a
 * collection, and tAdjustPanel ties a panel to its collection and turns current parameters into a
 * record through Clone. Each panel overrides the same three steps, SetupForm, ConnectWidgets and
 * ShowParams, and has slots that receive the changes. The Threshold panel also keeps histograms,
 * which it hands out together with the channel being shown.
 */
#pragma once

// The property panels of Brightness/Contrast, Vibrance/Saturation,
// Black & White, Threshold and Posterize. Each follows AdjustPanel; here
// are their forms, ranges, change slots and preset keys.

#include "document/adjust/Histogram.h"
#include "document/adjust/kinds/BlackAndWhite.h"
#include "document/adjust/kinds/BrightnessContrast.h"
#include "document/adjust/kinds/Posterize.h"
#include "document/adjust/kinds/Threshold.h"
#include "document/adjust/kinds/VibranceSaturation.h"
#include "document/adjust/panels/AdjustPanel.h"
#include "document/adjust/panels/AdjustPanelForms.h"

#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Ilvex::DataStorage {
// Used only by reference in this header, so the incomplete type is enough.
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::GUI {
class GrayMixer;
class HueSaturationWidget;
class Param;
class ParamDbl;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

// The collection of a panel kind: its records are P over an adjustment A.
template <class A, class P>
class tAdjustPresets : public Presets {
public:
    using Presets::Presets;
    // The new record lies over a default-constructed A, so A needs a default constructor. P must
    // accept an Adjustment::ptr_t, which the records below do by inheriting AdjustPreset's
    // constructors.
    Preset::ptr_t CreatePreset() override { return Preset::ptr_t(new P(Adjustment::ptr_t(new A))); }
};

// What the five panels share beyond the protocol: the process-wide
// collection named Panel::CollectionName, saved when a panel goes, and
// preset records of type P.
template <class Panel, class A, class P>
class tAdjustPanel : public AdjustPanel {
public:
    using sPreset = P;
    using AdjustPanel::AdjustPanel;
    // The derived panel is already destroyed when this runs, so only static data of Panel may be
    // used; Collection touches no member of the object. The null check covers a lookup that gives
    // no collection.
    ~tAdjustPanel() override
    {
        if (Presets* p = Collection())
            p->Flush();
    }
    // Panel is still incomplete while this base class is instantiated, because the panel derives
    // from it. Naming Panel::CollectionName works inside a function body, which is instantiated
    // later; a member declaration that needed it would not compile.
    static Presets* Collection() { return PresetsInstance<tAdjustPresets<A, P>>(Panel::CollectionName); }

protected:
    Presets* GetCollection() const override { return Collection(); }
    // The record receives the object made by Clone, not params itself. The static_cast is not
    // checked at run time, so Clone has to return an Adjustment.
    Presets::Preset::ptr_t MakePreset(const Adjustment& params) const override
    {
        return Presets::Preset::ptr_t(new P(Adjustment::ptr_t(static_cast<Adjustment*>(params.Clone()))));
    }
};

struct Adj_BrightnessContrastUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

// Passes itself as Panel, which lets the base find the collection name without a virtual call.
// Q_OBJECT stands in each concrete panel because moc does not support class templates.
class Adj_BrightnessContrastUI
    : public tAdjustPanel<Adj_BrightnessContrastUI, Adjustment_BrightnessContrast, Adj_BrightnessContrastUIPreset> {
    Q_OBJECT

public:
    // Must stay public and static: tAdjustPanel is not a friend, and it reads the name without a
    // panel object.
    static constexpr const char* CollectionName = "BrightnessContrast";
    explicit Adj_BrightnessContrastUI(const AdjustLayer* layer);

public slots:
    void retranslate() override;

private slots:
    void OnBrightnessChanged(double b);
    void OnContrastChanged(double c);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;

private:
    AdjustPanelForm form_;
    GUI::ParamDbl* vBrightness_ = nullptr;
    GUI::ParamDbl* vContrast_ = nullptr;
};

struct Adj_VibranceSaturationUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

class Adj_VibranceSaturationUI
    : public tAdjustPanel<Adj_VibranceSaturationUI, Adjustment_VibranceSaturation, Adj_VibranceSaturationUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "VibranceSaturation";
    explicit Adj_VibranceSaturationUI(const AdjustLayer* layer);

public slots:
    void retranslate() override;

private slots:
    void OnVibranceChanged(double x);
    void OnSaturationChanged(double x);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;

private:
    AdjustPanelForm form_;
    GUI::ParamDbl* vVibrance_ = nullptr;
    GUI::ParamDbl* vSaturation_ = nullptr;
};

struct Adj_BlackAndWhiteUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

class Adj_BlackAndWhiteUI
    : public tAdjustPanel<Adj_BlackAndWhiteUI, Adjustment_BlackAndWhite, Adj_BlackAndWhiteUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "BlackAndWhite";
    explicit Adj_BlackAndWhiteUI(const AdjustLayer* layer);

public slots:
    void retranslate() override;

private slots:
    // Having no argument, the slot can be connected to signals with different arguments; the new
    // value is then not passed in.
    void OnParameterChanged();

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;

private:
    AdjustPanelForm form_;
    GUI::GrayMixer* vGrayMixer_ = nullptr;
    GUI::HueSaturationWidget* vHueSat_ = nullptr;
    GUI::Param* paramColoration_ = nullptr;
};

struct Adj_ThresholdUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

class Adj_ThresholdUI : public tAdjustPanel<Adj_ThresholdUI, Adjustment_Threshold, Adj_ThresholdUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "Threshold";
    explicit Adj_ThresholdUI(const AdjustLayer* layer);

    // A reference to the panel's own vector: it ends with the panel and follows later changes, so
    // copy it to keep the counts.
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
    // Of the five panels only this one overrides Started.
    void Started() override;

private:
    void UpdateHistogram();

    AdjustPanelForm form_;
    QLabel* vImage_ = nullptr;
    GUI::Param* vThreshold_ = nullptr;
    // Belongs with shownChannel_: ThresholdHistograms returns the counts and sets the channel in
    // one call, so the two should come from the same plane.
    std::vector<Histogram> histograms_;
    int shownChannel_ = 0;
};

struct Adj_PosterizeUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

class Adj_PosterizeUI : public tAdjustPanel<Adj_PosterizeUI, Adjustment_Posterize, Adj_PosterizeUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "Posterize";
    explicit Adj_PosterizeUI(const AdjustLayer* layer);

public slots:
    void retranslate() override;

private slots:
    void OnParameterChanged(int value);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;

private:
    AdjustPanelForm form_;
    GUI::Param* vSample_ = nullptr;
};

// Counts the histograms the Threshold panel shows for a plane: the channels
// to count and the shown channel follow the plane's colour model. Empty for
// an empty plane.
std::vector<Histogram> ThresholdHistograms(const DataStorage::PixelPlane& plane, int& shownChannel);

} // namespace Ilvex::Document
