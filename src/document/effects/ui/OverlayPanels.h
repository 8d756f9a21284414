#pragma once

// The panels of the effects drawn inside the layer's shape: Color Overlay
// (blend mode, colour, opacity), Inner Shadow (and its offset, choke and
// size) and Satin (offset, size and inversion). Colours compare without
// alpha here; the overlay panel leaves the change notification to the
// scene graph's own scheduling, the others notify every edit.

#include "document/effects/ColorOverlay.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/effects/ui/EffectPanel.h"

namespace Ilvex::Document {

class ColorOverlayUI : public tEffectPanel<ColorOverlay> {
    Q_OBJECT

public:
    explicit ColorOverlayUI(const UIContext& target, QWidget* parent = nullptr);
    ~ColorOverlayUI() override;

    void ParamsToUI(const EffectRecord& record) override;

protected slots:
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);

private:
    GUI::ColorWidget* color_ = nullptr;
};

class InnerShadowUI : public tEffectPanel<InnerShadow> {
    Q_OBJECT

public:
    explicit InnerShadowUI(const UIContext& target, QWidget* parent = nullptr);
    ~InnerShadowUI() override;

    void ParamsToUI(const EffectRecord& record) override;

protected slots:
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnChokeChanged(int value);
    void OnSizeChanged(int value);

private:
    GUI::ColorWidget* color_ = nullptr;
    GUI::Param* distance_ = nullptr;
    IlvexAngleParam* angle_ = nullptr;
    GUI::Param* choke_ = nullptr;
    GUI::Param* size_ = nullptr;
};

class SatinUI : public tEffectPanel<Satin> {
    Q_OBJECT

public:
    explicit SatinUI(const UIContext& target, QWidget* parent = nullptr);
    ~SatinUI() override;

    void ParamsToUI(const EffectRecord& record) override;

protected slots:
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnSizeChanged(int value);
    void OnInvertChanged(int state);

private:
    GUI::ColorWidget* color_ = nullptr;
    GUI::Param* distance_ = nullptr;
    IlvexAngleParam* angle_ = nullptr;
    GUI::Param* size_ = nullptr;
    QCheckBox* invert_ = nullptr;
};

} // namespace Ilvex::Document
