#pragma once

// The panel of the emboss family (Emboss, Bevel, Scarf): blend mode, both
// colours with their opacities, the relief's size, softening, light and
// edge. It keeps the default record of the kind it was made for, which
// "Default" restores (its combiner shared, as a copy of the record would).

#include "document/effects/BaseEmboss.h"
#include "document/effects/ui/EffectPanel.h"

class QComboBox;
class QLabel;

namespace Ilvex::Document {

class EmbossUI : public tEffectPanel<BaseEmboss> {
    Q_OBJECT

public:
    EmbossUI(const UIContext& target, const BaseEmboss::EffectParams& defaults, QWidget* parent = nullptr);
    ~EmbossUI() override;

    void ParamsToUI(const EffectRecord& record) override;

protected slots:
    void OnHlOpacityChanged(int value);
    void OnHlColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnShOpacityChanged(int value);
    void OnShColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnSizeChanged(int value);
    void OnSmoothChanged(int value);
    void OnAngleChanged(int value);
    void OnAltitudeChanged(int value);
    void OnDepthChanged(int value);
    void OnBorderChanged(int value);
    void OnPositionChanged(int index);

protected:
    Params Defaults() const override { return defaults_; }
    // The group box names the kind, then the record is shown.
    void ShowEffect(const LayerEffect& effect) override;

private:
    Params defaults_;
    QGroupBox* group_ = nullptr;
    GUI::Param* shadowOpacity_ = nullptr;
    GUI::Param* highlightOpacity_ = nullptr;
    GUI::ColorWidget* shadowColor_ = nullptr;
    GUI::ColorWidget* highlightColor_ = nullptr;
    GUI::Param* smooth_ = nullptr;
    GUI::Param* size_ = nullptr;
    IlvexAngleParam* angle_ = nullptr;
    GUI::Param* altitude_ = nullptr;
    GUI::Param* depth_ = nullptr;
    GUI::Param* border_ = nullptr;
    QComboBox* position_ = nullptr;
};

} // namespace Ilvex::Document
