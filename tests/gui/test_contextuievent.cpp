/*
 * Checks how a ContextUiEvent, installed as an event filter on a panel, turns keys, deactivation
 * and hiding into an accept(true) or accept(false) signal, given once until reset() is called.
 * PanelFixture ties an owner, a panel, the filter and a recorder together; the tests send events
 * to the panel and compare what was recorded with what still reached the panel. Further tests
 * cover status tips passed on to the owner, the frame painted before the panel's own content, and
 * dragging a movable panel. Most events are sent directly, so they are handled before the next
 * check runs.
 */
#include "gui/ContextUiEvent.h"
#include "gui/GuiTestEvents.h"
#include "gui/SignalRecorder.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Ilvex;
using GuiTest::sendMouse;
using GuiTest::SignalRecorder;

namespace {

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_contextuievent_test"));

// A context panel that notes the keys and status tips reaching it and when
// it paints.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

    QList<int> keys;
    int statusTips = 0;
    // May stay empty: paintEvent tests it first, because calling an empty std::function throws.
    std::function<void()> onPaint;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::StatusTip)
            ++statusTips;
        return QWidget::event(e);
    }
    // The base handler is not called, as it would ignore the key and let it travel on to a parent
    // widget.
    void keyPressEvent(QKeyEvent* e) override { keys.append(e->key()); }
    void paintEvent(QPaintEvent*) override
    {
        if (onPaint)
            onPaint();
    }
};

// The tool that owns the filter and shows the panel's tips.
class Owner : public QWidget {
public:
    QStringList tips;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::StatusTip)
            tips.append(static_cast<QStatusTipEvent*>(e)->tip());
        return QWidget::event(e);
    }
};

// A panel window with the filter installed, every answer recorded.
struct PanelFixture {
    PanelFixture()
    {
        filter = new GUI::ContextUiEvent(&owner);
        panel.setGeometry(100, 100, 160, 90);
        panel.installEventFilter(filter);
        rec.watch(filter, &GUI::ContextUiEvent::accept, "accept");
    }
    // ASSERT_TRUE needs a void function and leaves only this one when it fails; the calling test
    // carries on.
    void show()
    {
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(GuiTest::waitForActivation(&panel));
    }
    // Sends the key straight to the panel, so neither focus nor a visible window is needed.
    bool key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, modifiers);
        return QApplication::sendEvent(&panel, &e);
    }

    // Members are destroyed in reverse order, so the panel goes while the owner still exists. Keep
    // owner ahead of panel.
    Owner owner;
    Panel panel;
    GUI::ContextUiEvent* filter = nullptr;
    SignalRecorder rec;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QStringList expected; // empty: the key passes to the panel
};

TEST(ContextUiEvent, KeysFinishThePanel)
{
    const QStringList keep = {"accept(true)"};
    // The modifiers count as well as the key: Enter finishes with or without the keypad flag,
    // while Return with that same flag passes through to the panel.
    const KeyCase cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, {"accept(false)"}},
        {"Return", Qt::Key_Return, Qt::NoModifier, keep},
        {"Enter", Qt::Key_Enter, Qt::NoModifier, keep},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, keep},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, {}},
        {"Return with the keypad flag", Qt::Key_Return, Qt::KeypadModifier, {}},
        {"Ctrl+Escape", Qt::Key_Escape, Qt::ControlModifier, {}},
        {"Shift+keypad Enter", Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, {}},
        {"A", Qt::Key_A, Qt::NoModifier, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each row, since a filter that has answered would stay finished for
        // the next key.
        PanelFixture s;
        s.key(c.key, c.modifiers);
        EXPECT_EQ(s.rec.take(), c.expected);
        EXPECT_EQ(s.filter->isFinished(), !c.expected.isEmpty());
        // Keys that finish are consumed; the others reach the panel.
        EXPECT_EQ(s.panel.keys, c.expected.isEmpty() ? QList<int>{c.key} : QList<int>{});
    }
}

TEST(ContextUiEvent, OneAnswerPerShowing)
{
    PanelFixture s;
    s.show();
    s.key(Qt::Key_Escape);
    EXPECT_EQ(s.rec.take(), QStringList{"accept(false)"});
    // A second key before the owner hides the panel neither repeats nor
    // overturns the answer, and the Hide that follows says nothing.
    s.key(Qt::Key_Return);
    // The Return is consumed although it gives no answer; a finished filter does not let it
    // through to the panel.
    EXPECT_TRUE(s.panel.keys.isEmpty());
    s.panel.hide();
    EXPECT_TRUE(s.rec.take().isEmpty());
}

TEST(ContextUiEvent, DeactivationAcceptsAndTheHideIsSilent)
{
    PanelFixture s;
    s.show();
    // Activating a second window makes the panel lose activation for real, instead of through an
    // event sent by hand.
    QWidget other;
    other.setGeometry(400, 300, 100, 60);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(GuiTest::waitForActivation(&other));
    EXPECT_EQ(s.rec.take(), QStringList{"accept(true)"});
    EXPECT_TRUE(s.filter->isFinished());
    s.panel.hide();
    EXPECT_TRUE(s.rec.take().isEmpty());
}

TEST(ContextUiEvent, HiddenPanelIgnoresDeactivation)
{
    PanelFixture s;
    // The panel was never shown, so there is no showing to answer.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&s.panel, &deactivate);
    EXPECT_TRUE(s.rec.take().isEmpty());
    EXPECT_FALSE(s.filter->isFinished());
}

TEST(ContextUiEvent, ComboBoxListInsideDoesNotFinishIt)
{
    PanelFixture s;
    auto* combo = new QComboBox(&s.panel);
    combo->addItems({"one", "two", "three"});
    (new QVBoxLayout(&s.panel))->addWidget(combo);
    s.show();
    combo->showPopup();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // Sent by hand while the list is open, so the check does not depend on whether the platform
    // deactivates the panel for a popup.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&s.panel, &deactivate);
    EXPECT_TRUE(s.rec.take().isEmpty());
    EXPECT_FALSE(s.filter->isFinished());

    combo->hidePopup();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    // The same event now gets its answer; the closed list is the only thing that changed.
    QApplication::sendEvent(&s.panel, &deactivate);
    EXPECT_EQ(s.rec.take(), QStringList{"accept(true)"});
}

TEST(ContextUiEvent, ResetAnswersTheNextShowingAgain)
{
    PanelFixture s;
    // Hiding without any earlier answer counts as accepting.
    s.panel.show();
    s.panel.hide();
    EXPECT_EQ(s.rec.take(), QStringList{"accept(true)"});
    // Without a reset the second showing goes unanswered.
    s.panel.show();
    s.panel.hide();
    EXPECT_TRUE(s.rec.take().isEmpty());

    s.filter->reset();
    EXPECT_FALSE(s.filter->isFinished());
    s.panel.show();
    s.key(Qt::Key_Escape);
    s.panel.hide();
    EXPECT_EQ(s.rec.take(), QStringList{"accept(false)"});

    s.filter->reset();
    s.panel.show();
    s.panel.hide();
    EXPECT_EQ(s.rec.take(), QStringList{"accept(true)"});
}

TEST(ContextUiEvent, StatusTipsGoToTheOwner)
{
    PanelFixture s;
    QStatusTipEvent tip(QStringLiteral("Brush size"));
    QApplication::sendEvent(&s.panel, &tip);
    EXPECT_EQ(s.owner.tips, QStringList{"Brush size"});
    // The tip is passed on to the owner and still reaches the panel, so the filter does not
    // consume it.
    EXPECT_EQ(s.panel.statusTips, 1);

    // An owner that is not a widget gets nothing; nothing breaks.
    QObject plainOwner;
    Panel panel;
    auto* filter = new GUI::ContextUiEvent(&plainOwner);
    panel.installEventFilter(filter);
    QApplication::sendEvent(&panel, &tip);
    EXPECT_EQ(panel.statusTips, 1);
}

TEST(ContextUiEvent, PanelOwningItsFilterGetsItsTipOnce)
{
    Panel panel;
    // Owner and watched panel are the same widget here, so passing the tip on in addition to
    // normal delivery would count it twice.
    auto* filter = new GUI::ContextUiEvent(&panel);
    panel.installEventFilter(filter);
    QStatusTipEvent tip(QStringLiteral("tip"));
    QApplication::sendEvent(&panel, &tip);
    EXPECT_EQ(panel.statusTips, 1);
}

TEST(ContextUiEvent, FrameIsPaintedUnderThePanel)
{
    StyleTest::AppStyleScopeOf<GuiTest::DrawRecordingStyle> style;
    PanelFixture s;
    s.panel.resize(160, 90);
    // The panel's mark goes into the same list as the style's calls, so positions in that list
    // give the painting order.
    s.panel.onPaint = [&] { style->calls.push_back({"panel", &s.panel, QRect(), -1}); };
    // Renders the panel at once, without showing it.
    s.panel.grab();
    const auto& calls = style->calls;
    const QString frameMenu = QStringLiteral("primitive %1").arg(uint(QStyle::PE_FrameMenu));
    const auto frame = std::find_if(calls.begin(), calls.end(),
                                    [&](const auto& c) { return c.what == frameMenu && c.widget == &s.panel; });
    const auto own = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.what == "panel"; });
    // Both must be found before the iterators are compared and dereferenced below.
    ASSERT_NE(frame, calls.end());
    ASSERT_NE(own, calls.end());
    EXPECT_LT(frame - calls.begin(), own - calls.begin());
    EXPECT_EQ(frame->rect, QRect(0, 0, 160, 90));
    EXPECT_EQ(frame->optionType, int(QStyleOption::SO_Frame));
}

// Drags a panel that lies inside a host window along pointer positions given
// in the host, each event carrying the position in the panel as it stands
// then; returns the panel's positions after each move.
std::vector<QPoint> drag(QWidget& panel, const std::vector<QPoint>& path)
{
    // The path must not be empty, and the result has one entry fewer than it, as the press adds
    // none.
    std::vector<QPoint> positions;
    sendMouse(panel, QEvent::MouseButtonPress, path.front() - panel.pos(), Qt::LeftButton, Qt::LeftButton);
    for (size_t i = 1; i < path.size(); ++i) {
        // The panel may have moved since the last step, so its position is subtracted anew each
        // time.
        sendMouse(panel, QEvent::MouseMove, path[i] - panel.pos(), Qt::NoButton, Qt::LeftButton);
        positions.push_back(panel.pos());
    }
    sendMouse(panel, QEvent::MouseButtonRelease, path.back() - panel.pos(), Qt::LeftButton, Qt::NoButton);
    return positions;
}

TEST(ContextUiEvent, MovablePanelFollowsThePointer)
{
    QWidget host;
    host.resize(400, 300);
    Panel panel(&host);
    panel.setGeometry(50, 40, 100, 60);
    GUI::ContextUiEvent filter;
    panel.installEventFilter(&filter);

    // Not movable: nothing moves.
    EXPECT_FALSE(filter.isMovable());
    EXPECT_EQ(drag(panel, {{60, 50}, {80, 65}, {90, 65}}), (std::vector<QPoint>{{50, 40}, {50, 40}}));

    // Movable: the grabbed point stays under the pointer at every step.
    filter.setMovable(true);
    // The press at (60, 50) grabs panel point (10, 10). The move to (80, 65) arrives as (30, 25),
    // which is (20, 15) past the grabbed point, so the panel goes from (50, 40) to (70, 55). The
    // last move arrives as (-10, -10) and takes it back by (20, 20) to (60, 35).
    EXPECT_EQ(drag(panel, {{60, 50}, {80, 65}, {90, 65}, {70, 45}}),
              (std::vector<QPoint>{{70, 55}, {80, 55}, {60, 35}}));
    EXPECT_FALSE(filter.isDragging());
    // After the release, moves do nothing.
    sendMouse(panel, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(panel.pos(), QPoint(60, 35));
}

TEST(ContextUiEvent, ResetEndsADrag)
{
    QWidget host;
    host.resize(400, 300);
    Panel panel(&host);
    panel.setGeometry(50, 40, 100, 60);
    GUI::ContextUiEvent filter;
    filter.setMovable(true);
    panel.installEventFilter(&filter);
    sendMouse(panel, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(filter.isDragging());
    filter.reset();
    EXPECT_FALSE(filter.isDragging());
    // The left button is still held, so a drag still running would have moved the panel by (20,
    // 20).
    sendMouse(panel, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel.pos(), QPoint(50, 40));
}

} // namespace
