#pragma once

// Drawing routines the modern style's primitives and controls share.

#include <QString>

class QBrush;
class QPainter;
class QPalette;
class QRect;
class QRectF;
class QStyle;
class QStyleOption;
class QWidget;

namespace Ilvex::Style {

// A rounded panel: shadow is QFrame::Plain (0x10), QFrame::Raised (0x20) or
// QFrame::Sunken (0x30); fill may be null.
void qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow, int lineWidth,
                     const QBrush* fill, double radius);

// The pixmap of the cache key (a file path) centred on (cx, cy) with every
// pixel lightened by the factor.
void drawLightenedSkin(QPainter* painter, const QString& key, int factor, double cx, double cy);

// The thin frame of a tool button that is neither on nor auto-raised: the
// Midlight of the Active group (Disabled when disabled), as wide as half
// the default frame width, inside the option rectangle.
void drawToolButtonFrame(const QStyle* style, QPainter* painter, const QStyleOption* option, const QWidget* widget);

// A slider handle as half a disc over the rectangle's ellipse, opening to
// the right (left half) or to the left, in the application style's
// "SliderHandleColor" outlined in "SliderHandleFrameColor".
void drawHalfDiscHandle(QPainter* painter, const QRectF& rect, bool leftHalf);

} // namespace Ilvex::Style
