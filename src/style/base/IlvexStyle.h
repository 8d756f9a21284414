#pragma once

// The common base of every widget style of the program: a resource folder
// named by the dynamic property "ResourcePath", an interface scale factor,
// the lazily read standard and extended palettes, the busy progress-bar
// animation, skin pixmaps looked up through the pixmap cache with fallback
// folders, and the drawing utilities every style shares.

#include "style/palette/ExtendedPalette.h"

#include <QCommonStyle>
#include <QElapsedTimer>
#include <QList>

#include <limits>

class QProgressBar;
class QStyleOptionMenuItem;
class QStyleOptionTab;

namespace Ilvex::Style {

class BaseStyle : public QCommonStyle {
    Q_OBJECT

public:
    // Whether the style belongs to the modern family (flat rounded look).
    virtual bool isModernFamily() const = 0;
};

class IlvexStyle : public BaseStyle {
    Q_OBJECT

public:
    IlvexStyle();
    ~IlvexStyle() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;
    bool isModernFamily() const override;

    // The style's extended palette roles, read from "Extended.palette" on
    // the first call; owned by the style.
    virtual const ExtendedPalette& extendedPalette() const;
    // The value of the "ResourcePath" property.
    virtual QString resourcePath() const;
    // The skin of a relative name (e.g. "skin/checkbox-checked-hovered.svg")
    // from the pixmap cache or loaded; false when no folder has it.
    virtual bool skinPixmap(const char* name, QPixmap& pixmap) const;
    // The grey and white checkerboard behind transparent colours.
    virtual QPixmap emptyPatternPixmap(int cellSize) const;

    double scaleFactor() const { return scale_; }
    // Only a finite factor above 0 is taken; any other value keeps the
    // current one.
    void setScaleFactor(double scale)
    {
        if (scale > 0.0 && scale <= std::numeric_limits<double>::max()) // NaN fails both
            scale_ = scale;
    }
    // value x the style's scale factor.
    double scaled(double value) const { return value * scale_; }
    // value x the scale factor truncated toward zero, and rounded with
    // halves away from zero; held in the int range.
    int scaledTrunc(double value) const;
    int scaledRound(double value) const;
    // The colour of an extended role in this style's own extended palette,
    // or the fallback.
    QColor ownExtendedColor(int role, const QColor& fallback) const;

    // The text and icon rectangles of a tab (either may be null): the layout
    // shared by the tab label drawing and the tab text sub-element.
    void tabTextAndIconRects(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                             QRect* iconRect) const;
    // Busy-indicator step: elapsed milliseconds of the animation / 40.
    int animationStep() const { return animationStep_; }

protected:
    // The size of a menu item around its contents, shared by the families:
    // a separator is separatorExtra taller than the base style's, and the
    // icon column's small-icon size is asked of columnMetrics.
    QSize menuItemSize(const QStyleOptionMenuItem* item, const QSize& contentsSize, const QWidget* widget,
                       int separatorExtra, const QStyle* columnMetrics) const;

    // The control elements of the bars, frames and grips, and the program's
    // own control elements; each answers whether it drew the element.
    bool drawBarControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget) const;
    bool drawCustomControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const;
    // The program's own complex controls (CC_CustomBase + 2 to + 10);
    // answers whether it drew the control.
    bool drawCustomComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const;

    void timerEvent(QTimerEvent* event) override;
    // Drops every registration of the object from the animated bars and
    // stops the timer when none is left.
    void forgetAnimatedBar(const QObject* object);
    // The widget polish the styles share for bars: menu bars, tool bars and
    // their children take the Window background and progress bars are
    // watched for the busy animation; unpolishing gives bars (tool boxes
    // too) the Button background back and stops watching.
    void polishBars(QWidget* widget);
    void unpolishBars(QWidget* widget);

    mutable QPalette* standardPalette_ = nullptr;
    mutable ExtendedPalette* extendedPalette_ = nullptr;
    double scale_ = 1.0;
    QList<QProgressBar*> animatedBars_;
    int animationTimerId_ = 0;
    QElapsedTimer animationClock_;
    int animationStep_ = 0;
};

// The base style under another name and resource folder: the mid-grey and
// dark looks of the classic family.
class MidStyle : public IlvexStyle {
    Q_OBJECT

public:
    MidStyle();
};

class DarkStyle : public IlvexStyle {
    Q_OBJECT

public:
    DarkStyle();
};

// The scale factor of the application's style when it is one of the
// program's styles, else 1.0.
double scaleFactor();

} // namespace Ilvex::Style
