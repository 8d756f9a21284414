// The PSD and PSB format objects: identity, capability and conversion
// answers, the header check, image facts, sequential devices refused
// unread, headers whose image data the file cannot hold, the loss rule for
// the program's own metadata, registration behind the manager's flag, the
// flattened image, metadata and thumbnails, and files written by psd-tools.

#include "PsdTestSupport.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "support/MessageCapture.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtEndian>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdTest::Fixture;

namespace {

// The application name reaches OfflineApplication as a type, since the template reads it from a
// static member called value.
struct ApplicationName {
    static constexpr const char* value = "PsdFormatTest";
};
// The pointer is set during static initialization, before any test runs, so the application exists
// when the first test starts. GoogleTest takes ownership of the environment, so nothing here
// deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<TestSupport::OfflineApplication<ApplicationName>>("doc_psdformat_test"));

} // namespace

TEST(PsdFormat, IdentityAndAnswers)
{
    FileFormatPSD psd;
    FileFormatPSB psb;
    EXPECT_STREQ(psd.GetExtension(), "psd");
    EXPECT_STREQ(psb.GetExtension(), "psb");
    EXPECT_STREQ(psd.GetFilter(), "Photoshop Format (*.psd)");
    EXPECT_STREQ(psb.GetFilter(), "Large Document Photoshop Format (*.psb)");
    EXPECT_EQ(psd.GetFormatId(), 5);
    EXPECT_EQ(psb.GetFormatId(), 7);
    EXPECT_EQ(psd.GetMaxSize(), 30000u);
    EXPECT_EQ(psb.GetMaxSize(), 300000u);
    EXPECT_EQ(psd.GetCapabilities(), 223u);
    EXPECT_EQ(psb.GetCapabilities(), 223u);
    EXPECT_FALSE(psd.ReservedQuery());
    // The casts put both objects into one list of base pointers, so every answer below is checked
    // to be the same for PSD and PSB.
    for (FileFormatPSD* f : {static_cast<FileFormatPSD*>(&psd), static_cast<FileFormatPSD*>(&psb)}) {
        // Models 1 to 4 are stored as they are. Everything else tried, 0, 5 and 9, falls back to
        // 2.
        for (const auto& [in, out] : std::vector<std::pair<int, int>>{{0, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 2},
                                                                      {9, 2}})
            EXPECT_EQ(f->GetSaveColorModel(in), out) << in;
        // Sample types -3 to -1 are kept, and values outside go to the near end of that range: -4
        // becomes -3 and 7 becomes -1.
        for (const auto& [in, out] : std::vector<std::pair<int, int>>{{-4, -3}, {-3, -3}, {-2, -2}, {-1, -1}, {7, -1}})
            EXPECT_EQ(f->GetSaveSampleType(in), out) << in;
        // A complete channel set gains the bit 0x2000, so 0x1e0 becomes 0x21e0, and a set that
        // already has the bit stays as it is. A mask that is no complete set, such as 0x6 or 0,
        // becomes 0x201c.
        for (const auto& [in, out] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                 {0x2, 0x2002}, {0x2002, 0x2002}, {0x1e0, 0x21e0}, {0xe00, 0x2e00}, {0x1c, 0x201c},
                 {0x1000, 0x201c}, {0x6, 0x201c}, {0, 0x201c}})
            EXPECT_EQ(f->GetSaveChannels(in), out) << in;
    }
    // The version each format's requests carry, and the bit depth.
    SaveOptionsRef a = psd.CreateSaveOptions(2, -2, ISize{1, 1}, 0, 0, QString());
    // The second argument is the sample type and decides the depth: -2 gives 16 bits per sample
    // and -3 gives 32. The version comes from the object that creates the options.
    SaveOptionsRef b = psb.CreateSaveOptionsWithPage(2, -3, ISize{1, 1}, 0, 0, QString());
    EXPECT_EQ(static_cast<FileSaveOptionsPSD*>(a.get())->version, 1);
    EXPECT_EQ(static_cast<FileSaveOptionsPSD*>(b.get())->version, 2);
    EXPECT_EQ(static_cast<FileSaveOptionsPSD*>(a.get())->bitsPerSample, 16);
    EXPECT_EQ(static_cast<FileSaveOptionsPSD*>(b.get())->bitsPerSample, 32);
}

TEST(PsdFormat, CheckFileAndImageInfo)
{
    // An empty error text means that GetImageInfo must succeed. Acceptance by CheckFile is a
    // separate column, because a file can pass the check and still be refused when its header is
    // read.
    struct Case {
        const char* name;
        bool accepted;
        const char* error;
    } cases[] = {
        {"rgb8_c0.psd", true, ""},
        {"rgb8_c1.psb", true, ""},
        {"bad_version0.psd", false, "Bad File Format"},
        {"bad_version3.psd", false, "Bad File Format"},
        {"bad_reserved.psd", false, "Bad File Format"},
        {"bad_short11.psd", false, "Bad File Format"},
        // The signature is right; the header read refuses them.
        {"bad_mode7.psd", true, "Unsupported color space!"},
        {"bad_depth4.psd", true, "Unsupported bit depth!"},
        {"bad_depth24.psd", true, "Unsupported bit depth!"},
        {"bad_wide30001.psd", true, "Bad File Format"},
    };
    for (const Case& c : cases) {
        // Both objects accept both versions.
        FileFormatPSD psd;
        FileFormatPSB psb;
        for (FileFormatPSD* f : {static_cast<FileFormatPSD*>(&psd), static_cast<FileFormatPSD*>(&psb)}) {
            // One device serves both calls, with no seek in between, so GetImageInfo has to cope
            // with whatever position CheckFile leaves behind.
            PsdTest::Device d(Fixture(c.name));
            EXPECT_EQ(f->CheckFile(&d.buffer), c.accepted) << c.name;
            ImageInfo info;
            const bool ok = f->GetImageInfo(&d.buffer, info);
            // The first character of the expected text decides: a terminating zero there means no
            // error, so the call must return true.
            EXPECT_EQ(ok, *c.error == 0) << c.name;
            if (*c.error) {
                EXPECT_EQ(f->ErrorText().toStdString(), c.error) << c.name;
            }
            // The accepted fixtures share one picture of 7 x 5 pixels, three channels and 8 bits,
            // so the same numbers hold for the PSD and the PSB.
            if (ok) {
                EXPECT_EQ(info.width, 7);
                EXPECT_EQ(info.height, 5);
                EXPECT_EQ(info.bitsPerSample, 8);
                EXPECT_EQ(info.channels, 3);
                EXPECT_EQ(info.colorModel, 2);
            }
        }
    }
    FileFormatPSD psd;
    // A null device must give a plain false, not a crash.
    EXPECT_FALSE(psd.CheckFile(nullptr));
    // The wide PSB is fine for both objects; 30001 is a PSB size.
    PsdTest::Device wide(Fixture("wide.psb"));
    // The PSD object reads a width of 30001 here although its own GetMaxSize is 30000, while
    // bad_wide30001.psd is refused by both objects. The limit on reading therefore follows the
    // file, not the object asked.
    ImageInfo info;
    EXPECT_TRUE(psd.GetImageInfo(&wide.buffer, info));
    EXPECT_EQ(info.width, 30001);
    EXPECT_EQ(info.bitsPerSample, 1);
    EXPECT_EQ(info.colorModel, 1);
}

// A buffer that reports itself sequential, as a pipe does, and counts the
// bytes read from it.
class SequentialBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    // This override alone makes the buffer look like a pipe. The data underneath stays complete
    // and readable, so a refusal can only come from this answer.
    bool isSequential() const override { return true; }
    qint64 bytesRead = 0;

protected:
    // QIODevice fetches its data through this virtual, for peeks as well as reads, so looking
    // ahead at the signature would be counted too. A failed read returns -1, and the maximum with
    // 0 keeps that from lowering the count.
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = QBuffer::readData(data, maxSize);
        bytesRead += std::max<qint64>(n, 0);
        return n;
    }
};

TEST(PsdFormat, SequentialDeviceIsRefusedUnread)
{
    // The file is one that loads normally, so its content gives no reason for a refusal. QBuffer
    // keeps a pointer to the array, which therefore has to outlive every device made below.
    QByteArray bytes = Fixture("rgb8_c0.psd");
    FileFormatPSD psd;
    // Each entry point gets a fresh device, so the byte count starts at 0 and belongs to that call
    // alone. The load parameter is generic because every caller passes a lambda of its own type.
    auto refused = [&](const char* slot, auto load) {
        SequentialBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        EXPECT_FALSE(load(&device)) << slot;
        EXPECT_EQ(psd.ErrorText().toStdString(), "File is sequential!") << slot;
        // Zero bytes means that the refusal comes before the signature is looked at, so a caller's
        // pipe loses no data.
        EXPECT_EQ(device.bytesRead, 0) << slot;
    };
    refused("CheckFile", [&](QIODevice* d) { return psd.CheckFile(d); });
    // The output objects live inside the lambda, since only the result, the message and the byte
    // count matter here.
    refused("LoadData", [&](QIODevice* d) {
        DocumentList list;
        return psd.LoadData(d, list, nullptr);
    });
    refused("LoadPlane", [&](QIODevice* d) {
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        return psd.LoadPlane(d, plane, profile, meta, nullptr, nullptr);
    });
    refused("LoadThumbnail", [&](QIODevice* d) {
        QImage image;
        return psd.LoadThumbnail(d, image, 16, nullptr);
    });
    refused("GetImageInfo", [&](QIODevice* d) {
        ImageInfo info;
        return psd.GetImageInfo(d, info);
    });
}

// A header that announces far more image data than the file holds: every
// load fails at once with the merged reader's message, the layered one too
// (whose document would take the header's size), never building a picture
// of that size.
TEST(PsdFormat, HeaderSizeBeyondTheDataFailsFast)
{
    // The generator names the script that makes the fixture, as flat and layered files come from
    // different ones. The sizes stay within the format limits, 30000 for PSD and 300000 for PSB,
    // so the size check lets them pass and the missing data has to be noticed instead. At 8 bits,
    // 30000 x 30000 RGB pixels would need 2.7 billion bytes.
    struct Case {
        const char* generator;
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
    } const cases[] = {
        {PSD_FIXTURES, "rgb8_c0.psd", 30000, 30000},         // raw
        {PSD_FIXTURES, "rgb8_big_c1.psd", 30000, 30000},     // PackBits
        {PSD_FIXTURES, "rgb8_c2.psd", 30000, 30000},         // deflate
        {PSD_FIXTURES, "rgb16_big_c3.psd", 30000, 30000},    // deflate with prediction
        {PSD_FIXTURES, "rgb8_c1.psb", 200000, 10000},        // PSB, 4-byte row counts
        {PSD_LAYER_FIXTURES, "layers_rgb.psd", 30000, 30000},
        {PSD_LAYER_FIXTURES, "layers_zip.psd", 30000, 30000},
        {PSD_LAYER_FIXTURES, "groups.psd", 30000, 30000},
        {PSD_LAYER_FIXTURES, "lr16.psb", 200000, 10000},
    };
    // Header numbers are big-endian, so the highest byte goes first: 30000 is 0x7530 and is
    // written as 00 00 75 30.
    auto be32 = [](QByteArray& b, int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (24 - 8 * i));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = PythonFixtures::Bytes(c.generator, c.name);
        // The patches below write at fixed offsets, so the file must hold more than the 26 bytes
        // of the header.
        ASSERT_GT(bytes.size(), 26);
        // The height stands before the width. It starts at 14, behind the signature (4), version
        // (2), reserved bytes (6) and channel count (2), and the width follows at 18.
        be32(bytes, 14, c.height);
        be32(bytes, 18, c.width);
        // The PSB object loads the PSD files here as well, since both objects accept both
        // versions.
        FileFormatPSB format;
        format.SetOptionWord(0x2);
        auto fails = [&](const char* slot, auto load) {
            // Every load starts on its own copy and its own device, at position 0, so no call
            // depends on where the one before it stopped.
            QByteArray copy = bytes;
            QBuffer device(&copy);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            QElapsedTimer timer;
            timer.start();
            EXPECT_FALSE(load(&device)) << slot;
            // The time limit is part of the rule. Allocating or filling a picture of the announced
            // size before noticing the short data would take far longer than a small file
            // deserves.
            EXPECT_LT(timer.elapsed(), 1000) << slot;
            EXPECT_EQ(format.ErrorText().toStdString(), "Read error!") << slot;
        };
        fails("LoadData", [&](QIODevice* d) {
            DocumentList list;
            return format.LoadData(d, list, nullptr);
        });
        fails("LoadPlane", [&](QIODevice* d) {
            DataStorage::PixelPlane plane;
            ProfileRef profile;
            MetaData::ptr_t meta(new MetaData);
            // Passing a thumbnail asks for the preview as well, so that path must fail just as
            // quickly.
            QImage thumbnail;
            return format.LoadPlane(d, plane, profile, meta, &thumbnail, nullptr);
        });
        fails("LoadThumbnail", [&](QIODevice* d) {
            QImage image;
            return format.LoadThumbnail(d, image, 64, nullptr);
        });
    }
}

TEST(PsdFormat, OwnMetadataLosses)
{
    FileFormatPSD psd;
    // The plane has the plain RGB channel set 0x201c at 8 bits, which GetSaveChannels returns
    // unchanged, so the metadata is what varies between the cases.
    DataStorage::PixelPlane plane(0x201c, DataStorage::ChannelType_UInt8, ISize{4, 4});
    struct Case {
        std::vector<std::pair<const char*, const char*>> values; // section, value name
        bool lost;
    } cases[] = {
        {{{"STD", "XResolution"}, {"TMP", "x"}, {"ILVEX", "Guidelines"}}, false},
        {{{"STD", "XResolution"}, {"ILVEX", "Guidelines"}, {"ILVEX", "Other"}}, true},
        {{{"TEXT", "Comment"}}, true},
        {{{"EXIF", "Make"}, {"GPS", "x"}, {"XMP", "XMLPacket"}, {"IPTC", "x"}}, false},
        {{{"ILVEX/Sub", "x"}}, true},
        {{{"Custom", "x"}}, true},
    };
    for (const Case& c : cases) {
        MetaData::ptr_t meta(new MetaData);
        // Every entry gets the value 1, because the section and the name decide about the loss,
        // not the content.
        for (const auto& [section, value] : c.values)
            meta->GetSectionForWrite(section)->SetValue(value, 1);
        // The plane and the profile reference are the same for each case, and both masks start at
        // 0, so a bit found below was set by this call.
        std::uint32_t present = 0, lost = 0;
        psd.GetPlaneLosses(plane, ProfileRef(), meta, present, lost);
        EXPECT_EQ(bool(lost & LossFlag_NativeExtras), c.lost) << c.values.back().first;
        // The extras are reported as present only when they would be lost. Guidelines alone set
        // neither bit.
        EXPECT_EQ(bool(present & FormatCapability_NativeExtras), c.lost) << c.values.back().first;
    }
}

TEST(PsdFormat, RegisteredOnlyBehindTheFlag)
{
    // Formats are looked up by id, not by position, so this part holds whatever other formats a
    // manager registers.
    auto find = [](FileFormatManager& m, FormatId id) {
        for (FileFormatBase* f : m.Formats())
            if (f->GetFormatId() == id)
                return true;
        return false;
    };
    // The two managers differ in their second and fifth arguments only.
    FileFormatManager off(true, false, false, true, false);
    EXPECT_FALSE(find(off, FormatId_PSD));
    FileFormatManager on(true, true, false, true, true);
    EXPECT_TRUE(find(on, FormatId_PSD));
    EXPECT_TRUE(find(on, FormatId_PSB));
    // After the native format, before the Radiance one.
    std::vector<int> ids;
    for (FileFormatBase* f : on.Formats())
        ids.push_back(f->GetFormatId());
    // Gives the position of an id in the registration order, so the comparisons below speak about
    // order and not about fixed indexes.
    const auto at = [&](int id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_LT(at(FormatId_Native), at(FormatId_PSD));
    // PSB has to follow PSD directly, with no other format between them.
    EXPECT_EQ(at(FormatId_PSD) + 1, at(FormatId_PSB));
    EXPECT_LT(at(FormatId_PSB), at(FormatId_HDR));
    // Opened through the manager: a one-layer document of the merged image.
    on.SetQuiet(true);
    DocumentList documents;
    // This load goes by path and names no format, so the manager has to find the PSD object by
    // itself.
    ASSERT_TRUE(on.Load(PsdTest::FixturePath("cmyk16_c2.psd"), documents, nullptr)) << on.ErrorText().toStdString();
    const DocumentList::Item* item = documents.currentItem();
    // Both pointers are checked before use. ASSERT leaves the test here, where EXPECT would go on
    // to dereference null.
    ASSERT_TRUE(item && item->document);
    EXPECT_EQ(item->document->size.width, 7);
    EXPECT_EQ(item->document->size.height, 5);
}

namespace {

// A flat 8-bit PSD of the mode (1 grey, 3 RGB) whose only resource is the
// ICC profile 1039 with the given bytes; raw planes of one value.
QByteArray FlatPsdWithProfile(int mode, const QByteArray& icc)
{
    QByteArray b;
    // Appends the high byte first, as the format wants it. The cast to char keeps the low 8 bits
    // of each part, so 1039 (0x040F) becomes 04 0F.
    auto u16 = [&](unsigned v) { b.append(char(v >> 8)).append(char(v)); };
    auto u32 = [&](std::uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); };
    const int channels = mode == 1 ? 1 : 3;
    b.append("8BPS");
    u16(1);
    // The six reserved bytes must be zero; CheckFile refuses the fixture bad_reserved.psd.
    b.append(6, '\0');
    u16(unsigned(channels));
    u32(4); // height
    u32(6); // width
    u16(8);
    u16(unsigned(mode));
    u32(0); // colour mode data
    // Resource data is padded to an even length: 700 bytes stay 700, while 701 take 702.
    const int padded = icc.size() + (icc.size() & 1);
    // The section length covers the block's 12 leading bytes (signature, id, empty name, data
    // length) and the padded data, so a profile of 700 bytes gives 712. The block's own length,
    // written below, leaves the padding out.
    u32(std::uint32_t(4 + 2 + 2 + 4 + padded));
    b.append("8BIM");
    u16(1039);
    u16(0); // empty name, padded
    u32(std::uint32_t(icc.size()));
    b.append(icc);
    if (icc.size() & 1)
        b.append('\0');
    u32(0); // layer and mask information
    u16(0); // raw image data
    // The planes follow one another without row tables: 72 bytes for RGB, 24 for grey.
    b.append(channels * 4 * 6, char(90));
    return b;
}

} // namespace

// A profile that does not read, one whose block runs past the image
// resources, or one of another colour space than the image's, is dropped
// for the default of the mode, marked missing and said once by each load,
// and the pixels still load; a profile that fits is kept without a word.
TEST(PsdFormat, UnusableProfilesAreDroppedMarkedMissingAndSaid)
{
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    ASSERT_TRUE(registry);
    const ProfileRef srgb = registry->GetProfile(QStringLiteral("*sRGB"));
    const ProfileRef grey = registry->GetProfile(QStringLiteral("*Gray_2.2"));
    ASSERT_TRUE(srgb && grey);
    // The profile is copied before its description changes, because the registry's sRGB is shared.
    // The new description tells a kept profile from the sRGB default, which it otherwise equals.
    ProfileRef own(new CMM::cProfile(*srgb));
    own->SetTag(CMM::SigOf("desc"), QStringLiteral("A display of its own"));
    struct Case {
        const char* name;
        int mode;
        QByteArray icc;
        const char* cause; // null: kept without a word
        // The default of 0 lets the other cases leave this member out.
        std::uint32_t overclaim = 0; // bytes the profile's block claims past the resources
    };
    const Case cases[] = {
        {"random bytes", 3, QByteArray(700, '\x3c'), "it does not read (no 'acsp' signature in the header)"},
        {"a block past the resources", 3, own->ToByteArray(),
         "it does not read (its block runs past the image resources)", 2},
        {"an empty profile", 3, CMM::cProfile().ToByteArray(), "it does not read (no tags)"},
        {"grey on RGB", 3, grey->ToByteArray(), "its colour space is grey, the image's is RGB"},
        {"RGB on grey", 1, own->ToByteArray(), "its colour space is RGB, the image's is grey"},
        {"fitting", 3, own->ToByteArray(), nullptr},
    };
    FileFormatPSD psd;
    for (const Case& c : cases) {
        const ProfileRef fallback = c.mode == 1 ? grey : srgb;
        // The profile's length stands at offset 42: 26 header bytes, 4 for the colour mode length,
        // 4 for the section length and 8 for signature, id and name. Only that number grows, not
        // the section length. An excess of 2 passes the section's end even when a padding byte
        // follows the profile. The file itself goes on behind it, so the section, not the end of
        // the file, must set the limit.
        QByteArray file = FlatPsdWithProfile(c.mode, c.icc);
        // The block's length, behind the section length, "8BIM", id and name.
        if (c.overclaim)
            qToBigEndian(std::uint32_t(c.icc.size()) + c.overclaim, file.data() + 42);
        // The layered load and the plane load both have to apply the rule, and each has to report
        // it itself.
        for (const bool layered : {false, true}) {
            PsdTest::Device d(file);
            // The object name is what the expected message starts with, since a buffer has no file
            // name.
            d.buffer.setObjectName(QStringLiteral("p.psd"));
            // The capture lives for one load, so its list shows how often that load spoke and not
            // what earlier ones said.
            TestSupport::MessageCapture capture({.category = "notice", .forwardOthers = false});
            ProfileRef profile;
            MetaData::ptr_t meta(new MetaData);
            if (layered) {
                DocumentList list;
                ASSERT_TRUE(psd.LoadData(&d.buffer, list, nullptr)) << c.name;
                ASSERT_TRUE(list.currentItem() && list.currentItem()->document) << c.name;
                profile = list.currentItem()->document->profile;
                meta = list.currentItem()->document->metadata;
            } else {
                DataStorage::PixelPlane plane;
                ASSERT_TRUE(psd.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr)) << c.name;
                EXPECT_EQ(plane.width(), 6) << c.name;
            }
            ASSERT_TRUE(profile) << c.name;
            ASSERT_TRUE(meta) << c.name;
            const bool missing = meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool();
            const QStringList lines = capture.texts();
            if (!c.cause) {
                EXPECT_EQ(profile->GetDescription(), QStringLiteral("A display of its own")) << c.name;
                EXPECT_FALSE(missing) << c.name;
                EXPECT_TRUE(lines.isEmpty()) << c.name << ": " << lines.join('\n').toStdString();
                continue;
            }
            // The pointers are compared, not the contents: the default has to be the registry's
            // own shared object.
            EXPECT_EQ(profile.get(), fallback.get()) << c.name;
            EXPECT_TRUE(missing) << c.name;
            // Comparing the whole list checks the wording and the count together, so a second copy
            // of the message would fail as well.
            EXPECT_EQ(lines, QStringList{QStringLiteral("p.psd: loaded partially: ICC profile dropped: %1; the "
                                                        "default profile (%2) is used")
                                             .arg(QLatin1String(c.cause), fallback->GetDescription())})
                << c.name << (layered ? " (layered)" : "");
            // What a save stores of it reads back.
            EXPECT_FALSE(ProfileFileData(profile).isEmpty()) << c.name;
        }
    }
}

TEST(PsdFormat, LoadPlaneMetadataAndThumbnails)
{
    FileFormatPSD psd;
    {
        PsdTest::Device d(Fixture("resources.psd"));
        DataStorage::PixelPlane plane;
        ProfileRef profile;
        MetaData::ptr_t meta(new MetaData);
        ASSERT_TRUE(psd.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr)) << psd.ErrorText().toStdString();
        EXPECT_EQ(plane.width(), 400);
        EXPECT_EQ(plane.height(), 300);
        EXPECT_TRUE(profile);
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("PSD"));
        // A profile is set and still marked missing, because the one in use is the default and did
        // not come from the file.
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool(), true);
        EXPECT_EQ(meta->GetSection("/STD")->GetValue("XResolution").toDouble(), 300.0);
        EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 400u);
        EXPECT_TRUE(meta->GetSection("/ILVEX")->HasValue("Guidelines"));
        // LoadMetaInfo gets a new object and a new device, so the height found can only come from
        // this call, without a plane having been loaded.
        MetaData::ptr_t info(new MetaData);
        PsdTest::Device again(Fixture("resources.psd"));
        EXPECT_TRUE(psd.LoadMetaInfo(&again.buffer, info));
        EXPECT_EQ(info->GetSection("/STD")->GetValue("Height").toUInt(), 300u);
    }
    {
        // Without a thumbnail resource: the image size only; the thumbnail
        // comes from a reduced merged read.
        PsdTest::Device d(Fixture("rgb8_big_c1.psd"));
        const std::vector<ISize> sizes = psd.GetThumbnailSizes(&d.buffer);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].width, 37);
        QImage image;
        ASSERT_TRUE(psd.LoadThumbnail(&d.buffer, image, 16, nullptr));
        // The request limits the longer side, so a picture 37 wide and 29 high comes out 16 wide.
        EXPECT_EQ(std::max(image.width(), image.height()), 16);
    }
    {
        PsdTest::Device d(Fixture("bad_depth24.psd"));
        // A header that cannot be read gives an empty list, and the reason is left in ErrorText.
        EXPECT_TRUE(psd.GetThumbnailSizes(&d.buffer).empty());
        EXPECT_EQ(psd.ErrorText(), QStringLiteral("Unsupported bit depth!"));
    }
}

TEST(PsdFormat, FilesWrittenByPsdTools)
{
    // psd-tools writes a flattened RGB image (RLE) with a 160 x 120
    // thumbnail resource; we read the pixels PIL gave it, list the
    // thumbnail and take it for small thumbnails.
    QTemporaryDir dir;
    const QString path = dir.filePath("foreign.psd");
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c",
              "import sys\nfrom PIL import Image\nfrom psd_tools import PSDImage\n"
              "im = Image.new('RGB', (41, 23))\n"
              "im.putdata([((x * 5) & 255, (y * 9) & 255, (x * y) & 255) for y in range(23) for x in range(41)])\n"
              "PSDImage.frompil(im).save(sys.argv[1])\n",
              path});
    // The wait also returns false when the interpreter cannot be started, so a missing program
    // ends the test here and not at the file below.
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    FileFormatPSD psd;
    PsdTest::Device d(bytes);
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    // The metadata pointer is null on this call, where the other tests pass a new object. The load
    // has to succeed either way.
    MetaData::ptr_t meta;
    QImage preview;
    ASSERT_TRUE(psd.LoadPlane(&d.buffer, plane, profile, meta, &preview, nullptr)) << psd.ErrorText().toStdString();
    ASSERT_EQ(plane.width(), 41);
    ASSERT_EQ(plane.height(), 23);
    EXPECT_FALSE(preview.isNull());
    const auto r = PsdTest::Samples(plane, ChannelId_Red), g = PsdTest::Samples(plane, ChannelId_Green),
               b = PsdTest::Samples(plane, ChannelId_Blue);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 41; ++x) {
            // Samples are stored row by row, 41 to a row. The last pixel (40, 22) has index 942
            // and holds red 200, green 198 and blue 880 & 255 = 112; blue is the only channel that
            // wraps.
            const std::size_t i = std::size_t(y) * 41 + x;
            ASSERT_EQ(r[i], (x * 5) & 255);
            ASSERT_EQ(g[i], (y * 9) & 255);
            ASSERT_EQ(b[i], (x * y) & 255);
        }
}

TEST(PsdFormat, ThumbnailResourceWrittenByExiftool)
{
    // exiftool stores a 120 x 90 JPEG as the thumbnail resource: it is
    // offered beside the image size, decoded for small thumbnails and the
    // load's preview, and the merged image is read for larger ones.
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("t.jpg"), path = dir.filePath("thumb.psd");
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                                  "import sys\nfrom PIL import Image\n"
                                  "Image.new('RGB', (120, 90), (200, 30, 60)).save(sys.argv[1], quality=95)\n",
                                  jpeg});
    ASSERT_TRUE(py.waitForFinished(60000));
    // exiftool rewrites its target in place, so it works on a copy and the shared fixture stays as
    // it was.
    ASSERT_TRUE(QFile::copy(PsdTest::FixturePath("rgb8_big_c1.psd"), path));
    QProcess tool;
    // The <= form makes exiftool take the tag's value from the contents of the named file, so the
    // JPEG is stored as it is.
    tool.start("/usr/bin/exiftool", {"-q", "-overwrite_original", "-PhotoshopThumbnail<=" + jpeg, path});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    FileFormatPSD psd;
    PsdTest::Device d(bytes);
    const std::vector<ISize> sizes = psd.GetThumbnailSizes(&d.buffer);
    // The image size comes first and the thumbnail second, and the indexes below depend on that
    // order.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].width, 120);
    EXPECT_EQ(sizes[1].height, 90);
    QImage small;
    // A request of 100 is below the thumbnail's 120, so the JPEG is used and reduced to 100 wide.
    ASSERT_TRUE(psd.LoadThumbnail(&d.buffer, small, 100, nullptr));
    EXPECT_EQ(small.width(), 100);
    // The pixel lies near the centre, away from the edges. Its colour shows that the JPEG was
    // decoded and not the merged image, and the tolerance of 6 allows for JPEG loss.
    const QRgb c = small.convertToFormat(QImage::Format_RGB32).pixel(50, 37);
    EXPECT_NEAR(qRed(c), 200, 6);
    EXPECT_NEAR(qGreen(c), 30, 6);
    // Larger than the JPEG: from the merged image (37 x 29).
    QImage large;
    ASSERT_TRUE(psd.LoadThumbnail(&d.buffer, large, 200, nullptr));
    // A request of 200 exceeds both sources. The result keeps the image's own width of 37 and is
    // not enlarged.
    EXPECT_EQ(large.width(), 37);
}
