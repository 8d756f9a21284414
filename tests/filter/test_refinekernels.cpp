// The background estimate behind the refine-edge band: the side test and
// the class limits, the fallback of the seed class, the reduced marker map,
// the nearest-seed fill against scipy's exact Euclidean transform, the blur
// against scipy's Gaussian, the upscale against OpenCV's bilinear resize,
// the reduction factor, and the flags.

#include "ChromaTestSupport.h"
#include "PythonOracle.h"
#include "WarningLog.h"

#include "datastorage/blur/PlaneBlur.h"
#include "datastorage/base/jobs/Progress.h"
#include "filter/refine/RefineKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ChromaTest;
using namespace Ilvex::ns_RefineEdge;

const QString kNoRed = QStringLiteral("cnt_marked == 0, vMarkRed = eMarkReddish \n");
const QString kNoReddish = QStringLiteral("cnt_reddish == 0, vMarkRed = eMarkZero\n");

// L and A identify the pixel (x, y); B is a third ramp.
PixelPlane coordinatePlane(int w, int h)
{
    std::vector<std::uint16_t> L(size_t(w) * h), A(L.size()), B(L.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            L[i] = std::uint16_t(x * 300 + 7);
            A[i] = std::uint16_t(y * 300 + 11);
            B[i] = std::uint16_t((x * 37 + y * 53) % 60000);
        }
    return labPlane(L, A, B, w, h);
}

IPoint pixelOf(std::uint16_t L, std::uint16_t A)
{
    return IPoint((L - 7) / 300, (A - 11) / 300);
}

template <class T>
DataChannel uniformChannel(int w, int h, T v)
{
    return channelFrom(std::vector<T>(size_t(w) * h, v), w, h);
}

PixelPlane labOfSize(const ISize& s)
{
    return PixelPlane(PixelFormat(0xE00, ChannelType_UInt16), s);
}

TEST(RefineReduction, FactorAndReducedSize)
{
    struct Case {
        ISize size;
        int factor;
        ISize reduced;
    };
    const Case cases[] = {
        {ISize(2599, 1), 1, ISize(2599, 1)}, {ISize(2600, 1), 2, ISize(1300, 1)},
        {ISize(3899, 1), 2, ISize(1950, 1)}, {ISize(3900, 1), 3, ISize(1300, 1)},
        {ISize(4000, 3000), 3, ISize(1334, 1000)}, {ISize(1838, 1838), 1, ISize(1838, 1838)},
        {ISize(1839, 1839), 2, ISize(920, 920)}, {ISize(0, 0), 1, ISize(0, 0)},
    };
    for (const Case& c : cases) {
        const int f = reductionFactor(c.size);
        EXPECT_EQ(f, c.factor) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(reducedSize(c.size, f), c.reduced) << c.size.width << "x" << c.size.height;
    }
}

// Which uniform masks have pixels on the estimated side: none gives both
// warnings and false.
TEST(RefineBackground, SideOfMaskSamples)
{
    struct Case {
        ChannelType type;
        double value;
        bool side;
        bool onSide;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {ChannelType_UInt8, 127, false, true},         {ChannelType_UInt8, 128, false, false},
        {ChannelType_UInt8, 128, true, true},          {ChannelType_UInt8, 127, true, false},
        {ChannelType_UInt8, 255, false, false},        {ChannelType_UInt16, 32767, false, true},
        {ChannelType_UInt16, 32768, false, false},     {ChannelType_UInt16, 32768, true, true},
        {ChannelType_Float, 0.5, false, true},         {ChannelType_Float, 0.50001, false, false},
        {ChannelType_Float, 0.50001, true, true},      {ChannelType_Float, 0.5, true, false},
        {ChannelType_Float, double(nan), false, true}, {ChannelType_Float, double(nan), true, false},
    };
    const int w = 70, h = 20;
    const PixelPlane image = coordinatePlane(w, h);
    const DataChannel zero = uniformChannel<std::uint16_t>(w, h, 0);
    for (const Case& c : cases) {
        FilterTest::Warnings warnings;
        PixelPlane fill;
        bool ok = false;
        PixelPlane bg = labOfSize(ISize(w, h));
        if (c.type == ChannelType_UInt8) {
            ok = makeSeedFill<std::uint8_t>(c.side, 1, image, uniformChannel(w, h, std::uint8_t(c.value)), zero,
                                            zero, fill);
        } else if (c.type == ChannelType_UInt16) {
            ok = makeSeedFill<std::uint16_t>(c.side, 1, image, uniformChannel(w, h, std::uint16_t(c.value)), zero,
                                             zero, fill);
        } else {
            const DataChannel mask = uniformChannel(w, h, float(c.value));
            ok = makeSeedFill<float>(c.side, 1, image, mask, zero, zero, fill);
            // The whole estimate fails the same way.
            EXPECT_EQ(makeBackground<float>(c.side, 1, image, mask, zero, zero, bg, nullptr), c.onSide);
        }
        EXPECT_EQ(ok, c.onSide) << c.type << " " << c.value << " side " << c.side;
        EXPECT_EQ(warnings.count(kNoRed), c.onSide ? 0 : (c.type == ChannelType_Float ? 2 : 1));
        EXPECT_EQ(warnings.count(kNoReddish), c.onSide ? 0 : (c.type == ChannelType_Float ? 2 : 1));
    }
}

// Band or plus weights at and above two thirds: the seed class falls back
// to 2 or 1 and says so.
TEST(RefineBackground, SeedClassFallsBackByWeight)
{
    struct Case {
        std::uint16_t band;
        std::uint16_t plus;
        int redWarnings;
        int reddishWarnings;
    };
    const Case cases[] = {
        {0, 0, 0, 0},         {1, 0, 1, 0},         {43690, 0, 1, 0}, {0, 43690, 1, 0},
        {43691, 0, 1, 1},     {0, 43691, 1, 1},     {65535, 65535, 1, 1},
    };
    const int w = 100, h = 70;
    const PixelPlane image = coordinatePlane(w, h);
    const DataChannel mask = uniformChannel<std::uint8_t>(w, h, 0);
    for (const Case& c : cases) {
        FilterTest::Warnings warnings;
        PixelPlane fill;
        EXPECT_TRUE(makeSeedFill<std::uint8_t>(false, 1, image, mask, uniformChannel(w, h, c.band),
                                               uniformChannel(w, h, c.plus), fill));
        EXPECT_EQ(warnings.count(kNoRed), c.redWarnings) << c.band << " " << c.plus;
        EXPECT_EQ(warnings.count(kNoReddish), c.reddishWarnings) << c.band << " " << c.plus;
        // Every pixel is a seed of the chosen class: the fill is the image.
        for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B})
            EXPECT_EQ(valuesOf<std::uint16_t>(*fill.channel(id)), valuesOf<std::uint16_t>(*image.channel(id)));
    }
}

// With factor 2 a reduced pixel keeps the highest class of its four pixels:
// one class-3 pixel among class-1 pixels makes the only seed.
TEST(RefineBackground, ReducedPixelKeepsHighestClass)
{
    for (int corner = 0; corner < 4; ++corner) {
        const int w = 10, h = 8;
        std::vector<std::uint16_t> band(size_t(w) * h, 65535);
        const int cx = 4 + corner % 2, cy = 2 + corner / 2;
        band[size_t(cy) * w + cx] = 0;
        const PixelPlane image = coordinatePlane(5, 4);
        FilterTest::Warnings warnings;
        PixelPlane fill;
        ASSERT_TRUE(makeSeedFill<std::uint8_t>(false, 2, image, uniformChannel<std::uint8_t>(w, h, 0),
                                               channelFrom(band, w, h), uniformChannel<std::uint16_t>(w, h, 0),
                                               fill));
        EXPECT_EQ(warnings.count(kNoRed), 0);
        const auto L = valuesOf<std::uint16_t>(*fill.channel(ChannelId_L));
        const auto A = valuesOf<std::uint16_t>(*fill.channel(ChannelId_A));
        for (size_t i = 0; i < L.size(); ++i)
            ASSERT_EQ(pixelOf(L[i], A[i]), IPoint(2, 1)) << "corner " << corner << " pixel " << i;
    }
}

// The mask of the oracle tests: a straight edge (x >= 2w/5 is foreground),
// a disk, an isolated foreground pixel on the background side and an
// isolated background pixel on the foreground side; band weights around the
// edge in three strengths, and a plus stroke.
struct Scene {
    int w, h;
    std::vector<std::uint8_t> mask;
    std::vector<std::uint16_t> band, plus;
};

Scene makeScene(int w, int h)
{
    Scene s{w, h, std::vector<std::uint8_t>(size_t(w) * h), std::vector<std::uint16_t>(size_t(w) * h),
            std::vector<std::uint16_t>(size_t(w) * h)};
    const int edge = 2 * w / 5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const int dx = x - w / 5, dy = y - h / 2;
            bool fg = x >= edge || dx * dx + dy * dy < (h / 6) * (h / 6);
            if (x == w / 10 && y == h / 5)
                fg = true;
            if (x == 4 * w / 5 && y == 3 * h / 4)
                fg = false;
            s.mask[i] = fg ? 255 : 0;
            const int d = std::abs(x - edge);
            s.band[i] = d < 4 ? 65535 : d < 9 ? 30000 : d < 12 ? 43691 : 0;
            if (y > h / 3 && y < h / 3 + 5 && x > w / 10 && x < w / 3)
                s.plus[i] = 20000;
        }
    return s;
}

// Class of each full-size pixel by the background-side rule.
int classOf(const Scene& s, size_t i)
{
    if (s.mask[i] >= 128)
        return 0;
    if (s.band[i] == 0 && s.plus[i] == 0)
        return 3;
    return s.band[i] > 43690 || s.plus[i] > 43690 ? 1 : 2;
}

const char* kEdtScript = R"(
import sys
import numpy as np
from scipy import ndimage
vals = open(sys.argv[1]).read().split()
w, h = int(vals[0]), int(vals[1])
seeds = np.array(vals[2:], dtype=np.int64).reshape(h, w) != 0
d = ndimage.distance_transform_edt(~seeds)
with open(sys.argv[2], "w") as f:
    f.write(" ".join(str(int(round(v * v))) for v in d.ravel()) + "\n")
)";

// The squared distance of every reduced pixel to its nearest seed, exactly.
std::vector<long long> exactSeedDistances(const std::vector<int>& seeds, int w, int h)
{
    const auto lines = FilterTest::runPythonOracle(
        kEdtScript,
        [&](std::ostream& o) {
            o << w << " " << h << "\n";
            for (int v : seeds)
                o << v << " ";
        },
        "python3-scipy");
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? std::vector<long long>() : FilterTest::numbersOf<long long>(lines[0]);
}

// Each non-seed pixel's fill names the seed it was given (the image's
// colour is its coordinates): that seed is a seed, and its distance matches
// the exact nearest distance except on a few pixels where the wavefront
// takes a slightly farther seed.
TEST(RefineBackground, NearestSeedFillAgainstScipy)
{
    for (int factor : {1, 2, 3}) {
        const Scene s = makeScene(200, 150);
        const ISize reduced = reducedSize(ISize(s.w, s.h), factor);
        const int rw = reduced.width, rh = reduced.height;
        std::vector<int> cls(size_t(rw) * rh, 0);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                int& c = cls[size_t(y / factor) * rw + x / factor];
                c = std::max(c, classOf(s, size_t(y) * s.w + x));
            }
        std::vector<int> seeds(cls.size());
        for (size_t i = 0; i < cls.size(); ++i)
            seeds[i] = cls[i] == 3;
        const std::vector<long long> exact = exactSeedDistances(seeds, rw, rh);
        ASSERT_EQ(exact.size(), cls.size());

        const PixelPlane image = coordinatePlane(rw, rh);
        PixelPlane fill;
        ASSERT_TRUE(makeSeedFill<std::uint8_t>(false, factor, image, channelFrom(s.mask, s.w, s.h),
                                               channelFrom(s.band, s.w, s.h), channelFrom(s.plus, s.w, s.h), fill));
        const auto L = valuesOf<std::uint16_t>(*fill.channel(ChannelId_L));
        const auto A = valuesOf<std::uint16_t>(*fill.channel(ChannelId_A));
        int same = 0, filled = 0;
        double worst = 0;
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x) {
                const size_t i = size_t(y) * rw + x;
                const IPoint p = pixelOf(L[i], A[i]);
                if (seeds[i]) {
                    ASSERT_EQ(p, IPoint(x, y));
                    continue;
                }
                ++filled;
                ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < rw && p.y < rh);
                ASSERT_TRUE(seeds[size_t(p.y) * rw + p.x]) << "factor " << factor << " at " << x << "," << y;
                const long long d2 = (long long)(x - p.x) * (x - p.x) + (long long)(y - p.y) * (y - p.y);
                ASSERT_GE(d2, exact[i]);
                same += d2 == exact[i];
                worst = std::max(worst, std::sqrt(double(d2)) - std::sqrt(double(exact[i])));
            }
        EXPECT_GT(filled, 1000);
        EXPECT_GE(same, filled * 99 / 100) << "factor " << factor;
        EXPECT_LT(worst, 1.0) << "factor " << factor;
    }
}

// Two seeds at the same distance: the one whose wave came first stays (the
// front runs in rows, so the upper seed wins over the lower one).
TEST(RefineBackground, EqualDistanceKeepsFirstSeed)
{
    const int w = 9, h = 9;
    std::vector<std::uint16_t> band(size_t(w) * h, 65535);
    band[size_t(1) * w + 4] = 0; // seed above
    band[size_t(7) * w + 4] = 0; // seed below
    const PixelPlane image = coordinatePlane(w, h);
    PixelPlane fill;
    ASSERT_TRUE(makeSeedFill<std::uint8_t>(false, 1, image, uniformChannel<std::uint8_t>(w, h, 0),
                                           channelFrom(band, w, h), uniformChannel<std::uint16_t>(w, h, 0), fill));
    const auto L = valuesOf<std::uint16_t>(*fill.channel(ChannelId_L));
    const auto A = valuesOf<std::uint16_t>(*fill.channel(ChannelId_A));
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(pixelOf(L[size_t(4) * w + x], A[size_t(4) * w + x]), IPoint(4, 1)) << x;
        EXPECT_EQ(pixelOf(L[size_t(3) * w + x], A[size_t(3) * w + x]), IPoint(4, 1)) << x;
        EXPECT_EQ(pixelOf(L[size_t(5) * w + x], A[size_t(5) * w + x]), IPoint(4, 7)) << x;
    }
}

// Sends the L, a, b channels of a plane to an oracle after a header line;
// the oracle's rows, one per channel.
std::vector<std::vector<double>> labOracle(const char* script, const std::string& header, const PixelPlane& plane,
                                           const char* needs)
{
    const auto lines = FilterTest::runPythonOracle(
        script,
        [&](std::ostream& o) {
            o << header << "\n";
            for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B})
                for (std::uint16_t v : valuesOf<std::uint16_t>(*plane.channel(id)))
                    o << v << " ";
        },
        needs);
    EXPECT_EQ(lines.size(), 3u);
    std::vector<std::vector<double>> rows;
    for (const std::string& line : lines)
        rows.push_back(FilterTest::numbersOf<double>(line));
    rows.resize(3);
    return rows;
}

const char* kGaussScript = R"(
import sys
import numpy as np
from scipy import ndimage
import cv2
vals = open(sys.argv[1]).read().split()
w, h, W, H = (int(v) for v in vals[:4])
sigma = float(vals[4])
chans = np.array(vals[5:], dtype=np.float64).reshape(3, h, w)
with open(sys.argv[2], "w") as f:
    for c in chans:
        g = ndimage.gaussian_filter(c, sigma, mode="nearest", truncate=6.0)
        if (W, H) != (w, h):
            g = cv2.resize(g.astype(np.float32), (W, H), interpolation=cv2.INTER_LINEAR)
        f.write(" ".join("%.3f" % v for v in g.ravel()) + "\n")
)";

// The blurred estimate against scipy's Gaussian of the nearest-seed fill
// (and, with factor 2, OpenCV's bilinear resize of that blur to full size).
// The blur is three extended box passes, so it matches a true Gaussian to
// within a small share of the fill's contrast: 0.6 % of the code range away
// from the borders, 5 % on them (each pass repeats the edge sample, where
// the Gaussian extends the image once), 0.2 % on average.
TEST(RefineBackground, BlurAndUpscaleAgainstScipyAndOpenCv)
{
    for (int factor : {1, 2}) {
        const Scene s = makeScene(240, 180);
        const ISize reduced = reducedSize(ISize(s.w, s.h), factor);
        // A smooth image with a strong step, so that the fill has contrast.
        std::vector<std::uint16_t> L(size_t(reduced.width) * reduced.height), A(L.size()), B(L.size());
        for (int y = 0; y < reduced.height; ++y)
            for (int x = 0; x < reduced.width; ++x) {
                const size_t i = size_t(y) * reduced.width + x;
                L[i] = std::uint16_t(x * 40000 / reduced.width + (y > reduced.height / 2 ? 20000 : 0));
                A[i] = std::uint16_t(32768 + ((x * 7 + y * 3) % 200) * 60);
                B[i] = std::uint16_t(10000 + y * 30000 / reduced.height);
            }
        const PixelPlane image = labPlane(L, A, B, reduced.width, reduced.height);
        const DataChannel mask = channelFrom(s.mask, s.w, s.h), band = channelFrom(s.band, s.w, s.h),
                          plus = channelFrom(s.plus, s.w, s.h);
        PixelPlane fill;
        ASSERT_TRUE(makeSeedFill<std::uint8_t>(false, factor, image, mask, band, plus, fill));
        PixelPlane bg = labOfSize(ISize(s.w, s.h));
        ASSERT_TRUE(makeBackground<std::uint8_t>(false, factor, image, mask, band, plus, bg, nullptr));

        const auto rows = labOracle(kGaussScript,
                                    std::to_string(reduced.width) + " " + std::to_string(reduced.height) + " " +
                                        std::to_string(s.w) + " " + std::to_string(s.h) + " " +
                                        std::to_string(20.0 / factor),
                                    fill, "python3-scipy and python3-opencv");
        int c = 0;
        for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B}) {
            const auto& want = rows[size_t(c++)];
            const auto got = valuesOf<std::uint16_t>(*bg.channel(id));
            ASSERT_EQ(want.size(), got.size());
            // Away from the borders (three sigmas at full size) and on them.
            const int margin = 60;
            double worst = 0, worstBorder = 0, sum = 0;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) {
                    const size_t i = size_t(y) * s.w + x;
                    const double e = std::abs(double(got[i]) - want[i]);
                    const bool inner = x >= margin && y >= margin && x < s.w - margin && y < s.h - margin;
                    (inner ? worst : worstBorder) = std::max(inner ? worst : worstBorder, e);
                    sum += e;
                }
            EXPECT_LT(worst, 0.006 * 65535) << "factor " << factor << " channel " << id;
            EXPECT_LT(worstBorder, 0.05 * 65535) << "factor " << factor << " channel " << id;
            EXPECT_LT(sum / double(got.size()), 0.002 * 65535) << "factor " << factor << " channel " << id;
        }
    }
}

// The upscale alone: with factor 2 the estimate is OpenCV's bilinear resize
// of the blurred fill, to within rounding.
TEST(RefineBackground, UpscaleMatchesBilinearResize)
{
    const Scene s = makeScene(200, 140);
    const int factor = 2;
    const ISize reduced = reducedSize(ISize(s.w, s.h), factor);
    const PixelPlane image = coordinatePlane(reduced.width, reduced.height);
    const DataChannel mask = channelFrom(s.mask, s.w, s.h), band = channelFrom(s.band, s.w, s.h),
                      plus = channelFrom(s.plus, s.w, s.h);
    PixelPlane fill;
    ASSERT_TRUE(makeSeedFill<std::uint8_t>(false, factor, image, mask, band, plus, fill));
    const float sigmas[2] = {10.0f, 10.0f};
    const IRect r(0, 0, reduced.width, reduced.height);
    gaussianBlurPlane<std::uint16_t>(fill, fill, sigmas, r, 0xE00, r, nullptr, true, false);
    PixelPlane bg = labOfSize(ISize(s.w, s.h));
    ASSERT_TRUE(makeBackground<std::uint8_t>(false, factor, image, mask, band, plus, bg, nullptr));
    const auto rows = labOracle(R"(
import sys
import numpy as np
import cv2
vals = open(sys.argv[1]).read().split()
w, h, W, H = (int(v) for v in vals[:4])
chans = np.array(vals[4:], dtype=np.float32).reshape(3, h, w)
with open(sys.argv[2], "w") as f:
    for c in chans:
        g = cv2.resize(c, (W, H), interpolation=cv2.INTER_LINEAR)
        f.write(" ".join("%.3f" % v for v in g.ravel()) + "\n")
)",
                                std::to_string(reduced.width) + " " + std::to_string(reduced.height) + " " +
                                    std::to_string(s.w) + " " + std::to_string(s.h),
                                fill, "python3-opencv");
    int c = 0;
    for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B}) {
        const auto& want = rows[size_t(c++)];
        const auto got = valuesOf<std::uint16_t>(*bg.channel(id));
        ASSERT_EQ(want.size(), got.size());
        double worst = 0;
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(double(got[i]) - want[i]));
        EXPECT_LE(worst, 1.0) << "channel " << id;
    }
}

TEST(RefineBackground, SizeMismatchTouchesNothing)
{
    const int w = 80, h = 60;
    const PixelPlane image = coordinatePlane(w, h);
    const DataChannel mask = uniformChannel<std::uint8_t>(w, h, 0);
    const DataChannel zero = uniformChannel<std::uint16_t>(w, h, 0);
    const DataChannel other = uniformChannel<std::uint16_t>(w + 1, h, 0);
    struct Case {
        const DataChannel* band;
        const DataChannel* plus;
        ISize bgSize;
    };
    const Case cases[] = {{&other, &zero, ISize(w, h)}, {&zero, &other, ISize(w, h)}, {&zero, &zero, ISize(w, h + 1)}};
    for (const Case& c : cases) {
        DataStorage::ProgressData progress;
        PixelPlane bg = labOfSize(c.bgSize);
        EXPECT_FALSE(makeBackground<std::uint8_t>(false, 1, image, mask, *c.band, *c.plus, bg, &progress));
        EXPECT_EQ(progress.stageDepth(), 0);
        EXPECT_EQ(progress.value.load(), 0.0);
        EXPECT_EQ(progress.total.load(), 0);
    }
    PixelPlane bg = labOfSize(ISize(w, h));
    EXPECT_FALSE(makeBackground<std::uint8_t>(false, 1, PixelPlane(), mask, zero, zero, bg, nullptr));
    // An image that is not the mask reduced by the factor.
    EXPECT_FALSE(makeBackground<std::uint8_t>(false, 2, image, mask, zero, zero, bg, nullptr));
    EXPECT_FALSE(makeBackground<std::uint8_t>(false, 1, coordinatePlane(w / 2, h / 2), mask, zero, zero, bg, nullptr));
    PixelPlane fill;
    EXPECT_FALSE(makeSeedFill<std::uint8_t>(false, 3, coordinatePlane(w / 2, h / 2), mask, zero, zero, fill));
    EXPECT_TRUE(makeSeedFill<std::uint8_t>(false, 3, coordinatePlane(w / 3 + 1, h / 3), mask, zero, zero, fill));
}

// A cancel or restart set before the call ends it with false and leaves the
// progress stages balanced. A completed run with factor 2 ends at 1; with
// factor 1 the upscale's weight (100 of 179) is never counted.
TEST(RefineBackground, FlagsStopAndProgressRises)
{
    const Scene s = makeScene(200, 150);
    const DataChannel mask = channelFrom(s.mask, s.w, s.h), band = channelFrom(s.band, s.w, s.h),
                      plus = channelFrom(s.plus, s.w, s.h);
    for (int factor : {1, 2}) {
        const PixelPlane image = coordinatePlane((s.w + factor - 1) / factor, (s.h + factor - 1) / factor);
        for (int flag = 0; flag < 3; ++flag) {
            DataStorage::ProgressData progress;
            progress.reset();
            if (flag == 1)
                progress.cancel = true;
            if (flag == 2)
                progress.restart = true;
            PixelPlane bg = labOfSize(ISize(s.w, s.h));
            EXPECT_EQ(makeBackground<std::uint8_t>(false, factor, image, mask, band, plus, bg, &progress), flag == 0);
            EXPECT_EQ(progress.stageDepth(), 0);
            if (flag == 0)
                EXPECT_NEAR(progress.value.load(), factor == 1 ? 79.0 / 179.0 : 1.0, 1e-6) << "factor " << factor;
        }
    }
}

// Nothing but seeds: the fill is the image and the estimate its blur.
TEST(RefineBackground, AllSeedsKeepsImage)
{
    const int w = 130, h = 70;
    const PixelPlane image = coordinatePlane(w, h);
    const DataChannel zero = uniformChannel<std::uint16_t>(w, h, 0);
    PixelPlane fill;
    ASSERT_TRUE(makeSeedFill<float>(false, 1, image, uniformChannel<float>(w, h, 0.25f), zero, zero, fill));
    for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B})
        EXPECT_EQ(valuesOf<std::uint16_t>(*fill.channel(id)), valuesOf<std::uint16_t>(*image.channel(id)));
}

} // namespace
