#pragma once

// What every layer effect panel does, whatever its widgets. It edits the
// effect at one index of one layer (the UIContext the effect's CreateUI got:
// the layer version current when the panel was made, and the index).
//
// start opens the workspace transaction "Layer Effect Options" and shows the
// effect. Each control change is compared with the effect of the current
// layer (the layer the panel was made for, until the first real change) and,
// when it differs, written at once: the first change takes a writable copy
// of the layer in the transaction's document, which is the current layer
// from then on; the effect is detached through the workspace, a shared
// combiner is detached before its mode or opacity changes, and the effect is
// invalidated (and, for most kinds, the change notified at once so that the
// scene graph shows it live). accept(true) keeps a real change as one
// history step with the command "SetLayerEffectParams"; everything else
// rolls back to the document of start.
//
// Slots do nothing before start, after accept, or while another part of the
// program has closed the transaction; a negative combo index is ignored.

#include "document/base/Scriptable.h"
#include "document/combine/LayerCombiner.h"
#include "document/effects/EffectRecord.h"
#include "document/effects/LayerEffect.h"
#include "document/ui/BaseAutomationUI.h"

#include "cmm/converters/ColorExchange.h"

class IlvexAngleParam;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace Ilvex {

namespace GUI {
class ColorWidget;
class Param;
} // namespace GUI

namespace Document {

class Layer;
class WorkSpace;

class EffectPanel : public BaseAutomationUI {
    Q_OBJECT

public:
    // target.object is the layer (const Layer*), target.index the effect's
    // position in its list of effects.
    EffectPanel(const UIContext& target, QWidget* parent);
    ~EffectPanel() override;

    // Shows one parameter record of the panel's kind in the widgets, with no
    // signal blocked: a widget whose value changes calls its slot, which
    // finds the effect already equal. ParamsToControls is the same
    // operation under its other name.
    virtual void ParamsToUI(const EffectRecord& record) = 0;
    void ParamsToControls(const EffectRecord& record) { ParamsToUI(record); }

    const Layer* GetTargetLayer() const { return target_; }
    int GetEffectIndex() const { return index_; }
    // The layer the slots compare with: the target layer until the first
    // change, then the written copy.
    const Layer* GetCurrentLayer() const;
    // The written copy of the layer; null before the first change.
    const Layer* GetWriteLayer() const { return writeLayer_; }
    WorkSpace* GetWorkSpace() const { return ws_; }

public slots:
    void start(Ilvex::Document::WorkSpace* WS);
    void accept(bool ok);

protected slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnDefaultPressed();

protected:
    // Whether a slot may write: started, and the transaction is open.
    bool CanEdit() const;
    // The edited effect of the current layer (null when the index holds
    // none).
    const LayerEffect* CurrentEffect() const;
    // The effect of the current document for writing; takes the written
    // copy of the layer at the first call. Null when the workspace cannot
    // give it.
    LayerEffect* WritableEffect();
    // The effect's own combiner, detached for a change; an effect without
    // one gets a fresh combiner of its kind at Normal and full opacity.
    LayerCombiner& WritableCombiner(LayerEffect& effect);
    // After a write: invalidates the effect and, unless the panel is one
    // that does not, notifies the change (0x200000) for the live preview.
    void Written();
    // After "Default" wrote: invalidates only.
    void Invalidate();
    // The change notification of an edit, NotifyChanges(0x200000): the
    // scene graph takes the change at once.
    virtual void NotifyLiveEdit();

    // "Default": the kind's default record replaces the effect's when they
    // differ (then ParamsToUI shows it and the effect is invalidated).
    virtual void RestoreDefaults() = 0;
    // ParamsToUI with the effect's record when it is of the panel's kind.
    virtual void ShowEffect(const LayerEffect& effect) = 0;
    // A combiner for an effect that has none (the plain one by default).
    virtual LayerEffect::CombinerPtr NewCombiner() const;

    // Whether edits notify the workspace (the colour overlay's do not).
    void SetNotifiesEdits(bool on) { notifiesEdits_ = on; }

    // The common widgets, which the shared slots and helpers read; the
    // concrete panel sets them while building its form.
    void SetBlendModeCombo(QComboBox* box) { blendMode_ = box; }
    void SetOpacityRow(GUI::Param* row) { opacity_ = row; }

    // Form helpers shared by every panel: the blend-mode combo without Pass
    // Through and Dissolve at Normal; the swatch opened by one click, never
    // cleared by the right button, framed in the style's spin-box frame
    // colour, with its hint and the pointing hand; the angle row over
    // -180..180; the separator line drawn plain.
    static void SetupBlendModeCombo(QComboBox* box);
    static void SetupSwatch(GUI::ColorWidget* swatch, const char* context);
    static void SetupAngleRow(IlvexAngleParam* row);
    static void SetupSeparator(QFrame* line);

    // The frame of every form, built in the form's translation context: the
    // panel's object name (unless it has one) and window title, its initial
    // size, a vertical layout with the flat group box (at least 220 wide;
    // its rows go into `rows`), the separator "line" and a bottom row with a
    // stretch and the "Default" button, which acts on press.
    struct FormFrame {
        QGroupBox* group = nullptr;
        QVBoxLayout* rows = nullptr;
        QFrame* line = nullptr;
        QPushButton* defaultButton = nullptr;
    };
    FormFrame BuildFrame(const char* context, const char* windowTitle, const char* groupName, const char* title,
                         int width, int height);
    // The rows shared by the forms. The blend-mode and opacity rows become
    // the ones the shared slots read.
    QComboBox* AddBlendModeRow(QVBoxLayout* rows, const char* context);
    GUI::ColorWidget* AddColorRow(QVBoxLayout* rows, const char* context, const char* name, int minHeight);
    GUI::Param* AddParamRow(QVBoxLayout* rows, const char* context, const char* name, const char* caption,
                            int min, int max);
    GUI::Param* AddOpacityRow(QVBoxLayout* rows, const char* context);
    IlvexAngleParam* AddAngleRow(QVBoxLayout* rows, const char* context, const char* name);
    QComboBox* AddComboRow(QVBoxLayout* rows, const char* context, const char* labelName, const char* caption,
                           const char* name);
    static QString Text(const char* context, const char* key);

    // Shows a stored integer in its row. A value outside the row's range
    // (read from an older file, say) is shown clamped without the row
    // announcing the clamped value: the effect keeps what it has until the
    // user moves the row.
    static void ShowValue(GUI::Param* row, int value);

    // ParamsToUI's common steps: the blend-mode item of the record's mode
    // (Normal without a combiner; no item when the combo lacks it) and the
    // opacity row at opacity x maximum rounded half away from zero.
    void ShowCombiner(const EffectRecord& record);

private:
    const Layer* target_;
    int index_;
    WorkSpace* ws_ = nullptr;
    Layer* writeLayer_ = nullptr;
    bool notifiesEdits_ = true;
    QComboBox* blendMode_ = nullptr;
    GUI::Param* opacity_ = nullptr;
};

// The typed part of a panel for effects of class Effect (or a family base
// such as BaseEmboss): field edits compared with the current effect's record
// and the "Default" record.
template <class Effect>
class tEffectPanel : public EffectPanel {
public:
    using Params = typename Effect::sParams;

protected:
    using EffectPanel::EffectPanel;

    // The record of the current effect; null when the index holds no effect
    // of this kind.
    const Params* CurrentParams() const
    {
        const auto* effect = qobject_cast<const Effect*>(CurrentEffect());
        return effect ? &effect->params : nullptr;
    }
    static const Params& RecordOf(const EffectRecord& record) { return static_cast<const Params&>(record); }

    // Stores value into the field when it differs from the current one.
    template <class T>
    void Edit(T Params::*field, const T& value)
    {
        if (!CanEdit())
            return;
        const Params* current = CurrentParams();
        if (!current || current->*field == value)
            return;
        if (Effect* effect = qobject_cast<Effect*>(WritableEffect())) {
            effect->params.*field = value;
            Written();
        }
    }
    // The same for a colour, compared with or without alpha.
    void EditColor(DataStorage::ColorExchange Params::*field, const DataStorage::ColorExchange& color,
                   bool ignoreAlpha)
    {
        if (!CanEdit())
            return;
        const Params* current = CurrentParams();
        if (!current || (current->*field).IsEqual(color, ignoreAlpha))
            return;
        if (Effect* effect = qobject_cast<Effect*>(WritableEffect())) {
            effect->params.*field = color;
            Written();
        }
    }

    // The record "Default" restores; the kind's DefaultParams unless the
    // panel keeps its own.
    virtual Params Defaults() const { return Effect::DefaultParams(); }

    void RestoreDefaults() override
    {
        if (!CanEdit())
            return;
        const Params defaults = Defaults();
        const Params* current = CurrentParams();
        if (!current || *current == defaults)
            return;
        Effect* effect = qobject_cast<Effect*>(WritableEffect());
        if (!effect)
            return;
        // The effect shares the default record's combiner from now on.
        effect->params = defaults;
        ParamsToUI(defaults);
        Invalidate();
    }

    void ShowEffect(const LayerEffect& effect) override
    {
        if (const auto* own = qobject_cast<const Effect*>(&effect))
            ParamsToUI(own->params);
    }

    LayerEffect::CombinerPtr NewCombiner() const override
    {
        // A default record's combiner has the kind's class (the stroke's
        // own); it is set to Normal at full opacity.
        LayerEffect::CombinerPtr combiner = Params().Combiner;
        if (!combiner)
            return EffectPanel::NewCombiner();
        return combiner;
    }
};

} // namespace Document
} // namespace Ilvex

namespace Ilvex::Document {

// Registers the panels of this library with the layer effects (each kind's
// CreateUI then makes its panel). Safe to call more than once.
void RegisterEffectPanels();

} // namespace Ilvex::Document
