/*
 * Turns style text into values stored on a node. Rules read from a style element are appended to
 * the sheet, where each gets a weight and is filed in at most one bucket; an entry's position is
 * its source order. For a node, the sheet gathers candidates from the buckets of its id, classes
 * and tag, checks the full selector and returns the matches sorted by weight, then position. The
 * style attribute's declarations are slotted into that list, which is read from its strongest end
 * so that one value per property is stored.
 */
#include "document/fileformat/svg/SvgCascade.h"

#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/XmlData.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// Added to a rule's weight, this lets one integer comparison order importance and selector
// together: an important class rule weighs 16777226 and beats the 1000 of a plain style attribute.
// It holds as long as selector weights stay below it.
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
    // Reads words up to the size, which ends the loop. "italic bold 12px/14px Arial, sans" sets
    // style and weight, cuts the size to 12px and leaves "Arial, sans" as the family.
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
            // Tested before the size, which also accepts a leading digit, so a bare 700 is a
            // weight.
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
    // Size and family are both required; an empty list tells the caller that the shorthand sets no
    // longhands.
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
        // split() gives at least one part, so front() and back() are valid even for the empty
        // piece after a trailing semicolon.
        declarations.emplace_back(parts.front().trimmed(), parts.back().trimmed());
    }
    return declarations;
}

void ReadStyleElement(SvgFileStruct& context, StyleSheet& sheet, const XmlData& style)
{
    std::shared_ptr<XmlData> text;
    // A CDATA child takes precedence and its first child holds the text; when it has none, no
    // rules are read.
    if (const std::shared_ptr<XmlData> cdata = style.GetChild("CDATA")) {
        if (cdata->GetChildCount() > 0)
            text = cdata->GetChildAt(0);
    } else {
        // A comment holds no rules: the first text that is none.
        for (std::uint32_t i = 0; i < style.GetChildCount() && !text; ++i)
            if (const std::shared_ptr<XmlData> child = style.GetChildAt(i); child && !child->IsComment())
                text = child;
    }
    // A text node has an empty name, so a child element found first is not parsed as rules.
    if (!text || !text->GetName().isEmpty())
        return;
    QList<StyleRule> rules;
    ParseStyleSheet(context, text->GetValue(), rules);
    for (const StyleRule& rule : rules)
        sheet.Append(rule);
}

std::uint32_t SelectorWeight(const QByteArray& selector)
{
    // The style attribute's rules carry no selector; 1000 is the weight of ten ids.
    if (selector.isEmpty())
        return 1000;
    if (selector == "*")
        return 0;
    // pending is the weight announced by the last mark, and current takes it once a name character
    // follows, so a name counts once whatever its length. "#a.b" adds 100 at the dot and returns
    // 110; "#.b" gives 10.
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

SelectorParts SplitSelector(const QByteArray& selector)
{
    SelectorParts parts;
    // Pseudo-classes and attribute selectors are not evaluated; such a rule is marked as matching
    // nothing instead of matching too widely.
    if (selector.contains(':') || selector.contains('[')) {
        parts.matchesNothing = true;
        return parts;
    }
    int at = 0;
    const int size = selector.size();
    // Takes the name up to the next mark and leaves at on that mark. "rect.big#a" gives the type
    // rect, the class big and the id a; a selector that starts with a mark gives an empty type,
    // which sets no condition.
    auto part = [&] {
        const int start = at;
        while (at < size && selector[at] != '.' && selector[at] != '#')
            ++at;
        return selector.mid(start, at - start);
    };
    parts.type = part();
    if (parts.type == "*")
        parts.type.clear();
    while (at < size) {
        const char kind = selector[at++];
        const QByteArray name = part();
        if (!name.isEmpty())
            (kind == '.' ? parts.classes : parts.ids).append(name);
    }
    return parts;
}

// Each part present must hold, and names are compared exactly. A null node counts as having an
// empty tag and id and no classes, so only parts without conditions match it.
bool MatchSelector(const SvgNodeData* node, const SelectorParts& parts)
{
    if (parts.matchesNothing)
        return false;
    if (!parts.type.isEmpty() && (node ? node->tag : QByteArray()) != parts.type)
        return false;
    for (const QByteArray& id : parts.ids)
        if ((node ? node->id : QByteArray()) != id)
            return false;
    for (const QByteArray& name : parts.classes)
        if (!node || !node->classNames.contains(name))
            return false;
    return true;
}

bool MatchSelector(const SvgNodeData* node, const QByteArray& selector)
{
    return MatchSelector(node, SplitSelector(selector));
}

std::size_t StyleSheet::ByteHash::operator()(const QByteArray& bytes) const
{
    return qHash(bytes);
}

StyleSheet::Index* StyleSheet::MapOf(Bucket bucket)
{
    switch (bucket) {
    case Bucket::Id:
        return &byId_;
    case Bucket::Class:
        return &byClass_;
    case Bucket::Type:
        return &byType_;
    default:
        return nullptr;
    }
}

const QByteArray& StyleSheet::KeyOf(const Entry& entry)
{
    return entry.key;
}

// One bucket is enough: a node that matches has all the names in the selector, so looking up its
// names finds the rule wherever it was filed. A rule that can match nothing goes into no bucket
// but still takes a position.
void StyleSheet::Append(const StyleRule& rule)
{
    Entry entry{rule, SplitSelector(rule.selector), 0, Bucket::None, {}};
    // Important declarations over all others, among them by weight again.
    entry.weight = SelectorWeight(rule.selector) + (rule.important ? kImportantWeight : 0u);
    // Filed under the name it needs whose bucket is the smallest so far (an
    // id before a class before a type where they tie), so that rules
    // sharing one name are spread over their other names.
    if (!entry.parts.matchesNothing) {
        entry.bucket = Bucket::Universal;
        std::size_t smallest = 0;
        const auto consider = [&](Bucket bucket, const QByteArray& name) {
            const Index& map = *MapOf(bucket);
            const auto found = map.find(name);
            const std::size_t size = found == map.end() ? 0 : found->second.size();
            // Universal here means that no name was chosen yet, so the first is taken whatever its
            // size. For ".a.b", with five rules under a and two under b, the rule goes to b.
            if (entry.bucket == Bucket::Universal || size < smallest) {
                entry.bucket = bucket;
                entry.key = name;
                smallest = size;
            }
        };
        for (const QByteArray& id : entry.parts.ids)
            consider(Bucket::Id, id);
        for (const QByteArray& name : entry.parts.classes)
            consider(Bucket::Class, name);
        if (!entry.parts.type.isEmpty())
            consider(Bucket::Type, entry.parts.type);
    }
    // The position is taken and the key used before the entry is moved into the list.
    const auto at = std::uint32_t(entries_.size());
    if (Index* map = MapOf(entry.bucket))
        (*map)[KeyOf(entry)].push_back(at);
    else if (entry.bucket == Bucket::Universal)
        universal_.push_back(at);
    entries_.push_back(std::move(entry));
}

void StyleSheet::Truncate(std::size_t size)
{
    // Each bucket lists its rules as they were added: the last ones are at
    // its end.
    while (entries_.size() > size) {
        const Entry& entry = entries_.back();
        if (Index* map = MapOf(entry.bucket)) {
            const auto found = map->find(KeyOf(entry));
            found->second.pop_back();
            if (found->second.empty())
                map->erase(found);
        } else if (entry.bucket == Bucket::Universal) {
            universal_.pop_back();
        }
        // Comes last, as entry refers to this element while its bucket is updated.
        entries_.pop_back();
    }
}

// The returned pointers lead into the sheet's entries, so use them before the sheet is changed.
std::vector<std::pair<std::uint32_t, const StyleRule*>> StyleSheet::Matching(const SvgNodeData& node) const
{
    std::vector<std::uint32_t> candidates(universal_);
    const auto take = [&](const Index& map, const QByteArray& key) {
        const auto found = map.find(key);
        if (found != map.end())
            candidates.insert(candidates.end(), found->second.begin(), found->second.end());
    };
    if (!node.id.isEmpty())
        take(byId_, node.id);
    for (const QByteArray& name : node.classNames)
        take(byClass_, name);
    if (!node.tag.isEmpty())
        take(byType_, node.tag);
    std::vector<std::uint32_t> matching;
    matching.reserve(candidates.size());
    // The bucket vouches for one name only: "rect.big" filed under big still needs the tag to be
    // rect.
    for (const std::uint32_t at : candidates)
        if (MatchSelector(&node, entries_[at].parts))
            matching.push_back(at);
    // A class named twice on the element finds its rules twice.
    std::sort(matching.begin(), matching.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Position breaks ties, so the later rule wins, and equal positions end up side by side,
        // as std::unique needs.
        return entries_[a].weight != entries_[b].weight ? entries_[a].weight < entries_[b].weight : a < b;
    });
    matching.erase(std::unique(matching.begin(), matching.end()), matching.end());
    std::vector<std::pair<std::uint32_t, const StyleRule*>> rules;
    rules.reserve(matching.size());
    for (const std::uint32_t at : matching)
        rules.emplace_back(entries_[at].weight, &entries_[at].rule);
    return rules;
}

void ApplyStyleRules(SvgFileStruct& context, SvgNodeData& node, const StyleSheet& sheet,
                     const std::list<StyleDeclaration>& declarations)
{
    std::vector<std::pair<std::uint32_t, const StyleRule*>> rules = sheet.Matching(node);
    StyleRule own, ownImportant;
    ownImportant.important = true;
    for (const auto& [name, value] : declarations) {
        bool important = false;
        // Plain and important declarations of the attribute become two rules, as they enter the
        // cascade at different weights.
        const QByteArray plain = WithoutImportant(value, &important);
        (important ? ownImportant : own).declarations.append({name, important ? plain : value});
    }
    // The style attribute's rules after every sheet rule of their weight.
    for (const StyleRule* rule : {&own, &ownImportant}) {
        if (rule->declarations.isEmpty())
            continue;
        const std::uint32_t weight = SelectorWeight(rule->selector) + (rule->important ? kImportantWeight : 0u);
        // upper_bound relies on the sorted order and gives the place after equal weights. The
        // inserted pointers refer to the locals own and ownImportant, so rules must not outlive
        // this call.
        const auto at = std::upper_bound(rules.begin(), rules.end(), weight,
                                         [](std::uint32_t w, const auto& entry) { return w < entry.first; });
        rules.insert(at, {weight, rule});
    }
    // Each property keeps the last value the cascade gives it: the rules
    // are read from the last, and only what no later one said is stored
    // (a store depends on nothing but its name and value), so that many
    // rules that all match cost a look each, not a parse each.
    QSet<QByteArray> said;
    std::vector<std::pair<QByteArray, QByteArray>> stored;
    const auto keep = [&](const QByteArray& name, const QByteArray& value) {
        if (!said.contains(name)) {
            said.insert(name);
            stored.emplace_back(name, value);
        }
    };
    // Read backwards, "font: 12px Arial; font-size: 20px" keeps the font-size of 20px first, so
    // the 12px from the shorthand is refused afterwards.
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule) {
        const auto& list = rule->second->declarations;
        for (auto declaration = list.crbegin(); declaration != list.crend(); ++declaration) {
            const auto& [name, value] = *declaration;
            keep(name, value);
            if (name == "font") {
                const QList<StyleDeclaration> longhands = ExpandFontShorthand(value);
                for (auto longhand = longhands.crbegin(); longhand != longhands.crend(); ++longhand)
                    keep(longhand->first, longhand->second);
            }
        }
    }
    // stored was filled from the strongest declaration down, so going through it backwards stores
    // the properties in cascade order.
    for (auto value = stored.rbegin(); value != stored.rend(); ++value)
        StoreValue(context, node, value->first, QVariant(value->second), SvgValueOrigin::StyleSheet);
}

} // namespace Ilvex::Document::FileFormat
