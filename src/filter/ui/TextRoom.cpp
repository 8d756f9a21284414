/*
 * Measures how wide a combo box must be for its widest item and arranges a captioned row by that
 * figure. CaptionedBox watches the resize events of the row's widget; a changed width runs
 * update(), which compares the room with the need and sets the row's direction. Nothing is cached,
 * so fonts, texts and style are measured afresh on each call.
 */
#include "filter/ui/TextRoom.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace Ilvex::TextRoom {

int comboWidthForItems(QComboBox* combo)
{
    combo->ensurePolished();
    const QFontMetrics fm(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) {
        int width = fm.horizontalAdvance(combo->itemText(i));
        if (!combo->itemIcon(i).isNull())
            width += combo->iconSize().width() + 4;
        widest = std::max(widest, width);
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.iconSize = combo->iconSize();
    // The text stands centred in the field: the blank goes to both sides.
    const QSize contents(widest + 2 * fm.averageCharWidth(), fm.height());
    // The style adds its frame and arrow to the contents: a widest item of 80 and an average
    // character of 7 pass in 94.
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
}

void fitComboToItems(QComboBox* combo)
{
    combo->setMinimumWidth(comboWidthForItems(combo));
}

CaptionedBox::CaptionedBox(QBoxLayout* row, QLabel* caption, QComboBox* box)
    : QObject(row->parentWidget()), row_(row), caption_(caption), box_(box)
{
    // Needs the row to be installed on its widget already; otherwise no resize is ever seen.
    if (QWidget* holder = row->parentWidget())
        holder->installEventFilter(this);
}

void CaptionedBox::update()
{
    QWidget* holder = row_->parentWidget();
    if (!holder || !caption_ || !box_ || holder->width() <= 0)
        return;
    const QMargins margins = row_->contentsMargins();
    const int room = holder->width() - margins.left() - margins.right();
    // An exact fit stays side by side: 60 + 6 + 120 needs 186, so a room of 185 stacks the two.
    const int needed = caption_->sizeHint().width() + std::max(0, row_->spacing()) + comboWidthForItems(box_);
    const QBoxLayout::Direction direction = needed <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (row_->direction() != direction)
        row_->setDirection(direction);
}

bool CaptionedBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == row_->parentWidget()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Height changes are ignored, since stacking itself can alter the height.
        if (resize->size().width() != resize->oldSize().width())
            update();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Ilvex::TextRoom
