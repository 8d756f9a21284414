// The polar grid view, offscreen: dragging nodes and the straight lines it
// keeps between key nodes, key recovery from offsets, the selection by
// mouse, spans, the luminance offset, when valueChanged comes (one per burst,
// at once when the drag ends or the button turns out released), the eye-drop
// selection, the grid restore of an opened LUT, and the background jobs
// (wheel, reduced source image, distribution) run, restarted and stopped.

#include "document/lut/Lut3D.h"
#include "document/lut/editor/ui/PolarView.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("doc_polarview_test"));

using GP = PolarView::GridPoint;

struct View {
    std::unique_ptr<PolarView> v = std::make_unique<PolarView>();

    View()
    {
        v->resize(400, 400);
        v->show();
        QCoreApplication::processEvents();
        v->recalcNodes(true);
    }

    int node(int c, int s) const { return c == 0 ? 0 : (c - 1) * v->sectors() + s + 1; }
    QPointF pos(int c, int s) const
    {
        const GP p = v->nodeScreen(node(c, s));
        return {p.x, p.y};
    }
    QPointF basePos(int c, int s) const
    {
        const GP b = PolarGridBase(c, s, v->sectors(), v->circles());
        return v->wheelCentre() + QPointF(v->wheelRadius() * b.x, v->wheelRadius() * b.y);
    }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(at), QPointF(v->mapToGlobal(at)), button, buttons, mods);
        QCoreApplication::sendEvent(v.get(), &e);
    }
    void hover(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void press(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        hover(at);
        send(QEvent::MouseButtonPress, at, b, b, mods);
    }
    void dragTo(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void drag(int c, int s, QPoint delta)
    {
        const QPoint start = pos(c, s).toPoint();
        press(start);
        dragTo(start + delta / 2);
        dragTo(start + delta);
        release(start + delta);
    }
};

QPoint truncated(QPointF p)
{
    return QPoint(int(p.x()), int(p.y()));
}

// Whether node (c, s) lies on the straight screen line from (a, s) to (b, s)
// at its share of the circles.
void expectOnLine(const View& w, int a, int b, int s, const char* what)
{
    const QPointF pa = w.pos(a, s), pb = w.pos(b, s);
    for (int c = a + 1; c < b; ++c) {
        const QPointF want = pa + (pb - pa) * double(c - a) / double(b - a);
        EXPECT_NEAR(w.pos(c, s).x(), want.x(), 1e-3) << what << " circle " << c;
        EXPECT_NEAR(w.pos(c, s).y(), want.y(), 1e-3) << what << " circle " << c;
    }
}

void waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}

} // namespace

TEST(PolarView, Geometry)
{
    View w;
    EXPECT_EQ(w.v->wheelRadius(), 194.0f); // floor(200 · 350/360)
    EXPECT_EQ(w.v->wheelCentre(), QPointF(199.5, 199.5));
    EXPECT_EQ(w.v->nodeCount(), 7 * 8 + 1);
    // Keys after a reset: the centre and the outer circle; the centre alone
    // selected and current.
    for (int k = 0; k < w.v->nodeCount(); ++k) {
        EXPECT_EQ(w.v->isKey(k), k == 0 || k >= 49) << k;
        EXPECT_EQ(w.v->isSelected(k), k == 0) << k;
    }
    EXPECT_EQ(w.v->currentNode(), 0);
    // Node positions are the base positions; sector angles run
    // counter-clockwise on screen.
    EXPECT_NEAR(w.pos(7, 0).x(), 199.5 + 194, 1e-3);
    EXPECT_NEAR(w.pos(7, 2).y(), 199.5 - 194, 1e-3);
}

// Dragging: the dragged key follows the mouse (start truncated, plus half a
// pixel), nodes between it and the nearest keys of its sector lie on the
// straight screen lines, other sectors stay.
TEST(PolarView, DragTable)
{
    struct Case {
        const char* what;
        int c, s;
        QPoint delta;
    };
    const Case cases[] = {
        {"inner node", 3, 2, QPoint(20, -12)},
        {"outer node", 7, 5, QPoint(-15, 9)},
        {"centre", 0, 0, QPoint(10, 6)},
        {"beyond the square", 7, 0, QPoint(300, 0)},
    };
    for (const Case& c : cases) {
        View w;
        QSignalSpy changed(w.v.get(), &PolarView::valueChanged);
        const QPoint start = truncated(w.pos(c.c, c.s));
        w.drag(c.c, c.s, c.delta);
        const int n = w.node(c.c, c.s);
        EXPECT_TRUE(w.v->isKey(n)) << c.what;
        EXPECT_EQ(w.v->currentNode(), n) << c.what;
        EXPECT_EQ(changed.count(), 1) << c.what; // at the release, at once
        const QPointF target = QPointF(start + c.delta) + QPointF(0.5, 0.5);
        const QRect sq(0, 0, 400, 400);
        const QPointF clamped(std::clamp(target.x(), sq.left() + 0.5, sq.left() + 399.5),
                              std::clamp(target.y(), sq.top() + 0.5, sq.top() + 399.5));
        EXPECT_NEAR(w.pos(c.c, c.s).x(), clamped.x(), 1e-3) << c.what;
        EXPECT_NEAR(w.pos(c.c, c.s).y(), clamped.y(), 1e-3) << c.what;
        // The offset is the displacement from the base in wheel units.
        const GP off = w.v->grid().at(c.s, c.c);
        EXPECT_NEAR(off.x, (clamped.x() - w.basePos(c.c, c.s).x()) / 194.0, 1e-4) << c.what;
        EXPECT_NEAR(off.y, (clamped.y() - w.basePos(c.c, c.s).y()) / 194.0, 1e-4) << c.what;

        for (int s = 0; s < 8; ++s) {
            if (c.c == 0) {
                expectOnLine(w, 0, 7, s, c.what);
                EXPECT_EQ(w.v->grid().at(s, 0), w.v->grid().at(0, 0)) << c.what; // the centre row stays equal
            } else if (s == c.s) {
                expectOnLine(w, 0, c.c, s, c.what);
                expectOnLine(w, c.c, 7, s, c.what);
            } else {
                for (int k = 1; k < 8; ++k)
                    EXPECT_EQ(w.v->grid().at(s, k), GP{}) << c.what << " sector " << s;
            }
        }
    }
}

// Key nodes recovered from an installed grid: straight runs mark nothing,
// bends mark the nodes around them.
TEST(PolarView, KeysFromGrid)
{
    struct Case {
        float x[5];
        bool keys[3]; // circles 1..3
    };
    const Case cases[] = {{{0, 0.1f, 0.2f, 0.3f, 0.4f}, {false, false, false}},
                          {{0, 0, 0.3f, 0, 0}, {true, true, true}},
                          {{0, 0, 0, 0, 0.4f}, {false, false, true}},
                          {{0, 0.2f, 0.2f, 0.2f, 0.2f}, {true, false, false}}};
    for (const Case& c : cases) {
        View w;
        PolarView::Grid g(8, 5);
        for (int k = 0; k < 5; ++k)
            g.at(3, k).x = c.x[k];
        for (int s = 1; s < 8; ++s)
            g.at(s, 0) = g.at(0, 0);
        w.v->setGrid(PolarColorSpace_Lab, g);
        EXPECT_EQ(w.v->colorSpace(), PolarColorSpace_Lab);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(w.v->isKey(w.node(k, 3)), c.keys[k - 1]) << c.x[2] << " circle " << k;
        EXPECT_TRUE(w.v->isKey(w.node(4, 3)));
        EXPECT_FALSE(w.v->isKey(w.node(2, 4)));
    }
}

// A grid installed before the view has its size keeps its keys once laid
// out, and the positions follow the offsets.
TEST(PolarView, GridBeforeLayout)
{
    PolarView v;
    PolarView::Grid g(8, 8);
    g.at(2, 3) = {0.1f, 0.0f, 0.0f};
    v.setGrid(PolarColorSpace_YUV, g);
    const int node = 2 * 8 + 2 + 1;
    EXPECT_TRUE(v.isKey(node));
    v.resize(300, 300);
    v.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.isKey(node));
    const GP base = PolarGridBase(3, 2, 8, 8);
    EXPECT_NEAR(v.nodeScreen(node).x, v.wheelCentre().x() + v.wheelRadius() * (base.x + 0.1f), 1e-3);
    EXPECT_GT(v.wheelRadius(), 100.0f);
}

TEST(PolarView, SelectionByMouse)
{
    View w;
    QSignalSpy current(w.v.get(), &PolarView::currNodeChanged);
    QSignalSpy changed(w.v.get(), &PolarView::valueChanged);
    const int a = w.node(2, 1), b = w.node(4, 6), outer = w.node(7, 3);

    // A click selects and makes current.
    w.press(w.pos(2, 1).toPoint());
    w.release(w.pos(2, 1).toPoint());
    EXPECT_EQ(w.v->currentNode(), a);
    EXPECT_TRUE(w.v->isSelected(a));
    EXPECT_FALSE(w.v->isSelected(0));
    EXPECT_EQ(current.count(), 1);
    // Ctrl adds without a new current node; Ctrl+Shift does nothing.
    w.press(w.pos(4, 6).toPoint(), Qt::LeftButton, Qt::ControlModifier);
    w.release(w.pos(4, 6).toPoint());
    EXPECT_TRUE(w.v->isSelected(b));
    EXPECT_EQ(w.v->currentNode(), a);
    w.press(w.pos(7, 3).toPoint(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    w.release(w.pos(7, 3).toPoint());
    EXPECT_FALSE(w.v->isSelected(outer));
    EXPECT_EQ(current.count(), 1);

    // Select all and deselect keep the current node.
    w.v->doSelectAll();
    for (int k = 0; k < w.v->nodeCount(); ++k)
        EXPECT_TRUE(w.v->isSelected(k));
    w.v->doDeselect();
    for (int k = 0; k < w.v->nodeCount(); ++k)
        EXPECT_EQ(w.v->isSelected(k), k == a);

    // A right click on a node neither selected nor a key does nothing.
    w.press(w.pos(5, 0).toPoint(), Qt::RightButton);
    EXPECT_EQ(changed.count(), 0);

    // Move the inner key, then right-click it: no longer a key, back on the
    // straight line between its neighbouring keys.
    w.drag(2, 1, QPoint(15, 15));
    ASSERT_EQ(changed.count(), 1);
    w.press(w.pos(2, 1).toPoint(), Qt::RightButton);
    EXPECT_FALSE(w.v->isKey(a));
    EXPECT_EQ(changed.count(), 2);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(w.v->grid().at(1, k), GP{}) << k;

    // An outer node dragged and right-clicked goes back to its base and
    // stays a key.
    w.drag(7, 3, QPoint(-20, 0));
    w.press(w.pos(7, 3).toPoint(), Qt::RightButton);
    EXPECT_TRUE(w.v->isKey(outer));
    EXPECT_NEAR(w.pos(7, 3).x(), w.basePos(7, 3).x(), 1e-3);
    EXPECT_EQ(w.v->grid().at(3, 7), GP{});
}

TEST(PolarView, InterpolateSpanTable)
{
    struct Case {
        int lo, hi;
        QPointF moveLo, moveHi; // screen displacement of the end nodes
        float levelHi;
    };
    const Case cases[] = {{1, 5, QPointF(4, -3), QPointF(-10, 7), 0.9f},
                          {0, 7, QPointF(6, 6), QPointF(0, 0), 0.5f},
                          {2, 3, QPointF(5, 0), QPointF(5, 0), 0.2f},
                          {3, 6, QPointF(0, 0), QPointF(0, 0), 0.5f}};
    for (const Case& c : cases) {
        View w;
        const int s = 4;
        // Put stray offsets between the ends, which the span replaces.
        for (int k = c.lo + 1; k < c.hi; ++k)
            w.v->moveNode(w.node(k, s), w.pos(k, s) + QPointF(30, 30), 0.1f);
        w.v->moveNode(w.node(c.lo, s), w.pos(c.lo, s) + c.moveLo, 0.5f);
        w.v->moveNode(w.node(c.hi, s), w.pos(c.hi, s) + c.moveHi, c.levelHi);
        w.v->interpolateSpan(c.hi, c.lo, s);
        const bool zeroEnds = w.v->grid().at(s, c.lo) == GP{} && w.v->grid().at(s, c.hi) == GP{};
        for (int k = c.lo + 1; k < c.hi; ++k) {
            if (zeroEnds) {
                EXPECT_EQ(w.v->grid().at(s, k), GP{}) << c.lo << ".." << c.hi << " circle " << k;
                EXPECT_NEAR(w.pos(k, s).x(), w.basePos(k, s).x(), 1e-3);
                continue;
            }
            const double f = double(k - c.lo) / double(c.hi - c.lo);
            const QPointF want = w.pos(c.lo, s) + (w.pos(c.hi, s) - w.pos(c.lo, s)) * f;
            EXPECT_NEAR(w.pos(k, s).x(), want.x(), 1e-3) << c.lo << ".." << c.hi << " circle " << k;
            EXPECT_NEAR(w.pos(k, s).y(), want.y(), 1e-3) << c.lo << ".." << c.hi << " circle " << k;
            const float la = w.v->nodeScreen(w.node(c.lo, s)).z, lb = w.v->nodeScreen(w.node(c.hi, s)).z;
            EXPECT_NEAR(w.v->nodeScreen(w.node(k, s)).z, la + f * (lb - la), 1e-5);
            EXPECT_NEAR(w.v->grid().at(s, k).z, (w.v->nodeScreen(w.node(k, s)).z - 0.5f) * 2.0f, 1e-5);
        }
        // Nodes outside the span and other sectors keep their state.
        if (c.hi < 7)
            EXPECT_EQ(w.v->grid().at(s, 7), GP{});
        EXPECT_EQ(w.v->grid().at(s - 1, 3), GP{});
    }
}

// The luminance offset goes to every selected node (the centre row to all
// sectors), makes them keys and re-places the levels between keys; bursts
// give one valueChanged 50 ms after the last change.
TEST(PolarView, LuminanceOffsetTable)
{
    struct Case {
        float zoff;
        float want;
        bool selectCentre;
    };
    const Case cases[] = {{0.6f, 0.6f, false}, {-1.5f, -1.0f, false}, {0.3f, 0.3f, true}};
    for (const Case& c : cases) {
        View w;
        QSignalSpy changed(w.v.get(), &PolarView::valueChanged);
        const int a = w.node(3, 2), b = w.node(5, 6);
        w.v->selectNode(a);
        w.press(w.pos(5, 6).toPoint(), Qt::LeftButton, Qt::ControlModifier);
        w.release(w.pos(5, 6).toPoint());
        if (c.selectCentre) {
            w.press(w.pos(0, 0).toPoint(), Qt::LeftButton, Qt::ControlModifier);
            w.release(w.pos(0, 0).toPoint());
        }
        for (float z : {0.1f, -0.2f, c.zoff})
            w.v->setCurrZOff(z);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_NEAR(w.v->currZOff(), c.want, 1e-6);
        EXPECT_EQ(w.v->grid().at(2, 3).z, c.want);
        EXPECT_EQ(w.v->grid().at(6, 5).z, c.want);
        EXPECT_TRUE(w.v->isKey(a) && w.v->isKey(b));
        const float level = (c.want + 1.0f) * 0.5f;
        EXPECT_FLOAT_EQ(w.v->nodeScreen(a).z, level);
        // Between the node and the outer key the levels run straight.
        EXPECT_NEAR(w.v->nodeScreen(w.node(5, 2)).z, level + (0.5f - level) * 2.0f / 4.0f, 1e-5);
        if (c.selectCentre) {
            for (int s = 0; s < 8; ++s)
                EXPECT_EQ(w.v->grid().at(s, 0).z, c.want) << s;
        } else {
            EXPECT_EQ(w.v->grid().at(0, 0).z, 0.0f);
        }
        waitFor([&] { return changed.count() > 0; }, 2000);
        QThread::msleep(120);
        QCoreApplication::processEvents();
        EXPECT_EQ(changed.count(), 1);
        // Without do_emit nothing follows.
        w.v->setCurrZOff(0.0f, false);
        QThread::msleep(120);
        QCoreApplication::processEvents();
        EXPECT_EQ(changed.count(), 1);
    }
}

// A move that finds the left button released ends the drag and hands on the
// pending edit at once; a drag of several steps gives one valueChanged.
TEST(PolarView, ReleasedButtonMoveEmits)
{
    View w;
    QSignalSpy changed(w.v.get(), &PolarView::valueChanged);
    const QPoint start = w.pos(4, 1).toPoint();
    w.press(start);
    for (int k = 1; k <= 5; ++k)
        w.dragTo(start + QPoint(2 * k, k));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(w.v->changePending());
    // The release happened elsewhere: the next move carries no button.
    w.send(QEvent::MouseMove, start + QPoint(12, 6), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(w.v->changePending());
    // The drag is over: further moves change nothing.
    const GP before = w.v->grid().at(1, 4);
    w.send(QEvent::MouseMove, start + QPoint(30, 30), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w.v->grid().at(1, 4), before);
    QThread::msleep(120);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
}

TEST(PolarView, EyeDropSelectsNode)
{
    View w;
    const PolarColorConverter& conv = w.v->converter();
    // The colour at sector 2, circle 3 of the base grid.
    const float r = 3.0f / 7.0f, theta = 2.0f * 6.2831855f / 8.0f;
    float R, G, B;
    conv.fromPolar(0, R, G, B, theta, r / kPolarChromaScale, 0.5f);
    w.v->showEyeDropColor(QColor(int(std::lround(R)), int(std::lround(G)), int(std::lround(B))), true);
    EXPECT_EQ(w.v->currentNode(), w.node(3, 2));
    EXPECT_NEAR(w.v->eyeDropMarker().x(), w.pos(3, 2).x(), 3);
    EXPECT_NEAR(w.v->eyeDropMarker().y(), w.pos(3, 2).y(), 3);
    w.v->showEyeDropColor(QColor(128, 128, 128), true);
    EXPECT_EQ(w.v->currentNode(), 0);
    w.v->clearEyeDrop();
    EXPECT_TRUE(w.v->eyeDropMarker().isNull());
}

TEST(PolarView, RestoreGrid)
{
    Ilvex::Document::cLUT_1D3_3D lut;
    lut.Reset3D(17);
    PolarView::Grid moved(16, 12);
    moved.at(3, 5) = {0.1f, -0.05f, 0.25f};
    ASSERT_TRUE(PolarGridMakeLut(PolarColorConverter(), PolarColorSpace_HCY, moved, lut.grid.data, 17));
    const QByteArray json = gridToJson(PolarColorSpace_HCY, moved);

    struct Case {
        const char* what;
        bool isNew;
        QByteArray data;
        int sectors;
        PolarColorSpace model;
        bool saved;
    };
    const Case cases[] = {
        {"saved grid", false, json, 16, PolarColorSpace_HCY, true},
        {"new LUT", true, json, 8, PolarColorSpace_HSL, false},
        {"bad text: derived", false, QByteArray("{\"1_ColorSpace\":\"hcy\"}"), -1, PolarColorSpace_HSL, false},
        {"no text: derived", false, QByteArray(), -1, PolarColorSpace_HSL, false},
    };
    for (const Case& c : cases) {
        View w;
        int savedModel = 0;
        PolarView::Grid savedGrid;
        RestorePolarGrid(*w.v, c.isNew, c.data, lut.grid, savedModel, savedGrid);
        EXPECT_EQ(savedModel != 0, c.saved) << c.what;
        if (c.sectors > 0) {
            EXPECT_EQ(w.v->sectors(), c.sectors) << c.what;
            EXPECT_EQ(w.v->colorSpace(), c.model) << c.what;
        } else {
            // Derived from the table: some grid that moves something.
            PolarColorSpace model = PolarColorSpace_HSV;
            PolarView::Grid g;
            ASSERT_TRUE(PolarGridFromLut(w.v->converter(), lut.grid, model, g));
            EXPECT_EQ(w.v->colorSpace(), model) << c.what;
            EXPECT_EQ(w.v->sectors(), g.width()) << c.what;
        }
        if (c.saved) {
            EXPECT_EQ(savedGrid.at(3, 5), (GP{0.1f, -0.05f, 0.25f}));
            EXPECT_TRUE(w.v->isKey(w.node(5, 3)));
        }
    }
    // The identity derives nothing: the view keeps its grid.
    View w;
    Ilvex::Document::cLUT_1D3_3D identity;
    identity.Reset3D(9);
    int savedModel = 0;
    PolarView::Grid savedGrid;
    RestorePolarGrid(*w.v, false, QByteArray(), identity.grid, savedModel, savedGrid);
    EXPECT_EQ(w.v->sectors(), 8);
    EXPECT_EQ(w.v->colorSpace(), PolarColorSpace_HSL);
}

// The jobs: the first paint starts the wheel, model switches restart it, a
// large source image is reduced before its colours are plotted, and a view
// destroyed with jobs running joins them.
TEST(PolarView, BackgroundJobs)
{
    using namespace Ilvex;
    using namespace Ilvex::DataStorage;
    const std::uint32_t rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
    {
        View w;
        w.v->repaint();
        w.v->waitForJobs();
        waitFor([&] { return !w.v->wheelImage().isNull(); });
        ASSERT_EQ(w.v->wheelImage().size(), QSize(721, 721));
        const QImage hsl = w.v->wheelImage();
        w.v->setColorSpace(PolarColorSpace_Lab);
        w.v->setColorSpace(PolarColorSpace_HCY);
        w.v->waitForJobs();
        ASSERT_FALSE(w.v->wheelImage().isNull());
        QImage hcy;
        PolarColorConverter().renderWheel(PolarColorConverter::HCY, 350, 10, hcy, nullptr, kPolarChromaScale);
        EXPECT_TRUE(w.v->wheelImage() == hcy);
        EXPECT_FALSE(w.v->wheelImage() == hsl);

        struct Source {
            int w, h, wantW, wantH;
        };
        for (const Source& s : {Source{2000, 1000, 1448, 724}, Source{1536, 1024, 1536, 1024}}) {
            PixelPlane plane(rgb, ChannelType_UInt8, ISize(s.w, s.h));
            w.v->setOrigImage(plane);
            w.v->waitForJobs();
            waitFor([&] { return w.v->sourceImage().width() == s.wantW && !w.v->distributionImage().isNull(); });
            EXPECT_EQ(w.v->sourceImage().size(), QSize(s.wantW, s.wantH));
            EXPECT_EQ(w.v->distributionImage().size(), QSize(721, 721));
        }
    }
    // Destroyed while all three run.
    for (int round = 0; round < 3; ++round) {
        View w;
        w.v->setOrigImage(PixelPlane(rgb, ChannelType_UInt8, ISize(1800, 1200)));
        w.v->setColorSpace(PolarColorSpace_YUV);
        w.v->setColorSpace(PolarColorSpace_AHSL);
        w.v.reset();
    }
}
