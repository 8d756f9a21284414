#include "document/fileformat/svg/XmlParser.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/XmlCheck.h"
#include "document/fileformat/svg/XmlData.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// The declared encoding of an 8-bit text: the value of "encoding" in an XML
// declaration at its start, or empty.
QByteArray DeclaredEncoding(const QByteArray& bytes)
{
    const int start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.mid(start, 5) != "<?xml")
        return {};
    const int end = bytes.indexOf("?>", start);
    if (end < 0)
        return {};
    const QByteArray declaration = bytes.mid(start, end - start);
    const int at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    int i = at + 8;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t' ||
                                      declaration[i] == '\r' || declaration[i] == '\n'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const int close = declaration.indexOf(declaration[i], i + 1);
    return close < 0 ? QByteArray() : declaration.mid(i + 1, close - i - 1);
}

[[noreturn]] void ThrowNotWellFormed(std::int64_t line, std::int64_t column, const QString& text)
{
    throw FileFormatError(QCoreApplication::translate("FileFormat", "Not well-formed XML at line %1, column %2: %3")
                              .arg(line)
                              .arg(column)
                              .arg(text));
}

// Code units of 2 or 4 bytes in the byte order given, from offset, as UTF-8;
// a unit that is no character (a lone surrogate, a value past U+10FFFF) is
// refused at its line and column.
QByteArray WideToUtf8(const QByteArray& bytes, int offset, int unit, bool bigEndian, const char* name)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const int n = bytes.size();
    QByteArray out;
    out.reserve(n / unit * 3 / 2 + 16);
    std::int64_t line = 1, column = 1;
    auto take = [&](int at) -> std::uint32_t {
        std::uint32_t v = 0;
        for (int k = 0; k < unit; ++k)
            v |= std::uint32_t(b[at + k]) << (8 * (bigEndian ? unit - 1 - k : k));
        return v;
    };
    const QString bad = QCoreApplication::translate("FileFormat", "a code unit that is not %1").arg(QLatin1String(name));
    for (int i = offset; i + unit <= n;) {
        std::uint32_t code = take(i);
        i += unit;
        if (unit == 2 && code >= 0xD800 && code <= 0xDBFF) {
            const std::uint32_t low = i + 2 <= n ? take(i) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                ThrowNotWellFormed(line, column, bad);
            i += 2;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            ThrowNotWellFormed(line, column, bad);
        }
        out += Utf8OfCodePoint(code);
        if (code == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    if ((n - offset) % unit != 0)
        ThrowNotWellFormed(line, column, bad);
    return out;
}

bool NamesEncoding(const QByteArray& name, std::initializer_list<const char*> names)
{
    for (const char* known : names)
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

SvgTextSource::SvgTextSource(QIODevice* device) : device_(device)
{
    if (!device || !device->seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    // The first bytes tell a wide text: its byte order mark, else the units
    // of its first '<'.
    const QByteArray head = device->peek(4);
    const auto at = [&](int i) { return i < head.size() ? std::uint8_t(head[i]) : 0x100; };
    int unit = 0, offset = 0;
    bool bigEndian = false;
    const char* name = "";
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        unit = 4, offset = 4, bigEndian = true, name = "UTF-32";
    } else if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        unit = 4, offset = 4, name = "UTF-32";
    } else if (at(0) == 0xFE && at(1) == 0xFF) {
        unit = 2, offset = 2, bigEndian = true, name = "UTF-16";
    } else if (at(0) == 0xFF && at(1) == 0xFE) {
        unit = 2, offset = 2, name = "UTF-16";
    } else if (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) != 0 && at(3) < 0x100) {
        unit = 4, bigEndian = true, name = "UTF-32";
    } else if (at(0) != 0 && at(0) < 0x100 && at(1) == 0 && at(2) == 0 && at(3) == 0) {
        unit = 4, name = "UTF-32";
    } else if (at(0) == 0 && at(1) != 0 && at(1) < 0x100) {
        unit = 2, bigEndian = true, name = "UTF-16";
    } else if (at(0) != 0 && at(0) < 0x100 && at(1) == 0) {
        unit = 2, name = "UTF-16";
    }
    if (unit != 0) {
        converted_ = WideToUtf8(device->readAll(), offset, unit, bigEndian, name);
    } else {
        const QByteArray declared = DeclaredEncoding(device->peek(1024));
        if (declared.isEmpty() || NamesEncoding(declared, {"UTF-8", "UTF8", "US-ASCII", "ASCII"})) {
            device->seek(0);
            return;
        }
        if (NamesEncoding(declared, {"UTF-16", "UTF-32", "ISO-10646-UCS-2", "ISO-10646-UCS-4", "UCS-2", "UCS-4"}))
            ThrowNotWellFormed(1, 1,
                               QCoreApplication::translate("FileFormat", "declared %1, but its text is of 8-bit units")
                                   .arg(QString::fromLatin1(declared)));
        if (!NamesEncoding(declared, {"ISO-8859-1", "ISO_8859-1", "LATIN1", "L1"}))
            throw FileFormatError(QCoreApplication::translate("FileFormat", "Unsupported encoding: %1")
                                      .arg(QString::fromLatin1(declared)));
        converted_ = QString::fromLatin1(device->readAll()).toUtf8();
    }
    device->seek(0);
    buffer_ = std::make_unique<QBuffer>(&converted_);
    buffer_->setObjectName(InputName(device));
    buffer_->open(QIODevice::ReadOnly);
    device_ = buffer_.get();
}

SvgTextSource::~SvgTextSource() = default;

namespace {

enum class NodeKind { Text, Element, EndTag, Declaration, Instruction, CData, Doctype, Comment, End };

bool IsSpace(std::uint8_t byte)
{
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

bool IsPrintable(std::uint8_t byte)
{
    return byte >= 0x20 && byte != 0x7F;
}

// The check has read every name by XML's classes: a byte of a multi-byte
// character belongs to the name it stands in.
bool IsNameStart(std::uint8_t byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == ':' || byte == '_' || byte >= 0x80;
}

bool IsNameByte(std::uint8_t byte)
{
    return IsNameStart(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.';
}

// Bytes read ahead that go back in reverse order.
void PutBack(SvgFileStruct& context, const std::uint8_t* bytes, int count)
{
    for (int i = count - 1; i >= 0; --i)
        context.UngetByte(bytes[i]);
}

void SkipSpace(SvgFileStruct& context)
{
    std::uint8_t byte = context.ReadByte();
    while (IsSpace(byte))
        byte = context.ReadByte();
    context.UngetByte(byte);
}

// Reads as many of the keyword's bytes as match; true with the stream after
// the keyword, false with every byte read put back.
bool ReadKeyword(SvgFileStruct& context, const char* keyword)
{
    std::uint8_t read[16];
    const int length = int(std::strlen(keyword));
    for (int i = 0; i < length; ++i) {
        read[i] = context.ReadByte();
        if (read[i] != std::uint8_t(keyword[i])) {
            PutBack(context, read, i + 1);
            return false;
        }
    }
    return true;
}

NodeKind PeekNodeKindThrowing(SvgFileStruct& context)
{
    std::uint8_t byte = context.ReadByte();
    while (!IsPrintable(byte))
        byte = context.ReadByte();
    if (byte != '<') {
        context.UngetByte(byte);
        return NodeKind::Text;
    }
    const std::uint8_t next = context.ReadByte();
    if (next == '?') {
        // "<?xml" and white space or "?>" is the declaration; any other
        // target ("xml-stylesheet" too) a processing instruction.
        if (ReadKeyword(context, "xml")) {
            const std::uint8_t after = context.ReadByte();
            context.UngetByte(after);
            if (IsSpace(after) || after == '?')
                return NodeKind::Declaration;
            PutBack(context, reinterpret_cast<const std::uint8_t*>("xml"), 3);
        }
        return NodeKind::Instruction;
    }
    if (next == '/') {
        context.UngetByte(next);
        context.UngetByte('<');
        return NodeKind::EndTag;
    }
    if (next == '!') {
        if (ReadKeyword(context, "[CDATA["))
            return NodeKind::CData;
        if (ReadKeyword(context, "DOCTYPE"))
            return NodeKind::Doctype;
        if (ReadKeyword(context, "--"))
            return NodeKind::Comment;
        context.UngetByte(next);
        return NodeKind::Element;
    }
    context.UngetByte(next);
    return NodeKind::Element;
}

NodeKind PeekNodeKind(SvgFileStruct& context)
{
    try {
        return PeekNodeKindThrowing(context);
    } catch (const FileFormatError&) {
        return NodeKind::End;
    }
}

QByteArray ReadName(SvgFileStruct& context)
{
    SkipSpace(context);
    QByteArray name;
    std::uint8_t byte = context.ReadByte();
    if (IsNameStart(byte)) {
        do {
            name.append(char(byte));
            byte = context.ReadByte();
        } while (IsNameByte(byte));
    }
    context.UngetByte(byte);
    return name;
}

// The full expansion of a declared entity, kept with it. The check has
// refused references to undeclared or external entities, recursion, markup
// and a total past the bound before the parser runs.
const QByteArray& EntityExpansion(SvgFileStruct& context, XmlEntity& entity);

// The text with its entity and character references replaced.
QByteArray ExpandReferences(SvgFileStruct& context, const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const int amp = text.indexOf('&', i);
        if (amp < 0) {
            out.append(text.constData() + i, text.size() - i);
            break;
        }
        out.append(text.constData() + i, amp - i);
        const int end = text.indexOf(';', amp + 1);
        if (end < 0) {
            out.append(text.constData() + amp, text.size() - amp);
            break;
        }
        const QByteArray body = text.mid(amp + 1, end - amp - 1);
        i = end + 1;
        if (body.startsWith('#')) {
            bool ok = false;
            const uint code = body.startsWith("#x") ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
            out += ok ? Utf8OfCodePoint(code) : QByteArray();
        } else if (body == "amp") {
            out += '&';
        } else if (body == "lt") {
            out += '<';
        } else if (body == "gt") {
            out += '>';
        } else if (body == "quot") {
            out += '"';
        } else if (body == "apos") {
            out += '\'';
        } else {
            // Without the check's table (the parser run on its own), a
            // reference to an entity it does not know stays as written.
            const auto found = context.entities.find(body);
            if (found == context.entities.end())
                out += '&' + body + ';';
            else if (!found->second.external)
                out += EntityExpansion(context, found->second);
        }
    }
    return out;
}

const QByteArray& EntityExpansion(SvgFileStruct& context, XmlEntity& entity)
{
    if (!entity.expandedKnown && !entity.checking) {
        entity.checking = true;
        entity.expanded = ExpandReferences(context, entity.text);
        entity.checking = false;
        entity.expandedKnown = true;
    }
    return entity.expanded;
}

// A value of the file: in memory up to the inline size, else a reference
// into the file; one holding a reference is expanded into memory.
QVariant StoredValue(SvgFileStruct& context, const char* buffer, std::int64_t start, std::int64_t count,
                     bool references)
{
    if (references) {
        const QByteArray raw = count <= SVG::MaxInlineValueBytes
                                   ? QByteArray(buffer, int(count))
                                   : ReadValueBytes(context, SVG::MakeFileDataRef(start, count));
        return ExpandReferences(context, raw);
    }
    if (count <= SVG::MaxInlineValueBytes)
        return QByteArray(buffer, int(count));
    return SVG::MakeFileDataRef(start, count);
}

bool ReadAttribute(SvgFileStruct& context, QByteArray* name, QVariant* value)
{
    *name = ReadName(context);
    SkipSpace(context);
    std::uint8_t byte = context.ReadByte();
    if (byte != '=') {
        context.UngetByte(byte);
        return false;
    }
    SkipSpace(context);
    const std::uint8_t quote = context.ReadByte();
    if (quote != '"' && quote != '\'')
        return false;
    const std::int64_t start = context.Pos();
    char buffer[SVG::MaxInlineValueBytes];
    std::int64_t count = 0;
    bool references = false;
    for (byte = context.ReadByte(); byte != quote; byte = context.ReadByte()) {
        if (count < SVG::MaxInlineValueBytes)
            buffer[count] = char(byte);
        references = references || byte == '&';
        ++count;
    }
    *value = StoredValue(context, buffer, start, count, references);
    return true;
}

void EnterId(SvgFileStruct& context, const std::shared_ptr<XmlData>& node)
{
    if (node->HasAttribute("id"))
        context.idMap[node->GetAttribute("id").toByteArray()] = node;
}

bool HoldsTextContent(const QByteArray& name)
{
    return name == "text" || name == "tspan" || name == "textPath" || name == "a";
}

// Inside text content the line breaks and tabs that the node reader passes
// over still part two words: a run of them holding white space becomes
// character data of its own bytes.
std::shared_ptr<XmlData> ReadSkippedSpace(SvgFileStruct& context)
{
    const std::int64_t start = context.Pos();
    std::int64_t count = 0;
    bool space = false;
    try {
        std::uint8_t byte = context.ReadByte();
        while (!IsPrintable(byte)) {
            space = space || IsSpace(byte);
            ++count;
            byte = context.ReadByte();
        }
        context.UngetByte(byte);
    } catch (const FileFormatError&) {
        return {};
    }
    if (!space)
        return {};
    return std::make_shared<XmlSimpleData>(SVG::MakeFileDataRef(start, count));
}

void ReadElementContent(SvgFileStruct& context, XmlData& element, int depth)
{
    const QByteArray name = element.GetName();
    const bool textContent = HoldsTextContent(name);
    for (;;) {
        if (textContent)
            if (std::shared_ptr<XmlData> gap = ReadSkippedSpace(context))
                element.AddChild(gap);
        std::shared_ptr<XmlData> child = ReadXmlNode(context, depth + 1);
        if (!child)
            break;
        element.AddChild(child);
        EnterId(context, child);
    }
    for (;;) {
        while (context.ReadByte() != '<') {
        }
        const std::uint8_t byte = context.ReadByte();
        if (byte != '/') {
            context.UngetByte(byte);
            continue;
        }
        const QByteArray endName = ReadName(context);
        while (context.ReadByte() != '>') {
        }
        if (endName == name)
            return;
    }
}

std::shared_ptr<XmlData> ReadElement(SvgFileStruct& context, int depth)
{
    if (depth >= SvgMaxNestingDepth)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "The drawing nests too deep!"));
    auto element = std::make_shared<XmlNodeData>(ReadName(context));
    std::vector<std::pair<QByteArray, QVariant>> attributes;
    QByteArray name;
    QVariant value;
    // Prefixes bound to the xlink namespace here hold for the element and
    // its content.
    const std::size_t outerPrefixes = context.xlinkPrefixes.size();
    while (ReadAttribute(context, &name, &value)) {
        if (name.startsWith("xmlns:") && name.size() > 6 &&
            ReadValueBytes(context, value) == "http://www.w3.org/1999/xlink")
            context.xlinkPrefixes.push_back(name.mid(6) + ':');
        attributes.emplace_back(std::move(name), std::move(value));
    }
    // An attribute under any prefix of the xlink namespace is known by the
    // "xlink" one. SVG 2 names references "href", without the namespace;
    // the reader knows them as "xlink:href", and the plain one wins where
    // both are given.
    bool plainHref = false;
    for (auto& [attribute, stored] : attributes) {
        for (const QByteArray& prefix : context.xlinkPrefixes)
            if (prefix != "xlink:" && attribute.startsWith(prefix)) {
                attribute = "xlink:" + attribute.mid(prefix.size());
                break;
            }
        plainHref = plainHref || attribute == "href";
    }
    std::vector<std::pair<QByteArray, QVariant>> kept;
    kept.reserve(attributes.size());
    for (auto& [attribute, stored] : attributes) {
        if (attribute == "href")
            kept.emplace_back(QByteArrayLiteral("xlink:href"), std::move(stored));
        else if (attribute != "xlink:href" || !plainHref)
            kept.emplace_back(std::move(attribute), std::move(stored));
    }
    element->SetAttributes(std::move(kept));
    SkipSpace(context);
    const std::uint8_t byte = context.ReadByte();
    std::shared_ptr<XmlData> result;
    if (byte == '>') {
        ReadElementContent(context, *element, depth);
        result = element;
    } else if (byte == '/' && context.ReadByte() == '>') {
        result = element;
    }
    context.xlinkPrefixes.resize(outerPrefixes);
    return result;
}

std::shared_ptr<XmlData> ReadXmlDeclaration(SvgFileStruct& context)
{
    auto node = std::make_shared<XmlNodeData>("XMLDecl");
    QByteArray name;
    QVariant value;
    while (ReadAttribute(context, &name, &value)) {
        if (name == "version") {
            bool ok = false;
            const double version = ReadValueBytes(context, value).toDouble(&ok);
            if (ok)
                node->SetAttribute(name, version);
        } else if (name == "encoding" || name == "standalone") {
            node->SetAttribute(name, value);
        }
    }
    SkipSpace(context);
    std::uint8_t read[2];
    read[0] = context.ReadByte();
    if (read[0] != '?') {
        PutBack(context, read, 1);
        return {};
    }
    read[1] = context.ReadByte();
    if (read[1] != '>') {
        PutBack(context, read, 2);
        return {};
    }
    return node;
}

// Counts the bytes up to a closing marker of two or three bytes (the
// marker read too). A window of the last bytes finds it also after a run
// of its first byte ("]]]>", "--->", "??>").
template <std::size_t N>
std::int64_t ReadUntil(SvgFileStruct& context, const char (&marker)[N])
{
    static_assert(N == 3 || N == 4);
    constexpr int length = int(N) - 1;
    std::int64_t count = 0;
    std::uint8_t window[3] = {0, 0, 0};
    int filled = 0;
    for (;;) {
        for (int i = 0; i + 1 < length; ++i)
            window[i] = window[i + 1];
        window[length - 1] = context.ReadByte();
        if (filled < length)
            ++filled;
        if (filled == length && std::memcmp(window, marker, std::size_t(length)) == 0)
            return count - (length - 1);
        ++count;
    }
}

std::shared_ptr<XmlData> ReadCData(SvgFileStruct& context)
{
    const std::int64_t start = context.Pos();
    const std::int64_t length = ReadUntil(context, "]]>");
    auto node = std::make_shared<XmlNodeData>("CDATA");
    node->AddChild(std::make_shared<XmlSimpleData>(SVG::MakeFileDataRef(start, length)));
    return node;
}

std::shared_ptr<XmlData> ReadComment(SvgFileStruct& context)
{
    const std::int64_t start = context.Pos();
    const std::int64_t length = ReadUntil(context, "-->");
    return std::make_shared<XmlSimpleData>(SVG::MakeFileDataRef(start, length), true);
}

// Passes over a quoted literal whose opening quote has been read.
void SkipLiteral(SvgFileStruct& context, std::uint8_t quote)
{
    while (context.ReadByte() != quote) {
    }
}

std::shared_ptr<XmlData> ReadDoctype(SvgFileStruct& context)
{
    // The internal subset is passed over unread: no entity it declares is
    // ever defined. A '>' or ']' inside a literal, a comment or a
    // declaration's processing instruction ends nothing.
    for (std::uint8_t byte = context.ReadByte(); byte != '>'; byte = context.ReadByte()) {
        if (byte == '"' || byte == '\'') {
            SkipLiteral(context, byte);
        } else if (byte == '[') {
            for (byte = context.ReadByte(); byte != ']'; byte = context.ReadByte()) {
                if (byte == '"' || byte == '\'')
                    SkipLiteral(context, byte);
                else if (byte == '<' && ReadKeyword(context, "!--"))
                    ReadUntil(context, "-->");
                else if (byte == '<' && ReadKeyword(context, "?"))
                    ReadUntil(context, "?>");
            }
        }
    }
    return std::make_shared<XmlNodeData>("DOCTYPE");
}

// A processing instruction, "<?" read: its target and, for
// "xml-stylesheet", the pseudo-attributes as attributes, up to "?>". The
// node's name is the target after a '?', which no element has; nothing
// it names is read.
std::shared_ptr<XmlData> ReadInstruction(SvgFileStruct& context)
{
    const QByteArray target = ReadName(context);
    auto node = std::make_shared<XmlNodeData>("?" + target);
    if (target == "xml-stylesheet") {
        QByteArray name;
        QVariant value;
        while (ReadAttribute(context, &name, &value))
            node->SetAttribute(name, value);
    }
    ReadUntil(context, "?>");
    return node;
}

std::shared_ptr<XmlData> ReadText(SvgFileStruct& context)
{
    const std::int64_t start = context.Pos();
    std::int64_t count = 0;
    bool references = false;
    try {
        for (std::uint8_t byte = context.ReadByte(); byte != '<'; byte = context.ReadByte()) {
            references = references || byte == '&';
            ++count;
        }
    } catch (const FileFormatError&) {
        return {};
    }
    context.UngetByte('<');
    if (count == 0)
        return {};
    if (!references)
        return std::make_shared<XmlSimpleData>(SVG::MakeFileDataRef(start, count));
    const std::int64_t end = context.Pos();
    QVariant value = ExpandReferences(context, ReadValueBytes(context, SVG::MakeFileDataRef(start, count)));
    context.Seek(end);
    return std::make_shared<XmlSimpleData>(value);
}

} // namespace

std::shared_ptr<XmlData> ReadXmlNode(SvgFileStruct& context, int depth)
{
    switch (PeekNodeKind(context)) {
    case NodeKind::Text:
        return ReadText(context);
    case NodeKind::Element:
        return ReadElement(context, depth);
    case NodeKind::Declaration:
        return ReadXmlDeclaration(context);
    case NodeKind::Instruction:
        return ReadInstruction(context);
    case NodeKind::CData:
        return ReadCData(context);
    case NodeKind::Doctype:
        return ReadDoctype(context);
    case NodeKind::Comment:
        return ReadComment(context);
    case NodeKind::EndTag:
    case NodeKind::End:
        break;
    }
    return {};
}

void CheckXmlDocument(SvgFileStruct& context)
{
    QIODevice* device = context.Device();
    if (!device || !device->seek(0))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const QString fault = CheckXmlText(device->readAll(), context.entities);
    context.Seek(0);
    if (!fault.isEmpty()) {
        context.entities.clear();
        throw FileFormatError(fault);
    }
}

std::shared_ptr<XmlData> ParseXmlDocument(SvgFileStruct& context)
{
    context.xlinkPrefixes = {QByteArrayLiteral("xlink:")};
    context.Seek(0);
    auto root = std::make_shared<XmlNodeData>("/");
    while (std::shared_ptr<XmlData> node = ReadXmlNode(context, 0)) {
        root->AddChild(node);
        EnterId(context, node);
    }
    return root;
}

} // namespace Ilvex::Document::FileFormat
