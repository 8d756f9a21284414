#pragma once

// The SVG reader's own XML parser: one recursive pass over the bytes of the
// reading context's stream that builds the XML document tree and fills the
// context's id map. The reader checks the text whole first
// (CheckXmlDocument): what is not well-formed XML is refused with its line
// and column before a tree is built, so the parser then reads well-formed
// UTF-8 only, and expands no more than the check's bound. On other text it
// takes what it cannot read as the end of an element. It keeps elements,
// attributes, empty-element tags, character data, comments, CDATA, the XML
// declaration, processing instructions as nodes named '?' and the target
// (an "xml-stylesheet" one with its pseudo-attributes), and a node for the
// document type declaration. Entity references (the predefined ones and
// those the internal subset declares) and character references are
// replaced in attribute values and character data; a value that held one
// is kept in memory, expanded. Nothing is fetched and no external DTD is
// read. Namespaces are not kept (a prefixed name is a name with a colon),
// but an attribute under any prefix bound to the xlink namespace is stored
// under "xlink:"; an element's plain "href", SVG 2's name, is stored as
// "xlink:href" and wins over one given as well.
//
// Byte classes are fixed, whatever the locale: bytes 0x00-0x1F and 0x7F are
// passed over between nodes, every other byte (UTF-8 lead and trail bytes
// included) is printable, and bytes from 0x80 belong to names.
//
// The end of the file inside markup or an element's content, and nesting
// beyond SvgMaxNestingDepth, throw FileFormatError "Read error!".

#include <QByteArray>
#include <QString>

#include <memory>

class QBuffer;
class QIODevice;

namespace Ilvex::Document::FileFormat {

// The text of an SVG file as UTF-8, which the parser reads: a UTF-8 file
// (with or without its byte order mark, declared UTF-8 or not declared) is
// read from its own device; a UTF-16 or UTF-32 file (by its byte order mark
// or its first characters) and an ISO-8859-1 one (by its declaration) are
// converted into memory, a buffer named as the file. Any other declared
// encoding throws FileFormatError "Unsupported encoding: NAME". The device
// is left at its start.
class SvgTextSource {
public:
    explicit SvgTextSource(QIODevice* device);
    ~SvgTextSource();
    SvgTextSource(const SvgTextSource&) = delete;
    SvgTextSource& operator=(const SvgTextSource&) = delete;

    QIODevice* Device() const { return device_; }

private:
    QByteArray converted_;
    std::unique_ptr<QBuffer> buffer_;
    QIODevice* device_ = nullptr;
};

class SvgFileStruct;
class XmlData;

// The check of the whole text of the context's device (XmlCheck.h), which
// fills the context's entities; its fault is thrown as FileFormatError
// ("Not well-formed XML at line L, column C: ...", or the entities' bound),
// with the entities cleared. The stream is left at its start.
void CheckXmlDocument(SvgFileStruct& context);

// The root node "/" with the top-level nodes, references expanded by the
// context's entities; parsing stops at the first construct that gives no
// node.
std::shared_ptr<XmlData> ParseXmlDocument(SvgFileStruct& context);
// The next node, or empty at an end tag, at the end of the input, or when
// the construct at hand cannot be read. depth is the nesting level of the
// node about to be read (0 at the top).
std::shared_ptr<XmlData> ReadXmlNode(SvgFileStruct& context, int depth = 0);

} // namespace Ilvex::Document::FileFormat
