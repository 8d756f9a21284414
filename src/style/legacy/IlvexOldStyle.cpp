/*
 * Paints horizontal sliders from skin images and lets the sizes of those images set the slider
 * metrics, leaving controls other than sliders to QProxyStyle. The constructor stores the folder
 * in the "ResourcePath" property, and both skin loaders put it before the image name. Drawing
 * takes its pixmaps through skinPixmap and the QPixmapCache entries it makes, while pixelMetric
 * measures the files through skinFileSize, and sizeFromContents builds on pixelMetric. The handle
 * image is thus the source for painting, thickness and length alike.
 */
#include "style/legacy/IlvexOldStyle.h"

#include "style/base/StyleUtils.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSlider>
#include <QStyleOption>

namespace Ilvex::Style {

namespace {

constexpr char kHandle[] = "skin/slider_brush.png";
constexpr char kGrooveBefore[] = "skin/slider_blue_brush.png";
constexpr char kGrooveAfter[] = "skin/slider_grey_brush.png";
constexpr char kGrooveLeftEnd[] = "skin/slider_left_brush.png";
constexpr char kGrooveRightEnd[] = "skin/slider_right_brush.png";

} // namespace

IlvexOldStyle::IlvexOldStyle()
{
    // currentStyleName and currentResourcePath in StyleIcons.cpp read the object name and the
    // property back from the application's style, so icon lookup depends on both.
    setObjectName(QStringLiteral("IlvexOldStyle"));
    setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
}

IlvexOldStyle::~IlvexOldStyle() = default;

QString IlvexOldStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

bool IlvexOldStyle::skinPixmap(const char* name, QPixmap& pixmap) const
{
    const QString key = QString::fromUtf8(name);
    if (QPixmapCache::find(key, &pixmap))
        return true;
    pixmap = loadScaledRaster(resourcePath() + key, QSize(), 1.0);
    if (pixmap.isNull())
        return false;
    // A failed load returns before this, so a missing skin is looked for in the file again at the
    // next request.
    QPixmapCache::insert(key, pixmap);
    return true;
}

QSize IlvexOldStyle::skinFileSize(const char* name) const
{
    const QPixmap pixmap = loadScaledRaster(resourcePath() + QString::fromUtf8(name), QSize(), 1.0);
    return pixmap.isNull() ? QSize(0, 0) : pixmap.size();
}

void IlvexOldStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (control != CC_Slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    const bool horizontal = slider->orientation == Qt::Horizontal;

    if ((slider->subControls & SC_SliderGroove) && groove.isValid() && horizontal) {
        // One pixmap serves four skins in turn. skinPixmap overwrites it on failure too, with a
        // null pixmap, so a missing skin does not repeat the one drawn before it.
        QPixmap pixmap;
        skinPixmap(kGrooveBefore, pixmap);
        painter->drawPixmap(QRect(groove.left(), groove.top(), handle.left() - groove.left(), groove.height()),
                            pixmap);
        skinPixmap(kGrooveAfter, pixmap);
        painter->drawPixmap(QRect(handle.left(), groove.top(), groove.width() - handle.left(), groove.height()),
                            pixmap);
        skinPixmap(kGrooveLeftEnd, pixmap);
        painter->drawPixmap(groove.topLeft(), pixmap);
        skinPixmap(kGrooveRightEnd, pixmap);
        // QRect::right() is the last pixel, so for a groove over columns 0 to 99 this image starts
        // at column 98.
        painter->drawPixmap(QPoint(groove.right() - 1, groove.top()), pixmap);
    }
    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        // The copy asks for tick marks alone, so that the base style is not asked for a groove or
        // handle over the skins; the handle skin follows and lies on top.
        QStyleOptionSlider ticks = *slider;
        ticks.subControls = SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(CC_Slider, &ticks, painter, widget);
    }
    if ((slider->subControls & SC_SliderHandle) && handle.isValid() && horizontal) {
        QPixmap pixmap;
        skinPixmap(kHandle, pixmap);
        painter->drawPixmap(handle.topLeft(), pixmap);
    }
}

QStyle::SubControl IlvexOldStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                        const QPoint& pos, const QWidget* widget) const
{
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

QRect IlvexOldStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                    const QWidget* widget) const
{
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

int IlvexOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SliderThickness:
        return skinFileSize(kHandle).height();
    case PM_SliderControlThickness:
        return skinFileSize(kGrooveAfter).height();
    case PM_SliderLength:
        return skinFileSize(kHandle).width();
    case PM_SliderTickmarkOffset:
        // Without a slider option there are no ticks to measure, hence 0 instead of the base
        // style's value.
        if (!qstyleoption_cast<const QStyleOptionSlider*>(option))
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    case PM_SliderSpaceAvailable: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return 0;
        const int extent = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
        // With a handle image 12 wide, a horizontal slider 200 wide leaves 188 pixels of travel.
        // The image's width is taken for vertical sliders too.
        return extent - skinFileSize(kHandle).width();
    }
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize IlvexOldStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                      const QWidget* widget) const
{
    if (type != CT_Slider)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return contentsSize;
    int thickness = pixelMetric(PM_SliderThickness, slider, widget);
    // TicksBothSides has both bits set and adds the offset twice: thickness 20 and offset 5 give
    // 30.
    if (slider->tickPosition & QSlider::TicksAbove)
        thickness += pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    if (slider->tickPosition & QSlider::TicksBelow)
        thickness += pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    // Only the thickness comes from the skins; the length along the slider stays as the caller
    // gave it.
    if (slider->orientation == Qt::Horizontal)
        return QSize(contentsSize.width(), thickness);
    return QSize(thickness, contentsSize.height());
}

int IlvexOldStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // A left click on the groove puts the handle where the click was.
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace Ilvex::Style
