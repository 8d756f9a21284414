#include "gui/ColorButton.h"
#include "gui/ColorDialogStub.h"
#include "gui/GuiTestEvents.h"
#include "gui/ScreenProfileScope.h"
#include "gui/SignalRecorder.h"
#include "style/ExtendedColor.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QImage>
#include <QTest>

#include <optional>

using namespace Ilvex;
using GuiTest::SignalRecorder;
using GuiTest::sendMouse;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_colorbutton_test"));

using DialogStub = GuiTest::ColorDialogStub;

class ColorButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogStub::reset();
        saved_ = GUI::colorButtonDialog;
        GUI::colorButtonDialog = &DialogStub::run;
        button.resize(40, 24);
        rec.watch(&button, &colorButton::valueChanged, "valueChanged");
        rec.watch(&button, &colorButton::mouseDblClickEvent, "mouseDblClickEvent");
    }
    void TearDown() override { GUI::colorButtonDialog = saved_; }

    QPoint centre() const { return button.rect().center(); }
    void press(Qt::MouseButton b)
    {
        sendMouse(button, QEvent::MouseButtonPress, centre(), b, b);
        sendMouse(button, QEvent::MouseButtonRelease, centre(), b, Qt::NoButton);
    }
    void click() { press(Qt::LeftButton); }
    void doubleClick()
    {
        click();
        sendMouse(button, QEvent::MouseButtonDblClick, centre(), Qt::LeftButton, Qt::LeftButton);
        sendMouse(button, QEvent::MouseButtonRelease, centre(), Qt::LeftButton, Qt::NoButton);
    }
    static QString value(QRgb rgba) { return QStringLiteral("valueChanged(%1)").arg(int(rgba)); }

    colorButton button;
    SignalRecorder rec;
    GUI::ColorDialogHook saved_ = nullptr;
};

TEST_F(ColorButtonTest, StartsWithTheStyleColourAndClickModeZero)
{
    const QColor expected = Style::extendedColor(Style::ColorButton1, QColor(192, 220, 192, 255));
    EXPECT_EQ(button.color(), expected);
    EXPECT_EQ(button.clickMode(), 0);
    EXPECT_FALSE(button.alphaEnabled());
    EXPECT_FALSE(button.blinking());
}

TEST_F(ColorButtonTest, SetColorKeepsAlphaOnlyWhenEnabled)
{
    struct Case {
        bool alpha;
        QRgb stored;
    };
    const Case cases[] = {{false, qRgba(255, 0, 0, 255)}, {true, qRgba(255, 0, 0, 128)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        colorButton b;
        SignalRecorder r;
        r.watch(&b, &colorButton::valueChanged, "valueChanged");
        b.setAlphaEnabled(c.alpha);
        b.setColor(int(0x80FF0000u));
        EXPECT_EQ(b.color().rgba(), c.stored);
        EXPECT_EQ(r.take(), QStringList{value(c.stored)});
        // The same colour again is no change.
        b.setColor(int(0x80FF0000u));
        b.setQColor(QColor::fromRgba(c.stored));
        EXPECT_TRUE(r.take().isEmpty());
    }
}

TEST_F(ColorButtonTest, BlockedSignalsStoreButStaySilent)
{
    button.blockSignals(true);
    button.setColor(int(0xFF102030u));
    button.blockSignals(false);
    EXPECT_EQ(button.color(), QColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(rec.take().isEmpty());
}

TEST_F(ColorButtonTest, ClearingGesturesNeedAlpha)
{
    struct Case {
        bool alpha;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool clears;
    };
    const Case cases[] = {
        {true, Qt::RightButton, Qt::NoModifier, true},
        {true, Qt::LeftButton, Qt::AltModifier, true},
        {true, Qt::LeftButton, Qt::NoModifier, false},
        {false, Qt::RightButton, Qt::NoModifier, false},
        {false, Qt::LeftButton, Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.alpha << ' ' << c.button << ' ' << int(c.modifiers));
        button.setAlphaEnabled(c.alpha);
        button.setColor(int(0xFF336699u));
        const QColor visible = button.displayColor();
        rec.take();
        DialogStub::calls = 0;
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(centre()), QPointF(button.mapToGlobal(centre())), c.button,
                      c.button, c.modifiers);
        QApplication::sendEvent(&button, &e);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(centre()), QPointF(button.mapToGlobal(centre())),
                       c.button, Qt::NoButton, c.modifiers);
        QApplication::sendEvent(&button, &up);
        if (c.clears) {
            EXPECT_EQ(button.color().rgba(), 0u);
            EXPECT_EQ(rec.take(), QStringList{"valueChanged(0)"});
            // The display colour keeps the last visible colour.
            EXPECT_EQ(button.displayColor(), visible);
        } else {
            EXPECT_EQ(button.color().rgba(), 0xFF336699u);
            EXPECT_TRUE(rec.take().isEmpty());
        }
        // A left press (also with Alt) still makes a click that opens the dialog.
        EXPECT_EQ(DialogStub::calls, c.button == Qt::LeftButton ? 1 : 0);
    }
}

TEST_F(ColorButtonTest, ClickModesDecideWhichGestureOpensTheDialog)
{
    struct Case {
        int mode;
        int afterClick;
        int afterDoubleClick; // the double click's own first click included
    };
    const Case cases[] = {{0, 1, 1}, {1, 0, 1}, {2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        button.setClickMode(c.mode);
        DialogStub::calls = 0;
        click();
        EXPECT_EQ(DialogStub::calls, c.afterClick);
        DialogStub::calls = 0;
        rec.take();
        doubleClick();
        EXPECT_EQ(DialogStub::calls, c.afterDoubleClick);
        EXPECT_EQ(rec.take(), QStringList{"mouseDblClickEvent()"});
    }
    // Leaving mode 0 and coming back connects the click once.
    button.setClickMode(0);
    button.setClickMode(0);
    DialogStub::calls = 0;
    click();
    EXPECT_EQ(DialogStub::calls, 1);
}

TEST_F(ColorButtonTest, DisabledButtonOpensNoDialog)
{
    button.setEnabled(false);
    button.showDialog();
    button.setClickMode(1);
    doubleClick();
    EXPECT_EQ(DialogStub::calls, 0);
}

TEST_F(ColorButtonTest, DialogAnswerIsApplied)
{
    struct Case {
        const char* name;
        std::optional<QColor> answer;
        std::optional<QRgb> stored; // none: nothing changes
    };
    const Case cases[] = {
        {"opaque black", QColor(Qt::black), 0xFF000000u},
        {"green", QColor(0, 200, 10), 0xFF00C80Au},
        {"rejected", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.setColor(int(0xFF808080u));
        rec.take();
        DialogStub::answer = c.answer;
        button.showDialog();
        EXPECT_EQ(DialogStub::initial, QColor(0x80, 0x80, 0x80));
        EXPECT_EQ(DialogStub::title, "Select Color");
        if (c.stored) {
            EXPECT_EQ(button.color().rgba(), *c.stored);
            EXPECT_EQ(rec.take(), QStringList{value(*c.stored)});
        } else {
            EXPECT_EQ(button.color().rgba(), 0xFF808080u);
            EXPECT_TRUE(rec.take().isEmpty());
        }
    }
}

TEST_F(ColorButtonTest, TransparentBlackAnswerChangesNothing)
{
    button.setAlphaEnabled(true);
    button.setColor(int(0xFF808080u));
    rec.take();
    QMetaObject::invokeMethod(&button, "onColorSelected",
                              Q_ARG(Ilvex::DataStorage::ColorExchange, DataStorage::ColorExchange(QColor(0, 0, 0, 0))));
    EXPECT_EQ(button.color().rgba(), 0xFF808080u);
    EXPECT_TRUE(rec.take().isEmpty());
}

TEST(DefaultColorDialogTest, ParentWithoutTheSlotIsNotConnected)
{
    QWidget plain;
    StyleTest::MessageCapture capture;
    GUI::DefaultColorDialog dialog(Qt::red, &plain, "Pick");
    EXPECT_EQ(dialog.windowTitle(), "Pick");
    EXPECT_EQ(dialog.currentColor(), QColor(Qt::red));
    QStringList sent;
    QObject::connect(&dialog, &GUI::DefaultColorDialog::colorSelected,
                     [&](const DataStorage::ColorExchange& c) { sent << c.ToQColor(nullptr).name(QColor::HexArgb); });
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(sent, QStringList{"#ffff0000"});
    for (const QString& m : capture.captured())
        EXPECT_FALSE(m.contains("connect")) << m.toStdString();
}

TEST_F(ColorButtonTest, BlinkingWalksSixPhases)
{
    button.setBlinking(true);
    EXPECT_TRUE(button.blinking());
    // The timer advances the phase by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button.phase() != 0; }, 2000));
    button.setBlinking(false);
    const int stopped = button.phase();
    QTest::qWait(250);
    EXPECT_EQ(button.phase(), stopped);

    QList<int> seen;
    for (int i = 0; i < 6; ++i) {
        button.updateAnimate();
        seen << button.phase();
    }
    QList<int> expected;
    for (int i = 1; i <= 6; ++i)
        expected << (stopped + i) % 6;
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(button.phase(), stopped);
}

// Each phase shifts the dashes: six distinct pictures, and the seventh step
// gives the first picture again.
TEST_F(ColorButtonTest, BlinkingFrameMovesWithThePhase)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> scope;
    for (bool self : {false, true}) {
        SCOPED_TRACE(self);
        colorButton b;
        b.selfPainted = self;
        b.resize(40, 24);
        b.setColor(int(0xFF2040C0u));
        b.setBlinking(true);
        QList<QImage> frames;
        for (int i = 0; i < 7; ++i) {
            while (b.phase() != i % 6)
                b.updateAnimate();
            frames << b.grab().toImage();
        }
        b.setBlinking(false);
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j)
                EXPECT_NE(frames[i], frames[j]) << i << ' ' << j;
        EXPECT_EQ(frames[6], frames[0]);
        const QImage still = b.grab().toImage();
        EXPECT_NE(still, frames[0]);
        if (!self)
            frames[1].save(QDir::temp().filePath("colorbutton-blink.png"));
    }
}

TEST_F(ColorButtonTest, SelfPaintedLook)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> scope;
    colorButton b;
    b.selfPainted = true;
    b.resize(40, 24);
    b.setAlphaEnabled(true);
    b.setColor(int(0xFF2040C0u));
    const QPoint mid = b.rect().center();
    const QImage filled = b.grab().toImage();
    EXPECT_EQ(filled.pixelColor(mid), b.displayColor());
    // The outer frame line is dark grey.
    EXPECT_EQ(filled.pixelColor(0, mid.y()), QColor(Qt::darkGray));
    filled.save(QDir::temp().filePath("colorbutton-self.png"));

    b.setColor(0);
    const QImage hatched = b.grab().toImage();
    QSet<QRgb> inner;
    for (int x = 6; x < 34; ++x)
        inner.insert(hatched.pixel(x, mid.y()));
    EXPECT_TRUE(inner.contains(QColor(Qt::gray).rgb()));
    EXPECT_GE(inner.size(), 2);

    b.setEnabled(false);
    const QImage disabled = b.grab().toImage();
    EXPECT_EQ(disabled.pixelColor(mid), b.palette().color(QPalette::Disabled, QPalette::Window));
    EXPECT_EQ(disabled.pixelColor(0, mid.y()), QColor(Qt::gray));
}

TEST_F(ColorButtonTest, StyleDrawsTheStoredColour)
{
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> scope;
    colorButton b;
    b.resize(40, 24);
    b.setColor(int(0xFFC02040u));
    const QImage image = b.grab().toImage();
    EXPECT_EQ(image.pixelColor(b.rect().center()), b.displayColor());
    image.save(QDir::temp().filePath("colorbutton-style.png"));
}

// On a screen that is not the working RGB space the button shows its colour
// as lcms2 converts it, whether it paints itself or the style paints it.
TEST_F(ColorButtonTest, ShowsTheColourConvertedForTheScreen)
{
    GuiTest::ScreenProfileScope screen;
    ASSERT_TRUE(screen.valid());
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> scope;
    const QColor colours[] = {
        QColor(255, 0, 0), QColor(0, 255, 0),   QColor(0, 0, 255),   QColor(128, 128, 128),
        QColor(12, 200, 99), QColor(250, 128, 3), QColor(90, 60, 200), QColor(255, 255, 255),
    };
    for (const bool self : {false, true}) {
        colorButton b;
        b.selfPainted = self;
        b.resize(40, 24);
        int changed = 0;
        for (const QColor& c : colours) {
            SCOPED_TRACE(c.name().toStdString() + (self ? " self-painted" : " style"));
            b.setQColor(c);
            const QColor expected = screen.expected(DataStorage::ColorExchange(c));
            ASSERT_TRUE(expected.isValid());
            const QColor shown = b.displayColor();
            EXPECT_NEAR(shown.red(), expected.red(), 1);
            EXPECT_NEAR(shown.green(), expected.green(), 1);
            EXPECT_NEAR(shown.blue(), expected.blue(), 1);
            const QColor drawn = b.grab().toImage().pixelColor(b.rect().center());
            EXPECT_NEAR(drawn.red(), expected.red(), 1);
            EXPECT_NEAR(drawn.green(), expected.green(), 1);
            EXPECT_NEAR(drawn.blue(), expected.blue(), 1);
            // The stored colour stays as given.
            EXPECT_EQ(b.color(), c);
            changed += expected.rgb() != c.rgb();
        }
        EXPECT_GE(changed, 6); // the screen differs enough to show
    }

    // A translucent colour keeps its alpha on the converted display colour.
    colorButton b;
    b.setAlphaEnabled(true);
    b.setQColor(QColor(12, 200, 99, 128));
    EXPECT_EQ(b.displayColor().alpha(), 128);
    EXPECT_NEAR(b.displayColor().green(), screen.expected(DataStorage::ColorExchange(QColor(12, 200, 99))).green(), 1);
}

} // namespace
