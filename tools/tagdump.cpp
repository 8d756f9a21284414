// Prints the metadata tree read from a TIFF file or a raw EXIF block and the
// file's image directory list; with --orient, writes the image of FILE (read
// by the program's own formats: TIFF, PNG, JPEG, BMP, TGA, WebP) turned by a
// TIFF/EXIF orientation into a PNG:
//   tagdump FILE [--exif] [--orient N OUT.png]
// --exif reads FILE as a raw EXIF block (a leading "Exif\0\0" is skipped);
// without it a file that does not start with a TIFF header is read as one
// too. A file that is neither (no tag found) fails with exit code 1, unless
// --orient only wants its picture. The picture is written through the one safe save.

#include "ToolArgs.h"
#include "ToolInput.h"
#include "ToolOutput.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/metadata/ExifBlob.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/metadata/ImageDirectoryList.h"
#include "document/fileformat/metadata/TagsFileStruct.h"
#include "document/layers/Layer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

void usage(std::FILE* to)
{
    std::fprintf(to, "usage: tagdump FILE [--exif] [--orient N OUT.png]\n");
}

int fail(const QString& message)
{
    std::fprintf(stderr, "tagdump: %s\n", qPrintable(message));
    return 1;
}

QString Show(const QVariant& v)
{
    if (v.userType() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        return QStringLiteral("bytes[%1] %2").arg(b.size()).arg(QString::fromLatin1(b.left(32).toHex(' ')));
    }
    if (v.userType() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant& e : v.toList())
            parts << Show(e);
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return v.toString();
}

void Print(QTextStream& out, const ContainerNodePtr& c, int depth)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    out << indent << "[" << c->name;
    for (auto it = c->attributes.begin(); it != c->attributes.end(); ++it)
        out << " " << it.key() << "=" << it.value().toString();
    out << "]\n";
    for (const DataNodePtr& d : c->data) {
        out << indent << "  " << d->name;
        for (auto it = d->attributes.begin(); it != d->attributes.end(); ++it)
            out << " " << it.key() << "=" << it.value().toString();
        out << ":";
        for (const QVariant& v : d->values)
            out << " " << Show(v);
        out << "\n";
    }
    for (const ContainerNodePtr& child : c->containers)
        Print(out, child, depth + 1);
}

// Whether any section of the tree holds a value.
bool HasData(const ContainerNodePtr& c)
{
    if (!c->data.empty())
        return true;
    for (const ContainerNodePtr& child : c->containers)
        if (HasData(child))
            return true;
    return false;
}

// The pixels of the raster layers of a document.
class RasterLayers : public Document::LayerVisitor {
public:
    void VisitRasterLayer(Document::Layer* layer) override
    {
        if (const DataStorage::PixelPlane* pixels = layer->GetPixels())
            planes.push_back(pixels);
    }
    std::vector<const DataStorage::PixelPlane*> planes;
};

// The picture of a flat image file, loaded as the program loads it (the
// format found by content, TIFF among them); null with the reason in error.
QImage LoadPicture(const QString& path, QString& error)
{
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    Document::DocumentList documents;
    if (!manager.Load(path, documents, nullptr)) {
        error = manager.ErrorText();
        return {};
    }
    const Document::DocumentList::Item* item = documents.currentItem();
    RasterLayers layers;
    if (item && item->document && item->document->root)
        item->document->root->Accept(layers);
    if (layers.planes.size() != 1) {
        error = QStringLiteral("%1 raster layers").arg(layers.planes.size());
        return {};
    }
    QImage image;
    // Grey and palette planes keep their values (a grey ramp, a palette);
    // colour planes come in sRGB.
    DataStorage::planeToImage(image, ProfileRef(), *layers.planes[0], false);
    if (image.isNull())
        error = QStringLiteral("an empty image");
    return image;
}

// The image as red, green and blue 8-bit channels, turned, and back.
QImage Turn(const QImage& source, int orientation)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width(), h = image.height();
    DataStorage::PixelPlane plane(1u << ChannelId_Red | 1u << ChannelId_Green | 1u << ChannelId_Blue,
                                  DataStorage::ChannelType_UInt8, ISize(w, h));
    std::vector<std::uint8_t> samples(std::size_t(w) * std::size_t(h));
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                samples[std::size_t(y) * std::size_t(w) + std::size_t(x)] = image.constScanLine(y)[x * 3 + c];
        DataStorage::setData(*plane.channelForWrite(ids[c]), plane.rect(), samples.data(), unsigned(w));
    }
    ApplyExifOrientation(plane, std::uint16_t(orientation));
    QImage out(plane.width(), plane.height(), QImage::Format_RGB888);
    samples.resize(std::size_t(plane.width()) * std::size_t(plane.height()));
    for (int c = 0; c < 3; ++c) {
        DataStorage::getData(*plane.channel(ids[c]), plane.rect(), samples.data(), unsigned(plane.width()));
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                out.scanLine(y)[x * 3 + c] = samples[std::size_t(y) * std::size_t(out.width()) + std::size_t(x)];
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = usageRequested(argc, argv, usage))
        return *code;
    QCoreApplication app(argc, argv);
    ToolArgs args;
    if (const auto code = startTool({"--orient"}, usage, fail, args, {"--exif"}))
        return *code;
    const bool orient = args.values.contains("--orient");
    if (args.files.size() != (orient ? 2 : 1))
        return fail(orient ? QStringLiteral("FILE and OUT.png are needed") : QStringLiteral("one FILE is needed"));
    if (orient)
        if (const QString refused = OutputsRefusal({args.files.at(1)}); !refused.isEmpty())
            return fail(refused);
    QFile file(args.files.front());
    if (QString why; !openToolInput(file, why))
        return fail(why.startsWith(args.files.front()) ? why : QStringLiteral("%1: %2").arg(args.files.front(), why));
    QByteArray bytes = file.readAll();

    QTextStream out(stdout);
    const bool tiff = bytes.startsWith("II*\0") || bytes.startsWith(QByteArray("MM\0*", 4));
    if (args.flags.contains("--exif") || !tiff) {
        const ContainerNodePtr root = ParseExifBlob(bytes.constData(), std::uint32_t(bytes.size()));
        // Not an EXIF block either: an empty tree would pass for one without tags. The picture of
        // another image file can still be turned.
        if (!HasData(root)) {
            if (!orient)
                return fail(QStringLiteral("%1 is not a TIFF file or EXIF block").arg(args.files.front()));
        } else {
            Print(out, root, 0);
        }
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
        ContainerNodePtr root = MakeNamedContainerNode("/");
        if (!tags.ReadDirectories(root))
            return fail(QStringLiteral("no TIFF header"));
        Print(out, root, 0);
        out << "images:\n";
        for (const ImageDirectoryInfo& i : ListImageDirectories(tags, root))
            out << "  " << i.path << " page " << i.page << " " << i.width << "x" << i.height << " compression "
                << i.compression << " kind " << i.kind << " offset " << i.offset << "\n";
    }
    out.flush();

    if (orient) {
        bool ok = false;
        const int n = args.value("--orient").toInt(&ok);
        if (!ok || n < 0 || n > 65535)
            return fail(QStringLiteral("bad --orient value"));
        QString error;
        const QImage image = LoadPicture(args.files.front(), error);
        if (image.isNull())
            return fail(QStringLiteral("cannot read the image of %1: %2").arg(args.files.front(), error));
        if (const QString written = saveToolImage(Turn(image, n), args.files.at(1), "PNG"); !written.isEmpty())
            return fail(written);
    }
    return 0;
}
