#pragma once

// Attribute values as text for layer names and layer text, decoded by the
// encoding of the file's XML declaration. A value left in the file is read
// from it through the context's stream.

#include <QString>
#include <QVariant>

namespace Ilvex::Document::FileFormat {

class SvgFileStruct;
class SvgNodeData;

// Encodings: 0 Latin-1, 1 UTF-8, 2 and 3 UTF-16, 4 UCS-4 (SvgFileStruct's
// codes); any other code gives the value's own string conversion. Bytes in
// memory decode 16- and 32-bit units as they lie in memory; units read from
// the file come in the stream's byte order.
//
// The parser has replaced entity and character references already: the
// value is decoded as it is stored, with nothing replaced again (so that
// "&amp;lt;" stays "&lt;").
QString DecodeAttributeText(SvgFileStruct& context, const QVariant& value);

// The name of an element's layer: its title when it has one, else its id.
QString DecodeNodeName(SvgFileStruct& context, const SvgNodeData& node);

} // namespace Ilvex::Document::FileFormat
