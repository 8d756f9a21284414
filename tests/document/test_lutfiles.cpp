// LUT files and the LUT library: the line grammar of ".cube" (both
// flavours) and ".3dl", header comments, the LUT editor's block, safe
// writing, name checks and the library's entry states; OpenColorIO reads
// the same files as the independent reference of their meaning.

#include "document/lut/LutFiles.h"
#include "document/lut/LutLibrary.h"

#include "kernel/Locations.h"

#include <OpenColorIO/OpenColorIO.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

using namespace Ilvex;
using namespace Ilvex::Document;

namespace {

// File names are appended to this straight away, as in kFixtures + "resolve17.cube", so the macro
// has to be a string literal that ends with a path separator.
const QString kFixtures = QStringLiteral(ILVEX_LUT_FIXTURES);

// Reads text as a file of the given format.
LutReadResult readText(const QByteArray& text, bool cube, Lut3DParams& record)
{
    // The record gets a new LUT object before reading, so callers can pass a default record, and a
    // LUT it held before is dropped, not filled in place.
    record.lut = std::make_shared<cLUT_1D3_3D>();
    QBuffer buffer;
    buffer.setData(text);
    // setData has to come before open, because an open QBuffer refuses new data. Text mode turns
    // CRLF into LF while reading; the "CRLF line ends" case goes through this path.
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return cube ? ReadCubeFile(buffer, record) : Read3dlFile(buffer, record);
}

// Returns whatever reached the buffer even when the writer refused the record. A caller that cares
// about refusal has to pass ok; the text alone does not tell.
QByteArray writeText(const Lut3DParams& record, bool cube, bool* ok = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    const bool written = cube ? WriteCubeFile(buffer, record) : Write3dlFile(buffer, record);
    if (ok)
        *ok = written;
    return buffer.data();
}

// Each row gets its own line end, so results can be joined to a header or to each other without a
// separator. The number of rows also fixes the line number an error is expected at: a size line
// and rows(7, ...) make 8 lines.
QByteArray rows(int count, const char* row)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(row) + '\n';
    return out;
}

// Eight rows of a size-2 cube, red fastest, each node its own index / 10.
QByteArray cube2Rows()
{
    // Row 0 is "0 0.5 1", row 1 is "0.1 0.5 0.9" and row 7 is "0.7 0.5 0.3". Red rises while blue
    // falls, so swapped channels show up as well as swapped nodes.
    QByteArray out;
    for (int k = 0; k < 8; ++k)
        out += QByteArray::number(k / 10.0) + " 0.5 " + QByteArray::number(1 - k / 10.0) + '\n';
    return out;
}

// In memory blue runs fastest, the reverse of the ".cube" row order. With n = 2 the node red 1,
// green 0, blue 0 is the second row of a file but node (1 * 2 + 0) * 2 + 0 = 4 here, so its values
// start at data[12].
float gridAt(const cLUT_1D3_3D& lut, int r, int g, int b, int k)
{
    const int n = lut.grid.size();
    return lut.grid.data[std::size_t(3 * ((r * n + g) * n + b) + k)];
}

std::vector<std::string> lines(const QByteArray& text)
{
    std::vector<std::string> out;
    for (const QByteArray& l : text.split('\n'))
        out.push_back(l.toStdString());
    // Text that ends in a line end splits into one empty piece too many, and just that one is
    // removed. Blank lines inside stay, because the tests address lines by index and check the
    // blank separators.
    if (!out.empty() && out.back().empty())
        out.pop_back();
    return out;
}

} // namespace

TEST(LutTokens, TokensAndCommentKeys)
{
    // The literal is split before the 9 because a hex escape takes every hex digit that follows;
    // unsplit, the 9 would become part of the escape. The two bytes of the non-ASCII letter are
    // expected to separate tokens just as the comma and the spaces do.
    const QByteArray line = "TITLE \"My LUT\" -1.5e-3,7 x_y \xc3\xbc" "9 \"open";
    LutLineCursor cursor{line.constData(), line.constData() + line.size()};
    std::vector<QByteArray> tokens;
    // An empty token means the end of the line. Quoted text comes back as one token with its
    // quotes, and a quote that is never closed runs to the end of the line.
    for (QByteArray t = NextLutToken(cursor); !t.isEmpty(); t = NextLutToken(cursor))
        tokens.push_back(t);
    const std::vector<QByteArray> want = {"TITLE", "\"My LUT\"", "-1.5e-3", "7", "x_y", "9", "\"open"};
    EXPECT_EQ(tokens, want);

    // The cases fix these rules: case is ignored, the colon may be missing, and the key is a mere
    // prefix, so "Titles" matches "Title" with the value "s". A key with nothing but blanks behind
    // it is no match. Leading marks and blanks, the no-break space too, are skipped, and runs of
    // blanks in the value shrink to one.
    struct Case {
        const char* line;
        const char* key;
        bool matches;
        const char* value;
    } cases[] = {
        {"created BY: Someone", "Created by", true, "Someone"},
        {"Created: 2021", "Created", true, "2021"},
        {"Created: 2021", "Created by", false, ""},
        {"Titles", "Title", true, "s"},
        {"Title", "Title", false, ""},
        {"Copyright:   ", "Copyright", false, ""},
        {"# \xc2\xa0 Title :  a   b  ", "Title", true, "a b"},
        {"", "Title", false, ""},
    };
    for (const Case& c : cases) {
        // The field starts with a known text so that a failed match can be seen to leave it alone.
        // MatchCommentKey may be tried with several keys on one field only if this holds.
        QString field = QStringLiteral("unchanged");
        EXPECT_EQ(MatchCommentKey(QStringView(QString::fromUtf8(c.line)), QStringView(QString::fromLatin1(c.key)), field),
                  c.matches)
            << c.line;
        EXPECT_EQ(field, c.matches ? QString::fromUtf8(c.value) : QStringLiteral("unchanged")) << c.line;
    }
}

TEST(CubeFiles, GrammarCasesAsATable)
{
    // The line field is the expected error line, 0 when reading succeeds and also for the empty
    // file. kind, stages and the sizes are compared for successful cases alone, so failing rows
    // just carry zeros there.
    struct Case {
        const char* what;
        QByteArray text;
        bool ok;
        int line;
        int kind, stages, size1, size3;
    };
    // Nine lines: the size and eight rows. Errors that show only once the data is complete are
    // reported at the last line, so a zero-width range in front of the same rows gives 2 + 8 = 10
    // and a zero-width domain 3 + 8 = 11.
    const QByteArray range3D = "LUT_3D_SIZE 2\n" + cube2Rows();
    const Case cases[] = {
        {"3D of size 2", range3D, true, 0, 3, 2, 0, 2},
        {"1D and 3D", "LUT_1D_SIZE 3\nLUT_3D_SIZE 2\n" + rows(3, "0 0.5 1") + cube2Rows(), true, 0, 3, 3, 3, 2},
        {"a TITLE uses only the 1D table",
         "TITLE \"t\"\nLUT_1D_SIZE 3\nLUT_3D_SIZE 2\n" + rows(3, "0 0.5 1") + cube2Rows(), true, 0, 2, 1, 3, 2},
        {"four numbers and extra rows", "LUT_3D_SIZE 2\n" + rows(8, "0.1 0.2 0.3 0.4") + rows(2, "1 1 1"), true, 0, 3,
         2, 0, 2},
        {"CRLF line ends", QByteArray("LUT_3D_SIZE 2\r\n") + rows(8, "0.1 0.2 0.3\r"), true, 0, 3, 2, 0, 2},
        {"empty file", "", false, 0, 0, 0, 0, 0},
        {"only comments", "# nothing\n", true, 0, 3, 0, 0, 0},
        {"a data row with no size", "0 0 0\n", false, 1, 0, 0, 0, 0},
        {"too few rows", "LUT_3D_SIZE 2\n" + rows(7, "0 0 0"), false, 8, 0, 0, 0, 0},
        {"a text row", "LUT_3D_SIZE 2\n" + rows(3, "0 0 0") + "0 zero 0\n", false, 5, 0, 0, 0, 0},
        {"a short row", "LUT_3D_SIZE 2\n0 0\n", false, 2, 0, 0, 0, 0},
        {"a size keyword after the data", "LUT_3D_SIZE 2\n" + rows(4, "0 0 0") + "LUT_1D_SIZE 2\n", false, 6, 0, 0,
         0, 0},
        {"an L word as the first row", "LUT_3D_SIZE 2\nLIFT 0 0\n", false, 2, 0, 0, 0, 0},
        {"a size without value", "LUT_3D_SIZE\n", false, 1, 0, 0, 0, 0},
        {"a 3D size beyond 256", "LUT_3D_SIZE 100000\n", false, 1, 0, 0, 0, 0},
        {"a 1D size beyond 4096", "LUT_1D_SIZE 4097\n", false, 1, 0, 0, 0, 0},
        {"a negative size", "LUT_3D_SIZE -2\n", false, 1, 0, 0, 0, 0},
        {"a range of no width", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0.5 0.5\n" + cube2Rows(), false, 10, 0, 0, 0, 0},
        {"a domain of no width", "DOMAIN_MIN 0 0 1\nDOMAIN_MAX 1 1 1\nLUT_3D_SIZE 2\n" + cube2Rows(), false, 11, 0, 0,
         0, 0},
        {"a malformed domain", "DOMAIN_MIN 0 0\n", false, 1, 0, 0, 0, 0},
        {"a number beyond double", "LUT_3D_SIZE 2\n1e999 0 0\n", false, 2, 0, 0, 0, 0},
        // A physical line longer than one read is taken as two lines; the
        // second piece is no comment and ends the header without a size.
        {"a 3000-byte line", "#" + QByteArray(2999, 'x') + "\n" + range3D, false, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Lut3DParams record;
        const LutReadResult r = readText(c.text, true, record);
        // Even an empty or malformed text counts as attempted; only ok tells whether the tables
        // can be used.
        EXPECT_TRUE(r.attempted) << c.what;
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what;
        if (!c.ok || !r.ok)
            continue;
        const cLUT_1D3_3D& lut = *record.lut;
        EXPECT_EQ(lut.fileKind, c.kind) << c.what;
        // stageFlags holds 1 for the 1D table and 2 for the 3D table. It is separate from apply1D
        // and apply3D below: with a TITLE both tables are loaded and both apply flags are on, yet
        // the stages are 1.
        EXPECT_EQ(lut.stageFlags, c.stages) << c.what;
        EXPECT_EQ(lut.size1D, c.size1) << c.what;
        EXPECT_EQ(lut.grid.size(), c.size3) << c.what;
        EXPECT_EQ(lut.apply1D, c.size1 > 0) << c.what;
        EXPECT_EQ(lut.apply3D, c.size3 > 0) << c.what;
    }

    // Row order: the second row is the node for red 1, green 0, blue 0.
    Lut3DParams record;
    ASSERT_TRUE(readText(range3D, true, record).ok);
    // The row of a node is red + 2 * green + 4 * blue, and its red value is that row / 10: rows 1,
    // 2 and 4 give 0.1, 0.2 and 0.4. The last check takes the blue value of row 7, which is 1 -
    // 0.7 = 0.3.
    EXPECT_FLOAT_EQ(gridAt(*record.lut, 1, 0, 0, 0), 0.1f);
    EXPECT_FLOAT_EQ(gridAt(*record.lut, 0, 1, 0, 0), 0.2f);
    EXPECT_FLOAT_EQ(gridAt(*record.lut, 0, 0, 1, 0), 0.4f);
    EXPECT_FLOAT_EQ(gridAt(*record.lut, 1, 1, 1, 2), 0.3f);
}

TEST(CubeFiles, RangesDomainsCommentsAndTheirWriting)
{
    {
        Lut3DParams r;
        ASSERT_TRUE(readText("LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 2\n" + cube2Rows(), true, r).ok);
        EXPECT_TRUE(r.lut->domain3D);
        for (int c = 0; c < 3; ++c) {
            // Inputs are mapped to 0..1 by input * scale + offset, with scale = 1 / (max - min)
            // and offset = -min * scale. The range 0 to 2 gives 0.5 and 0, and the writer has to
            // get "0 2" back from those two numbers.
            EXPECT_FLOAT_EQ(r.lut->scale3D[c], 0.5f);
            EXPECT_FLOAT_EQ(r.lut->offset3D[c], 0.0f);
        }
        const auto out = lines(writeText(r, true));
        EXPECT_EQ(out[0], "LUT_3D_SIZE 2");
        EXPECT_EQ(out[1], "LUT_3D_INPUT_RANGE 0 2");
    }
    {
        Lut3DParams r;
        ASSERT_TRUE(readText("LUT_1D_SIZE 2\nLUT_1D_INPUT_RANGE 0 1\n0 0 0\n1 1 1\n", true, r).ok);
        // A range of 0 to 1 changes nothing, so it is not kept as a domain and the written file
        // has no range line. A file can therefore lose this line on a round trip without changing
        // its meaning.
        EXPECT_FALSE(r.lut->domain1D);
        EXPECT_EQ(writeText(r, true).indexOf("RANGE"), -1);
    }
    {
        Lut3DParams r;
        ASSERT_TRUE(readText("DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\nLUT_3D_SIZE 2\n" + cube2Rows(), true, r).ok);
        // The DOMAIN keywords set the file kind even when the domain itself is the default one and
        // is dropped again.
        EXPECT_EQ(r.lut->fileKind, LutFileKind_CubeDomain);
        EXPECT_FALSE(r.lut->domain3D);
        EXPECT_EQ(writeText(r, true).indexOf("DOMAIN"), -1);
    }
    {
        Lut3DParams r;
        ASSERT_TRUE(readText("TITLE \"Warm film\"\nDOMAIN_MIN -0.5 0 0\nDOMAIN_MAX 1 2 1\nLUT_1D_SIZE 2\n0 0 0\n1 1 1\n",
                             true, r)
                        .ok);
        EXPECT_EQ(r.title, QStringLiteral("Warm film"));
        EXPECT_TRUE(r.lut->domain1D);
        // Domains are per channel. Red runs from -0.5 to 1, a width of 1.5, so -0.5 maps to -0.5 /
        // 1.5 + 0.5 / 1.5 = 0 and 1 maps to 1. Green runs from 0 to 2 and gets the scale 0.5.
        EXPECT_FLOAT_EQ(r.lut->scale1D[0], 1.0f / 1.5f);
        EXPECT_FLOAT_EQ(r.lut->offset1D[0], 0.5f / 1.5f);
        EXPECT_FLOAT_EQ(r.lut->scale1D[1], 0.5f);
        const auto out = lines(writeText(r, true));
        // A fatal check, since the lines below index up to out[4] and would run past the end of a
        // shorter result.
        ASSERT_GE(out.size(), 5u);
        EXPECT_EQ(out[0], "TITLE \"Warm film\"");
        EXPECT_EQ(out[1], "");
        EXPECT_EQ(out[2], "LUT_1D_SIZE 2");
        EXPECT_EQ(out[3], "DOMAIN_MIN -0.5 0 0");
        EXPECT_EQ(out[4], "DOMAIN_MAX 1 2 1");
    }
    {
        // Comments: the leading ones describe, later ones are dropped; keys
        // fill the header fields once each.
        Lut3DParams r;
        ASSERT_TRUE(readText("# Title: First\n#Title: Second\n# made for tests\n\n# after a blank\nLUT_3D_SIZE 2\n"
                             "# after the size\n#Created by: Tester\n" +
                                 cube2Rows(),
                             true, r)
                        .ok);
        EXPECT_EQ(r.title, QStringLiteral("First"));
        // The title was already taken by the first line, so the second Title line stays an
        // ordinary comment. Only the '#' is removed: " made for tests" keeps its leading blank.
        // The empty line ends the leading comments, which is why "after a blank" is missing.
        EXPECT_EQ(r.comments, (QStringList{QStringLiteral("Title: Second"), QStringLiteral(" made for tests")}));
        EXPECT_EQ(r.createdBy, QStringLiteral("Tester")) << "header keys are recognised until the data";
    }
}

TEST(CubeFiles, LongCommentsEditorBlockAndRoundTrips)
{
    Lut3DParams r;
    r.lut = std::make_shared<cLUT_1D3_3D>();
    // This flavour is chosen because it can hold both stages; the same record with the domain kind
    // is refused at the end of the test.
    r.lut->fileKind = LutFileKind_CubeRange;
    r.lut->Reset1D(4);
    r.lut->apply1D = true;
    r.lut->curves[1] = {0.0f, 0.2f, 0.7f, 1.0f};
    r.lut->Reset3D(3);
    r.lut->apply3D = true;
    r.lut->grid.data[5] = 0.123456f;
    r.title = QStringLiteral("  Round   trip ");
    r.copyright = QStringLiteral("(c) tests");
    r.createdBy = QStringLiteral("unit");
    // The long comment is cut so that no line exceeds 250 characters with its '#': 600 = 249 + 249
    // + 102. The pieces are not joined again on reading, so two comments come back as four.
    r.comments = QStringList{QString(600, QLatin1Char('d')), QStringLiteral("short one")};
    // The block is cut into pieces of 80 bytes. 161 is one byte more than two full pieces, so the
    // header has to announce three lines, the last holding a single byte.
    r.editorData = QByteArray(120, 'j') + QByteArray("  trailing   ") + QByteArray(28, 'k'); // 161 bytes
    ASSERT_EQ(r.editorData.size(), 161);

    const QByteArray text = writeText(r, true);
    const auto out = lines(text);
    // This flavour stores the title as a comment key with its blanks tidied, while the domain
    // flavour writes a TITLE line in quotes.
    EXPECT_EQ(out[0], "#Title: Round trip");
    EXPECT_EQ(out[1], "#" + std::string(249, 'd'));
    EXPECT_EQ(out[2], "#" + std::string(249, 'd'));
    EXPECT_EQ(out[3], "#" + std::string(102, 'd'));
    EXPECT_EQ(out[4], "#short one");
    EXPECT_EQ(out[5], "#Copyright: (c) tests");
    EXPECT_EQ(out[6], "#Created by: unit");
    EXPECT_NE(text.indexOf("#Lumenweaver_Preset3D: Format = JSON, Lines = 3\n"), -1);

    Lut3DParams back;
    ASSERT_TRUE(readText(text, true, back).ok);
    EXPECT_EQ(back.title, QStringLiteral("Round trip"));
    EXPECT_EQ(back.copyright, r.copyright);
    EXPECT_EQ(back.createdBy, r.createdBy);
    EXPECT_EQ(back.comments.size(), 4);
    EXPECT_EQ(back.editorData, r.editorData) << "trailing spaces of a piece come back";
    EXPECT_EQ(back.lut->curves[1], r.lut->curves[1]);
    ASSERT_EQ(back.lut->grid.data.size(), r.lut->grid.data.size());
    // Values are written as decimal text, so they return within half a unit of the sixth decimal
    // place, not bit for bit.
    for (std::size_t i = 0; i < r.lut->grid.data.size(); ++i)
        EXPECT_NEAR(back.lut->grid.data[i], r.lut->grid.data[i], 5e-7);

    // 160 bytes: two lines of 80.
    r.editorData = QByteArray(160, 'z');
    const QByteArray two = writeText(r, true);
    EXPECT_NE(two.indexOf("Lines = 2\n#" + QByteArray(80, 'z') + "#\n#" + QByteArray(80, 'z') + "#\n"), -1);

    // Refusals: nothing usable, or a domain-flavour LUT with both stages.
    bool ok = true;
    // The record still has both tables on, and only the kind changes. That alone is enough for the
    // writer to refuse it.
    r.lut->fileKind = LutFileKind_CubeDomain;
    writeText(r, true, &ok);
    EXPECT_FALSE(ok);
    Lut3DParams empty;
    empty.lut = std::make_shared<cLUT_1D3_3D>();
    writeText(empty, true, &ok);
    EXPECT_FALSE(ok);
}

TEST(ThreeDlFiles, GrammarCasesAsATable)
{
    // Steps of 64 would end at 1024, one more than 10 bits can hold, so the last entry is 1023.
    // The reader has to accept this as the identity although it is not exact: entry 15 is 960
    // where an even ramp has 959.06.
    QByteArray shaper17;
    for (int i = 0; i < 17; ++i)
        shaper17 += (i ? " " : "") + QByteArray::number(i == 16 ? 1023 : i * 64);
    auto mesh = [](int n, int largest) {
        QByteArray out;
        for (int k = 0; k < n * n * n; ++k)
            out += QByteArray::number(k == 1 ? largest : (k * 7) % 100) + " 0 " + QByteArray::number(k % 50) + '\n';
        return out;
    };
    struct Case {
        const char* what;
        QByteArray text;
        bool ok;
        // Errors in a single line report that line. Errors that concern the file as a whole, such
        // as nine mesh rows or a largest value below 128, report 0, as success does, so ok has to
        // be checked first.
        int line;
        int size3;
        double divisor; // of the mesh, 0 when none
        bool apply1D;
    };
    // The count of integers decides what a line is: three make a mesh row, four or more a shaper,
    // one or two an error. A second shaper fails at its own line. Some lines that start with a
    // word are skipped, but "hello 1 2" is an error.
    const Case cases[] = {
        {"shaper and 12-bit mesh", shaper17 + "\n" + mesh(17, 4095), true, 0, 17, 4095, false},
        {"10-bit mesh", shaper17 + "\n" + mesh(17, 1023), true, 0, 17, 1023, false},
        {"16-bit mesh", shaper17 + "\n" + mesh(17, 65535), true, 0, 17, 65535, false},
        {"8-bit mesh", mesh(2, 255), true, 0, 2, 255, false},
        {"keywords are skipped", "3DMESH\nMesh 4 12\n" + mesh(2, 4095) + "LUT8 x\n", true, 0, 2, 4095, false},
        {"text after three integers", "0 0 0 x\n" + mesh(2, 4095).mid(6), true, 0, 2, 4095, false},
        {"only a shaper, not the identity", "0 100 700 1023\n", true, 0, 0, 0, true},
        {"empty file", "", false, 0, 0, 0, false},
        {"one integer", "5\n", false, 1, 0, 0, false},
        {"two integers", mesh(2, 4095) + "5 6\n", false, 9, 0, 0, false},
        {"a word", "hello 1 2\n", false, 1, 0, 0, false},
        {"a second shaper", shaper17 + "\n" + shaper17 + "\n", false, 2, 0, 0, false},
        {"not a cube", mesh(2, 4095) + "1 2 3\n", false, 0, 0, 0, false},
        {"a mesh below 128", rows(8, "1 2 3"), false, 0, 0, 0, false},
        {"a shaper below 128", "0 10 20 30\n", false, 0, 0, 0, false},
        {"only comments", "# nothing\n", false, 0, 0, 0, false},
        {"an integer beyond 64 bits", "99999999999999999999 0 0\n", false, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        Lut3DParams record;
        const LutReadResult r = readText(c.text, false, record);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what;
        if (!c.ok || !r.ok)
            continue;
        const cLUT_1D3_3D& lut = *record.lut;
        EXPECT_EQ(lut.fileKind, LutFileKind_3dl);
        EXPECT_EQ(lut.stageFlags, 3);
        EXPECT_EQ(lut.grid.size(), c.size3) << c.what;
        EXPECT_EQ(lut.apply3D, c.size3 > 0) << c.what;
        EXPECT_EQ(lut.apply1D, c.apply1D) << c.what;
        // A file with just a shaper has no mesh, so there is no node to look at.
        if (c.divisor > 0) {
            // The node of mesh line 1 (red 0, green 0, blue 1) holds the largest value.
            EXPECT_FLOAT_EQ(gridAt(lut, 0, 0, 1, 0), float(c.divisor / c.divisor)) << c.what;
            // The blue number of that mesh line is the integer 1, so it reads back as one step of
            // the chosen depth: 1 / 4095 for a 12-bit mesh, 1 / 1023 for a 10-bit one. A wrongly
            // guessed depth shows here.
            EXPECT_FLOAT_EQ(gridAt(lut, 0, 0, 1, 2), float(1.0 / c.divisor)) << c.what;
        }
    }
}

TEST(ThreeDlFiles, WritingShapersMeshesAndDepths)
{
    // An empty shaper text means that the line is checked by count and ends alone. The mesh has
    // size3 cubed lines, 4 * 4 * 4 = 64; with no cube the writer puts in one of two nodes a side,
    // hence 8.
    struct Case {
        const char* what;
        int size1, size3;
        std::string shaper;
        std::size_t meshLines;
    } cases[] = {
        {"a 4-node cube", 0, 4, "0 256 512 767 1023", 64},
        {"a 33-node cube", 0, 33, "", 35937},
        {"a 256-entry curve and no cube", 256, 0, "", 8},
    };
    for (const Case& c : cases) {
        Lut3DParams r;
        r.lut = std::make_shared<cLUT_1D3_3D>();
        if (c.size1) {
            r.lut->Reset1D(c.size1);
            r.lut->apply1D = true;
            // The root bends the curve. A straight ramp would be read back as the identity shaper
            // and leave apply1D off, which the check after the round trip would report as a
            // failure.
            for (auto& curve : r.lut->curves)
                for (float& v : curve)
                    v = std::sqrt(v);
        }
        if (c.size3) {
            r.lut->Reset3D(c.size3);
            r.lut->apply3D = true;
        }
        r.title = QStringLiteral("t");
        r.comments = QStringList{QString(300, QLatin1Char('c'))};
        bool ok = false;
        const auto out = lines(writeText(r, false, &ok));
        ASSERT_TRUE(ok) << c.what;
        EXPECT_EQ(out[0], "#Title: t");
        // 300 characters and the '#'. This format does not break long comments as the ".cube"
        // writer does.
        EXPECT_EQ(out[1].size(), 301u) << "one line however long";
        EXPECT_EQ(out[2], "");
        const std::string& shaper = out[3];
        if (!c.shaper.empty())
            EXPECT_EQ(shaper, c.shaper) << c.what;
        // Counts separators, so it relies on single blanks and none at the end. A curve gives one
        // entry per sample. Without a curve the ramp has one entry per cube node but at least
        // five: a 4-node cube gets 0, 255.75, 511.5, 767.25 and 1023, rounded.
        const int count = int(std::count(shaper.begin(), shaper.end(), ' ')) + 1;
        EXPECT_EQ(count, c.size1 ? c.size1 : std::max(c.size3, 5)) << c.what;
        EXPECT_EQ(shaper.substr(0, 2), "0 ");
        EXPECT_EQ(shaper.substr(shaper.size() - 5), " 1023");
        EXPECT_EQ(out[4], "");
        // Title, comment, blank line, shaper and blank line come before the mesh, so five lines
        // are taken off.
        EXPECT_EQ(out.size() - 5, c.meshLines) << c.what;
        if (!c.size3) {
            EXPECT_EQ(out[5], "0 0 0");
            // The second row raises blue, which shows that blue runs fastest in this format,
            // unlike in ".cube".
            EXPECT_EQ(out[6], "0 0 4095");
            EXPECT_EQ(out.back(), "4095 4095 4095");
        } else {
            EXPECT_EQ(out.back(), "4095 4095 4095");
        }

        // And back: the same tables within a step of the written depth.
        Lut3DParams back;
        QByteArray text;
        for (const auto& l : out)
            text += QByteArray::fromStdString(l) + '\n';
        ASSERT_TRUE(readText(text, false, back).ok) << c.what;
        if (c.size3) {
            ASSERT_EQ(back.lut->grid.size(), c.size3);
            // Rounding to 12 bits moves a mesh value by at most half a step, 0.5 / 4095; the small
            // extra covers float error. The curve below is stored with 10 bits and so gets the
            // wider bound 0.5 / 1023.
            for (std::size_t i = 0; i < back.lut->grid.data.size(); ++i)
                ASSERT_NEAR(back.lut->grid.data[i], r.lut->grid.data[i], 0.5 / 4095 + 1e-6);
        }
        if (c.size1) {
            EXPECT_TRUE(back.lut->apply1D);
            for (int i = 0; i < c.size1; ++i)
                ASSERT_NEAR(back.lut->curves[0][std::size_t(i)], r.lut->curves[0][std::size_t(i)], 0.5 / 1023 + 1e-6);
        }
    }

    // A curve that stays below 128/1023 is written but cannot be read back.
    Lut3DParams low;
    low.lut = std::make_shared<cLUT_1D3_3D>();
    low.lut->Reset1D(8);
    low.lut->apply1D = true;
    for (auto& curve : low.lut->curves)
        for (float& v : curve)
            v *= 0.1f;
    bool ok = false;
    const QByteArray text = writeText(low, false, &ok);
    EXPECT_TRUE(ok);
    Lut3DParams back;
    EXPECT_FALSE(readText(text, false, back).ok);
    // A LUT without a stage of two entries is refused.
    Lut3DParams none;
    none.lut = std::make_shared<cLUT_1D3_3D>();
    // One node cannot be interpolated. Turning apply3D on does not make such a grid writable.
    none.lut->Reset3D(1);
    none.lut->apply3D = true;
    writeText(none, false, &ok);
    EXPECT_FALSE(ok);
}

// ---- OpenColorIO reads the same files

namespace {

// The length of rgb has to be a multiple of three, since applyRGB changes three floats in place
// from each start. The work is done on a copy, so the caller can feed the same inputs to both
// implementations. OpenColorIO throws if it cannot load the file, which fails the test.
std::vector<float> ocioApply(const QString& path, bool trilinear, const std::vector<float>& rgb)
{
    OCIO::ConstConfigRcPtr config = OCIO::Config::CreateRaw();
    OCIO::FileTransformRcPtr t = OCIO::FileTransform::Create();
    t->setSrc(path.toStdString().c_str());
    t->setInterpolation(trilinear ? OCIO::INTERP_LINEAR : OCIO::INTERP_TETRAHEDRAL);
    OCIO::ConstCPUProcessorRcPtr cpu = config->getProcessor(t)->getDefaultCPUProcessor();
    std::vector<float> out = rgb;
    for (std::size_t i = 0; i < out.size(); i += 3)
        cpu->applyRGB(&out[i]);
    return out;
}

std::vector<float> randomInputs(int count)
{
    // A fixed seed gives the same inputs on each run, so a difference can be reproduced.
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> v(std::size_t(count) * 3);
    for (float& x : v)
        x = unit(rng);
    // The corners and the edges of the cube too.
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k)
            v[std::size_t(c * 3 + k)] = float(c >> k & 1);
    return v;
}

// The reference reader refuses comments after a ".cube" header (the data
// section comments this program writes): it reads a copy without comment
// lines, which changes nothing of the tables.
QString withoutComments(const QString& path)
{
    // If a step fails, the original path is returned, and the reference reader then has to cope
    // with that file itself.
    if (!path.endsWith(QLatin1String(".cube")))
        return path;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return path;
    QByteArray text;
    bool comments = false;
    for (const QByteArray& line : in.readAll().split('\n')) {
        if (line.trimmed().startsWith('#'))
            comments = true;
        else
            text += line + '\n';
    }
    if (!comments)
        return path; // the fixtures: never write beside them
    // The copy has to keep the ".cube" ending, because the reference picks its reader by the
    // extension. It lies beside the original, here in the test's temporary folder.
    const QString copy = path + QStringLiteral(".plain.cube");
    QFile out(copy);
    // The size check catches a short write. The file is closed when the function returns, so its
    // content is complete before the caller hands the path to OpenColorIO.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        return path;
    return copy;
}

// Gives the largest difference of a single channel over 4000 inputs. Our reader gets the original
// file with its comments and only the reference gets the stripped copy, so the comments are still
// part of what is tested.
double worstAgainstOcio(const QString& path, bool trilinear)
{
    Lut3DParams record;
    record.lut = std::make_shared<cLUT_1D3_3D>();
    EXPECT_TRUE(ReadLutFileAt(path, record).ok) << path.toStdString();
    const std::vector<float> in = randomInputs(4000);
    const std::vector<float> want = ocioApply(withoutComments(path), trilinear, in);
    double worst = 0.0;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        float got[3];
        record.lut->MapInput(&in[i], got, trilinear);
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, double(std::fabs(got[k] - want[i + std::size_t(k)])));
    }
    return worst;
}

} // namespace

TEST(LutFilesAgainstOpenColorIO, FixturesAndWrittenFilesMapAlike)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (bool trilinear : {false, true}) {
        SCOPED_TRACE(trilinear ? "trilinear" : "tetrahedral");
        EXPECT_LT(worstAgainstOcio(kFixtures + QStringLiteral("resolve17.cube"), trilinear), 1e-5);
        EXPECT_LT(worstAgainstOcio(kFixtures + QStringLiteral("flame17.3dl"), trilinear), 1e-5);
    }

    // A 33-node cube with a 1D shaper and a 3D input range, and a domain
    // flavour file, both as this program writes them.
    Lut3DParams r;
    r.lut = std::make_shared<cLUT_1D3_3D>();
    r.lut->fileKind = LutFileKind_CubeRange;
    r.lut->Reset1D(64);
    r.lut->apply1D = true;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 64; ++i)
            r.lut->curves[c][std::size_t(i)] = std::pow(i / 63.0f, 0.6f + 0.3f * c);
    r.lut->Reset3D(33);
    r.lut->apply3D = true;
    // Noise on the nodes makes the cube uneven. In a smooth ramp the trilinear and tetrahedral
    // results would nearly agree, and a mixed-up interpolation could go unseen.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    for (float& v : r.lut->grid.data)
        v = std::clamp(v + jitter(rng), 0.0f, 1.0f);
    const QString ranged = dir.filePath(QStringLiteral("ranged.cube"));
    ASSERT_TRUE(WriteLutFile(r, ranged));

    Lut3DParams d;
    // A LUT object of its own: the flags and the domain set below must not reach the record
    // written before, nor the one copied from it later.
    d.lut = std::make_shared<cLUT_1D3_3D>(*r.lut);
    d.lut->fileKind = LutFileKind_CubeDomain;
    // Needed for the write to succeed, because the domain flavour is refused with both stages on.
    // stageFlags is set to 2, the 3D stage alone, to agree with it.
    d.lut->apply1D = false;
    d.lut->stageFlags = 2;
    d.lut->domain3D = true;
    // Red then covers -0.1 / 0.8 = -0.125 to 0.9 / 0.8 = 1.125, so inputs from 0 to 1 land between
    // 0.1 and 0.9 of the grid.
    d.lut->scale3D[0] = 0.8f;
    d.lut->offset3D[0] = 0.1f;
    d.title = QStringLiteral("domain test");
    const QString domain = dir.filePath(QStringLiteral("domain.cube"));
    ASSERT_TRUE(WriteLutFile(d, domain));

    Lut3DParams t;
    t.lut = std::make_shared<cLUT_1D3_3D>(*r.lut);
    t.lut->apply1D = false;
    const QString flame = dir.filePath(QStringLiteral("written.3dl"));
    ASSERT_TRUE(WriteLutFile(t, flame));
    for (bool trilinear : {false, true}) {
        SCOPED_TRACE(trilinear ? "trilinear" : "tetrahedral");
        EXPECT_LT(worstAgainstOcio(ranged, trilinear), 1e-5);
        EXPECT_LT(worstAgainstOcio(domain, trilinear), 1e-5);
        // The bound is far below a 12-bit step of about 0.00024. That works because both sides
        // read the same rounded file; the unrounded record in memory is not compared.
        EXPECT_LT(worstAgainstOcio(flame, trilinear), 1e-5);
    }
}

// ---- safe writing and the library

TEST(LutFiles, SavingIsSafe)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("keep.cube"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("LUT_3D_SIZE 2\n");
    old.close();
    Lut3DParams refused;
    // A LUT with no tables, which the writer refuses. The old content is then read back to show
    // that the target was neither emptied nor replaced.
    refused.lut = std::make_shared<cLUT_1D3_3D>();
    EXPECT_FALSE(WriteLutFile(refused, target));
    QFile check(target);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("LUT_3D_SIZE 2\n")) << "a refused record leaves the old file";

    Lut3DParams good;
    good.lut = std::make_shared<cLUT_1D3_3D>();
    good.lut->Reset3D(2);
    good.lut->apply3D = true;
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    // The ending of the path picks the format, so an unknown one has to fail before a file is
    // created. Upper case endings count as known.
    EXPECT_FALSE(WriteLutFile(good, other));
    EXPECT_FALSE(QFile::exists(other)) << "another ending writes nothing";
    EXPECT_TRUE(WriteLutFile(good, dir.filePath(QStringLiteral("UPPER.CUBE"))));
}

namespace {

// HOME and APPDIR in a temporary folder, with the product and user LUT
// folders created.
class LutLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The old values have to be stored before the variables are changed, or TearDown would
        // restore the temporary paths.
        saveEnv("HOME");
        saveEnv("APPDIR");
        ::setenv("HOME", qPrintable(dir_.path()), 1);
        ::setenv("APPDIR", qPrintable(dir_.path() + QStringLiteral("/app")), 1);
        // Called after the environment changes and before the first locate, so that the folders
        // are worked out from the new values. TearDown does the same after restoring them, to keep
        // the temporary paths out of later tests.
        Locations::Testing::reset();
        product_ = Locations::locate(Locations::IlvexPresets, QStringLiteral("LUTs"));
        user_ = Locations::locate(Locations::UserPresets, QStringLiteral("LUTs"));
        ASSERT_TRUE(QDir().mkpath(product_));
        ASSERT_TRUE(QDir().mkpath(user_));
        // The tests tell a product file from a user file by its folder alone, so the two must not
        // be the same.
        ASSERT_NE(product_, user_);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        Locations::Testing::reset();
    }
    void saveEnv(const char* name)
    {
        const char* v = std::getenv(name);
        // The text is copied at once, because a later setenv may invalidate the pointer getenv
        // returned. An empty string stands for a variable that was not set, and TearDown removes
        // such a variable.
        saved_.emplace_back(name, v ? v : "");
    }
    static void write(const QString& path, const QByteArray& text)
    {
        // The file closes at the end of this function, so the library sees its full content. A
        // failed assertion here leaves only this helper; the calling test goes on.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Created anew with the fixture for each test and deleted with it, after TearDown has restored
    // the environment.
    QTemporaryDir dir_;
    QString product_, user_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

const QByteArray kTwoCube = "LUT_3D_SIZE 2\n" + cube2Rows();

} // namespace

TEST_F(LutLibraryTest, NamesPathsAndTheChecks)
{
    write(product_ + "/A.cube", kTwoCube);
    write(user_ + "/A.cube", kTwoCube);
    write(user_ + "/b.3DL", "0 0 4095\n" + rows(7, "4095 0 0"));
    write(user_ + "/notes.txt", "x");
    write(user_ + "/.hidden.cube", kTwoCube);
    LutLibrary library;
    // A product file is listed with a dot in front, which lets both A.cube files appear side by
    // side. The text file and the user's own dot file are left out; the latter would otherwise
    // look like a product name.
    EXPECT_EQ(library.Names(), (std::vector<QString>{".A.cube", "A.cube", "b.3DL"}));
    EXPECT_EQ(GetLutFilePath(QStringLiteral(".A.cube")), product_ + "/A.cube");
    EXPECT_EQ(GetLutFilePath(QStringLiteral("A.cube")), user_ + "/A.cube");
    EXPECT_EQ(GetLutFilePath(QString()), QString());
    // The leading dot is a marker that is taken off for product names, so the rest needs the same
    // checks: ".../x.cube" would leave "../x.cube", a way out of the folder.
    for (const char* bad : {"../x.cube", "a/b.cube", ".", "..", "x.txt", "a\\b.cube", "./x.cube", ".../x.cube"})
        EXPECT_EQ(GetLutFilePath(QString::fromLatin1(bad)), QString()) << bad;
    // Built from parts because a plain C string would end at the zero character and the name would
    // reach the check without it.
    EXPECT_EQ(GetLutFilePath(QStringLiteral("x") + QChar(0) + QStringLiteral(".cube")), QString());

    // A link inside the folder that leads out of it is refused too.
    QDir().mkpath(dir_.path() + "/elsewhere");
    ASSERT_TRUE(QFile::link(dir_.path() + "/elsewhere", user_ + "/out"));
    EXPECT_EQ(GetLutFilePath(QStringLiteral("out/x.cube")), QString());

    // Unsafe names registered by a caller are never read, and deleting
    // their entries deletes no file.
    write(dir_.path() + "/x.cube", kTwoCube);
    // Register takes the name without checking the path. The refusal comes when the entry is read,
    // so new code that uses entry names must go through the same path check.
    ASSERT_TRUE(library.Register(QStringLiteral("../x.cube")));
    Lut3DParams r;
    r.name = QStringLiteral("../x.cube");
    EXPECT_FALSE(library.ReadLutFile(r));
    EXPECT_FALSE(library.Delete(QStringLiteral("../x.cube"))) << "a leading dot is a product name";
    QDir().mkpath(user_ + "/sub");
    write(user_ + "/sub/y.cube", kTwoCube);
    ASSERT_TRUE(library.Register(QStringLiteral("sub/y.cube")));
    r.name = QStringLiteral("sub/y.cube");
    EXPECT_FALSE(library.ReadLutFile(r));
    // The entry itself is removed and the call succeeds, though no file is touched. Success
    // therefore does not mean that a file was deleted.
    EXPECT_TRUE(library.Delete(QStringLiteral("sub/y.cube")));
    EXPECT_TRUE(QFile::exists(dir_.path() + "/x.cube"));
    EXPECT_TRUE(QFile::exists(user_ + "/sub/y.cube"));
}

TEST_F(LutLibraryTest, EntryStatesLoadsSavesAndDeletes)
{
    write(product_ + "/A.cube", kTwoCube);
    write(user_ + "/A.cube", "LUT_3D_SIZE 2\n" + rows(8, "0.5 0.5 0.5"));
    write(user_ + "/broken.cube", "LUT_3D_SIZE 2\n" + rows(3, "0 0 0"));
    LutLibrary library;
    // Kept for the comparison at the end: the number must have grown after the registering, saving
    // and deleting in between.
    const std::uint32_t revision = library.Revision();

    Lut3DParams r;
    r.name = QStringLiteral("A.cube");
    ASSERT_TRUE(library.ReadLutFile(r));
    // 0.5 shows that the plain name led to the user's file; the product file of the same name
    // starts with 0.
    EXPECT_FLOAT_EQ(r.lut->grid.data[0], 0.5f);
    // Loaded once: a changed file is not read again until registered anew.
    write(user_ + "/A.cube", kTwoCube);
    Lut3DParams again;
    again.name = r.name;
    ASSERT_TRUE(library.ReadLutFile(again));
    // The same object, not an equal copy: records that load one name share the LUT, so changing it
    // through one record would change it for the others.
    EXPECT_EQ(again.lut.get(), r.lut.get());
    ASSERT_TRUE(library.Register(r.name));
    Lut3DParams fresh;
    fresh.name = r.name;
    ASSERT_TRUE(library.ReadLutFile(fresh));
    // Registering again makes the next read build a new object. The first record keeps its old LUT
    // alive through its shared pointer and does not change under its holder.
    EXPECT_NE(fresh.lut.get(), r.lut.get());
    EXPECT_FLOAT_EQ(fresh.lut->grid.data[0], 0.0f);

    // A failed file keeps an empty LUT with the message and is not read again.
    Lut3DParams broken;
    broken.name = QStringLiteral("broken.cube");
    EXPECT_FALSE(library.ReadLutFile(broken));
    ASSERT_TRUE(broken.lut);
    // One size line and three rows make four lines, and the missing rows are noticed at the last
    // of them.
    EXPECT_EQ(broken.lut->message, QStringLiteral("Error parsing file, line: 4"));
    write(user_ + "/broken.cube", kTwoCube);
    Lut3DParams stillBroken;
    stillBroken.name = broken.name;
    EXPECT_FALSE(library.ReadLutFile(stillBroken));

    // A record holding a LUT with data needs no library; an unknown name
    // leaves the record as it was.
    Lut3DParams own;
    own.name = QStringLiteral("unknown.cube");
    // The name is unknown to the library, so success here can come only from the LUT the record
    // already holds.
    own.lut = fresh.lut;
    EXPECT_TRUE(library.ReadLutFile(own));
    Lut3DParams unknown;
    unknown.name = QStringLiteral("unknown.cube");
    unknown.title = QStringLiteral("kept");
    EXPECT_FALSE(library.ReadLutFile(unknown));
    EXPECT_EQ(unknown.title, QStringLiteral("kept"));
    EXPECT_FALSE(unknown.lut);

    // Saving: never product names, never empty LUTs, only-new respects the
    // product twin.
    Lut3DParams save;
    save.name = QStringLiteral("A.cube");
    save.lut = fresh.lut;
    EXPECT_FALSE(library.SaveLut(save, true)) << "the name exists";
    save.name = QStringLiteral("New.3dl");
    // The LUT came from a ".cube" file; the name's ending makes this a ".3dl". Saving also adds
    // the entry, so no separate Register call is needed.
    EXPECT_TRUE(library.SaveLut(save, true));
    EXPECT_TRUE(QFile::exists(user_ + "/New.3dl"));
    EXPECT_TRUE(library.Contains(QStringLiteral("New.3dl")));
    save.name = QStringLiteral(".A.cube");
    // The second argument asks for new names only. Even with it off, a product name is refused.
    EXPECT_FALSE(library.SaveLut(save, false));
    write(product_ + "/Twin.cube", kTwoCube);
    ASSERT_TRUE(library.Register(QStringLiteral(".Twin.cube")));
    save.name = QStringLiteral("Twin.cube");
    // No user entry has this name, but the product one with the dot does, and that is enough to
    // make the name count as taken.
    EXPECT_FALSE(library.SaveLut(save, true));
    EXPECT_FALSE(QFile::exists(user_ + "/Twin.cube"));
    Lut3DParams noData;
    noData.name = QStringLiteral("Empty.cube");
    noData.lut = std::make_shared<cLUT_1D3_3D>();
    EXPECT_FALSE(library.SaveLut(noData, false));
    EXPECT_FALSE(QFile::exists(user_ + "/Empty.cube"));

    // Deleting: product entries never; a user entry and its file; an entry
    // that came with a document leaves a file of its name alone.
    EXPECT_FALSE(library.Delete(QStringLiteral(".A.cube")));
    EXPECT_TRUE(QFile::exists(product_ + "/A.cube"));
    EXPECT_TRUE(library.Delete(QStringLiteral("New.3dl")));
    EXPECT_FALSE(QFile::exists(user_ + "/New.3dl"));
    // The entry went with the first call, so a repeated delete reports failure.
    EXPECT_FALSE(library.Delete(QStringLiteral("New.3dl")));
    EXPECT_GT(library.Revision(), revision);
}

TEST_F(LutLibraryTest, AddedEntriesAndStaleOnes)
{
    LutLibrary library;
    const std::uint32_t revision = library.Revision();
    Lut3DParams carried;
    carried.name = QStringLiteral("Carried.cube");
    carried.lut = std::make_shared<cLUT_1D3_3D>();
    carried.lut->Reset3D(2);
    carried.lut->apply3D = true;
    EXPECT_TRUE(library.Add(carried));
    EXPECT_FALSE(library.Add(carried)) << "a taken name";
    Lut3DParams empty;
    EXPECT_FALSE(library.Add(empty));
    // One step for the one accepted entry. The taken name and the empty record must not raise the
    // number, or users of the revision would refresh for nothing.
    EXPECT_EQ(library.Revision(), revision + 1);

    Lut3DParams r;
    r.name = carried.name;
    ASSERT_TRUE(library.ReadLutFile(r));
    // No file of this name exists yet, so the LUT can come only from the entry, and it is shared
    // with the record given to Add.
    EXPECT_EQ(r.lut.get(), carried.lut.get()) << "handed out without a file";

    write(user_ + "/Carried.cube", "LUT_3D_SIZE 2\n" + rows(8, "0.25 0.25 0.25"));
    // The entry is removed and the call succeeds, but the file of the same name was written
    // independently of it and stays. It also serves as the source for the stale entry below.
    EXPECT_TRUE(library.Delete(carried.name));
    EXPECT_TRUE(QFile::exists(user_ + "/Carried.cube")) << "a document's entry never deletes a file";

    // A stale entry (edited, given to Add) is read from its file again.
    Lut3DParams edited = carried;
    // A count other than zero marks the entry as stale. The name is free again after the delete,
    // so Add accepts it.
    edited.editCount = 3;
    ASSERT_TRUE(library.Add(edited));
    Lut3DParams load;
    load.name = carried.name;
    ASSERT_TRUE(library.ReadLutFile(load));
    // 0.25 is the value in the file, not in the added LUT, and the count of 0 shows that the
    // record was filled from the file rather than from the edited entry.
    EXPECT_FLOAT_EQ(load.lut->grid.data[0], 0.25f);
    EXPECT_EQ(load.editCount, 0);
}
