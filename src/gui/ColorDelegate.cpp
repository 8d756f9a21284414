/*
 * Paints items decorated with a colour, pixmap or icon as bare swatches and hands the others to
 * QItemDelegate. For a swatch, paint settles the pixmap and check box first, lets doLayout place
 * them, and only then draws background, check box, decoration and focus outline. The text
 * rectangle stays empty throughout.
 */
#include "gui/ColorDelegate.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace Ilvex::GUI {

void ColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant value = index.model() ? index.data(Qt::DecorationRole) : QVariant();
    const int type = value.userType();
    if (!value.isValid() || (type != QMetaType::QColor && type != QMetaType::QPixmap && type != QMetaType::QIcon)) {
        QItemDelegate::paint(painter, option, index);
        return;
    }

    QStyleOptionViewItem opt = setOptions(index, option);

    QPixmap pixmap;
    if (type == QMetaType::QColor) {
        // With an empty decoration size the pixmap stays null, and drawDecoration then leaves the
        // work to the base class.
        if (!opt.decorationSize.isEmpty()) {
            pixmap = QPixmap(opt.decorationSize);
            pixmap.fill(value.value<QColor>());
        }
    } else {
        pixmap = decoration(opt, value);
    }
    // Layout works in device-independent pixels: a 32-pixel pixmap with ratio 2 takes up 16.
    QRect decorationRect(QPoint(0, 0), pixmap.isNull() ? QSize() : pixmap.size() / pixmap.devicePixelRatio());

    QRect checkRect;
    Qt::CheckState checkState = Qt::Unchecked;
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        checkState = static_cast<Qt::CheckState>(check.toInt());
        // Without a check state from the model the rectangle stays empty and no check box is laid
        // out.
        checkRect = doCheck(opt, opt.rect, check);
    }
    // No text: the colour is the item.
    QRect textRect;

    painter->save();
    // Rewrites the rectangles in place, so it must come before the drawing. The false asks for
    // real positions, not a size hint.
    doLayout(opt, &checkRect, &decorationRect, &textRect, false);
    drawBackground(painter, opt, index);
    drawCheck(painter, opt, checkRect, checkState);
    drawDecoration(painter, opt, decorationRect, pixmap);
    if (opt.state & QStyle::State_HasFocus) {
        // A plain dotted outline inside the item; the style's focus frame
        // may fill or tint, which would change the colour shown.
        painter->setBackgroundMode(Qt::OpaqueMode);
        // In opaque mode the gaps between the dots are painted too, so the outline does not depend
        // on the colour beneath it.
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(opt.rect.topLeft(), QPoint(opt.rect.right() - 1, opt.rect.bottom() - 1)));
    }
    painter->restore();
}

void ColorDelegate::drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                   const QPixmap& pixmap) const
{
    if (pixmap.isNull() || !rect.isValid()) {
        QItemDelegate::drawDecoration(painter, option, rect, pixmap);
        return;
    }
    const QSize size = pixmap.size() / pixmap.devicePixelRatio();
    // alignedRect mirrors the alignment for right-to-left layouts.
    const QRect target = QStyle::alignedRect(option.direction, option.decorationAlignment, size, rect);
    painter->drawPixmap(target.topLeft(), pixmap);
}

void ColorDelegate::drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const
{
    if (!(option.state & QStyle::State_HasFocus)) {
        return;
    }
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = rect.isValid() ? rect : option.rect;
    // Some styles show the frame only when focus came from the keyboard; this flag asks for it in
    // either case.
    focus.state |= QStyle::State_KeyboardFocusChange;
    // An enabled item takes the Active colours even when its window is inactive.
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    focus.backgroundColor = option.palette.color(
        group, (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
}

} // namespace Ilvex::GUI
