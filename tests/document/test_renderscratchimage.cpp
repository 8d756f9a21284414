// The per-thread 32-bit render images: one growth rule for every format,
// the straight and premultiplied images kept apart, and the block clear.

#include "document/transform/ThreadScratchImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace Ilvex::Document;

void OnNewThread(const std::function<void()>& f)
{
    std::thread t(f);
    t.join();
}

// Sequences of requests on a fresh thread, each with the size it must give.
TEST(RenderScratchImage, GrowthTable)
{
    struct Step {
        QSize needed, expect;
    };
    const std::vector<std::vector<Step>> runs = {
        {{{10, 10}, {256, 256}}},
        {{{3000, 100}, {2048, 256}}, {{100, 3000}, {2048, 2048}}},
        {{{257, 256}, {257, 256}}, {{256, 300}, {257, 300}}},
        {{{0, 0}, {256, 256}}, {{-5, 2048}, {256, 2048}}, {{2049, 1}, {2048, 2048}}},
    };
    for (bool premultiplied : {false, true}) {
        for (const auto& run : runs) {
            OnNewThread([&] {
                for (const Step& s : run) {
                    const QImage& img = GetRenderScratchImage(s.needed, premultiplied);
                    EXPECT_EQ(img.size(), s.expect) << s.needed.width() << "x" << s.needed.height();
                    EXPECT_EQ(img.format(), premultiplied ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_ARGB32);
                }
            });
        }
    }
}

// A covered request keeps the image's data and contents; the two formats
// and the grayscale mask image are three different images.
TEST(RenderScratchImage, ReuseKeepsContentsAndFormatsApart)
{
    OnNewThread([] {
        QImage& a = GetRenderScratchImage(QSize(300, 280), false);
        a.fill(0x80402010u);
        const uchar* bits = a.constBits();
        QImage& p = GetRenderScratchImage(QSize(10, 10), true);
        EXPECT_NE(&p, &a);
        EXPECT_EQ(p.size(), QSize(256, 256));
        EXPECT_NE(&threadScratchImage(QSize(10, 10)), &a);
        QImage& again = GetRenderScratchImage(QSize(300, 10), false);
        EXPECT_EQ(&again, &a);
        EXPECT_EQ(again.constBits(), bits);
        EXPECT_EQ(again.pixel(299, 279), 0x80402010u);
    });
}

TEST(RenderScratchImage, GrowScratchImageTakesTheFormatAsked)
{
    QImage img;
    GrowScratchImage(img, QSize(20, 600), QImage::Format_RGB32);
    EXPECT_EQ(img.size(), QSize(256, 600));
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    const uchar* bits = img.constBits();
    EXPECT_EQ(&GrowScratchImage(img, QSize(256, 600), QImage::Format_RGB32), &img);
    EXPECT_EQ(img.constBits(), bits);
}

// ClearPixels32 in both forms: contiguous rows (one block) and rows inside
// wider lines, where the bytes around each cleared run stay.
TEST(ClearPixels32, ClearsExactlyTheAskedRows)
{
    struct Case {
        int lineBytes, byteOffset, firstRow, width, rows;
    } cases[] = {
        {40, 0, 2, 10, 3},  // contiguous: 4 x width == line
        {40, 0, 0, 10, 6},  // every row
        {40, 8, 1, 5, 4},   // narrower run, offset into the row
        {44, 4, 2, 9, 2},   // padded lines
        {40, 0, 3, 0, 2},   // nothing
    };
    const int lines = 6;
    for (const Case& c : cases) {
        std::vector<uchar> buf(std::size_t(c.lineBytes) * lines, 0xAB);
        ClearPixels32(buf.data(), c.byteOffset, c.firstRow, c.width, c.rows, c.lineBytes);
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < c.lineBytes; ++x) {
                const bool inRow = y >= c.firstRow && y < c.firstRow + c.rows;
                const bool inRun = x >= c.byteOffset && x < c.byteOffset + 4 * c.width;
                ASSERT_EQ(buf[std::size_t(y) * c.lineBytes + x], inRow && inRun ? 0 : 0xAB)
                    << "line " << c.lineBytes << " row " << y << " byte " << x;
            }
    }
}

} // namespace
