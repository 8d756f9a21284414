// Fuzz target, structure-aware: the input drives the building of a typed
// descriptor tree (every item type, keys of four and more bytes, nested
// objects and lists, engine data with strings, numbers, arrays and
// dictionaries); the tree is written, parsed back, and the parsed tree must
// hold the same names and values in the same order, the parse ending where
// the writing ended.

#include "../../tests/document/fileformat/PsdDescriptorTestSupport.h"
#include "../FuzzBytes.h"

#include "document/fileformat/framework/FileFormatError.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace PsdDescriptorTest;
using FF::PsdCode;

namespace {

// Both texts are printed in full with a line of dashes between them, so a mismatch can be read
// from the log. The abort is what makes the fuzzer record the input; a plain return would count as
// success.
[[noreturn]] void Fail(const char* what, const std::string& a = {}, const std::string& b = {})
{
    std::fprintf(stderr, "%s\n%s\n----\n%s\n", what, a.c_str(), b.c_str());
    std::abort();
}

// Turns the fuzz bytes into a descriptor tree. Every choice and every value is drawn from the one
// reader in_, so the order of the reads is part of the input format: moving a read changes the
// tree that a saved input gives.
class Builder {
public:
    Builder(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

    std::uint8_t Byte() { return in_.get<std::uint8_t>(); }

    // Four bytes as they stand, or 5 to 12 bytes without 0 (the parser
    // drops 0 bytes of long keys).
    QByteArray Key()
    {
        const std::uint8_t choice = Byte();
        // Half of the choices give a four-byte key. For the rest the length comes from the same
        // byte: 200 gives 5 + 0 = 5 bytes, 135 gives 5 + 7 = 12.
        if (choice < 128)
            return Raw(4);
        QByteArray k = Raw(5 + choice % 8);
        for (char& c : k)
            if (c == 0)
                c = 'x';
        return k;
    }

    QByteArray Raw(int n)
    {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char(Byte()));
        return b;
    }

    QString Text(bool engine)
    {
        const int n = Byte() % 12;
        QString s;
        for (int i = 0; i < n; ++i) {
            std::uint16_t u = std::uint16_t(Byte() << 8 | Byte());
            if (u == 0)
                u = engine ? 0x29 : 0x5C; // 0 units are dropped or end a string
            s.append(QChar(u));
        }
        return s;
    }

    // Recurses through Container(), which calls back with depth + 1 for objects. The key read
    // first becomes the node's name. The loop also ends once the input is used up, so a short
    // input gives a small tree.
    FF::ContainerNodePtr Descriptor(int depth)
    {
        FF::ContainerNodePtr node = FF::MakePsdContainerItem(Key(), PsdCode("Objc"));
        // Up to 6 items per node down to depth 4, and at most 2 below that, to keep the tree from
        // growing too wide as it deepens.
        const int items = Byte() % (depth > 4 ? 3 : 7);
        for (int i = 0; i < items && in_.left() > 0; ++i) {
            const QByteArray key = Key();
            const std::uint8_t type = Byte() % 9;
            // Types 0 to 3 are plain values and go into the node's data; 4 to 8 are containers and
            // go into its container list.
            if (type < 4) {
                FF::PutChildData(node, Data(key, type));
            } else {
                FF::PutChildContainer(node, Container(key, type, depth));
            }
        }
        return node;
    }

    FF::DataNodePtr Data(const QByteArray& key, int type)
    {
        switch (type) {
        case 0:
            return FF::MakePsdDataItem(key, PsdCode("TEXT"), Text(false));
        case 1:
            return FF::MakePsdDataItem(key, PsdCode("bool"), (Byte() & 1) != 0);
        case 2: {
            // All 64-bit patterns are possible, so NaN, the infinities and negative zero are
            // written and read as well.
            const std::uint64_t bits = in_.get<std::uint64_t>();
            double d = 0;
            std::memcpy(&d, &bits, 8);
            return FF::MakePsdDataItem(key, PsdCode("doub"), d);
        }
        default:
            // Held as unsigned: the bits FFFFFFFF are the value 4294967295 here, not -1.
            return FF::MakePsdDataItem(key, PsdCode("long"), QVariant::fromValue<uint>(in_.get<std::uint32_t>()));
        }
    }

    // type 4 Objc, 5 VlLs, 6 UntF, 7 enum, 8 tdta.
    FF::ContainerNodePtr Container(const QByteArray& key, int type, int depth)
    {
        // Ends the recursion: an object or list asked for at depth 9 or more becomes a unit float.
        // The cap must stay within the nesting that the parser accepts, because a parse error on
        // the written bytes counts as a failure.
        if (depth > 8 && (type == 4 || type == 5))
            type = 6;
        switch (type) {
        case 4:
            return FF::MakePsdObject(key, Descriptor(depth + 1));
        case 5: {
            FF::ContainerNodePtr list = FF::MakePsdContainerItem(key, PsdCode("VlLs"));
            const int n = Byte() % 5;
            // List elements are named by their index, "0", "1" and so on, and appended directly in
            // that order. They are drawn from the container types 4 to 8 only.
            for (int i = 0; i < n; ++i)
                list->containers.push_back(Container(QByteArray::number(i), 4 + Byte() % 5, depth + 1));
            return list;
        }
        case 6: {
            const QByteArray unit = Raw(4);
            const std::uint64_t bits = in_.get<std::uint64_t>();
            double d = 0;
            std::memcpy(&d, &bits, 8);
            return FF::MakePsdUnitFloat(key, unit, d);
        }
        case 7: {
            // Read into a local first. As two arguments of one call, the two Key() reads could run
            // in either order, and the same input could then build different trees.
            const QByteArray enumType = Key();
            return FF::MakePsdEnum(key, enumType, Key());
        }
        default: {
            FF::ContainerNodePtr item = FF::MakePsdContainerItem(key, PsdCode("tdta"));
            // Engine data counts its own depth from 0, so it can still nest fully inside an item
            // at the deepest object level.
            EngineDictionary(item, 0);
            return item;
        }
        }
    }

    QByteArray EngineName()
    {
        static const char chars[] = "abcXYZ019_.-!#$&+=@";
        const int n = 1 + Byte() % 6;
        QByteArray name;
        // The - 1 leaves out the string's closing 0, which would otherwise be picked as a name
        // character. The set has no blanks, slashes, brackets or parentheses.
        for (int i = 0; i < n; ++i)
            name.append(chars[Byte() % (sizeof chars - 1)]);
        return name;
    }

    QVariant EngineScalar()
    {
        switch (Byte() % 4) {
        case 0:
            // The remainder keeps the sign, so the range is -999999 to 999999; -1234567 gives
            // -234567.
            return int(in_.get<std::int32_t>() % 1000000);
        case 1:
            // Multiples of 1/4 print exactly with four decimals; a whole
            // number prints with ".0" and still reads as a real.
            return double(in_.get<std::int32_t>() % 4000000) / 4.0;
        case 2:
            return (Byte() & 1) != 0;
        default:
            return Text(true);
        }
    }

    void EngineDictionary(const FF::ContainerNodePtr& dict, int depth)
    {
        const int n = Byte() % 6;
        for (int i = 0; i < n && in_.left() > 0; ++i) {
            const QByteArray name = EngineName();
            const std::uint8_t kind = Byte() % 4;
            // Below depth 6 only scalars are made, which ends the recursion of the dictionaries
            // and of the arrays of dictionaries.
            if (kind == 0 || depth > 6) {
                FF::PutChildData(dict, FF::MakeDataNode(name, EngineScalar()));
            } else if (kind == 1) {
                // An array of 1 to 4 scalars, whose types may differ. With m == 0 the node holds
                // one value, just like a plain scalar, and only the Type attribute tells the two
                // apart.
                FF::DataNodePtr values = FF::MakeDataNode(name, EngineScalar());
                const int m = Byte() % 4;
                for (int j = 0; j < m; ++j)
                    FF::AddDataNodeValue(values, EngineScalar());
                FF::SetDataNodeAttribute(values, "Type", QString("Array"));
                FF::PutChildData(dict, values);
            } else if (kind == 2) {
                FF::ContainerNodePtr child = FF::MakeNamedContainerNode(name);
                EngineDictionary(child, depth + 1);
                FF::PutChildContainer(dict, child);
            } else {
                FF::ContainerNodePtr array = FF::MakeNamedContainerNode(name);
                FF::SetContainerNodeAttribute(array, "Type", QString("Array"));
                // An array of 1 to 3 dictionaries, never empty. The elements carry their index as
                // name, "[0]", "[1]", and are appended in that order.
                const int m = 1 + Byte() % 3;
                for (int j = 0; j < m; ++j) {
                    FF::ContainerNodePtr element = FF::MakeNamedContainerNode("[" + QByteArray::number(j) + "]");
                    EngineDictionary(element, depth + 1);
                    array->containers.push_back(element);
                }
                FF::PutChildContainer(dict, array);
            }
        }
    }

private:
    FuzzSupport::ByteReader in_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Builder builder(data, size);
    const FF::ContainerNodePtr tree = builder.Descriptor(0);
    std::int64_t written = 0;
    const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteDescriptor(tree); }, &written);
    // The count that the writer reports is checked against the bytes it really produced.
    if (written != bytes.size())
        Fail("byte count differs from the bytes written");
    std::int64_t position = 0;
    FF::ContainerNodePtr root;
    try {
        root = ParseDescriptorBytes(bytes, bytes.size(), &position);
    } catch (const FF::FileFormatError& e) {
        Fail("our own bytes failed to parse", e.Message().toStdString());
    }
    if (position != bytes.size())
        Fail("the parse ended elsewhere");
    // The parser hangs the descriptor below the root it is given, so the built tree gets the same
    // kind of unnamed parent before the two are compared.
    FF::ContainerNodePtr expected = FF::MakeContainerNode();
    FF::PutChildContainer(expected, tree);
    const std::string a = Dump(root), b = Dump(expected);
    if (a != b)
        Fail("the parsed tree differs", a, b);
    // The builder marks its arrays with Type attributes, but a parsed tree must have none, so this
    // is checked apart from the names and values.
    if (HasAttributes(root))
        Fail("a parsed tree carries attributes");
    return 0;
}
