// Guides model overlays drawn with the real driver on a private X server,
// over a flat image: the measuring grid, the pixel grid at 800 %, the
// guidelines and the snap marker land on the pixels the test computes from
// the view transform, and a selection's bounds (known only once a frame has
// been prepared) are snapped to.

#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/GuidesModelSwitches.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include "XvfbWindowSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataView;

namespace {

using Rgb = XvfbSupport::Rgb;
using Switches = GuidesModelSwitches;
const Rgb kFlat{40, 40, 40};

class XvfbGuides : public XvfbSupport::XvfbWindowFixture {
protected:
    DataStorage::DataPyramid* Flat(int w, int h)
    {
        return Keep(XvfbSupport::FlatPyramid(w, h, qRgb(kFlat[0], kFlat[1], kFlat[2])));
    }

    // A mask selecting the rectangle, as one 8-bit gray channel.
    DataStorage::DataPyramid* Selection(int w, int h, const QRect& selected)
    {
        QImage image(w, h, QImage::Format_Grayscale8);
        image.fill(0);
        for (int y = selected.top(); y <= selected.bottom(); ++y)
            for (int x = selected.left(); x <= selected.right(); ++x)
                image.scanLine(y)[x] = 255;
        const DataStorage::PixelFormat gray({Ilvex::ChannelId_Gray}, DataStorage::ChannelType_UInt8);
        DataStorage::PixelPlane plane(gray, ISize{w, h}, DataStorage::ProfilePtr());
        DataStorage::tSetData(plane, IRect(0, 0, w, h), image.constBits(), unsigned(image.bytesPerLine()), gray);
        return Keep(std::make_unique<DataStorage::DataPyramid>(plane));
    }

    GuidesModel& Model() { return *window->GetGuidesModel(); }
    GPU::FastViewport* Vp() { return window->GetViewport(); }

    // How many pixels of the column (x) or row (y) between a and b differ
    // from the flat image.
    int OffColumn(int x, int a, int b) const
    {
        int n = 0;
        for (int y = a; y < b; ++y)
            n += !Near(Pixel(x, y), kFlat);
        return n;
    }
    int OffRow(int y, int a, int b) const
    {
        int n = 0;
        for (int x = a; x < b; ++x)
            n += !Near(Pixel(x, y), kFlat);
        return n;
    }
};

// At zoom 1 the 200 x 160 image lies at viewport (100, 70) in a 400 x 300 view.
TEST_F(XvfbGuides, GridLinesWhereTheLatticeIs)
{
    Open(400, 300);
    Vp()->ConnectSource(Flat(200, 160), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(100, 80), 1.0);
    Switches::SetGrid(Model(), 50, 2, 0);
    Switches::SetGridVisible(Model(), true);
    Capture("grid");
    const DPoint o = Vp()->ImageToViewport(DPoint(0, 0));
    ASSERT_EQ(o, DPoint(100, 70));
    // Major lines one pixel before every 50 image pixels, minor ones halfway.
    for (int k = 1; k < 4; ++k) {
        const int x = 100 + 50 * k - 1;
        SCOPED_TRACE(x);
        // Rows 96..118 lie between the minor row at 94 and the major at 119.
        EXPECT_GT(OffColumn(x, 96, 119), 14) << "major column";
        EXPECT_GT(OffColumn(x - 25, 96, 119), 8) << "minor column";
        EXPECT_EQ(OffColumn(x - 12, 96, 119), 0) << "between lines";
    }
    for (int k = 1; k < 3; ++k)
        EXPECT_GT(OffRow(70 + 50 * k - 1, 101, 124), 14) << k;
    // Nothing beside the image.
    for (int y = 0; y < 300; ++y)
        ASSERT_EQ(Pixel(50, y), Pixel(50, 0)) << y;
}

TEST_F(XvfbGuides, PixelGridAtEightHundredPercent)
{
    Open(400, 300);
    Vp()->ConnectSource(Flat(200, 160), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(100.5, 80.5), 8.0);
    Switches::SetPixelGridVisible(Model(), true);
    Capture("pixelgrid");
    // Each boundary's column, through the view transform; the seven columns
    // inside each pixel stay flat.
    // A row inside image row 80, clear of the horizontal lines.
    const int y = int(std::round(Vp()->ImageToViewport(DPoint(0, 80)).y)) + 4;
    int lines = 0, flat = 0;
    for (int c = 70; c < 130; ++c) {
        const int x = int(std::round(Vp()->ImageToViewport(DPoint(c, 0)).x));
        if (x < 2 || x >= 395)
            continue;
        ++lines;
        EXPECT_FALSE(Near(Pixel(x, y), kFlat)) << c;
        flat += Near(Pixel(x + 3, y), kFlat);
    }
    EXPECT_GE(lines, 45);
    EXPECT_EQ(flat, lines);
    // White at 0.25 x 8 / 12 over the flat grey.
    const int x = int(std::round(Vp()->ImageToViewport(DPoint(100, 0)).x));
    const Rgb p = Pixel(x, y);
    const int expect = int(std::lround(40 + (255 - 40) * 0.25 * 8 / 12));
    EXPECT_NEAR(p[0], expect, 3) << p[0];
}

TEST_F(XvfbGuides, GuidelinesAndTheSnapMarker)
{
    Open(400, 300);
    Vp()->ConnectSource(Flat(200, 160), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(100, 80), 1.0);
    Model().SetGuidesVisible(true);
    Model().SetGuides({{120, 0, 90}, {0, 30, 0}, {50, 50, Guideline::kHiddenAngle}});
    Switches::SetGrid(Model(), 100, 4, 0);
    Switches::SetGridVisible(Model(), false);
    int snapped[2];
    // Near the grid point x 75 (grid visible only for the snap), far from
    // any guideline and edge: a marker 100 pixels long around y 120.
    Switches::SetGridVisible(Model(), true);
    EXPECT_EQ(Model().SnapPoint(DPoint(76, 118), 0x2, snapped), DPoint(-1, 0));
    Switches::SetGridVisible(Model(), false);
    Capture("guides");
    const Rgb cyan{0, 255, 255}, magenta{255, 0, 255};
    int onV = 0, onH = 0;
    for (int y = 0; y < 300; ++y)
        onV += Near(Pixel(220, y), cyan, 8);
    for (int x = 0; x < 400; ++x)
        onH += Near(Pixel(x, 100), cyan, 8);
    EXPECT_GT(onV, 280);
    EXPECT_GT(onH, 380);
    EXPECT_EQ(OffColumn(150, 72, 98), 0) << "the hidden guideline is not drawn";
    // The marker: image (75, 68..168), viewport column 175, rows 138..238.
    int marker = 0;
    for (int y = 140; y < 236; ++y)
        marker += Near(Pixel(175, y), magenta, 8);
    EXPECT_GT(marker, 90);
    EXPECT_FALSE(Near(Pixel(175, 130), magenta, 8));
    EXPECT_FALSE(Near(Pixel(175, 246), magenta, 8));
    Model().HideSnapMarker();
    Capture("guides-nomarker");
    EXPECT_FALSE(Near(Pixel(175, 190), magenta, 8));
}

// Side by side, each view draws the grid of its own image placement.
TEST_F(XvfbGuides, GridInBothViewsOfASplit)
{
    Open(403, 240);
    window->SetSplitMode(3, 0);
    DataStorage::DataPyramid* image = Flat(150, 150);
    for (int i = 0; i < 2; ++i)
        window->GetViewportAt(i)->ConnectSource(image, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(75, 75), 1.0);
    Switches::SetGrid(Model(), 50, 1, 0);
    Switches::SetGridVisible(Model(), true);
    Capture("grid-split");
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* vp = window->GetViewportAt(i);
        SCOPED_TRACE(i);
        const IRect g = vp->GetGeometry();
        const DPoint o = vp->ImageToViewport(DPoint(0, 0));
        // Columns of image x 49 and 99 (one before each 50), between rows
        // 10 and 40 of the image.
        for (int k = 1; k < 3; ++k) {
            const int x = g.left + int(o.x) + 50 * k - 1;
            const int top = g.top + int(o.y) + 10;
            EXPECT_GT(OffColumn(x, top, top + 30), 20) << k;
            EXPECT_EQ(OffColumn(x + 10, top, top + 30), 0) << k;
        }
    }
}

TEST_F(XvfbGuides, SelectionBoundsAreASnapTarget)
{
    Open(400, 300);
    Vp()->ConnectSource(Flat(200, 160), DPoint(0, 0), 0, 1, nullptr, 1.0f);
    Vp()->ConnectSource(Selection(200, 160, QRect(40, 30, 60, 50)), DPoint(0, 0), 8, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(100, 80), 1.0);
    Capture("selection");
    const auto bounds = Vp()->GetItemsBounds();
    ASSERT_FALSE(bounds.isEmpty()) << "the outline is traced in the paint pass";
    EXPECT_EQ(bounds.left, 40);
    EXPECT_EQ(bounds.top, 30);
    EXPECT_EQ(bounds.right, 100);
    EXPECT_EQ(bounds.bottom, 80);
    EXPECT_TRUE(Model().IsSnapPossible(0x4, Vp()));
    int snapped[2];
    EXPECT_EQ(Model().SnapPoint(DPoint(97, 83), 0x4, snapped), DPoint(3, -3));
    EXPECT_EQ(Model().SnapRect({42, 28, 70, 60}, 0x4, snapped), DPoint(-2, 2));
    EXPECT_EQ(Model().SnapPoint(DPoint(97, 83), 0x1, snapped), DPoint(0, 0)) << "not without the bit";
}

} // namespace
