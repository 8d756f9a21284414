// A CMYK picture saved as PSD and read back keeps its inks, in 8 and 16
// bits: the layered document composited, the merged image, and the project
// made of the read document, composited again. ImageMagick writes the TIFF
// the picture comes from.

#include "document/fileformat/framework/FileFormatManager.h"
#include "document/fileformat/options/FileSaveOptionsBase.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"
#include "document/scene/SceneGraph.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using DataStorage::PixelPlane;

namespace {

// googletest takes ownership of the environment, so it is created with new and not deleted here.
// It is registered during static initialisation, because environments must be known before the
// tests are run.
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_cmykroundtrip_test"));

// Bits 5 to 8, one for each ink. The test masks a document's channelSet with 0x1ffe before
// comparing, so another bit set between 1 and 12 fails it, while bit 0 and the bits from 13 up do
// not count.
constexpr std::uint32_t kInks = 0x1e0;

// The scene graph's composite of the document at full size.
PixelPlane Composite(const DocumentData::ptr_t& document)
{
    // The graph lives for this one call: the document is synchronised first, then validated, and
    // the finished pixels are copied into a plane of their own before the thread is stopped. When
    // validation does not complete or the pyramid has no level, the default-constructed plane is
    // returned.
    Ilvex::Document::Detail::cSceneGraph graph(QThread::NormalPriority, false);
    graph.SyncDocument(document, 0, {}, 1);
    graph.Validate(2);
    DataStorage::DataPyramid& shown = graph.GetCompositePyramid();
    PixelPlane plane;
    if (graph.IsValidated() && shown.levelCount() > 0) {
        const DataStorage::DataPyramidLevel& level = shown.level(0);
        // The mask drops bit 0 of the channel set and keeps bits 1 to 17; sample type and profile
        // follow the document, so nothing is converted to another depth for the comparison.
        plane = PixelPlane(document->channelSet & 0x3fffe, document->channelType, ISize(level.width(), level.height()),
                           document->profile);
        plane.convertFromLevel(level, level.rect(), IPoint(0, 0));
    }
    graph.StopThread();
    return plane;
}

// Packs one channel into rows without padding, so two planes can be compared byte for byte
// whatever their storage. A missing channel gives an empty vector, which differs from the samples
// of a plane that has the channel.
std::vector<std::uint8_t> Samples(const PixelPlane& plane, ChannelId id)
{
    const DataStorage::DataChannel* channel = plane.channel(id);
    if (!channel)
        return {};
    const unsigned row = unsigned(plane.width() * channel->elementSize());
    std::vector<std::uint8_t> out(std::size_t(row) * plane.height());
    DataStorage::getData(*channel, plane.rect(), out.data(), row);
    return out;
}

// Compares the four inks and no other channel. The size assertion leaves this helper alone, so the
// caller goes on with its next comparison.
void ExpectSameInks(const PixelPlane& back, const PixelPlane& original, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(back.size(), original.size());
    for (const ChannelId id : {ChannelId_Cyan, ChannelId_Magenta, ChannelId_Yellow, ChannelId_Black})
        EXPECT_TRUE(Samples(back, id) == Samples(original, id)) << "channel " << int(id);
}

// A failed save is recorded as a test failure, yet the bytes written so far are still returned and
// the caller continues.
QByteArray SaveBytes(FileFormatBase& format, const SaveOptionsRef& request)
{
    SaveOptionsRef options = request;
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    options->device = &device;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.ErrorText().toStdString();
    // The buffer is a local, so the options must not keep pointing at it after the return.
    options->device = nullptr;
    return bytes;
}

// Returns a null document when loading fails or does not give exactly one item; callers assert on
// it before compositing.
DocumentData::ptr_t LoadBytes(FileFormatBase& format, const QByteArray& bytes)
{
    // QBuffer needs a modifiable byte array, which the const argument is not.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    DocumentList list;
    if (!format.LoadData(&device, list, nullptr) || list.items.size() != 1)
        return {};
    return list.items[0].document;
}

} // namespace

TEST(CmykRoundTrip, PsdAndProjectKeepTheInks)
{
    for (const int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        QTemporaryDir dir;
        const QString tif = dir.filePath(QStringLiteral("cmyk.tif"));
        // Heavy inks at the bottom (a black gradient over full CMY), every
        // level of each ink across.
        QProcess convert;
        // The 40x30 plasma and the 40x10 flat strip are stacked by -append, which gives the 40x40
        // picture asserted below.
        convert.start("/usr/bin/convert",
                      {"-size", "40x30", "plasma:fractal", "-seed", "7", "-colorspace", "CMYK", "(", "-size", "40x10",
                       "xc:cmyk(250,240,245,0)", "-colorspace", "CMYK", ")", "-append", "-depth",
                       QString::number(depth), tif});
        ASSERT_TRUE(convert.waitForFinished(60000));
        ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();

        FileFormatManager manager(true, true, false, true, false);
        manager.SetQuiet(true);
        DocumentList read;
        ASSERT_TRUE(manager.Load(tif, read, nullptr)) << manager.ErrorText().toStdString();
        ASSERT_EQ(read.items.size(), 1u);
        const DocumentData::ptr_t source = read.items[0].document;
        ASSERT_EQ(source->channelSet & 0x1ffe, kInks);
        // The reference is itself a composite, so the later composites are compared with pixels
        // that took the same path.
        const PixelPlane original = Composite(source);
        ASSERT_EQ(original.size(), ISize(40, 40));

        // Through PSD, as a plane of the TIFF's.
        FileFormatPSD psd;
        SaveOptionsRef request = psd.CreateSaveOptions(3, int(original.colorChannelType()), original.size(), 0xff, 0,
                                                       QString());
        request->presentFeatures = request->usedFeatures = 0xff;
        psd.AttachPlane(request, original, source->profile, MetaData::ptr_t());
        psd.ConvertForSave(request);
        // Saved once and read twice: LoadBytes takes the document from these bytes, LoadPlane the
        // merged picture.
        const QByteArray psdBytes = SaveBytes(psd, request);
        const DocumentData::ptr_t layered = LoadBytes(psd, psdBytes);
        ASSERT_TRUE(layered);
        ExpectSameInks(Composite(layered), original, "PSD layers composited");
        {
            QByteArray copy = psdBytes;
            QBuffer device(&copy);
            device.open(QIODevice::ReadOnly);
            PixelPlane merged;
            ProfileRef profile;
            MetaData::ptr_t none;
            ASSERT_TRUE(psd.LoadPlane(&device, merged, profile, none, nullptr, nullptr));
            ExpectSameInks(merged, original, "PSD merged image");
        }

        // The read document as a project, read back and composited.
        FileFormatBase* native = manager.FindFormat(QStringLiteral("ilvex"), 1, 1000, false);
        ASSERT_TRUE(native);
        DocumentList list;
        list.items.push_back(DocumentList::Item{layered, QString()});
        list.current = 0;
        const PixelPlane flattened = Composite(layered);
        std::uint32_t present = 0, lost = 0;
        // Fills present and lost, which the save options below need, so it has to run before they
        // are created.
        native->GetDocumentLosses(list, flattened, present, lost);
        SaveOptionsRef project = native->CreateSaveOptions(3, -1, flattened.size(), present, lost, {});
        native->AttachDocument(project, list, flattened);
        const DocumentData::ptr_t reopened = LoadBytes(*native, SaveBytes(*native, project));
        ASSERT_TRUE(reopened);
        ExpectSameInks(Composite(reopened), original, "project composited");
    }
}
