// The TGA format against independent readers and writers: files that
// ImageMagick, netpbm (pamtotga) and stb_image_write make decode to their
// pixels and to what stb_image decodes from them; every image type with the
// two orientation bits, packets that cross rows, the pixel layouts and
// colour-map corner cases; damaged packets and image data that does not fit
// the file, against Pillow's pixels, and refused where Pillow and ImageMagick
// refuse; which headers the format takes for TGA; our saves
// with their header bytes and packets, read back in ImageMagick, tgatoppm
// and stb_image.

#include "BmpTgaTestSupport.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/model/DocumentList.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/fileformat/tga/FileFormatTGA.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <set>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

using namespace BmpTga;
using namespace TestSupport;

namespace {

// Globals of one source file are constructed in the order they are declared, so the sandbox exists
// before the environment below is created and registered.
TestSandbox sandbox({.prefix = "ilvex-tgaformat-test", .untranslated = true});
// Carries the name as a type because a string literal cannot be a template argument. The
// environment template takes this struct instead.
struct AppName {
    static constexpr const char* value = "TgaFormatTest";
};
// GoogleTest takes ownership of the registered environment, so nothing here deletes it. The
// variable exists to make the registration run during static initialisation, before the tests
// start.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment<OfflineApplication<AppName>>("doc_tgaformat_test"));

// Decodes a file with stb_image as the second opinion beside our own loader. A file that stb_image
// refuses gives an empty vector, so comparing it with real pixels fails the test instead of
// reading through a null pointer.
Bytes StbRgba(const QByteArray& file)
{
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four samples per pixel whatever the file stores. A grey file therefore
    // comes back as R = G = B with alpha 255, the same layout that Pixels() is compared in. The
    // file's own channel count lands in n and is not used.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.constData()), file.size(), &w, &h,
                                            &n, 4);
    if (!pixels)
        return {};
    // The pixels are copied before the free, because the buffer belongs to stb_image. The size is
    // computed in size_t so that the product is not formed in int.
    Bytes out(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    return out;
}

// RGBA rows in the opposite order.
Bytes UpsideDown(const Bytes& rgba, int width)
{
    Bytes out;
    const std::size_t row = std::size_t(width) * 4;
    // Walks from the end of the buffer towards its start, one row at a time. With width 2 and
    // three rows a row is 8 bytes, and the slices taken are 16 to 24, 8 to 16 and 0 to 8. The
    // index is unsigned, so the test comes before the subtraction. The width must be above zero,
    // or the index would never move.
    for (std::size_t at = rgba.size(); at >= row; at -= row)
        out.insert(out.end(), rgba.begin() + std::ptrdiff_t(at - row), rgba.begin() + std::ptrdiff_t(at));
    return out;
}

// Callback for stbi_write_tga_to_func. The writer hands over the file in several pieces, so each
// call appends to the QByteArray passed as the context.
void ToBuffer(void* context, void* data, int size)
{
    static_cast<QByteArray*>(context)->append(static_cast<const char*>(data), size);
}

Loaded LoadTga(const QByteArray& file, bool thumbnail = false)
{
    // A new format object for each call, so that no error text or other state of an earlier file
    // reaches this result.
    FileFormatTGA format;
    return Load(format, file, thumbnail);
}

// ---- files of other programs ----

TEST(TgaToolFiles, DecodeToThePicturesPixelsAndToWhatStbReads)
{
    Tools t;
    const Picture pic;
    t.Write("in.ppm", pic.Ppm());
    t.Write("in.pgm", pic.Pgm());
    // One tool run and what it must yield: type is the image type expected in byte 2 of the
    // header, gray selects the input picture and the expected channels, and upsideDown says that
    // the rows come out in the opposite order.
    struct Case {
        const char* name;
        const char* program;
        QStringList args;
        const char* input;
        bool gray;
        int type;
        bool upsideDown = false;
    };
    const Case cases[] = {
        {"IM raw", "convert", {"%1"}, "in.ppm", false, 2, true},
        {"IM run-length", "convert", {"-compress", "RLE", "%1"}, "in.ppm", false, 10, true},
        {"IM grey", "convert", {"%1"}, "in.pgm", true, 3, true},
        {"IM grey run-length", "convert", {"-compress", "RLE", "%1"}, "in.pgm", true, 11, true},
        {"IM colour-mapped", "convert", {"-type", "Palette", "%1"}, "in.ppm", false, 1, true},
        {"IM colour-mapped run-length", "convert", {"-type", "Palette", "-compress", "RLE", "%1"}, "in.ppm", false, 9,
         true},
        {"netpbm run-length", "pamtotga", {"-rgb"}, "in.ppm", false, 10},
        {"netpbm raw", "pamtotga", {"-rgb", "-norle"}, "in.ppm", false, 2},
        {"netpbm colour map", "pamtotga", {"-cmap"}, "in.ppm", false, 9},
        {"netpbm colour map raw", "pamtotga", {"-cmap", "-norle"}, "in.ppm", false, 1},
        {"netpbm grey", "pamtotga", {"-mono"}, "in.pgm", true, 11},
    };
    // Counts the cases that really ran. Programs that are not installed are passed over one by
    // one, and only when none ran is the whole test reported as skipped.
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!Tools::Have(c.program))
            continue;
        ASSERT_TRUE(t.Produce(c.program, c.args, c.input, "out.tga"));
        const QByteArray file = t.Read("out.tga");
        // More than the 18-byte header must be there before byte 2 is looked at.
        ASSERT_GT(file.size(), 18);
        // Makes sure the tool wrote the variant that the case is named after. A tool that chose
        // another type for these arguments would otherwise leave, say, the run-length colour map
        // untested while the pixels still matched.
        EXPECT_EQ(int(file[2]), c.type);
        const Loaded loaded = LoadTga(file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        // Grey files load into a plane with an alpha channel too, even if the file has none.
        // Colour-mapped files load as RGBA, not as indices.
        EXPECT_EQ(loaded.plane.channelMask(), c.gray ? GrayAlpha : RGBA);
        // This ImageMagick stores its rows top-down with the origin bit
        // clear: its files are the picture upside down to every reader.
        const Bytes ours = loaded.Pixels();
        const Bytes expected = c.upsideDown ? UpsideDown(pic.Rgba(c.gray), pic.width) : pic.Rgba(c.gray);
        EXPECT_EQ(ours, expected);
        // The picture proves that the pixels are right, and stb_image proves that the orientation
        // is what another reader makes of the same bytes.
        EXPECT_EQ(ours, StbRgba(file));
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "neither ImageMagick nor netpbm is installed";
}

TEST(TgaToolFiles, StbWrittenFilesWithAndWithoutRunLength)
{
    const Picture pic;
    Bytes rgba = pic.Rgba();
    // Replaces the alpha so that every third pixel is fully transparent and the others vary:
    // pixels 0, 1, 2 and 3 get 0, 7, 11 and 0. The colours under alpha 0 stay as they were, so a
    // loader that cleared or multiplied them would be caught.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = std::uint8_t((i / 4) % 3 == 0 ? 0 : i);
    for (int rle : {0, 1})
        for (int components : {1, 2, 3, 4}) {
            // The component count follows stb_image_write: 1 is grey, 2 grey with alpha, 3 RGB and
            // 4 RGBA. Even counts therefore carry alpha, and counts up to 2 are grey.
            SCOPED_TRACE(std::to_string(components) + (rle ? " run-length" : " raw"));
            Bytes source, expected;
            // Builds what is written and what must come back side by side. A pixel (10, 20, 30,
            // 40) with two components is written as 10, 40, since grey takes the red sample, and
            // is expected as (10, 10, 10, 40). With three components it is written as 10, 20, 30
            // and expected with alpha 255.
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                if (components <= 2)
                    source.push_back(rgba[i]);
                else
                    source.insert(source.end(), rgba.begin() + std::ptrdiff_t(i), rgba.begin() + std::ptrdiff_t(i + 3));
                if (components % 2 == 0)
                    source.push_back(rgba[i + 3]);
                for (int k = 0; k < 3; ++k)
                    expected.push_back(components <= 2 ? rgba[i] : rgba[i + std::size_t(k)]);
                expected.push_back(components % 2 == 0 ? rgba[i + 3] : 255);
            }
            // This switch is a global of stb_image_write and not an argument, so it has to be set
            // before each write. The end of the test puts back 1, the library's default.
            stbi_write_tga_with_rle = rle;
            QByteArray file;
            ASSERT_TRUE(stbi_write_tga_to_func(ToBuffer, &file, pic.width, pic.height, components, source.data()));
            const Loaded loaded = LoadTga(file);
            ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
            EXPECT_EQ(loaded.plane.channelMask(), components <= 2 ? GrayAlpha : RGBA);
            EXPECT_EQ(loaded.Pixels(), expected);
            EXPECT_EQ(loaded.Pixels(), StbRgba(file));
        }
    stbi_write_tga_with_rle = 1;
}

// ---- damaged packets ----

namespace {

// A 24-bit file of width x height pixels whose rows have runs and raw
// packets, raw pixels when not rle, without footer.
QByteArray PacketPicture(int width = 16, int height = 8, bool rle = true, int idLength = 0)
{
    // The pixels are collected one by one, and TgaRows turns them into packets or raw bytes.
    // Stretches of three pixels alternate between one fixed colour and colours that change with x
    // and y. In row 0 the pixels 3 to 5 are equal, in row 1 the pixels 0 to 2.
    std::vector<QByteArray> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back((x / 3 + y) % 2 ? QByteArray("\x32\x32\x32", 3)
                                             : Raw({std::uint8_t(x * 9), std::uint8_t(y * 20), std::uint8_t(x * y)}));
    // Descriptor 0 stores the bottom row first. The ID bytes have to stand directly behind the
    // header, ahead of the pixels, and their number must match the length given in the header.
    return TgaHeader(rle ? 10 : 2, width, height, 24, 0, 0, 0, 0, 0, idLength) + QByteArray(idLength, 'I')
        + TgaRows(pixels, width, height, 0, rle);
}

// The picture's header with another ID length: the ID then runs into the pixels.
QByteArray WithIdLength(QByteArray file, int idLength)
{
    // Byte 0 of the header is the ID length. No bytes are inserted, so the first idLength bytes of
    // the image data are taken for the ID and the pixels seem to begin too late. The parameter is
    // a copy, and the caller's file stays as it was.
    file[0] = char(idLength);
    return file;
}

// A 495-byte extension area and the footer that leads to it at offset.
QByteArray ExtensionAndFooter(std::uint32_t offset)
{
    // The first two bytes of an extension area hold its own size, 495. The footer's first four
    // bytes hold the area's position in the file, so offset must be the length of the header and
    // packets placed in front. The cases below have 18 + 4 = 22.
    QByteArray area(495, '\0');
    Put16(area, 0, 495);
    QByteArray footer = TgaFooter;
    Put32(footer, 0, offset);
    return area + footer;
}

// A developer field of four bytes at offset, its directory behind it, and
// the footer that leads to the directory.
QByteArray DeveloperAreaAndFooter(std::uint32_t offset)
{
    // The directory is a 16-bit count of one tag, then that tag's number, position and size: 2 + 2
    // + 4 + 4 = 12 bytes.
    QByteArray directory(12, '\0');
    Put16(directory, 0, 1);
    Put16(directory, 2, 0x8000);
    Put32(directory, 4, offset);
    Put32(directory, 8, 4);
    QByteArray footer = TgaFooter;
    // Bytes 4 to 7 of the footer lead to the directory, not to the field. The field is four bytes
    // long, so the directory stands at offset + 4.
    Put32(footer, 4, offset + 4);
    return QByteArray("abcd") + directory + footer;
}

// The verdicts of Pillow and ImageMagick on the files, by file name.
std::map<QString, std::pair<bool, bool>> PeerVerdicts(Tools& t, const std::map<QString, QByteArray>& files)
{
    // The script is given the directory and not a list of files, so all of them must be written
    // before it starts.
    for (const auto& [name, bytes] : files)
        t.Write(name, bytes);
    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TGA_PEERS_ORACLE), t.dir.path()});
    // Five minutes, because one run of the script judges all the files.
    EXPECT_TRUE(oracle.waitForFinished(300000));
    EXPECT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().constData();
    std::map<QString, std::pair<bool, bool>> verdicts;
    for (const QByteArray& line : oracle.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A verdict line has three fields: the file name, then Pillow's and ImageMagick's answer,
        // 1 for taken. Lines of another shape, such as the empty one after the last line break,
        // are dropped. A caller therefore has to compare the number of verdicts with the number of
        // files.
        if (fields.size() == 3)
            verdicts[QString::fromUtf8(fields[0])] = {fields[1] == "1", fields[2] == "1"};
    }
    return verdicts;
}

} // namespace

TEST(TgaDamaged, PacketsThatDoNotEndWithTheImage)
{
    // Raw packets of four 24-bit pixels per row, cut in the second row,
    // with the footer behind: its bytes complete the image only by running
    // on into a packet the image has no room for.
    QByteArray rows;
    // Each row is one packet: the header byte 3 announces four raw pixels, and 12 bytes follow. A
    // row thus takes 13 bytes, and the case that keeps 20 bytes has the first row whole and 7
    // bytes of the second.
    for (int y = 0; y < 3; ++y) {
        rows += Raw({3});
        for (int x = 0; x < 4; ++x)
            rows += Raw({std::uint8_t(x * 10), std::uint8_t(y * 20), 30});
    }
    // Rows of 100 raw pixels: an ID of 255 bytes takes less than a row of them.
    QByteArray wide = TgaHeader(2, 100, 3, 24, 0);
    // 900 bytes are exactly 100 x 3 pixels of three bytes. If 255 of them are read as an ID, 645
    // are left: two rows of 300 and 45 bytes of the third. The data then ends inside the last row,
    // and the 26 bytes of a footer cannot fill it up.
    for (int i = 0; i < 900; ++i)
        wide += char(i * 7);
    // An empty error means that the file must load. Otherwise it is the exact message, since the
    // test tells packets that lost step from data that simply ends.
    struct Case {
        const char* name;
        QByteArray file;
        const char* error;
    };
    // In a packet's first byte the top bit marks a run, and the low seven bits are the pixel count
    // less one. So 0x82, 5 is three pixels of value 5 and 0x80, 6 is one of value 6, which fills a
    // 2 x 2 image. With 0x81, 6 the second run has two pixels, five in all, one more than the
    // image holds. The offset 22 in the extension and developer cases is the first byte behind
    // such packets.
    const Case cases[] = {
        {"packets that end with the image", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5, 0x80, 6}) + TgaFooter, ""},
        // The packets fill the image exactly: a last packet that runs on
        // past it has lost step, wherever the data ends.
        {"a run past the last pixel, ending at the footer", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5, 0x81, 6}) + TgaFooter,
         "Damaged file!"},
        {"a run past the last pixel, ending the file", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5, 0x81, 6}),
         "Damaged file!"},
        {"a run past the last pixel, more data behind", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5, 0x81, 6, 7})
             + TgaFooter,
         "Damaged file!"},
        {"a run past the last pixel, more data behind, no footer", TgaHeader(11, 2, 2, 8, 0)
             + Raw({0x82, 5, 0x81, 6, 7}),
         "Damaged file!"},
        {"raw pixels past the last one, held by the file", TgaHeader(11, 2, 1, 8, 0) + Raw({0x03, 1, 2, 3, 4}),
         "Damaged file!"},
        {"raw pixels past the last one, more data behind", TgaHeader(11, 2, 1, 8, 0) + Raw({0x03, 1, 2, 3, 4, 9}),
         "Damaged file!"},
        {"raw pixels past the last one, cut by the end of the file", TgaHeader(11, 2, 1, 8, 0) + Raw({0x03, 1, 2, 3}),
         "Damaged file!"},
        {"16-bit words, a run past the last pixel, more data behind", TgaHeader(10, 1, 1, 16, 0)
             + Raw({0x81, 0xFF, 0x7F, 0, 0}) + TgaFooter,
         "Damaged file!"},
        // Bytes after the last packet are no packets: padding, a developer
        // area without a footer, a file rounded up to a block.
        {"a run that fills the image, bytes behind it", TgaHeader(11, 2, 2, 8, 0) + Raw({0x83, 5, 0x80, 6}) + TgaFooter,
         ""},
        {"packets that end with the image, padding behind", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5, 0x80, 6, 0, 0, 0})
             + TgaFooter,
         ""},
        {"packets that end with the image, padding behind, no footer", TgaHeader(11, 2, 2, 8, 0)
             + Raw({0x82, 5, 0x80, 6}) + QByteArray(128, '\0'),
         ""},
        {"a run to each row, bytes behind them", TgaHeader(11, 2, 2, 8, 0) + Raw({0x81, 5, 0x81, 6, 0x81, 7})
             + TgaFooter,
         ""},
        {"cut rows running into the footer", TgaHeader(10, 4, 3, 24, 0) + rows.left(20) + TgaFooter, "Damaged file!"},
        {"packets ending early, the footer read as packets", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5}) + TgaFooter,
         "Damaged file!"},
        {"packets ending at the extension area", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5, 0x80, 6})
             + ExtensionAndFooter(22),
         ""},
        {"packets running into the extension area", TgaHeader(11, 2, 2, 8, 0) + Raw({0x03, 1, 2, 3})
             + ExtensionAndFooter(22),
         "Damaged file!"},
        {"packets ending at a developer field, its directory behind it", TgaHeader(11, 2, 2, 8, 0)
             + Raw({0x82, 5, 0x80, 6}) + DeveloperAreaAndFooter(22),
         ""},
        {"packets running into a developer field", TgaHeader(11, 2, 2, 8, 0) + Raw({0x03, 1, 2, 3})
             + DeveloperAreaAndFooter(22),
         "Damaged file!"},
        {"cut before the last row", TgaHeader(11, 2, 3, 8, 0) + Raw({0x83, 1}), "Read error!"},
        {"the picture", PacketPicture() + TgaFooter, ""},
        {"the picture with an image ID of 255 bytes", PacketPicture(32, 16, true, 255) + TgaFooter, ""},
        {"an ID length of 255 running into the packets", WithIdLength(PacketPicture(32, 16), 255) + TgaFooter,
         "Damaged file!"},
        {"an ID length of 255 running into the packets, no footer", WithIdLength(PacketPicture(32, 16), 255),
         "Damaged file!"},
        {"raw pixels with an image ID of 255 bytes", PacketPicture(32, 16, false, 255) + TgaFooter, ""},
        {"an ID length of 255 running into raw pixels", WithIdLength(wide, 255) + TgaFooter, "Damaged file!"},
        {"an ID length of 255 running into raw pixels, no footer", WithIdLength(wide, 255), "Read error!"},
        {"raw pixels cut in the last row", TgaHeader(3, 2, 2, 8, 0x20) + Raw({1, 2, 3}), "Read error!"},
        {"raw pixels cut in the last row, the footer behind", TgaHeader(3, 2, 2, 8, 0x20) + Raw({1, 2, 3}) + TgaFooter,
         "Damaged file!"},
    };
    // Files that load are kept under a running number, with their pixels under the same name, for
    // the comparison with Pillow after the loop.
    std::map<QString, QByteArray> taken;
    std::map<QString, Bytes> pixels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = LoadTga(c.file);
        // The first character of an empty message is the terminating zero, so this reads: loaded
        // exactly when no error is expected.
        EXPECT_EQ(loaded.ok, *c.error == 0);
        EXPECT_EQ(loaded.error.toStdString(), c.error);
        if (loaded.ok) {
            const QString name = QString::number(taken.size()) + QStringLiteral(".tga");
            taken[name] = c.file;
            pixels[name] = loaded.Pixels();
        }
        // The thumbnail and the reduced decode read the same packets.
        FileFormatTGA format;
        // QBuffer wants a pointer to a byte array it may change, and the case is const. The copy
        // is declared before the device and so outlives it.
        QByteArray copy = c.file;
        QBuffer device(&copy);
        QImage thumbnail;
        EXPECT_EQ(format.LoadThumbnail(&device, thumbnail, 1, nullptr), *c.error == 0);
        EXPECT_EQ(format.ErrorText().toStdString(), c.error);
        Plane reduced;
        ProfileRef profile;
        // Uses the device as the thumbnail left it, with no rewind in between, so the reduced
        // decode may not count on finding it at the start.
        EXPECT_EQ(format.LoadReduced(&device, reduced, profile, 2, nullptr), *c.error == 0);
    }
    // What loads is what Pillow reads, where Pillow reads it (it refuses
    // runs that cross rows).
    if (QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        // The result holds only the files that Pillow could read. The lower bound keeps the loop
        // below from passing on an empty map.
        const std::map<QString, Bytes> pillow = PillowRgba(taken);
        EXPECT_GE(pillow.size(), 4u);
        for (const auto& [name, rgba] : pillow) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(pixels.at(name), rgba);
        }
    }
    // Through the manager the file's own message stands: no other format is tried.
    Tools t;
    // This file has a header that the format recognises and packets that overrun the image: three
    // pixels, then a run of two in a 2 x 2 picture. That way the failure comes from the decode and
    // not from the check of the header.
    t.Write("damaged.tga", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5, 0x81, 6, 7}) + TgaFooter);
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    DocumentList documents;
    EXPECT_FALSE(manager.Load(t.Path("damaged.tga"), documents, nullptr));
    // A message from another format, or a general one, here would mean that the manager went on
    // after TGA had recognised the file and failed.
    EXPECT_EQ(manager.ErrorText(), "Damaged file!");
}

// Holds the loader to a middle line: where the two other programs agree, it must agree with them,
// except for one kind of file that both may take and we refuse.
TEST(TgaDamaged, RefusedOnlyWhereAPeerRefuses)
{
    if (!Tools::Have("convert") || !QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "ImageMagick or Python is not installed";
    // The picture with one byte of its packets changed or its end cut off,
    // with or without the footer.
    const QByteArray picture = PacketPicture();
    std::map<QString, QByteArray> files;
    // Cut files that end with the footer: their packets end before the
    // image does, which the two take by reading the footer as pixels.
    std::set<QString> cutBeforeFooter;
    // A fixed seed gives the same 120 files on each run, so a failing case can be found again by
    // its name. The C++ standard fixes the numbers of this engine but not those of the
    // distributions, which is why the values below are reduced with the remainder operator.
    std::mt19937 random(7);
    for (int i = 0; i < 120; ++i) {
        QByteArray file = picture;
        // The position starts at 18, so the header stays intact and the damage falls on the
        // packets alone.
        const int at = 18 + int(random() % std::uint32_t(picture.size() - 18));
        // Every third file is cut at the position, and the others get one new byte there. A cut at
        // 18 leaves the bare header.
        if (i % 3 == 2)
            file.truncate(at);
        else
            file[at] = char(random() % 256);
        // The number is padded to three digits, as in case007.tga, so that the map's order by name
        // is the order in which the files were made.
        const QString name = QStringLiteral("case%1.tga").arg(i, 3, 10, QLatin1Char('0'));
        // About three files in five get the footer. Draws come from one sequence, so one more or
        // one fewer draw in this loop changes all the files after it.
        if (random() % 5 < 3) {
            file += TgaFooter;
            if (i % 3 == 2)
                cutBeforeFooter.insert(name);
        }
        files[name] = file;
    }
    Tools t;
    const std::map<QString, std::pair<bool, bool>> verdicts = PeerVerdicts(t, files);
    // Must hold before the loop, because looking up a file without a verdict would throw.
    ASSERT_EQ(verdicts.size(), files.size());
    int damaged = 0, taken = 0;
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name.toStdString());
        const auto [pillow, imageMagick] = verdicts.at(name);
        const Loaded loaded = LoadTga(file);
        // What both take we take, but a file cut short; what both refuse
        // we refuse; a file the two disagree on may go either way.
        if (cutBeforeFooter.count(name)) {
            // Comes first in the chain, because these files must be refused with this message even
            // if both programs take them.
            EXPECT_EQ(loaded.error, "Damaged file!");
        } else if (pillow && imageMagick) {
            EXPECT_TRUE(loaded.ok) << loaded.error.toStdString();
        }
        // A separate test and not another branch, so it also covers the cut files handled above.
        if (!pillow && !imageMagick) {
            EXPECT_FALSE(loaded.ok);
        }
        // Adds a bool as 0 or 1. A refusal with another message, such as a read error, counts for
        // neither total.
        damaged += loaded.error == "Damaged file!";
        taken += loaded.ok;
    }
    // Both outcomes occur, and damaged packets among the refusals.
    EXPECT_GT(taken, 10);
    EXPECT_GT(damaged, 3);
}

// Each file is first loaded as it was written, and that result is the measure for its padded
// variants. The expected pixels thus need no knowledge of how each writer orients its rows.
TEST(TgaPadded, BytesAfterTheLastPacketReadLikeTheFileWithout)
{
    // Run-length files of Pillow, ImageMagick and netpbm, and one made by
    // hand, with 1, 4 or 128 bytes added at the end of the file or, for a
    // file with a footer, between its packets and the footer: padding, a
    // developer area without a footer, a file rounded up to a block.
    Tools t;
    const Picture pic;
    t.Write("in.ppm", pic.Ppm());
    std::map<QString, QByteArray> written;
    // Pillow has no command of its own here, so a one-line script converts the picture. If Python
    // is there but Pillow is not, the run fails and this writer is left out.
    if (QFile::exists(QStringLiteral("/usr/bin/python3"))
        && t.Run("/usr/bin/python3", {"-c", "import sys; from PIL import Image; "
                                            "Image.open(sys.argv[1]).save(sys.argv[2], compression='tga_rle')",
                                      t.Path("in.ppm"), t.Path("pillow.tga")}))
        written["Pillow"] = t.Read("pillow.tga");
    if (Tools::Have("convert") && t.Produce("convert", {"-compress", "RLE", "%1"}, "in.ppm", "magick.tga"))
        written["ImageMagick"] = t.Read("magick.tga");
    if (Tools::Have("pamtotga") && t.Produce("pamtotga", {"-rgb"}, "in.ppm", "netpbm.tga"))
        written["netpbm"] = t.Read("netpbm.tga");
    written["by hand"] = PacketPicture();
    // The file made by hand is always present, so at least two of the three programs must have
    // delivered one.
    ASSERT_GE(written.size(), 3u) << "Pillow or ImageMagick is not installed";
    int checked = 0;
    for (const auto& [writer, file] : written) {
        // Padding matters only where packets are read, so a writer that fell back to raw pixels
        // would make the test worthless.
        ASSERT_EQ(int(file[2]), 10) << writer.toStdString();
        const Loaded plain = LoadTga(file);
        ASSERT_TRUE(plain.ok) << writer.toStdString() << ": " << plain.error.toStdString();
        // Compares from byte 8 of the footer on, past its two 4-byte offsets. A writer that fills
        // in the offsets is still recognised by the signature.
        const bool footer = file.endsWith(TgaFooter.mid(8));
        for (const int bytes : {1, 4, 128}) {
            // The two fill values would mean different things if they were read as packets: 0
            // starts a raw packet of one pixel, and 0xA5 a run of 0x25 + 1 = 38 pixels.
            for (const char fill : {'\0', '\xA5'}) {
                for (const bool beforeFooter : {false, true}) {
                    // Without a footer there is no place before it, and the end of the file is
                    // already covered by the other pass.
                    if (beforeFooter && !footer)
                        continue;
                    SCOPED_TRACE(writer.toStdString() + ", " + std::to_string(bytes) + " bytes of "
                                 + std::to_string(std::uint8_t(fill)) + (beforeFooter ? " before the footer" : " at the end"));
                    QByteArray padded = file;
                    // The footer is 26 bytes long, so the padding lands directly in front of it
                    // and the footer stays at the end of the file, where readers look for it.
                    if (beforeFooter)
                        padded.insert(padded.size() - 26, QByteArray(bytes, fill));
                    else
                        padded += QByteArray(bytes, fill);
                    const Loaded loaded = LoadTga(padded);
                    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
                    EXPECT_EQ(loaded.Pixels(), plain.Pixels());
                    // The thumbnail pass and the reduced decode take it too.
                    EXPECT_EQ(LoadTga(padded, true).Pixels(), plain.Pixels());
                    FileFormatTGA format;
                    QBuffer device(&padded);
                    Plane reduced;
                    ProfileRef profile;
                    EXPECT_TRUE(format.LoadReduced(&device, reduced, profile, 2, nullptr));
                    ++checked;
                }
            }
        }
    }
    // Three lengths with two fill values make 6 checks for each writer, and three writers make 18.
    // A file with a footer adds 6 more.
    EXPECT_GE(checked, 18);
}

// ---- hand-made files ----

TEST(TgaHandMade, EveryImageTypeWithBothOrientationBits)
{
    // Odd sides that differ from each other, so that mirrored or swapped rows and columns cannot
    // match by chance.
    const int width = 5, height = 3;
    // A colour map of four entries.
    const std::uint32_t map[4] = {0x10203040, 0xFF0000FF, 0x00FF0080, 0x0000FF00};
    struct Type {
        int type, depth;
    };
    // Twelve pairs of type and depth with four descriptors each give 48 files. In the descriptor
    // 0x20 stores the top row first and 0x10 stores each row from right to left.
    for (const Type& ty : {Type{1, 8}, Type{2, 24}, Type{2, 32}, Type{2, 16}, Type{3, 8}, Type{3, 16}, Type{9, 8},
                           Type{10, 24}, Type{10, 32}, Type{10, 15}, Type{11, 8}, Type{11, 16}})
        for (int descriptor : {0x00, 0x10, 0x20, 0x30}) {
            SCOPED_TRACE("type " + std::to_string(ty.type) + " depth " + std::to_string(ty.depth) + " descriptor "
                         + std::to_string(descriptor));
            // Both lists are filled in the order of the picture, left to right and top to bottom.
            // TgaRows gets the descriptor to arrange the stored pixels by, so the same expected
            // pixels hold for all four orientations.
            std::vector<QByteArray> stored;
            Bytes expected;
            // The first four pixels of the middle row all get 7, which makes a run. The others are
            // spread by i * 17 modulo 251: pixel 9, the last of that row, gets 153.
            for (int i = 0; i < width * height; ++i) {
                // Repeats in the middle row for the runs.
                const int v = (i / width == 1 && i % width < 4) ? 7 : i * 17 % 251;
                QByteArray p;
                std::uint32_t rgba = 0;
                // The run-length types are the raw ones plus 8, so the low two bits name the kind
                // for both: 1 and 9 give 1 for colour-mapped, 2 and 10 give 2 for true colour, 3
                // and 11 give 3 for grey.
                switch (ty.type & 3) {
                case 1: {
                    const int index = v % 4;
                    p.append(char(index));
                    rgba = map[index];
                    break;
                }
                case 2:
                    if (ty.depth >= 24) {
                        // True colour is stored as blue, green, red. The three samples are made
                        // different so that a swap of two channels shows.
                        p.append(char(v)).append(char(v ^ 0x55)).append(char(255 - v));
                        const int a = ty.depth == 32 ? v / 2 : 255;
                        if (ty.depth == 32)
                            p.append(char(a));
                        rgba = std::uint32_t(255 - v) << 24 | std::uint32_t(v ^ 0x55) << 16 | std::uint32_t(v) << 8
                            | std::uint32_t(a);
                    } else {
                        // Three 5-bit samples from v, with red in the high bits. The top bit of
                        // the word follows the lowest bit of v, yet the expected alpha is 255
                        // throughout: the loader must not take that bit for transparency here.
                        const int r = v % 32, g = (v / 3) % 32, b = (v * 7) % 32;
                        const int word = r << 10 | g << 5 | b | (v & 1) << 15;
                        p.append(char(word & 0xFF)).append(char(word >> 8));
                        // Widens 5 bits to 8 by repeating the top bits at the bottom, so that the
                        // ends of the range are kept: 0 stays 0, 31 becomes 248 + 7 = 255, and 16
                        // becomes 128 + 4 = 132.
                        auto w5 = [](int c) { return std::uint32_t((c << 3) | (c >> 2)); };
                        rgba = w5(r) << 24 | w5(g) << 16 | w5(b) << 8 | 255;
                    }
                    break;
                case 3:
                    p.append(char(v));
                    if (ty.depth == 16)
                        p.append(char(255 - v));
                    // The multiplication copies v into the red, green and blue bytes: 0x11 gives
                    // 0x11111100. As v is at most 250 nothing overflows, and the low byte stays
                    // free for the alpha.
                    rgba = std::uint32_t(v) * 0x01010100u | std::uint32_t(ty.depth == 16 ? 255 - v : 255);
                    break;
                }
                stored.push_back(p);
                // Takes the bytes from the top down, which gives R, G, B, A whatever the byte
                // order of the machine.
                for (int k = 3; k >= 0; --k)
                    expected.push_back(std::uint8_t(rgba >> (8 * k)));
            }
            // Stays empty unless the type is colour-mapped, and the header then announces no map
            // either. The entries go out as blue, green, red, alpha.
            QByteArray colorMap;
            if ((ty.type & 3) == 1)
                for (std::uint32_t c : map)
                    colorMap.append(char(c >> 8)).append(char(c >> 16)).append(char(c >> 24)).append(char(c));
            const QByteArray file = TgaHeader(ty.type, width, height, ty.depth, descriptor, (ty.type & 3) == 1 ? 1 : 0,
                                           0, (ty.type & 3) == 1 ? 4 : 0, (ty.type & 3) == 1 ? 32 : 0)
                + colorMap + TgaRows(stored, width, height, descriptor, ty.type > 7) + TgaFooter;
            const Loaded loaded = LoadTga(file);
            ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
            EXPECT_EQ(loaded.plane.channelMask(), (ty.type & 3) == 3 ? GrayAlpha : RGBA);
            EXPECT_EQ(loaded.Pixels(), expected);
            // stb_image knows the top-down bit but not the right-to-left one,
            // and keeps no alpha of 5-5-5 pixels.
            if (!(descriptor & 0x10) && ty.depth != 15 && !(ty.depth == 16 && ty.type != 3 && ty.type != 11)) {
                EXPECT_EQ(loaded.Pixels(), StbRgba(file));
            }
        }
}

TEST(TgaHandMade, PacketsThatCrossRowsDecodeThroughTheCarryOver)
{
    // Width 3, two rows of grey: a run of five and a raw packet of one,
    // then a raw packet of three split two and one over the second row.
    const QByteArray file =
        TgaHeader(11, 3, 3, 8, 0x20) + Raw({0x84, 7, 0x00, 9, 0x02, 1, 2, 3}) + TgaFooter;
    // The image has three rows of three. The run 0x84 gives five sevens, the whole of row 0 and
    // two pixels of row 1. The packet 0x00 adds the 9 that ends row 1, and 0x02 brings 1, 2, 3 for
    // row 2. The run has to be carried over the end of row 0, or the later packets would land in
    // the wrong place.
    const Loaded loaded = LoadTga(file);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(loaded.Pixels(), Rgba(MakePlane(channelBit(ChannelId_Gray), 3, 3, [](int x, int y, int) {
                  const int v[9] = {7, 7, 7, 7, 7, 9, 1, 2, 3};
                  return v[y * 3 + x];
              })));
    // stb_image decodes packets without regard to rows, so it is a fit witness for a run that
    // crosses them.
    EXPECT_EQ(loaded.Pixels(), StbRgba(file));
}

TEST(TgaHandMade, PixelLayoutsColourMapsAndFooters)
{
    struct Case {
        const char* name;
        QByteArray file;
        Bytes expected;
        bool gray = false;
    };
    // Three little-endian 5-5-5 words: 0x7C00 is red, 0x03E0 green and 0x001F blue.
    const QByteArray map16 = Raw({0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00});
    // In the first case the file stores red and green, then blue and white. Descriptor 0 makes the
    // first stored row the bottom one, so blue and white are expected on top. In the map that
    // starts at entry 1, index 1 is the first stored entry, and 0 lies in front of the map. An
    // index outside the map gives opaque black and not an error. The file of 22 bytes is shorter
    // than a footer, so looking for one must not reach before its start.
    const Case cases[] = {
        {"24-bit bottom-up 2 x 2", TgaHeader(2, 2, 2, 24, 0) + Raw({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}),
         Pixels({0x0000FFFF, 0xFFFFFFFF, 0xFF0000FF, 0x00FF00FF})},
        {"32-bit alpha with no attribute bits", TgaHeader(2, 1, 1, 32, 0) + Raw({0x10, 0x20, 0x30, 0x40}),
         Pixels({0x30201040})},
        {"16-bit words", TgaHeader(2, 3, 1, 16, 0) + Raw({0xFF, 0x7F, 0x00, 0x80, 0x1F, 0x00}),
         Pixels({0xFFFFFFFF, 0x000000FF, 0x0000FFFF})},
        {"grey with alpha", TgaHeader(3, 1, 1, 16, 8) + Raw({0x80, 0x40}), Pixels({0x80808040}), true},
        {"22 bytes, no footer", TgaHeader(3, 2, 2, 8, 0) + Raw({1, 2, 3, 4}), Pixels({0x030303FF, 0x040404FF, 0x010101FF,
                                                                              0x020202FF}), true},
        {"footer with offsets", TgaHeader(3, 1, 1, 8, 0) + Raw({9}) + Raw({1, 2, 3, 4, 5, 6, 7, 8})
             + QByteArray("TRUEVISION-XFILE.", 18),
         Pixels({0x090909FF}), true},
        {"16-bit colour map from entry 1, an index outside it",
         TgaHeader(1, 4, 1, 8, 0, 1, 1, 3, 16) + map16 + Raw({1, 2, 3, 0}),
         Pixels({0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x000000FF})},
        {"index past the map", TgaHeader(1, 1, 1, 8, 0, 1, 0, 3, 16) + map16 + Raw({3}), Pixels({0x000000FF})},
        {"8-bit map entries are transparent black", TgaHeader(1, 1, 1, 8, 0, 1, 0, 2, 8) + Raw({1, 2, 0}),
         Pixels({0x00000000})},
        {"true colour skips its colour map", TgaHeader(2, 1, 1, 24, 0, 1, 0, 256, 24) + QByteArray(768, '\x55')
             + Raw({1, 2, 3}),
         Pixels({0x030201FF})},
        {"image ID skipped", TgaHeader(3, 1, 1, 8, 0, 0, 0, 0, 0, 5) + Raw({1, 2, 3, 4, 5}) + Raw({0x42}),
         Pixels({0x424242FF}), true},
        {"grey with a colour map skips it", TgaHeader(3, 1, 1, 8, 0, 1, 0, 2, 24) + QByteArray(6, '\x11') + Raw({0x42}),
         Pixels({0x424242FF}), true},
        {"a run carried into the next row", TgaHeader(11, 2, 2, 8, 0) + Raw({0x82, 5, 0x80, 6}),
         Pixels({0x050505FF, 0x060606FF, 0x050505FF, 0x050505FF}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = LoadTga(c.file);
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        EXPECT_EQ(loaded.plane.channelMask(), c.gray ? GrayAlpha : RGBA);
        EXPECT_EQ(loaded.Pixels(), c.expected);
        // These files bring no colour profile. The loader notes that in the hints and still hands
        // back a profile for the caller to work with.
        EXPECT_TRUE(loaded.metaData->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
        EXPECT_TRUE(loaded.profile);
    }
    // A row cut short before the last fails.
    const Loaded cut = LoadTga(TgaHeader(3, 2, 3, 8, 0) + Raw({1, 2, 3}));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.error, "Read error!");
}

// TGA has no signature at the start of the file, so recognition rests on header fields that fit
// together: the image type, the depth allowed for it, the colour map type and sides above zero.
TEST(TgaCheckFile, OnlyPlausibleHeadersAreTga)
{
    struct Case {
        QByteArray header;
        bool accepted;
    };
    // Colour-mapped types need a map and 8-bit indices, true colour takes 15, 16, 24 or 32 bits,
    // and grey takes 8 or 16. A header of 17 bytes is one short. The last entry is the start of a
    // PNG file, whose letters P and N stand where the colour map type and the image type belong.
    const Case cases[] = {
        {TgaHeader(1, 2, 2, 8, 0, 1, 0, 2, 24), true},  {TgaHeader(9, 2, 2, 8, 0, 1, 0, 2, 24), true},
        {TgaHeader(1, 2, 2, 8, 0, 0), false},           {TgaHeader(1, 2, 2, 16, 0, 1, 0, 2, 24), false},
        {TgaHeader(2, 2, 2, 15, 0), true},              {TgaHeader(2, 2, 2, 16, 0), true},
        {TgaHeader(2, 2, 2, 24, 0), true},              {TgaHeader(10, 2, 2, 32, 0), true},
        {TgaHeader(2, 2, 2, 8, 0), false},              {TgaHeader(2, 2, 2, 1, 0), false},
        {TgaHeader(3, 2, 2, 8, 0), true},               {TgaHeader(11, 2, 2, 16, 0), true},
        {TgaHeader(3, 2, 2, 24, 0), false},             {TgaHeader(0, 2, 2, 8, 0), false},
        {TgaHeader(4, 2, 2, 8, 0), false},              {TgaHeader(32, 2, 2, 8, 0), false},
        {TgaHeader(2, 0, 2, 24, 0), false},             {TgaHeader(2, 2, 0, 24, 0), false},
        {TgaHeader(2, 2, 2, 24, 0, 2), false},          {TgaHeader(3, 2, 2, 8, 0).left(17), false},
        {QByteArray(), false},                        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), false},
    };
    for (const Case& c : cases) {
        FileFormatTGA format;
        // Zeros behind the header give the check something to read, so the verdict comes from the
        // header fields. The headers that are too short are used bare, because the zeros would
        // complete them to 18 bytes.
        QByteArray file = c.header + QByteArray(64, '\0');
        if (c.header.size() < 18)
            file = c.header;
        QBuffer device(&file);
        EXPECT_EQ(format.CheckFile(&device), c.accepted) << c.header.toHex().toStdString();
        EXPECT_EQ(format.ErrorText(), c.accepted ? QString() : QString("Bad File Format"));
        if (c.accepted) {
            // The check reads from the device, and it must leave an accepted one at the start so
            // that the load after it finds the header.
            EXPECT_EQ(device.pos(), 0);
        }
    }
    // A null device: false without a message.
    FileFormatTGA format;
    EXPECT_FALSE(format.CheckFile(nullptr));
    EXPECT_TRUE(format.ErrorText().isEmpty());
}

TEST(TgaInfo, ImageInfoThumbnailSizesAndNoMetaData)
{
    struct Case {
        QByteArray header;
        int channels, model;
    };
    // The channel count is the pixel depth in bytes: 16-bit colour reports 2 and not 3. A
    // colour-mapped file reports 1, for its index, although its colour model is RGB.
    const Case cases[] = {
        {TgaHeader(2, 7, 3, 16, 0), 2, ColorSpace_RGB},
        {TgaHeader(3, 7, 3, 8, 0), 1, ColorSpace_Gray},
        {TgaHeader(10, 7, 3, 32, 0), 4, ColorSpace_RGB},
        {TgaHeader(9, 7, 3, 8, 0, 1, 0, 1, 24), 1, ColorSpace_RGB},
    };
    for (const Case& c : cases) {
        FileFormatTGA format;
        // Eight bytes are far too few for 7 x 3 pixels. The information must come from the header
        // alone and may not depend on the image data.
        QByteArray file = c.header + QByteArray(8, '\0');
        QBuffer device(&file);
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&device, info));
        EXPECT_EQ(info.width, 7);
        EXPECT_EQ(info.height, 3);
        EXPECT_EQ(info.bitsPerSample, 8);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.colorModel, c.model);
        // The image itself is the only size offered, as no smaller picture is reported.
        EXPECT_EQ(format.GetThumbnailSizes(&device), std::vector<ISize>{ISize(7, 3)});
        MetaData::ptr_t metaData(new MetaData);
        // False is the expected answer here: the format finds no metadata to load in such a file.
        EXPECT_FALSE(format.LoadMetaInfo(&device, metaData));
    }
}

// ---- our saves ----

TEST(TgaSave, HeaderBytesAndRowsReadBackInOtherReaders)
{
    // A combination of save options with the header fields that must follow from it. In the
    // descriptor, the low bits give 8 for an alpha channel that is kept, and 0x20 is added for
    // flipped files.
    struct Case {
        const char* name;
        std::uint32_t mask;
        bool useAlpha, compress, flipped, packed;
        int type, depth, descriptor;
    };
    const Case cases[] = {
        {"RGB", RGB, true, false, false, false, 2, 24, 0},
        {"RGB run-length", RGB, true, true, false, false, 10, 24, 0},
        {"RGB packed", RGB, true, false, false, true, 2, 16, 0},
        {"RGB packed run-length flipped", RGB, true, true, true, true, 10, 16, 0x20},
        {"RGBA", RGBA, true, false, false, false, 2, 32, 8},
        {"RGBA flipped run-length", RGBA, true, true, true, false, 10, 32, 0x28},
        {"RGBA without alpha kept", RGBA, false, false, false, false, 2, 24, 0},
        {"grey", channelBit(ChannelId_Gray), true, false, false, false, 3, 8, 0},
        {"grey run-length flipped", channelBit(ChannelId_Gray), true, true, true, false, 11, 8, 0x20},
        {"grey with alpha", GrayAlpha, true, false, false, false, 3, 16, 8},
        {"grey with alpha run-length", GrayAlpha, true, true, false, false, 11, 16, 8},
        {"grey, alpha not kept", GrayAlpha, false, false, false, false, 3, 8, 0},
    };
    Tools t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same noise goes into the file and into the expected pixels. Its width of 23 is odd,
        // so rows do not happen to end on a multiple of four bytes.
        const Plane plane = NoisePlane(c.mask, 23, 6, 9);
        FileFormatTGA format;
        // Tells Save that the document has alpha. Whether it is kept is a separate matter, decided
        // by the option set in the callback.
        const std::uint32_t present = c.mask & channelBit(ChannelId_Alpha) ? std::uint32_t(FormatCapability_Alpha) : 0u;
        const QByteArray file = Save(format, plane, present, [&](FileSaveOptionsBase& o) {
            // The cast to a reference throws if the format hands over options of another type, so
            // the settings below cannot be lost unnoticed.
            auto& tga = dynamic_cast<FileSaveOptionsTGA&>(o);
            tga.SetUsedAlpha(c.useAlpha);
            tga.compress = c.compress;
            tga.flipped = c.flipped;
            tga.packed = c.packed;
        });
        ASSERT_FALSE(file.isEmpty()) << format.ErrorText().toStdString();
        EXPECT_EQ(file.left(3), Raw({0, 0, std::uint8_t(c.type)}));
        // Bytes 10 and 11 hold the vertical origin. A flipped file starts at the top, so its
        // origin is the height, 6, to match the 0x20 in the descriptor.
        EXPECT_EQ(Le16(file, 10), c.flipped ? 6 : 0);
        EXPECT_EQ(Le16(file, 12), 23);
        EXPECT_EQ(Le16(file, 14), 6);
        EXPECT_EQ(int(std::uint8_t(file[16])), c.depth);
        EXPECT_EQ(int(std::uint8_t(file[17])), c.descriptor);
        EXPECT_EQ(file.right(26), TgaFooter);
        if (!c.compress) {
            // Raw files have no padding between rows, so the size is exact: 24-bit RGB takes 18 +
            // 23 * 6 * 3 + 26 = 458 bytes. Run-length sizes depend on the noise and are not
            // checked.
            EXPECT_EQ(file.size(), 18 + 23 * 6 * ((c.depth + 7) / 8) + 26);
        }
        Bytes expected = Rgba(plane);
        const bool alphaKept = c.useAlpha && (c.mask & channelBit(ChannelId_Alpha));
        for (std::size_t i = 0; i < expected.size(); i += 4) {
            // A packed sample loses its low three bits and is widened again on loading. For a
            // 5-bit c, c * 33 / 4 equals c * 8 plus a quarter of c: 128 becomes 16 and comes back
            // as 132, and 255 becomes 31 and comes back as 255.
            if (c.packed)
                for (int k = 0; k < 3; ++k)
                    expected[i + std::size_t(k)] = std::uint8_t((expected[i + std::size_t(k)] >> 3) * 33 / 4);
            if (!alphaKept)
                expected[i + 3] = 255;
        }
        const Loaded back = LoadTga(file);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.Pixels(), expected);
        // Packed files are left out because stb_image widens 5-bit samples with a rounding of its
        // own, so its values can differ from ours by one.
        if (!c.packed) {
            EXPECT_EQ(StbRgba(file), expected) << "stb_image";
        }
        t.Write("ours.tga", file);
        // ImageMagick and netpbm widen 5-bit samples by their own rule and
        // take 16-bit grey for 5-5-5 colour; this ImageMagick turns
        // bottom-up files upside down.
        const bool othersRead = !c.packed && c.depth != 16;
        if (Tools::Have("convert") && othersRead) {
            const Bytes magick = t.MagickRgba("ours.tga");
            // Either orientation passes, since versions of ImageMagick differ in how they treat
            // bottom-up files. The pixels themselves must match exactly.
            EXPECT_TRUE(magick == expected || magick == UpsideDown(expected, 23)) << "ImageMagick";
        }
        if (Tools::Have("tgatoppm") && othersRead) {
            ASSERT_TRUE(t.Run("tgatoppm", {t.Path("ours.tga")}, t.Path("ours.ppm")));
            // A PPM file has no alpha, so only the colours of both sides are compared.
            EXPECT_EQ(ColorOnly(Tools::PnmRgba(t.Read("ours.ppm"))), ColorOnly(expected)) << "tgatoppm";
        }
    }
}

TEST(TgaSave, PacketsPackedWordsAndRefusals)
{
    // 300 equal grey pixels, then the row 1 2 3 3 3 4.
    FileFormatTGA format;
    // Saves one row of grey with compression and returns only the packets, without the 18 bytes of
    // header and the 26 of footer.
    auto saveRow = [&](std::vector<int> values) {
        const Plane plane = MakePlane(channelBit(ChannelId_Gray), int(values.size()), 1,
                                      [&](int x, int, int) { return values[std::size_t(x)]; });
        const QByteArray file = Save(format, plane, 0, [](FileSaveOptionsBase& o) {
            dynamic_cast<FileSaveOptionsTGA&>(o).compress = true;
        });
        return file.mid(18, file.size() - 18 - 26);
    };
    // A packet holds at most 128 pixels, so 300 are split into 128 + 128 + 44. The header bytes
    // are 0xFF twice and 0x80 + 43 = 0xAB, which happens to equal the pixel value.
    EXPECT_EQ(saveRow(std::vector<int>(300, 0xAB)), Raw({0xFF, 0xAB, 0xFF, 0xAB, 0xAB, 0xAB}));
    // The raw packet must stop before the three equal pixels: 0x01 announces the two raw pixels 1
    // and 2, 0x82 a run of three, and 0x00 the single 4 left over.
    EXPECT_EQ(saveRow({1, 2, 3, 3, 3, 4}), Raw({0x01, 1, 2, 0x82, 3, 0x00, 4}));
    // The packed word of (255, 128, 7).
    const Plane one = MakePlane(RGB, 1, 1, [](int, int, int c) { return c == 0 ? 255 : c == 1 ? 128 : 7; });
    const QByteArray packed = Save(format, one, 0, [](FileSaveOptionsBase& o) {
        dynamic_cast<FileSaveOptionsTGA&>(o).packed = true;
    });
    // The samples shrink to 31, 16 and 0. Red moves up by 10 bits and green by 5, which gives
    // 0x7C00 + 0x0200 = 0x7E00, stored with the low byte first. The top bit stays clear.
    EXPECT_EQ(packed.mid(18, 2), Raw({0x00, 0x7E}));
    // An empty plane; sides the header cannot hold; the largest side offered.
    EXPECT_TRUE(Save(format, Plane(), 0).isEmpty());
    EXPECT_EQ(format.ErrorText(), "Image width is zero!");
    // The header keeps each side in 16 bits, so 65536 is the first value that does not fit. It
    // would be written as 0 if the save went on.
    EXPECT_TRUE(Save(format, Plane(RGB, DataStorage::ChannelType_UInt8, ISize(65536, 1)), 0).isEmpty());
    EXPECT_EQ(format.ErrorText(), "Image is too large!");
    FileFormatManager manager(false, false, false, true, false);
    // The limit for offering the format, 64535, lies below what the header could hold. At the
    // limit the search finds the same format as without a size, and one pixel more finds none.
    EXPECT_EQ(manager.FindFormat("tga", 1, 64535, true), manager.FindFormat("tga", 0, 0, true));
    EXPECT_EQ(manager.FindFormat("tga", 1, 64536, true), nullptr);
}

TEST(TgaSave, ColourMappedBranchWritesTheMapAndTheIndices)
{
    // A plane with a palette and its indices in the Gray channel.
    Plane plane = MakePlane(channelBit(ChannelId_Gray), 4, 2, [](int x, int y, int) { return (x + y) % 3; });
    // The palette is made apart from the plane and then attached to it. Its entries are ARGB,
    // unlike the RGBA order of the colour map in the test of the image types above.
    DataStorage::DataPalette::ptr_t palette(new DataStorage::DataPalette);
    palette->count = 3;
    palette->entries[0] = 0xFFFF0000;
    palette->entries[1] = 0xFF00FF00;
    palette->entries[2] = 0xFF102030;
    plane.setPalette(palette);
    for (bool compress : {false, true}) {
        FileFormatTGA format;
        const QByteArray file = Save(format, plane, 0, [&](FileSaveOptionsBase& o) {
            dynamic_cast<FileSaveOptionsTGA&>(o).compress = compress;
        });
        ASSERT_FALSE(file.isEmpty());
        // The bytes are: no ID, a colour map present, the image type, first entry 0, three entries
        // and 24 bits for each. Entries of 24 bits leave no room for alpha.
        EXPECT_EQ(file.left(8), Raw({0, 1, std::uint8_t(compress ? 9 : 1), 0, 0, 3, 0, 24}));
        EXPECT_EQ(int(file[16]), 8);
        // The map begins directly behind the header, with each entry as blue, green, red: 0x102030
        // is stored as 0x30, 0x20, 0x10.
        EXPECT_EQ(file.mid(18, 9), Raw({0, 0, 0xFF, 0, 0xFF, 0, 0x30, 0x20, 0x10}));
        Bytes expected;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const std::uint32_t c = palette->entries[(x + y) % 3];
                // Loading resolves the indices, so the result is compared as colours. The alpha is
                // 255 because the 24-bit map carries none.
                expected.insert(expected.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 255});
            }
        const Loaded back = LoadTga(file);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.Pixels(), expected);
        EXPECT_EQ(StbRgba(file), expected);
    }
}

} // namespace
