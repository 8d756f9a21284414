#pragma once

// The property panels of the noise and the solid gradient maps. Both kinds
// write alpha as well, so an effective change invalidates the document's
// whole channel set, not only its colour channels.

#include "document/adjust/kinds/GradientMapNoise.h"
#include "document/adjust/kinds/GradientMapSolid.h"
#include "document/adjust/panels/AdjustPanels.h"

#include <array>

class IlvexDualParam;
class IlvexSpinBox;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace Ilvex::GUI {
class GradientEdit;
class GradientLibrary;
class Param;
} // namespace Ilvex::GUI

namespace Ilvex::Document {

struct GradientMapNoiseUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

// The colour model of the random gradient, the range of each of its three
// channels in percent, the roughness, the seed (typed or drawn) and the
// transparency and dithering switches.
class GradientMapNoiseUI
    : public tAdjustPanel<GradientMapNoiseUI, Adjustment_GradientMapNoise, GradientMapNoiseUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "GradientMapNoise";
    explicit GradientMapNoiseUI(const AdjustLayer* layer);

public slots:
    void retranslate() override;

private slots:
    void OnColorModelTypeActivated(int index);
    void OnSeedChanged();
    void OnChannel1Changed(int val1, int val2);
    void OnChannel2Changed(int val1, int val2);
    void OnChannel3Changed(int val1, int val2);
    void OnRoughnessChanged(int value);
    void OnUseTransparencyChanged(bool on);
    void OnBtnRandomSeedClicked();
    void OnChDitheringChanged(bool dithering);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    std::uint32_t InvalidatedChannels(std::uint32_t documentChannels) const override;

private:
    // Titles and slider colours of the three ranges for the colour model.
    void UpdateChannelCaptions();
    void UpdateControls();
    void OnChannelChanged(int channel, int val1, int val2);

    AdjustPanelForm form_;
    QLabel* label_ = nullptr;
    QComboBox* cbColorModelType_ = nullptr;
    std::array<IlvexDualParam*, 3> vChannels_{};
    GUI::Param* vRoughness_ = nullptr;
    QPushButton* btnSeed_ = nullptr;
    IlvexSpinBox* sBoxSeed_ = nullptr;
    QCheckBox* chDithering_ = nullptr;
    QCheckBox* vUseTransparency_ = nullptr;
};

struct GradientMapSolidUIPreset : AdjustPreset {
    using AdjustPreset::AdjustPreset;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
};

// A gradient from the library or the editor, reversed on request, with the
// smoothness of its interpolation and the alpha switch. The library's
// entries live in the settings group "Gradient" and outlive the panel.
class GradientMapSolidUI
    : public tAdjustPanel<GradientMapSolidUI, Adjustment_GradientMapSolid, GradientMapSolidUIPreset> {
    Q_OBJECT

public:
    static constexpr const char* CollectionName = "GradientMapSolid";
    explicit GradientMapSolidUI(const AdjustLayer* layer);

    GUI::GradientLibrary* GetLibrary() const { return library_; }
    GUI::GradientEdit* GetEditor() const { return editor_; }

public slots:
    void retranslate() override;
    // Unlike the protocol's: also at the defaults it shows them, names
    // "Default" and asks for an update.
    void OnRestoreDefaults() override;
    void SaveGradientGalleryState();

private slots:
    void OnSmoothnessChanged(int v);
    void OnAlphaBoxClicked(bool on);
    void OnDataChanged();
    void OnLibraryItemChanged(int id);
    void OnInverseChanged(bool);

protected:
    void SetupForm() override;
    void ConnectWidgets() override;
    void ShowParams() override;
    std::uint32_t InvalidatedChannels(std::uint32_t documentChannels) const override;

private:
    AdjustPanelForm form_;
    QHBoxLayout* gradientEditHLayout_ = nullptr;
    GUI::Param* vSmoothness_ = nullptr;
    QCheckBox* cbUseAlpha_ = nullptr;
    GUI::GradientLibrary* library_ = nullptr;
    QToolButton* reverse_ = nullptr;
    GUI::GradientEdit* editor_ = nullptr;
};

} // namespace Ilvex::Document
