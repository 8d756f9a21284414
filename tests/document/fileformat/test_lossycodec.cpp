// The lossy tile codec against a double-precision orthonormal 16 x 16 DCT
// computed here, its coefficient bounds, and its quality on photo tiles of
// 8-bit, 16-bit and float samples (a PSNR table is printed).

#include "CodecTestSupport.h"

#include "document/fileformat/codecs/IlvexLossyCodec.h"
#include "document/fileformat/codecs/IlvexZipCodec.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

using namespace CodecTest;

namespace {

// c(v, u) = sum_y sum_x a(v, y) a(u, x) f(y, x) / Q(v, u), a the orthonormal basis.
void ReferenceCoefficients(const std::vector<double>& f, int by, int bx, double out[16][16])
{
    const double pi = 3.14159265358979323846;
    // The first basis row is scaled by 1/4 and the others by sqrt(1/8), which gives each row unit
    // length. A flat block of value d therefore has a first coefficient of 256 * d / 16 = 16 * d
    // before the division by its step.
    auto a = [&](int u, int x) { return u == 0 ? std::sqrt(1.0 / 16) : std::sqrt(2.0 / 16) * std::cos((2 * x + 1) * u * pi / 32); };
    for (int v = 0; v < 16; ++v)
        for (int u = 0; u < 16; ++u) {
            double sum = 0;
            // by and bx are sample offsets of the block within the 64-wide row-major tile, not
            // block indices.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    sum += a(v, y) * a(u, x) * f[std::size_t((by + y) * 64 + bx + x)];
            out[v][u] = sum / IlvexLossyCodec::Step(v, u);
        }
}

// Block and frequency of every scan position, as the order is defined:
// the low diagonals of all blocks first, then the high ones.
struct ScanPos {
    int block, v, u;
};
std::vector<ScanPos> ScanOrder()
{
    std::vector<ScanPos> order;
    // Diagonal s holds the positions with v + u = s, walked from the bottom left up: s = 2 gives
    // (2,0), (1,1), (0,2). This half has 136 entries per block, so block 1 starts at scan index
    // 136.
    for (int b = 0; b < 16; ++b)
        for (int s = 0; s <= 15; ++s)
            for (int v = s; v >= 0; --v)
                order.push_back({b, v, s - v});
    // From s = 16 on, v starts at 15 and stops at s - 15 so that u = s - v stays within 15. These
    // are the other 120 entries per block, from index 16 * 136 = 2176 to 4095.
    for (int b = 0; b < 16; ++b)
        for (int s = 16; s <= 30; ++s)
            for (int v = 15; v >= s - 15; --v)
                order.push_back({b, v, s - v});
    return order;
}

TEST(IlvexLossyCodec, CoefficientsAreTheRoundedOrthonormalDct)
{
    std::mt19937 rng(16);
    std::vector<std::uint8_t> tile(4096);
    // The wave and the noise stay between 18 and 237, and the fixed seed makes the tile the same
    // on every run.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tile[std::size_t(y * 64 + x)] = std::uint8_t(std::clamp(128 + 90 * std::sin(x * 0.2 + y * 0.05) + int(rng() % 40) - 20, 0.0, 255.0));
    Writer w(LE);
    w.Install<IlvexLossyCodec>().WriteBytes(tile.data(), 4096);
    std::vector<std::uint8_t> scan(4096);
    {
        // Reading the lossy stream back with the zip codec stops short of the inverse transform
        // and yields the quantised coefficients, one signed byte each in scan order.
        Reader r(w.data, LE);
        ASSERT_EQ(r.Install<IlvexZipCodec>().ReadBytes(scan.data(), 4096), 4096);
    }
    std::vector<double> f(4096);
    for (int i = 0; i < 4096; ++i)
        f[std::size_t(i)] = tile[std::size_t(i)] - 128.0;
    const auto order = ScanOrder();
    int checked = 0;
    for (int b = 0; b < 16; ++b) {
        double c[16][16];
        // Blocks are numbered row by row, four to a row: b = 6 starts at row 16, column 32.
        ReferenceCoefficients(f, (b / 4) * 16, (b % 4) * 16, c);
        // k has to run over the whole order, since it is also the index into scan; a block's
        // entries lie in two separate runs.
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (order[k].block != b)
                continue;
            const double exact = c[order[k].v][order[k].u];
            // A value in this range rounds to a signed byte without clipping. The two ends are
            // ties, which the skip below leaves out.
            ASSERT_GE(exact, -128.5);
            ASSERT_LE(exact, 127.5);
            // Within float tolerance of a rounding boundary either side is right.
            const double frac = std::abs(exact - std::trunc(exact));
            if (std::abs(frac - 0.5) < 1e-3)
                continue;
            // The cast truncates towards zero, so the half takes the sign of the value: -2.7
            // becomes -3.2 and then -3, where adding 0.5 would give -2.
            const int rounded = int(exact >= 0 ? exact + 0.5 : exact - 0.5);
            EXPECT_EQ(int(std::int8_t(scan[k])), rounded) << "block " << b << " v " << order[k].v << " u " << order[k].u;
            ++checked;
        }
    }
    // At most 95 of the 4096 coefficients may be skipped as near ties, so the test can't pass by
    // comparing next to nothing.
    EXPECT_GT(checked, 4000);
}

TEST(IlvexLossyCodec, ExtremeTilesGiveDcExtremesWithinAByte)
{
    // After the shift by 128, a flat tile has first coefficients of 16 * -128 = -2048 or 16 * 127
    // = 2032; the expected bytes are these divided by 16.
    for (auto [value, dc] : {std::pair{0, -128}, std::pair{255, 127}}) {
        Writer w(LE);
        std::vector<std::uint8_t> tile(4096, std::uint8_t(value));
        w.Install<IlvexLossyCodec>().WriteBytes(tile.data(), 4096);
        Reader r(w.data, LE);
        std::vector<std::uint8_t> scan(4096);
        ASSERT_EQ(r.Install<IlvexZipCodec>().ReadBytes(scan.data(), 4096), 4096);
        EXPECT_EQ(int(std::int8_t(scan[0])), dc);
    }
}

double Psnr(const std::vector<double>& a, const std::vector<double>& b, double peak)
{
    double se = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        se += (a[i] - b[i]) * (a[i] - b[i]);
    const double mse = se / double(a.size());
    // Identical inputs would divide by zero, so they count as 99 dB, which is also the starting
    // value of the worst figures below.
    return mse == 0 ? 99.0 : 10 * std::log10(peak * peak / mse);
}

TEST(IlvexLossyCodec, PhotoTilesKeepTheirQualityInEverySampleType)
{
    QImage photo(QStringLiteral(ILVEX_SAMPLES_DIR "/coffee.png"));
    ASSERT_FALSE(photo.isNull());
    photo = photo.convertToFormat(QImage::Format_Grayscale8);
    double sum[3] = {0, 0, 0};
    double worst[3] = {99, 99, 99};
    int tiles = 0;
    // Only whole tiles are taken, and both loops check the limit so that the count ends at 24 at
    // most.
    for (int ty = 0; ty + 64 <= photo.height() && tiles < 24; ty += 64)
        for (int tx = 0; tx + 64 <= photo.width() && tiles < 24; tx += 64, ++tiles) {
            std::vector<std::uint8_t> u8(4096);
            // Rows are fetched one by one because QImage may pad its scan lines.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    u8[std::size_t(y * 64 + x)] = photo.constScanLine(ty + y)[tx + x];
            std::vector<double> reference(u8.begin(), u8.end());
            for (int type = 0; type < 3; ++type) {
                Writer w(LE);
                auto& codec = w.Install<IlvexLossyCodec>();
                std::vector<double> back(4096);
                Reader* r = nullptr;
                if (type == 0) {
                    codec.WriteBytes(u8.data(), 4096);
                    r = new Reader(w.data, LE);
                    std::vector<std::uint8_t> out(4096);
                    ASSERT_EQ(r->Install<IlvexLossyCodec>().ReadBytes(out.data(), 4096), 4096);
                    for (int i = 0; i < 4096; ++i)
                        back[std::size_t(i)] = out[std::size_t(i)];
                } else if (type == 1) {
                    std::vector<std::uint16_t> in(4096), out(4096);
                    // 257 maps 0..255 exactly onto 0..65535. Dividing by 257.0 afterwards keeps
                    // the fraction, so the error isn't rounded to 8 bits.
                    for (int i = 0; i < 4096; ++i)
                        in[std::size_t(i)] = std::uint16_t(u8[std::size_t(i)] * 257);
                    codec.WriteWords(in.data(), 4096);
                    r = new Reader(w.data, LE);
                    ASSERT_EQ(r->Install<IlvexLossyCodec>().ReadWords(out.data(), 4096), 4096);
                    for (int i = 0; i < 4096; ++i)
                        back[std::size_t(i)] = out[std::size_t(i)] / 257.0;
                } else {
                    std::vector<float> in(4096), out(4096);
                    for (int i = 0; i < 4096; ++i)
                        in[std::size_t(i)] = u8[std::size_t(i)] / 255.0f;
                    codec.WriteFloats(in.data(), 4096);
                    r = new Reader(w.data, LE);
                    ASSERT_EQ(r->Install<IlvexLossyCodec>().ReadFloats(out.data(), 4096), 4096);
                    for (int i = 0; i < 4096; ++i)
                        back[std::size_t(i)] = out[std::size_t(i)] * 255.0;
                }
                delete r;
                // All three types are back on the 0 to 255 scale here, so one peak serves them and
                // their figures compare directly.
                const double p = Psnr(reference, back, 255.0);
                sum[type] += p;
                worst[type] = std::min(worst[type], p);
            }
        }
    // Without a tile the means would divide by zero and the untouched 99 dB would pass the check
    // below.
    ASSERT_GT(tiles, 0);
    std::printf("lossy tiles of %s (%d tiles of 64 x 64, grey)\n", "coffee.png", tiles);
    std::printf("| samples | mean PSNR dB | worst PSNR dB |\n|---|---|---|\n");
    const char* names[3] = {"8-bit", "16-bit", "float"};
    for (int type = 0; type < 3; ++type) {
        std::printf("| %s | %.2f | %.2f |\n", names[type], sum[type] / tiles, worst[type]);
        // Fixed steps of 16 to 100 on a photo: well above 25 dB everywhere.
        EXPECT_GT(worst[type], 25.0) << names[type];
    }
}

} // namespace
