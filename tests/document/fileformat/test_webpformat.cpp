// The WebP format against libwebp's own tools: decodes equal to dwebp for
// lossy, lossless and alpha files, the first frame of animations, saves that
// webpinfo accepts and whose chunks webpmux hands back unchanged, and the
// standard values taken from XMP properties.

#include "document/fileformat/webp/FileFormatWebp.h"
#include "document/fileformat/webp/WebpMetadata.h"

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/metadata/ExifBlob.h"
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"

#include "ImageToolSupport.h"

#include <QImage>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace ImageTools;

namespace {

// Namespace-scope objects of one file are built in order of declaration, so the sandbox stands
// before the environment is made, and both exist before main runs. GoogleTest takes ownership of
// the environment pointer and deletes it, so nothing here may.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-webpformat-test", .untranslated = true});
const auto* const environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment("WebpFormatTest"));

// Channel mask of a four-channel plane, 0x1C | 0x2000. The tests below also use both parts alone:
// 0x1C builds planes without alpha, and 0x2000 reads back just the alpha bytes.
constexpr std::uint32_t Rgba = 0x201C;

// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test
// body. Inside a helper it would leave only the helper and the test would run on.
#define REQUIRE_WEBP_TOOLS()                                                                                    \
    if (!Have("cwebp") || !Have("dwebp") || !Have("webpmux") || !Have("webpinfo"))                             \
    GTEST_SKIP() << "webp tools missing"

// Working directory for one test, deleted with the object. The helpers reuse fixed file names
// inside it and hand results back as bytes, so a later call can overwrite the files without
// touching an earlier result.
struct Fixture {
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }

    // cwebp of the pattern (with an alpha ramp when asked) with the switches.
    QByteArray Cwebp(int width, int height, bool alpha, const QStringList& options, int seed = 0)
    {
        // The PAM always has four channels, also when no alpha is asked for; the alpha bytes are
        // then all 255.
        QByteArray pam = "P7\nWIDTH " + QByteArray::number(width) + "\nHEIGHT " + QByteArray::number(height)
                         + "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        const QByteArray rgb = PnmPixels(Pnm(width, height, 3, seed));
        // The ramp steps by 7 and wraps at 256: pixel 36 gets 252, pixel 37 gets 259 & 0xFF = 3.
        // As 7 is odd, any 256 pixels in a row contain each alpha value once, fully transparent
        // ones included.
        for (int i = 0; i < width * height; ++i)
            pam += rgb.mid(i * 3, 3) + char(alpha ? (i * 7) & 0xFF : 255);
        // The seed in the names keeps pictures of different seeds apart; a second call with the
        // same seed replaces both files.
        const QString in = Path(QStringLiteral("in%1.pam").arg(seed));
        const QString out = Path(QStringLiteral("out%1.webp").arg(seed));
        WriteFile(in, pam);
        RunTool(QStringLiteral("cwebp"), QStringList{"-quiet"} + options + QStringList{in, "-o", out});
        return ReadFile(out);
    }
    // Reference decode: runs dwebp and strips the PAM header, which leaves four bytes per pixel
    // even for an opaque file. That is why the callers compare it with planes read as Rgba.
    QByteArray Dwebp(const QByteArray& webp)
    {
        const QString in = Path(QStringLiteral("d.webp"));
        const QString out = Path(QStringLiteral("d.pam"));
        WriteFile(in, webp);
        RunTool(QStringLiteral("dwebp"), {"-quiet", "-pam", in, "-o", out});
        return PnmPixels(ReadFile(out));
    }
    QByteArray Mux(const QByteArray& webp, const QStringList& args)
    {
        const QString in = Path(QStringLiteral("m.webp"));
        const QString out = Path(QStringLiteral("m.out"));
        WriteFile(in, webp);
        // The output of an earlier call has to go first, or a webpmux run that wrote nothing would
        // pass off the old file as its result.
        QFile::remove(out);
        RunTool(QStringLiteral("webpmux"), args + QStringList{in, "-o", out});
        return ReadFile(out);
    }
};

// Everything one load yields, so that a test can check the return value, picture, profile,
// metadata and error text side by side. The metadata object exists from the start because
// LoadPlane gets it to fill.
struct Loaded {
    bool ok = false;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta{new MetaData};
    QString error;
};

Loaded Load(const QByteArray& webp)
{
    Loaded l;
    // QBuffer needs a non-const array, hence the copy. The buffer is passed on unopened, which
    // leaves opening it to the format.
    QByteArray bytes = webp;
    QBuffer buffer(&bytes);
    FileFormatWebp format;
    l.ok = format.LoadPlane(&buffer, l.plane, l.profile, l.meta, nullptr, nullptr);
    l.error = format.ErrorText();
    return l;
}

// Builds an 8-bit plane from the same pattern cwebp gets, so its contents are known byte for byte.
// The mask decides the layout: one channel takes the first byte of each RGB triple, two add an
// alpha ramp, three are plain RGB and four are RGB with alpha.
DataStorage::PixelPlane PatternPlane(int width, int height, std::uint32_t mask)
{
    // The count comes from the mask, so the branches below and the format given to tSetData cannot
    // disagree about the bytes per pixel.
    const int channels = DataStorage::PixelFormat(mask, DataStorage::ChannelType_UInt8).count();
    QByteArray pixels;
    const QByteArray rgb = PnmPixels(Pnm(width, height, 3));
    // Both alpha ramps wrap at 256. With four channels the step is 5: pixel 51 gets 255 and pixel
    // 52 gets 260 & 0xFF = 4.
    for (int i = 0; i < width * height; ++i) {
        if (channels == 1)
            pixels += rgb[i * 3];
        else if (channels == 2)
            pixels += rgb.mid(i * 3, 1) + char(i & 0xFF);
        else
            pixels += rgb.mid(i * 3, 3) + (channels == 4 ? QByteArray(1, char((i * 5) & 0xFF)) : QByteArray());
    }
    DataStorage::PixelPlane plane(mask, DataStorage::ChannelType_UInt8, ISize(width, height));
    DataStorage::tSetData(plane, plane.rect(), pixels.constData(), 0,
                          DataStorage::PixelFormat(mask, DataStorage::ChannelType_UInt8));
    return plane;
}

// The options the save tests vary. Left alone they mean a lossy save at quality 75 with profile
// and EXIF kept.
struct SaveSettings {
    bool lossless = false;
    unsigned quality = 75;
    bool keepProfile = true;
    bool keepExif = true;
};

// Saves through the format's own options object and returns the file. With a device given, the
// bytes go there and the returned array stays empty. With a result pointer the caller judges the
// outcome; without one a failed save fails the test.
QByteArray Save(const DataStorage::PixelPlane& plane, const MetaData::ptr_t& meta, const SaveSettings& s,
                QIODevice* device = nullptr, bool* result = nullptr)
{
    FileFormatWebp format;
    // The options start from values stored under the "WebpFormatTest" settings group. The four
    // that SaveSettings covers are overwritten below, so stored settings cannot change them.
    SaveOptionsRef options = format.CreateSaveOptions(ColorSpace_RGB, DataStorage::ChannelType_UInt8, plane.size(),
                                                      FormatCapability_Alpha | FormatCapability_Profile
                                                          | FormatCapability_Exif,
                                                      0, QStringLiteral("WebpFormatTest"));
    // The cast holds because the options were made by the WebP format itself a few lines up.
    auto* webp = static_cast<FileSaveOptionsWebp*>(options.get());
    webp->lossless = s.lossless;
    webp->quality = s.quality;
    webp->SetUsedProfile(s.keepProfile);
    webp->SetUsedExif(s.keepExif);
    webp->plane = plane;
    webp->metaData = meta;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Unlike loading, saving gets a device that is already open. A caller that passes its own
    // device has to open it first.
    buffer.open(QIODevice::WriteOnly);
    webp->device = device ? device : &buffer;
    const bool ok = format.Save(options, nullptr);
    if (result)
        *result = ok;
    else
        EXPECT_TRUE(ok) << format.ErrorText().toStdString();
    return bytes;
}

// The profile serialised as ICC data, used both to write files for webpmux and to compare with the
// chunk a save produced.
QByteArray ProfileBytes(const ProfileRef& profile)
{
    QByteArray icc;
    QBuffer buffer(&icc);
    EXPECT_TRUE(profile->Save(&buffer));
    return icc;
}

// Hands out the profile held by the registry. Tests compare its address, which proves that a load
// ended with the registered object and not with an equal copy.
ProfileRef Registered(const char* name)
{
    return DataStorage::cManagerCMM_Profile::Instance()->GetProfile(QString::fromLatin1(name));
}

} // namespace

// Both sides decode the same file, so what the lossy encoder changed does not matter: a difference
// can only come from decoding.
TEST(WebpPixels, EqualToDwebpForLossyLosslessAndAlpha)
{
    REQUIRE_WEBP_TOOLS();
    struct Case {
        const char* name;
        bool alpha;
        QStringList options;
    };
    const Case cases[] = {
        {"lossy", false, {"-q", "60"}},
        {"lossy with alpha", true, {"-q", "60", "-alpha_q", "50"}},
        {"lossless", false, {"-lossless"}},
        {"lossless with alpha", true, {"-lossless", "-exact"}},
    };
    Fixture f;
    for (const Case& c : cases) {
        // Odd sides on purpose: lossy WebP stores colour at half resolution, so 37 by 23 pixels
        // have 19 by 12 colour samples and the last column and row have to be handled as well.
        const QByteArray webp = f.Cwebp(37, 23, c.alpha, c.options);
        ASSERT_FALSE(webp.isEmpty()) << c.name;
        const Loaded l = Load(webp);
        ASSERT_TRUE(l.ok) << c.name << " " << l.error.toStdString();
        // The plane has an alpha channel for opaque files too, while GetImageInfo further down
        // reports what the file holds, 3 or 4 channels.
        EXPECT_EQ(l.plane.channelMask(), Rgba) << c.name;
        EXPECT_EQ(PlaneBytes(l.plane, Rgba), f.Dwebp(webp)) << c.name;
        // No ICCP: the default RGB profile, marked missing.
        EXPECT_TRUE(l.meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool()) << c.name;
        EXPECT_EQ(l.profile.get(), Registered("*sRGB").get()) << c.name;
        QByteArray bytes = webp;
        // One buffer serves both calls below, so the thumbnail has to load from a device that
        // GetImageInfo has already read.
        QBuffer buffer(&bytes);
        FileFormatWebp format;
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&buffer, info));
        EXPECT_EQ(info.width, 37);
        EXPECT_EQ(info.channels, c.alpha ? 4 : 3) << c.name;
        // The thumbnail is made from the full-size decode.
        QImage thumb;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, thumb, 20, nullptr));
        // The picture is wider than high, so the limit of 20 applies to its width.
        EXPECT_EQ(thumb.width(), 20);
    }
}

// The two frames differ in size, so loading the wrong frame, or the whole canvas, shows up in the
// size check alone.
TEST(WebpPixels, AnimationLoadsItsFirstFrameWithTheCanvasInStd)
{
    REQUIRE_WEBP_TOOLS();
    Fixture f;
    const QString first = f.Path(QStringLiteral("f1.webp"));
    const QString second = f.Path(QStringLiteral("f2.webp"));
    // Lossless, and with a seed of its own, so the first frame can be compared exactly and is not
    // mixed up with the files of the second.
    const QByteArray frame1 = f.Cwebp(200, 100, false, {"-lossless"}, 1);
    WriteFile(first, frame1);
    WriteFile(second, f.Cwebp(400, 300, false, {"-q", "50"}, 2));
    const QString anim = f.Path(QStringLiteral("anim.webp"));
    // The first frame is shown for 100 ms at offset 20,10 and reaches only to 220 by 110. The
    // second, at 0,0, therefore sets the canvas to 400 by 300.
    RunTool(QStringLiteral("webpmux"), {"-frame", first, "+100+20+10", "-frame", second, "+100", "-loop", "0", "-o", anim});
    const QByteArray bytes = ReadFile(anim);
    ASSERT_FALSE(bytes.isEmpty());
    const Loaded l = Load(bytes);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.size(), ISize(200, 100));
    // dwebp does not decode animations, so the reference is the still file the first frame was
    // made from.
    EXPECT_EQ(PlaneBytes(l.plane, Rgba), f.Dwebp(frame1));
    const MetaDataSection::ptr_t std = l.meta->GetSection("/STD");
    // "/STD" gives the canvas, not the plane: 400 by 300 here against a loaded picture of 200 by
    // 100.
    EXPECT_EQ(std->GetValue("Width").toInt(), 400);
    EXPECT_EQ(std->GetValue("Height").toInt(), 300);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    FileFormatWebp format;
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 200);
    EXPECT_EQ(info.height, 100);
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), (std::vector<ISize>{ISize(200, 100)}));
}

TEST(WebpFormat, CheckFileAndDamagedFiles)
{
    FileFormatWebp format;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
    };
    // The lengths are given because the literals contain zero bytes; without them QByteArray would
    // stop after the fifth byte. The last case is one byte short of the 12 that hold "RIFF", the
    // size and "WEBP".
    const Case cases[] = {
        {"signature", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), true},
        {"other at 0", QByteArray("RIFX\x10\0\0\0WEBPVP8 ", 16), false},
        {"other at 8", QByteArray("RIFF\x10\0\0\0WEBQVP8 ", 16), false},
        {"short", QByteArray("RIFF\x10\0\0\0WEB", 11), false},
    };
    for (const Case& c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        // One format object serves all cases, so the text of a refused file must be cleared before
        // the next one is checked.
        format.SetErrorText(QString());
        EXPECT_EQ(format.CheckFile(&buffer), c.ok) << c.name;
        EXPECT_EQ(format.ErrorText(), c.ok ? QString() : QStringLiteral("Bad File Format")) << c.name;
        // An accepted file leaves the device at its start, ready for a load to read it from the
        // first byte.
        if (c.ok)
            EXPECT_EQ(buffer.pos(), 0) << c.name;
    }
    // Passes the check, but libwebp refuses it: a clear error, not silence.
    const Loaded l = Load(QByteArray("RIFF\x10\0\0\0WEBPVP8 \x04\0\0\0abcd", 24));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QStringLiteral("Damaged file!"));
    QByteArray bytes("RIFF\x10\0\0\0WEBPVP8 \x04\0\0\0abcd", 24);
    QBuffer buffer(&bytes);
    ImageInfo info;
    EXPECT_FALSE(format.GetImageInfo(&buffer, info));
    // A file that cannot be read yields one entry of size 0 by 0, not an empty list.
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), (std::vector<ISize>{ISize(0, 0)}));
    EXPECT_EQ(format.GetCapabilities(), 31u);
    EXPECT_EQ(format.GetFormatId(), FormatId_WebP);
}

TEST(WebpFormat, ProfilesOfTheIccpChunk)
{
    REQUIRE_WEBP_TOOLS();
    Fixture f;
    const QByteArray plain = f.Cwebp(16, 16, false, {"-lossless"});
    struct Case {
        const char* name;
        QByteArray icc;
        const char* expected; // registry name of the profile the load ends with, or null for the file's own
        bool missing;
    };
    // A copy, because SetTag on the registered profile would change it for every other user of the
    // registry. The new description is what tells this profile from "*sRGB" after loading.
    ProfileRef display(new CMM::cProfile(*Registered("*sRGB")));
    display->SetTag(CMM::SigOf("desc"), QStringLiteral("My display"));
    // An ICCP chunk counts only if it parses and suits an RGB picture. Otherwise the load still
    // succeeds, takes "*sRGB" and marks the profile missing, just as for a file without the chunk.
    const Case cases[] = {
        {"grey profile", ProfileBytes(Registered("*Gray_2.2")), "*sRGB", true},
        {"broken profile", QByteArray(300, 'x'), "*sRGB", true},
        {"an RGB profile of its own", ProfileBytes(display), nullptr, false},
    };
    for (const Case& c : cases) {
        const QString icc = f.Path(QStringLiteral("p.icc"));
        WriteFile(icc, c.icc);
        const Loaded l = Load(f.Mux(plain, {"-set", "icc", icc}));
        ASSERT_TRUE(l.ok) << c.name;
        ASSERT_TRUE(l.profile) << c.name;
        // The fallback is checked by address, the file's own profile by description, since that
        // one is a new object made by the load.
        if (c.expected)
            EXPECT_EQ(l.profile.get(), Registered(c.expected).get()) << c.name;
        else
            EXPECT_EQ(l.profile->GetDescription(), QStringLiteral("My display")) << c.name;
        EXPECT_EQ(l.meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool(), c.missing) << c.name;
    }
}

TEST(WebpSave, WebpinfoAcceptsAndWebpmuxReturnsOurChunks)
{
    REQUIRE_WEBP_TOOLS();
    Fixture f;
    // The alpha ramp gives 0 at pixel 0 and at each 256th after it, six of the 1500 pixels. Their
    // colour has to survive the lossless save, although it is invisible.
    DataStorage::PixelPlane plane = PatternPlane(50, 30, Rgba);
    ProfileRef display(new CMM::cProfile(*Registered("*sRGB")));
    display->SetTag(CMM::SigOf("desc"), QStringLiteral("My display"));
    plane.setProfile(display);
    MetaData::ptr_t meta(new MetaData);
    meta->GetSectionForWrite("/STD")->SetValue("Make", QStringLiteral("Maker"));
    // The packet starts and ends exactly with the x:xmpmeta element, so the trimming done on load
    // leaves it unchanged and it can be compared whole.
    const QString packet = QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>");
    meta->GetSectionForWrite("/XMP")->SetValue("XMLPacket", packet);
    SaveSettings lossless;
    lossless.lossless = true;
    lossless.quality = 3; // ignored when lossless
    const QByteArray webp = Save(plane, meta, lossless);
    ASSERT_FALSE(webp.isEmpty());
    const QString path = f.Path(QStringLiteral("saved.webp"));
    WriteFile(path, webp);
    EXPECT_TRUE(RunTool(QStringLiteral("webpinfo"), {path}).contains("No error detected.")) << path.toStdString();

    // Extracts one chunk from the file now at path, which is rewritten between calls. Removing the
    // old output first makes an absent chunk read as empty instead of as the chunk fetched before.
    auto get = [&](const char* what) {
        const QString out = f.Path(QStringLiteral("chunk"));
        QFile::remove(out);
        RunTool(QStringLiteral("webpmux"), {"-get", QString::fromLatin1(what), path, "-o", out}, false);
        return ReadFile(out);
    };
    EXPECT_EQ(get("icc"), ProfileBytes(display));
    EXPECT_EQ(get("xmp"), packet.toUtf8());
    EXPECT_EQ(get("exif"), WebpExifChunk(meta));
    // The array behind constData() is a temporary that lives until the end of this statement,
    // which covers the parse.
    const ContainerNodePtr exif = ParseExifBlob(get("exif").constData(), std::uint32_t(get("exif").size()));
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(exif, "STD"), "Make"), 0).toString(),
              QStringLiteral("Maker"));

    // Lossless decodes equal, alpha and colour under transparency included.
    EXPECT_EQ(f.Dwebp(webp), PlaneBytes(plane, Rgba));
    const Loaded back = Load(webp);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(PlaneBytes(back.plane, Rgba), PlaneBytes(plane, Rgba));
    EXPECT_EQ(back.profile->GetDescription(), QStringLiteral("My display"));
    EXPECT_EQ(back.meta->GetSection("/STD")->GetValue("Make").toString(), QStringLiteral("Maker"));
    EXPECT_EQ(back.meta->GetSection("/XMP")->GetValue("XMLPacket").toString(), packet);

    // Profile kept, EXIF dropped: an ICCP chunk and neither EXIF nor XMP.
    SaveSettings noExif;
    // This one switch governs EXIF and XMP together, while the ICCP chunk depends on keepProfile
    // alone.
    noExif.keepExif = false;
    WriteFile(path, Save(plane, meta, noExif));
    EXPECT_FALSE(get("icc").isEmpty());
    EXPECT_TRUE(get("exif").isEmpty());
    EXPECT_TRUE(get("xmp").isEmpty());
    // Nothing in "/STD" and "/EXIF": no EXIF chunk.
    WriteFile(path, Save(plane, MetaData::ptr_t(new MetaData), SaveSettings()));
    EXPECT_TRUE(get("exif").isEmpty());
}

TEST(WebpSave, GreyQualityAndXmpLimits)
{
    REQUIRE_WEBP_TOOLS();
    Fixture f;
    // A grey plane without alpha: opaque RGB, no ICCP even with the profile kept.
    DataStorage::PixelPlane grey = PatternPlane(24, 24, 0x2);
    grey.setProfile(Registered("*Gray_2.2"));
    // Metadata may be null; the picture is then saved without any.
    const QByteArray webp = Save(grey, nullptr, SaveSettings());
    const Loaded l = Load(webp);
    ASSERT_TRUE(l.ok);
    // Reads the alpha channel alone, one byte for each of the 576 pixels: a plane without alpha
    // must come back fully opaque.
    EXPECT_EQ(PlaneBytes(l.plane, 0x2000), QByteArray(24 * 24, char(255)));
    EXPECT_TRUE(l.meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());

    // Quality 250 stored in the settings saves at 100: the same bytes.
    const DataStorage::PixelPlane rgb = PatternPlane(40, 40, 0x1C);
    SaveSettings q100, q250;
    q100.quality = 100;
    {
        // CreateSaveOptions reads the stored value when it is called, so the setting has to be
        // written before and can be removed right after. The limit of 100 is applied there too, as
        // the quality read back already shows.
        IlvexApplication::instance()->settings().setValue("WebpFormatTest/Webp/Quality", 250);
        FileFormatWebp format;
        SaveOptionsRef options = format.CreateSaveOptions(ColorSpace_RGB, DataStorage::ChannelType_UInt8,
                                                          ISize(40, 40), 0, 0, QStringLiteral("WebpFormatTest"));
        q250.quality = static_cast<FileSaveOptionsWebp*>(options.get())->quality;
        IlvexApplication::instance()->settings().remove("WebpFormatTest/Webp/Quality");
    }
    EXPECT_EQ(q250.quality, 100u);
    EXPECT_EQ(Save(rgb, nullptr, q250), Save(rgb, nullptr, q100));
    SaveSettings q10;
    q10.quality = 10;
    EXPECT_LT(Save(rgb, nullptr, q10).size(), Save(rgb, nullptr, q100).size());

    // A text packet is written whole; bytes only up to 65503.
    MetaData::ptr_t meta(new MetaData);
    // The type of the stored value decides: a QString of 70000 characters passes, a QByteArray has
    // the limit. One byte over it, at 65504, the chunk is dropped whole and not cut short.
    meta->GetSectionForWrite("/XMP")->SetValue("XMLPacket", QString(70000, 'x'));
    EXPECT_EQ(WebpXmpChunk(meta).size(), 70000);
    meta->GetSectionForWrite("/XMP")->SetValue("XMLPacket", QByteArray(65504, 'x'));
    EXPECT_TRUE(WebpXmpChunk(meta).isEmpty());
    meta->GetSectionForWrite("/XMP")->SetValue("XMLPacket", QByteArray(65503, 'x'));
    EXPECT_EQ(WebpXmpChunk(meta).size(), 65503);

    // A device that refuses the write.
    class Refusing : public QIODevice {
    public:
        // Opens itself because Save hands a foreign device on as it is. Writes then reach
        // writeData and fail there, not on a closed device.
        Refusing() { open(QIODevice::WriteOnly); }
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char*, qint64) override { return -1; }
    };
    Refusing device;
    // Starts as true so that only the outcome of the save can make it false. Passing it also keeps
    // the expectation inside Save from failing the test.
    bool ok = true;
    Save(rgb, nullptr, SaveSettings(), &device, &ok);
    EXPECT_FALSE(ok);
}

TEST(WebpMetadata, StandardValuesFromXmpProperties)
{
    // The namespace URIs for tiff, exif, dc, xmp and photoshop are made up, so these cases pass
    // only if properties are recognised by prefix and not by URI.
    const QString head = QStringLiteral(
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description xmlns:tiff=\"t\" xmlns:exif=\"e\" xmlns:dc=\"d\" xmlns:xmp=\"x\" xmlns:photoshop=\"p\">");
    const QString tail = QStringLiteral("</rdf:Description></rdf:RDF></x:xmpmeta>");
    struct Case {
        const char* name;
        QString body;
        const char* key;
        QVariant expected; // invalid: no value
    };
    // An exif property beats a tiff one in either order; between two tiff ones the later wins.
    // Rationals are divided out, 720/10 giving 72, and one that cannot be worked out gives nothing
    // and leaves the way free for a later property. The dc values are taken from the rdf:li items,
    // so bare text in dc:title is not read.
    const Case cases[] = {
        {"tiff then exif: exif", "<tiff:Make>A</tiff:Make><exif:Make>B</exif:Make>", "Make", "B"},
        {"exif then tiff: exif", "<exif:Make>B</exif:Make><tiff:Make>A</tiff:Make>", "Make", "B"},
        {"dc Alt li", "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Hello</rdf:li></rdf:Alt></dc:title>", "Title",
         "Hello"},
        {"dc plain text", "<dc:title>Hello</dc:title>", "Title", QVariant()},
        {"dc Seq creator", "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>", "Author", "Ann"},
        {"creator tool", "<xmp:CreatorTool>Editor 2</xmp:CreatorTool>", "Software", "Editor 2"},
        {"third name", "<photoshop:DateCreated>2020-01-02</photoshop:DateCreated>", "CreationDate", "2020-01-02"},
        {"rational", "<tiff:XResolution>720/10</tiff:XResolution>", "XResolution", "72"},
        {"plain number", "<tiff:XResolution>300</tiff:XResolution>", "XResolution", "300"},
        {"zero denominator", "<tiff:YResolution>72/0</tiff:YResolution>", "YResolution", QVariant()},
        {"not numbers", "<tiff:YResolution>a/b</tiff:YResolution>", "YResolution", QVariant()},
        {"bad then good", "<tiff:YResolution>a/b</tiff:YResolution><exif:YResolution>96</exif:YResolution>",
         "YResolution", "96"},
        {"attribute ignored", "", "Make", QVariant()},
        {"empty text", "<tiff:Model></tiff:Model>", "Model", QVariant()},
        {"later non-exif replaces", "<tiff:Model>A</tiff:Model><tiff:Model>C</tiff:Model>", "Model", "C"},
    };
    for (const Case& c : cases) {
        QString text = head + c.body + tail;
        // This case has no body; instead the property is put on rdf:Description as an attribute.
        // It is picked by its name, so the text here must match the one in the table.
        if (QString::fromLatin1(c.name) == QLatin1String("attribute ignored"))
            text.replace(QStringLiteral("xmlns:photoshop=\"p\""), QStringLiteral("xmlns:photoshop=\"p\" tiff:Make=\"A\""));
        const ContainerNodePtr root = MakeContainerNode();
        FillStdFromXmp(root, text);
        const DataNodePtr value = GetChildData(GetChildContainer(root, "STD"), c.key);
        // Where no value is expected, the node is still there and has an empty list of values.
        if (c.expected.isValid())
            EXPECT_EQ(GetDataNodeValue(value, 0).toString(), c.expected.toString()) << c.name;
        else
            EXPECT_TRUE(value->values.empty()) << c.name;
    }
    // A value EXIF gave stays.
    const ContainerNodePtr root = MakeContainerNode();
    // Stands for a file whose EXIF was read first: "STD" already holds a Make when the XMP is
    // applied.
    const ContainerNodePtr std = MakeNamedContainerNode("STD");
    PutChildData(std, MakeDataNode("Make", QStringLiteral("Exif maker")));
    PutChildContainer(root, std);
    FillStdFromXmp(root, head + "<tiff:Make>Xmp maker</tiff:Make>" + tail);
    EXPECT_EQ(GetDataNodeValue(GetChildData(std, "Make"), 0).toString(), QStringLiteral("Exif maker"));
    // A broken packet keeps what was read before the reader stopped.
    const ContainerNodePtr broken = MakeContainerNode();
    // The closing tag of Model is cut off and runs into the tail, which is an XML error. Make was
    // complete before that point and is therefore kept.
    FillStdFromXmp(broken, head + "<tiff:Make>A</tiff:Make><tiff:Model>B</tiff:Mod" + tail);
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetChildContainer(broken, "STD"), "Make"), 0).toString(),
              QStringLiteral("A"));

    // The stored packet runs from "<x:xmpmeta" through its closing tag.
    EXPECT_EQ(XmpPacketText(QStringLiteral("<?xpacket begin?><x:xmpmeta a=\"1\">z</x:xmpmeta><?xpacket end?>")),
              QStringLiteral("<x:xmpmeta a=\"1\">z</x:xmpmeta>"));
    // Text without an x:xmpmeta element is returned whole, not emptied.
    EXPECT_EQ(XmpPacketText(QStringLiteral("<other/>")), QStringLiteral("<other/>"));
}

// Make is in both chunks and Model only in the XMP, so one load shows both rules: EXIF wins where
// it has a value, and XMP fills the gaps.
TEST(WebpMetadata, ExifChunkWinsOverXmpWhenLoaded)
{
    REQUIRE_WEBP_TOOLS();
    Fixture f;
    MetaData::ptr_t meta(new MetaData);
    meta->GetSectionForWrite("/STD")->SetValue("Make", QStringLiteral("Exif maker"));
    const QString exif = f.Path(QStringLiteral("x.exif"));
    WriteFile(exif, WebpExifChunk(meta));
    const QString xmp = f.Path(QStringLiteral("x.xmp"));
    // The text before and after the element is there to be cut off; the loaded packet has to end
    // with the closing tag, without "trailing".
    WriteFile(xmp, "<?xpacket?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"r\"><rdf:Description "
                   "xmlns:tiff=\"t\"><tiff:Make>Xmp maker</tiff:Make><tiff:Model>Xmp model</tiff:Model>"
                   "</rdf:Description></rdf:RDF></x:xmpmeta>trailing");
    const QByteArray plain = f.Cwebp(16, 16, false, {"-lossless"});
    // The chunks are added in two runs. Mux returns the file as bytes, so the second run can reuse
    // the same file names.
    const QByteArray withExif = f.Mux(plain, {"-set", "exif", exif});
    const QByteArray both = f.Mux(withExif, {"-set", "xmp", xmp});
    const Loaded l = Load(both);
    ASSERT_TRUE(l.ok);
    const MetaDataSection::ptr_t std = l.meta->GetSection("/STD");
    EXPECT_EQ(std->GetValue("Make").toString(), QStringLiteral("Exif maker"));
    EXPECT_EQ(std->GetValue("Model").toString(), QStringLiteral("Xmp model"));
    EXPECT_EQ(std->GetValue("Width").toInt(), 16);
    EXPECT_TRUE(l.meta->GetSection("/XMP")->GetValue("XMLPacket").toString().endsWith(QStringLiteral("</x:xmpmeta>")));
    QByteArray copy = both;
    QBuffer buffer(&copy);
    FileFormatWebp format;
    MetaData::ptr_t only(new MetaData);
    EXPECT_TRUE(format.LoadMetaInfo(&buffer, only));
    EXPECT_EQ(only->GetSection("/STD")->GetValue("Make").toString(), QStringLiteral("Exif maker"));
    // Reading metadata alone adds no file hints; the missing-profile mark comes with loading the
    // picture.
    EXPECT_FALSE(only->HasSection("/TMP/FileHints"));
}

TEST(WebpFormat, RegisteredAfterJpeg)
{
    FileFormatManager manager(false, false, false, true, false);
    // 16383 is the longest side WebP can store, as its sizes have 14 bits. One more has to find no
    // format for saving.
    FileFormatBase* format = manager.FindFormat(QStringLiteral("webp"), 1, 16383, true);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->GetFormatId(), FormatId_WebP);
    // No save is offered that libwebp would refuse.
    EXPECT_FALSE(manager.FindFormat(QStringLiteral("webp"), 1, 16384, true));
    // The save itself refuses the size as well, here with the width over the limit, so a caller
    // that skips FindFormat gets a failure and not a bad file.
    bool ok = true;
    Save(PatternPlane(16384, 1, 0x1C), nullptr, SaveSettings(), nullptr, &ok);
    EXPECT_FALSE(ok);
}

namespace {

// A little-endian EXIF block whose IFD0 holds the orientation alone, laid
// out as libvips writes it: "Exif\0\0" first, IFD0 at 16 behind 8 bytes
// of its own.
QByteArray OrientationExif(std::uint16_t orientation)
{
    // The offset 0x10 counts from "II", which follows the 6 bytes of "Exif\0\0". IFD0 thus starts
    // at byte 6 + 16 = 22, exactly where this literal ends and the next append begins.
    QByteArray b("Exif\0\0II*\0\x10\0\0\0ExifMeta", 22);
    b += QByteArray("\x01\0", 2);                                   // one entry
    b += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);                 // 0x0112 SHORT 1
    // A SHORT sits in the first two bytes of the four-byte value field, low byte first in a
    // little-endian block. The other three bytes are zero.
    b += char(orientation & 0xFF);
    b += QByteArray("\0\0\0", 3);
    b += QByteArray(4, '\0');                                       // no next IFD
    return b;
}

} // namespace

// A photo stands as its EXIF orientation says, as JPEG and TIFF photos do
// (and vips and Pillow turn WebP ones): the plane, the size the format
// reports and the thumbnail are turned; saved again, the picture is upright
// and its EXIF chunk says 1, so a second load does not turn it again.
TEST(WebpFormat, ExifOrientationTurnsThePicture)
{
    REQUIRE_WEBP_TOOLS();
    Fixture f;
    // The sides differ so that a quarter turn shows in the size, and the picture is small enough
    // to compare each pixel.
    const int w = 6, h = 4;
    const QByteArray plain = f.Cwebp(w, h, false, {"-lossless"});
    // Decoded from the file without EXIF, so these are the pixels as stored, before any turn.
    const QByteArray rgb = f.Dwebp(plain);
    ASSERT_EQ(rgb.size(), w * h * 4);
    struct Case {
        std::uint16_t orientation;
        int width, height;
        // The stored pixel shown at (x, y).
        std::function<int(int, int)> source;
    };
    // The lambdas map a shown position back to the stored index. For orientation 6 the shown
    // picture is 4 by 6: its (0, 0) is stored pixel 3 * 6 + 0 = 18, the bottom left, and its (3,
    // 0) is pixel 0. That is a quarter turn clockwise; 8 turns the other way and 3 by half.
    const Case cases[] = {
        {1, w, h, [&](int x, int y) { return y * w + x; }},
        {3, w, h, [&](int x, int y) { return (h - 1 - y) * w + (w - 1 - x); }},
        {6, h, w, [&](int x, int y) { return (h - 1 - x) * w + y; }},
        {8, h, w, [&](int x, int y) { return x * w + (w - 1 - y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        const QString exif = f.Path(QStringLiteral("o.exif"));
        WriteFile(exif, OrientationExif(c.orientation));
        const QByteArray file = f.Mux(plain, {"-set", "exif", exif});
        const Loaded l = Load(file);
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        ASSERT_EQ(l.plane.width(), c.width);
        ASSERT_EQ(l.plane.height(), c.height);
        QByteArray got(c.width * c.height * 4, '\0');
        DataStorage::tGetData(l.plane, l.plane.rect(), got.data(), 0,
                              DataStorage::PixelFormat(Rgba, DataStorage::ChannelType_UInt8));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(got.mid((y * c.width + x) * 4, 4), rgb.mid(c.source(x, y) * 4, 4)) << x << "," << y;

        FileFormatWebp format;
        QByteArray copy = file;
        QBuffer buffer(&copy);
        ImageInfo info;
        ASSERT_TRUE(format.GetImageInfo(&buffer, info));
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        QImage thumbnail;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, thumbnail, 64, nullptr));
        // Only the shape is compared, wider than high or not, so the test does not depend on how
        // the thumbnail is scaled to the limit of 64.
        EXPECT_EQ(thumbnail.width() > thumbnail.height(), c.width > c.height);

        // The plane is already turned, so the metadata saved with it must not ask for another
        // turn. With orientation 6 or 8 a second one would swap the sides back to 6 by 4 and fail
        // the checks below.
        const Loaded again = Load(Save(l.plane, l.meta, SaveSettings{.lossless = true}));
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(again.plane.width(), c.width);
        EXPECT_EQ(again.plane.height(), c.height);
    }
}
