// Pyramid content changes and their announcements: which signal, with which
// transaction number and changed region, and what the channels hold after.

#include "pyramid/pyramid_test_util.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/RectRegion.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PyramidTest;

namespace {

// Every emission of the four signals, in order, with the changed region a
// directly connected receiver sees during it.
struct Recorder {
    struct Event {
        std::string signal;
        int transaction;
        // Copied inside the slot, because once the emission is over the pyramid's own changed
        // region is empty and could not be checked any more.
        RectRegion changed;
    };
    std::vector<Event> events;

    // The slots capture this recorder and the pyramid by reference and have no context object, so
    // they stay connected as long as the pyramid lives. A recorder must therefore keep its address
    // and outlive the last emission it can receive; the tests get this by declaring it after the
    // pyramid and never copying it.
    explicit Recorder(DataPyramid& p)
    {
        // Builds one slot per signal with the signal's name bound to it. Keeping the bare pointer
        // is enough because hook is called with string literals.
        auto hook = [this, &p](const char* name) {
            return [this, &p, name](int t) { events.push_back({name, t, p.changedRegion()}); };
        };
        // Connecting to a plain functor makes a direct call in the emitting thread, so events fill
        // up in emission order and changedRegion() is read while the signal is still being
        // delivered.
        QObject::connect(&p, &DataPyramid::Recreated, hook("Recreated"));
        QObject::connect(&p, &DataPyramid::Updated, hook("Updated"));
        QObject::connect(&p, &DataPyramid::PaletteChanged, hook("PaletteChanged"));
        QObject::connect(&p, &DataPyramid::ProfileChanged, hook("ProfileChanged"));
    }
    // Comparing this whole list with the expected names checks kind, number and order at once: a
    // surplus signal fails a test just as a missing one does.
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const Event& e : events)
            n.push_back(e.signal);
        return n;
    }
    void clear() { events.clear(); }
};

using Names = std::vector<std::string>;

// A pyramid of the plane whose base level is read (so level 0's dirty region
// is empty) and whose construction-time change has been announced.
void settle(DataPyramid& p)
{
    // The ids are filtered through the channel set, so absent channels are not asked for. The
    // reads matter because a level 0 that was never read counts as dirty throughout, and
    // assignPlane would then announce the whole image whatever really differs.
    for (int id = 1; id < 17; ++id)
        if (p.channelSet() & channelBit(id))
            p.channel(ChannelId(id));
    // Runs after the reads and empties the changed region. A recorder attached afterwards sees
    // nothing of the construction, just the change under test.
    p.emitUpdated();
}

} // namespace

// ---------------------------------------------------------------------------
// emitUpdated and setProfile

TEST(PyramidAnnounce, EmitUpdatedAnnouncesTheChangedRegionOnce)
{
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(200, 100));
    Recorder rec(p);
    // A second, independent observer of the same signal. It checks that the number the recorder
    // stored is the argument the signal really carried.
    QSignalSpy spy(&p, &DataPyramid::Updated);
    p.emitUpdated(); // construction put the whole image into the changed region
    ASSERT_EQ(rec.names(), Names{"Updated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 200, 100)})));
    EXPECT_NE(rec.events[0].transaction, 0);
    EXPECT_EQ(spy.at(0).at(0).toInt(), rec.events[0].transaction);
    EXPECT_TRUE(p.changedRegion().isEmpty());
    // The changed region is empty now, so this call emits nothing and the count stays at 1.
    p.emitUpdated();
    EXPECT_EQ(rec.events.size(), 1u);

    // Changed regions grow to whole 64-pixel tiles, clipped to the image. The single pixel (70,
    // 70) lies in tile column 1, row 1, which spans 64 to 128 both ways; the image is 100 high, so
    // (64, 64)-(128, 100) is announced.
    p.level(0).invalidate(IRect(70, 70, 71, 71));
    p.emitUpdated();
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_TRUE(sameRegion(rec.events[1].changed, regionOf({IRect(64, 64, 128, 100)})));
    // The expected number is derived from the first announcement, so this also shows that the
    // silent emitUpdated in between used up no transaction number.
    EXPECT_EQ(rec.events[1].transaction, DataPyramid::transactionAfter(rec.events[0].transaction));
}

TEST(PyramidAnnounce, SetProfile)
{
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(10, 10));
    settle(p);
    Recorder rec(p);
    // The pyramid was built without a profile, so null is what it already holds and nothing is
    // announced.
    p.setProfile(ProfilePtr());
    EXPECT_TRUE(rec.events.empty());
    ProfilePtr prof(new CMM::cProfile());
    // Leaves a content change pending. The ProfileChanged that follows has to consume it: no
    // separate Updated appears, and the changed region is empty afterwards.
    p.level(0).invalidate(IRect(0, 0, 1, 1));
    p.setProfile(prof);
    EXPECT_EQ(rec.names(), Names{"ProfileChanged"});
    EXPECT_EQ(p.profile().get(), prof.get());
    EXPECT_TRUE(p.changedRegion().isEmpty());
    // Setting the profile it already holds is no change, so the count stays at 1.
    p.setProfile(prof);
    EXPECT_EQ(rec.events.size(), 1u);
}

// ---------------------------------------------------------------------------
// assignPlane

TEST(PyramidAssignPlane, SameStructureAnnouncesOnlyWhatDiffers)
{
    const Image8 a = noise(300, 200, 1);
    PixelPlane plane = makePlane({{ChannelId_Red, a}, {ChannelId_Green, noise(300, 200, 2)}});
    DataPyramid p(plane);
    // settle is not called here, so level 0 is still unread when the first assignPlane runs.
    Recorder rec(p);

    // Level 0 never read: its dirty region (everything) is announced.
    p.assignPlane(plane);
    ASSERT_EQ(rec.names(), Names{"Updated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 300, 200)})));

    // Read, then the same plane again: no differing tile, nothing emitted.
    p.channel(ChannelId_Red);
    rec.clear();
    p.assignPlane(plane);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(p.changedRegion().isEmpty());

    // One tile of one channel written in a copy of the plane.
    PixelPlane edited(plane);
    const uint8_t v = 7;
    // The rectangle lies within tile column 2 (128 to 192) and row 1 (64 to 128). That one tile is
    // the whole announced region, although the pyramid takes over the complete channels.
    fillRect(*edited.channelForWrite(ChannelId_Green), IRect(130, 70, 140, 80), &v);
    p.assignPlane(edited);
    ASSERT_EQ(rec.names(), Names{"Updated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(128, 64, 192, 128)})));
    // These compare channel addresses, not samples: after the assignment the pyramid holds the
    // very channel objects of the planes.
    EXPECT_EQ(p.channel(ChannelId_Green), edited.channel(ChannelId_Green));
    EXPECT_EQ(p.channel(ChannelId_Red), plane.channel(ChannelId_Red));
    Image8 expect = read(*edited.channel(ChannelId_Green));
    // Level 1 must be derived again from the new level 0. A reduction kept from before the edit
    // would differ inside the changed tile.
    EXPECT_EQ(readLevel(p, 1, ChannelId_Green), halve(expect));
}

TEST(PyramidAssignPlane, OtherStructureRebuilds)
{
    DataPalette::ptr_t pal(new DataPalette());
    struct Case {
        const char* what;
        PixelPlane plane;
    };
    // Each case departs from the 100 x 100, 8-bit, Red and Green pyramid built in the loop. The
    // first three change one property each; the palette case also changes the channel set, since
    // its plane holds the Indexed channel.
    std::vector<Case> cases;
    cases.push_back({"size", PixelPlane(channelBit(ChannelId_Red) | channelBit(ChannelId_Green), ChannelType_UInt8,
                                        ISize(101, 100))});
    cases.push_back({"channel set", PixelPlane(channelBit(ChannelId_Red) | channelBit(ChannelId_Blue),
                                               ChannelType_UInt8, ISize(100, 100))});
    cases.push_back({"type", PixelPlane(channelBit(ChannelId_Red) | channelBit(ChannelId_Green),
                                        ChannelType_UInt16, ISize(100, 100))});
    PixelPlane indexed(channelBit(ChannelId_Indexed), ChannelType_UInt8, ISize(100, 100));
    indexed.setPalette(pal);
    cases.push_back({"palette", indexed});

    for (const Case& c : cases) {
        // A new settled pyramid for every case, so that no case starts from the structure the
        // previous one left behind.
        DataPyramid p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green), ChannelType_UInt8, ISize(100, 100));
        settle(p);
        Recorder rec(p);
        p.assignPlane(c.plane);
        // A structural change is announced by Recreated alone, even though profile, palette or
        // content may differ at the same time. Its region is the new plane's whole rectangle, not
        // the old one's.
        ASSERT_EQ(rec.names(), Names{"Recreated"}) << c.what;
        EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({c.plane.rect()}))) << c.what;
        EXPECT_EQ(p.size(), c.plane.size()) << c.what;
        EXPECT_EQ(p.channelSet(), c.plane.channelMask(0x3fffe)) << c.what;
        EXPECT_EQ(p.channelType(), c.plane.commonType()) << c.what;
        EXPECT_EQ(bool(p.palette()), bool(c.plane.palette())) << c.what;
        EXPECT_TRUE(p.changedRegion().isEmpty()) << c.what;
    }

    // A default-constructed pyramid has no structure to match, so the first assignment takes the
    // same rebuilding path. The plane is 101 x 100, which gives the full size and one halved
    // level.
    DataPyramid empty;
    Recorder rec(empty);
    empty.assignPlane(cases[0].plane);
    EXPECT_EQ(rec.names(), Names{"Recreated"});
    EXPECT_EQ(empty.levelCount(), 2);
}

TEST(PyramidAssignPlane, ProfileChangeIsAnnouncedInsteadOfUpdated)
{
    const Image8 a = noise(100, 100, 3);
    DataPyramid p(makePlane({{ChannelId_Gray, a}}));
    settle(p);
    Recorder rec(p);
    ProfilePtr prof(new CMM::cProfile());
    // Content and profile both change in one assignment. Receivers get a single signal for the
    // two, so whoever handles ProfileChanged must also treat its changed region as new content.
    const Image8 b = noise(100, 100, 4);
    p.assignPlane(makePlane({{ChannelId_Gray, b}}, prof));
    ASSERT_EQ(rec.names(), Names{"ProfileChanged"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 100, 100)})));
    EXPECT_EQ(p.profile().get(), prof.get());
    // Both levels are checked because no Updated was sent: the new samples have to arrive at level
    // 0 and in the reduction all the same.
    EXPECT_EQ(readLevel(p, 0, ChannelId_Gray), b);
    EXPECT_EQ(readLevel(p, 1, ChannelId_Gray), halve(b));
}

TEST(PyramidAssignPlane, PalettesCompareByValue)
{
    DataPalette::ptr_t p1(new DataPalette());
    p1->count = 3;
    p1->entries[0] = 0xff000000u;
    p1->entries[1] = 0xffff0000u;
    p1->entries[2] = 0xff00ff00u;
    // Separate objects with equal contents, so a comparison of palette pointers would wrongly see
    // a change between p1 and p2. In p3 one used entry differs.
    DataPalette::ptr_t p2(new DataPalette(*p1)); // equal, another object
    DataPalette::ptr_t p3(new DataPalette(*p1));
    p3->entries[2] = 0xff0000ffu;

    DataPyramid p(p1, ISize(100, 100), ProfilePtr());
    settle(p);
    Recorder rec(p);

    PixelPlane plane(channelBit(ChannelId_Indexed), ChannelType_UInt8, ISize(100, 100));
    plane.setPalette(p2);
    const uint8_t one = 1;
    // The edited block makes tile (0, 0) differ from the pyramid's zeros, which accounts for the
    // Updated. The equal palette adds no signal of its own.
    fillRect(*plane.channelForWrite(ChannelId_Indexed), IRect(0, 0, 10, 10), &one);
    p.assignPlane(plane);
    ASSERT_EQ(rec.names(), Names{"Updated"});
    // With equal palettes the pyramid keeps its own object instead of adopting the plane's; p3
    // below, which differs, is adopted.
    EXPECT_EQ(p.palette().get(), p1.get());

    // Same data, equal palette, level 0 read since: nothing at all.
    p.channel(ChannelId_Indexed);
    rec.clear();
    p.assignPlane(plane);
    EXPECT_TRUE(rec.events.empty());

    // Another table: PaletteChanged instead of Updated, and taken over.
    rec.clear();
    plane.setPalette(p3);
    // A data change together with the palette change, to show that both are reported by the one
    // PaletteChanged and leave nothing pending.
    fillRect(*plane.channelForWrite(ChannelId_Indexed), IRect(90, 90, 100, 100), &one);
    p.assignPlane(plane);
    ASSERT_EQ(rec.names(), Names{"PaletteChanged"});
    EXPECT_EQ(p.palette().get(), p3.get());
    EXPECT_TRUE(p.changedRegion().isEmpty());

    // The smooth flag counts too.
    rec.clear();
    // A copy of p3 in which the flag is the one difference, and the plane's data is unchanged, so
    // the signal can come from the flag alone.
    DataPalette::ptr_t p4(new DataPalette(*p3));
    p4->smooth = true;
    plane.setPalette(p4);
    p.assignPlane(plane);
    EXPECT_EQ(rec.names(), Names{"PaletteChanged"});
}

// ---------------------------------------------------------------------------
// assign

TEST(PyramidAssign, SharesTheOtherPyramidsChannels)
{
    const Image8 a = noise(200, 200, 5), b = noise(200, 200, 6);
    DataPyramid p(makePlane({{ChannelId_Gray, a}}));
    DataPyramid q(makePlane({{ChannelId_Gray, b}}));
    settle(p);
    settle(q);
    // Builds p's reduced levels from its old content. Without this read the later check of level 2
    // could pass merely because that level had never been computed.
    readLevel(p, 2, ChannelId_Gray);
    Recorder rec(p);
    p.assign(q);
    ASSERT_EQ(rec.names(), Names{"Updated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 200, 200)})));
    // Same address: the two pyramids share one channel object until one of them writes.
    EXPECT_EQ(p.channel(ChannelId_Gray), q.channel(ChannelId_Gray));
    EXPECT_EQ(readLevel(p, 2, ChannelId_Gray), halve(halve(b)));

    // Nothing differs now.
    rec.clear();
    // The channels are shared by now, so no tile can differ. Assigning a pyramid to itself must be
    // just as quiet.
    p.assign(q);
    EXPECT_TRUE(rec.events.empty());
    p.assign(p);
    EXPECT_TRUE(rec.events.empty());

    // Writing one pyramid leaves the other alone.
    const uint8_t v = 3;
    // channelForWrite has to detach p's channel first, because q still refers to it; otherwise the
    // value 3 would show up in q as well.
    fillRect(*p.channelForWrite(ChannelId_Gray), IRect(0, 0, 5, 5), &v);
    EXPECT_EQ(readLevel(q, 0, ChannelId_Gray), b);
}

TEST(PyramidAssign, DifferentProfilesGiveProfileChangedOnly)
{
    DataPyramid p(makePlane({{ChannelId_Gray, noise(100, 100, 7)}}));
    ProfilePtr prof(new CMM::cProfile());
    // The contents differ as well as the profiles, yet the profile signal is the only one.
    DataPyramid q(makePlane({{ChannelId_Gray, noise(100, 100, 8)}}, prof));
    settle(p);
    Recorder rec(p);
    p.assign(q);
    EXPECT_EQ(rec.names(), Names{"ProfileChanged"});
    EXPECT_EQ(p.profile().get(), prof.get());
}

TEST(PyramidAssign, OtherStructureCopiesAndRecreates)
{
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(100, 100));
    DataPyramid q(channelBit(ChannelId_Gray), ChannelType_UInt16, ISize(100, 100));
    Recorder rec(p);
    // The sample type differs, so channels cannot be shared tile by tile and the pyramid is
    // rebuilt. p was not settled either, but its pending construction change causes no extra
    // Updated.
    p.assign(q);
    EXPECT_EQ(rec.names(), Names{"Recreated"});
    EXPECT_EQ(p.channelType(), ChannelType_UInt16);
}

TEST(PyramidAssign, FromAPyramidWithAnotherBaseLevelTakesItsPreview)
{
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(256, 256));
    settle(p);
    DataPyramid q(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(256, 256));
    q.setBaseLevel(2, false);
    const Image8 small = noise(64, 64, 9);
    // With base level 2, q's writable channel is the 256 x 256 image halved twice, hence the 64 x
    // 64 noise.
    write(*q.channelForWrite(ChannelId_Gray), small);

    Recorder rec(p);
    p.assign(q);
    ASSERT_EQ(rec.names(), Names{"Updated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 256, 256)})));
    // p keeps its own base level and fills level 0 by enlarging q's preview: each preview sample
    // covers a 4 x 4 block, so pixel (9, 6) must equal preview sample (2, 1).
    EXPECT_EQ(p.baseLevel(), 0);
    const Image8 l0 = readLevel(p, 0, ChannelId_Gray);
    // Steps of 5 and 3 share no factor with the block size 4, so all positions within a block are
    // visited without testing every pixel.
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 3)
            ASSERT_EQ(l0.at(x, y), small.at(x / 4, y / 4));
}

// ---------------------------------------------------------------------------
// shareChannelsFrom and setChannel

TEST(PyramidShare, ReceiversMayReadChannelsDuringTheAnnouncement)
{
    const Image8 a = noise(150, 150, 10);
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(150, 150));
    settle(p);
    PixelPlane plane = makePlane({{ChannelId_Gray, a}});
    Image8 seenPyramid, seenPlane;
    // Connected ahead of the recorder and run in the middle of shareChannelsFrom. The new channel
    // must be in place before the signal goes out, and the plane's own channel must still be
    // readable at that moment.
    QObject::connect(&p, &DataPyramid::Updated, [&](int) {
        seenPyramid = read(*p.channel(ChannelId_Gray));
        seenPlane = read(*plane.channel(ChannelId_Gray));
    });
    Recorder rec(p);
    // The caller states what changed; it is not found by comparison. The noise differs from the
    // old zeros nearly everywhere, but the given 10 x 10 rectangle is announced, widened to its 64
    // x 64 tile.
    p.shareChannelsFrom(plane, regionOf({IRect(0, 0, 10, 10)}));
    ASSERT_EQ(rec.names(), Names{"Updated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 64, 64)})));
    EXPECT_EQ(seenPyramid, a);
    EXPECT_EQ(seenPlane, a);
}

TEST(PyramidShare, ChannelsThatDoNotFitAreKept)
{
    DataPyramid p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green), ChannelType_UInt8, ISize(100, 100));
    settle(p);
    // The address is kept so that the later checks can tell that Green is still the same object,
    // not just an equal one.
    const DataChannel* green = p.channel(ChannelId_Green);
    // The plane has no Green, so sharing replaces Red and must leave Green where it is.
    PixelPlane plane(channelBit(ChannelId_Red), ChannelType_UInt8, ISize(100, 100));
    p.shareChannelsFrom(plane, regionOf({IRect(0, 0, 100, 100)}));
    EXPECT_EQ(p.channel(ChannelId_Red), plane.channel(ChannelId_Red));
    EXPECT_EQ(p.channel(ChannelId_Green), green);

    // setChannel: wrong size, absent id, id out of range: nothing happens.
    Recorder rec(p);
    p.setChannel(ChannelId_Green, DataChannel(ISize(50, 50), ChannelType_UInt8), regionOf({IRect(0, 0, 5, 5)}));
    p.setChannel(ChannelId_Blue, DataChannel(ISize(100, 100), ChannelType_UInt8), regionOf({IRect(0, 0, 5, 5)}));
    p.setChannel(ChannelId(20), DataChannel(ISize(100, 100), ChannelType_UInt8), regionOf({IRect(0, 0, 5, 5)}));
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(p.channel(ChannelId_Green), green);
    EXPECT_FALSE(p.level(0).hasChannel(ChannelId_Blue));

    DataChannel fresh(ISize(100, 100), ChannelType_UInt8);
    p.setChannel(ChannelId_Green, fresh, regionOf({IRect(0, 0, 5, 5)}));
    ASSERT_EQ(rec.names(), Names{"Updated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 64, 64)})));
    // The channel object itself is copied while its tiles are shared: the addresses of the
    // channels differ, the tile pointers agree. Index 3 is the last of the 2 x 2 tiles and lies
    // outside the announced region, which limits the announcement and not what is taken over.
    EXPECT_NE(p.channel(ChannelId_Green), &fresh);
    EXPECT_EQ(p.channel(ChannelId_Green)->tileAt(3), fresh.tileAt(3));
}

// ---------------------------------------------------------------------------
// Copies and fills

TEST(PyramidCopies, CopyChannelRegionThenEmitUpdated)
{
    const Image8 src = noise(200, 200, 11);
    DataChannel ch(ISize(200, 200), ChannelType_UInt8);
    write(ch, src);
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(200, 200));
    settle(p);
    Recorder rec(p);

    const RectRegion region = regionOf({IRect(0, 0, 20, 20), IRect(100, 100, 130, 110)});
    // The region is given in source coordinates and moved by the offset. (0, 0)-(20, 20) lands at
    // x 10 to 30, and (100, 100)-(130, 110) at x 110 to 140. The copy marks the change but leaves
    // the announcement to a later emitUpdated.
    p.copyChannelRegion(ch, ChannelId_Gray, region, IPoint(10, 0));
    EXPECT_TRUE(rec.events.empty());
    const Image8 got = read(*p.channel(ChannelId_Gray));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = (x >= 10 && x < 30 && y < 20) || (x >= 110 && x < 140 && y >= 100 && y < 110);
            ASSERT_EQ(got.at(x, y), inside ? src.at(x - 10, y) : 0) << x << ", " << y;
        }

    p.emitUpdated();
    ASSERT_EQ(rec.names(), Names{"Updated"});
    // The second destination runs from x = 110 to 140 and so crosses the tile border at 128.
    // Columns 1 and 2 of row 1 both count as changed, which gives (64, 64)-(192, 128).
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 64, 64), IRect(64, 64, 192, 128)})));
    EXPECT_EQ(readLevel(p, 1, ChannelId_Gray), halve(got));
}

TEST(PyramidCopies, CopyChannelFromTheWholeChannelAnnouncesOnlyTheRectangle)
{
    DataPyramid p(channelBit(ChannelId_Gray), ChannelType_UInt8, ISize(200, 200));
    settle(p);
    PixelPlane working(p); // a working copy of the pyramid's channel
    const uint8_t v = 50;
    // Detaches the working copy's channel and changes a single tile; the remaining tiles are still
    // those of the pyramid.
    fillRect(*working.channelForWrite(ChannelId_Gray), IRect(70, 70, 80, 80), &v);
    const DataChannel& ch = *working.channel(ChannelId_Gray);

    Recorder rec(p);
    // The source has the pyramid's size and the rectangle goes back to its own position. In that
    // case the source's tiles are taken over and the change is announced at once, without
    // emitUpdated.
    p.copyChannelFrom(ch, ChannelId_Gray, IRect(70, 70, 80, 80), IPoint(70, 70));
    ASSERT_EQ(rec.names(), Names{"Updated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(64, 64, 128, 128)})));
    // The pyramid's channel now shares the source's tiles.
    for (int t = 0; t < ch.tileCount(); ++t)
        EXPECT_EQ(p.channel(ChannelId_Gray)->tileAt(t), ch.tileAt(t)) << t;

    // A rectangle elsewhere: copied, nothing emitted.
    rec.clear();
    DataChannel other(ISize(30, 30), ChannelType_UInt8);
    fillRect(other, IRect(0, 0, 30, 30), &v);
    // From x = 190 the 30 columns reach past the right edge, so 10 of them are written. They lie
    // on both sides of the tile border at 192, hence the pending region from 128 to 200.
    p.copyChannelFrom(other, ChannelId_Gray, IRect(0, 0, 30, 30), IPoint(190, 0));
    EXPECT_TRUE(rec.events.empty());
    const Image8 got = read(*p.channel(ChannelId_Gray));
    EXPECT_EQ(got.at(190, 0), v);
    EXPECT_EQ(got.at(199, 29), v);
    EXPECT_EQ(got.at(189, 0), 0);
    EXPECT_EQ(got.at(199, 30), 0);
    EXPECT_TRUE(sameRegion(p.changedRegion(), regionOf({IRect(128, 0, 200, 64)})));
}

TEST(PyramidCopies, CopyFromPlane)
{
    const Image8 a = noise(120, 90, 12);
    PixelPlane plane = makePlane({{ChannelId_Red, a}, {ChannelId_Green, noise(120, 90, 13)}});
    DataPyramid p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green), ChannelType_UInt8, ISize(120, 90));
    settle(p);
    Recorder rec(p);

    // Whole plane: shared, announced.
    p.copyFrom(plane, channelBit(ChannelId_Red) | channelBit(ChannelId_Green), plane.rect(), IPoint(0, 0));
    EXPECT_EQ(rec.names(), Names{"Updated"});
    EXPECT_EQ(p.channel(ChannelId_Red), plane.channel(ChannelId_Red));

    // A rectangle of Red only, moved: copied, not announced.
    DataPyramid q(channelBit(ChannelId_Red) | channelBit(ChannelId_Green), ChannelType_UInt8, ISize(120, 90));
    settle(q);
    Recorder recQ(q);
    // The moved rectangle would cover (100, 80)-(130, 100) and is cut to the 120 x 90 image.
    // Destination (100, 80) reads source (10, 10), which gives the differences of 90 and 70 used
    // in the loop.
    q.copyFrom(plane, channelBit(ChannelId_Red), IRect(10, 10, 40, 30), IPoint(100, 80));
    EXPECT_TRUE(recQ.events.empty());
    const Image8 red = read(*q.channel(ChannelId_Red));
    for (int y = 80; y < 90; ++y)
        for (int x = 100; x < 120; ++x)
            ASSERT_EQ(red.at(x, y), a.at(x - 90, y - 70));
    EXPECT_EQ(red.at(99, 80), 0);
    // The mask names Red alone, so Green keeps its zeros although the plane has noise to offer for
    // it.
    EXPECT_EQ(read(*q.channel(ChannelId_Green)), Image8(120, 90, 0));
    EXPECT_TRUE(sameRegion(q.changedRegion(), regionOf({IRect(64, 64, 120, 90)})));
}

TEST(PyramidCopies, CopyChannelRegionFromReadsAtTheOffset)
{
    const Image8 src = noise(50, 50, 14);
    DataChannel ch(ISize(50, 50), ChannelType_UInt8);
    write(ch, src);
    DataPyramid p(channelBit(ChannelId_Alpha), ChannelType_UInt8, ISize(100, 100));
    settle(p);
    // Destination (60, 60)-(100, 100) reads the channel at (40, 40)-(80, 80),
    // of which (40, 40)-(50, 50) exists.
    p.copyChannelRegionFrom(regionOf({IRect(60, 60, 100, 100)}), ch, ChannelId_Alpha, IPoint(20, 20));
    const Image8 got = read(*p.channel(ChannelId_Alpha));
    // The loop starts five pixels before the region, so a copy placed too far up or left is
    // noticed too. Region pixels without a source sample keep their zeros.
    for (int y = 55; y < 100; ++y)
        for (int x = 55; x < 100; ++x) {
            const bool inside = x >= 60 && x < 70 && y >= 60 && y < 70;
            ASSERT_EQ(got.at(x, y), inside ? src.at(x - 20, y - 20) : 0) << x << ", " << y;
        }
}

TEST(PyramidCopies, FillRegionConvertsTheSample)
{
    DataPyramid p(channelBit(ChannelId_Gray) | channelBit(ChannelId_Alpha), ChannelType_UInt16, ISize(100, 100));
    settle(p);
    Recorder rec(p);

    const uint8_t pixel[3] = {200, 0, 255};
    PixelFormat f;
    f.append(ChannelId_Gray, ChannelType_UInt8);
    f.append(ChannelId_None, ChannelType_UInt8);
    f.append(ChannelId_Mask, ChannelType_UInt8); // absent: skipped
    // An empty region must not mark anything as changed.
    p.fillRegion(RectRegion(), pixel, f);
    EXPECT_TRUE(p.changedRegion().isEmpty());

    // Cut to (90, 90)-(100, 100) by the image, then widened to the last tile. Like the region
    // copies, a fill does not emit.
    p.fillRegion(regionOf({IRect(90, 90, 200, 200)}), pixel, f);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(sameRegion(p.changedRegion(), regionOf({IRect(64, 64, 100, 100)})));
    const DataChannel* gray = p.channel(ChannelId_Gray);
    // Each variable starts with a value other than the expected one, so a read that delivers
    // nothing cannot pass.
    uint16_t inside = 0, outside = 1;
    getData(*gray, IRect(95, 95, 96, 96), &inside, 2);
    getData(*gray, IRect(89, 95, 90, 96), &outside, 2);
    // Conversion from 8 to 16 bits maps 255 to 65535, a factor of 257: 200 x 257 = 51400.
    EXPECT_EQ(inside, 51400);
    EXPECT_EQ(outside, 0);

    // A null pixel fills zeros; a same-type entry is taken as it is.
    PixelFormat g;
    g.append(ChannelId_Alpha, ChannelType_UInt16);
    const uint16_t a = 1234;
    p.fillRegion(regionOf({IRect(0, 0, 10, 10)}), &a, g);
    // The format is still needed with a null pixel, since it names the channels to clear. This
    // clears Gray, where the earlier fill had left 51400.
    p.fillRegion(regionOf({IRect(95, 95, 100, 100)}), nullptr, f);
    uint16_t alpha = 0;
    getData(*p.channel(ChannelId_Alpha), IRect(5, 5, 6, 6), &alpha, 2);
    EXPECT_EQ(alpha, 1234);
    getData(*gray, IRect(95, 95, 96, 96), &inside, 2);
    EXPECT_EQ(inside, 0);
}

TEST(PyramidCopies, LevelCopyRegionFrom)
{
    const Image8 a = noise(40, 40, 15);
    PixelPlane plane = makePlane({{ChannelId_Red, a}, {ChannelId_Blue, a}});
    DataPyramid p(channelBit(ChannelId_Red) | channelBit(ChannelId_Green), ChannelType_UInt8, ISize(100, 100));
    settle(p);
    // Just the channels present on both sides are copied: Blue has no place in the pyramid and
    // Green no source in the plane. The 40 x 40 block placed at (80, 80) is cut to 20 x 20, so its
    // last sample is (19, 19).
    p.level(0).copyRegionFrom(plane, 0xffff, regionOf({IRect(0, 0, 40, 40)}), IPoint(80, 80));
    const Image8 red = read(*p.channel(ChannelId_Red));
    EXPECT_EQ(red.at(80, 80), a.at(0, 0));
    EXPECT_EQ(red.at(99, 99), a.at(19, 19));
    EXPECT_EQ(red.at(79, 80), 0);
    EXPECT_EQ(read(*p.channel(ChannelId_Green)), Image8(100, 100, 0));
    EXPECT_TRUE(sameRegion(p.changedRegion(), regionOf({IRect(64, 64, 100, 100)})));
}

TEST(PyramidCopies, ChannelCopyFromPyramidKeepsAlignmentWhenTheSourceIsClipped)
{
    const Image8 a = noise(100, 100, 16);
    DataPyramid p(makePlane({{ChannelId_Gray, a}}));
    DataChannel out(ISize(60, 60), ChannelType_UInt8);
    // A mark other than zero tells untouched columns apart from columns cleared by mistake.
    const uint8_t mark = 1;
    fillRect(out, IRect(0, 0, 60, 60), &mark);

    // Source starts 10 pixels left of the image: those 10 columns of the
    // destination stay as they were.
    out.copyFromPyramid(p, ChannelId_Gray, IRect(-10, 20, 50, 80), IPoint(0, 0));
    const Image8 got = read(out);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(got.at(x, y), x < 10 ? mark : a.at(x - 10, y + 20)) << x << ", " << y;

    // Absent channel, id out of range: nothing.
    out.copyFromPyramid(p, ChannelId_Alpha, IRect(0, 0, 60, 60), IPoint(0, 0));
    out.copyFromPyramid(p, ChannelId(30), IRect(0, 0, 60, 60), IPoint(0, 0));
    EXPECT_EQ(read(out), got);
}

// ---------------------------------------------------------------------------
// resize

TEST(PyramidResize, RebuildsWithoutContent)
{
    ProfilePtr prof(new CMM::cProfile());
    DataPyramid empty;
    empty.setProfile(prof);
    Recorder recE(empty);
    // With no channels to go by, resize sets up a single 8-bit Alpha channel. The profile set
    // beforehand survives the rebuild.
    empty.resize(ISize(90, 70));
    EXPECT_EQ(recE.names(), Names{"Recreated"});
    EXPECT_EQ(empty.channelSet(), channelBit(ChannelId_Alpha));
    EXPECT_EQ(empty.channelType(), ChannelType_UInt8);
    EXPECT_EQ(empty.size(), ISize(90, 70));
    EXPECT_EQ(empty.profile().get(), prof.get());

    DataPyramid p(makePlane({{ChannelId_Red, noise(100, 100, 17)}, {ChannelId_Blue, noise(100, 100, 18)}}, prof));
    settle(p);
    Recorder rec(p);
    // The size it already has: no rebuild, and the content stays.
    p.resize(ISize(100, 100));
    EXPECT_TRUE(rec.events.empty());
    p.resize(ISize(300, 50));
    ASSERT_EQ(rec.names(), Names{"Recreated"});
    EXPECT_TRUE(sameRegion(rec.events[0].changed, regionOf({IRect(0, 0, 300, 50)})));
    EXPECT_EQ(p.size(), ISize(300, 50));
    // The widths are 300, 150, 75 and the half of that, so four levels.
    EXPECT_EQ(p.levelCount(), 4);
    EXPECT_EQ(p.channelSet(), channelBit(ChannelId_Red) | channelBit(ChannelId_Blue));
    EXPECT_EQ(p.profile().get(), prof.get());
    // Structure and profile are carried over, samples are not: the noise is gone and the channel
    // reads as zeros.
    EXPECT_EQ(read(*p.channel(ChannelId_Red)), Image8(300, 50, 0));

    DataPalette::ptr_t pal(new DataPalette());
    DataPyramid indexed(pal, ISize(10, 10), prof);
    // For an indexed pyramid the rebuild has to hand on the palette object as well, or the indices
    // would lose their meaning.
    indexed.resize(ISize(20, 20));
    EXPECT_EQ(indexed.palette().get(), pal.get());
    EXPECT_FALSE(indexed.smoothReduction());
    EXPECT_EQ(indexed.channelSet(), channelBit(ChannelId_Indexed));
}
