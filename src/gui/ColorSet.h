#pragma once

// The colours the colour widgets share: a foreground and a background colour
// and 25 custom colour slots. One set exists while anybody holds it; the
// first holder reads it from the settings group "Components/SharedColorSet",
// the last one to let go writes it back.

#include "cmm/converters/ColorExchange.h"

#include <QObject>
#include <QRgb>
#include <QString>

#include <array>
#include <memory>

namespace Ilvex::GUI {

class ColorSet : public QObject {
    Q_OBJECT

public:
    static constexpr int CustomCount = 25;

    struct CustomColor {
        QString name;
        DataStorage::ColorExchange color{ColorSpace_RGB};
        // The colour as shown (ARGB); a slot is filled while its alpha byte
        // is not 0.
        QRgb drawed = 0;

        bool isFilled() const { return drawed > 0xffffffu; }
    };

    // The living set, or a new one read from the settings.
    static std::shared_ptr<ColorSet> instance();

    ~ColorSet() override;

    const DataStorage::ColorExchange& foregroundColor() const { return foreground_; }
    const DataStorage::ColorExchange& backgroundColor() const { return background_; }
    // The slot of that index (0 to 24; other indices give an empty slot).
    const CustomColor& customColor(int index) const;

    // The ARGB with which a colour is shown in a slot.
    static QRgb drawnValue(const DataStorage::ColorExchange& color);

signals:
    void foregroundChanged(Ilvex::DataStorage::ColorExchange color);
    void backgroundChanged(Ilvex::DataStorage::ColorExchange color);
    void customChanged(int index);

public slots:
    void setForegroundColor(Ilvex::DataStorage::ColorExchange color);
    void setBackgroundColor(Ilvex::DataStorage::ColorExchange color);
    // Fills, replaces or empties a slot. A transparent colour empties a
    // filled slot (its former colour and name are kept for the settings
    // until the next write drops them) and leaves an empty one alone; an
    // index outside 0 to 24 is ignored.
    void setCustomColor(int index, Ilvex::DataStorage::ColorExchange color);

private:
    ColorSet();
    void load();
    void save() const;

    DataStorage::ColorExchange foreground_{ColorSpace_RGB};
    DataStorage::ColorExchange background_{ColorSpace_RGB};
    std::array<CustomColor, CustomCount> custom_;
};

} // namespace Ilvex::GUI
