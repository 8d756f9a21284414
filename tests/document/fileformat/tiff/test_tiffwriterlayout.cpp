// The TIFF writer's directories: which entries exist for which options, in
// tag order, with the header, the one-strip layout, the thumbnail directory
// on a word boundary; resolution, profile and ColorSpace choices; metadata
// read back by exiftool and exiv2; and the failures (a device that refuses
// bytes, a file past 4 GiB, a cancelled save).

#include "TiffWriterTestSupport.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/fileformat/metadata/IptcBlock.h"
#include "kernel/IlvexApplication.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace TiffWriterTest;

namespace {

// Being the first object defined here, the sandbox is constructed before the test environment
// below is registered, and static destruction runs in reverse, so it also outlives the later
// objects.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-tiffwriterlayout-test", .untranslated = true});

struct AppName {
    static constexpr const char* value = "TiffWriterLayoutTest";
};
using App = TestSupport::OfflineApplication<AppName>;
// The pointer exists so that registration runs during static initialization, before main.
// GoogleTest takes ownership of the environment and deletes it, so nothing here may do so.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<App>("doc_tiffwriterlayout_test"));

// GoogleTest builds a new fixture object for each test, so each one gets its own temporary
// directory, removed again when the fixture is destroyed.
class TiffWriterLayout : public ::testing::Test {
protected:
    // Every call writes to the same out.tif, so a test that saves twice must finish with the first
    // file before the second save. The error is checked with EXPECT because ASSERT needs a
    // function that returns void.
    QString SaveToFile(const DataStorage::PixelPlane& plane, int model, const SaveRequest& r)
    {
        const QString path = dir.filePath("out.tif");
        const QString error = Save(plane, model, r, path);
        EXPECT_EQ(error, QString());
        return path;
    }
    QTemporaryDir dir;
};

// Keeps the order in which the entries were read, so callers can test both the set of tags and
// their sorting.
std::vector<std::uint16_t> Tags(const Directory& d)
{
    std::vector<std::uint16_t> tags;
    for (const Entry& e : d.entries)
        tags.push_back(e.tag);
    return tags;
}

TEST_F(TiffWriterLayout, SmallRgbWithDefaults)
{
    // The plane is larger than the thumbnail and its height is odd, so both the scaling and the
    // rounding of the thumbnail size show up below.
    const DataStorage::PixelPlane plane = MakePlane(ColorSpace_RGB, U8, 600, 301, false);
    SaveRequest r;
    r.exif = false;
    const QByteArray file = ReadFileBytes(SaveToFile(plane, ColorSpace_RGB, r));
    // Little-endian mark 49 49, the number 42 as 2A 00, then the offset of the first directory, 8,
    // which is directly behind the header.
    ASSERT_TRUE(file.startsWith(QByteArray::fromHex("49492A0008000000")));
    const std::vector<Directory> dirs = Directories(file);
    // ASSERT rather than EXPECT, because the code below indexes both directories.
    ASSERT_EQ(dirs.size(), 2u);
    const Directory& ifd0 = dirs[0];
    EXPECT_EQ(ifd0.offset, 8u);
    // Every entry the options call for, and no other, in tag order.
    const std::vector<std::uint16_t> expected = {254, 256, 257, 258, 259, 262, 273, 274, 277,
                                                 279, 282, 283, 284, 296, 34675};
    EXPECT_EQ(Tags(ifd0), expected);
    EXPECT_EQ(ifd0.Find(259)->value, 1u);
    EXPECT_EQ(ifd0.Find(262)->value, 2u);
    EXPECT_EQ(ifd0.Find(277)->value, 3u);
    // One strip: its offset and byte count sit in the entries.
    EXPECT_EQ(ifd0.Find(273)->count, 1u);
    // With a count of one, the 32-bit number fits into the entry itself, so value is the number.
    // With more strips, value is the position of an array instead, as in the planar test.
    EXPECT_EQ(ifd0.Find(279)->count, 1u);
    // Uncompressed 8-bit RGB: 600 * 301 * 3 = 541800 bytes.
    EXPECT_EQ(ifd0.Find(279)->value, 600u * 301 * 3);
    // The strip follows the directory and its values; IFD1 follows the strip
    // on a word boundary.
    EXPECT_LT(ifd0.offset, ifd0.Find(273)->value);
    // Together the three checks allow at most one padding byte: the directory starts at the
    // strip's end if that is even, otherwise one byte later.
    EXPECT_GE(dirs[1].offset, ifd0.Find(273)->value + ifd0.Find(279)->value);
    EXPECT_LE(dirs[1].offset, ifd0.Find(273)->value + ifd0.Find(279)->value + 1);
    EXPECT_EQ(dirs[1].offset % 2, 0u);
    const Directory& ifd1 = dirs[1];
    // The same list as for the main image except for 34675: the thumbnail carries no ICC profile.
    EXPECT_EQ(Tags(ifd1), (std::vector<std::uint16_t>{254, 256, 257, 258, 259, 262, 273, 274, 277, 279, 282, 283,
                                                       284, 296}));
    // 1 marks a reduced-resolution version of another image in the file.
    EXPECT_EQ(ifd1.Find(254)->value, 1u);
    EXPECT_EQ(ifd1.Find(256)->value, 256u);
    // The longer side becomes 256, and 301 * 256 / 600 = 128.4 is stored as 128.
    EXPECT_EQ(ifd1.Find(257)->value, 128u);
    // The thumbnail is deflated (8) although the main image of the same file is uncompressed (1).
    EXPECT_EQ(ifd1.Find(259)->value, 8u);
    // A next offset of zero ends the chain of directories.
    EXPECT_EQ(ifd1.next, 0u);
}

struct EntryCase {
    const char* name;
    int model;
    DataStorage::ChannelType type;
    // The scheme asked for. What tag 259 must hold afterwards is storedCompression, which differs
    // where the writer replaces the scheme.
    std::uint16_t compression;
    // 0 is used by the rows that expect no RowsPerStrip (278), 1 asks for strips of rowsPerStrip
    // rows, 2 for tiles.
    int division;
    bool alpha;
    bool exif;
    // Tags that must be present and tags that must be absent.
    std::vector<std::uint16_t> present, absent;
    // Expected values of tags 259 and 262 in the main directory.
    std::uint16_t storedCompression, photometric;
};

const std::vector<std::uint16_t> kExifTags = {305, 306, 34665};

// The last three rows cover replaced schemes: old-style deflate 32946 is stored as 8, the
// unsupported 2 falls back to uncompressed 1, and JPEG (7) on 16-bit samples becomes deflate 8.
// JPEG also changes the photometric value for RGB, from 2 to 6 (YCbCr), while gray, CMYK and Lab
// keep 1, 5 and 8.
const EntryCase kEntryCases[] = {
    {"strips", ColorSpace_Gray, U8, 1, 1, false, false, {278, 273, 279}, {322, 323, 324, 325, 338, 339, 305, 306, 34665}, 1, 1},
    // EXIF on, but the document has no metadata: no EXIF directory.
    {"tiles", ColorSpace_RGB, U16, 5, 2, false, true, {322, 323, 324, 325, 305, 306}, {273, 278, 279, 339, 34665}, 5, 2},
    {"float_alpha", ColorSpace_CMYK, F32, 8, 0, true, false, {338, 339}, {278, 347, 530}, 8, 5},
    {"jpeg_rgb", ColorSpace_RGB, U8, 7, 0, false, false, {347, 530}, {278, 338, 339}, 7, 6},
    {"jpeg_gray", ColorSpace_Gray, U8, 7, 1, false, false, {347, 530, 278}, {338}, 7, 1},
    // CMYK and Lab JPEG components are not YCbCr: no YCbCr entries.
    {"jpeg_cmyk", ColorSpace_CMYK, U8, 7, 1, false, false, {347, 278}, {530, 532, 338}, 7, 5},
    {"jpeg_lab", ColorSpace_LAB, U8, 7, 0, false, false, {347}, {530, 532, 278}, 7, 8},
    {"old_deflate", ColorSpace_LAB, U8, 32946, 0, false, false, {}, {347}, 8, 8},
    {"unknown_scheme", ColorSpace_RGB, U8, 2, 0, false, false, {}, {347}, 1, 2},
    {"jpeg_refused", ColorSpace_RGB, U16, 7, 0, false, false, {}, {347, 530}, 8, 2},
};

class TiffWriterEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TiffWriterEntries, EntriesFollowTheOptions)
{
    const EntryCase& c = GetParam();
    QTemporaryDir dir;
    // 90 by 70 is a multiple of neither the strip height nor the tile size used here, so partial
    // strips and tiles occur.
    const DataStorage::PixelPlane plane = MakePlane(c.model, c.type, 90, 70, c.alpha, true);
    SaveRequest r;
    r.compression = c.compression;
    r.division = c.division;
    r.alpha = c.alpha;
    r.exif = c.exif;
    // Deliberately no multiple of 16, so that the rounding for JPEG strips is visible in tag 278.
    r.rowsPerStrip = 24;
    const QString path = dir.filePath("e.tif");
    ASSERT_EQ(Save(plane, c.model, r, path), QString());
    const std::vector<Directory> dirs = Directories(ReadFileBytes(path));
    ASSERT_EQ(dirs.size(), 2u);
    const Directory& d = dirs[0];
    const std::vector<std::uint16_t> tags = Tags(d);
    EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    // is_sorted accepts equal neighbours. Comparing the size of the set with that of the list
    // rules out a tag written twice.
    EXPECT_EQ(std::set<std::uint16_t>(tags.begin(), tags.end()).size(), tags.size());
    for (std::uint16_t t : c.present)
        EXPECT_NE(d.Find(t), nullptr) << t;
    for (std::uint16_t t : c.absent)
        EXPECT_EQ(d.Find(t), nullptr) << t;
    // The ICC profile entry is expected in every row of the table, whatever the model, sample type
    // or EXIF option.
    EXPECT_NE(d.Find(34675), nullptr);
    EXPECT_EQ(d.Find(259)->value, c.storedCompression);
    EXPECT_EQ(d.Find(262)->value, c.photometric);
    // One bit of the model mask stands for one colour channel: CMYK has 4, and with alpha the
    // float_alpha row expects 5 samples.
    const std::uint32_t samples = std::popcount(ModelMask(c.model)) + (c.alpha ? 1 : 0);
    // BitsPerSample holds one number per sample, so its count must follow the number of channels.
    EXPECT_EQ(d.Find(258)->count, samples);
    if (c.type == F32)
        EXPECT_EQ(d.Find(339)->count, samples);
    // 2 means unassociated alpha, in both directories. The document of the float_alpha row has 5
    // samples, but its thumbnail has 4: three colour samples plus alpha.
    if (c.alpha) {
        EXPECT_EQ(d.Find(338)->value, 2u);
        EXPECT_EQ(dirs[1].Find(338)->value, 2u);
        EXPECT_EQ(dirs[1].Find(277)->value, 4u);
    }
    // A request for 24 rows stays 24 for the other schemes and is rounded up to 32 for JPEG.
    if (d.Find(278)) {
        // JPEG strips hold whole 16-row blocks.
        EXPECT_EQ(d.Find(278)->value, c.storedCompression == 7 ? 32u : 24u);
    }
    if (d.Find(530)) {
        // Only the RGB case is stored with reduced chroma. Gray JPEG also carries the entry, but
        // with factor 1.
        const bool subsampled = c.model == ColorSpace_RGB;
        EXPECT_EQ(d.Find(530)->count, 2u);
        EXPECT_EQ(d.Find(530)->value, subsampled ? 2u : 1u);
    }
    // The request leaves the tile size at its default. With 64 pixel tiles, 90 by 70 needs two
    // across and two down, hence 4 offsets.
    if (c.division == 2) {
        EXPECT_EQ(d.Find(322)->value, 64u);
        EXPECT_EQ(d.Find(323)->value, 64u);
        EXPECT_EQ(d.Find(324)->count, 4u);
    }
}

// The name field becomes the suffix of the test name, so it must be unique within the table and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Options, TiffWriterEntries, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST_F(TiffWriterLayout, PlanarStripsInSampleOrder)
{
    // 4 samples, 3 strips per plane: 12 offsets, sample by sample.
    const DataStorage::PixelPlane plane = MakePlane(ColorSpace_CMYK, U8, 33, 50, false);
    SaveRequest r;
    r.planar = 2;
    r.division = 1;
    // 50 rows in strips of 20 give heights of 20, 20 and 10 for each of the four planes.
    r.rowsPerStrip = 20;
    const QByteArray file = ReadFileBytes(SaveToFile(plane, ColorSpace_CMYK, r));
    // The directory is copied, since the vector returned by Directories is gone at the end of this
    // statement and a reference into it would dangle.
    const Directory d = Directories(file)[0];
    ASSERT_EQ(d.Find(273)->count, 12u);
    const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData());
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < 12; ++i) {
        std::uint32_t offset, count;
        // Twelve 32-bit offsets do not fit into the entry, so value is where the array starts in
        // the file. memcpy avoids any demand on the alignment of that position.
        std::memcpy(&offset, p + d.Find(273)->value + 4 * i, 4);
        std::memcpy(&count, p + d.Find(279)->value + 4 * i, 4);
        // Strictly rising offsets show that the strips lie in the file in the same order as in the
        // array.
        EXPECT_GT(offset, previous);
        // One sample per pixel and one byte per sample: 33 * 20 = 660 bytes, and 33 * 10 = 330 for
        // the last strip of each plane.
        EXPECT_EQ(count, 33u * (i % 3 == 2 ? 10 : 20));
        // Sample i / 3, rows of strip i % 3: the first byte is that sample
        // of the strip's first pixel.
        const std::vector<double> expected = Expected(plane, false);
        // The expected values are interleaved, four per pixel. For i = 7 that is sample 2 of strip
        // 1: index 1 * 20 * 33 * 4 + 2 = 2642.
        EXPECT_EQ(p[offset], expected[std::size_t(i % 3) * 20 * 33 * 4 + i / 3]);
        previous = offset;
    }
}

TEST_F(TiffWriterLayout, FloatSamplesAreClamped)
{
    DataStorage::PixelPlane plane(0x2, F32, ISize(3, 1));
    // One value below the range, one above it and one that is not a number. The first two are
    // pulled to 0 and 1, while the NaN passes through unchanged.
    const float values[3] = {-0.5f, 1.5f, std::nanf("")};
    DataStorage::tSetData(plane, plane.rect(), values, 0, DataStorage::PixelFormat(0x2, F32));
    const QString path = SaveToFile(plane, ColorSpace_Gray, SaveRequest{});
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    ASSERT_NE(tif, nullptr);
    const Decoded d = DecodeWithLibtiff(tif, false);
    TIFFClose(tif);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.values[0], 0.0);
    EXPECT_EQ(d.values[1], 1.0);
    // NaN is unequal to itself, so a plain comparison could not succeed here.
    EXPECT_TRUE(std::isnan(d.values[2]));
}

TEST_F(TiffWriterLayout, LabSignedFormAndPaddingZero)
{
    DataStorage::PixelPlane plane(0xE00, U8, ISize(2, 1));
    // Two pixels of L, a, b. In the plane a and b are stored with an offset of 128, so 128 is
    // neutral and 0 is the lowest value.
    const std::uint8_t lab[6] = {50, 128, 0, 200, 0, 128};
    DataStorage::tSetData(plane, plane.rect(), lab, 0, DataStorage::PixelFormat(0xE00, U8));
    SaveRequest r;
    r.division = 2;
    // The 2 by 1 image fills just two pixels of one 16 by 16 tile, so the other 254 are padding.
    r.tile = 16;
    const QString path = SaveToFile(plane, ColorSpace_LAB, r);
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    ASSERT_NE(tif, nullptr);
    const Decoded d = DecodeWithLibtiff(tif, false);
    TIFFClose(tif);
    ASSERT_TRUE(d.ok);
    // L stays as it is. For a and b the offset is removed and the result is kept as a signed byte:
    // 128 becomes 0, and 0 becomes -128, read back as 0x80.
    EXPECT_EQ(d.values, (std::vector<double>{50, 0, 0x80, 200, 0x80, 0}));
    EXPECT_TRUE(d.paddingZero);
}

// setting is the application's screen resolution. If std is true, x, y and unit are put into the
// document's metadata and compete with it.
struct ResolutionCase {
    const char* name;
    int setting;
    bool std;
    double x, y;
    unsigned unit;
    double expectX;
    unsigned expectUnit;
};

class TiffWriterResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(TiffWriterResolution, SettingUnlessTheDocumentHasOne)
{
    const ResolutionCase& c = GetParam();
    QTemporaryDir dir;
    // The setting lives in the application object shared by all tests of this program, which is
    // why it is removed again at the end.
    IlvexApplication::instance()->settingsGroup(QStringLiteral("Units")).setValue(QStringLiteral("ScreenResolution"),
                                                                                   c.setting);
    SaveRequest r;
    if (c.std) {
        r.metaData = MetaData::ptr_t(new MetaData);
        auto& std = r.metaData->GetSectionForWrite("/STD");
        std->SetValue("XResolution", c.x);
        std->SetValue("YResolution", c.y);
        std->SetValue("ResolutionUnit", c.unit);
    }
    const QString path = dir.filePath("r.tif");
    ASSERT_EQ(Save(MakePlane(ColorSpace_Gray, U8, 8, 8, false), ColorSpace_Gray, r, path), QString());
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    ASSERT_NE(tif, nullptr);
    // Both start at zero, a value no case expects, so a missing field shows up as a failed
    // comparison.
    float x = 0;
    std::uint16_t unit = 0;
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFClose(tif);
    EXPECT_FLOAT_EQ(x, float(c.expectX));
    EXPECT_EQ(unit, c.expectUnit);
    IlvexApplication::instance()->settingsGroup(QStringLiteral("Units")).remove(QStringLiteral("ScreenResolution"));
}

// The document's value is used as it stands, including its unit: 118.5 per cm is not converted to
// inches. Unit 1 (no absolute unit) or a zero in x alone makes the writer fall back to the
// setting, in inches.
INSTANTIATE_TEST_SUITE_P(Sources, TiffWriterResolution,
                         ::testing::Values(ResolutionCase{"setting", 300, false, 0, 0, 0, 300, 2},
                                           ResolutionCase{"document_inch", 150, true, 240, 240, 2, 240, 2},
                                           ResolutionCase{"document_cm", 150, true, 118.5, 118.5, 3, 118.5, 3},
                                           ResolutionCase{"document_no_unit", 96, true, 240, 240, 1, 96, 2},
                                           ResolutionCase{"document_zero", 96, true, 0, 240, 2, 96, 2}),
                         [](const ::testing::TestParamInfo<ResolutionCase>& info) { return std::string(info.param.name); });

// Returns an empty array if the file cannot be opened or has no profile. libtiff owns the memory
// behind data, so the bytes are copied before TIFFClose.
QByteArray IccOf(const QString& path)
{
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    std::uint32_t length = 0;
    void* data = nullptr;
    QByteArray out;
    if (tif && TIFFGetField(tif, TIFFTAG_ICCPROFILE, &length, &data))
        out = QByteArray(static_cast<const char*>(data), int(length));
    if (tif)
        TIFFClose(tif);
    return out;
}

TEST_F(TiffWriterLayout, ProfileOfThePlaneOrTheWorkingOne)
{
    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    ASSERT_NE(registry, nullptr);
    // UsedProfile off for a Lab plane: the working Lab profile.
    SaveRequest off;
    off.profile = false;
    const DataStorage::PixelPlane lab = MakePlane(ColorSpace_LAB, U8, 8, 8, false);
    const QString path = SaveToFile(lab, ColorSpace_LAB, off);
    const CMM::cProfile::ptr_t working = registry->WorkingProfile(ColorSpace_LAB);
    ASSERT_TRUE(working);
    // Must come before the next SaveToFile, which writes to the same path.
    EXPECT_EQ(IccOf(path), working->ToByteArray());

    // UsedProfile on: the plane's own, byte for byte (also for exiftool).
    DataStorage::PixelPlane cmyk = MakePlane(ColorSpace_CMYK, U8, 8, 8, false);
    const CMM::cProfile::ptr_t own = registry->WorkingProfile(ColorSpace_CMYK);
    cmyk.setProfile(own);
    const QString p2 = SaveToFile(cmyk, ColorSpace_CMYK, SaveRequest{});
    EXPECT_EQ(IccOf(p2), own->ToByteArray());
    // With -b exiftool prints the raw bytes of the profile, so its output can be compared
    // directly.
    const ToolRun exif = RunTiffTool(QStringLiteral("exiftool"), {QStringLiteral("-icc_profile"), QStringLiteral("-b"), p2});
    EXPECT_EQ(exif.out, own->ToByteArray());
}

// In EXIF, ColorSpace 1 stands for sRGB and 65535 for uncalibrated.
struct ColorSpaceCase {
    const char* name;
    int model;
    int profile; // 0 none, 1 sRGB, 2 another RGB, 3 a non-RGB profile
    unsigned expected;
};

class TiffWriterColorSpace : public ::testing::TestWithParam<ColorSpaceCase> {};

TEST_P(TiffWriterColorSpace, ExifColorSpace)
{
    const ColorSpaceCase& c = GetParam();
    QTemporaryDir dir;
    DataStorage::PixelPlane plane = MakePlane(c.model, U8, 8, 8, false);
    CMM::cProfile::ptr_t profile;
    // Chromaticity x, y and luminance Y of the D65 white point, used for the profiles of cases 2
    // and 3.
    const CMM::sCIExyY d65{0.3127f, 0.3290f, 1.0f};
    if (c.profile == 1)
        profile = CMM::CreateSRGBProfile();
    else if (c.profile == 2)
        profile = CMM::CreateRGBProfile(&d65, nullptr, nullptr);
    else if (c.profile == 3)
        profile = CMM::CreateLabProfile(&d65);
    // Precondition of the case: a profile that described itself as sRGB would not be a valid
    // example of another RGB space.
    if (c.profile == 2)
        ASSERT_FALSE(profile->GetDescription().startsWith(QLatin1String("sRGB")));
    plane.setProfile(profile);
    SaveRequest r;
    // Empty metadata is enough, but the object has to exist: without any, the writer creates no
    // EXIF directory and there would be no ColorSpace to read.
    r.metaData = MetaData::ptr_t(new MetaData);
    const QString path = dir.filePath("c.tif");
    ASSERT_EQ(Save(plane, c.model, r, path), QString());
    const ToolRun run = RunTiffTool(QStringLiteral("exiv2"), {"-q", "-Pkv", "-g", "Exif.Photo.ColorSpace", path});
    // The number must directly follow the white space, so an expected 1 cannot match inside 65535.
    EXPECT_TRUE(QString::fromUtf8(run.out).contains(QRegularExpression(
        QStringLiteral("Exif.Photo.ColorSpace\\s+%1").arg(c.expected))))
        << run.out.toStdString();
}

// The Lab profile on an RGB plane is the special case: it leads to 1, whereas an RGB plane with no
// profile at all leads to 65535.
INSTANTIATE_TEST_SUITE_P(Profiles, TiffWriterColorSpace,
                         ::testing::Values(ColorSpaceCase{"rgb_srgb", ColorSpace_RGB, 1, 1},
                                           ColorSpaceCase{"rgb_other", ColorSpace_RGB, 2, 65535},
                                           ColorSpaceCase{"rgb_none", ColorSpace_RGB, 0, 65535},
                                           ColorSpaceCase{"rgb_non_rgb_profile", ColorSpace_RGB, 3, 1},
                                           ColorSpaceCase{"gray", ColorSpace_Gray, 0, 65535},
                                           ColorSpaceCase{"cmyk", ColorSpace_CMYK, 0, 65535}),
                         [](const ::testing::TestParamInfo<ColorSpaceCase>& info) { return std::string(info.param.name); });

// Fills a separate section for each route into the file, so the readers can show that each
// arrives: /STD and /TMP/IFD0 for ordinary tags, /XMP as a finished packet, /IPTC, /EXIF and /GPS.
MetaData::ptr_t RichMetaData()
{
    MetaData::ptr_t meta(new MetaData);
    auto& std = meta->GetSectionForWrite("/STD");
    std->SetValue("Author", QStringLiteral("Ann Author"));
    std->SetValue("Make", QStringLiteral("Maker"));
    std->SetValue("Model", QStringLiteral("Model 7"));
    std->SetValue("Copyright", QStringLiteral("(c) Ann"));
    // Comes back as DateTimeOriginal, whereas ModifyDate is the day of the save.
    std->SetValue("CreationDate", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    meta->GetSectionForWrite("/TMP/IFD0")->SetValue("ImageDescription", QStringLiteral("A description"));
    meta->GetSectionForWrite("/XMP")->SetValue(
        "XMLPacket", QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                                    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt><rdf:li "
                                    "xml:lang=\"x-default\">Xmp Title</rdf:li></rdf:Alt></dc:title></rdf:Description>"
                                    "</rdf:RDF></x:xmpmeta>"));
    meta->GetSectionForWrite("/IPTC")->SetValue("Headline", QStringLiteral("Iptc Headline"));
    meta->GetSectionForWrite("/EXIF")->SetValue("ExposureTime", 0.01);
    meta->GetSectionForWrite("/GPS")->SetValue("GPSAltitude", 12.5);
    return meta;
}

TEST_F(TiffWriterLayout, MetadataReadBackByExiftoolAndExiv2)
{
    SaveRequest r;
    r.metaData = RichMetaData();
    const QString path = SaveToFile(MakePlane(ColorSpace_RGB, U8, 40, 30, false), ColorSpace_RGB, r);
    // Giving -s twice makes exiftool print plain "Tag: value" lines without column padding, which
    // the substring checks below rely on.
    const QString tags = QString::fromUtf8(
        RunTiffTool(QStringLiteral("exiftool"),
                    {"-s", "-s", "-Software", "-ModifyDate", "-Artist", "-Make", "-Model", "-Copyright",
                     "-ImageDescription", "-DateTimeOriginal", "-Title", "-Headline", "-ExifImageWidth",
                     "-ExifVersion", "-ExposureTime", "-GPSAltitude", path})
            .out);
    // Some of these are not in RichMetaData: Software, ExifVersion and ExifImageWidth come from
    // the writer, the last from the plane's width of 40. Names can change on the way, as Author
    // does to Artist, and 0.01 is shown as 1/100.
    for (const char* expected :
         {"Software: ILVEX ", "Artist: Ann Author", "Make: Maker", "Model: Model 7", "Copyright: (c) Ann",
          "ImageDescription: A description", "DateTimeOriginal: 2021:03:04 05:06:07", "Title: Xmp Title",
          "Headline: Iptc Headline", "ExifImageWidth: 40", "ExifVersion: 0230", "ExposureTime: 1/100",
          "GPSAltitude: 12.5"})
        EXPECT_TRUE(tags.contains(QLatin1String(expected))) << expected << "\n" << tags.toStdString();
    // Just the date is compared, as the exact time of the save is not known here.
    EXPECT_TRUE(tags.contains(QStringLiteral("ModifyDate: ") + QDate::currentDate().toString("yyyy:MM:dd")));
    const QString e = QString::fromUtf8(
        RunTiffTool(QStringLiteral("exiv2"), {"-q", "-Pkv", "-g", "Exif.Image.Artist", "-g", "Iptc.Application2.Headline",
                                              "-g", "Xmp.dc.title", "-g", "Exif.GPSInfo.GPSAltitude", path})
            .out);
    EXPECT_TRUE(e.contains(QRegularExpression("Exif.Image.Artist\\s+Ann Author"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QRegularExpression("Iptc.Application2.Headline\\s+Iptc Headline"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("Xmp Title"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("Exif.GPSInfo.GPSAltitude"))) << e.toStdString();
    // libtiff reads it all without a warning.
    const ToolRun copy = RunTiffTool(QStringLiteral("tiffcp"), {path, dir.filePath("copy.tif")});
    EXPECT_EQ(copy.code, 0);
    EXPECT_TRUE(copy.err.isEmpty()) << copy.err.toStdString();

    // Without the EXIF option none of it, while resolution and profile stay.
    r.exif = false;
    // Saves the same metadata again, with only the option changed, over the file examined so far.
    const Directory d = Directories(ReadFileBytes(SaveToFile(MakePlane(ColorSpace_RGB, U8, 40, 30, false), ColorSpace_RGB, r)))[0];
    // Besides the plain text tags these include the XMP packet (700), IPTC (33723) and the
    // pointers to the EXIF (34665) and GPS (34853) directories.
    for (std::uint16_t t : {270, 271, 272, 305, 306, 315, 700, 33432, 33723, 34665, 34853})
        EXPECT_EQ(d.Find(t), nullptr) << t;
    for (std::uint16_t t : {282, 283, 296, 34675})
        EXPECT_NE(d.Find(t), nullptr) << t;
}

// A device that takes every byte but reports its positions 4 GiB further on
// once the given count has been passed.
class FarDevice : public QIODevice {
public:
    explicit FarDevice(qint64 after) : after_(after) {}
    bool isSequential() const override { return false; }
    // pos, size and seek have to agree: a position reported here can be handed back to seek, which
    // takes the added 4 GiB off again. The bytes themselves stay in a small array in memory.
    qint64 pos() const override { return QIODevice::pos() + Far(QIODevice::pos()); }
    qint64 size() const override { return bytes_.size() + Far(bytes_.size()); }
    bool seek(qint64 p) override { return QIODevice::seek(p >= kFar ? p - kFar : p); }

protected:
    qint64 readData(char* data, qint64 n) override
    {
        const qint64 at = QIODevice::pos();
        // Clamped to what is stored, so reading at or behind the end yields 0 bytes rather than a
        // negative count.
        const qint64 k = std::max<qint64>(0, std::min<qint64>(n, bytes_.size() - at));
        std::memcpy(data, bytes_.constData() + at, std::size_t(k));
        return k;
    }
    qint64 writeData(const char* data, qint64 n) override
    {
        // The base class gives the real position, without the added 4 GiB, which is the index into
        // bytes_.
        const qint64 at = QIODevice::pos();
        // The array only ever grows, so going back to fill in an earlier offset keeps the data
        // behind it.
        if (at + n > bytes_.size())
            bytes_.resize(int(at + n));
        std::memcpy(bytes_.data() + at, data, std::size_t(n));
        return n;
    }

private:
    static constexpr qint64 kFar = qint64(1) << 32;
    // The jump comes strictly after the limit: with after_ = 100, position 100 is reported as 100
    // and 101 as 4294967397.
    qint64 Far(qint64 real) const { return real > after_ ? kFar : 0; }
    qint64 after_;
    QByteArray bytes_;
};

// A device that refuses writes after the given count of bytes.
class FullDevice : public QBuffer {
public:
    explicit FullDevice(qint64 room) : room_(room) {}

protected:
    qint64 writeData(const char* data, qint64 n) override
    {
        // Counts the whole size plus n, wherever the write would go, and refuses the block
        // entirely instead of taking part of it.
        if (QBuffer::size() + n > room_)
            return -1;
        return QBuffer::writeData(data, n);
    }

private:
    qint64 room_;
};

// Runs the writer on an open device without a file in between. Returns an empty string on success
// and the message of a FileFormatError otherwise; other exceptions pass through to the test.
QString SaveToDevice(QIODevice& device, const DataStorage::PixelPlane& plane, DataStorage::BaseProgressData* progress,
                     std::uint16_t compression = 1)
{
    const std::uint32_t present = FormatCapability_Alpha | FormatCapability_Profile | FormatCapability_Exif;
    auto* options = new FileSaveOptionsTiff(nullptr, ColorSpace_RGB, plane.colorChannelType(),
                                            QSize(plane.width(), plane.height()), present, 0, QString(), false);
    // Keeps the options alive until the function returns, also when WriteFile throws.
    SharedPtr<FileSaveOptionsBase> hold(options);
    options->plane = plane;
    options->compression = compression;
    options->division = 1;
    options->rowsPerStrip = 4;
    options->device = &device;
    try {
        // 0x4949 is the little-endian byte order mark, the same two bytes the header test expects.
        TiffFileStruct tiff(&device, 0x4949);
        tiff.WriteFile(*options, progress);
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

TEST_F(TiffWriterLayout, FailuresAreThrown)
{
    const DataStorage::PixelPlane plane = MakePlane(ColorSpace_RGB, U8, 64, 64, false);
    qint64 full = 0;
    std::uint32_t firstStrip = 0;
    {
        // A complete save first, to learn the total size and where the pixel data begins. The
        // limits below are derived from these two numbers.
        QBuffer device;
        ASSERT_TRUE(device.open(QIODevice::ReadWrite));
        ASSERT_EQ(SaveToDevice(device, plane, nullptr), QString());
        full = device.size();
        const std::vector<Directory> dirs = Directories(device.data());
        ASSERT_FALSE(dirs.empty());
        // 64 rows in strips of 4 make 16 strips, so the entry points to an array of offsets and
        // the first one has to be fetched from there.
        std::memcpy(&firstStrip, device.data().constData() + dirs[0].Find(273)->value, 4);
    }
    // One limit lies inside the first strip, which is 64 * 3 * 4 = 768 bytes long, the other
    // shortly before the end of the file.
    for (qint64 after : {qint64(firstStrip) + 10, full - 20}) {
        // Past 4 GiB: refused, never truncated into 32-bit offsets.
        FarDevice device(after);
        ASSERT_TRUE(device.open(QIODevice::ReadWrite));
        EXPECT_EQ(SaveToDevice(device, plane, nullptr), QStringLiteral("Write error!")) << after;
    }
    // The limits fall inside the 8-byte header, inside the first strip and just before the end, so
    // the refusal meets different stages of writing.
    for (qint64 room : {qint64(4), qint64(firstStrip) + 100, full - 10}) {
        FullDevice device(room);
        ASSERT_TRUE(device.open(QIODevice::ReadWrite));
        // Uncompressed, LZW, JPEG, deflate and PackBits: whichever encoder is at work, the
        // device's refusal must surface as the same message.
        for (std::uint16_t compression : {1, 5, 7, 8, 32773})
            EXPECT_EQ(SaveToDevice(device, plane, nullptr, compression), QStringLiteral("Write error!"))
                << room << " " << compression;
    }
    {
        DataStorage::ProgressData progress;
        // Set before the save starts, so the writer finds the request at its first check.
        progress.cancel = true;
        QBuffer device;
        ASSERT_TRUE(device.open(QIODevice::ReadWrite));
        EXPECT_EQ(SaveToDevice(device, plane, &progress), QStringLiteral("Canceled by user"));
        // Stages the writer opened on the progress object must be closed again even though the
        // cancellation leaves it by an exception.
        EXPECT_EQ(progress.stageDepth(), 0);
    }
}

} // namespace
