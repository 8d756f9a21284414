#pragma once

// The room a widget's texts need, taken from the widget's own font and
// style rather than from fixed widths, so that translations fit. GUI thread
// only.

#include <QObject>
#include <QPointer>

class QBoxLayout;
class QComboBox;
class QLabel;

namespace Ilvex::TextRoom {

// The least width at which every item of a combo box (shown in its field)
// keeps an average character of its font clear on either side of its text,
// beside its icon and the style's arrow. The box is polished first: the
// style may embolden its font.
int comboWidthForItems(QComboBox* combo);

// Gives the combo box that width as its minimum.
void fitComboToItems(QComboBox* combo);

// A caption and its combo box in a row of their own (the row is the top
// layout of its widget, which owns this object): side by side while the row
// is wide enough for the caption and comboWidthForItems of the box, else the
// caption above the box, which then takes the whole width. Follows the
// row's width; update() after the texts changed.
class CaptionedBox : public QObject
{
    Q_OBJECT

public:
    CaptionedBox(QBoxLayout* row, QLabel* caption, QComboBox* box);

    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QBoxLayout* row_;
    QPointer<QLabel> caption_;
    QPointer<QComboBox> box_;
};

} // namespace Ilvex::TextRoom
