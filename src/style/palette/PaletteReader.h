#pragma once

// Readers of the palette files: "Standard.palette" (the QPalette roles of
// the three colour groups) and "Extended.palette" (the extended roles).
// Both are XML documents of which only the document type and the "color"
// elements count.

#include "style/palette/ExtendedPalette.h"

#include <QPalette>

class QXmlStreamReader;

namespace Ilvex::Style {

// A copy of initial with the roles of every "color" element set. Throws
// std::runtime_error("Type of document is not a palette") when the document
// type declaration names anything but "palette". On malformed or truncated
// XML the result is a plain copy of initial (nothing read is kept) and the
// reader is left holding its error for the caller to report.
QPalette readPalette(QXmlStreamReader& reader, const QPalette& initial);

// One "color" element (the reader stands on its start): its "active",
// "inactive" and "disabled" values become solid brushes of the named role.
// An unknown name is ignored; a state with fewer than three components
// leaves that state's brush as it was.
void readPaletteColor(QXmlStreamReader& reader, QPalette& palette);

// The same reading for "Extended.palette": a copy of initial with the
// entries found added or replaced.
ExtendedPalette readExtendedPalette(QXmlStreamReader& reader, const ExtendedPalette& initial);

// One "color" element of an extended file: its "active" value, of three
// (opaque) or four components, under the named role's id. "None", unknown
// names and other component counts are ignored.
void readExtendedPaletteColor(QXmlStreamReader& reader, ExtendedPalette& palette);

// A component text as a channel value: a decimal integer (surrounding blanks
// allowed) clamped to 0..255; any other text is 0.
int paletteComponent(QStringView text);

} // namespace Ilvex::Style
