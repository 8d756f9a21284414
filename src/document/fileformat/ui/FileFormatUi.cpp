/*
 * Hands the codec library functions that create widgets, so that it can show pages and dialogs
 * without naming their classes. Every options page is registered under the type of its request,
 * and the three dialog runners are passed over together as one set. Each runner builds its dialog
 * on the stack, runs it modally and returns the result by value, so no dialog object outlives a
 * call.
 */
#include "document/fileformat/ui/FileFormatUi.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/options/TiffSaveOptions.h"
#include "document/fileformat/ui/FileDialogs.h"
#include "document/fileformat/ui/FlaggedSaveOptionsPages.h"
#include "document/fileformat/ui/SimpleSaveOptionsPages.h"
#include "document/fileformat/ui/TiffSaveOptionsPage.h"

#include <QtGlobal>

namespace Ilvex::Document::FileFormat {

namespace {

// Ties a request type to the page that edits it. The static_cast is unchecked, so the maker may
// only be called with a request of exactly the type it is registered under. A new format with a
// page needs one more line in installFileFormatUi.
template <class Request, class Page>
void InstallPage()
{
    InstallSaveOptionsPage(typeid(Request),
                           [](FileSaveOptionsBase* request) -> QWidget* { return new Page(static_cast<Request*>(request)); });
}

} // namespace

void installFileFormatUi()
{
    InstallPage<FileSaveOptionsIlvex, SaveOptionsIlvex>();
    InstallPage<FileSaveOptionsBMP, SaveOptionsBMP>();
    InstallPage<FileSaveOptionsJpeg, SaveOptionsJpeg>();
    InstallPage<FileSaveOptionsPNG, SaveOptionsPNG>();
    InstallPage<FileSaveOptionsTGA, SaveOptionsTGA>();
    InstallPage<FileSaveOptionsWebp, SaveOptionsWebp>();
    InstallPage<FileSaveOptionsPSD, SaveOptionsPSD>();
    InstallPage<FileSaveOptionsPDF, SaveOptionsPDF>();
    InstallPage<FileSaveOptionsTiff, SaveOptionsTiff>();

    FileDialogRunners runners;
    runners.open = [](QWidget* parent, FileFormatManager* manager, const QString& startPath, bool single) {
        LoadFileDialog dialog(parent, manager, startPath, single);
        qWarning("FFM::gofn.2\n");
        // Stays empty when the dialog is cancelled, so an empty list is how the caller learns that
        // nothing was chosen.
        QStringList chosen;
        if (dialog.Exec()) {
            qWarning("FFM::gofn.3\n");
            chosen = dialog.ChosenPaths();
        }
        return chosen;
    };
    runners.saveDocument = [](QWidget* parent, FileFormatManager* manager, FileFormatBase* proposed,
                              const QString& directory, const QString& fileName, const DocumentList& documents,
                              const DataStorage::PixelPlane& flattened, const QString& settingsGroup) {
        SaveFileDialog dialog(parent, manager, proposed, directory, fileName, documents, flattened, settingsGroup);
        // Options() returns a reference into the dialog, but the conditional expression yields a
        // copy, which survives the dialog's destruction. A cancelled or failed run gives an empty
        // reference, even where the dialog still holds a half-finished request.
        return dialog.Exec() ? dialog.Options() : SaveOptionsRef();
    };
    runners.saveImage = [](QWidget* parent, FileFormatManager* manager, FileFormatBase* proposed,
                           const QString& directory, const QString& fileName, const DataStorage::PixelPlane& image,
                           const MetaData::ptr_t& metaData, const QString& settingsGroup, bool checkLosses) {
        SaveFileDialog dialog(parent, manager, proposed, directory, fileName, image, metaData, settingsGroup,
                              checkLosses);
        return dialog.Exec() ? dialog.Options() : SaveOptionsRef();
    };
    InstallFileDialogRunners(std::move(runners));
}

} // namespace Ilvex::Document::FileFormat
