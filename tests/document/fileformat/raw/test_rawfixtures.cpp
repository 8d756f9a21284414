// The synthetic DNGs every RAW test builds on, checked by two independent
// readers first: LibRaw's raw-identify and dcraw must see the sizes, CFA
// layout, levels, orientation and neutral that the writer meant.

#include "RawFixtures.h"

#include "fileformat/ImageToolSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

// Lets googletest print a QString as text in failure messages. It is found through
// argument-dependent lookup, so it must stay in the global namespace, where QString lives, and
// cannot move into the unnamed one below.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace RawTest;
using namespace ImageTools;

namespace {

// The variable exists so that the registration runs during static initialisation, before the tests
// start. googletest owns the environment and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment("RawFixturesTest"));

// The parameter is the name of a fixture, which is the key for both its layout and its bytes.
class FixtureCheck : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureCheck, RawIdentifyAndDcrawReadWhatWasWritten)
{
    const std::string& name = GetParam();
    const DngLayout& desc = FixtureLayout(name);
    const QByteArray& bytes = FixtureFiles().at(name);
    ASSERT_FALSE(bytes.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromStdString(name) + ".dng");
    WriteFile(path, bytes);

    const QByteArray identify = RunTool("raw-identify", {"-v", path});
    // Puts the tool's whole report into the message of any check that fails below, so a mismatch
    // can be read without running the tool again.
    SCOPED_TRACE(identify.toStdString());
    const QByteArray dcraw = RunTool("dcraw", {"-i", "-v", path});
    SCOPED_TRACE(dcraw.toStdString());
    EXPECT_TRUE(ReportField(identify, "Camera").startsWith(QStringLiteral("Ilvex Synthetic")));
    EXPECT_EQ(ReportField(dcraw, "Camera"), QStringLiteral("Ilvex Synthetic"));
    EXPECT_EQ(ReportField(dcraw, "DNG Version"), QStringLiteral("1.4.0.0"));

    int fullW = desc.width, fullH = desc.height;
    int w = fullW, h = fullH;
    // The active area is stored as top, left, bottom, right, and all zeros mean that there is
    // none. The width is therefore entry 3 minus entry 1, and the height entry 2 minus entry 0.
    if (desc.activeArea != std::array<std::uint32_t, 4>{}) {
        w = int(desc.activeArea[3] - desc.activeArea[1]);
        h = int(desc.activeArea[2] - desc.activeArea[0]);
    }
    EXPECT_EQ(ReportField(identify, "Full size"), QStringLiteral("%1 x %2").arg(fullW).arg(fullH));
    // dcraw takes a JPEG-compressed preview for the raw data: its sizes are
    // only compared where it reads the raw IFD.
    const bool dcrawReadsRaw = desc.jpegPreview.isEmpty();
    if (dcrawReadsRaw) {
        EXPECT_EQ(ReportField(dcraw, "Full size"), QStringLiteral("%1 x %2").arg(fullW).arg(fullH));
    }
    // LibRaw keeps an odd active area's origin and drops one column and row
    // at the far side.
    const int odd = desc.activeArea[0] % 2 || desc.activeArea[1] % 2 ? 1 : 0;
    EXPECT_EQ(ReportField(identify, "Image size"), QStringLiteral("%1 x %2").arg(w - odd).arg(h - odd));
    if (dcrawReadsRaw) {
        EXPECT_EQ(ReportField(dcraw, "Image size"), QStringLiteral("%1 x %2").arg(w).arg(h));
    }
    // Indexed by EXIF orientation, with entry 0 for none given; it is the inverse of
    // OrientationOfFlip. Orientation 8, for example, is flip 5, and orientation 4 is flip 2.
    const int flipOf[9] = {0, 0, 1, 3, 2, 4, 6, 7, 5};
    EXPECT_EQ(ReportField(identify, "Image flip").toInt(), flipOf[desc.orientation]);

    if (desc.linear) {
        EXPECT_EQ(ReportField(identify, "Filter pattern"), QString()) << "linear data has no CFA";
        // Linear data is already complete per pixel, so the number of colours follows the samples:
        // one for grey, otherwise three.
        EXPECT_EQ(ReportField(identify, "Raw colors").toInt(), desc.samples == 1 ? 1 : 3);
    } else if (desc.cfaRows == 6) {
        EXPECT_EQ(ReportField(dcraw, "Filter pattern"), QStringLiteral("GGRGGB/GGBGGR/BRGRBG/GGBGGR/GGRGGB/RBGBRG"));
    } else if (desc.cfa == kGmcy) {
        EXPECT_EQ(ReportField(dcraw, "Raw colors").toInt(), 4);
        EXPECT_EQ(ReportField(identify, "Raw colors").toInt(), 4);
    } else {
        // dcraw prints the 2 x 2 pattern as a string of colour letters.
        const char* letters = "RGBCMY";
        QString expected;
        // The second row is taken from right to left: a cell of R G over G B gives "RGBG". Only
        // the first two letters, the top row of the cell, are compared below.
        for (int i : {0, 1, 3, 2})
            expected += QChar::fromLatin1(letters[desc.cfa[std::size_t(i)]]);
        const QString pattern = ReportField(dcraw, "Filter pattern").remove('/');
        EXPECT_TRUE(pattern.startsWith(expected.left(2))) << pattern.toStdString();
    }
    if (desc.black.size() == 1) {
        EXPECT_EQ(ReportField(identify, "black").toFloat(), desc.black[0]);
    }
    // Four black levels form a 2 x 2 repeat, which LibRaw keeps behind the first six entries of
    // cblack; a single level is reported as the plain black value instead.
    if (desc.black.size() == 4) {
        EXPECT_EQ(ReportField(identify, "cblack[6 .. 9]"), QStringLiteral("%1 %2 %3 %4")
                                                          .arg(desc.black[0]).arg(desc.black[1])
                                                          .arg(desc.black[2]).arg(desc.black[3]));
    }
    EXPECT_EQ(ReportField(identify, "Embedded ICC profile").startsWith("yes"), !desc.icc.isEmpty());
    if (!desc.asShotNeutral.empty()) {
        const QStringList mul = ReportField(dcraw, "Camera multipliers").split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(mul.size(), 3);
        // Multipliers are the reciprocals of the neutral, so red over green equals neutral green
        // over neutral red: a neutral of 0.5, 1, 0.8 gives 2 and 1.25. Dividing by green takes out
        // any common scale.
        EXPECT_NEAR(mul[0].toDouble() / mul[1].toDouble(), desc.asShotNeutral[1] / desc.asShotNeutral[0], 1e-3);
        EXPECT_NEAR(mul[2].toDouble() / mul[1].toDouble(), desc.asShotNeutral[1] / desc.asShotNeutral[2], 1e-3);
    }
    if (!desc.jpegPreview.isEmpty() || !desc.bitmapPreview.isNull()) {
        // A JPEG preview takes precedence over a bitmap one, and its size comes from decoding the
        // bytes that were embedded.
        const QImage preview = desc.jpegPreview.isEmpty() ? desc.bitmapPreview : QImage::fromData(desc.jpegPreview);
        EXPECT_EQ(ReportField(identify, "Thumb size"), QStringLiteral("%1 x %2").arg(preview.width()).arg(preview.height()));
        if (dcrawReadsRaw) {
            EXPECT_EQ(ReportField(dcraw, "Thumb size"),
                      QStringLiteral("%1 x %2").arg(preview.width()).arg(preview.height()));
        }
    }
}

// With ILVEX_WRITE_RAW_FIXTURES=<dir> the fixtures are also written there
// (the seeds of the RAW file fuzz target come from it).
TEST(FixtureFiles, WrittenWhereAsked)
{
    const QByteArray dir = qgetenv("ILVEX_WRITE_RAW_FIXTURES");
    if (dir.isEmpty())
        GTEST_SKIP() << "ILVEX_WRITE_RAW_FIXTURES not set";
    for (const auto& [name, bytes] : FixtureFiles())
        WriteFile(QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(name) + ".dng", bytes);
}

// googletest calls this while it registers the tests, before the SetUp of any environment, so
// building the fixtures must not depend on what the environment prepares.
std::vector<std::string> FixtureNames()
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : FixtureFiles())
        names.push_back(name);
    return names;
}

// The fixture name becomes part of the test name. googletest accepts only letters, digits and
// underscores there and wants each name once, which binds the names of new fixtures too.
INSTANTIATE_TEST_SUITE_P(Dng, FixtureCheck, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
