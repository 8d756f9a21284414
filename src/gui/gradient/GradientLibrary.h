#pragma once

// A panel of named gradients: the installed "gradient.presets" and the
// user's own gradients kept in the settings store, each row a painted
// preview with its name as tool tip. The user picks, stores, renames and
// deletes entries and exchanges the user library with "*.gradlib" files.
// All panels of the process stay in step through one shared Signaller.

#include "document/gradient/GradientData.h"

#include <QAbstractItemDelegate>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace Ilvex {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Ilvex

namespace Ilvex::GUI {

struct GradientLibraryFileEntry;
class GradientLibrary;

// The process-wide notifier of library changes: New and Delete in one panel
// make every panel reload the stored library.
class Signaller : public QObject {
    Q_OBJECT

signals:
    void notify();
};

// Paints the library's rows with the gradient bar painter.
class GradientsDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit GradientsDelegate(GradientLibrary* library);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    GradientLibrary* library_;
};

// The file dialogs and message boxes of the panel, replaceable (tests answer
// them without a user). The defaults show the toolkit's dialogs; the boxes
// show their texts as plain text.
struct GradientLibraryDialogs {
    // (parent, caption, start path, filter) -> the chosen path, empty when
    // cancelled. The save dialog asks nothing about an existing file: the
    // export asks with the question box.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> getSaveFileName;
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> getOpenFileName;
    // (parent, title, text) -> the pressed button (Yes or No).
    std::function<QMessageBox::StandardButton(QWidget*, const QString&, const QString&)> question;
    // (parent, title, text): one Ok button.
    std::function<void(QWidget*, const QString&, const QString&)> critical;
};

class GradientLibrary : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QString name;
        Document::GradientData gradient;
    };

    // The id that asks for the next free user id.
    static constexpr int NextFreeId = -1001;

    explicit GradientLibrary(QWidget* parent = nullptr);
    ~GradientLibrary() override;

    // The stored gradient of the id, or the current gradient when there is
    // no such entry (nothing is inserted).
    const Document::GradientData& gradientById(int id) const;
    // Shows the gradient as the current one and selects the first entry
    // equal to it (positions within 1e-6), else no row. Emits nothing.
    void selectGradient(const Document::GradientData& gradient);

    // Writes the user entries into "GradientLibrary" below the group.
    void save(SettingsGroupRW& group);
    // Reads the built-in file and the user entries below the group unless
    // the stored library is the one this panel last read or wrote.
    void load(const SettingsGroupRO& group);

    // The dialogs every panel uses; set (and later restore) to replace them.
    static GradientLibraryDialogs& dialogs();
    // The default dialogs.
    static GradientLibraryDialogs defaultDialogs();

    const std::map<int, Item>& entries() const { return entries_; }
    int nextId() const { return nextId_; }
    const QString& currentName() const { return currentName_; }
    const Document::GradientData& currentGradient() const { return currentGradient_; }

signals:
    void GradientSelected(int id);
    void LibraryChanged();

public slots:
    void Update();
    void OnGradientSelected(int id);

protected slots:
    void OnItemChanged(QListWidgetItem* item);
    void OnNewClicked();
    void OnDeleteClicked();
    void OnNameChanged();
    void OnExportClicked();
    void OnImportClicked();
    void OnEditFinished();
    void Retranslate();
    void ReloadLib();

private:
    void AddEntry(const Document::GradientData& gradient, const QString& name, bool select, int id);
    void UpdateDeleteButton();
    void ClearLibrary();
    void LoadBuiltIn();
    void AddFileEntries(const std::vector<GradientLibraryFileEntry>& entries, bool builtIn);
    void SaveToSettings();
    void ShowName();
    // The entry of the list's current item; null when there is none or its
    // id has no entry.
    const Item* CurrentEntry(int* id = nullptr) const;
    int TakeNextId();

    QListWidget* list_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QToolButton* btnNew_ = nullptr;
    QToolButton* btnDelete_ = nullptr;
    QToolButton* btnImport_ = nullptr;
    QToolButton* btnExport_ = nullptr;
    GradientsDelegate* delegate_ = nullptr;

    std::map<int, Item> entries_;
    int nextId_ = 0;
    std::optional<unsigned int> seenTimestamp_;
    Document::GradientData currentGradient_;
    QString currentName_;
};

} // namespace Ilvex::GUI
