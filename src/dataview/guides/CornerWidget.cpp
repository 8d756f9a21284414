#include "dataview/guides/CornerWidget.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/window/ImageWindow.h"

#include <QMouseEvent>
#include <QPainter>

namespace Ilvex::DataView {

CornerWidget::CornerWidget(GuidesModel* model, QWidget* window)
    : RulerDragWidget(window), model_(model), originTool_(model)
{
}

// The window ends its temporary tool before its children go, so the origin
// tool is detached by then.
CornerWidget::~CornerWidget() = default;

void CornerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), model_->GetRulerStyle().background);
}

void CornerWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    model_->MoveOrigin(IPoint(0, 0));
}

void CornerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !window_)
        return;
    if (window_->IsTemporaryToolActive())
        window_->BeginTemporaryTool(nullptr);
    window_->BeginTemporaryTool(&originTool_);
    beginDrag(event, QCursor(Qt::CrossCursor));
}

} // namespace Ilvex::DataView
