// The base style's bars, frames and grips, drawn into images with hand-built
// options: every expected image is built pixel by pixel from the drawing
// rules (outlines, fills, lines), never stored.

#include "StyleTestApp.h"

#include "style/base/IlvexStyle.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"
#include "style/palette/ExtendedRole.h"

#include <QApplication>
#include <QCommonStyle>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>
#include <utility>

using namespace Ilvex;

namespace {

// Registering at namespace scope runs before main, so the environment is known to GoogleTest
// before the first test starts. GoogleTest takes ownership of the object, so nothing here deletes
// it; the pointer exists only to give the call a place outside a function.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_stylebars_test"));

// Fully opaque, because sameImage compares alpha exactly and over returns opaque colours. The
// three channels differ from each other, so a swapped or lost channel changes the pixel value.
constexpr QRgb kBackground = 0xff123456;


QImage canvas(int width, int height)
{
    return StyleTest::canvas(width, height, kBackground);
}

// An alpha colour laid over the opaque background colour.
QRgb over(const QColor& colour, QRgb background)
{
    // The alpha of the background argument is ignored and qRgb makes the result opaque, so the
    // function fits opaque backgrounds only.
    const int a = colour.alpha();
    // Adding 127 before the division rounds to the nearest value instead of down. With c = 255, a
    // = 128 and b = 18 the sum is 32640 + 2286 + 127 = 35053, which gives 137, while the exact mix
    // is about 136.96. An alpha of 0 gives b back unchanged.
    const auto mix = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
    return qRgb(mix(colour.red(), qRed(background)), mix(colour.green(), qGreen(background)),
                mix(colour.blue(), qBlue(background)));
}

// The expected picture, built by the rules with which QPainter draws
// aliased 1-pixel shapes: a QRect outline covers left .. right + 1 and
// top .. bottom + 1, its brush shows strictly inside; an optional clip
// keeps every change within a rectangle.
class Expected {
public:
    // The start image is held by value, and QImage detaches on the first write, so the caller's
    // canvas stays as it was.
    explicit Expected(const QImage& start)
        : image_(start)
    {
    }
    // An invalid rectangle, which is also what a default-constructed QRect is, means no clipping
    // at all. Passing an empty rectangle therefore does not hide the drawing but lets everything
    // through.
    void setClip(const QRect& clip) { clip_ = clip; }
    // All the shape methods below end here, so clipping, image bounds and blending are handled in
    // this one place, and shapes may run past the clip or the image edge without harm.
    void set(int x, int y, const QColor& colour)
    {
        if (clip_.isValid() && !clip_.contains(x, y))
            return;
        if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
            return;
        // A translucent colour is laid over whatever the pixel holds now, so earlier shapes show
        // through and the order of calls matters. Setting the same pixel twice with such a colour
        // blends it twice.
        image_.setPixel(x, y, colour.alpha() == 255 ? colour.rgba() : over(colour, image_.pixel(x, y)));
    }
    // The rectangle (9,6) to (38,18) paints columns 9 and 39 and rows 6 and 18 + 1 = 19. Each
    // corner is set by both loops, which makes no difference for an opaque colour but would blend
    // a translucent one twice there.
    void outline(const QRect& r, const QColor& colour)
    {
        for (int x = r.left(); x <= r.right() + 1; ++x) {
            set(x, r.top(), colour);
            set(x, r.bottom() + 1, colour);
        }
        for (int y = r.top(); y <= r.bottom() + 1; ++y) {
            set(r.left(), y, colour);
            set(r.right() + 1, y, colour);
        }
    }
    // For the rectangle (9,6) to (38,18) this fills columns 10 to 38 and rows 7 to 18, exactly
    // what outline leaves free for the same rectangle. The two can thus be called in either order,
    // and a rectangle one pixel wide or high has no inside.
    void inside(const QRect& r, const QColor& colour)
    {
        for (int y = r.top() + 1; y <= r.bottom(); ++y)
            for (int x = r.left() + 1; x <= r.right(); ++x)
                set(x, y, colour);
    }
    // Unlike outline, this covers exactly width times height pixels, left to right and top to
    // bottom inclusive, as a fillRect does. An empty rectangle paints nothing, since its right or
    // bottom lies before its left or top.
    void area(const QRect& r, const QColor& colour)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                set(x, y, colour);
    }
    // Both end points are painted and may come in either order; equal ends give one pixel.
    void hLine(int x1, int x2, int y, const QColor& colour)
    {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            set(x, y, colour);
    }
    void vLine(int x, int y1, int y2, const QColor& colour)
    {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            set(x, y, colour);
    }
    const QImage& image() const { return image_; }

private:
    QImage image_;
    // Stays invalid, and so without effect, until setClip is called with a valid rectangle.
    QRect clip_;
};

// Equal images, or the first differing pixels as the failure message.
// Alpha blends may round a channel by one, so blended pictures allow a
// tolerance.
::testing::AssertionResult sameImage(const QImage& actual, const QImage& expected, int tolerance = 0)
{
    // Counts all differing pixels, not only the ones that get listed, so the failure message gives
    // the full number next to the first few positions.
    int shown = 0;
    QString report;
    // The loops run over the size of the expected image, so the actual image must be at least that
    // large; the tests give both the same canvas size.
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // The tolerance applies to each colour channel separately, while alpha has to match
            // exactly at any tolerance.
            const bool close = std::abs(qRed(a) - qRed(e)) <= tolerance && std::abs(qGreen(a) - qGreen(e)) <= tolerance
                               && std::abs(qBlue(a) - qBlue(e)) <= tolerance && qAlpha(a) == qAlpha(e);
            // The increment sits behind the test for a difference, so it runs for every differing
            // pixel, and the comparison with 6 limits only what goes into the report.
            if (!close && shown++ < 6)
                report += QStringLiteral(" (%1,%2) is %3, expected %4;")
                              .arg(x)
                              .arg(y)
                              .arg(a, 8, 16, QLatin1Char('0'))
                              .arg(e, 8, 16, QLatin1Char('0'));
        }
    }
    if (shown == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << shown << " pixels differ:" << report.toStdString();
}

// The program style of the application (skins load at its scale, the grip
// image comes from its folder) and a drawing style of the test's own.
class BarsTest : public ::testing::Test {
protected:
    // A new style for each test keeps a scale factor set in one test from reaching the next.
    // Within a test the factor stays until it is set again, which is why the tables with a scale
    // set it for each case.
    void SetUp() override { style_ = std::make_unique<Style::IlvexStyle>(); }
    void TearDown() override { style_.reset(); }
    template <typename Option>
    QImage draw(QStyle::ControlElement element, const Option& option, const QSize& size,
                const QWidget* widget = nullptr)
    {
        // Painting starts on the plain background, so a pixel the style leaves alone keeps
        // kBackground. Tests for drawing nothing compare the result with a bare canvas.
        QImage image = canvas(size.width(), size.height());
        QPainter painter(&image);
        // The style receives the option as a plain QStyleOption pointer and can recognise the real
        // kind only by the type and version that the option's constructor stored in it.
        style_->drawControl(element, &option, &painter, widget);
        return image;
    }
    static std::unique_ptr<QWidget> shaped(const char* shape)
    {
        // The widget has no parent and is never shown; it only carries the property the style is
        // expected to look at. The caller must keep the returned pointer alive while it draws.
        auto widget = std::make_unique<QWidget>();
        // A null or empty name leaves the property unset, so the case tables can use an empty
        // string for a widget without a shape.
        if (shape && *shape)
            widget->setProperty("ilvexShape", QString::fromLatin1(shape));
        return widget;
    }

    std::unique_ptr<Style::IlvexStyle> style_;
    // The colours below are computed from this palette and from each other, and members are
    // initialised in the order of their declaration, so these four lines must keep their order.
    const QPalette pal_ = StyleTest::distinctPalette();
    const QColor window_ = pal_.color(QPalette::Window);
    // QColor::darker divides the HSV value by the factor in hundredths, here by 1.78.
    const QColor windowDark_ = window_.darker(178);
    // The background mix without a widget: Window and window-dark half and half.
    const QColor backgroundMix_ = Style::mixColors(window_, windowDark_, 50);
};

// --- header sections ---------------------------------------------------------

TEST_F(BarsTest, HeaderSectionsOverlapTheirNeighbourAndShowThePressedLook)
{
    struct Case {
        const char* name;
        Qt::Orientation orientation;
        QStyleOptionHeader::SectionPosition position;
        QStyle::State state;
    };
    // The pressed look needs both enabled and sunken. The sunken but disabled case and the plain
    // enabled ones must all give the normal look, whichever position the section has.
    const Case cases[] = {
        {"horizontal middle", Qt::Horizontal, QStyleOptionHeader::Middle, QStyle::State_Enabled},
        {"horizontal only one", Qt::Horizontal, QStyleOptionHeader::OnlyOneSection, QStyle::State_Enabled},
        {"horizontal beginning pressed", Qt::Horizontal, QStyleOptionHeader::Beginning,
         QStyle::State_Enabled | QStyle::State_Sunken},
        {"horizontal pressed but disabled", Qt::Horizontal, QStyleOptionHeader::End, QStyle::State_Sunken},
        {"vertical middle", Qt::Vertical, QStyleOptionHeader::Middle, QStyle::State_Enabled},
        {"vertical only one pressed", Qt::Vertical, QStyleOptionHeader::OnlyOneSection,
         QStyle::State_Enabled | QStyle::State_Sunken},
    };
    const QRect r(10, 6, 30, 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionHeader option;
        option.rect = r;
        option.palette = pal_;
        option.orientation = c.orientation;
        option.position = c.position;
        option.state = c.state;
        const QImage actual = draw(QStyle::CE_HeaderSection, option, QSize(50, 30));

        const bool pressed = (c.state & QStyle::State_Enabled) && (c.state & QStyle::State_Sunken);
        const QColor buttonLight = pal_.color(QPalette::Button).lighter(104);
        const QColor fill = pressed ? window_.darker(110) : buttonLight;
        const QColor inner = pressed ? window_.darker(114) : buttonLight;
        // A horizontal section starts one pixel further left unless it is the only one, whereas a
        // vertical section starts one pixel higher at any position, the only one included.
        const int j = c.orientation == Qt::Horizontal && c.position != QStyleOptionHeader::OnlyOneSection ? 1 : 0;
        const int v = c.orientation == Qt::Vertical ? 1 : 0;
        Expected expected(canvas(50, 30));
        // For a horizontal middle section, r spans columns 10 to 39 and the rectangle is (9,6) to
        // (38,18). Its outline covers columns 9 to 39 and rows 6 to 19, so it takes the
        // neighbour's last column and still ends on the last column and row of r.
        expected.outline(QRect(QPoint(r.left() - j, r.top() - v), QPoint(r.right() - 1, r.bottom() - 1)), windowDark_);
        // One pixel in from the dark outline on every side. In the horizontal middle case it is
        // (10,7) to (37,17), whose outline covers columns 10 to 38 and rows 7 to 18, right inside
        // the dark frame.
        const QRect innerRect(QPoint(r.left() + 1 - j, r.top() + 1 - v), QPoint(r.right() - 2, r.bottom() - 2));
        expected.inside(innerRect, fill);
        // Differs from the fill only in the pressed look, where the inner line is a little darker,
        // 114 against 110. In the normal look both are the same colour and the line cannot be told
        // from the fill.
        expected.outline(innerRect, inner);
        EXPECT_TRUE(sameImage(actual, expected.image()));
    }
}

// --- size grip ---------------------------------------------------------------

TEST_F(BarsTest, SizeGripShowsTheSkinOfItsStateFiveAboveTheRectangle)
{
    struct Case {
        QStyle::State state;
        const char* skin;
    };
    // The order of precedence shows in the table: without State_Enabled the disabled skin is used
    // even when hovered and sunken, and among the enabled states sunken wins over hover.
    const Case cases[] = {
        {QStyle::State_Enabled, "skin/statusbar-resizeico.png"},
        {QStyle::State_Enabled | QStyle::State_MouseOver, "skin/statusbar-resizeico-hover.png"},
        {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken,
         "skin/statusbar-resizeico-clicked.png"},
        {QStyle::State_MouseOver | QStyle::State_Sunken, "skin/statusbar-resizeico-disabled.png"},
        {QStyle::State_None, "skin/statusbar-resizeico-disabled.png"},
    };
    // The four skins differ, so the picture tells which one was drawn.
    std::set<QByteArray> pictures;
    for (const Case& c : cases) {
        QPixmap pixmap;
        ASSERT_TRUE(style_->skinPixmap(c.skin, pixmap)) << c.skin;
        const QImage image = pixmap.toImage();
        // QByteArray copies the bytes, so the set stays valid after the image of this round is
        // gone.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    // Five cases name four skins, as the disabled one occurs twice. A smaller set would mean that
    // two skins look alike and the comparison below could not tell a wrong choice.
    ASSERT_EQ(pictures.size(), 4u);

    const QRect r(6, 9, 16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        QStyleOption option;
        option.rect = r;
        option.palette = pal_;
        option.state = c.state;
        const QImage actual = draw(QStyle::CE_SizeGrip, option, QSize(40, 40));
        QPixmap pixmap;
        style_->skinPixmap(c.skin, pixmap);
        QImage expected = canvas(40, 40);
        {
            QPainter painter(&expected);
            // The top of r is 9, so the skin starts at (6,4), above the option's rectangle. The
            // inner block ends the painter before the image is compared.
            painter.drawPixmap(r.left(), r.top() - 5, pixmap);
        }
        EXPECT_TRUE(sameImage(actual, expected));
    }
}

// --- splitter ----------------------------------------------------------------

// The grip image as stored, indexed, with the colour each table entry gets:
// 1 the background mix at alpha 170, 2 its half mix with Light, 3 Light.
struct GripImage {
    // Kept in its indexed form, since the expected colours are chosen by table index and not by
    // the stored colour.
    QImage raw;
    QColor entry[4];
};

GripImage gripImage(const QColor& backgroundMix, const QColor& light)
{
    GripImage grip;
    grip.raw = QImage(QStringLiteral(":/Styles/IlvexStyle/skin/toolbar-handle-simple.png"));
    // Entry 0 keeps the colour from the image's own table; only the entries 1 to 3 are replaced.
    grip.entry[0] = QColor::fromRgba(grip.raw.color(0));
    QColor first = backgroundMix;
    first.setAlpha(170);
    grip.entry[1] = first;
    // Integer halves, rounded down, taken from the colour channels alone. The alpha of 170 plays
    // no part in the mix and is set on the result afterwards.
    const int mixed[3] = {(first.red() + light.red()) / 2, (first.green() + light.green()) / 2,
                          (first.blue() + light.blue()) / 2};
    grip.entry[2] = QColor(mixed[0], mixed[1], mixed[2], 170);
    grip.entry[3] = light;
    return grip;
}

// The image must be indexed and its pixels may use only the indices 0 to 3, as entry has four
// places. An entry with alpha 0 leaves the pixel below unchanged, because set blends every colour
// that is not opaque.
void addGripCopy(Expected& expected, const GripImage& grip, const QPoint& at)
{
    for (int y = 0; y < grip.raw.height(); ++y)
        for (int x = 0; x < grip.raw.width(); ++x)
            expected.set(at.x() + x, at.y() + y, grip.entry[grip.raw.pixelIndex(x, y)]);
}

TEST_F(BarsTest, SplitterGripRepeatsTheRecolouredImageInAThirdOfTheHandle)
{
    const GripImage grip = gripImage(backgroundMix_, pal_.color(QPalette::Light));
    // Checked before the drawing loop, as a missing image has no table and no height to build an
    // expected picture from.
    ASSERT_FALSE(grip.raw.isNull());
    ASSERT_GE(grip.raw.colorCount(), 4);
    // The image height plus a gap of two pixels. The same step is used along both orientations, so
    // a vertical splitter's copies are also spaced by the height and not by the width.
    const int step = grip.raw.height() + 2;
    struct Case {
        bool horizontal;
        int length; // the handle's long side; the short side is 7
    };
    // 9 gives a 3-pixel grip (no copy fits), 15 one copy, 30 two, 31 two.
    const Case cases[] = {{true, 9}, {true, 15}, {true, 30}, {true, 31}, {false, 9}, {false, 30}, {false, 47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.horizontal ? "horizontal " : "vertical ") << c.length);
        // State_Horizontal describes the splitter, not the handle: its panes lie side by side, so
        // the handle stands upright, 7 wide and c.length high.
        const QRect r = c.horizontal ? QRect(4, 3, 7, c.length) : QRect(4, 3, c.length, 7);
        QStyleOption option;
        option.rect = r;
        option.palette = pal_;
        option.state = QStyle::State_Enabled | (c.horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        const QImage actual = draw(QStyle::CE_Splitter, option, QSize(60, 60));

        Expected expected(canvas(60, 60));
        const int w = r.width();
        const int h = r.height();
        if (c.horizontal) {
            // The grip takes the middle third of the handle. With length 30, r runs from row 3 to
            // 32, the middle is 35 / 2 = 17, and 17 - 30 / 6 = 12 is the first row of a grip 10
            // pixels long.
            const int gripTop = (r.top() + r.bottom()) / 2 - h / 6;
            // Integer division drops a copy that would not fit with its gap, so a short handle
            // gets none. The copies start at the grip's beginning and any rest stays free at its
            // end.
            for (int i = 0; i < (h / 3) / step; ++i)
                addGripCopy(expected, grip, QPoint(r.left() + (w - 2) / 2, gripTop + i * step));
        } else {
            const int gripLeft = (r.left() + r.right()) / 2 - w / 6;
            for (int i = 0; i < (w / 3) / step; ++i)
                addGripCopy(expected, grip, QPoint(gripLeft + i * step, r.top() + (h - 2) / 2));
        }
        EXPECT_TRUE(sameImage(actual, expected.image(), 1));
    }
}

TEST_F(BarsTest, HoveredSplitterIsFilledFirst)
{
    const QColor hover = style_->ownExtendedColor(Style::Splitter1, QColor(255, 255, 255, 128));
    const GripImage grip = gripImage(backgroundMix_, pal_.color(QPalette::Light));
    const QRect r(2, 2, 7, 20);
    // The lone flag is wrapped in QStyle::State because a braced list in a range-based for needs
    // elements of one type, and the combined flags already have that type.
    for (const QStyle::State state : {QStyle::State_Enabled | QStyle::State_MouseOver, QStyle::State(QStyle::State_MouseOver)}) {
        const bool lit = state & QStyle::State_Enabled;
        SCOPED_TRACE(lit ? "enabled" : "disabled");
        QStyleOption option;
        option.rect = r;
        option.palette = pal_;
        option.state = state | QStyle::State_Horizontal;
        const QImage actual = draw(QStyle::CE_Splitter, option, QSize(12, 26));
        Expected expected(canvas(12, 26));
        // Goes in before the grip, since the translucent grip colours must blend with the hover
        // fill and not with the bare background. A disabled handle gets no fill but still shows
        // its grip.
        if (lit)
            expected.area(r, hover);
        // With a height of 20 the grip is 20 / 3 = 6 pixels long, which holds one copy. It starts
        // at row (2 + 21) / 2 - 20 / 6 = 11 - 3 = 8 and at column 2 + (7 - 2) / 2 = 4.
        addGripCopy(expected, grip, QPoint(r.left() + 2, (r.top() + r.bottom()) / 2 - 3));
        // A pixel may be blended twice here, first by the hover fill and then by the grip, and
        // each blend can round by one.
        EXPECT_TRUE(sameImage(actual, expected.image(), 2));
    }
}

// --- scroll bars -------------------------------------------------------------

// The pixels of a solid arrow of count lines whose tip lies offset pixels
// from the centre in the direction (0 left, 1 up, 2 right, 3 down).
std::vector<QPoint> arrowPixels(QPoint centre, int count, int offset, int direction)
{
    std::vector<QPoint> points;
    const QPoint axis[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    const QPoint along = axis[direction];
    // Swapping the coordinates of an axis vector gives one at right angles to it. Its sign does
    // not matter, as the inner loop runs evenly from -k to k.
    const QPoint across(along.y(), along.x());
    // Line k lies offset - k pixels from the centre and is 2k + 1 pixels wide. With count 4,
    // offset 2 and direction left, the columns -2, -1, 0 and 1 from the centre hold 1, 3, 5 and 7
    // pixels, 16 in all.
    for (int k = 0; k < count; ++k)
        for (int i = -k; i <= k; ++i)
            points.push_back(centre + along * (offset - k) + across * i);
    return points;
}

TEST_F(BarsTest, ScrollBarButtonsDrawTheirOutlineAndArrowByShapeAndScale)
{
    enum Dir { Left, Up, Right, Down };
    struct Case {
        const char* shape;
        double scale;
        QStyle::ControlElement element;
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        QStyle::State state;
        // True for the button at the left or top end. It is stated apart from the element, because
        // a right-to-left layout swaps the ends of a horizontal bar.
        bool start;
        int count;
        int offset;
        Dir arrow;
    };
    const auto sub = QStyle::CE_ScrollBarSubLine;
    const auto add = QStyle::CE_ScrollBarAddLine;
    const auto on = QStyle::State_Enabled;
    const auto hover = QStyle::State_Enabled | QStyle::State_MouseOver;
    // Count and offset are written out instead of computed from the scale, so the table fixes the
    // rounding: ScrollMidi has 3 lines at offset 2 for 1.25 and 4 lines at offset 3 for 1.5.
    const Case cases[] = {
        {"", 1.0, sub, Qt::Horizontal, Qt::LeftToRight, on, true, 4, 2, Left},
        {"", 1.0, add, Qt::Horizontal, Qt::LeftToRight, on, false, 4, 2, Right},
        // In a right-to-left layout the sub-line button is the end one.
        {"", 1.0, sub, Qt::Horizontal, Qt::RightToLeft, on, false, 4, 2, Right},
        {"", 1.0, add, Qt::Horizontal, Qt::RightToLeft, on, true, 4, 2, Left},
        {"ScrollMini", 1.0, add, Qt::Horizontal, Qt::LeftToRight, on, false, 2, 1, Right},
        {"ScrollMini", 1.0, sub, Qt::Vertical, Qt::LeftToRight, on, true, 2, 1, Up},
        {"ScrollMini", 1.5, add, Qt::Vertical, Qt::LeftToRight, hover, false, 3, 1, Down},
        {"ScrollMidi", 1.5, sub, Qt::Vertical, Qt::LeftToRight, on, true, 4, 3, Up},
        {"ScrollMidi", 1.25, add, Qt::Horizontal, Qt::LeftToRight, hover | QStyle::State_Sunken, false, 3, 2,
         Right},
        {"", 2.0, add, Qt::Vertical, Qt::LeftToRight, on, false, 8, 4, Down},
        {"ScrollOver", 1.0, add, Qt::Horizontal, Qt::LeftToRight, on, false, 4, 2, Right},
        {"ScrollOver", 1.0, add, Qt::Vertical, Qt::LeftToRight, hover | QStyle::State_On, false, 4, 2, Down},
        {"ScrollOver", 1.0, sub, Qt::Vertical, Qt::LeftToRight, on, true, 4, 2, Up},
        // Hovering a disabled button keeps the plain arrow colour.
        {"", 1.0, sub, Qt::Horizontal, Qt::LeftToRight, QStyle::State_MouseOver, true, 4, 2, Left},
    };
    // The odd side length gives the square a true middle pixel, (13,12). The plain left arrow then
    // has its tip at (11,12) and its widest line in column 14, rows 9 to 15.
    const QRect r(3, 2, 21, 21);
    // Asked from the Active group by name, so the outline is expected in the same colour in the
    // case without State_Enabled.
    const QColor midlight = pal_.color(QPalette::Active, QPalette::Midlight);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shape << " s=" << c.scale << " element " << int(c.element)
                                          << (c.orientation == Qt::Horizontal ? " horizontal" : " vertical")
                                          << (c.direction == Qt::RightToLeft ? " rtl" : ""));
        style_->setScaleFactor(c.scale);
        const auto widget = shaped(c.shape);
        QStyleOptionSlider option;
        option.rect = r;
        option.palette = pal_;
        option.orientation = c.orientation;
        option.direction = c.direction;
        option.state = c.state | (c.orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
        const QImage actual = draw(c.element, option, QSize(28, 28), widget.get());

        QColor arrow = style_->ownExtendedColor(Style::SliderArrow, pal_.color(QPalette::BrightText));
        if ((c.state & QStyle::State_Enabled) && (c.state & QStyle::State_MouseOver))
            arrow = arrow.lighter(c.state & (QStyle::State_Sunken | QStyle::State_On) ? 120 : 110);
        const bool over = QLatin1String(c.shape) == QLatin1String("ScrollOver");
        // The end button of a ScrollOver bar stops one pixel earlier than the others, which frees
        // the last column or row of r for the window-coloured line below.
        const int e = over ? 2 : 1;
        QRect button = r;
        // r spans columns 3 to 23. The start button's outline reaches column 24 and the end
        // button's begins at column 2, both outside r, so the clip removes the edge facing the
        // bar. The ScrollOver end button covers columns 2 to 22 and leaves column 23 free.
        if (c.orientation == Qt::Horizontal)
            button = c.start ? QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom() - 1))
                             : QRect(QPoint(r.left() - 1, r.top()), QPoint(r.right() - e, r.bottom() - 1));
        else
            button = c.start ? QRect(QPoint(r.left(), r.top()), QPoint(r.right() - 1, r.bottom()))
                             : QRect(QPoint(r.left(), r.top() - 1), QPoint(r.right() - 1, r.bottom() - e));
        Expected expected(canvas(28, 28));
        // Without the clip the expected picture would show the button's fourth edge just outside
        // r.
        expected.setClip(r);
        if (over && !c.start) {
            if (c.orientation == Qt::Horizontal)
                expected.vLine(r.right(), r.top(), r.bottom(), window_);
            else
                expected.hLine(r.left(), r.right(), r.bottom(), window_);
        }
        expected.inside(button, window_);
        expected.outline(button, midlight);
        // Drawn last, so the arrow replaces the button's fill wherever the two meet.
        for (const QPoint& p : arrowPixels(r.center(), c.count, c.offset, c.arrow))
            expected.set(p.x(), p.y(), arrow);
        EXPECT_TRUE(sameImage(actual, expected.image()));
    }
}

TEST_F(BarsTest, ScrollBarPagesShowOnlyTheirLongEdges)
{
    const QRect r(3, 4, 20, 12);
    for (const auto element : {QStyle::CE_ScrollBarAddPage, QStyle::CE_ScrollBarSubPage}) {
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            SCOPED_TRACE(::testing::Message() << int(element) << " " << int(orientation));
            // transposed swaps width and height but keeps the top left corner, so the vertical
            // page is (3,4) with size 12 by 20.
            const QRect rect = orientation == Qt::Horizontal ? r : r.transposed();
            QStyleOptionSlider option;
            option.rect = rect;
            option.palette = pal_;
            option.orientation = orientation;
            option.state = QStyle::State_Enabled;
            const QImage actual = draw(element, option, QSize(30, 30));
            Expected expected(canvas(30, 30));
            // The fill comes first and the edge lines replace its outermost rows or columns. The
            // short ends keep the plain fill up to the border of the rectangle.
            expected.area(rect, window_);
            const QColor midlight = pal_.color(QPalette::Active, QPalette::Midlight);
            if (orientation == Qt::Horizontal) {
                expected.hLine(rect.left(), rect.right(), rect.top(), midlight);
                expected.hLine(rect.left(), rect.right(), rect.bottom(), midlight);
            } else {
                expected.vLine(rect.left(), rect.top(), rect.bottom(), midlight);
                expected.vLine(rect.right(), rect.top(), rect.bottom(), midlight);
            }
            EXPECT_TRUE(sameImage(actual, expected.image()));
        }
    }
}

TEST_F(BarsTest, ScrollBarSliderGripsFollowShapeAndScale)
{
    struct Case {
        const char* shape;
        double scale;
        Qt::Orientation orientation;
        QStyle::State state;
        int margin;
        int spacing;
    };
    const auto on = QStyle::State_Enabled;
    // At the scale 1.25 margin and spacing are the same as at 1.0, while 1.5 raises the plain
    // bar's to 3. The ScrollMini margin stays 0 even at 2.0, and only its spacing grows.
    const Case cases[] = {
        {"ScrollMini", 1.0, Qt::Horizontal, on, 0, 2},
        {"ScrollMini", 2.0, Qt::Vertical, on, 0, 4},
        {"ScrollMidi", 1.0, Qt::Vertical, on, 1, 2},
        {"ScrollMidi", 1.5, Qt::Horizontal, on | QStyle::State_MouseOver, 1, 3},
        {"", 1.0, Qt::Horizontal, on, 2, 2},
        {"", 1.25, Qt::Vertical, on | QStyle::State_MouseOver | QStyle::State_Sunken, 2, 2},
        {"", 1.5, Qt::Horizontal, on, 3, 3},
        {"", 2.0, Qt::Vertical, QStyle::State_MouseOver, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shape << " s=" << c.scale
                                          << (c.orientation == Qt::Horizontal ? " horizontal" : " vertical"));
        style_->setScaleFactor(c.scale);
        const auto widget = shaped(c.shape);
        const bool horizontal = c.orientation == Qt::Horizontal;
        const QRect r = horizontal ? QRect(2, 3, 30, 16) : QRect(3, 2, 16, 30);
        QStyleOptionSlider option;
        option.rect = r;
        option.palette = pal_;
        option.orientation = c.orientation;
        option.state = c.state;
        const QImage actual = draw(QStyle::CE_ScrollBarSlider, option, QSize(36, 36), widget.get());

        QColor fill = pal_.color(QPalette::Button);
        // Hover is not tied to State_Enabled here, unlike for the arrow buttons: the last case is
        // hovered but disabled and still expects the lighter fill.
        if (c.state & QStyle::State_MouseOver)
            fill = fill.lighter(c.state & QStyle::State_Sunken ? 120 : 110);
        const QColor border = style_->ownExtendedColor(Style::SliderFrame, pal_.color(QPalette::Active, QPalette::Mid));
        const QColor grip = pal_.color(QPalette::Active, QPalette::Midlight);
        // For r at (2,3) with size 30 by 16 the body is (2,4) to (30,16). Its outline covers
        // columns 2 to 31 and rows 4 to 17, so the slider fills the full length but leaves rows 3
        // and 18 free on its long sides.
        const QRect body = horizontal ? QRect(QPoint(r.left(), r.top() + 1), QPoint(r.right() - 1, r.bottom() - 2))
                                      : QRect(QPoint(r.left() + 1, r.top()), QPoint(r.right() - 2, r.bottom() - 1));
        Expected expected(canvas(36, 36));
        expected.inside(body, fill);
        expected.outline(body, border);
        if (horizontal) {
            // With the body from 2 to 30 the centre is 32 / 2 + 1 = 17, and a spacing of 2 puts
            // the lines at columns 15, 17 and 19.
            const int centre = (body.left() + body.right()) / 2 + 1;
            // The lines run from one pixel inside the outline, shortened by the margin at both
            // ends. In the horizontal case with margin 2 they cover rows 7 to 14, and margin 0
            // would give rows 5 to 16, the whole inside.
            for (int x : {centre - c.spacing, centre, centre + c.spacing})
                expected.vLine(x, body.top() + c.margin + 1, body.bottom() - c.margin, grip);
        } else {
            const int centre = (body.top() + body.bottom()) / 2 + 1;
            for (int y : {centre - c.spacing, centre, centre + c.spacing})
                expected.hLine(body.left() + c.margin + 1, body.right() - c.margin, y, grip);
        }
        EXPECT_TRUE(sameImage(actual, expected.image()));
    }
}

TEST_F(BarsTest, EmptySliderRectangleDrawsNothing)
{
    QStyleOptionSlider option;
    // With width 0 the right edge is 4, left of the left edge at 5, so the edge arithmetic for the
    // body would run backwards. The style has to stop before it draws.
    option.rect = QRect(5, 5, 0, 10);
    option.palette = pal_;
    option.state = QStyle::State_Enabled;
    EXPECT_TRUE(sameImage(draw(QStyle::CE_ScrollBarSlider, option, QSize(20, 20)), canvas(20, 20)));
}

// --- tool bars ---------------------------------------------------------------

TEST_F(BarsTest, ToolBarLinesByAreaAndPosition)
{
    // The lines each place leaves: rows (top and bottom bars) or columns
    // (left and right bars), as offsets from the near edge (>= 0) or the far
    // edge (< 0: -1 is the last row or column), with shade or light.
    enum Tone { Shade, Light };
    struct Mark {
        int at;
        Tone tone;
    };
    struct Case {
        Qt::ToolBarArea area;
        QStyleOptionToolBar::ToolBarPosition position;
        std::vector<Mark> marks;
    };
    using P = QStyleOptionToolBar;
    // The offsets within one case are all different, so no line covers another and the order of
    // the marks has no effect.
    const Case cases[] = {
        {Qt::BottomToolBarArea, P::Beginning, {{-2, Shade}, {-1, Light}, {0, Light}}},
        {Qt::BottomToolBarArea, P::Middle, {{-1, Shade}, {0, Light}}},
        {Qt::BottomToolBarArea, P::End, {{-1, Shade}, {0, Shade}, {1, Light}}},
        {Qt::BottomToolBarArea, P::OnlyOne, {{-2, Shade}, {-1, Light}, {0, Light}}},
        {Qt::TopToolBarArea, P::Beginning, {{-1, Shade}, {0, Light}}},
        {Qt::TopToolBarArea, P::Middle, {{-1, Shade}, {0, Light}}},
        {Qt::TopToolBarArea, P::End, {{-1, Light}, {-2, Shade}, {0, Light}}},
        {Qt::TopToolBarArea, P::OnlyOne, {{-1, Light}, {-2, Shade}, {0, Light}}},
        {Qt::RightToolBarArea, P::Beginning, {{0, Light}}},
        {Qt::RightToolBarArea, P::Middle, {{-1, Shade}, {0, Light}}},
        {Qt::RightToolBarArea, P::End, {{-1, Shade}, {0, Shade}, {1, Light}}},
        {Qt::RightToolBarArea, P::OnlyOne, {{0, Shade}, {1, Light}}},
        {Qt::LeftToolBarArea, P::Beginning, {{-1, Shade}}},
        {Qt::LeftToolBarArea, P::Middle, {{0, Light}, {-1, Shade}}},
        {Qt::LeftToolBarArea, P::End, {{0, Light}, {-2, Shade}, {-1, Light}}},
        {Qt::LeftToolBarArea, P::OnlyOne, {{-1, Shade}}},
    };
    const QColor light = window_.lighter(104);
    const QRect r(5, 4, 26, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "area " << int(c.area) << " position " << int(c.position));
        QStyleOptionToolBar option;
        option.rect = r;
        option.palette = pal_;
        option.toolBarArea = c.area;
        option.positionOfLine = c.position;
        option.lineWidth = 1;
        option.state = QStyle::State_Enabled;
        QImage actual = canvas(36, 26);
        // A colour and width that none of the expected lines has. It shows that the style draws
        // with a pen of its own and puts the caller's back afterwards.
        const QPen pen(QColor(1, 2, 3), 3);
        {
            // The draw helper is not used here because the pen has to be set before the call and
            // read after it, while the painter is still active.
            QPainter painter(&actual);
            painter.setPen(pen);
            style_->drawControl(QStyle::CE_ToolBar, &option, &painter, nullptr);
            EXPECT_EQ(painter.pen(), pen);
        }
        Expected expected(canvas(36, 26));
        const bool rows = c.area == Qt::TopToolBarArea || c.area == Qt::BottomToolBarArea;
        for (const Mark& m : c.marks) {
            // The shade equals backgroundMix_ only because no widget is passed to drawControl.
            const QColor colour = m.tone == Shade ? backgroundMix_ : light;
            if (rows)
                expected.hLine(r.left(), r.right(), m.at >= 0 ? r.top() + m.at : r.bottom() + 1 + m.at, colour);
            else
                expected.vLine(m.at >= 0 ? r.left() + m.at : r.right() + 1 + m.at, r.top(), r.bottom(), colour);
        }
        EXPECT_TRUE(sameImage(actual, expected.image()));
    }
}

TEST_F(BarsTest, ToolBarMarkedToolBarIsFramedShortOfItsDockSide)
{
    struct Case {
        Qt::ToolBarArea area;
        int dx1, dy1, dx2, dy2; // the dark outline: r's corners moved by these
    };
    // r covers rows 4 to 17. The left and right bars' outline spans rows 3 to 18, so both its
    // horizontal lines fall to the clip. The bottom bar loses only row 18, and the top bar only
    // row 3.
    const Case cases[] = {
        {Qt::LeftToolBarArea, 0, -1, -1, 0},
        {Qt::RightToolBarArea, 0, -1, -1, 0},
        {Qt::BottomToolBarArea, 0, 0, -1, 0},
        {Qt::TopToolBarArea, 0, -1, -1, -1},
    };
    const QRect r(4, 4, 22, 14);
    const auto widget = shaped("ToolBar");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "area " << int(c.area));
        QStyleOptionToolBar option;
        option.rect = r;
        option.palette = pal_;
        option.toolBarArea = c.area;
        option.lineWidth = 1;
        const QImage actual = draw(QStyle::CE_ToolBar, option, QSize(30, 22), widget.get());
        const QRect frame(QPoint(r.left() + c.dx1, r.top() + c.dy1), QPoint(r.right() + c.dx2, r.bottom() + c.dy2));
        Expected expected(canvas(30, 22));
        expected.setClip(r);
        expected.outline(frame, pal_.color(QPalette::Dark));
        // The light outline sits one pixel inside the dark one and follows its shifts. For the
        // left bar it covers columns 5 to 24 and rows 4 to 17, so its horizontal lines stay within
        // the clip although the dark ones are cut.
        expected.outline(frame.adjusted(1, 1, -1, -1), pal_.color(QPalette::Light));
        EXPECT_TRUE(sameImage(actual, expected.image()));
    }
}

TEST_F(BarsTest, ToolBarDrawsNothingForTopBarsOrWithoutLineWidth)
{
    const auto topBar = shaped("TopBar");
    const auto toolBar = shaped("ToolBar");
    struct Case {
        const char* name;
        const QWidget* widget;
        int lineWidth;
    };
    // A top bar stays empty even with a wide line, while the other two rows are empty only through
    // their line width of 0. The raw pointers remain valid because both owners live until the end
    // of the test.
    const Case cases[] = {{"top bar", topBar.get(), 1}, {"top bar, wide line", topBar.get(), 3},
                          {"tool bar without line", toolBar.get(), 0}, {"no widget, no line", nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto area : {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea}) {
            QStyleOptionToolBar option;
            option.rect = QRect(2, 2, 20, 12);
            option.palette = pal_;
            option.toolBarArea = area;
            option.positionOfLine = QStyleOptionToolBar::OnlyOne;
            option.lineWidth = c.lineWidth;
            EXPECT_TRUE(sameImage(draw(QStyle::CE_ToolBar, option, QSize(24, 16), c.widget), canvas(24, 16)));
        }
    }
}

// --- tool-box tab ------------------------------------------------------------

TEST_F(BarsTest, ToolBoxTabSlopesUpTowardsTheLeadingSide)
{
    const QRect r(2, 3, 60, 20); // d = 6, t = 18
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int d = 6, t = 18;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QStyleOptionToolBox option;
        option.rect = r;
        option.palette = pal_;
        option.direction = direction;
        option.state = QStyle::State_Enabled;
        const QImage actual = draw(QStyle::CE_ToolBoxTabShape, option, QSize(66, 28));

        // Left to right: low part at the right, slope, top line to the left.
        std::vector<QPoint> shape;
        for (int x = x2 - d; x <= x2; ++x)
            shape.emplace_back(x, y2 - 2);
        // The slope climbs one pixel per column, from (54,20) to (37,3). Its 18 steps are the
        // height less 2, so it ends exactly on the top row, and the top line goes on from column
        // 36 to the left.
        for (int i = 0; i < t; ++i)
            shape.emplace_back(x2 - d - 1 - i, y2 - 2 - i);
        for (int x = x1; x <= x2 - d - t - 1; ++x)
            shape.emplace_back(x, y1);
        // The right-to-left shape is the mirror image within r: column x becomes 2 + 61 - x, so
        // the low part moves from columns 55 to 61 over to columns 2 to 8.
        if (direction == Qt::RightToLeft)
            for (QPoint& p : shape)
                p.setX(x1 + x2 - p.x());
        Expected expected(canvas(66, 28));
        for (const QPoint& p : shape)
            expected.set(p.x(), p.y(), windowDark_);
        // The shape has exactly one point in each column, so the Base copy one pixel lower never
        // covers a dark pixel. Its lowest row is 21, still inside r.
        for (const QPoint& p : shape)
            expected.set(p.x(), p.y() + 1, pal_.color(QPalette::Base));
        EXPECT_TRUE(sameImage(actual, expected.image()));
    }
}

// --- shaped frames -----------------------------------------------------------

TEST_F(BarsTest, ShapedFrameLinesAreScaledUnlessTheWidgetIgnoresScale)
{
    struct Case {
        QFrame::Shape shape;
        double scale;
        bool ignoreScale;
        int lineWidth;
        int thickness;
    };
    // The thickness is the line width times the scale, rounded with halves going up: 1 at 1.5
    // gives 2, 1 at 1.25 gives 1, and 2 at 1.25 gives 3. With IgnoreScale set the line width is
    // used as it is.
    const Case cases[] = {
        {QFrame::HLine, 2.0, true, 1, 1},   {QFrame::HLine, 2.0, false, 1, 2},
        {QFrame::HLine, 1.5, false, 1, 2},  {QFrame::HLine, 1.25, false, 1, 1},
        {QFrame::VLine, 2.0, true, 1, 1},   {QFrame::VLine, 1.5, false, 2, 3},
        {QFrame::Box, 1.5, false, 1, 2},    {QFrame::Box, 2.0, true, 1, 1},
        {QFrame::Panel, 1.25, false, 2, 3}, {QFrame::WinPanel, 2.0, false, 2, 4},
    };
    const QColor midlight = pal_.color(QPalette::Active, QPalette::Midlight);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shape " << int(c.shape) << " s=" << c.scale
                                          << (c.ignoreScale ? " ignoring scale" : ""));
        style_->setScaleFactor(c.scale);
        QWidget widget;
        widget.setProperty("IgnoreScale", c.ignoreScale);
        QStyleOptionFrame option;
        option.rect = QRect(4, 4, 24, 24);
        option.palette = pal_;
        option.frameShape = c.shape;
        option.lineWidth = c.lineWidth;
        // Neither sunken nor raised, which selects the plain frame in a single colour. The shaded
        // frames have a test of their own.
        option.state = QStyle::State_Enabled;
        const QImage actual = draw(QStyle::CE_ShapedFrame, option, QSize(32, 32), &widget);
        // Count the Midlight pixels across the middle of the frame.
        const bool across = c.shape == QFrame::VLine;
        int count = 0;
        for (int i = 0; i < 32; ++i) {
            const QRgb px = across ? actual.pixel(i, 16) : actual.pixel(16, i);
            count += px == midlight.rgba() ? 1 : 0;
        }
        // The scan meets a box or panel twice, once on each side, but a single line once. A Box
        // with thickness 2 thus gives 4 pixels.
        const int sides = (c.shape == QFrame::HLine || c.shape == QFrame::VLine) ? 1 : 2;
        EXPECT_EQ(count, c.thickness * sides);
    }
}

TEST_F(BarsTest, ShadedShapedFramesUseQtDrawingWithScaledWidths)
{
    style_->setScaleFactor(1.5);
    struct Case {
        QFrame::Shape shape;
        QStyle::State state;
    };
    const Case cases[] = {{QFrame::Box, QStyle::State_Sunken},    {QFrame::Box, QStyle::State_Raised},
                          {QFrame::Panel, QStyle::State_Sunken},  {QFrame::WinPanel, QStyle::State_Raised},
                          {QFrame::HLine, QStyle::State_Sunken},  {QFrame::VLine, QStyle::State_Raised}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shape " << int(c.shape) << " state " << int(c.state));
        QStyleOptionFrame option;
        option.rect = QRect(3, 3, 26, 26);
        option.palette = pal_;
        option.frameShape = c.shape;
        option.lineWidth = 1;    // 2 at s = 1.5
        option.midLineWidth = 1; // 2 at s = 1.5
        option.state = QStyle::State_Enabled | c.state;
        const QImage actual = draw(QStyle::CE_ShapedFrame, option, QSize(32, 32));
        QImage expected = canvas(32, 32);
        {
            QPainter painter(&expected);
            const bool sunken = c.state & QStyle::State_Sunken;
            const QRect& r = option.rect;
            switch (c.shape) {
            case QFrame::Box:
                qDrawShadeRect(&painter, r, pal_, sunken, 2, 2);
                break;
            case QFrame::Panel:
                qDrawShadePanel(&painter, r, pal_, sunken, 2);
                break;
            case QFrame::WinPanel:
                // qDrawWinPanel takes no line width, so the scaled width has no effect on this
                // shape.
                qDrawWinPanel(&painter, r, pal_, sunken);
                break;
            case QFrame::HLine:
                // The line lies at half the height, 26 / 2 = 13 below the top, and runs from the
                // left edge to left + width = 29. The vertical line below is placed the same way
                // with the axes swapped.
                qDrawShadeLine(&painter, QPoint(3, 3 + 13), QPoint(29, 3 + 13), pal_, sunken, 2, 2);
                break;
            default:
                qDrawShadeLine(&painter, QPoint(3 + 13, 3), QPoint(3 + 13, 29), pal_, sunken, 2, 2);
                break;
            }
        }
        EXPECT_TRUE(sameImage(actual, expected));
    }
}

TEST_F(BarsTest, StyledPanelFrameIsTheFramePrimitive)
{
    QStyleOptionFrame option;
    option.rect = QRect(2, 2, 20, 16);
    option.palette = pal_;
    option.frameShape = QFrame::StyledPanel;
    option.lineWidth = 1;
    option.state = QStyle::State_Enabled | QStyle::State_Sunken;
    // Without a widget the drawing style's own primitive; with one, the
    // widget's style's (here a plain common style).
    QImage expected = canvas(24, 20);
    {
        QPainter painter(&expected);
        style_->drawPrimitive(QStyle::PE_Frame, &option, &painter, nullptr);
    }
    EXPECT_TRUE(sameImage(draw(QStyle::CE_ShapedFrame, option, QSize(24, 20)), expected));

    // QWidget::setStyle does not take ownership, so the style must outlive its use by the widget.
    // It is declared before the widget, and the widget drops it at the end of the test.
    QCommonStyle common;
    QWidget widget;
    widget.setStyle(&common);
    QImage commonExpected = canvas(24, 20);
    {
        QPainter painter(&commonExpected);
        common.drawPrimitive(QStyle::PE_Frame, &option, &painter, &widget);
    }
    EXPECT_TRUE(sameImage(draw(QStyle::CE_ShapedFrame, option, QSize(24, 20), &widget), commonExpected));
    widget.setStyle(nullptr);
}

// --- item views and combo boxes ----------------------------------------------

TEST_F(BarsTest, SelectedItemViewItemsShowTheirIconsUntinted)
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 20);
    option.palette = pal_;
    option.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Active;
    option.features = QStyleOptionViewItem::HasDecoration;
    option.icon = QIcon(red);
    option.decorationSize = QSize(16, 16);
    option.showDecorationSelected = true;
    option.viewItemPosition = QStyleOptionViewItem::OnlyOne;

    // Only pure red counts, so a pixel that is tinted even slightly is missing from the sum. An
    // untouched 16 by 16 icon gives exactly 256.
    const auto redPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(redPixels(draw(QStyle::CE_ItemViewItem, option, QSize(60, 20))), 16 * 16);
    // The caller's icon keeps no selected pixmap of the style's making.
    EXPECT_TRUE(option.icon.availableSizes(QIcon::Selected, QIcon::Off).isEmpty());

    // A plain common style tints the selected icon: the test sees the difference.
    QCommonStyle common;
    QImage tinted = canvas(60, 20);
    {
        QPainter painter(&tinted);
        common.drawControl(QStyle::CE_ItemViewItem, &option, &painter, nullptr);
    }
    // Guards the first check: if the common style did not tint the icon either, an exact count of
    // 256 above would prove nothing about the style under test.
    EXPECT_LT(redPixels(tinted), 16 * 16);
}

TEST_F(BarsTest, ItemViewItemWithoutIconIsTheCommonStyles)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 20);
    option.palette = pal_;
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    option.showDecorationSelected = true;
    option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    QImage expected = canvas(60, 20);
    {
        QPainter painter(&expected);
        // The temporary style lives until the end of this statement, which is long enough for the
        // call.
        QCommonStyle().drawControl(QStyle::CE_ItemViewItem, &option, &painter, nullptr);
    }
    EXPECT_TRUE(sameImage(draw(QStyle::CE_ItemViewItem, option, QSize(60, 20)), expected));
}

TEST_F(BarsTest, ComboBoxLabelPlacesTheIconAtTheLeadingSideOfTheEditField)
{
    QPixmap red(12, 12);
    red.fill(Qt::red);
    struct Case {
        Qt::LayoutDirection direction;
        bool editable;
    };
    const Case cases[] = {{Qt::LeftToRight, false}, {Qt::LeftToRight, true}, {Qt::RightToLeft, false},
                          {Qt::RightToLeft, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.direction == Qt::RightToLeft ? "rtl" : "ltr")
                                          << (c.editable ? " editable" : ""));
        QStyleOptionComboBox option;
        option.rect = QRect(0, 0, 120, 24);
        option.palette = pal_;
        option.direction = c.direction;
        option.editable = c.editable;
        option.state = QStyle::State_Enabled;
        option.currentIcon = QIcon(red);
        option.iconSize = QSize(12, 12);
        // The text has to be longer than the edit field, otherwise the count of pixels outside it
        // would be 0 even without clipping.
        option.currentText = QStringLiteral("Wide label text to be clipped at the edit field");
        const QImage actual = draw(QStyle::CE_ComboBoxLabel, option, QSize(120, 24));

        const QRect edit = style_->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, nullptr);
        ASSERT_TRUE(edit.isValid());
        // The slot is the 12-pixel icon plus 4, as high as the edit field. alignedRect turns
        // AlignLeft into the right side for a right-to-left direction, so one expression serves
        // both layouts.
        const QRect iconRect = QStyle::alignedRect(c.direction, Qt::AlignLeft | Qt::AlignVCenter,
                                                   QSize(16, edit.height()), edit);
        // The icon centred in its slot; the slot filled with Base when editable.
        EXPECT_EQ(actual.pixel(iconRect.center()), qRgb(255, 0, 0));
        // The centred icon leaves two columns free on either side of the 16-pixel slot, so its
        // corner shows what lies behind the icon: Base in an editable box, the bare background
        // otherwise.
        const QPoint slotCorner(iconRect.left(), iconRect.top());
        EXPECT_EQ(actual.pixel(slotCorner), c.editable ? pal_.color(QPalette::Base).rgb() : kBackground);
        // Nothing outside the edit field; text only beyond the icon slot and
        // only when not editable.
        int outside = 0;
        int text = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 120; ++x) {
                // Any colour other than the background counts as drawn, so antialiased text edges
                // are included. Pixels inside the icon slot fall through both branches and are not
                // counted.
                if (actual.pixel(x, y) == kBackground)
                    continue;
                if (!edit.contains(x, y))
                    ++outside;
                else if (!iconRect.contains(x, y))
                    ++text;
            }
        }
        EXPECT_EQ(outside, 0);
        // An editable combo box shows its text in its own line edit, so the label must leave that
        // area alone. The zero also proves that the Base fill ends at the icon slot.
        if (c.editable)
            EXPECT_EQ(text, 0);
        else
            EXPECT_GT(text, 0);
    }
}

TEST_F(BarsTest, ElementsWithAnotherOptionKindDrawNothing)
{
    // A bare QStyleOption carries the default type, so qstyleoption_cast to a specialised option
    // gives null. The style must then skip the drawing instead of reading fields the object does
    // not have.
    QStyleOption plain;
    plain.rect = QRect(0, 0, 20, 20);
    plain.palette = pal_;
    plain.state = QStyle::State_Enabled | QStyle::State_Sunken;
    // The size grip and the splitter are not in this list, because the tests above draw them from
    // a bare QStyleOption.
    for (const auto element :
         {QStyle::CE_HeaderSection, QStyle::CE_ScrollBarAddLine, QStyle::CE_ScrollBarSubPage,
          QStyle::CE_ScrollBarSlider, QStyle::CE_ComboBoxLabel, QStyle::CE_ToolBar, QStyle::CE_ToolBoxTabShape,
          QStyle::CE_ItemViewItem, QStyle::CE_ShapedFrame}) {
        SCOPED_TRACE(int(element));
        EXPECT_TRUE(sameImage(draw(element, plain, QSize(24, 24)), canvas(24, 24)));
    }
}

} // namespace
