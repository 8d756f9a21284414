// The Exposure panel's sample plane while the scene graph re-renders: the
// panel's copy of the image below shares tiles with the renderer's planes,
// so another thread reads a copy of it while the GUI thread edits (each edit
// re-renders on the work thread) and the layer below is repainted. The copy
// keeps the pixels it was taken with; a fetch repeated after the re-render
// holds the new image below (ThreadSanitizer checks this build).

#include "PanelHost.h"

#include "document/adjust/kinds/Exposure.h"
#include "document/adjust/panels/ExposurePanel.h"
#include "document/adjust/widgets/CustomSlider.h"

#include "dataview/tools/EyeDropperTool.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "style/StyleTestApp.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace PanelTest;
using DataStorage::PixelPlane;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("doc_exposurepanelrace_test"));

const std::uint32_t RGB = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
const ISize Size(160, 96); // several tiles

void Paint(PixelPlane& plane, int seed)
{
    std::vector<std::uint8_t> v(std::size_t(Size.width * Size.height));
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < Size.height; ++y)
            for (int x = 0; x < Size.width; ++x)
                v[std::size_t(y * Size.width + x)] = std::uint8_t((x * 3 + y * 5 + c * 70 + seed) % 256);
        DataStorage::setData(*plane.channelForWrite(ChannelId(ChannelId_Red + c)), IRect(0, 0, Size.width, Size.height),
                             v.data(), unsigned(Size.width));
    }
}

std::vector<std::uint8_t> Red(const PixelPlane& plane)
{
    std::vector<std::uint8_t> v(std::size_t(Size.width * Size.height));
    DataStorage::getData(*plane.channel(ChannelId_Red), IRect(0, 0, Size.width, Size.height), v.data(),
                         unsigned(Size.width));
    return v;
}

// A panel of the host's layer besides the host's own.
ExposureUI* OpenPanel(PanelHost& h)
{
    UIContext context;
    const auto* layer = static_cast<const AdjustLayer*>(h.ws.GetDocument()->FindLayer(AdjustId).get());
    context.object = layer;
    return qobject_cast<ExposureUI*>(const_cast<AdjustLayer*>(layer)->CreateUI(context));
}

} // namespace

TEST(ExposurePanelRace, SamplePlaneAcrossReRenders)
{
    PanelHost h(PanelDocument(Adjustment::ptr_t(new Adjustment_Exposure), RGB, DataStorage::ChannelType_UInt8, Size,
                              [](PixelPlane& p) { Paint(p, 0); }));
    auto* panel = static_cast<ExposureUI*>(h.panel);
    ASSERT_NE(panel, nullptr);
    h.Start();
    QCoreApplication::sendPostedEvents();
    const PixelPlane* sample = panel->GetEyeDropperTool()->GetSamplePlane();
    ASSERT_NE(sample, nullptr);
    const std::vector<std::uint8_t> first = Red(*sample);

    // Another thread reads a copy of the sample (tiles shared) over and over.
    const PixelPlane shared = *sample;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<bool> intact{true};
    std::thread reader([&] {
        while (!stop.load()) {
            if (Red(shared) != first)
                intact.store(false);
            reads.fetch_add(1);
        }
    });

    auto* exposure = panel->findChild<CustomSlider*>(QStringLiteral("vExposure"));
    for (int i = 0; i < 40; ++i) {
        exposure->spinBox()->setValue(-3.0 + 0.15 * i);
        if (i % 8 == 0)
            (void)h.Composite(); // brought up to date on the work thread
        QCoreApplication::processEvents();
        ASSERT_EQ(Red(*sample), first) << "the panel's copy keeps its pixels";
    }
    h.Accept(false);

    // The layer below repainted and rendered.
    h.ws.BeginTransaction(QStringLiteral("Repaint"), QString(), 0);
    {
        DocumentData::ptr_t& doc = h.ws.GetDocumentForWrite();
        RasterLayer* raster = h.ws.GetRasterLayerForWrite(doc, RasterId, 0);
        ASSERT_NE(raster, nullptr);
        auto* pixels = new PixelPlane(*raster->GetPixels());
        Paint(*pixels, 99);
        raster->SetPixels(RasterLayer::PlanePtr(pixels));
        h.ws.InvalidateLayer(RasterId, doc->channelSet, true);
    }
    h.ws.CommitTransaction();
    (void)h.Composite();
    EXPECT_EQ(Red(*sample), first) << "the old copy still holds the old image";

    // A fetch repeated after the re-render: a panel opened now samples the
    // new image below.
    std::unique_ptr<ExposureUI> again(OpenPanel(h));
    ASSERT_NE(again, nullptr);
    again->start(&h.ws);
    EXPECT_EQ(again->GetEyeDropperTool()->GetSamplePlane(), nullptr) << "nothing before the delivery";
    QCoreApplication::sendPostedEvents();
    const PixelPlane* fresh = again->GetEyeDropperTool()->GetSamplePlane();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Red(*fresh), Red(h.ws.GetEditedLayerInput(2)));
    EXPECT_NE(Red(*fresh), first);
    for (int i = 0; i < 10; ++i) {
        again->findChild<CustomSlider*>(QStringLiteral("vExposure"))->spinBox()->setValue(1.0 + 0.1 * i);
        (void)h.Composite();
    }
    EXPECT_EQ(Red(*fresh), Red(h.ws.GetEditedLayerInput(2))) << "editing the layer above leaves the copy";
    again->accept(false);

    while (reads.load() < 3)
        std::this_thread::yield();
    stop.store(true);
    reader.join();
    EXPECT_TRUE(intact.load());
}
