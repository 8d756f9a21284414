/*
 * Draws a row of the history tree and handles the in-place edit of its text. paint reads the row's
 * roles into mutable members and hands over to QItemDelegate::paint, which calls back into
 * drawDisplay; drawDisplay relies on those members, so it has to run within the paint of the same
 * row. It divides the text area from the right into count, marker and text, and layOutText breaks
 * the text into lines. Greying compares the row's number with currentSequence_, so a changed
 * position shows after the next repaint.
 */
#include "gui/history/HistoryDelegate.h"

#include "gui/history/HistoryRoles.h"
#include "gui/history/HistoryTree.h"
#include "style/ExtendedColor.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLine>
#include <QTreeView>

#include <algorithm>

namespace Ilvex::GUI {

namespace {

// QTextLayout starts a new line at QChar::LineSeparator but not at '\n', so text has to pass
// through here before it is laid out or measured.
QString withLineSeparators(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

HistoryDelegate::HistoryDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

void HistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* widget = qobject_cast<QWidget*>(parent());
    // A fake-disabled tree stays operable, so its rows look enabled.
    const Style::FakeDisabledAdjustment fakeDisabled(widget ? &option : nullptr, widget);

    // Only plain states are greyed; checkpoints, the opening state and
    // groups are never redo rows.
    redo_ = false;
    // Strictly less: with the current sequence at 5, a plain row numbered 6 is greyed and row 5 is
    // not. A row without a number is never greyed.
    const QVariant sequence = index.data(SequenceRole);
    if (sequence.isValid() && index.data(PlainStateRole).toInt() != 0)
        redo_ = currentSequence_ < sequence.toInt();

    childCount_ = index.data(ChildCountRole);

    // An expanded group leaves the marker to the member that carries it.
    const auto* view = qobject_cast<const QTreeView*>(widget);
    const bool expanded = view && view->isExpanded(index);
    // An invalid or zero count reads as 0 here, so a row without members shows its own marker even
    // if the view calls it expanded.
    if (childCount_.toUInt() > 0 && expanded)
        markerIcon_ = QIcon();
    else
        markerIcon_ = qvariant_cast<QIcon>(index.data(MarkerIconRole));

    QItemDelegate::paint(painter, option, index);
}

QSize HistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QItemDelegate::sizeHint(option, index);
}

void HistoryDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QItemDelegate::setModelData(editor, model, index);
    // The base class has written the new text by now, so a receiver of EndEditor can read it from
    // the item. The item is null when the model does not belong to a HistoryTree.
    QTreeWidgetItem* item = nullptr;
    if (model) {
        if (auto* tree = qobject_cast<HistoryTree*>(model->parent()))
            item = tree->itemFromIndex(index);
    }
    // The signal is a non-const member while this override has to be const, hence the cast.
    emit const_cast<HistoryDelegate*>(this)->EndEditor(item);
}

void HistoryDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    if (!editor)
        return;
    // The editor covers the text only, never the state's icon.
    const QPixmap pixmap = decoration(option, index.data(Qt::DecorationRole));
    const QString text = withLineSeparators(index.data(Qt::DisplayRole).toString());
    QRect pixmapRect = QRect(QPoint(0, 0), option.decorationSize).intersected(pixmap.rect());
    QRect textRect = textRectangle(nullptr, option.rect, option.font, text);
    QRect checkRect;
    QStyleOptionViewItem opt = option;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    // With this off, doLayout shrinks the text rectangle to the measured text; otherwise the
    // editor would take the rest of the row.
    opt.showDecorationSelected = false;
    doLayout(opt, &checkRect, &pixmapRect, &textRect, false);
    editor->setGeometry(textRect);
}

QSizeF HistoryDelegate::layOutText(int lineWidth) const
{
    qreal height = 0;
    qreal widthUsed = 0;
    textLayout_.beginLayout();
    for (;;) {
        QTextLine line = textLayout_.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widthUsed = std::max(widthUsed, line.naturalTextWidth());
    }
    textLayout_.endLayout();
    return {widthUsed, height};
}

void HistoryDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                  const QString& text) const
{
    auto* widget = qobject_cast<QWidget*>(parent());
    const Style::FakeDisabledAdjustment fakeDisabled(widget ? &option : nullptr, widget);

    const bool selected = option.state & QStyle::State_Selected;
    QPalette::ColorGroup group = QPalette::Active;
    if (!(option.state & QStyle::State_Enabled))
        group = QPalette::Disabled;
    else if (redo_ && markerIcon_.isNull())
        // A redo row that carries the marker keeps its colour: the brush
        // paints from that state, so it must read as reachable.
        group = QPalette::Disabled;
    else if (!(option.state & QStyle::State_Active))
        group = QPalette::Inactive;

    // A selected row keeps the background painted before; only the pen
    // changes.
    if (selected)
        painter->setPen(Style::extendedColor(Style::TabSelectedTextColor, option.palette.color(group, QPalette::Light)));
    else
        painter->setPen(option.palette.color(group, QPalette::Text));

    // The pen is set by now, but a row without text gets neither count nor marker.
    if (text.isEmpty())
        return;

    if (option.state & QStyle::State_Editing) {
        painter->save();
        painter->setPen(option.palette.color(group, QPalette::Text));
        // An outline reaches one pixel past the right and bottom of its rectangle, so it is drawn
        // one pixel smaller to stay inside.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QRect textRect = rect.adjusted(textMargin, 0, -textMargin, 0);
    const QRect fullRect = textRect;

    // The group's count takes the right end; a row too narrow for it shows
    // the text alone.
    QString count = childCount_.isValid() ? QString::number(childCount_.toUInt()) : QString();
    if (!count.isEmpty()) {
        const int countWidth = option.fontMetrics.horizontalAdvance(count);
        // A 100 wide area with a 12 wide count leaves 88 for the text. If the area is 10 wide, all
        // 10 are taken, the rectangle is empty and the count is dropped below.
        textRect.setRight(textRect.right() - std::min(countWidth, textRect.width()));
        if (textRect.isEmpty()) {
            textRect = fullRect;
            count.clear();
        }
    }

    if (!markerIcon_.isNull()) {
        const int h = option.rect.height();
        // The marker is a square as high as the row, with a gap of 2 before a count: at height 20,
        // 88 becomes 66.
        textRect.setRight(textRect.right() - h - (count.isEmpty() ? 0 : 2));
        const QPixmap marker =
            markerIcon_.pixmap(QSize(h, h), selected ? QIcon::Selected : QIcon::Normal, QIcon::On);
        painter->drawPixmap(QPoint(textRect.right() + 1, textRect.top()), marker);
    }

    const bool wrapText = option.features & QStyleOptionViewItem::WrapText;
    textOption_.setWrapMode(wrapText ? QTextOption::WordWrap : QTextOption::ManualWrap);
    textOption_.setTextDirection(option.direction);
    textOption_.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    textLayout_.setTextOption(textOption_);
    textLayout_.setFont(option.font);
    textLayout_.setText(withLineSeparators(text));

    QSizeF layoutSize = layOutText(textRect.width());
    if (textRect.width() < layoutSize.width() || textRect.height() < layoutSize.height()) {
        const QString lines = withLineSeparators(text);
        QString elided;
        int start = 0;
        // elidedText works on one line, so each part between separators is shortened by itself and
        // the separators are put back. A part that was word-wrapped over several rows comes back
        // as one.
        for (int end = lines.indexOf(QChar::LineSeparator); end != -1;
             start = end + 1, end = lines.indexOf(QChar::LineSeparator, start)) {
            elided += option.fontMetrics.elidedText(lines.mid(start, end - start), option.textElideMode,
                                                    textRect.width());
            elided += QChar::LineSeparator;
        }
        elided += option.fontMetrics.elidedText(lines.mid(start), option.textElideMode, textRect.width());
        textLayout_.setText(elided);
        layoutSize = layOutText(textRect.width());
    }

    const QSize alignedSize(textRect.width(), int(layoutSize.height()));
    const QRect layoutRect = QStyle::alignedRect(option.direction, option.displayAlignment, alignedSize, textRect);
    // Eliding limits the width but not the number of lines. When the base class does not clip to
    // the row itself, text that is still too large is clipped here.
    if (!hasClipping() && (textRect.width() < layoutSize.width() || textRect.height() < layoutSize.height())) {
        painter->save();
        painter->setClipRect(layoutRect);
        textLayout_.draw(painter, layoutRect.topLeft(), QVector<QTextLayout::FormatRange>(), layoutRect);
        painter->restore();
    } else {
        textLayout_.draw(painter, layoutRect.topLeft(), QVector<QTextLayout::FormatRange>(), layoutRect);
    }

    if (!count.isEmpty()) {
        painter->save();
        painter->setFont(option.font);
        // Drawn into the full area, since textRect no longer includes the count's space.
        painter->drawText(fullRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
        painter->restore();
    }
}

} // namespace Ilvex::GUI
