/*
 * Turns the text of colour-valued properties into Qt values. ParsePaint splits off "url("
 * references and "currentColor" and hands the rest to ParseColor, which tries the keyword table,
 * then '#' digits, then the functional notations. The outcome travels as a QVariant whose type
 * tells the cases apart: a QColor, valid or not, or a byte string. PaintReference and
 * PaintFallback later take such a byte string apart at its first blank, so they depend on
 * ParsePaint leaving no blank inside a reference. The keyword table is the one shared state, built
 * under a lock.
 */
#include "document/fileformat/svg/SvgColors.h"

#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/XmlData.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// The colour is packed as 0xRRGGBB with no alpha; every keyword here is opaque.
struct NamedColor {
    const char* name;
    unsigned rgb;
};

// The keyword list of SVG 1.1 and CSS colour level 3.
const NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff}, {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
    {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e},
    {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c},
    {"cyan", 0x00ffff}, {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9}, {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000}, {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1}, {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff}, {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0}, {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff}, {"gold", 0xffd700},
    {"goldenrod", 0xdaa520}, {"gray", 0x808080}, {"grey", 0x808080}, {"green", 0x008000},
    {"greenyellow", 0xadff2f}, {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c}, {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00}, {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080}, {"lightcyan", 0xe0ffff}, {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa}, {"lightskyblue", 0x87cefa}, {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899}, {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0}, {"lime", 0x00ff00},
    {"limegreen", 0x32cd32}, {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa}, {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db}, {"mediumseagreen", 0x3cb371}, {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc}, {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xf5fffa}, {"mistyrose", 0xffe4e1}, {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead}, {"navy", 0x000080}, {"oldlace", 0xfdf5e6}, {"olive", 0x808000},
    {"olivedrab", 0x6b8e23}, {"orange", 0xffa500}, {"orangered", 0xff4500}, {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98}, {"paleturquoise", 0xafeeee}, {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5}, {"peachpuff", 0xffdab9}, {"peru", 0xcd853f}, {"pink", 0xffc0cb},
    {"plum", 0xdda0dd}, {"powderblue", 0xb0e0e6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399}, {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1}, {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57}, {"seashell", 0xfff5ee}, {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb}, {"slateblue", 0x6a5acd}, {"slategray", 0x708090},
    {"slategrey", 0x708090}, {"snow", 0xfffafa}, {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c}, {"teal", 0x008080}, {"thistle", 0xd8bfd8}, {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0}, {"violet", 0xee82ee}, {"wheat", 0xf5deb3}, {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5}, {"yellow", 0xffff00}, {"yellowgreen", 0x9acd32},
};

// The numbers of a functional notation's parentheses, separated by commas,
// blanks or '/'; each with whether it was a percentage. False when a word
// does not read or there are not 3 or 4 of them.
bool ReadComponents(const QByteArray& inner, std::vector<std::pair<double, bool>>& out)
{
    QByteArray copy = inner;
    for (char& c : copy)
        if (c == ',' || c == '/' || c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    // simplified() folds runs of blanks into one, so "1, 2" gives two words. Empty parentheses
    // still give one empty word, which is skipped and leaves too few components.
    for (const QByteArray& raw : copy.simplified().split(' ')) {
        QByteArray word = raw;
        if (word.isEmpty())
            continue;
        const bool percent = word.endsWith('%');
        if (percent)
            word.chop(1);
        else if (word.endsWith("deg"))
            word.chop(3);
        bool ok = false;
        const double value = word.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        out.emplace_back(value, percent);
    }
    return out.size() == 3 || out.size() == 4;
}

// Clamps before it rounds, so that lround gets a value that fits an int. Halves round up here:
// 127.5 gives 128.
int Channel(double v)
{
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

// An alpha component: a fraction or a percentage.
int Alpha(const std::pair<double, bool>& component)
{
    // Both forms come down to a fraction: "50%" and "0.5" each give 127.5 and so 128. Values
    // outside 0 to 1 are clamped by Channel.
    const double fraction = component.second ? component.first / 100.0 : component.first;
    return Channel(255.0 * fraction);
}

// Name must already be in lower case. The alpha is taken from the number of components, not from
// the name, so "rgb" with four components has an alpha and "rgba" with three is opaque.
QColor FunctionalColor(const QByteArray& name, const QByteArray& inner)
{
    std::vector<std::pair<double, bool>> parts;
    if (!ReadComponents(inner, parts))
        return {};
    const int alpha = parts.size() == 4 ? Alpha(parts[3]) : 255;
    if (name == "rgb" || name == "rgba") {
        int rgb[3];
        // Percentages and plain numbers may be mixed, as each component carries its own flag: 20%
        // gives 51, the same as a plain 51.
        for (int i = 0; i < 3; ++i)
            rgb[i] = Channel(parts[std::size_t(i)].second ? parts[std::size_t(i)].first * 255.0 / 100.0
                                                          : parts[std::size_t(i)].first);
        return QColor(rgb[0], rgb[1], rgb[2], alpha);
    }
    // hsl: hue in degrees, saturation and lightness in percent.
    double hue = std::fmod(parts[0].first, 360.0);
    // fmod keeps the sign of its first argument, so -30 stays -30 and becomes 330 here; 390 has
    // already become 30.
    if (hue < 0)
        hue += 360.0;
    // The percent flag is not looked at for these two, so "50" and "50%" read alike.
    const double saturation = std::clamp(parts[1].first / 100.0, 0.0, 1.0);
    const double lightness = std::clamp(parts[2].first / 100.0, 0.0, 1.0);
    // fromHslF takes the hue as a share of the full circle, hence the division: 120 degrees is
    // passed as a third.
    QColor color = QColor::fromHslF(hue / 360.0, saturation, lightness);
    color.setAlpha(alpha);
    return color;
}

} // namespace

// Every call takes the lock, but the returned map is read without it. That holds because the map
// is filled before it is first returned and not changed here afterwards. It is not deleted, so
// references to it and its entries stay valid until the process ends.
const std::map<QByteArray, QColor, ByteArrayLess>& NamedColors()
{
    static std::mutex mutex;
    static std::map<QByteArray, QColor, ByteArrayLess>* table = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!table) {
        table = new std::map<QByteArray, QColor, ByteArrayLess>;
        for (const NamedColor& entry : kNamedColors)
            (*table)[entry.name] = QColor(QRgb(0xff000000u | entry.rgb));
    }
    return *table;
}

// Cuts at the first blank: "#grad red" gives "#grad". Blanks of the reference itself were turned
// into "%20" by ParsePaint, so the first one left is the separator.
QByteArray PaintReference(const QVariant& paint)
{
    const QByteArray text = paint.toByteArray();
    const int blank = text.indexOf(' ');
    return blank < 0 ? text : text.left(blank);
}

// There are two kinds of "nothing" to keep apart: an empty QVariant means no fallback was written,
// a QVariant with an invalid QColor means the fallback paints nothing, as with "none".
QVariant PaintFallback(const QVariant& paint)
{
    if (paint.userType() != QMetaType::QByteArray)
        return {};
    const QByteArray text = paint.toByteArray();
    const int blank = text.indexOf(' ');
    if (blank < 0)
        return {};
    const QVariant fallback = ParsePaint(text.mid(blank + 1));
    return fallback.userType() == QMetaType::QColor ? fallback : QVariant::fromValue(QColor());
}

// The order of the attempts runs from keywords to notations, and text that fits none of them,
// "none" included, ends as an invalid colour.
QColor ParseColor(const QByteArray& raw)
{
    QByteArray text = raw.trimmed();
    // An ICC colour after the sRGB one is not read; the sRGB one stands.
    const int icc = text.indexOf("icc-color(");
    // The test is for more than 0 because there must be a colour in front. Text that begins with
    // "icc-color(" stays whole and is refused as an unknown function at the end.
    if (icc > 0)
        text = text.left(icc).trimmed();
    if (text.isEmpty())
        return {};
    const auto& names = NamedColors();
    // Looks the text up as written first, so the lower-case copy is made only after a miss.
    auto found = names.find(text);
    if (found == names.end())
        found = names.find(text.toLower());
    if (found != names.end())
        return found->second;
    // Not in the keyword table, whose entries are all opaque, so it needs its own case with alpha
    // 0.
    if (text.compare("transparent", Qt::CaseInsensitive) == 0)
        return QColor(0, 0, 0, 0);
    if (text[0] == '#') {
        // #rgb, #rgba, #rrggbb and #rrggbbaa.
        QByteArray digits = text.mid(1);
        // The short forms repeat each digit: "#f80" becomes "ff8800", and the fourth digit of
        // "#rgba" doubles in the same way.
        if (digits.size() == 3 || digits.size() == 4) {
            QByteArray doubled;
            for (const char c : digits)
                doubled.append(c).append(c);
            digits = doubled;
        }
        if (digits.size() != 6 && digits.size() != 8)
            return {};
        bool ok = false;
        // Eight hex digits are 32 bits, which just fit the unsigned result.
        const uint value = digits.toUInt(&ok, 16);
        if (!ok)
            return {};
        if (digits.size() == 6)
            return QColor(QRgb(0xff000000u | value));
        // CSS puts alpha in the last byte while QRgb has it in the first, so the bytes are taken
        // out one by one: "#ff000080" gives red 255 and alpha 128.
        return QColor(int(value >> 24), int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
    }
    const int open = text.indexOf('(');
    if (open > 0 && text.endsWith(')')) {
        const QByteArray name = text.left(open).trimmed().toLower();
        // Leaves out the name and both parentheses: "rgb(1,2,3)" has 10 bytes with '(' at 3, so 10
        // - 3 - 2 = 5 bytes from offset 4 give "1,2,3".
        if (name == "rgb" || name == "rgba" || name == "hsl" || name == "hsla")
            return FunctionalColor(name, text.mid(open + 1, text.size() - open - 2));
    }
    return {};
}

// Callers tell the results apart by userType, so a colour that does not read still comes back as a
// QColor, an invalid one, and not as an empty QVariant.
QVariant ParsePaint(const QVariant& value)
{
    const QByteArray text = value.toByteArray().trimmed();
    // A reference, with or without a fallback after it.
    if (text.startsWith("url(")) {
        const int close = text.indexOf(')');
        // The ')' of "url()" stands at 4, so an empty reference is not taken here and ends as an
        // invalid colour.
        if (close > 4) {
            QByteArray reference = text.mid(4, close - 4).trimmed();
            if (reference.size() >= 2 && (reference.startsWith('"') || reference.startsWith('\'')))
                reference = reference.mid(1, reference.size() - 2);
            // Keeps the first blank free to mark the start of the fallback: "url(#a b) red"
            // becomes "#a%20b red".
            reference.replace(' ', "%20");
            const QByteArray fallback = text.mid(close + 1).trimmed();
            if (!fallback.isEmpty())
                reference += ' ' + fallback;
            return reference;
        }
    }
    // Any spelling comes back as the one constant, so that later comparisons can be exact.
    if (text.compare(kCurrentColorKeyword, Qt::CaseInsensitive) == 0)
        return QByteArray(kCurrentColorKeyword);
    return QVariant::fromValue(ParseColor(text));
}

} // namespace Ilvex::Document::FileFormat
