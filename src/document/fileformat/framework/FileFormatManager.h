#pragma once

// The registry of file formats and the one entry through which the program
// opens and saves files. It owns one object per registered format, maps file
// extensions to formats in last-used-first order, runs the open and save
// dialogs, loads a file by trying the formats in turn and saves through a
// temporary file that replaces the target only after a complete write.
//
// Threads: the dialogs and CanHandle run on the GUI thread, Load on a load
// thread and Save on a save thread. The two ordered sequences are guarded by
// one mutex, so that a query from the GUI thread (a dropped file) never
// meets a reordering inside a running Load.

#include "document/fileformat/framework/FileFormatBase.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QDateTime;
class QWidget;

namespace Ilvex::Document::FileFormat {

class FileFormatManager;

// The open and save dialogs are widgets of the file-format widget library
// (fileformat_ui), which installs them at start (installFileFormatUi). The
// manager's GetOpenFileName, GetSaveOptions and GetPlaneSaveOptions run them
// through these calls; a call not installed chooses nothing.
struct FileDialogRunners {
    // (parent, manager, start path, single) -> the chosen absolute paths.
    std::function<QStringList(QWidget*, FileFormatManager*, const QString&, bool)> open;
    // (parent, manager, proposed format, start directory, start file name,
    // documents, flattened image, settings group) -> the ready request.
    std::function<SaveOptionsRef(QWidget*, FileFormatManager*, FileFormatBase*, const QString&, const QString&,
                                 const DocumentList&, const DataStorage::PixelPlane&, const QString&)>
        saveDocument;
    // (parent, manager, proposed format, start directory, start file name,
    // image, metadata, settings group, check losses) -> the ready request.
    std::function<SaveOptionsRef(QWidget*, FileFormatManager*, FileFormatBase*, const QString&, const QString&,
                                 const DataStorage::PixelPlane&, const MetaData::ptr_t&, const QString&, bool)>
        saveImage;
};

void InstallFileDialogRunners(FileDialogRunners runners);

class FileFormatManager : public QObject {
    Q_OBJECT

public:
    // The flags register the format groups; SVG, OpenDocument image and PDF
    // stay off.
    FileFormatManager(bool native, bool psd, bool raw, bool basic, bool hdr, QObject* parent = nullptr);
    ~FileFormatManager() override;

    void RegisterFormats(bool native, bool psd, bool raw, bool basic, bool hdr, bool svg, bool odi, bool pdf);
    // Appends one format (owned) and its extensions from its filter text.
    // Registration calls it for every format of a group.
    void AddFormat(std::unique_ptr<FileFormatBase> format);

    void SetQuiet(bool quiet) { quiet_ = quiet; }
    bool IsQuiet() const { return quiet_; }
    void SetFormatFlags(int word);

    // mode 0 loading, 1 saving (the format must admit the largest side).
    // The last match of the extension (case ignored) wins and moves to the
    // front of both sequences; without a match, null when strict, else the
    // first candidate unmoved.
    FileFormatBase* FindFormat(const QString& extension, int mode, unsigned largestSide, bool strict);
    // The first table entry of the extension decides; nothing is reordered.
    bool CanHandle(const QString& extension, int mode);

    QStringList GetOpenFileName(QWidget* parent, const QString& startPath, bool single);
    // The formats tried on the file, the suffix's first; a file that is no
    // regular file (a FIFO, with or without writer, a device, or a link to
    // one) fails as "File is sequential!" before any format reads from it.
    bool Load(const QString& path, DocumentList& documents, DataStorage::BaseProgressData* progress);
    SaveOptionsRef GetSaveOptions(QWidget* parent, const QString& path, const DocumentList& documents,
                                  const DataStorage::PixelPlane& flattened, const QString& settingsGroup);
    SaveOptionsRef GetPlaneSaveOptions(QWidget* parent, const QString& path, const DataStorage::PixelPlane& image,
                                       const MetaData::ptr_t& metaData, const QString& settingsGroup,
                                       bool checkLosses);
    // Writes through a new temporary file beside the target, then renames it
    // over the target; a caller's own device is written directly.
    bool Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress);
    // Emits ShowWarning, unless quiet or called off the manager's thread.
    void ShowError();

    const QString& ErrorText() const { return errorText_; }
    void SetErrorText(const QString& text) { errorText_ = text; }

    // Copies of the two sequences in their current order.
    std::vector<FileFormatBase*> Formats() const;
    std::vector<std::pair<QString, FileFormatBase*>> ExtensionTable() const;

signals:
    void ShowWarning(const QString& title, const QString& text);

private:
    FileFormatBase* FindFormatLocked(const QString& extension, int mode, unsigned largestSide, bool strict);

    bool quiet_ = false;
    std::vector<FileFormatBase*> formats_; // owned
    std::vector<std::pair<QString, FileFormatBase*>> extensions_;
    QString errorText_;
    mutable std::mutex mutex_;
};

// The file's own dates, unless the metadata names better ones ("/TMP/IFD0"
// "DateTime", "/EXIF" "DateTimeOriginal"), stored in "/STD" as "DateTime"
// and "CreationDate". The metadata must be private to the caller.
void FillDocumentDates(MetaData& metaData, QDateTime creation, QDateTime modification);

// The extensions of a dialog filter text: the "*." patterns between its
// first parentheses, in order.
QStringList FilterExtensions(const QString& filter);

} // namespace Ilvex::Document::FileFormat
