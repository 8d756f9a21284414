#include "gui/docking/BaseDock.h"

#include "gui/docking/FloatingDock.h"
#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#ifdef ILVEX_HAVE_QT_BUTTON_DOWN
// The toolkit's record of the widget that received the mouse press in
// progress: while it is set, the moves and the release of that press go to
// it, whichever window they arrive at. This is private Qt 5 state (exported
// by libQt5Widgets, not declared in any public header) and no longer exists
// in Qt 6; the build checks that it links before using it.
extern QWidget* qt_button_down;
#endif

namespace Ilvex::GUI {

namespace {

constexpr int kWindowTypeBits = 0x1 | 0x2 | 0x8;

bool isWindowLike(const QWidget* w)
{
    return (int(w->windowFlags()) & int(Qt::WindowType_Mask) & kWindowTypeBits) != 0;
}

#ifndef ILVEX_HAVE_QT_BUTTON_DOWN
// Without the toolkit's record the new holder grabs the mouse until the
// release of the press in progress.
class ButtonDownGrab : public QObject {
public:
    explicit ButtonDownGrab(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
        widget->grabMouse();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched == parent()) {
            static_cast<QWidget*>(watched)->releaseMouse();
            deleteLater();
        }
        return false;
    }
};
#endif

} // namespace

DockOptions::~DockOptions() = default;

AreaDockOptions::~AreaDockOptions() = default;

// ---------------------------------------------------------------- Overlay

Overlay::Overlay(QWidget* container)
    : QWidget(container, Qt::FramelessWindowHint | Qt::MSWindowsOwnDC)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(QRect());
    hide();
}

Overlay::~Overlay() = default;

void Overlay::paintEvent(QPaintEvent* /*event*/)
{
    if (zone.left() > zone.right() || zone.top() > zone.bottom())
        return;
    QPainter painter(this);
    painter.fillRect(zone, Style::extendedColor(Style::OverlayTransparent, QColor(0, 160, 255, 100)));
    const QPen kept = painter.pen();
    painter.setPen(QPen(Style::extendedColor(Style::OverlayEdge, QColor(0, 160, 255, 255)), 2));
    painter.drawRect(QRect(QPoint(zone.left() + 1, zone.top() + 1), QPoint(zone.right() - 2, zone.bottom() - 2)));
    painter.setPen(kept);
}

// ---------------------------------------------------------------- BaseDock

BaseDock::BaseDock(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , overlay_(new Overlay(this))
{
    DockList::instance().add(this);
}

BaseDock::~BaseDock()
{
    DockList::instance().remove(this);
}

bool BaseDock::acceptsArea(fDockArea /*areas*/) const
{
    return false;
}

fDockType BaseDock::dockType() const
{
    return 0;
}

PDockOptions BaseDock::dockOptionsAt(const QPoint& globalPos, fDockArea /*areas*/, QWidget* /*dragged*/)
{
    if (!isVisible() || !rect().contains(mapFromGlobal(globalPos)))
        return nullptr;
    return std::make_shared<DockOptions>(rect());
}

void BaseDock::saveState(SettingsGroupRW& /*group*/) {}

bool BaseDock::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        DockList::instance().activated(this);
    return QWidget::event(event);
}

// ---------------------------------------------------------------- DockList

DockList& DockList::instance()
{
    // Made on first use and destroyed at exit; it owns no container.
    static DockList list;
    return list;
}

DockList::~DockList() = default;

int DockList::priority(const BaseDock* dock)
{
    if (qobject_cast<const FloatingDock*>(dock) || dock->inherits("Ilvex::GUI::LineDock"))
        return 1;
    // By name: the registry stays free of the groups' code (and of the
    // settings they write), which every user of a floating dock would
    // otherwise have to link.
    if (dock->inherits("Ilvex::GUI::DockPanelGroup"))
        return 10;
    return 100;
}

void DockList::add(BaseDock* dock)
{
    docks_.append(dock);
}

void DockList::remove(BaseDock* dock)
{
    if (target_ && target_->first == dock)
        hideZone();
    docks_.removeAll(dock);
}

void DockList::activated(BaseDock* dock)
{
    const QWidget* window = dockWindowOf(dock);
    if (window && window->inherits("Ilvex::GUI::IlvexMainWindow"))
        return;
    if (docks_.removeAll(dock) > 0)
        docks_.append(dock);
}

void DockList::updateDockZone(const QPoint& cusorPos, fDockType dockType, fDockArea areas)
{
    QWidget* dragged = qobject_cast<FloatingDock*>(sender());
    hideZone();

    QList<BaseDock*> order = docks_;
    std::stable_sort(order.begin(), order.end(),
                     [](const BaseDock* a, const BaseDock* b) { return priority(a) < priority(b); });

    for (BaseDock* dock : order) {
        if (!dock->acceptsArea(areas) || (dock->dockType() & dockType) == 0)
            continue;
        if (dock->windowState() & Qt::WindowMinimized)
            continue;
        if (dragged) {
            // The dragged dock never lands in itself or in what it holds.
            // Its ancestors count up to the first window-like one.
            bool own = dock == dragged;
            for (QWidget* w = dock->parentWidget(); !own && w; w = w->parentWidget()) {
                own = w == dragged;
                if (isWindowLike(w))
                    break;
            }
            if (own)
                continue;
        }
        PDockOptions options = dock->dockOptionsAt(cusorPos, areas, dragged);
        if (!options)
            continue;
        target_ = std::make_shared<std::pair<BaseDock*, PDockOptions>>(dock, std::move(options));
        break;
    }
    showZone();
}

void DockList::comeToMe()
{
    if (!target_)
        return;
    // Keep the pair alive across the hand-over, which may change target_.
    const auto target = target_;
    PDockOptions options = target->second;
    target->first->takeDock(qobject_cast<QWidget*>(sender()), options);
    if (target_ == target)
        hideZone();
}

void DockList::showZone()
{
    if (!target_)
        return;
    Overlay* overlay = target_->first->overlay();
    const QRect r = target_->second->rect;
    overlay->setGeometry(r);
    overlay->zone = QRect(0, 0, r.width(), r.height());
    if (r.right() >= r.left() && r.bottom() >= r.top()) {
        overlay->show();
        overlay->raise();
        overlay->update();
    }
}

void DockList::hideZone()
{
    if (!target_)
        return;
    Overlay* overlay = target_->first->overlay();
    overlay->hide();
    overlay->setGeometry(QRect());
    overlay->zone = QRect();
    overlay->update();
    target_.reset();
}

// ---------------------------------------------------------------- DockSideData

std::shared_ptr<DockSideData> DockSideData::create()
{
    return std::make_shared<DockSideData>();
}

int DockSideData::scaledWidth() const
{
    return int(std::trunc(double(width) * Style::scaleFactor()));
}

int DockSideData::scaledHeight() const
{
    return int(std::trunc(double(height) * Style::scaleFactor()));
}

// ---------------------------------------------------------------- helpers

namespace {
// Nothing in the program changes it; tests may.
bool dragEnabled = true;
} // namespace

bool dockingDragEnabled()
{
    return dragEnabled;
}

void setDockingDragEnabledForTests(bool enabled)
{
    dragEnabled = enabled;
}

void callButtonDown(QWidget* widget)
{
#ifdef ILVEX_HAVE_QT_BUTTON_DOWN
    qt_button_down = widget;
#else
    if (widget)
        new ButtonDownGrab(widget);
#endif
}

QWidget* dockWindowOf(QWidget* widget)
{
    QWidget* w = widget;
    while (w && !isWindowLike(w))
        w = w->parentWidget();
    return w;
}

} // namespace Ilvex::GUI
