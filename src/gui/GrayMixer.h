#pragma once

// The channel mixer of the black-and-white adjustment: a hexagon of six
// 60-degree sectors (red, magenta, blue, cyan, green, yellow), each filled
// from the centre out to a handle line whose distance shows that colour
// range's weight. Dragging a line changes its weight; a press on the inner
// hexagon resets every weight to 0.5. Changes made while a button is held are
// announced once, at the release.

#include <QWidget>

#include <array>

namespace Ilvex::GUI {

class GrayMixer : public QWidget {
    Q_OBJECT

public:
    // Channel order of the weights.
    enum Channel { Red = 0, Green, Blue, Cyan, Magenta, Yellow, ChannelCount };
    using Weights = std::array<float, ChannelCount>;

    static constexpr float MinWeight = -2.0f;
    static constexpr float MaxWeight = 3.0f;

    explicit GrayMixer(QWidget* parent = nullptr);

    const Weights& values() const { return weights_; }
    // Stores new weights and repaints; emits changed() at once, or with the
    // release while a button is held. Equal weights change nothing.
    void setValues(const Weights& weights);

    QSize sizeHint() const override;

    // Distance from the centre, in hexagon radius (vertex distance), of the
    // handle line of a weight: the inner hexagon for -2 (and below, or NaN),
    // the outer for 3 and above.
    static int handleRadius(float weight, double scale);

signals:
    void changed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Hit {
        int channel;
        float weight;
    };
    Hit weightAt(QPoint pos) const;
    QPoint centre() const;
    void markChanged();

    Weights weights_;
    int draggedChannel_ = -1;
    bool changePending_ = false;
    bool pressed_ = false;
};

} // namespace Ilvex::GUI
