#pragma once

// Lengths of SVG attributes and properties as stored until the conversion
// into layers needs a number: a unit code and the number in that unit.
// Absolute units collapse into inches when parsed. A stored value is one
// length, a QVariantList of two or more, or the empty QVariant when nothing
// could be read. Only finite numbers are kept.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QVariant>

#include <cstdint>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;

namespace SVG {

struct Length {
    enum Unit : std::int32_t { None = 0, User = 1, Inch = 2, Percent = 3, Em = 4, Ex = 5 };

    std::int32_t unit = None;
    double value = 0.0;

    bool IsEmpty() const { return unit == None; }
    bool operator==(const Length& other) const { return unit == other.unit && value == other.value; }
};

} // namespace SVG

int LengthTypeId();
QVariant LengthToVariant(const SVG::Length& length);
SVG::Length LengthFromVariant(const QVariant& value);

// The words of a list of numbers: separated by white space and commas, and
// also where a sign or a second dot begins the next number, as path data
// read them ("10-5", ".5.5", "1e1-5"). A unit or percent sign stays with
// its number ("2em-1px"); a word that is no number is kept whole.
QList<QByteArray> SplitNumberList(const QByteArray& text);
// Pieces as SplitNumberList gives them; suffixes em, ex, pt, pc, in,
// cm, mm, %, px or none (case-sensitive); unreadable pieces are dropped.
QVariant ParseLengthList(const QByteArray& text);
// A gradient stop offset: "50%" or a fraction ("0.5"), both as 50 percent.
SVG::Length ParseOffset(const QByteArray& text);
// User units: inches by the context's length resolution, percent of the
// percentage base, em (and ex, taken as half an em) of the em base; any other
// value by its numeric conversion, a list or nothing convertible giving 0.
double LengthToUser(const SvgFileStruct& context, const QVariant& value, double percentBase, double emBase);

} // namespace Ilvex::Document::FileFormat

Q_DECLARE_METATYPE(Ilvex::Document::FileFormat::SVG::Length)
