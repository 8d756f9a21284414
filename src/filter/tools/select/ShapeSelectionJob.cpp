// The shape job: the hand-off to the work thread, the rendering there, and
// on the GUI thread the transaction that combines the rendered shape with
// the active selection (or is rolled back when nothing came of it).

#include "filter/tools/select/ShapeSelectionTool.h"
#include "filter/tools/select/ShapeRaster.h"

#include "dataview/window/ImageWindow.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/ui/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <QMetaClassInfo>

#include <cmath>
#include <limits>

namespace Ilvex {

namespace {

constexpr int kShapeTransactionFlags = 66;
constexpr int kProgressDelayMs = 500;

// A simple progress object is written directly; otherwise its mutex is held, because the job runs
// on the work thread and the progress bar is given the same object on the GUI thread.
void setStepWeight(DataStorage::ProgressData& progress, double weight)
{
    if (progress.simple) {
        progress.setStepWeight(weight);
        return;
    }
    QMutexLocker lock(&progress.mutex);
    progress.setStepWeight(weight);
}

// Rounds towards minus infinity, so a coordinate of -0.5 becomes -1 where a plain int cast would
// give 0. The same rule sets selectionOrigin in RefreshSelectionState, and the two have to agree.
IPoint floorPoint(const DPoint& p) { return IPoint(int(std::floor(p.x)), int(std::floor(p.y))); }

} // namespace

// ---- hand-off (GUI thread, the work thread's mutex held)

void ShapeSelectionTool::OnLockedCall(void* arg)
{
    const auto* shape = static_cast<const HandOff*>(arg);
    // Starting from an empty job drops what an earlier hand-off left. Just one kind of geometry is
    // filled in below, and HasWork judges the kind that belongs to the shape type.
    job = Job();
    job.mode = mode;
    // The work thread gets its own copy: the panel may change them while it
    // renders.
    job.feather = feather;
    job.antialias = antialias;
    // A point list marks an outline shape; without one the rectangle is taken, which is given in
    // viewport coordinates.
    if (shape->points) {
        job.points = *shape->points;
        if (!job.points.empty()) {
            // Closes the outline. (0,0), (10,0), (10,10) gets a fourth point (0,0), while a list
            // that already ends where it starts, or holds a single point, is left as it is.
            const DPoint first = job.points.front(), last = job.points.back();
            if (first.x != last.x || first.y != last.y)
                job.points.push_back(first);
        }
    } else if (GPU::FastViewport* vp = GetToolViewport()) {
        // The corners are mapped to image coordinates at hand-off, so a later zoom or scroll can't
        // shift the shape being rendered.
        const DPoint a = vp->ViewportToImage(DPoint(shape->rect.left, shape->rect.top));
        DPoint b = vp->ViewportToImage(DPoint(shape->rect.right, shape->rect.bottom));
        // A side of zero length is widened by the smallest step a double allows. If both edges map
        // to x = 12.0, the right one ends up just above 12 and passes the strict comparison in
        // HasWork.
        constexpr double inf = std::numeric_limits<double>::infinity();
        if (b.x == a.x)
            b.x = std::nextafter(b.x, inf);
        if (b.y == a.y)
            b.y = std::nextafter(b.y, inf);
        job.left = a.x;
        job.top = a.y;
        job.right = b.x;
        job.bottom = b.y;
    }
    job.pending = true;
}

bool ShapeSelectionTool::HasWork()
{
    // Moves the pending job into running, which DoWork and OnJobFinished read. The job member is
    // then free for the next hand-off.
    if (!job.pending)
        return false;
    // Rectangles and ellipses need a positive width and height, so a reversed rectangle is refused
    // here. An outline needs no more than one point.
    const bool work = (shapeType == ShapeRectangle || shapeType == ShapeEllipse)
                          ? job.right > job.left && job.bottom > job.top
                          : !job.points.empty();
    if (work)
        running = std::move(job);
    // Cleared in both cases: a refused job must not stay pending, and an accepted one has been
    // moved from.
    job = Job();
    return work;
}

// ---- the job (work thread)

void ShapeSelectionTool::DoWork()
{
    // The GUI side opens the transaction and sizes workChannel in answer to JobStarted, so the
    // rendering below depends on that signal having been handled before the call returns.
    const bool started = IsEnabled();
    if (started)
        EmitSignalToGUI(JobStarted, nullptr);
    DataStorage::ProgressData& progress = Progress();
    const int f = running.feather;
    // Emptied first, so a run that renders nothing, because the tool is disabled or has no
    // document, ends as JobDiscarded.
    resultBounds = IRect(0, 0, 0, 0);
    DataStorage::ProgressWeights weights;
    // With a feather the two steps weigh 0.5 each; without one the blur weighs 0.
    weights.add(QStringLiteral("fillShape"), 0.5);
    weights.add(QStringLiteral("bluring"), f > 0 ? 0.5 : 0.0);

    setStepWeight(progress, weights.fraction(QStringLiteral("fillShape")));
    // A width of 0 is how OnJobStarted reports that there is no document: it swaps an empty
    // channel in.
    if (started && workChannel.width() > 0) {
        switch (shapeType) {
        case ShapeRectangle:
            resultBounds =
                RasterizeRectangle(workChannel, running.left, running.top, running.right, running.bottom, &progress);
            break;
        case ShapeEllipse:
            resultBounds = RasterizeEllipse(workChannel, running.left, running.top, running.right, running.bottom,
                                            running.antialias, &progress);
            break;
        default:
            resultBounds = RasterizeOutline(workChannel, running.points, running.antialias);
            break;
        }
    }
    // The geometry is no longer needed, but running.mode must survive, since OnJobFinished reads
    // it to choose how to combine.
    running.left = running.top = running.right = running.bottom = 0;
    running.points.clear();

    // Enabled state is asked again because ResetTool may have disabled the tool while the shape
    // was being filled.
    if (IsEnabled() && f > 0 && !resultBounds.isEmpty()) {
        setStepWeight(progress, weights.fraction(QStringLiteral("bluring")));
        resultBounds = FeatherShape(workChannel, resultBounds, f, &progress);
    }
    // One closing signal goes out per run, even when JobStarted was not sent, so the GUI side must
    // cope with a discard that has no open transaction.
    const bool rendered = IsEnabled() && !progress.cancel.load() && !resultBounds.isEmpty();
    EmitSignalToGUI(rendered ? JobFinished : JobDiscarded, nullptr);
}

// ---- the transaction (GUI thread)

void ShapeSelectionTool::SignalFromWorkThread(int tag, const void* usedData)
{
    (void)usedData;
    // The flag tells ResetTool that the job is waiting for this slot to return. A nested call
    // leaves it set, and the outermost one clears it.
    const bool outer = !inWorkSignal;
    inWorkSignal = true;
    switch (tag) {
    case JobStarted:
        OnJobStarted(kShapeTransactionFlags);
        break;
    case JobFinished:
        OnJobFinished();
        break;
    case JobDiscarded:
        OnJobDiscarded();
        break;
    default:
        break;
    }
    if (outer)
        inWorkSignal = false;
}

void ShapeSelectionTool::OnJobStarted(int transactionFlags)
{
    // Set before the document is looked up, so that the closing signal finds the same state on
    // each path and endJob clears it.
    busy = true;
    Document::WorkSpace* ws = Workspace();
    const Document::DocumentData* doc = ws ? ws->GetDocument().get() : nullptr;
    if (!doc) {
        DataStorage::DataChannel none;
        workChannel.swap(none);
        return;
    }
    const ISize size = doc->size;
    // A channel of the right size and type is used again instead of allocated, so the previous
    // shape has to be wiped from it first.
    if (workChannel.size() == size && workChannel.type() == DataStorage::ChannelType_UInt8) {
        DataStorage::fillRect(workChannel, IRect(IPoint(0, 0), size), nullptr);
    } else {
        DataStorage::DataChannel fresh(size, DataStorage::ChannelType_UInt8);
        workChannel.swap(fresh);
    }
    // The name comes from the class info of the object's own class, so each subclass can name its
    // transaction; without a ToolName entry it is empty.
    const QMetaObject* meta = metaObject();
    const int info = meta->indexOfClassInfo("ToolName");
    const QString name = info >= 0 ? QString::fromLatin1(meta->classInfo(info).value()) : QString();
    ws->BeginTransaction(name, QString(ModeIcon()), unsigned(transactionFlags));
    if (DataView::ImageWindow* window = GetWindow(); window && progressBar)
        window->SetProgressWidget(progressBar, kProgressDelayMs);
}

void ShapeSelectionTool::OnJobFinished()
{
    Document::WorkSpace* ws = Workspace();
    // Without an open transaction there is nothing to write into, and just the cleanup at the end
    // runs.
    if (ws && ws->IsTransactionOpen()) {
        const int jobMode = running.mode;
        const Document::Selection* active = ActiveSelection();
        bool combine = false;
        IRect selectionContent(0, 0, 0, 0);
        // In the new mode, or with no active selection to combine with, combine stays false and
        // the shape is copied in plainly.
        if (jobMode != SelectNew && active) {
            combine = true;
            if (jobMode == SelectExclude || jobMode == SelectIntersect) {
                // Content bounds are relative to the selection, so they are shifted by its offset
                // before being compared with the shape. Content 0 to 20 at offset 5 lies at 5 to
                // 25; against a shape from 10 to 50 the common part is 10 to 25.
                selectionContent = ContentBounds(*active);
                const IPoint o = floorPoint(active->GetOffset());
                const IRect placed = selectionContent.translated(o.x, o.y);
                const IRect common = resultBounds.intersected(placed);
                if (common.isEmpty()) {
                    // Excluding a shape that misses the selection changes nothing, so the
                    // transaction is rolled back. Intersecting with one leaves nothing selected,
                    // so it goes on with empty bounds and skips the drawing below.
                    if (jobMode == SelectExclude) {
                        OnJobDiscarded();
                        return;
                    }
                    resultBounds = IRect(0, 0, 0, 0);
                    combine = false;
                } else {
                    resultBounds = common;
                }
            }
        }
        Document::Selection::ptr_t selection;
        DataStorage::DataChannel* channel = ws->GetActiveSelectionChannelForWrite(selection, true, combine);
        if (channel && selection && !resultBounds.isEmpty()) {
            // The offset is taken from the selection handed back for writing, and rect is the
            // shape's area in that channel's coordinates.
            const IPoint o = floorPoint(selection->GetOffset());
            const IRect rect = resultBounds.translated(-o.x, -o.y);
            if (combine) {
                if (jobMode == SelectIntersect) {
                    // The mask is applied inside rect alone, so old content beyond it has to be
                    // cleared separately. Content 0 to 100 in both directions with a rect of 20 to
                    // 60 leaves four strips around it.
                    IRect outside[4];
                    const int n = DataStorage::subtractRect(selectionContent, rect, outside);
                    for (int i = 0; i < n; ++i)
                        DataStorage::fillRect(*channel, outside[i], nullptr);
                }
                DataStorage::BaseDataProcessing::ptr_t apply = DataStorage::createDataProcessing_ApplyMaskToSelection(
                    jobMode, channel->type(), channel->type(), workChannel.type());
                if (apply) {
                    DataStorage::sProcessingTarget target;
                    target.channel = channel;
                    target.region.assign(rect);
                    // The channel is both source and target at the same coordinates, while the
                    // shape is shifted by the offset: at offset (30,10) image pixel (50,50) meets
                    // channel pixel (20,40).
                    const DataStorage::sProcessingSource self{channel, IPoint(0, 0)};
                    const DataStorage::sProcessingSource shape{&workChannel, IPoint(-o.x, -o.y)};
                    DataStorage::applyProcessing2(*apply, target, self, shape);
                }
            } else {
                DataStorage::copyRect(*channel, workChannel, resultBounds, rect.topLeft());
            }
        }
        ws->GetSelectionPyramid(3);
        ws->CommitTransaction();
    }
    // Runs after the commit, so the overlay is restored, and the selection read again, from the
    // finished state.
    endJob();
    RefreshSelectionState();
}

void ShapeSelectionTool::endJob()
{
    // Shared ending of finished and discarded jobs. While busy is set, SetMode refuses changes and
    // ResetTool takes its cancelling branch.
    busy = false;
    if (DataView::ImageWindow* window = GetWindow())
        window->SetProgressWidget(nullptr, 0);
    outline.SetVisible(false);
    rubberBand.SetVisible(false);
    RestoreSelectionOverlay();
}

void ShapeSelectionTool::OnJobDiscarded()
{
    endJob();
    Document::WorkSpace* ws = Workspace();
    // A discard may come without a transaction, for instance when no document was found or the job
    // never started. After a rollback the selection is read again.
    if (ws && ws->IsTransactionOpen()) {
        ws->RollbackTransaction();
        RefreshSelectionState();
    }
}

} // namespace Ilvex
