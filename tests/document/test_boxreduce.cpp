// Box pre-reductions: the written cell examples (partial cells divide by what
// they cover, integer means truncate, weighted means round), the packed and
// the strided layouts, 16-bit cells too large for 32-bit sums, and random
// blocks of every type against a plain model of the cell means.

#include "document/transform/BoxReduce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Ilvex::Document;

template <class T>
constexpr double fullScale()
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0;
    else
        return double(T(~T(0)));
}

// The mean of each cell from the definitions: exact integer sums divided
// with truncation, or weighted sums (double) rounded half away from zero.
template <class T>
std::vector<double> modelMeans(int fx, int fy, int w, int h, const std::vector<T>& px, int n, int c,
                               const std::vector<T>* alpha)
{
    const int w2 = (w + fx - 1) / fx, h2 = (h + fy - 1) / fy;
    const double scale = fullScale<T>();
    std::vector<double> out(size_t(w2) * h2);
    for (int Y = 0; Y < h2; ++Y)
        for (int X = 0; X < w2; ++X) {
            double s = 0.0, a = 0.0;
            std::uint64_t isum = 0, count = 0;
            for (int y = Y * fy; y < std::min(h, Y * fy + fy); ++y)
                for (int x = X * fx; x < std::min(w, X * fx + fx); ++x) {
                    const T v = px[(size_t(y) * w + x) * n + c];
                    ++count;
                    if (alpha) {
                        const double wt = double((*alpha)[size_t(y) * w + x]) / scale;
                        s += double(v) * wt;
                        a += wt;
                    } else if constexpr (std::is_same_v<T, float>) {
                        s += v;
                    } else {
                        isum += v;
                    }
                }
            double m;
            if (alpha) {
                m = s / (a >= 1e-5 ? a : 1.0);
                if (!std::is_same_v<T, float>)
                    m = std::trunc(m + 0.5);
            } else if constexpr (std::is_same_v<T, float>) {
                m = s / double(count);
            } else {
                m = double(isum / count);
            }
            out[size_t(Y) * w2 + X] = m;
        }
    return out;
}

TEST(BoxReduce, WrittenCellExamples)
{
    struct Case {
        const char* what;
        int fx, fy, w, h;
        std::vector<std::uint8_t> in;
        std::vector<std::uint8_t> want; // the packed reduced samples
    };
    const Case cases[] = {
        {"5 x 2 by 2 x 1: last cell of a row is one sample", 2, 1, 5, 2,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {15, 35, 50, 65, 85, 100}},
        {"1, 2, 2, 2 truncates to 1", 2, 2, 2, 2, {1, 2, 2, 2}, {1}},
        {"3 x 3 by 1 x 2: second row copies the last", 1, 2, 3, 3, {1, 2, 3, 5, 6, 7, 9, 9, 9}, {3, 4, 5, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> px = c.in;
        std::vector<std::uint64_t> scratch(3, 77); // stale contents must not carry over
        BoxReduce<std::uint8_t>(c.fx, c.fy, c.w, c.h, px.data(), scratch);
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(int(px[i]), int(c.want[i])) << i;
        // Behind the reduced block the old samples stay.
        for (size_t i = c.want.size(); i < px.size(); ++i)
            EXPECT_EQ(px[i], c.in[i]) << i;
    }
}

TEST(BoxReduce, PartialLastCellDividesByItsOwnCount)
{
    // width 10, fx 4, fy 3: cells of 4, 4 and 2 columns; the last divisor is
    // 3 x 2 = 6: its six samples of 12 give 12 (a divisor of 12 would give 6).
    std::vector<std::uint16_t> px(30, 12);
    std::vector<std::uint64_t> scratch;
    BoxReduce<std::uint16_t>(4, 3, 10, 3, px.data(), scratch);
    EXPECT_EQ(px[0], 12);
    EXPECT_EQ(px[1], 12);
    EXPECT_EQ(px[2], 12);
    EXPECT_EQ(scratch.size(), 3u);
}

TEST(BoxReduce, WeightedExamples)
{
    {
        // 200 and 100 with alphas 255 and 51: (200 + 20) / 1.2 = 183.33.
        std::vector<std::uint8_t> px = {200, 100};
        const std::vector<std::uint8_t> alpha = {255, 51};
        std::vector<float> s, a;
        BoxReduceWeighted<std::uint8_t>(2, 1, 2, 1, px.data(), s, alpha.data(), a);
        EXPECT_EQ(px[0], 183);
    }
    {
        // Alpha 0 everywhere: S / 1 = 0.
        std::vector<std::uint8_t> px = {200, 100, 50, 25};
        const std::vector<std::uint8_t> alpha(4, 0);
        std::vector<float> s, a;
        BoxReduceWeighted<std::uint8_t>(2, 2, 2, 2, px.data(), s, alpha.data(), a);
        EXPECT_EQ(px[0], 0);
    }
    {
        // Float alphas above 1 are weights as they stand: (1 * 2 + 4 * 3) / 5.
        std::vector<float> px = {1.0f, 4.0f};
        const std::vector<float> alpha = {2.0f, 3.0f};
        std::vector<float> s, a;
        BoxReduceWeighted<float>(2, 1, 2, 1, px.data(), s, alpha.data(), a);
        EXPECT_FLOAT_EQ(px[0], 14.0f / 5.0f);
    }
}

TEST(BoxReduce, InterleavedKeepsTheStrideAndTheChannelsApart)
{
    // fx 1, fy 4 on 5 x 9 with 3 channels: W' = 5, H' = 3; the third row of
    // cells averages the single last row; channel c only sees channel c.
    const int w = 5, h = 9, n = 3;
    std::vector<std::uint8_t> px(size_t(w) * h * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                px[(size_t(y) * w + x) * n + c] = std::uint8_t(10 * c + y + x);
    const auto in = px;
    std::vector<std::uint64_t> scratch;
    BoxReduceInterleaved<std::uint8_t>(1, 4, w, h, px.data(), scratch, n);
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < w; ++X)
            for (int c = 0; c < n; ++c) {
                const int rows = Y < 2 ? 4 : 1;
                int sum = 0;
                for (int y = Y * 4; y < Y * 4 + rows; ++y)
                    sum += in[(size_t(y) * w + X) * n + c];
                EXPECT_EQ(int(px[(size_t(Y) * w + X) * n + c]), sum / rows) << X << ", " << Y << ", " << c;
            }
    // Rows 3 and on keep their samples.
    for (size_t i = size_t(3) * w * n; i < px.size(); ++i)
        EXPECT_EQ(px[i], in[i]);
}

TEST(BoxReduce, SixteenBitCellsBeyondThirtyTwoBitSums)
{
    // 257 x 256 samples of 65535 sum past 2^32.
    const int fx = 257, fy = 256;
    std::vector<std::uint16_t> px(size_t(fx) * fy, 65535);
    std::vector<std::uint64_t> scratch;
    BoxReduce<std::uint16_t>(fx, fy, fx, fy, px.data(), scratch);
    EXPECT_EQ(px[0], 65535);
    std::vector<std::uint16_t> ipx(size_t(fx) * fy * 2, 65535);
    BoxReduceInterleaved<std::uint16_t>(fx, fy, fx, fy, ipx.data(), scratch, 2);
    EXPECT_EQ(ipx[0], 65535);
    EXPECT_EQ(ipx[1], 65535);
}

template <class T>
class BoxReduceModel : public ::testing::Test {};
using SampleTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(BoxReduceModel, SampleTypes);

TYPED_TEST(BoxReduceModel, RandomBlocksMatchTheCellMeans)
{
    using T = TypeParam;
    std::mt19937 rng(17);
    const auto sample = [&]() -> T {
        if constexpr (std::is_same_v<T, float>)
            return float(rng() % 10000) / 9999.0f;
        else
            return T(rng() % (std::uint32_t(fullScale<T>()) + 1));
    };
    // Weighted means differ from the double model by float rounding only.
    const double tol = std::is_same_v<T, float> ? 1e-5 : 0.0;
    std::vector<BoxSum<T>> sums;
    std::vector<float> s, a;
    for (int round = 0; round < 60; ++round) {
        const int fx = 1 + int(rng() % 5), fy = 1 + int(rng() % 5);
        const int w = 1 + int(rng() % 23), h = 1 + int(rng() % 19), n = 1 + int(rng() % 4);
        std::vector<T> px(size_t(w) * h * n), alpha(size_t(w) * h);
        for (T& v : px)
            v = sample();
        for (T& v : alpha)
            v = rng() % 4 == 0 ? T(0) : sample();
        const int w2 = (w + fx - 1) / fx, h2 = (h + fy - 1) / fy;
        SCOPED_TRACE(testing::Message() << fx << " x " << fy << " on " << w << " x " << h << " x " << n);
        for (int weighted = 0; weighted < 2; ++weighted) {
            std::vector<T> inter = px;
            if (weighted)
                BoxReduceInterleavedWeighted<T>(fx, fy, w, h, inter.data(), s, alpha.data(), a, n);
            else
                BoxReduceInterleaved<T>(fx, fy, w, h, inter.data(), sums, n);
            for (int c = 0; c < n; ++c) {
                const auto want = modelMeans<T>(fx, fy, w, h, px, n, c, weighted ? &alpha : nullptr);
                // The single-channel form of channel c, packed.
                std::vector<T> one(size_t(w) * h);
                for (size_t k = 0; k < one.size(); ++k)
                    one[k] = px[k * n + c];
                if (weighted)
                    BoxReduceWeighted<T>(fx, fy, w, h, one.data(), s, alpha.data(), a);
                else
                    BoxReduce<T>(fx, fy, w, h, one.data(), sums);
                for (int Y = 0; Y < h2; ++Y)
                    for (int X = 0; X < w2; ++X) {
                        const double m = want[size_t(Y) * w2 + X];
                        const double got = double(inter[(size_t(Y) * w + X) * n + c]);
                        const double packed = double(one[size_t(Y) * w2 + X]);
                        // Weighted integer means may sit on a rounding edge.
                        const double t = weighted && !std::is_same_v<T, float> ? 1.0 : tol;
                        ASSERT_NEAR(got, m, t) << "interleaved " << X << ", " << Y << ", " << c;
                        ASSERT_EQ(got, packed) << X << ", " << Y << ", " << c;
                    }
            }
        }
    }
}

} // namespace

namespace {

// Integer blocks wide enough for the whole-cell rows, with odd widths and
// partial cells, samples biased to 0 and full scale: packed and interleaved
// (one to four channels) against the model's truncated means.
template <class T>
void wideIntegerBlocksMatchTheModel()
{
    std::mt19937 rng(2718);
    const std::uint32_t full = std::uint32_t(fullScale<T>());
    std::vector<BoxSum<T>> sums;
    for (int round = 0; round < 40; ++round) {
        const int fx = 1 + int(rng() % 7), fy = 1 + int(rng() % 6);
        const int w = 1 + int(rng() % 301), h = 1 + int(rng() % 41), n = 1 + int(rng() % 4);
        std::vector<T> px(size_t(w) * h * n);
        for (T& v : px) {
            const std::uint32_t r = rng() % 6;
            v = T(r == 0 ? 0 : r == 1 ? full : r == 2 ? full - 1 : rng() % (full + 1));
        }
        SCOPED_TRACE(testing::Message() << fx << " x " << fy << " on " << w << " x " << h << " x " << n);
        const int w2 = (w + fx - 1) / fx, h2 = (h + fy - 1) / fy;
        std::vector<T> inter = px;
        BoxReduceInterleaved<T>(fx, fy, w, h, inter.data(), sums, n);
        for (int c = 0; c < n; ++c) {
            const auto want = modelMeans<T>(fx, fy, w, h, px, n, c, nullptr);
            std::vector<T> one(size_t(w) * h);
            for (size_t k = 0; k < one.size(); ++k)
                one[k] = px[k * n + c];
            BoxReduce<T>(fx, fy, w, h, one.data(), sums);
            for (int Y = 0; Y < h2; ++Y)
                for (int X = 0; X < w2; ++X) {
                    const double m = want[size_t(Y) * w2 + X];
                    ASSERT_EQ(double(inter[(size_t(Y) * w + X) * n + c]), m) << X << ", " << Y << ", " << c;
                    ASSERT_EQ(double(one[size_t(Y) * w2 + X]), m) << X << ", " << Y << ", " << c;
                }
        }
    }
}

TEST(BoxReduce, WideIntegerBlocksMatchTheModel8)
{
    wideIntegerBlocksMatchTheModel<std::uint8_t>();
}

TEST(BoxReduce, WideIntegerBlocksMatchTheModel16)
{
    wideIntegerBlocksMatchTheModel<std::uint16_t>();
}

} // namespace

namespace {

// The vector reductions (integer column sums, 16-bit sums for 8-bit cells of
// at most 257 rows; float cells or channels side by side in the lanes)
// against the cell by cell loops, byte for byte: packed and interleaved
// blocks of one to six channels, odd widths and partial cells, cells from
// 1 x 1 to tall ones on either side of the 16-bit limit, float samples with
// NaN, infinities, -0 and values off 0..1.
template <class T>
void columnSumsMatchCellRows()
{
    std::mt19937 rng(4242);
    const std::uint32_t full = std::uint32_t(fullScale<T>());
    std::vector<BoxSum<T>> sums;
    const int tall[] = {256, 257, 258, 300};
    for (int round = 0; round < 60; ++round) {
        const int fx = 1 + int(rng() % 9);
        const int fy = round % 10 == 9 ? tall[rng() % 4] : 1 + int(rng() % 7);
        const int w = 1 + int(rng() % 203), h = 1 + int(rng() % (fy > 100 ? 2 * fy + 3 : 37)), n = 1 + int(rng() % 6);
        std::vector<T> px(size_t(w) * h * n);
        for (T& v : px) {
            const std::uint32_t r = rng() % 4;
            if constexpr (std::is_same_v<T, float>) {
                const float inf = std::numeric_limits<float>::infinity();
                const float special[] = {0.0f, -0.0f, 1.0f, std::nanf(""), inf, -inf, 2.5f, -1.0f, 1e30f, 1e-40f};
                v = r == 0 ? special[rng() % std::size(special)] : float(rng() % 100001) / 100000.0f;
            } else {
                v = T(r == 0 ? 0 : r == 1 ? full : rng() % (full + 1));
            }
        }
        SCOPED_TRACE(testing::Message() << fx << " x " << fy << " on " << w << " x " << h << " x " << n);
        for (int interleaved = 0; interleaved < 2; ++interleaved) {
            std::vector<T> out[2];
            for (int columns = 0; columns < 2; ++columns) {
                BoxReduceTesting::setColumnSums(columns == 1);
                out[columns] = interleaved ? px : std::vector<T>(px.begin(), px.begin() + std::ptrdiff_t(w) * h);
                if (interleaved)
                    BoxReduceInterleaved<T>(fx, fy, w, h, out[columns].data(), sums, n);
                else
                    BoxReduce<T>(fx, fy, w, h, out[columns].data(), sums);
            }
            BoxReduceTesting::setColumnSums(true);
            // Where two NaN meet, the one kept depends on the operand order
            // the compiler gave the scalar addition: any NaN stands for NaN.
            for (size_t k = 0; k < out[0].size(); ++k)
                ASSERT_TRUE(std::memcmp(&out[0][k], &out[1][k], sizeof(T)) == 0 ||
                            (std::isnan(double(out[0][k])) && std::isnan(double(out[1][k]))))
                    << (interleaved ? "interleaved" : "packed") << " sample " << k << ": " << double(out[0][k]) << " "
                    << double(out[1][k]);
        }
    }
}

TEST(BoxReduce, ColumnSumsMatchCellRows8) { columnSumsMatchCellRows<std::uint8_t>(); }
TEST(BoxReduce, ColumnSumsMatchCellRows16) { columnSumsMatchCellRows<std::uint16_t>(); }
TEST(BoxReduce, VectorCellsMatchCellRowsFloat) { columnSumsMatchCellRows<float>(); }

} // namespace
