/*
 * Tests the conversion between stored pixels and a row of 16-bit working values, in both
 * directions and through the full conversion loop. Tables first pin down unpacking and packing
 * separately, and round trips then feed one into the other. A stub transform with a trivial
 * evaluator runs the loop that unpacks, evaluates, carries the extra values and packs. Further
 * tests cover refused layouts, logging and transform ownership, then compare the loop with the
 * compile-time processor and with Little CMS. Encode and Decode translate between plain numbers
 * and stored bytes, so the tables can give pixels as readable values.
 */
#include "cmm/transform/Processing.h"
#include "cmm/converters/StaticProcessor.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::CMM;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Layouts that the named codes do not cover.
constexpr CMMFormat ARGB8 = MakeCMMFormat(CMMSpace_RGB, 3, 1, CMMSample_UInt8, false, true);
// The last two arguments are the reversed flag and the first-moved flag. The tables imply this
// reading order: take the stored values backwards if reversed, then move the first one to the end
// if moved. ABGR8 needs only the reversal, so stored 40, 30, 20, 10 reads as 10, 20, 30, 40.
constexpr CMMFormat ABGR8 = MakeCMMFormat(CMMSpace_RGB, 3, 1, CMMSample_UInt8, true, false);
// With both flags, stored 3, 2, 1, 4 is read backwards as 4, 1, 2, 3, and moving the first value
// to the end gives 1, 2, 3, 4.
constexpr CMMFormat BGRA16 = MakeCMMFormat(CMMSpace_RGB, 3, 1, CMMSample_UInt16, true, true);
constexpr CMMFormat AGray8Rev = MakeCMMFormat(CMMSpace_Gray, 1, 1, CMMSample_UInt8, true, false);
constexpr CMMFormat AGray8Moved = MakeCMMFormat(CMMSpace_Gray, 1, 1, CMMSample_UInt8, false, true);
// In a pixel of two values the two flags cancel out: stored 10, 20 reads backwards as 20, 10 and
// the move restores 10, 20. Its rows therefore expect the same result as GrayA8.
constexpr CMMFormat GrayA8RevMoved = MakeCMMFormat(CMMSpace_Gray, 1, 1, CMMSample_UInt8, true, true);
// Two extras show that reversal covers the whole pixel, extras included: stored 30, 20, 10 yields
// gray 10 and then the extras 20 and 30.
constexpr CMMFormat GrayAA8Rev = MakeCMMFormat(CMMSpace_Gray, 1, 2, CMMSample_UInt8, true, false);
constexpr CMMFormat BaLF = MakeCMMFormat(CMMSpace_Lab, 3, 0, CMMSample_Float, true, false);
constexpr CMMFormat ALabF = MakeCMMFormat(CMMSpace_Lab, 3, 1, CMMSample_Float, false, true);
constexpr CMMFormat BaLAF = MakeCMMFormat(CMMSpace_Lab, 3, 1, CMMSample_Float, true, true);
constexpr CMMFormat N6x16 = MakeCMMFormat(CMMSpace_Any, 6, 0, CMMSample_UInt16);
// Fifteen channels leave one of the 16 working slots free, so this layout comes close to the limit
// that OversizedLayoutsAreRefused tests.
constexpr CMMFormat N15x16 = MakeCMMFormat(CMMSpace_Any, 15, 0, CMMSample_UInt16);
constexpr CMMFormat N2x16 = MakeCMMFormat(CMMSpace_Any, 2, 0, CMMSample_UInt16);
constexpr CMMFormat N2A16 = MakeCMMFormat(CMMSpace_Any, 2, 1, CMMSample_UInt16);
// One channel with no named colour space. Its table row shows that the single value spreads over
// three slots just as for a gray format, while N2x16 with two channels does not spread.
constexpr CMMFormat Gray8Any = MakeCMMFormat(CMMSpace_Any, 1, 0, CMMSample_UInt8);

// Stored bytes of a pixel given as numbers in the format's sample type.
std::vector<std::uint8_t> Encode(CMMFormat f, const std::vector<double>& values)
{
    // One entry of values becomes one sample, so the caller passes whole pixels in stored order,
    // extras included.
    std::vector<std::uint8_t> bytes(values.size() * FormatSampleSize(f));
    for (size_t i = 0; i < values.size(); ++i) {
        switch (FormatSampleType(f)) {
        case CMMSample_UInt8:
            // Integer samples are cast without clamping or rounding, so table values must already
            // be whole and within the sample's range. Converting an out-of-range double to an
            // integer type is undefined behaviour.
            bytes[i] = std::uint8_t(values[i]);
            break;
        case CMMSample_UInt16: {
            const std::uint16_t v = std::uint16_t(values[i]);
            // The byte buffer holds no uint16_t objects, so the sample is copied with memcpy
            // instead of being written through a cast pointer. It ends up in the machine's own
            // byte order.
            std::memcpy(&bytes[2 * i], &v, 2);
            break;
        }
        // Whatever is neither 8-bit nor 16-bit is taken as a 4-byte float, so this helper fits
        // only the three sample types the tables use. NaN and infinities pass through the cast,
        // which the RGBF and LabF rows rely on.
        default: {
            const float v = float(values[i]);
            std::memcpy(&bytes[4 * i], &v, 4);
            break;
        }
        }
    }
    return bytes;
}

// The inverse of Encode. Each of the three sample types converts to double exactly, so a later
// equality check sees the stored value itself.
std::vector<double> Decode(CMMFormat f, const std::vector<std::uint8_t>& bytes)
{
    std::vector<double> values(bytes.size() / FormatSampleSize(f));
    for (size_t i = 0; i < values.size(); ++i) {
        switch (FormatSampleType(f)) {
        case CMMSample_UInt8:
            values[i] = bytes[i];
            break;
        case CMMSample_UInt16: {
            std::uint16_t v;
            std::memcpy(&v, &bytes[2 * i], 2);
            values[i] = v;
            break;
        }
        default: {
            float v;
            std::memcpy(&v, &bytes[4 * i], 4);
            values[i] = v;
            break;
        }
        }
    }
    return values;
}

// Names a format in failure traces where no table row supplies a readable name.
std::string Hex(CMMFormat f) { return QString::number(f, 16).toStdString(); }

// ---- unpacking -----------------------------------------------------------------

struct UnpackCase {
    // Shown by SCOPED_TRACE when a check in this row fails.
    const char* name;
    CMMFormat format;
    // The values in memory order, before any reversal or move is undone. Their count must equal
    // channels plus extras, because the test expects the returned pointer to land just past them.
    std::vector<double> stored;
    std::vector<int> working; // the slots the routine writes
};

// 8-bit values widen by 257, so 128 becomes 32896 and 255 becomes 65535. Floats scale by 65535 and
// round, so 0.5 gives 32768, with clamping at both ends and NaN giving 0. Lab floats use 652.8 per
// unit of L and (a + 128) * 256: L 50 gives 32640, a 10 gives 35328, and L above 100 stops at
// 65280. The extra of a Lab float pixel scales like an ordinary float, so 0.5 gives 32768 there
// too.
const std::vector<UnpackCase> unpackCases = {
    {"RGBA8", Formats::RGBA8, {0, 128, 255, 7}, {0, 32896, 65535, 1799}},
    {"RGB8", Formats::RGB8, {1, 2, 3}, {257, 514, 771}},
    {"BGR8 reversed", Formats::BGR8, {3, 2, 1}, {257, 514, 771}},
    {"BGRA8 both flags", Formats::BGRA8, {30, 20, 10, 40}, {2570, 5140, 7710, 10280}},
    {"ARGB8 first moved", ARGB8, {40, 10, 20, 30}, {2570, 5140, 7710, 10280}},
    {"ABGR8 reversed", ABGR8, {40, 30, 20, 10}, {2570, 5140, 7710, 10280}},
    {"CMYK8", Formats::CMYK8, {0, 1, 254, 255}, {0, 257, 65278, 65535}},
    {"CMYKA8", Formats::CMYKA8, {1, 2, 3, 4, 5}, {257, 514, 771, 1028, 1285}},
    {"Gray8 spreads", Formats::Gray8, {10}, {2570, 2570, 2570}},
    {"Gray8 any space spreads", Gray8Any, {255}, {65535, 65535, 65535}},
    {"GrayA8 extras from slot 3", Formats::GrayA8, {10, 20}, {2570, 2570, 2570, 5140}},
    {"AGray8 reversed", AGray8Rev, {20, 10}, {2570, 2570, 2570, 5140}},
    {"AGray8 reversed, two extras", GrayAA8Rev, {30, 20, 10}, {2570, 2570, 2570, 5140, 7710}},
    {"AGray8 first moved", AGray8Moved, {20, 10}, {2570, 2570, 2570, 5140}},
    {"GrayA8 reversed and moved", GrayA8RevMoved, {10, 20}, {2570, 2570, 2570, 5140}},
    {"Lab8 generic", Formats::Lab8, {100, 128, 128}, {25700, 32896, 32896}},
    {"LabA8 generic", Formats::LabA8, {255, 0, 1, 2}, {65535, 0, 257, 514}},
    {"RGB16", Formats::RGB16, {0, 1234, 65535}, {0, 1234, 65535}},
    {"RGBA16", Formats::RGBA16, {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"BGRA16 both flags", BGRA16, {3, 2, 1, 4}, {1, 2, 3, 4}},
    {"Gray16", Formats::Gray16, {4660}, {4660, 4660, 4660}},
    {"GrayA16", Formats::GrayA16, {100, 200}, {100, 100, 100, 200}},
    {"CMYK16", Formats::CMYK16, {10, 20, 30, 40}, {10, 20, 30, 40}},
    {"CMYKA16", Formats::CMYKA16, {10, 20, 30, 40, 50}, {10, 20, 30, 40, 50}},
    {"Lab16", Formats::Lab16, {0xFF00, 0x8000, 0x8000}, {0xFF00, 0x8000, 0x8000}},
    {"LabA16", Formats::LabA16, {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"6 channels, any space", N6x16, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    {"15 channels, any space",
     N15x16,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"2 channels", N2x16, {5, 6}, {5, 6}},
    {"2 channels with an extra", N2A16, {5, 6, 7}, {5, 6, 7}},
    {"RGBF in range", Formats::RGBF, {1.0, 0.5, 0.25}, {65535, 32768, 16384}},
    {"RGBF out of range", Formats::RGBF, {-0.2, 2.0, 100000.0}, {0, 65535, 65535}},
    {"RGBF NaN and infinities", Formats::RGBF, {NaN, Inf, -Inf}, {0, 65535, 0}},
    {"RGBF tiny values", Formats::RGBF, {1e-6, -1e-6, 0.0}, {0, 0, 0}},
    {"RGBAF", Formats::RGBAF, {0.25, 0.0, 1.0, 0.75}, {16384, 0, 65535, 49151}},
    {"GrayF", Formats::GrayF, {0.5}, {32768, 32768, 32768}},
    {"GrayAF", Formats::GrayAF, {0.5, NaN}, {32768, 32768, 32768, 0}},
    {"CMYKF", Formats::CMYKF, {0.0, 1.0, 1.5, -1.0}, {0, 65535, 65535, 0}},
    {"CMYKAF", Formats::CMYKAF, {0.0, 1.0, 0.5, 0.25, 0.75}, {0, 65535, 32768, 16384, 49151}},
    {"LabF mid grey", Formats::LabF, {50, 0, 0}, {32640, 32768, 32768}},
    {"LabF out of range", Formats::LabF, {101, -129, 128}, {65280, 0, 65535}},
    {"LabF limits", Formats::LabF, {100, 127.9961, -128}, {65280, 65535, 0}},
    {"LabF negative L and NaN", Formats::LabF, {-5, NaN, NaN}, {0, 0, 0}},
    {"LabF NaN L, infinite a b", Formats::LabF, {NaN, Inf, -Inf}, {0, 65535, 0}},
    {"LabF rounding", Formats::LabF, {1, 0.5, -0.5}, {653, 32896, 32640}},
    {"LabAF extra is ordinary", Formats::LabAF, {50, 10, -10, 0.5}, {32640, 35328, 30208, 32768}},
    {"LabF reversed", BaLF, {-10, 10, 50}, {32640, 35328, 30208}},
    {"LabAF first moved", ALabF, {0.5, 50, 10, -10}, {32640, 35328, 30208, 32768}},
    {"LabAF both flags", BaLAF, {-10, 10, 50, 0.5}, {32640, 35328, 30208, 32768}},
};

// Each row unpacks a single pixel and checks three things: the returned pointer, the slots written
// and the slots left alone.
TEST(FormatterUnpack, Table)
{
    for (const UnpackCase& c : unpackCases) {
        SCOPED_TRACE(c.name);
        const Detail::sInputConv conv(c.format);
        ASSERT_TRUE(conv.HasRoutine());
        const std::vector<std::uint8_t> bytes = Encode(c.format, c.stored);
        std::uint16_t working[WorkingSlots];
        // The filler 0xABCD is 43981, which no row expects as a result, so a slot that should have
        // been written but was not also shows up as a mismatch.
        std::fill(std::begin(working), std::end(working), 0xABCD);
        const std::uint8_t* next = conv.Unpack(bytes.data(), working);
        // The routine returns the address of the next pixel, which is how a loop can step through
        // a row without computing the pixel size.
        EXPECT_EQ(next, bytes.data() + bytes.size());
        for (size_t i = 0; i < c.working.size(); ++i)
            EXPECT_EQ(working[i], c.working[i]) << "slot " << i;
        // Nothing beyond the pixel's slots is written.
        for (size_t i = c.working.size(); i < WorkingSlots; ++i)
            EXPECT_EQ(working[i], 0xABCD) << "slot " << i;
    }
}

// ---- packing ---------------------------------------------------------------------

struct PackCase {
    const char* name;
    CMMFormat format;
    // Slots the row does not list are zero in the test. For gray output the extra is listed
    // second, because packing reads it from slot 1, although unpacking leaves it in slot 3.
    std::vector<int> working;
    std::vector<double> stored;
};

// 65537 / 2^32 stands in for 1 / 65535. Since 65535 * 65537 is 2^32 - 1, full scale comes to 1 -
// 2^-32, which rounds to exactly 1.0f.
const double OneStep = std::ldexp(65537.0, -32); // float output of working value 1

// Narrowing to 8 bits divides by 257 with the step just above the middle: 129 still gives 0 and
// 130 gives 1, then 386 gives 1 and 387 gives 2. For floats, 32768 * 65537 / 2^32 is 0.5 + 2^-17.
// Packing Lab floats does not clamp L, so 65535 / 652.8 gives about 100.39, whereas unpacking
// would limit that value to 100.
const std::vector<PackCase> packCases = {
    {"RGBA8", Formats::RGBA8, {0, 32896, 65535, 1799}, {0, 128, 255, 7}},
    {"RGB8 rounding down", Formats::RGB8, {127, 128, 129}, {0, 0, 0}},
    {"RGB8 rounding up", Formats::RGB8, {130, 65535, 257}, {1, 255, 1}},
    {"RGB8 second step", Formats::RGB8, {385, 386, 387}, {1, 1, 2}},
    {"BGR8 reversed", Formats::BGR8, {257, 514, 771}, {3, 2, 1}},
    {"BGRA8 both flags", Formats::BGRA8, {2570, 5140, 7710, 10280}, {30, 20, 10, 40}},
    {"ARGB8 first moved", ARGB8, {2570, 5140, 7710, 10280}, {40, 10, 20, 30}},
    {"ABGR8 reversed", ABGR8, {2570, 5140, 7710, 10280}, {40, 30, 20, 10}},
    {"CMYKA8", Formats::CMYKA8, {257, 514, 771, 1028, 1285}, {1, 2, 3, 4, 5}},
    {"Gray8", Formats::Gray8, {2570}, {10}},
    {"GrayA8 alpha from slot 1", Formats::GrayA8, {2570, 5140}, {10, 20}},
    {"AGray8 reversed", AGray8Rev, {2570, 5140}, {20, 10}},
    {"AGray8 first moved", AGray8Moved, {2570, 5140}, {20, 10}},
    {"RGB16", Formats::RGB16, {0, 1234, 65535}, {0, 1234, 65535}},
    {"BGRA16 both flags", BGRA16, {1, 2, 3, 4}, {3, 2, 1, 4}},
    {"GrayA16", Formats::GrayA16, {100, 200}, {100, 200}},
    {"CMYK16", Formats::CMYK16, {10, 20, 30, 40}, {10, 20, 30, 40}},
    {"Lab8 generic", Formats::Lab8, {25700, 32896, 32896}, {100, 128, 128}},
    {"Lab16", Formats::Lab16, {0xFF00, 0x8000, 0x8000}, {0xFF00, 0x8000, 0x8000}},
    {"6 channels, any space", N6x16, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
    {"RGBF", Formats::RGBF, {65535, 0, 32768}, {1.0, 0.0, 0.5 + std::ldexp(1.0, -17)}},
    {"RGBAF", Formats::RGBAF, {1, 0, 0, 65535}, {OneStep, 0.0, 0.0, 1.0}},
    {"GrayAF", Formats::GrayAF, {65535, 0}, {1.0, 0.0}},
    {"CMYKF", Formats::CMYKF, {0, 65535, 0, 65535}, {0.0, 1.0, 0.0, 1.0}},
    {"LabF white", Formats::LabF, {0xFF00, 0x8000, 0x8000}, {100.0, 0.0, 0.0}},
    {"LabF extremes", Formats::LabF, {0, 0, 65535}, {0.0, -128.0, 127.99609375}},
    {"LabF above 100 is not clamped", Formats::LabF, {65535, 0x8100, 0x7F00}, {100.39062, 1.0, -1.0}},
    {"LabAF extra is ordinary", Formats::LabAF, {0, 0x8000, 0x8000, 65535}, {0.0, 0.0, 0.0, 1.0}},
    {"LabF reversed", BaLF, {0xFF00, 0x8100, 0x7F00}, {-1.0, 1.0, 100.0}},
    {"LabAF first moved", ALabF, {0xFF00, 0x8100, 0x7F00, 65535}, {1.0, 100.0, 1.0, -1.0}},
    {"LabAF both flags", BaLAF, {0xFF00, 0x8100, 0x7F00, 65535}, {-1.0, 1.0, 100.0, 1.0}},
};

// Packs one pixel per row and compares the decoded numbers, after checking that the routine
// stopped exactly at the pixel's end.
TEST(FormatterPack, Table)
{
    for (const PackCase& c : packCases) {
        SCOPED_TRACE(c.name);
        const Detail::sOutputConv conv(c.format);
        ASSERT_TRUE(conv.HasRoutine());
        std::uint16_t working[WorkingSlots] = {};
        for (size_t i = 0; i < c.working.size(); ++i)
            working[i] = std::uint16_t(c.working[i]);
        // One byte past the pixel proves that nothing beyond it is written.
        std::vector<std::uint8_t> bytes(c.stored.size() * FormatSampleSize(c.format) + 1, 0xEE);
        std::uint8_t* next = conv.Pack(working, bytes.data());
        EXPECT_EQ(next, bytes.data() + bytes.size() - 1);
        EXPECT_EQ(bytes.back(), 0xEE);
        // The guard byte has to go before decoding, as Decode divides the byte count by the sample
        // size.
        bytes.pop_back();
        const std::vector<double> got = Decode(c.format, bytes);
        for (size_t i = 0; i < c.stored.size(); ++i) {
            // EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place. The
            // table needs that slack because some expected values are shortened decimals, such as
            // 100.39062 for 100.390625. Integer samples must match exactly.
            if (FormatSampleType(c.format) == CMMSample_Float)
                EXPECT_FLOAT_EQ(float(got[i]), float(c.stored[i])) << "value " << i;
            else
                EXPECT_EQ(got[i], c.stored[i]) << "value " << i;
        }
    }
}

// The table compares floats with a tolerance, so this test repeats the end points with strict
// equality. White must be exactly 1.0f and black exactly 0.0f.
TEST(FormatterPack, FloatOutputIsExactAtTheEnds)
{
    const Detail::sOutputConv conv(Formats::RGBF);
    const std::uint16_t working[WorkingSlots] = {65535, 0, 1};
    float out[3];
    conv.Pack(working, reinterpret_cast<std::uint8_t*>(out));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], float(OneStep));
}

// ---- round trips -----------------------------------------------------------------

const CMMFormat intFormats[] = {
    Formats::RGB8,   Formats::RGBA8,   Formats::CMYK8,  Formats::CMYKA8,  Formats::Lab8, Formats::LabA8,
    Formats::BGR8,   Formats::BGRA8,   ARGB8,           ABGR8,            Formats::RGB16, Formats::RGBA16,
    Formats::CMYK16, Formats::CMYKA16, Formats::Lab16,  Formats::LabA16,  BGRA16,         N6x16,
    N15x16,
};

// Every stored value of a multi-channel integer format survives unpack and
// pack, in every position of the pixel.
TEST(FormatterRoundTrip, IntegerFormatsAllValues)
{
    // The list holds no gray format with an extra: its extra is unpacked into slot 3 but packed
    // from slot 1, so feeding one routine straight into the other would lose it. Only the full
    // conversion loop moves it between the two places.
    for (CMMFormat f : intFormats) {
        SCOPED_TRACE(Hex(f));
        const Detail::sInputConv in(f);
        const Detail::sOutputConv out(f);
        const int n = FormatChannels(f) + FormatExtras(f);
        const int maxValue = FormatSampleType(f) == CMMSample_UInt8 ? 255 : 65535;
        std::vector<double> values(n);
        // The slots are not cleared between pixels, so packing must depend only on slots that the
        // unpacking of the same pixel has just written.
        std::uint16_t working[WorkingSlots];
        // Position i holds v shifted by 37 * i, wrapped to the sample range. At v = 250 in an
        // 8-bit format the second value is 287 % 256 = 31. Over the whole loop each position takes
        // every value once, while neighbours differ, so swapped positions cannot go unnoticed.
        for (int v = 0; v <= maxValue; ++v) {
            for (int i = 0; i < n; ++i)
                values[i] = (v + 37 * i) % (maxValue + 1);
            const std::vector<std::uint8_t> bytes = Encode(f, values);
            std::vector<std::uint8_t> back(bytes.size());
            in.Unpack(bytes.data(), working);
            out.Pack(working, back.data());
            ASSERT_EQ(back, bytes) << "value " << v;
        }
    }
}

// 8-bit to 16-bit widens exactly, and every 16-bit value comes back
// through float.
TEST(FormatterRoundTrip, WideningAndFloat)
{
    // Gray formats are enough here, since a single sample exercises the scaling. Packing reads
    // slot 0, and unpacking puts the result back there as the first of its three copies.
    const Detail::sInputConv in8(Formats::Gray8);
    const Detail::sOutputConv outF(Formats::GrayF);
    const Detail::sInputConv inF(Formats::GrayF);
    std::uint16_t working[WorkingSlots];
    for (int v = 0; v < 256; ++v) {
        const std::uint8_t b = std::uint8_t(v);
        in8.Unpack(&b, working);
        ASSERT_EQ(working[0], v * 257);
    }
    // Covers all 65536 codes because the float scale is only an approximation of 1 / 65535. The
    // error must stay small enough for the rounding on the way back to recover each code.
    for (int w = 0; w < 65536; ++w) {
        working[0] = std::uint16_t(w);
        float f;
        outF.Pack(working, reinterpret_cast<std::uint8_t*>(&f));
        std::uint16_t back[WorkingSlots];
        inF.Unpack(reinterpret_cast<const std::uint8_t*>(&f), back);
        ASSERT_EQ(back[0], w);
    }
}

// Lab float keeps every 16-bit L, a and b within half a code.
TEST(FormatterRoundTrip, LabFloat)
{
    const Detail::sInputConv in(Formats::LabF);
    const Detail::sOutputConv out(Formats::LabF);
    for (int w = 0; w < 65536; ++w) {
        // L stops at 0xFF00, the code for 100, because unpacking clamps there. Code 65535 would
        // pack to about 100.39 and come back as 65280, which is not a rounding error.
        const std::uint16_t L = std::uint16_t(std::min(w, 0xFF00));
        // a rises while b falls, so both sweep the full range in one loop and hold different
        // codes, which would expose a swap of the two.
        const std::uint16_t working[WorkingSlots] = {L, std::uint16_t(w), std::uint16_t(65535 - w)};
        float lab[3];
        out.Pack(working, reinterpret_cast<std::uint8_t*>(lab));
        std::uint16_t back[WorkingSlots];
        in.Unpack(reinterpret_cast<const std::uint8_t*>(lab), back);
        // The checks demand the very same code: a float error below half a code disappears when
        // unpacking rounds to the nearest one.
        ASSERT_EQ(back[0], working[0]) << w;
        ASSERT_EQ(back[1], working[1]) << w;
        ASSERT_EQ(back[2], working[2]) << w;
    }
}

// ---- the conversion loop ---------------------------------------------------------

// A transform whose evaluator copies (or inverts) the first Count values.
struct TestXForm : cXForm {
    // The number of working values the evaluator writes. Output slots from Count upwards are left
    // untouched, so extras reach the destination only if the conversion loop carries them.
    int Count = 3;
    // Applies to the first Count values alone, which lets a test tell colours that pass through
    // the evaluator from extras that go round it.
    bool Invert = false;

    TestXForm(CMMFormat in, CMMFormat out, int count, bool invert = false) : Count(count), Invert(invert)
    {
        InputFormat = in;
        OutputFormat = out;
        // A pointer to a derived member function is stored as a pointer to a base one. Calling it
        // through a cXForm is valid only because the object really is a TestXForm.
        Eval = static_cast<cXForm::EvalFn>(&TestXForm::Run);
    }

    // Must keep the signature that EvalFn expects, since it is reached only through Eval.
    // Inverting 16-bit values matches inverting 8-bit ones: 10 widens to 2570, becomes 62965 and
    // packs as 245.
    void Run(const std::uint16_t* in, std::uint16_t* out) const
    {
        for (int i = 0; i < Count; ++i)
            out[i] = Invert ? std::uint16_t(65535 - in[i]) : in[i];
    }
};

struct LoopCase {
    const char* name;
    CMMFormat in, out;
    // Passed on as TestXForm::Count. It is 1 where only the first channel matters, as in RGBA8 to
    // GrayAF, and 3 where gray input must fill three colours.
    int count;
    bool invert;
    std::vector<double> src; // two pixels or more
    std::vector<double> dst;
};

// Extras are carried in order up to the smaller of the two counts. Surplus input extras are
// dropped, and output extras without a source become full scale, which is 255 or 1.0. Adding 1u <<
// 7 to a format raises its number of extras by one, so CMYKA8 + (1u << 7) has six values per
// pixel. In the gray row with two extras, stored 30, 20, 10 reads as 10, 20, 30 and packs as 10,
// 20, 30, 255.
const std::vector<LoopCase> loopCases = {
    {"RGB8 to RGBA8: alpha full", Formats::RGB8, Formats::RGBA8, 3, false, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
    {"RGB8 to RGBAF: alpha 1.0", Formats::RGB8, Formats::RGBAF, 3, false, {0, 255, 0}, {0.0, 1.0, 0.0, 1.0}},
    {"RGBA8 to RGB8: alpha dropped", Formats::RGBA8, Formats::RGB8, 3, false, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 5, 6, 7}},
    {"RGBA8 to RGBA8: alpha kept while colours change",
     Formats::RGBA8,
     Formats::RGBA8,
     3,
     true,
     {0, 10, 255, 7, 1, 2, 3, 200},
     {255, 245, 0, 7, 254, 253, 252, 200}},
    {"BGRA8 to RGBA16", Formats::BGRA8, Formats::RGBA16, 3, false, {3, 2, 1, 4}, {257, 514, 771, 1028}},
    {"RGBA16 to BGRA8", Formats::RGBA16, Formats::BGRA8, 3, false, {257, 514, 771, 1028}, {3, 2, 1, 4}},
    {"GrayA8 to GrayA8", Formats::GrayA8, Formats::GrayA8, 1, false, {10, 20, 30, 40}, {10, 20, 30, 40}},
    {"AGray8 to GrayA8", AGray8Rev, Formats::GrayA8, 1, false, {20, 10, 40, 30}, {10, 20, 30, 40}},
    {"GrayA8 to RGBA8", Formats::GrayA8, Formats::RGBA8, 3, false, {10, 20}, {10, 10, 10, 20}},
    {"RGBA8 to GrayAF", Formats::RGBA8, Formats::GrayAF, 1, false, {255, 0, 0, 0}, {1.0, 0.0}},
    {"GrayA8 to Gray8", Formats::GrayA8, Formats::Gray8, 1, false, {10, 20, 30, 40}, {10, 30}},
    {"two input extras, one carried",
     Formats::CMYKA8 + (1u << 7),
     Formats::CMYKA8,
     4,
     false,
     {1, 2, 3, 4, 5, 6},
     {1, 2, 3, 4, 5}},
    {"one input extra, three output extras",
     Formats::RGBA8,
     Formats::RGBA8 + (2u << 7),
     3,
     false,
     {1, 2, 3, 4, 5, 6, 7, 8},
     {1, 2, 3, 4, 255, 255, 5, 6, 7, 8, 255, 255}},
    {"gray with two extras to three extras",
     GrayAA8Rev,
     Formats::GrayA8 + (2u << 7),
     1,
     false,
     {30, 20, 10},
     {10, 20, 30, 255}},
    {"two channels with an extra", N2A16, N2A16, 2, false, {5, 6, 7}, {5, 6, 7}},
    {"LabAF to LabA16", Formats::LabAF, Formats::LabA16, 3, false, {50, 0, 0, 0.5}, {32640, 32768, 32768, 32768}},
};

TEST(FormatterProcess, Table)
{
    for (const LoopCase& c : loopCases) {
        SCOPED_TRACE(c.name);
        // The processing below receives the transform by reference, so the transform is declared
        // first and is destroyed last.
        const TestXForm xform(c.in, c.out, c.count, c.invert);
        const cInternalProcessing processing(xform);
        ASSERT_TRUE(processing.CanProcess());
        // The pixel count comes from the source list: six values in RGB8 make two pixels. The dst
        // list must describe the same number, or the guard byte check or the value comparison
        // fails.
        const int pixels = int(c.src.size()) / (FormatChannels(c.in) + FormatExtras(c.in));
        const std::vector<std::uint8_t> src = Encode(c.in, c.src);
        std::vector<std::uint8_t> dst(c.dst.size() * FormatSampleSize(c.out) + 1, 0xEE);
        processing.Convert(src.data(), dst.data(), pixels);
        EXPECT_EQ(dst.back(), 0xEE);
        dst.pop_back();
        const std::vector<double> got = Decode(c.out, dst);
        // Equality is exact even for float output, so the float rows stick to 0.0 and 1.0, which
        // packing produces without error.
        for (size_t i = 0; i < c.dst.size(); ++i)
            EXPECT_EQ(got[i], c.dst[i]) << "value " << i;
    }
}

// A count of zero or below is treated as an empty row and not as an error. A negative count must
// not turn into a huge unsigned one.
TEST(FormatterProcess, NonPositiveCountWritesNothing)
{
    const TestXForm xform(Formats::RGB8, Formats::RGB8, 3);
    const cInternalProcessing processing(xform);
    const std::uint8_t src[3] = {1, 2, 3};
    std::uint8_t dst[3] = {9, 9, 9};
    processing.Convert(src, dst, 0);
    processing.Convert(src, dst, -5);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(dst[2], 9);
}

TEST(FormatterProcess, FailedTransformConvertsNothing)
{
    TestXForm xform(Formats::RGB8, Formats::RGB8, 3);
    // A null evaluator stands for a transform that could not be set up. Convert must notice it and
    // leave the destination as it was, since there is nothing to call.
    xform.Eval = nullptr;
    const cInternalProcessing processing(xform);
    const std::uint8_t src[3] = {1, 2, 3};
    std::uint8_t dst[3] = {9, 9, 9};
    processing.Convert(src, dst, 1);
    EXPECT_EQ(dst[0], 9);
}

// Pixel layouts beyond the 16 working slots get no routine, and carried extras
// that would not fit make the processing refuse to run.
TEST(FormatterProcess, OversizedLayoutsAreRefused)
{
    // Building these converters logs critical messages, which are silenced here. The filter rules
    // apply to the whole process, so the last statement replaces them. Otherwise the later test
    // that expects such a message would find none.
    QLoggingCategory::setFilterRules("lib.cmm.critical=false");
    // 15 channels and 2 extras make 17 values, one more than the working slots. The layout below
    // with a single extra makes 16 and still gets a routine, which fixes the limit exactly.
    const CMMFormat tooMany = MakeCMMFormat(CMMSpace_Any, 15, 2, CMMSample_UInt16);
    EXPECT_FALSE(Detail::sInputConv(tooMany).HasRoutine());
    EXPECT_FALSE(Detail::sOutputConv(tooMany).HasRoutine());
    const CMMFormat full = MakeCMMFormat(CMMSpace_Any, 15, 1, CMMSample_UInt16);
    EXPECT_TRUE(Detail::sInputConv(full).HasRoutine());
    // Neither layout is too large alone, with 16 values on the input side and 3 + 7 = 10 on the
    // output side. The refusal therefore has to come from combining them, which only the
    // processing can judge.
    const TestXForm xform(full, MakeCMMFormat(CMMSpace_Any, 3, 7, CMMSample_UInt16), 3);
    const cInternalProcessing processing(xform);
    EXPECT_FALSE(processing.CanProcess());
    // Buffers for one pixel of each layout. The destination keeps its 9s because Convert must
    // refuse by itself, even when the caller ignores CanProcess.
    std::vector<std::uint16_t> src(16, 1), dst(10, 9);
    processing.Convert(src.data(), dst.data(), 1);
    EXPECT_EQ(dst[0], 9);
    QLoggingCategory::setFilterRules(QString());
}

// The critical messages as "category|text" while alive; no message goes on.
struct CriticalCapture : TestSupport::MessageCapture {
    CriticalCapture()
        : TestSupport::MessageCapture({.type = QtCriticalMsg, .forwardOthers = false})
    {
    }
    // Static because it reads the record shared by the capture class and not one object. The tests
    // take their copy while the capture is still alive and only then release it.
    static QStringList messages()
    {
        QStringList out;
        for (const TestSupport::LoggedMessage& m : lines())
            out << m.category + "|" + m.text;
        return out;
    }
};

TEST(FormatterFailure, UnsupportedSampleTypeLogsAndHasNoRoutine)
{
    // Codes 3 to 7 are sample types for which no routine exists.
    for (int s = 3; s <= 7; ++s) {
        // Held by pointer so that the capture can end in the middle of the test. It must be in
        // place before the processing is built, since the message is logged during construction.
        auto capture = std::make_unique<CriticalCapture>();
        const CMMFormat f = MakeCMMFormat(CMMSpace_RGB, 3, 0, s);
        const TestXForm xform(f, Formats::RGB8, 3);
        const cInternalProcessing processing(xform);
        const QStringList capturedMessages = CriticalCapture::messages();
        capture.reset();
        EXPECT_FALSE(processing.Input().HasRoutine());
        // Only the input side is affected. The output converter still finds its routine, which is
        // also why exactly one message is expected below.
        EXPECT_TRUE(processing.Output().HasRoutine());
        ASSERT_EQ(capturedMessages.size(), 1);
        EXPECT_EQ(capturedMessages[0], QString("lib.cmm|Unsupported bytes size: %1\n").arg(s));
        std::uint8_t dst[3] = {9, 9, 9};
        const std::uint8_t src[12] = {};
        // Convert has to cope with one missing routine, even though the other side and the
        // evaluator are ready. The destination must stay unchanged.
        processing.Convert(src, dst, 1);
        EXPECT_EQ(dst[0], 9);
    }
}

// Having no routine and reporting it are independent: with the category's critical level switched
// off, construction still ends without a routine but logs nothing.
TEST(FormatterFailure, MessageFollowsTheCategoryRules)
{
    QLoggingCategory::setFilterRules("lib.cmm.critical=false");
    auto capture = std::make_unique<CriticalCapture>();
    const Detail::sOutputConv conv(MakeCMMFormat(CMMSpace_RGB, 3, 0, 5));
    const QStringList capturedMessages = CriticalCapture::messages();
    capture.reset();
    // The rules are replaced before the checks, so that later tests run with the category no
    // longer silenced here.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(conv.HasRoutine());
    EXPECT_TRUE(capturedMessages.isEmpty());
}

// A processing built from a smart pointer becomes a second owner. The count goes from 2 to 1 when
// the test gives up its own reference, and the transform must still work after that.
TEST(FormatterProcessing, HeldTransformLivesWithTheProcessing)
{
    cXForm::ptr_t xform(new TestXForm(Formats::RGB8, Formats::RGB8, 3));
    cProcessing::ptr_t processing(new cInternalProcessing(xform));
    EXPECT_EQ(xform->refCount(), 2);
    EXPECT_EQ(processing->XForm(), xform.get());
    // This plain pointer holds no reference. It stays valid after xform.reset() only because the
    // processing still owns the transform, so it must not be used once the processing is gone.
    const cXForm* raw = xform.get();
    xform.reset();
    EXPECT_EQ(raw->refCount(), 1);
    const std::uint8_t src[3] = {1, 2, 3};
    std::uint8_t dst[3] = {};
    processing->Convert(src, dst, 1);
    EXPECT_EQ(dst[2], 3);
    processing.reset();
}

// A processing built from a reference takes no share in the transform: the count stays 0 during
// its life and after it. This suits objects on the stack, as most tests here use, and leaves the
// caller to keep the transform alive long enough.
TEST(FormatterProcessing, BorrowedTransformIsNotCounted)
{
    const TestXForm xform(Formats::RGB8, Formats::RGB8, 3);
    {
        const cInternalProcessing processing(xform);
        EXPECT_EQ(xform.refCount(), 0);
    }
    EXPECT_EQ(xform.refCount(), 0);
}

// ---- compile-time processor --------------------------------------------------------

template <CMMFormat In, CMMFormat Out>
void ExpectStaticMatchesDynamic(int count)
{
    SCOPED_TRACE(Hex(In) + " -> " + Hex(Out));
    const TestXForm xform(In, Out, count);
    const int inValues = FormatChannels(In) + FormatExtras(In);
    const int pixels = 37;
    std::vector<double> values(pixels * inValues);
    for (size_t i = 0; i < values.size(); ++i) {
        // 7919 is odd, so i * 7919 modulo 256 runs through all 256 values before repeating: 0,
        // 239, 222 and so on. The longest source here has 37 * 4 = 148 values, which are therefore
        // all different.
        const int v = int((i * 7919) % 256);
        // Float input spans -0.1 to 1.175, so both paths must also agree on clamping below 0 and
        // above 1.
        values[i] = FormatSampleType(In) == CMMSample_Float ? v / 200.0 - 0.1 : v;
    }
    const std::vector<std::uint8_t> src = Encode(In, values);
    const size_t outBytes = size_t(pixels) * (FormatChannels(Out) + FormatExtras(Out)) * FormatSampleSize(Out);
    // The two buffers start with different fillers, so a byte that neither path writes counts as a
    // mismatch too.
    std::vector<std::uint8_t> a(outBytes, 1), b(outBytes, 2);
    cInternalProcessing(xform).Convert(src.data(), a.data(), pixels);
    tStaticProcessor<tColorFormat<In>, tColorFormat<Out>>::Process(src.data(), b.data(), pixels, xform);
    EXPECT_EQ(a, b);
}

TEST(FormatterStatic, MatchesDynamic)
{
    // The pairs mix flags, sample types and extras. Gray to RGBA needs a count of 3 to fill every
    // colour, while RGBAF to gray needs only the first value.
    ExpectStaticMatchesDynamic<Formats::RGBA8, Formats::BGRA8>(3);
    ExpectStaticMatchesDynamic<Formats::BGR8, Formats::RGBAF>(3);
    ExpectStaticMatchesDynamic<Formats::LabAF, Formats::Lab16>(3);
    ExpectStaticMatchesDynamic<Formats::Lab16, Formats::LabAF>(3);
    ExpectStaticMatchesDynamic<Formats::GrayA8, Formats::RGBA16>(3);
    ExpectStaticMatchesDynamic<Formats::RGBAF, Formats::GrayA8>(1);
    ExpectStaticMatchesDynamic<Formats::CMYK16, Formats::CMYKA8>(4);
}

// ---- an independent engine's formatters -------------------------------------------

// Runs a copy-only transform of the other engine from one layout to another.
std::vector<std::uint8_t> OtherEngine(cmsHPROFILE profile, cmsUInt32Number inType, cmsUInt32Number outType,
                                      const std::vector<std::uint8_t>& src, int pixels, size_t outBytes)
{
    // The null-transform flag skips the colour calculation, leaving just the formatters at work.
    // The profile is still required, because its colour space has to match the pixel types. Alpha
    // is copied only on request, and without that flag the extras would keep the zeros from the
    // buffer below.
    cmsHTRANSFORM t = cmsCreateTransform(profile, inType, profile, outType, INTENT_PERCEPTUAL,
                                         cmsFLAGS_NULLTRANSFORM | cmsFLAGS_COPY_ALPHA);
    std::vector<std::uint8_t> dst(outBytes, 0);
    if (t) {
        cmsDoTransform(t, src.data(), dst.data(), cmsUInt32Number(pixels));
        cmsDeleteTransform(t);
    } else {
        // ADD_FAILURE records the failure and goes on. A fatal assertion cannot be used in a
        // function that returns a value, so the zero-filled buffer is returned instead.
        ADD_FAILURE() << "no transform";
    }
    return dst;
}

struct CrossCase {
    const char* name;
    // Selects the gray profile instead of the RGB one for the other engine. It has no effect on
    // this engine's side of the comparison.
    bool gray;
    CMMFormat in, out;
    // Little CMS type codes that must describe the same memory layouts as in and out, because both
    // engines read the same source bytes and their outputs are compared byte for byte.
    cmsUInt32Number otherIn, otherOut;
};

// Byte orders, widening and narrowing where both engines define the same
// result. 16-bit to 8-bit narrowing is compared apart: the two round the
// values 129 (mod 257) differently.
TEST(FormatterCrossCheck, AgreesWithAnIndependentEngine)
{
    const CrossCase cases[] = {
        {"RGB8 -> RGB16", false, Formats::RGB8, Formats::RGB16, TYPE_RGB_8, TYPE_RGB_16},
        {"BGR8 -> RGB16", false, Formats::BGR8, Formats::RGB16, TYPE_BGR_8, TYPE_RGB_16},
        {"RGBA8 -> RGBA16", false, Formats::RGBA8, Formats::RGBA16, TYPE_RGBA_8, TYPE_RGBA_16},
        {"BGRA8 -> RGBA16", false, Formats::BGRA8, Formats::RGBA16, TYPE_BGRA_8, TYPE_RGBA_16},
        {"ARGB8 -> RGBA16", false, ARGB8, Formats::RGBA16, TYPE_ARGB_8, TYPE_RGBA_16},
        {"ABGR8 -> RGBA8", false, ABGR8, Formats::RGBA8, TYPE_ABGR_8, TYPE_RGBA_8},
        {"RGBA8 -> BGRA8", false, Formats::RGBA8, Formats::BGRA8, TYPE_RGBA_8, TYPE_BGRA_8},
        {"RGB16 -> BGR8", false, Formats::RGB16, Formats::BGR8, TYPE_RGB_16, TYPE_BGR_8},
        {"RGBA16 -> ARGB8", false, Formats::RGBA16, ARGB8, TYPE_RGBA_16, TYPE_ARGB_8},
        {"Gray8 -> Gray16", true, Formats::Gray8, Formats::Gray16, TYPE_GRAY_8, TYPE_GRAY_16},
        {"GrayA8 -> GrayA16", true, Formats::GrayA8, Formats::GrayA16, TYPE_GRAYA_8, TYPE_GRAYA_16},
        {"GrayA16 -> GrayA8", true, Formats::GrayA16, Formats::GrayA8, TYPE_GRAYA_16, TYPE_GRAYA_8},
    };
    cmsHPROFILE rgb = cmsCreate_sRGBProfile();
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    // The gray profile keeps its own copy of the curve, so the curve can be freed as soon as the
    // profile exists.
    cmsFreeToneCurve(gamma);
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int inValues = FormatChannels(c.in) + FormatExtras(c.in);
        const bool from16 = FormatSampleType(c.in) == CMMSample_UInt16;
        // One pixel per possible sample value, so every channel meets the complete input range.
        const int pixels = from16 ? 65536 : 256;
        std::vector<double> values(size_t(pixels) * inValues);
        for (int p = 0; p < pixels; ++p)
            for (int i = 0; i < inValues; ++i)
                values[size_t(p) * inValues + i] = (p + 101 * i) % pixels;
        // Narrowing is compared where both engines define the same result.
        if (from16 && FormatSampleType(c.out) == CMMSample_UInt8)
            for (double& v : values)
                if (int(v) % 257 == 129)
                    v -= 1;
        // By now the codes on which the two engines round differently have been lowered by one:
        // 129 becomes 128 and 386 becomes 385, which both narrow to the same byte.
        const std::vector<std::uint8_t> src = Encode(c.in, values);
        const size_t outBytes = size_t(pixels) * (FormatChannels(c.out) + FormatExtras(c.out)) * FormatSampleSize(c.out);
        // A count of 3 also serves the gray rows. The evaluator then writes gray into slots 1 and
        // 2 as well, so a GrayA result is right only if the carried alpha is in slot 1 by the time
        // the pixel is packed.
        const TestXForm xform(c.in, c.out, 3);
        std::vector<std::uint8_t> ours(outBytes, 0);
        cInternalProcessing(xform).Convert(src.data(), ours.data(), pixels);
        const std::vector<std::uint8_t> theirs =
            OtherEngine(c.gray ? gray : rgb, c.otherIn, c.otherOut, src, pixels, outBytes);
        EXPECT_EQ(ours, theirs);
    }
    cmsCloseProfile(gray);
    cmsCloseProfile(rgb);
}

// Both engines narrow a 16-bit value by 257 and differ only for the values
// 129 (mod 257), which this engine rounds down.
TEST(FormatterCrossCheck, NarrowingDiffersOnlyAtOneResidue)
{
    // The exponent does not influence the result, because OtherEngine skips the colour
    // calculation. The profile only has to be a gray one.
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    std::vector<std::uint16_t> src(65536);
    for (int w = 0; w < 65536; ++w)
        src[w] = std::uint16_t(w);
    std::vector<std::uint8_t> srcBytes(65536 * 2);
    std::memcpy(srcBytes.data(), src.data(), srcBytes.size());
    const TestXForm xform(Formats::Gray16, Formats::Gray8, 1);
    std::vector<std::uint8_t> ours(65536);
    cInternalProcessing(xform).Convert(srcBytes.data(), ours.data(), 65536);
    const std::vector<std::uint8_t> theirs = OtherEngine(gray, TYPE_GRAY_16, TYPE_GRAY_8, srcBytes, 65536, 65536);
    for (int w = 0; w < 65536; ++w) {
        // The first such value is 129, where this engine gives 0 and the other gives 1. The next
        // is 386, with 1 against 2. Checking the exact difference of one, and equality everywhere
        // else, pins the rounding rule for all 65536 codes.
        if (w % 257 == 129)
            EXPECT_EQ(ours[w] + 1, theirs[w]) << w;
        else
            EXPECT_EQ(ours[w], theirs[w]) << w;
    }
    cmsCloseProfile(gray);
}

} // namespace
