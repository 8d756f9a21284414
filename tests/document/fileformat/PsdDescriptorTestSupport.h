/*
 * Builds descriptor bytes by hand, or from a node tree through PsdFileStruct, and turns bytes back
 * into trees whose content can be compared as text. Bytes chains big-endian fields for input the
 * writer would not produce, while WriteDescriptorBytes and ParseDescriptorBytes form the round
 * trip. Dump prints a tree so that equal names, types, values and order give equal strings;
 * HasAttributes covers what the dump omits. EveryTypeTree supplies a broad sample for that trip.
 * Each call opens its own buffer and stream, so nothing carries over between calls.
 */
#pragma once

// Helpers of the descriptor tests and fuzz targets: byte builders, writing a
// tree into bytes, parsing bytes into a tree, and a canonical text dump of a
// tree (names and typed values, attributes left out) that the psd-tools
// oracle prints in the same form.

#include "document/fileformat/psd/PsdDescriptor.h"
#include "document/fileformat/psd/PsdFileStruct.h"
#include "document/fileformat/psd/PsdKeys.h"

#include <QBuffer>
#include <QString>

#include <cstring>
#include <functional>
#include <string>

namespace PsdDescriptorTest {

namespace FF = Ilvex::Document::FileFormat;

// Big-endian bytes built field by field.
struct Bytes {
    QByteArray b;
    Bytes& u32(std::uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            b.append(char((v >> s) & 0xFF));
        return *this;
    }
    Bytes& u16(std::uint16_t v)
    {
        b.append(char(v >> 8));
        b.append(char(v & 0xFF));
        return *this;
    }
    Bytes& u8(std::uint8_t v)
    {
        b.append(char(v));
        return *this;
    }
    Bytes& raw(const QByteArray& bytes)
    {
        b.append(bytes);
        return *this;
    }
    // Stops at the first zero byte of text; data with zeros inside needs the QByteArray overload.
    Bytes& raw(const char* text) { return raw(QByteArray(text)); }
    // A four-character code (type code or unit).
    Bytes& code(const char* text) { return raw(QByteArray(text, 4)); }
    // A key: length 0 and four bytes, or the length and the bytes.
    Bytes& key(const QByteArray& k)
    {
        // The length 0 marks a four-byte key: "Lefx" becomes 0 and its four bytes, while
        // "strokeStyleVersion" becomes 18 and its 18 bytes.
        if (k.size() == 4)
            return u32(0).raw(k);
        return u32(std::uint32_t(k.size())).raw(k);
    }
    Bytes& dbl(double v)
    {
        // The bit pattern is copied and sent high half first, whatever the byte order of the
        // machine: 1.0 gives 3FF00000 and then 00000000.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        u32(std::uint32_t(bits >> 32));
        return u32(std::uint32_t(bits));
    }
    // A descriptor header: a class name of one 0 unit, the class ID and the
    // item count.
    Bytes& descriptor(const QByteArray& classId, std::uint32_t items)
    {
        // Writes the count but no items, so the caller appends them, or gives a count that does
        // not match to test that case. With the class ID "null" the header is 4 + 2 + 8 + 4 = 18
        // bytes.
        return u32(1).u16(0).key(classId).u32(items);
    }
    Bytes& text(const QString& t)
    {
        // The count is in UTF-16 units, so a character outside the basic plane counts as two. No
        // closing 0 unit is added; a caller who wants one puts it into t.
        u32(std::uint32_t(t.size()));
        for (const QChar c : t)
            u16(c.unicode());
        return *this;
    }
};

// Runs write on a stream over an empty buffer and returns the bytes it left there. count receives
// the number write returned, which a test can hold against the size of the result.
inline QByteArray WriteWith(const std::function<std::int64_t(FF::PsdFileStruct&)>& write, std::int64_t* count = nullptr)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::ReadWrite);
    FF::PsdFileStruct stream(&buffer, 1);
    const std::int64_t n = write(stream);
    if (count)
        *count = n;
    buffer.close();
    return out;
}

inline QByteArray WriteDescriptorBytes(const FF::ContainerNodePtr& node)
{
    return WriteWith([&](FF::PsdFileStruct& s) { return s.WriteDescriptor(node); });
}

// Parses the descriptor at offset; position receives where the stream
// stood afterwards (also after a failure). Throws what the parser throws.
inline FF::ContainerNodePtr ParseDescriptorBytes(const QByteArray& bytes, std::int64_t end = -1,
                                                 std::int64_t* position = nullptr, std::int64_t offset = 0)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct stream(&buffer, 1);
    stream.Seek(offset);
    FF::ContainerNodePtr root = FF::MakeContainerNode();
    // Reports the position from a destructor so that it is set when ParseDescriptor throws as
    // well. It is declared after stream and therefore destroyed first, while the stream can still
    // be asked.
    struct Where {
        FF::PsdFileStruct& s;
        std::int64_t* p;
        ~Where()
        {
            if (p)
                *p = s.Pos();
        }
    } where{stream, position};
    stream.ParseDescriptor(root, end);
    return root;
}

// The text of a "tdta" item parsed under the key "EngineData"; the root
// container.
inline FF::ContainerNodePtr ParseEngineDataBytes(const QByteArray& text)
{
    Bytes b;
    // The item starts with its length as 32 bits, followed by the text itself.
    b.u32(std::uint32_t(text.size())).raw(text);
    QByteArray copy = b.b;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct stream(&buffer, 1);
    FF::ContainerNodePtr root = FF::MakeContainerNode();
    stream.ParseEngineData("EngineData", root);
    return root;
}

inline std::string Hex(const QByteArray& b)
{
    return b.toHex().toStdString();
}

// The prefix keeps types apart that would print alike: int 1 is "i:1", unsigned 1 is "n:1" and
// true is "t:1". Strings become the hex of their UTF-16 units, so "A" is "s:0041".
inline std::string Value(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::QString: {
        QByteArray units;
        for (const QChar c : v.toString()) {
            units.append(char(c.unicode() >> 8));
            units.append(char(c.unicode() & 0xFF));
        }
        return "s:" + Hex(units);
    }
    case QMetaType::Double: {
        // Doubles are dumped as their 64 bits, so a difference in the last bit shows and no
        // rounding rule has to match the oracle's: 1.0 is "d:3ff0000000000000".
        const double d = v.toDouble();
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, 8);
        QByteArray be;
        for (int s = 56; s >= 0; s -= 8)
            be.append(char((bits >> s) & 0xFF));
        return "d:" + Hex(be);
    }
    case QMetaType::Float:
        // Widened first, so a float 0.5 dumps like the double 0.5, while a float 0.1 keeps its
        // rounding and differs from the double 0.1.
        return Value(QVariant(double(v.toFloat())));
    case QMetaType::UInt:
        return "n:" + std::to_string(v.toUInt());
    case QMetaType::Int:
        return "i:" + std::to_string(v.toInt());
    case QMetaType::Bool:
        return std::string("t:") + (v.toBool() ? "1" : "0");
    case QMetaType::QByteArray:
        return "y:" + Hex(v.toByteArray());
    default:
        return "?:" + v.toString().toStdString();
    }
}

inline void DumpInto(const FF::ContainerNodePtr& node, int depth, std::string& out)
{
    // Names are printed in hex, so spaces or control bytes in them cannot upset the line format.
    // Each level indents by two more spaces.
    out += std::string(size_t(depth) * 2, ' ') + "C " + Hex(node->name) + "\n";
    for (const FF::DataNodePtr& d : node->data) {
        out += std::string(size_t(depth + 1) * 2, ' ') + "D " + Hex(d->name) + " ";
        for (size_t i = 0; i < d->values.size(); ++i)
            out += (i ? " " : "") + Value(d->values[i]);
        out += "\n";
    }
    // Child containers follow the data nodes, so the dump shows the order within each of the two
    // lists but not how items of both kinds were interleaved.
    for (const FF::ContainerNodePtr& c : node->containers)
        DumpInto(c, depth + 1, out);
}

// The dump of a node and everything below it; attributes are left out.
inline std::string Dump(const FF::ContainerNodePtr& node)
{
    std::string out;
    DumpInto(node, 0, out);
    return out;
}

// True when some node below carries an attribute.
inline bool HasAttributes(const FF::ContainerNodePtr& node)
{
    // The node passed in counts too, not just those below it. The search stops at the first
    // attribute found.
    if (!node->attributes.isEmpty())
        return true;
    for (const auto& d : node->data)
        if (!d->attributes.isEmpty())
            return true;
    for (const auto& c : node->containers)
        if (HasAttributes(c))
            return true;
    return false;
}

// A writer tree with every item type, the shape the parser builds back.
inline FF::ContainerNodePtr EveryTypeTree()
{
    FF::ContainerNodePtr node = FF::MakePsdContainerItem("Lefx", FF::PsdCode("Objc"));
    FF::PutChildData(node, FF::MakePsdDataItem("Nm  ", FF::PsdCode("TEXT"), QString::fromUtf16(u"Ebene \u00e9\u4e29")));
    FF::PutChildData(node, FF::MakePsdDataItem("enab", FF::PsdCode("bool"), true));
    FF::PutChildData(node, FF::MakePsdDataItem("Scl ", FF::PsdCode("doub"), 0.1));
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so reading it as signed
    // would show up in the dump.
    FF::PutChildData(node, FF::MakePsdDataItem("strokeStyleVersion", FF::PsdCode("long"), QVariant::fromValue<uint>(4000000000u)));
    FF::PutChildContainer(node, FF::MakePsdUnitFloat("Opct", "#Prc", 75.5));
    FF::PutChildContainer(node, FF::MakePsdEnum("Md  ", "BlnM", "linearBurn"));
    FF::ContainerNodePtr cls = FF::MakePsdContainerItem("RGBC", FF::PsdCode("Objc"));
    FF::PutChildData(cls, FF::MakePsdDataItem("Rd  ", FF::PsdCode("doub"), 255.0));
    FF::PutChildContainer(node, FF::MakePsdObject("Clr ", cls));
    // The items of a list are named by their index as text, "0", "1", "2". The third is itself a
    // list, so its names start again at "0".
    FF::ContainerNodePtr list = FF::MakePsdContainerItem("Lst ", FF::PsdCode("VlLs"));
    FF::PutChildContainer(list, FF::MakePsdUnitFloat("0", "#Nne", 4.0));
    FF::PutChildContainer(list, FF::MakePsdEnum("1", "Type", "Lnr "));
    FF::ContainerNodePtr inner = FF::MakePsdContainerItem("2", FF::PsdCode("VlLs"));
    FF::PutChildContainer(inner, FF::MakePsdUnitFloat("0", "#Pxl", -3.0));
    FF::PutChildContainer(list, inner);
    FF::PutChildContainer(node, list);
    FF::ContainerNodePtr engine = FF::MakePsdContainerItem("EngineData", FF::PsdCode("tdta"));
    // Brackets and a backslash appear here as characters and also inside UTF-16 units: U+2934 and
    // U+4E29 contain the byte 29, the code of ")", and U+5C71 starts with 5C, the backslash.
    // Handling that looks at single bytes has to cope with both.
    FF::PutChildData(engine, FF::MakeDataNode("Text", QString::fromUtf16(u"a)\u2934\u5c71\u4e29(\\)")));
    FF::PutChildData(engine, FF::MakeDataNode("Size", 12.25));
    FF::PutChildData(engine, FF::MakeDataNode("Count", -4));
    FF::PutChildData(engine, FF::MakeDataNode("On", false));
    // One node with three values of different types, which the dump puts on a single D line. Its
    // Type attribute does not appear there, but HasAttributes finds it.
    FF::DataNodePtr values = FF::MakeDataNode("Values", 0.5);
    FF::AddDataNodeValue(values, 2);
    FF::AddDataNodeValue(values, QString("x"));
    FF::SetDataNodeAttribute(values, "Type", QString("Array"));
    FF::PutChildData(engine, values);
    FF::ContainerNodePtr runs = FF::MakeNamedContainerNode("RunArray");
    FF::SetContainerNodeAttribute(runs, "Type", QString("Array"));
    // Gives the containers "[0]" and "[1]" with the lengths 1 and 2, so swapped runs would change
    // the dump.
    for (int i = 0; i < 2; ++i) {
        FF::ContainerNodePtr run = FF::MakeNamedContainerNode("[" + QByteArray::number(i) + "]");
        FF::PutChildData(run, FF::MakeDataNode("Length", i + 1));
        FF::PutChildContainer(runs, run);
    }
    FF::PutChildContainer(engine, runs);
    FF::ContainerNodePtr editor = FF::MakeNamedContainerNode("Editor");
    FF::PutChildData(editor, FF::MakeDataNode("Text", QString("(\\)")));
    FF::PutChildContainer(engine, editor);
    FF::PutChildContainer(node, engine);
    return node;
}

} // namespace PsdDescriptorTest
