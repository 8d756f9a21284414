// The OpenDocument-image format: a saved package holds its three members in
// order with their methods (read by unzip and Python's zipfile), the picture
// passes pngcheck and loads back equal; packages made by Python's zipfile
// test the check, the picture lookup through "content.xml" and the safe
// handling of declared sizes, large content and decompression bombs.

#include "document/fileformat/odi/FileFormatODI.h"
#include "document/fileformat/odi/OdiPackage.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace PdfTest;

namespace {

// The suite shares one temporary directory, filled once by the Python script before the first
// test, because starting the interpreter for each test would be slow. The tests only read the
// packages in it, so they can run in any order; a test that changed a package would alter what the
// others see.
class Fixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The pointer is set before the script's exit code is asserted, so that TearDownTestSuite
        // has the directory to delete even when the script fails.
        dir_ = new QTemporaryDir;
        const ToolResult r = RunPython("odi_oracle.py", {"fixtures", dir_->path()});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Path(const char* name) { return dir_->filePath(QString::fromLatin1(name) + ".odi"); }

    static QTemporaryDir* dir_;
};
QTemporaryDir* Fixtures::dir_ = nullptr;

// Gives the plane's pixels as one run of 8-bit samples in the layout the mask selects, so that two
// planes can be compared with a plain ==. Rows must come without padding, as the buffer has room
// for exactly bytesPerPixel * width * height bytes.
std::vector<unsigned char> Samples(const DataStorage::PixelPlane& plane, std::uint32_t mask)
{
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_UInt8);
    std::vector<unsigned char> out(std::size_t(format.bytesPerPixel()) * plane.width() * plane.height());
    DataStorage::tGetData(plane, IRect(0, 0, plane.width(), plane.height()), out.data(), 0, format);
    return out;
}

// Loads through a new FileFormatODI each time, so an error text can't linger from an earlier call.
// The QFile is handed over unopened: the format goes by its path. The text is copied out on
// success as well as on failure.
bool Load(const QString& path, DataStorage::PixelPlane& plane, QString* error = nullptr)
{
    FileFormatODI format;
    QFile file(path);
    ProfileRef profile;
    MetaData::ptr_t meta(new MetaData);
    const bool ok = format.LoadPlane(&file, plane, profile, meta, nullptr, nullptr);
    if (error)
        *error = format.ErrorText();
    return ok;
}

} // namespace

TEST_F(Fixtures, CheckFileReadsTheMimetypeMember)
{
    struct Case {
        const char* name;
        bool accepted;
    };
    // Besides the plain package, a longer mimetype member is accepted too. A missing member, a
    // name in another case or another type is refused with the same text as a file that is no zip
    // at all.
    const Case cases[] = {
        {"good", true},           {"long_mimetype", true},   {"no_mimetype", false},
        {"case_mimetype", false}, {"other_mimetype", false}, {"not_zip", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileFormatODI format;
        QFile file(Path(c.name));
        EXPECT_EQ(format.CheckFile(&file), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(format.ErrorText(), QStringLiteral("Bad File Format"));
        }
    }
    FileFormatODI format;
    // The buffer holds the very bytes that are accepted as a file above, so the refusal can only
    // come from the kind of device.
    QByteArray bytes = ReadFile(Path("good"));
    QBuffer buffer(&bytes);
    EXPECT_FALSE(format.CheckFile(&buffer)) << "only files are read by path";
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Bad File Format"));
    EXPECT_FALSE(format.CheckFile(nullptr));
}

TEST_F(Fixtures, PictureLookupThroughContent)
{
    struct Case {
        const char* name;
        const char* member; // the name found in content.xml
        bool loads;
    };
    // The name lookup and the load are checked apart. Rows with an empty name can't load. In
    // "dot_segment" and "parent_path" the lookup returns the href just as written and the load
    // then refuses it, so a caller of PictureMember must not take its result for a usable member
    // name.
    const Case cases[] = {
        {"good", "Background.png", true},
        {"other_name", "Pictures/x.png", true},
        {"nested", "Background.png", true},
        {"long_mimetype", "Background.png", true},
        {"no_content", "", false},
        {"other_prefixes", "", false},
        {"first_frame_empty", "", false},
        {"no_href", "", false},
        {"dot_segment", "./Background.png", false},
        {"parent_path", "../good.odi", false},
        {"external_entity", "", false},
        {"big_content", "", false},
        {"content_declares_4gib", "Background.png", true},
        {"declares_4gib", "Background.png", true}, // read as far as its data goes
        {"png_bomb", "Background.png", false},
        {"not_png", "Background.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileFormatODI::PictureMember(Path(c.name)), QByteArray(c.member));
        // A new plane for each case keeps the size checks from passing on the pixels of an earlier
        // load.
        DataStorage::PixelPlane plane;
        EXPECT_EQ(Load(Path(c.name), plane), c.loads);
        if (c.loads) {
            EXPECT_EQ(plane.width(), 5);
            EXPECT_EQ(plane.height(), 3);
        }
    }
}

TEST_F(Fixtures, PictureFacts)
{
    FileFormatODI format;
    QFile file(Path("good"));
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&file, info));
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 3);
    // One size is offered, that of the picture itself, 5 pixels wide.
    const std::vector<ISize> sizes = format.GetThumbnailSizes(&file);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].width, 5);
    MetaData::ptr_t meta(new MetaData);
    ASSERT_TRUE(format.LoadMetaInfo(&file, meta));
    // The hint names the format of the picture inside the package, not that of the package.
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("PNG"));
    QImage thumbnail;
    EXPECT_TRUE(format.LoadThumbnail(&file, thumbnail, 64, nullptr));
    EXPECT_FALSE(thumbnail.isNull());
    // A null metadata pointer has to give false, since there is nothing to fill.
    MetaData::ptr_t none;
    EXPECT_FALSE(format.LoadMetaInfo(&file, none));
}

TEST_F(Fixtures, MemberSeeks)
{
    ZipArchive archive(QFile::encodeName(Path("other_name")));
    const auto member = archive.OpenFile("Pictures/x.png");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(archive.OpenFile("content.xml"), nullptr) << "one member at a time";
    const qint64 size = member->size();
    // Every offset used below must lie inside the member; the furthest one is 12.
    ASSERT_GT(size, 20);
    const QByteArray whole = member->readAll();
    EXPECT_EQ(whole.size(), size);
    // The offset just behind the last byte is already out of range here, although QFile and
    // QBuffer would accept it.
    EXPECT_FALSE(member->seek(size));
    // After readAll the position is at the end, so this seek goes backward as well. The one to 12
    // that follows goes forward from 8.
    ASSERT_TRUE(member->seek(3));
    EXPECT_EQ(member->read(5), whole.mid(3, 5));
    ASSERT_TRUE(member->seek(12));
    ASSERT_TRUE(member->seek(1)); // backward: the member is read again
    EXPECT_EQ(member->read(4), whole.mid(1, 4));
    // Closing comes first because the archive gives out one member at a time; with the member
    // still open, the null below would prove nothing about the case of the name.
    member->close();
    EXPECT_EQ(archive.OpenFile("Pictures/X.png"), nullptr) << "names are case-sensitive";
    EXPECT_THROW(ZipArchive(QFile::encodeName(Path("not_zip"))), std::runtime_error);
}

TEST(OdiContent, HrefSearchCases)
{
    // The search expects this nesting of document-content, body and image around the frame; the
    // case with a lone draw:image finds nothing.
    const QByteArray head = "<?xml version=\"1.0\"?><office:document-content><office:body><office:image>";
    const QByteArray tail = "</office:image></office:body></office:document-content>";
    // Only the first frame counts: an empty one ends the search even if a second has a picture.
    // Elements in between, such as x and y, are passed through. The href needs its xlink prefix.
    // Text that breaks off after the picture still gives "c", so the missing end tags don't matter
    // by then.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {head + "<draw:frame><draw:image xlink:href=\"a.png\"/></draw:frame>" + tail, "a.png"},
        {head + "<draw:frame></draw:frame><draw:frame><draw:image xlink:href=\"a.png\"/></draw:frame>" + tail, ""},
        {head + "<x><draw:frame><y><draw:image xlink:href=\"b.png\"/></y></draw:frame></x>" + tail, "b.png"},
        {head + "<draw:frame><draw:image href=\"a.png\"/></draw:frame>" + tail, ""},
        {"<office:document-content><office:body><office:image><draw:frame><draw:image xlink:href=\"c\"/>", "c"},
        {"<draw:image xlink:href=\"a.png\"/>", ""},
        {"", ""},
        {"not xml", ""},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(FindImageHrefIn(content), expected) << content.constData();
}

namespace {

// Fills the plane with a fixed pattern: 11, 48, 85, 122 and so on, modulo 256. As 37 is odd, no
// value returns within 256 bytes, so swapped channels or shifted rows show up in a small picture.
DataStorage::PixelPlane Picture(std::uint32_t mask, int width, int height)
{
    DataStorage::PixelPlane plane(mask, DataStorage::ChannelType_UInt8, ISize{width, height});
    const DataStorage::PixelFormat format(mask, DataStorage::ChannelType_UInt8);
    std::vector<unsigned char> data(std::size_t(format.bytesPerPixel()) * width * height);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 37 + 11);
    DataStorage::tSetData(plane, IRect(0, 0, width, height), data.data(), 0, format);
    return plane;
}

// Saves with 8-bit channels and empty metadata. The present argument tells the format what to
// keep, such as FormatCapability_Alpha. The file closes when the function returns, so the callers
// can pass the path to other programs straight away.
bool Save(const DataStorage::PixelPlane& plane, const QString& path, std::uint32_t present, QString* error = nullptr)
{
    FileFormatODI format;
    SaveOptionsRef options = format.CreateSaveOptions(2, DataStorage::ChannelType_UInt8,
                                                      ISize{plane.width(), plane.height()}, present, 0, QString());
    options->plane = plane;
    options->metaData = MetaData::ptr_t(new MetaData);
    QFile file(path);
    // If the file can't be opened, the format is not called and error stays as it was.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    options->device = &file;
    const bool ok = format.Save(options, nullptr);
    if (error)
        *error = format.ErrorText();
    return ok;
}

} // namespace

TEST(OdiSave, PackageLayoutAndRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.odi");
    // Unequal sides make a mix-up of width and height visible.
    const DataStorage::PixelPlane plane = Picture(0x201c, 7, 5);
    ASSERT_TRUE(Save(plane, path, FormatCapability_Alpha));

    const ToolResult list = RunPython("odi_oracle.py", {"list", path});
    ASSERT_EQ(list.exitCode, 0) << list.err.constData();
    const QJsonObject facts = QJsonDocument::fromJson(list.out).object();
    EXPECT_TRUE(facts["crc_ok"].toBool());
    EXPECT_EQ(facts["comment"].toInt(), 0);
    const QJsonArray members = facts["members"].toArray();
    ASSERT_EQ(members.size(), 3);
    const char* names[] = {"content.xml", "Background.png", "mimetype"};
    // Zip method 8 is deflate and 0 is stored. The PNG data is compressed already, so deflating it
    // again would gain next to nothing.
    const int methods[] = {8, 0, 8};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject m = members[i].toObject();
        EXPECT_EQ(m["name"].toString(), QString::fromLatin1(names[i]));
        EXPECT_EQ(m["method"].toInt(), methods[i]) << names[i];
        EXPECT_EQ(m["extra"].toInt(), 0);
    }
    // Exact sizes catch any change in the written text, even one that leaves the XML valid, such
    // as an added line break.
    EXPECT_EQ(members[0].toObject()["size"].toInt(), 431);
    EXPECT_EQ(members[2].toObject()["size"].toInt(), 40);

    const ToolResult unzip = RunTool("unzip", {"-v", path});
    ASSERT_EQ(unzip.exitCode, 0) << unzip.err.constData();
    const QList<QByteArray> lines = unzip.out.split('\n');
    QList<QByteArray> rows;
    // The name is the last column in unzip's listing, so this drops the heading, the rules and the
    // totals. simplified() reduces the column padding to single blanks, which the matches on "
    // Defl:" and " Stored " rely on.
    for (const QByteArray& line : lines)
        if (line.endsWith("content.xml") || line.endsWith("Background.png") || line.endsWith("mimetype"))
            rows.append(line.simplified());
    ASSERT_EQ(rows.size(), 3) << unzip.out.constData();
    EXPECT_TRUE(rows[0].contains(" Defl:") && rows[0].endsWith("content.xml"));
    EXPECT_TRUE(rows[1].contains(" Stored ") && rows[1].endsWith("Background.png"));
    EXPECT_TRUE(rows[2].contains(" Defl:") && rows[2].endsWith("mimetype"));

    // Python takes the member out, so pngcheck judges the stored bytes without help from the
    // format's own reader.
    ASSERT_EQ(RunPython("odi_oracle.py", {"extract", path, "Background.png", dir.filePath("b.png")}).exitCode, 0);
    const ToolResult check = RunTool("pngcheck", {dir.filePath("b.png")});
    EXPECT_EQ(check.exitCode, 0) << check.out.constData();
    ASSERT_EQ(RunPython("odi_oracle.py", {"extract", path, "content.xml", dir.filePath("content.xml")}).exitCode, 0);
    // The href has to equal the member's name, or the load below could not find the picture.
    EXPECT_EQ(FindImageHrefIn(ReadFile(dir.filePath("content.xml"))), QByteArray("Background.png"));

    FileFormatODI format;
    QFile file(path);
    EXPECT_TRUE(format.CheckFile(&file));
    DataStorage::PixelPlane loaded;
    ASSERT_TRUE(Load(path, loaded));
    EXPECT_EQ(loaded.width(), 7);
    EXPECT_EQ(loaded.height(), 5);
    EXPECT_EQ(Samples(loaded, 0x201c), Samples(plane, 0x201c));
}

TEST(OdiSave, GreyWithoutAlphaAndRefusedDevices)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grey.odi");
    const DataStorage::PixelPlane plane = Picture(0x2002, 4, 3);
    ASSERT_TRUE(Save(plane, path, 0)); // transparency not kept
    DataStorage::PixelPlane loaded;
    ASSERT_TRUE(Load(path, loaded));
    // The mask 0x1ffe leaves out the bit 0x2000, so this looks at the colour channels alone:
    // 0x2002 & 0x1ffe is 0x2. For the same reason the samples are compared with mask 0x2.
    EXPECT_EQ(loaded.channelMask(0x1ffe), 0x2u);
    EXPECT_EQ(Samples(loaded, 0x2), Samples(plane, 0x2));

    FileFormatODI format;
    SaveOptionsRef options = format.CreateSaveOptions(1, DataStorage::ChannelType_UInt8, ISize{4, 3}, 0, 0, QString());
    // The package takes the PNG save options, as its picture is a PNG.
    EXPECT_NE(dynamic_cast<FileSaveOptionsPNG*>(options.get()), nullptr);
    options->plane = plane;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    // Cleared first, so that the empty text after the refused save shows that this path sets no
    // message.
    format.SetErrorText(QString());
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_TRUE(format.ErrorText().isEmpty());
    // A folder that does not exist: the package cannot be created.
    EXPECT_FALSE(Save(plane, dir.filePath("missing/x.odi"), 0));
}

TEST(OdiSave, FormatFactsAndRegistration)
{
    FileFormatODI format;
    EXPECT_EQ(format.GetCapabilities(), 15u);
    EXPECT_EQ(format.GetFormatId(), 8);
    EXPECT_EQ(format.GetSaveColorModel(1), 1);
    EXPECT_EQ(format.GetSaveColorModel(3), 2);
    // Both results carry the bit 0x2000. Grey keeps its 0x2, while the four channels of 0x1e0 are
    // replaced by the three of 0x1c.
    EXPECT_EQ(format.GetSaveChannels(0x2), 0x2002u);
    EXPECT_EQ(format.GetSaveChannels(0x1e0), 0x201cu);
    EXPECT_EQ(QByteArray(format.GetFilter()), QByteArray("Open Document Image (*.odi)"));
    FileFormatManager off(true, false, false, true, false);
    EXPECT_EQ(off.FindFormat("odi", 0, 0, true), nullptr);
    FileFormatManager on(false, false, false, false, false);
    // Only the seventh flag is set, so the lookup must succeed without the other seven.
    on.RegisterFormats(false, false, false, false, false, false, true, false);
    ASSERT_NE(on.FindFormat("odi", 0, 0, true), nullptr);
}
