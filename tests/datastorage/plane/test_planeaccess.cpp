// Interleaved access of planes: tGetData and tSetData against a naive
// per-pixel loop for every pair of channel and buffer sample types, serial
// against parallel runs, the converting copies and reads through a counting
// test converter (and one real colour transform), the row movers, the cursor
// sets and the per-thread scratch memory.

#include "datastorage/plane/PlaneAccess.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/transform/ColorFormat.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/transform/Processing.h"
#include "cmm/transform/XForm.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/base/channel/SampleConvert.h"

#include "DataStorageTestSupport.h"

#include "base/jobs/PoolWidth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

// Buffers handed to a read are filled with this byte first, so bytes the read must leave alone can
// be checked afterwards. The naive reference starts from the same fill, which keeps whole buffers
// comparable even where a real sample happens to equal 0xCD.
constexpr std::uint8_t Canary = 0xCD;

// The result also becomes part of parameterised test names, where gtest accepts only letters,
// digits and underscores, so the "?" fallback must not reach them.
const char* typeName(ChannelType t)
{
    switch (int(t)) {
    case U8: return "U8";
    case U16: return "U16";
    case F32: return "F32";
    case F64: return "F64";
    }
    return "?";
}

// One random sample of the type; floats in [0, 1] on a 1/1000 grid.
void randomSample(std::uint8_t* dst, ChannelType type, std::mt19937& rng)
{
    // Multi-byte samples are stored with memcpy because dst may lie at any byte offset: in a
    // packed mixed layout a float can follow a single padding byte.
    switch (int(type)) {
    case U8: *dst = std::uint8_t(rng()); break;
    case U16: {
        const auto v = std::uint16_t(rng());
        std::memcpy(dst, &v, 2);
        break;
    }
    case F32: {
        // The remainder runs from 0 to 1000, so both ends, 0.0 and 1.0, can come up.
        const float v = float(rng() % 1001) / 1000.0f;
        std::memcpy(dst, &v, 4);
        break;
    }
    default: {
        const double v = double(rng() % 1001) / 1000.0;
        std::memcpy(dst, &v, 8);
        break;
    }
    }
}

// Random content in every channel, with tile (1, 0) made uniform where the
// plane has it, so both tile kinds are read.
void fillPlane(PixelPlane& plane, std::uint32_t seed)
{
    // One generator runs through all channels, so the channels differ from each other while the
    // same seed and plane layout give the same content again. Tests rely on that when they rebuild
    // an identical plane for each rectangle.
    std::mt19937 rng(seed);
    for (int id = 0; id < PixelPlane::MaxChannels; ++id) {
        // A null result means the plane has no such channel; the loop tries every possible id and
        // fills those that exist.
        DataChannel* ch = plane.channelForWrite(ChannelId(id));
        if (!ch)
            continue;
        const int es = ch->elementSize();
        std::vector<std::uint8_t> bytes(std::size_t(plane.width()) * plane.height() * es);
        for (std::size_t i = 0; i < bytes.size(); i += es)
            randomSample(&bytes[i], ch->type(), rng);
        setData(*ch, plane.rect(), bytes.data(), unsigned(plane.width() * es));
        // Tiles are 64 x 64, so the rectangle below is exactly tile (1, 0). A plane one tile wide
        // has no such tile and stays random throughout.
        if (plane.tilesX() > 1) {
            std::uint8_t value[8];
            randomSample(value, ch->type(), rng);
            fillRect(*ch, IRect(64, 0, 128, 64), value);
        }
    }
}

// Every channel's samples, row-major.
struct Snapshot {
    ISize size;
    // An empty vector marks a channel the plane lacks; has() relies on this, so a plane without
    // pixels would look as if it had no channels.
    std::array<std::vector<std::uint8_t>, PixelPlane::MaxChannels> data;
    std::array<ChannelType, PixelPlane::MaxChannels> type{};

    // Samples are fetched channel by channel with getData, not with tGetData, the function whose
    // results are checked against them. The bytes are the snapshot's own, so later writes to the
    // plane or to copies sharing its tiles cannot change it.
    explicit Snapshot(const PixelPlane& plane) : size(plane.size())
    {
        for (int id = 0; id < PixelPlane::MaxChannels; ++id) {
            const DataChannel* ch = plane.channel(ChannelId(id));
            if (!ch)
                continue;
            type[id] = ch->type();
            data[id].resize(std::size_t(size.width) * size.height * ch->elementSize());
            getData(*ch, plane.rect(), data[id].data(), unsigned(size.width * ch->elementSize()));
        }
    }
    bool has(int id) const { return !data[id].empty(); }
    // Samples are packed without row padding: in a 150 wide U16 channel, (3, 2) lies at (2 * 150 +
    // 3) * 2 = byte 606. Nothing is checked here, so the caller must know that the channel exists
    // and the point is inside.
    const std::uint8_t* at(int id, int x, int y) const
    {
        return data[id].data() + (std::size_t(y) * size.width + x) * elementSizeOf(type[id]);
    }
    std::uint8_t* at(int id, int x, int y)
    {
        return data[id].data() + (std::size_t(y) * size.width + x) * elementSizeOf(type[id]);
    }
};

// Conversion goes through an aligned-size temporary of 8 bytes, enough for the widest type, and
// only the bytes of dstType reach dst. ASSERT_TRUE needs a function returning void and leaves only
// this helper, so after a failed conversion dst keeps its old bytes and the caller goes on.
void convertOne(std::uint8_t* dst, ChannelType dstType, const void* src, ChannelType srcType)
{
    std::uint8_t tmp[8];
    ASSERT_TRUE(convertSamples(tmp, src, dstType, srcType, 1));
    std::memcpy(dst, tmp, std::size_t(elementSizeOf(dstType)));
}

// A stride of 0 stands for rows packed without a gap: 64 pixels of 4 bytes give 256.
unsigned effectiveStride(const IRect& rect, unsigned stride, int pixelBytes)
{
    return stride ? stride : unsigned(rect.width() * pixelBytes);
}

// The size follows the unclipped rectangle, since pixels are addressed from its own corner even
// when that lies outside the plane. Padding after the last row is counted too.
std::size_t bufferBytes(const IRect& rect, unsigned stride, int pixelBytes)
{
    return std::size_t(effectiveStride(rect, stride, pixelBytes)) * rect.height();
}

// What tGetData must leave in a canary-filled buffer, pixel by pixel.
std::vector<std::uint8_t> naiveGet(const PixelPlane& plane, const IRect& rect, unsigned stride,
                                   const PixelFormat& format)
{
    const Snapshot snap(plane);
    const int bpp = format.bytesPerPixel();
    const unsigned s = effectiveStride(rect, stride, bpp);
    std::vector<std::uint8_t> buf(bufferBytes(rect, stride, bpp), Canary);
    // The loops run over the part of the rectangle inside the plane. For a rectangle starting at
    // 200 on a plane 100 high, the row loop begins at 200 with the limit 100 and never runs, so
    // the buffer stays all canary.
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, plane.height()); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, plane.width()); ++x)
            for (int i = 0; i < format.count(); ++i) {
                const PixelFormat::Entry e = format.entry(i);
                // The position counts from the rectangle's corner, not the clipped one: with
                // rect.left = -10, plane column 0 lands in buffer column 10.
                std::uint8_t* dst = buf.data() + std::size_t(y - rect.top) * s + std::size_t(x - rect.left) * bpp
                                    + format.offset(i);
                // Padding keeps the canary, which makes the comparison fail if a read writes into
                // padding bytes.
                if (e.id == ChannelId_None)
                    continue;
                // A channel the plane lacks leaves its bytes as they were, with Alpha as the one
                // exception.
                if (snap.has(e.id)) {
                    convertOne(dst, e.type, snap.at(e.id, x, y), snap.type[e.id]);
                } else if (e.id == ChannelId_Alpha) {
                    // Full scale in 8 bits is converted to the entry's type, so opaque means the
                    // largest value of that type, such as 1.0 for a float.
                    const std::uint8_t full = 255;
                    convertOne(dst, e.type, &full, U8);
                }
            }
    return buf;
}

// The plane's samples after tSetData of the buffer, pixel by pixel.
Snapshot naiveSet(const PixelPlane& plane, const IRect& rect, const std::uint8_t* data, unsigned stride,
                  const PixelFormat& format)
{
    // Starting from the plane's present samples means everything outside the rectangle, and every
    // channel the layout does not name, is expected to stay as it was. The caller must therefore
    // build this before it calls the real write.
    Snapshot snap(plane);
    const int bpp = format.bytesPerPixel();
    const unsigned s = effectiveStride(rect, stride, bpp);
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, plane.height()); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, plane.width()); ++x)
            for (int i = 0; i < format.count(); ++i) {
                const PixelFormat::Entry e = format.entry(i);
                // Writing neither stores padding nor creates a channel the plane does not have.
                if (e.id == ChannelId_None || !snap.has(e.id))
                    continue;
                const std::uint8_t* src = data + std::size_t(y - rect.top) * s + std::size_t(x - rect.left) * bpp
                                          + format.offset(i);
                // Entries are applied in layout order, so when a layout names a channel twice the
                // later entry's sample is the one that remains.
                convertOne(snap.at(e.id, x, y), snap.type[e.id], src, e.type);
            }
    return snap;
}

// Samples are compared as bytes, so a NaN equals the same NaN and -0.0 differs from 0.0. The
// assertions leave only this helper at the first difference; the calling test continues, and the
// text in what tells its checks apart.
void expectSameChannels(const Snapshot& expected, const PixelPlane& plane, const std::string& what)
{
    const Snapshot actual(plane);
    for (int id = 0; id < PixelPlane::MaxChannels; ++id) {
        // Comparing presence first reports a channel that was added or lost, and guards the at()
        // calls below against an empty vector.
        ASSERT_EQ(actual.has(id), expected.has(id)) << what << " channel " << id;
        if (!expected.has(id))
            continue;
        const int es = elementSizeOf(expected.type[id]);
        for (int y = 0; y < expected.size.height; ++y)
            for (int x = 0; x < expected.size.width; ++x)
                ASSERT_EQ(std::memcmp(actual.at(id, x, y), expected.at(id, x, y), std::size_t(es)), 0)
                    << what << " channel " << id << " at " << x << "," << y;
    }
}

// A buffer of valid samples for the format (padding bytes random too).
std::vector<std::uint8_t> randomBuffer(const IRect& rect, unsigned stride, const PixelFormat& format,
                                       std::uint32_t seed)
{
    std::mt19937 rng(seed);
    const int bpp = format.bytesPerPixel();
    const unsigned s = effectiveStride(rect, stride, bpp);
    std::vector<std::uint8_t> buf(bufferBytes(rect, stride, bpp));
    // All bytes become random first, which covers padding inside pixels and at row ends. The
    // components are then overwritten with valid samples, because arbitrary bytes read as a float
    // could be a NaN or far out of range.
    for (auto& b : buf)
        b = std::uint8_t(rng());
    // The whole rectangle is filled, including parts outside the plane, so a write that clips
    // wrongly picks up other values instead of harmless zeros.
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            for (int i = 0; i < format.count(); ++i)
                if (format.entry(i).id != ChannelId_None)
                    randomSample(buf.data() + std::size_t(y) * s + std::size_t(x) * bpp + format.offset(i),
                                 format.entry(i).type, rng);
    return buf;
}

// Blue and Red of the entry type around an 8-bit padding byte, an Alpha the
// RGB plane lacks (opaque on reading, ignored on writing), a 16-bit Green
// (a mixed layout) and a Cyan the plane lacks (left alone).
PixelFormat mixedLayout(ChannelType entryType)
{
    // Entries are packed without alignment and the list ends at id -1. With U8 entries the offsets
    // are 0, 1, 2, 3, 4 and 6, giving 7 bytes a pixel; with F32, Red starts at byte 5, so
    // unaligned floats are covered as well.
    const PixelFormat::Entry entries[] = {{ChannelId_Blue, entryType}, {ChannelId_None, U8},
                                          {ChannelId_Red, entryType},  {ChannelId_Alpha, entryType},
                                          {ChannelId_Green, U16},      {ChannelId_Cyan, entryType},
                                          {ChannelId(-1), U8}};
    return PixelFormat(entries);
}

// Rectangles are in plane coordinates with right and bottom exclusive, and they may reach outside
// the plane.
struct RectCase {
    IRect rect;
    int extraStride; // bytes beyond the rect's row; -1: stride 0
};

// These are chosen for a 150 x 100 plane, which has 3 x 2 tiles with a partial last column and
// row. A change of the plane size in the tests would make the remarks beside the entries untrue.
const RectCase kRects[] = {
    {IRect(-10, -10, 54, 54), -1},   // clipped at the top-left
    {IRect(30, 20, 140, 95), 7},     // across tiles, padded rows
    {IRect(0, 0, 150, 100), -1},     // the whole plane
    {IRect(100, 50, 200, 130), 3},   // past the bottom-right
    {IRect(64, 0, 128, 64), -1},     // exactly the uniform tile
    {IRect(200, 200, 300, 300), -1}, // outside: nothing written
};

// For example, a 110 pixel wide rectangle in a 7-byte layout with 7 extra bytes gives 110 * 7 + 7
// = 777. A negative extraStride returns 0, which exercises the packed-rows default.
unsigned strideOf(const RectCase& c, const PixelFormat& f)
{
    return c.extraStride < 0 ? 0u : unsigned(c.rect.width() * f.bytesPerPixel() + c.extraStride);
}

// ---- every pair of channel and buffer types -----------------------------------------

struct TypePair {
    ChannelType plane;
    ChannelType entry;
};

// All 16 combinations are formed, equal types included, so both plain copies and conversions are
// tested.
std::vector<TypePair> allPairs()
{
    std::vector<TypePair> pairs;
    for (ChannelType p : {U8, U16, F32, F64})
        for (ChannelType e : {U8, U16, F32, F64})
            pairs.push_back({p, e});
    return pairs;
}

// gtest finds this overload through the argument's namespace and prints it in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const TypePair& p, std::ostream* os)
{
    *os << typeName(p.plane) << " channels, " << typeName(p.entry) << " buffer";
}

class TypePairs : public ::testing::TestWithParam<TypePair> {};

TEST_P(TypePairs, GetMatchesNaiveLoop)
{
    const TypePair p = GetParam();
    // An RGB plane lacks the Alpha and Cyan that the mixed layout names, so each rectangle also
    // covers absent channels.
    PixelPlane plane(RGB, p.plane, ISize(150, 100));
    fillPlane(plane, 11);
    const PixelFormat format = mixedLayout(p.entry);
    // One plane serves all rectangles, since reading leaves its samples unchanged.
    for (const RectCase& c : kRects) {
        const unsigned stride = strideOf(c, format);
        std::vector<std::uint8_t> buf(bufferBytes(c.rect, stride, format.bytesPerPixel()), Canary);
        tGetData(plane, c.rect, buf.data(), stride, format);
        const std::vector<std::uint8_t> expected = naiveGet(plane, c.rect, stride, format);
        ASSERT_EQ(buf.size(), expected.size());
        // Comparing byte by byte names the first wrong byte; its index divided by the row stride
        // gives the buffer row. The casts make gtest print numbers instead of characters.
        for (std::size_t i = 0; i < buf.size(); ++i)
            ASSERT_EQ(int(buf[i]), int(expected[i]))
                << "rect " << c.rect.left << "," << c.rect.top << " byte " << i;
    }
}

TEST_P(TypePairs, SetMatchesNaiveLoopAndReadsBack)
{
    const TypePair p = GetParam();
    const PixelFormat format = mixedLayout(p.entry);
    std::uint32_t seed = 100;
    // Every rectangle gets a new plane with the same content, so what one write stored cannot hide
    // or cause a difference in the next.
    for (const RectCase& c : kRects) {
        PixelPlane plane(RGB, p.plane, ISize(150, 100));
        fillPlane(plane, 12);
        const unsigned stride = strideOf(c, format);
        const std::vector<std::uint8_t> buf = randomBuffer(c.rect, stride, format, ++seed);
        // The expectation is taken before the write below, because it starts from the plane's old
        // samples.
        const Snapshot expected = naiveSet(plane, c.rect, buf.data(), stride, format);
        tSetData(plane, c.rect, buf.data(), stride, format);
        expectSameChannels(expected, plane, "set");
        // The layout carries Alpha and Cyan samples; the write must drop them and not add channels
        // for them.
        EXPECT_FALSE(plane.hasChannel(ChannelId_Alpha));
        EXPECT_FALSE(plane.hasChannel(ChannelId_Cyan));

        // Reading back gives the naive conversion of what was stored.
        std::vector<std::uint8_t> back(buf.size(), Canary);
        // Rows, padding and clipped parts of this buffer start as canary, so the read must
        // reproduce the gaps of the layout as well as the samples.
        tGetData(plane, c.rect, back.data(), stride, format);
        EXPECT_EQ(back, naiveGet(plane, c.rect, stride, format));
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, TypePairs, ::testing::ValuesIn(allPairs()),
                         [](const ::testing::TestParamInfo<TypePair>& info) {
                             // Each pair occurs once, so names such as U8_to_F32 are unique, as
                             // gtest requires.
                             return std::string(typeName(info.param.plane)) + "_to_" + typeName(info.param.entry);
                         });

// ---- the Part's particular cases ----------------------------------------------------

TEST(InterleavedGet, ClippedRectangleAddressesBufferFromItsOwnCorner)
{
    // The rectangle below is 64 x 64 and starts 10 pixels up and left of the plane, so only its
    // lower right 54 x 54 pixels have data.
    PixelPlane plane(RGBA, U8, ISize(64, 64));
    fillPlane(plane, 3);
    const IRect rect(-10, -10, 54, 54);
    std::vector<std::uint8_t> buf(64 * 4 * 64, Canary);
    tGetData(plane, rect, buf.data(), 0, PixelFormat::bgra8);

    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* px = &buf[std::size_t(y) * 256 + std::size_t(x) * 4];
            // Ten rows and ten columns lie outside the plane, and their bytes must not be written.
            if (y < 10 || x < 10) {
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(px[k], Canary) << x << "," << y;
            }
        }
    const Snapshot snap(plane);
    // Plane pixel (0, 0) sits in buffer row 10, column 10, at byte 10 * 256 + 10 * 4 = 2600. Its
    // four bytes also pin down the order Blue, Green, Red, Alpha.
    const std::uint8_t* origin = &buf[10 * 256 + 10 * 4];
    EXPECT_EQ(origin[0], *snap.at(ChannelId_Blue, 0, 0));
    EXPECT_EQ(origin[1], *snap.at(ChannelId_Green, 0, 0));
    EXPECT_EQ(origin[2], *snap.at(ChannelId_Red, 0, 0));
    EXPECT_EQ(origin[3], *snap.at(ChannelId_Alpha, 0, 0));
}

TEST(InterleavedGet, MissingAlphaReadsOpaqueInEveryType)
{
    // The plane's own samples do not matter here, so it is not filled. A width of 70 makes every
    // row cross a tile edge.
    PixelPlane plane(RGB, U8, ISize(70, 10));
    // The buffer starts at 0, so a 255 found in it can only have been written by the read.
    std::vector<std::uint8_t> buf(70 * 10 * 4, 0);
    tGetData(plane, plane.rect(), buf.data(), 0, PixelFormat::bgra8);
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(buf[std::size_t(i) * 4 + 3], 255);

    // Red takes one byte and the float Alpha four, so pixels are 5 bytes and Alpha starts at byte
    // 1. It is fetched with memcpy below because that address is mostly unaligned.
    const PixelFormat::Entry entries[] = {{ChannelId_Red, U8}, {ChannelId_Alpha, F32}, {ChannelId(-1), U8}};
    const PixelFormat withFloatAlpha(entries);
    std::vector<std::uint8_t> fbuf(70 * 10 * 5, 0);
    tGetData(plane, plane.rect(), fbuf.data(), 0, withFloatAlpha);
    for (int i = 0; i < 700; ++i) {
        float a = 0;
        std::memcpy(&a, &fbuf[std::size_t(i) * 5 + 1], 4);
        ASSERT_EQ(a, 1.0f);
    }
}

TEST(InterleavedGet, Uniform16BitFullScaleReads255)
{
    PixelPlane plane(channelBit(ChannelId_Red), U16, ISize(64, 64));
    const std::uint16_t full = 65535;
    fillRect(*plane.channelForWrite(ChannelId_Red), plane.rect(), &full);
    // This guards the premise: if the tile were not uniform, the test would pass without having
    // read a uniform tile.
    ASSERT_TRUE(plane.channel(ChannelId_Red)->isTileUniform(0));
    std::vector<std::uint8_t> buf(64 * 64, 0);
    // The layout has a single 8-bit component, so every byte of the buffer is one converted Red
    // sample.
    tGetData(plane, IRect(0, 0, 64, 64), buf.data(), 0, PixelFormat({ChannelId_Red}, U8));
    for (std::uint8_t v : buf)
        ASSERT_EQ(v, 255);
}

TEST(InterleavedSet, CopyKeepsOldPixels)
{
    PixelPlane a(RGB, U8, ISize(100, 80));
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
        const std::uint8_t v = 10;
        fillRect(*a.channelForWrite(id), a.rect(), &v);
    }
    // The copy is made after the fill and before the write, so both planes begin with the same
    // samples and any sharing between them is put to the test.
    const PixelPlane b(a);
    const DataChannel* bRed = b.channel(ChannelId_Red);

    std::vector<std::uint8_t> buf(100 * 80 * 3, 200);
    tSetData(a, a.rect(), buf.data(), 0, PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, U8));

    // The same channel object must still belong to b: a write to a has to give a its own data, not
    // move b to another channel.
    EXPECT_EQ(b.channel(ChannelId_Red), bRed);
    std::uint8_t v = 0;
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
        // isUniform also hands back the common value through v, so each pair of checks covers both
        // that all pixels agree and what they hold.
        EXPECT_TRUE(b.channel(id)->isUniform(&v));
        EXPECT_EQ(v, 10);
        EXPECT_TRUE(a.channel(id)->isUniform(&v));
        EXPECT_EQ(v, 200);
    }
}

TEST(InterleavedSet, ConstantOverWholeTileLeavesItUniformAndShared)
{
    PixelPlane plane(RGB, U8, ISize(128, 64));
    // Tile 0 begins with random data, so its being uniform after the write can only come from the
    // write itself.
    fillPlane(plane, 5);
    const std::uint8_t colour[3] = {77, 78, 79};
    std::vector<std::uint8_t> buf(64 * 64 * 3);
    // Each channel gets its own constant, 77, 78 and 79, so a channel written from the wrong
    // component shows up as a wrong tile value.
    for (std::size_t i = 0; i < buf.size(); i += 3)
        std::memcpy(&buf[i], colour, 3);
    tSetData(plane, IRect(0, 0, 64, 64), buf.data(), 0,
             PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, U8));

    // This channel has nothing to do with the plane except the colour. If both point to the same
    // tile, the writer replaced its data with the common tile for the value 77 and did not merely
    // store equal samples.
    DataChannel reference(ISize(64, 64), U8);
    fillRect(reference, IRect(0, 0, 64, 64), &colour[0]);
    const DataChannel* red = plane.channel(ChannelId_Red);
    // Shared at once by the writer's full scan, not only on a later query.
    EXPECT_EQ(red->tileAt(0), reference.tileAt(0)) << "the tile is the cached uniform tile";
    EXPECT_TRUE(red->isTileUniform(0));
    const DataChannel* blue = plane.channel(ChannelId_Blue);
    EXPECT_TRUE(blue->isTileUniform(0));
    std::uint8_t v = 0;
    // Blue is the third component, hence 79.
    blue->tileValue(0, &v);
    EXPECT_EQ(v, 79);
}

// A glyph drawn in one colour: its colour channels go over tiles of that
// colour, its alpha over empty tiles. The tiles that hold the written values
// already stay the very tiles they were; the others are written; either
// way the plane reads back what was written, in 8 and 16 bits.
TEST(InterleavedSet, OneColourOverTilesOfThatColourKeepsThem)
{
    // With 8-bit channels the samples are copied, with 16-bit ones converted first; recognising a
    // tile that already holds the values has to work in both.
    for (ChannelType type : {U8, U16}) {
        // 130 x 70: edge tiles on both sides; the rect spans four tiles.
        PixelPlane plane(RGBA, type, ISize(130, 70));
        const std::uint8_t blue = 40;
        std::vector<std::uint8_t> converted(8, 0);
        // The fill value goes through the same sample conversion as a written sample, so in 16
        // bits the tiles hold precisely what the later write produces from 40.
        ASSERT_TRUE(convertSamples(converted.data(), &blue, type, U8, 1));
        fillRect(*plane.channelForWrite(ChannelId_Blue), plane.rect(), converted.data());
        // Columns 30 to 99 and rows 20 to 67 touch tiles 0 and 1 in each direction and cover none
        // of them completely.
        const IRect rect(30, 20, 100, 68);
        std::vector<std::uint8_t> bgra(std::size_t(rect.width()) * rect.height() * 4);
        for (std::size_t i = 0; i < bgra.size(); i += 4) {
            bgra[i] = blue;
            bgra[i + 1] = 0;
            bgra[i + 2] = 0;
            // For pixel p this is 7 * p modulo 256, so Alpha varies from pixel to pixel and its
            // tiles do get written.
            bgra[i + 3] = std::uint8_t(i * 7 / 4);
        }
        // One green sample differs in the last tile the rect reaches.
        bgra[bgra.size() - 4 + 1] = 9;
        // Tile addresses are recorded in the order channel, then slot. The check after the write
        // walks the same order with one running index k, so the two loops must stay alike.
        std::vector<const DataChannel::Tile*> before;
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            for (int slot = 0; slot < plane.channel(id)->tileCount(); ++slot)
                before.push_back(plane.channel(id)->tileAt(slot));
        tSetData(plane, rect, bgra.data(), 0, PixelFormat::bgra8);

        std::size_t k = 0;
        // The rectangle's last pixel is (99, 67), and 130 columns make 3 tiles across: (67 / 64) *
        // 3 + 99 / 64 = slot 4.
        const int lastSlot = ((rect.bottom - 1) / 64) * plane.channel(ChannelId_Red)->tilesX() + (rect.right - 1) / 64;
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
            for (int slot = 0; slot < plane.channel(id)->tileCount(); ++slot, ++k) {
                // Red and Green are written with 0 over zero samples and Blue with its own colour.
                // Only the single Green sample of 9, in the last slot, differs from what is there,
                // so only that tile may be replaced.
                const bool written = id == ChannelId_Green && slot == lastSlot;
                EXPECT_EQ(plane.channel(id)->tileAt(slot) == before[k], !written)
                    << typeName(type) << " channel " << int(id) << " tile " << slot;
            }
        std::vector<std::uint8_t> back(bgra.size(), Canary);
        tGetData(plane, rect, back.data(), 0, PixelFormat::bgra8);
        // Going from 8 bits to 16 and back must lose nothing, so the buffer has to match exactly
        // for both channel types.
        EXPECT_EQ(back, bgra) << typeName(type);
        // Outside the rect nothing changed.
        std::vector<std::uint8_t> corner(4 * 4 * 4, Canary);
        tGetData(plane, IRect(0, 0, 4, 4), corner.data(), 0, PixelFormat::bgra8);
        for (std::size_t i = 0; i < corner.size(); i += 4)
            EXPECT_EQ((std::array<int, 4>{corner[i], corner[i + 1], corner[i + 2], corner[i + 3]}),
                      (std::array<int, 4>{blue, 0, 0, 0}))
                << typeName(type);
    }
}

// ---- serial against parallel ----------------------------------------------------------

TEST(InterleavedParallel, OneThreadAndManyGiveTheSameResult)
{
    // 700 x 330 pixels make 11 x 6 = 66 tiles, enough to spread over several threads.
    PixelPlane plane(RGBA, U16, ISize(700, 330));
    fillPlane(plane, 21);
    // Four sample types and a padding entry share a pixel: Alpha at 0, padding at 4, Red at 6,
    // Green at 7 and Blue at 9, 17 bytes together.
    const PixelFormat::Entry entries[] = {{ChannelId_Alpha, F32}, {ChannelId_None, U16}, {ChannelId_Red, U8},
                                          {ChannelId_Green, U16}, {ChannelId_Blue, F64},  {ChannelId(-1), U8}};
    const PixelFormat format(entries);
    const IRect rect(3, 5, 690, 329);
    // Rows are 687 * 17 + 5 = 11684 bytes apart, so threads working on neighbouring tiles write
    // into interleaved parts of the same rows, with gaps that must stay canary.
    const unsigned stride = unsigned(rect.width() * format.bytesPerPixel() + 5);

    std::vector<std::uint8_t> serial(bufferBytes(rect, stride, format.bytesPerPixel()), Canary);
    std::vector<std::uint8_t> parallel(serial.size(), Canary);
    {
        // The braces bound the life of the PoolWidth object, so the setting for one thread is gone
        // before the block for many begins.
        const PoolWidth one(1);
        tGetData(plane, rect, serial.data(), stride, format);
    }
    {
        const PoolWidth many(8);
        tGetData(plane, rect, parallel.data(), stride, format);
    }
    EXPECT_EQ(serial, parallel);
    // Equality of the two runs alone would also hold if both were wrong in the same way, hence the
    // check against the naive loop.
    EXPECT_EQ(serial, naiveGet(plane, rect, stride, format));

    const std::vector<std::uint8_t> buf = randomBuffer(rect, stride, format, 77);
    // Both copies start from the same plane, so the two writes have the same old samples around
    // the rectangle.
    PixelPlane a(plane);
    PixelPlane b(plane);
    {
        const PoolWidth one(1);
        tSetData(a, rect, buf.data(), stride, format);
    }
    {
        const PoolWidth many(8);
        tSetData(b, rect, buf.data(), stride, format);
    }
    // The expectation comes from plane itself, which neither write touched; only its copies were
    // changed.
    const Snapshot expected = naiveSet(plane, rect, buf.data(), stride, format);
    expectSameChannels(expected, a, "serial");
    expectSameChannels(expected, b, "parallel");
}

// ---- strided components against the per-sample conversion ----------------------------

// Samples that probe the conversions' edges besides random ones: for floats
// the exact ties of both integer scales, values outside [0, 1], a negative
// zero and NaN; for the integer types their extremes.
void edgySample(std::uint8_t* dst, ChannelType type, std::mt19937& rng)
{
    // The first test short-circuits: other types never draw the extra number, while about one
    // float in three goes on to the special values below. One integer sample in eight gets all
    // bits set or cleared, its largest or smallest value. Types are limited to U8, U16 and F32 by
    // the callers.
    if (type != F32 || rng() % 3 != 0) {
        randomSample(dst, type, rng);
        if (type != F32 && rng() % 8 == 0)
            std::memset(dst, rng() % 2 ? 0xFF : 0x00, std::size_t(elementSizeOf(type)));
        return;
    }
    static const float specials[] = {-0.25f, 1.5f, -0.0f, std::nanf(""), 1.0f, 0.0f, 1e30f, -1e30f};
    float v;
    // The first two cases lie halfway between neighbouring integer steps, for example 3.5 / 255
    // between 3 and 4, where a different rounding rule would show. The default case draws from the
    // table of special values.
    switch (rng() % 3) {
    case 0: v = (float(rng() % 255) + 0.5f) / 255.0f; break;
    case 1: v = (float(rng() % 65535) + 0.5f) / 65535.0f; break;
    default: v = specials[rng() % std::size(specials)]; break;
    }
    std::memcpy(dst, &v, 4);
}

// Every channel of the plane with edgy samples, tile (1, 0) uniform.
void fillPlaneEdgy(PixelPlane& plane, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int id = 0; id < PixelPlane::MaxChannels; ++id) {
        DataChannel* ch = plane.channelForWrite(ChannelId(id));
        if (!ch)
            continue;
        const int es = ch->elementSize();
        std::vector<std::uint8_t> bytes(std::size_t(plane.width()) * plane.height() * es);
        for (std::size_t i = 0; i < bytes.size(); i += std::size_t(es))
            edgySample(&bytes[i], ch->type(), rng);
        setData(*ch, plane.rect(), bytes.data(), unsigned(plane.width() * es));
        // The tile takes the channel's first sample, so its uniform value can be an edge case too.
        // There is no test for the tile count as in fillPlane: planes passed here must be more
        // than one tile wide.
        fillRect(*ch, IRect(64, 0, 128, 64), bytes.data());
    }
}

std::vector<std::uint8_t> edgyBuffer(const IRect& rect, unsigned stride, const PixelFormat& format,
                                     std::uint32_t seed)
{
    // This call supplies the random padding bytes; the loops below then replace every component,
    // including those outside the plane, with edge values.
    std::vector<std::uint8_t> buf = randomBuffer(rect, stride, format, seed);
    std::mt19937 rng(seed);
    const int bpp = format.bytesPerPixel();
    const unsigned s = effectiveStride(rect, stride, bpp);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            for (int i = 0; i < format.count(); ++i)
                if (format.entry(i).id != ChannelId_None)
                    edgySample(buf.data() + std::size_t(y) * s + std::size_t(x) * bpp + format.offset(i),
                               format.entry(i).type, rng);
    return buf;
}

// Each case is one component-by-component layout, with every entry of the same type, read from and
// written to RGBA channels of one type.
struct StridedCase {
    ChannelType plane;
    ChannelType entry;
    int components; // 1 to 4, in the order Blue, Green, Red, Alpha
    bool padded;    // a padding entry of the entry's type after them
};

// Three channel types, three entry types, four component counts and two paddings make 72
// combinations; four are skipped below, which leaves 68.
std::vector<StridedCase> stridedCases()
{
    std::vector<StridedCase> cases;
    for (ChannelType p : {U8, U16, F32})
        for (ChannelType e : {U8, U16, F32})
            for (int n = 1; n <= 4; ++n)
                for (bool padded : {false, true}) {
                    // One unpadded component is a contiguous run: between
                    // floats and integers it takes the vector conversion,
                    // which rounds the single-precision product at its ties
                    // unlike the per-sample formula the reference uses.
                    const bool floatAndInteger = (p == F32) != (e == F32);
                    if (n == 1 && !padded && floatAndInteger)
                        continue;
                    cases.push_back({p, e, n, padded});
                }
    return cases;
}

PixelFormat stridedFormat(const StridedCase& c)
{
    const ChannelId order[] = {ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha};
    std::vector<PixelFormat::Entry> entries;
    for (int i = 0; i < c.components; ++i)
        entries.push_back({order[i], c.entry});
    // The extra entry widens the pixel without adding a sample: two padded U16 components give
    // Blue at 0, Green at 2, padding at 4 and 6 bytes a pixel.
    if (c.padded)
        entries.push_back({ChannelId_None, c.entry});
    // The constructor gets only a pointer, so the list has to end with the id -1 entry, or reading
    // would run past the vector.
    entries.push_back({ChannelId(-1), U8});
    return PixelFormat(entries.data());
}

void PrintTo(const StridedCase& c, std::ostream* os)
{
    *os << typeName(c.plane) << " channels, " << c.components << " x " << typeName(c.entry)
        << (c.padded ? " + padding" : "");
}

// Odd widths on both sides of the vector steps, rectangles that start or end
// one pixel off a tile edge, and one inside the uniform tile.
const RectCase kStridedRects[] = {
    {IRect(0, 0, 131, 70), -1},   {IRect(63, 1, 128, 66), 5}, {IRect(17, 63, 80, 65), -1},
    {IRect(127, 5, 131, 69), 2},  {IRect(1, 0, 18, 64), -1},  {IRect(65, 0, 126, 64), 1},
    {IRect(-3, 60, 140, 75), 9},
};

class StridedComponents : public ::testing::TestWithParam<StridedCase> {};

TEST_P(StridedComponents, GetAndSetMatchThePerSampleConversion)
{
    const StridedCase c = GetParam();
    const PixelFormat format = stridedFormat(c);
    // 131 x 70 leaves a last tile column 3 pixels wide and a last tile row 6 pixels high, so short
    // runs occur at both edges.
    PixelPlane source(RGBA, c.plane, ISize(131, 70));
    fillPlaneEdgy(source, 31);
    std::uint32_t seed = 500;
    for (const RectCase& r : kStridedRects) {
        const unsigned stride = strideOf(r, format);
        std::vector<std::uint8_t> got(bufferBytes(r.rect, stride, format.bytesPerPixel()), Canary);
        tGetData(source, r.rect, got.data(), stride, format);
        // The whole buffer is compared, so canary bytes in padding entries, row gaps and clipped
        // parts count as well as samples.
        ASSERT_EQ(got, naiveGet(source, r.rect, stride, format))
            << "get " << r.rect.left << "," << r.rect.top << "," << r.rect.right << "," << r.rect.bottom;

        // Each write goes to a new copy, so source keeps its samples for the next rectangle and
        // the write starts on tiles the copy has in common with it.
        PixelPlane plane(source);
        const std::vector<std::uint8_t> buf = edgyBuffer(r.rect, stride, format, ++seed);
        // This must precede the write, since the expected samples outside the rectangle are read
        // from the plane as it is now.
        const Snapshot expected = naiveSet(plane, r.rect, buf.data(), stride, format);
        tSetData(plane, r.rect, buf.data(), stride, format);
        expectSameChannels(expected, plane,
                           "set " + std::to_string(r.rect.left) + "," + std::to_string(r.rect.top) + ","
                               + std::to_string(r.rect.right) + "," + std::to_string(r.rect.bottom));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, StridedComponents, ::testing::ValuesIn(stridedCases()),
                         [](const ::testing::TestParamInfo<StridedCase>& info) {
                             const StridedCase& c = info.param;
                             // Names look like U8_3xU16_padded, and they differ for every case
                             // because all four fields go into them.
                             return std::string(typeName(c.plane)) + "_" + std::to_string(c.components) + "x"
                                    + typeName(c.entry) + (c.padded ? "_padded" : "");
                         });

// Four 8-bit components of four-byte pixels on 8- or 16-bit channels move
// whole pixels at once. Against the per-sample reference: a channel named
// twice (the later entry wins on writing), a plane copy whose shared tiles
// must keep the old samples, and rectangles with tails of 1 to 15 pixels.
TEST(InterleavedWholePixels, RepeatedChannelsAndSharedTilesMatchThePerSampleConversion)
{
    // The second layout names Red at bytes 0 and 2 and no Blue. A read puts the same Red sample in
    // both places; a write keeps the one from byte 2 and must leave the Blue channel alone.
    const PixelFormat formats[] = {
        PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha}, U8),
        PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Red, ChannelId_Alpha}, U8),
    };
    // In turn: the whole plane, a rectangle a few pixels off every edge, a 15 pixel strip starting
    // on a tile corner, and two columns that put one pixel into each of two neighbouring tiles.
    const IRect rects[] = {IRect(0, 0, 200, 130), IRect(3, 1, 197, 129), IRect(64, 64, 79, 128),
                           IRect(127, 0, 129, 130)};
    std::uint32_t seed = 900;
    for (ChannelType type : {U8, U16})
        for (const PixelFormat& format : formats)
            for (const IRect& r : rects) {
                SCOPED_TRACE(std::string(typeName(type)) + " rect " + std::to_string(r.left) + ","
                             + std::to_string(r.top) + "," + std::to_string(r.right) + ","
                             + std::to_string(r.bottom));
                PixelPlane source(RGBA, type, ISize(200, 130));
                fillPlaneEdgy(source, ++seed);
                // Taken before the copy is made and written, this shows at the end whether a write
                // to the copy reached the tiles of its source.
                const Snapshot before(source);
                std::vector<std::uint8_t> got(bufferBytes(r, 0, 4), Canary);
                tGetData(source, r, got.data(), 0, format);
                ASSERT_EQ(got, naiveGet(source, r, 0, format));

                PixelPlane plane(source);
                const std::vector<std::uint8_t> buf = edgyBuffer(r, 0, format, ++seed);
                const Snapshot expected = naiveSet(plane, r, buf.data(), 0, format);
                tSetData(plane, r, buf.data(), 0, format);
                expectSameChannels(expected, plane, "set");
                // A write that skipped separating a shared tile would satisfy the check on the
                // copy and fail only here.
                expectSameChannels(before, source, "the copy's source");
            }
}

// The component-wise writes (three-sample pixels split in one pass, strided
// and converted components) into a plane copy whose tiles are shared: a
// shared tile is copied without the part written, so the samples outside
// the rectangle must be the old ones, those inside the new ones, and the
// copy's source untouched.
TEST(InterleavedSet, ComponentWritesIntoSharedTilesKeepTheSamplesAround)
{
    // The layouts are pixels of 3, 6 and 4 bytes. Each meets both channel types, so each is stored
    // once unconverted and once converted; the last one skips Red and Blue, which must stay
    // unchanged.
    const PixelFormat formats[] = {
        PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, U8),
        PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red}, U16),
        PixelFormat({ChannelId_Green, ChannelId_Alpha}, U8),
    };
    const IRect rects[] = {IRect(0, 0, 200, 130), IRect(3, 1, 197, 129), IRect(64, 64, 79, 128),
                           IRect(127, 0, 129, 130)};
    std::uint32_t seed = 4100;
    for (ChannelType type : {U8, U16})
        for (const PixelFormat& format : formats)
            for (const IRect& r : rects) {
                SCOPED_TRACE(std::string(typeName(type)) + " rect " + std::to_string(r.left) + ","
                             + std::to_string(r.top) + "," + std::to_string(r.right) + ","
                             + std::to_string(r.bottom));
                PixelPlane source(RGBA, type, ISize(200, 130));
                // The seed advances for the plane and again for the buffer, so old and new samples
                // differ and each round has its own content.
                fillPlaneEdgy(source, ++seed);
                const Snapshot before(source);
                PixelPlane plane(source);
                const std::vector<std::uint8_t> buf = edgyBuffer(r, 0, format, ++seed);
                const Snapshot expected = naiveSet(plane, r, buf.data(), 0, format);
                tSetData(plane, r, buf.data(), 0, format);
                expectSameChannels(expected, plane, "set");
                expectSameChannels(before, source, "the copy's source");
            }
}

// ---- converting paths -------------------------------------------------------------------

double readValue(const std::uint8_t* p, int sampleType)
{
    // Every sample type is brought to the scale 0 to 1, so the test conversion can work the same
    // way between any two formats.
    if (sampleType == CMM::CMMSample_UInt8)
        return p[0] / 255.0;
    if (sampleType == CMM::CMMSample_UInt16) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v / 65535.0;
    }
    // Any other sample type is taken as a 4-byte float, so only 8-bit, 16-bit and float formats
    // may be used with the test converter.
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

void writeValue(std::uint8_t* p, int sampleType, double v)
{
    // Clamping first keeps the rounded result within the integer type; without it a value above 1
    // would wrap in the cast.
    v = std::clamp(v, 0.0, 1.0);
    if (sampleType == CMM::CMMSample_UInt8) {
        p[0] = std::uint8_t(std::lround(v * 255));
    } else if (sampleType == CMM::CMMSample_UInt16) {
        const auto s = std::uint16_t(std::lround(v * 65535));
        std::memcpy(p, &s, 2);
    } else {
        const float f = float(v);
        std::memcpy(p, &f, 4);
    }
}

// The test conversion: output value k is 1 - 0.75 x input value (k + 1) mod n.
// Only for codes in plain order, whose values stand in the order of the
// PixelFormat made from the code.
void convertPixels(CMMFormat in, CMMFormat out, const std::uint8_t* src, std::uint8_t* dst, int count)
{
    const CMM::cColorFormat fi(in), fo(out);
    for (int p = 0; p < count; ++p) {
        // Room for 16 values per pixel; a format with more would overrun the array.
        double v[16];
        for (int k = 0; k < fi.ValueCount(); ++k)
            v[k] = readValue(src + k * fi.SampleSize(), fi.SampleType());
        // Shifting by one value makes swapped channels visible. From RGB 20, 140, 250 the first
        // output uses 140: 1 - 0.75 * 140 / 255 = 150 / 255, or 38550 in 16 bits. With three
        // inputs a fourth output wraps round and uses 140 again.
        for (int k = 0; k < fo.ValueCount(); ++k)
            writeValue(dst + k * fo.SampleSize(), fo.SampleType(), 1.0 - 0.75 * v[(k + 1) % fi.ValueCount()]);
        // All three values of the pixel are read before the first is written, and both pointers
        // advance by their own format's pixel size.
        src += fi.PixelSize();
        dst += fo.PixelSize();
    }
}

// A converter that counts its calls and pixels.
class CountingProcessing : public CMM::cProcessing {
public:
    // Members are constructed after the base class, so the formats can be filled in only here in
    // the body, once m_transform exists.
    CountingProcessing(CMMFormat in, CMMFormat out) : CMM::cProcessing(m_transform)
    {
        m_transform.InputFormat = in;
        m_transform.OutputFormat = out;
    }
    void Convert(const void* in, void* out, int pixelCount) const override
    {
        // The counters let the tests check not only the result but how the work was cut up: the
        // number of calls, the pixels in total and the longest run.
        ++calls;
        pixels += pixelCount;
        maxRun = std::max(maxRun.load(), pixelCount);
        convertPixels(m_transform.InputFormat, m_transform.OutputFormat, static_cast<const std::uint8_t*>(in),
                      static_cast<std::uint8_t*>(out), pixelCount);
    }
    // Call this between conversions, not during one, as the three counters are cleared one after
    // the other.
    void reset() { calls = 0, pixels = 0, maxRun = 0; }

    // Convert is const, hence mutable; atomic increments lose no count when several threads
    // convert at the same time.
    mutable std::atomic<int> calls{0};
    mutable std::atomic<long> pixels{0};
    mutable std::atomic<int> maxRun{0};

private:
    CMM::cXForm m_transform;
};

// The input pixel of the converter's layout at (x, y) of the plane (channels
// of the layout's type).
std::vector<std::uint8_t> pixelAt(const Snapshot& snap, const PixelFormat& f, int x, int y)
{
    // Samples are copied without conversion. Every entry must therefore name a channel that the
    // snapshot has, in the entry's own type; padding entries and absent channels are not handled.
    std::vector<std::uint8_t> px(std::size_t(f.bytesPerPixel()), 0);
    for (int i = 0; i < f.count(); ++i)
        std::memcpy(&px[std::size_t(f.offset(i))], snap.at(f.entry(i).id, x, y),
                    std::size_t(elementSizeOf(f.entry(i).type)));
    return px;
}

// The destination after convertRect, pixel by pixel.
Snapshot naiveConvertRect(const PixelPlane& dst, const PixelPlane& src, CMMFormat in, CMMFormat out,
                          const IRect& srcRect, const IPoint& dstPos)
{
    const Snapshot s(src);
    Snapshot d(dst);
    const PixelFormat fi = PixelFormat::FromCMMFormat(in), fo = PixelFormat::FromCMMFormat(out);
    std::vector<std::uint8_t> converted(std::size_t(fo.bytesPerPixel()));
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            // Each destination pixel is traced back to its source. With srcRect starting at (-20,
            // 10) and dstPos (150, -5), destination (170, 0) comes from source (0, 15).
            const int sx = x - dstPos.x + srcRect.left, sy = y - dstPos.y + srcRect.top;
            // A source point must lie both in the requested rectangle and in the source plane. The
            // destination needs no test, since the loops visit only its own pixels; those without
            // a source keep their old samples.
            if (!srcRect.contains(IPoint(sx, sy)) || !src.rect().contains(IPoint(sx, sy)))
                continue;
            const std::vector<std::uint8_t> px = pixelAt(s, fi, sx, sy);
            convertPixels(in, out, px.data(), converted.data(), 1);
            for (int i = 0; i < fo.count(); ++i)
                std::memcpy(d.at(fo.entry(i).id, x, y), &converted[std::size_t(fo.offset(i))],
                            std::size_t(elementSizeOf(fo.entry(i).type)));
        }
    return d;
}

constexpr CMMFormat RGB8 = CMM::Formats::RGB8;
constexpr CMMFormat RGBA16 = CMM::Formats::RGBA16;
constexpr CMMFormat RGBF = CMM::Formats::RGBF;
constexpr CMMFormat RGBA8 = CMM::Formats::RGBA8;

TEST(ConvertRect, QuarterTileOffsetConvertsEachSourceTileIntoFourParts)
{
    PixelPlane src(RGB, U8, ISize(128, 128));
    fillPlane(src, 31); // tile (1, 0) uniform, the other three data
    PixelPlane dst(RGBA, U16, ISize(200, 200));
    fillPlane(dst, 32);
    // The naive result starts from the destination's old samples, so it has to be made before
    // convertRect changes them.
    const Snapshot expected = naiveConvertRect(dst, src, RGB8, RGBA16, IRect(0, 0, 128, 128), IPoint(32, 32));

    // The shift of 32 puts a source tile across two destination tiles in each direction, which is
    // why it splits into four parts.
    CountingProcessing proc(RGB8, RGBA16);
    dst.convertRect(src, proc, IRect(0, 0, 128, 128), IPoint(32, 32));
    expectSameChannels(expected, dst, "dstPos 32,32");
    // Three data tiles: four 32 x 32 parts each, converted row by row; one
    // pixel for the uniform tile.
    EXPECT_EQ(proc.calls.load(), 3 * 4 * 32 + 1);
    // That makes 385 calls for 12289 pixels. The pixel count shows that no part is converted twice
    // and that the uniform tile costs a single pixel although it too lands on four destination
    // tiles.
    EXPECT_EQ(proc.pixels.load(), 3L * 64 * 64 + 1);
}

TEST(ConvertRect, AlignedTilesConvertInOneCallEach)
{
    PixelPlane src(RGB, U8, ISize(128, 128));
    fillPlane(src, 41);
    PixelPlane dst(RGBA, U16, ISize(192, 128));
    fillPlane(dst, 42);
    const Snapshot expected = naiveConvertRect(dst, src, RGB8, RGBA16, IRect(0, 0, 128, 128), IPoint(64, 0));

    CountingProcessing proc(RGB8, RGBA16);
    dst.convertRect(src, proc, IRect(0, 0, 128, 128), IPoint(64, 0));
    expectSameChannels(expected, dst, "dstPos 64,0");
    // Source and destination tiles coincide after a shift of 64, so each of the three data tiles
    // goes through in one call and the uniform tile adds one more.
    EXPECT_EQ(proc.calls.load(), 3 + 1);
    // 4096 is 64 * 64, a whole tile as a single run.
    EXPECT_EQ(proc.maxRun.load(), 4096);
    // The uniform source tile (1, 0) lands on destination tile (2, 0) whole.
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_TRUE(dst.channel(id)->isTileUniform(2)) << id;
}

TEST(ConvertRect, ClipsBothSides)
{
    PixelPlane src(RGB, F32, ISize(150, 100));
    fillPlane(src, 51);
    PixelPlane dst(RGBA, U8, ISize(200, 100));
    fillPlane(dst, 52);
    // The source loses its 20 columns left of 0 and the destination ends at column 200 and starts
    // at row 0. What remains is source columns 0 to 29 and rows 15 to 89, stored at columns 170 to
    // 199 and rows 0 to 74.
    const IRect srcRect(-20, 10, 100, 90);
    const IPoint dstPos(150, -5);
    const Snapshot expected = naiveConvertRect(dst, src, RGBF, RGBA8, srcRect, dstPos);
    CountingProcessing proc(RGBF, RGBA8);
    dst.convertRect(src, proc, srcRect, dstPos);
    expectSameChannels(expected, dst, "clipped");

    // Nothing overlaps: nothing is converted.
    proc.reset();
    // The first call has its target right of the 200 pixel wide destination, the second its source
    // right of the 150 pixel wide source plane; the counter must stay at 0 after both.
    dst.convertRect(src, proc, IRect(0, 0, 10, 10), IPoint(500, 0));
    dst.convertRect(src, proc, IRect(200, 0, 210, 10), IPoint(0, 0));
    EXPECT_EQ(proc.calls.load(), 0);
}

TEST(GetDataConverted, UniformTilesConvertOnePixelPerTile)
{
    PixelPlane plane(RGB, U8, ISize(150, 100));
    const std::uint8_t values[3] = {20, 140, 250};
    int k = 0;
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        fillRect(*plane.channelForWrite(id), plane.rect(), &values[k++]);
    // The call count below means something only if all six tiles are uniform, so that is checked
    // first for Red; Green and Blue were filled the same way.
    for (int t = 0; t < 6; ++t)
        ASSERT_TRUE(plane.channel(ChannelId_Red)->isTileUniform(t));

    CountingProcessing proc(RGB8, RGBA16);
    const IRect rect(10, 10, 140, 90); // touches all 3 x 2 tiles
    const int outBytes = 8;
    // Rows take 130 * 8 + 6 = 1046 bytes, so a 6-byte gap follows each row.
    const unsigned stride = unsigned(rect.width() * outBytes + 6);
    std::vector<std::uint8_t> buf(std::size_t(stride) * rect.height(), Canary);
    plane.getDataConverted(rect, buf.data(), stride, proc);
    // One call for each tile touched, even though all tiles hold the same colour.
    EXPECT_EQ(proc.calls.load(), 6);

    std::uint8_t expected[8];
    convertPixels(RGB8, RGBA16, values, expected, 1);
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x)
            ASSERT_EQ(std::memcmp(&buf[std::size_t(y) * stride + std::size_t(x) * outBytes], expected, 8), 0)
                << x << "," << y;
        // The gap after each row must still be canary: spreading one converted pixel over a row
        // may not run past the rectangle's right edge.
        for (unsigned b = unsigned(rect.width() * outBytes); b < stride; ++b)
            ASSERT_EQ(buf[std::size_t(y) * stride + b], Canary);
    }
}

TEST(GetDataConverted, MatchesNaiveLoop)
{
    PixelPlane plane(RGBA, U16, ISize(150, 100));
    fillPlane(plane, 61);
    CountingProcessing proc(RGBA16, RGBF);
    // Five columns lie left of the plane and rows 100 to 119 below it. Both must stay canary in
    // the 105 x 117 pixel buffer.
    const IRect rect(-5, 3, 100, 120);
    const int outBytes = 12;
    const unsigned stride = 0;
    std::vector<std::uint8_t> buf(std::size_t(rect.width() * outBytes) * rect.height(), Canary);
    plane.getDataConverted(rect, buf.data(), stride, proc);

    const Snapshot snap(plane);
    const PixelFormat fi = PixelFormat::FromCMMFormat(RGBA16);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* got =
                &buf[std::size_t(y - rect.top) * rect.width() * outBytes + std::size_t(x - rect.left) * outBytes];
            if (!plane.rect().contains(IPoint(x, y))) {
                for (int b = 0; b < outBytes; ++b)
                    ASSERT_EQ(got[b], Canary);
                continue;
            }
            std::uint8_t expected[12];
            convertPixels(RGBA16, RGBF, pixelAt(snap, fi, x, y).data(), expected, 1);
            // Exact equality of float bytes is justified because both sides come from the same
            // convertPixels on the same input.
            ASSERT_EQ(std::memcmp(got, expected, 12), 0) << x << "," << y;
        }
}

TEST(SetDataConverted, MatchesNaiveLoop)
{
    PixelPlane plane(RGBA, U8, ISize(150, 100));
    fillPlane(plane, 71);
    const Snapshot before(plane);
    const IRect rect(20, -7, 149, 70);
    const int inBytes = 12; // RGB float
    const unsigned stride = unsigned(rect.width() * inBytes + 4);
    std::mt19937 rng(5);
    std::vector<std::uint8_t> buf(std::size_t(stride) * rect.height());
    // Each row is 129 * 12 + 4 = 1552 bytes, a multiple of 4, so steps of four bytes meet every
    // float sample of every row. The row gaps get valid floats as well.
    for (std::size_t i = 0; i + 4 <= buf.size(); i += 4)
        randomSample(&buf[i], F32, rng);

    CountingProcessing proc(RGBF, RGBA8);
    plane.setDataConverted(rect, buf.data(), stride, proc);

    Snapshot expected = before;
    const PixelFormat fo = PixelFormat::FromCMMFormat(RGBA8);
    // Only the top needs clipping, as 70 and 149 stay within the 150 x 100 plane. Plane row 0 is
    // the eighth row of the buffer.
    for (int y = std::max(0, rect.top); y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            std::uint8_t converted[4];
            convertPixels(RGBF, RGBA8, &buf[std::size_t(y - rect.top) * stride + std::size_t(x - rect.left) * 12],
                          converted, 1);
            // Channels and output are both 8-bit, so one byte per entry is enough.
            for (int i = 0; i < fo.count(); ++i)
                *expected.at(fo.entry(i).id, x, y) = converted[fo.offset(i)];
        }
    expectSameChannels(expected, plane, "setDataConverted");
}

// One real colour transform: the tile-wise paths give what converting the
// interleaved pixels directly gives.
TEST(ConvertRect, RealTransformMatchesDirectConversion)
{
    const CMM::cProfile::ptr_t srgb = CMM::CreateSRGBProfile();
    const CMM::cProfile::ptr_t lab = CMM::CreateLabProfile(nullptr);
    ASSERT_TRUE(srgb && lab);
    const CMM::cXForm::ptr_t xform(new CMM::cXForm);
    CMM::CreateTransform(*xform, srgb.get(), RGB8, lab.get(), CMM::Formats::Lab16, CMM::Intent_RelativeColorimetric,
                         CMM::sXFormOptions());
    ASSERT_TRUE(xform->IsValid());
    const CMM::cProcessing::ptr_t proc = CreateDefCMMProcessing(xform);
    ASSERT_TRUE(proc);

    PixelPlane src(RGB, U8, ISize(150, 100));
    fillPlane(src, 81);
    const PixelFormat rgb8 = PixelFormat::FromCMMFormat(RGB8);
    const PixelFormat lab16 = PixelFormat::FromCMMFormat(CMM::Formats::Lab16);
    std::vector<std::uint8_t> rgb(150 * 100 * 3);
    tGetData(src, src.rect(), rgb.data(), 0, rgb8);
    std::vector<std::uint8_t> direct(150 * 100 * 6);
    // The reference converts all 15000 pixels in one call, with no tiles involved. Matching it
    // byte for byte requires that a pixel's result does not depend on the run it is converted in.
    proc->Convert(rgb.data(), direct.data(), 150 * 100);

    // Building the plane from the output layout gives it the channels and sample type that the
    // transform delivers, 6 bytes a pixel in all.
    PixelPlane dst(lab16, ISize(150, 100));
    dst.convertRect(src, *proc, src.rect(), IPoint(0, 0));
    std::vector<std::uint8_t> tiled(direct.size());
    tGetData(dst, dst.rect(), tiled.data(), 0, lab16);
    EXPECT_EQ(tiled, direct);

    std::vector<std::uint8_t> read(direct.size());
    // This second path writes straight to an interleaved buffer, without a destination plane in
    // between.
    src.getDataConverted(src.rect(), read.data(), 0, *proc);
    EXPECT_EQ(read, direct);
}

// ---- row movers, cursor sets, scratch --------------------------------------------------

TEST(RowMovers, MixedTypeLayoutMovesNothing)
{
    PixelPlane plane(RGB, U8, ISize(64, 64));
    fillPlane(plane, 91);
    const PixelFormat::Entry entries[] = {{ChannelId_Red, U8}, {ChannelId_Green, U16}, {ChannelId(-1), U8}};
    const PixelFormat mixed(entries);
    ReadCursorSet cursors;
    PixelPlane::tileCursors(cursors, plane, mixed, plane.rect(), 0);
    // Cursors are set up for both entries all the same, so it is the row mover that refuses the
    // mixed layout.
    ASSERT_EQ(cursors.size(), 2);
    std::vector<std::uint8_t> pixels(64 * 3, Canary);
    packChannelRows(pixels.data(), cursors, mixed, 0, 64);
    for (std::uint8_t b : pixels)
        ASSERT_EQ(b, Canary);

    WriteCursorSet writers;
    writers.set(0, plane.channelForWrite(ChannelId_Red), 0, 1);
    writers.set(1, plane.channelForWrite(ChannelId_Green), 0, 1);
    // Taken with the write cursors already set but before the unpack, so the later comparison
    // isolates what the unpack does.
    const Snapshot before(plane);
    // The pixels still hold only canary bytes; had any been stored, the random Red or Green
    // samples would have changed.
    unpackChannelRows(writers, pixels.data(), mixed, 0, 64);
    // The cursors are released before the plane is read for the comparison.
    writers.clear();
    expectSameChannels(before, plane, "mixed unpack");
}

TEST(RowMovers, PackAndUnpackMoveRunsBetweenTilesAndPixels)
{
    PixelPlane plane(RGBA, U16, ISize(64, 64));
    fillPlane(plane, 92);
    // The order Alpha, Blue, Red differs from the channel order and leaves out Green, so samples
    // are placed by layout position: bytes 0, 2 and 4 of 6.
    const PixelFormat format({ChannelId_Alpha, ChannelId_Blue, ChannelId_Red}, U16);
    ReadCursorSet cursors;
    PixelPlane::tileCursors(cursors, plane, format, plane.rect(), 0);
    std::vector<std::uint8_t> pixels(100 * 6, Canary);
    packChannelRows(pixels.data(), cursors, format, 130, 100); // crosses a tile row
    const Snapshot snap(plane);
    for (int i = 0; i < 100; ++i) {
        // Indices count along the tile in rows of 64: index 130 is row 2, column 2, and the last
        // one, 229, is row 3, column 37.
        const int x = (130 + i) % 64, y = (130 + i) / 64;
        ASSERT_EQ(std::memcmp(&pixels[std::size_t(i) * 6 + 0], snap.at(ChannelId_Alpha, x, y), 2), 0);
        ASSERT_EQ(std::memcmp(&pixels[std::size_t(i) * 6 + 2], snap.at(ChannelId_Blue, x, y), 2), 0);
        ASSERT_EQ(std::memcmp(&pixels[std::size_t(i) * 6 + 4], snap.at(ChannelId_Red, x, y), 2), 0);
    }
    cursors.clear();

    // Back into another plane at another index.
    PixelPlane other(RGBA, U16, ISize(64, 64));
    WriteCursorSet writers;
    writers.set(0, other.channelForWrite(ChannelId_Alpha), 0, 0);
    writers.set(1, other.channelForWrite(ChannelId_Blue), 0, 0);
    writers.set(2, other.channelForWrite(ChannelId_Red), 0, 0);
    // The same pixels go to indices 1000 to 1099, from row 15, column 40 to row 17, column 11, so
    // this run crosses two row ends.
    unpackChannelRows(writers, pixels.data(), format, 1000, 100);
    writers.clear();
    const Snapshot back(other);
    for (int i = 0; i < 100; ++i) {
        const int x = (1000 + i) % 64, y = (1000 + i) / 64;
        ASSERT_EQ(std::memcmp(back.at(ChannelId_Red, x, y), &pixels[std::size_t(i) * 6 + 4], 2), 0);
    }
    // The value starts at 1 so that the 0 expected below must have been written by isUniform.
    // Green is not in the layout and has to keep the zeros of a new plane.
    std::uint16_t zero = 1;
    EXPECT_TRUE(other.channel(ChannelId_Green)->isUniform(&zero));
    EXPECT_EQ(zero, 0);
}

TEST(TileCursors, CountsPaddingAndUniformTiles)
{
    PixelPlane plane(RGB, U8, ISize(128, 64));
    fillPlane(plane, 93); // tile 1 uniform, tile 0 data
    const PixelFormat::Entry entries[] = {{ChannelId_Red, U8},  {ChannelId_None, U8}, {ChannelId_Green, U8},
                                          {ChannelId_Blue, U8}, {ChannelId_None, U8}, {ChannelId(-1), U8}};
    const PixelFormat format(entries);
    ReadCursorSet cursors;
    // In tile 1 all three channels are uniform, and the two padding entries count as well, which
    // makes 5. Padding gets no cursor, so the set holds 3.
    EXPECT_EQ(PixelPlane::tileCursors(cursors, plane, format, plane.rect(), 1), 5);
    EXPECT_EQ(cursors.size(), 3);
    // Reusing the set for tile 0 must replace its cursors, not append to them. No channel is
    // uniform there, so only the two padding entries are counted.
    EXPECT_EQ(PixelPlane::tileCursors(cursors, plane, format, plane.rect(), 0), 2);
    EXPECT_EQ(cursors.size(), 3);
    // Blue is the fourth entry of the layout but the third cursor: cursors are numbered without
    // the padding.
    EXPECT_EQ(cursors[2].channel(), plane.channel(ChannelId_Blue));
    EXPECT_EQ(cursors[2].tileNum(), 0);
}

TEST(Scratch, BuffersAreReusedPerThread)
{
    std::uint8_t* a = threadScratchBytes(100000, true);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(std::all_of(a, a + 100000, [](std::uint8_t b) { return b == 0; }));
    // The mark lets the next request show that it returns the same memory with its old content.
    std::memset(a, 0x5A, 100000);
    // A smaller request gives the same address, so a and b overlap: a second request for bytes on
    // a thread takes over the memory of the first.
    std::uint8_t* b = threadScratchBytes(1000, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b[999], 0x5A) << "not zeroed when not asked";
    float* f = threadScratchFloats(1000, false);
    // Floats come from a separate buffer, so a function can hold byte scratch and float scratch at
    // the same time.
    EXPECT_NE(static_cast<void*>(f), static_cast<void*>(a));

    void* elsewhere = nullptr;
    // The main thread's buffer still exists while the other thread asks, so a different address
    // shows that each has its own. The address is only compared after the join, never read
    // through, since that thread has ended.
    std::thread t([&] { elsewhere = threadScratchBytes(1000, false); });
    t.join();
    EXPECT_NE(elsewhere, static_cast<void*>(a));
}

} // namespace
