/*
 * Composites a layer over a backdrop one colour channel at a time, then combines the two alphas
 * into the destination's alpha. Colour and alpha kernels are both obtained before the first sample
 * is written, so a composite that lacks either leaves the destination untouched. Ordinary
 * separable modes hand in a row of kernel factories, while Dissolve follows the same sequence with
 * a masked copy. The alpha step can also be called alone, for a combine function that produces its
 * colours by other means.
 */
#include "document/combine/CombineSeparable.h"

#include "document/combine/CombineSupport.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/blend/DataProcessing_blend.h"
#include "datastorage/kernels/copynotzero/DataProcessing_copy_not_zero.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/processing/ProcessingDriver.h"

namespace Ilvex::Document {

using DataStorage::BaseDataProcessing;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::sProcessingSource;
using DataStorage::sProcessingTarget;

namespace {

constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);
constexpr std::uint32_t ChromaBits = channelBit(ChannelId_A) | channelBit(ChannelId_B);

// A null channel yields code 0, which IsKernelSampleType rejects, so an absent alpha ends up as a
// missing kernel instead of being dereferenced.
ChannelType typeOf(const DataChannel* channel)
{
    return channel ? channel->type() : ChannelType(0);
}

// The output area a source covers: output (x, y) reads source (x - dx, y - dy).
IRect coverage(const DataChannel* channel, const IPoint& offset)
{
    // The empty rectangle empties every intersection it enters, so nothing is run for an absent
    // source.
    if (!channel)
        return IRect();
    // A 100 x 50 channel at offset (10, -5) covers x 10 to 109 and y -5 to 44 of the output.
    return IRect(0, 0, channel->width(), channel->height()).translated(offset);
}

// The colour ids of the set that the layer can be composited in: both
// planes have them. Others keep the destination as it is.
std::uint32_t pairedColourIds(std::uint32_t channels, const PixelPlane& backdrop, const PixelPlane& layer)
{
    // The destination's mask is not consulted here; the channel loops skip an id for which it has
    // no channel. A result of 0 means no colour work, yet the alpha finish can still run.
    return channels & ColorChannelsMask & backdrop.channelMask() & layer.channelMask();
}

// The alpha finish, made before any sample is written so that a missing
// kernel leaves the whole composite out.
struct AlphaFinish {
    BaseDataProcessing::ptr_t processor; // null: nothing to finish
    bool missing = false;                // a kernel for the alpha types is lacking
};

AlphaFinish prepareAlphaFinish(const char* function, const PixelPlane& destination, std::uint32_t channels,
                               const DataChannel* backdropAlpha, const DataChannel* layerAlpha, float opacity)
{
    AlphaFinish finish;
    // No alpha requested, or none to write, is not a failure: the processor stays null and missing
    // stays false, so callers go on with the colours.
    if (!(channels & AlphaBit) || !destination.hasChannel(ChannelId_Alpha))
        return finish;
    const ChannelType out = destination.channelType(ChannelId_Alpha);
    const ChannelType a1 = typeOf(backdropAlpha);
    const ChannelType a2 = typeOf(layerAlpha);
    if (IsKernelSampleType(out) && IsKernelSampleType(a1) && IsKernelSampleType(a2))
        finish.processor = DataStorage::createDataProcessing_alpha_blend(out, a1, a2);
    // Catches both a type that was never offered to the factory and a factory that returned null.
    // The zeros in the report stand for the colour inputs, which take no part in the alpha kernel.
    if (!finish.processor) {
        ReportMissingKernel(function, out, 0, a1, 0, a2);
        finish.missing = true;
        return finish;
    }
    // Sanitized here as well because FinishAlpha passes its caller's opacity on unchecked.
    finish.processor->setParameter(SanitizedOpacity(opacity));
    return finish;
}

void runAlphaFinish(BaseDataProcessing& processor, PixelPlane& destination, const RectRegion& region,
                    DataChannel* backdropAlpha, const sProcessingSource& layerAlpha)
{
    DataChannel* alpha = destination.channelForWrite(ChannelId_Alpha);
    if (!alpha)
        return;
    // Only the two alphas bound this area. It may be larger than the area of the colour runs,
    // which are also clipped to the backdrop and layer planes.
    const IRect covered = destination.rect()
                              .intersected(coverage(backdropAlpha, IPoint{0, 0}))
                              .intersected(coverage(layerAlpha.channel, layerAlpha.offset));
    sProcessingTarget target;
    target.channel = alpha;
    target.region = region.intersected(covered);
    target.fillOutside = false;
    if (target.region.isEmpty())
        return;
    applyProcessing2(processor, target, sProcessingSource{backdropAlpha, IPoint{0, 0}}, layerAlpha);
}

} // namespace

namespace Detail {

void CombineSeparable(const SeparableMode& mode, PixelPlane& destination, const RectRegion& region,
                      std::uint32_t channels, const PixelPlane& backdrop, DataChannel* backdropAlpha,
                      const PixelPlane& layer, float opacity, DataChannel* layerAlpha, const IPoint& layerOffset,
                      const IPoint& alphaOffset)
{
    // Only NaN is replaced; a value such as 1.5 goes to the kernels unchanged.
    opacity = SanitizedOpacity(opacity);
    const std::uint32_t ids = pairedColourIds(channels, backdrop, layer);
    const ChannelType out = destination.colorChannelType();
    const ChannelType x1 = backdrop.colorChannelType();
    const ChannelType a1 = typeOf(backdropAlpha);
    const ChannelType x2 = layer.colorChannelType();
    const ChannelType a2 = typeOf(layerAlpha);

    // Both kernels stay null when no colour id is paired, and they are dereferenced only under the
    // same ids test.
    BaseDataProcessing::ptr_t processor;
    BaseDataProcessing::ptr_t chroma;
    if (ids) {
        // The kernels take x1 and a1 of one type only; a plane that breaks
        // that is reported like any other type they cannot serve rather
        // than ending the render.
        const bool served = IsKernelSampleType(out) && IsKernelSampleType(x1) && x1 == a1 && IsKernelSampleType(x2)
                            && IsKernelSampleType(a2);
        const bool subtractive = IsSubtractiveChannelSet(backdrop.channelMask());
        // Multiply shows why the swap works: additive samples 0.5 and 0.4 give 0.2. As inks they
        // are 0.5 and 0.6, and Screen gives 1 - 0.5 * 0.4 = 0.8, the complement of 0.2.
        const DataStorage::CombinerFactory factory =
            subtractive && mode.subtractive ? mode.subtractive : mode.additive;
        if (served)
            processor = factory(out, x1, a1, x2, a2);
        // Asked for only when A or B will be composited, so a lacking chroma kernel cannot block
        // an RGB or CMYK composite.
        if (processor && mode.chroma && (ids & ChromaBits))
            chroma = mode.chroma(out, x1, a1, x2, a2);
        // Returning here drops the alpha finish too; otherwise the alpha would count a layer whose
        // colours were never mixed in.
        if (!processor || (mode.chroma && (ids & ChromaBits) && !chroma)) {
            ReportMissingKernel(mode.function, out, x1, a1, x2, a2);
            return;
        }
        processor->setParameter(opacity);
        // Linear Burn, for example, gets false over RGB and true over CMYK. Rows without the flag
        // never touch the kernel's invert setting.
        if (mode.invertOnSubtractive)
            processor->setInvert(subtractive);
        if (chroma)
            chroma->setParameter(opacity);
    }

    const AlphaFinish finish = prepareAlphaFinish(mode.function, destination, channels, backdropAlpha, layerAlpha,
                                                  opacity);
    if (finish.missing)
        return;

    if (ids) {
        // Drivers clip to their inputs too; clipping once here keeps every
        // run to the area where the two planes and both alphas pair up.
        const IRect paired = destination.rect()
                                 .intersected(backdrop.rect())
                                 .intersected(coverage(backdropAlpha, IPoint{0, 0}))
                                 .intersected(IRect(0, 0, layer.width(), layer.height()).translated(layerOffset))
                                 .intersected(coverage(layerAlpha, alphaOffset));
        // A layer 50 wide at x offset 80 over a destination 100 wide leaves only columns 80 to 99
        // to composite.
        const RectRegion clipped = region.intersected(paired);
        for (int id = ChannelId_Gray; id <= ChannelId_Indexed && !clipped.isEmpty(); ++id) {
            if (!(ids & channelBit(id)))
                continue;
            DataChannel* target = destination.channelForWrite(ChannelId(id));
            const DataChannel* below = backdrop.channel(ChannelId(id));
            const DataChannel* above = layer.channel(ChannelId(id));
            if (!target || !below || !above)
                continue;
            sProcessingTarget t;
            t.channel = target;
            t.region = clipped;
            t.fillOutside = false;
            // With Darken on Lab, L goes through the darken kernel while A and B go through
            // plus_ab. A row without a chroma factory uses one kernel throughout.
            BaseDataProcessing& kernel = (chroma && (ChromaBits & channelBit(id))) ? *chroma : *processor;
            applyProcessing4(kernel, t, sProcessingSource{below, IPoint{0, 0}},
                             sProcessingSource{backdropAlpha, IPoint{0, 0}}, sProcessingSource{above, layerOffset},
                             sProcessingSource{layerAlpha, alphaOffset});
        }
    }
    processor.reset();
    chroma.reset();

    // Alpha has to come after the colours, whose kernels read backdropAlpha: if that is the
    // destination's own alpha channel, finishing first would feed them the already combined
    // values.
    if (finish.processor)
        runAlphaFinish(*finish.processor, destination, region, backdropAlpha,
                       sProcessingSource{layerAlpha, alphaOffset});
}

} // namespace Detail

// Nothing is returned to the caller: when the kernel is missing, the report is made under this
// function's name and the destination alpha stays as it was, whatever colours were written before.
void LayerCombiner::FinishAlpha(PixelPlane& destination, const RectRegion& region, const std::uint32_t& channels,
                                DataChannel* backdropAlpha, const sProcessingSource& layerAlpha, float opacity)
{
    const AlphaFinish finish = prepareAlphaFinish("LayerCombiner::FinishAlpha", destination, channels, backdropAlpha,
                                                  layerAlpha.channel, opacity);
    if (finish.processor)
        runAlphaFinish(*finish.processor, destination, region, backdropAlpha, layerAlpha);
}

// A plain mix needs neither a mirrored kernel nor inversion: halfway between 0.2 and 0.6 is 0.4,
// and halfway between their complements 0.8 and 0.4 is 0.6, again the complement.
ILVEX_SEPARABLE_COMBINE_FUNCTION(CombineNormal, DataStorage::createDataProcessing_blend, nullptr, false, nullptr)

// The noise is not made here: the caller hands over a layer alpha that holds
// only 0 and full values (the dissolved alpha). Where it is not 0 the layer
// colour is copied; the opacity still scales the alpha finish.
void LayerCombiner::CombineDissolve(PixelPlane& destination, const RectRegion& region, const std::uint32_t& channels,
                                    const PixelPlane& backdrop, DataChannel* backdropAlpha, const PixelPlane& layer,
                                    float opacity, DataChannel* layerAlpha, const IPoint& layerOffset,
                                    const IPoint& alphaOffset, ScratchPool*)
{
    static constexpr const char* function = "LayerCombiner::CombineDissolve";
    opacity = SanitizedOpacity(opacity);
    // The backdrop contributes only its channel mask to the colour step; its samples are never
    // read.
    const std::uint32_t ids = pairedColourIds(channels, backdrop, layer);
    BaseDataProcessing::ptr_t copy;
    if (ids) {
        const ChannelType out = destination.colorChannelType();
        const ChannelType in1 = layer.colorChannelType();
        const ChannelType in2 = typeOf(layerAlpha);
        if (IsKernelSampleType(out) && IsKernelSampleType(in1) && IsKernelSampleType(in2))
            copy = DataStorage::createDataProcessing_copy_not_zero(out, in1, in2);
        if (!copy) {
            // The backdrop's two codes are given as 0 because the copy kernel does not take them.
            ReportMissingKernel(function, out, 0, 0, in1, in2);
            return;
        }
    }
    const AlphaFinish finish = prepareAlphaFinish(function, destination, channels, backdropAlpha, layerAlpha, opacity);
    if (finish.missing)
        return;

    if (ids) {
        // Unlike in CombineSeparable, the backdrop and its alpha do not limit this area, since the
        // copy reads just the layer and its alpha.
        const IRect paired = destination.rect()
                                 .intersected(IRect(0, 0, layer.width(), layer.height()).translated(layerOffset))
                                 .intersected(coverage(layerAlpha, alphaOffset));
        const RectRegion clipped = region.intersected(paired);
        for (int id = ChannelId_Gray; id <= ChannelId_Indexed && !clipped.isEmpty(); ++id) {
            if (!(ids & channelBit(id)))
                continue;
            DataChannel* target = destination.channelForWrite(ChannelId(id));
            const DataChannel* above = layer.channel(ChannelId(id));
            if (!target || !above)
                continue;
            sProcessingTarget t;
            t.channel = target;
            t.region = clipped;
            t.fillOutside = false;
            // The mask decides per pixel: a layer alpha of 0 leaves the destination sample alone.
            // The two offsets are separate, so the alpha may be placed differently from the
            // layer's colours.
            applyProcessing2(*copy, t, sProcessingSource{above, layerOffset}, sProcessingSource{layerAlpha, alphaOffset});
        }
    }
    copy.reset();

    if (finish.processor)
        runAlphaFinish(*finish.processor, destination, region, backdropAlpha,
                       sProcessingSource{layerAlpha, alphaOffset});
}

} // namespace Ilvex::Document
