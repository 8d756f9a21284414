// Control drawing of the base style: push buttons, tabs and their text and
// icon layout, the progress bar and menus. Shapes are probed pixel by pixel
// against the layout rules; text is checked through the rectangles, fonts
// and pens it is drawn with, never through glyph pixels.

#include "StyleProbe.h"
#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextItem>

#include <climits>
#include <map>
#include <optional>
#include <vector>

using namespace Ilvex;

namespace {

using StyleTest::sameImage;

// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment object and deletes it, so nothing here may
// delete it through this pointer.
const auto* const environment
    = ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylecontrols_test"));

// Fully opaque, with three different channel values (0x12, 0x34, 0x56), so a painted pixel can be
// compared directly with the QRgb and a mix-up of channels shows in the blending checks.
constexpr QRgb kBackground = 0xff123456;

// The base style with chosen metrics, the busy animation step set directly,
// and a record of the item texts and primitives it is asked to draw.
class ProbeStyle : public Style::IlvexStyle {
public:
    // drawItemText fills this by position in a braced list, so the order of the members is part of
    // the contract: rect, flags, text, role, enabled, font.
    struct TextCall {
        QRect rect;
        int flags = 0;
        QString text;
        QPalette::ColorRole role = QPalette::NoRole;
        bool enabled = false;
        QFont font;
    };
    struct PrimitiveCall {
        PrimitiveElement element;
        // A borrowed pointer that the tests compare by identity. It must not be dereferenced after
        // the widget it was recorded from has gone.
        const QWidget* widget;
        State state;
        QRect rect;
    };

    // Writes the inherited step directly, so a test can ask for an exact frame of the busy
    // animation without a running timer or an elapsed time.
    void setAnimationStep(int step) { animationStep_ = step; }

    // A metric listed in the map is returned exactly as stored, with no scaling applied: a
    // PM_SmallIconSize of 16 stays 16 when the scale factor is 2. Metrics that are not listed fall
    // through to the base style, so a test lists just the ones its arithmetic depends on.
    int pixelMetric(
        PixelMetric metric, const QStyleOption* option = nullptr, const QWidget* widget = nullptr) const override
    {
        const auto found = metrics.find(int(metric));
        if (found != metrics.end())
            return found->second;
        return IlvexStyle::pixelMetric(metric, option, widget);
    }
    // Records first and then delegates, so the entry holds the painter's font as the caller set
    // it, and the text still reaches the image or recorder. The function is const in QStyle's
    // interface, which is why the two record vectors are mutable.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
        const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override
    {
        texts.push_back({ rect, flags, text, textRole, enabled, painter->font() });
        IlvexStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override
    {
        // The option may be null, in which case an empty state and a null rectangle are stored
        // instead of reading through it.
        primitives.push_back({ element, widget, option ? option->state : State(), option ? option->rect : QRect() });
        IlvexStyle::drawPrimitive(element, option, painter, widget);
    }

    // Keyed by int because custom metrics, such as PM_CustomBase + 27, have no enumerator of their
    // own. Tests assign the whole map, which drops the entries set before.
    std::map<int, int> metrics;
    // Grows with each call until a test clears it. Tests that draw several cases with one style
    // clear it before each drawing, otherwise the size checks and front() would see earlier cases.
    mutable std::vector<TextCall> texts;
    mutable std::vector<PrimitiveCall> primitives;
};

// A paint device that keeps every text run painted on it with the font, the
// pen and the clip in force, and paints nothing.
class TextRecorder : public QPaintDevice {
public:
    // The clipped flag separates "no clip" from "a clip that is empty"; the region is meaningful
    // when the flag is set and is default-constructed otherwise. Position and region are in the
    // painter's logical coordinates, so for rotated drawing they are in the rotated frame.
    struct Run {
        QString text;
        QFont font;
        QColor pen;
        QPointF position;
        bool clipped = false;
        QRegion clip;
    };

    explicit TextRecorder(const QSize& size)
        : size_(size)
        , engine_(this)
    {
    }
    // QPaintDevice declares this const yet wants a non-const engine, hence the mutable engine
    // member. The engine belongs to the recorder, so a painter on the recorder has to end before
    // the recorder is destroyed.
    QPaintEngine* paintEngine() const override { return &engine_; }

    // Entries are in painting order, which the tests rely on: they compare the first pass with the
    // first entry, and the shortcut with the entry before the label.
    std::vector<Run> runs;

protected:
    // Answers what QPainter and the font code ask about the device. Sizes in pixels, sizes in
    // millimetres and resolutions have to agree with one another, since text sized in points is
    // converted through them.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // At 96 dots per inch a pixel is 25.4 / 96 mm, written as 254 / 960 to stay in
            // integers. A width of 200 gives 50800 / 960 = 52 after truncation.
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this value by the same factor to get the fractional pixel ratio, so this
            // means exactly 1.0. Without this case the default of 96 would be divided instead and
            // give a ratio close to zero.
            return int(devicePixelRatioFScale());
        default: // the resolutions
            return 96;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating transforms or clips on the engine's
        // behalf. Text therefore arrives in drawTextItem as text, in logical coordinates, and not
        // as converted shapes.
        explicit Engine(TextRecorder* device)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , device_(device)
        {
        }
        // QPainter becomes active only if the engine's begin reports success; returning false
        // would make every later paint call on the recorder do nothing.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // State changes can be ignored because drawTextItem reads the pen and clip from the live
        // painter at the moment the text is drawn.
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        // The text item is valid just for the duration of the call, so its text and font are
        // copied out. Pen and clip come from the active painter, which gives the state in force
        // for this run even if the style restores it right afterwards.
        void drawTextItem(const QPointF& position, const QTextItem& item) override
        {
            QPainter* p = painter();
            device_->runs.push_back({ item.text(), item.font(), p->pen().color(), position, p->hasClipping(),
                p->hasClipping() ? p->clipRegion() : QRegion() });
        }
        Type type() const override { return User; }

    private:
        // A back pointer to the device that contains this engine; it is not owned and both go away
        // together.
        TextRecorder* device_;
    };

    QSize size_;
    mutable Engine engine_;
};

QImage blankImage(int width, int height)
{
    // Drawn and expected images both start here, so they share size, format and background and any
    // difference comes from what was painted on them.
    return StyleTest::canvas(width, height, kBackground);
}

// A program style in force for the application (its scale is S) and a style
// of our own to draw with (its scale is s).
class ControlsTest : public ::testing::Test {
protected:
    // Changes the scale of the application's style and leaves style_ alone. Tests that want the
    // drawing style's own scale call style_.setScaleFactor, and the two must not be mixed up: the
    // tab margins, for instance, are expected to follow this one.
    void setApplicationScale(double scale) { appStyle_->setScaleFactor(scale); }

    // The order of these members matters. The scope is constructed first, because the pointer
    // below is taken from it, and destroyed last, so the application's style outlives the style
    // used for drawing.
    StyleTest::AppStyleScope appScope_;
    Style::IlvexStyle* appStyle_ = appScope_.style();
    ProbeStyle style_;
};

// ---------------------------------------------------------------- buttons

TEST_F(ControlsTest, FlatButtonBevelGetsATranslucentFillOnlyWhileHoveredAndUp)
{
    struct Case {
        bool flat;
        QStyle::State state;
        bool filled;
    };
    // Enabled and hovered together. The row marked as disabled passes MouseOver without Enabled,
    // and expects no fill.
    const QStyle::State hover = QStyle::State_Enabled | QStyle::State_MouseOver;
    const Case cases[] = {
        { true, hover, true },
        { true, hover | QStyle::State_Sunken, false },
        { true, hover | QStyle::State_On, false },
        { true, QStyle::State_Enabled, false },
        { true, QStyle::State_MouseOver, false }, // disabled
        { false, hover, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flat " << c.flat << " state " << int(c.state));
        QStyleOptionButton option;
        // The image below is 44 x 24, four pixels larger each way, so painting beyond the right or
        // bottom edge of the bevel makes the comparison fail.
        option.rect = QRect(0, 0, 40, 20);
        option.state = c.state;
        option.features = c.flat ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        // Setting a role without naming a group sets it in all colour groups, so the disabled row
        // has the same button colour and differs from the hovered row by its state alone.
        option.palette.setColor(QPalette::Button, QColor(240, 20, 20));

        QImage drawn = blankImage(44, 24);
        {
            // The extra scope ends the painter before the image is read or compared; the same
            // pattern is used throughout the tests below.
            QPainter p(&drawn);
            style_.drawControl(QStyle::CE_PushButtonBevel, &option, &p, nullptr);
        }
        // The rest of the bevel is the common style's own.
        QImage expected = blankImage(44, 24);
        {
            // The order has to match the style's: the translucent fill goes down first and the
            // common bevel is painted over it. Swapping them would tint the common style's pixels.
            QPainter p(&expected);
            if (c.filled) {
                QColor fill(240, 20, 20);
                fill.setAlphaF(0.4);
                p.fillRect(QRect(0, 0, 39, 19), fill);
            }
            // The qualified call bypasses the overrides of drawControl, but virtual calls made
            // inside it still reach style_, so both images get the same primitives and metrics.
            style_.QCommonStyle::drawControl(QStyle::CE_PushButtonBevel, &option, &p, nullptr);
        }
        EXPECT_EQ(drawn, expected);
        if (c.filled && c.flat) {
            // 40 % of the button colour over the background, one pixel short
            // of the rectangle's right and bottom edges.
            const QRgb centre = drawn.pixel(20, 10);
            // An alpha of 0.4 is 102 of 255, leaving 153 for the background. Red is (240 x 102 +
            // 18 x 153) / 255 = 106 and blue is (20 x 102 + 86 x 153) / 255 = 59, both truncated;
            // the tolerance of 1 absorbs the painter's rounding.
            EXPECT_NEAR(qRed(centre), (240 * 102 + 0x12 * 153) / 255, 1);
            EXPECT_NEAR(qBlue(centre), (20 * 102 + 0x56 * 153) / 255, 1);
            // Column 39 and row 19 still belong to the 40 x 20 rectangle, while the fill covers 0
            // to 38 and 0 to 18, so these two points pin the missing last pixel.
            EXPECT_EQ(drawn.pixel(39, 10), kBackground);
            EXPECT_EQ(drawn.pixel(20, 19), kBackground);
        }
    }
}

TEST_F(ControlsTest, WrapTextButtonLabelLaysOutTextAndIcon)
{
    // Three different values, so that a wrong axis or a wrong metric changes the expected
    // rectangle in a recognisable way.
    style_.metrics = {
        { QStyle::PM_ButtonShiftHorizontal, 2 },
        { QStyle::PM_ButtonShiftVertical, 3 },
        { QStyle::PM_MenuButtonIndicator, 12 },
    };
    QPushButton button;
    // The dynamic property selects the wrapping label. The style reads it from the widget, so the
    // button has to be passed to drawControl along with the option.
    button.setProperty("ilvexShape", QStringLiteral("PushWrapText"));
    QPixmap square(16, 16);
    square.fill(QColor(255, 0, 255));
    const QIcon icon(square);
    // When the style does not underline shortcuts the mnemonic marker is still processed but
    // hidden, which takes a further flag. Asking the style keeps the expectation right whichever
    // way the hint is answered.
    const int hide = style_.styleHint(QStyle::SH_UnderlineShortcut) ? 0 : int(Qt::TextHideMnemonic);
    // Text alone is centred in the button. With an icon the text is left-aligned instead, because
    // its rectangle already begins next to the icon.
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextWordWrap | hide;
    const int left = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextWordWrap | hide;
    const QRect r(0, 0, 120, 40);

    struct Case {
        const char* name;
        QString text;
        bool withIcon;
        Qt::LayoutDirection direction;
        QStyle::State state;
        QStyleOptionButton::ButtonFeatures features;
    };
    const QStyle::State up = QStyle::State_Enabled;
    const Case cases[] = {
        { "text only", "Wrap me please", false, Qt::LeftToRight, up, QStyleOptionButton::None },
        { "pressed", "Wrap me please", false, Qt::LeftToRight, up | QStyle::State_Sunken, QStyleOptionButton::None },
        { "menu", "Wrap me please", false, Qt::LeftToRight, up, QStyleOptionButton::HasMenu },
        { "menu rtl", "Wrap me please", false, Qt::RightToLeft, up, QStyleOptionButton::HasMenu },
        { "icon only", QString(), true, Qt::LeftToRight, up, QStyleOptionButton::None },
        { "icon and text", "Go", true, Qt::LeftToRight, up, QStyleOptionButton::None },
        { "icon and text rtl", "Go", true, Qt::RightToLeft, up, QStyleOptionButton::None },
        { "icon and text on", "Go", true, Qt::LeftToRight, up | QStyle::State_On, QStyleOptionButton::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionButton option;
        // This has to come first: initFrom fills in the state, rectangle, direction and palette
        // from the widget, and would overwrite the case's own values if it ran after them.
        option.initFrom(&button);
        option.rect = r;
        option.text = c.text;
        option.direction = c.direction;
        option.state = c.state;
        option.features = c.features;
        if (c.withIcon) {
            option.icon = icon;
            option.iconSize = QSize(16, 16);
        }
        // Pressed and checked buttons both move their contents by the two shift metrics, here by
        // (2, 3).
        const bool shifted = c.state & (QStyle::State_Sunken | QStyle::State_On);
        const QPoint shift = shifted ? QPoint(2, 3) : QPoint();

        QRect textRect = r;
        int flags = centred;
        std::optional<QRect> iconRect;
        // Rebuilds the expected layout: icon, gap of 4 and text are centred as one block, and the
        // text gets the remainder of the button beside the icon. For the icon alone the block is
        // 16 wide, so the icon sits at x = (120 - 16) / 2 = 52, y = 12, and the text rectangle
        // starts at 67 + 1 + 4 = 72.
        if (c.withIcon) {
            int labelWidth = 16;
            if (!c.text.isEmpty())
                labelWidth += option.fontMetrics.boundingRect(r, centred, c.text).width() + 4;
            QRect place((r.width() - labelWidth) / 2, (r.height() - 16) / 2, 16, 16);
            // The block is laid out left to right and then mirrored within the button, so the icon
            // ends up at the right-hand end of the block in a right-to-left layout.
            place = QStyle::visualRect(c.direction, r, place);
            // QRect's right edge is the last pixel inside. An icon at x = 60 makes the mirrored
            // text end at 56, leaving three free pixels, while in the other direction an icon
            // ending at 75 makes the text start at 80, leaving four. The expectations depend on
            // this difference.
            if (c.direction == Qt::RightToLeft)
                textRect.setRight(place.left() - 4);
            else
                textRect.setLeft(place.right() + 1 + 4);
            flags = left;
            // The shifted copy is stored and place itself stays unshifted, because the text
            // rectangle was derived from place and gets its own shift below. Shifting place first
            // would move the text twice.
            iconRect = place.translated(shift);
        }
        textRect.translate(shift);
        // The menu indicator takes its 12 pixels from the trailing side of the text: the right
        // edge goes from 119 to 107, or the left edge from 0 to 12 when mirrored. In the table no
        // case combines a menu with an icon.
        if (c.features & QStyleOptionButton::HasMenu) {
            if (c.direction == Qt::RightToLeft)
                textRect.setLeft(textRect.left() + 12);
            else
                textRect.setRight(textRect.right() - 12);
        }

        style_.texts.clear();
        QImage image = blankImage(r.width(), r.height());
        {
            QPainter p(&image);
            style_.drawControl(QStyle::CE_PushButtonLabel, &option, &p, &button);
        }
        // One call is expected even for the icon without text, where the style still draws an
        // empty string. The assertion also protects front() below from an empty vector.
        ASSERT_EQ(style_.texts.size(), 1u);
        const ProbeStyle::TextCall& call = style_.texts.front();
        EXPECT_EQ(call.rect, textRect);
        EXPECT_EQ(call.flags, flags);
        EXPECT_EQ(call.role, QPalette::ButtonText);
        EXPECT_EQ(call.text, c.text);
        EXPECT_TRUE(call.enabled);
        if (iconRect) {
            // The icon's corners are inside its rectangle, the pixels just
            // outside it are not painted by the icon.
            const QRect ir = *iconRect;
            // Both corners coloured and both neighbours uncoloured fix position and size at once:
            // an icon that was shifted, shrunk or enlarged would fail at least one of the four
            // checks.
            EXPECT_EQ(image.pixel(ir.topLeft()), QColor(255, 0, 255).rgba());
            EXPECT_EQ(image.pixel(ir.bottomRight()), QColor(255, 0, 255).rgba());
            EXPECT_NE(image.pixel(ir.left() - 1, ir.center().y()), QColor(255, 0, 255).rgba());
            EXPECT_NE(image.pixel(ir.center().x(), ir.bottom() + 1), QColor(255, 0, 255).rgba());
        }
    }
}

TEST_F(ControlsTest, OnlyWrapTextButtonsGetTheirOwnLabel)
{
    QPushButton plain;
    QStyleOptionButton option;
    option.initFrom(&plain);
    option.rect = QRect(0, 0, 80, 24);
    option.text = QStringLiteral("Plain");
    QImage drawn = blankImage(80, 24);
    QImage expected = blankImage(80, 24);
    {
        QPainter p(&drawn);
        style_.drawControl(QStyle::CE_PushButtonLabel, &option, &p, &plain);
    }
    {
        QPainter p(&expected);
        // A button without the property must come out exactly as the common style draws it, with
        // the drawing still going through style_ for metrics and item text.
        style_.QCommonStyle::drawControl(QStyle::CE_PushButtonLabel, &option, &p, &plain);
    }
    EXPECT_EQ(drawn, expected);
}

// ------------------------------------------------------------------- tabs

TEST_F(ControlsTest, TabTextAndIconRectangles)
{
    // With these values the rounded padding is 12 / 2 = 6 and the vertical one 6 / 2 = 3, which
    // are the numbers the expected rectangles below are worked out from.
    style_.metrics = {
        { QStyle::PM_TabBarTabShiftVertical, 2 },
        { QStyle::PM_TabBarTabShiftHorizontal, 3 },
        { QStyle::PM_TabBarTabHSpace, 12 },
        { QStyle::PM_TabBarTabVSpace, 6 },
        { QStyle::PM_SmallIconSize, 16 },
    };
    QPixmap square(16, 16);
    square.fill(Qt::red);
    const QIcon icon(square);

    struct Case {
        const char* name;
        // The scale of the application's style. The drawing style keeps its own scale throughout,
        // so a margin that changes between the last rows can only come from the application's.
        double appScale;
        QTabBar::Shape shape;
        bool selected;
        Qt::LayoutDirection direction;
        QRect rect;
        bool withIcon;
        QSize leftButton;
        QSize rightButton;
        QRect text;
        QRect icon;
    };
    // Spans x 10 to 109 and y 5 to 34. The outer inset of the text is the larger of padding and
    // margin: 10 + 6 at scale 1, 10 + 4 for the triangular tab with padding 2, and 10 + 8 at scale
    // 2. With the right button at scale 1.5 the right edge is 109 - 6 - 20 - 6 = 77.
    const QRect north(10, 5, 100, 30);
    const Case cases[] = {
        // Rounded: padding hSpace / 2 = 6, margin 4; top 5 - 3 + 2, bottom 34 + 3.
        { "rounded", 1.0, QTabBar::RoundedNorth, false, Qt::LeftToRight, north, false, {}, {},
            QRect(QPoint(16, 4), QPoint(103, 37)), QRect() },
        // Selected rounded: no vertical shift, the right loses 3; icon at
        // 10 + 4, centred on (2 + 37) / 2 = 19, and the text after it and a margin.
        { "rounded selected icon", 1.0, QTabBar::RoundedNorth, true, Qt::LeftToRight, north, true, {}, {},
            QRect(QPoint(34, 2), QPoint(100, 37)), QRect(14, 12, 16, 16) },
        { "rounded selected icon rtl", 1.0, QTabBar::RoundedNorth, true, Qt::RightToLeft, north, true, {}, {},
            QRect(QPoint(19, 2), QPoint(85, 37)), QRect(90, 12, 16, 16) },
        // Triangular south: padding 2, the shift goes up; a right button of
        // width 20 takes 20 + 2 x 4.
        { "triangular south button", 1.0, QTabBar::TriangularSouth, false, Qt::LeftToRight, north, false, {},
            QSize(20, 10), QRect(QPoint(14, 0), QPoint(81, 37)), QRect() },
        // Vertical: laid out in a 100 x 30 frame; a left button counts its
        // height (12 + 8), the icon follows it, unmirrored.
        { "rounded west", 1.0, QTabBar::RoundedWest, false, Qt::RightToLeft, QRect(0, 0, 30, 100), true, QSize(10, 12),
            {}, QRect(QPoint(40, -1), QPoint(93, 32)), QRect(20, 8, 16, 16) },
        // The margins follow the application style's scale: 6 at 1.5, 8 at 2.
        { "scale 1.5", 1.5, QTabBar::RoundedNorth, false, Qt::LeftToRight, north, false, {}, QSize(20, 10),
            QRect(QPoint(16, 4), QPoint(77, 37)), QRect() },
        { "scale 2", 2.0, QTabBar::RoundedNorth, false, Qt::LeftToRight, north, false, {}, QSize(20, 10),
            QRect(QPoint(18, 4), QPoint(73, 37)), QRect() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setApplicationScale(c.appScale);
        QStyleOptionTab option;
        option.rect = c.rect;
        option.shape = c.shape;
        option.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
        option.direction = c.direction;
        option.leftButtonSize = c.leftButton;
        option.rightButtonSize = c.rightButton;
        option.text = QStringLiteral("Tab");
        if (c.withIcon) {
            option.icon = icon;
            option.iconSize = QSize(16, 16);
        }
        QRect text;
        QRect iconRect;
        // The widget is null here, so the result has to follow from the option, the metrics and
        // the application's scale alone.
        style_.tabTextAndIconRects(&option, nullptr, &text, &iconRect);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(iconRect, c.icon);
        // Either output may be left out.
        QRect only;
        style_.tabTextAndIconRects(&option, nullptr, &only, nullptr);
        EXPECT_EQ(only, c.text);

        // The label draws its text in that rectangle (in the rotated frame
        // for vertical tabs).
        style_.texts.clear();
        // Large enough for the horizontal tab, which reaches x = 109, and for the vertical one,
        // which is 100 high.
        QImage image = blankImage(120, 120);
        {
            QPainter p(&image);
            style_.drawControl(QStyle::CE_TabBarTabLabel, &option, &p, nullptr);
        }
        ASSERT_EQ(style_.texts.size(), 1u);
        // The hint is asked with the tab option, as a style may answer it by option; the expected
        // flags then agree with the drawing either way.
        const int hide = style_.styleHint(QStyle::SH_UnderlineShortcut, &option) ? 0 : int(Qt::TextHideMnemonic);
        EXPECT_EQ(style_.texts[0].rect, c.text);
        EXPECT_EQ(style_.texts[0].flags, int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic) | hide);
        EXPECT_EQ(style_.texts[0].role, QPalette::WindowText);
        // For the vertical tab the icon rectangle is in the rotated frame, so its corner is not an
        // image coordinate. The pixel check is therefore limited to the horizontal shape.
        if (c.withIcon && c.shape == QTabBar::RoundedNorth) {
            EXPECT_EQ(image.pixel(c.icon.topLeft()), QColor(Qt::red).rgba());
        }
    }
}

// A colour painted over a background pixel.
QRgb over(QRgb background, const QColor& colour)
{
    // Lets the real painter do the blending on a single pixel, so the expected value has the
    // painter's own rounding. An opaque colour simply replaces the background.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(background);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the pixel is read.
    QPainter(&pixel).fillRect(0, 0, 1, 1, colour);
    return pixel.pixel(0, 0);
}

// The pixels a tab shape paints: the 1-pixel rectangle d (outline pen,
// inside brush) and an optional pane line, both inside the clip.
QImage expectedTabShape(const QSize& size, const QRect& clip, const QRect& d, const QColor& pen, const QColor& brush,
    std::optional<QLine> pane, const QColor& paneColour)
{
    // A 1-pixel outline drawn around d reaches one pixel beyond its right and bottom edges. For d
    // from (0, 0) to (58, 22) the outline lies on columns 0 and 59 and rows 0 and 23, and a clip
    // ending at row 22 cuts the lower side away, leaving the tab open towards its pane.
    QImage image = blankImage(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The clip is tested before anything else, so it also cuts the pane line, as a
            // painter's clip would.
            if (!clip.contains(x, y))
                continue;
            const bool inX = x >= d.left() && x <= d.right() + 1;
            const bool inY = y >= d.top() && y <= d.bottom() + 1;
            const bool outline
                = (inX && (y == d.top() || y == d.bottom() + 1)) || (inY && (x == d.left() || x == d.right() + 1));
            if (outline)
                image.setPixel(x, y, over(kBackground, pen));
            else if (inX && inY)
                image.setPixel(x, y, over(kBackground, brush));
            // The pane line comes last and is blended over whatever the pixel holds by now, brush
            // or outline. If it were computed from the bare background, a translucent line colour
            // would give a different result.
            if (pane) {
                const QRect line = QRect(pane->p1(), pane->p2()).normalized();
                if (line.contains(x, y))
                    image.setPixel(x, y, over(image.pixel(x, y), paneColour));
            }
        }
    }
    return image;
}

TEST_F(ControlsTest, TriangularTabShapes)
{
    // Each role gets its own colour, so using the wrong one shows up in the image. The derived
    // colours are requested from the style with the role they are based on: the test fixes which
    // colour goes where, not the shade itself.
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(200, 200, 190));
    pal.setColor(QPalette::Dark, QColor(60, 60, 60));
    pal.setColor(QPalette::Light, QColor(250, 250, 250));
    pal.setColor(QPalette::Mid, QColor(150, 150, 150));
    const QColor highlight = style_.ownExtendedColor(Style::TabLineHighlight, pal.color(QPalette::Dark));
    const QColor shadow = style_.ownExtendedColor(Style::TabLineShadow, pal.color(QPalette::Light));
    const QColor tabShadow = style_.ownExtendedColor(Style::TabShadow, pal.color(QPalette::Mid));
    const QColor active(10, 200, 30);

    QWidget plain;
    QWidget coloured;
    // The dynamic property replaces the window colour as the brush of a selected tab. The rounded
    // check at the end passes the same widget and expects it to have no effect there.
    coloured.setProperty("ActiveTabColor", active);
    QTabWidget tabWidget;
    // Left 3 and top 4 differ, so the expected clip shows which margin was applied to which side.
    tabWidget.setContentsMargins(3, 4, 0, 0);
    QTabWidget edgeTabWidget;
    edgeTabWidget.setContentsMargins(3, 4, 0, 0);
    edgeTabWidget.setProperty("ilvexShape", QStringLiteral("BorderNone"));
    // Declared after its parent on purpose of lifetime: locals are destroyed in reverse order, so
    // this child unregisters itself before the tab widget goes. The other way round the parent
    // would delete an object on the stack.
    QWidget inTabWidget(&tabWidget); // a tab widget's child stands for it

    struct Case {
        const char* name;
        QTabBar::Shape shape;
        bool selected;
        QStyleOptionTab::TabPosition position;
        const QWidget* widget;
        QRect clip;
        QRect d;
        QColor pen;
        QColor brush;
        std::optional<QLine> pane;
    };
    // The clip opens the side that faces the pane. For "west" the right outline would be at 59 + 1
    // = 60 and the clip ends at 59; for "east" and "south" d starts at -1, so the outline there
    // falls outside. For "north first edge" the left outline at 2 is cut by a clip starting at 3,
    // while the plain tab widget keeps its outline at 3.
    const Case cases[] = {
        { "north selected coloured", QTabBar::TriangularNorth, true, QStyleOptionTab::Middle, &coloured,
            QRect(QPoint(0, 0), QPoint(59, 22)), QRect(QPoint(0, 0), QPoint(58, 22)), highlight, active, {} },
        { "north selected window", QTabBar::TriangularNorth, true, QStyleOptionTab::Middle, &plain,
            QRect(QPoint(0, 0), QPoint(59, 22)), QRect(QPoint(0, 0), QPoint(58, 22)), highlight,
            pal.color(QPalette::Window), {} },
        // In a tab widget: the top follows its margin (4), the left only for
        // the first tab; south tabs reach one pixel above their rectangle.
        { "south selected in a tab widget", QTabBar::TriangularSouth, true, QStyleOptionTab::Middle, &inTabWidget,
            QRect(QPoint(0, 4), QPoint(59, 23)), QRect(QPoint(0, 3), QPoint(58, 22)), highlight,
            pal.color(QPalette::Window), {} },
        // The first tab of an edge-shaped tab widget starts one pixel left
        // of its margin.
        { "north first edge", QTabBar::TriangularNorth, false, QStyleOptionTab::Beginning, &edgeTabWidget,
            QRect(QPoint(3, 4), QPoint(59, 22)), QRect(QPoint(2, 4), QPoint(58, 22)), shadow, tabShadow,
            QLine(2, 22, 59, 22) },
        { "north first plain tab widget", QTabBar::TriangularNorth, false, QStyleOptionTab::OnlyOneTab, &tabWidget,
            QRect(QPoint(3, 4), QPoint(59, 22)), QRect(QPoint(3, 4), QPoint(58, 22)), shadow, tabShadow,
            QLine(3, 22, 59, 22) },
        { "west", QTabBar::TriangularWest, false, QStyleOptionTab::Middle, nullptr, QRect(QPoint(0, 0), QPoint(59, 23)),
            QRect(QPoint(0, 0), QPoint(59, 22)), shadow, tabShadow, QLine(59, 0, 59, 23) },
        { "east", QTabBar::TriangularEast, false, QStyleOptionTab::End, nullptr, QRect(QPoint(0, 0), QPoint(59, 23)),
            QRect(QPoint(-1, 0), QPoint(58, 22)), shadow, tabShadow, QLine(0, 0, 0, 23) },
        { "south", QTabBar::TriangularSouth, false, QStyleOptionTab::Middle, nullptr,
            QRect(QPoint(0, 0), QPoint(59, 23)), QRect(QPoint(0, -1), QPoint(58, 22)), shadow, tabShadow,
            QLine(0, 0, 59, 0) },
    };
    // Ten pixels wider and six higher than the tab, so paint that escapes the clip on the right or
    // below is compared too.
    const QSize size(70, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionTab option;
        option.rect = QRect(0, 0, 60, 24);
        option.palette = pal;
        option.shape = c.shape;
        option.position = c.position;
        option.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
        QImage image = blankImage(size.width(), size.height());
        {
            QPainter p(&image);
            // An unusual pen, distinct from the painter's default, so the check after drawing can
            // tell a restored pen from one merely reset.
            const QPen pen(Qt::blue);
            p.setPen(pen);
            style_.drawControl(QStyle::CE_TabBarTabShape, &option, &p, c.widget);
            // The pen, brush and clip are the caller's again.
            EXPECT_EQ(p.pen(), pen);
            EXPECT_EQ(p.brush(), QBrush());
            EXPECT_FALSE(p.hasClipping());
        }
        // The unselected cases carry a pane line, which uses the highlight colour and not the
        // shadow of the tab's outline; the selected ones pass an empty pane.
        EXPECT_TRUE(sameImage(image, expectedTabShape(size, c.clip, c.d, c.pen, c.brush, c.pane, highlight)));
    }

    // Rounded shapes draw nothing here.
    QStyleOptionTab rounded;
    rounded.rect = QRect(0, 0, 60, 24);
    rounded.shape = QTabBar::RoundedNorth;
    rounded.state = QStyle::State_Enabled | QStyle::State_Selected;
    QImage image = blankImage(size.width(), size.height());
    {
        QPainter p(&image);
        style_.drawControl(QStyle::CE_TabBarTabShape, &rounded, &p, &coloured);
    }
    EXPECT_EQ(image, blankImage(size.width(), size.height()));
}

TEST_F(ControlsTest, SelectedTriangularTabDrawsTheBarsElidedTextInBold)
{
    // The bar's current tab and the option carry different texts, which reveals where the drawn
    // text came from: the bar's for a selected tab, the option's otherwise.
    QTabBar bar;
    bar.setShape(QTabBar::TriangularNorth);
    bar.setElideMode(Qt::ElideRight);
    bar.addTab(QStringLiteral("First"));
    bar.addTab(QStringLiteral("A rather long tab text that cannot fit into a narrow tab at all"));
    bar.setCurrentIndex(1);

    for (const bool selected : { true, false }) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        QStyleOptionTab option;
        option.rect = QRect(0, 0, 90, 24);
        option.shape = QTabBar::TriangularNorth;
        option.text = QStringLiteral("Option text");
        option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        style_.texts.clear();
        QImage image = blankImage(100, 30);
        QPainter p(&image);
        // The font is taken before drawing because the bold one must not leak out; it is also the
        // base from which the expected bold font is built.
        const QFont before = p.font();
        style_.drawControl(QStyle::CE_TabBarTab, &option, &p, &bar);
        EXPECT_EQ(p.font(), before);
        ASSERT_EQ(style_.texts.size(), 1u);
        if (selected) {
            QFont bold = before;
            // 75 is the bold weight on QFont's scale of 0 to 99.
            bold.setWeight(75);
            // The width to elide to is that of the style's text rectangle for this option, which
            // is narrower than the 90-pixel tab because of padding.
            const int width = style_.subElementRect(QStyle::SE_TabBarTabText, &option, &bar).width();
            const QString elided
                = QFontMetrics(bold, &image).elidedText(bar.tabText(1), Qt::ElideRight, width, Qt::TextShowMnemonic);
            EXPECT_EQ(style_.texts[0].text, elided);
            EXPECT_EQ(style_.texts[0].font.weight(), 75);
        } else {
            EXPECT_EQ(style_.texts[0].text, option.text);
            EXPECT_EQ(style_.texts[0].font.weight(), before.weight());
        }
    }
}

// ----------------------------------------------------------- progress bar

// Where a device pixel lies in the bar's own frame, in which the chunk runs
// along x from the start side.
QPoint barFrame(int x, int y, const QSize& size, bool vertical, bool forward)
{
    // The turned bars are rotated, not mirrored, so the cross coordinate flips as well. In a
    // vertical bar of 14 x 104 filled from the bottom, the pixel (0, 103) maps to (104 - 1 - 103,
    // 0) = (0, 0), the start of the fill.
    const int w = size.width();
    const int h = size.height();
    if (!vertical)
        return forward ? QPoint(x, y) : QPoint(w - 1 - x, h - 1 - y);
    return forward ? QPoint(y, w - 1 - x) : QPoint(h - 1 - y, x);
}

// Whether the chunk of length c from start covers a pixel of the bar frame:
// squares of the inner height, k pixels apart, cut at the chunk's end and
// at the ends of the inner area.
bool chunkCovers(const QPoint& at, qint64 start, qint64 c, const QRect& inner, int k)
{
    // The squares are as long as the inner area is high.
    const int side = inner.height();
    if (!inner.contains(at) || at.x() < start || at.x() > start + c - 1)
        return false;
    // Counted from the chunk's start and not from the inner edge, so the pattern travels with a
    // busy chunk that begins left of the inner area. The test above guarantees a non-negative
    // difference, which the remainder needs.
    return (at.x() - start) % (side + k) < side;
}

// Compares the drawn contents with the chunk of length c from start.
void expectChunk(const QImage& image, const QSize& size, bool vertical, bool forward, qint64 start, qint64 c, int k)
{
    // All further arithmetic is in the bar's frame, where the long side is x, so a vertical bar
    // swaps its sides first.
    const QSize frame = vertical ? size.transposed() : size;
    // The inner area leaves k + 1 pixels free on every side. For a frame of 104 x 13 with k = 1 it
    // runs from (2, 2) to (101, 10), which is 100 long and 9 high.
    const QRect inner(QPoint(k + 1, k + 1), QPoint(frame.width() - k - 2, frame.height() - k - 2));
    const QRgb item = Style::extendedColor(Style::ProgressBarItem, QColor(Qt::gray)).rgba();
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool covered
                = chunkCovers(barFrame(x, y, size, vertical, forward), start, c, inner, k);
            // Each wrong pixel is counted, but just the first three are reported, so a misplaced
            // chunk does not produce hundreds of messages. The counter is incremented only when
            // the colours differ, because of the short-circuit.
            if (image.pixel(x, y) != (covered ? item : kBackground) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " expected " << (covered ? "chunk" : "background");
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ControlsTest, BusyChunkWalksOncePerPeriodOfTheAnimationStep)
{
    // The chunk length is the style's own metric; 30 makes the period
    // L + 30 = 130 steps for an inner length of 100.
    style_.metrics = { { QStyle::PM_CustomBase + 27, 30 } };
    for (const double s : { 1.0, 1.5, 2.0 }) {
        style_.setScaleFactor(s);
        // The gap and border are whole pixels with the fraction dropped, so 1.5 gives the same k
        // as 1.0.
        const int k = int(s);
        // The width grows with the border, which keeps the inner length at 100 and the period at
        // 130 for all three scales.
        const QSize size(100 + 2 * k + 2, 14);
        const int innerStart = k + 1;
        QStyleOptionProgressBar option;
        option.rect = QRect(QPoint(0, 0), size);
        // Equal limits of zero are Qt's sign for a busy bar without a known length.
        option.minimum = 0;
        option.maximum = 0;
        option.progress = 40; // not read while busy
        QImage first;
        for (int step = 0; step <= 130; ++step) {
            SCOPED_TRACE(testing::Message() << "s " << s << " step " << step);
            style_.setAnimationStep(step);
            QImage image = blankImage(size.width(), size.height());
            {
                QPainter p(&image);
                style_.drawControl(QStyle::CE_ProgressBarContents, &option, &p, nullptr);
            }
            // At step 0 the chunk ends just before the inner area and nothing is visible. At step
            // 30 it stands fully inside at the start, at step 100 it touches the far end, and at
            // step 129 one pixel of its length is left inside. Step 130 wraps to 0.
            expectChunk(image, size, false, true, innerStart + step % 130 - 30, 30, k);
            if (step == 0)
                first = image;
            // The end of the period must look like its beginning, otherwise the animation would
            // jump where it wraps.
            if (step == 130) {
                EXPECT_EQ(image, first);
            }
            // Stops at the first bad frame; a systematic error would otherwise repeat over the
            // remaining steps and scales.
            if (HasFailure())
                return;
        }
    }
}

TEST_F(ControlsTest, HalfwayBarFillsSquareSegmentsWithGaps)
{
    struct Case {
        double s;
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        bool inverted;
        bool forward; // the fill starts at the left (horizontal) or top (vertical)
    };
    // For horizontal bars the fill starts at the left when exactly one of "right to left" and
    // "inverted" is absent, so setting both brings it back to the left. Vertical bars start at the
    // bottom unless inverted.
    const Case cases[] = {
        { 1.0, Qt::Horizontal, Qt::LeftToRight, false, true },
        { 1.25, Qt::Horizontal, Qt::LeftToRight, false, true },
        { 1.5, Qt::Horizontal, Qt::LeftToRight, false, true },
        { 2.0, Qt::Horizontal, Qt::LeftToRight, false, true },
        { 2.0, Qt::Horizontal, Qt::RightToLeft, false, false },
        { 1.0, Qt::Horizontal, Qt::LeftToRight, true, false },
        { 1.0, Qt::Horizontal, Qt::RightToLeft, true, true },
        { 1.0, Qt::Vertical, Qt::LeftToRight, false, false }, // from the bottom
        { 2.0, Qt::Vertical, Qt::LeftToRight, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << " orientation " << c.orientation << " direction "
                                        << c.direction << " inverted " << c.inverted);
        style_.setScaleFactor(c.s);
        const int k = int(c.s);
        // At scale 1 the inner height is 9 and the segments repeat every 10 pixels, so the 50
        // filled pixels hold five squares at 2 to 10, 12 to 20 and so on, and the last filled
        // position, 51, falls in a gap.
        const QSize along(100 + 2 * k + 2, 13); // inner length 100
        const bool vertical = c.orientation == Qt::Vertical;
        const QSize size = vertical ? along.transposed() : along;
        QStyleOptionProgressBar option;
        option.rect = QRect(QPoint(0, 0), size);
        option.minimum = 0;
        option.maximum = 200;
        option.progress = 100;
        option.orientation = c.orientation;
        option.direction = c.direction;
        option.invertedAppearance = c.inverted;
        QImage image = blankImage(size.width(), size.height());
        {
            QPainter p(&image);
            style_.drawControl(QStyle::CE_ProgressBarContents, &option, &p, nullptr);
        }
        // Half of the range, 100 of 200, gives 50 of the inner 100. The start is the same for all
        // cases because expectChunk works in the bar's frame, where the fill runs forward.
        expectChunk(image, size, vertical, c.forward, k + 1, 50, k);
    }
}

// A bar drawn away from the origin (a cell of a view) looks exactly as one
// drawn at the origin, moved: every turn of the drawing keeps the bar's
// own rectangle.
TEST_F(ControlsTest, ProgressBarAwayFromTheOriginIsTheSameBarMoved)
{
    struct Case {
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        bool inverted;
        bool bottomToTop;
    };
    const Case cases[] = {
        { Qt::Horizontal, Qt::LeftToRight, false, false },
        { Qt::Horizontal, Qt::RightToLeft, false, false },
        { Qt::Horizontal, Qt::LeftToRight, true, false },
        { Qt::Vertical, Qt::LeftToRight, false, false },
        { Qt::Vertical, Qt::LeftToRight, true, true },
    };
    // Two different, non-zero amounts, so a rotation that swaps the axes or turns about the device
    // origin cannot cancel out.
    const QPoint offset(7, 5);
    for (const Case& c : cases) {
        for (const QStyle::ControlElement element : { QStyle::CE_ProgressBarContents, QStyle::CE_ProgressBarLabel }) {
            SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " direction " << c.direction
                                            << " inverted " << c.inverted << " element " << element);
            const QSize size = c.orientation == Qt::Vertical ? QSize(16, 90) : QSize(90, 16);
            QStyleOptionProgressBar option;
            option.minimum = 0;
            option.maximum = 100;
            option.progress = 30;
            option.text = QStringLiteral("30%");
            option.textVisible = true;
            option.orientation = c.orientation;
            option.direction = c.direction;
            option.invertedAppearance = c.inverted;
            option.bottomToTop = c.bottomToTop;
            option.rect = QRect(QPoint(0, 0), size);
            // The 20 extra pixels hold the bar moved by (7, 5) and leave a margin where misplaced
            // parts would be seen.
            QImage atOrigin = blankImage(size.width() + 20, size.height() + 20);
            {
                QPainter p(&atOrigin);
                // The reference moves the painter and leaves the option's rectangle at the origin;
                // the second image does the opposite. Moving both in one drawing would apply the
                // offset twice.
                p.translate(offset);
                style_.drawControl(element, &option, &p, nullptr);
            }
            option.rect.translate(offset);
            QImage moved = blankImage(size.width() + 20, size.height() + 20);
            {
                QPainter p(&moved);
                style_.drawControl(element, &option, &p, nullptr);
            }
            EXPECT_TRUE(sameImage(moved, atOrigin));
        }
    }
}

TEST_F(ControlsTest, ProgressFillSurvivesHugeAndSingleValueRanges)
{
    struct Case {
        int minimum;
        int maximum;
        int progress;
        qint64 filled; // of an inner length of 100
    };
    // The first row needs 100 x 1500000000 / 2000000000 = 75. The second has an offset of
    // 2147483648 in a range of 4294967295, neither of which fits an int, and gives 50. Both need
    // 64-bit arithmetic throughout, including the subtraction.
    const Case cases[] = {
        { 0, 2000000000, 1500000000, 75 }, // 100 x progress leaves int
        { INT_MIN, INT_MAX, 0, 50 }, // the range itself leaves int
        { 0, INT_MAX, INT_MAX, 100 }, { 5, 5, 5, 0 }, // a single value: nothing to divide by
        { -3, -3, 7, 100 }, // ... and beyond it, held at the full length
        { 0, 100, 250, 100 }, { 0, 100, -50, 0 }, { 10, 0, 5, 0 }, // a reversed range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.progress);
        // With k = 1 the inner area starts at x = 2 and is 8 high, so the squares repeat every 9
        // pixels. The last filled offsets 49, 74 and 99 leave remainders 4, 2 and 0, all inside a
        // square. At a height of 13 the remainder for 49 would be 9 of 10, a gap, and the check
        // below would fail.
        const QSize size(104, 12);
        QStyleOptionProgressBar option;
        option.rect = QRect(QPoint(0, 0), size);
        option.minimum = c.minimum;
        option.maximum = c.maximum;
        option.progress = c.progress;
        option.text = QStringLiteral("text");
        QImage image = blankImage(size.width(), size.height());
        {
            QPainter p(&image);
            style_.drawControl(QStyle::CE_ProgressBarContents, &option, &p, nullptr);
        }
        // The label divides by the same range, so it is drawn for these values too. Its pixels are
        // not compared; the drawing has to get through without a division by zero.
        QImage label = blankImage(size.width(), size.height());
        {
            QPainter p(&label);
            style_.drawControl(QStyle::CE_ProgressBarLabel, &option, &p, nullptr);
        }
        // Checks the last filled pixel, which does not exist for an empty bar.
        if (c.filled > 0) {
            EXPECT_EQ(image.pixel(2 + c.filled - 1, 6), Style::extendedColor(Style::ProgressBarItem, Qt::gray).rgba());
        }
        // Checks the first pixel after the fill. A full bar has none inside the inner area, as 2 +
        // 100 lies in the border.
        if (c.filled < 100) {
            EXPECT_EQ(image.pixel(2 + c.filled, 6), kBackground);
        }
    }

    // A bar without progress (-1) shows no contents.
    QStyleOptionProgressBar none;
    none.rect = QRect(0, 0, 104, 12);
    none.minimum = 0;
    none.maximum = 100;
    none.progress = -1;
    QImage image = blankImage(104, 12);
    {
        QPainter p(&image);
        style_.drawControl(QStyle::CE_ProgressBarContents, &none, &p, nullptr);
    }
    EXPECT_EQ(image, blankImage(104, 12));
}

TEST_F(ControlsTest, ProgressLabelColoursTheFilledPartBright)
{
    QPalette pal;
    pal.setColor(QPalette::Text, QColor(10, 10, 10));
    pal.setColor(QPalette::BrightText, QColor(250, 250, 250));
    const QColor text = pal.color(QPalette::Text);
    const QColor bright = pal.color(QPalette::BrightText);
    // One drawing of the whole text. An empty clip means the painter had none, which is different
    // from a clip covering the bar.
    struct Pass {
        QColor pen;
        std::optional<QRect> clip;
    };
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        bool inverted;
        bool bottomToTop;
        int progress;
        std::vector<Pass> passes;
    };
    // A bar 200 long and 20 thick at 25 %: F = 50.
    const std::vector<Case> cases = {
        { "ltr", Qt::Horizontal, Qt::LeftToRight, false, false, 25, { { text, {} }, { bright, QRect(0, 0, 50, 20) } } },
        { "rtl: the right quarter is bright", Qt::Horizontal, Qt::RightToLeft, false, false, 25,
            { { bright, {} }, { text, QRect(0, 0, 150, 20) } } },
        { "ltr inverted", Qt::Horizontal, Qt::LeftToRight, true, false, 25,
            { { bright, {} }, { text, QRect(0, 0, 150, 20) } } },
        { "rtl inverted", Qt::Horizontal, Qt::RightToLeft, true, false, 25,
            { { text, {} }, { bright, QRect(0, 0, 50, 20) } } },
        { "vertical bottom to top", Qt::Vertical, Qt::LeftToRight, false, true, 25,
            { { text, {} }, { bright, QRect(0, 0, 50, 20) } } },
        { "vertical top to bottom", Qt::Vertical, Qt::LeftToRight, false, false, 25,
            { { bright, {} }, { text, QRect(0, 0, 150, 20) } } },
        { "overfull", Qt::Horizontal, Qt::LeftToRight, false, false, 150, { { bright, {} } } },
        { "below the range", Qt::Horizontal, Qt::RightToLeft, false, false, -10, { { text, {} } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = c.orientation == Qt::Vertical;
        // For vertical bars the device is 20 x 200 while the expected clip is still 50 x 20 or 150
        // x 20, because the recorder reports it in the rotated frame in which the text runs along
        // x.
        const QSize size = vertical ? QSize(20, 200) : QSize(200, 20);
        QStyleOptionProgressBar option;
        option.rect = QRect(QPoint(0, 0), size);
        option.palette = pal;
        option.minimum = 0;
        option.maximum = 100;
        option.progress = c.progress;
        option.text = QStringLiteral("25%");
        option.orientation = c.orientation;
        option.direction = c.direction;
        option.invertedAppearance = c.inverted;
        option.bottomToTop = c.bottomToTop;
        TextRecorder recorder(size);
        {
            QPainter p(&recorder);
            style_.drawControl(QStyle::CE_ProgressBarLabel, &option, &p, nullptr);
            // The clip and the bold font of the passes must be undone on the caller's painter.
            EXPECT_FALSE(p.hasClipping());
            EXPECT_NE(p.font().weight(), 75);
        }
        // An assertion and not an expectation, since the loop below indexes the runs by pass.
        ASSERT_EQ(recorder.runs.size(), c.passes.size());
        for (size_t i = 0; i < c.passes.size(); ++i) {
            const TextRecorder::Run& run = recorder.runs[i];
            EXPECT_EQ(run.text, option.text);
            EXPECT_EQ(run.font.weight(), 75);
            EXPECT_EQ(run.pen, c.passes[i].pen) << "pass " << i;
            EXPECT_EQ(run.clipped, c.passes[i].clip.has_value()) << "pass " << i;
            // Regions are compared when both sides have one; a mismatch in presence has already
            // been reported by the line above.
            if (c.passes[i].clip && run.clipped) {
                EXPECT_EQ(run.clip, QRegion(*c.passes[i].clip)) << "pass " << i;
            }
        }
    }

    // A busy bar has no label.
    QStyleOptionProgressBar busy;
    busy.rect = QRect(0, 0, 200, 20);
    busy.minimum = busy.maximum = 0;
    busy.text = QStringLiteral("busy");
    TextRecorder recorder(QSize(200, 20));
    {
        QPainter p(&recorder);
        style_.drawControl(QStyle::CE_ProgressBarLabel, &busy, &p, nullptr);
    }
    EXPECT_TRUE(recorder.runs.empty());
}

TEST_F(ControlsTest, ProgressGrooveFrame)
{
    QStyleOptionProgressBar option;
    // Covers x 0 to 49 and y 0 to 11, inside an image two pixels larger each way, so the last
    // check can look just past the right edge.
    option.rect = QRect(0, 0, 50, 12);
    // The colours go into the Active group, which is the current group of a fresh palette and so
    // the one the style reads here.
    option.palette.setColor(QPalette::Active, QPalette::Midlight, QColor(200, 100, 0));
    option.palette.setColor(QPalette::Active, QPalette::Window, QColor(0, 100, 200));
    option.palette.setColor(QPalette::Active, QPalette::Button, QColor(30, 60, 90));
    QImage image = blankImage(52, 14);
    {
        QPainter p(&image);
        style_.drawControl(QStyle::CE_ProgressBarGroove, &option, &p, nullptr);
    }
    // 75 % Midlight, 25 % Window; the outline of (0, 0)-(48, 10) reaches 49, 11.
    const QRgb frame = qRgb(150, 100, 50);
    const QRgb inside = Style::extendedColor(Style::ProgressBarBackground, QColor(30, 60, 90)).rgba();
    EXPECT_EQ(image.pixel(0, 0), frame);
    EXPECT_EQ(image.pixel(49, 11), frame);
    EXPECT_EQ(image.pixel(25, 11), frame);
    EXPECT_EQ(image.pixel(25, 5), inside);
    EXPECT_EQ(image.pixel(50, 5), kBackground);
}

// ------------------------------------------------------------------ menus

TEST_F(ControlsTest, MenuSeparatorLine)
{
    QPalette pal;
    // This sets Window in all groups, so the Disabled colour has to follow it; in the other order
    // it would be overwritten.
    pal.setColor(QPalette::Window, QColor(180, 180, 180));
    pal.setColor(QPalette::Disabled, QPalette::Window, QColor(100, 100, 100));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 50, 200));
    const QRgb background = QColor(180, 180, 180).lighter(103).rgba();
    // The line is the even mix of Window and WindowText from the Disabled group, (100, 100, 100)
    // and (0, 50, 200), although the option itself is enabled.
    const QRgb line = qRgb(50, 75, 150);
    struct Case {
        double s;
        QString text;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        { 1.0, QString(), Qt::LeftToRight },
        { 1.25, QString(), Qt::LeftToRight },
        { 1.5, QString(), Qt::RightToLeft },
        { 2.0, QString(), Qt::LeftToRight }, // from x1 + 10 to x2 - 10
        { 1.0, QStringLiteral("Group"), Qt::LeftToRight },
        { 2.0, QStringLiteral("Group"), Qt::RightToLeft },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << " text " << c.text.toStdString() << " dir " << c.direction);
        style_.setScaleFactor(c.s);
        QStyleOptionMenuItem option;
        option.rect = QRect(0, 0, 200, 21);
        option.palette = pal;
        option.state = QStyle::State_Enabled;
        option.direction = c.direction;
        option.menuItemType = QStyleOptionMenuItem::Separator;
        option.text = c.text;
        option.fontMetrics = QFontMetrics(option.font);
        // The margin is truncated to whole pixels: 5, 6, 7 and 10 for the scales 1, 1.25, 1.5 and
        // 2.
        const int m = int(5 * c.s);
        // With a text the line is shortened by the text's width and one more margin, which leaves
        // m free pixels between the two. Without a text nothing is taken off.
        const int t = c.text.isEmpty() ? 0 : m + option.fontMetrics.horizontalAdvance(c.text);
        const bool rtl = c.direction == Qt::RightToLeft;
        // The text sits at the leading side, so it shortens the line at its left end, or at its
        // right end in a right-to-left menu. The item is 200 wide, which makes 199 the last
        // column.
        const int from = rtl ? m : m + t;
        const int to = rtl ? 199 - m - t : 199 - m;
        style_.texts.clear();
        QImage image = blankImage(200, 21);
        {
            QPainter p(&image);
            p.setLayoutDirection(c.direction); // as a menu's own painter has it
            style_.drawControl(QStyle::CE_MenuItem, &option, &p, nullptr);
        }
        // Row 10 is the middle of 21 rows. The ends, their outer neighbours and the rows above and
        // below are probed, so both the length and the thickness of one pixel are fixed. With a
        // text, the neighbour lies in the free margin and not under a glyph.
        EXPECT_EQ(image.pixel(from, 10), line);
        EXPECT_EQ(image.pixel(to, 10), line);
        EXPECT_EQ(image.pixel(to + 1, 10), background);
        EXPECT_EQ(image.pixel(from - 1, 10), background);
        EXPECT_EQ(image.pixel(from, 9), background);
        EXPECT_EQ(image.pixel(to, 11), background);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(style_.texts.empty());
        } else {
            ASSERT_EQ(style_.texts.size(), 1u);
            // The text gets the full width between the margins, not just its own, and is aligned
            // left in both directions; the painter's layout direction does the mirroring.
            EXPECT_EQ(style_.texts[0].rect, QRect(QPoint(m, 0), QPoint(199 - m, 20)));
            EXPECT_EQ(style_.texts[0].flags, int(Qt::AlignLeft | Qt::AlignVCenter));
            EXPECT_EQ(style_.texts[0].role, QPalette::Text);
        }
    }
}

TEST_F(ControlsTest, MenuItemShortcutAfterATabKeepsThePaintersFont)
{
    // The two sizes, 21 and 9, are far apart, so the recorded font tells whether the painter's or
    // the option's was used for each part.
    QFont painterFont(QStringLiteral("Sans"));
    painterFont.setPointSize(21);
    QFont itemFont(QStringLiteral("Sans"));
    itemFont.setPointSize(9);
    QPalette pal;
    pal.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    pal.setColor(QPalette::HighlightedText, QColor(250, 240, 230));
    struct Case {
        double s;
        QStyleOptionMenuItem::MenuItemType type;
        bool selected;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        { 1.0, QStyleOptionMenuItem::Normal, false, Qt::LeftToRight },
        { 2.0, QStyleOptionMenuItem::DefaultItem, false, Qt::LeftToRight },
        { 1.5, QStyleOptionMenuItem::Normal, true, Qt::LeftToRight },
        { 1.0, QStyleOptionMenuItem::Normal, false, Qt::RightToLeft },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "s " << c.s << " type " << c.type << " selected " << c.selected);
        style_.setScaleFactor(c.s);
        QStyleOptionMenuItem option;
        option.rect = QRect(0, 0, 300, 30);
        option.palette = pal;
        option.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
        option.direction = c.direction;
        option.menuItemType = c.type;
        // The tab character separates the label from the shortcut, and the style is expected to
        // draw the two as separate texts.
        option.text = QStringLiteral("Open\tCtrl+O");
        option.font = itemFont;
        option.tabWidth = 60;
        option.maxIconWidth = 0;
        // With no icon width the check column has its smallest width, 14 times the scale.
        const int column = int(14 * c.s);
        const QRect r = option.rect;
        // At scale 1.5 the column is 21, so the left edge is int(4.5 + 21) = 25, the top 3, the
        // right 299 - 60 - 22 + 1 = 218 and the bottom 26. The truncation of each term matters at
        // this scale; rounding would move an edge by a pixel.
        const QRect textRect(
            QPoint(int(3 * c.s + column), int(2 * c.s)), QPoint(299 - 60 - int(15 * c.s) + 1, 29 - int(2 * c.s)));
        // Starts on the text rectangle's last column, sharing it, and reaches the item's right
        // edge.
        const QRect shortcutRect(QPoint(textRect.right(), textRect.top()), QPoint(299, textRect.bottom()));

        TextRecorder recorder(QSize(300, 30));
        {
            QPainter p(&recorder);
            p.setFont(painterFont);
            style_.drawControl(QStyle::CE_MenuItem, &option, &p, nullptr);
        }
        // The shortcut is drawn before the label. This order is what lets it keep the painter's
        // font, since the label brings in the item's own.
        ASSERT_EQ(recorder.runs.size(), 2u);
        const TextRecorder::Run& shortcut = recorder.runs[0];
        const TextRecorder::Run& label = recorder.runs[1];
        const QColor pen = c.selected ? QColor(250, 240, 230) : QColor(1, 2, 3);
        EXPECT_EQ(shortcut.text, "Ctrl+O");
        EXPECT_EQ(shortcut.font.pointSize(), 21);
        EXPECT_EQ(shortcut.pen, pen);
        EXPECT_EQ(label.text, "Open");
        EXPECT_EQ(label.font.pointSize(), 9);
        EXPECT_EQ(label.font.weight(), c.type == QStyleOptionMenuItem::DefaultItem ? 75 : itemFont.weight());
        EXPECT_EQ(label.pen, pen);
        // Left-aligned in the (mirrored) rectangles.
        EXPECT_DOUBLE_EQ(shortcut.position.x(), QStyle::visualRect(c.direction, r, shortcutRect).left());
        EXPECT_DOUBLE_EQ(label.position.x(), QStyle::visualRect(c.direction, r, textRect).left());
    }
}

TEST_F(ControlsTest, MenuItemCheckColumnIconAndSubMenuArrow)
{
    // Fixed at 16 for all scales, so the icon keeps its size while the column around it grows.
    style_.metrics = { { QStyle::PM_SmallIconSize, 16 } };
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(160, 170, 180));
    pal.setColor(QPalette::Dark, QColor(20, 40, 60));
    const QColor window = pal.color(QPalette::Window);
    const QColor hl = style_.ownExtendedColor(Style::ToolButtonHighlight, pal.color(QPalette::Dark));
    const QColor selectedBackground = style_.ownExtendedColor(Style::MenuItemHighlight, pal.color(QPalette::Dark));
    QPixmap square(16, 16);
    square.fill(Qt::red);
    const QIcon icon(square);
    QWidget toolMenu;
    toolMenu.setProperty("ilvexShape", QStringLiteral("ToolType"));

    struct Case {
        const char* name;
        double s;
        Qt::LayoutDirection direction;
        bool selected;
        bool withIcon;
        const QWidget* widget;
        int maxIconWidth;
        int column; // the check column's width
    };
    // Without icons the column is 14 times the scale: 14, 28 and 21. The amount taken off by the
    // tool look grows with the scale too, so the last row has 40 - 4 x 2 = 32.
    const Case cases[] = {
        { "check mark", 1.0, Qt::LeftToRight, false, false, nullptr, 0, 14 },
        { "check mark selected at 2", 2.0, Qt::LeftToRight, true, false, nullptr, 0, 28 },
        { "check mark rtl at 1.5", 1.5, Qt::RightToLeft, false, false, nullptr, 0, 21 },
        { "checked icon", 1.0, Qt::LeftToRight, false, true, nullptr, 24, 24 },
        { "checked icon selected", 1.0, Qt::LeftToRight, true, true, nullptr, 24, 24 },
        // The tool look narrows the column by 4 (never below the small icon).
        { "checked icon tool look", 1.0, Qt::LeftToRight, false, true, &toolMenu, 30, 26 },
        { "checked icon tool look rtl at 2", 2.0, Qt::RightToLeft, false, true, &toolMenu, 40, 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style_.setScaleFactor(c.s);
        QStyleOptionMenuItem option;
        option.rect = QRect(0, 0, 200, 30);
        option.palette = pal;
        option.state = QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None);
        option.direction = c.direction;
        option.menuItemType = QStyleOptionMenuItem::SubMenu;
        option.checkType = QStyleOptionMenuItem::NonExclusive;
        option.checked = true;
        option.maxIconWidth = c.maxIconWidth;
        if (c.withIcon)
            option.icon = icon;
        const QRect r = option.rect;
        style_.primitives.clear();
        QImage image = blankImage(200, 30);
        {
            QPainter p(&image);
            style_.drawControl(QStyle::CE_MenuItem, &option, &p, c.widget);
        }
        // The colour the item is filled with before anything else is drawn, needed below to blend
        // a translucent box over it.
        const QColor background = c.selected ? selectedBackground : window.lighter(103);

        // Collected from the recorded primitives because the shapes themselves are drawn by the
        // style; the element and its rectangle are enough to check the layout.
        std::optional<ProbeStyle::PrimitiveCall> check;
        std::optional<ProbeStyle::PrimitiveCall> arrow;
        for (const ProbeStyle::PrimitiveCall& call : style_.primitives) {
            if (call.element == QStyle::PE_IndicatorMenuCheckMark)
                check = call;
            if (call.element == QStyle::PE_IndicatorArrowRight || call.element == QStyle::PE_IndicatorArrowLeft)
                arrow = call;
        }
        // The sub-menu arrow: d = 26, in (x2 - 16, 9)-(x2 - 4, 21), mirrored.
        ASSERT_TRUE(arrow.has_value());
        EXPECT_EQ(arrow->element,
            c.direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight);
        // The 13 x 13 rectangle is the same at scales 1, 1.5 and 2. Mirrored in an item of width
        // 200 it becomes (4, 9) to (16, 21).
        EXPECT_EQ(arrow->rect, QStyle::visualRect(c.direction, r, QRect(QPoint(183, 9), QPoint(195, 21))));

        if (!c.withIcon) {
            ASSERT_TRUE(check.has_value());
            // Gives sides of 13, 19 and 25 for the scales 1, 1.5 and 2. With the top at 14 minus
            // 6, 9 and 12, the mark stays centred on row 14, the middle of the 30 rows.
            const int side = int(12 * c.s + 1);
            EXPECT_EQ(
                check->rect, QStyle::visualRect(c.direction, r, QRect(int(2 * c.s), 14 - int(6 * c.s), side, side)));
            // Selection is passed on to the check mark as the hover state.
            EXPECT_EQ(bool(check->state & QStyle::State_MouseOver), c.selected);
            continue;
        }
        // An icon replaces the check mark; the checked state is then shown by a box behind the
        // icon.
        EXPECT_FALSE(check.has_value());
        // The checked icon's box: side Q (the column with the tool look, else
        // the widest icon) kept inside the item, inset by s; the icon centred
        // in the column.
        const int q = c.widget ? c.column : c.maxIconWidth;
        const int inset = int(c.s);
        // In the last case Q = 32 is higher than the item: the box would run from -1 to 30, and
        // the intersection cuts it to rows 0 to 29 before the inset is applied. Doing it in the
        // other order would push the outline to the item's edge.
        const QRect square = QStyle::visualRect(c.direction, r, QRect(0, (30 - q) / 2, q, q)) & r;
        const QRect box = square.adjusted(inset, inset, -inset, -inset);
        QColor fill = Style::mixColors(window, hl, 85);
        // Selected items get a half-transparent box, so the highlighted background shows through;
        // the expected pixel is therefore blended over the background.
        fill.setAlphaF(c.selected ? 0.5 : 1.0);
        EXPECT_EQ(image.pixel(box.left(), box.center().y()), Style::mixColors(window, hl, 40).rgba());
        // The outline is drawn around the box and so lies one pixel beyond its right edge, while
        // on the left it lies on the edge itself.
        EXPECT_EQ(image.pixel(box.right() + 1, box.center().y()), Style::mixColors(window, hl, 40).rgba());
        EXPECT_EQ(image.pixel(box.left() + 1, box.top() + 1), over(background.rgba(), fill));
        QRect iconRect(0, 0, 16, 16);
        // Centring is done in the mirrored column, not in the box. A column of 24 has its centre
        // at (11, 14), which puts the 16-pixel icon at x 4 to 19 and y 7 to 22.
        iconRect.moveCenter(QStyle::visualRect(c.direction, r, QRect(0, 0, c.column, 30)).center());
        EXPECT_EQ(image.pixel(iconRect.topLeft()), QColor(Qt::red).rgba());
        EXPECT_EQ(image.pixel(iconRect.bottomRight()), QColor(Qt::red).rgba());
        EXPECT_EQ(image.pixel(100, 29), background.rgba());
    }
}

TEST_F(ControlsTest, MenuBarItemAndEmptyArea)
{
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(90, 120, 150));
    pal.setColor(QPalette::Button, QColor(200, 160, 120));
    pal.setColor(QPalette::Dark, QColor(5, 6, 7));
    const QColor window = pal.color(QPalette::Window);
    const QColor button = pal.color(QPalette::Button);

    QMainWindow mainWindow;
    // Created without a parent; setMenuBar hands it to the main window, which deletes it. The
    // loose bar below belongs to its holder in the same way.
    QMenuBar* mainBar = new QMenuBar;
    mainWindow.setMenuBar(mainBar);
    QWidget holder;
    QMenuBar* looseBar = new QMenuBar(&holder);

    QStyleOption area;
    area.rect = QRect(0, 0, 40, 10);
    area.palette = pal;
    QImage image = blankImage(40, 10);
    {
        QPainter p(&image);
        style_.drawControl(QStyle::CE_MenuBarEmptyArea, &area, &p, looseBar);
    }
    // A bar outside a main window leaves its empty area unpainted. The image is therefore still
    // blank and is used again for the bar that does paint.
    EXPECT_EQ(image, blankImage(40, 10));
    {
        QPainter p(&image);
        style_.drawControl(QStyle::CE_MenuBarEmptyArea, &area, &p, mainBar);
    }
    EXPECT_EQ(image.pixel(20, 4), window.rgba());
    // The last row carries a line in the Dark colour over the whole width, checked at both ends.
    EXPECT_EQ(image.pixel(0, 9), pal.color(QPalette::Dark).rgba());
    EXPECT_EQ(image.pixel(39, 9), pal.color(QPalette::Dark).rgba());

    // A selected item gets its raised (or pressed) frame; the others the
    // plain window colour.
    struct Case {
        QStyle::State state;
        bool framed;
        bool pressed;
    };
    // Selection alone is not enough for a frame; the second row shows that the item has to be
    // enabled as well.
    const Case cases[] = {
        { QStyle::State_Enabled, false, false },
        { QStyle::State_Selected, false, false },
        { QStyle::State_Enabled | QStyle::State_Selected, true, false },
        { QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Sunken, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        QStyleOptionMenuItem option;
        option.rect = QRect(0, 0, 30, 20);
        option.palette = pal;
        option.state = c.state;
        image = blankImage(30, 20);
        {
            QPainter p(&image);
            style_.drawControl(QStyle::CE_MenuBarItem, &option, &p, nullptr);
        }
        if (!c.framed) {
            EXPECT_EQ(image.pixel(0, 0), window.rgba());
            EXPECT_EQ(image.pixel(29, 19), window.rgba());
            continue;
        }
        // A raised item is lighter at the top and left than at the bottom and right. A pressed one
        // is darker on all sides, with the top and left the darker pair (118 against 114), which
        // makes it look sunken.
        const QColor light = c.pressed ? button.darker(118) : button.lighter(104);
        // Two successive steps, not one combined factor: each call rounds the colour, and a single
        // call could differ by one in a channel.
        const QColor dark = c.pressed ? button.darker(114) : button.darker(105).darker(102);
        // The outer ring, including its corners, has the darkened window colour; the light and
        // dark edges lie one pixel further in, and the middle stays the window colour.
        EXPECT_EQ(image.pixel(0, 0), window.darker(178).rgba());
        EXPECT_EQ(image.pixel(29, 19), window.darker(178).rgba());
        EXPECT_EQ(image.pixel(15, 1), light.rgba());
        EXPECT_EQ(image.pixel(1, 10), light.rgba());
        EXPECT_EQ(image.pixel(15, 18), dark.rgba());
        EXPECT_EQ(image.pixel(28, 10), dark.rgba());
        EXPECT_EQ(image.pixel(15, 10), window.rgba());
    }
}

// ------------------------------------------------------------ entry rules

TEST_F(ControlsTest, FakeDisabledItemViewItemIsDrawnWithoutItsWidget)
{
    // The property marks a widget that is disabled but whose items should look enabled. The second
    // widget is the counterpart: it is enabled itself, while its option says disabled.
    QWidget panel;
    panel.setProperty("FakeDisabled", true);
    panel.setEnabled(false);
    QWidget live;

    for (const QWidget* widget : { static_cast<const QWidget*>(&panel), static_cast<const QWidget*>(&live) }) {
        const bool fake = widget == &panel;
        SCOPED_TRACE(fake ? "fake-disabled" : "enabled widget");
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 60, 18);
        // The option describes a disabled item in both rounds, by its state and by its palette
        // group, so an enabled look can only come from the property.
        option.state = QStyle::State_None;
        option.palette.setCurrentColorGroup(QPalette::Disabled);
        option.text = QStringLiteral("Item");
        style_.primitives.clear();
        QImage image = blankImage(60, 18);
        {
            QPainter p(&image);
            style_.drawControl(QStyle::CE_ItemViewItem, &option, &p, widget);
        }
        // The caller's option must come back untouched, which means that the style has to switch
        // state and palette on a copy.
        EXPECT_EQ(option.state, QStyle::State_None);
        EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
        bool sawPanel = false;
        for (const ProbeStyle::PrimitiveCall& call : style_.primitives) {
            if (call.element != QStyle::PE_PanelItemViewItem)
                continue;
            sawPanel = true;
            // The fake-disabled item is drawn with no widget and with the enabled state; the
            // ordinary one passes its widget on and stays disabled.
            EXPECT_EQ(call.widget, fake ? nullptr : widget);
            EXPECT_EQ(bool(call.state & QStyle::State_Enabled), fake);
        }
        // Without this the test would pass even if the panel was never drawn, because the loop
        // would have nothing to compare.
        EXPECT_TRUE(sawPanel);
    }
}

} // namespace
