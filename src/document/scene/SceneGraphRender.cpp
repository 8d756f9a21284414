// Validation, rendering on the job and delivery to the pyramids.

#include "document/scene/SceneGraph.h"

#include <QThread>
#include <QTimer>

#include "document/Logging.h"
#include "document/effects/MergeChangeRegions.h"
#include "document/layers/Layer.h"
#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/objects/Selection.h"
#include "document/scene/nodes/GroupNode.h"


#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <cmath>

#include "document/scene/SceneGraphRules.h"

namespace Ilvex::Document::Detail {

using namespace SceneGraphRules;

namespace {

constexpr int kTile = 64;

// A rectangle of doubles rounded outward to the tile grid; empty stays empty.
IRect outwardToTiles(const Ilvex::Detail::RectT<double>& r)
{
    // Written as negated comparisons so that an edge that is not a number also gives the empty
    // rectangle.
    if (!(r.right > r.left) || !(r.bottom > r.top))
        return IRect();
    // Rounds to a whole pixel first, then to the grid: 130.2 goes down to 128 and up to 192, and
    // -0.5 goes down to -64. Floor instead of integer division keeps negative positions rounding
    // outward.
    auto down = [](double v) { return int(std::floor(std::floor(v) / kTile)) * kTile; };
    auto up = [](double v) { return int(std::ceil(std::ceil(v) / kTile)) * kTile; };
    return IRect(down(r.left), down(r.top), up(r.right), up(r.bottom));
}

} // namespace

// Compares the composite with the pyramid it is delivered to: 0 for a full match, 1 for a
// different size, channel set or type, -1 when only the profile differs. Profiles are compared by
// pointer, so an equal profile in another object still counts as different.
int cSceneGraph::CompositeMatch() const
{
    const ISize own = CompositeSize();
    const ISize shown = compositePyramid.size();
    if (!(own == shown))
        return 1;
    const std::uint32_t ownSet = composite.IsEmpty() ? 0 : composite.GetLevel(0).plane.channelMask(kChannelMask);
    const int ownType = composite.IsEmpty() ? 0 : int(composite.GetLevel(0).plane.channelType(ChannelId_None));
    if (ownSet != (compositePyramid.channelSet() & kChannelMask) || ownType != int(compositePyramid.channelType()))
        return 1;
    return compositePyramid.profile().get() == composite.GetProfile().get() ? 0 : -1;
}

void cSceneGraph::Validate()
{
    // Touch nothing while another thread runs a transaction on the
    // workspace: the document, this graph's state and the workspace's
    // views all belong to that transaction until it ends.
    constexpr int kRetryMs = 20;
    // Tries the lock instead of waiting, so this thread stays responsive. The state is left as it
    // was, so the retry after 20 ms finds the same work. Without a gate the validation runs
    // straight away.
    if (transactionGate && !transactionGate->try_lock()) {
        QTimer::singleShot(kRetryMs, this, qOverload<>(&cSceneGraph::Validate));
        return;
    }
    Validate(SGValidateView);
    if (transactionGate)
        transactionGate->unlock();
}

// Stores the serials before emitting, so that receivers of the signal already find the values of
// the document just validated.
void cSceneGraph::FinishValidated(DocumentData* doc)
{
    validatedDocSerial = doc ? doc->serial() : 0;
    validatedRootSerial = doc && doc->root ? doc->root->serial() : 0;
    emit Validated(doc);
}

// Updates the nodes, passes their changes to the composite and the overlays, and then either
// finishes without rendering, starts the job or renders on this thread. Below StatePending it does
// nothing.
void cSceneGraph::Validate(int vmode)
{
    if (state < StatePending)
        return;
    validatePosted = false;
    startNode = -1;
    const int match = CompositeMatch();
    // The job is used only when the pyramid already has the composite's layout, the mode is below
    // SGValidateNow and a viewport is attached. Otherwise the render is finished before this call
    // returns.
    const bool async = match == 0 && vmode < SGValidateNow && GetViewport() != nullptr;
    if (state == StateValidated) {
        // A validated graph has work left only for a pending restart, or when a render on this
        // thread is asked for while the pyramid leads with a coarser level than 0.
        if (restartRequests == 0 && (async || compositePyramid.baseLevel() == 0))
            return;
        state = StatePending;
    }
    if (asyncRender) {
        const bool busy = IsBusy();
        if (async || !busy) {
            // Nodes must not be updated while the job is reading them. A running render is
            // therefore asked to restart, and the changes are picked up by the validation that
            // follows it.
            if (busy && HasWork()) {
                RequestRestart();
                return;
            }
        } else {
            // A render on this thread cannot wait for a restart: the job is stopped, and the
            // restart count is dropped because this call covers those requests.
            SetEnabled(false);
            restartRequests = 0;
        }
    }
    asyncRender = async;

    DataStorage::ChannelRegions changed;
    // Changes gathered from the earlier nodes are handed on to the later ones, so the order
    // matters. The last node that asks for it becomes the place from which DoWork may resume.
    for (size_t i = 0; i < nodes.size(); ++i) {
        bool restartHere = false;
        nodes[i]->Update(changed, true, i == 0, &restartHere);
        if (restartHere)
            startNode = int(i);
    }
    composite.UpdateFrom(changed);

    ValidateOverlays();

    // In view modes 4 and 5 of an edited mask, alpha or selection the composite is not rendered,
    // unless fullUpdates is set. Its dirty regions stay recorded for a later validation.
    const bool overlayOnly = [this] {
        if (fullUpdates || (editTarget != EditLayerMask && editTarget != EditSelection))
            return false;
        const int mode = editTarget == EditSelection
                             ? selectionViewMode
                             : ((workingChannels & channelBit(ChannelId(14))) ? maskViewMode : alphaViewMode);
        return mode == 4 || mode == 5;
    }();
    if (overlayOnly || composite.IsEmpty()) {
        restartRequests = 0;
        state = StateValidated;
        FinishValidated(document.data());
        return;
    }

    // A full request takes level 0 unless a level is already forced. The level and the passes are
    // worked out in OnLockedCall, not here.
    if (asyncRender) {
        if (vmode == SGValidateFull && forcedLevel < 0)
            forcedLevel = 0;
        LockedCall(nullptr);
        return;
    }
    // At once on this thread: the job must not wake meanwhile. Stopping it
    // waits for it with events processed, so what it had done is delivered,
    // and a delivery (or a deferred validation) may start a render of its
    // own: stop that one too, and render here as the call asked.
    do
        SetEnabled(false);
    while (IsEnabled());
    asyncRender = false;
    renderLevel = 0;
    if (vmode != SGValidateFull && vmode != SGValidateNow && match == 0 && GetViewport()) {
        double zoom = GetViewport()->SinkZoom();
        renderLevel = composite.LevelForZoom(zoom);
    }
    forcedLevel = -1;
    priorityRect = IRect();
    interrupt.store(0);
    renderedDocument = document;
    interruptible.store(false);
    // The whole level is done in one pass with no visible part put first. With a clean level the
    // count is 0, and DoWork still makes the closing delivery that marks the graph validated.
    renderPasses.store(composite.GetLevel(renderLevel).dirty.isEmpty() ? 0 : 1);
    DoWork();
}

// Fixes the level, the area to do first and the number of passes before DoWork starts. A forced
// level is used once and limited to the coarsest existing level; otherwise the viewport's zoom
// decides, or 1.0 without a viewport.
void cSceneGraph::PrepareRender()
{
    renderedDocument = document;
    if (forcedLevel >= 0) {
        renderLevel = std::min(forcedLevel, composite.GetLevelCount() - 1);
        forcedLevel = -1;
    } else {
        double zoom = GetViewport() ? GetViewport()->SinkZoom() : 1.0;
        renderLevel = composite.LevelForZoom(zoom);
    }
    priorityRect = IRect();
    if (DataStorage::PyramidSink* view = GetViewport()) {
        const auto visible = view->SinkVisibleRect();
        const double area = (visible.right > visible.left && visible.bottom > visible.top)
                                ? (visible.right - visible.left) * (visible.bottom - visible.top)
                                : 0.0;
        const ISize size = CompositeSize();
        // Putting the visible part first is done only when it covers at most half of the document.
        // In 1000 x 1000 pixels a view of 600 x 600 (360000) gets its own pass, one of 800 x 800
        // (640000) does not.
        if (area <= 0.5 * double(size.width) * double(size.height))
            priorityRect = outwardToTiles(visible);
    }
    interruptible.store(false);
    int passes = 0;
    // Two passes: the visible part, then the rest. A clean level needs none, so the rectangle is
    // dropped too.
    if (!composite.GetLevel(renderLevel).dirty.isEmpty())
        passes = priorityRect.isEmpty() ? 1 : 2;
    else
        priorityRect = IRect();
    renderPasses.store(passes);
}

// Raises the interrupt word before the base class is told to stop, so that a running render can
// break off at its next check instead of finishing its pass. Bit 1 means stop; ViewportPanned uses
// bit 2.
void cSceneGraph::SetEnabled(bool enable)
{
    interrupt.store(enable ? 0 : 1);
    WorkJobContext::SetEnabled(enable);
}

void cSceneGraph::OnLockedCall(void* arg)
{
    (void)arg;
    PrepareRender();
    // A restart request of the render before must not stop this one.
    interrupt.store(0);
    SetEnabledLocked(true);
}

bool cSceneGraph::HasWork()
{
    // 0 counts as work, because a render without passes still owes its closing delivery; -1 is set
    // once a render has ended or was stopped.
    return renderPasses.load() != -1;
}

// The user data points to a local of DoWork, so it is valid only because the caller waits until
// the delivery has been handled.
void cSceneGraph::Deliver(int tag, const void* userData)
{
    // A blocking hand-over to the thread that is delivering could only wait
    // for itself.
    if (asyncRender && QThread::currentThread() != thread())
        EmitSignalToGUI(tag, userData);
    else
        SignalFromWorkThread(tag, userData);
}

// Renders the dirty area of one level in the prepared passes and delivers after each. Dirty
// regions are removed only for finished work, so whatever an interrupt leaves undone is found
// again by the next render.
void cSceneGraph::DoWork()
{
    // The number of passes is read once: the delivery of the last pass ends
    // the render on the GUI thread, which may then prepare the next render
    // (and set renderPasses again) before this call has returned.
    const int passes = renderPasses.load();
    // The nodes stop at their next check when the interrupt word is raised.
    static_assert(sizeof(std::atomic<int>) == sizeof(int));
    const int* cancel = reinterpret_cast<const int*>(&interrupt);
    int p = 0;
    for (; p < passes; ++p) {
        if (interrupt.load() != 0)
            break;
        const int L = renderLevel;
        GPU::PyramidCache::Level& level = composite.GetLevel(L);
        if (!level.dirty.isEmpty()) {
            DataStorage::PixelPlane& plane = level.plane;
            RectRegion area = MergeMaskedChangeRegions(level.dirty);
            DataStorage::ChannelRegions work(plane.channelMask(kChannelMask), area);
            DataStorage::ChannelRegions toClear = work;
            if (!priorityRect.isEmpty()) {
                // The visible part is kept in level-0 coordinates: scale it
                // to the level like every other level-0 rectangle.
                IRect focus = ScaleRectDown(priorityRect, L);
                // Taken before the effects widen the area. The added margin is rendered now as
                // surroundings for the visible part but stays dirty, so the second pass does it
                // again.
                toClear.intersect(focus);
                const IRect request = focus;
                for (auto& node : nodes)
                    node->ExpandForEffects(L, request, focus);
                focus = focus.intersected(plane.rect());
                work.intersect(focus);
                area.intersect(focus);
                // Emptied so that the second pass takes everything still dirty.
                priorityRect = IRect();
            }
            bool interrupted = false;
            if (!work.isEmpty()) {
                const DataStorage::PixelFormat zeroFormat = plane.pixelFormat(kChannelMask);
                IRect& bounds = renderedBounds[size_t(L)];
                // Old content in the area is zeroed before the nodes draw. Outside the bounds of
                // the last render the plane is already empty.
                if (!bounds.isEmpty())
                    plane.fillRegion(area.intersected(bounds), nullptr, zeroFormat);
                IRect done;
                size_t start = 0;
                // If the cached state before that node is still valid for this level and area, the
                // nodes below it are skipped.
                if (startNode >= 0 && size_t(startNode) < nodes.size() &&
                    AnchorIsCurrent(nodes[size_t(startNode)].get(), L, work))
                    start = size_t(startNode);
                for (size_t i = start; i < nodes.size(); ++i) {
                    if (interrupt.load() != 0) {
                        interrupted = true;
                        break;
                    }
                    nodes[i]->Render(level, work, i == start, done, cancel, scratch);
                }
                interrupted = interrupted || interrupt.load() != 0;
                // When the content has shrunk or moved, what lies outside the new bounds is
                // erased. An interrupted render keeps the old bounds, because its own are
                // incomplete and the next one must still clear by the old.
                if (!interrupted && !(done == bounds)) {
                    RectRegion stale;
                    stale.assign(bounds);
                    stale.subtract(done);
                    if (!stale.isEmpty())
                        plane.fillRegion(stale, nullptr, zeroFormat);
                    bounds = done;
                }
            }
            if (interrupted)
                break;
            {
                // ViewportPanned reads this region from another thread under the same mutex. A
                // render on the calling thread has no such reader at the same time and takes no
                // lock.
                std::mutex* mutex = asyncRender ? GetMutex() : nullptr;
                std::unique_lock<std::mutex> lock;
                if (mutex)
                    lock = std::unique_lock<std::mutex>(*mutex);
                level.dirty.subtract(toClear);
            }
            // The last delivery carries the tag equal to the pass count, which ends the render.
            // The members may belong to the next render by then, so nothing may touch them
            // afterwards.
            if (p + 1 == passes) {
                interruptible.store(false);
                Deliver(p + 1, &work);
                return; // that delivery ended the render
            }
            Deliver(p + 1, &work);
        }
        if (interrupt.load() != 0) {
            // This pass was finished and delivered before the interrupt was seen, so it is
            // counted.
            ++p;
            break;
        }
        // Panning may interrupt only from here on, once the visible pass is delivered and the
        // remainder is being rendered.
        interruptible.store(passes > 1);
    }
    interruptible.store(false);
    // A stop (bit 1) ends silently. After an interrupt with bit 2 alone, the count is set to the
    // passes done and a delivery without pixels follows; its tag matches, so the render is closed
    // and the restart gets its turn.
    if ((interrupt.load() & 1) == 0) {
        renderPasses.store(p);
        Deliver(p, nullptr);
    } else {
        renderPasses.store(-1);
    }
}

// Hands finished pixels to the composite pyramid, and closes the render if the tag equals
// renderPasses. After the first of two passes the tag is 1 against 2, so the pixels appear while
// the render goes on.
void cSceneGraph::SignalFromWorkThread(int tag, const void* userData)
{
    const int L = renderLevel;
    if (userData && !composite.IsEmpty()) {
        const auto& regions = *static_cast<const DataStorage::ChannelRegions*>(userData);
        const DataStorage::PixelPlane& plane = composite.GetLevel(L).plane;
        // With the same layout just the rendered regions are shared. If the layout differs, the
        // pyramid is rebuilt, since regions alone would leave the rest of it without content.
        if (CompositeMatch() == 0) {
            if (compositePyramid.baseLevel() != L)
                compositePyramid.setBaseLevel(L, false);
            if (!regions.isEmpty())
                compositePyramid.shareChannelsFrom(plane, MergeMaskedChangeRegions(regions));
        } else if (L == 0) {
            compositePyramid.assignPlane(plane);
        } else {
            // A coarser level alone would make a pyramid of its own size:
            // lay the pyramid out at full size and let the level lead.
            DataStorage::DataPyramid fresh(plane.pixelFormat(kChannelMask), CompositeSize(), plane.profile());
            compositePyramid.swap(fresh);
            compositePyramid.setBaseLevel(L, false);
            RectRegion whole;
            whole.assign(plane.rect());
            compositePyramid.shareChannelsFrom(plane, whole);
        }
        compositePyramid.emitUpdated();
    }
    if (tag != renderPasses.load())
        return;
    // Tag 0 means no pass was needed, so no pixels came along, yet the pyramid may still lead with
    // another level than the one wanted.
    if (tag == 0 && !composite.IsEmpty() && compositePyramid.levelCount() > L) {
        const int B = compositePyramid.baseLevel();
        auto shareWhole = [this, L] {
            compositePyramid.setBaseLevel(L, false);
            const DataStorage::PixelPlane& plane = composite.GetLevel(L).plane;
            RectRegion whole;
            whole.assign(plane.rect());
            compositePyramid.shareChannelsFrom(plane, whole);
        };
        // Going coarser, the pyramid can keep its own pixels if its present level is clean in the
        // composite. Otherwise, and when going finer, the whole level is shared from the
        // composite.
        if (B < L) {
            if (B < composite.GetLevelCount() && composite.GetLevel(B).dirty.isEmpty())
                compositePyramid.setBaseLevel(L, true);
            else
                shareWhole();
        } else if (B > L) {
            shareWhole();
        }
    }
    // Reset before the signals below, since a receiver may start the next render at once and set
    // the count anew.
    renderPasses.store(-1);
    if (restartRequests == 0) {
        state = StateValidated;
        FinishValidated(renderedDocument.data());
    } else {
        // Changes or a pan arrived during the render: the graph goes back to pending and asks for
        // another validation instead of reporting itself validated.
        restartRequests = 0;
        state = StatePending;
        validatePosted = true;
        emit DeferredValidate();
    }
}

void cSceneGraph::ViewportZoomed(double imageZoom)
{
    if (state < StatePending && composite.GetLevelCount() <= 1)
        return;
    if (composite.IsEmpty() || CompositeMatch() != 0)
        return;
    const int L = composite.LevelForZoom(imageZoom);
    // A smaller level is finer. Zooming out needs no render, as the pyramid already holds
    // something finer: with base level 2, level 3 returns here while level 1 goes on.
    if (L >= compositePyramid.baseLevel())
        return;
    if (forcedLevel >= 0 && forcedLevel <= L)
        return;
    // Kept for the next PrepareRender. A running render is restarted to reach it; otherwise the
    // job is started directly, without a new validation.
    forcedLevel = L;
    if (RenderRunning()) {
        RequestRestart();
        return;
    }
    asyncRender = true;
    LockedCall(nullptr);
}

// Matters only during the second pass of a render: if the newly visible tiles are still dirty,
// that pass is broken off so that the restart can put them first.
void cSceneGraph::ViewportPanned()
{
    DataStorage::PyramidSink* view = GetViewport();
    if (!interruptible.load() || !view || composite.IsEmpty())
        return;
    const IRect visible = outwardToTiles(view->SinkVisibleRect());
    // The dirty regions are in the coordinates of the level being rendered, so the visible
    // rectangle has to be scaled before the comparison.
    const IRect atLevel = ScaleRectDown(visible, renderLevel);
    bool meets = false;
    {
        std::mutex* mutex = GetMutex();
        std::unique_lock<std::mutex> lock;
        if (mutex)
            lock = std::unique_lock<std::mutex>(*mutex);
        meets = MergeMaskedChangeRegions(composite.GetLevel(renderLevel).dirty).intersects(atLevel);
    }
    if (meets && RenderRunning()) {
        // Adds bit 2 without removing a stop that is already set. The restart count is what makes
        // the closing delivery ask for another validation.
        interrupt.fetch_or(2);
        ++restartRequests;
    }
}

} // namespace Ilvex::Document::Detail
