// Changes that reach the graph while its job renders: during the priority
// pass (the render goes on and validates again afterwards), during the full
// pass (it stops and starts over), panning onto dirty and onto clean parts,
// a synchronous validation over a coarser shown level, a level with nothing
// to render, the single pass for a large visible part, and the mask overlay
// after the edited mask is painted; a synchronous validation whose wait for
// the job runs a validation that starts another render.

#include "SceneGraphTestSupport.h"

#include "gpu/FastViewport.h"

#include "support/QtAppEnvironment.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

using namespace SceneTest;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_scenegraphasync_test"));

const ISize kBig(2048, 1536); // levels 2048, 1024 and 512 wide
constexpr std::uint32_t kRGBA = 0x201c;

// Five full-size layers, so that the full pass at level 0 takes long
// enough for a change to land inside it; the top one is painted.
DocumentData::ptr_t bigDocument(int* top)
{
    const IRect whole(0, 0, kBig.width, kBig.height);
    DocBuilder b(kBig);
    b.raster(fill({1, 1, 1}, 1.0, whole));
    LayerDesc m = fill({1, 0, 0}, 0.8, IRect(100, 100, 1500, 1200));
    m.mode = ModeMultiply;
    b.raster(m);
    LayerDesc s = fill({0, 0.4, 0.2}, 0.7, whole);
    s.mode = ModeScreen;
    b.raster(s);
    LayerDesc m2 = fill({0.9, 0.8, 0.1}, 0.6, whole);
    m2.mode = ModeMultiply;
    b.raster(m2);
    const int id = b.raster(fill({0.2, 0.3, 0.9}, 0.5, whole));
    if (top)
        *top = id;
    return b.doc;
}

// A version of the document with a dab of green on the layer (a layer at
// the origin, so layer and document coordinates agree).
DocumentData::ptr_t paintVersion(const DocumentData& doc, int id, const IRect& dab, double value)
{
    return newVersion(doc, id, [=](Layer& l) {
        auto& r = static_cast<RasterLayer&>(l);
        PixelPlane::ptr_t plane(new PixelPlane(*r.GetPixels()));
        CombineTest::fillUnit(*plane->channelForWrite(ChannelId_Green), dab.intersected(plane->rect()), value);
        r.SetPixels(plane);
    });
}

// How the workspace hands an edit of one layer over: it detaches the layer
// (and the groups above it) into the new version, invalidates what it
// painted and synchronises; the node tree stays.
void changeInPlace(cSceneGraph& g, const DocumentData::ptr_t& next, int id, std::uint32_t channels, const IRect& area,
                   const std::vector<int>& selected = {})
{
    g.BeginLayerChange(id, next->FindLayer(id).get(), true, next, 0);
    RectRegion region;
    region.assign(area);
    g.InvalidateLayerRegion(id, channels, region);
    g.SyncDocument(next, 0, selected, 1);
}

// The RGBA samples of a rectangle of the shown level 0.
std::vector<std::uint8_t> pixels(const DataPyramid& pyramid, const IRect& r)
{
    std::vector<std::uint8_t> out(size_t(r.width()) * size_t(r.height()) * 4);
    pyramid.getData(r, out.data(), unsigned(r.width() * 4), PixelFormat(kRGBA, ChannelType_UInt8));
    return out;
}

std::vector<std::uint8_t> pixels(const PixelPlane& plane, const IRect& r)
{
    DataPyramid p;
    p.assignPlane(plane);
    return pixels(p, r);
}

// The top layer at a quarter of its opacity: the whole image changes.
void quarterOpacity(Layer& l)
{
    l.combiner = Scriptable::ptr<LayerCombiner>(static_cast<LayerCombiner*>(l.combiner->Clone()));
    l.combiner->SetOpacity(0.25f);
}

// Processes events for a while and reports whether anything more arrived.
void settle(int ms = 100)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A graph that shows a document validated at once, with a viewport of the
// geometry and zoom attached afterwards; the queued validation of the first
// synchronisation has run and the delivery record is empty.
struct ShownGraph {
    GPU::FastViewport viewport;
    RecordingGraph g;
    DocumentData::ptr_t doc;
    int top = 0;

    ShownGraph(const IRect& geometry, double zoom, const DPoint& pivot = DPoint(0, 0))
    {
        viewport.SetBaseSize(kBig);
        viewport.SetGeometry(geometry);
        viewport.ApplyZoom(pivot, DPoint(zoom, zoom), false);
        doc = bigDocument(&top);
        g.SyncDocument(doc, 0, {}, 1);
        g.Validate(2);
        QCoreApplication::processEvents();
        g.tags.clear();
        g.AttachViewport(&viewport);
    }
};

// The small view used for a render with a priority pass: the top-left
// corner at zoom 1, 300 x 200.
const IRect kSmallView(0, 0, 300, 200);

// Waits briefly after the delivery of the priority pass, so that the job has
// entered the full pass, then runs the action on the GUI thread. The full
// pass over the full-size layers takes far longer than the pause; *early
// tells whether the full pass had not delivered yet when the action ran.
void duringFullPass(RecordingGraph& g, std::function<void()> action, std::shared_ptr<bool> early = nullptr)
{
    auto done = std::make_shared<bool>(false);
    g.onDelivery = [&g, done, action, early](int tag, const void* data) {
        if (tag == 1 && data && !*done) {
            *done = true;
            QTimer::singleShot(3, &g, [&g, action, early] {
                if (early)
                    *early = g.tags == std::vector<int>{1};
                action();
            });
        }
    };
}

// A scenario whose action must land inside the full pass: on a loaded
// machine the pass may end before the pause does, so it is tried again a
// few times. attempt returns true when its action landed (the render was
// stopped) and has then checked everything; a graph that never stops fails.
void untilLanded(const std::function<bool()>& attempt)
{
    for (int i = 0; i < 6; ++i)
        if (attempt())
            return;
    ADD_FAILURE() << "the render was never stopped by an action inside its full pass";
}

TEST(AsyncChange, DuringThePriorityPassBothPassesDeliverAndOneValidationFollows)
{
    ShownGraph s(kSmallView, 1.0);
    const DocumentData::ptr_t next = paintVersion(*s.doc, s.top, IRect(600, 400, 664, 464), 0.8);
    const IRect dab(100, 50, 164, 114);
    const DocumentData::ptr_t later = paintVersion(*next, s.top, dab, 0.9);
    bool injected = false;
    // Deliveries run on the GUI thread while the job waits: the change lands
    // between the priority pass and the full pass.
    s.g.onDelivery = [&](int tag, const void* data) {
        if (tag == 1 && data && !injected) {
            injected = true;
            changeInPlace(s.g, later, s.top, kRGBA, dab);
        }
    };
    s.g.SyncDocument(next, 0, {}, 1);
    ASSERT_TRUE(s.g.waitValidated(2));
    settle();
    EXPECT_TRUE(injected);
    // The first render finishes both passes; its end posts one validation,
    // which renders again (visible part first).
    // The second render's full pass finds nothing left (the change lay in
    // the view): it ends with the final delivery of two passes.
    EXPECT_EQ(s.g.tags, (std::vector<int>{1, 2, 1, -102}));
    ASSERT_EQ(s.g.validated.size(), 2u) << "no announcement for the version overtaken";
    EXPECT_EQ(s.g.validated.back(), later.get());
    s.g.onDelivery = nullptr;
    s.g.Validate(2);
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), freshRender(later)));
}

TEST(AsyncChange, DuringTheFullPassTheRenderStopsAndTheNextOneCompletes)
{
    untilLanded([] {
        ShownGraph s(kSmallView, 1.0);
        // The whole image changes, so that the full pass is long.
        const DocumentData::ptr_t next = newVersion(*s.doc, s.top, quarterOpacity);
        const IRect dab(1800, 1300, 1864, 1364);
        const DocumentData::ptr_t later = paintVersion(*next, s.top, dab, 0.9);
        auto early = std::make_shared<bool>(false);
        duringFullPass(s.g, [&] { changeInPlace(s.g, later, s.top, kRGBA, dab); }, early);
        s.g.SyncDocument(next, 0, {}, 1);
        EXPECT_TRUE(s.g.waitValidated(2));
        settle();
        if (!*early || s.g.tags.size() < 2 || s.g.tags[1] != -101)
            return false;
        // The full pass stops (no delivery of pass 2); the render reports
        // one pass run with its final delivery; then a whole render
        // follows, its priority pass finding the view rendered already.
        EXPECT_EQ(s.g.tags, (std::vector<int>{1, -101, 1, 2}));
        EXPECT_EQ(s.g.validated.size(), 2u) << "no announcement for the version overtaken";
        EXPECT_EQ(s.g.validated.back(), later.get());
        // The render that completed shows the new version without a
        // synchronous validation.
        EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), freshRender(later)));
        return true;
    });
}

TEST(AsyncPan, OntoDirtyAreaDuringTheFullPassRestartsWithTheNewViewFirst)
{
    ShownGraph first(kSmallView, 1.0);
    const DocumentData::ptr_t firstNext = newVersion(*first.doc, first.top, quarterOpacity);
    const PixelPlane fresh = freshRender(firstNext);
    untilLanded([&] {
        ShownGraph s(kSmallView, 1.0);
        // The opacity of the top layer: everything is dirty.
        const DocumentData::ptr_t next = newVersion(*s.doc, s.top, quarterOpacity);
        const IRect newView(1500, 1100, 1800, 1300); // where the view goes
        const IRect farAway(200, 1300, 264, 1364);   // neither view, rendered last
        auto early = std::make_shared<bool>(false);
        duringFullPass(
            s.g,
            [&] {
                s.viewport.ApplyPan(DPoint(1650, 1200), false);
                s.g.ViewportPanned();
            },
            early);
        int deliveries = 0;
        bool newViewFirst = false, farStillOld = false;
        auto inner = s.g.onDelivery;
        s.g.onDelivery = [&](int tag, const void* data) {
            inner(tag, data);
            // A delivery comes here before the graph shows it: at the second
            // render's full pass the pyramid shows what its priority pass
            // delivered. The new view is finished, a part outside it is not.
            if (data && ++deliveries == 3) {
                newViewFirst = pixels(s.g.GetCompositePyramid(), newView) == pixels(fresh, newView);
                farStillOld = pixels(s.g.GetCompositePyramid(), farAway) != pixels(fresh, farAway);
            }
        };
        s.g.SyncDocument(next, 0, {}, 1);
        EXPECT_TRUE(s.g.waitValidated(2));
        settle();
        const auto r = s.viewport.GetVisibleImageRect(nullptr, true);
        EXPECT_EQ(IRect(int(r.left), int(r.top), int(r.right), int(r.bottom)), newView) << "the pan as meant";
        if (!*early || s.g.tags.size() < 2 || s.g.tags[1] != -101)
            return false;
        EXPECT_EQ(s.g.tags, (std::vector<int>{1, -101, 1, 2}));
        EXPECT_TRUE(newViewFirst);
        EXPECT_TRUE(farStillOld);
        EXPECT_EQ(s.g.validated.size(), 2u);
        EXPECT_EQ(s.g.validated.back(), next.get());
        EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), fresh));
        return true;
    });
}

TEST(AsyncPan, OntoCleanAreaDoesNothing)
{
    ShownGraph s(kSmallView, 1.0);
    const DocumentData::ptr_t next =
        newVersion(*s.doc, s.top, quarterOpacity);
    // The priority pass rendered the view rounded out to tiles
    // (0, 0, 320, 256); a small pan stays inside it.
    duringFullPass(s.g, [&] {
        s.viewport.ApplyPan(DPoint(160, 120), false);
        s.g.ViewportPanned();
    });
    s.g.SyncDocument(next, 0, {}, 1);
    ASSERT_TRUE(s.g.waitValidated(2));
    settle();
    const auto r = s.viewport.GetVisibleImageRect(nullptr, true);
    ASSERT_GT(r.left, 0.0) << "the view moved";
    ASSERT_LE(r.right, 320.0);
    ASSERT_LE(r.bottom, 256.0);
    EXPECT_EQ(s.g.tags, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.g.validated.size(), 2u);
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), freshRender(next)));
}

// A graph that shows level 2 after an asynchronous render at zoom 1/4 over
// the whole image.
struct CoarseShown : ShownGraph {
    DocumentData::ptr_t next;
    CoarseShown() : ShownGraph(IRect(0, 0, 600, 500), 0.25)
    {
        next = newVersion(*doc, top, [](Layer& l) { l.position = DPoint(40, 24); });
        g.SyncDocument(next, 0, {}, 1);
    }
};

TEST(AsyncLevels, ValidateNowOverACoarserShownLevelRendersLevelZeroAtOnce)
{
    CoarseShown s;
    ASSERT_TRUE(s.g.waitValidated(2));
    ASSERT_EQ(s.g.GetCompositePyramid().baseLevel(), 2);
    s.g.tags.clear();
    s.g.Validate(2);
    // No event processed: the render ran on this thread.
    EXPECT_EQ(s.g.tags, (std::vector<int>{1}));
    EXPECT_EQ(s.g.GetRenderLevel(), 0);
    EXPECT_EQ(s.g.GetCompositePyramid().baseLevel(), 0);
    ASSERT_EQ(s.g.validated.size(), 3u);
    EXPECT_EQ(s.g.validated.back(), s.next.get());
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), freshRender(s.next)));
}

TEST(AsyncLevels, ALevelWithNothingDirtyOnlyMovesTheBaseLevel)
{
    CoarseShown s;
    ASSERT_TRUE(s.g.waitValidated(2));
    s.g.Validate(2); // level 0 now clean and shown; level 2 clean since the render
    ASSERT_EQ(s.g.GetCompositePyramid().baseLevel(), 0);
    // A version that changes nothing visible: the validation it posts has
    // nothing to render at the zoom's level.
    const DocumentData::ptr_t same = newVersion(*s.next, s.top, [](Layer&) {});
    int updates = 0;
    QObject::connect(&s.g.GetCompositePyramid(), &DataPyramid::Updated, [&](int) { ++updates; });
    s.g.tags.clear();
    s.g.SyncDocument(same, 0, {}, 1);
    ASSERT_TRUE(s.g.waitValidated(4));
    settle();
    EXPECT_EQ(s.g.tags, (std::vector<int>{-100})) << "no pass, one final delivery with tag 0";
    EXPECT_EQ(s.g.GetRenderLevel(), 2);
    EXPECT_EQ(s.g.GetCompositePyramid().baseLevel(), 2);
    EXPECT_EQ(updates, 0) << "nothing new to show";
    EXPECT_EQ(s.g.validated.back(), same.get());
    s.g.Validate(2);
    EXPECT_EQ(s.g.GetCompositePyramid().baseLevel(), 0);
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), freshRender(same)));
}

// Ends the process when a call does not return in time: a call that waits
// for itself never does, and the test must fail rather than hang.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, const char* what)
        : thread_([this, limit, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "%s\n", what);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

// Right after a render on the job, a change posts its validation and a
// synchronous one follows at once. Stopping the job waits for it with events
// processed, and the posted validation, run inside that wait, starts a render
// on the job: the synchronous call stops that one too and renders here (it
// used to hand its result over to itself and wait forever).
TEST(AsyncLevels, ValidateNowWhoseWaitStartsARenderOnTheJobStillRendersAtOnce)
{
    ShownGraph s(kSmallView, 1.0);
    const DocumentData::ptr_t next = paintVersion(*s.doc, s.top, IRect(600, 400, 664, 464), 0.8);
    s.g.SyncDocument(next, 0, {}, 1);
    ASSERT_TRUE(s.g.waitValidated(2));
    settle();
    ASSERT_TRUE(s.g.IsEnabled()) << "the job is left enabled after its render";
    const IRect dab(100, 50, 164, 114);
    const DocumentData::ptr_t later = paintVersion(*next, s.top, dab, 0.9);
    changeInPlace(s.g, later, s.top, kRGBA, dab);
    const size_t before = s.g.validated.size();
    {
        const Watchdog dog(std::chrono::seconds(30), "the synchronous validation waits for itself");
        s.g.Validate(2);
    }
    ASSERT_GT(s.g.validated.size(), before);
    EXPECT_EQ(s.g.validated.back(), later.get());
    EXPECT_FALSE(s.g.IsBusy()) << "a render on the job goes on over the synchronous one";
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), freshRender(later)));
    // A render the view asks for afterwards runs on the job again.
    const DocumentData::ptr_t moved = paintVersion(*later, s.top, IRect(700, 500, 764, 564), 0.3);
    s.g.SyncDocument(moved, 0, {}, 1);
    ASSERT_TRUE(s.g.waitValidated(s.g.validated.size() + 1));
    settle();
    EXPECT_EQ(s.g.validated.back(), moved.get());
    s.g.Validate(2);
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), freshRender(moved)));
}

struct ViewRow {
    const char* name;
    IRect geometry; // at zoom 1, pivot at the image's centre
    std::vector<int> tags;
};

class AsyncPasses : public ::testing::TestWithParam<ViewRow> {};

// A priority pass only while the visible part is at most half the image.
TEST_P(AsyncPasses, PriorityPassOnlyUpToHalfTheImage)
{
    const ViewRow row = GetParam();
    ShownGraph s(row.geometry, 1.0, DPoint(1024, 768));
    const DocumentData::ptr_t next = paintVersion(*s.doc, s.top, IRect(0, 0, 2048, 1536), 0.6);
    s.g.SyncDocument(next, 0, {}, 1);
    ASSERT_TRUE(s.g.waitValidated(2));
    settle(20);
    EXPECT_EQ(s.g.tags, row.tags);
    EXPECT_EQ(s.g.GetCompositePyramid().baseLevel(), 0);
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(s.g.GetCompositePyramid()), freshRender(next)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AsyncPasses,
    ::testing::Values(ViewRow{"exactly_half", IRect(0, 0, 1024, 1536), {1, 2}},
                      ViewRow{"just_over_half", IRect(0, 0, 1026, 1536), {1}},
                      ViewRow{"most_of_the_image", IRect(0, 0, 1900, 1400), {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the mask overlay after the edited mask is painted

constexpr std::uint32_t kMaskBit = channelBit(ChannelId_Mask);

int overlayAt(const DataPyramid& overlay, int x, int y)
{
    std::uint8_t v = 0;
    overlay.getData(IRect(x, y, x + 1, y + 1), &v, 1, PixelFormat(channelBit(ChannelId_Alpha), ChannelType_UInt8));
    return v;
}

struct MaskRow {
    const char* name;
    bool inPlace; // the workspace's detach-and-invalidate path, else a rebuild
};

class MaskOverlay : public ::testing::TestWithParam<MaskRow> {};

TEST_P(MaskOverlay, PaintingTheEditedMaskRefreshesTheOverlay)
{
    const MaskRow row = GetParam();
    const ISize size(256, 192);
    DocBuilder b(size);
    b.raster(fill({1, 1, 1}, 1.0, IRect(0, 0, 256, 192)));
    LayerDesc masked = fill({0, 0, 1}, 1.0, IRect(0, 0, 256, 192));
    masked.mask = maskOf(size, IRect(0, 0, 128, 192)); // left half on
    const int id = b.raster(masked);
    DocumentData::ptr_t doc = b.doc;

    RecordingGraph g;
    g.SyncDocument(doc, 0, {id}, 1);
    g.Validate(2);
    ASSERT_TRUE(g.SetWorkingChannels(kMaskBit));
    ASSERT_EQ(g.GetEditTarget(), cSceneGraph::EditLayerMask);
    g.Validate(2);
    DataPyramid& overlay = g.GetOverlayPyramid();
    ASSERT_EQ(overlayAt(overlay, 200, 100), 0);

    // Paint 200 into the mask's right half.
    const IRect dab(160, 64, 224, 128);
    const DocumentData::ptr_t next = newVersion(*doc, id, [&](Layer& l) {
        DataChannel::shared_ptr_t painted(new DataChannel(*l.mask));
        CombineTest::fillUnit(*painted, dab, 200 / 255.0);
        l.SetMask(painted);
    });
    if (row.inPlace)
        changeInPlace(g, next, id, kMaskBit, dab, {id});
    else
        g.SyncDocument(next, 0, {id}, 1);
    g.Validate(2);
    EXPECT_EQ(overlayAt(overlay, 200, 100), 200) << "the painted part";
    EXPECT_EQ(overlayAt(overlay, 230, 100), 0) << "beside it";
    EXPECT_EQ(overlayAt(overlay, 40, 100), 255) << "the part painted before";
    EXPECT_TRUE(CombineTest::samePlanes(shownPlane(g.GetCompositePyramid()), freshRender(next)));
}

INSTANTIATE_TEST_SUITE_P(Rows, MaskOverlay,
                         ::testing::Values(MaskRow{"detached_and_invalidated", true}, MaskRow{"rebuilt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
