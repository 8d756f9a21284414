#pragma once

// The file dialogs in front of the format manager: LoadFileDialog picks the
// files to open through a filter of the loadable formats; SaveFileDialog
// picks the target of a save, warns about what the proposed format would
// lose and offers a format that keeps it, shows the chosen format's options
// page and hands back the save request with the data attached. Both run
// modally on the GUI thread and keep no settings of their own.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Ilvex::Document::FileFormat {

class FileFormatManager;

// The toolkit dialogs and the warning box the file dialogs show, replaceable
// (tests answer them without a user). The defaults make the real calls.
struct FileDialogCalls {
    // (parent, title, start path, filter) -> the chosen path, empty when cancelled.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> getOpenFileName;
    std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)> getOpenFileNames;
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> getSaveFileName;
    // The same, asking nothing about a file of the typed name: for a save
    // that completes the name (adds its suffix) and asks about the file it
    // will write itself.
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> getSaveFileNameUnconfirmed;
    // (parent, title, text) -> the pressed button of Yes and No, Yes the default.
    std::function<int(QWidget*, const QString&, const QString&)> lossWarning;
};

// The calls in use; tests replace members and restore them afterwards.
FileDialogCalls& FileDialogs();
// The real calls.
FileDialogCalls DefaultFileDialogs();

class LoadFileDialog : public QObject {
    Q_OBJECT

public:
    LoadFileDialog(QWidget* parent, FileFormatManager* manager, const QString& startPath, bool single);

    // True when at least one path was chosen; the paths are absolute.
    bool Exec();

    const QStringList& ChosenPaths() const { return chosen_; }
    const QString& StartPath() const { return m_FilePath; }
    const QString& Filters() const { return m_FileFilters; }

public slots:
    void OnFinished(int) {}

private:
    QStringList chosen_;
    QWidget* m_pParent;
    FileFormatManager* manager_;
    QString m_FilePath;
    bool single_;
    QString m_FileFilters;
};

class SaveFileDialog : public QObject {
    Q_OBJECT

public:
    // A document save, with the loss check.
    SaveFileDialog(QWidget* parent, FileFormatManager* manager, FileFormatBase* proposed,
                   const QString& startDirectory, const QString& startFileName, const DocumentList& documents,
                   const DataStorage::PixelPlane& flattened, const QString& settingsGroup);
    // A single image.
    SaveFileDialog(QWidget* parent, FileFormatManager* manager, FileFormatBase* proposed,
                   const QString& startDirectory, const QString& startFileName, const DataStorage::PixelPlane& image,
                   const MetaData::ptr_t& metaData, const QString& settingsGroup, bool checkLosses);

    void Prepare(const QString& startDirectory, const QString& startFileName, unsigned largestSide,
                 bool checkLosses);
    // True when the request is ready in Options().
    bool Exec();

    const SaveOptionsRef& Options() const { return options_; }
    FileFormatBase* Format() const { return format_; }
    const QString& StartPath() const { return path_; }
    const QString& Filters() const { return filters_; }

public slots:
    void OnFinished(int) {}

private:
    void Losses(std::uint32_t& present, std::uint32_t& lost);

    SaveOptionsRef options_;
    QWidget* parent_;
    FileFormatManager* manager_;
    FileFormatBase* format_;
    const DocumentList* documents_ = nullptr;
    const DataStorage::PixelPlane* image_;
    MetaData::ptr_t metaData_;
    QString path_;
    QString filters_;
    QString settingsGroup_;
    unsigned largestSide_ = 0;
};

// The loss texts of a lost word, in the order the warning lists them,
// joined by ", ".
QString LossList(std::uint32_t lost);

} // namespace Ilvex::Document::FileFormat
