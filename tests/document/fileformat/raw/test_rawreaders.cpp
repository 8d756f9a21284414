// The sensor readers against independent readings of the same files: the
// mosaic of every CFA fixture equals LibRaw's unprocessed_raw sample for
// sample, in the channel of the colour the DNG writer put there; linear
// files equal the samples written. LibRaw objects with the test's own raw
// buffers stand in for the Fuji layouts no DNG can carry. The helpers are
// checked on tables of hand-worked cases.

#include "RawTestSupport.h"

#include "fileformat/ImageToolSupport.h"
#include "support/MessageCapture.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace RawTest;
using namespace ImageTools;

namespace {

// Registered while static objects are initialised, so before RUN_ALL_TESTS. The variable exists
// only to make that call happen; GoogleTest takes ownership of the environment and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment("RawReadersTest"));

TestSupport::CaptureFilter FfCriticals()
{
    TestSupport::CaptureFilter filter;
    filter.category = "lib.ff";
    filter.forwardOthers = true;
    return filter;
}

// unprocessed_raw's PGM of the whole raw area (16-bit big-endian).
std::vector<std::uint16_t> UnprocessedRaw(const QByteArray& dng, int* width, int* height)
{
    // The directory and both files vanish with this object, so the PGM is read into memory before
    // the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dng");
    WriteFile(path, dng);
    RunTool("unprocessed_raw", {"-q", path});
    const QByteArray pgm = ReadFile(path + ".pgm");
    // "P5\n<w> <h>\n<max>\n"
    const QList<QByteArray> head = pgm.left(64).split('\n');
    // Three newlines end the header, so a complete one splits into at least four parts. The sample
    // bytes may contain newlines of their own; only the first three parts are used.
    if (head.size() < 4)
        return {};
    const QList<QByteArray> size = head[1].split(' ');
    *width = size[0].toInt();
    *height = size[1].toInt();
    // Lengths of the three header lines plus their newlines: for "P5", "130 70" and "65535" that
    // is 2 + 6 + 5 + 3 = 16.
    const int offset = head[0].size() + head[1].size() + head[2].size() + 3;
    std::vector<std::uint16_t> out(std::size_t(*width) * *height);
    const auto* p = reinterpret_cast<const std::uint8_t*>(pgm.constData() + offset);
    if (pgm.size() - offset < qsizetype(out.size() * 2))
        return {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::uint16_t(p[2 * i] << 8 | p[2 * i + 1]);
    return out;
}

class MosaicCheck : public ::testing::TestWithParam<std::string> {};

// LibRaw's tool gives the raw samples, the layout of the fixture gives the colour of a site, and
// the reader has to bring both together. FillCameraSensor runs before ReadSensor, which works on
// the record it fills.
TEST_P(MosaicCheck, EqualsUnprocessedRawInTheChannelOfEachSite)
{
    const std::string& name = GetParam();
    const DngLayout& desc = FixtureLayout(name);
    const QByteArray& bytes = FixtureFiles().at(name);
    int rawW = 0, rawH = 0;
    const std::vector<std::uint16_t> reference = UnprocessedRaw(bytes, &rawW, &rawH);
    ASSERT_EQ(rawW, desc.width);
    ASSERT_EQ(rawH, desc.height);

    const auto opened = OpenAndUnpack(bytes);
    ASSERT_EQ(opened->result, LIBRAW_SUCCESS);
    CameraSensor sensor;
    FillCameraSensor(sensor, *opened->raw);
    const bool four = desc.cfa == kGmcy;
    EXPECT_EQ(sensor.isGMCY, four);
    EXPECT_EQ(sensor.isXTrans, desc.cfaRows == 6);
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(ReadSensor(sensor, plane, *opened->raw));

    const libraw_rawdata_t& d = opened->raw->imgdata.rawdata;
    // The reference covers the whole raw area, the plane only the visible part inside the margins.
    // Plane pixel (x, y) is therefore raw site (x + left, y + top).
    const int top = d.sizes.top_margin, left = d.sizes.left_margin;
    ASSERT_EQ(plane.width(), int(d.sizes.width));
    ASSERT_EQ(plane.height(), int(d.sizes.height));
    EXPECT_EQ(sensor.width, plane.width());
    EXPECT_EQ(sensor.height, plane.height());
    EXPECT_EQ(sensor.cfaPattern.size(), desc.cfaRows == 6 ? 36 : 16);

    const int comps = four ? 4 : 3;
    // LibRaw 0.20 numbers a DNG's four colours in its plane order (yellow,
    // cyan, magenta, green) while naming them "GMCY": the reader follows
    // LibRaw's indices, so they are the reference for four colours.
    const unsigned filters = opened->raw->imgdata.idata.filters;
    // Takes coordinates of the whole raw area. For four colours, filters holds 2 bits for each
    // site of a block of 8 rows by 2 columns: x = 1, y = 2 gives (4 | 1) << 1 = 10, so bits 10 and
    // 11 are the colour.
    const auto channelAt = [&](int x, int y) {
        if (four)
            return int(filters >> ((((y << 1) & 14) | (x & 1)) << 1) & 3);
        return int(CodeAt(desc, x, y)); // R, G, B are channels 0, 1, 2
    };
    const std::vector<std::uint16_t> got = Samples(plane, four ? kGcmy : kRgb);
    int mismatches = 0;
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x) {
            const int rx = x + left, ry = y + top;
            const int c = channelAt(rx, ry);
            for (int k = 0; k < comps; ++k) {
                const std::uint16_t expected = k == c ? reference[std::size_t(ry) * rawW + rx] : 0;
                // The counter rises for each wrong sample, but only the first four are reported
                // one by one; the total is checked after the loop.
                if (got[(std::size_t(y) * plane.width() + x) * comps + k] != expected && ++mismatches < 5)
                    ADD_FAILURE() << "at " << x << "," << y << " channel " << k;
            }
        }
    EXPECT_EQ(mismatches, 0);

    // The histograms count every raw site of the whole area by its colour.
    ASSERT_EQ(int(sensor.channelHistograms.size()), comps);
    std::vector<std::vector<int>> counted(std::size_t(comps), std::vector<int>(65536, 0));
    for (int y = 0; y < rawH; ++y)
        for (int x = 0; x < rawW; ++x)
            ++counted[std::size_t(channelAt(x, y))][reference[std::size_t(y) * rawW + x]];
    for (int k = 0; k < comps; ++k)
        EXPECT_TRUE(sensor.channelHistograms[std::size_t(k)] == counted[std::size_t(k)]) << "histogram " << k;
    EXPECT_EQ(int(sensor.autoNeutral.size()), comps);
    ASSERT_EQ(int(sensor.blackLevels.size()), comps);
}

// The fixture name doubles as the test name, so it has to be unique and consist of letters, digits
// and underscores, as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Dng, MosaicCheck,
                         ::testing::Values("rggb_12", "bggr_14", "grbg_16", "gbrg_12", "rggb_area", "xtrans", "gmcy"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The record after the read-out against raw-identify's report of the file.
TEST(SensorRecord, AgreesWithRawIdentify)
{
    for (const char* name : {"rggb_12", "rggb_area", "xtrans", "gmcy", "linear_grey", "linear_rgb", "orientation_5",
                             "orientation_8"}) {
        SCOPED_TRACE(name);
        const QByteArray& bytes = FixtureFiles().at(name);
        QTemporaryDir dir;
        WriteFile(dir.filePath("f.dng"), bytes);
        const QString report = QString::fromUtf8(RunTool("raw-identify", {"-v", dir.filePath("f.dng")}));
        // Returns the text after the label, or an empty string if the report lacks that line. The
        // label is escaped because one of them, cblack[6 .. 9], contains brackets and dots that a
        // regular expression would interpret.
        const auto field = [&](const char* label) {
            const QRegularExpression re(QStringLiteral("^\\s*%1:\\s*(.*)$").arg(QRegularExpression::escape(label)),
                                        QRegularExpression::MultilineOption);
            return re.match(report).captured(1).trimmed();
        };
        const auto opened = OpenAndUnpack(bytes);
        ASSERT_EQ(opened->result, LIBRAW_SUCCESS);
        CameraSensor sensor;
        FillCameraSensor(sensor, *opened->raw);
        EXPECT_EQ(QStringLiteral("%1 %2").arg(sensor.make, sensor.model), field("Camera").section(" ID:", 0, 0));
        EXPECT_EQ(int(sensor.flip), field("Image flip").toInt());
        const int rawColours = field("Raw colors").toInt();
        // A report of 4 raw colours is expected as 3 for a Bayer sensor, where the second green is
        // no colour of its own; elsewhere the number is taken as it is.
        EXPECT_EQ(sensor.colors, rawColours == 4 && sensor.isBayer ? 3 : rawColours);
        EXPECT_EQ(sensor.isMonochrome, rawColours == 1);
        EXPECT_EQ(sensor.dngVersion != 0, field("DNG Version") == "1.4.0.0");
        const QString cblack = field("cblack[6 .. 9]");
        if (!cblack.isEmpty()) {
            const QStringList levels = cblack.split(' ', Qt::SkipEmptyParts);
            ASSERT_GE(int(sensor.blackLevels.size()), sensor.colors);
            for (int c = 0; c < sensor.colors; ++c)
                EXPECT_EQ(sensor.blackLevels[std::size_t(c)], levels[c].toUInt());
        }
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(ReadSensor(sensor, plane, *opened->raw));
        EXPECT_EQ(QStringLiteral("%1 x %2").arg(sensor.width).arg(sensor.height), field("Image size"));
    }
}

TEST(LinearRaw, GreyAndRgbSamplesAreTheWrittenOnes)
{
    for (const char* name : {"linear_grey", "linear_rgb"}) {
        SCOPED_TRACE(name);
        const DngLayout& desc = FixtureLayout(name);
        const auto opened = OpenAndUnpack(FixtureFiles().at(name));
        ASSERT_EQ(opened->result, LIBRAW_SUCCESS);
        CameraSensor sensor;
        FillCameraSensor(sensor, *opened->raw);
        ASSERT_TRUE(sensor.isFullColor);
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(ReadSensor(sensor, plane, *opened->raw));
        ASSERT_EQ(plane.width(), desc.width);
        ASSERT_EQ(plane.height(), desc.height);
        // A grey file fills a single channel, the one of mask 0x2, and is read back through that
        // mask; three samples use kRgb. The vectors are compared whole, so order and count have to
        // match too.
        const std::vector<std::uint16_t> got = Samples(plane, desc.samples == 1 ? 0x2 : kRgb);
        EXPECT_TRUE(got == desc.pixels);
        EXPECT_EQ(int(sensor.channelHistograms.size()), desc.samples);
    }
}

// Estimated black levels: the first level at which 256 times the running
// count reaches the threshold; X-Trans and EXR thresholds are larger.
TEST(BlackLevels, ThresholdsScaleWithTheSensorKind)
{
    FakeRaw fake(16, 8, 16, 8, 0, 0);
    // 128 sites: one per level from 100 upward.
    for (std::size_t i = 0; i < fake.samples.size(); ++i)
        fake.samples[i] = std::uint16_t(100 + i);
    struct Case {
        bool xtrans, exr;
        std::array<int, 3> expected;
    };
    // Sites are RGGB: red on even rows/even columns. The threshold M/4 = 32
    // is reached by 256 x sum >= 32 at the first sample of each colour; EXR
    // (x 8) needs a sum of 1 too for M*8/4 = 256 -> first sample as well;
    // use the larger sum check on green.
    const int m = 128;
    for (const Case& c : {Case{false, false, {}}, Case{true, false, {}}, Case{false, true, {}}}) {
        CameraSensor sensor;
        sensor.colors = 3;
        sensor.isXTrans = c.xtrans;
        sensor.isEXR = c.exr;
        if (c.xtrans) {
            // 9 is LibRaw's mark for X-Trans: the colours then come from the 6 x 6 table and not
            // from the bits of filters.
            fake.raw->imgdata.idata.filters = 9;
            for (int r = 0; r < 6; ++r)
                for (int k = 0; k < 6; ++k)
                    fake.raw->imgdata.idata.xtrans[r][k] = char(kXTrans[std::size_t(r * 6 + k)]);
        } else {
            fake.raw->imgdata.idata.filters = 0x94949494;
        }
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(ReadBayerImage(sensor, plane, *fake.raw));
        const std::uint64_t base = std::uint64_t(m) * (c.exr ? 8 : 1);
        // Red and blue need a quarter of the base and green half of it, doubled for X-Trans; EXR
        // multiplies the base by 8. In plain Bayer that is 32, 64 and 32, with EXR 256, 512 and
        // 256.
        const std::uint64_t t[3] = {c.xtrans ? base / 2 : base / 4, c.xtrans ? base : base / 2,
                                    c.xtrans ? base / 2 : base / 4};
        for (int k = 0; k < 3; ++k) {
            // Independent walk over the sorted samples of the channel.
            std::vector<int> values;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x) {
                    const int code = c.xtrans ? kXTrans[std::size_t((y % 6) * 6 + x % 6)]
                                              : kRggb[std::size_t((y % 2) * 2 + x % 2)];
                    if (code == k)
                        values.push_back(fake.samples[std::size_t(y * 16 + x)]);
                }
            std::sort(values.begin(), values.end());
            int expected = 0;
            // Sample i brings the running count to i + 1. With EXR green needs 512, so (i + 1) *
            // 256 reaches it at the second green sample: the first is 101, the second 103, and 103
            // is the level.
            for (std::size_t i = 0; i < values.size(); ++i)
                if ((i + 1) * 256 >= t[k]) {
                    expected = values[i];
                    break;
                }
            EXPECT_EQ(sensor.blackLevels[std::size_t(k)], expected) << "channel " << k << " xtrans " << c.xtrans
                                                                   << " exr " << c.exr;
        }
    }
}

TEST(BlackLevels, GivenLevelsAreKeptExceptByTheFourColourReader)
{
    FakeRaw fake(8, 8, 8, 8, 0, 0);
    CameraSensor sensor;
    sensor.colors = 3;
    // A record that already has levels keeps them in this reader: the estimate only fills an empty
    // list.
    sensor.blackLevels = {7, 8, 9};
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(ReadBayerImage(sensor, plane, *fake.raw));
    EXPECT_EQ(sensor.blackLevels, (std::vector<std::uint16_t>{7, 8, 9}));

    std::strcpy(fake.raw->imgdata.idata.cdesc, "GMCY");
    fake.raw->imgdata.idata.filters = 0xE1E1E1E1;
    CameraSensor four;
    four.colors = 4;
    four.bitsPerSample = 12;
    four.blackLevels = {7, 8, 9, 10};
    ASSERT_TRUE(ReadGMCYImage(four, plane, *fake.raw));
    ASSERT_EQ(four.blackLevels.size(), 4u);
    EXPECT_NE(four.blackLevels, (std::vector<std::uint16_t>{7, 8, 9, 10}));
    ASSERT_EQ(four.asShotNeutral.size(), 4u);
    // This reader also sets the white balance itself: the neutral found from the samples becomes
    // the as-shot neutral, and each multiplier is its reciprocal, so a neutral of 0.5 gives a
    // factor of 2.
    EXPECT_EQ(four.asShotNeutral, four.autoNeutral);
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(four.whiteBalance[std::size_t(c)], float(1.0 / four.asShotNeutral[std::size_t(c)]));
}

TEST(SuperCcd, PatternRowsFromTheFirstCell)
{
    FakeRaw fake(4, 4, 4, 4, 0, 0);
    // Fields 0..3 = R, G, G, B (0x94 = 10 01 01 00 from field 3 down).
    const QByteArray p = SuperCcdPattern(*fake.raw);
    // Colour numbers, 0 red, 1 green, 2 blue. Rows read G R G B and G B G R in turn, so the
    // pattern repeats after two rows.
    const char expected[16] = {1, 0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0};
    // The length is passed because the data contains zero bytes; without it the array would end at
    // the first one.
    EXPECT_EQ(p, QByteArray(expected, 16));
}

TEST(DirectRaf, StoredDiagonalLayoutWithEqualMargins)
{
    // The arguments end with the top margin 1 and the left margin 2. The margins are taken off on
    // both sides, so 10 x 8 raw sites leave (10 - 4) x (8 - 2) = 6 x 6.
    FakeRaw fake(10, 8, 10, 8, 1, 2);
    CameraSensor sensor;
    sensor.colors = 3;
    sensor.topMargin = 1;
    sensor.leftMargin = 2;
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(ReadDirectRafImage(sensor, plane, *fake.raw));
    ASSERT_EQ(plane.width(), 6);
    ASSERT_EQ(plane.height(), 6);
    const CfaLookup4x4 lookup(SuperCcdPattern(*fake.raw));
    const std::vector<std::uint16_t> got = Samples(plane, kRgb);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // The pattern is looked up at the raw position, margins added; using the plane's own x
            // and y would shift the colours.
            const int c = lookup.colorAt(unsigned(x + 2), unsigned(y + 1));
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(got[std::size_t((y * 6 + x) * 3 + k)],
                          k == c ? fake.samples[std::size_t((y + 1) * 10 + x + 2)] : 0);
        }
    EXPECT_EQ(sensor.cfaPattern, SuperCcdPattern(*fake.raw));
}

TEST(Raf, RowPairsMergeIntoDoubleWidthRows)
{
    // Taller than wide: the bounds are the raw size.
    FakeRaw fake(8, 12, 8, 12, 2, 1);
    CameraSensor sensor;
    sensor.colors = 3;
    sensor.topMargin = 2;
    sensor.leftMargin = 1;
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(ReadRafImage(sensor, plane, *fake.raw));
    // Two raw rows become one of double width: 8 - 2 * 1 = 6 visible columns make 12, and 12 - 2 *
    // 2 = 8 visible rows make 4.
    ASSERT_EQ(plane.width(), 2 * 8 - 4);
    ASSERT_EQ(plane.height(), (12 - 4) / 2);
    const std::vector<std::uint16_t> got = Samples(plane, kRgb);
    // The colours as stored, by y % 4 and x % 4: even rows alternate red and blue, odd rows are
    // green throughout.
    static const int kStored[16] = {0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2, 0, 1, 1, 1, 1};
    for (int y = 2; y < 10; ++y)
        for (int x = 1; x < 7; ++x) {
            // Even raw rows go to the even columns, odd ones between them. Site x = 3, y = 5 lands
            // in row (5 - 2) / 2 = 1, column 2 * 2 + 1 = 5, and is green.
            const int row = (y - 2) / 2, col = 2 * (x - 1) + (y % 2);
            const int c = kStored[(y % 4) * 4 + x % 4];
            EXPECT_EQ(got[std::size_t((row * plane.width() + col) * 3 + c)], fake.samples[std::size_t(y * 8 + x)])
                << x << "," << y;
        }
    EXPECT_EQ(sensor.cfaPattern, SuperCcdPattern(*fake.raw)) << "the demosaicing pattern replaces the stored one";
}

TEST(Failures, EachReaderLogsAndKeepsThePlane)
{
    struct Case {
        const char* what;
        std::function<bool(CameraSensor&, DataStorage::PixelPlane&, const LibRaw&)> reader;
        std::function<void(CameraSensor&, FakeRaw&)> setup;
        const char* message;
    };
    const auto noImage = [](CameraSensor&, FakeRaw& f) { f.raw->imgdata.rawdata.raw_image = nullptr; };
    const auto mono = [](CameraSensor& s, FakeRaw&) { s.colors = 1; };
    const Case cases[] = {
        {"bayer null", ReadBayerImage, noImage, "ReadBayerImage: rawdata -> raw image is null"},
        {"bayer mono", ReadBayerImage, mono, "ReadImage: unsupported image type or colorspace"},
        {"direct null", ReadDirectRafImage, noImage, "ReadDirectRafImage: rawdata -> raw image is null"},
        {"direct mono", ReadDirectRafImage, mono, "ReadDirectRafImage: unsupported image type or colorspace"},
        {"raf null", ReadRafImage, noImage, "ReadRafImage: rawdata -> raw image is null"},
        {"raf mono", ReadRafImage, mono, "ReadRafImage: unsupported image type or colorspace"},
        {"raf wide", ReadRafImage, [](CameraSensor&, FakeRaw&) {}, "ReadRafImage: Access violation in read image"},
        {"raf odd rows", ReadRafImage,
         [](CameraSensor& s, FakeRaw& f) {
             // 15 rows minus a margin of 2 at top and bottom leave 11, which cannot be merged in
             // pairs.
             f.raw->imgdata.rawdata.sizes.raw_height = 15;
             s.topMargin = 2;
         },
         "ReadRafImage: Access violation in read image"},
        {"direct wide margins", ReadDirectRafImage, [](CameraSensor& s, FakeRaw&) { s.leftMargin = 9; },
         "ReadDirectRafImage: Access violation in read image"},
        {"gmcy null", ReadGMCYImage, noImage, "ReadGMCYImage: rawdata -> raw image is null"},
        {"gmcy bits", ReadGMCYImage, [](CameraSensor& s, FakeRaw&) { s.bitsPerSample = 8; },
         "ReadGMCYImage: not supported color space"},
        {"full null", ReadFullColorImage, noImage, "ReadFullColorImage: rawdata and color4_image are null"},
        {"full mono colour3 only", ReadFullColorImage,
         [](CameraSensor& s, FakeRaw& f) {
             // Static because the raw object keeps the pointer after the lambda has returned.
             static std::uint16_t rgb[16 * 16][3];
             f.raw->imgdata.rawdata.raw_image = nullptr;
             f.raw->imgdata.rawdata.color3_image = rgb;
             s.colors = 1;
         },
         "ReadFullColorImage: empty data-source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRaw fake(16, 16, 16, 16, 0, 0);
        CameraSensor sensor;
        sensor.colors = 3;
        sensor.bitsPerSample = 12;
        c.setup(sensor, fake);
        // A failing reader must leave the caller's plane alone, and 3 x 2 is recognisable because
        // the raw data is 16 x 16.
        DataStorage::PixelPlane plane(0x2, DataStorage::ChannelType_UInt8, ISize(3, 2), nullptr);
        const TestSupport::MessageCapture capture(FfCriticals());
        EXPECT_FALSE(c.reader(sensor, plane, *fake.raw));
        EXPECT_TRUE(TestSupport::MessageCapture::contains(QString::fromLatin1(c.message)))
            << TestSupport::MessageCapture::texts().join('|').toStdString();
        EXPECT_EQ(plane.width(), 3);
        EXPECT_EQ(plane.height(), 2);
        fake.raw->imgdata.rawdata.color3_image = nullptr;
    }
}

TEST(FullColour, RawSizeZeroGivesAnEmptyPlane)
{
    FakeRaw fake(0, 0, 0, 0, 0, 0);
    // A single element is enough, as no pixel is read at size 0. The pointer must not be null,
    // though: with neither buffer the reader fails and keeps the plane.
    static std::uint16_t rgb[1][4];
    fake.raw->imgdata.rawdata.raw_image = nullptr;
    fake.raw->imgdata.rawdata.color4_image = rgb;
    CameraSensor sensor;
    sensor.colors = 3;
    DataStorage::PixelPlane plane(0x2, DataStorage::ChannelType_UInt8, ISize(3, 2), nullptr);
    EXPECT_TRUE(ReadFullColorImage(sensor, plane, *fake.raw));
    EXPECT_EQ(plane.width(), 0);
    EXPECT_EQ(plane.height(), 0);
    fake.raw->imgdata.rawdata.color4_image = nullptr;
}

TEST(Helpers, ColourNumbersOfLetters)
{
    const TestSupport::MessageCapture capture(FfCriticals());
    // 'E' is known and numbered 3 although three-colour sensors have no such channel. The match is
    // case-sensitive, so 'g' is unknown, as are 'C' and the terminator: three messages in total.
    const std::pair<char, int> cases[] = {{'R', 0}, {'G', 1}, {'B', 2}, {'E', 3}, {'C', -1}, {'g', -1}, {'\0', -1}};
    for (const auto& [letter, number] : cases)
        EXPECT_EQ(color_num_by_char(letter), number) << letter;
    EXPECT_EQ(TestSupport::MessageCapture::texts().count("color_num_by_char: unknown component in raw data"), 3);
}

TEST(Helpers, UnknownPatternEntriesSkipTheirSamples)
{
    FakeRaw fake(4, 4, 4, 4, 0, 0);
    std::strcpy(fake.raw->imgdata.idata.cdesc, "RGBE"); // field index 3 is 'E' = 3: no channel
    fake.raw->imgdata.idata.filters = 0xE4E4E4E4;     // R G / B E
    CameraSensor sensor;
    sensor.colors = 3;
    DataStorage::PixelPlane plane;
    ASSERT_TRUE(ReadBayerImage(sensor, plane, *fake.raw));
    const std::vector<std::uint16_t> got = Samples(plane, kRgb);
    // 'E' stands on the odd columns of the odd rows, 4 of the 16 sites. Those pixels must be 0 in
    // the three channels.
    for (int y = 1; y < 4; y += 2)
        for (int x = 1; x < 4; x += 2)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(got[std::size_t((y * 4 + x) * 3 + k)], 0);
    int counted = 0;
    for (const std::vector<int>& h : sensor.channelHistograms)
        for (int v : h)
            counted += v;
    // 16 sites less the 4 skipped ones: a sample without a channel is not counted in a histogram
    // either.
    EXPECT_EQ(counted, 12);
}

TEST(Helpers, HistogramLowLevelTable)
{
    std::vector<int> h(65536, 0);
    h[10] = 1;
    h[20] = 3;
    h[65535] = 4;
    struct Case {
        std::uint64_t threshold;
        int level;
    };
    // The running counts are 1, 4 and 8, times 256: 256, 1024 and 2048. A threshold just met takes
    // that level and one more goes on to the next; 0 is met at level 0, and 2049 is never reached,
    // which gives 0.
    for (const Case& c : {Case{0, 0}, Case{256, 10}, Case{257, 20}, Case{1024, 20}, Case{1025, 65535},
                          Case{2048, 65535}, Case{2049, 0}})
        EXPECT_EQ(HistogramLowLevel(h, c.threshold), c.level) << c.threshold;
    // Counts whose running sum times 256 passes 2^32: taken in 64 bits.
    std::vector<int> big(65536, 0);
    // After level 5 the product is exactly 2^32, one short of the threshold, so the answer is
    // level 6. In 32 bits the product would wrap to 0.
    big[5] = 1 << 24;
    big[6] = 1 << 24;
    EXPECT_EQ(HistogramLowLevel(big, (std::uint64_t(1) << 32) + 1), 6);
}

TEST(Helpers, AutoNeutralTable)
{
    const auto histogram = [](std::initializer_list<std::pair<int, int>> bins) {
        std::vector<int> h(65536, 0);
        for (const auto& [bin, count] : bins)
            h[std::size_t(bin)] = count;
        return h;
    };
    // Tops 1000, 2000 and 500 above black 100: ranges 900, 1900, 400.
    EXPECT_EQ(ComputeAutoNeutral({histogram({{1000, 10}}), histogram({{2000, 10}}), histogram({{500, 10}})},
                                 {100, 100, 100}),
              (std::vector<double>{900.0 / 1900, 1.0, 400.0 / 1900}));
    // Only bins 0 and 1: the high level is 65535.
    EXPECT_EQ(ComputeAutoNeutral({histogram({{0, 5}, {1, 5}}), histogram({{32767, 1}})}, {0, 0}),
              (std::vector<double>{1.0, 32767.0 / 65535}));
    // A high level below black gives no range, not a wrapped one; all
    // ranges 0 give 1.
    EXPECT_EQ(ComputeAutoNeutral({histogram({{50, 1}}), histogram({{300, 1}})}, {100, 100}),
              (std::vector<double>{0.0, 1.0}));
    // An empty histogram has no range, and 50 lies below black 100, so both ranges are 0 and there
    // is no largest range to divide by. The result is then 1 for both.
    EXPECT_EQ(ComputeAutoNeutral({histogram({}), histogram({{50, 1}})}, {0, 100}), (std::vector<double>{1.0, 1.0}));
    // 1/256 of the samples may lie above the level found.
    EXPECT_EQ(ComputeAutoNeutral({histogram({{100, 255}, {900, 1}}), histogram({{100, 254}, {900, 2}})}, {0, 0}),
              (std::vector<double>{1.0, 1.0}));
}

TEST(Helpers, LookupsKeepTheirOwnCopy)
{
    QByteArray p(36, '\0');
    for (int i = 0; i < 36; ++i)
        p[i] = char(i % 3);
    // colorAt takes x before y and wraps both: (1, 9) in the 8-row pattern is row 1, column 1, so
    // byte 3 and colour 0; (13, 8) in the 6 x 6 one is row 2, column 1, so byte 13 and colour 1.
    const CfaLookup8x2 a(p);
    const CfaLookup4x4 b(p);
    const CfaLookup6x6 c(p);
    p.fill('\x7');
    EXPECT_EQ(a.colorAt(1, 9), (1 * 2 + 1) % 3);
    EXPECT_EQ(b.colorAt(6, 5), (1 * 4 + 2) % 3);
    EXPECT_EQ(c.colorAt(13, 8), (2 * 6 + 1) % 3);
    const CfaLookup6x6 shortPattern(QByteArray(4, '\1'));
    EXPECT_EQ(shortPattern.colorAt(5, 5), -1) << "missing bytes index nothing";
}

} // namespace

namespace {

TEST(Helpers, TheReaderOfEachLayout)
{
    struct Case {
        bool fullColor, raf, directRaf, gmcy;
        SensorReader reader;
    };
    // The rows set lower-ranking flags too, which fixes the order of the choice: full colour wins
    // over the rest, directRaf counts only together with raf, then comes GMCY, and Bayer is what
    // remains.
    for (const Case& c : {Case{true, true, true, true, ReadFullColorImage}, Case{false, true, true, true, ReadDirectRafImage},
                          Case{false, true, false, true, ReadRafImage}, Case{false, false, true, true, ReadGMCYImage},
                          Case{false, false, true, false, ReadBayerImage}}) {
        CameraSensor sensor;
        sensor.isFullColor = c.fullColor;
        sensor.isRaf = c.raf;
        sensor.isDirectRaf = c.directRaf;
        sensor.isGMCY = c.gmcy;
        EXPECT_EQ(SensorReaderFor(sensor), c.reader);
    }
}

} // namespace
