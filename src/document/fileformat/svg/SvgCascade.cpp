#include "document/fileformat/svg/SvgCascade.h"

#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/XmlData.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr std::uint32_t kImportantWeight = 1u << 24;

bool IsOneOf(const QByteArray& word, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (word == name)
            return true;
    return false;
}

} // namespace

QList<StyleDeclaration> ExpandFontShorthand(const QByteArray& value)
{
    // [style] [variant] [weight] [stretch] size[/line-height] family-list;
    // what is left out takes its initial value, as the shorthand resets it.
    QByteArray style = "normal", variant = "normal", weight = "normal", stretch = "normal", size;
    const QByteArray text = value.simplified();
    int at = 0;
    while (at < text.size() && size.isEmpty()) {
        int end = text.indexOf(' ', at);
        if (end < 0)
            end = text.size();
        const QByteArray word = text.mid(at, end - at);
        const QByteArray lower = word.toLower();
        at = end + 1;
        if (lower == "normal") {
        } else if (IsOneOf(lower, {"italic", "oblique"})) {
            style = lower;
        } else if (lower == "small-caps") {
            variant = lower;
        } else if (IsOneOf(lower, {"bold", "bolder", "lighter", "100", "200", "300", "400", "500", "600", "700",
                                   "800", "900"})) {
            weight = lower;
        } else if (IsOneOf(lower, {"ultra-condensed", "extra-condensed", "condensed", "semi-condensed",
                                   "semi-expanded", "expanded", "extra-expanded", "ultra-expanded"})) {
            stretch = lower;
        } else if (IsOneOf(lower, {"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large", "larger",
                                   "smaller"}) ||
                   (!word.isEmpty() && ((word[0] >= '0' && word[0] <= '9') || word[0] == '.'))) {
            size = word.left(word.indexOf('/') < 0 ? word.size() : word.indexOf('/'));
        } else {
            // A system font name or a word out of place: not a font.
            return {};
        }
    }
    QByteArray family = at < text.size() ? text.mid(at).trimmed() : QByteArray();
    if (family.startsWith('/')) {
        // A line height written apart from the size.
        family = family.mid(1).trimmed();
        const int space = family.indexOf(' ');
        family = space < 0 ? QByteArray() : family.mid(space + 1).trimmed();
    }
    if (size.isEmpty() || family.isEmpty())
        return {};
    return {{"font-style", style},   {"font-variant", variant}, {"font-weight", weight},
            {"font-stretch", stretch}, {"font-size", size},       {"font-family", family}};
}

std::list<StyleDeclaration> ParseStyleAttribute(const QByteArray& text)
{
    std::list<StyleDeclaration> declarations;
    for (const QByteArray& piece : text.split(';')) {
        const QList<QByteArray> parts = piece.split(':');
        declarations.emplace_back(parts.front().trimmed(), parts.back().trimmed());
    }
    return declarations;
}

void ReadStyleElement(SvgFileStruct& context, StyleSheetList& sheet, const XmlData& style)
{
    std::shared_ptr<XmlData> text;
    if (const std::shared_ptr<XmlData> cdata = style.GetChild("CDATA")) {
        if (cdata->GetChildCount() > 0)
            text = cdata->GetChildAt(0);
    } else {
        // A comment holds no rules: the first text that is none.
        for (std::uint32_t i = 0; i < style.GetChildCount() && !text; ++i)
            if (const std::shared_ptr<XmlData> child = style.GetChildAt(i); child && !child->IsComment())
                text = child;
    }
    if (!text || !text->GetName().isEmpty())
        return;
    QList<StyleRule> rules;
    ParseStyleSheet(context, text->GetValue(), rules);
    sheet.insert(sheet.end(), rules.begin(), rules.end());
}

std::uint32_t SelectorWeight(const QByteArray& selector)
{
    if (selector.isEmpty())
        return 1000;
    if (selector == "*")
        return 0;
    std::uint32_t total = 0, current = 0, pending = 0;
    for (const char c : selector) {
        const bool space = c == ' ' || (c >= 0x09 && c <= 0x0D);
        if (space) {
            total += current;
            current = 0;
            pending = 0;
        }
        if (c == '#') {
            total += current;
            current = 0;
            pending = 100;
        } else if (c == '.' || c == ':') {
            total += current;
            current = 0;
            pending = 10;
        } else if (c == '>') {
            total += current;
            current = 0;
            pending = 0;
        } else {
            current = pending;
        }
    }
    return total + current;
}

bool MatchSelector(const SvgNodeData* node, const QByteArray& selector)
{
    // A type name or "*", then classes (".a") and ids ("#b"), every part
    // to hold; a pseudo-class or attribute part matches nothing.
    if (selector.contains(':') || selector.contains('['))
        return false;
    int at = 0;
    const int size = selector.size();
    auto part = [&] {
        const int start = at;
        while (at < size && selector[at] != '.' && selector[at] != '#')
            ++at;
        return selector.mid(start, at - start);
    };
    const QByteArray type = part();
    if (!type.isEmpty() && type != "*" && (node ? node->tag : QByteArray()) != type)
        return false;
    while (at < size) {
        const char kind = selector[at++];
        const QByteArray name = part();
        if (name.isEmpty())
            continue;
        if (kind == '.' && (!node || !node->classNames.contains(name)))
            return false;
        if (kind == '#' && (node ? node->id : QByteArray()) != name)
            return false;
    }
    return true;
}

void ApplyStyleRules(SvgFileStruct& context, SvgNodeData& node, const StyleSheetList& sheet,
                     const std::list<StyleDeclaration>& declarations)
{
    std::vector<const StyleRule*> rules;
    rules.reserve(sheet.size() + 1);
    for (const StyleRule& rule : sheet)
        rules.push_back(&rule);
    StyleRule own, ownImportant;
    ownImportant.important = true;
    for (const auto& [name, value] : declarations) {
        bool important = false;
        const QByteArray plain = WithoutImportant(value, &important);
        (important ? ownImportant : own).declarations.append({name, important ? plain : value});
    }
    if (!own.declarations.isEmpty())
        rules.push_back(&own);
    if (!ownImportant.declarations.isEmpty())
        rules.push_back(&ownImportant);
    std::vector<std::pair<std::uint32_t, const StyleRule*>> weighted;
    weighted.reserve(rules.size());
    // Important declarations over all others, among them by weight again.
    for (const StyleRule* rule : rules)
        weighted.emplace_back(SelectorWeight(rule->selector) + (rule->important ? kImportantWeight : 0u), rule);
    std::stable_sort(weighted.begin(), weighted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [weight, rule] : weighted)
        if (MatchSelector(&node, rule->selector))
            for (const auto& [name, value] : rule->declarations) {
                if (name == "font")
                    for (const auto& [longhand, part] : ExpandFontShorthand(value))
                        StoreValue(context, node, longhand, QVariant(part), SvgValueOrigin::StyleSheet);
                StoreValue(context, node, name, QVariant(value), SvgValueOrigin::StyleSheet);
            }
}

} // namespace Ilvex::Document::FileFormat
