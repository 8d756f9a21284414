// The SVG writer: the byte-exact written form (declaration, indentation,
// attribute order, numbers against Python's '%g', colour keywords), style
// hoisting, gradient definitions, shape recognition, escaping of hostile
// names, failing devices, and whole documents saved, checked by xmllint
// and loaded back by our reader.

#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"
#include "document/fileformat/svg/FileFormatSVG.h"
#include "document/fileformat/svg/SvgGradient.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgWriter.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/objects/DocPath.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <QTextCursor>

#include "kernel/IlvexApplication.h"

#include "support/TestSandbox.h"

#include "SvgSaveSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

// Readable failures.
void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using SvgTestSupport::Load;
using SvgTestSupport::Save;
using SvgTestSupport::Saved;
using SvgTestSupport::XmlLint;

namespace {

// Constructed during static initialisation, ahead of the environment registered further down,
// because objects in one source file are initialised in the order they are defined. Keep it first:
// the settings that the environment and the tests write come after it, and it is destroyed after
// the objects defined below it.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-svgwriter-test", .untranslated = true});

const char kApplication[] = "SvgWriterTest";

// Holds the one application object that the tests share. googletest calls SetUp before the first
// test and TearDown after the last, so the application is created inside the test run and not
// during static initialisation.
class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        {
            // The inner block is there for its closing brace: the destructor of QSettings writes
            // pending changes out, so the value is stored before the application, which gets the
            // same application name, is constructed.
            QSettings settings(QSettings::UserScope, "ILVEX", kApplication);
            settings.setValue("NoInternet", true);
        }
        app = std::make_unique<IlvexApplication>(argc_, argv_, QString::fromLatin1(kApplication));
    }
    // The reset is needed for the order of destruction. `app` is declared before `name_`, `argc_`
    // and `argv_`, so left to the destructor it would go last, after the arguments it was
    // constructed with.
    void TearDown() override { app.reset(); }

    std::unique_ptr<IlvexApplication> app;

private:
    // Must stay declared before `argv_`: members are initialised in declaration order, and `argv_`
    // takes the pointer to this buffer. As members, the three live beyond the SetUp call that
    // hands them to the application. The array ends in a null pointer, as the C convention for
    // argv asks.
    QByteArray name_ = "doc_svgwriter_test";
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
};

// The initialiser does the work: it registers the environment before the tests start. googletest
// owns the object from then on, so nothing here may delete it. The variable exists to have
// something to initialise.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
// Attributes are written sorted by name, so tests that set a size on the root have to cut this
// text. The first 14 characters are ` version="1.1"` with its leading space. "height" sorts before
// that and "width" between it and the two xmlns attributes, hence `left(14)` and `mid(14)` in the
// expectations.
const QByteArray kRootAttributes =
    " version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

// Serialises the writer's tree into a fresh memory buffer, so the result holds the bytes of this
// call alone. It can be called repeatedly on one writer, which the first test relies on.
QByteArray Written(SvgWriter& writer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writer.WriteDocument(&buffer, nullptr);
    return buffer.data();
}


// Adds an element at the place where the writer currently stands and gives it a colour fill.
// Gradient tests pass an invalid colour and replace the fill on the returned node at once, so the
// placeholder never reaches the output there.
std::shared_ptr<SVG::Node> Shape(SvgWriter& writer, const QByteArray& name, const QColor& fill)
{
    auto node = writer.AddElement(name);
    node->SetFill(QVariant::fromValue(fill));
    return node;
}

// Elements are {x, y, type}. The expected path texts below show how the types are written: 0 as M,
// 1 as L, and a 2 followed by two 3s as one C segment with two control points and an end point.
DataStorage::VPath::shared_ptr_t NewPath(const std::vector<DataStorage::VPath::Element>& elements)
{
    DataStorage::VPath::shared_ptr_t path(new DataStorage::VPath);
    path->setElements(elements);
    return path;
}

using E = DataStorage::VPath::Element;

// Builds a closed square from five points, the last repeating the first. `x0`, `y0` name the
// corner before turning; the rotation, in degrees, is about the centre and leads from +x towards
// +y. Square(10, 10, 10, 30) has its centre at (15, 15) and its first point at about (13.17,
// 8.17), yet the recogniser is expected to report x=10, y=10 and rotate(30 15 15).
std::vector<E> Square(double x0, double y0, double side, double angle = 0)
{
    const double c = std::cos(angle * M_PI / 180.0);
    const double s = std::sin(angle * M_PI / 180.0);
    const double cx = x0 + side / 2;
    const double cy = y0 + side / 2;
    std::vector<E> out;
    const double corners[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 5; ++i) {
        const double dx = corners[i][0] * side / 2;
        const double dy = corners[i][1] * side / 2;
        // The first point opens the outline with type 0 and the other four are lines. A second 0
        // would start another subpath within the same VPath.
        out.push_back({cx + dx * c - dy * s, cy + dx * s + dy * c, i == 0 ? 0 : 1});
    }
    return out;
}

// Four cubic curves from the rightmost point through the largest y, the leftmost point and the
// smallest y, back to the start. That makes 13 elements, with the last equal to the first, so the
// outline counts as closed.
std::vector<E> Ellipse(double cx, double cy, double rx, double ry)
{
    // The usual factor 4/3·(√2−1) for approximating a quarter circle with one cubic: control
    // points lie this fraction of the radius away from the end points. With a radius of 20 the
    // handles are about 11.05 long.
    const double k = 0.5522847498307932;
    return {{cx + rx, cy, 0},
            {cx + rx, cy + k * ry, 2},  {cx + k * rx, cy + ry, 3}, {cx, cy + ry, 3},
            {cx - k * rx, cy + ry, 2},  {cx - rx, cy + k * ry, 3}, {cx - rx, cy, 3},
            {cx - rx, cy - k * ry, 2},  {cx - k * rx, cy - ry, 3}, {cx, cy - ry, 3},
            {cx + k * rx, cy - ry, 2},  {cx + rx, cy - k * ry, 3}, {cx + rx, cy, 3}};
}

// The element the writer makes for one outline, as written.
QByteArray ShapeLine(const std::vector<std::vector<E>>& paths, const DPoint& offset)
{
    DataStorage::VPaths set;
    for (const auto& elements : paths)
        set.append(NewPath(elements));
    SvgWriter writer;
    writer.BeginDocument();
    writer.MakeShapeElement(set, offset);
    writer.EndDocument();
    const QByteArray out = Written(writer);
    // The shape is a direct child of the root, so its line begins with a newline and three spaces;
    // the unindented closing svg tag cannot match. `start + 4` skips these four characters. With
    // the match at 60 and the next newline at 100, `mid(64, 36)` returns the bytes 64 to 99,
    // without the line end. If nothing was written the result is empty.
    const int start = out.indexOf("\n   <");
    if (start < 0)
        return {};
    return out.mid(start + 4, out.indexOf('\n', start + 1) - start - 4);
}

} // namespace

// Width is set before height on purpose: the expected text has height, version, width, then the
// xmlns pair, which shows that the order of the calls does not reach the file.
TEST(SvgWriterForm, DeclarationRootAndOrder)
{
    {
        // A writer on which BeginDocument was never called has no root, and writing it yields the
        // XML declaration alone.
        SvgWriter never;
        EXPECT_EQ(Written(never), kDeclaration);
    }
    SvgWriter writer;
    auto root = writer.BeginDocument();
    root->SetAttribute("width", 800);
    root->SetAttribute("height", 600);
    writer.EndDocument();
    EXPECT_EQ(Written(writer),
              kDeclaration + "<svg height=\"600\"" + kRootAttributes.left(14) + " width=\"800\"" +
                  kRootAttributes.mid(14) + ">\n</svg>\n");
    // Writing twice gives the same bytes: the built tree is not changed.
    EXPECT_EQ(Written(writer), Written(writer));
}

// Covers three layout rules at once: definitions come first in the file, nesting indents by three
// spaces a level, and the content of a text element stays on one line because line breaks there
// would become part of the text.
TEST(SvgWriterForm, IndentationDefsFirstAndTspans)
{
    SvgWriter writer;
    writer.BeginDocument();
    writer.BeginGroup();
    writer.BeginText();
    // A tspan without attributes carries no information, so it is written as bare text; the second
    // one has an x and keeps its tag. In the text, `<`, `&` and `>` are escaped, while double
    // quotes stay as they are.
    writer.AddTspan(QStringLiteral("plain"));
    writer.AddTspan(QStringLiteral("a<b&c>\"d\""))->SetAttribute("x", 1.5);
    writer.EndText();
    writer.EndGroup();
    // Opened after the group has been closed, yet expected before it in the output. Callers can
    // therefore add definitions late, once they know what the content refers to.
    writer.BeginDefs();
    writer.EndDefs();
    writer.EndDocument();
    const QByteArray expected = kDeclaration + "<svg" + kRootAttributes + ">\n" +
                                "   <defs>\n"
                                "   </defs>\n"
                                "   <g>\n"
                                "      <text>plain<tspan x=\"1.5\">a&lt;b&amp;c&gt;\"d\"</tspan></text>\n"
                                "   </g>\n"
                                "</svg>\n";
    EXPECT_EQ(Written(writer), expected);
}

TEST(SvgWriterForm, NumbersMatchPythonPercentG)
{
    const std::vector<double> values = {0.5,     12,         1e-5,     1234567,  0.1,   1e-7,  -3.25,  1.0 / 3.0,
                                        100000,  999999.5,   1e6,      0.0001,   0.00012345678, 2e-6,
                                        -1e-300, 123.456789, 65535.99, -0.5,     42.000001, 1e21};
    QStringList literals;
    // Seventeen significant digits identify a double exactly, so Python parses the very same value
    // that NumberText gets. Fewer digits could shift a value across a rounding border and make the
    // two sides disagree.
    for (const double v : values)
        literals << QString::number(v, 'g', 17);
    QProcess python;
    // Python passes whatever follows the `-c` script on to it in sys.argv, so negative numbers
    // such as -3.25 are not taken for interpreter options.
    QStringList arguments{QStringLiteral("-c"),
                          QStringLiteral("import sys\nfor v in sys.argv[1:]: print('%g' % float(v))")};
    python.start(QStringLiteral("/usr/bin/python3"), arguments + literals);
    // Also false when the interpreter could not be started, so a machine without it fails here and
    // not in a confusing comparison of lines. The size check that follows guards the indexing in
    // the loop.
    ASSERT_TRUE(python.waitForFinished(30000));
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(NumberText(values[i]), lines[int(i)]) << values[i];
    // Negative zero and values that are not finite are never written as such.
    EXPECT_EQ(NumberText(-0.0), "0");
    EXPECT_EQ(NumberText(std::nan("")), "0");
    EXPECT_EQ(NumberText(INFINITY), "0");
}

TEST(SvgWriterForm, NumbersIgnoreTheCLocale)
{
    // The pointer from setlocale refers to storage that a later call may overwrite, so the name is
    // copied into a string before the locale is changed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // German writes a decimal comma, so a conversion that followed the C locale would give "0,5".
    // setlocale returns null for a name the system does not know, in which case the spelling
    // without the encoding is tried.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "de_DE");
    EXPECT_EQ(NumberText(0.5), "0.5");
    // The locale belongs to the whole process; without this, later tests would run with the German
    // number format.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// One row per kind of value. Colours use a keyword where one exists, then three digits if both
// digits of every channel are equal (255, 136, 0 is ff 88 00, so #f80), else six. Alpha is
// ignored, and an invalid colour is "none". A length of 1/6 inch comes out as 12pt, at 72 points
// to the inch. Ex lengths and lists of non-points give an empty text.
TEST(SvgWriterForm, ValueTexts)
{
    struct Case {
        QVariant value;
        QByteArray text;
    };
    const Case cases[] = {
        {QVariant::fromValue(QColor(0, 255, 255)), "cyan"},
        {QVariant::fromValue(QColor(255, 0, 255)), "magenta"},
        {QVariant::fromValue(QColor(128, 128, 128)), "gray"},
        {QVariant::fromValue(QColor(47, 79, 79)), "darkslategray"},
        {QVariant::fromValue(QColor(255, 136, 0)), "#f80"},
        {QVariant::fromValue(QColor(171, 205, 18)), "#abcd12"},
        {QVariant::fromValue(QColor(255, 0, 0, 10)), "red"},
        {QVariant::fromValue(QColor()), "none"},
        {LengthToVariant(SVG::Length{SVG::Length::Inch, 1.0 / 6.0}), "12pt"},
        {LengthToVariant(SVG::Length{SVG::Length::Percent, 50}), "50%"},
        {LengthToVariant(SVG::Length{SVG::Length::Em, 1.5}), "1.5em"},
        {LengthToVariant(SVG::Length{SVG::Length::Ex, 2}), ""},
        {LengthToVariant(SVG::Length{SVG::Length::User, 3}), "3"},
        {QVariant(0.1), "0.1"},
        {QVariant(1e-7), "1e-07"},
        {QVariant(7), "7"},
        {QVariant(QStringLiteral("\u00e9")), "\xc3\xa9"},
        {QVariant(QVariantList{QVariant(1)}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueText(c.value), c.text) << c.value.typeName();
}

// Points are written as "x,y" separated by blanks. One entry that is not a point empties the whole
// list, not just its own place: the polygon's second entry is valid and is still dropped. The
// attribute itself stays, with an empty value.
TEST(SvgWriterForm, PointListsAndEmptyLists)
{
    SvgWriter writer;
    writer.BeginDocument();
    writer.AddElement("polyline")->SetAttribute("points", QVariantList{QPointF(1, 2.5), QPointF(-3, 4)});
    writer.AddElement("polygon")->SetAttribute("points", QVariantList{QVariant(1), QPointF(1, 2)});
    writer.EndDocument();
    const QByteArray out = Written(writer);
    EXPECT_NE(out.indexOf("   <polyline points=\"1,2.5 -3,4\"/>\n"), -1) << out.constData();
    EXPECT_NE(out.indexOf("   <polygon points=\"\"/>\n"), -1) << out.constData();
}

// The expected results agree with choosing the group fill that makes the written attributes
// shortest. ` fill="red"` takes 11 characters, blue 12, green and black 13. For two reds and a
// default child, red on the group costs 11 plus 13 for an explicit black, 24 in total, against 22
// for leaving both reds in place, so they stay. For two blues and two greens, green on the group
// gives 37 and blue 38.
TEST(SvgWriterStyle, Hoisting)
{
    struct Case {
        const char* what;
        QColor groupFill;  // invalid: none of its own
        std::vector<QColor> childFills; // invalid: none
        QByteArray group;
        std::vector<QByteArray> children;
    };
    // An invalid QColor marks "no fill attribute" in the table. Green is spelled as QColor(0, 128,
    // 0) because the SVG keyword "green" has that value, whereas Qt::green is (0, 255, 0).
    const QColor none;
    const Case cases[] = {
        {"three reds move up", none, {Qt::red, Qt::red, Qt::red}, "   <g fill=\"red\">\n",
         {"      <rect/>\n", "      <rect/>\n", "      <rect/>\n"}},
        {"the default beats two reds", none, {Qt::red, Qt::red, none}, "   <g>\n",
         {"      <rect fill=\"red\"/>\n", "      <rect fill=\"red\"/>\n", "      <rect/>\n"}},
        {"inherited blue back on the group", Qt::blue, {none, none}, "   <g fill=\"blue\">\n",
         {"      <rect/>\n", "      <rect/>\n"}},
        {"own black under no fill is dropped", none, {Qt::black, Qt::red}, "   <g>\n",
         {"      <rect/>\n", "      <rect fill=\"red\"/>\n"}},
        // Black and the inherited red tie; the first child's value wins.
        {"own black under red is kept", Qt::red, {Qt::black, none}, "   <g fill=\"black\">\n",
         {"      <rect/>\n", "      <rect fill=\"red\"/>\n"}},
        {"ties go to the first child's value", none, {QColor(210, 180, 140), Qt::red, QColor(210, 180, 140), Qt::red},
         "   <g fill=\"tan\">\n",
         {"      <rect/>\n", "      <rect fill=\"red\"/>\n", "      <rect/>\n", "      <rect fill=\"red\"/>\n"}},
        {"the longer text saves more", none, {Qt::blue, QColor(0, 128, 0), Qt::blue, QColor(0, 128, 0)},
         "   <g fill=\"green\">\n",
         {"      <rect fill=\"blue\"/>\n", "      <rect/>\n", "      <rect fill=\"blue\"/>\n", "      <rect/>\n"}},
    };
    for (const Case& c : cases) {
        SvgWriter writer;
        writer.BeginDocument();
        auto group = writer.BeginGroup();
        if (c.groupFill.isValid())
            group->SetFill(QVariant::fromValue(c.groupFill));
        for (const QColor& fill : c.childFills) {
            auto node = writer.AddElement("rect");
            // Skipping the call matters: an invalid colour that is set would be written as fill
            // "none", while an unset one lets the child inherit.
            if (fill.isValid())
                node->SetFill(QVariant::fromValue(fill));
        }
        writer.EndGroup();
        writer.EndDocument();
        QByteArray expected = kDeclaration + "<svg" + kRootAttributes + ">\n" + c.group;
        for (const QByteArray& child : c.children)
            expected += child;
        expected += "   </g>\n</svg>\n";
        EXPECT_EQ(Written(writer), expected) << c.what;
    }
}

TEST(SvgWriterStyle, OpacityIsNeitherInheritedNorHoisted)
{
    SvgWriter writer;
    writer.BeginDocument();
    auto group = writer.BeginGroup();
    group->SetAttribute("opacity", 0.5);
    writer.BeginText();
    // font-weight, unlike opacity, is inherited, so it moves from the only run up to the text
    // element. That leaves the tspan without attributes, and it collapses to plain text.
    writer.AddTspan(QStringLiteral("t"))->SetAttribute("font-weight", QByteArray("bold"));
    writer.EndText();
    // Two equal opacities would be worth hoisting if opacity were inherited like fill. It applies
    // to the group as a whole, so moving it would change the picture; both rects keep theirs. The
    // third has the default 1 and is written without the attribute.
    writer.AddElement("rect")->SetAttribute("opacity", 0.25);
    writer.AddElement("rect")->SetAttribute("opacity", 0.25);
    writer.AddElement("rect")->SetAttribute("opacity", 1.0);
    writer.EndGroup();
    writer.EndDocument();
    const QByteArray out = Written(writer);
    EXPECT_EQ(out, kDeclaration + "<svg" + kRootAttributes + ">\n" +
                       "   <g opacity=\"0.5\">\n"
                       "      <text font-weight=\"bold\">t</text>\n"
                       "      <rect opacity=\"0.25\"/>\n"
                       "      <rect opacity=\"0.25\"/>\n"
                       "      <rect/>\n"
                       "   </g>\n"
                       "</svg>\n");
}

TEST(SvgWriterStyle, StrokeWidthKindsAgainstTheDefault)
{
    // Below the root a double 1.0 is not the int default 1; on the root,
    // Qt's comparison across numeric kinds drops it.
    SvgWriter writer;
    auto root = writer.BeginDocument();
    root->SetAttribute("stroke-width", 1.0);
    writer.AddElement("rect")->SetAttribute("stroke-width", 1.0);
    // The int equals the default in kind and value and is dropped; the double on the previous rect
    // is kept and written as "1".
    writer.AddElement("rect")->SetAttribute("stroke-width", 1);
    writer.EndDocument();
    EXPECT_EQ(Written(writer), kDeclaration + "<svg" + kRootAttributes + ">\n" +
                                   "   <rect stroke-width=\"1\"/>\n"
                                   "   <rect/>\n"
                                   "</svg>\n");
}

namespace {

// A two-stop linear gradient from red to black, the second stop at 40 percent opacity. The axis
// runs from the origin to origin plus vector: Linear(1, 2, 30, 0) is written with x1=1 and x2=31.
// Tests that need another type change the returned value.
SVG::Gradient Linear(double x, double y, double vx, double vy)
{
    SVG::Gradient g;
    g.Type = 0;
    g.OriginX = x;
    g.OriginY = y;
    g.VectorX = vx;
    g.VectorY = vy;
    GradientPoint a;
    a.position = 0;
    a.color = DataStorage::ColorExchange(QColor(Qt::red));
    GradientPoint b;
    b.position = 1;
    b.opacity = 40;
    b.color = DataStorage::ColorExchange(QColor(Qt::black));
    g.Stops = {a, b};
    return g;
}

} // namespace

// Identifiers are numbered from 0 in order of first use, and the definitions are collected in a
// defs group ahead of the shapes. Black is the default stop colour, which is why the second stops
// carry no stop-color.
TEST(SvgWriterGradients, DefinitionsIdsAndSharing)
{
    SvgWriter writer;
    writer.BeginDocument();
    // Two gradients equal within 1e-6 share one definition.
    Shape(writer, "rect", QColor())->SetFill(GradientToVariant(Linear(1, 2, 30, 0)));
    // The origin differs by 4e-7, below the 1e-6 tolerance, so this rect refers to Gradient0 and
    // the radial one that follows becomes Gradient1.
    Shape(writer, "rect", QColor())->SetFill(GradientToVariant(Linear(1 + 4e-7, 2, 30, 0)));
    SVG::Gradient radial = Linear(0, 50, 0, 0);
    // Type 1 is written as a radial gradient with Scale as its radius. The stored angle changes
    // sign on the way out: 30 becomes rotate(-30 0 50) about the centre.
    radial.Type = 1;
    radial.Scale = 20;
    radial.Angle = 30;
    // With the flag off the stop is written without stop-opacity, although `opacity` still holds
    // 40.
    radial.Stops[1].opacityEnabled = false;
    Shape(writer, "circle", QColor())->SetFill(GradientToVariant(radial));
    SVG::Gradient odd = Linear(0, 0, 1, 1);
    // A type the writer has no element for: no definition is made and no number used up, and the
    // fill refers to an empty name, `url(#)`.
    odd.Type = 3;
    Shape(writer, "rect", QColor())->SetFill(GradientToVariant(odd));
    writer.EndDocument();
    const QByteArray out = Written(writer);
    const QByteArray expected =
        kDeclaration + "<svg" + kRootAttributes + ">\n" +
        "   <defs>\n"
        "      <linearGradient gradientUnits=\"userSpaceOnUse\" id=\"SVG::Gradient0\" x1=\"1\" x2=\"31\" y1=\"2\" "
        "y2=\"2\">\n"
        "         <stop offset=\"0\" stop-color=\"red\"/>\n"
        "         <stop offset=\"1\" stop-opacity=\"0.4\"/>\n"
        "      </linearGradient>\n"
        "      <radialGradient cx=\"0\" cy=\"50\" gradientTransform=\"rotate(-30 0 50)\" "
        "gradientUnits=\"userSpaceOnUse\" id=\"SVG::Gradient1\" r=\"20\">\n"
        "         <stop offset=\"0\" stop-color=\"red\"/>\n"
        "         <stop offset=\"1\"/>\n"
        "      </radialGradient>\n"
        "   </defs>\n"
        "   <rect fill=\"url(#SVG::Gradient0)\"/>\n"
        "   <rect fill=\"url(#SVG::Gradient0)\"/>\n"
        "   <circle fill=\"url(#SVG::Gradient1)\"/>\n"
        "   <rect fill=\"url(#)\"/>\n"
        "</svg>\n";
    EXPECT_EQ(out, expected);
}

// The origins are one unit apart, far beyond the sharing tolerance, so eleven separate definitions
// arise. They are written in byte order of their ids, which puts Gradient10 between Gradient1 and
// Gradient2.
TEST(SvgWriterGradients, ElevenIdsInByteOrderAndRotations)
{
    SvgWriter writer;
    writer.BeginDocument();
    for (int i = 0; i < 11; ++i)
        Shape(writer, "rect", QColor())->SetFill(GradientToVariant(Linear(i, 0, 10, 0)));
    writer.EndDocument();
    const QByteArray out = Written(writer);
    int last = -1;
    // The closing quote is part of the search text; without it "SVG::Gradient1" would also match
    // the start of Gradient10. A missing id gives position -1, which can never be greater than
    // `last`, so it fails as well.
    for (const char* id : {"SVG::Gradient0\"", "SVG::Gradient1\"", "SVG::Gradient10\"", "SVG::Gradient2\"",
                           "SVG::Gradient9\""}) {
        const int at = out.indexOf(QByteArray("id=\"") + id);
        EXPECT_GT(at, last) << id;
        last = at;
    }
    // An ellipse: the circle turned about its centre, its second axis
    // scaled.
    struct Case {
        double angle, cx, cy, aspect;
        const char* transform;
    };
    // With aspect 1 a rotation suffices, and its centre is left out at (0, 0). Otherwise SVG
    // applies the list from right to left: move the centre to the origin, scale the second axis,
    // turn, move back. For a centre of (0, 50) the centre goes to (0, 0), stays there under scale
    // and turn, and returns to (0, 50). Parts that would do nothing are omitted, as in "scale(1
    // 2)".
    for (const Case& c : {Case{30, 0, 50, 1, "rotate(-30 0 50)"}, Case{30, 0, 0, 1, "rotate(-30)"},
                          Case{-45, 10, 20, 1, "rotate(45 10 20)"}, Case{0, 10, 20, 1, nullptr},
                          Case{30, 0, 50, 0.5, "translate(0 50) rotate(-30) scale(1 0.5) translate(0 -50)"},
                          Case{0, 0, 0, 2, "scale(1 2)"},
                          Case{-45, 10, 20, 0.25, "translate(10 20) rotate(45) scale(1 0.25) translate(-10 -20)"}}) {
        SvgWriter w;
        w.BeginDocument();
        SVG::Gradient g = Linear(c.cx, c.cy, 0, 0);
        g.Type = 1;
        g.Angle = c.angle;
        g.Aspect = c.aspect;
        Shape(w, "circle", QColor())->SetFill(GradientToVariant(g));
        w.EndDocument();
        const QByteArray text = Written(w);
        if (c.transform)
            EXPECT_NE(text.indexOf(QByteArray("gradientTransform=\"") + c.transform + "\""), -1) << text.constData();
        else
            EXPECT_EQ(text.indexOf("gradientTransform"), -1);
    }
    // Without gradient fills there is no defs group.
    SvgWriter plain;
    plain.BeginDocument();
    Shape(plain, "rect", Qt::red);
    plain.EndDocument();
    EXPECT_EQ(Written(plain).indexOf("defs"), -1);
}

// Each outline is expected as the simplest element that describes it, with the offset added to its
// coordinates: the line from (0, 0) to (10, 5) at offset (1, 2) ends at (11, 7). Rotated squares
// report the corner before turning, and the rotation goes into the transform.
TEST(SvgWriterShapes, Recognition)
{
    struct Case {
        const char* what;
        std::vector<std::vector<E>> paths;
        DPoint offset;
        QByteArray element;
    };
    // Some rows sit at the edge of a rule. Radii of 20 and 20.05 still count as a circle. A corner
    // at 10.01 where 10 would make a right angle turns the rect into a polygon, whose repeated
    // closing point is dropped. A single curve that ends where it began gets a Z. Two outlines
    // become one path with their closing lines written out and no Z.
    const Case cases[] = {
        {"square", {Square(0, 0, 10)}, {3, 4}, "<rect height=\"10\" width=\"10\" x=\"3\" y=\"4\"/>"},
        {"rotated square", {Square(10, 10, 10, 30)}, {0, 0},
         "<rect height=\"10\" transform=\"rotate(30 15 15)\" width=\"10\" x=\"10\" y=\"10\"/>"},
        {"circle", {Ellipse(50, 40, 20, 20)}, {0, 0}, "<circle cx=\"50\" cy=\"40\" r=\"20\"/>"},
        {"nearly a circle", {Ellipse(50, 40, 20, 20.05)}, {0, 0}, "<circle cx=\"50\" cy=\"40\" r=\"20\"/>"},
        {"ellipse", {Ellipse(50, 40, 20, 30)}, {1, 1}, "<ellipse cx=\"51\" cy=\"41\" rx=\"20\" ry=\"30\"/>"},
        {"quadrilateral", {{{0, 0, 0}, {10, 0, 1}, {10.01, 10, 1}, {0, 10, 1}, {0, 0, 1}}}, {0, 0},
         "<polygon points=\"0,0 10,0 10.01,10 0,10\"/>"},
        {"line", {{{0, 0, 0}, {10, 5, 1}}}, {1, 2}, "<line x1=\"1\" x2=\"11\" y1=\"2\" y2=\"7\"/>"},
        {"polyline", {{{0, 0, 0}, {10, 5, 1}, {20, 0, 1}}}, {0, 0}, "<polyline points=\"0,0 10,5 20,0\"/>"},
        {"closed curve", {{{0, 0, 0}, {10, 0, 1}, {10, 10, 2}, {0, 10, 3}, {0, 0, 3}}}, {5, 5},
         "<path d=\"M5 5 L15 5 C15 15 5 15 5 5Z\"/>"},
        {"open curve", {{{0, 0, 0}, {0, 10, 2}, {10, 10, 3}, {10, 0, 3}}}, {5, 5},
         "<path d=\"M5 5 C5 15 15 15 15 5\"/>"},
        {"two squares", {Square(0, 0, 2), Square(5, 5, 2)}, {0, 0},
         "<path d=\"M0 0 L2 0 L2 2 L0 2 L0 0 M5 5 L7 5 L7 7 L5 7 L5 5\"/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeLine(c.paths, c.offset), c.element) << c.what;
}

// The writers append to the transform attribute, separated by a blank, and leave out what has no
// effect. Equal scale factors collapse to one number and a zero y is dropped from a translation,
// but a rotation centre keeps both coordinates, as in "rotate(30 5 0)". The tolerance is narrow: a
// rotation of 0.000002 is still written, whereas a scale of 1.0000001 counts as 1.
TEST(SvgWriterShapes, TransformWriters)
{
    struct Case {
        const char* what;
        void (*apply)(SVG::Node&);
        QByteArray text;  // empty: no transform
    };
    const Case cases[] = {
        {"translate both", [](SVG::Node& n) { AppendTranslate(n, 120, 80); }, "translate(120 80)"},
        {"translate x", [](SVG::Node& n) { AppendTranslate(n, 120, 0); }, "translate(120)"},
        {"translate none", [](SVG::Node& n) { AppendTranslate(n, 0, 1e-9 * 0); }, ""},
        {"tiny rotation", [](SVG::Node& n) { AppendRotateAbout(n, 0.000002, 0, 0); }, "rotate(2e-06)"},
        {"rotate about", [](SVG::Node& n) { AppendRotateAbout(n, 30, 5, 0); }, "rotate(30 5 0)"},
        {"skew both", [](SVG::Node& n) { AppendSkew(n, 10, 20); }, "skewX(10) skewY(20)"},
        {"skew y", [](SVG::Node& n) { AppendSkew(n, 0, 20); }, "skewY(20)"},
        {"scale", [](SVG::Node& n) { AppendScale(n, 0.75, 0.75); }, "scale(0.75)"},
        {"scale xy", [](SVG::Node& n) { AppendScale(n, 2, 3); }, "scale(2 3)"},
        {"scale one", [](SVG::Node& n) { AppendScale(n, 1, 1.0000001); }, ""},
        {"chain", [](SVG::Node& n) { AppendRotate(n, 45); AppendScale(n, 2, 2); }, "rotate(45) scale(2)"},
    };
    for (const Case& c : cases) {
        // A node works on its own, without a writer or a document. If no transform was set, the
        // conversion gives an empty byte array, which is what the rows with an empty text expect.
        SVG::Node node("rect");
        c.apply(node);
        EXPECT_EQ(node.Attribute("transform").toByteArray(), c.text) << c.what;
    }
}

// Layer names come from users and end up in markup. The list has markup characters, an attempt to
// add an attribute, a duplicate, a name shaped like a generated gradient id, one with a leading
// digit (not allowed in an XML id), and control characters that XML 1.0 cannot hold.
TEST(SvgWriterNames, HostileNamesStayText)
{
    const QString names[] = {QStringLiteral("\"<&"), QStringLiteral("a\" onload=\"x"), QStringLiteral("plain"),
                             QStringLiteral("plain"), QStringLiteral("SVG::Gradient0"), QStringLiteral("9lives"),
                             QStringLiteral("tab\there"), QString::fromUtf8("ctl\x01\x02 \xc3\xa9\xf0\x9f\x98\x80")};
    SvgWriter writer;
    writer.BeginDocument();
    for (const QString& name : names)
        writer.SetName(*writer.AddElement("rect"), name);
    writer.EndDocument();
    const QByteArray out = Written(writer);
    EXPECT_EQ(XmlLint(out), "");
    // The pattern matches "onload" only if no `>` stands between it and the preceding `<`, that
    // is, inside a tag. In the text of a title the word is harmless and does not match.
    EXPECT_FALSE(QString::fromUtf8(out).contains(QRegularExpression(QStringLiteral("<[^>]*onload")))) << out.constData();
    // A valid unused name is the id; the second "plain" and the others get
    // generated ids with the name as the title.
    EXPECT_NE(out.indexOf("<rect id=\"plain\"/>"), -1);
    EXPECT_NE(out.indexOf("<title>&quot;&lt;&amp;</title>"), -1) << out.constData();
    EXPECT_NE(out.indexOf("<title>a&quot; onload=&quot;x</title>"), -1);
    EXPECT_NE(out.indexOf("<title>plain</title>"), -1);
    EXPECT_NE(out.indexOf("<title>SVG::Gradient0</title>"), -1);
    EXPECT_EQ(out.indexOf("\x01"), -1);
}

namespace {

// A device that takes the first `limit` bytes and refuses the rest.
class FullDevice : public QIODevice {
public:
    // Opens itself, so a new object can be passed straight to a save.
    explicit FullDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
    QByteArray data;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* bytes, qint64 size) override
    {
        // Accepts what still fits and reports an error once nothing does. With a limit of 10 and 8
        // bytes held, a write of 5 stores 2 and returns 2; the next one returns -1. A write of
        // zero bytes returns 0 and is not an error.
        const qint64 room = std::max<qint64>(0, limit_ - data.size());
        const qint64 n = std::min(room, size);
        data.append(bytes, int(n));
        return n == 0 && size > 0 ? -1 : n;
    }

private:
    qint64 limit_;
};

// Takes charge of the raw pointer and adds the layer, visible, under the layer whose id is
// `parent`; 0 stands for the root. Opacity runs from 0 to 1. The returned layer's id can be used
// as the parent of further calls, which is how TestDocument fills its group.
Layer::ptr_t AddLayer(DocumentData& document, Layer* made, int parent = 0, double opacity = 1.0)
{
    Layer::ptr_t layer(made);
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(2);
    combiner->SetOpacity(float(opacity));
    layer->SetCombiner(combiner);
    layer->SetVisible(true);
    document.AddLayer(layer, parent, 0, 1);
    return layer;
}

// Returns a bare pointer meant to be passed to AddLayer. Path coordinates are relative to
// `position`, which is stored separately. The fill is a plain colour (Mode 1); the stroke is left
// at its default, so a caller who wants one sets it before the save.
ShapesLayer* NewShapes(const QString& name, const std::vector<std::vector<E>>& paths, const DPoint& position,
                       const QColor& fill)
{
    auto* shapes = new ShapesLayer;
    shapes->SetName(name);
    shapes->data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    for (const auto& elements : paths) {
        auto path = NewPath(elements);
        path->setWindingFill(true);
        shapes->data->paths->append(path);
    }
    shapes->data->position = position;
    shapes->data->fill.Mode = 1;
    shapes->data->fill.Color = DataStorage::ColorExchange(fill);
    return shapes;
}

// A document that touches the main paths of the writer: a half-transparent group with a hostile
// name, a rect and an ellipse inside it, a stroked curve, a hidden shape and a raster layer.
// Several tests share it, so a change here also moves the byte limits tried in the full-device
// test.
DocumentData::ptr_t TestDocument()
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(200, 120));
    Scriptable::ptr<LayerGroup> group(new LayerGroup);
    group->SetName(QStringLiteral("\"<&"));
    const Layer::ptr_t g = AddLayer(*document, group.get(), 0, 0.5);
    AddLayer(*document, NewShapes(QStringLiteral("box"), {Square(0, 0, 40)}, {10, 10}, QColor(200, 30, 40)), g->id);
    AddLayer(*document,
             NewShapes(QStringLiteral("a\" onload=\"x"), {Ellipse(20, 15, 20, 15)}, {100, 20}, QColor(0, 0, 255)),
             g->id);
    // Its coordinates need more than six digits on purpose. 50.25 + 30.123456 is 80.373456,
    // written as 80.3735; the error of about 0.00004 is what the 1e-3 tolerance in the round trip
    // allows for.
    ShapesLayer* curve =
        NewShapes(QStringLiteral("curve"), {{{0, 0, 0}, {30.123456, 0, 1}, {30, 20, 2}, {0, 20.5, 3}, {0, 0, 3}}},
                  {50.25, 70.75}, QColor(10, 200, 10));
    curve->data->stroke.Mode = 1;
    curve->data->stroke.Width = 3;
    curve->data->stroke.Color = DataStorage::ColorExchange(QColor(Qt::black));
    AddLayer(*document, curve);
    ShapesLayer* hidden = NewShapes(QStringLiteral("hidden"), {Square(0, 0, 10)}, {0, 0}, QColor(Qt::yellow));
    const Layer::ptr_t h = AddLayer(*document, hidden);
    // Has to follow AddLayer, which makes the layer visible.
    h->SetVisible(false);
    auto* raster = new RasterLayer;
    raster->SetName(QStringLiteral("pixels"));
    DataStorage::PixelPlane::ptr_t plane(
        new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(16, 8)));
    raster->SetPixels(plane);
    raster->SetPositionInt(IPoint(150, 90));
    AddLayer(*document, raster);
    return document;
}


// Kind, name, visibility of every layer, depth first, bottom layer first.
class Summary : public LayerVisitor {
public:
    Summary() : LayerVisitor(true, false) {}
    void EnterGroup(LayerGroup* group) override
    {
        // The root group has id 0 and is no layer of the user's, so it is not listed.
        if (group->id != 0)
            Line(group, "group");
    }
    // Deliberately empty: the group has already been listed on entering, and a line here would
    // list it twice.
    void VisitGroup(LayerGroup*) override {}
    void VisitRasterLayer(Layer* layer) override { Line(layer, "raster"); }
    void VisitShapesLayer(Layer* layer) override
    {
        Line(layer, "shapes");
        // Keeps the shared data pointers in visiting order, so that the shapes of two documents
        // can be compared index by index.
        shapes.push_back(static_cast<ShapesLayer*>(layer)->data);
    }
    void VisitLayer(Layer* layer) override { Line(layer, "other"); }
    std::vector<std::string> lines;
    std::vector<ShapesLayer::DataPtr> shapes;

private:
    void Line(Layer* layer, const char* kind)
    {
        lines.push_back(std::string(kind) + " " + layer->name.toStdString() +
                        ((layer->flags & Layer::Flag_Visible) ? "" : " hidden"));
    }
};

} // namespace

// Compares the tree before saving with the tree after loading: first kind, name and visibility in
// order, which also proves that the hostile names survive, then geometry and style shape by shape.
TEST(SvgWriterDocument, SavedWellFormedAndLoadedBack)
{
    const DocumentData::ptr_t document = TestDocument();
    const Saved saved = Save(document);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(XmlLint(saved.bytes), "") << saved.bytes.constData();
    EXPECT_TRUE(saved.bytes.startsWith(kDeclaration + "<svg height=\"120\""));
    EXPECT_NE(saved.bytes.indexOf("display=\"none\""), -1);
    EXPECT_NE(saved.bytes.indexOf("data:image/png;base64,"), -1);

    std::string error;
    const DocumentData::ptr_t loaded = Load(saved.bytes, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->size.width, 200);
    EXPECT_EQ(loaded->size.height, 120);
    Summary before;
    document->root->Accept(before);
    Summary after;
    loaded->root->Accept(after);
    EXPECT_EQ(after.lines, before.lines);
    // An ASSERT, since the loop below uses one index for both lists.
    ASSERT_EQ(after.shapes.size(), before.shapes.size());
    ScratchBuffers scratch;
    for (std::size_t i = 0; i < before.shapes.size(); ++i) {
        const ShapesLayer::sDataHolder& a = *before.shapes[i];
        const ShapesLayer::sDataHolder& b = *after.shapes[i];
        // Position and bounds are compared as a sum. The file has the offset already added to the
        // coordinates, so how a loaded shape divides its place between position and path is not
        // preserved, and only the total is meaningful.
        const DRect ba = a.paths->boundingRect(scratch);
        const DRect bb = b.paths->boundingRect(scratch);
        // %g keeps six significant digits.
        EXPECT_NEAR(a.position.x + ba.left, b.position.x + bb.left, 1e-3) << i;
        EXPECT_NEAR(a.position.y + ba.top, b.position.y + bb.top, 1e-3) << i;
        EXPECT_NEAR(ba.width(), bb.width(), 1e-3) << i;
        EXPECT_NEAR(ba.height(), bb.height(), 1e-3) << i;
        EXPECT_EQ(b.fill.Mode, a.fill.Mode) << i;
        EXPECT_EQ(b.fill.Color.ToQColor(nullptr).rgb(), a.fill.Color.ToQColor(nullptr).rgb()) << i;
        // Just whether a stroke exists is compared, not the exact mode; the width is checked only
        // for shapes that have one.
        EXPECT_EQ(b.stroke.Mode != 0, a.stroke.Mode != 0) << i;
        if (a.stroke.Mode) {
            EXPECT_EQ(b.stroke.Width, a.stroke.Width);
        }
    }
}

// A document with nothing but a size produces the root with its attributes and no content, not
// even an empty group.
TEST(SvgWriterDocument, EmptyDocumentAndAdjustmentLayers)
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetSize(ISize(30, 20));
    const Saved saved = Save(document);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.bytes, kDeclaration + "<svg height=\"20\"" + kRootAttributes.left(14) + " width=\"30\"" +
                               kRootAttributes.mid(14) + ">\n</svg>\n");
}

TEST(SvgWriterDocument, FillOpacityJoinsTheOpacity)
{
    // The picture has no layer effects: a layer at 80 % with a fill of 50 %
    // draws its content at 40 %.
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(60, 40));
    const Layer::ptr_t layer =
        AddLayer(*document, NewShapes(QStringLiteral("box"), {Square(0, 0, 20)}, {5, 5}, QColor(200, 30, 40)), 0, 0.8);
    layer->combiner->SetFillOpacity(0.5f);
    const Saved saved = Save(document);
    ASSERT_TRUE(saved.ok);
    // The factors are stored as floats, so the product is not exactly 0.4; at six significant
    // digits it is still written as "0.4".
    EXPECT_TRUE(saved.bytes.contains("opacity=\"0.4\"")) << saved.bytes.toStdString();
    EXPECT_FALSE(saved.bytes.contains("opacity=\"0.8\""));
}

// The bytes of a save with the embedded pictures' tIME chunks blanked: two
// saves of one document differ there when a second passes between them.
static QByteArray WithoutSaveTimes(QByteArray bytes)
{
    // Handles each embedded picture in turn. `at` moves past the re-encoded data at the end of a
    // round, so the search goes on behind it. Decoded bytes are replaced one for one, so the
    // length of the text stays the same.
    for (int at = bytes.indexOf("base64,"); at >= 0; at = bytes.indexOf("base64,", at)) {
        at += 7;
        const int end = bytes.indexOf('"', at);
        if (end < 0)
            break;
        QByteArray png = QByteArray::fromBase64(bytes.mid(at, end - at));
        // PNG chunks follow an 8-byte signature. A chunk has 4 bytes of big-endian length, 4 of
        // type, the data and 4 of checksum, so the next one begins 12 + length further on.
        for (int chunk = 8; chunk + 12 <= png.size();) {
            const quint32 length = (quint32(quint8(png[chunk])) << 24) | (quint32(quint8(png[chunk + 1])) << 16)
                                   | (quint32(quint8(png[chunk + 2])) << 8) | quint32(quint8(png[chunk + 3]));
            // The loop condition makes the right side at least 0, and keeping the sum out of the
            // comparison means that a huge length cannot overflow. A chunk that claims more than
            // is left ends the walk.
            if (length > quint32(png.size() - chunk - 12))
                break;
            // Clears the checksum along with the data because it depends on the data. For the 7
            // bytes of a tIME chunk, 11 bytes are zeroed.
            if (png.mid(chunk + 4, 4) == "tIME")
                png.replace(chunk + 8, int(length) + 4, QByteArray(int(length) + 4, '\0'));
            chunk += 12 + int(length);
        }
        const QByteArray encoded = png.toBase64();
        bytes.replace(at, end - at, encoded);
        at += encoded.size();
    }
    return bytes;
}

TEST(SvgWriterDocument, FullDeviceGivesWriteError)
{
    const DocumentData::ptr_t document = TestDocument();
    const Saved whole = Save(document);
    ASSERT_TRUE(whole.ok);
    const qint64 size = whole.bytes.size();
    // Seven characters for the marker and three more, so that this limit falls inside the picture
    // data.
    const int base64 = whole.bytes.indexOf("base64,") + 10;
    // The limits stop the save at different stages: before the first byte, within the declaration,
    // further into the file, inside the embedded picture, and one byte before the end. The last
    // one shows that even a failure in the final write is reported.
    for (const qint64 limit : {qint64(0), qint64(10), qint64(300), qint64(base64), size - 1}) {
        FullDevice device(limit);
        const Saved saved = Save(document, &device);
        EXPECT_FALSE(saved.ok) << limit;
        EXPECT_EQ(saved.error, QStringLiteral("Write error!")) << limit;
    }
    // A device with exactly enough room must succeed, so the writer may not attempt a single byte
    // more than it did for the buffer.
    FullDevice roomy(size);
    EXPECT_TRUE(Save(document, &roomy).ok);
    EXPECT_EQ(WithoutSaveTimes(roomy.data), WithoutSaveTimes(whole.bytes));
}

// Embedding a picture goes through PNG code that has user options of its own. The test stores
// values that would show in the result, saves, and checks both that the stored values are
// untouched and that the embedded picture ignored them.
TEST(SvgWriterDocument, EmbeddingLeavesPngSettingsUnchanged)
{
    QSettings& store = IlvexApplication::instance()->settings();
    store.setValue(QStringLiteral("FileOptions/PNG/Interlaced"), true);
    store.setValue(QStringLiteral("FileOptions/PNG/Resolution"), true);
    store.setValue(QStringLiteral("FileOptions/PNG/Compression"), 2);
    store.sync();
    const Saved saved = Save(TestDocument());
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(store.value(QStringLiteral("FileOptions/PNG/Interlaced")).toBool(), true);
    EXPECT_EQ(store.value(QStringLiteral("FileOptions/PNG/Resolution")).toBool(), true);
    EXPECT_EQ(store.value(QStringLiteral("FileOptions/PNG/Compression")).toInt(), 2);
    // The embedded PNG itself is neither interlaced nor carries a resolution.
    const int start = saved.bytes.indexOf("base64,") + 7;
    const QByteArray png = QByteArray::fromBase64(saved.bytes.mid(start, saved.bytes.indexOf('"', start) - start));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // Offset 28 is 8 bytes of signature, 4 of length and 4 of type, then the last of the 13 IHDR
    // bytes, which is the interlace method.
    EXPECT_EQ(png.at(28), 0) << "interlace byte of IHDR";
    // pHYs is the chunk in which a PNG states its resolution.
    EXPECT_EQ(png.indexOf("pHYs"), -1);
}

// The first name comes from an id that mixes named, decimal and hexadecimal references (`&#65;` is
// A, `&#x42;` is B). The second rect has no id and takes its name from the title, with a character
// outside the 16-bit range.
TEST(SvgWriterDecode, CharacterReferencesInNames)
{
    const QByteArray file = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                            "<rect id='a&amp;b&#65;&#x42;&lt;&gt;&quot;&apos;' width='5' height='5'/>"
                            "<rect width='5' height='5'><title>t&#x1F600;&amp;</title></rect></svg>";
    const DocumentData::ptr_t loaded = Load(file);
    ASSERT_TRUE(loaded);
    Summary summary;
    loaded->root->Accept(summary);
    ASSERT_EQ(summary.lines.size(), 2u);
    EXPECT_EQ(summary.lines[0], "shapes a&bAB<>\"'");
    EXPECT_EQ(summary.lines[1], std::string("shapes t\xf0\x9f\x98\x80&"));
    // An undeclared entity, a reference to character 0 or a bare "&" makes
    // the file no XML: it is refused, where it would be read on with the
    // reference kept as it stands.
    for (const char* broken : {"&bogus;", "&#0;", "a & b"}) {
        std::string error;
        EXPECT_FALSE(Load(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect id='") +
                          broken + "' width='5' height='5'/></svg>",
                          &error))
            << broken;
        // rfind with position 0 can match only at the very start, so this tests for a prefix. The
        // column is left open because it differs between the three inputs.
        EXPECT_EQ(error.rfind("Not well-formed XML at line 1, column ", 0), 0u) << broken << ": " << error;
    }
}

namespace {

// The "image" line of a saved document with one raster layer.
QByteArray ImageLine(const DataStorage::PixelPlane::ptr_t& plane, const DPoint& position)
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(plane->colorChannelType());
    document->SetSize(ISize(50, 40));
    auto* raster = new RasterLayer;
    raster->SetPixels(plane);
    raster->SetPosition(position);
    AddLayer(*document, raster);
    const Saved saved = Save(document);
    EXPECT_TRUE(saved.ok);
    const int start = saved.bytes.indexOf("<image");
    QByteArray line = saved.bytes.mid(start, saved.bytes.indexOf('\n', start) - start);
    // The embedded data shortened to its first bytes.
    const int data = line.indexOf("base64,");
    // Keeps everything up to and including the marker and everything from the closing quote on, so
    // that expectations do not depend on the compressed bytes.
    if (data >= 0)
        line = line.left(data + 7) + "..." + line.mid(line.indexOf('"', data));
    return line;
}

// Decodes the first embedded picture. The document must contain one, as there is no check for a
// missing marker.
QByteArray EmbeddedPng(const QByteArray& svg)
{
    const int start = svg.indexOf("base64,") + 7;
    return QByteArray::fromBase64(svg.mid(start, svg.indexOf('"', start) - start));
}

} // namespace

TEST(SvgWriterDocument, RasterPlacement)
{
    // Content bounds start at (5, 6); the layer sits at (10.7, -3.2).
    DataStorage::PixelPlane::ptr_t plane(
        new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(20, 20)));
    const std::uint8_t opaque[4] = {255, 0, 0, 255};
    // The rectangle is given by its edges, left 5, top 6, right 9 and bottom 10, so 4 by 4 pixels
    // are visible in the 20 by 20 plane.
    plane->fillRect(IRect(5, 6, 9, 10), opaque, DataStorage::PixelFormat(0x201c, DataStorage::ChannelType_UInt8));
    // The picture is cropped to its visible content and placed on whole pixels by rounding the
    // position down: floor(10.7) + 5 is 15 and floor(-3.2) + 6 is -4 + 6, so 2. Truncating towards
    // zero would give 3 for y.
    EXPECT_EQ(ImageLine(plane, DPoint(10.7, -3.2)),
              "<image height=\"4\" width=\"4\" x=\"15\" xlink:href=\"data:image/png;base64,...\" y=\"2\"/>");
    // A layer without visible content is written at the document's size, at
    // the floor of its position.
    DataStorage::PixelPlane::ptr_t clear(
        new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt8, ISize(8, 8)));
    EXPECT_EQ(ImageLine(clear, DPoint(-1.5, 2.5)),
              "<image height=\"40\" width=\"50\" x=\"-2\" xlink:href=\"data:image/png;base64,...\" y=\"2\"/>");
}

TEST(SvgWriterDocument, SixteenBitImagesStaySixteenBit)
{
    DataStorage::PixelPlane::ptr_t plane(
        new DataStorage::PixelPlane(0x201c, DataStorage::ChannelType_UInt16, ISize(6, 5)));
    const std::uint16_t pixel[4] = {1000, 30000, 65535, 65535};
    plane->fillRect(plane->rect(), pixel, DataStorage::PixelFormat(0x201c, DataStorage::ChannelType_UInt16));
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt16);
    document->SetSize(ISize(6, 5));
    auto* raster = new RasterLayer;
    raster->SetPixels(plane);
    AddLayer(*document, raster);
    const Saved saved = Save(document);
    ASSERT_TRUE(saved.ok);
    const QByteArray png = EmbeddedPng(saved.bytes);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // Byte 24 follows the signature (8), length (4), type (4), width (4) and height (4) of IHDR.
    EXPECT_EQ(int(std::uint8_t(png.at(24))), 16) << "bit depth";
    // Qt decodes the embedded file to the colour we stored.
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    // 65535 / 257 is 255, so dividing by 257 maps 16 bits to 8. 1000 becomes 3.89, rounded to 4,
    // and 30000 becomes 116.7, rounded to 117.
    EXPECT_EQ(image.pixelColor(2, 2).rgb(), QColor(qRound(1000 / 257.0), qRound(30000 / 257.0), 255).rgb());
}

// Sends linear (0) and radial (1) gradients through save and load and compares the parameters.
// Angles and ellipses pass through end points and a transform on the way, hence the small
// tolerances.
TEST(SvgWriterDocument, GradientFillsLoadBack)
{
    struct Case {
        int type;
        double angle;
        double aspect = 1.0;
    };
    for (const Case c : {Case{0, 0}, Case{0, 30}, Case{0, -120}, Case{1, 0}, Case{1, 45}, Case{1, 30, 0.5},
                         Case{1, -60, 0.8}}) {
        DocumentData::ptr_t document(new DocumentData);
        document->SetChannelSet(0x201c);
        document->SetChannelType(DataStorage::ChannelType_UInt8);
        document->SetSize(ISize(200, 200));
        ShapesLayer* shape = NewShapes(QStringLiteral("g"), {Square(0, 0, 80)}, {30, 40}, QColor(Qt::red));
        FillData& fill = shape->data->fill;
        fill.Mode = 2;
        fill.Params.Type = c.type;
        fill.Params.Angle = c.angle;
        fill.Params.Aspect = c.aspect;
        GradientPoint a;
        a.position = 0;
        a.color = DataStorage::ColorExchange(QColor(255, 0, 0));
        GradientPoint b;
        b.position = 1;
        b.color = DataStorage::ColorExchange(QColor(0, 0, 255));
        b.opacity = 50;
        fill.Gradient.points = {a, b};
        AddLayer(*document, shape);
        const Saved saved = Save(document);
        ASSERT_TRUE(saved.ok);
        EXPECT_EQ(XmlLint(saved.bytes), "");
        EXPECT_NE(saved.bytes.indexOf("fill=\"url(#SVG::Gradient0)\""), -1) << saved.bytes.constData();
        const DocumentData::ptr_t loaded = Load(saved.bytes);
        ASSERT_TRUE(loaded);
        Summary summary;
        loaded->root->Accept(summary);
        ASSERT_EQ(summary.shapes.size(), 1u);
        const FillData& back = summary.shapes[0]->fill;
        EXPECT_EQ(back.Mode, 2) << c.type << " " << c.angle;
        EXPECT_EQ(back.Params.Type, c.type);
        if (c.type == 0) {
            // Angles are equal if they differ by whole turns: if -120 comes back as 240, the
            // difference of 360 leaves a remainder of 0. For the ellipse below the divisor is 180,
            // as half a turn maps its axis onto itself.
            EXPECT_NEAR(std::remainder(back.Params.Angle - c.angle, 360.0), 0.0, 0.01) << c.angle;
        } else {
            // The ellipse comes back as it was: a circle's angle is free, an
            // ellipse's is its first axis (either way along it).
            EXPECT_NEAR(back.Params.Aspect, c.aspect, 1e-5) << c.angle;
            EXPECT_NEAR(back.Params.Scale, 1.0, 1e-5) << c.angle;
            if (c.aspect != 1.0)
                EXPECT_NEAR(std::remainder(back.Params.Angle - c.angle, 180.0), 0.0, 0.01) << c.angle;
        }
        ASSERT_EQ(back.Gradient.points.size(), 2u);
        EXPECT_EQ(back.Gradient.points[0].color.ToQColor(nullptr).rgb(), QColor(255, 0, 0).rgb());
        EXPECT_EQ(back.Gradient.points[1].color.ToQColor(nullptr).rgb(), QColor(0, 0, 255).rgb());
        EXPECT_EQ(back.Gradient.points[1].opacity, 50);
    }
}

// The cancel flag is set before the save begins, so the first check of it has to end the save with
// the user's message. The options are put together by hand here because the test passes its own
// progress object.
TEST(SvgWriterDocument, CancelStopsTheSave)
{
    DataStorage::ProgressData progress;
    progress.cancel = true;
    FileFormatSVG format;
    DocumentList documents;
    documents.items.push_back(DocumentList::Item{TestDocument(), QString()});
    documents.current = 0;
    SaveOptionsRef options = format.CreateSaveOptions(2, 1, ISize(200, 120), 0, 0, QString());
    format.AttachDocument(options, documents, DataStorage::PixelPlane());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    EXPECT_FALSE(format.Save(options, &progress));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Canceled by user"));
}

namespace {

// The written lines between the root's tags, without the root.
QByteArray Body(const QByteArray& svg)
{
    const int start = svg.indexOf('\n', svg.indexOf("<svg")) + 1;
    return svg.mid(start, svg.lastIndexOf("</svg>") - start);
}

// Applies one resolution to both axes of the text layer and then hands the layer to the document.
// The resolution decides whether the text is written with a scale: 96 needs none.
DocumentData::ptr_t TextDocument(TextLayer* layer, double resolution)
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(300, 200));
    layer->data->SetResolution(DPoint(resolution, resolution));
    AddLayer(*document, layer);
    return document;
}

// The weight is on Qt's scale of 0 to 99, where 50 is normal and 63 is demi-bold, not on the CSS
// scale used in the file; 63 is expected there as 600.
QTextCharFormat Format(const QString& family, double size, int weight)
{
    QTextCharFormat format;
    format.setFontFamily(family);
    format.setFontPointSize(size);
    format.setFontWeight(weight);
    format.setForeground(QColor(Qt::red));
    return format;
}

} // namespace

TEST(SvgWriterText, RunsAndPlacement)
{
    {
        // A text layer without any text leaves no trace in the file, not even an empty text
        // element.
        auto* empty = new TextLayer;
        const Saved saved = Save(TextDocument(empty, 96));
        ASSERT_TRUE(saved.ok);
        EXPECT_EQ(Body(saved.bytes), "");
    }
    auto* layer = new TextLayer;
    layer->SetName(QStringLiteral("words"));
    QTextCursor cursor(layer->data->TextDocument);
    cursor.insertText(QStringLiteral("First <&>"), Format(QStringLiteral("DejaVu Sans"), 12, 63));
    QTextCharFormat struck = Format(QStringLiteral("DejaVu Sans"), 12, 50);
    // Both decorations are set on this run, and the expected attribute holds "line-through" alone.
    struck.setFontStrikeOut(true);
    struck.setFontUnderline(true);
    cursor.insertText(QStringLiteral(" tail"), struck);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Second"), Format(QStringLiteral("DejaVu Serif"), 24, 70));
    const Saved saved = Save(TextDocument(layer, 96));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(XmlLint(saved.bytes), "");
    const QByteArray body = Body(saved.bytes);
    // One text element, three runs; the second paragraph's run is placed.
    EXPECT_EQ(body.count("<text"), 1) << body.constData();
    EXPECT_EQ(body.count("<tspan"), 3) << body.constData();
    EXPECT_EQ(body.indexOf("transform="), -1) << "96 dpi at scale 1 needs none";
    EXPECT_NE(body.indexOf("font-weight=\"600\""), -1);
    EXPECT_NE(body.indexOf("text-decoration=\"line-through\""), -1);
    EXPECT_NE(body.indexOf(">First &lt;&amp;&gt;</tspan>"), -1) << body.constData();
    // The runs stand on the text's line: white space between them would be
    // text.
    EXPECT_EQ(body.count('\n'), 1) << body.constData();
    // Splitting at `<` yields one piece per tag, since that character is escaped inside the text.
    // Closing tags give pieces beginning with "/tspan" and are not collected.
    const QList<QByteArray> runs = body.split('<');
    QList<QByteArray> tspans;
    for (const QByteArray& element : runs)
        if (element.startsWith("tspan"))
            tspans.push_back(element);
    ASSERT_EQ(tspans.size(), 3);
    EXPECT_EQ(tspans[1].indexOf(" y=\""), -1) << "a second run of a paragraph is not placed";
    EXPECT_NE(tspans[2].indexOf(" y=\""), -1) << tspans[2].constData();
    // Weight 70 has no keyword of its own.
    EXPECT_EQ(tspans[2].indexOf("font-weight"), -1) << "normal is the default";

    auto* lowRes = new TextLayer;
    QTextCursor other(lowRes->data->TextDocument);
    other.insertText(QStringLiteral("x"), Format(QStringLiteral("DejaVu Sans"), 10, 50));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    other.setBlockFormat(right);
    // At 72 dpi the scale is 72 / 96, or 0.75. Right alignment of the paragraph becomes the anchor
    // "end".
    const QByteArray low = Body(Save(TextDocument(lowRes, 72)).bytes);
    EXPECT_NE(low.indexOf("transform=\"scale(0.75)\""), -1) << low.constData();
    EXPECT_NE(low.indexOf("text-anchor=\"end\""), -1) << low.constData();
}

// The guide path is not a layer of the document; the text layer merely refers to it. The writer
// therefore has to put the path into the file under a generated id and point the textPath at that
// id.
TEST(SvgWriterText, TextOnPathFollowsItsGuide)
{
    DocumentData::ptr_t document(new DocumentData);
    document->SetChannelSet(0x201c);
    document->SetChannelType(DataStorage::ChannelType_UInt8);
    document->SetSize(ISize(300, 200));
    Scriptable::ptr<DocPath> guide(new DocPath);
    {
        DocPath::DataPtr& data = guide->GetDataForWrite();
        DocPath::DetachData(data);
        data->paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
        // One curve with its offset kept apart in `position`. The written path has both added up:
        // the start (0, 0) becomes (20, 30) and the end (250, 100) becomes (270, 130).
        data->paths->append(NewPath({{0, 0, 0}, {100, 0, 2}, {200, 100, 3}, {250, 100, 3}}));
        data->position = DPoint(20, 30);
    }
    auto* layer = new TextOnPathLayer;
    layer->SetName(QStringLiteral("along"));
    layer->data = TextOnPathLayer::DataPtr(new TextOnPathLayer::sDataHolder);
    layer->data->text = QStringLiteral("on the curve & more");
    layer->data->TextStyle.Family = QStringLiteral("DejaVu Sans");
    layer->data->TextStyle.FontSize = 20;
    // This alignment spreads the text over the guide, expected as a textLength of 272.254. The
    // figure is plausible for the curve's length: the straight line between its ends measures
    // about 269.3 and its control polygon about 291.4.
    layer->data->TextStyle.Alignment = 3;
    layer->data->path = guide;
    AddLayer(*document, layer);
    const Saved saved = Save(document);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(XmlLint(saved.bytes), "");
    const QByteArray body = Body(saved.bytes);
    EXPECT_NE(body.indexOf("<path d=\"M20 30 C120 30 220 130 270 130\" id=\"SVG::Guide0\"/>"), -1)
        << body.constData();
    // Spread over the whole guide: anchored at its start, as long as the
    // guide.
    EXPECT_NE(body.indexOf("<textPath startOffset=\"0\" xlink:href=\"#SVG::Guide0\"><tspan textLength=\"272.254\">"),
              -1)
        << body.constData();
    EXPECT_NE(body.indexOf("on the curve &amp; more"), -1);
    // The text has no position of its own: librsvg 2.54 and QtSvg draw no
    // textPath, so the structure is what is checked.
    const int text = body.indexOf("<text ");
    // Looks only at the start tag of the text element, up to its `>`, so that coordinates
    // elsewhere in the body do not count.
    EXPECT_EQ(body.mid(text, body.indexOf('>', text) - text).indexOf(" x=\""), -1);
}
