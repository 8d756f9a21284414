/*
 * Sends synthetic mouse, hover, drag and menu events to a colour swatch and checks the signals it
 * emits, the state it keeps and the pixels it paints. The fixture records the signals as text in
 * one log, and each check takes the log and empties it, so an expectation covers only what
 * happened since the last take. A global hook is pointed at a stub for the life of a test, so that
 * no real dialog opens. The swatch opens its dialog from the event loop, so pending events must be
 * processed before the stub's calls are counted.
 */
#include "gui/ColorButton.h"
#include "gui/ColorSwatch.h"
#include "gui/ColorDialogStub.h"
#include "gui/GuiTestEvents.h"
#include "gui/SignalRecorder.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QTest>

#include <optional>

using namespace Ilvex;
using DataStorage::ColorExchange;
using GUI::ColorWidget;
using GuiTest::sendMouse;

namespace {

// GoogleTest sets up its environments before it constructs the first fixture. That order matters
// here, because the fixture holds a widget as a member and a QWidget needs a running QApplication.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_colorswatch_test"));

// HexArgb puts alpha first, so colours that differ only in alpha give different text: red at alpha
// 128 is #80ff0000, opaque red #ffff0000.
QString hex(const ColorExchange& c)
{
    return c.ToQColor(nullptr).name(QColor::HexArgb);
}

// Every signal of a swatch as "name(args)", colours as #aarrggbb.
QStringList* watch(ColorWidget& w)
{
    // The log belongs to the widget: it is deleted on destroyed(), which QObject emits from its
    // own destructor, after those of the derived classes. Callers must neither delete it nor use
    // it once the widget is gone.
    auto* log = new QStringList;
    QObject::connect(&w, &QObject::destroyed, [log] { delete log; });
    QObject::connect(&w, &ColorWidget::colorSelected, [log](const ColorExchange& c) { *log << "colorSelected(" + hex(c) + ")"; });
    QObject::connect(&w, &ColorWidget::colorChanged, [log](const ColorExchange& c) { *log << "colorChanged(" + hex(c) + ")"; });
    QObject::connect(&w, &ColorWidget::colorDropped, [log] { *log << "colorDropped()"; });
    QObject::connect(&w, &ColorWidget::colorHoverEnter, [log](const ColorExchange& c) { *log << "colorHoverEnter(" + hex(c) + ")"; });
    QObject::connect(&w, &ColorWidget::colorHoverLeave, [log] { *log << "colorHoverLeave()"; });
    QObject::connect(&w, &ColorWidget::changed, [log](int id) { *log << QStringLiteral("changed(%1)").arg(id); });
    return log;
}

using DialogStub = GuiTest::ColorDialogStub;

const QColor Red(255, 0, 0);

// Each test gets a new fixture and so a new swatch, but the stub's state and the dialog hook are
// global. SetUp therefore resets the stub and saves the hook, and TearDown puts the hook back.
class ColorSwatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogStub::reset();
        saved_ = GUI::colorWidgetDialog;
        GUI::colorWidgetDialog = &DialogStub::run;
        swatch.resize(20, 20);
        log = watch(swatch);
    }
    void TearDown() override { GUI::colorWidgetDialog = saved_; }

    // Returns the signals since the last call and empties the log.
    QStringList take()
    {
        QStringList out = *log;
        log->clear();
        return out;
    }
    // Brings the swatch to a known colour and drops the signals this causes, along with anything
    // still in the log.
    void fill(const QColor& c)
    {
        swatch.setColor(ColorExchange(c));
        take();
    }
    void mouse(QEvent::Type type, Qt::MouseButton b, QPoint at = QPoint(10, 10))
    {
        // Qt's buttons() is the state after the event: a released button is no longer in it, while
        // a pressed or double-clicked one is.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        sendMouse(swatch, type, at, b, held);
    }
    void click(Qt::MouseButton b, QPoint at = QPoint(10, 10))
    {
        mouse(QEvent::MouseButtonPress, b, at);
        mouse(QEvent::MouseButtonRelease, b, at);
    }

    ColorWidget swatch;
    QStringList* log = nullptr;
    GUI::ColorDialogHook saved_ = nullptr;
};

TEST_F(ColorSwatchTest, NewSwatchIsEmptyAndStillTakesTransparent)
{
    EXPECT_TRUE(swatch.isEmpty());
    EXPECT_EQ(swatch.frame().color, QColor(131, 130, 129));
    EXPECT_EQ(swatch.frame().width, 1);
    EXPECT_TRUE(swatch.frame().innerLine);
    // An empty swatch has no colour to select, so the press stays silent.
    click(Qt::LeftButton);
    EXPECT_TRUE(take().isEmpty());
    // The first colour is announced even though it is transparent and the swatch still counts as
    // empty afterwards. changed(id) is missing because this test gives the swatch no id.
    swatch.setColor(ColorExchange(QColor(Qt::transparent)));
    EXPECT_EQ(take(), QStringList{"colorChanged(#00000000)"});
    EXPECT_TRUE(swatch.isEmpty());
    // Starts as white, so the comparison below fails unless getColor() really writes to it.
    ColorExchange out{QColor(Qt::white)};
    auto* exchanger = qobject_cast<GUI::IColorExchanger*>(&swatch);
    ASSERT_NE(exchanger, nullptr);
    EXPECT_TRUE(exchanger->getColor(out));
    EXPECT_TRUE(out.IsEqual(ColorExchange(QColor(Qt::transparent))));
}

TEST_F(ColorSwatchTest, SetColorAnnouncesChangesOnly)
{
    swatch.id = 3;
    swatch.setColor(ColorExchange(Red));
    EXPECT_EQ(take(), (QStringList{"colorChanged(#ffff0000)", "changed(3)"}));
    swatch.setColor(ColorExchange(Red));
    EXPECT_TRUE(take().isEmpty());
    // Alpha counts as a difference.
    swatch.setColor(ColorExchange(QColor(255, 0, 0, 128)));
    EXPECT_EQ(take(), (QStringList{"colorChanged(#80ff0000)", "changed(3)"}));
}

TEST_F(ColorSwatchTest, ClickModes)
{
    struct Case {
        int mode;
        QStringList onPress;
        int dialogsAfterClick;
        int dialogsAfterDoubleClick;
    };
    // Mode 0 opens the dialog on a single click, mode 1 selects on press and opens it on a double
    // click, and mode 2 only selects.
    const Case cases[] = {
        {0, {}, 1, 0},
        {1, {"colorSelected(#ffff0000)"}, 0, 1},
        {2, {"colorSelected(#ffff0000)"}, 0, 0},
    };
    fill(Red);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        swatch.clickMode = c.mode;
        DialogStub::calls = 0;
        mouse(QEvent::MouseButtonPress, Qt::LeftButton);
        EXPECT_EQ(take(), c.onPress);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
        // The dialog opens after the event, from the event loop.
        EXPECT_EQ(DialogStub::calls, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(DialogStub::calls, c.dialogsAfterClick);
        // Reset so that the double click is counted on its own; in mode 0 the single click before
        // it has already opened one dialog.
        DialogStub::calls = 0;
        mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(DialogStub::calls, c.dialogsAfterDoubleClick);
        take();
    }
}

TEST_F(ColorSwatchTest, RightClickEmptiesAndSameColourRefills)
{
    swatch.id = 3;
    fill(Red);
    // A release outside the swatch does not count.
    mouse(QEvent::MouseButtonPress, Qt::RightButton);
    // The swatch is 20 pixels wide, so x = 25 lies outside although the press was inside.
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(25, 10));
    EXPECT_TRUE(take().isEmpty());
    click(Qt::RightButton);
    EXPECT_EQ(take(), (QStringList{"colorDropped()", "changed(3)"}));
    EXPECT_TRUE(swatch.isEmpty());
    // The colour itself is kept.
    EXPECT_EQ(hex(swatch.color()), "#ffff0000");
    // The swatch is already empty, so neither a second right click nor clear() has anything to
    // report.
    click(Qt::RightButton);
    swatch.clear();
    EXPECT_TRUE(take().isEmpty());
    // Emptiness is kept apart from the colour. The kept colour is still red, yet setting red is
    // announced, because the swatch goes from empty to filled.
    swatch.setColor(ColorExchange(Red));
    EXPECT_EQ(take(), (QStringList{"colorChanged(#ffff0000)", "changed(3)"}));
    EXPECT_FALSE(swatch.isEmpty());
    swatch.clear();
    EXPECT_EQ(take(), (QStringList{"colorDropped()", "changed(3)"}));
}

TEST_F(ColorSwatchTest, ContextMenuOnlyWhenNotClearable)
{
    swatch.setContextMenuPolicy(Qt::CustomContextMenu);
    int menus = 0;
    QObject::connect(&swatch, &QWidget::customContextMenuRequested, [&] { ++menus; });
    fill(Red);
    for (bool clearable : {true, false}) {
        SCOPED_TRACE(clearable);
        swatch.clearable = clearable;
        menus = 0;
        click(Qt::RightButton);
        // A menu request is an event of its own, sent here by hand after the right click. A
        // clearable swatch spends the right click on emptying itself and must not open a menu as
        // well.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10));
        QApplication::sendEvent(&swatch, &e);
        EXPECT_EQ(menus, clearable ? 0 : 1);
        EXPECT_EQ(swatch.isEmpty(), clearable);
        EXPECT_EQ(take(), clearable ? QStringList{"colorDropped()"} : QStringList{});
        // Refills the swatch for the next round, since the clearable case has just emptied it.
        fill(Red);
    }
}

TEST_F(ColorSwatchTest, DialogAnswer)
{
    struct Case {
        const char* name;
        std::optional<QColor> answer;
        QStringList expected;
    };
    // An answer without a value means the dialog was rejected.
    const Case cases[] = {
        // Opaque black must be pickable.
        {"black", QColor(Qt::black), {"colorSelected(#ff000000)", "colorChanged(#ff000000)", "changed(7)"}},
        // The same colour again is still announced.
        {"same", Red, {"colorSelected(#ffff0000)", "colorChanged(#ffff0000)", "changed(7)"}},
        {"rejected", std::nullopt, {}},
    };
    swatch.id = 7;
    swatch.clickMode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(Red);
        DialogStub::answer = c.answer;
        click(Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(DialogStub::calls, 1);
        DialogStub::calls = 0;
        // The dialog is handed the current colour to start from.
        EXPECT_EQ(DialogStub::initial, Red);
        // The selection is announced before the change. Unlike setColor(), which ignores an equal
        // colour, an accepted dialog reports all three signals even for the colour already there.
        EXPECT_EQ(take(), c.expected);
        EXPECT_EQ(hex(swatch.color()), c.answer ? c.answer->name(QColor::HexArgb) : QString("#ffff0000"));
    }
    // Transparent black is no answer.
    QMetaObject::invokeMethod(&swatch, "onColorSelected",
                              Q_ARG(Ilvex::DataStorage::ColorExchange, ColorExchange(QColor(0, 0, 0, 0))));
    // Alpha is what tells this apart from the opaque black accepted above.
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(ColorSwatchTest, DropsTakeOnlyTheProgramsOwnColourDrag)
{
    swatch.id = 2;
    fill(Red);
    struct Case {
        const char* name;
        QMimeData* data;
        bool enterAccepted;
        QStringList expected;
    };
    auto* foreign = new QMimeData;
    // Carries the program's colour type but is not its own drag object. Entering is decided by the
    // type, so it is accepted; the drop then changes nothing.
    foreign->setData(DataStorage::ColorMimeType, QByteArray("\x00\x01\x02", 3));
    auto* text = new QMimeData;
    text->setText("#00ff00");
    const Case cases[] = {
        {"own", new DataStorage::DragAndDropColorExchange(ColorExchange(QColor(0, 0, 255))), true,
         {"colorChanged(#ff0000ff)", "changed(2)"}},
        {"foreign", foreign, true, {}},
        {"text", text, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        // Cleared before sending, so an accepted event below can only have been accepted during
        // delivery.
        enter.setAccepted(false);
        QApplication::sendEvent(&swatch, &enter);
        EXPECT_EQ(enter.isAccepted(), c.enterAccepted);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QApplication::sendEvent(&swatch, &drop);
        EXPECT_EQ(take(), c.expected);
        EXPECT_EQ(drop.isAccepted(), !c.expected.isEmpty());
        // Drag and drop events do not own their mime data, so each case frees its own once both
        // events are done.
        delete c.data;
    }
    // The blue comes from the first case and has survived the two refused drops.
    EXPECT_EQ(hex(swatch.color()), "#ff0000ff");
}

TEST_F(ColorSwatchTest, HoverAndDisabledSilence)
{
    fill(Red);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&swatch, &enter);
    QApplication::sendEvent(&swatch, &leave);
    EXPECT_EQ(take(), (QStringList{"colorHoverEnter(#ffff0000)", "colorHoverLeave()"}));
    swatch.setEnabled(false);
    // In this mode a left click on an enabled swatch would queue the dialog. Processing the events
    // below gives such a dialog the chance to show up before the count is checked.
    swatch.clickMode = 0;
    click(Qt::LeftButton);
    click(Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(DialogStub::calls, 0);
    EXPECT_FALSE(swatch.isEmpty());
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(ColorSwatchTest, TransparentFrameHasNoWidth)
{
    GUI::SwatchFrame frame;
    frame.color = QColor(10, 20, 30, 0);
    frame.width = 3;
    swatch.setFrame(frame);
    EXPECT_EQ(swatch.frame().width, 0);
    // Only the swatch's copy had its width set to 0. The local frame still holds 3, so making it
    // opaque is enough to bring the width back.
    frame.color.setAlpha(255);
    swatch.setFrame(frame);
    EXPECT_EQ(swatch.frame().width, 3);
}

// The swatch hands its colour to the style: the display colour in the
// middle, the grey formula when disabled, a pattern when empty.
TEST_F(ColorSwatchTest, PaintedThroughTheStyle)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> scope;
    ColorWidget w;
    w.resize(24, 24);
    const QColor c(200, 100, 40);
    w.setColor(ColorExchange(c));
    const QPoint mid(12, 12);
    // grab() renders the widget without showing it. The saved file is for viewing only; nothing
    // reads it back here.
    QImage image = w.grab().toImage();
    image.save(QDir::temp().filePath("colorswatch.png"));
    EXPECT_EQ(image.pixelColor(mid), w.displayColor());
    // With the working profile on screen the display colour is the colour.
    EXPECT_LE(std::abs(w.displayColor().red() - c.red()), 1);
    // One step per channel is allowed for rounding in the conversion to the display.
    EXPECT_LE(std::abs(w.displayColor().green() - c.green()), 1);
    EXPECT_LE(std::abs(w.displayColor().blue() - c.blue()), 1);

    w.setEnabled(false);
    image = w.grab().toImage();
    const QColor d = w.displayColor();
    // The weights add up to 32. A display colour of (200, 100, 40) gives (2200 + 1600 + 200) / 32
    // = 125.
    const int g = (11 * d.red() + 16 * d.green() + 5 * d.blue()) / 32;
    EXPECT_EQ(image.pixelColor(mid), QColor(g, g, g));

    w.setEnabled(true);
    w.clear();
    image = w.grab().toImage();
    QSet<QRgb> inner;
    // Pixels 3 to 20 of 24 leave a margin of three on each side, which keeps the frame out of the
    // sample. At least two colours mean a pattern rather than a flat fill, and the former display
    // colour must not be among them.
    for (int x = 3; x < 21; ++x)
        for (int y = 3; y < 21; ++y)
            inner.insert(image.pixel(x, y));
    EXPECT_GE(inner.size(), 2);
    EXPECT_FALSE(inner.contains(d.rgb()));
}

} // namespace
