// The scene graph's working channels (their rules and messages), view modes,
// the edited layer and active selection with the change flags they report,
// the layout of the selection and mask-view overlays, what a validation
// copies into them, and the edited layer's input.

#include "document/scene/SceneGraph.h"
#include "DocCriticals.h"

#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using Ilvex::Document::Detail::cSceneGraph;
using DataStorage::DataChannel;
using DataStorage::DataPyramid;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using Ilvex::Document::Testing::DocCriticals;

namespace {

::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QCoreApplication>("doc_scenegraphchannels_test"));

constexpr std::uint32_t kAlpha = channelBit(ChannelId_Alpha);
constexpr std::uint32_t kMask = channelBit(ChannelId_Mask);
constexpr std::uint32_t kSel = channelBit(ChannelId_Selection);
// The bits set are 2, 3, 4 and 13, the same four ids that the last test compares one channel at a
// time.
constexpr std::uint32_t kRGBA = 0x201c;

// Runs two rounds, so that work queued by a handler in the first round can still run before the
// caller counts its signals.
void processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Owns one graph for a test or for one row of a table. The destructor body runs before sg itself
// is destroyed, so StopThread is called while the graph is still whole.
struct Graph {
    cSceneGraph sg{QThread::NormalPriority, true};
    ~Graph() { sg.StopThread(); }
};

// A plane of the document's colour channels and alpha, every colour sample
// colour and every alpha sample alpha.
PixelPlane::ptr_t solidPlane(std::uint32_t channels, const ISize& size, std::uint8_t colour, std::uint8_t alpha)
{
    // Alpha is added whatever the caller passes. Doc::raster masks it out of its argument, and the
    // fill at the end needs the channel to exist.
    PixelPlane::ptr_t plane(new PixelPlane(channels | kAlpha, DataStorage::ChannelType_UInt8, size));
    // Ids 1 to 12 are the bits of 0x1ffe, the mask Doc::raster applies. For kRGBA that leaves
    // 0x1c, so ids 2, 3 and 4 are filled and the ids the plane was not created with are skipped.
    for (int id = 1; id <= 12; ++id)
        if (channels & channelBit(id))
            DataStorage::fillRect(*plane->channelForWrite(ChannelId(id)), plane->rect(), &colour);
    DataStorage::fillRect(*plane->channelForWrite(ChannelId_Alpha), plane->rect(), &alpha);
    return plane;
}

// Builds an 8-bit channel with value written only inside the rectangle; an empty rectangle skips
// the fill altogether. The tests count on samples outside the rectangle reading 0.
DataChannel::shared_ptr_t channel8(const ISize& size, const IRect& filled, std::uint8_t value)
{
    DataChannel::shared_ptr_t c(new DataChannel(size, DataStorage::ChannelType_UInt8));
    if (!filled.isEmpty())
        DataStorage::fillRect(*c, filled, &value);
    return c;
}

// A small document to hand to SyncDocument. The constructor fixes the channel type, channel set
// and size first, because raster() takes the planes and masks it makes from them.
struct Doc {
    DocumentData::ptr_t doc;
    explicit Doc(const ISize& size, std::uint32_t channels = kRGBA) : doc(new DocumentData)
    {
        doc->SetChannelType(DataStorage::ChannelType_UInt8);
        doc->SetChannelSet(channels);
        doc->SetSize(size);
    }
    // A raster layer covering the document; returns its id.
    int raster(std::uint8_t colour, std::uint8_t alpha, bool withMask = false)
    {
        // The layer pointer takes hold of the new object at once. The typed pointer is kept beside
        // it only to reach SetPixels.
        auto* raster = new RasterLayer;
        Layer::ptr_t layer(raster);
        raster->SetPixels(solidPlane(doc->channelSet & 0x1ffe, doc->size, colour, alpha));
        // The mask is on in the left half only: in a document 128 wide, x from 0 to 63 reads 255
        // and the rest 0. That lets one sample on each side tell the mask from a uniform fill.
        if (withMask)
            layer->SetMask(channel8(doc->size, IRect(0, 0, doc->size.width / 2, doc->size.height), 255));
        // Layers stack in the order of the calls, the first at the bottom. The input tests at the
        // end depend on that order.
        return doc->AddLayer(layer, 0, 0, 0);
    }
    // Gives a plain pointer that owns nothing, so the document has to keep the layer for as long
    // as the pointer is used.
    Layer* layer(int id) const { return doc->FindLayer(id).get(); }
};

// A selection of the id whose mask is the channel, at the offset.
Selection::ptr_t makeSelection(int id, const DataChannel::shared_ptr_t& mask, const IPoint& offset = IPoint(0, 0))
{
    // The offset moves the mask within the document: with IPoint(0, 64), mask sample (10, 6)
    // appears at (10, 70). The graph is given only the raw pointer, so the tests keep the returned
    // one in a local while the selection is active.
    Selection::ptr_t s(new Selection);
    s->SetId(id);
    s->SetChannel(mask);
    s->SetPosition(offset);
    return s;
}

// One 8-bit sample of a pyramid's base level.
int sampleAt(const DataPyramid& pyramid, ChannelId id, int x, int y)
{
    // One pixel of one 8-bit channel is a single byte, hence the row stride of 1. The int result
    // makes failed comparisons print as numbers and not as characters.
    std::uint8_t v = 0;
    pyramid.getData(IRect(x, y, x + 1, y + 1), &v, 1, PixelFormat(channelBit(id), DataStorage::ChannelType_UInt8));
    return v;
}

// The regions a pyramid announces with Updated, one entry per signal.
struct UpdatedLog {
    // The region is read inside the signal handler, so every entry holds what was announced by
    // that one signal. The handler captures this, so a log must stay where it was constructed
    // while signals can still arrive.
    std::vector<RectRegion> regions;
    explicit UpdatedLog(DataPyramid& p)
    {
        QObject::connect(&p, &DataPyramid::Updated, [this, &p](int) { regions.push_back(p.changedRegion()); });
    }
};

// Tests that look at what a validation renders: they validate at once and
// need the composite built.
#define VALIDATE_NOW(sg)                                                                                       \
    do {                                                                                                       \
        (sg).Validate(2);                                                                                      \
        ASSERT_GT((sg).GetCompositePyramid().levelCount(), 0);                                                 \
    } while (0)

// ---- working channels

TEST(SceneGraphChannels, WorkingChannelRulesPerColourModelAndEditedObject)
{
    // One request and everything that may be observed after it. A refused request has changed
    // false and working equal to docChannels; whether it also reports a critical message depends
    // on the reason.
    struct Case {
        const char* what;
        std::uint32_t docChannels;
        bool layerMask;     // the edited layer has a mask
        bool selection;     // a selection with a mask channel is active
        std::uint32_t request;
        bool changed;
        std::uint32_t working;
        int target;
        const char* message; // start of the critical message, or null
    };
    // In the messages old and new number the colour model: the rows give 1 for gray, 2 for RGB, 3
    // for CMYK and 0 for a request that mixes models, such as 0x204 with bits 2 and 9. Targets are
    // 1 for the image, 2 for the layer's mask or alpha and 3 for the selection. Asking for a mask
    // or selection that does not exist is refused without a message, as are the extra and vector
    // mask channels alone.
    const Case cases[] = {
        {"gray on gray", 0x2002, false, false, 0x2, true, 0x2, 1, nullptr},
        {"red on gray", 0x2002, false, false, 0x4, false, 0x2002, 1,
         "Set working channels from different color space ( old: 1 , new: 2"},
        {"cyan and black on CMYK", 0x21e0, false, false, 0x120, true, 0x120, 1, nullptr},
        {"red on CMYK", 0x21e0, false, false, 0x4, false, 0x21e0, 1,
         "Set working channels from different color space ( old: 3 , new: 2"},
        {"L and b on Lab", 0x2e00, false, false, 0xa00, true, 0xa00, 1, nullptr},
        {"cyan on RGB", kRGBA, false, false, 0x20, false, kRGBA, 1,
         "Set working channels from different color space ( old: 2 , new: 3"},
        {"red and L mixed on RGB", kRGBA, false, false, 0x204, false, kRGBA, 1,
         "Set working channels from different color space ( old: 2 , new: 0"},
        {"nothing", kRGBA, true, true, 0, false, kRGBA, 1, "Set empty working channels\n"},
        {"mask and selection", kRGBA, true, true, kMask | kSel, false, kRGBA, 1,
         "Working extra channels must be one\n"},
        {"the layer's mask", kRGBA, true, false, kMask, true, kMask, 2, nullptr},
        {"the mask of a layer without one", kRGBA, false, false, kMask, false, kRGBA, 1, nullptr},
        {"the layer's alpha", kRGBA, false, false, kAlpha, true, kAlpha, 2, nullptr},
        {"the selection", kRGBA, false, true, kSel, true, kSel, 3, nullptr},
        {"the selection without one", kRGBA, false, false, kSel, false, kRGBA, 1, nullptr},
        {"extra alone", kRGBA, false, false, channelBit(ChannelId_Extra), false, kRGBA, 1, nullptr},
        {"vector mask alone", kRGBA, true, false, channelBit(ChannelId_VMask), false, kRGBA, 1, nullptr},
    };
    // Each row gets its own graph and document, so neither the working set nor the edit target of
    // one request can leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graph g;
        Doc d(ISize(64, 64), c.docChannels);
        const int id = d.raster(100, 255, c.layerMask);
        g.sg.SyncDocument(d.doc, 0, {id}, 1);
        // The first synchronisation makes the document's whole channel set the working set. The
        // refused rows rely on this, since they expect exactly that set afterwards.
        ASSERT_EQ(g.sg.GetWorkingChannels(), c.docChannels);
        // The selection is created in every row but activated only where the row asks for it. It
        // is declared outside the condition so that it lives to the end of the row.
        Selection::ptr_t sel = makeSelection(7, channel8(ISize(64, 64), IRect(0, 0, 8, 8), 255));
        if (c.selection)
            g.sg.SetActiveSelection(sel.get());
        // Created after the setup and just before the request, so that the count below concerns
        // SetWorkingChannels and not the calls that prepared the graph.
        DocCriticals messages;
        EXPECT_EQ(g.sg.SetWorkingChannels(c.request), c.changed);
        EXPECT_EQ(g.sg.GetWorkingChannels(), c.working);
        EXPECT_EQ(g.sg.GetEditTarget(), c.target);
        // Only the start of the message is compared, as the table leaves out what follows the two
        // model numbers. A row without a message demands complete silence, including for a
        // refusal.
        if (c.message) {
            ASSERT_EQ(messages.texts().size(), 1);
            EXPECT_TRUE(messages.texts()[0].startsWith(QString::fromUtf8(c.message))) << messages.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
        }
    }
}

TEST(SceneGraphChannels, ARejectedRequestLeavesTheEditTargetAsItWas)
{
    Graph g;
    Doc d(ISize(64, 64));
    const int id = d.raster(100, 255, true);
    g.sg.SyncDocument(d.doc, 0, {id}, 1);
    // The mask is made the target first. Starting from the image, a refusal that wrongly fell back
    // to the image would look the same as one that changed nothing.
    ASSERT_TRUE(g.sg.SetWorkingChannels(kMask));
    // Three different reasons for refusal: an empty set, two extra channels at once, and a channel
    // of another colour model (0x20 is the cyan of the table above). Each must give one message
    // and leave both the target and the working set alone.
    for (std::uint32_t request : {0u, kMask | kAlpha, 0x20u}) {
        SCOPED_TRACE(request);
        DocCriticals messages;
        EXPECT_FALSE(g.sg.SetupWorkingChannels(request));
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(g.sg.GetEditTarget(), cSceneGraph::EditLayerMask);
        EXPECT_EQ(g.sg.GetWorkingChannels(), kMask);
    }
    // SetupWorkingChannels schedules nothing by itself; the set is applied
    // even though the graph is stale.
    EXPECT_TRUE(g.sg.SetupWorkingChannels(kRGBA));
    EXPECT_EQ(g.sg.GetEditTarget(), cSceneGraph::EditImage);
}

// ---- view modes

TEST(SceneGraphChannels, ViewModeAndItsSettersFollowWhatIsShown)
{
    Graph g;
    Doc d(ISize(64, 64));
    const int id = d.raster(100, 255, true);
    g.sg.SyncDocument(d.doc, 0, {id}, 1);
    Selection::ptr_t sel = makeSelection(3, channel8(ISize(64, 64), IRect(0, 0, 8, 8), 255));
    g.sg.SetActiveSelection(sel.get());

    // Two modes are stored side by side, one for the mask (initially 0) and one for the selection
    // (initially 1). GetViewMode picks by edit target: the mask's mode, the selection's mode, or 4
    // for the image. A setter always stores here, but returns true only when the mode being shown
    // changes.
    EXPECT_EQ(g.sg.GetViewMode(), 4) << "the image";
    EXPECT_EQ(g.sg.GetMaskViewMode(), 0);
    EXPECT_EQ(g.sg.GetSelectionViewMode(), 1);
    // Stored, but not shown: false.
    EXPECT_FALSE(g.sg.SetMaskViewMode(2));
    EXPECT_FALSE(g.sg.SetSelectionViewMode(5));

    ASSERT_TRUE(g.sg.SetWorkingChannels(kMask));
    // The 2 stored while the image was shown takes effect as soon as the mask is edited, without
    // another call to the setter.
    EXPECT_EQ(g.sg.GetViewMode(), 2);
    EXPECT_FALSE(g.sg.SetMaskViewMode(2)) << "no change";
    EXPECT_TRUE(g.sg.SetMaskViewMode(3));
    EXPECT_EQ(g.sg.GetViewMode(), 3);
    EXPECT_FALSE(g.sg.SetSelectionViewMode(6)) << "the selection is not shown";

    ASSERT_TRUE(g.sg.SetWorkingChannels(kAlpha));
    EXPECT_EQ(g.sg.GetViewMode(), 4) << "a layer's alpha is always seen as the image";
    // The mask mode does go from 3 to 1, but alpha is viewed as the image, so nothing shown
    // changes and the result is false.
    EXPECT_FALSE(g.sg.SetMaskViewMode(1));

    ASSERT_TRUE(g.sg.SetWorkingChannels(kSel));
    // The 6 stored while the mask was shown had replaced the earlier 5, although both calls
    // returned false.
    EXPECT_EQ(g.sg.GetViewMode(), 6);
    EXPECT_TRUE(g.sg.SetSelectionViewMode(4));
    EXPECT_EQ(g.sg.GetViewMode(), 4);
    // False once more because the selection is shown; the next line proves that the 0 was stored
    // all the same.
    EXPECT_FALSE(g.sg.SetMaskViewMode(0));
    EXPECT_EQ(g.sg.GetMaskViewMode(), 0);
}

// ---- overlay pyramid layout

TEST(SceneGraphChannels, TheOverlayPyramidIsOneEightBitAlphaChannelOfTheCompositeSize)
{
    Graph g;
    Doc d(ISize(200, 130));
    const int id = d.raster(100, 255, true);
    g.sg.SyncDocument(d.doc, 0, {id}, 1);
    DataPyramid& overlay = g.sg.GetOverlayPyramid();
    EXPECT_EQ(overlay.levelCount(), 0) << "nothing before a mask or the selection is edited";
    int recreated = 0;
    // Counts how often the pyramid is laid out anew. The tests below use the count to tell a
    // layout that was kept from one rebuilt with identical properties.
    QObject::connect(&overlay, &DataPyramid::Recreated, [&](int) { ++recreated; });

    ASSERT_TRUE(g.sg.SetWorkingChannels(kMask));
    // No validation has run yet: choosing the mask as the target lays out the overlay by itself.
    // Its content is filled in by a later validation.
    EXPECT_EQ(overlay.size(), ISize(200, 130));
    EXPECT_EQ(overlay.channelSet(), kAlpha);
    EXPECT_EQ(overlay.channelType(), DataStorage::ChannelType_UInt8);
    EXPECT_FALSE(overlay.profile());
    EXPECT_EQ(recreated, 1);

    // The same layout is kept across targets and view-mode changes.
    ASSERT_TRUE(g.sg.SetWorkingChannels(kAlpha));
    EXPECT_TRUE(g.sg.SetWorkingChannels(kMask));
    EXPECT_TRUE(g.sg.SetMaskViewMode(2));
    EXPECT_EQ(recreated, 1);

    // Back to the image leaves it alone; a document of another size gets a
    // new one the next time an overlay is needed.
    ASSERT_TRUE(g.sg.SetWorkingChannels(kRGBA));
    // Only the width differs, 300 against 200, and that is enough to need a new layout. The count
    // of 2 covers both the synchronisation and the change of target, so together they lay it out
    // once.
    Doc bigger(ISize(300, 130));
    const int id2 = bigger.raster(50, 255, true);
    g.sg.SyncDocument(bigger.doc, 0, {id2}, 1);
    ASSERT_TRUE(g.sg.SetWorkingChannels(kMask));
    EXPECT_EQ(overlay.size(), ISize(300, 130));
    EXPECT_EQ(recreated, 2);
}

// ---- active selection

TEST(SceneGraphChannels, ActiveSelectionReportsAppearingAndDisappearing)
{
    Graph g;
    Doc d(ISize(100, 70));
    const int id = d.raster(100, 255);
    g.sg.SyncDocument(d.doc, 0, {id}, 1);
    Selection::ptr_t a = makeSelection(2, channel8(ISize(100, 70), IRect(0, 0, 10, 10), 255));
    Selection::ptr_t b = makeSelection(5, channel8(ISize(100, 70), IRect(0, 0, 10, 10), 255));

    // The flag marks the step between having a selection and having none. Replacing selection 2 by
    // selection 5 returns 0, so a caller that cares which one is active has to ask for the id.
    EXPECT_EQ(g.sg.SetActiveSelection(a.get()), cSceneGraph::ChangedActiveSelection);
    EXPECT_EQ(g.sg.GetActiveSelectionId(), 2);
    DataPyramid& pyramid = g.sg.GetSelectionPyramid();
    // The selection pyramid has the document's size straight after activation, before any
    // validation. The mask's content comes later.
    EXPECT_EQ(pyramid.size(), ISize(100, 70));
    EXPECT_EQ(pyramid.channelSet(), kSel);
    EXPECT_EQ(pyramid.channelType(), DataStorage::ChannelType_UInt8);

    EXPECT_EQ(g.sg.SetActiveSelection(a.get()), 0u) << "the same object";
    EXPECT_EQ(g.sg.SetActiveSelection(b.get()), 0u) << "one selection for another";
    EXPECT_EQ(g.sg.GetActiveSelectionId(), 5);
    EXPECT_EQ(g.sg.SetActiveSelection(nullptr), cSceneGraph::ChangedActiveSelection);
    EXPECT_EQ(g.sg.GetActiveSelectionId(), 0);
    EXPECT_EQ(g.sg.SetActiveSelection(nullptr), 0u);
}

TEST(SceneGraphChannels, LosingTheEditedSelectionGoesBackToTheImage)
{
    struct Case {
        const char* what;
        bool withMask; // the new selection has a mask channel
        bool null;     // no new selection at all
    };
    const Case cases[] = {{"no selection", false, true}, {"a selection without mask", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graph g;
        Doc d(ISize(64, 64));
        const int id = d.raster(100, 255);
        g.sg.SyncDocument(d.doc, 0, {id}, 1);
        Selection::ptr_t a = makeSelection(2, channel8(ISize(64, 64), IRect(0, 0, 10, 10), 255));
        g.sg.SetActiveSelection(a.get());
        ASSERT_TRUE(g.sg.SetWorkingChannels(kSel));
        ASSERT_EQ(g.sg.GetEditTarget(), cSceneGraph::EditSelection);
        // A selection with an id but no channel. It is active in name yet offers nothing to edit,
        // so it must have the same effect as passing null.
        Selection::ptr_t empty(new Selection);
        empty->SetId(9);
        // The result is exactly ChangedWorkingChannels. Even in the null row, where the selection
        // disappears, ChangedActiveSelection is not added, unlike when the image is being edited.
        EXPECT_EQ(g.sg.SetActiveSelection(c.null ? nullptr : empty.get()), cSceneGraph::ChangedWorkingChannels);
        EXPECT_EQ(g.sg.GetEditTarget(), cSceneGraph::EditImage);
        EXPECT_EQ(g.sg.GetWorkingChannels(), kRGBA);
    }
}

TEST(SceneGraphChannels, ANewEditedLayerThatTheWorkingChannelsDoNotFitGoesBackToTheImage)
{
    Graph g;
    Doc d(ISize(64, 64));
    const int masked = d.raster(100, 255, true);
    const int plain = d.raster(50, 255, false);
    // The layer with the mask is the edited one, which is what allows the mask to become the
    // target on the next line.
    g.sg.SyncDocument(d.doc, 0, {masked}, 1);
    ASSERT_TRUE(g.sg.SetWorkingChannels(kMask));

    // The same layer again only rebinds.
    EXPECT_EQ(g.sg.SetActiveLayer(d.layer(masked), 1, false), 0u);
    EXPECT_EQ(g.sg.GetEditTarget(), cSceneGraph::EditLayerMask);

    // The plain layer has no mask, so the target cannot carry over. The graph takes the new layer,
    // falls back to the image with the full channel set, and reports the change through the
    // returned flag.
    EXPECT_EQ(g.sg.SetActiveLayer(d.layer(plain), 1, false), cSceneGraph::ChangedWorkingChannels);
    EXPECT_EQ(g.sg.GetEditedLayerId(), plain);
    EXPECT_EQ(g.sg.GetEditTarget(), cSceneGraph::EditImage);
    EXPECT_EQ(g.sg.GetWorkingChannels(), kRGBA);

    // While the image is edited, another layer changes nothing there.
    EXPECT_EQ(g.sg.SetActiveLayer(d.layer(masked), 0, false), 0u);
    EXPECT_EQ(g.sg.SetActiveLayer(nullptr, 0, false), 0u);
    // A null layer is accepted and leaves id 0 as the sign that no layer is edited.
    EXPECT_EQ(g.sg.GetEditedLayerId(), 0);
}

TEST(SceneGraphChannels, SelectionInvalidationsScheduleOnlyForTheActiveSelectionOfAStaleableGraph)
{
    // The active selection has id 4 in every row; validates tells whether the invalidation should
    // make the graph stale and lead to one more announcement.
    struct Case {
        const char* what;
        int id;
        bool whole;
        IRect rect;
        bool validates;
    };
    const Case cases[] = {
        {"a region of the active selection", 4, false, IRect(0, 0, 10, 10), true},
        {"the whole active selection", 4, true, IRect(), true},
        {"an empty region", 4, false, IRect(), false},
        {"another selection", 5, false, IRect(0, 0, 10, 10), false},
        {"another selection whole", 5, true, IRect(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graph g;
        std::vector<const DocumentData*> validated;
        QObject::connect(&g.sg, &cSceneGraph::Validated, [&](const DocumentData* v) { validated.push_back(v); });
        Doc d(ISize(64, 64));
        const int id = d.raster(100, 255);
        Selection::ptr_t sel = makeSelection(4, channel8(ISize(64, 64), IRect(0, 0, 10, 10), 255));
        // Before the graph is built nothing is scheduled.
        g.sg.SetActiveSelection(sel.get());
        // There is no document yet, so even an invalidation of the active id must schedule
        // nothing. Processing events here would bring out a validation queued too early.
        g.sg.InvalidateSelectionAll(4);
        processEvents();
        EXPECT_TRUE(validated.empty());

        g.sg.SyncDocument(d.doc, 0, {id}, 1);
        g.sg.SetActiveSelection(sel.get());
        // Validating at once gives every row a clean start with exactly one announcement, against
        // which the next one is counted.
        g.sg.Validate(2);
        ASSERT_EQ(validated.size(), 1u);
        // The region stays empty for a row without a rectangle. In the "empty region" row that is
        // the case under test; the whole-selection rows never pass it on.
        RectRegion region;
        if (!c.rect.isEmpty())
            region.assign(c.rect);
        if (c.whole)
            g.sg.InvalidateSelectionAll(c.id);
        else
            g.sg.InvalidateSelection(c.id, region);
        // The graph turns stale at the call itself, while the validation runs only when events are
        // processed. Both are checked, and the rows that expect 1 also show that nothing left in
        // the queue announces a second time.
        EXPECT_EQ(g.sg.IsValidated(), !c.validates);
        processEvents();
        EXPECT_EQ(validated.size(), c.validates ? 2u : 1u);
    }
}

TEST(SceneGraphChannels, RebindingTheActiveSelectionQueuesItsThumbnailWhenAsked)
{
    // The rebinding needs both a matching id and replaced set. The thumbnail flag matters only
    // once these hold, which the last two rows show by asking for a thumbnail and getting none.
    struct Case {
        const char* what;
        int id;
        bool replaced;
        bool thumbnail;
        bool rebinds;
    };
    const Case cases[] = {
        {"replaced, with thumbnail", 4, true, true, true},
        {"replaced, without thumbnail", 4, true, false, true},
        {"not replaced", 4, false, true, false},
        {"another selection", 6, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graph g;
        Doc d(ISize(64, 64));
        g.sg.SyncDocument(d.doc, 0, {}, 1);
        Selection::ptr_t sel = makeSelection(4, channel8(ISize(64, 64), IRect(0, 0, 10, 10), 255));
        // The copy has the same id but is another object, just as the selection of a new document
        // version would be.
        Selection::ptr_t copy(new Selection(*sel));
        g.sg.SetActiveSelection(sel.get());
        Doc other(ISize(64, 64));
        g.sg.RebindActiveSelection(c.id, copy.get(), c.replaced, other.doc, c.thumbnail);
        // The graph's document tells whether the rebinding took place: it moves to the other
        // document along with the selection, or stays the first one when the call is ignored.
        EXPECT_EQ(g.sg.GetDocument(), c.rebinds ? other.doc.get() : d.doc.get());
        const auto& queue = g.sg.GetThumbnailQueue();
        if (c.rebinds && c.thumbnail) {
            ASSERT_EQ(queue.size(), 1u);
            EXPECT_EQ(queue[0].kind, cSceneGraph::ThumbSelection);
            EXPECT_EQ(queue[0].id, 4);
            EXPECT_EQ(queue[0].document.data(), other.doc.get());
        } else {
            EXPECT_TRUE(queue.empty());
        }
        // A rebound selection is the one compared with the next version:
        // handing the same object in again changes nothing.
        if (c.rebinds) {
            EXPECT_EQ(g.sg.SetActiveSelection(copy.get()), 0u);
        }
    }
}

// ---- the overlays during validation

TEST(SceneGraphChannels, ASelectionVersionIsRedrawnByItsDifferingTilesOrWholeWhenMoved)
{
    Graph g;
    Doc d(ISize(256, 192));
    const int id = d.raster(100, 255);
    g.sg.SyncDocument(d.doc, 0, {id}, 1);
    VALIDATE_NOW(g.sg);

    // Two separate blocks, each filling one 64 x 64 tile, with 200 and 90. The tile between them
    // stays empty, so later steps can tell redrawn tiles from untouched ones.
    DataChannel::shared_ptr_t mask = channel8(ISize(256, 192), IRect(0, 0, 64, 64), 200);
    const std::uint8_t ninety = 90;
    DataStorage::fillRect(*mask, IRect(128, 128, 192, 192), &ninety);
    Selection::ptr_t v1 = makeSelection(3, mask);
    DataPyramid& pyramid = g.sg.GetSelectionPyramid();
    g.sg.SetActiveSelection(v1.get());
    // Connected after the selection is activated, so the log holds only what the validations
    // announce, one entry for each of the three below.
    UpdatedLog log(pyramid);
    g.sg.Validate(2);
    ASSERT_EQ(log.regions.size(), 1u);
    EXPECT_EQ(sampleAt(pyramid, ChannelId_Selection, 10, 10), 200);
    EXPECT_EQ(sampleAt(pyramid, ChannelId_Selection, 150, 150), 90);
    EXPECT_EQ(sampleAt(pyramid, ChannelId_Selection, 100, 10), 0);

    // A new version at the same place, one tile painted: only that tile.
    DataChannel::shared_ptr_t mask2(new DataChannel(*mask));
    const std::uint8_t v = 33;
    DataStorage::fillRect(*mask2, IRect(70, 70, 80, 80), &v);
    Selection::ptr_t v2 = makeSelection(3, mask2);
    // Returning 0 does not mean there is nothing to redraw: it only says that a selection was
    // active before and still is. The next validation finds the differing tile.
    EXPECT_EQ(g.sg.SetActiveSelection(v2.get()), 0u);
    g.sg.Validate(2);
    ASSERT_EQ(log.regions.size(), 2u);
    // The dab covers 70 to 80 in both directions, which lies in the tile from 64 to 128. The
    // announced region is that whole tile, not the dab.
    EXPECT_EQ(log.regions[1].bounds(), IRect(64, 64, 128, 128));
    EXPECT_EQ(sampleAt(pyramid, ChannelId_Selection, 75, 75), 33);
    EXPECT_EQ(sampleAt(pyramid, ChannelId_Selection, 10, 10), 200);

    // The same content moved: everything the old and new content covered.
    Selection::ptr_t v3 = makeSelection(3, mask2, IPoint(0, 64));
    EXPECT_EQ(g.sg.SetActiveSelection(v3.get()), 0u);
    g.sg.Validate(2);
    ASSERT_EQ(log.regions.size(), 3u);
    // The old content fills the tiles at (0, 0), (64, 64) and (128, 128), whose bounds are (0, 0,
    // 192, 192). Moved down by 64, the last one would start at y 192, the document's height, and
    // so drops out. The union therefore keeps the same bounds.
    EXPECT_EQ(log.regions[2].bounds(), IRect(0, 0, 192, 192));
    EXPECT_EQ(sampleAt(pyramid, ChannelId_Selection, 10, 10), 0) << "the old place is cleared";
    EXPECT_EQ(sampleAt(pyramid, ChannelId_Selection, 10, 70), 200);
    // Document row 139 less the offset of 64 is mask row 75, inside the dab painted into the
    // second version.
    EXPECT_EQ(sampleAt(pyramid, ChannelId_Selection, 75, 139), 33);
}

TEST(SceneGraphChannels, TheEditedMaskAndTheEditedSelectionAreCopiedIntoTheOverlay)
{
    Graph g;
    Doc d(ISize(128, 128));
    const int id = d.raster(100, 255, true); // mask: left half 255
    g.sg.SyncDocument(d.doc, 0, {id}, 1);
    VALIDATE_NOW(g.sg);
    DataPyramid& overlay = g.sg.GetOverlayPyramid();

    ASSERT_TRUE(g.sg.SetWorkingChannels(kMask));
    UpdatedLog log(overlay);
    g.sg.Validate(2);
    EXPECT_GE(log.regions.size(), 1u);
    // The two points are chosen to swap roles: the first lies in the mask and outside the later
    // selection, the second the other way round. An overlay that kept any of the mask would fail
    // one of the checks after the switch.
    EXPECT_EQ(sampleAt(overlay, ChannelId_Alpha, 10, 100), 255);
    EXPECT_EQ(sampleAt(overlay, ChannelId_Alpha, 100, 10), 0);

    // The selection as the edit target: the overlay shows it instead.
    Selection::ptr_t sel = makeSelection(2, channel8(ISize(128, 128), IRect(64, 0, 128, 64), 120));
    g.sg.SetActiveSelection(sel.get());
    ASSERT_TRUE(g.sg.SetWorkingChannels(kSel));
    g.sg.Validate(2);
    EXPECT_EQ(sampleAt(overlay, ChannelId_Alpha, 100, 10), 120);
    EXPECT_EQ(sampleAt(overlay, ChannelId_Alpha, 10, 100), 0) << "the mask outside the selection is cleared";
}

// ---- the edited layer's input

TEST(SceneGraphChannels, TheBottomLayerHasNoInput)
{
    Graph g;
    Doc d(ISize(64, 64));
    const int bottom = d.raster(100, 255);
    // A layer above the edited one. It must not count as input, so the bottom layer still has
    // none.
    d.raster(50, 128);
    g.sg.SyncDocument(d.doc, 0, {bottom}, 1);
    g.sg.Validate(2);
    const PixelPlane& input = g.sg.GetEditedLayerInput();
    // Having no input is expressed by a plane without channels, not by a missing plane, so callers
    // can take the reference in either case.
    EXPECT_EQ(input.channelCount(), 0);
    EXPECT_EQ(&input, &g.sg.GetEditedLayerInput()) << "one shared empty plane";
}

TEST(SceneGraphChannels, TheInputIsTheCompositeOfTheLayersBelow)
{
    // Three layers; the input of the top one is what a graph of the two
    // lower ones alone composites.
    Doc full(ISize(160, 96));
    full.raster(200, 255);
    full.raster(40, 128);
    // The top layer has its own colour and an alpha of 200, so including it by mistake would alter
    // the samples compared below.
    const int top = full.raster(90, 200);
    Doc below(ISize(160, 96));
    below.raster(200, 255);
    below.raster(40, 128);

    Graph g;
    g.sg.SyncDocument(full.doc, 0, {top}, 1);
    VALIDATE_NOW(g.sg);
    // A second, independent graph composites the two lower layers on their own and serves as the
    // expected result.
    Graph reference;
    reference.sg.SyncDocument(below.doc, 0, {}, 1);
    reference.sg.Validate(2);

    // Stale again: the input validates by itself.
    g.sg.InvalidateLayer(top, kRGBA);
    const PixelPlane input = g.sg.GetEditedLayerInput();
    ASSERT_EQ(input.size(), ISize(160, 96));
    const DataPyramid& expected = reference.sg.GetCompositePyramid();
    // The pyramid has to show full resolution; a coarser level would not match the input sample
    // for sample.
    ASSERT_EQ(expected.baseLevel(), 0);
    for (int id : {2, 3, 4, 13}) {
        SCOPED_TRACE(id);
        const PixelFormat format(channelBit(id), DataStorage::ChannelType_UInt8);
        // One byte for each of the 160 x 96 samples, which is why both reads use a row stride of
        // 160.
        std::vector<std::uint8_t> got(160 * 96), want(160 * 96);
        const DataChannel* channel = input.channel(ChannelId(id));
        ASSERT_NE(channel, nullptr);
        DataStorage::getData(*channel, input.rect(), got.data(), 160);
        expected.getData(expected.rect(), want.data(), 160, format);
        EXPECT_EQ(got, want);
    }
}

} // namespace
