#include "gui/docking/FloatingDock.h"

#include <QEvent>

namespace Ilvex::GUI {

FloatingDock::FloatingDock(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
}

FloatingDock::~FloatingDock() = default;

void FloatingDock::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
}

void FloatingDock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void FloatingDock::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}

} // namespace Ilvex::GUI
