/*
 * Sends mouse and style events to a tab button, and draws a tool-button style on small images, to
 * check state and pixels. The tab tests use real widgets, since exclusive checking needs a common
 * parent and focus needs an active window. The tool-button tests need no widget: one helper builds
 * an option, another draws it on a white 60 by 40 canvas, and the test compares whole images or
 * samples points. The application palette is shared state, so the test that changes it restores
 * it.
 */
#include "gui/GuiTestEvents.h"
#include "gui/IlvexStyledPushBTab.h"
#include "gui/IlvexToolButtonStyle.h"
#include "style/StyleOptions.h"
#include "style/StyleTestApp.h"
#include "style/shadow/ShadowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QVBoxLayout>

#include <map>

using namespace Ilvex;
using GuiTest::sendMouse;

namespace {

// Registered during static initialisation, so it is in place before the first test runs; gtest
// takes ownership of the environment object.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_styledtab_test"));

class StyledTabTest : public ::testing::Test {
protected:
    // As a member it is constructed before each test body and destroyed after it, because gtest
    // builds a new fixture object for every test.
    StyleTest::AppStyleScopeOf<Style::ModernDarkShadow> style;
};

// The last argument gives the buttons still held after the event: left for the press, none for the
// release. Both events use the same point inside the widget, as a button counts a click only when
// released over itself.
void click(QWidget& w)
{
    const QPoint centre = w.rect().center();
    sendMouse(w, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

QImage renderOf(QWidget& w)
{
    // A new QImage holds uninitialised memory, so it is cleared first; a pixel the widget leaves
    // unpainted then reads as fully transparent.
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}

// ---------------------------------------------------------------- tab

TEST_F(StyledTabTest, PairIsExclusiveFlatFixedAndNeverFocused)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new QHBoxLayout;
    // Both tabs get the same parent, and that is what joins them: auto-exclusive buttons are
    // grouped by their parent widget.
    auto* first = new IlvexStyledPushBTab(&window);
    auto* second = new IlvexStyledPushBTab(&window);
    first->setText(QStringLiteral("Before"));
    second->setText(QStringLiteral("After"));
    row->addWidget(first);
    row->addWidget(second);
    layout->addLayout(row);
    layout->addStretch();
    window.resize(300, 400);
    window.show();
    // Without an active window hasFocus() is false for any widget, and the focus check after the
    // click would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    for (auto* tab : {first, second}) {
        EXPECT_TRUE(tab->isCheckable());
        EXPECT_TRUE(tab->autoExclusive());
        EXPECT_TRUE(tab->isFlat());
        EXPECT_TRUE(tab->autoFillBackground());
        EXPECT_EQ(tab->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(tab->height(), 20) << "the layout keeps the fixed height";
        EXPECT_EQ(tab->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        EXPECT_EQ(tab->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
    click(*first);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(first->hasFocus());
    click(*second);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(first->isChecked());
    // An exclusive group must keep one tab checked, so a second click may not toggle it off as it
    // would for a lone checkable button.
    click(*second);
    EXPECT_TRUE(second->isChecked()) << "clicking the checked tab keeps it checked";
    // The window grows by 400 pixels, which must go to the stretch below the row and not to the
    // tabs.
    window.resize(300, 800);
    QApplication::processEvents();
    EXPECT_EQ(first->height(), 20);
}

TEST_F(StyledTabTest, OptionCarriesCheckedEnabledAndText)
{
    IlvexStyledPushBTab tab;
    tab.setText(QStringLiteral("Result"));
    tab.resize(80, 20);
    StyledTabStyleOption option;
    tab.initStyleOption(&option);
    EXPECT_EQ(option.type, QStyleOption::SO_ToolButton);
    EXPECT_GE(option.version, 1);
    EXPECT_EQ(option.rect, tab.rect());
    EXPECT_FALSE(option.outline) << "the reserved flag stays off";
    EXPECT_FALSE(option.checked);
    EXPECT_TRUE(option.enabled);
    EXPECT_EQ(option.text, QLatin1String("Result"));
    tab.setChecked(true);
    tab.setEnabled(false);
    // Fills the same option object again, so both flags must be overwritten: checked goes from
    // false to true, enabled from true to false.
    tab.initStyleOption(&option);
    EXPECT_TRUE(option.checked);
    EXPECT_FALSE(option.enabled);
}

TEST_F(StyledTabTest, TakesTheApplicationPaletteAgainAfterAStyleChange)
{
    // Only EXPECT checks follow, and these do not leave the function on failure, so the restoring
    // line at the end is reached. An ASSERT in between could carry the changed palette into later
    // tests.
    const QPalette saved = QApplication::palette();
    IlvexStyledPushBTab tab;
    EXPECT_EQ(tab.palette().color(QPalette::Window), QGuiApplication::palette().color(QPalette::Window));

    QPalette changed = StyleTest::distinctPalette();
    QApplication::setPalette(changed);
    QEvent styleChange(QEvent::StyleChange);
    // Sent directly to the tab, so its handler has run when the call returns, with no real change
    // of style.
    QApplication::sendEvent(&tab, &styleChange);
    EXPECT_EQ(tab.palette().color(QPalette::Window), changed.color(QPalette::Window));
    EXPECT_EQ(tab.palette().color(QPalette::ButtonText), changed.color(QPalette::ButtonText));

    // The style draws the tab's background in the palette's Window colour
    // and the text in ButtonText, bold when checked.
    tab.setText(QStringLiteral("Mask"));
    tab.resize(120, 20);
    // The point lies near the left edge, well away from the short text centred in the 120 pixels.
    EXPECT_EQ(QColor(renderOf(tab).pixel(2, 5)), changed.color(QPalette::Window));
    tab.setChecked(true);
    const QImage image = renderOf(tab);
    const QFontMetrics metrics(tab.font());
    // Measured with the tab's own font, so bold text may reach a little past this rectangle; one
    // dark pixel inside it is enough.
    const QRect text = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, metrics.size(0, tab.text()), tab.rect());
    // Smoothed glyph edges have no exact colour, so pixels with a grey value under 100 are
    // counted. This tells text from background only while the palette's Window colour is lighter
    // than that.
    int dark = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 0) << "the text is drawn";
    image.save(QStringLiteral("styled_tab.png"));
    QApplication::setPalette(saved);
}

// ---------------------------------------------------------------- tool-button style

// An icon with a distinct colour for each mode and state.
QIcon probeIcon(const std::map<std::pair<QIcon::Mode, QIcon::State>, QColor>& colours)
{
    // Every pixmap is one flat colour, so a single drawn pixel tells which mode and state the
    // style asked for. Pairs absent from the map are left to QIcon's own fallback.
    QIcon icon;
    for (const auto& [key, colour] : colours) {
        QPixmap pixmap(16, 16);
        pixmap.fill(colour);
        icon.addPixmap(pixmap, key.first, key.second);
    }
    return icon;
}

QStyleOptionToolButton toolButtonOption(const QIcon& icon, const QString& text, QStyle::SubControls parts)
{
    QStyleOptionToolButton option;
    // Must match the canvas size in drawWith(), which draws the option unscaled.
    option.rect = QRect(0, 0, 60, 40);
    option.icon = icon;
    option.iconSize = QSize(16, 16);
    option.text = text;
    option.subControls = parts;
    // In this popup mode the menu arrow has a part of its own beside the button part.
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    option.palette = StyleTest::distinctPalette();
    return option;
}

QImage drawWith(const IlvexToolButtonStyle& style, const QStyleOptionToolButton& option)
{
    QImage image = StyleTest::canvas(60, 40, qRgb(255, 255, 255));
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ToolButton, &option, &painter, nullptr);
    // Ended by hand because the painter's destructor would run only after the return value is
    // made.
    painter.end();
    return image;
}

TEST_F(StyledTabTest, ToolButtonStyleDrawsOnlyTheProgramsOption)
{
    IlvexToolButtonStyle style;
    const QIcon icon = probeIcon({{{QIcon::Normal, QIcon::Off}, Qt::red}});
    QStyleOptionToolButton own =
        toolButtonOption(icon, QStringLiteral("Tx"), QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu);
    // If the types differed, the option would be refused for its type, and the version 0 check
    // below would pass for the wrong reason.
    ASSERT_EQ(own.type, IlvexToolButtonStyle::OptionType);
    const QImage blank = StyleTest::canvas(60, 40, qRgb(255, 255, 255));

    // Plain options of other types, and version 0, draw nothing.
    QStyleOptionComplex complex;
    // The rectangle and parts are copied from the accepted option, so a missing rectangle cannot
    // be why nothing is drawn.
    complex.rect = own.rect;
    complex.subControls = own.subControls;
    QStyleOptionSlider slider;
    slider.rect = own.rect;
    for (const QStyleOptionComplex* other : {static_cast<const QStyleOptionComplex*>(&complex),
                                             static_cast<const QStyleOptionComplex*>(&slider)}) {
        // The copy shares its pixels with the blank image until the painter writes, when it
        // detaches; the blank one stays white.
        QImage image = blank;
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_ToolButton, other, &painter, nullptr);
        painter.end();
        EXPECT_EQ(image, blank) << "option type " << other->type;
    }
    own.version = 0;
    EXPECT_EQ(drawWith(style, own), blank) << "version 0 draws nothing";

    own.version = 1;
    const QImage drawn = drawWith(style, own);
    drawn.save(QStringLiteral("tool_button_style.png"));
    const QRect button = style.subControlRect(QStyle::CC_ToolButton, &own, QStyle::SC_ToolButton);
    const QRect menu = style.subControlRect(QStyle::CC_ToolButton, &own, QStyle::SC_ToolButtonMenu);
    ASSERT_TRUE(button.isValid() && menu.isValid());

    // The icon centred in the button part.
    const QRect iconRect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(16, 16), button);
    // QRect corners are inclusive: a 16 pixel icon starting at x ends at x + 15, and x - 1 is the
    // first pixel outside. An icon shifted or scaled by one pixel fails one of these checks.
    EXPECT_EQ(QColor(drawn.pixel(iconRect.topLeft())), QColor(Qt::red));
    EXPECT_EQ(QColor(drawn.pixel(iconRect.bottomRight())), QColor(Qt::red));
    EXPECT_EQ(QColor(drawn.pixel(iconRect.left() - 1, iconRect.center().y())), QColor(Qt::white));

    // Something (the arrow and the raised frame) in the menu part.
    int marked = 0;
    for (int y = menu.top(); y <= menu.bottom(); ++y)
        for (int x = menu.left(); x <= menu.right(); ++x)
            marked += drawn.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(marked, 0) << "the menu part shows its arrow";

    // The text in ButtonText over the icon's part; without text, none.
    const QColor textColour = own.palette.color(QPalette::ButtonText);
    int textPixels = 0;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            textPixels += QColor(drawn.pixel(x, y)) == textColour;
    EXPECT_GT(textPixels, 0);
    // Drawn again without text: a count of zero shows that the pixels counted before came from the
    // text and not from a frame in the same colour.
    own.text.clear();
    const QImage noText = drawWith(style, own);
    int left = 0;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            left += QColor(noText.pixel(x, y)) == textColour;
    EXPECT_EQ(left, 0);
}

TEST_F(StyledTabTest, ToolButtonIconFollowsModeAndState)
{
    IlvexToolButtonStyle style;
    const QIcon icon = probeIcon({
        {{QIcon::Normal, QIcon::Off}, QColor(255, 0, 0)},
        {{QIcon::Disabled, QIcon::Off}, QColor(0, 255, 0)},
        {{QIcon::Active, QIcon::Off}, QColor(0, 0, 255)},
        {{QIcon::Normal, QIcon::On}, QColor(255, 255, 0)},
    });
    struct Case {
        QStyle::State state;
        QColor expected;
    };
    // Hovering picks the Active icon only together with AutoRaise; hovering alone stays Normal.
    // Sunken picks the On icon even without State_On, and a state without Enabled picks Disabled.
    const Case cases[] = {
        {QStyle::State_Enabled, QColor(255, 0, 0)},
        {QStyle::State_None, QColor(0, 255, 0)},
        {QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_MouseOver, QColor(0, 0, 255)},
        {QStyle::State_Enabled | QStyle::State_MouseOver, QColor(255, 0, 0)},
        {QStyle::State_Enabled | QStyle::State_On, QColor(255, 255, 0)},
        {QStyle::State_Enabled | QStyle::State_Sunken, QColor(255, 255, 0)},
    };
    for (const Case& c : cases) {
        // No text and no menu part, so nothing else is asked for over the icon. The state is then
        // replaced as a whole, which drops the helper's Raised flag.
        QStyleOptionToolButton option = toolButtonOption(icon, QString(), QStyle::SC_ToolButton);
        option.state = c.state;
        const QImage drawn = drawWith(style, option);
        EXPECT_EQ(QColor(drawn.pixel(30, 20)), c.expected) << int(c.state);
    }
}

TEST_F(StyledTabTest, ToolButtonStyleHandsOtherControlsToTheApplicationStyle)
{
    IlvexToolButtonStyle style;
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 60, 40);
    slider.minimum = 0;
    slider.maximum = 100;
    slider.sliderPosition = 50;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    slider.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    slider.palette = StyleTest::distinctPalette();
    QImage ours = StyleTest::canvas(60, 40, qRgb(255, 255, 255));
    QImage app = ours;
    {
        // The block ends the painter before the images are compared.
        QPainter painter(&ours);
        style.drawComplexControl(QStyle::CC_Slider, &slider, &painter, nullptr);
    }
    {
        QPainter painter(&app);
        QApplication::style()->drawComplexControl(QStyle::CC_Slider, &slider, &painter, nullptr);
    }
    EXPECT_EQ(ours, app);
    // Two blank images would also be equal, so this makes sure that a slider was drawn at all.
    EXPECT_NE(ours, StyleTest::canvas(60, 40, qRgb(255, 255, 255)));
}

} // namespace
