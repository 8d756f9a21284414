// The colour estimations of the second step: the background spread against
// a plain-array model of the same passes on scenes that cross tile borders,
// the reach of one pass along a straight border, the clipped square in the
// image corners, regions out of reach, the unmixing of the foreground, the
// starting alpha of the coarsest level (its distance rules, the grey
// fallback, a foreground pass that finds nothing), progress and cancel.

#include "filter/mask/Step2.h"
#include "filter/mask/Step2Estimation.h"
#include "filter/mask/Step1.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

// Registration runs during static initialisation, so the application environment is in place
// before the test runner sets up its environments. GoogleTest owns the object afterwards; the
// constant is there only to make the call happen and must not be deleted.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("filter_step2estimation_test"));

// Component k of a Colour is stored in channel kLab[k]. planeOf and coloursOf both go through this
// table, and the model's weights {1.0, 4.6, 4.6} rely on L coming first.
constexpr ChannelId kLab[3] = {ChannelId_L, ChannelId_A, ChannelId_B};
using Colour = std::array<float, 3>;

// A level or image on plain arrays: colours, free flags and alpha.
struct Scene
{
    // Vectors start value-initialised, so a fresh scene is entirely fixed background: colour
    // black, free flag 0, alpha 0. The test of a scene with nothing free uses it in exactly that
    // state.
    Scene(int width, int height) : w(width), h(height), colour(std::size_t(w) * h), free(colour.size()), alpha(colour.size()) {}
    // Row-major index without a bounds check. Callers clip their squares first, because x = -1
    // would land on the last pixel of the previous row instead of failing.
    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(w) + std::size_t(x); }
    // Fixed background, fixed foreground, free.
    void back(int x, int y, Colour c) { colour[at(x, y)] = c, free[at(x, y)] = 0, alpha[at(x, y)] = 0.0f; }
    void fore(int x, int y, Colour c) { colour[at(x, y)] = c, free[at(x, y)] = 0, alpha[at(x, y)] = 1.0f; }
    // The free flag decides, not the alpha: a free pixel is unknown even at alpha 0, which some
    // tests set on purpose through the last argument.
    void band(int x, int y, Colour c, float a = 0.5f) { colour[at(x, y)] = c, free[at(x, y)] = 1, alpha[at(x, y)] = a; }
    // The order of the members matters: colour is sized from w and h, and free and alpha from
    // colour.size(), so each must be declared after what its initialiser reads.
    int w, h;
    std::vector<Colour> colour;
    std::vector<std::uint8_t> free;
    std::vector<float> alpha;
};

// Splits the interleaved colours into one float buffer per channel and writes each over the whole
// plane. The vector must hold exactly w * h colours in row order.
PixelPlane planeOf(const std::vector<Colour>& colours, int w, int h)
{
    PixelPlane p = Step2::makeLabPlane(ISize(w, h));
    std::vector<float> buf(colours.size());
    for (int k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            buf[i] = colours[i][std::size_t(k)];
        // The last argument is the length of a buffer row in bytes, not in pixels: 40 pixels of
        // float give 160.
        DataStorage::setData(*p.channelForWrite(kLab[k]), p.rect(), buf.data(), unsigned(w * sizeof(float)));
    }
    return p;
}

// Inverse of planeOf, using the same channel table and row order, so a result can be compared with
// a Scene index by index.
std::vector<Colour> coloursOf(const PixelPlane& p)
{
    std::vector<Colour> out(std::size_t(p.width()) * p.height());
    std::vector<float> buf(out.size());
    for (int k = 0; k < 3; ++k) {
        DataStorage::getData(*p.channel(kLab[k]), p.rect(), buf.data(), unsigned(p.width() * sizeof(float)));
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i][std::size_t(k)] = buf[i];
    }
    return out;
}

// T and the channel type are passed separately and have to agree: bytes with UInt8 for the flags,
// float with Float for alpha.
template <class T>
DataChannel channelOf(const std::vector<T>& v, int w, int h, DataStorage::ChannelType type)
{
    DataChannel c(ISize(w, h), type);
    DataStorage::setData(c, IRect(0, 0, w, h), v.data(), unsigned(w * sizeof(T)));
    return c;
}

// T has to match the element type of the channel, since the row length in bytes is computed from
// it: std::uint8_t for flag channels, float for alpha.
template <class T>
std::vector<T> valuesOf(const DataChannel& c)
{
    std::vector<T> v(std::size_t(c.width()) * c.height());
    DataStorage::getData(c, IRect(0, 0, c.width(), c.height()), v.data(), unsigned(c.width() * sizeof(T)));
    return v;
}

// Holds a scene in the form the tested functions take. Some of them write into alpha, so the tests
// build new Planes for each run and keep the Scene as the unchanged input for the model.
struct Planes
{
    explicit Planes(const Scene& s)
        : image(planeOf(s.colour, s.w, s.h)), freeMap(channelOf(s.free, s.w, s.h, DataStorage::ChannelType_UInt8)),
          alpha(channelOf(s.alpha, s.w, s.h, DataStorage::ChannelType_Float))
    {
    }
    PixelPlane image;
    DataChannel freeMap;
    DataChannel alpha;
};

// ---- the plain-array model: every square summed in double precision.

struct Spread
{
    // Covers every pixel, including those that stay unknown; these hold the grey 0.5 they started
    // with.
    std::vector<Colour> colour;
    std::vector<std::uint8_t> known;
    // One entry per pass, including the last pass that found nothing. The size is therefore the
    // number of loops, and the sum is the number of estimated pixels.
    std::vector<int> passPoints;
};

// Expects out.colour and out.known to be filled in already. Each pass but the last marks at least
// one more pixel as known and none is ever unmarked, so the loop must end.
void spreadModel(const Scene& s, Spread& out)
{
    for (;;) {
        // New estimates are held back until the whole image has been scanned. Written at once,
        // they would count as known for pixels further on in the same pass, and the result would
        // depend on the scan order.
        std::vector<std::pair<std::size_t, Colour>> fresh;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                if (!s.free[s.at(x, y)] || out.known[s.at(x, y)])
                    continue;
                int k = 0;
                double sum[3] = {0, 0, 0};
                // The square reaches 6 pixels each way and is cut at the image edges: 13 x 13 =
                // 169 pixels inside, 7 x 13 = 91 at a straight edge, 7 x 7 = 49 in a corner.
                for (int ny = std::max(0, y - 6); ny <= std::min(s.h - 1, y + 6); ++ny)
                    for (int nx = std::max(0, x - 6); nx <= std::min(s.w - 1, x + 6); ++nx)
                        if (out.known[s.at(nx, ny)]) {
                            ++k;
                            for (int c = 0; c < 3; ++c)
                                sum[c] += out.colour[s.at(nx, ny)][std::size_t(c)];
                        }
                // The limit of 37 is absolute and does not shrink with a clipped square, so a
                // corner pixel needs 37 of 49. The estimate is the plain mean, without weights for
                // distance or colour.
                if (k >= 37)
                    fresh.push_back({s.at(x, y), Colour{float(sum[0] / k), float(sum[1] / k), float(sum[2] / k)}});
            }
        for (auto& [i, c] : fresh) {
            out.known[i] = 1;
            out.colour[i] = c;
        }
        // Recorded before the exit test, so the empty last pass is counted too: passes finding 50,
        // 20 and 0 pixels give three loops and 70 points.
        out.passPoints.push_back(int(fresh.size()));
        if (fresh.empty())
            return;
    }
}

// Only fixed pixels with alpha exactly 0 start as known. Fixed foreground is neither known nor
// free, so the spread skips it and it keeps grey; the starting alpha later reads that grey at
// foreground neighbours.
Spread backgroundModel(const Scene& s)
{
    Spread out;
    out.colour.assign(s.colour.size(), Colour{0.5f, 0.5f, 0.5f});
    out.known.assign(s.colour.size(), 0);
    for (std::size_t i = 0; i < s.colour.size(); ++i)
        if (!s.free[i] && s.alpha[i] == 0.0f) {
            out.known[i] = 1;
            out.colour[i] = s.colour[i];
        }
    spreadModel(s, out);
    return out;
}

// The whole starting alpha on plain arrays.
std::vector<float> startingAlphaModel(const Scene& s, int* forePoints, std::vector<Colour>* foreOut = nullptr)
{
    // The background must be spread to the end first, because every foreground weight below
    // compares with the finished background colour at the neighbour.
    const Spread back = backgroundModel(s);
    std::vector<Colour> F(s.colour.size(), Colour{0.5f, 0.5f, 0.5f});
    std::vector<std::uint8_t> knownF(s.colour.size(), 0);
    // Three starting values: fixed foreground keeps its colour and is known, free pixels are
    // black, fixed background stays grey. Only the known ones feed the estimates, but the final
    // distance search reads all three.
    for (std::size_t i = 0; i < s.colour.size(); ++i) {
        if (s.free[i])
            F[i] = Colour{0, 0, 0};
        else if (s.alpha[i] != 0.0f) {
            F[i] = s.colour[i];
            knownF[i] = 1;
        }
    }
    *forePoints = 0;
    // Same scheme as the background spread, with a weighted mean instead of a count: pixels
    // estimated in one pass serve as sources from the next pass on.
    for (;;) {
        std::vector<std::pair<std::size_t, Colour>> fresh;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const std::size_t p = s.at(x, y);
                if (!s.free[p] || knownF[p])
                    continue;
                double D = 0, S[3] = {0, 0, 0};
                for (int ny = std::max(0, y - 6); ny <= std::min(s.h - 1, y + 6); ++ny)
                    for (int nx = std::max(0, x - 6); nx <= std::min(s.w - 1, x + 6); ++nx) {
                        const std::size_t n = s.at(nx, ny);
                        if (!knownF[n])
                            continue;
                        // The spatial term, 0.1 times the squared distance, enters only the
                        // foreground sum. At 6 pixels along a row it is 3.6, which lowers the
                        // weight by less than 4 percent, so colour matters far more than distance.
                        double sF = 0.1 * ((nx - x) * (nx - x) + (ny - y) * (ny - y)), sB = 0;
                        for (std::size_t c = 0; c < 3; ++c) {
                            // Colours are scaled by 100 before squaring: a difference of 0.1 in
                            // one channel adds 100, and the factor exp(-0.01 * 100) is then about
                            // 0.37.
                            sF += std::pow(100.0 * (s.colour[p][c] - F[n][c]), 2);
                            sB += std::pow(100.0 * (s.colour[p][c] - back.colour[n][c]), 2);
                        }
                        // The weight is high when the pixel resembles the foreground at the
                        // neighbour and differs from the background estimated there. If its colour
                        // equals that background, sB is 0, the first factor is 0 and the neighbour
                        // adds nothing.
                        const double K = (1 - std::exp(-0.01 * sB)) * std::exp(-0.01 * sF);
                        D += K;
                        for (std::size_t c = 0; c < 3; ++c)
                            S[c] += K * F[n][c];
                    }
                // Equivalent to a weight sum above 0.08. It rejects pixels without a fitting
                // neighbour and also keeps the divisions by D away from zero.
                if (100 * D > 8)
                    fresh.push_back({p, Colour{float(S[0] / D), float(S[1] / D), float(S[2] / D)}});
            }
        // Committed after the scan, as in the background spread, so that no estimate feeds another
        // one of the same pass.
        for (auto& [i, c] : fresh) {
            knownF[i] = 1;
            F[i] = c;
        }
        *forePoints += int(fresh.size());
        if (fresh.empty())
            break;
    }
    // Copied after the last pass, so free pixels that got no estimate are handed out as black and
    // fixed background as grey.
    if (foreOut)
        *foreOut = F;
    // Starts from the input so that fixed pixels keep their alpha; only free pixels are
    // overwritten below.
    std::vector<float> alpha = s.alpha;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const std::size_t p = s.at(x, y);
            if (!s.free[p])
                continue;
            // The square always contains the pixel itself, so both minima become finite, and its
            // own estimates compete without any spatial penalty.
            double dF = INFINITY, dB = INFINITY;
            for (int ny = std::max(0, y - 6); ny <= std::min(s.h - 1, y + 6); ++ny)
                for (int nx = std::max(0, x - 6); nx <= std::min(s.w - 1, x + 6); ++nx) {
                    const std::size_t n = s.at(nx, ny);
                    const double sp = 0.1 * ((nx - x) * (nx - x) + (ny - y) * (ny - y));
                    // The channel weights apply only here; the weights of the foreground passes
                    // above treat L, a and b alike.
                    const double weights[3] = {1.0, 4.6, 4.6};
                    double f = sp, b = sp;
                    for (std::size_t c = 0; c < 3; ++c) {
                        // Neighbours are not filtered by their known flags here: the black of
                        // unestimated pixels and the grey of unknown ones take part in the minimum
                        // as well.
                        f += weights[c] * std::pow(100.0 * (s.colour[p][c] - F[n][c]), 2);
                        b += weights[c] * std::pow(100.0 * (s.colour[p][c] - back.colour[n][c]), 2);
                    }
                    dF = std::min(dF, std::sqrt(f));
                    dB = std::min(dB, std::sqrt(b));
                }
            // The background test comes first, so a pixel that matches both gets 0 and 0 / 0 is
            // never computed. Equal non-zero distances give exp(-0.75), about 0.47; a foreground
            // twice as far away as the background gives exp(-1.5), about 0.22.
            alpha[p] = dB == 0 ? 0.0f : dF == 0 ? 1.0f : float(std::min(1.0, std::exp(-0.75 * dF / dB)));
        }
    return alpha;
}

// Background on the left of a wavy border, a band of free pixels of a
// given width beyond it, foreground on the right; noisy colours.
Scene wavyScene(int w, int h, int border, int bandWidth, unsigned seed)
{
    // The same arguments reproduce the same scene within a build, which lets a test compare
    // several runs with one model. The exact colours may differ between standard libraries, so no
    // test should rely on them.
    Scene s(w, h);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (int y = 0; y < h; ++y) {
        // The border swings by up to 6 pixels either way and is not clipped to the image. With
        // border 2 and band 4 some rows have edge -4 and hold foreground only.
        const int edge = border + int(std::lround(6.0 * std::sin(0.11 * y)));
        for (int x = 0; x < w; ++x) {
            // L rises by 0.001 per row, so an estimate taken from the wrong rows shifts noticeably
            // over a tall image. Both colours are drawn for every pixel even if unused, and
            // changing that would alter all pixels that follow.
            const Colour back{0.2f + 0.001f * float(y) + noise(rng), 0.35f + noise(rng), 0.6f + noise(rng)};
            const Colour fore{0.85f + noise(rng), 0.6f + noise(rng), 0.3f + noise(rng)};
            if (x < edge)
                s.back(x, y, back);
            else if (x < edge + bandWidth)
                s.band(x, y, Colour{0.5f + noise(rng), 0.5f + noise(rng), 0.45f + noise(rng)});
            else
                s.fore(x, y, fore);
        }
    }
    return s;
}

// The comparison is written as !(difference <= tol) so that a NaN counts as bad. Only the first
// five mismatches are printed, while the final check sees all of them.
void expectColoursNear(const std::vector<Colour>& got, const std::vector<Colour>& want, const Scene& s, float tol)
{
    int bad = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            for (std::size_t c = 0; c < 3; ++c)
                if (!(std::fabs(got[s.at(x, y)][c] - want[s.at(x, y)][c]) <= tol) && ++bad <= 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") channel " << c << ": " << got[s.at(x, y)][c]
                                  << " instead of " << want[s.at(x, y)][c];
    EXPECT_EQ(bad, 0);
}

// ---- background

TEST(Step2Estimation, BackgroundSpreadsLikeThePlainModel)
{
    struct Case
    {
        int w, h, border, band;
    };
    // One tile, tiles crossed by the band, whole free and whole known
    // tiles, a wide band that takes many passes, a strip narrower than a
    // square.
    const Case cases[] = {{40, 30, 12, 9}, {150, 100, 60, 14}, {260, 140, 40, 150}, {130, 70, 64, 40}, {9, 130, 2, 4}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", band " << c.band);
        const Scene s = wavyScene(c.w, c.h, c.border, c.band, seed++);
        Planes p(s);
        // The output plane comes in filled with the image here, whereas other tests pass an empty
        // one. The model expects grey at unreached and foreground pixels, so left-over contents
        // would show up as differences.
        PixelPlane background = p.image;
        int bandCount = 0;
        for (auto f : s.free)
            bandCount += f;
        // The call must succeed before the statistics are read, since they describe the most
        // recent run.
        ASSERT_TRUE(Step2::TileGetEstimationBackground(p.image, p.freeMap, p.alpha, background, bandCount));
        const Spread want = backgroundModel(s);
        expectColoursNear(coloursOf(background), want.colour, s, 2e-5f);
        const Step2::EstimationStats& st = Step2::lastEstimationStats();
        int points = 0;
        for (int n : want.passPoints)
            points += n;
        // The empty last pass adds nothing to the sum but does count as a loop, which is why
        // points and loops are checked separately.
        EXPECT_EQ(st.backPoints, points);
        EXPECT_EQ(st.backLoops, int(want.passPoints.size()));
        EXPECT_EQ(st.bandCount, bandCount);
    }
}

// One pass from a straight border reaches 4 pixels: at distance k a pixel
// sees 13 x (7 - k) known pixels, 39 at 4 and 26 at 5. The border lies on a
// tile border, so the window margin of the next tile is what the pass reads.
TEST(Step2Estimation, OnePassReachesFourPixelsFromAStraightBorder)
{
    // Names the side on which the known background lies; the free pixels spread away from it.
    enum Side { Left, Right, Top, Bottom };
    for (Side side : {Left, Right, Top, Bottom}) {
        SCOPED_TRACE(int(side));
        const int n = 128, mid = 64;
        Scene s(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Distance from the border measured into the free side.
                const int d = side == Left ? x - mid + 1 : side == Right ? mid - x : side == Top ? y - mid + 1 : mid - y;
                // Twenty free columns or rows are more than one pass can cross, so the foreground
                // behind them has no influence on the distances checked.
                if (d <= 0)
                    s.back(x, y, Colour{0.3f, 0.4f, 0.7f});
                else if (d <= 20)
                    s.band(x, y, Colour{0.5f, 0.5f, 0.5f});
                else
                    s.fore(x, y, Colour{0.9f, 0.5f, 0.5f});
            }
        Planes p(s);
        PixelPlane background = Step2::makeLabPlane(p.image.size());
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        // The grey has to be set by hand because this test calls the single steps directly; the
        // initialisation writes only the known background pixels.
        background.fillRect(background.rect(), grey, DataStorage::PixelFormat(
                                                         channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B),
                                                         DataStorage::ChannelType_Float));
        DataChannel known(p.image.size(), DataStorage::ChannelType_UInt8);
        DataChannel estimated(p.image.size(), DataStorage::ChannelType_UInt8);
        PixelPlane scratch = p.image;
        // Has to run before the pass: it sets the known flags and copies the known colours that
        // the pass then averages.
        Step2::TileInitBackgroundEstimate(p.image.rect(), p.image, p.freeMap, p.alpha, background, known, nullptr);
        Step2::SpreadPass pass;
        pass.freeMap = &p.freeMap;
        pass.known = &known;
        pass.estimated = &estimated;
        pass.colours = &background;
        pass.scratch = &scratch;
        pass.skipKnownTiles = true;
        // Called once and not in a loop, so the flags show the reach of a single pass.
        EXPECT_GT(Step2::SpreadColours(pass), 0);
        const auto flags = valuesOf<std::uint8_t>(known);
        const auto colours = coloursOf(background);
        for (int d = 1; d <= 6; ++d) {
            // The square then spans 34 to 46 along the border and is not clipped, so the count of
            // 13 per row of known pixels holds.
            const int along = 40; // away from the image edges
            // Turns the distance back into a coordinate: with background on the left, distance 1
            // is x = 64, the first free column; with background on the right it is x = 63.
            const int x = side == Left ? mid - 1 + d : side == Right ? mid - d : along;
            const int y = side == Top ? mid - 1 + d : side == Bottom ? mid - d : along;
            EXPECT_EQ(flags[s.at(x, y)], d <= 4 ? 1 : 0) << "distance " << d;
            EXPECT_NEAR(colours[s.at(x, y)][0], d <= 4 ? 0.3f : 0.5f, 1e-6f) << "distance " << d;
        }
        // The marks of new pixels are merged into the known flags and cleared by the end of the
        // pass, so the next pass starts with an empty map.
        EXPECT_EQ(valuesOf<std::uint8_t>(estimated), std::vector<std::uint8_t>(flags.size(), 0));
    }
}

// A corner pixel has a square of 7 x 7; 37 known pixels there are enough,
// 36 are not, and pixels estimated in an earlier pass count.
TEST(Step2Estimation, CornerSquareNeedsThirtySevenKnown)
{
    // The square has 49 pixels, 48 without the free corner itself. With 11 foreground pixels 37
    // known ones remain and the corner is estimated; with 12 there are 36 and it is not.
    struct Case
    {
        bool farCorner;
        int keepInSquare;    // fixed foreground pixels in the square
        bool freeNeighbour;  // one more free pixel in the square, estimated first
        bool estimated;
        int loops;
    };
    // Loops include the empty last pass: an estimate in the first pass gives 2, none gives 1, and
    // waiting for the free neighbour gives 3.
    const Case cases[] = {{false, 11, false, true, 2}, {false, 12, false, false, 1}, {true, 11, false, true, 2},
                          {true, 12, false, false, 1}, {false, 11, true, true, 3},  {true, 11, true, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.farCorner << " " << c.keepInSquare << " " << c.freeNeighbour);
        const int w = 70, h = 67; // the far corner lies in another tile
        Scene s(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s.back(x, y, Colour{0.1f, 0.2f, 0.3f});
        // Square offsets from the corner pixel, into the image.
        const auto place = [&](int dx, int dy) {
            return c.farCorner ? std::pair{w - 1 - dx, h - 1 - dy} : std::pair{dx, dy};
        };
        auto [cx, cy] = place(0, 0);
        s.band(cx, cy, Colour{0.5f, 0.5f, 0.5f});
        int placed = 0;
        // Fills the square from its inner corner outwards. Column dx = 0 is left out, so neither
        // the corner pixel nor the free neighbour at (0, 6) can be overwritten.
        for (int dy = 6; dy >= 0 && placed < c.keepInSquare; --dy)
            for (int dx = 6; dx >= 1 && placed < c.keepInSquare; --dx, ++placed) {
                auto [x, y] = place(dx, dy);
                s.fore(x, y, Colour{0.9f, 0.9f, 0.9f});
            }
        if (c.freeNeighbour) {
            // Takes the place of a background pixel of the square: 36 known
            // at first, 37 once it is estimated.
            auto [x, y] = place(0, 6);
            // This pixel's own square is 7 x 13 = 91, less 2 free and 11 foreground pixels, so it
            // sees 78 known ones and is estimated in the first pass.
            s.band(x, y, Colour{0.5f, 0.5f, 0.5f});
        }
        Planes p(s);
        PixelPlane background;
        ASSERT_TRUE(Step2::TileGetEstimationBackground(p.image, p.freeMap, p.alpha, background, 2));
        const auto colours = coloursOf(background);
        // L is 0.1 everywhere in the background and 0.9 in the foreground pixels, so any
        // foreground leaking into the mean would lift the value.
        EXPECT_NEAR(colours[s.at(cx, cy)][0], c.estimated ? 0.1f : 0.5f, 1e-6f);
        EXPECT_EQ(Step2::lastEstimationStats().backLoops, c.loops);
    }
}

TEST(Step2Estimation, RegionsOutOfReachKeepGreyAndTheLoopsCountTheLastPass)
{
    // A free square enclosed by 8 pixels of foreground, background beyond:
    // the inner pixels see no known background ever.
    Scene s(120, 90);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            // Distance to the nearest side of the rectangle 30..89 by 20..69, negative outside.
            // The outermost free pixels have ring 8 and their squares reach ring 2 at most, still
            // inside the foreground.
            const int ring = std::min({x - 30, y - 20, 89 - x, 69 - y});
            if (ring < 0)
                s.back(x, y, Colour{0.2f, 0.7f, 0.1f});
            else if (ring < 8)
                s.fore(x, y, Colour{0.9f, 0.4f, 0.6f});
            else
                s.band(x, y, Colour{0.3f, 0.3f, 0.3f});
        }
    Planes p(s);
    PixelPlane background;
    ASSERT_TRUE(Step2::TileGetEstimationBackground(p.image, p.freeMap, p.alpha, background, 0));
    const auto colours = coloursOf(background);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (s.free[i] || s.alpha[i] == 1.0f) {
            // The parentheses around the expected colour are needed: the macro would otherwise
            // take the commas inside the braces as argument separators.
            ASSERT_EQ(colours[i], (Colour{0.5f, 0.5f, 0.5f})) << i;
        } else {
            ASSERT_EQ(colours[i], s.colour[i]) << i;
        }
    }
    EXPECT_EQ(Step2::lastEstimationStats().backPoints, 0);
    EXPECT_EQ(Step2::lastEstimationStats().backLoops, 1);

    // Nothing free at all: still one pass.
    Scene none(10, 10);
    Planes q(none);
    // The background plane still has the size 120 x 90 of the previous scene, so this also passes
    // an output that does not fit the 10 x 10 image.
    ASSERT_TRUE(Step2::TileGetEstimationBackground(q.image, q.freeMap, q.alpha, background, 0));
    EXPECT_EQ(Step2::lastEstimationStats().backLoops, 1);
}

// Only fixed pixels of alpha exactly 0 are known background, in tiles
// handled whole, skipped or pixel by pixel.
TEST(Step2Estimation, KnownBackgroundOnlyAtFixedAlphaZero)
{
    // With tiles of 64 pixels this gives four columns and two rows of tiles, the outer ones cut by
    // the image edge.
    const int w = 200, h = 70;
    Scene s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The colour differs from pixel to pixel, so a copy shifted by a row or a column is
            // noticed.
            const Colour c{0.001f * float(x), 0.002f * float(y), 0.25f};
            if (x < 64)
                s.back(x, y, c); // whole tiles of background
            else if (x < 128)
                s.band(x, y, c, 0.0f); // free with alpha 0: never known at first
            else
                s.fore(x, y, c);
        }
    struct Pixel
    {
        int x, y;
        bool free;
        float alpha;
        bool known;
    };
    // Single exceptions placed in otherwise uniform tiles. 1e-7 is small but not zero and stays
    // unknown, while -0.0 compares equal to 0 and counts as background.
    const Pixel pixels[] = {{150, 10, false, 0.0f, true},  {151, 10, false, 1e-7f, false}, {152, 10, true, 0.0f, false},
                            {10, 66, false, -0.0f, true},  {11, 66, true, 0.0f, false},    {70, 5, false, 0.0f, true},
                            {199, 69, false, 0.0f, true}, {198, 69, false, 0.5f, false}};
    for (const Pixel& px : pixels) {
        s.free[s.at(px.x, px.y)] = px.free;
        s.alpha[s.at(px.x, px.y)] = px.alpha;
    }
    Planes p(s);
    // Left without the grey fill, so the black expected at unknown pixels shows that the
    // initialisation does not write there.
    PixelPlane background = Step2::makeLabPlane(p.image.size());
    DataChannel known(p.image.size(), DataStorage::ChannelType_UInt8);
    ASSERT_TRUE(Step2::TileInitBackgroundEstimate(p.image.rect(), p.image, p.freeMap, p.alpha, background, known,
                                                  nullptr));
    const auto flags = valuesOf<std::uint8_t>(known);
    const auto colours = coloursOf(background);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = s.at(x, y);
            // The same condition as in the background model; the two must change together.
            const bool want = !s.free[i] && s.alpha[i] == 0.0f;
            ASSERT_EQ(flags[i], want ? 1 : 0) << x << ", " << y;
            ASSERT_EQ(colours[i], (want ? s.colour[i] : Colour{0, 0, 0})) << x << ", " << y;
        }
}

// ---- foreground

TEST(Step2Estimation, UnmixingSolvesTheCompositeWhereAlphaIsLargeEnough)
{
    struct Case
    {
        bool free;
        float alpha;
        Colour image, back;
        Colour want;
    };
    // Solves image = alpha * F + (1 - alpha) * back for F and clamps to 0..1. First case: (0.6 -
    // 0.5 * 0.2) / 0.5 = 1.0. In the fifth, L comes out as -0.7 and b as 1.6, which become 0 and
    // 1. At alpha 0.05 the result is 0.0195 / 0.05 = 0.39, while 0.0499 already keeps the image
    // colour.
    const Case cases[] = {
        {true, 0.5f, {0.6f, 0.5f, 0.5f}, {0.2f, 0.5f, 0.5f}, {1.0f, 0.5f, 0.5f}},
        {true, 0.5f, {0.6f, 0.5f, 0.5f}, {0.9f, 0.5f, 0.5f}, {0.3f, 0.5f, 0.5f}},
        {true, 0.5f, {0.4f, 0.6f, 0.5f}, {0.4f, 0.5f, 0.5f}, {0.4f, 0.7f, 0.5f}},
        {true, 0.5f, {0.4f, 0.5f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.4f, 0.5f, 0.0f}},
        {true, 0.5f, {0.1f, 0.5f, 0.9f}, {0.9f, 0.5f, 0.2f}, {0.0f, 0.5f, 1.0f}},
        {true, 0.05f, {0.2f, 0.5f, 0.5f}, {0.19f, 0.5f, 0.5f}, {0.39f, 0.5f, 0.5f}},
        {true, 0.0499f, {0.2f, 0.5f, 0.5f}, {0.1f, 0.5f, 0.5f}, {0.2f, 0.5f, 0.5f}},
        {true, 1.0f, {0.2f, 0.4f, 0.6f}, {0.9f, 0.9f, 0.9f}, {0.2f, 0.4f, 0.6f}},
        {true, 0.0f, {0.2f, 0.4f, 0.6f}, {0.9f, 0.9f, 0.9f}, {0.2f, 0.4f, 0.6f}},
        {false, 0.5f, {0.6f, 0.5f, 0.5f}, {0.2f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}},
    };
    // Each case once in a tile of mixed free flags and once in a tile that
    // is free throughout.
    const int w = 140, h = 20;
    Scene s(w, h);
    std::vector<Colour> back(s.colour.size(), Colour{0.5f, 0.5f, 0.5f});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha 1 lets the free filler pixels keep the image colour when unmixed, so the check
            // of the other rows holds in the free tile too.
            if (x >= 128)
                s.band(x, y, Colour{0.3f, 0.5f, 0.5f}, 1.0f);
            else
                s.fore(x, y, Colour{0.3f, 0.5f, 0.5f});
        }
    const int n = int(std::size(cases));
    for (int k = 0; k < n; ++k) {
        // Places case k at x = 2k in the mixed tile and at 128 + k in the free one. Ten cases end
        // at 137, inside the width of 140; more than twelve would not fit.
        for (int x : {2 * k, 128 + k}) {
            const std::size_t i = s.at(x, 5);
            s.colour[i] = cases[k].image;
            s.alpha[i] = cases[k].alpha;
            // The right tile must stay free throughout, so the fixed case is made free there and
            // the check below skips it.
            s.free[i] = x >= 128 ? 1 : cases[k].free;
            back[i] = cases[k].back;
        }
    }
    Planes p(s);
    const PixelPlane background = planeOf(back, w, h);
    PixelPlane foreground;
    ASSERT_TRUE(Step2::TileGetEstimationForeground(p.image, p.freeMap, p.alpha, background, foreground));
    const auto got = coloursOf(foreground);
    for (int k = 0; k < n; ++k)
        for (int x : {2 * k, 128 + k}) {
            if (x >= 128 && !cases[k].free)
                continue;
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(got[s.at(x, 5)][c], cases[k].want[c], 2e-6) << "case " << k << " at " << x;
        }
    // Everything else keeps the image.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (y != 5) {
                ASSERT_EQ(got[s.at(x, y)], s.colour[s.at(x, y)]);
            }
    // The image itself is untouched.
    EXPECT_EQ(coloursOf(p.image), s.colour);
}

// ---- starting alpha

TEST(Step2Estimation, StartingAlphaFromTheNearestEstimates)
{
    // One free pixel; every estimate around it far from its colour, its
    // own estimates set per case.
    struct Case
    {
        // The estimates at the free pixel itself. They decide the result because all the others
        // lie about 160 units away, against 1 to 3 for the close ones here.
        Colour ownFore, ownBack;
        float want;
    };
    const Colour p{0.5f, 0.5f, 0.5f};
    // The value for equal distances: L differs by 0.01 on both sides, which scales to dF = dB = 1.
    const float ea = std::exp(-0.75f);
    const Case cases[] = {
        {p, {0.9f, 0.9f, 0.9f}, 1.0f},
        {{0.9f, 0.9f, 0.9f}, p, 0.0f},
        {p, p, 0.0f},
        {{0.51f, 0.5f, 0.5f}, {0.49f, 0.5f, 0.5f}, ea},
        // a and b weigh 4.6 times as much as L.
        {{0.5f, 0.51f, 0.5f}, {0.49f, 0.5f, 0.5f}, std::exp(-0.75f * std::sqrt(4.6f))},
        {{0.52f, 0.5f, 0.5f}, {0.49f, 0.5f, 0.5f}, std::exp(-1.5f)},
        {{0.49f, 0.5f, 0.5f}, {0.52f, 0.5f, 0.5f}, std::exp(-0.375f)},
    };
    for (const Case& c : cases) {
        // The first pixel, the first column of the second tile and the last pixel of the image, so
        // the search is clipped at different edges and also crosses a tile border.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{64, 30}, std::pair{99, 69}}) {
            SCOPED_TRACE(testing::Message() << c.want << " at " << x << ", " << y);
            Scene s(100, 70);
            for (int yy = 0; yy < s.h; ++yy)
                for (int xx = 0; xx < s.w; ++xx)
                    s.fore(xx, yy, Colour{0.0f, 0.0f, 0.0f});
            // The initial alpha of 0.25 matches none of the expected results, so a pixel that was
            // left alone fails the check.
            s.band(x, y, p, 0.25f);
            std::vector<Colour> fore(s.colour.size(), Colour{0.0f, 1.0f, 0.0f});
            std::vector<Colour> back(s.colour.size(), Colour{1.0f, 0.0f, 1.0f});
            fore[s.at(x, y)] = c.ownFore;
            back[s.at(x, y)] = c.ownBack;
            Planes planes(s);
            // The estimates are passed in directly, without any spreading, which tests the
            // distance rule on its own.
            ASSERT_TRUE(Step2::TileStartingAlpha(planes.image.rect(), planes.image, planes.freeMap,
                                                 planeOf(back, s.w, s.h), planeOf(fore, s.w, s.h), planes.alpha,
                                                 nullptr));
            const auto alpha = valuesOf<float>(planes.alpha);
            EXPECT_NEAR(alpha[s.at(x, y)], c.want, 1e-5f);
            // Fixed pixels keep theirs.
            for (std::size_t i = 0; i < alpha.size(); ++i)
                if (i != s.at(x, y)) {
                    ASSERT_EQ(alpha[i], 1.0f) << i;
                }
        }
    }
}

TEST(Step2Estimation, StartingAlphaWithoutBackgroundComparesWithGrey)
{
    struct Case
    {
        Colour band;
        float minAlpha, maxAlpha;
        int forePoints, foreLoops;
    };
    const Colour fg{0.9f, 0.2f, 0.8f};
    // In the first case dF is 1 and the distance to grey is sqrt(1521 + 4140 + 4140), about 99, so
    // alpha is exp(-0.75 / 99), about 0.992. All nine pixels are estimated in the first pass and
    // the second finds nothing.
    const Case cases[] = {
        // Close to the foreground and far from grey: nearly 1.
        {{0.89f, 0.2f, 0.8f}, 0.99f, 1.0f, 9, 2},
        // Mid grey, the background estimated at every foreground
        // neighbour: no weight, no estimate, a single pass; alpha 0.
        {{0.5f, 0.5f, 0.5f}, 0.0f, 0.0f, 0, 1},
    };
    for (const Case& c : cases) {
        Scene s(30, 30);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // The nine free pixels start with alpha 0, which must not make them known
                // background, because they are not fixed.
                if (std::abs(x - 15) <= 1 && std::abs(y - 15) <= 1)
                    s.band(x, y, c.band, 0.0f);
                else
                    s.fore(x, y, fg);
            }
        Planes p(s);
        Step2::TileGetEstimationsForForeAndBackground(p.image, p.freeMap, p.alpha);
        const Step2::EstimationStats& st = Step2::lastEstimationStats();
        EXPECT_EQ(st.bandCount, 9);
        EXPECT_EQ(st.backPoints, 0);
        EXPECT_EQ(st.backLoops, 1);
        EXPECT_EQ(st.forePoints, c.forePoints);
        EXPECT_EQ(st.foreLoops, c.foreLoops);
        const auto alpha = valuesOf<float>(p.alpha);
        for (int y = 14; y <= 16; ++y)
            for (int x = 14; x <= 16; ++x) {
                EXPECT_GE(alpha[s.at(x, y)], c.minAlpha);
                EXPECT_LE(alpha[s.at(x, y)], c.maxAlpha);
            }
    }
}

TEST(Step2Estimation, StartingAlphaLikeThePlainModel)
{
    struct Case
    {
        int w, h, border, band;
    };
    // The second scene has its band across the tile border at x = 64; the third is narrow and
    // reaches over three rows of tiles.
    const Case cases[] = {{70, 60, 20, 12}, {140, 90, 58, 20}, {33, 130, 8, 9}};
    unsigned seed = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const Scene s = wavyScene(c.w, c.h, c.border, c.band, seed++);
        Planes p(s);
        Step2::TileGetEstimationsForForeAndBackground(p.image, p.freeMap, p.alpha);
        int forePoints = 0;
        // The model reads the scene, whose alpha is still the input; the tested call has already
        // overwritten the one in the planes.
        const std::vector<float> want = startingAlphaModel(s, &forePoints);
        EXPECT_EQ(Step2::lastEstimationStats().forePoints, forePoints);
        const auto got = valuesOf<float>(p.alpha);
        int bad = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Also fails on NaN, for which both comparisons are false.
            ASSERT_TRUE(got[i] >= 0.0f && got[i] <= 1.0f) << i;
            if (!(std::fabs(got[i] - want[i]) <= 1e-4f) && ++bad <= 5)
                ADD_FAILURE() << "pixel " << i << ": " << got[i] << " instead of " << want[i];
        }
        EXPECT_EQ(bad, 0);
    }
}

// The foreground estimates themselves, on a foreground of strongly varying
// colours where every weight of a neighbour shows in the mean.
// Every tile looked at in every pass, and only the tiles whose window
// changed in the previous pass: the same estimates as the plain model, on
// one tile and on a band across several.
TEST(Step2Estimation, ForegroundEstimatesLikeThePlainModel)
{
    struct Case
    {
        int w, h, border, band;
        unsigned seed;
    };
    for (const Case& c : {Case{100, 80, 30, 10, 21}, Case{230, 150, 70, 44, 22}})
        for (bool activeOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (activeOnly ? ", active tiles" : ", all tiles"));
            // Rebuilt from the same seeds for both variants, so all tiles and active tiles are
            // measured against identical expected values.
            Scene s = wavyScene(c.w, c.h, c.border, c.band, c.seed);
            std::mt19937 rng(5);
            std::uniform_real_distribution<float> any(0.0f, 1.0f);
            // Only fixed foreground gets random colours; band and background keep theirs, so the
            // background estimates are not affected.
            for (std::size_t i = 0; i < s.colour.size(); ++i)
                if (!s.free[i] && s.alpha[i] != 0.0f)
                    s.colour[i] = Colour{any(rng), any(rng), any(rng)};
            Planes p(s);
            const ISize size(s.w, s.h);
            PixelPlane background = Step2::makeLabPlane(size), foreground = Step2::makeLabPlane(size),
                       scratch = Step2::makeLabPlane(size);
            DataChannel knownBack(size, DataStorage::ChannelType_UInt8),
                knownFore(size, DataStorage::ChannelType_UInt8), estimated(size, DataStorage::ChannelType_UInt8);
            int bandCount = 0;
            // Prepares the known flags and starting colours of both estimates in one go and must
            // come before either kind of pass.
            ASSERT_TRUE(Step2::ArrayInit(p.image.rect(), p.image, p.freeMap, p.alpha, background, foreground,
                                         knownBack, knownFore, estimated, bandCount, nullptr));
            Step2::SpreadPass pass;
            pass.freeMap = &p.freeMap;
            pass.known = &knownBack;
            pass.estimated = &estimated;
            pass.colours = &background;
            pass.scratch = &scratch;
            // Runs the background to its end before the foreground starts, since the foreground
            // weights read the background colours at the neighbours.
            for (;;) {
                // Clearing the list before each pass makes it look at all tiles; otherwise the
                // list left by the previous pass restricts the next one.
                if (!activeOnly)
                    pass.activeTiles.clear();
                if (Step2::SpreadColours(pass) <= 0)
                    break;
            }
            // Has to live across all foreground passes, because each one takes over the tiles
            // marked by the one before. A null pointer instead means every tile in every pass.
            std::vector<std::uint8_t> tiles;
            int points = 0;
            for (int n; (n = Step2::SpreadForeground(p.image, p.freeMap, background, foreground, knownFore,
                                                     estimated, scratch, activeOnly ? &tiles : nullptr))
                        > 0;)
                points += n;
            std::vector<Colour> want;
            int wantPoints = 0;
            // Only the foreground colours and the point count are wanted here; the returned alpha
            // is dropped.
            startingAlphaModel(s, &wantPoints, &want);
            EXPECT_EQ(points, wantPoints);
            // Without this check a scene with no estimates at all could pass by comparing only
            // starting values.
            ASSERT_GT(points, 0);
            expectColoursNear(coloursOf(foreground), want, s, 1e-5f);
        }
}

// ---- progress and cancel

TEST(Step2Estimation, ProgressAndCancel)
{
    const Scene s = wavyScene(150, 100, 50, 20, 7);
    int bandCount = 0;
    for (auto f : s.free)
        bandCount += f;
    const Spread model = backgroundModel(s);
    int points = 0;
    for (int n : model.passPoints)
        points += n;
    ASSERT_GT(points, 100);

    // Step of the background passes: band count / d, at least 1 (below 2).
    for (int d : {bandCount / 3, bandCount, 4 * bandCount}) {
        // The divisor is set outside the local objects and stays in force after the block, so each
        // run that depends on the step sets it first.
        Step2::runValues().d = d;
        const int step = bandCount / d < 2 ? 1 : bandCount / d;
        ProgressData progress(true);
        // Far more than the run can count, so the total does not limit the number checked below.
        progress.setTotal(1 << 30);
        // Declared after the progress object and therefore destroyed before it, so the scope never
        // outlives what it points to.
        Step1::RunningScope scope(&progress, nullptr);
        Planes p(s);
        PixelPlane background;
        ASSERT_TRUE(Step2::TileGetEstimationBackground(p.image, p.freeMap, p.alpha, background, bandCount));
        // Points are carried over from pass to pass and only the final remainder is dropped: 1000
        // points at a step of 3 give 333, however they are spread over the passes.
        EXPECT_EQ(progress.done.load(), points / step) << "d " << d;
    }

    // Cancelled at the first progress step: nothing of the pass is
    // committed, the background holds the known pixels and grey.
    {
        // Makes the step 1, so the very first estimated pixel reports progress and meets the
        // cancel flag.
        Step2::runValues().d = bandCount;
        ProgressData progress(true);
        progress.setTotal(100);
        // Set before the run starts, so the moment of stopping does not depend on timing.
        progress.cancel = true;
        Step1::RunningScope scope(&progress, nullptr);
        Planes p(s);
        PixelPlane background;
        EXPECT_FALSE(Step2::TileGetEstimationBackground(p.image, p.freeMap, p.alpha, background, bandCount));
        const auto colours = coloursOf(background);
        // Free pixels are expected to be grey even where the interrupted pass had already computed
        // a colour.
        for (std::size_t i = 0; i < colours.size(); ++i)
            ASSERT_EQ(colours[i], (s.free[i] || s.alpha[i] != 0.0f ? Colour{0.5f, 0.5f, 0.5f} : s.colour[i])) << i;

        // The unmixing stops after its first tile.
        PixelPlane foreground;
        // Uses the finished background from the model, because the cancelled run above left grey
        // in the band and would not show the unmixing at its best values.
        const PixelPlane back = planeOf(model.colour, s.w, s.h);
        EXPECT_FALSE(Step2::TileGetEstimationForeground(p.image, p.freeMap, p.alpha, back, foreground));
        const auto fore = coloursOf(foreground);
        int changed = 0, outside = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                if (fore[s.at(x, y)] != s.colour[s.at(x, y)]) {
                    ++changed;
                    // Counts changes beyond the first 64 x 64 tile. The band crosses that tile, so
                    // it must show some changes, and any outside mean that the work went on after
                    // the cancel.
                    outside += x >= 64 || y >= 64;
                }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(outside, 0);
    }

    // The unmixing counts one step per tile.
    {
        ProgressData progress(true);
        progress.setTotal(100);
        Step1::RunningScope scope(&progress, nullptr);
        Planes p(s);
        PixelPlane foreground;
        // The image doubles as the background because only the number of steps matters here, not
        // the colours.
        ASSERT_TRUE(Step2::TileGetEstimationForeground(p.image, p.freeMap, p.alpha, p.image, foreground));
        // 150 x 100 pixels in tiles of 64 make 3 columns and 2 rows, with partly filled tiles
        // counted as whole steps.
        EXPECT_EQ(progress.done.load(), 3 * 2);
    }
}

} // namespace
