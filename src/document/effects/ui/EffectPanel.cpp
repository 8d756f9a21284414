/*
 * Runs a layer effect panel from first display to commit or rollback, and builds the form parts
 * that concrete panels assemble. A control change enters a slot, which checks CanEdit, compares
 * the new value with CurrentEffect and calls WritableEffect only when they differ; Written then
 * passes the change on to the workspace. The slots share the workspace pointer and the written
 * layer, whose null value means that nothing has been changed yet. The Add functions fill the row
 * layout that BuildFrame returns, so BuildFrame has to run first.
 */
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

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ilvex::Document {

namespace {

// An effect without a combiner counts as this mode at opacity 1. The slots and ShowCombiner read
// it that way and WritableCombiner creates it that way; if these disagreed, creating a combiner
// for an opacity change would also alter the mode.
constexpr int NormalMode = 2;
// The change flag that makes the scene graph take an edit at once.
constexpr std::uint32_t LiveEditChange = 0x200000;
// "SpinBoxFrameColor" in the extended palettes of the program's styles.
constexpr int SpinBoxFrameColorRole = 90;

// The captions of the shared rows, in the context of every panel that builds
// them: the rows take the context as a parameter, which lupdate cannot follow.
[[maybe_unused]] const char* const SharedRowTexts[] = {
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Color"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Color"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Color"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Color"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Color"),
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Color"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Color"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Opacity"),
    QT_TRANSLATE_NOOP("OuterGlowUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("InnerGlowUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("ColorStrokeUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("ColorOverlayUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("SatinUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "ComponentCurrentColor_HINT"),
    QT_TRANSLATE_NOOP("DropShadowUIClass", "Angle"),
    QT_TRANSLATE_NOOP("InnerShadowUIClass", "Angle"),
    QT_TRANSLATE_NOOP("SatinUIClass", "Angle"),
    QT_TRANSLATE_NOOP("EmbossUIClass", "Angle"),
};

// Returns a borrowed pointer, or null for a null layer or an index outside the list. Callers rely
// on this and pass the result of GetCurrentLayer unchecked.
const LayerEffect* effectAt(const Layer* layer, int index)
{
    if (!layer || index < 0 || index >= int(layer->effects.size()))
        return nullptr;
    return layer->effects[std::size_t(index)].get();
}

} // namespace

// The object pointer is cast without a runtime check, so it must really be a Layer. The panel
// takes no ownership and reads this layer again in accept, so it has to stay alive until then.
EffectPanel::EffectPanel(const UIContext& target, QWidget* parent)
    : BaseAutomationUI(parent), target_(static_cast<const Layer*>(target.object)), index_(int(target.index))
{
}

EffectPanel::~EffectPanel() = default;

const Layer* EffectPanel::GetCurrentLayer() const
{
    if (!writeLayer_)
        return target_;
    // Read through the document: should the layer have gone meanwhile, the
    // panel finds no effect rather than a stale pointer.
    const DocumentData* doc = ws_ ? ws_->GetDocument().get() : nullptr;
    const Layer* layer = doc ? doc->FindLayer(target_->id).get() : nullptr;
    // The pointer is compared as well as the id: if the document now holds another object for the
    // same layer, the edits made here are not in it, and the panel reports no current layer. The
    // remembered pointer is compared and never dereferenced here.
    return layer == writeLayer_ ? layer : nullptr;
}

void EffectPanel::start(WorkSpace* WS)
{
    ws_ = WS;
    if (!ws_)
        return;
    // The name is passed untranslated; the macro only marks it for translation under "UndoRedo".
    ws_->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Layer Effect Options")), QString(), 18);
    // Shown after the transaction opens, so the slots set off by filling the widgets pass CanEdit
    // and go through their normal comparison with the effect.
    if (const LayerEffect* effect = effectAt(target_, index_))
        ShowEffect(*effect);
}

// Ends the transaction opened by start. A second call returns at the first check, because either
// branch below has closed the transaction.
void EffectPanel::accept(bool ok)
{
    // Nothing to end: never started, or the transaction was closed already.
    if (!ws_ || !ws_->IsTransactionOpen())
        return;
    // The comparison is with the untouched layer, not with the last edit. Moving opacity from 100
    // to 40 and back to 100 therefore leaves equal effects and rolls back, even on OK, so no empty
    // history step appears.
    const LayerEffect* before = effectAt(target_, index_);
    const LayerEffect* edited = writeLayer_ ? effectAt(GetCurrentLayer(), index_) : nullptr;
    if (ok && edited && before && !edited->IsEqual(*before)) {
        // Sent before the commit, while the transaction that holds the edited effect is still
        // open.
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

// Takes the layer for writing once and the effect on every call. Pointers from CurrentEffect may
// refer to the layer as it was before this call, so the slots finish comparing before they ask for
// write access.
LayerEffect* EffectPanel::WritableEffect()
{
    if (!CanEdit() || !target_)
        return nullptr;
    if (!writeLayer_) {
        DocumentData::ptr_t& doc = ws_->GetDocumentForWrite();
        Layer::ptr_t& slot = ws_->GetLayerForWrite(doc, target_->id, 2);
        if (!slot)
            return nullptr;
        // The slot is a reference, so detaching through it puts the private copy into the
        // transaction's document, where GetCurrentLayer later finds it by id. target_ keeps the
        // old values for accept to compare with.
        writeLayer_ = slot.detach();
    }
    // Fails when the document no longer holds the copy taken earlier; writing then would change a
    // layer this panel has not been editing.
    if (GetCurrentLayer() != writeLayer_)
        return nullptr;
    return ws_->GetLayerEffectForWrite(target_->id, index_);
}

LayerEffect::CombinerPtr EffectPanel::NewCombiner() const
{
    return LayerEffect::CombinerPtr(new LayerCombiner);
}

LayerCombiner& EffectPanel::WritableCombiner(LayerEffect& effect)
{
    // A reference to the effect's own pointer, so the assignment and the detach below take effect
    // in the effect itself.
    LayerEffect::CombinerPtr& combiner = effect.ModifyCombiner();
    if (!combiner) {
        combiner = NewCombiner();
        // An override of NewCombiner may return a combiner shared with a default record. Without
        // this detach, setting the mode and opacity would change that record too.
        combiner.detach();
        combiner->SetMode(NormalMode);
        combiner->SetOpacity(1.0f);
    } else {
        combiner.detach();
    }
    return *combiner;
}

// Call only after a successful write, when CanEdit has already vouched for ws_; neither step
// checks it. Invalidation comes first so that the effect is already marked when the notification
// goes out.
void EffectPanel::Written()
{
    Invalidate();
    if (notifiesEdits_)
        NotifyLiveEdit();
}

void EffectPanel::NotifyLiveEdit()
{
    ws_->NotifyChanges(LiveEditChange);
}

void EffectPanel::Invalidate()
{
    ws_->InvalidateLayerEffect(target_->id, index_);
}

void EffectPanel::OnBlendModeChanged(int index)
{
    // Index -1 arrives when ShowCombiner finds no item for the stored mode. Ignoring it keeps that
    // mode in the effect.
    if (!CanEdit() || index < 0 || !blendMode_)
        return;
    // The mode id travels as item data, so the order of the items in the combo does not matter.
    const int id = blendMode_->itemData(index, Qt::UserRole).toInt();
    const LayerEffect* current = CurrentEffect();
    if (!current)
        return;
    const LayerEffect::CombinerPtr combiner = current->GetCombiner();
    // Picking Normal for an effect without a combiner stops here, so no combiner is created for
    // it.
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
    // Turns the row's position into a fraction: 40 on a row with maximum 100 gives 0.4. A maximum
    // of zero gives 0 instead of dividing by it.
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
        // findData returns -1 for a mode the combo lacks, which clears the selection.
        blendMode_->setCurrentIndex(blendMode_->findData(id, Qt::UserRole, Qt::MatchExactly));
    }
    if (opacity_) {
        const float t = (combiner ? combiner->GetOpacity() : 1.0f) * float(opacity_->maximum());
        // The cast truncates toward zero, so half is added first, or subtracted below zero.
        // Opacity 0.876 on a 0..100 row gives 87.6, then 88.1, and shows 88; the bare cast would
        // show 87.
        opacity_->setValue(int(t < 0.0f ? t - 0.5f : t + 0.5f));
    }
}

void EffectPanel::ShowValue(GUI::Param* row, int value)
{
    const bool outside = value < row->minimum() || value > row->maximum();
    // A QSignalBlocker on null blocks nothing, so values in range still announce themselves. For a
    // stored 150 on a 0..100 row the signals stay blocked until the function returns.
    const QSignalBlocker blocker(outside ? row : nullptr);
    row->setValue(value);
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

// When the context has no translation for the key, Qt returns the key itself, so captions fall
// back to the English source text.
QString EffectPanel::Text(const char* context, const char* key)
{
    return QCoreApplication::translate(context, key);
}

// Call once per panel: it installs the panel's top-level layout, and Qt does not replace a layout
// already set. The widgets belong to their Qt parents, so the returned frame only borrows them.
// The group title is translated here, but the window title is used as given.
EffectPanel::FormFrame EffectPanel::BuildFrame(const char* context, const char* windowTitle, const char* groupName,
                                               const char* title, int width, int height)
{
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(context));
    resize(width, height);
    setWindowTitle(QString::fromLatin1(windowTitle));

    FormFrame frame;
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(4);
    layout->setContentsMargins(0, 4, 0, 4);

    frame.group = new QGroupBox(this);
    frame.group->setObjectName(QString::fromLatin1(groupName));
    frame.group->setFlat(true);
    frame.group->setMinimumWidth(220);
    frame.group->setTitle(Text(context, title));
    auto* outer = new QVBoxLayout(frame.group);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    frame.rows = new QVBoxLayout;
    frame.rows->setObjectName(QStringLiteral("verticalLayout_2"));
    frame.rows->setSpacing(4);
    frame.rows->setContentsMargins(4, 4, 4, 4);
    // Nesting the rows here gives them a parent widget. The Add functions create their widgets
    // under rows->parentWidget(), which resolves to the group box through this chain.
    outer->addLayout(frame.rows);
    // Takes up spare height so that the rows stay together at the top of the group.
    outer->addStretch(1);
    layout->addWidget(frame.group);

    frame.line = new QFrame(this);
    frame.line->setObjectName(QStringLiteral("line"));
    frame.line->setFrameShape(QFrame::HLine);
    frame.line->setFrameShadow(QFrame::Sunken);
    // Has to follow the Sunken setting above, which would otherwise override the plain shadow of
    // the modern style.
    SetupSeparator(frame.line);
    layout->addWidget(frame.line);

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout"));
    bottom->setSpacing(4);
    bottom->setContentsMargins(0, 0, 4, 0);
    bottom->addStretch(1);
    frame.defaultButton = new QPushButton(this);
    frame.defaultButton->setObjectName(QStringLiteral("btnDefault"));
    frame.defaultButton->setText(Text(context, "Default"));
    bottom->addWidget(frame.defaultButton);
    layout->addLayout(bottom);
    // The slot calls the virtual RestoreDefaults, so the button reaches the concrete panel's
    // version although it is connected here.
    connect(frame.defaultButton, &QPushButton::pressed, this, &EffectPanel::OnDefaultPressed);
    return frame;
}

QComboBox* EffectPanel::AddComboRow(QVBoxLayout* rows, const char* context, const char* labelName,
                                    const char* caption, const char* name)
{
    QWidget* parent = rows->parentWidget();
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setText(Text(context, caption));
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setIconSize(QSize(0, 0));
    row->addWidget(label);
    row->addWidget(box);
    rows->addLayout(row);
    return box;
}

QComboBox* EffectPanel::AddBlendModeRow(QVBoxLayout* rows, const char* context)
{
    QComboBox* box = AddComboRow(rows, context, "label", "Blend Mode", "cbBlendMode");
    // Filled before the connection below, so the index changes caused by adding items do not reach
    // the slot.
    SetupBlendModeCombo(box);
    SetBlendModeCombo(box);
    // The int overload is named because QComboBox has also declared this signal with a text
    // argument in Qt 5.
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &EffectPanel::OnBlendModeChanged);
    return box;
}

GUI::ColorWidget* EffectPanel::AddColorRow(QVBoxLayout* rows, const char* context, const char* name, int minHeight)
{
    QWidget* parent = rows->parentWidget();
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("label_Color"));
    label->setText(Text(context, "Color"));
    auto* swatch = new GUI::ColorWidget(parent);
    swatch->setObjectName(QString::fromLatin1(name));
    swatch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    swatch->setMinimumSize(48, minHeight);
    SetupSwatch(swatch, context);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(swatch);
    rows->addLayout(row);
    return swatch;
}

GUI::Param* EffectPanel::AddParamRow(QVBoxLayout* rows, const char* context, const char* name, const char* caption,
                                     int min, int max)
{
    auto* param = new GUI::Param(rows->parentWidget());
    param->setObjectName(QString::fromLatin1(name));
    param->setText(Text(context, caption));
    param->setRange(min, max);
    rows->addWidget(param);
    return param;
}

GUI::Param* EffectPanel::AddOpacityRow(QVBoxLayout* rows, const char* context)
{
    // The upper bound also sets the opacity scale: the slot and ShowCombiner both read maximum()
    // from the row, so changing the range here keeps them in step.
    GUI::Param* row = AddParamRow(rows, context, "slOpacity", "Opacity", 0, 100);
    SetOpacityRow(row);
    connect(row, &GUI::Param::valueChanged, this, &EffectPanel::OnOpacityChanged);
    return row;
}

IlvexAngleParam* EffectPanel::AddAngleRow(QVBoxLayout* rows, const char* context, const char* name)
{
    auto* row = new IlvexAngleParam(rows->parentWidget());
    row->setObjectName(QString::fromLatin1(name));
    row->setText(Text(context, "Angle"));
    SetupAngleRow(row);
    rows->addWidget(row);
    return row;
}

} // namespace Ilvex::Document
