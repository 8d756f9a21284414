// The TIFF format object: its identity answers, the file check, the load
// with its metadata hints and orientation, the errors that reach the error
// text, thumbnails from reduced directories and embedded JPEGs (with the
// camera's orientation), transparency masks, the save choices and the
// registry's fall-through to the next format, associated alpha divided out
// and BigTIFF refused by name. Fixtures are written by libtiff, ImageMagick
// makes the embedded JPEGs, and libtiff, ImageMagick and Pillow decode the
// reference pixels (all test only).

#include "TiffFormatFixtures.h"
#include "TiffRareCodecFixture.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/options/TiffSaveOptions.h"
#include "document/fileformat/tga/FileFormatTGA.h"
#include "document/fileformat/tiff/FileFormatTiff.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "document/model/DocumentData.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentList.h"
#include "kernel/IlvexApplication.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/MessageCapture.h"
#include "support/TestSandbox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace TestSupport;
using TiffFormatTest::Directory;
using TiffFormatTest::Solid;
using TiffFormatTest::WriteTiff;

namespace {

// Defined ahead of the environment below on purpose: objects at namespace scope in one translation
// unit are initialised in order of definition, so the sandbox exists before AppEnvironment is
// constructed. Swapping the two definitions would turn that order round.
TestSandbox sandbox({.prefix = "ilvex-tiffformat-test", .untranslated = true});
// A string literal cannot itself be a template argument, so the name travels as a static member of
// a type that OfflineApplication takes as its parameter.
struct AppName {
    static constexpr const char* value = "TiffFormatTest";
};
// googletest takes ownership of the registered environment and deletes it itself, so nothing here
// may delete the pointer. The registration happens during static initialisation, which is before
// main can start the tests, as googletest requires.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment<OfflineApplication<AppName>>("doc_tiffformat_test"));

// A device that claims to be a stream.
class SequentialBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // The bytes behind the device stay those of an ordinary buffer, so a refusal by CheckFile can
    // come from this answer alone and not from the data.
    bool isSequential() const override { return true; }
};

// With ILVEX_WRITE_SEEDS=1 the file becomes seeds of the format's fuzz
// target: one per read operation (the first byte picks it).
void Seed(const QByteArray& bytes)
{
#ifdef TIFF_FUZZ_CORPUS
    // An ordinary test run stops here and leaves the corpus directory as it is; the variable has
    // to be exactly "1" for files to be written.
    if (qgetenv("ILVEX_WRITE_SEEDS") != "1")
        return;
    // One fixture becomes seven files that differ in their first byte, 0 to 6. If the fuzz target
    // gains an operation, this bound has to grow with it or the new one gets no seeds.
    for (char slot = 0; slot < 7; ++slot) {
        const QByteArray seed = QByteArray(1, slot) + bytes;
        // The name is the hash of the seed in hexadecimal, slot byte included, so the same seed
        // maps to the same name and is written over rather than piling up. The macro's text is
        // joined straight to the name, with no separator added between them.
        QFile file(QStringLiteral(TIFF_FUZZ_CORPUS) + QString::number(qHash(seed), 16) + ".tif");
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
#else
    (void)bytes;
#endif
}

// A failed write is recorded with ADD_FAILURE, which does not stop the test, and the path is
// returned all the same. WriteOnly truncates, so a second call with the same name replaces the
// earlier content, which the loops that reuse one file name rely on. The file is closed on return,
// before a reader opens the path, and it disappears with the temporary directory.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.path() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// RGBA of every pixel, gray spread over red, green and blue.
std::vector<std::uint8_t> Rgba(const DataStorage::PixelPlane& plane)
{
    // Four bytes per pixel and no padding between rows: sample c of pixel (x, y) lies at (y *
    // width + x) * 4 + c, which is how the tests index the result.
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * std::size_t(plane.height()) * 4, 0);
    // An equality, not a test of one bit: the plane counts as gray when Gray is its sole colour
    // channel. Gray next to another colour channel takes the RGB branch.
    const bool gray = plane.channelMask(ColorChannelsMask) == channelBit(ChannelId_Gray);
    // Naming Gray three times makes the read put the same value in the first three bytes, so gray
    // and RGB planes can be checked with the same indices.
    const DataStorage::PixelFormat format =
        gray ? DataStorage::PixelFormat({ChannelId_Gray, ChannelId_Gray, ChannelId_Gray, ChannelId_Alpha},
                                        DataStorage::ChannelType_UInt8)
             : DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                        DataStorage::ChannelType_UInt8);
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

// Saves whatever profile the registry holds as its RGB working profile into memory, for embedding
// in fixtures. The null test comes first in the condition, so Save is not called through an empty
// pointer. On failure the problem is recorded and the bytes gathered so far, possibly none, are
// returned.
QByteArray SrgbProfileBytes()
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    const CMM::cProfile::ptr_t profile = registry->WorkingProfile(ColorSpace_RGB);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!profile || !profile->Save(&buffer))
        ADD_FAILURE() << "no working RGB profile";
    return bytes;
}

// Stored pixel (x, y) of the pattern images: no two alike within 256 x 256.
std::uint32_t Pattern(std::uint32_t x, std::uint32_t y, std::uint32_t c)
{
    // Channel 0 carries the column, channel 1 the row and the others a mix: (3, 2) gives 3, 2 and
    // 3 * 7 + 2 * 13 = 47. Keeping the low byte makes the pattern repeat every 256 columns: in a
    // 300-pixel-wide image, column 256 equals column 0 in all three channels.
    return c == 0 ? x & 0xFF : c == 1 ? y & 0xFF : (x * 7 + y * 13) & 0xFF;
}

// What one load produced, gathered in one value because the format object that holds the error
// text ends with Load. Tests look at ok first; after a failure the plane and the metadata are just
// what the load left behind.
struct LoadResult {
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
    MetaData::ptr_t metaData;
    QImage thumbnail;
};

// Runs one complete load on a fresh format object, so no error text of an earlier load can show up
// in the result. The bytes are copied because QBuffer needs a pointer to a non-const array, while
// fixtures are passed as const and used again.
LoadResult Load(const QByteArray& bytes, bool withThumbnail = false)
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    FileFormatTiff format;
    LoadResult r;
    ProfileRef profile;
    r.metaData = MetaData::ptr_t(new MetaData);
    // A null thumbnail pointer asks for the plane alone, and a real one also asks for the preview
    // made during the same load. Many tests run both ways, since the pixels and the errors must
    // not depend on that choice.
    r.ok = format.LoadPlane(&device, r.plane, profile, r.metaData, withThumbnail ? &r.thumbnail : nullptr, nullptr);
    r.error = format.ErrorText();
    return r;
}

// A missing section gives an invalid QVariant instead of a crash. An invalid QVariant converts to
// 0, false or an empty string, so a comparison through toInt or toBool does not tell a missing
// entry from one that holds such a value.
QVariant Value(const MetaData::ptr_t& metaData, const char* section, const char* name)
{
    const MetaDataSection::ptr& s = metaData->GetSection(section);
    return s ? s->GetValue(name) : QVariant();
}

// ---- identity ----

TEST(TiffFormatIdentity, AnswersTheDescriptorTable)
{
    FileFormatTiff format;
    EXPECT_FALSE(format.ReservedQuery());
    EXPECT_STREQ(format.GetExtension(), "tif");
    EXPECT_STREQ(format.GetFilter(), "Tagged Image File Format (*.tif *.tiff)");
    EXPECT_EQ(format.GetMaxSize(), 0xFFFFFFFFu);
    // The literal pins the number itself. The other tests compare with FormatId_TIFF and would
    // follow a renumbering without noticing it.
    EXPECT_EQ(format.GetFormatId(), 4);
    EXPECT_FALSE(format.ReservedQuery2());
    // The option word is set before each query, so the capabilities have to stay at 31 whatever
    // the word holds, from 0 up to the largest 32-bit int.
    for (int word : {0, 1, 4, 0x7FFFFFFF}) {
        format.SetOptionWord(word);
        EXPECT_EQ(format.GetCapabilities(), 31u) << word;
    }
}

TEST(TiffFormatIdentity, RegistryTakesBothExtensionsInAnyCase)
{
    FileFormatManager manager(false, false, false, true, false);
    int tiffEntries = 0;
    for (const auto& [extension, format] : manager.ExtensionTable())
        if (format->GetFormatId() == FormatId_TIFF) {
            EXPECT_TRUE(extension == "tif" || extension == "tiff") << extension.toStdString();
            ++tiffEntries;
        }
    // The check inside the loop limits the names to the two spellings, and the count catches an
    // entry that is missing or one too many.
    EXPECT_EQ(tiffEntries, 2);
    for (const char* extension : {"tif", "TIFF", "Tif", "tiff"}) {
        FileFormatBase* found = manager.FindFormat(extension, 0, 0, true);
        // An ASSERT rather than an EXPECT, because the next line reads through the pointer and a
        // failed lookup must end the test here.
        ASSERT_NE(found, nullptr) << extension;
        EXPECT_EQ(found->GetFormatId(), FormatId_TIFF) << extension;
    }
}

// ---- choices of the save request ----

TEST(TiffFormatSaveChoices, ColorModelSampleTypeAndChannels)
{
    FileFormatTiff format;
    // Models 1 to 4 answer with themselves; the values outside that range tried here, -1 and 0
    // below it and 5 and 6 above, all fall back to 2. Such input is therefore accepted and not an
    // error.
    const struct {
        int in, out;
    } models[] = {{0, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 2}, {6, 2}, {-1, 2}};
    for (const auto& c : models)
        EXPECT_EQ(format.GetSaveColorModel(c.in), c.out) << c.in;
    // Both floating types share -3, the 16-bit type gives -2, and 8-bit gives -1. The plain
    // numbers 3 and 0 land on -1 as well, so an unlisted type ends as 8-bit.
    const struct {
        int in, out;
    } types[] = {{DataStorage::ChannelType_Double, -3}, {DataStorage::ChannelType_Float, -3},
                 {DataStorage::ChannelType_UInt16, -2}, {DataStorage::ChannelType_UInt8, -1}, {3, -1}, {0, -1}};
    for (const auto& c : types)
        EXPECT_EQ(format.GetSaveSampleType(c.in), c.out) << c.in;

    constexpr std::uint32_t A = channelBit(ChannelId_Alpha);
    constexpr std::uint32_t gray = channelBit(ChannelId_Gray);
    // The masks are written as numbers so that incomplete sets are easy to form: 0x1E0 without its
    // top bit 0x100 is the 0xE0 of "cmy without black", and 0xE00 without 0x800 is the 0x600 of "l
    // and a only".
    constexpr std::uint32_t rgb = 0x1C, cmyk = 0x1E0, lab = 0xE00;
    const struct {
        const char* what;
        std::uint32_t in, out;
    } channels[] = {
        {"gray", gray, gray | A},
        {"gray with selection", gray | channelBit(ChannelId_Selection), gray | A},
        {"gray with alpha and mask", gray | A | channelBit(ChannelId_Mask), gray | A},
        {"rgb", rgb, rgb | A},
        {"cmyk", cmyk, cmyk | A},
        {"cmyk with alpha", cmyk | A, cmyk | A},
        {"lab", lab, lab | A},
        {"indexed", channelBit(ChannelId_Indexed), rgb | A},
        {"cmy without black", 0xE0, rgb | A},
        {"gray and red", gray | channelBit(ChannelId_Red), rgb | A},
        {"l and a only", 0x600, rgb | A},
        {"nothing", 0, rgb | A},
        {"alpha only", A, rgb | A},
    };
    // The rule behind the table: a complete gray, RGB, CMYK or Lab set is kept, alpha is added to
    // it, and selection and mask bits are dropped. An incomplete, mixed, indexed or empty set
    // becomes RGB with alpha; gray together with red, for instance, does not stay gray.
    for (const auto& c : channels)
        EXPECT_EQ(format.GetSaveChannels(c.in), c.out) << c.what;
}

// ---- the file check ----

TEST(TiffFormatCheckFile, NamesHeadersAndDevices)
{
    QTemporaryDir dir;
    const QByteArray tiff = WriteTiff({Directory{.sample = Solid(10, 20, 30)}});
    // Two headers whose byte-order mark and magic number disagree. Here the mark stays
    // little-endian and the number 42 is stored high byte first; the other fixture does the
    // reverse. Both have to be refused, or the rest of the file would be read in the wrong order.
    QByteArray wrongOrder = tiff;
    wrongOrder[2] = 0;
    wrongOrder[3] = 42; // "II" then 42 big-endian
    // The length 4 is given explicitly because the text contains a zero byte, at which the
    // constructor without a length would stop after three bytes.
    QByteArray mixed("MM*\0", 4);
    mixed += tiff.mid(4);
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        const char* error;
    } files[] = {
        {"upper.TIFF", tiff, true, ""},
        {"plain.tif", tiff, true, ""},
        {"mixed.TiF", tiff, true, ""},
        {"image.tga", tiff, false, "Bad File Format"},
        {"image.tif.bak", tiff, false, "Bad File Format"},
        {"order.tif", wrongOrder, false, "Bad File Format"},
        {"mixed.tif", mixed, false, "Bad File Format"},
        {"short.tif", tiff.left(3), false, "Bad File Format"},
        {"empty.tif", QByteArray(), false, "Bad File Format"},
    };
    // Each file gets a new format object with a stale error text, so a refusal that forgot to set
    // its own message would show. The files reach CheckFile unopened, and after a success the
    // position has to be 0, where the load starts reading the header.
    for (const auto& c : files) {
        const QString path = WriteFile(dir, c.name, c.bytes);
        FileFormatTiff format;
        format.SetErrorText("stale");
        QFile file(path);
        EXPECT_EQ(format.CheckFile(&file), c.ok) << c.name;
        if (!c.ok)
            EXPECT_EQ(format.ErrorText(), c.error) << c.name;
        else
            EXPECT_EQ(file.pos(), 0) << c.name;
    }

    FileFormatTiff format;
    QByteArray bytes = tiff;
    QBuffer buffer(&bytes); // no name to check: the header decides
    EXPECT_TRUE(format.CheckFile(&buffer));
    // The buffer was handed over closed. CheckFile opened it and left it open at the start, so a
    // caller can go straight on to load from it.
    EXPECT_TRUE(buffer.isReadable());
    EXPECT_EQ(buffer.pos(), 0);

    // With no device there is nothing to report on: the answer is false and the earlier error text
    // stays, unlike the other refusals in this test, which write their own.
    format.SetErrorText("untouched");
    EXPECT_FALSE(format.CheckFile(nullptr));
    EXPECT_EQ(format.ErrorText(), "untouched");

    // The name ends in .tif, so the refusal comes from the failed opening and has a message
    // different from the one for a wrong name or header.
    QFile missing(dir.path() + "/absent.tif");
    EXPECT_FALSE(format.CheckFile(&missing));
    EXPECT_EQ(format.ErrorText(), "Can not open file");

    // The bytes are a valid TIFF and the device is already open, which leaves the sequential
    // answer as the sole ground for refusing it. Reading a TIFF means jumping to offsets, which a
    // stream cannot do.
    SequentialBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    EXPECT_FALSE(format.CheckFile(&stream));
    EXPECT_EQ(format.ErrorText(), "File is sequential!");
}

// ---- loading ----

TEST(TiffFormatLoad, EdgeCases)
{
    const QByteArray icc = SrgbProfileBytes();
    // Each row names a file and what its load must give. Width and height are the displayed size,
    // so a stored 300 x 200 image with orientation 6 is listed as 200 x 300. The failing rows
    // leave the profile hint empty, since the loop skips it for them.
    const struct {
        const char* what;
        QByteArray file;
        bool ok;
        const char* error;
        int width, height;
        QVariant missingProfile;
    } cases[] = {
        {"no profile", WriteTiff({Directory{.width = 5, .height = 3, .sample = Pattern}}), true, "", 5, 3, true},
        {"with profile", WriteTiff({Directory{.width = 5, .height = 3, .icc = icc, .sample = Pattern}}), true, "", 5, 3,
         false},
        {"big-endian", WriteTiff({Directory{.width = 5, .height = 3, .sample = Pattern}}, true), true, "", 5, 3, true},
        {"orientation 6", WriteTiff({Directory{.width = 300, .height = 200, .orientation = 6, .sample = Pattern}}), true,
         "", 200, 300, true},
        {"orientation 8", WriteTiff({Directory{.width = 30, .height = 20, .orientation = 8, .sample = Pattern}}), true,
         "", 20, 30, true},
        {"orientation 3", WriteTiff({Directory{.width = 30, .height = 20, .orientation = 3, .sample = Pattern}}), true,
         "", 30, 20, true},
        {"YCbCr in PackBits",
         WriteTiff({Directory{.photometric = PHOTOMETRIC_YCBCR, .compression = COMPRESSION_PACKBITS,
                              .sample = Pattern}}),
         false, "Unsupported color space!", 0, 0, {}},
        {"20-bit samples", WriteTiff({Directory{.samples = 1, .bits = 20, .photometric = 1, .sample = Pattern}}), false,
         "Unsupported bit depth!", 0, 0, {}},
        {"no header", QByteArray("not a tiff at all"), false, "Bad File Format", 0, 0, {}},
    };
    for (const auto& c : cases) {
        for (bool thumbnail : {false, true}) {
            const LoadResult r = Load(c.file, thumbnail);
            EXPECT_EQ(r.ok, c.ok) << c.what << " " << r.error.toStdString();
            // A failed load is judged by its error text alone; the size and metadata checks
            // further down describe a loaded image and are skipped.
            if (!c.ok) {
                EXPECT_EQ(r.error, c.error) << c.what;
                continue;
            }
            EXPECT_EQ(r.plane.width(), c.width) << c.what;
            EXPECT_EQ(r.plane.height(), c.height) << c.what;
            // After LoadPlane the /STD size is the turned one, equal to the plane's. LoadMetaInfo
            // alone reports the stored size instead, as OrientationTurnsThePixels checks.
            EXPECT_EQ(Value(r.metaData, "/STD", "Width").toInt(), c.width) << c.what;
            EXPECT_EQ(Value(r.metaData, "/STD", "Height").toInt(), c.height) << c.what;
            EXPECT_EQ(Value(r.metaData, "/TMP/FileHints", "MissingProfile"), c.missingProfile) << c.what;
            EXPECT_EQ(Value(r.metaData, "/TMP/FileHints", "FileFormat").toString(), "TIFF") << c.what;
            if (thumbnail) {
                ASSERT_FALSE(r.thumbnail.isNull()) << c.what;
                // The preview's longer side is 256 or the image's own longer side, whichever is
                // smaller: 300 x 200 is reduced to 256, while 5 x 3 stays at 5 and is not
                // enlarged.
                EXPECT_EQ(std::max(r.thumbnail.width(), r.thumbnail.height()), std::min(256, std::max(c.width, c.height)))
                    << c.what;
                // Comparing landscape with portrait shows that the preview was turned along with
                // the pixels: for a displayed 200 x 300 image it has to be taller than wide.
                EXPECT_EQ(r.thumbnail.width() > r.thumbnail.height(), c.width > c.height) << c.what;
            }
        }
    }
}

// Sets the value field of IFD0's entry of the tag in a little-endian file.
void PatchIfd0(QByteArray& file, std::uint16_t tag, std::uint32_t value)
{
    // Reads two bytes, low byte first. The cast to uint8_t is needed because char may be signed: a
    // byte such as 0xF0 would otherwise extend to a negative number and spoil the bits above it.
    const auto u16 = [&](int at) { return std::uint32_t(std::uint8_t(file[at])) | std::uint8_t(file[at + 1]) << 8; };
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory. The directory starts
    // with a two-byte entry count, followed by the entries.
    const std::uint32_t ifd = u16(4) | u16(6) << 16;
    const std::uint32_t count = u16(int(ifd));
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries are 12 bytes long: tag at 0, type at 2, count at 4, value or offset at 8. With
        // the directory at 8, entry 1 starts at 8 + 2 + 12 = 22 and its value field at 30.
        const int at = int(ifd + 2 + 12 * i);
        if (u16(at) != tag)
            continue;
        // Type 3 is SHORT, whose value fills the first two bytes of the field in a little-endian
        // file. The other two are set to 0, so a value above 0xFFFF would lose its upper half
        // here.
        const bool isShort = u16(at + 2) == 3;
        for (int b = 0; b < 4; ++b)
            file[at + 8 + b] = char(isShort && b >= 2 ? 0 : (value >> (8 * b)) & 0xFF);
        return;
    }
    // Reached when no entry has the tag. The file is then unchanged, and the recorded failure
    // keeps the test from passing on an unpatched fixture.
    ADD_FAILURE() << "tag " << tag << " not in IFD0";
}

// A profile the file names but whose bytes lie past its end (a file cut
// short in its profile, an offset out of the file): the pixels load with
// the default profile, and the load says the profile was dropped, once, as
// it says it of profile data that do not read. The whole profile: no word.
TEST(TiffFormatLoad, ProfileOutsideTheFileIsSaidDropped)
{
    using TestSupport::MessageCapture;
    const QByteArray icc = SrgbProfileBytes();
    const QByteArray whole = WriteTiff({Directory{.width = 5, .height = 3, .icc = icc, .sample = Pattern}});
    // The profile is found by its own bytes, and the place found is the offset the directory entry
    // holds. indexOf gives -1 when they are absent, which the assertion on the next line stops.
    const int iccAt = whole.indexOf(icc);
    ASSERT_GT(iccAt, 0);
    // The reference comes from the intact file. Patching changes the profile's offset field and no
    // pixel byte, so each damaged variant must give exactly these pixels.
    const std::vector<std::uint8_t> pixels = Rgba(Load(whole).plane);
    const struct {
        const char* what;
        std::int64_t offset; // the profile's value offset; negative: from the end
        bool dropped;
    } cases[] = {
        {"whole", iccAt, false},
        {"runs one byte past the end", -std::int64_t(icc.size()) + 1, true},
        {"starts past the end", std::int64_t(whole.size()) + 100, true},
        {"offset at 4 GiB less one", 0xFFFFFFFFll, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file = whole;
        // A negative offset counts from the end of the file. For a profile of 3000 bytes the
        // second case gives the file size minus 2999, so 2999 bytes lie inside the file and the
        // last one falls just past it.
        PatchIfd0(file, 34675, std::uint32_t(c.offset < 0 ? file.size() + c.offset : c.offset));
        for (bool thumbnail : {false, true}) {
            // The expected number of notices, none or one, is per load, so each load has a capture
            // of its own.
            MessageCapture notices;
            const LoadResult r = Load(file, thumbnail);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_EQ(Rgba(r.plane), pixels);
            // A dropped profile counts as a missing one: the hint has to agree with the notice,
            // otherwise the document would claim a profile that was never read.
            EXPECT_EQ(Value(r.metaData, "/TMP/FileHints", "MissingProfile").toBool(), c.dropped);
            const QStringList said = MessageCapture::texts().filter(QStringLiteral("loaded partially"));
            if (!c.dropped) {
                EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
                continue;
            }
            ASSERT_EQ(said.size(), 1) << MessageCapture::texts().join('|').toStdString();
            EXPECT_TRUE(said[0].contains(QStringLiteral("ICC profile dropped"))) << said[0].toStdString();
            EXPECT_TRUE(said[0].contains(QStringLiteral("past the end of the file"))) << said[0].toStdString();
        }
    }
}

TEST(TiffFormatLoad, ZeroWidthKeepsTheStructuresMessage)
{
    // libtiff refuses to write a zero width: the stored value is patched.
    QByteArray file = WriteTiff({Directory{.width = 4, .height = 2, .sample = Pattern}});
    // Tag 256 is ImageWidth. The rest of the directory stays as libtiff wrote it, so the zero
    // width is the one thing wrong with the file.
    PatchIfd0(file, 256, 0);
    for (bool thumbnail : {false, true}) {
        const LoadResult r = Load(file, thumbnail);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "Image width is zero!");
    }
    // A directory chain that cannot be walked is a damaged file.
    QByteArray broken = WriteTiff({Directory{.width = 4, .height = 2, .sample = Pattern}});
    // These four bytes are the offset of the first directory. Read low byte first, F0 FF FF 00 is
    // 0x00FFFFF0, about 16 million, far beyond the end of this small file, so not even one
    // directory can be reached.
    broken[4] = char(0xF0);
    broken[5] = char(0xFF);
    broken[6] = char(0xFF);
    broken[7] = 0;
    const LoadResult r = Load(broken);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Damaged file!");
}

// The turned pixels equal libtiff's stored pixels moved as the orientation
// says; the metadata of LoadMetaInfo keeps the stored size.
TEST(TiffFormatLoad, OrientationTurnsThePixels)
{
    const std::uint32_t W = 300, H = 200;
    const QByteArray file = WriteTiff({Directory{.width = W, .height = H, .orientation = 6, .sample = Pattern}});
    const LoadResult r = Load(file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.plane.width(), int(H));
    const std::vector<std::uint8_t> px = Rgba(r.plane);
    // Orientation 6: stored row y is displayed column H-1-y, stored column
    // x displayed row x.
    int wrong = 0;
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            // The displayed image is H pixels wide, so its rows have a stride of H and not W. The
            // stored pixel (0, 0) belongs in row 0, column 199, which is byte 199 * 4 = 796.
            const std::size_t at = (std::size_t(x) * H + (H - 1 - y)) * 4;
            for (std::uint32_t c = 0; c < 3; ++c)
                wrong += px[at + c] != Pattern(x, y, c);
        }
    // Mismatches are counted and checked once: a wrong turn would otherwise print a message for
    // nearly each of the 180000 samples compared.
    EXPECT_EQ(wrong, 0);

    QByteArray copy = file;
    QBuffer device(&copy);
    FileFormatTiff format;
    MetaData::ptr_t metaData(new MetaData);
    ASSERT_TRUE(format.LoadMetaInfo(&device, metaData));
    EXPECT_EQ(Value(metaData, "/STD", "Width").toInt(), int(W));
    EXPECT_EQ(Value(metaData, "/STD", "Height").toInt(), int(H));
    // An empty metadata pointer leaves nowhere to put the result, and the call has to answer false
    // rather than write through it.
    MetaData::ptr_t none;
    EXPECT_FALSE(format.LoadMetaInfo(&device, none));
}

TEST(TiffFormatLoad, ImageInfoReportsTheDisplayedSize)
{
    // The values sit on both sides of the change: 0, 1 and 4 keep the stored 300 x 200, while 5
    // and 8 swap the two sides.
    const struct {
        std::uint16_t orientation;
        int width, height;
    } cases[] = {{0, 300, 200}, {1, 300, 200}, {4, 300, 200}, {5, 200, 300}, {8, 200, 300}};
    for (const auto& c : cases) {
        QByteArray file = WriteTiff({Directory{.width = 300, .height = 200, .samples = 1, .photometric = 1,
                                               .orientation = c.orientation, .sample = Pattern}});
        QBuffer device(&file);
        FileFormatTiff format;
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&device, info)) << c.orientation;
        EXPECT_EQ(info.width, c.width) << c.orientation;
        EXPECT_EQ(info.height, c.height) << c.orientation;
        EXPECT_EQ(info.bitsPerSample, 8);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.colorModel, ColorSpace_Gray);
    }
}

// ---- thumbnails ----

// A thin main image of 4000 pixels in red and a 256-pixel reduced copy in
// green: which colour comes back tells which directory was decoded.
QByteArray MainAndReduced()
{
    return WriteTiff({Directory{.width = 4000, .height = 30, .sample = Solid(255, 0, 0)},
                      Directory{.width = 256, .height = 2, .subfileType = FILETYPE_REDUCEDIMAGE,
                                .writeSubfileType = true, .sample = Solid(0, 255, 0)}});
}

QRgb Centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }

TEST(TiffFormatThumbnail, SmallRequestTakesTheReducedDirectory)
{
    QByteArray file = MainAndReduced();
    QBuffer device(&file);
    FileFormatTiff format;
    // The device is handed over unopened. The list starts with the main image and then names the
    // reduced copy, and the stored sizes are reported whatever size a caller later asks for.
    const std::vector<ISize> sizes = format.GetThumbnailSizes(&device);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0], ISize(4000, 30));
    EXPECT_EQ(sizes[1], ISize(256, 2));

    // The reduced copy serves a request up to its own 256 pixels; 257 already needs the main
    // image, because a copy is not enlarged. 8000 is more than the main image has, so the result
    // stays at 4000.
    const struct {
        int side;
        QRgb colour;
        int width;
    } cases[] = {{160, qRgb(0, 255, 0), 160}, {256, qRgb(0, 255, 0), 256}, {257, qRgb(255, 0, 0), 257},
                 {1000, qRgb(255, 0, 0), 1000}, {8000, qRgb(255, 0, 0), 4000}};
    for (const auto& c : cases) {
        // All requests go through one format object and one device, so a call has to find its own
        // place in the file and may not depend on where the previous one stopped.
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&device, image, c.side, nullptr)) << c.side;
        EXPECT_EQ(image.width(), c.width) << c.side;
        EXPECT_EQ(qRed(Centre(image)), qRed(c.colour)) << c.side;
        EXPECT_EQ(qGreen(Centre(image)), qGreen(c.colour)) << c.side;
    }
}

TEST(TiffFormatThumbnail, EmbeddedJpegIsDecodedWithItsOrientation)
{
    const QByteArray jpeg = TiffFormatTest::SolidJpeg(32, 24, "blue");
    // The JPEG is 32 x 24 and the main image 80 x 40. A side of 16 halves the JPEG to 16 x 12.
    // Orientation 6 or 8 swaps the sides to 24 x 32, and a stated orientation of 1 beats the main
    // image's 6, so nothing turns. A side of 40 exceeds the JPEG's 32, so the main image is
    // reduced to 40 x 20.
    const struct {
        const char* what;
        std::uint16_t jpegOrientation, mainOrientation;
        bool bigEndian;
        int side, width, height;
        bool fromJpeg;
    } cases[] = {
        {"jpeg chosen", 0, 0, false, 16, 16, 12, true},
        {"big-endian", 0, 0, true, 32, 32, 24, true},
        {"its own orientation", 6, 0, false, 32, 24, 32, true},
        {"main orientation inherited", 0, 8, false, 32, 24, 32, true},
        {"own orientation wins", 1, 6, false, 32, 32, 24, true},
        {"too small: main image", 0, 0, false, 40, 40, 20, false},
    };
    for (const auto& c : cases) {
        QByteArray file = TiffFormatTest::WithEmbeddedJpeg(80, 40, 200, jpeg, c.jpegOrientation, c.mainOrientation,
                                                           c.bigEndian);
        Seed(file);
        QBuffer device(&file);
        FileFormatTiff format;
        const std::vector<ISize> sizes = format.GetThumbnailSizes(&device);
        ASSERT_EQ(sizes.size(), 2u) << c.what;
        // The listed size is the one stored in the JPEG and stays 32 x 24 even in the cases where
        // the decoded thumbnail comes out turned.
        EXPECT_EQ(sizes[1], ISize(32, 24)) << c.what;
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&device, image, c.side, nullptr)) << c.what << format.ErrorText().toStdString();
        EXPECT_EQ(image.width(), c.width) << c.what;
        EXPECT_EQ(image.height(), c.height) << c.what;
        const QRgb p = Centre(image);
        // JPEG is lossy, so its blue is checked with a margin. The main image gives its red of 200
        // back exactly, which is also what tells the two sources apart.
        if (c.fromJpeg) {
            EXPECT_GT(qBlue(p), 200) << c.what;
            EXPECT_LT(qRed(p), 40) << c.what;
        } else {
            EXPECT_EQ(qRed(p), 200) << c.what;
            EXPECT_EQ(qBlue(p), 0) << c.what;
        }
    }
}

// The camera's own record of how it was held overrides IFD0's Orientation.
TEST(TiffFormatThumbnail, CameraInfoOrientationIsApplied)
{
    // Stored 6 x 4: the top-left pixel is marked.
    const auto marked = [](std::uint32_t x, std::uint32_t y, std::uint32_t c) -> std::uint32_t {
        // The marked pixel is 255 in all three channels and the others have 0 in red, so a red
        // value of 255 identifies the mark wherever the turn has put it.
        return x == 0 && y == 0 ? 255 : c == 2 ? 60 : 0;
    };
    // Expected places for the mark, which is stored at (0, 0) of 6 x 4. A right turn puts it in
    // the top-right corner (3, 0) of a 4 x 6 image, a left turn in the bottom-left corner (0, 5),
    // and a half turn at (5, 3). The "held level" case shows that a camera value of 0 is a real
    // answer: it cancels the 6 of IFD0.
    const struct {
        const char* what;
        int cameraOrientation; // -1: no record
        std::uint16_t ifd0Orientation;
        int width, height, markX, markY;
    } cases[] = {
        {"no record, IFD0 plain", -1, 0, 6, 4, 0, 0},
        {"no record, IFD0 turned", -1, 6, 4, 6, 3, 0},
        {"held level", 0, 6, 6, 4, 0, 0},
        {"turned right", 1, 1, 4, 6, 3, 0},
        {"turned left", 2, 1, 4, 6, 0, 5},
        {"unknown value keeps IFD0", 7, 3, 6, 4, 5, 3},
    };
    for (const auto& c : cases) {
        // The reduced copy has no Orientation of its own: it takes the one
        // of IFD0 or of the camera's record.
        QByteArray file = WriteTiff(
            {Directory{.width = 60, .height = 40, .orientation = c.ifd0Orientation, .sample = Solid(0, 0, 9)},
             Directory{.width = 6, .height = 4, .subfileType = FILETYPE_REDUCEDIMAGE, .writeSubfileType = true,
                       .sample = marked}});
        QBuffer device(&file);
        device.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&device);
        const ContainerNodePtr tree = MakeContainerNode();
        ASSERT_TRUE(tiff.ReadDirectories(tree)) << c.what;
        // The camera's record is put into the tree by hand at /TMP/MakerNote/CameraInfo. This has
        // to happen after ReadDirectories has filled the tree and before ReadTiffThumbnail
        // consults it.
        if (c.cameraOrientation >= 0) {
            const ContainerNodePtr tmp = GetChildContainer(tree, "TMP");
            const ContainerNodePtr makerNote = MakeNamedContainerNode("MakerNote");
            const ContainerNodePtr camera = MakeNamedContainerNode("CameraInfo");
            PutChildData(camera, MakeDataNode("CameraOrientation", c.cameraOrientation));
            PutChildContainer(makerNote, camera);
            PutChildContainer(tmp, makerNote);
        }
        DataStorage::PixelPlane plane;
        ASSERT_TRUE(ReadTiffThumbnail(tiff, tree, plane, 3, 4, nullptr)) << c.what;
        ASSERT_EQ(plane.width(), c.width) << c.what;
        ASSERT_EQ(plane.height(), c.height) << c.what;
        const std::vector<std::uint8_t> px = Rgba(plane);
        // The position checks run just where a mark is found, so a picture without one would pass
        // them all. Counting proves that exactly one pixel carries it.
        int marks = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (px[(std::size_t(y) * c.width + x) * 4] == 255) {
                    ++marks;
                    EXPECT_EQ(x, c.markX) << c.what;
                    EXPECT_EQ(y, c.markY) << c.what;
                }
        EXPECT_EQ(marks, 1) << c.what;
    }
}

// The offset and byte count of the first strip of the directory at the
// path; 0 and 0 when the file does not decode.
std::pair<int, int> FirstStrip(QByteArray& file, const char* path)
{
    // The strip is located by the reader's own directory pass, so fixtures can be damaged without
    // fixed offsets. That pass has to succeed before the damage is done; call this on the intact
    // file.
    QBuffer probe(&file);
    probe.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&probe);
    const ContainerNodePtr tree = MakeContainerNode();
    if (!tiff.ReadDirectories(tree)) {
        ADD_FAILURE() << "the fixture does not decode";
        return {0, 0};
    }
    const ContainerNodePtr ifd = GetContainerByPath(tree, path);
    return {GetDataNodeValue(GetChildData(ifd, "StripOffsets"), 0).toInt(),
            GetDataNodeValue(GetChildData(ifd, "StripByteCounts"), 0).toInt()};
}

// The strip of the directory at the path overwritten with 0xFF bytes.
void Garble(QByteArray& file, const char* path)
{
    const auto [strip, bytes] = FirstStrip(file, path);
    // Stops at the 0 and 0 that FirstStrip returns for a file it cannot read. An ASSERT in a
    // helper leaves just the helper; the calling test goes on with the failure recorded.
    ASSERT_GT(bytes, 2);
    for (int i = 0; i < bytes; ++i)
        file[strip + i] = char(0xFF);
}

TEST(TiffFormatLoad, DeflateErrorWithoutMessageLeavesAnErrorText)
{
    // A zlib header asking for a preset dictionary stops inflate without a
    // message; the load must still say why it failed.
    for (std::uint16_t samples : {1, 3}) {
        QByteArray file = WriteTiff({Directory{.width = 40, .height = 9, .samples = samples,
                                               .photometric = std::uint16_t(samples == 1 ? 1 : 2),
                                               .compression = COMPRESSION_ADOBE_DEFLATE, .sample = Pattern}});
        const int strip = FirstStrip(file, "/TMP/IFD0").first;
        // A zlib header is valid when its two bytes, read as one number, divide by 31: 0x7820 is
        // 30752 = 31 * 992. Inflate therefore accepts the header and stops afterwards, asking for
        // a dictionary, instead of rejecting the header with a message.
        file[strip] = char(0x78);
        file[strip + 1] = char(0x20); // FDICT set, header check still valid
        for (bool thumbnail : {false, true}) {
            const LoadResult r = Load(file, thumbnail);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, "Damaged file!") << samples << thumbnail;
        }
    }
}

// ---- files that loaded wrong: against libtiff's decode of the same file ----

using RareCodecTest::LibtiffFile;
using RareCodecTest::LibtiffScratch;

// Every sample of the plane's colour channels and Alpha as floats.
std::vector<float> FloatSamples(const DataStorage::PixelPlane& plane)
{
    // Reads in a fixed order of red, green, blue and alpha, four floats a pixel, so two planes can
    // be compared as whole vectors whatever order they store their channels in.
    std::vector<float> out(std::size_t(plane.width()) * std::size_t(plane.height()) * 4, 0.0f);
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0,
                          DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                                   DataStorage::ChannelType_Float));
    return out;
}

// Strips of RGB 32-bit floats as libtiff writes them (rows of 23 pixels).
LibtiffFile WriteFloatStrips(LibtiffScratch& scratch, std::uint16_t compression, std::uint16_t predictor,
                             const std::vector<std::vector<float>>& strips, std::uint32_t height)
{
    return scratch.Write(
        false,
        [&](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 23);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
            TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
            // In libtiff the predictor tag belongs to the LZW and Deflate codecs and exists once
            // one of them has been chosen. It is therefore set after the compression, and left out
            // for predictor 1, the value used here with uncompressed strips.
            if (predictor != 1)
                TIFFSetField(tif, TIFFTAG_PREDICTOR, predictor);
        },
        [&](TIFF* tif) {
            for (std::size_t i = 0; i < strips.size(); ++i) {
                // libtiff takes a non-const buffer and may rework it in place while encoding, for
                // example when it applies a predictor. The copy keeps the caller's strips intact
                // for the later comparison.
                std::vector<float> copy = strips[i];
                TIFFWriteEncodedStrip(tif, std::uint32_t(i), copy.data(), tmsize_t(copy.size() * sizeof(float)));
            }
        });
}

TEST(TiffFormatLoad, FloatPredictorsLoadLikeLibtiffsDecode)
{
    LibtiffScratch scratch;
    // The seed is fixed, so every run tests the same values. The range goes a quarter below 0 and
    // above 1, so negative floats and floats over full scale pass through the predictors too.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-0.25f, 1.25f);
    const std::uint32_t height = 10;
    std::vector<std::vector<float>> strips;
    // Ten rows in strips of four give strips of 4, 4 and 2 rows, that is 276, 276 and 138 floats.
    // The short last strip is part of the test.
    for (std::uint32_t y = 0; y < height; y += 4) {
        strips.emplace_back(std::size_t(std::min(4u, height - y)) * 23 * 3);
        for (float& v : strips.back())
            v = value(random);
    }
    for (std::uint16_t predictor : {2, 3})
        for (std::uint16_t compression : {COMPRESSION_ADOBE_DEFLATE, COMPRESSION_LZW}) {
            const LibtiffFile predicted = WriteFloatStrips(scratch, compression, predictor, strips, height);
            Seed(predicted.bytes);
            // libtiff's decode, stored uncompressed.
            const auto decoded = LibtiffScratch::Decode(predicted, 4 * 23 * 3 * sizeof(float));
            std::vector<std::vector<float>> back;
            for (std::size_t i = 0; i < decoded.size(); ++i) {
                // Sized from the original strip and not from the decode limit: the last strip
                // holds 138 floats, and copying a full 276 would read beyond its data.
                back.emplace_back(strips[i].size());
                std::memcpy(back.back().data(), decoded[i].constData(), back.back().size() * sizeof(float));
            }
            // Checks the fixture before our reader is judged. Prediction and both codecs are
            // lossless, so the floats have to come back bit for bit and can be compared for
            // equality.
            ASSERT_EQ(back, strips) << "libtiff's own decode, predictor " << predictor;
            // The same values without predictor or compression. Both files go through the same
            // loader, so a difference between the planes can come from undoing the predictor or
            // the codec and not from the float conversion.
            const LibtiffFile plain = WriteFloatStrips(scratch, COMPRESSION_NONE, 1, back, height);
            for (bool thumbnail : {false, true}) {
                const LoadResult got = Load(predicted.bytes, thumbnail);
                const LoadResult want = Load(plain.bytes, thumbnail);
                ASSERT_TRUE(got.ok) << got.error.toStdString();
                ASSERT_TRUE(want.ok) << want.error.toStdString();
                EXPECT_EQ(FloatSamples(got.plane), FloatSamples(want.plane))
                    << "predictor " << predictor << " compression " << compression << " thumbnail " << thumbnail;
            }
        }
}

// 9-bit codes, most significant bit first.
QByteArray LzwCodes(std::initializer_list<std::uint32_t> codes)
{
    // Packs the codes into bytes. Fewer than 8 bits remain after each round, so at most 16 are
    // pending at once; older bits that shift out of the top of acc have already been written.
    QByteArray out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint32_t c : codes) {
        acc = (acc << 9) | c;
        bits += 9;
        while (bits >= 8) {
            bits -= 8;
            out.append(char(acc >> bits));
        }
    }
    // The remaining bits are padded with zeros on the right. The codes 256, 65, 66, 500 take 36
    // bits: four full bytes and four bits more, giving 80 10 48 5F 40. Those five bytes are the
    // length the test below replaces.
    if (bits)
        out.append(char(acc << (8 - bits)));
    return out;
}

TEST(TiffFormatLoad, LzwCodeNotYetInTheTableIsDamage)
{
    for (std::uint16_t samples : {1, 3}) {
        QByteArray file = WriteTiff({Directory{.width = 40, .height = 9, .samples = samples,
                                               .photometric = std::uint16_t(samples == 1 ? 1 : 2),
                                               .compression = COMPRESSION_LZW, .sample = Pattern}});
        // The strip starts again: clear, two bytes, then 500 where 259 is
        // the next entry.
        file.replace(FirstStrip(file, "/TMP/IFD0").first, 5, LzwCodes({256, 65, 66, 500}));
        // libtiff refuses the strip too ("Using code not yet in table").
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "damaged.tif", file);
        // Silences the error that libtiff is expected to print for the damaged strip. The handler
        // is global to the process, so libtiff stays silent in the tests that run after this one.
        TIFFSetErrorHandler(nullptr);
        TIFF* tif = TIFFOpen(path.toStdString().c_str(), "r");
        ASSERT_NE(tif, nullptr);
        std::vector<std::uint8_t> strip(std::size_t(TIFFStripSize(tif)));
        // A negative count is libtiff's sign of failure. It confirms that the strip really is
        // damaged, so our refusal is not stricter than the reference decoder.
        EXPECT_LT(TIFFReadEncodedStrip(tif, 0, strip.data(), tmsize_t(strip.size())), 0);
        TIFFClose(tif);
        Seed(file);
        for (bool thumbnail : {false, true}) {
            const LoadResult r = Load(file, thumbnail);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, "Damaged file!") << samples << thumbnail;
        }
    }
}

TEST(TiffFormatLoad, PlanarYCbCrIsRefused)
{
    LibtiffScratch scratch;
    for (std::uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW})
        for (std::uint16_t factor : {1, 2}) {
            // Full-size chroma for factor 1, and 4 x 4 samples for factor 2. Factor 1 matters
            // because there all three planes have equal size and could pass for an ordinary planar
            // image; it is refused as well.
            const std::uint32_t side = 8, chroma = side / factor;
            const LibtiffFile file = scratch.Write(
                false,
                [&](TIFF* tif) {
                    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
                    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
                    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
                    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
                    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
                    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, factor, factor);
                    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
                    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, side);
                    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
                },
                [&](TIFF* tif) {
                    // With separate planes and one strip for the whole height, strip 0 is luma and
                    // strips 1 and 2 are the chroma planes: 64, 16 and 16 bytes when the factor is
                    // 2.
                    std::vector<std::uint8_t> luma(side * side, 200), cb(chroma * chroma, 90), cr(chroma * chroma, 160);
                    TIFFWriteEncodedStrip(tif, 0, luma.data(), tmsize_t(luma.size()));
                    TIFFWriteEncodedStrip(tif, 1, cb.data(), tmsize_t(cb.size()));
                    TIFFWriteEncodedStrip(tif, 2, cr.data(), tmsize_t(cr.size()));
                });
            Seed(file.bytes);
            for (bool thumbnail : {false, true}) {
                const LoadResult r = Load(file.bytes, thumbnail);
                EXPECT_FALSE(r.ok) << compression << " " << factor;
                EXPECT_EQ(r.error, "Unsupported color space!") << compression << " " << factor;
            }
        }
}

// The square-root tone curve of the LogLuv decoders into 16 bits.
int ToneCurve(double value)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // at 0 together with zero and the negative values the matrix can give.
    if (!(value > 0))
        return 0;
    const double t = std::sqrt(value) * 65535.0;
    // Truncates and does not round: 0.25 has the root 0.5, half of 65535 is 32767.5, and the
    // result is 32767. Values above 1 stop at 65535.
    return t > 65535.0 ? 65535 : t < 1.0 ? 0 : int(t);
}

// LogLuv files as libtiff writes them from floats: BitsPerSample 32 and
// SampleFormat 3 in the directory. They load as the 16-bit R, G, B the
// decoder gives, which libtiff's own decode to XYZ floats matches through
// the conversion within one step: its floats are rounded before the
// square root is truncated.
TEST(TiffFormatLoad, LogLuvFilesOfFloatsLoadLikeLibtiffsDecode)
{
    LibtiffScratch scratch;
    std::mt19937 random(32845);
    // Luminance runs from about 0.0009 to 1.35, evenly in its logarithm, so dark values and some
    // above full scale both occur. x and y stay between 0.2 and 0.45, which keeps 1 - x - y at 0.1
    // or more and Z positive.
    std::uniform_real_distribution<double> logY(-7, 0.3), chroma(0.2, 0.45);
    const std::uint32_t width = 31, height = 6;
    for (std::uint16_t compression : {COMPRESSION_SGILOG, COMPRESSION_SGILOG24}) {
        std::vector<float> xyz;
        for (std::uint32_t i = 0; i < width * height; ++i) {
            // The three draws are separate declarators, evaluated from left to right, so the
            // sequence of random numbers and with it the fixture is the same on each run.
            const double Y = std::exp(logY(random)), x = chroma(random), y = chroma(random);
            xyz.insert(xyz.end(), {float(x / y * Y), float(Y), float((1 - x - y) / y * Y)});
        }
        const LibtiffFile file = scratch.Write(
            false,
            [&](TIFF* tif) {
                TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
                TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
                TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
                TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
                TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
                TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_LOGLUV);
                TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
                TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
                TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
                // This tag is not stored in the file; it tells the codec that the caller's buffer
                // holds floats. It belongs to the LogLuv codec, so it has to follow the line that
                // sets the compression. The decode below sets it again for the same reason.
                TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
            },
            [&](TIFF* tif) {
                TIFFWriteEncodedStrip(tif, 0, xyz.data(), tmsize_t(xyz.size() * sizeof(float)));
            });
        Seed(file.bytes);
        const auto decoded = LibtiffScratch::Decode(file, xyz.size() * sizeof(float), 0, [](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
        });
        ASSERT_EQ(decoded.size(), 1u);
        const auto* f = reinterpret_cast<const float*>(decoded[0].constData());
        for (bool thumbnail : {false, true}) {
            const LoadResult r = Load(file.bytes, thumbnail);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_EQ(r.plane.width(), int(width));
            // The directory declares 32-bit floats, yet the plane has to be 16-bit: the type
            // follows from what the decoder delivers and not from BitsPerSample and SampleFormat.
            ASSERT_EQ(r.plane.colorChannelType(), DataStorage::ChannelType_UInt16);
            std::vector<std::uint16_t> rgba(std::size_t(width) * height * 4);
            DataStorage::tGetData(r.plane, r.plane.rect(), rgba.data(), 0,
                                  DataStorage::PixelFormat(
                                      {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                      DataStorage::ChannelType_UInt16));
            int worst = 0;
            for (std::uint32_t p = 0; p < width * height; ++p) {
                const double X = f[3 * p], Y = f[3 * p + 1], Z = f[3 * p + 2];
                // The conversion from XYZ to red, green and blue, followed by the tone curve. The
                // factors of each row add up to 1, so equal X, Y and Z give a neutral colour: 0.25
                // in all three leads to 32767 three times.
                const int want[3] = {ToneCurve(2.69 * X - 1.276 * Y - 0.414 * Z),
                                     ToneCurve(-1.022 * X + 1.978 * Y + 0.044 * Z),
                                     ToneCurve(0.061 * X - 0.224 * Y + 1.163 * Z)};
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(int(rgba[4 * p + std::size_t(k)]) - want[k]));
                EXPECT_EQ(rgba[4 * p + 3], 65535);
            }
            EXPECT_LE(worst, 1) << compression;
        }
    }
}

TEST(TiffFormatThumbnail, FailedDecodeSetsDamagedFile)
{
    // The reduced directory's deflate data is overwritten with garbage.
    QByteArray file = WriteTiff({Directory{.width = 400, .height = 3, .sample = Solid(255, 0, 0)},
                                 Directory{.width = 200, .height = 2, .compression = COMPRESSION_ADOBE_DEFLATE,
                                           .subfileType = FILETYPE_REDUCEDIMAGE, .writeSubfileType = true,
                                           .sample = Pattern}});
    // The strip then starts with FF FF, which is not a zlib header, so inflate fails at once. The
    // directory itself stays intact and is still chosen for small requests.
    Garble(file, "/TMP/IFD1");
    Seed(file);
    QBuffer device(&file);
    FileFormatTiff format;
    format.SetErrorText("stale");
    QImage image;
    // A side of 100 picks the 200-pixel copy, which no longer decodes. The call fails instead of
    // falling back to the main image, and its message replaces the stale text.
    EXPECT_FALSE(format.LoadThumbnail(&device, image, 100, nullptr));
    EXPECT_EQ(format.ErrorText(), "Damaged file!");
    // The main image is still there for a larger request.
    EXPECT_TRUE(format.LoadThumbnail(&device, image, 300, nullptr));
}

// ---- masks ----

// An RGB image with a 1-bit transparency mask directory (NewSubfileType 4).
QByteArray WithMask(std::uint32_t w, std::uint32_t h)
{
    return WriteTiff({Directory{.width = w, .height = h, .sample = Pattern},
                      Directory{.width = w, .height = h, .samples = 1, .bits = 1, .photometric = PHOTOMETRIC_MASK,
                                .subfileType = FILETYPE_MASK, .writeSubfileType = true,
                                .sample = [](std::uint32_t x, std::uint32_t y, std::uint32_t) -> std::uint32_t {
                                    // The set bits move from row to row: columns 0, 3, 6 in row 0
                                    // and 1, 4, 7 in row 1. A mask read with rows shifted or bits
                                    // reversed would therefore not match.
                                    return (x + 2 * y) % 3 == 0;
                                }}});
}

std::vector<std::uint8_t> ChannelBytes(const DataStorage::DataChannel& channel)
{
    // The channel is wrapped in a plane as its Gray channel because tGetData reads from planes.
    // The result has one byte per pixel and no row padding.
    const DataStorage::PixelPlane plane(channel, ChannelId_Gray);
    std::vector<std::uint8_t> out(std::size_t(channel.width()) * std::size_t(channel.height()));
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0,
                          DataStorage::PixelFormat({ChannelId_Gray}, DataStorage::ChannelType_UInt8));
    return out;
}

TEST(TiffFormatMask, FindsTheMaskDirectoryOfTheChannelsSize)
{
    const std::uint32_t W = 40, H = 30;
    QByteArray file = WithMask(W, H);
    Seed(file);
    // libtiff's view of the stored bits.
    std::vector<std::uint8_t> expected;
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x)
            expected.push_back((x + 2 * y) % 3 == 0 ? 255 : 0);

    QBuffer device(&file);
    FileFormatTiff format;
    SharedPtr<DataStorage::DataChannel> mask(new DataStorage::DataChannel(ISize(W, H), DataStorage::ChannelType_UInt8));
    // This second reference is what makes the channel shared. LoadMask then has to replace the
    // pointer it was given rather than write into a channel that others still hold.
    const SharedPtr<DataStorage::DataChannel> shared = mask;
    ASSERT_TRUE(format.LoadMask(&device, mask));
    EXPECT_NE(mask.get(), shared.get()); // the shared channel was copied first
    EXPECT_EQ(ChannelBytes(*mask), expected);
    EXPECT_EQ(ChannelBytes(*shared), std::vector<std::uint8_t>(W * H, 0));

    // Sizes that miss by one column or one row, and one much smaller. A mask of another size is
    // not cropped or scaled: the call answers false, and the caller keeps the same channel object
    // with its content unchanged.
    for (const ISize size : {ISize(W - 1, H), ISize(W, H + 1), ISize(20, 10)}) {
        SharedPtr<DataStorage::DataChannel> other(new DataStorage::DataChannel(size, DataStorage::ChannelType_UInt8));
        DataStorage::DataChannel* before = other.get();
        EXPECT_FALSE(format.LoadMask(&device, other)) << size.width << "x" << size.height;
        EXPECT_EQ(other.get(), before);
        EXPECT_EQ(other->width(), size.width);
        EXPECT_EQ(ChannelBytes(*other), std::vector<std::uint8_t>(std::size_t(size.width) * size.height, 0));
    }

    // A file without a mask directory.
    QByteArray plain = WriteTiff({Directory{.width = W, .height = H, .sample = Pattern}});
    QBuffer plainDevice(&plain);
    EXPECT_FALSE(format.LoadMask(&plainDevice, mask));
}

TEST(TiffFormatMask, RegistryLoadGivesTheLayerItsMask)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "masked.tif", WithMask(40, 30));
    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    DocumentList documents;
    ASSERT_TRUE(manager.Load(path, documents, nullptr)) << manager.ErrorText().toStdString();
    const DocumentData& document = *documents.currentItem()->document;
    EXPECT_EQ(document.size, ISize(40, 30));
    // Collects the mask pointer of each raster layer, empty ones included, so the count checked
    // below is the number of raster layers and not of masks.
    struct Masks : LayerVisitor {
        void VisitRasterLayer(Layer* layer) override { masks.push_back(layer->mask); }
        std::vector<Layer::ChannelPtr> masks;
    } visitor;
    document.root->Accept(visitor);
    ASSERT_EQ(visitor.masks.size(), 1u);
    // The layer may exist without a mask, which the count alone would not show; the pointer has to
    // be checked before it is read on the next line.
    ASSERT_TRUE(visitor.masks[0]);
    const std::vector<std::uint8_t> bytes = ChannelBytes(*visitor.masks[0]);
    // Pixels (0, 0) and (1, 0) of the pattern in WithMask: 0 % 3 is 0, so the first is set, while
    // 1 % 3 is not, so the second is clear.
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
}

// ---- the registry ----

TEST(TiffFormatRegistry, TiffNamedTgaFallsThroughToTheNextFormat)
{
    QTemporaryDir dir;
    const QByteArray bytes = WriteTiff({Directory{.width = 12, .height = 9, .sample = Pattern}});
    const QString wrongName = WriteFile(dir, "image.tga", bytes);
    const QString rightName = WriteFile(dir, "image.tif", bytes);

    FileFormatManager manager(false, false, false, true, false);
    manager.SetQuiet(true);
    FileFormatBase* tiff = nullptr;
    FileFormatBase* tga = nullptr;
    for (FileFormatBase* f : manager.Formats()) {
        if (f->GetFormatId() == FormatId_TIFF)
            tiff = f;
        if (f->GetFormatId() == FormatId_TGA)
            tga = f;
    }
    ASSERT_NE(tiff, nullptr);
    ASSERT_NE(tga, nullptr);
    // A marker text. If the manager never reached TGA, this text would still be there after the
    // load, which is what the last check of that load looks for.
    tga->SetErrorText("not tried");
    DocumentList documents;
    const bool loaded = manager.Load(wrongName, documents, nullptr);
    // The content is a valid TIFF; the extension alone makes the TIFF format refuse it, with the
    // same message that it gives for a bad header.
    EXPECT_EQ(tiff->ErrorText(), "Bad File Format");
    // TGA, registered after TIFF, was tried: it either read the bytes as an
    // image or left its own message.
    EXPECT_TRUE(loaded || tga->ErrorText() != "not tried");

    // The counterpart: the same bytes under a .tif name have to load, so the refusal above cannot
    // be blamed on the fixture.
    DocumentList right;
    ASSERT_TRUE(manager.Load(rightName, right, nullptr)) << manager.ErrorText().toStdString();
    EXPECT_EQ(right.currentItem()->document->size, ISize(12, 9));
}

// ---- saving ----

// A plane of the colour model and type with a pattern no two pixels share
// (alpha included when asked).
DataStorage::PixelPlane PatternPlane(int model, DataStorage::ChannelType type, bool alpha, int w, int h)
{
    std::vector<ChannelId> ids;
    switch (model) {
    case ColorSpace_Gray: ids = {ChannelId_Gray}; break;
    case ColorSpace_CMYK: ids = {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black}; break;
    case ColorSpace_LAB: ids = {ChannelId_L, ChannelId_A, ChannelId_B}; break;
    default: ids = {ChannelId_Red, ChannelId_Green, ChannelId_Blue}; break;
    }
    if (alpha)
        ids.push_back(ChannelId_Alpha);
    // The same ids are gathered twice: as a mask, which tells the plane which channels to create,
    // and as a list, which fixes the order of the samples in px.
    std::uint32_t mask = 0;
    std::vector<int> order;
    for (ChannelId id : ids) {
        mask |= channelBit(id);
        order.push_back(id);
    }
    DataStorage::PixelPlane plane(mask, type, ISize(w, h));
    const DataStorage::PixelFormat format(order.data(), order.size(), DataStorage::ChannelType_UInt16);
    std::vector<std::uint16_t> px(std::size_t(w) * h * ids.size());
    // Pixel (1, 0) has 97 * 257 = 24929 in its first channel. At 71 x 45 two pixels would need to
    // be 31 columns and 97 rows apart to have equal sums, and multiplying by the odd 257 keeps
    // different sums different modulo 65536. The 16-bit samples of one channel are thus all
    // distinct, and a misplaced strip, tile or row shows.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (std::size_t c = 0; c < ids.size(); ++c)
                px[(std::size_t(y) * w + x) * ids.size() + c] =
                    std::uint16_t(((x * 97 + y * 31 + int(c) * 53) * 257) & 0xFFFF);
    DataStorage::tSetData(plane, plane.rect(), px.data(), 0, format);
    return plane;
}

// The channels of the mask as 16-bit samples, in ascending id order.
std::vector<std::uint16_t> Samples(const DataStorage::PixelPlane& plane, std::uint32_t mask)
{
    // A format built from a mask has a fixed channel order, so two planes read with the same mask
    // line up sample by sample. Both sides are read as 16-bit, whatever type the planes store.
    const DataStorage::PixelFormat wide(mask, DataStorage::ChannelType_UInt16);
    std::vector<std::uint16_t> px(std::size_t(plane.width()) * plane.height() * std::size_t(wide.count()));
    DataStorage::tGetData(plane, plane.rect(), px.data(), 0, wide);
    return px;
}

// One combination of save choices. The defaults describe a little-endian, uncompressed, chunky
// 8-bit RGB file in one strip, so a test names just what it changes.
struct SaveSetup {
    int model = ColorSpace_RGB;
    DataStorage::ChannelType type = DataStorage::ChannelType_UInt8;
    bool alpha = false;
    std::uint16_t compression = 1;
    std::uint16_t planar = 1;
    std::uint16_t byteOrder = 0x4949;
    int division = 0; // one strip, strips of 20 rows, 64 x 64 tiles
    // Neither side is a multiple of a block: 45 rows are two strips of 20 and one of 5, and 71
    // columns are a tile of 64 and 7 more. Incomplete last strips and tiles are therefore always
    // part of the test.
    int width = 71, height = 45;
};

QByteArray SaveTiff(const DataStorage::PixelPlane& plane, const SaveSetup& s, const MetaData::ptr_t& metaData = {},
                    QString* error = nullptr)
{
    FileFormatTiff format;
    // Alpha is announced twice: here as a capability of the source when the options are created,
    // and below with SetUsedAlpha as the choice to write it.
    std::uint32_t present = s.alpha ? FormatCapability_Alpha : 0;
    SaveOptionsRef options = format.CreateSaveOptions(s.model, s.type, plane.size(), present, 0, QString());
    auto* tiff = dynamic_cast<FileSaveOptionsTiff*>(options.get());
    tiff->compression = s.compression;
    tiff->planarConfig = s.planar;
    tiff->byteOrder = s.byteOrder;
    tiff->division = s.division;
    tiff->SetUsedAlpha(s.alpha);
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    // The request carries the plane, the metadata and the device, and all three are filled in
    // before Save. The device is a local of this function, so the request must not be used after
    // it returns.
    options->plane = plane;
    options->metaData = metaData;
    options->device = &device;
    const bool ok = format.Save(options, nullptr);
    if (error)
        *error = format.ErrorText();
    // An empty array stands for a failed save, which callers can test because a written TIFF has
    // at least its header. Bytes written before a failure are thrown away.
    return ok ? out : QByteArray();
}

TEST(TiffFormatSave, LosslessRoundTripsThroughUsAndLibtiff)
{
    std::vector<SaveSetup> setups;
    for (int model : {ColorSpace_Gray, ColorSpace_RGB, ColorSpace_CMYK, ColorSpace_LAB})
        for (auto type : {DataStorage::ChannelType_UInt8, DataStorage::ChannelType_UInt16, DataStorage::ChannelType_Float})
            for (std::uint16_t compression : {1, 5, 8, 32773})
                for (bool alpha : {false, true}) {
                    // 96 combinations. Alpha brings separate planes with it and compression 5
                    // brings big-endian order, so those are covered without more loops. The
                    // division follows the running index: there are 8 setups per sample type, so a
                    // given compression and alpha choice meets one strip, strips and tiles in turn
                    // across the three types.
                    setups.push_back({.model = model, .type = type, .alpha = alpha, .compression = compression,
                                      .planar = std::uint16_t(alpha ? 2 : 1),
                                      .byteOrder = std::uint16_t(compression == 5 ? 0x4D4D : 0x4949),
                                      .division = int(setups.size() % 3)});
                }
    QTemporaryDir dir;
    for (const SaveSetup& s : setups) {
        const std::string what = "model " + std::to_string(s.model) + " type " + std::to_string(s.type) +
                                 " compression " + std::to_string(s.compression) + (s.alpha ? " alpha" : "") +
                                 " division " + std::to_string(s.division);
        const DataStorage::PixelPlane plane = PatternPlane(s.model, s.type, s.alpha, s.width, s.height);
        QString error;
        const QByteArray file = SaveTiff(plane, s, {}, &error);
        ASSERT_FALSE(file.isEmpty()) << what << " " << error.toStdString();
        const LoadResult r = Load(file);
        ASSERT_TRUE(r.ok) << what << " " << r.error.toStdString();
        EXPECT_EQ(r.plane.colorChannelType(), s.type) << what;
        // The colour channels are compared without alpha, because the loaded plane has an alpha
        // channel even when none was saved.
        EXPECT_EQ(r.plane.channelMask(ColorChannelsMask), plane.channelMask(ColorChannelsMask)) << what;
        // Without alpha the reader adds an opaque one.
        EXPECT_EQ(Samples(r.plane, plane.channelMask()), Samples(plane, plane.channelMask())) << what;
        EXPECT_TRUE(r.plane.hasChannel(ChannelId_Alpha)) << what;

        // libtiff reads the same layout.
        const QString path = WriteFile(dir, "saved.tif", file);
        TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
        ASSERT_NE(tif, nullptr) << what;
        std::uint32_t w = 0, h = 0;
        std::uint16_t bits = 0, compression = 0, samples = 0, planar = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        // The defaulted getters also give an answer when a tag is absent and its default applies,
        // so leaving out such a tag would not count as a failure.
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
        EXPECT_EQ(w, std::uint32_t(s.width)) << what;
        EXPECT_EQ(h, std::uint32_t(s.height)) << what;
        EXPECT_EQ(bits, s.type == DataStorage::ChannelType_UInt8 ? 8 : s.type == DataStorage::ChannelType_UInt16 ? 16 : 32)
            << what;
        EXPECT_EQ(compression, s.compression) << what;
        EXPECT_EQ(samples, plane.channelCount()) << what;
        EXPECT_EQ(planar, s.planar) << what;
        EXPECT_EQ(TIFFIsTiled(tif) != 0, s.division == 2) << what;
        // 45 rows in strips of 20 give (45 + 19) / 20 = 3 strips, and separate planes repeat them
        // for each sample: 12 for RGB with alpha.
        if (s.division == 1)
            EXPECT_EQ(TIFFNumberOfStrips(tif), (45u + 19) / 20 * (s.planar == 2 ? samples : 1u)) << what;
        EXPECT_EQ(TIFFNumberOfDirectories(tif), 2) << what; // the thumbnail directory
        TIFFClose(tif);
    }
}

TEST(TiffFormatSave, ResolutionFromTheSettingsUnlessTheDocumentHasOne)
{
    const DataStorage::PixelPlane plane = PatternPlane(ColorSpace_RGB, DataStorage::ChannelType_UInt8, false, 9, 7);
    QTemporaryDir dir;
    // Saves with the given metadata and returns the two resolutions as libtiff reads them. A file
    // that libtiff cannot open gives (-1, -1), which no expectation here equals.
    const auto resolution = [&](const MetaData::ptr_t& metaData) {
        const QString path = WriteFile(dir, "res.tif", SaveTiff(plane, {}, metaData));
        TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
        float x = 0, y = 0;
        if (!tif)
            return std::pair<float, float>(-1, -1);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x);
        TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y);
        TIFFClose(tif);
        return std::pair<float, float>(x, y);
    };
    // The settings belong to the application and outlive this test, so the entry is removed again
    // further down. The removal also sets up the last case, where neither a document nor a setting
    // provides a value and 72 is written.
    IlvexApplication::instance()->settingsGroup("Units").setValue("ScreenResolution", 300);
    EXPECT_EQ(resolution({}), std::make_pair(300.0f, 300.0f));
    MetaData::ptr_t metaData(new MetaData);
    // A variable named std: the std::make_pair calls after it still compile, because a name in
    // front of :: is looked up among namespaces and types and not among variables.
    MetaDataSection::ptr& std = metaData->GetSectionForWrite("/STD");
    std->SetValue("XResolution", 150.0);
    std->SetValue("YResolution", 120.0);
    std->SetValue("ResolutionUnit", 2);
    EXPECT_EQ(resolution(metaData), std::make_pair(150.0f, 120.0f));
    IlvexApplication::instance()->settingsGroup("Units").remove("ScreenResolution");
    EXPECT_EQ(resolution({}), std::make_pair(72.0f, 72.0f));
}

TEST(TiffFormatSave, FailuresReachTheErrorText)
{
    const DataStorage::PixelPlane plane = PatternPlane(ColorSpace_RGB, DataStorage::ChannelType_UInt8, false, 9, 7);
    FileFormatTiff format;
    // A request of another format.
    SaveOptionsRef foreign(new FileSaveOptionsBase(&format, 0, 0, QString()));
    // The request was built for this format but is of the base class, without the TIFF choices.
    // Save has to answer with a failure and a message, not let an exception out to the caller.
    EXPECT_FALSE(format.Save(foreign, nullptr));
    EXPECT_EQ(format.ErrorText(), "Unknown exception");
    // A device that takes no bytes.
    SaveOptionsRef options = format.CreateSaveOptions(ColorSpace_RGB, DataStorage::ChannelType_UInt8, plane.size(), 0, 0,
                                                      QString());
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    options->plane = plane;
    options->device = &readOnly;
    // The buffer is open for reading, so its writes fail. The failure has to reach the caller as a
    // false result with an error text.
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.ErrorText(), "Write error!");
}

// ---- associated alpha: the colours divided by their alpha ----

struct AlphaLayout {
    // The defaults are associated alpha on 8-bit chunky RGB in strips; the test lists just what
    // each layout changes.
    std::uint16_t bits = 8;
    bool tiled = false;
    bool planar = false;
    std::uint16_t kind = EXTRASAMPLE_ASSOCALPHA;
    std::uint16_t colours = 3; // 1: grey and alpha
};

// A 21 x 19 image of colour and alpha, straight values from a fixed random
// stream (alpha 0 and full among them), stored multiplied by the alpha
// (rounded) when the layout says associated: sample c of pixel i at
// [i samples + c] in `straight` and in `stored`.
struct AlphaImage {
    static constexpr std::uint32_t width = 21, height = 19;
    std::vector<std::uint32_t> straight, stored;
    QByteArray file;
};

AlphaImage WriteAlphaImage(LibtiffScratch& scratch, const AlphaLayout& l)
{
    AlphaImage image;
    const std::uint32_t samples = l.colours + 1u;
    const std::uint32_t max = l.bits == 8 ? 255 : 65535;
    const std::size_t pixels = std::size_t(AlphaImage::width) * AlphaImage::height;
    // The seed depends on depth and number of colours alone. Layouts that differ in tiles, planes
    // or kind of alpha therefore hold the same straight pixels.
    std::mt19937 random(l.bits + 7 * l.colours);
    image.straight.resize(pixels * samples);
    image.stored.resize(pixels * samples);
    for (std::size_t i = 0; i < pixels; ++i) {
        // The order of the two tests matters: pixel 7 is opaque, but pixel 77, a multiple of both
        // 7 and 11, gets alpha 0. The other pixels draw a value from the whole range, both ends
        // included.
        const std::uint32_t a = i % 11 == 0 ? 0 : i % 7 == 0 ? max : random() % (max + 1);
        for (std::uint32_t c = 0; c < l.colours; ++c) {
            // Straight colour is unknown under alpha 0: such a pixel holds 0.
            const std::uint32_t v = a == 0 ? 0 : random() % (max + 1);
            image.straight[i * samples + c] = v;
            // Adding half of max before dividing rounds to the nearest: colour 200 under alpha 100
            // at 8 bits is 20000 / 255 = 78.4 and is stored as 78. For other kinds of extra sample
            // the colour goes in unchanged.
            image.stored[i * samples + c] =
                l.kind == EXTRASAMPLE_ASSOCALPHA ? std::uint32_t((std::uint64_t(v) * a + max / 2) / max) : v;
        }
        image.straight[i * samples + l.colours] = image.stored[i * samples + l.colours] = a;
    }
    const std::uint32_t bytes = l.bits / 8u;
    // The samples of rows [y0, y0 + rows), columns [x0, x0 + w) of plane s
    // (all of them when chunky), into a block of `across` pixels a row.
    const auto block = [&](std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t rows,
                           std::uint32_t across, int s) {
        // A negative s means chunky data, with all samples of a pixel side by side; otherwise the
        // block holds sample s alone.
        const std::uint32_t per = s < 0 ? samples : 1;
        // The block starts out as zeros, and the loops stop at the edges of the image. A tile that
        // starts at column 16 of the 21 thus has 5 columns of pixels and 11 of zeros.
        std::vector<std::uint8_t> out(std::size_t(across) * rows * per * bytes, 0);
        for (std::uint32_t y = 0; y < rows && y0 + y < AlphaImage::height; ++y)
            for (std::uint32_t x = 0; x < w && x0 + x < AlphaImage::width; ++x)
                for (std::uint32_t k = 0; k < per; ++k) {
                    const std::uint32_t v =
                        image.stored[(std::size_t(y0 + y) * AlphaImage::width + x0 + x) * samples + (s < 0 ? k : s)];
                    const std::size_t at = ((std::size_t(y) * across + x) * per + k) * bytes;
                    if (bytes == 1)
                        out[at] = std::uint8_t(v);
                    else
                        std::memcpy(&out[at], &v, 2); // the host is little-endian, as the file
                }
        return out;
    };
    image.file = scratch
                     .Write(
                         false,
                         [&](TIFF* tif) {
                             TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, AlphaImage::width);
                             TIFFSetField(tif, TIFFTAG_IMAGELENGTH, AlphaImage::height);
                             TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
                             TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
                             TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                                          l.colours == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
                             TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                                          l.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
                             TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
                             const std::uint16_t kinds[] = {l.kind};
                             TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
                             if (l.tiled) {
                                 // TIFF requires tile sides to be multiples of 16. At 16 the image
                                 // needs 2 x 2 tiles, and those on the right and at the bottom are
                                 // partly outside it.
                                 TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
                                 TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
                             } else {
                                 TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
                             }
                         },
                         [&](TIFF* tif) {
                             // Chunky files take one pass with s = -1. Planar files take one pass
                             // for each sample, 0 to samples - 1, the alpha plane last.
                             for (int s = l.planar ? 0 : -1; s < (l.planar ? int(samples) : 0); ++s) {
                                 const tsample_t plane = tsample_t(s < 0 ? 0 : s);
                                 if (l.tiled) {
                                     for (std::uint32_t y0 = 0; y0 < AlphaImage::height; y0 += 16)
                                         for (std::uint32_t x0 = 0; x0 < AlphaImage::width; x0 += 16) {
                                             std::vector<std::uint8_t> data = block(x0, y0, 16, 16, 16, s);
                                             TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, x0, y0, 0, plane),
                                                                  data.data(), tmsize_t(data.size()));
                                         }
                                     continue;
                                 }
                                 for (std::uint32_t y0 = 0; y0 < AlphaImage::height; y0 += 4) {
                                     // 19 rows make four strips of 4 and one of 3; the last strip
                                     // is written with its real length instead of being filled up
                                     // as a tile is.
                                     const std::uint32_t rows = std::min(4u, AlphaImage::height - y0);
                                     std::vector<std::uint8_t> data =
                                         block(0, y0, AlphaImage::width, rows, AlphaImage::width, s);
                                     TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y0, plane), data.data(),
                                                           tmsize_t(data.size()));
                                 }
                             }
                         })
                     .bytes;
    return image;
}

// The plane's colours and alpha in the file's order, at the file's depth.
std::vector<std::uint32_t> ColourAlphaSamples(const DataStorage::PixelPlane& plane, const AlphaLayout& l)
{
    const auto type = l.bits == 8 ? DataStorage::ChannelType_UInt8 : DataStorage::ChannelType_UInt16;
    const DataStorage::PixelFormat format =
        l.colours == 1 ? DataStorage::PixelFormat({ChannelId_Gray, ChannelId_Alpha}, type)
                       : DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}, type);
    const std::size_t count = std::size_t(plane.width()) * std::size_t(plane.height()) * (l.colours + 1u);
    std::vector<std::uint32_t> out(count);
    // tGetData fills a buffer of the type the format names, so each depth reads into its own array
    // first and is then widened. With 32-bit values the comparisons need just one version.
    if (l.bits == 8) {
        std::vector<std::uint8_t> raw(count);
        DataStorage::tGetData(plane, plane.rect(), raw.data(), 0, format);
        std::copy(raw.begin(), raw.end(), out.begin());
    } else {
        std::vector<std::uint16_t> raw(count);
        DataStorage::tGetData(plane, plane.rect(), raw.data(), 0, format);
        std::copy(raw.begin(), raw.end(), out.begin());
    }
    return out;
}

// ImageMagick's decode as 16-bit RGBA, each sample brought to the depth
// (rounded); empty without ImageMagick or when it fails.
std::vector<std::uint32_t> MagickSamples(const QString& path, const AlphaLayout& l)
{
    // ImageMagick is optional: without the program the list is empty, and the test skips this
    // comparison instead of failing.
    if (!QFile::exists(QStringLiteral("/usr/bin/convert")))
        return {};
    QProcess magick;
    magick.start(QStringLiteral("/usr/bin/convert"),
                 {path, QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("-endian"), QStringLiteral("LSB"),
                  QStringLiteral("rgba:-")});
    // waitForFinished also returns false when the program could not be started, so a missing
    // start, a run over one minute and an error code all end in the same empty result.
    if (!magick.waitForFinished(60000) || magick.exitCode() != 0)
        return {};
    const QByteArray out = magick.readAllStandardOutput();
    std::vector<std::uint32_t> samples;
    // Four samples of two bytes make 8 bytes a pixel. The condition on i + 7 leaves out an
    // incomplete pixel at the end of the output.
    for (int i = 0; i + 7 < out.size(); i += 8)
        for (int k = 0; k < 4; ++k) {
            // A gray file comes out as RGBA with equal colours. Samples 1 and 2 are skipped, which
            // leaves gray and alpha, the order that ColourAlphaSamples uses.
            if (l.colours == 1 && k > 0 && k < 3)
                continue;
            std::uint16_t v = 0;
            std::memcpy(&v, out.constData() + i + 2 * k, 2);
            // Brings 16 bits down to 8 with rounding, 257 being 65535 / 255: 65535 becomes 255 and
            // 32896 becomes 128. Cutting off the low byte would not round to the nearest level.
            samples.push_back(l.bits == 8 ? (std::uint32_t(v) + 128) / 257 : v);
        }
    return samples;
}

// Pillow's decode as 8-bit RGBA (it reads chunky 8-bit files only); empty
// without Pillow.
std::vector<std::uint32_t> PillowSamples(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\n"
                                 "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGBA').tobytes())"),
                  path});
    // A missing interpreter, a failed import of Pillow and a file it cannot read all end here with
    // an empty list, which the caller takes as nothing to compare.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    const QByteArray out = python.readAllStandardOutput();
    return std::vector<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(out.constData()),
                                      reinterpret_cast<const std::uint8_t*>(out.constData()) + out.size());
}

// Largest difference of two sample lists of the same size.
std::uint32_t Worst(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // The loop follows the length of a and reads b at the same places, so callers check that the
    // sizes agree first. The larger value is the one subtracted from, since unsigned numbers would
    // otherwise wrap round.
    std::uint32_t worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
    return worst;
}

// Associated alpha (ExtraSamples 1): colours stored multiplied by alpha come
// back straight (within the rounding of the stored colours), as ImageMagick
// and Pillow read them within one level, with alpha as stored and colour 0
// where alpha is 0; 8 and 16 bits, strips and tiles, chunky and planar, RGB and
// grey, with and without the same-pass preview. Unassociated and
// unspecified extra samples keep their colours as stored.
TEST(TiffFormatLoad, AssociatedAlphaIsDividedOut)
{
    LibtiffScratch scratch;
    QTemporaryDir dir;
    // Fifteen layouts: associated RGB in all eight mixes of depth, tiles and planes, two with
    // gray, and five whose extra sample is not associated and whose colours must stay untouched.
    std::vector<AlphaLayout> layouts;
    for (const std::uint16_t bits : {8, 16})
        for (const bool tiled : {false, true})
            for (const bool planar : {false, true})
                layouts.push_back({.bits = bits, .tiled = tiled, .planar = planar});
    layouts.push_back({.colours = 1});
    layouts.push_back({.bits = 16, .tiled = true, .colours = 1});
    for (const std::uint16_t kind : {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED})
        for (const bool planar : {false, true})
            layouts.push_back({.planar = planar, .kind = kind});
    layouts.push_back({.bits = 16, .tiled = true, .kind = EXTRASAMPLE_UNASSALPHA});
    int magickChecked = 0, pillowChecked = 0;
    for (const AlphaLayout& l : layouts) {
        const bool associated = l.kind == EXTRASAMPLE_ASSOCALPHA;
        SCOPED_TRACE(testing::Message() << l.bits << "-bit " << (l.tiled ? "tiles " : "strips ")
                                        << (l.planar ? "planar " : "chunky ") << "extra kind " << l.kind
                                        << (l.colours == 1 ? " grey" : " RGB"));
        const AlphaImage image = WriteAlphaImage(scratch, l);
        // Seeds of a few layouts: 8-bit strips and 16-bit tiles.
        if (associated && (l.bits == 16) == l.tiled)
            Seed(image.file);
        const QString path = WriteFile(dir, QStringLiteral("alpha.tif"), image.file);
        for (const bool thumbnail : {false, true}) {
            const LoadResult got = Load(image.file, thumbnail);
            ASSERT_TRUE(got.ok) << got.error.toStdString();
            const std::vector<std::uint32_t> ours = ColourAlphaSamples(got.plane, l);
            ASSERT_EQ(ours.size(), image.straight.size());
            // Here the loaded samples have to equal the stored ones exactly. The comparisons with
            // the other decoders are skipped too, so they cover associated alpha alone.
            if (!associated) {
                EXPECT_TRUE(ours == image.stored) << "colours not as stored";
                continue;
            }
            // The stored colours are rounded to steps of max / a of the
            // straight ones: within half a step (and one level) of them.
            const std::uint32_t max = l.bits == 8 ? 255 : 65535;
            // i walks over the alpha samples, which come last in each pixel, and i - c reaches
            // back to its colours: for RGB, alpha is at 3 and the colours are at 2, 1 and 0.
            for (std::size_t i = l.colours; i < ours.size(); i += l.colours + 1u) {
                const std::uint32_t a = image.stored[i];
                ASSERT_EQ(ours[i], a) << "alpha changed at sample " << i;
                for (std::uint32_t c = 1; c <= l.colours; ++c) {
                    const std::uint32_t v = ours[i - c], want = image.straight[i - c];
                    if (a == 0)
                        ASSERT_EQ(v, 0u) << "a colour under alpha 0 at sample " << i;
                    else
                        ASSERT_LE(v > want ? v - want : want - v, max / (2 * a) + 1)
                            << "not the straight colour at sample " << i - c << ", alpha " << a;
                }
            }
            if (const std::vector<std::uint32_t> magick = MagickSamples(path, l); !magick.empty()) {
                ASSERT_EQ(magick.size(), ours.size());
                EXPECT_LE(Worst(ours, magick), 1u) << "differs from ImageMagick";
                ++magickChecked;
            }
            if (l.bits == 8 && !l.planar && l.colours == 3) {
                if (const std::vector<std::uint32_t> pillow = PillowSamples(path); !pillow.empty()) {
                    ASSERT_EQ(pillow.size(), ours.size());
                    EXPECT_LE(Worst(ours, pillow), 1u) << "differs from Pillow";
                    ++pillowChecked;
                }
            }
        }
    }
    // Missing tools do not fail the test, so the counts are printed to show what was really
    // compared. With both installed they are 20 and 4: ten associated layouts, and two that Pillow
    // is asked to read, each loaded twice.
    std::printf("compared with ImageMagick in %d loads, with Pillow in %d\n", magickChecked, pillowChecked);
}

// BigTIFF (64-bit offsets) is refused with a message that says so, not
// taken for another format or for a directory with no width.
TEST(TiffFormatLoad, BigTiffIsRefusedByName)
{
    QTemporaryDir dir;
    // The 8 in the mode makes libtiff write BigTIFF; l and b choose the byte order. Both orders
    // have to be recognised, since the version number is stored in the order of the file.
    for (const char* mode : {"w8l", "w8b"}) {
        SCOPED_TRACE(mode);
        // Kept as a named string, because TIFFOpen is given its c_str() and the same name is used
        // again below to read the file and to load it through the registry.
        const std::string name = (dir.path() + "/big.tif").toStdString();
        TIFF* tif = TIFFOpen(name.c_str(), mode);
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
        // Two rows of eight 8-bit gray pixels: 16 bytes, the whole of the single strip. The
        // content is of no matter, since the load has to stop at the header.
        std::uint8_t rows[16] = {};
        TIFFWriteEncodedStrip(tif, 0, rows, 16);
        TIFFClose(tif);
        const QByteArray bytes = TiffFormatTest::ReadAll(QString::fromStdString(name));
        Seed(bytes);
        for (const bool thumbnail : {false, true}) {
            const LoadResult got = Load(bytes, thumbnail);
            EXPECT_FALSE(got.ok);
            EXPECT_EQ(got.error, "BigTIFF is not supported!");
        }
        // By name through the registry: TIFF's to refuse, no other format's.
        FileFormatManager manager(false, false, false, true, false);
        manager.SetQuiet(true);
        DocumentList documents;
        // The .tif name leads to the TIFF format, and its message has to survive as the manager's
        // own. A later format that tried the file and failed could otherwise leave a less helpful
        // text.
        EXPECT_FALSE(manager.Load(QString::fromStdString(name), documents, nullptr));
        EXPECT_EQ(manager.ErrorText(), "BigTIFF is not supported!");
    }
}

} // namespace
