#pragma once

// One line of the colour-space sliders: a one-letter caption, a colour
// component slider showing a gradient and a spin box, kept in step through a
// linear mapping between the spin box's range and the slider's positions.
// Every change made by the user, on either control, is reported by
// valueChanged(int); values set from code are not reported back.

#include <QWidget>

class IlvexSpinBox;
class QColor;
class QLabel;

namespace Ilvex::GUI {

class ColorSliderNew;

class SliderAndSpinBox : public QWidget {
    Q_OBJECT

public:
    explicit SliderAndSpinBox(QWidget* parent = nullptr);
    ~SliderAndSpinBox() override;

    // The spin box's range; the slider keeps its own positions and maps them
    // onto it.
    void setRange(int min, int max);
    // Sets both controls from code; nothing is emitted.
    void setValue(int value);
    int value() const;
    void setText(const QString& text);
    // The slider's groove runs from the first to the second colour, both
    // given in the working RGB space.
    void setGradient(const QColor& first, const QColor& second);

    // The slider position that shows a value, and the value of a position.
    int positionOf(int value) const;
    int valueOf(int position) const;

    ColorSliderNew* slider() const { return slider_; }
    IlvexSpinBox* spinBox() const { return spinBox_; }
    QLabel* caption() const { return caption_; }

signals:
    void valueChanged(int value);

protected:
    bool event(QEvent* event) override;

private slots:
    void OnSliderChanged(int position);
    void OnSpinBoxChanged(int value);

private:
    // Moves the slider without letting it report the move.
    void placeSlider(int position);

    int minimum_ = 0;
    long long count_ = 100; // number of values (a range as wide as int has 2^32): the range is minimum_ .. minimum_ + count_ - 1
    QLabel* caption_ = nullptr;
    ColorSliderNew* slider_ = nullptr;
    IlvexSpinBox* spinBox_ = nullptr;
};

} // namespace Ilvex::GUI
