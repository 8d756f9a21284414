/*
 * Turns the user's choice of file into absolute paths for loading or into a ready save request.
 * Toolkit dialogs are reached through the call table that FileDialogs() returns, so a replaced
 * member takes effect at the next call. A load dialog builds its start path and filters in the
 * constructor, and Exec only asks and normalises the answer. A save dialog runs Prepare from its
 * constructors, where the loss warning may already appear and swap format_. Exec then lets the
 * typed suffix decide the format again, builds the request, shows its page and attaches the data
 * last.
 */
#include "document/fileformat/ui/FileDialogs.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "datastorage/plane/PixelPlane.h"
#include "document/model/DocumentList.h"
#include "gui/FileOptionsDialog.h"
#include "gui/IlvexMessageBox.h"
#include "kernel/ProductInfo.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QStandardPaths>

#include <algorithm>

namespace Ilvex::Document::FileFormat {

namespace {

QString DocumentsLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Names a widget for the log lines as objectName[className]. A dialog may be opened without a
// parent, so null gives the text "nullptr" instead of a dereference.
QByteArray Describe(const QWidget* widget)
{
    if (!widget)
        return QByteArrayLiteral("nullptr");
    return widget->objectName().toUtf8() + '[' + widget->metaObject()->className() + ']';
}

} // namespace

FileDialogCalls DefaultFileDialogs()
{
    FileDialogCalls calls;
    calls.getOpenFileName = [](QWidget* parent, const QString& title, const QString& path, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, path, filter, nullptr, QFileDialog::Options());
    };
    calls.getOpenFileNames = [](QWidget* parent, const QString& title, const QString& path, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, title, path, filter, nullptr, QFileDialog::Options());
    };
    calls.getSaveFileName = [](QWidget* parent, const QString& title, const QString& path, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, title, path, filter, nullptr, QFileDialog::Options());
    };
    // Differs from getSaveFileName only in DontConfirmOverwrite, so a caller that picks this one
    // has to ask about an existing file itself.
    calls.getSaveFileNameUnconfirmed = [](QWidget* parent, const QString& title, const QString& path,
                                          const QString& filter) {
        return QFileDialog::getSaveFileName(parent, title, path, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    };
    calls.lossWarning = [](QWidget* parent, const QString& title, const QString& text) {
        return IlvexMessageBox::warning(parent, title, text, QDialogButtonBox::Yes | QDialogButtonBox::No,
                                        QDialogButtonBox::Yes);
    };
    return calls;
}

// The table is built at the first call and lives as long as the program. It is handed out by
// reference, so a changed member stays changed for every later dialog until someone puts it back.
FileDialogCalls& FileDialogs()
{
    static FileDialogCalls calls = DefaultFileDialogs();
    return calls;
}

// Walks the table from top to bottom, so the row order fixes the text order whatever the bit
// values are: LossFlag_Layers together with LossFlag_Alpha gives "Transparency, Layers". A bit
// without a row adds nothing, so a nonzero word can still give an empty string, which is why
// Prepare tests the text and not just the word.
QString LossList(std::uint32_t lost)
{
    // The macro only marks the strings for the translation tools and expands to a braced pair of
    // source and comment, hence the nested struct. The lookup itself happens at each call, so a
    // translator installed after the first call is still honoured.
    static const struct {
        std::uint32_t bit;
        struct {
            const char* source;
            const char* comment;
        } text;
    } texts[] = {
        {LossFlag_Alpha, QT_TRANSLATE_NOOP3("FileFormat", "Transparency", "Attention")},
        {LossFlag_Profile, QT_TRANSLATE_NOOP3("FileFormat", "Profile", "Attention")},
        {LossFlag_Exif, QT_TRANSLATE_NOOP3("FileFormat", "EXIF/IPTC", "Attention")},
        {LossFlag_Layers, QT_TRANSLATE_NOOP3("FileFormat", "Layers", "Attention")},
        {LossFlag_Paths, QT_TRANSLATE_NOOP3("FileFormat", "Paths", "Attention")},
        {LossFlag_Selections, QT_TRANSLATE_NOOP3("FileFormat", "Selections", "Attention")},
        {LossFlag_ColorSpace, QT_TRANSLATE_NOOP3("FileFormat", "Color Space", "Attention")},
        {LossFlag_BitDepth, QT_TRANSLATE_NOOP3("FileFormat", "Bit Depth", "Attention")},
        {LossFlag_NativeExtras, QT_TRANSLATE_NOOP3("FileFormat", "Ilvex Info", "Attention")},
    };
    QStringList parts;
    for (const auto& [bit, text] : texts)
        if (lost & bit)
            parts.append(QCoreApplication::translate("FileFormat", text.source, text.comment));
    return parts.join(QStringLiteral(", "));
}

// ---- LoadFileDialog

LoadFileDialog::LoadFileDialog(QWidget* parent, FileFormatManager* manager, const QString& startPath, bool single)
    : m_pParent(parent), manager_(manager), single_(single)
{
    // The start path is kept when its directory exists, even if the file itself does not. A path
    // ending in a slash has no file name, so "/a/b/" becomes the directory "/a/b". An empty path
    // or a missing directory falls back to the documents folder.
    if (startPath.isEmpty()) {
        m_FilePath = DocumentsLocation();
    } else {
        const QFileInfo info(startPath);
        const QDir directory = info.absoluteDir();
        if (directory.exists())
            m_FilePath = info.fileName().isEmpty() ? directory.absolutePath() : info.absoluteFilePath();
        else
            m_FilePath = DocumentsLocation();
    }

    QString list;
    QString patterns;
    const std::vector<FileFormatBase*> formats = manager_->Formats();
    for (FileFormatBase* format : formats) {
        if (!(format->GetCapabilities() & FormatCapability_Load))
            continue;
        const QString filter = QCoreApplication::translate("FileFormat", format->GetFilter());
        // The patterns are the text between the first pair of parentheses. For "PNG (*.png)" open
        // is 4 and close is 10, so mid(5, 5) takes "*.png" for the combined entry.
        const int open = filter.indexOf(QLatin1Char('('));
        const int close = filter.indexOf(QLatin1Char(')'));
        // A filter without a usable pair of parentheses is left out of both the single entries and
        // the combined one. The second test also covers a missing closing parenthesis, where close
        // is -1.
        if (open < 0 || close < open)
            continue;
        list += filter + QStringLiteral(";;");
        if (!patterns.isEmpty())
            patterns += QLatin1Char(' ');
        patterns += filter.mid(open + 1, close - open - 1);
    }
    // The combined entry goes in front of the single ones because the file dialog starts with the
    // first filter selected.
    if (formats.size() >= 2)
        m_FileFilters = QCoreApplication::translate("FileFormat", "Image types") + QStringLiteral(" (") + patterns +
                        QStringLiteral(");;");
    // Each entry in list already ends in ";;", so the last one can follow directly and closes the
    // string without a separator.
    m_FileFilters += list + QCoreApplication::translate("FileFormat", "All files (*)");
}

// Asks for one path or several, depending on single_, and replaces chosen_ on each run. A
// cancelled run therefore leaves the list empty and does not bring back the paths of an earlier
// one.
bool LoadFileDialog::Exec()
{
    qWarning("LFD:exec(sys)\n");
    if (single_) {
        qWarning("LFD:exec.sys.1 m_pParent = %s m_FilePath = %s m_FileFilters = %s\n", Describe(m_pParent).constData(),
                 m_FilePath.toUtf8().constData(), m_FileFilters.toUtf8().constData());
        const QString path = FileDialogs().getOpenFileName(
            m_pParent, QCoreApplication::translate("FileFormat", "Select file to open"), m_FilePath, m_FileFilters);
        qWarning("LFD:exec.sys.1a\n");
        chosen_.clear();
        if (path.isEmpty()) {
            qWarning("LFD:exec.sys.2=\n");
            return false;
        }
        qWarning("LFD:exec.sys.3 = %s\n", path.toUtf8().constData());
        chosen_.append(path);
    } else {
        qWarning("LFD:exec.sys.4 m_FilePath = %s m_FileFilters = %s\n", m_FilePath.toUtf8().constData(),
                 m_FileFilters.toUtf8().constData());
        chosen_ = FileDialogs().getOpenFileNames(
            m_pParent, QCoreApplication::translate("FileFormat", "Select one or more files to open"), m_FilePath,
            m_FileFilters);
        if (chosen_.isEmpty()) {
            qWarning("LFD:exec.sys.5=\n");
            return false;
        }
    }
    qWarning("LFD:exec.sys.6, %d files:\n", int(chosen_.size()));
    for (int i = 0; i < chosen_.size(); ++i) {
        // Made absolute here so that a later change of the working directory cannot alter which
        // file a chosen path means.
        chosen_[i] = QFileInfo(chosen_[i]).absoluteFilePath();
        qWarning("#%d : %s\n", i, chosen_[i].toUtf8().constData());
    }
    qWarning("LFD:exec.=\n");
    return !chosen_.isEmpty();
}

// ---- SaveFileDialog

SaveFileDialog::SaveFileDialog(QWidget* parent, FileFormatManager* manager, FileFormatBase* proposed,
                               const QString& startDirectory, const QString& startFileName,
                               const DocumentList& documents, const DataStorage::PixelPlane& flattened,
                               const QString& settingsGroup)
    : parent_(parent), manager_(manager), format_(proposed), documents_(&documents), image_(&flattened),
      settingsGroup_(settingsGroup)
{
    // A document save has the loss check switched on. The longer side stands for the image size
    // from here on, so a plane of 3000 by 2000 is measured against the formats' limits as 3000.
    Prepare(startDirectory, startFileName, unsigned(std::max(flattened.width(), flattened.height())), true);
}

SaveFileDialog::SaveFileDialog(QWidget* parent, FileFormatManager* manager, FileFormatBase* proposed,
                               const QString& startDirectory, const QString& startFileName,
                               const DataStorage::PixelPlane& image, const MetaData::ptr_t& metaData,
                               const QString& settingsGroup, bool checkLosses)
    : parent_(parent), manager_(manager), format_(proposed), image_(&image), metaData_(metaData),
      settingsGroup_(settingsGroup)
{
    // documents_ keeps its null default in this constructor, and that is what makes Losses and
    // Exec take the plane branch. The image is held by pointer, so it has to outlive the dialog
    // object.
    Prepare(startDirectory, startFileName, unsigned(std::max(image.width(), image.height())), checkLosses);
}

// Asks the current format_ what the data contains and what that format would drop. format_ must
// not be null: Prepare tests it first, and Exec calls this only after a format was found.
void SaveFileDialog::Losses(std::uint32_t& present, std::uint32_t& lost)
{
    present = 0;
    lost = 0;
    if (documents_)
        format_->GetDocumentLosses(*documents_, *image_, present, lost);
    else
        format_->GetPlaneLosses(*image_, image_->profile(), metaData_, present, lost);
}

// The loss check comes first because its answer can replace format_, and format_ supplies the
// extension of the proposed path built at the end. The filters depend only on the image size, not
// on that answer.
void SaveFileDialog::Prepare(const QString& startDirectory, const QString& startFileName, unsigned largestSide,
                             bool checkLosses)
{
    largestSide_ = largestSide;
    // Without a format that can write this size there is nothing to check
    // or name; Exec then fails before showing anything.
    if (checkLosses && format_) {
        std::uint32_t present = 0;
        std::uint32_t lost = 0;
        Losses(present, lost);
        const QString losses = lost ? LossList(lost) : QString();
        if (!losses.isEmpty()) {
            // The native format is the first choice and PNG the second. If neither is available
            // for this size, no warning is shown and the proposed format stays.
            FileFormatBase* suggestion = manager_->FindFormat(QStringLiteral("ilvex"), 1, largestSide, true);
            if (!suggestion)
                suggestion = manager_->FindFormat(QStringLiteral("png"), 1, largestSide, true);
            if (suggestion) {
                const QString text =
                    QCoreApplication::translate(
                        "FileFormat",
                        "Writing to a file with the extension '%1' will lose the: %2,\nChange the format to '%3'",
                        "Attention")
                        .arg(QString::fromUtf8(format_->GetExtension()), losses,
                             QString::fromUtf8(suggestion->GetExtension()));
                const int answer = FileDialogs().lossWarning(
                    parent_, QCoreApplication::translate("FileFormat", "Lost data", "Attention"), text);
                if (answer == QDialogButtonBox::Yes)
                    format_ = suggestion;
                else
                    manager_->FindFormat(QString::fromUtf8(format_->GetExtension()), 1, largestSide, true);
            }
        }
    }

    // Offers just the formats that can save an image of this size. With a largest side of 20000,
    // for example, a format whose GetMaxSize() is 16384 does not appear in the list.
    QStringList filters;
    for (FileFormatBase* format : manager_->Formats())
        if ((format->GetCapabilities() & FormatCapability_Save) && format->GetMaxSize() >= largestSide)
            filters.append(QCoreApplication::translate("FileFormat", format->GetFilter()));
    filters_ = filters.join(QStringLiteral(";;"));

    // completeBaseName cuts the directory and only the last suffix, so "scan.v2.tif" proposed as
    // PNG becomes "scan.v2.png" in the start directory. Without a name or a format path_ stays
    // empty.
    if (!startFileName.isEmpty() && format_)
        path_ = QDir(startDirectory).absoluteFilePath(QFileInfo(startFileName).completeBaseName() + QLatin1Char('.')
                                                      + QString::fromUtf8(format_->GetExtension()));
}

// Runs the name dialog, then the options page, and returns true once the request is complete. A
// failure before the request is built also resets options_. A cancelled options page does not, so
// callers have to go by the return value and not by whether Options() is set.
bool SaveFileDialog::Exec()
{
    if (!format_) {
        manager_->SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        options_.reset();
        return false;
    }
    QString answer =
        FileDialogs().getSaveFileName(parent_, QCoreApplication::translate("FileFormat", "Save as"), path_, filters_);
    if (answer.isEmpty()) {
        manager_->SetErrorText(QCoreApplication::translate("FileFormat", "Canceled by user"));
        options_.reset();
        return false;
    }
    answer = QFileInfo(answer).absoluteFilePath();
    // The suffix of the typed name picks the format, not the filter entry that was selected in the
    // dialog. The size goes along so that the format is looked up for this image.
    FileFormatBase* format = manager_->FindFormat(QFileInfo(answer).suffix(), 1, largestSide_, false);
    if (!format) {
        manager_->SetErrorText(QCoreApplication::translate("FileFormat", "Bad File Format"));
        options_.reset();
        return false;
    }
    format_ = format;

    std::uint32_t present = 0;
    std::uint32_t lost = 0;
    // The losses are worked out again because the typed suffix may lead to another format than the
    // one Prepare checked. The result goes into the request and its page and does not raise the
    // warning box a second time.
    Losses(present, lost);
    // A request already built for the same format is kept with the choices it holds. Another
    // format needs a new one, since request and page belong to a format.
    if (!options_ || options_->format != format_) {
        options_ = format_->CreateSaveOptionsWithPage(PlaneColorModel(*image_), image_->colorChannelType(),
                                                      image_->size(), present, lost, settingsGroup_);
        if (!options_)
            return false;
    }

    if (QWidget* page = options_->page.data()) {
        // Only a page with at least one direct child widget is worth a dialog. A page without
        // controls, such as the PDF one, is passed over and the save goes on at once.
        if (!page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty()) {
            GUI::FileOptionsDialog dialog(parent_, 0x1D);
            dialog.setWindowTitle(GetProductName());
            page->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
            auto* layout = new QGridLayout(&dialog);
            layout->setContentsMargins(0, 0, 0, 5);
            layout->setSpacing(5);
            layout->setVerticalSpacing(3);
            layout->setHorizontalSpacing(5);
            // Adding the page to the layout makes the dialog its parent, so the page is destroyed
            // with the dialog at the end of this block. The pointer must therefore be fetched from
            // the request again below.
            layout->addWidget(page, 0, 0);
            auto* line = new QFrame(&dialog);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            layout->addWidget(line, 1, 0);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
            buttons->setContentsMargins(0, 0, 7, 0);
            layout->addWidget(buttons, 2, 0);
            GUI::FileOptionsDialog::addTitleMargin(layout, 0x20);
            page->adjustSize();
            connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
            connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
            const int result = dialog.exec();
            // The pages write each click straight into the request, so cancelling here stops the
            // save but does not take back what was changed.
            if (result != QDialog::Accepted)
                return false;
        }
    }
    // A page that was never shown dies here, on the GUI thread, so that no
    // widget travels with the request to the save thread.
    if (QWidget* page = options_->page.data(); page && !page->parent())
        delete page;

    // The data is attached after the page has closed, when the request holds the user's final
    // choices. The branch has to match the one in Losses, so that the request carries the same
    // data the losses were computed from.
    if (documents_)
        format_->AttachDocument(options_, *documents_, *image_);
    else
        format_->AttachPlane(options_, *image_, image_->profile(), metaData_);
    options_->fileName = answer;
    options_->device = nullptr;
    return true;
}

} // namespace Ilvex::Document::FileFormat
