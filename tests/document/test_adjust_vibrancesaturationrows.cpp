// Vibrance/Saturation rows (eight and four pixels at a time): the region
// walk against the scalar pixel body, sample for sample, for raising,
// keeping and lowering both values, over seeded float inputs biased to 0,
// 1, grays and ties, with NaN and infinities, on rectangles of odd widths
// and offsets across tile edges.

#include "ColourAdjustTestSupport.h"

#include "document/adjust/kernels/VibranceSaturationKernel.h"
#include "document/adjust/kernels/WideAdjustRows.h"

#include <gtest/gtest.h>

namespace {

using namespace AdjustTest;
using Ilvex::Document::tVibranceSaturationKernel;
namespace Testing = Ilvex::Document::Testing;

void checkRows(double vibrance, double saturation, unsigned seed)
{
    const int w = 131, h = 70;
    const Channels<float> in = EdgeChannels<float>(w * h, seed);
    const PixelPlane src = MakePlane(kRGB, in, w);
    PixelPlane dst = src;
    RectRegion region;
    region.add(IRect(3, 1, 130, 9));
    region.add(IRect(64, 20, 128, 69));
    region.add(IRect(0, 60, 7, 70));
    tVibranceSaturationKernel(src, dst, vibrance, saturation).ProcessRegion(region, nullptr);
    const Channels<float> got = ReadChannels<float>(dst, kRGB);
    const auto c = tVibranceSaturationKernel::MakeConstants(vibrance, saturation);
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
            float p[3] = {in[0][i], in[1][i], in[2][i]};
            if (covered(x, y))
                tVibranceSaturationKernel::ProcessPixel(c, p[0], p[1], p[2]);
            for (int k = 0; k < 3; ++k)
                if (!SameSample(got[size_t(k)][i], p[k]) && ++bad <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << " channel " << k << ": " << got[size_t(k)][i]
                                  << " want " << p[k];
        }
    EXPECT_EQ(bad, 0);
}

TEST(VibranceSaturationRows, EqualThePixelBody)
{
    const std::pair<double, double> cases[] = {{45, -20}, {0, 0},     {-60, 35},   {100, 100}, {-100, -100},
                                               {30, -99.99995}, {0, -100}, {-100, 0}, {100, -50}, {0, 60}};
    // The eight-pixel rows where the processor has them, and the four-pixel
    // rows alone.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        Testing::AllowWideAdjustmentRows(wide);
        unsigned seed = 1;
        for (const auto& [v, s] : cases) {
            SCOPED_TRACE(std::to_string(v) + " / " + std::to_string(s));
            checkRows(v, s, seed++);
        }
    }
    Testing::AllowWideAdjustmentRows(true);
}

} // namespace
