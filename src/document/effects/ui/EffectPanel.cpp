#include "document/effects/ui/EffectPanel.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

#include "gui/ColorSwatch.h"
#include "gui/IlvexAngleParam.h"
#include "gui/Param.h"
#include "style/ExtendedColor.h"
#include "style/StyleSwitches.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>

namespace Ilvex::Document {

namespace {

constexpr int NormalMode = 2;
// The change flag that makes the scene graph take an edit at once.
constexpr std::uint32_t LiveEditChange = 0x200000;
// "SpinBoxFrameColor" in the extended palettes of the program's styles.
constexpr int SpinBoxFrameColorRole = 90;

const LayerEffect* effectAt(const Layer* layer, int index)
{
    if (!layer || index < 0 || index >= int(layer->effects.size()))
        return nullptr;
    return layer->effects[std::size_t(index)].get();
}

} // namespace

EffectPanel::EffectPanel(const UIContext& target, QWidget* parent)
    : BaseAutomationUI(parent), target_(static_cast<const Layer*>(target.object)), index_(int(target.index))
{
}

EffectPanel::~EffectPanel() = default;

const Layer* EffectPanel::GetCurrentLayer() const
{
    return writeLayer_ ? writeLayer_ : target_;
}

void EffectPanel::start(WorkSpace* WS)
{
    ws_ = WS;
    if (!ws_)
        return;
    ws_->BeginTransaction(QStringLiteral("Layer Effect Options"), QString(), 18);
    if (const LayerEffect* effect = effectAt(target_, index_))
        ShowEffect(*effect);
}

void EffectPanel::accept(bool ok)
{
    // Nothing to end: never started, or the transaction was closed already.
    if (!ws_ || !ws_->IsTransactionOpen())
        return;
    const LayerEffect* before = effectAt(target_, index_);
    const LayerEffect* edited = writeLayer_ ? effectAt(writeLayer_, index_) : nullptr;
    if (ok && edited && before && !edited->IsEqual(*before)) {
        SendCommand(edited, "SetLayerEffectParams", ws_);
        ws_->CommitTransaction();
    } else {
        ws_->RollbackTransaction();
    }
}

bool EffectPanel::CanEdit() const
{
    return ws_ && ws_->IsTransactionOpen();
}

const LayerEffect* EffectPanel::CurrentEffect() const
{
    return effectAt(GetCurrentLayer(), index_);
}

LayerEffect* EffectPanel::WritableEffect()
{
    if (!CanEdit() || !target_)
        return nullptr;
    if (!writeLayer_) {
        DocumentData::ptr_t& doc = ws_->GetDocumentForWrite();
        Layer::ptr_t& slot = ws_->GetLayerForWrite(doc, target_->id, 2);
        if (!slot)
            return nullptr;
        writeLayer_ = slot.detach();
    }
    return ws_->GetLayerEffectForWrite(writeLayer_->id, index_);
}

LayerEffect::CombinerPtr EffectPanel::NewCombiner() const
{
    return LayerEffect::CombinerPtr(new LayerCombiner);
}

LayerCombiner& EffectPanel::WritableCombiner(LayerEffect& effect)
{
    LayerEffect::CombinerPtr& combiner = effect.ModifyCombiner();
    if (!combiner) {
        combiner = NewCombiner();
        combiner.detach();
        combiner->SetMode(NormalMode);
        combiner->SetOpacity(1.0f);
    } else {
        combiner.detach();
    }
    return *combiner;
}

void EffectPanel::Written()
{
    Invalidate();
    if (notifiesEdits_)
        ws_->NotifyChanges(LiveEditChange);
}

void EffectPanel::Invalidate()
{
    ws_->InvalidateLayerEffect(target_->id, index_);
}

void EffectPanel::OnBlendModeChanged(int index)
{
    if (!CanEdit() || index < 0 || !blendMode_)
        return;
    const int id = blendMode_->itemData(index, Qt::UserRole).toInt();
    const LayerEffect* current = CurrentEffect();
    if (!current)
        return;
    const LayerEffect::CombinerPtr combiner = current->GetCombiner();
    if ((combiner ? combiner->GetMode() : NormalMode) == id)
        return;
    if (LayerEffect* effect = WritableEffect()) {
        WritableCombiner(*effect).SetMode(id);
        Written();
    }
}

void EffectPanel::OnOpacityChanged(int value)
{
    if (!CanEdit() || !opacity_)
        return;
    const int maximum = opacity_->maximum();
    float opacity = maximum != 0 ? float(value) / float(maximum) : 0.0f;
    opacity = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
    const LayerEffect* current = CurrentEffect();
    if (!current)
        return;
    const LayerEffect::CombinerPtr combiner = current->GetCombiner();
    if ((combiner ? combiner->GetOpacity() : 1.0f) == opacity)
        return;
    if (LayerEffect* effect = WritableEffect()) {
        WritableCombiner(*effect).SetOpacity(opacity);
        Written();
    }
}

void EffectPanel::OnDefaultPressed()
{
    RestoreDefaults();
}

void EffectPanel::ShowCombiner(const EffectRecord& record)
{
    const LayerCombiner* combiner = record.Combiner.get();
    if (blendMode_) {
        const int id = combiner ? combiner->GetMode() : NormalMode;
        blendMode_->setCurrentIndex(blendMode_->findData(id, Qt::UserRole, Qt::MatchExactly));
    }
    if (opacity_) {
        const float t = (combiner ? combiner->GetOpacity() : 1.0f) * float(opacity_->maximum());
        opacity_->setValue(int(t < 0.0f ? t - 0.5f : t + 0.5f));
    }
}

void EffectPanel::SetupBlendModeCombo(QComboBox* box)
{
    LayerCombiner::FillModeCombo(box, false, true, NormalMode);
}

void EffectPanel::SetupSwatch(GUI::ColorWidget* swatch, const char* context)
{
    swatch->clickMode = 0;
    swatch->clearable = false;
    GUI::SwatchFrame frame;
    frame.color = Style::extendedColor(SpinBoxFrameColorRole, QColor(Qt::black));
    frame.width = 2;
    frame.radius = 5;
    frame.sunken = false;
    frame.innerLine = true;
    swatch->setFrame(frame);
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->setStatusTip(QCoreApplication::translate(context, "ComponentCurrentColor_HINT"));
}

void EffectPanel::SetupAngleRow(IlvexAngleParam* row)
{
    row->setReversed(false);
    row->setRangeStart(0);
    row->setHalfCircle(false);
}

void EffectPanel::SetupSeparator(QFrame* line)
{
    if (Style::isModernUI())
        line->setFrameShadow(QFrame::Plain);
}

} // namespace Ilvex::Document
