/*
 * Shows and edits how a layer blends: mode, opacity, channels and the two Blend If ranges. The
 * constructor fills the controls from the given layer, start opens a transaction and sets up the
 * channel boxes, and the slots write changes to a writable layer obtained on the first real edit.
 * The given layer stays the baseline throughout, while the shown pointers move on to the edited
 * objects. Finally accept compares baseline and edited state, then commits or rolls back.
 */
#include "document/effects/ui/CombinerUI.h"

#include "document/combine/LayerCombiner.h"
#include "document/effects/ChannelNames.h"
#include "document/effects/LayerCombinerFilter.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/workspace/WorkSpace.h"

#include "gui/Param.h"
#include "gui/RangeGradientSlider.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

namespace {

// These numbers are compared with the combo's item data and with GetMode, so they have to match
// the mode values used there.
constexpr int PassThrough = 1;
constexpr int Normal = 2;
constexpr int Dissolve = 3;
constexpr std::uint32_t AlphaBit = 1u << 13;

// Creates a child widget with an object name; the parent owns it, so the raw pointers kept in the
// form need no delete.
template <class W>
W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QGridLayout* grid(QGroupBox* box)
{
    auto* g = new QGridLayout(box);
    g->setSpacing(4);
    g->setContentsMargins(4, 4, 4, 4);
    return g;
}

// The mode a layer shows without a combiner of its own.
int ModeWithoutCombiner(const Layer& layer)
{
    return layer.GetLayerType() == 0 ? PassThrough : Normal;
}

BlendIfRange RangeOf(const LayerCombinerFilter* filter, bool thisLayer)
{
    // A missing filter reads as the default range, which spares the callers a null case.
    if (!filter)
        return BlendIfRange{};
    return thisLayer ? filter->thisLayer : filter->underlying;
}

} // namespace

CombinerUI::CombinerUI(const Layer* layer, QWidget* parent)
    : BaseAutomationUI(parent), form_(std::make_unique<Form>()), given_(layer), shown_(layer)
{
    setObjectName(QStringLiteral("CombinerUIClass"));
    Form& f = *form_;
    auto* column = new QVBoxLayout(this);
    column->setSpacing(4);
    column->setContentsMargins(4, 4, 4, 4);

    f.groupBox_General = named<QGroupBox>(this, "groupBox_General");
    f.groupBox_General->setFlat(true);
    f.groupBox_General->setTitle(QCoreApplication::translate("CombinerUIClass", "General"));
    QGridLayout* general = grid(f.groupBox_General);
    f.label = named<QLabel>(f.groupBox_General, "label");
    f.label->setText(QCoreApplication::translate("CombinerUIClass", "Blend Mode"));
    general->addWidget(f.label, 0, 0);
    f.cbBlendMode = named<QComboBox>(f.groupBox_General, "cbBlendMode");
    f.cbBlendMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    general->addWidget(f.cbBlendMode, 0, 1, 1, 6);
    f.slOpacity = named<GUI::Param>(f.groupBox_General, "slOpacity");
    f.slOpacity->setText(QCoreApplication::translate("CombinerUIClass", "Opacity"));
    general->addWidget(f.slOpacity, 1, 0, 1, 7);
    f.line = named<QFrame>(f.groupBox_General, "line");
    f.line->setFrameShape(QFrame::HLine);
    f.line->setFrameShadow(QFrame::Sunken);
    general->addWidget(f.line, 2, 0, 1, 7);
    f.label_3 = named<QLabel>(f.groupBox_General, "label_3");
    f.label_3->setText(QCoreApplication::translate("CombinerUIClass", "Channels"));
    general->addWidget(f.label_3, 4, 0);
    // Provisional captions: start replaces them with the labels of the document's channels and
    // hides the boxes left over.
    const char* initial[4] = {QT_TRANSLATE_NOOP("CombinerUIClass", "C"), QT_TRANSLATE_NOOP("CombinerUIClass", "M"),
                              QT_TRANSLATE_NOOP("CombinerUIClass", "I"), QT_TRANSLATE_NOOP("CombinerUIClass", "K")};
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "checkBoxCh" + QByteArray::number(i + 1);
        f.checkBoxCh[size_t(i)] = named<QCheckBox>(f.groupBox_General, name.constData());
        f.checkBoxCh[size_t(i)]->setText(QCoreApplication::translate("CombinerUIClass", initial[i]));
        general->addWidget(f.checkBoxCh[size_t(i)], 4, i + 1);
    }
    column->addWidget(f.groupBox_General);

    f.groupBoxBlendIf = named<QGroupBox>(this, "groupBoxBlendIf");
    f.groupBoxBlendIf->setFlat(true);
    f.groupBoxBlendIf->setTitle(QCoreApplication::translate("CombinerUIClass", "Blend If"));
    QGridLayout* blendIf = grid(f.groupBoxBlendIf);
    // Builds one slider block and hands the new widgets back through the reference parameters. A
    // block fills grid rows at and at + 1, which is why the two calls pass 0 and 2.
    const auto row = [&](QLabel*& caption, const char* captionName, const char* text, QLabel*& min,
                         const char* minName, QLabel*& max, const char* maxName, GUI::RangeGradientSlider*& slider,
                         const char* sliderName, int at) {
        caption = named<QLabel>(f.groupBoxBlendIf, captionName);
        caption->setText(QCoreApplication::translate("CombinerUIClass", text));
        min = named<QLabel>(f.groupBoxBlendIf, minName);
        max = named<QLabel>(f.groupBoxBlendIf, maxName);
        // This text is as long as the longest range a label shows, so the size hints taken further
        // down leave room for it.
        min->setText(QCoreApplication::translate("CombinerUIClass", "255 / 255"));
        max->setText(QCoreApplication::translate("CombinerUIClass", "255 / 255"));
        slider = named<GUI::RangeGradientSlider>(f.groupBoxBlendIf, sliderName);
        slider->setMinimumHeight(13);
        blendIf->addWidget(caption, at, 0);
        blendIf->addWidget(min, at, 1);
        blendIf->addWidget(max, at, 2);
        blendIf->addWidget(slider, at + 1, 0, 1, 3);
    };
    row(f.label_4, "label_4", QT_TRANSLATE_NOOP("CombinerUIClass", "This Layer"), f.vThisLayerMin, "vThisLayerMin",
        f.vThisLayerMax, "vThisLayerMax", f.slThisLayer, "slThisLayer", 0);
    row(f.label_5, "label_5", QT_TRANSLATE_NOOP("CombinerUIClass", "Underlying Layer"), f.vUnderLayerMin,
        "vUnderLayerMin", f.vUnderLayerMax, "vUnderLayerMax", f.slUnderLayer, "slUnderLayer", 2);
    column->addWidget(f.groupBoxBlendIf);
    // The form's own size where the rows fit in it; where the style's rows
    // are taller (the opacity row holds a slider under its caption), the
    // rows' size, so nothing overlaps.
    setMinimumSize(QSize(230, 190).expandedTo(minimumSizeHint()));
    resize(QSize(277, 190).expandedTo(sizeHint()));

    // Without a layer the controls are built but stay unfilled and unconnected.
    if (!given_)
        return;
    // Plain pointers into the given layer, which therefore has to outlive their use here.
    shownCombiner_ = given_->combiner.get();
    shownFilter_ = given_->combinerFilter.get();

    LayerCombiner::FillModeCombo(f.cbBlendMode, given_->GetLayerType() == 0, false, CurrentMode());
    // Connected after the combo is filled, so that filling it does not arrive as an edit. The
    // opacity and range controls follow the same order.
    connect(f.cbBlendMode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnBlendModeChanged(int)));

    // The range comes first because the value below is computed from maximum().
    f.slOpacity->setRange(0, 100);
    const double opacity = shownCombiner_ ? double(shownCombiner_->GetOpacity()) : 1.0;
    const double v = opacity * double(f.slOpacity->maximum());
    // Rounds half away from zero: an opacity of 0.6 gives 60, and 0.125 gives 12.5 and so 13.
    f.slOpacity->setValue(int(v < 0 ? std::trunc(v - 0.5) : std::trunc(v + 0.5)));
    connect(f.slOpacity, SIGNAL(valueChanged(int)), this, SLOT(OnOpacityChanged(int)));

    setupSlider(f.slThisLayer, RangeOf(shownFilter_, true), f.vThisLayerMin, f.vThisLayerMax);
    setupSlider(f.slUnderLayer, RangeOf(shownFilter_, false), f.vUnderLayerMin, f.vUnderLayerMax);
    // String-based connections are matched by name at run time, so the signal's spelling must stay
    // exactly as the slider declares it.
    connect(f.slThisLayer, SIGNAL(defferedValueChanged()), this, SLOT(OnCombinerFilterChanged()));
    connect(f.slUnderLayer, SIGNAL(defferedValueChanged()), this, SLOT(OnCombinerFilterChanged()));
}

CombinerUI::~CombinerUI() = default;

const char* CombinerUI::ChannelLabel(int id)
{
    // The table starts at id 1: id 2 gives "R", id 5 gives "C" and id 11 gives the last "B". Ids
    // outside 1 to 11 give "?".
    static constexpr const char* labels[] = {"Gray", "R", "G", "B", "C", "M", "Y", "K", "L", "A", "B"};
    return id >= 1 && id <= 11 ? labels[id - 1] : "?";
}

void CombinerUI::setupSlider(GUI::RangeGradientSlider* slider, const BlendIfRange& range, QLabel* min, QLabel* max)
{
    slider->setPaired(true);
    // Bytes become positions from 0 to 1, and OnCombinerFilterChanged rounds them back: 128
    // becomes about 0.502 and returns as 128.
    slider->setPositions({float(range.MinBeg) / 255.0f, float(range.MinEnd) / 255.0f, float(range.MaxBeg) / 255.0f,
                          float(range.MaxEnd) / 255.0f});
    slider->setStopColors(0, Qt::white, Qt::black);
    slider->setStopColors(1, Qt::white, Qt::black);
    slider->setStopColors(2, Qt::darkGray, Qt::black);
    slider->setStopColors(3, Qt::darkGray, Qt::black);
    showRangeLabels(min, max, range);
}

void CombinerUI::showRangeLabels(QLabel* min, QLabel* max, const BlendIfRange& r)
{
    const auto text = [](int a, int b) {
        // Equal ends collapse to one number: 0 and 0 show "0", while 10 and 40 show "10 / 40".
        return a == b ? QStringLiteral("%1").arg(a) : QStringLiteral("%1 / %2").arg(a).arg(b);
    };
    min->setText(text(r.MinBeg, r.MinEnd));
    max->setText(text(r.MaxBeg, r.MaxEnd));
}

int CombinerUI::CurrentMode() const
{
    // After an edit this is the edited mode, so a slot that needs the previous mode has to ask
    // before it writes.
    if (shownCombiner_)
        return shownCombiner_->GetMode();
    return given_ ? ModeWithoutCombiner(*given_) : Normal;
}

bool CombinerUI::CanEdit() const
{
    // The edit slots ask this first. Until start has opened the transaction, and again once accept
    // has closed it, a late signal changes nothing.
    return given_ && workspace_ && workspace_->IsTransactionOpen();
}

void CombinerUI::start(WorkSpace* workspace)
{
    workspace_ = workspace;
    Form& f = *form_;
    int next = 0;
    // Without a workspace or document the set is empty, and all four boxes end up hidden.
    const std::uint32_t set = workspace && workspace->GetDocument() ? workspace->GetDocument()->channelSet : 0;
    // Boxes are handed out in id order: a set with bits 2, 3 and 4 labels the first three R, G and
    // B and hides the fourth. The loop stops once four are in use.
    for (int id = 1; id <= 11 && next < 4; ++id) {
        if (!(set & (1u << id)))
            continue;
        QCheckBox* box = f.checkBoxCh[size_t(next++)];
        // On a repeated start the box is already connected, and an unblocked setChecked would
        // reach OnChannelsChanged as if the user had clicked.
        box->blockSignals(true);
        box->setChecked(given_ && (given_->blendChannels & (1u << id)));
        box->blockSignals(false);
        box->setText(QString::fromLatin1(ChannelLabel(id)));
        // The id travels with the box, since the slot learns just which box sent the signal.
        box->setProperty("channelType", id);
        // The unique connection keeps a second start from making the slot run twice per click.
        connect(box, SIGNAL(stateChanged(int)), this, SLOT(OnChannelsChanged()), Qt::UniqueConnection);
    }
    for (int i = next; i < 4; ++i)
        f.checkBoxCh[size_t(i)]->hide();
    // Later edits belong to this transaction, which accept either commits or rolls back.
    if (workspace)
        workspace->BeginTransaction(QStringLiteral(QT_TRANSLATE_NOOP("UndoRedo", "Blend Property")), QString(), 0x12);
}

void CombinerUI::ensureEditableCombiner()
{
    // Runs on the first edit. The slot is detached before its pointer is taken, so writes go to
    // the writable layer while given_ keeps the old values that accept compares against.
    if (!writable_) {
        DocumentData::ptr_t& doc = workspace_->GetDocumentForWrite();
        Layer::ptr_t& slot = workspace_->GetLayerForWrite(doc, given_->id, 2);
        slot.detach();
        writable_ = slot.get();
        shown_ = writable_;
    }
    // The writable layer may still share its combiner with the given one, so that is detached as
    // well. The pointers are fetched again afterwards because detaching can replace the object.
    Scriptable::ptr<LayerCombiner>& combiner = writable_->combiner;
    if (combiner)
        combiner.detach();
    else
        writable_->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner()));
    editedCombiner_ = writable_->combiner.get();
    shownCombiner_ = editedCombiner_;
}

void CombinerUI::ensureEditableFilter()
{
    // Comes first because it provides writable_, and also editedCombiner_, which accept
    // dereferences whenever a writable layer exists.
    ensureEditableCombiner();
    const LayerCombinerFilter::ptr_t& filter = writable_->combinerFilter;
    if (!filter)
        writable_->SetCombinerFilter(LayerCombinerFilter::ptr_t(new LayerCombinerFilter()));
    else if (filter->refCount() >= 2)
        writable_->SetCombinerFilter(LayerCombinerFilter::ptr_t(new LayerCombinerFilter(*filter)));
    editedFilter_ = writable_->combinerFilter.get();
    shownFilter_ = editedFilter_;
}

void CombinerUI::OnBlendModeChanged(int index)
{
    if (!CanEdit() || index < 0)
        return;
    // The mode is stored as item data; the index is just the position in the list.
    const int mode = form_->cbBlendMode->itemData(index, Qt::UserRole).toInt();
    const int old = CurrentMode();
    // Leaving before the ensure call keeps a selection without effect from creating a writable
    // layer.
    if (mode == old)
        return;
    ensureEditableCombiner();
    editedCombiner_->SetMode(mode);
    // The strongest case on either side wins: 2 to 3 gives -3, 3 to 1 gives -4, and a change
    // between two other modes gives -2.
    const int code = old == PassThrough || mode == PassThrough ? -4 : (old == Dissolve || mode == Dissolve ? -3 : -2);
    workspace_->InvalidateLayerEffect(given_->id, code);
    workspace_->NotifyChanges(0x80);
}

void CombinerUI::OnOpacityChanged(int value)
{
    if (!CanEdit())
        return;
    const int max = form_->slOpacity->maximum();
    // A slider at 60 of 100 gives 0.6; a maximum of 0 gives 0 instead of a division by zero.
    const float opacity = std::clamp(max > 0 ? float(value) / float(max) : 0.0f, 0.0f, 1.0f);
    // No combiner counts as fully opaque, so a value of 100 on such a layer does not create one.
    const float old = shownCombiner_ ? shownCombiner_->GetOpacity() : 1.0f;
    if (std::fabs(opacity - old) <= 1e-6f)
        return;
    ensureEditableCombiner();
    editedCombiner_->SetOpacity(opacity);
    workspace_->InvalidateEffects(given_->id, editedCombiner_->GetMode() == Dissolve ? -3 : -2, AlphaBit);
    workspace_->NotifyChanges(0x80);
}

void CombinerUI::OnChannelsChanged()
{
    if (!CanEdit())
        return;
    // sender() is null when the slot is called directly rather than through a signal, and the cast
    // then gives null too.
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    bool ok = false;
    const int id = box->property("channelType").toInt(&ok);
    if (!ok || id < 1 || id > 11)
        return;
    const std::uint32_t bit = 1u << id;
    // Read from shown_, which is the writable layer after the first edit, so successive clicks add
    // up; reading given_ would drop the earlier ones.
    const std::uint32_t before = shown_->blendChannels;
    const std::uint32_t after = box->isChecked() ? before | bit : before & ~bit;
    if (after == before)
        return;
    ensureEditableCombiner();
    writable_->SetBlendChannels(after);
    const bool dissolve = given_->combiner && given_->combiner->GetMode() == Dissolve;
    workspace_->InvalidateEffects(given_->id, dissolve ? -3 : -2, bit);
    workspace_->NotifyChanges(0xC0);
}

void CombinerUI::OnCombinerFilterChanged()
{
    if (!CanEdit())
        return;
    auto* slider = qobject_cast<GUI::RangeGradientSlider*>(sender());
    const Form& f = *form_;
    // Four stops are required because the loop below reads positions 0 to 3.
    if (!slider || (slider != f.slThisLayer && slider != f.slUnderLayer) || slider->count() < 4)
        return;
    const bool thisLayer = slider == f.slThisLayer;
    int v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = std::clamp(int(std::floor(slider->position(i) * 255.0f + 0.5f)), 0, 255);
    // In order by lowering the earlier values.
    v[2] = std::min(v[2], v[3]);
    // Working downwards lets a lowered value pull down those before it: 200, 100, 150, 120 becomes
    // 100, 100, 120, 120.
    v[1] = std::min(v[1], v[2]);
    v[0] = std::min(v[0], v[1]);
    BlendIfRange range;
    range.MinBeg = std::uint8_t(v[0]);
    range.MinEnd = std::uint8_t(v[1]);
    range.MaxBeg = std::uint8_t(v[2]);
    range.MaxEnd = std::uint8_t(v[3]);
    // The labels are updated before the equality test, so they match the slider even when the
    // range turns out unchanged.
    if (thisLayer)
        showRangeLabels(f.vThisLayerMin, f.vThisLayerMax, range);
    else
        showRangeLabels(f.vUnderLayerMin, f.vUnderLayerMax, range);
    if (range == RangeOf(shownFilter_, thisLayer))
        return;
    // Must precede the assignment, which writes through editedFilter_.
    ensureEditableFilter();
    (thisLayer ? editedFilter_->thisLayer : editedFilter_->underlying) = range;
    workspace_->InvalidateLayerEffect(given_->id, -3);
    workspace_->NotifyChanges(0x80);
}

void CombinerUI::accept(bool ok)
{
    // With no open transaction there is nothing to finish, so a second call has no effect.
    if (!workspace_ || !workspace_->IsTransactionOpen())
        return;
    bool channelsChanged = false, combinerChanged = false, filterChanged = false, filterRemoved = false;
    if (writable_) {
        channelsChanged = given_->blendChannels != writable_->blendChannels;
        // A given layer without a combiner counts as changed after any edit, because the edit gave
        // the writable layer one.
        combinerChanged = !given_->combiner || !given_->combiner->IsEqual(*editedCombiner_);
        // Dropping an identity filter can free it, so both pointers to it are cleared along with
        // it.
        if (editedFilter_ && editedFilter_->IsIdentity()) {
            writable_->SetCombinerFilter(LayerCombinerFilter::ptr_t());
            editedFilter_ = nullptr;
            shownFilter_ = nullptr;
        }
        // An identity filter is the same as none. The filter after the edits
        // is the writable layer's: the edited one, or the given one when
        // Blend If was not touched (which is then no change).
        const auto effective = [](const LayerCombinerFilter::ptr_t& f) {
            return f && !f->IsIdentity() ? f.get() : nullptr;
        };
        const LayerCombinerFilter* before = effective(given_->combinerFilter);
        const LayerCombinerFilter* after = effective(writable_->combinerFilter);
        // Two filters are compared by value; otherwise there is a change exactly when one side has
        // a filter and the other has none.
        filterChanged = before && after ? !(*before == *after) : (before != nullptr) != (after != nullptr);
        filterRemoved = before && !after;
    }
    WorkSpace* ws = workspace_;
    // Edits that cancel out, such as moving a range and back on a layer that has a combiner, are
    // rolled back like a refusal.
    if (!ok || !(channelsChanged || combinerChanged || filterChanged)) {
        ws->RollbackTransaction();
        return;
    }
    // Records just the parts that changed, and does so before the commit because it reads the
    // edited objects.
    if (IsRecording()) {
        SettingsMap map;
        SettingsGroupRW root(&map, QString());
        if (combinerChanged)
            editedCombiner_->WriteParams(root);
        if (channelsChanged) {
            SettingsGroupRW channels(root, QStringLiteral("BlendChannels"));
            WriteChannelSet(channels, writable_->blendChannels & 0x1FFEu);
        }
        if (filterChanged) {
            // A change that is not a removal implies a filter after the edits, so the dereference
            // below has an object.
            if (!filterRemoved) {
                writable_->combinerFilter->Save(root);
            } else {
                // A removal leaves no filter to save, so a flag is recorded in its place.
                SettingsGroupRW removed(root, QStringLiteral("CombinerFilter"));
                removed.setValue(QStringLiteral("remove"), true);
            }
        }
        emit WriteCommand("SetLayerBlendParams", ws, &root);
    }
    ws->CommitTransaction();
}

namespace {

// The panel is created without a parent, so ownership passes to whoever asked for it.
BaseAutomationUI* MakeCombinerUI(const Layer* layer)
{
    return new CombinerUI(layer);
}

} // namespace

// Hands over a function pointer, so LayerCombiner can create the panel without knowing its class;
// it has to run before a panel is requested.
void RegisterCombinerPanel()
{
    LayerCombiner::SetPanelMaker(&MakeCombinerUI);
}

} // namespace Ilvex::Document
