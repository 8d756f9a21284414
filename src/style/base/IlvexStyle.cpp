#include "style/base/IlvexStyle.h"

#include "style/palette/PaletteFile.h"

#include <QApplication>
#include <QPalette>

namespace Ilvex::Style {

// Operations whose own behaviour comes with later work forward to the
// common style; each is filled in place.

IlvexStyle::IlvexStyle()
{
    setObjectName(QStringLiteral("IlvexStyle"));
    setProperty("ResourcePath", QStringLiteral(":/Styles/IlvexStyle/"));
}

IlvexStyle::~IlvexStyle()
{
    animatedBars_.clear();
    delete extendedPalette_;
    delete standardPalette_;
}

bool IlvexStyle::eventFilter(QObject* watched, QEvent* event)
{
    return BaseStyle::eventFilter(watched, event);
}

void IlvexStyle::timerEvent(QTimerEvent* event)
{
    BaseStyle::timerEvent(event);
}

void IlvexStyle::polish(QWidget* widget)
{
    BaseStyle::polish(widget);
}

void IlvexStyle::unpolish(QWidget* widget)
{
    BaseStyle::unpolish(widget);
}

void IlvexStyle::polish(QApplication* application)
{
    BaseStyle::polish(application);
}

void IlvexStyle::unpolish(QApplication* application)
{
    BaseStyle::unpolish(application);
}

void IlvexStyle::polish(QPalette& palette)
{
    BaseStyle::polish(palette);
}

void IlvexStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                              const QString& text, QPalette::ColorRole textRole) const
{
    BaseStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
}

QPalette IlvexStyle::standardPalette() const
{
    // Read once per style object, whether or not the reading succeeded.
    if (!standardPalette_)
        standardPalette_ = new QPalette(loadPaletteFile(resourcePath() + QStringLiteral("Standard.palette")));
    return *standardPalette_;
}

void IlvexStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    BaseStyle::drawPrimitive(element, option, painter, widget);
}

void IlvexStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    BaseStyle::drawControl(element, option, painter, widget);
}

QRect IlvexStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::subElementRect(element, option, widget);
}

void IlvexStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    BaseStyle::drawComplexControl(control, option, painter, widget);
}

QStyle::SubControl IlvexStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                     const QPoint& pos, const QWidget* widget) const
{
    return BaseStyle::hitTestComplexControl(control, option, pos, widget);
}

QRect IlvexStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                 const QWidget* widget) const
{
    return BaseStyle::subControlRect(control, option, subControl, widget);
}

int IlvexStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::pixelMetric(metric, option, widget);
}

QSize IlvexStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    return BaseStyle::sizeFromContents(type, option, contentsSize, widget);
}

int IlvexStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    return BaseStyle::styleHint(hint, option, widget, returnData);
}

QPixmap IlvexStyle::standardPixmap(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::standardPixmap(pixmap, option, widget);
}

QIcon IlvexStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::standardIcon(icon, option, widget);
}

QPixmap IlvexStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap,
                                        const QStyleOption* option) const
{
    return BaseStyle::generatedIconPixmap(iconMode, pixmap, option);
}

int IlvexStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                              Qt::Orientation orientation, const QStyleOption* option, const QWidget* widget) const
{
    return BaseStyle::layoutSpacing(control1, control2, orientation, option, widget);
}

bool IlvexStyle::isModernFamily() const
{
    return false;
}

const ExtendedPalette& IlvexStyle::extendedPalette() const
{
    // Read once per style object, whether or not the reading succeeded.
    if (!extendedPalette_)
        extendedPalette_ =
            new ExtendedPalette(loadExtendedPaletteFile(resourcePath() + QStringLiteral("Extended.palette")));
    return *extendedPalette_;
}

QString IlvexStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

bool IlvexStyle::skinPixmap(const char* /*name*/, QPixmap& /*pixmap*/) const
{
    return false;
}

QPixmap IlvexStyle::emptyPatternPixmap(int /*cellSize*/) const
{
    return QPixmap();
}

double scaleFactor()
{
    const auto* style = qobject_cast<const IlvexStyle*>(QApplication::style());
    return style ? style->scaleFactor() : 1.0;
}

} // namespace Ilvex::Style
