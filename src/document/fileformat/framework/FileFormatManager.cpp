/*
 * Keeps the format objects and chooses among them for loading and saving. Formats sit in one list,
 * and a second table maps each extension of their dialog filters to its format; one mutex guards
 * both. A lookup by extension moves the format it finds to the front, and Load relies on this to
 * try the likeliest format first before going through the others. Saving takes two steps: a dialog
 * runner, installed from outside, produces a request, and Save converts and writes it. Failures
 * end up in errorText_, and those of Save are also announced through ShowWarning.
 */
#include "document/fileformat/framework/FileFormatManager.h"

#include "document/fileformat/bmp/FileFormatBMP.h"
#include "document/fileformat/framework/InputFile.h"
#include "document/fileformat/hdr/FileFormatHDR.h"
#include "document/fileformat/jpeg/FileFormatJpeg.h"
#include "document/fileformat/native/FileFormatIlvex.h"
#include "document/fileformat/odi/FileFormatODI.h"
#include "document/fileformat/pdf/FileFormatPDF.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/png/FileFormatPNG.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"
#include "document/fileformat/tga/FileFormatTGA.h"
#include "document/fileformat/tiff/FileFormatTiff.h"
#include "document/fileformat/webp/FileFormatWebp.h"

#include "datastorage/plane/PixelPlane.h"
#include "document/model/DocumentList.h"
#include "kernel/IlvexApplication.h"
#include "kernel/SafeSave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace Ilvex::Document::FileFormat {

namespace {

// Mode 0 asks for loading, mode 1 for saving, and any other mode is refused. The side matters only
// for saving: a format limited to 30000 is passed over for an image 40000 wide but may still load.
bool CanDo(FileFormatBase* format, int mode, unsigned largestSide)
{
    const std::uint32_t caps = format->GetCapabilities();
    if (mode == 0)
        return caps & FormatCapability_Load;
    if (mode == 1)
        return (caps & FormatCapability_Save) && format->GetMaxSize() >= largestSide;
    return false;
}

// The text of a format's failed load or save: its own, or the fallback when
// it gave none, so that a failure always says something.
QString FailureText(const FileFormatBase* format, const char* fallback)
{
    // The fallback arrives untranslated: callers mark it with QT_TRANSLATE_NOOP for the
    // translation tools, and the lookup happens here.
    const QString& text = format->ErrorText();
    return text.isEmpty() ? QCoreApplication::translate("FileFormat", fallback) : text;
}

} // namespace

QStringList FilterExtensions(const QString& filter)
{
    QStringList result;
    const int open = filter.indexOf(QLatin1Char('('));
    if (open < 0)
        return result;
    const int close = filter.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return result;
    const QString inner = filter.mid(open + 1, close - open - 1);
    int from = 0;
    while (true) {
        const int star = inner.indexOf(QLatin1String("*."), from);
        if (star < 0)
            break;
        const int begin = star + 2;
        const int blank = inner.indexOf(QLatin1Char(' '), begin);
        const int end = blank < 0 ? inner.size() : blank;
        result.append(inner.mid(begin, end - begin));
        from = end;
    }
    return result;
}

// The SVG, ODI and PDF groups are not part of this constructor's choice; their flags are passed as
// false.
FileFormatManager::FileFormatManager(bool native, bool psd, bool raw, bool basic, bool hdr, QObject* parent)
    : QObject(parent)
{
    RegisterFormats(native, psd, raw, basic, hdr, false, false, false);
}

// The manager owns the formats through formats_, while extensions_ only borrows them. Pointers
// handed out by Formats or FindFormat, and the format a save request refers to, end here too.
FileFormatManager::~FileFormatManager()
{
    for (FileFormatBase* format : formats_)
        delete format;
}

void FileFormatManager::RegisterFormats(bool native, bool psd, bool raw, bool basic, bool hdr, bool svg, bool odi,
                                        bool pdf)
{
    // Only saves reallocations; it is not a limit.
    formats_.reserve(25);
    // One group per flag, in this order; each format class takes its place
    // in its group once it exists (AddFormat(std::make_unique<...>())).
    if (basic) {
        // FileFormatPNG, FileFormatBMP, FileFormatJpeg, FileFormatTiff,
        // FileFormatWebp, FileFormatTGA
        AddFormat(std::make_unique<FileFormatPNG>());
        AddFormat(std::make_unique<FileFormatBMP>());
        AddFormat(std::make_unique<FileFormatJpeg>());
        AddFormat(std::make_unique<FileFormatTiff>());
        AddFormat(std::make_unique<FileFormatWebp>());
        AddFormat(std::make_unique<FileFormatTGA>());
    }
    if (native) {
        AddFormat(std::make_unique<FileFormatIlvex>());
    }
    if (psd) {
        AddFormat(std::make_unique<FileFormatPSD>());
        AddFormat(std::make_unique<FileFormatPSB>());
    }
    if (raw) {
        AddFormat(std::make_unique<FileFormatLibRaw>());
    }
    if (hdr) {
        AddFormat(std::make_unique<FileFormatHDR>());
    }
    if (svg) {
        AddFormat(std::make_unique<FileFormatSVG>());
    }
    if (odi) {
        AddFormat(std::make_unique<FileFormatODI>());
    }
    if (pdf) {
        AddFormat(std::make_unique<FileFormatPDF>());
    }
    // The slot is looked up first because a connect by name to a slot that does not exist fails
    // with a runtime warning. In a program without show_dialog the signal just goes unheard.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSlot("show_dialog(QString,QString)") >= 0)
            connect(this, SIGNAL(ShowWarning(QString, QString)), app, SLOT(show_dialog(QString, QString)));
}

// Takes ownership. A format gets one table row for each extension in its filter; one whose filter
// names none can still be tried by Load but is not found by extension.
void FileFormatManager::AddFormat(std::unique_ptr<FileFormatBase> format)
{
    if (!format)
        return;
    const std::lock_guard lock(mutex_);
    FileFormatBase* raw = format.release();
    formats_.push_back(raw);
    for (const QString& extension : FilterExtensions(QString::fromUtf8(raw->GetFilter())))
        extensions_.emplace_back(extension, raw);
}

// Reaches only the formats registered so far; one added later keeps its initial word 0 until the
// next call.
void FileFormatManager::SetFormatFlags(int word)
{
    const std::lock_guard lock(mutex_);
    for (FileFormatBase* format : formats_)
        format->SetOptionWord(word);
}

// A copy, so the caller can walk it without the lock while lookups reorder the original.
std::vector<FileFormatBase*> FileFormatManager::Formats() const
{
    const std::lock_guard lock(mutex_);
    return formats_;
}

std::vector<std::pair<QString, FileFormatBase*>> FileFormatManager::ExtensionTable() const
{
    const std::lock_guard lock(mutex_);
    return extensions_;
}

FileFormatBase* FileFormatManager::FindFormat(const QString& extension, int mode, unsigned largestSide, bool strict)
{
    const std::lock_guard lock(mutex_);
    return FindFormatLocked(extension, mode, largestSide, strict);
}

// The caller holds mutex_, as FindFormat and Load do. This is more than a query: a match is
// swapped to the front of both lists, so formats P, Q, R with R matching become R, Q, P. Without a
// match the order stays, and the result is null if strict, otherwise the first format capable of
// the mode.
FileFormatBase* FileFormatManager::FindFormatLocked(const QString& extension, int mode, unsigned largestSide,
                                                    bool strict)
{
    FileFormatBase* first = nullptr;
    FileFormatBase* match = nullptr;
    for (const auto& [ext, format] : extensions_) {
        if (!CanDo(format, mode, largestSide))
            continue;
        if (!first)
            first = format;
        if (!extension.isEmpty() && ext.compare(extension, Qt::CaseInsensitive) == 0)
            match = format;
    }
    if (!match)
        return strict ? nullptr : first;
    // Finds the format's first row, which need not be the row of the extension asked for; its
    // other rows stay where they are.
    auto entry = std::find_if(extensions_.begin(), extensions_.end(),
                              [match](const auto& e) { return e.second == match; });
    if (entry != extensions_.begin())
        std::iter_swap(entry, extensions_.begin());
    auto position = std::find(formats_.begin(), formats_.end(), match);
    if (position != formats_.begin() && position != formats_.end())
        std::iter_swap(position, formats_.begin());
    return match;
}

// Unlike FindFormat, this changes no order and knows no size limit, so a yes for saving does not
// promise that a large image fits.
bool FileFormatManager::CanHandle(const QString& extension, int mode)
{
    if (extension.isEmpty())
        return false;
    const std::lock_guard lock(mutex_);
    for (const auto& [ext, format] : extensions_) {
        if (ext.compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        const std::uint32_t caps = format->GetCapabilities();
        if (mode == 0)
            return caps & FormatCapability_Load;
        if (mode == 1)
            return caps & FormatCapability_Save;
        return false;
    }
    return false;
}

namespace {

// A function-local static, so runners can be installed at any point of the program's start. Until
// then its members are empty, and each dialog call below checks for that.
FileDialogRunners& Runners()
{
    static FileDialogRunners runners;
    return runners;
}

} // namespace

// Replaces the whole set; a member left empty switches its dialog off.
void InstallFileDialogRunners(FileDialogRunners runners)
{
    Runners() = std::move(runners);
}

// Without an installed runner the list comes back empty.
QStringList FileFormatManager::GetOpenFileName(QWidget* parent, const QString& startPath, bool single)
{
    qWarning("FFM::gofn.1\n");
    QStringList result;
    if (Runners().open)
        result = Runners().open(parent, this, startPath, single);
    qWarning("FFM::gofn.=\n");
    return result;
}

// Dates recorded in the metadata take precedence over the file's own: a photo copied yesterday
// keeps the day it was taken. The two parameters are the fallback and are overwritten in place.
void FillDocumentDates(MetaData& metaData, QDateTime creation, QDateTime modification)
{
    if (const MetaDataSection::ptr& ifd0 = metaData.GetSection("/TMP/IFD0"); ifd0 && ifd0->HasValue("DateTime"))
        modification = ifd0->GetValue("DateTime").toDateTime();
    if (const MetaDataSection::ptr& exif = metaData.GetSection("/EXIF"); exif && exif->HasValue("DateTimeOriginal"))
        creation = exif->GetValue("DateTimeOriginal").toDateTime();
    MetaDataSection::ptr& std = metaData.GetSectionForWrite("/STD");
    if (!std)
        return;
    // File systems that keep no birth time give an invalid date, which is left out rather than
    // stored.
    if (modification.isValid())
        std->SetValue("DateTime", modification);
    if (creation.isValid())
        std->SetValue("CreationDate", creation);
}

bool FileFormatManager::Load(const QString& path, DocumentList& documents, DataStorage::BaseProgressData* progress)
{
    // Every format tried reads the first bytes again: a sequential file is
    // refused before any of them, and before an open that would wait for a
    // FIFO's writer.
    QFile file(path);
    switch (OpenInputFile(file)) {
    case InputOpen::Opened:
        break;
    case InputOpen::Sequential:
        errorText_ = SequentialInputText();
        return false;
    case InputOpen::Failed:
        errorText_ = file.errorString();
        return false;
    }
    const QDateTime created = file.fileTime(QFileDevice::FileBirthTime);
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    // Text after the last dot, so "scan.old.PNG" gives "PNG", which the lookup matches regardless
    // of case. Without a dot the whole path is used, which normally matches nothing and leaves the
    // order alone.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? path : path.mid(dot + 1);

    std::vector<FileFormatBase*> order;
    {
        const std::lock_guard lock(mutex_);
        // Called mainly for its side effect, which must come before the copy below: the format
        // matching the suffix moves to the front. As the lookup is not strict, it fails only when
        // no registered extension belongs to a format that can load.
        if (!FindFormatLocked(suffix, 0, 0, false)) {
            errorText_ = QCoreApplication::translate("FileFormat", "Bad File Format");
            return false;
        }
        // The tries run on this copy, so a query on another thread may
        // reorder the manager's own sequence meanwhile.
        order = formats_;
    }
    const QString badFormat = QCoreApplication::translate("FileFormat", "Bad File Format");
    for (FileFormatBase* format : order) {
        // A text left from an earlier call must not pass for this one's:
        // a stale "Bad File Format" would send the search on past a real
        // failure, and an empty text would say nothing.
        format->SetErrorText(QString());
        if (format->LoadData(&file, documents, progress)) {
            const DocumentList::Item* item = documents.currentItem();
            const DocumentData* document = item ? item->document.get() : nullptr;
            // A load that reports success but leaves no size or no channels is treated like a
            // foreign file, and the search goes on.
            if (document && document->size.width > 0 && document->size.height > 0 && document->channelSet != 0) {
                errorText_.clear();
                DocumentList::Item& current =
                    documents.current < 0 ? documents.items.back() : documents.items[size_t(documents.current)];
                if (current.document->metadata) {
                    // The document and then its metadata are detached before writing, so that the
                    // changes go to objects this list may modify.
                    DocumentData* writable = current.document.detach();
                    MetaData* metaData = writable->metadata.detach();
                    FillDocumentDates(*metaData, created, modified);
                    if (MetaDataSection::ptr& hints = metaData->GetSectionForWrite("/TMP/FileHints"))
                        hints->SetValue("OriginalFilename", path);
                }
                return true;
            }
            errorText_ = badFormat;
        } else {
            errorText_ = FailureText(format, QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            // This text is how a format says "not mine". Any other means that the format knew the
            // file but could not read it, and trying the rest would only hide the real cause. Both
            // sides are translated in the context "FileFormat", or the comparison would fail in
            // other languages.
            if (!errorText_.contains(badFormat))
                return false;
        }
        // A format may have closed the file; the next one needs it open and at its first byte.
        if (!file.isOpen() && !file.open(QIODevice::ReadOnly)) {
            errorText_ = file.errorString();
            return false;
        }
        file.seek(0);
    }
    // Every format refused the file, and errorText_ still holds the last "Bad File Format".
    return false;
}

namespace {

struct SaveStart {
    QString directory;
    QString fileName;
    QString suffix;
};

// "/tmp/scan.tiff" gives the directory "/tmp", the name "scan.tiff" and the suffix "tiff". For
// "/tmp/scan" the suffix comes from the FileFormat hint in the metadata, if there is one. An empty
// path starts in the user's documents folder with no name.
SaveStart StartOf(const QString& path, const MetaData* metaData)
{
    SaveStart start;
    const QFileInfo info(path);
    start.directory = path.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                     : info.absolutePath();
    start.fileName = info.fileName();
    start.suffix = info.suffix();
    if (start.suffix.isEmpty() && metaData)
        if (const MetaDataSection::ptr& hints = metaData->GetSection("/TMP/FileHints"))
            start.suffix = hints->GetValue("FileFormat").toString();
    return start;
}

} // namespace

SaveOptionsRef FileFormatManager::GetSaveOptions(QWidget* parent, const QString& path, const DocumentList& documents,
                                                 const DataStorage::PixelPlane& flattened,
                                                 const QString& settingsGroup)
{
    const DocumentList::Item* item = documents.currentItem();
    const MetaData* metaData = item && item->document ? item->document->metadata.get() : nullptr;
    const SaveStart start = StartOf(path, metaData);
    const unsigned side = unsigned(std::max(flattened.width(), flattened.height()));
    // Only a proposal for the dialog: an unknown suffix still yields the first format that can
    // save an image of this side, and null is passed on if there is none.
    FileFormatBase* format = FindFormat(start.suffix, 1, side, false);
    SaveOptionsRef options;
    if (Runners().saveDocument)
        options = Runners().saveDocument(parent, this, format, start.directory, start.fileName, documents, flattened,
                                         settingsGroup);
    // No runner or no request from it: errorText_ is left untouched, as nothing has been attempted
    // yet.
    if (!options)
        return {};
    errorText_.clear();
    return options;
}

// The counterpart for a bare image: the metadata comes from the caller instead of a document, and
// checkLosses is handed through to the runner.
SaveOptionsRef FileFormatManager::GetPlaneSaveOptions(QWidget* parent, const QString& path,
                                                      const DataStorage::PixelPlane& image,
                                                      const MetaData::ptr_t& metaData, const QString& settingsGroup,
                                                      bool checkLosses)
{
    const SaveStart start = StartOf(path, metaData.get());
    const unsigned side = unsigned(std::max(image.width(), image.height()));
    FileFormatBase* format = FindFormat(start.suffix, 1, side, false);
    SaveOptionsRef options;
    if (Runners().saveImage)
        options = Runners().saveImage(parent, this, format, start.directory, start.fileName, image, metaData,
                                      settingsGroup, checkLosses);
    if (!options)
        return {};
    errorText_.clear();
    return options;
}

bool FileFormatManager::Save(SaveOptionsRef& options, DataStorage::BaseProgressData* progress)
{
    if (!options || !options->format)
        return false;
    FileFormatBase* format = options->format;
    if (options->device) {
        // The caller's own device: written as it is, nothing to replace.
        format->ConvertForSave(options);
        // Cleared right before the write, because successful operations leave the text alone and
        // FailureText would otherwise report an older failure.
        format->SetErrorText(QString());
        if (!format->Save(options, progress)) {
            errorText_ = FailureText(format, QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
            ShowError();
            return false;
        }
        errorText_.clear();
        return true;
    }

    // The one safe save: only a regular file (or nothing) at the end of
    // the links is replaced, by a temporary file renamed over it when whole.
    SafeSaveFile temporary(options->fileName);
    if (!temporary.open()) {
        errorText_ = temporary.Reason();
        ShowError();
        return false;
    }
    options->device = &temporary;
    format->ConvertForSave(options);
    format->SetErrorText(QString());
    const bool written = format->Save(options, progress);
    // The request may outlive this call, but the temporary file does not. A pointer left behind
    // would dangle, and the next Save would take it for a device of the caller's own.
    options->device = nullptr;
    if (!written) {
        // A write the system refused (a full disk, a file size limit) names
        // its cause, which the device kept; the format's text says less.
        errorText_ = temporary.RefusalCauseOr(FailureText(format, QT_TRANSLATE_NOOP("FileFormat", "Write error!")));
        temporary.cancelWriting();
        ShowError();
        return false;
    }
    // The format's success only means that it has finished writing; the save counts once the
    // temporary file has taken the target's place.
    if (!temporary.commit()) {
        errorText_ = temporary.Reason();
        ShowError();
        return false;
    }
    errorText_.clear();
    return true;
}

// Emits only from the thread the manager lives in. A failure on a worker thread, or in quiet mode,
// is left in errorText_ for the caller to fetch.
void FileFormatManager::ShowError()
{
    if (quiet_ || QThread::currentThread() != thread())
        return;
    emit ShowWarning(QCoreApplication::translate("FileFormat", "Error"), errorText_);
}

} // namespace Ilvex::Document::FileFormat
