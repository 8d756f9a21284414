// The SVG element walker with the cascade, the property look-ups and the
// computed font properties: the documented cases, hostile references and
// nesting, and selector weights against cssselect2.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgCascade.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgPathData.h"
#include "document/fileformat/svg/SvgWalker.h"
#include "document/fileformat/svg/XmlData.h"
#include "document/fileformat/svg/XmlParser.h"
#include "SvgTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QProcess>

#include <cmath>
#include <string>

using namespace Ilvex::Document::FileFormat;

namespace {

using SvgTestSupport::Walk;

// Tags of the children, with their ids: "rect#a g".
std::string Children(const SvgNodeData& node)
{
    // Direct children only, in document order and parted by one blank. A node without children
    // gives an empty string, which is why a drawing that loses its one element prints as "ok " in
    // the hostile cases below.
    std::string out;
    for (const auto& child : node.children) {
        if (!out.empty())
            out += " ";
        out += child->tag.isEmpty() ? "'text'" : child->tag.toStdString();
        if (!child->id.isEmpty())
            out += "#" + child->id.toStdString();
    }
    return out;
}

// Keeps two failures apart: "not a colour" when the variant holds another type or nothing,
// "invalid" when it holds a QColor that has no colour. A valid colour comes back as "#rrggbb", so
// "#000" and "#000000" compare equal and alpha is not seen.
std::string ColorOf(const QVariant& value)
{
    if (value.userType() != QMetaType::QColor)
        return "not a colour";
    const QColor c = value.value<QColor>();
    return c.isValid() ? c.name().toStdString() : "invalid";
}

QPointF Map(const QTransform& t, double x, double y)
{
    return t.map(QPointF(x, y));
}

// Distance between the points, within 1e-9, since the transforms multiply doubles. A NaN
// coordinate makes the comparison false, so a broken transform fails the check.
bool Near(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-9;
}

} // namespace

TEST(SvgWalk, DisplayNoneMarksTheSubtreeHidden)
{
    // A hidden element keeps its subtree (it becomes a hidden layer); only
    // the exact keyword "none" hides.
    Walk walk("<svg><g display='none'><rect/></g><rect id='kept'/><circle display='inline'/>"
              "<ellipse display='None'/></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    EXPECT_EQ(Children(*root), "g rect#kept circle ellipse");
    ASSERT_EQ(root->children.size(), 4u);
    EXPECT_TRUE(root->children[0]->hidden);
    // The flag sits on the element that carries the attribute and is not copied down: the rect
    // inside the hidden group says false, so its own flag does not tell whether an ancestor hides
    // it.
    EXPECT_FALSE(root->children[0]->children.at(0)->hidden);
    EXPECT_FALSE(root->children[1]->hidden);
    EXPECT_FALSE(root->children[3]->hidden);
    EXPECT_EQ(GetAttribute(*root->children[2], "display").toByteArray(), "inline");
}

TEST(SvgWalk, UseInstances)
{
    const char* defs = "<defs><rect id='r' transform='translate(1,0)' fill='blue'/></defs>";
    // The expected x is where the copy's origin lands. The rect's own translate gives 1, the "use"
    // adds its x, and scale(2) comes last: 2 * (1 + 10) = 22. An inch is 96 user units, so "1in"
    // gives 194; the percentage adds nothing here and leaves 2 * 1 = 2.
    struct Case {
        const char* x;
        double mappedX;
    } cases[] = {{"10", 22}, {"10px", 22}, {"1in", 2 * (1 + 96)}, {"50%", 2}};
    for (const Case& c : cases) {
        Walk walk(QByteArray("<svg>") + defs + "<use id='u' xlink:href='#r' x='" + c.x +
                  "' transform='scale(2)' fill='red' style='fill:green'/></svg>");
        const auto root = walk.Run();
        ASSERT_TRUE(root) << walk.error;
        // A group around the copy, which keeps no id of its own.
        ASSERT_EQ(Children(*root), "use#u") << c.x;
        const SvgNodeData& use = *root->children[0];
        ASSERT_EQ(Children(use), "rect") << c.x;
        const SvgNodeData& instance = *use.children[0];
        // The cumulative transform must take in the wrapping group: the copy's own transform alone
        // would give 1 in each case.
        EXPECT_TRUE(Near(Map(GetCumulativeTransform(instance), 0, 0), {c.mappedX, 0})) << c.x;
        // The "use"'s style over its attribute; the copy keeps its own fill
        // and inherits what it does not say.
        EXPECT_EQ(ColorOf(GetProperty(use, "fill")), "#008000");
        EXPECT_EQ(ColorOf(GetProperty(instance, "fill")), "#0000ff");
    }
    // Here the referenced circle sets no paint of its own, so all three values must come down from
    // the "use", two from its style and one from its attribute.
    Walk inherited(QByteArray("<svg><defs><circle id='c' r='3'/></defs><use xlink:href='#c' "
                              "style='fill:#ff0000;fill-opacity:0.5' stroke='blue'/></svg>"));
    const auto group = inherited.Run();
    ASSERT_TRUE(group) << inherited.error;
    ASSERT_EQ(Children(*group->children[0]), "circle");
    const SvgNodeData& circle = *group->children[0]->children[0];
    EXPECT_EQ(ColorOf(GetProperty(circle, "fill")), "#ff0000");
    EXPECT_EQ(GetProperty(circle, "fill-opacity").toDouble(), 0.5);
    EXPECT_EQ(ColorOf(GetProperty(circle, "stroke")), "#0000ff");
    // Without "xlink:href" a "use" is an element with its children; a
    // reference to nothing drops it.
    Walk plain("<svg><use><rect/></use><use xlink:href='#nothing'/></svg>");
    // The second "use" points at an id that the document lacks. One bad reference costs that
    // element alone; the walk still returns a root.
    const auto root = plain.Run();
    ASSERT_TRUE(root);
    EXPECT_EQ(Children(*root), "use");
    EXPECT_EQ(Children(*root->children[0]), "rect");
}

TEST(SvgWalk, UseBeforeItsTargetParsesItInPlaceAndSharesUntransformedInstances)
{
    // The path comes after the three elements that refer to it, so the walker must look ahead for
    // it. The third has an x, which makes it a transformed instance.
    Walk walk("<svg><style>.c{fill:green}</style><use xlink:href='#p'/><use xlink:href='#p'/>"
              "<use xlink:href='#p' x='1'/><path id='p' class='c' d='M0 0L1 1'/></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    EXPECT_EQ(Children(*root), "use use use path#p");
    const auto& first = root->children[0]->children.at(0);
    // Parsed with the sheet in scope at the "use".
    EXPECT_EQ(ColorOf(GetProperty(*first, "fill")), "#008000");
    // Three uses leave one entry under the id.
    ASSERT_EQ(walk.context->pathInstances.count("p"), 1u);
    // Compares the pointers: the entry is the very node that hangs under the first "use", not an
    // equal copy, so a change to one is seen through the other.
    EXPECT_EQ(walk.context->pathInstances["p"], first);
    // The path data is stored parsed, not as text: "M0 0" and "L1 1" make two entries.
    EXPECT_EQ(GetAttribute(*first, "d").toList().size(), 2);
}

TEST(SvgWalk, TextPaths)
{
    // t1 and t2 name the same path without a transform, t3 names it with one, and t4 names a path
    // that stands outside "defs".
    Walk walk("<svg><defs><path id='p' d='M0 0L10 0' fill='blue'/></defs>"
              "<text id='t1' font-size='20' fill='red'><textPath xlink:href='#p'>a</textPath></text>"
              "<text id='t2'><textPath xlink:href='#p'>b</textPath></text>"
              "<text id='t3' transform='rotate(90)'><textPath xlink:href='#p'>c</textPath></text>"
              "<path id='q' d='M0 0'/><text id='t4' transform='scale(3)'><textPath xlink:href='#q'/></text></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    // A path made for a text goes into the tree just before that text. t2 follows t1 with no path
    // between them because it shares the first one; the rotated t3 gets a path of its own.
    EXPECT_EQ(Children(*root), "path text#t1 text#t2 path text#t3 path#q text#t4");
    const auto& c = root->children;
    // textPathNode is a plain pointer to a node that the tree owns, so it is good only while the
    // root is alive.
    EXPECT_EQ(c[1]->textPathNode, c[0].get());
    EXPECT_EQ(c[2]->textPathNode, c[0].get());
    EXPECT_EQ(c[4]->textPathNode, c[3].get());
    // The definition is blue and the text is red, yet neither colour may reach the inserted path:
    // it carries the text and is not drawn itself.
    EXPECT_EQ(ColorOf(GetProperty(*c[0], "fill")), "invalid");
    EXPECT_EQ(ColorOf(GetProperty(*c[0], "stroke")), "invalid");
    // The text's attributes other than fill and stroke go to the path.
    EXPECT_TRUE(c[0]->properties.count("font-size"));
    // rotate(90) takes (1, 0) to (0, 1), so the text's transform has moved to the path made for
    // it.
    EXPECT_TRUE(Near(Map(c[3]->transform, 1, 0), {0, 1}));
    EXPECT_TRUE(c[1]->transform.isIdentity());
    // A path outside "defs" is not found; the text loses its transform.
    EXPECT_EQ(c[6]->textPathNode, nullptr);
    EXPECT_TRUE(c[6]->transform.isIdentity());
}

TEST(SvgWalk, ReferencedGradientsCompleteTheCopy)
{
    // Stops are taken over from the referenced gradient when it has two of them; with a single
    // stop the copy ends up with no children at all.
    for (int stops : {2, 1}) {
        // The inner gradient itself points at a missing id. That must not keep g2 from being
        // completed.
        QByteArray g1 = "<linearGradient id='g1' x1='0' x2='1' xlink:href='#none'>";
        for (int i = 0; i < stops; ++i)
            g1 += "<stop offset='" + QByteArray::number(i) + "'/>";
        g1 += "</linearGradient>";
        Walk walk("<svg><defs>" + g1 + "<linearGradient id='g2' x1='0.5' xlink:href='#g1'/></defs></svg>");
        ASSERT_TRUE(walk.Run()) << walk.error;
        // g2 sets x1 alone and refers to g1 for the rest, so its copy shows which side wins for
        // each attribute.
        const auto copy = ResolveReference(*walk.context, "g2");
        ASSERT_TRUE(copy);
        // The gradient's own x1 of 0.5 stays although g1 has 0; x2 is missing on g2 and comes from
        // g1.
        EXPECT_EQ(LengthFromVariant(GetAttribute(*copy, "x1")).value, 0.5);
        EXPECT_EQ(LengthFromVariant(GetAttribute(*copy, "x2")).value, 1);
        // The reference is g2's own as well. Taking over g1's would leave "#none" here.
        EXPECT_EQ(GetAttribute(*copy, "xlink:href").toByteArray(), "#g1");
        EXPECT_EQ(copy->children.size(), stops == 2 ? 2u : 0u);
        // The stops taken over must name the copy as their parent. A parent pointer left on g1
        // would send upward look-ups to the wrong node.
        for (const auto& child : copy->children)
            EXPECT_EQ(child->parent, copy.get());
    }
}

TEST(SvgWalk, DefsStyleAndClasses)
{
    Walk walk("<svg><g><defs><style>.a{fill:red}</style></defs><defs><style>.a{fill:blue}</style></defs>"
              "<style>.b{stroke:red}</style><style>.b{stroke:blue}</style><rect class='a  b a'/></g>"
              "<rect class='a' id='later'/><rect class='a&#9;b' id='tab'/></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    // The group's first child is the rect: definitions blocks and style elements feed the cascade
    // and leave no node behind, so they do not count in child indexes.
    const SvgNodeData& rect = *root->children[0]->children[0];
    // The names keep their order and the repeated "a"; the double blank adds no empty name.
    EXPECT_EQ(rect.classNames, (QList<QByteArray>{"a", "b", "a"}));
    // Every definitions block and style element is read, in order: the
    // later rule of equal weight wins.
    EXPECT_EQ(ColorOf(GetProperty(rect, "fill")), "#0000ff");
    EXPECT_EQ(ColorOf(GetProperty(rect, "stroke")), "#0000ff");
    // The defs rules reached the group's later siblings; its own style did not.
    const SvgNodeData& later = *root->children[1];
    EXPECT_EQ(ColorOf(GetProperty(later, "fill")), "#0000ff");
    // An absent value and an invalid colour both pass here, since an empty QVariant converts to an
    // invalid QColor.
    EXPECT_FALSE(GetProperty(later, "stroke").value<QColor>().isValid());
    // A character reference is replaced when the file is read: a tab parts
    // two class names as a blank does.
    EXPECT_EQ(root->children[2]->classNames, (QList<QByteArray>{"a", "b"}));
}

TEST(SvgWalk, ViewportsAndTransforms)
{
    // The first inner viewport has a usable viewBox, the second one of zero width, and the first
    // group a transform behind 300 blanks.
    Walk walk("<svg><svg viewBox='10 20 100 100' x='5'/><svg viewBox='0 0 0 100' x='5'/>"
              "<g transform='" + QByteArray(300, ' ') + "translate(9)'/>"
              "<g transform='translate(100,0)'><g transform='scale(2)'><rect transform='translate(1,0)'/></g></g></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    const auto& c = root->children;
    // The corner of the viewBox lands on the viewport's position, x = 5 and y = 0. At that corner
    // the scale cancels out, so this checks the offset alone.
    EXPECT_TRUE(Near(Map(c[0]->transform, 10, 20), {5, 0}));
    // A viewBox of zero width would mean a division by zero when scaling, so it counts for nothing
    // and the x offset alone remains.
    EXPECT_TRUE(Near(Map(c[1]->transform, 0, 0), {5, 0}));
    EXPECT_TRUE(c[2]->transform.isIdentity());
    // From the inside out: the rect moves the origin to 1, the group scales that to 2, the outer
    // group adds 100, giving 102. Multiplied in the opposite order it would be 201.
    EXPECT_TRUE(Near(Map(GetCumulativeTransform(*c[3]->children[0]->children[0]), 0, 0), {102, 0}));
}

TEST(SvgWalk, CascadeAndLookups)
{
    // One sheet and many small elements, each aimed at one rule of precedence. The checks below go
    // by child index, so a new element belongs at the end; the style element takes no index.
    Walk walk("<svg><style>.c{fill:green} #i{fill:blue} rect.big{stroke:red} *{stroke-width:9} a:hover{fill:red}"
              " .c{stroke-width:2px} .c{stroke-width:3}</style>"
              "<rect id='i' class='c' style='fill:red'/><rect id='i' class='c'/><rect class='c big'/>"
              "<circle class='big'/><rect style='fill: red; stroke:blue;'/><rect style='font:a:b'/>"
              "<g style='fill:red'><rect fill='blue'/></g><g fill='blue'><rect fill='red'/><rect/>"
              "<rect fill='inherit'/></g><text letter-spacing='normal'/>"
              "<linearGradient><stop style='offset: 50%' offset='0.1'/></linearGradient>"
              "<rect width='5' style='width:7'/><path style='fill:url(#g)'/></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    const auto& c = root->children;
    // The style attribute wins over the id rule, which in turn wins over the class rule for the
    // next rect.
    EXPECT_EQ(ColorOf(GetProperty(*c[0], "fill")), "#ff0000");
    EXPECT_EQ(ColorOf(GetProperty(*c[1], "fill")), "#0000ff");
    // Two class rules of equal weight: the later one, 3, replaces 2px, and both beat the "*" rule
    // of weight 0. A Length lists its unit before its value; 1 goes with a plain number, as 3 goes
    // with a percentage further down.
    EXPECT_EQ(LengthFromVariant(GetProperty(*c[1], "stroke-width")), (SVG::Length{1, 3}));
    EXPECT_EQ(ColorOf(GetProperty(*c[2], "stroke")), "#ff0000");
    // "rect.big" needs the type and the class together, so a circle with the class gets no stroke
    // from it.
    EXPECT_EQ(ColorOf(GetProperty(*c[3], "stroke")), "invalid");
    // "*" is every element's.
    EXPECT_EQ(LengthFromVariant(GetProperty(*c[3], "stroke-width")), (SVG::Length{1, 9}));
    // Blanks after the colon do not end up in the name or spoil the value.
    EXPECT_EQ(c[4]->sheetProperties.count("fill"), 1u);
    EXPECT_EQ(c[4]->sheetProperties.count("stroke"), 1u);
    // The semicolon at the end of the style leaves one entry with an empty name. Code that goes
    // through sheetAttributes has to expect it.
    EXPECT_EQ(c[4]->sheetAttributes.count(""), 1u);
    // With two colons in a declaration, the part after the last one is what is kept as the value.
    EXPECT_EQ(c[5]->sheetAttributes["font"].toByteArray(), "b");
    // An element's own attribute over what its parent's style passes on;
    // "inherit" takes the parent's value.
    EXPECT_EQ(ColorOf(GetProperty(*c[6]->children[0], "fill")), "#0000ff");
    const auto& g = c[7]->children;
    // The group is blue and this rect says red; its sibling without a fill takes the blue.
    EXPECT_EQ(ColorOf(GetProperty(*g[0], "fill")), "#ff0000");
    EXPECT_EQ(ColorOf(GetProperty(*g[1], "fill")), "#0000ff");
    EXPECT_EQ(ColorOf(GetProperty(*g[2], "fill")), "#0000ff");
    EXPECT_EQ(ColorOf(GetProperty(*c[4], "stroke-opacity")), "not a colour");
    // The keyword "normal" gives an empty variant, so a caller must test isValid() before it uses
    // the spacing as a number.
    EXPECT_FALSE(GetProperty(*c[8], "letter-spacing").isValid());
    // A style declaration also beats a plain attribute that is not a paint property: 50% over 0.1
    // here, and width 7 over 5 in the next check.
    EXPECT_EQ(LengthFromVariant(GetAttribute(*c[9]->children[0], "offset")), (SVG::Length{3, 50}));
    EXPECT_EQ(LengthFromVariant(GetAttribute(*c[10], "width")).value, 7);
    // A paint reference comes back as bytes with the "url()" taken off, not as a colour, so
    // callers must look at the variant's type first.
    EXPECT_EQ(GetProperty(*c[11], "fill").toByteArray(), "#g");
    EXPECT_FALSE(GetProperty(*c[11], "no-such-property").isValid());
    // Opacity is the node's own: a group at 0.5 does not fade its children.
    Walk faded("<svg><g opacity='0.5' style='fill-opacity:0.5'><rect/><rect opacity='0.25'/></g></svg>");
    const auto fadedRoot = faded.Run();
    ASSERT_TRUE(fadedRoot);
    const auto& group = *fadedRoot->children[0];
    EXPECT_EQ(GetProperty(group, "opacity").toDouble(), 0.5);
    // The child without an opacity reads 1.0 and not the group's 0.5, while fill-opacity from the
    // same group does come down. Inheriting both would fade the child twice once the group itself
    // is faded.
    EXPECT_EQ(GetProperty(*group.children[0], "opacity").toDouble(), 1.0);
    EXPECT_EQ(GetProperty(*group.children[1], "opacity").toDouble(), 0.25);
    EXPECT_EQ(GetProperty(*group.children[0], "fill-opacity").toDouble(), 0.5);
    // A lone node with no parent and no properties still has a fill: the default is black.
    const QColor black = GetProperty(SvgNodeData("rect"), "fill").value<QColor>();
    EXPECT_EQ(black, QColor(Qt::black));
}

TEST(SvgWalk, StyleElementText)
{
    // Gives the fill of the last element, which is the rect whatever the style element held, or
    // the walker's error when there is no drawing.
    auto sheetOf = [](const QByteArray& style) {
        Walk walk("<svg>" + style + "<rect/></svg>");
        const auto root = walk.Run();
        return root && !root->children.empty() ? ColorOf(GetProperty(*root->children.back(), "fill")) : walk.error;
    };
    // A comment holds no rules (as rsvg reads it).
    EXPECT_EQ(sheetOf("<style><!-- rect{fill:red} -->rect{fill:blue}</style>"), "#0000ff");
    EXPECT_EQ(sheetOf("<style><![CDATA[rect{fill:red}]]></style>"), "#ff0000");
    // Plain text and CDATA in one style element make one sheet in document order, so the red rule
    // counts as the later one.
    EXPECT_EQ(sheetOf("<style>rect{fill:blue}<![CDATA[rect{fill:red}]]></style>"), "#ff0000");
    EXPECT_EQ(sheetOf("<style>rect{fill:blue}</style>"), "#0000ff");
}

TEST(SvgWalk, RelativeFontSizes)
{
    // em, ex and percent of the parent's computed size, on the element, in
    // its style and in a sheet, and inherited as the computed size.
    Walk walk("<svg font-size='20'><style>.big{font-size:200%}</style><g font-size='12'>"
              "<text font-size='1.5em'/><text style='font-size:150%'/><text font-size='2ex'/>"
              "<g font-size='2em'><text/><text font-size='50%'/><g class='big'><text/></g></g></g>"
              "<text font-size='0.5em'/><text style='font:italic bold 1.5em/2 DejaVu Serif, serif'/></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    // The size in user units. The two zeros are enough here because the sizes are already computed
    // and no longer relative.
    const auto user = [&](const SvgNodeData& n) { return LengthToUser(*walk.context, GetFontSize(n), 0, 0); };
    // The child counts are asserted first because the checks below index straight into the
    // vectors.
    ASSERT_EQ(root->children.size(), 3u);
    const auto& g = root->children[0]->children;
    ASSERT_EQ(g.size(), 4u);
    ASSERT_EQ(g[3]->children.size(), 3u);
    // 1.5 times the group's 12 is 18; measured against the root's 20 it would be 30.
    EXPECT_DOUBLE_EQ(user(*g[0]), 18.0);
    EXPECT_DOUBLE_EQ(user(*g[1]), 18.0);
    // An ex counts as half an em: 2 * 0.5 * 12 = 12.
    EXPECT_DOUBLE_EQ(user(*g[2]), 12.0);
    EXPECT_DOUBLE_EQ(user(*g[3]), 24.0);
    // A text with no size inherits the computed 24. Handing down the text "2em" instead would
    // apply it again and give 48.
    EXPECT_DOUBLE_EQ(user(*g[3]->children[0]), 24.0);
    EXPECT_DOUBLE_EQ(user(*g[3]->children[1]), 12.0);
    // The sheet's 200% is of the 24 around it, so the inner group computes 48 and its text
    // inherits that.
    EXPECT_DOUBLE_EQ(user(*g[3]->children[2]->children[0]), 48.0);
    // This text is outside the group, so its parent size is the root's 20.
    EXPECT_DOUBLE_EQ(user(*root->children[1]), 10.0);
    const SvgNodeData& shorthand = *root->children[2];
    // The em in the shorthand is resolved like any other: 1.5 * 20 = 30. The "/2" after it is the
    // line height and has no part in the size.
    EXPECT_DOUBLE_EQ(user(shorthand), 30.0);
    EXPECT_EQ(GetFontWeight(shorthand), 700);
    EXPECT_EQ(GetFontStyle(shorthand), 1);
    EXPECT_EQ(GetProperty(shorthand, "font-family").toByteArray(), "DejaVu Serif, serif");
}

TEST(SvgWalk, ImportantDeclarations)
{
    // "!important" over every rule of greater weight and over the style
    // attribute, and in a style attribute over the sheet's own.
    Walk walk("<svg><style>.a{fill:#c03030 !important} .b{fill:#3060c0} #i{fill:#ffffff} rect{stroke:red!important}"
              " #j{stroke:blue !important}</style><rect class='b'/><rect style='fill:#208040 !important'/>"
              "<rect id='i' class='a' style='fill:#000000'/><rect id='j' class='a' style='fill:#000 !important'/>"
              "</svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    const auto& c = root->children;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(ColorOf(GetProperty(*c[0], "fill")), "#3060c0");
    EXPECT_EQ(ColorOf(GetProperty(*c[1], "fill")), "#208040");
    // The class rule weighs 10 and the id rule 100, and the style attribute would beat both, yet
    // the important class rule wins.
    EXPECT_EQ(ColorOf(GetProperty(*c[2], "fill")), "#c03030");
    // "!important" is recognised without a blank before it.
    EXPECT_EQ(ColorOf(GetProperty(*c[2], "stroke")), "#ff0000");
    EXPECT_EQ(ColorOf(GetProperty(*c[3], "fill")), "#000000");
    // Between two important rules the weight decides as usual: "#j" with 100 over "rect" with 0.
    EXPECT_EQ(ColorOf(GetProperty(*c[3], "stroke")), "#0000ff");
}

TEST(SvgWalk, FontShorthand)
{
    // Joins the longhands in the order they are returned, so the checks pin that order as well as
    // the values.
    auto expand = [](const char* value) {
        QByteArray all;
        for (const auto& [name, part] : ExpandFontShorthand(value))
            all += name + ":" + part + ";";
        return all.toStdString();
    };
    // Parts that the shorthand leaves out are reset to "normal" instead of being skipped;
    // otherwise an older bold or italic would show through.
    EXPECT_EQ(expand("10px 'DejaVu Sans'"), "font-style:normal;font-variant:normal;font-weight:normal;"
                                           "font-stretch:normal;font-size:10px;font-family:'DejaVu Sans';");
    EXPECT_EQ(expand("italic small-caps 600 condensed 12pt/1.2 Times,serif"),
              "font-style:italic;font-variant:small-caps;font-weight:600;font-stretch:condensed;font-size:12pt;"
              "font-family:Times,serif;");
    // Blanks around the slash are allowed, and the line height after it must not be taken for the
    // start of the family.
    EXPECT_EQ(expand("bold large / 1.5 sans-serif"), "font-style:normal;font-variant:normal;font-weight:bold;"
                                                    "font-stretch:normal;font-size:large;font-family:sans-serif;");
    // A shorthand needs both a size and a family. "12px" lacks the family, "italic serif" the
    // size, and "bold 12px / 1.2" ends after the line height; all expand to nothing, so no
    // longhand is reset.
    for (const char* none : {"", "b", "12px", "caption", "italic serif", "bold 12px / 1.2"})
        EXPECT_EQ(expand(none), "") << none;
}

TEST(SvgWalk, FontProperties)
{
    Walk walk("<svg><text id='plain'/><g font-size='large'><text/></g><g font-size='larger'><text/></g>"
              "<text font-size='150%'/><text font-size='2em'/>"
              "<text font-weight='550'/><text font-weight='449'/><text font-weight='0'/><text font-weight='-300'/>"
              "<text font-weight='1000'/><g font-weight='800'><text font-weight='heavy'/></g>"
              "<g font-weight='850'><g font-weight='bolder'/></g><g font-weight='200'><g font-weight='lighter'/></g>"
              "<g font-weight='300'><g font-weight='lighter'/></g>"
              "<g style='font-style:italic'><text font-style='oblique'/></g><g font-style='oblique'>"
              "<text font-style='slanted'/></g>"
              "<g font-stretch='ultra-expanded'><g font-stretch='wider'/></g><g font-stretch='extra-condensed'>"
              "<g font-stretch='narrower'/></g><g font-stretch='ultra-condensed'><g font-stretch='narrower'/></g></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    const auto& c = root->children;
    // Takes the Length out of the variant and converts nothing; the unit is compared along with
    // the value where the whole Length is checked.
    auto inches = [](const QVariant& v) { return LengthFromVariant(v); };
    // The default size is 1/6 inch, which is 12 points or 96 / 6 = 16 user units.
    EXPECT_EQ(inches(GetFontSize(*c[0])), (SVG::Length{2, 1.0 / 6.0}));
    EXPECT_DOUBLE_EQ(LengthToUser(*walk.context, GetFontSize(*c[0]), 0, 0), 16.0);
    EXPECT_EQ(GetFontWeight(*c[0]), 400);
    EXPECT_EQ(GetFontStyle(*c[0]), 0);
    EXPECT_EQ(GetFontStretch(*c[0]), 5);
    EXPECT_EQ(inches(GetFontSize(*c[1])), (SVG::Length{2, 0.2}));
    EXPECT_EQ(inches(GetFontSize(*c[1]->children[0])), (SVG::Length{2, 0.2}));
    // Written as the product and not as 0.2, because EXPECT_EQ compares the doubles exactly.
    EXPECT_EQ(inches(GetFontSize(*c[2])).value, 1.0 / 6.0 * 1.2);
    // A child takes its parent's computed size: "larger" applies once.
    EXPECT_EQ(inches(GetFontSize(*c[2]->children[0])).value, 1.0 / 6.0 * 1.2);
    // Percent and em are of the parent's size.
    EXPECT_EQ(inches(GetFontSize(*c[3])), (SVG::Length{2, 0.25}));
    EXPECT_EQ(inches(GetFontSize(*c[4])), (SVG::Length{2, 1.0 / 3.0}));
    // Weights go to the nearest hundred and are held within 100 to 900: 550 becomes 600, 449
    // becomes 400, 0 and -300 become 100, and 1000 becomes 900.
    const int weights[] = {600, 400, 100, 100, 900};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GetFontWeight(*c[5 + i]), weights[i]) << i;
    // An unknown keyword counts as not set, so the parent's weight applies. "slanted" below falls
    // back to the parent's style in the same way.
    EXPECT_EQ(GetFontWeight(*c[10]->children[0]), 800);
    // The parent's 850 is already 900 after rounding, and "bolder" cannot go beyond that.
    EXPECT_EQ(GetFontWeight(*c[11]->children[0]), 900);
    EXPECT_EQ(GetFontWeight(*c[12]->children[0]), 100);
    // One step of "lighter" is a hundred: 300 becomes 200, and the 200 before it becomes 100.
    EXPECT_EQ(GetFontWeight(*c[13]->children[0]), 200);
    EXPECT_EQ(GetFontStyle(*c[14]->children[0]), 1);
    EXPECT_EQ(GetFontStyle(*c[15]->children[0]), 2);
    // The widths run from 1 to 9 with 5 as normal. "wider" stays at 9, and "narrower" goes from 2
    // to 1 and then stays there.
    EXPECT_EQ(GetFontStretch(*c[16]->children[0]), 9);
    EXPECT_EQ(GetFontStretch(*c[17]->children[0]), 1);
    EXPECT_EQ(GetFontStretch(*c[18]->children[0]), 1);
    // A null node is allowed here and gives the default size.
    EXPECT_EQ(inches(GetFontSizeOrDefault(nullptr)), (SVG::Length{2, 1.0 / 6.0}));
}

TEST(SvgWalk, SelectorsAgainstCssselect2)
{
    // The weights are 100 for an id, 10 for a class and 0 for a type, added up within the
    // selector. The pseudo-class adds 10 as a class does, a bare "#" adds nothing, and the empty
    // selector has a weight of its own.
    struct Case {
        const char* selector;
        std::uint32_t weight;
    } cases[] = {{"#logo", 100}, {".cls1", 10}, {"a:hover", 10}, {"rect.cls1", 10}, {".a.b", 20}, {"#a.b", 110},
                 {"rect", 0},    {"*", 0},      {"#", 0},        {"", 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(SelectorWeight(c.selector), c.weight) << c.selector;

    // Within single compound selectors of types, ids and classes, ours is
    // 100 a + 10 b of the CSS specificity (a, b, c): type names weigh 0.
    const QByteArrayList selectors{"rect", "#a", ".b", "rect#a", "rect.b", "#a.b", ".b.c", "#a.b.c", "g#x.y",
                                   "circle.a.b.c"};
    // The script gets the selectors as arguments and prints one weight for each, in the same
    // order, so the results can be matched by index.
    QStringList arguments{"-c",
                          "import sys, cssselect2\n"
                          "for s in sys.argv[1:]:\n"
                          "    a, b, c = cssselect2.compile_selector_list(s)[0].specificity\n"
                          "    print(100 * a + 10 * b)\n"};
    for (const QByteArray& s : selectors)
        arguments << QString::fromLatin1(s);
    QProcess oracle;
    // Needs this interpreter with the cssselect2 module installed. Without either one the test
    // fails; it is not skipped.
    oracle.start("/usr/bin/python3", arguments);
    ASSERT_TRUE(oracle.waitForFinished(60000));
    ASSERT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().toStdString();
    // The trim takes off the last line break, which would otherwise add an empty line and upset
    // the count below.
    const QList<QByteArray> lines = oracle.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), selectors.size());
    for (int i = 0; i < selectors.size(); ++i)
        EXPECT_EQ(SelectorWeight(selectors[i]), lines[i].toUInt()) << selectors[i].toStdString();

    SvgNodeData rect("rect");
    rect.id = "logo";
    rect.classNames = {"big", "cls1"};
    // The order of id and classes within a selector does not matter, nor does the order of the
    // class names on the element.
    for (const char* yes : {"rect", ".cls1", "#logo", "rect.cls1", "rect#logo", "#logo.cls1", "", "*", "*.big",
                            ".big.cls1", "rect.cls1#logo.big"})
        EXPECT_TRUE(MatchSelector(&rect, yes)) << yes;
    // Each part must match: one missing class or a second id is enough to refuse. Pseudo-classes
    // and attribute selectors are refused even where the type fits, so such rules do not spread to
    // every rect.
    for (const char* no : {"circle", ".a.b", ".big.other", "a:hover", "rect:first-child", "circle.big", "#other",
                           "rect#logo#other", "[x]"})
        EXPECT_FALSE(MatchSelector(&rect, no)) << no;
    // With no element a class selector fails, while the empty selector still matches.
    EXPECT_FALSE(MatchSelector(nullptr, ".big"));
    EXPECT_TRUE(MatchSelector(nullptr, ""));
}

TEST(SvgWalk, FindElementByIdSearchesDirectChildrenUpwards)
{
    Walk walk("<svg><linearGradient id='top'/><defs><linearGradient id='inner'/></defs>"
              "<g><g><rect/></g></g></svg>");
    const auto root = walk.Run();
    ASSERT_TRUE(root) << walk.error;
    const SvgNodeData& deep = *root->children[1]->children[0]->children[0];
    // The search starts at the innermost rect and climbs parent by parent until the root, which
    // has "top" among its direct children.
    const auto found = FindElementById(deep, "top");
    ASSERT_TRUE(found);
    // What comes back is a detached copy, neither the tree's own node nor linked to a parent, so
    // the caller must hold on to the returned pointer.
    EXPECT_NE(found, root->children[0]);
    EXPECT_EQ(found->parent, nullptr);
    // A definition is no direct child of any ancestor, so this search does not see it.
    EXPECT_FALSE(FindElementById(deep, "inner"));
}

// Hostile documents end cleanly, in bounded time and memory.
TEST(SvgWalk, HostileReferencesAndNesting)
{
    // Gives the top-level elements on success and the exact error text otherwise, so each case
    // also pins which limit was hit.
    auto run = [](const QByteArray& bytes) {
        Walk walk(bytes);
        const auto root = walk.Run();
        return root ? "ok " + Children(*root) : walk.error;
    };
    // Ten nested groups of ten uses of the one below: 10^10 copies unbounded.
    QByteArray bomb = "<svg><defs><rect id='g0'/>";
    // Each level names the one below it, so the file grows by ten lines a level while the drawing
    // grows tenfold.
    for (int level = 1; level <= 10; ++level) {
        bomb += "<g id='g" + QByteArray::number(level) + "'>";
        for (int i = 0; i < 10; ++i)
            bomb += "<use xlink:href='#g" + QByteArray::number(level - 1) + "'/>";
        bomb += "</g>";
    }
    bomb += "</defs><use xlink:href='#g10'/></svg>";
    EXPECT_EQ(run(bomb), "The drawing repeats its references too often!");
    // A small file expands to 200,000 records at most (each drawn one a
    // layer): six levels of eight uses (8^6 copies) are refused, five load.
    const auto levels = [](int depth) {
        QByteArray text = "<svg><defs><rect id='h0'/>";
        for (int level = 1; level <= depth; ++level) {
            text += "<g id='h" + QByteArray::number(level) + "'>";
            for (int i = 0; i < 8; ++i)
                text += "<use xlink:href='#h" + QByteArray::number(level - 1) + "'/>";
            text += "</g>";
        }
        return text + "</defs><use xlink:href='#h" + QByteArray::number(depth) + "'/></svg>";
    };
    // 8^6 is 262,144 copies of the rect, over the limit; 8^5 is 32,768 and stays below it.
    EXPECT_EQ(run(levels(6)), "The drawing repeats its references too often!");
    EXPECT_EQ(run(levels(5)), "ok use");

    // A "use" that points at itself is dropped, and the drawing loads with no elements.
    EXPECT_EQ(run("<svg><use id='a' xlink:href='#a'/></svg>"), "ok ");
    // The group contains a reference to itself. The cycle is cut inside it, while the reference
    // from outside still gives an instance.
    EXPECT_EQ(run("<svg><g id='t'><rect/><use xlink:href='#t'/></g><use xlink:href='#t'/></svg>"),
              "ok g#t use");
    // Two gradients that complete each other would go round for ever without a check for cycles.
    EXPECT_EQ(run("<svg><defs><linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/>"
                  "</defs><use xlink:href='#a'/></svg>"),
              "ok use");
    // A chain of definitions each one level deeper than the last.
    QByteArray chain = "<svg><defs><rect id='d0'/>";
    for (int i = 1; i < 400; ++i)
        chain += "<g id='d" + QByteArray::number(i) + "'><use xlink:href='#d" + QByteArray::number(i - 1) + "'/></g>";
    chain += "</defs><use xlink:href='#d399'/></svg>";
    EXPECT_EQ(run(chain), "The drawing nests too deep!");
    QByteArray nested = "<svg>";
    // The groups are not even closed; the nesting is still the error reported, and the walk must
    // not use up the stack on the way.
    for (int i = 0; i < 100000; ++i)
        nested += "<g>";
    EXPECT_EQ(run(nested), "The drawing nests too deep!");
    // The two scales multiply to 1e600, which overflows a double to infinity. Both elements are
    // still expected in the tree.
    EXPECT_EQ(run("<svg><rect x='1e300' y='inf' width='nan' transform='scale(1e300) scale(1e300)'/>"
                  "<path d='M1e300 0 l1e300 0'/></svg>"),
              "ok rect path");
    EXPECT_EQ(run("<!DOCTYPE svg [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><svg><text>&e;</text></svg>"),
              "ok text");
    // Scripts and event attributes are not kept, also through references.
    Walk scripts("<svg onload='alert(1)'><script id='s'>alert(1)</script><use xlink:href='#s'/>"
                 "<rect onclick='x()' opacity='0.5'/></svg>");
    const auto root = scripts.Run();
    ASSERT_TRUE(root) << scripts.error;
    // The script leaves no node, and the "use" that names it goes too, as with any reference to
    // nothing.
    EXPECT_EQ(Children(*root), "rect");
    EXPECT_TRUE(root->attributes.empty());
    EXPECT_EQ(root->children[0]->attributes.count("onclick"), 0u);
    // The event attribute next to it is dropped without taking the ordinary one along; opacity is
    // filed under properties, not attributes.
    EXPECT_EQ(root->children[0]->properties.count("opacity"), 1u);
}
