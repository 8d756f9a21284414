#pragma once

// The program's older look: the toolkit's default style, except that
// horizontal sliders are painted from small skin images in ":/OldStyle/skin/"
// and slider metrics follow the sizes of those images.

#include <QProxyStyle>

namespace Ilvex::Style {

class IlvexOldStyle : public QProxyStyle {
    Q_OBJECT

public:
    IlvexOldStyle();
    ~IlvexOldStyle() override;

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

    // A skin by its name relative to the resource folder (e.g.
    // "skin/slider_brush.png"), cached under that bare name; false when the
    // folder has none.
    virtual bool skinPixmap(const char* name, QPixmap& pixmap) const;
    // The value of the "ResourcePath" property.
    virtual QString resourcePath() const;

private:
    // The size of a skin read from its file each time (empty when missing).
    QSize skinFileSize(const char* name) const;
};

} // namespace Ilvex::Style
