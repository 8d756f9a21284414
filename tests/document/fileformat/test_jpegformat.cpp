// The JPEG stream and format against independent programs: pixels equal to
// djpeg at every scale and to ImageMagick for CMYK and the eight
// orientations; hand-made segments (ICC chunks, EXIF, XMP, IPTC, comments)
// read as the savers define; saves that exiftool and exiv2 read back; and
// the guards: oversized headers, profiles and IPTC blocks, failing writes.

#include "document/fileformat/jpeg/FileFormatJpeg.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/jpeg/JpegSourceMgr.h"
#include "document/fileformat/metadata/IptcBlock.h"
#include "document/fileformat/options/SimpleSaveOptions.h"
#include "document/model/DocumentList.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/jobs/Progress.h"

#include "ImageToolSupport.h"
#include "TiffBytes.h"

#include <QBuffer>
#include <QDateTime>
#include <QProcess>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <random>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace ImageTools;

namespace {

// Statics of one file are built in order, so the sandbox exists before the environment is
// registered. The pointer is kept only so that the registration runs before main; googletest owns
// the environment and deletes it.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-jpegformat-test", .untranslated = true});
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment("JpegFormatTest"));

// Channel masks with one bit per channel: three bits for RGB, four for CMYK. The tests also write
// 0x2 for grey and 0x2000 for Alpha as plain numbers.
constexpr std::uint32_t Rgb = 0x1C;
constexpr std::uint32_t Cmyk = 0x1E0;

// A temporary folder per test, removed with the fixture. The helpers reuse fixed file names, so
// each call overwrites the input of the call before; only the returned bytes last.
struct Fixture {
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // cjpeg of the test pattern with the given switches.
    QByteArray Cjpeg(int width, int height, int channels, const QStringList& options)
    {
        const QString in = Path(QStringLiteral("in.pnm"));
        WriteFile(in, Pnm(width, height, channels));
        return RunTool(QStringLiteral("cjpeg"), options + QStringList{in});
    }
    QByteArray Djpeg(const QByteArray& jpeg, int scale)
    {
        const QString in = Path(QStringLiteral("djpeg.jpg"));
        WriteFile(in, jpeg);
        // With -scale 1/n djpeg lets libjpeg do the reduction during the decode, which is what the
        // stream's own scale is compared with.
        return PnmPixels(RunTool(QStringLiteral("djpeg"), {"-scale", QStringLiteral("1/%1").arg(scale), "-pnm", in}));
    }
};

bool HaveTools(std::initializer_list<const char*> tools)
{
    for (const char* t : tools)
        if (!Have(t))
            return false;
    return true;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which
// must be the test itself. It begins with an if without braces, so it needs a line of its own.
#define REQUIRE_TOOLS(...)                                                                                      \
    if (!HaveTools({__VA_ARGS__}))                                                                              \
    GTEST_SKIP() << "tools missing"

// Decodes with the stream itself at 1/scale.
DataStorage::PixelPlane Decode(const QByteArray& jpeg, unsigned scale, bool alpha = false, std::uint16_t orient = 1)
{
    // QBuffer wants an array it may change, so the const input is copied. The header has to be
    // read before the image. The check is an EXPECT because fatal checks work only in functions
    // that return void.
    QByteArray bytes = jpeg;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct s(&buffer);
    EXPECT_EQ(s.ReadHeader(true, false), 1);
    DataStorage::PixelPlane plane;
    s.ReadImage(plane, scale, alpha, orient, nullptr);
    return plane;
}

// A segment: marker, big-endian length, data.
QByteArray Segment(int marker, const QByteArray& data)
{
    // The length counts its own two bytes but not the marker: 5 bytes of data give 00 07. At most
    // 65533 bytes of data fit.
    const int length = data.size() + 2;
    return QByteArray(1, char(0xFF)) + char(marker) + char(length >> 8) + char(length & 0xFF) + data;
}

QByteArray WithSegments(const QByteArray& jpeg, const QByteArray& segments)
{
    // The first two bytes are the SOI marker. The new segments go right behind it and so stand
    // before the file's own JFIF segment.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

QByteArray IccChunk(int sequence, int count, const QByteArray& bytes)
{
    // The identifier is 12 bytes with its closing zero, which is why the length is passed
    // explicitly. With the sequence number, which counts from 1, and the count, 14 bytes stand
    // before the profile's data.
    return Segment(0xE2, QByteArray("ICC_PROFILE\0", 12) + char(sequence) + char(count) + bytes);
}

// The segments of a JPEG file up to its first scan: marker and data.
std::vector<std::pair<int, QByteArray>> SegmentsOf(const QByteArray& jpeg)
{
    // Steps from segment to segment by their lengths, starting behind SOI. It has to stop at the
    // scan (0xDA), since the coded data after that has no lengths to follow. The scan's header
    // itself is the last entry of the result.
    std::vector<std::pair<int, QByteArray>> out;
    int pos = 2;
    while (pos + 4 <= jpeg.size() && std::uint8_t(jpeg[pos]) == 0xFF) {
        const int marker = std::uint8_t(jpeg[pos + 1]);
        const int length = std::uint8_t(jpeg[pos + 2]) << 8 | std::uint8_t(jpeg[pos + 3]);
        out.emplace_back(marker, jpeg.mid(pos + 4, length - 2));
        if (marker == 0xDA)
            break;
        pos += 2 + length;
    }
    return out;
}

// A small RGB plane of the pattern, with the sRGB working profile.
DataStorage::PixelPlane PatternPlane(int width, int height, std::uint32_t mask = Rgb)
{
    // The channel count follows from the mask. For CMYK the three colour samples come from the RGB
    // pattern and the fourth is a ramp of i modulo 256, so all four channels vary. No profile is
    // set on the plane; tests that want one call setProfile.
    const int channels = mask == 0x2 ? 1 : mask == Cmyk ? 4 : 3;
    QByteArray pixels;
    if (channels == 4) {
        const QByteArray rgb = PnmPixels(Pnm(width, height, 3));
        for (int i = 0; i < width * height; ++i)
            pixels += rgb.mid(i * 3, 3) + char(i & 0xFF);
    } else {
        pixels = PnmPixels(Pnm(width, height, channels));
    }
    DataStorage::PixelPlane plane(mask, DataStorage::ChannelType_UInt8, ISize(width, height));
    DataStorage::tSetData(plane, plane.rect(), pixels.constData(), 0,
                          DataStorage::PixelFormat(mask, DataStorage::ChannelType_UInt8));
    return plane;
}

// A save of the plane through the format's request, as the manager would.
QByteArray Save(const DataStorage::PixelPlane& plane, const MetaData::ptr_t& meta, bool keepExif = true,
                bool keepProfile = true, unsigned quality = 90, QString* error = nullptr)
{
    FileFormatJpeg format;
    // The colour model of the request is read off the plane's channels: grey first, then Cyan for
    // CMYK, else RGB.
    const int model = plane.hasChannel(ChannelId_Gray) ? ColorSpace_Gray
                      : plane.hasChannel(ChannelId_Cyan) ? ColorSpace_CMYK
                                                         : ColorSpace_RGB;
    SaveOptionsRef options = format.CreateSaveOptions(
        model, DataStorage::ChannelType_UInt8, plane.size(),
        FormatCapability_Profile | FormatCapability_Exif, 0, QStringLiteral("JpegFormatTest"));
    // The cast holds because FileFormatJpeg creates the options itself. Quality is a member of the
    // JPEG options, so the base reference is not enough.
    auto* jpeg = static_cast<FileSaveOptionsJpeg*>(options.get());
    jpeg->SetUsedExif(keepExif);
    jpeg->SetUsedProfile(keepProfile);
    jpeg->quality = quality;
    jpeg->plane = plane;
    jpeg->metaData = meta;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The options only point at the local buffer, so they must not be used once this function has
    // returned.
    jpeg->device = &buffer;
    const bool ok = format.Save(options, nullptr);
    if (error)
        *error = format.ErrorText();
    // A failed save fails the test only if the caller did not ask for the error text. With error
    // given, the caller judges the result, and an empty array tells it of the failure.
    EXPECT_TRUE(ok || error) << format.ErrorText().toStdString();
    return ok ? bytes : QByteArray();
}

} // namespace

// ---- pixels ------------------------------------------------------------------

TEST(JpegPixels, EqualToDjpegAtEveryScale)
{
    REQUIRE_TOOLS("cjpeg", "djpeg");
    struct Case {
        const char* name;
        int channels;
        QStringList options;
    };
    const Case cases[] = {
        {"grey", 1, {"-grayscale"}},
        {"rgb 4:2:0", 3, {"-sample", "2x2"}},
        {"rgb 4:4:4", 3, {"-sample", "1x1"}},
        {"progressive", 3, {"-progressive"}},
        {"restart intervals", 3, {"-restart", "2", "-sample", "2x1"}},
    };
    Fixture f;
    for (const Case& c : cases) {
        // Sides that no scale divides evenly.
        const QByteArray jpeg = f.Cjpeg(141, 99, c.channels, c.options);
        ASSERT_FALSE(jpeg.isEmpty()) << c.name;
        for (unsigned scale : {1u, 2u, 4u, 8u}) {
            const DataStorage::PixelPlane plane = Decode(jpeg, scale);
            // Reduced sides round up: 141 x 99 at 1/8 is 18 x 13, from 17.6 and 12.4. Rounding
            // down would lose the partly filled blocks at the right and bottom edges.
            EXPECT_EQ(plane.width(), int((141 + scale - 1) / scale)) << c.name << " 1/" << scale;
            EXPECT_EQ(plane.height(), int((99 + scale - 1) / scale)) << c.name << " 1/" << scale;
            EXPECT_EQ(PlaneBytes(plane, c.channels == 1 ? 0x2 : Rgb), f.Djpeg(jpeg, int(scale)))
                << c.name << " 1/" << scale;
        }
    }
}

TEST(JpegPixels, ReducedLoadOfTheFormatIsDjpegScale)
{
    REQUIRE_TOOLS("cjpeg", "djpeg");
    Fixture f;
    QByteArray jpeg = f.Cjpeg(200, 120, 3, {});
    for (unsigned reduction : {1u, 2u, 4u, 8u}) {
        // The buffer goes in unopened, here and in most calls on the format, so the format has to
        // open it itself. JpegFileStruct gets an open device in these tests.
        QBuffer buffer(&jpeg);
        FileFormatJpeg format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        ASSERT_TRUE(format.LoadReduced(&buffer, plane, profile, reduction));
        // A reduced load adds no Alpha, unlike LoadPlane. It still gives a profile, although cjpeg
        // embeds none.
        EXPECT_FALSE(plane.hasChannel(ChannelId_Alpha));
        EXPECT_TRUE(profile);
        EXPECT_EQ(PlaneBytes(plane, Rgb), f.Djpeg(jpeg, int(reduction))) << reduction;
    }
}

TEST(JpegPixels, CmykIsReadInvertedAsImageMagickReadsAdobeFiles)
{
    REQUIRE_TOOLS("convert");
    Fixture f;
    const QString in = f.Path(QStringLiteral("in.ppm"));
    const QString out = f.Path(QStringLiteral("cmyk.jpg"));
    WriteFile(in, Pnm(64, 40, 3));
    // With 1x1 sampling no chroma is interpolated, a step in which two decoders could differ by
    // small amounts and spoil the exact comparison.
    RunTool(QStringLiteral("convert"), {in, "-colorspace", "CMYK", "-sampling-factor", "1x1", "-quality", "95", out});
    const QByteArray jpeg = ReadFile(out);
    ASSERT_FALSE(jpeg.isEmpty());
    // "cmyk:-" gives the raw samples without a header, so nothing is stripped from this output.
    const QByteArray magick = RunTool(QStringLiteral("convert"), {out, "-depth", "8", "cmyk:-"});
    const DataStorage::PixelPlane plane = Decode(jpeg, 1);
    ASSERT_EQ(plane.channelMask(), Cmyk);
    EXPECT_EQ(PlaneBytes(plane, Cmyk), magick);

}

TEST(JpegPixels, CmykIsWrittenAndReadInvertedWithOrWithoutAdobe)
{
    const DataStorage::PixelPlane plane = PatternPlane(40, 24, Cmyk);
    // No EXIF and no own profile, and quality 100, so that the samples come back almost unchanged
    // and an inversion stands out clearly.
    const QByteArray jpeg = Save(plane, nullptr, false, false, 100);
    // Stored inverted: the library's own samples are 255 minus ours.
    QByteArray bytes = jpeg;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const DataStorage::PixelPlane back = Decode(jpeg, 1);
    ASSERT_EQ(back.channelMask(), Cmyk);
    // Without the Adobe segment (a plain CMYK scan) the same samples load.
    QByteArray bare = jpeg.left(2);
    int pos = 2;
    // Copies each segment up to the scan except APP14 (0xEE), the Adobe one, and then the scan
    // with all that follows. The size check afterwards proves that there was such a segment to
    // take out.
    while (std::uint8_t(jpeg[pos + 1]) != 0xDA) {
        const int length = std::uint8_t(jpeg[pos + 2]) << 8 | std::uint8_t(jpeg[pos + 3]);
        if (std::uint8_t(jpeg[pos + 1]) != 0xEE)
            bare += jpeg.mid(pos, 2 + length);
        pos += 2 + length;
    }
    bare += jpeg.mid(pos);
    ASSERT_LT(bare.size(), jpeg.size());
    EXPECT_EQ(PlaneBytes(Decode(bare, 1), Cmyk), PlaneBytes(back, Cmyk));
    // Quality 100 keeps the samples within a few steps; uninverted they
    // would be far off.
    const QByteArray a = PlaneBytes(plane, Cmyk), b = PlaneBytes(back, Cmyk);
    // The largest difference of any one sample and not the mean, so a single wrong channel cannot
    // hide behind three good ones.
    int worst = 0;
    for (int i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(b[i]))));
    EXPECT_LE(worst, 8);
    FileFormatJpeg format;
    ImageInfo info;
    QBuffer infoBuffer(&bytes);
    ASSERT_TRUE(format.GetImageInfo(&infoBuffer, info));
    EXPECT_EQ(info.channels, 4);
    EXPECT_EQ(info.colorModel, int(ColorSpace_CMYK));
    // The format's load keeps CMYK and adds the opaque Alpha.
    DataStorage::PixelPlane loaded;
    ProfileRef profile;
    MetaData::ptr_t meta;
    ASSERT_TRUE(format.LoadPlane(&infoBuffer, loaded, profile, meta, nullptr, nullptr));
    // The stream alone gives the four channels; LoadPlane adds Alpha as a fifth, without changing
    // the colour samples.
    EXPECT_EQ(loaded.channelMask(), Cmyk | 0x2000u);
    EXPECT_EQ(PlaneBytes(loaded, Cmyk), PlaneBytes(back, Cmyk));
}

TEST(JpegPixels, AddAlphaGivesOpaqueAlphaAndCancelStopsTheDecode)
{
    REQUIRE_TOOLS("cjpeg");
    Fixture f;
    const QByteArray jpeg = f.Cjpeg(40, 30, 1, {"-grayscale"});
    // The third argument asks for Alpha. Grey with Alpha is 0x2 | 0x2000, and all 1200 Alpha
    // samples must be 255.
    const DataStorage::PixelPlane plane = Decode(jpeg, 1, true);
    EXPECT_EQ(plane.channelMask(), 0x2002u);
    EXPECT_EQ(PlaneBytes(plane, 0x2000), QByteArray(40 * 30, char(255)));

    QByteArray bytes = jpeg;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct s(&buffer);
    s.ReadHeader(true, false);
    DataStorage::ProgressData progress;
    // Cancel is set before the decode starts, so the test does not depend on timing: ReadImage has
    // to notice the flag by itself and throw.
    progress.cancel = true;
    DataStorage::PixelPlane out;
    try {
        s.ReadImage(out, 1, false, 1, &progress);
        ADD_FAILURE() << "no cancel";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Canceled by user"));
    }
}

TEST(JpegOrientation, EachValueLoadsAsImageMagickAutoOrients)
{
    REQUIRE_TOOLS("cjpeg", "exiftool", "convert");
    Fixture f;
    // The sides differ, so an orientation that swaps them shows in the size as well as in the
    // pixels.
    const QByteArray base = f.Cjpeg(48, 30, 3, {"-sample", "1x1"});
    for (int value = 1; value <= 8; ++value) {
        const QString path = f.Path(QStringLiteral("o%1.jpg").arg(value));
        WriteFile(path, base);
        // The # makes exiftool take the value as the raw number and not as the name of an
        // orientation.
        RunTool(QStringLiteral("exiftool"), {"-q", "-overwrite_original", QStringLiteral("-Orientation#=%1").arg(value), path});
        QByteArray jpeg = ReadFile(path);
        const QByteArray magick = PnmPixels(RunTool(QStringLiteral("convert"), {path, "-auto-orient", "ppm:-"}));
        QBuffer buffer(&jpeg);
        FileFormatJpeg format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) << value;
        EXPECT_EQ(PlaneBytes(plane, Rgb), magick) << "orientation " << value;
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&buffer, info));
        // Orientations 5 to 8 swap the sides: the stored 48 x 30 is reported as 30 x 48.
        // GetImageInfo must agree with the plane that LoadPlane gives, as the check of the width
        // shows.
        EXPECT_EQ(info.width, value > 4 ? 30 : 48) << value;
        EXPECT_EQ(info.height, value > 4 ? 48 : 30) << value;
        EXPECT_EQ(info.channels, 3);
        EXPECT_EQ(info.colorModel, int(ColorSpace_RGB));
        EXPECT_EQ(plane.width(), info.width);
        // "/STD" keeps the stored size.
        EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toInt(), 48);
    }
}

// ---- segments read --------------------------------------------------------------

namespace {

// All that a reader of segments needs to stay alive. The buffer points at bytes and the reader at
// the buffer, so the struct is made on the heap and passed on by pointer; moving it would leave
// the buffer pointing at the old place.
struct Markers {
    std::unique_ptr<QBuffer> buffer;
    QByteArray bytes;
    std::unique_ptr<JpegFileStruct> jpeg;
    ContainerNodePtr tree = MakeContainerNode();
    bool found = false;
};

std::unique_ptr<Markers> ReadSegments(const QByteArray& jpeg)
{
    auto m = std::make_unique<Markers>();
    m->bytes = jpeg;
    m->buffer = std::make_unique<QBuffer>(&m->bytes);
    m->buffer->open(QIODevice::ReadOnly);
    m->jpeg = std::make_unique<JpegFileStruct>(m->buffer.get());
    // The savers must be in place while the header is read, because that is when libjpeg passes
    // over the segments. ReadMarkers afterwards works on what they kept.
    EXPECT_EQ(m->jpeg->ReadHeaderWith(JpegSaveAll, true), 1);
    m->found = m->jpeg->ReadMarkers(m->tree);
    return m;
}

QByteArray BaseJpeg()
{
    // Made on the first call and then kept, since many tests build on it. Each caller gets a copy
    // of its own to patch.
    static QByteArray jpeg;
    if (jpeg.isEmpty()) {
        // The smallest file that libjpeg itself writes: a compressor of ours.
        jpeg = MakeExifThumbnail(PatternPlane(16, 12));
    }
    return jpeg;
}

// A file with only the segments given between SOI and the image.
QByteArray Bare()
{
    // Keeps SOI and skips the segments before the first quantisation table (0xDB), among them
    // JFIF. This relies on the base file having such a table behind its application segments.
    QByteArray out = BaseJpeg().left(2);
    const QByteArray jpeg = BaseJpeg();
    int pos = 2;
    while (std::uint8_t(jpeg[pos + 1]) != 0xDB) {
        const int length = std::uint8_t(jpeg[pos + 2]) << 8 | std::uint8_t(jpeg[pos + 3]);
        pos += 2 + length;
    }
    return out + jpeg.mid(pos);
}

// A big-endian TIFF block with IFD0 at 8 (and more directories placed by
// the callers).
TiffTest::TiffBytes Tiff() { return TiffTest::TiffBytes(false); }

// The identifier is six bytes with two zeros. Offsets inside the TIFF block count from the block's
// own start, not from the segment.
QByteArray ExifSegment(const QByteArray& tiff) { return Segment(0xE1, QByteArray("Exif\0\0", 6) + tiff); }

} // namespace

TEST(JpegSegments, IccChunksOutOfOrderBeyondTheCountAndRepeated)
{
    const QByteArray a(300, 'a'), b(200, 'b');
    struct Case {
        const char* name;
        QByteArray segments;
        std::vector<QByteArray> chunks;
    };
    // The first accepted chunk fixes how many slots there are, and each chunk goes to the slot of
    // its sequence number. So 3 of 2 is dropped and leaves slot 2 empty, a repeated chunk is
    // appended to its slot (a + a), and 2 of 5 after 1 of 1 finds no slot.
    const Case cases[] = {
        {"out of order", IccChunk(2, 2, b) + IccChunk(1, 2, a), {a, b}},
        {"beyond the count", IccChunk(1, 2, a) + IccChunk(3, 2, b), {a, QByteArray()}},
        {"repeated", IccChunk(1, 2, a) + IccChunk(1, 2, a) + IccChunk(2, 2, b), {a + a, b}},
        {"count of later chunks ignored", IccChunk(1, 1, a) + IccChunk(2, 5, b), {a}},
        {"sequence 0 dropped", IccChunk(0, 2, a) + IccChunk(2, 2, b), {QByteArray(), b}},
        {"short segment skipped", Segment(0xE2, QByteArray("ICC_PROFIL", 10)) + IccChunk(1, 1, a), {a}},
        {"other identifier", Segment(0xE2, QByteArray("ICC_PROFILX\0\x01\x01", 14) + a), {}},
    };
    for (const Case& c : cases) {
        auto m = ReadSegments(WithSegments(Bare(), c.segments));
        const auto& chunks = m->jpeg->Sources()->iccChunks;
        ASSERT_EQ(chunks.size(), c.chunks.size()) << c.name;
        for (std::size_t i = 0; i < chunks.size(); ++i)
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(chunks[i].data()), int(chunks[i].size())), c.chunks[i])
                << c.name << " chunk " << i;
    }
    // Joined in order they are a profile the registry's sRGB wrote.
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    const ProfileRef srgb = registry->GetProfile(QStringLiteral("*sRGB"));
    ASSERT_TRUE(srgb);
    QByteArray icc;
    QBuffer buffer(&icc);
    ASSERT_TRUE(srgb->Save(&buffer));
    const int half = icc.size() / 2;
    // The second half comes first in the file, so the profile reads only if the chunks are joined
    // by number and not in file order.
    auto m = ReadSegments(WithSegments(Bare(), IccChunk(2, 2, icc.mid(half)) + IccChunk(1, 2, icc.left(half))));
    ProfileRef profile;
    ASSERT_TRUE(m->jpeg->ProfileFromMarkers(profile));
    EXPECT_EQ(profile->GetDescription(), srgb->GetDescription());
    // A broken profile gives one that keeps its fault, for the load to drop
    // and say; no chunks leave the reference alone.
    auto broken = ReadSegments(WithSegments(Bare(), IccChunk(1, 1, QByteArray(200, 'x'))));
    // A false result can still leave a profile in the reference. It replaces the good one from
    // above and carries the text of its fault, so callers have to look at the result and not just
    // at the pointer.
    EXPECT_FALSE(broken->jpeg->ProfileFromMarkers(profile));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->LoadFault(), QStringLiteral("no 'acsp' signature in the header"));
    auto none = ReadSegments(Bare());
    profile = srgb;
    EXPECT_FALSE(none->jpeg->ProfileFromMarkers(profile));
    // Compared by address: without chunks the reference must keep the very object it held.
    EXPECT_EQ(profile.get(), srgb.get());
}

TEST(JpegSegments, ExifXmpIptcAndComments)
{
    TiffTest::TiffBytes one = Tiff();
    one.Directory(8, {{0x0112, 3, 1, one.Short(3)}}, 0);
    TiffTest::TiffBytes two = Tiff();
    // Two entries end the directory at 8 + 2 + 24 + 4 = 38, where the text of tag 0x010F (Make) is
    // put. Its ten bytes have blanks on both sides, which the reader must trim.
    two.Directory(8, {{0x0112, 3, 1, two.Short(6)}, {0x010F, 2, 10, 38}}, 0);
    two.PutBytes(38, QByteArray("  Maker  \0", 10));
    const QByteArray first = one.Bytes(), second = two.Bytes();
    const QByteArray xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    const QByteArray iptc("\x1C\x02\x78\x00\x05Hello", 10);
    // A Photoshop resource: signature, two-byte id, an empty name padded to two bytes, a four-byte
    // size and the data. The size 0x0A is the length of the iptc block above and must change with
    // it.
    auto resource = [&](int id) {
        return QByteArray("8BIM", 4) + char(id >> 8) + char(id & 0xFF) + QByteArray("\0\0", 2) + QByteArray("\0\0\0\x0A", 4)
               + iptc;
    };
    const QByteArray photoshop("Photoshop 3.0\0", 14);

    // Two EXIF segments: the second wins.
    {
        auto m = ReadSegments(WithSegments(Bare(), ExifSegment(first) + ExifSegment(second)));
        EXPECT_EQ(m->jpeg->Sources()->exifData, second);
        EXPECT_TRUE(m->found);
        EXPECT_EQ(m->jpeg->orientation, 6);
        EXPECT_EQ(m->jpeg->make, QStringLiteral("Maker"));
    }
    // An XMP segment of length 31 keeps an empty packet; a longer one its bytes.
    {
        // The identifier alone, 29 bytes with its zero; with the two length bytes that makes 31.
        // An empty packet counts as nothing found.
        auto m = ReadSegments(WithSegments(Bare(), Segment(0xE1, xmpId.left(28) + char(0)) ));
        EXPECT_TRUE(m->jpeg->Sources()->xmpData.isEmpty());
        EXPECT_FALSE(m->found);
        auto n = ReadSegments(WithSegments(Bare(), Segment(0xE1, xmpId + "<x:xmpmeta/>")));
        EXPECT_EQ(n->jpeg->Sources()->xmpData, QByteArray("<x:xmpmeta/>"));
        EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(n->tree, "XMP"), "XMLPacket"), 0).toByteArray(),
                  QByteArray("<x:xmpmeta/>"));
        // An identifier that differs late is no XMP.
        QByteArray other = xmpId;
        // A change at byte 20 of 29 shows that the whole identifier is compared and not just its
        // beginning.
        other[20] = 'X';
        auto o = ReadSegments(WithSegments(Bare(), Segment(0xE1, other + "<x/>")));
        EXPECT_TRUE(o->jpeg->Sources()->xmpData.isEmpty());
    }
    // APP13: only a first resource of 1028 counts.
    {
        auto m = ReadSegments(WithSegments(Bare(), Segment(0xED, photoshop + resource(1028))));
        EXPECT_EQ(m->jpeg->Sources()->iptcData, iptc);
        EXPECT_TRUE(m->found);
        EXPECT_FALSE(GetChildContainer(m->tree, "IPTC")->IsEmpty());
        // With another resource in front, the 1028 behind it is not looked for.
        auto n = ReadSegments(WithSegments(Bare(), Segment(0xED, photoshop + resource(1036) + resource(1028))));
        EXPECT_TRUE(n->jpeg->Sources()->iptcData.isEmpty());
        EXPECT_FALSE(n->found);
        // A size beyond the segment takes what is there.
        QByteArray big = photoshop + resource(1028);
        // The last byte of the resource's size: 14 for the Photoshop identifier, 4 for the
        // signature, 2 for the id, 2 for the name and 3 higher size bytes. The size then says 64
        // where 10 bytes follow, and those 10 must be the result.
        big[14 + 4 + 2 + 2 + 3] = char(0x40);
        auto o = ReadSegments(WithSegments(Bare(), Segment(0xED, big)));
        EXPECT_EQ(o->jpeg->Sources()->iptcData, iptc);
    }
    // Comments: Latin-1, one value each, in order.
    {
        auto m = ReadSegments(WithSegments(Bare(), Segment(0xFE, "first") + Segment(0xFE, "gr\xFC\xDF") + Segment(0xFE, "")));
        const ContainerNodePtr text = GetContainerByPath(m->tree, "/TMP/TEXT");
        // The nodes are named by a running number, and the empty comment gets one as well.
        ASSERT_EQ(text->data.size(), 3u);
        EXPECT_EQ(GetDataNodeValue(GetChildData(text, "0"), 0).toString(), QStringLiteral("first"));
        EXPECT_EQ(GetDataNodeValue(GetChildData(text, "1"), 0).toString(), QString::fromUtf8("gr\xC3\xBC\xC3\x9F"));
        EXPECT_EQ(GetDataNodeValue(GetChildData(text, "2"), 0).toString(), QString());
    }
    // Nothing at all: LoadMetaInfo fails and leaves the metadata alone.
    {
        QByteArray bytes = Bare();
        QBuffer buffer(&bytes);
        FileFormatJpeg format;
        MetaData::ptr_t meta(new MetaData);
        EXPECT_FALSE(format.LoadMetaInfo(&buffer, meta));
        EXPECT_TRUE(meta->root()->subsections().empty());
    }
}

TEST(JpegSegments, ResolutionFromSettingJfifAndExif)
{
    // The JFIF density of our own thumbnail file is 72 per inch; patch it.
    auto withDensity = [](int unit, int x, int y) {
        // In the file JFIF's identifier stands at 6, behind SOI, marker and length. The unit is at
        // 13 and the two densities, high byte first, at 14 and 16. The check of the identifier
        // guards these fixed places.
        QByteArray jpeg = BaseJpeg();
        EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
        jpeg[13] = char(unit);
        jpeg[14] = char(x >> 8);
        jpeg[15] = char(x & 0xFF);
        jpeg[16] = char(y >> 8);
        jpeg[17] = char(y & 0xFF);
        return jpeg;
    };
    auto exifResolution = [](int unit) {
        TiffTest::TiffBytes t = Tiff();
        // Three entries end the directory at 8 + 2 + 36 + 4 = 50, so the two rationals of eight
        // bytes each lie at 50 and 58. Both are 300/1.
        t.Directory(8, {{0x011A, 5, 1, 50}, {0x011B, 5, 1, 58}, {0x0128, 3, 1, t.Short(unsigned(unit))}}, 0);
        for (std::uint32_t at : {50u, 58u}) {
            t.Put32(at, 300);
            t.Put32(at + 4, 1);
        }
        return ExifSegment(t.Bytes());
    };
    struct Case {
        const char* name;
        QByteArray jpeg;
        double x, y;
        unsigned unit;
    };
    // JFIF counts 1 for inches and 2 for centimetres, while EXIF and TIFF use 2 and 3, hence the
    // unit 3 for a JFIF unit of 2. The densities are kept as they are and not converted.
    const Case cases[] = {
        {"unit 0 keeps the setting", withDensity(0, 300, 200), 72, 72, 2},
        {"per inch", withDensity(1, 300, 200), 300, 200, 2},
        {"per centimetre", withDensity(2, 118, 59), 118, 59, 3},
        {"zero densities count", withDensity(1, 0, 0), 0, 0, 2},
        {"EXIF per inch wins", WithSegments(withDensity(1, 96, 96), exifResolution(2)), 300, 300, 2},
        {"EXIF unit 1 is ignored", WithSegments(withDensity(1, 96, 96), exifResolution(1)), 96, 96, 2},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.jpeg;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct jpeg(&buffer);
        ASSERT_EQ(jpeg.ReadHeaderWith(JpegSaveAll, true), 1) << c.name;
        // The order matters: the resolution is first set up without EXIF, and ReadMarkers then
        // puts the EXIF values over it. The other way round, 96 would replace the 300 of the EXIF
        // case.
        jpeg.InitResolution();
        jpeg.ReadMarkers(MakeContainerNode());
        EXPECT_EQ(jpeg.xResolution, c.x) << c.name;
        EXPECT_EQ(jpeg.yResolution, c.y) << c.name;
        EXPECT_EQ(jpeg.resolutionUnit, c.unit) << c.name;
    }
}

TEST(JpegSegments, ExifThumbnailUsedOnlyWhenItsAspectAndSizeFit)
{
    auto withThumbnail = [](const QByteArray& main, const QByteArray& thumb) {
        // IFD0 with the orientation, then IFD1 with the thumbnail's offset and length.
        TiffTest::TiffBytes t = Tiff();
        // IFD0 with one entry takes 18 bytes from 8, so IFD1 starts at 26; with two entries it
        // ends at 56, where the thumbnail's bytes begin. Tags 0x0201 and 0x0202 give that place
        // and the length.
        const std::uint32_t ifd1 = 8 + 2 + 12 + 4;
        const std::uint32_t data = ifd1 + 2 + 24 + 4;
        t.Directory(8, {{0x0112, 3, 1, t.Short(1)}}, ifd1);
        t.Directory(ifd1, {{0x0201, 4, 1, data}, {0x0202, 4, 1, std::uint32_t(thumb.size())}}, 0);
        t.PutBytes(data, thumb);
        return WithSegments(main, ExifSegment(t.Bytes()));
    };
    // MakeExifThumbnail fits its plane into 256, so this "main" image is 256 x 192. A thumbnail of
    // 160 x 120 has the same 4:3 shape, the portrait one has not.
    const QByteArray landscape = MakeExifThumbnail(PatternPlane(400, 300));
    const QByteArray thumb160 = MakeExifThumbnail(PatternPlane(160, 120));
    const QByteArray portrait = MakeExifThumbnail(PatternPlane(120, 160));
    {
        auto m = ReadSegments(withThumbnail(landscape, thumb160));
        EXPECT_EQ(m->jpeg->ThumbnailSizes(m->tree), (std::vector<ISize>{ISize(256, 192), ISize(160, 120)}));
        DataStorage::PixelPlane plane;
        EXPECT_TRUE(m->jpeg->LoadExifThumbnail(m->tree, plane, 160, nullptr));
        EXPECT_EQ(plane.size(), ISize(160, 120));
        EXPECT_FALSE(plane.hasChannel(ChannelId_Alpha));
        // The longer side has to reach the size asked for: 160 is enough for 160 and not for 161.
        EXPECT_FALSE(m->jpeg->LoadExifThumbnail(m->tree, plane, 161, nullptr));
    }
    {
        auto m = ReadSegments(withThumbnail(landscape, portrait));
        EXPECT_EQ(m->jpeg->ThumbnailSizes(m->tree), (std::vector<ISize>{ISize(256, 192)}));
        DataStorage::PixelPlane plane;
        // Even a side of 1 does not help a thumbnail of the wrong shape, which would show
        // something other than the image.
        EXPECT_FALSE(m->jpeg->LoadExifThumbnail(m->tree, plane, 1, nullptr));
    }
    {
        // A broken thumbnail is no error.
        auto m = ReadSegments(withThumbnail(landscape, thumb160.left(40)));
        // The thumbnail's first 40 bytes end before its frame header. The failure must stay
        // inside: false and no exception, with the main image's size still listed.
        DataStorage::PixelPlane plane;
        EXPECT_FALSE(m->jpeg->LoadExifThumbnail(m->tree, plane, 1, nullptr));
        EXPECT_EQ(m->jpeg->ThumbnailSizes(m->tree).front(), ISize(256, 192));
    }
    // LoadThumbnail of the format takes the EXIF one when it is big enough.
    {
        QByteArray bytes = withThumbnail(landscape, thumb160);
        QBuffer buffer(&bytes);
        FileFormatJpeg format;
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, image, 100, nullptr));
        // The 160 x 120 thumbnail is large enough for 100 and is scaled down to it, with its shape
        // kept.
        EXPECT_EQ(image.size(), QSize(100, 75));
        EXPECT_EQ(format.GetThumbnailSizes(&buffer), (std::vector<ISize>{ISize(256, 192), ISize(160, 120)}));
    }
}

TEST(JpegFormat, ThumbnailAndPreviewReductions)
{
    // LoadThumbnail of a 2400 x 1600 image: 300 decodes at 1/8, 301 at 1/4;
    // the image is then fitted.
    FileFormatJpeg format;
    QByteArray big = MakeExifThumbnail(PatternPlane(256, 256)); // a valid file to patch
    (void)big;
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        JpegFileStruct c(&out, JpegFileStruct::Mode::Compress);
        // libjpeg wants the size and the input colour space before the defaults are set, and the
        // quality after them, because the defaults set a quality of their own.
        c.compressor->image_width = 2400;
        c.compressor->image_height = 1600;
        c.compressor->input_components = 1;
        c.compressor->in_color_space = JCS_GRAYSCALE;
        c.SetDefaults();
        c.SetQuality(50);
        c.StartCompress(true);
        std::vector<std::uint8_t> row(2400, 128);
        // The same grey row is written 1600 times; the library counts the lines. FinishCompress
        // must follow, since it writes out what is still buffered and the end marker.
        while (c.NextScanline() < 1600) {
            std::uint8_t* rows[1] = {row.data()};
            c.WriteScanlines(rows, 1);
        }
        c.FinishCompress();
    }
    for (int side : {300, 301}) {
        // At 1/8 the image is exactly 300 wide. One pixel more needs the next larger decode, 600
        // wide at 1/4, since a thumbnail is fitted down and not enlarged.
        QBuffer buffer(&bytes);
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, image, side, nullptr));
        EXPECT_EQ(image.width(), side);
    }
    // The preview of a load: the EXIF-less 2400 x 1600 image at 1/2, fitted to 256.
    QBuffer buffer(&bytes);
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta(new MetaData);
    QImage preview;
    ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, meta, &preview, nullptr));
    // 1600 * 256 / 2400 is 170.67, rounded to 171.
    EXPECT_EQ(preview.size(), QSize(256, 171));
    EXPECT_EQ(plane.channelMask(), 0x2002u);
    // The file has no profile: the load says so in the hints and gives the default for grey
    // images.
    EXPECT_TRUE(meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("JPEG"));
    EXPECT_EQ(profile->GetDescription(),
              DataStorage::cManagerCMM_Profile::Instance()->GetProfile("*Gray_2.2")->GetDescription());
}

// ---- the guards ---------------------------------------------------------------------

TEST(JpegFormat, RefusesForeignFilesAndOversizedHeaders)
{
    FileFormatJpeg format;
    QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    QBuffer pngBuffer(&png);
    EXPECT_FALSE(format.CheckFile(&pngBuffer));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Bad File Format"));
    ImageInfo info;
    EXPECT_FALSE(format.GetImageInfo(&pngBuffer, info));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Bad File Format"));
    EXPECT_TRUE(format.GetThumbnailSizes(&pngBuffer).empty());

    // Tables only: the header up to the first SOF, then the end.
    QByteArray tables = BaseJpeg();
    // Tables followed by the end marker are a proper JPEG stream for libjpeg, but hold no image,
    // so the format has to refuse them.
    tables = tables.left(tables.indexOf(QByteArray("\xFF\xC0", 2))) + QByteArray("\xFF\xD9", 2);
    QBuffer tablesBuffer(&tables);
    EXPECT_FALSE(format.CheckFile(&tablesBuffer));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Bad File Format"));

    // A header declaring 65500 x 65500 in a few hundred bytes.
    QByteArray bomb = BaseJpeg();
    const int sof = bomb.indexOf(QByteArray("\xFF\xC0", 2));
    // Behind the marker come two length bytes and the precision, then height at 5 and width at 7.
    // FF DC is 65500, so the header claims about 4.29 billion pixels.
    bomb[sof + 5] = char(0xFF);
    bomb[sof + 6] = char(0xDC);
    bomb[sof + 7] = char(0xFF);
    bomb[sof + 8] = char(0xDC);
    QBuffer bombBuffer(&bomb);
    // Reading the header alone still works, as it needs no memory for the pixels. The load and the
    // thumbnail must refuse the size, each with the same text.
    ASSERT_TRUE(format.GetImageInfo(&bombBuffer, info));
    EXPECT_EQ(info.width, 65500);
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta(new MetaData);
    QImage preview;
    EXPECT_FALSE(format.LoadPlane(&bombBuffer, plane, profile, meta, &preview, nullptr));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Image is too large!"));
    QImage thumb;
    EXPECT_FALSE(format.LoadThumbnail(&bombBuffer, thumb, 64, nullptr));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Image is too large!"));

    // A truncated file still loads.
    QByteArray cut = MakeExifThumbnail(PatternPlane(200, 150));
    // A third of the file is gone. The decoder fills up the missing rows, so the plane has its
    // full size.
    cut.chop(cut.size() / 3);
    QBuffer cutBuffer(&cut);
    EXPECT_TRUE(format.LoadPlane(&cutBuffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(plane.size(), ISize(200, 150));

    EXPECT_EQ(format.GetMaxSize(), 65500u);
    EXPECT_EQ(format.GetCapabilities(), 27u);
}

TEST(JpegStream, EmbeddedAtAnOffsetAndReadAgainAfterTheEnd)
{
    const QByteArray jpeg = MakeExifThumbnail(PatternPlane(90, 60));
    QByteArray file = QByteArray(1000, 'x') + jpeg + "tail";
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::LittleEndian);
    JpegFileStruct embedded(stream, 1000);
    ASSERT_EQ(embedded.ReadHeader(true, false), 1);
    DataStorage::PixelPlane plane;
    embedded.ReadImage(plane, 1, false, 1, nullptr);
    EXPECT_EQ(PlaneBytes(plane, Rgb), PlaneBytes(Decode(jpeg, 1), Rgb));
    // The library reads ahead in blocks, so the stream has to hand back what the image did not
    // use: it stands at "tail" afterwards, not at the end. The reader's own position counts from
    // its start at 1000.
    EXPECT_EQ(stream.Pos(), 1000 + jpeg.size());
    EXPECT_EQ(embedded.Pos(), jpeg.size());
    // The header again starts over.
    ASSERT_EQ(embedded.ReadHeader(true, false), 1);
    DataStorage::PixelPlane again;
    // After the end, a new ReadHeader goes back to the image's start, and another scale may be
    // chosen: 90 x 60 at 1/2 is 45 x 30.
    embedded.ReadImage(again, 2, false, 1, nullptr);
    EXPECT_EQ(again.size(), ISize(45, 30));
    EXPECT_THROW(JpegFileStruct(nullptr), FileFormatError);
}

// A random-access device over bytes that is neither a buffer nor a file:
// its reads go through the stream's own buffer, a read at a time.
class PlainDevice : public QIODevice {
public:
    explicit PlainDevice(const QByteArray& bytes) : bytes_(bytes) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 count) override
    {
        // Gives what is left from the current position, at most count, and 0 at or beyond the end;
        // the clamp keeps the length given to memcpy from turning negative.
        const qint64 n = std::max<qint64>(0, std::min<qint64>(count, bytes_.size() - pos()));
        std::memcpy(data, bytes_.constData() + pos(), std::size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
};

// What a decode through a device gives: the plane's bytes, or the error
// and what the plane held; and where a decode that went through left the
// device.
struct DeviceOutcome {
    std::string error;
    QByteArray pixels;
    ISize size;
    qint64 pos = 0;
    // Since the errors are equal once the first test has passed, looking at one of them is enough
    // to know that both decodes went through. Only then do the positions have to agree.
    bool operator==(const DeviceOutcome& o) const
    {
        // After a failure the device is wherever the reads stopped.
        return error == o.error && pixels == o.pixels && size == o.size && (!error.empty() || pos == o.pos);
    }
};

DeviceOutcome DecodeFrom(QIODevice& device, unsigned scale)
{
    DeviceOutcome o;
    DataStorage::PixelPlane plane;
    // The plane is declared outside the try, so what was decoded before an error can still be
    // compared. A plane that was never set up keeps an empty size and gives no pixels.
    try {
        JpegFileStruct s(&device);
        if (s.ReadHeader(true, true) == 1)
            s.ReadImage(plane, scale, false, 1, nullptr);
    } catch (const FileFormatError& e) {
        o.error = e.Message().toStdString();
    }
    o.size = plane.size();
    if (plane.width() > 0 && (plane.hasChannel(ChannelId_Gray) || plane.hasChannel(ChannelId_Red)))
        o.pixels = PlaneBytes(plane, plane.hasChannel(ChannelId_Gray) ? 0x2 : Rgb);
    o.pos = device.pos();
    return o;
}

TEST(JpegStream, BufferAndFileDevicesGiveTheSamePlanesAsReadsThroughTheBuffer)
{
    // A buffer or a file hands the library all its bytes at once; any other
    // device is read in pieces. Sides of one pixel and odd ones, every
    // sampling, restart intervals, progressive data, damaged and cut-off
    // streams (the library decodes past what it can, or fails).
    REQUIRE_TOOLS("cjpeg");
    struct Case {
        const char* name;
        int width, height, channels;
        QStringList options;
    };
    const Case cases[] = {
        {"grey 1x1", 1, 1, 1, {"-grayscale"}},
        {"rgb 4:2:0", 141, 99, 3, {"-sample", "2x2"}},
        {"rgb 4:2:2 restarts", 67, 131, 3, {"-sample", "2x1", "-restart", "1"}},
        {"rgb 4:4:4 restarts in blocks", 33, 17, 3, {"-sample", "1x1", "-restart", "3B"}},
        {"rgb 4:2:0 wide", 1203, 21, 3, {"-sample", "2x2", "-quality", "98"}},
        {"progressive", 141, 99, 3, {"-progressive"}},
    };
    Fixture f;
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const QByteArray jpeg = f.Cjpeg(c.width, c.height, c.channels, c.options);
        ASSERT_FALSE(jpeg.isEmpty()) << c.name;
        // The inputs share the same bytes up to their damage. A file shorter than 700 bytes goes
        // in whole as "cut after the header", which is then just a repeat.
        std::vector<std::pair<std::string, QByteArray>> inputs = {{"whole", jpeg},
                                                                  {"cut in half", jpeg.left(jpeg.size() / 2)},
                                                                  {"cut after the header", jpeg.left(700)},
                                                                  {"trailing bytes", jpeg + QByteArray(9000, 'x')}};
        QByteArray damaged = jpeg;
        for (int i = 0; i < 12; ++i)
            damaged[int(600 + random() % std::uint32_t(std::max(1, jpeg.size() - 600)))] = char(random() & 0xFF);
        inputs.emplace_back("damaged", damaged);
        for (const auto& [what, bytes] : inputs)
            for (const unsigned scale : {1u, 8u}) {
                SCOPED_TRACE(std::string(c.name) + " " + what + " 1/" + std::to_string(scale));
                PlainDevice plain(bytes);
                // The device read in pieces gives the reference, and the buffer and the file must
                // match it in error, pixels, size and position. Whether a damaged input decodes at
                // all is left open.
                const DeviceOutcome reference = DecodeFrom(plain, scale);
                QByteArray copy = bytes;
                QBuffer buffer(&copy);
                buffer.open(QIODevice::ReadOnly);
                EXPECT_TRUE(DecodeFrom(buffer, scale) == reference);
                const QString path = f.Path(QStringLiteral("device.jpg"));
                WriteFile(path, bytes);
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_TRUE(DecodeFrom(file, scale) == reference);
                // Only the undamaged input has a result known beforehand: no error, and the device
                // at the end of the file.
                if (what == "whole") {
                    EXPECT_EQ(reference.error, "");
                    EXPECT_EQ(reference.pos, bytes.size());
                }
            }
    }
}

// ---- saves ------------------------------------------------------------------------------

TEST(JpegSave, ColourModelsSegmentsAndQuality)
{
    struct Case {
        std::uint32_t mask;
        int components;
        bool jfif;
    };
    for (const Case& c : {Case{0x2, 1, true}, Case{Rgb, 3, true}, Case{Cmyk, 4, false}}) {
        const DataStorage::PixelPlane plane = PatternPlane(33, 21, c.mask);
        const QByteArray jpeg = Save(plane, MetaData::ptr_t(new MetaData));
        ASSERT_FALSE(jpeg.isEmpty());
        std::vector<int> markers;
        // Neighbouring segments of one kind count once, so a profile split into several chunks
        // still gives a single 0xE2.
        for (const auto& [marker, data] : SegmentsOf(jpeg))
            if (marker >= 0xE0 && marker <= 0xEF && (markers.empty() || markers.back() != marker))
                markers.push_back(marker);
        // JFIF (not CMYK), Adobe, EXIF, the profile.
        std::vector<int> expected = {0xEE, 0xE1, 0xE2};
        if (c.jfif)
            expected.insert(expected.begin(), 0xE0);
        EXPECT_EQ(markers, expected) << c.components;
        const DataStorage::PixelPlane back = Decode(jpeg, 1);
        EXPECT_EQ(back.channelMask(), c.mask);
        // Near the original: CMYK went out inverted and comes back inverted.
        const QByteArray a = PlaneBytes(plane, c.mask), b = PlaneBytes(back, c.mask);
        // The mean error per sample. A bound of 12 leaves room for the loss at quality 90 but not
        // for samples that come back uninverted.
        double error = 0;
        for (int i = 0; i < a.size(); ++i)
            error += std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(b[i])));
        EXPECT_LT(error / a.size(), 12.0) << c.components;
    }
    // Quality 150 saves as 100 (the request clamps), the library raises 0 to 1. Without
    // EXIF: its DateTime is the clock's second, and two saves may straddle a second.
    const DataStorage::PixelPlane plane = PatternPlane(64, 64);
    // The bytes are compared here, so nothing that depends on the time may be in the file.
    EXPECT_EQ(Save(plane, nullptr, false, true, 150), Save(plane, nullptr, false, true, 100));
    EXPECT_GT(Save(plane, nullptr, false, true, 100).size(), Save(plane, nullptr, false, true, 1).size());
    EXPECT_EQ(Save(plane, nullptr, false, true, 0).size(), Save(plane, nullptr, false, true, 1).size());
}

TEST(JpegSave, DensityFromStdOrTheSetting)
{
    struct Case {
        const char* name;
        bool std;
        double x, y;
        QVariant unit;
        int density, dx, dy;
    };
    const Case cases[] = {
        {"per centimetre", true, 118.11, 118.11, 3u, 2, 118, 118},
        {"per inch", true, 300, 150, 2u, 1, 300, 150},
        {"no unit: the setting", true, 300, 300, QVariant(), 1, 72, 72},
        {"no /STD: the setting", false, 0, 0, QVariant(), 1, 72, 72},
    };
    for (const Case& c : cases) {
        MetaData::ptr_t meta(new MetaData);
        if (c.std) {
            auto& std = meta->GetSectionForWrite("/STD");
            // A row with std false has no /STD section at all, and one with an invalid unit has
            // resolutions without a unit. In both cases the density comes from the setting, 72 per
            // inch.
            std->SetValue("XResolution", c.x);
            std->SetValue("YResolution", c.y);
            if (c.unit.isValid())
                std->SetValue("ResolutionUnit", c.unit);
        }
        const QByteArray jpeg = Save(PatternPlane(16, 16), meta);
        ASSERT_EQ(SegmentsOf(jpeg).front().first, 0xE0) << c.name;
        const QByteArray jfif = SegmentsOf(jpeg).front().second;
        // The data starts behind marker and length, so the unit is at 7 and the densities at 8 and
        // 10. JFIF holds whole numbers: 118.11 becomes 118.
        EXPECT_EQ(int(jfif[7]), c.density) << c.name;
        EXPECT_EQ(std::uint8_t(jfif[8]) << 8 | std::uint8_t(jfif[9]), c.dx) << c.name;
        EXPECT_EQ(std::uint8_t(jfif[10]) << 8 | std::uint8_t(jfif[11]), c.dy) << c.name;
    }
}

TEST(JpegSave, ExiftoolAndExiv2ReadBackWhatWasWritten)
{
    REQUIRE_TOOLS("exiftool", "exiv2");
    Fixture f;
    MetaData::ptr_t meta(new MetaData);
    auto& std = meta->GetSectionForWrite("/STD");
    std->SetValue("XResolution", 300.0);
    std->SetValue("YResolution", 300.0);
    std->SetValue("ResolutionUnit", 2u);
    std->SetValue("Author", QStringLiteral("Ann Author"));
    // An empty text must give no tag at all, which the check for a missing "Make:" confirms.
    std->SetValue("Make", QStringLiteral(""));
    std->SetValue("CreationDate", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    meta->GetSectionForWrite("/XMP")->SetValue(
        "XMLPacket", QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                                    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt><rdf:li "
                                    "xml:lang=\"x-default\">Xmp Title</rdf:li></rdf:Alt></dc:title></rdf:Description>"
                                    "</rdf:RDF></x:xmpmeta>"));
    std::uint32_t headline = 0;
    ASSERT_TRUE(IptcDatasetIdFromName("Headline", &headline));
    meta->GetSectionForWrite("/IPTC")->SetValue("Headline", QStringLiteral("Iptc Headline"));
    const DataStorage::PixelPlane plane = PatternPlane(120, 80);
    const QByteArray jpeg = Save(plane, meta);
    const QString path = f.Path(QStringLiteral("out.jpg"));
    WriteFile(path, jpeg);

    // Given twice, -s prints plain "Tag: value" lines with tag names instead of descriptions, the
    // form that the checks below search for.
    const QByteArray tags = RunTool(QStringLiteral("exiftool"),
                                {"-s", "-s", "-Software", "-ModifyDate", "-Artist", "-Make", "-XResolution",
                                 "-ResolutionUnit", "-ColorSpace", "-DateTimeOriginal", "-Title", "-Headline",
                                 "-ExifImageWidth", "-ThumbnailImage", "-Orientation", path});
    const QString text = QString::fromUtf8(tags);
    EXPECT_TRUE(text.contains(QStringLiteral("Software: ILVEX "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ModifyDate: ") + QDate::currentDate().toString("yyyy:MM:dd")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Artist: Ann Author"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Make:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("XResolution: 300"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ResolutionUnit: inches"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ColorSpace: sRGB"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DateTimeOriginal: 2021:03:04 05:06:07"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Title: Xmp Title"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Headline: Iptc Headline"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ExifImageWidth: 120"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ThumbnailImage: (Binary data"))) << text.toStdString();
    // The plane's pixels are already upright, so the file must say orientation 1; another value
    // would make a viewer turn them once more.
    EXPECT_TRUE(text.contains(QStringLiteral("Orientation: Horizontal (normal)"))) << text.toStdString();

    // The thumbnail: a JPEG of the plane fitted into 256 (here not enlarged).
    const QByteArray thumb = RunTool(QStringLiteral("exiftool"), {"-b", "-ThumbnailImage", path});
    // The thumbnail must itself be a JPEG that the stream can decode, and a plane smaller than 256
    // keeps its size.
    const DataStorage::PixelPlane t = Decode(thumb, 1);
    EXPECT_EQ(t.size(), ISize(120, 80));

    const QByteArray exiv2 = RunTool(QStringLiteral("exiv2"), {"-q", "-Pkv", "-g", "Exif.Image.Artist", "-g",
                                                          "Exif.Photo.ColorSpace", "-g", "Exif.Image.XResolution",
                                                          "-g", "Iptc.Application2.Headline", "-g", "Xmp.dc.title", path});
    const QString e = QString::fromUtf8(exiv2);
    // exiv2 pads its columns with blanks, so the gap between key and value is matched as any white
    // space.
    EXPECT_TRUE(e.contains(QRegularExpression("Exif.Image.Artist\\s+Ann Author"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QRegularExpression("Exif.Photo.ColorSpace\\s+1"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QRegularExpression("Exif.Image.XResolution\\s+300/1"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QRegularExpression("Iptc.Application2.Headline\\s+Iptc Headline"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QStringLiteral("Xmp Title"))) << e.toStdString();

    // The embedded profile is the plane's (none here: the working sRGB), byte for byte.
    const ProfileRef working = DataStorage::cManagerCMM_Profile::Instance()->WorkingProfile(ColorSpace_RGB);
    QByteArray icc;
    QBuffer iccBuffer(&icc);
    ASSERT_TRUE(working->Save(&iccBuffer));
    EXPECT_EQ(RunTool(QStringLiteral("exiftool"), {"-icc_profile", "-b", path}), icc);

    // Without the EXIF option: IFD0 with orientation and resolution, IFD1
    // with the thumbnail, and nothing else.
    WriteFile(path, Save(plane, meta, false));
    const QString bare = QString::fromUtf8(RunTool(QStringLiteral("exiftool"),
                                               {"-s", "-s", "-Software", "-Artist", "-XResolution", "-Headline",
                                                "-Title", "-ThumbnailImage", "-Orientation", path}));
    EXPECT_FALSE(bare.contains(QStringLiteral("Software"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("Artist"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("Headline"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("Title"))) << bare.toStdString();
    EXPECT_TRUE(bare.contains(QStringLiteral("XResolution: 300"))) << bare.toStdString();
    EXPECT_TRUE(bare.contains(QStringLiteral("ThumbnailImage"))) << bare.toStdString();
}

namespace {

ProfileRef Renamed(const ProfileRef& profile, const char* description)
{
    // Works on a copy, because the registry hands out a shared profile and a new description would
    // otherwise show everywhere it is used.
    ProfileRef copy(new CMM::cProfile(*profile));
    copy->SetTag(CMM::SigOf("desc"), QString::fromLatin1(description));
    return copy;
}

} // namespace

TEST(JpegSave, ColorSpaceTagFollowsTheProfileDescription)
{
    REQUIRE_TOOLS("exiftool");
    Fixture f;
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    struct Case {
        const char* name;
        std::uint32_t mask;
        ProfileRef profile;
        const char* expected;
    };
    // The second row has the data of sRGB under another description and is "Uncalibrated", so the
    // description decides. Without a profile the model decides: RGB counts as sRGB, grey does not.
    const Case cases[] = {
        {"sRGB profile", Rgb, registry->GetProfile("*sRGB"), "sRGB"},
        {"another RGB profile", Rgb, Renamed(registry->GetProfile("*sRGB"), "My display"), "Uncalibrated"},
        {"RGB without profile", Rgb, ProfileRef(), "sRGB"},
        {"grey without profile", 0x2, ProfileRef(), "Uncalibrated"},
    };
    for (const Case& c : cases) {
        DataStorage::PixelPlane plane = PatternPlane(20, 20, c.mask);
        plane.setProfile(c.profile);
        const QString path = f.Path(QStringLiteral("cs.jpg"));
        WriteFile(path, Save(plane, MetaData::ptr_t(new MetaData)));
        const QString text = QString::fromUtf8(RunTool(QStringLiteral("exiftool"), {"-s", "-s", "-s", "-ColorSpace", path}));
        EXPECT_EQ(text.trimmed(), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(JpegSave, ProfileSegmentsAndTheirLimits)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // Leaves the stream started but without a row, the only state in which libjpeg takes extra
    // segments. The ICC markers are therefore written between start and finish.
    auto start = [](JpegFileStruct& c) {
        c.compressor->image_width = 8;
        c.compressor->image_height = 8;
        c.compressor->input_components = 1;
        c.compressor->in_color_space = JCS_GRAYSCALE;
        c.SetDefaults();
        c.StartCompress(true);
    };
    auto finish = [](JpegFileStruct& c) {
        std::vector<std::uint8_t> row(8, 0);
        while (c.NextScanline() < 8) {
            std::uint8_t* rows[1] = {row.data()};
            c.WriteScanlines(rows, 1);
        }
        c.FinishCompress();
    };
    // A segment holds 65533 bytes of data, 14 of them for the chunk's head, so 65519 are left for
    // the profile. 200000 bytes need three full chunks and one of 3443.
    std::vector<std::uint8_t> profile(200000);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = std::uint8_t(i * 7);
    {
        JpegFileStruct c(&out, JpegFileStruct::Mode::Compress);
        start(c);
        c.WriteIccMarkers(profile.data(), profile.size());
        finish(c);
    }
    std::vector<QByteArray> chunks;
    for (const auto& [marker, data] : SegmentsOf(bytes))
        if (marker == 0xE2)
            chunks.push_back(data);
    ASSERT_EQ(chunks.size(), 4u);
    QByteArray joined;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        EXPECT_EQ(chunks[k].left(12), QByteArray("ICC_PROFILE\0", 12));
        EXPECT_EQ(int(chunks[k][12]), int(k + 1));
        EXPECT_EQ(int(chunks[k][13]), 4);
        joined += chunks[k].mid(14);
    }
    EXPECT_EQ(chunks.back().size(), 14 + 3443);
    EXPECT_EQ(joined, QByteArray(reinterpret_cast<const char*>(profile.data()), int(profile.size())));
    // Read back through the savers they join again.
    auto m = ReadSegments(bytes);
    ASSERT_EQ(m->jpeg->Sources()->iccChunks.size(), 4u);

    // More than 255 chunks would wrap the count: left out, the save goes on.
    bytes.clear();
    // Clearing the bytes does not move the buffer's position. Closing and opening it again starts
    // the next file at 0.
    out.close();
    out.open(QIODevice::WriteOnly);
    {
        // One chunk more than 255, the largest count that the single byte in a chunk's head can
        // hold.
        std::vector<std::uint8_t> huge(256 * 65519);
        JpegFileStruct c(&out, JpegFileStruct::Mode::Compress);
        start(c);
        c.WriteIccMarkers(huge.data(), huge.size());
        finish(c);
    }
    for (const auto& [marker, data] : SegmentsOf(bytes))
        EXPECT_NE(marker, 0xE2);

    // An IPTC block of 5 bytes: 32 data bytes ending in one zero byte. One
    // too large for a segment is left out and the save succeeds.
    MetaData::ptr_t meta(new MetaData);
    meta->GetSectionForWrite("/IPTC")->SetValue("Headline", QStringLiteral("a"));
    const QByteArray block = BuildIptcBlock(meta);
    ASSERT_EQ(block.size(), 6); // 1C 02 69 00 01 'a'
    // Longer than any segment can be. Only the block is left out: the file is still saved, without
    // an APP13 segment (0xED).
    meta->GetSectionForWrite("/IPTC")->SetValue("Headline", QString(70000, 'h'));
    QString error;
    const QByteArray saved = Save(PatternPlane(8, 8), meta, true, true, 90, &error);
    ASSERT_FALSE(saved.isEmpty()) << error.toStdString();
    for (const auto& [marker, data] : SegmentsOf(saved))
        EXPECT_NE(marker, 0xED);
    meta->GetSectionForWrite("/IPTC")->SetValue("Headline", QStringLiteral("abcd"));
    bool found = false;
    for (const auto& [marker, data] : SegmentsOf(Save(PatternPlane(8, 8), meta))) {
        if (marker != 0xED)
            continue;
        found = true;
        // 14 bytes of identifier and 12 of resource head make 26. The block is 5 + 4 = 9 bytes,
        // and one zero byte makes it even, as Photoshop resources require: 36 in all.
        EXPECT_EQ(data.size(), 26 + 8 + 1 + 1); // the 9-byte block made even
        EXPECT_EQ(data.left(14), QByteArray("Photoshop 3.0\0", 14));
        // 04 04 is the resource id 1028, the one that the reader looks for.
        EXPECT_EQ(data.mid(14, 8), QByteArray("8BIM\x04\x04\0\0", 8));
    }
    EXPECT_TRUE(found);
}

TEST(JpegSave, AFailingDeviceGivesWriteError)
{
    // A device that opens but refuses each write, so the error arises inside the library while it
    // puts out its data and must come back as the format's own text.
    class Refusing : public QIODevice {
    public:
        Refusing() { open(QIODevice::WriteOnly); }
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char*, qint64) override { return -1; }
    };
    FileFormatJpeg format;
    SaveOptionsRef options = format.CreateSaveOptions(ColorSpace_RGB, DataStorage::ChannelType_UInt8, ISize(300, 300),
                                                      0, 0, QStringLiteral("JpegFormatTest"));
    options->plane = PatternPlane(300, 300);
    Refusing device;
    options->device = &device;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.ErrorText(), QStringLiteral("Write error!"));
}

TEST(JpegFormat, RegisteredAndReachedBySuffixAndContent)
{
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    for (const char* suffix : {"jpg", "JPEG"}) {
        // 65500 is the largest side the format takes, so the search succeeds with it and finds
        // nothing for 65501. The suffix is matched without regard to case.
        FileFormatBase* format = manager.FindFormat(QString::fromLatin1(suffix), 1, 65500, true);
        ASSERT_TRUE(format) << suffix;
        EXPECT_EQ(format->GetFormatId(), FormatId_JPEG);
    }
    EXPECT_FALSE(manager.FindFormat(QStringLiteral("jpg"), 1, 65501, true));
    Fixture f;
    const QString path = f.Path(QStringLiteral("photo.dat"));
    // The suffix "dat" says nothing, so the file can be recognised only by its content.
    WriteFile(path, MakeExifThumbnail(PatternPlane(30, 20)));
    DocumentList documents;
    ASSERT_TRUE(manager.Load(path, documents, nullptr)) << manager.ErrorText().toStdString();
    EXPECT_EQ(documents.items.size(), 1u);
}

namespace {

// The messages of the "notice" category while it lives.
class Notices {
public:
    Notices()
    {
        lines().clear();
        // The handler from before is kept and put back by the destructor, also when a fatal check
        // leaves the test early.
        previous_ = qInstallMessageHandler(&Notices::handler);
    }
    ~Notices() { qInstallMessageHandler(previous_); }
    QStringList taken() const
    {
        // Messages may arrive from worker threads. The copy is made while the lock is held, so the
        // caller's list does not change any more.
        const std::lock_guard lock(mutex());
        return lines();
    }

private:
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && context.category && qstrcmp(context.category, "notice") == 0) {
            const std::lock_guard lock(mutex());
            lines().append(message);
        }
    }
    QtMessageHandler previous_ = nullptr;
};

} // namespace

// A JPEG cut short loads through the manager (the window's open and every
// tool's) with what libjpeg decodes, djpeg's pixels, and is said once, by
// name, with libjpeg's first warning, the text djpeg prints first; a whole
// file says nothing.
TEST(JpegFormat, ACutFileLoadsAsDjpegDecodesItAndIsSaidOnce)
{
    REQUIRE_TOOLS("cjpeg", "djpeg");
    Fixture f;
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    for (const QStringList& options : {QStringList{"-sample", "2x2"}, QStringList{"-progressive"}}) {
        const QByteArray whole = f.Cjpeg(120, 90, 3, options);
        ASSERT_FALSE(whole.isEmpty());
        // The options become part of the file names. Each round thus has its own paths, and the
        // notice of the second is not held back as already given for the first.
        const QString name = options.join(QString()).remove(QLatin1Char('-'));
        const QString wholePath = f.Path(name + QStringLiteral("-whole.jpg"));
        const QString cutPath = f.Path(name + QStringLiteral("-cut.jpg"));
        WriteFile(wholePath, whole);
        WriteFile(cutPath, whole.left(whole.size() / 3));
        // Started directly because the text on the error channel is needed too: its first line is
        // the warning that the notice has to repeat.
        QProcess djpeg;
        djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), cutPath});
        ASSERT_TRUE(djpeg.waitForFinished(30000));
        const QByteArray expected = PnmPixels(djpeg.readAllStandardOutput());
        const QString warning = QString::fromLocal8Bit(djpeg.readAllStandardError()).section(QLatin1Char('\n'), 0, 0);
        ASSERT_FALSE(warning.isEmpty());

        const Notices notices;
        DocumentList documents;
        // The whole file goes first, while the list is empty, so a notice for it could not be
        // mistaken for one of the cut file.
        ASSERT_TRUE(manager.Load(wholePath, documents, nullptr)) << manager.ErrorText().toStdString();
        EXPECT_TRUE(notices.taken().isEmpty()) << notices.taken().join('\n').toStdString();
        ASSERT_TRUE(manager.Load(cutPath, documents, nullptr)) << manager.ErrorText().toStdString();
        EXPECT_EQ(notices.taken(), QStringList{cutPath + QStringLiteral(": loaded partially: ") + warning}) << name.toStdString();

        QFile file(cutPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        FileFormatJpeg format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t metaData(new MetaData);
        ASSERT_TRUE(format.LoadPlane(&file, plane, profile, metaData, nullptr, nullptr));
        EXPECT_EQ(PlaneBytes(plane, Rgb), expected) << name.toStdString();
        // Loaded again in the same program: said once.
        EXPECT_EQ(notices.taken().size(), 1) << notices.taken().join('\n').toStdString();
    }
}

// Reports of one load from many threads (strips on the worker pool) give one
// line; a load of another file gives its own.
TEST(PartialLoad, OneLinePerLoadFromAnyThread)
{
    Fixture f;
    const QString first = f.Path(QStringLiteral("first.bin"));
    const QString second = f.Path(QStringLiteral("second.bin"));
    WriteFile(first, "x");
    WriteFile(second, "y");
    const Notices notices;
    // The files are never opened; the report takes only the name from the device.
    QFile a(first), b(second);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&a, i] { ReportPartialLoad(&a, QStringLiteral("strip %1 cut").arg(i)); });
    for (std::thread& t : threads)
        t.join();
    ReportPartialLoad(&b, QStringLiteral("rows taken up again"));
    QByteArray bytes("z");
    QBuffer memory(&bytes);
    // A buffer has no file name, so its object name stands in the notice instead.
    memory.setObjectName(QStringLiteral("package.odi:picture.png"));
    ReportPartialLoad(&memory, QStringLiteral("cut"));
    const QStringList lines = notices.taken();
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    // Any of the eight threads may be the first, so the number of the strip is left open.
    EXPECT_TRUE(lines[0].startsWith(first + QStringLiteral(": loaded partially: strip "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], second + QStringLiteral(": loaded partially: rows taken up again"));
    EXPECT_EQ(lines[2], QStringLiteral("package.odi:picture.png: loaded partially: cut"));
}

TEST(JpegFormat, ProfileFromExifFirstThenTheChunks)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    // Two copies of sRGB that differ only in their description, which tells afterwards which
    // source was used.
    ProfileRef exifProfile(new CMM::cProfile(*registry->GetProfile("*sRGB")));
    exifProfile->SetTag(CMM::SigOf("desc"), QStringLiteral("Exif display"));
    ProfileRef chunkProfile(new CMM::cProfile(*registry->GetProfile("*sRGB")));
    chunkProfile->SetTag(CMM::SigOf("desc"), QStringLiteral("Chunk display"));
    QByteArray exifIcc, chunkIcc;
    {
        QBuffer a(&exifIcc), b(&chunkIcc);
        ASSERT_TRUE(exifProfile->Save(&a));
        ASSERT_TRUE(chunkProfile->Save(&b));
    }
    // IFD0 with the EXIF pointer; the EXIF directory with InterColorProfile.
    auto exifWith = [](const QByteArray& icc) {
        TiffTest::TiffBytes t = Tiff();
        // IFD0 with one entry ends at 26, where the EXIF directory begins; that one ends at 44,
        // where the profile's bytes begin. Tag 0x8769 points to the directory and 0x8773 holds the
        // profile.
        const std::uint32_t exifDir = 8 + 2 + 12 + 4;
        const std::uint32_t data = exifDir + 2 + 12 + 4;
        t.Directory(8, {{0x8769, 4, 1, exifDir}}, 0);
        t.Directory(exifDir, {{0x8773, 7, std::uint32_t(icc.size()), data}}, 0);
        t.PutBytes(data, icc);
        return ExifSegment(t.Bytes());
    };
    struct Case {
        const char* name;
        QByteArray segments;
        QString description;
        bool missing;
    };
    const Case cases[] = {
        {"EXIF first", exifWith(exifIcc) + IccChunk(1, 1, chunkIcc), "Exif display", false},
        {"broken EXIF: the chunks", exifWith(QByteArray(200, 'x')) + IccChunk(1, 1, chunkIcc), "Chunk display", false},
        {"chunks alone", IccChunk(1, 1, chunkIcc), "Chunk display", false},
        {"none: the default", QByteArray(), registry->GetProfile("*sRGB")->GetDescription(), true},
    };
    for (const Case& c : cases) {
        QByteArray bytes = WithSegments(BaseJpeg(), c.segments);
        QBuffer buffer(&bytes);
        FileFormatJpeg format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) << c.name;
        ASSERT_TRUE(profile) << c.name;
        EXPECT_EQ(profile->GetDescription(), c.description) << c.name;
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool(), c.missing) << c.name;
    }
}

// A profile the file meant but does not hold whole (a chunk missing, a
// chunk's profile cut short, an EXIF value the EXIF walk could not read) is
// dropped for the default and said once by name; the pixels load all the
// same. A file that ends inside a chunk has no pixels either: it does not
// load, and so does not pass for an untagged image.
TEST(JpegFormat, AProfileNotWholeIsDroppedAndSaid)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    ProfileRef own(new CMM::cProfile(*registry->GetProfile("*sRGB")));
    own->SetTag(CMM::SigOf("desc"), QStringLiteral("Own display"));
    const QByteArray icc = own->ToByteArray();
    // The profile is cut into 300, 300 and the rest, so it has to be longer than 600 bytes for the
    // third chunk to hold anything.
    ASSERT_GT(icc.size(), 600);
    const QByteArray a = icc.left(300), b = icc.mid(300, 300), c = icc.mid(600);
    struct Case {
        const char* name;
        QByteArray file;
        // Three meanings: a text is compared, "" accepts any cause because each line starts with
        // it, and null means that no notice may come.
        const char* cause; // the text in brackets; "" for any; null: kept without a word
        bool loads = true;
    };
    const QByteArray base = BaseJpeg();
    const QByteArray whole = WithSegments(base, IccChunk(1, 3, a) + IccChunk(2, 3, b) + IccChunk(3, 3, c));
    // IFD0 with the EXIF pointer; the EXIF directory's InterColorProfile
    // names the whole profile, of which the segment holds the first 100 bytes.
    const auto exifCut = [&icc] {
        TiffTest::TiffBytes t = Tiff();
        const std::uint32_t exifDir = 8 + 2 + 12 + 4;
        const std::uint32_t data = exifDir + 2 + 12 + 4;
        t.Directory(8, {{0x8769, 4, 1, exifDir}}, 0);
        // The entry declares the full length, but only 100 bytes follow, so the value runs past
        // the end of the segment.
        t.Directory(exifDir, {{0x8773, 7, std::uint32_t(icc.size()), data}}, 0);
        t.PutBytes(data, icc.left(100));
        return ExifSegment(t.Bytes());
    };
    const Case cases[] = {
        {"an EXIF profile value past the EXIF data", WithSegments(base, exifCut()),
         "its EXIF value runs past the EXIF data"},
        {"whole", whole, nullptr},
        {"the last chunk missing", WithSegments(base, IccChunk(1, 3, a) + IccChunk(2, 3, b)),
         "its ICC chunk 3 of 3 is missing"},
        {"a middle chunk missing", WithSegments(base, IccChunk(1, 3, a) + IccChunk(3, 3, c)),
         "its ICC chunk 2 of 3 is missing"},
        {"the first chunk missing", WithSegments(base, IccChunk(2, 3, b) + IccChunk(3, 3, c)),
         "its ICC chunk 1 of 3 is missing"},
        {"one chunk with a cut profile", WithSegments(base, IccChunk(1, 1, icc.left(icc.size() - 8))), ""},
        {"the file ends inside a chunk", whole.left(2 + 4 + 14 + 100), nullptr, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QByteArray bytes = k.file;
        QBuffer buffer(&bytes);
        // The buffer's object name is what the notice begins with.
        buffer.setObjectName(QStringLiteral("p.jpg"));
        const Notices notices;
        FileFormatJpeg format;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        const bool loaded = format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr);
        ASSERT_EQ(loaded, k.loads);
        if (!loaded)
            continue;
        EXPECT_EQ(plane.size(), ISize(16, 12));
        ASSERT_TRUE(profile);
        const QStringList lines = notices.taken();
        if (!k.cause) {
            EXPECT_EQ(profile->GetDescription(), QStringLiteral("Own display"));
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
            continue;
        }
        // The default is compared by address, since its description alone would not show that it
        // is the registry's own object.
        EXPECT_EQ(profile.get(), registry->GetProfile("*sRGB").get());
        EXPECT_TRUE(meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("p.jpg: loaded partially: ICC profile dropped: it does not read (%1")
                                            .arg(QLatin1String(k.cause))))
            << lines[0].toStdString();
    }
    // The EXIF walk names a tag whose value it could not read (one that runs
    // past the EXIF data) on its directory: a profile so lost is one that
    // does not read, and the chunks, should the file have them, stand in.
    const ContainerNodePtr tree = MakeContainerNode();
    const ContainerNodePtr exif = MakeNamedContainerNode("EXIF");
    PutChildContainer(tree, exif);
    // 34675 is 0x8773, the profile's tag, and 271 is 0x010F, Make. Only the first says that a
    // profile was lost: it gives one that carries the fault, while 271 alone leaves the reference
    // null, as if there had never been a profile.
    SetContainerNodeAttribute(exif, "UnreadableTags", QVariantList{271, 34675});
    ProfileRef fromExif;
    EXPECT_FALSE(ProfileFromExif(tree, fromExif));
    ASSERT_TRUE(fromExif);
    EXPECT_EQ(fromExif->LoadFault(), QStringLiteral("its EXIF value runs past the EXIF data"));
    SetContainerNodeAttribute(exif, "UnreadableTags", QVariantList{271});
    ProfileRef none;
    EXPECT_FALSE(ProfileFromExif(tree, none));
    EXPECT_FALSE(none);
}

TEST(JpegSave, TheProfileOptionOffStillEmbedsTheWorkingProfile)
{
    DataStorage::PixelPlane plane = PatternPlane(16, 16);
    ProfileRef own(new CMM::cProfile(*DataStorage::cManagerCMM_Profile::Instance()->GetProfile("*sRGB")));
    own->SetTag(CMM::SigOf("desc"), QStringLiteral("Own display"));
    plane.setProfile(own);
    // The own profile differs from the working one only in its description. With the option on,
    // that description comes back; with it off, the working profile's does, so the file has a
    // profile both ways.
    for (bool keep : {true, false}) {
        auto m = ReadSegments(Save(plane, nullptr, false, keep));
        ProfileRef profile;
        ASSERT_TRUE(m->jpeg->ProfileFromMarkers(profile)) << keep;
        const QString working =
            DataStorage::cManagerCMM_Profile::Instance()->WorkingProfile(ColorSpace_RGB)->GetDescription();
        EXPECT_EQ(profile->GetDescription(), keep ? QStringLiteral("Own display") : working) << keep;
        // The EXIF thumbnail is there either way.
        EXPECT_FALSE(GetDataNodeValue(GetChildData(GetContainerByPath(m->tree, "/TMP/IFD1"), "JPEGInterchangeFormatArray"), 0)
                         .toByteArray()
                         .isEmpty())
            << keep;
    }
}
