// The shape selection tool itself: decorations, attaching, the cursor, the
// mode mark, the selection state and the reset. The parameters and the
// panel live in ShapeSelectionParams.cpp, the drawing input in
// ShapeSelectionDraw.cpp, the job in ShapeSelectionJob.cpp.

#include "filter/tools/select/ShapeSelectionTool.h"

#include "dataview/window/ImageWindow.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

#include <cmath>
#include <mutex>
#include <numbers>

namespace Ilvex {

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
// Number of the small circle in cursorMark. It lies above the mode numbers 1 to 3, so
// updateModeMark can take either a mode or this value.
constexpr int kCloseMark = 5;

// Bits of the workspace's changes after which the selection is read again.
constexpr int kSelectionStateChanges = 0x8254;

// Coordinates are relative to the pointer position, with negative y upwards; MoveCursorMark shifts
// the whole decoration to the pointer.
const DPoint kCrosshair[6] = {{-8, 0}, {0, 0}, {1, 0}, {9, 0}, {0, -8}, {0, 9}};
const DPoint kFreehandIcon[] = {{9, -21},  {8, -20},  {7, -19},  {7, -17},  {8, -16},  {8, -12},
                                {7, -11},  {7, -8},   {6, -8},   {6, -6},   {8, -4},   {14, -4},
                                {17, -3},  {18, -4},  {20, -8},  {23, -12}, {23, -14}, {24, -16},
                                {22, -19}, {20, -19}, {17, -18}, {14, -18}, {13, -20}, {9, -21}};
const DPoint kPolygonIcon[] = {{6, -21}, {10, -14}, {7, -5}, {15, -8}, {19, -4}, {23, -8}, {19, -19}, {6, -21}};
const DPoint kPlus[6] = {{3, 5}, {5, 5}, {6, 5}, {8, 5}, {5, 3}, {5, 8}};
const DPoint kCross[6] = {{3, 3}, {5, 5}, {6, 6}, {8, 8}, {3, 7}, {8, 2}};

// The "ToolDescription" class infos of the four shape classes, texts of the
// history's context like their "ToolName"s (moc takes only plain literals).
[[maybe_unused]] const char* const kToolDescriptions[] = {
    QT_TRANSLATE_NOOP("UndoRedo", "RectangleSelectionTool_HINT"),
    QT_TRANSLATE_NOOP("UndoRedo", "EllipseSelectionTool_HINT"),
    QT_TRANSLATE_NOOP("UndoRedo", "FreelinesSelectionTool_HINT"),
    QT_TRANSLATE_NOOP("UndoRedo", "PolylinesSelectionTool_HINT"),
};

} // namespace

ShapeSelectionTool::ShapeSelectionTool(int type, QObject* parent) : AbstractSelectionTool(parent), shapeType(type)
{
    // Freehand and polygon shapes collect points while being drawn; reserving room avoids repeated
    // reallocation during the first 2048.
    if (shapeType == ShapeFreehand || shapeType == ShapePolygon)
        points.reserve(2048);
    lastHandOff = now();
    buildDecorations();
}

ShapeSelectionTool::~ShapeSelectionTool()
{
    RestoreSelectionOverlay();
    // The work thread renders into members of this class.
    StopThread();
}

void ShapeSelectionTool::SetClock(ClockFunction c)
{
    // Time points of two different clocks can't be compared, so the time of the last hand-off is
    // taken anew from the new clock.
    clock = std::move(c);
    lastHandOff = now();
}

// A clock that was set takes the place of the real one; an empty function falls back to it.
ShapeSelectionTool::Clock::time_point ShapeSelectionTool::now() const { return clock ? clock() : Clock::now(); }

void ShapeSelectionTool::buildDecorations()
{
    cursorMark.Reset(9, false, 4, 1.0f);
    cursorMark.AddLines(kCrosshair, 6, true, 0);
    switch (shapeType) {
    case ShapeRectangle:
        cursorMark.AddArea(false, true, 0, 6, -21, 22, -5);
        break;
    case ShapeEllipse:
        cursorMark.AddPie(DPoint(14, -13), false, true, 0, 9, 1.0, 0.0, kFullTurn);
        break;
    case ShapeFreehand:
        cursorMark.AddPolyline(kFreehandIcon, int(std::size(kFreehandIcon)), true, 0);
        break;
    default:
        cursorMark.AddPolyline(kPolygonIcon, int(std::size(kPolygonIcon)), true, 0);
        break;
    }
    // The marks are numbered 1 to 3 like their modes, so updateModeMark can switch them by mode
    // value. Just the one for the current mode starts visible.
    cursorMark.AddLines(kPlus, 6, mode == 1, 1);
    cursorMark.AddLine(mode == 2, 2, 3, 5, 8, 5);
    cursorMark.AddLines(kCross, 6, mode == 3, 3);
    cursorMark.AddPie(DPoint(5, 5), false, false, kCloseMark, 2, 1.0, 0.0, kFullTurn);
    cursorMark.RecalcBounds();
    cursorMark.SetVisible(false);
    // Has to name the mark that was made visible above, since updateModeMark hides that one when
    // it switches.
    shownMark = mode;

    outline.Reset(8, false, 3, 1.0f);
    outline.SetColor(Qt::white);
    // The shapes start as placeholders without real extent, and the outline stays hidden for now.
    // The polyline's number follows from the shape type, as shapeType + 1.
    switch (shapeType) {
    case ShapeRectangle:
        outline.AddArea(false, true, 1, 0, 0, 0, 0);
        break;
    case ShapeEllipse:
        outline.AddPie(DPoint(0, 0), false, true, 2, 1, 1.0, 0.0, kFullTurn);
        break;
    default:
        outline.SetStyle(9);
        outline.AddPolyline(nullptr, 0, true, shapeType + 1);
        break;
    }
    outline.RecalcBounds();
    outline.SetVisible(false);

    rubberBand.Reset(9, false, 3, 1.0f);
    rubberBand.AddPolyline(nullptr, 0, true, 1);
    rubberBand.RecalcBounds();
    rubberBand.SetVisible(false);
}

// ---- mode and mode mark

void ShapeSelectionTool::updateModeMark(int value)
{
    // A mode mark makes sense just when there is a selection to combine with: mode 2 without a
    // selection gives 0. The close mark doesn't depend on a selection and is let through.
    const int mark = (selectionMask || value == kCloseMark) ? value : 0;
    if (mark == shownMark)
        return;
    // Hiding the old mark and showing the new one are bracketed as a single update.
    cursorMark.BeginUpdate();
    cursorMark.SetShapeVisible(shownMark, false);
    cursorMark.SetShapeVisible(mark, true);
    cursorMark.EndUpdate();
    shownMark = mark;
}

void ShapeSelectionTool::SetMode(int newMode, bool temporary)
{
    // A change during a job or a half-drawn shape is dropped without a message. Callers that need
    // to know compare mode afterwards, as PropertyUpdated does for its buttons.
    if (busy || pressed || !points.empty())
        return;
    AbstractSelectionTool::SetMode(newMode, temporary);
    // Uses the member and not newMode, so the mark follows what the base class has settled on.
    updateModeMark(mode);
}

// ---- selection state and cursor

void ShapeSelectionTool::RefreshSelectionState()
{
    // A plain pointer into the active selection's channel, with no ownership. It is dropped first
    // and fetched again, and this method has to run after each transaction that may replace the
    // channel.
    selectionMask = nullptr;
    GPU::FastViewport* vp = GetToolViewport();
    const ISize size = vp ? vp->GetImageSize() : ISize(0, 0);
    // An empty image or a missing viewport makes the tool unusable: a refusal text is set, and
    // UpdateCursor shows the busy cursor.
    if (size.width > 0 && size.height > 0) {
        refusal.clear();
        usable = true;
        overSelection = false;
        if (const Document::Selection* sel = ActiveSelection()) {
            selectionOrigin = IPoint(int(std::floor(sel->GetOffset().x)), int(std::floor(sel->GetOffset().y)));
            selectionBounds = ContentBounds(*sel);
            selectionMask = sel->GetChannel().get();
            HitTestSelection(CursorInViewport());
        }
        // Comes after selectionMask has been set, because updateModeMark uses it to decide whether
        // the mark may be shown.
        if (mode != SelectNew)
            updateModeMark(mode);
        return;
    }
    refusal = QCoreApplication::translate("Brushes", "Empty layer data inadmissible");
    usable = false;
}

void ShapeSelectionTool::HitTestSelection(const IPoint& viewportPoint)
{
    // While a polygon has points, the pointer doesn't count as being over the selection, so the
    // move cursor can't appear between two corners.
    overSelection = false;
    if (shapeType == ShapePolygon && !points.empty())
        return;
    AbstractSelectionTool::HitTestSelection(viewportPoint);
}

void ShapeSelectionTool::MoveCursorMark(const IPoint& p, bool hitTest)
{
    if (!usable)
        return;
    cursorMark.SetTransform(QTransform::fromTranslate(p.x, p.y));
    if (!hitTest)
        return;
    // The cursor is touched just when the pointer crosses the edge of the selection; further moves
    // on the same side return early.
    HitTestSelection(p);
    if (overSelection == moveCursorShown)
        return;
    GPU::FastViewport* vp = GetToolViewport();
    if (overSelection) {
        if (vp)
            vp->SetCursor(moveCursor);
        moveCursorShown = true;
    } else {
        moveCursorShown = false;
        if (vp)
            vp->SetDefaultCursor();
    }
    // The mark would overlap the move cursor, so one of the two is shown at a time.
    cursorMark.SetVisible(!overSelection);
}

void ShapeSelectionTool::UpdateCursor(int state)
{
    // State 0 is a plain refresh and is ignored for an inactive tool; state 2 goes on, so that the
    // arrow can still be restored.
    if (state == 0 && !IsActive())
        return;
    GPU::FastViewport* vp = GetToolViewport();
    if (!vp || !pointerInside)
        return;
    if (state == 2) {
        moveCursorShown = false;
        vp->SetCursor(QCursor(Qt::ArrowCursor));
        cursorMark.SetVisible(false);
        return;
    }
    if (!usable) {
        moveCursorShown = false;
        vp->SetCursor(busyCursor);
        cursorMark.SetVisible(false);
        return;
    }
    // MoveCursorMark has already set the move cursor and hidden the mark, and the default cursor
    // must not replace it.
    if (overSelection)
        return;
    moveCursorShown = false;
    vp->SetDefaultCursor();
    cursorMark.SetVisible(true);
}

void ShapeSelectionTool::OnEnter(const IPoint& p)
{
    // Has to be set before UpdateCursor, which does nothing while the pointer counts as outside.
    pointerInside = true;
    if (usable) {
        MoveCursorMark(p, true);
        if (shapeType == ShapePolygon)
            UpdateOutline(p);
    }
    UpdateCursor(0);
}

void ShapeSelectionTool::OnLeave(const IPoint& p)
{
    (void)p;
    // The reverse order of OnEnter: UpdateCursor still needs pointerInside to be true to bring the
    // arrow back.
    UpdateCursor(2);
    pointerInside = false;
}

void ShapeSelectionTool::RefreshOutline()
{
    // Zooming, scrolling and resizing all end here, where the outline is updated for the present
    // cursor position without waiting for a mouse move.
    if (GetToolViewport())
        UpdateOutline(CursorInViewport());
}

void ShapeSelectionTool::OnImageZoomed(double imageZoom)
{
    (void)imageZoom;
    RefreshOutline();
}

void ShapeSelectionTool::OnViewportMoved(DPoint imagePivot)
{
    (void)imagePivot;
    RefreshOutline();
}

void ShapeSelectionTool::OnViewportSized(ISize viewportSize)
{
    (void)viewportSize;
    RefreshOutline();
}

// ---- attaching

void ShapeSelectionTool::Attach(DataView::ImageWindow* window)
{
    AbstractSelectionTool::Attach(window);
    GPU::FastViewport* vp = GetToolViewport();
    if (vp) {
        // Decorations already connected are skipped, so attaching again to the same viewport
        // doesn't connect them twice.
        for (GPU::Decoration* d : {&cursorMark, &outline, &rubberBand, &moveImage})
            if (!vp->IsConnected(d))
                vp->ConnectDecoration(d, 1, nullptr);
        // Remembered so that Detach disconnects from this very viewport, whatever GetToolViewport
        // returns by then.
        connectedViewport = vp;
    }
    pressed = false;
    RefreshSelectionState();
    if (vp) {
        // The pointer may already be over the viewport, in which case no enter event is due; the
        // work of OnEnter is done here instead.
        const IPoint c = CursorInViewport();
        pointerInside = vp->GetRect().contains(QPoint(c.x, c.y));
        if (pointerInside) {
            if (usable)
                MoveCursorMark(c, true);
            UpdateCursor(0);
        }
    }
    auto* bar = new Document::EvalProgressBar(&Progress(), window);
    bar->SetMode(0);
    connect(bar, &Document::EvalProgressBar::Canceled, this, &ShapeSelectionTool::ResetTool);
    progressBar = bar;
    // Started after the decorations, the selection state and the progress bar are in place. The
    // slot is given as text, so a changed signature of SignalFromWorkThread would show up at run
    // time and not when compiling.
    StartThread(this, SLOT(SignalFromWorkThread(int, const void*)), true, QThread::LowPriority);
}

void ShapeSelectionTool::Detach()
{
    // A job still running is cancelled and waited for with the wait cursor.
    const bool wait = IsBusy() && qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (wait)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Goes before StopThread, while the thread can still report the end of its job and the
    // transaction can be rolled back.
    ResetTool();
    StopThread();
    // Uses the value taken at the start, as the tool is no longer busy after the reset. Override
    // cursors form a stack, so each one set must be restored once.
    if (wait)
        QGuiApplication::restoreOverrideCursor();
    if (DataView::ImageWindow* window = GetWindow())
        window->SetProgressWidget(nullptr, 1000);
    // Deleted through the event loop and not at once, so that events still being handled for the
    // bar can finish.
    if (progressBar)
        progressBar->deleteLater();
    progressBar = nullptr;
    if (GPU::FastViewport* vp = connectedViewport) {
        for (GPU::Decoration* d : {&moveImage, &rubberBand, &outline, &cursorMark})
            if (vp->IsConnected(d))
                vp->DisconnectDecoration(d);
    }
    connectedViewport = nullptr;
    cursorMark.SetVisible(false);
    AbstractSelectionTool::Detach();
}

// ---- reset and workspace changes

void ShapeSelectionTool::ResetTool()
{
    HideSnapMarker();
    // Puts the mode's mark back where the close mark may have been showing.
    updateModeMark(mode);
    RestoreSelectionOverlay();
    if (busy && inWorkSignal) {
        // The job waits for this very signal to return: it cannot be waited
        // for here. The cancel flag makes it end without a shape.
        Progress().cancel.store(true);
    } else if (busy) {
        // Asks the running job to stop; DoWork checks this flag before it reports a finished
        // shape, so the result is dropped.
        Progress().cancel.store(true);
        // Waits, processing events, until the job has ended (it reports that
        // it produced nothing).
        SetEnabled(false);
        // A hand-off still pending is thrown away under the mutex while the tool is disabled, so
        // HasWork finds nothing once it is enabled again. Without a mutex the step is skipped.
        if (std::mutex* m = GetMutex()) {
            const std::lock_guard<std::mutex> lock(*m);
            job = Job();
        }
        SetEnabled(true);
    }
    closeRequest = false;
    pressed = false;
    constrain = false;
    outline.SetVisible(false);
    rubberBand.SetVisible(false);
    moveImage.SetVisible(false);
    lastPoint = DPoint(0, 0);
    dragStart = DPoint(0, 0);
    // Ends the drawing for the other methods too: SetMode refuses changes, and polygon hit testing
    // stays off, while points remain.
    points.clear();
}

void ShapeSelectionTool::OnWorkSpaceChanges(int changes)
{
    // Changes that don't touch the selection state are ignored, so a drawing in progress survives
    // them.
    if (!(changes & kSelectionStateChanges))
        return;
    // A half-drawn shape is given up when the selection changes beneath it. The state is read
    // after that, since ResetTool may roll a transaction back.
    if (pressed || !points.empty())
        ResetTool();
    RefreshSelectionState();
}

} // namespace Ilvex
