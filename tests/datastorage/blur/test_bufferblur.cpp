// Blur of interleaved 8-bit buffers: against the channel blur of the same
// bytes, sub-rectangles with their own strides, sigma 0, disabled channels,
// alpha weighting against the plane blur, src equal to dst, cancel.

#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/blur/PlaneBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

// Runs gaussianBlurBuffer on generated bytes and holds the output against a second route to the
// same result. fill writes repeatable input into a Buffer, channelOf lifts one channel of a
// rectangle into a DataChannel, the channel or plane blur filters it, and samples brings packed
// bytes back for maxDiff. Results of different routes may differ by one level, since they may
// round differently, while copied channels must match exactly. Where writes beyond the rectangle
// matter, the destination is prefilled and kept as a second Buffer for outsideUntouched to
// compare. Each test builds its own buffers, so the order of tests is free.
constexpr std::uint32_t bit(ChannelId id)
{
    // Holds for ids 0 to 31 only, as a shift by the full width of the type is undefined. Id 3
    // gives 8.
    return 1u << unsigned(id);
}

// An interleaved buffer of `channels` samples per pixel, stride in pixels.
struct Buffer {
    // Buffers here are built with width equal to stride, so fill also puts content into the
    // columns beside a rectangle. With a smaller width those columns would stay 0.
    int width = 0, height = 0, channels = 0, stride = 0;
    std::vector<uint8_t> bytes;

    Buffer(int w, int h, int c, int s) : width(w), height(h), channels(c), stride(s)
    {
        // Sized by stride, not width, so columns up to stride - 1 can be addressed in the last row
        // too.
        bytes.assign(size_t(s) * size_t(h) * size_t(c), 0);
    }
    // No bounds check: x must stay below stride, not merely below width. With stride 101 and 4
    // channels, pixel (5, 9) channel 2 is byte (9 * 101 + 5) * 4 + 2 = 3658.
    uint8_t& at(int x, int y, int c)
    {
        return bytes[(size_t(y) * size_t(stride) + size_t(x)) * size_t(channels) + size_t(c)];
    }
    uint8_t at(int x, int y, int c) const
    {
        return bytes[(size_t(y) * size_t(stride) + size_t(x)) * size_t(channels) + size_t(c)];
    }
};

// Noise with some structure: smooth ramps, a hard edge and random bytes, so
// the blur has edges to spread and the rounding has fractions to round.
void fill(Buffer& b, unsigned seed)
{
    std::mt19937 rng(seed);
    // The standard fixes the generator's sequence but not how the distribution maps it, so the
    // bytes may differ between standard libraries. Expectations must therefore be computed from
    // the buffer, not written down as constants.
    std::uniform_int_distribution<int> noise(0, 255);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            for (int c = 0; c < b.channels; ++c) {
                // Drawn even when a ramp or edge replaces it, so the noise at one position doesn't
                // depend on which pattern its neighbours got.
                int v = noise(rng);
                // For channel 0 in row 0: x = 0 gives 0 % 3 == 0, a ramp; x = 7 gives 1 and 7 / 11
                // = 0, so the noise stays; x = 11 gives 1 and 11 / 11 = 1, so the hard edge
                // applies, 0 in the upper half and 255 below.
                if ((x / 7 + y / 5 + c) % 3 == 0)
                    v = (x * 3 + y * (c + 1)) & 255;
                else if ((x / 11 + c) % 4 == 1)
                    v = (y > b.height / 2) ? 255 : 0;
                b.at(x, y, c) = uint8_t(v);
            }
}

// The rectangle's samples of channel c as a channel of the rectangle's size.
DataChannel channelOf(const Buffer& b, const IPoint& origin, const ISize& size, int c)
{
    DataChannel ch(size, ChannelType_UInt8);
    std::vector<uint8_t> v(size_t(size.width) * size_t(size.height));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            v[size_t(y) * size_t(size.width) + size_t(x)] = b.at(origin.x + x, origin.y + y, c);
    // The last argument is the row stride in bytes. It equals the width here because a sample is
    // one byte; the float channels further down pass width * 4.
    setData(ch, IRect(0, 0, size.width, size.height), v.data(), unsigned(size.width));
    return ch;
}

std::vector<uint8_t> samples(const DataChannel& ch)
{
    // Rows are packed without padding, the layout maxDiff expects of its reference.
    std::vector<uint8_t> v(size_t(ch.width()) * size_t(ch.height()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), v.data(), unsigned(ch.width()));
    return v;
}

// Largest |difference| between channel c of the rectangle of b and ref.
int maxDiff(const Buffer& b, const IPoint& origin, const ISize& size, int c, const std::vector<uint8_t>& ref)
{
    // An empty rectangle yields 0 and so passes any tolerance. ref needs at least width * height
    // entries, indexed from the rectangle's corner rather than the buffer's.
    int worst = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            worst = std::max(worst, std::abs(int(b.at(origin.x + x, origin.y + y, c)) -
                                             int(ref[size_t(y) * size_t(size.width) + size_t(x)])));
    return worst;
}

std::vector<uint8_t> channelBlur(const Buffer& b, const IPoint& origin, const ISize& size, int c, float sx,
                                 float sy)
{
    DataChannel ch = channelOf(b, origin, size, c);
    const float sigma[2] = {sx, sy};
    const IRect all(0, 0, size.width, size.height);
    // The channel holds nothing but the rectangle, so pixels around it can't enter the reference.
    // Comparing against this demands that the buffer blur treats the rectangle's edge as the image
    // border, although fill left other bytes beyond it.
    gaussianBlur<uint8_t>(ch, ch, sigma, all, all, nullptr, false);
    return samples(ch);
}

// Whether everything of dst outside the rectangle still equals before.
bool outsideUntouched(const Buffer& dst, const Buffer& before, const IPoint& origin, const ISize& size)
{
    // Columns run to the stride, so bytes in the row padding are compared as well.
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.stride; ++x) {
            // Half-open on both axes: origin 5 and width 90 cover columns 5 to 94, and column 95
            // must already be unchanged.
            const bool in = x >= origin.x && x < origin.x + size.width && y >= origin.y && y < origin.y + size.height;
            if (in)
                continue;
            for (int c = 0; c < dst.channels; ++c)
                if (dst.at(x, y, c) != before.at(x, y, c))
                    return false;
        }
    return true;
}

// A given stride must be at least origin.x + size.width, or the rectangle would run into the next
// row.
struct BlurCase {
    const char* name;
    int channels;
    ISize size;
    IPoint origin;
    int srcStride, dstStride; // 0: the rectangle's width plus origin
    float sx, sy;
};

// The cases vary one difficulty at a time: a single active axis, rectangles one pixel or one row
// in size, differing strides, and sigmas so large that the filter reaches past both borders.
const BlurCase kCases[] = {
    {"one channel, text overlay's sigma", 1, {37, 29}, {0, 0}, 0, 0, 1.5f, 1.5f},
    {"three channels across strips", 3, {130, 70}, {0, 0}, 0, 0, 2.5f, 0.7f},
    {"four channels, sub-rectangle, own strides", 4, {90, 140}, {5, 9}, 101, 97, 6.0f, 6.0f},
    {"x only", 2, {200, 20}, {3, 1}, 210, 0, 4.0f, 0.0f},
    {"y only", 1, {20, 150}, {0, 2}, 0, 25, 0.0f, 3.0f},
    {"one pixel", 3, {1, 1}, {2, 2}, 4, 5, 1.5f, 1.5f},
    {"one row", 1, {300, 1}, {0, 0}, 0, 0, 2.0f, 2.0f},
    {"large sigma", 2, {66, 65}, {1, 1}, 0, 0, 40.0f, 25.0f},
};

int strideOf(int s, const BlurCase& c)
{
    // The fallback is the tightest stride that still holds the rectangle: origin 3 and width 200
    // give 203.
    return s > 0 ? s : c.origin.x + c.size.width;
}

} // namespace

TEST(BufferBlur, EqualsTheChannelBlurOfTheSameBytes)
{
    for (const BlurCase& t : kCases) {
        SCOPED_TRACE(t.name);
        // Two spare rows below the rectangle let outsideUntouched notice a write past its last
        // row.
        const int rows = t.origin.y + t.size.height + 2;
        const int ss = strideOf(t.srcStride, t);
        Buffer src(ss, rows, t.channels, ss);
        fill(src, 11u + unsigned(t.channels));
        const int ds = strideOf(t.dstStride, t);
        Buffer dst(ds, rows, t.channels, ds);
        // A uniform marker; a stray write shows up unless it happens to store 77.
        for (auto& v : dst.bytes)
            v = 77;
        const Buffer before = dst;

        // The null channel list leaves all channels enabled, the null work pointer leaves the
        // scratch memory to the callee, and alpha index -1 turns weighting off.
        gaussianBlurBuffer<uint8_t>(src.bytes.data(), src.stride, dst.bytes.data(), dst.stride, t.channels, nullptr,
                                    t.sx, t.sy, nullptr, t.origin, t.size, nullptr, 1, -1);

        // One level of tolerance, since the two blurs are separate routes that may round a value
        // near a half to different sides.
        for (int c = 0; c < t.channels; ++c)
            EXPECT_LE(maxDiff(dst, t.origin, t.size, c, channelBlur(src, t.origin, t.size, c, t.sx, t.sy)), 1)
                << "channel " << c;
        EXPECT_TRUE(outsideUntouched(dst, before, t.origin, t.size));

        // In place, with a work buffer of the caller: the same bytes.
        Buffer inPlace = src;
        // One float per pixel of the rectangle, not per channel and not per pixel of the stride.
        std::vector<float> work(size_t(t.size.width) * size_t(t.size.height));
        gaussianBlurBuffer<uint8_t>(inPlace.bytes.data(), inPlace.stride, inPlace.bytes.data(), inPlace.stride,
                                    t.channels, nullptr, t.sx, t.sy, work.data(), t.origin, t.size, nullptr, 0, -1);
        // Exact equality, unlike the comparison above: neither aliasing source and destination nor
        // supplying the work buffer may alter a single byte.
        for (int y = 0; y < t.size.height; ++y)
            for (int x = 0; x < t.size.width; ++x)
                for (int c = 0; c < t.channels; ++c)
                    ASSERT_EQ(inPlace.at(t.origin.x + x, t.origin.y + y, c), dst.at(t.origin.x + x, t.origin.y + y, c))
                        << x << "," << y << " channel " << c;
        // src still holds the bytes inPlace started from, so it serves as the state before the
        // call.
        EXPECT_TRUE(outsideUntouched(inPlace, src, t.origin, t.size));
    }
}

TEST(BufferBlur, ConstantAndStepInputs)
{
    // A constant stays exactly constant; a step keeps its ends and is
    // symmetric about its middle (rounding halves away from zero).
    Buffer b(100, 3, 1, 100);
    // The three rows are identical, so the vertical pass has nothing to mix and the result depends
    // on x alone.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 100; ++x)
            b.at(x, y, 0) = x < 50 ? 0 : 255;
    Buffer flat(50, 40, 1, 50);
    for (auto& v : flat.bytes)
        v = 173;
    // Sigma 3 is small against the 50 pixels on either side of the step, so the outermost columns
    // keep 0 and 255.
    gaussianBlurBuffer<uint8_t>(b.bytes.data(), 100, b.bytes.data(), 100, 1, nullptr, 3.0f, 3.0f, nullptr, {0, 0},
                                {100, 3}, nullptr, 1, -1);
    gaussianBlurBuffer<uint8_t>(flat.bytes.data(), 50, flat.bytes.data(), 50, 1, nullptr, 7.0f, 2.0f, nullptr,
                                {0, 0}, {50, 40}, nullptr, 1, -1);
    // Covers the border pixels too: a filter that drew in zeros from outside, or whose weights
    // didn't sum to one, would move them off 173.
    for (uint8_t v : flat.bytes)
        ASSERT_EQ(v, 173);
    EXPECT_EQ(b.at(0, 1, 0), 0);
    EXPECT_EQ(b.at(99, 1, 0), 255);
    EXPECT_GT(b.at(50, 1, 0), 128);
    EXPECT_LT(b.at(49, 1, 0), 128);
    // Mirrored columns pair up as x and 99 - x, so 49 meets 50 and 0 meets 99. Each pair should
    // sum to 255; the tolerance of 1 covers both halves being rounded the same way.
    for (int x = 0; x < 50; ++x)
        EXPECT_NEAR(int(b.at(x, 1, 0)), 255 - int(b.at(99 - x, 1, 0)), 1) << x;
}

TEST(BufferBlur, SigmaZeroOnlyCopies)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // No pair has a positive sigma on either axis. NaN belongs here because it compares false with
    // everything, so a check written as sigma <= 0 would let it through to the filter.
    const float sigmas[][2] = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, -3.0f}, {nan, nan}};
    for (const auto& s : sigmas) {
        Buffer src(40, 30, 3, 40);
        fill(src, 5);
        Buffer dst(35, 30, 3, 35);
        for (auto& v : dst.bytes)
            v = 9;
        const Buffer before = dst;
        const IPoint origin(4, 6);
        const ISize size(25, 17);
        ProgressData progress;
        // Alpha index 2 is valid for three channels, so this also shows that a plain copy isn't
        // weighted by alpha.
        gaussianBlurBuffer<uint8_t>(src.bytes.data(), 40, dst.bytes.data(), 35, 3, nullptr, s[0], s[1], nullptr,
                                    origin, size, &progress, 1, 2);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(dst.at(origin.x + x, origin.y + y, c), src.at(origin.x + x, origin.y + y, c));
        EXPECT_TRUE(outsideUntouched(dst, before, origin, size));

        const Buffer kept = src;
        // Source and destination coincide, so copying must leave the whole buffer as it was,
        // including the area outside the rectangle.
        gaussianBlurBuffer<uint8_t>(src.bytes.data(), 40, src.bytes.data(), 40, 3, nullptr, s[0], s[1], nullptr,
                                    origin, size, nullptr, 1, -1);
        EXPECT_EQ(src.bytes, kept.bytes);
    }
}

TEST(BufferBlur, DisabledChannelsAreCopied)
{
    const IPoint origin(2, 1);
    const ISize size(70, 66);
    Buffer src(75, 70, 4, 75);
    fill(src, 21);
    // Enabled and disabled channels alternate, so a mix-up with a neighbouring interleaved sample
    // would show.
    const uint8_t enabled[4] = {1, 0, 1, 0};
    Buffer dst(75, 70, 4, 75);
    Buffer inPlace = src;
    gaussianBlurBuffer<uint8_t>(src.bytes.data(), 75, dst.bytes.data(), 75, 4, enabled, 2.0f, 3.5f, nullptr, origin,
                                size, nullptr, 1, -1);
    gaussianBlurBuffer<uint8_t>(inPlace.bytes.data(), 75, inPlace.bytes.data(), 75, 4, enabled, 2.0f, 3.5f, nullptr,
                                origin, size, nullptr, 1, -1);
    for (const Buffer* out : {&dst, &inPlace}) {
        for (int c = 0; c < 4; ++c) {
            // Both outputs are checked against src, which neither call writes; the in-place buffer
            // has lost its own input by now.
            const std::vector<uint8_t> ref =
                enabled[c] ? channelBlur(src, origin, size, c, 2.0f, 3.5f) : samples(channelOf(src, origin, size, c));
            // A disabled channel gets no tolerance, because a copy involves no rounding.
            EXPECT_LE(maxDiff(*out, origin, size, c, ref), enabled[c] ? 1 : 0) << "channel " << c;
        }
    }
}

TEST(BufferBlur, AlphaWeightingMatchesThePlaneBlur)
{
    // RGBA in the memory order of the plane's channels: the alpha varies
    // (transparent blocks, ramps, noise) so the weighting matters.
    const ISize size(97, 81);
    Buffer src(size.width, size.height, 4, size.width);
    fill(src, 3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Columns 21 to 44 become fully transparent. Below row 50 the rest is a ramp whose
            // largest value is 96 * 2 = 192, so the cast doesn't wrap. Elsewhere the alpha keeps
            // what fill wrote.
            uint8_t& a = src.at(x, y, 3);
            if (x > 20 && x < 45)
                a = 0;
            else if (y > 50)
                a = uint8_t(x * 2);
        }
    // Position in this array is the channel index in the buffer, so ids[3] corresponds to the
    // alpha index 3 passed to the buffer blur.
    const ChannelId ids[4] = {ChannelId_Red, ChannelId(ChannelId_Red + 1), ChannelId(ChannelId_Red + 2),
                              ChannelId_Alpha};
    std::uint32_t mask = 0;
    for (ChannelId id : ids)
        mask |= bit(id);
    PixelPlane plane(mask, ChannelType_UInt8, size);
    for (int c = 0; c < 4; ++c) {
        const DataChannel ch = channelOf(src, {0, 0}, size, c);
        copyRect(*plane.channelForWrite(ids[c]), ch, IRect(0, 0, size.width, size.height), IPoint(0, 0));
    }
    const float sigma[2] = {3.0f, 2.0f};
    const IRect all(0, 0, size.width, size.height);
    // The two trailing flags are clampToRange and weightByAlpha. The mask includes alpha, so the
    // plane's blurred alpha can be compared as well.
    gaussianBlurPlane<uint8_t>(plane, plane, sigma, all, mask, all, nullptr, true, true);

    Buffer dst(size.width, size.height, 4, size.width);
    gaussianBlurBuffer<uint8_t>(src.bytes.data(), size.width, dst.bytes.data(), size.width, 4, nullptr, sigma[0],
                                sigma[1], nullptr, {0, 0}, size, nullptr, 1, 3);
    for (int c = 0; c < 4; ++c)
        EXPECT_LE(maxDiff(dst, {0, 0}, size, c, samples(*plane.channel(ids[c]))), 1) << "channel " << c;

    // The direct formula at a few pixels next to the transparent block:
    // B(c x a) / B(a) from two channel blurs kept in floats.
    DataChannel alpha(size, ChannelType_Float), red(size, ChannelType_Float);
    std::vector<float> av(size_t(size.width) * size_t(size.height)), rv(av.size());
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const size_t i = size_t(y) * size_t(size.width) + size_t(x);
            // Alpha is scaled to 0..1 while the colour stays in 0..255, so the quotient comes out
            // directly in byte units. Colour 200 at alpha 51 gives 0.2 and 40, and 40 / 0.2 is 200
            // again.
            av[i] = float(src.at(x, y, 3)) / 255.0f;
            rv[i] = float(src.at(x, y, 0)) * av[i];
        }
    setData(alpha, all, av.data(), unsigned(size.width * 4));
    setData(red, all, rv.data(), unsigned(size.width * 4));
    gaussianBlur<float>(alpha, alpha, sigma, all, all, nullptr, false);
    gaussianBlur<float>(red, red, sigma, all, all, nullptr, false);
    getData(alpha, all, av.data(), unsigned(size.width * 4));
    getData(red, all, rv.data(), unsigned(size.width * 4));
    // 18 and 21 lie on either side of the transparent block's left edge, 44 and 47 on either side
    // of its right edge, and 30 is inside. Row 60 falls in the alpha ramp, rows 5 and 40 above it.
    for (int x : {18, 21, 30, 44, 47})
        for (int y : {5, 40, 60}) {
            const size_t i = size_t(y) * size_t(size.width) + size_t(x);
            // Where hardly any alpha arrives, dividing would only magnify rounding noise, so the
            // premultiplied value is taken undivided.
            const double want = av[i] > 1e-6f ? double(rv[i]) / double(av[i]) : double(rv[i]);
            // The quotient of two separately rounded blurs can slightly exceed full scale, hence
            // the limit to 255 before comparing with a byte.
            EXPECT_NEAR(double(dst.at(x, y, 0)), std::min(255.0, want), 1.0) << x << "," << y;
            EXPECT_NEAR(double(dst.at(x, y, 3)), double(av[i]) * 255.0, 1.0) << x << "," << y;
        }

    // In place: the colours are still weighted by the original alpha.
    Buffer inPlace = src;
    gaussianBlurBuffer<uint8_t>(inPlace.bytes.data(), size.width, inPlace.bytes.data(), size.width, 4, nullptr,
                                sigma[0], sigma[1], nullptr, {0, 0}, size, nullptr, 1, 3);
    // Fails if the blurred alpha is written back before the colours have been multiplied by the
    // source alpha.
    EXPECT_EQ(inPlace.bytes, dst.bytes);

    // A disabled alpha still weights the colours and is copied.
    const uint8_t colourOnly[4] = {1, 1, 1, 0};
    Buffer partial = src;
    gaussianBlurBuffer<uint8_t>(partial.bytes.data(), size.width, partial.bytes.data(), size.width, 4, colourOnly,
                                sigma[0], sigma[1], nullptr, {0, 0}, size, nullptr, 1, 3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            ASSERT_EQ(partial.at(x, y, 3), src.at(x, y, 3));
            // Exact, because switching alpha off may change only whether its result is stored, not
            // the weights used for the colours.
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(partial.at(x, y, c), dst.at(x, y, c));
        }
}

TEST(BufferBlur, AlphaIndexOutOfRangeOrSingleChannelDoesNotWeight)
{
    const ISize size(40, 33);
    Buffer src(size.width, size.height, 2, size.width);
    fill(src, 8);
    struct Case {
        int channels, alpha;
    };
    // Index 2 is the first one past the end of two channels, 7 is well past it and -1 is the
    // explicit off value. channels must stay 2, since src is laid out that way.
    for (const Case& t : {Case{2, 2}, Case{2, -1}, Case{2, 7}}) {
        Buffer dst(size.width, size.height, t.channels, size.width);
        gaussianBlurBuffer<uint8_t>(src.bytes.data(), size.width, dst.bytes.data(), size.width, t.channels, nullptr,
                                    2.0f, 2.0f, nullptr, {0, 0}, size, nullptr, 1, t.alpha);
        for (int c = 0; c < t.channels; ++c)
            EXPECT_LE(maxDiff(dst, {0, 0}, size, c, channelBlur(src, {0, 0}, size, c, 2.0f, 2.0f)), 1);
    }
    Buffer one(size.width, size.height, 1, size.width);
    fill(one, 9);
    Buffer out(size.width, size.height, 1, size.width);
    // Index 0 is in range here, but the only channel is the alpha itself. With no colour to
    // weight, it must come out as an ordinary blur.
    gaussianBlurBuffer<uint8_t>(one.bytes.data(), size.width, out.bytes.data(), size.width, 1, nullptr, 2.0f, 2.0f,
                                nullptr, {0, 0}, size, nullptr, 1, 0);
    EXPECT_LE(maxDiff(out, {0, 0}, size, 0, channelBlur(one, {0, 0}, size, 0, 2.0f, 2.0f)), 1);
}

namespace {

// Cancels once a given number of steps has been counted.
class CancelAfter : public ProgressData {
public:
    explicit CancelAfter(int n) : left(n) {}
    void step() override
    {
        // The base class still does its own counting; the cancel flag is raised only after the
        // step has been recorded.
        ProgressData::step();
        if (--left <= 0)
            cancel = true;
    }
    // Public so that a test can read how many steps were counted. It goes on falling below zero if
    // steps arrive after the cancel.
    int left;
};

} // namespace

TEST(BufferBlur, CancelStopsBetweenPasses)
{
    const ISize size(50, 40);
    Buffer src(size.width, size.height, 3, size.width);
    fill(src, 14);
    Buffer full(size.width, size.height, 3, size.width);
    // Uncancelled reference from the same input; the cancelled runs must agree with it in whatever
    // channels they finish.
    gaussianBlurBuffer<uint8_t>(src.bytes.data(), size.width, full.bytes.data(), size.width, 3, nullptr, 2.0f, 2.0f,
                                nullptr, {0, 0}, size, nullptr, 1, -1);

    // Cancelled before: nothing written.
    {
        ProgressData p;
        // Set before the call, so even the first channel must not reach dst.
        p.cancel = true;
        Buffer dst(size.width, size.height, 3, size.width);
        const Buffer before = dst;
        gaussianBlurBuffer<uint8_t>(src.bytes.data(), size.width, dst.bytes.data(), size.width, 3, nullptr, 2.0f,
                                    2.0f, nullptr, {0, 0}, size, &p, 1, -1);
        EXPECT_EQ(dst.bytes, before.bytes);
    }
    // Two steps per channel: cancelled after the first channel's two passes,
    // or in the middle of the second, only the first channel is written.
    for (int steps : {2, 3}) {
        CancelAfter p(steps);
        Buffer dst(size.width, size.height, 3, size.width);
        // Marks unwritten samples, so channels 1 and 2 can be seen to be untouched rather than
        // merely similar.
        for (auto& v : dst.bytes)
            v = 200;
        gaussianBlurBuffer<uint8_t>(src.bytes.data(), size.width, dst.bytes.data(), size.width, 3, nullptr, 2.0f,
                                    2.0f, nullptr, {0, 0}, size, &p, 1, -1);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                ASSERT_EQ(dst.at(x, y, 0), full.at(x, y, 0));
                ASSERT_EQ(dst.at(x, y, 1), 200);
                ASSERT_EQ(dst.at(x, y, 2), 200);
            }
    }
    // Not cancelled: every pass of every channel is counted.
    CancelAfter p(1000);
    Buffer dst(size.width, size.height, 3, size.width);
    gaussianBlurBuffer<uint8_t>(src.bytes.data(), size.width, dst.bytes.data(), size.width, 3, nullptr, 2.0f, 2.0f,
                                nullptr, {0, 0}, size, &p, 1, -1);
    // Three channels with two passes each make 6 steps, leaving 994.
    EXPECT_EQ(p.left, 1000 - 6);
    EXPECT_EQ(dst.bytes, full.bytes);
}
