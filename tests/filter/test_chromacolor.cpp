// The chroma-key colour pass: decontamination undoes the mix with the key,
// desaturation pulls a and b towards neutral by the table and never touches
// L, pixels of alpha 0 or full keep their colour, and the Lab-to-Lab case
// scales the codes without a transform.

#include "ChromaTestSupport.h"

#include "datastorage/processing/ProcessTiles.h"
#include "filter/chroma/ChromaKernels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ChromaTest;
using namespace Ilvex::ns_ChromaKey;

// TR must be the element type of the result plane, and TA is that of alpha. buildTable runs here,
// after the test has set p and before the job is made, because the desaturation table depends on
// the settings. The result plane is taken by value and returned, so the test can compare it with
// the plane it passed in.
template <class TR, class TA>
PixelPlane corrected(const PixelPlane& lab, const std::vector<TA>& alpha, PixelPlane result, sKeyParams& p)
{
    const int w = lab.width(), h = lab.height();
    const DataChannel a = channelFrom(alpha, w, h);
    const DataChannel keys(lab.size(), ChannelType_UInt8);
    p.buildTable();
    sCalcColor<TR, TA> job(lab, a, keys, result, p);
    processTiles(job, lab.rect(), nullptr);
    return result;
}

TEST(ChromaColor, DecontaminationRestoresTheForeground)
{
    const float K[3] = {30000, 20000, 45000}, F[3] = {50000, 40000, 25000};
    std::vector<std::uint16_t> L, A, B;
    std::vector<float> alpha;
    // The pass must invert C = e F + (1 - e) K as F = K + (C - K) / e. For e = 0.25 the mixed L is
    // 12500 + 22500 = 35000, and 30000 + 5000 / 0.25 gives 50000 back. The alphas lie strictly
    // between 0 and 1, since pixels at the ends are not corrected.
    for (float e : {0.25f, 0.4f, 0.5f, 0.9f}) {
        L.push_back(std::uint16_t(std::lround(e * F[0] + (1 - e) * K[0])));
        A.push_back(std::uint16_t(std::lround(e * F[1] + (1 - e) * K[1])));
        B.push_back(std::uint16_t(std::lround(e * F[2] + (1 - e) * K[2])));
        alpha.push_back(e);
    }
    const int n = int(alpha.size());
    const PixelPlane lab = labPlane(L, A, B, n, 1);
    sKeyParams p;
    p.keyCount = 1;
    p.keyL[0] = K[0];
    p.keyA[0] = K[1];
    p.keyB[0] = K[2];
    p.decontamination = 1.0f;
    const PixelPlane out =
        corrected<std::uint16_t, float>(lab, alpha, PixelPlane(PixelFormat(0xE00, ChannelType_UInt16), lab.size()), p);
    const auto oL = valuesOf<std::uint16_t>(*out.channel(ChannelId_L));
    const auto oA = valuesOf<std::uint16_t>(*out.channel(ChannelId_A));
    const auto oB = valuesOf<std::uint16_t>(*out.channel(ChannelId_B));
    for (int i = 0; i < n; ++i) {
        // One code of rounding in the mix grows by 1 / e.
        const float tol = 1.0f / alpha[size_t(i)] + 1.0f;
        EXPECT_NEAR(oL[size_t(i)], F[0], tol) << i;
        EXPECT_NEAR(oA[size_t(i)], F[1], tol) << i;
        EXPECT_NEAR(oB[size_t(i)], F[2], tol) << i;
    }
}

TEST(ChromaColor, DesaturationFollowsTheTableAndKeepsL)
{
    // A pixel 20000 codes from neutral in a and -12000 in b.
    const PixelPlane lab = labPlane({41234, 41234}, {52768, 52768}, {20768, 20768}, 2, 1);
    struct Case {
        float desaturation, e, factor;
    };
    // The expected factor is e raised to 1 + 5 x desaturation: 0.5 to the power 6 is 0.015625, and
    // a desaturation of 0.01 gives the power 1.05. The first factor is a reading of the table,
    // slightly above the exact power.
    for (const Case c : {Case{1.0f, 0.5f, 0.0156252f}, Case{0.01f, 0.5f, std::pow(0.5f, 1.05f)},
                         Case{1.0f, 0.999f, std::pow(0.999f, 6.0f)}}) {
        sKeyParams p;
        p.desaturation = c.desaturation;
        const PixelPlane out = corrected<std::uint16_t, float>(
            lab, {c.e, 1.0f}, PixelPlane(PixelFormat(0xE00, ChannelType_UInt16), lab.size()), p);
        const auto oL = valuesOf<std::uint16_t>(*out.channel(ChannelId_L));
        const auto oA = valuesOf<std::uint16_t>(*out.channel(ChannelId_A));
        const auto oB = valuesOf<std::uint16_t>(*out.channel(ChannelId_B));
        EXPECT_EQ(oL[0], 41234);
        // Neutral is 32767.5, the middle of the 16-bit codes, so a starts 20000.5 above it and b
        // 11999.5 below. The factor 0.0156252 shrinks the distance of a to 312.5, which gives
        // 33080.
        EXPECT_NEAR(oA[0], 32767.5f + c.factor * 20000.5f, 1.0f) << c.desaturation << " " << c.e;
        EXPECT_NEAR(oB[0], 32767.5f - c.factor * 11999.5f, 1.0f);
        EXPECT_EQ(oA[1], 0); // full alpha: the result plane's own (zero) colour stays
    }
    sKeyParams p;
    p.desaturation = 1.0f;
    p.buildTable();
    EXPECT_NEAR(p.tableAt(0.5f), 0.0156252f, 1e-6f);
}

TEST(ChromaColor, AlphaZeroOrFullKeepsItsColourInEveryVariant)
{
    const int w = 70, h = 2; // two tiles; the second fully transparent
    std::vector<std::uint16_t> code(size_t(w * h), 30000);
    const PixelPlane lab = labPlane(code, code, code, w, h);
    std::vector<std::uint8_t> a8(size_t(w * h), 0);
    // Pixel 0 is full, pixel 1 partial and the rest transparent, so only pixel 1 may change.
    a8[0] = 255;
    a8[1] = 128;
    sKeyParams p;
    p.desaturation = 1.0f;
    PixelPlane dst(PixelFormat(0xE00, ChannelType_UInt8), lab.size());
    // The mark 7 is far from any corrected value: code 30000 pulled towards neutral lands near 127
    // in 8 bits.
    std::vector<std::uint8_t> mark(size_t(w * h), 7);
    for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B})
        dst.setChannel(id, channelFrom(mark, w, h));
    const PixelPlane out = corrected<std::uint8_t, std::uint8_t>(lab, a8, dst, p);
    const auto oA = valuesOf<std::uint8_t>(*out.channel(ChannelId_A));
    EXPECT_EQ(oA[0], 7);
    EXPECT_NE(oA[1], 7);
    EXPECT_EQ(oA[2], 7);
    // Row 1, column 69 lies in the second tile, where every alpha is 0.
    EXPECT_EQ(oA[size_t(w + 69)], 7);
    // The source plane handed in is not changed: the pass detaches it.
    EXPECT_EQ(valuesOf<std::uint8_t>(*dst.channel(ChannelId_A))[1], 7);

    std::vector<float> af(size_t(w * h), 0.0f);
    af[0] = 1.0f;
    // NaN fails every ordered comparison, so a skip test written as alpha <= 0 would let it
    // through to the correction.
    af[1] = std::nanf("");
    af[2] = 0.25f;
    PixelPlane dstF(PixelFormat(0xE00, ChannelType_Float), lab.size());
    const PixelPlane outF = corrected<float, float>(lab, af, dstF, p);
    const auto fA = valuesOf<float>(*outF.channel(ChannelId_A));
    EXPECT_EQ(fA[0], 0.0f);
    EXPECT_EQ(fA[1], 0.0f); // NaN alpha counts as 0
    EXPECT_NE(fA[2], 0.0f);
}

TEST(ChromaColor, LabResultWithoutTransformScalesTheCodes)
{
    const PixelPlane lab = labPlane({65535, 1000}, {32896, 129}, {128, 65000}, 2, 1);
    sKeyParams p;
    p.decontamination = 0.0f;
    p.desaturation = 0.001f; // a tiny pull, so that the pass writes every channel
    // Just below full, because a pixel of alpha 1 would be skipped and keep the result plane's own
    // colour.
    const std::vector<float> alpha = {0.999f, 0.999f};
    const PixelPlane out8 =
        corrected<std::uint8_t, float>(lab, alpha, PixelPlane(PixelFormat(0xE00, ChannelType_UInt8), lab.size()), p);
    const auto L8 = valuesOf<std::uint8_t>(*out8.channel(ChannelId_L));
    EXPECT_EQ(L8[0], 255);
    EXPECT_EQ(L8[1], 4); // 1000 x 255 / 65535 = 3.89
    const PixelPlane outF =
        corrected<float, float>(lab, alpha, PixelPlane(PixelFormat(0xE00, ChannelType_Float), lab.size()), p);
    // Float L is the code over 65535, about 0.01526, without the rounding of the 8-bit case.
    const auto LF = valuesOf<float>(*outF.channel(ChannelId_L));
    EXPECT_FLOAT_EQ(LF[1], 1000.0f / 65535.0f);
}

} // namespace
