#include "gui/PopupDialog.h"

#include "style/base/CustomElements.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace Ilvex::GUI {

namespace {

// Free pixels kept between a popup and the edges of the available area.
constexpr int screenBorder = 2;

// The screen that holds the point; for a point outside every screen the one
// nearest to it, so that a popup asked for off-screen still lands somewhere
// visible.
QScreen* screenFor(const QPoint& p)
{
    if (QScreen* screen = QGuiApplication::screenAt(p))
        return screen;
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestDistance = LLONG_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const qint64 dx = p.x() < g.left() ? g.left() - p.x() : (p.x() > g.right() ? p.x() - g.right() : 0);
        const qint64 dy = p.y() < g.top() ? g.top() - p.y() : (p.y() > g.bottom() ? p.y() - g.bottom() : 0);
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = screen;
        }
    }
    return best;
}

// Where one coordinate of the popup goes: moved in from the far edge when it
// would stick out there, and never before the near edge (the near edge wins
// for a popup larger than the area).
int fitAxis(int pos, int length, int nearEdge, int farEdgeExclusive)
{
    const int intoNear = nearEdge - pos;
    int shift = 0;
    if (intoNear > 0)
        shift = intoNear;
    else
        shift = std::min(0, farEdgeExclusive - (pos + length));
    return std::max(pos + shift, nearEdge);
}

// The popup (or a window opened from it) holding `widget`: true when the
// widget is `popup` or lies below it, across window boundaries.
bool isInside(const QWidget* widget, const QWidget* popup)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == popup)
            return true;
    }
    return false;
}

} // namespace

PopupDialog::PopupDialog(QWidget* parent, bool movable)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , movable_(movable)
{
    // The style paints rounded, shadowed frames on a see-through window.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

PopupDialog::~PopupDialog() = default;

void PopupDialog::done(int r)
{
    closed_ = true;
    result_ = r;
    hide();
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
    emit finished(r);
    if (r == 0)
        emit rejected();
    else if (r == 1)
        emit accepted();
}

void PopupDialog::accept()
{
    done(1);
}

void PopupDialog::reject()
{
    done(0);
}

void PopupDialog::Activate()
{
    raise();
    activateWindow();
}

void PopupDialog::SetIgnoreKeyboard()
{
    keyboardIgnored_ = true;
}

void PopupDialog::SetEnabledKeyboard()
{
    keyboardIgnored_ = false;
}

void PopupDialog::popupAt(QWidget* widget, const QPoint& globalPos)
{
    if (!widget)
        return;
    widget->move(globalPos);
    widget->show();
    widget->raise();
    widget->activateWindow();
}

QRect PopupDialog::fitOnScreen(const QPoint& p, const QWidget* widget)
{
    if (!widget)
        return {};
    QRect area;
    if (QScreen* screen = screenFor(p))
        area = screen->availableGeometry();
    const int width = std::min(std::max(widget->sizeHint().width(), widget->minimumWidth()), widget->maximumWidth());
    const int height =
        std::min(std::max(widget->sizeHint().height(), widget->minimumHeight()), widget->maximumHeight());
    if (area.isEmpty())
        return QRect(p, QSize(width, height));
    // right() and bottom() are the last pixel column and row.
    const int x = fitAxis(p.x(), width, area.left() + screenBorder, area.right() + 1 - screenBorder);
    const int y = fitAxis(p.y(), height, area.top() + screenBorder, area.bottom() + 1 - screenBorder);
    return QRect(x, y, width, height);
}

bool PopupDialog::keepsActivation(QWidget* active) const
{
    if (active == this)
        return true;
    const QVariant ignored = property("IgnoreWidget");
    if (ignored.isValid()) {
        auto* widget = qobject_cast<QWidget*>(ignored.value<QObject*>());
        if (widget
            && (active == widget
                || (widget->isVisible()
                    && QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(QCursor::pos())))) {
            // The ignored widget (an eyedropper's window, say) may take the
            // activation for a moment; the popup takes it back afterwards.
            QTimer::singleShot(0, this, &PopupDialog::Activate);
            return true;
        }
    }
    // A child window of the popup (a combo box list, a dialog opened from it).
    return isInside(active, this);
}

void PopupDialog::TryDeactivate()
{
    if (closed_ || !isVisible() || property("IgnoreAll").isValid())
        return;
    if (QWidget* active = QApplication::activeWindow(); active && keepsActivation(active))
        return;
    // The popup this one was opened from (if any) is asked next: the user left
    // both of them. The inner popup closes first.
    QPointer<PopupDialog> outer;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* popup = qobject_cast<PopupDialog*>(w)) {
            outer = popup;
            break;
        }
    }
    accept();
    if (outer)
        outer->TryDeactivate();
}

bool PopupDialog::handleKey(QKeyEvent* event)
{
    if (keyboardIgnored_ || closed_)
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if ((event->key() == Qt::Key_Return && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_Enter && modifiers == Qt::KeypadModifier)) {
        accept();
        return true;
    }
    return false;
}

bool PopupDialog::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (draggable_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging_ = true;
            lastGlobal_ = static_cast<QMouseEvent*>(event)->screenPos().toPoint();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (draggable_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            dragging_ = false;
        break;
    case QEvent::MouseMove:
        if (draggable_ && dragging_) {
            const QPoint global = static_cast<QMouseEvent*>(event)->screenPos().toPoint();
            move(pos() + (global - lastGlobal_));
            lastGlobal_ = global;
        }
        break;
    case QEvent::KeyPress:
        if (handleKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::Leave:
        emit leave();
        break;
    case QEvent::Show:
        closed_ = false;
        break;
    case QEvent::Hide:
        dragging_ = false;
        break;
    case QEvent::WindowDeactivate:
        TryDeactivate();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void PopupDialog::mousePressEvent(QMouseEvent* event)
{
    if (movable_ && event->button() == Qt::LeftButton) {
        pressPos_ = event->localPos().toPoint();
        setCursor(Qt::ArrowCursor);
    }
    QWidget::mousePressEvent(event);
}

void PopupDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (movable_ && (event->buttons() & Qt::LeftButton)) {
        // The point grabbed stays under the pointer.
        setGeometry(QRect(geometry().topLeft() + (event->localPos().toPoint() - pressPos_), size()));
    }
    QWidget::mouseMoveEvent(event);
}

void PopupDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (movable_ && event->button() == Qt::LeftButton)
        setCursor(Qt::ArrowCursor);
    QWidget::mouseReleaseEvent(event);
}

// Closed from outside (Alt+F4, the title bar's button, the window manager's
// close), the popup ends as with Escape: its owner hears of the end and
// stops what it began with the popup (an edit, an eyedropper), rather than
// keeping it on behind a hidden window.
void PopupDialog::closeEvent(QCloseEvent* event)
{
    if (!closed_ && isVisible())
        reject();
    QWidget::closeEvent(event);
}

void PopupDialog::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    style()->drawControl(QStyle::ControlElement(QStyle::CE_CustomBase + Style::kPopupPanel), &option, &painter,
                         this);
    painter.end();
    QWidget::paintEvent(event);
}

} // namespace Ilvex::GUI
