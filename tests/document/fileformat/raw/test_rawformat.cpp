// The RAW format's entry points on the synthetic DNGs: identity, the file
// check's failure table, LibRaw's image info against raw-identify, the
// embedded previews against djpeg and the written bitmap, the fit to the
// asked side, and the flips against the EXIF orientation definitions and
// the project's own ApplyExifOrientation.

#include "RawTestSupport.h"

#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"
#include "document/fileformat/raw/LibRawCompat.h"
#include "document/fileformat/raw/RawThumbnail.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PlaneImage.h"

#include "fileformat/ImageToolSupport.h"
#include "kernel/Logger.h"
#include "support/MessageCapture.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace RawTest;
using namespace ImageTools;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment("RawFormatTest"));

// Selects by category and sets no severity, so the info line looked for in the thumbnail test is
// within what can be captured.
TestSupport::CaptureFilter FfCriticals()
{
    TestSupport::CaptureFilter filter;
    filter.category = "lib.ff";
    return filter;
}

// A device that reads like a pipe.
class SequentialBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // Only this answer differs from a plain QBuffer; the contents stay readable. A refusal of such
    // a device therefore comes from the question itself and not from a failed read.
    bool isSequential() const override { return true; }
};

TEST(RawFormat, Identity)
{
    FileFormatLibRaw format;
    EXPECT_STREQ(format.GetExtension(), "raw");
    EXPECT_EQ(format.GetCapabilities(), 17u);
    EXPECT_EQ(int(format.GetFormatId()), 12);
    EXPECT_FALSE(format.ReservedQuery());
    const QString filter = QString::fromLatin1(format.GetFilter());
    EXPECT_TRUE(filter.startsWith("RAW Images(*.3fr "));
    // Each extension appears as one "*." pattern, so an extension added to or dropped from the
    // filter has to change this count.
    EXPECT_EQ(filter.count("*."), 29);
    // The format only reads: both option factories return null, and Save fails when given neither
    // options nor a device.
    EXPECT_FALSE(format.CreateSaveOptions(2, -1, ISize(1, 1), 0, 0, QString()));
    EXPECT_FALSE(format.CreateSaveOptionsWithPage(2, -1, ISize(1, 1), 0, 0, QString()));
    SaveOptionsRef none;
    EXPECT_FALSE(format.Save(none, nullptr));
}

TEST(RawFormat, CheckFileFailureTable)
{
    FileFormatLibRaw format;
    // A known text is put in first, so that it can be seen whether the call touches it.
    format.SetErrorText("before");
    EXPECT_FALSE(format.CheckFile(nullptr));
    EXPECT_EQ(format.ErrorText(), "before") << "a null device leaves the text";

    QByteArray png;
    {
        // The writing buffer lives in a block of its own, so it is closed before a second QBuffer
        // opens the same array for reading.
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        Photo().save(&out, "PNG");
    }
    QBuffer pngDevice(&png);
    pngDevice.open(QIODevice::ReadOnly);
    EXPECT_FALSE(format.CheckFile(&pngDevice));
    EXPECT_EQ(format.ErrorText(), "Bad File Format");
    EXPECT_TRUE(pngDevice.isOpen());

    QByteArray empty;
    QBuffer emptyDevice(&empty);
    // The text is cleared because the PNG case left the same words behind; without this the next
    // check would pass even if the call set nothing. The device is passed unopened and has no
    // bytes at all.
    format.SetErrorText(QString());
    EXPECT_FALSE(format.CheckFile(&emptyDevice));
    EXPECT_EQ(format.ErrorText(), "Bad File Format");

    QByteArray dng = FixtureFiles().at("rggb_12");
    // The bytes are those of a valid DNG, so being sequential is the one reason left to refuse it.
    SequentialBuffer pipe(&dng);
    pipe.open(QIODevice::ReadOnly);
    EXPECT_FALSE(format.CheckFile(&pipe));
    EXPECT_EQ(format.ErrorText(), "File is sequential!");

    QTemporaryDir dir;
    QFile missing(dir.filePath("missing.dng"));
    EXPECT_FALSE(format.CheckFile(&missing));
    EXPECT_EQ(format.ErrorText(), "Can not open file");

    // A closed file is opened read-only, recognised by its contents alone,
    // and left at 0.
    WriteFile(dir.filePath("camera.png"), dng);
    QFile closed(dir.filePath("camera.png"));
    EXPECT_TRUE(format.CheckFile(&closed));
    // On success the device is handed back open and at its start, so the caller can go on reading
    // without opening or seeking.
    EXPECT_TRUE(closed.isOpen());
    EXPECT_EQ(closed.openMode(), QIODevice::ReadOnly);
    EXPECT_EQ(closed.pos(), 0);
}

// One TIFF directory entry (tag, type, count, value) in either byte order.
QByteArray Entry(bool big, std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value)
{
    QByteArray e;
    // Appends the low bytes of v, the highest first for big-endian. The tag 33422 is 0x828E,
    // written as 82 8E or as 8E 82.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            e.append(char(big ? v >> (8 * (bytes - 1 - i)) : v >> (8 * i)));
    };
    put(tag, 2);
    put(type, 2);
    put(count, 4);
    put(value, 4);
    return e;
}

// The scan looks for the tags' high bytes 16 bytes at a time: the same
// answers as a test at every byte position, for entries at every offset
// against the blocks (the file's first and last bytes included), in both
// byte orders, on filler of the high bytes themselves and of others.
TEST(RawFormat, TheColourPatternScanFindsEntriesAtEveryOffset)
{
    // The slow reference answer: it tries each byte position in both byte orders, with no
    // assumption about alignment or about the byte order in the file header.
    const auto everyPosition = [](const QByteArray& data) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
        const auto r16 = [&](std::int64_t i, bool big) {
            return std::uint16_t(big ? b[i] << 8 | b[i + 1] : b[i + 1] << 8 | b[i]);
        };
        const auto r32 = [&](std::int64_t i, bool big) {
            return big ? std::uint32_t(r16(i, true)) << 16 | r16(i + 2, true)
                       : std::uint32_t(r16(i + 2, false)) << 16 | r16(i, false);
        };
        // A whole entry of 12 bytes has to fit. An entry that lacks its last byte does not count,
        // which the shortened file below makes use of.
        for (std::int64_t i = 0; i + 12 <= data.size(); ++i)
            for (bool big : {false, true}) {
                const std::uint16_t tag = r16(i, big);
                // Tag and count decide, and the type is not looked at. The count sits 4 bytes into
                // the entry.
                if ((tag != 33422 && tag != 64777) || r32(i + 4, big) != 36)
                    continue;
                // The one exception: a CFA pattern is fine when the 12 bytes right before it are a
                // repeat size entry (33421) with two shorts of 6 in the same byte order. The test
                // for i >= 12 comes first and keeps the reads inside the data.
                if (tag == 33422 && i >= 12 && r16(i - 12, big) == 33421 && r16(i - 10, big) == 3
                    && r32(i - 8, big) == 2 && r16(i - 4, big) == 6 && r16(i - 2, big) == 6)
                    continue;
                return true;
            }
        return false;
    };
    // Counts the positive answers. If both sides always said no, each comparison would hold and
    // prove nothing, so the end of the test asks for at least one.
    int refused = 0;
    // 0x82 and 0xFD are the high bytes of the two tags, so such filler offers a candidate at every
    // position; 0x11 offers none. Tag 33421 shares the high byte 0x82 but must not match by
    // itself. Offsets 0 to 40 cross the block borders at 16 and 32, and 17 bytes after the entry
    // are more than one block.
    for (const char filler : {'\x11', '\x82', '\xFD'})
        for (bool big : {false, true})
            for (std::uint16_t tag : {std::uint16_t(33422), std::uint16_t(64777), std::uint16_t(33421)})
                for (int offset = 0; offset <= 40; ++offset)
                    for (int after = 0; after <= 17; after += 17) {
                        const QByteArray file = QByteArray(offset, filler) + Entry(big, tag, 1, 36, 1234)
                                                + QByteArray(after, filler);
                        const bool want = everyPosition(file);
                        refused += want;
                        ASSERT_EQ(LibRawCompat::HasUnterminatedCfaPattern(file), want)
                            << offset << " " << after << " " << big << " " << tag << " " << int(filler);
                        // Without the last byte, an entry at the very end is incomplete and no
                        // longer counts, while one followed by filler still does.
                        const QByteArray cut = file.left(file.size() - 1);
                        ASSERT_EQ(LibRawCompat::HasUnterminatedCfaPattern(cut), everyPosition(cut));
                    }
    EXPECT_GT(refused, 0);
}

TEST(RawFormat, ColourPatternsLibRawCannotReadAreRefusedBeforeItReadsThem)
{
    // 36 pattern values with no 6 x 6 repeat size just before them send
    // LibRaw 0.20 writing past its pattern table until it crashes; the
    // reader refuses such files as unsupported instead. Byte positions
    // anywhere in the file count, in either byte order; the 6 x 6 size
    // (two shorts inline) lets a CFA pattern through, never a Kodak one.
    struct Case {
        const char* what;
        bool big;
        QByteArray before;
        std::uint16_t tag;
        std::uint32_t count;
        bool refused;
    };
    // Two shorts of 6 inline read the same in both byte orders.
    const auto sixBySix = [](bool big) { return Entry(big, 33421, 3, 2, 0x00060006u); };
    // The cases change one property at a time: byte order, the entry before, the tag and the
    // count. A 2 x 2 repeat size does not excuse 36 values, and a count of 35 is not matched.
    const Case cases[] = {
        {"CFA pattern of 36, nothing before", false, QByteArray(), 33422, 36, true},
        {"the same, big-endian", true, QByteArray(), 33422, 36, true},
        {"after a 2 x 2 repeat size", false, Entry(false, 33421, 3, 2, 0x00020002u), 33422, 36, true},
        {"after the 6 x 6 repeat size", false, sixBySix(false), 33422, 36, false},
        {"after the 6 x 6 repeat size, big-endian", true, sixBySix(true), 33422, 36, false},
        {"Kodak pattern after the 6 x 6 size", false, sixBySix(false), 64777, 36, true},
        {"CFA pattern of 35", false, QByteArray(), 33422, 35, false},
        {"CFA pattern of 4", true, QByteArray(), 33422, 4, false},
    };
    for (const Case& c : cases) {
        // The explicit length is needed because the header contains zero bytes. Header and filler
        // are 15 bytes together, so the first entry starts at an odd position. The header says
        // little-endian in every case, which shows that the scan does not rely on it for the
        // big-endian entries.
        QByteArray file = QByteArray("II*\0\x08\0\0\0", 8) + QByteArray(7, '\x11') + c.before +
                          Entry(c.big, c.tag, 1, c.count, 1234) + QByteArray(5, '\0');
        EXPECT_EQ(LibRawCompat::HasUnterminatedCfaPattern(file), c.refused) << c.what;
    }
    EXPECT_FALSE(LibRawCompat::HasUnterminatedCfaPattern(QByteArray()));

    // Whole files: the X-Trans fixture loads; the same 36 values declared
    // as 2 rows of 18 are refused without LibRaw reading them.
    FileFormatLibRaw format;
    QByteArray xtrans = FixtureFiles().at("xtrans");
    EXPECT_FALSE(LibRawCompat::HasUnterminatedCfaPattern(xtrans));
    QBuffer good(&xtrans);
    EXPECT_TRUE(format.CheckFile(&good));
    DngLayout wide;
    // MakeFixtures returns a list of its own, so the layout can be moved out and changed without
    // touching the shared fixtures.
    for (Fixture& f : MakeFixtures())
        if (f.name == "xtrans")
            wide = std::move(f.desc);
    // Stops here if no fixture of that name was found, since the changes below only make sense for
    // its 36 pattern values.
    ASSERT_EQ(wide.cfa.size(), 36u);
    // 2 x 18 is again 36 values, so the pattern itself stays as it was; what changes is the repeat
    // size in front of it, which is no longer 6 x 6.
    wide.cfaRows = 2;
    wide.cfaCols = 18;
    QByteArray bad = WriteDng(wide);
    EXPECT_TRUE(LibRawCompat::HasUnterminatedCfaPattern(bad));
    QBuffer badDevice(&bad);
    EXPECT_FALSE(format.CheckFile(&badDevice));
    EXPECT_EQ(format.ErrorText(), "Bad File Format");
}

// Takes the width (which = 1) or the height (which = 2) from a line such as "Output size: 64 x
// 48", and gives -1 when there is no such line. The label goes into the expression unescaped, so
// it must not contain characters with a special meaning there.
int SizeField(const QByteArray& report, const char* label, int which)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s*(\\d+) x (\\d+)").arg(QString::fromLatin1(label)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(report));
    return m.hasMatch() ? m.captured(which).toInt() : -1;
}

TEST(RawFormat, ImageInfoIsLibRawsOutputSize)
{
    FileFormatLibRaw format;
    // (LibRaw's X-Trans development refuses images under 512 x 512, so the
    // small X-Trans fixture has no image info.)
    for (const char* name : {"rggb_12", "rggb_area", "gmcy", "orientation_6", "linear_rgb", "linear_grey"}) {
        SCOPED_TRACE(name);
        QByteArray bytes = FixtureFiles().at(name);
        QTemporaryDir dir;
        WriteFile(dir.filePath("f.dng"), bytes);
        const QByteArray identify = RunTool("raw-identify", {"-v", dir.filePath("f.dng")});
        QBuffer device(&bytes);
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&device, info));
        // The expected size is read from the tool's report rather than from the layout, so the
        // test need not repeat LibRaw's rules for active areas and turned images.
        EXPECT_EQ(info.width, SizeField(identify, "Output size", 1));
        EXPECT_EQ(info.height, SizeField(identify, "Output size", 2));
        EXPECT_EQ(info.bitsPerSample, 8);
        EXPECT_EQ(info.channels, 0);
        // LibRaw develops a one-colour sensor into one output colour.
        EXPECT_EQ(info.colorModel, std::string(name) == "linear_grey" ? 1 : 2);
    }
}

// A DNG whose JPEG preview is big: 1616 x 1080 (made here, not stored).
QByteArray BigPreviewDng()
{
    // The raw image is only 64 x 48, so a reported size of 1616 x 1080 can come from nothing but
    // the preview.
    DngLayout desc = MosaicLayout(Photo(), 64, 48, 12, 2, 2, kRggb);
    desc.jpegPreview = JpegOf(Photo().scaled(1616, 1080));
    return WriteDng(desc);
}

TEST(RawThumbnails, SizesAndFitToTheAskedSide)
{
    FileFormatLibRaw format;
    QByteArray big = BigPreviewDng();
    QBuffer device(&big);
    const std::vector<ISize> sizes = format.GetThumbnailSizes(&device);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], ISize(1616, 1080));
    QImage image;
    ASSERT_TRUE(format.LoadThumbnail(&device, image, 256, nullptr));
    // The longer side becomes 256 and the other follows in proportion: 1080 x 256 / 1616 is about
    // 171.1, hence 171.
    EXPECT_EQ(image.size(), QSize(256, 171));

    QByteArray none = FixtureFiles().at("rggb_12");
    QBuffer plain(&none);
    EXPECT_TRUE(format.GetThumbnailSizes(&plain).empty());
    const TestSupport::MessageCapture capture(FfCriticals());
    // The program's rules keep only criticals: the info line is let through
    // while it is looked for.
    Ilvex::Logger::parseRules("lib.ff=info");
    // Setting rules, even empty ones, makes Qt pass the existing categories through its filter
    // again. Without that the category would keep the state it had before the rules changed.
    QLoggingCategory::setFilterRules(QString());
    // Starts with a real image, so the later null check shows that the call cleared it. The call
    // still returns true: a missing thumbnail is an empty result and not an error.
    image = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_TRUE(format.LoadThumbnail(&plain, image, 256, nullptr));
    // The strict rules are put back before the checks, so the tests that follow run with the usual
    // logging.
    Ilvex::Logger::parseRules("lib.ff=critical");
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(TestSupport::MessageCapture::contains("Open thumbnail: No thumbnail in file"))
        << TestSupport::MessageCapture::texts().join('|').toStdString();
    // A file without a thumbnail is no fault: an info line, not a warning.
    for (const TestSupport::LoggedMessage& m : TestSupport::MessageCapture::lines())
        EXPECT_EQ(m.type, QtInfoMsg) << m.text.toStdString();
}

TEST(RawThumbnails, JpegPreviewEqualsDjpeg)
{
    const DngLayout& desc = FixtureLayout("jpeg_preview");
    QTemporaryDir dir;
    WriteFile(dir.filePath("p.jpg"), desc.jpegPreview);
    int w = 0, h = 0, c = 0;
    const QByteArray ppm = PnmPixels(RunTool("djpeg", {"-pnm", dir.filePath("p.jpg")}), &w, &h, &c);
    ASSERT_EQ(c, 3);
    FileFormatLibRaw format;
    QByteArray bytes = FixtureFiles().at("jpeg_preview");
    QBuffer device(&bytes);
    QImage image;
    // Asking for the longer side of the preview makes the fit 1:1. Any scaling would mix
    // neighbouring pixels and make the comparison with djpeg meaningless.
    ASSERT_TRUE(format.LoadThumbnail(&device, image, std::max(w, h), nullptr));
    ASSERT_EQ(image.size(), QSize(w, h));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    // Rows are fetched one by one because QImage pads RGB888 rows to a multiple of four bytes,
    // while the PPM data is packed at w * 3. The cast to an unsigned byte matters where char is
    // signed: 200 would otherwise be read as -56.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            worst = std::max(worst, std::abs(int(rgb.constScanLine(y)[x]) - int(std::uint8_t(ppm[(y * w * 3) + x]))));
    // Two JPEG decoders may round differently, so one level of difference is accepted per
    // component.
    EXPECT_LE(worst, 1);
}

TEST(RawThumbnails, BitmapPreviewIsTheWrittenRgb)
{
    const DngLayout& desc = FixtureLayout("bitmap_preview");
    FileFormatLibRaw format;
    QByteArray bytes = FixtureFiles().at("bitmap_preview");
    QBuffer device(&bytes);
    QImage image;
    ASSERT_TRUE(format.LoadThumbnail(&device, image, 1000, nullptr));
    // Fitted into 1000 x 1000: scaled up, without smoothing.
    const QImage written = desc.bitmapPreview.convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    // The fast transformation only repeats stored pixels, so the enlarged image can be compared
    // exactly. Smoothing would create colours that the file does not contain.
    EXPECT_EQ(image, written.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::FastTransformation));
    ASSERT_TRUE(format.LoadThumbnail(&device, image, 40, nullptr));
    EXPECT_EQ(image, written);
}

TEST(RawThumbnails, CancelBecomesTheErrorText)
{
    FileFormatLibRaw format;
    QByteArray bytes = FixtureFiles().at("bitmap_preview");
    QBuffer device(&bytes);
    DataStorage::ProgressData progress;
    progress.cancel = true;
    QImage image;
    // The cancel must not leave the entry point as an exception: the caller gets false and the
    // reason as the error text.
    EXPECT_FALSE(format.LoadThumbnail(&device, image, 64, &progress));
    EXPECT_EQ(format.ErrorText(), "Canceled by user");
}

// The display pixel (x, y) of an EXIF orientation, from the stored image.
QRgb DisplayPixel(const QImage& s, int o, int x, int y)
{
    const int w = s.width(), h = s.height();
    switch (o) {
    case 2: return s.pixel(w - 1 - x, y);
    case 3: return s.pixel(w - 1 - x, h - 1 - y);
    case 4: return s.pixel(x, h - 1 - y);
    case 5: return s.pixel(y, x);
    case 6: return s.pixel(y, h - 1 - x);
    case 7: return s.pixel(w - 1 - y, h - 1 - x);
    case 8: return s.pixel(w - 1 - y, x);
    default: return s.pixel(x, y);
    }
}

TEST(RawThumbnails, FlipsFollowTheOrientationMap)
{
    // Indexed by flip, whose bits are 1 for mirrored columns, 2 for mirrored rows and 4 for
    // swapped axes. Flip 3 is both mirrors, a half turn and orientation 3; flip 5 is a swap with
    // mirrored columns, orientation 8.
    const int expected[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    for (int flip = 0; flip < 8; ++flip)
        EXPECT_EQ(OrientationOfFlip(std::uint16_t(flip)), expected[flip]) << flip;
    // A value outside the table counts as orientation 1, no turn.
    EXPECT_EQ(OrientationOfFlip(9), 1);

    QImage stored(3, 2, QImage::Format_RGB32);
    // Red gives the column and green the row, so each of the six pixels has its own colour and a
    // pixel in the wrong place is noticed.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            stored.setPixel(x, y, qRgb(x * 80, y * 200, 7));
    for (int flip = 0; flip < 8; ++flip) {
        SCOPED_TRACE(flip);
        const int o = OrientationOfFlip(std::uint16_t(flip));
        const QImage turned = ApplyFlip(stored, std::uint16_t(flip));
        ASSERT_EQ(turned.size(), o >= 5 ? QSize(2, 3) : QSize(3, 2));
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x)
                EXPECT_EQ(turned.pixel(x, y), DisplayPixel(stored, o, x, y)) << x << "," << y;
        // The plane path turns the same way.
        DataStorage::PixelPlane plane(0x1C, DataStorage::ChannelType_UInt8, ISize(3, 2), nullptr);
        std::vector<std::uint8_t> rgb;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int k : {16, 8, 0})
                    rgb.push_back(std::uint8_t(stored.pixel(x, y) >> k));
        // The 9 is the length of a row in bytes, 3 pixels of 3 bytes. The read further down passes
        // 0 and expects packed rows as well.
        DataStorage::tSetData(plane, IRect(0, 0, 3, 2), rgb.data(), 9,
                              DataStorage::PixelFormat(0x1C, DataStorage::ChannelType_UInt8));
        // Takes the EXIF orientation, whereas ApplyFlip above takes the LibRaw flip. Swapping the
        // two would go unnoticed for flip 3 or 6 but not for flip 5.
        ApplyExifOrientation(plane, std::uint16_t(o));
        ASSERT_EQ(plane.width(), turned.width());
        std::vector<std::uint8_t> back(std::size_t(plane.width()) * plane.height() * 3);
        DataStorage::tGetData(plane, IRect(0, 0, plane.width(), plane.height()), back.data(), 0,
                              DataStorage::PixelFormat(0x1C, DataStorage::ChannelType_UInt8));
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x)
                EXPECT_EQ(qRgb(back[std::size_t(y * turned.width() + x) * 3], back[std::size_t(y * turned.width() + x) * 3 + 1],
                               back[std::size_t(y * turned.width() + x) * 3 + 2]),
                          turned.pixel(x, y));
    }
}

TEST(RawThumbnails, LoadThumbnailKeepsTheStoredTurnTheReaderTurns)
{
    for (int orientation : {3, 5, 6, 8}) {
        SCOPED_TRACE(orientation);
        const std::string name = "orientation_" + std::to_string(orientation);
        const QImage written = FixtureLayout(name).bitmapPreview.convertToFormat(QImage::Format_RGB888);
        FileFormatLibRaw format;
        QByteArray bytes = FixtureFiles().at(name);
        QBuffer device(&bytes);
        QImage stored;
        // 48 is the longer side of the written preview, so nothing is scaled. The image comes back
        // as stored, and the turn is left to the caller.
        ASSERT_TRUE(format.LoadThumbnail(&device, stored, 48, nullptr));
        EXPECT_EQ(stored, written);

        const auto opened = OpenAndUnpack(bytes);
        ASSERT_EQ(opened->result, LIBRAW_SUCCESS);
        const std::uint16_t flip = std::uint16_t(opened->raw->imgdata.sizes.flip);
        EXPECT_EQ(OrientationOfFlip(flip), orientation);
        // The same preview read with the file's flip comes back turned: 48 x 32 becomes 32 x 48
        // for orientations 5 and up, which swap the axes.
        const QImage turned = ReadEmbeddedThumbnail(*opened->raw, 48, flip);
        ASSERT_EQ(turned.size(), orientation >= 5 ? QSize(32, 48) : QSize(48, 32));
        const QImage s = written.convertToFormat(QImage::Format_RGB32);
        const QImage t = turned.convertToFormat(QImage::Format_RGB32);
        // Every fifth pixel in both directions is compared, which is enough to tell the
        // orientations apart.
        for (int y = 0; y < t.height(); y += 5)
            for (int x = 0; x < t.width(); x += 5)
                EXPECT_EQ(t.pixel(x, y), DisplayPixel(s, orientation, x, y));
    }
}

} // namespace
