#pragma once

// Paints the soft drop shadow of another widget: its shape, moved by an
// offset and blurred, under a frame the style draws.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace Ilvex::GUI {

class ShadowWidget : public QWidget {
    Q_OBJECT

public:
    explicit ShadowWidget(QWidget* parent = nullptr);
    ~ShadowWidget() override;

    // The widget whose shadow is drawn (not owned); nothing is painted
    // without one.
    void setTarget(QWidget* target);
    QWidget* target() const { return target_; }
    // The blur's standard deviation in pixels; below 1 the shape is not
    // blurred.
    void setRadius(int radius);
    int radius() const { return radius_; }
    // How far the shadow lies right of and below the target's shape.
    void setOffset(int offset);
    int offset() const { return offset_; }

    // The shadow before blurring: an 8-bit alpha image of this widget's
    // height and of its width rounded up to a multiple of 4, holding the
    // target's shape (its mask, else its visible region and its children)
    // at alpha 96, moved by the contents margins plus the offset. Null
    // without a target.
    QImage shadowShape() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<QWidget> target_;
    int radius_ = 0;
    int offset_ = 0;
    QPixmap cache_;
};

} // namespace Ilvex::GUI
