/*
 * Checks how a frameless popup ends and reports its end, where it is placed on the screen, how it
 * follows a dragging pointer and what it paints. Tests that need a live popup show it through
 * open(), which waits for the activation, then send keys or mouse events or activate another
 * window. SignalRecorder keeps the emitted signals as text in their order, and take() returns the
 * record and empties it, so a check covers what happened since the one before. Expected positions
 * assume a screen of 800 by 600.
 */
#include "gui/GuiTestEvents.h"
#include "gui/PopupDialog.h"
#include "gui/SignalRecorder.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QStyleOption>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Ilvex;
using GuiTest::sendMouse;
using GuiTest::SignalRecorder;

namespace {

// The variable is there for its initializer, which registers the environment during static
// initialization, before the tests run. GoogleTest takes ownership of the object, so nothing here
// deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_popupdialog_test"));

// A popup holding a slider (which ignores Escape and Return, so those keys
// reach the popup as they do from the popup sliders), every signal recorded.
struct Popup {
    // With a parent, the dialog belongs to the Qt object tree and owned stays empty, or it would
    // be deleted twice; without one, owned deletes it at the end of the test. The name goes in
    // front of the recorded signals, as in "inner.finished(1)", which tells nested popups apart.
    explicit Popup(QWidget* parent = nullptr, bool movable = false, const QString& name = QString())
        : dialog(new GUI::PopupDialog(parent, movable))
    {
        owned.reset(parent ? nullptr : dialog.data());
        slider = new QSlider(Qt::Horizontal, dialog);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(slider);
        dialog->setFixedSize(200, 60);
        const QString prefix = name.isEmpty() ? QString() : name + '.';
        rec.watch(dialog.data(), &GUI::PopupDialog::finished, prefix + "finished");
        rec.watch(dialog.data(), &GUI::PopupDialog::accepted, prefix + "accepted");
        rec.watch(dialog.data(), &GUI::PopupDialog::rejected, prefix + "rejected");
        rec.watch(dialog.data(), &GUI::PopupDialog::leave, prefix + "leave");
    }

    // Shows the popup at a place on the screen and waits until it is active,
    // its slider holding the focus.
    void open(QPoint at = QPoint(100, 100))
    {
        GUI::PopupDialog::popupAt(dialog, at);
        ASSERT_TRUE(GuiTest::waitForActivation(dialog));
        // Done after the activation, so that the slider really gets the keyboard focus instead of
        // being remembered as the focus widget of an inactive window.
        slider->setFocus(Qt::OtherFocusReason);
    }

    QPointer<GUI::PopupDialog> dialog;
    std::unique_ptr<GUI::PopupDialog> owned;
    QSlider* slider = nullptr;
    SignalRecorder rec;
};

// A plain top-level window that can take the activation away.
struct OtherWindow {
    OtherWindow(QPoint at = QPoint(500, 400))
    {
        window.setGeometry(QRect(at, QSize(120, 80)));
    }
    // Showing and raising only ask for the activation, which arrives as an event that the wait
    // lets through. Without the wait a test would read the record before the popup had lost the
    // activation.
    void activate()
    {
        window.show();
        window.raise();
        window.activateWindow();
        ASSERT_TRUE(GuiTest::waitForActivation(&window));
    }
    QWidget window;
};

const QStringList accepted = {"finished(1)", "accepted()"};
const QStringList rejected = {"finished(0)", "rejected()"};

TEST(PopupDialog, IsAFramelessTranslucentToolWindow)
{
    Popup p;
    EXPECT_EQ(p.dialog->windowFlags(), Qt::WindowFlags(Qt::Tool | Qt::FramelessWindowHint));
    EXPECT_EQ(int(p.dialog->windowFlags()), 0x80B);
    EXPECT_TRUE(p.dialog->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(p.dialog->autoFillBackground());
    EXPECT_FALSE(p.dialog->isMovable());
    EXPECT_TRUE(GUI::PopupDialog(nullptr, true).isMovable());
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QStringList expected;
};

TEST(PopupDialog, KeysEndThePopup)
{
    // Accepting depends on the exact modifiers: Return counts with none, Enter with the keypad
    // flag alone. Shift added to either, or Enter without the flag, gives an empty list, which
    // means that the popup stays open.
    const KeyCase cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, rejected},
        {"Return", Qt::Key_Return, Qt::NoModifier, accepted},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, accepted},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, {}},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, {}},
        {"Enter without the keypad flag", Qt::Key_Enter, Qt::NoModifier, {}},
        {"Shift+keypad Enter", Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, {}},
        {"Space", Qt::Key_Space, Qt::NoModifier, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Popup p;
        p.open();
        QTest::keyClick(p.slider, c.key, c.modifiers);
        EXPECT_EQ(p.rec.take(), c.expected);
        EXPECT_EQ(p.dialog->isVisible(), c.expected.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(p.dialog->isClosed());
            EXPECT_EQ(p.dialog->result(), c.expected == accepted ? 1 : 0);
        }
    }
}

TEST(PopupDialog, ClosedFromOutsideItEndsAsWithEscape)
{
    // Alt+F4 and the title bar's button reach the popup as a close.
    Popup p;
    p.open();
    EXPECT_TRUE(p.dialog->close());
    EXPECT_EQ(p.rec.take(), rejected);
    EXPECT_FALSE(p.dialog->isVisible());
    EXPECT_TRUE(p.dialog->isClosed());
    EXPECT_EQ(p.dialog->result(), 0);
    // Once ended, a close says nothing more.
    p.dialog->close();
    EXPECT_TRUE(p.rec.take().isEmpty());
}

TEST(PopupDialog, IgnoredKeyboardLeavesThePopupOpenUntilEnabledAgain)
{
    Popup p;
    p.open();
    p.dialog->SetIgnoreKeyboard();
    EXPECT_TRUE(p.dialog->isKeyboardIgnored());
    QTest::keyClick(p.slider, Qt::Key_Escape);
    QTest::keyClick(p.slider, Qt::Key_Return);
    QTest::keyClick(p.slider, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(p.rec.take().isEmpty());
    EXPECT_TRUE(p.dialog->isVisible());

    p.dialog->SetEnabledKeyboard();
    QTest::keyClick(p.slider, Qt::Key_Return);
    EXPECT_EQ(p.rec.take(), accepted);
}

TEST(PopupDialog, DoneHidesAndReportsItsCode)
{
    Popup p;
    p.open();
    // Code 5 ends the popup with finished alone; accepted() goes with code 1 and rejected() with
    // code 0.
    p.dialog->done(5);
    EXPECT_EQ(p.rec.take(), QStringList{"finished(5)"});
    EXPECT_FALSE(p.dialog->isVisible());
    EXPECT_TRUE(p.dialog->isClosed());
    EXPECT_EQ(p.dialog->result(), 5);

    // Shown again, it is open again and its keys work. (The offscreen
    // platform hands the activation back to a window shown again only after
    // another window had it.)
    OtherWindow other;
    other.activate();
    p.open();
    EXPECT_FALSE(p.dialog->isClosed());
    QTest::keyClick(p.slider, Qt::Key_Escape);
    EXPECT_EQ(p.rec.take(), rejected);
}

TEST(PopupDialog, DeleteOnCloseDeletesLaterAfterTheSignals)
{
    // Not held by a Popup: with WA_DeleteOnClose the dialog deletes itself, and a unique_ptr would
    // then delete it a second time.
    auto* dialog = new GUI::PopupDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(100, 40);
    QPointer<GUI::PopupDialog> guard(dialog);
    SignalRecorder rec;
    rec.watch(dialog, &GUI::PopupDialog::finished, "finished");
    GUI::PopupDialog::popupAt(dialog, QPoint(50, 50));
    ASSERT_TRUE(GuiTest::waitForActivation(dialog));

    dialog->accept();
    EXPECT_EQ(rec.take(), QStringList{"finished(1)"});
    // Still alive after accept() has returned: the deletion is posted, so slots of finished and
    // the caller can still use the dialog.
    ASSERT_TRUE(guard);
    EXPECT_FALSE(guard->isVisible());
    // Delivers the posted deletions at once, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

// Losing the activation to an unrelated window counts as accepting, with code 1, whereas Escape
// and a close from outside give 0.
TEST(PopupDialog, AnotherWindowsActivationAcceptsIt)
{
    QWidget host;
    host.setGeometry(20, 20, 300, 200);
    host.show();
    Popup p(&host);
    p.open(QPoint(60, 60));
    OtherWindow other;
    other.activate();
    EXPECT_EQ(p.rec.take(), accepted);
    EXPECT_FALSE(p.dialog->isVisible());
    EXPECT_EQ(p.dialog->result(), 1);
}

TEST(PopupDialog, IgnoredActivationsKeepItOpen)
{
    // Each way of keeping the popup: the property set on it and the window
    // that then takes the activation.
    enum class Keep { IgnoreAll, IgnoredWidgetActive, PointerOverIgnoredWidget, ChildWindow };
    for (Keep keep : {Keep::IgnoreAll, Keep::IgnoredWidgetActive, Keep::PointerOverIgnoredWidget, Keep::ChildWindow}) {
        SCOPED_TRACE(int(keep));
        Popup p;
        OtherWindow other;
        QWidget ignored;
        ignored.setGeometry(400, 100, 150, 100);
        QWidget* child = nullptr;
        switch (keep) {
        case Keep::IgnoreAll:
            p.dialog->setProperty("IgnoreAll", true);
            break;
        case Keep::IgnoredWidgetActive:
            p.dialog->setProperty("IgnoreWidget", QVariant::fromValue<QWidget*>(&other.window));
            break;
        case Keep::PointerOverIgnoredWidget:
            ignored.show();
            p.dialog->setProperty("IgnoreWidget", QVariant::fromValue<QWidget*>(&ignored));
            // The window activated later is not the ignored widget here; what keeps the popup open
            // is the pointer resting over that widget. For a size of 150 by 100 the centre is the
            // local point (74, 49).
            QCursor::setPos(ignored.mapToGlobal(ignored.rect().center()));
            break;
        case Keep::ChildWindow:
            // Qt::Tool makes the child a window of its own although the popup is its parent, so it
            // can take the activation; the popup deletes it.
            child = new QWidget(p.dialog, Qt::Tool);
            child->setGeometry(300, 300, 80, 40);
            break;
        }
        p.open();
        if (child) {
            child->show();
            child->activateWindow();
            ASSERT_TRUE(GuiTest::waitForActivation(child));
        } else {
            other.activate();
        }
        EXPECT_TRUE(p.rec.take().isEmpty());
        EXPECT_TRUE(p.dialog->isVisible());
        EXPECT_FALSE(p.dialog->isClosed());
        // Just the two IgnoreWidget cases expect the popup to become active again. For IgnoreAll
        // and the child window the test leaves open which window is active afterwards.
        if (keep == Keep::IgnoredWidgetActive || keep == Keep::PointerOverIgnoredWidget) {
            // The popup takes the activation back.
            EXPECT_TRUE(GuiTest::waitForActivation(p.dialog));
        }
        // Takes the pointer off the ignored widget's place, (400, 100) to (549, 199), so that it
        // cannot influence the next round.
        QCursor::setPos(QPoint(790, 590));
    }
}

TEST(PopupDialog, NestedPopupsCloseInnerThenOuter)
{
    Popup outer(nullptr, false, "outer");
    outer.open(QPoint(50, 50));
    // The inner popup is opened from a widget inside the outer one.
    Popup inner(outer.slider, false, "inner");
    // This takes the activation from the outer popup, which must stay open as in the ChildWindow
    // case: the active window descends from it, by way of its slider.
    inner.open(QPoint(150, 150));
    EXPECT_TRUE(outer.dialog->isVisible());
    EXPECT_TRUE(outer.rec.take().isEmpty());

    // Both in one sequence, as they happen.
    SignalRecorder order;
    for (Popup* p : {&inner, &outer}) {
        const QString name = p == &inner ? "inner" : "outer";
        order.watch(p->dialog.data(), &GUI::PopupDialog::finished, name + ".finished");
    }
    OtherWindow other;
    other.activate();
    EXPECT_EQ(order.take(), (QStringList{"inner.finished(1)", "outer.finished(1)"}));
    EXPECT_EQ(inner.rec.take(), (QStringList{"inner.finished(1)", "inner.accepted()"}));
    EXPECT_EQ(outer.rec.take(), (QStringList{"outer.finished(1)", "outer.accepted()"}));
    EXPECT_FALSE(inner.dialog->isVisible());
    EXPECT_FALSE(outer.dialog->isVisible());
}

TEST(PopupDialog, ClickIntoTheOuterPopupClosesOnlyTheInnerOne)
{
    Popup outer(nullptr, false, "outer");
    outer.open(QPoint(50, 50));
    Popup inner(outer.slider, false, "inner");
    inner.open(QPoint(300, 300));
    // Takes the place of the click: the activation that a click into the outer window brings is
    // enough to end the inner popup.
    outer.dialog->activateWindow();
    ASSERT_TRUE(GuiTest::waitForActivation(outer.dialog));
    EXPECT_EQ(inner.rec.take(), (QStringList{"inner.finished(1)", "inner.accepted()"}));
    EXPECT_TRUE(outer.rec.take().isEmpty());
    EXPECT_TRUE(outer.dialog->isVisible());
}

// A widget whose size hint and limits the test chooses.
class Sized : public QWidget {
public:
    Sized(QSize hint, QSize min, QSize max)
        : hint_(hint)
    {
        setMinimumSize(min);
        setMaximumSize(max);
    }
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

struct FitCase {
    const char* name;
    QPoint wanted;
    QSize hint;
    QRect expected;
};

TEST(PopupDialog, FitOnScreenKeepsTwoPixelsInsideTheAvailableArea)
{
    // The offscreen platform's one screen.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
    // The limits follow from the screen size: a popup 200 wide can start at 800 - 2 - 200 = 598 at
    // most, one 60 high at 600 - 2 - 60 = 538. One that is too large keeps its size, and the left
    // and top margins win over the right and bottom ones, hence (2, 2).
    const FitCase cases[] = {
        {"inside", {100, 100}, {200, 60}, {100, 100, 200, 60}},
        {"10 px from the right edge", {790, 100}, {200, 60}, {598, 100, 200, 60}},
        {"below the bottom edge", {100, 580}, {200, 60}, {100, 538, 200, 60}},
        {"above the top edge", {100, -50}, {200, 60}, {100, 2, 200, 60}},
        {"left of the left edge", {-30, 100}, {200, 60}, {2, 100, 200, 60}},
        {"exactly fitting on the right", {598, 100}, {200, 60}, {598, 100, 200, 60}},
        {"one pixel too far right", {599, 100}, {200, 60}, {598, 100, 200, 60}},
        {"larger than the screen", {100, 100}, {1000, 700}, {2, 2, 1000, 700}},
        {"larger than the screen, far off", {-500, 900}, {1000, 700}, {2, 2, 1000, 700}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sized w(c.hint, QSize(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        const QRect r = GUI::PopupDialog::fitOnScreen(c.wanted, &w);
        EXPECT_EQ(r, c.expected);
        // 796 is 800 less both margins, the widest popup that can keep them. QRect::right() is
        // left + width - 1, so 598 + 200 - 1 = 797 is the last column allowed.
        if (c.hint.width() <= 796) {
            EXPECT_LE(r.right(), 797);
            EXPECT_GE(r.left(), 2);
        }
    }
    EXPECT_FALSE(GUI::PopupDialog::fitOnScreen(QPoint(10, 10), nullptr).isValid());
}

TEST(PopupDialog, FitOnScreenTakesTheSizeFromHintAndLimits)
{
    // Hint below the minimum width and above the maximum height.
    Sized w(QSize(50, 300), QSize(120, 10), QSize(400, 25));
    EXPECT_EQ(GUI::PopupDialog::fitOnScreen(QPoint(10, 10), &w), QRect(10, 10, 120, 25));
    // Hint above the maximum width.
    Sized wide(QSize(900, 30), QSize(0, 0), QSize(300, 100));
    // The size is limited before the popup is placed: 900 becomes 300, and 800 - 2 - 300 = 498.
    // With the raw hint the left edge would end up at 2.
    EXPECT_EQ(GUI::PopupDialog::fitOnScreen(QPoint(700, 10), &wide), QRect(498, 10, 300, 30));
}

TEST(PopupDialog, LeaveIsAnnounced)
{
    Popup p;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p.dialog, &leave);
    EXPECT_EQ(p.rec.take(), QStringList{"leave()"});
}

// Waits until a top-level window reports the position.
bool waitForPos(QWidget* w, QPoint pos)
{
    // A window's move reaches the widget through events, so this polls while processing them and
    // gives false after 2000 ms.
    return QTest::qWaitFor([&] { return w->pos() == pos; }, 2000);
}

TEST(PopupDialog, DraggableFollowsTheGlobalPointer)
{
    Popup p;
    p.dialog->setDraggable(true);
    p.open(QPoint(100, 100));
    ASSERT_TRUE(waitForPos(p.dialog, QPoint(100, 100)));
    // The pointer is pressed on the popup and moves 20 right and 15 down on
    // the screen, then 5 left; the local positions follow the moved popup.
    sendMouse(p.dialog, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    // Pressed at (10, 10) in a popup at (100, 100), the pointer was at (110, 110) on the screen.
    // Now it is at (130, 125), and the popup moves by the difference (20, 15) to (120, 115).
    sendMouse(p.dialog, QEvent::MouseMove, {30, 25}, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(waitForPos(p.dialog, QPoint(120, 115)));
    // The local point now counts from (120, 115), so the pointer is at (125, 125), 5 left of
    // before, which gives (115, 115). Hence the wait before this line: from the old place the same
    // local point would be a different screen point.
    sendMouse(p.dialog, QEvent::MouseMove, {5, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(waitForPos(p.dialog, QPoint(115, 115)));
    sendMouse(p.dialog, QEvent::MouseButtonRelease, {5, 10}, Qt::LeftButton, Qt::NoButton);
    sendMouse(p.dialog, QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton);
    // That nothing moves cannot be waited for; this gives an unwanted move time to arrive before
    // the check.
    QTest::qWait(20);
    EXPECT_EQ(p.dialog->pos(), QPoint(115, 115));
}

TEST(PopupDialog, MovableKeepsTheGrabbedPointUnderThePointer)
{
    Popup p(nullptr, true);
    p.open(QPoint(100, 100));
    ASSERT_TRUE(waitForPos(p.dialog, QPoint(100, 100)));
    sendMouse(p.dialog, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(p.dialog, QEvent::MouseMove, {25, 30}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(waitForPos(p.dialog, QPoint(115, 120)));
    // Local (10, 10) again, because the popup has caught up with the pointer: 115 + 10 and 120 +
    // 10 are the screen point of the last move.
    sendMouse(p.dialog, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    // Without a held button nothing moves.
    sendMouse(p.dialog, QEvent::MouseMove, {60, 40}, Qt::NoButton, Qt::NoButton);
    QTest::qWait(20);
    EXPECT_EQ(p.dialog->pos(), QPoint(115, 120));
}

TEST(PopupDialog, PlainPopupDoesNotMove)
{
    Popup p;
    p.open(QPoint(100, 100));
    ASSERT_TRUE(waitForPos(p.dialog, QPoint(100, 100)));
    sendMouse(p.dialog, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(p.dialog, QEvent::MouseMove, {40, 40}, Qt::NoButton, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(p.dialog->pos(), QPoint(100, 100));
}

TEST(PopupDialog, PaintsItsFrameThroughTheStyle)
{
    // Declared before the popup, so that the style is in place when the popup is built and
    // outlives it.
    StyleTest::AppStyleScopeOf<GuiTest::DrawRecordingStyle> style;
    Popup p;
    p.dialog->resize(200, 60);
    p.dialog->grab();
    const auto& calls = style->calls;
    // grab() paints the slider as well, so the search also compares the widget to find the popup's
    // own entry.
    const auto frame = std::find_if(calls.begin(), calls.end(), [&](const auto& c) {
        return c.what == "control 0xf0000002" && c.widget == p.dialog;
    });
    ASSERT_NE(frame, calls.end());
    EXPECT_EQ(frame->rect, QRect(0, 0, 200, 60));
    EXPECT_EQ(frame->optionType, int(QStyleOption::SO_Frame));
}

TEST(PopupDialog, ProgramStylePaintsAnOpaquePanel)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
    Popup p;
    p.dialog->resize(200, 60);
    const QImage image = p.dialog->grab().toImage();
    // Saving the picture is optional: with the variable unset or empty nothing is written, and the
    // checks below do not depend on it.
    if (const QByteArray dir = qgetenv("ILVEX_TEST_IMAGES"); !dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath("popupdialog.png"));
    // The panel covers the translucent window; the slider lies on it.
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, 8)), 255);
    EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() - 10)), 255);
    EXPECT_EQ(qAlpha(image.pixel(10, image.height() / 2)), 255);
}

} // namespace
