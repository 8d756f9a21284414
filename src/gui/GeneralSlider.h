#pragma once

// The slider of the scaled parameter rows, the popup sliders and the colour
// component sliders: its groove can show a colour gradient, a click moves
// the handle straight to the pointer instead of page-stepping, and a
// finished drag is told apart from the positions passed on the way.
//
// valueChanged(int) (inherited) follows the pointer during a drag;
// finalizedValue(int) comes once when the drag ends, and at once for every
// change made while no drag is under way (keyboard, wheel, code).

#include <QBrush>
#include <QColor>
#include <QSlider>
#include <vector>

namespace Ilvex::GUI {

class GeneralSlider : public QSlider {
    Q_OBJECT

public:
    explicit GeneralSlider(QWidget* parent = nullptr);
    ~GeneralSlider() override;

    // Replaces the gradient by n colours given in the working RGB space; they
    // are converted to the profile of the screen that shows the slider.
    void setGradientColors(const QColor* colors, int n);
    // Replaces the gradient by colours already meant for the screen.
    void setGradientColorList(const std::vector<QColor>& colors);
    const std::vector<QColor>& gradientColors() const { return colors_; }

    // maximum() - minimum() + 1: the number of slider positions.
    int positionCount() const;
    // The value under a point in widget coordinates, not clamped to the
    // range. A track shorter than the handle gives the minimum.
    int valueAtPoint(const QPoint& point) const;

    int handleHalfLength() const { return handleHalf_; }
    const QBrush& grooveBrush() const { return grooveBrush_; }
    bool isDragging() const { return pressed_; }
    bool isHovered() const { return hover_; }

    // Converts colours in place from the working RGB profile to the profile
    // of the screen that shows `widget`; unchanged when the two agree.
    static void convertColorsToScreen(const QWidget* widget, QColor* colors, int n);

signals:
    void finalizedValue(int value);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Keeps the own valueChanged slot behind every receiver connected later.
    void connectNotify(const QMetaMethod& signal) override;

    // Rebuilds the groove brush from the colours and the track geometry.
    virtual void updateGradient();

    // The extent along the track (width or height).
    int extent() const;
    void setHandleHalfLength(int h) { handleHalf_ = h; }
    int styleHandleHalfLength() const;

private slots:
    void OnValueChanged(int value);
    void OnReleasedValue();

private:
    bool pressed_ = false;
    bool hover_ = false;
    std::vector<QColor> colors_;
    int handleHalf_ = 0;
    QBrush grooveBrush_{Qt::transparent, Qt::SolidPattern};
    bool reconnecting_ = false; // inside connectNotify
};

// A colour component's slider: the same mouse behaviour, a small handle that
// follows the interface scale, painted by the style's own colour-slider
// control.
class ColorSliderNew : public GeneralSlider {
public:
    explicit ColorSliderNew(QWidget* parent = nullptr);

    // Pixels from the start of the track to the handle, as painted.
    int handlePosition() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Ilvex::GUI
