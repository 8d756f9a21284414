// The brushes' parameters: the slots that keep them (each change also moves
// the widget of the other place, without a second signal), the parameter
// maps of the palette entries, Set Defaults, the panel and the popup.

#include "filter/tools/BrushTool.h"

#include "gui/ColorButton.h"
#include "gui/IlvexDualParam.h"
#include "gui/IlvexParam.h"
#include "style/widgets/WidgetUtils.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Ilvex {

namespace {

// Sets a widget from code without its signals, so that a slot which moves the widgets is not
// called again by them. The blocker lasts for this one call. A null widget is skipped, because a
// set of rows may not have every widget yet.
template <class W, class F>
void quietly(W* widget, F set)
{
    if (!widget)
        return;
    const QSignalBlocker block(widget);
    set(widget);
}

// Brings a radius into 0.5..15: 0.2 becomes 0.5 and 20 becomes 15. NaN would pass through
// std::clamp unchanged and then compare unequal to any stored radius, so it and the infinities
// become 1.5, the initial value.
double clampBlur(double r) { return std::isfinite(r) ? std::clamp(r, 0.5, 15.0) : 1.5; }

// Reads a map value of the key when it is there and valid.
template <class T>
bool mapValue(const ToolParameters& params, const char* key, T& out)
{
    const auto it = params.constFind(QLatin1String(key));
    if (it == params.constEnd() || !it->isValid())
        return false;
    // A bool has no failure case: toBool gives false for a value it cannot convert, so every valid
    // entry counts as read.
    if constexpr (std::is_same_v<T, bool>) {
        out = it->toBool();
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        bool ok = false;
        out = it->toDouble(&ok);
        return ok;
    } else {
        bool ok = false;
        out = it->toInt(&ok);
        return ok;
    }
}

} // namespace

// ---- slots

void BrushTool::setPenOpacity(int opacity)
{
    // The pattern of most slots here: clamp, stop if nothing changes, store, then move the widget
    // in both places. Clamping comes first, so 150 with 100 already stored counts as no change.
    const int v = std::clamp(opacity, 1, 100);
    if (v == params_.penOpacity)
        return;
    params_.penOpacity = v;
    forRows([v](Rows& r) { quietly(r.strength, [v](IlvexParam* w) { w->setValue(v); }); });
}

void BrushTool::setBlurRadius(double radius)
{
    const double v = clampBlur(radius);
    if (v == params_.blurRadius)
        return;
    params_.blurRadius = v;
    // The radius is kept twice: params_ serves the widgets and maps on the GUI thread, the atomic
    // serves the work thread. Both must be written together, or the blur would go on with the old
    // value. Relaxed order is enough, since no other data is published along with this number.
    blurRadius_.store(v, std::memory_order_relaxed);
    forRows([v](Rows& r) { quietly(r.blur, [v](IlvexParamDouble* w) { w->setDoubleValue(v); }); });
}

void BrushTool::setSampling(bool on)
{
    if (on == params_.sampling)
        return;
    params_.sampling = on;
    // Tolerance matters only while sampling is on, so its widget is enabled and disabled along
    // with the check box. Its value is kept meanwhile.
    forRows([on](Rows& r) {
        quietly(r.sampling, [on](QCheckBox* w) { w->setChecked(on); });
        if (r.tolerance)
            r.tolerance->setEnabled(on);
    });
}

void BrushTool::setTolerance(int tolerance)
{
    // 0 would divide by zero in the erase target and a negative value would
    // erase every covered pixel: the widget's range holds everywhere.
    const int v = std::clamp(tolerance, 1, 100);
    if (v == params_.tolerance)
        return;
    params_.tolerance = v;
    forRows([v](Rows& r) { quietly(r.tolerance, [v](IlvexParam* w) { w->setValue(v); }); });
}

// With no widget to move, storing the value is all there is to do; beginStroke picks it up for the
// next stroke.
void BrushTool::setEraseDecont(bool on) { params_.erasedecont = on; }

void BrushTool::setAlphaPower(int power)
{
    const int v = std::clamp(power, -50, 50);
    if (v == params_.alphaPower)
        return;
    params_.alphaPower = v;
    forRows([v](Rows& r) { quietly(r.sensitivity, [v](IlvexParam* w) { w->setValue(v); }); });
}

void BrushTool::setRecovery(int recovery)
{
    const int v = std::clamp(recovery, 0, 100);
    if (v == params_.recovery)
        return;
    params_.recovery = v;
    forRows([v](Rows& r) { quietly(r.recovery, [v](IlvexParam* w) { w->setValue(v); }); });
}

void BrushTool::setRecoveryColor(int argb)
{
    if (argb == params_.recoveryColor)
        return;
    params_.recoveryColor = argb;
    // The colour travels as a signed int because the maps and signals carry ints: -65536 is
    // 0xFFFF0000, opaque red. Any 32-bit value is a valid colour, so there is no clamping.
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would replace with
    // full opacity.
    const QColor c = QColor::fromRgba(QRgb(unsigned(argb)));
    forRows([&c](Rows& r) { quietly(r.recoveryColor, [&c](colorButton* w) { w->setQColor(c); }); });
}

void BrushTool::setMagicLab(bool on)
{
    if (on == params_.useLab)
        return;
    params_.useLab = on;
    forRows([on](Rows& r) { quietly(r.useLab, [on](QCheckBox* w) { w->setChecked(on); }); });
}

void BrushTool::setMagicWeight(bool on)
{
    if (on == params_.useWeight)
        return;
    params_.useWeight = on;
    forRows([on](Rows& r) { quietly(r.useWeights, [on](QCheckBox* w) { w->setChecked(on); }); });
}

void BrushTool::setDecont(bool on)
{
    if (on == params_.decont)
        return;
    params_.decont = on;
    forRows([on](Rows& r) { quietly(r.recoveryGroup, [on](QGroupBox* w) { w->setChecked(on); }); });
}

void BrushTool::setThresholds(int threshold, int transition)
{
    // Kept as the dual widget keeps them: both 0..100 and the threshold at
    // least 10 below the transition, so that the alpha's divisions never
    // meet a zero span.
    ClampThresholds(threshold, transition);
    // ClampThresholds changes both arguments in place, so this compares, and the lines below
    // store, the values after clamping.
    if (threshold == params_.threshold && transition == params_.transition)
        return;
    params_.threshold = threshold;
    params_.transition = transition;
    forRows([threshold, transition](Rows& r) {
        quietly(r.thresholds, [=](IlvexDualParam* w) { w->setValues(threshold, transition); });
    });
}

void BrushTool::setMagicMode(int mode)
{
    // A map may hold any number; the modes are 1 to 3 (0: the stroke never
    // begins).
    params_.magicMode = std::clamp(mode, 0, 3);
    // There is no early return for an unchanged mode here, so the buttons of both places are
    // brought in line with the stored mode on every call.
    forRows([this](Rows& r) {
        const int m = params_.magicMode;
        quietly(r.clean, [m](QToolButton* w) { w->setChecked(m == 1); });
        quietly(r.calculate, [m](QToolButton* w) { w->setChecked(m == 3); });
        quietly(r.repair, [m](QToolButton* w) { w->setChecked(m == 2); });
        // Foreground Recovery can be edited only in mode 3, Calculate. Disabling the group leaves
        // the stored decont and recovery values alone, so they are back when the mode returns to
        // 3.
        if (r.recoveryGroup)
            r.recoveryGroup->setEnabled(m == 3);
    });
}

void BrushTool::modeChanged()
{
    // One slot serves six buttons, three in the popup and three in the panel, and tells them apart
    // by the sender. A direct call has no sender and does nothing. Buttons of a place not built
    // yet are null and cannot match, since the sender is not null here.
    QObject* s = sender();
    if (!s)
        return;
    for (Rows* r : {&popupRows_, &panelRows_}) {
        if (s == r->clean)
            return setMagicMode(1);
        if (s == r->calculate)
            return setMagicMode(3);
        if (s == r->repair)
            return setMagicMode(2);
    }
}

void BrushTool::emitPicker()
{
    // Both colour buttons share this slot; the signal passes on the one that was clicked, so the
    // receiver can tell the panel's from the popup's.
    if (auto* button = qobject_cast<QAbstractButton*>(sender()))
        emit pickerClicked(button);
}

void BrushTool::getRecoveryColor()
{
    if (!popupRows_.recoveryColor)
        return;
    // The reopening below calls the base's CreateContextUI, not this class's own. The override
    // would copy params_ into saved_ again, and rejecting the popup would then keep the new colour
    // instead of going back to the one from before the popup was first opened.
    popupRows_.recoveryColor->showDialog();
    // The dialog closed the popup; it opens again for the same showing.
    ThreadTool::CreateContextUI();
    if (QWidget* popup = Popup()) {
        popup->show();
        popup->activateWindow();
    }
}

// ---- maps and defaults

void BrushTool::getToolParameters(ToolParameters& map)
{
    ThreadTool::getToolParameters(map);
    const BrushParameters& p = params_;
    // Only the current mode's keys are written, so a palette entry holds nothing of the other
    // brushes. The strength is a single value shared by the restore, erase and desaturation
    // brushes: changing it in one changes it in all three.
    switch (toolType) {
    case ModeMagicBrush:
        map.insert(QStringLiteral("mode"), p.magicMode);
        map.insert(QStringLiteral("threshold"), p.threshold);
        map.insert(QStringLiteral("transition"), p.transition);
        map.insert(QStringLiteral("alphaPower"), p.alphaPower);
        map.insert(QStringLiteral("decont"), p.decont);
        map.insert(QStringLiteral("recovery"), p.recovery);
        map.insert(QStringLiteral("recoveryColor"), p.recoveryColor);
        map.insert(QStringLiteral("useLab"), p.useLab);
        map.insert(QStringLiteral("useWeight"), p.useWeight);
        break;
    case ModeEraseBrush:
        map.insert(QStringLiteral("penOpacity"), p.penOpacity);
        map.insert(QStringLiteral("sampling"), p.sampling);
        map.insert(QStringLiteral("tolerance"), p.tolerance);
        map.insert(QStringLiteral("erasedecont"), p.erasedecont);
        break;
    case ModeBlurBrush:
        map.insert(QStringLiteral("blurRadius"), p.blurRadius);
        break;
    case ModeRestoreBrush:
    case ModeDesaturationBrush:
        map.insert(QStringLiteral("penOpacity"), p.penOpacity);
        break;
    default:
        break;
    }
}

void BrushTool::setToolParameters(const ToolParameters& map)
{
    ThreadTool::setToolParameters(map);
    // These three are reused for each key and mean something only right after mapValue returned
    // true. Each value goes through its slot, so numbers from a map are clamped like those from a
    // widget, and open panels follow. A missing or unreadable key leaves its parameter unchanged.
    int i = 0;
    bool b = false;
    double d = 0;
    // Every key present is taken, whatever the mode.
    if (mapValue(map, "penOpacity", i))
        setPenOpacity(i);
    if (mapValue(map, "blurRadius", d))
        setBlurRadius(d);
    if (mapValue(map, "sampling", b))
        setSampling(b);
    if (mapValue(map, "tolerance", i))
        setTolerance(i);
    if (mapValue(map, "erasedecont", b))
        setEraseDecont(b);
    if (mapValue(map, "mode", i))
        setMagicMode(i);
    // The pair is taken only when both keys can be read, because the two values limit each other.
    // A map with a threshold of 70 and no transition leaves the stored pair alone.
    int threshold = 0, transition = 0;
    if (mapValue(map, "threshold", threshold) && mapValue(map, "transition", transition))
        setThresholds(threshold, transition);
    if (mapValue(map, "alphaPower", i))
        setAlphaPower(i);
    if (mapValue(map, "decont", b))
        setDecont(b);
    if (mapValue(map, "recovery", i))
        setRecovery(i);
    if (mapValue(map, "recoveryColor", i))
        setRecoveryColor(i);
    if (mapValue(map, "useLab", b))
        setMagicLab(b);
    if (mapValue(map, "useWeight", b))
        setMagicWeight(b);
}

void BrushTool::restoreModeValues(const BrushParameters& from)
{
    // Touches only the group of the current brush: resetting the magic brush leaves the blur
    // radius as it is. Going through the slots also updates the widgets of both places and the
    // atomic copy of the radius.
    switch (toolType) {
    case ModeRestoreBrush:
    case ModeDesaturationBrush:
        setPenOpacity(from.penOpacity);
        break;
    case ModeEraseBrush:
        setPenOpacity(from.penOpacity);
        setSampling(from.sampling);
        setTolerance(from.tolerance);
        setEraseDecont(from.erasedecont);
        break;
    case ModeBlurBrush:
        setBlurRadius(from.blurRadius);
        break;
    case ModeMagicBrush:
        setMagicMode(from.magicMode);
        setThresholds(from.threshold, from.transition);
        setAlphaPower(from.alphaPower);
        setDecont(from.decont);
        setRecovery(from.recovery);
        setRecoveryColor(from.recoveryColor);
        setMagicLab(from.useLab);
        setMagicWeight(from.useWeight);
        break;
    default:
        break;
    }
}

void BrushTool::setDefaults()
{
    // Starts from the member initialisers of BrushParameters. With the magic brush this gives mode
    // 3, thresholds 10 and 90 and a recovery of 25; with the blur brush only the radius goes back,
    // to 1.5.
    BrushParameters defaults;
    defaults.recovery = 25; // Set Defaults' recovery, below the initial 50
    restoreModeValues(defaults);
    ThreadTool::setDefaults();
}

void BrushTool::AcceptContextUI(bool accepted)
{
    // Edits in the popup reach params_ at once, so accepting needs no work here, while rejecting
    // has to write back the values that CreateContextUI saved.
    if (!accepted)
        restoreModeValues(saved_);
    ThreadTool::AcceptContextUI(accepted);
}

// ---- panel and popup

void BrushTool::buildRows(Rows& r, QWidget* owner, bool panel)
{
    r.owner = owner;
    // The cast is unchecked: the base has to give its panel and popup a QVBoxLayout. Each row goes
    // in before the layout's last item, so the rows keep their order and that item stays at the
    // end.
    auto* layout = static_cast<QVBoxLayout*>(owner->layout());
    const auto insert = [layout](QWidget* w) { layout->insertWidget(layout->count() - 1, w); };

    r.strength = new IlvexParam(owner);
    // Here and for the other widgets below, the range is set before the signal is connected. A
    // value that the widget shifts to fit its range therefore does not arrive in the slot as an
    // edit.
    r.strength->setRange(1, 100);
    connect(r.strength, qOverload<int>(&IlvexParam::valueChanged), this, &BrushTool::setPenOpacity);
    insert(r.strength);

    r.blur = new IlvexParamDouble(owner);
    // The integer range 5..150 stands for 0.5..15.0, the limits of clampBlur, so one step is a
    // tenth of a pixel and position 15 is a radius of 1.5.
    r.blur->setRange(5, 150);
    r.blur->setRealRange(1, 0.5, 15.0);
    connect(r.blur, qOverload<double>(&IlvexParamDouble::valueChanged), this, &BrushTool::setBlurRadius);
    insert(r.blur);

    r.samplingFrame = new QFrame(owner);
    r.samplingFrame->setFrameShape(QFrame::NoFrame);
    auto* samplingLayout = new QHBoxLayout(r.samplingFrame);
    samplingLayout->setContentsMargins(0, 0, 0, 0);
    samplingLayout->setSpacing(6);
    r.sampling = new QCheckBox(r.samplingFrame);
    r.sampling->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    r.tolerance = new IlvexParam(r.samplingFrame);
    r.tolerance->setRange(1, 100);
    samplingLayout->addWidget(r.sampling);
    samplingLayout->addWidget(r.tolerance);
    connect(r.sampling, &QCheckBox::toggled, this, &BrushTool::setSampling);
    connect(r.tolerance, qOverload<int>(&IlvexParam::valueChanged), this, &BrushTool::setTolerance);
    insert(r.samplingFrame);

    r.magicFrame = new QFrame(owner);
    r.magicFrame->setFrameShape(QFrame::NoFrame);
    r.magicFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* magicLayout = new QVBoxLayout(r.magicFrame);
    magicLayout->setContentsMargins(0, 2, 0, 0);
    magicLayout->setSpacing(4);
    r.useLab = new QCheckBox(r.magicFrame);
    r.useWeights = new QCheckBox(r.magicFrame);
    // Only the panel looks for the icon row, and only if the options widget was handed over before
    // the panel was first built, since the rows are built once. In all other cases the two check
    // boxes get a row of their own in the magic frame.
    QHBoxLayout* iconLayout =
        panel && optionsWidget_ ? optionsWidget_->findChild<QHBoxLayout*>(QStringLiteral("iconLayout")) : nullptr;
    if (iconLayout) {
        r.checks = new QBoxLayout(QBoxLayout::LeftToRight);
        r.checks->setSpacing(iconLayout->spacing());
        r.checks->addWidget(r.useLab);
        r.checks->addWidget(r.useWeights);
        // Joining this layout makes the options widget the parent of both check boxes instead of
        // the magic frame. The filter then reports the widget's resizes, on which arrangeChecks
        // depends.
        iconLayout->insertLayout(0, r.checks);
        optionsWidget_->installEventFilter(this);
    } else {
        auto* row = new QHBoxLayout();
        row->setSpacing(4);
        row->addWidget(r.useLab);
        row->addWidget(r.useWeights);
        row->addStretch(1);
        magicLayout->addLayout(row);
    }
    connect(r.useLab, &QCheckBox::toggled, this, &BrushTool::setMagicLab);
    connect(r.useWeights, &QCheckBox::toggled, this, &BrushTool::setMagicWeight);
    // A second connection beside setMagicWeight, for the panel's box only. Changes made through
    // quietly do not raise it, because they block the box's signals.
    if (panel)
        connect(r.useWeights, &QCheckBox::toggled, this, &BrushTool::weightsToggled);

    auto* modeRow = new QHBoxLayout();
    modeRow->setSpacing(4);
    modeRow->addStretch(1);
    r.modes = new QButtonGroup(r.magicFrame);
    r.modes->setExclusive(true);
    // The table holds the addresses of the Rows members, so the loop can create each button and
    // store it in its member.
    const struct {
        QToolButton** button;
        const char* skin;
    } modeButtons[] = {{&r.clean, "brush/magic_clear"}, {&r.calculate, "brush/magic_calc"},
                       {&r.repair, "brush/magic_repair"}};
    for (const auto& m : modeButtons) {
        auto* b = new QToolButton(r.magicFrame);
        b->setCheckable(true);
        b->setAutoRaise(true);
        Style::setButtonSkin(b, m.skin, "None", QSize());
        r.modes->addButton(b);
        modeRow->addWidget(b);
        // Connected to clicked, not toggled: setChecked sends toggled, and so does the group when
        // it releases the former button, but neither sends clicked. Only a real click reaches
        // modeChanged.
        connect(b, &QToolButton::clicked, this, &BrushTool::modeChanged);
        *m.button = b;
    }
    modeRow->addStretch(1);
    magicLayout->addLayout(modeRow);

    r.fineTuning = new QGroupBox(r.magicFrame);
    r.fineTuning->setFlat(true);
    auto* fineLayout = new QVBoxLayout(r.fineTuning);
    fineLayout->setContentsMargins(0, 2, 0, 2);
    r.thresholds = new IlvexDualParam(r.fineTuning);
    r.thresholds->setRange(0, 100);
    // The same gap that setThresholds keeps, so the widget does not offer a pair that the slot
    // would have to move.
    r.thresholds->setMinGap(10);
    r.thresholds->setMaxInverted(true);
    r.sensitivity = new IlvexParam(r.fineTuning);
    r.sensitivity->setRange(-50, 50);
    fineLayout->addWidget(r.thresholds);
    fineLayout->addWidget(r.sensitivity);
    connect(r.thresholds, &IlvexDualParam::valueChanged, this, &BrushTool::setThresholds);
    connect(r.sensitivity, qOverload<int>(&IlvexParam::valueChanged), this, &BrushTool::setAlphaPower);
    magicLayout->addWidget(r.fineTuning);

    r.recoveryGroup = new QGroupBox(r.magicFrame);
    r.recoveryGroup->setFlat(true);
    r.recoveryGroup->setCheckable(true);
    auto* recoveryLayout = new QHBoxLayout(r.recoveryGroup);
    recoveryLayout->setContentsMargins(0, 2, 0, 2);
    r.recoveryColor = new colorButton(r.recoveryGroup);
    r.recoveryColor->setMinimumSize(40, 28);
    r.recoveryColor->setAlphaEnabled(true);
    r.recoveryColor->setClickMode(panel ? 1 : 2);
    r.recovery = new IlvexParam(r.recoveryGroup);
    r.recovery->setRange(0, 100);
    recoveryLayout->addWidget(r.recoveryColor);
    recoveryLayout->addWidget(r.recovery);
    connect(r.recoveryGroup, &QGroupBox::toggled, this, &BrushTool::setDecont);
    connect(r.recoveryColor, &colorButton::clicked, this, &BrushTool::emitPicker);
    connect(r.recoveryColor, &colorButton::valueChanged, this, &BrushTool::setRecoveryColor);
    // Only the popup needs this: the colour dialog closes it, and getRecoveryColor opens it again.
    // The panel's button has no such connection.
    if (!panel)
        connect(r.recoveryColor, &colorButton::mouseDblClickEvent, this, &BrushTool::getRecoveryColor);
    connect(r.recovery, qOverload<int>(&IlvexParam::valueChanged), this, &BrushTool::setRecovery);
    magicLayout->addWidget(r.recoveryGroup);
    insert(r.magicFrame);

    // Goes in last but at index 0, so it ends up above all rows. The layout makes the panel its
    // parent, and the QPointer turns null if the widget is destroyed.
    if (panel && optionsWidget_)
        layout->insertWidget(0, optionsWidget_);
    showValues(r);
}

void BrushTool::showValues(Rows& r)
{
    // New rows need every value once, because the slots move a widget only when its parameter
    // changes. All values are set quietly, so filling in one place does not look like an edit to
    // the slots that are already connected.
    const BrushParameters& p = params_;
    quietly(r.strength, [&](IlvexParam* w) { w->setValue(p.penOpacity); });
    quietly(r.blur, [&](IlvexParamDouble* w) { w->setDoubleValue(p.blurRadius); });
    quietly(r.sampling, [&](QCheckBox* w) { w->setChecked(p.sampling); });
    quietly(r.tolerance, [&](IlvexParam* w) {
        w->setValue(p.tolerance);
        w->setEnabled(p.sampling);
    });
    quietly(r.useLab, [&](QCheckBox* w) { w->setChecked(p.useLab); });
    quietly(r.useWeights, [&](QCheckBox* w) { w->setChecked(p.useWeight); });
    quietly(r.thresholds, [&](IlvexDualParam* w) { w->setValues(p.threshold, p.transition); });
    quietly(r.sensitivity, [&](IlvexParam* w) { w->setValue(p.alphaPower); });
    quietly(r.recoveryGroup, [&](QGroupBox* w) { w->setChecked(p.decont); });
    quietly(r.recoveryColor, [&](colorButton* w) { w->setQColor(QColor::fromRgba(QRgb(unsigned(p.recoveryColor)))); });
    quietly(r.recovery, [&](IlvexParam* w) { w->setValue(p.recovery); });
    quietly(r.clean, [&](QToolButton* w) { w->setChecked(p.magicMode == 1); });
    quietly(r.calculate, [&](QToolButton* w) { w->setChecked(p.magicMode == 3); });
    quietly(r.repair, [&](QToolButton* w) { w->setChecked(p.magicMode == 2); });
    if (r.recoveryGroup)
        r.recoveryGroup->setEnabled(p.magicMode == 3);
}

void BrushTool::showVisibility(Rows& r)
{
    // Expects rows that buildRows has finished, as the pointers are used without a null test. The
    // strength row serves three brushes, and the other rows one each.
    const int m = toolType;
    r.strength->setVisible(m == ModeRestoreBrush || m == ModeEraseBrush || m == ModeDesaturationBrush);
    r.blur->setVisible(m == ModeBlurBrush);
    r.samplingFrame->setVisible(m == ModeEraseBrush);
    r.magicFrame->setVisible(m == ModeMagicBrush);
    // The options widget sits in the panel alone, so showing the popup must not change its
    // visibility.
    if (&r == &panelRows_ && optionsWidget_)
        optionsWidget_->setVisible(m == ModeMagicBrush);
}

void BrushTool::retranslateRows(Rows& r)
{
    r.strength->setText(QCoreApplication::translate("Brushes", "Strength, %", "Common"));
    // The strength row is shared, and its hint depends on the current brush. That is why the texts
    // are set at each showing and not only when the language changes.
    switch (toolType) {
    case ModeRestoreBrush:
        r.strength->setStatusTip(QCoreApplication::translate("Brushes", "HistoryBrush_HINT_Strength"));
        break;
    case ModeDesaturationBrush:
        r.strength->setStatusTip(QCoreApplication::translate("Tools", "DesaturBrush_HINT_Strength"));
        break;
    case ModeEraseBrush:
        r.strength->setStatusTip(QCoreApplication::translate("Brushes", "Eraser_HINT_Strength"));
        break;
    default:
        break;
    }
    r.blur->setText(QCoreApplication::translate("Tools", "Bluring"));
    r.blur->setStatusTip(QCoreApplication::translate("Tools", "BLURING_PARAM_HINT"));
    r.samplingFrame->setStatusTip(QCoreApplication::translate("Tools", "ERASE_SAMPLING_HINT"));
    r.tolerance->setText(QCoreApplication::translate("Tools", "Tolerance"));
    r.thresholds->setTexts(QCoreApplication::translate("Tools", "Keep Colors"),
                           QCoreApplication::translate("Tools", "Drop Colors"));
    r.thresholds->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_SENS_KEEPDROP_HINT"));
    r.sensitivity->setText(QCoreApplication::translate("Tools", "Sensitivity"));
    r.sensitivity->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_SENS_BRUSH_HINT"));
    r.clean->setToolTip(QCoreApplication::translate("Tools", "Clean"));
    r.clean->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_BRUSHMODECLEAN_HINT"));
    r.calculate->setToolTip(QCoreApplication::translate("Tools", "Calculate"));
    r.calculate->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_BRUSHMODECALCULATE_HINT"));
    r.repair->setToolTip(QCoreApplication::translate("Tools", "Repair"));
    r.repair->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_BRUSHMODEREPAIR_HINT"));
    r.fineTuning->setTitle(QCoreApplication::translate("Tools", "Fine Tuning"));
    r.fineTuning->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_FINETUNING_HINT"));
    r.recoveryGroup->setTitle(QCoreApplication::translate("Tools", "Foreground Recovery"));
    r.recoveryGroup->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_FOREGROUNDRECOVERY_HINT"));
    r.recovery->setText(QCoreApplication::translate("Tools", "Strength"));
    r.recovery->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_FG_STRENGTH_HINT"));
    r.useLab->setText(QCoreApplication::translate("Tools", "Use Lab"));
    r.useLab->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_UseLab_HINT"));
    r.useWeights->setText(QCoreApplication::translate("Tools", "Use Weights"));
    r.useWeights->setStatusTip(QCoreApplication::translate("Tools", "COMPLEX_UseWeights_HINT"));
}

void BrushTool::Retranslate()
{
    ThreadTool::Retranslate();
    // Must come before arrangeChecks, which measures the check boxes with the texts set here. A
    // longer translation can be what moves them one above the other.
    forRows([this](Rows& r) { retranslateRows(r); });
    arrangeChecks();
}

void BrushTool::arrangeChecks()
{
    QBoxLayout* checks = panelRows_.checks;
    QLayout* grid = optionsWidget_ ? optionsWidget_->layout() : nullptr;
    QHBoxLayout* row = optionsWidget_ ? optionsWidget_->findChild<QHBoxLayout*>(QStringLiteral("iconLayout")) : nullptr;
    // Nothing to arrange before the panel is built, when the check boxes have their own row in the
    // magic frame, or while the options widget has no width yet.
    if (!checks || !grid || !row || optionsWidget_->width() <= 0)
        return;
    // The row's width with the boxes side by side, from the widgets' own
    // size hints (their texts in their fonts, beside the indicators).
    const int sideBySide = panelRows_.useLab->sizeHint().width() + checks->spacing() +
                           panelRows_.useWeights->sizeHint().width();
    // Takes the boxes' present width out of the row and puts the side-by-side width in, so the
    // answer does not depend on how they stand now and cannot flip back and forth. With boxes of
    // 80 and 90, a spacing of 6 and a stacked row of 300, this is 300 - 90 + 176 = 386. Placed
    // side by side, the row is already 386 and gives 386 again.
    const int needed = row->sizeHint().width() - checks->sizeHint().width() + sideBySide;
    const QMargins margins = grid->contentsMargins();
    const int room = optionsWidget_->width() - margins.left() - margins.right();
    const QBoxLayout::Direction direction = needed <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Also ends the chain when the new direction resizes the panel and the event filter calls this
    // method again.
    if (checks->direction() == direction)
        return;
    checks->setDirection(direction);
    // The window fixed the panel at its height when it showed it.
    QWidget* panel = panelRows_.owner;
    // Equal limits mean a fixed height, which would cut off a second line or leave a gap after one
    // is removed. A panel without a fixed height is left to its layout.
    if (panel && panel->minimumHeight() == panel->maximumHeight())
        panel->setFixedHeight(panel->sizeHint().height());
}

bool BrushTool::eventFilter(QObject* watched, QEvent* event)
{
    // Only a change of width can alter the arrangement. The height changes that arrangeChecks
    // itself causes are passed over. The type is tested before the casts, which are valid for
    // resize events alone, and the event goes on to the base either way.
    if (watched == optionsWidget_ && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width())
        arrangeChecks();
    return ThreadTool::eventFilter(watched, event);
}

QWidget* BrushTool::CreateParamsUI()
{
    // Asked before the base call, because that call creates the panel. Later calls find it there,
    // keep the rows and only refresh texts and visibility for the current brush.
    const bool first = !Panel();
    QWidget* panel = ThreadTool::CreateParamsUI();
    if (first)
        buildRows(panelRows_, panel, true);
    Retranslate();
    showVisibility(panelRows_);
    return panel;
}

QWidget* BrushTool::CreateContextUI()
{
    const bool first = !Popup();
    QWidget* popup = ThreadTool::CreateContextUI();
    if (!popup)
        return nullptr;
    if (first)
        buildRows(popupRows_, popup, false);
    Retranslate();
    // Taken at every opening, so that rejecting goes back to the values of this showing and not to
    // those of an earlier one.
    saved_ = params_;
    showVisibility(popupRows_);
    return popup;
}

} // namespace Ilvex
