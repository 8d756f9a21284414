// The colour models of the LUT editor's polar grid: the worked values of each
// model, round trips over the 8-bit cube, Lab against lcms2, HLS, HSV and
// YCrCb against OpenCV's cvtColor (with the wheel's angle offsets and chroma
// scale taken off), and the wheel and distribution images.

#include "datastorage/base/jobs/Progress.h"
#include "document/lut/editor/PolarColorConverter.h"

#include <QImage>

#include <gtest/gtest.h>
#include <lcms2.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kQuarter = 0.7853982f;

using M = PolarColorConverter;

const PolarColorConverter& converter()
{
    static const PolarColorConverter c;
    return c;
}

// The model's own angle in radians, in [0, 2 pi).
double modelAngle(float wheelAngle, double offset = 0.0)
{
    double a = double(wheelAngle) - double(kQuarter) + offset;
    while (a < 0)
        a += 2 * kPi;
    while (a >= 2 * kPi)
        a -= 2 * kPi;
    return a;
}

double angleDistance(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 2 * kPi);
    return std::min(d, 2 * kPi - d);
}

} // namespace

TEST(PolarColorModels, WorkedValues)
{
    const PolarColorConverter& c = converter();
    float angle, radius, level;
    struct Red {
        int model;
        float angle, radius, level;
        float tolerance;
    } reds[] = {
        {M::HSL, kQuarter, 1.0f, 0.5f, 1e-5f},
        {M::HSV, kQuarter, 1.0f, 1.0f, 1e-5f},
        {M::HCY, kQuarter, 1.0f, 0.299f, 1e-5f},
        {M::Lab, 0.78542f, 0.77404f, 0.53233f, 2e-4f},
        {M::YUV, 0.78624f, 0.99209f, 0.299f, 2e-5f},
    };
    for (const Red& r : reds) {
        c.toPolar(r.model, angle, radius, level, 255, 0, 0);
        EXPECT_NEAR(angle, r.angle, r.tolerance) << r.model;
        EXPECT_NEAR(radius, r.radius, r.tolerance) << r.model;
        EXPECT_NEAR(level, r.level, r.tolerance) << r.model;
    }
    for (int model : {M::HSI, M::AHSL}) {
        c.toPolar(model, angle, radius, level, 255, 0, 0);
        EXPECT_NEAR(angle, kQuarter, 1e-5f) << model;
    }

    // HSI: black has radius 1 and level 0; a grey has the model angle -2.
    c.toPolar(M::HSI, angle, radius, level, 0, 0, 0);
    EXPECT_EQ(radius, 1.0f);
    EXPECT_EQ(level, 0.0f);
    c.toPolar(M::HSI, angle, radius, level, 77, 77, 77);
    EXPECT_NEAR(angle, 5.06858f, 1e-5f);

    // AHSL: a colour whose pure hue colour has the colour's mean as red.
    c.toPolar(M::AHSL, angle, radius, level, 136, 248, 24);
    EXPECT_EQ(radius, 0.0f);
    float r, g, b;
    c.fromPolar(M::AHSL, r, g, b, angle, radius, level);
    EXPECT_NEAR(r, 17.0f, 1e-3f);
    EXPECT_NEAR(g, 17.0f, 1e-3f);
    EXPECT_NEAR(b, 17.0f, 1e-3f);
    c.toPolar(M::AHSL, angle, radius, level, 128, 128, 128);
    EXPECT_NEAR(level, 0.75098f, 1e-5f);
    c.fromPolar(M::AHSL, r, g, b, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(r + g + b, 0.0f) << "level 0.5 with radius 0 is black";

    // HSV with radius 0: V x 255 rounded half away from zero.
    c.fromPolar(M::HSV, r, g, b, 2.0f, 0.0f, 0.5f);
    EXPECT_EQ(r, 128.0f);
    EXPECT_EQ(g, 128.0f);
    EXPECT_EQ(b, 128.0f);

    // Unknown models.
    c.toPolar(7, angle, radius, level, 10, 200, 30);
    EXPECT_EQ(angle, kQuarter);
    EXPECT_EQ(radius, 0.0f);
    EXPECT_EQ(level, 0.0f);
    c.fromPolar(-1, r, g, b, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(r + g + b, 0.0f);

    // Greys, black, white and red come back in every model (Lab in whole numbers).
    const float colours[][3] = {{128, 128, 128}, {0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
    for (int model = 0; model < M::ModelCount; ++model)
        for (const auto& col : colours) {
            if (model == M::HSI && col[0] == 0)
                continue; // black: radius 1 at level 0 is black again, checked below
            c.toPolar(model, angle, radius, level, col[0], col[1], col[2]);
            c.fromPolar(model, r, g, b, angle, radius, level);
            EXPECT_NEAR(r, col[0], 0.01f) << model << " " << col[0] << "," << col[1] << "," << col[2];
            EXPECT_NEAR(g, col[1], 0.01f) << model;
            EXPECT_NEAR(b, col[2], 0.01f) << model;
        }
    c.fromPolar(M::HSI, r, g, b, 0.3f, 1.0f, 0.0f);
    EXPECT_EQ(r + g + b, 0.0f);
}

TEST(PolarColorModels, RoundTripsOverTheCube)
{
    const PolarColorConverter& c = converter();
    // HSI goes through a single-precision acos, which loses up to a tenth of
    // a level next to the greys; YUV is bounded in 0..1 units (0.002).
    struct Bound {
        int model;
        float tolerance;
    } bounds[] = {{M::HSL, 0.01f}, {M::HSV, 0.01f}, {M::HCY, 0.01f}, {M::HSI, 0.15f}, {M::YUV, 0.002f * 255}};
    for (const Bound& bound : bounds) {
        float worst = 0.0f;
        for (int r = 0; r < 256; r += 3)
            for (int g = 0; g < 256; g += 3)
                for (int b = 0; b < 256; b += 3) {
                    float angle, radius, level, rr, gg, bb;
                    c.toPolar(bound.model, angle, radius, level, float(r), float(g), float(b));
                    if (radius > 1.0f)
                        continue; // beyond the rim (YUV's magentas): limited on the way back
                    c.fromPolar(bound.model, rr, gg, bb, angle, radius, level);
                    worst = std::max({worst, std::fabs(rr - r), std::fabs(gg - g), std::fabs(bb - b)});
                }
        EXPECT_LT(worst, bound.tolerance) << "model " << bound.model;
    }
    // Lab gives whole numbers, near the input.
    int notWhole = 0, far = 0;
    std::mt19937 rng(1);
    for (int i = 0; i < 20000; ++i) {
        const float col[3] = {float(rng() % 256), float(rng() % 256), float(rng() % 256)};
        float angle, radius, level, rr, gg, bb;
        c.toPolar(M::Lab, angle, radius, level, col[0], col[1], col[2]);
        c.fromPolar(M::Lab, rr, gg, bb, angle, radius, level);
        for (float v : {rr, gg, bb})
            notWhole += v != std::trunc(v);
        far += std::fabs(rr - col[0]) > 2 || std::fabs(gg - col[1]) > 2 || std::fabs(bb - col[2]) > 2;
    }
    EXPECT_EQ(notWhole, 0);
    // The radius is limited to 1 on the way back: only the most saturated
    // colours (chroma beyond 127 / 0.94) may come back farther.
    EXPECT_LT(far, 200);
}

TEST(PolarColorModels, LabAgainstLcms)
{
    // lcms2's sRGB to XYZ (D50 connection space), adapted back to D65 with
    // Bradford, then Lab relative to D65: the Lab of the sRGB primaries.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(t, nullptr);
    const cmsCIExyY d65xyY = {0.3127, 0.3290, 1.0};
    cmsCIEXYZ d65;
    cmsxyY2XYZ(&d65, &d65xyY);
    std::mt19937 rng(9);
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint8_t rgb[3] = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
        cmsCIEXYZ d50, adapted;
        cmsDoTransform(t, rgb, &d50, 1);
        cmsAdaptToIlluminant(&adapted, cmsD50_XYZ(), &d65, &d50);
        cmsCIELab want;
        cmsXYZ2Lab(&d65, &want, &adapted);
        float L, a, b;
        converter().rgbToLab(rgb[0], rgb[1], rgb[2], L, a, b);
        const double dE = std::sqrt((L - want.L) * (L - want.L) + (a - want.a) * (a - want.a) + (b - want.b) * (b - want.b));
        worst = std::max(worst, dE);
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(xyz);
    cmsCloseProfile(srgb);
    EXPECT_LT(worst, 0.5);
}

TEST(PolarColorModels, HlsHsvAndYCrCbAgainstOpenCv)
{
    const PolarColorConverter& c = converter();
    std::mt19937 rng(3);
    const int n = 4096;
    cv::Mat rgb(1, n, CV_32FC3);
    for (int i = 0; i < n; ++i)
        rgb.at<cv::Vec3f>(0, i) = cv::Vec3f(float(rng() % 256), float(rng() % 256), float(rng() % 256)) / 255.0f;
    cv::Mat hls, hsv, ycc;
    cv::cvtColor(rgb, hls, cv::COLOR_RGB2HLS);
    cv::cvtColor(rgb, hsv, cv::COLOR_RGB2HSV);
    cv::cvtColor(rgb, ycc, cv::COLOR_RGB2YCrCb);
    double worstHue = 0, worstS = 0, worstL = 0, worstV = 0, worstY = 0, worstUV = 0;
    for (int i = 0; i < n; ++i) {
        const cv::Vec3f p = rgb.at<cv::Vec3f>(0, i) * 255.0f;
        const float r = std::round(p[0]), g = std::round(p[1]), b = std::round(p[2]);
        float angle, radius, level;
        const bool grey = std::max({r, g, b}) == std::min({r, g, b});

        c.toPolar(M::HSL, angle, radius, level, r, g, b);
        const cv::Vec3f h = hls.at<cv::Vec3f>(0, i); // H degrees, L, S
        if (!grey)
            worstHue = std::max(worstHue, angleDistance(modelAngle(angle), h[0] * kPi / 180));
        worstL = std::max(worstL, double(std::fabs(level - h[1])));
        worstS = std::max(worstS, double(std::fabs(radius - h[2])));

        c.toPolar(M::HSV, angle, radius, level, r, g, b);
        const cv::Vec3f v = hsv.at<cv::Vec3f>(0, i);
        if (!grey)
            worstHue = std::max(worstHue, angleDistance(modelAngle(angle), v[0] * kPi / 180));
        worstS = std::max(worstS, double(std::fabs(radius - v[1])));
        worstV = std::max(worstV, double(std::fabs(level - v[2])));

        // YUV: the chroma's angle and length against (Cb, Cr) around 0.5.
        c.toPolar(M::YUV, angle, radius, level, r, g, b);
        const cv::Vec3f y = ycc.at<cv::Vec3f>(0, i); // Y, Cr, Cb
        worstY = std::max(worstY, double(std::fabs(level - y[0])));
        const double chroma = radius / 0.94 * 127.5;
        const double a = modelAngle(angle, 1.8954276);
        const double u = chroma * std::cos(a), w = chroma * std::sin(a);
        worstUV = std::max({worstUV, std::fabs(u - (y[2] - 0.5) * 255), std::fabs(w - (y[1] - 0.5) * 255)});
    }
    EXPECT_LT(worstHue, 2e-4);
    EXPECT_LT(worstS, 1e-4);
    EXPECT_LT(worstL, 1e-4);
    EXPECT_LT(worstV, 1e-4);
    EXPECT_LT(worstY, 1e-4);
    EXPECT_LT(worstUV, 0.1) << "OpenCV's YCrCb uses rounded coefficients (0.713, 0.564)";
}

TEST(PolarColorModels, WheelAndDistributionImages)
{
    const PolarColorConverter& c = converter();
    QImage wheel;
    ASSERT_TRUE(c.renderWheel(M::HSL, 350, 10, wheel, nullptr, 0.86f));
    ASSERT_EQ(wheel.size(), QSize(721, 721));
    EXPECT_EQ(wheel.format(), QImage::Format_RGB32);
    auto expected = [&](int model, float angle, float t, float level) {
        float r, g, b;
        c.fromPolar(model, r, g, b, angle, t, level);
        auto byte = [](float v) { return int(std::clamp(std::floor(v + 0.5f), 0.0f, 255.0f)); };
        return qRgb(byte(r), byte(g), byte(b));
    };
    EXPECT_EQ(wheel.pixel(360, 360), expected(M::HSL, 0.0f, 0.0f, 0.4f)) << "the centre has radius 0";
    // Up and to the right, beyond 301 pixels: full radius at 45 degrees.
    EXPECT_EQ(wheel.pixel(360 + 220, 360 - 220), expected(M::HSL, std::atan2(220.0f, 220.0f), 1.0f, 0.4f));
    EXPECT_EQ(QColor(wheel.pixel(360 + 220, 360 - 220)).hue(), 0) << "red at 45 degrees";
    QImage hsv;
    ASSERT_TRUE(c.renderWheel(M::HSV, 350, 10, hsv, nullptr, 0.86f));
    EXPECT_EQ(hsv.pixel(360, 360), expected(M::HSV, 0.0f, 0.0f, 0.4f));
    EXPECT_EQ(hsv.pixel(0, 360), expected(M::HSV, float(kPi), 1.0f, 0.8f)) << "HSV's level grows with the radius";

    // A stop ends the wheel after its first row.
    struct StopAfterRow : Ilvex::DataStorage::ProgressData {
        void step() override { ProgressData::step(), cancel = true; }
        void step(int n) override { ProgressData::step(n), cancel = true; }
    } stop;
    QImage stopped;
    EXPECT_FALSE(c.renderWheel(M::Lab, 350, 10, stopped, &stop, 0.86f));

    // One red pixel in HSL: one splat of radius 2.5, 301 pixels from the
    // centre at 45 degrees, weight 2 (cells near it reach alpha 255).
    QImage source(1, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 0));
    QImage density;
    ASSERT_TRUE(c.renderDistribution(M::HSL, 350, 10, density, source, 0.86f, nullptr));
    ASSERT_EQ(density.size(), QSize(721, 721));
    EXPECT_EQ(density.format(), QImage::Format_ARGB32);
    const double px = 360.5 + std::cos(kPi / 4) * 301.0, py = 360.5 - std::sin(kPi / 4) * 301.0;
    EXPECT_EQ(qAlpha(density.pixel(int(px), int(py))), 255);
    int lit = 0;
    for (int y = 0; y < 721; ++y)
        for (int x = 0; x < 721; ++x)
            if (qAlpha(density.pixel(x, y)) > 0) {
                ++lit;
                EXPECT_LT(std::hypot(x + 0.5 - px, y + 0.5 - py), 2.5) << x << "," << y;
                EXPECT_EQ(density.pixel(x, y) & 0xffffff, 0xffffffu);
            }
    EXPECT_GT(lit, 10);
    EXPECT_LT(lit, 25);
    // A stopped distribution leaves the image as it was.
    QImage kept(3, 3, QImage::Format_ARGB32);
    kept.fill(0x12345678);
    StopAfterRow stop2;
    stop2.cancel = true;
    EXPECT_FALSE(c.renderDistribution(M::HSL, 350, 10, kept, source, 0.86f, &stop2));
    EXPECT_EQ(kept.size(), QSize(3, 3));
}
