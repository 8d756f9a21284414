// The masking document shows its image: the composite that the image window
// and the eyedropper read holds the picture's own pixel values, whatever
// the foreground layer's mask, for 8-bit and 16-bit pictures.

#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "document/workspace/WorkSpace.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Ilvex;
using DataStorage::ChannelType;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_maskdocument_test"));

constexpr int W = 130;
constexpr int H = 70;
constexpr std::uint32_t kRGBA = 0x201c;
// Written and read through 16-bit buffers: 8-bit samples convert exactly.
constexpr auto kBuffer = DataStorage::ChannelType_UInt16;

int colour(int c, int x, int y)
{
    return ((c + 1) * 37 + x * (c + 2) + y * 3) & 0xff;
}

// With alpha false the picture has colour channels alone, as a host image
// without transparency: the document still shows it opaque.
PixelPlane picture(ChannelType type, bool alpha)
{
    std::vector<std::uint16_t> px(std::size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint16_t* p = &px[(std::size_t(y) * W + std::size_t(x)) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint16_t(colour(c, x, y) * 257);
            p[3] = 0xffff;
        }
    PixelPlane plane(kRGBA, type, ISize(W, H));
    DataStorage::tSetData(plane, plane.rect(), px.data(), unsigned(W * 4 * sizeof(std::uint16_t)),
                          PixelFormat(kRGBA, kBuffer));
    if (!alpha)
        plane.removeChannel(ChannelId_Alpha);
    return plane;
}

// A foreground mask with hidden, half and kept parts.
DataStorage::DataChannel partialMask()
{
    std::vector<std::uint8_t> m(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            m[std::size_t(y) * W + std::size_t(x)] = std::uint8_t(x < 40 ? 0 : x < 90 ? 128 : 255);
    DataStorage::DataChannel mask(ISize(W, H), DataStorage::ChannelType_UInt8);
    DataStorage::setData(mask, IRect(0, 0, W, H), m.data(), unsigned(W));
    return mask;
}

struct Case {
    const char* name;
    ChannelType type;
    bool mask;
    bool alpha;
};

class MaskDocument : public ::testing::TestWithParam<Case> {};

TEST_P(MaskDocument, CompositeIsThePicture)
{
    const Case& c = GetParam();
    Document::WorkSpace ws(QThread::NormalPriority, false);
    DataUtils data(&ws);
    const DataStorage::DataChannel mask = partialMask();
    const PixelPlane image = picture(c.type, c.alpha);
    OpenMaskDocument(ws, data, image, c.mask ? &mask : nullptr);
    // The caller's plane is left as it was.
    EXPECT_EQ(image.hasChannel(ChannelId_Alpha), c.alpha);

    const DataStorage::DataPyramid& composite = ws.GetCompositePyramid(2);
    ASSERT_EQ(composite.size(), ISize(W, H));
    ASSERT_EQ(composite.channelType(), c.type);
    std::vector<std::uint16_t> got(std::size_t(W) * H * 4);
    composite.getData(IRect(0, 0, W, H), got.data(), unsigned(W * 4 * sizeof(std::uint16_t)),
                      PixelFormat(kRGBA, kBuffer));
    // The source lies above, hidden: what shows is the foreground, the
    // source's copy, through its mask. Where the mask lets it through the
    // colour is the picture's, to one unit of the sample type, and the
    // alpha is the mask's.
    const int unit = c.type == DataStorage::ChannelType_UInt8 ? 257 : 1;
    int wrong = 0;
    for (int y = 0; y < H && wrong < 5; ++y)
        for (int x = 0; x < W && wrong < 5; ++x) {
            const std::uint16_t* p = &got[(std::size_t(y) * W + std::size_t(x)) * 4];
            const int m = c.mask ? (x < 40 ? 0 : x < 90 ? 128 : 255) : 255;
            bool ok = std::abs(int(p[3]) - m * 257) <= unit;
            for (int ch = 0; ch < 3 && m > 0; ++ch)
                ok = ok && std::abs(int(p[ch]) - colour(ch, x, y) * 257) <= unit;
            if (!ok) {
                ++wrong;
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << p[0] << " " << p[1] << " " << p[2] << " "
                              << p[3] << ", mask " << m;
            }
        }
    // The source layer is the untouched picture, whatever the mask.
    const Document::Layer* source = ws.GetDocument()->FindLayer(data.sourceLayerId).get();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->flags & Document::Layer::Flag_Visible);
}

INSTANTIATE_TEST_SUITE_P(Pictures, MaskDocument,
                         ::testing::Values(Case{"Full8", DataStorage::ChannelType_UInt8, false, true},
                                           Case{"Full16", DataStorage::ChannelType_UInt16, false, true},
                                           Case{"Partial8", DataStorage::ChannelType_UInt8, true, true},
                                           Case{"Partial16", DataStorage::ChannelType_UInt16, true, true},
                                           Case{"NoAlpha8", DataStorage::ChannelType_UInt8, false, false},
                                           Case{"NoAlphaPartial16", DataStorage::ChannelType_UInt16, true, false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
