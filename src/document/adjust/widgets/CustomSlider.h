#pragma once

// The exposition control of the Exposure panel: a caption, a spin box and a
// slider for one value from -20 to 20. The slider is cut into four linear
// pieces so that the small values around 0 get a larger share of its
// travel. A drag shows the value in the spin box at once and reports it when
// the handle is released; typing reports every change at once.

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QSlider;

namespace Ilvex::Document {

class CustomSlider : public QWidget {
    Q_OBJECT

public:
    static constexpr int Positions = 10000;
    static constexpr double Minimum = -20.0;
    static constexpr double Maximum = 20.0;

    explicit CustomSlider(QWidget* parent = nullptr);
    ~CustomSlider() override;

    // Clamps to -20..20 and shows the value in both parts; emits nothing.
    void setValue(double value);
    double value() const { return value_; }

    QSlider* slider() const { return slider_; }
    QDoubleSpinBox* spinBox() const { return spinBox_; }
    QLabel* caption() const { return caption_; }

    // The two scales. They are not inverses of each other: a drag gives the
    // band -3..3 the middle quarter of the travel, a typed value puts it in
    // the middle half.
    static double PositionToValue(int position);
    static int ValueToPosition(double value);

signals:
    void valueChanged(double value);

private slots:
    void onSliderValueCD(int sliderValue);
    void onSpinBoxValueCD(double spinBoxValue);
    void onReleaseSlider();

private:
    QSlider* slider_ = nullptr;
    QDoubleSpinBox* spinBox_ = nullptr;
    QLabel* caption_ = nullptr;
    double value_ = 0.0;
};

} // namespace Ilvex::Document
