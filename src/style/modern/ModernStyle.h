#pragma once

// The flat modern look: the base of every style offered by default. It
// replaces most of the base style's measuring and drawing; what it does not
// handle goes to the base style, except the style hints, which go to the
// common style. The gray variant differs only by its resources.

#include "style/base/IlvexStyle.h"

class QStyleOptionTab;

namespace Ilvex::Style {

class ModernStyle : public IlvexStyle {
    Q_OBJECT

public:
    ModernStyle();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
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
    bool isModernFamily() const override;

    // The text and icon rectangles of a tab (either may be null).
    virtual void tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                           QRect* iconRect) const;

    // The keyboard-focus frame of the rounded controls: a translucent
    // rounded rectangle in "OnKeyBoardFocusColor", only with focus.
    void drawFocusFrame(const QStyleOption* option, QPainter* painter) const;

protected:
    // The tab layout both families share: the margins are 4 x marginScale,
    // and a header icon that is not left-aligned is centred either on the
    // middle of the tab's edges or by the spare width.
    void layoutTab(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect, QRect* iconRect,
                   double marginScale, bool centreOnEdges) const;

    // The tool buttons of the modern family (CC_ToolButton): tab-bar scroll
    // arrows, skinned buttons with the hover glow, and the rest through the
    // common style. The arrow colour falls back to the palette role given
    // when the style has no "SliderArrow".
    void drawToolButtonControl(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget,
                               QPalette::ColorRole arrowFallback) const;
};

class ModernGray : public ModernStyle {
    Q_OBJECT

public:
    ModernGray();
};

} // namespace Ilvex::Style
