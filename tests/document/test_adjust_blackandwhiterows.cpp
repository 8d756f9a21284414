// Black & White rows: the region walk (vector rows for the untinted gray)
// against the scalar pixel body, sample for sample, over seeded inputs
// biased to 0, full scale, grays and ties, with NaN and infinities in float,
// on rectangles of odd widths and offsets across tile edges.

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/BlackAndWhiteKernel.h"
#include "document/adjust/kernels/WideAdjustRows.h"

#include <gtest/gtest.h>


namespace {

using namespace AdjustTest;
using Ilvex::Document::BlackAndWhiteSettings;
using Ilvex::Document::tBlackAndWhiteKernel;

template <class T>
void checkRows(const BlackAndWhiteSettings& s, unsigned seed)
{
    const int w = 131, h = 70;
    const Channels<T> in = EdgeChannels<T>(w * h, seed);
    const PixelPlane src = MakePlane(kRGB, in, w);
    PixelPlane dst = src;
    RectRegion region;
    region.add(IRect(3, 1, 130, 9));    // odd width and offset, two tile columns
    region.add(IRect(64, 20, 128, 69)); // whole tile rows
    region.add(IRect(0, 60, 7, 70));    // shorter than a vector group
    tBlackAndWhiteKernel<T> k(src, dst, s);
    k.ProcessRegion(region, nullptr);
    const Channels<T> got = ReadChannels<T>(dst, kRGB);
    const auto covered = [&](int x, int y) {
        for (const IRect& r : region)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    };
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            T p[3] = {in[0][i], in[1][i], in[2][i]};
            if (covered(x, y))
                k.ProcessPixel(p[0], p[1], p[2]);
            for (int c = 0; c < 3; ++c)
                if (!SameSample(got[size_t(c)][i], p[c]) && ++bad <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " channel " << c << ": " << double(got[size_t(c)][i])
                                  << " want " << double(p[c]);
        }
    EXPECT_EQ(bad, 0);
}

std::vector<BlackAndWhiteSettings> settingsCases()
{
    std::vector<BlackAndWhiteSettings> cases(4);
    const float mixers[3][6] = {{0.9f, 0.5f, 0.2f, 0.5f, 0.5f, 0.7f},
                                {-2.0f, 3.0f, 0.0f, 1.0f, -0.4f, 2.5f},
                                {0.4f, 0.6f, 0.3f, 0.6f, 0.2f, 0.8f}};
    for (int k = 0; k < 3; ++k)
        std::copy(mixers[k], mixers[k] + 6, cases[size_t(k + 1)].mixer);
    cases[3].tintHue = 0.1f, cases[3].tintSaturation = 0.3f; // tinted: the scalar body throughout
    return cases;
}

// Eight pixels at a time where the processor has them, then four.
TEST(BlackAndWhiteRows, EqualThePixelBody)
{
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Ilvex::Document::Testing::AllowWideAdjustmentRows(wide);
        unsigned seed = 1;
        for (const BlackAndWhiteSettings& s : settingsCases()) {
            SCOPED_TRACE(seed);
            checkRows<std::uint8_t>(s, seed++);
            checkRows<std::uint16_t>(s, seed++);
            checkRows<float>(s, seed++);
        }
    }
    Ilvex::Document::Testing::AllowWideAdjustmentRows(true);
}

} // namespace
