// The program's own complex controls (CC_CustomBase + 2 to + 10): icon
// button, dock-area separators, line dock, floating dock frame, dock panel
// group, colour swatches, colour-component slider and range slider.

#include "style/base/IlvexStyle.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/CustomElements.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QLayoutItem>
#include <QPainter>
#include <QWidget>

namespace Ilvex::Style {

namespace {

// The sum is made in quint32 because SE_CustomBase is 0xf0000000, above the largest signed int; n
// is the offset of one of the style's own sub-elements from that base.
QStyle::SubElement customSubElement(int n)
{
    return static_cast<QStyle::SubElement>(static_cast<quint32>(QStyle::SE_CustomBase) + static_cast<quint32>(n));
}

void drawIconButton(const GUI::IconButtonStyleOption* button, QPainter* painter)
{
    if (button->icon.isNull())
        return;
    // The first matching state wins: disabled beats pressed and pressed beats hovered, so a
    // disabled button under the mouse still paints in Disabled mode. The checked flag is
    // independent and picks the On or Off variant within that mode.
    QIcon::Mode mode = QIcon::Normal;
    if (!(button->state & QStyle::State_Enabled))
        mode = QIcon::Disabled;
    else if (button->pressed)
        mode = QIcon::Selected;
    else if (button->state & QStyle::State_MouseOver)
        mode = QIcon::Active;
    button->icon.paint(painter, button->rect, Qt::AlignCenter, mode, button->checked ? QIcon::On : QIcon::Off);
}

// The frame lines of one dock item: the two edges along its side of the
// window always, each edge across it only where the dock keeps a margin
// toward its neighbour.
void drawDockItemLines(QPainter* painter, QLayoutItem* item, bool sideDock)
{
    const QRect g = item->geometry();
    const QWidget* dock = item->widget();
    // An item without a widget, such as a nested layout, counts as having no margins and gets the
    // two unconditional edges alone.
    const QMargins m = dock ? dock->contentsMargins() : QMargins();
    const QLine top(g.left(), g.top(), g.right(), g.top());
    const QLine bottom(g.left(), g.bottom(), g.right(), g.bottom());
    const QLine left(g.left(), g.top(), g.left(), g.bottom());
    const QLine right(g.right(), g.top(), g.right(), g.bottom());
    if (sideDock) {
        painter->drawLine(top);
        painter->drawLine(bottom);
        if (m.left() > 0)
            painter->drawLine(left);
        if (m.right() > 0)
            painter->drawLine(right);
    } else {
        painter->drawLine(left);
        painter->drawLine(right);
        if (m.top() > 0)
            painter->drawLine(top);
        if (m.bottom() > 0)
            painter->drawLine(bottom);
    }
}

void drawDockAreas(const GUI::MainWindowStyleOption* docks, QPainter* painter)
{
    painter->setPen(activeMidlight(docks));
    // The order matters: entries 0 and 1 are the side docks, which the test side < 2 below relies
    // on to choose the unconditional pair of edges.
    const QList<QLayoutItem*>* lists[] = {&docks->left, &docks->right, &docks->top, &docks->bottom};
    // The four sides are walked in step over the length of the left side.
    const int count = static_cast<int>(docks->left.size());
    for (int i = 0; i < count; ++i) {
        for (int side = 0; side < 4; ++side) {
            const QList<QLayoutItem*>& items = *lists[side];
            if (i >= items.size())
                continue;
            QLayoutItem* item = items.at(i);
            // For a widget item isEmpty() is true while the widget is hidden or is a window of its
            // own, so closed and floated docks get no lines.
            if (item && !item->isEmpty())
                drawDockItemLines(painter, item, side < 2);
        }
    }
}

void drawLineDock(const GUI::LineDockStyleOption* dock, QPainter* painter)
{
    painter->setPen(activeMidlight(dock));
    // w and h are the last column and row, not sizes, and the lines start at 0, so the rectangle
    // is taken to begin at the painter's origin.
    const int w = dock->rect.right();
    const int h = dock->rect.bottom();
    const QMargins& m = dock->margins;
    const auto topLine = [&] { painter->drawLine(0, 0, w, 0); };
    const auto bottomLine = [&] { painter->drawLine(0, h, w, h); };
    const auto leftLine = [&] { painter->drawLine(0, 0, 0, h); };
    const auto rightLine = [&] { painter->drawLine(w, 0, w, h); };
    // The same edge rule as in drawDockItemLines(), with the margins taken from the option: a left
    // dock whose only margin is on the right gets its top, bottom and right lines.
    switch (dock->area) {
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
        topLine();
        bottomLine();
        if (m.left() > 0)
            leftLine();
        if (m.right() > 0)
            rightLine();
        break;
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        leftLine();
        rightLine();
        if (m.top() > 0)
            topLine();
        if (m.bottom() > 0)
            bottomLine();
        break;
    default:
        leftLine();
        rightLine();
        break;
    }
}

void drawFloatingDock(const QStyleOptionComplex* option, QPainter* painter)
{
    // The painter's brush is the caller's: the docks paint with none.
    painter->setPen(activeMidlight(option));
    const QRect& r = option->rect;
    // drawRect() with a one-pixel pen reaches one pixel past the QRect on the right and below,
    // hence the larger step there. For columns 0 to 99 the QRect spans 1 to 97 and the frame falls
    // on columns 1 and 98.
    painter->drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 2, r.bottom() - 2)));
}

void drawDockPanelGroup(const GUI::DockPanelGroupStyleOption* group, QPainter* painter)
{
    const QPalette& pal = group->palette;
    const QRect& r = group->rect;
    const int w = r.right();
    const int width = r.right() - r.left();
    const int header = group->headerHeight;
    painter->setPen(activeMidlight(group));
    painter->drawLine(0, 0, w, 0);
    const QColor headerFill = group->blinking ? group->blinkColor : pal.color(QPalette::Active, QPalette::Window);
    // With a header height of 20 the fill covers rows 1 to 18 and the highlight line then goes
    // over row 18, so the fill has to come first. Row 0 keeps the midlight line.
    painter->fillRect(QRect(QPoint(0, 1), QPoint(width, header - 2)), headerFill);
    painter->setPen(extendedColor(TabLineHighlight, pal.color(QPalette::Dark)));
    painter->drawLine(0, header - 2, w, header - 2);
    if (!group->minimized) {
        painter->setPen(activeMidlight(group));
        painter->drawLine(0, r.bottom(), w, r.bottom());
    }
    // With several tabs the tab bar names the panels; a single panel's name
    // stands in the header.
    if (group->tabCount == 1) {
        // The weight is changed on a copy and the caller's font is put back after the text, so
        // later drawing with this painter is not bold by accident.
        const QFont previous = painter->font();
        QFont bold = previous;
        bold.setWeight(QFont::Bold);
        painter->setFont(bold);
        painter->setPen(pal.color(QPalette::WindowText));
        painter->drawText(QRect(QPoint(11, 0), QPoint(width - 10, header - 2)), Qt::AlignLeft | Qt::AlignVCenter,
                          group->text);
        painter->setFont(previous);
    }
}

// The background swatch, the foreground swatch over it, and the reset icon
// (a white square under a black one), at the four given sub-elements.
void drawColorSwatches(const IlvexStyle* style, const GUI::ColorSwatchesStyleOption* swatches, QPainter* painter,
                       const QWidget* widget, int background, int foreground, int whiteSquare, int blackSquare)
{
    const auto rectOf = [&](int n) { return style->subElementRect(customSubElement(n), swatches, widget); };
    const QPen framePen(activeMidlight(swatches));

    const QRect back = rectOf(background);
    painter->setPen(framePen);
    painter->setBrush(swatches->background);
    painter->drawRect(back);
    painter->setPen(extendedColor(WindowBase, QColor()));
    // Without NoBrush this inner line would cover the swatch colour just painted. The setting also
    // has to last for the black ring around the foreground below.
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(back.adjusted(1, 1, -1, -1));

    const QRect front = rectOf(foreground);
    // A cosmetic pen stays one device pixel wide under any painter transform. The ring lies one
    // pixel outside the foreground rectangle, directly around its white outline.
    QPen outside(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    outside.setCosmetic(true);
    painter->setPen(outside);
    painter->drawRect(front.adjusted(-1, -1, 1, 1));
    painter->setPen(QColor(Qt::white));
    painter->setBrush(swatches->foreground);
    painter->drawRect(front);

    painter->setPen(QColor(Qt::black));
    painter->setBrush(QColor(Qt::white));
    painter->drawRect(rectOf(whiteSquare));
    painter->setPen(QColor(Qt::white));
    painter->setBrush(QColor(Qt::black));
    painter->drawRect(rectOf(blackSquare));
}

void drawColorSlider(const IlvexStyle* style, const GUI::ColorSliderStyleOption* slider, QPainter* painter,
                     const QWidget* widget)
{
    const int c = style->pixelMetric(QStyle::PM_SliderControlThickness, slider, widget);
    // The widget's contents; a record drawn without its widget uses its own
    // rectangle.
    const QRect contents = widget ? widget->contentsRect() : slider->rect;
    const int j = slider->handleHalfLength;
    // Centres a groove of thickness c in the height: with contents on rows 0 to 19 and c = 8, g is
    // 6 and the groove takes rows 6 to 13.
    const int g = (contents.bottom() - contents.top() + 1 - c) / 2;
    // The groove stops j short of either end, so the handle's centre can stand over both of its
    // ends while the handle stays within the contents.
    const QRect groove(QPoint(contents.left() + j, g), QPoint(contents.right() - j, g + c - 1));
    painter->fillRect(groove, slider->grooveBrush);
    painter->setPen(QColor(Qt::darkGray));
    painter->setBrush(Qt::NoBrush);
    // Top and left move out by one and drawRect() adds one on the right and below, so the outline
    // surrounds the groove instead of covering its edge pixels.
    painter->drawRect(groove.adjusted(-1, -1, 0, 0));

    const int p = slider->handlePosition;
    const int top = g - truncToInt(scaleFactor());
    // p is the left tip and p + j the centre: p = 30, j = 5 and top = 5 give the tips (35, 5),
    // (30, 10), (35, 15) and (40, 10).
    const QPoint diamond[] = {QPoint(p + j, top), QPoint(p, top + j), QPoint(p + j, top + 2 * j),
                              QPoint(p + 2 * j, top + j)};
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(extendedColor(RGBSliderHandleColor, QColor()), 1.1));
    painter->setBrush(QColor(Qt::white));
    painter->drawPolygon(diamond, 4);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// One handle of the range slider: a body in the slider frame colour with
// three grip lines across its middle.
void drawRangeHandle(QPainter* painter, const QPalette& pal, const QRect& r, bool enabled, bool hovered,
                     bool pressed)
{
    const double appScale = scaleFactor();
    const QColor frame = extendedColor(SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
    QColor fill = pal.color(QPalette::Button).lighter(enabled ? 120 : 105);
    // This lightening is applied on top of the first. A pressed handle that is not hovered keeps
    // the plain fill, as pressed counts only together with hovered.
    if (enabled && hovered)
        fill = fill.lighter(pressed ? 120 : 110);
    painter->setPen(frame);
    painter->setBrush(fill);
    painter->drawRect(QRect(r.topLeft(), QPoint(r.right() - 1, r.bottom() - 1)));

    painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
    // The middle column: a handle on columns 45 to 55 gives (45 + 55 - 1) / 2 + 1 = 50, and at
    // scale 1 the grip lines stand at 48, 50 and 52.
    const int mx = (r.left() + r.right() - 1) / 2 + 1;
    const int gap = truncToInt(2 * appScale);
    const int inset = truncToInt(0.5 * appScale);
    const int y1 = r.top() + inset + 1;
    const int y2 = r.bottom() - inset - 1;
    for (const int x : {mx - gap, mx, mx + gap})
        painter->drawLine(x, y1, x, y2);
}

void drawRangeSlider(const DualSliderStyleOption* slider, QPainter* painter)
{
    const QPalette pal = slider->palette;
    const QRect& r = slider->rect;
    const int v = slider->verticalInset;

    painter->setPen(pal.color(QPalette::Midlight));
    painter->setBrush(pal.color(QPalette::Button));
    painter->drawRect(QRect(QPoint(r.left(), r.top() + v), QPoint(r.right() - 1, r.bottom() - v - 1)));

    QColor middle = extendedColor(DualSliderMiddleArea, pal.color(QPalette::Dark));
    if (slider->anyActive)
        middle = middle.lighter(130);
    else if (slider->anyHovered)
        middle = middle.lighter(120);
    const int o = slider->reserved;
    // With a pen set, drawRect() would make the bar one pixel wider and higher.
    painter->setPen(Qt::NoPen);
    painter->setBrush(middle);
    painter->drawRect(QRect(QPoint(r.left() + slider->leftPosition, r.top() + v + o + 1),
                            QPoint(r.left() + slider->rightPosition - 1, r.bottom() - v + o - 1)));

    const bool enabled = slider->state.testFlag(QStyle::State_Enabled);
    const auto handleAt = [&](int x) {
        // x is the handle's first column: leftPosition 50, halfHandle 6 and handleLength 11 on a
        // slider starting at 0 give x = 45 and a last column of 55.
        return QRect(QPoint(x, r.top() + v), QPoint(x + slider->handleLength - 1, r.bottom() - v));
    };
    // The handles come after the bar to cover its ends, and the right one comes last, so it lies
    // on top where the two overlap.
    drawRangeHandle(painter, pal, handleAt(r.left() + slider->leftPosition + 1 - slider->halfHandle), enabled,
                    slider->leftHovered, slider->leftActive);
    drawRangeHandle(painter, pal, handleAt(r.left() + slider->rightPosition + 1 - slider->otherHalf), enabled,
                    slider->rightHovered, slider->rightActive);
}

} // namespace

// Returns true when the number belongs to this style, whether or not anything was painted: a null
// painter or an option that recordOption() turns down draws nothing and still counts as handled.
bool IlvexStyle::drawCustomComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const
{
    // The custom numbers lie above 0x7fffffff: count them as unsigned.
    const quint32 number = static_cast<quint32>(control) - static_cast<quint32>(CC_CustomBase);
    // Standard controls are refused here too: CC_Slider is 3, and 3 - 0xf0000000 wraps round to
    // 0x10000003, far above kRangeSlider.
    if (number < kIconButton || number > kRangeSlider)
        return false;
    if (!painter)
        return true;
    switch (number) {
    case kIconButton:
        if (const auto* button = recordOption<GUI::IconButtonStyleOption>(option))
            drawIconButton(button, painter);
        break;
    case kDockAreas:
        if (const auto* docks = recordOption<GUI::MainWindowStyleOption>(option))
            drawDockAreas(docks, painter);
        break;
    case kLineDock:
        if (const auto* dock = recordOption<GUI::LineDockStyleOption>(option))
            drawLineDock(dock, painter);
        break;
    case kFloatingDock:
        // Only the common fields are read: any complex option will do.
        if (option && option->type >= QStyleOption::SO_Complex && option->version >= 1)
            drawFloatingDock(option, painter);
        break;
    case kDockPanelGroup:
        if (const auto* group = recordOption<GUI::DockPanelGroupStyleOption>(option))
            drawDockPanelGroup(group, painter);
        break;
    case kColorSwatches:
        // The four numbers are offsets for customSubElement(), in the order background,
        // foreground, white square, black square; the compact form runs the same drawing with its
        // own four.
        if (const auto* swatches = recordOption<GUI::ColorSwatchesStyleOption>(option))
            drawColorSwatches(this, swatches, painter, widget, 2, 1, 4, 3);
        break;
    case kCompactColorSwatches:
        if (const auto* swatches = recordOption<GUI::ColorSwatchesStyleOption>(option))
            drawColorSwatches(this, swatches, painter, widget, 7, 6, 9, 8);
        break;
    case kColorSlider:
        if (const auto* slider = recordOption<GUI::ColorSliderStyleOption>(option))
            drawColorSlider(this, slider, painter, widget);
        break;
    case kRangeSlider:
        if (const auto* slider = recordOption<DualSliderStyleOption>(option))
            drawRangeSlider(slider, painter);
        break;
    default:
        break;
    }
    return true;
}

} // namespace Ilvex::Style
