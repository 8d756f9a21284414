// Invert: the complement on each type's scale, against OpenCV's bitwise_not
// at 8 bits and the closed form max - x at 16 bits and in float (values
// outside 0..1 stay outside); which channels a change set names (one alone,
// alpha too; otherwise the colour channels only); Gray, CMYK and Lab; twice
// gives the input back; channels a change set does not name are neither
// copied nor written.

#include "AdjustTestSupport.h"
#include "filter/PythonOracle.h"

#include "document/adjust/kinds/Invert.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace AdjustTest;
using Ilvex::Document::Adjustment_Invert;

} // namespace

// The oracle gets the colour samples of an untouched copy while Process works in place on the
// plane itself, and the two results are compared channel by channel. The change set names alpha
// too, to show that it keeps its values when colours are named beside it.
TEST(Invert, EightBitsMatchOpenCvBitwiseNot)
{
    PixelPlane plane(RGBBits | AlphaBit, ChannelType_UInt8, ISize(64, 64));
    randomFill(plane, RGBBits | AlphaBit, 64);
    const PixelPlane before = plane;
    // The script takes one pixel per line and reshapes to a fixed 64 x 64 x 3, so it fails if the
    // plane above gets another size. It writes one line per channel, in the order the channels
    // came in.
    static const char* script = R"PY(
import sys
import numpy as np, cv2
rows = [np.array([int(t) for t in l.split()], dtype=np.uint8) for l in open(sys.argv[1]) if l.strip()]
img = np.array(rows).reshape(64, 64, 3)
out = cv2.bitwise_not(img)
open(sys.argv[2], "w").write("\n".join(" ".join(str(int(v)) for v in out[:, :, c].ravel()) for c in range(3)) + "\n")
)PY";
    const auto lines = FilterTest::runPythonOracle(
        script,
        [&](std::ostream& o) {
            const auto r = valuesOf<std::uint8_t>(before, ChannelId_Red), g = valuesOf<std::uint8_t>(before, ChannelId_Green),
                       b = valuesOf<std::uint8_t>(before, ChannelId_Blue);
            // The casts to int matter: a uint8_t would be streamed as a character, not as a
            // number.
            for (size_t i = 0; i < r.size(); ++i)
                o << int(r[i]) << ' ' << int(g[i]) << ' ' << int(b[i]) << '\n';
        },
        "python3-opencv");
    ASSERT_EQ(lines.size(), 3u);
    Adjustment_Invert().Process(plane, plane, everything(plane, RGBBits | AlphaBit), 0, nullptr, nullptr);
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int c = 0; c < 3; ++c) {
        const auto want = FilterTest::numbersOf<int>(lines[size_t(c)]);
        const auto got = valuesOf<std::uint8_t>(plane, ids[c]);
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(int(got[i]), want[i]) << "channel " << c << " at " << i;
    }
    EXPECT_EQ(valuesOf<std::uint8_t>(plane, ChannelId_Alpha), valuesOf<std::uint8_t>(before, ChannelId_Alpha))
        << "alpha goes with the colours only when named alone";
}

TEST(Invert, SixteenBitsAndFloatsAreTheComplement)
{
    // A 256 x 256 plane has 65536 samples, as many as there are 16-bit values. The expected 65535
    // - all[i] is computed in int, so 0 gives 65535 and 1 gives 65534.
    const std::vector<std::uint16_t> all = all16();
    PixelPlane wide = planeOf<std::uint16_t>(GrayBits, 256, 256, {all});
    Adjustment_Invert().Process(wide, wide, everything(wide, GrayBits), 0, nullptr, nullptr);
    const auto got = valuesOf<std::uint16_t>(wide, ChannelId_Gray);
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], 65535 - all[i]) << i;

    const std::vector<float> ramp = floatRamp();
    PixelPlane f = planeOf<float>(GrayBits, int(ramp.size()), 1, {ramp});
    Adjustment_Invert().Process(f, f, everything(f, GrayBits), 0, nullptr, nullptr);
    const auto gotF = valuesOf<float>(f, ChannelId_Gray);
    // There is no tolerance here: the result has to equal the single-precision subtraction to the
    // last bit.
    for (size_t i = 0; i < ramp.size(); ++i)
        EXPECT_EQ(ulpDistance(gotF[i], 1.0f - ramp[i]), 0) << ramp[i] << " gave " << gotF[i];
    // The index relies on floatRamp holding 1.5 as its eighth entry from the end, so a change to
    // the tail of that ramp moves it.
    EXPECT_EQ(gotF[ramp.size() - 8], -0.5f) << "1.5 becomes -0.5, unclamped";

    // Twice is the identity for integers.
    PixelPlane twice = planeOf<std::uint16_t>(GrayBits, 256, 256, {all});
    // For integers 1 goes to 65534 and back to 1. Floats could not promise this: 1 - 1e-9 rounds
    // to 1 in single precision, and the second pass would give 0.
    for (int k = 0; k < 2; ++k)
        Adjustment_Invert().Process(twice, twice, everything(twice, GrayBits), 0, nullptr, nullptr);
    EXPECT_EQ(valuesOf<std::uint16_t>(twice, ChannelId_Gray), all);
}

// Which channels a change set inverts, on an RGB plane with alpha and a
// mask, into another plane: named channels over their regions, nothing else
// written or copied.
TEST(Invert, ChannelsOfTheChangeSet)
{
    constexpr std::uint32_t MaskBit = channelBit(ChannelId_Mask);
    // The field mask holds the channels the change set names, inverted those whose samples must
    // come out changed. They differ where alpha or the mask channel is named beside a colour.
    struct Case {
        const char* what;
        std::uint32_t mask;
        std::uint32_t inverted;
    };
    const Case cases[] = {
        {"colours and alpha", RGBBits | AlphaBit, RGBBits},
        {"alpha alone", AlphaBit, AlphaBit},
        {"red alone", channelBit(ChannelId_Red), channelBit(ChannelId_Red)},
        {"mask alone", MaskBit, MaskBit},
        {"red and mask", channelBit(ChannelId_Red) | MaskBit, channelBit(ChannelId_Red)},
        {"nothing", 0u, 0u},
    };
    const std::uint32_t all = RGBBits | AlphaBit | MaskBit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two planes are filled differently, so a channel wrongly copied from source to other
        // shows up against the canary.
        PixelPlane source(all, ChannelType_UInt8, ISize(80, 70)), other(all, ChannelType_UInt8, ISize(80, 70));
        randomFill(source, all, 1);
        randomFill(other, all, 2);
        const PixelPlane canary = other;
        ChannelRegions changed;
        // Each kind of channel has its own rectangle, so using one channel's region for another is
        // noticed. The right and bottom edges are exclusive: alphaRect ends at 80, the plane's
        // width. For kinds a case does not name, add receives a zero mask and must name nothing.
        const IRect colourRect(3, 4, 50, 66), alphaRect(60, 0, 80, 20), maskRect(10, 10, 20, 20);
        changed.add(c.mask & ColorChannelsMask, colourRect);
        changed.add(c.mask & AlphaBit, alphaRect);
        changed.add(c.mask & MaskBit, maskRect);
        Adjustment_Invert().Process(source, other, changed, 0, nullptr, nullptr);
        for (ChannelId id : idsOf(all)) {
            const IRect r = id == ChannelId_Alpha ? alphaRect : id == ChannelId_Mask ? maskRect : colourRect;
            const auto s = valuesOf<std::uint8_t>(source, id), g = valuesOf<std::uint8_t>(other, id),
                       k = valuesOf<std::uint8_t>(canary, id);
            const bool inverted = c.inverted & channelBit(id);
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 80; ++x) {
                    const size_t i = size_t(y) * 80 + size_t(x);
                    const std::uint8_t want =
                        inverted && r.contains(IPoint(x, y)) ? std::uint8_t(255 - s[i]) : k[i];
                    // ADD_FAILURE does not end the test. Setting y to 70 leaves both loops after
                    // the first mismatch, so a channel reports once and the remaining channels and
                    // cases still run.
                    if (g[i] != want) {
                        ADD_FAILURE() << "channel " << int(id) << " at " << x << "," << y;
                        y = 70;
                        break;
                    }
                }
        }
    }
}

// Each model's channels on their own scale: Gray, CMYK inks, Lab's L, A
// and B (A and B reflected about the middle).
TEST(Invert, EveryColourModel)
{
    for (std::uint32_t colours : {GrayBits, CMYKBits, LabBits}) {
        PixelPlane plane(colours | AlphaBit, ChannelType_UInt16, ISize(65, 65));
        randomFill(plane, colours | AlphaBit, colours);
        const PixelPlane before = plane;
        Adjustment_Invert().Process(plane, plane, everything(plane, colours | AlphaBit), 0, nullptr, nullptr);
        // Only the colour channels are expected to change, with the same formula for each model: a
        // Lab A or B sample of 32768 becomes 32767.
        for (ChannelId id : idsOf(colours)) {
            const auto s = valuesOf<std::uint16_t>(before, id), g = valuesOf<std::uint16_t>(plane, id);
            for (size_t i = 0; i < s.size(); ++i)
                ASSERT_EQ(g[i], 65535 - s[i]) << "channel " << int(id);
        }
        EXPECT_EQ(valuesOf<std::uint16_t>(plane, ChannelId_Alpha), valuesOf<std::uint16_t>(before, ChannelId_Alpha));
    }
    Adjustment_Invert a, b;
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_EQ(a.CreateUI({}), nullptr);
}

TEST(Invert, WorksInTheDocumentsOwnFormat)
{
    expectFormatKept(Adjustment_Invert());
}
