#pragma once

// The SVG reader's own XML parser: one recursive pass over the bytes of the
// reading context's stream that builds the XML document tree and fills the
// context's id map. It accepts a practical subset of XML (elements,
// attributes, empty-element tags, character data, comments, CDATA, the XML
// declaration, processing instructions as nodes named '?' and the target,
// an "xml-stylesheet" one with its pseudo-attributes; a document type
// declaration is skipped unread), recognises
// markup on ASCII bytes only, keeps no namespaces (a prefixed name is a name
// with a colon; an element's plain "href", SVG 2's name, is stored as
// "xlink:href" and wins over one given as well), interprets no entity or
// character reference, reads no DTD and fetches nothing. Text and long
// values stay in the file as references.
//
// Byte classes are fixed, whatever the locale: bytes 0x00-0x1F and 0x7F are
// passed over between nodes, every other byte (UTF-8 lead and trail bytes
// included) is printable.
//
// The end of the file inside markup or an element's content, and nesting
// beyond SvgMaxNestingDepth, throw FileFormatError "Read error!".

#include <QString>

#include <memory>

class QIODevice;

namespace Ilvex::Document::FileFormat {

// The parser takes what it cannot read as the end of an element, and would
// leave the rest of the element out without a word: a file is also read
// through once by Qt's XML reader (namespaces not checked, as the parser
// keeps none). Empty when the file is well-formed XML, else "Not
// well-formed XML at line L, column C: " and the reader's text (for a file
// in UTF-8, the place of the first byte that is not UTF-8 where the reader
// finds one). The device is left at its start.
QString NotWellFormedXml(QIODevice* device);

class SvgFileStruct;
class XmlData;

// The root node "/" with the top-level nodes; parsing stops at the first
// construct that gives no node.
std::shared_ptr<XmlData> ParseXmlDocument(SvgFileStruct& context);
// The next node, or empty at an end tag, at the end of the input, or when
// the construct at hand cannot be read. depth is the nesting level of the
// node about to be read (0 at the top).
std::shared_ptr<XmlData> ReadXmlNode(SvgFileStruct& context, int depth = 0);

} // namespace Ilvex::Document::FileFormat
