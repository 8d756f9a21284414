/*
 * Checks how a plane shares, converts, resizes and describes its channels. Copies hold the same
 * channel objects until one side asks for write access, so many tests keep a channel's address and
 * compare it later to see whether a channel was shared, detached or left alone. The channel count
 * and common type are state that the mutating calls must keep in step with the slots, and they are
 * checked after those calls. Small helpers fill and read samples, and failing calls are followed
 * by checks that nothing moved.
 */
#include "datastorage/plane/PixelPlane.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

// Reads one sample through a 1 x 1 rectangle whose right and bottom edges are exclusive. T is the
// caller's choice and is not checked here against the channel's type, so it must match.
template <class T>
T sampleAt(const DataChannel* ch, int x, int y)
{
    T v{};
    getData(*ch, IRect(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

template <class T>
void fill(DataChannel* ch, const IRect& r, T value)
{
    fillRect(*ch, r, &value);
}

// Whether every sample of the rect equals the value.
template <class T>
bool allEqual(const DataChannel* ch, const IRect& r, T value)
{
    T found{};
    // The found value is compared only when the rectangle is uniform; otherwise the function
    // returns false without looking at it.
    return ch->isUniform(r, &found) && found == value;
}

// The array bound of 5 admits only literals of four characters plus the terminator, which is why
// "RGB " and "Lab " need their trailing space. Only the colour space is filled in, as that is what
// the profile tests compare.
CMM::cProfile::ptr_t profileOf(const char (&sig)[5])
{
    CMM::cProfile::ptr_t p(new CMM::cProfile);
    p->colorSpace = CMM::SigOf(sig);
    return p;
}

} // namespace

// ---- copy-on-write ---------------------------------------------------------

TEST(PixelPlane, CopySharesChannelsUntilWritten)
{
    PixelPlane a(RGB, U8, ISize(100, 70));
    fill<std::uint8_t>(a.channelForWrite(ChannelId_Red), a.rect(), 10);
    // The address before the copy is the reference for the sharing checks below.
    const DataChannel* aRed = a.channel(ChannelId_Red);

    PixelPlane b(a);
    EXPECT_EQ(b.channel(ChannelId_Red), aRed);
    EXPECT_EQ(b.size(), a.size());
    EXPECT_EQ(b.channelCount(), 3);
    EXPECT_EQ(b.commonType(), U8);

    // Asking for write access detaches b before a sample is written: b gets its own channel and a
    // keeps the old object. Pointers read from b earlier do not see later writes to b.
    DataChannel* bRed = b.channelForWrite(ChannelId_Red);
    ASSERT_NE(bRed, nullptr);
    EXPECT_NE(bRed, aRed);
    fill<std::uint8_t>(bRed, IRect(5, 5, 80, 60), 99);
    EXPECT_EQ(sampleAt<std::uint8_t>(bRed, 6, 6), 99);

    EXPECT_EQ(a.channel(ChannelId_Red), aRed);
    EXPECT_TRUE(allEqual<std::uint8_t>(aRed, a.rect(), 10));
    EXPECT_EQ(b.channelForWrite(ChannelId_Red), bRed); // no second copy
    EXPECT_EQ(a.channelForWrite(ChannelId_Red), aRed); // a is now the only holder
    // Channels that were not written stay shared.
    EXPECT_EQ(b.channel(ChannelId_Green), a.channel(ChannelId_Green));
    // An absent channel gives null and is not created by the request.
    EXPECT_EQ(b.channelForWrite(ChannelId_Cyan), nullptr);
}

TEST(PixelPlane, ChannelForOverwrite)
{
    PixelPlane a(RGB, U16, ISize(70, 130));
    fill<std::uint16_t>(a.channelForWrite(ChannelId_Green), a.rect(), 1234);
    PixelPlane b(a);

    // Shared: a fresh zero channel of the same size and type.
    const DataChannel* shared = a.channel(ChannelId_Green);
    // The caller promises to overwrite everything, so detaching can skip the sample copy. The
    // zeros show that the 1234 was not carried over.
    DataChannel* over = b.channelForOverwrite(ChannelId_Green);
    ASSERT_NE(over, nullptr);
    EXPECT_NE(over, shared);
    EXPECT_EQ(over->size(), ISize(70, 130));
    EXPECT_EQ(over->type(), U16);
    EXPECT_TRUE(allEqual<std::uint16_t>(over, b.rect(), 0));
    EXPECT_TRUE(allEqual<std::uint16_t>(a.channel(ChannelId_Green), a.rect(), 1234));

    // Unshared: the channel with its content.
    EXPECT_EQ(a.channelForOverwrite(ChannelId_Green), shared);
    EXPECT_TRUE(allEqual<std::uint16_t>(shared, a.rect(), 1234));
    EXPECT_EQ(a.channelForOverwrite(ChannelId_Alpha), nullptr);
}

TEST(PixelPlane, ConcurrentWritersDetachOnce)
{
    // The width gives each of the eight threads a column 64 samples wide, so their writes do not
    // overlap. The channel is shared with a at the start, so the first request for b has to detach
    // it.
    PixelPlane a(channelBit(ChannelId_Gray), U8, ISize(64 * 8, 64));
    PixelPlane b(a);
    constexpr int Threads = 8;
    std::vector<DataChannel*> got(Threads);
    std::atomic<int> go{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < Threads; ++t)
        pool.emplace_back([&, t] {
            // Holds the threads back until all have been created, which makes it likely that their
            // first requests collide.
            while (!go.load())
                std::this_thread::yield();
            DataChannel* ch = b.channelForWrite(ChannelId_Gray);
            // Each thread writes its own element, so the vector needs no lock. The joins make the
            // results visible to the checks.
            got[size_t(t)] = ch;
            // The value t + 1 is never 0, so a strip that was lost to a second detach would differ
            // from the fill.
            fill<std::uint8_t>(ch, IRect(64 * t, 0, 64 * t + 64, 64), std::uint8_t(t + 1));
        });
    go = 1;
    for (auto& th : pool)
        th.join();
    const DataChannel* gray = b.channel(ChannelId_Gray);
    for (int t = 0; t < Threads; ++t) {
        // All threads must have received the channel b ends up with. A second detach would leave
        // one thread writing into a channel that b no longer holds.
        EXPECT_EQ(got[size_t(t)], gray);
        EXPECT_EQ(sampleAt<std::uint8_t>(gray, 64 * t + 3, 7), t + 1);
    }
    EXPECT_TRUE(allEqual<std::uint8_t>(a.channel(ChannelId_Gray), a.rect(), 0));
}

// ---- channel types ---------------------------------------------------------

TEST(PixelPlane, SetChannelTypeConvertsSamples)
{
    PixelPlane p(channelBit(ChannelId_Gray), U8, ISize(90, 90));
    fill<std::uint8_t>(p.channelForWrite(ChannelId_Gray), p.rect(), 200);
    // This copy keeps a share of the 8-bit channel, so the conversion below has to build a new
    // channel and cannot change the old one in place.
    const PixelPlane before(p);

    const DataChannel* old = p.channel(ChannelId_Gray);
    p.setChannelType(ChannelId_Gray, U8); // same type: nothing changes
    EXPECT_EQ(p.channel(ChannelId_Gray), old);
    EXPECT_EQ(p.commonType(), U8);

    p.setChannelType(ChannelId_Gray, U16);
    EXPECT_EQ(p.channelType(ChannelId_Gray), U16);
    // Full scale maps to full scale: 65535 / 255 = 257, and 200 * 257 = 51400.
    EXPECT_TRUE(allEqual<std::uint16_t>(p.channel(ChannelId_Gray), p.rect(), 51400));
    EXPECT_EQ(p.commonType(), U16); // the only channel
    EXPECT_EQ(p.channelCount(), 1);
    // A plane that shared the old channel keeps it.
    EXPECT_EQ(before.channel(ChannelId_Gray), old);
    EXPECT_TRUE(allEqual<std::uint8_t>(old, before.rect(), 200));

    p.setChannelType(ChannelId_Alpha, F32); // absent: a zero channel of the plane's size
    ASSERT_TRUE(p.hasChannel(ChannelId_Alpha));
    EXPECT_EQ(p.channel(ChannelId_Alpha)->size(), ISize(90, 90));
    EXPECT_TRUE(allEqual<float>(p.channel(ChannelId_Alpha), p.rect(), 0.0f));
    EXPECT_EQ(p.channelCount(), 2);
    // Gray is now U16 and Alpha F32, and a plane with mixed types reports type 0 as its common
    // type.
    EXPECT_EQ(p.commonType(), ChannelType(0));
}

TEST(PixelPlane, CommonTypeFollowsMixingAndRemoval)
{
    PixelPlane p(RGB, U8, ISize(10, 10));
    // The steps run in order on one plane, so each expected row depends on the rows above it.
    // Adding or moving a step changes what follows.
    struct Step {
        const char* what;
        void (*apply)(PixelPlane&);
        // The expected types are raw enum values: -1 is U8, -2 is U16 and 0 means that there is no
        // common type.
        int common;
        int colour;
        int count;
    };
    // Changing a type can clear the common type but does not restore it: with Blue back at U8 it
    // stays 0 until a removal recomputes it. The colour type does return to -1 at once, and it
    // leaves out Alpha and slot 0. The recomputation leaves out slot 0 too, so with U16 there and
    // only Green beside it the result is U8, although the count is 2.
    const Step steps[] = {
        {"built from RGB u8", [](PixelPlane&) {}, -1, -1, 3},
        {"Blue to float", [](PixelPlane& q) { q.setChannelType(ChannelId_Blue, F32); }, 0, 0, 3},
        {"Blue back to u8 does not raise it", [](PixelPlane& q) { q.setChannelType(ChannelId_Blue, U8); }, 0, -1, 3},
        {"removing Blue recomputes it", [](PixelPlane& q) { q.removeChannel(ChannelId_Blue); }, -1, -1, 2},
        {"float Alpha beside the colour channels", [](PixelPlane& q) { q.setChannelType(ChannelId_Alpha, F32); }, 0,
         -1, 3},
        {"removing an absent id recomputes only", [](PixelPlane& q) { q.removeChannel(ChannelId_Cyan); }, 0, -1, 3},
        {"removing Alpha", [](PixelPlane& q) { q.removeChannel(ChannelId_Alpha); }, -1, -1, 2},
        {"u16 channel in slot 0", [](PixelPlane& q) { q.setChannelType(ChannelId_None, U16); }, 0, -1, 3},
        {"slot 0 is left out of the recomputation", [](PixelPlane& q) { q.removeChannel(ChannelId_Red); }, -1, -1,
         2},
        {"removing the last channels",
         [](PixelPlane& q) {
             // Green and slot 0 are all that is left here, so the plane ends without channels and
             // both types fall to 0. The next step then sets the type afresh.
             q.removeChannel(ChannelId_Green);
             q.removeChannel(ChannelId_None);
         },
         0, 0, 0},
        {"first channel of an empty plane gives its type",
         [](PixelPlane& q) { q.setChannelType(ChannelId_Gray, U16); }, -2, -2, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.apply(p);
        EXPECT_EQ(int(p.commonType()), s.common);
        // Asking for the type of ChannelId_None gives the common type, even while slot 0 holds a
        // channel: after the U16 step the answer is 0, not -2.
        EXPECT_EQ(int(p.channelType(ChannelId_None)), s.common);
        EXPECT_EQ(int(p.colorChannelType()), s.colour);
        EXPECT_EQ(p.channelCount(), s.count);
    }
}

TEST(PixelPlane, FormatConstructorSkipsPadding)
{
    // The entries with id None and -1 create no channel, so four entries give two channels. Their
    // types do not count either.
    const PixelFormat::Entry list[] = {{ChannelId_Alpha, F32}, {ChannelId_None, U8}, {ChannelId_Red, U16},
                                       {ChannelId(-1), U8}};
    const PixelFormat f(list);
    PixelPlane p(f, ISize(65, 3));
    EXPECT_EQ(p.channelCount(), 2);
    EXPECT_EQ(p.channelMask(), channelBit(ChannelId_Alpha) | channelBit(ChannelId_Red));
    EXPECT_EQ(p.channelType(ChannelId_Alpha), F32);
    EXPECT_EQ(p.channelType(ChannelId_Red), U16);
    EXPECT_EQ(p.commonType(), ChannelType(0));
    // Tile counts round up: with tiles of 64, a width of 65 needs two and a height of 3 needs one.
    EXPECT_EQ(p.tilesX(), 2);
    EXPECT_EQ(p.tilesY(), 1);

    PixelPlane same(PixelFormat::bgra8, ISize(4, 4));
    EXPECT_EQ(same.commonType(), U8);
    EXPECT_EQ(same.channelMask(), RGBA);
}

TEST(PixelPlane, SetChannelIntoEmptyPlaneTakesItsGeometry)
{
    DataChannel src(ISize(100, 50), U16);
    fill<std::uint16_t>(&src, IRect(0, 0, 100, 50), 777);
    PixelPlane p;
    // A plane without channels takes its size, tile counts and common type from the first channel
    // set into it.
    p.setChannel(ChannelId_Gray, src);
    EXPECT_EQ(p.size(), ISize(100, 50));
    EXPECT_EQ(p.tilesX(), 2);
    EXPECT_EQ(p.tilesY(), 1);
    EXPECT_EQ(p.commonType(), U16);
    EXPECT_EQ(p.channelCount(), 1);
    // A new object sharing the tiles; writing into it leaves the source alone.
    const DataChannel* held = p.channel(ChannelId_Gray);
    EXPECT_NE(held, &src);
    // Equal tile addresses show that the samples were not copied, although the channel object is a
    // new one. The write below must therefore detach the tiles it touches.
    EXPECT_EQ(held->tileAt(0), src.tileAt(0));
    fill<std::uint16_t>(p.channelForWrite(ChannelId_Gray), IRect(0, 0, 10, 10), 1);
    EXPECT_TRUE(allEqual<std::uint16_t>(&src, IRect(0, 0, 100, 50), 777));

    // Replacing an occupied slot keeps the count; a second type clears the common type.
    p.setChannel(ChannelId_Gray, DataChannel(ISize(100, 50), U8));
    EXPECT_EQ(p.channelCount(), 1);
    // The replaced U16 channel was the only one, so its type must not linger in the common type.
    EXPECT_EQ(p.commonType(), U8);
    p.setChannel(ChannelId_Alpha, DataChannel(ISize(100, 50), F32));
    EXPECT_EQ(p.channelCount(), 2);
    EXPECT_EQ(p.commonType(), ChannelType(0));
}

TEST(PixelPlane, OneChannelConstructor)
{
    DataChannel src(ISize(130, 20), F32);
    PixelPlane p(src, ChannelId_Mask);
    EXPECT_EQ(p.size(), ISize(130, 20));
    // 130 samples across need three tiles of 64.
    EXPECT_EQ(p.tilesX(), 3);
    EXPECT_EQ(p.channelCount(), 1);
    EXPECT_EQ(p.commonType(), F32);
    ASSERT_TRUE(p.hasChannel(ChannelId_Mask));
    // The plane holds an object of its own, so it does not depend on src staying alive.
    EXPECT_NE(p.channel(ChannelId_Mask), &src);
}

TEST(PixelPlane, SwapChannels)
{
    PixelPlane a(RGB, U8, ISize(8, 8));
    PixelPlane b(channelBit(ChannelId_Alpha), F32, ISize(8, 8));
    const DataChannel* red = a.channel(ChannelId_Red);
    const DataChannel* blue = a.channel(ChannelId_Blue);
    const DataChannel* alpha = b.channel(ChannelId_Alpha);

    // Both slots are in the same plane here. The swap exchanges the channel pointers and copies no
    // samples, as the addresses below show.
    a.swapChannels(ChannelId_Red, a, ChannelId_Blue);
    EXPECT_EQ(a.channel(ChannelId_Red), blue);
    EXPECT_EQ(a.channel(ChannelId_Blue), red);

    // Across planes the F32 channel moves into a plane of U8 channels. Both slots were occupied,
    // so the counts still hold; a swap with an empty slot would leave them off by one.
    a.swapChannels(ChannelId_Green, b, ChannelId_Alpha);
    EXPECT_EQ(a.channel(ChannelId_Green), alpha);
    EXPECT_EQ(a.channelCount(), 3); // counts are the caller's business
    EXPECT_EQ(b.channelCount(), 1);
}

// ---- failures and ids outside the slots ------------------------------------

TEST(PixelPlane, TypeZeroLeavesThePlaneAsItWas)
{
    EXPECT_THROW(PixelPlane(RGB, ChannelType(0), ISize(10, 10)), std::runtime_error);
    // A valid entry comes before the one with type 0, so the constructor must fail even though
    // part of the list is usable.
    const PixelFormat::Entry list[] = {{ChannelId_Red, U8}, {ChannelId_Green, ChannelType(0)}, {ChannelId(-1), U8}};
    // Building the format with a type of 0 does not throw; the error comes when a plane is made
    // from it.
    const PixelFormat zeroType(list);
    EXPECT_THROW(PixelPlane(zeroType, ISize(10, 10)), std::runtime_error);

    PixelPlane p(RGB, U8, ISize(10, 10));
    const DataChannel* red = p.channel(ChannelId_Red);
    // Tried on an absent and on a present channel: the first must not leave a slot half created,
    // and the second must not drop the old Red before the new type has been accepted.
    EXPECT_THROW(p.setChannelType(ChannelId_Alpha, ChannelType(0)), std::runtime_error);
    EXPECT_THROW(p.setChannelType(ChannelId_Red, ChannelType(0)), std::runtime_error);
    // The lock was released (these calls would spin otherwise) and nothing changed.
    EXPECT_FALSE(p.hasChannel(ChannelId_Alpha));
    EXPECT_EQ(p.channel(ChannelId_Red), red);
    EXPECT_EQ(p.channelType(ChannelId_Red), U8);
    EXPECT_EQ(p.channelCount(), 3);
    EXPECT_EQ(p.commonType(), U8);
}

TEST(PixelPlane, IdsOutsideTheSlotsAreAbsent)
{
    // Slots run from 0 to 30, so a mask with all 32 bits set gives 31 channels and channelMask
    // answers 0x7fffffff.
    PixelPlane p(0xffffffffu, U8, ISize(4, 4)); // bit 31 names no slot
    EXPECT_EQ(p.channelCount(), 31);
    EXPECT_EQ(p.channelMask(0xffffffffu), 0x7fffffffu);
    // The ids cover both sides of the range. 32 is a case of its own: shifting a 32-bit value by
    // 32 is undefined in C++, so the range has to be checked before a bit is made from the id.
    for (int id : {-1, 31, 32, 1000}) {
        SCOPED_TRACE(id);
        const ChannelId c = ChannelId(id);
        EXPECT_EQ(p.channel(c), nullptr);
        EXPECT_EQ(p.channelAt(p.rect(), c), nullptr);
        EXPECT_EQ(p.channelForWrite(c), nullptr);
        EXPECT_EQ(p.channelForOverwrite(c), nullptr);
        EXPECT_FALSE(p.hasChannel(c));
        EXPECT_EQ(p.channelType(c), ChannelType(0));
        // Setting, removing and swapping with such an id do nothing and do not throw. The checks
        // after the loop confirm that the count and common type came through all the rounds.
        p.setChannelType(c, F32);
        p.setChannel(c, DataChannel(ISize(4, 4), F32));
        p.removeChannel(c);
        p.swapChannels(c, p, ChannelId_Red);
    }
    EXPECT_EQ(p.channelCount(), 31);
    EXPECT_EQ(p.commonType(), U8);
    // The one-channel constructor accepts an id without a slot as well and gives a plane without
    // channels.
    EXPECT_EQ(PixelPlane(DataChannel(ISize(4, 4), U8), ChannelId(31)).channelCount(), 0);
}

// ---- queries ---------------------------------------------------------------

TEST(PixelPlane, PixelFormatOfMask)
{
    PixelPlane p(RGBA, U8, ISize(4, 4));
    p.setChannelType(ChannelId_Alpha, U16);
    const PixelFormat rgb = p.pixelFormat(RGB);
    // With Alpha outside the mask the remaining channels are all U8, so the result equals a plain
    // RGB format.
    EXPECT_TRUE(rgb == PixelFormat(RGB, U8));
    EXPECT_EQ(p.pixelFormat().count(), 4);
    // Three channels of one byte and a U16 Alpha make 3 + 2 = 5 bytes.
    EXPECT_EQ(p.pixelFormat().bytesPerPixel(), 5);
    // Cyan is requested but absent, so only Alpha is listed.
    EXPECT_EQ(p.pixelFormat(channelBit(ChannelId_Alpha) | channelBit(ChannelId_Cyan)).count(), 1);
    EXPECT_EQ(p.channelMask(0x2ffff), RGBA);

    // At most the first 16 channels.
    PixelPlane many(0x7fffffeu, U8, ISize(2, 2));
    const PixelFormat f = many.pixelFormat();
    EXPECT_EQ(f.count(), 16);
    EXPECT_EQ(int(f.entry(15).id), 16);
}

TEST(PixelPlane, ProfileMatches)
{
    const auto gray = profileOf("GRAY");
    const auto rgb = profileOf("RGB ");
    const auto cmyk = profileOf("CMYK");
    const auto lab = profileOf("Lab ");
    const CMM::cProfile::ptr_t none;
    // 0x1e0 is bits 5 to 8, four channels, and 0xe00 is bits 9 to 11, three channels.
    const std::uint32_t CMYK = 0x1e0, LAB = 0xe00, IDX = channelBit(ChannelId_Indexed),
                        GRAY = channelBit(ChannelId_Gray), A = channelBit(ChannelId_Alpha);
    struct Case {
        std::uint32_t mask;
        int size;
        // Points at the local profile pointers above, which outlive the table.
        const CMM::cProfile::ptr_t* profile;
        bool matches;
    };
    // Alpha and slot 0 are left out of the comparison, but Alpha alone matches no RGB profile. An
    // indexed plane goes with an RGB profile. The colour channels must be exactly those of the
    // profile's space, so LAB plus GRAY fails against Lab. A null profile, or a plane of size 0,
    // matches whatever the channels are: 0xc fails against RGB at size 8 but passes with no
    // profile.
    const Case cases[] = {
        {RGB, 8, &rgb, true},          {RGB | A, 8, &rgb, true},   {RGB, 8, &gray, false},
        {IDX, 8, &rgb, true},          {IDX | A, 8, &gray, false}, {GRAY | A, 8, &gray, true},
        {CMYK, 8, &cmyk, true},        {CMYK, 8, &rgb, false},     {LAB, 8, &lab, true},
        {LAB | GRAY, 8, &lab, false},  {0xc, 8, &rgb, false},      {0xc, 8, &none, true},
        {0xc, 0, &gray, true},         {A, 8, &rgb, false},        {RGB | 1, 8, &rgb, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask << " size " << c.size);
        const PixelPlane p(c.mask, U8, ISize(c.size, c.size));
        EXPECT_EQ(p.profileMatches(*c.profile), c.matches);
    }
    // The built-in profiles of the colour engine.
    const PixelPlane rgbPlane(RGB, F32, ISize(3, 3));
    EXPECT_TRUE(rgbPlane.profileMatches(CMM::CreateSRGBProfile()));
    EXPECT_FALSE(rgbPlane.profileMatches(CMM::CreateLabProfile(nullptr)));
    EXPECT_TRUE(PixelPlane(LAB, F32, ISize(3, 3)).profileMatches(CMM::CreateLabProfile(nullptr)));
}

// ---- resize ----------------------------------------------------------------

TEST(PixelPlane, ResizeToTheSameSizeChangesNothing)
{
    PixelPlane p(RGB, U8, ISize(70, 70));
    const DataChannel* red = p.channel(ChannelId_Red);
    // Even without a request to keep the content, an equal size leaves the channel object in
    // place, so pointers to it stay valid.
    p.resize(ISize(70, 70), false);
    EXPECT_EQ(p.channel(ChannelId_Red), red);
    p.resize(ISize(70, 70), true);
    EXPECT_EQ(p.channel(ChannelId_Red), red);
}

TEST(PixelPlane, ResizeKeepingContent)
{
    PixelPlane a(RGB, U16, ISize(70, 50));
    fill<std::uint16_t>(a.channelForWrite(ChannelId_Red), a.rect(), 500);
    // The last 10 x 10 block gets its own value, so a copy that stops one row or column short is
    // noticed at (69, 49).
    fill<std::uint16_t>(a.channelForWrite(ChannelId_Red), IRect(60, 40, 70, 50), 9);
    a.setProfile(profileOf("RGB "));
    // Holds the old channels, so the resize must build new ones and not enlarge them in place.
    const PixelPlane other(a);

    a.resize(ISize(150, 90), true);
    EXPECT_EQ(a.size(), ISize(150, 90));
    // 150 and 90 samples need three and two tiles of 64.
    EXPECT_EQ(a.tilesX(), 3);
    EXPECT_EQ(a.tilesY(), 2);
    EXPECT_EQ(a.channelCount(), 3);
    EXPECT_EQ(a.commonType(), U16);
    EXPECT_EQ(a.profile(), other.profile());
    const DataChannel* red = a.channel(ChannelId_Red);
    EXPECT_EQ(red->size(), ISize(150, 90));
    EXPECT_TRUE(allEqual<std::uint16_t>(red, IRect(0, 0, 60, 50), 500));
    EXPECT_EQ(sampleAt<std::uint16_t>(red, 69, 49), 9);
    // The two rectangles cover everything outside the old 70 x 50 area. Both old edges fall inside
    // a tile, so the rest of those tiles must be zero as well, not just the newly added tiles.
    EXPECT_TRUE(allEqual<std::uint16_t>(red, IRect(70, 0, 150, 90), 0));
    EXPECT_TRUE(allEqual<std::uint16_t>(red, IRect(0, 50, 150, 90), 0));

    // The plane that shared the channels before keeps them as they were.
    EXPECT_EQ(other.size(), ISize(70, 50));
    EXPECT_EQ(other.channel(ChannelId_Red)->size(), ISize(70, 50));
    EXPECT_EQ(sampleAt<std::uint16_t>(other.channel(ChannelId_Red), 69, 49), 9);

    // Shrinking keeps the overlap.
    a.resize(ISize(20, 10), true);
    // 20 x 10 lies wholly outside the block of nines, so 500 is expected throughout.
    EXPECT_TRUE(allEqual<std::uint16_t>(a.channel(ChannelId_Red), a.rect(), 500));
}

TEST(PixelPlane, ResizeWithoutContentGivesZeroChannels)
{
    PixelPlane a(RGBA, U8, ISize(30, 30));
    // Mixing the types first shows that the resize rebuilds each channel with its own type rather
    // than one type for the whole plane.
    a.setChannelType(ChannelId_Alpha, F32);
    fill<std::uint8_t>(a.channelForWrite(ChannelId_Red), a.rect(), 5);
    const PixelPlane other(a);
    // One side grows and the other shrinks. Red must be zero even in the 30 x 20 area that both
    // sizes share.
    a.resize(ISize(40, 20), false);
    EXPECT_EQ(a.channelMask(), RGBA);
    EXPECT_EQ(a.channelType(ChannelId_Alpha), F32);
    EXPECT_EQ(a.commonType(), ChannelType(0));
    EXPECT_TRUE(allEqual<std::uint8_t>(a.channel(ChannelId_Red), a.rect(), 0));
    EXPECT_EQ(a.channel(ChannelId_Red)->size(), ISize(40, 20));
    EXPECT_TRUE(allEqual<std::uint8_t>(other.channel(ChannelId_Red), other.rect(), 5));
}

// ---- identity, assignment, palette -----------------------------------------

TEST(PixelPlane, AssignmentAndSwapKeepSerials)
{
    PixelPlane a(RGB, U8, ISize(10, 10));
    PixelPlane b(channelBit(ChannelId_Gray), F32, ISize(3, 3));
    // A serial belongs to the object, not to its content: assignment and swap exchange channels
    // and sizes but leave both serials alone, while a copy-constructed plane gets a new one. Equal
    // content therefore cannot be read from serials.
    const int sa = a.serial(), sb = b.serial();
    EXPECT_NE(sa, sb);

    b = a;
    EXPECT_EQ(b.serial(), sb);
    EXPECT_EQ(b.channel(ChannelId_Red), a.channel(ChannelId_Red));
    EXPECT_EQ(b.size(), ISize(10, 10));

    PixelPlane c(a);
    EXPECT_NE(c.serial(), sa);
    EXPECT_NE(c.serial(), sb);

    PixelPlane g(channelBit(ChannelId_Gray), F32, ISize(3, 3));
    const int sg = g.serial();
    g.swap(a);
    EXPECT_EQ(g.serial(), sg);
    EXPECT_EQ(a.serial(), sa);
    EXPECT_EQ(g.channelMask(), RGB);
    EXPECT_EQ(a.channelMask(), channelBit(ChannelId_Gray));

    const DataChannel* gray = a.channel(ChannelId_Gray);
    // An assignment that released its own channels before taking those of the source would lose
    // Gray here.
    PixelPlane& self = a;
    a = self;
    a.swap(a);
    EXPECT_EQ(a.channel(ChannelId_Gray), gray);
    EXPECT_EQ(a.channelCount(), 1);

    PixelPlane moved(std::move(a));
    EXPECT_EQ(moved.channel(ChannelId_Gray), gray);
    // The source of a move is left without channels and with size 0 x 0, so it must be given
    // content before it is used as a plane again.
    EXPECT_EQ(a.channelCount(), 0);
    EXPECT_EQ(a.size(), ISize(0, 0));
}

TEST(PixelPlane, ProfileAndPaletteTravelWithCopies)
{
    const auto prof = profileOf("RGB ");
    const DataPalette::ptr_t pal(new DataPalette);
    PixelPlane a(channelBit(ChannelId_Indexed), U8, ISize(5, 5), prof);
    a.setPalette(pal);
    EXPECT_EQ(a.profile().get(), prof.get());

    const PixelPlane b(a);
    EXPECT_EQ(b.profile().get(), prof.get());
    EXPECT_EQ(b.palette().get(), pal.get());
    // The resize replaces the channels but must carry the profile and palette over by pointer.
    a.resize(ISize(9, 9), true);
    EXPECT_EQ(a.profile().get(), prof.get());
    EXPECT_EQ(a.palette().get(), pal.get());

    // Clearing the profile of a drops only a's reference; b keeps the same object.
    a.setProfile(CMM::cProfile::ptr_t());
    EXPECT_TRUE(a.profile().isNull());
    EXPECT_EQ(b.profile().get(), prof.get());
    EXPECT_EQ(prof->refCount(), 2); // the local and b
}

TEST(DataPalette, Equal)
{
    // Entries that are not set compare equal in two new palettes, so the differences below come
    // only from the fields changed here.
    DataPalette a, b;
    a.count = b.count = 3;
    a.entries[0] = b.entries[0] = 0xff102030u;
    a.entries[5] = 0x1; // beyond the count: ignored
    EXPECT_TRUE(DataPalette::equal(&a, &b));
    EXPECT_TRUE(DataPalette::equal(&a, &a));
    EXPECT_TRUE(DataPalette::equal(nullptr, nullptr));
    // Two null pointers are equal, but a palette never equals null, even though null is accepted
    // as an argument.
    EXPECT_FALSE(DataPalette::equal(&a, nullptr));
    b.smooth = true;
    EXPECT_FALSE(DataPalette::equal(&a, &b));
    b.smooth = false;
    b.entries[2] = 7;
    EXPECT_FALSE(DataPalette::equal(&a, &b));
    // Each difference is undone before the next is made, so a failure points to a single field.
    b.entries[2] = 0;
    b.count = 4;
    EXPECT_FALSE(DataPalette::equal(&a, &b));
    // A count beyond the table compares the table only.
    a.count = b.count = 100000;
    // With the larger count, entry 5 is no longer beyond the compared range, so the value that was
    // ignored above has to be reset for the tables to agree.
    a.entries[5] = 0;
    EXPECT_TRUE(DataPalette::equal(&a, &b));
}
