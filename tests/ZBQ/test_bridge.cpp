// The host-document bridge without a host: band geometry, channel codes and
// layouts, the selection bounding box, the answers that need no host traffic
// (opaque alpha, locked alpha, channels without a host code) and the document
// profile of each run. Transfers over a real link are tested end to end in
// tests/e2e.

#include "ZBQ/ZBQBridge.h"
#include "ZBQ/ZBQDataPad.h"
#include "ZBQ/ZBQRequests.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/math/ColorMath.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/tables/ToneCurve.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <unistd.h>

using namespace Ilvex;
using namespace Ilvex::ZBQ;
using DataStorage::DataChannel;

namespace {

// Everything the registry reads or writes stays in a private folder, set up
// before main.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-zbq-bridge",
    .logRules = "*=fatal",
    .ownerOnly = TestSupport::OwnerOnly::None,
    .unset = {"DISPLAY"},
});

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QGuiApplication>("zbq_bridge_test"));

// A request of the current run, as the process entry would copy it.
void setRequest(int width, int height, uint8_t colorMode, uint8_t sampleSize, bool alpha = false,
                bool selection = false, bool alphaLocked = false)
{
    RunRequest r{};
    r.width = width;
    r.height = height;
    r.colorMode = colorMode;
    r.sampleSize = sampleSize;
    r.hasAlpha = alpha;
    r.hasSelection = selection;
    r.alphaLocked = alphaLocked;
    currentRunRequest = r;
}

class Bridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostBroker = nullptr; // nothing here may reach a host
        clearRunHostData();
    }
    void TearDown() override
    {
        clearRunHostData();
        currentRunRequest = RunRequest{};
    }
};

TEST(BridgeBands, HeightsFollowTheDataArea)
{
    struct Case { int width, sampleSize, height, band; };
    const Case cases[] = {
        {10000, 1, 10000, 6720},     // 6,711 rows fit, raised to a multiple of 64
        {10000, 1, 5000, 5000},      // never more than the rectangle
        {4194304, 4, 1000, 64},      // 16 MiB rows: at least 64 rows, exactly 1 GiB
        {4194304, 4, 10, 10},
        {16384, 4, 5000, 1024},      // 1,024 rows fit exactly
        {1, 1, 2000000000, 67111936}, // the whole data area of one-byte rows
    };
    for (const Case& c : cases)
        EXPECT_EQ(bandHeight(c.width, c.sampleSize, c.height), c.band) << c.width << " x " << c.sampleSize;
    EXPECT_EQ(uint64_t(bandHeight(4194304, 4, 1000)) * 4194304 * 4, ZBQDataPad::MaxDataStreamSize);
}

TEST(BridgeCodes, EveryHostChannelMapsBothWays)
{
    struct Case { ChannelId id; uint8_t code; };
    const Case cases[] = {
        {ChannelId_Gray, 10}, {ChannelId_Red, 4},    {ChannelId_Green, 5},  {ChannelId_Blue, 6},
        {ChannelId_Cyan, 11}, {ChannelId_Magenta, 12}, {ChannelId_Yellow, 13}, {ChannelId_Black, 14},
        {ChannelId_L, 7},     {ChannelId_A, 8},       {ChannelId_B, 9},      {ChannelId_Alpha, 1},
        {ChannelId_Mask, 2},  {ChannelId_Selection, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(channel_ds2zbq(c.id), c.code) << int(c.id);
        EXPECT_EQ(channel_zbq2ds(c.code), c.id) << int(c.code);
    }
    EXPECT_EQ(channel_ds2zbq(ChannelId_Indexed), 0);
    EXPECT_EQ(channel_ds2zbq(ChannelId_Extra), 0);
    EXPECT_EQ(channel_zbq2ds(0), ChannelId_None);
    EXPECT_EQ(channel_zbq2ds(15), ChannelId_None);
}

TEST_F(Bridge, LayoutFollowsModeSampleSizeAndAlpha)
{
    struct Case { uint8_t mode, size; bool hostAlpha, withAlpha; uint32_t mask; DataStorage::ChannelType type; };
    const Case cases[] = {
        {1, 1, false, false, 0x1C, DataStorage::ChannelType_UInt8},
        {1, 2, true, false, 0x201C, DataStorage::ChannelType_UInt16},
        {3, 4, false, true, 0x2002, DataStorage::ChannelType_Float},
        {2, 2, false, false, 0xE00, DataStorage::ChannelType_UInt16},
        {4, 1, false, true, 0x21E0, DataStorage::ChannelType_UInt8},
        {9, 1, false, false, 0x0, DataStorage::ChannelType_UInt8},
    };
    for (const Case& c : cases) {
        setRequest(10, 10, c.mode, c.size, c.hostAlpha);
        DataStorage::PixelFormat layout;
        dsChannelType(layout, c.withAlpha);
        EXPECT_EQ(layout.channelMask(), c.mask) << int(c.mode);
        if (layout.count()) {
            EXPECT_EQ(layout.commonType(), c.type) << int(c.mode);
        }
    }
    setRequest(10, 10, 1, 3);
    DataStorage::PixelFormat bad;
    dsChannelType(bad, false);
    EXPECT_EQ(bad.commonType(), 0); // an unknown sample size gives no usable layout
}

TEST_F(Bridge, AlphaOfAHostWithoutAlphaIsOpaqueWithoutTraffic)
{
    const double full[] = {255.0, 65535.0, 1.0};
    const uint8_t sizes[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        setRequest(300, 200, 1, sizes[i]);
        DataChannel out(ISize(5, 5), DataStorage::ChannelType_UInt8);
        // The rectangle reaches outside the image: the channel has the clipped size.
        ASSERT_TRUE(getChannel(out, ChannelId_Alpha, IRect(250, -10, 400, 100))) << i;
        EXPECT_EQ(out.size(), ISize(50, 100));
        EXPECT_EQ(DataStorage::elementSizeOf(out.type()), sizes[i]);
        unsigned char value[4] = {};
        ASSERT_TRUE(out.isUniform(value));
        double v = 0;
        if (sizes[i] == 1) v = value[0];
        else if (sizes[i] == 2) { uint16_t s; std::memcpy(&s, value, 2); v = s; }
        else { float f; std::memcpy(&f, value, 4); v = f; }
        EXPECT_EQ(v, full[i]);
    }
}

TEST_F(Bridge, RequestsThatCannotBeServedFailWithoutTraffic)
{
    setRequest(100, 100, 1, 1, true, false, true);
    DataChannel out(ISize(3, 3), DataStorage::ChannelType_UInt8);
    // Without a host code there is nothing to ask for (code 0 names no channel).
    EXPECT_FALSE(getChannel(out, ChannelId_Indexed, IRect(0, 0, 10, 10)));
    EXPECT_FALSE(putChannel(out, ChannelId_Extra, IRect(0, 0, 3, 3)));
    EXPECT_EQ(out.size(), ISize(3, 3));
    // Empty after clipping.
    EXPECT_FALSE(getChannel(out, ChannelId_Red, IRect(100, 0, 120, 10)));
    EXPECT_FALSE(getChannel(out, ChannelId_Red, IRect(5, 5, 5, 9)));
    EXPECT_FALSE(putChannel(out, ChannelId_Red, IRect(-20, -20, -1, -1)));
    // Locked alpha: accepted and dropped.
    EXPECT_TRUE(putChannel(out, ChannelId_Alpha, IRect(0, 0, 3, 3)));
    EXPECT_TRUE(putChannel(out, ChannelId_Mask, IRect(0, 0, 3, 3)));
    // No link: a channel the host has fails instead of crashing.
    EXPECT_FALSE(getChannel(out, ChannelId_Red, IRect(0, 0, 3, 3)));
    // No selection.
    IRect box;
    EXPECT_FALSE(getMask(out, IRect(0, 0, 100, 100), box, false));
    // An unknown sample size.
    setRequest(100, 100, 1, 3);
    EXPECT_FALSE(getChannel(out, ChannelId_Red, IRect(0, 0, 3, 3)));
    EXPECT_THROW(putChannel(out, ChannelId_Red, IRect(0, 0, 3, 3)), std::runtime_error);
}

TEST(BridgeBoundBox, FindsNonZeroSamplesAroundTheStartBox)
{
    DataChannel c(ISize(300, 300), DataStorage::ChannelType_UInt8);
    const IRect whole(0, 0, 300, 300);
    const IRect none(300, 300, 0, 0);
    EXPECT_TRUE(boundBox(c, whole, none).isEmpty());

    const uint8_t one = 1;
    DataStorage::setData(c, IRect(100, 200, 101, 201), &one, 1);
    EXPECT_EQ(boundBox(c, whole, none), IRect(100, 200, 101, 201));
    // The start box is always part of the result.
    EXPECT_EQ(boundBox(c, whole, IRect(10, 10, 20, 20)), IRect(10, 10, 101, 201));
    // Samples outside the area do not count.
    EXPECT_EQ(boundBox(c, IRect(0, 0, 300, 150), none), none);

    // A uniform non-zero tile at the edge grows the box only inside the
    // channel, not by its whole 64 x 64 square.
    DataChannel edge(ISize(100, 100), DataStorage::ChannelType_UInt8);
    const uint8_t seven = 7;
    DataStorage::fillRect(edge, IRect(64, 64, 100, 100), &seven);
    EXPECT_EQ(boundBox(edge, IRect(0, 0, 100, 100), IRect(100, 100, 0, 0)), IRect(64, 64, 100, 100));
}

TEST(BridgeBoundBox, TypesAndNaN)
{
    DataChannel f(ISize(130, 70), DataStorage::ChannelType_Float);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float negZero = -0.0f;
    DataStorage::setData(f, IRect(129, 69, 130, 70), &nan, 4);
    DataStorage::setData(f, IRect(3, 4, 4, 5), &negZero, 4); // equal to 0.0: not selected
    EXPECT_EQ(boundBox(f, IRect(0, 0, 130, 70), IRect(130, 70, 0, 0)), IRect(129, 69, 130, 70));

    DataChannel s(ISize(70, 70), DataStorage::ChannelType_UInt16);
    const uint16_t v = 1;
    DataStorage::setData(s, IRect(0, 65, 1, 66), &v, 2);
    EXPECT_EQ(boundBox(s, IRect(0, 0, 70, 70), IRect(70, 70, 0, 0)), IRect(0, 65, 1, 66));

    DataChannel d(ISize(8, 8), DataStorage::ChannelType_Double);
    EXPECT_THROW(boundBox(d, IRect(0, 0, 8, 8), IRect(8, 8, 0, 0)), std::runtime_error);
}

CMM::cProfile::ptr_t grayProfile(const QString& description)
{
    CMM::sCIExyY d50 = CMM::XYZToxyY(CMM::D50XYZ);
    const float gamma = 1.5f;
    const CMM::sToneCurve curve(256, 1, &gamma);
    CMM::cProfile::ptr_t p = CMM::CreateGrayProfile(&d50, &curve);
    p->SetTag(CMM::SigOf("desc"), description);
    return p;
}

TEST_F(Bridge, DocumentProfileIsComputedForEachRun)
{
    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    ASSERT_NE(registry, nullptr);
    const auto workingGray = registry->WorkingProfile(ColorSpace_Gray);
    const auto workingLab = registry->WorkingProfile(ColorSpace_LAB);
    ASSERT_TRUE(workingGray && workingLab);

    // RGB without profile bytes: null (the working RGB profile).
    setRequest(10, 10, 1, 1);
    setRunHostData(nullptr, 0, nullptr, 0);
    EXPECT_FALSE(DocumentProfile());

    // A gray document with its own profile keeps it, for the whole run.
    const QByteArray own = grayProfile(QStringLiteral("Scanner gray"))->ToByteArray();
    setRequest(10, 10, 3, 2);
    setRunHostData(nullptr, 0, own.constData(), size_t(own.size()));
    const auto first = DocumentProfile();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->FindText(CMM::SigOf("desc")), QStringLiteral("Scanner gray"));
    EXPECT_EQ(DocumentProfile().get(), first.get());

    // The next run is a Lab document without bytes: its own profile, not the
    // gray one of the run before.
    setRequest(10, 10, 2, 2);
    setRunHostData(nullptr, 0, nullptr, 0);
    EXPECT_EQ(DocumentProfile().get(), workingLab.get());

    // The host's virtual gray profile stands for the working gray profile.
    const QByteArray virt = grayProfile(QStringLiteral("Gray D50 virtual profile"))->ToByteArray();
    setRequest(10, 10, 3, 1);
    setRunHostData(nullptr, 0, virt.constData(), size_t(virt.size()));
    EXPECT_EQ(DocumentProfile().get(), workingGray.get());

    // Bytes of another colour space, or no profile at all, fall back too.
    setRequest(10, 10, 2, 1);
    setRunHostData(nullptr, 0, own.constData(), size_t(own.size()));
    EXPECT_EQ(DocumentProfile().get(), workingLab.get());
    // Bytes that do not read are said in one line naming the fault.
    const char junk[] = "not a profile";
    setRequest(10, 10, 3, 1);
    setRunHostData(nullptr, 0, junk, sizeof junk);
    TestSupport::MessageCapture capture({.type = QtCriticalMsg, .forwardOthers = false});
    EXPECT_EQ(DocumentProfile().get(), workingGray.get());
    EXPECT_EQ(DocumentProfile().get(), workingGray.get());
    EXPECT_EQ(capture.texts(),
              QStringList{QStringLiteral("The host's document profile does not read (14 bytes, too short for a "
                                         "profile header); the working profile is used\n")});
}

TEST_F(Bridge, FileNameAndImageRect)
{
    setRequest(640, 480, 1, 1);
    const char name[] = "/photos/k\xC3\xA4" "fer.png";
    setRunHostData(name, sizeof name - 1, nullptr, 0);
    EXPECT_EQ(GetHostFileName(), QString::fromUtf8(name));
    EXPECT_EQ(GetHostImageRect(), IRect(0, 0, 640, 480));
    clearRunHostData();
    EXPECT_TRUE(GetHostFileName().isEmpty());
}

} // namespace
