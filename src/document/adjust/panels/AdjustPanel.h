#pragma once

// What every adjustment property panel does, whatever its widgets: it opens
// a workspace transaction when it starts, keeps a private copy of the
// adjustment as the parameters being edited, publishes each effective change
// into the layer of the transaction's document and invalidates the layer,
// keeps the preset bar in step, and at the end commits with one recorded
// command or rolls everything back.
//
// Publishing: every change that differs from what the layer shows puts a
// fresh clone of the edited parameters into the writable layer. An object
// the scene graph may be reading on its own thread is never written again;
// the compositing node lets go of it at its next update on the GUI thread.
//
// A concrete panel builds its form (a preset bar named "Presets" among its
// widgets), sets ranges and connections, shows the parameters in its
// widgets, reads and writes its preset keys, and calls ParametersChanged
// from its change slots.

#include "document/adjust/Adjustment.h"
#include "document/adjust/presets/Presets.h"
#include "document/ui/BaseAutomationUI.h"

namespace Ilvex::Document {

class AdjustLayer;
class PresetsUI;
class WorkSpace;

// A preset of an adjustment panel: a private copy of the adjustment holding
// the parameters. Panels derive their record and give Save and Load.
class AdjustPreset : public Presets::Preset {
public:
    explicit AdjustPreset(Adjustment::ptr_t params) : params(std::move(params)) {}
    // A default record of the same kind.
    bool IsDefault() const override;
    bool IsEqual(const Presets::Preset& other) const override;

    Adjustment::ptr_t params;
};

// A fresh object of the adjustment's kind at its defaults.
Adjustment::ptr_t DefaultsOf(const Adjustment& kind);

class AdjustPanel : public BaseAutomationUI {
    Q_OBJECT

public:
    // layer is the version before the transaction: its adjustment stays
    // the unchanged one while the panel lives. The edited parameters start
    // at the adjustment's defaults.
    explicit AdjustPanel(const AdjustLayer* layer);
    ~AdjustPanel() override;

    const AdjustLayer* GetLayer() const { return layer_; }
    // The parameters being edited, and the last object published into the
    // writable layer (null before the first effective change).
    const Adjustment& GetParams() const { return *params_; }
    const Adjustment* GetWritable() const { return writable_.get(); }
    PresetsUI* GetPresetBar() const { return presetBar_; }
    WorkSpace* GetWorkSpace() const { return ws_; }
    // A copy of params in the form the panel publishes (PreparePublished
    // applied); what the writable layer receives for these parameters.
    Adjustment::ptr_t PublishedForm(const Adjustment& params) const;

signals:
    void DefferedUpdate();

public slots:
    virtual void retranslate() = 0;
    void start(Ilvex::Document::WorkSpace* WS);
    void accept(bool apply);
    virtual void OnRestoreDefaults();

protected slots:
    void OnLayerInvalidate();
    void SetCustomPreset();
    void Preset_Activated(QString key);
    void Preset_GetParams(Ilvex::Document::Presets::Preset::ptr_t& preset);

protected:
    // The form: widgets, layouts and the preset bar (which the panel
    // remembers through SetPresetBar).
    virtual void SetupForm() = 0;
    // Ranges, decimals and the connections of the parameter widgets.
    virtual void ConnectWidgets() = 0;
    // Shows the edited parameters in the widgets without any change slot
    // running (the panels block their widgets' signals).
    virtual void ShowParams() = 0;
    // The panel kind's collection, null once it has been destroyed.
    virtual Presets* GetCollection() const = 0;
    // A preset record of the panel's kind holding a copy of params.
    virtual Presets::Preset::ptr_t MakePreset(const Adjustment& params) const = 0;
    // The last step of start (the Threshold panel's histogram).
    virtual void Started() {}
    // The channels an effective change invalidates, out of the document's
    // set: its colour channels, unless the kind also changes alpha.
    virtual std::uint32_t InvalidatedChannels(std::uint32_t documentChannels) const;
    // The preset bar's validation slot (SLOT() form), null for none.
    virtual const char* PresetValidateSlot() const { return nullptr; }
    // After a preset's (or "Default"'s) values were shown, before the
    // deferred update.
    virtual void PresetActivated() {}
    // The fresh copy about to be published into the writable layer; a panel
    // may reshape it into the form its kernels need.
    virtual void PreparePublished(Adjustment& published) const { Q_UNUSED(published) }
    // First step of accept, before the commit or roll-back (eyedroppers give
    // the image window its tool back).
    virtual void Finishing() {}
    // Whether the commit of this published object records the command.
    virtual bool RecordsCommand(const Adjustment& published) const
    {
        Q_UNUSED(published)
        return true;
    }

    void SetPresetBar(PresetsUI* bar) { presetBar_ = bar; }
    // The edited parameters, for the change slots.
    Adjustment& EditParams() { return *params_; }
    // After a change slot stored a value: "Custom" on the bar, then the
    // deferred update.
    void ParametersChanged();
    void ShowPresetName(const QString& name);

private:
    void Publish();

    const AdjustLayer* layer_;
    WorkSpace* ws_ = nullptr;
    Adjustment::ptr_t params_;
    Adjustment::ptr_t writable_;
    PresetsUI* presetBar_ = nullptr;
};

// Registers the panels of this library with the adjustment layers (each
// kind's CreateUI then finds its panel). Safe to call more than once.
void RegisterAdjustmentPanels();

// MakeAdjustmentPanel in the program's look (Style::isModernUI).
QWidget* MakeAdjustmentPanel(QWidget* panel, AdjustmentType type, const char* defaultsSlot);

} // namespace Ilvex::Document
