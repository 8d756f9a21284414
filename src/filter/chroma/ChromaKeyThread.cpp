/*
 * Computes the chroma-key alpha and the corrected edge colours on a worker thread. A run prepares
 * the Lab and result planes once, then repeats cycle() for as long as a cycle ends as Restarted.
 * Each cycle compares the requested record with the finished one and does only the passes the
 * difference calls for: alpha, its blurs, then colour. The records are exchanged under ParamsLock,
 * and the restart and cancel flags are polled between passes.
 */
#include "filter/chroma/ChromaKeyThread.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/ConversionEntry.h"
#include "cmm/registry/XFormCache.h"
#include "cmm/transform/Processing.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/blur/PlaneBlur.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/processing/ProcessTiles.h"
#include "filter/chroma/ChromaKernels.h"
#include "filter/chroma/SmartBlur.h"
#include "filter/mask/DataUtils.h"


#include <algorithm>
#include <cmath>

namespace Ilvex::ns_ChromaKey {

using namespace DataStorage;

namespace {

constexpr std::uint32_t kLabMask = 0xE00;
// sCalcColor lists the result's channels with this same value. The two must agree, because the
// transform's output pixel is spread over those channels by position.
constexpr std::uint32_t kColorMask = 0x1FFE;
constexpr std::uint32_t kAllIds = 0x7FFFFFFE;

IRect wholeOf(const ISize& size)
{
    return IRect(0, 0, size.width, size.height);
}

// The sample type dispatch of the alpha kernels; false for another type.
template <template <class> class Job, class... Args>
bool runByAlphaType(DataChannel& alpha, ProgressData* progress, Args&&... args)
{
    // One call runs one case, so the arguments are forwarded only once. The area comes from the
    // alpha channel, which the job also receives among args.
    const IRect rect = wholeOf(alpha.size());
    switch (alpha.type()) {
    case ChannelType_UInt8: {
        Job<std::uint8_t> job(std::forward<Args>(args)...);
        processTiles(job, rect, progress);
        return true;
    }
    case ChannelType_UInt16: {
        Job<std::uint16_t> job(std::forward<Args>(args)...);
        processTiles(job, rect, progress);
        return true;
    }
    case ChannelType_Float: {
        Job<float> job(std::forward<Args>(args)...);
        processTiles(job, rect, progress);
        return true;
    }
    default:
        return false;
    }
}

template <class TR, class TA>
void runColor(const PixelPlane& lab, const DataChannel& alpha, const DataChannel& keys, PixelPlane& dst,
              sKeyParams& params, ProgressData* progress)
{
    sCalcColor<TR, TA> job(lab, alpha, keys, dst, params);
    processTiles(job, wholeOf(alpha.size()), progress);
}

// The colour pass variant: by the alpha's own type when the result has it
// or is 8-bit with a wider alpha, else the variant that reads 8-bit alpha
// (the alpha converted to 8-bit first when it is neither).
bool runColorByTypes(const PixelPlane& lab, const DataChannel& alpha, const DataChannel& keys, PixelPlane& dst,
                     sKeyParams& params, ProgressData* progress)
{
    const ChannelType dstType = dst.commonType();
    const ChannelType alphaType = alpha.type();
    if (dstType == ChannelType_UInt8) {
        if (alphaType == ChannelType_UInt8)
            runColor<std::uint8_t, std::uint8_t>(lab, alpha, keys, dst, params, progress);
        else if (alphaType == ChannelType_UInt16)
            runColor<std::uint8_t, std::uint16_t>(lab, alpha, keys, dst, params, progress);
        else if (alphaType == ChannelType_Float)
            runColor<std::uint8_t, float>(lab, alpha, keys, dst, params, progress);
        else
            return false;
        return true;
    }
    if (dstType != ChannelType_UInt16 && dstType != ChannelType_Float)
        return false;
    if (alphaType == dstType) {
        if (dstType == ChannelType_UInt16)
            runColor<std::uint16_t, std::uint16_t>(lab, alpha, keys, dst, params, progress);
        else
            runColor<float, float>(lab, alpha, keys, dst, params, progress);
        return true;
    }
    // A 16-bit result with float alpha, for example, runs on an 8-bit copy. The copy is local to
    // this call, so the computed alpha keeps its own type and precision.
    const DataChannel alpha8 = alphaType == ChannelType_UInt8 ? alpha : DataChannel(alpha, ChannelType_UInt8);
    if (dstType == ChannelType_UInt16)
        runColor<std::uint16_t, std::uint8_t>(lab, alpha8, keys, dst, params, progress);
    else
        runColor<float, std::uint8_t>(lab, alpha8, keys, dst, params, progress);
    return true;
}

} // namespace

calcThread::calcThread(QObject* parent) : QThread(parent)
{
    progress.reset();
}

calcThread::~calcThread() = default;

ChromaKeyParams calcThread::unfinishedParams()
{
    // onScreen() keeps Threshold within 0 to 97, so a record that went through it never equals
    // this one. Comparing with it therefore forces the alpha to be computed again.
    ChromaKeyParams p;
    p.Threshold = -1;
    return p;
}

calcThread::CycleEnd calcThread::flagCheck() const
{
    // Restart is tested first: with both flags set the cycle ends as Restarted, and runBody() goes
    // round again instead of stopping.
    if (progress.restart.load())
        return CycleEnd::Restarted;
    if (progress.cancel.load())
        return CycleEnd::Cancelled;
    return CycleEnd::Completed;
}

void calcThread::setUp()
{
    if (!progress.simple)
        progress.reset();
    transparentLayer = HasTransparency(srcImage);
    const ISize size = srcImage.size();
    // The kernels read these samples as 16-bit codes whatever the layer's own type is, so the
    // plane is fixed to that type.
    labImage = PixelPlane(PixelFormat(kLabMask, ChannelType_UInt16), size);
    labImage.convertFrom(srcImage, wholeOf(size), IPoint(0, 0));
    // The result keeps the layer's profile: its colours are converted back
    // into the space they came from.
    dstImage = PixelPlane(srcImage.pixelFormat(kColorMask), size, srcImage.profile());
    // The result starts as a copy of the source because the colour pass writes only pixels with
    // partial alpha; the others must already hold their colours.
    dstImage.copyFrom(srcImage, dstImage.channelMask(kAllIds), wholeOf(size), IPoint(0, 0));
    {
        ParamsLock lock(*this);
        working = ChromaKeyParams();
        // With finished at the defaults, a request equal to the defaults ends its first cycle as
        // NothingToDo and resultReady stays false.
        finished = ChromaKeyParams();
    }
    // Set last, since runBody() takes 2 to mean that the planes and records are ready.
    attachState = 2;
}

void calcThread::run()
{
    runBody();
    // Counted outside runBody() so that its early returns count as well. The release ordering lets
    // a thread that reads the new count with acquire see what the run wrote.
    runs_.fetch_add(1, std::memory_order_acq_rel);
}

void calcThread::runBody()
{
    if (srcImage.width() <= 0 || srcImage.height() <= 0)
        return;
    resultReady = false;
    // State 1 asks for the preparation. A later run that finds 2 skips it and reuses the Lab
    // plane.
    if (attachState.load() == 1) {
        setUp();
        if (progress.cancel.load())
            return;
    }
    if (labImage.size() != srcImage.size() || attachState.load() != 2)
        return;
    for (;;) {
        const CycleEnd end = cycle();
        lastEnd_ = end;
        // The state is read again after each cycle, so a restart does not continue once it has
        // been moved away from 2.
        if (end != CycleEnd::Restarted || attachState.load() != 2)
            return;
    }
}

calcThread::CycleEnd calcThread::cycle()
{
    ChromaKeyParams before;
    {
        ParamsLock lock(*this);
        if (requested == finished)
            return CycleEnd::NothingToDo;
        working = requested;
        // A copy is needed because finished may be overwritten further down, while the choice of
        // passes depends on what it was at the start.
        before = finished;
    }
    cycles_.fetch_add(1);
    if (!progress.simple)
        progress.reset();

    const ISize size = alphaChannel.size();
    const IRect rect = wholeOf(size);
    const bool workCorrects = working.correctsColors(), finishedCorrects = before.correctsColors();
    // The colour pass leaves pixels with alpha 0 or full untouched. A pixel corrected earlier that
    // has since become 0 or full would keep its old correction, so the source colours are put back
    // before a new correction, and also when correction has been switched off.
    if ((workCorrects && (!finishedCorrects || working != before)) || (!workCorrects && finishedCorrects))
        dstImage.copyFrom(srcImage, dstImage.channelMask(kAllIds), wholeOf(srcImage.size()), IPoint(0, 0));

    if (isEmptyKeySet(working.ChromaKey0, working.ChromaKey1, working.ChromaKey2)) {
        // Without keys the alpha goes back to the saved mask, and neither the blurs nor the colour
        // pass run.
        copyRect(alphaChannel, savedMask, wholeOf(savedMask.size()), IPoint(0, 0));
        {
            ParamsLock lock(*this);
            finished = working;
        }
        resultReady = true;
        return CycleEnd::Completed;
    }

    ProgressStage stage(&progress);
    // Moving only Decontame or Desaturate leaves this false, and the cycle reuses alphaChannel and
    // keyIndex from before.
    const bool alpha = !working.alphaUnchangedFrom(before);
    const bool color = workCorrects;
    ProgressWeights weights;
    // Steps that will not run are entered with weight 0. The adapted mode later splits the
    // CalcAlpha share into three thirds.
    weights.add(QStringLiteral("CalcAlpha"), alpha ? 0.3 : 0.0);
    weights.add(QStringLiteral("GaussBlur"), alpha && working.BlurRadius > 0 ? 0.4 : 0.0);
    weights.add(QStringLiteral("SmartBlur"), alpha && working.SmartBlur > 0 ? 0.4 : 0.0);
    weights.add(QStringLiteral("CalcColor"), color ? 0.3 : 0.0);
    auto nextStep = [&](const char* name, double share = 1.0) {
        if (!progress.simple)
            progress.setStepWeight(weights.fraction(QString::fromLatin1(name)) * share);
    };

    sKeyParams params;
    const PixelFormat labFormat = labImage.pixelFormat(kAllIds);
    params.indexL = labFormat.indexOf(ChannelId_L);
    params.indexA = labFormat.indexOf(ChannelId_A);
    params.indexB = labFormat.indexOf(ChannelId_B);
    for (int i = 0; i < 3; ++i) {
        const QColor key = working.key(i);
        // Set keys are packed without gaps: with ChromaKey0 and ChromaKey2 set, keyCount is 2 and
        // index 1 means ChromaKey2. keyIndex stores these packed numbers, which still fit in a
        // colour-only cycle because the keys are then unchanged.
        if (key.alpha() == 0)
            continue;
        std::uint16_t pixel[16] = {};
        ColorExchange(key).ToPixel(labFormat, CMM::cProfile::ptr_t(), pixel, sXFormOptions());
        params.keyL[params.keyCount] = float(pixel[params.indexL]);
        params.keyA[params.keyCount] = float(pixel[params.indexA]);
        params.keyB[params.keyCount] = float(pixel[params.indexB]);
        ++params.keyCount;
    }
    // The defaults of 2 and 20 percent become 327.675 and 3276.75 codes, a span of 2949.075.
    params.threshold = float(working.Threshold) / 100.0f * kSettingScale;
    params.transition = float(working.Transition) / 100.0f * kSettingScale;
    params.decontamination = float(working.Decontame) / 100.0f;
    params.desaturation = float(working.Desaturate) / 100.0f;
    params.lumaMode = working.UseLumen;

    if (alpha) {
        {
            ParamsLock lock(*this);
            // alphaChannel is about to be overwritten in place. If the cycle stops early, finished
            // must not go on describing an alpha that is gone, so the marker record stands until
            // the end.
            finished = unfinishedParams();
        }
        if (keyIndex.size() != size)
            keyIndex = DataChannel(size, ChannelType_UInt8);
        // The -1 that onScreen() gives for an unknown mode also comes here, and sCalcAlpha then
        // ignores luminance as it does for 0.
        if (working.UseLumen <= 1) {
            nextStep("CalcAlpha");
            if (!runByAlphaType<sCalcAlpha>(alphaChannel, &progress, labImage, alphaChannel, keyIndex, params))
                return CycleEnd::Failed;
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
        } else {
            nextStep("CalcAlpha", 1.0 / 3.0);
            DataChannel keyness(size, labImage.commonType());
            {
                params.lumaMode = 0;
                sKeyness job(labImage, keyness, params);
                processTiles(job, rect, &progress);
                params.lumaMode = working.UseLumen;
            }
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
            nextStep("CalcAlpha", 1.0 / 3.0);
            PixelPlane blurred = labImage;
            // The keyness travels as the alpha of the blurred plane, where sAdaptAlpha reads it as
            // the weight of the local key colour. The unblurred labImage is still needed for the
            // pixel being compared.
            blurred.setChannel(ChannelId_Alpha, keyness);
            // The blur follows the image size: a 1000 by 500 image gets a sigma of 100 pixels.
            const float sigma = float(std::min(blurred.width(), blurred.height())) / 5.0f;
            const float sigmas[2] = {sigma, sigma};
            const IRect whole = wholeOf(blurred.size());
            gaussianBlurPlane<std::uint16_t>(blurred, blurred, sigmas, whole, blurred.channelMask(kAllIds), whole,
                                             &progress, true, true);
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
            nextStep("CalcAlpha", 1.0 / 3.0);
            if (!runByAlphaType<sAdaptAlpha>(alphaChannel, &progress, labImage, blurred, alphaChannel, keyIndex,
                                             params))
                return CycleEnd::Failed;
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
        }
        if (working.BlurRadius > 0) {
            nextStep("GaussBlur");
            const float sigma = float(working.BlurRadius) / 10.0f;
            const float sigmas[2] = {sigma, sigma};
            // The margin is three sigmas, rounded: BlurRadius 25 gives sigma 2.5 and a margin of
            // 8. The intersection then keeps the area within the alpha channel.
            const int m = int(std::trunc(3.0f * sigma + 0.5f));
            const IRect grown = IRect(-m, -m, size.width + m, size.height + m).intersected(rect);
            switch (alphaChannel.type()) {
            case ChannelType_UInt8:
                gaussianBlur<std::uint8_t>(alphaChannel, alphaChannel, sigmas, grown, rect, &progress, true);
                break;
            case ChannelType_UInt16:
                gaussianBlur<std::uint16_t>(alphaChannel, alphaChannel, sigmas, grown, rect, &progress, true);
                break;
            case ChannelType_Float:
                gaussianBlur<float>(alphaChannel, alphaChannel, sigmas, grown, rect, &progress, true);
                break;
            default:
                return CycleEnd::Failed;
            }
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
        }
        if (working.SmartBlur > 0) {
            nextStep("SmartBlur");
            const DataChannel* lightness = labImage.channel(ChannelId_L);
            if (!lightness)
                return CycleEnd::Failed;
            // A false result counts as Failed only while neither flag is set; otherwise the check
            // below reports the restart or cancel.
            if (!smartBlur(alphaChannel, *lightness, working.SmartBlur, &progress) &&
                flagCheck() == CycleEnd::Completed)
                return CycleEnd::Failed;
            if (flagCheck() != CycleEnd::Completed)
                return flagCheck();
        }
    }

    if (color) {
        // Colour comes after the blurs because the correction depends on the final alpha of each
        // pixel. The target is the result plane's own format and profile, matching the order in
        // which sCalcColor stores the converted samples.
        params.transform = CreateCMMProcessing(labFormat, CMM::cProfile::ptr_t(), dstImage.pixelFormat(kColorMask),
                                               dstImage.profile(), sXFormOptions());
        params.buildTable();
        nextStep("CalcColor");
        if (keyIndex.size() != size)
            keyIndex = DataChannel(size, ChannelType_UInt8);
        if (!runColorByTypes(labImage, alphaChannel, keyIndex, dstImage, params, &progress))
            return CycleEnd::Failed;
        if (flagCheck() != CycleEnd::Completed)
            return flagCheck();
    }

    {
        ParamsLock lock(*this);
        // Records what was computed, not what is requested now. If requested changed during the
        // cycle, the next comparison still finds a difference.
        finished = working;
    }
    // Raised only after finished is up to date; a cycle that ends as Restarted, Cancelled or
    // Failed does not get here.
    resultReady = true;
    return CycleEnd::Completed;
}

} // namespace Ilvex::ns_ChromaKey
