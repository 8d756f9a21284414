// The format interface's shared behaviour: exceptions caught into the error
// text (and logged where loading and saving ask for it), the defaults of the
// base, the signature check, progress and cancel, the settling of loaded
// tiles, the image size limit, the shared names, the attaching of data to a
// save request, and the document list the formats exchange.

#include "document/fileformat/framework/FileFormatBase.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/model/DocumentList.h"

#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <functional>
#include <stdexcept>
#include <system_error>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;

namespace {

// A format whose loading and saving run a body the test chooses, through
// the base's handler, as every format does.
class TestFormat : public FileFormatBase {
public:
    std::function<bool()> body = [] { return true; };

    bool ReservedQuery() override { return false; }
    const char* GetExtension() override { return "tst"; }
    const char* GetFilter() override { return "Test (*.tst)"; }
    bool CheckFile(QIODevice* device) override { return CheckSignature(device, "TST\x01", 4); }
    std::uint32_t GetCapabilities() override { return FormatCapability_Load | FormatCapability_Save; }
    FormatId GetFormatId() override { return FormatId_PNG; }
    bool LoadPlane(QIODevice*, DataStorage::PixelPlane&, ProfileRef&, MetaData::ptr_t&, QImage*,
                   DataStorage::BaseProgressData*) override
    {
        return Guarded("TestFormat::LoadPlane", Report::Logged, body);
    }
    bool LoadMetaInfo(QIODevice*, MetaData::ptr_t& metaData) override
    {
        return Guarded("TestFormat::LoadMetaInfo", Report::Quiet, [&] { return bool(metaData) && body(); });
    }
    std::vector<ISize> GetThumbnailSizes(QIODevice*) override
    {
        return Guarded<std::vector<ISize>>("TestFormat::GetThumbnailSizes", Report::Quiet, {}, [&] {
            body();
            return std::vector<ISize>{ISize(4, 3)};
        });
    }
    SaveOptionsRef CreateSaveOptions(int, int, const ISize&, std::uint32_t present, std::uint32_t lost,
                                     const QString& group) override
    {
        return SaveOptionsRef(new FileSaveOptionsBase(this, present, lost, group));
    }
    SaveOptionsRef CreateSaveOptionsWithPage(int colorModel, int sampleType, const ISize& size,
                                             std::uint32_t present, std::uint32_t lost,
                                             const QString& group) override
    {
        return CreateSaveOptions(colorModel, sampleType, size, present, lost, group);
    }
    bool Save(SaveOptionsRef&, DataStorage::BaseProgressData*) override
    {
        return Guarded("TestFormat::Save", Report::Logged, body);
    }
};

struct CaughtCase {
    const char* name;
    std::function<bool()> body;
    const char* errorText;
    const char* logged; // null: nothing logged
};

} // namespace

TEST(FileFormatBase, OperationsCatchEveryException)
{
    const std::vector<CaughtCase> cases = {
        {"format error", [] () -> bool { throw FileFormatError(QStringLiteral("Damaged file!")); }, "Damaged file!",
         "TestFormat::Save() : exception caught Damaged file!"},
        {"library text", [] () -> bool { throw FileFormatError("Bogus marker length"); }, "Bogus marker length",
         "TestFormat::Save() : exception caught Bogus marker length"},
        {"standard exception", [] () -> bool { throw std::runtime_error("x"); }, "Unknown exception",
         "TestFormat::Save() : exception caught Unknown exception"},
        // A failed allocation is said as such, never as an unknown fault.
        {"bad_alloc", [] () -> bool { throw std::bad_alloc(); }, "Not enough memory!",
         "TestFormat::Save() : exception caught Not enough memory!"},
        {"array length", [] () -> bool { throw std::bad_array_new_length(); }, "Not enough memory!",
         "TestFormat::Save() : exception caught Not enough memory!"},
        // A worker thread that cannot be started for want of memory (its
        // stack, under an address-space limit) is the same shortage.
        {"thread start", [] () -> bool {
             throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
         }, "Not enough memory!", "TestFormat::Save() : exception caught Not enough memory!"},
        {"system memory", [] () -> bool {
             throw std::system_error(std::make_error_code(std::errc::not_enough_memory));
         }, "Not enough memory!", "TestFormat::Save() : exception caught Not enough memory!"},
        {"other system error", [] () -> bool {
             throw std::system_error(std::make_error_code(std::errc::permission_denied));
         }, "Unknown exception", "TestFormat::Save() : exception caught Unknown exception"},
        {"int", [] () -> bool { throw 5; }, "Unknown exception",
         "TestFormat::Save() : exception caught Unknown exception"},
    };
    for (const CaughtCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestFormat format;
        format.body = c.body;
        // Logged for the log only, at debug level: the caller reports the error text.
        TestSupport::MessageCapture capture({.category = "lib.ff", .forwardOthers = true});
        SaveOptionsRef options = format.CreateSaveOptions(2, -1, ISize(1, 1), 0, 0, QString());
        EXPECT_FALSE(format.Save(options, nullptr));
        EXPECT_EQ(format.ErrorText(), c.errorText);
        EXPECT_EQ(capture.texts(), QStringList{c.logged});
        for (const TestSupport::LoggedMessage& m : capture.lines())
            EXPECT_EQ(m.type, QtDebugMsg) << m.text.toStdString();

        // The metadata and thumbnail queries fail the same way, quietly.
        capture.clear();
        format.SetErrorText(QString());
        MetaData::ptr_t meta(new MetaData());
        EXPECT_FALSE(format.LoadMetaInfo(nullptr, meta));
        EXPECT_EQ(format.ErrorText(), c.errorText);
        format.SetErrorText(QString());
        EXPECT_TRUE(format.GetThumbnailSizes(nullptr).empty());
        EXPECT_EQ(format.ErrorText(), c.errorText);
        EXPECT_TRUE(capture.texts().isEmpty());
    }
}

TEST(FileFormatBase, SuccessLeavesTheErrorText)
{
    TestFormat format;
    format.SetErrorText(QStringLiteral("earlier"));
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta;
    EXPECT_TRUE(format.LoadPlane(nullptr, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.GetThumbnailSizes(nullptr).size(), 1u);
    EXPECT_EQ(format.ErrorText(), "earlier");
    // A null metadata reference fails without a message of its own.
    EXPECT_FALSE(format.LoadMetaInfo(nullptr, meta));
    EXPECT_EQ(format.ErrorText(), "earlier");
}

TEST(FileFormatBase, ErrorFromBytesIsLatin1)
{
    EXPECT_EQ(FileFormatError("caf\xe9").Message(), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_TRUE(FileFormatError(static_cast<const char*>(nullptr)).Message().isEmpty());
    EXPECT_EQ(FileFormatError(QStringLiteral("Canceled by user")).Message(), "Canceled by user");
}

TEST(FileFormatBase, Defaults)
{
    TestFormat format;
    EXPECT_EQ(format.GetMaxSize(), 0xFFFFFFFFu);
    EXPECT_EQ(format.OptionWord(), 0);
    EXPECT_TRUE(format.ErrorText().isEmpty());
    for (int v : {0, 1, 3, 5})
        EXPECT_EQ(format.GetSaveColorModel(v), v);
    for (int v : {-1, -4, 3})
        EXPECT_EQ(format.GetSaveSampleType(v), v);
    EXPECT_EQ(format.GetSaveChannels(0x201c), 0x201cu);
    EXPECT_FALSE(format.ReservedQuery2());
    QBuffer device;
    ImageInfo info;
    SharedPtr<DataStorage::DataChannel> mask(new DataStorage::DataChannel(ISize(2, 2), DataStorage::ChannelType_UInt8));
    EXPECT_FALSE(format.GetImageInfo(&device, info));
    EXPECT_FALSE(format.LoadMask(&device, mask));
    EXPECT_TRUE(format.GetThumbnailSizes(&device).size() == 1u);
    EXPECT_TRUE(format.ErrorText().isEmpty());
    QImage thumb;
    EXPECT_FALSE(format.LoadThumbnail(&device, thumb, 64, nullptr));
    EXPECT_EQ(format.ErrorText(), "Bad File Format");
}

TEST(FileFormatBase, SignatureCheckRewinds)
{
    TestFormat format;
    EXPECT_FALSE(format.CheckFile(nullptr));
    EXPECT_TRUE(format.ErrorText().isEmpty());

    QByteArray bytes("TST\x01 and more");
    QBuffer opened(&bytes);
    opened.open(QIODevice::ReadOnly);
    opened.seek(bytes.size()); // at its end
    EXPECT_TRUE(format.CheckFile(&opened));
    EXPECT_EQ(opened.pos(), 0);

    QBuffer closed(&bytes); // opened for reading by the check
    EXPECT_TRUE(format.CheckFile(&closed));
    EXPECT_TRUE(closed.isReadable());
    EXPECT_EQ(closed.pos(), 0);

    for (const QByteArray& foreign : {QByteArray("TST\x02"), QByteArray("TS"), QByteArray()}) {
        QByteArray copy = foreign;
        QBuffer other(&copy);
        format.SetErrorText(QString());
        EXPECT_FALSE(format.CheckFile(&other)) << foreign.constData();
        EXPECT_EQ(format.ErrorText(), "Bad File Format");
    }
    QBuffer writeOnly;
    writeOnly.open(QIODevice::WriteOnly);
    EXPECT_FALSE(format.CheckFile(&writeOnly));
    EXPECT_EQ(format.ErrorText(), "Can not open file");
}

namespace {

class CountingProgress : public DataStorage::BaseProgressData {
public:
    void step() override { ++steps; }
    int steps = 0;
};

} // namespace

TEST(FileFormatBase, ProgressAndCancel)
{
    EXPECT_NO_THROW(CheckCanceled(nullptr));
    EXPECT_NO_THROW(StepProgress(nullptr));
    CountingProgress progress;
    StepProgress(&progress);
    StepProgress(&progress);
    EXPECT_EQ(progress.steps, 2);
    progress.cancel = true;
    try {
        StepProgress(&progress);
        ADD_FAILURE() << "no exception";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Canceled by user");
    }
    EXPECT_EQ(progress.steps, 2); // a cancelled step is not counted

    // Inside a format operation the cancel ends as the error text.
    TestFormat format;
    format.body = [&] {
        for (int i = 0; i < 10; ++i)
            StepProgress(&progress);
        return true;
    };
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t meta;
    TestSupport::MessageCapture capture({.category = "lib.ff", .forwardOthers = true});
    EXPECT_FALSE(format.LoadPlane(nullptr, plane, profile, meta, nullptr, &progress));
    EXPECT_EQ(format.ErrorText(), "Canceled by user");
    EXPECT_EQ(capture.texts(), QStringList{"TestFormat::LoadPlane() : exception caught Canceled by user"});
}

TEST(FileFormatBase, ExpandPlaneTilesSettlesUniformTiles)
{
    using DataStorage::DataChannel;
    DataStorage::PixelPlane plane(0x201c, DataStorage::ChannelType_UInt8, ISize(130, 64));
    // Red gets one tile of a single value written as data, and one tile of
    // varying samples.
    std::vector<std::uint8_t> same(64 * 64, 77), varied(64 * 64);
    for (size_t i = 0; i < varied.size(); ++i)
        varied[i] = std::uint8_t(i);
    DataStorage::setData(*plane.channelForWrite(ChannelId_Red), IRect(0, 0, 64, 64), same.data(), 64);
    DataStorage::setData(*plane.channelForWrite(ChannelId_Red), IRect(64, 0, 128, 64), varied.data(), 64);
    const DataStorage::PixelPlane other = plane; // shares the channels
    ASSERT_EQ(plane.channel(ChannelId_Red), other.channel(ChannelId_Red));

    ExpandPlaneTiles(plane);

    const DataChannel* red = plane.channel(ChannelId_Red);
    EXPECT_NE(red, other.channel(ChannelId_Red)); // private now
    for (ChannelId id : {ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_NE(plane.channel(id), other.channel(id)) << id;
    DataChannel reference(ISize(64, 64), DataStorage::ChannelType_UInt8);
    const std::uint8_t value = 77;
    reference.setTileValue(0, &value);
    EXPECT_EQ(red->tileAt(0), reference.tileAt(0)); // the shared uniform tile
    EXPECT_EQ(red->tileAt(0)->rawState(), DataChannel::TileState_Uniform);
    EXPECT_EQ(red->tileAt(1)->rawState(), DataChannel::TileState_Data);
    EXPECT_EQ(plane.size(), ISize(130, 64));
}

TEST(FileFormatBase, ImageLimit)
{
#ifndef ILVEX_SMALL_IMAGE_LIMIT
    static_assert(kMaxImageSamples == std::int64_t(1) << 31);
#endif
    struct LimitCase {
        std::int64_t width, height;
        bool allowed;
    };
    const std::int64_t side = kMaxImageSide;
    const std::int64_t samples = kMaxImageSamples;
    const std::vector<LimitCase> cases = {
        {0, 0, true},
        {side, 1, true},
        {side + 1, 1, false},
        {1, side, true},
        {1, side + 1, false},
        {side, samples / side, true},
        {side, samples / side + 1, false},
        {65536, samples / 65536, true},      // exactly at the sample limit
        {65536, samples / 65536 + 1, false},
        {side, side, false},
        {-1, 10, false},
        {10, -1, false},
        {std::int64_t(1) << 40, std::int64_t(1) << 40, false},
    };
    for (const LimitCase& c : cases) {
        EXPECT_EQ(IsImageSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
        try {
            CheckImageSize(c.width, c.height);
            EXPECT_TRUE(c.allowed) << c.width << " x " << c.height;
        } catch (const FileFormatError& e) {
            EXPECT_FALSE(c.allowed) << c.width << " x " << c.height;
            EXPECT_EQ(e.Message(), "Image is too large!");
        }
    }
}

TEST(FileFormatBase, SharedNames)
{
    EXPECT_EQ(SoftwareName(), QByteArray("ILVEX Velistrom"));
    EXPECT_EQ(&SoftwareName(), &SoftwareName());
    EXPECT_STREQ(FileFormatLog().categoryName(), "lib.ff");
    EXPECT_EQ(&FileFormatLog(), &FileFormatLog());
}

TEST(FileFormatBase, AttachUsesTheCurrentDocument)
{
    TestFormat format;
    DocumentList list;
    for (int i = 0; i < 3; ++i) {
        DocumentData::ptr_t doc(new DocumentData());
        MetaData::ptr_t meta(new MetaData());
        meta->root()->SetValue("Index", i);
        doc->SetMetaData(meta);
        list.items.push_back({doc, QString::number(i)});
    }
    const DataStorage::PixelPlane flat(0x1c, DataStorage::ChannelType_UInt8, ISize(5, 4));
    for (const auto& [current, expected] : std::vector<std::pair<int, int>>{{-1, 2}, {0, 0}, {1, 1}}) {
        list.current = current;
        SaveOptionsRef options = format.CreateSaveOptions(2, -1, ISize(5, 4), 0, 0, QString());
        format.AttachDocument(options, list, flat);
        ASSERT_TRUE(options->metaData);
        EXPECT_EQ(options->metaData->root()->GetValue("Index"), QVariant(expected)) << current;
        EXPECT_EQ(options->metaData.get(), list.items[size_t(expected)].document->metadata.get());
        EXPECT_EQ(options->plane.size(), ISize(5, 4));
        EXPECT_EQ(options->plane.channel(ChannelId_Red), flat.channel(ChannelId_Red)); // shared, not copied
    }
    // No current document: the plane alone.
    list.current = 7;
    SaveOptionsRef options = format.CreateSaveOptions(2, -1, ISize(5, 4), 0, 0, QString());
    format.AttachDocument(options, list, flat);
    EXPECT_FALSE(options->metaData);
    EXPECT_EQ(options->plane.size(), ISize(5, 4));
}

TEST(DocumentList, CurrentItemAndFileMetadata)
{
    DocumentList list;
    EXPECT_EQ(list.current, -1);
    EXPECT_FALSE(list.metadata);
    EXPECT_EQ(list.currentItem(), nullptr);
    list.items.push_back({DocumentData::ptr_t(new DocumentData()), QStringLiteral("a")});
    list.items.push_back({DocumentData::ptr_t(new DocumentData()), QStringLiteral("b")});
    EXPECT_EQ(list.currentItem()->name, "b");
    list.current = 0;
    EXPECT_EQ(list.currentItem()->name, "a");
    list.current = 2;
    EXPECT_EQ(list.currentItem(), nullptr);
    list.metadata = new MetaData();
    list.extra = list.items.front().document;
    list.clear();
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.current, -1);
    EXPECT_FALSE(list.metadata);
    EXPECT_FALSE(list.extra);
}
