// Writing descriptor trees and engine-data text. The trees come from the
// program's own writers; every item node names its type in "Type". Data
// children are written before container children, in their order.

#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"

#include <QString>

#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// The numeric type code of an item; a missing or non-numeric "Type" gives 0, which matches no case
// in the writers.
std::uint32_t ItemType(const QVariant& type)
{
    bool ok = false;
    const std::uint32_t code = type.toUInt(&ok);
    return ok ? code : 0;
}

// In engine data "Type" holds the text "Array", whereas descriptor items keep a number there.
// Checking the variant's type first keeps the two uses apart.
bool IsArrayNode(const NodeAttributes& attributes)
{
    const auto it = attributes.find("Type");
    if (it == attributes.end())
        return false;
    const int t = it->userType();
    return (t == QMetaType::QString || t == QMetaType::QByteArray) && it->toString() == QLatin1String("Array");
}

// UTF-16 units of a text as big-endian bytes.
std::int64_t WriteUnits(BaseReadWrite& stream, const QString& text)
{
    std::vector<std::uint16_t> units(text.utf16(), text.utf16() + text.size());
    // An empty vector may give a null data pointer, so empty text ends here with 0 bytes.
    if (units.empty())
        return 0;
    return stream.WriteWords(units.data(), std::int64_t(units.size()));
}

// The state of one engine-data write: the nesting depth and the stream.
class EngineDataWriter {
public:
    // Each writing method returns the number of bytes it wrote. WriteEngineData stores their sum
    // as the item's length, so a new method has to count everything it puts out.
    explicit EngineDataWriter(BaseReadWrite& stream) : stream_(stream) {}

    // The braces of the dictionary stand at the current depth and its entries one tab deeper.
    std::int64_t WriteDictionary(const ContainerNodePtr& node)
    {
        std::int64_t n = OpenDictionary();
        n += WriteEntries(node);
        n += CloseDictionary();
        return n;
    }

    std::int64_t OpenDictionary()
    {
        std::int64_t n = WriteTabs();
        n += Put("<<\n");
        ++depth_;
        return n;
    }

    std::int64_t CloseDictionary()
    {
        // The depth falls before the tabs are written, so ">>" lines up with its "<<". The test
        // keeps the unsigned count from wrapping below 0.
        if (depth_ > 0)
            --depth_;
        std::int64_t n = WriteTabs();
        return n + Put(">>\n");
    }

    std::int64_t WriteEntries(const ContainerNodePtr& node)
    {
        std::int64_t n = 0;
        for (const DataNodePtr& d : node->data)
            n += WriteDataEntry(d);
        for (const ContainerNodePtr& c : node->containers)
            n += WriteContainerEntry(c);
        return n;
    }

    std::int64_t WriteKey(const QByteArray& name)
    {
        std::int64_t n = WriteTabs();
        n += Put("/");
        return n + Put(name);
    }

    // Writes one line. An array node puts out all its values, so 1 and 0.5 give "[ 1 .5 ]"; any
    // other node puts out its first value only.
    std::int64_t WriteDataEntry(const DataNodePtr& node)
    {
        std::int64_t n = WriteKey(node->name);
        n += Put(" ");
        if (IsArrayNode(node->attributes)) {
            n += Put("[ ");
            for (const QVariant& v : node->values) {
                n += WriteValue(v);
                n += Put(" ");
            }
            n += Put("]");
        } else {
            n += WriteValue(GetDataNodeValue(node, 0));
        }
        return n + Put("\n");
    }

    // A container is written as a key line followed by a dictionary, or as a list of dictionaries
    // between brackets. In the list the children's names are not written; EngineDataParser numbers
    // them again when reading.
    std::int64_t WriteContainerEntry(const ContainerNodePtr& node)
    {
        std::int64_t n = WriteKey(node->name);
        if (IsArrayNode(node->attributes)) {
            n += Put(" [\n");
            // The bracket does not raise the depth, so the dictionaries stand at the same indent
            // as their key.
            for (const ContainerNodePtr& c : node->containers)
                n += WriteDictionary(c);
            n += WriteTabs();
            return n + Put("]\n");
        }
        n += Put("\n");
        return n + WriteDictionary(node);
    }

    // Chooses the notation by the variant's stored type, so a whole number kept as a double is
    // written as "2.0" and one kept as an int as "2".
    std::int64_t WriteValue(const QVariant& value)
    {
        const int type = value.userType();
        switch (type) {
        case QMetaType::Bool:
            return Put(value.toBool() ? "true" : "false");
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::LongLong:
        case QMetaType::Long:
            return Put(QByteArray::number(value.toLongLong()));
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            return Put(QByteArray::number(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return Put(PsdEngineDataReal(value.toDouble()));
        case QMetaType::QString:
            return WriteString(value.toString());
        default:
            // Other types go through the conversion to int, which gives 0 for an invalid variant.
            return Put(QByteArray::number(value.toInt()));
        }
    }

    // "(", FE FF, the UTF-16BE bytes with a backslash before every byte
    // 0x28, 0x29 and 0x5C (in either half of a unit, so that the reader,
    // which unescapes byte by byte, finds the closing parenthesis), ")".
    std::int64_t WriteString(const QString& text)
    {
        QByteArray bytes("(\xFE\xFF", 3);
        for (const QChar ch : text) {
            const std::uint16_t unit = ch.unicode();
            // The high byte goes first. The unit 0x2829 needs both halves escaped and becomes 5C
            // 28 5C 29, while "(" becomes 00 5C 28.
            for (const char b : {char(unit >> 8), char(unit & 0xFF)}) {
                if (b == '(' || b == ')' || b == '\\')
                    bytes.append('\\');
                bytes.append(b);
            }
        }
        // This parenthesis has no backslash, which is how the reader knows it as the end.
        bytes.append(')');
        return Put(bytes);
    }

private:
    std::int64_t WriteTabs()
    {
        if (depth_ == 0)
            return 0;
        // The buffer of tabs grows only when the depth outruns it; the initial 20 tabs serve up to
        // depth 19.
        if (tabs_.size() < int(depth_) + 1)
            tabs_.fill('\t', int(depth_) + 1);
        return stream_.WriteBytes(tabs_.constData(), depth_);
    }

    std::int64_t Put(const char* text) { return Put(QByteArray(text)); }
    std::int64_t Put(const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return 0;
        return stream_.WriteBytes(bytes.constData(), bytes.size());
    }

    BaseReadWrite& stream_;
    std::uint32_t depth_ = 0;
    QByteArray tabs_ = QByteArray(20, '\t');
};

} // namespace

// Writes four decimals, then drops trailing zeros but keeps one digit: 1.5 gives "1.5", 2 gives
// "2.0" and 0.00001 gives "0.0".
QByteArray PsdEngineDataReal(double value)
{
    const QByteArray text = QByteArray::number(value, 'f', 4);
    const int dot = text.indexOf('.');
    if (dot < 0)
        return text + ".0";
    const QByteArray whole = text.left(dot);
    QByteArray fraction = text.mid(dot + 1);
    while (fraction.size() > 1 && fraction.endsWith('0'))
        fraction.chop(1);
    if (fraction == "0")
        return whole + ".0";
    // A zero before the dot is left out, so 0.25 becomes ".25". A negative value keeps it, because
    // its whole part is "-0": -0.5 stays "-0.5".
    if (whole == "0")
        return "." + fraction;
    return whole + "." + fraction;
}

// Writes the layout ParseDescriptor reads and returns its size in bytes. The class name is always
// one zero unit, hence the count 1 and the word 0 at the start.
std::int64_t PsdFileStruct::WriteDescriptor(const ContainerNodePtr& node)
{
    std::int64_t n = WriteDword(1);
    n += WriteWord(0);
    if (!node)
        return n + WriteDescriptorKey(QByteArray()) + WriteDword(0);
    n += WriteDescriptorKey(node->name);
    // The count covers both kinds of children and has to match the two loops below, since the
    // reader takes exactly that many items.
    n += WriteDword(std::uint32_t(node->data.size() + node->containers.size()));
    for (const DataNodePtr& d : node->data) {
        n += WriteDescriptorKey(d->name);
        n += WriteDescriptorDataItem(d);
    }
    for (const ContainerNodePtr& c : node->containers) {
        n += WriteDescriptorKey(c->name);
        n += WriteDescriptorContainerItem(c);
    }
    return n;
}

// Keys are padded with blanks to four bytes. A key of exactly four is written with the length 0, a
// longer one with its real length: "Md" gives 0 and "Md  ", "masterFXSwitch" gives 14 and its 14
// bytes.
std::int64_t PsdFileStruct::WriteDescriptorKey(const QByteArray& key)
{
    QByteArray text = key;
    while (text.size() < 4)
        text.append(' ');
    std::int64_t n = WriteDword(text.size() == 4 ? 0u : std::uint32_t(text.size()));
    return n + WriteBytes(text.constData(), text.size());
}

std::int64_t PsdFileStruct::WriteDescriptorDataItem(const DataNodePtr& item)
{
    const std::uint32_t type = ItemType(GetDataNodeAttribute(item, "Type"));
    std::int64_t n = WriteDword(type);
    const QVariant value = GetDataNodeValue(item, 0);
    switch (type) {
    case PsdCode("TEXT"): {
        const QString text = value.toString();
        // The count is in UTF-16 units, not bytes, and no terminating zero is added.
        n += WriteDword(std::uint32_t(text.size()));
        n += WriteUnits(*this, text);
        break;
    }
    case PsdCode("bool"):
        n += WriteByte(std::uint8_t(value.toUInt()));
        break;
    case PsdCode("doub"):
        n += WriteDouble(value.toDouble());
        break;
    case PsdCode("long"):
        n += WriteDword(value.toUInt());
        break;
    default:
        break;
    }
    return n;
}

std::int64_t PsdFileStruct::WriteDescriptorContainerItem(const ContainerNodePtr& item)
{
    const std::uint32_t type = ItemType(GetContainerNodeAttribute(item, "Type"));
    std::int64_t n = WriteDword(type);
    switch (type) {
    case PsdCode("Objc"):
        // The item is only the wrapper that carries key and type; its first child is the class
        // node with the actual content.
        n += WriteDescriptor(GetChildContainerAt(item, 0));
        break;
    case PsdCode("UntF"):
        n += WriteDescriptorUnitFloat(item);
        break;
    case PsdCode("VlLs"):
        // List elements are written without keys, each beginning with its own type code, so every
        // element needs its own "Type".
        n += WriteDword(std::uint32_t(item->containers.size()));
        for (const ContainerNodePtr& c : item->containers)
            n += WriteDescriptorContainerItem(c);
        break;
    case PsdCode("enum"):
        n += WriteDescriptorEnum(item);
        break;
    case PsdCode("tdta"):
        n += WriteEngineData(item);
        break;
    default:
        break;
    }
    return n;
}

// Counterpart of ReadDescriptorEnum: the data node's name is the enumeration's type, its first
// value the enumerator.
std::int64_t PsdFileStruct::WriteDescriptorEnum(const ContainerNodePtr& item)
{
    const DataNodePtr value = GetChildDataAt(item, 0);
    std::int64_t n = WriteDescriptorKey(value->name);
    return n + WriteDescriptorKey(GetDataNodeValue(value, 0).toByteArray());
}

std::int64_t PsdFileStruct::WriteDescriptorUnitFloat(const ContainerNodePtr& item)
{
    // A unit name shorter than four bytes is padded with blanks, a missing
    // data node writes "#Nne" and 0, so that the item keeps its size.
    const DataNodePtr value = GetChildDataAt(item, 0);
    QByteArray unit = value->IsEmpty() && value->name.isEmpty() ? QByteArray("#Nne") : value->name.left(4);
    while (unit.size() < 4)
        unit.append(' ');
    // The unit goes out as four bare bytes. WriteDescriptorKey would put a length in front, which
    // the reader does not expect here.
    std::int64_t n = WriteBytes(unit.constData(), 4);
    return n + WriteDouble(GetDataNodeValue(value, 0).toDouble());
}

// The length is known only after the text has been written, so a 0 holds its place and is
// overwritten afterwards. This needs a stream that can seek.
std::int64_t PsdFileStruct::WriteEngineData(const ContainerNodePtr& item)
{
    const std::int64_t start = Pos();
    WriteDword(0);
    EngineDataWriter writer(*this);
    // The two line feeds belong to the item and count towards its length; the length field itself
    // does not, so it is added only to the returned size.
    std::int64_t length = WriteBytes("\n\n", 2);
    length += writer.WriteDictionary(item);
    const std::int64_t end = Pos();
    Seek(start);
    WriteDword(std::uint32_t(length));
    // Back to the end of the text, or the next item would overwrite it.
    Seek(end);
    return 4 + length;
}

} // namespace Ilvex::Document::FileFormat
