/*
 * Carries one edit of an adjustment layer from opening to commit or roll-back. start opens the
 * transaction, lets the concrete panel build its form and takes a private clone of the layer's
 * adjustment into params_. Change slots write to params_ and emit DefferedUpdate, which leads
 * through OnLayerInvalidate to Publish, where a fresh clone goes into the writable layer.
 * writable_ remembers the last clone published, so accept can tell whether there is anything to
 * commit. start has to run before publishing or accept, since both use ws_.
 */
#include "document/adjust/panels/AdjustPanel.h"

#include "document/adjust/presets/PresetsUI.h"
#include "document/layers/AdjustLayer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "style/StyleSwitches.h"

namespace Ilvex::Document {

namespace {

// The colour channels of a channel set.
constexpr std::uint32_t ColourChannelBits = 0x1ffe;

Adjustment::ptr_t cloneOf(const Adjustment& a)
{
    return Adjustment::ptr_t(static_cast<Adjustment*>(a.Clone()));
}

} // namespace

QWidget* MakeAdjustmentPanel(QWidget* panel, AdjustmentType type, const char* defaultsSlot)
{
    return MakeAdjustmentPanel(panel, type, defaultsSlot, Style::isModernUI());
}

Adjustment::ptr_t DefaultsOf(const Adjustment& kind)
{
    Adjustment::ptr_t fresh = cloneOf(kind);
    // Cloning first gives an object of the same concrete kind without a switch over the types;
    // SetDefaults then overwrites the copied values and leaves kind untouched.
    fresh->SetDefaults();
    return fresh;
}

bool AdjustPreset::IsDefault() const
{
    return params && DefaultsOf(*params)->IsEqual(*params);
}

bool AdjustPreset::IsEqual(const Presets::Preset& other) const
{
    const auto* o = dynamic_cast<const AdjustPreset*>(&other);
    return o && params && o->params && params->IsEqual(*o->params);
}

AdjustPanel::AdjustPanel(const AdjustLayer* layer) : BaseAutomationUI(nullptr), layer_(layer)
{
    params_ = DefaultsOf(*layer->adjustment);
}

AdjustPanel::~AdjustPanel() = default;

void AdjustPanel::start(WorkSpace* WS)
{
    ws_ = WS;
    ws_->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Adjustment Property")), QString(), 18);
    SetupForm();
    MakeAdjustmentPanel(this, layer_->adjustment->GetType(), "1OnRestoreDefaults()");
    if (presetBar_)
        presetBar_->Connect(GetCollection(), this, SLOT(Preset_Activated(QString)),
                            SLOT(Preset_GetParams(Ilvex::Document::Presets::Preset::ptr_t&)), PresetValidateSlot());
    ConnectWidgets();
    // Taken only after the widgets are set up: a change signal during ConnectWidgets would write
    // to the default object dropped here, and with DefferedUpdate still unconnected it would
    // publish nothing.
    params_ = cloneOf(*layer_->adjustment);
    connect(this, &AdjustPanel::DefferedUpdate, this, &AdjustPanel::OnLayerInvalidate);
    if (Presets* presets = GetCollection()) {
        const Presets::Preset::ptr_t current = MakePreset(*params_);
        ShowPresetName(presets->FindName(*current));
    }
    ShowParams();
    Started();
}

void AdjustPanel::ParametersChanged()
{
    ShowPresetName(QStringLiteral("Custom"));
    emit DefferedUpdate();
}

void AdjustPanel::ShowPresetName(const QString& name)
{
    if (presetBar_ && GetCollection())
        presetBar_->ActivatePreset(name);
}

Adjustment::ptr_t AdjustPanel::PublishedForm(const Adjustment& params) const
{
    Adjustment::ptr_t copy = cloneOf(params);
    PreparePublished(*copy);
    return copy;
}

void AdjustPanel::OnLayerInvalidate()
{
    // Compared in the published form: a reshaping panel would otherwise
    // publish again at every update.
    const Adjustment::ptr_t next = PublishedForm(*params_);
    // Before the first publish the comparison is with the layer's original, afterwards with the
    // last object published. Going from 10 to 20 and back to 10 therefore publishes twice.
    if (next->IsEqual(writable_ ? *writable_ : *PublishedForm(*layer_->adjustment)))
        return;
    Publish();
}

void AdjustPanel::Publish()
{
    DocumentData::ptr_t& doc = ws_->GetDocumentForWrite();
    Layer::ptr_t& slot = ws_->GetAdjustLayerForWrite(doc, layer_->id, 2);
    // The layer has gone (or is no adjustment layer any more): nothing to
    // write, nothing to invalidate.
    if (!slot)
        return;
    // Detached before the pointer is taken, because detaching can put another object in the slot.
    slot.detach();
    auto* writableLayer = static_cast<AdjustLayer*>(slot.get());
    // A fresh object for every change: a render may still read the one
    // published before.
    writable_ = cloneOf(*params_);
    PreparePublished(*writable_);
    writableLayer->SetAdjustment(writable_);
    ws_->InvalidateLayer(layer_->id, InvalidatedChannels(doc->channelSet), true);
}

std::uint32_t AdjustPanel::InvalidatedChannels(std::uint32_t documentChannels) const
{
    return documentChannels & ColourChannelBits;
}

void AdjustPanel::OnRestoreDefaults()
{
    const Adjustment::ptr_t defaults = DefaultsOf(*params_);
    if (defaults->IsEqual(*params_))
        return;
    // ShowParams runs no change slot, so the bar and the update are handled here;
    // ParametersChanged would show "Custom" instead.
    params_ = defaults;
    ShowParams();
    ShowPresetName(QStringLiteral("Default"));
    emit DefferedUpdate();
}

void AdjustPanel::Preset_Activated(QString key)
{
    // The defaults stay in force for "Default", for a key the collection does not hold and for a
    // record of another class. A found preset is cloned so that later edits leave the collection's
    // record alone.
    Adjustment::ptr_t next = DefaultsOf(*params_);
    if (key != QLatin1String("Default"))
        if (Presets* presets = GetCollection()) {
            const Presets::Preset::ptr_t found = presets->Find(key);
            if (const auto* p = dynamic_cast<const AdjustPreset*>(found.get()); p && p->params)
                next = cloneOf(*p->params);
        }
    params_ = next;
    ShowParams();
    PresetActivated();
    emit DefferedUpdate();
}

void AdjustPanel::Preset_GetParams(Presets::Preset::ptr_t& preset)
{
    preset = MakePreset(*params_);
}

void AdjustPanel::SetCustomPreset()
{
    ShowPresetName(QStringLiteral("Custom"));
}

void AdjustPanel::accept(bool apply)
{
    Finishing();
    // Changed back to the start counts as no change, also when the start
    // was not in the published form.
    if (apply && writable_ && !PublishedForm(*layer_->adjustment)->IsEqual(*writable_)) {
        ws_->CommitTransaction();
        if (RecordsCommand(*writable_))
            SendCommand(writable_.get(), "SetAdjustLayerParams", ws_);
    } else {
        // Reached on cancel, when nothing was published, and when the values ended where they
        // began.
        ws_->RollbackTransaction();
    }
}

} // namespace Ilvex::Document
