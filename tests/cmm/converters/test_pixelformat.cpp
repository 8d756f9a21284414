// Pixel layouts and the colour engine's format codes: layouts to codes and
// back, layouts without a code, the channel sets of the colour spaces, and
// the 16-entry limit of a layout.

#include "cmm/converters/PixelFormatCodes.h"
#include "datastorage/base/pixel/PixelFormat.h"

#include "CmmTestSupport.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// ---- critical messages ------------------------------------------------------

// The critical messages, as "category|text", while alive; the others are
// dropped.
struct MessageCapture : TestSupport::MessageCapture {
    MessageCapture()
        : TestSupport::MessageCapture({.type = QtCriticalMsg, .forwardOthers = false})
    {
    }
    static QStringList take()
    {
        QStringList out;
        for (const TestSupport::LoggedMessage& m : takeLines())
            out << m.category + QLatin1Char('|') + m.text;
        return out;
    }
};

// ---- layouts ----------------------------------------------------------------

using namespace CmmTest::Layout;

std::string describe(const PixelFormat& f)
{
    std::string s = "{";
    for (int i = 0; i < f.count(); ++i)
        s += (i ? ", " : "") + std::to_string(int(f.entry(i).id)) + ":" + std::to_string(int(f.entry(i).type));
    return s + "}";
}

} // namespace

namespace Ilvex::DataStorage {
void PrintTo(const PixelFormat& f, std::ostream* os)
{
    *os << describe(f);
}
} // namespace Ilvex::DataStorage

namespace {

struct CodeCase {
    const char* name;
    std::vector<ChannelId> ids;
    ChannelType type;
    std::uint32_t code;
    // Whether FromCMMFormat(code) gives the same layout back.
    bool roundTrip;
};

std::ostream& operator<<(std::ostream& os, const CodeCase& c)
{
    return os << c.name;
}

PixelFormat layout(const std::vector<ChannelId>& ids, ChannelType type)
{
    std::vector<int> raw(ids.begin(), ids.end());
    return PixelFormat(raw.data(), raw.size(), type);
}

class LayoutCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(LayoutCodes, CodeOfLayoutAndLayoutOfCode)
{
    const CodeCase& c = GetParam();
    MessageCapture capture;
    const PixelFormat f = layout(c.ids, c.type);
    EXPECT_EQ(f.GetCMMFormat(), c.code);
    if (c.roundTrip) {
        EXPECT_EQ(PixelFormat::FromCMMFormat(c.code), f);
    }
    EXPECT_TRUE(capture.take().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutCodes,
    ::testing::Values(
        // RGB 8-bit with alpha in the four stored orders.
        CodeCase{"RGBA", {R, G, B, A}, U8, 393369, true}, CodeCase{"BGRA", {B, G, R, A}, U8, 396441, true},
        CodeCase{"ARGB", {A, R, G, B}, U8, 395417, true}, CodeCase{"ABGR", {A, B, G, R}, U8, 394393, true},
        CodeCase{"BGR", {B, G, R}, U8, 394265, true}, CodeCase{"RGB", {R, G, B}, U8, 393241, true},
        CodeCase{"RGB16", {R, G, B}, U16, 393242, true}, CodeCase{"RGBA16", {R, G, B, A}, U16, 393370, true},
        CodeCase{"RGBAF", {R, G, B, A}, F32, 393368, true},
        CodeCase{"GrayA", {Gy, A}, U8, 327817, true}, CodeCase{"AGray", {A, Gy}, U8, 329865, true},
        CodeCase{"Gray", {Gy}, U8, 327689, true}, CodeCase{"Gray16", {Gy}, U16, 327690, true},
        CodeCase{"Lab16", {L, La, Lb}, U16, 262170, true}, CodeCase{"LabA8", {L, La, Lb, A}, U8, 262297, true},
        CodeCase{"bLa", {Lb, La, L}, U8, 263193, true}, CodeCase{"CMYK8", {C, M, Y, K}, U8, 524321, true},
        CodeCase{"CMYKAF", {C, M, Y, K, A}, F32, 524448, true},
        CodeCase{"KYMCA16", {K, Y, M, C, A}, U16, 527522, true},
        // Any non-colour channel counts as an extra, padding included.
        CodeCase{"RGB+skip", {R, G, B, Skip}, U8, 393369, false},
        CodeCase{"RGB+Mask", {R, G, B, Mk}, U8, 393369, false},
        CodeCase{"Mask+Gray", {Mk, Gy}, U16, 329866, false},
        // Two or more extras are fine behind the colour channels in their
        // own order; the code then describes the colour channels only.
        CodeCase{"RGBA+Mask", {R, G, B, A, Mk}, U8, 393497, false},
        CodeCase{"RGB+2 skips", {R, G, B, Skip, Skip}, U8, 393497, false},
        CodeCase{"Gray+7 extras", {Gy, A, Mk, Sel, ChannelId_Extra, ChannelId_VMask, ChannelId_User0, Skip}, U8,
                 328585, false},
        // Layouts without a code.
        CodeCase{"R,A,G,B", {R, A, G, B}, U8, 0, false}, CodeCase{"G,R,B", {G, R, B}, U8, 0, false},
        CodeCase{"R,G only", {R, G}, U8, 0, false}, CodeCase{"Gray+RGB", {Gy, R, G, B}, U8, 0, false},
        CodeCase{"Indexed", {Ix}, U8, 0, false}, CodeCase{"IndexedA", {Ix, A}, U8, 0, false},
        CodeCase{"alpha only", {A}, U8, 0, false}, CodeCase{"empty", {}, U8, 0, false},
        CodeCase{"extras both sides", {A, R, G, B, Mk}, U8, 0, false},
        CodeCase{"extra in front and behind BGR", {A, B, G, R, Mk}, U8, 0, false},
        CodeCase{"double RGB", {R, G, B}, ChannelType_Double, 0, false},
        CodeCase{"user type RGB", {R, G, B}, ChannelType(2), 0, false},
        CodeCase{"Gray+8 extras", {Gy, A, Mk, Sel, ChannelId_Extra, ChannelId_VMask, ChannelId_User0, Skip, Skip}, U8,
                 0, false},
        // A channel named twice would make the pixel longer than its code.
        CodeCase{"R,G,B,R", {R, G, B, R}, U8, 0, false}, CodeCase{"R,G,B,A,A", {R, G, B, A, A}, U8, 0, false}),
    [](const ::testing::TestParamInfo<CodeCase>& info) {
        std::string s;
        for (const char* p = info.param.name; *p; ++p)
            s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s + "_" + std::to_string(info.index);
    });

// The order bits move only one channel to the other end of the pixel, so
// with two or more extras in front of the colour channels (or behind them in
// backward order) no code says where the colour channels are: the converter
// would read an extra as a colour. Such layouts have no code and no
// converter.
TEST(LayoutCodes, SeveralExtrasInFrontHaveNoCode)
{
    MessageCapture capture;
    const std::vector<std::vector<ChannelId>> layouts = {
        {A, Mk, R, G, B}, {A, Mk, B, G, R}, {Mk, A, Gy}, {Skip, A, C, M, Y, K}, {A, Mk, L, La, Lb},
        {B, G, R, A, Mk}, {Lb, La, L, Skip, Skip}, // backwards with more than one extra behind
    };
    for (const auto& ids : layouts)
        for (ChannelType t : {U8, U16, F32})
            EXPECT_EQ(layout(ids, t).GetCMMFormat(), 0u) << describe(layout(ids, t));
    // One extra in front is described exactly.
    EXPECT_EQ(layout({A, R, G, B}, U8).GetCMMFormat(), 395417u);
    EXPECT_EQ(layout({A, B, G, R}, U8).GetCMMFormat(), 394393u);
    EXPECT_TRUE(capture.take().isEmpty());
}

TEST(LayoutCodes, MixedSampleTypesAreRefusedWithMessage)
{
    MessageCapture capture;
    const PixelFormat::Entry mixed[] = {{R, U8}, {G, U8}, {B, U8}, {A, U16}, {ChannelId(-1), ChannelType(0)}};
    EXPECT_EQ(PixelFormat(mixed).GetCMMFormat(), 0u);
    const QStringList messages = capture.take();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), QStringLiteral("lib.cmm|Not identical pixel type in Ilvex pixel format not supported\n"));
}

TEST(CodeLayouts, CodesThatDescribeNothingOrOnlyColour)
{
    MessageCapture capture;
    // RGB with three extras: the colour channels only.
    EXPECT_EQ(PixelFormat::FromCMMFormat(393625), PixelFormat({R, G, B}, U8));
    // Colour-space value 7 and 0, sample types 3 to 7: empty, silently.
    EXPECT_EQ(PixelFormat::FromCMMFormat(CMM::MakeCMMFormat(7, 3, 0, 1)).count(), 0);
    EXPECT_EQ(PixelFormat::FromCMMFormat(CMM::MakeCMMFormat(0, 3, 0, 1)).count(), 0);
    for (int st = 3; st <= 7; ++st)
        EXPECT_EQ(PixelFormat::FromCMMFormat(CMM::MakeCMMFormat(CMM::CMMSpace_RGB, 3, 1, st)).count(), 0) << st;
    // The planar bit and the colour-channel field are not read.
    EXPECT_EQ(PixelFormat::FromCMMFormat(393369u | (1u << 12)), PixelFormat({R, G, B, A}, U8));
    EXPECT_EQ(PixelFormat::FromCMMFormat(CMM::MakeCMMFormat(CMM::CMMSpace_Gray, 3, 1, 2)), PixelFormat({Gy, A}, U16));
    EXPECT_TRUE(capture.take().isEmpty());

    EXPECT_EQ(PixelFormat::FromCMMFormat(393369u | (1u << 13)).count(), 0);
    const QStringList messages = capture.take();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), QStringLiteral("lib.cmm|CMM Flavor in color format not supported\n"));
}

TEST(CodeLayouts, OrderBitsOfEverySpaceAndType)
{
    // Every code built from a layout in one of the four orders comes back to
    // the same layout.
    const std::vector<std::vector<ChannelId>> colourSets = {{Gy}, {R, G, B}, {C, M, Y, K}, {L, La, Lb}};
    for (const auto& colour : colourSets) {
        for (ChannelType t : {U8, U16, F32}) {
            std::vector<ChannelId> backwards(colour.rbegin(), colour.rend());
            std::vector<std::vector<ChannelId>> variants = {colour, backwards};
            for (const auto& base : std::vector<std::vector<ChannelId>>{colour, backwards}) {
                auto behind = base;
                behind.push_back(A);
                auto front = base;
                front.insert(front.begin(), A);
                variants.push_back(behind);
                variants.push_back(front);
            }
            for (const auto& ids : variants) {
                const PixelFormat f = layout(ids, t);
                const std::uint32_t code = f.GetCMMFormat();
                EXPECT_NE(code, 0u) << describe(f);
                EXPECT_EQ(PixelFormat::FromCMMFormat(code), f) << describe(f) << " code " << code;
            }
        }
    }
}

TEST(ColorSpaces, ChannelSets)
{
    struct Row {
        int space;
        std::uint32_t plain, withAlpha;
    };
    const Row rows[] = {
        {ColorSpace_Unknown, 0, 0},  {ColorSpace_Gray, 0x2, 0x2002},       {ColorSpace_RGB, 0x1c, 0x201c},
        {ColorSpace_CMYK, 0x1e0, 0x21e0}, {ColorSpace_LAB, 0xe00, 0x2e00}, {ColorSpace_Indexed, 0x1000, 0x1000},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ColorSpaceChannelMask(r.space, false), r.plain) << r.space;
        EXPECT_EQ(ColorSpaceChannelMask(r.space, true), r.withAlpha) << r.space;
        EXPECT_EQ(ColorSpaceOfChannels(r.withAlpha | channelBit(ChannelId_Mask)), r.space) << r.space;
    }
    EXPECT_EQ(ColorSpaceOfChannels(0x0c), ColorSpace_Unknown);   // red and green only
    EXPECT_EQ(ColorSpaceOfChannels(0x1e), ColorSpace_Unknown);   // gray with RGB
    EXPECT_EQ(ColorSpaceOfChannels(0x101c), ColorSpace_Unknown); // RGB with indexed
}

// ---- the layout type itself -------------------------------------------------

TEST(PixelFormatLayout, ConstructorsOffsetsAndCommonType)
{
    const PixelFormat none(0u, U8);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.bytesPerPixel(), 0);
    EXPECT_EQ(int(none.commonType()), 0);
    EXPECT_EQ(none, PixelFormat());

    const PixelFormat rgba16(0x201cu, U16);
    ASSERT_EQ(rgba16.count(), 4);
    const ChannelId order[] = {R, G, B, A};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rgba16.entry(i).id, order[i]);
        EXPECT_EQ(rgba16.offset(i), 2 * i);
        EXPECT_EQ(rgba16.indexOf(order[i]), i);
    }
    EXPECT_EQ(rgba16.bytesPerPixel(), 8);
    EXPECT_EQ(rgba16.commonType(), U16);
    EXPECT_EQ(rgba16.indexOf(Gy), -1);
    EXPECT_EQ(rgba16.indexOf(31), -1);
    EXPECT_EQ(rgba16.indexOf(-1), -1);

    const PixelFormat::Entry pairs[] = {{R, U8}, {A, F32}, {ChannelId(-1), ChannelType(0)}};
    const PixelFormat mixed(pairs);
    EXPECT_EQ(int(mixed.commonType()), 0);
    EXPECT_EQ(mixed.offset(0), 0);
    EXPECT_EQ(mixed.offset(1), 1);
    EXPECT_EQ(mixed.bytesPerPixel(), 5);
    EXPECT_EQ(PixelFormat(static_cast<const PixelFormat::Entry*>(nullptr)).count(), 0);

    const int idsEnded[] = {B, G, R, -1};
    EXPECT_EQ(PixelFormat(idsEnded, U8), PixelFormat({B, G, R}, U8));

    // A repeated id: the reverse index keeps the first entry.
    const PixelFormat twice({R, G, R}, U8);
    EXPECT_EQ(twice.indexOf(R), 0);
    EXPECT_EQ(twice.bytesPerPixel(), 3);

    EXPECT_EQ(PixelFormat::bgra8.channelMask(), 0x201cu);
    EXPECT_EQ(PixelFormat::bgra8.bytesPerPixel(), 4);
    EXPECT_EQ(PixelFormat::bgra8.commonType(), U8);
    EXPECT_EQ(PixelFormat::bgra8, PixelFormat({B, G, R, A}, U8));
    EXPECT_NE(PixelFormat({R, G, B, A}, U8), PixelFormat({B, G, R, A}, U8));
    EXPECT_EQ(PixelFormat({R, G, B, Skip}, U8).channelMask(), 0x1du);
}

// A layout holds at most 16 entries. The forms that take a count or a mask
// keep the first 16 and say so; the terminated lists simply stop reading.
TEST(PixelFormatLayout, AtMostSixteenEntries)
{
    MessageCapture capture;
    const QString message = QStringLiteral("lib.ds|Pixel format with more than 16 channels; only the first 16 are kept\n");

    const PixelFormat all(0xffffffffu, U8);
    EXPECT_EQ(all.count(), 16);
    EXPECT_EQ(all.bytesPerPixel(), 16);
    EXPECT_EQ(all.channelMask(), 0xffffu);
    EXPECT_EQ(capture.take(), QStringList{message});

    const PixelFormat sixteen(0xffffu << 1, U16);
    EXPECT_EQ(sixteen.count(), 16);
    EXPECT_EQ(sixteen.offset(15), 30);
    EXPECT_TRUE(capture.take().isEmpty());

    std::vector<int> ids;
    for (int i = 1; i <= 20; ++i)
        ids.push_back(i);
    const PixelFormat counted(ids.data(), ids.size(), F32);
    EXPECT_EQ(counted.count(), 16);
    EXPECT_EQ(counted.bytesPerPixel(), 64);
    EXPECT_EQ(counted.entry(15).id, ChannelId(16));
    EXPECT_EQ(counted.indexOf(17), -1);
    EXPECT_EQ(capture.take(), QStringList{message});

    const PixelFormat listed({ChannelId(1), ChannelId(2), ChannelId(3), ChannelId(4), ChannelId(5), ChannelId(6),
                              ChannelId(7), ChannelId(8), ChannelId(9), ChannelId(10), ChannelId(11), ChannelId(12),
                              ChannelId(13), ChannelId(14), ChannelId(15), ChannelId(16), ChannelId(17)},
                             U8);
    EXPECT_EQ(listed.count(), 16);
    EXPECT_EQ(capture.take(), QStringList{message});

    ids.push_back(-1);
    EXPECT_EQ(PixelFormat(ids.data(), U8).count(), 16);
    std::vector<PixelFormat::Entry> entries;
    for (int i = 1; i <= 20; ++i)
        entries.push_back({ChannelId(i), U8});
    entries.push_back({ChannelId(-1), ChannelType(0)});
    EXPECT_EQ(PixelFormat(entries.data()).count(), 16);
    EXPECT_TRUE(capture.take().isEmpty());

    // Exactly 16 through a count: no message.
    const PixelFormat exact(ids.data(), 16, U8);
    EXPECT_EQ(exact.count(), 16);
    EXPECT_TRUE(capture.take().isEmpty());
}

} // namespace
