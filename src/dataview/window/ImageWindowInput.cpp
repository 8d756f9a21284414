// The image window's application-wide event filter: input of the GPU widget
// to one receiver, the temporary tool, hover switching, the divider's mouse
// actions, focus guarding and tablet data.

#include "dataview/guides/GuidesModel.h"
#include "dataview/tools/AbstractFilter.h"
#include "dataview/tools/AbstractTool.h"
#include "dataview/view/ZoomSteps.h"
#include "dataview/window/ImageWindow.h"
#include "dataview/window/ImageWindowLayout.h"
#include "dataview/window/ImageWindowTablet_p.h"
#include "dataview/window/MultiViewport.h"
#include "dataview/window/Navigator.h"
#include "gpu/FastViewport.h"
#include "gpu/widget/GPUWidget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWheelEvent>

namespace Ilvex::DataView {

namespace {

// Qt::Popup includes the Qt::Window bit, so a plain non-zero test would match each top-level
// window; the whole value has to be present. Tool windows and tool tips contain the same bits and
// pass as well.
bool isPopup(const QObject* object)
{
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && w->isWindow() && (w->windowFlags() & Qt::Popup) == Qt::Popup;
}

// Maps a key to its Qt modifier bit so that it can be looked up in releasedModifiers_ and
// pressedModifiers_. Other keys give 0, which the callers test first.
int modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_NumLock:
        return Qt::KeypadModifier;
    default:
        return 0;
    }
}

IPoint toIPoint(const QPoint& p) { return IPoint(p.x(), p.y()); }

} // namespace

// Gives the active tool a button state that fits the events it was sent. A button let go during
// the space bar's hand tool still counts as held, and one pressed meanwhile does not count yet.
// With releasedButtons_ 1 and a reported 0 the tool sees 1; with pressedButtons_ 2 and a reported
// 2 it sees 0.
int ImageWindow::correctButtons(int buttons) const { return (buttons | releasedButtons_) & ~pressedButtons_; }

int ImageWindow::correctModifiers(int modifiers) const
{
    return (modifiers | releasedModifiers_) & ~pressedModifiers_;
}

// ---- the window's own events

bool ImageWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
        layout_->PaintBackground(static_cast<QPaintEvent*>(e));
        // Returning here keeps QFrame's own paint handler from running.
        return true;
    case QEvent::Hide:
        if (QWidget* progress = layout_->GetProgressWidget(); progress && progress->isVisible()) {
            progress->hide();
            // Marks a progress widget that was visible when the window was hidden. The Show case
            // looks for this mark, so a widget that was not yet visible is not brought up by it.
            progress->setProperty("ReshowProgress", true);
        }
        break;
    case QEvent::Show:
        if (QWidget* progress = layout_->GetProgressWidget();
            progress && !progress->isVisible() && progress->property("ReshowProgress").isValid())
            layout_->ShowProgressWidget();
        break;
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(e);
        // A context menu asked for by mouse is left unaccepted, so Qt offers it to the parent
        // widget, and QFrame does not see it. One from the keyboard, or under the custom policy,
        // takes the normal path.
        if (menu->reason() != QContextMenuEvent::Keyboard && contextMenuPolicy() != Qt::CustomContextMenu) {
            e->ignore();
            return true;
        }
        break;
    }
    case QEvent::MouseTrackingChange:
        // gpu_ starts as null, so a change of tracking before it is set is skipped.
        if (gpu_)
            gpu_->setMouseTracking(hasMouseTracking());
        break;
    default:
        break;
    }
    return QFrame::event(e);
}

// ---- the temporary tool

void ImageWindow::startTemporaryTool(AbstractTool* tool, int modifiers)
{
    // The count rests at 1. The step to 0 takes the cursor from the active tool or filter, and
    // endTemporaryTool gives it back on the step to 1, so each start needs its matching end.
    if (--suspendCount_ == 0) {
        if (tool_) {
            if (servesActive(tool_))
                tool_->UpdateCursor(2);
            else
                gpu_->RestoreCursor();
        } else if (filter_) {
            filter_->UpdateCursor(2);
        } else {
            gpu_->RestoreCursor();
        }
    }
    // Set before Attach, so that receiver() already answers with the new tool if attaching calls
    // back into the window.
    temporaryActive_ = true;
    temporaryTool_ = tool;
    // From here setHover counts enters and leaves. A negative sum at the end means the pointer
    // left a viewport that the suspended tool still believes it is in.
    enterBalance_ = 0;
    startGlobal_ = QCursor::pos();
    GPU::FastViewport* vp = GetActiveViewport();
    startPosition_ = vp ? toIPoint(vp->MapFromGlobal(startGlobal_)) : IPoint(0, 0);
    // The state at the start is what endTemporaryTool compares with to find what changed
    // meanwhile. The space bar code also uses it for the press it passes to the hand tool.
    startModifiers_ = modifiers;
    startButtons_ = int(QApplication::mouseButtons());
    tool->Attach(this);
    // The hand shows at once where the pointer is.
    if (servesActive(tool))
        tool->UpdateCursor(1);
}

// Hands the input back to the suspended tool and brings it up to date: first the button and
// modifier corrections, then enter, cursor, one move, and a leave if one was missed. Ending by the
// space bar computes corrections; any other ending clears them.
void ImageWindow::endTemporaryTool(bool bySpace, int nowModifiers)
{
    // The members are cleared before Detach, so that receiver() names the active tool again while
    // the temporary one lets go.
    AbstractTool* temporary = temporaryTool_;
    temporaryActive_ = false;
    temporaryTool_ = nullptr;
    if (temporary)
        temporary->Detach();
    if (!bySpace) {
        releasedButtons_ = releasedModifiers_ = pressedButtons_ = pressedModifiers_ = 0;
        startPosition_ = IPoint(0, 0);
        // With no hover remembered, the next setHover treats the viewport under the pointer as
        // newly entered.
        hover_ = nullptr;
    }
    // With nobody to bring up to date the rest is skipped, but the count must still go back up to
    // stay paired with startTemporaryTool.
    if (!servesActive(tool_) && !filter_) {
        if (++suspendCount_ == 1)
            gpu_->RestoreCursor();
        return;
    }
    const int nowButtons = int(QApplication::mouseButtons());
    if (bySpace) {
        // Example: space goes down with the left button (1) held, and the button is let go before
        // the space bar. Start 1 and now 0 give releasedButtons_ 1, so the tool goes on seeing a
        // held button until the next left press. A right button (2) pressed meanwhile gives
        // pressedButtons_ 2, hidden until its release.
        releasedButtons_ = startButtons_ & ~nowButtons;
        releasedModifiers_ = startModifiers_ & ~nowModifiers;
        pressedButtons_ = nowButtons & ~startButtons_;
        pressedModifiers_ = nowModifiers & ~startModifiers_;
    }
    const QPoint global = QCursor::pos();
    GPU::FastViewport* vp = GetActiveViewport();
    const IPoint point = vp ? toIPoint(vp->MapFromGlobal(global)) : IPoint(0, 0);
    // hover_ is set directly, not through setHover, because the tool has to get OnEnter even if
    // the pointer is still in the same viewport as before.
    if (vp && vp->GetRect().contains(QPoint(point.x, point.y))) {
        hover_ = vp;
        if (servesActive(tool_))
            tool_->OnEnter(point);
    }
    if (++suspendCount_ == 1) {
        if (tool_) {
            if (servesActive(tool_))
                tool_->UpdateCursor(1);
            else
                gpu_->RestoreCursor();
        } else if (filter_) {
            filter_->UpdateCursor(1);
        }
    }
    // The suspended tool saw none of the movement, so one move takes it to the present position.
    // If the pointer stands where it was at the start there is nothing to report.
    if (tool_ && global != startGlobal_) {
        bool handled = false;
        tool_->OnMouseMove(point, correctButtons(nowButtons), correctModifiers(nowModifiers), handled,
                           QDateTime::currentMSecsSinceEpoch(), nullptr);
    }
    // The leave went to the temporary tool, so the suspended one gets it now.
    if (enterBalance_ < 0) {
        enterBalance_ = 0;
        if (tool_)
            tool_->OnLeave(IPoint(0, 0));
    }
}

// ---- hover switching

void ImageWindow::setHover(GPU::FastViewport* vp, const QPoint& global)
{
    // Moves the hover from one viewport to another: the old side is left completely before the new
    // one is entered. The same viewport again does nothing, so it can be called for each mouse
    // move.
    if (vp == hover_)
        return;
    GPU::FastViewport* divider = multi_->GetDividerViewport();
    if (GPU::FastViewport* old = hover_) {
        // Cleared before the callbacks, so that code called from OnLeave finds no hover and a
        // nested call cannot leave the same viewport twice.
        hover_ = nullptr;
        if (old == divider) {
            // Undoes the PushCursor made when the divider was entered; the two must stay paired.
            gpu_->PopCursor();
        } else {
            // Counted even though the temporary tool is the one told, since endTemporaryTool needs
            // the sum for the suspended tool.
            if (temporaryActive_)
                --enterBalance_;
            if (AbstractTool* r = receiver(); servesActive(r))
                r->OnLeave(IPoint(0, 0));
        }
    }
    hover_ = vp;
    if (!vp)
        return;
    // The divider changes the cursor but does not become the active viewport, and the tool gets no
    // OnEnter for it.
    if (vp == divider) {
        gpu_->PushCursor();
        gpu_->SetCursor(QCursor(multi_->GetSplitDirection() == 0 ? Qt::SplitHCursor : Qt::SplitVCursor));
        return;
    }
    // Made active before OnEnter, so that a tool asking for the active viewport gets the one it is
    // entering.
    multi_->SetActiveIndex(multi_->IndexOf(vp));
    if (temporaryActive_)
        ++enterBalance_;
    if (AbstractTool* r = receiver(); servesActive(r))
        r->OnEnter(toIPoint(vp->MapFromGlobal(global)));
}

void ImageWindow::switchPressTab()
{
    // Turns tab 0 into 1 and 1 into 0, so a second call brings back the first tab.
    SetSplitTabbedIndex(1 - layout_->GetShownTab(), true);
}

// ---- tablet data

const TabletRecord* ImageWindow::tabletFor(QEvent* e)
{
    // Finds the pen data that belongs to a mouse event, or null if there is none. The event must
    // be a mouse event, as the cast is unchecked. Tablet events fill the slots in dispatchGPU, and
    // the mouse events that follow pick them up here.
    auto* me = static_cast<QMouseEvent*>(e);
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    TabletTracker& t = *tablet_;
    const TabletRecord* result = nullptr;
    const QEvent::Type type = e->type();
    if (type == QEvent::MouseButtonDblClick) {
        TabletTracker::Slot& press = t.entries[TabletTracker::Press];
        // A double click right after a pen press that a mouse press has already used shares that
        // press's record. Later ones are looked up like an ordinary press.
        if (press.state == 2 && now - press.timeMs < 60)
            return &press.record;
    }
    const int kind = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ? TabletTracker::Press
                     : type == QEvent::MouseButtonRelease                                    ? TabletTracker::Release
                                                                                             : TabletTracker::Move;
    TabletTracker::Slot& slot = t.entries[kind];
    // State 1 is a record no mouse event has used, state 2 a used one. A record stored at 1000 ms
    // fits a mouse event at 1100 ms, but not one at 1150 ms, as the difference must stay below
    // 150.
    if (slot.state == 1 && now - slot.timeMs < 150) {
        slot.state = 2;
        // Remembers which buttons the pen holds, so that their release can be told from a mouse
        // release even when no fresh release record is there.
        if (kind == TabletTracker::Press)
            t.tabletButtons |= int(me->buttons());
        else if (kind == TabletTracker::Release)
            t.tabletButtons &= ~int(me->button());
        result = &slot.record;
    } else if (kind == TabletTracker::Release && (t.tabletButtons & int(me->button()))) {
        // A pen button released without a fresh record gets the newer of the last press and move
        // records; at equal times the press wins.
        t.tabletButtons &= ~int(me->button());
        const TabletTracker::Slot& press = t.entries[TabletTracker::Press];
        const TabletTracker::Slot& move = t.entries[TabletTracker::Move];
        result = press.timeMs >= move.timeMs ? &press.record : &move.record;
    }
    // While a pen is near, a mouse event without a record of its own still gets the pen's default
    // one. Leaving proximity sets device to 0 and ends this.
    if (!result && defaultTablet_.device != 0)
        result = &defaultTablet_;
    // Press and release fix the pointer type that later events without their own record will
    // report; moves leave it as it is.
    if (kind != TabletTracker::Move || type == QEvent::MouseButtonDblClick)
        defaultTablet_.pointerType = result ? result->pointerType : 1;
    if (result) {
        // The caller may keep the record while the tracker moves on.
        tabletScratch_ = *result;
        return &tabletScratch_;
    }
    return nullptr;
}

// ---- the application-wide filter

bool ImageWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Every event of the program passes here: leave the others at once.
    const QEvent::Type type = e->type();
    // Types not listed here go no further, so an event newly handled below must be added to this
    // list too.
    switch (type) {
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        break;
    default:
        return false;
    }
    // multi_ is used without a test from here on, and events can arrive while it is null.
    if (!multi_)
        return false;
    const std::int64_t timeMs = QDateTime::currentMSecsSinceEpoch();

    // Proximity is followed ahead of the visibility test, so the pen state stays current while the
    // window is hidden.
    if (type == QEvent::TabletEnterProximity) {
        auto* te = static_cast<QTabletEvent*>(e);
        defaultTablet_.device = int(te->deviceType());
        defaultTablet_.pointerType = int(te->pointerType());
    } else if (type == QEvent::TabletLeaveProximity) {
        defaultTablet_.device = 0;
        defaultTablet_.pointerType = 0;
    }

    // Placing the widget can itself cause resize and move events that come straight back to this
    // filter; placingProgress_ stops the recursion.
    if (QWidget* progress = layout_->GetProgressWidget(); progress && placingProgress_ == 0) {
        bool place = false;
        if (watched == progress) {
            if (type == QEvent::Resize || type == QEvent::Show)
                place = progress->property("RefreshGeomety").toBool();
            else if (type == QEvent::LayoutRequest)
                place = progress->isVisible() && progress->layout();
        } else if (type == QEvent::Move && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            place = w->isWindow() && w->isAncestorOf(progress);
        }
        if (place) {
            ++placingProgress_;
            layout_->PlaceProgressWidget();
            --placingProgress_;
        }
        // The progress widget's own events concern its placement alone and are not treated as
        // input.
        if (watched == progress)
            return false;
    }

    // Hiding the navigator detaches it from the tool and then the filter; showing it attaches the
    // filter and then the tool. The GetNavigator tests prevent a double attach or detach. This too
    // runs while the window itself is hidden.
    if (navigator_ && watched == navigator_) {
        if (type == QEvent::Hide) {
            if (tool_ && tool_->GetNavigator())
                tool_->DetachViewport();
            if (filter_ && filter_->GetNavigator())
                filter_->DetachViewport();
        } else if (type == QEvent::Show) {
            if (filter_ && !filter_->GetNavigator())
                filter_->AttachViewport(navigator_);
            if (tool_ && !tool_->GetNavigator())
                tool_->AttachViewport(navigator_);
        }
    }

    if (!isVisible())
        return false;
    if (watched == gpu_)
        return dispatchGPU(e, timeMs);
    // Events of other widgets are watched but not consumed, so they still reach their widget.
    filterOtherWidget(watched, e);
    return false;
}

// Handles one event of the GPU widget; true keeps it from the widget, false lets it through. For
// the mouse buttons the divider comes first, then the receiver, and last the window's own action,
// which runs if the receiver left the event unhandled.
bool ImageWindow::dispatchGPU(QEvent* e, std::int64_t timeMs)
{
    GPU::FastViewport* divider = multi_->GetDividerViewport();
    // Asks for the active viewport at each call, not once at the top, because setHover may have
    // changed it just before.
    const auto pointIn = [this](const QPoint& global) {
        GPU::FastViewport* vp = GetActiveViewport();
        return vp ? toIPoint(vp->MapFromGlobal(global)) : IPoint(0, 0);
    };
    const bool mode1 = multi_->GetSplitMode() == 1;

    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint global = me->globalPos();
        // A left press settles the active viewport before the position is mapped. Moves with the
        // left button down do not change the hover, so a drag keeps its viewport to the end.
        if (me->button() == Qt::LeftButton)
            setHover(multi_->ViewportAt(global, true), global);
        if (layout_->IsDividerShown() && multi_->ViewportAt(global, true) == divider) {
            if (me->button() == Qt::LeftButton) {
                layout_->BeginDividerDrag(gpu_->mapFromGlobal(global));
                return true;
            }
            // Compares the whole button state, so the menu opens when no other button is held.
            // exec runs its own event loop, and this filter is entered again while the menu is
            // open.
            if (me->buttons() == Qt::RightButton) {
                QMenu menu(this);
                for (int percent : {25, 33, 50, 66, 75})
                    menu.addAction(QStringLiteral("%1%").arg(percent))->setData(percent);
                connect(&menu, &QMenu::triggered, this, &ImageWindow::OnMenuSplitDivider);
                menu.exec(global);
                return true;
            }
        }
        // Below this test the receiver is called without a null check, here and in the other
        // cases, so inputEnabled() has to ensure that there is one.
        if (inputEnabled()) {
            bool handled = false;
            const TabletRecord* tablet = tabletFor(e);
            const int button = int(me->button());
            if (temporaryActive_) {
                temporaryTool_->OnMousePress(pointIn(global), int(me->buttons()), int(me->modifiers()), button,
                                             handled, timeMs, tablet);
            } else if (releasedButtons_ & button) {
                // The tool never saw this button go up, so a second press would make no sense to
                // it. The press is dropped, and from now on the reported state is right again.
                releasedButtons_ &= ~button;
                return false;
            } else {
                tool_->OnMousePress(pointIn(global), correctButtons(int(me->buttons())),
                                    correctModifiers(int(me->modifiers())), button, handled, timeMs, tablet);
            }
            if (handled)
                return true;
        }
        // The tool had the first chance. State 1 lasts while the button is down and makes the
        // release switch back.
        if (mode1 && pressSwitchesTab_ && me->buttons() == Qt::LeftButton && isEnabled()) {
            tabSwitchState_ = 1;
            switchPressTab();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint global = me->globalPos();
        if (me->button() == Qt::LeftButton && tabSwitchState_ == 1) {
            tabSwitchState_ = 2;
            switchPressTab();
            tabSwitchState_ = 0;
        }
        // The release of any button ends a divider drag, and the tool does not hear of it.
        if (layout_->IsDividerDragging()) {
            layout_->EndDividerDrag(gpu_->mapFromGlobal(global));
            return true;
        }
        bool handled = false;
        if (inputEnabled()) {
            const TabletRecord* tablet = tabletFor(e);
            const int button = int(me->button());
            // A button pressed during the temporary tool goes up here. The active tool saw no
            // press, so it gets no release, and the correction ends.
            if (temporaryActive_)
                temporaryTool_->OnMouseRelease(pointIn(global), int(me->buttons()), int(me->modifiers()), button,
                                               handled, timeMs, tablet);
            else if (pressedButtons_ & button)
                pressedButtons_ &= ~button;
            else
                tool_->OnMouseRelease(pointIn(global), correctButtons(int(me->buttons())),
                                      correctModifiers(int(me->modifiers())), button, handled, timeMs, tablet);
        }
        // The hover stood still during the drag and catches up now, after the tool has had its
        // release. If the drag ended over the other viewport, leave and enter follow here.
        if (me->button() == Qt::LeftButton)
            setHover(multi_->ViewportAt(global, true), global);
        return handled;
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint global = me->globalPos();
        if (layout_->IsDividerShown() && multi_->ViewportAt(global, true) == divider) {
            layout_->SetDividerRatio(0.5);
            return true;
        }
        if (inputEnabled()) {
            bool handled = false;
            const TabletRecord* tablet = tabletFor(e);
            AbstractTool* r = receiver();
            const bool corrected = !temporaryActive_;
            r->OnMouseDblClick(pointIn(global), corrected ? correctButtons(int(me->buttons())) : int(me->buttons()),
                               corrected ? correctModifiers(int(me->modifiers())) : int(me->modifiers()),
                               int(me->button()), handled, timeMs, tablet);
            if (handled)
                return true;
        }
        // Qt sends a double click in place of the second press, so a quick second click has to
        // switch the tab here. State 0 keeps it from switching twice.
        if (mode1 && pressSwitchesTab_ && tabSwitchState_ == 0 && me->buttons() == Qt::LeftButton && isEnabled()) {
            tabSwitchState_ = 1;
            switchPressTab();
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint global = me->globalPos();
        // Moving over the picture takes the keyboard focus, so that keys reach the tool without a
        // click. A focus widget keeps it if it, or one of its parents, carries a non-zero
        // _ProtectFocus_.
        if (!gpu_->hasFocus()) {
            bool protect = false;
            for (QWidget* w = QApplication::focusWidget(); w && !protect; w = w->parentWidget())
                protect = w->property("_ProtectFocus_").toInt() != 0;
            if (!protect) {
                const QPoint p = gpu_->mapFromGlobal(global);
                // The outer tenth on each side does not take the focus, so merely brushing the
                // edge is harmless. At 1000 by 600 pixels the margins are 100 and 60.
                const int mx = gpu_->width() / 10, my = gpu_->height() / 10;
                if (gpu_->rect().adjusted(mx, my, -mx, -my).contains(p)) {
                    QWidget* active = QApplication::activeWindow();
                    // Focus takes effect in the active window, so a floating dock must first give
                    // way to the window that holds the picture.
                    if (active && qstrcmp(active->metaObject()->className(), "Ilvex::GUI::FloatingDock") == 0)
                        window()->activateWindow();
                    gpu_->setFocus(Qt::MouseFocusReason);
                }
            }
        }
        // Placed before the early returns, so the guides follow the pointer during a divider drag
        // as well.
        guides_->SetCursorPosition(global);
        if (layout_->IsDividerDragging()) {
            layout_->DragDivider(gpu_->mapFromGlobal(global));
            return true;
        }
        if (!(me->buttons() & Qt::LeftButton))
            setHover(multi_->ViewportAt(global, true), global);
        if (inputEnabled()) {
            bool handled = false;
            const TabletRecord* tablet = tabletFor(e);
            if (temporaryActive_)
                temporaryTool_->OnMouseMove(pointIn(global), int(me->buttons()), int(me->modifiers()), handled,
                                            timeMs, tablet);
            else
                tool_->OnMouseMove(pointIn(global), correctButtons(int(me->buttons())),
                                   correctModifiers(int(me->modifiers())), handled, timeMs, tablet);
            return handled;
        }
        return false;
    }
    case QEvent::Enter: {
        const QPoint global = static_cast<QEnterEvent*>(e)->screenPos().toPoint();
        GPU::FastViewport* vp = multi_->ViewportAt(global, true);
        // A position that hits no viewport counts as entering the active one.
        setHover(vp ? vp : GetActiveViewport(), global);
        return false;
    }
    case QEvent::Leave:
        guides_->SetCursorPosition(QPoint(0, 0));
        setHover(nullptr, QPoint());
        return false;
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint global = we->globalPosition().toPoint();
        // Testing hover_ first keeps a missing hover from being taken for the divider.
        if (tabSwitchState_ == 1 || (hover_ && hover_ == divider))
            return true;
        GPU::FastViewport* vp = GetActiveViewport();
        if (!vp)
            return false;
        const QPoint angle = we->angleDelta();
        // The vertical angle wins; the horizontal one is used when there is no vertical, as some
        // platforms report a wheel turned with Alt as horizontal. (0, 120) gives delta 120 and
        // orientation 2, (-120, 0) gives -120 and 1.
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        const int orientation = angle.y() == 0 && angle.x() != 0 ? 1 : 2;
        const int modifiers = int(we->modifiers());
        const IPoint point = pointIn(global);
        if (inputEnabled()) {
            bool handled = false;
            AbstractTool* r = receiver();
            r->OnWheel(point, temporaryActive_ ? int(we->buttons()) : correctButtons(int(we->buttons())),
                       temporaryActive_ ? modifiers : correctModifiers(modifiers), delta, orientation, handled, timeMs);
            if (handled)
                return true;
        }
        if (vp->GetImageSize().isEmpty())
            return false;
        const double zoom = GetZoom();
        if (modifiers & Qt::AltModifier) {
            const double next = delta >= 0 ? ZoomStepUp(zoom) : ZoomStepDown(zoom);
            if (next != zoom) {
                const DPoint at = vp->ViewportToImage(DPoint(point.x, point.y));
                const DPoint pivot = GetImagePivot();
                // Keeps the image point under the pointer in place by scaling its distance to the
                // pivot. With the point at 100, the pivot at 140 and zoom going from 1 to 2, the
                // new pivot is 120: the distance on screen is 40 pixels both before and after.
                const DPoint moved(at.x + (pivot.x - at.x) * zoom / next, at.y + (pivot.y - at.y) * zoom / next);
                SetImagePivotZoom(moved, next, true);
            }
        } else {
            // Dividing by the zoom makes a step 20 viewport pixels at any zoom: 10 image pixels at
            // zoom 2, 40 at zoom 0.5.
            const double step = (delta > 0 ? -20.0 : 20.0) / zoom;
            DPoint pivot = GetImagePivot();
            if (modifiers & Qt::ControlModifier)
                pivot.x += step;
            else
                pivot.y += step;
            SetImagePivot(pivot, true);
        }
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        const bool press = e->type() == QEvent::KeyPress;
        const int key = ke->key();
        const int modifiers = int(ke->modifiers());
        if (key == Qt::Key_Space) {
            if (press) {
                // Repeats of the held space bar are swallowed while the hand runs; another
                // temporary tool is left undisturbed.
                if (temporaryActive_)
                    return temporaryTool_ == &moveTool_;
                const bool leftHeld = QApplication::mouseButtons() & Qt::LeftButton;
                // With the left button down the tool is in the middle of an operation, so the hand
                // starts only if the tool allows it.
                if ((leftHeld && !(tool_ && tool_->AllowsPanWhilePressed())) || multi_->GetActiveIndex() == 2)
                    return false;
                if (ke->isAutoRepeat())
                    return true;
                startTemporaryTool(&moveTool_, modifiers);
                // The real press went to the active tool before the hand started. The hand is
                // given its own press from the state just recorded, so that it drags at once.
                if (leftHeld) {
                    bool handled = false;
                    moveTool_.OnMousePress(startPosition_, startButtons_, startModifiers_, Qt::LeftButton, handled,
                                           timeMs, nullptr);
                }
                return true;
            }
            // Some platforms send releases while a key repeats; these must not end the hand.
            if (temporaryActive_ && temporaryTool_ == &moveTool_ && !ke->isAutoRepeat()) {
                endTemporaryTool(true, modifiers);
                return true;
            }
            return false;
        }
        bool handled = false;
        // While a temporary tool runs, neither the active tool nor the filter gets keys.
        if (temporaryActive_) {
            if (inputEnabled()) {
                if (press)
                    temporaryTool_->OnKeyPress(key, modifiers, ke->isAutoRepeat(), handled, timeMs);
                else
                    temporaryTool_->OnKeyRelease(key, modifiers, ke->isAutoRepeat(), handled, timeMs);
            }
            return handled;
        }
        const int modifier = modifierOfKey(key);
        // The same bookkeeping as for buttons: if Ctrl was let go during the hand tool, the active
        // tool still counts it as held, so the next press just ends the correction. The next test
        // does this for a key pressed meanwhile.
        if (modifier && press && (releasedModifiers_ & modifier)) {
            releasedModifiers_ &= ~modifier;
            return false;
        }
        if (modifier && !press && (pressedModifiers_ & modifier)) {
            pressedModifiers_ &= ~modifier;
            return false;
        }
        if (inputEnabled()) {
            if (press)
                tool_->OnKeyPress(key, correctModifiers(modifiers), ke->isAutoRepeat(), handled, timeMs);
            else
                tool_->OnKeyRelease(key, correctModifiers(modifiers), ke->isAutoRepeat(), handled, timeMs);
        }
        // The filter comes after the tool and does not depend on inputEnabled(), so it gets keys
        // even when the tool cannot.
        if (!handled && filter_) {
            if (press)
                filter_->OnKeyPress(key, correctModifiers(modifiers), ke->isAutoRepeat(), handled, timeMs);
            else
                filter_->OnKeyRelease(key, correctModifiers(modifiers), ke->isAutoRepeat(), handled, timeMs);
        }
        return handled;
    }
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: {
        // Pen data is of use to the active tool alone, so nothing is stored while another receiver
        // or the divider is in charge.
        if (temporaryActive_ || (hover_ && hover_ == divider) || !tool_ || !inputEnabled())
            return false;
        auto* te = static_cast<QTabletEvent*>(e);
        const int kind = e->type() == QEvent::TabletPress     ? TabletTracker::Press
                         : e->type() == QEvent::TabletRelease ? TabletTracker::Release
                                                              : TabletTracker::Move;
        TabletTracker::Slot& slot = tablet_->entries[kind];
        slot.timeMs = timeMs;
        // Marks the record as unused. Returning false lets Qt go on to the matching mouse event,
        // for which tabletFor picks the record up.
        slot.state = 1;
        slot.record.z = te->z();
        slot.record.pressure = float(te->pressure());
        slot.record.tangentialPressure = float(te->tangentialPressure());
        slot.record.xTilt = te->xTilt();
        slot.record.yTilt = te->yTilt();
        slot.record.rotation = float(te->rotation());
        slot.record.device = int(te->deviceType());
        slot.record.pointerType = int(te->pointerType());
        return false;
    }
    default:
        return false;
    }
}

void ImageWindow::filterOtherWidget(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && isPopup(watched)) {
        // The floor of 0 matters because events are not counted while the window is hidden, so a
        // popup may close whose opening was not seen.
        openPopups_ = type == QEvent::Show ? openPopups_ + 1 : std::max(0, openPopups_ - 1);
        cursorWidget_ = nullptr;
        return;
    }
    // An open popup holds the mouse and the GPU widget gets no moves. The popup's moves are used
    // instead, so that hover and tool go on following the pointer over the picture.
    if (type == QEvent::MouseMove && openPopups_ > 0 && isPopup(watched)) {
        auto* me = static_cast<QMouseEvent*>(e);
        // A drag with the left button belongs to the popup.
        if (me->buttons() & Qt::LeftButton)
            return;
        const QPoint global = me->globalPos();
        GPU::FastViewport* vp = multi_->ViewportAt(global, false);
        if (vp) {
            setHover(vp, global);
            if (inputEnabled()) {
                bool handled = false;
                receiver()->OnMouseMove(toIPoint(vp->MapFromGlobal(global)), int(me->buttons()),
                                        int(me->modifiers()), handled, QDateTime::currentMSecsSinceEpoch(), nullptr);
            }
        } else if (hover_) {
            setHover(nullptr, QPoint());
        } else {
            QWidget* under = QApplication::widgetAt(global);
            if (!under)
                under = QApplication::activePopupWidget();
            // Done once for each widget the pointer reaches, not at each move.
            if (under && under != cursorWidget_.data()) {
                cursorWidget_ = under;
                const bool own = under->testAttribute(Qt::WA_SetCursor);
                const QCursor cursor = under->cursor();
                // The shape set in between must differ from the present one to be a change at all,
                // hence the I-beam when the cursor is already blank.
                under->setCursor(cursor.shape() == Qt::BlankCursor ? Qt::IBeamCursor : Qt::BlankCursor);
                under->setCursor(cursor);
                // setCursor marks the widget as having its own cursor; a widget that had none must
                // go back to inheriting its parent's.
                if (!own)
                    under->unsetCursor();
            }
        }
        return;
    }
    // When the menu bar has the focus, the release of Alt goes there and not to the GPU widget.
    // The receiver is told all the same, and if it handles the key, the focus returns to the
    // picture.
    if (type == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Alt &&
        qobject_cast<QMenuBar*>(watched) && static_cast<QWidget*>(watched)->hasFocus() && inputEnabled()) {
        bool handled = false;
        auto* ke = static_cast<QKeyEvent*>(e);
        receiver()->OnKeyRelease(ke->key(), int(ke->modifiers()), ke->isAutoRepeat(), handled,
                                 QDateTime::currentMSecsSinceEpoch());
        if (handled)
            gpu_->setFocus();
    }
}

} // namespace Ilvex::DataView
