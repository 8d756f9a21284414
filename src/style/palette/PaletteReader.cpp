/*
 * Turns palette XML into palette values by pulling tokens from a QXmlStreamReader. Both document
 * readers hand readDocument() a starting palette and a function for one "color" element; that
 * function looks up the role by its name attribute, splits the state attributes into channel
 * numbers and writes into a working copy. The copy is returned only when the whole document has
 * been read without an XML error, so callers never see a half-filled palette. The reader is
 * consumed on the way and keeps its error state.
 */
#include "style/palette/PaletteReader.h"

#include "style/palette/ExtendedRole.h"

#include <QBrush>
#include <QColor>
#include <QStringList>
#include <QXmlStreamReader>

#include <stdexcept>

namespace Ilvex::Style {

namespace {

struct StandardRole {
    const char* name;
    QPalette::ColorRole role = QPalette::NoRole;
};

// The QPalette roles a file may set, each under the name of its enumerator.
constexpr StandardRole standardRoles[] = {
    {"WindowText", QPalette::WindowText},
    {"Button", QPalette::Button},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Dark", QPalette::Dark},
    {"Mid", QPalette::Mid},
    {"Text", QPalette::Text},
    {"BrightText", QPalette::BrightText},
    {"ButtonText", QPalette::ButtonText},
    {"Base", QPalette::Base},
    {"Window", QPalette::Window},
    {"Shadow", QPalette::Shadow},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"Link", QPalette::Link},
    {"LinkVisited", QPalette::LinkVisited},
    {"AlternateBase", QPalette::AlternateBase},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
};

// Exact, case-sensitive match over the table. role is written only on success, so a caller must
// test the result before using it.
bool findStandardRole(const QString& name, QPalette::ColorRole& role)
{
    for (const StandardRole& entry : standardRoles) {
        if (name == QLatin1String(entry.name)) {
            role = entry.role;
            return true;
        }
    }
    return false;
}

// The non-empty ";"-separated parts of an attribute, as channel values.
QVector<int> components(const QXmlStreamAttributes& attributes, const char* name)
{
    // The parts split off below are references into this string, so it has to stay a named local
    // until the loop ends.
    const QString text = attributes.value(QLatin1String(name)).toString();
    QVector<int> values;
    // Dropping empty parts shifts the later ones: "255;;0" gives two values, not three. A part of
    // blanks is not empty and counts as 0.
    for (const QStringRef& part : text.splitRef(QLatin1Char(';'), Qt::SkipEmptyParts))
        values.append(paletteComponent(part));
    return values;
}

// A missing attribute reads as an empty name, which matches no standard role.
QString roleName(const QXmlStreamReader& reader)
{
    return reader.attributes().value(QLatin1String("name")).toString().trimmed();
}

bool isColorElement(const QXmlStreamReader& reader)
{
    return reader.qualifiedName() == QLatin1String("color");
}

// The loop both readers share: a copy of initial, filled element by element;
// a foreign document type throws, broken XML gives initial back.
template <typename Result, typename ReadColor>
Result readDocument(QXmlStreamReader& reader, const Result& initial, ReadColor readColor)
{
    // Work goes into a copy because initial must still be intact for the error returns.
    Result result = initial;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // The type is checked only when a DTD token arrives; a document without one passes
        // straight on to its elements.
        case QXmlStreamReader::DTD:
            if (reader.dtdName() != QLatin1String("palette"))
                throw std::runtime_error("Type of document is not a palette");
            break;
        case QXmlStreamReader::StartElement:
            // Nesting is not looked at: a "color" element counts at any depth, and a later one for
            // the same role overwrites an earlier one.
            if (isColorElement(reader))
                readColor(reader, result);
            break;
        case QXmlStreamReader::Invalid:
            return initial;
        default:
            break;
        }
    }
    // atEnd() also holds once an error is set; a document that ends early
    // reports it only through hasError().
    if (reader.hasError())
        return initial;
    return result;
}

} // namespace

int paletteComponent(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // One sign at most is taken: "+12" gives 12, while "--5" fails at the second sign and gives 0.
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return 0;
    int value = 0; // saturates at 256: anything above 255 clamps the same
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        // Growth stops past 255, so long digit runs cannot overflow: "2999" goes 2, 29, 299 and
        // stays there, then clamps to 255. The loop still runs on, because "2999x" must be found
        // invalid and give 0.
        if (value <= 255)
            value = value * 10 + (c.unicode() - '0');
    }
    if (negative)
        return 0;
    return value > 255 ? 255 : value;
}

void readPaletteColor(QXmlStreamReader& reader, QPalette& palette)
{
    QPalette::ColorRole role = QPalette::NoRole;
    if (!findStandardRole(roleName(reader), role))
        return;
    const QXmlStreamAttributes attributes = reader.attributes();
    const struct {
        const char* attribute;
        QPalette::ColorGroup group;
    } states[] = {
        {"active", QPalette::Active},
        {"inactive", QPalette::Inactive},
        {"disabled", QPalette::Disabled},
    };
    // Each state stands alone: "255;128;0" under "active" sets only the active group. Components
    // after the third are ignored here, unlike in the extended reader.
    for (const auto& state : states) {
        const QVector<int> rgb = components(attributes, state.attribute);
        if (rgb.size() < 3)
            continue; // too short to name a colour: keep what the palette had
        palette.setBrush(state.group, role, QBrush(QColor(rgb[0], rgb[1], rgb[2]), Qt::SolidPattern));
    }
}

void readExtendedPaletteColor(QXmlStreamReader& reader, ExtendedPalette& palette)
{
    const int role = extendedRoleId(roleName(reader));
    // Ids of 0 and below never become keys of the map.
    if (role <= 0)
        return;
    const QVector<int> rgba = components(reader.attributes(), "active");
    if (rgba.size() != 3 && rgba.size() != 4)
        return;
    palette[role] = qRgba(rgba[0], rgba[1], rgba[2], rgba.size() == 4 ? rgba[3] : 255);
}

QPalette readPalette(QXmlStreamReader& reader, const QPalette& initial)
{
    return readDocument(reader, initial, readPaletteColor);
}

ExtendedPalette readExtendedPalette(QXmlStreamReader& reader, const ExtendedPalette& initial)
{
    return readDocument(reader, initial, readExtendedPaletteColor);
}

} // namespace Ilvex::Style
