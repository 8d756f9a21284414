// The mask output of both steps: the blur kernel and contrast curve they
// share, the first step's labels into the mask (straight or through the
// blurred work matrix), the second step's blur of the mask, both checked
// against a numpy oracle (/usr/bin/python3) that blurs and stretches the
// same matrices on its own; edges, borders, progress and cancel.

#include "PythonOracle.h"
#include "support/MessageCapture.h"
#include "filter/mask/MaskBlur.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Output.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::VelistromStep1;
using DataStorage::DataChannel;
using DataStorage::ProgressData;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts the steps and sets the cancel flag once cancelAt were counted
// (never with a negative cancelAt).
class CountingProgress : public ProgressData
{
public:
    explicit CountingProgress(int cancelAt = -1) : cancelAt_(cancelAt) {}
    void step() override { step(1); }
    void step(int n) override
    {
        ProgressData::step(n);
        steps += n;
        if (cancelAt_ >= 0 && steps >= cancelAt_)
            cancel = true;
    }
    int steps = 0;

private:
    int cancelAt_;
};

// The log lines of the mask computation written while alive, its traces
// (debug level of "lib.filter") included; no message goes on.
class LogCapture : public TestSupport::MessageCapture
{
public:
    LogCapture() { QLoggingCategory::setFilterRules(QStringLiteral("lib.filter.debug=true")); }
    ~LogCapture() { QLoggingCategory::setFilterRules(QString()); }
    bool has(const std::string& text) const
    {
        for (const QString& line : texts())
            if (line.trimmed().toStdString() == text)
                return true;
        return false;
    }
};

// Sets both steps' blur and contrast for one test and restores the
// defaults after it.
struct OutputParams
{
    OutputParams(int blur, int contrast)
    {
        step1Params().SetDefaults();
        step2Params().SetDefaults();
        step1Params().alphaBlur = step2Params().alphaBlur = blur;
        step1Params().alphaContrast = step2Params().alphaContrast = contrast;
    }
    ~OutputParams()
    {
        step1Params().SetDefaults();
        step2Params().SetDefaults();
    }
};

// Three segments, one per tree (0 undecided, 1 drop, 2 keep), and a map
// that points every pixel at the segment of its tree.
struct Labels
{
    SegmentList segments;
    SegmentMap map;
    Labels(int w, int h, const std::vector<int>& trees) : segments(3), map(w, h)
    {
        for (int t = 0; t < 3; ++t)
            segments[std::size_t(t)].tree = t;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map.at(x, y) = &segments[std::size_t(trees[std::size_t(y * w + x)])];
    }
};

DataChannel maskOf(int w, int h, const Bytes& values)
{
    DataChannel mask(ISize(w, h), DataStorage::ChannelType_UInt8);
    DataStorage::setData(mask, IRect(0, 0, w, h), values.data(), unsigned(w));
    return mask;
}

DataChannel filledMask(int w, int h, std::uint8_t v)
{
    return maskOf(w, h, Bytes(std::size_t(w) * std::size_t(h), v));
}

Bytes read(const DataChannel& mask)
{
    Bytes out(std::size_t(mask.width()) * std::size_t(mask.height()));
    DataStorage::getData(mask, IRect(0, 0, mask.width(), mask.height()), out.data(), unsigned(mask.width()));
    return out;
}

int tiles(int w, int h)
{
    return ((w + 63) / 64) * ((h + 63) / 64);
}

// ---- the numpy oracle

const char* const kOracle = R"PY(
import sys
import numpy as np

def contrast_table(c):
    f = 150 if c > 100 else int(3 * max(c, -100) / 2)
    d = 255 - 2 * f
    t = np.zeros(256, dtype=np.int64)
    for i in range(256):
        if i <= f:
            t[i] = 0
        elif i >= 255 - f:
            t[i] = 255
        else:
            t[i] = int((d // 2 + 255 * (i - f)) / d)
    return t

def blur_lines(m, taps):
    # Every line of m (rows of the array) blurred with the taps, border
    # samples repeated, products added in tap order in single precision.
    r = len(taps) // 2
    p = np.pad(m.astype(np.float32), ((0, 0), (r, r)), mode='edge')
    acc = np.zeros(m.shape, dtype=np.float32)
    n = m.shape[1]
    for k, t in enumerate(taps):
        acc = acc + p[:, k:k + n] * np.float32(t)
    out = np.floor(acc.astype(np.float64) + 0.5)
    return np.clip(out, 0, 255).astype(np.int64)

src, dst = sys.argv[1], sys.argv[2]
out = []
with open(src) as f:
    cases = int(f.readline())
    for _ in range(cases):
        w, h, c, invert = (int(v) for v in f.readline().split())
        taps = np.array([float(v) for v in f.readline().split()], dtype=np.float32)
        m = np.array([int(v) for v in f.readline().split()], dtype=np.int64).reshape(h, w)
        if len(taps):
            m = blur_lines(m, taps)
            m = blur_lines(m.T, taps).T
            if c != 0:
                m = contrast_table(c)[m]
        if invert:
            m = 255 - m
        out.append(' '.join(str(int(v)) for v in m.reshape(-1)))
    tables = [' '.join(str(int(v)) for v in contrast_table(c)) for c in range(-160, 161)]
with open(dst, 'w') as f:
    f.write('\n'.join(out + tables) + '\n')
)PY";

struct OracleCase
{
    int w, h, contrast;
    bool invert; // the first step's mask is 255 minus its blurred work matrix
    std::vector<float> taps;
    Bytes values;
};

// The oracle's blurred matrices, one per case, then the contrast tables of
// -160..160.
std::vector<std::vector<int>> runOracle(const std::vector<OracleCase>& cases)
{
    const auto lines = FilterTest::runPythonOracle(
        kOracle,
        [&](std::ostream& f) {
            f.precision(17);
            f << cases.size() << '\n';
            for (const OracleCase& c : cases) {
                f << c.w << ' ' << c.h << ' ' << c.contrast << ' ' << (c.invert ? 1 : 0) << '\n';
                for (float t : c.taps)
                    f << double(t) << ' ';
                f << '\n';
                for (std::uint8_t v : c.values)
                    f << int(v) << ' ';
                f << '\n';
            }
        },
        "python3-numpy");
    std::vector<std::vector<int>> result;
    for (const std::string& line : lines)
        result.push_back(FilterTest::numbersOf<int>(line));
    return result;
}

} // namespace

// ---- kernel and contrast curve

TEST(MaskBlurKernel, TapsOfTheRadiiInUse)
{
    const std::vector<float> one = MaskBlur::MakeBlurKernel(1, 3.0f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], 1.0f);

    // Radius 1: s = 1/3, so the outer taps are exp(-9 / 1.4142135) of the
    // centre.
    const std::vector<float> three = MaskBlur::MakeBlurKernel(3, 3.0f);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_NEAR(three[0] / three[1], 0.0017, 0.00005);

    const std::vector<float> five = MaskBlur::MakeBlurKernel(5, 3.0f);
    const float want[5] = {0.0012f, 0.1444f, 0.7088f, 0.1444f, 0.0012f};
    ASSERT_EQ(five.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(five[std::size_t(i)], want[i], 0.00005f) << i;
}

TEST(MaskBlurKernel, EveryOddKernelIsSymmetricNormalisedAndFalling)
{
    for (int r = 1; r <= 15; ++r) {
        const std::vector<float> k = MaskBlur::MakeBlurKernel(2 * r + 1, 3.0f);
        ASSERT_EQ(k.size(), std::size_t(2 * r + 1));
        double sum = 0.0;
        for (float t : k)
            sum += t;
        EXPECT_NEAR(sum, 1.0, 1e-6) << r;
        for (int i = 1; i <= r; ++i) {
            EXPECT_EQ(k[std::size_t(r + i)], k[std::size_t(r - i)]) << r << " " << i;
            EXPECT_LT(k[std::size_t(r + i)], k[std::size_t(r + i - 1)]) << r << " " << i;
        }
    }
}

TEST(MaskBlurKernel, NegativeLengthIsALengthErrorAndZeroHasNoTaps)
{
    for (int n : {-1, -3, -31})
        EXPECT_THROW(MaskBlur::MakeBlurKernel(n, 3.0f), std::length_error) << n;
    try {
        MaskBlur::MakeBlurKernel(-1, 3.0f);
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "cannot create std::vector larger than max_size()");
    }
    EXPECT_TRUE(MaskBlur::MakeBlurKernel(0, 3.0f).empty());
}

TEST(MaskContrast, KnownEntries)
{
    struct Row
    {
        int contrast, in, out;
    };
    const Row rows[] = {
        {100, 0, 0},     {100, 150, 0},   {100, 151, 255}, {100, 255, 255}, // hard threshold at 150
        {1000, 150, 0},  {1000, 151, 255},                                  // above 100 as 100
        {-100, 0, 69},   {-100, 255, 186}, {-100, 128, 128},                // compressed towards the middle
        {-1000, 0, 69},  {-1000, 255, 186},                                 // below -100 as -100
        {1, 1, 0},       {1, 2, 1},       {1, 254, 255},                    // f = 1
        {-1, 0, 1},      {-1, 255, 254},                                    // f = -3 / 2 = -1 (toward zero)
        {85, 127, 0},    {85, 128, 255},                                    // f = 127: a threshold
        {84, 126, 0},    {84, 127, 85},   {84, 128, 170}, {84, 129, 255},   // f = 126, D = 3
    };
    for (const Row& r : rows)
        EXPECT_EQ(int(MaskBlur::MakeContrastTable(r.contrast)[std::size_t(r.in)]), r.out)
            << "contrast " << r.contrast << " entry " << r.in;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(int(MaskBlur::MakeContrastTable(0)[std::size_t(i)]), i) << "0 is the identity";
}

// ---- the blur of a matrix

// One line at a time, every row from the top and then every column from the
// left, each line written back before the next is read: what BlurMatrix
// must give, whichever lines run together on the pool.
void blurOneLineAtATime(MatrixDynamic<std::uint8_t>& m, const std::vector<float>& kernel)
{
    const std::int64_t w = m.width(), h = m.height(), r = std::int64_t(kernel.size() / 2);
    const auto toByte = [](float v) {
        return !(v > 0.0f) ? std::uint8_t(0) : v >= 255.0f ? std::uint8_t(255) : std::uint8_t(int(double(v) + 0.5));
    };
    const auto line = [&](std::uint8_t* p, std::ptrdiff_t step, std::int64_t len) {
        std::vector<float> padded(std::size_t(len + 2 * r));
        for (std::int64_t i = 0; i < len + 2 * r; ++i)
            padded[std::size_t(i)] = float(p[std::clamp<std::int64_t>(i - r, 0, len - 1) * step]);
        for (std::int64_t x = 0; x < len; ++x) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < kernel.size(); ++k)
                sum += padded[std::size_t(x) + k] * kernel[k];
            p[x * step] = toByte(sum);
        }
    };
    for (std::int64_t y = 0; y < h && w > 0; ++y)
        line(m.row(y), 1, w);
    for (std::int64_t x = 0; x < w && h > 0; ++x)
        line(m.data() + x, std::ptrdiff_t(w), h);
}

int gBlurSteps = 0;
int gBlurCancelAt = -1;
bool countBlurStep(int n)
{
    gBlurSteps += n;
    return gBlurCancelAt >= 0 && gBlurSteps >= gBlurCancelAt;
}

TEST(MaskBlurMatrix, SameBytesAsOneLineAtATimeWithAStepPerLine)
{
    // Sizes around the column blocks and the batches of lines, lines of one
    // sample, radii from none to beyond the matrix; samples biased to the
    // ends of the range, runs of one value and noise.
    const ISize sizes[] = {{1, 1}, {1, 9}, {9, 1}, {63, 65}, {64, 64}, {65, 3}, {129, 130}, {200, 7}, {7, 300}};
    std::mt19937 random(20260101u);
    for (const ISize& size : sizes)
        for (int r : {0, 1, 3, 7, 40}) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " radius " << r);
            MatrixDynamic<std::uint8_t> m(size.width, size.height);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const unsigned pick = random() % 8;
                    m.row(y)[x] = pick < 3 ? 0 : pick < 6 ? 255 : std::uint8_t(random() % 256);
                }
            MatrixDynamic<std::uint8_t> want = m;
            const std::vector<float> kernel = MaskBlur::MakeBlurKernel(2 * r + 1, 3.0f);
            blurOneLineAtATime(want, kernel);
            gBlurSteps = 0;
            gBlurCancelAt = -1;
            ASSERT_TRUE(MaskBlur::BlurMatrix(m, kernel, &countBlurStep));
            EXPECT_EQ(gBlurSteps, size.width + size.height);
            for (int y = 0; y < size.height; ++y)
                ASSERT_TRUE(std::equal(m.row(y), m.row(y) + size.width, want.row(y))) << "row " << y;
        }
}

TEST(MaskBlurMatrix, ACancelEndsTheBlurWithFalse)
{
    MatrixDynamic<std::uint8_t> m(300, 200, 7);
    for (int at : {1, 150, 200, 201, 499}) {
        gBlurSteps = 0;
        gBlurCancelAt = at;
        EXPECT_FALSE(MaskBlur::BlurMatrix(m, MaskBlur::MakeBlurKernel(5, 3.0f), &countBlurStep)) << at;
        EXPECT_EQ(gBlurSteps, at) << "no step after the one that cancelled";
    }
    gBlurCancelAt = -1;
}

// ---- the first step's labels into the mask

TEST(Step1Output, WithoutBlurTheMaskHoldsOnlyTheLabels)
{
    // Without blur and contrast the trees go straight into the tiles: 0,
    // 128, 255. Contrast without a radius goes through the work matrix and
    // changes nothing there: the same three values.
    const int w = 70, h = 67; // straddles tile borders
    std::mt19937 rng(5);
    std::vector<int> trees(std::size_t(w * h));
    for (int& t : trees)
        t = int(rng() % 3);
    const Labels labels(w, h, trees);
    for (int contrast : {0, 10, 100, -100}) {
        OutputParams params(0, contrast);
        DataChannel mask = filledMask(w, h, 7);
        ASSERT_TRUE(Step1::BlurAlpha(mask, labels.map));
        const Bytes got = read(mask);
        const int undecided = 128;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const int want = trees[i] == 1 ? 0 : trees[i] == 2 ? 255 : undecided;
            ASSERT_EQ(int(got[i]), want) << "contrast " << contrast << " pixel " << i;
        }
    }
}

TEST(Step1Output, MarkBySegmentationInvertsTheLabels)
{
    const Labels labels(3, 2, {0, 1, 2, 2, 1, 0});
    MatrixDynamic<std::uint8_t> work(9, 9, 1);
    ASSERT_TRUE(Step1::MarkBySegmentation(work, labels.map));
    ASSERT_EQ(work.width(), 3);
    ASSERT_EQ(work.height(), 2);
    // Undecided is 127 in the inverted matrix, 128 once written into the mask.
    const std::uint8_t want[6] = {127, 255, 0, 0, 255, 127};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(int(work.data()[i]), int(want[i])) << i;
}

TEST(Step1Output, NegativeRadiusLeavesAsALengthError)
{
    OutputParams params(-2, 0);
    const Labels labels(4, 4, std::vector<int>(16, 2));
    DataChannel mask = filledMask(4, 4, 7);
    EXPECT_THROW(Step1::BlurAlpha(mask, labels.map), std::length_error);
}

TEST(Step1Output, ALabelMapSmallerThanTheMaskWritesOnlyWhereBothExist)
{
    // The run checks the sizes first; the jobs themselves must not read
    // past the map either way.
    const std::vector<int> trees(std::size_t(70 * 40), 2);
    const Labels labels(70, 40, trees);
    for (int blur : {0, 2}) {
        OutputParams params(blur, 0);
        DataChannel mask = filledMask(100, 100, 7);
        ASSERT_TRUE(Step1::BlurAlpha(mask, labels.map));
        const Bytes got = read(mask);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(int(got[std::size_t(y * 100 + x)]), x < 70 && y < 40 ? 255 : 7)
                    << "blur " << blur << " at " << x << "," << y;
    }
}

// ---- blur of both steps

// A hard drop/keep border blurred with radius 2, across rows and across
// columns, by either step: 0, 0, 37, 218, 255, 255.
TEST(MaskBlurEdge, HardEdgeBecomesTheKernelsPartialSums)
{
    const int want[6] = {0, 0, 37, 218, 255, 255};
    for (int step : {1, 2})
        for (bool across : {true, false}) {
            OutputParams params(2, 0);
            const int w = across ? 6 : 5, h = across ? 5 : 6;
            std::vector<int> trees(std::size_t(w * h));
            Bytes values(trees.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool keep = (across ? x : y) >= 3;
                    trees[std::size_t(y * w + x)] = keep ? 2 : 1;
                    values[std::size_t(y * w + x)] = keep ? 255 : 0;
                }
            DataChannel mask = maskOf(w, h, values);
            if (step == 1) {
                const Labels labels(w, h, trees);
                ASSERT_TRUE(Step1::BlurAlpha(mask, labels.map));
            } else {
                ASSERT_TRUE(Step2::BlurAlpha(mask));
            }
            const Bytes got = read(mask);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(int(got[std::size_t(y * w + x)]), want[across ? x : y])
                        << "step " << step << (across ? " across" : " down") << " at " << x << "," << y;
        }
}

TEST(MaskBlurEdge, UniformMasksStayUniformAndThinOnesBlurOnlyAlongThemselves)
{
    // Taps beyond the border repeat the border sample, so a uniform mask
    // keeps its value (the taps' float sum still rounds back to it), also
    // when the radius exceeds the image.
    struct Case
    {
        int w, h, radius;
    };
    const Case cases[] = {{1, 40, 3}, {40, 1, 3}, {1, 1, 15}, {100, 70, 5}, {3, 3, 15}, {130, 2, 1}};
    for (const Case& c : cases)
        for (int v : {0, 1, 37, 128, 254, 255}) {
            OutputParams params(c.radius, 0);
            const Bytes values(std::size_t(c.w * c.h), std::uint8_t(v));
            DataChannel mask = maskOf(c.w, c.h, values);
            ASSERT_TRUE(Step2::BlurAlpha(mask));
            EXPECT_EQ(read(mask), values) << c.w << "x" << c.h << " r " << c.radius << " value " << v;
        }
    // One pixel wide: each row is its own border, so the row pass keeps
    // every value and the result is the column blurred alone: the same as
    // the one-pixel-high image of the same values.
    std::mt19937 rng(11);
    Bytes line(40);
    for (std::uint8_t& b : line)
        b = std::uint8_t(rng() % 256);
    OutputParams params(2, 0);
    DataChannel tall = maskOf(1, 40, line);
    DataChannel wide = maskOf(40, 1, line);
    ASSERT_TRUE(Step2::BlurAlpha(tall));
    ASSERT_TRUE(Step2::BlurAlpha(wide));
    EXPECT_EQ(read(tall), read(wide));
    EXPECT_NE(read(tall), line);
}

// Random masks (step 2) and random labels (step 1) of sizes that straddle
// tiles, radii larger than the image, every sign of contrast: the oracle's
// blurred and stretched matrix, pixel for pixel; the same run checks the
// contrast tables of -160..160.
TEST(MaskBlurOracle, BothStepsMatchNumpy)
{
    struct Case
    {
        int step, w, h, radius, contrast;
    };
    const Case cases[] = {
        {2, 70, 130, 2, 0},  {2, 70, 130, 3, 20},  {2, 129, 65, 7, -40}, {2, 1, 50, 2, 0},  {2, 50, 1, 4, 100},
        {2, 3, 3, 9, 30},    {1, 70, 130, 2, 0},   {1, 65, 66, 15, 30},  {1, 33, 20, 1, -100}, {1, 1, 9, 3, 5},
    };
    std::mt19937 rng(17);
    std::vector<OracleCase> inputs;
    for (const Case& c : cases) {
        OracleCase o;
        o.w = c.w;
        o.h = c.h;
        o.contrast = c.contrast;
        o.invert = c.step == 1;
        o.taps = MaskBlur::MakeBlurKernel(2 * c.radius + 1, 3.0f);
        o.values.resize(std::size_t(c.w * c.h));
        for (std::uint8_t& v : o.values) {
            if (c.step == 1) {
                // The work matrix: drop 255, keep 0, undecided 127 (128 in the mask).
                const std::uint8_t workValues[3] = {127, 255, 0};
                v = workValues[rng() % 3];
            } else {
                v = std::uint8_t(rng() % 256);
            }
        }
        inputs.push_back(o);
    }
    const std::vector<std::vector<int>> want = runOracle(inputs);
    ASSERT_EQ(want.size(), inputs.size() + 321);

    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Case& c = cases[i];
        const OracleCase& o = inputs[i];
        OutputParams params(c.radius, c.contrast);
        DataChannel mask = filledMask(c.w, c.h, 7);
        if (c.step == 1) {
            std::vector<int> trees(o.values.size());
            for (std::size_t p = 0; p < trees.size(); ++p)
                trees[p] = o.values[p] == 255 ? 1 : o.values[p] == 0 ? 2 : 0;
            const Labels labels(c.w, c.h, trees);
            ASSERT_TRUE(Step1::BlurAlpha(mask, labels.map));
        } else {
            mask = maskOf(c.w, c.h, o.values);
            ASSERT_TRUE(Step2::BlurAlpha(mask));
        }
        const Bytes got = read(mask);
        ASSERT_EQ(want[i].size(), got.size());
        int differ = 0;
        for (std::size_t p = 0; p < got.size(); ++p)
            differ += int(got[p]) != want[i][p];
        EXPECT_EQ(differ, 0) << "step " << c.step << " " << c.w << "x" << c.h << " r " << c.radius << " c "
                             << c.contrast;
    }
    for (int contrast = -160; contrast <= 160; ++contrast) {
        const std::vector<int>& table = want[inputs.size() + std::size_t(contrast + 160)];
        const MaskBlur::ContrastTable ours = MaskBlur::MakeContrastTable(contrast);
        ASSERT_EQ(table.size(), 256u);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(int(ours[std::size_t(i)]), table[std::size_t(i)]) << "contrast " << contrast << " entry " << i;
    }
}

// ---- progress, cancel and logs

TEST(Step2Blur, NoRadiusSkipsTheStage)
{
    for (int blur : {0, -3}) {
        OutputParams params(blur, 40);
        CountingProgress progress;
        Step1::RunningScope scope(&progress, nullptr);
        LogCapture log;
        Bytes values(64 * 3);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = std::uint8_t(i);
        DataChannel mask = maskOf(64, 3, values);
        EXPECT_TRUE(Step2::BlurAlpha(mask));
        EXPECT_EQ(read(mask), values);
        EXPECT_EQ(progress.steps, 0);
        EXPECT_TRUE(LogCapture::lines().empty()) << LogCapture::texts().value(0).trimmed().toStdString();
    }
}

TEST(Step2Blur, StepsPerRowColumnAndContrastRowAndCancelLeavesTheMask)
{
    const int w = 70, h = 40;
    std::mt19937 rng(3);
    Bytes values(std::size_t(w * h));
    for (std::uint8_t& v : values)
        v = std::uint8_t(rng() % 256);
    for (int contrast : {0, 25}) {
        const int total = w + h + (contrast ? h : 0);
        {
            OutputParams params(2, contrast);
            CountingProgress progress;
            Step1::RunningScope scope(&progress, nullptr);
            LogCapture log;
            DataChannel mask = maskOf(w, h, values);
            ASSERT_TRUE(Step2::BlurAlpha(mask));
            EXPECT_EQ(progress.steps, total);
            EXPECT_NE(read(mask), values);
            EXPECT_TRUE(log.has("Step2::BlurAlpha(): started..."));
            EXPECT_TRUE(log.has(contrast ? "Step2::BlurAlpha(): ended 2" : "Step2::BlurAlpha(): ended 1"));
        }
        // The first row, the last row, the first and the last column, the
        // last contrast row.
        std::vector<int> cancelAt = {1, h, h + 1, w + h};
        if (contrast)
            cancelAt.push_back(total);
        for (int at : cancelAt) {
            OutputParams params(2, contrast);
            CountingProgress progress(at);
            Step1::RunningScope scope(&progress, nullptr);
            DataChannel mask = maskOf(w, h, values);
            EXPECT_FALSE(Step2::BlurAlpha(mask)) << "cancel at " << at;
            EXPECT_EQ(progress.steps, at);
            EXPECT_EQ(read(mask), values) << "cancel at " << at;
        }
        // Cancelled before the stage: nothing read counts, nothing changes.
        OutputParams params(2, contrast);
        CountingProgress progress;
        progress.cancel = true;
        Step1::RunningScope scope(&progress, nullptr);
        DataChannel mask = maskOf(w, h, values);
        EXPECT_FALSE(Step2::BlurAlpha(mask));
        EXPECT_EQ(progress.steps, 0);
        EXPECT_EQ(read(mask), values);
    }
}

TEST(Step1Output, StepsOfEachPathAndCancel)
{
    const int w = 70, h = 67;
    std::vector<int> trees(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            trees[std::size_t(y * w + x)] = x < 30 ? 1 : x < 40 ? 0 : 2;
    const Labels labels(w, h, trees);
    const int t = tiles(w, h);
    struct Case
    {
        int blur, contrast, steps;
        const char* lastLog;
    };
    // Straight write: one step per tile. Through the matrix: the marking's
    // rows, the blur's rows and columns, the contrast's rows, the tiles.
    const Case cases[] = {
        {0, 0, t, nullptr},
        {0, 10, h + t, "Step1::BlurAlpha(): started..."},
        {2, 0, h + h + w + t, "Step1::BlurAlpha(): ended 1"},
        {2, 10, h + h + w + h + t, "Step1::BlurAlpha(): ended 2"},
    };
    for (const Case& c : cases) {
        {
            OutputParams params(c.blur, c.contrast);
            CountingProgress progress;
            Step1::RunningScope scope(&progress, nullptr);
            LogCapture log;
            DataChannel mask = filledMask(w, h, 7);
            ASSERT_TRUE(Step1::BlurAlpha(mask, labels.map));
            EXPECT_EQ(progress.steps, c.steps) << c.blur << " " << c.contrast;
            if (c.lastLog) {
                EXPECT_TRUE(log.has("Step1::MarkBySegmentation(): ended"));
                EXPECT_TRUE(log.has(c.lastLog)) << c.lastLog;
            } else {
                EXPECT_TRUE(LogCapture::lines().empty());
            }
        }
        // A cancel at any step ends the stage with false; before the tiles
        // nothing reached the mask.
        for (int at : {1, c.steps - t, c.steps - t + 1, c.steps}) {
            if (at < 1)
                continue;
            OutputParams params(c.blur, c.contrast);
            CountingProgress progress(at);
            Step1::RunningScope scope(&progress, nullptr);
            DataChannel mask = filledMask(w, h, 7);
            EXPECT_FALSE(Step1::BlurAlpha(mask, labels.map)) << c.blur << " " << c.contrast << " at " << at;
            EXPECT_EQ(progress.steps, at);
            if (at <= c.steps - t) {
                EXPECT_EQ(read(mask), Bytes(std::size_t(w * h), 7)) << c.blur << " " << c.contrast << " at " << at;
            }
        }
    }
}
