/*
 * Runs the preset bar: a combo box over one Presets collection with import, export and one button
 * that changes its role. mode_ drives that button: 0 disabled, 1 delete the selected user preset,
 * 2 save the current settings, 3 cancel while a name is being typed. A pick in the list is
 * validated and sent out as activatedPreset, while the owner of the settings reports back through
 * ActivatePreset. The bar edits its own list first and then the collection through Change, marking
 * itself in s_updatingBar so that it ignores its own notification while other bars on that
 * collection follow it.
 */
#include "document/adjust/presets/PresetsUI.h"

#include "document/adjust/presets/PresetsDialog.h"
#include "gui/PopupDialog.h"
#include "gui/SignalBlocker.h"
#include "kernel/IlvexApplication.h"
#include "style/widgets/WidgetUtils.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSize>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Ilvex::Document {

namespace {

// These are the item data of the first and last entries, not their visible texts. They stay the
// same in every language, so items are looked up by data.
const QString kDefault = QStringLiteral("Default");
const QString kCustom = QStringLiteral("Custom");
constexpr int kMaxVisibleItems = 50;

QString TrFilters(const char* text)
{
    return QCoreApplication::translate("DocumentFilters", text);
}

QString TrBar(const char* text)
{
    return QCoreApplication::translate("Presets", text);
}

// The dot belongs to the stored name but not to the shown one: ".Warm" appears as "Warm".
bool IsBuiltIn(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

// Qt marks the separators of a combo box with this description, and QComboBox has no call to ask
// for it. Their user data is empty, so itemData() gives an empty name for them.
bool IsSeparator(const QComboBox* combo, int index)
{
    return combo->itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

// Names come from files: a tool tip shows them as text, never as markup.
QString NameToolTip(const QString& text)
{
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

// Depends on the current count, so it must run again after items are added: 12 items show 12 rows,
// 80 show 50.
void FitVisibleItems(QComboBox* combo)
{
    combo->setMaxVisibleItems(std::min(combo->count(), kMaxVisibleItems));
}

} // namespace

// Set just for the duration of Change, null otherwise. Being static, it lets each bar on a shared
// collection tell its own change from that of another.
PresetsUI* PresetsUI::s_updatingBar = nullptr;

// Creates the widgets only. The combo box stays empty until Connect supplies a collection, which
// is why Retranslate checks the count.
PresetsUI::PresetsUI(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Presets"));
    resize(265, 48);
    form_.verticalLayout_2 = new QVBoxLayout(this);
    form_.verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    form_.verticalLayout_2->setSpacing(2);
    form_.verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    form_.label = new QLabel(this);
    form_.label->setObjectName(QStringLiteral("label"));
    form_.label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    form_.verticalLayout_2->addWidget(form_.label);

    form_.horizontalLayout = new QHBoxLayout();
    form_.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    form_.horizontalLayout->setSpacing(4);
    const QMargins margins = form_.horizontalLayout->contentsMargins();
    form_.horizontalLayout->setContentsMargins(margins.left(), 1, margins.right(), 4);
    form_.cbPresets = new QComboBox(this);
    form_.cbPresets->setObjectName(QStringLiteral("cbPresets"));
    form_.cbPresets->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form_.cbPresets->setIconSize(QSize(0, 0));
    form_.horizontalLayout->addWidget(form_.cbPresets);
    form_.bnExport = new QToolButton(this);
    form_.bnExport->setObjectName(QStringLiteral("bnExport"));
    form_.horizontalLayout->addWidget(form_.bnExport);
    form_.bnImport = new QToolButton(this);
    form_.bnImport->setObjectName(QStringLiteral("bnImport"));
    form_.horizontalLayout->addWidget(form_.bnImport);
    form_.bnCustomAction = new QToolButton(this);
    form_.bnCustomAction->setObjectName(QStringLiteral("bnCustomAction"));
    form_.horizontalLayout->addWidget(form_.bnCustomAction);
    form_.verticalLayout_2->addLayout(form_.horizontalLayout);
    Retranslate();

    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &PresetsUI::Retranslate);
}

// Keeps the static from pointing at a destroyed bar, whose address a later one might get.
PresetsUI::~PresetsUI()
{
    if (s_updatingBar == this)
        s_updatingBar = nullptr;
}

// The slots are given as SLOT() strings. The connections are direct because getParams and validate
// answer through reference arguments, which must be filled when emit returns. Each call adds
// connections, so a second one would make a click act twice.
void PresetsUI::Connect(Presets* presets, QObject* receiver, const char* activatedSlot, const char* getParamsSlot,
                        const char* validateSlot)
{
    presets_ = presets;
    connect(presets_, &Presets::changed, this, &PresetsUI::OnPresets_changed);
    connect(this, SIGNAL(activatedPreset(QString)), receiver, activatedSlot, Qt::DirectConnection);
    connect(this, SIGNAL(getParams(Ilvex::Document::Presets::Preset::ptr_t&)), receiver, getParamsSlot,
            Qt::DirectConnection);
    // Without this slot nothing changes the flag that the emitters preset to true, so presets
    // count as valid.
    if (validateSlot && *validateSlot)
        connect(this, SIGNAL(validate(bool, const Ilvex::Document::Presets::Preset*, bool&)), receiver,
                validateSlot, Qt::DirectConnection);

    form_.bnImport->setEnabled(true);
    form_.bnExport->setEnabled(false);
    form_.bnCustomAction->setEnabled(false);
    Style::setButtonSkin(form_.bnImport, "components/load", "None", QSize());
    Style::setButtonSkin(form_.bnExport, "components/save", "None", QSize());
    Style::setButtonSkin(form_.bnCustomAction, "components/add", "None", QSize());
    connect(form_.bnImport, &QToolButton::clicked, this, &PresetsUI::OnImport_clicked);
    connect(form_.bnExport, &QToolButton::clicked, this, &PresetsUI::OnExport_clicked);
    connect(form_.bnCustomAction, &QToolButton::clicked, this, &PresetsUI::OnBnCustomAction_clicked);

    QComboBox* combo = form_.cbPresets;
    // Enter must not add the typed text as an item by itself; OnCustomEditingFinished checks the
    // name and finds its place.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setDuplicatesEnabled(true);
    FillList();
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, &PresetsUI::OnCbPresets_activated);
    combo->installEventFilter(this);
}

// Lays out Default, built-in presets, user presets and Custom with separators between the groups.
// For ".A" and "B" that gives Default, separator, A, separator, B, separator, Custom; an empty
// collection gives Default, separator, Custom. Other methods count on these positions from both
// ends. The old selection is lost, so callers restore it.
void PresetsUI::FillList()
{
    QComboBox* combo = form_.cbPresets;
    SignalBlocker block(combo);
    combo->clear();
    combo->addItem(TrFilters("Default"), kDefault);
    combo->insertSeparator(combo->count());
    bool lastBuiltIn = false;
    bool any = false;
    if (presets_) {
        for (const auto& [name, record] : presets_->GetPresets()) {
            QString text = name;
            if (IsBuiltIn(name)) {
                lastBuiltIn = true;
                text.remove(0, 1);
            } else if (lastBuiltIn) {
                combo->insertSeparator(combo->count());
                lastBuiltIn = false;
            }
            combo->addItem(text, name);
            combo->setItemData(combo->count() - 1, NameToolTip(text), Qt::ToolTipRole);
            any = true;
            // Must start as true, since there may be no receiver. An invalid preset is merely
            // greyed here and can still be picked; OnCbPresets_activated asks again, with false as
            // the first argument.
            bool valid = true;
            emit validate(true, record.get(), valid);
            if (!valid)
                combo->setItemData(combo->count() - 1, combo->palette().brush(QPalette::Disabled, QPalette::WindowText),
                                   Qt::ForegroundRole);
        }
    }
    if (any)
        combo->insertSeparator(combo->count());
    combo->addItem(TrFilters("Custom"), kCustom);
    FitVisibleItems(combo);
}

// An empty name selects Default, and a name that is not listed falls back to Custom, the last
// item. Signals are not blocked here; that is left to the callers.
int PresetsUI::SelectPreset(const QString& name)
{
    QComboBox* combo = form_.cbPresets;
    int index;
    if (name.isEmpty() || name == kDefault)
        index = 0;
    else if (name == kCustom)
        index = combo->count() - 1;
    else
        index = combo->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && index == combo->currentIndex())
        return index;
    if (index < 0)
        index = combo->count() - 1;
    combo->setCurrentIndex(index);
    return index;
}

// The item before the last separator is the last preset. With Default, separator, B, separator,
// Custom that is index 5 - 3 = 2, "B", a user preset. Three items mean an empty collection, and a
// built-in preset in that place gives false.
bool PresetsUI::HasUserPresets() const
{
    const QComboBox* combo = form_.cbPresets;
    if (combo->count() < 4)
        return false;
    const QString name = combo->itemData(combo->count() - 3).toString();
    return !name.isEmpty() && !IsBuiltIn(name);
}

// Null when the bar does not sit inside a popup, so callers test the result.
GUI::PopupDialog* PresetsUI::Popup() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* popup = qobject_cast<GUI::PopupDialog*>(w))
            return popup;
    return nullptr;
}

void PresetsUI::SetButton(const char* skin, const QString& toolTip, bool enabled)
{
    form_.bnCustomAction->setToolTip(toolTip);
    Style::setButtonSkin(form_.bnCustomAction, skin, "None", QSize());
    form_.bnCustomAction->setEnabled(enabled);
}

// The one way out of naming mode, which OnBnCustomAction_clicked enters by setting mode_ itself.
// Callers pass 0, 1 or 2, so the last button branch below is mode 1.
void PresetsUI::SetMode(int newMode, bool selectCustom)
{
    QComboBox* combo = form_.cbPresets;
    if (newMode == mode_) {
        if (selectCustom && combo->currentIndex() != combo->count() - 1) {
            SignalBlocker block(combo);
            combo->setCurrentIndex(combo->count() - 1);
        }
        // User presets may have come or gone without a change of mode, so the export button is
        // refreshed even here.
        form_.bnExport->setEnabled(HasUserPresets());
        return;
    }
    if (combo->isEditable()) {
        Style::setComboEditable(combo, false, true);
        // Posted to the event loop, so that the popup takes keys again only after the Enter or
        // Escape that ended the naming has been handled.
        if (GUI::PopupDialog* popup = Popup())
            QTimer::singleShot(0, popup, &GUI::PopupDialog::SetEnabledKeyboard);
    }
    mode_ = newMode;
    form_.bnImport->setEnabled(true);
    form_.bnExport->setEnabled(HasUserPresets());
    if (mode_ == 0) {
        SetButton("components/add", QString(), false);
    } else if (mode_ == 2) {
        SetButton("components/add", TrFilters("Save custom preset"), true);
    } else {
        const bool userItem = !IsBuiltIn(combo->itemData(combo->currentIndex()).toString());
        SetButton("components/delete", TrFilters("Delete custom preset"), userItem);
    }
    if (selectCustom) {
        SignalBlocker block(combo);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

// Derives the mode from the selected item: built-in presets and Default give 0, a user preset
// gives 1. On Custom, mode 2 is kept because the index alone cannot tell whether there is
// something to save; other modes become 0.
void PresetsUI::UpdateMode()
{
    const QComboBox* combo = form_.cbPresets;
    const int index = combo->currentIndex();
    int newMode;
    if (index == combo->count() - 1) {
        newMode = mode_ == 2 ? 2 : 0;
    } else if (index <= 0) {
        newMode = 0;
    } else {
        const QString name = combo->itemData(index).toString();
        newMode = name.isEmpty() || !IsBuiltIn(name) ? 1 : 0;
    }
    SetMode(newMode, false);
}

// For the owner of the settings to show what is in effect. It does not emit activatedPreset, so
// nothing is sent back to the caller. "Custom" turns on saving, while an unlisted name selects
// Custom and leaves the mode to UpdateMode.
void PresetsUI::ActivatePreset(QString name)
{
    SignalBlocker block(form_.cbPresets);
    SelectPreset(name);
    if (name == kDefault)
        SetMode(0, false);
    else if (name == kCustom)
        SetMode(2, true);
    else
        UpdateMode();
}

void PresetsUI::OnCbPresets_activated(int index)
{
    QComboBox* combo = form_.cbPresets;
    // While a name is being typed the combo box is editable, and Enter could activate an item with
    // the same text.
    if (combo->isEditable())
        return;
    if (index == combo->count() - 1) {
        SetMode(mode_ == 2 ? 2 : 0, false);
        return;
    }
    QString name;
    if (index == 0) {
        name = kDefault;
        SetMode(0, false);
    } else {
        name = combo->itemData(index).toString();
        const Presets::Preset::ptr_t record = presets_ ? presets_->Find(name) : Presets::Preset::ptr_t();
        // A preset that is gone or does not pass validation is not announced: the selection moves
        // to Custom with the button disabled.
        if (!record) {
            SetMode(0, true);
            return;
        }
        bool valid = true;
        emit validate(false, record.get(), valid);
        if (!valid) {
            SetMode(0, true);
            return;
        }
        SetMode(IsBuiltIn(name) ? 0 : 1, false);
    }
    // Sent after the mode is set, so a receiver that calls back into the bar finds it up to date.
    // Picking Custom does not get this far.
    emit activatedPreset(name);
}

// The caller has already brought the combo box in line with the change, so this bar must skip the
// notification. After the collection call only the static is touched. The record is not used for a
// removal.
void PresetsUI::Change(int action, const QString& name, const Presets::Preset::ptr_t& record)
{
    if (!presets_)
        return;
    s_updatingBar = this;
    if (action == Presets::Added)
        presets_->Add(name, record);
    else if (action == Presets::Replaced)
        presets_->Replace(name, record);
    else
        presets_->Remove(name);
    s_updatingBar = nullptr;
}

void PresetsUI::OnBnCustomAction_clicked()
{
    QComboBox* combo = form_.cbPresets;
    if (mode_ == 1) {
        // Index and name are read before the item goes, because removing it moves the selection.
        // The bar then stands on Custom with saving offered.
        const int index = combo->currentIndex();
        const QString name = combo->itemData(index).toString();
        {
            SignalBlocker block(combo);
            combo->removeItem(index);
            RemoveExtraSeparators(combo, index);
            SetMode(2, true);
        }
        Change(Presets::Removed, name, Presets::Preset::ptr_t());
    } else if (mode_ == 2) {
        form_.bnCustomAction->setFocus(Qt::OtherFocusReason);
        // Set directly, since SetMode would take the line edit away again. Import and export stay
        // disabled until SetMode ends the naming.
        mode_ = 3;
        form_.bnImport->setEnabled(false);
        form_.bnExport->setEnabled(false);
        form_.bnCustomAction->setToolTip(TrFilters("Cancel save custom preset"));
        Style::setButtonSkin(form_.bnCustomAction, "components/cancel", "None", QSize());
        Style::setComboEditable(combo, true, false);
        if (GUI::PopupDialog* popup = Popup())
            popup->SetIgnoreKeyboard();
        // The line edit exists only while the combo box is editable, so completer, proposed name
        // and connection are set up each time naming starts.
        if (QLineEdit* edit = combo->lineEdit()) {
            edit->setCompleter(nullptr);
            edit->setText(presets_ ? presets_->MakeCustomName() : QString());
            edit->selectAll();
            combo->setFocus(Qt::OtherFocusReason);
            connect(edit, &QLineEdit::returnPressed, this, &PresetsUI::OnCustomEditingFinished,
                    Qt::UniqueConnection);
        }
    } else if (mode_ == 3) {
        // Cancels the naming: SetMode drops the line edit with its text and offers saving again.
        SetMode(2, false);
    }
}

// The line edit of a combo box passes its focus to the combo box, so a filter there sees Escape
// first. The cancel is delayed because it removes the line edit, which should not happen during
// its own key event. When the timer fires, mode_ is normally still 3 and the cancel branch runs.
bool PresetsUI::eventFilter(QObject* object, QEvent* event)
{
    QComboBox* combo = form_.cbPresets;
    if (object == combo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && combo->isEditable() &&
            combo->hasFocus()) {
            QTimer::singleShot(0, this, &PresetsUI::OnBnCustomAction_clicked);
            event->accept();
            return true;
        }
    }
    return false;
}

// Adds one item without a rebuild and keeps the layout that FillList would produce. The name must
// not be in the collection yet, and the caller blocks the combo box signals.
void PresetsUI::InsertAndAdd(const QString& name, const Presets::Preset::ptr_t& record)
{
    QComboBox* combo = form_.cbPresets;
    // Before the item of the first stored name greater than the new one.
    int index = -1;
    if (presets_) {
        const auto& map = presets_->GetPresets();
        const auto next = map.upper_bound(name);
        if (next != map.end())
            index = combo->findData(next->first, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    // Default, separator, Custom: the list of an empty collection, which has
    // no separator before "Custom" yet.
    const bool noPresets = combo->count() <= 3;
    // For an empty collection the item goes right before Custom and gets its own separator after
    // it: Default, separator, C, separator, Custom. Otherwise a name that sorts last goes before
    // the separator already standing there, at count - 2.
    if (noPresets)
        index = combo->count() - 1;
    else if (index < 0)
        index = combo->count() - 2;
    // The first user preset behind the built-in ones needs a separator of its own, which pushes
    // the new item one place down.
    if (index > 0 && IsBuiltIn(combo->itemData(index - 1).toString())) {
        combo->insertSeparator(index);
        ++index;
    }
    combo->insertItem(index, name, name);
    combo->setItemData(index, NameToolTip(name), Qt::ToolTipRole);
    if (noPresets)
        combo->insertSeparator(index + 1);
    combo->setCurrentIndex(index);
    FitVisibleItems(combo);
    Change(Presets::Added, name, record);
}

// Runs on Enter in the name field. An empty, reserved or declined name leaves the naming open for
// another try; otherwise it ends in SetMode.
void PresetsUI::OnCustomEditingFinished()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    QComboBox* combo = form_.cbPresets;
    if (!edit)
        edit = combo->lineEdit();
    if (!edit)
        return;
    const QString name = edit->text();
    if (name.isEmpty())
        return;
    const QString title = QCoreApplication::applicationName();
    // A leading "." marks the built-in presets: such a name would never be
    // written to the user file, so it is refused like the reserved names.
    if (name == kDefault || name == kCustom || IsBuiltIn(name)) {
        PresetsDialog::dialogs().critical(this, title, TrFilters("Preset name \"%1\" reservied").arg(name));
        combo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The user's own preset of the name first; else any item showing it
    // (a built-in preset, or "Default" in another language).
    int shown = combo->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Finds names that match by text alone. Typing "Warm" while ".Warm" is built in finds no item
    // data "Warm" but does find the shown text, so the user is asked.
    for (int i = 1; shown <= 0 && i < combo->count(); ++i) {
        if (!IsSeparator(combo, i) && combo->itemText(i) == name)
            shown = i;
    }
    if (shown == 0)
        shown = -1;
    if (shown > 0) {
        const QMessageBox::StandardButton answer = PresetsDialog::dialogs().question(
            this, title, TrFilters("Preset name \"%1\" already exist, override ?").arg(name));
        if (answer != QMessageBox::Yes) {
            combo->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    Presets::Preset::ptr_t record;
    // The receiver fills in the record with the current settings during this call. If it stays
    // null or holds default values, nothing is saved and naming ends.
    emit getParams(record);
    if (!record || record->IsDefault()) {
        SetMode(0, false);
        return;
    }
    {
        SignalBlocker block(combo);
        if (shown < 0) {
            InsertAndAdd(name, record);
        } else {
            combo->setCurrentIndex(shown);
            if (presets_ && presets_->GetPresets().count(name)) {
                Change(Presets::Replaced, name, record);
            } else {
                // The text of a built-in preset (or of "Default" in another
                // language): saved as a new user preset with a number.
                int k = 1;
                // Takes the first free number: "Warm" becomes "Warm1", or "Warm2" if "Warm1" is
                // stored.
                while (presets_ && presets_->GetPresets().count(QStringLiteral("%1%2").arg(name).arg(k)))
                    ++k;
                InsertAndAdd(QStringLiteral("%1%2").arg(name).arg(k), record);
            }
        }
    }
    // Must follow the insertion, because SetMode reads the selected item for the delete button and
    // the end of the list for export.
    SetMode(1, false);
}

// Follows changes made by other bars or by an import. An added preset rebuilds the list, and a
// removed one takes out a single item. A replacement needs nothing, since the list shows names and
// not contents.
void PresetsUI::OnPresets_changed(QString name, int action)
{
    if (s_updatingBar == this)
        return;
    QComboBox* combo = form_.cbPresets;
    if (action == Presets::Added) {
        // While naming, the list is rebuilt under the name being typed.
        const bool naming = mode_ == 3;
        // Clearing the list also clears the line edit, so the typed text is saved here and put
        // back after the rebuild.
        const QString typed = naming && combo->lineEdit() ? combo->lineEdit()->text() : QString();
        const QString current = combo->itemData(combo->currentIndex()).toString();
        bool changedIsCurrent = false;
        QString keep = current;
        if (!name.isEmpty()) {
            const int at = combo->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
            changedIsCurrent = at > 0 && at == combo->currentIndex();
        }
        FillList();
        {
            SignalBlocker block(combo);
            // If the selected preset has vanished from the collection, this lands on Custom.
            SelectPreset(keep);
        }
        if (naming) {
            if (QLineEdit* edit = combo->lineEdit())
                edit->setText(typed);
        } else if (name.isEmpty() || changedIsCurrent)
            UpdateMode();
        else
            form_.bnExport->setEnabled(mode_ != 3 && HasUserPresets());
    } else if (action == Presets::Removed) {
        const int at = combo->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0)
            return;
        SignalBlocker block(combo);
        const bool wasCurrent = at == combo->currentIndex();
        combo->removeItem(at);
        RemoveExtraSeparators(combo, at);
        // Losing the selected preset has the same result as deleting it in this bar: Custom, with
        // saving offered.
        if (wasCurrent)
            SetMode(2, true);
        else
            form_.bnExport->setEnabled(mode_ != 3 && HasUserPresets());
    }
}

// Call it after removeItem with the same index; i is then the item that moved up. Removing the
// only preset from Default, separator, B, separator, Custom at 2 leaves separators at 1 and 2, and
// the one at 2 goes. A separator left at either end of the list is removed too.
void PresetsUI::RemoveExtraSeparators(QComboBox* combo, int i)
{
    if (i < 0)
        return;
    const int last = combo->count() - 1;
    if (i == 0 && IsSeparator(combo, 0)) {
        combo->removeItem(0);
        return;
    }
    if (i == last && IsSeparator(combo, i)) {
        combo->removeItem(i);
        return;
    }
    if (i > 0 && i <= last && IsSeparator(combo, i - 1) && IsSeparator(combo, i))
        combo->removeItem(i);
}

// Preset names are shown as stored, so just the first and last items change. Their data stays, and
// with it the selection and the lookups.
void PresetsUI::Retranslate()
{
    form_.label->setText(TrBar("Presets"));
    form_.bnExport->setToolTip(TrBar("Export Preset"));
    form_.bnImport->setToolTip(TrBar("Import Preset"));
    QComboBox* combo = form_.cbPresets;
    if (combo->count() > 0) {
        combo->setItemText(0, TrFilters("Default"));
        combo->setItemText(combo->count() - 1, TrFilters("Custom"));
    }
}

// The result of exec() is not needed. s_updatingBar is null here, so changes that the collection
// announces during the import update this bar as well.
void PresetsUI::OnImport_clicked()
{
    if (!presets_)
        return;
    ImportPresetsDialog dialog(presets_, true, this);
    dialog.exec();
}

void PresetsUI::OnExport_clicked()
{
    if (!presets_)
        return;
    ExportPresetsDialog dialog(presets_, false, this);
    dialog.exec();
}

} // namespace Ilvex::Document
