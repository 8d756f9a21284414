// The eyedropper's loupe: the box means and neighbours it samples, the ring
// image's layout, its lightness ramp (against Python's colorsys) and which
// patch a ring-mode click picks.

#include "EyeDropperHarness.h"
#include "PythonOracle.h"

#include "datastorage/plane/PlaneAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Ilvex;
using EyeTest::Dropper;

namespace {

// The comma expression runs PrepareEnvironment while the program's statics are initialised, ahead
// of the EnsureApplication call in SetUpTestSuite. The value itself only gives the call something
// to hang on.
const bool prepared = (DataView::WindowTest::PrepareEnvironment(), true);

class LoupeTest : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, so the tests share one
    // application object.
    static void SetUpTestSuite() { DataView::WindowTest::EnsureApplication("filter_loupe_test"); }
};

// naiveMean clips against this size, so a test that compares with it has to build its Dropper on
// an image of kImage's size.
const ISize kImage(120, 90);
const ISize kGpu(400, 300);

// When any stays false the box held no visible pixel; rgb then means nothing and expectColor
// leaves it alone. Colours are fractions of full scale, 0 to 1.
struct Expected {
    bool any = false;
    double rgb[3] = {0, 0, 0};
};

// The plain mean over the pixels of the box that are not transparent,
// straight from the picture's formula.
Expected naiveMean(int cx, int cy, int a, const std::function<bool(int, int)>& transparent)
{
    Expected e;
    double sum[3] = {0, 0, 0};
    int count = 0;
    // The box has 2a + 1 pixels a side, so a = 0 is the single pixel at (cx, cy).
    for (int y = cy - a; y <= cy + a; ++y)
        for (int x = cx - a; x <= cx + a; ++x) {
            // Pixels outside the image and transparent ones drop out of both the sum and the
            // count, so they don't darken the mean. With a = 1 at (0, 0), nine positions are
            // visited, five lie outside, and the mean is over the other four if none is
            // transparent.
            if (x < 0 || y < 0 || x >= kImage.width || y >= kImage.height || transparent(x, y))
                continue;
            ++count;
            for (int c = 0; c < 3; ++c)
                sum[c] += EyeTest::Value(x, y, c) / 255.0;
        }
    // A box with no visible pixel skips the division by zero and is reported as missing.
    if (count) {
        e.any = true;
        for (int c = 0; c < 3; ++c)
            e.rgb[c] = sum[c] / count;
    }
    return e;
}

void expectColor(const DataStorage::ColorExchange& got, const Expected& e, const std::string& what)
{
    // A missing sample is recognised by alpha 0 alone; its colour channels are not compared.
    if (!e.any) {
        EXPECT_EQ(got.values[3], 0.0f) << what;
        return;
    }
    EXPECT_EQ(got.values[3], 1.0f) << what;
    // The sample is held in float and the expected mean in double, hence a tolerance, though one
    // far below an 8-bit step of about 0.004. Bit-exact means are checked against integer sums in
    // BoxMeansAreTheExactRatiosOfTheIntegerSums.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got.values[c], e.rgb[c], 2e-5) << what << " channel " << c;
}

// Compares the samples the tool holds now, so UpdateLoupe must have been called with the same
// point first. The predicate has to be the one the mask was built from, or the naive means count
// other pixels than the tool does.
void expectSamples(const EyeDropperTool& tool, int x, int y, const std::function<bool(int, int)>& transparent)
{
    const std::string at = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    expectColor(tool.SampleColor(), naiveMean(x, y, 0, transparent), "centre " + at);
    for (int b = 0; b < 6; ++b)
        expectColor(tool.BoxColor(b), naiveMean(x, y, Loupe::BoxHalf[b], transparent),
                    "box " + std::to_string(b) + " " + at);
    // A neighbour is one pixel at an offset from the centre, hence half size 0. One that falls
    // outside the image comes back from naiveMean as missing, which is what the tool must report
    // too.
    for (int n = 0; n < 6; ++n)
        expectColor(tool.NeighborColor(n),
                    naiveMean(x + Loupe::NeighborOffset[n][0], y + Loupe::NeighborOffset[n][1], 0, transparent),
                    "neighbour " + std::to_string(n) + " " + at);
}

// The predicate for a Dropper built without a mask: no pixel is transparent.
const auto kNone = [](int, int) { return false; };

TEST_F(LoupeTest, BoxMeansAndNeighboursMatchANaiveMean)
{
    // A few transparent pixels near the places looked at.
    const auto holes = [](int x, int y) { return (x * 7 + y * 3) % 11 == 0; };
    const auto mask = EyeTest::Mask(kImage, holes);
    Dropper d(kImage, kGpu, &mask, nullptr, 60, 45);
    ASSERT_TRUE(d.tool.LoupeViewport());
    // The holes hit three of the four centres that lie inside the image: (0, 0), (119, 89) with
    // 833 + 267 = 1100 = 100 * 11, and (3, 70) with 21 + 210 = 231 = 21 * 11. Those test a missing
    // centre with visible pixels around it, while (60, 45) gives 555, remainder 5, and is visible.
    // The last three points lie outside the image.
    const struct {
        int x, y;
    } points[] = {{0, 0}, {60, 45}, {119, 89}, {3, 70}, {-50, 10}, {110, -20}, {130, 95}};
    for (const auto& p : points) {
        d.tool.UpdateLoupe(IPoint(p.x, p.y));
        expectSamples(d.tool, p.x, p.y, holes);
    }
}

// The box means as the ring walk over the sample buffer has always taken
// them, to the last bit: the exact integer sums of the visible pixels over
// the box within the image, divided in double by the full scale and the
// count. Values biased to 0, 1 and full scale, alphas 0 or full, a whole uniform
// tile in every channel, boxes across tile edges, at the image's sides and
// half outside it.
TEST_F(LoupeTest, BoxMeansAreTheExactRatiosOfTheIntegerSums)
{
    const ISize size(200, 150);
    // The fixed seed gives the same picture on every run. The draws are taken in loop order, so
    // adding, removing or moving a call to rng changes each pixel that follows.
    std::mt19937 rng(31);
    const auto biased = [&](int x, int y) -> std::uint8_t {
        if (x >= 64 && x < 128 && y >= 64 && y < 128)
            return 0; // replaced by the uniform tiles below
        switch (rng() % 8) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 255;
        default: return std::uint8_t(rng());
        }
    };
    std::vector<std::uint8_t> planes[4];
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    DataStorage::PixelPlane pic(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue) |
                                    channelBit(ChannelId_Alpha),
                                DataStorage::ChannelType_UInt8, size);
    // One value per channel for the uniform tile. Alpha is 255, so the whole tile counts in the
    // means, and green 0 and blue 255 put both ends of the range in it.
    const std::uint8_t flat[4] = {200, 0, 255, 255};
    for (int c = 0; c < 4; ++c) {
        planes[c].resize(std::size_t(size.width) * std::size_t(size.height));
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // Called for the alpha channel as well, where the value is replaced but the random
                // draws are still used up.
                std::uint8_t v = biased(x, y);
                if (c == 3) // the mask too: the composite keeps the colours where it is 0 or full
                    v = rng() % 3 == 0 ? 0 : 255;
                // Comes last so that it overrides the random alpha too; one stray value would make
                // the tile non-uniform.
                if (x >= 64 && x < 128 && y >= 64 && y < 128)
                    v = flat[c];
                planes[c][std::size_t(y) * std::size_t(size.width) + std::size_t(x)] = v;
            }
        DataStorage::setData(*pic.channelForWrite(ids[c]), IRect(0, 0, size.width, size.height), planes[c].data(),
                             unsigned(size.width));
    }
    const DataStorage::DataChannel& alpha = *pic.channel(ChannelId_Alpha);
    // The flat block covers pixels 64 to 127 both ways, which has to be tile (1, 1) in row-major
    // order. Stopping here keeps the test from passing without a uniform tile ever being sampled.
    ASSERT_TRUE(alpha.isTileUniform(1 * alpha.tilesX() + 1));
    const auto at = [&](int c, int x, int y) { return planes[c][std::size_t(y) * std::size_t(size.width) + std::size_t(x)]; };
    Dropper d(size, kGpu, &alpha, &pic, 100, 75);
    ASSERT_TRUE(d.tool.LoupeViewport());
    // Around (96, 96), boxes of half size up to 31 stay inside the uniform tile. The next three
    // points sit against its edges, so even the 3 x 3 box crosses tiles. Then come two image
    // corners, and (-20, 70), (230, 10) and (100, 160) outside, where a box needs half size 20, 31
    // and 11 to reach the image. From (57, 101) the uniform tile begins at half size 7.
    const IPoint points[] = {{96, 96}, {63, 64}, {64, 63}, {127, 128}, {0, 0}, {199, 149}, {150, 20}, {-20, 70},
                             {230, 10}, {100, 160}, {57, 101}};
    for (const IPoint& q : points) {
        d.tool.UpdateLoupe(q);
        for (int b = 0; b < 6; ++b) {
            const int a = Loupe::BoxHalf[b];
            // Integer sums carry no rounding. Even the 101 x 101 box adds up to at most 10201 *
            // 255 = 2601255, which a double holds exactly.
            std::uint64_t sums[3] = {};
            std::uint32_t count = 0;
            // The box is clipped by the loop bounds here. If it misses the image the range is
            // empty: at x = 230 with half size 1, x would run from 229 to 199, and count stays 0.
            for (int y = std::max(0, q.y - a); y <= std::min(size.height - 1, q.y + a); ++y)
                for (int x = std::max(0, q.x - a); x <= std::min(size.width - 1, q.x + a); ++x) {
                    // Alpha is 0 or 255 in this picture, so a pixel counts fully or not at all and
                    // no weighting by alpha enters the sum.
                    if (at(3, x, y) == 0)
                        continue;
                    ++count;
                    for (int c = 0; c < 3; ++c)
                        sums[c] += at(c, x, y);
                }
            const DataStorage::ColorExchange& got = d.tool.BoxColor(b);
            SCOPED_TRACE(testing::Message() << "point (" << q.x << ", " << q.y << ") box " << b);
            if (count == 0) {
                EXPECT_EQ(got.values[3], 0.0f);
                continue;
            }
            EXPECT_EQ(got.values[3], 1.0f);
            // Equality to the last bit depends on the order of the operations: divide by 255, then
            // by the count, both in double, and round to float once. Dividing by 255 * count in
            // one go could round differently.
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(got.values[c], float(double(sums[c]) / 255.0 / double(count))) << "channel " << c;
        }
    }
}

TEST_F(LoupeTest, CornerPixelHasMissingNeighbours)
{
    Dropper d(kImage, kGpu, nullptr, nullptr, 30, 30);
    d.tool.UpdateLoupe(IPoint(0, 0));
    // The 3 x 3 box is the 2 x 2 corner.
    expectColor(d.tool.BoxColor(0), naiveMean(0, 0, 1, kNone), "corner box");
    // From (0, 0) these four offsets lead to a negative row or column, while 2 and 3 stay inside.
    // The test therefore also fixes the order of the entries in Loupe::NeighborOffset.
    for (int n : {0, 1, 4, 5})
        EXPECT_EQ(d.tool.NeighborColor(n).values[3], 0.0f) << n;
    for (int n : {2, 3})
        EXPECT_EQ(d.tool.NeighborColor(n).values[3], 1.0f) << n;
}

TEST_F(LoupeTest, FarLeftOfTheImageClearsTheLoupeOnce)
{
    Dropper d(kImage, kGpu, nullptr, nullptr, 30, 30);
    // The largest half size is 50, so at x = -50 that box covers columns -100 to 0 and still
    // touches the image. One pixel further left it ends at column -1, and the loupe is cleared.
    d.tool.UpdateLoupe(IPoint(-50, 20));
    EXPECT_FALSE(d.tool.IsLoupeCleared());
    EXPECT_EQ(d.tool.SampleColor().values[3], 0.0f);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(d.tool.NeighborColor(n).values[3], 0.0f) << n;
    // Only the 101 box reaches column 0.
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(d.tool.BoxColor(b).values[3], 0.0f) << b;
    expectColor(d.tool.BoxColor(5), naiveMean(-50, 20, 50, kNone), "101 box at x = -50");

    d.tool.UpdateLoupe(IPoint(-51, 20));
    EXPECT_TRUE(d.tool.IsLoupeCleared());
    EXPECT_EQ(d.tool.BoxColor(5).values[3], 0.0f);
    // Keeps a copy of the cleared ring to compare with after the next move.
    const DataStorage::PixelPlane drawn = d.tool.RingImage();
    // Not drawn again while the pointer stays far away.
    d.tool.UpdateLoupe(IPoint(-80, 20));
    // Compares what channel() returns, not the pixels, so a redraw that produced a new channel
    // with the same picture would fail as well.
    EXPECT_TRUE(d.tool.RingImage().channel(ChannelId_Red) == drawn.channel(ChannelId_Red));
    // Coming back within reach has to end the cleared state and take samples again.
    d.tool.UpdateLoupe(IPoint(5, 20));
    EXPECT_FALSE(d.tool.IsLoupeCleared());
    EXPECT_EQ(d.tool.SampleColor().values[3], 1.0f);
}

TEST_F(LoupeTest, BoxesOfTransparentPixelsAndOfOneOpaquePixel)
{
    // Everything transparent but one pure red pixel at (40, 40).
    const auto onlyOne = [](int x, int y) { return !(x == 40 && y == 40); };
    const auto mask = EyeTest::Mask(kImage, onlyOne);
    DataStorage::PixelPlane pic = EyeTest::Picture(kImage, {}, &mask);
    const std::uint8_t red[3] = {255, 0, 0};
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    // The rectangle's right and bottom are exclusive, so (40, 40, 41, 41) is one pixel.
    for (int c = 0; c < 3; ++c)
        DataStorage::fillRect(*pic.channelForWrite(ids[c]), IRect(40, 40, 41, 41), &red[c]);
    Dropper d(kImage, kGpu, &mask, &pic, 30, 30);
    // The red pixel is two columns and two rows away, so a box needs half size 2 or more to hold
    // it.
    d.tool.UpdateLoupe(IPoint(38, 38));
    for (int b = 0; b < 6; ++b) {
        // The 3 x 3 box around (38, 38) misses (40, 40); the others hold it.
        if (b == 0) {
            EXPECT_EQ(d.tool.BoxColor(b).values[3], 0.0f);
            continue;
        }
        EXPECT_EQ(d.tool.BoxColor(b).values[3], 1.0f) << b;
        // The mean of a single visible pixel is that pixel. Pure red in each larger box shows that
        // the transparent pixels around it carry no weight, however big the box.
        EXPECT_EQ(d.tool.BoxColor(b).ToQColor(CMM::CreateSRGBProfile()).rgb(), QColor(255, 0, 0).rgb()) << b;
    }
    // The grey of an empty patch shows in the ring: sector 0 of the outer
    // ring, at (55, 2).
    const DataStorage::PixelPlane& ring = d.tool.RingImage();
    std::uint8_t px[4];
    // The ring's centre is pixel (62, 62), so this reads pixel (117, 64). Its squared radius 55 *
    // 55 + 2 * 2 = 3029 lies between 48 * 48 = 2304 and 60 * 60 = 3600, the outer ring, and its
    // angle of about 2 degrees is in sector 0, which shows box 0, the empty one.
    DataStorage::tGetData(ring, IRect(62 + 55, 62 + 2, 62 + 56, 62 + 3), px, 4,
                         DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                                  DataStorage::ChannelType_UInt8));
    EXPECT_EQ(px[0], 136);
    EXPECT_EQ(px[1], 136);
    EXPECT_EQ(px[2], 136);
    EXPECT_EQ(px[3], 255);
}

// ---- ring image

std::vector<std::uint8_t> ringPixels(const DataStorage::PixelPlane& ring)
{
    // Four interleaved bytes per pixel, red first, rows packed without padding. Callers index this
    // buffer with a row length of 125 and a centre of 62, so they depend on Loupe::Size being 125.
    std::vector<std::uint8_t> px(std::size_t(Loupe::Size) * Loupe::Size * 4);
    DataStorage::tGetData(ring, IRect(0, 0, Loupe::Size, Loupe::Size), px.data(), Loupe::Size * 4,
                         DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                                  DataStorage::ChannelType_UInt8));
    return px;
}

QColor shown(const DataStorage::ColorExchange& c, const QColor& fallback)
{
    // Static, so the profile is built on the first call and reused for the rest.
    static const CMM::cProfile::ptr_t srgb = CMM::CreateSRGBProfile();
    const QColor q = c.ToQColor(srgb);
    return q.alpha() == 0 ? fallback : q;
}

// The ring against its layout: transparent outside the rings and in the
// lower-left quarter; the picked colour upper left and the sample upper
// right (and on the axes) inside; neighbours and boxes by 15-degree sector
// lower right; the ramp pixels are returned for the oracle.
void checkLayout(const EyeDropperTool& tool, std::vector<std::array<int, 5>>& ramp)
{
    const std::vector<std::uint8_t> px = ringPixels(tool.RingImage());
    const QColor grey(136, 136, 136);
    const QColor S = shown(tool.SampleColor(), grey);
    QColor P = tool.PickedColor().ToQColor(CMM::CreateSRGBProfile());
    if (P.alpha() == 0)
        P = S;
    QColor N[6], B[6];
    for (int i = 0; i < 6; ++i) {
        N[i] = shown(tool.NeighborColor(i), grey);
        B[i] = shown(tool.BoxColor(i), grey);
    }
    // Counts each bad pixel, while messages are printed for the first few colour mismatches only,
    // so a broken ring doesn't flood the log.
    int wrong = 0;
    for (int y = -62; y <= 62; ++y)
        for (int x = -62; x <= 62; ++x) {
            const std::uint8_t* p = &px[(std::size_t(y + 62) * 125 + std::size_t(x + 62)) * 4];
            // Squared integer radii decide the ring borders without rounding. The rings cover
            // radius 34 to 60 with both ends included, and radius 48 still belongs to the inner
            // one.
            const int r2 = x * x + y * y;
            const bool lowerLeft = x < 0 && y > 0;
            std::vector<QColor> allowed;
            bool transparent = false, isRamp = false;
            if (lowerLeft || r2 < 34 * 34 || r2 > 60 * 60) {
                transparent = true;
            } else if (r2 <= 48 * 48) {
                // The axis pointing up (x = 0, y < 0) belongs to the picked colour. The other
                // three half-axes fall through to the sample.
                if (x <= 0 && y < 0)
                    allowed.push_back(P);
                else if (x == 0 || y == 0 || y < 0)
                    allowed.push_back(S);
                else {
                    // y grows downwards, so the angle runs clockwise from the right-hand axis, 15
                    // degrees to a sector. A pixel on a border may take either side's colour, as
                    // rounding decides it: (30, 30) is at 45 degrees, s = 3, and the two floors
                    // give 2 and 3. The axes are handled above, which keeps s between 0 and 6.
                    const double s = std::atan2(double(y), double(x)) / (M_PI / 12);
                    for (int k : {int(std::floor(s - 1e-5)), int(std::floor(s + 1e-5))})
                        allowed.push_back(N[std::min(k, 5)]);
                }
            } else if (x == 0 || y == 0 || y < 0) {
                // The upper half of the outer ring and its axes carry the ramp, whose colours
                // depend on the angle. They are collected here and checked by checkRamp and
                // checkRampExactly.
                isRamp = true;
            } else {
                const double s = std::atan2(double(y), double(x)) / (M_PI / 12);
                for (int k : {int(std::floor(s - 1e-5)), int(std::floor(s + 1e-5))})
                    allowed.push_back(B[std::min(k, 5)]);
            }
            if (transparent) {
                // All four bytes must be zero; colour left behind under alpha 0 counts as wrong.
                wrong += p[0] || p[1] || p[2] || p[3];
                continue;
            }
            // Ring pixels are either fully opaque or fully transparent, so the borders have no
            // soft edge.
            if (p[3] != 255) {
                ++wrong;
                continue;
            }
            if (isRamp) {
                // Each entry is x, y, red, green, blue, with x and y measured from the centre. The
                // checks read channel c at index 2 + c.
                ramp.push_back({x, y, p[0], p[1], p[2]});
                continue;
            }
            bool ok = false;
            for (const QColor& c : allowed)
                ok |= c.red() == p[0] && c.green() == p[1] && c.blue() == p[2];
            if (!ok && wrong < 5)
                ADD_FAILURE() << "ring pixel (" << x << ", " << y << ") " << int(p[0]) << " " << int(p[1]) << " "
                              << int(p[2]);
            wrong += !ok;
        }
    EXPECT_EQ(wrong, 0);
}

const char* kRampOracle = R"(import sys, math, colorsys
lines = open(sys.argv[1]).read().split('\n')
r, g, b = [int(v) / 255.0 for v in lines[0].split()]
h, l, s = colorsys.rgb_to_hls(r, g, b)
lighter, darker = min(1.0, l + 0.2), max(0.0, l - 0.2)
out = []
for line in lines[1:]:
    if not line.strip():
        continue
    x, y = [int(v) for v in line.split()]
    w = math.atan2(y, x) / -math.pi
    rgb = colorsys.hls_to_rgb(h, w * darker + (1 - w) * lighter, s)
    out.append(' '.join(str(int(math.floor(min(1.0, max(0.0, c)) * 255 + 0.5))) for c in rgb))
open(sys.argv[2], 'w').write('\n'.join(out) + '\n')
)";

void checkRamp(const EyeDropperTool& tool, const std::vector<std::array<int, 5>>& ramp)
{
    const QColor S = shown(tool.SampleColor(), QColor(136, 136, 136));
    const auto lines = FilterTest::runPythonOracle(
        kRampOracle,
        [&](std::ostream& o) {
            o << S.red() << " " << S.green() << " " << S.blue() << "\n";
            for (const auto& p : ramp)
                o << p[0] << " " << p[1] << "\n";
        },
        "python3 with colorsys");
    // The results are matched by index, so the counts have to agree. A failing ASSERT leaves this
    // function only; the calling test carries on.
    ASSERT_EQ(lines.size(), ramp.size());
    int off = 0;
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const auto want = FilterTest::numbersOf<int>(lines[i]);
        ASSERT_EQ(want.size(), 3u);
        // One step of difference is allowed, as Python computes in double. off++ is reached only
        // for a real mismatch and keeps counting past the five that are printed.
        for (int c = 0; c < 3; ++c)
            if (std::abs(want[std::size_t(c)] - ramp[i][std::size_t(2 + c)]) > 1 && off++ < 5)
                ADD_FAILURE() << "ramp (" << ramp[i][0] << ", " << ramp[i][1] << ") channel " << c << ": "
                              << ramp[i][2 + c] << " oracle " << want[std::size_t(c)];
    }
    EXPECT_EQ(off, 0);
}

// The ramp to the last bit as it has always been drawn: the lightness from
// the float angle at draw time, the bytes through std::lround.
void checkRampExactly(const EyeDropperTool& tool, const std::vector<std::array<int, 5>>& ramp)
{
    const QColor S = shown(tool.SampleColor(), QColor(136, 136, 136));
    float hue, saturation, lightness;
    Loupe::RgbToHsl(float(S.redF()), float(S.greenF()), float(S.blueF()), hue, saturation, lightness);
    // For a lightness of 0.5 the ends are 0.7 and 0.3. Pixel (0, -55) has angle -pi / 2, so w =
    // 0.5 and the lightness is 0.5 again, while (55, 0) has w = 0 and gets 0.7.
    const float lighter = std::min(1.0f, lightness + 0.2f), darker = std::max(0.0f, lightness - 0.2f);
    int off = 0;
    for (const auto& p : ramp) {
        // The float casts select the float atan2, and the constant below is a float too. Doing
        // this in double could move a byte at a rounding border, and the comparison here has no
        // tolerance.
        const float angle = std::atan2(float(p[1]), float(p[0]));
        const float w = angle / -3.14159265358979f;
        float r, g, b;
        Loupe::HslToRgb(hue, saturation, w * darker + (1.0f - w) * lighter, r, g, b);
        const long want[3] = {std::lround(r * 255.0f), std::lround(g * 255.0f), std::lround(b * 255.0f)};
        for (int c = 0; c < 3; ++c)
            if (want[c] != p[std::size_t(2 + c)] && off++ < 5)
                ADD_FAILURE() << "ramp (" << p[0] << ", " << p[1] << ") channel " << c << ": " << p[2 + c]
                              << " want " << want[c];
    }
    EXPECT_EQ(off, 0);
}

TEST_F(LoupeTest, RingImageFollowsTheLayoutAndTheRampMatchesColorsys)
{
    const auto holes = [](int x, int y) { return x == 21 && y == 19; };
    const auto mask = EyeTest::Mask(kImage, holes);
    Dropper d(kImage, kGpu, &mask, nullptr, 60, 45);
    // Coloured, then a grey sample (saturation 0), then a missing centre.
    for (IPoint q : {IPoint(20, 20), IPoint(70, 33), IPoint(21, 19)}) {
        // The last of the three points is the masked pixel, so the sample is missing and the ramp
        // is built from grey 136.
        d.tool.UpdateLoupe(q);
        std::vector<std::array<int, 5>> ramp;
        checkLayout(d.tool, ramp);
        // Half of the outer ring is about pi * (60 * 60 - 48 * 48) / 2, or 2036 pixels. The bound
        // keeps the two ramp checks from passing on an empty or nearly empty list.
        EXPECT_GT(ramp.size(), 1000u);
        checkRamp(d.tool, ramp);
        checkRampExactly(d.tool, ramp);
    }
}

// The ring is written straight into the tiles of the plane it reuses, only
// on the ring's pixels: every redraw must give the bytes of the whole image
// drawn afresh and copied, at the image's edges and beyond them, over a
// transparent pixel, and when the loupe is cleared; and a copy handed out
// earlier (as the loupe's shape holds one) must keep its pixels.
TEST_F(LoupeTest, RingWrittenIntoTheTilesMatchesTheCopiedRing)
{
    struct Case {
        ISize image;
        std::vector<IPoint> points;
    };
    const std::vector<Case> cases = {
        {kImage,
         {{60, 45}, {0, 0}, {119, 89}, {21, 19}, {-3, 2}, {121, 88}, {-300, 10}, {-400, 10}, {5, 5}, {60, 46}}},
        {ISize(1, 1), {{0, 0}, {1, 0}, {-1, -1}, {0, 0}, {-200, -200}, {0, 0}}},
        {ISize(7, 5), {{3, 2}, {6, 4}, {7, 5}, {-2, 4}, {3, 3}, {0, 0}}},
    };
    for (const Case& c : cases) {
        // The hole lies outside the 1 x 1 and 7 x 5 images, so it affects the kImage case alone.
        const auto holes = [](int x, int y) { return x == 21 && y == 19; };
        const auto mask = EyeTest::Mask(c.image, holes);
        Dropper d(c.image, kGpu, &mask, nullptr, 0, 0);
        DataStorage::PixelPlane handedOut;
        std::vector<std::uint8_t> handedOutPixels;
        int step = 0;
        // The second round starts from the ring the last point left behind, so the first point is
        // also drawn over old pixels.
        for (int round = 0; round < 2; ++round)
            for (const IPoint& q : c.points) {
                const std::string at = std::to_string(c.image.width) + " x " + std::to_string(c.image.height) +
                                       " at (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ")";
                d.tool.UpdateLoupe(q);
                const std::vector<std::uint8_t> got = ringPixels(d.tool.RingImage());
                // got is read before the reference ring is asked for, so drawing the reference
                // cannot influence it.
                ASSERT_EQ(got, ringPixels(d.tool.RingImageThroughCopy())) << at;
                if (!handedOutPixels.empty())
                    ASSERT_EQ(ringPixels(handedOut), handedOutPixels) << "copy handed out, then " << at;
                // A copy is taken on every third step, counted across both rounds. Steps 1 to 3
                // redraw with no copy held by the test; from step 4 on one is held, and its pixels
                // must survive each later redraw.
                if (++step % 3 == 0) {
                    handedOut = d.tool.RingImage();
                    handedOutPixels = got;
                }
            }
    }
}

TEST_F(LoupeTest, NothingPickedYetShowsGreyUpperLeft)
{
    Dropper d(kImage, kGpu, nullptr, nullptr, 60, 45);
    d.tool.UpdateLoupe(IPoint(10, 10));
    const std::vector<std::uint8_t> px = ringPixels(d.tool.RingImage());
    // The pixel 30 left of and 30 above the centre has squared radius 1800, between 34 * 34 = 1156
    // and 48 * 48 = 2304, so it is in the picked colour's part of the inner ring.
    const std::uint8_t* p = &px[(std::size_t(62 - 30) * 125 + std::size_t(62 - 30)) * 4];
    EXPECT_EQ(QColor(p[0], p[1], p[2]), QColor(136, 136, 136));
}

TEST_F(LoupeTest, GreySampleGivesAGreyRamp)
{
    float h, s, l, r, g, b;
    // Equal channels must give saturation exactly 0. Then the hue has no influence and the way
    // back yields three identical channels, which is why r, g and b are compared exactly below.
    Loupe::RgbToHsl(0.4f, 0.4f, 0.4f, h, s, l);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(l, 0.4f);
    Loupe::HslToRgb(h, s, l + 0.2f, r, g, b);
    EXPECT_FLOAT_EQ(r, 0.6f);
    EXPECT_EQ(r, g);
    EXPECT_EQ(g, b);
}

// ---- ring picks

TEST_F(LoupeTest, RingPicksChooseTheirPatch)
{
    Dropper d(kImage, kGpu, nullptr, nullptr, 60, 45);
    const QPoint c = d.At(60, 45);
    const auto srgb = CMM::CreateSRGBProfile();
    d.w->shown.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(d.tool.IsRingMode());
    const QPointF centre = d.tool.LoupeCentre();
    // The picks below are offsets from c, so they hit the intended patches only if the ring is
    // centred there.
    ASSERT_EQ(centre, QPointF(c));
    const auto pickAt = [&](double radius, double degreesBelow) {
        const double a = degreesBelow * M_PI / 180.0;
        // PickRingColor leaves its result in SampleColor, replacing the one before. RingColor is
        // what the ring's own sample patch is compared with. Positive angles lie below the
        // right-hand axis, as y grows downwards.
        d.tool.PickRingColor(IPoint(c.x() + int(std::lround(radius * std::cos(a))),
                                    c.y() + int(std::lround(radius * std::sin(a)))));
        return d.tool.SampleColor();
    };
    const auto same = [&](const DataStorage::ColorExchange& a, const DataStorage::ColorExchange& b) {
        // The alpha test keeps two missing colours from passing as a match.
        return a.ToQColor(srgb).rgba() == b.ToQColor(srgb).rgba() && a.values[3] != 0.0f;
    };
    EXPECT_TRUE(same(pickAt(40, -45), d.tool.RingColor()));
    // Radius 40 is in the inner ring and 20 degrees in sector 1 (15 to 30), so neighbour 1. On the
    // next line radius 55 is in the outer ring and 50 / 15 = 3.3, so box 3.
    EXPECT_TRUE(same(pickAt(40, 20), d.tool.NeighborColor(1)));
    EXPECT_TRUE(same(pickAt(55, 50), d.tool.BoxColor(3)));

    // Just above the left-hand axis: nearly the darker end of the ramp.
    d.tool.PickRingColor(IPoint(c.x() - 55, c.y() - 1));
    const QColor ring = d.tool.RingColor().ToQColor(srgb);
    float h, s, l, r, g, b;
    Loupe::RgbToHsl(float(ring.redF()), float(ring.greenF()), float(ring.blueF()), h, s, l);
    // At (-55, -1) w is about 0.994, so the lightness is some 0.002 above the darker end when
    // neither end is clamped. That is less than one byte step, and the tolerance of 2 also covers
    // rounding.
    Loupe::HslToRgb(h, s, std::max(0.0f, l - 0.2f), r, g, b);
    const QColor dark = d.tool.SampleColor().ToQColor(srgb);
    EXPECT_NEAR(dark.red(), r * 255, 2);
    EXPECT_NEAR(dark.green(), g * 255, 2);
    EXPECT_NEAR(dark.blue(), b * 255, 2);
    EXPECT_EQ(dark.alpha(), 255);

    // Exactly on the left-hand axis, in the lower-left quarter, in the
    // centre and beyond the ring: nothing.
    for (IPoint p : {IPoint(c.x() - 55, c.y()), IPoint(c.x() - 40, c.y() + 20), IPoint(c.x() + 5, c.y()),
                     IPoint(c.x() + 61, c.y())}) {
        // In order, these have radius 55 on the axis, about 45 in the empty quarter, 5 inside the
        // inner border at 34, and 61, one past the outer border. Each pick must replace the
        // earlier colour with a missing one.
        d.tool.PickRingColor(p);
        EXPECT_EQ(d.tool.SampleColor().values[3], 0.0f) << p.x - c.x() << " " << p.y - c.y();
    }
    d.w->shown.Key(QEvent::KeyRelease, Qt::Key_Control);
}

} // namespace
