/*
 * Converts, formats and names values in a fixed table of units, and picks the spacing of a ruler's
 * labels. The functions keep no state and share constant tables, in which a size of 0 mm marks a
 * unit that needs a resolution or an image extent. ConvertUnits goes through pixels or millimetres
 * to the target unit, and FormatUnitValue prints with the decimals of the row it is given. Names
 * are looked up at each call, so they follow the current language.
 */
#include "dataview/guides/MeasureUnit.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::DataView {

namespace {

// Points and picas keep their rounded sizes, as documents measured in them
// always have.
constexpr MeasureUnit kUnits[Unit_Count] = {
    {Unit_Pixels, "px", QT_TRANSLATE_NOOP("Measure", "pixels"), 0.0, 0},
    {Unit_Inches, "in", QT_TRANSLATE_NOOP("Measure", "inches"), 25.4, 3},
    {Unit_Millimetres, "mm", QT_TRANSLATE_NOOP("Measure", "mm"), 1.0, 1},
    {Unit_Centimetres, "cm", QT_TRANSLATE_NOOP("Measure", "cm"), 10.0, 2},
    {Unit_Points, "pt", QT_TRANSLATE_NOOP("Measure", "points"), 0.35277, 3},
    {Unit_Picas, "pc", QT_TRANSLATE_NOOP("Measure", "picas"), 4.23333, 3},
    {Unit_Percent, "pr", QT_TRANSLATE_NOOP("Measure", "percent"), 0.0, 0},
};

// The short names only exist to be found by the translation tools.
struct ShortNameEntry {
    // QT_TRANSLATE_NOOP3 expands to a braced pair of text and disambiguation, so these two fields
    // must keep this order.
    const char* source;
    const char* comment;
};
[[maybe_unused]] constexpr ShortNameEntry kShortNames[] = {
    QT_TRANSLATE_NOOP3("Measure", "px", "Short"), QT_TRANSLATE_NOOP3("Measure", "in", "Short"),
    QT_TRANSLATE_NOOP3("Measure", "mm", "Short"), QT_TRANSLATE_NOOP3("Measure", "cm", "Short"),
    QT_TRANSLATE_NOOP3("Measure", "pt", "Short"), QT_TRANSLATE_NOOP3("Measure", "pc", "Short"),
};

// Rows must stay sorted by ascending step, because RulerTickLayout searches from the end for the
// first one that fits. It also reads the third row from the end as the start of the range that
// repeats in powers of ten, so a table needs at least three rows.
struct TickRow {
    int step;
    int medium;
    int minor;
};

constexpr TickRow kPointTicks[] = {{1, 1, 1},    {3, 3, 1},    {6, 2, 3},    {12, 2, 2},   {36, 3, 4},
                                   {72, 2, 3},   {144, 2, 2},  {360, 5, 2},  {720, 2, 5},  {1440, 2, 5}};
constexpr TickRow kPicaTicks[] = {{1, 4, 3}, {3, 3, 4}, {6, 2, 3}, {12, 2, 2}, {30, 5, 2}, {60, 2, 5}, {120, 2, 5}};
constexpr TickRow kOtherTicks[] = {{1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {10, 2, 5}, {20, 2, 5}, {50, 5, 2}};

bool nearZero(double v) { return std::fabs(v) <= 1e-6; }

} // namespace

const MeasureUnit& GetMeasureUnit(int id)
{
    // The id is the index, so the rows of kUnits must stand in the order of the ids.
    return id >= 0 && id < Unit_Count ? kUnits[id] : kUnits[0];
}

QString UnitName(int id)
{
    if (id < 0 || id >= Unit_Count)
        return QString();
    return QCoreApplication::translate("Measure", kUnits[id].longName);
}

QString UnitShortName(const QString& shortName)
{
    if (shortName == QLatin1String("pr"))
        return QStringLiteral("%");
    // The named array keeps the bytes alive while translate reads them through the raw pointer.
    const QByteArray key = shortName.toLatin1();
    return QCoreApplication::translate("Measure", key.constData(), "Short");
}

// Tries 0, 1, 2... decimals and keeps the first count at which the scaled value is whole within
// 1e-6. In inches (3 decimals) 2.5 fails at scale 1, passes at 10 and prints as "2.5"; 1/3 never
// passes and prints as "0.333".
QString FormatUnitValue(const MeasureUnit& unit, int pixelDecimals, double value)
{
    int n = unit.decimals;
    // Pixels and percent both have 0 decimals in the table; the second letter of "px" tells them
    // apart, so percent stays at 0.
    if (n == 0 && unit.shortName[0] && unit.shortName[1] == 'x')
        n = pixelDecimals;
    int p = n;
    double scale = 1.0;
    for (int i = 0; i < n; ++i, scale *= 10.0) {
        const double v = value * std::trunc(scale);
        if (std::fabs(v - std::floor(v)) <= 1e-6) {
            p = i;
            break;
        }
    }
    return QStringLiteral("%1").arg(value, 0, 'f', p);
}

double ConvertUnits(const MeasureUnit& from, const MeasureUnit& to, int size, double value, double resolution)
{
    if (from.id == to.id)
        return value;
    // With no resolution d is 0, so each branch below has to return before anything is divided by
    // d.
    const bool missing = nearZero(resolution);
    const double d = missing ? 0.0 : 25.4 / resolution;
    double mm = 0.0;
    if (from.id == Unit_Percent) {
        if (nearZero(value) || missing)
            return 0.0;
        const double px = size * value / 100.0;
        if (to.id == Unit_Pixels)
            return px;
        mm = px * d;
    } else if (to.id == Unit_Percent) {
        if (size == 0 || missing)
            return 0.0;
        const double px = from.id == Unit_Pixels ? value : (from.millimetres != 0.0 ? from.millimetres : d) * value / d;
        return px * 100.0 / size;
    } else {
        if (missing)
            return 0.0;
        // Percent is already handled, so a size of 0 here means pixels, and d is the size of one
        // pixel in millimetres.
        mm = (from.millimetres != 0.0 ? from.millimetres : d) * value;
    }
    if (to.millimetres == 0.0)
        return mm / d;
    if (to.decimals == 0)
        return mm / to.millimetres;
    // Only results in physical units are rounded, so a round trip can drift: 100 pixels at 72 per
    // inch become 35.3 mm, which convert back to about 100.06 pixels.
    const double scale = std::pow(10.0, to.decimals);
    return std::round(mm / to.millimetres * scale) / scale;
}

// Finds the largest tabled step that keeps labels within 70 pixels at interface scale 1. With
// unitPixels 0.125 and scale 1, 560 pixels fit; that exceeds 100, so h becomes 56 and m 10, row 50
// is chosen and labels stand every 500 units.
RulerTicks RulerTickLayout(int unit, double unitPixels, double scale)
{
    const TickRow* rows = kOtherTicks;
    int count = int(std::size(kOtherTicks));
    if (unit == Unit_Points) {
        rows = kPointTicks;
        count = int(std::size(kPointTicks));
    } else if (unit == Unit_Picas) {
        rows = kPicaTicks;
        count = int(std::size(kPicaTicks));
    }
    RulerTicks out;
    // Written as negations so that NaN is refused too; the caller then gets the default 1, 1, 1.
    if (!(unitPixels > 0.0) || !(scale > 0.0))
        return out;
    // A unit far below a pixel would need an absurd step: the label step is
    // held where the arithmetic stays exact.
    const double hd = std::trunc(70.0 / (unitPixels / scale));
    long long h = hd > 1e15 ? 1000000000000000LL : static_cast<long long>(hd);
    const long long q = rows[count - 3].step;
    long long m = 1;
    while (h > 10 * q) {
        h /= 10;
        m *= 10;
    }
    int found = -1;
    for (int i = count - 1; i >= 0; --i)
        if (rows[i].step <= h) {
            found = i;
            break;
        }
    int step = 1;
    int pm = 1;
    int pn = 1;
    if (found >= 0) {
        step = rows[found].step;
        pm = rows[found].medium;
        pn = rows[found].minor;
    }
    // Between labels one unit apart the divisions are fractions of a unit, which depend on the
    // unit: quarters for inches and picas, halves for millimetres and centimetres. This also
    // covers h = 0, when a single unit is wider than 70 pixels.
    if (found < 0 || step == 1) {
        step = 1;
        switch (unit) {
        case Unit_Inches: pm = 4; pn = 4; break;
        case Unit_Millimetres:
        case Unit_Centimetres: pm = 2; pn = 5; break;
        case Unit_Picas: pm = 4; pn = 3; break;
        default: break;
        }
    }
    // With h held at 1e15 the product can still exceed an int, so it is capped before narrowing.
    out.labelStep = int(std::min<long long>(m * step, std::numeric_limits<int>::max()));
    out.mediumParts = pm;
    out.minorParts = pn;
    return out;
}

} // namespace Ilvex::DataView
