// Blending a plane through a coverage channel: Normal over the target's
// coverage, weighted by mask x opacity, the alpha finished as the union of coverages, the region grown
// to whole 64-pixel tiles and clipped, and a target without alpha taken as
// opaque.

#include "CombineTestSupport.h"

#include "document/combine/BlendThroughMask.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/BufferMgr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace CombineTest;
using Ilvex::Document::BlendPlaneThroughMask;

// Channel sets are bit masks with one bit per channel id, so they combine with | and are tested
// with &.
constexpr std::uint32_t kRgb = 0x1c, kA = 1u << Ilvex::ChannelId_Alpha;

// Worked values for the first case at (15, 15): a = 0.5 and m = 0.6 give u = 0.8, so red becomes
// (0.6 + 0.2 * 0.5 * 0.4) / 0.8 = 0.8 and alpha becomes 0.8.
TEST(BlendPlaneThroughMask, NormalThroughTheMaskOverWholeTiles)
{
    struct Case {
        const char* name;
        std::uint32_t targetSet;
        std::uint32_t channels;
        Ilvex::DataStorage::ChannelType type;
        float opacity;
    } cases[] = {
        {"8-bit with alpha", kRgb | kA, kRgb | kA, Ilvex::DataStorage::ChannelType_UInt8, 1.0f},
        {"16-bit, half opacity", kRgb | kA, kRgb | kA, Ilvex::DataStorage::ChannelType_UInt16, 0.5f},
        {"float, colour only", kRgb | kA, kRgb, Ilvex::DataStorage::ChannelType_Float, 0.8f},
        {"no alpha: opaque", kRgb, kRgb, Ilvex::DataStorage::ChannelType_UInt8, 1.0f},
    };
    // Larger than one 64-pixel tile both ways, so there are pixels the grown region must leave
    // alone.
    const Ilvex::ISize size{150, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane target(c.targetSet, c.type, size);
        fillUnit(target, Ilvex::ChannelId_Red, 0.2);
        fillUnit(target, Ilvex::ChannelId_Green, 0.6);
        fillUnit(target, Ilvex::ChannelId_Blue, 1.0);
        if (c.targetSet & kA)
            fillUnit(target, Ilvex::ChannelId_Alpha, 0.5);
        // The source is 8-bit, as a stroke plane is in every document.
        PixelPlane source(kRgb | kA, Ilvex::DataStorage::ChannelType_UInt8, size);
        fillUnit(source, Ilvex::ChannelId_Red, 1.0);
        fillUnit(source, Ilvex::ChannelId_Green, 0.0);
        fillUnit(source, Ilvex::ChannelId_Blue, 0.4);
        fillUnit(source, Ilvex::ChannelId_Alpha, Ilvex::IRect(0, 0, 150, 100), 0.0);
        fillUnit(source, Ilvex::ChannelId_Alpha, Ilvex::IRect(0, 0, 150, 50), 0.6);
        // The mask is the source's own alpha channel. The expected weight holds that 0.6 once, so
        // a blend that also multiplied by source alpha would fail.
        auto* mask = source.channelForWrite(Ilvex::ChannelId_Alpha);
        Ilvex::RectRegion region;
        // Lies wholly inside the first tile, so growing it has to reach x and y from 0 to 63.
        region.assign(Ilvex::IRect(10, 10, 20, 20));
        Ilvex::DataStorage::tBufferMgr<PixelPlane> pool;
        BlendPlaneThroughMask(target, region, c.channels, source, mask, 2, c.opacity, &pool);
        // Integer 8-bit targets may be off by one step; the finer types get a tighter bound.
        const double tol = c.type == Ilvex::DataStorage::ChannelType_UInt8 ? 1.0 / 255 : 1e-3;
        // In order: inside the region, outside it but in its tile, the first column of the next
        // tile, and below the tile.
        for (auto [x, y] : {std::pair{15, 15}, std::pair{63, 40}, std::pair{64, 10}, std::pair{30, 80}}) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            const bool inTile = x < 64 && y < 64;
            const double m = inTile ? (y < 50 ? 0.6 : 0.0) * c.opacity : 0.0;
            // Straight colours over a backdrop of coverage a: weighted by the
            // coverage each side contributes to the union.
            const double a = (c.targetSet & kA) ? 0.5 : 1.0;
            // With m = 0 this is a, and the colour formula then returns the old colour. With a = 1
            // it stays 1, leaving a plain mix: red 0.6 + 0.2 * 0.4 = 0.68.
            const double u = a + m - a * m;
            auto over = [&](double s, double d) { return (s * m + d * a * (1 - m)) / u; };
            EXPECT_NEAR(unitAt(target, Ilvex::ChannelId_Red, x, y), over(1.0, 0.2), tol);
            EXPECT_NEAR(unitAt(target, Ilvex::ChannelId_Green, x, y), over(0.0, 0.6), tol);
            EXPECT_NEAR(unitAt(target, Ilvex::ChannelId_Blue, x, y), over(0.4, 1.0), tol);
            // Without alpha in the channel set, the stored 0.5 must survive, although colours are
            // still divided by the union.
            if (c.targetSet & kA) {
                EXPECT_NEAR(unitAt(target, Ilvex::ChannelId_Alpha, x, y), (c.channels & kA) ? u : a, tol);
            }
        }
    }
}

TEST(BlendPlaneThroughMask, NoMaskOrRegionOutsideChangesNothing)
{
    PixelPlane target(kRgb | kA, Ilvex::DataStorage::ChannelType_UInt8, {64, 64});
    fillUnit(target, Ilvex::ChannelId_Red, 0.2);
    PixelPlane source(kRgb | kA, Ilvex::DataStorage::ChannelType_UInt8, {64, 64});
    fillUnit(source, Ilvex::ChannelId_Red, 1.0);
    // Full coverage and a different red make any unwanted blend show up at (3, 3).
    fillUnit(source, Ilvex::ChannelId_Alpha, 1.0);
    Ilvex::RectRegion inside, outside;
    inside.assign(Ilvex::IRect(0, 0, 8, 8));
    outside.assign(Ilvex::IRect(200, 200, 210, 210));
    BlendPlaneThroughMask(target, inside, kRgb | kA, source, nullptr, 2, 1.0f, nullptr);
    // The mask is valid here, so only the region's position beyond the 64 x 64 plane prevents a
    // change.
    BlendPlaneThroughMask(target, outside, kRgb | kA, source, source.channelForWrite(Ilvex::ChannelId_Alpha), 2,
                          1.0f, nullptr);
    EXPECT_NEAR(unitAt(target, Ilvex::ChannelId_Red, 3, 3), 0.2, 1.0 / 255);
    // Target alpha was never filled, so this expects a new plane to read zero there.
    EXPECT_EQ(unitAt(target, Ilvex::ChannelId_Alpha, 3, 3), 0.0);
}

} // namespace
