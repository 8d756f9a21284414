// The scene graph before it renders: validation state and its scheduling,
// the working-channel rules with their messages, the thumbnail queue; and
// the thumbnail thread delivering images to the main thread through its
// blocking call while the main thread waits for it.

#include "document/scene/SceneGraph.h"
#include "DocCriticals.h"
#include "document/scene/ThumbnailThread.h"

#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using Ilvex::Document::Detail::cSceneGraph;
using Ilvex::Document::Detail::ThumbnailThread;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QCoreApplication>("doc_scenegraph_test"));

using Ilvex::Document::Testing::DocCriticals;

// An RGB plane of the size, every sample of Red and Alpha set to the values,
// the others 0.
PixelPlane::ptr_t redPlane(const ISize& size, std::uint8_t red, std::uint8_t alpha)
{
    // The channel set is a bit mask with one bit per channel id: 0x201c is 0x4 + 0x8 + 0x10 for
    // red, green and blue, plus 0x2000, which is 1 << 13 and so the ChannelId(13) filled with
    // alpha below.
    PixelPlane::ptr_t plane(new PixelPlane(0x201c, DataStorage::ChannelType_UInt8, size));
    DataStorage::fillRect(*plane->channelForWrite(ChannelId_Red), plane->rect(), &red);
    DataStorage::fillRect(*plane->channelForWrite(ChannelId(13)), plane->rect(), &alpha);
    return plane;
}

// A document of the size with one raster layer (id 1) at the position.
DocumentData::ptr_t documentWithLayer(const ISize& docSize, const ISize& layerSize, const DPoint& pos)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetChannelType(DataStorage::ChannelType_UInt8);
    doc->SetSize(docSize);
    // The raw pointer is kept beside the owning one because SetPixels is called through
    // RasterLayer, while AddLayer takes the Layer pointer.
    auto* raster = new RasterLayer;
    Layer::ptr_t layer(raster);
    // Opaque red of 200 is what the thumbnail tests look for later: alpha 255, red above 150,
    // green below 50.
    raster->SetPixels(redPlane(layerSize, 200, 255));
    layer->position = pos;
    // The tests address this layer by the literal id 1, so the id is checked here. The check does
    // not stop the test, and the document is returned either way.
    EXPECT_EQ(doc->AddLayer(layer, 0, 0, 0), 1);
    return doc;
}

// A document with channel type and size but no layer. It brings a graph to StateEmpty, and it
// serves the queue test, which needs only two distinct versions.
DocumentData::ptr_t emptyDocument(const ISize& size)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetChannelType(DataStorage::ChannelType_UInt8);
    doc->SetSize(size);
    return doc;
}

// Counts Validated and keeps the versions it named.
struct ValidatedLog {
    // The pointers are only compared, not followed, since an entry can be null or name a version
    // that has been released.
    std::vector<const DocumentData*> docs;
    // The connection captures this, so a log has to stay where it was built: a copy would keep its
    // own list and receive nothing.
    explicit ValidatedLog(cSceneGraph& sg)
    {
        QObject::connect(&sg, &cSceneGraph::Validated, [this](const DocumentData* d) { docs.push_back(d); });
    }
};

// Runs the event loop's pending work, which is where a deferred validation happens. The second
// pass gives anything posted during the first a chance to run, so the counts checked afterwards
// would also show a surplus validation.
void processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Owns a graph for one test and stops its thread in the destructor body, which runs before the
// member sg is destroyed. This also holds when an ASSERT leaves the test early.
struct Graph {
    cSceneGraph sg{QThread::NormalPriority, true};
    ~Graph() { sg.StopThread(); }
};

TEST(SceneGraph, AFreshGraphIsResetAndUnbound)
{
    Graph g;
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StateReset);
    EXPECT_EQ(g.sg.GetWorkingChannels(), 0u);
    EXPECT_EQ(g.sg.GetEditTarget(), cSceneGraph::EditImage);
    EXPECT_EQ(g.sg.GetViewMode(), 4);
    EXPECT_EQ(g.sg.GetDocument(), nullptr);
    EXPECT_EQ(g.sg.FindNode(1), nullptr);
    EXPECT_EQ(g.sg.GetCompositePyramid().levelCount(), 0);
    EXPECT_EQ(g.sg.GetNavigatorPyramid().levelCount(), 0);
    EXPECT_EQ(g.sg.GetSelectionPyramid().levelCount(), 0);
    EXPECT_EQ(g.sg.GetOverlayPyramid().levelCount(), 0);
    EXPECT_EQ(g.sg.GetEditedLayerInput().channelCount(), 0);
    // A validation of a graph that was never synchronised does nothing.
    ValidatedLog log(g.sg);
    g.sg.Validate(2);
    EXPECT_TRUE(log.docs.empty());
}

TEST(SceneGraph, ADocumentWithoutLayersIsEmptyAndNeverValidates)
{
    Graph g;
    ValidatedLog log(g.sg);
    DocumentData::ptr_t doc = emptyDocument(ISize(64, 64));
    // The result is 0 although the working channels become 0x201c here. With a layer in the
    // document the same first call reports ChangedWorkingChannels, as the next test shows.
    EXPECT_EQ(g.sg.SyncDocument(doc, 0, {}, 1), 0u);
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StateEmpty);
    EXPECT_EQ(g.sg.GetWorkingChannels(), 0x201cu);
    EXPECT_EQ(g.sg.GetDocument(), doc.get());
    processEvents();
    EXPECT_TRUE(log.docs.empty());
    // Nothing is scheduled below the pending state.
    EXPECT_FALSE(g.sg.SetWorkingChannels(0x201c));
    processEvents();
    EXPECT_TRUE(log.docs.empty());
}

TEST(SceneGraph, SyncPendsAndOneDeferredValidationFollowsABurst)
{
    // Follows one graph through three validations. Each step checks the state right after the call
    // and the log only after the events ran, because the two change at different moments.
    Graph g;
    ValidatedLog log(g.sg);
    DocumentData::ptr_t doc = documentWithLayer(ISize(64, 64), ISize(64, 64), DPoint(0, 0));
    // The first set-up lays the working channels out for the document.
    EXPECT_EQ(g.sg.SyncDocument(doc, 0, {1}, 1), cSceneGraph::ChangedWorkingChannels);
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StatePending);
    EXPECT_EQ(g.sg.GetEditedLayerId(), 1);
    EXPECT_EQ(g.sg.GetWorkingChannels(), 0x201cu);
    // More changes in the same turn of the event loop add no validation.
    EXPECT_TRUE(g.sg.SetWorkingChannels(0x1c));
    g.sg.SetActiveLayer(nullptr, 0, false);
    EXPECT_TRUE(log.docs.empty()) << "the validation is deferred";
    processEvents();
    ASSERT_EQ(log.docs.size(), 1u);
    EXPECT_EQ(log.docs[0], doc.get());
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StateValidated);
    // The graph remembers the serials of the version and of its root at validation, which ties the
    // validated state to exactly this document.
    EXPECT_EQ(g.sg.GetValidatedDocSerial(), doc->serial());
    EXPECT_EQ(g.sg.GetValidatedRootSerial(), doc->root->serial());

    // The same structure again: nothing to do.
    EXPECT_EQ(g.sg.SyncDocument(doc, 0, {1}, 1), 0u);
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StateValidated);
    processEvents();
    EXPECT_EQ(log.docs.size(), 1u);

    // A forced rebuild (bit 3) pends and validates again.
    EXPECT_EQ(g.sg.SyncDocument(doc, 0, {1}, 9), 0u);
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StatePending);
    processEvents();
    EXPECT_EQ(log.docs.size(), 2u);

    // So does a structure change announced through InvalidateStructure.
    g.sg.InvalidateStructure();
    // The empty list of selected layers also clears the edited layer, which is why its id is 0 on
    // the next line.
    g.sg.SyncDocument(doc, 0, {}, 1);
    EXPECT_EQ(g.sg.GetEditedLayerId(), 0);
    processEvents();
    EXPECT_EQ(log.docs.size(), 3u);

    // A synchronous validation of a valid graph announces nothing new.
    g.sg.Validate(2);
    EXPECT_EQ(log.docs.size(), 3u);
}

TEST(SceneGraph, ValidateAtOnceDoesNotWaitForTheEventLoop)
{
    Graph g;
    ValidatedLog log(g.sg);
    DocumentData::ptr_t doc = documentWithLayer(ISize(32, 32), ISize(32, 32), DPoint(0, 0));
    g.sg.SyncDocument(doc, 0, {}, 1);
    // SyncDocument has already posted a validation, so this call overtakes it. The log must show
    // one entry now and still one after the events ran.
    g.sg.Validate(2);
    ASSERT_EQ(log.docs.size(), 1u);
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StateValidated);
    // The posted validation finds nothing left to do.
    processEvents();
    EXPECT_EQ(log.docs.size(), 1u);
}

TEST(SceneGraph, RemovingTheLastLayerPendsAndValidates)
{
    Graph g;
    ValidatedLog log(g.sg);
    DocumentData::ptr_t doc = documentWithLayer(ISize(32, 32), ISize(32, 32), DPoint(0, 0));
    g.sg.SyncDocument(doc, 0, {}, 1);
    processEvents();
    // The copied version shares its root with doc until it is detached. Clearing the children
    // without the detach would take the layer out of the first version as well.
    DocumentData::ptr_t after(new DocumentData(*doc));
    after->root.detach();
    after->root->children.clear();
    g.sg.SyncDocument(after, 0, {}, 1);
    // Unlike a fresh graph given an empty document, which goes to StateEmpty, one that has
    // validated layers must pend, so that listeners hear that the layer has gone.
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StatePending);
    processEvents();
    ASSERT_EQ(log.docs.size(), 2u);
    EXPECT_EQ(log.docs[1], after.get());
}

TEST(SceneGraph, AValidationOfAVersionThatHasGoneNamesNone)
{
    Graph g;
    ValidatedLog log(g.sg);
    {
        // The graph does not keep the version alive: the last owning pointer goes at the end of
        // this block, before the event loop has run. The posted validation still comes, but with a
        // null document and both serials 0, so a receiver of Validated has to accept null.
        DocumentData::ptr_t doc = documentWithLayer(ISize(32, 32), ISize(32, 32), DPoint(0, 0));
        g.sg.SyncDocument(doc, 0, {}, 1);
    }
    processEvents();
    ASSERT_EQ(log.docs.size(), 1u);
    EXPECT_EQ(log.docs[0], nullptr);
    EXPECT_EQ(g.sg.GetValidatedDocSerial(), 0);
    EXPECT_EQ(g.sg.GetValidatedRootSerial(), 0);
}

TEST(SceneGraph, ResetDropsTheDocumentAndTheSerials)
{
    Graph g;
    DocumentData::ptr_t doc = documentWithLayer(ISize(32, 32), ISize(32, 32), DPoint(0, 0));
    g.sg.SyncDocument(doc, 0, {1}, 1);
    g.sg.Validate(2);
    g.sg.Reset();
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StateReset);
    EXPECT_EQ(g.sg.GetDocument(), nullptr);
    EXPECT_EQ(g.sg.GetEditedLayerId(), 0);
    EXPECT_EQ(g.sg.GetValidatedDocSerial(), 0);
    EXPECT_EQ(g.sg.GetValidatedRootSerial(), 0);
    // The next synchronisation rebuilds from scratch.
    ValidatedLog log(g.sg);
    // The log was connected only after the reset, so the single entry expected below belongs to
    // this synchronisation and not to the earlier Validate.
    g.sg.SyncDocument(doc, 0, {1}, 4);
    EXPECT_EQ(g.sg.GetState(), cSceneGraph::StatePending);
    processEvents();
    EXPECT_EQ(log.docs.size(), 1u);
}

TEST(SceneGraph, WorkingChannelRules)
{
    // One request and its whole outcome: the returned flag, the channels and edit target
    // afterwards, and the message if one is due. Target 1 is EditImage; 2 is the target when a
    // layer's alpha is edited.
    struct Case {
        const char* what;
        std::uint32_t request;
        bool changed;
        std::uint32_t working;
        int target;
        const char* message; // start of the critical message, or null
    };
    // Each case starts from a validated RGB document whose working
    // channels are the document's set (0x201c); layer 1 has no mask.
    const Case cases[] = {
        {"the same set", 0x201c, false, 0x201c, 1, nullptr},
        {"the same set with bits outside the mask", 0x201c | 0x1 | 0x40000, false, 0x201c, 1, nullptr},
        {"red, green and blue", 0x1c, true, 0x1c, 1, nullptr},
        {"red alone", 0x4, true, 0x4, 1, nullptr},
        {"cyan on an RGB document", 0x20, false, 0x201c, 1,
         "Set working channels from different color space ( old: 2 , new: 3"},
        {"L on an RGB document", 0x200, false, 0x201c, 1,
         "Set working channels from different color space ( old: 2 , new: 4"},
        {"nothing", 0, false, 0x201c, 1, "Set empty working channels\n"},
        {"alpha and mask", 0x6000, false, 0x201c, 1, "Working extra channels must be one\n"},
        {"the mask of a layer without one", 0x4000, false, 0x201c, 1, nullptr},
        {"the selection without one", 0x8000, false, 0x201c, 1, nullptr},
        {"the alpha of a raster layer", 0x2000, true, 0x2000, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new graph and document for each case keep an accepted change, such as red alone, from
        // becoming the starting point of the next one.
        Graph g;
        ValidatedLog log(g.sg);
        DocumentData::ptr_t doc = documentWithLayer(ISize(32, 32), ISize(32, 32), DPoint(0, 0));
        g.sg.SyncDocument(doc, 0, {1}, 1);
        g.sg.Validate(2);
        ASSERT_EQ(log.docs.size(), 1u);
        // The collector is created after the set-up, so it holds only what SetWorkingChannels
        // itself reports.
        DocCriticals messages;
        EXPECT_EQ(g.sg.SetWorkingChannels(c.request), c.changed);
        EXPECT_EQ(g.sg.GetWorkingChannels(), c.working);
        EXPECT_EQ(g.sg.GetEditTarget(), c.target);
        if (c.message) {
            ASSERT_EQ(messages.texts().size(), 1);
            // Only the start is compared, because the colour space messages continue after the
            // part given in the table.
            EXPECT_TRUE(messages.texts()[0].startsWith(QString::fromUtf8(c.message))) << messages.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
        }
        // A change, and only a change, schedules a validation.
        EXPECT_EQ(g.sg.GetState(), c.changed ? cSceneGraph::StatePending : cSceneGraph::StateValidated);
        // The set-up accounts for one log entry, so an accepted change gives two in all and a
        // refused or equal request stays at one.
        processEvents();
        EXPECT_EQ(log.docs.size(), c.changed ? 2u : 1u);
    }
}

TEST(SceneGraph, ViewModeFollowsTheEditedChannel)
{
    Graph g;
    DocumentData::ptr_t doc = documentWithLayer(ISize(32, 32), ISize(32, 32), DPoint(0, 0));
    g.sg.SyncDocument(doc, 0, {1}, 1);
    // The result tells whether the visible mode changed, not whether the value was taken: 2 is
    // stored and read back below, yet the call returns false because the image is being shown.
    EXPECT_FALSE(g.sg.SetMaskViewMode(0));
    EXPECT_FALSE(g.sg.SetMaskViewMode(2)) << "the mask is not shown";
    EXPECT_EQ(g.sg.GetMaskViewMode(), 2);
    ASSERT_TRUE(g.sg.SetWorkingChannels(0x2000));
    EXPECT_EQ(g.sg.GetViewMode(), 4) << "a layer's alpha is always seen as the image";
    ASSERT_TRUE(g.sg.SetWorkingChannels(0x201c));
    EXPECT_EQ(g.sg.GetEditTarget(), cSceneGraph::EditImage);
    EXPECT_EQ(g.sg.GetViewMode(), 4);
}

TEST(SceneGraph, ThumbnailQueue)
{
    Graph g;
    DocumentData::ptr_t doc = emptyDocument(ISize(8, 8));
    DocumentData::ptr_t other = emptyDocument(ISize(8, 8));
    using Q = std::vector<std::pair<int, int>>; // kind, id
    // Lists the entries of one version in queue order. Both the order and the filter matter, since
    // entries of two versions share the queue.
    auto queued = [&](const DocumentData* d) {
        Q out;
        for (const auto& r : g.sg.GetThumbnailQueue())
            if (r.document.data() == d)
                out.emplace_back(r.kind, r.id);
        return out;
    };

    // Flag 4 queues kind 0 and flag 8 queues kind 1 for layer 5. The entry {0, 0} for the document
    // itself comes ahead of them, which makes three.
    g.sg.RequestThumbnails(doc, 5, 4 | 8);
    EXPECT_EQ(queued(doc.get()), (Q{{0, 0}, {0, 5}, {1, 5}}));
    g.sg.RequestThumbnails(doc, 5, 4 | 8);
    EXPECT_EQ(g.sg.GetThumbnailQueue().size(), 3u) << "identical requests merge";
    // Flags 0x10 and 0x20 give kinds 2 and 4 for id 7. The document entry is already queued for
    // this version, so only two are added and the total is five.
    g.sg.RequestThumbnails(doc, 7, 0x10 | 0x20);
    EXPECT_EQ(queued(doc.get()), (Q{{0, 0}, {0, 5}, {1, 5}, {2, 7}, {4, 7}}));
    g.sg.RequestThumbnails(doc, 9, 0);
    EXPECT_EQ(g.sg.GetThumbnailQueue().size(), 5u);

    // Another version gets its own document entry; a selection or path
    // request alone does not ask for one.
    g.sg.RequestThumbnail(3, other, 2);
    // Flag 2 asks for the document's entry alone. The second call names id 4, but that adds
    // neither an entry for the id nor a second {0, 0}.
    g.sg.RequestThumbnails(other, 0, 2);
    g.sg.RequestThumbnails(other, 4, 2);
    EXPECT_EQ(queued(other.get()), (Q{{3, 2}, {0, 0}}));

    // With thumbnails off nothing is queued.
    g.sg.GetThumbnailQueue().clear();
    g.sg.SetFullUpdates(false);
    g.sg.RequestThumbnails(doc, 5, 4);
    g.sg.RequestThumbnail(3, doc, 1);
    EXPECT_TRUE(g.sg.GetThumbnailQueue().empty());

    // A graph built with false as its second argument queues no thumbnails from the start, just
    // like one after SetFullUpdates(false). It is not held by a Graph, so its thread has to be
    // stopped by hand at the end.
    cSceneGraph aux(QThread::LowPriority, false);
    aux.RequestThumbnails(doc, 0, 2);
    EXPECT_TRUE(aux.GetThumbnailQueue().empty());
    aux.StopThread();
}

TEST(SceneGraph, BeginLayerChangeQueuesItsThumbnailsOnceBuilt)
{
    Graph g;
    DocumentData::ptr_t doc = documentWithLayer(ISize(32, 32), ISize(32, 32), DPoint(0, 0));
    Layer* layer = doc->FindLayer(1).get();
    // The same request is made before and after SyncDocument. Only the second may queue, and it
    // gives two entries: the document's at index 0 and the layer's at index 1.
    g.sg.BeginLayerChange(1, layer, false, doc, 4);
    EXPECT_TRUE(g.sg.GetThumbnailQueue().empty()) << "nothing before the graph is built";
    g.sg.SyncDocument(doc, 0, {1}, 1);
    g.sg.BeginLayerChange(1, layer, true, doc, 4);
    ASSERT_EQ(g.sg.GetThumbnailQueue().size(), 2u);
    EXPECT_EQ(g.sg.GetThumbnailQueue()[1].id, 1);
    EXPECT_EQ(g.sg.ReplaceWithRasterNode(1, nullptr), 0u);
}

TEST(SceneGraph, ACompositeWithoutLevelsGivesAnEmptyThumbnailPlane)
{
    Graph g;
    const PixelPlane plane = g.sg.CompositeThumbnailPlane();
    // A graph without composite levels returns a plane with no channels instead of failing. A
    // thumbnail test further down uses this plane as its empty source.
    EXPECT_EQ(plane.channelCount(), 0);
    EXPECT_TRUE(plane.size().isEmpty());
}

// ---- thumbnail thread

// The workspace's side: takes each delivered job on its own thread.
class ThumbReceiver : public QObject {
    Q_OBJECT

public:
    struct Got {
        int tag;
        int kind;
        int id;
        QString key;
        QImage image;
        const DocumentData* document;
        QThread* thread;
    };
    std::vector<Got> got;

public slots:
    // StartThread gets this slot as text through SLOT(), so name and parameter types must match
    // that text exactly. A mismatch is found only at run time, not by the compiler.
    void SignalFromThumbnailThread(int tag, const void* userData)
    {
        const auto* job = static_cast<const ThumbnailThread::Job*>(userData);
        // The fields are copied into the log because the job is only borrowed for the duration of
        // the call. The current thread is recorded to prove where the delivery ran.
        got.push_back({tag, job->kind, job->id, job->key, job->image, job->document.data(), QThread::currentThread()});
    }
};

// A job that takes its time before rendering, so that the main thread is
// certainly waiting when the delivery comes.
class SlowThumbnails : public ThumbnailThread {
protected:
    void DoWork() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ThumbnailThread::DoWork();
    }
};

// The receiver is declared before the thread, so it is destroyed after it, and the destructor
// stops the thread while the receiver still exists.
struct ThumbRig {
    ThumbReceiver receiver;
    SlowThumbnails thread;
    ThumbRig()
    {
        thread.StartThread(&receiver, SLOT(SignalFromThumbnailThread(int, const void*)), false, QThread::LowPriority);
    }
    ~ThumbRig() { thread.StopThread(); }
    void post(ThumbnailThread::Job job) { thread.LockedCall(&job); }
    // Runs the posted jobs while the main thread waits, processing events
    // as the wait does.
    void run()
    {
        // Tests post all their jobs before enabling the thread. That makes the rendering order
        // predictable and lets a document disappear while its job is still queued.
        thread.SetEnabled(true);
        // The wait has to process events: the worker delivers through a blocking call into this
        // thread, and a wait that handled no events would leave both threads waiting for each
        // other.
        thread.WaitIdle(QEventLoop::AllEvents);
    }
};

ThumbnailThread::Job layerJob(const DocumentData::ptr_t& doc, int id, const QString& key)
{
    ThumbnailThread::Job job;
    // The id must exist in the document and the layer must have pixels, as both pointers are
    // followed below without a check.
    const Layer* layer = doc->FindLayer(id).get();
    job.kind = 0;
    // The job does not keep the document alive, so the caller must hold it until run() has
    // returned, unless the job is meant to be dropped.
    job.document = doc.get();
    job.id = id;
    job.object = const_cast<Layer*>(layer);
    job.source = *layer->GetPixels();
    // The conversion cuts off fractions towards zero, so 32.7 becomes 32 and -0.5 becomes 0. The
    // tests use whole positions only.
    job.offset = IPoint(int(layer->position.x), int(layer->position.y));
    job.key = key;
    return job;
}

TEST(ThumbnailThread, DeliversALayerToTheMainThreadWhileItWaits)
{
    ThumbRig rig;
    DocumentData::ptr_t doc = documentWithLayer(ISize(512, 256), ISize(512, 256), DPoint(0, 0));
    rig.post(layerJob(doc, 1, "k1"));
    QElapsedTimer timer;
    timer.start();
    rig.run();
    // The job sleeps 150 ms; the lower bound of 100 leaves room for timer inaccuracy and still
    // shows that the main thread was waiting when the image came.
    EXPECT_GE(timer.elapsed(), 100) << "the job was slow";
    ASSERT_EQ(rig.receiver.got.size(), 1u);
    const auto& got = rig.receiver.got[0];
    EXPECT_EQ(got.tag, 0);
    EXPECT_EQ(got.kind, 0);
    EXPECT_EQ(got.id, 1);
    EXPECT_EQ(got.key, "k1");
    EXPECT_EQ(got.document, doc.get());
    EXPECT_EQ(got.thread, QCoreApplication::instance()->thread());
    ASSERT_FALSE(got.image.isNull());
    // The 512 x 256 document is halved to 256 x 128, which keeps its proportions, and pixel (128,
    // 64) is the centre of that image.
    EXPECT_EQ(got.image.size(), QSize(256, 128));
    const QRgb px = got.image.pixel(128, 64);
    EXPECT_EQ(qAlpha(px), 255);
    EXPECT_GT(qRed(px), 150);
    EXPECT_LT(qGreen(px), 50);
}

TEST(ThumbnailThread, AnObjectOffTheOriginIsShownInTheDocumentsFrame)
{
    ThumbRig rig;
    // A 64 x 64 layer at (32, 32) of a 128 x 128 document, and one that
    // sticks out of the canvas on the right.
    DocumentData::ptr_t doc = documentWithLayer(ISize(128, 128), ISize(64, 64), DPoint(32, 32));
    DocumentData::ptr_t out = documentWithLayer(ISize(128, 128), ISize(64, 64), DPoint(96, 0));
    rig.post(layerJob(doc, 1, "inside"));
    rig.post(layerJob(out, 1, "sticking out"));
    rig.run();
    ASSERT_EQ(rig.receiver.got.size(), 2u);
    for (const auto& got : rig.receiver.got) {
        SCOPED_TRACE(got.key.toStdString());
        // The image has the size of the 128 x 128 document, not of the 64 x 64 layer, and a
        // document this small is not enlarged. Pixel positions below are therefore document
        // positions.
        ASSERT_EQ(got.image.size(), QSize(128, 128));
    }
    // The newest request is rendered first.
    ASSERT_EQ(rig.receiver.got[0].key, "sticking out");
    const QImage& in = rig.receiver.got[1].image;
    // The inner layer covers 32 to 95 on both axes, so 10 and 100 fall outside it and 64 inside.
    EXPECT_EQ(qAlpha(in.pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(in.pixel(64, 64)), 255);
    EXPECT_EQ(qAlpha(in.pixel(100, 100)), 0);
    const QImage& edge = rig.receiver.got[0].image;
    // This layer starts at x = 96 and would reach 159, but the canvas ends at 127. Rows 0 to 63
    // are covered, so (120, 10) is opaque, while (90, 10) and (120, 100) stay transparent.
    EXPECT_EQ(qAlpha(edge.pixel(90, 10)), 0);
    EXPECT_EQ(qAlpha(edge.pixel(120, 10)), 255);
    EXPECT_EQ(qAlpha(edge.pixel(120, 100)), 0);
}

TEST(ThumbnailThread, AnEmptySourceGetsTheTransparentFallback)
{
    ThumbRig rig;
    Graph g;
    DocumentData::ptr_t doc = documentWithLayer(ISize(64, 64), ISize(64, 64), DPoint(0, 0));
    ThumbnailThread::Job job;
    job.kind = 0;
    job.document = doc.get();
    job.object = doc->root.get();
    job.source = g.sg.CompositeThumbnailPlane();
    rig.post(job);
    rig.run();
    ASSERT_EQ(rig.receiver.got.size(), 1u);
    const QImage& image = rig.receiver.got[0].image;
    ASSERT_EQ(image.size(), QSize(256, 256));
    // The fallback is white with alpha 0. Opposite corners of the 256 x 256 image are checked to
    // show that it is filled throughout.
    EXPECT_EQ(image.pixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(image.pixel(255, 255), 0x00FFFFFFu);
}

TEST(ThumbnailThread, JobsWhoseVersionHasGoneAreDropped)
{
    ThumbRig rig;
    DocumentData::ptr_t kept = documentWithLayer(ISize(64, 64), ISize(64, 64), DPoint(0, 0));
    {
        // This version is released at the end of the block, after its job was posted but before
        // run() enables the thread. Running inside the block would deliver both jobs.
        DocumentData::ptr_t gone = documentWithLayer(ISize(64, 64), ISize(64, 64), DPoint(0, 0));
        rig.post(layerJob(gone, 1, "gone"));
    }
    rig.post(layerJob(kept, 1, "kept"));
    rig.run();
    ASSERT_EQ(rig.receiver.got.size(), 1u);
    EXPECT_EQ(rig.receiver.got[0].key, "kept");
}

} // namespace

#include "test_scenegraph.moc"
