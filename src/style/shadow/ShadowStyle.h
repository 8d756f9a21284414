#pragma once

// The three shadow styles, the default look of the program: the modern
// style refined with rounded framed controls, blue keyboard-focus frames,
// soft shadows around popup panels and floating docks, an inner shadow in
// spin boxes and a glow on hovered tool buttons. The dark style carries all
// of the drawing; the mid and light styles differ only by their resources
// and by the few places that ask the application style's name.

#include "style/modern/ModernStyle.h"

#include <QRegion>

namespace Ilvex::Style {

class ModernDarkShadow : public ModernStyle {
    Q_OBJECT

public:
    ModernDarkShadow();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using ModernStyle::polish;
    using ModernStyle::unpolish;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                   QRect* iconRect) const override;

    // The range slider's handles: half discs in the application style's
    // slider handle colours.
    static void drawHalfDiscHandle(QPainter* painter, const QRectF& rect, bool leftHalf);

protected:
    // The program's own window-framework controls of the shadow look
    // (CC_CustomBase + 3, + 4, + 5, + 6 and + 10); answers whether it drew.
    bool drawShadowCustomComplex(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                 const QWidget* widget) const;
};

class ModernMidShadow : public ModernDarkShadow {
    Q_OBJECT

public:
    ModernMidShadow();
};

class ModernLightShadow : public ModernDarkShadow {
    Q_OBJECT

public:
    ModernLightShadow();
};

// The rounded mask of frameless windows under the shadow styles: the
// rectangle with corners of radius 8 x the application scale + 1; empty for
// an invalid rectangle.
QRegion roundedMaskRegion(const QRect& rect);

} // namespace Ilvex::Style
