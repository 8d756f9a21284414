// Composes images as raster layers of one document through the scene graph,
// as a workspace shows it, and writes one level of the result.
//
//   compose OUT.png BOTTOM.png[:MODE[:OPACITY]] ... TOP.png[:MODE[:OPACITY]] [--level N]
//           [--thumbs DIR]
//
// See usage() for the details.

#include "ToolApplication.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/combine/BlendModeTable.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/scene/SceneGraph.h"
#include "document/scene/ThumbnailThread.h"
#include "document/scene/nodes/BaseNode.h"
#include "datastorage/pyramid/PyramidCache.h"

#include "ToolArgs.h"
#include "ToolImages.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;
using namespace Ilvex::Document::Detail;

namespace {

constexpr int ExitError = 2;
constexpr std::uint32_t kRgbaChannels = 0x201cu; // Red, Green, Blue, Alpha
const ChannelId kComponents[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};

// The modes a raster layer can take, as stored ("ColorBurn"). Pass Through
// is a group's mode: a raster layer under it would draw nothing.
QStringList layerModeNames()
{
    QStringList names;
    const sBlendModeInfo* table = BlendModeTable();
    for (int i = 0; i < BlendModeCount; ++i)
        if (table[i].id != blendModeInt(BlendModeId::PassThrough))
            names << LayerCombiner::GetModeName(table[i].id);
    return names;
}

// The names joined by ", " into lines of at most width characters, each
// indented by indent blanks and ending in a newline.
QString wrapped(const QStringList& names, int indent, int width)
{
    QString text, line;
    for (int i = 0; i < names.size(); ++i) {
        const QString item = names[i] + (i + 1 < names.size() ? QStringLiteral(",") : QString());
        if (!line.isEmpty() && indent + line.size() + 1 + item.size() > width) {
            text += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + item;
    }
    if (!line.isEmpty())
        text += QString(indent, QLatin1Char(' ')) + line + QLatin1Char('\n');
    return text;
}

void usage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: compose OUT BOTTOM[:MODE[:OPACITY]] ... TOP[:MODE[:OPACITY]] [--level N]\n"
                 "               [--thumbs DIR]\n"
                 "\n"
                 "Makes an 8-bit RGB document with alpha of the images (as imgconv reads them),\n"
                 "one raster layer each, the first image at the bottom, renders it through\n"
                 "the scene graph and writes the result to OUT as an 8-bit RGBA PNG\n"
                 "(straight, not premultiplied, alpha). The document starts transparent.\n"
                 "\n"
                 "The document takes the size of the bottom image; every image is placed at\n"
                 "the top-left corner, and what lies outside the document is cut off.\n"
                 "\n"
                 "  MODE      the layer's blend mode by its stored name (default Normal):\n"
                 "%s"
                 "  OPACITY   the layer's opacity in percent, 0 to 100 (default 100)\n"
                 "  --level N the pyramid level to write: 0 (default) is full size, each\n"
                 "            further level half the size of the one before, reduced from\n"
                 "            the full-size result; the last is the first whose sides are\n"
                 "            at most about 512 pixels, so a document up to 512 pixels\n"
                 "            has level 0 only\n"
                 "  --thumbs DIR also write the thumbnails (at most 256 pixels a side) of the\n"
                 "            document, DIR/document.png, and of each layer,\n"
                 "            DIR/layer-1.png (the bottom) and up, as the layers panel\n"
                 "            shows them; DIR must exist\n"
                 "\n"
                 "Exit code 2 on any error, with the reason on standard error.\n",
                 qPrintable(wrapped(layerModeNames(), 12, 78)));
}

int fail(const QString& message)
{
    std::fprintf(stderr, "compose: %s\n", qPrintable(message));
    return ExitError;
}

struct LayerEntry {
    QString path;
    int mode = blendModeInt(BlendModeId::Normal);
    float opacity = 1.0f;
    QImage image; // RGBA8888, straight alpha
};

// "PATH[:MODE[:OPACITY]]": the mode and opacity are taken from the end, so a
// path may hold colons of its own only when both are given.
bool parseLayer(const QString& text, LayerEntry& entry, QString& error)
{
    QStringList parts = text.split(QLatin1Char(':'));
    QString modeText, opacityText;
    bool hasOpacity = false;
    const QStringList modes = layerModeNames();
    // Decide from the right which fields are there: an opacity needs a mode
    // before it; a lone trailing field is a mode.
    if (parts.size() >= 3) {
        opacityText = parts.takeLast();
        hasOpacity = true;
        modeText = parts.takeLast();
    } else if (parts.size() == 2) {
        modeText = parts.takeLast();
    }
    entry.path = parts.join(QLatin1Char(':'));
    if (entry.path.isEmpty()) {
        error = QStringLiteral("'%1': no image file").arg(text);
        return false;
    }
    if (!modeText.isEmpty()) {
        if (!modes.contains(modeText)) {
            error = QStringLiteral("'%1': unknown blend mode '%2'; valid modes: %3")
                        .arg(text, modeText, modes.join(QStringLiteral(", ")));
            return false;
        }
        entry.mode = LayerCombiner::GetModeByName(modeText);
    }
    if (hasOpacity) {
        bool ok = false;
        const double percent = opacityText.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(percent) || percent < 0 || percent > 100) {
            error = QStringLiteral("'%1': bad opacity '%2': expected a percentage from 0 to 100")
                        .arg(text, opacityText);
            return false;
        }
        entry.opacity = float(percent / 100.0);
    }
    return true;
}

// The image's pixels as the layer's plane of the document's channels.
PixelPlane::ptr_t planeOf(const QImage& image)
{
    const int w = image.width(), h = image.height();
    PixelPlane::ptr_t plane(new PixelPlane(kRgbaChannels, ChannelType_UInt8, ISize(w, h)));
    std::vector<std::uint8_t> samples(size_t(w) * h);
    for (int c = 0; c < 4; ++c) {
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = image.constScanLine(y);
            for (int x = 0; x < w; ++x)
                samples[size_t(y) * w + x] = row[size_t(x) * 4 + c];
        }
        setData(*plane->channelForWrite(kComponents[c]), IRect(0, 0, w, h), samples.data(), unsigned(w));
    }
    return plane;
}

// The level's colour and alpha as an RGBA8888 image. The pyramid holds
// straight colour beside the alpha, as the QImage format does.
QImage imageOf(const DataPyramidLevel& level)
{
    const int w = level.width(), h = level.height();
    QImage image(w, h, QImage::Format_RGBA8888);
    if (image.isNull())
        return image;
    std::vector<std::uint8_t> samples(size_t(w) * h);
    for (int c = 0; c < 4; ++c) {
        const DataChannel* channel = level.channelIn(level.rect(), kComponents[c]);
        if (!channel)
            return QImage();
        getData(*channel, level.rect(), samples.data(), unsigned(w));
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[size_t(x) * 4 + c] = samples[size_t(y) * w + x];
        }
    }
    return image;
}

// Takes the images the thumbnail job hands back (on this thread, while the
// job waits).
class ThumbnailSink : public QObject {
    Q_OBJECT

public:
    std::vector<std::pair<QString, QImage>> images;

public slots:
    void SignalFromThumbnailThread(int, const void* userData)
    {
        const auto* job = static_cast<const ThumbnailThread::Job*>(userData);
        images.emplace_back(job->key, job->image);
    }
};

// The document's and each layer's thumbnail through the thumbnail job, as a
// workspace makes them, written as DIR/document.png and DIR/layer-N.png.
QString writeThumbnails(const QString& dir, const DocumentData::ptr_t& doc, const cSceneGraph& graph)
{
    ThumbnailSink sink;
    ThumbnailThread thumbs;
    thumbs.StartThread(&sink, SLOT(SignalFromThumbnailThread(int, const void*)), true, QThread::NormalPriority);
    auto post = [&](QObject* object, int id, const PixelPlane& source, const IPoint& offset, const QString& key) {
        ThumbnailThread::Job job;
        job.kind = 0;
        job.document = doc.get();
        job.id = id;
        job.object = object;
        job.source = source;
        job.offset = offset;
        job.key = key;
        job.documentSize = doc->size;
        thumbs.LockedCall(&job);
    };
    post(doc.get(), 0, graph.CompositeThumbnailPlane(), IPoint(0, 0), QStringLiteral("document"));
    // Children are listed top first.
    const auto& children = doc->root->children;
    for (size_t i = 0; i < children.size(); ++i) {
        Layer* layer = children[children.size() - 1 - i].get();
        const PixelPlane* pixels = layer->GetPixels();
        post(layer, layer->id, pixels ? *pixels : PixelPlane(),
             IPoint(int(std::floor(layer->position.x)), int(std::floor(layer->position.y))),
             QStringLiteral("layer-%1").arg(i + 1));
    }
    const size_t wanted = children.size() + 1;
    QElapsedTimer timer;
    timer.start();
    while (sink.images.size() < wanted && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thumbs.StopThread();
    if (sink.images.size() < wanted)
        return QStringLiteral("the thumbnails did not arrive");
    for (const auto& [key, image] : sink.images) {
        const QString error = ToolImages::writeImage(image, QDir(dir).filePath(key + QStringLiteral(".png")));
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    // A GUI application on the offscreen platform: an SVG's text is laid out
    // with the font database, as imgconv lays it out.
    ToolApplication::Offscreen<QGuiApplication> app(argc, argv);
    ToolArgs parsed;
    if (const auto exitCode = startTool({QStringLiteral("--level"), QStringLiteral("--thumbs")}, usage, fail, parsed))
        return *exitCode;
    if (parsed.files.size() < 2) {
        usage(stderr);
        return fail(QStringLiteral("expected an output file and at least one image"));
    }

    int level = 0;
    if (parsed.values.contains(QStringLiteral("--level"))) {
        bool ok = false;
        level = parsed.value(QStringLiteral("--level")).toInt(&ok);
        if (!ok || level < 0)
            return fail(QStringLiteral("bad level '%1': expected a whole number from 0")
                            .arg(parsed.value(QStringLiteral("--level"))));
    }

    const QString out = parsed.files[0];
    if (!QFileInfo(out).absoluteDir().exists())
        return fail(QStringLiteral("no folder for %1").arg(out));
    QString thumbsDir;
    if (parsed.values.contains(QStringLiteral("--thumbs"))) {
        thumbsDir = parsed.value(QStringLiteral("--thumbs"));
        if (thumbsDir.isEmpty() || !QFileInfo(thumbsDir).isDir())
            return fail(QStringLiteral("no folder %1 for the thumbnails").arg(thumbsDir));
    }

    // The thumbnails are the document's and one per layer given.
    QStringList thumbFiles{QStringLiteral("document.png")};
    for (int i = 1; i < parsed.files.size(); ++i)
        thumbFiles << QStringLiteral("layer-%1.png").arg(i);
    if (QString refused = OutputsRefusal({out}); !refused.isEmpty()
        || !(refused = FolderOutputsRefusal(thumbsDir, thumbFiles)).isEmpty())
        return fail(refused);

    std::vector<LayerEntry> layers(size_t(parsed.files.size() - 1));
    for (size_t i = 0; i < layers.size(); ++i) {
        QString error;
        if (!parseLayer(parsed.files[int(i) + 1], layers[i], error))
            return fail(error);
        const QImage image = ToolImages::readImage(layers[i].path, error);
        if (image.isNull())
            return fail(error);
        layers[i].image = image.convertToFormat(QImage::Format_RGBA8888);
        if (layers[i].image.isNull())
            return fail(QStringLiteral("out of memory reading %1").arg(layers[i].path));
    }

    const ISize size(layers[0].image.width(), layers[0].image.height());
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetChannelType(ChannelType_UInt8);
    doc->SetChannelSet(kRgbaChannels);
    doc->SetSize(size);
    for (const LayerEntry& entry : layers) {
        auto* raster = new RasterLayer;
        Layer::ptr_t layer(raster);
        raster->SetPixels(planeOf(entry.image));
        layer->position = DPoint(0, 0);
        Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
        combiner->SetMode(entry.mode);
        combiner->SetOpacity(entry.opacity);
        layer->combiner = combiner;
        layer->blendChannels = kRgbaChannels;
        // Index 0 is the top of the parent's list: each new layer goes above
        // the ones before it.
        doc->AddLayer(layer, 0, 0, 0);
    }

    // The levels the graph composites: the chain of its compositing cache.
    const PixelFormat format(doc->channelSet & 0x3fffe, doc->channelType);
    const int levels = GPU::PyramidCache(format, doc->size, doc->profile, cBaseNodeSG::CacheLimit).GetLevelCount();
    if (level >= levels)
        return fail(QStringLiteral("level %1 is out of range: a %2 x %3 document has levels 0 to %4")
                        .arg(level)
                        .arg(size.width)
                        .arg(size.height)
                        .arg(levels - 1));

    // The whole document at full size on this thread; the shown pyramid
    // gives the coarser levels from it.
    cSceneGraph graph(QThread::NormalPriority, false);
    graph.SyncDocument(doc, 0, {}, 1);
    graph.Validate(SGValidateNow);
    DataPyramid& shown = graph.GetCompositePyramid();
    if (!graph.IsValidated() || shown.levelCount() <= level) {
        graph.StopThread();
        return fail(QStringLiteral("the scene graph gave no picture"));
    }
    const QImage result = imageOf(shown.level(level));
    if (!thumbsDir.isEmpty()) {
        const QString error = writeThumbnails(thumbsDir, doc, graph);
        if (!error.isEmpty()) {
            graph.StopThread();
            return fail(error);
        }
    }
    graph.StopThread();
    if (result.isNull())
        return fail(QStringLiteral("out of memory"));
    const QString error = ToolImages::writeImage(result, out);
    if (!error.isEmpty())
        return fail(error);
    std::printf("%d layers, level %d: %d x %d\n", int(layers.size()), level, result.width(), result.height());
    return 0;
}

#include "compose.moc"
