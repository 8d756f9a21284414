#pragma once

// An item delegate for views whose items are colours: the decoration (a
// colour, a pixmap or an icon) is painted as a true-colour swatch that
// selection never tints, and the item's text is left out. Items with any
// other decoration are painted as QItemDelegate paints them.

#include <QItemDelegate>

namespace Ilvex::GUI {

class ColorDelegate : public QItemDelegate {
    Q_OBJECT

public:
    using QItemDelegate::QItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // Draws the pixmap unchanged (selected or not), aligned in rect.
    void drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                        const QPixmap& pixmap) const override;
    // The application style's focus frame, on the highlight colour of a
    // selected item and the window colour of another.
    void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const override;
};

} // namespace Ilvex::GUI
