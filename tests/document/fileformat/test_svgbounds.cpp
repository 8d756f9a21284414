// The drawing's own box, for files that give no size.

#include "SvgTestSupport.h"

#include "document/fileformat/svg/SvgBounds.h"
#include "document/fileformat/svg/SvgPathData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cmath>
#include <iterator>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using SvgTestSupport::Walk;

// Checks the box computed from a walked SVG tree, first against boxes worked out by hand, then
// against those that Qt's SVG renderer and the Python svgelements package give for the same
// shapes. In the box tests a Walk parses the text, and its root and context go to
// ComputeDrawingBounds. The two comparisons share one table of shapes, OracleFile to wrap a shape
// in a document and OurBox to measure it. A further test covers unpacking a path command from a
// QVariant.
TEST(SvgBounds, BoxOfTheDrawing)
{
    struct Case {
        const char* body;
        DRect box;
    };
    // Boxes are left, top, right, bottom. Under rotate(90) a point (x, y) goes to (-y, x), so the
    // 10 by 20 rect spans -20 to 0 across and 0 to 10 down. The line without x1 and x2 only
    // stretches the box down to 9; its left edge stays at 1, not 0. The odd fifth number of the
    // polygon is dropped.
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
        // The root has no width, height or viewBox, and percentages then count against 100:
        // x='50%' with width='10%' gives 50 to 60.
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
    // A variant holding another type, or nothing, gives an empty command instead of failing.
    EXPECT_EQ(CommandFromVariant(QVariant(3)).type, 0);
    EXPECT_TRUE(CommandFromVariant(QVariant()).points.empty());
}

namespace {

// Shapes whose true box is spanned by their geometry attributes and path end
// points (no curves): the drawing's box must equal the box other readers give.
const char* const kOracleShapes[] = {
    "<rect id='e' x='10' y='20' width='30' height='40'/>",
    "<circle id='e' cx='50' cy='40' r='10'/>",
    "<ellipse id='e' cx='50' cy='50' rx='20' ry='10'/>",
    "<line id='e' x1='5' y1='7' x2='60' y2='30'/>",
    "<polyline id='e' points='5 5 40 10 20 60'/>",
    "<polygon id='e' points='10,10 90,20 50,80'/>",
    "<path id='e' d='M10 10 L80 15 L40 70 Z'/>",
    "<g transform='translate(5 7)'><rect id='e' x='1' y='2' width='30' height='10'/></g>",
    "<g transform='scale(2 3)'><circle id='e' cx='10' cy='10' r='4'/></g>",
    "<g transform='translate(100 0) rotate(90)'><rect id='e' x='0' y='0' width='20' height='10'/></g>",
};

QByteArray OracleFile(const char* shape)
{
    // Without a viewBox, user units map one to one to the 200 by 200 size, so no extra scale
    // enters the other readers' boxes.
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='200'>") + shape + "</svg>";
}

DRect OurBox(const char* shape)
{
    // A failed walk leaves the box as constructed; ASSERT_TRUE can't be used here because it
    // returns no value.
    Walk walk(OracleFile(shape));
    const auto root = walk.Run();
    DRect box;
    if (root)
        ComputeDrawingBounds(*walk.context, root, box);
    return box;
}

} // namespace

TEST(SvgBounds, AgreesWithQtSvg)
{
    for (const char* shape : kOracleShapes) {
        // The QByteArray overload reads the document itself, where a QString would be taken as a
        // file name.
        QSvgRenderer renderer(OracleFile(shape));
        ASSERT_TRUE(renderer.isValid()) << shape;
        // boundsOnElement leaves out the parents' transforms, so they are applied here: under
        // translate(5 7) the rect at (1, 2) sized 30 by 10 becomes 6, 9, 36, 19.
        const QRectF theirs = renderer.transformForElement("e").mapRect(renderer.boundsOnElement("e"));
        const DRect ours = OurBox(shape);
        EXPECT_NEAR(ours.left, theirs.left(), 1e-3) << shape;
        EXPECT_NEAR(ours.top, theirs.top(), 1e-3) << shape;
        EXPECT_NEAR(ours.right, theirs.right(), 1e-3) << shape;
        EXPECT_NEAR(ours.bottom, theirs.bottom(), 1e-3) << shape;
    }
}

TEST(SvgBounds, AgreesWithSvgelements)
{
    QTemporaryDir dir;
    QStringList files;
    for (std::size_t i = 0; i < std::size(kOracleShapes); ++i) {
        const QString path = dir.path() + QStringLiteral("/%1.svg").arg(i);
        // Leaving the loop body closes the file and flushes it, so Python later finds it complete.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(OracleFile(kOracleShapes[i]));
        files << path;
    }
    // Prints one line per path in argument order, which ties line i to shape i; %r keeps the full
    // precision of each double.
    const QString script = QStringLiteral(
        "import sys, svgelements\n"
        "for path in sys.argv[1:]:\n"
        "    svg = svgelements.SVG.parse(path)\n"
        "    e = svg.get_element_by_id('e')\n"
        "    print('%r %r %r %r' % tuple(e.bbox()))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + files);
    // Also false when the interpreter can't be started, not only after 60 seconds.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Without trimmed() the last newline would yield an extra empty entry and break the count
    // below.
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), int(std::size(kOracleShapes)));
    for (int i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> v = lines[i].split(' ');
        ASSERT_EQ(v.size(), 4);
        const DRect ours = OurBox(kOracleShapes[i]);
        EXPECT_NEAR(ours.left, v[0].toDouble(), 1e-6) << kOracleShapes[i];
        EXPECT_NEAR(ours.top, v[1].toDouble(), 1e-6) << kOracleShapes[i];
        EXPECT_NEAR(ours.right, v[2].toDouble(), 1e-6) << kOracleShapes[i];
        EXPECT_NEAR(ours.bottom, v[3].toDouble(), 1e-6) << kOracleShapes[i];
    }
}
