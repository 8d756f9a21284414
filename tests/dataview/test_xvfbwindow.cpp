// The image window drawn with the real driver on a private X server: in
// split mode 2 the picture continues across the divider, whose middle
// column shows the line colour; in tabbed mode a tab click shows the other
// viewport's image. Frames are read back from the GPU widget's context
// (grabbing the widget misses what GLX draws).

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/ImageWindowLayout.h"
#include "dataview/window/MultiViewport.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "datastorage/plane/PlaneImage.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/IlvexStyledPushBTab.h"

#include "XvfbWindowSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;

namespace {

class XvfbWindow : public XvfbSupport::XvfbWindowFixture {
protected:
    // An image whose every pixel tells where it is: red x, green y, blue the
    // given tag.
    DataStorage::DataPyramid* Pattern(int w, int h, int tag)
    {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, tag));
        DataStorage::PixelPlane plane;
        GPU::QImageToPixelPlane(plane, image);
        return Keep(std::make_unique<DataStorage::DataPyramid>(plane));
    }

    // Every pixel of the viewport's rectangle shows the pattern pixel its
    // scroll puts there (zoom 1); answers the number of pixels off.
    int OffInViewport(const GPU::FastViewport* vp, int tag, int skipRows = 0) const
    {
        const IRect r = vp->GetGeometry();
        const DPoint s = vp->GetScroll();
        int off = 0;
        for (int y = r.top + skipRows; y < r.bottom - skipRows; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const int ix = x - r.left + int(s.x), iy = y - r.top + int(s.y);
                if (!Near(Pixel(x, y), Rgb{ix % 256, iy % 256, tag}))
                    ++off;
            }
        return off;
    }
};

TEST_F(XvfbWindow, DividedViewContinuesAcrossTheDivider)
{
    Open(403, 240);
    window->SetSplitMode(2, 0);
    DataStorage::DataPyramid* image = Pattern(1000, 600, 90);
    window->GetViewport()->ConnectSource(image, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->GetSlaveViewport()->ConnectSource(image, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(500, 300), 1.0);
    Capture("divided");
    GPU::FastViewport* first = window->GetSlaveViewport();
    GPU::FastViewport* second = window->GetViewport();
    ASSERT_EQ(first->GetGeometry(), IRect(0, 0, 200, 240));
    ASSERT_EQ(second->GetGeometry(), IRect(203, 0, 403, 240));
    // The titles sit in the bottom corners.
    const int skip = 50;
    EXPECT_EQ(OffInViewport(first, 90, skip), 0);
    EXPECT_EQ(OffInViewport(second, 90, skip), 0);
    EXPECT_EQ(second->GetScroll().x - (first->GetScroll().x + 200), 3.0) << "3 image pixels under the divider";
    MultiViewport* multi = window->GetMultiViewport();
    const QColor line = multi->GetDividerLine().GetShape(0)->GetColor();
    const QColor back = multi->GetDividerViewport()->GetBackgroundColor();
    int lineOff = 0, backOff = 0;
    for (int y = 0; y < 240; ++y) {
        lineOff += !Near(Pixel(201, y), Rgb{line.red(), line.green(), line.blue()}, 1);
        backOff += !Near(Pixel(200, y), Rgb{back.red(), back.green(), back.blue()}, 1);
        backOff += !Near(Pixel(202, y), Rgb{back.red(), back.green(), back.blue()}, 1);
    }
    EXPECT_EQ(lineOff, 0);
    EXPECT_EQ(backOff, 0);
}

TEST_F(XvfbWindow, TabClickShowsTheOtherViewport)
{
    Open(300, 200);
    window->SetSplitMode(1, 0);
    DataStorage::DataPyramid* after = Pattern(600, 400, 40);
    DataStorage::DataPyramid* before = Pattern(600, 400, 200);
    window->GetViewport()->ConnectSource(after, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->GetSlaveViewport()->ConnectSource(before, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(300, 200), 1.0);
    Capture("tab0");
    EXPECT_EQ(OffInViewport(window->GetViewport(), 40), 0);
    QTest::mouseClick(window->GetWindowLayout()->GetTabButton(1), Qt::LeftButton);
    ASSERT_EQ(window->GetSplitTabbedIndex(), 1);
    Capture("tab1");
    const QSize gpu = window->GetGPUWidget()->size();
    EXPECT_EQ(window->GetSlaveViewport()->GetGeometry(), IRect(0, 0, gpu.width(), gpu.height()));
    EXPECT_EQ(OffInViewport(window->GetSlaveViewport(), 200), 0);
    // The same part of the picture, give or take the rounding of a pan.
    EXPECT_NEAR(window->GetSlaveViewport()->GetScroll().x, window->GetViewport()->GetScroll().x, 1.0);
    EXPECT_NEAR(window->GetSlaveViewport()->GetScroll().y, window->GetViewport()->GetScroll().y, 1.0);
}

} // namespace
