// The TIFF JPEG encoder's forward DCT: the register form (and the AVX2 form,
// where the processor has it) equals the plain one bit for bit over seeded blocks biased to the edges (the extreme
// level-shifted samples, zeros, alternating and flat blocks, fractions,
// NaN and infinities).

#include "document/fileformat/codecs/tiff/TiffJpegEncoder.h"

#include "datastorage/base/SimdLevel.h"

#include <gtest/gtest.h>

#include <cmath>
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

} // namespace
