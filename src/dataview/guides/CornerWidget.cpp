#include "dataview/guides/CornerWidget.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/Ruler.h"
#include "dataview/window/ImageWindow.h"

#include <QMouseEvent>
#include <QPainter>

namespace Ilvex::DataView {

CornerWidget::CornerWidget(GuidesModel* model, QWidget* window)
    : QWidget(window), model_(model), window_(qobject_cast<ImageWindow*>(window)), originTool_(model)
{
}

CornerWidget::~CornerWidget()
{
    if (window_ && window_->GetTemporaryTool() == &originTool_)
        window_->BeginTemporaryTool(nullptr);
}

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
    dragging_ = true;
    setCursor(Qt::CrossCursor);
    if (window_->IsTemporaryToolActive())
        window_->BeginTemporaryTool(nullptr);
    window_->BeginTemporaryTool(&originTool_);
    ForwardMouseEvent(window_, event, QEvent::MouseButtonPress);
}

void CornerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        ForwardMouseEvent(window_, event, QEvent::MouseMove);
}

void CornerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    setCursor(Qt::ArrowCursor);
    ForwardMouseEvent(window_, event, QEvent::MouseButtonRelease);
}

void CornerWidget::leaveEvent(QEvent*)
{
    if (!dragging_)
        return;
    QMouseEvent release = MakeLeaveRelease(this);
    mouseReleaseEvent(&release);
}

void CornerWidget::keyPressEvent(QKeyEvent* event) { ForwardKeyEvent(window_, event); }

void CornerWidget::keyReleaseEvent(QKeyEvent* event) { ForwardKeyEvent(window_, event); }

} // namespace Ilvex::DataView
