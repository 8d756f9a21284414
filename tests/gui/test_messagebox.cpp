/*
 * Checks the message box by answering it with simulated keys and clicks, and by inspecting its
 * widgets, position and painted pixels. A static function such as question blocks in its own event
 * loop, so a test first queues an action with whenBoxShows and then makes the call. The action
 * runs inside that loop, finds the box as the active modal widget and closes it, and the returned
 * value is compared afterwards. The other tests build a box on the stack and examine it directly.
 * The fixture installs a new style at scale 1.0 before each test.
 */
#include "gui/GuiTestEvents.h"
#include "gui/IlvexMessageBox.h"
#include "style/StyleTestApp.h"
#include "style/base/IlvexStyle.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;

namespace {

// The call has to run during static initialisation, before the tests start. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_messagebox_test"));

// The shadowed style at the given interface scale for every test of a suite.
class MessageBoxTest : public ::testing::Test {
protected:
    // Set on the style directly: the offscreen screen would cap a requested scale.
    static void useScale(double scale)
    {
        // QApplication takes ownership in setStyle and deletes the style it held before, so a
        // pointer to an earlier style must not be kept. The scale is set first, so work triggered
        // by the installation already sees it.
        auto* style = new Style::ModernDarkShadow;
        style->setScaleFactor(scale);
        QApplication::setStyle(style);
    }
    void SetUp() override { useScale(1.0); }
    void TearDown() override
    {
        // This drops the style of the finished test. A test may change the scale without restoring
        // it, because the next SetUp starts again at 1.0.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

// Polls for up to five seconds and returns null when the time runs out, so the caller has to
// check. A modal widget of another type fails the cast and is simply waited out.
IlvexMessageBox* waitForModalBox()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (auto* box = qobject_cast<IlvexMessageBox*>(QApplication::activeModalWidget()))
            return box;
        // The wait processes events, which lets a box that is still opening become the active
        // modal widget.
        QTest::qWait(5);
    }
    return nullptr;
}

// Runs the action on the box once a static function shows it modally. A
// guard closes any box left open, so a failing action cannot hang the run.
void whenBoxShows(std::function<void(IlvexMessageBox*)> action)
{
    // The timer cannot fire before an event loop runs, so the queueing must come before the
    // blocking call. The action is copied because this function returns long before it runs.
    // Locals that a test captures by reference stay valid, since the test is still inside the
    // blocking call at that time.
    QTimer::singleShot(0, [action] {
        IlvexMessageBox* box = waitForModalBox();
        if (!box) {
            ADD_FAILURE() << "no modal message box appeared";
            return;
        }
        // The box is the timer's context object, so destroying the box cancels the guard. No test
        // expects -99, so a box closed this way fails its result check as well.
        QTimer::singleShot(8000, box, [box] {
            ADD_FAILURE() << "the message box stayed open";
            box->done(-99);
        });
        action(box);
    });
}

void pressKey(IlvexMessageBox* box, Qt::Key key)
{
    // A failed assertion leaves only this helper, not the test. The box then stays open until the
    // guard closes it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    // The key goes to the focused widget, as a real key press would, and to the box itself when
    // nothing has focus. A key that a child does not accept travels up to the dialog, which is how
    // Escape reaches it.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(target, key);
}

void clickButton(QAbstractButton* button)
{
    // The null check must come first, because the next line follows the pointer. A button box
    // returns null for a standard button it does not contain.
    ASSERT_TRUE(button);
    ASSERT_TRUE(QTest::qWaitForWindowActive(button->window()));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// ---------------------------------------------------------------------------
// Results of the static functions with standard buttons.

struct StandardCase {
    const char* name;
    // This exact signature selects the four-argument overload of warning, which also has one
    // taking a default button.
    int (*function)(QWidget*, const QString&, const QString&, QDialogButtonBox::StandardButtons);
    QDialogButtonBox::StandardButtons buttons;
    QDialogButtonBox::StandardButton pressed; // NoButton: Escape
    // Plain numbers equal to Qt's enum values, for instance 0x4000 for Yes and 0x10000 for No. The
    // 0 expected for Escape matches no real button.
    int expected;
};

TEST_F(MessageBoxTest, StandardButtonsReturnTheirValueAndEscapeGivesZero)
{
    using B = QDialogButtonBox;
    const StandardCase cases[] = {
        {"question Yes", &IlvexMessageBox::question, B::Yes | B::No, B::Yes, 0x4000},
        {"question No", &IlvexMessageBox::question, B::Yes | B::No, B::No, 0x10000},
        {"question Escape", &IlvexMessageBox::question, B::Yes | B::No, B::NoButton, 0},
        // A reject-role button still reports its own value, not the rejection's 0.
        {"question Cancel", &IlvexMessageBox::question, B::Yes | B::No | B::Cancel, B::Cancel, 0x400000},
        {"information Ok", &IlvexMessageBox::information, B::Ok, B::Ok, 0x400},
        {"warning Discard", &IlvexMessageBox::warning, B::Save | B::Discard, B::Discard, 0x800000},
        {"critical Abort", &IlvexMessageBox::critical, B::Abort | B::Retry, B::Abort, 0x40000},
        {"critical Escape", &IlvexMessageBox::critical, B::Abort | B::Retry, B::NoButton, 0},
    };
    for (const StandardCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QDialogButtonBox::StandardButton pressed = c.pressed;
        whenBoxShows([pressed](IlvexMessageBox* box) {
            if (pressed == QDialogButtonBox::NoButton)
                pressKey(box, Qt::Key_Escape);
            else
                clickButton(box->buttonBox()->button(pressed));
        });
        // The queued action runs within this call, which returns only once the box has closed.
        EXPECT_EQ(c.function(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), c.buttons), c.expected);
    }
}

// The warning with a default button: Return presses it; the box marks it.
TEST_F(MessageBoxTest, WarningDefaultButtonAnswersReturn)
{
    using B = QDialogButtonBox;
    // Both buttons take a turn as the default, so a box that ignored the argument and preferred
    // one of them would fail in one round.
    for (B::StandardButton defaultButton : {B::Yes, B::No}) {
        bool marked = false;
        whenBoxShows([&](IlvexMessageBox* box) {
            // Read before the key press, because Return closes the box.
            marked = box->defaultButton() == box->buttonBox()->button(defaultButton);
            pressKey(box, Qt::Key_Return);
        });
        EXPECT_EQ(IlvexMessageBox::warning(nullptr, QStringLiteral("Lost data"), QStringLiteral("Text"),
                                           B::Yes | B::No, defaultButton),
                  int(defaultButton));
        EXPECT_TRUE(marked);
    }
}

TEST_F(MessageBoxTest, StaticFunctionsShowTheirIcon)
{
    struct IconCase {
        int (*function)(QWidget*, const QString&, const QString&, QDialogButtonBox::StandardButtons);
        QStyle::StandardPixmap pixmap;
    };
    const IconCase cases[] = {
        {&IlvexMessageBox::information, QStyle::SP_MessageBoxInformation},
        {&IlvexMessageBox::warning, QStyle::SP_MessageBoxWarning},
        {&IlvexMessageBox::critical, QStyle::SP_MessageBoxCritical},
        {&IlvexMessageBox::question, QStyle::SP_MessageBoxQuestion},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(int(c.pixmap));
        // QIcon::pixmap may give a smaller pixmap than requested, so the scaling step enlarges it
        // to fit 31 by 31 before the comparison.
        const QImage expected = QApplication::style()
                                    ->standardIcon(c.pixmap)
                                    .pixmap(31, 31, QIcon::Normal, QIcon::Off)
                                    .scaled(31, 31, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    .toImage();
        QImage shown;
        whenBoxShows([&shown](IlvexMessageBox* box) {
            // The image is taken while the box is open and outlives it, so the comparison can wait
            // until the static function has returned.
            shown = box->iconLabel()->pixmap(Qt::ReturnByValue).toImage();
            box->reject();
        });
        c.function(nullptr, QStringLiteral("T"), QStringLiteral("X"), QDialogButtonBox::Ok);
        ASSERT_FALSE(shown.isNull());
        // Converting both sides to one format makes this a comparison of pixels, since images of
        // different formats can differ even when they look alike.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    }
}

// ---------------------------------------------------------------------------
// Custom buttons.

struct CustomCase {
    const char* name;
    const char* text0;
    const char* text1;
    const char* text2;
    // Passed on unchanged to showCustom. In the cases below, 0 leaves the box without a default,
    // while 1 and 2 count the created buttons: with texts A, empty and C, a value of 1 picks C.
    int defaultIndex;
    int pressed;           // index among the shown buttons; -1 Escape, -2 Enter
    QStringList shown;     // expected button texts in creation order
    int expectedDefault;   // index among the shown buttons made default by the box, -1 none
    // Counts custom buttons only, so it can differ from the pressed index. With an empty first
    // text, Retry is shown at index 1 but returns 0, because the OK before it is not counted. That
    // OK and Escape both give -1.
    int expected;
};

TEST_F(MessageBoxTest, ShowCustomReturnsTheIndexOfThePressedButton)
{
    // Looked up in Qt's own translation context, so the expected text follows an installed
    // translation and is plain OK without one.
    const QString ok = QCoreApplication::translate("QDialogButtonBox", "OK");
    const std::vector<CustomCase> cases = {
        {"two texts, first", "Keep", "Discard", "", 0, 0, {"Keep", "Discard"}, -1, 0},
        {"two texts, second", "Keep", "Discard", "", 0, 1, {"Keep", "Discard"}, -1, 1},
        {"three texts, third", "A", "B", "C", 0, 2, {"A", "B", "C"}, -1, 2},
        {"Escape", "Keep", "Discard", "", 0, -1, {"Keep", "Discard"}, -1, -1},
        // An empty first text gives a translated OK that is no custom button.
        {"empty texts, OK", "", "", "", 0, 0, {ok}, -1, -1},
        {"empty first text, second", "", "Retry", "", 0, 1, {ok, "Retry"}, -1, 0},
        // An empty second text leaves a gap: the third text is custom index 1.
        {"gap, third", "A", "", "C", 0, 1, {"A", "C"}, -1, 1},
        {"default 1, Enter", "A", "B", "", 1, -2, {"A", "B"}, 1, 1},
        {"default 2, Enter", "A", "B", "C", 2, -2, {"A", "B", "C"}, 2, 2},
        // Position 2 was never created: the box makes no button default.
        {"default 2 of two", "A", "B", "", 2, 1, {"A", "B"}, -1, 1},
        {"gap, default 1", "A", "", "C", 1, -2, {"A", "C"}, 1, 1},
    };
    for (const CustomCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList texts;
        QPushButton* madeDefault = nullptr;
        QList<QPushButton*> buttons;
        QWidget* focused = nullptr;
        const int pressed = c.pressed;
        whenBoxShows([&, pressed](IlvexMessageBox* box) {
            const QList<QAbstractButton*> all = box->buttonBox()->buttons();
            // Creation order, which the button box keeps within one role.
            for (QAbstractButton* b : all) {
                texts << b->text();
                buttons << qobject_cast<QPushButton*>(b);
                // The OK shown for an empty first text is held to this role too, although OK would
                // normally have the accept role.
                EXPECT_EQ(box->buttonBox()->buttonRole(b), QDialogButtonBox::ActionRole);
            }
            madeDefault = box->defaultButton();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            // Focus is settled only once the window is active, so this must follow the wait above.
            focused = QApplication::focusWidget();
            // The two negative codes become keys and other values click a button. An index beyond
            // the list presses nothing, which leaves the box to the guard and its -99.
            if (pressed == -1)
                pressKey(box, Qt::Key_Escape);
            else if (pressed == -2)
                pressKey(box, Qt::Key_Return);
            else if (pressed < all.size())
                clickButton(all.at(pressed));
        });
        // The buttons may no longer exist once this returns, so the checks below compare their
        // addresses and do not follow them.
        const int result = IlvexMessageBox::showCustom(2, nullptr, QStringLiteral("Title"), QStringLiteral("Text"),
                                                       QString::fromUtf8(c.text0), QString::fromUtf8(c.text1),
                                                       QString::fromUtf8(c.text2), c.defaultIndex);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(texts, c.shown);
        if (c.expectedDefault < 0) {
            EXPECT_EQ(madeDefault, nullptr);
        } else {
            // Guards the two lookups below, since QList::at requires a valid index. A wrong number
            // of buttons then shows up as a failed test instead of a crash.
            ASSERT_LT(c.expectedDefault, buttons.size());
            EXPECT_EQ(madeDefault, buttons.at(c.expectedDefault));
            EXPECT_EQ(focused, buttons.at(c.expectedDefault));
        }
    }
}

TEST_F(MessageBoxTest, ShowCustomWithoutIconCodeUsesInformation)
{
    bool hasPixmap = false;
    whenBoxShows([&hasPixmap](IlvexMessageBox* box) {
        hasPixmap = !box->iconLabel()->pixmap(Qt::ReturnByValue).isNull();
        // value(0) gives null for an empty list where at(0) would be invalid, and clickButton
        // reports the null.
        clickButton(box->buttonBox()->buttons().value(0));
    });
    EXPECT_EQ(IlvexMessageBox::showCustom(nullptr, QStringLiteral("T"), QStringLiteral("X"), QStringLiteral("Go")), 0);
    EXPECT_TRUE(hasPixmap);
}

TEST_F(MessageBoxTest, SetDefaultButtonIgnoresForeignButtons)
{
    IlvexMessageBox box(1, QStringLiteral("T"), QStringLiteral("X"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A box starts on its safe answer.
    QPushButton* cancel = box.buttonBox()->button(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.defaultButton(), cancel);
    QPushButton stranger(QStringLiteral("Elsewhere"));
    // Neither a button from elsewhere nor null may clear or move the default, so Cancel has to
    // survive both calls.
    box.setDefaultButton(&stranger);
    EXPECT_EQ(box.defaultButton(), cancel);
    EXPECT_FALSE(stranger.isDefault());
    box.setDefaultButton(nullptr);
    EXPECT_EQ(box.defaultButton(), cancel);

    QPushButton* ok = box.buttonBox()->button(QDialogButtonBox::Ok);
    // One of the box's own buttons does move the default, which shows that the earlier checks do
    // not pass merely because the setter has no effect.
    box.setDefaultButton(ok);
    EXPECT_EQ(box.defaultButton(), ok);
    EXPECT_TRUE(ok->isDefault());
}

// ---------------------------------------------------------------------------
// Construction.

TEST_F(MessageBoxTest, UnknownIconCodesLeaveTheIconLabelEmpty)
{
    // 0 and 5 lie just outside the accepted range, and 1 and 4 are its two ends. The label keeps
    // its fixed size for all of them, so a missing icon does not change the space reserved for it.
    for (int code : {0, 5, -1, 1, 4}) {
        SCOPED_TRACE(code);
        IlvexMessageBox box(code, QStringLiteral("T"), QStringLiteral("X"), QDialogButtonBox::Ok);
        EXPECT_EQ(box.iconLabel()->size(), QSize(31, 31));
        EXPECT_EQ(box.iconLabel()->minimumSize(), QSize(31, 31));
        EXPECT_EQ(box.iconLabel()->maximumSize(), QSize(31, 31));
        const bool known = code >= 1 && code <= 4;
        EXPECT_EQ(!box.iconLabel()->pixmap(Qt::ReturnByValue).isNull(), known);
    }
}

TEST_F(MessageBoxTest, LayoutAndLabels)
{
    IlvexMessageBox box(1, QStringLiteral("The title"), QStringLiteral("<b>bold</b> text"), QDialogButtonBox::Ok);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("The title"));
    // Callers may pass markup.
    EXPECT_EQ(box.textLabel()->textFormat(), Qt::AutoText);
    EXPECT_EQ(box.textLabel()->text(), QStringLiteral("<b>bold</b> text"));
    EXPECT_TRUE(box.textLabel()->wordWrap());
    EXPECT_EQ(box.textLabel()->alignment(), Qt::AlignCenter);
    // The mask drops the vertical part of the alignment, which this check leaves open.
    EXPECT_EQ(box.iconLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(box.buttonBox()->centerButtons());
    EXPECT_EQ(box.buttonBox()->orientation(), Qt::Horizontal);
    EXPECT_EQ(box.minimumSize(), QSize(450, 100));
    EXPECT_EQ(box.layout()->contentsMargins(), QMargins(0, 0, 0, 11));
    // The counts are asserted before the items are used, because itemAt returns null past the end
    // and the result is followed at once.
    ASSERT_EQ(box.layout()->count(), 2);
    auto* top = box.layout()->itemAt(0)->layout();
    auto* bottom = box.layout()->itemAt(1)->layout();
    ASSERT_TRUE(top && bottom);
    // The top margin of 32 keeps the labels below the title strip, whose last row is 27 at this
    // scale.
    EXPECT_EQ(top->contentsMargins(), QMargins(7, 32, 7, 0));
    EXPECT_EQ(bottom->contentsMargins(), QMargins(7, 6, 11, 0));
    EXPECT_EQ(top->spacing(), 6);
    EXPECT_EQ(bottom->spacing(), 6);
    ASSERT_EQ(top->count(), 4);
    EXPECT_TRUE(top->itemAt(0)->spacerItem());
    EXPECT_EQ(top->itemAt(1)->widget(), box.iconLabel());
    EXPECT_EQ(top->itemAt(2)->widget(), box.textLabel());
    EXPECT_TRUE(top->itemAt(3)->spacerItem());
    EXPECT_EQ(bottom->itemAt(0)->widget(), box.buttonBox());

    // The application icon holds every compiled-in size, smallest first.
    const QList<QSize> sizes = box.applicationIcon().availableSizes();
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {96, 96}, {128, 128},
                                   {256, 256}}));
}

TEST_F(MessageBoxTest, LongTextWrapsInsideTheMinimumWidth)
{
    // Sixty repeats of five characters, less the trailing space, make 299 characters, far too long
    // for one line of the box.
    const QString text = QStringLiteral("word ").repeated(60).trimmed();
    IlvexMessageBox box(1, QStringLiteral("T"), text, QDialogButtonBox::Ok);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QFontMetrics fm(box.textLabel()->font());
    // A box narrower than the unwrapped text and a label at least two lines high together show
    // that the text wrapped instead of widening the window or being cut to one line.
    EXPECT_LT(box.width(), fm.horizontalAdvance(text));
    EXPECT_GE(box.textLabel()->height(), 2 * fm.lineSpacing());
    EXPECT_LE(box.textLabel()->geometry().right(), box.width());
}

TEST_F(MessageBoxTest, ParentedBoxIsAStayOnTopWindowAndParentlessBoxCentresOverTheActiveWindow)
{
    QWidget active;
    active.setGeometry(37, 41, 801, 517);
    active.show();
    active.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&active));

    struct Case {
        bool parented;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.parented ? "parented" : "parentless");
        IlvexMessageBox box(2, QStringLiteral("T"), QStringLiteral("X"), QDialogButtonBox::Ok,
                            c.parented ? &active : nullptr);
        // The parent argument shows up only in the stacking flags. The box is a top-level window
        // without a parent widget in both cases, so the window passed in does not own it.
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_TRUE(box.isWindow());
        EXPECT_TRUE(box.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(bool(box.windowFlags() & Qt::WindowStaysOnTopHint), c.parented);
        EXPECT_EQ(box.testAttribute(Qt::WA_AlwaysStackOnTop), c.parented);

        // Placed before showing, so that the two cases can be told apart: the parented box keeps
        // this position, while showing the parentless one replaces it.
        box.move(5, 6);
        box.show();
        QTest::qWait(50);
        // Half the size difference, rounded, is added to the window's origin. A box of 450 by 100
        // would get offsets of 175.5 and 208.5, rounded to 176 and 209, and so land at (213, 250).
        const QPoint centred = active.mapToGlobal(QPoint(0, 0))
                               + QPoint(qRound((active.width() - box.width()) * 0.5),
                                        qRound((active.height() - box.height()) * 0.5));
        EXPECT_EQ(box.pos(), c.parented ? QPoint(5, 6) : centred);
        box.hide();
        // The next round centres its box over the active window, so that window must be active
        // again before the loop goes on.
        active.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    }
}

// ---------------------------------------------------------------------------
// Dragging by the title strip.


TEST_F(MessageBoxTest, OnlyALeftPressInTheTitleStripDrags)
{
    struct DragCase {
        const char* name;
        Qt::MouseButton button;
        // Tells whether the box should move, not just where the press lands: it is false for the
        // right and middle buttons even though they press inside the strip.
        bool insideStrip;
        QPoint at;
        bool fromRight; // x counts from the strip's right edge
    };
    // The positions sit on both sides of the strip's edges. Row 27 and the right edge itself still
    // drag, while row 28 and one column further right do not.
    const DragCase cases[] = {
        {"left in strip", Qt::LeftButton, true, {10, 10}, false},
        {"left at strip's bottom-right", Qt::LeftButton, true, {0, 27}, true},
        {"left below strip", Qt::LeftButton, false, {10, 28}, false},
        {"left right of strip", Qt::LeftButton, false, {1, 10}, true},
        {"right in strip", Qt::RightButton, false, {10, 10}, false},
        {"middle in strip", Qt::MiddleButton, false, {10, 10}, false},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        IlvexMessageBox box(1, QStringLiteral("T"), QStringLiteral("X"), QDialogButtonBox::Ok);
        box.move(100, 120);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.grab(); // a paint sets the strip
        const int W = box.contentsRect().width();
        // QRect built from two points includes both corners, so the strip covers columns 0 to W -
        // 5 and rows 0 to 27. With W at 450 the last column is 445.
        ASSERT_EQ(box.titleStrip(), QRect(QPoint(0, 0), QPoint(W - 5, 27)));

        const QPoint start = c.fromRight ? QPoint(W - 5 + c.at.x(), c.at.y()) : c.at;
        const QPoint before = box.pos();
        const QPoint globalStart = box.mapToGlobal(start);
        sendMouse(&box, QEvent::MouseButtonPress, start, c.button, c.button);
        const QPoint delta(23, -17);
        // Local coordinates are worked out afresh for each event, because a drag moves the box
        // underneath a fixed global point.
        const QPoint local = box.mapFromGlobal(globalStart + delta);
        // A move has no button of its own, so the held button is given only in the last argument.
        sendMouse(&box, QEvent::MouseMove, local, Qt::NoButton, c.button);
        EXPECT_EQ(box.pos(), c.insideStrip ? before + delta : before);

        // The release of the left button ends the drag.
        const QPoint afterDrag = box.pos();
        sendMouse(&box, QEvent::MouseButtonRelease, box.mapFromGlobal(globalStart + delta), c.button, Qt::NoButton);
        sendMouse(&box, QEvent::MouseMove, box.mapFromGlobal(globalStart + delta + QPoint(40, 40)), Qt::NoButton,
                  Qt::NoButton);
        EXPECT_EQ(box.pos(), afterDrag);
    }
}

// ---------------------------------------------------------------------------
// Painting.

int channelDistance(QRgb a, QRgb b)
{
    // The result is the largest difference in a single channel: (10, 20, 30) against (12, 20, 25)
    // with equal alpha gives 5. Alpha counts too, so a transparent pixel does not match an opaque
    // one of the same colour.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

TEST_F(MessageBoxTest, TitleBarAndBodyMeetAtTheScaledTitleHeight)
{
    for (double requested : {1.0, 1.25}) {
        useScale(requested);
        const double s = Style::scaleFactor();
        // All positions below are computed from this scale, so they would mean nothing if the
        // style had not taken it over.
        ASSERT_DOUBLE_EQ(s, requested);
        SCOPED_TRACE(s);
        // Without title text, message, icon code or buttons, the middle column crosses only plain
        // bands of colour.
        IlvexMessageBox box(0, QString(), QString(), QDialogButtonBox::NoButton);
        box.resize(520, 210);
        const QImage img = box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int W = box.contentsRect().width(), H = box.contentsRect().height();
        // With equal sizes, box coordinates can be used directly as pixel coordinates in the
        // image.
        ASSERT_EQ(img.size(), QSize(W, H));

        const QPalette pal = QApplication::style()->standardPalette();
        const QRgb title = pal.color(QPalette::Window).rgba();
        const QRgb body = pal.color(QPalette::Base).rgba();
        const QRgb frame = pal.color(QPalette::Midlight).rgba();
        // The fraction is cut off: 27 at scale 1.0, and 33.75 becomes 33 at 1.25. The separator is
        // row band - 1 and the body starts at row band, so at 1.25 these are rows 32 and 33.
        const int band = int(27 * s);
        const int x = W / 2;
        EXPECT_LE(channelDistance(img.pixel(x, band / 2), title), 1);
        EXPECT_LE(channelDistance(img.pixel(x, band - 2), title), 1);
        EXPECT_LE(channelDistance(img.pixel(x, band - 1), frame), 1);
        EXPECT_LE(channelDistance(img.pixel(x, band), body), 1);
        EXPECT_LE(channelDistance(img.pixel(x, (H + band) / 2), body), 1);
        // The separator runs over the full body width.
        EXPECT_LE(channelDistance(img.pixel(3, band - 1), frame), 1);
        EXPECT_LE(channelDistance(img.pixel(W - 8, band - 1), frame), 1);
        // The outline down the left side, the body's right end and the
        // shadow band beyond it.
        EXPECT_LE(channelDistance(img.pixel(0, H / 2), frame), 1);
        EXPECT_EQ(qAlpha(img.pixel(W - 6, H / 2)), 255);
        // The opaque body still covers column W - 6, while W - 3 shows only shadow. Its alpha must
        // be above 0 and at most 77, which is 76.5 rounded.
        const int shadowAlpha = qAlpha(img.pixel(W - 3, H / 2));
        EXPECT_GT(shadowAlpha, 0);
        EXPECT_LE(shadowAlpha, qRound(255 * 0.3));
        // Outside the rounded top-left corner nothing is painted.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);

        // The application icon sits in its square; left of it only the title colour.
        const int r = qRound(6 * s);
        const int n = int(16 * s);
        // At scale 1.0 the square starts at (6, 5) and is 16 wide. At 1.25, 7.5 rounds to 8 and
        // 1.25 times 8 gives a left edge of 10, with a top of 6 and a width of 20.
        const QRect square(int(s * r), (band - n) / 2, n, n);
        int marked = 0;
        for (int yy = square.top(); yy <= square.bottom(); ++yy)
            for (int xx = square.left(); xx <= square.right(); ++xx)
                marked += channelDistance(img.pixel(xx, yy), title) > 8;
        // More than an eighth of the square must differ clearly from the title colour, which is
        // over 32 pixels at 1.0 and over 50 at 1.25. This proves an icon was drawn without fixing
        // its picture.
        EXPECT_GT(marked, n * n / 8);
        for (int yy = square.top(); yy <= square.bottom(); ++yy)
            EXPECT_LE(channelDistance(img.pixel(square.left() - 2, yy), title), 1);
    }
}

TEST_F(MessageBoxTest, TitleTextStartsRightOfTheIcon)
{
    for (double requested : {1.0, 1.25}) {
        useScale(requested);
        const double s = Style::scaleFactor();
        SCOPED_TRACE(s);
        IlvexMessageBox box(0, QStringLiteral("MMMMMMMM"), QString(), QDialogButtonBox::NoButton);
        box.resize(520, 210);
        const QImage img = box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb title = QApplication::style()->standardPalette().color(QPalette::Window).rgba();
        const int band = int(27 * s);
        const int r = qRound(6 * s);
        const int n = int(16 * s);
        // Gives 6 + 16 - 1 + 4 = 25 at scale 1.0 and 10 + 20 - 1 + 5 = 34 at 1.25.
        const int textLeft = int(s * r) + n - 1 + int(4 * s);
        const QFontMetrics fm(QApplication::font());
        const int width = fm.horizontalAdvance(QStringLiteral("MMMMMMMM"));
        // Columns with title text: none between the icon and the text start,
        // some in the text's first half.
        auto columnMarked = [&](int xx) {
            // The range leaves out row 0 and the rows from band - 2 down, so the separator cannot
            // count as text. The threshold of 40 ignores faint smoothed edges.
            for (int yy = 1; yy < band - 2; ++yy)
                if (channelDistance(img.pixel(xx, yy), title) > 40)
                    return true;
            return false;
        };
        // At scale 1.0 this checks column 23 alone, and at 1.25 columns 31 and 32. The column just
        // before the text start is left out.
        for (int xx = int(s * r) + n + 1; xx < textLeft - 1; ++xx)
            EXPECT_FALSE(columnMarked(xx)) << xx;
        int marked = 0;
        for (int xx = textLeft; xx < textLeft + width / 2; ++xx)
            marked += columnMarked(xx);
        // Half the text width is searched, so about a quarter of those columns must contain text.
        // That leaves room for gaps between letters and small font differences.
        EXPECT_GT(marked, width / 8);
    }
}

} // namespace
