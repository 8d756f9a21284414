/*
 * Computes font size, weight, style and stretch of a node from its own properties and those of its
 * ancestors. Size, weight and stretch first work out the parent's result by recursion, because
 * values such as "2em", "bolder" or "wider" are steps from it. Style has no such values and asks
 * the parent only when the node gives no usable one. Values that do not read fall back to what is
 * inherited, and a node without a parent starts from the defaults.
 */
#include "document/fileformat/svg/SvgFont.h"

#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"

#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

struct SizeKeyword {
    const char* name;
    double inches;
};

const SizeKeyword kSizes[] = {{"xx-small", 0.09645}, {"x-small", 0.11574}, {"small", 0.13889}, {"medium", 0.16667},
                              {"large", 0.2},        {"x-large", 0.24},     {"xx-large", 0.288}};

// The order matters: a keyword's place plus one is its stretch number, so "normal" is 5.
const char* const kStretches[] = {"ultra-condensed", "extra-condensed", "condensed",      "semi-condensed", "normal",
                                  "semi-expanded",   "expanded",        "extra-expanded", "ultra-expanded"};

// An inherited value that is not a single length cannot be scaled and is passed on as it is. The
// same happens when the result overflows or the divisor is 0.
QVariant Scaled(const QVariant& inherited, double factor, bool divide)
{
    if (inherited.userType() != LengthTypeId())
        return inherited;
    SVG::Length length = inherited.value<SVG::Length>();
    length.value = divide ? length.value / factor : length.value * factor;
    if (!std::isfinite(length.value))
        return inherited;
    return LengthToVariant(length);
}

// The size the node itself sets (its style over its attribute), or the
// empty value: a size an ancestor sets reaches the node as that ancestor's
// computed size, not as a text to compute again.
QVariant OwnFontSize(const SvgNodeData& node)
{
    auto found = node.sheetProperties.find("font-size");
    if (found != node.sheetProperties.end())
        return found->second;
    found = node.properties.find("font-size");
    return found != node.properties.end() ? found->second : QVariant();
}

// em, ex and percent of the parent's computed size.
QVariant Relative(const QVariant& inherited, const QVariant& parsed)
{
    // A list of lengths also leaves here unchanged, with its relative entries unresolved.
    if (parsed.userType() != LengthTypeId())
        return parsed;
    const SVG::Length length = parsed.value<SVG::Length>();
    switch (length.unit) {
    case SVG::Length::Em:
        return Scaled(inherited, length.value, false);
    case SVG::Length::Ex:
        // As lengths take it: half an em.
        return Scaled(inherited, length.value * 0.5, false);
    case SVG::Length::Percent:
        return Scaled(inherited, length.value / 100.0, false);
    default:
        return parsed;
    }
}

} // namespace

QVariant GetFontSize(const SvgNodeData& node)
{
    // The parent's size is fully computed before this node's is looked at, so relative sizes
    // multiply down the tree: "2em" inside "2em" is four times the outer size.
    const QVariant inherited = node.parent ? GetFontSize(*node.parent) : DefaultProperty("font-size");
    const QVariant value = OwnFontSize(node);
    if (!value.isValid())
        return inherited;
    // A value already parsed skips the keyword tests, which need text.
    if (value.userType() == LengthTypeId() || value.userType() == QMetaType::QVariantList)
        return Relative(inherited, value);
    const QByteArray text = value.toByteArray().trimmed();
    for (const SizeKeyword& keyword : kSizes)
        if (text == keyword.name)
            return LengthToVariant(SVG::Length{SVG::Length::Inch, keyword.inches});
    if (text == "larger")
        return Scaled(inherited, 1.2, false);
    // Divides by the same 1.2 that "larger" multiplies by, so the two undo each other apart from
    // rounding.
    if (text == "smaller")
        return Scaled(inherited, 1.2, true);
    const QVariant parsed = ParseLengthList(text);
    return parsed.isValid() ? Relative(inherited, parsed) : inherited;
}

QVariant GetFontSizeOrDefault(const std::shared_ptr<SvgNodeData>& node)
{
    return node ? GetFontSize(*node) : DefaultProperty("font-size");
}

int GetFontWeight(const SvgNodeData& node)
{
    const int inherited = node.parent ? GetFontWeight(*node.parent) : DefaultProperty("font-weight").toInt();
    const QVariant value = GetProperty(node, "font-weight");
    if (!value.isValid())
        return inherited;
    const QByteArray text = value.toByteArray();
    if (text == "normal")
        return 400;
    if (text == "bold")
        return 700;
    // One step of 100 up, ending at 900: 700 becomes 800, and both 800 and 900 give 900.
    if (text == "bolder")
        return inherited < 800 ? inherited + 100 : 900;
    // One step down, ending at 100: 300 becomes 200, while 200 and 100 give 100.
    if (text == "lighter")
        return inherited < 201 ? 100 : inherited - 100;
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok)
        return inherited;
    // Rounds to the nearest hundred, halves away from zero: 350 gives 4 steps and 340 gives 3. The
    // limits then bring 1200 down to 900 and raise 0 or a negative number to 100.
    const double quotient = n / 100.0;
    int steps = int(quotient < 0 ? quotient - 0.5 : quotient + 0.5);
    steps = std::min(steps, 9);
    if (steps < 2)
        steps = 1;
    return steps * 100;
}

// Returns 0 for normal, 1 for italic and 2 for oblique. An unknown keyword counts as not set, so
// the search goes on at the parent and ends with 0 at the top.
int GetFontStyle(const SvgNodeData& node)
{
    QVariant value = FindSheetProperty(node, "font-style");
    if (!value.isValid()) {
        const auto found = node.properties.find("font-style");
        if (found != node.properties.end())
            value = found->second;
    }
    if (value.isValid()) {
        const QByteArray text = value.toByteArray();
        if (text == "normal")
            return 0;
        if (text == "italic")
            return 1;
        if (text == "oblique")
            return 2;
    }
    return node.parent ? GetFontStyle(*node.parent) : 0;
}

int GetFontStretch(const SvgNodeData& node)
{
    const int inherited = node.parent ? GetFontStretch(*node.parent) : DefaultProperty("font-stretch").toInt();
    const QVariant value = GetProperty(node, "font-stretch");
    if (!value.isValid())
        return inherited;
    const QByteArray text = value.toByteArray();
    for (int i = 0; i < 9; ++i)
        if (text == kStretches[i])
            return i + 1;
    // Relative keywords move one place from the parent and stay within 1 to 9: "wider" turns 5
    // into 6 and leaves 9, "narrower" turns 5 into 4 and leaves 1.
    if (text == "wider")
        return inherited < 8 ? inherited + 1 : 9;
    if (text == "narrower")
        return inherited >= 3 ? inherited - 1 : 1;
    return inherited;
}

} // namespace Ilvex::Document::FileFormat
