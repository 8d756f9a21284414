// OpenCV as an independent check of the transform kernels: warpAffine and
// warpPerspective with WARP_INVERSE_MAP and BORDER_REPLICATE on opaque
// sources, compared at interior pixels (whose taps all lie inside the
// source), and cv::resize INTER_AREA against the box reductions at whole
// factors. Matrices put every sample position on a 1/32 step, where
// OpenCV's position quantisation is exact.

#include "TransformReference.h"

#include "document/transform/BoxReduce.h"
#include "document/transform/TransformKernels.h"

#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <QTransform>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::PixelPlane;
using DataStorageTest::Image;

// The position in this array is the channel's index in the interleaved Mat, so sources and results
// pair up as red, green, blue. OpenCV's usual blue-first order plays no part, because its warps
// treat the channels alike.
const ChannelId kColours[] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
constexpr std::uint32_t kRGB = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);

// Only the two unsigned integer types are named; every other T falls through to the float Mat
// type.
template <class T>
int cvType()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return CV_8UC3;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return CV_16UC3;
    else
        return CV_32FC3;
}

template <class T>
double fullScale()
{
    return TransformReference::opaque<T>();
}

// A smooth photo-like RGB source with some noise, as a plane and as a Mat.
template <class T>
void makeSource(std::mt19937& rng, int w, int h, PixelPlane& plane, cv::Mat& mat)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    plane = PixelPlane(kRGB, DataStorage::channelTypeOf<T>(), ISize(w, h));
    // cv::Mat takes rows before columns, whereas ISize above takes the width first.
    mat = cv::Mat(h, w, cvType<T>());
    for (int c = 0; c < 3; ++c) {
        // Each frequency stays below 0.2 radians a pixel, a period of at least 31 pixels along
        // either axis, so neighbouring samples differ little.
        const double fa = 0.2 * unit(rng), fb = 0.2 * unit(rng), ph = 6.0 * unit(rng);
        Image<T> im(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The sine term spans 0.1 to 0.9 and the noise adds at most 0.02 either way, so u
                // lies within 0.08 to 0.92 and the clamp bites only if these constants change.
                const double u = std::clamp(0.5 + 0.4 * std::sin(fa * x + fb * y + ph) + 0.04 * (unit(rng) - 0.5), 0.0, 1.0);
                T v;
                if constexpr (std::is_same_v<T, float>)
                    v = float(u);
                else
                    v = T(std::lround(u * fullScale<T>()));
                im.at(x, y) = v;
                // The Mat gets the value already rounded for the plane, so both sides start from
                // identical samples.
                mat.ptr<T>(y)[x * 3 + c] = v;
            }
        DataStorageTest::writeChannel(*plane.channelForWrite(kColours[c]), im);
    }
}

// Our destination-to-source matrix maps pixel centres; OpenCV maps pixel
// indices: s = M(x + 0.5, y + 0.5) - 0.5 as a 3 x 3 matrix on (x, y, 1).
cv::Matx33d opencvMatrix(const QTransform& m)
{
    // QTransform multiplies row vectors, so X = m11 x + m21 y + m31. Putting in x + 0.5 and y +
    // 0.5 moves half of m11 + m21 into the constant.
    const double X[3] = {m.m11(), m.m21(), 0.5 * (m.m11() + m.m21()) + m.m31()};
    const double Y[3] = {m.m12(), m.m22(), 0.5 * (m.m12() + m.m22()) + m.m32()};
    const double W[3] = {m.m13(), m.m23(), 0.5 * (m.m13() + m.m23()) + m.m33()};
    // The last half pixel comes off after the divide, and X / W - 0.5 equals (X - 0.5 W) / W, so
    // it is folded into the first two rows. For an affine matrix W is (0, 0, 1) and only the
    // constants change.
    return cv::Matx33d(X[0] - 0.5 * W[0], X[1] - 0.5 * W[1], X[2] - 0.5 * W[2],  //
                       Y[0] - 0.5 * W[0], Y[1] - 0.5 * W[1], Y[2] - 0.5 * W[2],  //
                       W[0], W[1], W[2]);
}

enum class Kernel { Nearest, Linear, Cubic };

// Asks for the whole of dst and passes the kernel's success flag back. Cubic sits under default so
// that every path returns.
template <class T>
bool runOurs(Kernel k, const PixelPlane& src, PixelPlane& dst, const QTransform& m)
{
    const IRect r = dst.rect();
    switch (k) {
    case Kernel::Nearest: return TransformNearest<T>(src, dst, r, m, nullptr, nullptr);
    case Kernel::Linear: return TransformBilinear<T>(src, dst, r, m, nullptr, nullptr);
    default: return TransformBicubic<T>(src, dst, r, m, nullptr, nullptr);
    }
}

struct Case {
    const char* what;
    // Works on pixel centres; opencvMatrix turns it into the index form before OpenCV sees it.
    QTransform m; // destination to source
    bool perspective;
};

// Source positions on 1/32 steps: entries and offsets (in OpenCV's index
// form) that are multiples of 1/32; a constant w of 2 with multiples of
// 1/16 for the division path.
std::vector<Case> cases()
{
    // The added terms cancel in opencvMatrix and leave ox and oy. In the first case a = 31/32, c =
    // -7/32 and ox = 10.25 give e = 10.25 - 0.375 + 0.5 = 10.375, and the way back is 0.375 +
    // 10.375 - 0.5 = 10.25.
    const auto affine = [](double a, double b, double c, double d, double ox, double oy) {
        // ox, oy: OpenCV's offsets; ours follows from s = M(x + 0.5) - 0.5.
        const double e = ox - 0.5 * (a + c) + 0.5, f = oy - 0.5 * (b + d) + 0.5;
        return QTransform(a, b, c, d, e, f);
    };
    const double s = 1.0 / 32.0;
    std::vector<Case> out = {
        {"rotation by about 13 degrees", affine(31 * s, 7 * s, -7 * s, 31 * s, 40 * s + 9, 17 * s + 3), false},
        {"enlarging with a shear", affine(20 * s, 3 * s, -5 * s, 22 * s, 5 * s + 12, 11 * s + 8), false},
        {"mild reduction, mirrored", affine(-45 * s, 0, 0, 40 * s, 150 + 3 * s, 2 + 29 * s), false},
    };
    // w = 2 everywhere: X and Y on 1/16 steps give positions on 1/32 steps.
    const double t = 1.0 / 16.0;
    // After the division by 2, a = 50/16 is a step of 50/32 source pixels and ox = 22.25 is an
    // offset of 11.125. The half pixel below is added as 1.0 because it is halved too.
    const double a = 50 * t, b = 9 * t, c = -9 * t, d = 52 * t, ox = 36 * t + 20, oy = 5 * t + 10;
    out.push_back({"constant divisor", QTransform(a, b, 0, c, d, 0, ox - 0.5 * (a + c) + 1.0, oy - 0.5 * (b + d) + 1.0, 2.0),
                   true});
    return out;
}

template <class T>
class TransformOpenCV : public ::testing::Test {};
using OracleTypes = ::testing::Types<std::uint8_t, float>;
TYPED_TEST_SUITE(TransformOpenCV, OracleTypes);

TYPED_TEST(TransformOpenCV, InteriorPixelsMatchTheWarps)
{
    using T = TypeParam;
    std::mt19937 rng(31);
    PixelPlane src;
    cv::Mat srcMat;
    const int sw = 173, sh = 141, dw = 160, dh = 130;
    makeSource<T>(rng, sw, sh, src, srcMat);
    // One level for bytes and 1e-5 for floats; nearest ignores this and must match exactly.
    const double tol = std::is_same_v<T, float> ? 1e-5 : 1.0;
    for (const Case& c : cases()) {
        const cv::Matx33d H = opencvMatrix(c.m);
        for (Kernel k : {Kernel::Nearest, Kernel::Linear, Kernel::Cubic}) {
            SCOPED_TRACE(testing::Message() << c.what << " kernel " << int(k));
            PixelPlane dst(kRGB, DataStorage::channelTypeOf<T>(), ISize(dw, dh));
            // Stops the test here, so a kernel that reports failure is not judged on a destination
            // it may not have filled.
            ASSERT_TRUE(runOurs<T>(k, src, dst, c.m));
            const int interp = k == Kernel::Nearest ? cv::INTER_NEAREST : k == Kernel::Linear ? cv::INTER_LINEAR : cv::INTER_CUBIC;
            cv::Mat want;
            // H already runs from destination to source. Without WARP_INVERSE_MAP OpenCV would
            // invert it first.
            const int flags = interp | cv::WARP_INVERSE_MAP;
            if (c.perspective)
                cv::warpPerspective(srcMat, want, cv::Mat(H), cv::Size(dw, dh), flags, cv::BORDER_REPLICATE);
            else
                cv::warpAffine(srcMat, want, cv::Mat(H.get_minor<2, 3>(0, 0)), cv::Size(dw, dh), flags,
                               cv::BORDER_REPLICATE);
            std::vector<Image<T>> got;
            for (ChannelId id : kColours)
                got.push_back(DataStorageTest::fromChannel<T>(*dst.channel(id)));
            int compared = 0, bad = 0;
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                    // The position is worked out again from H to choose the pixels. The cubic taps
                    // run from floor(s) - 1 to floor(s) + 2, so sx = 170 in a source 173 wide
                    // reaches column 172, its last.
                    const double w = H(2, 0) * x + H(2, 1) * y + H(2, 2);
                    const double sx = (H(0, 0) * x + H(0, 1) * y + H(0, 2)) / w;
                    const double sy = (H(1, 0) * x + H(1, 1) * y + H(1, 2)) / w;
                    // Taps of the widest kernel inside the source.
                    if (sx < 2.0 || sy < 2.0 || sx > sw - 3.0 || sy > sh - 3.0)
                        continue;
                    // The exact comparison with 0.5 is meaningful because steps of 1/32 have exact
                    // binary fractions. At a tie the two sides may choose different neighbours.
                    if (k == Kernel::Nearest && (sx - std::floor(sx) == 0.5 || sy - std::floor(sy) == 0.5))
                        continue; // exact ties
                    for (int ch = 0; ch < 3; ++ch) {
                        const double ref = double(want.ptr<T>(y)[x * 3 + ch]);
                        // Cubic floats are clamped by us, not by OpenCV.
                        if (std::is_same_v<T, float> && k == Kernel::Cubic && (ref < 0.0 || ref > 1.0))
                            continue;
                        const double ours = double(got[ch].at(x, y));
                        const double t = k == Kernel::Nearest ? 0.0 : tol;
                        ++compared;
                        // Every mismatch is counted, since the increment runs whenever the
                        // tolerance is exceeded, but only the first four are printed.
                        if (std::fabs(ours - ref) > t && bad++ < 4)
                            ADD_FAILURE() << x << ", " << y << " channel " << ch << ": " << ours << " want " << ref;
                    }
                }
            EXPECT_EQ(bad, 0);
            // Each pixel adds up to three to the count, so it can reach 62400. The floor of 20800
            // keeps a loop that skips nearly everything from passing.
            EXPECT_GT(compared, dw * dh); // most of the destination is interior
        }
    }
}

template <class T>
class BoxReduceOpenCV : public ::testing::Test {};
using ReduceTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(BoxReduceOpenCV, ReduceTypes);

TYPED_TEST(BoxReduceOpenCV, WholeFactorsMatchAreaResize)
{
    using T = TypeParam;
    std::mt19937 rng(41);
    const struct {
        int fx, fy;
    } factors[] = {{2, 2}, {3, 3}, {4, 2}, {2, 5}, {7, 7}};
    for (const auto& f : factors) {
        SCOPED_TRACE(testing::Message() << f.fx << " x " << f.fy);
        // The source is an exact multiple of the result, so every box is full and none is cut off
        // at the right or bottom edge.
        const int w2 = 19, h2 = 13, w = w2 * f.fx, h = h2 * f.fy;
        PixelPlane unused;
        cv::Mat mat;
        makeSource<T>(rng, w, h, unused, mat);
        cv::Mat area;
        cv::resize(mat, area, cv::Size(w2, h2), 0, 0, cv::INTER_AREA);
        // A freshly allocated Mat has no padding between rows, so one range covers all of it. The
        // reductions then work in place on copies.
        std::vector<T> px(mat.ptr<T>(0), mat.ptr<T>(0) + size_t(w) * h * 3);
        std::vector<T> one(size_t(w) * h);
        for (size_t k = 0; k < one.size(); ++k)
            one[k] = px[k * 3 + 1];
        std::vector<BoxSum<T>> sums;
        // The reduced interleaved rows keep the source stride w, while the single-channel call
        // packs its rows at w2. For 2 x 2 the second row starts at pixel 38 in px but at 19 in
        // one, hence the two index forms below.
        BoxReduceInterleaved<T>(f.fx, f.fy, w, h, px.data(), sums, 3);
        BoxReduce<T>(f.fx, f.fy, w, h, one.data(), sums);
        for (int Y = 0; Y < h2; ++Y)
            for (int X = 0; X < w2; ++X)
                for (int c = 0; c < 3; ++c) {
                    const double ref = double(area.ptr<T>(Y)[X * 3 + c]);
                    const double got = double(px[(size_t(Y) * w + X) * 3 + c]);
                    if constexpr (std::is_same_v<T, float>) {
                        ASSERT_NEAR(got, ref, 1e-5) << X << ", " << Y;
                    } else {
                        // Ours truncates where OpenCV rounds.
                        ASSERT_LE(got, ref) << X << ", " << Y;
                        // A mean of 10.75 is 10 here and 11 in OpenCV, while 10.25 is 10 in both,
                        // so the result may be lower by one level but not higher.
                        ASSERT_GE(got, ref - 1.0) << X << ", " << Y;
                    }
                    if (c == 1)
                        ASSERT_EQ(double(one[size_t(Y) * w2 + X]), got);
                }
    }
}

} // namespace
