// The program's own complex controls (CC_CustomBase + 2 to + 10) drawn by
// the base style into images from the widgets' records filled by hand. The
// expected images are built pixel by pixel from the drawing rules: a
// QPainter::drawRect of a QRect fills the rectangle and puts a one-pixel
// outline on its left and top edges and one pixel past its right and
// bottom edges.

#include "StyleProbe.h"
#include "StyleTestApp.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLayoutItem>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Ilvex;

namespace {

using StyleTest::sameImage;
using StyleTest::DockItem;

// GoogleTest takes ownership of the environment registered here. The call sits in a
// namespace-scope initialiser, so it runs before the tests do; the pointer is kept just to give
// that initialiser something to set.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylecustomcomplex_test"));

// Opaque, with three different channels, so a missed pixel, a swapped channel or an unwanted blend
// shows up. An image still equal to a canvas filled with it means that nothing was drawn.
constexpr QRgb kBackground = 0xff123456;

// Adds in quint32 because CC_CustomBase has its top bit set and does not fit a signed int.
QStyle::ComplexControl custom(int n)
{
    return static_cast<QStyle::ComplexControl>(static_cast<quint32>(QStyle::CC_CustomBase) + static_cast<quint32>(n));
}

// A colour painted over an opaque pixel with the painter's own blending.
QRgb over(const QColor& colour, QRgb under)
{
    // The blend goes through a real one-pixel QPainter image instead of hand-written arithmetic,
    // so the expected value is rounded as QPainter rounds it.
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(under);
    QPainter painter(&one);
    painter.fillRect(QRect(0, 0, 1, 1), colour);
    painter.end();
    return one.pixel(0, 0);
}

// The expected image, painted pixel by pixel.
class Model {
public:
    Model(int width, int height, QRgb fill = kBackground)
        : image(StyleTest::canvas(width, height, fill))
    {
    }

    void paint(int x, int y, const QColor& colour)
    {
        // Points off the image are dropped, as a painter clips them. Outlines may therefore run
        // past the canvas without an out-of-range setPixel.
        if (!image.rect().contains(x, y))
            return;
        // Opaque colours are stored exactly. Translucent ones are blended with what the model
        // holds at that point, so the order of the drawing calls matters, and painting a pixel
        // twice gives another result than painting it once.
        image.setPixel(x, y, colour.alpha() == 255 ? colour.rgba() : over(colour, image.pixel(x, y)));
    }
    // The pixels (x1, y1) to (x2, y2) inclusive.
    void fill(const QRect& r, const QColor& colour)
    {
        // QRect::right() and bottom() are inclusive. An empty rectangle has them below left() and
        // top(), so the loops do not run and nothing is painted.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                paint(x, y, colour);
    }
    // A horizontal or vertical one-pixel line, end points included.
    void line(int x1, int y1, int x2, int y2, const QColor& colour)
    {
        // The ends may come in either order. A single point has equal y values and takes this
        // branch.
        if (y1 == y2) {
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
                paint(x, y1, colour);
        } else {
            // A slanted line is a mistake in the test's own expectation. The fatal assertion
            // leaves only this function, which it can do because the return type is void; the test
            // has already been marked as failed by then.
            ASSERT_EQ(x1, x2);
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                paint(x1, y, colour);
        }
    }
    // QPainter::drawRect of a QRect with an optional one-pixel pen and brush.
    void rect(const QRect& r, const std::optional<QColor>& pen, const std::optional<QColor>& brush)
    {
        // The fill comes first because the outline shares its left column and top row and must end
        // up over it.
        if (brush)
            fill(r, *brush);
        if (pen) {
            const int l = r.left();
            const int t = r.top();
            // One past the inclusive right edge: a rectangle from (3, 4) to (19, 15) has width 17
            // and height 12, so its outline runs from column 3 to 20 and from row 4 to 16.
            const int rr = r.left() + r.width();
            const int b = r.top() + r.height();
            line(l, t, rr, t, *pen);
            line(l, b, rr, b, *pen);
            // The vertical edges leave out the corner rows, which the horizontal ones have
            // painted, so a translucent pen is not blended twice there. Without this check a
            // height of 1 would call line() from t + 1 to t, and since line() sorts its ends, both
            // corner rows would be painted again.
            if (b - t >= 2) {
                line(l, t + 1, l, b - 1, *pen);
                line(rr, t + 1, rr, b - 1, *pen);
            }
        }
    }

    QImage image;
};

// Exposes whether the style took a control number as one of its own.
class ProbeStyle : public Style::IlvexStyle {
public:
    // Returns the hook's own answer, which drawComplexControl() gives no way to see since it
    // returns nothing. The widget is null, so the number, option and painter are all the hook has
    // to go on.
    bool takes(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter) const
    {
        return drawCustomComplexControl(control, option, painter, nullptr);
    }
};

// Two program styles are in play: the one installed on the application and a separate one that
// does the drawing. Each has its own scale factor, so a test can set them apart and tell which of
// the two a control reads.
class CustomComplexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        style_ = std::make_unique<Style::IlvexStyle>();
        // Current and active groups differ, so every colour shows which
        // group it came from.
        pal_ = StyleTest::distinctPalette();
        const QPalette::ColorRole roles[] = {QPalette::Window,   QPalette::Button, QPalette::Midlight,
                                             QPalette::Mid,      QPalette::Dark,   QPalette::WindowText};
        int i = 0;
        // Steps each channel so that the six roles get different colours: (11, 201, 77) for Window
        // up to (111, 51, 152) for WindowText. The green channel limits the list: an eighth role
        // would need 201 - 210 = -9, which is not a valid colour.
        for (const QPalette::ColorRole role : roles) {
            pal_.setColor(QPalette::Inactive, role, QColor(11 + 20 * i, 201 - 30 * i, 77 + 15 * i));
            ++i;
        }
        // From here on pal_.color(role) reads the Inactive group, while the Active colours are
        // reached only by naming their group. active() and current() rely on this difference.
        pal_.setCurrentColorGroup(QPalette::Inactive);
    }
    void TearDown() override { style_.reset(); }

    // Draws through the public drawComplexControl() on a fresh canvas, so calls do not affect one
    // another's pixels. The brush is set on the painter beforehand for the control that fills with
    // whatever brush it finds; the default is no brush.
    QImage draw(int n, const QStyleOptionComplex* option, const QSize& size, const QWidget* widget = nullptr,
                const QBrush& brush = QBrush(), QRgb fill = kBackground)
    {
        QImage image = StyleTest::canvas(size.width(), size.height(), fill);
        QPainter painter(&image);
        painter.setBrush(brush);
        style_->drawComplexControl(custom(n), option, &painter, widget);
        return image;
    }
    // For colours the style takes from the Active group by name, whatever group the palette has as
    // its current one.
    QColor active(QPalette::ColorRole role) const { return pal_.color(QPalette::Active, role); }
    // For colours the style reads without naming a group, which gives the Inactive ones set in
    // SetUp().
    QColor current(QPalette::ColorRole role) const { return pal_.color(role); }

    // Declaration order matters: the scope has to be built before appStyle_ is read from it, and
    // being first it is destroyed last, after the drawing style and the palette.
    StyleTest::AppStyleScope appScope_;
    Style::IlvexStyle* appStyle_ = appScope_.style();
    std::unique_ptr<Style::IlvexStyle> style_;
    QPalette pal_;
};

QPixmap solid(const QColor& colour, int side = 6)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

// --- + 2 icon button -----------------------------------------------------------

TEST_F(CustomComplexTest, IconButtonPaintsTheIconOfItsModeAndStateCentred)
{
    // One colour per icon mode and state, so a single painted pixel names the pixmap that was
    // chosen.
    const QColor normalOff(200, 0, 0);
    const QColor normalOn(0, 200, 0);
    const QColor activeOff(0, 0, 200);
    const QColor selectedOff(200, 200, 0);
    const QColor selectedOn(0, 200, 200);
    const QColor disabledOff(90, 90, 90);
    QIcon icon;
    // The combinations used by the cases below have a pixmap of their own, so QIcon does not have
    // to fall back to another mode or generate a disabled look, whose pixels could not be
    // predicted here.
    icon.addPixmap(solid(normalOff), QIcon::Normal, QIcon::Off);
    icon.addPixmap(solid(normalOn), QIcon::Normal, QIcon::On);
    icon.addPixmap(solid(activeOff), QIcon::Active, QIcon::Off);
    icon.addPixmap(solid(selectedOff), QIcon::Selected, QIcon::Off);
    icon.addPixmap(solid(selectedOn), QIcon::Selected, QIcon::On);
    icon.addPixmap(solid(disabledOff), QIcon::Disabled, QIcon::Off);

    struct Case {
        const char* name;
        QStyle::State state;
        bool pressed;
        bool checked;
        QColor expected;
    };
    // The cases fix the precedence: disabled beats pressed, pressed (Selected) beats hovered
    // (Active), and checked picks On instead of Off independently of the mode. The last row has no
    // State_Enabled, which is what makes it disabled.
    const Case cases[] = {
        {"plain", QStyle::State_Enabled, false, false, normalOff},
        {"checked", QStyle::State_Enabled, false, true, normalOn},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, false, false, activeOff},
        {"pressed while hovered", QStyle::State_Enabled | QStyle::State_MouseOver, true, false, selectedOff},
        {"pressed and checked", QStyle::State_Enabled, true, true, selectedOn},
        {"disabled, hovered and pressed", QStyle::State_MouseOver, true, false, disabledOff},
    };
    // 6 x 6 centred in (3, 2, 20, 14): x = 3 + (20 - 6) / 2, y = 2 + (14 - 6) / 2.
    const QRect iconPixels(10, 6, 6, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUI::IconButtonStyleOption option;
        option.rect = QRect(3, 2, 20, 14);
        option.palette = pal_;
        option.state = c.state;
        option.icon = icon;
        option.pressed = c.pressed;
        option.checked = c.checked;
        // The pixmap is smaller than the option's rectangle and has to keep its 6 x 6 size;
        // stretching it or aligning it to a corner would paint outside iconPixels.
        Model expected(30, 20);
        expected.fill(iconPixels, c.expected);
        EXPECT_TRUE(sameImage(draw(2, &option, QSize(30, 20)), expected.image));
    }

    // A null icon paints nothing.
    GUI::IconButtonStyleOption empty;
    empty.rect = QRect(3, 2, 20, 14);
    empty.state = QStyle::State_Enabled;
    EXPECT_EQ(draw(2, &empty, QSize(30, 20)), StyleTest::canvas(30, 20, kBackground));
}

// --- + 3 dock-area separators ----------------------------------------------

// The edges named by the letters T, B, L and R of a rectangle, in a colour.
void drawEdges(Model& model, const QRect& g, const char* edges, const QColor& colour)
{
    // Edges lie on the rectangle's inclusive coordinates, unlike Model::rect, whose right and
    // bottom lines fall one pixel outside. Two edges paint their common corner twice, which
    // changes nothing as long as the colour is opaque.
    for (const char* e = edges; *e; ++e) {
        switch (*e) {
        case 'T':
            model.line(g.left(), g.top(), g.right(), g.top(), colour);
            break;
        case 'B':
            model.line(g.left(), g.bottom(), g.right(), g.bottom(), colour);
            break;
        case 'L':
            model.line(g.left(), g.top(), g.left(), g.bottom(), colour);
            break;
        case 'R':
            model.line(g.right(), g.top(), g.right(), g.bottom(), colour);
            break;
        default:
            // FAIL() returns from this function, so an unknown letter ends the edge list and marks
            // the test as failed.
            FAIL() << "edge " << *e;
        }
    }
}

TEST_F(CustomComplexTest, DockAreaSeparatorsFollowEachItemsSideAndMargins)
{
    // Side docks: top and bottom edges, left and right by margin. Top and
    // bottom docks: left and right edges, top and bottom by margin.
    DockItem left0(QRect(2, 2, 20, 30), QMargins(1, 0, 0, 0));
    // Has top and bottom margins of 3, yet they must make no difference: a side dock gets those
    // two edges anyway. Its left margin is 0 and its right one 2, so the result is "TBR".
    DockItem left1(QRect(2, 40, 20, 25), QMargins(0, 3, 2, 3));
    DockItem left2(QRect(2, 70, 20, 8), QMargins(2, 0, 1, 0));
    DockItem right0(QRect(80, 2, 18, 30), QMargins());
    // Its margins would ask for every edge, but the list of drawn items leaves it out: an item
    // that reports itself empty gets no lines.
    DockItem right1Empty(QRect(80, 40, 18, 20), QMargins(1, 1, 1, 1), true);
    DockItem top0(QRect(30, 2, 40, 10), QMargins(0, 2, 0, 0));
    DockItem top1(QRect(30, 14, 40, 8), QMargins(1, 0, 0, 1));
    DockItem top2(QRect(30, 24, 40, 6), QMargins(2, 2, 2, 2));
    // Index 3 in its list, while the left list ends at index 2, so the walk does not reach it.
    DockItem top3Beyond(QRect(30, 32, 40, 6), QMargins(2, 2, 2, 2));
    DockItem bottom0NoWidget(QRect(30, 60, 40, 12), QMargins(), false, false);

    GUI::MainWindowStyleOption option;
    option.rect = QRect(0, 0, 100, 80);
    option.palette = pal_;
    option.state = QStyle::State_Enabled;
    option.left = {&left0, &left1, &left2};
    option.right = {&right0, &right1Empty};
    option.top = {&top0, &top1, &top2, &top3Beyond};
    // The null entry has index 1, inside the walked range, so it has to be passed over. The item
    // before it has no widget and still gets its two lines.
    option.bottom = {&bottom0NoWidget, nullptr};

    struct Drawn {
        const DockItem* item;
        const char* edges;
    };
    const Drawn drawn[] = {
        {&left0, "TBL"}, {&left1, "TBR"}, {&left2, "TBLR"}, {&right0, "TB"},
        {&top0, "LRT"},  {&top1, "LRB"},  {&top2, "LRTB"},  {&bottom0NoWidget, "LR"},
    };
    Model expected(100, 80);
    // Midlight is expected from the Active group although the palette's current group is Inactive.
    for (const Drawn& d : drawn)
        drawEdges(expected, d.item->geometry(), d.edges, active(QPalette::Midlight));
    EXPECT_TRUE(sameImage(draw(3, &option, QSize(100, 80)), expected.image));

    // The sides are walked over the length of the left side only.
    option.left.clear();
    EXPECT_EQ(draw(3, &option, QSize(100, 80)), StyleTest::canvas(100, 80, kBackground));
}

// --- + 4 line dock -------------------------------------------------------------

TEST_F(CustomComplexTest, LineDockLinesPerAreaAndMargins)
{
    struct Case {
        int area;
        QMargins margins;
        const char* edges;
    };
    const QMargins all(1, 1, 1, 1);
    // The area decides which pair of edges is drawn in any case and which margins are looked at.
    // With a left area and margins (1, 0, 0, 0), top and bottom are given and the left margin adds
    // "L". The last two areas are neither left, right, top nor bottom: they get "LR", and even
    // margins of 1 all round add nothing.
    const Case cases[] = {
        {Qt::LeftDockWidgetArea, QMargins(), "TB"},
        {Qt::LeftDockWidgetArea, QMargins(1, 0, 0, 0), "TBL"},
        {Qt::RightDockWidgetArea, QMargins(0, 4, 2, 4), "TBR"},
        {Qt::RightDockWidgetArea, QMargins(2, 2, 2, 2), "TBLR"},
        {Qt::TopDockWidgetArea, QMargins(), "LR"},
        {Qt::TopDockWidgetArea, QMargins(3, 1, 3, 0), "LRT"},
        {Qt::BottomDockWidgetArea, QMargins(0, 0, 0, 1), "LRB"},
        {Qt::BottomDockWidgetArea, all, "LRTB"},
        {Qt::NoDockWidgetArea, all, "LR"},
        {Qt::AllDockWidgetAreas, all, "LR"},
    };
    // Lines run from the origin to the rectangle's right and bottom
    // coordinates: (0, 0) to (29, 19).
    const QRect rect(3, 2, 27, 18);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "area " << c.area << " expected " << c.edges);
        GUI::LineDockStyleOption option;
        option.rect = rect;
        option.palette = pal_;
        option.area = c.area;
        option.margins = c.margins;
        option.orientation = c.area == Qt::TopDockWidgetArea || c.area == Qt::BottomDockWidgetArea ? Qt::Horizontal
                                                                                                    : Qt::Vertical;
        Model expected(34, 24);
        // Starting at (0, 0) although the rectangle starts at (3, 2) is deliberate: right is 3 +
        // 27 - 1 = 29 and bottom 2 + 18 - 1 = 19, and the lines span from the origin to there. The
        // canvas is larger, so lines that run too far would show.
        drawEdges(expected, QRect(QPoint(0, 0), QPoint(29, 19)), c.edges, active(QPalette::Midlight));
        EXPECT_TRUE(sameImage(draw(4, &option, QSize(34, 24)), expected.image));
    }
}

// --- + 5 floating dock -------------------------------------------------------

TEST_F(CustomComplexTest, FloatingDockFrameIsInsetWithThePaintersBrush)
{
    QStyleOptionComplex plain;
    QStyleOptionSlider slider;
    struct Case {
        const char* name;
        QStyleOptionComplex* option;
        std::optional<QColor> brush;
    };
    // This control needs no record of its own, so a plain complex option and a slider option must
    // both give the frame. The interior shows the background unless the painter came with a brush.
    const Case cases[] = {
        {"plain option, no brush", &plain, std::nullopt},
        {"plain option, the painter's brush", &plain, QColor(40, 200, 90)},
        {"any complex option", &slider, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.option->rect = QRect(2, 3, 20, 15); // (2, 3) to (21, 17)
        c.option->palette = pal_;
        Model expected(26, 20);
        // With the outline's extra pixel the frame covers (3, 4) to (20, 16), one pixel inside the
        // option's (2, 3) to (21, 17) on all four sides.
        expected.rect(QRect(QPoint(3, 4), QPoint(19, 15)), active(QPalette::Midlight), c.brush);
        const QImage actual = draw(5, c.option, QSize(26, 20), nullptr, c.brush ? QBrush(*c.brush) : QBrush());
        EXPECT_TRUE(sameImage(actual, expected.image));
    }

    // A style option cast rejects a record whose version is below the wanted one, so even the
    // option that drew a moment ago now draws nothing.
    plain.version = 0;
    EXPECT_EQ(draw(5, &plain, QSize(26, 20)), StyleTest::canvas(26, 20, kBackground));
}

// --- + 6 dock panel group --------------------------------------------------

TEST_F(CustomComplexTest, DockPanelGroupHeaderLinesBlinkAndSingleTabTitle)
{
    const QFont base = QFont();
    QFont bold = base;
    bold.setWeight(QFont::Bold);
    const QFontMetrics boldMetrics(bold);
    // A header that holds the title with room to spare whatever the font.
    const int header = boldMetrics.height() + 12;
    const QRect rect(5, 2, 150, header + 16); // (5, 2) to (154, header + 17)
    // The two extents differ by the rectangle's left edge: w is 154 and width is 149. The lines
    // run from 0 to w, but the header's fill and the title are measured with width, so the lines
    // reach five pixels further right than the fill.
    const int w = rect.right();
    const int width = rect.right() - rect.left();
    const int b = rect.bottom();
    const QString title = QStringLiteral("Layers");
    const QColor blink(250, 120, 10);
    const QColor tabLine = Style::extendedColor(Style::TabLineHighlight, QColor());
    ASSERT_TRUE(tabLine.isValid());

    struct Case {
        const char* name;
        int tabs;
        bool blinking;
        bool minimized;
    };
    // Tab count, blinking and minimized act separately: the title needs exactly one tab, blinking
    // changes the header's fill, and minimized removes the bottom line.
    const Case cases[] = {
        {"one tab", 1, false, false},
        {"one tab, blinking", 1, true, false},
        {"two tabs", 2, false, false},
        {"no tab, blinking, minimized", 0, true, true},
        {"one tab, minimized", 1, false, true},
    };
    const QRect titleRect(QPoint(11, 0), QPoint(width - 10, header - 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUI::DockPanelGroupStyleOption option;
        option.rect = rect;
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.headerHeight = header;
        option.tabCount = c.tabs;
        option.blinking = c.blinking;
        option.minimized = c.minimized;
        option.text = title;
        option.blinkColor = blink;

        QImage actual = StyleTest::canvas(160, header + 22, kBackground);
        {
            // Painted here instead of through draw() because the painter's font must be looked at
            // afterwards: the title is set in bold, and the caller has to get its own font back.
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&actual);
            painter.setFont(base);
            style_->drawComplexControl(custom(6), &option, &painter, nullptr);
            EXPECT_EQ(painter.font(), base);
        }

        const QColor fill = c.blinking ? blink : active(QPalette::Window);
        Model expected(160, header + 22);
        expected.line(0, 0, w, 0, active(QPalette::Midlight));
        // Covers row header - 2 too, which the tab line then paints over. In the other order the
        // fill would hide the line.
        expected.fill(QRect(QPoint(0, 1), QPoint(width, header - 2)), fill);
        expected.line(0, header - 2, w, header - 2, tabLine);
        if (!c.minimized)
            expected.line(0, b, w, b, active(QPalette::Midlight));
        // The title's pixels are checked apart: inside the header, between
        // its lines, within the title rectangle.
        const QRect inner = titleRect.adjusted(0, 1, 0, -1);
        // The callback names the pixels to leave out of the comparison. Glyph shapes depend on the
        // installed font, so they can't be modelled pixel by pixel.
        EXPECT_TRUE(sameImage(actual, expected.image, [&](int x, int y) { return inner.contains(x, y); }));

        QRect ink;
        // Despite its name this holds the smallest distance to the text colour, summed over three
        // channels, with 0 for an exact match. The start value lies above the largest possible
        // sum, 3 * 255 = 765.
        int darkest = 1000;
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QColor pixel = QColor::fromRgba(actual.pixel(x, y));
                if (pixel.rgba() == fill.rgba())
                    continue;
                // Uniting with a null rectangle gives the other one, so ink starts at the first
                // pixel that differs from the fill and grows to the box around them all. It stays
                // null when there is no text.
                ink |= QRect(x, y, 1, 1);
                const QColor text = current(QPalette::WindowText);
                darkest = std::min(darkest, std::abs(pixel.red() - text.red()) + std::abs(pixel.green() - text.green()) +
                                                std::abs(pixel.blue() - text.blue()));
            }
        }
        if (c.tabs != 1) {
            EXPECT_TRUE(ink.isNull()) << "no title with " << c.tabs << " tabs";
            continue;
        }
        ASSERT_FALSE(ink.isNull());
        // Left-aligned from x = 11 in the bold font, in the current
        // WindowText colour (antialiased edges aside).
        const QRect glyphs = boldMetrics.tightBoundingRect(title);
        // tightBoundingRect() is relative to the text's origin, so its left value is the first
        // glyph's own offset and is added to the 11 where the title starts. One pixel of slack
        // allows for antialiasing.
        EXPECT_NEAR(ink.left(), 11 + glyphs.left(), 1);
        EXPECT_NEAR(ink.right(), 11 + glyphs.right(), 1);
        // The text is centred by its line height, not by its ink, and "Layers" has a descender but
        // no full balance above it, hence the wider tolerance.
        EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, (header - 2) / 2.0, 2.0);
        EXPECT_LE(darkest, 30);
    }
}

// --- + 7 and + 8 colour swatches ----------------------------------------------

TEST_F(CustomComplexTest, ColourSwatchLayoutsAtApplicationScales)
{
    const QColor foreground(210, 40, 60);
    const QColor background(30, 170, 80);
    const QColor windowBase = Style::extendedColor(Style::WindowBase, QColor());
    ASSERT_TRUE(windowBase.isValid());

    struct Layout {
        int n;
        // x, y and side of the background, foreground, white and black
        // squares before scaling.
        double back[3];
        double front[3];
        double white[3];
        double black[3];
    };
    const Layout layouts[] = {
        {7, {21, 23, 38}, {2, 3, 39}, {7, 53, 8}, {1, 48, 9}},
        {8, {16, 16, 18}, {2, 2, 19}, {5, 28, 6}, {1, 24, 7}},
    };
    for (const double appScale : {1.0, 2.0}) {
        // The swatches follow the application style's factor, so this call is the one that must
        // change the picture.
        appStyle_->setScaleFactor(appScale);
        // The drawing style's own scale does not move the swatches.
        style_->setScaleFactor(1.5);
        for (const Layout& l : layouts) {
            SCOPED_TRACE(::testing::Message() << "+" << l.n << " at S=" << appScale);
            // Scales position and side separately and rounds each down. At a scale of 2 the first
            // background square {21, 23, 38} becomes (42, 46) with side 76; its outline ends at
            // column 118 and row 122, still inside the 130-pixel canvas.
            const auto square = [appScale](const double (&v)[3]) {
                const auto t = [appScale](double value) { return static_cast<int>(std::floor(value * appScale)); };
                return QRect(t(v[0]), t(v[1]), t(v[2]), t(v[2]));
            };
            GUI::ColorSwatchesStyleOption option;
            option.rect = QRect(0, 0, 130, 130);
            option.palette = pal_;
            option.state = QStyle::State_Enabled;
            option.foreground = foreground;
            option.background = background;

            Model expected(130, 130);
            const QRect back = square(l.back);
            // The painting order is part of the result because the squares overlap. At a scale of
            // 1 in the + 7 layout, the background starts at (21, 23) and the foreground's white
            // outline reaches (41, 42), so the foreground has to be painted later.
            expected.rect(back, active(QPalette::Midlight), background);
            // The second frame lies directly inside the first, one pixel in, and this distance
            // does not grow with the scale.
            expected.rect(back.adjusted(1, 1, -1, -1), windowBase, std::nullopt);
            const QRect front = square(l.front);
            // Outermost ring of the foreground square: black, one pixel outside the white outline
            // painted next.
            expected.rect(front.adjusted(-1, -1, 1, 1), QColor(Qt::black), std::nullopt);
            expected.rect(front, QColor(Qt::white), foreground);
            expected.rect(square(l.white), QColor(Qt::black), QColor(Qt::white));
            // Last, because it overlaps the white square: in the + 7 layout the black one's
            // outline ends at (10, 57) and the white one's starts at (7, 53).
            expected.rect(square(l.black), QColor(Qt::white), QColor(Qt::black));
            EXPECT_TRUE(sameImage(draw(l.n, &option, QSize(130, 130)), expected.image));
        }
    }
}

// --- + 9 colour-component slider -------------------------------------------

TEST_F(CustomComplexTest, ColourSliderGrooveAndDiamondHandle)
{
    const QRgb light = 0xffb4e6b4;
    const QColor grooveColour(250, 220, 160);
    const QColor handlePen = Style::extendedColor(Style::RGBSliderHandleColor, QColor());
    ASSERT_TRUE(handlePen.isValid());
    // Guards the pixel check further down. The edge pixels are tested for being darker than 130,
    // which says something only if the pen itself is clearly darker than that.
    ASSERT_LE(std::max({handlePen.red(), handlePen.green(), handlePen.blue()}), 100);

    struct Case {
        double styleScale;
        double appScale;
        bool withWidget;
    };
    // The two scales are varied one at a time to show what each does: the drawing style's factor
    // sets the groove's thickness, the application's moves the handle up. The last case has no
    // widget, so the option's rectangle takes the place of the widget's contents.
    const Case cases[] = {{1.0, 1.0, true}, {2.0, 1.0, true}, {1.0, 2.0, true}, {2.0, 2.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "s=" << c.styleScale << " S=" << c.appScale << " widget "
                                          << c.withWidget);
        style_->setScaleFactor(c.styleScale);
        appStyle_->setScaleFactor(c.appScale);
        QWidget widget;
        widget.resize(120, 40);
        widget.setContentsMargins(3, 2, 4, 1);
        const QRect contents = c.withWidget ? widget.contentsRect() : QRect(5, 1, 110, 36);

        GUI::ColorSliderStyleOption option;
        // With a widget the option holds the whole 120 x 40 area, not the contents, so a groove
        // laid out from option.rect would end up in the wrong place.
        option.rect = c.withWidget ? QRect(0, 0, 120, 40) : contents;
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
        option.handlePosition = 30;
        option.handleHalfLength = 4;
        option.grooveBrush = grooveColour;

        QImage actual = StyleTest::canvas(120, 40, light);
        {
            QPainter painter(&actual);
            style_->drawComplexControl(custom(9), &option, &painter, c.withWidget ? &widget : nullptr);
        }

        const int thickness = static_cast<int>(std::floor(6 * c.styleScale));
        const int j = 4;
        // Centred in the contents' height but without adding contents.top(). In the first case the
        // contents run from row 2 to 38, so g = (37 - 6) / 2 = 15 and the groove covers (7, 15) to
        // (111, 20).
        const int g = (contents.bottom() - contents.top() + 1 - thickness) / 2;
        const QRect groove(QPoint(contents.left() + j, g), QPoint(contents.right() - j, g + thickness - 1));
        Model expected(120, 40, light);
        expected.fill(groove, grooveColour);
        // Moving only the top left corner out by one makes the outline surround the groove on all
        // sides, since drawRect puts its right and bottom lines one pixel further out anyway:
        // columns 6 to 112 and rows 14 to 21 in the first case.
        expected.rect(groove.adjusted(-1, -1, 0, 0), QColor(Qt::darkGray), std::nullopt);

        // The diamond around (p + j, g - T + j): Manhattan distance j from
        // its centre to its edges, a 1.1-pixel antialiased pen on them.
        const int T = static_cast<int>(std::floor(c.appScale));
        const QPointF centre(30 + j, g - T + j);
        // Measured from pixel centres. With a whole-numbered centre, both terms end in .5 and
        // their sum is a whole number, so comparing it with == below is exact.
        const auto distance = [&centre](int x, int y) {
            return std::abs(x + 0.5 - centre.x()) + std::abs(y + 0.5 - centre.y());
        };
        EXPECT_TRUE(sameImage(actual, expected.image, [&](int x, int y) { return distance(x, y) < j + 2; }));
        int inside = 0;
        int onEdge = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 120; ++x) {
                const double d = distance(x, y);
                // Far enough in to be pure white: a pixel reaches 1 from its centre in this
                // distance, so at most 3, while the 1.1-pixel pen around 4 starts at about 4 -
                // 0.78 = 3.22.
                if (d <= j - 2) {
                    ++inside;
                    EXPECT_EQ(actual.pixel(x, y), 0xffffffffu) << x << "," << y;
                }
                // Pixels centred on an edge, away from the corners, are
                // mostly pen.
                const double dx = std::abs(x + 0.5 - centre.x());
                if (d == j && dx > 1 && dx < j - 1) {
                    ++onEdge;
                    const QColor pixel = QColor::fromRgba(actual.pixel(x, y));
                    EXPECT_LE(std::max({pixel.red(), pixel.green(), pixel.blue()}), 130) << x << "," << y;
                }
            }
        }
        EXPECT_GT(inside, 0);
        // dx can be 1.5 or 2.5 here, which with d = 4 makes two pixels on each of the four edges.
        // The exact count proves that the loop above did test them.
        EXPECT_EQ(onEdge, 8);
    }

    // The diamond switches antialiasing on and leaves it off.
    GUI::ColorSliderStyleOption option;
    option.rect = QRect(0, 0, 60, 20);
    option.handleHalfLength = 4;
    QImage image = StyleTest::canvas(60, 20, light);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    style_->drawComplexControl(custom(9), &option, &painter, nullptr);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
}

// --- + 10 range slider ----------------------------------------------------------

TEST_F(CustomComplexTest, RangeSliderTrackMiddleAndHandles)
{
    const QColor middleArea = Style::extendedColor(Style::DualSliderMiddleArea, QColor());
    const QColor sliderFrame = Style::extendedColor(Style::SliderFrame, QColor());
    ASSERT_TRUE(middleArea.isValid());
    ASSERT_TRUE(sliderFrame.isValid());

    struct Case {
        const char* name;
        bool enabled;
        bool middleHovered, middlePressed;
        bool leftHovered, leftPressed;
        bool rightHovered, rightPressed;
        double appScale;
    };
    // Also pins the odd combinations: a pressed middle ignores its hover, a handle pressed without
    // hover looks idle, and a disabled slider ignores its handles' states.
    const Case cases[] = {
        {"idle", true, false, false, false, false, false, false, 1.0},
        {"middle hovered", true, true, false, false, false, false, false, 1.0},
        {"middle pressed", true, false, true, false, false, false, false, 1.0},
        {"middle pressed and hovered", true, true, true, false, false, false, false, 2.0},
        {"left hovered", true, false, false, true, false, false, false, 1.0},
        {"left pressed while hovered, right hovered", true, false, false, true, true, true, false, 2.0},
        {"right pressed without hover", true, false, false, false, false, false, true, 1.0},
        {"disabled, everything hovered and pressed", false, true, true, true, true, true, true, 1.5},
    };
    // (4, 2) to (123, 21); inset 2, middle offset 1; handles 11 wide,
    // centred at 30 and 80 with edges 5 and 6.
    const QRect rect(4, 2, 120, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appStyle_->setScaleFactor(c.appScale);
        DualSliderStyleOption option;
        option.rect = rect;
        option.palette = pal_;
        option.state = c.enabled ? QStyle::State_Enabled : QStyle::State_None;
        option.halfHandle = 5;
        option.otherHalf = 6;
        option.reserved = 1;
        option.leftPosition = 30;
        option.rightPosition = 80;
        // The middle part's states travel in the fields named anyHovered and anyActive; the
        // handles have fields of their own.
        option.anyHovered = c.middleHovered;
        option.anyActive = c.middlePressed;
        option.leftHovered = c.leftHovered;
        option.leftActive = c.leftPressed;
        option.rightHovered = c.rightHovered;
        option.rightActive = c.rightPressed;
        option.handleLength = 11;
        option.verticalInset = 2;
        const QImage actual = draw(10, &option, QSize(130, 26));

        QColor middle = middleArea;
        // Pressed comes before hovered, and there is no check for enabled: in the disabled case
        // the middle is still lightened by 130.
        if (c.middlePressed)
            middle = middle.lighter(130);
        else if (c.middleHovered)
            middle = middle.lighter(120);
        const auto handleFill = [&](bool hovered, bool pressed) {
            QColor fill = current(QPalette::Button).lighter(c.enabled ? 120 : 105);
            // Being pressed counts only together with being hovered. The second lightening works
            // on the already lightened fill, so a pressed, hovered handle is
            // Button.lighter(120).lighter(120).
            if (c.enabled && hovered)
                fill = fill.lighter(pressed ? 120 : 110);
            return fill;
        };
        // Both distances are rounded down after scaling: application scales of 1, 1.5 and 2 give a
        // gap of 2, 3 and 4, and an inset of 0, 0 and 1.
        const int gap = static_cast<int>(std::floor(2 * c.appScale));
        const int inset = static_cast<int>(std::floor(0.5 * c.appScale));

        Model expected(130, 26);
        // The outline adds a pixel to the right and bottom, so the track covers (4, 4) to (123,
        // 19): the option's full width, with 2 pixels kept free above and below.
        expected.rect(QRect(QPoint(4, 4), QPoint(122, 18)), current(QPalette::Midlight), current(QPalette::Button));
        // Columns 4 + 30 = 34 to 4 + 80 - 1 = 83. It has no outline, and its last row, 19, is the
        // one with the track's bottom line, so it must follow the track. The handles come after it
        // and cover both of its ends.
        expected.rect(QRect(QPoint(34, 6), QPoint(83, 19)), std::nullopt, middle);
        struct Handle {
            int x;
            bool hovered;
            bool pressed;
        };
        // x = 4 + 30 + 1 - 5 and 4 + 80 + 1 - 6.
        for (const Handle& h : {Handle{30, c.leftHovered, c.leftPressed}, Handle{79, c.rightHovered, c.rightPressed}}) {
            // The handle spans x .. x + 10 and y 4 .. 19; its body ends one
            // pixel short of both.
            expected.rect(QRect(QPoint(h.x, 4), QPoint(h.x + 9, 18)), sliderFrame, handleFill(h.hovered, h.pressed));
            // Centre column of the handle: (30 + 40 - 1) / 2 + 1 = 35 on the left and (79 + 89 -
            // 1) / 2 + 1 = 84 on the right, with integer division.
            const int mx = (h.x + h.x + 10 - 1) / 2 + 1;
            for (const int x : {mx - gap, mx, mx + gap})
                expected.line(x, 4 + inset + 1, x, 19 - inset - 1, active(QPalette::Midlight));
        }
        EXPECT_TRUE(sameImage(actual, expected.image));
        // Between the handles the middle lies over the track.
        EXPECT_EQ(actual.pixel(60, 10), over(middle, current(QPalette::Button).rgba()));
    }
}

// --- colours without a program style ------------------------------------------

TEST_F(CustomComplexTest, FallbackColoursUnderAForeignApplicationStyle)
{
    // QApplication takes ownership of the new style. The drawing is still done by style_, so what
    // changes below shows that the extended colours are looked up through the application's style,
    // with a palette colour as the fallback.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    GUI::DockPanelGroupStyleOption group;
    group.rect = QRect(0, 0, 60, 30);
    group.palette = pal_;
    group.headerHeight = 16;
    group.tabCount = 2;
    const QImage groupImage = draw(6, &group, QSize(64, 34));
    // Row 14 is the tab line, at headerHeight - 2. Under a foreign style it is expected in the
    // palette's current Dark.
    EXPECT_EQ(groupImage.pixel(30, 14), current(QPalette::Dark).rgba());

    DualSliderStyleOption slider;
    slider.rect = QRect(0, 0, 100, 20);
    slider.palette = pal_;
    slider.state = QStyle::State_Enabled;
    slider.halfHandle = 5;
    slider.otherHalf = 5;
    slider.leftPosition = 20;
    slider.rightPosition = 70;
    slider.handleLength = 10;
    slider.anyHovered = true;
    const QImage sliderImage = draw(10, &slider, QSize(104, 24));
    // The middle in Dark (current) lightened for the hover; the handle's
    // frame in Mid (active).
    EXPECT_EQ(sliderImage.pixel(45, 10), current(QPalette::Dark).lighter(120).rgba());
    // Column 16 is the left handle's outline: 0 + 20 + 1 - 5. The 1 is the reserved value, which
    // this record leaves at its default, so another default would move the column to read.
    EXPECT_EQ(sliderImage.pixel(16, 10), active(QPalette::Mid).rgba());
}

// --- option kinds ------------------------------------------------------------------

TEST_F(CustomComplexTest, OnlyTheRecordsOwnKindIsDrawn)
{
    DockItem item(QRect(2, 2, 16, 16), QMargins(1, 1, 1, 1));
    QIcon icon;
    icon.addPixmap(solid(Qt::red), QIcon::Normal, QIcon::Off);
    // Fills the fields common to all options in the same way for the right and the wrong records,
    // so that a blank image can be put down to the option's kind.
    const auto prepare = [this](QStyleOptionComplex& option) {
        option.rect = QRect(0, 0, 30, 24);
        option.palette = pal_;
        option.state = QStyle::State_Enabled;
    };
    // The explicit return type lets the branches return different record types. Each shared_ptr
    // keeps the deleter of the type it was made with, so the record's own members are destroyed
    // properly although QStyleOption has no virtual destructor.
    const auto record = [&](int n) -> std::shared_ptr<QStyleOptionComplex> {
        switch (n) {
        case 2: {
            auto o = std::make_shared<GUI::IconButtonStyleOption>();
            o->icon = icon;
            return o;
        }
        case 3: {
            auto o = std::make_shared<GUI::MainWindowStyleOption>();
            // Stores the address of the test's local item, which outlives the records made in the
            // loop.
            o->left = {&item};
            return o;
        }
        case 4: {
            auto o = std::make_shared<GUI::LineDockStyleOption>();
            o->area = Qt::LeftDockWidgetArea;
            return o;
        }
        case 6: {
            auto o = std::make_shared<GUI::DockPanelGroupStyleOption>();
            o->headerHeight = 10;
            return o;
        }
        case 7:
        case 8: {
            auto o = std::make_shared<GUI::ColorSwatchesStyleOption>();
            o->foreground = QColor(Qt::red);
            o->background = QColor(Qt::green);
            return o;
        }
        case 9: {
            auto o = std::make_shared<GUI::ColorSliderStyleOption>();
            o->handleHalfLength = 3;
            o->grooveBrush = QColor(Qt::yellow);
            return o;
        }
        case 10: {
            auto o = std::make_shared<DualSliderStyleOption>();
            o->handleLength = 6;
            o->rightPosition = 20;
            return o;
        }
        // Number 5 ends up here: it draws any complex option and has no record type, which is also
        // why the loop below leaves it out.
        default:
            return nullptr;
        }
    };

    const QImage blank = StyleTest::canvas(30, 24, kBackground);
    for (const int n : {2, 3, 4, 6, 7, 8, 9, 10}) {
        SCOPED_TRACE(::testing::Message() << "+" << n);
        const auto own = record(n);
        ASSERT_TRUE(own);
        prepare(*own);
        EXPECT_NE(draw(n, own.get(), QSize(30, 24)), blank) << "its own record draws";

        QStyleOptionSlider slider;
        QStyleOptionSpinBox spinBox;
        QStyleOptionComboBox comboBox;
        // A filled-in record of another control, so it is the type that gets refused and not an
        // empty record that happens to paint nothing.
        const auto other = record(n == 2 ? 6 : 2);
        std::vector<std::pair<const char*, QStyleOptionComplex*>> wrong = {
            {"slider", &slider}, {"spin box", &spinBox}, {"combo box", &comboBox}, {"another record", other.get()}};
        for (auto& [name, option] : wrong) {
            prepare(*option);
            EXPECT_EQ(draw(n, option, QSize(30, 24)), blank) << name;
        }
        // The same object drew a few lines above, so only the version can be the reason for the
        // blank image now.
        own->version = 0;
        EXPECT_EQ(draw(n, own.get(), QSize(30, 24)), blank) << "version 0";
    }
}

TEST_F(CustomComplexTest, TheStyleTakesNumbersTwoToTenOnly)
{
    ProbeStyle style;
    QImage image = StyleTest::canvas(10, 10, kBackground);
    QPainter painter(&image);
    // Of a kind no record has, so that only the number decides.
    QStyleOptionSlider option;
    // Runs past both ends of the range, so 0 and 1 as well as 11 and 12 must be refused. Only the
    // return value is checked; what may have been painted on the way is not.
    for (int n = 0; n <= 12; ++n)
        EXPECT_EQ(style.takes(custom(n), &option, &painter), n >= 2 && n <= 10) << "+" << n;
    // The hook also has to turn down Qt's standard controls, whose numbers lie below
    // CC_CustomBase.
    EXPECT_FALSE(style.takes(QStyle::CC_Slider, &option, &painter));
    EXPECT_FALSE(style.takes(QStyle::CC_ScrollBar, &option, &painter));
}

} // namespace
