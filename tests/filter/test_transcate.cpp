// The transcate pass and the source Lab preparation: the megatile pass
// against a whole-image reference written from the formulas (two passes, no
// megatiles), the megatile cut, the pass's corner cases, the vector loop
// against the scalar one, and DataUtils::Transcate with progress and cancel.

#include "filter/mask/DataUtils.h"
#include "filter/mask/Transcate.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

using Pixels = std::vector<std::uint8_t>;
using Pass = Transcate_PP<unsigned char, 75>;
using Megatile = MegatileProcessing<unsigned char, unsigned char>;

constexpr std::uint32_t RGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t LAB = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);

// The first n colour ids from 1 up.
std::uint32_t maskOf(int n)
{
    return ((1u << n) - 1u) << 1;
}

// The smoothing written straight from its definition over the whole image:
// a neighbour within 6 pixels along the row (then the column) counts when
// its squared colour distance plus n times its squared offset is below
// 75 * 75; the mean rounds halves up. The column pass tests the input
// colours and averages the row pass's results.
Pixels reference(const Pixels& img, int w, int h, int n)
{
    const int r = 6;
    auto at = [&](int x, int y, int c) { return int(img[(std::size_t(y) * w + x) * n + c]); };
    auto dist = [&](int x1, int y1, int x2, int y2) {
        int d = 0;
        for (int c = 0; c < n; ++c)
            d += (at(x1, y1, c) - at(x2, y2, c)) * (at(x1, y1, c) - at(x2, y2, c));
        return d;
    };
    std::vector<int> rows(img.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::vector<int> s(n, 0);
            int k = 0;
            for (int j = std::max(0, x - r); j <= std::min(w - 1, x + r); ++j)
                if (dist(j, y, x, y) + n * (j - x) * (j - x) < 75 * 75) {
                    for (int c = 0; c < n; ++c)
                        s[c] += at(j, y, c);
                    ++k;
                }
            for (int c = 0; c < n; ++c)
                rows[(std::size_t(y) * w + x) * n + c] = (s[c] + k / 2) / k;
        }
    Pixels out(img.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::vector<int> s(n, 0);
            int m = 0;
            for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r); ++k)
                if (dist(x, k, x, y) + n * (k - y) * (k - y) < 75 * 75) {
                    for (int c = 0; c < n; ++c)
                        s[c] += rows[(std::size_t(k) * w + x) * n + c];
                    ++m;
                }
            for (int c = 0; c < n; ++c)
                out[(std::size_t(y) * w + x) * n + c] = std::uint8_t((s[c] + m / 2) / m);
        }
    return out;
}

// Patches of colour with noise of up to +-40 and some wild pixels: plenty of
// neighbours on both sides of the ball's edge.
Pixels photoLike(int w, int h, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> any(0, 255), noise(-40, 40), wild(0, 15);
    const int patch = 5 + int(seed % 7);
    std::vector<int> base(std::size_t((w / patch + 2) * (h / patch + 2) * n));
    for (int& b : base)
        b = any(rng);
    Pixels img(std::size_t(w) * h * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                const int b = base[(std::size_t(y / patch) * (w / patch + 2) + x / patch) * n + c];
                const int v = wild(rng) == 0 ? any(rng) : b + noise(rng);
                img[(std::size_t(y) * w + x) * n + c] = std::uint8_t(std::clamp(v, 0, 255));
            }
    return img;
}

PixelPlane planeOf(const Pixels& img, int w, int h, std::uint32_t mask)
{
    PixelPlane p(mask, ChannelType_UInt8, ISize(w, h));
    const PixelFormat f(mask, ChannelType_UInt8);
    tSetData(p, p.rect(), img.data(), 0, f);
    return p;
}

Pixels pixelsOf(const PixelPlane& p, std::uint32_t mask)
{
    const PixelFormat f(mask, ChannelType_UInt8);
    Pixels out(std::size_t(p.width()) * p.height() * f.bytesPerPixel());
    tGetData(p, p.rect(), out.data(), 0, f);
    return out;
}

Pixels runPass(const Pixels& img, int w, int h, int n, ProgressData* progress = nullptr)
{
    const std::uint32_t mask = maskOf(n);
    const PixelPlane src = planeOf(img, w, h, mask);
    PixelPlane dst(src);
    Pass pass(&src, &dst, mask, n);
    EXPECT_TRUE(pass.Run(src.rect(), progress));
    return pixelsOf(dst, mask);
}

// Restores the detected SIMD level however a test ends.
struct SimdLevel {
    explicit SimdLevel(int level) { Testing::overrideSimdLevel(level); }
    ~SimdLevel() { Testing::overrideSimdLevel(-1); }
};

// ---- the pass against the reference ----

struct PassCase {
    int w, h, n;
    unsigned seed;
};

class TranscateAgainstReference : public ::testing::TestWithParam<PassCase> {};

TEST_P(TranscateAgainstReference, ByteEqualOnBothSimdLevels)
{
    const PassCase c = GetParam();
    const Pixels img = photoLike(c.w, c.h, c.n, c.seed);
    const Pixels want = reference(img, c.w, c.h, c.n);
    for (int level : {-1, 0}) {
        SimdLevel simd(level);
        const Pixels got = runPass(img, c.w, c.h, c.n);
        ASSERT_EQ(got.size(), want.size());
        std::size_t bad = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && bad++ == 0)
                ADD_FAILURE() << "level " << level << ": sample " << i << " (pixel " << i / c.n << ") is "
                              << int(got[i]) << ", the reference " << int(want[i]);
        EXPECT_EQ(bad, 0u) << "level " << level;
    }
}

// 1535 across is one megatile, 1536 two of 768 (the seam inside the image),
// and the same down; 1, 4, 9 and 16 samples take the general loop (9: one
// group of eight and a short one).
INSTANTIATE_TEST_SUITE_P(Sizes, TranscateAgainstReference,
                         ::testing::Values(PassCase{1, 1, 3, 1}, PassCase{1535, 9, 3, 2}, PassCase{1536, 9, 3, 3},
                                           PassCase{11, 1536, 3, 4}, PassCase{1536, 7, 4, 5},
                                           PassCase{40, 30, 1, 6}, PassCase{37, 23, 4, 7}, PassCase{50, 20, 9, 8},
                                           PassCase{20, 17, 16, 9}, PassCase{1, 1, 1, 10}, PassCase{2, 13, 5, 11}));

// ---- the megatile cut ----

// Copies every block it is given to its output, recording the rectangles.
class Recorder final : public Megatile {
public:
    using Megatile::Megatile;
    bool Process(const IRect& inRect, const IRect& outRect, const unsigned char* in, unsigned char* out,
                 ProgressData*) override
    {
        ins.push_back(inRect);
        outs.push_back(outRect);
        const int n = channelCount;
        for (int y = outRect.top; y < outRect.bottom; ++y)
            for (int x = outRect.left; x < outRect.right; ++x)
                for (int c = 0; c < n; ++c)
                    out[(std::size_t(y - outRect.top) * outRect.width() + (x - outRect.left)) * n + c] =
                        in[(std::size_t(y - inRect.top) * inRect.width() + (x - inRect.left)) * n + c];
        return !stop;
    }
    std::vector<IRect> ins, outs;
    bool stop = false;
};

TEST(MegatileProcessing, CutsSidesFrom1536On)
{
    struct Row {
        int side, count, tile;
    };
    for (const Row& r : {Row{1, 1, 1}, Row{1535, 1, 1535}, Row{1536, 2, 768}, Row{2559, 2, 1280},
                         Row{2560, 3, 854}, Row{4000, 4, 1000}}) {
        EXPECT_EQ(Megatile::tileCount(r.side), r.count) << r.side;
        EXPECT_EQ(Megatile::tileSide(r.side), r.tile) << r.side;
    }
}

TEST(MegatileProcessing, BlocksCarryAClippedMarginAndCoverTheRect)
{
    const int w = 1536, h = 5;
    const Pixels img = photoLike(w, h, 2, 21);
    const PixelPlane src = planeOf(img, w, h, maskOf(2));
    PixelPlane dst(maskOf(2), ChannelType_UInt8, ISize(w, h));
    Recorder rec(&src, &dst, maskOf(2), 2);
    // A rect reaching outside the plane is clipped to it.
    ASSERT_TRUE(rec.Run(IRect(-10, -3, w + 4, h + 9), nullptr));
    const std::vector<IRect> outs{IRect(0, 0, 768, 5), IRect(768, 0, 1536, 5)};
    const std::vector<IRect> ins{IRect(0, 0, 774, 5), IRect(762, 0, 1536, 5)};
    EXPECT_EQ(rec.outs, outs);
    EXPECT_EQ(rec.ins, ins);
    EXPECT_EQ(pixelsOf(dst, maskOf(2)), img);

    // An inner rect: margins of 6 inside the plane, only that rect written.
    PixelPlane dst2(maskOf(2), ChannelType_UInt8, ISize(w, h));
    Recorder inner(&src, &dst2, maskOf(2), 2);
    ASSERT_TRUE(inner.Run(IRect(100, 1, 200, 3), nullptr));
    ASSERT_EQ(inner.ins.size(), 1u);
    EXPECT_EQ(inner.ins[0], IRect(94, 0, 206, 5));
    const Pixels got = pixelsOf(dst2, maskOf(2));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (std::size_t(y) * w + x) * 2;
            const bool inside = x >= 100 && x < 200 && y >= 1 && y < 3;
            ASSERT_EQ(got[i], inside ? img[i] : 0) << x << "," << y;
        }

    // Empty: nothing processed, true. A false from Process stops the run.
    Recorder none(&src, &dst, maskOf(2), 2);
    EXPECT_TRUE(none.Run(IRect(w, 0, w + 5, 5), nullptr));
    EXPECT_TRUE(none.outs.empty());
    Recorder stopper(&src, &dst, maskOf(2), 2);
    stopper.stop = true;
    EXPECT_FALSE(stopper.Run(src.rect(), nullptr));
    EXPECT_EQ(stopper.outs.size(), 1u);
}

// ---- corner cases of the means ----

TEST(TranscatePass, CornerCases)
{
    struct Case {
        const char* what;
        int w, h;
        Pixels in, want; // grey pixels, the same value in all three channels
    };
    const Pixels flat(7 * 5, 93);
    Pixels spike = flat, spikeNear = flat;
    spike[2 * 7 + 3] = 93 + 75;
    spikeNear[2 * 7 + 3] = 93 + 40; // distance 3 x 40^2 + 3 = 4803: counted
    const Case cases[] = {
        {"flat stays", 7, 5, flat, flat},
        {"1 x 1 stays", 1, 1, {200}, {200}},
        {"mean of 1 and 2 rounds up", 2, 1, {1, 2}, {2, 2}},
        {"mean of 1, 1 and 2 rounds down", 3, 1, {1, 1, 2}, {1, 1, 1}},
        {"75 away in every channel stays alone", 7, 5, spike, spike},
    };
    for (const Case& c : cases) {
        Pixels rgb;
        for (std::uint8_t v : c.in)
            rgb.insert(rgb.end(), {v, v, v});
        const Pixels got = runPass(rgb, c.w, c.h, 3);
        for (std::size_t i = 0; i < c.want.size(); ++i)
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(int(got[i * 3 + ch]), int(c.want[i])) << c.what << ", pixel " << i;
    }

    // 75 in one channel only, on colour: the pixel and its neighbours stay.
    Pixels one(7 * 5 * 3, 50);
    one[(2 * 7 + 3) * 3 + 1] = 125;
    EXPECT_EQ(runPass(one, 7, 5, 3), one);

    // 40 away: pulled to the local mean, and it pulls its neighbours.
    Pixels near;
    for (std::uint8_t v : spikeNear)
        near.insert(near.end(), {v, v, v});
    const Pixels got = runPass(near, 7, 5, 3);
    EXPECT_LT(int(got[(2 * 7 + 3) * 3]), 93 + 40);
    EXPECT_GT(int(got[(2 * 7 + 3) * 3]), 93);
    EXPECT_GT(int(got[(2 * 7 + 4) * 3]), 93);
}

// Two neighbouring pixels at distance 5624 (inside the ball) or 5625 (on
// its edge, outside), along a row and along a column, in the three-channel
// loop and in the general one on both SIMD levels.
TEST(TranscatePass, BallEdgeAlongRowsAndColumns)
{
    struct Case {
        int n;
        std::vector<int> a, b;
        bool counts;
    };
    const Case cases[] = {
        {3, {100, 100, 100}, {174, 112, 101}, true},  // 74^2 + 12^2 + 1 + 3 = 5624
        {3, {100, 100, 100}, {174, 111, 105}, false}, // 74^2 + 11^2 + 5^2 + 3 = 5625
        {4, {100, 100, 100, 9}, {174, 112, 100, 9}, true},  // 5620 + 4
        {4, {100, 100, 100, 9}, {174, 112, 101, 9}, false}, // 5621 + 4
    };
    for (const Case& c : cases)
        for (bool column : {false, true})
            for (int level : {-1, 0}) {
                SimdLevel simd(level);
                Pixels img;
                for (int v : c.a)
                    img.push_back(std::uint8_t(v));
                for (int v : c.b)
                    img.push_back(std::uint8_t(v));
                const Pixels got = runPass(img, column ? 1 : 2, column ? 2 : 1, c.n);
                EXPECT_EQ(got != img, c.counts) << "n " << c.n << (column ? " column" : " row") << " level " << level;
            }
}

TEST(TranscatePass, RoundedMeanIsTheIntegerDivisionOverItsRange)
{
    for (int k = 1; k <= 13; ++k)
        for (int s = 0; s <= 255 * k; ++s)
            ASSERT_EQ(TranscateDetail::roundedMean(s, k), (s + k / 2) / k) << s << " / " << k;
}

// ---- the preparation ----

// Counts steps, and sets the cancel flag on the given one.
class CancelOnStep final : public ProgressData {
public:
    explicit CancelOnStep(int at) : at_(at) {}
    void step() override
    {
        ProgressData::step();
        if (++steps == at_)
            cancel = true;
    }
    void step(int n) override
    {
        for (int i = 0; i < n; ++i)
            step();
    }
    int steps = 0;

private:
    int at_;
};

Pixels labOf(const PixelPlane& rgb)
{
    PixelPlane lab(LAB, ChannelType_UInt8, rgb.size());
    lab.convertFrom(rgb, rgb.rect(), IPoint(0, 0));
    return pixelsOf(lab, LAB);
}

TEST(DataUtilsTranscate, LabOfTheSmoothedImageFromAPlaneAndFromThePyramid)
{
    const int w = 45, h = 31;
    const Pixels img = photoLike(w, h, 3, 33);
    const PixelPlane image = planeOf(img, w, h, RGB);
    const Pixels want = labOf(planeOf(reference(img, w, h, 3), w, h, RGB));

    DataUtils fromPlane(nullptr);
    ProgressData progress;
    ASSERT_TRUE(fromPlane.Transcate(image, &progress));
    EXPECT_EQ(fromPlane.sourceLab.size(), ISize(w, h));
    EXPECT_EQ(fromPlane.sourceLab.channelMask(), LAB);
    EXPECT_EQ(fromPlane.sourceLab.commonType(), ChannelType_UInt8);
    EXPECT_EQ(pixelsOf(fromPlane.sourceLab, LAB), want);
    EXPECT_EQ(progress.stageDepth(), 0);
    EXPECT_NEAR(progress.value.load(), 1.0, 1e-9);

    DataUtils fromPyramid(nullptr);
    fromPyramid.imagePyramid.assignPlane(image);
    ASSERT_TRUE(fromPyramid.Transcate(nullptr));
    EXPECT_EQ(pixelsOf(fromPyramid.sourceLab, LAB), want);
}

TEST(DataUtilsTranscate, AnEmptyPyramidGivesAnEmptyPlane)
{
    DataUtils data(nullptr);
    data.sourceLab = PixelPlane(LAB, ChannelType_UInt8, ISize(5, 5));
    EXPECT_TRUE(data.Transcate(nullptr));
    EXPECT_EQ(data.sourceLab.size(), ISize(0, 0));
}

TEST(DataUtilsTranscate, CancelKeepsTheOldPlaneUntilTheNewOneIsInPlace)
{
    const int w = 30, h = 20;
    const PixelPlane first = planeOf(photoLike(w, h, 3, 41), w, h, RGB);
    const PixelPlane second = planeOf(photoLike(w, h, 3, 42), w, h, RGB);
    DataUtils data(nullptr);
    ASSERT_TRUE(data.Transcate(first, nullptr));
    const Pixels old = pixelsOf(data.sourceLab, LAB);

    // Steps: the conversion, one per row of both passes, the Lab conversion.
    CancelOnStep count(-1);
    DataUtils probe(nullptr);
    ASSERT_TRUE(probe.Transcate(second, &count));
    ASSERT_EQ(count.steps, 1 + h + h + 1);
    const Pixels fresh = pixelsOf(probe.sourceLab, LAB);
    ASSERT_NE(fresh, old);

    for (int at : {1, 2, h + 1, 2 * h + 1}) { // conversion, rows of each pass, the last row
        CancelOnStep cancel(at);
        EXPECT_FALSE(data.Transcate(second, &cancel)) << at;
        EXPECT_EQ(cancel.steps, at) << "nothing runs on after the cancel";
        EXPECT_EQ(pixelsOf(data.sourceLab, LAB), old) << at;
        EXPECT_EQ(cancel.stageDepth(), 0);
    }
    // A cancel on the last step comes after the new plane is in place.
    CancelOnStep late(2 * h + 2);
    EXPECT_FALSE(data.Transcate(second, &late));
    EXPECT_EQ(pixelsOf(data.sourceLab, LAB), fresh);
}

} // namespace
