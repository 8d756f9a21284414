// The PDF writer and format: the files pass qpdf --check, pdfinfo reads
// the information strings, pdftoppm renders every pixel as the source has
// it, pikepdf finds the objects, the UserUnit, the cross-reference entries
// and startxref where they belong; the text layout of a small document; a
// device that stops taking bytes fails the save with "Write error!"; a tall
// image is written without memory growing with its height.

#include "document/fileformat/pdf/FileFormatPDF.h"
#include "document/fileformat/pdf/PdfWriter.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace PdfTest;

namespace {

// Samples are interleaved pixel by pixel in row order, one vector entry per channel whatever the
// type. The vector may hold at most width * height * channels entries, since the loop runs over
// the vector and not over the buffer. Entries left out stay zero.
DataStorage::PixelPlane MakePlane(std::uint32_t mask, DataStorage::ChannelType type, int width, int height,
                                  const std::vector<std::uint16_t>& samples)
{
    DataStorage::PixelPlane plane(mask, type, ISize{width, height});
    const DataStorage::PixelFormat format(mask, type);
    // Zero-filled, and the size_t cast comes first so the whole product is computed in size_t. A 3
    // x 2 RGB plane takes 18 bytes at 8 bits and 36 at 16 bits.
    std::vector<unsigned char> buffer(std::size_t(format.bytesPerPixel()) * width * height);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The index counts samples, not bytes, so 16-bit values go in through a 16-bit pointer in
        // the machine's own byte order. For 8-bit planes only the low byte of the entry is kept.
        if (type == DataStorage::ChannelType_UInt16)
            reinterpret_cast<std::uint16_t*>(buffer.data())[i] = samples[i];
        else
            buffer[i] = static_cast<unsigned char>(samples[i]);
    }
    DataStorage::tSetData(plane, IRect(0, 0, width, height), buffer.data(), 0, format);
    return plane;
}

// Metadata with a horizontal resolution only; tests that need YResolution add it themselves. In
// the cases below unit 2 counts pixels per inch, 3 per centimetre and 1 gives no length. A
// resolution of 0 or less leaves both keys out.
MetaData::ptr_t Info(double resolution, int unit)
{
    MetaData::ptr_t meta(new MetaData);
    auto& section = meta->GetSectionForWrite("/STD");
    if (resolution > 0) {
        section->SetValue("XResolution", resolution);
        section->SetValue("ResolutionUnit", unit);
    }
    return meta;
}

// The save through the format, as the manager runs it.
bool SavePdf(const DataStorage::PixelPlane& plane, const MetaData::ptr_t& meta, QIODevice* device,
             QString* error = nullptr)
{
    FileFormatPDF format;
    // Channel type and size are taken from the plane itself, so the options cannot disagree with
    // the pixels attached to them below.
    SaveOptionsRef options = format.CreateSaveOptions(2, plane.channelType(ChannelId(0)),
                                                      ISize{plane.width(), plane.height()}, 0, 0, QString());
    options->plane = plane;
    options->metaData = meta;
    options->device = device;
    const bool ok = format.Save(options, nullptr);
    // The text is copied out here because the format object that holds it dies with this function.
    if (error)
        *error = format.ErrorText();
    return ok;
}

// The complete file as bytes. The check is an EXPECT because ASSERT macros need a function
// returning void, so after a failed save the caller still gets whatever was written.
QByteArray SavedBytes(const DataStorage::PixelPlane& plane, const MetaData::ptr_t& meta)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SavePdf(plane, meta, &buffer));
    return bytes;
}

// What the Python script reports about a file: the facts as JSON, and the image's sample bytes in
// the order the file stores them.
struct Inspected {
    QJsonObject facts;
    QByteArray samples;
};

// The script leaves its two results in a temporary directory, and both are read in the return
// expression, before the directory is removed. If the JSON is missing or broken, facts is an empty
// object whose lookups give false, 0 or an empty string, so the callers' checks fail instead of
// crashing.
Inspected Inspect(const QString& path)
{
    QTemporaryDir dir;
    const ToolResult r =
        RunPython("pdf_oracle.py", {"inspect", path, dir.filePath("facts.json"), dir.filePath("samples")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return {QJsonDocument::fromJson(ReadFile(dir.filePath("facts.json"))).object(),
            ReadFile(dir.filePath("samples"))};
}

// Both the exit code and the closing sentence of the report must agree. The sentence is matched
// literally, so this check depends on qpdf's wording.
void ExpectQpdfClean(const QString& path)
{
    const ToolResult r = RunTool("qpdf", {"--check", path});
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_TRUE(r.out.contains("No syntax or stream encoding errors found")) << r.out.constData();
}

} // namespace

TEST(PdfWriter, RealsAreFixedAndLocaleFree)
{
    // PDF numbers have no exponent form, so 72 / 1e6 must come out as 0.000072 and not 7.2e-05.
    // Fractions are rounded to about six significant digits: 72 / 299.9994 is 0.24000048 and gives
    // 0.24, while 123456.7 gives 123457. Whole digits survive beyond six, as 1234567 shows.
    const std::pair<double, const char*> cases[] = {
        {72.0 / 300, "0.24"}, {1.0, "1"},          {72.0 / 72, "1"},          {0.5, "0.5"},
        {72.0 / 1e6, "0.000072"}, {123456.7, "123457"}, {-2.5, "-2.5"}, {0.0, "0"},
        {72.0 / 299.9994, "0.24"}, {1234567.0, "1234567"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(PDF::Writer::FormatReal(value), QByteArray(text)) << value;
}

TEST(PdfWriter, StringsEscapeDelimitersAndLineEnds)
{
    // The explicit length counts the 11 raw characters. Line ends need escaping because a PDF
    // reader takes a bare carriage return inside a literal string as a line feed, which would
    // change the text.
    EXPECT_EQ(PDF::Writer::EscapeString(QByteArray("a(b)c\\d\re\nf", 11)), QByteArray("a\\(b\\)c\\\\d\\re\\nf"));
}

// Compares the text byte for byte, so a change in indentation, key order or object numbering fails
// here. Keys are sorted by name. Objects are written in the order 1, 3, 4, 5, 6, 2: the page tree
// keeps its reserved number 2 but comes last.
TEST(PdfWriter, SmallDocumentLayout)
{
    const auto plane = MakePlane(0x1c, DataStorage::ChannelType_UInt8, 3, 2, std::vector<std::uint16_t>(18, 7));
    const QByteArray bytes = SavedBytes(plane, Info(300, 2));
    // An image fills the unit square in PDF, so the matrix stretches it to 3 x 2 units, one unit
    // per pixel. UserUnit 0.24 then makes the page 0.72 x 0.48 points.
    const QByteArray kOperators = "q\n   3 0 0 2 0 0 cm\n   /Img1 Do\nQ";
    // The line after the version is a comment of bytes above 127, the usual PDF mark of a binary
    // file. The expected text stops where the compressed data begins, as those bytes depend on the
    // compressor.
    const QByteArray head = "%PDF-1.7\n%\xC8\xEB\xE2\xE5\xEA\xF1\n"
                            "1 0 obj\n<<\n   /Pages 2 0 R\n   /Type /Catalog\n>>\nendobj\n"
                            "3 0 obj\n<<\n   /Contents 4 0 R\n   /MediaBox [ 0 0 3 2 ]\n   /Parent 2 0 R\n"
                            "   /Resources \n   <<\n      /XObject \n      <<\n         /Img1 5 0 R\n      >>\n"
                            "   >>\n   /Type /Page\n   /UserUnit 0.24\n>>\nendobj\n"
                            "4 0 obj\n<<\n   /Length " + QByteArray::number(kOperators.size()) + "\n>>\nstream\n"
                            + kOperators + "\nendstream\nendobj\n"
                            "5 0 obj\n<<\n   /BitsPerComponent 8\n   /ColorSpace /DeviceRGB\n   /Filter /FlateDecode\n"
                            "   /Height 2\n   /Length 6 0 R\n   /Subtype /Image\n   /Type /XObject\n   /Width 3\n>>\n"
                            "stream\n";
    ASSERT_TRUE(bytes.startsWith(head)) << bytes.left(head.size() + 20).constData();
    // The data runs from the end of the head to this marker. Object 6 holds its length as a
    // separate object, so the number can follow the stream instead of having to be known before
    // it.
    const int tail = bytes.indexOf("\nendstream\nendobj\n6 0 obj\n");
    ASSERT_GT(tail, 0);
    const int length = tail - head.size();
    const QByteArray rest = bytes.mid(tail);
    // Seven entries: the head of the free list, numbered 0 with generation 65535, and objects 1 to
    // 6. The blank before the line feed belongs to the format, which fixes each entry at 20 bytes.
    EXPECT_TRUE(rest.startsWith("\nendstream\nendobj\n6 0 obj\n" + QByteArray::number(length) + "\nendobj\n"
                                "2 0 obj\n<<\n   /Count 1\n   /Kids [ 3 0 R ]\n   /Type /Pages\n>>\nendobj\n"
                                "xref\n0 7\n0000000000 65535 f \n"))
        << rest.constData();
    // Entry offsets and the startxref number shift with the compressed length, so they are not
    // compared here; the next test has them checked by the script.
    EXPECT_TRUE(rest.contains("trailer\n<<\n   /Root 1 0 R\n   /Size 7\n>>\nstartxref\n"));
    EXPECT_TRUE(bytes.endsWith("\n%%EOF\n"));
}

TEST(PdfWriter, FilesPassQpdfAndPikepdfFindTheirParts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("info.pdf");
    MetaData::ptr_t meta = Info(300, 2);
    auto& section = meta->GetSectionForWrite("/STD");
    // An unbalanced parenthesis, a backslash, a carriage return and characters outside ASCII in
    // one string: escaping and text encoding have to work together for it to read back unchanged.
    const QString title = QString::fromUtf8("(\\\xC4\x8D\xE4\xB8\x8D\r");
    section->SetValue("Title", title);
    section->SetValue("Author", QString::fromUtf8("Ann \xC4\x8A\nLee"));
    section->SetValue("Creator", QStringLiteral("imgconv"));
    section->SetValue("Keywords", QStringLiteral("a, b)"));
    section->SetValue("CreationDate", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    // The first samples have different high and low bytes, so a swapped byte order cannot pass the
    // comparison further down.
    const auto plane = MakePlane(0x1c, DataStorage::ChannelType_UInt16, 3, 2,
                                 {0x0102, 0x0304, 0x0506, 0xFFFF, 0, 0x8001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    {
        // The inner scope closes the file, which flushes it to disk before the outside tools open
        // it by path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(SavePdf(plane, meta, &file));
    }
    ExpectQpdfClean(path);
    const Inspected got = Inspect(path);
    const QJsonObject& facts = got.facts;
    EXPECT_TRUE(facts["startxref_at_xref"].toBool());
    EXPECT_TRUE(facts["xref_entries_20"].toBool());
    EXPECT_TRUE(facts["xref_offsets_ok"].toBool());
    // One more than in the plain layout above: the information strings add an object of their own.
    EXPECT_EQ(facts["xref_count"].toInt(), 8);
    const QJsonObject info = facts["info"].toObject();
    EXPECT_EQ(info["Title"].toString(), title);
    EXPECT_EQ(info["Author"].toString(), QString::fromUtf8("Ann \xC4\x8A\nLee"));
    EXPECT_EQ(info["Keywords"].toString(), QStringLiteral("a, b)"));
    EXPECT_EQ(info["CreationDate"].toString(), QStringLiteral("D:20240506070809"));
    // Compared as text, so the way the number is written is checked as well as its value.
    EXPECT_EQ(facts["userunit_text"].toString(), QStringLiteral("0.24"));
    EXPECT_EQ(facts["version"].toString(), QStringLiteral("1.7"));
    const QJsonObject image = facts["image"].toObject();
    EXPECT_EQ(image["BitsPerComponent"].toInt(), 16);
    EXPECT_EQ(image["ColorSpace"].toString(), QStringLiteral("/DeviceRGB"));
    EXPECT_EQ(image["Filter"].toString(), QStringLiteral("/FlateDecode"));
    EXPECT_EQ(image["Width"].toInt(), 3);
    EXPECT_EQ(image["Height"].toInt(), 2);
    EXPECT_TRUE(facts["adler_ok"].toBool());
    // High byte first.
    EXPECT_EQ(got.samples.left(6), QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    // The second pixel. The length is passed because the expected bytes contain zeros, at which a
    // plain C string would end.
    EXPECT_EQ(got.samples.mid(6, 6), QByteArray("\xFF\xFF\x00\x00\x80\x01", 6));
    EXPECT_EQ(facts["contents"].toString(), QStringLiteral("q\n   3 0 0 2 0 0 cm\n   /Img1 Do\nQ"));

    const ToolResult r = RunTool("pdfinfo", {path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString text = QString::fromUtf8(r.out);
    EXPECT_TRUE(text.contains(QStringLiteral("Creator:         imgconv"))) << r.out.constData();
    EXPECT_TRUE(text.contains(QStringLiteral("Keywords:        a, b)"))) << r.out.constData();
    // Author and Title are compared only up to their line ends, since pdfinfo prints a report of
    // one field per line. Their full values were checked through the script above.
    EXPECT_TRUE(text.contains(QString::fromUtf8("Author:          Ann \xC4\x8A"))) << r.out.constData();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Title:           (\\\xC4\x8D\xE4\xB8\x8D"))) << r.out.constData();
}

TEST(PdfWriter, UserUnitFollowsTheResolution)
{
    struct Case {
        double resolution;
        int unit;
        const char* userUnit; // null: no entry
    };
    // The entry is 72 divided by the pixels per inch: 72 / 300 = 0.24 and 72 / 144 = 0.5. 118.11
    // per centimetre is 299.9994 per inch and rounds to 0.24 too. For 0.01 per inch the quotient
    // would be 7200, and no entry is written.
    const Case cases[] = {{300, 2, "0.24"}, {118.11, 3, "0.24"}, {0.01, 2, nullptr}, {144, 2, "0.5"}};
    for (const Case& c : cases) {
        const auto plane = MakePlane(0x2, DataStorage::ChannelType_UInt8, 1, 1, {9});
        const QByteArray bytes = SavedBytes(plane, Info(c.resolution, c.unit));
        // The line feed closes the searched text, so 0.24 cannot match the start of a longer
        // number.
        if (c.userUnit)
            EXPECT_TRUE(bytes.contains("   /UserUnit " + QByteArray(c.userUnit) + "\n")) << c.resolution;
        else
            EXPECT_FALSE(bytes.contains("/UserUnit")) << c.resolution;
    }
    // Without a unit the screen resolution (72 without an application) stays.
    MetaData::ptr_t meta(new MetaData);
    meta->GetSectionForWrite("/STD")->SetValue("XResolution", 300.0);
    EXPECT_EQ(FileFormatPDF::SaveResolution(meta.get()), 72.0);
    EXPECT_NEAR(FileFormatPDF::SaveResolution(Info(118.11, 3).get()), 300.0, 0.01);
}

// The page size in points follows the resolution across and down; a
// resolution without a unit of length gives the pixels' shape at 72 pixels
// per inch across. Ghostscript renders the page at 72 dpi to that size, the
// black image covering it to its corners.
TEST(PdfWriter, PageSizeInPointsFollowsTheResolution)
{
    struct Case {
        const char* name;
        double x, y; // y 0: no YResolution
        int unit;
        double width, height; // points
    };
    // With a unit, points are pixels * 72 / resolution on each axis: at 150 x 300 dpi, 300 * 72 /
    // 150 = 144 and 200 * 72 / 300 = 48. Without one the width stays 300 and the height is 200 * x
    // / y, so 2:1 gives 400 and 1:2 gives 100. A missing YResolution follows XResolution.
    const Case cases[] = {
        {"unitless 1:1", 1, 1, 1, 300, 200},
        {"unitless 2:1", 2, 1, 1, 300, 400},
        {"unitless 1:2", 1, 2, 1, 300, 100},
        {"unitless 300:300", 300, 300, 1, 300, 200},
        {"300 dpi", 300, 300, 2, 72, 48},
        {"118.11 per cm", 118.11, 118.11, 3, 72, 48},
        {"150 x 300 dpi", 150, 300, 2, 144, 48},
        {"144 dpi, no YResolution", 144, 0, 2, 150, 100},
    };
    const auto plane = MakePlane(0x2, DataStorage::ChannelType_UInt8, 300, 200,
                                 std::vector<std::uint16_t>(300 * 200, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetaData::ptr_t meta = Info(c.x, c.unit);
        if (c.y > 0)
            meta->GetSectionForWrite("/STD")->SetValue("YResolution", c.y);
        QTemporaryDir dir;
        const QString path = dir.filePath("page.pdf");
        ASSERT_TRUE(WriteFile(path, SavedBytes(plane, meta)));
        ExpectQpdfClean(path);
        const QJsonArray points = Inspect(path).facts["page_points"].toArray();
        ASSERT_EQ(points.size(), 2);
        EXPECT_NEAR(points[0].toDouble(), c.width, 0.01);
        EXPECT_NEAR(points[1].toDouble(), c.height, 0.01);

        const QString rendered = dir.filePath("page.pgm");
        // At 72 dpi one rendered pixel is one point, so the size of the picture can be compared
        // with the points directly.
        const ToolResult gs = RunTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r72",
                                             "-sOutputFile=" + rendered, path});
        ASSERT_EQ(gs.exitCode, 0) << gs.err.constData();
        const QByteArray pgm = ReadFile(rendered);
        // The header: magic, width, height and maximum, comment lines between.
        QList<QByteArray> fields;
        int at = 0;
        // Stops after four fields so that no sample byte is taken for header text. The position is
        // then on the single whitespace character that follows the maximum.
        while (fields.size() < 4 && at < pgm.size()) {
            if (pgm[at] == '#') {
                while (at < pgm.size() && pgm[at] != '\n')
                    ++at;
            } else if (std::isspace(static_cast<unsigned char>(pgm[at]))) {
                ++at;
            } else {
                const int start = at;
                while (at < pgm.size() && !std::isspace(static_cast<unsigned char>(pgm[at])))
                    ++at;
                fields.push_back(pgm.mid(start, at - start));
            }
        }
        ASSERT_EQ(fields.size(), 4);
        ASSERT_EQ(fields[0], QByteArray("P5"));
        const int width = fields[1].toInt(), height = fields[2].toInt();
        EXPECT_EQ(width, int(std::lround(c.width)));
        EXPECT_EQ(height, int(std::lround(c.height)));
        // Skips exactly that one character. Skipping a run of whitespace would swallow samples
        // whose values happen to be whitespace codes.
        const QByteArray samples = pgm.mid(at + 1);
        ASSERT_EQ(samples.size(), width * height);
        // Paper renders white, so an image that is shifted or too small for its page shows up as a
        // nonzero corner.
        for (const auto& [px, py] : {std::pair{0, 0}, std::pair{width - 1, 0}, std::pair{0, height - 1},
                                     std::pair{width - 1, height - 1}})
            EXPECT_EQ(samples[py * width + px], '\0') << px << "," << py;
    }
}

TEST(PdfWriter, PdftoppmRendersEveryPixel)
{
    struct Case {
        const char* name;
        std::uint32_t mask;
        DataStorage::ChannelType type;
        int width, height;
        std::vector<std::uint16_t> samples;
        QStringList options; // of pdftoppm
        const char* mode;
        std::vector<int> expected; // rendered samples, 8-bit
    };
    // The 16-bit samples are the 8-bit ones times 257 (2570 = 10 * 257, 65535 = 255 * 257), so
    // both RGB cases expect the same rendering. The CMYK case asks for a TIFF that keeps four
    // channels, which lets the ink values be compared without a conversion to RGB.
    const std::vector<Case> cases = {
        {"grey 1x1", 0x2, DataStorage::ChannelType_UInt8, 1, 1, {77}, {"-gray"}, "L", {77}},
        {"rgb 3x2", 0x1c, DataStorage::ChannelType_UInt8, 3, 2,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 1, 2, 3},
         {}, "RGB", {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 1, 2, 3}},
        {"rgb 16-bit 3x2", 0x1c, DataStorage::ChannelType_UInt16, 3, 2,
         {65535, 0, 0, 0, 65535, 0, 0, 0, 65535, 2570, 5140, 7710, 51400, 25700, 12850, 257, 514, 771},
         {}, "RGB", {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 50, 1, 2, 3}},
        {"cmyk 3x2", 0x1e0, DataStorage::ChannelType_UInt8, 3, 2,
         {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 10, 20, 30, 40, 200, 100, 50, 25},
         {"-tiff", "-overprint"}, "CMYK",
         {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 10, 20, 30, 40, 200, 100, 50, 25}},
    };
    constexpr int kScale = 10; // rendered pixels per image pixel; their centres are compared
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("image.pdf");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(SavePdf(MakePlane(c.mask, c.type, c.width, c.height, c.samples), Info(72, 2), &file));
        }
        ExpectQpdfClean(path);
        // Saved at 72 dpi, an image pixel is one point wide, so rendering at 720 dpi gives a block
        // of 10 x 10 pixels for each.
        const ToolResult render = RunTool(
            "pdftoppm", QStringList{"-r", QString::number(72 * kScale), "-singlefile"} + c.options
                            + QStringList{path, dir.filePath("page")});
        ASSERT_EQ(render.exitCode, 0) << render.err.constData();
        // The file extension depends on the output options, so the page is found by pattern, and
        // there must be just one.
        const QStringList rendered = QDir(dir.path()).entryList({"page.*"});
        ASSERT_EQ(rendered.size(), 1);
        const ToolResult pixels = RunPython("pdf_oracle.py", {"pixels", dir.filePath(rendered[0]), dir.filePath("raw")});
        ASSERT_EQ(pixels.exitCode, 0) << pixels.err.constData();
        const QList<QByteArray> header = pixels.out.trimmed().split(' ');
        ASSERT_EQ(header.size(), 3);
        EXPECT_EQ(header[0], QByteArray(c.mode));
        const int width = header[1].toInt();
        ASSERT_EQ(width, c.width * kScale);
        ASSERT_EQ(header[2].toInt(), c.height * kScale);
        const QByteArray raw = ReadFile(dir.filePath("raw"));
        // Derived from the expected list: 18 values over 6 pixels make 3 channels, 24 make 4.
        const int channels = int(c.expected.size()) / (c.width * c.height);
        std::vector<int> centres;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < channels; ++k) {
                    // The middle of the block, away from edges where neighbours could blend. For
                    // RGB with x = 2, y = 1, k = 0 and a rendered width of 30: ((10 + 5) * 30 + 20
                    // + 5) * 3 = 1425.
                    const int at = ((y * kScale + kScale / 2) * width + x * kScale + kScale / 2) * channels + k;
                    // Where char is signed, a sample of 200 would read as -56 without the cast.
                    centres.push_back(static_cast<unsigned char>(raw[at]));
                }
        EXPECT_EQ(centres, c.expected);
    }
}

TEST(PdfWriter, GreyAndCmykNameTheirSpacesAndDropAlpha)
{
    // Two samples per pixel: the grey value, then alpha.
    const auto grey = MakePlane(0x2002, DataStorage::ChannelType_UInt8, 2, 1, {1, 255, 2, 0});
    // A null metadata pointer is a valid input: the file is saved without an information
    // dictionary, leaving the seven cross-reference entries of the plain layout.
    QByteArray bytes = SavedBytes(grey, MetaData::ptr_t());
    EXPECT_TRUE(bytes.contains("/ColorSpace /DeviceGray\n"));
    EXPECT_FALSE(bytes.contains("/SMask"));
    EXPECT_FALSE(bytes.contains("/Info")) << "no /STD keys, no information dictionary";
    EXPECT_TRUE(bytes.contains("xref\n0 7\n"));
    const auto cmyk = MakePlane(0x1e0, DataStorage::ChannelType_UInt8, 1, 1, {1, 2, 3, 4});
    bytes = SavedBytes(cmyk, Info(72, 2));
    EXPECT_TRUE(bytes.contains("/ColorSpace /DeviceCMYK\n"));
}

TEST(PdfWriter, SecondImageOnAPage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        PDF::Writer writer(&buffer);
        writer.BeginPage(ISize{10, 8});
        writer.AddImage(MakePlane(0x2, DataStorage::ChannelType_UInt8, 2, 2, {1, 2, 3, 4}), IPoint{0, 0});
        writer.AddImage(MakePlane(0x2, DataStorage::ChannelType_UInt8, 3, 1, {1, 2, 3}), IPoint{4, 5});
        writer.EndPage();
        writer.Finish();
    }
    EXPECT_TRUE(bytes.contains("/Img1 5 0 R\n         /Img2 7 0 R\n"));
    // Positions count down from the top of the page while PDF counts up from the bottom, so the
    // offset is page height - y - image height: 8 - 0 - 2 = 6 and 8 - 5 - 1 = 2. Each image takes
    // two object numbers, itself and its length, which is why the second one is object 7.
    EXPECT_TRUE(bytes.contains("stream\nq\n   2 0 0 2 0 6 cm\n   /Img1 Do\nQ\nq\n   3 0 0 1 4 2 cm\n   /Img2 Do\nQ\n"));
    EXPECT_TRUE(bytes.contains("\n7 0 obj\n<<\n   /BitsPerComponent 8"));
    EXPECT_TRUE(bytes.contains("\n8 0 obj\n"));
    QTemporaryDir dir;
    WriteFile(dir.filePath("two.pdf"), bytes);
    ExpectQpdfClean(dir.filePath("two.pdf"));
}

namespace {

// Takes the first bytes it is given, then refuses every write.
class RefusingDevice : public QIODevice {
public:
    explicit RefusingDevice(qint64 limit)
        : limit_(limit)
    {
        open(WriteOnly);
    }
    qint64 taken = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        // With a limit of 200 and 150 bytes taken, a write of 100 is answered with 50, and the
        // next one with -1. A caller therefore has to compare the returned count with the size it
        // asked for, not just look for a negative result.
        if (taken + size > limit_) {
            const qint64 part = limit_ - taken; // a short write, then refusals
            taken = limit_;
            return part > 0 ? part : -1;
        }
        taken += size;
        return size;
    }

private:
    qint64 limit_;
};

} // namespace

TEST(PdfWriter, RefusedWritesFailTheSave)
{
    // Noise: a stream of several 1024-byte blocks.
    std::vector<std::uint16_t> samples(3 * 64 * 64);
    // The fixed seed gives the same noise on every run. Noise hardly compresses, so the 12288
    // sample bytes keep the file well above the limits tried below.
    std::mt19937 rng(5);
    for (std::uint16_t& sample : samples)
        sample = std::uint16_t(rng() & 0xFF);
    const auto plane = MakePlane(0x1c, DataStorage::ChannelType_UInt8, 64, 64, samples);
    MetaData::ptr_t meta = Info(300, 2);
    meta->GetSectionForWrite("/STD")->SetValue("Title", QStringLiteral("t"));
    // The limits below are set from this size, which relies on a repeated save of the same input
    // having the same length.
    const qint64 full = SavedBytes(plane, meta).size();
    ASSERT_GT(full, 5000);
    // The device gives out at different stages: before the first byte, right after the 9 bytes of
    // the version line, among the early objects, inside the image data and near the trailer. At
    // full - 1 only the final line feed is lost, and that must fail the save as well.
    for (const qint64 limit : {qint64(0), qint64(9), qint64(200), qint64(600), qint64(3000), full / 2, full - 30,
                               full - 1}) {
        SCOPED_TRACE(limit);
        RefusingDevice device(limit);
        QString error;
        EXPECT_FALSE(SavePdf(plane, meta, &device, &error));
        EXPECT_EQ(error, QStringLiteral("Write error!"));
    }
    // The counterpart: a device with room for exactly the whole file must not cause an error.
    RefusingDevice enough(full);
    EXPECT_TRUE(SavePdf(plane, meta, &enough));
}

TEST(PdfWriter, OffsetsStayWithinTheirLimit)
{
    // The 32-bit limit, scaled down: a file that would pass it fails.
    const auto plane = MakePlane(0x2, DataStorage::ChannelType_UInt8, 2, 2, {1, 2, 3, 4});
    for (const quint64 limit : {quint64(10), quint64(400), quint64(700)}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        try {
            // Built inside the try block because the smallest limit is shorter than the file's two
            // opening lines; the error may come from any of these steps.
            PDF::Writer writer(&buffer, limit);
            writer.BeginPage(ISize{2, 2});
            writer.AddImage(plane, IPoint{0, 0});
            writer.Finish();
            ADD_FAILURE() << "a file past " << limit << " bytes was written";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Write error!"));
        }
        // The limit must be tested before bytes go out, not after: even a failed file may not be
        // longer than it.
        EXPECT_LE(quint64(bytes.size()), limit);
    }
}

namespace {

// The second number in statm is the resident size in pages, converted here for pages of 4 KiB. The
// result is 0 if the file cannot be opened or parsed.
long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

// Discards what it gets and notes the largest resident size meanwhile.
class SamplingSink : public QIODevice {
public:
    SamplingSink() { open(WriteOnly); }
    long peak = 0;
    qint64 total = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        // Sampled during the write, while the writer still holds its buffers; a reading after the
        // save would miss memory already released.
        peak = std::max(peak, ResidentKiB());
        total += size;
        return size;
    }
};

} // namespace

TEST(PdfWriter, TallImageKeepsMemoryFlat)
{
    // 1000 x 20000 RGB 8-bit: 60 MB as one buffer; uniform tiles keep the
    // plane itself small.
    DataStorage::PixelPlane plane(0x1c, DataStorage::ChannelType_UInt8, ISize{1000, 20000});
    // Taken after the plane exists, so its own memory is not counted as growth.
    const long before = ResidentKiB();
    SamplingSink sink;
    ASSERT_TRUE(SavePdf(plane, MetaData::ptr_t(), &sink));
    EXPECT_GT(sink.total, 1000);
    // 20 MiB is about a third of the uncompressed image, so a writer that collects all rows before
    // compressing cannot stay below it.
    EXPECT_LT(sink.peak - before, 20 * 1024) << "resident KiB grew from " << before << " to " << sink.peak;
}

TEST(PdfWriter, FormatFacts)
{
    FileFormatPDF format;
    EXPECT_EQ(format.GetCapabilities(), 2u);
    EXPECT_EQ(format.GetFormatId(), 10);
    EXPECT_EQ(format.GetSaveColorModel(1), 1);
    EXPECT_EQ(format.GetSaveColorModel(3), 3);
    EXPECT_EQ(format.GetSaveColorModel(4), 2);
    EXPECT_EQ(format.GetSaveSampleType(DataStorage::ChannelType_UInt16), DataStorage::ChannelType_UInt16);
    // Sample types and channel sets the format does not keep are replaced rather than refused:
    // float becomes 8-bit, and the set 0xe00 becomes 0x201c, the RGB mask 0x1c with the alpha bit
    // 0x2000.
    EXPECT_EQ(format.GetSaveSampleType(DataStorage::ChannelType_Float), DataStorage::ChannelType_UInt8);
    EXPECT_EQ(format.GetSaveChannels(0x2002), 0x2002u);
    EXPECT_EQ(format.GetSaveChannels(0x1e0), 0x1e0u);
    EXPECT_EQ(format.GetSaveChannels(0xe00), 0x201cu);
    QByteArray pdf("%PDF-1.7\n");
    QBuffer buffer(&pdf);
    EXPECT_TRUE(format.CheckFile(&buffer));
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta;
    EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Unsupported loading"));
    QByteArray other("%PNG-");
    QBuffer otherBuffer(&other);
    EXPECT_FALSE(format.CheckFile(&otherBuffer));
    // The same object reported the loading error before, so a new failure has to replace the
    // earlier text.
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Bad File Format"));
}

TEST(PdfWriter, ManagerRegistersPdfOnlyBehindItsFlag)
{
    FileFormatManager off(true, false, false, true, false);
    EXPECT_EQ(off.FindFormat("pdf", 1, 10, true), nullptr);
    FileFormatManager on(false, false, false, false, false);
    // Only the last flag is set, so the lookup below succeeds through that flag alone.
    on.RegisterFormats(false, false, false, false, false, false, false, true);
    FileFormatBase* format = on.FindFormat("pdf", 1, 10, true);
    // ASSERT rather than EXPECT, because the pointer is dereferenced next.
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetFormatId(), FormatId_PDF);
}
