#pragma once

// A small colour swatch holding one ColorExchange. By click mode a press
// picks its colour, or a click or double click opens the colour dialog; it
// takes colours dropped on it, a right click empties it, and it reports
// hovering.

#include "cmm/converters/ColorExchange.h"
#include "style/StyleOptions.h"

#include <QColor>
#include <QWidget>

namespace Ilvex::GUI {

// Something that can hand out a colour.
class IColorExchanger {
public:
    virtual ~IColorExchanger() = default;
    virtual bool getColor(DataStorage::ColorExchange& out) = 0;
};

} // namespace Ilvex::GUI

Q_DECLARE_INTERFACE(Ilvex::GUI::IColorExchanger, "IColorExchanger")

namespace Ilvex::GUI {

class ColorWidget : public QWidget, public IColorExchanger {
    Q_OBJECT
    Q_INTERFACES(Ilvex::GUI::IColorExchanger)

public:
    explicit ColorWidget(QWidget* parent = nullptr);

    void setFrame(const SwatchFrame& frame);
    const SwatchFrame& frame() const { return frame_; }

    // Empties the swatch; the colour itself is kept.
    void clear();
    bool isEmpty() const { return display_.alpha() == 0; }

    const DataStorage::ColorExchange& color() const { return color_; }
    QColor displayColor() const { return display_; }

    bool getColor(DataStorage::ColorExchange& out) override;

    // A right click empties the swatch (and shows no context menu).
    bool clearable = true;
    // A number of the owner's; while it is 0 or more every change is also
    // reported as changed(id).
    int id = -1;
    // 0: a left click opens the dialog; 1: a left press picks the colour and
    // a double click opens the dialog; other values: a press picks, no
    // dialog.
    int clickMode = 1;

signals:
    void colorSelected(Ilvex::DataStorage::ColorExchange color);
    void colorChanged(Ilvex::DataStorage::ColorExchange color);
    void colorDropped();
    void colorHoverEnter(Ilvex::DataStorage::ColorExchange color);
    void colorHoverLeave();
    void changed(int id);

public slots:
    void setColor(Ilvex::DataStorage::ColorExchange color);

private slots:
    void callColorDlg();
    void onColorSelected(Ilvex::DataStorage::ColorExchange color);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void updateDisplayColor();
    // Empties the swatch and announces it.
    void empty();
    void announceChange();

    DataStorage::ColorExchange color_;
    QColor display_{0, 0, 0, 0};
    SwatchFrame frame_;
};

} // namespace Ilvex::GUI
