// The drawing's own box, for files that give no size.

#include "SvgTestSupport.h"

#include "document/fileformat/svg/SvgBounds.h"
#include "document/fileformat/svg/SvgPathData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using SvgTestSupport::Walk;

TEST(SvgBounds, BoxOfTheDrawing)
{
    struct Case {
        const char* body;
        DRect box;
    };
    const Case cases[] = {
        {"<rect x='10' y='20' width='30' height='40'/>", {10, 20, 40, 60}},
        {"<circle cx='50' cy='50' r='10'/>", {40, 40, 60, 60}},
        {"<ellipse cx='50' cy='50' rx='20' ry='10'/>", {30, 40, 70, 60}},
        // No x or y: the extent is the far edges only.
        {"<rect width='100' height='50'/>", {100, 50, 100, 50}},
        // An empty box is replaced by the next element's extent.
        {"<rect width='100' height='50'/><rect x='1' y='2' width='3' height='4'/>", {1, 2, 4, 6}},
        // End points only: the control points at (100, 100) are not looked at.
        {"<path d='M0 0 C100 100 100 100 50 0'/>", {0, 0, 50, 0}},
        {"<g transform='rotate(90)'><rect x='0' y='0' width='10' height='20'/></g>", {-20, 0, 0, 10}},
        {"<rect x='1' y='1' width='2' height='2'/><line y1='5' y2='9'/>", {1, 1, 3, 9}},
        {"<polygon points='5 6 7 8 9'/><polyline points='1 2'/>", {1, 2, 7, 8}},
        {"<g><text>none</text><image width='500' height='500'/></g>", {0, 0, 0, 0}},
        {"<rect x='50%' width='10%' y='0' height='1'/>", {50, 0, 60, 1}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Walk walk(QByteArray("<svg xmlns='http://www.w3.org/2000/svg'>") + c.body + "</svg>");
        const auto root = walk.Run();
        ASSERT_TRUE(root) << walk.error;
        DRect box;
        ComputeDrawingBounds(*walk.context, root, box);
        EXPECT_NEAR(box.left, c.box.left, 1e-9) << c.body;
        EXPECT_NEAR(box.top, c.box.top, 1e-9) << c.body;
        EXPECT_NEAR(box.right, c.box.right, 1e-9) << c.body;
        EXPECT_NEAR(box.bottom, c.box.bottom, 1e-9) << c.body;
    }
}

TEST(SvgBounds, CommandFromVariant)
{
    SVG::Command command;
    command.type = 'L';
    command.points = {DPoint(1, 2)};
    const SVG::Command back = CommandFromVariant(QVariant::fromValue(command));
    EXPECT_EQ(back.type, 'L');
    ASSERT_EQ(back.points.size(), 1u);
    EXPECT_EQ(back.points[0].y, 2);
    EXPECT_EQ(CommandFromVariant(QVariant(3)).type, 0);
    EXPECT_TRUE(CommandFromVariant(QVariant()).points.empty());
}
