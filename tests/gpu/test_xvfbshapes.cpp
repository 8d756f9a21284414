// Decorations drawn by the real driver (Mesa's software rasteriser on a
// private X server): a viewport without an image shows a decoration's
// filled rectangle, rectangle outline, line and filled pie, and a path
// display's outline and anchor marks; the read-back frames are checked at
// the pixels each shape must cover and must leave alone. Each frame is also
// written to a PNG in the temporary folder for a look by eye.

#include "XvfbViewportSupport.h"

#include "datastorage/paths/PathSelection.h"
#include "datastorage/paths/VPaths.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/PathDisplay.h"

#include <QColor>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace Ilvex;
using Ilvex::GPU::Decoration;

namespace {

constexpr int kView = 256;

using Rgb = std::array<int, 3>;
const Rgb kBackground{136, 136, 136};

class XvfbShapesTest : public Ilvex::GPU::Test::XvfbViewFixture {
protected:
    static void SetUpTestSuite() { Open("xvfbshapes", kView); }
    static void TearDownTestSuite() { Close(); }

    // Every pixel `where` selects must show `colour`; one summary line.
    static void Check(const std::string& what, const Rgb& colour, const std::function<bool(int, int)>& where)
    {
        XvfbViewFixture::Check(what, 0, [&](int x, int y, Rgb& want) {
            want = colour;
            return where(x, y);
        });
    }
};

bool inRect(int x, int y, int left, int top, int right, int bottom) // inclusive corners
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

TEST_F(XvfbShapesTest, FilledAreaOutlineLineAndPieInTheirColours)
{
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
    Decoration d;
    d.Reset(2, true, 1, 1.0f);
    d.SetColor(Qt::red);
    d.AddArea(true, true, 1, 20, 20, 79, 59);
    d.SetColor(Qt::green);
    d.AddArea(false, true, 2, 100, 20, 179, 59);
    d.SetColor(Qt::blue);
    d.AddLine(true, 3, 20, 100, 200, 100);
    d.SetColor(Qt::yellow);
    // A quarter pie right of and above its centre (angles counter-clockwise
    // on screen).
    const int cx = 60, cy = 200, r = 40;
    d.AddPie({double(cx), double(cy)}, true, true, 4, r, 1, 0, std::numbers::pi / 2);
    d.RecalcBounds();
    view->ConnectDecoration(&d, 1, nullptr);
    ASSERT_NO_FATAL_FAILURE(Capture(QStringLiteral("shapes")));

    Check("filled rectangle", red, [](int x, int y) { return inRect(x, y, 20, 20, 79, 59); });
    Check("around the filled rectangle", kBackground, [](int x, int y) {
        return inRect(x, y, 15, 15, 84, 64) && !inRect(x, y, 20, 20, 79, 59);
    });
    // The outline lies on the rectangle's own border pixels.
    Check("rectangle outline", green, [](int x, int y) {
        return inRect(x, y, 100, 20, 179, 59) && !inRect(x, y, 101, 21, 178, 58) &&
               !((x == 100 || x == 179) && (y == 20 || y == 59)); // corners are the rasteriser's choice
    });
    Check("inside and outside the outline", kBackground, [](int x, int y) {
        return inRect(x, y, 101, 21, 178, 58) || (inRect(x, y, 95, 15, 184, 64) && !inRect(x, y, 100, 20, 179, 59));
    });
    Check("line", blue, [](int x, int y) { return y == 100 && x >= 21 && x <= 198; });
    Check("beside the line", kBackground, [](int x, int y) { return (y == 98 || y == 102) && x >= 10 && x < 210; });
    Check("pie", yellow, [&](int x, int y) {
        const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
        return dx > 2 && dy > 2 && std::hypot(dx, dy) < r - 2;
    });
    Check("outside the pie", kBackground, [&](int x, int y) {
        const double dx = x + 0.5 - cx, dy = cy - (y + 0.5);
        return y < kView && std::hypot(dx, dy) < r + 8 && (dx < -2 || dy < -2 || std::hypot(dx, dy) > r + 2);
    });

    // Hidden, everything it drew is gone after the next frame.
    d.SetVisible(false);
    for (int i = 0; i < 10 && Frame(false, false); ++i) {
    }
    ASSERT_NO_FATAL_FAILURE(Capture(QStringLiteral("shapes-hidden")));
    Check("hidden decoration", kBackground, [](int, int) { return true; });
    view->DisconnectDecoration(&d);
}

TEST_F(XvfbShapesTest, PathDisplayShowsOutlineAndAnchorMarks)
{
    const Rgb pathColour{24, 132, 236}, white{255, 255, 255}, black{0, 0, 0};
    // An open path through four corners; its first anchor is selected.
    SharedPtr<DataStorage::VPaths> paths(new DataStorage::VPaths(QStringLiteral("Shown")));
    DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
    p->moveTo(40, 40);
    p->lineTo(140, 40);
    p->lineTo(140, 120);
    p->lineTo(40, 120);
    paths->append(p);
    DataStorage::PathSelection selection;
    selection.selected = {{0, {0}}};

    DataStorage::PathDisplay display;
    display.attach(*view);
    ASSERT_EQ(display.scale(), 1.0);
    const QTransform identity;
    display.setPaths(paths, selection, &identity, false);
    ASSERT_EQ(display.anchorCount(), 4);
    ASSERT_NO_FATAL_FAILURE(Capture(QStringLiteral("pathdisplay")));

    // Away from the marks (7 pixels, 37..43 around an anchor at 40).
    Check("path outline", pathColour, [](int x, int y) {
        return (y == 40 && x >= 45 && x <= 135) || (x == 140 && y >= 45 && y <= 115) ||
               (y == 120 && x >= 45 && x <= 135);
    });
    Check("open side of the path", kBackground, [](int x, int y) { return x == 40 && y >= 46 && y <= 114; });
    Check("selected anchor mark", pathColour, [](int x, int y) { return inRect(x, y, 38, 38, 42, 42); });
    for (const auto& anchor : {std::pair{140, 40}, std::pair{140, 120}, std::pair{40, 120}}) {
        // Plain copies: lambdas cannot capture structured bindings everywhere.
        const int ax = anchor.first, ay = anchor.second;
        const std::string at = std::to_string(ax) + ", " + std::to_string(ay);
        Check("unselected mark fill at " + at, white,
              [&](int x, int y) { return inRect(x, y, ax - 2, ay - 2, ax + 2, ay + 2); });
        Check("unselected mark border at " + at, black, [&](int x, int y) {
            return inRect(x, y, ax - 3, ay - 3, ax + 3, ay + 3) && !inRect(x, y, ax - 2, ay - 2, ax + 2, ay + 2) &&
                   std::abs(x - ax) + std::abs(y - ay) != 6; // corners: the rasteriser's choice
        });
    }
    Check("around the marks", kBackground, [](int x, int y) {
        return (x == 35 || x == 45) && y >= 35 && y <= 45 && y != 40;
    });
    display.detach(*view);
}

} // namespace
