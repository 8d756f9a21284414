// The composite of a document opened in a workspace, read back pixel by pixel
// against the values the layers were filled with: what the layers hold must
// reach the composite pyramid that the image window, the eyedropper and the
// thumbnails read. The layers are built the way an opened image's layer is
// (blend channels of the document, with the mask bit when a mask is attached,
// and a default combiner).

#include "document/workspace/WorkSpace.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "dataview/window/ImageWindow.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::ChannelType;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("doc_workspacecomposite_test"));

// Not a multiple of the 64-pixel tile in either direction.
constexpr int W = 150;
constexpr int H = 90;
constexpr std::uint32_t kRGBA = 0x201c;

// 8-bit colours of the two layers; the top layer's differ from the bottom's
// everywhere. Alpha is opaque.
int bottomValue(int c, int x, int y)
{
    switch (c) {
    case 0: return (x * 5 + y * 3) & 0xff;
    case 1: return (x * 11 + 7) & 0xff;
    default: return (200 + y * 2) & 0xff;
    }
}

int topValue(int c, int x, int y)
{
    return 255 - bottomValue(c, x, y) / 2;
}

// The layer mask: kept on the left, hidden at the top right, half below it.
int maskValue(int x, int y)
{
    if (x < 70)
        return 255;
    return y < 40 ? 0 : 128;
}

// The planes are written and read through 16-bit buffers: 8-bit samples
// convert to and from them exactly (times 257).
constexpr int kScale = 257;
constexpr auto kBuffer = DataStorage::ChannelType_UInt16;

// One unit of the document's sample type in the buffer.
int unitOf(ChannelType type)
{
    return type == DataStorage::ChannelType_UInt8 ? kScale : 1;
}

// An opaque RGBA plane of the document's type filled from an 8-bit formula.
template <typename Value>
PixelPlane::ptr_t layerPixels(ChannelType type, Value value)
{
    std::vector<std::uint16_t> px(std::size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint16_t* p = &px[(std::size_t(y) * W + std::size_t(x)) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint16_t(value(c, x, y) * kScale);
            p[3] = std::uint16_t(255 * kScale);
        }
    PixelPlane::ptr_t plane(new PixelPlane(kRGBA, type, ISize(W, H)));
    DataStorage::tSetData(*plane, plane->rect(), px.data(), unsigned(W * 4 * sizeof(std::uint16_t)),
                          PixelFormat(kRGBA, kBuffer));
    return plane;
}

Layer::ptr_t rasterLayer(const DocumentData& doc, int id, const PixelPlane::ptr_t& pixels, bool masked)
{
    Scriptable::ptr<RasterLayer> layer(new RasterLayer);
    layer->id = id;
    layer->name = QStringLiteral("Layer %1").arg(id);
    layer->SetPixels(pixels);
    layer->SetBlendChannels(doc.channelSet);
    layer->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner));
    if (masked) {
        std::vector<std::uint8_t> m(std::size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                m[std::size_t(y) * W + std::size_t(x)] = std::uint8_t(maskValue(x, y));
        Layer::ChannelPtr mask(new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
        DataStorage::setData(*mask, IRect(0, 0, W, H), m.data(), unsigned(W));
        layer->SetMask(mask);
        layer->SetBlendChannels(layer->blendChannels | Layer::Blend_Mask);
    }
    return Layer::ptr_t(layer.get());
}

struct Case {
    const char* name;
    ChannelType type;
    bool twoLayers; // an opaque layer below the (masked) top layer
    bool masked;    // the top layer has the layer mask
    bool window;    // an image window is attached before the composite is read
};

class WorkSpaceComposite : public ::testing::TestWithParam<Case> {};

TEST_P(WorkSpaceComposite, ShowsTheLayersPixels)
{
    const Case& c = GetParam();
    DocumentData::ptr_t doc(new DocumentData);
    doc->size = ISize(W, H);
    doc->channelType = c.type;
    doc->metadata = MetaData::ptr_t(new MetaData);
    // The root's children are stored top first.
    doc->root->children.push_back(rasterLayer(*doc, 2, layerPixels(c.type, topValue), c.masked));
    if (c.twoLayers)
        doc->root->children.push_back(rasterLayer(*doc, 1, layerPixels(c.type, bottomValue), false));

    WorkSpace ws(QThread::NormalPriority, false);
    std::unique_ptr<DataView::ImageWindow> window;
    if (c.window) {
        window = std::make_unique<DataView::ImageWindow>();
        ws.SetImageWindow(window.get());
    }
    DocumentList list;
    list.items.push_back({doc, QString()});
    ws.Open(list, QString(), false);

    const DataStorage::DataPyramid& composite = ws.GetCompositePyramid(2);
    ASSERT_EQ(composite.baseLevel(), 0);
    ASSERT_EQ(composite.size(), ISize(W, H));
    ASSERT_EQ(composite.channelSet() & kRGBA, kRGBA);
    ASSERT_EQ(composite.channelType(), c.type);
    std::vector<std::uint16_t> got(std::size_t(W) * H * 4);
    composite.getData(IRect(0, 0, W, H), got.data(), unsigned(W * 4 * sizeof(std::uint16_t)),
                      PixelFormat(kRGBA, kBuffer));

    const int unit = unitOf(c.type);
    int wrong = 0;
    for (int y = 0; y < H && wrong < 5; ++y)
        for (int x = 0; x < W && wrong < 5; ++x) {
            const std::uint16_t* p = &got[(std::size_t(y) * W + std::size_t(x)) * 4];
            const int m = c.masked ? maskValue(x, y) : 255;
            // Over an opaque layer the alpha stays opaque; over nothing it is
            // the top layer's, scaled by its mask.
            const int alpha = (c.twoLayers ? 255 : m) * kScale;
            bool ok = p[3] == alpha;
            for (int ch = 0; ch < 3 && alpha > 0; ++ch) {
                const int top = topValue(ch, x, y) * kScale;
                if (!c.twoLayers || m == 255) {
                    ok = ok && p[ch] == top;
                } else {
                    // The mask's share of the top layer over the bottom one,
                    // to the rounding of one unit.
                    const double bottom = bottomValue(ch, x, y) * kScale;
                    const double mixed = bottom + (top - bottom) * (m / 255.0);
                    ok = ok && std::abs(p[ch] - mixed) <= unit;
                }
            }
            if (!ok) {
                ++wrong;
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << p[0] << " " << p[1] << " " << p[2] << " "
                              << p[3] << ", expected alpha " << alpha << " over mask " << m;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Layers, WorkSpaceComposite,
    ::testing::Values(Case{"OneLayer8", DataStorage::ChannelType_UInt8, false, false, false},
                      Case{"OneLayer16", DataStorage::ChannelType_UInt16, false, false, false},
                      Case{"MaskedLayer8", DataStorage::ChannelType_UInt8, false, true, false},
                      Case{"MaskedLayer16", DataStorage::ChannelType_UInt16, false, true, false},
                      Case{"MaskedOverOpaque8", DataStorage::ChannelType_UInt8, true, true, false},
                      Case{"MaskedOverOpaque16", DataStorage::ChannelType_UInt16, true, true, false},
                      Case{"OneLayer8Window", DataStorage::ChannelType_UInt8, false, false, true},
                      Case{"MaskedOverOpaque8Window", DataStorage::ChannelType_UInt8, true, true, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
