// The main window's project files: loading a project (or asking for one),
// saving the project or the composite image, the two threads' hand-over,
// and the window's parameters in the project's own metadata.

#include "filter/ui/PluginUI.h"
#include "kernel/ThreadStart.h"
#include "filter/Logging.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2Params.h"
#include "filter/tools/select/AbstractSelectionTool.h"
#include "filter/ui/FileThreads.h"
#include "filter/ui/HostImport.h"
#include "filter/ui/PluginUIForm.h"
#include "filter/ui/PluginUIPrivate.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "dataview/window/ImageWindow.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/model/DocumentList.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/ColorButton.h"
#include "gui/QuitQuestion.h"
#include "gui/RollupBar.h"
#include "kernel/SaveTarget.h"
#include "ZBQ/ZBQBridge.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace Ilvex {

using namespace PluginUIDetail;

namespace {

// The settings keys of the last opened and the last saved file. Both hold the full path with the
// file name, and storedFolder cuts it down to the folder.
constexpr const char* kLoadPathKey = "currentLoadPath";
constexpr const char* kSavePathKey = "currentSavePath";
constexpr const char* kProjectSection = "Velistrom";
// Restoring looks the colours up by these two names, while storing uses the first two keys that
// writeColorRecord produces. The names have to agree, or a project's colours are not found on
// loading.
constexpr const char* kColorKeys[] = {"(value)", "(stats)"};

// A key that was never set gives an empty string, which the callers take as nothing remembered.
QString storedPath(const char* key)
{
    return settingsRoot().value(QLatin1String(key), QString()).toString();
}

// The folder of a stored path, when the path is set and its folder exists.
QString storedFolder(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    const QFileInfo info(stored);
    // Only the folder has to exist, not the file: "/pics/cat.png" gives "/pics" even after cat.png
    // is gone.
    return info.absoluteDir().exists() ? info.absolutePath() : QString();
}

// Where a file dialog starts when no folder is remembered: the folder of the
// host's image, else the user's pictures folder (else the home folder);
// never the file system's root or the process's working folder.
QString defaultFolder()
{
    const QString host = ZBQ::GetHostFileName();
    const QFileInfo info(host);
    // A relative host name would be resolved against the process's working folder, so it is passed
    // over, and so is an image directly in the root: "/cat.png" falls through to the pictures
    // folder.
    if (!host.isEmpty() && info.isAbsolute() && info.absoluteDir().exists() && !info.absoluteDir().isRoot())
        return info.absolutePath();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return pictures;
    return QDir::homePath();
}

void storePath(const char* key, const QString& path)
{
    SettingsGroupRW root = settingsRoot();
    root.setValue(QLatin1String(key), path);
}

// The name with its suffix (from the last ".") replaced, or with the suffix
// appended when it has none.
QString withSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only the file name is searched, so a dot in a folder's name does no harm:
    // "/a.b/photo.tar.gz" with ".png" keeps "/a.b/" and "photo.tar" and gives
    // "/a.b/photo.tar.png".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString folder = path.left(path.size() - name.size());
    return folder + base + suffix;
}

// A project's value is taken only when it has the type of the value it
// replaces (and, for a tool's real, when it is finite): the file comes from
// outside. The run parameters' own rules handle reals that are not finite.
bool sameType(const QVariant& stored, const QVariant& current, bool finiteReal = true)
{
    // The types must be equal, not just convertible: an int 5 stored where a double is expected is
    // refused, and the current value stays.
    if (!stored.isValid() || stored.userType() != current.userType())
        return false;
    return !finiteReal || stored.userType() != QMetaType::Double || std::isfinite(stored.toDouble());
}

// The pointer takes no share in the subsection, so it may be used only while the parent section
// lives. Callers take null as "not in this project".
const Document::MetaDataSection* subsection(const Document::MetaDataSection& section, const char* name)
{
    return section.FindSubsection(name).get();
}

} // namespace

// ---------------------------------------------------------------------------
// Commands

void PluginUI::my_btnIlvexLoad_clicked() { loadImage(QString(), true); }

void PluginUI::my_btnIlvexSave_clicked() { saveImage(true); }

// Called just before a thread starts. The reset comes first so that the run does not begin with
// the cancel flag or the progress of the run before; both finish slots read that flag to tell a
// cancel from a failure.
void PluginUI::showFileProgress(DataStorage::ProgressData& progress)
{
    progress.reset();
    progressBar->SetProgressData(&progress);
    progressBar->SetMode(Document::EvalProgressBar::Mode_Cancel);
    ui->mainView->SetProgressWidget(progressBar, 1000);
}

// Returns as soon as the load thread is started; loadFinishEvent does the rest on the GUI thread.
// A path that is an existing file is opened without a dialog, while an empty or unusable one
// brings up the dialog. The project flag picks the format manager, and with it which files can be
// chosen.
void PluginUI::loadImage(const QString& path, bool project)
{
    if (GUI::RollupBar* bar = ui->topRollup; bar && !bar->isExpanded() && bar->popup() && bar->popup()->isVisible()) {
        bar->hidePopup();
        QCoreApplication::processEvents();
    }
    qCDebug(lcFilter, "PUI.load.0\n");
    if (workspace_->GetDocument() && workspace_->IsModified()) {
        // Cancel gives up the load, Save runs the image save with its own dialog, and the
        // remaining answer goes on without saving.
        const QMessageBox::StandardButton answer = GUI::askSaveChanges(this, hostFileName);
        QCoreApplication::processEvents();
        if (answer == QMessageBox::Cancel)
            return;
        if (answer == QMessageBox::Save) {
            saveImage(false);
            // The save is asynchronous, so the load has to wait for it here. User input is held
            // back meanwhile, but queued messages get through; a save thread waiting for an answer
            // from the GUI would otherwise never end.
            waitProcessingEvents(*saveThread);
            saveThread->wait();
            // The finish slot is queued: it runs before the load begins.
            while (saveThread->manager && !closing) {
                // saveFinishEvent clears the manager, which ends this loop. When the window is
                // closing it returns before doing so, hence the second condition. If saveImage
                // returned without starting a run, the manager is null already and the loop is
                // skipped.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kWaitPollMs);
                // processEvents returns as soon as no event is left, so without the sleep the loop
                // would spin at full speed.
                QThread::msleep(kWaitPollMs);
            }
            // The flag is set by a cancel during the run and also by saveImage when its dialog is
            // dismissed; either way the unsaved document stays open.
            if (saveThread->progress().cancel.load() || closing)
                return;
        }
    }

    qCDebug(lcFilter, "PUI.load.1\n");
    Document::FileFormat::FileFormatManager* manager = project ? projectFormats : fileFormats;
    QString chosen;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qCDebug(lcFilter, "PUI.load.2\n");
        const QString stored = storedPath(kLoadPathKey);
        // The folder of the last file opened, else the default folder.
        QString folder = storedFolder(stored);
        const bool remembered = !folder.isEmpty();
        if (!remembered)
            folder = defaultFolder();
        QString start;
        if (project) {
            const QString name = hostFileName.isEmpty() ? stored : hostFileName;
            // The project is offered under the image's name: folder "/pics" and file "cat.v2.jpg"
            // give "/pics/cat.v2.ilvex". The two-argument arg() fills both places in one pass, so
            // a "%2" within a folder name is left as it is.
            start = QStringLiteral("%1/%2.ilvex").arg(folder, QFileInfo(name).completeBaseName());
        } else if (!remembered) {
            start = path.isEmpty() ? folder : folder + QLatin1Char('/') + QFileInfo(path).fileName();
        } else if (path.isEmpty()) {
            // The stored path still carries its file name, so the dialog starts on the last file
            // opened and not just in its folder.
            start = stored;
        } else {
            start = folder + QLatin1Char('/') + QFileInfo(path).fileName();
        }
        const QStringList paths = manager->GetOpenFileName(this, start, true);
        // Just one file can be loaded; no path or several leave chosen empty, which ends below
        // like a cancelled dialog.
        if (paths.size() == 1)
            chosen = paths.front();
        activateWindow();
    } else {
        chosen = path;
    }
    if (chosen.isEmpty()) {
        qCDebug(lcFilter, "load dialog canceled.\n");
        return;
    }

    qCDebug(lcFilter, "PUI.load.3\n");
    // Stored before the load is known to succeed, so the next dialog starts in this folder even if
    // the file turns out to be unreadable.
    storePath(kLoadPathKey, chosen);
    if (ui->mainView->GetSplitMode() == 1)
        ui->mainView->SetSplitTabbedIndex(1, true);
    // From here on the window is disabled until loadFinishEvent enables it, so an early return
    // added below this line would leave it locked.
    SetUiEnabled(false, true);
    showFileProgress(loadThread->progress());
    loadThread->path = chosen;
    loadThread->manager = manager;
    loadThread->dataUtils = data_.get();
    // The size of the document now open, or 0 by 0 when there is none.
    loadThread->expectedSize = workspace_->GetDocument() ? workspace_->GetDocument()->size : ISize(0, 0);
    // Cleared before the start, or the finish slot could take the success of an earlier run for
    // this one's. All the thread's fields are filled before it runs, as it shares them with the
    // GUI without a lock here.
    loadThread->loaded = false;
    Ilvex::StartThread(*loadThread);
    qCDebug(lcFilter, "load thread run\n");
}

// Builds the save request on the GUI thread, dialog included, and leaves the writing to the save
// thread; saveFinishEvent reports the outcome. It may return without starting a run, so a caller
// that waits for the save must allow for that.
void PluginUI::saveImage(bool project)
{
    qCDebug(lcFilter, "PUI.save.0\n");
    if (QThread::currentThread() != thread()) {
        qWarning("Attempt call saveImage() from other thread\n");
        return;
    }
    if (!workspace_->GetDocument())
        return;
    qCDebug(lcFilter, "PUI.save.1\n");
    const std::vector<int>& selected = workspace_->GetEditState().selectedLayers;
    // The save needs exactly one selected layer, and not layer 0: {3} goes on, while {}, {0} and
    // {2, 3} return without a message.
    if (selected.size() != 1 || selected.front() == 0)
        return;
    qCDebug(lcFilter, "PUI.save.3\n");

    // The folder of the last save, else the last file opened, else the
    // default folder.
    const QString loadPath = storedPath(kLoadPathKey);
    // With "/out" as the last save folder and "cat.jpg" as the current file the dialog starts at
    // "/out/cat.jpg". Without a save folder it starts at the whole path of the last file opened.
    const QString saveFolder = storedFolder(storedPath(kSavePathKey));
    const QString name = QFileInfo(hostFileName).fileName();
    QString start;
    if (!saveFolder.isEmpty())
        start = saveFolder + QLatin1Char('/') + name;
    else if (!storedFolder(loadPath).isEmpty())
        start = loadPath;
    else
        start = defaultFolder() + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("noname") : name);
    DataStorage::DataPyramid& pyramid = workspace_->GetCompositePyramid(2);
    DataStorage::PixelPlane composite;
    // A pyramid without levels leaves the composite an empty plane, and the save goes on with
    // that.
    if (pyramid.levelCount() > 0) {
        const DataStorage::DataPyramidLevel& level = pyramid.level(0);
        DataStorage::PixelPlane plane(level.channelMask(), level.channelType(), level.size(), level.profile());
        plane.convertFromPyramid(pyramid, level.rect(), IPoint(0, 0));
        composite.swap(plane);
    }

    Document::FileFormat::FileFormatManager* manager = project ? projectFormats : fileFormats;
    Document::FileFormat::SaveOptionsRef request;
    if (project) {
        start = withSuffix(start, QStringLiteral(".ilvex"));
        Document::DocumentList list;
        // The order matters: the states are exported into the list, the window's parameters are
        // added to its metadata, and only then does the list go to the manager.
        workspace_->ExportStates(list);
        storeProjectParams(list);
        request = manager->GetSaveOptions(this, start, list, composite, QString());
    } else {
        const QString suffix = QFileInfo(start).suffix();
        // The suggested name moves to PNG when the format of the current one would lose
        // transparency or cannot be written: "/out/cat.jpg" with transparent pixels becomes
        // "/out/cat.png".
        if (HasTransparency(composite) || !manager->CanHandle(suffix, 1))
            start = withSuffix(start, QStringLiteral(".png"));
        // The product's own section (strokes and parameters) never goes
        // into an image file.
        Document::MetaData::ptr_t meta = project_->documentMeta;
        if (meta && meta->HasSection(kProjectSection)) {
            // The metadata is shared with the open project, so the section is removed from a copy;
            // removing it in place would take the strokes and parameters out of the project
            // itself.
            meta = Document::MetaData::ptr_t(new Document::MetaData(*meta));
            meta->RemoveSection(kProjectSection);
        }
        request = manager->GetPlaneSaveOptions(this, start, composite, meta, QString(), false);
    }
    activateWindow();
    if (!request) {
        // No thread runs in this case, so the flag is set by hand: loadImage reads it after an
        // offered save and then gives up the load as well.
        saveThread->progress().cancel.exchange(true);
        qCDebug(lcFilter, "save dialog canceled.\n");
        return;
    }
    storePath(kSavePathKey, request->fileName);
    SetUiEnabled(false, true);
    showFileProgress(saveThread->progress());
    // A manager that is not null also marks the run as unfinished; loadImage waits until
    // saveFinishEvent has cleared it.
    saveThread->manager = manager;
    saveThread->options = request;
    saveThread->saved = false;
    Ilvex::StartThread(*saveThread);
    qCDebug(lcFilter, "save thread run\n");
}

// ---------------------------------------------------------------------------
// Finish slots

void PluginUI::loadFinishEvent()
{
    if (closing)
        return;
    ui->mainView->SetProgressWidget(nullptr, 1000);
    FileLoadThread& t = *loadThread;
    // Read once, so the choice of branch and the decision about a message below cannot disagree if
    // the flag changes in between.
    const bool cancelled = t.progress().cancel.load();
    QString message;
    const char* finalTrace = "load thread failed.\n";
    Document::DocumentList::Item* item = t.currentItem();
    if (t.loaded && !cancelled && item && item->document) {
        qCDebug(lcFilter, "PUI.load.6\n");
        hostFileName = QFileInfo(t.path).fileName();
        Document::DocumentData& doc = *item->document.detach();
        project_->documentMeta = doc.metadata;

        // Zero means "no such layer". The ids of the previous document must not survive, as a
        // plain image sets none of the four others and the test further down adds a colour layer
        // only where the id is zero.
        data_->foregroundLayerId = data_->backgroundLayerId = data_->backgroundColorLayerId = 0;
        data_->sourceLayerId = data_->rawBackgroundLayerId = 0;
        // The host's alpha belongs to the document the host gave.
        data_->hostAlpha.reset();
        data_->importedMask.reset();
        if (t.isProject) {
            data_->foregroundLayerId = t.classifier.foregroundId;
            data_->backgroundLayerId = t.classifier.backgroundId;
            data_->backgroundColorLayerId = t.classifier.backgroundColorId;
            data_->rawBackgroundLayerId = t.classifier.backgroundOriginalId;
            data_->sourceLayerId = t.classifier.originalId;
            data_->backgroundWidth = data_->backgroundHeight = 0;
            // A project without this layer gets one now, before the document is opened in the
            // workspace.
            if (!data_->rawBackgroundLayerId)
                data_->rawBackgroundLayerId = AddBackgroundOriginalLayer(doc, data_->foregroundLayerId);
            // Has to come before the colour layer is added and before SetViewMode: it may replace
            // backgroundColor and viewMode, which those steps use.
            restoreProjectParams(t.documents);
        }
        if (!data_->backgroundColorLayerId)
            data_->backgroundColorLayerId = AddBackgroundColorLayer(doc, data_->backgroundLayerId, backgroundColor);

        data_->imagePyramid.assignPlane(t.original);
        data_->imagePyramid.setProfile(doc.profile);
        // The swap hands over the pixels without a copy; what the window held before goes to the
        // thread object and is released at the end of this slot.
        data_->sourceLab.swap(t.sourceLab);
        // Copied now because doc lives in t.documents, which the next line moves into the
        // workspace; doc must not be used after that.
        const ISize size = doc.size;
        workspace_->Open(std::move(t.documents), hostFileName, true);
        data_->UpdateMaskPyramid(size);
        data_->LoadStrokes();
        SetViewMode(viewMode < 0 ? 0 : viewMode);
        showMarksOverlay(ui->btnShowStroke->isChecked() && autoMode);
        qCDebug(lcFilter, "PUI.load.8\n");
        UpdateWindowTitle();
        // Runs only when control is back in the event loop, after this slot has finished its work
        // on the new document.
        QTimer::singleShot(0, this, &PluginUI::zoomInit);
        qCDebug(lcFilter, "PUI.load.9a\n");
        finalTrace = "load thread completed.\n";
    } else {
        // A cancel is the user's own doing and gets no message; any other failure shows the
        // thread's text.
        if (!cancelled)
            message = t.errorText;
        qCDebug(lcFilter, "PUI.load.9b\n");
    }

    // Done on success, failure and cancel alike, so the thread object does not hold a whole image
    // until the next load.
    t.documents.clear();
    t.sourceLab = DataStorage::PixelPlane();
    t.original = DataStorage::PixelPlane();
    t.manager = nullptr;
    SetUiEnabled(true, true);
    if (const ToolEntry* slot = activeSlot()) {
        if (auto* selection = qobject_cast<AbstractSelectionTool*>(slot->toolObject)) {
            // The shape starts over on the new document.
            QPointer<AbstractSelectionTool> tool(selection);
            // The timer fires after this slot has returned, and the tool may be gone by then; the
            // QPointer turns null in that case.
            QTimer::singleShot(0, this, [this, tool] {
                if (!tool || closing)
                    return;
                ui->mainView->SetTool(nullptr);
                ui->mainView->SetTool(tool.data());
            });
        }
    }
    // The box comes last because it runs its own event loop: by now the thread's fields are
    // cleared and the window is enabled again.
    if (!message.isEmpty())
        QMessageBox::information(this, MessageBoxTitle(), message, QMessageBox::Ok);
    qCDebug(lcFilter, "%s", finalTrace);
}

void PluginUI::saveFinishEvent()
{
    if (closing)
        return;
    ui->mainView->SetProgressWidget(nullptr, 1000);
    FileSaveThread& t = *saveThread;
    const char* finalTrace = "save thread failed.\n";
    if (t.saved && !t.progress().cancel.load()) {
        // The document is marked as saved under its current name, not under the name just written
        // to.
        workspace_->SetSaved(hostFileName);
        finalTrace = "save thread completed.\n";
    } else if (!t.progress().cancel.load() && t.manager) {
        // One box: the file and the reason (under the library's words for
        // a failed save, which the catalogues translate).
        const QString path = t.options ? t.options->fileName : QString();
        // The text needs the request's file name and the manager's error, so the box has to come
        // before both are dropped below.
        QMessageBox::information(this, MessageBoxTitle(),
                                 SaveFailureText(tr2("Adj_LUTedit_UIClass", "Error during saving of file"), path,
                                                 t.manager->ErrorText()),
                                 QMessageBox::Ok);
    }
    t.options.reset();
    t.manager = nullptr;
    SetUiEnabled(true, true);
    qCDebug(lcFilter, "%s", finalTrace);
}

// ---------------------------------------------------------------------------
// Project parameters

void PluginUI::storeProjectParams(Document::DocumentList& list)
{
    // Writes the colours, the run parameters, the tool parameters and the background settings into
    // one section of the list's metadata, a subsection for each. restoreProjectParams reads the
    // same names, so a renamed key must change in both.
    if (!list.metadata)
        list.metadata = Document::MetaData::ptr_t(new Document::MetaData);
    Document::MetaData& meta = *list.metadata.detach();
    Document::MetaDataSection::ptr_t& sectionSlot = meta.GetSectionForWrite(kProjectSection);
    if (!sectionSlot)
        return;
    Document::MetaDataSection& section = *sectionSlot.detach();

    for (bool keep : {true, false}) {
        const char* name = keep ? "KeepColors" : "DropColors";
        if (colorTree(keep)->topLevelItemCount() == 0) {
            // An empty list takes its old subsection out; otherwise colours kept from an earlier
            // save would come back on loading.
            section.RemoveSubsection(name);
            continue;
        }
        QStringList keys;
        QVariantList values;
        writeColorRecord(keys, values, keep);
        Document::MetaDataSection::ptr_t& colours = section.GetSubsectionForWrite(name);
        if (!colours)
            continue;
        // Only the colours and their check marks: a project keeps no
        // transition or weight columns.
        for (int i = 0; i < 2 && i < keys.size() && i < values.size(); ++i)
            colours.detach()->SetValue(keys[i].toUtf8().constData(), values[i]);
    }

    // Brings the records up to date with the panel first, so that the values on screen are the
    // ones stored.
    readRunParameters();
    if (Document::MetaDataSection::ptr_t& params = section.GetSubsectionForWrite("Params")) {
        QStringList keys;
        QVariantList values;
        step1Params().ToLists(keys, values);
        QStringList keys2;
        QVariantList values2;
        step2Params().ToLists(keys2, values2);
        // Both steps go into one flat subsection, so their keys must differ: with a name used
        // twice, step 2's value would overwrite step 1's.
        keys += keys2;
        values += values2;
        for (int i = 0; i < keys.size() && i < values.size(); ++i)
            params.detach()->SetValue(keys[i].toUtf8().constData(), values[i]);
    }

    if (Document::MetaDataSection::ptr_t& tools = section.GetSubsectionForWrite("ToolParams")) {
        for (ToolTable& table : tables) {
            for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
                ToolEntry& e = table.entries[s];
                if (!e.toolObject || e.params.isEmpty())
                    continue;
                // Works on a copy, so saving leaves the slot's own map as it was. For an active
                // slot the tool holds newer values than the map, and these are read into the copy.
                ToolParameters copy = e.params;
                if (e.active) {
                    // One tool object can serve several modes, so the mode is set before its
                    // parameters are read.
                    e.toolObject->toolType = e.modeId;
                    e.toolObject->getToolParameters(copy);
                }
                // The slot with modeId 3 is stored as "Tool_3". Slots with equal ids in the two
                // tables write to the same subsection, the later one over the earlier.
                const QByteArray name = QStringLiteral("Tool_%1").arg(e.modeId).toUtf8();
                Document::MetaDataSection::ptr_t& slot = tools.detach()->GetSubsectionForWrite(name.constData());
                if (!slot)
                    continue;
                for (auto it = copy.cbegin(); it != copy.cend(); ++it)
                    slot.detach()->SetValue(it.key().toUtf8().constData(), it.value());
            }
        }
    }

    if (Document::MetaDataSection::ptr_t& back = section.GetSubsectionForWrite("BackParams")) {
        back.detach()->SetValue("backColor", backgroundColor);
        // Modes 2 and 3 are not kept: a project saved in mode 3 stores 0, one saved in mode 1
        // stores 1.
        back.detach()->SetValue("viewMode", viewMode == 2 || viewMode == 3 ? 0 : viewMode);
    }
}

// Each part is optional: what is absent or of the wrong type is passed over without a message. The
// mode and the colour are only set here; loadFinishEvent applies them to the new document
// afterwards.
void PluginUI::restoreProjectParams(const Document::DocumentList& list)
{
    if (!list.metadata)
        return;
    const Document::MetaDataSection* section = list.metadata->GetSection(kProjectSection).get();
    if (!section)
        return;

    const Document::MetaDataSection* keepColors = subsection(*section, "KeepColors");
    const Document::MetaDataSection* dropColors = subsection(*section, "DropColors");
    // With neither list in the project the window's colours are left alone. With only one, the
    // other is read as two invalid values, and so is a stored value of the wrong type.
    if (keepColors || dropColors) {
        const QStringList keys{QLatin1String(kColorKeys[0]), QLatin1String(kColorKeys[1])};
        for (bool keep : {true, false}) {
            const Document::MetaDataSection* colours = keep ? keepColors : dropColors;
            QVariantList values{QVariant(), QVariant()};
            if (colours) {
                const QVariant value = colours->GetValue(kColorKeys[0]);
                const QVariant stats = colours->GetValue(kColorKeys[1]);
                if (value.userType() == QMetaType::QString)
                    values[0] = value;
                if (stats.userType() == QMetaType::QByteArray)
                    values[1] = stats;
            }
            readColorRecord(keys, values, keep);
        }
    }

    if (const Document::MetaDataSection* params = subsection(*section, "Params")) {
        // The panel's values are the base, so a key the project lacks keeps what the panel shows
        // now.
        readRunParameters();
        // The stored values replace the panel's; the records' own rules
        // bring them into range.
        const auto takeStored = [params](const QStringList& keys, QVariantList& values) {
            for (int i = 0; i < keys.size() && i < values.size(); ++i) {
                const QByteArray key = keys[i].toUtf8();
                const QVariant stored = params->GetValue(key.constData());
                // Passing false lets a real that is not finite through to FromLists, while a wrong
                // type is still refused.
                if (params->HasValue(key.constData()) && sameType(stored, values[i], false))
                    values[i] = stored;
            }
        };
        QStringList keys;
        QVariantList values;
        step1Params().ToLists(keys, values);
        takeStored(keys, values);
        step1Params().FromLists(keys, values);
        step2Params().ToLists(keys, values);
        takeStored(keys, values);
        step2Params().FromLists(keys, values);
        // Puts the merged and corrected values back on the panel; without it the next
        // readRunParameters would bring the old ones back.
        showRunParameters();
    }

    if (const Document::MetaDataSection* tools = subsection(*section, "ToolParams"))
        restoreToolParams(*tools);

    if (const Document::MetaDataSection* back = subsection(*section, "BackParams")) {
        if (back->HasValue("backColor")) {
            const QVariant stored = back->GetValue("backColor");
            // A string converts to a colour too, so "#102030" gives red 16, green 32, blue 48;
            // text that names no colour converts to an invalid one and is dropped by the next
            // test.
            const QColor colour = stored.canConvert<QColor>() ? stored.value<QColor>() : QColor();
            if (colour.isValid()) {
                backgroundColor = colour;
                {
                    // Blocked so that setting the button does not run whatever is connected to its
                    // change; the variable and the view-mode button are updated here directly.
                    const QSignalBlocker block(ui->btnPopupColor);
                    ui->btnPopupColor->setQColor(colour);
                }
                if (viewModeButtons[1])
                    setBackgroundBrushes(viewModeButtons[1], colour);
            }
        }
        if (back->HasValue("viewMode")) {
            // A mode stored as text or as a real is ignored, and so are -1 and 4; the present mode
            // then stays.
            const QVariant stored = back->GetValue("viewMode");
            // Only the modes the window has.
            if (stored.userType() == QMetaType::Int && stored.toInt() >= 0 && stored.toInt() <= 3)
                viewMode = stored.toInt();
        }
    }
}

// Works in three passes: the maps take the tools' live values, then the project's values, and at
// last the tools are loaded from the maps again. The middle pass uses the tools to check ranges
// and so overwrites their state, which is why the other two surround it.
void PluginUI::restoreToolParams(const Document::MetaDataSection& toolParams)
{
    // The active slots' tools hold what the user changed since the slot
    // became current: their maps take it first, so that nothing is lost when
    // the tools are set again below.
    for (ToolTable& table : tables)
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
            ToolEntry& e = table.entries[s];
            if (e.active && e.toolObject && !e.params.isEmpty()) {
                e.toolObject->toolType = e.modeId;
                e.toolObject->getToolParameters(e.params);
            }
        }

    for (ToolTable& table : tables) {
        for (int s = 0; s < std::min(table.count, ToolTable::kSlots); ++s) {
            ToolEntry& e = table.entries[s];
            if (!e.toolObject || e.params.isEmpty())
                continue;
            const QByteArray name = QStringLiteral("Tool_%1").arg(e.modeId).toUtf8();
            const Document::MetaDataSection* stored = subsection(toolParams, name.constData());
            if (!stored)
                continue;
            bool changed = false;
            // The loop goes over the slot's own keys, so a key only the file has is never added.
            for (auto it = e.params.begin(); it != e.params.end(); ++it) {
                // The size limit is the tool's, never the file's.
                if (it.key() == QLatin1String("maxSize"))
                    continue;
                const QByteArray key = it.key().toUtf8();
                if (!stored->HasValue(key.constData()))
                    continue;
                const QVariant value = stored->GetValue(key.constData());
                if (!sameType(value, it.value()))
                    continue;
                it.value() = value;
                changed = true;
            }
            if (!changed)
                continue;
            // Through the tool and back: its setters keep each value within
            // the range its panel offers.
            e.toolObject->toolType = e.modeId;
            e.toolObject->setToolParameters(e.params);
            ToolParameters clamped;
            // A value beyond the tool's range comes back corrected: if a tool allows 1 to 100, a
            // stored 900 returns as 100. A key the tool does not report keeps the value from the
            // file.
            e.toolObject->getToolParameters(clamped);
            for (auto it = e.params.begin(); it != e.params.end(); ++it)
                if (clamped.contains(it.key()) && it.key() != QLatin1String("maxSize"))
                    it.value() = clamped.value(it.key());
        }
    }

    // The tools take their active slots' maps again (the pass above may have
    // left another mode's values in a shared tool); the current table's
    // slot last, as the one in use.
    for (ToolTable* table : {&tables[autoMode ? 1 : 0], &tables[autoMode ? 0 : 1]})
        for (int s = 0; s < std::min(table->count, ToolTable::kSlots); ++s) {
            // With autoMode on, tables[1] goes first and tables[0] last; with it off, the other
            // way round. A tool active in both tables so ends up with the values of the table in
            // use.
            ToolEntry& e = table->entries[s];
            if (e.active && e.toolObject && !e.params.isEmpty()) {
                e.toolObject->toolType = e.modeId;
                e.toolObject->setToolParameters(e.params);
            }
        }
}

} // namespace Ilvex
