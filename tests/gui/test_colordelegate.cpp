// The colour item delegate: colour, pixmap and icon decorations painted as
// they are, selected or not; no text; its own dotted focus outline; the
// fallback to QItemDelegate for other decorations; the style focus frame of
// the fallback path.

#include "gui/ColorDelegate.h"

#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>

#include <optional>

using namespace Ilvex;

namespace {

// The variable exists only so that its initialiser registers the environment during static
// initialisation, before the tests run. GoogleTest takes ownership of the pointer, so nothing here
// deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_colordelegate_test"));

// Opaque and different from the highlight and from each colour the tests paint, because Foreign
// and Count tell pixels apart by exact ARGB value.
constexpr QRgb kCanvas = 0xff808080;
// Highlight and window colours differ, so the focus frame test can tell which of the two the
// delegate picked.
const QColor kHighlight(0x30, 0x60, 0xc0);
const QColor kWindow(0xd0, 0xc8, 0xb0);
// Set away from the image origin so that paint spilling out on the left or top is visible too. It
// covers x 4 to 123 and y 3 to 24, as QRect's right() and bottom() are inclusive.
const QRect kItem(4, 3, 120, 22);

// Builds by hand the option a view would pass to a delegate. State_Active is added to whatever
// state is asked for; a caller that must not have it has to overwrite the state afterwards.
QStyleOptionViewItem Option(QStyle::State state)
{
    QStyleOptionViewItem o;
    o.rect = kItem;
    o.state = state | QStyle::State_Active;
    o.palette = QApplication::palette();
    // The same colours go into all three groups, so an item painted without State_Enabled still
    // uses kHighlight and the pixel tests can expect one background for each state.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        o.palette.setColor(g, QPalette::Highlight, kHighlight);
        o.palette.setColor(g, QPalette::Window, kWindow);
    }
    o.font = QApplication::font();
    // The metrics are a separate field and don't follow the font by themselves; set them again if
    // the font changes.
    o.fontMetrics = QFontMetrics(o.font);
    o.decorationSize = QSize(16, 16);
    o.decorationAlignment = Qt::AlignCenter;
    o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    o.decorationPosition = QStyleOptionViewItem::Left;
    // With this flag QItemDelegate fills the whole item rect with the highlight when selected,
    // including the area behind the decoration.
    o.showDecorationSelected = true;
    o.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    return o;
}

// One item of a model; the model outlives the index through the caller.
struct Item {
    QStandardItemModel model;
    explicit Item(const QVariant& decoration, const QString& text = QStringLiteral("Crimson and clover"))
    {
        auto* item = new QStandardItem(text);
        // An invalid variant leaves the role unset, which gives an item with text and no
        // decoration.
        if (decoration.isValid()) {
            item->setData(decoration, Qt::DecorationRole);
        }
        // The model takes ownership of the item here.
        model.appendRow(item);
    }
    QModelIndex index() const { return model.index(0, 0); }
};

// Paints one item on a fresh canvas of fixed size, so two results can be compared as whole images.
QImage Paint(const QAbstractItemDelegate& delegate, const QModelIndex& index, QStyle::State state)
{
    // Gives 131 x 32 pixels, leaving seven columns right of the item and seven rows below it in
    // which stray paint would show.
    QImage image(kItem.right() + 8, kItem.bottom() + 8, QImage::Format_ARGB32);
    image.fill(kCanvas);
    QPainter painter(&image);
    delegate.paint(&painter, Option(state), index);
    return image;
}

// The bounding box of the pixels of image that are none of the given
// colours.
QRect Foreign(const QImage& image, std::initializer_list<QRgb> known)
{
    // A null rectangle is neutral when united, so the first unknown pixel starts the box, and the
    // result stays QRect() when there is none. Known pixels lying between unknown ones are inside
    // the box.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (std::find(known.begin(), known.end(), image.pixel(x, y)) == known.end()) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Counts exact matches, alpha included, so a blended or tinted pixel doesn't count. Together with
// the box from Foreign this shows that a swatch is solid: a 16 x 16 box holding 256 matches has no
// gaps.
int Count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == colour;
        }
    }
    return n;
}

TEST(ColorDelegate, SelectedColourStaysTrueAndTheTextIsLeftOut)
{
    GUI::ColorDelegate delegate;
    QItemDelegate plain;
    for (const QStyle::State state :
         {QStyle::State(QStyle::State_Enabled), QStyle::State(QStyle::State_Enabled | QStyle::State_Selected),
          QStyle::State(QStyle::State_None)}) {
        Item item{QColor(Qt::red)};
        const QImage image = Paint(delegate, item.index(), state);
        const QRect swatch = Foreign(image, {kCanvas, kHighlight.rgb()});
        EXPECT_EQ(swatch.size(), QSize(16, 16)) << int(state);
        EXPECT_TRUE(kItem.contains(swatch)) << int(state);
        EXPECT_EQ(Count(image, 0xffff0000), 16 * 16) << int(state);
        // The same item without text paints the same pixels.
        Item silent{QColor(Qt::red), QString()};
        EXPECT_EQ(Paint(delegate, silent.index(), state), image) << int(state);
        if (state & QStyle::State_Selected) {
            // 120 * 22 - 256 = 2384: the highlight fills everything but the swatch, also where the
            // text would have been.
            EXPECT_EQ(Count(image, kHighlight.rgb()), kItem.width() * kItem.height() - 16 * 16);
            // QItemDelegate tints the selected swatch and draws the text.
            const QImage tinted = Paint(plain, item.index(), state);
            EXPECT_EQ(Count(tinted, 0xffff0000), 0);
            // Serves as a control: the text does change the pixels with the plain delegate, so the
            // equality checked above is a real result and not two items that look alike anyway.
            EXPECT_NE(tinted, Paint(plain, silent.index(), state));
        }
    }
}

TEST(ColorDelegate, TranslucentColourIsPaintedAsItIs)
{
    GUI::ColorDelegate delegate;
    Item item(QColor(0, 255, 0, 128));
    const QImage image = Paint(delegate, item.index(), QStyle::State_Enabled | QStyle::State_Selected);
    const QRect swatch = Foreign(image, {kCanvas, kHighlight.rgb()});
    ASSERT_EQ(swatch.size(), QSize(16, 16));
    // Half green over the highlight, nothing else mixed in.
    const QRgb p = image.pixel(swatch.center());
    // With alpha 128 over the highlight (48, 96, 192) the blend is about (24, 176, 96). The
    // expected halves are 24, 175 and 96, hence the tolerance of 1 for rounding.
    EXPECT_NEAR(qRed(p), kHighlight.red() / 2, 1);
    EXPECT_NEAR(qGreen(p), (255 + kHighlight.green()) / 2, 1);
    EXPECT_NEAR(qBlue(p), kHighlight.blue() / 2, 1);
}

// A pixmap, or an icon with its own pixmap per mode, is drawn pixel for
// pixel as the mode gives it, selected or not.
TEST(ColorDelegate, PixmapAndIconDecorationsAreDrawnUnchanged)
{
    // Smaller than the 16 x 16 decoration size, so the size check below also notices a pixmap that
    // was stretched to fill it.
    QImage pattern(10, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Opaque colours in an asymmetric pattern, so a mirrored copy can be told apart: pixel
            // (1, 0) is green here, while the mirrored image has the blue of (8, 0) there.
            pattern.setPixel(x, y, (x + y) % 3 == 0 ? 0xffff0000 : (x < 5 ? 0xff00ff00 : 0xff0000ff));
        }
    }
    QImage selectedPattern = pattern.mirrored(true, false);
    const QPixmap normal = QPixmap::fromImage(pattern);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    // A pixmap of its own for the Selected mode keeps QIcon from deriving one from the normal
    // pixmap, so the expected pixels are known exactly.
    icon.addPixmap(QPixmap::fromImage(selectedPattern), QIcon::Selected);

    struct Case {
        const char* name;
        QVariant decoration;
        QStyle::State state;
        QImage expected;
    };
    const QStyle::State on = QStyle::State_Enabled;
    const QStyle::State selected = QStyle::State_Enabled | QStyle::State_Selected;
    const std::vector<Case> cases = {
        {"pixmap", normal, on, pattern},
        {"selected pixmap", normal, selected, pattern},
        {"icon", icon, on, pattern},
        {"selected icon", icon, selected, selectedPattern},
    };
    GUI::ColorDelegate delegate;
    for (const Case& c : cases) {
        Item item(c.decoration);
        const QImage image = Paint(delegate, item.index(), c.state);
        const QRect box = Foreign(image, {kCanvas, kHighlight.rgb()});
        // Stops here on a wrong size, since the pixel comparison after it only makes sense for
        // equal sizes.
        ASSERT_EQ(box.size(), c.expected.size()) << c.name;
        EXPECT_EQ(image.copy(box).convertToFormat(QImage::Format_ARGB32), c.expected) << c.name;
        // Centred vertically in the item (the decoration alignment).
        EXPECT_EQ(box.center().y(), kItem.center().y()) << c.name;
    }
}

TEST(ColorDelegate, OtherDecorationsArePaintedLikeQItemDelegate)
{
    GUI::ColorDelegate delegate;
    QItemDelegate plain;
    // No decoration, a string that happens to name a colour, and a number: the string must not be
    // converted into a swatch.
    for (const QVariant& decoration : {QVariant(), QVariant(QStringLiteral("red")), QVariant(42)}) {
        Item item(decoration);
        for (const QStyle::State state :
             {QStyle::State(QStyle::State_Enabled), QStyle::State(QStyle::State_Enabled | QStyle::State_Selected)}) {
            const QImage image = Paint(delegate, item.index(), state);
            EXPECT_EQ(image, Paint(plain, item.index(), state)) << decoration.typeName();
            // Guards the comparison above against passing on two blank images.
            EXPECT_NE(Foreign(image, {kCanvas, kHighlight.rgb()}), QRect()) << "the text is drawn";
        }
    }
    // An index without a model too.
    const QImage none = Paint(delegate, QModelIndex(), QStyle::State_Enabled);
    EXPECT_EQ(none, Paint(plain, QModelIndex(), QStyle::State_Enabled));
}

TEST(ColorDelegate, FocusedItemGetsADottedOutlineInsideItsRect)
{
    GUI::ColorDelegate delegate;
    Item item{QColor(Qt::red)};
    const QImage image = Paint(delegate, item.index(), QStyle::State_Enabled | QStyle::State_HasFocus);
    // Kept for looking at by eye; no check reads the file.
    image.save(QDir::temp().filePath(QStringLiteral("colordelegate-focus.png")));
    const QRgb black = 0xff000000;
    // Black pixels per edge of the item; a corner pixel counts for both edges it belongs to.
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = kItem.top(); y <= kItem.bottom(); ++y) {
        left += image.pixel(kItem.left(), y) == black;
        right += image.pixel(kItem.right(), y) == black;
    }
    for (int x = kItem.left(); x <= kItem.right(); ++x) {
        top += image.pixel(x, kItem.top()) == black;
        bottom += image.pixel(x, kItem.bottom()) == black;
    }
    // Dotted: about half of every edge, on all four.
    for (int n : {left, right}) {
        // The bounds are loose because the dot phase isn't fixed: more than 5 and fewer than 22 on
        // the sides, more than 30 and fewer than 120 at top and bottom. A solid line fails the
        // upper bound, a missing one the lower.
        EXPECT_GT(n, kItem.height() / 4);
        EXPECT_LT(n, kItem.height());
    }
    for (int n : {top, bottom}) {
        EXPECT_GT(n, kItem.width() / 4);
        EXPECT_LT(n, kItem.width());
    }
    // Nothing outside the item, and the swatch is whole.
    EXPECT_TRUE(kItem.contains(Foreign(image, {kCanvas})));
    EXPECT_EQ(Count(image, 0xffff0000), 16 * 16);
    // Without focus no outline.
    const QImage plain = Paint(delegate, item.index(), QStyle::State_Enabled);
    // Also shows that the black counted above came from the outline alone.
    EXPECT_EQ(Count(plain, black), 0);
}

TEST(ColorDelegate, CheckableColourItemDrawsItsCheckBesideTheSwatch)
{
    GUI::ColorDelegate delegate;
    Item item{QColor(Qt::blue)};
    item.model.item(0)->setCheckable(true);
    item.model.item(0)->setCheckState(Qt::Checked);
    const QImage image = Paint(delegate, item.index(), QStyle::State_Enabled);
    // All 256 pixels are still pure blue, so the check doesn't overlap the swatch.
    EXPECT_EQ(Count(image, 0xff0000ff), 16 * 16);
    // This item isn't checkable and has no check state at all, so the images differ by the whole
    // check box and not just by its tick.
    Item unchecked{QColor(Qt::blue)};
    EXPECT_NE(image, Paint(delegate, unchecked.index(), QStyle::State_Enabled)) << "the check box is drawn";
}

// In a real list view (without focus, whose outline may cross the swatch):
// the selected swatch stays pure red.
TEST(ColorDelegate, SelectedSwatchInAListView)
{
    QStandardItemModel model;
    for (const QColor& c : {QColor(Qt::red), QColor(Qt::yellow)}) {
        auto* item = new QStandardItem(QStringLiteral("name"));
        item->setData(c, Qt::DecorationRole);
        model.appendRow(item);
    }
    QListView view;
    GUI::ColorDelegate delegate;
    // The view doesn't take ownership of the delegate, which is why it can live on the stack.
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    // The view passes this on as the decoration size, so each swatch is expected to have 400
    // pixels.
    view.setIconSize(QSize(20, 20));
    view.setFocusPolicy(Qt::NoFocus);
    view.resize(160, 80);
    view.show();
    view.setCurrentIndex(model.index(0, 0));
    // The selection model comes into being with setModel, so selecting has to follow it.
    view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    image.save(QDir::temp().filePath(QStringLiteral("colordelegate-view.png")));
    EXPECT_EQ(Count(image, 0xffff0000), 20 * 20);
    // The unselected row is checked as well, so both swatches must be complete and untinted.
    EXPECT_EQ(Count(image, 0xffffff00), 20 * 20);
}

// The fallback path's focus frame: the application style draws it, on the
// highlight of a selected item and the window colour otherwise, from the
// disabled group of a disabled item.
class FocusRecorder : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Notes the option and then passes the call on, so painting goes on as without the recorder.
    // The option is copied because it is only valid during the call; a later frame replaces an
    // earlier one.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_FrameFocusRect) {
            if (const auto* f = qstyleoption_cast<const QStyleOptionFocusRect*>(option)) {
                frame = *f;
                widgetGiven = widget != nullptr;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    // Mutable because drawPrimitive is const. Empty means no focus frame since the last reset.
    mutable std::optional<QStyleOptionFocusRect> frame;
    mutable bool widgetGiven = false;
};

TEST(ColorDelegate, FallbackFocusFrameTakesItsColourFromTheItemState)
{
    // The proxy owns the Fusion style and the application owns the proxy, so the raw pointer is
    // only good until the next setStyle.
    auto* recorder = new FocusRecorder(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setStyle(recorder);
    QPalette palette = Option(QStyle::State_None).palette;
    // Only the disabled group gets these colours, so a frame taken from the wrong group shows up
    // as a wrong background.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(1, 2, 3));
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(4, 5, 6));

    struct Case {
        QStyle::State state;
        QColor background;
    };
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_HasFocus;
    const std::vector<Case> cases = {
        {on, kWindow},
        {on | QStyle::State_Selected, kHighlight},
        {QStyle::State_HasFocus, QColor(4, 5, 6)},
        {QStyle::State_HasFocus | QStyle::State_Selected, QColor(1, 2, 3)},
    };
    GUI::ColorDelegate delegate;
    // A string decoration is not a colour, pixmap or icon, which sends painting down the fallback
    // path.
    Item item(QVariant(QStringLiteral("not a colour")));
    for (const Case& c : cases) {
        // Without the reset a case that draws no frame would pass on the one left by the case
        // before it.
        recorder->frame.reset();
        QImage image(200, 40, QImage::Format_ARGB32);
        QPainter painter(&image);
        QStyleOptionViewItem option = Option(c.state);
        option.palette = palette;
        // Overwrites the state to drop the State_Active that Option adds.
        option.state = c.state;
        delegate.paint(&painter, option, item.index());
        ASSERT_TRUE(recorder->frame.has_value()) << int(c.state);
        EXPECT_EQ(recorder->frame->backgroundColor, c.background) << int(c.state);
        EXPECT_TRUE(recorder->frame->state & QStyle::State_KeyboardFocusChange);
        EXPECT_TRUE(kItem.contains(recorder->frame->rect));
        EXPECT_FALSE(recorder->widgetGiven);
    }
    recorder->frame.reset();
    QImage image(200, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    delegate.paint(&painter, Option(QStyle::State_Enabled), item.index());
    EXPECT_FALSE(recorder->frame.has_value()) << "no frame without focus";
    painter.end();
    // Replacing the style deletes the recorder, so this must stay after its last use. It also
    // leaves the application with an ordinary style for whatever runs next.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace
