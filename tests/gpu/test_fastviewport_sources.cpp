// The data-source list of a fast viewport: where items land, which base image
// is visible, layer changes, DisconnectAll, the reactions to source and
// profile signals, and the broken invariant of a source destroyed while
// connected. Items are recording fakes made by an installed factory.

#include "FakeSourceItem.h"
#include "ViewportTestSupport.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/items/DrawItem.h"
#include "gpu/widget/GPUWidget.h"

#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using DataStorage::DataPyramid;
using GPU::DrawItemWO;
using GPU::FastViewport;

namespace {

using GPU::Test::FakeItem;
// The list is shared by all tests of the process. Its raw pointers do not own the items, and an
// entry stays after its item was replaced, so the size counts items ever made since the last
// clear, and older entries must not be dereferenced blindly.
std::vector<FakeItem*>& made = GPU::Test::fakeItems();
using GPU::Test::capturedWarnings;

// Owns the viewport, its widget and the sources, and keeps the one order of destruction that
// works: connections first, then the viewport, then the widget, then the sources.
class SourcesTest : public GPU::Test::ViewportAppTest {
protected:
    // The factory is static and serves every viewport, so it is installed before the first
    // connection and taken out again in TearDown.
    void SetUp() override
    {
        GPU::Test::ViewportAppTest::SetUp();
        made.clear();
        FastViewport::SetSourceItemFactory(&GPU::Test::makeFakeItem);
        vp_ = std::make_unique<FastViewport>();
    }
    // DisconnectAll has to come before the sources are freed, because a source destroyed while
    // connected ends the process.
    void TearDown() override
    {
        if (vp_)
            vp_->DisconnectAll();
        vp_.reset();
        widget_.reset();
        pyramids_.clear();
        FastViewport::SetSourceItemFactory(nullptr);
        GPU::Test::ViewportAppTest::TearDown();
    }

    // A pyramid that outlives the viewport's connections (the fixture
    // disconnects everything before it frees them).
    DataPyramid* pyramid(int w = 20, int h = 10)
    {
        // The vector holds owning pointers, so the address handed out stays valid when the vector
        // grows.
        pyramids_.push_back(newPyramid(w, h));
        return pyramids_.back().get();
    }
    static std::unique_ptr<DataPyramid> newPyramid(int w = 20, int h = 10)
    {
        return std::make_unique<DataPyramid>(0x201c, DataStorage::ChannelType_UInt8, ISize(w, h));
    }
    // Connects at offset (0, 0) with opacity 1. Tests that need another offset or opacity call
    // ConnectSource themselves.
    void connect(DataPyramid& p, int kind, int above = 1, QObject* reference = nullptr)
    {
        vp_->ConnectSource(&p, DPoint(0, 0), kind, above, reference, 1.0f);
    }
    // The sources in list order.
    std::vector<const DataPyramid*> order() const
    {
        std::vector<const DataPyramid*> o;
        for (const DrawItemWO* item : vp_->GetSourceItems())
            o.push_back(item->GetSource());
        return o;
    }
    // The downcast holds because the installed factory makes every item of this fixture a
    // FakeItem. Callers dereference the result, so the source must be connected.
    FakeItem* item(const DataPyramid& p) const { return static_cast<FakeItem*>(vp_->FindSourceItem(&p)); }

    // Puts the viewport on a shown widget (no GL on this platform), so
    // that it establishes its view.
    void showOnWidget()
    {
        // The widget must be visible and its events delivered before the viewport is attached and
        // shown, or IsShown would not hold at the end.
        widget_ = std::make_unique<GPU::GPUWidget>();
        widget_->resize(60, 40);
        widget_->show();
        QApplication::processEvents();
        vp_->SetWidget(widget_.get());
        vp_->SetGeometry(IRect(0, 0, 60, 40));
        vp_->show();
        // A failed assertion leaves only this helper, not the calling test; the test goes on and
        // fails at its own checks.
        ASSERT_TRUE(vp_->IsShown());
    }

    // Members are destroyed in reverse order, so the viewport goes before the widget and the
    // sources even without TearDown.
    std::vector<std::unique_ptr<DataPyramid>> pyramids_;
    std::unique_ptr<GPU::GPUWidget> widget_;
    std::unique_ptr<FastViewport> vp_;
};

TEST_F(SourcesTest, PlacementInTheStackingClasses)
{
    DataPyramid *base = pyramid(), *k2 = pyramid(), *k3 = pyramid(), *k5a = pyramid(), *k5b = pyramid(), *k4 = pyramid(), *k6 = pyramid(), *k8 = pyramid();
    // Connected in the order 8, 0, 3, 2 without a reference: the kind alone decides the place, and
    // the list comes out sorted from the base image at the bottom to kind 8 at the top.
    connect(*k8, 8);
    connect(*base, 0);
    connect(*k3, 3);
    connect(*k2, 2);
    EXPECT_EQ(order(), (std::vector<const DataPyramid*>{base, k2, k3, k8}));

    // Kinds 3 to 6 are one class: next to the reference, below or above it.
    connect(*k5a, 5, 0, k3);
    EXPECT_EQ(order(), (std::vector<const DataPyramid*>{base, k2, k5a, k3, k8}));
    connect(*k5b, 5, 1, k3);
    EXPECT_EQ(order(),
              (std::vector<const DataPyramid*>{base, k2, k5a, k3, k5b, k8}));

    // A class-2 reference lies below class 3: even with above set the new
    // item goes to the bottom of the class-3 group, next to the reference.
    connect(*k4, 4, 1, k2);
    EXPECT_EQ(order(), (std::vector<const DataPyramid*>{base, k2, k4, k5a, k3,
                                                        k5b, k8}));
    // A reference of a higher class puts the item on top of its group.
    connect(*k6, 6, 0, k8);
    // The request was to go below k8. The item lands above k5b, the highest of its own group,
    // which is also directly below k8.
    EXPECT_EQ(order(), (std::vector<const DataPyramid*>{base, k2, k4, k5a, k3,
                                                        k5b, k6, k8}));
}

// At most one base image, an item of kind 0, is visible at a time. The test walks through each way
// the visible one can change: connecting, hiding, showing another and disconnecting.
TEST_F(SourcesTest, OneVisibleBaseImage)
{
    // Three different sizes, so that GetImageSize tells which base image is the visible one.
    DataPyramid *first = pyramid(20, 10), *second = pyramid(7, 9), *third = pyramid(5, 5);
    // Shown first, because a hidden viewport would put off establishing its view and SetBaseImage
    // would not be emitted yet.
    showOnWidget();
    QSignalSpy base(vp_.get(), &FastViewport::SetBaseImage);
    connect(*first, 0);
    EXPECT_TRUE(vp_->IsSourceVisible(first));
    EXPECT_EQ(base.count(), 1);
    connect(*second, 0);
    connect(*third, 0);
    EXPECT_FALSE(vp_->IsSourceVisible(second)) << "a second base image is connected hidden";
    EXPECT_EQ(vp_->GetImageSize(), ISize(20, 10));

    // Hiding the visible one shows the first other base image in list order.
    vp_->SetSourceVisible(first, false, true);
    EXPECT_TRUE(vp_->IsSourceVisible(second));
    EXPECT_FALSE(vp_->IsSourceVisible(third));
    EXPECT_EQ(vp_->GetImageSize(), ISize(7, 9));
    EXPECT_EQ(base.count(), 2) << "the view is re-established for the new base image";

    // Showing another hides the visible one.
    vp_->SetSourceVisible(third, true, false);
    EXPECT_FALSE(vp_->IsSourceVisible(second));
    EXPECT_EQ(vp_->GetImageSize(), ISize(5, 5));

    // Disconnecting the visible one shows the first other.
    vp_->DisconnectSource(third);
    // The list is now first, second. The choice follows that order and not which image was visible
    // last: second had been shown more recently, yet first wins.
    EXPECT_TRUE(vp_->IsSourceVisible(first));
    EXPECT_FALSE(vp_->IsSourceVisible(second));
    EXPECT_EQ(vp_->GetImageSize(), ISize(20, 10));
}

// A layout state of -1 marks a view that still has to be established, and 1 one that is. Without a
// widget, or with one but before show(), a new base image only leaves the mark; show() does the
// work and emits SetBaseImage.
TEST_F(SourcesTest, HiddenViewportEstablishesItsViewWhenShown)
{
    DataPyramid* image = pyramid(300, 200);
    connect(*image, 0);
    EXPECT_EQ(vp_->GetLayoutState(), -1) << "no widget";
    widget_ = std::make_unique<GPU::GPUWidget>();
    widget_->resize(60, 40);
    widget_->show();
    QApplication::processEvents();
    vp_->SetWidget(widget_.get());
    vp_->SetGeometry(IRect(0, 0, 60, 40));
    EXPECT_EQ(vp_->GetLayoutState(), -1) << "attached, but the viewport is not enabled";
    // Created after the connection and the attachment, so the count belongs to show() alone.
    QSignalSpy base(vp_.get(), &FastViewport::SetBaseImage);
    vp_->show();
    EXPECT_EQ(vp_->GetLayoutState(), 1);
    EXPECT_EQ(base.count(), 1);
    EXPECT_EQ(vp_->GetBaseSize(), ISize(300, 200));

    // Hidden again: the next new base image waits for the next show.
    vp_->hide();
    DataPyramid* other = pyramid(50, 50);
    connect(*other, 0);
    // The image was connected hidden because another base image was visible. Making it visible
    // changes the base image, which marks the view again without a signal.
    vp_->SetSourceVisible(other, true, true);
    EXPECT_EQ(vp_->GetLayoutState(), -1);
    EXPECT_EQ(base.count(), 1);
    vp_->show();
    EXPECT_EQ(base.count(), 2);
    EXPECT_EQ(vp_->GetBaseSize(), ISize(50, 50));
    vp_->SetWidget(nullptr);
}

TEST_F(SourcesTest, AttachmentTakesTheScreenProfile)
{
    // One source for each side of the rule: when the target profile changes, a dependent item must
    // drop its converted textures, while an independent one may keep them.
    DataPyramid *dependent = pyramid(), *independent = pyramid();
    connect(*dependent, 0);
    connect(*independent, 2);
    item(*independent)->profileIndependent = true;
    EXPECT_FALSE(vp_->GetMonitorProfile());
    showOnWidget();
    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    // The expected profile is looked up by the name the registry gives for this widget, so the
    // test does not depend on the machine's screen.
    const CMM::cProfile::ptr_t screen = registry->GetProfile(registry->ScreenProfileName(widget_.get()));
    ASSERT_TRUE(screen);
    EXPECT_EQ(vp_->GetMonitorProfile(), screen);
    EXPECT_EQ(item(*dependent)->invalidations, std::vector<int>{0}) << "textures converted for no profile";
    EXPECT_TRUE(item(*independent)->invalidations.empty());

    // Mapping and extent in the widget's coordinates.
    vp_->SetGeometry(IRect(10, 5, 50, 35));
    // The rectangle is relative to the viewport itself: 50 - 10 = 40 wide and 35 - 5 = 30 high,
    // starting at zero.
    EXPECT_EQ(vp_->GetRect(), QRect(0, 0, 40, 30));
    EXPECT_EQ(vp_->GetSize(), ISize(40, 30));
    const QPoint global = widget_->mapToGlobal(QPoint(17, 9));
    // The widget point (17, 9) less the viewport's corner (10, 5) gives (7, 4).
    EXPECT_EQ(vp_->MapFromGlobal(global), QPoint(7, 4));

    // Detaching drops the profile and ends the shown state. With no widget to convert by, a global
    // point is taken as a widget point, so (17, 9) again gives (7, 4).
    vp_->SetWidget(nullptr);
    EXPECT_FALSE(vp_->GetMonitorProfile());
    EXPECT_EQ(vp_->MapFromGlobal(QPoint(17, 9)), QPoint(7, 4));
    EXPECT_FALSE(vp_->IsShown());
}

TEST_F(SourcesTest, VisibleRectOfAMovedSource)
{
    DataPyramid *base = pyramid(100, 100), *moved = pyramid(30, 30);
    connect(*base, 0);
    vp_->ConnectSource(moved, DPoint(20, 10), 2, 1, nullptr, 1.0f);
    vp_->SetGeometry(IRect(0, 0, 50, 50));
    // There is no widget to establish a view, so the size is set directly; the mapping then has
    // zoom 1 and scroll 0.
    vp_->SetBaseSize(ISize(100, 100));
    // The viewport shows 0 to 50 of the base image on both axes. Less the source's offset (20,
    // 10), that is -20 to 30 across and -10 to 40 down.
    const auto r = vp_->GetVisibleImageRect(moved, false);
    EXPECT_EQ(r, Detail::RectT<double>(-20, -10, 30, 40));
    // With the flag set the rectangle is cut to the source's own 30 x 30 pixels.
    EXPECT_EQ(vp_->GetVisibleImageRect(moved, true), Detail::RectT<double>(0, 0, 30, 30));
    // A null source means the coordinates of the base image, with no offset taken off.
    EXPECT_EQ(vp_->GetVisibleImageRect(nullptr, true), Detail::RectT<double>(0, 0, 50, 50));
}

TEST_F(SourcesTest, VisibilityRepaints)
{
    DataPyramid *a = pyramid(), *loose = pyramid();
    connect(*a, 2);
    // This first call is a real change, so the count is taken after it.
    vp_->SetSourceVisible(a, false, true);
    const int before = vp_->GetRepaintRequests();
    vp_->SetSourceVisible(a, false, true);
    EXPECT_EQ(vp_->GetRepaintRequests(), before) << "hiding a hidden item does nothing";
    vp_->SetSourceVisible(loose, false, true);
    EXPECT_EQ(vp_->GetRepaintRequests(), before + 1) << "a source that is not connected repaints";
}

// Refusals leave a warning and no item; nothing is thrown.
TEST_F(SourcesTest, NullAndDoubleConnectAreRefused)
{
    vp_->ConnectSource(nullptr, DPoint(0, 0), 0, 1, nullptr, 1.0f);
    EXPECT_TRUE(vp_->GetSourceItems().empty());
    EXPECT_TRUE(made.empty());
    DataPyramid *a = pyramid();
    connect(*a, 0);
    // The other kind makes no difference: a source can have only one item in a viewport.
    connect(*a, 3);
    EXPECT_EQ(vp_->GetSourceItems().size(), 1u);
    EXPECT_EQ(capturedWarnings(), (std::vector<std::string>{"FastViewport::IsConnected(DataPyramid==nullptr)\n",
                                                            "Attempt connect data source twice\n"}));
    vp_->DisconnectSource(nullptr);
    EXPECT_EQ(capturedWarnings().back(), "Data source not connected to this viewport\n");
}

// Kinds 3 to 6 share one stacking class, so a change among them keeps both the item and its place.
// Here a goes from 3 to 6 and still lies below b, which has kind 4.
TEST_F(SourcesTest, LayerChangeWithinTheOverlayClassOnlySetsTheKind)
{
    DataPyramid *a = pyramid(), *b = pyramid(), *c = pyramid();
    connect(*a, 3);
    connect(*b, 4);
    connect(*c, 6);
    const auto before = order();
    FakeItem* itemA = item(*a);
    vp_->SetSourceLayer(a, 6, true);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(item(*a), itemA);
    EXPECT_EQ(itemA->GetKind(), 6);
    EXPECT_EQ(itemA->setKindCalls, 1);
}

TEST_F(SourcesTest, LayerChangeToSelectionReplacesTheItem)
{
    DataPyramid *base = pyramid(), *a = pyramid(), *top = pyramid();
    connect(*base, 0);
    // The offset and opacity differ from the usual (0, 0) and 1, so values lost when the item is
    // replaced would show.
    vp_->ConnectSource(a, DPoint(3.5, -2), 2, 1, nullptr, 0.25f);
    connect(*top, 9);
    // Kept only to be printed in a failure message. The item is gone after the layer change and
    // must not be dereferenced.
    FakeItem* old = item(*a);
    ASSERT_EQ(made.size(), 3u);
    vp_->SetSourceLayer(a, 8, true);
    ASSERT_EQ(made.size(), 4u) << "a new item is made";
    FakeItem* now = item(*a);
    // Comparing with the newest entry also holds if the allocator gives the new item the address
    // of the old one.
    EXPECT_EQ(now, made.back()) << "the old item " << old << " is gone";
    EXPECT_EQ(now->GetKind(), 8);
    EXPECT_EQ(now->GetOffset(), DPoint(3.5, -2));
    EXPECT_FLOAT_EQ(now->GetOpacity(), 0.25f);
    // Kind 8 still lies under the item of kind 9.
    EXPECT_EQ(order(), (std::vector<const DataPyramid*>{base, a, top}));

    // The new item still answers the source's signals.
    emit a->Updated(7);
    EXPECT_EQ(now->updates, std::vector<int>{7});
}

// The list starts as a, b, c. Going from kind 1 to kind 2 takes a out and puts it above the items
// already there, and the unchanged count shows that the same item was moved.
TEST_F(SourcesTest, LayerChangeMovesOnTopOfTheNewClass)
{
    DataPyramid *a = pyramid(), *b = pyramid(), *c = pyramid();
    connect(*a, 1);
    connect(*b, 2);
    connect(*c, 2);
    vp_->SetSourceLayer(a, 2, false);
    EXPECT_EQ(order(), (std::vector<const DataPyramid*>{b, c, a}));
    EXPECT_EQ(made.size(), 3u);
}

// A layer change keeps the rule of one visible base image in both directions: an arriving item is
// hidden beside a visible one, and a leaving one hands its role on.
TEST_F(SourcesTest, LayerChangeToBaseImageStartsHiddenBesideAVisibleOne)
{
    DataPyramid *base = pyramid(), *a = pyramid();
    connect(*base, 0);
    connect(*a, 2);
    vp_->SetSourceLayer(a, 0, true);
    EXPECT_FALSE(vp_->IsSourceVisible(a));
    EXPECT_TRUE(vp_->IsSourceVisible(base));
    // And back: the visible base image leaving shows the other one.
    vp_->SetSourceLayer(base, 2, true);
    EXPECT_TRUE(vp_->IsSourceVisible(a));
}

TEST_F(SourcesTest, ChannelMaskChangesOnlyOnADifference)
{
    DataPyramid *a = pyramid();
    connect(*a, 0);
    FakeItem* it = item(*a);
    vp_->SetSourceChannelMask(a, 0x1c, false);
    // The repeated mask must not reach the item, since each invalidation makes it drop its
    // textures; one entry in the list proves it.
    vp_->SetSourceChannelMask(a, 0x1c, false);
    EXPECT_EQ(it->GetChannelMask(), 0x1c);
    EXPECT_EQ(it->invalidations, std::vector<int>{0});
}

TEST_F(SourcesTest, DisconnectAllKeepsTheTextDecoration)
{
    DataPyramid *a = pyramid(), *b = pyramid();
    connect(*a, 0);
    connect(*b, 8);
    // A local object, which DisconnectAll releases before it goes out of scope. The text
    // decoration is reached through the viewport itself and keeps its connection and visibility.
    GPU::Decoration other;
    other.Reset(2, true, 3, 1.0f);
    other.RecalcBounds();
    GPU::Decoration& text = vp_->GetTextDecoration();
    vp_->ConnectDecoration(&text, 1, nullptr);
    vp_->ConnectDecoration(&other, 1, nullptr);
    text.SetVisible(true);

    // Watching starts after the connections. The viewport was never shown, yet losing the base
    // image is signalled at once instead of waiting for show().
    QSignalSpy base(vp_.get(), &FastViewport::SetBaseImage);
    vp_->DisconnectAll();
    EXPECT_TRUE(vp_->GetSourceItems().empty());
    ASSERT_EQ(vp_->GetDecorations().size(), 1u);
    EXPECT_EQ(vp_->GetDecorations()[0], &text);
    EXPECT_TRUE(text.IsConnected());
    EXPECT_TRUE(text.IsVisible());
    EXPECT_FALSE(other.IsConnected());
    EXPECT_EQ(base.count(), 1) << "the visible base image went";
    EXPECT_EQ(vp_->GetImageSize(), ISize(0, 0));

    // The sources are free again: no signal reaches the viewport.
    const int repaints = vp_->GetRepaintRequests();
    // The source still lives in the fixture, so a connection left behind would raise the repaint
    // count.
    emit a->Updated(1);
    EXPECT_EQ(vp_->GetRepaintRequests(), repaints);
    EXPECT_TRUE(capturedWarnings().empty());

    // Without the text decoration connected, DisconnectAll leaves nothing.
    vp_->DisconnectDecoration(&text);
    vp_->DisconnectAll();
    EXPECT_TRUE(vp_->GetDecorations().empty());
}

// Signals of a source go to its item whether it is visible or not; the visibility decides only
// about the repaint. The argument of each signal is handed on to the item, where the lists record
// it.
TEST_F(SourcesTest, SourceSignals)
{
    showOnWidget();
    DataPyramid *a = pyramid(), *hidden = pyramid();
    connect(*a, 0);
    connect(*hidden, 2);
    // Hidden before any count is taken, since hiding requests a repaint of its own.
    vp_->SetSourceVisible(hidden, false, false);

    struct Case {
        const char* name;
        bool navigator;
        int expectedDefer;
    };
    for (const Case& c : {Case{"NavigatorViewport", true, 500}, Case{"FastViewport", false, 1},
                          Case{"SomeWindow", false, 1}}) {
        SCOPED_TRACE(c.name);
        // The delay of the repaint depends on the object name at the time of the signal, so
        // renaming the one viewport is enough to change it.
        vp_->setObjectName(QString::fromLatin1(c.name));
        const int before = vp_->GetRepaintRequests();
        emit a->Updated(4);
        EXPECT_EQ(vp_->GetRepaintRequests(), before + 1);
        EXPECT_EQ(vp_->GetLastRepaintDefer(), c.expectedDefer);
    }
    EXPECT_EQ(item(*a)->updates, (std::vector<int>{4, 4, 4}));

    // A hidden item updates its textures without a repaint.
    const int before = vp_->GetRepaintRequests();
    emit hidden->Updated(5);
    emit hidden->Recreated(6);
    // Only Updated goes to the item as an update. Recreated, PaletteChanged and ProfileChanged all
    // invalidate it, in the order in which they arrive.
    emit hidden->PaletteChanged(7);
    emit hidden->ProfileChanged(8);
    EXPECT_EQ(vp_->GetRepaintRequests(), before);
    EXPECT_EQ(item(*hidden)->updates, std::vector<int>{5});
    EXPECT_EQ(item(*hidden)->invalidations, (std::vector<int>{6, 7, 8}));

    // A visible base image that was recreated re-establishes the view.
    QSignalSpy base(vp_.get(), &FastViewport::SetBaseImage);
    emit a->Recreated(9);
    EXPECT_EQ(base.count(), 1);
    EXPECT_TRUE(vp_->IsFullRepaintPending());
    EXPECT_TRUE(capturedWarnings().empty());
}

// The signal carries the new profile first and the old one second. The viewport reacts only if the
// old one is the profile it holds and the new one differs.
TEST_F(SourcesTest, ProfileChangesTouchOnlyTheHeldProfile)
{
    auto* registry = DataStorage::cManagerCMM_Profile::Instance();
    ASSERT_NE(registry, nullptr);
    const CMM::cProfile::ptr_t srgb = registry->GetProfile(QStringLiteral("*sRGB"));
    const CMM::cProfile::ptr_t lab = registry->GetProfile(QStringLiteral("*Lab"));
    const CMM::cProfile::ptr_t cmyk = registry->GetProfile(QStringLiteral("*CMYK"));
    ASSERT_TRUE(srgb && lab && cmyk);

    DataPyramid *dependent = pyramid(), *independent = pyramid();
    connect(*dependent, 0);
    connect(*independent, 2);
    item(*independent)->profileIndependent = true;

    // The viewport holds no profile yet: a change from none gives it one.
    emit registry->ProfileChanged(srgb, nullptr);
    ASSERT_EQ(vp_->GetMonitorProfile(), srgb);
    // Taking the first profile invalidated the item already, so the record is emptied before the
    // checks.
    item(*dependent)->invalidations.clear();

    const int before = vp_->GetRepaintRequests();
    emit registry->ProfileChanged(cmyk, lab); // about another profile
    emit registry->ProfileChanged(srgb, srgb); // no change
    EXPECT_EQ(vp_->GetMonitorProfile(), srgb);
    EXPECT_TRUE(item(*dependent)->invalidations.empty());
    EXPECT_EQ(vp_->GetRepaintRequests(), before);

    emit registry->ProfileChanged(lab, srgb);
    EXPECT_EQ(vp_->GetMonitorProfile(), lab);
    EXPECT_EQ(item(*dependent)->invalidations, std::vector<int>{0});
    // This list was not cleared above, so it also covers the first change from no profile.
    EXPECT_TRUE(item(*independent)->invalidations.empty());
    // One request for the whole change, not one per item, and it is made although no widget is
    // attached.
    EXPECT_EQ(vp_->GetRepaintRequests(), before + 1);
}

TEST_F(SourcesTest, SourceDestroyedBeforeDisconnectEndsTheProcess)
{
    // The block runs in a child process, so the parent's viewport never gets the connection and
    // TearDown has nothing to undo. The text is matched against what the child writes to its error
    // output.
    EXPECT_DEATH(
        {
            auto a = newPyramid();
            connect(*a, 0);
            a.reset();
        },
        "Data source destroyed before disconnect from viewport");
}

TEST_F(SourcesTest, HiddenSourceDestroyedBeforeDisconnectEndsTheProcess)
{
    // The check must cover every connected source, not just the visible base image.
    EXPECT_DEATH(
        {
            DataPyramid* a = pyramid();
            auto b = newPyramid();
            connect(*a, 0);
            connect(*b, 0); // hidden
            b.reset();
        },
        "Data source destroyed before disconnect from viewport");
}

TEST_F(SourcesTest, DisconnectedSourceMayBeDestroyed)
{
    auto a = newPyramid();
    connect(*a, 0);
    // After this the viewport no longer watches the source, and its destruction goes unnoticed.
    vp_->DisconnectSource(a.get());
    a.reset();
    EXPECT_TRUE(vp_->GetSourceItems().empty());
}

TEST_F(SourcesTest, OffsetMovesNonBaseSourcesInTheMappings)
{
    DataPyramid *base = pyramid(), *moved = pyramid();
    connect(*base, 0);
    vp_->ConnectSource(moved, DPoint(10, 20), 2, 1, nullptr, 1.0f);
    vp_->ApplyZoom(DPoint(0, 0), DPoint(2, 2), false);
    EXPECT_EQ(vp_->ImageToViewport(DPoint(1, 1), base), vp_->ImageToViewport(DPoint(1, 1)));
    // The offset is added before the view transform: (1, 1) + (10, 20) = (11, 21).
    EXPECT_EQ(vp_->ImageToViewport(DPoint(1, 1), moved), vp_->ImageToViewport(DPoint(11, 21)));
    // The way back takes the offset off again. Zoom 2 keeps these doubles exact, so plain equality
    // will do.
    EXPECT_EQ(vp_->ViewportToImage(vp_->ImageToViewport(DPoint(1, 1), moved), moved), DPoint(1, 1));
}

} // namespace
