// Every raster format read through the format manager, in a program that
// links the file formats, the document model and what lies below them: no
// widget library, no image view, no OpenGL. ImageMagick writes each file
// from one small gradient (the TGA file is written here: ImageMagick's
// writer flips it, as Pillow reads it too); the document the manager makes
// carries its size and, where the format keeps them, its pixels.

#include "fileformat/ImageToolSupport.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace ImageTools;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment("FormatReadersTest"));

constexpr int kWidth = 24;
constexpr int kHeight = 16;
constexpr std::uint32_t kRgb = 0x1C;

// Red along x, green along y, blue constant.
QByteArray gradientRgb()
{
    QByteArray rgb;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            rgb.append(char(x * 10));
            rgb.append(char(y * 15));
            rgb.append(char(128));
        }
    return rgb;
}

// An uncompressed 24-bit TGA file, top row first.
QByteArray gradientTga()
{
    QByteArray tga(18, 0);
    tga[2] = 2;
    tga[12] = char(kWidth);
    tga[14] = char(kHeight);
    tga[16] = 24;
    tga[17] = 0x20;
    const QByteArray rgb = gradientRgb();
    for (int i = 0; i < rgb.size(); i += 3) {
        tga.append(rgb[i + 2]);
        tga.append(rgb[i + 1]);
        tga.append(rgb[i]);
    }
    return tga;
}

// The first layer with pixels of the document's size, top down.
const DataStorage::PixelPlane* fullLayerPixels(const Layer& layer, const ISize& size)
{
    if (const DataStorage::PixelPlane* pixels = layer.GetPixels(); pixels && pixels->size() == size)
        return pixels;
    if (const auto* group = qobject_cast<const LayerGroup*>(&layer))
        for (const Layer::ptr_t& child : group->children)
            if (const DataStorage::PixelPlane* found = child ? fullLayerPixels(*child, size) : nullptr)
                return found;
    return nullptr;
}

struct Case {
    const char* extension;
    // ImageMagick's options (the TGA file is written here).
    QStringList convertOptions;
    // Largest difference of a sample from the gradient; negative: the
    // format keeps no 8-bit pixels to compare (size only).
    int tolerance;
};

TEST(FormatReaders, EveryRasterFormatLoadsThroughTheManager)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/convert")))
        GTEST_SKIP() << "ImageMagick is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("gradient.ppm"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("P6\n") + QByteArray::number(kWidth) + ' ' + QByteArray::number(kHeight) + "\n255\n" +
                gradientRgb());
    }
    const QByteArray expected = gradientRgb();

    const Case cases[] = {
        {"png", {"-define", "png:color-type=2"}, 0},
        {"bmp", {"-type", "TrueColor"}, 0},
        {"tga", {}, 0},
        {"tif", {"-compress", "LZW"}, 0},
        {"webp", {"-define", "webp:lossless=true"}, 0},
        {"psd", {}, 0},
        {"jpg", {"-quality", "95", "-sampling-factor", "1x1"}, 12},
        {"hdr", {}, -1},
    };
    FileFormat::FileFormatManager manager(true, true, true, true, true);
    manager.SetQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const QString path = dir.filePath(QStringLiteral("gradient.") + QLatin1String(c.extension));
        if (QLatin1String(c.extension) == QLatin1String("tga")) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(gradientTga());
        } else {
            RunTool(QStringLiteral("/usr/bin/convert"), QStringList{source} + c.convertOptions + QStringList{path});
        }
        ASSERT_TRUE(QFile::exists(path));

        DocumentList documents;
        ASSERT_TRUE(manager.Load(path, documents, nullptr)) << manager.ErrorText().toStdString();
        const DocumentList::Item* item = documents.currentItem();
        ASSERT_TRUE(item && item->document && item->document->root);
        const DocumentData& doc = *item->document;
        EXPECT_EQ(doc.size, ISize(kWidth, kHeight));
        if (c.tolerance < 0)
            continue;
        const DataStorage::PixelPlane* pixels = fullLayerPixels(*doc.root, doc.size);
        ASSERT_NE(pixels, nullptr);
        const QByteArray got = PlaneBytes(*pixels, kRgb);
        ASSERT_EQ(got.size(), expected.size());
        int worst = 0;
        for (int i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(int(quint8(got[i])) - int(quint8(expected[i]))));
        EXPECT_LE(worst, c.tolerance);
    }
}

} // namespace
