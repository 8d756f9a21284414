#include "document/fileformat/framework/InputImage.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/FlaggedFormats.h"
#include "document/fileformat/framework/InputFile.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"
#include "document/layers/Layer.h"
#include "document/layers/MetaData.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/scene/SceneGraph.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

using DataStorage::ChannelType_UInt16;
using DataStorage::ChannelType_UInt8;
using DataStorage::PixelFormat;
using Detail::cSceneGraph;
using Detail::SGValidateNow;

// The pixels of the raster layers of a document.
class RasterLayers : public LayerVisitor {
public:
    void VisitRasterLayer(Layer* layer) override
    {
        if (const DataStorage::PixelPlane* pixels = layer->GetPixels())
            planes.push_back(pixels);
    }
    std::vector<const DataStorage::PixelPlane*> planes;
};

// The formats imgconv reads without an option: the basic raster formats,
// the project format, and RAW by suffix.
std::unique_ptr<FileFormatManager> InputManager(const QString& path)
{
    auto manager = std::make_unique<FileFormatManager>(true, false, RawInputSuffix(path), true, false);
    manager->SetQuiet(true);
    return manager;
}

// Whether the file carried no profile of its own: the reader then gives the
// default of the colour model and says so in the file hints.
bool MissingProfile(const DocumentData& document)
{
    if (!document.profile)
        return true;
    if (!document.metadata)
        return false;
    const MetaDataSection::ptr& hints = document.metadata->GetSection("/TMP/FileHints");
    return hints && hints->GetValue("MissingProfile").toBool();
}

QString OutOfMemory()
{
    return QCoreApplication::translate("FileFormat", "Not enough memory for the image!");
}

// The current document of the file as the manager loads it; null, with the
// reason in why, where the manager refuses the file or finds no document.
const DocumentList::Item* LoadedDocument(FileFormatManager& manager, const QString& path, DocumentList& documents,
                                         QString& why)
{
    if (!manager.Load(path, documents, nullptr)) {
        why = manager.ErrorText();
        return nullptr;
    }
    const DocumentList::Item* item = documents.currentItem();
    if (!item || !item->document) {
        why = QStringLiteral("%1 holds no document").arg(path);
        return nullptr;
    }
    return item;
}

// Whether the picture has an alpha channel of its own. The readers give
// every plane one (opaque where the file has none); the file has one when it
// is not opaque throughout, or when the format's facts count it.
bool HasOwnAlpha(FileFormatBase* format, const QString& path, const DataStorage::PixelPlane& plane)
{
    if (!plane.hasChannel(ChannelId_Alpha))
        return false;
    if (PlaneIsTransparent(plane))
        return true;
    const int model = PlaneColorModel(plane);
    ImageInfo info;
    QFile file(path);
    return format && (model == 1 || model == 2) && format->GetImageInfo(&file, info)
           && info.channels > (model == 1 ? 1 : 3);
}

// The plane's samples as an image (see ReadInputImage); `profile` becomes
// the profile of the image's samples. Grey with alpha goes into red, green
// and blue alike.
QImage ImageOfPlane(DataStorage::PixelPlane& plane, bool alpha, SharedPtr<CMM::cProfile>& profile, bool& gray)
{
    const int model = PlaneColorModel(plane);
    const bool wide = plane.colorChannelType() != ChannelType_UInt8;
    const DataStorage::ChannelType type = wide ? ChannelType_UInt16 : ChannelType_UInt8;
    const int w = plane.width(), h = plane.height();
    gray = model == 1;
    if (model == 1 && !alpha) {
        QImage image(w, h, wide ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
        if (!image.isNull())
            DataStorage::tGetData(plane, plane.rect(), image.bits(), unsigned(image.bytesPerLine()),
                                  PixelFormat({ChannelId_Gray}, type));
        return image;
    }
    if (model == 1 || model == 2) {
        QImage image(w, h, wide ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                : (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888));
        if (image.isNull())
            return image;
        if (model == 2) {
            // A missing alpha reads as opaque.
            DataStorage::tGetData(plane, plane.rect(), image.bits(), unsigned(image.bytesPerLine()),
                                  PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, type));
        } else {
            // Grey and alpha pairs at the start of each row, spread from the
            // row's end backwards into grey, grey, grey, alpha.
            DataStorage::tGetData(plane, plane.rect(), image.bits(), unsigned(image.bytesPerLine()),
                                  PixelFormat({ChannelId_Gray, ChannelId_Alpha}, type));
            for (int y = 0; y < h; ++y) {
                const auto spread = [w](auto* row) {
                    for (int x = w - 1; x >= 0; --x) {
                        const auto g = row[2 * x], a = row[2 * x + 1];
                        row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = g;
                        row[4 * x + 3] = a;
                    }
                };
                if (wide)
                    spread(reinterpret_cast<quint16*>(image.scanLine(y)));
                else
                    spread(image.scanLine(y));
            }
        }
        if (!wide)
            image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        return image;
    }
    // A palette is expanded with the file's profile kept; CMYK and Lab (and
    // whatever else) become sRGB through the colour engine.
    QImage image;
    const SharedPtr<CMM::cProfile> srgb = CMM::CreateSRGBProfile();
    plane.setProfile(profile);
    DataStorage::planeToImage(image, srgb, plane, true);
    if (model != 5)
        profile = srgb;
    return image;
}

// The picture of a document's plane (ImageOfPlane), the plane's samples in
// profile; facts.profile becomes the profile of the picture's samples, none
// where the file had none and the samples stayed as read. A null picture,
// with OutOfMemory() in why, where its memory could not be had.
QImage PictureOfDocument(DataStorage::PixelPlane& plane, bool alpha, const DocumentData& document,
                         SharedPtr<CMM::cProfile> profile, InputImageFacts& facts, QString& why)
{
    const bool missing = MissingProfile(document);
    const SharedPtr<CMM::cProfile> own = profile;
    QImage image = ImageOfPlane(plane, alpha, profile, facts.gray);
    if (image.isNull()) {
        why = OutOfMemory();
        return image;
    }
    // Samples turned into sRGB are in sRGB, whatever the file had; the
    // file's own stay beside them, for a program that keeps CMYK or Lab.
    facts.profile = (profile != own || !missing) ? profile : SharedPtr<CMM::cProfile>();
    if (const int model = PlaneColorModel(plane); model == ColorSpace_CMYK || model == ColorSpace_LAB) {
        facts.samples = std::move(plane);
        facts.samplesProfile = own;
    }
    return image;
}

// Whether the file is one for the SVG reader: by its name, or by an "svg"
// element among its first bytes (of 8- or 16-bit text).
bool IsSvgInput(const QString& path, QFile& file)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        return true;
    return SvgElementInHead(file);
}

// The composite of the SVG file, read as imgconv --svg reads it.
QImage ReadSvg(const QString& path, QString& why, InputImageFacts& facts)
{
    FileFormatManager manager(false, false, false, false, false);
    manager.RegisterFormats(false, false, false, false, false, true, false, false);
    manager.SetQuiet(true);
    DocumentList documents;
    const DocumentList::Item* item = LoadedDocument(manager, path, documents, why);
    if (!item)
        return QImage();
    DataStorage::PixelPlane plane;
    if (!DocumentComposite(item->document, plane, &why))
        return QImage();
    return PictureOfDocument(plane, plane.hasChannel(ChannelId_Alpha), *item->document, item->document->profile,
                             facts, why);
}

// What Qt's readers make of the open file, from its start.
QImage ReadWithQt(QFile& file, QString& why)
{
    file.seek(0);
    QImageReader reader(&file);
    QImage image = reader.read();
    if (image.isNull())
        why = reader.errorString();
    return image;
}

} // namespace

namespace {

bool CompositeOf(cSceneGraph& graph, const DocumentData::ptr_t& document, DataStorage::PixelPlane& plane)
{
    graph.SyncDocument(document, 0, {}, 1);
    graph.Validate(SGValidateNow);
    // Layers that make no node (an empty group, nothing at all) leave the
    // graph empty: the picture is the document's size, all transparent.
    if (graph.GetState() == cSceneGraph::StateEmpty && document->size.width > 0 && document->size.height > 0) {
        plane = DataStorage::PixelPlane(document->channelSet & 0x3fffe, document->channelType, document->size,
                                        document->profile);
        return true;
    }
    DataStorage::DataPyramid& shown = graph.GetCompositePyramid();
    if (!graph.IsValidated() || shown.levelCount() < 1)
        return false;
    const DataStorage::DataPyramidLevel& level = shown.level(0);
    plane = DataStorage::PixelPlane(document->channelSet & 0x3fffe, document->channelType,
                                    ISize(level.width(), level.height()), document->profile);
    plane.convertFromLevel(level, level.rect(), IPoint(0, 0));
    return true;
}

} // namespace

bool DocumentComposite(const DocumentData::ptr_t& document, DataStorage::PixelPlane& plane, QString* why)
{
    // The composite of a large document can ask for more memory than there
    // is: that is said in words (CaughtExceptionText), as a reader says it,
    // instead of ending the program.
    bool made = false;
    try {
        cSceneGraph graph(QThread::NormalPriority, false);
        graph.SetSinglePass(true);
        try {
            made = CompositeOf(graph, document, plane);
        } catch (...) {
            graph.StopThread();
            throw;
        }
        graph.StopThread();
    } catch (...) {
        plane = DataStorage::PixelPlane();
        if (why)
            *why = CaughtExceptionText();
        return false;
    }
    if (!made && why)
        *why = QStringLiteral("the scene graph gave no picture");
    return made;
}

bool RawInputSuffix(const QString& path)
{
    FileFormatLibRaw raw;
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& extension : FilterExtensions(QString::fromUtf8(raw.GetFilter())))
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

FileFormatBase* ContentFormat(FileFormatManager& manager, const QString& path)
{
    for (FileFormatBase* format : manager.Formats()) {
        QFile file(path);
        if (format->CheckFile(&file))
            return format;
    }
    return nullptr;
}

bool FlatPlaneOf(FileFormatManager& manager, const QString& path, const DocumentData& document,
                 DataStorage::PixelPlane& plane, SharedPtr<CMM::cProfile>& profile, QString& why)
{
    FileFormatBase* source = ContentFormat(manager, path);
    profile = document.profile;
    if (source && source->GetFormatId() == FormatId_Native) {
        // A project flattens to its composite.
        QFile file(path);
        MetaData::ptr_t none;
        source->SetErrorText(QString());
        if (source->LoadPlane(&file, plane, profile, none, nullptr, nullptr))
            return true;
        why = source->ErrorText().isEmpty() ? QCoreApplication::translate("FileFormat", "Read error!")
                                            : source->ErrorText();
        return false;
    }
    RasterLayers layers;
    if (document.root)
        document.root->Accept(layers);
    if (layers.planes.size() != 1) {
        why = QStringLiteral("%1 holds %2 raster layers; only one can be converted").arg(path).arg(layers.planes.size());
        return false;
    }
    plane = *layers.planes[0];
    return true;
}

QImage ReadInputImage(const QString& path, QString& why)
{
    InputImageFacts facts;
    return ReadInputImage(path, why, facts, 0);
}

QImage ReadInputImage(const QString& path, QString& why, InputImageFacts& facts, int headBytes)
{
    facts = InputImageFacts();
    QFile file(path);
    if (!OpenInput(file, why))
        return QImage();
    if (headBytes > 0)
        facts.head = file.peek(headBytes);
    const std::unique_ptr<FileFormatManager> manager = InputManager(path);
    if (FileFormatBase* format = ContentFormat(*manager, path)) {
        // A file a format of the library claims is that format's to read or
        // refuse, as imgconv reads it; Qt's readers never get a second try.
        file.close();
        DocumentList documents;
        const DocumentList::Item* item = LoadedDocument(*manager, path, documents, why);
        if (!item)
            return QImage();
        DataStorage::PixelPlane plane;
        SharedPtr<CMM::cProfile> profile;
        if (!FlatPlaneOf(*manager, path, *item->document, plane, profile, why))
            return QImage();
        return PictureOfDocument(plane, HasOwnAlpha(format, path, plane), *item->document, profile, facts, why);
    }
    if (IsSvgInput(path, file)) {
        file.close();
        return ReadSvg(path, why, facts);
    }
    QImage image = ReadWithQt(file, why);
    if (image.isNull()) {
        // Read by nothing: refused in imgconv's words, not in Qt's.
        DocumentList documents;
        if (!manager->Load(path, documents, nullptr) && !manager->ErrorText().isEmpty())
            why = manager->ErrorText();
        // A file of a format imgconv reads only with its option is named
        // as imgconv names it, with the option that reads it there.
        if (const FlaggedFormat* flagged = FlaggedFormatReading(path))
            why = QStringLiteral("%1 is %2: this program does not read it (imgconv does with %3)")
                      .arg(path, QLatin1String(flagged->kind), QLatin1String(flagged->flag));
    }
    facts.gray = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    return image;
}

QImage ReadInputLabels(const QString& path, QString& why)
{
    QFile file(path);
    if (!OpenInput(file, why))
        return QImage();
    return ReadWithQt(file, why);
}

} // namespace Ilvex::Document::FileFormat
