// The composite keeps a CMYK document's inks: a layer composited alone at
// full opacity under Normal gives its own samples back, in every sample type,
// whether its plane carries the document's profile or none of its own (as
// the file readers build layers), and so do Gray, RGB and Lab layers.

#include "document/scene/SceneGraph.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/combine/LayerCombiner.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using Ilvex::Document::Detail::cSceneGraph;
using DataStorage::ChannelType;
using DataStorage::PixelPlane;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_scenegraphinks_test"));

constexpr ISize kSize(70, 66);

// A copy of the working profile of the space: the same colours in another
// profile object, as a file's embedded profile is.
CMM::cProfile::ptr_t EmbeddedCopy(int colorSpace)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    const CMM::cProfile::ptr_t working = registry ? registry->WorkingProfile(colorSpace) : CMM::cProfile::ptr_t();
    if (!working)
        return {};
    const QByteArray bytes = working->ToByteArray();
    CMM::cProfile::ptr_t copy(new CMM::cProfile);
    copy->LoadFromMemory(bytes.constData(), unsigned(bytes.size()));
    return copy;
}

// Sample (x, y) of channel k as a fraction: every ink level, heavy total ink
// included (the four channels near full at the bottom right).
double Sample(int x, int y, int k)
{
    const int v = (x * 37 + y * 11 + k * 71 + (x * y) % 13) % 256;
    return (x > 50 && y > 50) ? 0.9 + 0.02 * k : v / 255.0;
}

PixelPlane::ptr_t Pixels(std::uint32_t colours, ChannelType type, const CMM::cProfile::ptr_t& profile)
{
    PixelPlane::ptr_t plane(new PixelPlane(colours | channelBit(ChannelId_Alpha), type, kSize));
    if (profile)
        plane->setProfile(profile);
    const int es = DataStorage::elementSizeOf(type);
    std::vector<std::uint8_t> row(std::size_t(kSize.width) * es);
    int k = 0;
    for (int id = 1; id <= 17; ++id) {
        if (!(plane->channelMask() & channelBit(ChannelId(id))))
            continue;
        const bool alpha = id == ChannelId_Alpha;
        for (int y = 0; y < kSize.height; ++y) {
            for (int x = 0; x < kSize.width; ++x) {
                const double v = alpha ? 1.0 : Sample(x, y, k);
                if (type == DataStorage::ChannelType_UInt16)
                    reinterpret_cast<std::uint16_t*>(row.data())[x] = std::uint16_t(v * 65535.0 + 0.5);
                else if (type == DataStorage::ChannelType_Float)
                    reinterpret_cast<float*>(row.data())[x] = float(v);
                else
                    row[std::size_t(x)] = std::uint8_t(v * 255.0 + 0.5);
            }
            DataStorage::setData(*plane->channelForWrite(ChannelId(id)), IRect(0, y, kSize.width, y + 1), row.data(),
                                 unsigned(row.size()));
        }
        ++k;
    }
    return plane;
}

DocumentData::ptr_t OneLayer(std::uint32_t colours, ChannelType type, const CMM::cProfile::ptr_t& profile,
                             const PixelPlane::ptr_t& pixels)
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(colours | channelBit(ChannelId_Alpha));
    document->SetChannelType(type);
    document->SetSize(kSize);
    document->SetProfile(profile);
    auto* raster = new RasterLayer;
    Layer::ptr_t layer(raster);
    raster->SetName(QStringLiteral("inks"));
    raster->SetBlendChannels(document->channelSet);
    raster->SetPixels(pixels);
    raster->SetCombiner(Scriptable::ptr<LayerCombiner>(new LayerCombiner));
    raster->SetVisible(true);
    document->AddLayer(layer, 0, 0, 0);
    return document;
}

// The level-0 composite's samples of one channel.
std::vector<std::uint8_t> Composite(const DocumentData::ptr_t& document, ChannelId id)
{
    cSceneGraph graph(QThread::NormalPriority, false);
    graph.SyncDocument(document, 0, {}, 1);
    graph.Validate(2);
    DataStorage::DataPyramid& shown = graph.GetCompositePyramid();
    std::vector<std::uint8_t> out;
    if (graph.IsValidated() && shown.levelCount() > 0) {
        const PixelPlane plane(shown.level(0));
        if (const DataStorage::DataChannel* channel = plane.channel(id)) {
            out.resize(std::size_t(kSize.width) * kSize.height * channel->elementSize());
            DataStorage::getData(*channel, IRect(0, 0, kSize.width, kSize.height), out.data(),
                                 unsigned(kSize.width * channel->elementSize()));
        }
    }
    graph.StopThread();
    return out;
}

std::vector<std::uint8_t> Samples(const PixelPlane& plane, ChannelId id)
{
    const DataStorage::DataChannel* channel = plane.channel(id);
    std::vector<std::uint8_t> out(std::size_t(kSize.width) * kSize.height * channel->elementSize());
    DataStorage::getData(*channel, IRect(0, 0, kSize.width, kSize.height), out.data(),
                         unsigned(kSize.width * channel->elementSize()));
    return out;
}

} // namespace

TEST(SceneGraphInks, AnOpaqueNormalLayerCompositesToItsOwnSamples)
{
    struct Space {
        int colorSpace;
        std::uint32_t colours;
    };
    // CMYK first: the inks of a print job; then the other spaces, whose
    // composite of such a layer is its samples as well.
    for (const Space space : {Space{ColorSpace_CMYK, 0x1e0u}, Space{1, 0x2u}, Space{2, 0x1cu}, Space{4, 0xe00u}}) {
        const CMM::cProfile::ptr_t embedded = EmbeddedCopy(space.colorSpace);
        ASSERT_TRUE(embedded) << space.colorSpace;
        for (const ChannelType type :
             {DataStorage::ChannelType_UInt8, DataStorage::ChannelType_UInt16, DataStorage::ChannelType_Float}) {
            // The layer's plane with no profile of its own (the readers'
            // way) and with the document's.
            for (const bool own : {false, true}) {
                SCOPED_TRACE(testing::Message() << "space " << space.colorSpace << " type " << int(type)
                                                << (own ? " document profile" : " no profile"));
                const PixelPlane::ptr_t pixels = Pixels(space.colours, type, own ? embedded : CMM::cProfile::ptr_t());
                const DocumentData::ptr_t document = OneLayer(space.colours, type, embedded, pixels);
                for (int id = ChannelId_Gray; id <= ChannelId_B; ++id) {
                    if (!(space.colours & channelBit(ChannelId(id))))
                        continue;
                    const std::vector<std::uint8_t> shown = Composite(document, ChannelId(id));
                    ASSERT_FALSE(shown.empty()) << id;
                    EXPECT_TRUE(shown == Samples(*pixels, ChannelId(id))) << "channel " << id;
                }
            }
        }
    }
}
