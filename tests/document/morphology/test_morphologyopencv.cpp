// Circular dilation and erosion against OpenCV's dilate and erode with the
// composite element (built here as the Minkowski sum of the segments'
// point sets) and BORDER_REPLICATE, at every sample whose element stays
// inside the channel; results across megatile seams against the whole
// channel filtered as one buffer; and how far the element lies from the true
// disc x^2 + y^2 <= r^2, per radius (printed).

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "document/morphology/CircleApply.h"
#include "document/morphology/Morphology.h"

#include "morphology/MorphologyReference.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace MorphologyTest;

RectRegion regionOf(const IRect& r)
{
    RectRegion region;
    region.add(r);
    return region;
}

Element elementOf(int radius)
{
    const CircleDecomposition d = circleDecomposition(radius);
    return minkowskiSum(segmentsOf(d.kind, d.a, d.b, d.c, d.d));
}

cv::Mat kernelOf(const Element& e)
{
    const int side = 2 * e.R + 1;
    cv::Mat k(side, side, CV_8UC1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            k.at<uint8_t>(y, x) = uint8_t(e.cells[size_t(y) * side + x]);
    return k;
}

template <typename T>
int cvTypeOf()
{
    if constexpr (sizeof(T) == 1)
        return CV_8UC1;
    else if constexpr (sizeof(T) == 2)
        return CV_16UC1;
    else
        return CV_32FC1;
}

// Finite samples without -0 (OpenCV's comparisons do not order NaN or the
// zeros as ours do): a few values, so that ties are common.
template <typename T>
std::vector<T> finiteSamples(size_t n, std::mt19937& rng)
{
    std::vector<T> v(n);
    for (T& s : v) {
        const uint32_t r = rng();
        if constexpr (sizeof(T) == 4)
            s = T(int(r % 11) - 5) * 0.5f;
        else if constexpr (sizeof(T) == 2)
            s = T(r % 2 ? 40000 + r % 97 : r % 89);
        else
            s = T(r >> 24);
    }
    return v;
}

// Ours (in place for dilation, into a second channel for erosion) against
// OpenCV inside the margin of the element's reach.
template <typename T>
void compareWithOpenCv(int radius, int w, int h, uint32_t seed)
{
    std::mt19937 rng(seed);
    const std::vector<T> in = finiteSamples<T>(size_t(w) * h, rng);
    const Element e = elementOf(radius);
    const cv::Mat kernel = kernelOf(e);
    const cv::Mat src(h, w, cvTypeOf<T>(), const_cast<T*>(in.data()));
    cv::Mat cvMax, cvMin;
    cv::dilate(src, cvMax, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    cv::erode(src, cvMin, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);

    DataChannel inPlace = makeChannel(w, h, in);
    const RectRegion all = regionOf(IRect(0, 0, w, h));
    DilateCircle(radius, inPlace, inPlace, all, nullptr);
    const DataChannel source = makeChannel(w, h, in);
    DataChannel eroded(ISize(w, h), channelTypeOf<T>());
    ErodeCircle(radius, source, eroded, all, nullptr);
    const std::vector<T> ourMax = samplesOf<T>(inPlace), ourMin = samplesOf<T>(eroded);
    int compared = 0;
    for (int y = e.R; y < h - e.R; ++y)
        for (int x = e.R; x < w - e.R; ++x) {
            const size_t i = size_t(y) * w + x;
            ASSERT_EQ(ourMax[i], cvMax.at<T>(y, x)) << "dilate r " << radius << " at (" << x << ", " << y << ")";
            ASSERT_EQ(ourMin[i], cvMin.at<T>(y, x)) << "erode r " << radius << " at (" << x << ", " << y << ")";
            ++compared;
        }
    ASSERT_GT(compared, 0);
}

TEST(MorphologyOpenCv, CompositeElementMatchesSmallRadii)
{
    for (int r = 1; r <= 30; ++r) {
        const int R = elementOf(r).R;
        compareWithOpenCv<uint8_t>(r, 2 * R + 41, 2 * R + 23, 100 + r);
        compareWithOpenCv<uint16_t>(r, 2 * R + 23, 2 * R + 41, 200 + r);
        compareWithOpenCv<float>(r, 2 * R + 31, 2 * R + 31, 300 + r);
    }
}

TEST(MorphologyOpenCv, CompositeElementMatchesLargeRadii)
{
    for (int r : {60, 120, 251}) {
        const int R = elementOf(r).R;
        compareWithOpenCv<uint8_t>(r, 2 * R + 9, 2 * R + 5, 400 + r);
        compareWithOpenCv<uint16_t>(r, 2 * R + 5, 2 * R + 9, 500 + r);
        compareWithOpenCv<float>(r, 2 * R + 7, 2 * R + 7, 600 + r);
    }
}

// A channel wider than 1535 is cut into two megatiles. In place or into a
// second channel, the result equals the whole channel filtered as one
// buffer, at the seam too: the driver's margin covers the element's reach,
// which is the radius plus one for radii 12, 13, 20, 26 and 27.
template <typename T>
void checkSeams(int radius, uint32_t seed)
{
    std::mt19937 rng(seed);
    const int R = circleDecomposition(radius).reach();
    const int w = 1600, h = 2 * R + 9;
    std::vector<T> in = finiteSamples<T>(size_t(w) * h, rng);
    // Extremes just beyond the reach of the seam's neighbours on either side
    // (the seam lies between columns 799 and 800), where only the tip of the
    // element finds them.
    const T top = std::numeric_limits<T>::max();
    for (int k = -1; k <= 1; ++k) {
        const int y = h / 2 + 3 * k;
        in[size_t(y) * w + size_t(800 + R + k)] = top;
        in[size_t(y + 1) * w + size_t(799 - R - k)] = T(0);
        in[size_t(y + 2) * w + size_t(800 + R + k)] = T(0);
        in[size_t(y - 1) * w + size_t(799 - R - k)] = top;
    }
    const RectRegion all = regionOf(IRect(0, 0, w, h));
    for (int max = 0; max < 2; ++max) {
        DataChannel inPlace = makeChannel(w, h, in);
        const DataChannel source = makeChannel(w, h, in);
        DataChannel second(ISize(w, h), channelTypeOf<T>());
        std::vector<T> whole = in;
        DataChannel sink;
        if (max) {
            DilateCircle(radius, inPlace, inPlace, all, nullptr);
            DilateCircle(radius, source, second, all, nullptr);
            vHGW_Circle_apply<T, DataStorage::fmax<T>, 1024> op(sink, sink, radius);
            ASSERT_TRUE(op.process(ISize(w, h), whole.data(), nullptr));
        } else {
            ErodeCircle(radius, inPlace, inPlace, all, nullptr);
            ErodeCircle(radius, source, second, all, nullptr);
            vHGW_Circle_apply<T, DataStorage::fmin<T>, 1024> op(sink, sink, radius);
            ASSERT_TRUE(op.process(ISize(w, h), whole.data(), nullptr));
        }
        const std::vector<T> a = samplesOf<T>(inPlace), b = samplesOf<T>(second);
        ASSERT_EQ(a, b) << "radius " << radius;
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], whole[i]) << (max ? "dilate" : "erode") << " radius " << radius << " at (" << i % w
                                      << ", " << i / w << ")";
    }
}

TEST(MorphologyOpenCv, SeamsMatchOneBuffer)
{
    for (int r = 1; r <= 30; ++r) {
        checkSeams<uint8_t>(r, 700 + r);
        checkSeams<uint16_t>(r, 800 + r);
    }
}

// How far the composite element is from the disc x^2 + y^2 <= r^2: the
// samples it adds and misses, and the farthest distance of an added sample
// beyond r and of a missed one inside r. Printed for the notes; the checks
// only bound the error to about a sample.
TEST(MorphologyOpenCv, ElementAgainstTrueDisc)
{
    std::vector<int> radii;
    for (int r = 1; r <= 30; ++r)
        radii.push_back(r);
    for (int r : {40, 60, 120, 148, 200, 250, 251, 300})
        radii.push_back(r);
    std::printf("radius  element  disc  added  missed  added-beyond  missed-within\n");
    for (int r : radii) {
        const Element e = elementOf(r);
        const int S = std::max(e.R, r);
        int disc = 0, added = 0, missed = 0;
        double beyond = 0.0, within = 0.0;
        for (int dy = -S; dy <= S; ++dy)
            for (int dx = -S; dx <= S; ++dx) {
                const bool inDisc = dx * dx + dy * dy <= r * r;
                const bool inElement = e.has(dx, dy);
                disc += inDisc;
                const double dist = std::sqrt(double(dx * dx + dy * dy));
                if (inElement && !inDisc) {
                    ++added;
                    beyond = std::max(beyond, dist - r);
                }
                if (inDisc && !inElement) {
                    ++missed;
                    within = std::max(within, r - dist);
                }
            }
        std::printf("%6d  %7d  %6d  %5d  %6d  %12.3f  %13.3f\n", r, e.count(), disc, added, missed, beyond, within);
        // Within a few samples of the disc's edge, at every radius.
        EXPECT_LT(beyond, 0.06 * r + 1.5) << r;
        EXPECT_LT(within, 0.06 * r + 1.5) << r;
    }
}

} // namespace
