// The style sheet's index against a plain look over every rule, the scopes
// of style elements in the walk, and the cost of many rules over many
// elements.

#include "document/fileformat/svg/SvgCascade.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgStyleSheet.h"
#include "SvgTestSupport.h"
#include "support/ChildAnswer.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

using namespace Ilvex::Document::FileFormat;

namespace {

using SvgTestSupport::InMemory;
using SvgTestSupport::Walk;

// What the cascade stored on the node, one "name=value" a line.
std::string Stored(const SvgNodeData& node)
{
    std::string out;
    for (const SvgValueMap* map : {&node.sheetProperties, &node.sheetAttributes})
        for (const auto& [name, value] : *map) {
            out += name.toStdString() + "=";
            if (value.userType() == QMetaType::QColor)
                out += value.value<QColor>().name(QColor::HexArgb).toStdString();
            else
                out += value.toString().toStdString();
            out += "\n";
        }
    return out;
}

// The cascade as a plain look over all rules: every rule weighed, the
// style attribute's two rules last, a stable sort by weight, and each
// rule's selector tried.
void PlainCascade(SvgFileStruct& context, SvgNodeData& node, const QList<StyleRule>& sheet,
                  const std::list<StyleDeclaration>& declarations)
{
    std::vector<StyleRule> rules(sheet.begin(), sheet.end());
    StyleRule own, ownImportant;
    ownImportant.important = true;
    for (const auto& [name, value] : declarations) {
        bool important = false;
        const QByteArray plain = WithoutImportant(value, &important);
        (important ? ownImportant : own).declarations.append({name, important ? plain : value});
    }
    if (!own.declarations.isEmpty())
        rules.push_back(own);
    if (!ownImportant.declarations.isEmpty())
        rules.push_back(ownImportant);
    std::vector<std::pair<std::uint32_t, const StyleRule*>> weighted;
    for (const StyleRule& rule : rules)
        weighted.emplace_back(SelectorWeight(rule.selector) + (rule.important ? 1u << 24 : 0u), &rule);
    std::stable_sort(weighted.begin(), weighted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [weight, rule] : weighted)
        if (MatchSelector(&node, rule->selector))
            for (const auto& [name, value] : rule->declarations) {
                if (name == "font")
                    for (const auto& [longhand, part] : ExpandFontShorthand(value))
                        StoreValue(context, node, longhand, QVariant(part), SvgValueOrigin::StyleSheet);
                StoreValue(context, node, name, QVariant(value), SvgValueOrigin::StyleSheet);
            }
}

struct Element {
    QByteArray tag, id;
    QList<QByteArray> classes;
    std::list<StyleDeclaration> style;
};

SvgNodeData NodeOf(const Element& e)
{
    SvgNodeData node(e.tag);
    node.id = e.id;
    node.classNames = e.classes;
    return node;
}

} // namespace

TEST(SvgCascade, IndexedMatchingGivesThePlainLooksWinners)
{
    // Selectors of every form the reader meets: types, classes, ids and their
    // compounds, "*", repeated and empty parts, and the forms it drops
    // (descendant, child, attribute, pseudo-class), alone and in groups; and
    // the weights of the style attribute (1000) and above it.
    const QByteArrayList selectors{
        "rect", "circle", "g", "*", ".a", ".b", ".c", "#p", "#q", "rect.a", "circle.b", "*.c", ".a.b", ".b.a.c",
        "#p.a", "rect#q", "rect#p.b", "#p#p", "#p#q", ".a.a", "rect.", "#", "g rect", "g > .a", "rect[x]",
        ":first-child", "rect:first-child", ".a:hover", "rect, .b", "#q, g .a, circle", "* , #p.c", "text",
        "RECT", ".A", "rect.a.b#p", "*#q", QByteArray("#p").repeated(10), QByteArray(".b").repeated(100),
        "rect" + QByteArray("#q").repeated(11)};
    const char* const names[] = {"fill", "fill-rule", "visibility", "font-family", "text-anchor", "data-n", "font"};
    const char* const tags[] = {"rect", "circle", "g", "text", "path"};
    const char* const ids[] = {"", "", "p", "q", "r"};
    const char* const classes[] = {"a", "b", "c", "d", "A"};
    int compared = 0, styled = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&](int n) { return int(random() % std::uint32_t(n)); };
        const auto value = [&](const QByteArray& name, int n) {
            QByteArray v = name == "fill"   ? "#0000" + QByteArray::number(16 + n % 200, 16)
                           : name == "font" ? QByteArray::number(8 + n % 30) + "px F" + QByteArray::number(n)
                                            : "v" + QByteArray::number(n);
            if (below(5) == 0)
                v += below(2) ? " !important" : "!IMPORTANT";
            return v;
        };
        const auto sheetText = [&](int rules) {
            QByteArray text;
            for (int r = 0; r < rules; ++r) {
                text += selectors[below(int(selectors.size()))];
                text += "{";
                for (int d = below(3) + 1; d > 0; --d) {
                    const QByteArray name = names[below(int(std::size(names)))];
                    text += name + ":" + value(name, r * 10 + d) + ";";
                }
                text += "}\n";
            }
            return text;
        };
        std::vector<Element> elements;
        for (int e = 0; e < 12; ++e) {
            Element element{tags[below(int(std::size(tags)))], ids[below(int(std::size(ids)))], {}, {}};
            for (int c = below(4); c > 0; --c)
                element.classes.append(classes[below(int(std::size(classes)))]);
            for (int d = below(3); d > 0; --d) {
                const QByteArray name = names[below(int(std::size(names)))];
                element.style.emplace_back(name, value(name, 5000 + e * 10 + d));
            }
            elements.push_back(element);
        }

        // Two sheets in one index: the second in a scope, then dropped and
        // a third read in its place, as the walk does on its way up.
        InMemory memory;
        SvgFileStruct& context = *memory.context;
        QList<StyleRule> first, second, third;
        ParseStyleSheet(context, QVariant(sheetText(below(25) + 1)), first);
        ParseStyleSheet(context, QVariant(sheetText(below(25))), second);
        ParseStyleSheet(context, QVariant(sheetText(below(10))), third);
        StyleSheet sheet;
        for (const StyleRule& rule : first)
            sheet.Append(rule);
        const auto compare = [&](const QList<StyleRule>& plain, const char* stage) {
            for (const Element& element : elements) {
                SvgNodeData indexed = NodeOf(element), looked = NodeOf(element);
                ApplyStyleRules(context, indexed, sheet, element.style);
                PlainCascade(context, looked, plain, element.style);
                ASSERT_EQ(Stored(indexed), Stored(looked))
                    << "seed " << seed << " " << stage << " <" << element.tag.toStdString() << " id='"
                    << element.id.toStdString() << "' class='" << element.classes.join(' ').toStdString() << "'>";
                ++compared;
                styled += !Stored(looked).empty();
            }
        };
        compare(first, "first sheet");
        {
            const StyleSheet::Scope scope(sheet);
            for (const StyleRule& rule : second)
                sheet.Append(rule);
            ASSERT_EQ(sheet.Size(), std::size_t(first.size() + second.size()));
            compare(first + second, "in the scope");
        }
        ASSERT_EQ(sheet.Size(), std::size_t(first.size()));
        compare(first, "after the scope");
        for (const StyleRule& rule : third)
            sheet.Append(rule);
        compare(first + third, "third sheet");
    }
    EXPECT_EQ(compared, 300 * 12 * 4);
    // Most elements get something from a rule or their own style.
    EXPECT_GT(styled, compared / 2);
}

TEST(SvgCascade, StyleElementsHoldForTheirElementAndWhatItHolds)
{
    // A style child holds for its parent and the parent's subtree; a defs
    // child's style for the element's later siblings too, but not beyond
    // their parent; a use's target parsed in place reads its sheets as the
    // use's own children would.
    const struct {
        const char* body;
        const char* fills; // of the rects, in document order
    } cases[] = {
        {"<g><style>.a{fill:#0000ff}</style><rect class='a'/></g><rect class='a'/>", "#0000ff black"},
        {"<g><g><defs><style>.a{fill:#0000ff}</style></defs><rect class='a'/></g><rect class='a'/></g>"
         "<rect class='a'/>",
         "#0000ff #0000ff black"},
        {"<g><rect class='a'/><g><defs><style>.a{fill:#0000ff}</style></defs></g><rect class='a'/></g>",
         "black #0000ff"},
        {"<g><style>rect{fill:#ff0000}</style><g><style>.a{fill:#0000ff}</style><rect class='a'/></g>"
         "<rect class='a'/></g><rect/>",
         "#0000ff #ff0000 black"},
        {"<style>rect{fill:#ff0000}</style><g><style>rect{fill:#00ff00}</style><rect/></g><rect/>",
         "#00ff00 #ff0000"},
        {"<use xlink:href='#t'/><g id='t'><defs><style>.a{fill:#0000ff}</style></defs><rect class='a'/></g>"
         "<rect class='a'/>",
         "#0000ff #0000ff #0000ff"},
    };
    for (const auto& c : cases) {
        Walk walk(QByteArray("<svg xmlns:xlink='http://www.w3.org/1999/xlink'>") + c.body + "</svg>");
        const auto root = walk.Run();
        ASSERT_TRUE(root) << walk.error;
        std::string fills;
        std::vector<const SvgNodeData*> pending{root.get()};
        while (!pending.empty()) {
            const SvgNodeData* node = pending.back();
            pending.pop_back();
            if (node->tag == "rect") {
                const QVariant fill = GetProperty(*node, "fill");
                const QColor colour = fill.value<QColor>();
                fills += (fills.empty() ? "" : " ") +
                         (colour == QColor(Qt::black) ? std::string("black") : colour.name().toStdString());
            }
            for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
                pending.push_back(child->get());
        }
        EXPECT_EQ(fills, c.fills) << c.body;
    }
}

TEST(SvgCascade, ManyRulesOverManyElementsAreMatchedInTimeInProportion)
{
    // 10,000 rules of a class, an id or a type with a class, over 10,000
    // elements that each have an id and a class: with every rule copied,
    // weighed, sorted and tried for each element this took some 10 s; now
    // a few hundredths.
    const TestSupport::ChildAnswer answer = TestSupport::AnswerOfChild([] {
        const rlim_t seconds = TestSupport::kCpuBoundsApply && !TestSupport::kThreadSanitizer ? 3 : 60;
        const rlimit cpu{seconds, seconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        const int n = 10000;
        QByteArray text = "<svg><style>";
        for (int i = 0; i < n; ++i) {
            const QByteArray number = QByteArray::number(i);
            text += i % 3 == 0 ? "rect.c" + number : i % 3 == 1 ? "#e" + number : ".c" + number;
            text += "{fill:#0000ff}";
        }
        text += "</style>";
        for (int i = 0; i < n; ++i)
            text += "<rect id='e" + QByteArray::number(i) + "' class='x c" + QByteArray::number(i * 7 % n) + "'/>";
        text += "</svg>";
        Walk walk(text);
        const auto root = walk.Run();
        if (!root)
            return walk.error;
        int blue = 0;
        for (const auto& child : root->children)
            blue += GetProperty(*child, "fill").value<QColor>() == QColor(Qt::blue);
        return std::to_string(root->children.size()) + " " + std::to_string(blue);
    });
    EXPECT_TRUE(WIFEXITED(answer.status)) << "stopped by signal " << WTERMSIG(answer.status) << ": over its CPU limit";
    // Element i has id ei, matched when i % 3 == 1, and class c(7i mod n),
    // matched when that is not 1 modulo 3.
    int expected = 0;
    for (int i = 0; i < 10000; ++i)
        expected += i % 3 == 1 || (i * 7 % 10000) % 3 != 1;
    EXPECT_EQ(answer.text, "10000 " + std::to_string(expected));
}
