// QImageToPixelPlane: which channels each image format gives and the
// samples that land in them, grey colour tables that are out of order or
// short included.

#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QVector>

#include <cstdint>
#include <functional>
#include <vector>

using namespace Ilvex;
namespace DS = Ilvex::DataStorage;

namespace {

constexpr std::uint32_t bit(int id)
{
    return std::uint32_t(1) << id;
}
constexpr std::uint32_t kBGRA = bit(ChannelId_Blue) | bit(ChannelId_Green) | bit(ChannelId_Red) | bit(ChannelId_Alpha);
constexpr std::uint32_t kGrayA = bit(ChannelId_Gray) | bit(ChannelId_Alpha);

// A grey indexed image whose table has `entries` grey entries, entry i
// holding grey level level(i); pixel (x, y) holds index (x + 7 y) % 256.
QImage grayIndexed(int w, int h, int entries, const std::function<int(int)>& level)
{
    QImage img(w, h, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < entries; ++i)
        table.push_back(qRgb(level(i), level(i), level(i)));
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = std::uint8_t((x + 7 * y) % 256);
    return img;
}

// Every pixel of an image whose colour is known per pixel.
QImage filled(int w, int h, QImage::Format format, const std::function<QColor(int, int)>& colour)
{
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, colour(x, y));
    return img;
}

std::vector<std::uint8_t> read(const DS::PixelPlane& plane, const DS::PixelFormat& format)
{
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * std::size_t(plane.height()) *
                                  std::size_t(format.bytesPerPixel()));
    DS::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

} // namespace

TEST(QImagePlane, GreyIndexedImagesGiveGrayAndAnOpaqueAlpha)
{
    struct Case {
        const char* name;
        int entries;
        std::function<int(int)> level;
        // The grey level a pixel of index i gets.
        std::function<int(int)> expected;
    };
    // Qt calls an indexed image grey when its table is a ramp (entry i grey
    // level i), which may be shorter than 256 entries.
    const Case cases[] = {
        {"full ramp", 256, [](int i) { return i; }, [](int i) { return i; }},
        // Indices past a short table have no entry and keep their value.
        {"short ramp", 16, [](int i) { return i; }, [](int i) { return i; }},
        {"empty table", 0, [](int i) { return i; }, [](int i) { return i; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = grayIndexed(70, 9, c.entries, c.level);
        ASSERT_TRUE(img.isGrayscale());
        const QImage copy = img.copy();
        DS::PixelPlane plane(kBGRA, DS::ChannelType_UInt16, ISize{3, 3});
        GPU::QImageToPixelPlane(plane, img);
        EXPECT_EQ(plane.size(), (ISize{70, 9}));
        EXPECT_EQ(plane.channelMask(), kGrayA);
        EXPECT_EQ(plane.commonType(), DS::ChannelType_UInt8);
        EXPECT_FALSE(plane.profile());
        const std::vector<std::uint8_t> px =
            read(plane, DS::PixelFormat({ChannelId_Gray, ChannelId_Alpha}, DS::ChannelType_UInt8));
        int wrong = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 70; ++x) {
                const std::size_t i = std::size_t(y * 70 + x) * 2;
                const int index = (x + 7 * y) % 256;
                wrong += px[i] != c.expected(index) || px[i + 1] != 255;
            }
        EXPECT_EQ(wrong, 0);
        // The caller's image is left as it was.
        EXPECT_EQ(img, copy);
    }
}

TEST(QImagePlane, OtherFormatsGiveBlueGreenRedAlpha)
{
    auto colour = [](int x, int y) { return QColor(x * 3, y * 20, (x * y) % 256, 255); };
    auto translucent = [](int x, int y) { return QColor(x * 3, y * 20, 77, (x * 11 + y) % 256); };
    QImage coloured(8, 1, QImage::Format_Indexed8);
    coloured.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 255), qRgb(10, 20, 30)});
    for (int x = 0; x < 8; ++x)
        coloured.scanLine(0)[x] = std::uint8_t(x % 3);

    // A grey table that is not a ramp makes the image an ordinary indexed
    // one.
    const QImage reversed = grayIndexed(60, 5, 256, [](int i) { return 255 - i; });
    ASSERT_FALSE(reversed.isGrayscale());

    struct Case {
        const char* name;
        QImage image;
        bool keepsAlpha; // the source's alpha, else 255
    };
    const Case cases[] = {
        {"RGB32", filled(50, 9, QImage::Format_RGB32, colour), false},
        {"ARGB32", filled(50, 9, QImage::Format_ARGB32, translucent), true},
        {"RGB16", filled(50, 9, QImage::Format_RGB16, colour), false},
        {"RGB888", filled(50, 9, QImage::Format_RGB888, colour), false},
        {"RGBA8888", filled(50, 9, QImage::Format_RGBA8888, translucent), true},
        {"coloured table", coloured, false},
        {"reversed grey table", reversed, false},
        {"Grayscale8", filled(50, 9, QImage::Format_Grayscale8, [](int x, int y) {
             return QColor(x + y, x + y, x + y);
         }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DS::PixelPlane plane;
        GPU::QImageToPixelPlane(plane, c.image);
        ASSERT_EQ(plane.size(), (ISize{c.image.width(), c.image.height()}));
        EXPECT_EQ(plane.channelMask(), kBGRA);
        EXPECT_EQ(plane.commonType(), DS::ChannelType_UInt8);
        const std::vector<std::uint8_t> px = read(plane, DS::PixelFormat::bgra8);
        int wrong = 0;
        for (int y = 0; y < c.image.height(); ++y)
            for (int x = 0; x < c.image.width(); ++x) {
                // pixelColor gives the colour as stored, unpremultiplied.
                const QColor want = c.image.pixelColor(x, y);
                const std::uint8_t* p = px.data() + std::size_t(y * c.image.width() + x) * 4;
                wrong += p[0] != want.blue() || p[1] != want.green() || p[2] != want.red() ||
                         p[3] != (c.keepsAlpha ? want.alpha() : 255);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(QImagePlane, NullImageGivesAnEmptyPlane)
{
    DS::PixelPlane plane(kBGRA, DS::ChannelType_UInt8, ISize{4, 4});
    GPU::QImageToPixelPlane(plane, QImage());
    EXPECT_EQ(plane.size(), (ISize{0, 0}));
}
