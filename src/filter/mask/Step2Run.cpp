/*
 * Carries out the second masking step: strokes and the first mask become a map of fixed and free
 * pixels, alpha is solved for the free ones in Lab, background and foreground colours are
 * estimated there, and pixels and mask go to the foreground layer. Run prepares the run values and
 * the step budget, then runStages takes one RunData through the stages. Their order is fixed,
 * because the solve needs the free map, both colour estimates need the solved alpha, and the
 * foreground estimate reads the background. Cancelling is polled through CurrentProgress(), the
 * same record that is passed down as progress.
 */
#include "filter/mask/MaskRun.h"
#include "filter/Logging.h"

#include "filter/mask/CalcThread.h"
#include "filter/mask/PlaneConvert.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/Layer.h"
#include "document/workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace Ilvex::Step2 {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::TileSize;
using MaskJobs::forEachTile;

namespace {

// The loops over three channels use one index for both planes, so this order only has to be the
// same on both sides. kLabMask must name the same channels, since run.lab is created from it.
constexpr ChannelId kLab[3] = {ChannelId_L, ChannelId_A, ChannelId_B};
constexpr std::uint32_t kLabMask = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);

// Offset of (x, y) inside the tile at pos.
inline int tileOffset(const IPoint& pos, int x, int y)
{
    // The pixel must lie inside the tile at pos. For pos (1, 0), x = TileSize + 3 and y = 2 the
    // offset is 2 * TileSize + 3.
    return (y - pos.y * TileSize) * TileSize + (x - pos.x * TileSize);
}

bool cancelled()
{
    // Takes the record from CurrentProgress() and not from a parameter, so it agrees with the
    // progress arguments here because Run passes that very record down.
    return DataStorage::isCancelled(CurrentProgress());
}

// Calls work(band) for the rows of tiles of rect from the top; false when
// the run is cancelled after one.
template <typename Work>
bool forEachTileRow(const IRect& rect, Work work)
{
    // The step goes to the next tile boundary, not by a fixed height, so just the first and last
    // bands can be short. With rect.top = TileSize + 10 the first band has TileSize - 10 rows and
    // ends at 2 * TileSize, if rect reaches that far; no tile is then split between two bands.
    for (int top = rect.top; top < rect.bottom; top += TileSize - top % TileSize) {
        work(IRect(rect.left, top, rect.right, std::min(rect.bottom, top + TileSize - top % TileSize)));
        // Checked after the last band too, so a cancel during it is not taken for a finished walk.
        // An empty rect returns true without a check.
        if (cancelled())
            return false;
    }
    return true;
}

} // namespace

// A transition stroke, or a mask value from 1 to 254, makes a pixel free with alpha 0; otherwise
// mask 255 fixes it at alpha 1 and mask 0 fixes it at alpha 0. The three counters are added to and
// not reset here, so the bands of one run must not overlap, or pixels would be counted twice.
bool TileBuildFreeMap(const IRect& rect, const DataChannel& strokes, const DataChannel& mask, RunData& run,
                      ProgressData* progress)
{
    DataChannel& freeMap = run.freeMap;
    DataChannel& alpha = run.alpha;
    // On a mismatch of size or type nothing is written and no counter moves. The result speaks
    // only of a cancel, so true does not prove that the map was filled.
    if (mask.size() != strokes.size() || freeMap.size() != strokes.size() || alpha.size() != strokes.size()
        || freeMap.type() != DataStorage::ChannelType_UInt8 || alpha.type() != DataStorage::ChannelType_Float
        || strokes.type() != DataStorage::ChannelType_UInt8 || mask.type() != DataStorage::ChannelType_UInt8)
        return !DataStorage::isCancelled(progress);

    DataChannel::TileReadOnly strokeTile(strokes), maskTile(mask);
    DataChannel::TileReadWrite freeTile(freeMap), alphaTile(alpha);
    const std::uint8_t kFree = 1, kFixed = 0;
    const float kOne = 1.0f, kZero = 0.0f;
    return forEachTile(rect, strokes.size(), progress, [&](const IPoint& pos, const IRect& area) {
        const int n = area.width() * area.height();
        std::uint8_t s = 0, m = 0;
        const bool strokesUniform = strokes.isUniform(area, &s);
        // When the strokes are uniformly StrokeTransition the mask is not queried and m stays at
        // its initial 0. The branches below therefore have to test s before m, or such an area
        // would be counted as dropped.
        if (strokesUniform && (s == StrokeTransition || mask.isUniform(area, &m))) {
            // One rule decides for the whole part.
            if (s != StrokeTransition && m == 255) {
                DataStorage::fillRect(freeMap, area, &kFixed);
                DataStorage::fillRect(alpha, area, &kOne);
                run.keepCount += n;
            } else if (s != StrokeTransition && m == 0) {
                DataStorage::fillRect(freeMap, area, &kFixed);
                DataStorage::fillRect(alpha, area, &kZero);
                run.dropCount += n;
            } else {
                // Reached by a transition stroke and also by a uniform mask between the ends, such
                // as 128.
                DataStorage::fillRect(freeMap, area, &kFree);
                DataStorage::fillRect(alpha, area, &kZero);
                run.bandCount += n;
            }
            return;
        }
        // The cursors move only for areas where strokes or mask vary; uniform ones were filled
        // through the channels above without reading single pixels.
        strokeTile.switchTo(pos);
        maskTile.switchTo(pos);
        freeTile.switchTo(pos);
        alphaTile.switchTo(pos);
        const std::uint8_t* sp = strokeTile.data();
        const std::uint8_t* mp = maskTile.data();
        std::uint8_t* fp = freeTile.data();
        float* ap = alphaTile.dataAs<float>();
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const int i = tileOffset(pos, x, y);
                std::uint8_t free = 0;
                float a = 0.0f;
                if (sp[i] == StrokeTransition) {
                    free = 1;
                    ++run.bandCount;
                } else if (mp[i] == 255) {
                    a = 1.0f;
                    ++run.keepCount;
                } else if (mp[i] == 0) {
                    ++run.dropCount;
                } else {
                    free = 1;
                    ++run.bandCount;
                }
                fp[i] = free;
                ap[i] = a;
            }
        freeTile.release();
        alphaTile.release();
    });
}

// Replaces Lab colours by the estimated foreground where the free map is not zero; fixed pixels
// keep what lab already holds. The loop below checks the three channel pairs before the first
// copy, so one unsuitable channel means that none is changed.
bool TileApplyForeground(const IRect& rect, const PixelPlane& foreground, const DataChannel& freeMap,
                         PixelPlane& lab, ProgressData* progress)
{
    const DataChannel* from[3];
    DataChannel* to[3];
    for (int c = 0; c < 3; ++c) {
        from[c] = foreground.channel(kLab[c]);
        to[c] = lab.channelForWrite(kLab[c]);
        if (!from[c] || !to[c] || from[c]->type() != DataStorage::ChannelType_Float
            || to[c]->type() != DataStorage::ChannelType_Float || from[c]->size() != freeMap.size()
            || to[c]->size() != freeMap.size())
            return !DataStorage::isCancelled(progress);
    }
    DataChannel::TileReadOnly freeTile(freeMap);
    return forEachTile(rect, freeMap.size(), progress, [&](const IPoint& pos, const IRect& area) {
        std::uint8_t v = 0;
        // One value decides for the whole area: free areas are copied as rectangles, fixed ones
        // need no work.
        if (freeMap.isUniform(area, &v)) {
            if (v != 0)
                for (int c = 0; c < 3; ++c)
                    DataStorage::copyRect(*to[c], *from[c], area, area.topLeft());
            return;
        }
        freeTile.switchTo(pos);
        const std::uint8_t* fp = freeTile.data();
        for (int c = 0; c < 3; ++c) {
            DataChannel::TileReadOnly src(*from[c]);
            DataChannel::TileReadWrite dst(*to[c]);
            src.switchTo(pos);
            dst.switchTo(pos);
            const float* sp = src.dataAs<float>();
            float* dp = dst.dataAs<float>();
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x) {
                    const int i = tileOffset(pos, x, y);
                    if (fp[i] != 0)
                        dp[i] = sp[i];
                }
            dst.release();
        }
    });
}

// The counterpart of TileApplyForeground: it copies where the free map is zero and leaves free
// pixels alone. Sample is checked against the element size alone and values are copied unchanged,
// so no rounding comes in. The free map is read as one byte per pixel.
template <typename Sample>
bool TileRestoreFixedChannel(const IRect& rect, const DataChannel& source, const DataChannel& freeMap,
                             DataChannel& out, ProgressData* progress)
{
    if (source.elementSize() != int(sizeof(Sample)) || out.type() != source.type() || source.size() != freeMap.size()
        || out.size() != freeMap.size())
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly freeTile(freeMap), src(source);
    DataChannel::TileReadWrite dst(out);
    return forEachTile(rect, freeMap.size(), progress, [&](const IPoint& pos, const IRect& area) {
        std::uint8_t v = 0;
        if (freeMap.isUniform(area, &v)) {
            if (v == 0)
                DataStorage::copyRect(out, source, area, area.topLeft());
            return;
        }
        freeTile.switchTo(pos);
        src.switchTo(pos);
        dst.switchTo(pos);
        const std::uint8_t* fp = freeTile.data();
        const Sample* sp = src.dataAs<Sample>();
        Sample* dp = dst.dataAs<Sample>();
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const int i = tileOffset(pos, x, y);
                if (fp[i] == 0)
                    dp[i] = sp[i];
            }
        dst.release();
    });
}

// The template's body is in this source file, so other files can link only against the sample
// types instantiated here. A further type needs its own line here and a case in
// RestoreFixedChannels.
template bool TileRestoreFixedChannel<std::uint8_t>(const IRect&, const DataChannel&, const DataChannel&,
                                                    DataChannel&, ProgressData*);
template bool TileRestoreFixedChannel<std::uint16_t>(const IRect&, const DataChannel&, const DataChannel&,
                                                     DataChannel&, ProgressData*);
template bool TileRestoreFixedChannel<float>(const IRect&, const DataChannel&, const DataChannel&, DataChannel&,
                                             ProgressData*);

void RestoreFixedChannels(const PixelPlane& source, const DataChannel& freeMap, PixelPlane& out)
{
    for (int id = 1; id <= 30; ++id) {
        // Only channels present in both planes are restored. The read access tests for presence
        // first, so write access is asked for only when there is something to copy.
        const DataChannel* from = source.channel(ChannelId(id));
        if (!from || !out.channel(ChannelId(id)))
            continue;
        DataChannel* to = out.channelForWrite(ChannelId(id));
        const IRect whole(0, 0, from->width(), from->height());
        switch (from->type()) {
        case DataStorage::ChannelType_UInt8:
            // With no record passed, the restore takes no steps from the budget and is not stopped
            // by the run's record partway through.
            TileRestoreFixedChannel<std::uint8_t>(whole, *from, freeMap, *to, nullptr);
            break;
        case DataStorage::ChannelType_UInt16:
            TileRestoreFixedChannel<std::uint16_t>(whole, *from, freeMap, *to, nullptr);
            break;
        case DataStorage::ChannelType_Float:
            TileRestoreFixedChannel<float>(whole, *from, freeMap, *to, nullptr);
            break;
        // Channels of other types keep what the conversion from Lab gave them.
        default:
            break;
        }
    }
}

namespace {

// The step ranges of a run (see Run).
struct Budget
{
    // head and tail are step counts, the weights are shares of the expected total. The background
    // range has no count here, because its total depends on the number of free pixels, and the
    // tail needs no weight, because runStages begins it with 1.0.
    int head = 0, tail = 0;
    double headWeight = 1.0, backgroundWeight = 0.0;
};

// Moves the record to the next step range of the run with its weight and
// total; a simple record keeps its one flat total.
void beginRange(ProgressData* progress, double weight, int total)
{
    if (!progress || progress->simple)
        return;
    progress->setStepWeight(weight);
    progress->setTotal(total);
}

// The stages of a run between the free map and the mask; false when the run
// stops (a message or a cancel). result is true only when everything ran.
bool runStages(DataUtils& data, const MaskRun::Inputs& inputs, RunData& run, const Budget& budget,
               ProgressData* progress)
{
    Document::WorkSpace& workspace = *data.workspace();
    const PixelPlane& source = *inputs.source;
    const ISize size = source.size();
    const IRect whole(0, 0, size.width, size.height);

    // Size and types must be the ones TileBuildFreeMap checks for; with others it would write
    // nothing and still return true.
    run.freeMap = DataChannel(size, DataStorage::ChannelType_UInt8);
    run.alpha = DataChannel(size, DataStorage::ChannelType_Float);
    // The source into Lab a row of tiles at a time (its tiles on the pool),
    // each after that row's free map: the conversion has no progress steps
    // of its own, and a camera-size picture takes longer than a second to
    // convert.
    run.lab = PixelPlane(kLabMask, DataStorage::ChannelType_Float, size);
    // The result of TileBuildFreeMap is dropped because cancelled() asks the same record. After a
    // cancel the band is not converted, and forEachTileRow then ends the walk.
    const bool converted = forEachTileRow(whole, [&](const IRect& band) {
        TileBuildFreeMap(band, *inputs.strokes, *inputs.mask, run, progress);
        if (!cancelled())
            MaskJobs::convertOnPool(run.lab, source, band);
    });
    if (!converted)
        return false;
    qCDebug(lcFilter, "Step2::Run(): free map: %d free, %d keep, %d drop\n", run.bandCount, run.keepCount, run.dropCount);
    // Nothing to solve counts as success, and the layer is left as it was. This test comes before
    // the two messages, so a picture whose pixels are all kept ends here without asking for
    // excluded strokes.
    if (run.bandCount == 0)
        return true;
    if (run.dropCount == 0) {
        Step1::ReportError(QCoreApplication::translate("STEP2", "Please, define excluded(red) strokes"));
        return false;
    }
    if (run.keepCount == 0) {
        Step1::ReportError(QCoreApplication::translate("STEP2", "Please, define included(blue) strokes"));
        return false;
    }

    qCDebug(lcFilter, "Step2::Run(): inited\n");
    // Both estimates start as lab, which gives them its channels, types and size;
    // TileApplyForeground relies on these in the foreground.
    run.background = run.lab;
    run.foreground = run.lab;
    qCDebug(lcFilter, "Step2::Run(): to Lab converted\n");

    // The solver swaps the free map and alpha out of run and swaps them back only when it
    // finishes. After a cancel both are left as empty channels, so the check below must come
    // before any use of them.
    TileBuildPyramidAndGetAlpha(run.lab, run.freeMap, run.alpha);
    if (cancelled())
        return false;
    qCDebug(lcFilter, "Step2: TileSolve(): TileBuildPyramidAndGetAlpha() ended\n");
    // The solver has already clamped each level with exponent 1.0; this pass applies the run's own
    // exponent before the colour estimates read alpha. It gets no record and so counts no steps.
    TileClampAlpha(whole, run.alpha, runValues().clampExponent, nullptr);
    beginRange(progress, budget.backgroundWeight, BackgroundProgressSteps(run.bandCount));
    if (!TileGetEstimationBackground(run.lab, run.freeMap, run.alpha, run.background, run.bandCount) || cancelled())
        return false;
    // The tail range begins before the foreground estimate, whose steps belong to it together with
    // those of the later stages.
    beginRange(progress, 1.0, budget.tail);
    qCDebug(lcFilter, "Step2: TileSolve(): TileGetEstimationBackground() ended\n");
    if (!TileGetEstimationForeground(run.lab, run.freeMap, run.alpha, run.background, run.foreground) || cancelled())
        return false;
    qCDebug(lcFilter, "Step2: TileSolve(): TileGetEstimationForeground() ended\n");

    // The first write access to the document. A cancel or message before this point leaves the
    // layer's pixels and mask untouched.
    PixelPlane* out = workspace.GetLayerPixelsForWrite(data.foregroundLayerId, 4);
    if (!out) {
        Step1::ReportError(QCoreApplication::translate("STEP1", MaskRun::kNoMaskMessage));
        return false;
    }
    *out = source;
    // As at the start: back from Lab a row of tiles at a time, each after
    // that row's foreground.
    const bool back = forEachTileRow(whole, [&](const IRect& band) {
        // The foreground has to be in run.lab before the band is converted, since the conversion
        // reads from there. From here on run.lab no longer holds the source's colours in the free
        // pixels.
        TileApplyForeground(band, run.foreground, run.freeMap, run.lab, progress);
        if (!cancelled())
            MaskJobs::convertOnPool(*out, run.lab, band);
    });
    if (!back)
        return false;
    qCDebug(lcFilter, "Step2::Run(): from Lab converted\n");
    // Outside the band the pixels are the source's exactly: the round trip
    // through Lab would change them slightly, in every colour model.
    RestoreFixedChannels(source, run.freeMap, *out);
    qCDebug(lcFilter, "Step2::Run(): fixed pixels restored\n");

    DataChannel* mask = workspace.GetLayerMaskForWrite(data.foregroundLayerId);
    if (!mask) {
        Step1::ReportError(QCoreApplication::translate("STEP1", MaskRun::kNoMaskMessage));
        return false;
    }
    DataStorage::copyRect(*mask, run.alpha, IRect(0, 0, mask->width(), mask->height()), IPoint(0, 0));
    // Runs under the same alphaBlur condition by which Run adds the blur's steps to the tail, so
    // the two must change together. It comes before the strokes because blurring could alter the
    // values under them.
    if (step2Params().alphaBlur > 0 && !BlurAlpha(*mask))
        return false;
    // As after the first step: the strokes decide under themselves.
    Step1::ApplyStrokes(*mask, *inputs.strokes);
    if (cancelled())
        return false;
    qCDebug(lcFilter, "Step2::Run(): mask is ready\n");
    workspace.InvalidateLayer(data.foregroundLayerId, workspace.GetWorkingChannels() | 0x4000u, true);
    return true;
}

} // namespace

bool Run(DataUtils& data, CalcThread* thread)
{
    // Declared outside the if so that the scope lasts until Run returns. CurrentProgress() is read
    // only after it is set up; without a thread, whatever record is already current is used.
    std::optional<Step1::RunningScope> running;
    if (thread)
        running.emplace(&thread->progress,
                        [thread](const QString& text, const QString& title) { thread->reportError(text, title); });
    ProgressData* progress = CurrentProgress();

    MaskRun::Inputs inputs;
    QString message;
    if (!MaskRun::CheckInputs(data, inputs, message)) {
        Step1::ReportError(message);
        qCDebug(lcFilter, "Step2::Run(): ended 'canceled', 0 msec\n");
        return false;
    }
    // The source layer and the first step's mask stay alive for the run
    // whatever the write accesses do to the document.
    const Document::DocumentData::ptr_t document = data.workspace()->GetDocument();
    // sourceLayer and firstMask are not read again and look unused, but they hold what inputs
    // refers to and must outlive runStages.
    const Document::Layer::ptr_t sourceLayer = document->FindLayer(data.sourceLayerId);
    const Document::Layer::ChannelPtr firstMask = document->FindLayer(data.foregroundLayerId)->mask;
    const ISize size = inputs.source->size();

    // A reference to the shared run values, which the solver's routines read as well. It has to be
    // filled before the budget below, which takes d from it.
    RunValues& values = runValues();
    values = computeRunValues(step2Params());
    qCDebug(lcFilter, "Step2::Run() started: image size = [%dx%d], epsilon = %d [epsilon2 = %10.8f], window_size = %d "
             "[new_window_size = %d, kol_weights = %d], gamma = %4.2f\n",
             size.width, size.height, step2Params().epsilon, double(values.epsilon2), values.window_size,
             values.new_window_size, values.kol_weights, double(step2Params().gamma));
    QElapsedTimer timer;
    timer.start();

    // Three step ranges, weighed by their expected steps: the free map and
    // the pyramid (a bound of its steps), the background estimation (d
    // expected; its range's total is set once the band is known, a bound
    // as well) and the rest (exact). A range's unspent steps are passed
    // over when the next one begins, so the bar never stands at its end
    // while stages still run.
    const int tiles = MaskJobs::tileCount(size.width, size.height);
    Budget budget;
    // One step per tile for the free map, then the pyramid's bound. A picture of 12 tiles with one
    // level gives 12 + (11 + 20) * 12 = 384.
    budget.head = tiles + PyramidProgressSteps(size);
    const int background = ProgressBudget(size) > 0 ? runValues().d : 0;
    budget.tail = 2 * tiles;
    // For 1000 x 800 pixels the blur adds 1800 steps, or 2600 with a contrast set.
    if (step2Params().alphaBlur > 0)
        budget.tail += size.width + size.height + (step2Params().alphaContrast != 0 ? size.height : 0);
    // With head 384, d 592 and tail 24 the sum is 1000, so the head weighs 0.384 and the
    // background 0.592.
    const double all = double(budget.head) + background + budget.tail;
    budget.headWeight = double(budget.head) / all;
    budget.backgroundWeight = double(background) / all;
    DataStorage::ProgressStage stage(progress);
    if (progress) {
        // Total and count change under one lock, so a reader that takes it cannot see the new
        // total beside the old count.
        QMutexLocker lock(&progress->mutex);
        // A simple record counts one flat total: the background's bound
        // is at most 2 d.
        progress->setTotal(progress->simple ? budget.head + 2 * background + budget.tail : budget.head);
        // In the numbers above, counting starts against 384 steps, or for a simple record against
        // 384 + 2 * 592 + 24 = 1592.
        progress->done = 0;
    }
    if (progress && !progress->simple)
        progress->setStepWeight(budget.headWeight);

    bool result;
    {
        // The block frees the run's planes and channels before the stage is finished and the time
        // is logged. The extra cancelled() turns a cancel that arrives after the last stage into a
        // failed run.
        RunData run;
        result = runStages(data, inputs, run, budget, progress) && !cancelled();
    }
    // Also reached when there were no free pixels and most of the budget is unspent; a stopped run
    // does not finish the stage.
    if (result)
        Step1::finishStage(progress);
    qCDebug(lcFilter, "Step2::Run(): ended '%s', %lld msec\n", result ? "ok" : "canceled",
             static_cast<long long>(timer.elapsed()));
    return result;
}

} // namespace Ilvex::Step2
