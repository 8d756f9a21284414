#pragma once

// A colour picker field: every hue from left to right, every lightness from
// white at the top to black at the bottom, at full saturation, in a thin
// frame. Hovering reports the colour under the pointer, pressing or dragging
// with the left button selects it, releasing the button finishes the choice.

#include "cmm/converters/ColorExchange.h"
#include "style/StyleOptions.h"

#include <QCursor>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace Ilvex::GUI {

class ColorPalette : public QWidget {
    Q_OBJECT

public:
    explicit ColorPalette(QWidget* parent = nullptr);

    // The field inside the frame, in widget coordinates.
    QRect innerRect() const;
    // The colour of a widget point (not the screen-converted pixel shown
    // there); false outside the field, or when the field is too small to
    // spread the hues and lightnesses over (under 2 x 2 pixels).
    bool colorAt(const QPoint& pos, DataStorage::ColorExchange& out) const;

    // The last colour selected; opaque black at first.
    const DataStorage::ColorExchange& currentColor() const { return current_; }
    // The minimum height, 11 pixels at scale 1.
    int unitSize() const { return unitSize_; }

signals:
    void colorFinished(Ilvex::DataStorage::ColorExchange color);
    void colorSelected(Ilvex::DataStorage::ColorExchange color);
    void colorHoverEnter(Ilvex::DataStorage::ColorExchange color);
    void colorHoverLeave();

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateLayout();
    void buildImages();
    int border() const { return frame_.width + 1; }

    QCursor cursor_;
    QImage field_;
    QImage greyField_;
    QRect cacheRect_;
    // The swatches' frame: grey, one pixel, square, with an inner line.
    const SwatchFrame frame_{QColor(131, 130, 129, 255), 1, 0, false, true};
    int unitSize_ = 11;
    DataStorage::ColorExchange current_;
};

} // namespace Ilvex::GUI
