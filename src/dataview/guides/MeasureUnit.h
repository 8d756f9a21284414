#pragma once

// Measurement units of the rulers, the grid and the coordinate panels: the
// unit table, unit names, value formatting and conversion, and the tick
// layout the rulers draw.

#include <QString>

namespace Ilvex::DataView {

// Unit ids.
enum : int {
    Unit_Pixels = 0,
    Unit_Inches = 1,
    Unit_Millimetres = 2,
    Unit_Centimetres = 3,
    Unit_Points = 4,
    Unit_Picas = 5,
    Unit_Percent = 6,
    Unit_Count = 7,
};

struct MeasureUnit {
    int id;
    const char* shortName;
    const char* longName;
    // 0 for pixels and percent, whose size depends on the resolution or the
    // image size.
    double millimetres;
    int decimals;
};

// The row of a unit id; pixels for an id outside 0..6.
const MeasureUnit& GetMeasureUnit(int id);

// The long name in the current language; empty for an unknown id.
QString UnitName(int id);
// "%" for percent, else the short name in the current language.
QString UnitShortName(const QString& shortName);
// The value with the unit's decimals (pixelDecimals for pixels), fewer
// when the value needs fewer.
QString FormatUnitValue(const MeasureUnit& unit, int pixelDecimals, double value);
// The value in another unit; size is the image extent in pixels that 100 %
// stands for, resolution is in pixels per inch (0 counts as missing).
double ConvertUnits(const MeasureUnit& from, const MeasureUnit& to, int size, double value, double resolution);

// Where a ruler puts its labels for a unit of unitPixels viewport pixels at
// the interface scale: every labelStep units, with mediumParts medium and
// minorParts minor divisions between two labels.
struct RulerTicks {
    int labelStep = 1;
    int mediumParts = 1;
    int minorParts = 1;
};
RulerTicks RulerTickLayout(int unit, double unitPixels, double scale);

} // namespace Ilvex::DataView
