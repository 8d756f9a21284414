// Whitening outside a mask: the colour channels of a plane become white where
// the mask is zero (at most zero for float masks), alpha stays. Checked on
// uniform masks (whole plane, one tile), the type pairings that must work and
// the ones that must do nothing, and a per-sample reference on random masks.

#include "cmm/RegistryTestSupport.h"

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "filter/mask/Whitening.h"
#include "support/QtAppEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::Filter::WhitenOutsideMask;

namespace {

// Objects at namespace scope in one source file are built in the order they are defined, so the
// sandbox exists before the environment below is created and registered. Keep it first.
RegistryTest::Sandbox sandbox("offscreen");

::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>(
    "filter_whitening_test", [](QCoreApplication&) { ASSERT_NE(cManagerCMM_Profile::Instance(), nullptr); }));

constexpr uint32_t kRgba = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) | (1u << ChannelId_Alpha);
// Alpha is left out because whitening must not touch it; tests that care about alpha compare it
// separately.
constexpr ChannelId kColours[] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};

// The sample value that counts as white: the integer maximum for the two integer types, and 1 for
// whatever else is passed, which here is float.
template <class T>
T whiteOf()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return 255;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return 65535;
    else
        return T(1);
}

// Copies the channel into a tightly packed, row-major vector, so sample (x, y) sits at y * width +
// x. Being a copy, it serves as a snapshot that a later in-place whitening cannot change. The last
// argument of getData is the row stride in bytes, not in samples.
template <class T>
std::vector<T> samples(const DataChannel& ch)
{
    std::vector<T> v(size_t(ch.width()) * size_t(ch.height()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), v.data(), unsigned(ch.width() * sizeof(T)));
    return v;
}

template <class T>
void setSample(DataChannel& ch, int x, int y, T v)
{
    // Rects are half open, so x + 1 and y + 1 cover exactly one sample.
    setData(ch, IRect(x, y, x + 1, y + 1), &v, sizeof(T));
}

// An RGBA plane whose channels hold distinct non-white values.
template <class T>
PixelPlane paintedPlane(ISize size, uint32_t seed)
{
    PixelPlane plane(kRgba, channelTypeOf<T>(), size);
    std::mt19937 rng(seed);
    // One generator runs on through all four channels, so a seed fixes the whole plane while the
    // channels differ from each other. Values stop at 199, or 199 / 255 (about 0.78) for float, so
    // a white sample found after the call must have come from whitening.
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
        std::vector<T> v(size_t(size.width) * size_t(size.height));
        for (T& s : v)
            s = std::is_floating_point_v<T> ? T(float(rng() % 200) / 255.0f) : T(rng() % 200);
        setData(*plane.channelForWrite(id), IRect(0, 0, size.width, size.height), v.data(),
                unsigned(size.width * sizeof(T)));
    }
    return plane;
}

TEST(Whitening, ZeroMaskMakesEveryColourChannelUniformlyWhite)
{
    const ISize size(150, 100);
    PixelPlane plane = paintedPlane<uint8_t>(size, 1);
    // Taken before the call, since whitening changes the plane in place.
    const std::vector<uint8_t> alpha = samples<uint8_t>(*plane.channel(ChannelId_Alpha));
    // The mask is never filled; the test relies on a new channel reading as zero everywhere.
    const DataChannel mask(size, ChannelType_UInt8);
    WhitenOutsideMask(plane, plane.rect(), mask);
    for (ChannelId id : kColours) {
        uint8_t v = 0;
        EXPECT_TRUE(plane.channel(id)->isUniform(&v)) << int(id);
        EXPECT_EQ(v, 255) << int(id);
    }
    EXPECT_EQ(samples<uint8_t>(*plane.channel(ChannelId_Alpha)), alpha);
}

TEST(Whitening, FullMaskLeavesThePlaneAndItsTilesAlone)
{
    const ISize size(150, 100);
    PixelPlane plane = paintedPlane<uint16_t>(size, 2);
    // The pointer comparisons below work only because a copied plane shares its channels and tiles
    // with the source until one of them is written.
    const PixelPlane before(plane);
    DataChannel mask(size, ChannelType_UInt16);
    fillRectMax(mask, IRect(0, 0, size.width, size.height));
    WhitenOutsideMask(plane, plane.rect(), mask);
    for (ChannelId id : kColours) {
        // The same channel object and the same tiles: nothing was made writable.
        EXPECT_EQ(plane.channel(id), before.channel(id));
        for (int slot = 0; slot < plane.channel(id)->tileCount(); ++slot)
            EXPECT_EQ(plane.channel(id)->tileAt(slot), before.channel(id)->tileAt(slot));
    }
}

TEST(Whitening, ZeroMaskTileInAPaintedMaskBecomesAUniformWhiteTile)
{
    // 192 x 128 gives three by two whole tiles of 64 x 64, so the zero rect below covers one tile
    // exactly.
    const ISize size(192, 128);
    PixelPlane plane = paintedPlane<float>(size, 3);
    DataChannel mask(size, ChannelType_UInt8);
    fillRectMax(mask, IRect(0, 0, size.width, size.height));
    const uint8_t zero = 0;
    fillRect(mask, IRect(64, 64, 128, 128), &zero); // one whole tile
    setSample<uint8_t>(mask, 5, 7, 0);               // and one pixel elsewhere
    const std::vector<float> red = samples<float>(*plane.channel(ChannelId_Red));
    WhitenOutsideMask(plane, plane.rect(), mask);
    // Slots count row by row: column 1 of row 1 with three tiles per row is slot 4, the tile
    // starting at (64, 64).
    const int slot = 1 * plane.channel(ChannelId_Red)->tilesX() + 1;
    for (ChannelId id : kColours) {
        const DataChannel& ch = *plane.channel(id);
        ASSERT_TRUE(ch.isTileUniform(slot)) << int(id);
        float v = 0;
        ch.tileValue(slot, &v);
        EXPECT_EQ(v, 1.0f);
    }
    const std::vector<float> after = samples<float>(*plane.channel(ChannelId_Red));
    // The single zero at (5, 7) turns white and its right neighbour keeps its value. Sample (63,
    // 70) lies in the last column before the zero tile, so it shows that the tile's whitening
    // stops at its edge.
    EXPECT_EQ(after[7 * 192 + 5], 1.0f);
    EXPECT_EQ(after[7 * 192 + 6], red[7 * 192 + 6]);
    EXPECT_EQ(after[70 * 192 + 63], red[70 * 192 + 63]);
}

TEST(Whitening, MaskTypesWithoutAMemberDoNothing)
{
    struct Case {
        ChannelType plane, mask;
    };
    const Case cases[] = {
        {ChannelType_UInt8, ChannelType_UInt16}, {ChannelType_UInt8, ChannelType_Float},
        {ChannelType_UInt16, ChannelType_Float}, {ChannelType_Float, ChannelType_UInt16},
        {ChannelType_Float, ChannelType_Double}, {ChannelType_UInt8, ChannelType_Double},
    };
    for (const Case& c : cases) {
        const ISize size(70, 70);
        PixelPlane plane(kRgba, c.plane, size);
        fillRectMax(*plane.channelForWrite(ChannelId_Green), plane.rect());
        // Shares tiles with the plane, so any write to a tile would show up as a different tile
        // pointer in the loop below.
        PixelPlane before(plane);
        DataChannel mask(size, c.mask);
        fillRectMax(mask, IRect(0, 0, 70, 70));
        // Zeros at some samples, so the mask is not uniform.
        const DataChannel zero(size, c.mask);
        // Zeros the 7 x 7 samples from 3 to 9 on both axes. With a mask of nonzero samples only,
        // an unchanged plane would prove nothing about the type pairing.
        copyRect(mask, zero, IRect(3, 3, 10, 10), IPoint(3, 3));
        WhitenOutsideMask(plane, plane.rect(), mask);
        for (ChannelId id : kColours)
            for (int slot = 0; slot < plane.channel(id)->tileCount(); ++slot)
                EXPECT_EQ(plane.channel(id)->tileAt(slot), before.channel(id)->tileAt(slot))
                    << int(c.plane) << " " << int(c.mask);
    }
}

TEST(Whitening, FloatMaskTestsAtMostZeroAndLeavesNaN)
{
    const ISize size(80, 40);
    // The plane is left unpainted and reads 0, so below 0 means untouched and 1 means whitened.
    PixelPlane plane(kRgba, ChannelType_Float, size);
    DataChannel mask(size, ChannelType_Float);
    const float one = 1.0f;
    fillRect(mask, IRect(0, 0, 80, 40), &one);
    // The three samples probe the comparison with zero: -0.5 is at most zero and whitens, NaN
    // fails every ordered comparison and is kept, and 1e-30 is tiny but positive and is kept too.
    setSample<float>(mask, 10, 5, -0.5f);
    setSample<float>(mask, 11, 5, std::numeric_limits<float>::quiet_NaN());
    setSample<float>(mask, 70, 30, 1e-30f);
    WhitenOutsideMask(plane, plane.rect(), mask);
    const std::vector<float> blue = samples<float>(*plane.channel(ChannelId_Blue));
    EXPECT_EQ(blue[5 * 80 + 10], 1.0f);
    EXPECT_EQ(blue[5 * 80 + 11], 0.0f);
    EXPECT_EQ(blue[30 * 80 + 70], 0.0f);
    EXPECT_EQ(blue[5 * 80 + 12], 0.0f);
}

// Every member on random masks with zero runs and zero tiles, over a rect that
// cuts tiles: colour samples inside rect with a zero mask become white,
// everything else stays.
template <class T, class M>
void checkMember(uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int iter = 0; iter < 20; ++iter) {
        const ISize size(1 + int(rng() % 200), 1 + int(rng() % 170));
        PixelPlane plane = paintedPlane<T>(size, rng());
        DataChannel mask(size, channelTypeOf<M>());
        std::vector<M> m(size_t(size.width) * size_t(size.height));
        // About a third of the samples are zero; the others lie in 1 to 200, which fits even an
        // 8-bit mask.
        for (M& s : m)
            s = rng() % 3 == 0 ? M(0) : M(1 + rng() % 200);
        setData(mask, IRect(0, 0, size.width, size.height), m.data(), unsigned(size.width * sizeof(M)));
        // About half of the rounds also clear the top left tile. This has to follow setData, which
        // would overwrite it, and m is cleared alongside because the reference reads m rather than
        // the mask. The loops stop at the plane's size, as it may be smaller than a tile.
        if (rng() % 2) {
            const M z = M(0);
            fillRect(mask, IRect(0, 0, 64, 64), &z);
            for (int y = 0; y < std::min(64, size.height); ++y)
                for (int x = 0; x < std::min(64, size.width); ++x)
                    m[size_t(y) * size_t(size.width) + size_t(x)] = 0;
        }
        const int l = int(rng() % unsigned(size.width)), t = int(rng() % unsigned(size.height));
        // The rect may start up to 5 samples outside the plane and run past its far edges. With l
        // = 0 and a random width of 0 it spans -5 to 0, which clips to nothing, so an empty area
        // is covered as well.
        const IRect rect(l - 5, t - 5, l + int(rng() % 150), t + int(rng() % 150));
        const IRect r = rect.clippedTo(size.width, size.height);
        std::vector<std::vector<T>> expected;
        // The expected samples have to be built before the call, while the plane still holds its
        // painted values.
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
            std::vector<T> v = samples<T>(*plane.channel(id));
            if (id != ChannelId_Alpha)
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        if (m[size_t(y) * size_t(size.width) + size_t(x)] == M(0))
                            v[size_t(y) * size_t(size.width) + size_t(x)] = whiteOf<T>();
            expected.push_back(std::move(v));
        }
        // Gets the unclipped rect, while the reference uses the clipped one, so the call must do
        // its own clipping.
        WhitenOutsideMask(plane, rect, mask);
        int k = 0;
        // Must visit the channels in the order used to fill expected, because k only counts along.
        // A mismatch ends this checkMember call, but the test goes on with the next type pair.
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
            ASSERT_EQ(samples<T>(*plane.channel(id)), expected[size_t(k++)]) << "iteration " << iter << " channel " << int(id);
    }
}

// Plane type first, mask type second: equal types, then an 8-bit mask on the two wider plane
// types.
TEST(Whitening, EveryMemberMatchesAPerSampleReference)
{
    checkMember<uint8_t, uint8_t>(11);
    checkMember<uint16_t, uint16_t>(12);
    checkMember<float, float>(13);
    checkMember<uint16_t, uint8_t>(14);
    checkMember<float, uint8_t>(15);
}

} // namespace
