/*
 * Checks how a viewport keeps its list of connected decorations: the order by layer, the place
 * next to a reference, the connected mark, the repaint requests, and what happens when either side
 * is destroyed first. The later tests attach a PathDisplay, which puts two decorations of its own
 * into that list and may take its scale from the application object. Misuse is judged by the
 * captured log, so most tests end by comparing the warnings with an exact list. A decoration must
 * be disconnected before it is deleted while its viewport lives, because deleting a connected one
 * ends the process.
 */
#include "ViewportTestSupport.h"
#include "gpu/Decoration.h"
#include "gpu/DecorationShapes.h"
#include "gpu/FastViewport.h"
#include "gpu/PathDisplay.h"
#include "kernel/IlvexApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using GPU::cDecoShape;
using GPU::cShapeArea;
using GPU::Decoration;
using GPU::FastViewport;

namespace {

using GPU::Test::appArgc;
using GPU::Test::appArgv;
using GPU::Test::capturedWarnings;

// A plain QApplication per test; tests that need the program's application
// object replace it (only one may exist at a time).
class ViewportTest : public GPU::Test::ViewportAppTest {
protected:
    // Replaces the fixture's application with the program's own and returns it. Call it first in a
    // test, before a viewport or display exists, because the running application object is
    // destroyed here. The reference stays valid as long as app_ holds the object.
    IlvexApplication& useIlvexApplication()
    {
        GPU::Test::stopWarningCapture();
        // Needed before the construction below: assigning to app_ alone would destroy the old
        // application only after the new one was built, leaving two alive at once.
        app_.reset();
        // Organisation and application name are spelled out because no application object exists
        // here to supply them. The name matches the one passed to the application below, and
        // sync() writes the value out before that object is constructed.
        QSettings settings(QSettings::UserScope, "ILVEX", "GpuTest");
        settings.setValue("NoInternet", true);
        settings.sync();
        auto app = std::make_unique<IlvexApplication>(appArgc, appArgv, QStringLiteral("GpuTest"));
        IlvexApplication& result = *app;
        // Moving the pointer does not move the application, so the reference taken above remains
        // good.
        app_ = std::move(app);
        // After the application so that its logger sits below the capture.
        GPU::Test::startWarningCapture();
        return result;
    }
};

// A decoration of one layer; shown when it carries a visible shape.
std::unique_ptr<Decoration> makeDecoration(int layer, bool shown = false)
{
    auto d = std::make_unique<Decoration>();
    d->Reset(2, true, layer, 1.0f);
    if (shown)
        d->AddArea(true, true, 1, 0, 0, 9, 9);
    d->RecalcBounds();
    return d;
}

// Position in the list by pointer identity, where 0 is the bottom. A decoration that is not in the
// list gives -1, which no expected index equals, so a refused connect shows up as a mismatch.
int indexOf(const FastViewport& vp, const Decoration* d)
{
    const auto& list = vp.GetDecorations();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == d)
            return int(i);
    }
    return -1;
}

std::vector<int> layersOf(const FastViewport& vp)
{
    std::vector<int> layers;
    for (const Decoration* d : vp.GetDecorations())
        layers.push_back(d->GetLayer());
    return layers;
}

} // namespace

// The decorations with layers 3, 1, 5, 1, 3 must end up as 1, 1, 3, 3, 5, and within a layer the
// one connected later lies higher: decos[1] before decos[3], decos[0] before decos[4].
TEST_F(ViewportTest, ConnectingOrdersByLayer)
{
    FastViewport vp;
    EXPECT_EQ(vp.objectName(), "FastViewport");
    std::vector<std::unique_ptr<Decoration>> decos;
    for (int layer : {3, 1, 5, 1, 3})
        decos.push_back(makeDecoration(layer));
    for (auto& d : decos)
        vp.ConnectDecoration(d.get(), 1, nullptr);
    // Each one went on top of its layer's group.
    const std::vector<const Decoration*> expected = {decos[1].get(), decos[3].get(), decos[0].get(),
                                                     decos[4].get(), decos[2].get()};
    // Fatal on a mismatch, so that the loop cannot index past the end of a shorter list.
    ASSERT_EQ(vp.GetDecorations().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(vp.GetDecorations()[i], expected[i]) << i;
    // The decorations are declared after the viewport and so destroyed before it; still connected,
    // they would end the process.
    for (auto& d : decos)
        vp.DisconnectDecoration(d.get());
    EXPECT_TRUE(vp.GetDecorations().empty());
    EXPECT_TRUE(capturedWarnings().empty());
}

// A reference gives the exact place only when it is in this list and has the layer of the added
// decoration. A reference of a lower layer leads to the bottom of the group and one of a higher
// layer to the top, whatever the above argument says. Without a usable reference, 1 means the top
// and other values the bottom.
TEST_F(ViewportTest, PlacementNextToReference)
{
    // The list is a1 b1 c3 d3 e5 (name and layer); every case adds one
    // decoration to a fresh copy of it.
    enum Ref { None = -1, A, B, C, D, E, Foreign };
    struct Case {
        const char* what;
        int layer;
        int above;
        int reference;
        int expectedIndex;
    };
    // Indices are those after the insertion. The layer 3 group fills 2 and 3, so its bottom is 2
    // and its top 4; below D gives 3, between C and D. A layer without a group goes where it would
    // start: layer 4 lands at 4, before e5.
    const Case cases[] = {
        {"no reference, above: top of its group", 3, 1, None, 4},
        {"no reference, below: bottom of its group", 3, 0, None, 2},
        {"above counts only as 1", 3, 2, None, 2},
        {"negative above counts as below", 3, -1, None, 2},
        {"above a reference of its layer", 3, 1, C, 3},
        {"below a reference of its layer", 3, 0, D, 3},
        {"below the first of its layer", 3, 0, C, 2},
        {"above the last of the list", 5, 1, E, 5},
        {"above a reference followed by a higher layer", 1, 1, B, 2},
        {"reference of a lower layer: bottom of its group", 3, 1, A, 2},
        {"reference of a lower layer, below: bottom of its group", 3, 0, B, 2},
        {"reference of a higher layer: top of its group", 3, 0, E, 4},
        {"reference of a higher layer, above: top of its group", 3, 1, E, 4},
        {"layer without a group, below", 4, 0, None, 4},
        {"layer without a group, above", 4, 1, C, 4},
        {"lowest layer", 0, 1, None, 0},
        {"highest layer", 9, 0, None, 5},
        {"reference not in this list counts as none", 3, 0, Foreign, 2},
        {"reference not in this list, above", 3, 1, Foreign, 4},
    };
    for (const Case& c : cases) {
        FastViewport vp;
        FastViewport other;
        std::vector<std::unique_ptr<Decoration>> base;
        for (int layer : {1, 1, 3, 3, 5}) {
            base.push_back(makeDecoration(layer));
            vp.ConnectDecoration(base.back().get(), 1, nullptr);
        }
        // Has layer 3 like the decorations added in the Foreign cases, so only its being in
        // another viewport's list sets it apart from C and D.
        auto foreign = makeDecoration(3);
        other.ConnectDecoration(foreign.get(), 1, nullptr);

        auto added = makeDecoration(c.layer);
        // None (-1) and Foreign (5) have to be sorted out first, since only A to E (0 to 4) are
        // indices into the five entries of base.
        const Decoration* reference = c.reference == None      ? nullptr
                                      : c.reference == Foreign ? foreign.get()
                                                               : base[size_t(c.reference)].get();
        vp.ConnectDecoration(added.get(), c.above, reference);

        EXPECT_EQ(indexOf(vp, added.get()), c.expectedIndex) << c.what;
        // The others keep their order, and the list stays sorted by layer.
        std::vector<const Decoration*> rest;
        for (const Decoration* d : vp.GetDecorations()) {
            if (d != added.get())
                rest.push_back(d);
        }
        ASSERT_EQ(rest.size(), base.size()) << c.what;
        for (size_t i = 0; i < base.size(); ++i)
            EXPECT_EQ(rest[i], base[i].get()) << c.what;
        const std::vector<int> layers = layersOf(vp);
        EXPECT_TRUE(std::is_sorted(layers.begin(), layers.end())) << c.what;

        // Both viewports outlive the decorations of this round, so everything is taken out before
        // the round ends.
        vp.DisconnectDecoration(added.get());
        for (auto& d : base)
            vp.DisconnectDecoration(d.get());
        other.DisconnectDecoration(foreign.get());
    }
    EXPECT_TRUE(capturedWarnings().empty());
}

// The decoration's own mark only tells that it is connected somewhere; the viewport's IsConnected
// tells whether it is connected there.
TEST_F(ViewportTest, ConnectedMarkAndDoubleConnect)
{
    FastViewport vp;
    FastViewport other;
    auto d = makeDecoration(2);
    EXPECT_FALSE(vp.IsConnected(d.get()));

    vp.ConnectDecoration(d.get(), 1, nullptr);
    EXPECT_TRUE(d->IsConnected());
    EXPECT_TRUE(vp.IsConnected(d.get()));
    EXPECT_FALSE(other.IsConnected(d.get()));
    EXPECT_TRUE(capturedWarnings().empty());

    // A different position is asked for, yet the second connect moves nothing: it logs one warning
    // and the list keeps its single entry.
    vp.ConnectDecoration(d.get(), 0, nullptr);
    EXPECT_EQ(capturedWarnings(), std::vector<std::string>{"Attempt connect decoration twice\n"});
    EXPECT_EQ(vp.GetDecorations().size(), 1u);

    // Drops the warning already checked, so that the emptiness check below speaks for the
    // disconnect alone.
    GPU::Test::LibDvLog::clear();
    vp.DisconnectDecoration(d.get());
    EXPECT_FALSE(d->IsConnected());
    EXPECT_FALSE(vp.IsConnected(d.get()));
    EXPECT_TRUE(vp.GetDecorations().empty());
    EXPECT_TRUE(capturedWarnings().empty());
}

// Three refusals are tried: never connected, connected to another viewport, and null. Each logs
// the same line and changes neither list.
TEST_F(ViewportTest, DisconnectOfUnconnectedOrNullDecorationOnlyWarns)
{
    FastViewport vp;
    FastViewport other;
    auto mine = makeDecoration(1);
    auto theirs = makeDecoration(1);
    vp.ConnectDecoration(mine.get(), 1, nullptr);
    other.ConnectDecoration(theirs.get(), 1, nullptr);

    auto never = makeDecoration(1);
    vp.DisconnectDecoration(never.get());
    vp.DisconnectDecoration(theirs.get()); // connected, but elsewhere
    vp.DisconnectDecoration(nullptr);
    const std::string warning = "Decoration not connected to this viewport\n";
    EXPECT_EQ(capturedWarnings(), (std::vector<std::string>{warning, warning, warning}));
    EXPECT_EQ(vp.GetDecorations(), std::vector<Decoration*>{mine.get()});
    // The refused call must not clear the mark of a decoration that belongs to the other viewport.
    EXPECT_TRUE(theirs->IsConnected());
    EXPECT_TRUE(other.IsConnected(theirs.get()));

    // A second disconnect finds nothing to remove.
    vp.DisconnectDecoration(mine.get());
    GPU::Test::LibDvLog::clear();
    vp.DisconnectDecoration(mine.get());
    EXPECT_EQ(capturedWarnings(), std::vector<std::string>{warning});
    other.DisconnectDecoration(theirs.get());
}

TEST_F(ViewportTest, NullDecorationIsRefused)
{
    FastViewport vp;
    EXPECT_FALSE(vp.IsConnected(static_cast<const Decoration*>(nullptr)));
    vp.ConnectDecoration(nullptr, 1, nullptr);
    EXPECT_TRUE(vp.GetDecorations().empty());
    // One line comes from the direct IsConnected call, the other from ConnectDecoration, which
    // makes the same check before it adds anything.
    EXPECT_EQ(capturedWarnings(), (std::vector<std::string>{"FastViewport::IsConnected(Decoration==nullptr)\n",
                                                            "FastViewport::IsConnected(Decoration==nullptr)\n"}));
}

TEST_F(ViewportTest, RepaintRequestsReachTheViewportWhileConnected)
{
    FastViewport vp;
    auto hidden = makeDecoration(1);
    auto shown = makeDecoration(1, true);
    ASSERT_TRUE(shown->IsShown());

    // Connecting or disconnecting a decoration that shows nothing needs no
    // repaint; a shown one does.
    vp.ConnectDecoration(hidden.get(), 1, nullptr);
    EXPECT_EQ(vp.GetRepaintRequests(), 0);
    vp.ConnectDecoration(shown.get(), 1, nullptr);
    EXPECT_EQ(vp.GetRepaintRequests(), 1);
    EXPECT_TRUE(vp.IsFullRepaintPending());

    // The decoration's own requests.
    shown->BeginUpdate();
    shown->SetArea(1, true, 5, 5, 20, 20);
    shown->EndUpdate();
    // The whole update bracket counts as one request.
    EXPECT_EQ(vp.GetRepaintRequests(), 2);
    shown->SetVisible(false);
    EXPECT_EQ(vp.GetRepaintRequests(), 3);
    shown->SetVisible(true);
    hidden->SetVisible(false);
    // Two more since the last check: a visibility change asks for a repaint even on the decoration
    // that shows nothing.
    EXPECT_EQ(vp.GetRepaintRequests(), 5);

    // Visible again since the call above, so removing it needs a repaint and the count goes from 5
    // to 6. Removing the hidden one leaves it at 6.
    vp.DisconnectDecoration(shown.get());
    EXPECT_EQ(vp.GetRepaintRequests(), 6);
    vp.DisconnectDecoration(hidden.get());
    EXPECT_EQ(vp.GetRepaintRequests(), 6);

    // Once disconnected its signal no longer reaches the viewport, even when
    // the decoration believes it is connected.
    shown->SetConnected(true);
    shown->BeginUpdate();
    shown->EndUpdate();
    EXPECT_EQ(vp.GetRepaintRequests(), 6);
    EXPECT_TRUE(capturedWarnings().empty());
}

TEST_F(ViewportTest, DeletingDisconnectedDecorationIsFine)
{
    FastViewport vp;
    auto d = makeDecoration(1, true);
    vp.ConnectDecoration(d.get(), 1, nullptr);
    vp.DisconnectDecoration(d.get());
    d.reset();
    EXPECT_TRUE(vp.GetDecorations().empty());
}

TEST_F(ViewportTest, DeletingConnectedDecorationEndsTheProcess)
{
    // The statement runs in a child process, so the test program survives, and the text is matched
    // against the child's error output. The viewport is built inside the statement and is still
    // alive when the decoration is deleted, which is the condition under test.
    EXPECT_DEATH(
        {
            FastViewport vp;
            auto* d = new Decoration;
            vp.ConnectDecoration(d, 1, nullptr);
            delete d;
        },
        "Decoration destroyed before disconnect from viewport");
}

// The reverse order of destruction is allowed: a viewport that goes away lets go of its
// decorations, so no disconnect is needed first.
TEST_F(ViewportTest, ViewportDestroyedBeforeItsDecorations)
{
    auto d = makeDecoration(1, true);
    {
        FastViewport vp;
        vp.ConnectDecoration(d.get(), 1, nullptr);
    }
    // Nothing leads back to the destroyed viewport: the decoration still
    // requests repaints, can join another viewport and can be deleted.
    d->BeginUpdate();
    d->EndUpdate();
    FastViewport next;
    // Would log a warning if the decoration still counted as connected to the destroyed viewport;
    // the log is checked at the end.
    next.ConnectDecoration(d.get(), 1, nullptr);
    EXPECT_TRUE(next.IsConnected(d.get()));
    next.DisconnectDecoration(d.get());
    d.reset();
    EXPECT_TRUE(capturedWarnings().empty());
}

namespace {

// Path with anchors at (0, 0) and (10, 0), all anchors selected.
void showTwoSelectedAnchors(PathDisplay& pd)
{
    // Ownership passes to the shared pointer made in the append call below, so this pointer must
    // not be deleted here.
    auto* p = new VPath;
    p->moveTo(0, 0);
    p->lineTo(10, 0);
    SharedPtr<VPaths> paths(new VPaths("DocPath"));
    paths->append(VPath::shared_ptr_t(p));
    PathSelection selection;
    // The -1 entries are not indices: they select every anchor.
    selection.selected = {{-1, {-1}}};
    const QTransform identity;
    pd.setPaths(paths, selection, &identity, true);
}

// Side of the filled square of the first anchor mark.
double markSide(const PathDisplay& pd)
{
    // The cast relies on the kind asked for: a shape found as KindArea is a cShapeArea.
    const auto* fill =
        static_cast<const cShapeArea*>(pd.anchorDecoration().FindShape(cDecoShape::KindArea, 1));
    // The rectangle is 2 narrower than the side the tests count in: a side of 7 at scale 1 is a
    // width of 5, and 8.75 at scale 1.25 is 6.75. A missing shape gives -1, distinct from the side
    // 0 of marks without a scale.
    return fill ? fill->GetRect().width() + 2 : -1;
}

} // namespace

// A display without a scale takes the application's when it is attached. Zero, negative and NaN
// values fall back to 1.0, so the mark side becomes 14, 8.75 and then 7 for the remaining cases.
TEST_F(ViewportTest, PathDisplayTakesTheApplicationScale)
{
    IlvexApplication& app = useIlvexApplication();
    struct Case {
        double styleScale;
        double expected;
    };
    const Case cases[] = {
        {2.0, 2.0},
        {1.25, 1.25},
        // Not a usable size: marks would vanish or be undefined.
        {0.0, 1.0},
        {-2.0, 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    for (const Case& c : cases) {
        app.setStyleScale(c.styleScale);
        FastViewport vp;
        PathDisplay pd;
        showTwoSelectedAnchors(pd);
        ASSERT_TRUE(pd.anchorDecoration().IsVisible());
        EXPECT_EQ(markSide(pd), 0); // no scale yet

        pd.attach(vp);
        EXPECT_EQ(pd.scale(), c.expected) << c.styleScale;
        // Visible marks are rebuilt at the new size.
        EXPECT_DOUBLE_EQ(markSide(pd), 7 * c.expected) << c.styleScale;
        // The display is destroyed before the viewport, and its two decorations with it, so they
        // have to be out of the list by then.
        pd.detach(vp);
    }
    EXPECT_TRUE(capturedWarnings().empty());
}

// A scale set by hand wins over the application's: the side is 7 * 3 = 21, not the 14 that the
// style scale of 2 would give.
TEST_F(ViewportTest, PathDisplayKeepsAScaleAlreadySet)
{
    IlvexApplication& app = useIlvexApplication();
    app.setStyleScale(2.0);
    FastViewport vp;
    PathDisplay pd;
    pd.setScale(3.0);
    showTwoSelectedAnchors(pd);
    pd.attach(vp);
    EXPECT_EQ(pd.scale(), 3.0);
    EXPECT_DOUBLE_EQ(markSide(pd), 21.0);
    pd.detach(vp);
}

// The fixture's plain QApplication has no style scale to offer, so attaching must cope with its
// absence and settle on 1.0.
TEST_F(ViewportTest, PathDisplayWithoutProgramApplicationUsesScaleOne)
{
    FastViewport vp;
    PathDisplay pd;
    pd.attach(vp);
    EXPECT_EQ(pd.scale(), 1.0);
    pd.detach(vp);
}

TEST_F(ViewportTest, PathDisplayAttachAndDetach)
{
    FastViewport vp;
    auto below = makeDecoration(3);
    // A higher layer, so that the display's decorations have to be inserted in the middle of the
    // list and not merely appended.
    auto above = makeDecoration(5);
    vp.ConnectDecoration(below.get(), 1, nullptr);
    vp.ConnectDecoration(above.get(), 1, nullptr);

    PathDisplay pd;
    pd.attach(vp);
    // Both on top of layer 3, the path outlines under the anchor marks.
    EXPECT_EQ(vp.GetDecorations(), (std::vector<Decoration*>{below.get(), &pd.pathDecoration(),
                                                             &pd.anchorDecoration(), above.get()}));
    EXPECT_TRUE(pd.pathDecoration().IsConnected());
    EXPECT_TRUE(pd.anchorDecoration().IsConnected());
    EXPECT_TRUE(capturedWarnings().empty());

    // The display's changes now reach the viewport.
    const int before = vp.GetRepaintRequests();
    showTwoSelectedAnchors(pd);
    // Only growth is checked, because the number of requests made by one setPaths call is not part
    // of the contract here.
    EXPECT_GT(vp.GetRepaintRequests(), before);

    // Each of the display's two decorations is refused separately, hence two warnings, and the
    // list stays at four entries.
    pd.attach(vp);
    const std::string twice = "Attempt connect decoration twice\n";
    EXPECT_EQ(capturedWarnings(), (std::vector<std::string>{twice, twice}));
    EXPECT_EQ(vp.GetDecorations().size(), 4u);

    GPU::Test::LibDvLog::clear();
    pd.detach(vp);
    EXPECT_EQ(vp.GetDecorations(), (std::vector<Decoration*>{below.get(), above.get()}));
    EXPECT_FALSE(pd.pathDecoration().IsConnected());
    EXPECT_FALSE(pd.anchorDecoration().IsConnected());
    EXPECT_TRUE(capturedWarnings().empty());

    // Again one warning for each decoration, now because neither is in the list any more.
    pd.detach(vp);
    const std::string notConnected = "Decoration not connected to this viewport\n";
    EXPECT_EQ(capturedWarnings(), (std::vector<std::string>{notConnected, notConnected}));

    vp.DisconnectDecoration(below.get());
    vp.DisconnectDecoration(above.get());
}
