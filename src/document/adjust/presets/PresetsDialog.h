#pragma once

// The import and export dialogs of the preset bar: a list of preset names
// with check boxes over one collection. Import asks for a file while it is
// being shown and merges the ticked presets of that file; export writes the
// ticked user presets into a file it asks for after Ok.
//
// Every modal call of the bar and the dialogs (file dialogs, message boxes,
// the override question) goes through PresetsDialog::dialogs(), so that a
// host or a test can answer in the user's place. The defaults are the
// toolkit's dialogs; message boxes show their texts as plain text, since
// preset names come from files.

#include "gui/FileOptionsDialog.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace Ilvex::Document {

class Presets;

struct PresetsDialogs {
    // (parent, caption, start path, filter) -> the chosen path, empty when
    // cancelled.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> getOpenFileName;
    // It asks nothing about an existing file: AskSaveFile asks about the
    // file of the completed name.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> getSaveFileName;
    // (parent, title, text): a critical box with one Ok button.
    std::function<void(QWidget*, const QString&, const QString&)> critical;
    // (parent, title, text) -> Yes or No (No is the default button).
    std::function<QMessageBox::StandardButton(QWidget*, const QString&, const QString&)> question;
};

class PresetsDialog : public GUI::FileOptionsDialog {
    Q_OBJECT

public:
    // The child widgets, owned by the dialog.
    struct Form {
        QVBoxLayout* verticalLayout_2 = nullptr;
        QVBoxLayout* verticalLayout = nullptr;
        QListWidget* lsPresets = nullptr;
        QCheckBox* ckGlobal = nullptr;
        QFrame* line_2 = nullptr;
        QCheckBox* chkDeleteAll = nullptr;
        QGroupBox* grpAction = nullptr;
        QHBoxLayout* horizontalLayout_2 = nullptr;
        QRadioButton* btnRename = nullptr;
        QRadioButton* btnReplace = nullptr;
        QFrame* line = nullptr;
        QHBoxLayout* hboxLayout = nullptr;
        QPushButton* btnOk = nullptr;
        QPushButton* btnCancel = nullptr;
    };

    PresetsDialog(Presets* presets, bool import, QWidget* parent);
    ~PresetsDialog() override;

    // The modal calls every bar and dialog uses; assign to replace them.
    static PresetsDialogs& dialogs();
    static PresetsDialogs defaultDialogs();

    // The folder of "Filters/LastPresetsPath", else the user presets folder.
    static QString LastPresetsDir();
    // The open-file dialog in LastPresetsDir; a chosen path (with "/" for
    // every "\") becomes the new "Filters/LastPresetsPath".
    static QString AskOpenFile(QWidget* parent, const QString& filter);
    // The save-file dialog at LastPresetsDir/defaultName; the answer ("/"
    // for every "\\") is trimmed, loses trailing dots and gets the extension
    // unless it already ends with it (compared without regard to case). An
    // existing file of that name is asked about (question), No asks again;
    // the path becomes the new "Filters/LastPresetsPath". With refusal
    // given, *refusal is why the safe save would refuse the file, asked
    // nothing about (the caller's one box says it).
    static QString AskSaveFile(QWidget* parent, const QString& defaultName, const QString& filter,
                               const QString& extension, QString* refusal = nullptr);

    // The translated file filter of preset files ("presets (*.presets)").
    static QString FileFilter();

    const Form& form() const { return form_; }
    Presets* presets() const { return presets_; }

protected:
    // The names to offer.
    virtual std::vector<QString> ListNames() = 0;
    // Acts on the ticked names.
    virtual void Apply(const std::vector<QString>& names, bool replace, bool deleteAll) = 0;

    void showEvent(QShowEvent* event) override;
    void UpdateSelectAll();

private slots:
    void on_btnOk_clicked();
    void on_ckGlobal_clicked();
    void on_lsPresets_itemChanged(QListWidgetItem* item);

private:
    Form form_;
    Presets* presets_;
};

// Reads a chosen file's names and merges the ticked presets.
class ImportPresetsDialog : public PresetsDialog {
public:
    ImportPresetsDialog(Presets* presets, bool import, QWidget* parent);

    // The file chosen when the dialog was shown.
    const QString& filePath() const { return filePath_; }

protected:
    std::vector<QString> ListNames() override;
    void Apply(const std::vector<QString>& names, bool replace, bool deleteAll) override;

private:
    QString filePath_;
};

// Writes the ticked user presets into a file asked for after Ok.
class ExportPresetsDialog : public PresetsDialog {
public:
    ExportPresetsDialog(Presets* presets, bool import, QWidget* parent);

protected:
    std::vector<QString> ListNames() override;
    void Apply(const std::vector<QString>& names, bool replace, bool deleteAll) override;
};

} // namespace Ilvex::Document
