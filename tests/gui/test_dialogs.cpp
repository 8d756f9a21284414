/*
 * Opens the program's dialogs for real and checks their results, layout, painting and mouse
 * handling. Calls that block in a modal dialog are driven from inside: a test queues an action
 * with whenModal, makes the blocking call, and the action then runs in the dialog's own event
 * loop, reads what is shown and presses something. Values read there go into locals of the test
 * and are compared after the call returns. Painting tests instead grab a dialog into an image and
 * probe single pixels against the style's colours. Pixel sizes follow the style's scale factor and
 * are truncated to int, so the expected values are computed the same way.
 */
#include "gui/GuiTestEvents.h"
#include "gui/QuitQuestion.h"
#include "gui/RoundedShadowdedDialog.h"
#include "gui/WarningDlg.h"
#include "style/ExtendedColor.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Ilvex;
using GuiTest::sendMouse;
using GUI::RoundedShadowdedDialog;

namespace {

// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the environment and deletes it; the pointer exists only to give the call somewhere to run.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_dialogs_test"));

// Each test starts with a fresh style at scale 1.0 and leaves Fusion behind, so a scale chosen in
// one test does not reach the next.
class DialogsTest : public ::testing::Test {
protected:
    // Set on the style directly: the offscreen screen would cap a requested scale.
    static void useScale(double scale)
    {
        // QApplication takes ownership of the installed style and deletes the one before it, so
        // each call needs a new object. The factor is set before installing, so widgets are
        // polished with the final scale.
        auto* style = new Style::ModernDarkShadow;
        style->setScaleFactor(scale);
        QApplication::setStyle(style);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_DOUBLE_EQ(Style::scaleFactor(), scale);
    }
    void SetUp() override { useScale(1.0); }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
};

// ---------------------------------------------------------------------------
// Driving modal dialogs.

template <class T>
T* waitForModal()
{
    // Polls for up to five seconds. The caller may run before the dialog is modal, or while a
    // modal widget of another type is active; both count as not yet.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
            return dialog;
        // Runs the event loop while waiting. A plain sleep would keep the dialog from ever
        // opening.
        QTest::qWait(5);
    }
    // A null result means the time ran out, and the caller has to check for it.
    return nullptr;
}

// Runs the action on the dialog of type T once it runs modally. A guard
// closes a dialog left open, so that a failing action cannot hang the run.
template <class T>
void whenModal(std::function<void(T*)> action)
{
    // Must be called before the blocking call that opens the dialog: the timer is only queued here
    // and fires once an event loop runs, normally the dialog's own. The action is copied into the
    // timer, but what it captures by reference must live until the dialog has closed.
    QTimer::singleShot(0, [action] {
        T* dialog = waitForModal<T>();
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog appeared";
            return;
        }
        // The dialog is the timer's context object, so the guard is dropped when the dialog is
        // destroyed first and cannot touch a dead pointer.
        QTimer::singleShot(8000, dialog, [dialog] {
            ADD_FAILURE() << "the dialog stayed open";
            // Ends the modal loop with a value that none of the warning cases expects, so the
            // result check fails as well.
            dialog->done(-99);
        });
        action(dialog);
    });
}

void pressKey(QWidget* dialog, Qt::Key key)
{
    // Keys go to the active window, and focus is settled only once the dialog is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // Sends the key where a real one would arrive. A focused button ignores Escape, which then
    // travels up to the dialog; with no focus widget the dialog gets it directly.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
    QTest::keyClick(target, key);
}

void clickButton(QAbstractButton* button)
{
    // Lookups such as button() or buttonWithText may yield null; this turns that into a test
    // failure instead of a crash. The dialog then stays open until the guard of whenModal closes
    // it.
    ASSERT_TRUE(button);
    ASSERT_TRUE(QTest::qWaitForWindowActive(button->window()));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

int channelDistance(QRgb a, QRgb b)
{
    // The largest difference in a single channel, from 0 to 255, not a sum. For example (10, 20,
    // 30, 255) against (12, 20, 25, 255) gives 5.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

QRect availableArea()
{
    // Read anew at each call, so that expectations use the same screen area as the dialog under
    // test.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// ---------------------------------------------------------------------------
// WarningDlg.

struct WarningCase {
    const char* name;
    bool withCancel;
    QDialogButtonBox::StandardButton pressed; // NoButton: Escape
    // The numeric StandardButton value, written out as a number so that a change of the returned
    // values is noticed. Escape gives 0, the value of QDialog::Rejected.
    int expected;
};

TEST_F(DialogsTest, WarningDialogReturnsThePressedButton)
{
    using B = QDialogButtonBox;
    // Escape is tried with and without a Cancel button, because its result must stay 0 in both
    // cases and not turn into Cancel's value.
    const WarningCase cases[] = {
        {"yes/no Yes", false, B::Yes, 0x4000},
        {"yes/no No", false, B::No, 0x10000},
        {"yes/no Escape", false, B::NoButton, 0},
        {"yes/no/cancel Yes", true, B::Yes, 0x4000},
        {"yes/no/cancel No", true, B::No, 0x10000},
        // Cancel has the reject role but still reports its own value.
        {"yes/no/cancel Cancel", true, B::Cancel, 0x400000},
        {"yes/no/cancel Escape", true, B::NoButton, 0},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled by the action while the dialog is open. The references stay valid because the ask
        // call below does not return before the dialog has finished.
        QDialogButtonBox::StandardButtons shown;
        bool centred = false;
        QString title, text;
        const QDialogButtonBox::StandardButton pressed = c.pressed;
        whenModal<WarningDlg>([&, pressed](WarningDlg* dialog) {
            auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("msgLabel"));
            // A failure here leaves only the action, not the test. The dialog stays open and the
            // guard of whenModal ends it after eight seconds.
            ASSERT_TRUE(box && label);
            shown = box->standardButtons();
            centred = box->centerButtons();
            title = dialog->windowTitle();
            text = label->text();
            if (pressed == QDialogButtonBox::NoButton)
                pressKey(dialog, Qt::Key_Escape);
            else
                clickButton(box->button(pressed));
        });
        const QString question = QStringLiteral("Overwrite the preset?");
        const QString caption = QStringLiteral("Presets");
        // Blocks here; the queued action runs inside this call.
        const int result = c.withCancel ? WarningDlg::askYesNoCancel(nullptr, question, caption)
                                        : WarningDlg::askYesNo(nullptr, question, caption);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(shown, c.withCancel ? B::Yes | B::No | B::Cancel : B::Yes | B::No);
        EXPECT_TRUE(centred);
        EXPECT_EQ(title, caption);
        EXPECT_EQ(text, question);
    }
}

TEST_F(DialogsTest, WarningDialogFormKeepsItsNamesAndPlaceholders)
{
    // Built directly and never shown through the ask functions, so the form still holds its own
    // title and text instead of a caller's.
    WarningDlg dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("WarningDlgClass"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("WarningDlg"));
    // The mask removes the hint flags and leaves the window type alone.
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_EQ(dialog.minimumWidth(), 300);

    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->objectName(), QStringLiteral("gridLayout"));
    EXPECT_EQ(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    // QGridLayout reports a single spacing only when the horizontal and vertical values agree, and
    // -1 otherwise, so 0 here covers both.
    EXPECT_EQ(grid->spacing(), 0);
    ASSERT_EQ(grid->rowCount(), 5);

    auto* row = grid->itemAtPosition(0, 0)->layout();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->objectName(), QStringLiteral("horizontalLayout"));
    // The label is the middle one of three items, hence index 1 below.
    ASSERT_EQ(row->count(), 3);
    auto* label = qobject_cast<QLabel*>(row->itemAt(1)->widget());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->objectName(), QStringLiteral("msgLabel"));
    EXPECT_EQ(label->text(), QStringLiteral("Question, Warning or Message"));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);

    auto* line = qobject_cast<QFrame*>(grid->itemAtPosition(1, 0)->widget());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->objectName(), QStringLiteral("line"));
    EXPECT_EQ(line->frameShape(), QFrame::HLine);

    auto* box = qobject_cast<QDialogButtonBox*>(grid->itemAtPosition(3, 0)->widget());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), QStringLiteral("buttonBox"));
    EXPECT_EQ(box->contentsMargins(), QMargins(6, 0, 6, 0));
    // Rows 2 and 4 are the spacers above and below the button box in row 3.
    for (int r : {2, 4}) {
        ASSERT_TRUE(grid->itemAtPosition(r, 0)->spacerItem()) << r;
        EXPECT_EQ(grid->itemAtPosition(r, 0)->sizeHint(), QSize(6, 6));
    }
}

TEST_F(DialogsTest, LongWarningWrapsInsideTheMinimumWidth)
{
    // Five repetitions make the text far wider than the dialog, so it has to wrap.
    const QString text = QStringLiteral("The preset folder holds files that this version cannot read. ").repeated(5);
    for (double scale : {1.0, 1.25}) {
        useScale(scale);
        SCOPED_TRACE(scale);
        // Copied out while the dialog is open, since its widgets cannot be relied on after the ask
        // call returns.
        int width = 0;
        QRect labelRect;
        int wanted = 0;
        int lineSpacing = 0;
        int singleLine = 0;
        whenModal<WarningDlg>([&](WarningDlg* dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("msgLabel"));
            ASSERT_TRUE(label);
            width = dialog->width();
            labelRect = label->geometry();
            // The height the label asks for at the width it really got, which is the measure for
            // clipped text.
            wanted = label->heightForWidth(label->width());
            const QFontMetrics fm(label->font());
            lineSpacing = fm.lineSpacing();
            singleLine = fm.horizontalAdvance(text);
            dialog->reject();
        });
        WarningDlg::askYesNo(nullptr, text, QStringLiteral("T"));
        // The dialog keeps its (scaled) minimum width and the text wraps in it.
        EXPECT_EQ(width, int(300 * scale));
        // The precondition for the next check: text longer than two dialog widths cannot fit in
        // two lines, so at least three line heights must be there.
        ASSERT_GT(singleLine, 2 * width);
        // Every line of the wrapped text fits into the label, and the label into the dialog.
        EXPECT_GE(labelRect.height(), 3 * lineSpacing);
        EXPECT_GE(labelRect.height(), wanted);
        EXPECT_GE(labelRect.left(), 0);
        // QRect::right() is the last column inside the rectangle, so it may equal width - 1.
        EXPECT_LE(labelRect.right(), width - 1);
    }
}

// ---------------------------------------------------------------------------
// RoundedShadowdedDialog: construction and title buttons.

TEST_F(DialogsTest, TitleButtonsFollowTheFlagsAndTheScale)
{
    struct Case {
        // A bit set: 1 gives the minimize button, 2 the maximize button and 4 the close button.
        int flags;
        double scale;
    };
    // Covers a single button, all three, a set without the close button and none at all. The
    // fractional scales show the truncation.
    const Case cases[] = {{4, 1.0}, {4, 1.25}, {7, 1.0}, {7, 1.25}, {3, 1.5}, {0, 1.0}};
    for (const Case& c : cases) {
        useScale(c.scale);
        const double s = c.scale;
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " scale " << s);
        RoundedShadowdedDialog dialog(nullptr, c.flags);
        EXPECT_EQ(dialog.windowFlags(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
        EXPECT_TRUE(dialog.testAttribute(Qt::WA_Hover));
        dialog.resize(337, 211);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        struct Expected {
            QToolButton* button;
            int bit;
            // Unscaled distance of the button's left edge from the dialog's right side. Each
            // button has a fixed place 23 further in than its neighbour, so leaving one out does
            // not move the others.
            int k;
            const char* icon;
        };
        const Expected buttons[] = {
            {dialog.minimizeButton(), 1, 69, "skin/top-icon-minw"},
            {dialog.maximizeButton(), 2, 46, "skin/top-icon-maxw"},
            {dialog.closeButton(), 4, 23, "skin/top-icon-closew"},
        };
        int made = 0;
        for (const Expected& e : buttons) {
            SCOPED_TRACE(e.icon);
            // The button must be null exactly when its bit is clear. ASSERT is needed because the
            // code below dereferences it.
            ASSERT_EQ(e.button != nullptr, bool(c.flags & e.bit));
            if (!e.button)
                continue;
            ++made;
            EXPECT_EQ(e.button->parentWidget(), &dialog);
            EXPECT_EQ(e.button->property("ilvexIcon").toString(), QString::fromLatin1(e.icon));
            EXPECT_EQ(e.button->property("ilvexShape").toString(), QStringLiteral("None"));
            EXPECT_EQ(e.button->property("ilvexIconSize").toSize(), QSize(15, 15));
            // At scale 1.25 the side is int(18.75) = 18 and the top is int(7.5) = 7.
            const int side = int(15 * s);
            const QRect g = e.button->geometry();
            EXPECT_EQ(g.size(), QSize(side, side));
            EXPECT_EQ(g.top(), int(6 * s));
            // The left edge lies trunc(K s) - 1 pixels inside the right edge.
            EXPECT_EQ(dialog.width() - 1 - g.left(), int(e.k * s) - 1);
        }
        // The search is recursive, so this also rules out extra tool buttons anywhere in the
        // dialog.
        EXPECT_EQ(dialog.findChildren<QToolButton*>().size(), made);

        // The buttons follow a resize; the content keeps the area below the title bar.
        dialog.resize(401, 233);
        // Lets pending resize and layout events run before the geometry is read.
        QTest::qWait(0);
        if (dialog.closeButton()) {
            EXPECT_EQ(dialog.closeButton()->geometry().left(), 401 - int(23 * s));
        }
        // The style scales the title bar's top margin with the widget.
        const int strip = int(25 * s);
        EXPECT_EQ(dialog.contentWidget()->geometry(), QRect(0, strip, 401, 233 - strip));
    }
}

TEST_F(DialogsTest, CloseButtonClosesTheDialog)
{
    RoundedShadowdedDialog dialog(nullptr, 4);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Closing only hides the dialog, which lives on the stack, so its state can still be read
    // afterwards.
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// ---------------------------------------------------------------------------
// Minimize and maximize.

TEST_F(DialogsTest, MinimizingTwiceRestoresTheHeightAsTheLowestHeight)
{
    for (double scale : {1.0, 1.25}) {
        useScale(scale);
        SCOPED_TRACE(scale);
        RoundedShadowdedDialog dialog(nullptr, 1 | 4);
        dialog.setGeometry(40, 50, 330, 260);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

        QTest::mouseClick(dialog.minimizeButton(), Qt::LeftButton);
        // 48 at scale 1.0 and 60 at 1.25. Equal minimum and maximum heights below mean the user
        // cannot resize the folded dialog vertically.
        const int folded = int(48 * scale);
        EXPECT_TRUE(dialog.isRolledUp());
        EXPECT_EQ(dialog.height(), folded);
        EXPECT_EQ(dialog.minimumHeight(), folded);
        EXPECT_EQ(dialog.maximumHeight(), folded);
        EXPECT_EQ(dialog.width(), 330);
        // The buttons stay in the title bar.
        EXPECT_EQ(dialog.closeButton()->geometry().top(), int(6 * scale));

        QTest::mouseClick(dialog.minimizeButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isRolledUp());
        EXPECT_EQ(dialog.size(), QSize(330, 260));
        // The restored height becomes the lower limit, and the upper limit opens up to the screen
        // area again.
        EXPECT_EQ(dialog.minimumHeight(), 260);
        EXPECT_EQ(dialog.maximumHeight(), availableArea().height());

        // Asks for less than the new minimum and is clamped to 260; the next resize lies inside
        // the limits and is taken as it is.
        dialog.resize(330, 120);
        EXPECT_EQ(dialog.height(), 260);
        dialog.resize(330, 300);
        EXPECT_EQ(dialog.height(), 300);
    }
}

TEST_F(DialogsTest, MaximizingTwiceGoesBackToTheSizeAtTheAreaCentre)
{
    RoundedShadowdedDialog dialog(nullptr, 2 | 4);
    dialog.setGeometry(40, 50, 330, 260);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect area = availableArea();
    ASSERT_TRUE(area.isValid());

    QTest::mouseClick(dialog.maximizeButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isSpread());
    // The far corners reach 20 pixels past the area.
    const QRect spread = area.adjusted(3, 3, 20, 20);
    EXPECT_EQ(dialog.geometry(), spread);
    // The height before maximizing stays on as the minimum while the dialog is spread.
    EXPECT_EQ(dialog.minimumHeight(), 260);
    EXPECT_EQ(dialog.maximumHeight(), spread.height());
    EXPECT_EQ(dialog.closeButton()->geometry().left(), spread.width() - int(23 * Style::scaleFactor()));

    QTest::mouseClick(dialog.maximizeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isSpread());
    EXPECT_EQ(dialog.size(), QSize(330, 260));
    // The top left corner lands on the area's centre; the dialog itself is not centred there.
    EXPECT_EQ(dialog.pos(), area.center());
    EXPECT_EQ(dialog.minimumHeight(), 260);
    EXPECT_EQ(dialog.maximumHeight(), area.height());
}

// ---------------------------------------------------------------------------
// Painting.

struct Colours {
    QRgb border, band, body, title;
};

Colours currentColours()
{
    // Taken from the current style, so tests fetch the colours again after each useScale, which
    // installs a new style.
    return {Style::extendedColor(Style::TabBorder, QColor()).rgba(),
            Style::extendedColor(Style::TabBackgroundColor, QColor()).rgba(),
            Style::extendedColor(Style::TabRealBackgroundColor, QColor()).rgba(),
            Style::extendedColor(Style::WindowTitle, QColor()).rgba()};
}

TEST_F(DialogsTest, TitleBandBodyAndSeparator)
{
    for (double scale : {1.0, 1.25}) {
        useScale(scale);
        const double s = scale;
        SCOPED_TRACE(s);
        const Colours c = currentColours();
        // Distinct colours, or the probes below prove nothing.
        ASSERT_GT(channelDistance(c.band, c.body), 8);
        ASSERT_GT(channelDistance(c.border, c.band), 8);

        // No flags and no title, so neither buttons nor text can lie under the probed pixels.
        RoundedShadowdedDialog dialog(nullptr, 0);
        dialog.resize(360, 220);
        // grab() renders the dialog without showing it. The conversion gives plain, not
        // premultiplied, ARGB values to compare with QRgb.
        const QImage img = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(360, 220));
        // The band is deeper than the title strip: at scale 1.0 the separator is row 24, rows 25
        // and 26 are band again and the body starts at row 27. At 1.25 these are row 30, rows 31
        // and 32, and row 33.
        const int band = int(27 * s);
        const int separator = int(25 * s) - 1;
        const int x = 180;
        EXPECT_LE(channelDistance(img.pixel(x, 2), c.band), 1);
        EXPECT_LE(channelDistance(img.pixel(x, separator - 1), c.band), 1);
        EXPECT_LE(channelDistance(img.pixel(x, band - 1), c.band), 1);
        EXPECT_LE(channelDistance(img.pixel(x, band), c.body), 1);
        EXPECT_LE(channelDistance(img.pixel(x, 200), c.body), 1);
        // The separator runs from edge to edge, the border around the dialog.
        for (int xx : {1, x, 358})
            EXPECT_LE(channelDistance(img.pixel(xx, separator), c.border), 1) << xx;
        for (QPoint p : {QPoint(0, 100), QPoint(359, 100), QPoint(x, 0), QPoint(x, 219)})
            EXPECT_LE(channelDistance(img.pixel(p), c.border), 1) << p.x() << "," << p.y();
    }
}

TEST_F(DialogsTest, SeparatorIsNotDrawnWhileMinimized)
{
    for (double scale : {1.0, 1.25}) {
        useScale(scale);
        SCOPED_TRACE(scale);
        const Colours c = currentColours();
        RoundedShadowdedDialog dialog(nullptr, 1);
        dialog.resize(300, 200);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const int separator = int(25 * scale) - 1;
        const int x = 100;
        // Proves first that the line is there in the normal state; otherwise its absence after
        // folding would mean nothing.
        EXPECT_LE(channelDistance(dialog.grab().toImage().pixel(x, separator), c.border), 1);

        QTest::mouseClick(dialog.minimizeButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog.isRolledUp());
        const QImage folded = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(folded.height(), int(48 * scale));
        // The same row as before now shows the band colour.
        EXPECT_LE(channelDistance(folded.pixel(x, separator), c.band), 1);
        // The band still meets the body at its usual place.
        EXPECT_LE(channelDistance(folded.pixel(x, int(27 * scale)), c.body), 1);
    }
}

TEST_F(DialogsTest, TitleIsDrawnBoldFromTheScaledLeftEdge)
{
    for (double scale : {1.0, 1.25}) {
        useScale(scale);
        const double s = scale;
        SCOPED_TRACE(s);
        const Colours c = currentColours();
        RoundedShadowdedDialog dialog(nullptr, 0);
        // Capitals without descenders, which allows the check below the baseline, and with dense
        // strokes for the ink count.
        const QString title = QStringLiteral("MMMMMM");
        dialog.setWindowTitle(title);
        dialog.resize(360, 200);
        const QImage img = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);

        QFont bold = QApplication::font();
        // 75 is QFont::Bold on the weight scale of Qt 5.
        bold.setWeight(75);
        const QFontMetrics fm(bold);
        const int strip = int(25 * s);
        const int left = int(12 * s);
        // Centres the font's height in the strip, goes down by the ascent and adds one pixel. With
        // a strip of 25, a height of 15 and an ascent of 12 this is 5 + 12 + 1 = 18.
        const int baseline = (strip - fm.height()) / 2 + fm.ascent() + 1;
        // The threshold of 60 passes over faint antialiased edges and counts only clear strokes.
        auto isText = [&](int xx, int yy) { return channelDistance(img.pixel(xx, yy), c.band) > 60; };
        // Nothing left of the title's start or beyond its bold advance.
        for (int yy = 1; yy < strip - 1; ++yy) {
            for (int xx = 1; xx < left - 1; ++xx)
                EXPECT_FALSE(isText(xx, yy)) << xx << "," << yy;
            // Two pixels of slack for glyph edges that reach past the advance. A title drawn wider
            // than the bold metrics would show up here.
            for (int xx = left + fm.horizontalAdvance(title) + 2; xx < 300; ++xx)
                EXPECT_FALSE(isText(xx, yy)) << xx << "," << yy;
        }
        // Ink in the glyphs' rows, none below the baseline for capitals.
        int ink = 0;
        for (int yy = baseline - fm.capHeight(); yy < baseline; ++yy)
            for (int xx = left; xx < left + fm.horizontalAdvance(title); ++xx)
                ink += isText(xx, yy);
        // At least a sixth of the box between capital height and baseline must be ink, so a few
        // stray pixels do not pass for a title.
        EXPECT_GT(ink, fm.horizontalAdvance(title) * fm.capHeight() / 6);
        // The baseline row itself is left out, since antialiasing may touch it.
        for (int yy = baseline + 1; yy < strip - 1; ++yy)
            for (int xx = left; xx < left + fm.horizontalAdvance(title); ++xx)
                EXPECT_FALSE(isText(xx, yy)) << xx << "," << yy;
    }
}

// ---------------------------------------------------------------------------
// Dragging.


TEST_F(DialogsTest, DraggingKeepsThePressPointUnderThePointer)
{
    struct Case {
        const char* name;
        bool onContent;
        // In the coordinates of the widget that receives the press, which for the last case is the
        // content widget.
        QPoint at;
    };
    const Case cases[] = {
        {"title bar", false, {40, 10}},
        {"body", false, {150, 120}},
        // The content widget does not take the mouse: the dialog moves.
        {"content", true, {60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundedShadowdedDialog dialog(nullptr, 4);
        dialog.setGeometry(100, 120, 300, 200);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QWidget* target = c.onContent ? dialog.contentWidget() : static_cast<QWidget*>(&dialog);
        // The press point on the screen. Moves are planned in global coordinates, because local
        // ones shift as the dialog follows the pointer.
        const QPoint start = target->mapToGlobal(c.at);

        // Passes both the button that changed and the buttons held. A move therefore has NoButton
        // and LeftButton, as in a real Qt drag.
        sendMouse(target, QEvent::MouseButtonPress, c.at, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(dialog.cursor().shape(), Qt::OpenHandCursor);
        // Sums to offsets of (23, -17), (53, -12) and (-8, 32), so the dialog ends at (92, 152).
        // Changes of direction reveal an error that adds up from step to step.
        const QPoint steps[] = {{23, -17}, {30, 5}, {-61, 44}};
        QPoint moved(0, 0);
        for (QPoint step : steps) {
            moved += step;
            // The local position has to be worked out again for each step, as the previous one has
            // moved the dialog.
            sendMouse(target, QEvent::MouseMove, target->mapFromGlobal(start + moved), Qt::NoButton, Qt::LeftButton);
            EXPECT_EQ(dialog.pos(), QPoint(100, 120) + moved);
            EXPECT_EQ(target->mapToGlobal(c.at), start + moved);
        }
        EXPECT_EQ(dialog.size(), QSize(300, 200));
        sendMouse(target, QEvent::MouseButtonRelease, target->mapFromGlobal(start + moved), Qt::LeftButton,
                  Qt::NoButton);
        EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(dialog.pos(), QPoint(100, 120) + moved);
    }
}

// ---------------------------------------------------------------------------
// The quit question.

QPushButton* buttonWithText(QWidget* dialog, const QString& text)
{
    // Compares the full text including the ampersand of the shortcut, so "Apply" does not find
    // "&Apply".
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    // Null when no button matches; clickButton reports that as a failure.
    return nullptr;
}

// The defaults differ from what the tests expect, so a recording that stops early makes the
// comparisons fail.
struct QuitView {
    QString title;
    QString message;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons; // left to right
    QString focused;
    QString defaultButton;
    bool rounded = false;
    int closeButtons = 0;
};

// Records what the question shows, then presses: a button text, "<Escape>",
// "<Return>" or "<Close>" (the title bar's close button).
void recordAndPress(QWidget* dialog, QuitView& view, const QString& press)
{
    // Also needed before reading the focus: there is no focus widget until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    view.title = dialog->windowTitle();
    if (auto* rounded = qobject_cast<RoundedShadowdedDialog*>(dialog)) {
        view.rounded = true;
        // One decimal digit per button: 1 for close, 10 for minimize and 100 for maximize. All
        // three would give 111, the close button alone 1.
        view.closeButtons = int(rounded->closeButton() != nullptr) + int(rounded->minimizeButton() != nullptr) * 10 +
                            int(rounded->maximizeButton() != nullptr) * 100;
    }
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    // With several labels it would be unclear which one is the message, so the view stays empty
    // and the comparison fails.
    if (labels.size() == 1) {
        view.message = labels.first()->text();
        view.format = labels.first()->textFormat();
    }
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    // findChildren does not return the buttons in screen order. Mapping to the dialog makes
    // positions comparable even when the buttons have different parents.
    std::sort(buttons.begin(), buttons.end(), [dialog](QPushButton* a, QPushButton* b) {
        return a->mapTo(dialog, QPoint(0, 0)).x() < b->mapTo(dialog, QPoint(0, 0)).x();
    });
    for (QPushButton* b : buttons) {
        view.buttons << b->text();
        if (b->isDefault())
            view.defaultButton = b->text();
    }
    // Recorded before the press, because the press closes the dialog and takes the focus away.
    if (auto* f = qobject_cast<QPushButton*>(QApplication::focusWidget()))
        view.focused = f->text();

    // The words in angle brackets are told apart first; whatever else is passed counts as a button
    // text. "<Close>" requires a RoundedShadowdedDialog, as the cast below is not checked.
    if (press == QLatin1String("<Escape>"))
        pressKey(dialog, Qt::Key_Escape);
    else if (press == QLatin1String("<Return>"))
        pressKey(dialog, Qt::Key_Return);
    else if (press == QLatin1String("<Close>"))
        clickButton(static_cast<RoundedShadowdedDialog*>(dialog)->closeButton());
    else
        clickButton(buttonWithText(dialog, press));
}

class QuitQuestionTest : public DialogsTest {
protected:
    void SetUp() override
    {
        // Installs the style first, so the scale is 1.0 for the pixel distances checked in these
        // tests.
        DialogsTest::SetUp();
        // The English catalogue words the refusing button differently from its source.
        StyleTest::application().switchLanguage(QStringLiteral("en"));
        // The texts below are those of the English catalogue; without this check a failed switch
        // would look like wrong button texts.
        ASSERT_EQ(StyleTest::application().language(), QStringLiteral("en"));
    }
};

TEST_F(QuitQuestionTest, EveryWayOutGivesItsButtonValue)
{
    struct Case {
        const char* press;
        QMessageBox::StandardButton expected;
    };
    const Case cases[] = {
        {"&Apply", QMessageBox::Save},
        {"Do&n't Apply", QMessageBox::Discard},
        {"Cancel", QMessageBox::Cancel},
        {"<Escape>", QMessageBox::Cancel},
        {"<Close>", QMessageBox::Cancel},
        // Cancel is the default and has the focus: Return neither applies
        // nor gives up the changes.
        {"<Return>", QMessageBox::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        QuitView view;
        const QString press = QString::fromUtf8(c.press);
        // Waits for any QDialog, since the question's own class is not named here; view.rounded
        // shows afterwards that it was the expected kind.
        whenModal<QDialog>([&view, press](QDialog* dialog) { recordAndPress(dialog, view, press); });
        EXPECT_EQ(GUI::askSaveChanges(nullptr, QStringLiteral("portrait.tif")), c.expected);

        EXPECT_TRUE(view.rounded);
        EXPECT_EQ(view.closeButtons, 1); // the close button alone
        EXPECT_EQ(view.title, QStringLiteral("Attention"));
        EXPECT_EQ(view.message, QStringLiteral("Do you want to apply the changes to portrait.tif?"));
        EXPECT_EQ(view.buttons, (QStringList{"Do&n't Apply", "Cancel", "&Apply"}));
        EXPECT_EQ(view.defaultButton, QStringLiteral("Cancel"));
        EXPECT_EQ(view.focused, QStringLiteral("Cancel"));
    }
    // Nothing of the dialog outlives the call.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<RoundedShadowdedDialog*>(w));
}

TEST_F(QuitQuestionTest, MessageShowsTheNameAsPlainText)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // An empty name selects a sentence without the "to" part. The other names hold markup that
    // must appear literally.
    const Case cases[] = {
        {"", "Do you want to apply the changes?"},
        {"<b>draft</b> & <i>copy</i>", "Do you want to apply the changes to <b>draft</b> & <i>copy</i>?"},
        {"<img src=\"/dev/zero\">", "Do you want to apply the changes to <img src=\"/dev/zero\">?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuitView view;
        int shownWidth = 0;
        int literalWidth = 0;
        whenModal<QDialog>([&](QDialog* dialog) {
            const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
            ASSERT_EQ(labels.size(), 1);
            // A rich-text label would drop the tags and come out narrower.
            shownWidth = labels.first()->sizeHint().width();
            // The width of the characters as written, tags included, which a plain label on one
            // line must at least ask for.
            literalWidth = QFontMetrics(labels.first()->font()).horizontalAdvance(labels.first()->text());
            // Closes the dialog as well, so the widths have to be taken before this.
            recordAndPress(dialog, view, QStringLiteral("<Escape>"));
        });
        EXPECT_EQ(GUI::askSaveChanges(nullptr, QString::fromUtf8(c.name)), QMessageBox::Cancel);
        EXPECT_EQ(view.message, QString::fromUtf8(c.expected));
        EXPECT_EQ(view.format, Qt::PlainText);
        EXPECT_GE(shownWidth, literalWidth);
    }
}

TEST_F(QuitQuestionTest, ButtonsSitBelowTheMessageWithTheRefusingOneApart)
{
    QRect label, refuse, cancel, accept;
    QRect content;
    whenModal<QDialog>([&](QDialog* dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* rounded = qobject_cast<RoundedShadowdedDialog*>(dialog);
        ASSERT_TRUE(rounded);
        // Brings widgets with different parents into dialog coordinates, so that their rectangles
        // can be compared.
        auto at = [dialog](QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); };
        content = at(rounded->contentWidget());
        label = at(dialog->findChild<QLabel*>());
        refuse = at(buttonWithText(dialog, QStringLiteral("Do&n't Apply")));
        cancel = at(buttonWithText(dialog, QStringLiteral("Cancel")));
        accept = at(buttonWithText(dialog, QStringLiteral("&Apply")));
        // Wider than needed: the stretch takes the room between the buttons.
        dialog->resize(dialog->width() + 200, dialog->height());
        // Lets the layout react to the new width before the positions are read again.
        QTest::qWait(0);
        const QRect wideCancel = at(buttonWithText(dialog, QStringLiteral("Cancel")));
        // Cancel moves by the whole 200 while the refusing button stays where it was, so all the
        // added width goes into the gap between them.
        EXPECT_EQ(wideCancel.left(), cancel.left() + 200);
        EXPECT_EQ(at(buttonWithText(dialog, QStringLiteral("Do&n't Apply"))), refuse);
        dialog->reject();
    });
    GUI::askSaveChanges(nullptr, QStringLiteral("n"));
    EXPECT_TRUE(content.contains(label));
    // 25 is the height of the title strip at scale 1.0.
    EXPECT_GE(content.top(), 25);
    // bottom() is the last row inside the label, so adding 1 gives the first row below it, and
    // nine free rows must follow. With a label ending at row 60 the buttons start at row 70 or
    // lower.
    EXPECT_GE(refuse.top(), label.bottom() + 1 + 9);
    EXPECT_EQ(refuse.top(), cancel.top());
    EXPECT_EQ(cancel.top(), accept.top());
    EXPECT_LT(refuse.right(), cancel.left());
    EXPECT_LT(cancel.right(), accept.left());
    // The number of free columns between the two: with the refusing button ending at column 100,
    // Cancel must start at 121 or later.
    EXPECT_GE(cancel.left() - refuse.right() - 1, 20);
}

} // namespace
