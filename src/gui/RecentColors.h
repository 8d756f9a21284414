#pragma once

// A row of swatches holding the most recently used colours, the newest
// first. The owner pushes every colour it applies; a press on a filled
// swatch announces its colour. The row is read from and written to a
// settings group.

#include "cmm/converters/ColorExchange.h"

#include <QWidget>

#include <vector>

namespace Ilvex {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Ilvex

namespace Ilvex::GUI {

class ColorWidget;

class RecentColors : public QWidget {
    Q_OBJECT

public:
    explicit RecentColors(QWidget* parent = nullptr);

    // Makes the row of n swatches; a row that is already built stays as it is.
    void build(int n);

    // The group used is `settings` itself, or "Gradient/RecentColors" of its
    // store when `settings` is the store's top level.
    void load(const SettingsGroupRO& settings);
    void save(SettingsGroupRW& settings);

    // Set by a push that changes the row, cleared by save().
    bool modified() const { return modified_; }
    // How many leading swatches hold recent colours.
    int count() const { return count_; }
    const std::vector<ColorWidget*>& swatches() const { return swatches_; }
    // The black strip that holds the swatches; null before build().
    QWidget* frame() const { return frame_; }

signals:
    void ColorSelected(Ilvex::DataStorage::ColorExchange color);

public slots:
    void PushColor(Ilvex::DataStorage::ColorExchange color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isEmpty(int i) const;

    std::vector<ColorWidget*> swatches_;
    int count_ = 0;
    bool modified_ = false;
    QWidget* frame_ = nullptr;
};

} // namespace Ilvex::GUI
