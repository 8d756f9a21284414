/*
 * Mouse and key input becomes sStrokeNode records on the GUI thread, and a work thread draws from
 * them. queueNode hands a node to OnLockedCall, which adds it to pending_; HasWork moves pending_
 * to processing_, and DoWork walks the nodes, calls the drawing methods and signals the stroke's
 * stages back to the GUI. strokeOpen links the two sides: the receiver of BeginStroke sets it,
 * CloseStroke and CancelStrokeTransaction clear it, and DoWork reads it right after signalling, so
 * a signal must be handled before DoWork goes on. Pen size and hardness are atomics shared by the
 * rows, the outline and the painting. Attach starts the thread, and Detach lets it finish before
 * the tool leaves its window.
 */
#include "filter/tools/ThreadTool.h"
#include "filter/Logging.h"

#include "dataview/window/ImageWindow.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "filter/ui/PopupPlacement.h"
#include "gpu/widget/GPUWidget.h"
#include "gui/ContextUiEvent.h"
#include "gui/IlvexParam.h"
#include "kernel/IlvexApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ilvex {

namespace {

// InitOutline adds the shapes under these ids and UpdateOutline changes them by the same ids, so
// they must stay distinct.
constexpr int kCrosshairId = 1;
constexpr int kHardnessCircleId = 2;
constexpr int kSizeCircleId = 3;
constexpr int kOutlineStyle = 9;
constexpr int kOutlineLayer = 4;
constexpr double kFullCircle = 2 * std::numbers::pi;

// lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int roundHalfAway(double v) { return int(std::lround(v)); }

int clampHard(int hard) { return std::clamp(hard, 0, 100); }

} // namespace

ThreadTool::ThreadTool(bool secondView, QObject* parent) : MyAbstractTool(secondView, parent)
{
    InitOutline();
    // The slot is virtual, so a language change runs a subclass's Retranslate.
    if (IlvexApplication* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &ThreadTool::Retranslate);
}

ThreadTool::~ThreadTool()
{
    if (IlvexApplication* app = IlvexApplication::instance())
        disconnect(app, &IlvexApplication::languageChanged, this, &ThreadTool::Retranslate);
    // A subclass has stopped the thread already; this only covers a thread
    // that never ran a node.
    StopWork();
    if (popup_)
        popup_->deleteLater();
    if (panel_)
        panel_->deleteLater();
    if (acceptFilter_)
        acceptFilter_->deleteLater();
    // The viewport holds a pointer to outline_, a member that is destroyed with this object.
    disconnectOutline();
}

// Runs twice when a subclass destructor calls it first, so StopThread has to accept a repeated
// call.
void ThreadTool::StopWork() { StopThread(); }

// ---- parameters

void ThreadTool::getToolParameters(ToolParameters& params)
{
    params.clear();
    params.insert(QStringLiteral("maxSize"), maxSize_);
    params.insert(QStringLiteral("penSize"), PenSize());
    if (hardnessShown_)
        params.insert(QStringLiteral("brushHard"), PenHard());
}

void ThreadTool::setToolParameters(const ToolParameters& params)
{
    // The maps come from the settings store: values that are not numbers
    // are ignored, the setters clamp the rest.
    auto intValue = [&params](const char* key, int& out) {
        const auto it = params.constFind(QLatin1String(key));
        if (it == params.constEnd() || !it->isValid())
            return false;
        bool ok = false;
        out = it->toInt(&ok);
        return ok;
    };
    int v = 0;
    // The maximum is applied first because setPenSize cuts to it: maxSize 50 with penSize 80 ends
    // at 50. A maximum below 1 becomes 1, which keeps the range 1..maxSize_ valid.
    if (intValue("maxSize", v))
        setMaxSize(std::max(v, 1));
    if (intValue("penSize", v))
        setPenSize(v);
    if (hardnessShown_ && intValue("brushHard", v))
        setPenHard(v);
}

void ThreadTool::applySizeRange(PowerParam* row) const
{
    // Rows that are not built yet are null here; buildRows applies the range when it creates them.
    if (row)
        row->setRange(1, maxSize_, maxSize_ > 200 ? 100 : 0);
}

void ThreadTool::showSize()
{
    for (Rows* rows : {&popupRows_, &panelRows_})
        if (rows->size)
            rows->size->setValue(PenSize());
}

void ThreadTool::showHard()
{
    for (Rows* rows : {&popupRows_, &panelRows_})
        if (rows->hard)
            rows->hard->setValue(PenHard());
}

void ThreadTool::setMaxSize(int max)
{
    maxSize_ = max;
    // The rows get the new range before a size is shown, so the size set afterwards fits in it.
    applySizeRange(popupRows_.size);
    applySizeRange(panelRows_.size);
    if (max < PenSize())
        setPenSize(max);
    else
        showSize();
}

void ThreadTool::setPenSize(int size)
{
    // With a maximum of 50, 80 becomes 50, and 0 or -3 becomes 1.
    int s = std::min(size, maxSize_);
    if (s < 2)
        s = 1;
    // Stored before the rows are updated, so a valueChanged that comes back here carries the value
    // already in place.
    penSize_.store(s, std::memory_order_relaxed);
    UpdateOutline();
    showSize();
}

void ThreadTool::setPenHard(int hard)
{
    brushHard_.store(clampHard(hard), std::memory_order_relaxed);
    UpdateOutline();
    showHard();
}

// Both values are stored before anything is shown, so the outline is not computed from a new size
// and an old hardness.
void ThreadTool::SetPenParams(int size, int hard)
{
    int s = std::min(size, maxSize_);
    if (s < 2)
        s = 1;
    penSize_.store(s, std::memory_order_relaxed);
    brushHard_.store(clampHard(hard), std::memory_order_relaxed);
    UpdateOutline();
    showSize();
    showHard();
}

void ThreadTool::SetHardnessVisible(bool visible)
{
    if (visible == hardnessShown_)
        return;
    // This also works before any widget exists, since buildRows reads the flag through
    // placeHardnessRow.
    hardnessShown_ = visible;
    UpdateOutline();
    if (popup_)
        placeHardnessRow(popup_, popupRows_);
    if (panel_)
        placeHardnessRow(panel_, panelRows_);
}

void ThreadTool::setDefaults()
{
    // The size is still cut to the maximum: with maxSize_ 8 the default pen is 8.
    SetPenParams(10, 50);
    emit DefaultsClicked();
}

// ---- panel and popup

void ThreadTool::buildRows(QWidget* owner, Rows& rows)
{
    // The cast is unchecked, so the owner must already have a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(owner->layout());
    rows.size = new PowerParam(owner);
    applySizeRange(rows.size);
    // Set before the connection is made, so building the row does not call setPenSize.
    rows.size->setValue(PenSize());
    connect(rows.size, &PowerParam::valueChanged, this, &ThreadTool::setPenSize);
    layout->addWidget(rows.size);
    // The hardness row always exists, so that SetHardnessVisible can put it
    // in and take it out later.
    rows.hard = new IlvexParam(owner);
    rows.hard->setRange(0, 100);
    rows.hard->setValue(PenHard());
    connect(rows.hard, qOverload<int>(&IlvexParam::valueChanged), this, &ThreadTool::setPenHard);
    rows.hard->hide();
    rows.defaults = new QPushButton(owner);
    connect(rows.defaults, &QPushButton::clicked, this, &ThreadTool::setDefaults);
    layout->addWidget(rows.defaults, 0, Qt::AlignRight);
    placeHardnessRow(owner, rows);
}

void ThreadTool::placeHardnessRow(QWidget* owner, Rows& rows)
{
    auto* layout = static_cast<QVBoxLayout*>(owner->layout());
    // The layout itself tells whether the row is in place, so a repeated call changes nothing.
    const bool inLayout = layout->indexOf(rows.hard) >= 0;
    if (hardnessShown_ && !inLayout) {
        // Index 1 is right below the size row; the defaults button and any row a subclass has
        // added move down.
        layout->insertWidget(1, rows.hard);
        rows.hard->show();
    } else if (!hardnessShown_ && inLayout) {
        // Taking a widget out of a layout neither hides nor deletes it, so it is hidden as well
        // and kept for later.
        layout->removeWidget(rows.hard);
        rows.hard->hide();
    }
}

QVBoxLayout* ThreadTool::PanelLayout() const { return panel_ ? static_cast<QVBoxLayout*>(panel_->layout()) : nullptr; }

QVBoxLayout* ThreadTool::PopupLayout() const { return popup_ ? static_cast<QVBoxLayout*>(popup_->layout()) : nullptr; }

QWidget* ThreadTool::CreateParamsUI()
{
    if (panel_)
        return panel_;
    // No parent is given here, so the caller places the panel; panel_ lets later calls reuse it
    // and the destructor delete it.
    auto* panel = new QWidget();
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    panel_ = panel;
    buildRows(panel, panelRows_);
    return panel;
}

QWidget* ThreadTool::CreateContextUI()
{
    DataView::ImageWindow* window = GetWindow();
    if (!window)
        return nullptr;
    if (!popup_) {
        auto* popup = new QWidget(window, Qt::Popup | Qt::FramelessWindowHint);
        popup->setMinimumWidth(200);
        popup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(2);
        popup_ = popup;
        buildRows(popup, popupRows_);
        auto* filter = new GUI::ContextUiEvent(window);
        popup->installEventFilter(filter);
        connect(filter, &GUI::ContextUiEvent::accept, this, &ThreadTool::AcceptContextUI);
        acceptFilter_ = filter;
    }
    // The filter is reused along with the popup, so it is reset for each opening.
    if (acceptFilter_)
        acceptFilter_->reset();
    // The rows change the pen at once; these copies let AcceptContextUI undo that.
    savedSize_ = PenSize();
    savedHard_ = PenHard();
    return popup_;
}

QPoint ThreadTool::PopupPosition(const QPoint& p, const QSize& size, const QRect& screen)
{
    // The namespace is needed: an unqualified name would find this method again and recurse
    // without end.
    return Ilvex::PopupPosition(p, size, screen);
}

void ThreadTool::ExecContextUI()
{
    qCDebug(lcFilter, "ExecContextUI()\n");
    // CreateContextUI is virtual, so a subclass adds its rows and takes its own snapshot before
    // the popup is shown.
    ShowPopupAtPointer(CreateContextUI());
}

void ThreadTool::AcceptContextUI(bool accepted)
{
    // Accepting has nothing to apply, since the pen already has the chosen values.
    if (!accepted)
        SetPenParams(savedSize_, savedHard_);
    if (popup_)
        popup_->hide();
}

void ThreadTool::Retranslate()
{
    for (Rows* rows : {&popupRows_, &panelRows_}) {
        // buildRows creates the three widgets together, so the size row stands for the whole set;
        // a set not built yet is skipped.
        if (!rows->size)
            continue;
        rows->size->setText(QCoreApplication::translate("Tools", "Brush size"));
        rows->size->setStatusTip(QCoreApplication::translate("Tools", "PEN_SIZE_PARAM_HINT"));
        rows->hard->setText(QCoreApplication::translate("Tools", "Brush hardness"));
        rows->hard->setStatusTip(QCoreApplication::translate("Tools", "BRUSH_HARD_PARAM_HINT"));
        rows->defaults->setText(QCoreApplication::translate("Tools", "Set Defaults"));
        rows->defaults->setStatusTip(QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT"));
    }
}

// ---- outline

void ThreadTool::InitOutline()
{
    // Transform and connection are read before Reset and put back below, so a rebuild leaves the
    // outline in its place.
    const QTransform transform = outline_.GetTransform();
    const bool connected = outline_.IsConnected();
    outline_.Reset(kOutlineStyle, true, kOutlineLayer, 1.0f);
    const DPoint cross[6] = {{-4, 0}, {0, 0}, {1, 0}, {5, 0}, {0, -4}, {0, 5}};
    outline_.AddLines(cross, 6, true, kCrosshairId);
    const double size = PenSize();
    // The radius is half the size times the hardness percentage: size 10 and hardness 50 give 2.5.
    // Zoom is not in it yet; UpdateOutline sets the zoomed radii.
    outline_.AddPie(DPoint(0, 0), false, true, kHardnessCircleId, size * 0.5 * PenHard() * 0.01, 1.0, 0.0,
                    kFullCircle);
    outline_.AddPie(DPoint(0, 0), false, true, kSizeCircleId, size * 0.5, 1.0, 0.0, kFullCircle);
    outline_.RecalcBounds();
    outline_.SetTransform(transform);
    if (connected)
        outline_.SetConnected(true);
    outline_.SetVisible(false);
}

void ThreadTool::UpdateOutline()
{
    GPU::FastViewport* vp = GetToolViewport();
    // The pen setters also run with no viewport; Attach calls this again once there is one.
    if (!vp)
        return;
    const double zoom = vp->GetZoom();
    // The brush diameter in viewport pixels: size 10 at zoom 2 gives 20.
    const int d = roundHalfAway(PenSize() * zoom);
    outline_.BeginUpdate();
    // Below 6 pixels a circle is too small to read, so the crosshair stands alone: size 10 at zoom
    // 0.5 gives 5.
    if (d < 6) {
        outline_.SetShapeVisible(kCrosshairId, true);
        outline_.SetShapeVisible(kHardnessCircleId, false);
        outline_.SetShapeVisible(kSizeCircleId, false);
    } else {
        outline_.SetPie(kSizeCircleId, DPoint(0, 0), false, d / 2.0, 1.0, 0.0, kFullCircle);
        outline_.SetShapeVisible(kSizeCircleId, true);
        // A circle of 33 pixels or more has room for the crosshair inside: size 10 at zoom 3 gives
        // 30 and no cross, at zoom 4 it gives 40 and a cross.
        bool cross = d >= 33;
        if (hardnessShown_) {
            // The inner diameter stays at least 4 pixels below the outer one, so the circles
            // remain apart even at hardness 100: size 10 at zoom 2 gives min(20, 16) = 16.
            const int g = std::min(roundHalfAway(PenHard() * 0.01 * zoom * PenSize()), d - 4);
            if (g >= 6) {
                outline_.SetPie(kHardnessCircleId, DPoint(0, 0), false, g / 2.0, 1.0, 0.0, kFullCircle);
                outline_.SetShapeVisible(kHardnessCircleId, true);
                // The inner circle now bounds the space around the centre, so it decides about the
                // crosshair instead of d.
                cross = g >= 33;
            } else {
                outline_.SetShapeVisible(kHardnessCircleId, false);
                // With no inner circle to draw, the crosshair is shown at any d; hardness 0 gives
                // g = 0, and d = 8 limits g to 4.
                cross = true;
            }
        } else {
            outline_.SetShapeVisible(kHardnessCircleId, false);
        }
        outline_.SetShapeVisible(kCrosshairId, cross);
    }
    outline_.EndUpdate();
}

void ThreadTool::moveOutlineTo(const IPoint& viewportPoint)
{
    // The shapes are centred on the origin, so a translation is enough to follow the pointer.
    outline_.SetTransform(QTransform::fromTranslate(viewportPoint.x, viewportPoint.y));
}

void ThreadTool::disconnectOutline()
{
    // The viewport stored at connection time is used, so the outline is taken off the same one it
    // was put on.
    if (outlineViewport_ && outline_.IsConnected())
        outlineViewport_->DisconnectDecoration(&outline_);
    outlineViewport_ = nullptr;
}

// ---- attachment and cursor

void ThreadTool::Attach(DataView::ImageWindow* window)
{
    DataView::AbstractTool::Attach(window);
    if (GPU::FastViewport* vp = GetToolViewport()) {
        // An outline that is already connected is not added a second time.
        if (!outline_.IsConnected()) {
            vp->ConnectDecoration(&outline_, 1, nullptr);
            outlineViewport_ = vp;
        }
        UpdateOutline();
        // The pointer may already be over the view with no enter event to come, so the outline is
        // placed and shown from its present position.
        const QPoint local = vp->MapFromGlobal(QCursor::pos());
        const bool inside = vp->GetRect().contains(local);
        if (inside)
            moveOutlineTo(IPoint(local.x(), local.y()));
        outline_.SetVisible(inside);
    }
    // SLOT turns the signature into text, so a change to the parameters of SignalFromWorkThread
    // must be repeated here; the compiler does not check it.
    StartThread(this, SLOT(SignalFromWorkThread(int, const void*)), false, QThread::LowPriority);
}

void ThreadTool::Detach()
{
    if (drawing_) {
        // The button is still down: finish the stroke here, so that its
        // transaction is committed (or rolled back) before the tool leaves,
        // rather than staying open until the next stroke.
        queueNode(NodeFinish, lastImagePoint_.x, lastImagePoint_.y, 0);
        // The same end state as after OnMouseRelease, so a later Shift click can continue from
        // this point.
        axis_ = 0;
        hasLastPoint_ = true;
        drawing_ = false;
    }
    if (IsBusy()) {
        // Override cursors need a QGuiApplication; under a plain QCoreApplication the wait goes on
        // without them.
        const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (gui)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // The flag keeps mouse and key events out of the wait, so no new stroke begins while the
        // last one is being finished.
        WaitIdle(QEventLoop::ExcludeUserInputEvents);
        if (gui)
            QGuiApplication::restoreOverrideCursor();
    }
    {
        // Nodes left over are in this image's coordinates and must not reach the next window; the
        // lock is needed because the work thread also empties this list.
        QMutexLocker lock(&queueMutex_);
        pending_.clear();
    }
    drawing_ = false;
    // A local copy is kept because disconnectOutline sets the member to null before the cursor is
    // changed.
    if (GPU::FastViewport* vp = outlineViewport_) {
        disconnectOutline();
        vp->SetCursor(QCursor(Qt::ArrowCursor));
    }
    outline_.SetVisible(false);
    DataView::AbstractTool::Detach();
}

// OnEnter passes 0 and OnLeave passes 2; another value shows the outline without computing it
// anew.
void ThreadTool::UpdateCursor(int state)
{
    if (state == 0 && !IsActive())
        return;
    GPU::FastViewport* vp = GetToolViewport();
    DataView::ImageWindow* window = GetWindow();
    if (!vp || !window || !window->GetGPUWidget())
        return;
    GPU::GPUWidget* widget = window->GetGPUWidget();
    if (state == 2) {
        outline_.SetVisible(false);
        widget->RestoreCursor();
        return;
    }
    widget->SetDefaultCursor();
    if (state == 0)
        UpdateOutline();
    outline_.SetVisible(true);
}

void ThreadTool::OnImageZoomed(double imageZoom)
{
    (void)imageZoom;
    // The circles are sized in viewport pixels, so each zoom needs new radii; the zoom is read
    // from the viewport, not from the parameter.
    UpdateOutline();
}

void ThreadTool::OnEnter(const IPoint& viewportPoint)
{
    UpdateCursor(0);
    moveOutlineTo(viewportPoint);
}

void ThreadTool::OnLeave(const IPoint& viewportPoint)
{
    (void)viewportPoint;
    UpdateCursor(2);
}

// ---- input

GPU::FastViewport* ThreadTool::inputViewport(ISize& imageSize) const
{
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp)
        return nullptr;
    imageSize = vp->GetImageSize();
    // An image with no area counts as no viewport, so the input handlers need only the null test.
    return imageSize.width > 0 && imageSize.height > 0 ? vp : nullptr;
}

bool ThreadTool::insideImage(const DPoint& image, const ISize& size)
{
    // trunc goes toward zero, so for a width of 100 the value 99.9 is inside and 100 is outside,
    // while -0.5 becomes 0 and is still inside.
    const double x = std::trunc(image.x);
    const double y = std::trunc(image.y);
    return x >= 0 && y >= 0 && x < size.width && y < size.height;
}

DPoint ThreadTool::lockToAxis(const DPoint& p) const
{
    // Axis 1 keeps the start's y; any other value, 0 included, keeps its x. From start (10, 20),
    // the point (40, 25) becomes (40, 20) on axis 1.
    return axis_ == 1 ? DPoint(p.x, strokeStart_.y) : DPoint(strokeStart_.x, p.y);
}

void ThreadTool::queueNode(int kind, double x, double y, int modifiers)
{
    sStrokeNode node;
    // The mode is fixed when the node is queued, so a later palette change does not alter what
    // this node paints.
    node.toolType = toolType;
    node.kind = kind;
    node.x = x;
    node.y = y;
    node.modifiers = modifiers;
    // OnLockedCall copies the node into pending_, which is why a local can be passed by address.
    LockedCall(&node);
}

void ThreadTool::OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                              std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    (void)timeMs;
    (void)tablet;
    ISize size;
    GPU::FastViewport* vp = inputViewport(size);
    if (!vp)
        return;
    const DPoint image = vp->ViewportToImage(DPoint(point.x, point.y));
    if (button == Qt::LeftButton) {
        handled = true;
        lastWidgetPoint_ = point;
        int kind = NodeStart;
        // A plain click queues one start node. After a stroke ended at (10, 10), a Shift click at
        // (50, 10) queues a start at the old end and a move to the click, which draws the line
        // between them.
        if ((modifiers & Qt::ShiftModifier) && hasLastPoint_) {
            // Continue in a straight line from where the last stroke ended.
            queueNode(NodeStart, lastImagePoint_.x, lastImagePoint_.y, modifiers);
            kind = NodeMove;
        }
        // Overwritten only now, because the start node above needs the old point.
        lastImagePoint_ = image;
        strokeStart_ = image;
        drawing_ = true;
        queueNode(kind, image.x, image.y, modifiers);
        emit drawed();
        return;
    }
    // buttons must equal the right button alone, so a right click during a left drag does not open
    // the popup.
    if (button == Qt::RightButton && buttons == Qt::RightButton &&
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && insideImage(image, size)) {
        handled = true;
        // The zero timer opens the popup after this event has been handled; with the tool as
        // context, the call is dropped if the tool is destroyed first.
        QTimer::singleShot(0, this, &ThreadTool::ExecContextUI);
    }
}

void ThreadTool::OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                             const DataView::TabletRecord* tablet)
{
    (void)buttons;
    (void)timeMs;
    (void)tablet;
    ISize size;
    GPU::FastViewport* vp = inputViewport(size);
    if (!vp)
        return;
    moveOutlineTo(point);
    if (!drawing_)
        return;
    const long dx = long(point.x) - lastWidgetPoint_.x;
    const long dy = long(point.y) - lastWidgetPoint_.y;
    // Squared lengths are compared: with minMove_ 2 a step of (1, 1) gives 2 and is dropped, while
    // (2, 1) gives 5 and passes. A dropped step leaves lastWidgetPoint_ alone, so slow movement
    // adds up until it counts.
    if (dx * dx + dy * dy <= long(minMove_) * minMove_)
        return;
    handled = true;
    lastWidgetPoint_ = point;
    const DPoint image = vp->ViewportToImage(DPoint(point.x, point.y));
    // The free point is kept, not the locked one, so OnKeyRelease can draw back to the pointer
    // when Shift is let go.
    lastImagePoint_ = image;
    // The axis is chosen once per stroke, at the first move that counts and even without Shift;
    // equal distances such as (3, 3) give 2, the vertical.
    if (axis_ == 0)
        axis_ = std::abs(image.x - strokeStart_.x) > std::abs(image.y - strokeStart_.y) ? 1 : 2;
    const DPoint node = (modifiers & Qt::ShiftModifier) ? lockToAxis(image) : image;
    queueNode(NodeMove, node.x, node.y, modifiers);
}

void ThreadTool::OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                                std::int64_t timeMs, const DataView::TabletRecord* tablet)
{
    (void)buttons;
    (void)timeMs;
    (void)tablet;
    ISize size;
    GPU::FastViewport* vp = inputViewport(size);
    if (!vp)
        return;
    if (button != Qt::LeftButton || !drawing_)
        return;
    handled = true;
    DPoint image = vp->ViewportToImage(DPoint(point.x, point.y));
    if (modifiers & Qt::ShiftModifier)
        image = lockToAxis(image);
    queueNode(NodeFinish, image.x, image.y, modifiers);
    // Zero lets the next stroke choose its own axis.
    axis_ = 0;
    // Here the locked point is stored, so a Shift click continues from where the line really
    // ended.
    lastImagePoint_ = image;
    hasLastPoint_ = true;
    drawing_ = false;
}

void ThreadTool::OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs)
{
    (void)autoRepeat;
    (void)timeMs;
    ISize size;
    GPU::FastViewport* vp = inputViewport(size);
    if (!vp)
        return;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier))) {
        // A key event has no position, so the pointer's place decides whether the popup opens.
        const QPoint local = vp->MapFromGlobal(QCursor::pos());
        if (insideImage(vp->ViewportToImage(DPoint(local.x(), local.y())), size)) {
            handled = true;
            QTimer::singleShot(0, this, &ThreadTool::ExecContextUI);
        }
        return;
    }
    // Shift pressed during a drag moves the line onto the axis at once, without waiting for the
    // mouse; before an axis is chosen there is nothing to lock to.
    if (key == Qt::Key_Shift && drawing_ && axis_ != 0) {
        const DPoint p = lockToAxis(lastImagePoint_);
        queueNode(NodeMove, p.x, p.y, modifiers);
    }
}

void ThreadTool::OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs)
{
    (void)autoRepeat;
    (void)timeMs;
    (void)handled;
    ISize size;
    GPU::FastViewport* vp = inputViewport(size);
    if (!vp)
        return;
    // The reverse of OnKeyPress: the line goes back to the free pointer position as soon as Shift
    // is released.
    if (key == Qt::Key_Shift && drawing_ && axis_ != 0)
        queueNode(NodeMove, lastImagePoint_.x, lastImagePoint_.y, modifiers);
}

// ---- the stroke's transaction

void ThreadTool::CloseStroke(Document::WorkSpace& ws, bool changed, const std::function<void()>& beforeCommit)
{
    if (ws.IsTransactionOpen()) {
        if (!changed) {
            ws.RollbackTransaction();
        } else {
            // The callback must run before the commit, so that what it stores belongs to the
            // transaction.
            if (beforeCommit)
                beforeCommit();
            ws.CommitTransaction();
        }
    }
    // Cleared even when no transaction was open, so DoWork does not take the stroke for a running
    // one.
    strokeOpen = false;
}

void ThreadTool::CancelStrokeTransaction(Document::WorkSpace& ws)
{
    if (ws.IsTransactionOpen())
        ws.RollbackTransaction();
    strokeOpen = false;
}

// ---- work thread

void ThreadTool::OnLockedCall(void* arg)
{
    {
        // The inner scope releases queueMutex_ before the job is switched on.
        QMutexLocker lock(&queueMutex_);
        pending_.push_back(*static_cast<const sStrokeNode*>(arg));
    }
    // The job's mutex is held here: the switch must not wait.
    SetEnabledLocked(true);
}

bool ThreadTool::HasWork()
{
    QMutexLocker lock(&queueMutex_);
    if (pending_.empty())
        return false;
    // Nodes are appended in order and the lock covers only this copy, so input is not held up
    // while strokes are drawn.
    processing_.insert(processing_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return true;
}

void ThreadTool::DoWork()
{
    std::vector<sStrokeNode> nodes;
    nodes.reserve(processing_.size() + 1);
    // The last node of the previous batch goes in front as predecessor: batches [S, M1] and [M2]
    // still give the pairs S-M1 and M1-M2.
    nodes.push_back(lastNode_);
    nodes.insert(nodes.end(), processing_.begin(), processing_.end());
    processing_.clear();
    // Index 0 was drawn in an earlier batch, so the walk starts at 1; IsEnabled is asked before
    // each node, so a stop takes effect within a batch.
    for (std::size_t i = 1; i < nodes.size() && IsEnabled(); ++i) {
        const sStrokeNode& previous = nodes[i - 1];
        const sStrokeNode& current = nodes[i];
        switch (current.kind) {
        case NodeStart:
            // A stroke still open when another starts is ended first, so that two transactions do
            // not overlap.
            if (strokeOpen)
                EmitSignalToGUI(EndStroke, &previous);
            // Sent before DrawOne because the receiver prepares the target: StrokeTool refills its
            // working channel and clears its regions there.
            EmitSignalToGUI(BeginStroke, &current);
            DrawOne(current);
            break;
        case NodeMove:
            // Moves are skipped when no stroke was opened, for example when the receiver had no
            // document.
            if (strokeOpen)
                DrawPair(previous, current);
            break;
        case NodeFinish:
            if (strokeOpen) {
                DrawPair(previous, current);
                Apply(current.toolType);
                // The update must come before EndStroke, which decides between commit and rollback
                // by the changes gathered up to then.
                EmitSignalToGUI(UpdateStroke, &current);
                EmitSignalToGUI(EndStroke, &current);
            }
            break;
        default:
            break;
        }
        lastNode_ = current;
    }
    if (strokeOpen) {
        // The nodes have run out in mid-stroke: an enabled job publishes what it has and leaves
        // the stroke open for the next batch, while a disabled one gives the stroke up.
        if (IsEnabled()) {
            Apply(lastNode_.toolType);
            EmitSignalToGUI(UpdateStroke, &lastNode_);
        } else {
            EmitSignalToGUI(CancelStroke, &lastNode_);
        }
    }
}

} // namespace Ilvex
