#pragma once

// The main window's project load and save threads. The window creates both
// at construction and connects their finished() signals queued; it fills a
// thread's fields, starts it, and reads the fields again only in its finish
// slot, after the thread has ended.

#include "datastorage/base/Rect.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentList.h"

#include <QString>
#include <QThread>

#include <memory>

namespace Ilvex {

class DataUtils;
class PluginUI;

namespace DataStorage {
class ProgressData;
} // namespace DataStorage

namespace Document {
class DocumentData;
namespace FileFormat {
class FileFormatManager;
} // namespace FileFormat
} // namespace Document

// Finds the working layers of a project by their reserved names: raster
// layers only, the layer visited last winning when two bear one name.
class ClassifyLayers : public Document::LayerVisitor
{
public:
    ClassifyLayers() : Document::LayerVisitor(true, true) {}

    // Back to the start of a classification: flags and ids.
    void Reset();

    void VisitGroup(Document::LayerGroup* group) override;
    void VisitRasterLayer(Document::Layer* layer) override;
    void VisitLayer(Document::Layer* layer) override;

    int foregroundId = 0;
    int backgroundId = 0;
    int backgroundColorId = 0;
    int backgroundOriginalId = 0;
    int originalId = 0;
};

// Whether the document is a project: the native reader's mark in
// "/TMP/FileHints" and the Foreground, Background and Original layers. The
// classifier is reset and, for a marked document, walks its layer tree; a
// project's layer selection becomes its Original layer.
bool ClassifyProject(Document::DocumentData& document, ClassifyLayers& classifier);

// What the window keeps of the project last loaded.
struct ProjectState
{
    // The metadata of the loaded current document; null until a load.
    Document::MetaData::ptr_t documentMeta;
};

class FileLoadThread : public QThread
{
    Q_OBJECT

public:
    explicit FileLoadThread(PluginUI* window);
    ~FileLoadThread() override;

    DataStorage::ProgressData& progress() const { return *progress_; }

    // Set by the window before a start.
    QString path;
    Document::FileFormat::FileFormatManager* manager = nullptr;
    DataUtils* dataUtils = nullptr;
    // The size of the document open in the window: a project of another
    // size is refused.
    ISize expectedSize{0, 0};

    // Results, read by the window after the thread ended.
    Document::DocumentList documents;
    ClassifyLayers classifier;
    bool isProject = false;
    bool loaded = false;
    QString errorText;
    // The algorithm's source image made from the project's Original layer;
    // it replaces the window's only when the load is taken.
    DataStorage::PixelPlane sourceLab;
    // The Original layer's pixels with the document's profile.
    DataStorage::PixelPlane original;

    // The current document of documents (its current index, or the last
    // entry), or null.
    Document::DocumentList::Item* currentItem();

protected:
    void run() override;

private:
    void load();
    void setWeight(double weight);

    std::unique_ptr<DataStorage::ProgressData> progress_;
};

class FileSaveThread : public QThread
{
    Q_OBJECT

public:
    explicit FileSaveThread(PluginUI* window);
    ~FileSaveThread() override;

    DataStorage::ProgressData& progress() const { return *progress_; }

    Document::FileFormat::FileFormatManager* manager = nullptr;
    Document::FileFormat::SaveOptionsRef options;
    bool saved = false;

protected:
    void run() override;

private:
    std::unique_ptr<DataStorage::ProgressData> progress_;
};

} // namespace Ilvex
