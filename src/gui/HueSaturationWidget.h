#pragma once

// A colour disc for picking a hue and a saturation: the angle around the
// centre (0 to the right, growing clockwise on screen) is the hue as a
// fraction of a turn, the distance from the centre the saturation. The inner
// tenth of the radius is a neutral centre of saturation 0. A small white
// marker shows the choice; changed() reports a finished choice, once per drag.

#include <QImage>
#include <QWidget>

#include <utility>

namespace Ilvex::GUI {

class HueSaturationWidget : public QWidget {
    Q_OBJECT

public:
    // (hue, saturation): hue in [0, 1), saturation in [0, 1].
    using Value = std::pair<float, float>;

    explicit HueSaturationWidget(QWidget* parent = nullptr);

    // Stores and repaints; emits changed() at once, or with the release while
    // the left button drags. An equal value changes nothing.
    void setValue(const Value& value);
    Value value() const { return {hue_, saturation_}; }

    // The disc's placement in a widget of the given size.
    struct Geometry {
        int side;        // n: the disc image is n x n
        QPoint topLeft;  // where the image is drawn
        QPoint centre;   // picking and marker centre
        double radius;   // n / 2
    };
    static Geometry geometry(QSize widgetSize);

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(QPoint pos);
    void rebuildDisc(int side);

    float hue_ = 0.0f;
    float saturation_ = 0.0f;
    bool dragging_ = false;
    bool changePending_ = false;
    QImage disc_;
};

} // namespace Ilvex::GUI
