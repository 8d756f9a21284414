// Thumbnails: the scene graph's request queue (which requests a set of flags
// queues, and the document's own thumbnail riding along once per queue), and
// the thumbnail job: what image a source gives (scaled directly, shown in
// the document's frame, or the fallback when nothing of it lies on the
// canvas), the newest job first, dead jobs dropped, and requests for one
// object merging into a single job that carries the newest pixels, position
// and key, but never into the job being delivered.

#include "document/scene/SceneGraph.h"
#include "document/scene/ThumbnailThread.h"

#include "document/combine/LayerCombiner.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using Ilvex::Document::Detail::cSceneGraph;
using Ilvex::Document::Detail::ThumbnailThread;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("doc_thumbnails_test"));

DocumentData::ptr_t emptyDocument(const ISize& size)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetChannelType(DataStorage::ChannelType_UInt8);
    doc->SetSize(size);
    return doc;
}

// ---- request queue

struct Graph {
    cSceneGraph sg{QThread::NormalPriority, true};
    ~Graph() { sg.StopThread(); }
};

using Queue = std::vector<std::pair<int, int>>; // kind, id

Queue queuedFor(const cSceneGraph& sg, const DocumentData* doc)
{
    Queue out;
    for (const auto& r : sg.GetThumbnailQueue())
        if (r.document.data() == doc)
            out.emplace_back(r.kind, r.id);
    return out;
}

TEST(ThumbnailQueue, WhatEachSetOfFlagsQueues)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        int id;
        Queue expected;
    };
    const Case cases[] = {
        {"no flags", 0, 5, {}},
        {"2 alone is the document, whatever the id", 2, 5, {{0, 0}}},
        {"2 with another bit is not the document", 2 | 4, 5, {{0, 0}, {0, 5}}},
        {"layer", 4, 5, {{0, 0}, {0, 5}}},
        {"mask", 8, 5, {{0, 0}, {1, 5}}},
        {"vector mask", 0x10, 5, {{0, 0}, {2, 5}}},
        {"path alone leaves the document alone", 0x20, 5, {{4, 5}}},
        {"layer and mask", 4 | 8, 5, {{0, 0}, {0, 5}, {1, 5}}},
        {"everything, in the fixed order", 0x20 | 0x10 | 8 | 4, 5, {{0, 0}, {0, 5}, {1, 5}, {2, 5}, {4, 5}}},
        {"a layer of id 0 is the document", 4, 0, {{0, 0}}},
        {"a mask of id 0 asks only for the document", 8, 0, {{0, 0}}},
        {"a path of id 0 is queued as it is", 0x20, 0, {{4, 0}}},
    };
    Graph g;
    DocumentData::ptr_t doc = emptyDocument(ISize(8, 8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.sg.GetThumbnailQueue().clear();
        g.sg.RequestThumbnails(doc, c.id, c.flags);
        EXPECT_EQ(queuedFor(g.sg, doc.get()), c.expected);
        EXPECT_EQ(g.sg.GetThumbnailQueue().size(), c.expected.size());
    }

    // With thumbnails off nothing is ever queued, by either entry.
    g.sg.GetThumbnailQueue().clear();
    g.sg.SetFullUpdates(false);
    for (const Case& c : cases)
        g.sg.RequestThumbnails(doc, c.id, c.flags);
    for (int kind = 0; kind <= 5; ++kind)
        g.sg.RequestThumbnail(kind, doc, 3);
    EXPECT_TRUE(g.sg.GetThumbnailQueue().empty());
}

TEST(ThumbnailQueue, TheDocumentEntryComesOncePerVersionAndRepeatsAreDropped)
{
    Graph g;
    DocumentData::ptr_t doc = emptyDocument(ISize(8, 8));
    DocumentData::ptr_t next = emptyDocument(ISize(8, 8));

    g.sg.RequestThumbnail(3, doc, 2); // a selection: no document entry
    g.sg.RequestThumbnails(doc, 5, 4 | 8);
    g.sg.RequestThumbnails(next, 5, 4); // another version has its own
    g.sg.RequestThumbnails(doc, 5, 4 | 8);
    g.sg.RequestThumbnail(1, doc, 5);
    g.sg.RequestThumbnails(doc, 0, 2);
    g.sg.RequestThumbnail(2, doc, 7);
    g.sg.RequestThumbnail(3, doc, 2);
    EXPECT_EQ(queuedFor(g.sg, doc.get()), (Queue{{3, 2}, {0, 0}, {0, 5}, {1, 5}, {2, 7}}));
    EXPECT_EQ(queuedFor(g.sg, next.get()), (Queue{{0, 0}, {0, 5}}));
    EXPECT_EQ(g.sg.GetThumbnailQueue().size(), 7u);

    // Entries of a version that has gone do not stand for a live one.
    g.sg.GetThumbnailQueue().clear();
    {
        DocumentData::ptr_t gone = emptyDocument(ISize(8, 8));
        g.sg.RequestThumbnails(gone, 5, 4);
    }
    g.sg.RequestThumbnails(next, 5, 4);
    EXPECT_EQ(queuedFor(g.sg, next.get()), (Queue{{0, 0}, {0, 5}}));
    EXPECT_EQ(g.sg.GetThumbnailQueue().size(), 4u);
}

// ---- the thumbnail job

// An 8-bit RGBA plane of one colour, opaque.
PixelPlane colourPlane(const ISize& size, std::uint8_t red, std::uint8_t green)
{
    PixelPlane plane(0x201c, DataStorage::ChannelType_UInt8, size);
    const std::uint8_t zero = 0, full = 255;
    DataStorage::fillRect(*plane.channelForWrite(ChannelId_Red), plane.rect(), &red);
    DataStorage::fillRect(*plane.channelForWrite(ChannelId_Green), plane.rect(), &green);
    DataStorage::fillRect(*plane.channelForWrite(ChannelId(4)), plane.rect(), &zero);
    DataStorage::fillRect(*plane.channelForWrite(ChannelId_Alpha), plane.rect(), &full);
    return plane;
}

// A fully set mask of the size.
PixelPlane maskPlane(const ISize& size)
{
    DataChannel channel(size, DataStorage::ChannelType_UInt8);
    DataStorage::fillRectMax(channel, IRect(0, 0, size.width, size.height));
    return PixelPlane(channel, ChannelId_Mask);
}

// The workspace's side: takes each delivered job on its own thread, while
// the job thread waits.
class Receiver : public QObject {
    Q_OBJECT

public:
    struct Got {
        int tag;
        int kind;
        int id;
        QString key;
        QImage image;
        const DocumentData* document;
        const QObject* object;
        QThread* thread;
    };
    std::vector<Got> got;
    // Runs inside the slot after the delivery is recorded.
    std::function<void(const Got&)> onDelivery;

public slots:
    void SignalFromThumbnailThread(int tag, const void* userData)
    {
        const auto* job = static_cast<const ThumbnailThread::Job*>(userData);
        got.push_back({tag, job->kind, job->id, job->key, job->image, job->document.data(), job->object.data(),
                       QThread::currentThread()});
        if (onDelivery)
            onDelivery(got.back());
    }
};

struct Rig {
    Receiver receiver;
    ThumbnailThread thread;
    Rig()
    {
        thread.StartThread(&receiver, SLOT(SignalFromThumbnailThread(int, const void*)), false,
                           QThread::LowPriority);
    }
    ~Rig() { thread.StopThread(); }
    // As the workspace posts: the size of the version goes with the job.
    void post(const DocumentData::ptr_t& doc, QObject* object, int kind, PixelPlane source, const IPoint& offset,
              const QString& key)
    {
        ThumbnailThread::Job job;
        job.kind = kind;
        job.document = doc.get();
        job.id = 1;
        job.object = object;
        job.source = std::move(source);
        job.offset = offset;
        job.key = key;
        job.documentSize = doc->size;
        thread.LockedCall(&job);
    }
    // Jobs held; the thread is disabled (it has not looked at them) or the
    // mutex is taken.
    int jobCount()
    {
        std::lock_guard<std::mutex> lock(*thread.GetMutex());
        return thread.JobCount();
    }
    // Runs the posted jobs while this thread waits, processing events as the
    // workspace's wait does; disabled again afterwards.
    void run()
    {
        thread.SetEnabled(true);
        thread.WaitIdle(QEventLoop::AllEvents);
        thread.SetEnabled(false);
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (const auto& g : receiver.got)
            out.push_back(g.key.toStdString());
        return out;
    }
};

bool filledWith(const QImage& image, QRgb value)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != value)
                return false;
    return true;
}

TEST(ThumbnailThread, TheImageOfEachSource)
{
    struct Probe {
        int x, y;
        int alpha;
        int grey; // the red sample for a mask, -1 not checked
    };
    struct Case {
        const char* name;
        ISize docSize;
        int kind;
        ISize srcSize; // empty: a source without pixels
        IPoint offset;
        QSize imageSize;
        std::vector<Probe> probes;
        QRgb fill = 0; // checked on every pixel when probes is empty
    };
    const QRgb transparent = 0x00FFFFFFu, black = 0xFF000000u;
    const std::vector<Case> cases = {
        {"the document's size at the origin is scaled directly", {512, 256}, 0, {512, 256}, {0, 0}, {256, 128},
         {{128, 64, 255, -1}, {0, 0, 255, -1}, {255, 127, 255, -1}}},
        {"a smaller layer at the origin is scaled as it is", {128, 128}, 0, {64, 32}, {0, 0}, {64, 32},
         {{0, 0, 255, -1}, {63, 31, 255, -1}}},
        {"a layer inside is shown where it lies", {128, 128}, 0, {64, 64}, {32, 32}, {128, 128},
         {{10, 10, 0, -1}, {64, 64, 255, -1}, {100, 100, 0, -1}}},
        {"a layer sticking out is cut at the canvas", {128, 128}, 0, {64, 64}, {96, 0}, {128, 128},
         {{90, 10, 0, -1}, {120, 10, 255, -1}, {120, 100, 0, -1}}},
        {"a layer above and left of the canvas", {128, 128}, 0, {64, 64}, {-32, -32}, {128, 128},
         {{10, 10, 255, -1}, {40, 40, 0, -1}}},
        {"a layer larger than the canvas at the origin", {128, 64}, 0, {256, 256}, {0, 0}, {128, 64},
         {{0, 0, 255, -1}, {127, 63, 255, -1}}},
        {"a mask inside is shown black around it", {128, 128}, 1, {64, 64}, {32, 32}, {128, 128},
         {{10, 10, 255, 0}, {64, 64, 255, 255}}},
        {"a layer outside the canvas is transparent", {128, 128}, 0, {64, 64}, {200, 0}, {256, 256}, {},
         transparent},
        {"a layer just past the right edge", {128, 128}, 0, {64, 64}, {128, 0}, {256, 256}, {}, transparent},
        {"a mask outside the canvas is black", {128, 128}, 1, {64, 64}, {0, -64}, {256, 256}, {}, black},
        {"an empty document composite is transparent", {128, 128}, 0, {0, 0}, {0, 0}, {256, 256}, {},
         transparent},
        {"an empty selection is black", {128, 128}, 3, {0, 0}, {0, 0}, {256, 256}, {}, black},
    };
    Rig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.receiver.got.clear();
        DocumentData::ptr_t doc = emptyDocument(c.docSize);
        QObject object;
        PixelPlane source;
        if (!c.srcSize.isEmpty())
            source = c.kind == 0 ? colourPlane(c.srcSize, 200, 0) : maskPlane(c.srcSize);
        rig.post(doc, &object, c.kind, source, c.offset, "k");
        rig.run();
        ASSERT_EQ(rig.receiver.got.size(), 1u);
        const QImage& image = rig.receiver.got[0].image;
        ASSERT_EQ(image.size(), c.imageSize);
        if (c.probes.empty()) {
            EXPECT_TRUE(filledWith(image, c.fill));
        }
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
            const QRgb px = image.pixel(p.x, p.y);
            EXPECT_EQ(qAlpha(px), p.alpha);
            if (p.grey >= 0)
                EXPECT_EQ(qRed(px), p.grey);
            else if (p.alpha == 255) {
                EXPECT_GT(qRed(px), 150);
                EXPECT_LT(qGreen(px), 50);
            }
        }
    }
}

TEST(ThumbnailThread, DeliversOnTheReceiversThreadWhileTheJobWaits)
{
    Rig rig;
    DocumentData::ptr_t doc = emptyDocument(ISize(64, 64));
    QObject object;
    rig.post(doc, &object, 4, maskPlane(ISize(64, 64)), IPoint(0, 0), "path");
    rig.run();
    ASSERT_EQ(rig.receiver.got.size(), 1u);
    const auto& got = rig.receiver.got[0];
    EXPECT_EQ(got.tag, 0);
    EXPECT_EQ(got.kind, 4);
    EXPECT_EQ(got.id, 1);
    EXPECT_EQ(got.key, "path");
    // The slot still sees both references: they are cleared only after it.
    EXPECT_EQ(got.document, doc.get());
    EXPECT_EQ(got.object, &object);
    EXPECT_EQ(got.thread, QCoreApplication::instance()->thread());
}

TEST(ThumbnailThread, TheNewestGoesFirstAndDeadJobsAreDropped)
{
    Rig rig;
    DocumentData::ptr_t doc = emptyDocument(ISize(64, 64));
    QObject a, d;
    auto b = std::make_unique<QObject>();
    rig.post(doc, &a, 0, colourPlane(ISize(8, 8), 200, 0), IPoint(0, 0), "a");
    rig.post(doc, b.get(), 0, colourPlane(ISize(8, 8), 200, 0), IPoint(0, 0), "b: object gone");
    {
        DocumentData::ptr_t gone = emptyDocument(ISize(64, 64));
        rig.post(gone, &a, 0, colourPlane(ISize(8, 8), 200, 0), IPoint(0, 0), "c: version gone");
    }
    rig.post(doc, &d, 0, colourPlane(ISize(8, 8), 200, 0), IPoint(0, 0), "d");
    rig.post(doc, &a, 1, maskPlane(ISize(8, 8)), IPoint(0, 0), "e: a's mask");
    b.reset();
    EXPECT_EQ(rig.jobCount(), 5);
    rig.run();
    EXPECT_EQ(rig.keys(), (std::vector<std::string>{"e: a's mask", "d", "a"}));
}

TEST(ThumbnailThread, AMergedJobCarriesTheNewerPixelsAtTheNewPlace)
{
    Rig rig;
    DocumentData::ptr_t doc = emptyDocument(ISize(128, 128));
    DocumentData::ptr_t next = emptyDocument(ISize(128, 128));
    QObject layer;
    // A red square at the origin, then the same layer painted green and
    // moved to (64, 64).
    rig.post(doc, &layer, 0, colourPlane(ISize(32, 32), 200, 0), IPoint(0, 0), "old");
    rig.post(doc, &layer, 0, colourPlane(ISize(32, 32), 0, 200), IPoint(64, 64), "new");
    EXPECT_EQ(rig.jobCount(), 1) << "one object, one job";
    // Another kind of the same object, or another version, is a job of its
    // own.
    rig.post(doc, &layer, 1, maskPlane(ISize(32, 32)), IPoint(0, 0), "mask");
    rig.post(next, &layer, 0, colourPlane(ISize(32, 32), 0, 0), IPoint(0, 0), "next version");
    EXPECT_EQ(rig.jobCount(), 3);
    rig.run();
    ASSERT_EQ(rig.keys(), (std::vector<std::string>{"next version", "mask", "new"}));
    const QImage& image = rig.receiver.got[2].image;
    ASSERT_EQ(image.size(), QSize(128, 128)) << "shown in the document's frame";
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0) << "nothing left at the old place";
    const QRgb moved = image.pixel(80, 80);
    EXPECT_EQ(qAlpha(moved), 255);
    EXPECT_GT(qGreen(moved), 150);
    EXPECT_LT(qRed(moved), 50);
}

TEST(ThumbnailThread, ARequestDuringADeliveryIsNotMergedIntoIt)
{
    Rig rig;
    DocumentData::ptr_t doc = emptyDocument(ISize(64, 64));
    QObject layer;
    // The workspace changes the layer again while its thumbnail is being
    // handed over: the newer pixels must still be rendered.
    rig.receiver.onDelivery = [&](const Receiver::Got& got) {
        if (got.key == "first")
            rig.post(doc, &layer, 0, colourPlane(ISize(64, 64), 0, 200), IPoint(0, 0), "second");
    };
    rig.post(doc, &layer, 0, colourPlane(ISize(64, 64), 200, 0), IPoint(0, 0), "first");
    rig.run();
    ASSERT_EQ(rig.keys(), (std::vector<std::string>{"first", "second"}));
    EXPECT_GT(qGreen(rig.receiver.got[1].image.pixel(32, 32)), 150);
}

TEST(ThumbnailThread, TheDocumentsThumbnailShowsTheValidatedComposite)
{
    // A 48 x 32 red layer at (16, 64) of a 640 x 480 document.
    DocumentData::ptr_t doc = emptyDocument(ISize(640, 480));
    doc->SetChannelSet(0x201c);
    auto* raster = new RasterLayer;
    Layer::ptr_t layer(raster);
    raster->SetPixels(PixelPlane::ptr_t(new PixelPlane(colourPlane(ISize(48, 32), 200, 0))));
    layer->position = DPoint(16, 64);
    layer->blendChannels = 0x201c;
    layer->combiner = Scriptable::ptr<LayerCombiner>(new LayerCombiner); // Normal, opaque
    ASSERT_EQ(doc->AddLayer(layer, 0, 0, 0), 1);

    Graph g;
    g.sg.SyncDocument(doc, 0, {1}, 1);
    g.sg.Validate(2);
    ASSERT_TRUE(g.sg.IsValidated());
    const PixelPlane plane = g.sg.CompositeThumbnailPlane();
    ASSERT_GT(plane.channelCount(), 0);
    ASSERT_FALSE(plane.size().isEmpty());

    Rig rig;
    rig.post(doc, doc->root.get(), 0, plane, IPoint(0, 0), "document");
    rig.run();
    ASSERT_EQ(rig.receiver.got.size(), 1u);
    const QImage& image = rig.receiver.got[0].image;
    ASSERT_EQ(image.size(), QSize(256, 192));
    // Scale 0.4: the layer covers (6.4, 25.6) to (25.6, 38.4).
    const QRgb inside = image.pixel(15, 32);
    EXPECT_EQ(qAlpha(inside), 255);
    EXPECT_GT(qRed(inside), 150);
    EXPECT_EQ(qAlpha(image.pixel(100, 100)), 0);
    EXPECT_EQ(qAlpha(image.pixel(15, 10)), 0);
}

} // namespace

#include "test_thumbnails.moc"
