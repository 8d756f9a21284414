/*
 * Checks what a mask run needs and drives the first step from the stroke image to a written layer
 * mask. Run opens the progress context, validates the inputs, prepares the segments unless the
 * Preprocessed flag is already set, sizes the progress total and hands over to RunStages.
 * RunStages returns nothing: its outcome is the Solved flag of the shared Impl, which Run clears
 * before the call and reads after it.
 */
#include "filter/mask/MaskRun.h"
#include "filter/Logging.h"

#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Energy.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/Layer.h"
#include "document/workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <optional>

namespace Ilvex {

namespace MaskRun {

// On false, message holds the reason and inputs may be partly filled, so a caller must not use
// them then.
bool CheckInputs(const DataUtils& data, Inputs& inputs, QString& message)
{
    inputs = Inputs();
    const Document::DocumentData* document = nullptr;
    if (const Document::WorkSpace* workspace = data.workspace())
        document = workspace->GetDocument().get();
    if (document)
        if (const Document::Layer::ptr_t& layer = document->FindLayer(data.sourceLayerId))
            inputs.source = layer->GetPixels();
    if (!inputs.source || inputs.source->width() <= 0 || inputs.source->height() <= 0) {
        message = QString::fromLatin1(kNoSourceMessage);
        return false;
    }
    inputs.strokes = data.strokesPyramid.channel(ChannelId_Indexed);
    if (!inputs.strokes || inputs.strokes->type() != DataStorage::ChannelType_UInt8) {
        message = QString::fromLatin1(kNoStrokesMessage);
        return false;
    }
    // document needs no null test here: a source was found above, which takes a document.
    if (const Document::Layer::ptr_t& layer = document->FindLayer(data.foregroundLayerId))
        inputs.mask = layer->mask.get();
    if (!inputs.mask || inputs.mask->type() != DataStorage::ChannelType_UInt8) {
        message = QCoreApplication::translate("STEP1", kNoMaskMessage);
        return false;
    }
    const ISize size = inputs.source->size();
    if (inputs.strokes->size() != size || inputs.mask->size() != size) {
        message = QString::fromLatin1(kSizeMessage);
        return false;
    }
    return true;
}

} // namespace MaskRun

namespace Step1 {

using namespace VelistromStep1;
using DataStorage::ProgressData;

namespace {

// Sets the share of the next stage; a simple record has no shares.
void setWeight(ProgressData* progress, double weight)
{
    if (progress && !progress->simple)
        progress->setStepWeight(weight);
}

} // namespace

// With a total of 500 and 470 done it adds 30; a stage that already went past its total is left as
// it is.
void finishStage(ProgressData* progress)
{
    // The budget is an estimate: a finished step shows its whole share.
    if (!progress)
        return;
    const int rest = progress->total.load() - progress->done.load();
    if (rest > 0)
        progress->step(rest);
}

// Example with w = 200, h = 100, 50 segments and t tiles, hole elimination on, a positive blur and
// some contrast: base is t + 200 + 700 + 250, post is 200 + 200 + 100, so the budget is 2t + 1650.
int ProgressBudget(const SegmentMap& map, const SegmentList& segments)
{
    const Step1Params& params = step1Params();
    // 64-bit terms let the clamp at the end see the true sum: 14 steps for each of 200 million
    // segments already exceed an int.
    const std::int64_t w = map.width(), h = map.height();
    const std::int64_t n = std::int64_t(segments.size());
    const std::int64_t t = MaskJobs::tileCount(w, h);
    std::int64_t base = t + 2 * h;
    if (n > 0) {
        // SolveSystem takes 7 of these 14 steps per segment: one while it resets the segment and
        // six in a lump at its end.
        base += 14 * n;
        if (params.eliminateHoles)
            base += 5 * n;
    }
    std::int64_t post = 0;
    if (params.alphaBlur != 0 || params.alphaContrast != 0) {
        if (params.alphaBlur <= 0)
            post = h;
        else
            post = 2 * h + w + (params.alphaContrast != 0 ? h : 0);
    }
    const std::int64_t budget = t + base + post;
    // A total beyond int only slows the bar; it must not wrap.
    return int(std::min<std::int64_t>(budget, std::numeric_limits<int>::max()));
}

// Each early return leaves Solved as Run left it, clear, and so reports failure. If Solved is set
// on entry, the cut is skipped and just the mask is written again.
void RunStages(Impl& impl, DataUtils& data)
{
    qCDebug(lcFilter, "Step1::Impl::run(): started\n");
    const DataStorage::DataChannel* strokes = data.strokesPyramid.channel(ChannelId_Indexed);
    Document::WorkSpace* workspace = data.workspace();
    if (!strokes || !workspace || !impl.plane)
        return;
    if (!(impl.flags & Solved)) {
        // A leftover value would give the segment a terminal link that never runs out in
        // SolveSystem, and would make it a seed in EliminateHoles.
        for (SegmentNode& s : impl.segments)
            s.fixed = 0;
        qCDebug(lcFilter, "Step1::Impl::run(): +1\n");
        // The fits made during the preparation are this run's only.
        const std::unique_ptr<ModelFits> fits = std::move(impl.fits);
        if (!ComputeWeights(impl.segments, *impl.plane, *strokes, fits.get()))
            return;
        qCDebug(lcFilter, "Step1::Impl::run(): +2\n");
        if (!MarkStrokeSegments(impl.segmentMap, *strokes) || !CheckStrokesSeparate(impl.segmentMap, *strokes))
            return;
        qCDebug(lcFilter, "Step1::Impl::run(): +3\n");
        // The cut works in place: pushes use up edge and terminal capacities and may clear labels,
        // so solving the same list again would start from the leftovers.
        if (!SolveSystem(impl.segments))
            return;
        // Needs the trees that SolveSystem leaves behind; it checks them, then flips regions that
        // no stroke reaches.
        if (step1Params().eliminateHoles && !EliminateHoles(impl.segments))
            return;
        impl.flags |= Solved;
    }

    DataStorage::DataChannel* mask = workspace->GetLayerMaskForWrite(data.foregroundLayerId);
    if (mask && BlurAlpha(*mask, impl.segmentMap)) {
        // Strokes are applied to the blurred mask; in the other order they would go through the
        // blur themselves.
        ApplyStrokes(*mask, *strokes);
        const Document::Layer::ptr_t& source = workspace->GetDocument()->FindLayer(data.sourceLayerId);
        // The layer gets the source's pixels as they are, so the cut-out exists in the mask alone.
        DataStorage::PixelPlane* pixels = workspace->GetLayerPixelsForWrite(data.foregroundLayerId, 4);
        if (source && pixels)
            *pixels = *source->GetPixels();
        workspace->InvalidateLayer(data.foregroundLayerId, workspace->GetWorkingChannels() | 0x4000u, true);
    } else {
        // A solve whose mask was not written does not count, and Run then returns false.
        impl.flags &= ~Solved;
    }
    qCDebug(lcFilter, "Step1::Impl::run(): ended\n");
}

bool Run(DataUtils& data, CalcThread* thread)
{
    ISize imageSize(0, 0);
    if (const Document::WorkSpace* workspace = data.workspace())
        if (const Document::DocumentData::ptr_t& document = workspace->GetDocument())
            imageSize = document->size;
    qCDebug(lcFilter, "Step1::Run() started: image size = [%dx%d]\n", imageSize.width, imageSize.height);

    // Declared outside the if so that the scope lasts until Run returns, covering the error
    // reports and every stage.
    std::optional<RunningScope> running;
    if (thread)
        running.emplace(&thread->progress,
                        [thread](const QString& text, const QString& title) { thread->reportError(text, title); });
    ProgressData* progress = CurrentProgress();
    DataStorage::ProgressStage stage(progress);

    MaskRun::Inputs inputs;
    QString message;
    Impl* impl = Instance();
    if (!impl) {
        // The window creates the working object before every run; without
        // one nothing can be prepared.
        ReportError(QCoreApplication::translate("STEP1", "Image not preprocessed"));
        qCDebug(lcFilter, "Step1::Run(): ended 'canceled'\n");
        return false;
    }
    if (!MaskRun::CheckInputs(data, inputs, message)) {
        ReportError(message);
        qCDebug(lcFilter, "Step1::Run(): ended 'canceled'\n");
        return false;
    }

    // Read before Preprocess can set the flag, because the solve's share of the bar depends on
    // whether this run also prepared.
    const bool wasPreprocessed = impl->flags & Preprocessed;
    if (!wasPreprocessed) {
        setWeight(progress, kPrepareWeight);
        Preprocess(*impl, data);
        if (!(impl->flags & Preprocessed)) {
            impl->fits.reset();
            ReportError(QCoreApplication::translate("STEP1", "Image not preprocessed"));
            qCDebug(lcFilter, "Step1::Run(): ended 'canceled'\n");
            return false;
        }
    }
    setWeight(progress, wasPreprocessed ? kSolveWeightPrepared : kSolveWeightAfterPrepare);
    if (progress) {
        // The total can be set only now, since it counts the segments the preparation made. Both
        // fields change under one lock, so a reader holding it never sees the new total with the
        // old count.
        QMutexLocker lock(&progress->mutex);
        progress->setTotal(ProgressBudget(impl->segmentMap, impl->segments));
        progress->done = 0;
    }

    // Forces a full solve even when an earlier run succeeded, as the strokes may differ now.
    impl->flags &= ~Solved;
    RunStages(*impl, data);
    // Fits the stages did not take over (a run that stopped before them)
    // must not serve a later run with other strokes.
    impl->fits.reset();

    // A cancel can arrive after Solved was set, for instance while the mask is written, so the
    // flag alone does not prove success.
    const bool cancelled = DataStorage::isCancelled(progress);
    const bool result = (impl->flags & Solved) && !cancelled;
    if (result)
        finishStage(progress);
    qCDebug(lcFilter, "Step1::Run(): ended '%s'\n", result ? "ok" : "canceled");
    return result;
}

} // namespace Step1

} // namespace Ilvex
