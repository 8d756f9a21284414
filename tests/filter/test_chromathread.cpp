// The chroma-key calculation thread on generated green-screen images (a red
// disc with a soft rim on (0, 177, 64)) in 8-bit, 16-bit and float and in a
// wide-gamut profile: the mask against lcms2's Lab and the alpha formula,
// the colours of a wide-gamut layer, the cycle's decisions, and restarts and
// cancels at random moments that must never leave a mixed mask.

#include "ChromaTestSupport.h"

#include "cmm/profile/Profile.h"
#include "filter/chroma/ChromaKeyThread.h"

#include "datastorage/base/RectRegion.h"

#include <QFile>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace {

using namespace ChromaTest;
using namespace Ilvex::ns_ChromaKey;

constexpr std::uint32_t kRGBA = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) |
                                channelBit(ChannelId_Blue) | channelBit(ChannelId_Alpha);
const int kBg[3] = {0, 177, 64};
const int kDisc[3] = {220, 30, 30};

QByteArray adobeBytes()
{
    QFile f(QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

CMM::cProfile::ptr_t adobeProfile()
{
    const QByteArray bytes = adobeBytes();
    CMM::cProfile::ptr_t p(new CMM::cProfile);
    if (bytes.isEmpty() || !p->LoadFromMemory(bytes.constData(), unsigned(bytes.size())))
        return {};
    return p;
}

// The disc's share at a pixel: 1 inside radius r0, 0 beyond r1, linear between.
double discShare(int x, int y, int w, int h, double scale = 1.0)
{
    const double r = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) / scale;
    return std::clamp((66.0 - r) / 6.0, 0.0, 1.0);
}

// 8-bit values of the green screen, in sRGB or (converted by lcms2) in the
// profile of icc: the same scene in another encoding.
std::vector<std::array<int, 3>> screen(int w, int h, double scale = 1.0, const QByteArray& icc = QByteArray())
{
    std::vector<std::array<int, 3>> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double s = discShare(x, y, w, h, scale);
            std::array<int, 3> c;
            for (int k = 0; k < 3; ++k)
                c[size_t(k)] = int(std::lround(s * kDisc[k] + (1 - s) * kBg[k]));
            px.push_back(c);
        }
    if (!icc.isEmpty()) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE dst = cmsOpenProfileFromMem(icc.constData(), icc.size());
        cmsHTRANSFORM x = cmsCreateTransform(srgb, TYPE_RGB_DBL, dst, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
        for (auto& c : px) {
            const double in[3] = {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0};
            double out[3] = {};
            cmsDoTransform(x, in, out, 1);
            for (int k = 0; k < 3; ++k)
                c[size_t(k)] = int(std::lround(std::clamp(out[k], 0.0, 1.0) * 255.0));
        }
        cmsDeleteTransform(x);
        cmsCloseProfile(dst);
        cmsCloseProfile(srgb);
    }
    return px;
}

template <class T>
PixelPlane screenPlane(int w, int h, const CMM::cProfile::ptr_t& profile, double scale = 1.0)
{
    const auto px = screen(w, h, scale, profile ? adobeBytes() : QByteArray());
    PixelPlane plane(kRGBA, typeOf<T>(), ISize(w, h), profile);
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int k = 0; k < 3; ++k) {
        std::vector<T> v;
        for (const auto& c : px) {
            if constexpr (std::is_same_v<T, float>)
                v.push_back(float(c[size_t(k)]) / 255.0f);
            else
                v.push_back(T(c[size_t(k)] * (sizeof(T) == 2 ? 257 : 1)));
        }
        plane.setChannel(ids[k], channelFrom(v, w, h));
    }
    DataChannel alpha(ISize(w, h), typeOf<T>());
    fillRectMax(alpha, IRect(0, 0, w, h));
    plane.setChannel(ChannelId_Alpha, alpha);
    return plane;
}

void attach(calcThread& t, const PixelPlane& image, ChannelType maskType)
{
    t.srcImage = image;
    t.savedMask = DataChannel(image.size(), maskType);
    fillRectMax(t.savedMask, image.rect());
    t.alphaChannel = DataChannel(image.size(), maskType);
    t.attachState = 1;
    calcThread::ParamsLock lock(t);
    t.requested = t.working = t.finished = ChromaKeyParams();
}

void request(calcThread& t, const ChromaKeyParams& p)
{
    calcThread::ParamsLock lock(t);
    t.requested = p;
}

// Waits for the run's end and takes the thread's last write, which the
// race detector sees (QThread::wait synchronises inside Qt).
bool ended(calcThread& t)
{
    const bool done = t.wait(60000);
    (void)t.runsEnded();
    return done;
}

void runOnce(calcThread& t)
{
    t.start();
    ASSERT_TRUE(ended(t));
}

ChromaKeyParams greenKey(const QByteArray& = QByteArray())
{
    ChromaKeyParams p;
    p.ChromaKey0 = QColor(kBg[0], kBg[1], kBg[2]);
    return p;
}

// lcms2: Lab (v4 16-bit codes) of 8-bit RGB in the profile (sRGB when empty).
std::vector<std::array<double, 3>> lcmsLab(const std::vector<std::array<int, 3>>& px, const QByteArray& icc)
{
    cmsHPROFILE src = icc.isEmpty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(icc.constData(), icc.size());
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM x = cmsCreateTransform(src, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    std::vector<std::array<double, 3>> out;
    for (const auto& c : px) {
        const double in[3] = {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0};
        cmsCIELab v{};
        cmsDoTransform(x, in, &v, 1);
        out.push_back({v.L * 655.35, (v.a + 128.0) * 257.0, (v.b + 128.0) * 257.0});
    }
    cmsDeleteTransform(x);
    cmsCloseProfile(lab);
    cmsCloseProfile(src);
    return out;
}

// The classic alpha (0..1) from the formulas with lcms2's Lab.
std::vector<double> oracleAlpha(int w, int h, const QByteArray& icc, const ChromaKeyParams& p)
{
    const auto lab = lcmsLab(screen(w, h, 1.0, icc), icc);
    const QColor k = p.ChromaKey0;
    const auto key = lcmsLab({{k.red(), k.green(), k.blue()}}, QByteArray())[0];
    const double thr = p.Threshold / 100.0 * 16383.75, tra = p.Transition / 100.0 * 16383.75;
    std::vector<double> a;
    for (const auto& c : lab) {
        const double dL = c[0] - key[0], dA = c[1] - key[1], dB = c[2] - key[2];
        const double d = std::sqrt(0.8 * (dL * dL / 6.5025 + dA * dA + dB * dB));
        a.push_back(std::clamp((d - thr) / (tra - thr), 0.0, 1.0));
    }
    return a;
}

struct FixtureCase {
    const char* name;
    ChannelType type;
    bool wideGamut;
};

class ChromaThreadMask : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ChromaThreadMask, MatchesTheLcmsOracle)
{
    const FixtureCase c = GetParam();
    const int w = 256, h = 192;
    const CMM::cProfile::ptr_t profile = c.wideGamut ? adobeProfile() : CMM::cProfile::ptr_t();
    if (c.wideGamut) {
        ASSERT_TRUE(profile) << "icc-profiles-free is needed";
    }
    PixelPlane image = c.type == ChannelType_UInt8    ? screenPlane<std::uint8_t>(w, h, profile)
                       : c.type == ChannelType_UInt16 ? screenPlane<std::uint16_t>(w, h, profile)
                                                      : screenPlane<float>(w, h, profile);
    const QByteArray icc = c.wideGamut ? adobeBytes() : QByteArray();
    calcThread t;
    attach(t, image, ChannelType_UInt8);
    request(t, greenKey(icc));
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    EXPECT_EQ(t.finished, greenKey(icc));
    const auto ours = valuesOf<std::uint8_t>(t.alphaChannel);
    const auto ref = oracleAlpha(w, h, icc, greenKey(icc));
    double sum = 0, worst = 0;
    int ramp = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        const double d = std::abs(ours[i] - ref[i] * 255.0);
        sum += d;
        worst = std::max(worst, d);
        ramp += ours[i] > 0 && ours[i] < 255;
    }
    EXPECT_EQ(ours[0], 0);
    EXPECT_EQ(ours[size_t(96 * w + 128)], 255);
    EXPECT_LT(worst, 12.0);
    EXPECT_LT(sum / double(ref.size()), 0.5);
    EXPECT_GT(ramp, 200);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ChromaThreadMask,
                         ::testing::Values(FixtureCase{"rgb8", ChannelType_UInt8, false},
                                           FixtureCase{"rgb16", ChannelType_UInt16, false},
                                           FixtureCase{"float", ChannelType_Float, false},
                                           FixtureCase{"adobe8", ChannelType_UInt8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The corrected colours stay in the layer's own profile: a light
// decontamination moves the rim's colours only a little.
TEST(ChromaThread, EdgeColoursStayInTheLayersProfile)
{
    const int w = 256, h = 192;
    const CMM::cProfile::ptr_t profile = adobeProfile();
    ASSERT_TRUE(profile);
    calcThread t;
    attach(t, screenPlane<std::uint8_t>(w, h, profile), ChannelType_UInt8);
    ChromaKeyParams p = greenKey(adobeBytes());
    p.Decontame = 1;
    request(t, p);
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    EXPECT_TRUE(t.dstImage.profileMatches(profile));
    const auto alpha = valuesOf<std::uint8_t>(t.alphaChannel);
    const auto red = valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Red));
    const auto green = valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Green));
    const auto srcGreen = valuesOf<std::uint8_t>(*t.srcImage.channel(ChannelId_Green));
    const auto srcRed = valuesOf<std::uint8_t>(*t.srcImage.channel(ChannelId_Red));
    int edges = 0;
    for (size_t i = 0; i < alpha.size(); ++i) {
        if (alpha[i] == 0 || alpha[i] == 255) {
            ASSERT_EQ(green[i], srcGreen[i]) << i;
            continue;
        }
        ++edges;
        EXPECT_NEAR(red[i], srcRed[i], 6) << i;
        EXPECT_NEAR(green[i], srcGreen[i], 6) << i;
    }
    EXPECT_GT(edges, 100);
}

TEST(ChromaThread, NothingRequestedRunsNothingAndNoKeysRestoreTheSavedMask)
{
    calcThread t;
    attach(t, screenPlane<std::uint8_t>(80, 60, {}), ChannelType_UInt8);
    runOnce(t); // set-up only: requested equals the defaults
    EXPECT_FALSE(t.resultReady.load());
    EXPECT_EQ(t.cyclesStarted(), 0);
    EXPECT_EQ(t.attachState.load(), 2);

    ChromaKeyParams p;
    p.Threshold = 10; // but no key
    request(t, p);
    runOnce(t);
    EXPECT_TRUE(t.resultReady.load());
    EXPECT_EQ(valuesOf<std::uint8_t>(t.alphaChannel), valuesOf<std::uint8_t>(t.savedMask));

    // A key with alpha 0 but a colour is not unset, yet it is no key: full alpha.
    p.ChromaKey1 = QColor(0, 177, 64, 0);
    request(t, p);
    runOnce(t);
    EXPECT_TRUE(t.resultReady.load());
    EXPECT_EQ(valuesOf<std::uint8_t>(t.alphaChannel), std::vector<std::uint8_t>(80 * 60, 255));
}

TEST(ChromaThread, ColourOnlyChangeKeepsTheAlphaAndSwitchingOffRestoresColours)
{
    calcThread t;
    attach(t, screenPlane<std::uint8_t>(256, 192, {}), ChannelType_UInt8);
    ChromaKeyParams p = greenKey();
    request(t, p);
    runOnce(t);
    const DataChannel first = t.alphaChannel;
    p.Decontame = 40;
    request(t, p);
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    // Not one tile of the alpha was touched.
    RectRegion changed;
    t.alphaChannel.diffTiles(first, changed);
    EXPECT_TRUE(changed.isEmpty());
    const auto src = valuesOf<std::uint8_t>(*t.srcImage.channel(ChannelId_Green));
    EXPECT_NE(valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Green)), src);
    p.Decontame = 0;
    request(t, p);
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    EXPECT_EQ(valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Green)), src);
}

// The alpha a fresh thread computes for the parameters.
std::vector<std::uint8_t> reference(const PixelPlane& image, const ChromaKeyParams& p)
{
    calcThread t;
    attach(t, image, ChannelType_UInt8);
    request(t, p);
    t.start();
    ended(t);
    return valuesOf<std::uint8_t>(t.alphaChannel);
}

ChromaKeyParams variant(int i)
{
    ChromaKeyParams p = greenKey();
    p.Threshold = 2 + i;
    p.UseLumen = i % 3 == 2 ? 2 : 1;
    p.SmartBlur = i % 2 ? 2 : 0;
    p.BlurRadius = i % 2 ? 0 : 15;
    return p;
}

// A change arrives at a random moment of a cycle, through restart and
// cancel as the dialog sends it: the run ends with the latest parameters
// and exactly their mask.
TEST(ChromaThread, RestartAtAnyMomentComputesTheLatestParameters)
{
    const PixelPlane image = screenPlane<std::uint8_t>(640, 480, {}, 2.5);
    calcThread t;
    attach(t, image, ChannelType_UInt8);
    std::mt19937 rng(3);
    for (int round = 0; round < 6; ++round) {
        const ChromaKeyParams first = variant(round), second = variant(round + 1);
        request(t, first);
        t.start();
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
        request(t, second);
        t.progress.restart = true;
        t.progress.cancel = true;
        ASSERT_TRUE(ended(t));
        // A change after the last flag check is not taken by this run.
        calcThread::ParamsLock lock(t);
        const bool took = t.finished == second;
        lock.unlock();
        if (!took) {
            t.start();
            ASSERT_TRUE(ended(t));
        }
        ASSERT_TRUE(t.resultReady.load()) << round;
        EXPECT_EQ(t.finished, second);
        EXPECT_EQ(valuesOf<std::uint8_t>(t.alphaChannel), reference(image, second)) << round;
    }
}

// A cancel after an alpha stage has begun leaves a partly rewritten alpha;
// a later change of the colour correction alone must not keep it.
TEST(ChromaThread, CancelInsideTheAlphaNeverLeavesAMixedMask)
{
    const PixelPlane image = screenPlane<std::uint8_t>(640, 480, {}, 2.5);
    calcThread t;
    attach(t, image, ChannelType_UInt8);
    ChromaKeyParams p1 = greenKey();
    request(t, p1);
    runOnce(t);
    ChromaKeyParams p2 = p1;
    p2.Threshold = 15;
    p2.SmartBlur = 3;
    request(t, p2);
    t.start();
    for (;;) {
        calcThread::ParamsLock lock(t);
        if (t.finished == calcThread::unfinishedParams() || t.isFinished())
            break;
        lock.unlock();
        std::this_thread::yield();
    }
    t.progress.cancel = true;
    ASSERT_TRUE(ended(t));
    EXPECT_FALSE(t.resultReady.load());
    ChromaKeyParams p3 = p1;
    p3.Decontame = 30;
    request(t, p3);
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    EXPECT_EQ(valuesOf<std::uint8_t>(t.alphaChannel), reference(image, p1));
}

TEST(ChromaThread, EmptyImageReturnsAtOnce)
{
    calcThread t;
    t.attachState = 1;
    request(t, greenKey());
    runOnce(t);
    EXPECT_FALSE(t.resultReady.load());
    EXPECT_EQ(t.attachState.load(), 1);
}

} // namespace
