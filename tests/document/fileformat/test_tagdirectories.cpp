// TIFF tag directories: the dictionary's tables and naming, the reader on
// hand-made structures (loops, overlaps, broken entries, huge counts) and
// on files made by ImageMagick and exiftool compared with tiffdump, and the
// writer read back by libtiff's tools and exiftool.

#include "TiffBytes.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/TagDictionary.h"
#include "document/fileformat/metadata/TagDirectoryWriter.h"
#include "document/fileformat/metadata/TagsFileStruct.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace Ilvex::Document::FileFormat;
using TiffTest::Entry;
using TiffTest::TiffBytes;

namespace {

// Parses the bytes from an in-memory file and returns the tree under the root "/". The reader is
// constructed as little-endian even for big-endian input, so those tests also check that the
// header's byte order replaces this default. The result of ReadDirectories goes to ok when the
// caller wants it.
ContainerNodePtr Read(const QByteArray& bytes, bool* ok = nullptr)
{
    // QBuffer takes a pointer to a modifiable array, so a const input needs a local copy that
    // outlives the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    ContainerNodePtr root = MakeNamedContainerNode("/");
    const bool result = tags.ReadDirectories(root);
    if (ok)
        *ok = result;
    // After a successful read the device must stand at 8, just behind the TIFF header (two bytes
    // of order, two of magic, four of offset). After a failed read the position is compared with
    // itself, so nothing is demanded of it.
    EXPECT_EQ(buffer.pos(), result ? 8 : buffer.pos());
    return root;
}

// Lists names in stored order, so comparing with an expected vector checks order and duplicates as
// well as presence.
std::vector<QByteArray> Names(const ContainerNodePtr& c)
{
    std::vector<QByteArray> out;
    for (const auto& d : c->data)
        out.push_back(d->name);
    return out;
}

std::vector<QByteArray> ContainerNames(const ContainerNodePtr& c)
{
    std::vector<QByteArray> out;
    for (const auto& d : c->containers)
        out.push_back(d->name);
    return out;
}

// Builds an entry by hand in the state the naming functions expect: no name yet, with the numeric
// tag in "Id" and the field type in "Type". The id is stored as an int, the type that the later
// lookup by "Id" also passes.
DataNodePtr Tagged(unsigned id, int type, const QVariant& value)
{
    auto node = MakeDataNode("", value);
    SetDataNodeAttribute(node, "Id", int(id));
    SetDataNodeAttribute(node, "Type", type);
    return node;
}

// Gives an empty string when the program is not on the search path; the tests that need outside
// tools skip themselves on that.
QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Runs a program to its end, waiting at most 60 seconds, and returns its standard output alone.
// Error output is not returned, so callers that care about failure pass code.
QByteArray RunTool(const QString& program, const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitCode();
    return p.readAllStandardOutput();
}

} // namespace

TEST(TagDictionary, TablesHaveTheirRowsInOrder)
{
    // The strict comparison in the loop below proves both that the ids rise and that no id appears
    // twice.
    ASSERT_EQ(TagNameCount(), 346);
    for (int i = 1; i < TagNameCount(); ++i)
        ASSERT_LT(TagNameIdAt(i - 1), TagNameIdAt(i)) << i;
    EXPECT_EQ(TiffTagTableSize, 56);
    EXPECT_EQ(ExifTagTableSize, 49);
    EXPECT_EQ(InteroperabilityTagTableSize, 5);
    EXPECT_EQ(GpsTagTableSize, 32);
    EXPECT_EQ(LayerTagTableSize, 24);
    // In the GPS table the row number is the tag id, 0 to 31. Inserting a row in the middle would
    // shift the ids after it and fail here.
    for (int i = 0; i < GpsTagTableSize; ++i)
        EXPECT_EQ(GpsTagTable[i].id, i);
    // The spots cover both ends of the 16-bit range and ids without a row, which get a name made
    // from the number. Ids 37387 and 41483 share one name, so a name does not lead back to a
    // single id.
    struct Spot { unsigned id; const char* name; } spots[] = {
        {1, "InteroperabilityIndex"}, {254, "NewSubfileType"}, {330, "SubIFDs"}, {34665, "Exif IFD Pointer"},
        {37387, "FlashEnergy"}, {41483, "FlashEnergy"}, {51071, "IlvexPrivateDirectory"}, {65535, "DCSHueShiftValues"},
        {65000, "Unknown (65000)"}, {0, "Unknown (0)"}};
    for (const Spot& s : spots)
        EXPECT_EQ(TagName(s.id), QByteArray(s.name)) << s.id;
    // These rows are pinned by index as well as content, so reordering a table fails even when its
    // size stays right. The types field is a mask and may admit several field types for one tag.
    EXPECT_EQ(TiffTagTable[30].types, TypeMask(TIFF_DATETIME));
    EXPECT_STREQ(TiffTagTable[30].name, "DateTime");
    EXPECT_EQ(ExifTagTable[27].types, ShortOrLong);
    EXPECT_EQ(ExifTagTable[42].types, TypeMask(TIFF_RATIONAL)); // GainControl
    EXPECT_EQ(TiffTagTable[43].types, ByteOrShort);              // DotRange
    EXPECT_EQ(LayerTagTable[2].id, 61443);
}

TEST(TagDictionary, NamingConvertsTextsDatesAndComments)
{
    // The explicit length of 9 keeps the bytes behind the NUL, which the plain constructor would
    // drop. Naming must cut at that NUL and turn the bytes into a text, giving "Name".
    auto software = Tagged(305, TIFF_ASCII, QByteArray("Name\0more", 9));
    NameTagEntry(software, true);
    EXPECT_EQ(software->name, "Software");
    EXPECT_EQ(GetDataNodeValue(software, 0), QVariant(QStringLiteral("Name")));

    // Not every ASCII tag becomes a text: Make keeps its raw bytes, including the closing NUL.
    auto make = Tagged(271, TIFF_ASCII, QByteArray("Cam\0", 4));
    NameTagEntry(make, true);
    EXPECT_EQ(GetDataNodeValue(make, 0).toByteArray(), QByteArray("Cam\0", 4));

    // Both strings turn the entry into a date with type 14 and length 1. The dashed one does not
    // parse, so its value is an invalid QDateTime; code that sees type 14 must still check
    // isValid.
    for (const char* text : {"2024:02:29 13:45:10", "2024-02-29"}) {
        auto dt = Tagged(306, TIFF_ASCII, QByteArray(text) + '\0');
        NameTagEntry(dt, true);
        EXPECT_EQ(GetDataNodeAttribute(dt, "Type"), QVariant(14));
        EXPECT_EQ(GetDataNodeAttribute(dt, "Length").toUInt(), 1u);
        const QDateTime v = GetDataNodeValue(dt, 0).toDateTime();
        if (QByteArray(text).contains(':'))
            EXPECT_EQ(v, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
        else
            EXPECT_FALSE(v.isValid());
    }

    // UserComment starts with an eight-byte character code, followed here by "Hi" as two UTF-16
    // units. In big-endian order these are 00 48 00 69, in little-endian order 48 00 69 00.
    const QByteArray unicodeBe = QByteArray("UNICODE\0", 8) + QByteArray("\0H\0i", 4);
    const QByteArray unicodeLe = QByteArray("UNICODE\0", 8) + QByteArray("H\0i\0", 4);
    // The flag alone decides the byte order of the UNICODE text. The third case reads 00 48 00 69
    // as little-endian and expects 0x4800 and 0x6900, so no guessing from the content is allowed.
    // ASCII text ends at its first NUL, "ab\0c" giving "ab". A value shorter than the eight-byte
    // code, or one with the JIS code, stays as it was.
    struct Case { QByteArray bytes; bool little; QVariant expected; } cases[] = {
        {unicodeBe, false, QStringLiteral("Hi")},
        {unicodeLe, true, QStringLiteral("Hi")},
        {unicodeBe, true, QString(QChar(0x4800)) + QChar(0x6900)},
        {QByteArray("ASCII\0\0\0ab\0c", 12), true, QStringLiteral("ab")},
        {QByteArray("ASCII", 5), true, QByteArray("ASCII", 5)},
        {QByteArray("JIS\0\0\0\0\0xy", 10), true, QByteArray("JIS\0\0\0\0\0xy", 10)},
    };
    for (const Case& c : cases) {
        auto uc = Tagged(37510, TIFF_UNDEFINED, c.bytes);
        NameTagEntry(uc, c.little);
        EXPECT_EQ(uc->name, "UserComment");
        EXPECT_EQ(GetDataNodeValue(uc, 0), c.expected) << c.bytes.toHex().constData();
    }

    auto version = Tagged(0, TIFF_BYTE, QByteArray("\x02\x03", 2));
    GetGpsTagInfo(version);
    EXPECT_EQ(version->name, "GPSVersionID");
    EXPECT_EQ(GetDataNodeValue(version, 0).toString(), QStringLiteral("2.3.0.0"));
    auto unknown = Tagged(40, TIFF_BYTE, QByteArray("x"));
    GetGpsTagInfo(unknown);
    EXPECT_EQ(unknown->name, "Unknown (40)");

    // The same id, 61443, has a name in a layer directory but none in the general dictionary.
    // Which naming function runs therefore depends on the directory an entry came from.
    auto layer = Tagged(61443, TIFF_LONG, 5u);
    NameLayerTagEntry(layer, true);
    EXPECT_EQ(layer->name, "LayerID");
    auto plain = Tagged(61443, TIFF_LONG, 5u);
    NameTagEntry(plain, true);
    EXPECT_EQ(plain->name, "Unknown (61443)");
}

TEST(TagDirectoryReading, ChainsEndAtLoopsSmallLinksAndEmptyDirectories)
{
    // Three links that must end the chain after one directory: back to the directory itself, to
    // offset 4 inside the header, and the regular end mark 0.
    struct Case { const char* what; std::uint32_t next; std::vector<QByteArray> expected; } cases[] = {
        {"self", 8, {"IFD0"}},
        {"four", 4, {"IFD0"}},
        {"zero", 0, {"IFD0"}},
    };
    for (const Case& c : cases) {
        TiffBytes t;
        t.Directory(8, {{256, TIFF_LONG, 1, 5}}, c.next);
        const ContainerNodePtr tmp = GetChildContainer(Read(t.Bytes()), "TMP");
        EXPECT_EQ(ContainerNames(tmp), c.expected) << c.what;
    }
    // An empty directory is skipped, not counted, and its link followed.
    TiffBytes t;
    // A directory without entries takes six bytes, a count and a link, so this one fills offsets 8
    // to 13 and points on to 20.
    t.Directory(8, {}, 20);
    t.Directory(20, {{256, TIFF_LONG, 1, 5}, {257, TIFF_LONG, 1, 6}, {259, TIFF_SHORT, 1, t.Short(1)}}, 0);
    const ContainerNodePtr tmp = GetChildContainer(Read(t.Bytes()), "TMP");
    ASSERT_EQ(ContainerNames(tmp), std::vector<QByteArray>{"IFD0"});
    // The "IFD" attribute holds the directory's file offset. The value 20 shows that the directory
    // named IFD0 is the second one in the file, since numbering starts at the first one with
    // entries.
    EXPECT_EQ(GetContainerNodeAttribute(tmp->containers[0], "IFD").toUInt(), 20u);
    EXPECT_EQ(Names(tmp->containers[0]), (std::vector<QByteArray>{"ImageWidth", "ImageLength", "Compression"}));
}

TEST(TagDirectoryReading, ABadEntryKeepsWhatCameBefore)
{
    TiffBytes t;
    // Two entries take 2 + 2 * 12 + 4 = 30 bytes, so this directory ends at 38 and leaves room for
    // the next at 40.
    t.Directory(8, {{256, TIFF_LONG, 1, 5}, {257, TIFF_LONG, 1, 6}}, 40);
    // Type 14, which naming sets on dates in memory, is not accepted from a file. Such an entry
    // ends its directory: ImageWidth before it stays, tag 257 behind it is lost, and the directory
    // itself is still listed as IFD1.
    t.Directory(40, {{256, TIFF_LONG, 1, 7}, {999, 14, 1, 0}, {257, TIFF_LONG, 1, 8}}, 0);
    const ContainerNodePtr tmp = GetChildContainer(Read(t.Bytes()), "TMP");
    ASSERT_EQ(ContainerNames(tmp), (std::vector<QByteArray>{"IFD0", "IFD1"}));
    EXPECT_EQ(Names(tmp->containers[0]).size(), 2u);
    EXPECT_EQ(Names(tmp->containers[1]), std::vector<QByteArray>{"ImageWidth"});

    // A count a thousand times the file: refused before anything is reserved.
    for (int type : {TIFF_BYTE, TIFF_LONG, TIFF_DOUBLE}) {
        TiffBytes huge;
        // The ids become 701, 704 and 712, which keeps them clear of 700, an id that the reader
        // moves out of the directory. The claimed sizes run from 100000 bytes for BYTE to 800000
        // for DOUBLE, in a file of a few dozen bytes.
        huge.Directory(8, {{256, TIFF_LONG, 1, 5}, {std::uint16_t(700 + type), std::uint16_t(type), 100000, 8}}, 0);
        QByteArray bytes = huge.Bytes();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
        // The directory starts at 8 with a two-byte count, and one entry of 12 bytes is passed
        // over, so the reader stands at 22, the start of the oversized entry. ReadDirectoryEntry
        // works from the current position.
        buffer.seek(10 + 12);
        auto node = std::make_shared<DataNode>();
        try {
            tags.ReadDirectoryEntry(node);
            ADD_FAILURE() << "no error for type " << type;
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Bad TIFF tag!"));
        }
        // The exception must leave the node without values, so a caller that catches it holds no
        // half-read array.
        EXPECT_TRUE(node->values.empty());
        // The whole walk over the same bytes does not let the error out; it keeps the entry read
        // before it.
        const ContainerNodePtr ifd0 = GetChildContainer(GetChildContainer(Read(bytes), "TMP"), "IFD0");
        EXPECT_EQ(Names(ifd0), std::vector<QByteArray>{"ImageWidth"});
    }
}

// An entry whose value lies beyond the file (or the walk's budget) goes
// alone: the entries after it stay, in IFDs, EXIF and GPS directories, and
// the image directory lists its id for the readers of its pixels.
TEST(TagDirectoryReading, AnUnreadableValueIsSkippedAlone)
{
    TiffBytes t;
    // The text of tag 305 would need 40 bytes at offset 5000, beyond the end of this file.
    // Predictor follows it on purpose: it must survive, unlike an entry behind one of unknown
    // type, where the rest of the directory is dropped.
    t.Directory(8,
                {{256, TIFF_LONG, 1, 5}, {305, TIFF_ASCII, 40, 5000}, {317, TIFF_SHORT, 1, t.Short(2)},
                 {34665, TIFF_LONG, 1, 100}, {34853, TIFF_LONG, 1, 200}},
                0);
    t.Directory(100, {{33434, TIFF_RATIONAL, 1, 6000}, {37386, TIFF_SHORT, 1, t.Short(35)}}, 0);
    t.Directory(200, {{2, TIFF_RATIONAL, 3, 7000}, {40, TIFF_SHORT, 1, t.Short(1)}}, 0);
    // One byte at 300 puts the end of the file behind the last directory, while the offsets 5000,
    // 6000 and 7000 stay out of reach.
    t.Put8(300, 0);
    const ContainerNodePtr root = Read(t.Bytes());
    const ContainerNodePtr ifd0 = GetContainerByPath(root, "/TMP/IFD0");
    EXPECT_EQ(Names(ifd0), (std::vector<QByteArray>{"ImageWidth", "Predictor"}));
    // The id of the dropped entry is kept on the directory, so that a missing tag can be told from
    // an unreadable one.
    EXPECT_EQ(GetContainerNodeAttribute(ifd0, "UnreadableTags").toList(), QVariantList{305});
    EXPECT_EQ(Names(GetChildContainer(root, "EXIF")), std::vector<QByteArray>{"FocalLength"});
    EXPECT_EQ(Names(GetChildContainer(root, "GPS")), std::vector<QByteArray>{"Unknown (40)"});
}

TEST(TagDirectoryReading, ValuesInlineAtOffsetsAndRationals)
{
    for (bool little : {true, false}) {
        TiffBytes t(little);
        // Five bytes do not fit the four-byte value field, so this text has to lie at an offset.
        // It has no closing NUL, and the reader must not add one.
        t.PutBytes(200, QByteArray("Model", 5));
        // RATIONAL 0/0, 3/0; SRATIONAL -3/0, -1/4.
        t.Put32(220, 0); t.Put32(224, 0); t.Put32(228, 3); t.Put32(232, 0);
        // With a zero denominator the result follows the sign of the numerator: 3/0 reads as
        // infinity, -3/0 as minus infinity, and 0/0 as 0 rather than NaN.
        t.Put32(240, std::uint32_t(-3)); t.Put32(244, 0); t.Put32(248, std::uint32_t(-1)); t.Put32(252, 4);
        // The ids are not in rising order, 256 coming last, and the reader has to accept that.
        t.Directory(8, {
                           {271, TIFF_ASCII, 4, t.InlineBytes(QByteArray("Cam\0", 4))},
                           {272, TIFF_ASCII, 5, 200},
                           {282, TIFF_RATIONAL, 2, 220},
                           {283, TIFF_SRATIONAL, 2, 240},
                           {296, TIFF_SHORT, 0, t.Short(2)},
                           {297, TIFF_SSHORT, 2, little ? 0x0001FFFFu : 0xFFFF0001u},
                           {256, TIFF_LONG, 1, 640},
                       },
                       0);
        const ContainerNodePtr ifd0 = GetChildContainer(GetChildContainer(Read(t.Bytes()), "TMP"), "IFD0");
        const DataNodePtr make = GetChildData(ifd0, "Make");
        EXPECT_EQ(GetDataNodeValue(make, 0).toByteArray(), QByteArray("Cam\0", 4));
        // A text held in the value field itself has no "Offset" attribute; one stored elsewhere,
        // as Model below, carries the position of its bytes.
        EXPECT_FALSE(GetDataNodeAttribute(make, "Offset").isValid());
        const DataNodePtr model = GetChildData(ifd0, "Model");
        EXPECT_EQ(GetDataNodeValue(model, 0).toByteArray(), QByteArray("Model"));
        EXPECT_EQ(GetDataNodeAttribute(model, "Offset").toULongLong(), 200u);
        const DataNodePtr x = GetChildData(ifd0, "XResolution");
        EXPECT_EQ(GetDataNodeValue(x, 0).toDouble(), 0.0);
        EXPECT_EQ(GetDataNodeValue(x, 1).toDouble(), INFINITY);
        const DataNodePtr y = GetChildData(ifd0, "YResolution");
        EXPECT_EQ(GetDataNodeValue(y, 0).toDouble(), -INFINITY);
        EXPECT_EQ(GetDataNodeValue(y, 1).toDouble(), -0.25);
        const DataNodePtr unit = GetChildData(ifd0, "ResolutionUnit");
        // An entry with count 0 keeps 0 as its recorded length, yet one value is still read from
        // the value field. Length and the number of values can therefore differ.
        EXPECT_EQ(GetDataNodeAttribute(unit, "Length").toUInt(), 0u);
        ASSERT_EQ(unit->values.size(), 1u);
        EXPECT_EQ(GetDataNodeValue(unit, 0), QVariant(2));
        // Two 16-bit values share the four-byte field, the first in its first two bytes. The
        // constants differ by byte order so that both files hold -1 and then 1: little-endian
        // 0x0001FFFF is stored as FF FF 01 00.
        const DataNodePtr page = GetChildData(ifd0, "PageNumber");
        EXPECT_EQ(GetDataNodeValue(page, 0), QVariant(-1));
        EXPECT_EQ(GetDataNodeValue(page, 1), QVariant(1));
        const DataNodePtr width = GetChildData(ifd0, "ImageWidth");
        EXPECT_EQ(GetDataNodeValue(width, 0), QVariant(640u));
        // For a single LONG the content of the value field is also recorded as "Offset", so here
        // the attribute equals the value, 640. Its presence does not prove that the value was
        // stored elsewhere.
        EXPECT_EQ(GetDataNodeAttribute(width, "Offset"), QVariant(640u));
    }
}

TEST(TagDirectoryReading, SubDirectoriesExifGpsIptcAndPrivate)
{
    TiffBytes t;
    // SubIFDs: two from IFD0 (a LONG array at 300), one from IFD1.
    t.Put32(300, 400);
    // The two words at 300 and 304 are the SubIFD offsets 400 and 440, reached through an entry
    // with count 2. IFD1 below has just one, so its offset sits directly in the entry.
    t.Put32(304, 440);
    t.Directory(8, {{256, TIFF_LONG, 1, 1}, {330, TIFF_LONG, 2, 300}, {34665, TIFF_LONG, 1, 500},
                    {34853, TIFF_LONG, 1, 560}, {33723, TIFF_LONG, 3, 600}, {51071, TIFF_IFD, 1, 640}},
                100);
    t.Directory(100, {{256, TIFF_LONG, 1, 2}, {330, TIFF_IFD, 1, 480}}, 0);
    t.Directory(400, {{256, TIFF_LONG, 1, 3}}, 0);
    t.Directory(440, {{256, TIFF_LONG, 1, 4}}, 0);
    t.Directory(480, {{256, TIFF_LONG, 1, 5}}, 0);
    // EXIF with a next link that must not be followed.
    t.Directory(500, {{33434, TIFF_LONG, 1, 9}, {40965, TIFF_LONG, 1, 540}}, 700);
    // The width 77 is a marker: had the EXIF link been followed, this directory would turn up in
    // the tree.
    t.Directory(700, {{256, TIFF_LONG, 1, 77}}, 0);
    t.Directory(540, {{1, TIFF_ASCII, 4, t.InlineBytes("R98")}}, 0);
    t.Directory(560, {{1, TIFF_ASCII, 2, t.InlineBytes("N")}, {40, TIFF_SHORT, 1, t.Short(1)}}, 0);
    // 12 bytes of IPTC (LONG count 3): one Keywords dataset "ab" and padding.
    t.PutBytes(600, QByteArray("\x1c\x02\x19\x00\x02" "ab" "\0\0\0\0\0", 12));
    t.Directory(640, {{61443, TIFF_LONG, 1, 7}, {256, TIFF_LONG, 1, 8}}, 0);

    const ContainerNodePtr root = Read(t.Bytes());
    const ContainerNodePtr tmp = GetChildContainer(root, "TMP");
    ASSERT_EQ(ContainerNames(tmp), (std::vector<QByteArray>{"IFD0", "IFD1"}));
    // SubIFD numbers run on across the main chain: IFD0 takes 0 and 1, so the single one under
    // IFD1 is SubIFD2. Restarting the count for a new directory would break this naming.
    EXPECT_EQ(ContainerNames(tmp->containers[0]), (std::vector<QByteArray>{"SubIFD0", "SubIFD1", "ILVEX"}));
    EXPECT_EQ(ContainerNames(tmp->containers[1]), std::vector<QByteArray>{"SubIFD2"});
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(tmp->containers[1], "SubIFD2"), "ImageWidth"), 0),
              QVariant(5u));
    // The five pointer entries of IFD0 leave containers behind and no data nodes, so ImageWidth is
    // all that remains among its values.
    EXPECT_EQ(Names(tmp->containers[0]), std::vector<QByteArray>{"ImageWidth"});

    const ContainerNodePtr exif = GetChildContainer(root, "EXIF");
    EXPECT_EQ(Names(exif), std::vector<QByteArray>{"ExposureTime"});
    EXPECT_EQ(ContainerNames(exif), std::vector<QByteArray>{"Interoperability"});
    const ContainerNodePtr gps = GetChildContainer(root, "GPS");
    EXPECT_EQ(Names(gps), (std::vector<QByteArray>{"GPSLatitudeRef", "Unknown (40)"}));
    // The dataset is marker 1C, record 2, number 25 (hex 19), length 2 and "ab", seven bytes in
    // all. The five zeros behind it must not produce another entry.
    const ContainerNodePtr iptc = GetChildContainer(root, "IPTC");
    EXPECT_EQ(Names(iptc), std::vector<QByteArray>{"Keywords"});
    const ContainerNodePtr ilvex = GetChildContainer(tmp->containers[0], "ILVEX");
    // Inside the private directory the numbering starts again at SubIFD0, and the layer names
    // apply: 61443 is LayerID here, while ordinary tags such as ImageWidth keep their usual names.
    EXPECT_EQ(Names(GetChildContainer(ilvex, "SubIFD0")), (std::vector<QByteArray>{"LayerID", "ImageWidth"}));
}

TEST(TagDirectoryReading, BigEndianAndOverlappingDirectoriesStayBounded)
{
    TiffBytes be(false);
    // A SHORT fills the first two bytes of the value field. Reading the field as one big-endian
    // LONG would give 300 * 65536 = 19660800, so the width below shows that the type is respected.
    be.Directory(8, {{256, TIFF_SHORT, 1, be.Short(300)}, {257, TIFF_LONG, 1, 70000}}, 0);
    const ContainerNodePtr ifd0 = GetChildContainer(GetChildContainer(Read(be.Bytes()), "TMP"), "IFD0");
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "ImageWidth"), 0), QVariant(300));
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "ImageLength"), 0), QVariant(70000u));

    // Directories at every even offset, each claiming 65535 entries and a
    // large value at offset 8, SubIFD links to the next: the walk ends within
    // its limits.
    TiffBytes t;
    const std::uint32_t size = 4096;
    for (std::uint32_t at = 8; at + 14 < size; at += 2) {
        t.Put16(at, 0xFFFF);
    }
    t.Put8(size, 0);
    // These entries overwrite part of the filler but leave the count at offset 8, so the first
    // directory claims 65535 entries, or 786420 bytes, in a file of about 4 KB. Its first entry,
    // at 10, links to 12, an offset within that entry itself, and the next, at 22, links to 24.
    for (std::uint32_t at = 10; at + 12 < size; at += 12) {
        t.Put16(at, 330);
        t.Put16(at + 2, TIFF_LONG);
        t.Put32(at + 4, 1);
        t.Put32(at + 8, at + 2);
    }
    bool ok = false;
    const ContainerNodePtr root = Read(t.Bytes(), &ok);
    // Damage of this kind ends the walk early but is not a failure: the reader still reports
    // success with what it has.
    EXPECT_TRUE(ok);
    int depth = 0;
    // Goes down through the first child at each level. IFD0 itself is not counted, so depth is the
    // number of nested levels below it.
    for (ContainerNodePtr c = GetChildContainer(GetChildContainer(root, "TMP"), "IFD0"); !c->containers.empty();
         c = c->containers[0])
        ++depth;
    EXPECT_LE(depth, DirectoryVisits::MaxDepth);
}

// Files made by ImageMagick and exiftool: every entry tiffdump lists for
// the main chain is in the tree with its id, type and count, except the
// pointers the reader follows instead of keeping.
TEST(TagDirectoryReading, AgreesWithTiffdumpOnMadeFiles)
{
    const QString convert = Tool("convert"), exiftool = Tool("exiftool"), tiffdump = Tool("tiffdump");
    if (convert.isEmpty() || exiftool.isEmpty() || tiffdump.isEmpty())
        GTEST_SKIP() << "convert, exiftool or tiffdump missing";
    QTemporaryDir dir;
    const QString a = dir.filePath("a.tif"), b = dir.filePath("b.tif"), file = dir.filePath("m.tif");
    RunTool(convert, {"-size", "7x5", "xc:red", a});
    // The second image differs in size and compression, so a mix-up of the two directories would
    // show in the comparison.
    RunTool(convert, {"-size", "3x2", "xc:blue", "-compress", "zip", b});
    RunTool(convert, {a, b, file});
    int code = 0;
    RunTool(exiftool, {"-overwrite_original", "-Make=Camera", "-Artist=Ann", "-ExposureTime=1/250", "-FNumber=2.8",
                   "-ISO=200", "-GPSLatitude=48.5", "-GPSLatitudeRef=N", "-XMP-dc:Title=Hello",
                   "-IPTC:Keywords=one", "-IPTC:Keywords=two", "-DateTimeOriginal=2024:02:29 13:45:10", file},
        &code);
    ASSERT_EQ(code, 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const ContainerNodePtr root = Read(bytes);

    // tiffdump: "Directory 0: offset 8 (0x8) next 1234 (0x4d2)" then lines
    // "Make (271) ASCII (2) 7<Camera\0>".
    const QString dump = QString::fromLatin1(RunTool(tiffdump, {file}));
    QRegularExpression dirLine(QStringLiteral("^Directory (\\d+):"));
    // From "Make (271) ASCII (2) 7<Camera" this captures the id 271, the type 2 and the count 7.
    QRegularExpression entryLine(QStringLiteral("\\((\\d+)\\) [A-Z0-9_]+ \\((\\d+)\\) (\\d+)<"));
    int directory = -1, checked = 0;
    for (const QString& line : dump.split('\n')) {
        if (auto m = dirLine.match(line); m.hasMatch()) {
            directory = m.captured(1).toInt();
            continue;
        }
        auto m = entryLine.match(line);
        // Output before the first "Directory" line is ignored, as no directory number is known
        // yet.
        if (!m.hasMatch() || directory < 0)
            continue;
        const int id = m.captured(1).toInt(), type = m.captured(2).toInt();
        const unsigned count = m.captured(3).toUInt();
        // These entries become containers of their own (SubIFDs, XMP, IPTC, EXIF and GPS), so
        // looking for them among the values would fail.
        if (id == 330 || id == 700 || id == 33723 || id == 34665 || id == 34853)
            continue;
        const ContainerNodePtr ifd =
            GetChildContainer(GetChildContainer(root, "TMP"), "IFD" + QByteArray::number(directory));
        const DataNodePtr node = FindDataNodeByAttribute(ifd, "Id", id);
        // A lookup without a match is recognised by IsEmpty. The assertion stops the test before
        // the attributes of such a node are compared.
        ASSERT_FALSE(node->IsEmpty()) << "directory " << directory << " tag " << id;
        EXPECT_EQ(node->name, TagName(unsigned(id)));
        // DateTime is converted to a date on reading, which replaces its file type by 14 and its
        // length by 1. Comparing either with the dump would fail although the entry was read
        // correctly.
        if (id != 306)
            EXPECT_EQ(GetDataNodeAttribute(node, "Type").toInt(), type) << id;
        else
            EXPECT_EQ(GetDataNodeAttribute(node, "Type").toInt(), 14);
        if (id != 306) {
            EXPECT_EQ(GetDataNodeAttribute(node, "Length").toUInt(), count) << id;
        }
        ++checked;
    }
    // Guards the loop itself: if the dump's format changed and the pattern matched nothing, the
    // comparisons would be skipped and the test would pass without having checked anything.
    EXPECT_GT(checked, 20);
    EXPECT_EQ(ContainerNames(GetChildContainer(root, "TMP")).size(), 2u);
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(GetChildContainer(root, "TMP"), "IFD0"), "Artist"), 0),
              QVariant(QStringLiteral("Ann")));
    const ContainerNodePtr exif = GetChildContainer(root, "EXIF");
    EXPECT_NEAR(GetDataNodeValue(GetChildData(exif, "ExposureTime"), 0).toDouble(), 0.004, 1e-12);
    EXPECT_EQ(GetDataNodeValue(GetChildData(exif, "DateTimeOriginal"), 0).toDateTime(),
              QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(root, "GPS"), "GPSLatitudeRef"), 0).toByteArray(),
              QByteArray("N\0", 2));
    // Repeated IPTC datasets are gathered in one node with several values, in file order, and not
    // in two nodes of the same name.
    const DataNodePtr keywords = GetChildData(GetChildContainer(root, "IPTC"), "Keywords");
    ASSERT_EQ(keywords->values.size(), 2u);
    EXPECT_EQ(keywords->values[1].toString(), QStringLiteral("two"));
    EXPECT_TRUE(GetDataNodeValue(GetChildData(GetChildContainer(root, "XMP"), "XMLPacket"), 0)
                    .toByteArray()
                    .contains("Hello"));
}

TEST(TagDirectoryWriting, ApproximateRationalMeetsItsTolerance)
{
    // Expected are the simplest fractions within a relative error of one millionth. For 0.3333 the
    // fraction 1/3 is off by about 0.00003, a hundred times too much, so 3333/10000 is needed. The
    // sign belongs to the numerator, and zero is 0/1.
    struct Case { double x; std::int32_t n, d; } cases[] = {
        {0.5, 1, 2}, {72.0, 72, 1}, {0.3333, 3333, 10000}, {1.25, 5, 4}, {2.2, 11, 5}, {0.004, 1, 250},
        {-2.0, -2, 1}, {0.0, 0, 1}};
    for (const Case& c : cases) {
        const Rational32 q = ApproximateRational(c.x);
        EXPECT_EQ(q.numerator, c.n) << c.x;
        EXPECT_EQ(q.denominator, c.d) << c.x;
    }
    // Random values within the tolerance, in lowest terms; against Python's
    // best fraction with the same denominator bound, never better than it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> uni(-5000, 5000);
    QStringList xs;
    std::vector<double> values;
    for (int i = 0; i < 200; ++i) {
        // Dividing by 1 to 50 in turn spreads the sizes, so that small values are tested as well
        // as those in the thousands.
        const double x = uni(rng) / double(1 + i % 50);
        values.push_back(x);
        // Seventeen significant digits carry a double through text without loss, so Python works
        // on exactly the same number.
        xs << QString::number(x, 'g', 17);
    }
    for (double x : values) {
        const Rational32 q = ApproximateRational(x);
        ASSERT_GT(q.denominator, 0) << x;
        // The tolerance is relative, |x| / 1000000. The extra factor just allows for rounding in
        // this check.
        EXPECT_LE(std::fabs(x - double(q.numerator) / q.denominator), std::fabs(x) / 1e6 * (1 + 1e-9)) << x;
        EXPECT_EQ(GreatestCommonDivisor(q.numerator, q.denominator), 1) << x;
    }
    QStringList ds;
    for (double x : values)
        ds << QString::number(ApproximateRational(x).denominator);
    // For each value Python finds the closest fraction whose denominator is no larger than the one
    // chosen here, and prints its error.
    const QString script = QStringLiteral(
        "import sys\nfrom fractions import Fraction\n"
        "xs=[float(v) for v in sys.argv[1].split(',')]; ds=[int(v) for v in sys.argv[2].split(',')]\n"
        "print(' '.join(repr(abs(float(Fraction(x).limit_denominator(d))-x)) for x,d in zip(xs,ds)))\n");
    const QByteArray out = RunTool("/usr/bin/python3", {"-c", script, xs.join(','), ds.join(',')});
    const QList<QByteArray> errors = out.trimmed().split(' ');
    // Must stop the test on a mismatch, because the loop below indexes errors by position. Empty
    // output splits into a single item and ends here too.
    ASSERT_EQ(errors.size(), int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Rational32 q = ApproximateRational(values[i]);
        // The error found here may equal Python's but not fall below it, as that one is the best
        // possible for this denominator. The small factor and summand absorb rounding, also where
        // both errors are zero.
        EXPECT_GE(std::fabs(values[i] - double(q.numerator) / q.denominator) * (1 + 1e-12) + 1e-300,
                  errors[int(i)].toDouble());
    }
    // Outside the 32-bit range, NaN and infinities end, defined.
    for (double x : {1e300, -1e300, double(NAN), double(INFINITY), 3e9 + 0.5, 1e-300}) {
        const Rational32 q = ApproximateRational(x);
        // For these inputs the quotient is left open; what callers may rely on is that the call
        // returns and the denominator is not zero.
        EXPECT_NE(q.denominator, 0) << x;
    }
    // The divisor comes out without a sign. Two zeros give 0, so a caller must not divide by the
    // result unchecked. The smallest 32-bit integer has no positive counterpart in 32 bits, which
    // makes it the case where simply negating the argument would overflow.
    EXPECT_EQ(GreatestCommonDivisor(0, -6), 6);
    EXPECT_EQ(GreatestCommonDivisor(0, 0), 0);
    EXPECT_EQ(GreatestCommonDivisor(std::numeric_limits<std::int32_t>::min(), 6), 2);
}

namespace {

DataNodePtr Value(const char* name, const QVariant& v) { return MakeDataNode(name, v); }

// Writes a minimal file into memory: the byte order mark, 42, the offset 8, and then the
// directories directly behind these eight bytes. That makes the result readable by Read above.
// count receives the number of entries written to the first directory.
QByteArray WriteBlock(const ContainerNodePtr& ifd0, bool little, int* count)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    BaseReadWrite s(&buffer, little ? BaseReadWrite::LittleEndian : BaseReadWrite::BigEndian);
    s.WriteWord(s.ByteOrder());
    s.WriteWord(42);
    s.WriteDword(8);
    std::vector<std::uint32_t> positions;
    std::uint32_t next = 0;
    *count = WriteExifDirectories(ifd0, s, positions, &next);
    return bytes;
}

} // namespace

TEST(TagDirectoryWriting, EntriesAsTheTablesShapeThem)
{
    auto ifd0 = MakeNamedContainerNode("IFD0");
    // Four characters against five is the boundary of the value field. No NUL is added to either,
    // so "Abcd" stays inside the entry with length 4, while "Abcde" moves to an offset with length
    // 5.
    PutChildData(ifd0, Value("Make", QStringLiteral("Abcd")));
    PutChildData(ifd0, Value("Model", QStringLiteral("Abcde")));
    PutChildData(ifd0, Value("Software", QByteArray("Abcde\0", 6)));
    PutChildData(ifd0, Value("ImageWidth", 640));
    PutChildData(ifd0, Value("XResolution", 72.0));
    PutChildData(ifd0, Value("DateTime", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))));
    // Predictor, like MakerNote below, is handed in but must not come out again: this writer
    // leaves both out.
    PutChildData(ifd0, Value("Predictor", 2));
    auto exif = MakeNamedContainerNode("EXIF");
    PutChildData(exif, Value("ExposureTime", 0.004));
    PutChildData(exif, Value("ExifVersion", QByteArray("0230")));
    PutChildData(exif, Value("MakerNote", QByteArray("xyz")));
    PutChildData(exif, Value("ExposureBiasValue", -2.0));
    PutChildContainer(ifd0, exif);
    // An empty GPS container must not produce a pointer; the count of 7 below would otherwise be
    // 8.
    PutChildContainer(ifd0, MakeNamedContainerNode("GPS"));
    for (bool little : {true, false}) {
        int n = 0;
        const QByteArray block = WriteBlock(ifd0, little, &n);
        EXPECT_EQ(n, 7); // six entries and the EXIF pointer
        const ContainerNodePtr root = Read(block);
        const ContainerNodePtr back = GetChildContainer(GetChildContainer(root, "TMP"), "IFD0");
        EXPECT_EQ(Names(back), (std::vector<QByteArray>{"Make", "Model", "Software", "ImageWidth", "XResolution",
                                                       "DateTime"}));
        const DataNodePtr make = GetChildData(back, "Make");
        EXPECT_EQ(GetDataNodeAttribute(make, "Length").toUInt(), 4u);
        EXPECT_FALSE(GetDataNodeAttribute(make, "Offset").isValid());
        EXPECT_EQ(GetDataNodeAttribute(GetChildData(back, "Model"), "Length").toUInt(), 5u);
        EXPECT_TRUE(GetDataNodeAttribute(GetChildData(back, "Model"), "Offset").isValid());
        EXPECT_EQ(GetDataNodeAttribute(GetChildData(back, "Software"), "Length").toUInt(), 6u);
        // 640 would fit a SHORT, but where the table allows both sizes the writer takes LONG.
        EXPECT_EQ(GetDataNodeAttribute(GetChildData(back, "ImageWidth"), "Type").toInt(), TIFF_LONG);
        EXPECT_EQ(GetDataNodeValue(GetChildData(back, "XResolution"), 0).toDouble(), 72.0);
        EXPECT_EQ(GetDataNodeValue(GetChildData(back, "DateTime"), 0).toDateTime(),
                  QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
        const ContainerNodePtr exifBack = GetChildContainer(root, "EXIF");
        EXPECT_EQ(Names(exifBack), (std::vector<QByteArray>{"ExposureTime", "ExifVersion", "ExposureBiasValue"}));
        // An exact comparison works because 0.004 is approximated as 1/250, and dividing those
        // integers gives the same double again.
        EXPECT_EQ(GetDataNodeValue(GetChildData(exifBack, "ExposureTime"), 0).toDouble(), 1.0 / 250);
        EXPECT_EQ(GetDataNodeValue(GetChildData(exifBack, "ExposureBiasValue"), 0).toDouble(), -2.0);
        EXPECT_EQ(GetDataNodeValue(GetChildData(exifBack, "ExifVersion"), 0).toByteArray(), QByteArray("0230"));
        EXPECT_TRUE(GetChildContainer(root, "GPS")->IsEmpty());
    }
    auto empty = MakeNamedContainerNode("IFD0");
    PutChildContainer(empty, MakeNamedContainerNode("EXIF"));
    // Starts at -1 so that the 0 expected below must have been set by the writer. With nothing to
    // write, the block remains the bare eight-byte header.
    int n = -1;
    EXPECT_EQ(WriteBlock(empty, true, &n).size(), 8);
    EXPECT_EQ(n, 0);
}

TEST(TagDirectoryWriting, ThumbnailOffsetIsAbsolute)
{
    auto ifd1 = MakeNamedContainerNode("IFD1");
    PutChildData(ifd1, Value("Compression", 6));
    QByteArray thumb(5000, '\0');
    // Seven is odd, so the pattern runs through all 256 byte values before it repeats. A copy
    // shifted by a few bytes would not match.
    for (int i = 0; i < thumb.size(); ++i)
        thumb[i] = char(i * 7);
    PutChildData(ifd1, Value("JPEGInterchangeFormatArray", thumb));
    int n = 0;
    const QByteArray block = WriteBlock(ifd1, true, &n);
    // The two nodes make three entries: Compression, and two for the thumbnail, one of which is
    // the offset read below.
    EXPECT_EQ(n, 3);
    // The container was called IFD1, but it is the first directory of this block and so reads back
    // as IFD0. The name is not stored in the file; it follows from the position in the chain.
    const ContainerNodePtr ifd = GetChildContainer(GetChildContainer(Read(block), "TMP"), "IFD0");
    const std::uint32_t at = GetDataNodeValue(GetChildData(ifd, "JPEGInterchangeFormat"), 0).toUInt();
    // The offset counts from the start of the file, header included, so it can be used directly as
    // an index into the block.
    EXPECT_EQ(block.mid(int(at), thumb.size()), thumb);
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd, "JPEGInterchangeFormatArray"), 0).toByteArray(), thumb);
}

// A bare TIFF of 2 x 1 grey pixels whose directory the writer makes: libtiff
// and exiftool read every value back.
TEST(TagDirectoryWriting, LibtiffAndExiftoolReadWhatWasWritten)
{
    const QString tiffinfo = Tool("tiffinfo"), exiftool = Tool("exiftool");
    if (tiffinfo.isEmpty() || exiftool.isEmpty())
        GTEST_SKIP() << "tiffinfo or exiftool missing";
    for (bool little : {true, false}) {
        auto ifd0 = MakeNamedContainerNode("IFD0");
        PutChildData(ifd0, Value("ImageWidth", 2));
        PutChildData(ifd0, Value("ImageLength", 1));
        PutChildData(ifd0, Value("BitsPerSample", 8));
        PutChildData(ifd0, Value("Compression", 1));
        PutChildData(ifd0, Value("PhotometricInterpretation", 1));
        // The place of the pixels is not known until the directories are written. The 0 holds the
        // field open, and the real offset is put in further down.
        PutChildData(ifd0, Value("StripOffsets", 0));
        PutChildData(ifd0, Value("SamplesPerPixel", 1));
        PutChildData(ifd0, Value("RowsPerStrip", 1));
        PutChildData(ifd0, Value("StripByteCounts", 2));
        PutChildData(ifd0, Value("XResolution", 300.0));
        PutChildData(ifd0, Value("YResolution", 150.5));
        PutChildData(ifd0, Value("ResolutionUnit", 2));
        PutChildData(ifd0, Value("Make", QStringLiteral("Maker")));
        PutChildData(ifd0, Value("Software", QStringLiteral("Writer 1.0")));
        PutChildData(ifd0, Value("DateTime", QDateTime(QDate(2023, 7, 1), QTime(8, 9, 10))));
        auto exif = MakeNamedContainerNode("EXIF");
        PutChildData(exif, Value("ExposureTime", 0.004));
        PutChildData(exif, Value("FNumber", 2.8));
        PutChildData(exif, Value("ISOSpeedRatings", 400));
        PutChildData(exif, Value("ExposureBiasValue", -0.5));
        PutChildData(exif, Value("ExifVersion", QByteArray("0230")));
        PutChildContainer(ifd0, exif);
        auto gps = MakeNamedContainerNode("GPS");
        PutChildData(gps, Value("GPSVersionID", QStringLiteral("2.2.0.0")));
        PutChildData(gps, Value("GPSLatitudeRef", QByteArray("N")));
        auto lat = Value("GPSLatitude", 48.0);
        AddDataNodeValue(lat, 30.0);
        AddDataNodeValue(lat, 15.25);
        PutChildData(gps, lat);
        // Here GPS hangs below EXIF instead of IFD0, and exiftool must still find it as the GPS
        // directory.
        PutChildContainer(exif, gps);

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        BaseReadWrite s(&buffer, little ? BaseReadWrite::LittleEndian : BaseReadWrite::BigEndian);
        s.WriteWord(s.ByteOrder());
        s.WriteWord(42);
        s.WriteDword(8);
        std::vector<std::uint32_t> positions;
        std::uint32_t next = 0, strips = 0, counts = 0;
        // Besides the entries, this reports where the values of StripOffsets and StripByteCounts
        // lie in the file, so that they can be reached afterwards.
        ASSERT_GT(WriteTiffExifDirectories(ifd0, s, positions, &next, &strips, &counts), 0);
        // The size must be taken before the two pixels are appended, since it is the offset at
        // which they begin.
        const std::uint32_t pixels = std::uint32_t(s.Size());
        s.Seek(pixels);
        s.WriteByte(10);
        s.WriteByte(200);
        s.Seek(strips);
        s.WriteDword(pixels);
        s.Seek(counts);
        // Reading four bytes at the reported place must give the byte count set above, two pixels
        // of one byte. This proves that counts points at the value itself and not at the start of
        // its entry.
        EXPECT_EQ(s.ReadDword(), 2u);
        // The recorded positions are those of four-byte fields within the written directories, so
        // the fields have to end before the pixel data.
        for (std::uint32_t p : positions)
            EXPECT_LT(p + 4, pixels);

        QTemporaryDir dir;
        const QString path = dir.filePath("w.tif");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes what QFile still holds, so the tools started below see the complete
        // file.
        f.close();
        int code = 0;
        const QString info = QString::fromLatin1(RunTool(tiffinfo, {"-d", path}, &code));
        EXPECT_EQ(code, 0) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Image Width: 2 Image Length: 1"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Resolution: 300, 150.5 pixels/inch"))) << info.toStdString();
        // The two pixels, 10 and 200, as tiffinfo prints them in hexadecimal. They appear only if
        // the strip offset was put into the right field.
        EXPECT_TRUE(info.contains(QStringLiteral("0a c8"))) << info.toStdString();
        // The options ask for JSON with plain numbers and names prefixed by their directory. The
        // names are exiftool's own: DateTime appears as ModifyDate, ISOSpeedRatings as ISO and
        // ExposureBiasValue as ExposureCompensation.
        const QJsonObject tags =
            QJsonDocument::fromJson(RunTool(exiftool, {"-j", "-n", "-a", "-G1", path})).array().at(0).toObject();
        EXPECT_EQ(tags["IFD0:Make"].toString(), QStringLiteral("Maker"));
        EXPECT_EQ(tags["IFD0:Software"].toString(), QStringLiteral("Writer 1.0"));
        EXPECT_EQ(tags["IFD0:ModifyDate"].toString(), QStringLiteral("2023:07:01 08:09:10"));
        EXPECT_DOUBLE_EQ(tags["ExifIFD:ExposureTime"].toDouble(), 0.004);
        EXPECT_DOUBLE_EQ(tags["ExifIFD:FNumber"].toDouble(), 2.8);
        EXPECT_EQ(tags["ExifIFD:ISO"].toInt(), 400);
        EXPECT_DOUBLE_EQ(tags["ExifIFD:ExposureCompensation"].toDouble(), -0.5);
        EXPECT_EQ(tags["ExifIFD:ExifVersion"].toString(), QStringLiteral("0230"));
        EXPECT_EQ(tags["GPS:GPSVersionID"].toString(), QStringLiteral("2 2 0 0"));
        EXPECT_EQ(tags["GPS:GPSLatitudeRef"].toString(), QStringLiteral("N"));
        // Degrees, minutes and seconds were written as three rationals, and exiftool joins them:
        // 48 + 0.5 + 0.004236 is about 48.504236.
        EXPECT_NEAR(tags["GPS:GPSLatitude"].toDouble(), 48 + 30 / 60.0 + 15.25 / 3600, 1e-9);
        // Exiftool reports structural trouble under this key even when the values can be read, so
        // its absence is a check of its own.
        EXPECT_FALSE(tags.contains("ExifTool:Warning")) << tags["ExifTool:Warning"].toString().toStdString();
    }
}
