/*
 * Parses length texts into unit and number pairs, wraps them in QVariants for the attribute maps,
 * and later resolves them to user units. Lists are first cut into words, then each word loses its
 * suffix and is read as a number. Em, ex and percent keep their own unit because their base is
 * known only at the conversion, when the caller passes it in. Text that cannot be read gives an
 * empty value, and the final conversion turns that into 0.
 */
#include "document/fileformat/svg/SvgLength.h"

#include "document/fileformat/svg/SvgFileStruct.h"

#include <QList>

#include <atomic>
#include <cmath>
#include <mutex>

namespace Ilvex::Document::FileFormat {

namespace {

// For inch units the factor is how many of the unit make one inch, and the parsed number is
// divided by it: "36pt" is stored as 36 / 72 = 0.5 inch.
struct Suffix {
    const char* text;
    std::int32_t unit;
    double factor;
};

// Tested in this order; the first match wins.
const Suffix kSuffixes[] = {
    {"em", SVG::Length::Em, 1.0},      {"ex", SVG::Length::Ex, 1.0},      {"pt", SVG::Length::Inch, 72.0},
    {"pc", SVG::Length::Inch, 6.0},    {"in", SVG::Length::Inch, 1.0},    {"cm", SVG::Length::Inch, 2.54},
    {"mm", SVG::Length::Inch, 25.4},   {"%", SVG::Length::Percent, 1.0},  {"px", SVG::Length::User, 1.0},
};

bool ReadFinite(const QByteArray& text, double* value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ',';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QList<QByteArray> SplitNumberList(const QByteArray& text)
{
    QList<QByteArray> words;
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end) {
        if (IsSeparator(*p)) {
            ++p;
            continue;
        }
        // Each pass from here takes at least one character, so the loop ends on malformed text
        // too.
        const char* const start = p;
        if (IsDigit(*p) || *p == '.' || *p == '-' || *p == '+') {
            if (*p == '-' || *p == '+')
                ++p;
            while (p < end && IsDigit(*p))
                ++p;
            if (p < end && *p == '.') {
                ++p;
                while (p < end && IsDigit(*p))
                    ++p;
            }
            // An exponent only where digits follow: "2em" is two em.
            if (p < end && (*p == 'e' || *p == 'E')) {
                // Looks ahead with a second pointer, so that p stays on the "e" when no digits
                // follow and the unit loop below can take it.
                const char* q = p + 1;
                if (q < end && (*q == '-' || *q == '+'))
                    ++q;
                if (q < end && IsDigit(*q)) {
                    while (q < end && IsDigit(*q))
                        ++q;
                    p = q;
                }
            }
            // The unit: letters or a percent sign up to the next number.
            while (p < end && !IsSeparator(*p) && !IsDigit(*p) && *p != '.' && *p != '-' && *p != '+')
                ++p;
            // This also catches a doubled sign: in "--5" the number stops after the first "-", and
            // the whole "--5" becomes one word instead of "-" and "-5".
            if (p == start + 1 && (*start == '-' || *start == '+' || *start == '.')) {
                // A lone sign or dot: no number; kept as a word that does not read.
                while (p < end && !IsSeparator(*p))
                    ++p;
            }
        } else {
            while (p < end && !IsSeparator(*p))
                ++p;
        }
        words.append(QByteArray(start, int(p - start)));
    }
    return words;
}

// The type is registered once, on first use from whichever thread comes first; the other functions
// get the id here, so it is valid before they compare or convert.
int LengthTypeId()
{
    static std::atomic<int> id{0};
    static std::once_flag once;
    std::call_once(once, [] { id.store(qRegisterMetaType<SVG::Length>("Ilvex::Document::FileFormat::SVG::Length")); });
    return id.load();
}

QVariant LengthToVariant(const SVG::Length& length)
{
    LengthTypeId();
    return QVariant::fromValue(length);
}

// Anything that is no length and does not convert to one comes back with unit None, so callers
// test IsEmpty rather than the value.
SVG::Length LengthFromVariant(const QVariant& value)
{
    const int id = LengthTypeId();
    if (value.userType() == id)
        return value.value<SVG::Length>();
    QVariant copy = value;
    if (copy.isValid() && copy.convert(id))
        return copy.value<SVG::Length>();
    return {};
}

// "12pt, 50%" gives a list of 1/6 inch and 50 percent, while "12pt" alone gives the bare length
// without a list. Since unreadable pieces are dropped, later ones move up: "1 x 3" gives two
// lengths, 1 and 3.
QVariant ParseLengthList(const QByteArray& text)
{
    QVariantList lengths;
    for (QByteArray piece : SplitNumberList(text)) {
        std::int32_t unit = SVG::Length::User;
        double factor = 1.0;
        for (const Suffix& suffix : kSuffixes) {
            if (piece.endsWith(suffix.text)) {
                unit = suffix.unit;
                factor = suffix.factor;
                piece.chop(int(qstrlen(suffix.text)));
                break;
            }
        }
        double number = 0.0;
        if (!ReadFinite(piece, &number))
            continue;
        lengths.append(LengthToVariant(SVG::Length{unit, number / factor}));
    }
    if (lengths.isEmpty())
        return {};
    if (lengths.size() == 1)
        return lengths.front();
    return lengths;
}

SVG::Length ParseOffset(const QByteArray& text)
{
    QByteArray simplified = text.simplified();
    double number = 0.0;
    if (simplified.endsWith('%')) {
        simplified.chop(1);
        if (ReadFinite(simplified, &number))
            return {SVG::Length::Percent, number};
        return {};
    }
    // The product is tested as well, since a finite 1e307 overflows when scaled. Nothing is
    // limited to 100 here: "1.5" gives 150 percent.
    if (ReadFinite(simplified, &number) && std::isfinite(number * 100.0))
        return {SVG::Length::Percent, number * 100.0};
    return {};
}

namespace {

double LengthToUserUnchecked(const SvgFileStruct& context, const QVariant& value, double percentBase,
                             double emBase)
{
    if (value.userType() == LengthTypeId()) {
        const SVG::Length length = value.value<SVG::Length>();
        switch (length.unit) {
        case SVG::Length::User:
            return length.value;
        case SVG::Length::Inch:
            // Horizontal lengths use this resolution too; with a value of 96, half an inch is 48
            // user units.
            return length.value * context.resolutionY;
        case SVG::Length::Percent:
            return length.value * percentBase / 100.0;
        case SVG::Length::Em:
            return length.value * emBase;
        case SVG::Length::Ex:
            // Fonts at hand give no x-height here: half an em, as is usual.
            return length.value * emBase * 0.5;
        default:
            return 0.0;
        }
    }
    if (value.userType() == QMetaType::QVariantList)
        return 0.0;
    // Plain numbers end up here, such as the integer default of "stroke-width", and count as user
    // units already.
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

} // namespace

double LengthToUser(const SvgFileStruct& context, const QVariant& value, double percentBase, double emBase)
{
    // Finite lengths can still overflow by their unit (1e308in).
    const double user = LengthToUserUnchecked(context, value, percentBase, emBase);
    return std::isfinite(user) ? user : 0.0;
}

} // namespace Ilvex::Document::FileFormat
