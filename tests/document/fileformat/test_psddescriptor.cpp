// Descriptor writer and parser: the binary layout of the nine item types,
// keys, engine-data text with its escaping, the tree the parser builds, the
// bounds it keeps on hostile input, and round trips through both.

#include "PsdDescriptorTestSupport.h"

#include "document/fileformat/framework/FileFormatError.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <limits>

using namespace PsdDescriptorTest;
using FF::PsdCode;

namespace {

// The spaces in the argument only group the digits for the reader and are removed before decoding.
// The result carries its own length, so zero bytes inside it survive later concatenation.
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

FF::DataNodePtr DataItem(const char* name, std::uint32_t code, const QVariant& v)
{
    return FF::MakePsdDataItem(name, code, v);
}

// The message of the FileFormatError that fn throws, empty when none.
template <class Fn>
QString ErrorOf(Fn fn)
{
    // Any exception other than FileFormatError passes through and fails the calling test. An error
    // with an empty message would look the same as success, so a test that expects failure
    // compares against the exact text.
    try {
        fn();
    } catch (const FF::FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

// ---------------------------------------------------------------- writer

TEST(PsdDescriptorWriter, TextItemDescriptorBytes)
{
    // The expected bytes are a class name count of 1 with a single zero unit, a zero key length
    // with the class "null", the item count 1, and then the item. The item is a zero key length,
    // "Nm  ", its type code, the unit count 2 and two big-endian UTF-16 units with no terminator.
    // In total 10 + 4 + 8 + 8 + 8 = 38 bytes.
    FF::ContainerNodePtr node = FF::MakePsdContainerItem("null", PsdCode("Objc"));
    FF::PutChildData(node, DataItem("Nm  ", PsdCode("TEXT"), QString("Hi")));
    std::int64_t n = 0;
    const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteDescriptor(node); }, &n);
    const QByteArray expected = H("00000001 0000 00000000") + "null" + H("00000001 00000000") + "Nm  TEXT" +
                                H("00000002 00480069");
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    EXPECT_EQ(n, bytes.size());
}

TEST(PsdDescriptorWriter, Keys)
{
    // A key of up to four characters is stored with length 0 and padded to four bytes with spaces,
    // so "Rd" becomes "Rd  " and an empty key becomes four spaces. From five characters on, the
    // true length comes first and nothing is padded: "strokeStyleVersion" has 18 characters, hence
    // 0x12.
    struct Case {
        QByteArray key;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"strokeStyleVersion", H("00000012") + "strokeStyleVersion"},
        {"Rd", H("00000000") + "Rd  "},
        {"", H("00000000") + "    "},
        {"Clr ", H("00000000") + "Clr "},
        {"abc", H("00000000") + "abc "},
        {"abcde", H("00000005") + "abcde"},
    };
    for (const Case& c : cases) {
        std::int64_t n = 0;
        // n has to match the bytes produced, because a writer that reports a wrong size would
        // spoil any enclosing length computed from it.
        const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteDescriptorKey(c.key); }, &n);
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex()) << c.key.constData();
        EXPECT_EQ(n, bytes.size());
    }
}

// One item of every type under the key "k   ": its type code and data.
TEST(PsdDescriptorWriter, ItemBytesOfEveryType)
{
    // This object serves as the child of the "Objc" case below. Its name "RGBC" is written as the
    // class key, while the item's own key "k" does not appear in the expected bytes.
    FF::ContainerNodePtr object = FF::MakePsdContainerItem("RGBC", PsdCode("Objc"));
    FF::PutChildData(object, DataItem("Rd  ", PsdCode("doub"), 1.5));
    FF::ContainerNodePtr list = FF::MakePsdContainerItem("k", PsdCode("VlLs"));
    // List elements are written as type code and data without a key, so the names "0" and "1" do
    // not show up in the output. The count covers the container children alone: two of them here,
    // although the list holds three children.
    FF::PutChildContainer(list, FF::MakePsdUnitFloat("0", "#Pxl", 2.0));
    FF::PutChildData(list, DataItem("x", PsdCode("long"), 7u)); // not written
    FF::PutChildContainer(list, FF::MakePsdEnum("1", "BlnM", "Nrml"));
    FF::ContainerNodePtr engine = FF::MakePsdContainerItem("k", PsdCode("tdta"));
    FF::PutChildData(engine, FF::MakeDataNode("A", 1));

    // A case sets either container or data and leaves the other null; the loop picks the writer
    // method by testing container. The captured list and engine nodes are locals of this test and
    // outlive the loop that calls the functions.
    struct Case {
        const char* what;
        std::function<FF::ContainerNodePtr()> container;
        FF::DataNodePtr data;
        QByteArray bytes;
    };
    // Some rows fix less obvious results. A bool keeps its number, so 5 is stored as 05 and not as
    // 01. A data item without a type code becomes four zero bytes and its value is not written. An
    // enum or object without its child still gets blank four-space keys, so the layout stays
    // complete. The "tdta" length 0x0e counts the 14 bytes of text after it.
    const Case cases[] = {
        {"TEXT", nullptr, DataItem("k", PsdCode("TEXT"), QString("a\u00e9")), "TEXT" + H("00000002 006100e9")},
        {"TEXT empty", nullptr, DataItem("k", PsdCode("TEXT"), QString()), "TEXT" + H("00000000")},
        {"bool 5", nullptr, DataItem("k", PsdCode("bool"), 5), "bool" + H("05")},
        {"bool false", nullptr, DataItem("k", PsdCode("bool"), false), "bool" + H("00")},
        {"long -1", nullptr, DataItem("k", PsdCode("long"), -1), "long" + H("ffffffff")},
        {"long", nullptr, DataItem("k", PsdCode("long"), 0x01020304u), "long" + H("01020304")},
        {"doub", nullptr, DataItem("k", PsdCode("doub"), -2.5), "doub" + H("c004000000000000")},
        {"no type", nullptr, FF::MakeDataNode("k", 3), H("00000000")},
        {"UntF", [] { return FF::MakePsdUnitFloat("k", "#Prc", 50.0); }, nullptr,
         "UntF#Prc" + H("4049000000000000")},
        {"enum", [] { return FF::MakePsdEnum("k", "BlnM", "strokeStyleButtCap"); }, nullptr,
         "enum" + H("00000000") + "BlnM" + H("00000012") + "strokeStyleButtCap"},
        {"enum without child", [] { return FF::MakePsdContainerItem("k", PsdCode("enum")); }, nullptr,
         "enum" + H("00000000") + "    " + H("00000000") + "    "},
        {"Objc", [&] { return FF::MakePsdObject("k", object); }, nullptr,
         "Objc" + H("00000001 0000 00000000") + "RGBC" + H("00000001 00000000") + "Rd  doub" +
             H("3ff8000000000000")},
        {"Objc without child", [] { return FF::MakePsdContainerItem("k", PsdCode("Objc")); }, nullptr,
         "Objc" + H("00000001 0000 00000000") + "    " + H("00000000")},
        {"VlLs", [&] { return list; }, nullptr,
         "VlLs" + H("00000002") + "UntF#Pxl" + H("4000000000000000") + "enum" + H("00000000") + "BlnM" +
             H("00000000") + "Nrml"},
        {"tdta", [&] { return engine; }, nullptr, "tdta" + H("0000000e") + "\n\n<<\n\t/A 1\n>>\n"},
    };
    for (const Case& c : cases) {
        std::int64_t n = 0;
        const QByteArray bytes = WriteWith(
            [&](FF::PsdFileStruct& s) {
                // Both methods start at the type code and leave out the key, which is why no
                // expected value contains "k   ".
                return c.container ? s.WriteDescriptorContainerItem(c.container()) : s.WriteDescriptorDataItem(c.data);
            },
            &n);
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex()) << c.what;
        EXPECT_EQ(n, bytes.size()) << c.what;
    }
}

TEST(PsdDescriptorWriter, DataItemsBeforeContainers)
{
    // The containers are put in first on purpose: the output must still list the data items first,
    // each group in its own insertion order. The expected sequence is therefore c, d, a, b.
    FF::ContainerNodePtr node = FF::MakePsdContainerItem("cls", PsdCode("Objc"));
    FF::PutChildContainer(node, FF::MakePsdUnitFloat("a", "#Pnt", 1.0));
    FF::PutChildContainer(node, FF::MakePsdEnum("b", "t", "e"));
    FF::PutChildData(node, DataItem("c", PsdCode("bool"), true));
    FF::PutChildData(node, DataItem("d", PsdCode("long"), 2u));
    const QByteArray bytes = WriteDescriptorBytes(node);
    // Each search joins the padded key to its type code, so a stray letter elsewhere in the bytes
    // cannot match.
    const int c = bytes.indexOf("c   bool"), d = bytes.indexOf("d   long"), a = bytes.indexOf("a   UntF"),
              b = bytes.indexOf("b   enum");
    // indexOf gives -1 for a missing item. With c known to be at least 0, the strictly rising
    // chain below also proves that d, a and b were found.
    ASSERT_GE(c, 0);
    EXPECT_LT(c, d);
    EXPECT_LT(d, a);
    EXPECT_LT(a, b);
    // Offset 14 skips the 4-byte name count, its 2-byte zero unit, the 4-byte zero key length and
    // the class padded to "cls ". The value 4 counts data items and containers together.
    EXPECT_EQ(bytes.mid(14, 4).toHex(), "00000004"); // the item count
}

TEST(PsdDescriptorWriter, EngineDataLayout)
{
    // Engine data follows the same order as descriptors: "Text" comes out before "Editor" although
    // the container was added first.
    FF::ContainerNodePtr item = FF::MakePsdContainerItem("EngineData", PsdCode("tdta"));
    FF::PutChildContainer(item, FF::MakeNamedContainerNode("Editor"));
    FF::PutChildData(item, FF::MakeDataNode("Text", QString("a(b")));
    std::int64_t n = 0;
    const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteEngineData(item); }, &n);
    // The string is an opening parenthesis, the byte order mark feff, big-endian UTF-16 and a
    // closing parenthesis. The backslash goes directly before the byte 28, inside the unit, so
    // U+0028 is stored as the three bytes 00 5c 28.
    const QByteArray text = QByteArray("\n\n<<\n\t/Text ") + H("28 feff 0061 005c28 0062 29") +
                            "\n\t/Editor\n\t<<\n\t>>\n>>\n";
    EXPECT_EQ(bytes.mid(4).toHex(), text.toHex());
    // The length prefix counts the text alone and not its own four bytes. Here the text has 12 +
    // 11 + 21 = 44 bytes, while n covers all 48.
    EXPECT_EQ(bytes.left(4).toHex(), Bytes().u32(std::uint32_t(text.size())).b.toHex());
    EXPECT_EQ(n, bytes.size());
}

TEST(PsdDescriptorWriter, EngineDataArrays)
{
    FF::ContainerNodePtr item = FF::MakePsdContainerItem("E", PsdCode("tdta"));
    FF::DataNodePtr values = FF::MakeDataNode("Values", 1);
    FF::AddDataNodeValue(values, 2);
    FF::AddDataNodeValue(values, 3);
    // The "Type" attribute with the value "Array" is what selects brackets, both for this node
    // with several values and for the container "Runs" below.
    FF::SetDataNodeAttribute(values, "Type", QString("Array"));
    FF::PutChildData(item, values);
    FF::ContainerNodePtr runs = FF::MakeNamedContainerNode("Runs");
    FF::SetContainerNodeAttribute(runs, "Type", QString("Array"));
    // The element name "[0]" is not written; an element is just its dictionary between the
    // brackets.
    FF::ContainerNodePtr first = FF::MakeNamedContainerNode("[0]");
    FF::PutChildData(first, FF::MakeDataNode("B", true));
    FF::PutChildContainer(runs, first);
    // In an array container the data children are skipped, so "ignored" must be absent from the
    // expected text.
    FF::PutChildData(runs, FF::MakeDataNode("ignored", 9));
    FF::PutChildContainer(item, runs);
    const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteEngineData(item); });
    EXPECT_EQ(bytes.mid(4), QByteArray("\n\n<<\n\t/Values [ 1 2 3 ]\n\t/Runs [\n\t<<\n\t\t/B true\n\t>>\n\t]\n>>\n"));
}

TEST(PsdDescriptorWriter, EngineDataValues)
{
    struct Case {
        QVariant value;
        QByteArray text;
    };
    // Real numbers are rounded to at most four decimals, and trailing zeros are cut down to at
    // least one digit, so 3.14159 gives 3.1416 and 0.00001 gives 0.0. A positive fraction loses
    // its leading zero (.25), but a negative one keeps it (-0.5). A byte array is written bare,
    // while a QString gets parentheses and the byte order mark even when empty. Escaping works on
    // single bytes: U+2934 is 29 34 and needs a backslash because of its high byte, U+4E29 because
    // of its low byte.
    const Case cases[] = {
        {100.0, "100.0"}, {0.25, ".25"}, {3.14159, "3.1416"}, {-2.0, "-2.0"}, {1.0, "1.0"},
        {0.5, ".5"}, {12.25, "12.25"}, {-0.5, "-0.5"}, {0.00001, "0.0"}, {QVariant(float(0.75f)), ".75"},
        {true, "true"}, {false, "false"}, {-17, "-17"}, {4000000000u, "4000000000"},
        {QVariant(qlonglong(5)), "5"}, {QByteArray("12"), "12"}, {QString(), H("28 feff 29")},
        {QString("x)\\"), H("28 feff 0078 005c29 005c5c 29")},
        {QString::fromUtf16(u"\u2934\u5c71\u4e29"), H("28 feff 5c2934 5c5c71 4e5c29 29")},
    };
    for (const Case& c : cases) {
        FF::ContainerNodePtr item = FF::MakePsdContainerItem("E", PsdCode("tdta"));
        FF::PutChildData(item, FF::MakeDataNode("V", c.value));
        const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteEngineData(item); });
        // Comparing hex keeps the zero bytes of UTF-16 text visible in a failure message.
        EXPECT_EQ(bytes.mid(4).toHex(), (QByteArray("\n\n<<\n\t/V ") + c.text + "\n>>\n").toHex())
            << c.value.toString().toStdString();
    }
}

TEST(PsdDescriptorWriter, DeepEngineDataIndentation)
{
    // Deeper than the 20 tabs the writer starts with.
    FF::ContainerNodePtr item = FF::MakePsdContainerItem("E", PsdCode("tdta"));
    // Each round hangs a new "D" under the last one, so the 30th sits at 30 tabs and the value
    // inside it at 31.
    FF::ContainerNodePtr at = item;
    for (int i = 0; i < 30; ++i) {
        FF::ContainerNodePtr child = FF::MakeNamedContainerNode("D");
        FF::PutChildContainer(at, child);
        at = child;
    }
    FF::PutChildData(at, FF::MakeDataNode("X", 1));
    const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteEngineData(item); });
    // The newline in front of the tabs makes the match exact: a line with 32 tabs would not
    // contain it.
    EXPECT_TRUE(bytes.contains("\n" + QByteArray(31, '\t') + "/X 1\n"));
    const FF::ContainerNodePtr parsed = ParseEngineDataBytes(bytes.mid(4));
    // The parser names the outermost dictionary "EngineData" and hangs it under an unnamed root.
    // The expected tree reuses item in that position and renames it, which is fine at this point
    // because its bytes are already written.
    EXPECT_EQ(Dump(parsed), Dump([&] {
                  FF::ContainerNodePtr r = FF::MakeContainerNode();
                  FF::PutChildContainer(r, item);
                  item->name = "EngineData";
                  return r;
              }()));
}

// ---------------------------------------------------------------- parser

TEST(PsdDescriptorParser, NestedColourObject)
{
    // The first descriptor announces one item, "Clr ", and that item's object announces three, so
    // the counts must agree with the keys chained after them.
    Bytes b;
    b.descriptor("null", 1).key("Clr ").code("Objc").descriptor("RGBC", 3);
    b.key("Rd  ").code("doub").dbl(255).key("Grn ").code("doub").dbl(0.5).key("Bl  ").code("doub").dbl(-1);
    std::int64_t pos = 0;
    // The end -1 sets no block bound. pos receives the place where parsing stopped, which must be
    // just past the last double.
    const FF::ContainerNodePtr root = ParseDescriptorBytes(b.b, -1, &pos);
    EXPECT_EQ(pos, b.b.size());
    // A nested object takes two levels in the tree: a container named after the key, and inside it
    // one named after the class. The values hang under the class container.
    const FF::ContainerNodePtr rgb = FF::GetContainerByPath(root, "/null/Clr /RGBC");
    ASSERT_EQ(rgb->data.size(), 3u);
    EXPECT_EQ(rgb->data[0]->name, "Rd  ");
    EXPECT_EQ(FF::GetDataNodeDouble(FF::GetChildData(rgb, "Grn "), 0), 0.5);
    EXPECT_EQ(FF::GetDataNodeValue(rgb->data[2], 0).userType(), int(QMetaType::Double));
    // The parsed tree carries no attributes, so the type codes of the file cannot be read back
    // from it.
    EXPECT_FALSE(HasAttributes(root));
}

TEST(PsdDescriptorParser, ScalarItems)
{
    struct Case {
        const char* what;
        QByteArray item; // type code and data after the key
        QVariant value;
    };
    // Zero units are dropped wherever they stand in a text, so three stored units give the two
    // letters of "Hi". A long reads as unsigned: ffffffff is 4294967295, although the writer
    // stores -1 with the same bytes. A bool is true for a nonzero byte such as 2.
    const Case cases[] = {
        {"TEXT with 0 units", "TEXT" + H("00000003 0048 0069 0000"), QString("Hi")},
        {"TEXT 0 inside", "TEXT" + H("00000003 0048 0000 0069"), QString("Hi")},
        {"TEXT empty", "TEXT" + H("00000000"), QString()},
        {"long unsigned", "long" + H("ffffffff"), QVariant::fromValue<uint>(4294967295u)},
        {"bool 2", "bool" + H("02"), true},
        {"bool 0", "bool" + H("00"), false},
        {"doub", "doub" + H("c004000000000000"), -2.5},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = Bytes().descriptor("cls ", 1).key("k").b + c.item;
        std::int64_t pos = 0;
        const FF::ContainerNodePtr root = ParseDescriptorBytes(bytes, -1, &pos);
        const FF::DataNodePtr node = FF::GetChildData(FF::GetChildContainer(root, "cls "), "k");
        ASSERT_EQ(node->values.size(), 1u) << c.what;
        // The type is checked separately because QVariant's equality converts between numeric
        // types, so a signed 2 and an unsigned 2 would compare equal.
        EXPECT_EQ(node->values[0].userType(), c.value.userType()) << c.what;
        EXPECT_EQ(node->values[0], c.value) << c.what;
        EXPECT_EQ(pos, bytes.size()) << c.what;
    }
}

TEST(PsdDescriptorParser, KeysDropZeroBytes)
{
    struct Case {
        QByteArray stored;
        QByteArray key;
    };
    // Only keys with a stored length lose their zero bytes: six bytes shrink to "abcd", and a
    // single zero byte leaves an empty name. The explicit sizes passed to QByteArray are needed,
    // since a plain literal would end at its first zero.
    const Case cases[] = {
        {H("00000006") + QByteArray("ab\0cd\0", 6), "abcd"},
        {H("00000000") + QByteArray("a\0\0 ", 4), QByteArray("a\0\0 ", 4)}, // four-byte codes stay as they are
        {H("00000012") + "strokeStyleVersion", "strokeStyleVersion"},
        {H("00000001") + QByteArray("\0", 1), ""},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = Bytes().descriptor("cls ", 1).b + c.stored + "bool" + H("01");
        const FF::ContainerNodePtr cls = FF::GetChildContainer(ParseDescriptorBytes(bytes), "cls ");
        ASSERT_EQ(cls->data.size(), 1u);
        EXPECT_EQ(cls->data[0]->name.toHex(), c.key.toHex());
    }
}

TEST(PsdDescriptorParser, ListsUnitsEnumsAndDuplicates)
{
    Bytes b;
    // The count 4 is the number of stored items and includes "dup " twice, though the tree ends up
    // with one node for both.
    b.descriptor("cls ", 4);
    b.key("list").code("VlLs").u32(4);
    b.code("UntF").code("#Pnt").dbl(1).code("UntF").code("#Prc").dbl(2).code("UntF").code("#Ang").dbl(3);
    b.code("long").u32(9);
    b.key("mode").code("enum").key("BlnM").key("Mltp");
    b.key("dup ").code("long").u32(1);
    b.key("dup ").code("long").u32(2);
    const FF::ContainerNodePtr cls = FF::GetChildContainer(ParseDescriptorBytes(b.b), "cls ");
    const FF::ContainerNodePtr list = FF::GetChildContainer(cls, "list");
    ASSERT_EQ(list->containers.size(), 3u);
    // Elements are named by their position in the whole list, shared by containers and data. The
    // three unit values take "0" to "2", and the long gets "3" although it is the first data
    // child.
    EXPECT_EQ(list->containers[2]->name, "2");
    // A unit value becomes a container whose one number is named after the unit code. An enum is
    // built the same way, with the enum type as the name and the chosen value as bytes.
    EXPECT_EQ(FF::GetDataNodeDouble(FF::GetChildData(list->containers[1], "#Prc"), 0), 2.0);
    ASSERT_EQ(list->data.size(), 1u);
    EXPECT_EQ(list->data[0]->name, "3");
    EXPECT_EQ(FF::GetDataNodeBytes(FF::GetChildData(FF::GetChildContainer(cls, "mode"), "BlnM"), 0), "Mltp");
    // A repeated key replaces the earlier value instead of adding a node, so the last one stored,
    // 2, remains.
    ASSERT_EQ(cls->data.size(), 1u);
    EXPECT_EQ(FF::GetDataNodeValue(cls->data[0], 0).toUInt(), 2u);
}

TEST(PsdDescriptorParser, DamagedInput)
{
    // head stops right after the key of the only item, so each case that starts with it continues
    // with a type code. An end of head.size() + 10 allows the 4-byte code, the 4-byte count and
    // just one of the two text units.
    const QByteArray head = Bytes().descriptor("cls ", 1).key("k").b;
    struct Case {
        const char* what;
        QByteArray bytes;
        std::int64_t end;
        const char* message;
    };
    // The cases fall into three kinds: type codes the parser does not accept, counts or lengths
    // larger than the data behind them, and reads that cross the block end or the device end. For
    // "doub beyond block" all eight bytes are on the device, but the end allows four, so the bound
    // alone must stop the read.
    const Case cases[] = {
        {"unknown type", head + "UnFl" + H("00000001") + "#Pxl" + H("3ff0000000000000"), -1, "Damaged file!"},
        {"obj  reference", head + "obj " + H("00000000"), -1, "Damaged file!"},
        {"TEXT count 2^31", head + "TEXT" + H("80000000 0041"), -1, "Damaged file!"},
        {"TEXT beyond block", head + "TEXT" + H("00000002 0041 0042"), head.size() + 10, "Damaged file!"},
        {"class name count", H("ffffffff 0000"), -1, "Damaged file!"},
        {"key length", Bytes().descriptor("cls ", 1).u32(0x7fffffff).raw("abc").b, -1, "Damaged file!"},
        {"item count", Bytes().descriptor("cls ", 0x40000000).b, -1, "Damaged file!"},
        {"list count", head + "VlLs" + H("ffffffff"), -1, "Damaged file!"},
        {"tdta length", head + "tdta" + H("00001000") + "\n\n<<>>", -1, "Damaged file!"},
        {"doub beyond block", head + "doub" + H("3ff0000000000000"), head.size() + 8, "Damaged file!"},
        {"item beyond block", head + "bool" + H("01"), head.size(), "Damaged file!"},
        {"short device", head + "doub" + H("3ff0"), -1, "Damaged file!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { ParseDescriptorBytes(c.bytes, c.end); }), QString(c.message)) << c.what;
    }
    // Within its block the same bytes read.
    const QByteArray good = head + "doub" + H("3ff0000000000000");
    // The end is exclusive: an item whose last byte is at end - 1 is still inside the block.
    EXPECT_EQ(ErrorOf([&] { ParseDescriptorBytes(good, good.size()); }), QString());
}

TEST(PsdDescriptorParser, NodesBeforeAFailureStay)
{
    Bytes b;
    b.descriptor("cls ", 2).key("a").code("long").u32(5).key("b").code("GlbO");
    // Taken before the second descriptor is appended, this is both the end of the first block and
    // the start of the next.
    const std::int64_t firstEnd = b.b.size();
    b.descriptor("two ", 1).key("c").code("bool").u8(1);
    FF::ContainerNodePtr root = FF::MakeContainerNode();
    // QBuffer works on b.b itself and not on a copy, so the builder has to be finished by now and
    // must outlive the stream.
    QBuffer buffer(&b.b);
    buffer.open(QIODevice::ReadOnly);
    FF::PsdFileStruct stream(&buffer, 1);
    // Item "a" is complete before the type code of "b" makes the parser throw. The tree is built
    // directly under the caller's root, so whatever was read up to that point remains there.
    EXPECT_THROW(stream.ParseDescriptor(root, firstEnd), FF::FileFormatError);
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(FF::GetChildContainer(root, "cls "), "a"), 0).toUInt(), 5u);
    // The failed parse's block bound and depth are gone: the descriptor
    // after that block reads on the same stream.
    stream.Seek(firstEnd);
    stream.ParseDescriptor(root);
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(FF::GetChildContainer(root, "two "), "c"), 0), QVariant(true));
}

// Objects and lists nested deeper than the limit fail; the limit itself
// reads.
TEST(PsdDescriptorParser, NestingLimit)
{
    // Each level adds one object that announces one item, and the innermost announces none. For
    // levels = 3 the counts after the outer descriptor are 1, 1, 0. The outer descriptor itself is
    // not among the levels.
    auto objects = [](int levels) {
        Bytes b;
        b.descriptor("cls ", 1);
        for (int i = 0; i < levels; ++i)
            b.key("o").code("Objc").descriptor("cls ", i + 1 < levels ? 1 : 0);
        return b.b;
    };
    // List elements have no key, so after the first "l" each level is just a type code and a
    // count, eight bytes in all.
    auto lists = [](int levels) {
        Bytes b;
        b.descriptor("cls ", 1).key("l");
        for (int i = 0; i < levels; ++i)
            b.code("VlLs").u32(i + 1 < levels ? 1 : 0);
        return b.b;
    };
    EXPECT_EQ(ErrorOf([&] { ParseDescriptorBytes(objects(FF::PsdMaxDescriptorNesting)); }), QString());
    EXPECT_EQ(ErrorOf([&] { ParseDescriptorBytes(objects(FF::PsdMaxDescriptorNesting + 1)); }),
              QString("Damaged file!"));
    EXPECT_EQ(ErrorOf([&] { ParseDescriptorBytes(lists(FF::PsdMaxDescriptorNesting)); }), QString());
    EXPECT_EQ(ErrorOf([&] { ParseDescriptorBytes(lists(FF::PsdMaxDescriptorNesting + 1)); }),
              QString("Damaged file!"));
    // 100,000 levels: fails fast, no stack exhaustion.
    EXPECT_EQ(ErrorOf([&] { ParseDescriptorBytes(objects(100000)); }), QString("Damaged file!"));
    EXPECT_EQ(ErrorOf([&] { ParseDescriptorBytes(lists(100000)); }), QString("Damaged file!"));
}

// ---------------------------------------------------------------- engine data

TEST(PsdEngineDataParser, TypeLayerText)
{
    // The text is joined from separate byte arrays because the UTF-16 part contains zero bytes,
    // which would end a plain literal.
    const QByteArray text = QByteArray("\n\n<<\n\t/EngineDict\n\t<<\n\t\t/Editor\n\t\t<<\n\t\t\t/Text (") +
                            H("feff00480069") + ")\n\t\t>>\n\t>>\n>>\n";
    const FF::ContainerNodePtr root = ParseEngineDataBytes(text);
    const FF::DataNodePtr node = FF::GetChildData(FF::GetContainerByPath(root, "EngineData/EngineDict/Editor"), "Text");
    EXPECT_EQ(FF::GetDataNodeValue(node, 0), QVariant(QString("Hi")));
}

TEST(PsdEngineDataParser, Words)
{
    struct Case {
        const char* word;
        QVariant value;
    };
    // A whole number becomes an int if it fits; 4294967296 is 2^32 and does not, so it turns into
    // a double. A word that is neither a number nor true or false stays as raw bytes. "nan" and
    // "inf" belong to that group, even though common number conversions would accept them.
    const Case cases[] = {
        {"12", 12}, {"-3", -3}, {"+7", 7}, {"1.5", 1.5}, {".5", 0.5}, {"-0.25", -0.25}, {"true", true},
        {"false", false}, {"Arial", QByteArray("Arial")}, {"4294967296", 4294967296.0},
        {"ArialMT-Bold", QByteArray("ArialMT-Bold")}, {"nan", QByteArray("nan")}, {"inf", QByteArray("inf")},
    };
    for (const Case& c : cases) {
        const FF::ContainerNodePtr root = ParseEngineDataBytes(QByteArray("<< /V ") + c.word + " >>");
        const FF::DataNodePtr v = FF::GetChildData(FF::GetChildContainer(root, "EngineData"), "V");
        ASSERT_EQ(v->values.size(), 1u) << c.word;
        EXPECT_EQ(v->values[0].userType(), c.value.userType()) << c.word;
        EXPECT_EQ(v->values[0], c.value) << c.word;
    }
}

TEST(PsdEngineDataParser, Arrays)
{
    const FF::ContainerNodePtr root =
        ParseEngineDataBytes("<< /A [ 1 2 3 ] /B [ << /x 1 >> << /y 2 >> ] /C [ ] /D [ 1 [ 2 3 ] 4 ] >>");
    const FF::ContainerNodePtr e = FF::GetChildContainer(root, "EngineData");
    // An array of plain values becomes one data node holding them in order, whereas an array of
    // dictionaries becomes a container with children "[0]", "[1]" and so on. The checks with
    // IsPsdNodePresent show that no second node of the other kind is left behind, and that an
    // empty array leaves neither.
    EXPECT_EQ(FF::GetChildData(e, "A")->values.size(), 3u);
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(e, "A"), 2), QVariant(3));
    EXPECT_FALSE(FF::IsPsdNodePresent(FF::GetChildContainer(e, "A")));
    const FF::ContainerNodePtr b = FF::GetChildContainer(e, "B");
    ASSERT_EQ(b->containers.size(), 2u);
    EXPECT_EQ(b->containers[0]->name, "[0]");
    EXPECT_EQ(b->containers[1]->name, "[1]");
    EXPECT_FALSE(FF::IsPsdNodePresent(FF::GetChildData(e, "B")));
    EXPECT_FALSE(FF::IsPsdNodePresent(FF::GetChildData(e, "C")));
    EXPECT_FALSE(FF::IsPsdNodePresent(FF::GetChildContainer(e, "C")));
    // The nested array's "]" ends the outer one; 4 then replaces it.
    const FF::DataNodePtr d = FF::GetChildData(e, "D");
    ASSERT_EQ(d->values.size(), 1u);
    EXPECT_EQ(d->values[0], QVariant(4));
    // An unterminated array is dropped.
    const FF::ContainerNodePtr cut = ParseEngineDataBytes("<< /X 1 /A [ 1 2");
    EXPECT_FALSE(FF::IsPsdNodePresent(FF::GetChildData(FF::GetChildContainer(cut, "EngineData"), "A")));
    EXPECT_TRUE(FF::IsPsdNodePresent(FF::GetChildData(FF::GetChildContainer(cut, "EngineData"), "X")));
}

TEST(PsdEngineDataParser, Strings)
{
    struct Case {
        const char* what;
        QByteArray stored; // between "/S " and " >>"
        QString value;
    };
    // In 8-bit text, balanced parentheses need no escape, and a backslash before a line break
    // removes both. In text that starts with feff the escape is taken out byte by byte before
    // units are formed: 5c 5c 71 loses one byte and gives U+5C71. Pairing the bytes first would
    // shift every later unit by one byte.
    const Case cases[] = {
        {"8-bit nested parentheses", "(a(b)c)", "a(b)c"},
        {"8-bit escaped close", "(a\\)b)", "a)b"},
        {"8-bit continued line", "(a\\\nb)", "ab"},
        {"8-bit escapes", "(\\t\\n\\\\x)", "\t\n\\x"},
        {"16-bit escaped close", "(" + H("feff 005c29 0041") + ")", ")A"},
        {"16-bit escaped open and backslash", "(" + H("feff 005c28 005c5c") + ")", "(\\"},
        {"16-bit U+2934", "(" + H("feff 5c2934") + ")", QString::fromUtf16(u"\u2934")},
        {"16-bit U+5C71", "(" + H("feff 5c5c71") + ")", QString::fromUtf16(u"\u5c71")},
        {"16-bit U+4E29", "(" + H("feff 4e5c29") + ")", QString::fromUtf16(u"\u4e29")},
        {"16-bit empty", "(" + H("feff") + ")", ""},
    };
    for (const Case& c : cases) {
        const FF::ContainerNodePtr root = ParseEngineDataBytes("<< /S " + c.stored + " >>");
        const FF::DataNodePtr s = FF::GetChildData(FF::GetChildContainer(root, "EngineData"), "S");
        EXPECT_EQ(FF::GetDataNodeValue(s, 0).toString(), c.value) << c.what;
    }
}

TEST(PsdEngineDataParser, CutTextLeavesStreamAtItsEnd)
{
    // The text opens two dictionaries and closes neither. Its stored length is still correct, so
    // the parser can use that length to find the next item.
    const QByteArray text = "\n\n<<\n\t/A 1\n\t/B\n\t<<\n\t\t/C 2";
    Bytes b;
    b.descriptor("cls ", 2).key("Tx").code("tdta").u32(std::uint32_t(text.size())).raw(text);
    b.key("next").code("long").u32(77);
    std::int64_t pos = 0;
    const FF::ContainerNodePtr cls = FF::GetChildContainer(ParseDescriptorBytes(b.b, -1, &pos), "cls ");
    EXPECT_EQ(pos, b.b.size());
    // Reading 77 here proves that the stream resumed directly after the engine data, at its stored
    // length.
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(cls, "next"), 0).toUInt(), 77u);
    // The unterminated dictionaries are kept as read.
    EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(FF::GetContainerByPath(cls, "Tx/B"), "C"), 0), QVariant(2));
}

TEST(PsdEngineDataParser, NestingLimitDropsTheItem)
{
    // The result has one more dictionary than levels, because of the outer pair: nested(2, "<<",
    // ">>") gives "<</k <</k <<>>>>>>". That is why the case at the limit passes the limit minus
    // one.
    auto nested = [](int levels, const char* open, const char* close) {
        QByteArray t;
        for (int i = 0; i < levels; ++i)
            t += QByteArray("/k ") + open;
        for (int i = 0; i < levels; ++i)
            t += close;
        return QByteArray("<<") + t + ">>";
    };
    struct Case {
        const char* what;
        QByteArray text;
        bool kept;
    };
    // Engine data that is too deep does not throw, unlike a descriptor nested too deep. The whole
    // "Tx" item is left out, and the rest of the descriptor is read as usual.
    const Case cases[] = {
        {"dictionaries at the limit", nested(FF::PsdMaxEngineDataNesting - 1, "<<", ">>"), true},
        {"dictionaries beyond", nested(FF::PsdMaxEngineDataNesting, "<<", ">>"), false},
        {"100,000 dictionaries", nested(100000, "<<", ">>"), false},
        {"arrays of dictionaries beyond", nested(FF::PsdMaxEngineDataNesting, "[ <<", ">> ]"), false},
    };
    for (const Case& c : cases) {
        Bytes b;
        b.descriptor("cls ", 2).key("Tx").code("tdta").u32(std::uint32_t(c.text.size())).raw(c.text);
        b.key("next").code("bool").u8(1);
        std::int64_t pos = 0;
        const FF::ContainerNodePtr cls = FF::GetChildContainer(ParseDescriptorBytes(b.b, -1, &pos), "cls ");
        EXPECT_EQ(FF::IsPsdNodePresent(FF::GetChildContainer(cls, "Tx")), c.kept) << c.what;
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(cls, "next"), 0), QVariant(true)) << c.what;
        EXPECT_EQ(pos, b.b.size()) << c.what;
    }
}

// ---------------------------------------------------------------- round trips

std::string DumpRoot(const FF::ContainerNodePtr& node)
{
    // The node is put under a fresh unnamed root and dumped as its child, which is the position it
    // has in a parsed tree, so the two dumps can be compared.
    FF::ContainerNodePtr root = FF::MakeContainerNode();
    FF::PutChildContainer(root, node);
    std::string out;
    for (const auto& c : root->containers)
        out += Dump(c);
    return out;
}

// With PSD_DESCRIPTOR_SEEDS set to a folder, the bytes of the test trees
// are kept there as seeds of the fuzz corpora.
void KeepSeed(const char* name, const QByteArray& bytes)
{
    // An unset variable gives an empty array, so a normal test run writes no files.
    const QByteArray folder = qgetenv("PSD_DESCRIPTOR_SEEDS");
    if (folder.isEmpty())
        return;
    QFile f(QString::fromLocal8Bit(folder) + "/" + name);
    // Opening for writing replaces an older seed of the same name. If the file cannot be opened,
    // the seed is skipped silently and the test result is unaffected.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

TEST(PsdDescriptorRoundTrip, EveryTypeParsesBack)
{
    const FF::ContainerNodePtr tree = EveryTypeTree();
    const QByteArray bytes = WriteDescriptorBytes(tree);
    KeepSeed("every-type", bytes);
    // The four-byte length is cut off so that this seed holds bare engine text, the same form that
    // ParseEngineDataBytes takes.
    KeepSeed("engine-data", WriteWith([&](FF::PsdFileStruct& s) {
                 return s.WriteEngineData(FF::GetChildContainer(tree, "EngineData"));
             }).mid(4));
    std::int64_t pos = 0;
    // The block end is exactly the size written, so a parser that reads even one byte too far
    // would throw here.
    const FF::ContainerNodePtr root = ParseDescriptorBytes(bytes, bytes.size(), &pos);
    EXPECT_EQ(pos, bytes.size());
    ASSERT_EQ(root->containers.size(), 1u);
    EXPECT_EQ(Dump(root->containers[0]), DumpRoot(tree));
    EXPECT_FALSE(HasAttributes(root));
    // Written again from the parsed tree (types restored from the original),
    // the bytes are the same: nothing is lost on the way.
    EXPECT_EQ(WriteDescriptorBytes(tree), bytes);
}

TEST(PsdDescriptorRoundTrip, EngineDataStrings)
{
    // The characters put the bytes 28, 29 and 5c into the high half, the low half or both halves
    // of a unit, as in U+285C, U+5C28 and U+295C. U+1F600 adds a surrogate pair, whose two units
    // must stay in order.
    const QString texts[] = {
        QString::fromUtf16(u"\u0029"), QString::fromUtf16(u"\u2934"), QString::fromUtf16(u"\u5c71"),
        QString::fromUtf16(u"\u4e29"), QString("(\\)"), QString("\\"), QString("((("), QString(")))"),
        QString::fromUtf16(u"\u285c\u5c28\u295c"), QString::fromUtf16(u"\U0001F600"),
    };
    for (const QString& t : texts) {
        FF::ContainerNodePtr item = FF::MakePsdContainerItem("EngineData", PsdCode("tdta"));
        FF::PutChildData(item, FF::MakeDataNode("S", t));
        // This second value guards the end of the string. If a missing escape closed the string
        // early or a surplus one ran past its end, "After" would be lost or changed, or extra
        // nodes would raise the count above 2.
        FF::PutChildData(item, FF::MakeDataNode("After", 1));
        const QByteArray bytes = WriteWith([&](FF::PsdFileStruct& s) { return s.WriteEngineData(item); });
        const FF::ContainerNodePtr e = FF::GetChildContainer(ParseEngineDataBytes(bytes.mid(4)), "EngineData");
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(e, "S"), 0).toString(), t) << t.toStdString();
        EXPECT_EQ(FF::GetDataNodeValue(FF::GetChildData(e, "After"), 0), QVariant(1)) << t.toStdString();
        EXPECT_EQ(e->data.size(), 2u) << t.toStdString();
    }
}

} // namespace
