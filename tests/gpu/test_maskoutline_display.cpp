// The outline of a mask as viewport geometry: the channel it outlines, the
// samples it converts, one strip per polyline or at most fifty buckets of
// line pairs, the inward move of right and bottom sides with the zoom, the
// thinned polylines below half zoom, the repaint areas of dropped geometry,
// the bounds, and what Draw hands to the widget.

#include "FakeGL.h"
#include "FakeViewportSupport.h"
#include "MaskTestSupport.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/outline/MaskOutline.h"
#include "gpu/widget/GPUWidget.h"

#include <QApplication>
#include <QTransform>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::GPU;
namespace DS = Ilvex::DataStorage;
using Ilvex::GPU::Test::FakeGL;

namespace {

QTransform View(double zoom, double tx = 0, double ty = 0)
{
    return QTransform(zoom, 0, 0, zoom, tx, ty);
}

constexpr IRect kWholeImage(0, 0, 64, 64);

// n separate 2 x 2 squares on a 4-pixel pitch, sixteen to a row of a 64 x 64
// channel: square i covers (4 (i % 16), 4 (i / 16)) to 2 pixels further.
DS::DataChannel Squares(int n)
{
    DS::DataChannel ch(ISize{64, 64}, DS::ChannelType_UInt8);
    for (int i = 0; i < n; ++i) {
        const int x = 4 * (i % 16), y = 4 * (i / 16);
        DS::fillRectMax(ch, IRect(x, y, x + 2, y + 2));
    }
    return ch;
}

DS::DataChannel Block(const ISize& size, const IRect& block, DS::ChannelType type = DS::ChannelType_UInt8)
{
    DS::DataChannel ch(size, type);
    DS::fillRectMax(ch, block);
    return ch;
}

// A traced outline of the channel.
void Trace(cMaskOutline& o, const DS::DataChannel& ch)
{
    ASSERT_TRUE(o.IsDirty());
    ASSERT_TRUE(o.Rebuild(&ch));
    ASSERT_FALSE(o.IsDirty());
}

// The smallest and largest coordinates of a non-empty vertex list.
struct Extent {
    float minX, minY, maxX, maxY;
};

Extent ExtentOf(const std::vector<sPointF>& v)
{
    Extent e{v.front().x, v.front().y, v.front().x, v.front().y};
    for (const sPointF& p : v) {
        e.minX = std::min(e.minX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxX = std::max(e.maxX, p.x);
        e.maxY = std::max(e.maxY, p.y);
    }
    return e;
}

std::vector<IRect> Rects(const RectRegion& r)
{
    return std::vector<IRect>(r.begin(), r.end());
}

} // namespace

TEST(MaskOutlineDisplay, StripsBelowFiftyPolylinesBucketsFromFifty)
{
    // Every 2 x 2 square is a closed polyline of five points: four line
    // pairs when it goes into a bucket.
    struct Case {
        int squares;
        int records;
        std::vector<int> stripSizes; // per record, when strips
        std::vector<int> pairSizes;  // per record, when buckets
    };
    std::vector<int> threes(50, 0);
    for (int b = 0; b < 33; ++b)
        threes[size_t(b)] = 3 * 8;
    threes[33] = 2 * 8; // squares 99 and 100; the buckets after it stay empty
    const Case cases[] = {
        {49, 49, std::vector<int>(49, 5), std::vector<int>(49, 0)},
        {50, 50, std::vector<int>(50, 0), std::vector<int>(50, 8)},
        {101, 50, std::vector<int>(50, 0), threes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squares);
        const DS::DataChannel ch = Squares(c.squares);
        cMaskOutline o;
        Trace(o, ch);
        EXPECT_EQ(o.GetPolylineCount(), c.squares);
        o.BuildGeometry(kWholeImage, kWholeImage, View(1.0));
        ASSERT_EQ(int(o.GetRecords().size()), c.records);
        for (int i = 0; i < c.records; ++i) {
            SCOPED_TRACE(i);
            const cMaskOutline::sVertexRecord& r = o.GetRecords()[size_t(i)];
            EXPECT_EQ(int(r.strip.size()), c.stripSizes[size_t(i)]);
            EXPECT_EQ(int(r.pairs.size()), c.pairSizes[size_t(i)]);
            const bool drawn = !r.strip.empty() || !r.pairs.empty();
            EXPECT_EQ(r.flags, drawn ? 1 : 0);
            EXPECT_EQ(r.box.isEmpty(), !drawn);
        }
    }

    // Buckets take consecutive polylines: with 101 the first holds squares
    // 0 to 2, the thirty-fourth squares 99 and 100.
    const DS::DataChannel ch = Squares(101);
    cMaskOutline o;
    Trace(o, ch);
    o.BuildGeometry(kWholeImage, kWholeImage, View(1.0));
    EXPECT_EQ(o.GetRecords()[0].box, IRect(0, 0, 10, 2));
    EXPECT_EQ(o.GetRecords()[33].box, IRect(12, 24, 18, 26));
    // Line pairs: every segment's two ends, in order along the polyline.
    const auto& pairs = o.GetRecords()[0].pairs;
    for (size_t k = 2; k + 1 < 8; k += 2) {
        EXPECT_EQ(pairs[k].x, pairs[k - 1].x);
        EXPECT_EQ(pairs[k].y, pairs[k - 1].y);
    }
}

TEST(MaskOutlineDisplay, RightAndBottomSidesSitOneScreenPixelInside)
{
    // Pixels x 3..5, y 7..8 selected; the view maps image (x, y) to
    // (z x + 10, z y + 20).
    struct Case {
        double zoom;
        double adj; // image pixels added to right and bottom sides
    };
    const Case cases[] = {
        {1.0, 0.0},
        {1.0 - 5e-7, 0.0}, // within the tolerance of exactly 1
        {4.0, 0.75},       // 3 screen pixels beyond the last inside pixel
        {2.0, 0.5},
        {0.8, -0.25},      // below zoom 1 the sides move out of the pixel
    };
    const DS::DataChannel ch = Block(ISize{16, 16}, IRect(3, 7, 6, 9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        cMaskOutline o;
        Trace(o, ch);
        o.BuildGeometry(IRect(0, 0, 16, 16), IRect(0, 0, 100, 100), View(c.zoom, 10, 20));
        ASSERT_EQ(o.GetRecords().size(), 1u);
        const auto& strip = o.GetRecords()[0].strip;
        ASSERT_GE(strip.size(), 5u);
        const double z = c.zoom;
        const Extent e = ExtentOf(strip);
        EXPECT_FLOAT_EQ(e.minX, float(3 * z + 10));
        EXPECT_FLOAT_EQ(e.minY, float(7 * z + 20));
        EXPECT_FLOAT_EQ(e.maxX, float((5 + c.adj) * z + 10));
        EXPECT_FLOAT_EQ(e.maxY, float((8 + c.adj) * z + 20));
        // Axis-parallel and closed.
        EXPECT_EQ(strip.front().x, strip.back().x);
        EXPECT_EQ(strip.front().y, strip.back().y);
        for (size_t i = 1; i < strip.size(); ++i)
            EXPECT_TRUE(strip[i].x == strip[i - 1].x || strip[i].y == strip[i - 1].y) << i;
        // The box covers the block's pixels on screen.
        EXPECT_EQ(o.GetRecords()[0].box,
                  IRect(int(std::floor(3 * z + 10)), int(std::floor(7 * z + 20)), int(std::ceil(6 * z + 10)),
                        int(std::ceil(9 * z + 20))));
    }

    // A single pixel: one point at zoom 1, a square of side 1 - 1 / z image
    // pixels above.
    const DS::DataChannel dot = Block(ISize{8, 8}, IRect(2, 5, 3, 6));
    for (double z : {1.0, 4.0}) {
        SCOPED_TRACE(z);
        cMaskOutline o;
        Trace(o, dot);
        o.BuildGeometry(IRect(0, 0, 8, 8), IRect(0, 0, 100, 100), View(z));
        ASSERT_EQ(o.GetRecords().size(), 1u);
        const auto& strip = o.GetRecords()[0].strip;
        ASSERT_EQ(strip.size(), 5u);
        EXPECT_EQ(o.GetRecords()[0].flags, 1);
        const Extent e = ExtentOf(strip);
        EXPECT_FLOAT_EQ(e.minX, float(2 * z));
        EXPECT_FLOAT_EQ(e.maxX - e.minX, float(z - 1));
        EXPECT_FLOAT_EQ(e.maxY - e.minY, float(z - 1));
    }
}

TEST(MaskOutlineDisplay, HalfZoomSwitchesPolylineSetsWithoutTracingAgain)
{
    // A disc: its staircase border thins a lot.
    DS::DataChannel ch(ISize{64, 64}, DS::ChannelType_UInt8);
    std::vector<std::uint8_t> px(64 * 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 25 * 25)
                px[size_t(y * 64 + x)] = 255;
    DS::setData(ch, kWholeImage, px.data(), 64);

    cMaskOutline o;
    Trace(o, ch);
    // The mask changes afterwards; only a new trace would see that.
    DS::fillRect(ch, kWholeImage, nullptr);

    o.BuildGeometry(kWholeImage, kWholeImage, View(0.5));
    EXPECT_FALSE(o.IsSimplifiedInUse());
    ASSERT_EQ(o.GetRecords().size(), 1u);
    const size_t full = o.GetRecords()[0].strip.size();
    const auto fullBoxes = o.GetBoxes();

    o.BuildGeometry(kWholeImage, kWholeImage, View(0.49));
    EXPECT_TRUE(o.IsSimplifiedInUse());
    EXPECT_EQ(o.GetSimplifiedCount(), 1);
    ASSERT_EQ(o.GetRecords().size(), 1u);
    const size_t thin = o.GetRecords()[0].strip.size();
    EXPECT_LT(thin, full / 2);
    EXPECT_EQ(size_t(o.GetBoxes()[0].count), thin);

    o.BuildGeometry(kWholeImage, kWholeImage, View(0.5));
    EXPECT_FALSE(o.IsSimplifiedInUse());
    EXPECT_EQ(o.GetRecords()[0].strip.size(), full);
    EXPECT_EQ(o.GetBoxes()[0].count, fullBoxes[0].count);

    o.BuildGeometry(kWholeImage, kWholeImage, View(0.49));
    EXPECT_EQ(o.GetRecords()[0].strip.size(), thin);
    EXPECT_FALSE(o.IsDirty());
    EXPECT_EQ(o.GetPolylineCount(), 1);
}

TEST(MaskOutlineDisplay, GeometryFollowsTheViewOnlyWhenItChanges)
{
    const DS::DataChannel ch = Block(ISize{32, 32}, IRect(4, 4, 12, 12));
    cMaskOutline o;
    Trace(o, ch);
    EXPECT_TRUE(o.BuildGeometry(IRect(0, 0, 32, 32), IRect(0, 0, 64, 64), View(1.0, 5, 5)));
    const float x0 = ExtentOf(o.GetRecords()[0].strip).minX;
    EXPECT_EQ(x0, 9.0f);
    EXPECT_EQ(o.GetVertexCount(), int(o.GetRecords()[0].strip.size()));
    // The same view again, or the same integer translation: the geometry
    // stays as it was built, and the call says so.
    const sPointF* kept = o.GetRecords()[0].strip.data();
    EXPECT_FALSE(o.BuildGeometry(IRect(0, 0, 32, 32), IRect(0, 0, 64, 64), View(1.0, 5, 5)));
    EXPECT_FALSE(o.BuildGeometry(IRect(0, 0, 32, 32), IRect(0, 0, 64, 64), View(1.0, 5.3, 5)));
    EXPECT_EQ(o.GetRecords()[0].strip.data(), kept);
    EXPECT_EQ(ExtentOf(o.GetRecords()[0].strip).minX, x0);
    // Another translation, another visible rectangle, another scale.
    EXPECT_TRUE(o.BuildGeometry(IRect(0, 0, 32, 32), IRect(0, 0, 64, 64), View(1.0, 5.6, 5)));
    EXPECT_EQ(ExtentOf(o.GetRecords()[0].strip).minX, 9.6f);
    EXPECT_TRUE(o.BuildGeometry(IRect(0, 0, 16, 32), IRect(0, 0, 64, 64), View(1.0, 6, 5)));
    EXPECT_EQ(ExtentOf(o.GetRecords()[0].strip).minX, 10.0f);
    EXPECT_TRUE(o.BuildGeometry(IRect(0, 0, 16, 32), IRect(0, 0, 64, 64), View(2.0, 6, 5)));
    EXPECT_EQ(ExtentOf(o.GetRecords()[0].strip).minX, 14.0f);

    // A visible rectangle that misses the polyline leaves it without
    // geometry.
    EXPECT_TRUE(o.BuildGeometry(IRect(20, 20, 32, 32), IRect(0, 0, 64, 64), View(2.0, 6, 5)));
    EXPECT_EQ(o.GetVertexCount(), 0);
    ASSERT_EQ(o.GetRecords().size(), 1u);
    EXPECT_EQ(o.GetRecords()[0].flags, 0);
    EXPECT_TRUE(o.GetRecords()[0].strip.empty());
    EXPECT_TRUE(o.GetRecords()[0].box.isEmpty());
    RectRegion dirty;
    EXPECT_FALSE(o.AddDirtyAreas(dirty, IRect(0, 0, 64, 64)));
}

TEST(MaskOutlineDisplay, DroppedGeometryIsRepaintedOnce)
{
    const DS::DataChannel ch = Squares(3); // squares at x 0, 4, 8
    cMaskOutline o;
    Trace(o, ch);
    o.BuildGeometry(kWholeImage, kWholeImage, View(2.0));
    RectRegion dirty;
    EXPECT_TRUE(o.AddDirtyAreas(dirty, IRect(0, 0, 20, 20)));
    EXPECT_EQ(Rects(dirty), (std::vector<IRect>{IRect(0, 0, 4, 4), IRect(8, 0, 12, 4), IRect(16, 0, 20, 4)}));

    // A new trace drops the geometry: its boxes become old areas.
    o.Invalidate();
    EXPECT_TRUE(o.IsDirty());
    EXPECT_TRUE(o.GetRecords().empty());
    EXPECT_EQ(o.GetOldAreas().count(), 3);

    // Flushed once, clipped to the view, added to what is already dirty.
    RectRegion flushed;
    flushed.add(IRect(30, 30, 40, 40));
    EXPECT_TRUE(o.FlushOldArea(flushed, IRect(0, 0, 18, 18)));
    EXPECT_EQ(Rects(flushed), (std::vector<IRect>{IRect(30, 30, 40, 40), IRect(0, 0, 4, 4), IRect(8, 0, 12, 4),
                                                  IRect(16, 0, 18, 4)}));
    EXPECT_TRUE(o.GetOldAreas().isEmpty());
    RectRegion again;
    EXPECT_FALSE(o.FlushOldArea(again, IRect(0, 0, 18, 18)));
    EXPECT_TRUE(again.isEmpty());

    // A trace of an empty mask: nothing to draw, the old areas of the
    // geometry before it still go out once.
    o.BuildGeometry(kWholeImage, kWholeImage, View(2.0));
    EXPECT_TRUE(o.GetRecords().empty());
    Trace(o, ch);
    o.BuildGeometry(kWholeImage, kWholeImage, View(2.0)); // the view as before: rebuilt after Clear
    ASSERT_EQ(o.GetRecords().size(), 3u);
    o.Update();
    const DS::DataChannel empty(ISize{64, 64}, DS::ChannelType_UInt8);
    EXPECT_FALSE(o.Rebuild(&empty));
    EXPECT_FALSE(o.IsDirty());
    EXPECT_TRUE(o.IsEmpty());
    o.BuildGeometry(kWholeImage, kWholeImage, View(2.0));
    EXPECT_TRUE(o.GetRecords().empty());
    RectRegion d2;
    EXPECT_TRUE(o.AddDirtyAreas(d2, IRect(0, 0, 100, 100)));
    EXPECT_EQ(d2.count(), 3);
    RectRegion d3;
    EXPECT_FALSE(o.AddDirtyAreas(d3, IRect(0, 0, 100, 100)));

    // Old areas outside the view are dropped without a repaint.
    o.Invalidate();
    Trace(o, ch);
    o.BuildGeometry(kWholeImage, kWholeImage, View(2.0));
    o.Invalidate();
    RectRegion d4;
    EXPECT_FALSE(o.FlushOldArea(d4, IRect(50, 50, 60, 60)));
    EXPECT_TRUE(o.GetOldAreas().isEmpty());
}

TEST(MaskOutlineDisplay, BoundsAreTheUnionOfRealPolylines)
{
    cMaskOutline o;
    EXPECT_TRUE(o.GetBounds().isEmpty());
    DS::DataChannel ch = Block(ISize{40, 30}, IRect(5, 6, 9, 8));
    DS::fillRectMax(ch, IRect(20, 21, 21, 22)); // a single pixel: still five points
    Trace(o, ch);
    const auto b = o.GetBounds();
    EXPECT_EQ(b.left, 5.0);
    EXPECT_EQ(b.top, 6.0);
    EXPECT_EQ(b.right, 21.0);
    EXPECT_EQ(b.bottom, 22.0);
    // Dirty again: nothing until the next trace.
    o.Invalidate();
    EXPECT_TRUE(o.GetBounds().isEmpty());
    EXPECT_EQ(o.GetBounds().right, 0.0);
}

TEST(MaskOutlineDisplay, SamplesOfEveryTypeAreThresholdedAsEightBit)
{
    // Left part selected, right part not, in each type.
    for (const auto& c : Ilvex::GPU::Test::kThresholdCases) {
        SCOPED_TRACE(int(c.type));
        DS::PixelPlane plane(channelBit(ChannelId_Alpha), c.type, ISize{20, 10});
        DS::DataChannel& ch = *plane.channelForWrite(ChannelId_Alpha);
        Ilvex::GPU::Test::FillSample(ch, IRect(0, 0, 7, 10), c.in);
        Ilvex::GPU::Test::FillSample(ch, IRect(7, 0, 20, 10), c.out);
        cMaskOutline o;
        EXPECT_TRUE(o.RebuildFromPlane(plane));
        EXPECT_EQ(o.GetPolylineCount(), 1);
        const auto b = o.GetBounds();
        EXPECT_EQ(b.left, 0.0);
        EXPECT_EQ(b.right, 7.0);
        EXPECT_EQ(b.bottom, 10.0);
        // The plane keeps its own samples.
        EXPECT_EQ(plane.channelType(ChannelId_Alpha), c.type);
    }
}

TEST(MaskOutlineDisplay, ChannelChoice)
{
    // Channel id n holds a run of n pixels in row 0, so the right edge of the
    // bounds names the channel outlined.
    struct Case {
        std::vector<int> ids;
        int outlined; // 0: none
    };
    const Case cases[] = {
        {{ChannelId_Gray, ChannelId_Alpha, ChannelId_Mask}, ChannelId_Gray},
        {{ChannelId_Red}, ChannelId_Red},
        {{ChannelId_Selection}, ChannelId_Selection},
        // One mask-like channel beside colour: the lowest colour channel.
        {{ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelId_Red},
        // Two or more mask-like channels: the lowest of them.
        {{ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha, ChannelId_Extra}, ChannelId_Alpha},
        {{ChannelId_Cyan, ChannelId_Selection, ChannelId_Extra}, ChannelId_Selection},
        {{ChannelId_Cyan, ChannelId_Extra, ChannelId_VMask}, ChannelId_Extra}, // plane only
        {{ChannelId_Gray, ChannelId_Selection, ChannelId_Extra}, ChannelId_Gray},
        {{ChannelId_L, ChannelId_A, ChannelId_B}, ChannelId_L},
        {{}, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t mask = 0;
        for (int id : c.ids)
            mask |= channelBit(id);
        SCOPED_TRACE(mask);
        auto fillRuns = [&](auto& holder) {
            for (int id : c.ids)
                DS::fillRectMax(*holder.channelForWrite(ChannelId(id)), IRect(0, 0, id, 1));
        };

        DS::PixelPlane plane(mask, DS::ChannelType_UInt8, ISize{32, 4});
        fillRuns(plane);
        cMaskOutline fromPlane;
        EXPECT_TRUE(fromPlane.RebuildFromPlane(plane));
        EXPECT_EQ(fromPlane.GetBounds().right, double(c.outlined));
        EXPECT_EQ(fromPlane.IsEmpty(), c.outlined == 0);

        // Pyramids hold no vector mask channel.
        if (mask == 0 || (mask & channelBit(ChannelId_VMask)))
            continue;
        DS::DataPyramid pyramid(mask, DS::ChannelType_UInt8, ISize{32, 4});
        fillRuns(pyramid);
        cMaskOutline fromPyramid;
        EXPECT_TRUE(fromPyramid.RebuildFromPyramid(pyramid));
        EXPECT_EQ(fromPyramid.GetBounds().right, double(c.outlined));
    }

    // Plane-only ids: user channels beside one mask-like channel.
    DS::PixelPlane user(channelBit(ChannelId_User0) | channelBit(20) | channelBit(ChannelId_Extra),
                        DS::ChannelType_UInt8, ISize{32, 4});
    for (int id : {int(ChannelId_User0), 20, int(ChannelId_Extra)})
        DS::fillRectMax(*user.channelForWrite(ChannelId(id)), IRect(0, 0, id, 1));
    cMaskOutline o;
    EXPECT_TRUE(o.RebuildFromPlane(user));
    EXPECT_EQ(o.GetBounds().right, double(ChannelId_Extra));

    // A pyramid without levels outlines nothing, successfully.
    DS::DataPyramid none;
    cMaskOutline p;
    EXPECT_TRUE(p.RebuildFromPyramid(none));
    EXPECT_FALSE(p.IsDirty());
    EXPECT_TRUE(p.IsEmpty());
}

namespace {

// A widget drawing through the recording table and a viewport on it whose
// stripe texture exists.
class MaskOutlineDraw : public Ilvex::GPU::Test::FakeViewportTest {
protected:
    void SetUp() override
    {
        FakeViewportTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenView(128, 128));
        gl.clear();
    }
};

} // namespace

TEST_F(MaskOutlineDraw, DrawsRecordsWithGeometryInThePaintRegionAsStripes)
{
    const unsigned stripes = vp_->GetPatternTexture(4)->GLName();
    const std::string bind = FakeGL::Line("glBindTexture", GL_TEXTURE_2D, stripes);
    struct Case {
        int squares;
        IRect paint;
        int strips;
        int pairs; // calls: the line pairs of consecutive buckets go in one
    };
    const Case cases[] = {
        {3, IRect(0, 0, 128, 128), 3, 0},
        {3, IRect(0, 0, 9, 4), 2, 0},     // meets the first two squares at zoom 2
        {3, IRect(100, 100, 128, 128), 0, 0},
        {60, IRect(0, 0, 128, 128), 0, 1},  // thirty buckets of two squares
        {60, IRect(0, 0, 4, 4), 0, 1},    // the first bucket only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.squares << " squares, paint " << c.paint.left << "," << c.paint.top);
        const DS::DataChannel ch = Squares(c.squares);
        cMaskOutline o;
        ASSERT_TRUE(o.Rebuild(&ch));
        o.BuildGeometry(kWholeImage, IRect(0, 0, 128, 128), View(2.0));
        RectRegion paint;
        paint.add(c.paint);
        gl.clear();
        o.Draw(vp_.get(), paint);
        EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_LINE_STRIP)), c.strips);
        EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_LINES)), c.pairs);
        EXPECT_EQ(gl.count(bind), c.strips + c.pairs);
        // Each record's vertices once, in the records' order.
        std::vector<std::string> sent;
        for (const cMaskOutline::sVertexRecord& r : o.GetRecords()) {
            if (!(r.flags & 1) || !paint.intersects(r.box))
                continue;
            for (const std::vector<sPointF>* points : {&r.pairs, &r.strip})
                for (const sPointF& p : *points)
                    sent.push_back(FakeGL::Line("glVertex2f", p.x + 0.375f, p.y + 0.375f));
        }
        EXPECT_EQ(gl.only({"glVertex2f"}), sent);
        // White leaves the texture's own colours: no constant colour.
        EXPECT_EQ(gl.count("glTexEnvfv"), 0);
    }

    // One strip's vertices go out in order, moved by the widget's 3/8 pixel
    // that puts lines on pixel centres.
    const DS::DataChannel ch = Block(ISize{16, 16}, IRect(2, 3, 4, 5));
    cMaskOutline o;
    ASSERT_TRUE(o.Rebuild(&ch));
    o.BuildGeometry(IRect(0, 0, 16, 16), IRect(0, 0, 128, 128), View(1.0, 10, 20));
    RectRegion all;
    all.add(IRect(0, 0, 128, 128));
    gl.clear();
    o.Draw(vp_.get(), all);
    std::vector<std::string> vertices;
    for (const sPointF& p : o.GetRecords()[0].strip)
        vertices.push_back(FakeGL::Line("glVertex2f", p.x + 0.375f, p.y + 0.375f));
    EXPECT_EQ(gl.only({"glVertex2f"}), vertices);
    EXPECT_EQ(vertices.front(), FakeGL::Line("glVertex2f", 12.375f, 23.375f));

    // Nothing drawn without a widget.
    FastViewport detached;
    gl.clear();
    o.Draw(&detached, all);
    EXPECT_EQ(gl.count("glBegin"), 0);
}
