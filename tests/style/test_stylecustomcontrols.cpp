// The program's own control elements (CE_CustomBase + 1 to + 6) drawn by the
// base style into images with the widgets' option records filled by hand;
// expected pixels follow from the drawing rules.

#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Ilvex;

namespace {

// Runs during static initialisation, so googletest has the environment before the first test
// starts. Googletest takes ownership of the object, so it must not be deleted here; the pointer
// exists to give the registration call a place at namespace scope.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylecustomcontrols_test"));

// A pixel still holding this opaque colour is read as one the style did not paint. A palette, fill
// or frame colour equal to it would make painted and unpainted pixels look the same.
constexpr QRgb kBackground = 0xff123456;

// Qt's custom element range starts at 0xf0000000, beyond what a signed 32-bit int can hold, so the
// sum is formed in quint32: n = 3 gives 0xf0000003.
QStyle::ControlElement custom(int n)
{
    return static_cast<QStyle::ControlElement>(static_cast<quint32>(QStyle::CE_CustomBase) + n);
}

// Both the drawn images and the blank ones they are compared with come from here. QImage equality
// also looks at size and format, so a blank made another way could differ without any pixel being
// painted.
QImage canvas(int width, int height)
{
    return StyleTest::canvas(width, height, kBackground);
}

// The value is unpremultiplied ARGB, the same layout QColor::rgba() returns, so the two compare
// directly. The position must lie inside the image.
QRgb rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y);
}

// The checkerboard behind transparent colours at a device pixel: cells of
// n pixels from the painter's origin, white where row and column cell
// parities agree, light grey where they differ.
QRgb checker(int x, int y, int n)
{
    // With n = 5, pixel (4, 0) has cells 0 and 0 and is white, while (5, 0) has column cell 1
    // against row cell 0 and is grey. The coordinates must not be negative, as integer division
    // rounds towards zero and would double the cell at the origin, and n must not be 0.
    return ((y / n) & 1) != ((x / n) & 1) ? 0xffccccccu : 0xffffffffu;
}

// A style whose tool-bar handle rectangle is chosen by the test and whose
// handle primitive only records the option it was handed.
class RecordingStyle : public Style::IlvexStyle {
public:
    // Must be set before drawing. An empty or inverted rectangle stands for a tool bar that has no
    // handle.
    QRect handle;
    // One handle request, stored by value because the option behind the pointer may be gone once
    // the call returns.
    struct Call {
        QRect rect;
        int type = 0;
        int version = 0;
        // Stays empty when the type and version of the option do not match, so a test must check
        // it before reading it.
        std::optional<GUI::ToolPaletteStyleOption> fields;
    };
    // Mutable because drawPrimitive() is const in QStyle yet has to append here.
    mutable std::vector<Call> calls;

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        // This is the single sub-element under the test's control; the others keep the real
        // style's geometry.
        if (element == SE_ToolBarHandle)
            return handle;
        return IlvexStyle::subElementRect(element, option, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Other primitives are really painted. The handle alone is swallowed, which lets the pixel
        // checks expect nothing but the fill beneath it.
        if (element != PE_IndicatorToolBarHandle) {
            IlvexStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        Call call;
        call.rect = option->rect;
        call.type = option->type;
        call.version = option->version;
        if (option->type == QStyleOption::SO_Default && option->version >= 1)
            call.fields = *static_cast<const GUI::ToolPaletteStyleOption*>(option);
        calls.push_back(call);
    }
};

// Works with two styles: appStyle_, which belongs to appScope_, and style_, which does the drawing
// unless a test passes its own. Their scale factors are set separately, so a test can tell which
// of the two a size was taken from.
class CustomControlsTest : public ::testing::Test {
protected:
    void SetUp() override { style_ = std::make_unique<Style::IlvexStyle>(); }
    // Deletes the drawing style while appScope_ still exists, since the fixture's members are
    // destroyed only after TearDown().
    void TearDown() override { style_.reset(); }
    // Draws one custom element on a fresh canvas and returns the result. A null style means
    // style_. The option and widget may be null and are handed on as they are, which the tests for
    // missing input rely on.
    QImage draw(int element, const QStyleOption* option, const QSize& size, const QWidget* widget,
                const QStyle* style = nullptr, const QBrush& brush = QBrush())
    {
        QImage image = canvas(size.width(), size.height());
        QPainter painter(&image);
        // Set before the call because the marker element takes its fill from the painter. The
        // default QBrush has no pattern, the same as a new painter's brush.
        painter.setBrush(brush);
        (style ? style : style_.get())->drawControl(custom(element), option, &painter, widget);
        return image;
    }
    // Options are filled from this widget with initFrom(), which takes over its palette, its 40 by
    // 30 rectangle and its enabled state. The widget is never shown, and Qt gives a hidden enabled
    // widget the Active colour group, which is why tests look up Active colours.
    std::unique_ptr<QWidget> widgetWithPalette(bool enabled = true)
    {
        auto widget = std::make_unique<QWidget>();
        widget->setPalette(pal_);
        widget->resize(40, 30);
        widget->setEnabled(enabled);
        return widget;
    }

    // Has to be declared before appStyle_, which is initialised from it; members are constructed
    // in order of declaration.
    StyleTest::AppStyleScope appScope_;
    Style::IlvexStyle* appStyle_ = appScope_.style();
    std::unique_ptr<Style::IlvexStyle> style_;
    const QPalette pal_ = StyleTest::distinctPalette();
};

// --- + 1 tool palette --------------------------------------------------------

TEST_F(CustomControlsTest, ToolPaletteFillsWithActiveWindowAndDrawsTheHandleFromAFullCopy)
{
    // The palette's current group is made Inactive with a Window colour of its own. A fill that
    // used the current group would come out as (1, 99, 1), so the test passes only if the Active
    // group is asked for by name.
    QPalette pal = pal_;
    pal.setColor(QPalette::Inactive, QPalette::Window, QColor(1, 99, 1));
    pal.setCurrentColorGroup(QPalette::Inactive);
    const QColor activeWindow = pal.color(QPalette::Active, QPalette::Window);
    struct Case {
        const char* name;
        bool movable;
        QRect handle;
        bool drawsHandle;
    };
    // The last two rows are rectangles that are not valid: QRect() has width 0, and the inverted
    // one has width 4 - 9 + 1 = -4. Either must suppress the handle even though the palette is
    // movable.
    const Case cases[] = {
        {"not movable", false, QRect(4, 4, 5, 10), false},
        {"movable", true, QRect(4, 4, 5, 10), true},
        {"movable without a handle", true, QRect(), false},
        {"movable with an inverted handle", true, QRect(QPoint(9, 4), QPoint(4, 10)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new style for each case keeps the recorded calls of one case out of the count of the
        // next.
        RecordingStyle style;
        style.handle = c.handle;
        GUI::ToolPaletteStyleOption option;
        option.rect = QRect(2, 3, 30, 14);
        option.palette = pal;
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        // These values are looked for again in the recorded copy, to show that the handle
        // primitive receives the whole record and not just the base option.
        option.area = 4;
        option.movable = c.movable;
        option.floating = true;
        option.spacing = 7;
        const QImage actual = draw(1, &option, QSize(36, 20), nullptr, &style);

        // The caller's option is untouched.
        EXPECT_EQ(option.rect, QRect(2, 3, 30, 14));
        // Only the Window fill (the recording handle draws nothing).
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 36; ++x)
                ASSERT_EQ(rgbAt(actual, x, y), option.rect.contains(x, y) ? activeWindow.rgba() : kBackground)
                    << x << "," << y;
        // Stops the test on a wrong count, because front() below must not be called on an empty
        // vector.
        ASSERT_EQ(style.calls.size(), c.drawsHandle ? 1u : 0u);
        if (c.drawsHandle) {
            const auto& call = style.calls.front();
            // The rectangle is the one field replaced on the way to the primitive: it carries the
            // handle's area, while the caller's option keeps (2, 3, 30, 14).
            EXPECT_EQ(call.rect, c.handle);
            EXPECT_EQ(call.type, int(QStyleOption::SO_Default));
            // Fatal on failure, since the lines below dereference the optional.
            ASSERT_TRUE(call.fields.has_value());
            EXPECT_EQ(call.fields->area, 4);
            EXPECT_TRUE(call.fields->movable);
            EXPECT_TRUE(call.fields->floating);
            EXPECT_EQ(call.fields->spacing, 7);
            EXPECT_TRUE(call.fields->state & QStyle::State_Horizontal);
        }
    }
}

// --- + 2 popup panel ---------------------------------------------------------

TEST_F(CustomControlsTest, PopupPanelIsFilledAndFramedInTheApplicationStylesColours)
{
    const auto widget = widgetWithPalette();
    QStyleOptionFrame option;
    // The option's rectangle becomes the widget's 40 by 30 area, the same as the image. So (0, 15)
    // and (20, 0) lie on the frame's left and top edges and (20, 15) well inside.
    option.initFrom(widget.get());
    const QImage actual = draw(2, &option, QSize(40, 30), widget.get());
    const QColor fill = Style::extendedColor(Style::WindowBase, QColor());
    const QColor frame = Style::extendedColor(Style::ComboBoxFrameColor, QColor());
    // An invalid QColor still yields opaque black from rgba(), so without these two checks a
    // missing colour could be compared as if it were a real one.
    ASSERT_TRUE(fill.isValid());
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(rgbAt(actual, 20, 15), fill.rgba());
    EXPECT_EQ(rgbAt(actual, 0, 15), frame.rgba());
    EXPECT_EQ(rgbAt(actual, 20, 0), frame.rgba());

    // Without a widget nothing is drawn.
    const QImage none = draw(2, &option, QSize(40, 30), nullptr);
    EXPECT_EQ(none, canvas(40, 30));
}

// --- + 3 colour button -------------------------------------------------------

enum class Fill { Colour, Transparent, Disabled };

TEST_F(CustomControlsTest, StyledColourButtonRingsAndFillAtTheApplicationScale)
{
    struct Case {
        double appScale;
        double styleScale;
        Fill fill;
        int k;
        int cell;
    };
    // The ring width k follows the application's scale rounded to a whole number: 1.25 gives 1 and
    // 1.5 gives 2. The checkerboard cell follows the drawing style's scale from a base of 3: 3 *
    // 1.5 = 4.5 gives 5. Rows with unequal scales tell the two sources apart.
    const Case cases[] = {
        {1.0, 1.0, Fill::Colour, 1, 3},      {1.25, 1.0, Fill::Transparent, 1, 3},
        {1.5, 1.0, Fill::Colour, 2, 3},      {2.0, 1.5, Fill::Transparent, 2, 5},
        {2.0, 1.0, Fill::Disabled, 2, 3},    {1.0, 2.0, Fill::Transparent, 1, 6},
    };
    const QRect swatch(3, 2, 30, 22);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "S=" << c.appScale << " s=" << c.styleScale << " fill " << int(c.fill));
        appStyle_->setScaleFactor(c.appScale);
        style_->setScaleFactor(c.styleScale);
        // A new scale comes with an emptied pixmap cache, as when the
        // program puts a scale into force.
        QPixmapCache::clear();
        const auto widget = widgetWithPalette(c.fill != Fill::Disabled);
        ColorButtonStyleOption option;
        option.initFrom(widget.get());
        option.swatchRect = swatch;
        option.skinned = true;
        option.color = c.fill == Fill::Transparent ? QColor(0, 0, 0, 0) : QColor(30, 140, 60);
        option.alpha = c.fill == Fill::Transparent ? 0 : 255;
        const QImage actual = draw(3, &option, QSize(40, 30), widget.get());

        const int midY = swatch.center().y();
        // With k = 2 the left edge shows Midlight at x = 3 and 4, then Mid at 5 and 6, and the
        // right edge shows Midlight at 32 and 31.
        for (int i = 0; i < c.k; ++i) {
            EXPECT_EQ(rgbAt(actual, swatch.left() + i, midY), pal_.color(QPalette::Active, QPalette::Midlight).rgba());
            EXPECT_EQ(rgbAt(actual, swatch.left() + c.k + i, midY), pal_.color(QPalette::Active, QPalette::Mid).rgba());
            EXPECT_EQ(rgbAt(actual, swatch.right() - i, midY), pal_.color(QPalette::Active, QPalette::Midlight).rgba());
        }
        EXPECT_EQ(rgbAt(actual, swatch.left() - 1, midY), kBackground);
        // The fill begins behind both rings, 2k in from each side. At k = 2 the swatch spanning 3
        // to 32 by 2 to 23 leaves 7 to 28 by 6 to 19.
        const QRect inner = swatch.adjusted(2 * c.k, 2 * c.k, -2 * c.k, -2 * c.k);
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                QRgb expected = 0;
                switch (c.fill) {
                case Fill::Colour:
                    expected = option.color.rgba();
                    break;
                case Fill::Transparent:
                    expected = checker(x, y, c.cell);
                    break;
                // A disabled button shows the Window colour in place of its own, although
                // option.color is still set to a visible one.
                case Fill::Disabled:
                    expected = pal_.color(QPalette::Window).rgba();
                    break;
                }
                ASSERT_EQ(rgbAt(actual, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_F(CustomControlsTest, ColourButtonTransparencyIsTheStoredColoursAlpha)
{
    // The display colour is only refreshed for visible colours, so a stored
    // transparent colour shows the checkerboard whatever the display colour.
    const auto widget = widgetWithPalette();
    ColorButtonStyleOption option;
    option.initFrom(widget.get());
    option.swatchRect = QRect(0, 0, 30, 20);
    // Opaque on purpose, so that the alpha of 0 on the next line is the only sign of transparency.
    option.color = QColor(200, 10, 10);
    option.alpha = 0;
    const QImage actual = draw(3, &option, QSize(30, 20), widget.get());
    // Pixel (15, 10) falls in column cell 5 and row cell 3, both odd, so it is white. Pixel (13,
    // 10) falls in column cell 4 and is light grey. The pair proves a pattern where one pixel
    // could match a plain fill.
    EXPECT_EQ(rgbAt(actual, 15, 10), checker(15, 10, 3));
    EXPECT_EQ(rgbAt(actual, 13, 10), checker(13, 10, 3));
}

TEST_F(CustomControlsTest, RoundColourButtonShowsGreyCrossesForATransparentColour)
{
    struct Case {
        Fill fill;
        double appScale;
    };
    const Case cases[] = {{Fill::Transparent, 1.0}, {Fill::Transparent, 2.0}, {Fill::Colour, 1.5},
                          {Fill::Disabled, 1.0}};
    const QRect swatch(2, 2, 36, 26);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fill " << int(c.fill) << " S=" << c.appScale);
        appStyle_->setScaleFactor(c.appScale);
        const auto widget = widgetWithPalette(c.fill != Fill::Disabled);
        ColorButtonStyleOption option;
        option.initFrom(widget.get());
        option.swatchRect = swatch;
        option.skinned = false;
        option.color = c.fill == Fill::Transparent ? QColor(0, 0, 0, 0) : QColor(30, 140, 60);
        option.alpha = c.fill == Fill::Transparent ? 0 : 255;
        // Drawn here and not through draw(), because the painter's state has to be examined after
        // the call.
        QImage actual = canvas(40, 30);
        {
            QPainter painter(&actual);
            style_->drawControl(custom(3), &option, &painter, widget.get());
            // The round look leaves antialiasing off.
            EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        }
        // The middle of the swatch, well inside both rounded rectangles.
        const QRect middle = swatch.adjusted(10, 8, -10, -8);
        int grey = 0;
        int through = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const QRgb px = rgbAt(actual, x, y);
                if (c.fill == Fill::Transparent) {
                    // A transparent swatch is hatched and not filled: between the grey strokes the
                    // canvas must show through unchanged.
                    ASSERT_TRUE(px == QColor(Qt::gray).rgba() || px == kBackground) << x << "," << y;
                    grey += px == QColor(Qt::gray).rgba() ? 1 : 0;
                    through += px == kBackground ? 1 : 0;
                } else {
                    const QColor expected = c.fill == Fill::Colour ? option.color : pal_.color(QPalette::Window);
                    ASSERT_EQ(px, expected.rgba()) << x << "," << y;
                }
            }
        }
        if (c.fill == Fill::Transparent) {
            // Both counts must be positive. Nothing drawn would leave grey at 0, and a solid grey
            // fill would leave through at 0.
            EXPECT_GT(grey, 0);
            EXPECT_GT(through, 0);
            // Crosses: grey runs along both diagonals.
            const QRgb g = QColor(Qt::gray).rgba();
            bool falling = false;
            bool rising = false;
            // The bounds stop one short at the bottom and on both sides, so the neighbours at x -
            // 1, x + 1 and y + 1 stay inside the middle area. A hatch in one direction would set
            // just one of the two flags.
            for (int y = middle.top(); y < middle.bottom(); ++y) {
                for (int x = middle.left() + 1; x < middle.right(); ++x) {
                    if (rgbAt(actual, x, y) != g)
                        continue;
                    falling = falling || rgbAt(actual, x + 1, y + 1) == g;
                    rising = rising || rgbAt(actual, x - 1, y + 1) == g;
                }
            }
            EXPECT_TRUE(falling);
            EXPECT_TRUE(rising);
        }
    }
}

TEST_F(CustomControlsTest, BlinkFrameMarchesDashesOverWhite)
{
    const auto widget = widgetWithPalette();
    const QRect swatch(2, 2, 40, 24);
    const int v = 2; // 2k at k = 1
    const int row = swatch.top() + v;
    // Draws the blinking button at the given phase and returns the top side of its dashed frame,
    // from left to right. With the swatch spanning columns 2 to 41 and v = 2, that is columns 4 to
    // 39 of row 4, 36 pixels.
    const auto topRow = [&](int phase) {
        ColorButtonStyleOption option;
        option.initFrom(widget.get());
        option.swatchRect = swatch;
        option.color = QColor(30, 140, 60);
        option.blinking = true;
        option.pen = QPen(Qt::black);
        // Dash lengths are counted in pen widths. This pen is 1 wide, so the pattern is 3 pixels
        // on and 3 off and repeats every 6.
        option.pen.setDashPattern({3, 3});
        option.phase = phase;
        const QImage image = draw(3, &option, QSize(46, 30), widget.get());
        std::vector<QRgb> pixels;
        for (int x = swatch.left() + v; x <= swatch.right() - v; ++x)
            pixels.push_back(rgbAt(image, x, row));
        return pixels;
    };
    const std::vector<QRgb> still = topRow(0);
    int white = 0;
    int black = 0;
    for (QRgb px : still) {
        // Any in-between shade would mean smoothed dashes, and the exact comparisons of shifted
        // pixels below would no longer hold.
        ASSERT_TRUE(px == 0xffffffffu || px == 0xff000000u);
        white += px == 0xffffffffu ? 1 : 0;
        black += px == 0xff000000u ? 1 : 0;
    }
    EXPECT_GT(white, 6);
    EXPECT_GT(black, 6);
    // Dashes of 3 and gaps of 3; the dash offset moves them along the path.
    for (std::size_t i = 2; i + 8 < still.size(); ++i)
        EXPECT_EQ(still[i], still[i + 6]) << i;
    // A larger phase moves the dashes to the left: at phase 4, pixel 2 shows what pixel 6 showed
    // at phase 0. The loops leave out two pixels at each end, next to the corners where the path
    // turns.
    for (int phase : {1, 2, 4}) {
        SCOPED_TRACE(phase);
        const std::vector<QRgb> moved = topRow(phase);
        for (std::size_t i = 2; i + 8 < still.size(); ++i)
            EXPECT_EQ(moved[i], still[i + phase]) << i;
    }
}

// --- + 4 styled tab ----------------------------------------------------------

TEST_F(CustomControlsTest, StyledTabOutlinesTheCheckedTabAndUnderlinesTheOthers)
{
    const auto widget = widgetWithPalette();
    // Asked of the drawing style itself, with the palette's Dark colour as the second argument,
    // unlike the popup panel's colours, which come from the free function.
    const QColor line = style_->ownExtendedColor(Style::TabLineHighlight, pal_.color(QPalette::Dark));
    const QColor window = pal_.color(QPalette::Window);
    const QRgb grey = QColor(Qt::gray).rgba();
    struct Case {
        const char* name;
        bool checked;
        bool outline;
    };
    // The outline flag matters for unchecked tabs alone; a checked tab must look the same with and
    // without it.
    const Case cases[] = {{"checked", true, false}, {"checked with outline flag", true, true},
                          {"unchecked", false, false}, {"unchecked with outline", false, true}};
    // The last column and row of the 80 by 20 tab, not its size.
    const int W = 79;
    const int H = 19;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyledTabStyleOption option;
        option.initFrom(widget.get());
        // Has to follow initFrom(), which sets the rectangle to the widget's 40 by 30.
        option.rect = QRect(0, 0, 80, 20);
        option.font = QApplication::font();
        option.checked = c.checked;
        option.outline = c.outline;
        option.enabled = true;
        option.text = QStringLiteral("Tab");
        QImage actual = canvas(80, 20);
        QFont used;
        {
            QPainter painter(&actual);
            style_->drawControl(custom(4), &option, &painter, widget.get());
            // The tab leaves its font set on the painter, so the weight can be read here, before
            // the painter goes out of scope.
            used = painter.font();
        }
        EXPECT_EQ(used.weight(), c.checked ? 75 : 50);

        if (c.checked) {
            // The side lines stand one pixel in, at columns 1 and 78. Together with the top line
            // and the short feet at columns 0, 1, 78 and 79 of the last row they form an outline
            // that joins the neighbouring tabs' underlines.
            for (int y = 0; y <= H; ++y) {
                EXPECT_EQ(rgbAt(actual, 1, y), line.rgba()) << y;
                EXPECT_EQ(rgbAt(actual, W - 1, y), line.rgba()) << y;
            }
            for (int x = 1; x <= W - 1; ++x)
                EXPECT_EQ(rgbAt(actual, x, 0), line.rgba()) << x;
            for (int x : {0, 1, W - 1, W})
                EXPECT_EQ(rgbAt(actual, x, H), line.rgba()) << x;
            // Open at the bottom.
            EXPECT_EQ(rgbAt(actual, W / 2, H), window.rgba());
            EXPECT_EQ(rgbAt(actual, 0, H / 2), window.rgba());
        } else {
            for (int x = 0; x <= W; ++x)
                EXPECT_EQ(rgbAt(actual, x, H), line.rgba()) << x;
            EXPECT_EQ(rgbAt(actual, W / 2, 0), window.rgba());
            int dashes = 0;
            int gaps = 0;
            for (int y = 1; y < H; ++y) {
                const QRgb px = rgbAt(actual, 1, y);
                // With the outline flag, column 1 carries a dashed grey line, so both grey and
                // Window pixels must turn up. Without it the column stays plain Window.
                ASSERT_TRUE(px == window.rgba() || (c.outline && px == grey)) << y;
                dashes += px == grey ? 1 : 0;
                gaps += px == window.rgba() ? 1 : 0;
            }
            if (c.outline) {
                EXPECT_GT(dashes, 0);
                EXPECT_GT(gaps, 0);
            } else {
                EXPECT_EQ(dashes, 0);
            }
        }

        // The text is centred: its ink lies within the text's bounding
        // rectangle in the weight the tab uses.
        QFont font = option.font;
        // Measured in the weight the tab draws with, as bold text is usually wider than normal
        // text.
        font.setWeight(c.checked ? QFont::Bold : QFont::Normal);
        const QRect textRect =
            QFontMetrics(font).boundingRect(option.rect, Qt::AlignCenter, option.text).adjusted(-1, -1, 1, 1);
        int ink = 0;
        // Covers columns 3 to 76 and rows 2 to 17, which keeps the lines at columns 1 and 78 and
        // at the top and bottom out of the ink count.
        for (int y = 2; y < H - 1; ++y) {
            for (int x = 3; x < W - 2; ++x) {
                const QRgb px = rgbAt(actual, x, y);
                if (px == window.rgba() || px == grey)
                    continue;
                ++ink;
                EXPECT_TRUE(textRect.contains(x, y)) << x << "," << y;
            }
        }
        // Without this a tab that drew no text at all would pass the position check.
        EXPECT_GT(ink, 0);
    }
}

// --- + 5 colour swatch -------------------------------------------------------

TEST_F(CustomControlsTest, ColourSwatchWithoutFrameIsAPlainFillOfItsDisplayColour)
{
    struct Case {
        const char* name;
        QColor colour;
        bool enabled;
        int radius;
        bool sunken;
        bool innerLine;
        double scale;
        QColor shown; // invalid: the checkerboard
        // Left at 0 where a plain colour is shown; checker() is not called for those rows, as it
        // would divide by zero.
        int cell;
    };
    // Disabled colours turn grey by qGray's weights, (11r + 16g + 5b) / 32: pure red gives 2805 /
    // 32 = 87, and (10, 200, 30) gives 3460 / 32 = 108. Zero alpha comes before greying, so the
    // disabled transparent row still shows the checkerboard, with cells of 3 * 1.5 = 4.5 rounded
    // to 5.
    const Case cases[] = {
        {"disabled pure red", QColor(255, 0, 0), false, 0, false, false, 1.0, QColor(87, 87, 87), 0},
        {"disabled green", QColor(10, 200, 30), false, 0, false, false, 1.0, QColor(108, 108, 108), 0},
        {"enabled red", QColor(255, 0, 0), true, 0, false, false, 1.0, QColor(255, 0, 0), 0},
        {"flags and radius ignored", QColor(40, 80, 120), true, 6, true, true, 1.0, QColor(40, 80, 120), 0},
        {"transparent", QColor(0, 0, 0, 0), true, 0, false, false, 1.0, QColor(), 3},
        {"transparent at 1.5", QColor(255, 0, 0, 0), false, 4, true, false, 1.5, QColor(), 5},
    };
    const QRect r(3, 4, 20, 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style_->setScaleFactor(c.scale);
        QPixmapCache::clear();
        GUI::ColorWidgetStyleOption option;
        option.rect = r;
        option.palette = pal_;
        option.color = c.colour;
        option.enabled = c.enabled;
        // The second value, the frame width, is 0 in each case. That alone must switch off the
        // radius, the bevel and the inner line.
        option.frame = {QColor(131, 130, 129), 0, c.radius, c.sunken, c.innerLine};
        const QImage actual = draw(5, &option, QSize(26, 22), nullptr);
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 26; ++x) {
                QRgb expected = kBackground;
                if (r.contains(x, y))
                    expected = c.shown.isValid() ? c.shown.rgba() : checker(x, y, c.cell);
                ASSERT_EQ(rgbAt(actual, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_F(CustomControlsTest, DisabledSwatchKeepsItsAlpha)
{
    GUI::ColorWidgetStyleOption option;
    option.rect = QRect(0, 0, 10, 10);
    option.palette = pal_;
    option.color = QColor(255, 0, 0, 128);
    option.enabled = false;
    QImage actual = canvas(10, 10);
    // Black replaces the usual background so that the blended result depends on the swatch alone.
    actual.fill(Qt::black);
    {
        QPainter painter(&actual);
        style_->drawControl(custom(5), &option, &painter, nullptr);
    }
    // Grey 87 at half opacity over black.
    const QRgb px = rgbAt(actual, 5, 5);
    // 87 * 128 / 255 is 43 in whole numbers. The tolerance of 1 leaves room for the painter's own
    // rounding.
    EXPECT_NEAR(qRed(px), 87 * 128 / 255, 1);
    EXPECT_EQ(qRed(px), qGreen(px));
    EXPECT_EQ(qRed(px), qBlue(px));
}

// A square frame of width 1: the frame (or its two bevel tones) on the
// outer ring, the Window inner line on the next one, the colour inside.
TEST_F(CustomControlsTest, SquareSwatchFrameRings)
{
    const QColor frameColour(131, 130, 129);
    const QColor window = pal_.color(QPalette::Window);
    const QColor colour(40, 80, 120);
    const QColor dark = Style::extendedColor(Style::ColorPalette1, QColor(0, 0, 0, 100));
    const QColor bright = Style::extendedColor(Style::ColorPalette2, QColor(255, 255, 255, 155));
    // Computes a colour laid over an opaque pixel, rounded to nearest: 255 at alpha 155 over 18
    // gives (39525 + 1800 + 127) / 255 = 162.
    const auto blend = [](const QColor& c, QRgb under) {
        const int a = c.alpha();
        const auto mix = [a](int f, int b) { return (f * a + b * (255 - a) + 127) / 255; };
        return qRgb(mix(c.red(), qRed(under)), mix(c.green(), qGreen(under)), mix(c.blue(), qBlue(under)));
    };
    // Allows one step per channel, because the painter may round a blend differently from the
    // lambda above.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
               && std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    const QRect r(2, 2, 20, 14);
    for (const bool sunken : {false, true}) {
        for (const bool innerLine : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (sunken ? "bevel" : "flat") << (innerLine ? " inner line" : ""));
            GUI::ColorWidgetStyleOption option;
            option.rect = r;
            option.palette = pal_;
            option.color = colour;
            option.frame = {frameColour, 1, 0, sunken, innerLine};
            const QImage actual = draw(5, &option, QSize(24, 18), nullptr);
            for (int y = 0; y < 18; ++y) {
                for (int x = 0; x < 24; ++x) {
                    QRgb expected = kBackground;
                    // For the swatch spanning 2 to 21 by 2 to 15, outer is its one-pixel border
                    // and second is the border of the area 3 to 20 by 3 to 14.
                    const bool outer = r.contains(x, y) && !r.adjusted(1, 1, -1, -1).contains(x, y);
                    const bool second = r.adjusted(1, 1, -1, -1).contains(x, y) && !r.adjusted(2, 2, -2, -2).contains(x, y);
                    if (outer) {
                        // In the bevel the right and bottom sides win the shared corners, so (21,
                        // 2) and (2, 15) are bright. The tones are blended with the canvas, which
                        // means the swatch colour must not be painted beneath the ring.
                        if (!sunken)
                            expected = frameColour.rgba();
                        else if (x == r.right() || y == r.bottom())
                            expected = blend(bright, kBackground);
                        else
                            expected = blend(dark, kBackground);
                    } else if (second && innerLine) {
                        // Without the inner line this ring belongs to the fill and takes the
                        // swatch colour.
                        expected = window.rgba();
                    } else if (r.contains(x, y)) {
                        expected = colour.rgba();
                    }
                    ASSERT_TRUE(near(rgbAt(actual, x, y), expected))
                        << x << "," << y << ": " << std::hex << rgbAt(actual, x, y) << " expected " << expected;
                }
            }
        }
    }
}

TEST_F(CustomControlsTest, RoundedSwatchFrames)
{
    const QColor frameColour(131, 130, 129);
    const QColor colour(40, 80, 120);
    const QColor gradientTop = Style::extendedColor(Style::ColorPaletteGradient0, QColor(119, 119, 119));
    const QColor gradientMiddle = Style::extendedColor(Style::ColorPaletteGradient1, QColor(185, 185, 185));
    const QRect r(2, 2, 30, 20);
    for (const bool sunken : {false, true}) {
        for (const bool innerLine : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (sunken ? "bevel" : "flat") << (innerLine ? " inner line" : ""));
            GUI::ColorWidgetStyleOption option;
            option.rect = r;
            option.palette = pal_;
            option.color = colour;
            option.frame = {frameColour, 1, 4, sunken, innerLine};
            QImage actual = canvas(34, 24);
            {
                QPainter painter(&actual);
                style_->drawControl(custom(5), &option, &painter, nullptr);
                // Rounded corners may need smoothing while they are drawn, but the hint must be
                // off again when the call returns.
                EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
            }
            EXPECT_EQ(rgbAt(actual, r.center().x(), r.center().y()), colour.rgba());
            // Taken from the middle of the top edge, far from the rounded corners, where the frame
            // covers the pixel fully.
            const QRgb top = rgbAt(actual, r.center().x(), r.top());
            if (!sunken) {
                EXPECT_EQ(top, frameColour.rgba());
            } else {
                // The top of the frame lies between the gradient's first two
                // stops, each laid over the background.
                const auto overRed = [](const QColor& c) {
                    return (c.red() * c.alpha() + qRed(kBackground) * (255 - c.alpha())) / 255;
                };
                // If the two stops were opaque greys of 119 and 185, red would have to lie between
                // 118 and 186. The extra 1 on either side absorbs rounding, and taking the minimum
                // and maximum makes the order of the stops irrelevant.
                EXPECT_GE(qRed(top), std::min(overRed(gradientTop), overRed(gradientMiddle)) - 1);
                EXPECT_LE(qRed(top), std::max(overRed(gradientTop), overRed(gradientMiddle)) + 1);
            }
            // Rounded: the corner pixel is not fully covered by the frame.
            EXPECT_NE(rgbAt(actual, r.left(), r.top()), frameColour.rgba());
            EXPECT_EQ(rgbAt(actual, r.left() - 1, r.center().y()), kBackground);
        }
    }
}

// --- + 6 marker --------------------------------------------------------------

TEST_F(CustomControlsTest, MarkerIsARoundedRectangleInsetByItsPenWidthWithThePaintersBrush)
{
    GUI::MarkerStyleOption option;
    option.rect = QRect(2, 2, 30, 20);
    option.palette = pal_;
    option.penWidth = 3;
    option.radius = 2;
    // The blue brush is given to the painter and appears nowhere in the option, so blue at the
    // centre proves where the fill comes from.
    const QImage actual = draw(6, &option, QSize(36, 26), nullptr, nullptr, QBrush(QColor(0, 0, 255)));
    EXPECT_EQ(rgbAt(actual, 17, 12), qRgb(0, 0, 255));
    // The outline lies on half-pixel coordinates p - 0.5 and p + 0.5 inside
    // the rectangle; allow a pixel either way for the rounding of aliased
    // strokes.
    const int p = option.penWidth;
    // With p = 3 the rectangle spanning 2 to 31 by 2 to 21 becomes 3 to 30 by 4 to 21. Everything
    // outside must keep the background.
    const QRect reach = option.rect.adjusted(p - 2, p - 1, -p + 2, -p + 3);
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 36; ++x) {
            if (!reach.contains(x, y)) {
                ASSERT_EQ(rgbAt(actual, x, y), kBackground) << x << "," << y;
            }
        }
    }
    // The outline in the application style's marker pen colour.
    const QColor pen = Style::extendedColor(Style::ColorWidget2Pen, QColor(200, 0, 0));
    // Looks through columns 3 to 5 of row 12 for a pixel that is neither background nor brush,
    // which shows that an outline lies between the two.
    bool found = false;
    for (int x = reach.left(); x <= reach.left() + 2 && !found; ++x)
        found = rgbAt(actual, x, 12) != kBackground && rgbAt(actual, x, 12) != qRgb(0, 0, 255);
    EXPECT_TRUE(found);
    EXPECT_TRUE(pen.isValid());
}

// --- option kinds ------------------------------------------------------------

TEST_F(CustomControlsTest, WrongOptionKindsAndMissingWidgetsDrawNothing)
{
    const auto widget = widgetWithPalette();
    QStyleOptionButton button;
    button.initFrom(widget.get());
    // Assigned after initFrom(), which would overwrite it, so that the area lies within the 24 by
    // 24 canvas.
    button.rect = QRect(0, 0, 20, 20);
    ColorButtonStyleOption colourButton;
    colourButton.initFrom(widget.get());
    colourButton.swatchRect = QRect(0, 0, 20, 20);
    StyledTabStyleOption tab;
    tab.initFrom(widget.get());
    tab.rect = QRect(0, 0, 20, 20);
    // A checked tab has lines on several sides, so a draw that went ahead would be plain to see.
    tab.checked = true;
    struct Case {
        const char* name;
        int element;
        const QStyleOption* option;
        const QWidget* widget;
    };
    // The rows without a widget use an option of the right kind, so the missing widget is the only
    // reason for an empty result. The pointers refer to the locals above, which outlive the loop.
    const Case cases[] = {
        {"palette with a button option", 1, &button, widget.get()},
        {"colour button with a button option", 3, &button, widget.get()},
        {"colour button without widget", 3, &colourButton, nullptr},
        {"styled tab with a button option", 4, &button, widget.get()},
        {"styled tab without widget", 4, &tab, nullptr},
        {"swatch with a button option", 5, &button, nullptr},
        {"marker with a button option", 6, &button, nullptr},
        {"palette without option", 1, nullptr, nullptr},
        {"swatch without option", 5, nullptr, nullptr},
        {"beyond the last element", 7, &button, widget.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole image, so a single stray pixel fails the case.
        EXPECT_EQ(draw(c.element, c.option, QSize(24, 24), c.widget), canvas(24, 24));
    }
}

} // namespace
