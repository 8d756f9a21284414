#pragma once

// The interface scale: one factor (1.0 = 100 %) held by the current program
// style multiplies metrics, skins, icons and fonts, and the fixed sizes,
// margins and spacings the forms set on widgets and layouts. Widgets and
// layouts keep their unscaled values in dynamic properties ("MinSizeScaled",
// "MarginsScaled", ...), so that every rescale starts from them and going
// back to 1.0 restores the original sizes exactly; "IgnoreScale" (present
// with any value) keeps an object's own sizes as they are.

#include <QSize>

#include <optional>

class QApplication;
class QComboBox;
class QFrame;
class QLayout;
class QObject;
class QWidget;

namespace Ilvex::Style {

// What the scale functions read of the primary screen.
struct ScreenMetrics
{
    QSize virtualSize;
    double logicalDpi = 72.0;
};

// The screen as the scale functions see it: the override when one is set,
// otherwise the primary screen. The offscreen platform (and a process without
// a screen) reads as a fixed 800 x 600 screen at 72 dpi, so that widget tests
// never depend on the machine.
ScreenMetrics screenMetrics();
// Replaces the screen reads (std::nullopt goes back to the real screen) and
// forgets the cached automatic scale, so that the next autoScale() reads the
// dots per inch again.
void setScreenMetricsOverride(std::optional<ScreenMetrics> metrics);

// Whether a scale can be put into force: finite and above 0. Every other
// value leaves widgets, layouts and the style's factor alone.
bool isValidScale(double scale);

// v rounded to the scale steps: a multiple of 0.25 up to 2, of 0.5 above,
// to the nearest.
double roundToScaleStep(double v);
// The largest scale the primary screen allows, rounded to the scale steps.
double screenScaleLimit();
// The scale derived from the screen's dots per inch, capped by the screen
// limit. The dots per inch are read once per process (or once after each
// setScreenMetricsOverride()); later calls never return more than the first
// capped value.
double autoScale();

// value x scale truncated toward zero, as scaled sizes, margins and spacings
// are computed; kept within the int range.
int scaledValue(int value, double scale);

// Rescales the widget's minimum and maximum sizes (unless its layout's size
// constraint fixes them) and its layouts, and its child widgets when
// recursive. An invalid scale leaves everything alone.
void scaleWidget(QWidget* widget, bool recursive, double scale);
// scaleWidget() with the current program style's factor; nothing when the
// application's style is not a program style.
void scaleWidgetNow(QWidget* widget, bool recursive);
// Rescales the layout's margins, spacings and grid row/column minimums, and
// its child layouts. Null or an invalid scale is ignored.
void scaleLayout(QLayout* layout, double scale);
// Sets "IgnoreScale" to true (on) or removes it (off) on a widget or layout,
// and on every child widget and child layout when recursive. Null is ignored.
void setIgnoreScale(QObject* object, bool on, bool recursive);

// Sets the application font's pixel size to the scale factor x the unscaled
// size kept in the application's "FontSizeScaled" (12 when first stored).
void applyFontScale(QApplication* application);

// updateGeometry() on the widget and its child widgets (children first) and
// a relayout of their layouts.
void updateGeometries(QWidget* widget);
// Invalidates every item of the layout (relayouting nested layouts), then
// invalidates and activates the layout. Null is ignored.
void relayout(QLayout* layout);

// Fills the preferences' scale box: "Auto" (0.0), a separator, then the
// scales from 100 % up to the screen limit; selects the stored "UIScale".
void fillScaleCombo(QComboBox* combo);

// Makes a frame a plain separator line: a horizontal line 1 pixel high, a
// vertical one 1 pixel wide; other shapes are only made plain. With
// ignoreScale the frame is marked with "IgnoreScale".
void makeSeparatorLine(QFrame* frame, bool ignoreScale);

} // namespace Ilvex::Style
