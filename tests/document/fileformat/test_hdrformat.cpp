// The Radiance format: recognition, the load operations and their failures,
// profile, metadata and thumbnails, the bytes a save writes, and agreement
// with two independent implementations: stb_image (fixtures written by
// stbi_write_hdr, and our saves read by stbi_loadf) and ImageMagick (our
// saves); files of XYZ pixels against numpy's matrix and ImageMagick. Then
// the format behind the manager's hdr flag, the same-pass
// preview against the reduced decode, and files cut at every byte.

#include "document/fileformat/hdr/FileFormatHDR.h"
#include "document/fileformat/hdr/HdrFileStruct.h"

#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/options/FlaggedSaveOptions.h"

#include "HdrTestSupport.h"
#include "PythonFixtures.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_HDR
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// Objects at namespace scope in one source file are built in the order they are defined, so the
// sandbox exists before the environment below is registered and before googletest starts running.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-hdrformat-test", .untranslated = true});

struct ApplicationName {
    static constexpr const char* value = "HdrFormatTest";
};
// googletest takes ownership of the environment and deletes it, so it is made with new and not
// freed here. The pointer is kept because a namespace-scope call needs a variable to initialise.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<TestSupport::OfflineApplication<ApplicationName>>("doc_hdrformat_test"));

// Layout of the sample vectors in these tests: red, green, blue, red and so on, three floats a
// pixel and no alpha. The buffers passed with it must hold width x height x 3 values.
const DataStorage::PixelFormat kRgbFloat({ChannelId_Red, ChannelId_Green, ChannelId_Blue},
                                         DataStorage::ChannelType_Float);

// A linear congruential generator modulo 2^32. The seed is taken by reference, so consecutive
// calls walk one repeatable sequence. The low bits of such a generator repeat after short periods,
// so the shift drops eight of them and the result has 24 bits.
std::uint32_t Lcg(std::uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Samples spread over several octaves, some black pixels among them.
std::vector<float> SpreadSamples(int width, int height, std::uint32_t seed)
{
    std::vector<float> samples(std::size_t(width) * height * 3);
    for (std::size_t p = 0; p < samples.size() / 3; ++p) {
        const bool black = Lcg(seed) % 11 == 0;
        // Gives -4 to 4. With the fraction below, samples run from 0.0001 / 16 up to 16, and
        // adding 1 before the division keeps each component of a pixel that is not black above
        // zero.
        const int octave = int(Lcg(seed) % 9) - 4;
        // The octave is shared by the three components of a pixel, so they stay within reach of
        // the one exponent that RGBE stores for them.
        for (int k = 0; k < 3; ++k)
            samples[p * 3 + k] = black ? 0.0f : float(std::ldexp((Lcg(seed) % 10000 + 1) / 10000.0, octave));
    }
    return samples;
}

// Samples of 0 .. 1 in runs, so that run-length scanlines have both codes.
std::vector<float> UnitSamples(int width, int height, std::uint32_t seed)
{
    std::vector<float> samples(std::size_t(width) * height * 3);
    float current = 0.5f;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // About one sample in three draws a new value and the others repeat the last one. Dividing
        // by 999 makes both ends reachable: 0 gives 0.0 and 999 gives 1.0.
        if (Lcg(seed) % 3 == 0)
            current = float(Lcg(seed) % 1000) / 999.0f;
        samples[i] = current;
    }
    return samples;
}

// Writes the samples with stb_image_write, which gives test files that do not depend on the code
// under test. The vector must hold three floats a pixel.
QByteArray StbHdr(int width, int height, const std::vector<float>& samples)
{
    QByteArray out;
    // stb calls this several times with successive pieces of the file, so it appends to the array
    // and does not assign. The lambda captures nothing, which lets it convert to the plain
    // function pointer stb expects.
    auto append = [](void* context, void* data, int size) {
        static_cast<QByteArray*>(context)->append(static_cast<const char*>(data), size);
    };
    EXPECT_TRUE(stbi_write_hdr_to_func(append, &out, width, height, 3, samples.data()));
    return out;
}

// A picture as stb decodes it, three floats a pixel. The samples stay empty when stb refuses the
// data, and that is what a caller can test.
struct StbImage {
    int width = 0, height = 0;
    std::vector<float> samples;
};

StbImage StbLoad(const QByteArray& bytes)
{
    StbImage image;
    int comp = 0;
    // The last argument asks for three components whatever the file holds, so the copy below can
    // count on width x height x 3 floats.
    float* data = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()), int(bytes.size()),
                                         &image.width, &image.height, &comp, 3);
    if (data) {
        image.samples.assign(data, data + std::size_t(image.width) * image.height * 3);
        // The samples have been copied by now. The buffer belongs to stb and has to go back
        // through its own release function.
        stbi_image_free(data);
    }
    return image;
}

// Makes a float plane from packed samples. The source format names red, green and blue alone, so
// the vector carries no alpha even though the plane's mask is wider than those three.
DataStorage::PixelPlane PlaneOf(int width, int height, const std::vector<float>& samples)
{
    DataStorage::PixelPlane plane(0x201C, DataStorage::ChannelType_Float, ISize(width, height));
    DataStorage::tSetData(plane, plane.rect(), samples.data(), 0, kRgbFloat);
    return plane;
}

// The file the format writes for the plane, or "" when the save fails.
QByteArray Saved(const DataStorage::PixelPlane& plane, FileFormatHDR* format = nullptr)
{
    // A caller that wants the error text afterwards passes its own format object, since this local
    // one is gone when the function returns.
    FileFormatHDR own;
    FileFormatHDR& hdr = format ? *format : own;
    // The sample type -3 is the one the format itself reports from GetSaveSampleType. Save is
    // called directly here, without the manager that converts other planes first, so the plane
    // should already be RGB.
    SaveOptionsRef options = hdr.CreateSaveOptions(ColorSpace_RGB, -3, plane.size(), 0, 0, QString());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    options->plane = plane;
    // The options only point to the buffer, so the buffer must be open for writing now and must
    // outlive the Save call below.
    options->device = &buffer;
    return hdr.Save(options, nullptr) ? bytes : QByteArray();
}

// Everything one LoadPlane call hands back, kept together so that a test can look at the error and
// at the plane after a failure as well as after a success.
struct Loaded {
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t metaData;
    QImage thumbnail;
};

// Runs a complete load on a fresh format object. The two flags choose whether a preview image and
// a metadata object are passed; without them the format gets null for each.
Loaded Load(const QByteArray& bytes, bool withThumbnail = false, bool withMetaData = true)
{
    Loaded out;
    QByteArray copy = bytes;
    // The buffer is handed over closed, so opening it is left to the format. The copy is needed
    // because QBuffer works on a byte array that it may change.
    QBuffer buffer(&copy);
    FileFormatHDR hdr;
    if (withMetaData)
        out.metaData = MetaData::ptr_t(new MetaData);
    out.ok = hdr.LoadPlane(&buffer, out.plane, out.profile, out.metaData, withThumbnail ? &out.thumbnail : nullptr,
                           nullptr);
    // Read in both cases, since the format object that holds the text ends with this function.
    out.error = hdr.ErrorText();
    return out;
}

// The raster as decoded, without the tone correction.
DataStorage::PixelPlane RawDecode(const QByteArray& bytes, std::uint32_t factor = 1)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    HdrFileStruct file(&buffer);
    // The calls must follow the order of the file: the header, then the resolution line, then the
    // choice of codec, and the pixels last. Each step goes on from where the one before it left
    // the device.
    file.ReadHeader(MakeContainerNode());
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a plane.
    EXPECT_TRUE(file.ReadResolution());
    file.SelectCodec();
    // Must come before ReadScaled. Left on, the values would depend on the whole picture and could
    // not be compared with the stored bytes.
    file.SetToneCorrection(false);
    DataStorage::PixelPlane plane;
    file.ReadScaled(plane, factor, nullptr);
    return plane;
}

// A device that offers its bytes only once, in order.
class OnceDevice : public QIODevice {
public:
    explicit OnceDevice(QByteArray data) : data_(std::move(data)) {}
    // QIODevice takes a device as random access unless this says otherwise. Returning true is what
    // makes CheckFile refuse it.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        // Clamped to what is left, so at_ cannot pass the end. With 3 of 10 bytes left, a request
        // for 8 returns 3 and the next one returns 0.
        const qint64 n = std::min<qint64>(max, data_.size() - at_);
        std::memcpy(out, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    // QIODevice declares this pure virtual, so it has to exist. Returning -1 reports a write as
    // failed.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 at_ = 0;
};

} // namespace

// ---- identity and recognition

TEST(HdrFormat, Identity)
{
    FileFormatHDR hdr;
    EXPECT_STREQ(hdr.GetExtension(), "hdr");
    EXPECT_STREQ(hdr.GetFilter(), "High Dynamic Range Image File (*.hdr)");
    EXPECT_EQ(hdr.GetCapabilities(), 3u);
    EXPECT_EQ(hdr.GetMaxSize(), 32767u);
    EXPECT_EQ(hdr.GetFormatId(), FormatId_HDR);
    EXPECT_FALSE(hdr.ReservedQuery());
    // The answers are the same for each of these arguments: the format has one colour model and
    // one sample type to write, whatever the caller has.
    for (int model : {1, 2, 4, 9}) {
        EXPECT_EQ(hdr.GetSaveColorModel(model), ColorSpace_RGB);
        EXPECT_EQ(hdr.GetSaveSampleType(-model), -3);
    }
    // The channel mask is fixed in the same way. Two masks without a bit in common give the same
    // result.
    EXPECT_EQ(hdr.GetSaveChannels(0x2), 0x201Cu);
    EXPECT_EQ(hdr.GetSaveChannels(0x1E0), 0x201Cu);
    // No settings, no page, no feature kept.
    SaveOptionsRef options = hdr.CreateSaveOptionsWithPage(ColorSpace_RGB, -1, ISize(4, 4), 0x1C, 0x2, QString());
    ASSERT_TRUE(options);
    // The cast checks the concrete class, because the call returns a reference to the base type
    // and would compile with other options too.
    EXPECT_NE(dynamic_cast<FileSaveOptionsHDR*>(options.get()), nullptr);
    EXPECT_TRUE(options->page.isNull());
    EXPECT_EQ(options->usedFeatures, 0u);
    // The 0x1C passed above comes back as the present features, while the used ones stay 0.
    EXPECT_EQ(options->presentFeatures, 0x1Cu);
    EXPECT_EQ(options->groupName, QStringLiteral("FileOptions"));
}

// Recognition works on the first bytes alone. The cases cover the accepted magic and near misses,
// then devices that cannot be used at all.
TEST(HdrFormat, CheckFile)
{
    const QByteArray good = StbHdr(2, 2, std::vector<float>(12, 0.5f));
    struct Case {
        const char* name;
        QByteArray data;
        bool ok;
        const char* error;
    };
    // The line end after the magic counts as well. The ten bytes without it are refused here,
    // while the same text with it gets past recognition in the next test and fails later with a
    // read error.
    const Case cases[] = {
        {"stb file", good, true, ""},
        {"ten bytes of the magic", QByteArray("#?RADIANCE"), false, "Bad File Format"},
        {"RGBE magic", QByteArray("#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\0\0\0\0", 40), false,
         "Bad File Format"},
        {"lower case", QByteArray("#?radiance\n\n-Y 1 +X 1\n"), false, "Bad File Format"},
        {"empty", QByteArray(), false, "Bad File Format"},
    };
    for (const Case& c : cases) {
        QByteArray copy = c.data;
        QBuffer buffer(&copy);
        FileFormatHDR hdr;
        // A marker text shows who wrote the error: a successful check must leave it alone, and a
        // failed one must replace it.
        hdr.SetErrorText("before");
        EXPECT_EQ(hdr.CheckFile(&buffer), c.ok) << c.name;
        EXPECT_EQ(hdr.ErrorText().toStdString(), c.ok ? "before" : c.error) << c.name;
        // A closed device is opened for reading and left at its start.
        EXPECT_TRUE(buffer.isOpen()) << c.name;
        EXPECT_EQ(buffer.pos(), 0) << c.name;
    }
    FileFormatHDR hdr;
    hdr.SetErrorText("before");
    // A null device gives false but no error text, unlike the other failures, so the marker is
    // still there afterwards.
    EXPECT_FALSE(hdr.CheckFile(nullptr));
    EXPECT_EQ(hdr.ErrorText(), QStringLiteral("before"));

    // The data is a good file, so the refusal can come only from the kind of device.
    OnceDevice once(good);
    once.open(QIODevice::ReadOnly);
    EXPECT_FALSE(hdr.CheckFile(&once));
    EXPECT_EQ(hdr.ErrorText(), QStringLiteral("File is sequential!"));

    QByteArray target;
    QBuffer writeOnly(&target);
    // The device is already open, but not for reading. The check reports that and does not go on
    // to the magic.
    writeOnly.open(QIODevice::WriteOnly);
    EXPECT_FALSE(hdr.CheckFile(&writeOnly));
    EXPECT_EQ(hdr.ErrorText(), QStringLiteral("Can not open file"));
}

// Runs each damaged file through the operations that read, and asks for the same error text from
// the full load, the load with a preview and the thumbnail.
TEST(HdrFormat, DamagedFilesFailEveryReadingOperation)
{
    struct Case {
        const char* name;
        QByteArray data;
        const char* error;
        bool layoutReadable; // header and resolution line parse
    };
    // The sizes are chosen to fail narrowly. A 4 x 2 raster needs 32 flat bytes and gets 31. The
    // broken run-length line starts properly with 2, 2, 0, 8 and then ends after one code byte.
    // The file that is too large has a valid layout and fails on its 9 x 10^10 pixels.
    const Case cases[] = {
        {"magic alone", QByteArray("#?RADIANCE\n"), "Read error!", false},
        {"header without its empty line", QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"), "Read error!", false},
        {"resolution with letters", HdrTest::File("", "-Y 10 +X abc", QByteArray(400, 0)), "Damaged file!", false},
        {"zero height", HdrTest::File("", "-Y 0 +X 4", QByteArray(16, 0)), "Damaged file!", false},
        {"negative width", HdrTest::File("", "-Y 2 +X -4", QByteArray(16, 0)), "Damaged file!", false},
        {"unknown axes", HdrTest::File("", "-Z 2 +X 4", QByteArray(32, 0)), "Damaged file!", false},
        {"cut resolution line", QByteArray("#?RADIANCE\n\n-Y 2 +X"), "Read error!", false},
        {"short pixel data", HdrTest::File("", "-Y 2 +X 4", QByteArray(31, 1)), "Read error!", true},
        {"broken run-length data", HdrTest::File("", "-Y 1 +X 8", QByteArray("\x02\x02\x00\x08\x00", 5)),
         "Read error!", true},
        {"too large", HdrTest::File("", "-Y 300000 +X 300000", QByteArray(64, 0)), "Image is too large!", true},
    };
    for (const Case& c : cases) {
        const Loaded loaded = Load(c.data);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_EQ(loaded.error.toStdString(), c.error) << c.name;
        // The preview is built in the same pass as the raster, which is a second path through the
        // reader, so its error is compared separately.
        const Loaded withPreview = Load(c.data, true);
        EXPECT_EQ(withPreview.error.toStdString(), c.error) << c.name;
        // A failed load must not leave a half-filled plane behind for the caller.
        EXPECT_TRUE(loaded.plane.size().isEmpty()) << c.name;

        QByteArray copy = c.data;
        // One buffer and one format object serve all the calls below, so each operation has to
        // find the start of the file itself, wherever the one before it stopped.
        QBuffer buffer(&copy);
        FileFormatHDR hdr;
        MetaData::ptr_t metaData(new MetaData);
        ImageInfo info;
        // Metadata, image information and thumbnail sizes need just the header and the resolution
        // line. They succeed on files whose pixels are damaged, which is what layoutReadable tells
        // apart.
        EXPECT_EQ(hdr.LoadMetaInfo(&buffer, metaData), c.layoutReadable) << c.name;
        EXPECT_EQ(hdr.GetImageInfo(&buffer, info), c.layoutReadable) << c.name;
        EXPECT_EQ(hdr.GetThumbnailSizes(&buffer).empty(), !c.layoutReadable) << c.name;
        QImage thumbnail;
        // A thumbnail needs the pixels, so it fails in each case. It comes last because ErrorText
        // is read right after it and has to hold its message.
        EXPECT_FALSE(hdr.LoadThumbnail(&buffer, thumbnail, 64, nullptr)) << c.name;
        EXPECT_EQ(hdr.ErrorText().toStdString(), c.error) << c.name;
    }
}

// ---- loading

TEST(HdrFormat, StandardPrimariesGiveTheWorkingProfile)
{
    const QByteArray file = StbHdr(640, 480, std::vector<float>(640 * 480 * 3, 0.25f));
    const Loaded loaded = Load(file);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    EXPECT_EQ(loaded.plane.size(), ISize(640, 480));
    EXPECT_EQ(loaded.plane.channelMask(), 0x201Cu);
    EXPECT_EQ(loaded.plane.commonType(), DataStorage::ChannelType_Float);
    // The profile comes back through the separate argument of LoadPlane and is not attached to the
    // plane.
    EXPECT_FALSE(loaded.plane.profile());
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    ASSERT_TRUE(registry);
    // Compares pointers, not contents: the load has to return the registry's own object, so that
    // the picture counts as being in the working space.
    EXPECT_EQ(loaded.profile.get(), registry->GetProfile(registry->WorkingProfileName(ColorSpace_RGB)).get());
    ASSERT_TRUE(loaded.profile);

    QByteArray copy = file;
    QBuffer buffer(&copy);
    FileFormatHDR hdr;
    ImageInfo info;
    ASSERT_TRUE(hdr.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    // These describe the pixel as stored, four bytes for red, green, blue and exponent, and not
    // the float plane that a load produces.
    EXPECT_EQ(info.bitsPerSample, 8);
    EXPECT_EQ(info.channels, 4);
    EXPECT_EQ(info.colorModel, ColorSpace_RGB);

    // Other primaries bring a profile of their own.
    const QByteArray wide = HdrTest::File("PRIMARIES=0.708 0.292 0.170 0.797 0.131 0.046 0.3127 0.329\n",
                                          "-Y 1 +X 2", HdrTest::FlatPixels(2, [](int) { return 0x80808081u; }));
    const Loaded other = Load(wide);
    ASSERT_TRUE(other.ok);
    ASSERT_TRUE(other.profile);
    // A different object shows that the PRIMARIES line was used and that the working profile was
    // not handed out again.
    EXPECT_NE(other.profile.get(), loaded.profile.get());
}

// Checks that LoadMetaInfo and LoadPlane fill the metadata alike, and where each kind of header
// line ends up.
TEST(HdrFormat, MetadataOfTheHeaderAndTheFile)
{
    // The X axis comes first here, so the file stores columns. The width must still be 3 and the
    // height 2, taken from the axis letters and not from their order.
    QByteArray copy = HdrTest::File("FORMAT=32-bit_rle_rgbe\nEXPOSURE=1.5\nMade by hand\nSOFTWARE=paint 1.0\n",
                                    "+X 3 -Y 2", HdrTest::FlatPixels(6, [](int i) { return 0x80808081u + i; }));
    // The order matters: 72 is what comes out with no setting made, so it has to run before 150 is
    // stored.
    for (int resolution : {72, 150}) {
        if (resolution != 72) {
            IlvexApplication::instance()->settingsGroup(QStringLiteral("Units")).setValue(
                QStringLiteral("ScreenResolution"), resolution);
        }
        // Round 0 reads the metadata alone and round 1 loads the whole picture. Both start with
        // new objects, so nothing is carried over.
        for (int operation = 0; operation < 2; ++operation) {
            QBuffer buffer(&copy);
            FileFormatHDR hdr;
            MetaData::ptr_t metaData(new MetaData);
            DataStorage::PixelPlane plane;
            ProfileRef profile;
            ASSERT_TRUE(operation == 0 ? hdr.LoadMetaInfo(&buffer, metaData)
                                       : hdr.LoadPlane(&buffer, plane, profile, metaData, nullptr, nullptr));
            EXPECT_EQ(metaData->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
                      QStringLiteral("HDR"));
            const auto& standard = metaData->GetSection("/STD");
            EXPECT_EQ(standard->GetValue("XResolution"), QVariant(double(resolution)));
            EXPECT_EQ(standard->GetValue("YResolution"), QVariant(double(resolution)));
            EXPECT_EQ(standard->GetValue("ResolutionUnit").toUInt(), 2u);
            EXPECT_EQ(standard->GetValue("Width").toUInt(), 3u);
            EXPECT_EQ(standard->GetValue("Height").toUInt(), 2u);
            const auto& ifd0 = metaData->GetSection("/IFD0");
            EXPECT_EQ(ifd0->GetValue("FORMAT").toString(), QStringLiteral("32-bit_rle_rgbe"));
            // EXPOSURE changes on the way, to the name Exposure and to a number, while FORMAT and
            // SOFTWARE keep their names and stay text. A line without an equals sign becomes the
            // Comment, as raw bytes.
            EXPECT_EQ(ifd0->GetValue("Exposure"), QVariant(1.5));
            EXPECT_EQ(ifd0->GetValue("Comment").toByteArray(), QByteArray("Made by hand"));
            EXPECT_EQ(ifd0->GetValue("SOFTWARE").toString(), QStringLiteral("paint 1.0"));
            if (operation == 1) {
                EXPECT_EQ(plane.size(), ISize(3, 2));
            }
        }
    }
    // Settings outlive a test, so the value is removed again. Otherwise later tests in this
    // process would see 150 in place of the default.
    IlvexApplication::instance()->settingsGroup(QStringLiteral("Units")).remove(QStringLiteral("ScreenResolution"));
    FileFormatHDR hdr;
    MetaData::ptr_t none;
    QBuffer buffer(&copy);
    // With no object to fill, the call reports failure although the file itself is fine.
    EXPECT_FALSE(hdr.LoadMetaInfo(&buffer, none));
}

TEST(HdrFormat, ThumbnailsAndPreview)
{
    // 1024 reduces to 128 by a whole factor of 8, 1000 does not, and 40 x 90 is already smaller
    // than the limit.
    for (const ISize size : {ISize(1024, 300), ISize(1000, 300), ISize(40, 90)}) {
        const QByteArray file = StbHdr(size.width, size.height, SpreadSamples(size.width, size.height, 5));
        QByteArray copy = file;
        QBuffer buffer(&copy);
        FileFormatHDR hdr;
        // The file holds no separate small picture, so the single size on offer is that of the
        // full raster.
        EXPECT_EQ(hdr.GetThumbnailSizes(&buffer), std::vector<ISize>{size});
        QImage thumbnail;
        ASSERT_TRUE(hdr.LoadThumbnail(&buffer, thumbnail, 128, nullptr)) << hdr.ErrorText().toStdString();
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 128);
        // Large pictures must reach the limit exactly and small ones must not be enlarged: 1000 x
        // 300 gives a longer side of 128, and 40 x 90 keeps its 90.
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), std::min(128, std::max(size.width, size.height)));

        const Loaded loaded = Load(file, true);
        ASSERT_TRUE(loaded.ok);
        // Asking for a preview must not shrink the plane itself. The preview has its own limit of
        // 256, so 1024 gives 256 and 90 stays 90.
        EXPECT_EQ(loaded.plane.size(), size);
        EXPECT_EQ(std::max(loaded.thumbnail.width(), loaded.thumbnail.height()),
                  std::min(256, std::max(size.width, size.height)));
    }
}

// ---- XYZ pixels

namespace {

// Linear red, green and blue per pixel, one line each, as the oracle wrote them.
std::vector<double> ExpectedRgb()
{
    std::vector<double> out;
    for (const QByteArray& line : PythonFixtures::Bytes(HDR_XYZE_ORACLE, "expected.txt").split('\n'))
        for (const QByteArray& number : line.split(' '))
            if (!number.isEmpty())
                out.push_back(number.toDouble());
    return out;
}

// Pixel p of the flat scanline that ends the file.
const std::uint8_t* PixelOf(const QByteArray& file, int pixels, int p)
{
    // Counts back from the end of the file, so the header need not be parsed. With 10 pixels,
    // pixel 9 starts 4 bytes before the end and pixel 0 starts 40 before it. This holds only for
    // flat pixels with nothing behind them.
    return reinterpret_cast<const std::uint8_t*>(file.constData()) + file.size() - 4 * (pixels - p);
}

// The largest stored component of a pixel, decoded but not converted. The tolerances below scale
// with it.
double LargestOf(const QByteArray& file, int pixels, int p)
{
    const std::uint8_t* at = PixelOf(file, pixels, p);
    return std::max({HdrTest::Decoded(at[0], at[3]), HdrTest::Decoded(at[1], at[3]), HdrTest::Decoded(at[2], at[3])});
}

} // namespace

TEST(HdrXyze, PixelsReadAsLinearSrgbByNumpysMatrix)
{
    const QByteArray file = PythonFixtures::Bytes(HDR_XYZE_ORACLE, "xyze.hdr");
    const std::vector<double> expected = ExpectedRgb();
    const std::vector<float> got = HdrTest::RgbSamples(RawDecode(file));
    // Must be an ASSERT: the loop below indexes both vectors by the size of one.
    ASSERT_EQ(got.size(), expected.size());
    const int pixels = int(got.size() / 3);
    for (int p = 0; p < pixels; ++p) {
        // Single precision in the matrix and the sums.
        const double tolerance = 2e-6 * LargestOf(file, pixels, p);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[std::size_t(p) * 3 + k], expected[std::size_t(p) * 3 + k], tolerance) << p << " " << k;
    }
}

TEST(HdrXyze, TheFormatLineDecides)
{
    // One grey pixel X = Y = Z: as RGBE it stays grey, as XYZ it turns pink.
    struct Case {
        const char* lines;
        bool xyz;
    };
    // The cases fix the rule: without a FORMAT line the pixels are RGBE, a trailing blank is
    // accepted, upper case is not, and of two lines the later one counts.
    const Case cases[] = {
        {"", false},
        {"FORMAT=32-bit_rle_rgbe\n", false},
        {"FORMAT=32-bit_rle_xyze\n", true},
        {"FORMAT=32-bit_rle_xyze \n", true},
        {"FORMAT=32-bit_rle_XYZE\n", false},
        {"FORMAT=32-bit_rle_rgbe\nFORMAT=32-bit_rle_xyze\n", true},
        {"FORMAT=32-bit_rle_xyze\nFORMAT=32-bit_rle_rgbe\n", false},
    };
    for (const Case& c : cases) {
        const std::vector<float> s = HdrTest::RgbSamples(
            RawDecode(HdrTest::File(c.lines, "-Y 1 +X 1", HdrTest::FlatPixels(1, [](int) { return HdrTest::Rgbe(127, 127, 127, 128); }))));
        ASSERT_EQ(s.size(), 3u);
        // Mantissa 127 with exponent 128 decodes to 127.5 / 256, about 0.498. Dividing by it
        // leaves the bare effect of the matrix.
        const double grey = HdrTest::Decoded(127, 128);
        if (c.xyz) {
            // For X = Y = Z each result is the sum of one row of the matrix from XYZ to linear
            // sRGB. The red row gives 3.2406 - 1.5372 - 0.4986 = 1.2048.
            EXPECT_NEAR(s[0] / grey, 1.2048, 1e-3) << c.lines;
            EXPECT_NEAR(s[1] / grey, 0.9484, 1e-3) << c.lines;
            EXPECT_NEAR(s[2] / grey, 0.9088, 1e-3) << c.lines;
        } else {
            // Compared exactly, since RGBE pixels go through no matrix and have no rounding to
            // allow for.
            EXPECT_EQ(s, std::vector<float>(3, float(grey))) << c.lines;
        }
    }
}

TEST(HdrXyze, LoadsWithTheSrgbProfileAndCorrectsTheConvertedValues)
{
    const QByteArray file = PythonFixtures::Bytes(HDR_XYZE_ORACLE, "xyze.hdr");
    const Loaded loaded = Load(file);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    // The file's PRIMARIES line would bring a profile of its own to RGBE pixels.
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    ASSERT_TRUE(registry);
    EXPECT_EQ(loaded.profile.get(), registry->GetProfile(QStringLiteral("*sRGB")).get());
    const std::vector<float> raw = HdrTest::RgbSamples(RawDecode(file));
    // The parameters are computed from the converted values. Agreement below therefore shows that
    // the matrix runs first and the tone correction second.
    const HdrTest::Correction correction = HdrTest::CorrectionOf(raw);
    ASSERT_TRUE(correction.valid);
    const std::vector<float> got = HdrTest::RgbSamples(loaded.plane);
    ASSERT_EQ(got.size(), raw.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], correction.Apply(raw[i]), 2e-5) << i;
    // EXPOSURE does not scale the pixels.
    QByteArray plain = file;
    // Removes the line from a copy and decodes again. The two rasters must match bit for bit, so a
    // factor of 4 applied anywhere would show.
    plain.replace("EXPOSURE=4\n", "");
    EXPECT_EQ(HdrTest::RgbSamples(RawDecode(plain)), raw);

    // Saving writes RGBE.
    const QByteArray saved = Saved(loaded.plane);
    // The loaded plane holds RGB, so the new file has to say so. A format line carried over from
    // the source would make readers apply the matrix a second time.
    EXPECT_TRUE(saved.contains("FORMAT=32-bit_rle_rgbe\n"));
    EXPECT_FALSE(saved.contains("xyze"));
}

TEST(HdrXyze, AgreesWithImageMagick)
{
    const QByteArray file = PythonFixtures::Bytes(HDR_XYZE_ORACLE, "xyze.hdr");
    const std::vector<float> ours = HdrTest::RgbSamples(RawDecode(file));
    const int pixels = int(ours.size() / 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("xyze.hdr"));
    {
        // The inner block closes the file when it ends, which writes out buffered data before the
        // other program opens it.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    // Linear RGB on a 16-bit scale, clipped to 0 .. 1.
    QProcess convert;
    // Needs the convert program on the search path. If it cannot be started, waitForFinished
    // returns false and the test fails there.
    convert.start(QStringLiteral("convert"), {path, QStringLiteral("-colorspace"), QStringLiteral("RGB"),
                                              QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("txt:-")});
    ASSERT_TRUE(convert.waitForFinished(30000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().constData();
    int compared = 0;
    for (const QByteArray& line : convert.readAllStandardOutput().split('\n')) {
        const int colon = line.indexOf(": (");
        if (line.startsWith('#') || colon < 0)
            continue;
        // A line begins with x,y. The picture is a single scanline, so x alone is the index of the
        // pixel.
        const int p = line.left(colon).split(',')[0].toInt();
        ASSERT_LT(p, pixels);
        const float* o = &ours[std::size_t(p) * 3];
        // ImageMagick clips at 1 while our floats go on above it, so pixels that reach 1 cannot be
        // compared.
        if (std::max({o[0], o[1], o[2]}) >= 1.0f)
            continue;
        const QList<QByteArray> values = line.mid(colon + 3, line.indexOf(')') - colon - 3).split(',');
        ASSERT_GE(values.size(), 3);
        // ImageMagick reads a mantissa without its half step: ours is higher
        // by that step through the matrix, whose rows add up to at most 1.21.
        // Its D65 of 0.3127, 0.3290 moves it by up to a thousandth more.
        const std::uint8_t* stored = PixelOf(file, pixels, p);
        // Half of a mantissa step is 0.5 x 2^(E - 136). For E = 128 that is 0.5 / 256, about
        // 0.002. An exponent byte of 0 means black, which has no step.
        const double half = stored[3] ? std::ldexp(0.5, int(stored[3]) - 136) : 0.0;
        const double largest = LargestOf(file, pixels, p);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(values[k].toDouble() / 65535.0, o[k], 1.21 * half + 2e-3 * largest + 3.0 / 65535.0)
                << p << " " << k;
        ++compared;
    }
    // Guards the loop above: if nearly all pixels were skipped or the output could not be parsed,
    // the test would otherwise pass without checking anything.
    EXPECT_GE(compared, 8);
}

// ---- saving

TEST(HdrFormat, SavedBytes)
{
    // Rows below 8 pixels are flat, as other readers expect them.
    const std::vector<float> small = {1.0f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f, 0.0f,
                                      1.0f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, -1.0f, 0.5f, 0.0f};
    const QByteArray bytes = Saved(PlaneOf(3, 2, small));
    // The header is compared as a whole, so the order of its lines and the empty line before the
    // resolution are fixed too.
    const QByteArray header = "#?RADIANCE\nSOFTWARE=" + SoftwareName() + "\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3\n";
    ASSERT_TRUE(bytes.startsWith(header)) << bytes.left(80).constData();
    // 1.0 is 0.5 x 2^1, so its exponent byte is 129 or 0x81. Its mantissa is cut off just below
    // 128 and becomes 0x7F, with 0x3F and 0x1F for 0.5 and 0.25. The pixel of zeros is four zero
    // bytes. In the last one -1 is written as 0, and 0.5 leads with exponent 0x80.
    const QByteArray row("\x7F\x3F\x1F\x81\0\0\0\0\0\x7F\0\x80", 12);
    EXPECT_EQ(bytes.mid(header.size()), row + row);

    // From 8 pixels on every row is one run-length scanline: 2, 2, width.
    const QByteArray wide = Saved(PlaneOf(9, 2, std::vector<float>(54, 0.75f)));
    // After 2, 2 and the width of 9 come red, green, blue and exponent, each as one run. 0x89 is
    // 128 + 9, nine repeats of the byte that follows. 0.75 gives the mantissa 0xBF, just below
    // 192, with exponent 0x80.
    const QByteArray scanline("\x02\x02\x00\x09\x89\xBF\x89\xBF\x89\xBF\x89\x80", 12);
    EXPECT_EQ(wide.mid(wide.indexOf("+X 9\n") + 5), scanline + scanline);

    // Alpha and channels beyond red, green and blue are ignored; a missing
    // channel contributes 0.
    DataStorage::PixelPlane two(0x200C, DataStorage::ChannelType_Float, ISize(1, 1));
    const float one = 1.0f;
    // Sets green alone, and the mask leaves out one of the three colours entirely.
    two.fillRect(two.rect(), &one, DataStorage::PixelFormat({ChannelId_Green}, DataStorage::ChannelType_Float));
    const QByteArray partial = Saved(two);
    // A single pixel is stored flat, so the last four bytes are the whole raster: green 0x7F with
    // exponent 0x81, and 0 for red and blue.
    EXPECT_EQ(partial.right(4), QByteArray("\0\x7F\0\x81", 4));

    FileFormatHDR hdr;
    // Passes its own format object, because the message has to be read after the save has failed.
    EXPECT_TRUE(Saved(DataStorage::PixelPlane(), &hdr).isEmpty());
    EXPECT_EQ(hdr.ErrorText(), QStringLiteral("Image width is zero!"));
}

TEST(HdrFormat, ASavedFileLoadsBackToneCorrected)
{
    for (const ISize size : {ISize(5, 4), ISize(37, 11)}) {
        // Values between 0.1 and 0.7: the correction stretches them.
        std::vector<float> samples = UnitSamples(size.width, size.height, 9);
        for (float& s : samples)
            s = 0.1f + 0.6f * s;
        const QByteArray bytes = Saved(PlaneOf(size.width, size.height, samples));
        const std::vector<float> raw = HdrTest::RgbSamples(RawDecode(bytes));
        // RGBE keeps about 8 bits of the largest component of each pixel.
        for (std::size_t p = 0; p < samples.size() / 3; ++p) {
            // The largest component has a mantissa of at least 128 before it is cut off, so one
            // step is at most a 128th of it. The smaller components share that step, hence one
            // tolerance for all three.
            const float largest = std::max({samples[p * 3], samples[p * 3 + 1], samples[p * 3 + 2]});
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(raw[p * 3 + k], samples[p * 3 + k], largest / 128.0 + 1e-7) << p;
        }
        const Loaded loaded = Load(bytes);
        ASSERT_TRUE(loaded.ok);
        ASSERT_EQ(loaded.plane.size(), size);
        const std::vector<float> got = HdrTest::RgbSamples(loaded.plane);
        // Computed from the decoded file and not from the original samples, because the loader
        // sees just the rounded values.
        const HdrTest::Correction correction = HdrTest::CorrectionOf(raw);
        ASSERT_TRUE(correction.valid);
        double change = 0.0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_NEAR(got[i], correction.Apply(raw[i]), 2e-5) << i;
            // Records the largest move away from the original, which shows further down that the
            // correction really did something.
            change = std::max(change, std::fabs(double(got[i]) - samples[i]));
        }
        // Values spread over 0 to 1 do not come back unchanged.
        EXPECT_GT(change, 0.1);
        // The file has no alpha, so the loader has to fill it in as opaque.
        for (float a : HdrTest::AlphaSamples(loaded.plane))
            ASSERT_EQ(a, 1.0f);
    }
}

// ---- independent implementations

TEST(HdrOracle, StbFixturesDecodeToStbValuesPlusHalfAStep)
{
    // Widths on both sides of 8, where run-length scanlines begin. A width of 300 is longer than
    // one code can cover, so its lines need several.
    for (int width : {1, 2, 7, 8, 9, 40, 300}) {
        for (int height : {1, 3}) {
            const std::vector<float> samples = SpreadSamples(width, height, std::uint32_t(width * 31 + height));
            const QByteArray file = StbHdr(width, height, samples);
            const StbImage stb = StbLoad(file);
            ASSERT_EQ(stb.width, width);
            const std::vector<float> ours = HdrTest::RgbSamples(RawDecode(file));
            ASSERT_EQ(ours.size(), stb.samples.size());
            for (std::size_t p = 0; p < ours.size() / 3; ++p) {
                const float* s = &stb.samples[p * 3];
                const float* o = &ours[p * 3];
                // A black pixel is zero in both decoders and has no half step, so the checks below
                // would fail on it.
                if (s[0] == 0 && s[1] == 0 && s[2] == 0 && o[0] == 0 && o[1] == 0 && o[2] == 0)
                    continue;
                // Both read m x 2^(E - 136); ours adds half of that step to every component.
                const double half = double(o[0]) - double(s[0]);
                ASSERT_GT(half, 0.0) << width << "x" << height << " " << p;
                int exponent = 0;
                // frexp returns a fraction from 0.5 up to 1, and exactly 0.5 for a power of two.
                // With exponent byte 129 the step is 2^-7 and the half is 2^-8.
                ASSERT_EQ(std::frexp(half, &exponent), 0.5) << "not a power of two";
                EXPECT_EQ(double(o[1]) - double(s[1]), half);
                EXPECT_EQ(double(o[2]) - double(s[2]), half);
                // Twice the half is one step, so this is the largest mantissa. From 128 to 255
                // means that the exponent was read correctly: one too high or too low would double
                // or halve it.
                const double largest = std::max({s[0], s[1], s[2]}) / (2.0 * half);
                EXPECT_GE(largest, 128.0);
                EXPECT_LT(largest, 256.0);
            }
        }
    }
    // The tone-corrected load equals the closed formulas on the decoded values.
    const QByteArray file = StbHdr(40, 3, SpreadSamples(40, 3, 77));
    const std::vector<float> raw = HdrTest::RgbSamples(RawDecode(file));
    const HdrTest::Correction correction = HdrTest::CorrectionOf(raw);
    ASSERT_TRUE(correction.valid);
    const Loaded loaded = Load(file);
    ASSERT_TRUE(loaded.ok);
    const std::vector<float> got = HdrTest::RgbSamples(loaded.plane);
    // Each sample is checked through the correction, so the full load is tied to the raw decode
    // that was compared with stb above.
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], correction.Apply(raw[i]), 2e-5) << i;
}

TEST(HdrOracle, OurSavesReadInStb)
{
    for (int width : {1, 5, 7, 8, 33, 400}) {
        const int height = 3;
        const std::vector<float> samples = SpreadSamples(width, height, std::uint32_t(width));
        const QByteArray file = Saved(PlaneOf(width, height, samples));
        const StbImage stb = StbLoad(file);
        // The width stays 0 if stb rejects the file early, and the message then gives its reason.
        ASSERT_EQ(stb.width, width) << stbi_failure_reason();
        ASSERT_EQ(stb.height, height);
        for (std::size_t p = 0; p < samples.size() / 3; ++p) {
            // One step is at most a 128th of the largest component, so the lower bound of a 64th
            // leaves room for two.
            const float largest = std::max({samples[p * 3], samples[p * 3 + 1], samples[p * 3 + 2]});
            for (int k = 0; k < 3; ++k) {
                // stb reads the truncated mantissa: never above, at most one step below.
                EXPECT_LE(stb.samples[p * 3 + k], samples[p * 3 + k]) << width << " " << p;
                EXPECT_GE(stb.samples[p * 3 + k], samples[p * 3 + k] - largest / 64.0) << width << " " << p;
            }
        }
    }
}

TEST(HdrOracle, OurSavesReadInImageMagick)
{
    QTemporaryDir dir;
    for (int width : {3, 8, 50}) {
        // Four rows, so that a scanline ending in the wrong place shifts the rows after it and
        // shows up.
        const int height = 4;
        // ImageMagick's 16-bit build keeps 0 .. 1.
        const std::vector<float> samples = UnitSamples(width, height, std::uint32_t(width + 100));
        const QString path = dir.filePath(QStringLiteral("saved%1.hdr").arg(width));
        {
            // The file goes out of scope, and so is closed, before convert reads it.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(Saved(PlaneOf(width, height, samples)));
        }
        QProcess convert;
        convert.start(QStringLiteral("convert"), {path, QStringLiteral("-depth"), QStringLiteral("16"),
                                                  QStringLiteral("txt:-")});
        ASSERT_TRUE(convert.waitForFinished(30000));
        ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().constData();
        // One line per pixel after the comment: "x,y: (r,g,b)  ..." on a 16-bit scale.
        const QList<QByteArray> lines = convert.readAllStandardOutput().split('\n');
        int seen = 0;
        for (const QByteArray& line : lines) {
            const int colon = line.indexOf(": (");
            if (line.startsWith('#') || colon < 0)
                continue;
            const QList<QByteArray> place = line.left(colon).split(',');
            const QList<QByteArray> values = line.mid(colon + 3, line.indexOf(')') - colon - 3).split(',');
            ASSERT_EQ(place.size(), 2);
            ASSERT_GE(values.size(), 3);
            // Turns x,y into the row-by-row index of the samples: in a picture 8 wide, "3,2" is
            // pixel 2 x 8 + 3 = 19.
            const std::size_t p = std::size_t(place[1].toInt()) * width + place[0].toInt();
            ASSERT_LT(p, samples.size() / 3);
            const float largest = std::max({samples[p * 3], samples[p * 3 + 1], samples[p * 3 + 2]});
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(values[k].toDouble() / 65535.0, samples[p * 3 + k], largest / 128.0 + 2.0 / 65535.0)
                    << width << " " << p;
            ++seen;
        }
        // Pixels are counted because lines that do not parse are skipped without a word. Without
        // this an empty output would pass.
        EXPECT_EQ(seen, width * height);
    }
}

// ---- behind the manager's flag

TEST(HdrManager, RegisteredOnlyWithTheFlag)
{
    // Searches the registered formats by their id, so the result does not depend on suffix
    // handling.
    auto hasHdr = [](const FileFormatManager& manager) {
        for (FileFormatBase* format : manager.Formats())
            if (format->GetFormatId() == FormatId_HDR)
                return true;
        return false;
    };
    // The last argument is the hdr flag. Here it is off while other formats are on, and in the
    // next manager it is the one flag set.
    FileFormatManager product(true, false, true, true, false);
    EXPECT_FALSE(hasHdr(product));
    FileFormatManager withHdr(false, false, false, false, true);
    ASSERT_TRUE(hasHdr(withHdr));
    EXPECT_TRUE(withHdr.CanHandle(QStringLiteral("hdr"), 0));
    EXPECT_TRUE(withHdr.CanHandle(QStringLiteral("HDR"), 1));
    // The largest side decides whether it is offered for saving.
    EXPECT_NE(withHdr.FindFormat(QStringLiteral("hdr"), 1, 32767, true), nullptr);
    EXPECT_EQ(withHdr.FindFormat(QStringLiteral("hdr"), 1, 32768, true), nullptr);
}

TEST(HdrManager, LoadsByContentAndSuffixAndSavesBySuffix)
{
    QTemporaryDir dir;
    FileFormatManager manager(false, false, false, false, true);
    manager.SetQuiet(true);
    FileFormatBase* format = manager.FindFormat(QStringLiteral("hdr"), 1, 20, true);
    ASSERT_NE(format, nullptr);
    // An 8-bit plane is converted to float RGB before the save.
    DataStorage::PixelPlane plane(0x201C, DataStorage::ChannelType_UInt8, ISize(20, 6));
    // Four samples a pixel, the fourth being alpha, set to opaque. The step of 37 spreads the
    // colours over the byte range.
    std::vector<std::uint8_t> pixels(20 * 6 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i % 4 == 3 ? 255 : (i * 37) % 256);
    DataStorage::tSetData(plane, plane.rect(), pixels.data(), 0, plane.pixelFormat(0x201C));
    std::uint32_t present = 0, lost = 0;
    // Has to come before the options are made, because CreateSaveOptions takes the two masks it
    // fills.
    format->GetPlaneLosses(plane, ProfileRef(), MetaData::ptr_t(), present, lost);
    SaveOptionsRef options = format->CreateSaveOptions(ColorSpace_RGB, -1, plane.size(), present, lost, QString());
    options->plane = plane;
    options->fileName = dir.filePath(QStringLiteral("saved.hdr"));
    ASSERT_TRUE(manager.Save(options, nullptr)) << manager.ErrorText().toStdString();
    // The manager puts the converted plane back into the options, so the caller's object changes
    // during the save.
    EXPECT_EQ(options->plane.commonType(), DataStorage::ChannelType_Float);

    // The copy has no suffix, so the manager can recognise it by its content alone.
    QFile::copy(dir.filePath(QStringLiteral("saved.hdr")), dir.filePath(QStringLiteral("nosuffix")));
    for (const char* name : {"saved.hdr", "nosuffix"}) {
        DocumentList documents;
        ASSERT_TRUE(manager.Load(dir.filePath(QLatin1String(name)), documents, nullptr))
            << name << " " << manager.ErrorText().toStdString();
        const DocumentList::Item* item = documents.currentItem();
        // Checks the item before its document: a load can succeed only if the list has a current
        // entry with a document in it.
        ASSERT_TRUE(item && item->document);
        EXPECT_EQ(item->document->size, ISize(20, 6)) << name;
    }
}

// ---- the same-pass preview and cut files

namespace {

// A file of random pixels: flat, or run-length from stb for 8 pixels and
// more, under an axis pair picked by the seed.
QByteArray RandomFile(int columns, int rows, std::uint32_t seed, bool runLength)
{
    // The eight ways a resolution line can name its axes. The first four store rows, the last four
    // store columns, so a seed whose remainder is 4 or more gives a file with X first.
    static const char* const forms[][2] = {{"-Y", "+X"}, {"-Y", "-X"}, {"+Y", "-X"}, {"+Y", "+X"},
                                            {"+X", "-Y"}, {"-X", "-Y"}, {"-X", "+Y"}, {"+X", "+Y"}};
    const char* const* form = forms[seed % 8];
    // The first number counts the scanlines and the second their length. Under an X-first form the
    // picture is therefore turned: 12 columns and 4 rows with seed 4 give "+X 4 -Y 12", 4 wide and
    // 12 high.
    const QByteArray line = QByteArray(form[0]) + " " + QByteArray::number(rows) + " " + form[1] + " " +
                            QByteArray::number(columns);
    QByteArray pixels;
    if (runLength && columns >= 8) {
        const QByteArray stb = StbHdr(columns, rows, SpreadSamples(columns, rows, seed));
        // Cuts stb's header and resolution line away and keeps the scanlines, which then go under
        // the new resolution line. Their length must stay the same, since run-length lines carry
        // it.
        pixels = stb.mid(stb.indexOf("+X ") + 3);
        pixels = pixels.mid(pixels.indexOf('\n') + 1);
    } else {
        // Captures the seed by reference, so the sequence goes on from pixel to pixel. The third
        // mantissa is at least 128, which keeps each pixel normalised, and the exponents lie from
        // 120 to 135.
        pixels = HdrTest::FlatPixels(columns * rows, [&](int) {
            return Lcg(seed) % 9 == 0 ? 0u : HdrTest::Rgbe(Lcg(seed) % 256, Lcg(seed) % 256, 128 + Lcg(seed) % 128,
                                                           120 + Lcg(seed) % 16);
        });
    }
    return HdrTest::File("FORMAT=32-bit_rle_rgbe\n", line, pixels);
}

// A file opened and read up to its first pixel. A decode uses up the device, so each one below
// makes a new object, which lives until the end of its statement.
struct Stream {
    explicit Stream(const QByteArray& data, bool corrected) : bytes(data), buffer(&bytes), file(&buffer)
    {
        buffer.open(QIODevice::ReadOnly);
        file.ReadHeader(MakeContainerNode());
        EXPECT_TRUE(file.ReadResolution());
        file.SelectCodec();
        file.SetToneCorrection(corrected);
    }
    // The order of these members matters: they are built from top to bottom, and the buffer points
    // to the bytes as the file does to the buffer. Moving or copying the object would leave those
    // pointers behind.
    QByteArray bytes;
    QBuffer buffer;
    HdrFileStruct file;
};

} // namespace

// Decodes each small picture in three ways: in full with a preview, reduced alone, and again with
// the tone correction.
TEST(HdrAllThree, PreviewEqualsTheReducedDecode)
{
    // Sides from 1 to 17 cover pictures smaller than the factor, exact multiples of it, and
    // leftovers at the edge, such as 17 with a factor of 8.
    for (int columns = 1; columns <= 17; ++columns)
        for (int rows = 1; rows <= 17; ++rows)
            for (std::uint32_t f : {1u, 2u, 4u, 8u}) {
                const std::uint32_t seed = std::uint32_t(columns * 1000 + rows * 10 + f);
                // An even sum of the sides asks for run-length data, but below 8 columns the file
                // is flat all the same.
                const QByteArray file = RandomFile(columns, rows, seed, (columns + rows) % 2 == 0);
                DataStorage::PixelPlane full, preview, reduced;
                Stream(file, false).file.ReadWithPreviewAt(full, preview, f, nullptr);
                Stream(file, false).file.ReadScaled(reduced, f, nullptr);
                const std::string where =
                    std::to_string(columns) + "x" + std::to_string(rows) + " f" + std::to_string(f);
                ASSERT_EQ(preview.size(), reduced.size()) << where;
                const std::vector<float> rawPreview = HdrTest::RgbSamples(preview);
                // Exact equality, because both ways should average the same decoded values with
                // the same arithmetic.
                ASSERT_EQ(rawPreview, HdrTest::RgbSamples(reduced)) << where;
                ASSERT_EQ(HdrTest::AlphaSamples(preview), HdrTest::AlphaSamples(reduced)) << where;

                // Corrected, the preview takes the full raster's parameters.
                const HdrTest::Correction correction = HdrTest::CorrectionOf(HdrTest::RgbSamples(full));
                DataStorage::PixelPlane correctedFull, correctedPreview;
                Stream(file, true).file.ReadWithPreviewAt(correctedFull, correctedPreview, f, nullptr);
                const std::vector<float> got = HdrTest::RgbSamples(correctedPreview);
                for (std::size_t i = 0; i < got.size(); ++i)
                    ASSERT_NEAR(got[i], correction.Apply(rawPreview[i]), 2e-5) << where << " " << i;
            }
}

TEST(HdrAllThree, FilesCutAtEveryByteFailCleanly)
{
    const QByteArray files[] = {
        RandomFile(9, 3, 1, true),   // run-length, Y first
        RandomFile(12, 4, 4, true),  // run-length, X first
        RandomFile(3, 2, 6, false),  // flat, X first
        Saved(PlaneOf(3, 2, SpreadSamples(3, 2, 3))),
        HdrTest::File("PRIMARIES=0.7 0.3 0.2 0.7 0.15 0.05 0.3127 0.329\nEXPOSURE=2\n", "-Y 2 +X 2",
                      QByteArray(16, 'x')),
    };
    // The messages a cut file may end with. Another text, or an empty one, fails the test.
    const std::set<std::string> clean = {"Bad File Format", "Read error!", "Damaged file!"};
    for (const QByteArray& whole : files) {
        ASSERT_TRUE(Load(whole).ok);
        // Finds the empty line that ends the header, skips both line ends, and goes past the end
        // of the resolution line to the first pixel byte.
        const int pixelStart = whole.indexOf('\n', whole.indexOf("\n\n") + 2) + 1;
        for (int n = 0; n < whole.size(); ++n) {
            const QByteArray cut = whole.left(n);
            // The flag also switches the metadata, so the two rounds are a bare load and a load
            // with everything.
            for (bool preview : {false, true}) {
                const Loaded loaded = Load(cut, preview, preview);
                // Data of exactly one flat raster's size is read as flat pixels.
                if (loaded.ok) {
                    // For 9 x 3 pixels the flat size is 108 bytes, so a run-length file cut to
                    // exactly that much pixel data loads. A success before the first pixel byte
                    // would be an error.
                    EXPECT_GT(n, pixelStart);
                    continue;
                }
                EXPECT_TRUE(clean.count(loaded.error.toStdString())) << n << " " << loaded.error.toStdString();
            }
            QByteArray copy = cut;
            QBuffer buffer(&copy);
            FileFormatHDR hdr;
            QImage thumbnail;
            ImageInfo info;
            MetaData::ptr_t metaData(new MetaData);
            // The results of these four are not looked at, because some succeed on a cut file and
            // some do not. What counts is that each one returns.
            hdr.LoadThumbnail(&buffer, thumbnail, 4, nullptr);
            hdr.GetImageInfo(&buffer, info);
            hdr.LoadMetaInfo(&buffer, metaData);
            hdr.GetThumbnailSizes(&buffer);
        }
    }
}

TEST(HdrManager, ALabPlaneIsSavedAsRgb)
{
    QTemporaryDir dir;
    FileFormatManager manager(false, false, false, false, true);
    manager.SetQuiet(true);
    FileFormatBase* format = manager.FindFormat(QStringLiteral("hdr"), 1, 9, true);
    ASSERT_NE(format, nullptr);
    // White and a mid grey in Lab.
    DataStorage::PixelPlane lab(0xE00, DataStorage::ChannelType_UInt8, ISize(9, 2));
    std::vector<std::uint8_t> pixels(9 * 2 * 3);
    for (std::size_t p = 0; p < 18; ++p) {
        // Lightness is 255 in the first row and 128 in the second. The two colour channels stay at
        // 128, their neutral middle in 8 bits.
        pixels[p * 3] = p < 9 ? 255 : 128;
        pixels[p * 3 + 1] = pixels[p * 3 + 2] = 128;
    }
    DataStorage::tSetData(lab, lab.rect(), pixels.data(), 0, lab.pixelFormat(0xE00));
    // The loss check asks for the conversion, as the save dialog's does.
    std::uint32_t present = 0, lost = 0;
    format->GetPlaneLosses(lab, ProfileRef(), MetaData::ptr_t(), present, lost);
    // Both losses must be reported: the file holds no Lab, and an 8-bit plane has another sample
    // type than the one written.
    EXPECT_TRUE(lost & LossFlag_ColorSpace);
    EXPECT_TRUE(lost & LossFlag_BitDepth);
    // The colour space given is that of the source plane. The conversion to RGB is the manager's
    // work during the save.
    SaveOptionsRef options = format->CreateSaveOptions(ColorSpace_LAB, -1, lab.size(), present, lost, QString());
    options->plane = lab;
    options->fileName = dir.filePath(QStringLiteral("lab.hdr"));
    ASSERT_TRUE(manager.Save(options, nullptr)) << manager.ErrorText().toStdString();
    // Red, green and blue in float; alpha only where the source had it.
    EXPECT_EQ(options->plane.channelMask(), 0x1Cu);
    EXPECT_EQ(options->plane.commonType(), DataStorage::ChannelType_Float);
    QFile file(dir.filePath(QStringLiteral("lab.hdr")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read without the tone correction, which would stretch the two greys and hide what was
    // stored.
    const std::vector<float> raw = HdrTest::RgbSamples(RawDecode(file.readAll()));
    // The first 27 values are the 9 white pixels. The rest are compared with value 27, the red of
    // the first grey pixel, so equal components and equal pixels are checked together.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // White stays white; grey keeps three equal components below it.
        if (i < 27)
            EXPECT_NEAR(raw[i], 1.0, 0.02) << i;
        else
            EXPECT_NEAR(raw[i], raw[27], 0.01) << i;
    }
    // Wide bounds that just show a mid tone, neither near white nor near black.
    EXPECT_LT(raw[27], 0.6f);
    EXPECT_GT(raw[27], 0.1f);
}

TEST(HdrFormat, ProgressAndCancel)
{
    const QByteArray file = StbHdr(40, 30, SpreadSamples(40, 30, 8));
    for (bool preview : {false, true}) {
        // Made anew in each round, because the cancel flag set further down stays set.
        DataStorage::ProgressData progress;
        QByteArray copy = file;
        QBuffer buffer(&copy);
        FileFormatHDR hdr;
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t none;
        QImage thumbnail;
        ASSERT_TRUE(hdr.LoadPlane(&buffer, plane, profile, none, preview ? &thumbnail : nullptr, &progress));
        // Depth 0 means that each stage opened during the load was closed again. A stage left open
        // would distort the progress of whatever runs next.
        EXPECT_EQ(progress.stageDepth(), 0);
        EXPECT_NEAR(progress.value.load(), 1.0, 1e-9) << preview;

        // Set before the load begins, so the first check of the flag has to stop it. The buffer is
        // still open from the load before, and that must not matter.
        progress.cancel = true;
        DataStorage::PixelPlane untouched(0x2, DataStorage::ChannelType_UInt8, ISize(3, 3));
        EXPECT_FALSE(hdr.LoadPlane(&buffer, untouched, profile, none, preview ? &thumbnail : nullptr, &progress));
        EXPECT_EQ(hdr.ErrorText(), QStringLiteral("Canceled by user"));
        // The stages have to be closed on the way out of a cancelled load as well.
        EXPECT_EQ(progress.stageDepth(), 0);
        // A failed load leaves the caller's plane as it was.
        EXPECT_EQ(untouched.size(), ISize(3, 3));
    }
    DataStorage::ProgressData progress;
    progress.cancel = true;
    FileFormatHDR hdr;
    // The same format object first saves without a progress object, so the failure below comes
    // from the cancel flag and not from the plane.
    EXPECT_TRUE(Saved(PlaneOf(2, 2, std::vector<float>(12, 0.5f)), &hdr).size() > 0);
    // The options are built by hand because Saved passes no progress object to the format.
    SaveOptionsRef options = hdr.CreateSaveOptions(ColorSpace_RGB, -3, ISize(2, 2), 0, 0, QString());
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    options->plane = PlaneOf(2, 2, std::vector<float>(12, 0.5f));
    options->device = &out;
    EXPECT_FALSE(hdr.Save(options, &progress));
    EXPECT_EQ(hdr.ErrorText(), QStringLiteral("Canceled by user"));
}
