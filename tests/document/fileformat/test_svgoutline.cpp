// Outlines of the SVG shape elements: the segments each element gives, the
// radius rules, lengths, fill rule and the subpaths of path data.

#include "SvgTestSupport.h"

#include "datastorage/paths/VPath.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgOutline.h"
#include "document/fileformat/svg/SvgPathData.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <sstream>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using DataStorage::VPath;
using SvgTestSupport::InMemory;

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

std::shared_ptr<SvgNodeData> Element(SvgFileStruct& context, const char* tag, const Attributes& attributes)
{
    auto node = std::make_shared<SvgNodeData>(tag);
    for (const auto& [name, value] : attributes)
        StoreValue(context, *node, name, QVariant(QByteArray(value)), SvgValueOrigin::XmlAttribute);
    return node;
}

// "M x y", "L x y", "C x y x y x y" per element, numbers as %g.
std::string Segments(const VPath& path)
{
    std::ostringstream out;
    const auto& e = path.elements();
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (i)
            out << ' ';
        switch (e[i].type) {
        case VPath::MoveTo: out << "M " << e[i].x << ' ' << e[i].y; break;
        case VPath::LineTo: out << "L " << e[i].x << ' ' << e[i].y; break;
        case VPath::CurveTo:
            out << "C " << e[i].x << ' ' << e[i].y << ' ' << e[i + 1].x << ' ' << e[i + 1].y << ' ' << e[i + 2].x
                << ' ' << e[i + 2].y;
            i += 2;
            break;
        default: out << '?'; break;
        }
    }
    return out.str();
}

SvgOutline Build(InMemory& memory, const char* tag, const Attributes& attributes,
                 const QTransform& transform = QTransform())
{
    memory.context->documentWidth = 400;
    memory.context->documentHeight = 200;
    auto node = Element(*memory.context, tag, attributes);
    node->transform = transform;
    return BuildOutline(*memory.context, node, *ShapeKindOfTag(node->tag));
}

} // namespace

TEST(SvgOutline, BasicShapesSegmentByRule)
{
    struct Case {
        const char* tag;
        Attributes attributes;
        const char* segments;  // of the one path; "" for no path
    };
    const Case cases[] = {
        {"rect", {{"x", "1"}, {"y", "2"}, {"width", "10"}, {"height", "5"}}, "M 1 2 L 11 2 L 11 7 L 1 7 L 1 2"},
        // rx 80 alone: rx' = 50, ry' = min(25, 80) = 25.
        {"rect", {{"width", "100"}, {"height", "50"}, {"rx", "80"}},
         // (the zero-length edges between the arcs are dropped)
         "M 50 0 C 77.6142 0 100 11.1929 100 25 C 100 38.8071 77.6142 50 50 50 "
         "C 22.3858 50 0 38.8071 0 25 C 0 11.1929 22.3858 0 50 0"},
        {"rect", {{"width", "10"}, {"height", "10"}, {"rx", "3"}, {"ry", "0"}}, "M 0 0 L 10 0 L 10 10 L 0 10 L 0 0"},
        {"rect", {{"width", "10"}, {"height", "10"}, {"rx", "-3"}}, "M 0 0 L 10 0 L 10 10 L 0 10 L 0 0"},
        {"circle", {{"cx", "5"}, {"cy", "5"}, {"r", "0"}}, "M 5 5"},
        // A percentage radius is taken of the document width (400).
        {"circle", {{"r", "1%"}},
         "M 4 0 C 4 2.20914 2.20914 4 0 4 C -2.20914 4 -4 2.20914 -4 0 C -4 -2.20914 -2.20914 -4 0 -4 "
         "C 2.20914 -4 4 -2.20914 4 0"},
        {"ellipse", {{"ry", "5"}},
         "M 5 0 C 5 2.76142 2.76142 5 0 5 C -2.76142 5 -5 2.76142 -5 0 C -5 -2.76142 -2.76142 -5 0 -5 "
         "C 2.76142 -5 5 -2.76142 5 0"},
        {"line", {{"x1", "1"}, {"y1", "1"}, {"x2", "4"}, {"y2", "5"}}, "M 1 1 L 4 5"},
        {"polyline", {{"points", "10 20 30 40 50"}}, "M 10 20 L 30 40"},
        {"polygon", {{"points", "10,20 30,40 50"}}, "M 10 20 L 30 40 L 10 20"},
        {"polygon", {{"points", "0 0 5 0 5 5 0 0"}}, "M 0 0 L 5 0 L 5 5 L 0 0"},
        {"polyline", {{"points", "10"}}, ""},
        {"polyline", {}, ""},
    };
    for (const Case& c : cases) {
        InMemory memory;
        const SvgOutline outline = Build(memory, c.tag, c.attributes);
        if (*c.segments == 0) {
            EXPECT_TRUE(outline.paths.empty()) << c.tag;
            continue;
        }
        ASSERT_EQ(outline.paths.size(), 1u) << c.tag;
        EXPECT_EQ(Segments(*outline.paths[0]), c.segments) << c.tag;
        EXPECT_TRUE(outline.paths[0]->isWindingFill());
    }
}

TEST(SvgOutline, LengthsAndFillRule)
{
    InMemory memory;
    EXPECT_DOUBLE_EQ(Build(memory, "line", {{"x2", "3"}, {"y2", "4"}}).length, 5.0);
    EXPECT_NEAR(Build(memory, "rect", {{"width", "10"}, {"height", "5"}}).length, 30.0, 1e-9);
    // Measured on the flattened outline, a little inside the true circle.
    EXPECT_NEAR(Build(memory, "circle", {{"r", "10"}}).length, 2 * M_PI * 10, 0.5);
    EXPECT_NEAR(Build(memory, "polygon", {{"points", "0 0 3 0 3 4"}}).length, 12.0, 1e-9);

    InMemory odd;
    odd.context->documentWidth = 10;
    auto node = std::make_shared<SvgNodeData>("rect");
    StoreValue(*odd.context, *node, "width", QVariant(QByteArray("4")), SvgValueOrigin::XmlAttribute);
    StoreValue(*odd.context, *node, "fill-rule", QVariant(QByteArray("evenodd")), SvgValueOrigin::XmlAttribute);
    const SvgOutline outline = BuildOutline(*odd.context, node, SvgShapeKind::Rect);
    ASSERT_EQ(outline.paths.size(), 1u);
    EXPECT_FALSE(outline.paths[0]->isWindingFill());

    // Geometry given only through a style sheet is not geometry.
    auto sheet = std::make_shared<SvgNodeData>("rect");
    sheet->sheetAttributes[QByteArrayLiteral("x")] = QVariant(QByteArray("7"));
    StoreValue(*odd.context, *sheet, "width", QVariant(QByteArray("4")), SvgValueOrigin::XmlAttribute);
    EXPECT_EQ(Segments(*BuildOutline(*odd.context, sheet, SvgShapeKind::Rect).paths[0]),
              "M 0 0 L 4 0 L 0 0");
}

TEST(SvgOutline, PathDataSubpathsTransformedWithUntransformedLength)
{
    struct Case {
        const char* d;
        std::vector<const char*> segments;  // one path of all subpaths, after the transform (x2, +1)
        double length;                      // of all subpaths, before it
    };
    const Case cases[] = {
        {"M0 0 L10 0 L10 10 Z M20 0 L20 5", {"M 1 1 L 21 1 L 21 21 L 1 1 M 41 1 L 41 11"},
         10 + 10 + std::sqrt(200.0) + 5},
        {"M0 0 Q5 5 10 0", {"M 1 1 C 7.66667 7.66667 14.3333 7.66667 21 1"}, -1},
        // Data that do not begin with a move are an error from the start.
        {"L10 0", {}, 0},
        // A segment after "Z" starts at the start of the closed subpath.
        {"M5 5 L6 5 Z L5 9", {"M 11 11 L 13 11 L 11 11 M 11 11 L 11 19"}, 2 + 4},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        InMemory memory;
        const QTransform t = QTransform::fromScale(2, 2) * QTransform::fromTranslate(1, 1);
        const SvgOutline outline = Build(memory, "path", {{"d", c.d}}, t);
        ASSERT_EQ(outline.paths.size(), c.segments.size()) << c.d;
        for (std::size_t i = 0; i < c.segments.size(); ++i)
            EXPECT_EQ(Segments(*outline.paths[i]), c.segments[i]) << c.d;
        if (c.length >= 0)
            EXPECT_NEAR(outline.length, c.length, 1e-9) << c.d;
    }
    InMemory memory;
    EXPECT_TRUE(Build(memory, "path", {}).paths.empty());
}
