#include "gui/docking/FloatingDock.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace Ilvex::GUI {

namespace {

QStyle::PixelMetric customMetric(int n)
{
    return QStyle::PixelMetric(QStyle::PM_CustomBase + n);
}

} // namespace

FloatingDock::FloatingDock(QWidget* parent)
    : BaseDock(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    // The style paints the whole window, rounded corners included.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    auto* box = new QVBoxLayout(this);
    box->setSpacing(0);
    // The window keeps whatever size it is given.
    box->setSizeConstraint(QLayout::SetNoConstraint);
    applyStyleMargins();
    connect(this, &FloatingDock::showDockZone, &DockList::instance(), &DockList::updateDockZone);
    connect(this, &FloatingDock::takeMe, &DockList::instance(), &DockList::comeToMe);
}

FloatingDock::~FloatingDock() = default;

bool FloatingDock::acceptsArea(fDockArea areas) const
{
    return (areas & kAllDockAreas) != 0;
}

fDockType FloatingDock::dockType() const
{
    return kDockTypeGroupLine;
}

void FloatingDock::takeDock(QWidget* dragged, PDockOptions /*options*/)
{
    auto* other = qobject_cast<FloatingDock*>(dragged);
    if (!other || other == this)
        return;
    while (QWidget* w = other->takeWidget(0))
        insertWidget(-1, w);
}

int FloatingDock::insertWidget(int index, QWidget* widget, bool show)
{
    auto* box = static_cast<QBoxLayout*>(layout());
    const int at = index < 0 || index > box->count() ? box->count() : index;
    box->insertWidget(at, widget);
    if (show)
        widget->show();
    return at;
}

QWidget* FloatingDock::takeWidget(int index)
{
    QLayout* box = layout();
    if (index < 0 || index >= box->count())
        return nullptr;
    QLayoutItem* item = box->takeAt(index);
    QWidget* widget = item->widget();
    delete item;
    if (box->count() == 0) {
        hide();
        deleteLater();
    }
    return widget;
}

void FloatingDock::removeWidget(QWidget* widget)
{
    const int index = layout()->indexOf(widget);
    if (index >= 0)
        takeWidget(index);
}

FloatingDock* FloatingDock::floatTornOut(QWidget* widget, QWidget* from, const QRect& globalContents)
{
    // The outermost window: a floating dock the widget leaves may go away.
    QWidget* top = from;
    while (top->parentWidget())
        top = top->parentWidget();
    auto* dock = new FloatingDock(top);
    dock->insertWidget(-1, widget);
    callButtonDown(dock);
    dock->setGeometry(globalContents.marginsAdded(dock->contentsMargins()));
    dock->setWindowOpacity(0.75);
    dock->raise();
    dock->show();
    return dock;
}

int FloatingDock::widgetCount() const
{
    return layout()->count();
}

QWidget* FloatingDock::widgetAt(int index) const
{
    QLayoutItem* item = layout()->itemAt(index);
    return item ? item->widget() : nullptr;
}

void FloatingDock::applyStyleMargins()
{
    const QStyle* s = style();
    setContentsMargins(s->pixelMetric(customMetric(8)), s->pixelMetric(customMetric(9)),
        s->pixelMetric(customMetric(10)), s->pixelMetric(customMetric(11)));
    if (layout())
        layout()->setContentsMargins(0, 0, 0, 0);
}

void FloatingDock::applyStyleMask()
{
    QStyleOptionComplex option;
    option.initFrom(this);
    // The whole window, from (0, 0) to (width - 1, height - 1): the frame
    // the style draws runs along its last column and row too.
    option.rect = rect();
    QStyleHintReturnMask mask;
    style()->styleHint(QStyle::SH_WindowFrame_Mask, &option, this, &mask);
    if (!mask.region.isEmpty())
        setMask(mask.region);
}

void FloatingDock::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QStyleOptionComplex option;
    option.initFrom(this);
    style()->drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + 5), &option, &painter, this);
}

void FloatingDock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyStyleMask();
}

void FloatingDock::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        applyStyleMargins();
        clearMask();
        applyStyleMask();
    }
    QWidget::changeEvent(event);
}

} // namespace Ilvex::GUI
