// The camera sensor record as FillCameraSensor and FillCameraSensorMatrices
// fill it from a LibRaw object whose description the test sets itself.

#include "document/fileformat/raw/CameraSensor.h"

#include <libraw/libraw.h>

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

// Drives the two fill functions with hand-made LibRaw descriptions and compares the resulting
// record field by field. BayerCamera supplies the baseline; a test overwrites the few fields it is
// about, runs FillCameraSensor, and then calls FillCameraSensorMatrices on the same record when
// matrices or the crop matter. Where logging matters, a LogCapture routes Qt's messages through
// Collect into its own list, with g_messages as the link between them. ShiftCfaPattern is tested
// without LibRaw, on records set up by hand.
std::vector<std::string>* g_messages = nullptr;

// Qt takes a plain function pointer as handler, which cannot carry a list of its own, so the
// target is reached through g_messages.
void Collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    // Null occurs when nested captures end: the inner destructor puts Collect back and clears the
    // pointer, and messages are dropped until the outer destructor restores the first handler.
    if (g_messages)
        g_messages->push_back(text.toStdString());
}

// Collects the messages logged while it lives.
struct LogCapture {
    LogCapture()
    {
        // The list is set before the handler is installed, so Collect has its target from the
        // first message on.
        g_messages = &messages;
        previous = qInstallMessageHandler(Collect);
    }
    // Captures have to end in the reverse order of their creation, because each puts back the
    // handler it found.
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        g_messages = nullptr;
    }
    std::vector<std::string> messages;
    // For a capture made inside another one this is Collect itself.
    QtMessageHandler previous;
};

// Taking the array by reference makes N the field's own size. A longer text is cut at N and then
// has no terminating zero; a shorter one leaves zeros up to the end, so nothing of an earlier text
// remains.
template <std::size_t N>
void SetText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N);
}

// A LibRaw object described as a three-colour Bayer camera.
std::unique_ptr<LibRaw> BayerCamera()
{
    auto raw = std::make_unique<LibRaw>(0);
    libraw_data_t& d = raw->imgdata;
    SetText(d.idata.make, "Maker");
    SetText(d.idata.model, "Model Ü");
    SetText(d.idata.cdesc, "RGBG");
    d.idata.colors = 3;
    // Two bits per pixel hold an index into cdesc, lowest bits first: 0x94 reads 0, 1, 1, 2, which
    // is R G above G B.
    d.idata.filters = 0x94949494;
    d.idata.raw_count = 7;
    // Non-zero makes the camera a DNG. A test that needs another kind of file has to clear it.
    d.idata.dng_version = 0x01040000;
    d.sizes.flip = 6;
    d.sizes.top_margin = 4;
    d.sizes.left_margin = 8;
    d.sizes.pixel_aspect = 1.0;
    d.color.raw_bps = 14;
    d.color.maximum = 16383;
    const float mul[4] = {2.1f, 1.0f, 1.6f, 1.0f};
    std::memcpy(d.color.cam_mul, mul, sizeof mul);
    // One row per camera colour, one column each for X, Y and Z. The fourth row has values of its
    // own, so the four-colour test can tell that it was copied.
    const float xyz[4][3] = {{0.7, -0.2, -0.05}, {-0.4, 1.2, 0.2}, {-0.1, 0.2, 0.6}, {0.11, 0.12, 0.13}};
    std::memcpy(d.color.cam_xyz, xyz, sizeof xyz);
    const unsigned crop[4] = {8, 8, 6000, 4000};
    std::memcpy(d.color.dng_levels.default_crop, crop, sizeof crop);
    d.other.shutter = 0.004f;
    // Not a whole number, so the int in the record shows truncation (199) rather than rounding
    // (200).
    d.other.iso_speed = 199.9f;
    d.other.focal_len = 50.0f;
    d.other.aperture = 2.8f;
    return raw;
}

} // namespace

TEST(CameraSensor, Defaults)
{
    const CameraSensor s;
    EXPECT_EQ(s.flip, 1);
    EXPECT_EQ(s.whiteBalance[2], 1.0f);
    EXPECT_EQ(s.temperature1, 5000);
    EXPECT_EQ(s.temperature2, 5000);
    EXPECT_EQ(s.whiteXY[0], 0.3324);
    EXPECT_EQ(s.whiteXY[1], 0.3474);
    EXPECT_EQ(s.toneFunction, &DataStorage::raw_tone_curve_acr3_default::Instance());
    EXPECT_EQ(s.toneTable.Count(), 4096u);
    // Index 4096 lies one past Count(), so the table has to hold one entry more than it counts.
    EXPECT_EQ(s.toneTable.Values()[4096], 0.0f);
    // Width 0 is how a record shows that this matrix has not been filled.
    EXPECT_EQ(s.cameraToPCS.width(), 0);
    EXPECT_EQ(DirectRafCameraIds(), (std::vector<int>{392001, 383501, 392201, 389701}));
}

TEST(CameraSensor, FillsFromLibRaw)
{
    auto raw = BayerCamera();
    CameraSensor s;
    FillCameraSensor(s, *raw);
    EXPECT_EQ(s.flip, 6);
    EXPECT_EQ(s.bitsPerSample, 14);
    EXPECT_EQ(s.whiteBalance[0], 2.1f);
    EXPECT_EQ(s.whiteBalance[2], 1.6f);
    EXPECT_EQ(s.exposureTime, 0.004f);
    EXPECT_EQ(s.iso, 199);
    EXPECT_EQ(s.focalLength, 50.0f);
    EXPECT_EQ(s.apertureValue, 2.8f);
    // About 17.86. The exact comparison needs the record to do the same division in float.
    EXPECT_EQ(s.fNumber, 50.0f / 2.8f);
    EXPECT_EQ(s.rawCount, 7);
    EXPECT_EQ(s.topMargin, 4);
    EXPECT_EQ(s.leftMargin, 8);
    EXPECT_EQ(s.make, QStringLiteral("Maker"));
    EXPECT_EQ(s.model, QString::fromUtf8("Model Ü"));
    EXPECT_EQ(s.colors, 3);
    EXPECT_TRUE(s.isBayer);
    EXPECT_FALSE(s.isGMCY);
    EXPECT_FALSE(s.isXTrans);
    EXPECT_FALSE(s.isFullColor);
    EXPECT_FALSE(s.isMonochrome);
    EXPECT_FALSE(s.isEXR);
    EXPECT_EQ(s.temperature1, 2850);
    EXPECT_EQ(s.temperature2, 7500);
    EXPECT_EQ(s.maximum, 16383u);
    EXPECT_EQ(s.pixelAspect, 1.0f);
    EXPECT_EQ(s.dngVersion, 0x01040000);
    // Two conditions fail here: fuji_width is 0 and the DNG version is set.
    EXPECT_FALSE(s.isRaf);
    EXPECT_TRUE(s.blackLevels.empty());

    // The matrices come second, on a record that already holds the colour count and sensor flags.
    FillCameraSensorMatrices(s, *raw);
    EXPECT_EQ(s.defaultCrop, (std::vector<int>{8, 8, 6000, 4000}));
    ASSERT_EQ(s.colorMatrix1.height(), 3);
    ASSERT_EQ(s.colorMatrix1.width(), 3);
    // at() takes the column first, so (1, 0) is row 0, column 1 of cam_xyz. The expected value is
    // the float widened to double; a plain -0.2 would differ in the last digits.
    EXPECT_EQ(s.colorMatrix1.at(1, 0), double(-0.2f));
    EXPECT_EQ(s.colorMatrix1.at(2, 2), double(0.6f));
    EXPECT_EQ(s.colorMatrix2.at(0, 1), double(-0.4f));
    ASSERT_EQ(s.cameraToPCS.height(), 3);
    EXPECT_EQ(s.cameraToPCS.at(0, 2), double(-0.1f));
}

// Converting a float outside the range of int is undefined in C++, so the fill has to clamp. In
// range it truncates toward zero (-3.7 gives -3), finite values beyond it saturate, and NaN and
// infinity give 0.
TEST(CameraSensor, ShootingDataOutsideIntStaysDefined)
{
    const struct {
        float iso;
        int want;
    } cases[] = {{0.0f, 0}, {-3.7f, -3}, {1e20f, std::numeric_limits<int>::max()},
                 {-1e20f, std::numeric_limits<int>::min()}, {std::nanf(""), 0}, {INFINITY, 0}};
    for (const auto& c : cases) {
        auto raw = BayerCamera();
        raw->imgdata.other.iso_speed = c.iso;
        // Dividing the focal length by this would give infinity; the record is expected to hold 0
        // instead.
        raw->imgdata.other.aperture = 0;
        CameraSensor s;
        FillCameraSensor(s, *raw);
        EXPECT_EQ(s.iso, c.want) << c.iso;
        EXPECT_EQ(s.fNumber, 0.0f);
    }
}

// LibRaw keeps the aspect as a double and the record as a float. 1e300 has no float value, so the
// largest finite float of the same sign takes its place, and NaN becomes 0.
TEST(CameraSensor, PixelAspectBeyondFloatSaturates)
{
    const struct {
        double aspect;
        float want;
    } cases[] = {{0.5, 0.5f},
                 {1e300, std::numeric_limits<float>::max()},
                 {-1e300, -std::numeric_limits<float>::max()},
                 {std::nan(""), 0.0f}};
    for (const auto& c : cases) {
        auto raw = BayerCamera();
        raw->imgdata.sizes.pixel_aspect = c.aspect;
        CameraSensor s;
        FillCameraSensor(s, *raw);
        EXPECT_EQ(s.pixelAspect, c.want) << c.aspect;
    }
}

TEST(CameraSensor, FourColourBayerBecomesThree)
{
    auto raw = BayerCamera();
    // With RGBG the fourth colour is the second green, so the record counts three.
    raw->imgdata.idata.colors = 4;
    CameraSensor s;
    FillCameraSensor(s, *raw);
    EXPECT_EQ(s.colors, 3);
    EXPECT_TRUE(s.isBayer);
    // LibRaw still reports four colours at this point, yet the matrix must have three rows.
    FillCameraSensorMatrices(s, *raw);
    EXPECT_EQ(s.colorMatrix1.height(), 3);
}

TEST(CameraSensor, GMCYKeepsFourColoursAndFourRows)
{
    auto raw = BayerCamera();
    SetText(raw->imgdata.idata.cdesc, "GMCY");
    raw->imgdata.idata.colors = 4;
    raw->imgdata.color.cblack[6] = 100; // ignored for four-colour sensors
    CameraSensor s;
    FillCameraSensor(s, *raw);
    EXPECT_TRUE(s.isGMCY);
    EXPECT_FALSE(s.isBayer);
    EXPECT_EQ(s.colors, 4);
    // One non-zero pattern entry would trigger the copy on a Bayer camera. GMCY leaves the list
    // empty, unlike the four-colour RGBE camera in BlackLevelsFromThePatternCell.
    EXPECT_TRUE(s.blackLevels.empty());
    FillCameraSensorMatrices(s, *raw);
    ASSERT_EQ(s.colorMatrix1.height(), 4);
    ASSERT_EQ(s.colorMatrix1.width(), 3);
    // Row 3, column 2: the last value of the fourth row, which three-colour cameras drop.
    EXPECT_EQ(s.colorMatrix1.at(2, 3), double(0.13f));
    ASSERT_EQ(s.cameraToPCS.height(), 4);
    EXPECT_EQ(s.cameraToPCS.at(0, 3), double(0.11f));

    // "GMCY" with three colours is no four-colour sensor.
    raw->imgdata.idata.colors = 3;
    CameraSensor t;
    FillCameraSensor(t, *raw);
    EXPECT_FALSE(t.isGMCY);
}

// BayerCamera still supplies a crop and a non-zero cam_xyz here, so the empty crop and the
// identity show that both are passed over for a monochrome sensor, not that they were absent.
TEST(CameraSensor, MonochromeGetsIdentityAndNoCrop)
{
    auto raw = BayerCamera();
    raw->imgdata.idata.colors = 1;
    raw->imgdata.idata.filters = 0;
    SetText(raw->imgdata.idata.cdesc, "");
    CameraSensor s;
    FillCameraSensor(s, *raw);
    EXPECT_TRUE(s.isMonochrome);
    EXPECT_TRUE(s.isFullColor);
    FillCameraSensorMatrices(s, *raw);
    EXPECT_TRUE(s.defaultCrop.empty());
    ASSERT_EQ(s.colorMatrix1.height(), 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(s.colorMatrix1.at(j, i), i == j ? 1.0 : 0.0);
            EXPECT_EQ(s.colorMatrix2.at(j, i), i == j ? 1.0 : 0.0);
        }
    EXPECT_EQ(s.cameraToPCS.width(), 0);
}

TEST(CameraSensor, EmptyColourMatrixBecomesIdentityWithMessage)
{
    auto raw = BayerCamera();
    // The camera is a DNG, but its dng_color matrices were not set either, so the identity is what
    // remains.
    std::memset(raw->imgdata.color.cam_xyz, 0, sizeof raw->imgdata.color.cam_xyz);
    CameraSensor s;
    FillCameraSensor(s, *raw);
    // Created after FillCameraSensor, so the count covers the matrix step alone.
    LogCapture log;
    FillCameraSensorMatrices(s, *raw);
    // Has to be an ASSERT, since the next line reads the first element.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "FillCameraSensorWithExtendedData: empty ColorMatrix, use default");
    EXPECT_EQ(s.colorMatrix1.at(0, 0), 1.0);
    EXPECT_EQ(s.colorMatrix1.at(1, 0), 0.0);
    EXPECT_EQ(s.colorMatrix2.at(2, 2), 1.0);
    // Only the colour matrices fall back; the camera-to-PCS copy stays 0.
    EXPECT_EQ(s.cameraToPCS.at(0, 0), 0.0);

    // One non-zero value is enough to keep the matrix, and nothing is logged.
    raw->imgdata.color.cam_xyz[2][1] = 0.5f;
    CameraSensor t;
    FillCameraSensor(t, *raw);
    // The outer capture is still alive; from here on messages go to this list and no longer to the
    // outer one.
    LogCapture quiet;
    FillCameraSensorMatrices(t, *raw);
    EXPECT_TRUE(quiet.messages.empty());
    // The 0 from LibRaw, where the identity would have 1.
    EXPECT_EQ(t.colorMatrix1.at(0, 0), 0.0);
}

// isRaf needs a non-zero fuji_width and a DNG version of 0, while isDirectRaf looks at the camera
// id alone. The two flags are therefore independent, and the cases show each one set without the
// other.
TEST(CameraSensor, FujiFlags)
{
    const struct {
        unsigned fujiWidth, dngVersion;
        unsigned long long camId;
        bool raf, direct;
    } cases[] = {
        {1440, 0, 392001, true, true},
        {1440, 0x01040000, 392001, false, true},
        {1440, 0, 389701, true, true},
        {0, 0, 383501, false, true},
        {1440, 0, 123456, true, false},
        // Only the low 32 bits of the camera id count.
        {1440, 0, (1ull << 32) | 392201u, true, true},
    };
    for (const auto& c : cases) {
        auto raw = BayerCamera();
        raw->imgdata.rawdata.ioparams.fuji_width = c.fujiWidth;
        // BayerCamera sets a DNG version, which would turn isRaf off in the cases that expect it.
        raw->imgdata.idata.dng_version = c.dngVersion;
        raw->imgdata.lens.makernotes.CamID = c.camId;
        CameraSensor s;
        FillCameraSensor(s, *raw);
        EXPECT_EQ(s.fujiWidth, int(c.fujiWidth));
        EXPECT_EQ(s.isRaf, c.raf) << c.camId;
        EXPECT_EQ(s.isDirectRaf, c.direct) << c.camId;
    }
}

// Filters of 9 mark X-Trans and 0 a sensor without a colour pattern. EXR is found in either name
// field, in capitals in the model or in lower case in the normalized name, but a name that merely
// begins with it does not count.
TEST(CameraSensor, PatternAndModelFlags)
{
    const struct {
        unsigned filters;
        const char* model;
        const char* normalized;
        bool xtrans, full, exr;
    } cases[] = {
        {9, "X-T3", "X-T3", true, false, false},
        {0, "F550EXR", "", false, true, true},
        {0x16161616, "Fine", "finepix s200exr", false, false, true},
        {0x16161616, "EXR camera", "EXR camera", false, false, false},
    };
    for (const auto& c : cases) {
        auto raw = BayerCamera();
        raw->imgdata.idata.filters = c.filters;
        SetText(raw->imgdata.idata.model, c.model);
        SetText(raw->imgdata.idata.normalized_model, c.normalized);
        CameraSensor s;
        FillCameraSensor(s, *raw);
        EXPECT_EQ(s.isXTrans, c.xtrans) << c.model;
        EXPECT_EQ(s.isFullColor, c.full) << c.model;
        EXPECT_EQ(s.isEXR, c.exr) << c.model;
    }
}

TEST(CameraSensor, BlackLevelsFromThePatternCell)
{
    auto raw = BayerCamera();
    // The copy starts at entry 6. Entries 4 and 5 stay 0 throughout, so the result cannot depend
    // on them.
    unsigned* cb = raw->imgdata.color.cblack;
    cb[6] = 512;
    cb[7] = 514;
    cb[8] = 516;
    cb[9] = 518;
    CameraSensor s;
    FillCameraSensor(s, *raw);
    // Three colours take three entries, and 518 is left out.
    EXPECT_EQ(s.blackLevels, (std::vector<std::uint16_t>{512, 514, 516}));

    // Any of the four entries triggers the copy; four colours copy four.
    cb[6] = cb[7] = cb[8] = 0;
    // RGBE, unlike RGBG, keeps its four colours, so entry 9 is copied as well.
    raw->imgdata.idata.colors = 4;
    SetText(raw->imgdata.idata.cdesc, "RGBE");
    CameraSensor t;
    FillCameraSensor(t, *raw);
    EXPECT_EQ(t.blackLevels, (std::vector<std::uint16_t>{0, 0, 0, 518}));

    cb[9] = 0;
    CameraSensor u;
    FillCameraSensor(u, *raw);
    EXPECT_TRUE(u.blackLevels.empty());
}

// LibRaw's text fields need not end in a zero and its colour count may be out of range. Reading
// has to stop at the field's size, and the count must not lead past the four pattern entries.
TEST(CameraSensor, UnterminatedTextAndOddColourCounts)
{
    auto raw = BayerCamera();
    std::memset(raw->imgdata.idata.cdesc, 'G', sizeof raw->imgdata.idata.cdesc);
    std::memset(raw->imgdata.idata.make, 'M', sizeof raw->imgdata.idata.make);
    raw->imgdata.idata.colors = 40;
    // Without a non-zero entry the list would be empty and the limit of four would go untested.
    raw->imgdata.color.cblack[7] = 1;
    CameraSensor s;
    FillCameraSensor(s, *raw);
    EXPECT_FALSE(s.isBayer);
    EXPECT_EQ(s.make.size(), int(sizeof raw->imgdata.idata.make));
    EXPECT_EQ(s.blackLevels.size(), 4u);
    FillCameraSensorMatrices(s, *raw);
    EXPECT_EQ(s.colorMatrix1.height(), 3);

    raw->imgdata.idata.colors = -2;
    CameraSensor t;
    FillCameraSensor(t, *raw);
    // Entry 7 is still 1, so it is the negative count that yields no levels.
    EXPECT_TRUE(t.blackLevels.empty());
    FillCameraSensorMatrices(t, *raw);
    EXPECT_EQ(t.colorMatrix1.height(), 3);
}

// Sixteen entries are 8 rows of 2, entry 2r + c; thirty-six are 6 rows of 6. New entry (r, c)
// comes from row r + top and column c + left, wrapped. With top 7 and left 3, entry 0 reads row 7,
// column 1, which is 15, and entry 2 reads row 0, column 1, which is 1.
TEST(CameraSensor, ShiftCfaPattern)
{
    // Entry k holds k, so each shifted entry names its source.
    const struct {
        int top, left;
        bool xtrans;
        int size;
        std::vector<int> firstEntries; // new entries 0, 1, 2, 3
    } cases[] = {
        {0, 0, false, 16, {0, 1, 2, 3}},
        {1, 0, false, 16, {2, 3, 4, 5}},
        {0, 1, false, 16, {1, 0, 3, 2}},
        {7, 3, false, 16, {15, 14, 1, 0}},
        // Negative margins wrap as unsigned values: 2^32 - 1 is 7 mod 8.
        {-1, 0, false, 16, {14, 15, 0, 1}},
        {1, 2, true, 36, {8, 9, 10, 11}},
        {6, 11, true, 36, {5, 0, 1, 2}},
        // 2^32 - 1 is 3 mod 6, and adding a column wraps the sum to 0.
        {0, -1, true, 36, {3, 0, 1, 2}},
        // The X-Trans form needs the X-Trans flag; the 4 x 4 form is kept.
        {1, 1, false, 36, {0, 1, 2, 3}},
        {1, 1, false, 16, {3, 2, 5, 4}},
    };
    for (const auto& c : cases) {
        CameraSensor s;
        s.topMargin = c.top;
        s.leftMargin = c.left;
        s.isXTrans = c.xtrans;
        for (int k = 0; k < c.size; ++k)
            s.cfaPattern.append(char(k));
        s.ShiftCfaPattern();
        ASSERT_EQ(s.cfaPattern.size(), c.size);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(int(s.cfaPattern[k]), c.firstEntries[k]) << c.top << " " << c.left << " " << k;
    }
    CameraSensor odd;
    // A non-zero margin, so a shift of this three-entry pattern would show; a pattern of unknown
    // size has to stay as it is.
    odd.topMargin = 1;
    odd.cfaPattern = QByteArray("\x01\x02\x03", 3);
    odd.ShiftCfaPattern();
    EXPECT_EQ(odd.cfaPattern, QByteArray("\x01\x02\x03", 3));
}

// Fixes the order of the sources: LibRaw's cam_xyz if it has a non-zero value, then the DNG
// matrices of a DNG file, then the identity. A DNG with one matrix uses it for both.
TEST(CameraSensor, DngMatricesWhenLibRawHasNoCameraMatrix)
{
    // Three rows are given; the fourth is zero-initialised and copied along.
    const float a[4][3] = {{0.7171f, -0.1986f, 0.0648f}, {-0.8085f, 1.5555f, 0.2718f}, {-0.1170f, 0.2139f, 0.6951f}};
    const float d65[4][3] = {{0.6722f, -0.0635f, -0.0963f}, {-0.4287f, 1.2460f, 0.2028f}, {-0.0908f, 0.2162f, 0.5668f}};
    const struct {
        bool second, dng, cameraTable;
        const float (*want1)[3];
        const float (*want2)[3];
    } cases[] = {
        {true, true, false, a, d65},
        {false, true, false, a, a},
        // Not a DNG: the DNG fields do not count, the identity takes over.
        {true, false, false, nullptr, nullptr},
        // LibRaw's own table wins.
        {true, true, true, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto raw = BayerCamera();
        libraw_colordata_t& color = raw->imgdata.color;
        // Left in place, BayerCamera's matrix would win over the DNG ones.
        if (!c.cameraTable)
            std::memset(color.cam_xyz, 0, sizeof color.cam_xyz);
        raw->imgdata.idata.dng_version = c.dng ? 0x01040000 : 0;
        std::memcpy(color.dng_color[0].colormatrix, a, sizeof a);
        if (c.second)
            std::memcpy(color.dng_color[1].colormatrix, d65, sizeof d65);
        CameraSensor s;
        FillCameraSensor(s, *raw);
        LogCapture log;
        FillCameraSensorMatrices(s, *raw);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const double cam = raw->imgdata.color.cam_xyz[i][j];
                const double want1 = c.want1 ? c.want1[i][j] : c.cameraTable ? cam : (i == j ? 1.0 : 0.0);
                const double want2 = c.want2 ? c.want2[i][j] : c.cameraTable ? cam : (i == j ? 1.0 : 0.0);
                EXPECT_EQ(s.colorMatrix1.at(j, i), want1) << i << j;
                EXPECT_EQ(s.colorMatrix2.at(j, i), want2) << i << j;
                // The camera-to-PCS copy follows the second matrix, which matters in the case
                // where the two differ.
                if (c.want2)
                    EXPECT_EQ(s.cameraToPCS.at(j, i), want2);
            }
        // The message belongs to the identity fallback, so just the non-DNG case logs it.
        EXPECT_EQ(log.messages.size(), c.want1 || c.cameraTable ? 0u : 1u);
    }
}
