/*
 * Declares one Qt widget class per effect, each derived from tEffectPanel for its effect type.
 * Their shape is the same: ParamsToUI brings a record into the widgets, and the protected slots
 * carry single edits back. The constructor makes the connections itself, so callers have no slots
 * to wire up.
 */
#pragma once

// The panels of the outer and inner glow, the drop shadow and the colour
// stroke. Colours compare with their alpha (a colour differing only in alpha
// renders differently), and every edit is notified at once for the live
// preview.

#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/ui/EffectPanel.h"

namespace Ilvex::Document {

// Edits an outer glow. Blend mode and opacity are also on the panel but have no members here, as
// shared helpers add those rows.
class OuterGlowUI : public tEffectPanel<OuterGlow> {
    Q_OBJECT

public:
    explicit OuterGlowUI(const UIContext& target, QWidget* parent = nullptr);
    ~OuterGlowUI() override;

    void ParamsToUI(const EffectRecord& record) override;

protected slots:
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnRangeChanged(int value);
    void OnSpreadChanged(int value);
    void OnSizeChanged(int value);

private:
    // The constructor fills these pointers once. They refer to widgets in the panel's own rows and
    // are not deleted by the class.
    GUI::ColorWidget* color_ = nullptr;
    GUI::Param* spread_ = nullptr;
    GUI::Param* size_ = nullptr;
    GUI::Param* range_ = nullptr;
};

// Differs from OuterGlowUI in the effect type and in having choke where that panel has spread.
class InnerGlowUI : public tEffectPanel<InnerGlow> {
    Q_OBJECT

public:
    explicit InnerGlowUI(const UIContext& target, QWidget* parent = nullptr);
    ~InnerGlowUI() override;

    void ParamsToUI(const EffectRecord& record) override;

protected slots:
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnRangeChanged(int value);
    void OnChokeChanged(int value);
    void OnSizeChanged(int value);

private:
    GUI::ColorWidget* color_ = nullptr;
    GUI::Param* choke_ = nullptr;
    GUI::Param* size_ = nullptr;
    GUI::Param* range_ = nullptr;
};

class ColorStrokeUI : public tEffectPanel<ColorStroke> {
    Q_OBJECT

public:
    explicit ColorStrokeUI(const UIContext& target, QWidget* parent = nullptr);
    ~ColorStrokeUI() override;

    void ParamsToUI(const EffectRecord& record) override;

protected slots:
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnSizeChanged(int value);
    // Receives a row number, not a position value; -1 stands for no selection and is ignored.
    void OnPositionChanged(int index);
    void OnSmoothChanged(int value);
    void OnBorderChanged(int value);

private:
    GUI::ColorWidget* color_ = nullptr;
    GUI::Param* size_ = nullptr;
    GUI::Param* smooth_ = nullptr;
    GUI::Param* border_ = nullptr;
    // Each item carries its stroke position as data, and reads and writes go through that data.
    QComboBox* position_ = nullptr;
};

class DropShadowUI : public tEffectPanel<DropShadow> {
    Q_OBJECT

public:
    explicit DropShadowUI(const UIContext& target, QWidget* parent = nullptr);
    ~DropShadowUI() override;

    void ParamsToUI(const EffectRecord& record) override;

protected slots:
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnSpreadChanged(int value);
    void OnSizeChanged(int value);
    // Bound to the checkbox's clicked signal, so setChecked in ParamsToUI does not call it.
    void OnKnocksChanged(bool on);

private:
    GUI::ColorWidget* color_ = nullptr;
    GUI::Param* distance_ = nullptr;
    // A separate widget type from GUI::Param, with its own valueChanged signal to connect to.
    IlvexAngleParam* angle_ = nullptr;
    GUI::Param* spread_ = nullptr;
    GUI::Param* size_ = nullptr;
    QCheckBox* knocks_ = nullptr;
};

} // namespace Ilvex::Document
