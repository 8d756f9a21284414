// The viewport's data sources and scheme as the image window sees them:
// ordering by kind, one shown base image, the image size of the shown base,
// and scheme changes reaching the window's signal unless blocked.

#include "dataview/window/ImageWindow.h"
#include "dataview/window/Navigator.h"

#include "gpu/FastViewport.h"
#include "gpu/items/DrawItem.h"

#include "datastorage/pyramid/DataPyramid.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Ilvex;

namespace {

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QApplication>("dataview_viewsources_test"));

TEST(ViewSources, KindsOrderAndOneShownBaseImage)
{
    DataView::ImageWindow window;
    GPU::FastViewport& vp = *window.GetViewport();
    DataStorage::DataPyramid a(0x201c, DataStorage::ChannelType_UInt8, ISize(20, 10));
    DataStorage::DataPyramid b(0x201c, DataStorage::ChannelType_UInt8, ISize(7, 9));
    DataStorage::DataPyramid sel(DataStorage::ChannelType_UInt8, ISize(20, 10));
    vp.ConnectSource(&sel, DPoint(0, 0), 8, 1, nullptr, 1.0f);
    vp.ConnectSource(&a, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    vp.ConnectSource(&b, DPoint(0, 0), 0, 1, nullptr, 0.5f); // a second base image: hidden
    vp.ConnectSource(&a, DPoint(0, 0), 3, 1, nullptr, 1.0f); // twice: refused
    const auto sourceAt = [&vp](size_t i) { return vp.GetSourceItems()[i]->GetSource(); };
    ASSERT_EQ(vp.GetSourceItems().size(), 3u);
    EXPECT_EQ(sourceAt(0), &a);
    EXPECT_EQ(sourceAt(1), &b);
    EXPECT_EQ(sourceAt(2), &sel);
    EXPECT_FALSE(vp.IsSourceVisible(&b));
    EXPECT_EQ(vp.GetImageSize(), ISize(20, 10));

    vp.SetSourceVisible(&b, true, false);
    EXPECT_FALSE(vp.IsSourceVisible(&a));
    EXPECT_EQ(vp.GetImageSize(), ISize(7, 9));

    // A new kind moves the item into its new class group.
    vp.SetSourceLayer(&sel, -1, false);
    EXPECT_EQ(sourceAt(0), &sel);
    vp.SetSourceChannelMask(&b, 0x1c, false);
    EXPECT_EQ(vp.FindSourceItem(&b)->GetChannelMask(), 0x1c);

    // Disconnecting the shown base image shows the other one.
    vp.DisconnectSource(&b);
    vp.DisconnectSource(&b); // not connected: only logged
    EXPECT_EQ(vp.GetSourceItems().size(), 2u);
    EXPECT_EQ(vp.GetImageSize(), ISize(20, 10));
    vp.DisconnectAll();
}

TEST(ViewSources, SchemeChangesReachTheWindowUnlessBlocked)
{
    DataView::ImageWindow window;
    GPU::FastViewport& vp = *window.GetViewport();
    QSignalSpy spy(&window, &DataView::ImageWindow::EffectSchemeChanged);
    vp.SetCheckerScheme({QColor(1, 2, 3), QColor(4, 5, 6), 12});
    vp.SetCheckerScheme({QColor(1, 2, 3), QColor(4, 5, 6), 12}); // unchanged
    vp.SetOverlayColor(QColor(9, 9, 9));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), GPU::FastViewport::Effect_Checker);
    EXPECT_EQ(spy.at(1).at(0).toInt(), GPU::FastViewport::Effect_OverlayColor);
    {
        const QSignalBlocker block(&vp);
        vp.SetOverlayColor(QColor(0, 0, 0));
    }
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(vp.GetOverlayColor(), QColor(0, 0, 0));
}

TEST(ViewSources, ViewTransformMatchesImageToViewport)
{
    DataView::ImageWindow window;
    GPU::FastViewport& vp = *window.GetViewport();
    vp.SetGeometry(IRect(0, 0, 100, 80));
    vp.SetBaseSize(ISize(400, 300));
    vp.ApplyZoom(DPoint(200, 150), DPoint(2.0, 2.0), true);
    const QTransform t = vp.GetViewTransform(nullptr);
    for (const DPoint p : {DPoint(0, 0), DPoint(200, 150), DPoint(13.5, 7.25)}) {
        const QPointF q = t.map(QPointF(p.x, p.y));
        const DPoint e = vp.ImageToViewport(p);
        EXPECT_DOUBLE_EQ(q.x(), e.x);
        EXPECT_DOUBLE_EQ(q.y(), e.y);
    }
}

} // namespace
