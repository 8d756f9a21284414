/*
 * Clones the controls of a tool panel into a popup and keeps both sides in step until the popup
 * closes. Controls, twins, start values and captions sit in parallel vectors, so one index means
 * the same row everywhere and the vectors are filled and emptied together. A twin's change arrives
 * in ChangeContextUI, which finds the twin by its sender, writes the source silently and then
 * emits one signal for listeners. BuildPanel has to come first; AcceptContextUI ends the session,
 * after which BuildPanel can start another.
 */
#include "filter/ui/TwinPropertyUI.h"

#include "filter/ui/PopupPlacement.h"
#include "gui/ContextUiEvent.h"
#include "gui/IlvexParam.h"
#include "gui/IlvexSlider.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ilvex {

namespace {

// The six kinds of parameter widgets that get twins.
enum class Kind { None, ToolButton, CheckBox, Combo, Param, ParamDouble, Power };

// Subclasses count as their base kind, since qobject_cast accepts them. The static_casts in
// valueOf, writeValue and BuildPanel rest on this answer, so a new kind needs a case in each of
// those switches. Null and other objects, a plain QPushButton for instance, give None.
Kind kindOf(const QObject* o)
{
    if (!o)
        return Kind::None;
    if (qobject_cast<const QToolButton*>(o))
        return Kind::ToolButton;
    if (qobject_cast<const QCheckBox*>(o))
        return Kind::CheckBox;
    if (qobject_cast<const QComboBox*>(o))
        return Kind::Combo;
    if (qobject_cast<const IlvexParam*>(o))
        return Kind::Param;
    if (qobject_cast<const IlvexParamDouble*>(o))
        return Kind::ParamDouble;
    if (qobject_cast<const PowerParam*>(o))
        return Kind::Power;
    return Kind::None;
}

// Equal bounds mean that no real range was set: 0 and 0 give false, 0 and 2.5 give true. valueOf
// and writeValue must both ask this, or a slider position would be written back as a real value.
bool hasRealRange(const IlvexParamDouble* p) { return p->slider()->realMinimum != p->slider()->realMaximum; }

// The value of a parameter widget by kind; invalid for other objects.
QVariant valueOf(const QObject* o)
{
    switch (kindOf(o)) {
    case Kind::ToolButton:
    case Kind::CheckBox:
        return static_cast<const QAbstractButton*>(o)->isChecked();
    case Kind::Combo:
        return static_cast<const QComboBox*>(o)->currentIndex();
    case Kind::Param:
        return static_cast<const IlvexParam*>(o)->value();
    case Kind::ParamDouble: {
        // Without a real range the row's real value is always 0: its slider
        // position stands in for it.
        const auto* p = static_cast<const IlvexParamDouble*>(o);
        return hasRealRange(p) ? p->doubleValue() : double(p->value());
    }
    case Kind::Power:
        return static_cast<const PowerParam*>(o)->value();
    case Kind::None:
        break;
    }
    // The invalid QVariant is a marker that writeValue and writeAll skip, so an unsupported object
    // is never overwritten with 0 or false.
    return {};
}

// Blocks the signals of several objects for its lifetime (each put back to
// its previous state): a button of an exclusive group that gets checked
// unchecks its partner, whose toggled( bool ) must stay quiet as well.
class BlockAll {
public:
    // Null entries are allowed because the source and twin lists hold null for separator rows.
    explicit BlockAll(const std::vector<QObject*>& objects)
    {
        for (QObject* o : objects)
            if (o)
                blockers_.emplace_back(std::make_unique<QSignalBlocker>(o));
    }

private:
    std::vector<std::unique_ptr<QSignalBlocker>> blockers_;
};

// Writes a value into a parameter widget with its signals blocked.
void writeValue(QObject* o, const QVariant& v)
{
    // Without the validity test an invalid value would convert to false or 0 and be written as if
    // it were real.
    if (!o || !v.isValid())
        return;
    // Inside writeAll the object is blocked already. QSignalBlocker restores the state it found,
    // so the end of this inner blocker leaves the object blocked.
    const QSignalBlocker blocker(o);
    switch (kindOf(o)) {
    case Kind::ToolButton:
    case Kind::CheckBox:
        static_cast<QAbstractButton*>(o)->setChecked(v.toBool());
        break;
    case Kind::Combo:
        static_cast<QComboBox*>(o)->setCurrentIndex(v.toInt());
        break;
    case Kind::Param:
        static_cast<IlvexParam*>(o)->setIntValue(v.toInt());
        break;
    case Kind::ParamDouble: {
        auto* p = static_cast<IlvexParamDouble*>(o);
        // Mirrors valueOf: without a real range the value is a slider position carried as a
        // double, so 41.0 goes back as position 41.
        if (hasRealRange(p))
            p->setDoubleValue(v.toDouble());
        else
            p->setIntValue(int(std::lround(v.toDouble())));
        break;
    }
    case Kind::Power:
        static_cast<PowerParam*>(o)->setValue(v.toInt());
        break;
    case Kind::None:
        break;
    }
}

// Writes values into targets (null targets and invalid values skipped). A
// checked button of an exclusive group refuses to be unchecked directly, so
// buttons that still differ after the first pass (their group's new checked
// button came later) are written once more.
void writeAll(const std::vector<QObject*>& targets, const std::vector<QVariant>& values)
{
    // All targets are blocked before the first write, because checking one button can change
    // another that the loop has not reached or has already passed.
    const BlockAll blocked(targets);
    const size_t n = std::min(targets.size(), values.size());
    for (size_t i = 0; i < n; ++i)
        writeValue(targets[i], values[i]);
    // Only buttons are looked at again; for other kinds the cast gives null. The comparison leaves
    // buttons that already hold their value alone.
    for (size_t i = 0; i < n; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(targets[i]);
        if (button && values[i].isValid() && button->isChecked() != values[i].toBool())
            writeValue(button, values[i]);
    }
}

QString toolsText(const char* text) { return QCoreApplication::translate("Tools", text); }

} // namespace

TwinPropertyUI::TwinPropertyUI() = default;

// Null before BuildPanel, after AcceptContextUI, and also once the popup was deleted elsewhere,
// since panel_ is a QPointer.
QWidget* TwinPropertyUI::Panel() const { return panel_; }

// deleteLater puts the deletion off to the event loop, so a popup or filter that is still handling
// an event is not destroyed under it.
TwinPropertyUI::~TwinPropertyUI()
{
    if (panel_)
        panel_->deleteLater();
    if (acceptFilter_)
        acceptFilter_->deleteLater();
}

// Drops pointers only and deletes no widget: the twins built here are children of the panel and go
// with it.
void TwinPropertyUI::clearPairs()
{
    sources_.clear();
    twins_.clear();
    startValues_.clear();
    builtTwins_.clear();
    twinLabels_.clear();
    defaultsButton_ = nullptr;
}

// Works through the sources by index, building or adopting a twin for each supported one and
// noting its value for a later cancel. Each twin gets its state before its signals are connected,
// so filling the popup does not run ChangeContextUI.
QPointer<QWidget> TwinPropertyUI::BuildPanel(const std::vector<QObject*>& sources, QWidget* parent,
                                             QWidget* existingPanel,
                                             const std::map<QObject*, QWidget*>& readyTwins)
{
    if (panel_)
        return panel_;
    clearPairs();

    QWidget* panel = nullptr;
    QVBoxLayout* layout = nullptr;
    if (existingPanel) {
        panel = existingPanel;
        layout = panel->findChild<QVBoxLayout*>(QStringLiteral("paramsLayout"));
        // A panel without the named layout may still have a vertical layout of its own, which then
        // takes the rows directly.
        if (!layout)
            layout = qobject_cast<QVBoxLayout*>(panel->layout());
        if (!layout && !panel->layout()) {
            layout = new QVBoxLayout(panel);
            layout->setObjectName(QStringLiteral("paramsLayout"));
            layout->setContentsMargins(6, 6, 6, 6);
            layout->setSpacing(2);
        }
        if (!layout) {
            // A layout of another kind: the rows go into a box inside it.
            layout = new QVBoxLayout();
            layout->setObjectName(QStringLiteral("paramsLayout"));
            panel->layout()->addItem(layout);
        }
    } else {
        // With the Popup flag the widget is a window of its own although it has a parent; the
        // parent still owns it.
        panel = new QWidget(parent, Qt::Popup | Qt::FramelessWindowHint);
        panel->setMinimumWidth(200);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout = new QVBoxLayout(panel);
        layout->setObjectName(QStringLiteral("paramsLayout"));
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(2);
    }
    panel_ = panel;
    // A popup deleted by someone else takes its twins along.
    connect(panel, &QObject::destroyed, this, [this] { clearPairs(); });

    // Every vector gets a slot for every source, including rows that get no twin. For a check box,
    // a null and a combo box, twins_ becomes box, null, combo, and startValues_[1] stays invalid.
    const size_t n = sources.size();
    sources_ = sources;
    twins_.assign(n, nullptr);
    startValues_.assign(n, QVariant());
    builtTwins_.assign(n, false);
    twinLabels_.assign(n, nullptr);

    for (size_t i = 0; i < n; ++i) {
        QObject* source = sources[i];
        if (!source) {
            auto* line = new QFrame(panel);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken); // frame style 52
            line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            layout->addWidget(line);
            continue;
        }
        const Kind kind = kindOf(source);
        if (kind == Kind::None)
            continue;
        // A ready twin is neither placed in the layout nor connected here. Its start value is
        // still recorded, so a cancel restores its source too. A null entry in the map falls
        // through and a twin is built as usual.
        if (auto it = readyTwins.find(source); it != readyTwins.end() && it->second) {
            twins_[i] = it->second;
            startValues_[i] = valueOf(source);
            continue;
        }
        const auto* sourceWidget = static_cast<const QWidget*>(source);
        QWidget* twin = nullptr;
        switch (kind) {
        case Kind::ToolButton: {
            const auto* s = static_cast<const QToolButton*>(source);
            auto* t = new QToolButton(panel);
            t->setText(s->text());
            t->setIcon(s->icon());
            t->setToolTip(s->toolTip());
            // Checkable has to come before checked: a button that is not checkable ignores
            // setChecked.
            t->setCheckable(s->isCheckable());
            t->setChecked(s->isChecked());
            connect(t, &QAbstractButton::toggled, this, &TwinPropertyUI::ChangeContextUI);
            twin = t;
            break;
        }
        case Kind::CheckBox: {
            const auto* s = static_cast<const QCheckBox*>(source);
            auto* t = new QCheckBox(s->text(), panel);
            t->setChecked(s->isChecked());
            connect(t, &QAbstractButton::toggled, this, &TwinPropertyUI::ChangeContextUI);
            twin = t;
            break;
        }
        case Kind::Combo: {
            const auto* s = static_cast<const QComboBox*>(source);
            auto* label = new QLabel(s->windowTitle(), panel);
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            label->setStatusTip(s->statusTip());
            label->setEnabled(s->isEnabled());
            auto* t = new QComboBox(panel);
            t->setIconSize(QSize(0, 0));
            for (int k = 0; k < s->count(); ++k) {
                const QString text = s->itemText(k);
                // An empty text is taken as a separator, which occupies an index just as it does
                // in the source. With items "A", "" and "B", "B" is index 2 in both boxes, and
                // currentIndex can be copied either way.
                if (text.isEmpty())
                    t->insertSeparator(t->count());
                else
                    t->addItem(text);
            }
            t->setCurrentIndex(s->currentIndex());
            label->setBuddy(t);
            auto* row = new QHBoxLayout();
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(5);
            row->addWidget(label);
            row->addWidget(t);
            layout->addLayout(row);
            connect(t, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &TwinPropertyUI::ChangeContextUI);
            // Kept so that followEnabledStates can grey the caption together with its box.
            twinLabels_[i] = label;
            twin = t;
            break;
        }
        case Kind::Param: {
            auto* s = static_cast<IlvexParam*>(source);
            auto* t = new IlvexParam(panel);
            t->setText(s->text());
            t->setRangeAndScale(s->slider()->minimum(), s->slider()->maximum(), s->slider()->realMinimum,
                                s->slider()->realMaximum);
            if (s->spinBox()->singleStep() > 1)
                t->setSteps(s->spinBox()->singleStep());
            t->setIntValue(s->value());
            t->spinBox()->setMinimumWidth(s->spinBox()->minimumWidth());
            connect(t, QOverload<int>::of(&IlvexParam::valueChanged), this, &TwinPropertyUI::ChangeContextUI);
            // Slider movement goes straight into the source with the source's signals unblocked,
            // and by itself emits no PropertyUpdated. valueChanged takes the other path, through
            // ChangeContextUI. AcceptContextUI has to cut this connection separately, because its
            // receiver is the source and not this object.
            connect(t, &IlvexParam::sliderChanged, s, &IlvexParam::setIntValue);
            twin = t;
            break;
        }
        case Kind::ParamDouble: {
            auto* s = static_cast<IlvexParamDouble*>(source);
            auto* t = new IlvexParamDouble(panel);
            t->setText(s->text());
            t->setRange(s->slider()->minimum(), s->slider()->maximum());
            t->setRealRange(s->spinBox()->decimals(), s->slider()->realMinimum, s->slider()->realMaximum);
            if (s->slider()->singleStep() > 1)
                t->setSteps(s->slider()->singleStep());
            // The slider position carries the double value exactly.
            t->setIntValue(s->value());
            t->spinBox()->setMinimumWidth(s->spinBox()->minimumWidth());
            connect(t, QOverload<double>::of(&IlvexParamDouble::valueChanged), this,
                    &TwinPropertyUI::ChangeContextUI);
            connect(t, &IlvexParamDouble::sliderChanged, s, &IlvexParamDouble::setIntValue);
            twin = t;
            break;
        }
        case Kind::Power: {
            auto* s = static_cast<PowerParam*>(source);
            auto* t = new PowerParam(panel);
            int min = 0, max = 0, limit = 0;
            s->range(min, max, limit);
            t->setRange(min, max, limit);
            t->setText(s->text());
            t->setValue(s->value());
            t->spinBox()->setMinimumWidth(s->spinBox()->minimumWidth());
            connect(t, &PowerParam::sliderChanged, s, &PowerParam::setValue);
            connect(t, &PowerParam::valueChanged, this, &TwinPropertyUI::ChangeContextUI);
            twin = t;
            break;
        }
        case Kind::None:
            break;
        }
        twin->setObjectName(source->objectName());
        twin->setStatusTip(sourceWidget->statusTip());
        twin->setEnabled(sourceWidget->isEnabled());
        // A combo box already sits in its row beside the label; adding it again would take it out
        // of that row.
        if (kind != Kind::Combo)
            layout->addWidget(twin);
        twins_[i] = twin;
        builtTwins_[i] = true;
        startValues_[i] = valueOf(source);
    }

    layout->addSpacing(5);
    auto* defaults = new QPushButton(toolsText("Set Defaults"), panel);
    defaults->setStatusTip(toolsText("SET_DEFAULTS_HINT"));
    // ChangeContextUI recognises the button by this object name, so both places must change
    // together.
    defaults->setObjectName(QStringLiteral("Defaults"));
    connect(defaults, &QPushButton::clicked, this, &TwinPropertyUI::ChangeContextUI);
    layout->addWidget(defaults);
    defaultsButton_ = defaults;

    if (!acceptFilter_)
        acceptFilter_ = new GUI::ContextUiEvent(parent);
    acceptFilter_->reset();
    panel->installEventFilter(acceptFilter_);
    // The filter outlives a popup that was deleted without AcceptContextUI and is then used again.
    // A second plain connection would call the slot twice for one accept.
    connect(acceptFilter_.data(), &GUI::ContextUiEvent::accept, this, &TwinPropertyUI::AcceptContextUI,
            Qt::UniqueConnection);
    return panel_;
}

void TwinPropertyUI::ShowPopupAtCursor(QWidget* popup) { ShowPopupAtPointer(popup); }

// Rows without a twin are passed on as null with an invalid value, which keeps the two lists
// aligned for writeAll.
void TwinPropertyUI::copySourcesToTwins()
{
    std::vector<QObject*> targets;
    std::vector<QVariant> values;
    for (size_t i = 0; i < twins_.size() && i < sources_.size(); ++i) {
        targets.push_back(twins_[i]);
        values.push_back(twins_[i] ? valueOf(sources_[i]) : QVariant());
    }
    writeAll(targets, values);
}

// Runs after the signals of ChangeContextUI, as their listeners may have enabled or disabled
// sources. It covers ready twins as well.
void TwinPropertyUI::followEnabledStates()
{
    for (size_t i = 0; i < twins_.size() && i < sources_.size(); ++i) {
        auto* source = qobject_cast<QWidget*>(sources_[i]);
        QWidget* twin = twins_[i];
        if (!source || !twin)
            continue;
        const bool enabled = source->isEnabled();
        if (twin->isEnabled() != enabled)
            twin->setEnabled(enabled);
        if (QWidget* label = twinLabels_[i]; label && label->isEnabled() != enabled)
            label->setEnabled(enabled);
    }
}

// Relies on sender(). Called directly rather than through a signal it finds no twin, copies
// nothing and still emits PropertyUpdated.
void TwinPropertyUI::ChangeContextUI()
{
    QObject* s = sender();
    auto* button = qobject_cast<QPushButton*>(s);
    if (button && button->objectName() == QLatin1String("Defaults")) {
        // The twins are refreshed right after this emit, so a listener has to reset the sources
        // within the call; with a queued connection the twins would copy the old values. This
        // branch emits no PropertyUpdated.
        emit SetDefaults();
        copySourcesToTwins();
    } else {
        for (size_t i = 0; s && i < twins_.size() && i < sources_.size(); ++i) {
            if (twins_[i] == s) {
                // Blocks every source, not just the one written, since checking a button of an
                // exclusive group also unchecks its partner. The block ends before PropertyUpdated
                // is emitted.
                const BlockAll blocked(sources_);
                writeValue(sources_[i], valueOf(twins_[i]));
                break;
            }
        }
        emit PropertyUpdated();
    }
    followEnabledStates();
}

void TwinPropertyUI::AcceptContextUI(bool accepted)
{
    // closing_ turns away a nested call, for example from a listener of the signals emitted below.
    if (!panel_ || closing_)
        return;
    closing_ = true;
    emit AcceptContext(accepted);
    // AcceptContext has gone out already, so its listeners saw the edited values even on a cancel.
    // If a source held 10 at opening and was moved to 25, accepting leaves 25, while cancelling
    // writes 10 silently and announces all restored values with one PropertyUpdated.
    if (!accepted) {
        writeAll(sources_, startValues_);
        emit PropertyUpdated();
    }
    // The panel lives on until the event loop deletes it, so its twins are cut off now and no late
    // change reaches this object. If a listener deleted the panel meanwhile, clearPairs has
    // emptied the vectors and the loop does nothing.
    for (size_t i = 0; i < twins_.size(); ++i) {
        QWidget* twin = twins_[i];
        if (!twin)
            continue;
        disconnect(twin, nullptr, this, nullptr);
        // Slider connections of a ready twin belong to the caller and are left in place.
        if (builtTwins_[i] && sources_[i]) {
            if (auto* p = qobject_cast<IlvexParam*>(twin))
                disconnect(p, &IlvexParam::sliderChanged, sources_[i], nullptr);
            else if (auto* d = qobject_cast<IlvexParamDouble*>(twin))
                disconnect(d, &IlvexParamDouble::sliderChanged, sources_[i], nullptr);
            else if (auto* w = qobject_cast<PowerParam*>(twin))
                disconnect(w, &PowerParam::sliderChanged, sources_[i], nullptr);
        }
    }
    if (defaultsButton_)
        disconnect(defaultsButton_.data(), nullptr, this, nullptr);
    clearPairs();

    QWidget* panel = panel_;
    panel_ = nullptr;
    if (panel) {
        // This also removes the destroyed handler set in BuildPanel. Otherwise the delayed
        // deletion of this panel could clear the pairs of a popup built in the meantime.
        disconnect(panel, nullptr, this, nullptr);
        if (acceptFilter_)
            panel->removeEventFilter(acceptFilter_);
    }
    if (acceptFilter_) {
        disconnect(acceptFilter_.data(), nullptr, this, nullptr);
        // Detached from its parent, the filter is left to deleteLater alone. It is not deleted at
        // once because its own accept signal may be what is running this slot.
        acceptFilter_->setParent(nullptr);
        acceptFilter_->deleteLater();
        acceptFilter_ = nullptr;
    }
    // Applies to a panel passed in as existingPanel too: the caller's popup does not survive
    // closing.
    if (panel)
        panel->deleteLater();
    closing_ = false;
}

} // namespace Ilvex
