// The SVG reader's value parsers: colours and paints, lengths, transform
// lists, path data and style sheets, from their edge cases and against
// independent readings (webcolors, svgelements, svg.path, tinycss2).

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgColors.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgPathData.h"
#include "document/fileformat/svg/SvgStyleSheet.h"
#include "document/fileformat/svg/SvgTransform.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/XmlData.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Checks the SVG value parsers in two ways: tables of hand-worked inputs and results, and seeded
// random inputs whose results are compared with an independent Python reader. RunOracle carries
// the second kind: the first argument names the mode, input goes in on stdin or as a file path,
// and the answer comes back as text lines that the test splits. A process that does not start
// gives an empty array, which the callers notice by a wrong line count or a failed comparison. The
// helpers after it turn colours and path commands into short strings, so that one table row is one
// string comparison. Parsers that need a file context get a new in-memory one, so no state passes
// from one parse to the next.
QByteArray RunOracle(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start("/usr/bin/python3", QStringList{SVG_VALUES_ORACLE} + arguments);
    if (!process.waitForStarted(30000))
        return {};
    // The write channel must be closed after the input, or a script that reads stdin to its end
    // would keep waiting and the run would last until the timeout.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A failing script is reported with its own stderr text. The expectation does not end the
    // function, so the output gathered so far is still returned and compared.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

using Context = SvgTestSupport::InMemory;

// Gives "r,g,b", with the alpha appended only when the colour is not opaque, so a table row with
// three numbers also asserts an alpha of 255. An invalid colour becomes the word "invalid" rather
// than black, which QColor would otherwise report.
std::string Rgb(const QColor& color)
{
    if (!color.isValid())
        return "invalid";
    char text[24];
    std::snprintf(text, sizeof text, "%d,%d,%d", color.red(), color.green(), color.blue());
    if (color.alpha() != 255)
        std::snprintf(text, sizeof text, "%d,%d,%d,%d", color.red(), color.green(), color.blue(), color.alpha());
    return text;
}

// Writes each command as its letter, its points and a semicolon, for example "M 10,20;L 30,40;".
// The stream keeps its default six significant digits, so 1e308 appears as "1e+308" and tiny
// rounding differences do not show. A close carries a point too, hence "Z 0,0;".
std::string Commands(const QVariant& path)
{
    std::ostringstream out;
    for (const QVariant& v : path.toList()) {
        const SVG::Command c = v.value<SVG::Command>();
        out << c.type;
        for (const DPoint& p : c.points)
            out << " " << p.x << "," << p.y;
        out << ";";
    }
    return out.str();
}

// Returns the commands read, with "!" appended when the parser reports that it stopped early. A
// thrown error is turned into its message, so it shows up as a mismatch in the table instead of
// ending the test.
std::string PathOf(const QByteArray& d)
{
    Context c;
    try {
        bool stopped = false;
        const std::string commands = Commands(ParsePathData(*c.context, QVariant(d), &stopped));
        return stopped ? commands + "!" : commands;
    } catch (const FileFormatError& error) {
        return error.Message().toStdString();
    }
}

} // namespace

TEST(SvgValues, ColorsAndPaints)
{
    // Fractions round to the nearest byte: 50% is 127.5 and gives 128, and an alpha of 25% is
    // 63.75 and gives 64. Short hex digits are doubled, so #abcd is aa bb cc with alpha dd, or
    // 170,187,204,221. Channels above 255 are clamped, while hues wrap: 480 degrees is 120, which
    // is green.
    struct Case {
        const char* text;
        const char* rgb;
    } cases[] = {
        {"red", "255,0,0"}, {"lightgoldenrodyellow", "250,250,210"}, {"Red", "255,0,0"}, {"red ", "255,0,0"},
        {"none", "invalid"}, {"#f00", "255,0,0"}, {"#ff0000", "255,0,0"}, {"#ff000080", "255,0,0,128"},
        {"#12345", "invalid"}, {"#1", "invalid"}, {"#", "invalid"}, {"#ggg", "invalid"},
        {"#abcd", "170,187,204,221"}, {"#0f08", "0,255,0,136"}, {"#ff0000ff0", "invalid"},
        {"rgb(255,0,0)", "255,0,0"}, {"rgb( 100% , 0% , 0% )", "255,0,0"}, {"rgb(50%,50%,50%)", "128,128,128"},
        {"rgb(10.5,0,0)", "11,0,0"}, {"rgb(300,0,0)", "255,0,0"}, {"rgb(1,2)", "invalid"},
        {"rgb(99999999999999999999,0,0)", "255,0,0"}, {"RGB(0 128 255)", "0,128,255"},
        {"rgba(0,0,0,0.5)", "0,0,0,128"}, {"rgba(255, 0, 0, 25%)", "255,0,0,64"}, {"rgb(0 0 255 / 0.5)", "0,0,255,128"},
        {"rgba(0,0,0,x)", "invalid"}, {"rgb(0,0,0", "invalid"},
        {"hsl(0,100%,50%)", "255,0,0"}, {"hsl(240, 100%, 50%)", "0,0,255"}, {"hsl(480,100%,25%)", "0,128,0"},
        {"hsla(120deg, 100%, 50%, 0.25)", "0,255,0,64"}, {"hsl(0,0%,100%)", "255,255,255"},
        {"transparent", "0,0,0,0"}, {"currentColor", "invalid"}, {"", "invalid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rgb(ParseColor(c.text)), c.rgb) << c.text;

    // A reference comes back as bytes rather than as a QColor, stripped of the url() wrapper, the
    // inner spaces and the quotes, so the three spellings must give the same "#g".
    EXPECT_EQ(ParsePaint(QByteArray("url(#g)")).toByteArray(), "#g");
    EXPECT_EQ(ParsePaint(QByteArray("url( #g )")).toByteArray(), "#g");
    EXPECT_EQ(ParsePaint(QByteArray("url('#g')")).toByteArray(), "#g");
    // A fallback colour after the reference is not needed: the reference.
    // A fallback rides with the reference; an ICC colour after a colour is
    // passed over.
    EXPECT_EQ(ParsePaint(QByteArray("url(#g) red")).toByteArray(), "#g red");
    // The combined form "#g red" is taken apart again by PaintReference and PaintFallback; code
    // that used the bytes directly as an id would look for "#g red".
    EXPECT_EQ(PaintReference(ParsePaint(QByteArray("url(#g) red"))), "#g");
    EXPECT_EQ(PaintFallback(ParsePaint(QByteArray("url(#g)  #208040 "))).value<QColor>(), QColor(0x20, 0x80, 0x40));
    // A fallback has three outcomes: a colour, "none" as a valid variant holding an invalid
    // QColor, and no fallback as an invalid variant. Both validity tests are needed to tell the
    // last two apart.
    EXPECT_FALSE(PaintFallback(ParsePaint(QByteArray("url(#g) none"))).value<QColor>().isValid());
    EXPECT_TRUE(PaintFallback(ParsePaint(QByteArray("url(#g) none"))).isValid());
    EXPECT_FALSE(PaintFallback(ParsePaint(QByteArray("url(#g)"))).isValid());
    EXPECT_EQ(ParseColor("#c03030 icc-color(p, 1)"), QColor(0xc0, 0x30, 0x30));
    EXPECT_EQ(ParsePaint(QByteArray("red icc-color(x,0.1,0.2)")).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(ParseColor("icc-color(p, 1)").isValid());
    // The keyword is trimmed and brought to one spelling, so later code can compare it exactly.
    // ParseColor reports the same keyword as invalid, because it has no colour of its own.
    EXPECT_EQ(ParsePaint(QByteArray(" currentcolor")).toByteArray(), "currentColor");
    EXPECT_EQ(Rgb(ParsePaint(QString("blue")).value<QColor>()), "0,0,255");
}

TEST(SvgValues, NamedColorsMatchWebcolors)
{
    const QList<QByteArray> lines = RunOracle({"colors"}).trimmed().split('\n');
    // This has to stop the test: an empty oracle answer splits into one empty piece, and the
    // lookups below would then run on nonsense.
    ASSERT_EQ(lines.size(), 147);
    // webcolors' CSS3 keywords, and CSS4's rebeccapurple besides.
    EXPECT_EQ(NamedColors().size(), 148u);
    EXPECT_EQ(ParseColor("RebeccaPurple"), QColor(0x66, 0x33, 0x99));
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        ASSERT_EQ(parts.size(), 2);
        const auto found = NamedColors().find(parts[0]);
        ASSERT_NE(found, NamedColors().end()) << parts[0].toStdString();
        // QColor::rgb() puts an opaque alpha in the top byte, so it is masked off before the
        // comparison with the six hex digits. The alpha is therefore checked separately on the
        // next line.
        EXPECT_EQ(found->second.rgb() & 0xffffffu, parts[1].toUInt(nullptr, 16)) << parts[0].toStdString();
        EXPECT_EQ(found->second.alpha(), 255);
    }
}

TEST(SvgValues, Lengths)
{
    // Text with one readable length gives a single length, not a list of one, and this helper
    // relies on that. In the results the first number is the unit: 1 for user units, 2 for inches,
    // 3 for percent, 4 for em and 5 for ex.
    auto one = [](const char* text) { return LengthFromVariant(ParseLengthList(text)); };
    // Absolute units are stored in inches: 12pt is 12/72 and 10mm is 10/25.4. The comparison is
    // exact, so the parser must divide in the same way as the expected value.
    EXPECT_EQ(one("12pt"), (SVG::Length{2, 12.0 / 72.0}));
    EXPECT_EQ(one("10mm"), (SVG::Length{2, 10.0 / 25.4}));
    EXPECT_EQ(one("5"), (SVG::Length{1, 5}));
    EXPECT_EQ(one("5px"), (SVG::Length{1, 5}));
    EXPECT_EQ(one("3 x"), (SVG::Length{1, 3}));
    // Units are matched by case. Here the space makes PX a word of its own, which is dropped and
    // leaves a plain 5; in "5PX" below, the unknown unit spoils the number itself and nothing is
    // left.
    EXPECT_EQ(one("5 PX"), (SVG::Length{1, 5}));
    EXPECT_EQ(one("-2.5e1%"), (SVG::Length{3, -25}));
    EXPECT_EQ(one("2pc"), (SVG::Length{2, 2.0 / 6.0}));
    EXPECT_EQ(one("1.5em"), (SVG::Length{4, 1.5}));
    EXPECT_EQ(one("2ex"), (SVG::Length{5, 2}));
    for (const char* empty : {"5PX", "", "abc", "1e999", "inf", "nan", "  ,  "})
        EXPECT_FALSE(ParseLengthList(empty).isValid()) << empty;
    // Space, comma and tab separate alike, and several lengths give a QVariantList. The same list
    // is used again below as a value that cannot serve as one length.
    const QVariant list = ParseLengthList("10 20,30\t4in");
    ASSERT_EQ(list.userType(), QMetaType::QVariantList);
    ASSERT_EQ(list.toList().size(), 4);
    EXPECT_EQ(LengthFromVariant(list.toList()[3]), (SVG::Length{2, 4}));
    // A sign or a second dot begins the next number, as in path data; a
    // unit stays with its number, and "e" starts an exponent only before
    // digits.
    auto words = [](const char* text) { return SplitNumberList(text).join('|').toStdString(); };
    EXPECT_EQ(words("10-5"), "10|-5");
    EXPECT_EQ(words(".5.5"), ".5|.5");
    EXPECT_EQ(words("1e1-5"), "1e1|-5");
    EXPECT_EQ(words("1E+2+3"), "1E+2|+3");
    EXPECT_EQ(words("2em-1px 3ex,4%5"), "2em|-1px|3ex|4%|5");
    EXPECT_EQ(words("-384.57-499.8"), "-384.57|-499.8");
    // An exponent is a whole number, so in 1e-3.5 the dot starts a new number. Words that are not
    // numbers, such as none or a lone sign, stay in the split; leaving them out is the work of
    // ParseLengthList.
    EXPECT_EQ(words(" none , 1e-3.5 "), "none|1e-3|.5");
    EXPECT_EQ(words("- 5 ."), "-|5|.");
    // Splits into 10, -5.5, .5, 2em and -1px. The second dot ends -5.5, and the minus sign ends
    // 2em without taking its unit away.
    const QVariant joined = ParseLengthList("10-5.5.5 2em-1px");
    ASSERT_EQ(joined.toList().size(), 5);
    EXPECT_EQ(LengthFromVariant(joined.toList()[1]), (SVG::Length{1, -5.5}));
    EXPECT_EQ(LengthFromVariant(joined.toList()[2]), (SVG::Length{1, 0.5}));
    EXPECT_EQ(LengthFromVariant(joined.toList()[3]), (SVG::Length{4, 2}));
    EXPECT_EQ(LengthFromVariant(joined.toList()[4]), (SVG::Length{1, -1}));
    // The four numbers are x, y, width and height, but the box holds corners: y1 is -10 + -50 =
    // -60. A negative height is kept as it is, so callers cannot count on y1 being above y0.
    const auto box = ParseViewBox("0-10 100-50");
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->x0, 0);
    EXPECT_EQ(box->y0, -10);
    EXPECT_EQ(box->x1, 100);
    EXPECT_EQ(box->y1, -60);

    Context c;
    const SvgFileStruct& context = *c.context;
    // The last two arguments are the length that percentages refer to and the font size. 12pt is
    // 12/72 inch, and at 96 units to the inch that makes 16.
    EXPECT_DOUBLE_EQ(LengthToUser(context, ParseLengthList("12pt"), 0, 0), 16.0);
    EXPECT_DOUBLE_EQ(LengthToUser(context, ParseLengthList("1in"), 0, 0), 96.0);
    // -2.5e1% is -25 percent, and of a reference length of 200 that is -50.
    EXPECT_DOUBLE_EQ(LengthToUser(context, ParseLengthList("-2.5e1%"), 200, 0), -50.0);
    // Without a font size, em lengths come to zero. With a size of 10, 1.5em is 15, and an ex
    // counts as half an em, so 2ex is 10.
    EXPECT_EQ(LengthToUser(context, ParseLengthList("1.5em"), 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(LengthToUser(context, ParseLengthList("1.5em"), 0, 10), 15.0);
    EXPECT_DOUBLE_EQ(LengthToUser(context, ParseLengthList("2ex"), 0, 10), 10.0);
    // Raw bytes are read as a bare number, so 7 works but 7px gives 0; text with a unit has to
    // pass through ParseLengthList first. Lists and invalid variants also give 0 instead of
    // failing.
    EXPECT_EQ(LengthToUser(context, QByteArray("7"), 0, 0), 7.0);
    EXPECT_EQ(LengthToUser(context, QByteArray("7px"), 0, 0), 0.0);
    EXPECT_EQ(LengthToUser(context, list, 0, 0), 0.0);
    EXPECT_EQ(LengthToUser(context, QVariant(), 0, 0), 0.0);

    // Offsets are held as percentages whichever way they are written, so 0.5 becomes 50. That
    // multiplication by 100 is why 1e308, itself a finite number, overflows and comes back empty
    // below.
    EXPECT_EQ(ParseOffset("0.5"), (SVG::Length{3, 50}));
    EXPECT_EQ(ParseOffset(" 50% "), (SVG::Length{3, 50}));
    EXPECT_TRUE(ParseOffset("half").IsEmpty());
    EXPECT_TRUE(ParseOffset("1e308").IsEmpty());
    // LengthFromVariant unwraps a stored length and does not parse: a string that looks like a
    // number gives an empty length.
    EXPECT_TRUE(LengthFromVariant(QVariant(QString("5"))).IsEmpty());
    EXPECT_STREQ(QMetaType::typeName(LengthTypeId()), "Ilvex::Document::FileFormat::SVG::Length");
}

TEST(SvgValues, TransformListCases)
{
    // Applies the list on top of the start matrix and maps one point through the result, which
    // shows the order of the steps as well as their numbers.
    auto map = [](const char* list, double x, double y, QTransform start = QTransform()) {
        ParseTransformList(start, list);
        return start.map(QPointF(x, y));
    };
    // Compares by distance with a small tolerance, since the sine and cosine of 90 degrees, as
    // computed from radians, are not exactly 1 and 0.
    auto near = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-12; };
    // The rightmost transform acts on the point first: (1,0) turns to (0,1), and the translation
    // then moves it to (10,21). The opposite order would give (-20,11).
    EXPECT_TRUE(near(map("translate(10,20) rotate(90)", 1, 0), {10, 21}));
    EXPECT_TRUE(near(map("translate(10)", 1, 1), {11, 1}));
    EXPECT_TRUE(near(map("scale(2)", 1, 3), {2, 6}));
    EXPECT_TRUE(near(map("scale(2 x)", 1, 3), {2, 6}));
    EXPECT_TRUE(near(map("rotate(90 5 5)", 5, 5), {5, 5}));
    // The point lies (1,0) from the centre (5,5); the turn makes that (0,1), hence (5,6). The
    // centre itself, one line up, must not move.
    EXPECT_TRUE(near(map("rotate(90 5 5)", 6, 5), {5, 6}));
    // A centre needs both coordinates. With only one, the angle still counts and the turn is about
    // the origin.
    EXPECT_TRUE(near(map("rotate(90 5)", 1, 0), {0, 1}));
    EXPECT_TRUE(near(map("skewX(45)", 0, 1), {1, 1}));
    // A skew with two numbers, like a matrix with five, is ignored whole instead of being read in
    // part, so the point stays where it was.
    EXPECT_TRUE(near(map("skewX(45 10)", 0, 1), {0, 1}));
    EXPECT_TRUE(near(map("matrix(1 0 0 1 3)", 1, 1), {1, 1}));
    EXPECT_TRUE(near(map("matrix(2 0 0 2 0 0)", 1, 1), {2, 2}));
    // A space between the name and the bracket makes this reader skip the transform, and (1,1) is
    // unchanged.
    EXPECT_TRUE(near(map("translate (10)", 1, 1), {1, 1}));
    EXPECT_TRUE(near(map("translate(10)rotate(0)", 1, 1), {11, 1}));
    // Numbers joined by their sign or a second dot, as icon themes write them.
    EXPECT_TRUE(near(map("translate(10-5)", 1, 1), {11, -4}));
    EXPECT_TRUE(near(map("scale(1-1)", 2, 3), {2, -3}));
    // Reads as 90, -20 and 20. The point lies (0,1) from the centre (-20,20) and turns to (-1,0),
    // which gives (-21,20).
    EXPECT_TRUE(near(map("rotate(90-20 20)", -20, 21), {-21, 20}));
    EXPECT_TRUE(near(map("translate(.5.5)", 1, 1), {1.5, 1.5}));
    EXPECT_TRUE(near(map("translate(1e1-5)", 0, 0), {10, -5}));
    EXPECT_TRUE(near(map("translate(-384.57-499.8)", 0, 0), {-384.57, -499.8}));
    EXPECT_TRUE(near(map("matrix(1 0 0-1 0-5)", 1, 1), {1, -6}));
    EXPECT_TRUE(near(map("skewX(45-10)", 0, 1), {0, 1}));
    // Non-finite numbers do not read; products that overflow are skipped.
    EXPECT_TRUE(near(map("translate(inf) scale(nan) translate(1e999)", 1, 1), {1, 1}));
    // The second product would be 1e600, beyond a double, so it is left out and the matrix keeps
    // the first scale instead of turning infinite.
    EXPECT_TRUE(near(map("scale(1e300) scale(1e300)", 1, 1), {1e300, 1e300}));
    // An all-zero start matrix is replaced by the identity even when the list is empty; otherwise
    // it would map each point to nothing usable.
    QTransform zero(0, 0, 0, 0, 0, 0, 0, 0, 0);
    ParseTransformList(zero, "");
    EXPECT_TRUE(zero.isIdentity());
}

TEST(SvgValues, TransformListsMatchSvgelements)
{
    // The seed is fixed so that a failing list comes up again on the next run. Both readers get
    // the finished text, so the order in which the random calls within one expression run does not
    // matter.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> number(-50, 50);
    auto n = [&] { return QByteArray::number(number(random), 'g', 10); };
    QList<QByteArray> lists;
    for (int i = 0; i < 200; ++i) {
        QByteArray list;
        for (int k = 1 + int(random() % 4); k > 0; --k) {
            switch (random() % 6) {
            case 0: list += "translate(" + n() + (random() % 2 ? "," + n() : "") + ") "; break;
            case 1: list += "rotate(" + n() + (random() % 2 ? " " + n() + " " + n() : "") + ") "; break;
            case 2: list += "scale(" + n() + (random() % 2 ? " " + n() : "") + ") "; break;
            case 3: list += "skewX(" + n() + ") "; break;
            case 4: list += "skewY(" + n() + ") "; break;
            default: list += "matrix(" + n() + " " + n() + " " + n() + " " + n() + " " + n() + " " + n() + ") ";
            }
        }
        lists.append(list.trimmed());
    }
    // The same lists with the separators before signs left out.
    for (int i = 0, count = int(lists.size()); i < count; ++i)
        lists.append(QByteArray(lists[i]).replace(" -", "-").replace(",-", "-"));
    // One list goes in on each line and one line of six numbers comes back for it, so the count
    // must match before results are paired by index. With the compact copies there are 400 lists.
    const QList<QByteArray> lines = RunOracle({"transforms"}, lists.join('\n') + '\n').trimmed().split('\n');
    ASSERT_EQ(lines.size(), lists.size());
    for (int i = 0; i < lists.size(); ++i) {
        QTransform m;
        ParseTransformList(m, lists[i]);
        const QList<QByteArray> v = lines[i].split(' ');
        // These are the elements in the order of SVG's matrix(a b c d e f); m31 and m32 hold the
        // translation in Qt.
        const double ours[6] = {m.m11(), m.m12(), m.m21(), m.m22(), m.m31(), m.m32()};
        // The tolerance grows with the largest element, because up to four factors of up to 50 are
        // multiplied together. With 2500 as the largest element the allowance is 2.5e-6; the floor
        // of 1 keeps it from vanishing for small matrices.
        double scale = 1.0;
        for (const QByteArray& x : v)
            scale = std::max(scale, std::fabs(x.toDouble()));
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(ours[k], v[k].toDouble(), 1e-9 * scale) << lists[i].toStdString() << " element " << k;
    }
}

TEST(SvgValues, PathDataCases)
{
    // The distance of a control point from the end of a quarter arc, as a share of the radius; the
    // half circles below use it to work out where the control points must lie.
    const double k = SVG::CircleArcFactor;
    std::ostringstream arc;
    arc << "M 0,0;C 0," << -10 * k << " " << 10 - 10 * k << ",-10 10,-10;";
    // Extra pairs after m are relative lines, so 30 40 after 10 20 ends at 40,60. T mirrors the
    // last control point: 10,10 about 20,0 is 30,-10. Drawing on after Z first emits a move to the
    // start of the subpath. An arc that ends where it starts draws nothing, and one with a zero
    // radius becomes a line.
    struct Case {
        const char* d;
        std::string commands;
    } cases[] = {
        {"M10,20L30,40", "M 10,20;L 30,40;"},
        {"M 10 20 30 40", "M 10,20;L 30,40;"},
        {"m 10 20 30 40", "M 10,20;L 40,60;"},
        {"M0 0 H10 V10 Z", "M 0,0;L 10,0;L 10,10;Z 0,0;"},
        {"M0 0 L10 0 L10 10 Z L20 20", "M 0,0;L 10,0;L 10,10;Z 0,0;M 0,0;L 20,20;"},
        {"M0 0 L10 0 L10 10 z m 5 5 l 1 0", "M 0,0;L 10,0;L 10,10;Z 0,0;M 5,5;L 6,5;"},
        {"M0 0 Q10 10 20 0 T40 0", "M 0,0;Q 10,10 20,0;Q 30,-10 40,0;"},
        {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", "M 0,0;C 0,10 10,10 10,0;C 10,-10 20,-10 20,0;"},
        {"M0 0 A10 10 0 0 1 0 0", "M 0,0;"},
        {"M0 0 A0 10 0 0 1 20 0", "M 0,0;L 20,0;"},
        // Data are drawn up to their first error ("!" below).
        {"M0 0 L5", "M 0,0;!"},
        {"M0 0 L5 M1 1", "M 0,0;!"},
        {"M1e2 0", "M 100,0;"},
        {"L10 10", "!"},
        {"", ""},
        {"zM1 1", "!"},
        {"M10-20", "M 10,-20;"},
        {"M0.5.5", "M 0.5,0.5;"},
        {"M1e-3 0", "M 0.001,0;"},
        {"M+1,+2", "M 1,2;"},
        {"M0 0 L5 x", "M 0,0;!"},
        {"10 20", "!"},
        {"M0 0 B1 1", "M 0,0;!"},
        {"M1E2 0", "M 100,0;"},
        {"M1e+2 0", "M 100,0;"},
        {"M0 0 Z 5 5", "M 0,0;Z 0,0;!"},
        {"M1e999 0", "!"},
        {"M0 0 L10 0 L10*10 L0 10 Z", "M 0,0;L 10,0;!"},
        {"M0 0 L10 0 L10 10 Z M 5 5 L 6 ; 7", "M 0,0;L 10,0;L 10,10;Z 0,0;M 5,5;!"},
        // Relative steps that overflow drop the command.
        {"M1e308 0 l1e308 0 L1 1", "M 1e+308,0;L 1,1;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathOf(c.d), c.commands) << c.d;

    // Half circle: two quarter arcs, and the same with radii too small.
    for (const char* d : {"M0 0 A10 10 0 0 1 20 0", "M0 0 A5 5 0 0 1 20 0"}) {
        // Points 20 apart need a radius of at least 10, so radii of 5 are scaled up to 10 and both
        // inputs give the same two quarter arcs around (10,0), passing through (10,-10).
        Context context;
        const QVariantList list = ParsePathData(*context.context, QByteArray(d)).toList();
        ASSERT_EQ(list.size(), 3) << d;
        const SVG::Command first = list[1].value<SVG::Command>();
        ASSERT_EQ(first.type, 'C');
        EXPECT_NEAR(first.points[0].x, 0, 1e-12);
        EXPECT_NEAR(first.points[0].y, -10 * k, 1e-12);
        EXPECT_NEAR(first.points[1].x, 10 - 10 * k, 1e-12);
        EXPECT_NEAR(first.points[1].y, -10, 1e-12);
        EXPECT_NEAR(first.points[2].x, 10, 1e-12);
        EXPECT_NEAR(first.points[2].y, -10, 1e-12);
        const SVG::Command second = list[2].value<SVG::Command>();
        // Compared exactly, unlike the points before it: the last point must be the one in the
        // data and not a value computed from angles, or following segments would start slightly
        // off.
        EXPECT_EQ(second.points[2].x, 20);
        EXPECT_EQ(second.points[2].y, 0);
    }
    // Flags are single characters, also run together with what follows.
    EXPECT_EQ(PathOf("M0 0 A10 10 0 0110 20"), PathOf("M0 0 A10 10 0 0 1 10 20"));
    EXPECT_EQ(PathOf("M0 0 A10 10 0 1,1,20,0"), PathOf("M0 0 A10 10 0 1 1 20 0"));
    EXPECT_EQ(PathOf("M0 0 A10 10 0 2 1 20 0"), "M 0,0;!");
    // Long data is streamed from the file.
    const QByteArray longPath = "M0 0" + QByteArray(" l1 1").repeated(100);
    // The two leading bytes make the data start at offset 2, so a reader that ignored the offset
    // of the reference would meet "xx" and fail.
    const QByteArray file = "xx" + longPath;
    Context context(file);
    const QVariantList list =
        ParsePathData(*context.context, SVG::MakeFileDataRef(2, longPath.size())).toList();
    // One move and 100 relative steps of 1, so the last point has x = 100; data cut off or read
    // twice at a buffer edge would change the count or the sum.
    ASSERT_EQ(list.size(), 101);
    EXPECT_EQ(list.back().value<SVG::Command>().points[0].x, 100);
}

TEST(SvgValues, PathsMatchSvgelementsAndArcsSvgPath)
{
    std::mt19937 random(11);
    // Whole coordinates keep relative sums and mirrored control points exact, which is what allows
    // the two readers to be compared as text further down.
    std::uniform_int_distribution<int> coordinate(-40, 40);
    auto c = [&] { return QByteArray::number(coordinate(random)); };
    QList<QByteArray> paths;
    for (int i = 0; i < 150; ++i) {
        QByteArray d = "M" + c() + " " + c();
        for (int k = 1 + int(random() % 8); k > 0; --k) {
            const char* letters = "MLHVCSQTZmlhvcsqtz";
            const char letter = letters[random() % 18];
            d += " ";
            d += letter;
            const char upper = char(std::toupper(letter));
            // The number of arguments that each letter takes, 0 for a close. Arcs are not
            // generated here because the two sides may cut them into different cubics; they are
            // compared by geometry below.
            const int count = upper == 'M' || upper == 'L' || upper == 'T' ? 2
                              : upper == 'H' || upper == 'V'             ? 1
                              : upper == 'C'                             ? 6
                              : upper == 'S' || upper == 'Q'             ? 4
                                                                         : 0;
            for (int a = 0; a < count; ++a)
                d += " " + c();
        }
        paths.append(d);
    }
    const QList<QByteArray> lines = RunOracle({"paths"}, paths.join('\n') + '\n').split('\n');
    int line = 0;
    for (const QByteArray& d : paths) {
        // svgelements keeps the implicit move after a close inside the close;
        // ours emits it. Compare the drawing commands and end points.
        std::vector<std::string> theirs;
        for (; line < lines.size() && lines[line] != "END"; ++line)
            theirs.push_back(lines[line].toStdString());
        // Steps over the END line that closes each path's block. Without it, the next path would
        // find an empty block and the rest would be out of step.
        ++line;
        Context context;
        const QVariantList ours = ParsePathData(*context.context, d).toList();
        std::vector<std::string> mine;
        for (int i = 0; i < ours.size(); ++i) {
            const SVG::Command command = ours[i].value<SVG::Command>();
            // An implicit move after a close (no letter of the file).
            if (command.type == 'M' && i > 0 && ours[i - 1].value<SVG::Command>().type == 'Z' &&
                (theirs.size() <= mine.size() || theirs[mine.size()][0] != 'M'))
                continue;
            std::ostringstream out;
            // Seventeen significant digits tell any two different doubles apart, so equal text
            // means equal numbers.
            out.precision(17);
            out << command.type;
            for (const DPoint& p : command.points)
                if (command.type != 'Z')
                    out << " " << p.x << " " << p.y;
            mine.push_back(out.str());
        }
        // A close is cut down to its letter on both sides, since the point stored with it is
        // written in different ways.
        for (std::string& t : theirs)
            if (t[0] == 'Z')
                t = "Z";
        for (std::string& m : mine)
            if (m[0] == 'Z')
                m = "Z";
        EXPECT_EQ(mine, theirs) << d.toStdString();
    }

    // Arcs: our cubics against svg.path's centre form. The cubics end
    // exactly at the end point, start where the arc starts, stay within the
    // radial error of quarter-arc cubics of the (scaled) ellipse, and sweep
    // the same angle in the same direction.
    std::uniform_real_distribution<double> radius(2, 60), angle(0, 360), position(-50, 50);
    QByteArray requests;
    // One arc in endpoint form, as in path data. Radii from 2 to 60 against points up to about 141
    // apart make sure that some ellipses are too small and have to be scaled.
    struct Arc {
        DPoint start, end;
        double rx, ry, rotation;
        bool large, sweep;
    };
    std::vector<Arc> arcs;
    for (int i = 0; i < 300; ++i) {
        Arc a{{position(random), position(random)}, {position(random), position(random)}, radius(random),
              radius(random), angle(random), bool(random() % 2), bool(random() % 2)};
        // Every third arc is a circle, where the rotation has no effect on the shape.
        if (i % 3 == 0)
            a.ry = a.rx;
        arcs.push_back(a);
        std::ostringstream out;
        out.precision(17);
        out << a.start.x << " " << a.start.y << " " << a.rx << " " << a.ry << " " << a.rotation << " " << a.large
            << " " << a.sweep << " " << a.end.x << " " << a.end.y << "\n";
        requests += QByteArray::fromStdString(out.str());
    }
    const QList<QByteArray> arcLines = RunOracle({"arcs"}, requests).trimmed().split('\n');
    ASSERT_EQ(arcLines.size(), int(arcs.size()));
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    // The control factor scales linearly with the segment angle (exact at a
    // quarter turn), which leaves up to about 0.4 % radial error on shorter
    // segments; the exact tangent rule would stay near 0.03 %.
    double worst = 0.0;
    for (size_t i = 0; i < arcs.size(); ++i) {
        const Arc& a = arcs[i];
        // The result is a flat run of three points per cubic: two control points and an end. The
        // start is not included, and 12 points mean at most four segments, enough for a nearly
        // full turn in quarters.
        const std::vector<DPoint> cubic = ArcToCubics(a.start, a.end, a.large, a.sweep, a.rotation, a.rx, a.ry);
        ASSERT_FALSE(cubic.empty());
        ASSERT_LE(cubic.size(), 12u);
        EXPECT_EQ(cubic.back().x, a.end.x);
        EXPECT_EQ(cubic.back().y, a.end.y);
        // The oracle's four numbers are the centre, the start angle and the signed sweep, both
        // angles in degrees.
        const QList<QByteArray> v = arcLines[int(i)].split(' ');
        const DPoint centre{v[0].toDouble(), v[1].toDouble()};
        const double theta = v[2].toDouble(), delta = v[3].toDouble();
        const double c = std::cos(-a.rotation * kDegree), s = std::sin(-a.rotation * kDegree);
        // Moves a point to the centre, undoes the ellipse's rotation and divides by the radii, so
        // that a point on the ellipse lands on the unit circle and its distance from 1 is the
        // relative radial error.
        auto unit = [&](DPoint p, double rx, double ry) {
            const double x = p.x - centre.x, y = p.y - centre.y;
            return DPoint{(c * x - s * y) / rx, (s * x + c * y) / ry};
        };
        // Radii too small scale up until the ellipse meets both points.
        const DPoint u0 = unit(a.start, a.rx, a.ry);
        // The start point shows how far the radii fall short: a start 10 from the centre with
        // radii of 5 lies at 2 on the unit scale, so both radii double. The lower limit of 1
        // leaves sufficient radii alone.
        const double scale = std::max(1.0, std::hypot(u0.x, u0.y));
        const double rx = a.rx * scale, ry = a.ry * scale;
        double swept = 0.0, previous = theta * kDegree;
        DPoint from = a.start;
        for (size_t k = 0; k < cubic.size(); k += 3) {
            // Samples each cubic at 32 steps. It begins at 1 because the point at 0 is the end of
            // the previous cubic, or the start of the arc, and is already in the running angle.
            for (int t = 1; t <= 32; ++t) {
                const double u = t / 32.0, w = 1 - u;
                const DPoint p{w * w * w * from.x + 3 * w * w * u * cubic[k].x + 3 * w * u * u * cubic[k + 1].x +
                                   u * u * u * cubic[k + 2].x,
                               w * w * w * from.y + 3 * w * w * u * cubic[k].y + 3 * w * u * u * cubic[k + 1].y +
                                   u * u * u * cubic[k + 2].y};
                const DPoint q = unit(p, rx, ry);
                worst = std::max(worst, std::fabs(std::hypot(q.x, q.y) - 1.0));
                const double at = std::atan2(q.y, q.x);
                // The angle from atan2 jumps at half a turn, so each step is reduced to the
                // nearest equivalent: from 3.1 to -3.1 counts as about +0.083, not -6.2. This
                // holds as long as a step stays below half a turn.
                swept += std::remainder(at - previous, 2 * 3.14159265358979323846);
                previous = at;
            }
            from = cubic[k + 2];
        }
        // The swept angle keeps its sign, so an arc drawn the wrong way round, or the short way
        // instead of the long, fails even though its points lie on the right ellipse.
        EXPECT_NEAR(swept / kDegree, delta, 1e-6 * 360) << "arc " << i;
    }
    EXPECT_LT(worst, 5e-3);
    // Even quarter-arc cubics stray from the circle by more than this, so a smaller worst error
    // would mean that the sampling is not measuring the curves.
    EXPECT_GT(worst, 1e-4);
}

TEST(SvgValues, StyleSheetCases)
{
    // Writes the rules in the order of the list, each as its selector, "!" if important, a bar,
    // the declarations and a space, so a row checks order and grouping as well as values.
    auto rules = [](const QByteArray& sheet) {
        Context c;
        QList<StyleRule> list;
        ParseStyleSheet(*c.context, sheet, list);
        std::string out;
        for (const StyleRule& rule : list) {
            out += rule.selector.toStdString() + (rule.important ? "!|" : "|");
            for (const auto& [name, value] : rule.declarations)
                out += name.toStdString() + ":" + value.toStdString() + ";";
            out += " ";
        }
        return out;
    };
    // A selector group gives one rule per selector, with the declarations repeated. Important
    // declarations leave their block and form a rule of their own after the normal one. White
    // space shrinks to what the value needs, so "5  3" becomes "5 3". A block without a usable
    // declaration, or without its closing brace, gives no rule.
    struct Case {
        const char* sheet;
        const char* rules;
    } cases[] = {
        {"rect, circle { fill: red; stroke: blue }", "rect|fill:red;stroke:blue; circle|fill:red;stroke:blue; "},
        // Selectors with combinators or attribute parts match nothing here.
        {"g rect {fill:red}", ""},
        {"a, g rect, b {fill:red}", "a|fill:red; b|fill:red; "},
        {"rect {fill:red} a > b {fill:blue} c {fill:green}", "rect|fill:red; c|fill:green; "},
        {"a[x] {fill:red} b {fill:blue}", "b|fill:blue; "},
        {".cls1{fill:#FF0000;}", ".cls1|fill:#FF0000; "},
        {"text { font-family: Arial, sans-serif }", "text|font-family:Arial,sans-serif; "},
        {"p { stroke-dasharray: 5  3 }", "p|stroke-dasharray:5 3; "},
        {"t { font-family: 'Times New Roman' }", "t|font-family:'Times New Roman'; "},
        // Pseudo-classes are not matched: their rules are dropped.
        {"a:hover {fill:red} b{fill:blue}", "b|fill:blue; "},
        // Comments are white space.
        {"/* note */ rect {fill:red}", "rect|fill:red; "},
        {"rect {fill:/* x */red}", "rect|fill:red; "},
        {"rect { fill: red !important }", "rect!|fill:red; "},
        {"rect { fill: red ! IMPORTANT; stroke: blue } c{fill:green}",
         "rect|stroke:blue; rect!|fill:red; c|fill:green; "},
        // At-rules are passed over whole, and the rules after them read.
        {"@import url(\"theme.css\"); rect.k{fill:#3060c0}", "rect.k|fill:#3060c0; "},
        {"@media (min-width: 10px) { circle{fill:red} } rect.k{fill:#3060c0}", "rect.k|fill:#3060c0; "},
        {"@font-face { font-family: 'x;y'; src: url(a.woff) } @charset 'utf-8'; a{fill:red}", "a|fill:red; "},
        // Values run to the end of their declaration.
        {"a{width:50%;filter:progid:x} b{fill:red}", "a|width:50%;filter:progid:x; b|fill:red; "},
        {"rect {}", ""},
        {"rect { fill red }", ""},
        {"rect { fill: red", ""},
        {"*{fill:red} #logo{stroke:blue}", "*|fill:red; #logo|stroke:blue; "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules(c.sheet), c.rules) << c.sheet;

    // Rules of a later sheet come after the earlier ones; long sheets stream.
    const QByteArray sheet = "a{fill:red}" + QByteArray(300, ' ') + "b{fill:blue}";
    Context c("xx" + sheet);
    // The list already holds a rule, to show that parsing appends and does not clear: the order of
    // rules across sheets depends on it.
    QList<StyleRule> list{StyleRule{"first", {}}};
    ParseStyleSheet(*c.context, SVG::MakeFileDataRef(2, sheet.size()), list);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].selector, "a");
    EXPECT_EQ(list[2].selector, "b");
    // A missing sheet is an error, unlike an empty one, which simply gives no rules.
    EXPECT_THROW(ParseStyleSheet(*c.context, QVariant(), list), FileFormatError);

    // What is not read is said: a linked sheet by its name, and rules of
    // selectors this reader does not match.
    Context said;
    QList<StyleRule> rules2;
    // Both ways of writing an import must give the bare file name, without quotes, url() or the
    // media word. The last rule must survive although three statements before it are passed over.
    ParseStyleSheet(*said.context, QByteArray("@import 'a b.css'; @import url(c.css) screen; g rect{fill:red} *{x:y}"),
                    rules2);
    ASSERT_EQ(rules2.size(), 1);
    EXPECT_EQ(rules2[0].selector, "*");
    // The messages gather in the context in the order in which they arise, so this comparison also
    // fixes their order.
    EXPECT_EQ(said.context->LeftOutCauses(),
              QStringList({"linked stylesheet a b.css not read", "linked stylesheet c.css not read",
                           "style rules of selectors with combinators, attributes or pseudo-classes not read"}));
}

TEST(SvgValues, StyleSheetsMatchTinycss2)
{
    std::mt19937 random(5);
    const char* selectors[] = {"rect", ".a", "#b", "*", "g", "path", ".c-d", "text"};
    const char* properties[] = {"fill", "stroke", "stroke-width", "font-family", "opacity"};
    const char* values[] = {"red", "#00ff00", "2", "url(#g)", "Arial, sans-serif", "'A B'", "none", "1.5"};
    // The oracle reads each sheet from a file here, and the directory is removed with its files
    // when the test ends.
    QTemporaryDir dir;
    for (int i = 0; i < 40; ++i) {
        QByteArray sheet;
        for (int r = 1 + int(random() % 4); r > 0; --r) {
            QByteArrayList group;
            for (int s = 1 + int(random() % 3); s > 0; --s)
                group << selectors[random() % 8];
            sheet += group.join(random() % 2 ? ", " : ",") + (random() % 2 ? " {" : "{");
            // None to three declarations, so some blocks are empty, and a property may come up
            // twice in one block; both readers have to treat these cases alike.
            for (int d = int(random() % 4); d > 0; --d)
                sheet += QByteArray(random() % 2 ? "\n  " : " ") + properties[random() % 5] + ":" +
                         (random() % 2 ? " " : "") + values[random() % 8] + ";";
            sheet += random() % 3 ? "}\n" : "/* c */}\n";
        }
        const QString path = dir.filePath(QString("s%1.css").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sheet);
        // Closing writes out the buffered text; the oracle is a separate process and could
        // otherwise read an empty or partial file.
        file.close();

        Context c;
        QList<StyleRule> list;
        ParseStyleSheet(*c.context, sheet, list);
        std::string ours;
        for (const StyleRule& rule : list) {
            ours += rule.selector.toStdString() + "|";
            // The body is built apart so that semicolons stand only between declarations, in the
            // form the oracle prints. The important mark is not written, as the generator never
            // produces one.
            std::string body;
            for (const auto& [name, value] : rule.declarations)
                body += (body.empty() ? "" : ";") + name.toStdString() + ":" + value.toStdString();
            ours += body + "\n";
        }
        // tinycss2 writes strings back with double quotes; ours keeps them.
        EXPECT_EQ(ours, RunOracle({"css", path}).replace('"', '\'').toStdString()) << sheet.toStdString();
    }
}
