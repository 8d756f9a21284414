#pragma once

// Edits one colour through one slider row per component of a colour space
// (gray, RGB, CMYK or Lab). A colour given from code is shown converted into
// the widget's colour space; a change of a row composes a new colour from
// all rows and announces it once. Switching the colour space converts the
// colour being edited and announces nothing.

#include "cmm/converters/ColorExchange.h"

#include <QWidget>

#include <array>
#include <vector>

class QSpacerItem;
class QVBoxLayout;

namespace Ilvex::GUI {

class SliderAndSpinBox;

class ColorSpaceSliders : public QWidget {
    Q_OBJECT

public:
    static constexpr int RowCount = 4;

    explicit ColorSpaceSliders(QWidget* parent = nullptr);
    ~ColorSpaceSliders() override;

    // 1 gray, 2 RGB, 3 CMYK, 4 Lab; 0 (and any other id) shows one gray row.
    void setColorSpace(int id);
    int colorSpace() const { return colorSpace_; }
    // The channel set (ChannelId bits) of the colour space shown.
    unsigned channels() const { return channels_; }
    // The number of rows in use.
    int componentCount() const { return componentCount_; }

    const DataStorage::ColorExchange& color() const { return current_; }
    SliderAndSpinBox* row(int i) const { return rows_[std::size_t(i)]; }

signals:
    void colorChanged(Ilvex::DataStorage::ColorExchange color);

public slots:
    // Takes the colour and shows it; nothing is announced.
    void setColor(Ilvex::DataStorage::ColorExchange color);
    void onSliderAndSpinBoxChanged(int);
    // Shows the colour without taking it.
    void onColorChanged(Ilvex::DataStorage::ColorExchange color);
    // The colour space of the setting "colorSpaceForPopup" (RGB when unset).
    void SetSlidersAccordingColorSpace();

private slots:
    void Retranslate();

private:
    // The rows in use, in the colour space's channel order.
    std::vector<SliderAndSpinBox*> usedRows() const;
    // The colour expressed in the colour space shown.
    DataStorage::ColorExchange inShownSpace(const DataStorage::ColorExchange& color) const;
    // Gives every row in use its value from the colour's components.
    void showComponents(const DataStorage::ColorExchange& color);

    QVBoxLayout* layout_ = nullptr;
    std::array<SliderAndSpinBox*, RowCount> rows_{};
    std::vector<QSpacerItem*> spacers_;
    int colorSpace_ = ColorSpace_Unknown;
    unsigned channels_ = 0;
    int componentCount_ = 0;
    DataStorage::ColorExchange current_{ColorSpace_RGB};
    DataStorage::ColorExchange lastEmitted_{ColorSpace_RGB};
};

} // namespace Ilvex::GUI
