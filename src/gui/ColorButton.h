#pragma once

// A colour swatch button that opens the colour dialog, and the dialog
// itself. Both the button and the colour swatch (ColorSwatch.h) reach the
// dialog through a replaceable function, so that a host or a test can answer
// in its place; the answer arrives at the parent's onColorSelected slot.

#include "cmm/converters/ColorExchange.h"

#include <QColor>
#include <QColorDialog>
#include <QPen>
#include <QString>
#include <QTimer>
#include <QToolButton>

namespace Ilvex::GUI {

// Opens a colour dialog for `parent` starting at `color`; an accepted colour
// is delivered to the parent's slot onColorSelected(Ilvex::DataStorage::ColorExchange).
using ColorDialogHook = void (*)(const DataStorage::ColorExchange& color, QWidget* parent, const QString& title);

// The launcher both hooks start with: a modal DefaultColorDialog.
void runDefaultColorDialog(const DataStorage::ColorExchange& color, QWidget* parent, const QString& title);

// The hooks of colorButton and of ColorWidget.
extern ColorDialogHook colorButtonDialog;
extern ColorDialogHook colorWidgetDialog;

// The colour as the screen that shows `widget` displays it: an RGB colour in
// the working profile converted into the screen's profile (alpha kept).
QColor screenDisplayColor(const QWidget* widget, const QColor& color);

// A QColorDialog that reports its accepted colour as a ColorExchange to the
// parent's onColorSelected slot.
class DefaultColorDialog : public QColorDialog {
    Q_OBJECT

public:
    DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title);

    void done(int result) override;

signals:
    void colorSelected(Ilvex::DataStorage::ColorExchange color);
};

} // namespace Ilvex::GUI

// A button showing one colour. A click (or a double click, by click mode)
// opens the colour dialog; with alpha enabled a right click or Alt + left
// click makes the colour transparent. It can blink with a marching dashed
// frame to draw the eye.
class colorButton : public QToolButton {
    Q_OBJECT

public:
    explicit colorButton(QWidget* parent = nullptr);

    // 0: a click opens the dialog; 1: a double click does; other values: no
    // gesture does.
    void setClickMode(int mode);
    int clickMode() const { return clickMode_; }

    void setQColor(const QColor& color);
    QColor color() const { return color_; }
    QColor displayColor() const { return display_; }

    void setAlphaEnabled(bool on) { alphaEnabled_ = on; }
    bool alphaEnabled() const { return alphaEnabled_; }

    void setBlinking(bool on);
    bool blinking() const { return blinking_; }
    int phase() const { return phase_; }

    // The button paints itself instead of asking the style.
    bool selfPainted = false;

signals:
    void valueChanged(int rgba);
    void mouseDblClickEvent();

public slots:
    void showDialog();
    void setColor(int rgba);
    void updateAnimate();

private slots:
    void onColorSelected(Ilvex::DataStorage::ColorExchange color);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_;
    QColor display_;
    bool alphaEnabled_ = false;
    bool blinking_ = false;
    int clickMode_ = -1;
    int phase_ = 0;
    QTimer blinkTimer_;
    QPen dashPen_;
};
