/*
 * Checks how a pixel format lays out its channels: the entries in order, byte offsets as running
 * sums of element sizes, a common type, and a reverse index from channel id to entry position. The
 * tests build formats through constructors, append, remove, clear and the padding calls, then
 * compare the result with an Expect value in expectLayout. A CriticalCapture has to be alive
 * before the call whose message is to be counted, and its count grows over the whole test.
 */
#include "datastorage/base/pixel/PixelFormat.h"

#include "DataStorageTestSupport.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

// Captures the critical messages of the storage library while alive.
class CriticalCapture : public CriticalLog {
public:
    CriticalCapture()
        : CriticalLog("lib.ds")
    {
    }
    QStringList messages() const { return texts(); }
};

// offsets[i] is the byte at which entry i starts, so it equals the sum of the sizes of the entries
// before it.
struct Expect {
    std::vector<PixelFormat::Entry> entries;
    std::vector<int> offsets;
    int bytesPerPixel;
    // Negative for the built-in types (U8 is -1, U16 -2, F32 -3), the byte size for a user type,
    // and 0 when the types differ or there are no entries.
    int commonType;
};

// Checks entries, offsets, size, common type and (unless told otherwise) that
// the reverse index points at the first entry of every id and nowhere else.
void expectLayout(const PixelFormat& f, const Expect& e, bool checkIndex = true)
{
    // A fatal check returns from this helper, which keeps the loop from indexing past the end of
    // the expected vectors.
    ASSERT_EQ(f.count(), int(e.entries.size()));
    for (int i = 0; i < f.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(int(f.entry(i).id), int(e.entries[size_t(i)].id));
        EXPECT_EQ(int(f.entry(i).type), int(e.entries[size_t(i)].type));
        EXPECT_EQ(f.offset(i), e.offsets[size_t(i)]);
    }
    EXPECT_EQ(f.bytesPerPixel(), e.bytesPerPixel);
    EXPECT_EQ(int(f.commonType()), e.commonType);
    if (!checkIndex)
        return;
    // Runs over the whole id range rather than the entries, so that a leftover index for an absent
    // id is found as well.
    for (int id = 0; id < PixelFormat::MaxChannelIds; ++id) {
        int first = -1;
        for (int i = 0; i < f.count() && first < 0; ++i)
            if (int(f.entry(i).id) == id)
                first = i;
        EXPECT_EQ(f.indexOf(id), first) << "id " << id;
    }
}

// Id 0 makes a padding entry, and id -1 ends a list, where the type given with it has no effect.
PixelFormat::Entry E(int id, ChannelType t) { return {ChannelId(id), t}; }

} // namespace

TEST(PixelFormat, Constructors)
{
    // Sizes 1, 4 and 8 put the entries at 0, 1 and 5 and end at 13. Padding built this way is
    // found by indexOf(0).
    const PixelFormat::Entry mixed[] = {E(2, U8), E(9, F32), E(0, F64), E(-1, U8)};
    // Both entries with id 4 take up space, giving 12 bytes for three floats, but the index names
    // entry 0.
    const int idsWithRepeat[] = {4, 3, 4, -1};
    struct Case {
        const char* name;
        PixelFormat f;
        Expect e;
    };
    // A mask yields entries from the lowest bit up: 0x201c has bits 2, 3, 4 and 13. Lists keep
    // their own order instead, as with Alpha before Gray.
    const Case cases[] = {
        {"default", PixelFormat(), {{}, {}, 0, 0}},
        {"mask 0", PixelFormat(0u, U8), {{}, {}, 0, 0}},
        {"mask RGBA u16", PixelFormat(0x201cu, U16),
         {{E(2, U16), E(3, U16), E(4, U16), E(13, U16)}, {0, 2, 4, 6}, 8, -2}},
        {"entry list with mixed types and padding", PixelFormat(mixed),
         {{E(2, U8), E(9, F32), E(0, F64)}, {0, 1, 5}, 13, 0}},
        {"null entry list", PixelFormat(static_cast<const PixelFormat::Entry*>(nullptr)), {{}, {}, 0, 0}},
        {"id list with a repeated id keeps the first", PixelFormat(idsWithRepeat, F32),
         {{E(4, F32), E(3, F32), E(4, F32)}, {0, 4, 8}, 12, -3}},
        {"initializer list in list order", PixelFormat({ChannelId_Alpha, ChannelId_Gray}, U8),
         {{E(13, U8), E(1, U8)}, {0, 1}, 2, -1}},
        {"user type of 3 bytes", PixelFormat(0x6u, ChannelType(3)), {{E(1, ChannelType(3)), E(2, ChannelType(3))}, {0, 3}, 6, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectLayout(c.f, c.e);
    }
}

TEST(PixelFormat, LongListsKeepTheFirstSixteen)
{
    // Twenty ids are four more than fit, and the terminator lies behind them, so reading has to
    // stop at the limit and not at -1.
    std::vector<int> ids;
    std::vector<PixelFormat::Entry> entries;
    for (int id = 1; id <= 20; ++id) {
        ids.push_back(id);
        entries.push_back(E(id, U8));
    }
    ids.push_back(-1);
    entries.push_back(E(-1, U8));

    Expect first16{{}, {}, 16, -1};
    for (int i = 0; i < 16; ++i) {
        first16.entries.push_back(E(i + 1, U8));
        first16.offsets.push_back(i);
    }

    CriticalCapture capture;
    // Terminated lists stop silently after the 16th element.
    expectLayout(PixelFormat(ids.data(), U8), first16);
    expectLayout(PixelFormat(entries.data()), first16);
    EXPECT_TRUE(capture.messages().isEmpty());

    // Counted lists and masks drop the rest with a critical message.
    expectLayout(PixelFormat(ids.data(), 20, U8), first16);
    // One message covers the whole call, although four of the twenty elements are dropped.
    EXPECT_EQ(capture.messages().size(), 1);
    // Bits 1 to 20 are set, so the sixteen lowest ids survive.
    expectLayout(PixelFormat(0x1ffffeu, U8), first16);
    EXPECT_EQ(capture.messages().size(), 2);
    expectLayout(PixelFormat({ChannelId(1), ChannelId(2), ChannelId(3), ChannelId(4), ChannelId(5), ChannelId(6),
                              ChannelId(7), ChannelId(8), ChannelId(9), ChannelId(10), ChannelId(11), ChannelId(12),
                              ChannelId(13), ChannelId(14), ChannelId(15), ChannelId(16), ChannelId(17)},
                             U8),
                 first16);
    ASSERT_EQ(capture.messages().size(), 3);
    EXPECT_TRUE(capture.messages()[0].contains(QLatin1String("16")));

    // Exactly 16 is no overflow.
    expectLayout(PixelFormat(ids.data(), 16, U8), first16);
    // Bits 1 to 16 are set, which fills the format exactly.
    expectLayout(PixelFormat(0x1fffeu, U8), first16);
    EXPECT_EQ(capture.messages().size(), 3);
}

TEST(PixelFormat, Append)
{
    PixelFormat f;
    f.append(ChannelId_Red, U16);
    f.append(ChannelId_None, F32); // padding: bytes only
    // The index check is off because append gives padding no index, while a constructor does. The
    // common type stays U16 despite the F32 padding.
    expectLayout(f, {{E(2, U16), E(0, F32)}, {0, 2}, 6, -2}, false);
    EXPECT_EQ(f.indexOf(0), -1);
    EXPECT_EQ(f.indexOf(ChannelId_Red), 0);

    f.append(ChannelId_Green, U16);
    expectLayout(f, {{E(2, U16), E(0, F32), E(3, U16)}, {0, 2, 6}, 8, -2}, false);
    EXPECT_EQ(f.indexOf(ChannelId_Green), 2);
    EXPECT_EQ(f.indexOf(0), -1);
    f.append(ChannelId_Blue, U8);
    // One U8 among U16 entries ends the common type, and the size grows from 8 to 9.
    EXPECT_EQ(int(f.commonType()), 0);
    EXPECT_EQ(f.bytesPerPixel(), 9);

    // A repeated id points the reverse index at the newest entry.
    f.append(ChannelId_Red, U8);
    // This is the opposite of the constructors, which keep the first of several equal ids.
    EXPECT_EQ(f.indexOf(ChannelId_Red), 4);
    EXPECT_EQ(f.offset(4), 9);

    // The same entries appended one by one equal the constructed layout.
    PixelFormat g;
    for (ChannelId id : {ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_Alpha})
        g.append(id, U8);
    EXPECT_TRUE(g == PixelFormat::bgra8);
    EXPECT_EQ(int(g.commonType()), -1);
}

TEST(PixelFormat, SeventeenthAppendIsRefused)
{
    PixelFormat f(0x1fffeu, F32);
    ASSERT_EQ(f.count(), 16);
    // A refused append must leave no partial effect, so the entries are compared with this copy
    // and the size and index are looked at separately.
    const PixelFormat before = f;
    CriticalCapture capture;
    f.append(ChannelId(17), F32);
    EXPECT_EQ(capture.messages().size(), 1);
    EXPECT_TRUE(f == before);
    EXPECT_EQ(f.bytesPerPixel(), 64);
    EXPECT_EQ(f.indexOf(17), -1);
}

TEST(PixelFormat, Remove)
{
    PixelFormat f({ChannelId_Red, ChannelId_Alpha, ChannelId_Green}, U8);
    f.remove(ChannelId_Alpha);
    f.append(ChannelId_Blue, F32);
    // Removing Alpha closes the gap: Green moves from offset 2 to 1 and from index 2 to 1, and the
    // float appended afterwards starts at 2 and ends at 6.
    expectLayout(f, {{E(2, U8), E(3, U8), E(4, F32)}, {0, 1, 2}, 6, 0});
    f.remove(ChannelId_Blue); // the rebuild restores the common type
    expectLayout(f, {{E(2, U8), E(3, U8)}, {0, 1}, 2, -1});

    const PixelFormat before = f;
    f.remove(ChannelId_Cyan);
    EXPECT_TRUE(f == before);
    expectLayout(f, {{E(2, U8), E(3, U8)}, {0, 1}, 2, -1});

    PixelFormat one(0x2u, U16);
    one.remove(ChannelId_Gray);
    // Removing the last entry must also return the size and common type to those of a default
    // format.
    expectLayout(one, {{}, {}, 0, 0});
}

TEST(PixelFormat, Clear)
{
    PixelFormat f = PixelFormat::bgra8;
    f.clear();
    expectLayout(f, {{}, {}, 0, 0});
    EXPECT_TRUE(f == PixelFormat());
    // The first entry after a clear starts at offset 0 again and sets the common type anew.
    f.append(ChannelId_Gray, U8);
    expectLayout(f, {{E(1, U8)}, {0}, 1, -1});
}

TEST(PixelFormat, PaddingKeepsTheLayoutAndWithoutPaddingPacks)
{
    const PixelFormat padded = PixelFormat::bgra8.withPadding(channelBit(ChannelId_Alpha));
    expectLayout(padded, {{E(4, U8), E(3, U8), E(2, U8), E(0, U8)}, {0, 1, 2, 3}, 4, -1});
    // Alpha's bit 13 is gone and bit 0 stands for the padding: 1 + 4 + 8 + 16 = 0x1d.
    EXPECT_EQ(padded.channelMask(), 0x1du);
    EXPECT_EQ(padded.indexOf(0), 3);

    const PixelFormat packed = padded.withoutPadding();
    expectLayout(packed, {{E(4, U8), E(3, U8), E(2, U8)}, {0, 1, 2}, 3, -1});

    // Padding in the middle: later offsets move forward.
    const PixelFormat::Entry list[] = {E(2, U8), E(3, F32), E(4, U16), E(-1, U8)};
    const PixelFormat mixed(list);
    const PixelFormat hole = mixed.withPadding(channelBit(ChannelId_Green));
    // Green's four bytes stay as a hole, so Blue remains at 5. Without the padding Blue moves to 1
    // and the size falls from 7 to 1 + 2 = 3.
    expectLayout(hole, {{E(2, U8), E(0, F32), E(4, U16)}, {0, 1, 5}, 7, 0});
    expectLayout(hole.withoutPadding(), {{E(2, U8), E(4, U16)}, {0, 1}, 3, 0});

    // The source is left alone, and a mask naming no entry changes nothing.
    expectLayout(PixelFormat::bgra8, {{E(4, U8), E(3, U8), E(2, U8), E(13, U8)}, {0, 1, 2, 3}, 4, -1});
    EXPECT_TRUE(PixelFormat::bgra8.withPadding(channelBit(ChannelId_Cyan)) == PixelFormat::bgra8);
    EXPECT_TRUE(PixelFormat::bgra8.withoutPadding() == PixelFormat::bgra8);
}

TEST(PixelFormat, Equality)
{
    struct Case {
        const char* name;
        PixelFormat a;
        PixelFormat b;
        bool equal;
    };
    // An empty format equals another whatever element type was passed with mask 0. Both operators
    // are tested on each pair so that they cannot disagree.
    const Case cases[] = {
        {"two empty", PixelFormat(), PixelFormat(0u, F32), true},
        {"same entries", PixelFormat(0x1cu, U8), PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, U8),
         true},
        {"order differs", PixelFormat(0x1cu, U8), PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red}, U8),
         false},
        {"type differs", PixelFormat(0x1cu, U8), PixelFormat(0x1cu, U16), false},
        {"one more entry", PixelFormat(0x1cu, U8), PixelFormat(0x201cu, U8), false},
        {"padding versus channel", PixelFormat::bgra8.withPadding(channelBit(ChannelId_Alpha)), PixelFormat::bgra8,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(PixelFormat, Bgra8)
{
    const PixelFormat& f = PixelFormat::bgra8;
    expectLayout(f, {{E(4, U8), E(3, U8), E(2, U8), E(13, U8)}, {0, 1, 2, 3}, 4, -1});
    // The mask loses the order: blue-first bgra8 has the same 0x201c as the mask-built format that
    // starts with red.
    EXPECT_EQ(f.channelMask(), 0x201cu);
    // This compiles only while bgra8 can be used in constant expressions.
    static_assert(PixelFormat::bgra8.bytesPerPixel() == 4);
}

TEST(PixelFormat, IndexOfOutsideTheIdsIsAbsent)
{
    const PixelFormat f(0x7fffu, U8);
    // Ids 0 to 14 are present, so an id wrapped modulo 32 would be noticed: 32 would find entry 0.
    for (int id : {-1, 31, 32, 1000})
        EXPECT_EQ(f.indexOf(id), -1) << id;
}
