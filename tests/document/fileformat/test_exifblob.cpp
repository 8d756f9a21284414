// Raw EXIF blocks: the tables, blocks made by piexif parsed, ours parsed by
// piexif and exiftool, prefixes and byte orders, rationals, and random
// metadata written and read back.

#include "document/fileformat/metadata/ExifBlob.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// The size is passed on its own because the blocks hold zero bytes, at which a C string would end.
ContainerNodePtr Parse(const QByteArray& b) { return ParseExifBlob(b.constData(), std::uint32_t(b.size())); }

// Runs the script in python3 with input on its standard input and returns what it printed. The
// exit code and the error stream are not looked at, so a script that fails comes back as empty or
// short output, and callers test for that.
QByteArray Python(const QString& script, const QByteArray& input = {})
{
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script});
    p.waitForStarted();
    p.write(input);
    // The scripts that take input read it to the end, so the channel has to be closed before
    // waiting; left open, the read would block until the 60 seconds are over.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// False as well when the interpreter cannot start or the import fails, since the output is then
// empty.
bool HavePiexif() { return Python("import piexif; print('yes')").trimmed() == "yes"; }

// Writes the metadata to a block and expects no error text. The returned array is a deep copy of
// the bytes, so it outlives the vector.
QByteArray Build(const MetaData::ptr_t& md, unsigned flags = 0)
{
    std::vector<std::uint8_t> blob;
    QString error;
    BuildExifBlob(md, blob, error, flags);
    EXPECT_TRUE(error.isEmpty());
    return QByteArray(reinterpret_cast<const char*>(blob.data()), int(blob.size()));
}

// A big-endian block by hand: IFD0 with Artist, an ASCII Make of count 4
// inline, and the EXIF pointer; the EXIF directory with Flash 0x19 and
// two rationals with denominator 0.
QByteArray HandMadeBigEndian()
{
    // The offsets below count from this header. IFD0 at 8 takes 2 bytes for its count, 3 entries
    // of 12 and 4 for the link to the next directory, which ends at 50; the EXIF directory at 56
    // takes 2 + 4 * 12 + 4 and ends at 110.
    QByteArray b("MM\0\x2a\0\0\0\x08", 8);
    auto u16 = [&](unsigned v) { b.append(char(v >> 8)).append(char(v)); };
    auto u32 = [&](std::uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); };
    u16(3);
    // Four bytes fit the value field, so Make sits in the entry itself, with no closing zero.
    // Artist below needs 6 bytes, so its field holds the offset 50 instead.
    u16(0x010F); u16(2); u32(4); b.append("Abcd", 4);
    u16(0x013B); u16(2); u32(6); u32(50);
    u16(0x8769); u16(4); u32(1); u32(56);
    u32(0);
    b.append("Artis\0", 6); // 50 .. 56
    u16(4);
    // A big-endian short lies in the first two bytes of its four-byte field, so 0x19 comes before
    // the padding.
    u16(0x9209); u16(3); u32(1); u16(0x19); u16(0);
    u16(0x829A); u16(5); u32(1); u32(110);
    u16(0x829D); u16(5); u32(1); u32(118);
    // Type 7 with count 2: the two zero bytes are padding and must not show up in the value, which
    // is expected as zz.
    u16(0x9999); u16(7); u32(2); b.append("zz\0\0", 4);
    u32(0);
    // 3/0 for tag 0x829A and 0/0 for 0x829D, expected back as infinity and NaN.
    u32(3); u32(0); u32(0); u32(0); // 110 .. 126
    return b;
}

} // namespace

TEST(ExifBlob, TablesAreSortedAndComplete)
{
    // The counts are asserted first, since the loops below index the tables by them.
    ASSERT_EQ(ExifBlobTagCount, 116);
    ASSERT_EQ(ExifBlobGpsTagCount, 31);
    int image = 0;
    for (int i = 0; i < ExifBlobTagCount; ++i) {
        // Strictly ascending, so a tag listed twice fails as well as one out of order.
        if (i) {
            EXPECT_LT(ExifBlobTags[i - 1].tag, ExifBlobTags[i].tag);
        }
        image += QByteArray(ExifBlobTags[i].group) == "image";
    }
    EXPECT_EQ(image, 30);
    // GPS tags run from 0 to 30 without a gap, so a row's index is its tag.
    for (int i = 0; i < ExifBlobGpsTagCount; ++i)
        EXPECT_EQ(ExifBlobGpsTags[i].tag, i);
    EXPECT_STREQ(FindExifBlobTag(ExifBlobTags, ExifBlobTagCount, 0x011C)->name, "PlanarConfiguration");
    EXPECT_STREQ(FindExifBlobTag(ExifBlobTags, ExifBlobTagCount, 0x0123)->name, "GrayResponseCurve");
    EXPECT_EQ(FindExifBlobTag(ExifBlobTags, ExifBlobTagCount, 0xA407)->type, 5);
    EXPECT_STREQ(FindExifBlobTag(ExifBlobTags, ExifBlobTagCount, 0x9003)->section, "STD");
    // 0x8769 is the pointer to the EXIF directory: it belongs to the structure and is no value, so
    // the lookup has to miss.
    EXPECT_EQ(FindExifBlobTag(ExifBlobTags, ExifBlobTagCount, 0x8769), nullptr);
}

TEST(ExifBlob, ParsesPrefixedBigEndianBlocks)
{
    const QByteArray block = HandMadeBigEndian();
    // Offsets in the block count from its MM header, so the same bytes must read alike behind the
    // six-byte prefix, where offset 50 lies at byte 56 of the input.
    for (const QByteArray& prefix : {QByteArray(), QByteArray("Exif\0\0", 6)}) {
        const ContainerNodePtr root = Parse(prefix + block);
        const ContainerNodePtr exif = GetChildContainer(root, "EXIF");
        const ContainerNodePtr stdSection = GetChildContainer(root, "STD");
        EXPECT_EQ(GetDataNodeValue(GetChildData(exif, "Make"), 0), QVariant(QStringLiteral("Abcd")));
        EXPECT_EQ(GetDataNodeValue(GetChildData(exif, "Artist"), 0), QVariant(QStringLiteral("Artis")));
        // Artist and Make are expected twice: under EXIF by their own names, and in STD, where
        // Artist is called Author.
        EXPECT_EQ(GetDataNodeValue(GetChildData(stdSection, "Author"), 0), QVariant(QStringLiteral("Artis")));
        EXPECT_EQ(GetDataNodeValue(GetChildData(stdSection, "Make"), 0), QVariant(QStringLiteral("Abcd")));
        const ContainerNodePtr flash = GetChildContainer(exif, "Flash");
        const char* names[] = {"Fired: ", "Return: ", "Mode: ", "Function: ", "RedEyeMode: "};
        // 0x19 is binary 0011001: bit 0 is Fired, bits 1 and 2 give Return 0, bits 3 and 4 give
        // mode 3, shown as Auto, and bits 5 and 6 are clear for Function and RedEyeMode.
        const char* values[] = {"True", "0", "Auto", "False", "False"};
        ASSERT_EQ(flash->data.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(flash->data[i]->name, QByteArray(names[i]));
            EXPECT_EQ(GetDataNodeValue(flash->data[i], 0).toString(), QString::fromLatin1(values[i]));
        }
        EXPECT_EQ(GetDataNodeValue(GetChildData(exif, "ExposureTime"), 0).toDouble(), INFINITY);
        EXPECT_TRUE(std::isnan(GetDataNodeValue(GetChildData(exif, "FNumber"), 0).toDouble()));
        EXPECT_EQ(GetDataNodeValue(GetChildData(exif, "tag:9999"), 0).toByteArray(), QByteArray("zz"));
    }
    // A first-directory offset into the header: rejected (one further on is
    // read where it points, FirstDirectoryWhereTheHeaderPoints); truncations
    // keep what fit.
    QByteArray bad = block;
    // Byte 7 is the low byte of the big-endian offset, so IFD0 would start at 4. The root still
    // has both containers, with EXIF left empty.
    bad[7] = 4;
    const ContainerNodePtr root = Parse(bad);
    EXPECT_EQ(root->containers.size(), 2u);
    EXPECT_TRUE(GetChildContainer(root, "EXIF")->data.empty());
    // Cuts at each length from 0 to the full 126 bytes. Nothing is compared; the parser just has
    // to return, whether the cut falls in the header, an entry or a value.
    for (int cut = 0; cut <= block.size(); ++cut)
        Parse(block.left(cut));
}

TEST(ExifBlob, RationalsEndAndRoundTrip)
{
    // s asks for a signed rational. Unsigned drops the sign, so -2.5 gives 5/2; NaN and infinity
    // give 0/1; values too large are clamped over a denominator of 1, to 4294967295 unsigned and
    // to -2147483647 signed.
    struct Case { double v; bool s; std::int64_t n, d; } cases[] = {
        {72.0, false, 72, 1}, {0.5, false, 1, 2}, {-2.5, false, 5, 2}, {-2.5, true, -5, 2},
        {NAN, false, 0, 1}, {INFINITY, true, 0, 1}, {1e12, false, 4294967295, 1}, {-1e12, true, -2147483647, 1},
        {0.0, true, 0, 1}};
    for (const Case& c : cases) {
        const ExifRational q = ExifBlobRational(c.v, c.s);
        EXPECT_EQ(q.numerator, c.n) << c.v;
        EXPECT_EQ(q.denominator, c.d) << c.v;
    }
    const ExifRational third = ExifBlobRational(1.0 / 3, false);
    EXPECT_LE(third.denominator, 10000);
    EXPECT_NEAR(double(third.numerator) / third.denominator, 1.0 / 3, 1e-4);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> uni(0, 100000);
    for (int i = 0; i < 2000; ++i) {
        // Dividing by 1 to 97 mixes small and large magnitudes; the fixed seed makes each run the
        // same.
        const double v = uni(rng) / (1 + i % 97);
        const ExifRational q = ExifBlobRational(v, true);
        ASSERT_GT(q.denominator, 0);
        EXPECT_LE(q.numerator, 2147483647);
        // The first term is the largest denominator whose numerator still fits 31 bits. For values
        // below 100000 it is at least 2147483647 / 100000 = 21474, so the limit of 10000 decides
        // here and the error allowed below is about 0.0001.
        const std::int64_t bound = std::min<std::int64_t>(2147483647 / (std::int64_t(v) + 1), 10000);
        EXPECT_LE(q.denominator, bound) << v;
        EXPECT_LE(std::fabs(double(q.numerator) / q.denominator - v), 1.0 / bound + 1e-9) << v;
    }
}

TEST(ExifBlob, EmptyMetadataStillWritesTheExifPointer)
{
    const QByteArray b = Build(MetaData::ptr_t(new MetaData));
    // Little-endian, 32 bytes: the header with IFD0 at 8, one entry with tag 0x8769 as a 32-bit
    // value of 0x1a, and a zero link. That ends at 8 + 2 + 12 + 4 = 26 = 0x1a, where an EXIF
    // directory with no entries and a zero link follows.
    EXPECT_EQ(b.toHex(), QByteArray("49492a0008000000" "0100" "69870400010000001a000000" "00000000" "0000" "00000000"));
}

TEST(ExifBlob, OurBlocksReadByPiexifAndExiftool)
{
    if (!HavePiexif())
        GTEST_SKIP() << "python3-piexif missing";
    MetaData::ptr_t md(new MetaData);
    MetaDataSection::ptr_t& s = md->GetSectionForWrite("STD");
    s->SetValue("Author", QStringLiteral("Ann"));
    s->SetValue("Width", 640);
    s->SetValue("XResolution", 300.0);
    // The first 8 bytes name the character code and the text follows; the explicit length of 13
    // carries the zero bytes along.
    s->SetValue("Comment", QByteArray("ASCII\0\0\0hello", 13));
    MetaDataSection::ptr_t& e = md->GetSectionForWrite("EXIF");
    e->SetValue("Make", QStringLiteral("Maker"));
    e->SetValue("ExposureTime", 0.004);
    e->SetValue("ExposureBiasValue", -0.5);
    // The numbers in this text are expected in the block as two values, 100 and 200.
    e->SetValue("ISOSpeedRatings", QStringLiteral("100 200"));
    e->SetValue("LensSpecification", QVariantList{18.0, 55.0, 3.5, 5.6});
    e->SetValue("ExifVersion", QByteArray("0230"));
    // Author, Width, XResolution and Comment are set in STD alone, so the block is built with the
    // flag for that section. They are expected under their EXIF tags, Author as Artist (315).
    const QByteArray blob = Build(md, ExifBlobLookInStd);
    // The keys are decimal tags, such as 33434 for 0x829A. The comment is decoded as latin-1
    // because that maps each byte to one character, zeros included.
    const QByteArray out = Python(
        "import sys, piexif, json\n"
        "d = piexif.load(sys.stdin.buffer.read())\n"
        "r = {'artist': d['0th'][315].decode(), 'make': d['0th'][271].decode(), 'width': d['0th'][256],\n"
        "     'xres': list(d['0th'][282]), 'exp': list(d['Exif'][33434]), 'bias': list(d['Exif'][37380]),\n"
        "     'iso': list(d['Exif'][34855]), 'lens': [list(x) for x in d['Exif'][42034]],\n"
        "     'ver': d['Exif'][36864].decode(), 'comment': d['Exif'][37510].decode('latin-1')}\n"
        "print(json.dumps(r))\n",
        blob);
    const QJsonObject r = QJsonDocument::fromJson(out).object();
    // A tag missing from the block raises an error before anything is printed, and the object is
    // then empty.
    ASSERT_FALSE(r.isEmpty()) << out.constData();
    EXPECT_EQ(r["artist"].toString(), QStringLiteral("Ann"));
    EXPECT_EQ(r["make"].toString(), QStringLiteral("Maker"));
    EXPECT_EQ(r["width"].toInt(), 640);
    EXPECT_EQ(r["xres"].toArray(), (QJsonArray{300, 1}));
    EXPECT_EQ(r["exp"].toArray(), (QJsonArray{1, 250}));
    EXPECT_EQ(r["bias"].toArray(), (QJsonArray{-1, 2}));
    EXPECT_EQ(r["iso"].toArray(), (QJsonArray{100, 200}));
    // 5.6 has no exact binary form; the writer is expected to find 28/5 for it.
    EXPECT_EQ(r["lens"].toArray().at(3).toArray(), (QJsonArray{28, 5}));
    EXPECT_EQ(r["ver"].toString(), QStringLiteral("0230"));
    EXPECT_EQ(r["comment"].toString(), QString::fromLatin1("ASCII\0\0\0hello", 13));

    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    // exiftool is optional: without it the test ends on the piexif checks and does not count as
    // skipped.
    if (exiftool.isEmpty())
        return;
    QTemporaryDir dir;
    QFile f(dir.filePath("b.exif"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(blob);
    // Closed so that the bytes are in the file before exiftool opens it.
    f.close();
    QProcess p;
    // -n prints numbers unformatted, so the exposure compares as 0.004, and -G1 puts the directory
    // in front of the names, as in IFD0:Artist.
    p.start(exiftool, {"-j", "-n", "-G1", f.fileName()});
    p.waitForFinished(60000);
    const QJsonObject t = QJsonDocument::fromJson(p.readAllStandardOutput()).array().at(0).toObject();
    EXPECT_EQ(t["IFD0:Artist"].toString(), QStringLiteral("Ann"));
    EXPECT_DOUBLE_EQ(t["ExifIFD:ExposureTime"].toDouble(), 0.004);
    EXPECT_FALSE(t.contains("ExifTool:Warning")) << t["ExifTool:Warning"].toString().toStdString();
}

TEST(ExifBlob, PiexifBlocksWithGpsAndInteroperability)
{
    if (!HavePiexif())
        GTEST_SKIP() << "python3-piexif missing";
    const QByteArray blob = Python(
        "import sys, piexif\n"
        "d = {'0th': {271: b'Cam', 274: 6, 282: (72, 1), 0x0131: b'Soft'},\n"
        "     'Exif': {33434: (1, 60), 34855: 800, 37385: 0x19, 36867: b'2024:02:29 13:45:10',\n"
        "              0xA420: b'id'},\n"
        "     'GPS': {0: (2, 3, 0, 0), 1: b'N', 2: ((48, 1), (30, 1), (1525, 100)), 6: (1000, 10)},\n"
        "     'Interop': {1: b'R98'}, '1st': {}, 'thumbnail': None}\n"
        "sys.stdout.buffer.write(piexif.dump(d))\n");
    // piexif puts the prefix in front itself. A script that failed gives no output and stops here.
    ASSERT_TRUE(blob.startsWith(QByteArray("Exif\0\0", 6))) << blob.left(8).toHex().constData();
    const ContainerNodePtr root = Parse(blob);
    const ContainerNodePtr exif = GetChildContainer(root, "EXIF");
    EXPECT_EQ(GetDataNodeValue(GetChildData(exif, "Make"), 0).toString(), QStringLiteral("Cam"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(exif, "Orientation"), 0), QVariant(6));
    EXPECT_NEAR(GetDataNodeValue(GetChildData(exif, "ExposureTime"), 0).toDouble(), 1.0 / 60, 1e-15);
    // The sensitivity, 34855 above, is read as a container with the number inside, not as a plain
    // value under EXIF.
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(exif, "PhotographicSensitivity"), "ISO Speed"), 0),
              QVariant(800u));
    // Tag 36867 (0x9003) of the Exif dictionary is expected in STD under this name.
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(root, "STD"), "CreationDate"), 0).toString(),
              QStringLiteral("2024:02:29 13:45:10"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(exif, "Interoperability"), "InteroperabilityIndex"), 0)
                  .toString(),
              QStringLiteral("R98"));
    const ContainerNodePtr gps = GetChildContainer(root, "GPS");
    const QVariantList lat = GetDataNodeValue(GetChildData(gps, "GPSLatitude"), 0).toList();
    ASSERT_EQ(lat.size(), 3);
    // The seconds are 1525/100.
    EXPECT_DOUBLE_EQ(lat[2].toDouble(), 15.25);
    EXPECT_EQ(GetDataNodeValue(GetChildData(gps, "GPSVersionID"), 0).toList(), (QVariantList{2, 3, 0, 0}));
    EXPECT_DOUBLE_EQ(GetDataNodeValue(GetChildData(gps, "GPSAltitude"), 0).toDouble(), 100.0);
}

// Random values for random rows of the table, written and read back equal
// (texts, bytes, integers and rationals that the writer keeps exactly).
TEST(ExifBlob, RandomMetadataRoundTrips)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        MetaData::ptr_t md(new MetaData);
        MetaDataSection::ptr_t& s = md->GetSectionForWrite("EXIF");
        std::map<QByteArray, QVariant> expected;
        for (int i = 0; i < 12; ++i) {
            // A row may come up twice in a round; the later value then replaces the earlier one in
            // the section and in the map alike.
            const ExifBlobTag& row = ExifBlobTags[rng() % ExifBlobTagCount];
            QVariant v;
            switch (row.type) {
            case 2: v = QString::number(rng() % 100000) + QStringLiteral(" text"); break;
            // The last byte may be zero, so a reader that trimmed bytes as it trims texts would
            // fail.
            case 7: v = QByteArray::number(quint64(rng())) + QByteArray(1, char(rng() % 256)); break;
            case 1: case 3: v = int(rng() % 256); break;
            case 4: v = unsigned(rng()); break;
            case 8: v = int(rng() % 60000) - 30000; break;
            // Quarters here and eighths for type 10 are exact in binary and need denominators of
            // at most 8, so nothing is rounded on the way.
            case 5: v = double(rng() % 100000) / 4; break;
            case 10: v = double(int(rng() % 100000) - 50000) / 8; break;
            default: continue;
            }
            s->SetValue(row.name, v);
            expected[row.name] = v;
        }
        const ContainerNodePtr exif = GetChildContainer(Parse(Build(md)), "EXIF");
        for (const auto& [name, v] : expected) {
            const DataNodePtr node = GetChildData(exif, name);
            // These two are read back as containers of parts, so there is no single value to
            // compare.
            if (name == "PhotographicSensitivity" || name == "Flash") {
                EXPECT_FALSE(GetChildContainer(exif, name)->IsEmpty()) << name.constData();
                continue;
            }
            const QVariant got = GetDataNodeValue(node, 0);
            // Bytes are compared as bytes, since a conversion to text could change them; what is
            // left is compared as text, so an int and an unsigned of equal value agree.
            if (v.userType() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(got.toDouble(), v.toDouble()) << name.constData();
            else if (v.userType() == QMetaType::QByteArray)
                EXPECT_EQ(got.toByteArray(), v.toByteArray()) << name.constData();
            else
                EXPECT_EQ(got.toString(), v.toString()) << name.constData();
        }
    }
}

// IFD0 is where the header points: libvips (and so WebP photos it writes)
// puts "ExifMeta" between the header and IFD0 at 16. The block was dropped
// whole before, and a photo lost its orientation with it.
TEST(ExifBlob, FirstDirectoryWhereTheHeaderPoints)
{
    for (const std::uint32_t at : {8u, 16u, 40u}) {
        QByteArray b("Exif\0\0II*\0", 10);
        b.append(char(at)).append(QByteArray(3, '\0'));
        // Filler between the header and the directory: 0, 8 or 32 bytes.
        b.append(QByteArray(int(at) - 8, 'x'));
        // A directory of 18 bytes: count 1, then tag 0x0112, type 3, count 1 and value 6, then a
        // zero link.
        b.append(QByteArray("\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 18));
        const ContainerNodePtr root = Parse(b);
        const DataNodePtr o = GetChildData(GetChildContainer(root, "EXIF"), "Orientation");
        ASSERT_TRUE(o && !o->values.empty()) << at;
        EXPECT_EQ(o->values.front().toUInt(), 6u) << at;
    }
    // An offset into the header, or past the block, gives nothing.
    for (const char offset : {'\x04', '\x60'}) {
        // The block has 4 + 4 + 18 = 26 bytes and a good directory at 8. Offset 4 is inside the
        // header and 0x60 = 96 past the end, so an empty result also shows that the parser does
        // not fall back to 8.
        QByteArray b("II*\0", 4);
        b.append(offset).append(QByteArray(3, '\0'));
        b.append(QByteArray("\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 18));
        EXPECT_TRUE(GetChildContainer(Parse(b), "EXIF")->IsEmpty()) << int(offset);
    }
}
