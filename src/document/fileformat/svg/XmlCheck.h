#pragma once

// The well-formedness check of the SVG reader's XML, and the entities of a
// document type declaration's internal subset.
//
// The check runs once over the whole text (UTF-8) before the parser builds
// its tree, in time and memory linear in the text: names by XML's character
// classes, attribute values quoted and without '<', each attribute once per
// element (a hash set), tags nested and matched, comments, processing
// instructions, CDATA, the XML declaration, one root element, and every
// entity or character reference. The internal subset's general entities are
// read (their character references replaced, as XML does at declaration);
// external entities are never fetched nor read, and a reference to one is
// refused. Parameter entities are not expanded.
//
// Entity references expand by their replacement text, itself checked once
// per entity: no markup (the reader expands entities as character data
// only), no reference to an undeclared or external entity, no entity that
// refers to itself. The total length of all expansions in the document is
// bounded in proportion to the text (with a floor and a fixed ceiling); past
// it the document is refused, as are the exponential "billion laughs" forms.

#include "document/fileformat/svg/XmlData.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>

namespace Ilvex::Document::FileFormat {

struct XmlEntity {
    // The replacement text, character references replaced; other references
    // stay as written and expand where the entity is used.
    QByteArray text;
    // Declared with SYSTEM or PUBLIC: never read.
    bool external = false;
    // Filled by the check: the bytes one reference expands to (saturating),
    // and whether the text was checked. The parser keeps the full expansion
    // of the entities it meets.
    std::int64_t expandedLength = -1;
    bool checking = false;
    bool expandedKnown = false;
    QByteArray expanded;
};

using XmlEntityTable = std::map<QByteArray, XmlEntity, ByteArrayLess>;

// The bytes all entity references of a text of that many bytes may expand to.
std::int64_t XmlExpansionBound(std::int64_t textBytes);

// Empty when the UTF-8 text is well-formed XML, else "Not well-formed XML at
// line L, column C: " and the fault (line and column from 1, the column in
// characters), or the reason the entities are refused. `entities` receives
// the general entities of the internal subset.
QString CheckXmlText(const QByteArray& text, XmlEntityTable& entities);

// The UTF-8 bytes of one code point (an XML character).
QByteArray Utf8OfCodePoint(std::uint32_t code);

} // namespace Ilvex::Document::FileFormat
