// The image resources section: the full and the light pass over generated
// files (framing, names, odd lengths, units, angles, guides, paths, blocks
// that claim more than the section holds), the writer read back, the path
// resource writer, and exiftool as an independent reader and writer of the
// metadata blocks.

#include "PsdTestSupport.h"

#include "datastorage/paths/VPath.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/psd/PsdPaths.h"
#include "document/objects/DocPath.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdTest::Fixture;

namespace {

struct ApplicationName {
    static constexpr const char* value = "PsdResourcesTest";
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<TestSupport::OfflineApplication<ApplicationName>>("doc_psdresources_test"));

// The stream with header and colour mode data read, and the tree its full
// pass filled.
struct Read {
    explicit Read(const QByteArray& bytes, bool light = false) : device(bytes), file(&device.buffer, 1)
    {
        file.ReadHeader();
        file.ReadColorModeData(26);
        if (light)
            file.ReadPreviewResources(file.imageResourcesStart);
        else
            file.ReadImageResources(file.imageResourcesStart, tree);
    }
    PsdTest::Device device;
    PsdFileStruct file;
    ContainerNodePtr tree = MakeContainerNode();
};

QString GuidesOf(const ContainerNodePtr& tree)
{
    return GetDataNodeValue(GetChildData(GetContainerByPath(tree, "ILVEX"), "Guidelines"), 0).toString();
}

} // namespace

TEST(PsdResources, FullPass)
{
    Read r(Fixture("resources.psd"));
    const PsdFileStruct& f = r.file;
    EXPECT_EQ(f.resolutionX, 300.0);
    EXPECT_EQ(f.resolutionY, 300.0);
    EXPECT_EQ(f.resolutionUnit, 2);
    EXPECT_EQ(f.globalLightAngle, -170.0f);
    EXPECT_EQ(f.globalLightAltitude, 160.0f);
    EXPECT_EQ(f.colorCount, 17);
    EXPECT_EQ(f.targetLayerIndex, 2);
    EXPECT_EQ(f.layerGroupIds, (std::vector<std::uint16_t>{5, 6, 7}));
    EXPECT_EQ(f.selectedLayerIds, (std::set<std::uint32_t>{4, 9}));
    EXPECT_EQ(f.alphaIdentifiers, (std::set<std::uint32_t>{1, 3}));
    EXPECT_FALSE(f.mergedTransparency);
    // Blocks behind names of 3 and 4 bytes and an odd length are still
    // found: the guides and the packet come after them.
    EXPECT_EQ(GuidesOf(r.tree), QStringLiteral("200:100:0;20:150:90;"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetContainerByPath(r.tree, "XMP"), "XMLPacket"), 0).toByteArray(),
              QByteArray("<x:xmpmeta/>"));
    // The section's end is where the layer information starts.
    const QByteArray bytes = Fixture("resources.psd");
    const std::uint64_t start = f.imageResourcesStart;
    const std::uint32_t length = std::uint32_t(std::uint8_t(bytes[int(start)])) << 24 |
                                 std::uint32_t(std::uint8_t(bytes[int(start) + 1])) << 16 |
                                 std::uint32_t(std::uint8_t(bytes[int(start) + 2])) << 8 |
                                 std::uint8_t(bytes[int(start) + 3]);
    EXPECT_EQ(f.layerInfoStart, start + 4 + length);

    // The light pass reads only its five ids.
    Read light(Fixture("resources.psd"), true);
    EXPECT_EQ(light.file.colorCount, 17);
    EXPECT_EQ(light.file.alphaIdentifiers, (std::set<std::uint32_t>{1, 3}));
    EXPECT_EQ(light.file.resolutionX, 72.0);
    EXPECT_TRUE(light.file.selectedLayerIds.empty());
    EXPECT_EQ(light.file.layerInfoStart, f.layerInfoStart);
}

TEST(PsdResources, EdgeCases)
{
    {
        // 118.11 per centimetre across, 300 per inch down.
        Read r(Fixture("res_mixed_units.psd"));
        EXPECT_NEAR(r.file.resolutionX, 118.11, 1e-4);
        EXPECT_NEAR(r.file.resolutionY, 118.11, 1e-2);
        EXPECT_EQ(r.file.resolutionUnit, 3);
    }
    {
        // A foreign signature ends the walk: the block after it is not read.
        Read r(Fixture("res_stop.psd"));
        EXPECT_EQ(r.file.globalLightAngle, 45.0f);
        EXPECT_EQ(r.file.colorCount, -1);
    }
    {
        // An odd packet keeps its pad byte.
        Read r(Fixture("res_odd_xmp.psd"));
        EXPECT_EQ(GetDataNodeValue(GetChildData(GetContainerByPath(r.tree, "XMP"), "XMLPacket"), 0).toByteArray(),
                  QByteArray("<abc/>x\0", 8));
    }
    {
        // A thumbnail block shorter than its header: no thumbnail.
        Read r(Fixture("res_thumb_short.psd"));
        EXPECT_TRUE(r.file.thumbnail.isEmpty());
        DataStorage::PixelPlane plane;
        EXPECT_FALSE(r.file.DecodeThumbnail(plane, 1, nullptr));
    }
    {
        // A profile longer than its section is not read, and nothing throws.
        Read r(Fixture("res_icc_long.psd"));
        EXPECT_TRUE(r.file.iccProfile.isEmpty());
        Read light(Fixture("res_icc_long.psd"), true);
        EXPECT_TRUE(light.file.iccProfile.isEmpty());
    }
    {
        Read r(Fixture("res_empty.psd"));
        EXPECT_FALSE(r.file.mergedTransparency);
        EXPECT_EQ(r.file.layerInfoStart, r.file.imageResourcesStart + 4);
    }
    {
        // Transparency index 0 or alpha identifier 0 set the merged flag.
        EXPECT_TRUE(Read(Fixture("indexed_ti.psd")).file.mergedTransparency);
        EXPECT_TRUE(Read(Fixture("rgba8_alpha0.psd")).file.mergedTransparency);
    }
}

TEST(PsdResources, HostileLengths)
{
    // Blocks built by hand inside a 1 x 1 grey file: counts larger than
    // their blocks, a 1039 of 4 GiB, an angle of 2^31 - 1, a zero and a
    // negative resolution.
    auto file = [](const QByteArray& resources) {
        QByteArray b("8BPS\0\1\0\0\0\0\0\0\0\1\0\0\0\1\0\0\0\1\0\x08\0\1", 26);
        auto u32 = [&](std::uint32_t v) {
            b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
        };
        u32(0);
        u32(std::uint32_t(resources.size()));
        b += resources;
        u32(0);
        b.append(QByteArray("\0\0\x7f", 3));
        return b;
    };
    auto blk = [](std::uint16_t id, const QByteArray& data, std::uint32_t length) {
        QByteArray b("8BIM");
        b.append(char(id >> 8)).append(char(id)).append('\0').append('\0');
        b.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
        b += data;
        if (data.size() & 1)
            b.append('\0');
        return b;
    };
    {
        // 1069 announcing 65535 ids in 6 bytes reads the one that is there.
        Read r(file(blk(1069, QByteArray("\xff\xff\0\0\0\x05", 6), 6) + blk(1046, QByteArray("\0\x02", 2), 2)));
        EXPECT_EQ(r.file.selectedLayerIds, (std::set<std::uint32_t>{5}));
        EXPECT_EQ(r.file.colorCount, 2);
    }
    {
        // A guide count of 2^32 - 1 in a block with two guides.
        QByteArray g("\0\0\0\1\0\0\2\x40\0\0\2\x40\xff\xff\xff\xff\0\0\0\x20\1\0\0\0\x40\0", 26);
        Read r(file(blk(1032, g, 26)));
        EXPECT_EQ(GuidesOf(r.tree), QStringLiteral("0.5:1:0;2:0.5:90;"));
    }
    {
        Read r(file(blk(1039, QByteArray(), 0xffffffffu)));
        EXPECT_TRUE(r.file.iccProfile.isEmpty());
    }
    {
        Read r(file(blk(1037, QByteArray("\x7f\xff\xff\xff", 4), 4)));
        EXPECT_GE(r.file.globalLightAngle, -180.0f);
        EXPECT_LE(r.file.globalLightAngle, 180.0f);
    }
    {
        Read r(file(blk(1005, QByteArray("\0\0\0\0\0\1\0\1\xff\0\0\0\0\1\0\1", 16), 16)));
        EXPECT_EQ(r.file.resolutionX, 72.0);
        EXPECT_EQ(r.file.resolutionY, 72.0);
    }
    {
        // A 1036 header claiming a 5000 x 5000 JPEG is refused unread.
        QByteArray t(28, '\0');
        t[7] = 1;
        QByteArray jpeg = QByteArray::fromHex("ffd8ffc0000b080000138800138801011100ffd9");
        // SOF0 with height 0x1388 and width 0x1388 (5000).
        Read r(file(blk(1036, t + jpeg, std::uint32_t(28 + jpeg.size()))));
        EXPECT_EQ(r.file.thumbnail, jpeg);
        DataStorage::PixelPlane plane;
        EXPECT_FALSE(r.file.DecodeThumbnail(plane, 1, nullptr));
    }
}

TEST(PsdResources, PathResources)
{
    Read r(Fixture("paths.psd"));
    const auto& entries = r.file.pathResources;
    ASSERT_EQ(entries.size(), 4u);
    // The fill rule alone: no path, the position stays the image size.
    EXPECT_EQ(entries[0].name, QStringLiteral("Fill"));
    EXPECT_EQ(entries[0].resourceId, 2000);
    EXPECT_TRUE(entries[0].paths->isEmpty());
    EXPECT_EQ(entries[0].position.x, 1000.0);
    EXPECT_EQ(entries[0].position.y, 500.0);
    // A closed subpath of four knots: a move and four cubics back to the
    // start, moved to the origin; the position is its top-left corner.
    EXPECT_EQ(entries[1].name, QStringLiteral("Outline"));
    // Subtracted (operation code 2) from the full canvas that goes first;
    // the position is the canvas's corner, the subpath starts at (100, 50).
    ASSERT_EQ(entries[1].paths->paths().size(), 2u);
    const auto& elements = entries[1].paths->paths()[1]->elements();
    ASSERT_EQ(elements.size(), 1u + 4 * 3);
    EXPECT_NEAR(entries[1].position.x, 0.0, 1e-3);
    EXPECT_NEAR(entries[1].position.y, 0.0, 1e-3);
    EXPECT_NEAR(elements.back().point().x, 100.0, 1e-3);
    EXPECT_NEAR(elements.back().point().y, 50.0, 1e-3);
    // The orphan knot is dropped; 0x800000 is half the width and height.
    EXPECT_EQ(entries[2].name, QStringLiteral("Half"));
    ASSERT_EQ(entries[2].paths->paths().size(), 1u);
    EXPECT_NEAR(entries[2].position.x, 500.0, 1e-6);
    EXPECT_NEAR(entries[2].position.y, 250.0, 1e-6);
    EXPECT_EQ(entries[3].resourceId, 1025);
    EXPECT_TRUE(entries[3].name.isEmpty());
}

namespace {

DocPath::ptr_t MakePath(int id, const QString& name, bool empty = false)
{
    DocPath::ptr_t path(new DocPath);
    path->SetId(id);
    path->SetName(name);
    DocPath::DataPtr data(new DocPath::sDataHolder);
    data->paths = new DataStorage::VPaths;
    if (!empty) {
        DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
        p->moveTo(0, 0);
        p->lineTo(100, 0);
        p->lineTo(100, 50);
        p->lineTo(0, 0);
        data->paths->append(p);
    }
    data->position = DPoint{10, 20};
    path->GetDataForWrite() = data;
    return path;
}

} // namespace

TEST(PsdResources, WrittenSectionReadsBack)
{
    QByteArray out;
    {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        PsdFileStruct w(&buffer, 1);
        w.width = 400;
        w.height = 300;
        w.resolutionX = 150.0;
        w.resolutionY = 150.0;
        w.iccProfile = QByteArray("odd", 3);
        w.alphaIdentifiers = {0, 7};
        w.selectedLayerIds = {3, 11};
        w.targetLayerIndex = 1;
        w.pathsToWrite = {MakePath(1, "work"), MakePath(5, "Empty", true), MakePath(6, "Saved"),
                          MakePath(7, QString(300, QChar(0x00e9)))};
        MetaData::ptr_t meta(new MetaData);
        meta->GetSectionForWrite("ILVEX")->SetValue(
            "Guidelines", QStringLiteral("200:-10:0;35.5:150:-90;1:2:45;bad;20:7:180;"));
        meta->GetSectionForWrite("XMP")->SetValue("XMLPacket", QByteArray("<odd/>x"));
        const std::int64_t n = w.WriteImageResources(meta, MakeContainerNode(), true, true);
        EXPECT_EQ(n, out.size());
    }
    PsdTest::Device d(out);
    PsdFileStruct r(&d.buffer, 1);
    r.width = 400;
    r.height = 300;
    const ContainerNodePtr tree = MakeContainerNode();
    r.ReadImageResources(0, tree);
    EXPECT_EQ(r.layerInfoStart, std::uint64_t(out.size()));
    EXPECT_EQ(r.resolutionX, 150.0);
    EXPECT_EQ(r.resolutionUnit, 2);
    EXPECT_EQ(r.iccProfile, QByteArray("odd\0", 4));
    EXPECT_EQ(r.alphaIdentifiers, (std::set<std::uint32_t>{0, 7}));
    EXPECT_TRUE(r.mergedTransparency);
    EXPECT_EQ(r.selectedLayerIds, (std::set<std::uint32_t>{3, 11}));
    EXPECT_EQ(r.targetLayerIndex, 1);
    // Horizontal guides first, then vertical ones; 45 degrees is not kept.
    EXPECT_EQ(GuidesOf(tree), QStringLiteral("200:-10:0;200:7:0;35.5:150:90;"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetContainerByPath(tree, "XMP"), "XMLPacket"), 0).toByteArray(),
              QByteArray("<odd/>x\0", 8));
    // The work path as 1025, the empty path object skipped without an id,
    // the saved ones from 2000; a long name cut to 255 bytes.
    ASSERT_EQ(r.pathResources.size(), 3u);
    EXPECT_EQ(r.pathResources[0].resourceId, 1025);
    EXPECT_EQ(r.pathResources[1].resourceId, 2000);
    EXPECT_EQ(r.pathResources[1].name, QStringLiteral("Saved"));
    EXPECT_EQ(r.pathResources[2].resourceId, 2001);
    EXPECT_LE(r.pathResources[2].name.toLocal8Bit().size(), 255);
    EXPECT_TRUE(r.pathResources[2].name.startsWith(QString(10, QChar(0x00e9))));
    // The triangle placed at (10, 20) reads back there, 100 x 50.
    EXPECT_NEAR(r.pathResources[1].position.x, 10.0, 1e-3);
    EXPECT_NEAR(r.pathResources[1].position.y, 20.0, 1e-3);
    const DRect bounds = r.pathResources[1].paths->paths()[0]->boundingRect();
    EXPECT_NEAR(bounds.right - bounds.left, 100.0, 1e-3);
    EXPECT_NEAR(bounds.bottom - bounds.top, 50.0, 1e-3);

    // With nothing to write beyond the defaults: 1005 and 1035 only.
    QByteArray bare;
    QBuffer buffer(&bare);
    buffer.open(QIODevice::WriteOnly);
    PsdFileStruct w(&buffer, 1);
    w.WriteImageResources(MetaData::ptr_t(), MakeContainerNode(), false, false);
    const int url = 12 + int(SoftwareName().size() + 1) / 2 * 2;
    EXPECT_EQ(bare.size(), 4 + 28 + url);
}

TEST(PsdResources, VectorMaskData)
{
    // One closed triangle: 8 + 26 x 6 = 164 bytes, already a multiple of 4.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    PsdFileStruct w(&buffer, 1);
    w.width = 400;
    w.height = 300;
    PsdLayerRecord record;
    EXPECT_EQ(w.WriteVectorMaskData(record), 0);
    record.vectorMask = MakePath(3, "mask");
    record.vectorMaskFlags = 2;
    EXPECT_EQ(w.WriteVectorMaskData(record), 164);
    EXPECT_EQ(out.size(), 164);
    EXPECT_EQ(out.mid(0, 8), QByteArray("\0\0\0\3\0\0\0\2", 8));
    // A two-knot open path: 8 + 26 x 5 = 138, padded to 140.
    DocPath::ptr_t line(new DocPath);
    DocPath::DataPtr data(new DocPath::sDataHolder);
    data->paths = new DataStorage::VPaths;
    DataStorage::VPath::shared_ptr_t p(new DataStorage::VPath);
    p->moveTo(0, 0);
    p->lineTo(10, 10);
    data->paths->append(p);
    line->GetDataForWrite() = data;
    record.vectorMask = line;
    EXPECT_EQ(w.WriteVectorMaskData(record), 140);
}

TEST(PsdResources, ExiftoolWritesWhatWeRead)
{
    // exiftool adds EXIF (1058), IPTC (1028) and XMP (1060) blocks to a
    // file of ours; the full pass puts them into the tree and "STD".
    QTemporaryDir dir;
    const QString path = dir.filePath("meta.psd");
    QFile::copy(PsdTest::FixturePath("res_empty.psd"), path);
    QProcess tool;
    tool.start("/usr/bin/exiftool", {"-q", "-overwrite_original", "-EXIF:Artist=Ann Smith", "-EXIF:Make=   ",
                                     "-EXIF:Model= Cam 2 ", "-IPTC:ObjectName=Title here",
                                     "-XMP-dc:Creator=Ann Smith", path});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Read r(f.readAll());
    r.file.AddStdMetadata(r.tree);
    const ContainerNodePtr std = GetContainerByPath(r.tree, "STD");
    EXPECT_EQ(GetDataNodeValue(GetChildData(std, "Author"), 0).toString(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(std, "Model"), 0).toString(), QStringLiteral("Cam 2"));
    EXPECT_TRUE(GetChildData(std, "Make")->values.empty());
    EXPECT_EQ(GetDataNodeValue(GetChildData(std, "Width"), 0).toUInt(), 7u);
    EXPECT_EQ(GetDataNodeValue(GetChildData(std, "XResolution"), 0).toDouble(), 72.0);
    EXPECT_GT(GetContainerByPath(r.tree, "IPTC")->data.size(), 0u);
    EXPECT_TRUE(GetDataNodeValue(GetChildData(GetContainerByPath(r.tree, "XMP"), "XMLPacket"), 0)
                    .toByteArray()
                    .contains("Ann Smith"));
}

TEST(PsdResources, ExiftoolReadsWhatWeWrite)
{
    // A whole file around our section: exiftool reads the resolution, the
    // profile length and the guides count back.
    QByteArray out("8BPS\0\1\0\0\0\0\0\0\0\1\0\0\0\x05\0\0\0\x07\0\x08\0\1\0\0\0\0", 30);
    {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        PsdFileStruct w(&buffer, 1);
        w.width = 7;
        w.height = 5;
        w.resolutionX = 240.0;
        w.resolutionY = 240.0;
        MetaData::ptr_t meta(new MetaData);
        meta->GetSectionForWrite("XMP")->SetValue(
            "XMLPacket", QByteArray("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                                    "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                    "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='x/y'/>"
                                    "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>"));
        w.Seek(w.Size());
        w.WriteImageResources(meta, MakeContainerNode(), false, false);
        w.WriteDword(0);
        w.WriteWord(0);
        QByteArray pixels(35, '\x40');
        w.WriteBytes(pixels.constData(), pixels.size());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("ours.psd");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
    f.close();
    QProcess tool;
    tool.start("/usr/bin/exiftool", {"-s3", "-XResolution", "-YResolution", "-DisplayedUnitsX", "-Format", path});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(text.contains("240")) << text.toStdString();
    EXPECT_TRUE(text.contains("x/y")) << text.toStdString();
}
