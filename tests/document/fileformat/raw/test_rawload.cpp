// The RAW load: every synthetic DNG develops into a 16-bit RGBA plane, the
// orientation follows raw-identify's flip, progress reaches the end of the
// stage and a cancel anywhere gives "Canceled by user"; the metadata that
// exiftool writes comes back in the sections; the registry opens RAW files
// and moves on from files LibRaw refuses.

#include "RawTestSupport.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/raw/FileFormatLibRaw.h"
#include "document/fileformat/raw/Raw1DFunction.h"
#include "document/fileformat/raw/RawColor.h"
#include "document/fileformat/raw/RawDevelop.h"
#include "document/fileformat/raw/RawThumbnail.h"

#include "datastorage/base/jobs/Progress.h"
#include "document/layers/Layer.h"
#include "document/layers/MetaData.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "fileformat/ImageToolSupport.h"
#include "support/MessageCapture.h"

#include <QBuffer>
#include <QDateTime>
#include <QStandardPaths>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

using namespace RawTest;
using namespace ImageTools;
using namespace Ilvex::Document;
using namespace Ilvex::DataStorage;

namespace {

// The initializer registers the environment before main runs, so its set-up precedes the first
// test. GoogleTest takes ownership of the object, and nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment("RawLoadTest"));

// The channel mask a developed plane must have, alpha included. It also selects the samples where
// whole planes are compared.
constexpr std::uint32_t kRgba = 0x201C;

TestSupport::CaptureFilter FfCriticals()
{
    TestSupport::CaptureFilter filter;
    filter.category = "lib.ff";
    filter.forwardOthers = true;
    return filter;
}

// Everything one load hands back. The error text is taken along because the format object lives
// only inside Load; profile and metaData may be null even when ok is true.
struct Loaded {
    bool ok = false;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t metaData;
    QImage thumbnail;
    QString error;
};

// Each call uses a new format object, so no option word or error text carries over from an earlier
// load. The bytes come by value because QBuffer wants a pointer to an array it may write. The
// default option word 4 leaves bit 0 clear.
Loaded Load(QByteArray bytes, int optionWord = 4, DataStorage::BaseProgressData* progress = nullptr,
            bool withMetaData = true)
{
    Loaded out;
    FileFormatLibRaw format;
    format.SetOptionWord(optionWord);
    QBuffer device(&bytes);
    // Otherwise the pointer stays null and goes to LoadPlane like that.
    if (withMetaData)
        out.metaData = new MetaData();
    out.ok = format.LoadPlane(&device, out.plane, out.profile, out.metaData, &out.thumbnail, progress);
    out.error = format.ErrorText();
    return out;
}

// A missing section gives an invalid QVariant, so the caller needs no check of its own before
// converting. metaData itself must not be null.
QVariant Value(const MetaData::ptr_t& metaData, const char* section, const char* key)
{
    const MetaDataSection::ptr& s = metaData->GetSection(section);
    return s ? s->GetValue(key) : QVariant();
}

// The shared fixtures, and a four-colour one with a 4 x 3 colour matrix
// (the shared "gmcy" has none, and the fallback identity has three rows).
const QByteArray& File(const std::string& name)
{
    // Built once, on the first call, and never changed afterwards, so the references that File
    // returns stay valid for the whole run.
    static const std::map<std::string, QByteArray> extra = [] {
        std::map<std::string, QByteArray> m;
        DngLayout gmcy = FixtureLayout("gmcy");
        const std::vector<float>& d = kMatrixD65; // rows R, G, B of XYZ to camera
        std::vector<float> rows;
        // Appends one matrix row of three numbers: row a alone when b is negative, otherwise the
        // mean of rows a and b. Four calls give the 12 numbers of the 4 x 3 matrix, and their
        // order fixes which row belongs to which filter colour.
        const auto mix = [&](int a, int b) {
            for (int c = 0; c < 3; ++c)
                rows.push_back(b < 0 ? d[a * 3 + c] : (d[a * 3 + c] + d[b * 3 + c]) / 2);
        };
        mix(1, -1); // green
        mix(0, 2);  // magenta
        mix(1, 2);  // cyan
        mix(0, 1);  // yellow
        gmcy.colorMatrix1 = rows;
        m["gmcy_matrices"] = WriteDng(gmcy);
        return m;
    }();
    const auto it = extra.find(name);
    // The extra fixtures are looked up first. A name that neither map knows makes at() throw
    // std::out_of_range.
    return it != extra.end() ? it->second : FixtureFiles().at(name);
}

// ---- every fixture ----

class EveryFixture : public ::testing::TestWithParam<std::string> {};

// The lines of a load that a user would see under the default log rules
// (warnings and worse, of any category).
QStringList SeenLines()
{
    // The lines are read through a static member, so a caller sets up its MessageCapture before
    // the load it wants to look at.
    QStringList seen;
    for (const TestSupport::LoggedMessage& m : TestSupport::MessageCapture::lines())
        if (m.type == QtWarningMsg || m.type == QtCriticalMsg || m.type == QtFatalMsg)
            seen << m.category + QStringLiteral(": ") + m.text;
    return seen;
}

// Runs once for each fixture name. The capture has to exist before Load, as the check for a silent
// load reads what it recorded.
TEST_P(EveryFixture, LoadsAsOpaqueSixteenBitRgba)
{
    const QByteArray& bytes = File(GetParam());
    const TestSupport::MessageCapture capture;
    const Loaded loaded = Load(bytes);
    if (GetParam() == "gmcy") {
        // Without colour matrices a four-colour sensor gets the three-row
        // identity: the white point's matrix algebra fails, and the matrix
        // error reaches the caller as an unknown exception.
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error, QStringLiteral("Unknown exception"));
        return;
    }
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    // A whole file loads without a word.
    EXPECT_EQ(SeenLines(), QStringList()) << SeenLines().join('\n').toStdString();
    EXPECT_EQ(loaded.plane.channelMask(), kRgba);
    EXPECT_EQ(loaded.plane.commonType(), DataStorage::ChannelType_UInt16);
    // It starts at 0, so the check for 65535, full opacity in 16 bits, passes only if isUniform
    // has really written the common value.
    std::uint16_t alpha = 0;
    EXPECT_TRUE(loaded.plane.channel(ChannelId_Alpha)->isUniform(&alpha));
    EXPECT_EQ(alpha, 65535);
    EXPECT_FALSE(loaded.thumbnail.isNull());
    EXPECT_LE(std::max(loaded.thumbnail.width(), loaded.thumbnail.height()), 256);
    // The development parameters and the descriptive sections are there.
    EXPECT_TRUE(loaded.metaData->GetSection("/TMP/FILTER_Raw"));
    for (const char* section : {"/STD", "/EXIF", "/XMP", "/GPS", "/TMP/LensInfo"})
        EXPECT_TRUE(loaded.metaData->GetSection(section)) << section;
    // Load's default option word has bit 0 clear, and only that bit keeps the linear plane.
    EXPECT_FALSE(Value(loaded.metaData, "/TMP/FILTER_Raw", "rawData").isValid());
}

std::vector<std::string> FixtureNames()
{
    // "gmcy_matrices" is made by File and is not among the shared fixtures, so it is added by
    // hand.
    std::vector<std::string> names{"gmcy_matrices"};
    for (const auto& [name, bytes] : FixtureFiles())
        names.push_back(name);
    return names;
}

// The fixture name becomes the end of the test's name. GoogleTest accepts only letters, digits and
// underscores there and wants each name once, which binds the naming of new fixtures.
INSTANTIATE_TEST_SUITE_P(Fixtures, EveryFixture, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A fixture whose sensor sees linear sRGB: the XYZ-to-camera matrix is the
// inverse of sRGB's primaries under D65, the neutral is (1, 1, 1) and the
// samples are the photo decoded from sRGB, at 0.7 of full scale (below the
// highlight roll-off). Developing it gives the photo back, up to the
// demosaicing and the tone curve.
DngLayout LinearSrgbLayout(int width, int height, int rows, int cols, const std::vector<std::uint8_t>& cfa)
{
    // The photo repeats as tiles when the wanted size exceeds its own, so any width and height
    // will do.
    DngLayout desc;
    desc.width = width;
    desc.height = height;
    desc.bits = 16;
    desc.cfaRows = rows;
    desc.cfaCols = cols;
    desc.cfa = cfa;
    desc.black = {0.0f};
    desc.asShotNeutral = {1.0f, 1.0f, 1.0f};
    desc.colorMatrix1 = {3.2404542f, -1.5371385f, -0.4985314f, -0.9692660f, 1.8760108f,
                         0.0415560f, 0.0556434f,  -0.2040259f, 1.0572252f};
    // 21 is the EXIF light source code for D65, the white the matrix above is made for.
    desc.illuminant1 = 21;
    // One sample for each pixel, as in a mosaic, and not three.
    desc.pixels.resize(std::size_t(width) * height);
    const QImage photo = Photo();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = photo.constScanLine(y % photo.height()) + (x % photo.width()) * 3;
            // The colour code of the filter over this pixel picks the byte of the photo, so the
            // pattern may hold only the codes 0, 1 and 2.
            const std::uint8_t code = CodeAt(desc, x, y);
            const double v = raw_function_GammaEncode_sRGB::Instance().ApplyInverse(p[code] / 255.0);
            // A photo byte of 255 is linear 1.0 and becomes about 45875 of 65535. ToneMappedPhoto
            // uses the same 0.7, and the two have to change together.
            desc.pixels[std::size_t(y) * width + x] = std::uint16_t(std::lround(0.7 * v * 65535.0));
        }
    return desc;
}

// The photo as the development should render it: linear sRGB at 0.7, into
// ProPhoto, through the tone curve, back to sRGB, encoded.
QImage ToneMappedPhoto(int width, int height)
{
    // The right-hand factor acts first: linear sRGB goes to the connection space and from there to
    // ProPhoto. Swapping the factors would give another matrix.
    const RawMatrix toPro = MatrixMultiply(ColorSpace_ProPhoto::Instance().FromPCS(), ColorSpace_sRGB::Instance().ToPCS());
    const RawMatrix toSrgb = MatrixMultiply(ColorSpace_sRGB::Instance().FromPCS(), ColorSpace_ProPhoto::Instance().ToPCS());
    const raw_1d_function& tone = raw_tone_curve_acr3_default::Instance();
    const raw_1d_function& srgb = raw_function_GammaEncode_sRGB::Instance();
    const QImage photo = Photo();
    QImage out(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = photo.constScanLine(y % photo.height()) + (x % photo.width()) * 3;
            RawVector lin(3);
            for (int c = 0; c < 3; ++c)
                lin[std::size_t(c)] = 0.7 * srgb.ApplyInverse(p[c] / 255.0);
            RawVector pro = MatrixTimesVector(toPro, lin);
            // The curve is applied to each ProPhoto channel on its own, before the way back to
            // sRGB. Applied after it, the same curve would give other colours.
            for (double& v : pro)
                v = tone.Apply(std::clamp(v, 0.0, 1.0));
            const RawVector back = MatrixTimesVector(toSrgb, pro);
            std::uint8_t* o = out.scanLine(y) + x * 3;
            // Coming back from the wider space a channel can fall below 0 or above 1. Without the
            // clamp the conversion to a byte would wrap round.
            for (int c = 0; c < 3; ++c)
                o[c] = std::uint8_t(std::lround(255.0 * srgb.Apply(std::clamp(back[std::size_t(c)], 0.0, 1.0))));
        }
    return out;
}

// The peak signal-to-noise ratio in 8-bit units over the three colours. The reference repeats as
// tiles, like the layout made from it. The border leaves out the edge, where demosaicing lacks
// neighbours, and must leave some pixels inside. A mean squared error of 65.025 gives 65025 /
// 65.025 = 1000, so 30 dB.
double Psnr(const DataStorage::PixelPlane& plane, const QImage& reference, int border)
{
    const std::vector<std::uint16_t> rgb = Samples(plane, kRgb);
    double sum = 0;
    std::size_t n = 0;
    for (int y = border; y < plane.height() - border; ++y)
        for (int x = border; x < plane.width() - border; ++x) {
            const std::uint8_t* p = reference.constScanLine(y % reference.height()) + (x % reference.width()) * 3;
            for (int c = 0; c < 3; ++c) {
                // 65535 / 257 is exactly 255, which brings the 16-bit sample to the byte scale
                // without rounding it.
                const double d = rgb[(std::size_t(y) * plane.width() + x) * 3 + c] / 257.0 - p[c];
                sum += d * d;
                ++n;
            }
        }
    const double mse = sum / double(n);
    // Equal pictures have no error to divide by, so they get the fixed value 99.
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

// With the fixture's own matrices and white the development stays near the
// photo: near the tone-mapped photo (only the demosaicing differs) and,
// looser, near the photo itself (the tone curve adds contrast). The table
// goes to the test log.
TEST(RawLoad, DevelopedMosaicsStayNearThePhoto)
{
    // One mosaic to develop, with the lowest ratios accepted. The pattern is held by pointer, so
    // it must outlive the table; the shared constants do.
    struct Case {
        const char* name;
        int width, height, rows, cols;
        const std::vector<std::uint8_t>* cfa;
        double toneMapped, photo; // PSNR floors
    };
    // A floor of 25 dB allows a root mean square error of about 14 levels of 255, and 20 dB about
    // 25. The 6 x 6 pattern gets a width of 144 so that whole cells fit, 24 across and 16 down.
    const Case cases[] = {
        {"rggb", 128, 96, 2, 2, &kRggb, 25, 20}, {"bggr", 128, 96, 2, 2, &kBggr, 25, 20},
        {"grbg", 128, 96, 2, 2, &kGrbg, 25, 20}, {"gbrg", 128, 96, 2, 2, &kGbrg, 25, 20},
        {"xtrans", 144, 96, 6, 6, &kXTrans, 24, 20},
    };
    const QImage photo = Photo();
    std::printf("fixture  PSNR vs tone-mapped photo  PSNR vs photo (dB, 3-pixel border left out)\n");
    for (const Case& c : cases) {
        const Loaded loaded = Load(WriteDng(LinearSrgbLayout(c.width, c.height, c.rows, c.cols, *c.cfa)));
        ASSERT_TRUE(loaded.ok) << c.name << " " << loaded.error.toStdString();
        // The size must be right before the ratio is taken, since the reference is drawn for
        // exactly this width and height.
        ASSERT_EQ(loaded.plane.size(), ISize(c.width, c.height));
        const double toned = Psnr(loaded.plane, ToneMappedPhoto(c.width, c.height), 3);
        const double plain = Psnr(loaded.plane, photo, 3);
        std::printf("%-8s %6.2f                     %6.2f\n", c.name, toned, plain);
        // The key carries the case's name because GoogleTest keeps only the last value recorded
        // under one key.
        RecordProperty(std::string(c.name) + "_tone_mapped", QString::number(toned, 'f', 2).toStdString());
        RecordProperty(std::string(c.name) + "_photo", QString::number(plain, 'f', 2).toStdString());
        EXPECT_GE(toned, c.toneMapped) << c.name;
        EXPECT_GE(plain, c.photo) << c.name;
    }
}

// ---- orientation ----

TEST(RawLoad, OrientationTurnsThePlaneAsRawIdentifyReports)
{
    // The same picture with the orientation tag set to 1 is the upright reference for all four
    // turned fixtures, which therefore have to share its pixels.
    DngLayout upright = FixtureLayout("orientation_3");
    upright.orientation = 1;
    const Loaded reference = Load(WriteDng(upright));
    ASSERT_TRUE(reference.ok);
    QTemporaryDir dir;
    for (int orientation : {3, 5, 6, 8}) {
        const std::string name = "orientation_" + std::to_string(orientation);
        const QByteArray& bytes = File(name);
        const QString path = dir.filePath(QString::fromStdString(name) + ".dng");
        WriteFile(path, bytes);
        // raw-identify reads a file, so the fixture is written to disk, while the load below takes
        // the same bytes from memory.
        const QByteArray identify = RunTool("raw-identify", {"-v", path});
        bool ok = false;
        // Only the first word of the field is the number. The ok flag keeps an unreadable report
        // from passing as flip 0.
        const int flip = ReportField(identify, "Image flip").section(' ', 0, 0).toInt(&ok);
        ASSERT_TRUE(ok) << identify.toStdString();

        const Loaded turned = Load(bytes);
        ASSERT_TRUE(turned.ok) << name;
        // Each turn starts from the upright plane and not from the result of the round before.
        DataStorage::PixelPlane expected = reference.plane;
        // The expected turn follows the flip the tool reported, not the tag number the fixture was
        // written with, so the load is measured against an independent reading.
        ApplyExifOrientation(expected, std::uint16_t(OrientationOfFlip(std::uint16_t(flip))));
        ASSERT_EQ(turned.plane.size(), expected.size()) << name << " flip " << flip;
        EXPECT_EQ(Samples(turned.plane, kRgba), Samples(expected, kRgba)) << name << " flip " << flip;
        // Orientation 3 is a half turn and keeps the size. 5, 6 and 8 exchange width and height.
        if (orientation != 3)
            EXPECT_EQ(turned.plane.size(), ISize(reference.plane.height(), reference.plane.width())) << name;
    }
}

// ---- progress and cancel ----

// Sets the cancel flag at its n-th step.
class CancelAtStep : public DataStorage::ProgressData {
public:
    // A negative n never cancels, which makes the class a plain step counter.
    explicit CancelAtStep(int n) : n_(n) {}
    // Goes through the other overload, so a single step is counted and tested in one place.
    void step() override { step(1); }
    // The base class moves first, so last_ holds the position after this step. The cancel flag is
    // set last and takes effect when the loader next looks at it.
    void step(int k) override
    {
        ProgressData::step(k);
        // Counts units and not calls: step(4) adds four. One call can therefore jump over n_, and
        // the test below it is "at least" and not "equal".
        steps_ += k;
        last_ = value.load();
        if (n_ >= 0 && steps_ >= n_)
            cancel = true;
    }
    int steps() const { return steps_; }
    double last() const { return last_; }

private:
    double last_ = 0;
    int n_;
    int steps_ = 0;
};

TEST(RawLoad, ProgressReachesTheEndOfTheStage)
{
    for (const char* name : {"rggb_12", "gmcy_matrices", "linear_grey", "xtrans"}) {
        CancelAtStep progress(-1);
        const Loaded loaded = Load(File(name), 4, &progress);
        ASSERT_TRUE(loaded.ok) << name;
        // Depth 0 means that each stage the load entered was also left again.
        EXPECT_EQ(progress.stageDepth(), 0) << name;
        // The last step of the last range reaches the end of the bar: the
        // weights of the ranges before it (stepped or not) add up.
        EXPECT_NEAR(progress.last(), 1.0, 1e-9) << name;
        EXPECT_GT(progress.steps(), 0) << name;
    }
}

TEST(RawLoad, CancelAtEveryStepGivesCanceledByUser)
{
    for (const char* name : {"rggb_12", "gmcy_matrices", "linear_grey"}) {
        // A first run without a cancel counts the steps. The loop then cancels at each of them in
        // turn, which relies on every run making the same number of steps.
        CancelAtStep counter(-1);
        ASSERT_TRUE(Load(File(name), 4, &counter).ok);
        const int total = counter.steps();
        for (int n = 0; n <= total; ++n) {
            CancelAtStep progress(n);
            if (n == 0)
                progress.cancel = true; // before the first checkpoint
            const Loaded loaded = Load(File(name), 4, &progress);
            // A failed load must name the cancel and nothing else. With n equal to total either
            // outcome is accepted, as the loader may or may not look at the flag once more.
            if (!loaded.ok) {
                EXPECT_EQ(loaded.error, QStringLiteral("Canceled by user")) << name << " step " << n;
            } else {
                // Only a cancel after the last checkpoint may still succeed.
                EXPECT_EQ(n, total) << name;
            }
            // The stages have to be closed on the way out of a cancelled load too, or a later user
            // of the same progress object would start inside a stale one.
            EXPECT_EQ(progress.stageDepth(), 0) << name << " step " << n;
        }
    }
}

// ---- option word, profile, thumbnail, failures ----

TEST(RawLoad, OptionBitZeroKeepsTheLinearPlane)
{
    // Option word 1 sets bit 0 and nothing else.
    const Loaded loaded = Load(File("rggb_12"), 1);
    ASSERT_TRUE(loaded.ok);
    const QVariant raw = Value(loaded.metaData, "/TMP/FILTER_Raw", "rawData");
    ASSERT_TRUE(raw.isValid());
    // The type is checked before value() is called, because value() on another type quietly gives
    // a default-made plane.
    EXPECT_STREQ(raw.typeName(), "Ilvex::DataStorage::PixelPlane");
    const DataStorage::PixelPlane linear = raw.value<DataStorage::PixelPlane>();
    // The kept plane has the developed one's size and channels but float samples.
    EXPECT_EQ(linear.size(), loaded.plane.size());
    EXPECT_EQ(linear.commonType(), DataStorage::ChannelType_Float);
    EXPECT_EQ(linear.channelMask(), kRgba);

    // Without the bit the plane is not kept, and that is no news to a user.
    const TestSupport::MessageCapture capture;
    ASSERT_TRUE(Load(File("rggb_12"), 4).ok);
    EXPECT_EQ(SeenLines(), QStringList()) << SeenLines().join('\n').toStdString();
}

TEST(RawLoad, EmbeddedProfileIsAttachedWhenItReads)
{
    const Loaded loaded = Load(File("jpeg_preview"));
    ASSERT_TRUE(loaded.ok);
    ASSERT_TRUE(loaded.profile);
    // The same object and not an equal one: the plane and the caller share one profile.
    EXPECT_EQ(loaded.plane.profile().get(), loaded.profile.get());

    DngLayout broken = FixtureLayout("rggb_12");
    // 200 bytes are more than the 128 of an ICC header, so the reader gets as far as looking for
    // the signature and does not find it.
    broken.icc = QByteArray(200, 'x');
    // One that does not read is left out and said, as every reader says it.
    const TestSupport::MessageCapture capture({.category = "notice", .forwardOthers = false});
    const Loaded garbage = Load(WriteDng(broken));
    ASSERT_TRUE(garbage.ok);
    EXPECT_FALSE(garbage.profile);
    EXPECT_FALSE(garbage.plane.profile());
    // Exactly one notice: the dropped profile is told once and the load still counts as a success.
    ASSERT_EQ(capture.texts().size(), 1) << capture.texts().join('\n').toStdString();
    EXPECT_TRUE(capture.texts()[0].contains(
        "loaded partially: ICC profile dropped: it does not read (no 'acsp' signature in the header)"))
        << capture.texts()[0].toStdString();

    // A file without a profile loads without one. Its plane also gives the expected size for the
    // damaged files below.
    const Loaded none = Load(File("rggb_12"));
    ASSERT_TRUE(none.ok);
    EXPECT_FALSE(none.profile);

    // A profile tag whose value runs past the end of the file: LibRaw
    // drops it; the load says so. One whose stated length alone runs past
    // the end, its profile whole before it, still reads.
    DngLayout tagged = FixtureLayout("rggb_12");
    tagged.icc = SrgbProfileBytes();
    const QByteArray file = WriteDng(tagged);
    const std::uint32_t iccSize = std::uint32_t(tagged.icc.size());
    // The IFD entry: tag 34675, type UNDEFINED, the count, the offset.
    const int at = file.indexOf(QByteArray("\x73\x87\x07\x00", 4) + QByteArray(reinterpret_cast<const char*>(&iccSize), 4));
    // indexOf gives -1 when the entry is not found. From its start the tag takes 2 bytes, the type
    // 2, the count 4 and the offset 4, hence the + 4 and + 8 below.
    ASSERT_GE(at, 0);
    std::uint32_t offset = 0;
    std::memcpy(&offset, file.constData() + at + 8, 4);
    // The untouched profile lies whole inside the file, so the count patched in below is the only
    // thing that differs.
    ASSERT_LE(offset + iccSize, std::uint32_t(file.size()));
    // Each pair is the count written into the tag and whether a notice is due. The first count is
    // 1048576 bytes; the second ends 100 bytes past the end of the file.
    for (const auto& [count, said] : {std::pair<std::uint32_t, bool>{std::uint32_t(1) << 20, true},
                                      std::pair<std::uint32_t, bool>{std::uint32_t(file.size()) - offset + 100, false}}) {
        SCOPED_TRACE(count);
        // A new copy each round, so the first patch does not reach the second round.
        QByteArray cut = file;
        std::memcpy(cut.data() + at + 4, &count, 4);
        const TestSupport::MessageCapture notices({.category = "notice", .forwardOthers = false});
        const Loaded loaded = Load(cut);
        ASSERT_TRUE(loaded.ok);
        // The picture is not affected: the plane keeps its size whether the profile is dropped or
        // read.
        EXPECT_EQ(loaded.plane.size(), none.plane.size());
        EXPECT_EQ(bool(loaded.profile), !said);
        if (said) {
            ASSERT_EQ(notices.texts().size(), 1) << notices.texts().join('\n').toStdString();
            EXPECT_TRUE(notices.texts()[0].contains(
                "loaded partially: ICC profile dropped: it does not read (the end of the file cuts it)"))
                << notices.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(notices.texts().isEmpty()) << notices.texts().join('\n').toStdString();
        }
    }
}

TEST(RawLoad, ThumbnailIsTurnedLikeThePlane)
{
    const QByteArray& bytes = File("orientation_3");
    const Loaded loaded = Load(bytes);
    ASSERT_TRUE(loaded.ok);
    FileFormatLibRaw format;
    QByteArray copy = bytes;
    QBuffer device(&copy);
    QImage stored;
    // LoadThumbnail gives the picture as it is stored, while LoadPlane turns its thumbnail with
    // the plane. For orientation 3 the two differ by a half turn.
    ASSERT_TRUE(format.LoadThumbnail(&device, stored, 256, nullptr));
    // Both sides are brought to one pixel format, because QImage's comparison also compares
    // formats.
    EXPECT_EQ(loaded.thumbnail.convertToFormat(QImage::Format_RGB888),
              stored.transformed(QTransform().rotate(180)).convertToFormat(QImage::Format_RGB888));
}

TEST(RawLoad, WithoutMetaDataStillLoads)
{
    // Option word 1 asks for the linear plane to be kept in the metadata, and here there is no
    // metadata to keep it in. The load must succeed all the same.
    const Loaded loaded = Load(File("rggb_12"), 1, nullptr, false);
    EXPECT_TRUE(loaded.ok);
    EXPECT_FALSE(loaded.metaData);
}

TEST(RawLoad, FailuresLogAndKeepTheErrorText)
{
    FileFormatLibRaw format;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t metaData(new MetaData());
    // A whole and valid PNG, so the refusal is about the format and not about damaged bytes.
    QByteArray png;
    {
        // The writing buffer ends with this block, before a second one is opened on the same bytes
        // for reading.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        Photo().save(&b, "PNG");
    }
    QBuffer device(&png);
    EXPECT_FALSE(format.LoadPlane(&device, plane, profile, metaData, nullptr, nullptr));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Bad File Format"));
    // The same device is used again after the failed load, and the metadata path has to refuse it
    // too.
    EXPECT_FALSE(format.LoadMetaInfo(&device, metaData));
}

// A 32 x 32 CFA DNG of 16-bit samples whose one strip starts far past the
// end of the file: LibRaw identifies it, and its unpack then meets the end.
QByteArray DngWithStripPastTheEnd()
{
    struct Entry {
        std::uint16_t tag, type;
        std::vector<std::uint32_t> values; // BYTE, SHORT or LONG values; ASCII as bytes
    };
    const auto text = [](const char* s) {
        // The + 1 takes in the closing zero, which TIFF counts as part of an ASCII value.
        std::vector<std::uint32_t> bytes(s, s + std::strlen(s) + 1);
        return bytes;
    };
    // TIFF wants the entries in rising order of their tags, so a new one belongs in its place and
    // not at the end. Tag 273 puts the strip at 0x7FFF0000 and tag 279 gives it 32 * 32 * 2 = 2048
    // bytes.
    const std::vector<Entry> entries = {
        {254, 4, {0}},          {256, 4, {32}},         {257, 4, {32}},       {258, 3, {16}},
        {259, 3, {1}},          {262, 3, {32803}},      {271, 2, text("Ilvex")}, {272, 2, text("Synthetic")},
        {273, 4, {0x7FFF0000}}, {277, 3, {1}},          {278, 4, {32}},       {279, 4, {32 * 32 * 2}},
        {284, 3, {1}},          {33421, 3, {2, 2}},     {33422, 1, {0, 1, 1, 2}}, {50706, 1, {1, 4, 0, 0}},
        {50707, 1, {1, 1, 0, 0}}, {50708, 2, text("Ilvex Synthetic")}, {50717, 4, {65535}},
    };
    // The width of one value: SHORT (3) takes two bytes, LONG (4) takes four, BYTE and ASCII take
    // one.
    const auto size = [](std::uint16_t type) { return type == 3 ? 2u : type == 4 ? 4u : 1u; };
    QByteArray ifd, extra;
    // Writes the low byte first, as the "II" in the header promises: 32803, or 0x8023, becomes
    // 0x23 and 0x80.
    const auto put = [](QByteArray& out, std::uint32_t value, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i)
            out.append(char(value >> (8 * i) & 0xFF));
    };
    // Where the values too long for their entry begin: after the 8-byte header, the 2-byte entry
    // count, 12 bytes for each entry and the 4-byte link to the next directory. With 19 entries
    // that is 242.
    const std::uint32_t extraAt = 8 + 2 + 12 * std::uint32_t(entries.size()) + 4;
    put(ifd, std::uint32_t(entries.size()), 2);
    for (const Entry& e : entries) {
        QByteArray data;
        for (std::uint32_t v : e.values)
            put(data, v, size(e.type));
        put(ifd, e.tag, 2);
        put(ifd, e.type, 2);
        put(ifd, std::uint32_t(e.values.size()), 4);
        // TIFF keeps a value of up to four bytes inside the entry, filled up on the right. The 2 x
        // 2 pattern just fits; "Ilvex" with its closing zero needs six bytes and moves out.
        if (data.size() <= 4) {
            ifd.append(data.leftJustified(4, '\0'));
        } else {
            // The offset is taken before the data is appended, so it points at the data's first
            // byte.
            put(ifd, extraAt + std::uint32_t(extra.size()), 4);
            extra.append(data);
            // Filled up to an even length, because TIFF wants values to begin on even offsets.
            if (extra.size() % 2)
                extra.append('\0');
        }
    }
    // A zero link says that no further directory follows.
    put(ifd, 0, 4);
    // The length 8 is given explicitly, as the literal contains zero bytes that would otherwise
    // end it. The last four bytes place the directory at offset 8.
    return QByteArray("II*\0\x08\0\0\0", 8) + ifd + extra;
}

TEST(RawLoad, AStripPastTheEndNamesTheCause)
{
    const QByteArray bytes = DngWithStripPastTheEnd();
    const Loaded loaded = Load(bytes);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, QStringLiteral("Read error! (unpack: Input/output error)"));

    // The other operations that unpack say the same.
    FileFormatLibRaw format;
    QByteArray copy = bytes;
    QBuffer device(&copy);
    QImage thumbnail;
    EXPECT_FALSE(format.LoadThumbnail(&device, thumbnail, 64, nullptr));
    EXPECT_EQ(format.ErrorText(), loaded.error);
    // Cleared so that the text found afterwards must come from LoadMetaInfo and not from the
    // thumbnail attempt.
    format.SetErrorText(QString());
    MetaData::ptr_t metaData(new MetaData());
    EXPECT_FALSE(format.LoadMetaInfo(&device, metaData));
    EXPECT_EQ(format.ErrorText(), loaded.error);

    // Through the registry the search ends at the RAW format with its text.
    QTemporaryDir dir;
    const QString path = dir.filePath("past.dng");
    WriteFile(path, bytes);
    FileFormatManager manager(false, false, true, true, false);
    manager.SetQuiet(true);
    DocumentList documents;
    EXPECT_FALSE(manager.Load(path, documents, nullptr));
    EXPECT_EQ(manager.ErrorText(), loaded.error);
}

// ---- metadata ----
// ---- metadata ----

QJsonObject ExifToolRead(const QString& path)
{
    // -j prints JSON, -n leaves numbers unformatted and -G1 puts the group before each name, as in
    // "IFD0:Artist". The output is an array with one object for each file; unreadable output ends
    // as an empty object, which the caller checks for.
    const QByteArray json = RunTool("exiftool", {"-j", "-n", "-G1", path});
    return QJsonDocument::fromJson(json).array().at(0).toObject();
}

TEST(RawMetadata, ExifToolTagsComeBackInTheSections)
{
    if (QStandardPaths::findExecutable("exiftool").isEmpty())
        GTEST_SKIP() << "exiftool (libimage-exiftool-perl) is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("tags.dng");
    WriteFile(path, File("rggb_12"));
    // The tags are written into the file in place, and -overwrite_original leaves no backup beside
    // it.
    RunTool("exiftool",
            {"-overwrite_original", "-Artist=Ada Lovelace", "-ImageDescription=Coffee on a table",
             "-Software=IlvexTest 1.0", "-ISO=400", "-ExposureTime=0.004", "-FNumber=2.8", "-FocalLength=35",
             "-DateTimeOriginal=2024:05:06 07:08:09", "-LensModel=Test Lens 35mm", "-LensMake=LensCo",
             "-LensSerialNumber=SN12345", "-GPSLatitude=48.8582", "-GPSLatitudeRef=N", "-GPSLongitude=2.2945",
             "-GPSLongitudeRef=E", "-GPSAltitude=35.5", "-GPSAltitudeRef=0", "-XMP-dc:Title=Morning cup", path});
    // The expected values are read back from the file and not taken from the arguments above, so
    // rounding on the way into the file counts on both sides.
    const QJsonObject tool = ExifToolRead(path);
    ASSERT_FALSE(tool.isEmpty());

    FileFormatLibRaw format;
    QFile file(path);
    MetaData::ptr_t metaData(new MetaData());
    ASSERT_TRUE(format.LoadMetaInfo(&file, metaData)) << format.ErrorText().toStdString();

    const auto text = [&](const char* section, const char* key) {
        return Value(metaData, section, key).toString();
    };
    const auto number = [&](const char* section, const char* key) {
        return Value(metaData, section, key).toDouble();
    };
    // The artist is checked in two sections, as the load files it under a different key in each.
    EXPECT_EQ(text("/STD", "Author"), tool.value("IFD0:Artist").toString());
    EXPECT_EQ(text("/EXIF", "artist"), tool.value("IFD0:Artist").toString());
    EXPECT_EQ(text("/STD", "Comment"), tool.value("IFD0:ImageDescription").toString());
    EXPECT_EQ(text("/STD", "Software"), tool.value("IFD0:Software").toString());
    EXPECT_EQ(text("/STD", "Make"), tool.value("IFD0:Make").toString());
    EXPECT_EQ(text("/STD", "Model"), tool.value("IFD0:Model").toString());
    EXPECT_EQ(text("/EXIF", "UniqueCameraModel"), tool.value("IFD0:UniqueCameraModel").toString());
    // The numbers are compared with a tolerance because the two readers need not round alike.
    EXPECT_NEAR(number("/EXIF", "iso_speed"), tool.value("ExifIFD:ISO").toDouble(), 1e-3);
    EXPECT_NEAR(number("/EXIF", "shutter"), tool.value("ExifIFD:ExposureTime").toDouble(), 1e-6);
    EXPECT_NEAR(number("/EXIF", "aperture"), tool.value("ExifIFD:FNumber").toDouble(), 1e-3);
    EXPECT_NEAR(number("/EXIF", "focal_len"), tool.value("ExifIFD:FocalLength").toDouble(), 1e-3);
    EXPECT_EQ(text("/TMP/LensInfo", "Lens"), tool.value("ExifIFD:LensModel").toString());
    EXPECT_EQ(text("/TMP/LensInfo", "LensMake"), tool.value("ExifIFD:LensMake").toString());
    EXPECT_EQ(text("/TMP/LensInfo", "LensSerial"), tool.value("ExifIFD:LensSerialNumber").toString());
    // The time stamp is the original date in seconds since 1970 (local time).
    const QDateTime when = QDateTime::fromString("2024:05:06 07:08:09", "yyyy:MM:dd HH:mm:ss");
    EXPECT_EQ(Value(metaData, "/EXIF", "timestamp").toLongLong(), when.toSecsSinceEpoch());
    EXPECT_EQ(Value(metaData, "/STD", "CreationDate").toLongLong(), when.toSecsSinceEpoch());
    // The key must exist while its value is invalid, two states that a look at the value alone
    // could not tell apart.
    EXPECT_TRUE(metaData->GetSection("/STD")->HasValue("DateTime"));
    EXPECT_FALSE(Value(metaData, "/STD", "DateTime").isValid());

    // GPS: degrees, minutes, seconds of what exiftool stored.
    const double lat = tool.value("GPS:GPSLatitude").toDouble();
    // 48.8582 degrees, for example, is 48 degrees, 51 minutes and 29.52 seconds. The tolerance of
    // 1e-4 degrees is 0.36 seconds.
    const double deg = number("/GPS/Latitude", "Deg"), min = number("/GPS/Latitude", "min"),
                 sec = number("/GPS/Latitude", "sec");
    EXPECT_NEAR(deg + min / 60 + sec / 3600, lat, 1e-4);
    const double lon = tool.value("GPS:GPSLongitude").toDouble();
    EXPECT_NEAR(number("/GPS/Longitude", "Deg") + number("/GPS/Longitude", "min") / 60
                    + number("/GPS/Longitude", "sec") / 3600,
                lon, 1e-4);
    EXPECT_NEAR(number("/GPS", "altitude"), tool.value("GPS:GPSAltitude").toDouble(), 1e-3);
    // The hemisphere letters are stored as character codes.
    EXPECT_EQ(Value(metaData, "/GPS", "latref").toInt(), int('N'));
    EXPECT_EQ(Value(metaData, "/GPS", "longref").toInt(), int('E'));
    EXPECT_NE(Value(metaData, "/GPS", "gpsparsed").toInt(), 0);
    // The space at the end belongs to the section's name; without it the lookup would ask for
    // another section.
    EXPECT_TRUE(metaData->GetSection("/GPS/gpstimestamp "));

    const QString packet = text("/XMP", "XMLPacket");
    EXPECT_TRUE(packet.contains(tool.value("XMP-dc:Title").toString())) << packet.toStdString();
    // No zero character may be left in the text, and the closing xpacket line checked next shows
    // that the end of the packet was not lost either.
    EXPECT_FALSE(packet.contains(QChar(0)));
    EXPECT_TRUE(packet.contains(QLatin1String("<?xpacket end="))) << packet.right(80).toStdString();

    // Full sensor size in "STD".
    EXPECT_EQ(Value(metaData, "/STD", "Width").toInt(), tool.value("SubIFD:ImageWidth").toInt(64));
    // The fixture's sensor measures 64 x 48.
    EXPECT_EQ(Value(metaData, "/STD", "Height").toInt(), 48);
}

TEST(RawMetadata, WithoutTagsTheSectionsHoldEmptyValues)
{
    QByteArray bytes = File("rggb_12");
    QBuffer device(&bytes);
    FileFormatLibRaw format;
    MetaData::ptr_t metaData(new MetaData());
    ASSERT_TRUE(format.LoadMetaInfo(&device, metaData));
    // Without an XMP packet in the file the text is empty.
    EXPECT_TRUE(Value(metaData, "/XMP", "XMLPacket").toString().isEmpty());
    EXPECT_EQ(Value(metaData, "/GPS", "gpsparsed").toInt(), 0);
    EXPECT_EQ(Value(metaData, "/GPS/Latitude", "Deg").toFloat(), 0.0f);
    EXPECT_EQ(Value(metaData, "/STD", "Width").toInt(), 64);
}

TEST(RawMetadata, LoadMetaInfoDevelopsNothing)
{
    QByteArray bytes = File("rggb_12");
    QBuffer device(&bytes);
    FileFormatLibRaw format;
    // Bit 0 asks for the linear plane, so its absence below shows that LoadMetaInfo does not act
    // on the bit.
    format.SetOptionWord(1);
    MetaData::ptr_t metaData(new MetaData());
    ASSERT_TRUE(format.LoadMetaInfo(&device, metaData));
    // No white point was computed and no plane was kept.
    EXPECT_EQ(Value(metaData, "/TMP/FILTER_Raw", "ColorTempAsShot").toInt(), 0);
    EXPECT_EQ(Value(metaData, "/TMP/FILTER_Raw", "TintAsShot").toInt(), 0);
    EXPECT_FALSE(Value(metaData, "/TMP/FILTER_Raw", "rawData").isValid());
    // The load proper does compute it.
    const Loaded loaded = Load(bytes);
    ASSERT_TRUE(loaded.ok);
    EXPECT_NE(Value(loaded.metaData, "/TMP/FILTER_Raw", "ColorTempAsShot").toInt(), 0);

    // A null pointer leaves nowhere to put the sections, so the call must report failure.
    MetaData::ptr_t none;
    EXPECT_FALSE(format.LoadMetaInfo(&device, none));
}

// ---- registry ----

TEST(RawRegistry, DngOpensAsOneLayerDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.dng");
    WriteFile(path, File("rggb_12"));
    FileFormatManager manager(false, false, true, true, false);
    manager.SetQuiet(true);
    DocumentList documents;
    ASSERT_TRUE(manager.Load(path, documents, nullptr)) << manager.ErrorText().toStdString();
    // The current item is the document just loaded; both pointers are checked before the size is
    // read through them.
    const DocumentList::Item* item = documents.currentItem();
    ASSERT_TRUE(item && item->document);
    EXPECT_EQ(item->document->size, ISize(64, 48));
    int layers = 0;
    // Counts the raster layers as the tree hands them to the visitor. The counter is reached by
    // pointer, which has to be set before Accept runs.
    struct Count : LayerVisitor {
        int* n;
        void VisitRasterLayer(Layer*) override { ++*n; }
    } count;
    count.n = &layers;
    // A document without a root leaves the count at 0, and the check below then fails in place of
    // a crash here.
    if (item->document->root)
        item->document->root->Accept(count);
    EXPECT_EQ(layers, 1);
}

TEST(RawRegistry, PngNamedNefIsRefusedByLibRawThenLoadsAsPng)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.nef");
    // The format is named explicitly, since Qt would otherwise choose it by the suffix. scaled()
    // ignores the aspect ratio by default, so the picture is exactly 40 x 30.
    Photo().scaled(40, 30).save(path, "PNG");
    FileFormatManager manager(false, false, true, true, false);
    manager.SetQuiet(true);
    FileFormatBase* raw = nullptr;
    // The RAW format is found by its id before the load, and the pointer is kept so that its place
    // in the list can be checked afterwards.
    for (FileFormatBase* format : manager.Formats())
        if (format->GetFormatId() == FormatId_RAW)
            raw = format;
    ASSERT_TRUE(raw);
    // Emptied first, so the text found after the load was written during it.
    raw->SetErrorText(QString());
    DocumentList documents;
    ASSERT_TRUE(manager.Load(path, documents, nullptr)) << manager.ErrorText().toStdString();
    EXPECT_EQ(documents.currentItem()->document->size, ISize(40, 30));
    // The suffix put the RAW format first; LibRaw refused the bytes.
    EXPECT_EQ(manager.Formats().front(), raw);
    // The refusal stays readable on the RAW format although the load as a whole succeeded with
    // another one.
    EXPECT_EQ(raw->ErrorText(), QStringLiteral("Bad File Format"));
}

} // namespace
