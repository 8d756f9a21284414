/*
 * Shows a list of named gradients, lets the user pick, add, rename and delete them, and moves
 * whole libraries to and from files. entries_ holds name and gradient by id, and a list row
 * carries its id in Qt::UserRole, through which the delegate finds what to draw. Ids from 0 up are
 * written to the settings; negative ids are built-in entries from the presets file. Adding or
 * deleting saves first and then notifies through a signaller shared by the panels, whose load
 * compares a timestamp to see whether there is anything new to read.
 */
#include "gui/gradient/GradientLibrary.h"

#include "gui/gradient/GradientBar.h"
#include "gui/gradient/GradientLibraryFile.h"
#include "gui/IlvexMessageBox.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Locations.h"
#include "kernel/SafeSave.h"
#include "kernel/SaveTarget.h"
#include "kernel/Settings.h"
#include "style/base/IlvexStyle.h"
#include "style/widgets/WidgetUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

Q_LOGGING_CATEGORY(lcGradientLibrary, "lib.gui.gradient")

namespace Ilvex::GUI {

namespace {

// Shared by the panels of the process: the constructor that finds the count at 0 creates the
// signaller, and the destructor that brings it back to 0 deletes it. There is no lock, as widgets
// live on the GUI thread.
int instanceCount = 0;
Signaller* sharedSignaller = nullptr;

const QString LibraryGroup = QStringLiteral("GradientLibrary");
const QString TimestampKey = QStringLiteral("Timestamp");
const QString LastFileKey = QStringLiteral("lastGradientsLibraryFile");

// A function instead of a constant, so the name is translated at the time of the call and follows
// a language change.
QString NewGradientName() { return QCoreApplication::translate("Gradient", "New Gradient"); }

// The tool tip of a row: the name as text, never as markup.
QString ToolTipOf(const QString& name)
{
    return QStringLiteral("<qt>") + name.toHtmlEscaped() + QStringLiteral("</qt>");
}

// Pads to five digits: 42 gives Item_00042. Larger ids just get longer, and load accepts any
// number of digits that fits an int.
QString ItemGroupName(int id)
{
    return QStringLiteral("Item_%1").arg(id, 5, 10, QLatin1Char('0'));
}

// Positions may differ by up to 1e-6, which absorbs float rounding; flags and opacity must match
// exactly. The negated <= makes a NaN position count as different, which a plain > would not.
bool SameGradient(const Document::GradientData& a, const Document::GradientData& b)
{
    if (a.points.size() != b.points.size() || a.smooth != b.smooth)
        return false;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const Document::GradientPoint& p = a.points[i];
        const Document::GradientPoint& q = b.points[i];
        if (!(std::fabs(double(p.position) - double(q.position)) <= 1e-6) || p.colorEnabled != q.colorEnabled
            || p.opacityEnabled != q.opacityEnabled || p.opacity != q.opacity || !p.color.IsEqual(q.color, true)) {
            return false;
        }
    }
    return true;
}

// Without an application object there are no settings; callers then skip loading and saving and
// work on the entries in memory.
std::optional<SettingsGroupRW> GradientSettings()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return std::nullopt;
    return app->settingsGroup(QStringLiteral("Gradient"));
}

QMessageBox::StandardButton PlainBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // The texts contain gradient names and file paths, which Qt could otherwise take for markup.
    box.setTextFormat(Qt::PlainText);
    // A question about replacing a file or deleting a gradient is refused by
    // Return.
    makeSafeAnswerDefault(box);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

// ---------------------------------------------------------------------------

GradientsDelegate::GradientsDelegate(GradientLibrary* library)
    : QAbstractItemDelegate(library),
      library_(library)
{
}

void GradientsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // drawGradientBar leaves its own pen and brush in the painter, so the state is restored for
    // the next row.
    painter->save();
    const bool enabled = option.state & QStyle::State_Enabled;
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QPalette::ColorRole role = (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Base;
    painter->fillRect(option.rect, option.palette.brush(group, role));
    // An id without an entry yields the current gradient, so there is something to draw even for a
    // row whose entry is gone.
    const Document::GradientData& gradient = library_->gradientById(index.data(Qt::UserRole).toInt());
    // The margin lets the row's selection colour show round the bar and leaves room for the frame
    // lines one pixel outside it.
    const int margin = qRound(2.0 * Style::scaleFactor());
    drawGradientBar(painter, const_cast<QWidget*>(option.widget), gradient,
                    option.rect.adjusted(margin, margin, -margin, -margin), enabled);
    painter->restore();
}

QSize GradientsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // A size set on the item wins over the default, which is 100 x 20 at scale 1 and 150 x 30 at
    // scale 1.5.
    const QVariant hint = index.data(Qt::SizeHintRole);
    if (hint.isValid())
        return hint.canConvert<QSize>() ? hint.toSize() : QSize();
    const double scale = Style::scaleFactor();
    return QSize(qRound(100.0 * scale), qRound(20.0 * scale));
}

// ---------------------------------------------------------------------------

GradientLibraryDialogs GradientLibrary::defaultDialogs()
{
    GradientLibraryDialogs d;
    d.getSaveFileName = &GetSaveFileNameUnconfirmed;
    d.getOpenFileName = [](QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    };
    d.question = [](QWidget* parent, const QString& title, const QString& text) {
        return PlainBox(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    };
    d.critical = [](QWidget* parent, const QString& title, const QString& text) {
        PlainBox(parent, QMessageBox::Critical, title, text, QMessageBox::Ok);
    };
    return d;
}

// Returns the one set of dialog functions by reference: replacing a function here changes it for
// all panels from their next call on.
GradientLibraryDialogs& GradientLibrary::dialogs()
{
    static GradientLibraryDialogs current = defaultDialogs();
    return current;
}

GradientLibrary::GradientLibrary(QWidget* parent)
    : QWidget(parent),
      currentName_(NewGradientName())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("GradientLibrary"));
    resize(642, 428);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(2);
    layout->setContentsMargins(0, 2, 0, 2);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("gradientList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_);

    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("nameEdit"));
    layout->addWidget(nameEdit_);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(5);
    const auto makeButton = [this](const char* name, const char* icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        Style::setButtonSkin(button, icon, "None", QSize());
        return button;
    };
    btnNew_ = makeButton("btnNew", "components/add");
    btnDelete_ = makeButton("btnDelete", "components/delete");
    btnImport_ = makeButton("btnImport", "components/load");
    btnExport_ = makeButton("btnExport", "components/save");
    buttons->addWidget(btnNew_);
    buttons->addWidget(btnDelete_);
    buttons->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(btnImport_);
    buttons->addWidget(btnExport_);
    layout->addLayout(buttons);
    Retranslate();

    delegate_ = new GradientsDelegate(this);
    list_->setItemDelegate(delegate_);
    Style::setButtonShape(list_->verticalScrollBar(), "ScrollMini");

    if (instanceCount++ == 0)
        sharedSignaller = new Signaller;

    // itemClicked comes from the user's clicks and not from setCurrentItem, so a selection made by
    // code does not run OnItemChanged.
    connect(list_, &QListWidget::itemClicked, this, &GradientLibrary::OnItemChanged);
    // textChanged fires with each change of the text, so currentName_ follows the typing; Return
    // is what applies the name to an entry.
    connect(nameEdit_, &QLineEdit::textChanged, this, &GradientLibrary::OnEditFinished);
    connect(nameEdit_, &QLineEdit::returnPressed, this, &GradientLibrary::OnNameChanged);
    connect(btnNew_, &QToolButton::clicked, this, &GradientLibrary::OnNewClicked);
    connect(btnExport_, &QToolButton::clicked, this, &GradientLibrary::OnExportClicked);
    connect(btnImport_, &QToolButton::clicked, this, &GradientLibrary::OnImportClicked);
    connect(btnDelete_, &QToolButton::clicked, this, &GradientLibrary::OnDeleteClicked);
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &GradientLibrary::Retranslate);
    connect(sharedSignaller, &Signaller::notify, this, &GradientLibrary::ReloadLib);

    // No library is read here: the list stays empty until load runs, directly or through ReloadLib
    // or Update.
    ShowName();
    UpdateDeleteButton();
}

GradientLibrary::~GradientLibrary()
{
    if (--instanceCount == 0) {
        delete sharedSignaller;
        sharedSignaller = nullptr;
    }
}

void GradientLibrary::Retranslate()
{
    setWindowTitle(QCoreApplication::translate("GradientLibrary", "Form"));
    btnNew_->setToolTip(QCoreApplication::translate("GradientLibrary", "New Gradient"));
    btnDelete_->setToolTip(QCoreApplication::translate("GradientLibrary", "Delete Gradient"));
    btnImport_->setToolTip(QCoreApplication::translate("GradientLibrary", "Import Library"));
    btnExport_->setToolTip(QCoreApplication::translate("GradientLibrary", "Export Library"));
}

// The reference points into entries_ or at currentGradient_, so it must not be kept across a
// change to either.
const Document::GradientData& GradientLibrary::gradientById(int id) const
{
    const auto found = entries_.find(id);
    return found == entries_.end() ? currentGradient_ : found->second.gradient;
}

// Gives null when no row is current and also when the row's id has no entry. id is written only on
// success, and the pointer is good until that entry is erased.
const GradientLibrary::Item* GradientLibrary::CurrentEntry(int* id) const
{
    const QListWidgetItem* item = list_->currentItem();
    if (!item)
        return nullptr;
    const int itemId = item->data(Qt::UserRole).toInt();
    const auto found = entries_.find(itemId);
    if (found == entries_.end())
        return nullptr;
    if (id)
        *id = itemId;
    return &found->second;
}

int GradientLibrary::TakeNextId()
{
    if (nextId_ < INT_MAX)
        return nextId_++;
    // Ids up to the largest one are taken by imported entries: the lowest
    // free id, so that no entry is overwritten.
    int id = 0;
    // Relies on entries_ being walked in ascending id order. With ids -995, 0, 1 and 3 the
    // negative one is skipped, 0 and 1 are counted past, and 3 differs from 2, so 2 is returned.
    for (const auto& [used, item] : entries_) {
        if (used < 0)
            continue;
        if (used != id)
            break;
        ++id;
    }
    return id;
}

void GradientLibrary::AddEntry(const Document::GradientData& gradient, const QString& name, bool select, int id)
{
    auto* item = new QListWidgetItem(list_);
    // The current entry's name is taken before the new row can be selected; it tells below whether
    // the name field still shows that entry's name or one the user typed.
    QString base;
    if (const Item* current = CurrentEntry())
        base = current->name;

    // A given id moves nextId_ past itself, e.g. id 7 with nextId_ 3 gives 8, so later entries do
    // not take it. INT_MAX has no successor, so nextId_ stops there and TakeNextId looks for a gap
    // instead. Negative ids do not affect the counter.
    if (id == NextFreeId)
        id = TakeNextId();
    else if (id >= 0 && id < INT_MAX)
        nextId_ = std::max(nextId_, id + 1);
    else if (id == INT_MAX)
        nextId_ = INT_MAX;
    item->setData(Qt::UserRole, id);

    QString entryName = name;
    if (entryName.isEmpty()) {
        // An unchanged name gets a number: Sky becomes Sky (1), and Sky (9) becomes Sky (10). A
        // name typed by the user is used as it is.
        if (base == currentName_) {
            static const QRegularExpression numbered(QStringLiteral("\\((\\d+)\\)$"));
            const QRegularExpressionMatch match = numbered.match(currentName_);
            bool ok = false;
            const qlonglong number = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
            // A number too long for qlonglong, or one that cannot be raised by 1, is treated as
            // part of the name, and (1) is appended after it.
            if (ok && number < LLONG_MAX)
                entryName = currentName_.left(match.capturedStart(1)) + QString::number(number + 1) + QStringLiteral(")");
            else
                entryName = currentName_ + QStringLiteral(" (1)");
        } else {
            entryName = currentName_;
        }
    }
    item->setData(Qt::ToolTipRole, ToolTipOf(entryName));
    entries_[id] = Item{entryName, gradient};

    // The entry must already be in entries_, because UpdateDeleteButton looks it up through the
    // row made current here.
    if (select) {
        list_->setCurrentItem(item);
        currentName_ = entryName;
        ShowName();
        UpdateDeleteButton();
    }
}

void GradientLibrary::UpdateDeleteButton()
{
    // Built-in entries have negative ids and cannot be deleted.
    int id = -1;
    const bool enabled = !entries_.empty() && CurrentEntry(&id) && id >= 0;
    btnDelete_->setEnabled(enabled);
}

void GradientLibrary::ShowName()
{
    // Setting the same text again would move the text cursor to the end while the user types.
    if (nameEdit_->text() != currentName_)
        nameEdit_->setText(currentName_);
}

void GradientLibrary::selectGradient(const Document::GradientData& gradient)
{
    // Stored before the search, so that a gradient without an entry can still be added with the
    // New button.
    currentGradient_ = gradient;
    for (const auto& [id, item] : entries_) {
        if (SameGradient(item.gradient, gradient)) {
            OnGradientSelected(id);
            return;
        }
    }
    currentName_ = NewGradientName();
    // reset clears the selection and the current row without emitting signals. CurrentEntry then
    // finds nothing and the Delete button goes off.
    list_->selectionModel()->reset();
    ShowName();
    UpdateDeleteButton();
}

// Selects by code: the list's signals are blocked and GradientSelected is not emitted, unlike
// after a click. An id that has neither row nor entry leaves the selection and the name as they
// were.
void GradientLibrary::OnGradientSelected(int id)
{
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->data(Qt::UserRole).toInt() != id)
            continue;
        {
            const QSignalBlocker blocker(list_);
            list_->setCurrentItem(item);
        }
        break;
    }
    const auto found = entries_.find(id);
    if (found != entries_.end())
        currentName_ = found->second.name;
    ShowName();
    UpdateDeleteButton();
}

void GradientLibrary::OnItemChanged(QListWidgetItem* item)
{
    const auto found = item ? entries_.find(item->data(Qt::UserRole).toInt()) : entries_.end();
    if (found != entries_.end()) {
        currentName_ = found->second.name;
        // Set before the signal, so that a receiver asking this panel already meets the clicked
        // gradient.
        currentGradient_ = found->second.gradient;
        emit GradientSelected(found->first);
    } else {
        currentName_ = NewGradientName();
    }
    ShowName();
    UpdateDeleteButton();
}

void GradientLibrary::OnEditFinished()
{
    if (nameEdit_->text() != currentName_)
        currentName_ = nameEdit_->text();
    UpdateDeleteButton();
}

void GradientLibrary::OnNameChanged()
{
    int id = 0;
    // With no current entry, Return just takes the focus from the field and nothing is saved.
    if (CurrentEntry(&id)) {
        if (id < 0) {
            // A built-in entry keeps its name: the typed name makes a copy.
            AddEntry(currentGradient_, currentName_, true, NextFreeId);
        } else {
            entries_[id].name = currentName_;
            list_->currentItem()->setData(Qt::ToolTipRole, ToolTipOf(currentName_));
        }
        UpdateDeleteButton();
        SaveToSettings();
        emit LibraryChanged();
    }
    nameEdit_->clearFocus();
}

void GradientLibrary::OnNewClicked()
{
    AddEntry(currentGradient_, QString(), true, NextFreeId);
    // Saving comes before the notification, because the other panels reload from the settings.
    // This panel is notified too, but save has recorded the new stamp, so its load returns early
    // and the selection stays.
    SaveToSettings();
    emit LibraryChanged();
    emit sharedSignaller->notify();
}

void GradientLibrary::OnDeleteClicked()
{
    int id = 0;
    const Item* entry = CurrentEntry(&id);
    if (!entry)
        return;
    const QMessageBox::StandardButton answer =
        dialogs().question(this, QCoreApplication::translate("Gradient", "Warning"),
                           QCoreApplication::translate("Gradient", "Do you want to delete %1?").arg(entry->name));
    if (answer == QMessageBox::No)
        return;
    // entry points into entries_ and is invalid from here on. Deleting the item also takes its row
    // out of the list, which can make another row current, so the button is updated afterwards.
    entries_.erase(id);
    delete list_->currentItem();
    UpdateDeleteButton();
    SaveToSettings();
    emit LibraryChanged();
    emit sharedSignaller->notify();
}

void GradientLibrary::SaveToSettings()
{
    if (std::optional<SettingsGroupRW> group = GradientSettings())
        save(*group);
}

void GradientLibrary::save(SettingsGroupRW& group)
{
    SettingsGroupRW library(group, LibraryGroup);
    // A new stamp even within the same second, so that every other panel
    // sees each change (a stale panel would otherwise write back what was
    // deleted).
    const unsigned int stored = library.value(TimestampKey, 0u).toUInt();
    const auto now = static_cast<unsigned int>(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
    // With 1000 stored and the clock at 1000 the stamp is 1001; with the clock at 1005 it is 1005.
    // It also rises when the clock has been set back.
    const unsigned int stamp = std::max(now, stored + 1u);
    library.remove(QString());
    seenTimestamp_ = stamp;
    library.setValue(TimestampKey, stamp);
    for (const auto& [id, item] : entries_) {
        // Built-in entries are not stored, as load reads them again from the presets file.
        if (id < 0)
            continue;
        SettingsGroupRW entry(library, ItemGroupName(id));
        entry.setValue(QStringLiteral("Name"), item.name);
        item.gradient.Save(entry);
    }
}

void GradientLibrary::load(const SettingsGroupRO& group)
{
    const SettingsGroupRO library(group, LibraryGroup);
    const unsigned int stamp = library.value(TimestampKey, 0u).toUInt();
    // seenTimestamp_ is empty before the first load, so that one goes through even when no stamp
    // is stored and the value read is 0.
    if (seenTimestamp_ && *seenTimestamp_ == stamp)
        return;
    seenTimestamp_ = stamp;
    list_->clear();
    entries_.clear();
    nextId_ = 0;
    // The built-in entries are added first, so their rows stand above the user's.
    LoadBuiltIn();
    static const QRegularExpression itemName(QStringLiteral("Item_(\\d+)$"));
    for (const QString& child : library.childGroups()) {
        const QRegularExpressionMatch match = itemName.match(child);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int id = match.captured(1).toInt(&ok);
        if (!ok)
            continue; // more digits than an id holds
        const SettingsGroupRO entry(library, child);
        Document::GradientData gradient;
        gradient.Load(entry);
        // The entry keeps its stored id, by which Update finds it again after a reload. Nothing is
        // selected, so the name in the field is left alone.
        AddEntry(gradient, entry.value(QStringLiteral("Name"), QString()).toString(), false, id);
    }
    UpdateDeleteButton();
}

void GradientLibrary::ReloadLib()
{
    if (std::optional<SettingsGroupRW> group = GradientSettings())
        load(*group);
}

void GradientLibrary::Update()
{
    // load may clear the list and with it the current row, so the row's id is remembered and
    // selected again afterwards. NextFreeId stands for no current row here.
    int id = NextFreeId;
    if (const QListWidgetItem* item = list_->currentItem())
        id = item->data(Qt::UserRole).toInt();
    ReloadLib();
    if (id == NextFreeId) {
        currentName_ = NewGradientName();
        ShowName();
        UpdateDeleteButton();
    } else {
        OnGradientSelected(id);
    }
}

void GradientLibrary::AddFileEntries(const std::vector<GradientLibraryFileEntry>& entries, bool builtIn)
{
    for (const GradientLibraryFileEntry& entry : entries) {
        int id = entry.id;
        // Moves file ids 0 to 999 to -1000 to -1, away from the user's ids: 5 becomes -995. The
        // subtraction is done in 64 bits and limited to INT_MIN, so a very low id cannot overflow.
        if (builtIn)
            id = int(std::max<qint64>(qint64(id) - 1000, INT_MIN));
        AddEntry(entry.gradient, entry.name, false, id);
    }
}

void GradientLibrary::LoadBuiltIn()
{
    const QString path = Locations::locate(Locations::IlvexPresets, QStringLiteral("gradient.presets"));
    // A missing presets file is no error: the library just has no built-in entries. An unreadable
    // one is logged, and loading goes on without it.
    if (!QFileInfo::exists(path))
        return;
    const GradientLibraryFileResult result = readGradientLibraryFile(path);
    if (!result.ok) {
        qCWarning(lcGradientLibrary).noquote() << "Cannot read" << path << ":" << result.describe();
        return;
    }
    AddFileEntries(result.entries, true);
}

void GradientLibrary::ClearLibrary()
{
    // Rows, entries and the id counter are reset together, since rows refer to entries by id. The
    // settings stay untouched until a save.
    list_->clear();
    entries_.clear();
    nextId_ = 0;
    currentName_ = NewGradientName();
    ShowName();
    UpdateDeleteButton();
}

void GradientLibrary::OnImportClicked()
{
    std::optional<SettingsGroupRW> group = GradientSettings();
    const QString start = group ? group->value(LastFileKey, QString()).toString() : QString();
    const QString filter =
        QCoreApplication::translate("Gradient", "Gradients Library Files") + QStringLiteral(" (*.gradlib)");
    QString path = dialogs().getOpenFileName(this, QCoreApplication::translate("Gradient", "Import Gradients Library"),
                                             start, filter);
    if (path.isEmpty())
        return;
    // The extension is added only when no file has the name as given: an existing file sky is read
    // as it is, otherwise sky.gradlib is tried.
    if (!QFileInfo::exists(path) && !path.endsWith(QStringLiteral(".gradlib"), Qt::CaseInsensitive))
        path += QStringLiteral(".gradlib");
    // The whole file is read before anything is replaced: a file that
    // cannot be read leaves the library and the settings as they were.
    const GradientLibraryFileResult result = readGradientLibraryFile(path);
    if (!result.ok) {
        dialogs().critical(this, QCoreApplication::translate("GradientLibrary", "Gradients Library"),
                           QCoreApplication::translate("GradientLibrary", "Cannot read file %1:\n%2.")
                               .arg(QDir::toNativeSeparators(path), result.describe()));
        return;
    }
    // The import replaces the user's entries instead of adding to them. Clearing removed the
    // built-in ones as well, so they are loaded again before the file's entries.
    ClearLibrary();
    LoadBuiltIn();
    AddFileEntries(result.entries, false);
    UpdateDeleteButton();
    if (group) {
        // The path lies beside the library's own group, not in it, so rewriting the library does
        // not touch it. Import and export share it as the place where their file dialogs start.
        group->setValue(LastFileKey, path);
        save(*group);
    }
    emit LibraryChanged();
}

void GradientLibrary::OnExportClicked()
{
    std::optional<SettingsGroupRW> group = GradientSettings();
    const QString start = group ? group->value(LastFileKey, QString()).toString() : QString();
    const QString filter =
        QCoreApplication::translate("Gradient", "Gradients Library Files") + QStringLiteral(" (*.gradlib)");
    const QString title = QCoreApplication::translate("Gradient", "Export Gradients Library");
    // The name as typed (no extension is added); an existing file is asked
    // about, a node the save would refuse goes straight to the one box.
    SaveTargetAsk ask;
    // The lambdas go through dialogs() at the time of the call, so replaced functions take effect
    // here too. They capture locals by reference and are used before this method returns.
    ask.askName = [&](const QString& from) { return dialogs().getSaveFileName(this, title, from, filter); };
    ask.replace = [&](const QString& text) { return dialogs().question(this, title, text) == QMessageBox::Yes; };
    const SaveTarget target = AskSaveTarget(this, title, start, ask);
    const QString& path = target.path;
    if (path.isEmpty())
        return;
    if (group)
        group->setValue(LastFileKey, path);

    std::vector<GradientLibraryFileEntry> all;
    all.reserve(entries_.size());
    for (const auto& [id, item] : entries_)
        all.push_back(GradientLibraryFileEntry{id, item.name, item.gradient});
    // Written beside the target and renamed over it: a failed write leaves
    // an earlier file whole.
    QString why = target.refusal;
    // A refusal skips the write and is itself the reason shown; otherwise SaveBytesSafely fills in
    // why it failed. Either way the user sees one message.
    if (why.isEmpty() && SaveBytesSafely(path, writeGradientLibrary(all), &why))
        return;
    dialogs().critical(this, QCoreApplication::translate("GradientLibrary", "Gradients Library"),
                       QCoreApplication::translate("GradientLibrary", "Cannot write file %1:\n%2.")
                           .arg(QDir::toNativeSeparators(path), why));
}

} // namespace Ilvex::GUI
