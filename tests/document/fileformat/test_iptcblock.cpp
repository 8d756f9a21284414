// IPTC blocks: the dataset table, parsing (repeated datasets, character
// sets, dates, extended lengths, truncation at every byte), writing back,
// and blocks made by exiv2 and exiftool.

#include "document/fileformat/metadata/IptcBlock.h"
#include "document/fileformat/metadata/TagsFileStruct.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// A dataset in the standard form: marker 1C, record, dataset number, length as two big-endian
// bytes, data. ("a" as 2:25 gives 1C 02 19 00 01 61.) The data must stay below 32768 bytes,
// because the top bit of the length marks the extended form.
QByteArray Dataset(int record, int dataset, const QByteArray& data)
{
    QByteArray out;
    out.append(char(0x1C)).append(char(record)).append(char(dataset));
    out.append(char(data.size() >> 8)).append(char(data.size() & 0xFF));
    return out + data;
}

// Parses into a fresh root and gives back its IPTC container, with the parser's verdict in ok. The
// tests use the container without a null check, so it has to exist for empty, cut and malformed
// blocks too.
ContainerNodePtr Parse(const QByteArray& block, bool* ok = nullptr)
{
    ContainerNodePtr root = MakeNamedContainerNode("/");
    const bool result = ParseIptcBlock(root, block);
    if (ok)
        *ok = result;
    return GetChildContainer(root, "IPTC");
}

MetaData::ptr_t WithSection(const std::vector<std::pair<const char*, QVariant>>& values)
{
    MetaData::ptr_t md(new MetaData);
    MetaDataSection::ptr_t& s = md->GetSectionForWrite("IPTC");
    for (const auto& [name, value] : values)
        s->SetValue(name, value);
    return md;
}

} // namespace

TEST(IptcBlock, TableNamesAndIds)
{
    ASSERT_EQ(IptcDatasetNameCount(), 67);
    // Strictly less, so a duplicate id fails as well as a wrong order.
    for (int i = 1; i < IptcDatasetNameCount(); ++i)
        EXPECT_LT(IptcDatasetIdAt(i - 1), IptcDatasetIdAt(i));
    std::uint32_t id = 0;
    EXPECT_TRUE(IptcDatasetIdFromName("ObjectTypeReference", &id));
    // An id is the record in the upper 16 bits and the dataset in the lower: 2:3 is 131075. The
    // number in "Unknown (131195)" below is 2:123 in the same form.
    EXPECT_EQ(id, (2u << 16) | 3);
    EXPECT_TRUE(IptcDatasetIdFromName("Creator's jobtitle", &id));
    EXPECT_EQ(id, (2u << 16) | 85);
    // The character set has no entry in the name table, although the builder writes it as 1:90.
    // The lookup also minds case, so "keywords" is not found.
    EXPECT_FALSE(IptcDatasetIdFromName("CodeCharacterSet", &id));
    EXPECT_FALSE(IptcDatasetIdFromName("keywords", &id));
    EXPECT_EQ(IptcDatasetName((2u << 16) | 123), QByteArray("Unknown (131195)"));
}

TEST(IptcBlock, ParsesRepeatsCharsetsDatesAndRecords)
{
    bool ok = false;
    // Four marker bytes are one short of a five-byte header. Such a rest ends the parse with no
    // data and is no failure.
    EXPECT_TRUE(Parse(QByteArray(4, '\x1c'), &ok)->data.empty());
    EXPECT_TRUE(ok);

    // Nine datasets that give seven nodes: the one of record 3 is skipped and the two Keywords
    // share a node, which stays where the first of them stood. The second keyword ends at its zero
    // byte, so "junk" is lost.
    const QByteArray block = Dataset(1, 20, "ab") + Dataset(3, 5, "skip") + Dataset(2, 0, QByteArray("\0\4", 2))
        + Dataset(2, 25, "a") + Dataset(2, 120, "caf\xe9") + Dataset(2, 25, QByteArray("b\0junk", 6))
        + Dataset(2, 55, "20240229") + Dataset(2, 60, "134510+0100") + Dataset(2, 30, "2024-1");
    const ContainerNodePtr iptc = Parse(block, &ok);
    EXPECT_TRUE(ok);
    std::vector<QByteArray> names;
    for (const auto& d : iptc->data)
        names.push_back(d->name);
    EXPECT_EQ(names, (std::vector<QByteArray>{"FileFormat", "RecordVersion", "Keywords", "Caption", "DateCreated",
                                              "TimeCreated", "ReleaseDate"}));
    // A dataset of record 1 is listed by name and Id, but without a value.
    EXPECT_TRUE(GetChildData(iptc, "FileFormat")->values.empty());
    EXPECT_EQ(GetDataNodeAttribute(GetChildData(iptc, "FileFormat"), "Id").toUInt(), (1u << 16) | 20);
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "RecordVersion"), 0), QVariant(4));
    const DataNodePtr keywords = GetChildData(iptc, "Keywords");
    ASSERT_EQ(keywords->values.size(), 2u);
    EXPECT_EQ(keywords->values[0].toString(), QStringLiteral("a"));
    EXPECT_EQ(keywords->values[1].toString(), QStringLiteral("b"));
    // With no character set given, the bytes are read in the local 8-bit encoding. The expected
    // text takes the same way, so the check does not depend on the locale.
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "Caption"), 0).toString(), QString::fromLocal8Bit("caf\xe9"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "DateCreated"), 0).toDate(), QDate(2024, 2, 29));
    // The zone of "134510+0100" is dropped and not applied: the time stays 13:45:10.
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "TimeCreated"), 0).toTime(), QTime(13, 45, 10));
    EXPECT_EQ(GetDataNodeAttribute(GetChildData(iptc, "TimeCreated"), "Length").toUInt(), 1u);
    // "2024-1" is no date, but its node is kept with an invalid one.
    EXPECT_FALSE(GetDataNodeValue(GetChildData(iptc, "ReleaseDate"), 0).toDate().isValid());

    // ESC % G in dataset 1:90 announces UTF-8. It stands before the caption because it governs the
    // text after it.
    const QByteArray utf8 = Dataset(1, 90, "\x1b\x25\x47") + Dataset(2, 120, "caf\xc3\xa9");
    EXPECT_EQ(GetDataNodeValue(GetChildData(Parse(utf8), "Caption"), 0).toString(), QString::fromUtf8("caf\xc3\xa9"));
}

TEST(IptcBlock, ExtendedLengthsAndTruncationAtEveryByte)
{
    const QByteArray caption(40000, 'c');
    QByteArray ext;
    // The extended form by hand for dataset 2:120: in 80 04 the top bit marks it and the rest says
    // that four length bytes follow. The loop adds them high byte first, 00 00 9C 40 for 40000.
    ext.append("\x1c\x02\x78\x80\x04", 5);
    for (int shift = 24; shift >= 0; shift -= 8)
        ext.append(char((caption.size() >> shift) & 0xFF));
    // The datasets around the caption check its ends: "name" is found only if exactly 40000 bytes
    // were passed over.
    const QByteArray block = Dataset(2, 25, "k") + ext + caption + Dataset(2, 5, "name");
    bool ok = false;
    ContainerNodePtr iptc = Parse(block, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "Caption"), 0).toString().size(), 40000);
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "ObjectName"), 0).toString(), QStringLiteral("name"));
    // Lengths of 1 to 4 bytes; 0 and 5 are malformed.
    for (int n : {1, 2, 3, 4, 0, 5}) {
        // The length 3 is written in n bytes, as zeros and then 03. For n = 4 that is 00 00 00 03,
        // for n = 0 no length byte at all.
        QByteArray b("\x1c\x02\x05\x80", 4);
        b.append(char(n));
        for (int i = 1; i < n; ++i)
            b.append('\0');
        if (n > 0)
            b.append('\x03');
        b.append("xyz");
        iptc = Parse(b, &ok);
        EXPECT_EQ(ok, n >= 1 && n <= 4) << n;
        if (ok) {
            EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "ObjectName"), 0).toString(), QStringLiteral("xyz")) << n;
        }
    }
    // Cut at each byte: never more than the bytes hold, the start kept.
    const QByteArray small = Dataset(2, 25, "one") + Dataset(2, 0, QByteArray("\0\2", 2)) + ext.left(9)
        + QByteArray("\0\0\0\x10", 4) + QByteArray(16, 'x');
    // The long dataset declares 40000 bytes and has 20, so even the uncut block runs past its end.
    // "one" takes 5 + 3 bytes and must therefore be there from a cut of 8 onwards.
    for (int cut = 0; cut <= small.size(); ++cut) {
        iptc = Parse(small.left(cut), &ok);
        for (const auto& d : iptc->data)
            for (const QVariant& v : d->values)
                EXPECT_LE(v.toString().size(), cut) << cut;
        if (cut >= 8) {
            EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "Keywords"), 0).toString(), QStringLiteral("one")) << cut;
        }
    }
}

TEST(IptcBlock, BuildsWhatItParses)
{
    EXPECT_TRUE(BuildIptcBlock(MetaData::ptr_t(new MetaData)).isEmpty());
    const QByteArray longCaption(40000, 'z');
    // The values are deliberately not in dataset order. "Title" is no name of the dataset table
    // and has to be left out.
    const MetaData::ptr_t md = WithSection({
        {"CodeCharacterSet", QByteArray("\x1b\x25\x47")},
        {"Keywords", QVariantList{QStringLiteral("a"), QString::fromUtf8("b\xc3\xa9")}},
        {"RecordVersion", 4},
        {"DateCreated", QDate(2024, 2, 29)},
        {"TimeCreated", QTime(13, 45, 10)},
        {"Title", QStringLiteral("not written")},
        {"ObjectTypeReference", QStringLiteral("ref")},
        {"Caption", QString::fromLatin1(longCaption)},
    });
    const QByteArray block = BuildIptcBlock(md);
    // The character set must lead the block, or a reader would decode the texts before knowing
    // that they are UTF-8.
    EXPECT_TRUE(block.startsWith(Dataset(1, 90, "\x1b\x25\x47")));
    EXPECT_TRUE(block.contains(Dataset(2, 55, "20240229")));
    // A QTime has no zone, so the builder writes +0000.
    EXPECT_TRUE(block.contains(Dataset(2, 60, "134510+0000")));
    EXPECT_TRUE(block.contains(Dataset(2, 3, "ref")));
    // A list becomes one dataset per element, side by side and in the list's order.
    EXPECT_TRUE(block.contains(Dataset(2, 25, "a") + Dataset(2, 25, "b\xc3\xa9")));
    // 40000 does not fit the 15 bits of a standard length, so the caption goes out in the extended
    // form with four length bytes.
    EXPECT_TRUE(block.contains(QByteArray("\x1c\x02\x78\x80\x04\x00\x00\x9c\x40", 9)));
    EXPECT_FALSE(block.contains("not written"));
    const ContainerNodePtr iptc = Parse(block);
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "Keywords"), 1).toString(), QString::fromUtf8("b\xc3\xa9"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "Caption"), 0).toString().size(), 40000);
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "RecordVersion"), 0), QVariant(4));
}

// exiv2 and exiftool write IPTC into a JPEG; the TIFF made from it by
// exiftool carries the same block in tag 33723, which we read.
TEST(IptcBlock, ReadsBlocksOfExiv2AndExiftool)
{
    const QString convert = QStandardPaths::findExecutable("convert");
    const QString exiv2 = QStandardPaths::findExecutable("exiv2");
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    if (convert.isEmpty() || exiv2.isEmpty() || exiftool.isEmpty())
        GTEST_SKIP() << "convert, exiv2 or exiftool missing";
    QTemporaryDir dir;
    const QString tif = dir.filePath("i.tif");
    // Both tools edit this one small TIFF in place, one after the other. The character set is set
    // before the keywords, and += adds a third keyword instead of replacing the two that are
    // there.
    QProcess::execute(convert, {"-size", "4x4", "xc:gray", tif});
    QProcess::execute(exiv2, {"-M", "set Iptc.Envelope.CharacterSet \x1b%G", "-M", "add Iptc.Application2.Keywords a",
                              "-M", "add Iptc.Application2.Keywords \xc3\xa9t\xc3\xa9", "-M",
                              "set Iptc.Application2.DateCreated 2024-02-29", tif});
    QProcess::execute(exiftool, {"-overwrite_original", "-IPTC:City=Z\xc3\xbcrich", "-IPTC:Keywords+=c", tif});
    QFile f(tif);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The buffer reads from bytes and the reader from the buffer, so they are declared in this
    // order and outlive their users.
    QByteArray bytes = f.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, BaseReadWrite::LittleEndian);
    ContainerNodePtr root = MakeNamedContainerNode("/");
    ASSERT_TRUE(tags.ReadDirectories(root));
    const ContainerNodePtr iptc = GetChildContainer(root, "IPTC");
    const DataNodePtr keywords = GetChildData(iptc, "Keywords");
    ASSERT_EQ(keywords->values.size(), 3u);
    EXPECT_EQ(keywords->values[0].toString(), QStringLiteral("a"));
    EXPECT_EQ(keywords->values[1].toString(), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(keywords->values[2].toString(), QStringLiteral("c"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "City"), 0).toString(), QString::fromUtf8("Z\xc3\xbcrich"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(iptc, "DateCreated"), 0).toDate(), QDate(2024, 2, 29));
}
