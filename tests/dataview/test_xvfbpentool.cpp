// The pen tool's outline drawn with the real driver on a private X server
// over a flat image at zoom 1: the size circle and the hardness circle lie
// on the radii the tool was given around the pointer, and nothing else of
// the outline reaches beyond them.

#include "dataview/tools/PenTool.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include "XvfbWindowSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::DataView;

namespace {

using Rgb = XvfbSupport::Rgb;
const Rgb kFlat{40, 40, 40};

class XvfbPenTool : public XvfbSupport::XvfbWindowFixture {
protected:
    // Whether any pixel within one of the ring of radius r about (cx, cy)
    // differs from the flat image, sampled at every 10 degrees; the count of
    // directions that hit.
    int RingHits(int cx, int cy, double r) const
    {
        int hits = 0;
        for (int a = 0; a < 36; ++a) {
            const double t = a * 3.14159265358979 / 18;
            const int x = int(std::lround(cx + r * std::cos(t))), y = int(std::lround(cy + r * std::sin(t)));
            bool hit = false;
            for (int dy = -1; dy <= 1 && !hit; ++dy)
                for (int dx = -1; dx <= 1 && !hit; ++dx)
                    hit = !Near(Pixel(x + dx, y + dy), kFlat, 6);
            hits += hit;
        }
        return hits;
    }
};

TEST_F(XvfbPenTool, CirclesOfSizeAndHardnessAtThePointer)
{
    Open(300, 200);
    window->GetViewport()->ConnectSource(Keep(XvfbSupport::FlatPyramid(300, 200, qRgb(40, 40, 40))), DPoint(0, 0),
                                         0, 1, nullptr, 1.0f);
    window->SetImagePivotZoom(DPoint(150, 100), 1.0);
    PenTool tool;
    tool.hardnessShown = true;
    tool.hardness = 0.5f;
    tool.SetSize(60);
    window->SetTool(&tool);
    GPU::GPUWidget* gpu = window->GetGPUWidget();
    const QPoint at(150, 100);
    QCursor::setPos(gpu->mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, at, gpu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(gpu, &move);
    tool.UpdateOutline();
    Capture("outline");
    EXPECT_GE(RingHits(150, 100, 30), 30) << "the size circle, diameter 60";
    EXPECT_GE(RingHits(150, 100, 15), 30) << "the hardness circle, half of it";
    EXPECT_LE(RingHits(150, 100, 22.5), 4) << "nothing between the circles but the crosshair's arms";
    EXPECT_EQ(RingHits(150, 100, 40), 0) << "nothing beyond the size circle";
    window->SetTool(nullptr);
}

} // namespace
