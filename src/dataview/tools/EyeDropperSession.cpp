#include "dataview/tools/EyeDropperSession.h"

#include "dataview/tools/EyeDropperTool.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/MultiViewport.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>

namespace Ilvex::DataView {

namespace {

QPointer<EyeDropperSession>& currentSession()
{
    static QPointer<EyeDropperSession> current;
    return current;
}

} // namespace

EyeDropperSession::EyeDropperSession(EyeDropperTool* tool, QObject* parent) : QObject(parent), tool_(tool)
{
    // The pick ends on the release that follows it, once the tool and the
    // owner are done with the release: the window then changes its tool
    // outside the tool's own call.
    connect(tool_, &EyeDropperTool::mouseRelease, this, [this] {
        if (active_ && !keepsPicking_)
            QMetaObject::invokeMethod(this, &EyeDropperSession::Stop, Qt::QueuedConnection);
    });
    // The window was given another tool (or the tool another window).
    connect(tool_, &EyeDropperTool::disconnected, this, [this] {
        if (active_ && !ending_ && !switching_)
            end(false);
    });
}

EyeDropperSession::~EyeDropperSession()
{
    if (active_)
        end(true);
}

EyeDropperSession* EyeDropperSession::Current() { return currentSession().data(); }

bool EyeDropperSession::PressOnPicture(const ImageWindow* window, const QPoint& global)
{
    const MultiViewport* multi = window ? window->GetMultiViewport() : nullptr;
    GPU::FastViewport* vp = multi ? multi->ViewportAt(global, false) : nullptr;
    if (!vp)
        return false;
    const ISize size = vp->GetImageSize();
    const QPoint local = vp->MapFromGlobal(global);
    const DPoint p = vp->ViewportToImage(DPoint(local.x(), local.y()));
    return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

bool EyeDropperSession::IsModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

void EyeDropperSession::AddButton(QAbstractButton* button)
{
    if (button && !buttons_.contains(button))
        buttons_.append(button);
}

void EyeDropperSession::Toggle(ImageWindow* window, QAbstractButton* button)
{
    if (active_ && button == button_) {
        Stop();
        return;
    }
    if (!window) {
        if (button && button->isCheckable() && button->isChecked())
            button->setChecked(false);
        return;
    }
    Start(window, button);
}

void EyeDropperSession::Start(ImageWindow* window, QAbstractButton* button)
{
    if (!window)
        return;
    // One eyedropper picks at a time: another one ends first, and gives its
    // window its tool back before this one takes it.
    if (EyeDropperSession* other = Current(); other && other != this)
        other->Stop();
    if (active_ && window != window_)
        end(true);
    if (active_) {
        // Another button of the same owner: the kept tool stays.
        if (button_ && button_ != button && button_->isCheckable())
            button_->setChecked(false);
    } else {
        active_ = true;
        window_ = window;
        replaced_ = window->GetTool() == tool_ ? nullptr : window->GetTool();
        if (popupHost_)
            popupHost_->setProperty("IgnoreWidget", QVariant::fromValue<QWidget*>(window));
        qApp->installEventFilter(this);
        currentSession() = this;
        // The window going takes the tool with it: nothing to give back.
        connect(window, &QObject::destroyed, this, [this] { end(false); }, Qt::UniqueConnection);
    }
    button_ = button;
    if (button && button->isCheckable() && !button->isChecked())
        button->setChecked(true);
    switching_ = true;
    window->SetTool(tool_);
    switching_ = false;
    tool_->UpdateCursor(0);
    emit started(button);
}

void EyeDropperSession::Stop()
{
    if (active_)
        end(true);
}

void EyeDropperSession::end(bool restore)
{
    if (!active_ || ending_)
        return;
    ending_ = true;
    active_ = false;
    qApp->removeEventFilter(this);
    if (window_)
        disconnect(window_, &QObject::destroyed, this, nullptr);
    if (currentSession() == this)
        currentSession() = nullptr;
    QAbstractButton* button = button_;
    if (button && button->isCheckable() && button->isChecked())
        button->setChecked(false);
    if (popupHost_)
        popupHost_->setProperty("IgnoreWidget", QVariant());
    // The window gets back the tool it had, unless it has another by now.
    if (restore && window_ && window_->GetTool() == tool_)
        window_->SetTool(toolAfter_ ? toolAfter_ : replaced_);
    window_ = nullptr;
    button_ = nullptr;
    replaced_ = nullptr;
    ending_ = false;
    emit ended(button);
}

bool EyeDropperSession::eventFilter(QObject* watched, QEvent* event)
{
    if (!active_ || !watched->isWidgetType())
        return false;
    // The window went away: nothing to give a tool back to.
    if (!window_) {
        end(false);
        return false;
    }
    // The owner's window closed or hid by whatever means (its own buttons,
    // Escape, Alt+F4, the window manager's close, a minimize): nothing is
    // left to pick for, and the next press on the picture must not pick
    // into it.
    if (event->type() == QEvent::Hide && hidesOwner(static_cast<QWidget*>(watched))) {
        end(true);
        return false;
    }
    return judge(static_cast<QWidget*>(watched), event);
}

bool EyeDropperSession::hidesOwner(const QWidget* hidden) const
{
    const auto within = [hidden](const QWidget* w) { return w && (w == hidden || hidden->isAncestorOf(w)); };
    if (within(button_) || within(popupHost_))
        return true;
    // Picking without a button of its own: the owner is where its buttons are.
    if (!button_)
        for (const QPointer<QAbstractButton>& b : buttons_)
            if (within(b))
                return true;
    return false;
}

bool EyeDropperSession::judge(QWidget* widget, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A press that travels up through the focus widget's ancestors is
        // judged again, to the same verdict.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsModifierKey(key))
            return false;
        end(true);
        return key == Qt::Key_Escape;
    }
    case QEvent::Shortcut:
        // A typed key that one of the program's actions took.
        end(true);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint global = press->globalPos();
        // A press that a widget left unaccepted travels up through its
        // ancestors: it is judged as the widget under the pointer's.
        const auto under = [&](const QWidget* w) {
            return w && (w == widget || (widget->isAncestorOf(w) && w->isVisible()
                                         && w->rect().contains(w->mapFromGlobal(global))));
        };
        for (const QPointer<QAbstractButton>& b : buttons_)
            if (under(b))
                return false;
        if (under(window_->GetGPUWidget())) {
            // Only a left press on the picture picks; any other press there
            // ends the picking and does nothing else, so that the tool given
            // back does not take it for a stroke of its own.
            if (press->button() == Qt::LeftButton && PressOnPicture(window_, global))
                return false;
            end(true);
            return true;
        }
        end(true);
        return false;
    }
    case QEvent::NonClientAreaMouseButtonPress:
        end(true);
        return false;
    default:
        return false;
    }
}

} // namespace Ilvex::DataView
