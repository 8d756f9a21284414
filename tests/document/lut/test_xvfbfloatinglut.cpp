// The LUT editor's floating window on a real X server: which borders a
// press would drag, the resize cursors, moving by the title strip (and not
// by another button), resizing that stops at the size limits and puts the
// pointer back on the border, the height limit of 9/10 of the screen, the
// parent's minimising, the fixed dock sides and the saved geometry.

#include "document/adjust/panels/Lut3DPanel.h"
#include "gui/docking/FloatingLUT.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using Ilvex::GUI::FloatingLUT;

namespace {

void EnsureApplication()
{
    if (!qApp) {
        static char arg0[] = "doc_xvfbfloatinglut_test";
        static char* argv[] = {arg0, nullptr};
        static int argc = 1;
        new QApplication(argc, argv);
    }
}

void Settle(int ms = 60)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Content whose size hint can ask for more height than the screen has.
class Content : public QWidget {
public:
    explicit Content(QSize hint) : hint_(hint)
    {
        setMinimumSize(200, 150);
        setMaximumSize(1000, 5000);
    }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

struct Window {
    explicit Window(QSize hint = QSize(300, 200))
    {
        EnsureApplication();
        window = std::make_unique<FloatingLUT>(nullptr);
        content = new Content(hint);
        window->addWidget(content);
        window->setTitle(QStringLiteral("LUT Editor"));
        window->setGeometry(100, 100, 320, 240);
        window->show();
        Settle();
        window->setGeometry(100, 100, 320, 240);
        Settle();
    }
    void Mouse(QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPoint global = window->mapToGlobal(local);
        MouseGlobal(type, global, button, buttons);
    }
    void MouseGlobal(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local = window->mapFromGlobal(global);
        QMouseEvent e(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &e);
    }
    void Hover(QPoint local)
    {
        QHoverEvent e(QEvent::HoverMove, local, QPoint(-1, -1));
        QApplication::sendEvent(window.get(), &e);
    }

    std::unique_ptr<FloatingLUT> window;
    Content* content = nullptr;
};

} // namespace

TEST(FloatingLUT, WindowKindAndFrame)
{
    Window w;
    FloatingLUT& f = *w.window;
    EXPECT_TRUE(f.property("LUT").toBool());
    EXPECT_EQ(f.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.windowFlags() & Qt::Tool);
    EXPECT_TRUE(f.testAttribute(Qt::WA_Hover));
    // A style without the program's metrics: margins of the window's own.
    EXPECT_EQ(f.contentsMargins(), QMargins(4, 4, 4, 4));
    f.grab();
    EXPECT_EQ(f.titleRect(), QRect(0, 0, f.width(), FloatingLUT::TitleHeight));
    // Dock sides: left, right and the two top corners.
    EXPECT_TRUE(f.acceptsArea(0x01));
    EXPECT_TRUE(f.acceptsArea(0x10 | 0x04));
    EXPECT_FALSE(f.acceptsArea(0x0c));
    EXPECT_FALSE(f.acceptsArea(0));
}

TEST(FloatingLUT, EdgesAndCursors)
{
    Window w;
    FloatingLUT& f = *w.window;
    const int W = f.width(), H = f.height();
    const struct {
        QPoint p;
        int edges;
        Qt::CursorShape cursor;
    } cases[] = {
        {{5, 5}, 3, Qt::SizeFDiagCursor},
        {{5, 20}, 1, Qt::SizeHorCursor},
        {{W - 1, 60}, 4, Qt::SizeHorCursor},
        {{W - 2, 60}, 4, Qt::SizeHorCursor},
        {{W - 3, 60}, 0, Qt::ArrowCursor},
        {{60, 7}, 2, Qt::SizeVerCursor},
        {{60, H - 8}, 8, Qt::SizeVerCursor},
        {{W - 3, 4}, 6, Qt::SizeBDiagCursor},
        {{3, H - 4}, 9, Qt::SizeBDiagCursor},
        {{W - 4, H - 4}, 12, Qt::SizeFDiagCursor},
        {{100, 100}, 0, Qt::ArrowCursor},
        {{W, 100}, 0, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.edgesAt(c.p), c.edges) << c.p.x() << "," << c.p.y();
        w.Hover(c.p);
        EXPECT_EQ(f.cursor().shape(), c.cursor) << c.p.x() << "," << c.p.y();
    }
    // A fixed width: no corner, no left or right border; top and bottom stay.
    f.setFixedWidth(W);
    EXPECT_EQ(f.edgesAt({5, 5}), 2);
    EXPECT_EQ(f.edgesAt({5, 60}), 0);
    EXPECT_EQ(f.edgesAt({W - 1, 60}), 0);
    EXPECT_EQ(f.edgesAt({60, H - 2}), 8);
}

TEST(FloatingLUT, MovesByTheTitleStripWithTheLeftButtonOnly)
{
    Window w;
    FloatingLUT& f = *w.window;
    f.grab();
    const QPoint start = f.pos();
    const QSize size = f.size();
    // The right button does nothing.
    w.Mouse(QEvent::MouseButtonPress, {100, 14}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(f.isMoving());
    w.Mouse(QEvent::MouseMove, {150, 44}, Qt::NoButton, Qt::RightButton);
    w.Mouse(QEvent::MouseButtonRelease, {150, 44}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(f.pos(), start);

    const QPoint grab = f.mapToGlobal(QPoint(100, 14));
    w.MouseGlobal(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(f.isMoving());
    EXPECT_EQ(f.edgesAt({5, 5}), 0); // no border while moving
    w.MouseGlobal(QEvent::MouseMove, grab + QPoint(50, 30), Qt::NoButton, Qt::LeftButton);
    w.MouseGlobal(QEvent::MouseMove, grab + QPoint(70, 35), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.pos(), start + QPoint(70, 35));
    EXPECT_EQ(f.size(), size);
    w.MouseGlobal(QEvent::MouseButtonRelease, grab + QPoint(70, 35), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f.isMoving());
    EXPECT_DOUBLE_EQ(f.windowOpacity(), 1.0);
    // Below the strip the window does not move.
    w.Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(f.isMoving());
    w.Mouse(QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton);
}

TEST(FloatingLUT, ResizingStopsAtTheLimitsAndKeepsThePointerOnTheBorder)
{
    Window w;
    FloatingLUT& f = *w.window;
    const QRect before = f.geometry();
    const int minW = f.minimumWidth();
    ASSERT_GT(minW, 0);
    ASSERT_LT(minW, before.width());
    // The right border: wider by the pointer's way.
    QPoint g = f.mapToGlobal(QPoint(before.width() - 1, 120));
    w.MouseGlobal(QEvent::MouseButtonPress, g, Qt::LeftButton, Qt::LeftButton);
    w.MouseGlobal(QEvent::MouseMove, g + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    w.MouseGlobal(QEvent::MouseButtonRelease, g + QPoint(40, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.geometry(), QRect(before.topLeft(), QSize(before.width() + 40, before.height())));

    // The left border dragged right far beyond the minimum: the width stops
    // there, the right border stays, the pointer comes back onto the left one.
    const QRect wide = f.geometry();
    g = f.mapToGlobal(QPoint(1, 120));
    w.MouseGlobal(QEvent::MouseButtonPress, g, Qt::LeftButton, Qt::LeftButton);
    const QPoint far = g + QPoint(wide.width(), 0);
    w.MouseGlobal(QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.width(), minW);
    EXPECT_EQ(f.geometry().right(), wide.right());
    EXPECT_EQ(QCursor::pos(), QPoint(g.x() + (wide.width() - minW), g.y()));
    w.MouseGlobal(QEvent::MouseButtonRelease, QCursor::pos(), Qt::LeftButton, Qt::NoButton);
    // Released: moving the pointer changes nothing.
    w.MouseGlobal(QEvent::MouseMove, QCursor::pos() + QPoint(-30, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(f.width(), minW);
}

TEST(FloatingLUT, HeightFollowsTheContentUpToNineTenthsOfTheScreen)
{
    Window w(QSize(300, 5000));
    FloatingLUT& f = *w.window;
    const int width = f.width();
    f.adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(f.pos());
    ASSERT_TRUE(screen);
    // The test's screen is low enough (see the test's CMake entry) that the
    // window asks for more.
    const int limit = 9 * screen->geometry().height() / 10;
    ASSERT_GT(f.sizeHint().height(), limit);
    ASSERT_LT(f.minimumHeight(), limit);
    EXPECT_EQ(f.height(), limit);
    EXPECT_EQ(f.width(), width); // the width stays as it was

    // The parent minimised hides the window; restored, it shows again.
    f.onParentStateChanged(Qt::WindowMinimized);
    EXPECT_FALSE(f.isVisible());
    f.onParentStateChanged(Qt::WindowNoState);
    EXPECT_TRUE(f.isVisible());
}

TEST(FloatingLUT, SavedStateAndGeometry)
{
    Window w;
    FloatingLUT& f = *w.window;
    f.setGeometry(150, 120, 330, 250);
    Settle();
    Ilvex::SettingsMap store;
    Ilvex::SettingsGroupRW root(&store, QString());
    f.saveState(root);
    const Ilvex::SettingsArrayRO saved(root, QStringLiteral("FloatingDock"));
    EXPECT_EQ(saved.value(QStringLiteral("SavedWidth")).toInt(), f.sizeHint().width());
    EXPECT_EQ(saved.value(QStringLiteral("SavedHeight")).toInt(), f.sizeHint().height());
    EXPECT_EQ(saved.value(QStringLiteral("Area")).toInt(), 0);
    const QByteArray geometry = saved.value(QStringLiteral("Geometry")).toByteArray();
    ASSERT_FALSE(geometry.isEmpty());

    Window other;
    ASSERT_TRUE(other.window->restoreGeometry(geometry));
    Settle();
    EXPECT_EQ(other.window->geometry(), f.geometry());

    // Without a stored geometry the panel centres the window on its screen.
    Window centred;
    Ilvex::Document::RestoreLutEditorGeometry(centred.window.get());
    const QRect screen = centred.window->screen()->geometry();
    const QSize hint = centred.window->sizeHint();
    EXPECT_EQ(centred.window->pos(), QPoint(int(std::lround((screen.width() - hint.width()) * 0.5)),
                                            int(std::lround((screen.height() - hint.height()) * 0.5))));
}
