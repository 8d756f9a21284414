#pragma once

// Measures and colours shared by the base style's drawing and measuring
// code (and by the styles derived from it): the widget's shape property,
// scaled integers, the colours every element prepares on entry, and the
// recoloured grip images of tool-bar handles and splitters.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QStyleOption>
#include <QLine>
#include <QString>
#include <QTabBar>

class QPainter;
class QPalette;
class QWidget;

namespace Ilvex::Style {

// A rectangle from its inclusive corners, as QRect stores them.
inline QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// The option as the record of the given kind when it is exactly that kind,
// of at least the given version; null otherwise.
template <typename T>
const T* optionAs(const QStyleOption* option, int type, int minVersion)
{
    if (!option || option->type != type || option->version < minVersion)
        return nullptr;
    return static_cast<const T*>(option);
}

// The record of one of the program's widgets: an option of exactly the
// record's own kind (a slider or spin box option is a complex option too,
// with other fields after the common ones), version 1 or later.
template <typename T>
const T* recordOption(const QStyleOption* option)
{
    return optionAs<T>(option, T::Type, 1);
}

// The widget's "ilvexShape" property; empty without a widget or property.
QString widgetShape(const QWidget* widget);
// The hover glow around a button's text drawn into an image of the button's
// size: a ring in the colour around the pixels of alpha 21 and more, clear
// on the text and from reach + 1 pixels out, strongest half-way; its alpha
// in single or double precision. Premultiplied; valid until the next call.
const QImage& textGlow(const QImage& text, int reach, const QColor& colour, bool singlePrecision);
// Whether the widget (may be null) carries the dynamic property as true.
bool boolProperty(const QWidget* widget, const char* name);
// A rectangle whose outline, stroked with a pen of width p, lies just
// inside r.
QRectF insideStroke(const QRect& r, double p);
// The Midlight colour of the option palette's Active group.
QColor activeMidlight(const QStyleOption* option);

// Whether a menu drawn for a widget of this shape shows an icon column
// ("ToolType", "ToolButton", "IconMenu").
bool isToolLookShape(const QString& shape);

// A complex option as the program's own widgets pass it: any
// QStyleOptionComplex of version 1 or later, of Qt's types or the custom
// ones above them.
bool isComplexOption(const QStyleOption* option);

// The rectangles of the colour swatches of the program's tool panels
// (custom sub-elements 1 to 10); they grow with the application's interface
// scale, not the drawing style's. lastLeft is the unscaled left of the
// tenth, which differs between the style families.
QRect swatchSubElementRect(int n, double lastLeft);

// v truncated toward zero, and v rounded with halves away from zero; both
// held in the int range (NaN gives 0), so no scale converts out of range.
int truncToInt(double v);
int roundToInt(double v);
// The integer combined with 1 by bitwise or.
inline int makeOdd(int v)
{
    return v | 1;
}

// The length of a scroll bar's slider on a track of span pixels: the whole
// span when minimum = maximum, else in proportion to the page, at least
// sliderMin (also for ranges above 2^30 - 1, where the proportion means
// nothing) and at most the span. In 64 bits: the ranges of byte counts
// overflow int. A range and page whose sum is not positive give the span.
int scrollBarSliderLength(int span, int minimum, int maximum, int pageStep, int sliderMin);

// The side of a tab that touches the pane, by the four directions.
enum class TabSide { North, South, West, East };
TabSide tabSide(QTabBar::Shape shape);

// The edge of r on the side where a triangular tab bar's tabs stand
// (North: the top edge, South: the bottom, West: the left, East: the
// right), or, with paneSide, the opposite edge, toward the pane.
QLine tabBarEdge(const QRect& r, QTabBar::Shape shape, bool paneSide);

// The colours the drawing code derives from a palette before it picks an
// element: window-dark = Window dark(178); button-light = Button light(104);
// button-dark = Button dark(105); background mix = the widget's background
// role colour (Window without a widget) mixed half and half with
// window-dark; text mix = Window and Text half and half.
struct BaseColors {
    QColor windowDark;
    QColor buttonLight;
    QColor buttonDark;
    QColor backgroundMix;
    QColor textMix;
};
BaseColors baseColors(const QPalette& palette, const QWidget* widget);

// The grip image of a tool-bar handle or splitter: the indexed image of the
// relative name in the current style's folder, else in the base style's,
// with colour-table entries 1 to 3 replaced by the background mix (alpha
// 170), its half mix with light (alpha 170) and light. Null when neither
// folder has a readable image with at least four table entries.
QImage recolouredGripImage(const QString& name, const QColor& backgroundMix, const QColor& light);

// Draws copies of the splitter grip image into the grip rectangle: stacking
// 1 one below the other, stacking 2 side by side, two pixels apart.
void drawSplitterGrip(QPainter* painter, const QStyleOption* option, const QRect& grip, int stacking,
                      const QWidget* widget);

} // namespace Ilvex::Style
