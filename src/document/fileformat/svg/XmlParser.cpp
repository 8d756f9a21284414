#include "document/fileformat/svg/XmlParser.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/fileformat/svg/XmlData.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstring>

namespace Ilvex::Document::FileFormat {

namespace {

// The line and column (both from 1, the column in characters) of the first
// byte that is not part of well-formed UTF-8; false when every byte is.
bool FirstNonUtf8(const QByteArray& bytes, qint64& line, qint64& column)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const qint64 n = bytes.size();
    line = 1;
    column = 1;
    for (qint64 i = 0; i < n;) {
        const std::uint8_t c = b[i];
        int length = 1;
        std::uint8_t low = 0x80, high = 0xBF;
        if (c < 0x80) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // Neither overlong forms nor surrogates.
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            // Neither overlong forms nor code points above U+10FFFF.
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return true;
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= n)
                return true;
            const std::uint8_t t = b[i + k];
            if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF))
                return true;
        }
        i += length;
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return false;
}

} // namespace

QString NotWellFormedXml(QIODevice* device)
{
    if (!device || !device->seek(0))
        return QCoreApplication::translate("FileFormat", "Read error!");
    QXmlStreamReader reader(device);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    const bool wellFormed = !reader.hasError();
    qint64 line = reader.lineNumber();
    qint64 column = reader.columnNumber();
    QString text = reader.errorString();
    const QString encoding = reader.documentEncoding().toString();
    reader.clear();
    device->seek(0);
    if (wellFormed)
        return QString();
    // Qt's reader finds bytes that do not decode a block at a time, and says
    // where its parse stands then: a UTF-8 file is looked through for the
    // first such byte itself.
    const bool utf8 = encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    const bool undecoded =
        text == QCoreApplication::translate("QXmlStream", "Encountered incorrectly encoded content.");
    if (undecoded && utf8) {
        const QByteArray bytes = device->readAll();
        device->seek(0);
        const bool wide = bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") ||
                          (bytes.size() >= 2 && (bytes[0] == 0 || bytes[1] == 0));
        if (!wide && FirstNonUtf8(bytes, line, column))
            text = QCoreApplication::translate("FileFormat", "a byte that is not UTF-8");
    }
    return QCoreApplication::translate("FileFormat", "Not well-formed XML at line %1, column %2: %3")
        .arg(line)
        .arg(column)
        .arg(text);
}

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

bool IsNameStart(std::uint8_t byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == ':' || byte == '_';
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
    for (byte = context.ReadByte(); byte != quote; byte = context.ReadByte()) {
        if (count < SVG::MaxInlineValueBytes)
            buffer[count] = char(byte);
        ++count;
    }
    if (count <= SVG::MaxInlineValueBytes)
        *value = QByteArray(buffer, int(count));
    else
        *value = SVG::MakeFileDataRef(start, count);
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
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    auto element = std::make_shared<XmlNodeData>(ReadName(context));
    QByteArray name;
    QVariant value;
    // SVG 2 names references "href", without the xlink namespace; the
    // reader knows them as "xlink:href", and the plain one wins where both
    // are given.
    bool plainHref = false;
    while (ReadAttribute(context, &name, &value)) {
        if (name == "href") {
            element->SetAttribute(QByteArrayLiteral("xlink:href"), value);
            plainHref = true;
        } else if (name != "xlink:href" || !plainHref) {
            element->SetAttribute(name, value);
        }
    }
    SkipSpace(context);
    const std::uint8_t byte = context.ReadByte();
    if (byte == '>') {
        ReadElementContent(context, *element, depth);
        return element;
    }
    if (byte == '/' && context.ReadByte() == '>')
        return element;
    return {};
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
    try {
        for (std::uint8_t byte = context.ReadByte(); byte != '<'; byte = context.ReadByte())
            ++count;
    } catch (const FileFormatError&) {
        return {};
    }
    context.UngetByte('<');
    if (count == 0)
        return {};
    return std::make_shared<XmlSimpleData>(SVG::MakeFileDataRef(start, count));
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

std::shared_ptr<XmlData> ParseXmlDocument(SvgFileStruct& context)
{
    context.Seek(0);
    auto root = std::make_shared<XmlNodeData>("/");
    while (std::shared_ptr<XmlData> node = ReadXmlNode(context, 0)) {
        root->AddChild(node);
        EnterId(context, node);
    }
    return root;
}

} // namespace Ilvex::Document::FileFormat
