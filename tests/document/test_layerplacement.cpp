// Layer storage against the document: moves (deferred, whole pixels, with
// and without clipping), validation (placement, format, blend channels),
// the layer mask's moves and re-placement, the mask multiplied into the
// alpha, and the transform of raster layers. Content must keep its document
// position through every re-placement, with the storage origin on the
// 64-pixel grid; refused positions and transforms change nothing.

#include "datastorage/DataStorageTestSupport.h"

#include "datastorage/base/channel/ContentBounds.h"
#include "document/layers/AdjustLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerTransform.h"
#include "document/layers/PlaceTransformed.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/DocPath.h"
#include "document/objects/PlaceChannel.h"

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/BufferMgr.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorageTest::CriticalLog;

// A channel set is a 32-bit mask with one bit per channel id, so an id has to stay below 32 for
// the shift to be defined.
constexpr std::uint32_t bit(ChannelId id) { return 1u << id; }
constexpr std::uint32_t kRGB = bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue);
constexpr std::uint32_t kRGBA = kRGB | bit(ChannelId_Alpha);
constexpr std::uint32_t kLab = bit(ChannelId_L) | bit(ChannelId_A) | bit(ChannelId_B);
constexpr std::uint32_t kGray = bit(ChannelId_Gray);
constexpr std::uint32_t kAlpha = Layer::Blend_Alpha;
constexpr std::uint32_t kMask = Layer::Blend_Mask;
constexpr std::uint32_t kVMask = Layer::Blend_VectorMask;

using RasterPtr = Scriptable::ptr<RasterLayer>;
using Scratch = DataStorage::tBufferMgr<PixelPlane>;
using Pixels = std::map<std::pair<int, int>, std::vector<std::uint8_t>>;

// An 8-bit plane of size whose pixels inside r hold (x, y, x + y, 255) in
// the plane's channels (alpha only where the mask has it), 0 elsewhere.
PixelPlane::ptr_t pattern(ISize size, const IRect& r, std::uint32_t mask = kRGBA)
{
    // The byte values wrap modulo 256: in a 200 by 200 plane the pixel (150, 150) stores 300 - 256
    // = 44 in blue. Pixel (0, 0) has zero in all three colours, so without alpha it does not count
    // as content in documentPixels.
    PixelPlane::ptr_t p(new PixelPlane(mask, DataStorage::ChannelType_UInt8, size));
    const ChannelId ids[] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int c = 0; c < 4; ++c) {
        // Channels missing from the mask are skipped, so the same helper builds planes with and
        // without alpha. The rectangle is not clipped to size here, so the caller has to pass one
        // that lies inside the plane.
        if (!(mask & bit(ids[c])))
            continue;
        DataStorageTest::Image<std::uint8_t> im(size.width, size.height);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                im.at(x, y) = std::uint8_t(c == 0 ? x : c == 1 ? y : c == 2 ? x + y : 255);
        DataStorageTest::writeChannel(*p->channelForWrite(ids[c]), im);
    }
    return p;
}

// The pixels of a layer that are not all zero, keyed by document pixel (the
// plane position plus the floor of the layer position).
Pixels documentPixels(const PixelPlane& p, const DPoint& position)
{
    // The floor matters for negative positions: at -63.5 it gives -64, so plane column 53 is
    // document column -11. A plain cast to int would truncate to -63 and shift the whole map by
    // one pixel.
    const int fx = int(std::floor(position.x)), fy = int(std::floor(position.y));
    std::vector<std::vector<std::uint8_t>> ch;
    // Channels are gathered by ascending id, which fixes the order of the bytes in each pixel
    // vector. Two maps therefore match only if their pixel vectors have the same length, so an
    // added or lost channel shows up as a difference. The samples are read as 8-bit.
    for (int id = 1; id < 31; ++id)
        if (p.hasChannel(ChannelId(id)))
            ch.push_back(DataStorageTest::readChannel<std::uint8_t>(*p.channel(ChannelId(id))));
    Pixels out;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            std::vector<std::uint8_t> v;
            bool any = false;
            for (const auto& c : ch) {
                v.push_back(c[size_t(y) * size_t(p.width()) + size_t(x)]);
                any = any || v.back() != 0;
            }
            // Leaving out pixels that are zero in every channel makes the map independent of the
            // plane's size and origin. A 100 pixel wide plane at 0 and a 164 pixel wide one at -64
            // compare equal when they show the same content at the same document place.
            if (any)
                out[{x + fx, y + fy}] = v;
        }
    return out;
}

Pixels layerPixels(const RasterLayer& l)
{
    return documentPixels(*l.pixels, l.position);
}

bool onGrid(double v)
{
    // The fraction of a position is allowed and dropped first: -63.5 floors to -64, and -64 % 64
    // is 0. The remainder of a negative number can be negative in C++, but for a multiple of 64 it
    // is still 0.
    const long long f = (long long)std::floor(v);
    return f % 64 == 0;
}

// A raster layer at position holding pattern(size, r); bounds and position
// known (as after a validation).
RasterPtr rasterLayer(ISize size, const IRect& r, DPoint position, std::uint32_t mask = kRGBA)
{
    // GetBounds is called for its effect on the layer, not for its result: the bounds have to be
    // known before a test records the flags. The two placement marks are then cleared by hand, so
    // that a later Validate(doc, true) acts only on marks the test itself causes.
    RasterPtr l(new RasterLayer);
    l->SetPixels(pattern(size, r, mask));
    l->position = position;
    l->GetBounds();
    l->flags &= ~std::uint32_t(Layer::Flag_PositionStale | Layer::Flag_MaskPlacementStale);
    return l;
}

DocumentData::ptr_t document(ISize size, std::uint32_t set = kRGBA,
                             DataStorage::ChannelType type = DataStorage::ChannelType_UInt8)
{
    // The defaults give an 8-bit RGBA document, which matches what pattern() builds. A test that
    // changes the set or the type does so to make validation convert something.
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(size);
    d->SetChannelSet(set);
    d->SetChannelType(type);
    return d;
}

// ---------------------------------------------------------------------------
// Supporting rules

TEST(LayerPlacementRules, UniteRects)
{
    // An empty rectangle adds nothing, even when its corner lies outside the other one. In the
    // last row both are empty and the first comes back unchanged, inverted edges included.
    const struct {
        IRect a, b, want;
    } cases[] = {
        {IRect(0, 0, 0, 0), IRect(1, 2, 3, 4), IRect(1, 2, 3, 4)},
        {IRect(1, 2, 3, 4), IRect(0, 0, 0, 0), IRect(1, 2, 3, 4)},
        {IRect(1, 2, 3, 4), IRect(-5, 3, 2, 10), IRect(-5, 2, 3, 10)},
        {IRect(5, 5, 2, 2), IRect(3, 3, 3, 9), IRect(5, 5, 2, 2)},
    };
    for (const auto& c : cases) {
        // The four edges are compared one by one, so an empty result has to have exactly the
        // expected edges and not merely be empty as well.
        const IRect r = UniteRects(c.a, c.b);
        EXPECT_TRUE(r.left == c.want.left && r.top == c.want.top && r.right == c.want.right &&
                    r.bottom == c.want.bottom)
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(LayerPlacementRules, ColourSpaceOfChannelSets)
{
    // The first number needs only some channels of a single model, the second needs the complete
    // model: red with alpha gives 2 and 0, full RGB gives 2 and 2. Alpha and mask bits do not
    // count, and channels from two models give 0 for both.
    const struct {
        std::uint32_t set;
        int model, exact;
    } cases[] = {
        {0, 0, 0},
        {kAlpha | kMask, 0, 0},
        {kRGBA, 2, 2},
        {bit(ChannelId_Red) | kAlpha, 2, 0},
        {kLab | kAlpha, 4, 4},
        {bit(ChannelId_A), 4, 0},
        {bit(ChannelId_Cyan) | bit(ChannelId_Magenta) | bit(ChannelId_Yellow) | bit(ChannelId_Black), 3, 3},
        {kGray | kAlpha, 1, 1},
        {bit(ChannelId_Indexed), 5, 5},
        {kGray | bit(ChannelId_Red), 0, 0},
        {bit(ChannelId_Red) | bit(ChannelId_L), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChannelSetColorSpace(c.set), c.model) << std::hex << c.set;
        EXPECT_EQ(ChannelSetColorSpaceExact(c.set), c.exact) << std::hex << c.set;
    }
}

// ---------------------------------------------------------------------------
// Moves

TEST(LayerMove, GroupAddsTheDeltaAndAdjustmentLayerStaysPut)
{
    Scratch scratch;
    LayerGroup group;
    // The mark is cleared first so that the check at the end proves Move set it. A group is marked
    // even though the move is not deferred, and it keeps the fraction 2.5 as it is.
    group.flags &= ~std::uint32_t(Layer::Flag_PositionStale);
    group.Move(DPoint(2.5, -3.0), ISize(100, 100), scratch, 0);
    EXPECT_EQ(group.position.x, 2.5);
    EXPECT_EQ(group.position.y, -3.0);
    EXPECT_TRUE(group.flags & Layer::Flag_PositionStale);

    // An adjustment layer ignores the delta altogether, so it must not end up marked either, since
    // there is no new placement to work out.
    AdjustLayer adjust;
    adjust.Move(DPoint(7.0, 7.0), ISize(100, 100), scratch, 0);
    EXPECT_EQ(adjust.position.x, 0.0);
    EXPECT_EQ(adjust.position.y, 0.0);
    EXPECT_FALSE(adjust.flags & Layer::Flag_PositionStale);
}

TEST(LayerMove, DeferChangesOnlyThePositionUntilValidation)
{
    Scratch scratch;
    auto doc = document(ISize(100, 100));
    RasterPtr l = rasterLayer(ISize(100, 100), IRect(10, 10, 30, 30), DPoint(0, 0));
    // The plane pointer, the flags and the content are recorded before the move. The pointer tells
    // whether a new plane was made, which comparing pixels alone could not show.
    const PixelPlane* before = l->pixels.get();
    const std::uint32_t flags = l->flags;
    const Pixels content = layerPixels(*l);

    // The deferred move stores the full -20.25 and adds a single flag. The bounds must not be
    // marked stale here: the flag comparison below is exact, not a test of one bit.
    l->Move(DPoint(-20.25, 5.0), doc->size, scratch, Layer::Move_Defer);
    EXPECT_EQ(l->pixels.get(), before);
    EXPECT_EQ(l->position.x, -20.25);
    EXPECT_EQ(l->position.y, 5.0);
    EXPECT_EQ(l->flags, flags | Layer::Flag_PositionStale);

    // With true, validation handles just what is marked, here the position. Since floor(-20.25) is
    // -21, the fraction left over is 0.75, and it has to survive while the whole part goes to a
    // multiple of 64.
    l->Validate(*doc, true);
    EXPECT_NE(l->pixels.get(), before);
    EXPECT_FALSE(l->flags & Layer::Flag_PositionStale);
    EXPECT_TRUE(onGrid(l->position.x) && onGrid(l->position.y));
    EXPECT_DOUBLE_EQ(l->position.x - std::floor(l->position.x), 0.75);
    // Everything moved by the floor of the delta, (-21, 5).
    Pixels moved;
    // Content that started at column 10 must now start at -11. Using the floor of the delta is
    // enough because the layer began at a whole position.
    for (const auto& [k, v] : content)
        moved[{k.first - 21, k.second + 5}] = v;
    EXPECT_EQ(layerPixels(*l), moved);
}

TEST(LayerMove, ContentKeepsItsDocumentPlace)
{
    struct Case {
        const char* what;
        ISize plane;
        IRect content;
        DPoint position, delta;
        unsigned flags;
        ISize canvas;
        ISize size;       // expected plane size
        DPoint newPos;    // expected position
        IRect cut;        // with clip: the document rectangle content is cut to
    };
    // Row one: content at 10..40 moves by floor(-30.5) = -31 to -21..9. The origin goes to the
    // grid line at -64 plus the fraction 0.5, which is -63.5, and the plane is 64 + 100 = 164 wide
    // so that it still covers the canvas. Row two grows to 40 + 80 = 120 by 40 + 90 = 130: the far
    // edges are not rounded to the grid. The last row shrinks back to the canvas once the content
    // lies inside it.
    const Case cases[] = {
        {"left beyond the canvas", ISize(100, 100), IRect(10, 10, 40, 40), DPoint(0, 0), DPoint(-30.5, 0), 0,
         ISize(100, 100), ISize(164, 100), DPoint(-63.5, 0), IRect()},
        {"down and right", ISize(100, 100), IRect(10, 10, 40, 40), DPoint(0, 0), DPoint(80, 90), 0, ISize(100, 100),
         ISize(120, 130), DPoint(0, 0), IRect()},
        {"whole pixels", ISize(100, 100), IRect(10, 10, 40, 40), DPoint(0, 0), DPoint(-20.75, 0.5),
         Layer::Move_WholePixels, ISize(100, 100), ISize(164, 100), DPoint(-64, 0), IRect()},
        {"clip cuts to the canvas", ISize(100, 100), IRect(10, 10, 40, 40), DPoint(0, 0), DPoint(-20, 70),
         Layer::Move_Clip, ISize(100, 100), ISize(100, 100), DPoint(0, 0), IRect(0, 0, 100, 100)},
        {"back from a grown plane", ISize(164, 100), IRect(54, 10, 90, 40), DPoint(-64, 0), DPoint(64, 0), 0,
         ISize(100, 100), ISize(100, 100), DPoint(0, 0), IRect()},
    };
    Scratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RasterPtr l = rasterLayer(c.plane, c.content, c.position);
        Pixels want;
        // The shift is the difference of two floors, not the floor of the delta: a layer at 0.5
        // moved by 0.5 would shift one pixel although the delta floors to 0. Move_WholePixels
        // drops the fraction of the stored position but leaves this pixel shift the same.
        const DPoint moved(c.position.x + c.delta.x, c.position.y + c.delta.y);
        const DPoint o = (c.flags & Layer::Move_WholePixels) ? DPoint(std::floor(moved.x), std::floor(moved.y)) : moved;
        const int sx = int(std::floor(o.x)) - int(std::floor(c.position.x));
        const int sy = int(std::floor(o.y)) - int(std::floor(c.position.y));
        // The expectation is built before the move, because Move may replace the plane that
        // layerPixels reads.
        for (const auto& [k, v] : layerPixels(*l)) {
            const IPoint q(k.first + sx, k.second + sy);
            // An empty cut means that nothing may be lost. In the clip row the content lands on
            // -10..20 by 80..110, and only 0..20 by 80..100 is expected to remain.
            if (c.cut.isEmpty() || c.cut.contains(q))
                want[{q.x, q.y}] = v;
        }
        l->Move(c.delta, c.canvas, scratch, c.flags);
        EXPECT_EQ(l->pixels->width(), c.size.width);
        EXPECT_EQ(l->pixels->height(), c.size.height);
        EXPECT_DOUBLE_EQ(l->position.x, c.newPos.x);
        EXPECT_DOUBLE_EQ(l->position.y, c.newPos.y);
        EXPECT_TRUE(onGrid(l->position.x) && onGrid(l->position.y));
        // A move that is not deferred finishes the placement itself, so nothing may be left for
        // validation to do.
        EXPECT_FALSE(l->flags & Layer::Flag_PositionStale);
        EXPECT_EQ(layerPixels(*l), want);
        // The bounds were set with the copy and are right.
        const IRect b = l->contentBounds;
        // The field was read directly, since GetBounds could have rescanned and hidden a wrong
        // value. Invalidating now forces a fresh scan, and the rectangle stored by Move has to
        // agree with it, also where clipping cut the content.
        EXPECT_FALSE(l->flags & Layer::Flag_BoundsStale);
        l->InvalidateBounds();
        const IRect scanned = l->GetBounds();
        EXPECT_TRUE(b.left == scanned.left && b.top == scanned.top && b.right == scanned.right &&
                    b.bottom == scanned.bottom);
    }
}

TEST(LayerMove, HalfPixelWithWholePixelsLandsOnAPixel)
{
    Scratch scratch;
    RasterPtr l = rasterLayer(ISize(100, 100), IRect(0, 0, 50, 50), DPoint(0, 0));
    const PixelPlane* before = l->pixels.get();
    // The sum 0 + 0.5 is floored to 0, so the position ends where it began. No copy may be made
    // for such a move, which the unchanged plane pointer shows.
    l->Move(DPoint(0.5, 0.0), ISize(100, 100), scratch, Layer::Move_WholePixels);
    EXPECT_EQ(l->position.x, 0.0);
    EXPECT_EQ(l->position.y, 0.0);
    EXPECT_EQ(l->pixels.get(), before); // the placement did not change
}

TEST(LayerMove, PlaneWithoutAlphaKeepsItsPixels)
{
    // No alpha: the content bounds are empty, and the whole plane counts.
    Scratch scratch;
    // Without alpha there is no coverage to scan, so empty bounds here do not mean an empty layer.
    // If the move trusted them, it would drop the pixels at 20..60 instead of carrying them to
    // 10..50.
    RasterPtr l = rasterLayer(ISize(100, 100), IRect(20, 20, 60, 60), DPoint(0, 0), kRGB);
    const Pixels before = layerPixels(*l);
    ASSERT_FALSE(before.empty());
    l->Move(DPoint(-10, 0), ISize(100, 100), scratch, 0);
    Pixels want;
    for (const auto& [k, v] : before)
        want[{k.first - 10, k.second}] = v;
    EXPECT_EQ(layerPixels(*l), want);

    // The document has no alpha either, so its channel set matches the plane's. An added alpha
    // channel would lengthen each pixel vector and break the comparison below.
    auto doc = document(ISize(100, 100), kRGB);
    // The second move puts the content at -90..-50, wholly left of the canvas and reached through
    // the deferred path. It must still be there after validation.
    l->Move(DPoint(-100, 0), doc->size, scratch, Layer::Move_Defer);
    l->Validate(*doc, true);
    Pixels again;
    for (const auto& [k, v] : want)
        again[{k.first - 100, k.second}] = v;
    EXPECT_EQ(layerPixels(*l), again);
}

TEST(LayerMove, OutOfRangePositionsAndSizesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The third delta is 2^30 + 1, just over the position limit. The last is a legal position, but
    // a plane covering both the canvas and the moved content would be about two million pixels
    // wide, over the limit of 2^20 = 1048576. The deferred row shows that a position is checked
    // even when no plane is built yet.
    const struct {
        const char* what;
        DPoint delta;
        unsigned flags;
    } cases[] = {
        {"not a number", DPoint(nan, 0), 0},
        {"infinite, deferred", DPoint(0, -inf), Layer::Move_Defer},
        {"beyond 2^30", DPoint(1073741825.0, 0), 0},
        {"plane beyond 2^20", DPoint(2000000.0, 0), 0},
    };
    Scratch scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RasterPtr l = rasterLayer(ISize(100, 100), IRect(10, 10, 40, 40), DPoint(0, 0));
        const PixelPlane* before = l->pixels.get();
        const std::uint32_t flags = l->flags;
        // The log starts after the layer is set up, so the count covers Move alone: one message
        // per refusal.
        CriticalLog log;
        l->Move(c.delta, ISize(100, 100), scratch, c.flags);
        EXPECT_EQ(log.texts().size(), 1);
        EXPECT_EQ(l->pixels.get(), before);
        EXPECT_EQ(l->position.x, 0.0);
        EXPECT_EQ(l->position.y, 0.0);
        // The flags have to match exactly, because a stale mark left by a refused move would make
        // the next validation act on it.
        EXPECT_EQ(l->flags, flags);
    }
}

// ---------------------------------------------------------------------------
// Validation

TEST(LayerValidate, ContentLeftOfTheCanvasGetsAnOriginOnTheGrid)
{
    auto doc = document(ISize(100, 100));
    // rasterLayer clears the position mark, so this layer looks placed although its origin -10 is
    // off the grid. Passing false makes validation check the placement regardless of marks. The
    // result starts at -64 and is 64 + 100 = 164 wide.
    RasterPtr l = rasterLayer(ISize(20, 20), IRect(0, 0, 20, 20), DPoint(-10, 0));
    const Pixels before = layerPixels(*l);
    l->Validate(*doc, false);
    EXPECT_EQ(l->position.x, -64.0);
    EXPECT_EQ(l->position.y, 0.0);
    EXPECT_EQ(l->pixels->width(), 164);
    EXPECT_EQ(l->pixels->height(), 100);
    EXPECT_EQ(layerPixels(*l), before);
}

TEST(LayerValidate, SixteenBitPlaneIsConvertedEvenWhenPlaced)
{
    auto doc = document(ISize(64, 64));
    RasterPtr l(new RasterLayer);
    PixelPlane::ptr_t p(new PixelPlane(kRGBA, DataStorage::ChannelType_UInt16, ISize(64, 64)));
    // An 8-bit value v corresponds to v * 257 in 16 bits, since 255 * 257 = 65535. The red value
    // 51400 therefore has to come back as exactly 200, with no rounding involved.
    const std::uint16_t red = 257 * 200, alpha = 65535;
    DataStorage::fillRect(*p->channelForWrite(ChannelId_Red), IRect(5, 5, 20, 20), &red);
    DataStorage::fillRect(*p->channelForWrite(ChannelId_Alpha), IRect(5, 5, 20, 20), &alpha);
    l->SetPixels(p);
    // The plane already has the size of the canvas and sits at 0, so with the marks gone the
    // sample type is the one thing left for the full validation to change.
    l->flags &= ~std::uint32_t(Layer::Flag_PositionStale | Layer::Flag_MaskPlacementStale);

    l->Validate(*doc, true); // nothing marked: nothing happens
    EXPECT_EQ(l->pixels->commonType(), DataStorage::ChannelType_UInt16);
    l->Validate(*doc, false);
    ASSERT_EQ(l->pixels->commonType(), DataStorage::ChannelType_UInt8);
    EXPECT_EQ(l->pixels->width(), 64);
    EXPECT_EQ(l->position.x, 0.0);
    std::uint8_t v = 0;
    // isUniform also hands back the common sample through its pointer, which is why v is checked
    // after each call. The last rectangle lies beside the content and must still be transparent
    // after the conversion.
    EXPECT_TRUE(l->pixels->channel(ChannelId_Red)->isUniform(IRect(5, 5, 20, 20), &v));
    EXPECT_EQ(v, 200);
    EXPECT_TRUE(l->pixels->channel(ChannelId_Alpha)->isUniform(IRect(5, 5, 20, 20), &v));
    EXPECT_EQ(v, 255);
    EXPECT_TRUE(l->pixels->channel(ChannelId_Alpha)->isUniform(IRect(20, 0, 64, 64), &v));
    EXPECT_EQ(v, 0);
}

TEST(LayerValidate, BlendChannelsFollowTheDocument)
{
    // The colour part of the set is kept when its model equals the document's, even if it is
    // partial, and otherwise replaced by the document's colours. A set with no colour at all is
    // left without any. RGB in a Lab document becomes Lab, while red alone in an RGB document
    // stays red. Each row expects alpha in the result, and a mask bit survives only with the
    // matching mask.
    const struct {
        const char* what;
        std::uint32_t blend, doc;
        bool mask, vmask;
        std::uint32_t want;
    } cases[] = {
        {"RGB and alpha in a Lab document", kRGB | kAlpha, kLab | kAlpha, false, false, kLab | kAlpha},
        {"alpha alone is kept", kAlpha, kLab | kAlpha, false, false, kAlpha},
        {"nothing gains alpha", 0, kRGBA, false, false, kAlpha},
        {"same model stays, partial", bit(ChannelId_Red), kRGBA, false, false, bit(ChannelId_Red) | kAlpha},
        {"mask bit without a mask in a Gray document", kRGBA | kMask, kGray | kAlpha, false, false, kGray | kAlpha},
        {"mask bit with a mask stays", kRGBA | kMask, kRGBA, true, false, kRGBA | kMask},
        {"vector mask bit follows the vector mask", kRGBA | kVMask, kRGBA, false, false, kRGBA},
        {"vector mask bit with a vector mask stays", kRGBA | kVMask, kRGBA, false, true, kRGBA | kVMask},
        {"mixed models take the document's", kGray | bit(ChannelId_Red), kRGBA, false, false, kRGBA},
        {"mixed models in an unknown document stay", kGray | bit(ChannelId_Red), kGray | bit(ChannelId_Cyan), false,
         false, kGray | bit(ChannelId_Red) | kAlpha},
        {"mask and alpha only stay", kAlpha | kMask, kRGBA, true, false, kAlpha | kMask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = document(ISize(32, 32), c.doc);
        RasterLayer l;
        l.SetBlendChannels(c.blend);
        // The masks are set after the blend channels and before validation, since validation
        // decides about the two mask bits by whether the layer has the masks at that moment.
        if (c.mask)
            l.SetMask(Layer::ChannelPtr(new DataChannel(ISize(32, 32), DataStorage::ChannelType_UInt8)));
        if (c.vmask)
            l.SetVectorMask(Scriptable::ptr<DocPath>(new DocPath));
        l.Validate(*doc, false);
        EXPECT_EQ(l.blendChannels, c.want) << std::hex << l.blendChannels;
    }
}

TEST(LayerValidate, UnlabelledThumbnailsGetAKey)
{
    auto doc = document(ISize(32, 32));
    RasterLayer l;
    l.SetId(7);
    l.SetThumbnail(QImage(16, 16, QImage::Format_ARGB32), false, QString());
    // A validation limited to marks leaves the empty key alone; the full one fills it in.
    l.Validate(*doc, true);
    EXPECT_TRUE(l.GetThumbnailKey(false).isEmpty());
    l.Validate(*doc, false);
    // The key names this document, this layer object and its id.
    const QString prefix = MakeThumbnailKey(doc->serial(), l.serial(), 7).section('@', 0, 0) + "@";
    // Only the part up to the first '@' is compared. What follows it in the key is left open by
    // this check.
    EXPECT_TRUE(l.GetThumbnailKey(false).startsWith(prefix)) << l.GetThumbnailKey(false).toStdString();
    const QString key = l.GetThumbnailKey(false);
    l.Validate(*doc, false);
    EXPECT_EQ(l.GetThumbnailKey(false), key); // a labelled list keeps its key
}

// A test adjustment that works only in RGB.
class RgbOnly : public Adjustment {
public:
    // The class writes its own copy constructor, so strength has to be copied by name; a field
    // added later would need the same or Clone would lose it.
    RgbOnly() = default;
    RgbOnly(const RgbOnly& o) : Adjustment(o), strength(o.strength) {}
    Scriptable* Clone() const override { return new RgbOnly(*this); }
    // The number 2 is the value ChannelSetColorSpace gives for RGB sets. Lab gives 4, and an empty
    // or mixed set gives 0, so both count as incompatible here.
    bool IsCompatible(int colorSpace) const override { return colorSpace == 2; }
    void SetDefaults() override { strength = 0; }
    AdjustmentType GetType() const override { return AdjustmentType_VibranceSaturation; }
    void Process(const PixelPlane&, PixelPlane&, const DataStorage::ChannelRegions&, int,
                 DataStorage::ProgressData*, PrecalcCache*) const override
    {
    }
    // The initial 5 differs from the 0 of SetDefaults on purpose of the check: a reset adjustment
    // can be told from an untouched one by this value.
    int strength = 5;
};

TEST(LayerValidate, IncompatibleAdjustmentIsResetOnAPrivateCopy)
{
    Adjustment::ptr_t shared(new RgbOnly);
    // The zero is written as std::uint32_t(0) because the elements of a braced list in a range for
    // must share one type.
    for (std::uint32_t set : {kRGBA, kLab | kAlpha, std::uint32_t(0), kRGB | kGray}) {
        SCOPED_TRACE(set);
        AdjustLayer l;
        l.SetAdjustment(shared);
        l.Validate(*document(ISize(8, 8), set), true);
        EXPECT_EQ(l.adjustment.get(), shared.get());
        // The full validation must replace the pointer before it resets anything. For the three
        // sets that are not plain RGB the layer ends with a different object of strength 0; for
        // RGB it keeps the shared one with 5.
        l.Validate(*document(ISize(8, 8), set), false);
        const bool rgb = set == kRGBA;
        EXPECT_EQ(l.adjustment.get() == shared.get(), rgb);
        EXPECT_EQ(static_cast<RgbOnly&>(*l.adjustment).strength, rgb ? 5 : 0);
    }
    // The same object went through all four layers. Had any of them reset it in place, other
    // holders of the pointer would have lost their setting too.
    EXPECT_EQ(static_cast<RgbOnly&>(*shared).strength, 5);
}

// ---------------------------------------------------------------------------
// The layer mask

Layer::ChannelPtr maskWith(ISize size, const IRect& r, std::uint8_t v)
{
    // Samples outside r are left as the new channel has them, and the tests below count on them
    // being 0. An empty r therefore gives a mask that hides everything.
    Layer::ChannelPtr m(new DataChannel(size, DataStorage::ChannelType_UInt8));
    DataStorage::fillRect(*m, r, &v);
    return m;
}

std::map<std::pair<int, int>, std::uint8_t> maskPixels(const Layer& l)
{
    // This is the mask's counterpart of documentPixels: zero samples are left out and keys are
    // document pixels, so masks of different size and offset can be compared. The layer must have
    // a mask.
    const auto v = DataStorageTest::readChannel<std::uint8_t>(*l.mask);
    const int fx = int(std::floor(l.maskOffset.x)), fy = int(std::floor(l.maskOffset.y));
    std::map<std::pair<int, int>, std::uint8_t> out;
    for (int y = 0; y < l.mask->height(); ++y)
        for (int x = 0; x < l.mask->width(); ++x)
            if (std::uint8_t s = v[size_t(y) * size_t(l.mask->width()) + size_t(x)])
                out[{x + fx, y + fy}] = s;
    return out;
}

TEST(LayerMask, DeferredMoveMarksTheMaskAndValidationPlacesIt)
{
    Scratch scratch;
    auto doc = document(ISize(100, 100));
    RasterLayer l;
    l.SetMask(maskWith(ISize(100, 100), IRect(10, 20, 30, 40), 200));
    // The bounds are worked out and the placement mark cleared first, so that both flags seen
    // after the move come from MoveMask.
    l.GetMaskBounds();
    l.flags &= ~std::uint32_t(Layer::Flag_MaskPlacementStale);
    const auto before = maskPixels(l);

    // Unlike a deferred move of the pixels, this one marks the mask bounds as stale as well as the
    // placement. The mask itself is still the old one, 100 pixels wide.
    EXPECT_TRUE(l.MoveMask(DPoint(-15.5, 0), doc->size, Layer::Move_Defer));
    EXPECT_EQ(l.flags & (Layer::Flag_MaskBoundsStale | Layer::Flag_MaskPlacementStale),
              Layer::Flag_MaskBoundsStale | Layer::Flag_MaskPlacementStale);
    EXPECT_EQ(l.mask->width(), 100);

    l.Validate(*doc, true);
    EXPECT_FALSE(l.flags & Layer::Flag_MaskPlacementStale);
    // floor(-15.5) is -16, so columns 10..30 go to -6..14. The offset becomes -64 plus the
    // fraction 0.5, and the mask grows to 64 + 100 = 164, by the same rule as the layer's plane.
    EXPECT_EQ(l.maskOffset.x, -63.5);
    EXPECT_EQ(l.mask->width(), 164);
    std::map<std::pair<int, int>, std::uint8_t> want;
    for (const auto& [k, v] : before)
        want[{k.first - 16, k.second}] = v;
    EXPECT_EQ(maskPixels(l), want);
}

TEST(LayerMask, MoveWithClipCutsAndWholePixelsLand)
{
    auto doc = document(ISize(100, 100));
    RasterLayer l;
    l.SetMask(maskWith(ISize(100, 100), IRect(10, 20, 30, 40), 200));
    // The offset -20.5 is floored to -21 before the cut, which puts the filled columns at -11..9.
    // Nine columns of twenty rows remain on the canvas.
    EXPECT_TRUE(l.MoveMask(DPoint(-20.5, 0), doc->size, Layer::Move_Clip | Layer::Move_WholePixels));
    EXPECT_EQ(l.maskOffset.x, 0.0);
    EXPECT_EQ(l.mask->width(), 100);
    const auto px = maskPixels(l);
    EXPECT_EQ(px.size(), size_t(9 * 20)); // columns -11..9 cut at 0
    // The map is ordered by x first, so its first key holds the leftmost column that is left.
    EXPECT_EQ(px.begin()->first.first, 0);
    const IRect b = l.GetMaskBounds();
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 9);
}

TEST(LayerMask, RefusedMoveKeepsTheMask)
{
    RasterLayer l;
    l.SetMask(maskWith(ISize(100, 100), IRect(10, 20, 30, 40), 200));
    const DataChannel* before = l.mask.get();
    CriticalLog log;
    // Three million passes the position limit but would need a mask wider than 2^20. Unlike Move,
    // MoveMask also reports a refusal through its result, and each of the two calls logs once.
    EXPECT_FALSE(l.MoveMask(DPoint(3000000.0, 0), ISize(100, 100), 0));
    EXPECT_FALSE(l.MoveMask(DPoint(std::numeric_limits<double>::quiet_NaN(), 0), ISize(100, 100), 0));
    EXPECT_EQ(log.texts().size(), 2);
    EXPECT_EQ(l.mask.get(), before);
    EXPECT_EQ(l.maskOffset.x, 0.0);
}

TEST(LayerMask, ApplyMaskMultipliesTheAlpha)
{
    RasterPtr l = rasterLayer(ISize(64, 64), IRect(0, 0, 64, 64), DPoint(3.5, 0));
    // Holding a second pointer makes the plane shared. ApplyMask then has to multiply into a copy,
    // or whoever else holds the plane would see its alpha change.
    const PixelPlane::ptr_t shared = l->pixels;
    // The mask lies 10 pixels right of the layer: 128 on its left half.
    l->SetMask(maskWith(ISize(64, 64), IRect(0, 0, 32, 64), 128));
    // Both positions are floored before they are compared: 13 - floor(3.5) = 10. Mask sample m
    // therefore meets plane column m + 10, and the filled samples 0..31 cover columns 10..41.
    l->maskOffset = DPoint(13.0, 0.0);
    l->ApplyMask();
    EXPECT_NE(l->pixels.get(), shared.get()); // the shared plane was left alone
    std::uint8_t v = 0;
    EXPECT_TRUE(shared->channel(ChannelId_Alpha)->isUniform(&v));
    EXPECT_EQ(v, 255);
    const auto a = DataStorageTest::readChannel<std::uint8_t>(*l->pixels->channel(ChannelId_Alpha));
    // Columns 0..9 have no mask sample at all, and they become transparent just like the columns
    // where the mask is 0.
    EXPECT_EQ(a[0 * 64 + 9], 0);   // left of the mask
    EXPECT_EQ(a[0 * 64 + 10], 128); // mask sample 0
    EXPECT_EQ(a[5 * 64 + 41], 128);
    EXPECT_EQ(a[5 * 64 + 42], 0);   // mask sample 32
    // Applying the mask does not remove it, so a second call would multiply the alpha again.
    EXPECT_TRUE(l->mask);
}

TEST(LayerMask, AllZeroMaskLeavesNoContent)
{
    RasterPtr l = rasterLayer(ISize(100, 80), IRect(5, 5, 60, 60), DPoint(0, 0));
    l->SetMask(maskWith(ISize(100, 80), IRect(0, 0, 0, 0), 0));
    // This also makes the layer compute its bounds before the mask is applied. ApplyMask has to
    // refresh or invalidate them, or the second query would still return the old rectangle.
    ASSERT_FALSE(l->GetBounds().isEmpty());
    l->ApplyMask();
    EXPECT_TRUE(l->GetBounds().isEmpty());
}

// ---------------------------------------------------------------------------
// Transform

// Source layer transform for pure matrices: xf with the given matrix.
LayerTransform matrixTransform(const QTransform& m, double w, double h)
{
    // The matrix is set directly and does not go through SetGeometry. For a matrix that cannot be
    // inverted, QTransform::inverted returns the identity, so inverse alone does not reveal an
    // unusable transform.
    LayerTransform xf;
    xf.size = {w, h};
    xf.matrix = m;
    xf.inverse = m.inverted();
    return xf;
}

TEST(RasterTransform, WholePixelMovesAreExact)
{
    Scratch scratch;
    // The shift of a pure translation is floored, so (10.75, -3.5) moves by (10, -4). The result
    // has to be exact for every flag value in the table, because a whole-pixel shift leaves
    // nothing to interpolate.
    const struct {
        const char* what;
        DPoint position;
        QTransform m;
        unsigned flags;
        IPoint shift; // expected document shift
    } cases[] = {
        {"right and down", DPoint(5, 7), QTransform::fromTranslate(13, 4), 0x2, IPoint(13, 4)},
        {"left of the canvas", DPoint(5, 7), QTransform::fromTranslate(-40, 0), 0x2, IPoint(-40, 0)},
        {"fraction dropped", DPoint(0, 0), QTransform::fromTranslate(10.75, -3.5), 0x0, IPoint(10, -4)},
        {"bilinear flags", DPoint(-3, 0), QTransform::fromTranslate(-20, 90), 0x802, IPoint(-20, 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RasterPtr src = rasterLayer(ISize(40, 30), IRect(0, 0, 40, 30), c.position);
        // The target starts without a plane, so the assertion after the transform guards the
        // dereferences that follow.
        RasterPtr dst(new RasterLayer);
        dst->ApplyTransform(*src, matrixTransform(c.m, 40, 30), ISize(100, 100), scratch, c.flags, nullptr);
        ASSERT_TRUE(dst->pixels);
        Pixels want;
        for (const auto& [k, v] : layerPixels(*src))
            want[{k.first + c.shift.x, k.second + c.shift.y}] = v;
        EXPECT_EQ(layerPixels(*dst), want);
        EXPECT_TRUE(onGrid(dst->position.x) && onGrid(dst->position.y));
        EXPECT_FALSE(dst->flags & Layer::Flag_PositionStale);
    }
}

TEST(RasterTransform, QuarterTurnsAreExact)
{
    Scratch scratch;
    for (float angle : {90.0f, 180.0f, 270.0f, -90.0f}) {
        SCOPED_TRACE(angle);
        const int w = 70, h = 30;
        RasterPtr src = rasterLayer(ISize(w, h), IRect(0, 0, w, h), DPoint(20, 10));
        LayerTransform xf;
        // The angle is set before SetGeometry so that the matrix read below includes the turn.
        xf.angle = angle;
        xf.SetGeometry(DPoint(20, 10), w, h);
        ASSERT_TRUE(xf.IsInvertible());
        // The layer turns in place: so where does QTransform send its x axis?
        const QPointF ax = xf.matrix.map(QPointF(1, 0)) - xf.matrix.map(QPointF(0, 0));
        // Subtracting the mapped origin removes the translation and leaves the direction of the x
        // axis. Asking the matrix avoids assuming which way a positive angle turns, and lround
        // removes the tiny errors of sine and cosine.
        const int cx = int(std::lround(ax.x())), cy = int(std::lround(ax.y()));
        // Source and target are the same layer, so the transform must not overwrite pixels it
        // still has to read. The expectation below comes from the pattern's formula, since the
        // source is gone by then.
        RasterLayer& self = *src;
        self.ApplyTransform(*src, xf, ISize(100, 100), scratch, 0x2, nullptr);
        // Expected: source pixel (i, j) goes to the cell (i, j) turned, the
        // turned box's top-left at the transform's position.
        Pixels want;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // Turned cell coordinates relative to the box.
                int x = 0, y = 0;
                // For a quarter turn the 70 by 30 box becomes 30 by 70. With cy == 1 the pixel (0,
                // 0) goes to x = 30 - 1 - 0 = 29, y = 0, the top right corner of the turned box.
                if (cx == 1) { x = i; y = j; }
                else if (cx == -1) { x = w - 1 - i; y = h - 1 - j; }
                else if (cy == 1) { x = h - 1 - j; y = i; }
                else { x = j; y = w - 1 - i; }
                // The vector lists red, green, blue and alpha, the order in which documentPixels
                // collects them. Alpha keeps pixel (0, 0) in the map although its colours are
                // zero.
                want[{20 + x, 10 + y}] = {std::uint8_t(i), std::uint8_t(j), std::uint8_t(i + j), 255};
            }
        EXPECT_EQ(layerPixels(self), want);
    }
}

TEST(RasterTransform, ClipPutsThePlaneOnTheCanvasAtTheOrigin)
{
    Scratch scratch;
    RasterPtr src = rasterLayer(ISize(40, 30), IRect(0, 0, 40, 30), DPoint(-10.25, 5));
    RasterPtr dst(new RasterLayer);
    const QTransform scale = QTransform::fromScale(2.0, 1.0);
    // Clipping fixes the plane to the canvas size at (0, 0), and the fraction of the source
    // position goes into the sampling instead of the new position. The height is not scaled, so
    // rows 5..35 stay where they were.
    dst->ApplyTransform(*src, matrixTransform(scale, 40, 30), ISize(100, 50), scratch, Layer::Move_Clip | 0x2,
                        nullptr);
    ASSERT_TRUE(dst->pixels);
    EXPECT_EQ(dst->position.x, 0.0);
    EXPECT_EQ(dst->position.y, 0.0);
    EXPECT_EQ(dst->pixels->width(), 100);
    EXPECT_EQ(dst->pixels->height(), 50);
    const IRect b = dst->GetBounds();
    // Source document x from -10.25 to 29.75, doubled: -20.5 .. 59.5, cut at 0.
    // The centre of column 59 maps onto the source's right edge: outside.
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 59);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.bottom, 35);
}

std::vector<std::uint8_t> planeBytes(const PixelPlane& p)
{
    // Unlike the pixel maps, this keeps zeros as well, so a stray write anywhere in the plane,
    // even one that clears a sample, changes the result.
    std::vector<std::uint8_t> out;
    for (int id = 1; id < 31; ++id)
        if (p.hasChannel(ChannelId(id))) {
            const auto v = DataStorageTest::readChannel<std::uint8_t>(*p.channel(ChannelId(id)));
            out.insert(out.end(), v.begin(), v.end());
        }
    return out;
}

TEST(RasterTransform, CancelLeavesTheOwnPlaneWhole)
{
    Scratch scratch;
    RasterPtr src = rasterLayer(ISize(200, 200), IRect(0, 0, 200, 200), DPoint(0, 0));
    // The target's own plane already has the size the result needs, which makes it a tempting
    // place to write to. Its content differs from the source, so a partial write would show.
    RasterPtr dst = rasterLayer(ISize(200, 200), IRect(50, 50, 100, 100), DPoint(0, 0));
    const PixelPlane* own = dst->pixels.get();
    const auto bytes = planeBytes(*own);
    const QTransform m = QTransform::fromTranslate(0, 0);
    {
        // Cancelled from the start: the kernel still samples its first tile
        // into the new plane, then stops.
        DataStorage::ProgressData progress(true);
        progress.cancel = true;
        dst->ApplyTransform(*src, matrixTransform(m, 200, 200), ISize(200, 200), scratch, 0x2, &progress);
        EXPECT_TRUE(progress.cancel.load());
    }
    // Pointer, bytes and position are all compared: a cancelled transform must neither swap in the
    // unfinished plane nor touch the old one.
    EXPECT_EQ(dst->pixels.get(), own);
    EXPECT_EQ(planeBytes(*own), bytes);
    EXPECT_EQ(dst->position.x, 0.0);

    // The same call with a fresh progress object now completes, which shows that the cancelled run
    // left the layer and the scratch buffers usable.
    DataStorage::ProgressData progress(true);
    dst->ApplyTransform(*src, matrixTransform(m, 200, 200), ISize(200, 200), scratch, 0x2, &progress);
    EXPECT_EQ(layerPixels(*dst), layerPixels(*src));
}

TEST(RasterTransform, FailingKernelLeavesTheOwnPlaneWhole)
{
    // Double samples have no resampling kernel: the work fails after the
    // target was chosen. The layer's own plane (unshared, of the target's
    // size) must not have been cleared or written on the way.
    Scratch scratch;
    // Alpha alone is filled, because the check at the end reads the content bounds from that
    // channel.
    const auto doublePlane = [](const IRect& content) {
        PixelPlane::ptr_t p(new PixelPlane(kRGBA, DataStorage::ChannelType_Double, ISize(200, 200)));
        const double one = 1.0;
        DataStorage::fillRect(*p->channelForWrite(ChannelId_Alpha), content, &one);
        return p;
    };
    RasterPtr src(new RasterLayer);
    src->SetPixels(doublePlane(IRect(0, 0, 40, 30)));
    RasterPtr dst(new RasterLayer);
    dst->SetPixels(doublePlane(IRect(100, 100, 150, 150)));
    const PixelPlane* own = dst->pixels.get();
    CriticalLog log;
    dst->ApplyTransform(*src, matrixTransform(QTransform(), 200, 200), ISize(200, 200), scratch, 0x2, nullptr);
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(dst->pixels.get(), own);
    // The bounds are scanned from the samples, so they would differ if the plane had been cleared
    // or if the source's rectangle 0..40 by 0..30 had been written to it.
    EXPECT_EQ(DataStorage::channelContentBounds(*own->channel(ChannelId_Alpha), IRect(0, 0, 200, 200)),
              IRect(100, 100, 150, 150));
}

TEST(RasterTransform, UnusableMatricesChangeNothing)
{
    Scratch scratch;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The matrices fail for different reasons: a zero scale cannot be inverted, 2e9 lies beyond
    // the position limit of 2^30, and 40 * 40000 = 1600000 columns exceed the plane limit of 2^20.
    LayerTransform singular;
    singular.scaleX = 0.0;
    singular.SetGeometry(DPoint(0, 0), 40, 30);
    LayerTransform notFinite = matrixTransform(QTransform(nan, 0, 0, 1, 0, 0), 40, 30);
    LayerTransform farAway = matrixTransform(QTransform::fromTranslate(2e9, 0), 40, 30);
    LayerTransform huge = matrixTransform(QTransform::fromScale(40000.0, 1.0), 40, 30);
    LayerTransform noSize = matrixTransform(QTransform(), 0, 30);
    for (const LayerTransform* xf : {&singular, &notFinite, &farAway, &huge, &noSize}) {
        RasterPtr src = rasterLayer(ISize(40, 30), IRect(0, 0, 40, 30), DPoint(0, 0));
        // The target starts at 1.5, neither zero nor whole, so a reset or a rounding of the
        // position would be noticed.
        RasterPtr dst = rasterLayer(ISize(64, 64), IRect(0, 0, 10, 10), DPoint(1.5, 0));
        const PixelPlane* before = dst->pixels.get();
        const std::uint32_t flags = dst->flags;
        CriticalLog log;
        dst->ApplyTransform(*src, *xf, ISize(100, 100), scratch, 0x2, nullptr);
        // A source of zero width is simply nothing to transform and stays silent, while the other
        // four are refused with one message each.
        EXPECT_EQ(log.texts().size(), xf == &noSize ? 0 : 1);
        EXPECT_EQ(dst->pixels.get(), before);
        EXPECT_EQ(dst->position.x, 1.5);
        EXPECT_EQ(dst->flags, flags);
    }
}

TEST(PlaceTransformedRule, Examples)
{
    // In row three the edges -10.5 and -0.5 widen outwards to -11..0; storage starts at -64, so
    // the result begins at column 11 short of 64, which is 53. With an empty canvas 70.5..80.5
    // becomes 70..81, the origin is 64 and the width 6 + 11 = 17. Without the tolerance in row
    // two, 5 - 1e-9 would floor to 4 and 15 + 1e-9 would round up to 16.
    const struct {
        const char* what;
        IRect source;
        QTransform m;
        bool clip;
        ISize canvas;
        IRect dest;
        ISize size;
        DPoint position;
        IPoint origin;
    } cases[] = {
        {"inside the canvas", IRect(0, 0, 10, 10), QTransform::fromTranslate(5, 5), false, ISize(100, 100),
         IRect(5, 5, 15, 15), ISize(100, 100), DPoint(0, 0), IPoint(5, 5)},
        {"noise within 1e-6 adds no pixel", IRect(0, 0, 10, 10), QTransform::fromTranslate(5 + 1e-9, 5 - 1e-9), false,
         ISize(100, 100), IRect(5, 5, 15, 15), ISize(100, 100), DPoint(0, 0), IPoint(5, 5)},
        {"left of the canvas, on the grid", IRect(0, 0, 10, 10), QTransform::fromTranslate(-10.5, 0), false,
         ISize(100, 100), IRect(-11, 0, 0, 10), ISize(164, 100), DPoint(-63.5, 0), IPoint(53, 0)},
        {"clip: position (0, 0)", IRect(0, 0, 10, 10), QTransform::fromTranslate(-10.5, 3.25), true, ISize(100, 100),
         IRect(-11, 3, 0, 14), ISize(100, 100), DPoint(0, 0), IPoint(-11, 3)},
        {"empty canvas: the rectangle where it is", IRect(0, 0, 10, 10), QTransform::fromTranslate(70.5, 3), false,
         ISize(0, 0), IRect(70, 3, 81, 13), ISize(11 + 6, 10 + 3), DPoint(64.5, 0), IPoint(6, 3)},
        {"flat result keeps one pixel", IRect(0, 0, 10, 10), QTransform(1, 0, 0, 1e-12, 0, 0), false, ISize(100, 100),
         IRect(0, 0, 10, 1), ISize(100, 100), DPoint(0, 0), IPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IRect dest;
        // The size goes in as the canvas and comes out as the plane, so it has to be set again
        // before each call.
        ISize size = c.canvas;
        DPoint pos;
        IPoint origin;
        ASSERT_TRUE(PlaceTransformed(c.source, c.m, c.clip, dest, size, pos, origin));
        EXPECT_TRUE(dest.left == c.dest.left && dest.top == c.dest.top && dest.right == c.dest.right &&
                    dest.bottom == c.dest.bottom)
            << dest.left << "," << dest.top << "," << dest.right << "," << dest.bottom;
        EXPECT_EQ(size.width, c.size.width);
        EXPECT_EQ(size.height, c.size.height);
        EXPECT_DOUBLE_EQ(pos.x, c.position.x);
        EXPECT_DOUBLE_EQ(pos.y, c.position.y);
        EXPECT_EQ(origin.x, c.origin.x);
        EXPECT_EQ(origin.y, c.origin.y);
        // For the row left of the canvas this reads 53 + floor(-63.5) = 53 - 64 = -11, the left
        // edge of dest.
        if (!c.clip) {
            // Storage pixel q lies at document pixel q + floor(position).
            EXPECT_EQ(origin.x + int(std::floor(pos.x)), dest.left);
            EXPECT_EQ(origin.y + int(std::floor(pos.y)), dest.top);
        }
    }
}

} // namespace

// An opaque plane (no alpha channel) in a document with alpha becomes
// opaque where its pixels land, not transparent; what lies beyond it stays
// transparent.
TEST(LayerValidate, PlaneWithoutAlphaBecomesOpaque)
{
    auto doc = document(ISize(100, 80), kRGBA);
    RasterLayer layer;
    PixelPlane::ptr_t p(new PixelPlane(kRGB, DataStorage::ChannelType_UInt8, ISize(60, 40)));
    const std::uint8_t grey = 90;
    // Green alone is filled, and the plane has no alpha from which its coverage could be read.
    // Validation has to take the plane's full 60 by 40 rectangle as opaque.
    DataStorage::fillRect(*p->channelForWrite(ChannelId_Green), IRect(0, 0, 60, 40), &grey);
    layer.SetPixels(p);
    layer.position = DPoint(10, 20);
    layer.Validate(*doc, false);
    ASSERT_TRUE(layer.pixels->hasChannel(ChannelId_Alpha));
    const DataChannel& alpha = *layer.pixels->channel(ChannelId_Alpha);
    const DataChannel& green = *layer.pixels->channel(ChannelId_Green);
    std::uint8_t a = 0, g = 0;
    // Where the plane's pixels are: opaque, colour kept.
    const IPoint origin(int(10 - layer.position.x), int(20 - layer.position.y));
    // With the storage placed at (0, 0) the plane's pixels start at (10, 20). Subtracting the new
    // position keeps the check valid for another storage origin too.
    EXPECT_TRUE(alpha.isUniform(IRect(origin, ISize(60, 40)), &a));
    EXPECT_EQ(a, 255);
    EXPECT_TRUE(green.isUniform(IRect(origin, ISize(60, 40)), &g));
    EXPECT_EQ(g, 90);
    // Outside them (the storage is tile aligned): transparent.
    if (alpha.width() > origin.x + 60) {
        // On a 100 pixel wide plane these are columns 70..100. The condition skips the check if
        // the storage ends right at the content, where the rectangle would be empty.
        EXPECT_TRUE(alpha.isUniform(IRect(origin.x + 60, origin.y, alpha.width(), origin.y + 40), &a) && a == 0);
    }
}
