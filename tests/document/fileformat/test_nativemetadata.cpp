// The metadata block of the native format: the bytes of every value code
// and list form, the sections the saver keeps, how records of one name
// merge on reading, channels among the values sharing the file's tile
// table, the nesting limit on both sides, and refusals of damaged records.

#include "NativeFileSupport.h"
#include "NativeTestSupport.h"

#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/ChannelBlocks.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeMetadata.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"
#include "support/ThreadCpuTime.h"

#include <QApplication>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPoint>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace NativeTest;
using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Native;
using DataStorage::DataChannel;

namespace {

// Pins the metadata reader and writer to exact bytes, using records put together by hand beside
// ones the writer produced. Small helpers build names, numbers and value records, and nest them
// through Container into sections and blocks. WriteValue and WriteBlock give the bytes the writer
// makes, while ReadValue and ReadBlock run the reader over a window that ends where the record
// ends. Where channels need real tiles, SaveFile and LoadedFile go through a complete file with
// tile runs. The helpers make a new stream and tile table per call, so the tests share nothing but
// the application environment.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
// Initialised after the line above, as statics of one source file are in order, so the platform
// name is set before a QApplication can exist. GoogleTest owns the environment from here on, and
// it must not be deleted.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_nativemetadata_test"));

// ErrorOf's result is compared with these texts word for word, and an empty result stands for a
// call that raised no error. Changing a message in the reader or writer therefore breaks the tests
// that name it.
const char* const kBeyond = "Read beyond of file!";
const char* const kDamaged = "Damaged file!";
const char* const kWriteError = "Write error!";

using Blocks = std::vector<std::pair<std::uint32_t, QByteArray>>;

// A container record: header, the blocks, their index.
QByteArray Container(const QByteArray& header, const Blocks& blocks)
{
    // Blocks are written back to back and noted by key and length alone, so their order in the
    // list must be their order in the stream. The index can follow only when the lengths are
    // known. Offsets read back from it count from the end of the header, not from the start of the
    // record.
    Memory m;
    m.stream.WriteBytes(header.constData(), header.size());
    BlockList list;
    for (const auto& [key, bytes] : blocks) {
        m.stream.WriteBytes(bytes.constData(), bytes.size());
        list.push_back({key, std::uint64_t(bytes.size())});
    }
    WriteBlockIndex(m.stream, list);
    return m.data;
}

// The zero is appended as a character of its own, since a QByteArray made from a C string leaves
// the terminator out of its size: "v" gives 76 00.
QByteArray Name(const char* name)
{
    return QByteArray(name) + '\0';
}

// Low byte first, and bits above the sixteenth are dropped: 0x800B gives 0B 80.
QByteArray Le16(int v)
{
    return Bytes({v & 0xFF, (v >> 8) & 0xFF});
}

// The top byte needs no mask, because shifting an unsigned value right by 24 leaves at most 255.
QByteArray Le32(std::uint32_t v)
{
    return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

// A value record: name, type word, then the element bytes as given.
QByteArray ValueRecord(const char* name, int typeWord, const QByteArray& elements)
{
    // A type word with bit 0x8000 set announces a list, and the caller must then begin the
    // elements with a 16-bit count. Nothing here checks that they fit the type, which is what lets
    // the tests build damaged records.
    return Name(name) + Le16(typeWord) + elements;
}

// A section is a container whose header is the section's name; its blocks are value records (key
// 4) and further sections.
QByteArray Section(const char* name, const Blocks& blocks)
{
    return Container(Name(name), blocks);
}

// The outermost container has the same form as a section, with "/" as its name.
QByteArray Block(const Blocks& sections)
{
    return Container(Name("/"), sections);
}

// Writes through an IlvexFileStruct over memory (so channel values can
// enter the tile map).
struct Written {
    // The buffer writes straight into these bytes and the file writes through the buffer. Members
    // are destroyed in reverse order, so the file goes first and the bytes last; reordering them
    // would leave a pointer to something already gone.
    QByteArray data;
    QBuffer device;
    std::unique_ptr<IlvexFileStruct> file;
    Written()
    {
        device.setBuffer(&data);
        device.open(QIODevice::ReadWrite);
        file = std::make_unique<IlvexFileStruct>(&device);
    }
};

// Gives the bytes of one value record, empty when the value has no code. The writer's return value
// is handed out as well for tests that look at the count.
QByteArray WriteValue(const QByteArray& name, const QVariant& value, std::int64_t* returned = nullptr)
{
    Written w;
    const std::int64_t bytes = WriteValueRecord(*w.file, name, value);
    if (returned)
        *returned = bytes;
    // Containers build their index from returned counts, so a count that differs from the bytes
    // written would shift each block after it.
    EXPECT_EQ(bytes, w.data.size());
    return w.data;
}

// What a value record reads as: the data node's values; `attached` false
// when the record was dropped.
std::vector<QVariant> ReadValue(const QByteArray& record, bool* attached = nullptr)
{
    // The window covers exactly the record, so a read past its last byte fails instead of finding
    // other data.
    Memory m(record);
    BlockFileStruct window(m.stream, 0, std::uint64_t(record.size()));
    TileTable table(m.stream);
    const ContainerNodePtr parent = MakeContainerNode();
    const bool read = ReadValueRecord(window, table, parent);
    if (attached)
        *attached = read;
    // The return value and the tree must agree: true goes with a node attached to the parent,
    // false with a parent left empty.
    EXPECT_EQ(read, !parent->data.empty());
    // An empty result has two meanings, a dropped record or an attached list with a count of 0.
    // Callers that need to tell them apart pass `attached`.
    return parent->data.empty() ? std::vector<QVariant>() : parent->data.front()->values;
}

// The MetaData a block (a file's bytes at 0 to size) reads as.
MetaData::ptr_t ReadBlock(const QByteArray& block, bool* any = nullptr)
{
    // Reads into a new MetaData, so what the result holds came from the block. The optional flag
    // passes on whether the reader found anything to keep.
    Memory m(block);
    BlockFileStruct window(m.stream, 0, std::uint64_t(block.size()));
    TileTable table(m.stream);
    MetaData::ptr_t meta(new MetaData());
    const bool read = ReadMetadataBlock(window, table, meta);
    if (any)
        *any = read;
    return meta;
}

// The keepExifIptc flag goes straight to the writer, which decides by it whether the camera and
// press sections are saved.
QByteArray WriteBlock(const MetaData& meta, bool keepExifIptc, std::int64_t* returned = nullptr)
{
    Written w;
    const std::int64_t bytes = WriteMetadataBlock(*w.file, meta, keepExifIptc);
    if (returned)
        *returned = bytes;
    EXPECT_EQ(bytes, w.data.size());
    return w.data;
}

// Creates the sections along the path where they are missing. The change goes through detach() on
// the reference held by the MetaData. A failed ASSERT leaves this helper only; the calling test
// runs on with the failure recorded.
void Set(MetaData& meta, const char* path, const char* name, const QVariant& value)
{
    MetaDataSection::ptr& section = meta.GetSectionForWrite(path);
    ASSERT_TRUE(section);
    section.detach()->SetValue(name, value);
}

// A missing section gives an invalid QVariant, so a test comparing the result fails with a message
// instead of following a null pointer.
QVariant Get(const MetaData::ptr_t& meta, const char* path, const char* name)
{
    const MetaDataSection::ptr& section = meta->GetSection(path);
    return section ? section->GetValue(name) : QVariant();
}

// Names come in the section's stored order and with their stored spelling, both of which the tests
// compare. A null section counts as one without subsections.
std::vector<QByteArray> SubsectionNames(const MetaDataSection::ptr& section)
{
    std::vector<QByteArray> out;
    if (section)
        for (const MetaDataSection::ptr& sub : section->subsections())
            out.push_back(sub->sectionName());
    return out;
}

// ---- value codes ----

struct CodeCase {
    const char* what;
    QVariant value;
    int typeWord;
    // Left empty where the element bytes are not compared, as for the colour; the type word and
    // the value read back are still checked.
    QByteArray elements;
    QVariant readBack; // invalid: the value itself
};

// Copies the eight bytes of each double as they lie in memory, with no count in front.
QByteArray Doubles(std::initializer_list<double> values)
{
    QByteArray out;
    for (double v : values)
        out.append(reinterpret_cast<const char*>(&v), 8);
    return out;
}

TEST(NativeMetadata, EveryWrittenCodeHasItsBytesAndReadsBack)
{
    // The length is given because the constructor would otherwise stop at the first zero and keep
    // just "ab".
    const QByteArray withZero("ab\0cd\0", 6);
    // Some values change on the way. A char is stored as one byte and read as a signed one, so E9
    // is 233 - 256 = -23, and 0x1F41 keeps 0x41. Byte arrays choose between two codes: 13 ends at
    // a zero byte, so an array that itself holds a zero takes 17, with a 32-bit length in front.
    // Strings are 16-bit units closed by a zero unit.
    const CodeCase cases[] = {
        {"bool", QVariant(true), 1, Bytes({1}), {}},
        {"char E9 reads as int -23", QVariant(QChar(0xE9)), 2, Bytes({0xE9}), QVariant(-23)},
        {"char keeps its low byte", QVariant(QChar(0x1F41)), 2, Bytes({0x41}), QVariant(0x41)},
        {"int", QVariant(-5), 6, Le32(std::uint32_t(-5)), {}},
        {"uint", QVariant(0xFFFFFFF0u), 7, Le32(0xFFFFFFF0u), {}},
        {"long long", QVariant(qlonglong(-0x123456789AB)), 8, QByteArray::fromHex("557698badcfeffff"), {}},
        {"unsigned long long", QVariant(qulonglong(0xFEDCBA9876543210ull)), 9,
         QByteArray::fromHex("1032547698badcfe"), {}},
        {"double", QVariant(0.1), 11, Doubles({0.1}), {}},
        {"byte array", QVariant(QByteArray("abc")), 13, Bytes({'a', 'b', 'c', 0}), {}},
        {"empty byte array", QVariant(QByteArray("")), 13, Bytes({0}), {}},
        {"byte array holding zeros", QVariant(withZero), 17, Le32(6) + withZero, {}},
        {"string", QVariant(QStringLiteral("Gr\u00fc\u00dfe")), 14,
         QByteArray::fromHex("47007200fc00df0065000000"), {}},
        {"colour", QVariant(QColor(10, 20, 30, 200)), 15, QByteArray(), {}},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = WriteValue("v", c.value);
        ASSERT_GE(bytes.size(), 4);
        // The name "v" with its zero takes two bytes and the type word two more, so the elements
        // begin at byte 4.
        EXPECT_EQ(bytes.left(4).toHex(), (Name("v") + Le16(c.typeWord)).toHex());
        if (!c.elements.isEmpty())
            EXPECT_EQ(bytes.mid(4).toHex(), c.elements.toHex());
        const std::vector<QVariant> values = ReadValue(bytes);
        ASSERT_EQ(values.size(), 1u);
        const QVariant expected = c.readBack.isValid() ? c.readBack : c.value;
        // The type is compared separately because QVariant equality converts between number types:
        // an int 1 equals a double 1.0, and a value read as the wrong type would pass.
        EXPECT_EQ(values[0].userType(), expected.userType()) << values[0].typeName();
        // QColor's own comparison also looks at the colour spec and the 16-bit components, so
        // colours are compared by their 8-bit rgba value.
        if (expected.userType() == QMetaType::QColor)
            EXPECT_EQ(values[0].value<QColor>().rgba(), expected.value<QColor>().rgba());
        else
            EXPECT_EQ(values[0], expected);
    }
}

// Records made by hand for codes and contents that the writer test above does not produce. The
// narrow integers all come back as int: bytes FE FF are -2 under the signed code 4 and 65534 under
// the unsigned code 5. A bool is true for any byte but 0, here 7.
TEST(NativeMetadata, ReadOnlyCodesReadAsTheirTypes)
{
    const float quarter = 0.25f;
    const struct {
        int typeWord;
        QByteArray elements;
        QVariant expected;
    } cases[] = {
        {1, Bytes({7}), QVariant(true)},
        {1, Bytes({0}), QVariant(false)},
        {3, Bytes({0xE9}), QVariant(0xE9)},
        {4, Bytes({0xFE, 0xFF}), QVariant(-2)},
        {5, Bytes({0xFE, 0xFF}), QVariant(0xFFFE)},
        {10, QByteArray(reinterpret_cast<const char*>(&quarter), 4), QVariant(0.25f)},
        // Only the bytes before the first zero of a byte string.
        {13, Bytes({'x', 0, 'y', 0}), QVariant(QByteArray("x"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeWord);
        const std::vector<QVariant> values = ReadValue(ValueRecord("v", c.typeWord, c.elements));
        ASSERT_EQ(values.size(), 1u);
        // Checked apart from the value, since an equal number of another type would satisfy the
        // comparison below.
        EXPECT_EQ(values[0].userType(), c.expected.userType());
        EXPECT_EQ(values[0], c.expected);
    }
}

TEST(NativeMetadata, ListsTakeTheFirstElementsCode)
{
    // Three doubles: type word 0x800B, count 3, 24 bytes of elements.
    const QByteArray doubles = WriteValue("d", QVariantList{1.5, 2.5, -3.0});
    // The list bit 0x8000 is added to the element code, so code 11 becomes 0x800B. The 16-bit
    // count comes next and the elements follow without padding.
    EXPECT_EQ(doubles.toHex(), (Name("d") + Le16(0x800B) + Le16(3) + Doubles({1.5, 2.5, -3.0})).toHex());
    // An int among doubles is written as a double.
    EXPECT_EQ(WriteValue("d", QVariantList{0.5, 2}).toHex(),
              (Name("d") + Le16(0x800B) + Le16(2) + Doubles({0.5, 2.0})).toHex());
    // A double among ints is written as an int.
    EXPECT_EQ(WriteValue("i", QVariantList{7, 2.0}).toHex(),
              (Name("i") + Le16(0x8006) + Le16(2) + Le32(7) + Le32(2)).toHex());
    // One byte array with a zero byte makes the whole list code 17.
    const QByteArray zero("\0", 1);
    // Under code 17, here 0x8011, each element carries its own 32-bit length, so "ab" becomes 02
    // 00 00 00 61 62. The first element alone would have given code 13; the choice between 13 and
    // 17 has to look at the whole list.
    EXPECT_EQ(WriteValue("b", QVariantList{QByteArray("ab"), zero}).toHex(),
              (Name("b") + Le16(0x8011) + Le16(2) + Le32(2) + "ab" + Le32(1) + zero).toHex());
    EXPECT_EQ(WriteValue("b", QVariantList{QByteArray("ab"), QByteArray("c")}).toHex(),
              (Name("b") + Le16(0x800D) + Le16(2) + Name("ab") + Name("c")).toHex());

    // Lists read back element by element, of every width.
    const std::vector<QVariant> strings =
        ReadValue(WriteValue("s", QVariantList{QStringLiteral("one"), QStringLiteral(""), QStringLiteral("three")}));
    // The empty string in the middle is stored as a lone zero unit and must still count as an
    // element, or "three" would move up a place.
    EXPECT_EQ(strings, (std::vector<QVariant>{QStringLiteral("one"), QStringLiteral(""), QStringLiteral("three")}));
    const std::vector<QVariant> arrays = ReadValue(WriteValue("b", QVariantList{QByteArray("ab"), zero}));
    EXPECT_EQ(arrays, (std::vector<QVariant>{QByteArray("ab"), zero}));
    // Two-byte elements are packed tightly and read as signed, so FF FF gives -1.
    const std::vector<QVariant> shorts = ReadValue(ValueRecord("s", 0x8004, Le16(3) + Le16(1) + Le16(0xFFFF) + Le16(2)));
    EXPECT_EQ(shorts, (std::vector<QVariant>{1, -1, 2}));

    // A count of 0 attaches a value without elements, whatever the code.
    bool attached = false;
    // The values are empty here whether or not the record was kept, hence the flag checked next.
    EXPECT_TRUE(ReadValue(ValueRecord("e", 0x800B, Le16(0)), &attached).empty());
    EXPECT_TRUE(attached);
}

TEST(NativeMetadata, ValuesWithoutACodeAreNotWritten)
{
    // An empty list has no first element to take a code from. A list starting with a point is
    // dropped whole, although the 3 after it could be stored. A null channel pointer and a channel
    // without content are left out in the same way.
    const QVariant values[] = {
        QVariant(),
        QVariant(QVariantList{}),
        QVariant(QStringList{QStringLiteral("a")}),
        QVariant(QDate(2020, 1, 2)),
        QVariant(QPoint(1, 2)),
        QVariant(1.5f), // float32 is read, never written
        QVariant(QVariantList{QPoint(1, 2), 3}),
        QVariant::fromValue(DataChannel::shared_ptr_t()),
        QVariant::fromValue(DataChannel::shared_ptr_t(new DataChannel())),
    };
    for (const QVariant& v : values) {
        SCOPED_TRACE(v.typeName() ? v.typeName() : "invalid");
        std::int64_t returned = -1;
        EXPECT_TRUE(WriteValue("x", v, &returned).isEmpty());
        EXPECT_EQ(returned, 0);
    }
    QVariantList tooLong;
    for (int i = 0; i < 0x10000; ++i)
        tooLong.append(i);
    // The count field has 16 bits, so 0x10000 elements would be stored as a count of 0. The writer
    // raises an error instead of cutting the list; 0xFFFF, tested below, is the longest that fits.
    EXPECT_EQ(ErrorOf([&] { WriteValue("x", tooLong); }), kWriteError);
    tooLong.removeLast();
    EXPECT_EQ(ReadValue(WriteValue("x", tooLong)).size(), 0xFFFFu);
}

TEST(NativeMetadata, UnknownCodesDropTheValueOnly)
{
    // Codes 0 and 18 (and any above) are dropped; the section's other values load.
    for (int code : {0, 18, 0x7FFF, 0x8000 | 18}) {
        SCOPED_TRACE(code);
        // The size of an unknown element cannot be told from its code, but the index gives the
        // length of each record, so the reader can step over the bad one and find "b" behind it.
        const QByteArray block = Block({{MetadataKeys::Section,
                                         Section("STD", {{4, ValueRecord("a", 6, Le32(1))},
                                                         {4, ValueRecord("bad", code, Le16(1) + Bytes({1, 2, 3, 4}))},
                                                         {4, ValueRecord("b", 6, Le32(2))}})}});
        bool any = false;
        const MetaData::ptr_t meta = ReadBlock(block, &any);
        EXPECT_TRUE(any);
        EXPECT_EQ(Get(meta, "/STD", "a"), QVariant(1));
        EXPECT_EQ(Get(meta, "/STD", "b"), QVariant(2));
        EXPECT_FALSE(meta->GetSection("/STD")->HasValue("bad"));
    }
    // A section holding only a dropped value is not made at all.
    bool any = true;
    // Neither the unknown code nor the unknown key 9 leaves anything behind, so section X stays
    // empty and is not attached.
    const MetaData::ptr_t meta = ReadBlock(
        Block({{MetadataKeys::Section, Section("X", {{4, ValueRecord("bad", 0, Bytes({1}))}, {9, "skip"}})}}), &any);
    EXPECT_FALSE(any);
    EXPECT_TRUE(meta->root()->subsections().empty());
}

TEST(NativeMetadata, DamagedValueRecordsAreRefused)
{
    // Running out of bytes and holding impossible contents give different errors. The list count
    // of 1000 asks for 8000 bytes where 8 are present. The length 0xFFFFFFFF guards the bounds
    // check itself: its data starts at byte 8, and 8 + 0xFFFFFFFF wraps to 7 in 32 bits, which
    // would seem to lie inside the 12-byte record.
    const struct {
        const char* what;
        QByteArray record;
        const char* error;
    } cases[] = {
        {"name without its zero", QByteArray("abc"), kBeyond},
        {"no type word", Name("v") + Bytes({6}), kBeyond},
        {"int cut short", ValueRecord("v", 6, Bytes({1, 2, 3})), kBeyond},
        {"list count beyond the bytes", ValueRecord("v", 0x800B, Le16(1000) + Doubles({1.0})), kBeyond},
        {"list without its count", ValueRecord("v", 0x8006, QByteArray()), kBeyond},
        {"string without its zero unit", ValueRecord("v", 14, Bytes({'a', 0})), kBeyond},
        {"byte string without its zero", ValueRecord("v", 13, QByteArray("abc")), kBeyond},
        {"code 17 length beyond the bytes", ValueRecord("v", 17, Le32(5) + "abcd"), kBeyond},
        {"code 17 length near 4 GiB", ValueRecord("v", 17, Le32(0xFFFFFFFF) + "abcd"), kBeyond},
        {"colour cut short", ValueRecord("v", 15, Bytes({18, 2, 0, 0})), kBeyond},
        {"colour of space 9", ValueRecord("v", 15, Bytes({6, 9, 0, 0, 0, 0})), kDamaged},
        {"tiled channel of a user type", ValueRecord("v", 16, Le32(1) + Le32(1) + Bytes({5, 0, 0})), kDamaged},
        {"tiled channel referring past the table", ValueRecord("v", 16, Le32(1) + Le32(1) + Bytes({0xFF, 0, 0})),
         "Read error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf([&] { ReadValue(c.record); }), c.error);
    }
}

// ---- sections ----

TEST(NativeMetadata, TheSaverKeepsSectionsByName)
{
    {
        // Only "TMP" and an empty "STD": no block at all.
        MetaData meta;
        Set(meta, "/TMP", "FileHints", 1);
        // Called for its effect of creating the section; no value is put in, so there is nothing
        // to save.
        meta.GetSectionForWrite("/STD");
        std::int64_t returned = -1;
        EXPECT_TRUE(WriteBlock(meta, true, &returned).isEmpty());
        EXPECT_EQ(returned, 0);
    }
    MetaData meta;
    // Each section holds its own path as the value, so one saved under another's name would show.
    // The lower-case "iptc" and "tmp" check that the names are matched without regard to case.
    for (const char* path : {"/STD", "/EXIF", "/iptc", "/GPS", "/XMP", "/tmp", "/ILVEX", "/Other"})
        Set(meta, path, "v", QByteArray(path));
    Set(meta, "/ILVEX/Deep/tmp", "w", 2);
    // "TMP" is left out in both lists. EXIF, iptc, GPS and XMP depend on the flag, and an unknown
    // name such as Other is kept either way.
    const std::vector<QByteArray> without = {"STD", "ILVEX", "Other"};
    const std::vector<QByteArray> with = {"STD", "EXIF", "iptc", "GPS", "XMP", "ILVEX", "Other"};
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const MetaData::ptr_t read = ReadBlock(WriteBlock(meta, keep));
        EXPECT_EQ(SubsectionNames(read->root()), keep ? with : without);
        EXPECT_EQ(Get(read, "/Other", "v"), QVariant(QByteArray("/Other")));
        // Below the top level every name is kept, "TMP" too.
        EXPECT_EQ(Get(read, "/ILVEX/Deep/tmp", "w"), QVariant(2));
    }
}

TEST(NativeMetadata, SectionsKeepTheirOrderAndSkipWhatIsEmpty)
{
    MetaData meta;
    Set(meta, "/STD", "Width", 640);
    Set(meta, "/STD", "Height", 480);
    Set(meta, "/STD/B", "x", 1);
    Set(meta, "/STD/A", "y", QStringLiteral("why"));
    // A date has no code, so section Odd exists in memory with a value that cannot be written.
    Set(meta, "/STD/Odd", "date", QDate(2020, 1, 1));
    meta.GetSectionForWrite("/STD/Empty");
    const QByteArray bytes = WriteBlock(meta, false);

    // The block: "/", one section record, index. The section: its name,
    // then sub-sections (Empty has no entry), then the values.
    Memory m(bytes);
    BlockFileStruct block(m.stream, 0, std::uint64_t(bytes.size()));
    const std::vector<BlockIndexEntry> top = ReadBlockIndex(block);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].key, MetadataKeys::Section);
    // Offsets count from the end of the container's header, and the header "/" with its zero is 2
    // bytes, hence the 2 added to reach the section record.
    BlockFileStruct std_(block, 2 + top[0].offset, top[0].length);
    std::vector<std::uint32_t> keys;
    for (const BlockIndexEntry& e : ReadBlockIndex(std_))
        keys.push_back(e.key);
    // B, A, Odd (a section with only an unstorable value is not empty), Width, Height.
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{0x800005, 0x800005, 0x800005, 4, 4}));

    const MetaData::ptr_t read = ReadBlock(bytes);
    // Odd has an entry in the file, but no value can be read from it, and a section that yields
    // nothing is not made. B before A shows that the order is that of creation, not of the
    // alphabet.
    EXPECT_EQ(SubsectionNames(read->GetSection("/STD")), (std::vector<QByteArray>{"B", "A"}));
    const auto& values = read->GetSection("/STD")->values();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].valueName, "Width");
    EXPECT_EQ(values[1].value, QVariant(480));
    EXPECT_EQ(Get(read, "/STD/A", "y"), QVariant(QStringLiteral("why")));
}

TEST(NativeMetadata, RecordsOfOneNameMergeOnReading)
{
    // Two "STD" records in one block, values at the block's level too, a
    // later value replacing an earlier one of the same name, unknown keys.
    const QByteArray block =
        Block({{MetadataKeys::Section, Section("STD", {{4, ValueRecord("a", 6, Le32(1))}, {4, ValueRecord("c", 6, Le32(3))}})},
               {0x123, "junk"},
               {4, ValueRecord("top", 1, Bytes({1}))},
               {MetadataKeys::Section, Section("STD", {{4, ValueRecord("b", 6, Le32(2))}, {4, ValueRecord("c", 6, Le32(4))}})}});
    const MetaData::ptr_t meta = ReadBlock(block);
    // The second "STD" record adds to the section made by the first instead of making another of
    // the same name.
    EXPECT_EQ(SubsectionNames(meta->root()), (std::vector<QByteArray>{"STD"}));
    EXPECT_EQ(Get(meta, "/STD", "a"), QVariant(1));
    EXPECT_EQ(Get(meta, "/STD", "b"), QVariant(2));
    // Both records give "c", 3 in the first and 4 in the second; the one read last wins.
    EXPECT_EQ(Get(meta, "/STD", "c"), QVariant(4));
    EXPECT_EQ(meta->root()->GetValue("top"), QVariant(true));

    // A block that yields nothing leaves the MetaData as it was.
    MetaData::ptr_t kept(new MetaData());
    Set(*kept, "/STD", "old", 1);
    // A section without blocks is well formed but yields nothing, so the reader returns false and
    // the value set above must survive.
    Memory m(Block({{MetadataKeys::Section, Section("X", {})}}));
    BlockFileStruct window(m.stream, 0, std::uint64_t(m.data.size()));
    TileTable table(m.stream);
    EXPECT_FALSE(ReadMetadataBlock(window, table, kept));
    EXPECT_EQ(Get(kept, "/STD", "old"), QVariant(1));
}

// Names of the values of a section, in their order.
std::vector<QByteArray> ValueNames(const MetaDataSection::ptr& section)
{
    // Gives the names as stored, so that a test can see where a replaced value ended up.
    std::vector<QByteArray> out;
    if (section)
        for (const MetaDataSection::Value& v : section->values())
            out.push_back(v.valueName);
    return out;
}

TEST(NativeMetadata, AReplacedValueMovesToTheEnd)
{
    // Within a section and across two records of it: a repeated name drops
    // the earlier record, and the value takes the repeat's place.
    const QByteArray block = Block(
        {{MetadataKeys::Section, Section("S", {{4, ValueRecord("a", 6, Le32(1))},
                                               {4, ValueRecord("b", 6, Le32(2))},
                                               {4, ValueRecord("c", 6, Le32(3))},
                                               {4, ValueRecord("a", 6, Le32(4))}})},
         {MetadataKeys::Section, Section("T", {{4, ValueRecord("x", 6, Le32(0))}})},
         {MetadataKeys::Section, Section("S", {{4, ValueRecord("d", 6, Le32(5))},
                                               {4, ValueRecord("b", 6, Le32(6))},
                                               {4, ValueRecord("a", 6, Le32(7))}})}});
    const MetaData::ptr_t meta = ReadBlock(block);
    // S keeps the place of its first record, although its second one comes after T.
    EXPECT_EQ(SubsectionNames(meta->root()), (std::vector<QByteArray>{"S", "T"}));
    // Traced through the records: a, b, c and then a again leave b, c, a. The second S record
    // appends d, giving b, c, a, d; its b moves to the end, giving c, a, d, b; its a does the
    // same, giving c, d, b, a.
    EXPECT_EQ(ValueNames(meta->GetSection("/S")), (std::vector<QByteArray>{"c", "d", "b", "a"}));
    EXPECT_EQ(Get(meta, "/S", "a"), QVariant(7));
    EXPECT_EQ(Get(meta, "/S", "b"), QVariant(6));
}

TEST(NativeMetadata, AValueRecordReplacesTheFirstOfItsNameInTheParent)
{
    // What the parent held before: the first child of the name goes, also
    // when two share it.
    const QByteArray record = ValueRecord("x", 6, Le32(3));
    // With x held as 1 and 2, reading x = 3 removes the 1 and appends the 3. The 2 stays, since
    // one record replaces at most one child.
    const struct {
        std::vector<std::pair<const char*, int>> before;
        std::vector<std::pair<const char*, int>> after;
    } cases[] = {
        {{{"x", 1}, {"y", 2}}, {{"y", 2}, {"x", 3}}},
        {{{"x", 1}, {"x", 2}, {"y", 0}}, {{"x", 2}, {"y", 0}, {"x", 3}}},
        {{{"y", 0}}, {{"y", 0}, {"x", 3}}},
    };
    for (const auto& c : cases) {
        Memory m(record);
        BlockFileStruct window(m.stream, 0, std::uint64_t(record.size()));
        TileTable table(m.stream);
        const ContainerNodePtr parent = MakeContainerNode();
        for (const auto& [name, v] : c.before)
            parent->data.push_back(MakeDataNode(name, v));
        ASSERT_TRUE(ReadValueRecord(window, table, parent));
        std::vector<std::pair<QByteArray, int>> got, want;
        for (const DataNodePtr& node : parent->data) {
            // A replaced child must be gone from the list, not leave a null entry in its place.
            ASSERT_TRUE(node);
            got.emplace_back(node->name, node->values.at(0).toInt());
        }
        for (const auto& [name, v] : c.after)
            want.emplace_back(name, v);
        EXPECT_EQ(got, want);
    }

    // A section record merging into a held section with two children of
    // one name, giving that name twice: each record replaces the first.
    const QByteArray section = Section("S", {{4, ValueRecord("x", 6, Le32(3))}, {4, ValueRecord("x", 6, Le32(4))}});
    Memory m(section);
    BlockFileStruct window(m.stream, 0, std::uint64_t(section.size()));
    TileTable table(m.stream);
    const ContainerNodePtr parent = MakeContainerNode();
    // Kept as a pointer of its own so the test can look into this node after reading: the record
    // must merge into it, not put a new one beside it.
    const ContainerNodePtr held = MakeNamedContainerNode("S");
    for (int v : {1, 2})
        held->data.push_back(MakeDataNode("x", v));
    held->data.push_back(MakeDataNode("y", 0));
    parent->containers.push_back(held);
    ASSERT_TRUE(ReadSectionRecord(window, table, parent));
    ASSERT_EQ(parent->containers.size(), 1u);
    std::vector<int> values;
    for (const DataNodePtr& node : held->data)
        values.push_back(node->values.at(0).toInt());
    // The children begin as x1, x2, y0. The record's 3 removes x1 and is appended, then its 4 has
    // to remove x2, not the 3 just added, which leaves y0, x3, x4.
    EXPECT_EQ(values, (std::vector<int>{0, 3, 4}));
}

// One section of a hundred thousand values, then each name once more: a
// file may hold that many, and reading stays linear (well under a second
// on one core, where a search of the section per record took about a
// minute).
TEST(NativeMetadata, AHundredThousandValuesInOneSectionReadInLinearTime)
{
    const int n = 100000;
    Blocks values;
    values.reserve(2 * n);
    // The second pass repeats the names in the same order with values one higher, so each record
    // of it replaces one from the first pass.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i)
            values.push_back({MetadataKeys::Value,
                              ValueRecord(("v" + std::to_string(i)).c_str(), 6, Le32(std::uint32_t(i + pass)))});
    const QByteArray block = Block({{MetadataKeys::Section, Section("Many", values)}});

    // Linear work is well under a second of CPU; the quadratic search took
    // tens of seconds.
    const double started = TestSupport::threadCpuMilliseconds();
    const MetaData::ptr_t meta = ReadBlock(block);
    // The time bound can be switched off for builds where it does not hold; the contents are
    // checked below in either case.
    if (TestSupport::kCpuBoundsApply)
        EXPECT_LT(TestSupport::threadCpuMilliseconds() - started, 1000.0);

    const MetaDataSection::ptr& many = meta->GetSection("/Many");
    ASSERT_TRUE(many);
    // 200000 records leave 100000 values. As the names were repeated in their first order, moving
    // each to the end restores that order, and value i stands at place i again.
    ASSERT_EQ(many->values().size(), std::size_t(n));
    // A step of 4999 looks at 21 places from 0 to 99980, enough to notice a shift without slowing
    // the test.
    for (int i = 0; i < n; i += 4999) {
        EXPECT_EQ(many->values()[std::size_t(i)].valueName, QByteArray("v") + QByteArray::number(i));
        EXPECT_EQ(many->values()[std::size_t(i)].value, QVariant(i + 1));
    }
}

// Sections nested `depth` deep below the block's root, one int at the bottom.
QByteArray Nested(int depth, const char* name = "s")
{
    // Built from the inside out: each turn wraps what exists so far in one more section. The key
    // belongs to the record about to be wrapped, so it is a value's the first time and a section's
    // from then on. Depth 2 gives "/", s, s, v, and depth 0 puts the value at the block's own
    // level.
    QByteArray inner = ValueRecord("v", 6, Le32(9));
    std::uint32_t key = MetadataKeys::Value;
    for (int i = 0; i < depth; ++i) {
        inner = Section(name, {{key, inner}});
        key = MetadataKeys::Section;
    }
    return Block({{key, inner}});
}

TEST(NativeMetadata, NestingIsLimitedOnBothSides)
{
    // A depth far past the limit must end in the same orderly error as one level too many.
    EXPECT_EQ(ErrorOf([] { ReadBlock(Nested(10000)); }), kDamaged);
    EXPECT_EQ(ErrorOf([] { ReadBlock(Nested(kMaxSectionDepth + 1)); }), kDamaged);
    const MetaData::ptr_t deepest = ReadBlock(Nested(kMaxSectionDepth));
    QByteArray path;
    for (int i = 0; i < kMaxSectionDepth; ++i)
        path += "/s";
    EXPECT_EQ(Get(deepest, path.constData(), "v"), QVariant(9));
    // A name that is a path counts a level per component.
    EXPECT_EQ(ErrorOf([] { ReadBlock(Nested(kMaxSectionDepth / 2 + 1, "a/b")); }), kDamaged);
    // Slashes at the ends of a name add no level, so "/a/b/" counts two. With a limit of 64, 32
    // such records reach exactly 64 and pass, while 33 of "a/b" above make 66 and fail.
    EXPECT_EQ(ErrorOf([] { ReadBlock(Nested(kMaxSectionDepth / 2, "/a/b/")); }), "");

    // The writer saves what the reader takes and refuses one level more.
    MetaData meta;
    Set(meta, path.constData(), "v", 9);
    EXPECT_EQ(Get(ReadBlock(WriteBlock(meta, false)), path.constData(), "v"), QVariant(9));
    // Adds one section below the deepest allowed one. The writer has to refuse it, as it would
    // otherwise save a file that the reader rejects.
    Set(meta, (path + "/s").constData(), "w", 1);
    EXPECT_EQ(ErrorOf([&] { WriteBlock(meta, false); }), kWriteError);
}

TEST(NativeMetadata, DamagedSectionsAreRefused)
{
    const QByteArray good = Block({{MetadataKeys::Section, Section("STD", {{4, ValueRecord("a", 6, Le32(1))}})}});
    // A section record missing its last byte, and a flipped bit.
    const QByteArray cut = Section("STD", {{4, ValueRecord("a", 6, Le32(1))}});
    // The outer index is built for the shortened record, so the block around it is sound and the
    // damage is found inside the section. Which error is raised is left open.
    EXPECT_NE(ErrorOf([&] { ReadBlock(Block({{MetadataKeys::Section, cut.left(cut.size() - 1)}})); }), "");
    // A flipped bit in the block's index entry.
    QByteArray flipped = good;
    flipped[flipped.size() - 14] = char(flipped[flipped.size() - 14] ^ 0x40);
    // The expected error is the one for the checksum, not one that a wrong offset or length would
    // lead to.
    EXPECT_EQ(ErrorOf([&] { ReadBlock(flipped); }), "CRC error!");
}

// ---- channels and colours among the values ----

DataChannel Noise(const ISize& size, DataStorage::ChannelType type, unsigned seed)
{
    // Fills a channel with repeatable content: of every 200 samples the first 64 have all bytes
    // 0x33, the others random bytes from 0 to 0x3F. The generator's sequence for a given seed is
    // fixed by the C++ standard, so the same arguments give the same bytes on each platform. As
    // floats the samples stay finite, since no byte exceeds 0x3F.
    DataChannel channel(size, type);
    const int es = DataStorage::elementSizeOf(type);
    std::vector<std::uint8_t> buffer(std::size_t(size.width) * size.height * es);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = (i / es) % 200 < 64 ? 0x33 : std::uint8_t(random() & 0x3F);
    DataStorage::setData(channel, IRect(0, 0, size.width, size.height), buffer.data(), unsigned(size.width * es));
    return channel;
}

std::vector<std::uint8_t> Samples(const DataChannel& channel)
{
    // Copies the samples into rows without gaps, so two channels can be compared byte by byte
    // whatever their type.
    std::vector<std::uint8_t> out(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    DataStorage::getData(channel, IRect(0, 0, channel.width(), channel.height()), out.data(),
                         unsigned(channel.width() * channel.elementSize()));
    return out;
}

// A file of a metadata block (0x80000f), a plane (0x800001) and the tile runs.
struct SavedFile {
    QByteArray bytes;
    // How many different tiles the records had entered before the runs were written.
    std::size_t tiles = 0;
};

SavedFile SaveFile(const MetaData& meta, const DataStorage::PixelPlane* plane)
{
    SavedFile out;
    QBuffer device(&out.bytes);
    device.open(QIODevice::ReadWrite);
    // The order matters. Writing the records enters the tiles they refer to as pending, so the
    // tile runs can follow only after the last record, and the index only after the runs. The
    // first ten bytes are the magic and a zero word, the same start that InFile builds by hand.
    IlvexFileStruct file(&device);
    file.WriteBytes(kFileMagic, 8);
    file.WriteWord(0);
    BlockList top;
    AddBlock(top, Keys::FileMetadata, WriteMetadataBlock(file, meta, false));
    if (plane)
        AddBlock(top, Keys::Composite, WritePlaneRecord(file, *plane));
    // Has to be taken here, when both records have entered their tiles and the runs are not yet
    // written.
    out.tiles = file.PendingTileCount();
    WriteTileRuns(file, top, nullptr);
    WriteBlockIndex(file, top);
    return out;
}

struct LoadedFile : OpenedFile {
    using OpenedFile::OpenedFile;
    MetaData::ptr_t Meta()
    {
        // Meta and Plane read through the one table of the opened file, which is what allows a
        // metadata channel and a plane channel to end up with the same tile objects.
        const BlockIndexEntry* e = FindBlock(index, Keys::FileMetadata);
        EXPECT_TRUE(e);
        MetaData::ptr_t meta(new MetaData());
        ReadMetadataBlock(*Window(*e), *table, meta);
        return meta;
    }
    DataStorage::PixelPlane Plane()
    {
        DataStorage::PixelPlane plane;
        ReadPlaneRecord(*Window(*FindBlock(index, Keys::Composite)), *table, plane, nullptr);
        return plane;
    }
};

// A variant holding something else gives a null pointer, so callers check the result before using
// it.
DataChannel::shared_ptr_t Channel(const QVariant& v)
{
    return v.value<DataChannel::shared_ptr_t>();
}

TEST(NativeMetadata, ChannelValuesShareTheTileTable)
{
    // Neither size is square and a multiple of a common tile edge at once, so partly filled tiles
    // are covered, with one-byte and four-byte samples.
    const DataChannel mask = Noise(ISize(200, 70), DataStorage::ChannelType_UInt8, 1);
    const DataChannel depth = Noise(ISize(65, 65), DataStorage::ChannelType_Float, 2);
    DataStorage::PixelPlane plane;
    // The plane and the values below hold copies of the same channel, and such copies refer to the
    // same tiles.
    plane.setChannel(ChannelId(1), mask);
    MetaData meta;
    Set(meta, "/ILVEX", "Mask", QVariant::fromValue(DataChannel::shared_ptr_t(new DataChannel(mask))));
    // A list of channels, then a plain value after it in the section.
    Set(meta, "/ILVEX", "Pair",
        QVariantList{QVariant::fromValue(DataChannel::shared_ptr_t(new DataChannel(depth))),
                     QVariant::fromValue(DataChannel::shared_ptr_t(new DataChannel(mask)))});
    // Its place in the file follows from the lengths returned for the channel values before it, so
    // a wrong count there would make this value unreadable.
    Set(meta, "/ILVEX", "After", 5);

    const SavedFile saved = SaveFile(meta, &plane);
    // The mask's tiles are entered once for the plane and both values.
    std::set<const DataChannel::Tile*> distinct;
    for (const DataChannel* c : {&mask, &depth})
        for (int slot = 0; slot < c->tileCount(); ++slot)
            distinct.insert(c->tileAt(slot));
    // A set of pointers counts a tile once however many slots refer to it, and the writer must
    // arrive at the same number.
    EXPECT_EQ(saved.tiles, distinct.size());

    LoadedFile loaded(saved.bytes);
    const MetaData::ptr_t read = loaded.Meta();
    const DataChannel::shared_ptr_t value = Channel(Get(read, "/ILVEX", "Mask"));
    ASSERT_TRUE(value);
    EXPECT_EQ(Samples(*value), Samples(mask));
    const QVariantList pair = Get(read, "/ILVEX", "Pair").toList();
    ASSERT_EQ(pair.size(), 2);
    ASSERT_TRUE(Channel(pair[0]) && Channel(pair[1]));
    EXPECT_EQ(Channel(pair[0])->type(), DataStorage::ChannelType_Float);
    EXPECT_EQ(Samples(*Channel(pair[0])), Samples(depth));
    EXPECT_EQ(Samples(*Channel(pair[1])), Samples(mask));
    EXPECT_EQ(Get(read, "/ILVEX", "After"), QVariant(5));
    // Loaded sharing the plane's tile objects again.
    const DataStorage::PixelPlane back = loaded.Plane();
    for (int slot = 0; slot < mask.tileCount(); ++slot) {
        // Compares the pointers, not the contents: after loading, the value, the list element and
        // the plane must again hold one object per tile.
        EXPECT_EQ(value->tileAt(slot), back.channel(ChannelId(1))->tileAt(slot)) << slot;
        EXPECT_EQ(Channel(pair[1])->tileAt(slot), value->tileAt(slot)) << slot;
    }
}

TEST(NativeMetadata, InlineChannelValuesOfTheEarlierRevision)
{
    // A uniform inline record (9 + element size bytes, last in its value),
    // and a list of two uniform tiled records.
    const QByteArray uniform = Le32(70) + Le32(3) + Bytes({0xFE}) + Le16(0x1234);
    // The record is 4 + 4 + 1 + 2 = 11 bytes, that is 9 plus the two bytes of a 16-bit sample. The
    // width of the sample follows from where the value ends, so such a record has to come last.
    const std::vector<QVariant> one = ReadValue(ValueRecord("m", 12, uniform));
    ASSERT_EQ(one.size(), 1u);
    const DataChannel::shared_ptr_t channel = Channel(one[0]);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->width(), 70);
    EXPECT_EQ(channel->height(), 3);
    std::uint16_t value = 0;
    // The common sample is copied into the variable, which must therefore be as wide as the
    // channel's elements: 16 bits here, 8 bits further down.
    EXPECT_TRUE(channel->isUniform(&value));
    EXPECT_EQ(value, 0x1234);

    const QByteArray tiled = Le32(5) + Le32(5) + Bytes({0xFF, 77, 9});
    // The last byte of each record is its sample, so the second channel is 1 by 2 and holds 7.
    // Getting it right shows that the reader found where the first record ends.
    const std::vector<QVariant> two =
        ReadValue(ValueRecord("t", 0x8010, Le16(2) + tiled + Le32(1) + Le32(2) + Bytes({0xFF, 77, 7})));
    ASSERT_EQ(two.size(), 2u);
    std::uint8_t byte = 0;
    ASSERT_TRUE(Channel(two[1]));
    EXPECT_EQ(Channel(two[1])->height(), 2);
    EXPECT_TRUE(Channel(two[1])->isUniform(&byte));
    EXPECT_EQ(byte, 7);
    // A second element after a record that ends the value is beyond it.
    EXPECT_EQ(ErrorOf([&] { ReadValue(ValueRecord("t", 0x8010, Le16(2) + tiled)); }), kBeyond);
}

TEST(NativeMetadata, ChannelValuesOfABlockShareOneSampleBudget)
{
    // Uniform records of 11 bytes, each a channel of almost 2^31 samples:
    // 32 of them fit the block's budget, one more does not, also when they
    // are spread over values and sections.
    const QByteArray huge = Le32(46340) + Le32(46340) + Bytes({0xFF, 77, 1});
    // 46340 squared is 2147395600, just 88048 below 2^31, so each channel is acceptable by itself
    // and the sum alone can break the limit.
    const std::uint64_t each = 46340ull * 46340ull;
    const int fit = int(kChannelSampleBudget / each);
    // The checks below rest on this number. A changed budget stops the test here instead of giving
    // failures that are hard to read.
    ASSERT_EQ(fit, 32);
    QByteArray list;
    for (int i = 0; i < fit; ++i)
        list += huge;
    // 32 records of 11 bytes, 352 bytes in all, describe channels that exactly exhaust the whole
    // records the budget allows.
    EXPECT_EQ(ReadValue(ValueRecord("l", 0x8010, Le16(fit) + list)).size(), std::size_t(fit));
    EXPECT_EQ(ErrorOf([&] { ReadValue(ValueRecord("l", 0x8010, Le16(fit + 1) + list + huge)); }), kDamaged);
    const QByteArray block =
        Block({{MetadataKeys::Section, Section("A", {{4, ValueRecord("l", 0x8010, Le16(fit) + list)}})},
               {MetadataKeys::Section, Section("B", {{4, ValueRecord("one", 16, huge)}})}});
    // A uses up the budget and B adds a single channel, each fine alone. The error shows that the
    // sum is carried from one section to the next within a block.
    EXPECT_EQ(ErrorOf([&] { ReadBlock(block); }), kDamaged);
}

TEST(NativeMetadata, ColoursAndTextsRoundTripThroughAFile)
{
    MetaData meta;
    Set(meta, "/STD", "Colours", QVariantList{QColor(255, 0, 0), QColor(1, 2, 3, 4)});
    // The last character lies outside the 16-bit range and is stored as the two units D83D DE00,
    // so the units must be kept in pairs and in order.
    Set(meta, "/STD", "Comment", QStringLiteral("\u65e5\u672c \U0001F600"));
    Set(meta, "/EXIF", "Skipped", 1);
    // Given with its length, as it begins with a zero. Holding zeros, it can be stored only in the
    // form with a length in front.
    const QByteArray exifUndefined("\x00\x01\x00\x02", 4);
    Set(meta, "/ILVEX", "Blob", exifUndefined);
    const MetaData::ptr_t read = LoadedFile(SaveFile(meta, nullptr).bytes).Meta();
    const QVariantList colours = Get(read, "/STD", "Colours").toList();
    ASSERT_EQ(colours.size(), 2);
    EXPECT_EQ(colours[0].value<QColor>().rgba(), QColor(255, 0, 0).rgba());
    EXPECT_EQ(colours[1].value<QColor>().rgba(), QColor(1, 2, 3, 4).rgba());
    EXPECT_EQ(Get(read, "/STD", "Comment"), QVariant(QStringLiteral("\u65e5\u672c \U0001F600")));
    EXPECT_EQ(Get(read, "/ILVEX", "Blob"), QVariant(exifUndefined));
    // SaveFile writes with keepExifIptc off, so the section is not in the file.
    EXPECT_FALSE(read->HasSection("/EXIF"));
}

TEST(NativeMetadata, AnIndependentReaderFindsTheValues)
{
    MetaData meta;
    Set(meta, "/STD", "Width", 640);
    Set(meta, "/STD", "Res", QVariantList{72.0, 96.0});
    Set(meta, "/STD", "Name", QByteArray("abc"));
    Set(meta, "/STD/Sub", "Flag", true);
    Set(meta, "/ILVEX", "Blob", QByteArray("\0\x01", 2));
    Set(meta, "/ILVEX", "Text", QStringLiteral("h\u00e9"));
    Set(meta, "/IPTC", "Skipped", 1);
    const DataChannel mask = Noise(ISize(70, 70), DataStorage::ChannelType_UInt8, 5);
    Set(meta, "/ILVEX", "Mask", QVariant::fromValue(DataChannel::shared_ptr_t(new DataChannel(mask))));
    std::vector<std::string> values;
    // Hands the file to a separate reader and compares its printed lines, so a mistake that the
    // writer and reader here have in common would still show.
    std::vector<std::string> lines = RunOracle(NATIVE_ORACLE, SaveFile(meta, nullptr).bytes, {});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ok");
    // Lines of other kinds are skipped; a position of 0 means the line starts with the word.
    for (const std::string& line : lines)
        if (line.rfind("value ", 0) == 0)
            values.push_back(line);
    // A line gives the path, name, code, list count or "-" for a single value, and the element
    // bytes. Subsections come before a section's own values, so Sub's flag stands ahead of Width.
    // Width 640 is 0x280, stored as 80 02 00 00. Strings appear without their closing zero, and a
    // channel shows no bytes.
    EXPECT_EQ(values, (std::vector<std::string>{
                          "value /STD/Sub Flag 1 - 01",
                          "value /STD Width 6 - 80020000",
                          "value /STD Res 11 2 " + Doubles({72.0, 96.0}).toHex().toStdString(),
                          "value /STD Name 13 - 616263",
                          "value /ILVEX Blob 17 - 0001",
                          "value /ILVEX Text 14 - 6800e900",
                          "value /ILVEX Mask 16 - -",
                      }));
}

// ---- merging ----

TEST(NativeMetadata, MergeSectionCopiesSubsectionsAndReplacesValues)
{
    MetaData target;
    Set(target, "/ILVEX", "a", 1);
    Set(target, "/ILVEX", "b", 2);
    Set(target, "/ILVEX/X", "c", 3);
    MetaData source;
    Set(source, "/ILVEX", "A", 5); // names compare without regard to case
    Set(source, "/ILVEX/x", "d", 4);
    Set(source, "/ILVEX/Y/Z", "e", 6);
    const MetaData sourceCopy(source);
    // The source's A replaces the target's a, x goes into X, and Y is added together with its
    // child Z. What the source does not name, such as b, stays.
    MergeSection(*target.GetSectionForWrite("/ILVEX").detach(), *source.GetSection("/ILVEX"));
    // Get takes a shared pointer, so the target is copied into one.
    const MetaData::ptr_t merged(new MetaData(target));
    EXPECT_EQ(Get(merged, "/ILVEX", "a"), QVariant(5));
    EXPECT_EQ(Get(merged, "/ILVEX", "b"), QVariant(2));
    EXPECT_EQ(Get(merged, "/ILVEX/X", "c"), QVariant(3));
    EXPECT_EQ(Get(merged, "/ILVEX/X", "d"), QVariant(4));
    EXPECT_EQ(Get(merged, "/ILVEX/Y/Z", "e"), QVariant(6));
    // The target's spelling X is kept, and the source's x does not make a second section.
    EXPECT_EQ(SubsectionNames(merged->GetSection("/ILVEX")), (std::vector<QByteArray>{"X", "Y"}));
    // The source is left as it was.
    EXPECT_FALSE(source.GetSection("/ILVEX/x")->HasValue("c"));
}

// ---- fuzz seeds ----

// A file whose top level holds the block alone.
QByteArray InFile(const QByteArray& block)
{
    // Puts the magic and a zero word before the top-level container, with no tile runs, so it
    // suits blocks whose channels need no tiles.
    return QByteArray(kFileMagic, 8) + Container(Bytes({0, 0}), {{Keys::FileMetadata, block}});
}

// Two thousand values in one section, every seventh name given again
// later: the many-values case, with replacements among them.
QByteArray ManyValuesBlock()
{
    Blocks values;
    for (int i = 0; i < 2000; ++i)
        values.push_back({4, ValueRecord(("v" + std::to_string(i)).c_str(), 6, Le32(std::uint32_t(i)))});
    // Replaces v0, v7 and so on to v1995, 286 values in all, by a bool in place of the int. The
    // section is read as 2000 values from 2286 records.
    for (int i = 0; i < 2000; i += 7)
        values.push_back({4, ValueRecord(("v" + std::to_string(i)).c_str(), 1, Bytes({1}))});
    return Block({{MetadataKeys::Section, Section("STD", values)}});
}

std::vector<std::pair<QString, QByteArray>> Seeds()
{
    // The contents are fixed, including the noise, which starts from a constant seed. Changing a
    // value, a name or the order here changes the seed's bytes.
    MetaData all;
    Set(all, "/STD", "Width", 640);
    Set(all, "/STD", "Flag", true);
    Set(all, "/STD", "Char", QChar('x'));
    Set(all, "/STD", "U", 7u);
    Set(all, "/STD", "L", qlonglong(-8));
    Set(all, "/STD", "UL", qulonglong(9));
    Set(all, "/STD", "Res", QVariantList{72.0, 96.0});
    Set(all, "/STD", "Text", QStringLiteral("caf\u00e9"));
    Set(all, "/STD/Sub/Deeper", "Bytes", QByteArray("abc"));
    Set(all, "/ILVEX", "Blob", QByteArray("\0\1\2", 3));
    Set(all, "/ILVEX", "Colour", QColor(1, 2, 3));
    Set(all, "/ILVEX", "Mask",
        QVariant::fromValue(DataChannel::shared_ptr_t(new DataChannel(Noise(ISize(70, 70), DataStorage::ChannelType_UInt16, 3)))));
    // The hand-made seeds add what the writer does not produce. The list under "i16" takes its two
    // elements from one 32-bit word stored low byte first, giving 0x5678 and then 0x1234. The
    // inline channel is 10 bytes, 9 and one for its 8-bit sample. In the nested seed two top-level
    // names differ in case alone, and "a/b" is a path inside a name.
    return {
        {QStringLiteral("writer-all-codes"), SaveFile(all, nullptr).bytes},
        {QStringLiteral("read-only-codes"),
         InFile(Block({{MetadataKeys::Section,
                 Section("STD", {{4, ValueRecord("u8", 3, Bytes({1}))},
                                 {4, ValueRecord("i16", 0x8004, Le16(2) + Le32(0x12345678))},
                                 {4, ValueRecord("f", 10, Le32(0x3f800000))},
                                 {4, ValueRecord("inline", 12, Le32(70) + Le32(3) + Bytes({0xFF, 5}))},
                                 {4, ValueRecord("unknown", 18, Bytes({1}))},
                                 {4, ValueRecord("empty", 0x800B, Le16(0))}})},
                {4, ValueRecord("top", 1, Bytes({1}))}}))},
        {QStringLiteral("nested-twice-same-name"), InFile(Block({{MetadataKeys::Section, Section("A", {{MetadataKeys::Section, Section("a/b", {{4, ValueRecord("v", 6, Le32(1))}})}})},
                                                          {MetadataKeys::Section, Section("a", {{4, ValueRecord("w", 6, Le32(2))}})}}))},
        {QStringLiteral("nested-64"), InFile(Nested(kMaxSectionDepth))},
        {QStringLiteral("many-values-one-section"), InFile(ManyValuesBlock())},
    };
}

TEST(NativeMetadata, FuzzSeedsAreTheWritersOutput)
{
    // The corpus path is a macro from the build and must be a string literal, since QStringLiteral
    // accepts nothing else.
    CheckSeeds(QStringLiteral(ILVEX_METADATA_CORPUS), Seeds());
}

} // namespace
