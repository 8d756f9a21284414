/*
 * Loads and saves project documents on background threads, and decides whether a loaded document
 * is a project by walking its layer tree for reserved layer names. A load runs in strict order:
 * read the file, find the current document, classify it, compare its size with the expected one,
 * then convert the Original layer into the source image. Each step that fails ends the load with
 * loaded still false. Saving is a single manager call whose result is kept in saved.
 */
#include "filter/ui/FileThreads.h"
#include "filter/Logging.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/ui/PluginUI.h"

#include "datastorage/base/jobs/Progress.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace Ilvex {

// ---------------------------------------------------------------------------
// Classification

void ClassifyLayers::Reset()
{
    stop = false;
    visitGroupOnEnter = true;
    topDown = true;
    foregroundId = backgroundId = backgroundColorId = backgroundOriginalId = originalId = 0;
}

void ClassifyLayers::VisitGroup(Document::LayerGroup* group) { (void)group; }

void ClassifyLayers::VisitLayer(Document::Layer* layer) { (void)layer; }

void ClassifyLayers::VisitRasterLayer(Document::Layer* layer)
{
    const QString& name = layer->name;
    const struct {
        const char* name;
        int* id;
    } roles[] = {{kForegroundLayerName, &foregroundId},
                 {kBackgroundLayerName, &backgroundId},
                 {kBackgroundColorLayerName, &backgroundColorId},
                 {kRawBackgroundLayerName, &backgroundOriginalId},
                 {kSourceLayerName, &originalId}};
    // An id still 0 after the walk means that no raster layer bore that name; ClassifyProject
    // relies on this.
    for (const auto& role : roles)
        if (name == QLatin1String(role.name))
            *role.id = layer->id;
}

bool ClassifyProject(Document::DocumentData& document, ClassifyLayers& classifier)
{
    classifier.Reset();
    const Document::MetaDataSection::ptr_t& hints = document.GetMetaDataSection("/TMP/FileHints");
    if (!hints || !hints->HasValue("FileFormat"))
        return false;
    const QString mark = hints->GetValue("FileFormat").toString();
    if (mark != QLatin1String("Ilvex") && mark != QLatin1String("ILV"))
        return false;
    if (document.root)
        document.root->Accept(classifier);
    // The two other roles are optional: a project without a background colour or raw background
    // layer still passes, with those ids at 0.
    if (!classifier.foregroundId || !classifier.backgroundId || !classifier.originalId)
        return false;
    // Reached for accepted projects alone, so a rejected document keeps the layer selection it
    // came with.
    Document::EditState state;
    state.SelectLayer(classifier.originalId);
    document.SetLayerSelection(state);
    return true;
}

// ---------------------------------------------------------------------------
// Load thread

FileLoadThread::FileLoadThread(PluginUI* window)
    : QThread(window), progress_(std::make_unique<DataStorage::ProgressData>())
{
}

// The wait belongs here because run() uses progress_ and the result fields, which are destroyed
// right after this body. It requests no cancellation, so it lasts as long as a running load does.
FileLoadThread::~FileLoadThread()
{
    qCDebug(lcFilter, "~FileLoadThread() exec\n");
    wait();
}

Document::DocumentList::Item* FileLoadThread::currentItem()
{
    // A negative index means the last entry: with three items, -1 gives items[2], while an index
    // of 3 gives null.
    if (documents.current < 0)
        return documents.items.empty() ? nullptr : &documents.items.back();
    return std::size_t(documents.current) < documents.items.size() ? &documents.items[std::size_t(documents.current)]
                                                                   : nullptr;
}

void FileLoadThread::run()
{
    // The object can be started again, so results of an earlier run must not survive into one that
    // fails early.
    isProject = loaded = false;
    errorText.clear();
    sourceLab = DataStorage::PixelPlane();
    original = DataStorage::PixelPlane();
    qCDebug(lcFilter, "FileLoadThread: LoadData() exec\n");
    DataStorage::ProgressStage stage(progress_.get());
    load();
}

void FileLoadThread::setWeight(double weight)
{
    QMutexLocker lock(&progress_->mutex);
    progress_->setStepWeight(weight);
}

void FileLoadThread::load()
{
    setWeight(0.2);
    if (!manager || !dataUtils)
        return;
    if (!manager->Load(path, documents, progress_.get())) {
        errorText = manager->ErrorText();
        return;
    }
    // A cancelled load leaves errorText empty, unlike a failed read.
    if (DataStorage::isCancelled(progress_.get()))
        return;

    Document::DocumentList::Item* item = currentItem();
    const QString notProject =
        QCoreApplication::translate("QObject", "Unknown preset file format, can't get a image info");
    if (!item || !item->document) {
        errorText = notProject;
        return;
    }
    Document::DocumentData& doc = *item->document.detach();
    isProject = ClassifyProject(doc, classifier);
    const Document::Layer::ptr_t& layer = isProject ? doc.FindLayer(classifier.originalId) : Document::Layer::ptr_t();
    const DataStorage::PixelPlane* pixels = layer ? layer->GetPixels() : nullptr;
    // An Original layer that is not the document's image cannot be the
    // algorithm's source: such a file is no project either.
    if (!isProject || !pixels || pixels->size() != doc.size) {
        isProject = false;
        errorText = notProject;
        return;
    }
    // isProject stays true here: an 800x600 project against an expected 1024x768 ends with
    // isProject true, loaded false and an error text.
    if (doc.size != expectedSize) {
        errorText = QCoreApplication::translate("QObject", "This preset file from image with another size");
        return;
    }

    qCDebug(lcFilter, "FileLoadThread: makeSrcLab() exec\n");
    setWeight(0.8);
    original = *pixels;
    // The profile must be set before the conversion below, which takes original as its input.
    original.setProfile(doc.profile);
    loaded = DataUtils::Transcate(original, progress_.get(), sourceLab);
}

// ---------------------------------------------------------------------------
// Save thread

FileSaveThread::FileSaveThread(PluginUI* window)
    : QThread(window), progress_(std::make_unique<DataStorage::ProgressData>())
{
}

FileSaveThread::~FileSaveThread()
{
    qCDebug(lcFilter, "~FileSaveThread() exec\n");
    wait();
}

// A null manager short-circuits to saved = false without a call.
void FileSaveThread::run() { saved = manager && manager->Save(options, progress_.get()); }

} // namespace Ilvex
