// Reading descriptors and engine-data text into node trees. Every count and
// length is checked against the bytes left in the enclosing block before it
// is used, and the nesting of objects, lists, dictionaries and arrays is
// bounded, so hostile input fails fast instead of reading past its block or
// exhausting the stack.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// Shared exit for counts, lengths, item types and nesting that cannot be right. It does not
// return, so the code behind each check may rely on the checked value.
[[noreturn]] void Damaged()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// Counts one level of nesting for the lifetime of a scope, so the count falls again on a normal
// exit as well as when an exception unwinds through nested items. It can't be copied, since a copy
// would lower the count twice.
struct DepthGuard {
    explicit DepthGuard(int& depth) : depth_(depth)
    {
        if (++depth_ > PsdMaxDescriptorNesting) {
            // The destructor does not run for an object whose constructor throws, so the level is
            // taken back by hand here.
            --depth_;
            Damaged();
        }
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    int& depth_;
};

// The 0 byte is not white space, so the skipping loop in NextToken stops at the end of the text.
bool IsWhiteSpace(std::uint8_t b)
{
    return b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
}

// Letters, digits and a few signs make up both names and bare values. Plus, minus and the dot
// belong to the set, so "-1.5" is read as one word, while "/", brackets and parentheses end a
// word.
bool IsNameChar(std::uint8_t b)
{
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
        return true;
    switch (b) {
    case 0x21: case 0x23: case 0x24: case 0x26: case 0x2B:
    case 0x2D: case 0x2E: case 0x3D: case 0x40: case 0x5F:
        return true;
    default:
        return false;
    }
}

// The state of one engine-data parse over the text of a "tdta" item, held
// in memory: the parse can never reach beyond the item.
class EngineDataParser {
public:
    // Keeps a reference to the text, so the caller's byte array has to outlive the parser.
    explicit EngineDataParser(const QByteArray& text) : text_(text), length_(std::uint32_t(text.size())) {}

    // The first token, normally "<<", is consumed here and ParseDictionary goes on behind it.
    // Empty text, or text that begins with an unknown character, adds no node. The dictionary is
    // attached only after it has been read whole, so an exception on the way leaves the parent
    // unchanged.
    void ParseRoot(const QByteArray& key, const ContainerNodePtr& parent)
    {
        if (NextToken() == 0)
            return;
        PutChildContainer(parent, ParseDictionary(key));
    }

private:
    // Other is 0 and stands both for an unknown character and for the end of the text; the loops
    // tell the two apart with AtEnd.
    enum Token { Other = 0, StringStart = 1, ArrayStart = 2, ArrayEnd = 3, Less = 4, Greater = 5,
                 DictStart = 6, DictEnd = 7, Name = 9, DoubleSlash = 10, Word = 12 };

    bool AtEnd() const { return position_ >= length_; }
    // Past the end of the text a read gives 0, which ends every loop that
    // does not look at the length.
    std::uint8_t Read()
    {
        const std::uint8_t b = position_ < length_ ? std::uint8_t(text_[int(position_)]) : 0;
        // The position moves even past the end, so that each Unget takes back exactly one Read
        // whether or not there was a byte.
        ++position_;
        return b;
    }
    void Unget() { --position_; }

    // Skips white space and classifies what follows. Delimiters are consumed, but the first
    // character of a word is put back so that ReadNameChars gets the whole word.
    int NextToken()
    {
        std::uint8_t b = Read();
        while (b != 0 && IsWhiteSpace(b))
            b = Read();
        if (IsNameChar(b)) {
            Unget();
            return Word;
        }
        switch (b) {
        case '(':
            return StringStart;
        case '[':
            return ArrayStart;
        case ']':
            return ArrayEnd;
        case '<':
        case '>':
        case '/': {
            // One byte of lookahead separates "<<" from "<", ">>" from ">" and "//" from "/". If
            // the second byte differs it is put back: after "/Name" the token is Name and the next
            // read gives "N".
            const std::uint8_t next = Read();
            if (next == b)
                return b == '<' ? DictStart : b == '>' ? DictEnd : DoubleSlash;
            Unget();
            return b == '<' ? Less : b == '>' ? Greater : Name;
        }
        default:
            return Other;
        }
    }

    // Each normal way out of ParseDictionary and ParseArray lowers the count again. When this
    // throws the count stays raised, which does no harm because ParseEngineData then gives up the
    // whole parser.
    void Enter()
    {
        if (++depth_ > PsdMaxEngineDataNesting)
            Damaged();
    }

    // Reads entries up to the matching ">>" or the end of the text and returns what it has in
    // either case. A name only sets the key for what follows: in "/A 1 /B << /C 2 >>" the node
    // gets the value A and the child B, which holds C.
    ContainerNodePtr ParseDictionary(const QByteArray& key)
    {
        Enter();
        ContainerNodePtr node = MakeNamedContainerNode(key);
        // A value that comes before any name is stored under the dictionary's own key.
        QByteArray current = key;
        while (!AtEnd()) {
            switch (NextToken()) {
            case StringStart:
                PutChildData(node, MakeDataNode(current, ParseString()));
                break;
            case ArrayStart:
                ParseArray(current, node);
                break;
            case DictStart:
                PutChildContainer(node, ParseDictionary(current));
                break;
            case DictEnd:
                --depth_;
                return node;
            case Name:
                current = ReadNameChars();
                break;
            case Word:
                PutChildData(node, MakeDataNode(current, ParseWord()));
                break;
            // Tokens with no meaning here, such as a stray "]" or a single "<", are skipped.
            default:
                break;
            }
        }
        --depth_;
        return node;
    }

    // Splits an array by the kind of its elements: plain values go into one data node and
    // dictionaries into one container, both named after the key. "[ 1 2 ]" becomes a data node
    // with the values 1 and 2. Nothing reaches the owner before "]", so an array cut off by the
    // end of the text adds nothing.
    void ParseArray(const QByteArray& key, const ContainerNodePtr& owner)
    {
        Enter();
        DataNodePtr values = MakeDataNode(key, QVariant());
        // The list starts without the invalid value the node was made with, so that the first
        // element of the array is value 0.
        values->values.clear();
        ContainerNodePtr dictionaries = MakeNamedContainerNode(key);
        int index = 0;
        while (!AtEnd()) {
            switch (NextToken()) {
            case StringStart:
                AddDataNodeValue(values, ParseString());
                break;
            case Word:
                AddDataNodeValue(values, ParseWord());
                break;
            case DictStart:
                // The index counts dictionaries only, so they are named "[0]", "[1]" and so on,
                // even when plain values stand between them.
                PutChildContainer(dictionaries, ParseDictionary(QByteArray("[") + QByteArray::number(index) + "]"));
                ++index;
                break;
            case ArrayEnd:
                if (!dictionaries->IsEmpty())
                    PutChildContainer(owner, dictionaries);
                if (!values->IsEmpty())
                    PutChildData(owner, values);
                --depth_;
                return;
            default:
                break;
            }
        }
        --depth_;
    }

    // Takes characters up to the first one that is not a name character, which stays unread for
    // NextToken. The result may be empty, as for a "/" followed by a blank.
    QByteArray ReadNameChars()
    {
        QByteArray word;
        while (!AtEnd()) {
            const std::uint8_t b = Read();
            if (!IsNameChar(b)) {
                Unget();
                break;
            }
            word.append(char(b));
        }
        return word;
    }

    // Tries the narrowest type first: "12" becomes an int, ".5" the double 0.5, "3000000000" a
    // double because it does not fit an int, and "true" and "false" booleans. Anything else stays
    // a byte array.
    QVariant ParseWord()
    {
        const QByteArray word = ReadNameChars();
        if (word.isEmpty())
            return QVariant();
        bool ok = false;
        const int i = word.toInt(&ok, 10);
        if (ok)
            return i;
        const double d = word.toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        if (word == "true")
            return true;
        if (word == "false")
            return false;
        return word;
    }

    // Called behind the opening parenthesis. The two bytes FE FF select the wide form, otherwise
    // each byte is one character.
    QString ParseString()
    {
        // The position is capped at the length before the subtraction, since the unsigned
        // difference would wrap to a huge count if the position were past the end.
        if (length_ - std::min(length_, position_) >= 2 && std::uint8_t(text_[int(position_)]) == 0xFE &&
            std::uint8_t(text_[int(position_) + 1]) == 0xFF) {
            position_ += 2;
            return ParseWideString();
        }
        return ParseByteString();
    }

    // Each byte one character, PostScript escapes, balanced parentheses.
    QString ParseByteString()
    {
        QString out;
        int depth = 0;
        bool escape = false;
        while (!AtEnd()) {
            const std::uint8_t b = Read();
            if (escape) {
                escape = false;
                switch (b) {
                case 'b': out.append(QChar(8)); break;
                case 'f': out.append(QChar(12)); break;
                case 'n': out.append(QChar(10)); break;
                case 'r': out.append(QChar(13)); break;
                case 't': out.append(QChar(9)); break;
                // A backslash at the end of a line joins the lines, so neither character enters
                // the text.
                case '\n': case '\r': break;
                default: out.append(QChar(b)); break;
                }
                continue;
            }
            if (b == '\\') {
                escape = true;
            } else if (b == ')') {
                // Only the parenthesis that matches the opening one ends the string: "a(b)c)"
                // gives "a(b)c".
                if (depth == 0)
                    break;
                --depth;
                out.append(QChar(b));
            } else if (b == '(') {
                ++depth;
                out.append(QChar(b));
            } else {
                out.append(QChar(b));
                if (b == 0)
                    break;
            }
        }
        return out;
    }

    // UTF-16BE after FE FF: the bytes are unescaped one by one first (a
    // backslash takes the next byte as it stands; an unescaped 0x28 and
    // 0x29 nest, the 0x29 at depth 0 ends the string), then paired into
    // units, so that a unit holding 0x28, 0x29 or 0x5C in either byte reads
    // back whole. A 0 unit ends the text.
    QString ParseWideString()
    {
        QByteArray bytes;
        int depth = 0;
        while (!AtEnd()) {
            const std::uint8_t b = Read();
            if (b == '\\') {
                if (AtEnd())
                    break;
                // The escaped byte is taken without looking at it, so it neither nests nor ends
                // the string. The bytes 00 5C 29 00 41 29 give 00 29 00 41, the text ")A", and the
                // last 29 closes it.
                bytes.append(char(Read()));
                continue;
            }
            if (b == ')') {
                if (depth == 0)
                    break;
                --depth;
            } else if (b == '(') {
                ++depth;
            }
            bytes.append(char(b));
        }
        QString out;
        // Pairs the bytes high half first; an odd byte left at the end is dropped.
        for (int i = 0; i + 1 < bytes.size(); i += 2) {
            const QChar unit(std::uint16_t(std::uint8_t(bytes[i]) << 8 | std::uint8_t(bytes[i + 1])));
            out.append(unit);
            if (unit.unicode() == 0)
                break;
        }
        return out;
    }

    const QByteArray& text_;
    std::uint32_t length_;
    std::uint32_t position_ = 0;
    int depth_ = 0;
};

} // namespace

// Bytes between the stream position and the end of the enclosing block, or of the whole file while
// no block is set (descriptorEnd_ below 0). It is never negative, so callers may convert it to
// unsigned for their comparisons.
std::int64_t PsdFileStruct::DescriptorBytesLeft()
{
    const std::int64_t end = descriptorEnd_ < 0 ? Size() : descriptorEnd_;
    return std::max<std::int64_t>(0, end - Pos());
}

void PsdFileStruct::NeedDescriptorBytes(std::int64_t count)
{
    if (DescriptorBytesLeft() < count)
        Damaged();
}

// Reads the class name, the class key and the counted items into a new node below parent.
// ParseDescriptorItem calls it again for nested objects. The outermost call alone sets the block's
// end, and nested calls keep to that limit.
void PsdFileStruct::ParseDescriptor(const ContainerNodePtr& parent, std::int64_t end)
{
    const bool outermost = descriptorDepth_ == 0 && descriptorEnd_ < 0;
    if (outermost) {
        const std::int64_t size = Size();
        // A negative end means up to the end of the file, and a larger end is cut back to the
        // file's size.
        descriptorEnd_ = end < 0 ? size : std::min(end, size);
    }
    // Clears the limit and the depth when the outermost call ends, also by an exception, so that
    // the next descriptor read from this file starts afresh.
    struct Reset {
        PsdFileStruct* self;
        bool active;
        ~Reset()
        {
            if (active) {
                self->descriptorEnd_ = -1;
                self->descriptorDepth_ = 0;
            }
        }
    } reset{this, outermost};

    // The class name, not kept.
    NeedDescriptorBytes(4);
    const std::uint32_t nameUnits = ReadDword();
    // The product is formed in 64 bits, because doubling a large 32-bit count would wrap and pass
    // the test.
    if (std::uint64_t(nameUnits) * 2 > std::uint64_t(DescriptorBytesLeft()))
        Damaged();
    if (nameUnits > 0 && !Skip(std::int64_t(nameUnits) * 2))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));

    ContainerNodePtr node = MakeContainerNode();
    node->name = ReadDescriptorKey();
    // The node is attached before its items are read, so after an exception the parent still holds
    // the items read up to then.
    PutChildContainer(parent, node);

    NeedDescriptorBytes(4);
    const std::uint32_t count = ReadDword();
    // Each item takes at least four bytes, so with 100 bytes left a count above 25 is refused
    // before the loop starts.
    if (std::uint64_t(count) > std::uint64_t(DescriptorBytesLeft()) / 4)
        Damaged();
    for (std::uint32_t i = 0; i < count; ++i) {
        const QByteArray key = ReadDescriptorKey();
        ParseDescriptorItem(key, node);
    }
}

// A key is a length and that many bytes, where the length 0 stands for a code of exactly four
// bytes. WriteDescriptorKey writes the same form.
QByteArray PsdFileStruct::ReadDescriptorKey()
{
    NeedDescriptorBytes(4);
    const std::uint32_t length = ReadDword();
    if (length == 0) {
        if (DescriptorBytesLeft() < 4)
            Damaged();
        QByteArray code = ReadByteArray(4);
        if (code.size() != 4)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        return code;
    }
    if (std::uint64_t(length) > std::uint64_t(DescriptorBytesLeft()))
        Damaged();
    QByteArray raw = ReadByteArray(std::int64_t(length));
    if (raw.size() != int(length))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    // Zero bytes are removed from long keys so that they compare equal to the plain names used for
    // lookups.
    raw.replace('\0', QByteArray());
    return raw;
}

// The type becomes the name of the data node and the enumerator its value. For the item "PntT",
// the type "FrFl" with "GrFl" is found by asking for the child "FrFl".
void PsdFileStruct::ReadDescriptorEnum(const ContainerNodePtr& item)
{
    const QByteArray type = ReadDescriptorKey();
    const QByteArray value = ReadDescriptorKey();
    PutChildData(item, MakeDataNode(type, value));
}

// Four bytes of unit and eight of number, twelve in all. The unit has no length in front and
// becomes the node's name, for example "#Prc".
void PsdFileStruct::ReadDescriptorUnitFloat(const ContainerNodePtr& item)
{
    if (DescriptorBytesLeft() < 12)
        Damaged();
    const QByteArray unit = ReadByteArray(4);
    if (unit.size() != 4)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const double value = ReadDouble();
    PutChildData(item, MakeDataNode(unit, value));
}

// Reads the type code and then the value in that type's layout. Plain values become data nodes of
// the parent; objects, lists, unit floats and enumerators become containers named after the key.
void PsdFileStruct::ParseDescriptorItem(const QByteArray& key, const ContainerNodePtr& parent)
{
    NeedDescriptorBytes(4);
    const std::uint32_t type = ReadDword();
    switch (type) {
    case PsdCode("Objc"): {
        DepthGuard guard(descriptorDepth_);
        ContainerNodePtr item = MakeNamedContainerNode(key);
        // The object's class node goes below the item, so an object is reached by two names, key
        // and class, as in "DrSh/DrSh".
        ParseDescriptor(item);
        PutChildContainer(parent, item);
        break;
    }
    case PsdCode("VlLs"): {
        DepthGuard guard(descriptorDepth_);
        ContainerNodePtr item = MakeNamedContainerNode(key);
        NeedDescriptorBytes(4);
        const std::uint32_t count = ReadDword();
        if (std::uint64_t(count) > std::uint64_t(DescriptorBytesLeft()) / 4)
            Damaged();
        // List elements have no key in the file, so their index serves as name: "0", "1" and so
        // on.
        for (std::uint32_t i = 0; i < count; ++i)
            ParseDescriptorItem(QByteArray::number(i), item);
        PutChildContainer(parent, item);
        break;
    }
    case PsdCode("UntF"): {
        ContainerNodePtr item = MakeNamedContainerNode(key);
        ReadDescriptorUnitFloat(item);
        PutChildContainer(parent, item);
        break;
    }
    case PsdCode("enum"): {
        ContainerNodePtr item = MakeNamedContainerNode(key);
        ReadDescriptorEnum(item);
        PutChildContainer(parent, item);
        break;
    }
    case PsdCode("TEXT"): {
        NeedDescriptorBytes(4);
        const std::uint32_t units = ReadDword();
        if (std::uint64_t(units) * 2 > std::uint64_t(DescriptorBytesLeft()))
            Damaged();
        std::vector<std::uint16_t> buffer(units);
        if (units > 0 && ReadWords(buffer.data(), units) != std::int64_t(units))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        QString text;
        text.reserve(int(units));
        // Zero units are left out, so a terminating zero that is included in the count does not
        // become part of the text.
        for (const std::uint16_t u : buffer)
            if (u != 0)
                text.append(QChar(u));
        PutChildData(parent, MakeDataNode(key, text));
        break;
    }
    case PsdCode("doub"):
        NeedDescriptorBytes(8);
        PutChildData(parent, MakeDataNode(key, ReadDouble()));
        break;
    case PsdCode("long"):
        NeedDescriptorBytes(4);
        PutChildData(parent, MakeDataNode(key, QVariant::fromValue<uint>(ReadDword())));
        break;
    case PsdCode("bool"):
        NeedDescriptorBytes(1);
        PutChildData(parent, MakeDataNode(key, ReadByte() != 0));
        break;
    case PsdCode("tdta"):
        ParseEngineData(key, parent);
        break;
    default:
        // Without a known layout the rest of the descriptor cannot be found.
        Damaged();
    }
}

// Takes the whole item into memory first, so that the parser works on a copy and the stream's
// position does not depend on how far the parse gets. A bad length or a short read still ends the
// descriptor, as both are checked outside the try block.
void PsdFileStruct::ParseEngineData(const QByteArray& key, const ContainerNodePtr& parent)
{
    NeedDescriptorBytes(4);
    const std::uint32_t length = ReadDword();
    if (std::uint64_t(length) > std::uint64_t(DescriptorBytesLeft()))
        Damaged();
    const std::int64_t start = Pos();
    const QByteArray text = ReadByteArray(std::int64_t(length));
    if (text.size() != int(length))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    try {
        EngineDataParser parser(text);
        parser.ParseRoot(key, parent);
    } catch (...) {
        // Damaged text loses the one item; the descriptor goes on.
    }
    // Whatever the parser made of the text, reading goes on right behind the item.
    Seek(start + std::int64_t(length));
}

} // namespace Ilvex::Document::FileFormat
