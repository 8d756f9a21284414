// Circular dilation and erosion: the decomposition per radius, the figures a
// single bright sample spreads to, the general worker, duality of erosion and
// dilation, the megatile driver's grid, copies, cancel and progress, and the
// entry points' argument checks.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/morphology/CircleApply.h"
#include "document/morphology/Morphology.h"
#include "document/morphology/SegmentPass.h"

#include "morphology/MorphologyReference.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace MorphologyTest;

template <typename T>
using MaxApply = vHGW_Circle_apply<T, DataStorage::fmax<T>, 1024>;
template <typename T>
using MinApply = vHGW_Circle_apply<T, DataStorage::fmin<T>, 1024>;

RectRegion regionOf(const IRect& r)
{
    RectRegion region;
    region.add(r);
    return region;
}

struct Figure {
    int count = 0;
    IRect bounds;
};

// The samples equal to value, and their bounding box.
template <typename T>
Figure figureOf(const std::vector<T>& v, int w, T value)
{
    Figure f;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == value) {
            ++f.count;
            const int x = int(i % w), y = int(i / w);
            f.bounds = f.bounds.united(IRect(x, y, x + 1, y + 1));
        }
    return f;
}

TEST(MorphologyCircle, DecompositionChoices)
{
    struct Case {
        int r, kind, a, b, c, d;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 0, 0},     {2, 0, 2, 0, 0, 0},     {3, 0, 1, 1, 0, 0},      {8, 1, 2, 0, 1, 0},
        {10, 0, 4, 3, 0, 0},    {11, 2, 3, 1, 1, 0},    {24, 2, 6, 3, 2, 0},     {25, 4, 3, 3, 1, 1},
        {250, 4, 34, 30, 16, 6}, {251, 4, 31, 30, 15, 7}, {255, 4, 29, 28, 15, 8}, {300, 4, 34, 34, 18, 9},
        {1000, 4, 118, 119, 59, 29}, {0, -1, 0, 0, 0, 0}, {-5, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CircleDecomposition d = circleDecomposition(c.r);
        EXPECT_EQ(d.kind, c.kind) << c.r;
        EXPECT_EQ(d.a, c.a) << c.r;
        EXPECT_EQ(d.b, c.b) << c.r;
        EXPECT_EQ(d.c, c.c) << c.r;
        EXPECT_EQ(d.d, c.d) << c.r;
    }
    // The element reaches the radius, one more or one less only at these.
    const std::vector<int> plus = {12, 13, 20, 26, 27};
    const std::vector<int> minus = {148, 159, 163, 167, 169, 170, 176, 193, 196, 203, 204, 205};
    for (int r = 1; r <= 1200; ++r) {
        const int reach = circleDecomposition(r).reach();
        const bool isPlus = std::find(plus.begin(), plus.end(), r) != plus.end();
        const bool isMinus = std::find(minus.begin(), minus.end(), r) != minus.end();
        EXPECT_EQ(reach, r + (isPlus ? 1 : 0) - (isMinus ? 1 : 0)) << r;
        const CircleDecomposition d = circleDecomposition(r);
        EXPECT_TRUE(d.a >= 0 && d.b >= 0 && d.c >= 0 && d.d >= 0) << r;
    }
}

// process filters a megatile exactly as the sample-by-sample reference of
// the case the radius names: the table's cases 0, 1 and 2, the general
// worker with the table's lengths (25, 250) and with the formula's (251,
// 300). Float samples with NaN and signed zeros.
TEST(MorphologyCircle, ProcessMatchesReferencePerCase)
{
    struct Case {
        int radius, kind, a, b, c, d;
    };
    const Case cases[] = {{1, 0, 1, 0, 0, 0}, {3, 0, 1, 1, 0, 0},  {8, 1, 2, 0, 1, 0},      {12, 1, 1, 0, 2, 0},
                          {11, 2, 3, 1, 1, 0}, {24, 2, 6, 3, 2, 0}, {25, 4, 3, 3, 1, 1},     {250, 4, 34, 30, 16, 6},
                          {251, 4, 31, 30, 15, 7}, {300, 4, 34, 34, 18, 9}};
    std::mt19937 rng(77);
    DataChannel sink;
    for (const Case& c : cases) {
        const int w = 23, h = 17;
        const std::vector<float> in = randomSamples<float>(size_t(w) * h, rng);
        for (int max = 0; max < 2; ++max) {
            std::vector<float> got = in;
            if (max) {
                MaxApply<float> op(sink, sink, c.radius);
                ASSERT_TRUE(op.process(ISize(w, h), got.data(), nullptr));
            } else {
                MinApply<float> op(sink, sink, c.radius);
                ASSERT_TRUE(op.process(ISize(w, h), got.data(), nullptr));
            }
            const std::vector<float> want = referenceMegatile(in, w, h, c.kind, c.a, c.b, c.c, c.d, max == 1);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_TRUE(sameBits(got[i], want[i])) << "radius " << c.radius << (max ? " max" : " min") << " at " << i;
        }
    }
}

// Integer megatiles without progress take the direct segment passes: every
// radius of the table's cases 0 to 2 gives the reference's samples over the
// whole buffer (edges included), on widths around the vector width and a
// single row or column, with samples biased to 0 and full scale.
template <typename T>
void integerProcessMatchesReference()
{
    // Tall buffers run through several bands of rows.
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {15, 7}, {16, 16}, {17, 5}, {33, 29}, {61, 40}, {19, 211}};
    std::mt19937 rng(4242);
    const T full = T(~T(0));
    DataChannel sink;
    for (int radius = 1; radius <= 24; ++radius) {
        const CircleDecomposition d = circleDecomposition(radius);
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            std::vector<T> in = randomSamples<T>(size_t(w) * h, rng);
            for (T& s : in) {
                const uint32_t r = rng() % 8;
                s = r == 0 ? T(0) : r == 1 ? full : r == 2 ? T(full - 1) : s;
            }
            for (int max = 0; max < 2; ++max) {
                std::vector<T> got = in;
                if (max) {
                    MaxApply<T> op(sink, sink, radius);
                    ASSERT_TRUE(op.process(ISize(w, h), got.data(), nullptr));
                } else {
                    MinApply<T> op(sink, sink, radius);
                    ASSERT_TRUE(op.process(ISize(w, h), got.data(), nullptr));
                }
                const std::vector<T> want = referenceMegatile(in, w, h, d.kind, d.a, d.b, d.c, d.d, max == 1);
                ASSERT_EQ(got, want) << "radius " << radius << " size " << w << "x" << h << (max ? " max" : " min");
            }
        }
    }
}

// Both vector widths: the widest the processor has, and SSE2.
TEST(MorphologyCircle, IntegerProcessMatchesReference8)
{
    integerProcessMatchesReference<uint8_t>();
    MorphologyDetail::forceSse2SegmentPasses(true);
    integerProcessMatchesReference<uint8_t>();
    MorphologyDetail::forceSse2SegmentPasses(false);
}

TEST(MorphologyCircle, IntegerProcessMatchesReference16)
{
    integerProcessMatchesReference<uint16_t>();
    MorphologyDetail::forceSse2SegmentPasses(true);
    integerProcessMatchesReference<uint16_t>();
    MorphologyDetail::forceSse2SegmentPasses(false);
}

// Runs the line walker's pass number p (pass_1_0, pass_0_1, pass_1_1,
// pass_m1_1, pass_2_1, pass_m2_1, pass_1_2, pass_m1_2) in place.
template <typename B>
void runWalkedPass(B& b, int p, int w, int h, float* data, int L)
{
    using Pass = void (B::*)(int, int, const float*, int, float*, ProgressData*);
    const Pass passes[] = {&B::pass_1_0, &B::pass_0_1, &B::pass_1_1, &B::pass_m1_1,
                           &B::pass_2_1, &B::pass_m2_1, &B::pass_1_2, &B::pass_m1_2};
    (b.*passes[p])(w, h, data, L, data, nullptr);
}

// Float samples biased to what the comparisons treat apart: NaN of both
// signs with payloads (quiet and signalling), infinities, both zeros,
// subnormals, the extreme finite values and a few small integers that tie.
std::vector<float> edgeFloats(size_t n, std::mt19937& rng)
{
    static const uint32_t special[] = {
        0x7fc00000u, 0xffc00000u, 0x7fc0beefu, 0xffd00001u, 0x7f800001u, 0xff812345u, // NaN
        0x7f800000u, 0xff800000u,                                                     // +inf, -inf
        0x00000000u, 0x80000000u, 0x00000000u, 0x80000000u,                           // +0, -0
        0x00000001u, 0x807fffffu, 0x00400000u,                                        // subnormals
        0x7f7fffffu, 0xff7fffffu,                                                     // largest finite
    };
    std::vector<float> v(n);
    for (float& s : v) {
        const uint32_t r = rng();
        if (r % 3 == 0) {
            s = float(int(r >> 8) % 5 - 2);
        } else {
            const uint32_t bits = special[(r >> 8) % std::size(special)];
            std::memcpy(&s, &bits, sizeof s);
        }
    }
    return v;
}

// Float megatiles without progress take the direct form of the line passes;
// with a progress object they walk lines through the running-extremum core.
// Both give the same bytes for every radius up to 24 (those beyond the
// direct form's segments included), over buffers around both vector widths,
// single rows and columns and tall ones crossing several bands.
TEST(MorphologyCircle, FloatDirectPassesMatchTheLineWalker)
{
    const int sizes[][2] = {{1, 1}, {1, 13},  {13, 1},  {3, 5},    {7, 9},    {8, 8},
                            {9, 30}, {17, 11}, {45, 38}, {23, 160}, {31, 300}};
    std::mt19937 rng(5150);
    DataChannel sink;
    for (bool sse2 : {false, true}) {
        MorphologyDetail::forceSse2SegmentPasses(sse2);
        for (int radius = 1; radius <= 24; ++radius) {
            for (const auto& size : sizes) {
                const int w = size[0], h = size[1];
                const std::vector<float> in = edgeFloats(size_t(w) * h, rng);
                for (int max = 0; max < 2; ++max) {
                    std::vector<float> got = in, want = in;
                    ProgressData progress;
                    if (max) {
                        MaxApply<float> direct(sink, sink, radius), walked(sink, sink, radius);
                        ASSERT_TRUE(direct.process(ISize(w, h), got.data(), nullptr));
                        ASSERT_TRUE(walked.process(ISize(w, h), want.data(), &progress));
                    } else {
                        MinApply<float> direct(sink, sink, radius), walked(sink, sink, radius);
                        ASSERT_TRUE(direct.process(ISize(w, h), got.data(), nullptr));
                        ASSERT_TRUE(walked.process(ISize(w, h), want.data(), &progress));
                    }
                    ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0)
                        << "radius " << radius << " size " << w << "x" << h << (max ? " max" : " min")
                        << (sse2 ? " sse2" : "");
                }
            }
        }
    }
    MorphologyDetail::forceSse2SegmentPasses(false);
}

// The same through the entry points on a channel of several megatiles, into
// rectangles off the tile and megatile bounds.
TEST(MorphologyCircle, FloatChannelsMatchTheLineWalker)
{
    const int w = 1100, h = 90;
    std::mt19937 rng(8080);
    const DataChannel src = makeChannel(w, h, edgeFloats(size_t(w) * h, rng));
    const IRect rects[] = {IRect(0, 0, w, h), IRect(37, 5, 1091, 61), IRect(1019, 63, 1033, 64)};
    for (int radius : {1, 3, 6, 11, 17, 24}) {
        for (const IRect& rect : rects) {
            for (int max = 0; max < 2; ++max) {
                DataChannel direct(ISize(w, h), ChannelType_Float), walked(ISize(w, h), ChannelType_Float);
                ProgressData progress;
                if (max) {
                    DilateCircle(radius, src, direct, regionOf(rect), nullptr);
                    DilateCircle(radius, src, walked, regionOf(rect), &progress);
                } else {
                    ErodeCircle(radius, src, direct, regionOf(rect), nullptr);
                    ErodeCircle(radius, src, walked, regionOf(rect), &progress);
                }
                const std::vector<float> got = samplesOf<float>(direct), want = samplesOf<float>(walked);
                ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0)
                    << "radius " << radius << " rect " << rect.left << "," << rect.top << (max ? " max" : " min");
            }
        }
    }
}

// The float line pass over bands of an image against the line walker's pass
// over the whole image, for every direct family and half-length: the band's
// rows (those near the image's top and bottom among them, whose windows are
// clamped to the lines' end rows), any run of columns, and nothing written
// outside them. Images are wider than a vector by odd amounts, so that the
// rows are not all sample by sample.
TEST(MorphologyCircle, FloatLinePassBandsMatchTheLineWalker)
{
    struct Family {
        int pass; // index of the line walker's pass
        int sx, sy;
    };
    const Family families[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 1},  {3, -1, 1},
                               {4, 2, 1}, {5, 2, -1}, {6, 1, 2}, {7, 1, -2}};
    struct Band {
        int lo, hi;       // band rows of the image (hi 0: to the image's end)
        int first, last;  // rows computed, of the band (last 0: to its end)
        int left, right;  // columns written (right 0: to the image's end)
    };
    const Band bands[] = {
        {0, 0, 0, 0, 0, 0},  {0, 9, 0, 0, 0, 0},   {0, 12, 1, 7, 3, 0}, {2, 0, 0, 0, 0, 0},
        {3, 19, 2, 13, 1, 0}, {5, 0, 4, 0, 5, 0}, {1, 0, 0, 0, 7, 0},
    };
    const int sizes[][2] = {{19, 23}, {33, 17}, {45, 30}, {70, 21}};
    std::mt19937 rng(3141);
    for (bool sse2 : {false, true}) {
        MorphologyDetail::forceSse2SegmentPasses(sse2);
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            const std::vector<float> in = edgeFloats(size_t(w) * h, rng);
            for (const Family& f : families) {
                for (int L : {1, 2, 3, 4, 5, 8}) {
                    std::vector<int32_t> phases;
                    if (f.sx != 0) {
                        phases.resize(size_t(MorphologyDetail::floatLinePhaseCount(f.sx, L)));
                        MorphologyDetail::floatLinePhases(w, f.sx, L, phases.data());
                    }
                    for (int max = 0; max < 2; ++max) {
                        std::vector<float> want = in;
                        if (max) {
                            MaxApply<float>::Buffers b;
                            runWalkedPass(b, f.pass, w, h, want.data(), L);
                        } else {
                            MinApply<float>::Buffers b;
                            runWalkedPass(b, f.pass, w, h, want.data(), L);
                        }
                        for (const Band& band : bands) {
                            const int hi = band.hi ? std::min(band.hi, h) : h;
                            const int rows = hi - band.lo;
                            const int last = band.last ? std::min(band.last, rows) : rows;
                            const int right = band.right ? band.right : w;
                            const int cols = right - band.left;
                            // One spare row and column around what is written.
                            const int stride = cols + 2;
                            std::vector<float> got(size_t(last - band.first + 2) * size_t(stride), 1234.5f);
                            MorphologyDetail::FloatLinePass line;
                            line.width = w;
                            line.height = rows;
                            line.src = in.data() + size_t(band.lo) * size_t(w);
                            line.dst = got.data() + stride + 1;
                            line.dstStride = stride;
                            line.columnFirst = band.left;
                            line.columnLast = right;
                            line.sx = f.sx;
                            line.sy = f.sy;
                            line.L = L;
                            line.first = band.first;
                            line.last = last;
                            line.rowOffset = band.lo;
                            line.imageHeight = h;
                            line.phases = phases.data();
                            if (max)
                                MorphologyDetail::floatLinePass<true>(line);
                            else
                                MorphologyDetail::floatLinePass<false>(line);
                            for (int y = 0; y < last - band.first + 2; ++y)
                                for (int x = 0; x < stride; ++x) {
                                    const float g = got[size_t(y) * stride + x];
                                    const int iy = band.lo + band.first + y - 1, ix = band.left + x - 1;
                                    const bool inside = y >= 1 && y <= last - band.first && x >= 1 && x <= cols;
                                    const float expect = inside ? want[size_t(iy) * w + ix] : 1234.5f;
                                    ASSERT_TRUE(sameBits(g, expect))
                                        << "family " << f.sx << "," << f.sy << " L " << L << " size " << w << "x" << h
                                        << " band " << band.lo << "-" << hi << " rows " << band.first << "-" << last
                                        << " columns " << band.left << "-" << right << " at (" << ix << ", " << iy
                                        << ")" << (max ? " max" : " min") << (sse2 ? " sse2" : "");
                                }
                        }
                    }
                }
            }
        }
    }
    MorphologyDetail::forceSse2SegmentPasses(false);
}

// Float channels of two megatiles a side, whose bands are read from the
// channel and written to it without the megatile buffer: the same bytes as
// the line walker, into regions of one and several rectangles, with the
// source as its own destination, and with the bands stored as by the
// ordinary and by the streaming stores.
TEST(MorphologyCircle, FloatBandsThroughTheChannelMatchTheLineWalker)
{
    const int w = 1600, h = 1560;
    std::mt19937 rng(2718);
    const std::vector<float> samples = edgeFloats(size_t(w) * h, rng);
    const DataChannel src = makeChannel(w, h, samples);
    RectRegion several;
    several.add(IRect(37, 5, 1591, 61));
    several.add(IRect(3, 1400, 900, 1559));
    several.add(IRect(1019, 700, 1031, 1300));
    const RectRegion regions[] = {regionOf(IRect(0, 0, w, h)), several};
    for (int radius : {2, 3, 11}) {
        for (const RectRegion& region : regions) {
            for (int max = 0; max < 2; ++max) {
                for (bool inPlace : {false, true}) {
                    const auto channel = [&] {
                        return inPlace ? makeChannel(w, h, samples) : DataChannel(ISize(w, h), ChannelType_Float);
                    };
                    DataChannel walked = channel();
                    ProgressData progress;
                    if (max)
                        DilateCircle(radius, inPlace ? walked : src, walked, region, &progress);
                    else
                        ErodeCircle(radius, inPlace ? walked : src, walked, region, &progress);
                    const std::vector<float> want = samplesOf<float>(walked);
                    for (size_t streamFrom : {size_t(0), SIZE_MAX}) {
                        DataChannel direct = channel();
                        const size_t previous = setTransferStreamingFromForTests(streamFrom);
                        if (max)
                            DilateCircle(radius, inPlace ? direct : src, direct, region, nullptr);
                        else
                            ErodeCircle(radius, inPlace ? direct : src, direct, region, nullptr);
                        setTransferStreamingFromForTests(previous);
                        const std::vector<float> got = samplesOf<float>(direct);
                        ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(float)), 0)
                            << "radius " << radius << (max ? " max" : " min") << (inPlace ? " in place" : "")
                            << " region of " << region.bounds().width() << "x" << region.bounds().height()
                            << (streamFrom == 0 ? " streamed" : "");
                    }
                }
            }
        }
    }
}

// Integer megatiles without progress read their bands from the input and
// hand the last pass's band image to the output; with a progress object they
// walk lines through the running-extremum core over the megatile buffer.
// Both give the same bytes on a channel of odd size with two megatiles a side
// (bands crossing tile and megatile borders), for every table case (rows and
// diagonals, slopes, both), into the whole channel, rectangles off the tile
// bounds and in place, with the bands stored streamed or not, in both vector
// widths. Samples are biased to 0 and full scale.
template <typename T>
void integerBandsThroughTheChannelMatchTheLineWalker()
{
    const int w = 1601, h = 1559;
    std::mt19937 rng(sizeof(T) == 1 ? 3141 : 1618);
    std::vector<T> samples = randomSamples<T>(size_t(w) * h, rng);
    const T full = T(~T(0));
    for (T& s : samples) {
        const uint32_t r = rng() % 8;
        s = r == 0 ? T(0) : r == 1 ? full : r == 2 ? T(full - 1) : r == 3 ? T(1) : s;
    }
    const DataChannel src = makeChannel(w, h, samples);
    // Rectangles at odd offsets, the last a narrow column across the
    // megatile corner (megatiles of 801 x 780).
    RectRegion several;
    for (const IRect& r : {IRect(1, 2, 1600, 63), IRect(0, 1399, 901, 1559), IRect(795, 771, 809, 1301)})
        several.add(r);
    const RectRegion regions[] = {regionOf(IRect(0, 0, w, h)), several};
    struct Case {
        int radius;
        bool inPlace, sse2;
    };
    // Radius 3 rows, columns and diagonals; 8 slopes; 11 and 2 both.
    const Case cases[] = {{3, false, false}, {3, true, true}, {8, false, true}, {11, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        MorphologyDetail::forceSse2SegmentPasses(c.sse2);
        for (const RectRegion& region : regions) {
            for (int max = 0; max < 2; ++max) {
                const auto channel = [&] {
                    return c.inPlace ? makeChannel(w, h, samples) : DataChannel(ISize(w, h), channelTypeOf<T>());
                };
                const auto run = [&](DataChannel& into, ProgressData* progress) {
                    if (max)
                        DilateCircle(c.radius, c.inPlace ? into : src, into, region, progress);
                    else
                        ErodeCircle(c.radius, c.inPlace ? into : src, into, region, progress);
                };
                DataChannel walked = channel();
                ProgressData progress;
                run(walked, &progress);
                const std::vector<T> want = samplesOf<T>(walked);
                for (size_t streamFrom : {size_t(0), SIZE_MAX}) {
                    DataChannel direct = channel();
                    const size_t previous = setTransferStreamingFromForTests(streamFrom);
                    run(direct, nullptr);
                    setTransferStreamingFromForTests(previous);
                    const std::vector<T> got = samplesOf<T>(direct);
                    ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(T)), 0)
                        << "radius " << c.radius << (max ? " max" : " min") << (c.inPlace ? " in place" : "")
                        << (c.sse2 ? " sse2" : "") << " region of " << region.bounds().width() << "x"
                        << region.bounds().height() << (streamFrom == 0 ? " streamed" : "");
                }
            }
        }
    }
    MorphologyDetail::forceSse2SegmentPasses(false);
}

TEST(MorphologyCircle, IntegerBandsThroughTheChannelMatchTheLineWalker8)
{
    integerBandsThroughTheChannelMatchTheLineWalker<uint8_t>();
}

TEST(MorphologyCircle, IntegerBandsThroughTheChannelMatchTheLineWalker16)
{
    integerBandsThroughTheChannelMatchTheLineWalker<uint16_t>();
}

// A single bright sample in a dark channel dilates to the element: its
// sample count and extent.
TEST(MorphologyCircle, SingleSampleFigures)
{
    struct Case {
        int radius;
        int count;
        int side;
    };
    const Case cases[] = {{1, 9, 3}, {2, 25, 5}, {3, 37, 7}, {8, 225, 17}, {10, 357, 21}, {11, 421, 23}};
    for (const Case& c : cases) {
        const int w = 64, h = 60;
        std::vector<uint8_t> in(size_t(w) * h, 0);
        in[size_t(30) * w + 32] = 255;
        const DataChannel src = makeChannel(w, h, in);
        DataChannel dst(ISize(w, h), ChannelType_UInt8);
        DilateCircle(c.radius, src, dst, regionOf(IRect(0, 0, w, h)), nullptr);
        const Figure f = figureOf(samplesOf<uint8_t>(dst), w, uint8_t(255));
        EXPECT_EQ(f.count, c.count) << c.radius;
        EXPECT_EQ(f.bounds, IRect(32 - c.side / 2, 30 - c.side / 2, 33 + c.side / 2, 31 + c.side / 2)) << c.radius;
        // The figure is the composite element.
        const CircleDecomposition d = circleDecomposition(c.radius);
        EXPECT_EQ(minkowskiSum(segmentsOf(d.kind, d.a, d.b, d.c, d.d)).count(), c.count) << c.radius;
    }
}

// The general worker with the half-lengths of radius 251 on a 1024 x 1024
// megatile: 199,305 samples reaching 251 each way, for dilation of a bright
// sample and erosion of a dark one.
TEST(MorphologyCircle, GeneralWorkerFigure)
{
    DataChannel sink; // an operation object made only for its buffers
    const int side = 1024;
    std::vector<uint8_t> buf(size_t(side) * side, 0);
    buf[size_t(512) * side + 512] = 255;
    MaxApply<uint8_t> op(sink, sink, 251);
    op.buffers.processGeneral(side, side, buf.data(), 31, 30, 15, 7, buf.data(), nullptr);
    const Figure f = figureOf(buf, side, uint8_t(255));
    EXPECT_EQ(f.count, 199305);
    EXPECT_EQ(f.bounds, IRect(512 - 251, 512 - 251, 512 + 252, 512 + 252));
    EXPECT_EQ(op.buffers.padded.size(), size_t(side + 238) * size_t(side + 238));
    // Rows without gaps.
    for (int y = f.bounds.top; y < f.bounds.bottom; ++y) {
        int first = -1, last = -1, n = 0;
        for (int x = 0; x < side; ++x)
            if (buf[size_t(y) * side + x]) {
                first = first < 0 ? x : first;
                last = x;
                ++n;
            }
        ASSERT_EQ(n, last - first + 1) << y;
    }

    std::vector<uint8_t> dark(size_t(side) * side, 255);
    dark[size_t(512) * side + 512] = 0;
    MinApply<uint8_t> minOp(sink, sink, 251);
    std::vector<uint8_t> out(dark.size(), 7);
    minOp.buffers.processGeneral(side, side, dark.data(), 31, 30, 15, 7, out.data(), nullptr);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i] == 0, buf[i] == 255) << i;
}

// The general worker's edge cases: zero half-lengths copy, a uniform or 1 x 1
// buffer comes back unchanged, 16-bit order is unsigned, a cancel before
// the call writes nothing.
TEST(MorphologyCircle, GeneralWorkerEdges)
{
    DataChannel sink; // an operation object made only for its buffers
    std::mt19937 rng(5);
    const std::vector<uint16_t> in = randomSamples<uint16_t>(size_t(40) * 30, rng);
    MaxApply<uint16_t> op(sink, sink, 30);
    std::vector<uint16_t> out(in.size(), 1);
    op.buffers.processGeneral(40, 30, in.data(), 0, 0, 0, 0, out.data(), nullptr);
    EXPECT_EQ(out, in);
    std::vector<uint16_t> one = {4321};
    op.buffers.processGeneral(1, 1, one.data(), 5, 4, 3, 2, one.data(), nullptr);
    EXPECT_EQ(one[0], 4321);
    std::vector<uint16_t> flat(size_t(20) * 20, 777);
    op.buffers.processGeneral(20, 20, flat.data(), 3, 2, 2, 1, flat.data(), nullptr);
    EXPECT_EQ(flat, std::vector<uint16_t>(flat.size(), 777));
    std::vector<uint16_t> pair(size_t(30) * 30, 100);
    pair[size_t(15) * 30 + 15] = 65535;
    op.buffers.processGeneral(30, 30, pair.data(), 1, 1, 1, 1, pair.data(), nullptr);
    EXPECT_EQ(pair[size_t(15) * 30 + 16], 65535);
    EXPECT_EQ(pair[0], 100);

    ProgressData progress;
    progress.cancel = true;
    std::vector<uint16_t> untouched(in.size(), 9);
    op.buffers.processGeneral(40, 30, in.data(), 2, 2, 1, 1, untouched.data(), &progress);
    EXPECT_EQ(untouched, std::vector<uint16_t>(in.size(), 9));
    EXPECT_EQ(progress.stageDepth(), 0);
    // A border whose padded image cannot be counted in 32 bits fails before
    // anything is written.
    EXPECT_THROW(op.buffers.processGeneral(40, 30, in.data(), 1, 1, 1, 300000000, untouched.data(), nullptr),
                 std::length_error);
    EXPECT_EQ(untouched, std::vector<uint16_t>(in.size(), 9));
}

// For 8-bit and 16-bit channels erosion equals max minus the dilation of max
// minus the input, at every sample, edges included.
template <typename T>
void checkDuality(int w, int h, const std::vector<int>& radii, uint32_t seed)
{
    std::mt19937 rng(seed);
    const T top = std::numeric_limits<T>::max();
    std::vector<T> in(size_t(w) * h);
    for (T& s : in)
        s = T(rng() % (uint32_t(top) + 1));
    std::vector<T> inverted(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        inverted[i] = T(top - in[i]);
    const DataChannel src = makeChannel(w, h, in);
    const DataChannel inv = makeChannel(w, h, inverted);
    const RectRegion all = regionOf(IRect(0, 0, w, h));
    for (int r : radii) {
        DataChannel eroded(ISize(w, h), channelTypeOf<T>());
        DataChannel dilated(ISize(w, h), channelTypeOf<T>());
        ErodeCircle(r, src, eroded, all, nullptr);
        DilateCircle(r, inv, dilated, all, nullptr);
        const std::vector<T> e = samplesOf<T>(eroded), d = samplesOf<T>(dilated);
        for (size_t i = 0; i < e.size(); ++i)
            ASSERT_EQ(e[i], T(top - d[i])) << "radius " << r << " at " << i;
    }
}

TEST(MorphologyCircle, ErosionIsDualDilation)
{
    std::vector<int> small;
    for (int r = 1; r <= 60; ++r)
        small.push_back(r);
    checkDuality<uint8_t>(97, 83, small, 21);
    checkDuality<uint16_t>(97, 83, small, 22);
    checkDuality<uint8_t>(260, 300, {251, 263, 300}, 23);
    checkDuality<uint16_t>(300, 260, {251, 277}, 24);
}

// Counts the megatiles an operation sees.
class CountingOperation final : public DataStorage::MegatileProcessing<uint8_t, 1024> {
public:
    CountingOperation(DataChannel& out, const DataChannel& in, int margin, bool uniformCopies)
        : MegatileProcessing(out, in, margin), uniformCopies_(uniformCopies)
    {
    }
    bool needsProcessing(const IRect& readRect, const IRect& writeRect) override
    {
        reads.push_back(readRect);
        writes.push_back(writeRect);
        return !uniformCopies_ || !input.isUniform(readRect, nullptr);
    }
    bool process(const ISize& size, uint8_t* buffer, ProgressData*) override
    {
        sizes.push_back(size);
        for (int i = 0; i < size.width * size.height; ++i)
            buffer[i] = uint8_t(buffer[i] + 1);
        return true;
    }
    std::vector<IRect> reads, writes;
    std::vector<ISize> sizes;

private:
    bool uniformCopies_;
};

TEST(MorphologyDriver, Grid)
{
    using Driver = DataStorage::MegatileProcessing<uint8_t, 1024>;
    struct Case {
        int side, count, length;
    };
    const Case cases[] = {{1, 1, 1},        {1535, 1, 1535}, {1536, 2, 768}, {2560, 3, 854},
                          {3000, 3, 1000},  {100000, 98, 1021}};
    for (const Case& c : cases) {
        EXPECT_EQ(Driver::tileCount(c.side), c.count) << c.side;
        EXPECT_EQ(Driver::tileSide(c.side), c.length) << c.side;
    }
    // 100000: 97 of 1021 and a last of 963.
    EXPECT_EQ(100000 - 97 * 1021, 963);

    DataChannel in(ISize(1700, 40), ChannelType_UInt8);
    DataChannel out(ISize(1700, 40), ChannelType_UInt8);
    for (int width : {1535, 1536}) {
        CountingOperation op(out, in, 5, false);
        op.Run(regionOf(IRect(0, 0, width, 30)), nullptr);
        if (width == 1535) {
            ASSERT_EQ(op.writes.size(), 1u);
            EXPECT_EQ(op.reads[0], IRect(0, 0, 1540, 35));
        } else {
            ASSERT_EQ(op.writes.size(), 2u);
            EXPECT_EQ(op.writes[0], IRect(0, 0, 768, 30));
            EXPECT_EQ(op.reads[0], IRect(0, 0, 773, 35));
            EXPECT_EQ(op.writes[1], IRect(768, 0, 1536, 30));
            EXPECT_EQ(op.reads[1], IRect(763, 0, 1541, 35));
        }
    }
    // At the channel's right edge the read rectangle is cut.
    CountingOperation edge(out, in, 7, false);
    edge.Run(regionOf(IRect(1650, 10, 1700, 20)), nullptr);
    ASSERT_EQ(edge.sizes.size(), 1u);
    EXPECT_EQ(edge.sizes[0], ISize(57, 24));
}

// Two small rectangles far apart in one megatile: their bounding box is
// written whole, between them too; outside it nothing.
TEST(MorphologyDriver, FarRectanglesWriteTheirBoundingBox)
{
    const int side = 1200;
    DataChannel in(ISize(side, side), ChannelType_UInt8);
    const uint8_t seven = 7;
    fillRect(in, IRect(0, 0, side, side), &seven);
    const uint8_t nine = 9;
    fillRect(in, IRect(600, 600, 601, 601), &nine);
    DataChannel out(ISize(side, side), ChannelType_UInt8);
    RectRegion region;
    region.add(IRect(0, 0, 10, 10));
    region.add(IRect(1000, 1000, 1010, 1010));
    DilateCircle(3, in, out, region, nullptr);
    const std::vector<uint8_t> v = samplesOf<uint8_t>(out);
    auto at = [&](int x, int y) { return v[size_t(y) * side + x]; };
    EXPECT_EQ(at(0, 0), 7);
    EXPECT_EQ(at(500, 500), 7);
    EXPECT_EQ(at(602, 601), 9);
    EXPECT_EQ(at(1009, 1009), 7);
    EXPECT_EQ(at(1010, 1010), 0);
    EXPECT_EQ(at(1100, 5), 0);
}

// Uniform megatiles are copied (sharing whole tiles) and not processed; a
// cancel that is set before the run stops at the first megatile that needs
// processing, after the copies before it.
TEST(MorphologyDriver, UniformCopiesAndEarlyCancel)
{
    const int w = 2400, h = 300;
    DataChannel in(ISize(w, h), ChannelType_UInt8);
    const uint8_t five = 5;
    fillRect(in, IRect(0, 0, w, h), &five);
    const uint8_t one = 1;
    fillRect(in, IRect(2000, 100, 2001, 101), &one);
    DataChannel out(ISize(w, h), ChannelType_UInt8);
    {
        CountingOperation op(out, in, 5, true);
        op.Run(regionOf(IRect(0, 0, w, h)), nullptr);
        EXPECT_EQ(op.writes.size(), 2u);
        ASSERT_EQ(op.sizes.size(), 1u);
        // The copied megatile shares the source's tiles.
        EXPECT_EQ(out.tileAt(0), in.tileAt(0));
        const std::vector<uint8_t> v = samplesOf<uint8_t>(out);
        EXPECT_EQ(v[0], 5);
        EXPECT_EQ(v[size_t(100) * w + 2000], 2);
        EXPECT_EQ(v[size_t(100) * w + 1500], 6);
    }
    DataChannel out2(ISize(w, h), ChannelType_UInt8);
    ProgressData progress;
    progress.cancel = true;
    CountingOperation op(out2, in, 5, true);
    op.Run(regionOf(IRect(0, 0, w, h)), &progress);
    EXPECT_TRUE(op.sizes.empty());
    const std::vector<uint8_t> v = samplesOf<uint8_t>(out2);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[size_t(100) * w + 2000], 0);
    EXPECT_EQ(progress.stageDepth(), 0);

    // Dilation of a uniform channel leaves it unchanged.
    DataChannel flat(ISize(300, 200), ChannelType_Float);
    const float v3 = 3.5f;
    fillRect(flat, IRect(0, 0, 300, 200), &v3);
    DilateCircle(40, flat, flat, regionOf(IRect(0, 0, 300, 200)), nullptr);
    ErodeCircle(400, flat, flat, regionOf(IRect(0, 0, 300, 200)), nullptr);
    EXPECT_EQ(samplesOf<float>(flat), std::vector<float>(size_t(300) * 200, 3.5f));
}

// A read rectangle of one value is copied, whatever the write rectangle;
// one differing sample inside it makes the megatile processed.
TEST(MorphologyDriver, NeedsProcessingTellsUniformReads)
{
    DataChannel in(ISize(300, 200), ChannelType_UInt16);
    const uint16_t v = 4000, other = 4001;
    fillRect(in, IRect(0, 0, 300, 200), &v);
    fillRect(in, IRect(150, 120, 151, 121), &other);
    DataChannel out(ISize(300, 200), ChannelType_UInt16);
    MaxApply<uint16_t> op(out, in, 5);
    EXPECT_FALSE(op.needsProcessing(IRect(0, 0, 150, 120), IRect(10, 10, 20, 20)));
    EXPECT_FALSE(op.needsProcessing(IRect(151, 0, 300, 200), IRect(0, 0, 300, 200)));
    EXPECT_TRUE(op.needsProcessing(IRect(100, 100, 151, 121), IRect(0, 0, 1, 1)));
    // The margin is the element's reach: one more than the radius at 12.
    EXPECT_EQ(MaxApply<uint16_t>(out, in, 12).margin, 13);
    EXPECT_EQ(MaxApply<uint16_t>(out, in, 148).margin, 148);
    EXPECT_EQ(MaxApply<uint16_t>(out, in, 251).margin, 251);
}

// Empty regions and regions outside the channel write nothing and open no
// stage.
TEST(MorphologyDriver, EmptyRegions)
{
    DataChannel in(ISize(50, 40), ChannelType_UInt8);
    const uint8_t nine = 9;
    fillRect(in, IRect(10, 10, 11, 11), &nine);
    DataChannel out(ISize(50, 40), ChannelType_UInt8);
    class Watch final : public ProgressData {
    public:
        void step() override
        {
            ProgressData::step();
            ++steps;
        }
        int steps = 0;
    } progress;
    DilateCircle(3, in, out, RectRegion(), &progress);
    DilateCircle(3, in, out, regionOf(IRect(60, 0, 80, 10)), &progress);
    DilateCircle(3, in, out, regionOf(IRect(-30, -30, -1, -1)), &progress);
    EXPECT_EQ(samplesOf<uint8_t>(out), std::vector<uint8_t>(50 * 40, 0));
    EXPECT_EQ(progress.steps, 0);
    EXPECT_EQ(progress.value.load(), 0.0);
}

// Progress: stages close, the value grows monotonically to 1 over two
// megatiles, one step per line of every pass.
TEST(MorphologyDriver, ProgressReachesOne)
{
    class Watch final : public ProgressData {
    public:
        void step() override
        {
            ProgressData::step();
            ++steps;
            monotone = monotone && value.load() >= last - 1e-12;
            last = value.load();
            depth = std::max(depth, stageDepth());
        }
        int steps = 0;
        int depth = 0;
        double last = 0.0;
        bool monotone = true;
    };
    std::mt19937 rng(8);
    const int w = 1600, h = 20;
    const DataChannel in = makeChannel(w, h, randomSamples<uint8_t>(size_t(w) * h, rng));
    for (int r : {3, 8, 11, 30}) {
        DataChannel out(ISize(w, h), ChannelType_UInt8);
        Watch progress;
        DilateCircle(r, in, out, regionOf(IRect(0, 0, w, h)), &progress);
        EXPECT_TRUE(progress.monotone) << r;
        EXPECT_NEAR(progress.value.load(), 1.0, 1e-9) << r;
        EXPECT_EQ(progress.stageDepth(), 0) << r;
        // Driver, process or worker, pass.
        EXPECT_EQ(progress.depth, 3) << r;
        DataChannel plain(ISize(w, h), ChannelType_UInt8);
        DilateCircle(r, in, plain, regionOf(IRect(0, 0, w, h)), nullptr);
        EXPECT_EQ(samplesOf<uint8_t>(out), samplesOf<uint8_t>(plain)) << r;
    }
}

// Each megatile's step weighs its written rectangle's share of the work
// rectangle: here 768 x 10 and 768 x 300 of 1536 x 300, so the run ends at
// their sum, not at 1.
TEST(MorphologyDriver, StepWeightsAreAreaShares)
{
    std::mt19937 rng(9);
    const int w = 1600, h = 320;
    const DataChannel in = makeChannel(w, h, randomSamples<uint8_t>(size_t(w) * h, rng));
    DataChannel out(ISize(w, h), ChannelType_UInt8);
    RectRegion region;
    region.add(IRect(0, 0, 1536, 10));
    region.add(IRect(800, 10, 1536, 300));
    ProgressData progress;
    ErodeCircle(4, in, out, region, &progress);
    EXPECT_NEAR(progress.value.load(), (768.0 * 10 + 768.0 * 300) / (1536.0 * 300), 1e-9);
    EXPECT_EQ(progress.stageDepth(), 0);
}

// process with a cancel while the fourth pass runs: false, buffer unfiltered.
TEST(MorphologyCircle, CancelInsideProcessKeepsTheBuffer)
{
    DataChannel sink; // an operation object made only for its buffers
    for (int r : {8, 11}) {
        const int w = 30, h = 20;
        std::mt19937 rng(r);
        const std::vector<uint8_t> in = randomSamples<uint8_t>(size_t(w) * h, rng);
        const CircleDecomposition d = circleDecomposition(r);
        const int P = d.kind == 1 ? d.a + 2 * d.c : d.a + d.b + 2 * d.c;
        const int pw = w + 2 * P, ph = h + 2 * P;
        // Lines of the first three passes: slopes (2, 1) and (1, 2), then
        // (-2, 1) for radius 8, the diagonal in between for radius 11.
        const int half = pw + 2 * ph - 2, two = ph + 2 * pw - 2, diag = pw + ph - 1;
        const int before = r == 8 ? half + two + half : half + diag + two;
        class CancelAt final : public ProgressData {
        public:
            explicit CancelAt(int n) : n_(n) {}
            void step() override
            {
                ProgressData::step();
                if (++steps == n_)
                    cancel = true;
            }
            int steps = 0;

        private:
            int n_;
        } progress(before + 3);
        MaxApply<uint8_t> op(sink, sink, r);
        std::vector<uint8_t> buf = in;
        EXPECT_FALSE(op.process(ISize(w, h), buf.data(), &progress));
        EXPECT_EQ(buf, in);
        EXPECT_EQ(progress.steps, before + 3);
        EXPECT_EQ(progress.stageDepth(), 0);
        // Radius 0 and below name no case: false, nothing touched.
        MaxApply<uint8_t> none(sink, sink, 0);
        EXPECT_FALSE(none.process(ISize(w, h), buf.data(), nullptr));
        EXPECT_EQ(buf, in);
        // A one-sample megatile.
        uint8_t single = 77;
        EXPECT_TRUE(op.process(ISize(1, 1), &single, nullptr));
        EXPECT_EQ(single, 77);
    }
}

// Radius 0 or less copies the region into another channel and leaves one
// channel alone; double channels are not filtered; a destination of another
// type or a smaller size is refused before anything is written; a margin
// too large to count fails the same way.
TEST(MorphologyEntry, ArgumentsAndChannels)
{
    std::mt19937 rng(3);
    const int w = 40, h = 30;
    const std::vector<uint8_t> in = randomSamples<uint8_t>(size_t(w) * h, rng);
    const DataChannel src = makeChannel(w, h, in);
    const RectRegion part = regionOf(IRect(5, 6, 20, 25));
    for (int r : {0, -5}) {
        DataChannel out(ISize(w, h), ChannelType_UInt8);
        DilateCircle(r, src, out, part, nullptr);
        const std::vector<uint8_t> v = samplesOf<uint8_t>(out);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(v[size_t(y) * w + x], IRect(5, 6, 20, 25).contains(IPoint(x, y)) ? in[size_t(y) * w + x] : 0);
        DataChannel same = makeChannel(w, h, in);
        ErodeCircle(r, same, same, part, nullptr);
        EXPECT_EQ(samplesOf<uint8_t>(same), in);
    }
    DataChannel doubles(ISize(w, h), ChannelType_Double);
    const double d = 2.5;
    fillRect(doubles, IRect(3, 3, 4, 4), &d);
    DataChannel doublesOut(ISize(w, h), ChannelType_Double);
    DilateCircle(3, doubles, doublesOut, regionOf(IRect(0, 0, w, h)), nullptr);
    DilateCircle(3, doubles, doubles, regionOf(IRect(0, 0, w, h)), nullptr);
    EXPECT_TRUE(doublesOut.isUniform(nullptr));
    double got = 0;
    getData(doubles, IRect(2, 3, 3, 4), &got, sizeof(double));
    EXPECT_EQ(got, 0.0);

    DataChannel wrongType(ISize(w, h), ChannelType_UInt16);
    EXPECT_THROW(DilateCircle(2, src, wrongType, part, nullptr), std::invalid_argument);
    EXPECT_TRUE(wrongType.isUniform(nullptr));
    DataChannel small(ISize(w, h - 1), ChannelType_UInt8);
    EXPECT_THROW(ErodeCircle(2, src, small, part, nullptr), std::invalid_argument);
    EXPECT_TRUE(small.isUniform(nullptr));
    DataChannel larger(ISize(w + 5, h + 5), ChannelType_UInt8);
    DilateCircle(2, src, larger, regionOf(IRect(0, 0, w, h)), nullptr);
    EXPECT_FALSE(larger.isUniform(nullptr));

    DataChannel out(ISize(w, h), ChannelType_UInt8);
    for (int r : {30000, INT32_MAX}) {
        EXPECT_THROW(DilateCircle(r, src, out, part, nullptr), std::length_error) << r;
        EXPECT_TRUE(out.isUniform(nullptr));
    }
    // The formula's lengths of the largest radius still add up to it.
    const CircleDecomposition big = circleDecomposition(INT32_MAX);
    EXPECT_EQ(big.reach(), INT32_MAX);
}

} // namespace
