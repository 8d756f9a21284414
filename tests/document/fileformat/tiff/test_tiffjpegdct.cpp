// The TIFF JPEG encoder's forward DCT: the register form (and the AVX2 form,
// where the processor has it) equals the plain one bit for bit over seeded blocks biased to the edges (the extreme
// level-shifted samples, zeros, alternating and flat blocks, fractions,
// NaN and infinities).

#include "document/fileformat/codecs/tiff/JpegIslow.h"
#include "document/fileformat/codecs/tiff/TiffJpegEncoder.h"

#include "datastorage/base/SimdLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

TEST(TiffJpegDct, RegisterFormEqualsThePlainOne)
{
    std::mt19937 random(41);
    std::uniform_int_distribution<int> sample(-128, 127);
    std::uniform_int_distribution<int> kind(0, 9);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 4000; ++round) {
        float f[64];
        const int shape = round % 5;
        for (int i = 0; i < 64; ++i) {
            float v = 0;
            switch (shape) {
            case 0: v = float(sample(random)); break;
            case 1: v = (i + i / 8) % 2 ? 127.0f : -128.0f; break;
            case 2: v = round % 3 == 0 ? -128.0f : round % 3 == 1 ? 127.0f : 0.0f; break;
            case 3: v = float(sample(random)) + 0.37f * float(kind(random)); break;
            default: {
                const int k = kind(random);
                v = k == 0 ? nan : k == 1 ? inf : k == 2 ? -inf : k == 3 ? -0.0f : float(sample(random));
            }
            }
            f[i] = v;
        }
        float fast[64], wide[64], plain[64];
        ForwardDct(f, fast);
        ForwardDctReference(f, plain);
        const bool hasWide = Ilvex::DataStorage::canUseWideRows();
        if (hasWide)
            ForwardDctWide(f, wide);
        // Bit for bit; a NaN may differ only in sign and payload (which
        // operand of a sum of two NaNs a compiler puts first), which the
        // quantisation maps alike.
        for (int k = 0; k < 64; ++k) {
            ASSERT_TRUE(std::memcmp(&fast[k], &plain[k], sizeof(float)) == 0 ||
                        (std::isnan(fast[k]) && std::isnan(plain[k])))
                << "round " << round << " coefficient " << k << ": " << fast[k] << " " << plain[k];
            if (hasWide)
                ASSERT_TRUE(std::memcmp(&wide[k], &plain[k], sizeof(float)) == 0 ||
                            (std::isnan(wide[k]) && std::isnan(plain[k])))
                    << "wide, round " << round << " coefficient " << k << ": " << wide[k] << " " << plain[k];
        }
    }
}

// The decoder's islow inverse DCT: the SSE2 form gives the plain form's
// bytes for every block within its column bound: seeded blocks of every
// density, each column scaled to end at the bound or just below it, signs
// alternating and alike, and the single terms at the bound in every place;
// the checked forms (and the one for AVX2 processors) give the same bytes
// there and refuse every block with a column just past the bound.
TEST(TiffJpegDct, InverseDctSse2FormEqualsThePlainOne)
{
#if defined(__SSE2__)
    using namespace JpegDct;
    if (Ilvex::DataStorage::getSimdLevel() < 1)
        GTEST_SKIP() << "no SSE2";
    std::mt19937 random(191);
    std::uniform_int_distribution<int> any(-kIslowColumnBound, kIslowColumnBound);
    std::uniform_int_distribution<int> place(0, 63);
    std::uniform_int_distribution<int> terms(1, 64);
    int blocks = 0;
    const bool vex = Ilvex::DataStorage::canUseWideRows();
    const auto check = [&](const std::int32_t coef[64]) {
        std::int32_t column[8] = {};
        for (int i = 0; i < 64; ++i)
            column[i & 7] += std::abs(coef[i]);
        ASSERT_TRUE(std::all_of(column, column + 8, [](std::int32_t c) { return c <= kIslowColumnBound; }));
        alignas(16) std::int16_t narrow[64];
        for (int i = 0; i < 64; ++i)
            narrow[i] = std::int16_t(coef[i]);
        std::uint8_t want[8 * 11], got[8 * 11];
        std::memset(want, 7, sizeof want);
        std::memset(got, 7, sizeof got);
        InverseDctIslowPlain(coef, want, 11);
        InverseDctIslowSse2(narrow, got, 11);
        ASSERT_EQ(std::memcmp(want, got, sizeof want), 0) << "block " << blocks;
        // The checked forms clear the block they take.
        alignas(16) std::int16_t copy[64];
        const auto cleared = [&] { return std::all_of(copy, copy + 64, [](std::int16_t v) { return v == 0; }); };
        std::memcpy(copy, narrow, sizeof copy);
        std::memset(got, 7, sizeof got);
        ASSERT_TRUE(InverseDctIslowSse2Within(copy, got, 11)) << "block " << blocks;
        ASSERT_EQ(std::memcmp(want, got, sizeof want), 0) << "checked, block " << blocks;
        ASSERT_TRUE(cleared());
        if (vex) {
            std::memcpy(copy, narrow, sizeof copy);
            std::memset(got, 7, sizeof got);
            ASSERT_TRUE(InverseDctIslowVexWithin(copy, got, 11)) << "block " << blocks;
            ASSERT_EQ(std::memcmp(want, got, sizeof want), 0) << "three-operand, block " << blocks;
            ASSERT_TRUE(cleared());
        }
        ++blocks;
    };
    // A block with a column past the bound: the checked forms refuse it,
    // write nothing and keep the block.
    const auto refused = [&](const std::int16_t narrow[64]) {
        alignas(16) std::int16_t copy[64];
        std::memcpy(copy, narrow, sizeof copy);
        std::uint8_t got[8 * 11];
        std::memset(got, 7, sizeof got);
        ASSERT_FALSE(InverseDctIslowSse2Within(copy, got, 11));
        ASSERT_EQ(std::memcmp(copy, narrow, sizeof copy), 0);
        if (vex) {
            ASSERT_FALSE(InverseDctIslowVexWithin(copy, got, 11));
            ASSERT_EQ(std::memcmp(copy, narrow, sizeof copy), 0);
        }
        ASSERT_TRUE(std::all_of(got, got + sizeof got, [](std::uint8_t v) { return v == 7; }));
    };
    for (int round = 0; round < 300000; ++round) {
        std::int32_t coef[64] = {};
        const int n = round % 4 == 0 ? 64 : terms(random);
        for (int k = 0; k < n; ++k)
            coef[place(random)] = any(random);
        // Each column brought within the bound: kept, scaled to end at it,
        // or to one below it.
        const int mode = round % 3;
        for (int c = 0; c < 8; ++c) {
            std::int64_t sum = 0;
            for (int r = 0; r < 8; ++r)
                sum += std::abs(coef[8 * r + c]);
            if (sum == 0 || (mode == 0 && sum <= kIslowColumnBound))
                continue;
            const std::int64_t target = mode == 2 ? kIslowColumnBound - 1 : kIslowColumnBound;
            std::int64_t left = target;
            for (int r = 0; r < 8; ++r) {
                std::int32_t& v = coef[8 * r + c];
                const std::int64_t a = std::min<std::int64_t>(left, std::abs(v) * target / sum);
                v = std::int32_t(v < 0 ? -a : a);
                left -= a;
            }
            // The rest onto the column's first term, so that it ends at the target.
            for (int r = 0; r < 8 && left > 0; ++r) {
                std::int32_t& v = coef[8 * r + c];
                if (v != 0) {
                    v += std::int32_t(v < 0 ? -left : left);
                    left = 0;
                }
            }
        }
        check(coef);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Every column at the bound with every pattern of signs of its eight.
    for (int signs = 0; signs < 256; ++signs) {
        std::int32_t coef[64];
        for (int i = 0; i < 64; ++i)
            coef[i] = (signs >> (i / 8) & 1 ? -1 : 1) * (kIslowColumnBound / 8) * ((i & 1) ? 1 : -1);
        check(coef);
    }
    for (int i = 0; i < 64; ++i)
        for (const std::int32_t v : {kIslowColumnBound, -kIslowColumnBound, 1, -1}) {
            std::int32_t coef[64] = {};
            coef[i] = v;
            check(coef);
        }
    // Just past the bound in each column, by one term or spread over
    // eight with alternating signs; single terms far past it, -32768 too.
    for (int c = 0; c < 8; ++c) {
        alignas(16) std::int16_t narrow[64] = {};
        narrow[8 * 3 + c] = std::int16_t(kIslowColumnBound + 1);
        refused(narrow);
        for (int r = 0; r < 8; ++r)
            narrow[8 * r + c] = std::int16_t((r & 1 ? -1 : 1) * (kIslowColumnBound / 8 + (r == 5)));
        refused(narrow);
        for (const int v : {-32768, 32767, -32767, 20000}) {
            alignas(16) std::int16_t one[64] = {};
            one[8 * (7 - c) + c] = std::int16_t(v);
            refused(one);
        }
    }
    EXPECT_GT(blocks, 300000);
#else
    GTEST_SKIP() << "no SSE2 form";
#endif
}

} // namespace
