// The "Denoise" stage: the whole plane against OpenCV's Gaussian blur of
// sigma 1, alpha weighting (no colour bleeding from transparent pixels, the
// blurred alpha), a uniform alpha left alone, and cancel.

#include "filter/mask/Denoise.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;

constexpr ChannelId Colours[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
constexpr uint32_t RGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr uint32_t RGBA = RGB | channelBit(ChannelId_Alpha);

cv::Mat toMat(const PixelPlane& p, ChannelId id)
{
    cv::Mat m(p.height(), p.width(), CV_8UC1);
    getData(*p.channel(id), p.rect(), m.data, unsigned(m.step));
    return m;
}

void fromMat(PixelPlane& p, ChannelId id, const cv::Mat& m)
{
    setData(*p.channelForWrite(id), p.rect(), m.data, unsigned(m.step));
}

// Per-pixel noise, or a smooth picture with mild noise (what the stage meets
// in photographs).
cv::Mat picture(int w, int h, unsigned seed, bool smooth)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> any(0, 255), jitter(-6, 6);
    cv::Mat m(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int base = smooth ? int(127.5 + 110.0 * std::sin(0.05 * x + 0.3 * double(seed)) * std::cos(0.04 * y))
                                        + jitter(rng)
                                    : any(rng);
            m.at<uint8_t>(y, x) = uint8_t(std::clamp(base, 0, 255));
        }
    return m;
}

PixelPlane planeOf(uint32_t mask, int w, int h, unsigned seed, bool smooth)
{
    PixelPlane p(mask, ChannelType_UInt8, ISize(w, h));
    unsigned s = seed;
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        if (p.hasChannel(id))
            fromMat(p, id, picture(w, h, s++, smooth));
    return p;
}

cv::Mat cvBlur(const cv::Mat& m)
{
    cv::Mat out;
    cv::GaussianBlur(m, out, cv::Size(0, 0), 1.0, 1.0, cv::BORDER_REPLICATE);
    return out;
}

struct Diff {
    int max = 0;
    double mean = 0;
};

Diff diff(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat d;
    cv::absdiff(a, b, d);
    double mx = 0;
    cv::minMaxLoc(d, nullptr, &mx);
    return {int(mx), cv::mean(d)[0]};
}

// Interior: at least 3 pixels (3 sigma) from every edge; border: the rest.
struct Split {
    Diff interior, border;
};

Split splitDiff(const cv::Mat& a, const cv::Mat& b)
{
    Split s;
    double sumI = 0, sumB = 0;
    int nI = 0, nB = 0;
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.cols; ++x) {
            const int d = std::abs(int(a.at<uint8_t>(y, x)) - int(b.at<uint8_t>(y, x)));
            const bool border = x < 3 || y < 3 || x >= a.cols - 3 || y >= a.rows - 3;
            Diff& t = border ? s.border : s.interior;
            t.max = std::max(t.max, d);
            (border ? sumB : sumI) += d;
            ++(border ? nB : nI);
        }
    s.interior.mean = nI ? sumI / nI : 0.0;
    s.border.mean = nB ? sumB / nB : 0.0;
    return s;
}

bool samePlane(const PixelPlane& a, const PixelPlane& b, uint32_t mask)
{
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        if ((mask & channelBit(id)) && cv::norm(toMat(a, id), toMat(b, id), cv::NORM_INF) != 0)
            return false;
    return true;
}

// Our blur is three extended box passes per axis with the variance of the
// Gaussian; OpenCV's is the sampled Gaussian cut at 3 sigma in fixed point.
// Tolerances in steps of 255. Interior (3 pixels from every edge): on
// per-pixel noise, the hardest case at sigma 1, at most 3 and 0.6 on
// average; on smooth pictures with mild noise at most 1 and 0.1 on average.
// Within 3 pixels of an edge the border rules differ (we repeat the edge
// sample before each box pass, OpenCV once): smooth pictures stay within 1
// and 0.35 on average, noise within 16 (the exact per-sample bound is the
// channel blur's own test). An unblurred or misplaced result is off by tens.
constexpr int kMaxNoise = 3;
constexpr double kMeanNoise = 0.6;
constexpr int kMaxNoiseBorder = 16;
constexpr int kMaxSmooth = 1;
constexpr double kMeanSmooth = 0.1;
constexpr double kMeanSmoothBorder = 0.35;

TEST(Denoise, MatchesOpenCvGaussianSigmaOne)
{
    struct Size {
        int w, h;
    };
    // Single pixels and lines, a side inside one tile, sides crossing tile
    // edges by one.
    const Size sizes[] = {{1, 1}, {1, 9}, {7, 1}, {3, 2}, {50, 40}, {65, 129}, {200, 130}};
    for (const Size& s : sizes)
        for (bool smooth : {false, true}) {
            SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h << (smooth ? " smooth" : " noise"));
            PixelPlane p = planeOf(RGB, s.w, s.h, unsigned(s.w * 31 + s.h), smooth);
            const PixelPlane before = p;
            EXPECT_TRUE(denoisePlane(p, nullptr));
            for (ChannelId id : Colours) {
                SCOPED_TRACE(int(id));
                const Split d = splitDiff(toMat(p, id), cvBlur(toMat(before, id)));
                if (smooth) {
                    EXPECT_LE(d.interior.max, kMaxSmooth);
                    EXPECT_LE(d.interior.mean, kMeanSmooth);
                    EXPECT_LE(d.border.max, kMaxSmooth);
                    EXPECT_LE(d.border.mean, kMeanSmoothBorder);
                } else {
                    EXPECT_LE(d.interior.max, kMaxNoise);
                    EXPECT_LE(d.interior.mean, kMeanNoise);
                    EXPECT_LE(d.border.max, kMaxNoiseBorder);
                }
            }
            if (s.w > 6 && s.h > 6 && !smooth) { // a blur took place
                EXPECT_FALSE(samePlane(p, before, RGB));
            }
            if (s.w == 1 && s.h == 1) {
                EXPECT_TRUE(samePlane(p, before, RGB));
            }
        }
}

// Alpha 255 everywhere: no weighting, the colours come out as without alpha
// and the alpha stays.
TEST(Denoise, OpaqueAlphaIsLeftAlone)
{
    PixelPlane rgba = planeOf(RGBA, 90, 70, 5, false);
    const uint8_t opaque = 255;
    fillRect(*rgba.channelForWrite(ChannelId_Alpha), rgba.rect(), &opaque);
    PixelPlane rgb(RGB, ChannelType_UInt8, rgba.size());
    rgb.copyFrom(rgba, RGB, rgba.rect(), IPoint(0, 0));
    const PixelPlane before = rgba;
    EXPECT_TRUE(denoisePlane(rgba, nullptr));
    EXPECT_TRUE(denoisePlane(rgb, nullptr));
    EXPECT_TRUE(samePlane(rgba, rgb, RGB));
    EXPECT_FALSE(samePlane(rgba, before, RGB));
    EXPECT_TRUE(samePlane(rgba, before, channelBit(ChannelId_Alpha)));
}

// Left half transparent black, right half an opaque colour: wherever any
// alpha reaches, the colour is the opaque one (an unweighted blur would
// darken the edge by half); the alpha is OpenCV's blur of the alpha.
TEST(Denoise, TransparentPixelsDoNotBleed)
{
    const int w = 100, h = 80, edge = 47;
    PixelPlane p(RGBA, ChannelType_UInt8, ISize(w, h));
    const uint8_t colour[3] = {200, 10, 90};
    cv::Mat alpha(h, w, CV_8UC1, cv::Scalar(0));
    alpha(cv::Rect(edge, 0, w - edge, h)).setTo(255);
    fromMat(p, ChannelId_Alpha, alpha);
    for (int k = 0; k < 3; ++k) {
        cv::Mat c(h, w, CV_8UC1, cv::Scalar(0));
        c(cv::Rect(edge, 0, w - edge, h)).setTo(colour[k]);
        fromMat(p, Colours[k], c);
    }
    EXPECT_TRUE(denoisePlane(p, nullptr));

    const cv::Mat a = toMat(p, ChannelId_Alpha);
    const Diff d = diff(a, cvBlur(alpha));
    EXPECT_LE(d.max, kMaxSmooth + 1);
    // The edge is soft on both sides of it.
    EXPECT_GT(a.at<uint8_t>(10, edge - 1), 0);
    EXPECT_LT(a.at<uint8_t>(10, edge), 255);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const cv::Mat c = toMat(p, Colours[k]);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a.at<uint8_t>(y, x) > 0) {
                    ASSERT_NEAR(c.at<uint8_t>(y, x), colour[k], 1) << x << "," << y;
                }
    }
}

// Varying alpha everywhere: every colour is B(c x a) / B(a), here formed
// from OpenCV's float blur, and the alpha is the blurred alpha.
TEST(Denoise, AlphaWeightedAgainstOpenCv)
{
    const int w = 120, h = 75;
    PixelPlane p = planeOf(RGBA, w, h, 11, true);
    const PixelPlane before = p;
    EXPECT_TRUE(denoisePlane(p, nullptr));

    cv::Mat a;
    toMat(before, ChannelId_Alpha).convertTo(a, CV_32F, 1.0 / 255.0);
    cv::Mat ba;
    cv::GaussianBlur(a, ba, cv::Size(0, 0), 1.0, 1.0, cv::BORDER_REPLICATE);
    for (ChannelId id : Colours) {
        SCOPED_TRACE(int(id));
        cv::Mat c, bca, want;
        toMat(before, id).convertTo(c, CV_32F);
        cv::GaussianBlur(c.mul(a), bca, cv::Size(0, 0), 1.0, 1.0, cv::BORDER_REPLICATE);
        cv::divide(bca, ba, want);
        want.convertTo(want, CV_8U); // rounds and saturates
        const Diff d = diff(toMat(p, id), want);
        EXPECT_LE(d.max, kMaxSmooth + 1);
        EXPECT_LE(d.mean, kMeanSmooth);
    }
    const Diff d = diff(toMat(p, ChannelId_Alpha), cvBlur(toMat(before, ChannelId_Alpha)));
    EXPECT_LE(d.max, kMaxSmooth + 1);
    EXPECT_LE(d.mean, kMeanSmooth);
}

// Sets the cancel flag at the first step it counts.
class CancelAtFirstStep : public ProgressData {
public:
    void step() override
    {
        ProgressData::step();
        cancel = true;
    }
    void step(int n) override
    {
        ProgressData::step(n);
        cancel = true;
    }
};

TEST(Denoise, CancelSetOnEntryChangesNothing)
{
    for (uint32_t mask : {RGB, RGBA}) {
        SCOPED_TRACE(mask);
        PixelPlane p = planeOf(mask, 130, 70, 3, false);
        const PixelPlane before = p;
        ProgressData progress;
        progress.cancel = true;
        const int depth = progress.stageDepth();
        EXPECT_FALSE(denoisePlane(p, &progress));
        EXPECT_TRUE(samePlane(p, before, mask));
        EXPECT_EQ(progress.stageDepth(), depth);
    }
}

// A cancel during the first channel: false, the channels after it keep
// their old values.
TEST(Denoise, CancelDuringTheBlur)
{
    PixelPlane p = planeOf(RGB, 150, 140, 8, false);
    const PixelPlane before = p;
    CancelAtFirstStep progress;
    EXPECT_FALSE(denoisePlane(p, &progress));
    EXPECT_TRUE(samePlane(p, before, channelBit(ChannelId_Green) | channelBit(ChannelId_Blue)));
    EXPECT_EQ(progress.stageDepth(), 0);
}

// Without a cancel the result is true and the stage is closed again.
TEST(Denoise, ProgressWithoutCancel)
{
    PixelPlane p = planeOf(RGBA, 60, 60, 4, false);
    ProgressData progress;
    EXPECT_TRUE(denoisePlane(p, &progress));
    EXPECT_EQ(progress.stageDepth(), 0);
    EXPECT_GT(progress.value.load(), 0.0);
}

} // namespace
