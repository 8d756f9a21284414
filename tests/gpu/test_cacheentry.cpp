// The texture grid's cache entry: which texture format and layouts a channel
// set gets, how tiles are read directly, channel by channel and through the
// converted cache, and how grids share entries through the process-wide list.

#include "IccTestSupport.h"
#include "LcmsOracle.h"
#include "RegistryTestSupport.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/TextureConverters.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "cmm/transform/Processing.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "LogCapture.h"

#include "gpu/Logging.h"
#include "gpu/grid/CacheEntry.h"
#include "gpu/texture/TextureFormat.h"
#include "support/QtAppEnvironment.h"

#include <lcms2.h>

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::GPU::cTextureGrid;
using Entry = cTextureGrid::sCacheEntry;

namespace {

RegistryTest::Sandbox sandbox("offscreen");
::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("gpu_cacheentry_test", [](QCoreApplication&) {
        // The tests below take their colour transforms through this manager, so a manager that
        // failed to come up is reported here and not as a wrong mode in some later test.
        ASSERT_NE(cManagerCMM_Profile::Instance(), nullptr);
    }));

// Turns a channel id into its bit in a channel mask; the id must be below 32. The mask 0x1e0, used
// below for images of four inks, is the bits 5 to 8.
constexpr std::uint32_t bit(int id) { return std::uint32_t(1) << id; }
// Also what an entry reports as its mask when an RGB image is opened with the choice 0.
constexpr std::uint32_t RGB = bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue);

// A pyramid of the layout whose level-0 pixels come from fill(x, y, pixel).
template <class Fill>
std::unique_ptr<DataPyramid> MakePyramid(const PixelFormat& format, int w, int h, const ProfilePtr& profile,
                                         Fill fill)
{
    PixelPlane plane(format, ISize{w, h}, profile);
    // Rows follow each other without padding, and the bytes start as 0, so a fill that writes
    // nothing gives an all-zero image. The size_t cast keeps the products out of int arithmetic.
    std::vector<std::uint8_t> pixels(size_t(w) * h * format.bytesPerPixel());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fill(x, y, pixels.data() + (size_t(y) * w + x) * format.bytesPerPixel());
    tSetData(plane, IRect(0, 0, w, h), pixels.data(), 0, format);
    return std::make_unique<DataPyramid>(plane);
}

} // namespace

// The rectangle crosses the tile borders at x = 64, x = 128 and y = 64, so the read has to join
// pieces of several tiles. Pixel (60, 10) is stored as red 60, green 10, blue 70, alpha 140 and
// has to arrive as the bytes 70, 10, 60, 140.
TEST(CacheEntryDirect, RgbaWithoutProfileReadsBgraTiles)
{
    const PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);
    auto pyramid = MakePyramid(rgba, 150, 70, ProfilePtr(), [](int x, int y, std::uint8_t* p) {
        p[0] = std::uint8_t(x);
        p[1] = std::uint8_t(y);
        p[2] = std::uint8_t(x + y);
        p[3] = std::uint8_t(200 - x);
    });
    const SharedPtr<Entry> e(new Entry(pyramid.get(), 0, CMM::cProfile::ptr_t()));
    EXPECT_EQ(e->textureFormat, GPU::A8R8G8B8);
    EXPECT_EQ(e->mode, 0);
    EXPECT_EQ(e->tileLayout, PixelFormat::bgra8);

    const IRect rect(60, 10, 140, 70);
    // No expected byte reaches 0xee (238), the largest being 139 + 69 = 208, so a byte the read
    // leaves out fails the comparison.
    std::vector<std::uint8_t> buf(size_t(rect.width()) * rect.height() * 4, 0xee);
    ASSERT_TRUE(e->ReadTile(0, rect, buf.data(), rect.width() * 4));
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* p = buf.data() + (size_t(y - rect.top) * rect.width() + (x - rect.left)) * 4;
            ASSERT_EQ(p[0], std::uint8_t(x + y)) << x << "," << y;
            ASSERT_EQ(p[1], std::uint8_t(y));
            ASSERT_EQ(p[2], std::uint8_t(x));
            ASSERT_EQ(p[3], std::uint8_t(200 - x));
        }
}

// Without alpha the pixel still takes four bytes. The fourth belongs to no channel, so nothing is
// expected of its value.
TEST(CacheEntryDirect, RgbWithoutAlphaGivesX8R8G8B8)
{
    const PixelFormat rgb(RGB, ChannelType_UInt8);
    auto pyramid = MakePyramid(rgb, 64, 64, ProfilePtr(), [](int x, int y, std::uint8_t* p) {
        p[0] = 10, p[1] = 20, p[2] = std::uint8_t(x * 2 + y);
    });
    const SharedPtr<Entry> e(new Entry(pyramid.get(), 0, CMM::cProfile::ptr_t()));
    EXPECT_EQ(e->textureFormat, GPU::X8R8G8B8);
    EXPECT_EQ(e->mode, 0);
    ASSERT_EQ(e->tileLayout.bytesPerPixel(), 4);
    std::vector<std::uint8_t> buf(size_t(64) * 64 * 4, 0);
    ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, 64, 64), buf.data(), 256));
    // Pixel (7, 5) in rows of 256 bytes: blue was stored last as 7 * 2 + 5 = 19 and comes first in
    // the tile.
    const std::uint8_t* p = buf.data() + (5 * 64 + 7) * 4;
    EXPECT_EQ(p[0], 7 * 2 + 5);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
}

namespace {

// Critical "lib.dv" lines logged while a Capture lives.
struct Capture : Ilvex::GPU::Test::LibDvLog {
    Capture() : LibDvLog(QtCriticalMsg) {}
    // Hides the inherited function of the same name, which gives whole messages; the tests here
    // compare only the texts.
    static QStringList lines() { return texts(); }
};

PixelFormat Layout(std::initializer_list<ChannelId> ids, ChannelType type) { return PixelFormat(ids, type); }

// A uniform pyramid: every pixel is the given bytes.
std::unique_ptr<DataPyramid> Uniform(const PixelFormat& format, int w, int h, const ProfilePtr& profile,
                                     const std::vector<std::uint8_t>& pixel)
{
    // The vector must be exactly one pixel long: a shorter one leaves the rest of the pixel 0, a
    // longer one writes into the next pixel and past the buffer at the last.
    return MakePyramid(format, w, h, profile,
                       [&](int, int, std::uint8_t* p) { std::memcpy(p, pixel.data(), pixel.size()); });
}

// Gives the values as they lie in memory, one sample after the other: the 16-bit value 257 becomes
// the two bytes 1 and 1.
template <class T>
std::vector<std::uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// Counts the pixels a converter is asked to convert.
struct CountingProcessing : CMM::cProcessing {
    // The base is built over the transform of the wrapped converter, so that one must not be null
    // and must have a transform. Holding it in `inner` keeps it alive once the wrapper has taken
    // its place in an entry.
    explicit CountingProcessing(const CMM::cProcessing::ptr_t& inner_)
        : CMM::cProcessing(*inner_->XForm()), inner(inner_) {}
    // Counts first and then passes the work on unchanged, so the colours are those of the wrapped
    // converter. The counters are mutable because the method is const, and atomic so that calls
    // from several threads would add up.
    void Convert(const void* in, void* out, int n) const override
    {
        pixels += n;
        ++calls;
        inner->Convert(in, out, n);
    }
    CMM::cProcessing::ptr_t inner;
    mutable std::atomic<long> pixels{0};
    mutable std::atomic<long> calls{0};
};

struct Profiles {
    CMM::cProfile::ptr_t srgb = CMM::CreateSRGBProfile();
    // The bytes stay next to the profile loaded from them, because the comparison with lcms2 opens
    // the monitor profile from the same bytes.
    QByteArray monitorIcc = IccTest::LcmsWideGamutRGB();
    CMM::cProfile::ptr_t monitor{new CMM::cProfile()};
    Profiles() { monitor->LoadFromMemory(monitorIcc.constData(), unsigned(monitorIcc.size())); }
};

// The profiles are made on the first call, inside a running test and not during static
// initialisation. Every call hands out the same objects, which matters where a test needs image
// and monitor to share one profile object.
const Profiles& P()
{
    static Profiles p;
    return p;
}

} // namespace

// ---- format, layouts and mode by channel set ------------------------------------------

struct TableCase {
    const char* name;
    PixelFormat image;
    // The channels asked for; 0 leaves the choice to the image.
    std::uint32_t mask;
    int format;
    // The expected layout of a tile pixel, empty when no texture format fits.
    PixelFormat tile;
    // Such a set has to log one critical message, and reading a tile from it has to fail.
    bool unsupported;
};

// No profile is involved, so each row has to end in mode 0 without a transform, and the format
// follows from the channels alone. One colour gives L8, three give X8R8G8B8, and an alpha channel
// of the image goes along although the mask does not name it: Red of an RGBA image becomes L8A8.
TEST(CacheEntryTable, FormatLayoutAndModeFollowTheChannelSet)
{
    const ChannelType u8 = ChannelType_UInt8;
    const ChannelType u16 = ChannelType_UInt16;
    const PixelFormat none;
    const TableCase cases[] = {
        {"RGB with alpha", Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, u8), 0,
         GPU::A8R8G8B8, PixelFormat::bgra8, false},
        {"RGB", PixelFormat(RGB, u16), 0, GPU::X8R8G8B8,
         Layout({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_None}, u8), false},
        {"Red only", PixelFormat(RGB, u8), bit(ChannelId_Red), GPU::L8, Layout({ChannelId_Red}, u8), false},
        {"Red only with alpha", Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, u8),
         bit(ChannelId_Red), GPU::L8A8, Layout({ChannelId_Red, ChannelId_Alpha}, u8), false},
        {"Gray", Layout({ChannelId_Gray}, ChannelType_Float), 0, GPU::L8, Layout({ChannelId_Gray}, u8), false},
        {"Gray with alpha", Layout({ChannelId_Gray, ChannelId_Alpha}, u8), 0, GPU::L8A8,
         Layout({ChannelId_Gray, ChannelId_Alpha}, u8), false},
        {"Mask only", Layout({ChannelId_Mask}, u16), 0, GPU::A8, Layout({ChannelId_Mask}, u8), false},
        {"Alpha and Mask show Alpha", Layout({ChannelId_Alpha, ChannelId_Mask}, u8), 0, GPU::A8,
         Layout({ChannelId_Alpha}, u8), false},
        {"Cyan only", PixelFormat(0x1e0u, u16), bit(ChannelId_Cyan), GPU::L8, Layout({ChannelId_Cyan}, u8), false},
        {"Lab", Layout({ChannelId_L, ChannelId_A, ChannelId_B}, u8), 0, GPU::X8R8G8B8,
         Layout({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_None}, u8), false},
        {"RGB with Mask but no Alpha shows opaque", Layout({ChannelId_Red, ChannelId_Green, ChannelId_Blue,
                                                            ChannelId_Mask}, u8),
         0, GPU::X8R8G8B8, Layout({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_None}, u8), false},
        {"Gray and Red", Layout({ChannelId_Gray, ChannelId_Red}, u8), 0, GPU::NoTexFormat, none, true},
        {"RGB in doubles (no engine format)", PixelFormat(RGB, ChannelType_Double), 0, GPU::NoTexFormat, none, true},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pyramid = MakePyramid(c.image, 70, 40, ProfilePtr(), [](int, int, std::uint8_t*) {});
        // Has to exist before the entry, since the message counted below is logged while the entry
        // is being constructed.
        Capture capture;
        const SharedPtr<Entry> e(new Entry(pyramid.get(), c.mask, CMM::cProfile::ptr_t()));
        EXPECT_EQ(e->textureFormat, c.format);
        EXPECT_EQ(e->tileLayout, c.tile);
        EXPECT_EQ(e->mode, 0);
        EXPECT_FALSE(e->transform);
        EXPECT_EQ(Capture::lines().count(QStringLiteral("Unsupported channel set format\n")), c.unsupported ? 1 : 0);
        // Room for 8 x 8 pixels of the widest tile format: 8 rows of 32 bytes are the 256 bytes
        // here. Narrower formats leave the ends of the rows unused.
        std::uint8_t buffer[64 * 4] = {};
        EXPECT_EQ(e->ReadTile(0, IRect(0, 0, 8, 8), buffer, 32), !c.unsupported);
        // The converter's output and the tiles agree on the colour bytes.
        if (c.format == GPU::X8R8G8B8) {
            // A mask channel must not travel in the fourth byte, where it could be taken for
            // alpha; -1 means that the layout does not have the channel.
            EXPECT_EQ(e->sourceLayout.indexOf(ChannelId_Mask), -1);
        }
    }
}

// Whether an entry converts depends on the pair of profiles and on the number of visible colours.
// The one image is opened three ways: with its own profile as the monitor, with another monitor,
// and with a single channel.
TEST(CacheEntryTable, TransformsOnlyBetweenDifferentProfiles)
{
    const PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt8);
    auto image = Uniform(rgba, 100, 100, P().srgb, {1, 2, 3, 4});
    // The same profile object as the monitor: read without conversion.
    const SharedPtr<Entry> same(new Entry(image.get(), 0, P().srgb));
    EXPECT_EQ(same->mode, 0);
    EXPECT_FALSE(same->transform);
    EXPECT_FALSE(same->converter);
    // The input format is worked out even though nothing is converted, so it cannot serve as a
    // sign that a converter exists.
    EXPECT_EQ(same->inFormat, CMM::Formats::RGBA8);

    const SharedPtr<Entry> other(new Entry(image.get(), 0, P().monitor));
    EXPECT_EQ(other->mode, 1);
    ASSERT_TRUE(other->transform);
    ASSERT_TRUE(other->converter);
    EXPECT_EQ(other->outFormat, DataStorage::TextureBGRA8);
    // Converted pixels are kept per level, so the cache needs a level for each one of the image.
    EXPECT_EQ(other->cache.GetLevelCount(), image->levelCount());

    // A single visible channel never converts.
    const SharedPtr<Entry> red(new Entry(image.get(), bit(ChannelId_Red), P().monitor));
    EXPECT_EQ(red->mode, 0);
    EXPECT_FALSE(red->converter);
}

// An indexed image stores only palette positions, so a conversion needs to touch just the palette
// entries: mode 2, unlike mode 1, which converts pixels. Entries read as alpha, red, green, blue
// from the highest byte down, the same 32-bit value the BGRA texture holds.
TEST(CacheEntryTable, IndexedImagesConvertTheirPalette)
{
    DataPalette::ptr_t palette(new DataPalette());
    palette->count = 2;
    palette->entries[0] = 0xff102030u;
    palette->entries[1] = 0x80c0d0e0u;
    DataPyramid image(palette, ISize{100, 70}, P().srgb);
    {
        DataChannel* ch = image.channelForWrite(ChannelId_Indexed);
        const std::uint8_t one = 1;
        ch->setTileValue(1, &one); // the tile right of the origin shows entry 1
        image.emitUpdated();
    }
    const SharedPtr<Entry> plain(new Entry(&image, 0, CMM::cProfile::ptr_t()));
    EXPECT_EQ(plain->textureFormat, GPU::A8R8G8B8);
    EXPECT_EQ(plain->mode, 0);
    std::uint32_t px[2] = {};
    // Two pixels, one on each side of the tile border at x = 64: the first comes from the
    // untouched tile with entry 0, the second from the tile just set to entry 1.
    ASSERT_TRUE(plain->ReadTile(0, IRect(63, 0, 65, 1), reinterpret_cast<std::uint8_t*>(px), 8));
    EXPECT_EQ(px[0], 0xff102030u);
    EXPECT_EQ(px[1], 0x80c0d0e0u);

    const SharedPtr<Entry> converted(new Entry(&image, 0, P().monitor));
    EXPECT_EQ(converted->mode, 2);
    // Configuring only marks the palette. It is converted by the first read, after which the flag
    // is down.
    EXPECT_TRUE(converted->paletteStale);
    ASSERT_TRUE(converted->converter);
    ASSERT_TRUE(converted->ReadTile(0, IRect(63, 0, 65, 1), reinterpret_cast<std::uint8_t*>(px), 8));
    EXPECT_FALSE(converted->paletteStale);
    // The palette's own colours, converted by the entry's converter; the
    // alpha byte stays.
    const std::uint32_t source[2] = {palette->entries[0], palette->entries[1]};
    // The expected values come from the same converter, so this checks that the right entries went
    // through it, not how good the colours are. The last check below makes sure that a conversion
    // took place at all.
    std::uint32_t want[2] = {};
    converted->converter->Convert(source, want, 2);
    EXPECT_EQ(px[0], want[0]);
    EXPECT_EQ(px[1], want[1]);
    EXPECT_EQ(px[1] >> 24, 0x80u);
    EXPECT_NE(px[0], 0xff102030u); // the wide-gamut monitor moves sRGB colours
}

// ---- channel-by-channel reads ------------------------------------------------------

TEST(CacheEntryChannels, FullInkReadsAsBlack)
{
    // Ink is shown inverted, as the light it leaves: 0 reads as 255 and full ink as 0. All sample
    // types have to agree on that.
    const std::uint32_t cmyk = 0x1e0u;
    struct Ink {
        const char* name;
        ChannelType type;
        std::vector<std::uint8_t> full; // one sample
        int expect;
    };
    const float quarter = 0.25f;
    // The expected bytes by hand: 255 - 55 = 200; 257 is 1 in 8 bits, so 254; 0.75 * 255 = 191.25
    // becomes 191.
    const Ink inks[] = {
        {"8-bit 255", ChannelType_UInt8, Bytes<std::uint8_t>({255}), 0},
        {"8-bit 55", ChannelType_UInt8, Bytes<std::uint8_t>({55}), 200},
        {"16-bit 65535", ChannelType_UInt16, Bytes<std::uint16_t>({65535}), 0},
        {"16-bit 257", ChannelType_UInt16, Bytes<std::uint16_t>({257}), 254},
        {"float 0.25", ChannelType_Float, Bytes<float>({quarter}), 191},
        {"double 1", ChannelType_Double, Bytes<double>({1.0}), 0},
    };
    for (const Ink& ink : inks) {
        SCOPED_TRACE(ink.name);
        const PixelFormat format(cmyk, ink.type);
        const int es = elementSizeOf(ink.type);
        // Tile 0 uniform; tile 1 holds the ink at odd columns, zero elsewhere.
        auto image = MakePyramid(format, 128, 64, ProfilePtr(), [&](int x, int, std::uint8_t* p) {
            // Clears all four inks of the pixel; only the first sample, cyan, is then overwritten.
            // Tile 1 changes from column to column, so it cannot be stored as one value, and both
            // ways of reading a tile are exercised.
            std::memset(p, 0, size_t(4 * es));
            if (x < 64 || (x & 1))
                std::memcpy(p, ink.full.data(), size_t(es));
        });
        const SharedPtr<Entry> e(new Entry(image.get(), bit(ChannelId_Cyan), CMM::cProfile::ptr_t()));
        ASSERT_EQ(e->textureFormat, GPU::L8);
        std::vector<std::uint8_t> buf(128 * 64, 0x5a);
        ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, 128, 64), buf.data(), 128));
        // Pixels (10, 5) and (63, 63) lie in the uniform tile, (65, 7) is an inked odd column of
        // the second tile and (66, 7) an empty even one.
        EXPECT_EQ(buf[5 * 128 + 10], ink.expect);
        EXPECT_EQ(buf[63 * 128 + 63], ink.expect);
        EXPECT_EQ(buf[7 * 128 + 65], ink.expect);
        EXPECT_EQ(buf[7 * 128 + 66], 255); // no ink
    }
}

TEST(CacheEntryChannels, InksWithoutConverterLeaveNoStaleBytes)
{
    // Two inks of a CMYK image without profile: no converter, so the tile
    // is read channel by channel into a blue, green, red layout the level
    // does not have. Every byte of the rect is written all the same.
    auto image = MakePyramid(PixelFormat(0x1e0u, ChannelType_UInt8), 64, 64, ProfilePtr(),
                             [](int, int, std::uint8_t* p) { std::memset(p, 100, 4); });
    const SharedPtr<Entry> e(
        new Entry(image.get(), bit(ChannelId_Cyan) | bit(ChannelId_Magenta), CMM::cProfile::ptr_t()));
    ASSERT_EQ(e->textureFormat, GPU::X8R8G8B8);
    std::vector<std::uint8_t> buf(64 * 64 * 4, 0x5a);
    ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, 64, 64), buf.data(), 64 * 4));
    for (std::size_t i = 0; i < buf.size(); ++i)
        if (i % 4 != 3) { // the ignored byte of X8R8G8B8
            // The buffer held 0x5a and the inks hold 100, so a 0 shows that the byte was written
            // and that no ink slipped in under a colour's name.
            ASSERT_EQ(buf[i], 0) << "byte " << i;
        }
}

TEST(CacheEntryChannels, InversionOfRealsClampsAndDropsNaN)
{
    const float in[] = {0.25f, 1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f,
                        std::numeric_limits<float>::infinity()};
    std::uint8_t out[7] = {};
    // After the buffers come columns and rows, then the step between samples and the length of a
    // row, each for the target first and the source second, all in bytes: seven floats, 4 bytes
    // apart, in a row of 28.
    GPU::InvertFloatToU8(out, in, 7, 1, 1, 4, 7, 28);
    const std::uint8_t want[] = {191, 0, 255, 0, 255, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[i], want[i]) << i;
    const double din[] = {0.25, 2.0, -3.0, std::numeric_limits<double>::quiet_NaN()};
    std::uint8_t dout[4] = {};
    GPU::InvertDoubleToU8(dout, din, 4, 1, 1, 8, 4, 32);
    EXPECT_EQ(dout[0], 191);
    EXPECT_EQ(dout[1], 0);
    EXPECT_EQ(dout[2], 255);
    EXPECT_EQ(dout[3], 0);
}

// The target rows are 8 bytes long but receive only three samples, at the offsets 0, 2 and 4. The
// source values 9 lie between the samples and must never be picked up.
TEST(CacheEntryChannels, StridedInversionKeepsTheOtherBytes)
{
    // Two rows of three 16-bit samples, two apart, into every other byte.
    const std::uint16_t src[2][6] = {{0, 9, 65535, 9, 32768, 9}, {257, 9, 514, 9, 771, 9}};
    std::uint8_t dst[2][8];
    std::memset(dst, 0x77, sizeof dst);
    GPU::InvertU16ToU8(&dst[0][0], src, 3, 2, 2, 4, 8, 12);
    EXPECT_EQ(dst[0][0], 255);
    EXPECT_EQ(dst[0][2], 0);
    // The sample is inverted in 16 bits and only then reduced with rounding: (32767 + 127) / 257 =
    // 127. Reducing 32768 by the same formula first and inverting afterwards would give 128, so
    // this value tells the two orders apart.
    EXPECT_EQ(dst[0][4], (65535 - 32768 + 127) / 257);
    EXPECT_EQ(dst[1][0], 254);
    EXPECT_EQ(dst[1][2], 253);
    EXPECT_EQ(dst[1][4], 252);
    // Neither the gaps between the samples nor the end of the row after the last one may be
    // written.
    EXPECT_EQ(dst[0][1], 0x77);
    EXPECT_EQ(dst[1][5], 0x77);
    EXPECT_EQ(dst[0][6], 0x77);
}

// A colour channel left out of the choice has to read as 0 whatever the image holds there; blue is
// stored at full strength to make a leak visible.
TEST(CacheEntryChannels, HiddenColourChannelsReadAsZero)
{
    auto image = MakePyramid(PixelFormat(RGB, ChannelType_UInt16), 100, 80, ProfilePtr(),
                             [](int x, int y, std::uint8_t* p) {
                                 // Multiples of 257 reduce to 8 bits without rounding, so the tile
                                 // byte is the coordinate itself: x = 99 is stored as 25443 and
                                 // reads as 99.
                                 const std::uint16_t v[3] = {std::uint16_t(x * 257), std::uint16_t(y * 257), 65535};
                                 std::memcpy(p, v, 6);
                             });
    const SharedPtr<Entry> e(new Entry(image.get(), bit(ChannelId_Red) | bit(ChannelId_Green),
                                       CMM::cProfile::ptr_t()));
    EXPECT_EQ(e->textureFormat, GPU::X8R8G8B8);
    EXPECT_EQ(e->mode, 0);
    // With one of the three colours hidden, the pixel cannot be read as a whole, so the entry
    // switches to reading channel by channel.
    EXPECT_TRUE(e->perChannel);
    std::vector<std::uint8_t> buf(size_t(100) * 80 * 4, 0x33);
    ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, 100, 80), buf.data(), 400));
    for (int y : {0, 40, 79})
        for (int x : {0, 63, 64, 99}) {
            const std::uint8_t* p = buf.data() + (y * 100 + x) * 4;
            EXPECT_EQ(p[0], 0) << x << "," << y; // blue hidden
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], x);
        }
}

// ---- the converted cache ---------------------------------------------------------

namespace {

// An RGB entry into the monitor whose converter counts its pixels.
struct Counted {
    // Declared before the entry, so it is destroyed after it: the entry was given only a plain
    // pointer to the image.
    std::unique_ptr<DataPyramid> image;
    SharedPtr<Entry> entry;
    // Owned by the entry through its converter, so the pointer is good only while the entry keeps
    // that converter.
    CountingProcessing* counter = nullptr;

    template <class Fill>
    Counted(int w, int h, Fill fill)
    {
        image = MakePyramid(PixelFormat(RGB, ChannelType_UInt8), w, h, P().srgb, fill);
        entry = new Entry(image.get(), 0, P().monitor);
        // Takes the place of the entry's own converter, so every conversion the cache asks for
        // passes through the counter. The profiles of image and monitor must differ, or there is
        // no converter to wrap.
        counter = new CountingProcessing(entry->converter);
        entry->converter = counter;
    }
    // Answers how many pixels this one read had converted: 0 means that everything came from the
    // cache. The read goes to a buffer of its own that is thrown away.
    long Read(const IRect& r)
    {
        const long before = counter->pixels;
        std::vector<std::uint8_t> buf(size_t(r.width()) * r.height() * 4);
        EXPECT_TRUE(entry->ReadTile(0, r, buf.data(), r.width() * 4));
        return counter->pixels - before;
    }
};

} // namespace

// A tile stored as one value is worth one conversion, not 4096. The left tile is uniform; in the
// right one blue varies with x ^ y, so that it has to hold real pixels.
TEST(CacheEntryCache, UniformTilesConvertOnePixel)
{
    Counted c(128, 64, [](int x, int y, std::uint8_t* p) {
        p[0] = 200, p[1] = 100, p[2] = x < 64 ? 50 : std::uint8_t(x ^ y);
    });
    ASSERT_EQ(c.entry->mode, 1);
    EXPECT_EQ(c.Read(IRect(0, 0, 64, 64)), 1);
    // Uniform in the cache too: the converted tile is one shared value.
    std::uint8_t px[4] = {};
    c.entry->ReadTile(0, IRect(10, 10, 11, 11), px, 4);
    std::uint8_t want[3] = {};
    const std::uint8_t in[3] = {200, 100, 50};
    // Asks the wrapped converter directly, so that working out the expected colour does not add to
    // the counters.
    c.counter->inner->Convert(in, want, 1);
    EXPECT_EQ(px[0], want[0]);
    EXPECT_EQ(px[1], want[1]);
    EXPECT_EQ(px[2], want[2]);
    // The other tile holds data: whole rows in one call.
    const long calls = c.counter->calls;
    // The full width of the tile is read, so its 64 rows lie next to each other in memory and all
    // 4096 pixels can go through in one call.
    EXPECT_EQ(c.Read(IRect(64, 0, 128, 64)), 64 * 64);
    EXPECT_EQ(c.counter->calls - calls, 1);
}

// The cache remembers which areas it has converted, and a later read pays only for the rest. The
// pixels vary with x and y, so no tile can take the shortcut for uniform ones.
TEST(CacheEntryCache, RefreshedAreasConvertNothingOnRereads)
{
    Counted c(200, 150, [](int x, int y, std::uint8_t* p) { p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 9; });
    const long first = c.Read(IRect(10, 10, 90, 70));
    // Only more than 0 is required, since how far the cache widens the rectangle is not the
    // concern of this test.
    EXPECT_GT(first, 0);
    EXPECT_EQ(c.Read(IRect(10, 10, 90, 70)), 0);
    EXPECT_EQ(c.Read(IRect(20, 20, 30, 30)), 0);
    // Next to it, only what was never read.
    EXPECT_GT(c.Read(IRect(90, 10, 100, 70)), 0);
    // The union of the two earlier reads needs nothing new. The strip from x = 90 lies in tiles
    // the first read had already touched, so freshness is kept by area and not by whole tile.
    EXPECT_EQ(c.Read(IRect(10, 10, 100, 70)), 0);
}

// Traces one edit from the pyramid's signal to the cache: the slot passes the change id on, the
// entry marks the announced area stale, and the next read converts that part alone. The image is 4
// x 3 tiles, none of them uniform.
TEST(CacheEntryCache, ChangeIdRestalesOnlyTheChangedArea)
{
    Counted c(256, 192, [](int x, int y, std::uint8_t* p) { p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 9; });
    EXPECT_GT(c.Read(IRect(0, 0, 256, 192)), 0);
    // Must hold before the edit, otherwise the count after it would include leftovers of the first
    // read.
    ASSERT_EQ(c.Read(IRect(0, 0, 256, 192)), 0);

    // Change a few pixels inside tile (2, 1).
    PixelPlane patch(RGB, ChannelType_UInt8, ISize{4, 4}, P().srgb);
    const std::uint8_t red[3] = {255, 0, 0};
    // Sets the 16 pixels one at a time: i % 4 is the column and i / 4 the row, so i = 6 is pixel
    // (2, 1).
    for (int i = 0; i < 16; ++i)
        tSetData(patch, IRect(i % 4, i / 4, i % 4 + 1, i / 4 + 1), red, 0, PixelFormat(RGB, ChannelType_UInt8));
    // The entry hears of changes as the pyramid announces them; the changed
    // region is the announced one while the signal runs.
    c.image->emitUpdated();
    // Stays 0 until the slot runs, so the check after the edit also proves that the signal
    // arrived.
    int id = 0;
    // SetChangeId has to be called from inside the slot, while the announced region is still there
    // to be read. The slot refers to the locals of this test, so it must not run after they are
    // gone.
    QObject::connect(c.image.get(), &DataPyramid::Updated, [&](int t) {
        id = t;
        c.entry->SetChangeId(t);
    });
    // The patch lands at (130, 70) to (134, 74): 130 / 64 = 2 and 70 / 64 = 1, so it lies entirely
    // in tile (2, 1).
    c.image->copyFrom(patch, RGB, IRect(0, 0, 4, 4), IPoint{130, 70});
    c.image->emitUpdated();
    ASSERT_NE(id, 0);
    EXPECT_EQ(c.entry->changeId, id);
    // Only the changed tile converts again.
    EXPECT_EQ(c.Read(IRect(0, 0, 256, 192)), 64 * 64);
    // Pixel (131, 71) is inside the patch and has to show the new red, not the colour converted
    // earlier.
    std::uint8_t px[4] = {};
    c.entry->ReadTile(0, IRect(131, 71, 132, 72), px, 4);
    std::uint8_t want[3] = {};
    c.counter->inner->Convert(red, want, 1);
    EXPECT_EQ(px[2], want[2]);
    EXPECT_EQ(px[1], want[1]);
    // The same id again changes nothing.
    c.entry->SetChangeId(id);
    EXPECT_EQ(c.Read(IRect(0, 0, 256, 192)), 0);
}

// Showing only a and b of a Lab image needs some lightness to show them at. The test builds a
// second image that really stores the lightness 50 and expects both to give the same tiles.
TEST(CacheEntryCache, HiddenLabChannelsReadWithNeutralLightness)
{
    const CMM::cProfile::ptr_t lab = IccTest::LabD50();
    const PixelFormat format({ChannelId_L, ChannelId_A, ChannelId_B}, ChannelType_UInt16);
    // The stored lightness is 0: a preset must replace it by 50.
    auto image = MakePyramid(format, 64, 64, lab, [](int x, int, std::uint8_t* p) {
        // The a sample differs in each column, up to 20000 + 63 * 300 = 38900, so a mix-up of
        // columns would show as well.
        const std::uint16_t v[3] = {0, std::uint16_t(20000 + x * 300), 40000};
        std::memcpy(p, v, 6);
    });
    const SharedPtr<Entry> e(new Entry(image.get(), bit(ChannelId_A) | bit(ChannelId_B), P().monitor));
    ASSERT_EQ(e->mode, 1);
    // The hidden lightness keeps its place in the layout as an unnamed channel. Without it, a and
    // b would move forward and be converted as other channels.
    EXPECT_EQ(e->sourceLayout.entry(0).id, ChannelId_None);

    // The expected colours: the same a and b with the lightness 50 through the
    // image's profile.
    std::uint16_t neutral[3] = {};
    CMM::sCIELab fifty;
    fifty.L = 50.f;
    // Lets the profile encode the lightness 50 as a 16-bit sample; only the first of the three
    // values is used.
    ColorExchange(fifty).ToPixel(format, lab, neutral, sXFormOptions());
    auto reference = MakePyramid(format, 64, 64, lab, [&](int x, int, std::uint8_t* p) {
        const std::uint16_t v[3] = {neutral[0], std::uint16_t(20000 + x * 300), 40000};
        std::memcpy(p, v, 6);
    });
    const SharedPtr<Entry> r(new Entry(reference.get(), 0, P().monitor));
    std::vector<std::uint8_t> got(64 * 64 * 4), want(64 * 64 * 4);
    ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, 64, 64), got.data(), 256));
    ASSERT_TRUE(r->ReadTile(0, IRect(0, 0, 64, 64), want.data(), 256));
    // Makes sure the encoded 50 is not 32768, the plain middle of the sample range, so that a
    // preset of that number would not match by chance.
    EXPECT_GT(std::abs(int(neutral[0]) - 32768), 0);
    for (int i = 0; i < 64 * 64; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(got[size_t(i * 4 + c)], want[size_t(i * 4 + c)]) << i;
}

// ---- converted tiles against lcms2 ------------------------------------------------

namespace {

using namespace LcmsOracle;

// Builds the image layout for a colour kind and sample depth. Alpha is appended last because the
// fill in the comparison writes it right behind the colour samples.
PixelFormat ImageLayout(Kind k, Depth d, bool alpha)
{
    const ChannelType t = d == D8 ? ChannelType_UInt8 : d == D16 ? ChannelType_UInt16 : ChannelType_Float;
    PixelFormat f;
    switch (k) {
    case LcmsOracle::Rgb: f = PixelFormat(RGB, t); break;
    case LcmsOracle::Gray: f = PixelFormat({ChannelId_Gray}, t); break;
    case LcmsOracle::Lab: f = PixelFormat({ChannelId_L, ChannelId_A, ChannelId_B}, t); break;
    case LcmsOracle::Cmyk: f = PixelFormat(0x1e0u, t); break;
    }
    if (alpha)
        f.append(ChannelId_Alpha, t);
    return f;
}

// Lab colours well inside both gamuts: those of the inner sRGB grid. (The
// transform cache hands out precalculated transforms; saturated colours
// near the display's gamut edge interpolate between clipped and unclipped
// grid nodes there, an error of the precalculation, not of the tiles.)
Grid LabGrid() { return SrgbLabGrid(P().srgb->ToByteArray(), 2, 6); }

// `ours` goes to the image and so to the entry, `icc` to lcms2. Both have to describe the same
// colour space, or the comparison measures the profiles and not the conversion.
struct LcmsSource {
    const char* name;
    Kind kind;
    CMM::cProfile::ptr_t ours;
    QByteArray icc;
};

} // namespace

// Gray images are shown as luminance textures, without colour transform.
TEST(CacheEntryVsLcms, GrayImagesStayUnconverted)
{
    const QByteArray gray = IccTest::LcmsGray22();
    CMM::cProfile::ptr_t grayOurs(new CMM::cProfile());
    ASSERT_TRUE(grayOurs->LoadFromMemory(gray.constData(), unsigned(gray.size())));
    auto image = MakePyramid(PixelFormat({ChannelId_Gray}, ChannelType_UInt16), 64, 8, grayOurs,
                             [](int x, int y, std::uint8_t* p) {
                                 // Walks through 512 gray levels in steps of 128, about half an
                                 // 8-bit step, so rounding both up and down is met. The largest
                                 // value is 511 * 128 = 65408, which still fits.
                                 const std::uint16_t v = std::uint16_t((x + 64 * y) * 128);
                                 std::memcpy(p, &v, 2);
                             });
    const SharedPtr<Entry> e(new Entry(image.get(), 0, P().monitor));
    EXPECT_EQ(e->textureFormat, GPU::L8);
    // The monitor profile differs from the gray one, and still no input format and no transform
    // are set.
    EXPECT_EQ(e->inFormat, 0u);
    EXPECT_FALSE(e->transform);
    std::vector<std::uint8_t> got(64 * 8);
    ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, 64, 8), got.data(), 64));
    for (int i = 0; i < 64 * 8; ++i) {
        const std::uint16_t v = std::uint16_t(i * 128);
        std::uint8_t want = 0;
        // The expected byte comes from the sample conversion of the data storage itself, so tile
        // and reference must round alike.
        convertSamples(&want, &v, ChannelType_UInt8, ChannelType_UInt16, 1);
        ASSERT_EQ(got[size_t(i)], want) << i;
    }
}

// The entry takes its transform from the transform cache (rendering intent
// 0, the cache's default options, black point compensation among them) and
// reads converted tiles of real images; lcms2 converts the same samples
// without precalculation. The bytes may differ by 1 near rounding edges (2
// for float images, whose samples the engine widens through its float grid)
// and by up to 3 in the darkest bytes, where a gamma-2.2 output curve spans
// several bytes per 16-bit step.
TEST(CacheEntryVsLcms, ConvertedTilesMatch)
{
    auto* xforms = cManagerCMM_Profile::Instance()->GetXFormManager();
    ASSERT_TRUE(xforms);
    // Checked up front because the entry takes the cache's default options: with compensation off
    // there, the reference would be computed under other rules and every comparison below would
    // mislead.
    ASSERT_TRUE(xforms->DefaultFlags() & CMM::XFormFlag_BlackPointCompensation);
    std::vector<LcmsSource> sources;
    sources.push_back({"sRGB", LcmsOracle::Rgb, P().srgb, P().srgb->ToByteArray()});
    sources.push_back({"Lab", LcmsOracle::Lab, IccTest::LabD50(), IccTest::LcmsLab2()});
    const QByteArray cmykBytes = IccTest::ResourceCmyk();
    ASSERT_FALSE(cmykBytes.isEmpty());
    sources.push_back({"CMYK", LcmsOracle::Cmyk, CMM::CreateCMYKProfile(), cmykBytes});

    for (const LcmsSource& s : sources) {
        const auto grid = s.kind == LcmsOracle::Lab ? LabGrid() : DeviceGrid(s.kind);
        const int n = int(grid.size());
        // Rounds up to whole rows of one tile's width: 130 colours need (130 + 63) / 64 = 3 rows.
        const int w = 64, h = (n + w - 1) / w;
        for (Depth d : {D8, D16, DF})
            for (bool alpha : {false, true}) {
                SCOPED_TRACE(std::string(s.name) + " " + DepthName(d) +
                             (alpha ? " alpha" : ""));
                const PixelFormat layout = ImageLayout(s.kind, d, alpha);
                const int sample = SampleBytes(d);
                const int channels = ChannelsOf(s.kind);
                auto image = MakePyramid(layout, w, h, s.ours, [&](int x, int y, std::uint8_t* p) {
                    // The last row may be longer than the colours that are left; its remaining
                    // pixels repeat the last colour and are not compared.
                    const int i = std::min(y * w + x, n - 1);
                    for (int c = 0; c < channels; ++c)
                        Put(s.kind, d, c, grid[size_t(i)][size_t(c)], p, false);
                    if (alpha)
                        PutAlpha(d, i, p + channels * sample);
                });
                const SharedPtr<Entry> e(new Entry(image.get(), 0, P().monitor));
                ASSERT_EQ(e->mode, 1);
                ASSERT_EQ(e->textureFormat, alpha ? GPU::A8R8G8B8 : GPU::X8R8G8B8);
                std::vector<std::uint8_t> got(size_t(w) * h * 4);
                ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, w, h), got.data(), w * 4));

                // Computed from the same grid at the same depth, without alpha, so a pixel takes
                // three bytes here against four in the tile.
                const std::vector<std::uint8_t> want = Reference(s.icc, P().monitorIcc, s.kind, d, grid, 0, true);
                ASSERT_FALSE(want.empty());

                Differences diff;
                for (int i = 0; i < n; ++i) {
                    // The tolerance is 2 for float images and 1 for the others; the reasons stand
                    // above the test.
                    for (int c = 0; c < 3; ++c)
                        diff.Add(got[size_t(i) * 4 + c], want[size_t(i) * 3 + c], d == DF ? 2 : 1);
                    // Alpha does not go through the colour transform and has to match exactly. It
                    // is compared for the integer depths only.
                    if (alpha && d != DF) {
                        ASSERT_EQ(got[size_t(i) * 4 + 3], AlphaByte(d, i)) << i;
                    }
                }
                EXPECT_EQ(diff.outliers, 0) << "largest difference " << diff.max;
            }
    }
}

// ---- the process-wide entry list ----------------------------------------------------

namespace {

// The pixel values do not matter: the tests of the list look at entries and formats and never read
// a tile.
std::unique_ptr<DataPyramid> RgbImage(const ProfilePtr& profile = ProfilePtr())
{
    return Uniform(PixelFormat(RGB, ChannelType_UInt8), 100, 100, profile, {1, 2, 3});
}

} // namespace

// An entry is found by its pyramid and its channel choice. Two images with equal pixels do not
// share one, and neither do two different choices of several colours on the same image.
TEST(CacheEntryList, GridsOfOnePyramidAndChoiceShareAnEntry)
{
    auto image = RgbImage();
    auto other = RgbImage();
    {
        // The inner block ends the life of all four grids before the last two look-ups, which
        // expect the list to be empty again for both images.
        cTextureGrid a, b, c, d;
        EXPECT_FALSE(a.IsValid());
        EXPECT_EQ(a.GetTextureFormat(), GPU::NoTexFormat);
        ASSERT_TRUE(a.UpdateCacheEntry(image.get(), 0, CMM::cProfile::ptr_t()));
        ASSERT_TRUE(b.UpdateCacheEntry(image.get(), 0, CMM::cProfile::ptr_t()));
        ASSERT_TRUE(c.UpdateCacheEntry(other.get(), 0, CMM::cProfile::ptr_t()));
        // Two colour channels are a choice of their own.
        ASSERT_TRUE(d.UpdateCacheEntry(image.get(), int(bit(ChannelId_Red) | bit(ChannelId_Green)),
                                       CMM::cProfile::ptr_t()));
        EXPECT_EQ(a.GetEntry().get(), b.GetEntry().get());
        EXPECT_NE(a.GetEntry().get(), c.GetEntry().get());
        EXPECT_NE(a.GetEntry().get(), d.GetEntry().get());
        // The choice 0 is stored as the channels it stands for, so the entry is looked up by RGB
        // and not by 0.
        EXPECT_EQ(a.GetEntry()->mask, RGB);
        EXPECT_EQ(a.GetTextureFormat(), GPU::X8R8G8B8);
        EXPECT_TRUE(a.IsValid());
        EXPECT_TRUE(a.IsProfileIndependent() == false);
        EXPECT_EQ(cTextureGrid::FindCacheEntry(image.get(), RGB).get(), a.GetEntry().get());
    }
    EXPECT_FALSE(cTextureGrid::FindCacheEntry(image.get(), RGB));
    EXPECT_FALSE(cTextureGrid::FindCacheEntry(other.get(), RGB));
}

// Single-channel choices are the exception to one entry per choice: switching from red to green
// takes over the existing entry and configures it anew.
TEST(CacheEntryList, SingleChannelChoicesShareOneEntry)
{
    auto image = RgbImage();
    cTextureGrid red, green;
    ASSERT_TRUE(red.UpdateCacheEntry(image.get(), int(bit(ChannelId_Red)), CMM::cProfile::ptr_t()));
    EXPECT_EQ(red.GetTextureFormat(), GPU::L8);
    // One channel is shown as plain luminance, so a change of the monitor profile would not alter
    // its textures.
    EXPECT_TRUE(red.IsProfileIndependent());
    ASSERT_TRUE(green.UpdateCacheEntry(image.get(), int(bit(ChannelId_Green)), CMM::cProfile::ptr_t()));
    EXPECT_EQ(red.GetEntry().get(), green.GetEntry().get());
    // Reconfigured for the grid that found it.
    EXPECT_EQ(green.GetEntry()->mask, bit(ChannelId_Green));
    EXPECT_EQ(green.GetEntry()->tileLayout, PixelFormat({ChannelId_Green}, ChannelType_UInt8));

    // A choice of another kind of colour shows the image's own channels.
    cTextureGrid cyan, all;
    // An RGB image has no cyan, so the choice matches nothing and is treated like 0; that is why
    // both grids end up with one entry.
    ASSERT_TRUE(cyan.UpdateCacheEntry(image.get(), int(bit(ChannelId_Cyan)), CMM::cProfile::ptr_t()));
    ASSERT_TRUE(all.UpdateCacheEntry(image.get(), 0, CMM::cProfile::ptr_t()));
    EXPECT_EQ(cyan.GetEntry().get(), all.GetEntry().get());
    EXPECT_EQ(cyan.GetEntry()->mask, RGB);
}

// The list holds a reference of its own, so a count of two means that one holder besides the list
// is left. When that last grid goes, the entry has to leave the list too, or it would outlive its
// use with a pointer to the image.
TEST(CacheEntryList, TheLastGridDropsTheEntryFromTheList)
{
    auto image = RgbImage();
    auto a = std::make_unique<cTextureGrid>();
    auto b = std::make_unique<cTextureGrid>();
    ASSERT_TRUE(a->UpdateCacheEntry(image.get(), 0, CMM::cProfile::ptr_t()));
    ASSERT_TRUE(b->UpdateCacheEntry(image.get(), 0, CMM::cProfile::ptr_t()));
    // A plain pointer on purpose: a counted one would raise the numbers checked below.
    Entry* shared = a->GetEntry().get();
    EXPECT_EQ(shared->refCount(), 3); // the list and two grids
    a.reset();
    EXPECT_EQ(cTextureGrid::FindCacheEntry(image.get(), RGB).get(), shared);
    EXPECT_EQ(shared->refCount(), 2);
    // Someone else holding it keeps it listed when the grid lets go.
    cTextureGrid::EntryPtr holder = b->GetEntry();
    // Now four hold the entry: the list, the grid b, `holder` and `mine`. Dropping `mine` leaves
    // three, so the entry stays listed.
    cTextureGrid::EntryPtr mine = holder;
    cTextureGrid::DropCacheEntry(mine);
    EXPECT_FALSE(mine);
    EXPECT_EQ(cTextureGrid::FindCacheEntry(image.get(), RGB).get(), shared);
    // Back to the list and b, so that the end of b is what removes the entry.
    holder.reset();
    b.reset();
    EXPECT_FALSE(cTextureGrid::FindCacheEntry(image.get(), RGB));
}

// A grid keeps its entry until InvalidateTextures tells it to look again. Up to then
// UpdateCacheEntry answers true and ignores a different mask or monitor profile.
TEST(CacheEntryList, LooksUpAgainOnlyWhenAsked)
{
    auto image = RgbImage(P().srgb);
    cTextureGrid grid;
    ASSERT_TRUE(grid.UpdateCacheEntry(image.get(), 0, CMM::cProfile::ptr_t()));
    EXPECT_FALSE(grid.GetEntry()->converter);
    // Without a reason to look again the entry stays as it is.
    ASSERT_TRUE(grid.UpdateCacheEntry(image.get(), int(bit(ChannelId_Red)), P().monitor));
    EXPECT_EQ(grid.GetEntry()->mask, RGB);
    // A new monitor profile: the same entry, reconfigured into it.
    Entry* before = grid.GetEntry().get();
    // Raises the need for a new look-up; without this call the new monitor profile below would be
    // passed over like the one before.
    grid.InvalidateTextures(0);
    ASSERT_TRUE(grid.UpdateCacheEntry(image.get(), 0, P().monitor));
    EXPECT_EQ(grid.GetEntry().get(), before);
    EXPECT_TRUE(grid.GetEntry()->converter);
    // The image has an sRGB profile, so a monitor with another profile turns plain reading into
    // conversion, and the grid begins to depend on the monitor.
    EXPECT_EQ(grid.GetEntry()->mode, 1);
    EXPECT_FALSE(grid.IsProfileIndependent());
}

// A failed update does not mean an empty grid: the entry is there but has no texture format, which
// is why IsValid has to be asked and not just GetEntry.
TEST(CacheEntryList, UnsupportedChannelSetsLeaveTheGridInvalid)
{
    auto image = Uniform(PixelFormat({ChannelId_Gray, ChannelId_Red}, ChannelType_UInt8), 50, 50, ProfilePtr(), {1, 2});
    Capture capture;
    cTextureGrid grid;
    EXPECT_FALSE(grid.UpdateCacheEntry(image.get(), 0, CMM::cProfile::ptr_t()));
    EXPECT_TRUE(grid.GetEntry());
    EXPECT_FALSE(grid.IsValid());
    EXPECT_FALSE(grid.IsProfileIndependent());
    EXPECT_EQ(grid.GetTextureFormat(), GPU::NoTexFormat);
    // No image: the grid lets its entry go.
    grid.InvalidateTextures(0);
    EXPECT_FALSE(grid.UpdateCacheEntry(nullptr, 0, CMM::cProfile::ptr_t()));
    EXPECT_FALSE(grid.GetEntry());
    EXPECT_FALSE(cTextureGrid::FindCacheEntry(image.get(), 0));
}

// ---- converted reads of any rectangle and level ---------------------------------------

// Every pixel read through the cache equals the converter applied to the
// source pixel, whatever rectangles the cache was refreshed by: odd rects
// inside tiles (row by row), rects ending at the level's ragged edge (whole
// rows), and a coarser level.
TEST(CacheEntryCache, AnyRectReadsTheConvertedSourcePixels)
{
    const PixelFormat rgba({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, ChannelType_UInt16);
    auto image = MakePyramid(rgba, 150, 100, P().srgb, [](int x, int y, std::uint8_t* p) {
        // The factors keep every channel within 16 bits: 149 * 400 = 59600, 99 * 600 = 59400, 255
        // * 250 = 63750 at most, and alpha falls no lower than 65535 - 149 * 300 = 20835.
        const std::uint16_t v[4] = {std::uint16_t(x * 400), std::uint16_t(y * 600), std::uint16_t((x ^ y) * 250),
                                    std::uint16_t(65535 - x * 300)};
        std::memcpy(p, v, 8);
    });
    const SharedPtr<Entry> e(new Entry(image.get(), 0, P().monitor));
    ASSERT_EQ(e->mode, 1);
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        const DataPyramid::Level& lv = image->level(level);
        std::vector<std::uint8_t> source(size_t(lv.width()) * lv.height() * 8);
        lv.getData(lv.rect(), source.data(), 0, rgba);
        // The reference converts the whole level in one go straight from the source pixels,
        // without the cache, so the way the rectangles are cut cannot influence it.
        std::vector<std::uint8_t> want(size_t(lv.width()) * lv.height() * 4);
        e->converter->Convert(source.data(), want.data(), lv.width() * lv.height());

        const IRect rects[] = {IRect(3, 5, 20, 9), IRect(60, 60, 70, 75), IRect(64, 0, 150, 100),
                               IRect(0, 0, lv.width(), lv.height())};
        // The same entry serves all rectangles in turn, so the later, larger ones mix areas
        // converted earlier with new ones, and a seam between them would show as a wrong pixel.
        for (const IRect& r0 : rects) {
            // The rectangles are written for level 0; on the smaller level they are cut to its
            // size, and one that falls outside is skipped.
            const IRect r = r0.intersected(lv.rect());
            if (r.isEmpty())
                continue;
            std::vector<std::uint8_t> got(size_t(r.width()) * r.height() * 4);
            ASSERT_TRUE(e->ReadTile(level, r, got.data(), r.width() * 4));
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    for (int c = 0; c < 4; ++c)
                        ASSERT_EQ(got[size_t((y - r.top) * r.width() + (x - r.left)) * 4 + c],
                                  want[size_t(y * lv.width() + x) * 4 + c])
                            << x << "," << y << " byte " << c;
        }
    }
}

// Two of three colour channels through the converter: the hidden one goes
// into the conversion as 0.
TEST(CacheEntryCache, HiddenRgbChannelsConvertAsZero)
{
    auto image = MakePyramid(PixelFormat(RGB, ChannelType_UInt8), 70, 70, P().srgb, [](int x, int y, std::uint8_t* p) {
        p[0] = std::uint8_t(x * 3), p[1] = std::uint8_t(y * 3), p[2] = 250;
    });
    const SharedPtr<Entry> e(new Entry(image.get(), bit(ChannelId_Red) | bit(ChannelId_Green), P().monitor));
    ASSERT_EQ(e->mode, 1);
    EXPECT_EQ(e->textureFormat, GPU::X8R8G8B8);
    std::vector<std::uint8_t> got(size_t(70) * 70 * 4);
    ASSERT_TRUE(e->ReadTile(0, IRect(0, 0, 70, 70), got.data(), 280));
    for (int y : {0, 33, 69})
        for (int x : {1, 64, 69}) {
            // Blue is stored as 250 but enters the expected conversion as 0. Every output byte can
            // depend on it, so all three are compared.
            const std::uint8_t in[3] = {std::uint8_t(x * 3), std::uint8_t(y * 3), 0};
            std::uint8_t want[3] = {};
            e->converter->Convert(in, want, 1);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(got[size_t(y * 70 + x) * 4 + c], want[c]) << x << "," << y;
        }
}

// Reconfiguring into another monitor keeps the cache's planes and converts
// everything again.
TEST(CacheEntryCache, ReconfiguringMarksTheWholeCacheStale)
{
    Counted c(100, 100, [](int x, int y, std::uint8_t* p) { p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 9; });
    // The 100 x 100 image has 2 x 2 tiles. Rows end with the image, but columns run on to the tile
    // border: 128 * 100 = 12800 pixels.
    const long first = c.Read(IRect(0, 0, 100, 100));
    // Whole tile rows, the part beyond the ragged edge included.
    EXPECT_EQ(first, 2 * 64 * 64 + 2 * 64 * 36);
    ASSERT_EQ(c.Read(IRect(0, 0, 100, 100)), 0);
    const CMM::cProfile::ptr_t monitor2 = IccTest::ReadValid(IccTest::LcmsSRGB());
    ASSERT_TRUE(monitor2);
    // Configuring gives the entry a new converter, so the counter put in before no longer sees the
    // work and a fresh one has to be wrapped around the new converter.
    c.entry->Configure(c.entry->changeId, 0, monitor2);
    ASSERT_EQ(c.entry->mode, 1);
    auto* counter = new CountingProcessing(c.entry->converter);
    c.entry->converter = counter;
    std::vector<std::uint8_t> buf(100 * 100 * 4);
    ASSERT_TRUE(c.entry->ReadTile(0, IRect(0, 0, 100, 100), buf.data(), 400));
    // The new counter started at 0, so equality with the first read shows that nothing converted
    // for the old monitor was reused.
    EXPECT_EQ(counter->pixels, first);
}

// ---- the change record ------------------------------------------------------------

TEST(ChannelRegionsRemove, RemovesFromTheNamedDirtyGroups)
{
    ChannelRegions regions;
    // All five channels are marked over two tiles side by side, but the regions are kept in
    // groups: the three colours share one, alpha and mask have their own.
    regions.add(RGB | bit(ChannelId_Alpha) | bit(ChannelId_Mask), IRect(0, 0, 128, 64));
    // Colour and alpha; the mask region stays.
    EXPECT_TRUE(regions.remove(bit(ChannelId_Red) | bit(ChannelId_Alpha), IRect(0, 0, 64, 64)));
    // Naming red alone is enough to shrink the region of all the colours: the left tile is gone
    // and x from 64 to 128 remains.
    EXPECT_EQ(regions.colorRegion().bounds(), IRect(64, 0, 128, 64));
    EXPECT_EQ(regions.region(ChannelId_Alpha).bounds(), IRect(64, 0, 128, 64));
    EXPECT_EQ(regions.region(ChannelId_Mask).bounds(), IRect(0, 0, 128, 64));
    // Emptied groups lose their bits.
    EXPECT_TRUE(regions.remove(RGB, IRect(0, 0, 200, 200)));
    // The removed rectangle may reach beyond the region. The colour bits go with the last of their
    // area, while alpha still has its right half and keeps its bit.
    EXPECT_EQ(regions.mask() & RGB, 0u);
    EXPECT_NE(regions.mask() & bit(ChannelId_Alpha), 0u);
    // Nothing left to remove there.
    EXPECT_FALSE(regions.remove(RGB, IRect(0, 0, 10, 10)));
    // Selection was never marked, so there is nothing to take away and the answer is false, as it
    // is for the emptied colour group.
    EXPECT_FALSE(regions.remove(bit(ChannelId_Selection), IRect(0, 0, 10, 10)));
}
