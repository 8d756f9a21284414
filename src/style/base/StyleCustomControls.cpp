// The program's own control elements (CE_CustomBase + 1 to + 6): tool
// palette, popup panel, colour button, styled tab, colour swatch, marker.

#include "style/base/IlvexStyle.h"

#include "style/ExtendedColor.h"
#include "style/StyleOptions.h"
#include "style/base/CustomElements.h"
#include "style/base/StyleDrawing.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace Ilvex::Style {

namespace {

// The colour button and the styled tab hand a tool-button option followed
// by their fields.
template <typename Option>
const Option* toolButtonOption(const QStyleOption* option)
{
    // The cast checks the type and version of the QStyleOptionToolButton base alone. The fields
    // after it are reached on the strength of the element number, so each element must be handed
    // its own option type.
    if (!qstyleoption_cast<const QStyleOptionToolButton*>(option))
        return nullptr;
    return static_cast<const Option*>(option);
}

// The background brush of a transparent colour: the style's checkerboard.
QBrush emptyPatternBrush(const IlvexStyle* style)
{
    return QBrush(style->emptyPatternPixmap(0));
}

// Sized from the widget and not from option->rect, so it cannot do without one;
// drawCustomControl() checks for that before calling.
void drawPopupPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
        QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, frame, painter, widget);
    const QPen pen(extendedColor(ComboBoxFrameColor, QColor()));
    QPainterPath path;
    // One less than the size in each direction, as the one-pixel outline would otherwise fall on
    // the column and row just outside the widget.
    path.addRect(QRectF(0, 0, widget->width() - 1, widget->height() - 1));
    painter->fillPath(path, extendedColor(WindowBase, QColor()));
    painter->strokePath(path, pen);
}

void drawColorButton(const IlvexStyle* style, const ColorButtonStyleOption* button, QPainter* painter,
                     const QWidget* widget)
{
    const double appScale = scaleFactor();
    // The line widths use this whole number, so that the offsets of half a width below put the
    // strokes on pixel boundaries. The corner radius keeps the unrounded scale.
    const int k = roundToInt(appScale);
    const QRect& s = button->swatchRect;
    const double x1 = s.left();
    const double y1 = s.top();
    const double w = s.width();
    const double h = s.height();
    const QPalette& pal = widget->palette();
    const bool disabled = !widget->isEnabled();
    // The stored colour's alpha decides transparency: the display colour is
    // only brought up to date for colours that can be seen.
    const bool transparent = button->alpha == 0;

    if (button->skinned) {
        QBrush brush;
        if (disabled)
            brush = pal.brush(QPalette::Window);
        else if (!transparent)
            brush = QBrush(button->color);
        else
            brush = emptyPatternBrush(style);
        painter->setBrush(brush);
        painter->setPen(QPen(pal.color(QPalette::Active, QPalette::Mid), k));
        // The two rings lie side by side inside the swatch. At k = 2 this one is centred 3 pixels
        // in and covers the band from 2 to 4, and the outer one is centred 1 pixel in and covers 0
        // to 2.
        painter->drawRect(QRectF(x1 + 1.5 * k, y1 + 1.5 * k, w - 3 * k, h - 3 * k));
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(pal.color(QPalette::Active, QPalette::Midlight), k));
        painter->drawRect(QRectF(x1 + 0.5 * k, y1 + 0.5 * k, w - k, h - k));
    } else {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(disabled ? Qt::gray : Qt::black, k));
        painter->setBrush(Qt::NoBrush);
        const QRectF outer(x1 + 0.5 * k, y1 + 0.5 * k, w - k, h - k);
        const double radius = 4 * appScale;
        painter->drawRoundedRect(outer, radius, radius);
        // The same order of choice as in the skinned look: disabled hides the colour, then comes a
        // visible colour, and the pattern is left for alpha 0.
        if (disabled)
            painter->setBrush(pal.brush(QPalette::Window));
        else if (!transparent)
            painter->setBrush(button->color);
        else
            painter->setBrush(QBrush(Qt::gray, Qt::DiagCrossPattern));
        painter->drawRoundedRect(outer.adjusted(2, 2, -2, -2), radius, radius);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }

    if (button->blinking) {
        const int v = 2 * k;
        const QRect frame(QPoint(s.left() + v, s.top() + v), QPoint(s.right() - v - 1, s.bottom() - v - 1));
        painter->setBrush(Qt::NoBrush);
        // Solid white goes down first, so that gaps in the pen drawn over it show white on any
        // swatch colour. phase shifts the dashes, so a caller that changes it between repaints
        // makes them travel.
        painter->setPen(Qt::white);
        painter->drawRect(frame);
        QPen dashes = button->pen;
        dashes.setDashOffset(button->phase);
        painter->setPen(dashes);
        painter->drawRect(frame);
    }
}

void drawStyledTab(const IlvexStyle* style, const StyledTabStyleOption* tab, QPainter* painter,
                   const QWidget* widget)
{
    const QRect& r = tab->rect;
    const int h = r.bottom() - r.top();
    const int w = r.right() - r.left();
    const QPalette& pal = widget->palette();
    painter->fillRect(r, pal.color(QPalette::Window));
    const QColor lineColour = style->ownExtendedColor(TabLineHighlight, pal.color(QPalette::Dark));
    if (tab->checked) {
        painter->setPen(lineColour);
        // Open at the bottom: the outline and the two stubs after it leave columns 2 to w - 2 of
        // row h without a line, so a checked tab runs on into what lies below it. An unchecked tab
        // gets the line right across.
        const QPoint outline[] = {QPoint(1, h), QPoint(1, 0), QPoint(w - 1, 0), QPoint(w - 1, h)};
        painter->drawPolyline(outline, 4);
        painter->drawLine(0, h, 1, h);
        painter->drawLine(w - 1, h, w, h);
    } else {
        if (tab->outline) {
            painter->setPen(QPen(Qt::gray, 1, Qt::DashLine));
            const QPoint outline[] = {QPoint(1, h), QPoint(1, 1), QPoint(w - 1, 1), QPoint(w - 1, h)};
            painter->drawPolyline(outline, 4);
        }
        painter->setPen(lineColour);
        painter->drawLine(0, h, w + 1, h);
    }
    QFont font = tab->font;
    font.setWeight(tab->checked ? QFont::Bold : QFont::Normal);
    painter->setFont(font);
    QApplication::style()->drawItemText(painter, r, Qt::AlignCenter, pal, tab->enabled, tab->text,
                                        QPalette::ButtonText);
}

void drawColorWidget(const IlvexStyle* style, const GUI::ColorWidgetStyleOption* swatch, QPainter* painter)
{
    QColor display = swatch->color;
    if (!swatch->enabled) {
        // Grey from integer weights that add up to 32, as in qGray(): (200, 100, 50) gives 4050 /
        // 32 = 126. Alpha is kept, so a fully transparent colour still shows the checkerboard when
        // disabled.
        const int g = (11 * display.red() + 16 * display.green() + 5 * display.blue()) / 32;
        display = QColor(g, g, g, display.alpha());
    }
    const QBrush fill = display.alpha() != 0 ? QBrush(display) : emptyPatternBrush(style);
    const GUI::SwatchFrame& frame = swatch->frame;
    const int fw = frame.width;
    const int radius = frame.radius;
    QRect r = swatch->rect;
    // Without a frame width the radius, sunken and innerLine settings have no effect.
    if (fw <= 0) {
        painter->fillRect(r, fill);
        return;
    }

    if (radius <= 0) {
        QPen pen(frame.color, fw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        const int a = fw / 2;
        const int x1 = r.left();
        const int y1 = r.top();
        const int x2 = r.right();
        const int y2 = r.bottom();
        if (frame.sunken) {
            pen.setColor(extendedColor(ColorPalette1, QColor(0, 0, 0, 100)));
            painter->setPen(pen);
            // At width 1 each border pixel belongs to just one of the four lines: the left line
            // starts a row below the top one, and the right line takes both right corners. The
            // fallback colours are translucent, so a pixel painted twice would stand out as a
            // spot.
            painter->drawLine(x1 + a, y1 + a, x2 - a - 1, y1 + a);
            painter->drawLine(x1 + a, y1 + a + 1, x1 + a, y2 - a - 1);
            pen.setColor(extendedColor(ColorPalette2, QColor(255, 255, 255, 155)));
            painter->setPen(pen);
            painter->drawLine(x2 - a, y1 + a, x2 - a, y2 - a);
            painter->drawLine(x1 + a, y2 - a, x2 - a - 1, y2 - a);
        } else {
            painter->setPen(pen);
            painter->drawRect(QRect(QPoint(x1 + a, y1 + a), QPoint(x2 - a - 1, y2 - a - 1)));
        }
        // The colour gets what the frame leaves: a side of 20 pixels with fw = 2 and an inner line
        // ends up with 20 - 4 - 2 = 14.
        r.adjust(fw, fw, -fw, -fw);
        if (frame.innerLine) {
            painter->setPen(swatch->palette.color(QPalette::Window));
            painter->drawRect(QRect(r.topLeft(), QPoint(r.right() - 1, r.bottom() - 1)));
            r.adjust(1, 1, -1, -1);
        }
        painter->fillRect(r, fill);
        return;
    }

    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double x1 = r.left();
    const double y1 = r.top();
    const double w = r.width();
    const double h = r.height();
    QBrush frameBrush(frame.color);
    if (frame.sunken) {
        painter->setPen(extendedColor(ColorPaletteInnerFrame, QColor(217, 217, 217)));
        // One shape carries the fill: the last one if there is an inner line, otherwise this one
        // when sunken, otherwise the frame itself. Filling two of them would make a translucent
        // colour denser.
        painter->setBrush(frame.innerLine ? QBrush(Qt::NoBrush) : fill);
        painter->drawRoundedRect(QRectF(x1 + fw - 0.5, y1 + fw + 0.5, w - 2 * fw + 1, h - 2 * fw - 1), radius,
                                 radius);
        QLinearGradient gradient(QPointF(x1, y1), QPointF(x1, r.bottom()));
        const QColor middle = extendedColor(ColorPaletteGradient1, QColor(185, 185, 185));
        // The light band starts and ends a corner radius from the edges.
        const double band = h > 0 ? std::min(radius / h, 1.0) : 1.0;
        gradient.setColorAt(0, extendedColor(ColorPaletteGradient0, QColor(119, 119, 119)));
        gradient.setColorAt(band, middle);
        gradient.setColorAt(1 - band, middle);
        gradient.setColorAt(1, extendedColor(ColorPaletteGradient2, QColor(255, 255, 255)));
        frameBrush = QBrush(gradient);
    }
    painter->setPen(QPen(frameBrush, fw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(frame.sunken || frame.innerLine ? QBrush(Qt::NoBrush) : fill);
    // Moved in by half the pen width, so that the whole stroke stays inside the rectangle.
    painter->drawRoundedRect(QRectF(x1 + fw / 2.0, y1 + fw / 2.0, w - fw, h - fw), radius, radius);
    r.adjust(fw, fw, -fw, -fw);
    // The sunken inner frame takes a row of its own at the top and bottom, while its sides lie
    // beneath the outer frame, so the height alone shrinks.
    if (frame.sunken)
        r.adjust(0, 1, 0, -1);
    if (frame.innerLine) {
        painter->setBrush(fill);
        painter->setPen(extendedColor(ColorPaletteDelimiter, Qt::white));
        painter->drawRoundedRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1), radius,
                                 radius);
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

// The same half-pixel geometry as the sunken inner frame in drawColorWidget(), with penWidth in
// place of the frame width. Brush and antialiasing are whatever the painter comes with.
void drawMarker(const GUI::MarkerStyleOption* marker, QPainter* painter)
{
    const QRect& r = marker->rect;
    const int p = marker->penWidth;
    painter->setPen(extendedColor(ColorWidget2Pen, QColor(200, 0, 0)));
    painter->drawRoundedRect(QRectF(r.left() + p - 0.5, r.top() + p + 0.5, r.width() - 2 * p + 1,
                                    r.height() - 2 * p - 1),
                             marker->radius, marker->radius);
}

} // namespace

// True means that the number is known, not that anything was painted: a missing widget or an
// option of the wrong type can end in true with nothing drawn.
bool IlvexStyle::drawCustomControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    // The custom numbers lie above 0x7fffffff: count them as unsigned.
    const quint32 number = static_cast<quint32>(element) - static_cast<quint32>(CE_CustomBase);
    if (number < kToolPalette || number > kMarker)
        return false;
    switch (number) {
    case kToolPalette:
        if (const auto* palette = recordOption<GUI::ToolPaletteStyleOption>(option)) {
            painter->fillRect(palette->rect, palette->palette.color(QPalette::Active, QPalette::Window));
            if (palette->movable) {
                // The background has to be filled before this, as the handle lies on it. An
                // invalid rectangle from subElementRect() means that no handle is drawn.
                const QRect handle = subElementRect(SE_ToolBarHandle, palette, widget);
                if (handle.isValid()) {
                    // The caller's option stays as it was; the handle is drawn
                    // from a full copy carrying the palette's fields.
                    GUI::ToolPaletteStyleOption handleOption(*palette);
                    handleOption.rect = handle;
                    drawPrimitive(PE_IndicatorToolBarHandle, &handleOption, painter, widget);
                }
            }
        }
        return true;
    case kPopupPanel:
        if (widget)
            drawPopupPanel(option, painter, widget);
        return true;
    case kColorButton:
        if (const auto* button = toolButtonOption<ColorButtonStyleOption>(option); button && widget)
            drawColorButton(this, button, painter, widget);
        return true;
    case kStyledTab:
        if (const auto* tab = toolButtonOption<StyledTabStyleOption>(option); tab && widget)
            drawStyledTab(this, tab, painter, widget);
        return true;
    case kColorWidget:
        if (const auto* swatch = recordOption<GUI::ColorWidgetStyleOption>(option))
            drawColorWidget(this, swatch, painter);
        return true;
    case kMarker:
        if (const auto* marker = recordOption<GUI::MarkerStyleOption>(option))
            drawMarker(marker, painter);
        return true;
    default:
        return false;
    }
}

} // namespace Ilvex::Style
