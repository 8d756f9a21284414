// Plane copies, fills and colour-converting copies, checked against a naive
// per-pixel model of the planes and, for colour, against the colour engine's
// own converter run pixel by pixel.

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/tables/ToneCurve.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneCopy.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

// Readable rectangles in failure messages (found by argument lookup).
namespace Ilvex::Detail {
inline void PrintTo(const IRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace Ilvex::Detail

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// Everything the colour engine reads or writes stays in a private folder.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-planecopy",
    .ownerOnly = TestSupport::OwnerOnly::None,
    .unset = {"DISPLAY"},
});

::testing::Environment* const env =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("ds_planecopy_test"));

constexpr ChannelType U8 = ChannelType_UInt8;
constexpr ChannelType U16 = ChannelType_UInt16;
constexpr ChannelType F32 = ChannelType_Float;
// Channel sets are bit masks, so RGBA must stay RGB | AlphaBit: 0x1c | 0x2000 = 0x201c. The tests
// pass these to planes, formats and region groups alike.
constexpr std::uint32_t RGB = 0x1c;
constexpr std::uint32_t RGBA = 0x201c;
constexpr std::uint32_t AlphaBit = 0x2000;
constexpr std::uint32_t MaskBit = 0x4000;

// ---- a naive model of channels ------------------------------------------------------

struct Chan {
    ChannelType type = U8;
    int w = 0, h = 0;
    // Samples row by row without padding, w * h * es() bytes in total. Every reader and writer of
    // this buffer below relies on that stride.
    std::vector<std::uint8_t> raw;

    int es() const { return elementSizeOf(type); }
    // Does no bounds check, so callers clip x and y first. For a 16-bit channel 10 wide, at(3, 2)
    // is byte (2 * 10 + 3) * 2 = 46.
    std::uint8_t* at(int x, int y) { return raw.data() + (size_t(y) * size_t(w) + size_t(x)) * size_t(es()); }
    const std::uint8_t* at(int x, int y) const
    {
        return raw.data() + (size_t(y) * size_t(w) + size_t(x)) * size_t(es());
    }
    // Compares bytes, so float samples must match bit for bit, with no tolerance. That works
    // because the model converts with convertSamples instead of using arithmetic of its own.
    bool operator==(const Chan& o) const { return type == o.type && w == o.w && h == o.h && raw == o.raw; }
};

// Keeps a failed comparison from dumping the whole sample buffer. When two channels differ only in
// their samples, both sides therefore print the same text.
void PrintTo(const Chan& c, std::ostream* os)
{
    *os << c.w << " x " << c.h << " type " << int(c.type);
}

// Reads a channel into a detached, tightly packed copy, so later writes to the channel do not
// alter the snapshot.
Chan snap(const DataChannel& ch)
{
    Chan c;
    c.type = ch.type();
    c.w = ch.width();
    c.h = ch.height();
    c.raw.assign(size_t(c.w) * size_t(c.h) * size_t(c.es()), 0);
    // An empty channel skips the read and keeps an empty buffer, which still compares equal to
    // another empty channel of the same type and size.
    if (c.w > 0 && c.h > 0)
        getData(ch, IRect(0, 0, c.w, c.h), c.raw.data(), unsigned(c.w * c.es()));
    return c;
}

using Model = std::map<int, Chan>;

// Takes just the channels that are present, so the map's keys also record which channels the plane
// has. expectModel uses this to notice added or lost channels.
Model snap(const PixelPlane& p)
{
    Model m;
    for (int id = 0; id < PixelPlane::MaxChannels; ++id)
        if (const DataChannel* ch = p.channel(ChannelId(id)))
            m[id] = snap(*ch);
    return m;
}

// The naive rectangle copy: every destination pixel whose source position
// lies inside srcRect and the source gets the converted source sample.
void refCopy(Chan& dst, const Chan& src, const IRect& srcRect, const IPoint& dstPos)
{
    // Walking the destination rather than srcRect makes clipping to the destination automatic,
    // whatever the sign of dstPos.
    for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w; ++x) {
            // Inverts the placement: srcRect's top left lands on dstPos. With srcRect starting at
            // 0 and dstPos.x = -10, destination column 0 reads source column 10.
            const int sx = x - dstPos.x + srcRect.left;
            const int sy = y - dstPos.y + srcRect.top;
            if (sx < srcRect.left || sx >= srcRect.right || sy < srcRect.top || sy >= srcRect.bottom)
                continue;
            // srcRect may reach outside the source, so passing the test above is not enough. Such
            // pixels keep their old destination value.
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h)
                continue;
            // Using the shared converter means the model checks which sample goes where, not how a
            // sample is rounded. A failed assertion leaves only this helper, and the calling test
            // runs on.
            ASSERT_TRUE(convertSamples(dst.at(x, y), src.at(sx, sy), dst.type, src.type, 1));
        }
}

// Fills the part of rect inside the channel. The value is copied as raw bytes, so the caller must
// already have converted it to dst.type.
void refFill(Chan& dst, const IRect& rect, const void* value)
{
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, dst.h); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, dst.w); ++x)
            std::memcpy(dst.at(x, y), value, size_t(dst.es()));
}

// Equal sizes plus every wanted id being found means the two channel sets are identical. Fatal
// assertions return from this helper only, so the caller continues with its next step.
void expectModel(const Model& want, const PixelPlane& plane, const char* what)
{
    const Model got = snap(plane);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (const auto& [id, c] : want) {
        ASSERT_TRUE(got.count(id)) << what << " channel " << id;
        EXPECT_EQ(got.at(id), c) << what << " channel " << id;
    }
}

// Scrambles bits by xor-shifts and odd multiplications, each reversible modulo 2^32, so different
// inputs give different outputs. Unsigned overflow wraps by definition, which keeps the patterns
// repeatable.
std::uint32_t mix(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    return v ^ (v >> 16);
}

// Fills every channel with a per-channel pseudo-random pattern (floats in 0..1).
void noise(PixelPlane& p, std::uint32_t seed)
{
    for (int id = 0; id < PixelPlane::MaxChannels; ++id) {
        // Null for a channel the plane does not have, so ids outside its mask are skipped.
        DataChannel* ch = p.channelForWrite(ChannelId(id));
        if (!ch)
            continue;
        // The snapshot supplies type, size and a buffer of the right length; all its samples are
        // then overwritten.
        Chan c = snap(*ch);
        for (int i = 0; i < c.w * c.h; ++i) {
            // Position, seed and channel id all enter the value, so a copy from the wrong place,
            // plane or channel is very likely to show as a mismatch.
            const std::uint32_t v = mix(std::uint32_t(i) * 31u + seed * 1000003u + std::uint32_t(id) * 7919u);
            std::uint8_t* s = c.raw.data() + size_t(i) * size_t(c.es());
            if (c.type == F32) {
                // The remainder runs from 0 to 10000, so both 0.0 and 1.0 can occur.
                const float f = float(v % 10001u) / 10000.0f;
                std::memcpy(s, &f, 4);
            } else {
                // Takes the first es() bytes of v, which requires a sample no wider than four
                // bytes.
                std::memcpy(s, &v, size_t(c.es()));
            }
        }
        setData(*ch, IRect(0, 0, c.w, c.h), c.raw.data(), unsigned(c.w * c.es()));
    }
}

PixelPlane noisePlane(std::uint32_t mask, ChannelType type, ISize size, std::uint32_t seed,
                      const ProfilePtr& profile = {})
{
    PixelPlane p(mask, type, size, profile);
    noise(p, seed);
    return p;
}

// The tests loop over the resulting region, not over the list given here, so the model follows
// whatever rectangles the region holds.
RectRegion regionOf(std::initializer_list<IRect> rects)
{
    RectRegion r;
    for (const IRect& x : rects)
        r.add(x);
    return r;
}

// ---- rectangle copies ------------------------------------------------------------------

struct CopyCase {
    const char* name;
    std::uint32_t srcMask;
    ISize srcSize;
    std::uint32_t dstMask;
    ChannelType dstType;
    ISize dstSize;
    // Channels requested from the copy. It may name channels that one or both planes lack; those
    // must be ignored.
    std::uint32_t mask;
    IRect srcRect;
    // Where srcRect's top left corner lands in the destination. It may be negative.
    IPoint dstPos;
};

TEST(PlaneCopy, CopyFromMatchesNaiveCopy)
{
    // The sets cover clipping on either side, sample conversion, rectangles with all edges on
    // multiples of 64, and masks naming absent channels. In the last case only red, green and blue
    // exist in both planes, so Mask keeps its noise and no Alpha may appear.
    const CopyCase cases[] = {
        {"negative position", RGB, {100, 100}, RGB, U8, {50, 50}, RGB, {0, 0, 100, 100}, {-10, -10}},
        {"unaligned, to 16-bit", RGB, {200, 150}, RGB, U16, {180, 170}, RGB, {30, 20, 170, 140}, {45, 70}},
        {"source rect beyond source, to float", RGB, {90, 130}, RGB, F32, {100, 100}, RGB, {-20, -5, 90, 300},
         {7, 3}},
        {"whole aligned tiles", RGB, {256, 192}, RGB, U8, {256, 256}, RGB, {64, 0, 192, 128}, {0, 64}},
        {"channels of one side only", RGBA, {130, 70}, RGB | MaskBit, U8, {120, 90}, RGBA | MaskBit,
         {5, 5, 125, 65}, {-3, 11}},
    };
    for (const CopyCase& c : cases) {
        // Source and destination use different seeds, so a pixel that was wrongly left alone, or
        // wrongly written, stands out.
        const PixelPlane src = noisePlane(c.srcMask, U8, c.srcSize, 1);
        PixelPlane dst = noisePlane(c.dstMask, c.dstType, c.dstSize, 2);
        // Must be taken before the copy: it holds the old samples that untouched pixels and
        // channels have to keep.
        Model want = snap(dst);
        const Model from = snap(src);
        for (auto& [id, chan] : want)
            if ((c.mask & channelBit(id)) && from.count(id))
                refCopy(chan, from.at(id), c.srcRect, c.dstPos);
        dst.copyFrom(src, c.mask, c.srcRect, c.dstPos);
        expectModel(want, dst, c.name);
        EXPECT_EQ(dst.channelMask(), c.dstMask) << c.name;
    }
}

TEST(PlaneCopy, NothingToCopyDetachesNothing)
{
    const PixelPlane src = noisePlane(RGB, U8, {100, 100}, 3);
    const PixelPlane other = noisePlane(RGB, U8, {50, 50}, 4);
    // Copying the plane shares its channel objects. Any write, even of unchanged samples, would
    // give dst a channel of its own, so the pointers at the end reveal it.
    PixelPlane dst(other);
    // Left equals right, so the rectangle is empty.
    dst.copyFrom(src, RGB, IRect(10, 10, 10, 60), IPoint(0, 0));
    // dstPos.x equals the destination's width of 50, so the first column already falls outside.
    dst.copyFrom(src, RGB, IRect(0, 0, 100, 100), IPoint(50, 0));
    // Lands on columns -100 to -1, just left of the destination.
    dst.copyFrom(src, RGB, IRect(0, 0, 100, 100), IPoint(-100, 0));
    dst.copyRegion(src, RGB, regionOf({IRect(0, 0, 10, 10)}), IPoint(60, 60));
    // Here the region lies inside dst, but its source is at place minus offset, columns -200 to
    // -191, which do not exist.
    dst.copyRegionFrom(regionOf({IRect(0, 0, 10, 10)}), src, RGB, IPoint(200, 0));
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        EXPECT_EQ(dst.channel(id), other.channel(id));
}

TEST(PlaneCopy, WholePlaneCopyOfSameKindSharesChannelObjects)
{
    // Two distinct palettes make the outcome visible: dst ends up with pa when the plane is taken
    // over as a whole, and keeps pb when channels are copied one by one.
    const DataPalette::ptr_t pa(new DataPalette), pb(new DataPalette);
    PixelPlane src = noisePlane(RGB, U8, {100, 80}, 5);
    src.setPalette(pa);
    PixelPlane dst(RGB, U8, {100, 80});
    dst.setPalette(pb);

    PixelPlane byChannel(dst);
    // The extra Gray bit, which neither plane has, makes the mask differ from the planes' own. The
    // samples still arrive, but in separate channel objects and without the palette.
    byChannel.copyFrom(src, RGB | channelBit(ChannelId_Gray), src.rect(), IPoint(0, 0));
    EXPECT_NE(byChannel.channel(ChannelId_Red), src.channel(ChannelId_Red));
    EXPECT_EQ(byChannel.palette(), pb);
    expectModel(snap(src), byChannel, "by channel");

    // Type, size, profile and mask all agree and the full rectangle goes to the origin, so dst
    // shares the source's channels and takes its palette.
    dst.copyFrom(src, RGB, src.rect(), IPoint(0, 0));
    EXPECT_EQ(dst.channel(ChannelId_Red), src.channel(ChannelId_Red));
    EXPECT_EQ(dst.palette(), pa);

    // The same test for regions: one rect covering the source, no offset.
    PixelPlane viaRegion(RGB, U8, {100, 80});
    viaRegion.setPalette(pb);
    viaRegion.copyRegion(src, RGB, regionOf({src.rect()}), IPoint(0, 0));
    EXPECT_EQ(viaRegion.channel(ChannelId_Green), src.channel(ChannelId_Green));

    // A different profile object copies channel by channel.
    PixelPlane profiled(RGB, U8, {100, 80}, CMM::CreateSRGBProfile());
    // The source has no profile while this plane does, so sharing is ruled out and the palette
    // must stay.
    profiled.setPalette(pb);
    profiled.copyFrom(src, RGB, src.rect(), IPoint(0, 0));
    EXPECT_NE(profiled.channel(ChannelId_Red), src.channel(ChannelId_Red));
    EXPECT_EQ(profiled.palette(), pb);
}

TEST(PlaneCopy, CopyWithinOnePlaneReadsTheOriginal)
{
    PixelPlane p = noisePlane(RGB, U8, {150, 100}, 6);
    Model want = snap(p);
    // refCopy writes into want while reading, so it needs a separate source. Pixel (20, 10) must
    // receive the original (10, 5), although (10, 5) is itself overwritten with (0, 0).
    const Model before = want;
    for (auto& [id, chan] : want)
        refCopy(chan, before.at(id), IRect(0, 0, 120, 90), IPoint(10, 5));
    p.copyFrom(p, RGB, IRect(0, 0, 120, 90), IPoint(10, 5));
    expectModel(want, p, "self copy");

    // One channel of the plane into itself.
    Model want2 = snap(p);
    // A copy by value, since refCopy must not read the channel it is changing. This time the
    // samples move up and left, the opposite overlap to the first copy.
    const Chan red = want2.at(ChannelId_Red);
    refCopy(want2.at(ChannelId_Red), red, IRect(3, 3, 100, 100), IPoint(0, 0));
    p.copyChannelFrom(*p.channel(ChannelId_Red), ChannelId_Red, IRect(3, 3, 100, 100), IPoint(0, 0));
    expectModel(want2, p, "self channel copy");
}

// ---- region copies -----------------------------------------------------------------------

TEST(PlaneCopy, RegionCopiesMatchNaiveCopies)
{
    const PixelPlane src = noisePlane(RGBA, U8, {160, 120}, 7);
    const Model from = snap(src);
    const RectRegion region = regionOf({IRect(0, 0, 30, 20), IRect(50, 40, 140, 110), IRect(150, 0, 160, 120)});

    struct Case {
        const char* name;
        // Tells which plane the region's coordinates belong to. False: read at r, write at r +
        // offset. True: write at r, read at r - offset.
        bool destCoords;
        IPoint offset;
    };
    const Case cases[] = {{"source coords", false, {13, -7}},
                          {"source coords, one pixel right", false, {1, 0}},
                          {"destination coords", true, {5, 5}},
                          {"destination coords, negative", true, {-20, 9}}};
    for (const Case& c : cases) {
        PixelPlane dst = noisePlane(RGB | MaskBit, U16, {150, 130}, 8);
        Model want = snap(dst);
        for (auto& [id, chan] : want) {
            // Mask is in dst but not in the requested set, so it keeps its noise.
            if (!(RGBA & channelBit(id)))
                continue;
            for (const IRect& r : region) {
                // With offset (5, 5), a rectangle (0, 0, 30, 20) reads source (-5, -5, 25, 15).
                // Its first five columns and rows have no source and stay unchanged.
                if (c.destCoords)
                    refCopy(chan, from.at(id), r.translated(-c.offset.x, -c.offset.y), r.topLeft());
                else
                    refCopy(chan, from.at(id), r, r.translated(c.offset).topLeft());
            }
        }
        if (c.destCoords)
            dst.copyRegionFrom(region, src, RGBA, c.offset);
        else
            dst.copyRegion(src, RGBA, region, c.offset);
        expectModel(want, dst, c.name);
    }
}

TEST(PlaneCopy, CopyRegionFromReadsAtPlaceMinusOffset)
{
    const PixelPlane src = noisePlane(channelBit(ChannelId_Gray), U8, {64, 64}, 9);
    PixelPlane dst(channelBit(ChannelId_Gray), U8, {64, 64});
    // States the offset's direction in plain numbers, without refCopy: destination (10, 10) takes
    // source (5, 5).
    dst.copyRegionFrom(regionOf({IRect(10, 10, 20, 20)}), src, channelBit(ChannelId_Gray), IPoint(5, 5));
    const Chan s = snap(*src.channel(ChannelId_Gray));
    const Chan d = snap(*dst.channel(ChannelId_Gray));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            // Outside the region a fresh plane must still read 0. The source is looked up only
            // when inside is true, so x - 5 and y - 5 stay at 5 or more.
            ASSERT_EQ(*d.at(x, y), inside ? *s.at(x - 5, y - 5) : 0) << x << "," << y;
        }
}

TEST(PlaneCopy, ChannelRegionCopiesUseEachGroupsRegion)
{
    const PixelPlane src = noisePlane(RGBA, U8, {140, 100}, 10);
    const Model from = snap(src);
    ChannelRegions g;
    // The two groups overlap only in (60, 30, 70, 40), so a channel copied with the other group's
    // region would write pixels it should not.
    g.add(RGB, IRect(0, 0, 70, 40));
    g.add(AlphaBit, IRect(60, 30, 140, 100));
    const IPoint offset(9, -4);

    for (bool destCoords : {false, true}) {
        PixelPlane dst = noisePlane(RGBA, U8, {140, 100}, 11);
        Model want = snap(dst);
        for (auto& [id, chan] : want)
            for (const IRect& r : g.region(id)) {
                if (destCoords)
                    refCopy(chan, from.at(id), r.translated(-offset.x, -offset.y), r.topLeft());
                else
                    refCopy(chan, from.at(id), r, r.translated(offset).topLeft());
            }
        if (destCoords)
            dst.copyRegionsFrom(g, src, offset);
        else
            dst.copyRegions(src, g, offset);
        expectModel(want, dst, destCoords ? "copyRegionsFrom" : "copyRegions");
    }
}

TEST(PlaneCopy, SingleChannelCopies)
{
    const PixelPlane src = noisePlane(RGBA, U8, {100, 90}, 12);
    const Chan alpha = snap(*src.channel(ChannelId_Alpha));
    const RectRegion region = regionOf({IRect(0, 0, 40, 40), IRect(60, 10, 100, 90)});

    {
        PixelPlane dst = noisePlane(RGBA, F32, {80, 80}, 13);
        Model want = snap(dst);
        refCopy(want.at(ChannelId_Alpha), alpha, IRect(10, 20, 90, 90), IPoint(-5, 2));
        dst.copyChannelFrom(*src.channel(ChannelId_Alpha), ChannelId_Alpha, IRect(10, 20, 90, 90), IPoint(-5, 2));
        expectModel(want, dst, "copyChannelFrom");

        // A fresh snapshot, because the copy above has already changed dst.
        Model want2 = snap(dst);
        // The model translates by the negated offset: (7, -3) in the call means reading at r moved
        // by (-7, 3).
        for (const IRect& r : region)
            refCopy(want2.at(ChannelId_Blue), alpha, r.translated(-7, 3), r.topLeft());
        // Source and destination ids need not match: Alpha samples go into Blue, converted to
        // float.
        dst.copyChannelRegionFrom(region, *src.channel(ChannelId_Alpha), ChannelId_Blue, IPoint(7, -3));
        expectModel(want2, dst, "copyChannelRegionFrom");
    }
    {
        DataChannel dst(ISize(70, 70), U16);
        Chan want = snap(dst);
        refCopy(want, alpha, IRect(30, 30, 100, 90), IPoint(0, 10));
        copyFromPlane(dst, src, ChannelId_Alpha, IRect(30, 30, 100, 90), IPoint(0, 10));
        EXPECT_EQ(snap(dst), want);

        // Continues from the want of the previous copy. Rectangle (60, 10, 100, 90) reads source
        // (64, 14, 104, 94), past the 100 x 90 source, yet it also starts beyond column 60 of a
        // 70-wide target, so both clips apply.
        for (const IRect& r : region)
            refCopy(want, alpha, r.translated(4, 4), r.topLeft());
        copyRegionFromPlane(dst, region, src, ChannelId_Alpha, IPoint(-4, -4));
        EXPECT_EQ(snap(dst), want);

        const Chan before = snap(dst);
        // The source plane has no Mask channel; the call must leave dst as it was rather than
        // clear it.
        copyFromPlane(dst, src, ChannelId_Mask, IRect(0, 0, 50, 50), IPoint(0, 0)); // absent
        EXPECT_EQ(snap(dst), before);
    }
}

// ---- fills ---------------------------------------------------------------------------------

TEST(PlaneFill, ConvertsEachSampleToItsChannelsType)
{
    PixelPlane p = noisePlane(RGBA, U8, {130, 100}, 14);
    // Red 16-bit, Green float at the unaligned offset 2, Blue 8-bit, Cyan
    // (absent from the plane).
    const PixelFormat::Entry entries[] = {
        {ChannelId_Red, U16}, {ChannelId_Green, F32}, {ChannelId_Blue, U8}, {ChannelId_Cyan, U8}, {ChannelId(-1), U8}};
    // The format gives sample types that differ from the plane's, which is 8-bit throughout, so
    // the fill has to convert per channel.
    const PixelFormat format(entries);
    std::uint8_t pixel[8];
    const std::uint16_t red = 65535;
    const float green = 0.5f;
    // Copied bytewise because green starts at offset 2, which is not a valid address for a float
    // access. Red takes bytes 0 to 1, green 2 to 5, blue 6 and cyan 7.
    std::memcpy(pixel, &red, 2);
    std::memcpy(pixel + 2, &green, 4);
    pixel[6] = 7;
    pixel[7] = 99;
    // Clipped to columns 0 to 127 and rows 0 to 69 of the 130 x 100 plane, so two columns and
    // thirty rows must keep their noise.
    const IRect rect(-10, 0, 128, 70);

    Model want = snap(p);
    std::uint8_t g8 = 0;
    // 0.5 * 255 is 127.5, so the expected byte depends on rounding; asking the converter avoids
    // fixing that choice here.
    ASSERT_TRUE(convertSamples(&g8, &green, U8, F32, 1));
    // Full scale maps to full scale, 65535 to 255, while blue is already 8-bit and passes through.
    const std::uint8_t r8 = 255, b8 = 7;
    refFill(want.at(ChannelId_Red), rect, &r8);
    refFill(want.at(ChannelId_Green), rect, &g8);
    refFill(want.at(ChannelId_Blue), rect, &b8);
    p.fillRect(rect, pixel, format);
    expectModel(want, p, "fillRect");
    // A format entry for an absent channel is ignored; filling does not add the channel.
    EXPECT_FALSE(p.hasChannel(ChannelId_Cyan));
    // A fully covered tile becomes one shared uniform tile.
    EXPECT_TRUE(p.channel(ChannelId_Red)->isTileUniform(0));
}

TEST(PlaneFill, FloatAlphaAndNullPixel)
{
    PixelPlane p = noisePlane(RGBA, U8, {64, 64}, 15);
    const PixelFormat alphaF({ChannelId_Alpha}, F32);
    const float one = 1.0f;
    p.fillRect(p.rect(), &one, alphaF);
    const Chan a = snap(*p.channel(ChannelId_Alpha));
    for (std::uint8_t v : a.raw)
        ASSERT_EQ(v, 255);

    // A null pixel stands for zero in the channels the format names, with no sample data to read.
    p.fillRect(IRect(0, 0, 10, 10), nullptr, PixelFormat(RGB, U16));
    const Chan g = snap(*p.channel(ChannelId_Green));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(*g.at(x, y), 0);
    // Alpha is not in that format, so it still holds 255 from the first fill.
    EXPECT_EQ(snap(*p.channel(ChannelId_Alpha)).raw, a.raw);
}

TEST(PlaneFill, RegionsAndChannelGroups)
{
    const std::uint8_t pixel[4] = {10, 20, 30, 40}; // B, G, R, A
    // Both rectangles stick out of the 128 x 96 plane, at opposite corners.
    const RectRegion region = regionOf({IRect(-5, -5, 20, 20), IRect(100, 50, 200, 200)});
    PixelPlane p = noisePlane(RGBA, U8, {128, 96}, 16);
    Model want = snap(p);
    for (const IRect& r : region) {
        refFill(want.at(ChannelId_Blue), r, &pixel[0]);
        refFill(want.at(ChannelId_Green), r, &pixel[1]);
        refFill(want.at(ChannelId_Red), r, &pixel[2]);
        refFill(want.at(ChannelId_Alpha), r, &pixel[3]);
    }
    p.fillRegion(region, pixel, PixelFormat::bgra8);
    expectModel(want, p, "fillRegion");

    // Each channel takes its group's region.
    ChannelRegions g;
    g.add(RGB, IRect(0, 0, 30, 30));
    g.add(AlphaBit, IRect(60, 60, 200, 70));
    Model want2 = snap(p);
    // All samples are one byte, so a channel's index in bgra8 is also its byte offset: Alpha has
    // index 3 and gets 40.
    for (auto& [id, chan] : want2)
        for (const IRect& r : g.region(id))
            refFill(chan, r, &pixel[PixelFormat::bgra8.indexOf(id)]);
    p.fillRegions(g, pixel, PixelFormat::bgra8);
    expectModel(want2, p, "fillRegions");

    // A mask of 0 fills nothing, even with rectangles left in a region.
    ChannelRegions idle;
    // The later set and subtract calls leave the mask at 0 while the colour rectangle remains, as
    // the two assertions confirm. Only the mask may decide whether fillRegions writes.
    idle.set(RGB, IRect(0, 0, 128, 96));
    idle.set(AlphaBit, IRect(0, 0, 5, 5));
    idle.subtract(ChannelId_Alpha, IRect(0, 0, 5, 5));
    ASSERT_EQ(idle.mask(), 0u);
    ASSERT_FALSE(idle.colorRegion().isEmpty());
    // Zeros differ from the 30, 20 and 10 already filled into the colour channels, so a stray fill
    // would be noticed.
    const std::uint8_t zero[4] = {};
    p.fillRegions(idle, zero, PixelFormat::bgra8);
    expectModel(want2, p, "idle fillRegions");
}

// ---- colour-converting copies ---------------------------------------------------------

CMM::cProfile::ptr_t grayProfile()
{
    // Returns an empty pointer if no white point can be computed; the fixture's SetUp turns that
    // into a test failure.
    CMM::sCIExyY white{};
    if (!CMM::WhitePointFromTemp(white, 6504))
        return {};
    const float gamma = 2.2f;
    const CMM::sToneCurve curve(256, 1, &gamma);
    return CMM::CreateGrayProfile(&white, &curve);
}

TEST(PlaneConvert, SameProfileConvertsSamplesOnly)
{
    const ProfilePtr srgb = CMM::CreateSRGBProfile();
    PixelPlane src(RGBA, U8, {70, 70}, srgb);
    const std::uint8_t white[4] = {255, 255, 255, 128};
    src.fillRect(src.rect(), white, PixelFormat::bgra8);
    PixelPlane dst(RGBA, F32, {70, 70}, srgb);
    // Both planes hold the same profile object, so no colour transform is created and convertFrom
    // has only sample types to change.
    EXPECT_FALSE(PixelPlane::createProcessing(src, dst));
    dst.convertFrom(src, src.rect(), IPoint(0, 0));
    float v[4];
    // Reads a single pixel. With one row the stride of 0 is never used to step.
    tGetData(dst, IRect(33, 33, 34, 34), v, 0, PixelFormat(RGBA, F32));
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[2], 1.0f);
    // 128 / 255 is about 0.50196 and not exactly representable, hence the tolerance; full white
    // must be exactly 1.
    EXPECT_NEAR(v[3], 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(dst.commonType(), F32);
}

struct RgbToGray : ::testing::Test {
    ProfilePtr srgb = CMM::CreateSRGBProfile();
    ProfilePtr gray = grayProfile();
    PixelPlane src;
    CMM::cProcessing::ptr_t direct;

    void SetUp() override
    {
        ASSERT_TRUE(srgb && gray);
        src = noisePlane(RGBA, U8, {160, 130}, 17, srgb);
        // The reference converter works on packed 8-bit pixels, so it checks the planes' own
        // gathering and scattering of samples from outside.
        direct = CreateCMMProcessing(PixelFormat(RGB, U8), srgb, PixelFormat(channelBit(ChannelId_Gray), U8), gray,
                                     sXFormOptions());
        ASSERT_TRUE(direct);
    }
    // Gray and Alpha of dst where srcRect lands at dstPos, pixel by pixel.
    void expectConverted(Model& want, const IRect& srcRect, const IPoint& dstPos)
    {
        const Model from = snap(src);
        Chan& g = want.at(ChannelId_Gray);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const int sx = x - dstPos.x + srcRect.left, sy = y - dstPos.y + srcRect.top;
                // Intersects srcRect with the source bounds, the same clipping refCopy does in two
                // steps.
                if (sx < std::max(0, srcRect.left) || sy < std::max(0, srcRect.top)
                    || sx >= std::min(src.width(), srcRect.right) || sy >= std::min(src.height(), srcRect.bottom))
                    continue;
                // The bytes must follow the channel order of the packed RGB format direct was
                // built with: red, green, blue.
                const std::uint8_t rgb[3] = {*from.at(ChannelId_Red).at(sx, sy), *from.at(ChannelId_Green).at(sx, sy),
                                             *from.at(ChannelId_Blue).at(sx, sy)};
                // Writes one byte straight into the model, so the Gray channel must be 8-bit.
                direct->Convert(rgb, g.at(x, y), 1);
            }
        // Alpha is not a colour and takes no part in the transform; it is copied like any other
        // channel when the destination has it.
        if (want.count(ChannelId_Alpha))
            refCopy(want.at(ChannelId_Alpha), from.at(ChannelId_Alpha), srcRect, dstPos);
    }
};

TEST_F(RgbToGray, ConvertFromMatchesPerPixelConversion)
{
    PixelPlane dst(channelBit(ChannelId_Gray) | AlphaBit, U8, {120, 100}, gray);
    // Different profiles must yield a transform, the counterpart of the same-profile test.
    ASSERT_TRUE(PixelPlane::createProcessing(src, dst));
    Model want = snap(dst);
    // Destination column 0 reads source column 0 + 5 + 10 = 15, and the rows above 30 receive
    // nothing.
    expectConverted(want, IRect(10, 20, 150, 125), IPoint(-5, 30));
    dst.convertFrom(src, IRect(10, 20, 150, 125), IPoint(-5, 30));
    expectModel(want, dst, "convertFrom");
    // Converting changes samples, not the profile the destination is tagged with.
    EXPECT_EQ(dst.profile(), gray);
}

TEST_F(RgbToGray, ConvertRegionFrom)
{
    PixelPlane dst(channelBit(ChannelId_Gray), U8, {160, 130}, gray);
    const RectRegion region = regionOf({IRect(0, 0, 64, 64), IRect(70, 70, 155, 125)});
    Model want = snap(dst);
    // The region is in source coordinates: (70, 70, 155, 125) lands at (73, 72).
    for (const IRect& r : region)
        expectConverted(want, r, r.translated(3, 2).topLeft());
    dst.convertRegionFrom(src, region, IPoint(3, 2));
    expectModel(want, dst, "convertRegionFrom");
}

TEST_F(RgbToGray, ConvertFromPyramidAsFromItsPlane)
{
    const DataPyramid pyramid(src);
    PixelPlane fromPlane(channelBit(ChannelId_Gray) | AlphaBit, U8, {100, 100}, gray);
    // Both destinations start from the same content, so any difference afterwards comes from the
    // conversion.
    PixelPlane fromPyramid(fromPlane);
    fromPlane.convertFrom(src, IRect(30, 10, 160, 130), IPoint(0, 0));
    fromPyramid.convertFromPyramid(pyramid, IRect(30, 10, 160, 130), IPoint(0, 0));
    expectModel(snap(fromPlane), fromPyramid, "convertFromPyramid");

    PixelPlane none(fromPlane);
    // A pyramid without data writes nothing; the equal channel pointers show that nothing was
    // detached either.
    none.convertFromPyramid(DataPyramid(), IRect(0, 0, 50, 50), IPoint(0, 0));
    EXPECT_EQ(none.channel(ChannelId_Gray), fromPlane.channel(ChannelId_Gray));
}

// ---- pyramid levels ----------------------------------------------------------------------

TEST(PlaneCopy, CopyFromLevel)
{
    const PixelPlane src = noisePlane(RGBA, U8, {200, 150}, 18);
    DataPyramid pyramid(src);
    // A reference into the pyramid, which must therefore outlive it.
    const DataPyramidLevel& l1 = pyramid.level(1);
    const Model level1 = snap(PixelPlane(l1));

    PixelPlane dst = noisePlane(RGB, U16, {90, 90}, 19);
    Model want = snap(dst);
    for (auto& [id, chan] : want)
        refCopy(chan, level1.at(id), IRect(5, 5, 100, 75), IPoint(-2, 20));
    // The mask includes Alpha, but dst has none, so just the three colour channels are copied and
    // widened to 16 bits.
    dst.copyFromLevel(l1, RGBA, IRect(5, 5, 100, 75), IPoint(-2, 20));
    expectModel(want, dst, "copyFromLevel");

    // The whole base level into a plane of the same kind shares its channels.
    PixelPlane same(RGBA, U8, {200, 150});
    same.copyFromLevel(pyramid.level(0), RGBA, IRect(0, 0, 200, 150), IPoint(0, 0));
    // Equal pointers prove sharing; matching samples alone would also be the result of an ordinary
    // copy.
    EXPECT_EQ(same.channel(ChannelId_Red), pyramid.level(0).channelRef(ChannelId_Red).get());
    expectModel(snap(src), same, "level fast path");
}

} // namespace
