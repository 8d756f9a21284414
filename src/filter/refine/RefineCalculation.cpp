/*
 * Computes the refined mask, and on request the changed colours, on a thread of its own. run
 * repeats cycle while a restart is asked for; a cycle takes a snapshot of the requested parameters
 * and passes the mask through edge, smooth, feather, contrast and colour stages, with dc_dst
 * carrying the result from one to the next. The costly stages keep a cache with the keys it was
 * made from, so a changed setting redoes only what depends on it. Cancel and restart flags are
 * checked after each stage, and finished is updated only by a cycle that completes.
 */
#include "filter/refine/RefineCalculation.h"

#include "cmm/converters/ConversionEntry.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/resample/Resample.h"
#include "filter/Logging.h"
#include "filter/refine/RefineBand.h"
#include "filter/refine/RefineKernels.h"
#include "filter/refine/RefineProgress.h"
#include "filter/refine/RefineStages.h"

#include <QMutexLocker>
#include <QtGlobal>

#include <algorithm>

namespace Ilvex::ns_RefineEdge {

using namespace DataStorage;

namespace {

constexpr std::uint32_t kLabMask = 0xE00;
constexpr std::uint32_t kColorMask = 0x1FFE;
constexpr std::uint32_t kAllIds = 0x7FFFFFFE;

IRect wholeOf(const ISize& size)
{
    return IRect(0, 0, size.width, size.height);
}

// How far a cache's keys reach: each level adds the fields of the next stage.
enum KeyLevel : int { StrokesOnly, BandOnly, Mix, Smooth, Feather };

} // namespace

calcThread::calcThread(QObject* parent) : QThread(parent)
{
    progress.reset();
}

calcThread::~calcThread() = default;

// With the caches empty, the size test in cacheValid fails for the next picture. requested and
// finished are made equal, so a cycle finds nothing to do until new parameters are set.
void calcThread::clear()
{
    srcImage = PixelPlane();
    dc_src = DataChannel();
    dc_minus = DataChannel();
    dc_plus = DataChannel();
    dc_dst = DataChannel();
    dstImage = PixelPlane();
    labImage = PixelPlane();
    labReduced = PixelPlane();
    cacheRadiusStr = DataChannel();
    cacheRadiusMap = DataChannel();
    cacheRadiusMix = DataChannel();
    cacheSmooth = DataChannel();
    cacheFeather = DataChannel();
    keysRadiusStr = keysRadiusMap = keysRadiusMix = keysSmooth = keysFeather = CacheKeys();
    strokesSerial = -1;
    coloursTouched_ = false;
    ParamsLock lock(*this);
    requested = working = finished = RefineParams();
}

calcThread::CycleEnd calcThread::flagCheck() const
{
    // Restart is looked at before cancel, so with both set this reports Restarted; run turns that
    // back into a cancel.
    if (progress.restart.load())
        return CycleEnd::Restarted;
    if (progress.cancel.load())
        return CycleEnd::Cancelled;
    return CycleEnd::Completed;
}

void calcThread::enter(const QString& stage)
{
    ++stageEntries[stage];
    if (onStage)
        onStage(stage);
}

calcThread::CacheKeys calcThread::keysOf(const RefineParams& p) const
{
    CacheKeys k;
    k.useMask = p.useMask;
    k.radiusKey = p.radiusKey();
    k.serial = p.strokesSerial;
    k.edgeRadius = p.edgeRadius;
    k.smooth = p.smooth;
    k.feather = p.feather;
    return k;
}

// Compares against working, so cycle must have taken its parameters first. The stroke and band
// caches look at their own inputs only; from Mix on, a level adds its setting to those of the
// level before. A new feather value thus spoils only the feather cache, a new smooth value the
// smooth and feather caches, and a new stroke serial all but the band.
bool calcThread::cacheValid(const DataChannel& cache, const CacheKeys& keys, int level) const
{
    if (cache.size() != srcImage.size())
        return false;
    const CacheKeys want = keysOf(working);
    switch (level) {
    case StrokesOnly:
        return keys.serial == want.serial;
    case BandOnly:
        return keys.useMask == want.useMask && keys.edgeRadius == want.edgeRadius;
    default:
        break;
    }
    if (keys.useMask != want.useMask || keys.radiusKey != want.radiusKey || keys.serial != want.serial)
        return false;
    if (level >= Smooth && keys.smooth != want.smooth)
        return false;
    return level < Feather || keys.feather == want.feather;
}

void calcThread::run()
{
    if (dc_src.width() > 0 && dc_src.height() > 0) {
        resultReady = false;
        for (;;) {
            // A restarted cycle picks up the parameters requested by then. Caches finished before
            // the interruption keep their keys and are reused where these still match.
            CycleEnd end = cycle();
            // The flag check tests restart first; a cancel that came with
            // it must still stop the run, since the next cycle's reset
            // would clear it.
            if (end == CycleEnd::Restarted && progress.cancel.load())
                end = CycleEnd::Cancelled;
            lastEnd_ = end;
            if (end != CycleEnd::Restarted)
                break;
        }
    }
    // Counted for an empty mask too. The release half lets a thread that reads the counter with
    // acquire see the results written before it.
    runs_.fetch_add(1, std::memory_order_acq_rel);
}

calcThread::CycleEnd calcThread::cycle()
{
    RefineParams before;
    {
        // One snapshot under the lock serves the whole cycle; a request changed during the stages
        // takes effect in a later one.
        ParamsLock lock(*this);
        if (requested == finished)
            return CycleEnd::NothingToDo;
        working = requested;
        before = finished;
    }
    cycles_.fetch_add(1);
    if (!progress.simple)
        progress.reset();

    const ISize size = dc_src.size();
    const IRect whole = wholeOf(size);
    // Each cycle begins again from the source mask, so a stage that is now switched off leaves
    // nothing of the last result behind.
    if (dc_dst.size() == size && dc_dst.type() == dc_src.type())
        copyRect(dc_dst, dc_src, whole, IPoint(0, 0));
    else
        dc_dst = dc_src;

    // The output image starts from the document's colours whenever colours
    // are asked for now or were changed in the last result. It keeps the
    // document's profile, so the colour stage encodes for it.
    // A colour stage that was interrupted left some of its colours too.
    if (working.changesColours() || before.changesColours() || coloursTouched_) {
        coloursTouched_ = false;
        // The image is rebuilt only when size, channels, sample type or profile differ. The copy
        // below runs either way: with colour work now switched off, it is what brings the
        // document's colours back.
        if (dstImage.size() != srcImage.size() || dstImage.channelMask(kAllIds) != srcImage.channelMask(kColorMask) ||
            dstImage.commonType() != srcImage.commonType() || dstImage.profile().get() != srcImage.profile().get())
            dstImage = PixelPlane(srcImage.pixelFormat(kColorMask), srcImage.size(), srcImage.profile());
        dstImage.copyFrom(srcImage, dstImage.channelMask(kAllIds), wholeOf(srcImage.size()), IPoint(0, 0));
    }
    qCDebug(lcFilter, "calcThread::run(): dc_dst = dc_src\n");

    bool edge = false, smoothing = false, feathering = false;
    const bool anyFilter = working.smooth != 0 || working.feather != 0 || working.contrast != 0 || working.shift != 0;
    if (!working.noEdgeWork() || anyFilter) {
        // A uniform mask has no outline to refine and nothing to smooth or blur, so those stages
        // are dropped. Contrast and shift still run, since they can change a constant value too.
        const bool varied = !dc_src.isUniform(nullptr);
        edge = !working.noEdgeWork() && varied;
        smoothing = working.smooth > 0 && varied;
        feathering = working.feather > 0 && varied;
    } else if (!(working.useMask && working.changesColours())) {
        // Without edge, filter or colour work dc_dst already holds the answer, a plain copy of the
        // mask. A request for colours alone does not end here but goes on to the last stage.
        ParamsLock lock(*this);
        finished = working;
        lock.unlock();
        resultReady = true;
        return CycleEnd::Completed;
    }
    const bool contrast = working.contrast > 0 || working.shift != 0;
    const bool colour = working.useMask && working.changesColours();
    const bool foreground = working.useMask && working.decontame != 0;

    const int factor = reductionFactor(size);
    const ISize reduced = reducedSize(size, factor);
    // The Lab plane is judged by size alone, so another picture of the same size needs clear()
    // first. The test also stands for labReduced, which has none of its own.
    const bool labValid = labImage.size() == srcImage.size();
    const bool needLab = (edge || colour) && !labValid;
    const bool strValid = cacheValid(cacheRadiusStr, keysRadiusStr, StrokesOnly);
    const bool mapValid = cacheValid(cacheRadiusMap, keysRadiusMap, BandOnly);
    const bool mixValid = cacheValid(cacheRadiusMix, keysRadiusMix, Mix);
    const bool smoothValid = cacheValid(cacheSmooth, keysSmooth, Smooth);
    const bool featherValid = cacheValid(cacheFeather, keysFeather, Feather);

    ProgressStage stage(&progress);
    // A stage that will not run gets weight 0 and takes no share of the progress, which is why
    // validity is tested up front. The weight of Smooth grows with its strength: 5 gives 40 * 3 =
    // 120.
    ProgressWeights weights;
    weights.add(QStringLiteral("MakeLab"), needLab ? 250 : 0);
    weights.add(QStringLiteral("makeReduce"), needLab && factor >= 2 ? 80 : 0);
    weights.add(QStringLiteral("RadiusStr"), edge && !strValid ? 16 : 0);
    weights.add(QStringLiteral("RadiusMap"), edge && !mapValid ? 64 : 0);
    weights.add(QStringLiteral("RadiusMix"), edge && !mixValid ? 200 : 0);
    weights.add(QStringLiteral("Smooth"), smoothing && !smoothValid ? 40 * ((working.smooth + 1) / 2) : 0);
    weights.add(QStringLiteral("Feather"), feathering && !featherValid ? 20 : 0);
    weights.add(QStringLiteral("Contrast"), contrast ? 10 : 0);
    weights.add(QStringLiteral("MakeFore"), foreground ? 200 : 0);
    weights.add(QStringLiteral("Decontame"), colour ? 20 : 0);
    lastWeights = weights;
    auto nextStep = [&](const QString& name, int total) {
        enter(name);
        beginStep(&progress, weights.fraction(name), total);
    };

    if (needLab) {
        labImage = PixelPlane(PixelFormat(kLabMask, ChannelType_UInt16), srcImage.size());
        nextStep(QStringLiteral("MakeLab"), 1);
        labImage.convertFrom(srcImage, wholeOf(srcImage.size()), IPoint(0, 0));
        progress.step();
        if (flagCheck() != CycleEnd::Completed) {
            // Dropped because a plane of the right size, however incomplete, would pass as valid
            // in the next cycle.
            labImage = PixelPlane();
            return flagCheck();
        }
        if (factor >= 2) {
            labReduced = PixelPlane(PixelFormat(kLabMask, ChannelType_UInt16), reduced);
            const std::uint32_t ids = labImage.channelMask(kAllIds);
            nextStep(QStringLiteral("makeReduce"), __builtin_popcount(ids));
            // Each set bit is a channel id, and m &= m - 1 clears the lowest one: a mask of 0xE00
            // yields 9, 10 and 11.
            for (std::uint32_t m = ids; m != 0; m &= m - 1) {
                const ChannelId id = ChannelId(__builtin_ctz(m));
                reduceByInteger(*labReduced.channelForWrite(id), *labImage.channel(id), wholeOf(reduced),
                                wholeOf(size), nullptr);
                progress.step();
                if (progress.cancel.load())
                    break;
            }
            if (flagCheck() != CycleEnd::Completed) {
                // A half-reduced plane must not pass for a finished one.
                labImage = PixelPlane();
                return flagCheck();
            }
        } else {
            labReduced = labImage;
        }
    }

    if (edge) {
        if (!strValid) {
            // Keys are dropped before their cache is overwritten and set again only after the flag
            // check, so an interrupted stage cannot leave old keys on half-written content. The
            // later cached stages follow the same pattern.
            keysRadiusStr = CacheKeys();
            if (cacheRadiusStr.size() != size)
                cacheRadiusStr = DataChannel(size, ChannelType_UInt16);
            nextStep(QStringLiteral("RadiusStr"), 1);
            if (dc_plus.size() == size)
                copyRect(cacheRadiusStr, dc_plus, whole, IPoint(0, 0));
            else
                fillRect(cacheRadiusStr, whole, nullptr);
            progress.step();
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
            keysRadiusStr.serial = working.strokesSerial;
        }
        // The band depends on the mask and the radius but not on the strokes, so painting another
        // stroke reuses it.
        if (!mapValid) {
            keysRadiusMap = CacheKeys();
            if (cacheRadiusMap.size() != size)
                cacheRadiusMap = DataChannel(size, ChannelType_UInt16);
            nextStep(QStringLiteral("RadiusMap"), 0);
            makeRadiusMap(dc_src, cacheRadiusMap, working.edgeRadius, &progress);
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
            keysRadiusMap.useMask = working.useMask;
            keysRadiusMap.edgeRadius = working.edgeRadius;
        }
        if (!mixValid) {
            keysRadiusMix = CacheKeys();
            // The minus strokes are cut from a copy, and cacheRadiusMap stays whole for the next
            // set of strokes. Without minus marks, or with uniform ones, the band is used as it
            // is.
            DataChannel band = cacheRadiusMap;
            if (dc_minus.size() == size && !dc_minus.isUniform(nullptr)) {
                const BaseDataProcessing::ptr_t cut = createDataProcessing_ApplyMaskToSelection(
                    2, ChannelType_UInt16, ChannelType_UInt16, dc_minus.type());
                if (cut) {
                    sProcessingTarget target;
                    target.channel = &band;
                    target.region.add(whole);
                    applyProcessing2(cut.get(), target, sProcessingSource{&cacheRadiusMap, IPoint(0, 0)},
                                     sProcessingSource{&dc_minus, IPoint(0, 0)});
                }
            }
            if (cacheRadiusMix.size() != size || cacheRadiusMix.type() != dc_src.type())
                cacheRadiusMix = DataChannel(size, dc_src.type());
            nextStep(QStringLiteral("RadiusMix"), 0);
            // The mask's sample type picks the instantiation. The cache was given the same type
            // above, because makeRadiusMix takes mask and output as one type T.
            switch (dc_src.type()) {
            case ChannelType_UInt8:
                makeRadiusMix<std::uint8_t>(labImage, factor, labReduced, dc_src, band, cacheRadiusStr,
                                            cacheRadiusMix, working.thresDrop, working.transDrop, &progress);
                break;
            case ChannelType_UInt16:
                makeRadiusMix<std::uint16_t>(labImage, factor, labReduced, dc_src, band, cacheRadiusStr,
                                             cacheRadiusMix, working.thresDrop, working.transDrop, &progress);
                break;
            case ChannelType_Float:
                makeRadiusMix<float>(labImage, factor, labReduced, dc_src, band, cacheRadiusStr, cacheRadiusMix,
                                     working.thresDrop, working.transDrop, &progress);
                break;
            default:
                break;
            }
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
            keysRadiusMix.useMask = working.useMask;
            keysRadiusMix.radiusKey = working.radiusKey();
            keysRadiusMix.serial = working.strokesSerial;
        }
        // Done outside the validity test, since a reused mix also has to reach dc_dst, the input
        // of the next stage.
        copyRect(dc_dst, cacheRadiusMix, whole, IPoint(0, 0));
    }

    if (smoothing) {
        if (!smoothValid) {
            keysSmooth = CacheKeys();
            if (cacheSmooth.size() != dc_dst.size() || cacheSmooth.type() != dc_dst.type())
                cacheSmooth = DataChannel(dc_dst.size(), dc_dst.type());
            nextStep(QStringLiteral("Smooth"), 0);
            // A false return with a flag set is an interruption and is reported as such below;
            // without a flag it is a failure. finished then stays as it was, so the same request
            // can be worked on again.
            if (!makeSmooth(dc_dst, cacheSmooth, working.smooth, &progress) && flagCheck() == CycleEnd::Completed)
                return CycleEnd::Failed;
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
            keysSmooth = keysOf(working);
            // The Smooth level does not compare these two fields, so they get fixed values instead
            // of ones the cache does not depend on.
            keysSmooth.edgeRadius = -1;
            keysSmooth.feather = 0;
        }
        copyRect(dc_dst, cacheSmooth, whole, IPoint(0, 0));
    }

    if (feathering) {
        if (!featherValid) {
            keysFeather = CacheKeys();
            if (cacheFeather.size() != dc_dst.size() || cacheFeather.type() != dc_dst.type())
                cacheFeather = DataChannel(dc_dst.size(), dc_dst.type());
            nextStep(QStringLiteral("Feather"), 0);
            // feather counts in tenths: 25 gives a sigma of 2.5 in both directions.
            const float sigma = float(working.feather) / 10.0f;
            const float sigmas[2] = {sigma, sigma};
            const IRect rect = wholeOf(dc_dst.size()), clip = wholeOf(cacheFeather.size());
            switch (dc_dst.type()) {
            case ChannelType_UInt8:
                gaussianBlur<std::uint8_t>(dc_dst, cacheFeather, sigmas, rect, clip, &progress, true);
                break;
            case ChannelType_UInt16:
                gaussianBlur<std::uint16_t>(dc_dst, cacheFeather, sigmas, rect, clip, &progress, true);
                break;
            case ChannelType_Float:
                gaussianBlur<float>(dc_dst, cacheFeather, sigmas, rect, clip, &progress, true);
                break;
            default:
                return CycleEnd::Failed;
            }
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
            keysFeather = keysOf(working);
            keysFeather.edgeRadius = -1;
        }
        copyRect(dc_dst, cacheFeather, whole, IPoint(0, 0));
    }

    // Works in place and has no cache. Running it in every cycle does not pile up, because dc_dst
    // was rebuilt from the source or the caches.
    if (contrast) {
        nextStep(QStringLiteral("Contrast"), 0);
        if (!runContrast(dc_dst, working.shift, working.contrast, &progress))
            return CycleEnd::Failed;
        if (flagCheck() != CycleEnd::Completed)
            return flagCheck();
    }

    if (colour) {
        // Set before the stage starts, so that after an interruption the next working cycle still
        // restores the colours from srcImage.
        coloursTouched_ = true;
        nextStep(QStringLiteral("Decontame"), 0);
        if (!runDecontame(labImage, dc_dst, dstImage, working.decontame, working.desaturate, &progress))
            return CycleEnd::Failed;
        if (flagCheck() != CycleEnd::Completed)
            return flagCheck();
    }

    {
        // Recorded only now that the stages are through: after a cancel or failure finished keeps
        // its older value. If requested has changed meanwhile, the two differ and the next run has
        // work to do.
        ParamsLock lock(*this);
        finished = working;
    }
    resultReady = true;
    return CycleEnd::Completed;
}

} // namespace Ilvex::ns_RefineEdge
