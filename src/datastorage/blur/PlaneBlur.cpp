// Plane blur: the channel blur's passes run once per channel with one set of
// buffers and one work channel; alpha weighting multiplies the colour by the
// source alpha while it is read and divides by the blurred alpha while it is
// written.

#include "datastorage/blur/PlaneBlur.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/base/jobs/Progress.h"

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace Ilvex::DataStorage {

namespace {

constexpr std::uint32_t SlotsMask = 0x7fffffffu;
constexpr std::uint32_t AlphaBit = channelBit(ChannelId_Alpha);


template <class F>
void forEachId(std::uint32_t mask, F&& f)
{
    mask &= SlotsMask;
    while (mask) {
        const int id = __builtin_ctz(mask);
        mask &= mask - 1;
        f(ChannelId(id));
    }
}

// Every channel the blur touches must be of its sample type; checked up
// front so that a mismatch is reported before anything is written.
template <class T>
void checkTypes(const PixelPlane& src, const PixelPlane& dst, std::uint32_t mask, bool alphaToo)
{
    const ChannelType type = channelTypeOf<T>();
    auto check = [&](ChannelId id) {
        if (src.hasChannel(id) && dst.hasChannel(id)
            && (src.channelType(id) != type || dst.channelType(id) != type))
            throw std::invalid_argument("gaussianBlurPlane: a channel does not have the sample type of the blur");
    };
    forEachId(mask, check);
    if (alphaToo)
        check(ChannelId_Alpha);
}

// The blur itself; returns whether the alpha weighted the colour (and so
// replaced dst's alpha with the blurred one).
template <class T>
bool blurPlane(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const IRect& rect, std::uint32_t mask,
               const IRect& clip, ProgressData* progress, bool clampToRange, bool weightByAlpha)
{
    mask &= SlotsMask;
    const bool callerAlpha = (mask & AlphaBit) != 0;
    const bool bothAlpha = src.hasChannel(ChannelId_Alpha) && dst.hasChannel(ChannelId_Alpha);
    // Whether the alpha may weight the colour (before looking at its values).
    const bool mayWeight = bothAlpha && weightByAlpha && mask != AlphaBit;
    checkTypes<T>(src, dst, mask, mayWeight);

    ProgressStage stage(progress);

    // NaN and negative deviations mean no blur, as for the channel blur.
    const bool blurX = sigma[0] > 0.0f;
    const bool blurY = sigma[1] > 0.0f;
    // No valid data beyond the source, nothing written beyond dst.
    const IRect c = clip.intersected(src.rect());
    const IRect out = c.isEmpty() ? IRect() : rect.intersected(c).intersected(dst.rect());

    if (!blurX && !blurY) {
        if (&dst != &src && !out.isEmpty())
            dst.copyFrom(src, mask, out, out.topLeft());
        return false;
    }
    if (out.isEmpty())
        return false;

    if (c.left != 0 || c.top != 0) {
        // The strip arithmetic wants the clip at the origin: blur a copy of
        // the clipped area, holding the channels both planes share, and copy
        // the result back.
        const std::uint32_t shared = src.channelMask(mask | AlphaBit) & dst.channelMask(mask | AlphaBit);
        PixelPlane local(shared, channelTypeOf<T>(), c.size());
        local.copyFrom(src, shared, c, IPoint(0, 0));
        const IRect localOut = out.translated(-c.left, -c.top);
        const bool weighted = blurPlane<T>(local, local, sigma, localOut, mask, local.rect(), progress,
                                           clampToRange, weightByAlpha);
        if (isCancelled(progress))
            return weighted;
        // The local alpha is the blurred one after weighting, otherwise
        // src's own or its plain blur: it goes back where the mask names it.
        dst.copyFrom(local, mask | (weighted ? AlphaBit : 0u), localOut, out.topLeft());
        return weighted;
    }

    GaussBoxParams params;
    params.init(3, sigma[0], sigma[1]);
    const IRect sourceArea = blurSourceArea(params, out, c);
    const IRect range = blurTileRange(sourceArea);
    DataChannel work(blurWorkSize(range, c), ChannelType_Float);
    BlurBuffers<T> buffers(c.size(), range);

    // Weighting needs an alpha that varies over what the blur reads; a
    // uniform one would come out unchanged, so it is not blurred at all.
    const DataChannel* srcAlpha = bothAlpha ? src.channel(ChannelId_Alpha) : nullptr;
    bool weighting = false;
    bool alphaUnchanged = false;
    if (mayWeight) {
        if (srcAlpha->isUniform(sourceArea, nullptr)) {
            mask &= ~AlphaBit;
            alphaUnchanged = true;
        } else {
            weighting = true;
        }
    }

    // One share per blurred channel; with weighting the alpha always takes
    // one, the blur of its float copy.
    const int shares = __builtin_popcount(mask) + ((weighting && !(mask & AlphaBit)) ? 1 : 0);
    if (shares == 0)
        return false;
    const double weight = 1.0 / double(shares);

    // The blurred alpha, float, in source coordinates; the divisor of the
    // weighted results.
    std::optional<DataChannel> blurredAlpha;
    std::optional<DataChannel> divisorCopy;
    const DataChannel* divisor = nullptr;
    if (weighting) {
        blurredAlpha.emplace(src.size(), ChannelType_Float);
        if (progress)
            progress->setStepWeight(weight);
        if (isCancelled(progress))
            return weighting;
        copyRect(*blurredAlpha, *srcAlpha, sourceArea, sourceArea.topLeft());
        gaussianBlur<float>(*blurredAlpha, *blurredAlpha, sigma, out, c, progress, clampToRange);
        divisor = &*blurredAlpha;
        if (dst.size() != src.size()) {
            // The divisor is read in destination coordinates.
            divisorCopy.emplace(dst.size(), ChannelType_Float);
            copyRect(*divisorCopy, *blurredAlpha, out, out.topLeft());
            divisor = &*divisorCopy;
        }
    }

    bool cancelled = false;
    forEachId(mask, [&](ChannelId id) {
        if (cancelled || (weighting && id == ChannelId_Alpha))
            return;
        if (progress)
            progress->setStepWeight(weight);
        if (isCancelled(progress)) {
            cancelled = true;
            return;
        }
        if (!src.hasChannel(id) || !dst.hasChannel(id))
            return;
        // Writer first: with src equal to dst the source is then the same
        // private channel object, which the channel blur allows.
        DataChannel* target = dst.channelForWrite(out, id);
        const DataChannel* source = src.channelAt(out, id);
        blurPasses<T>(*source, *target, weighting ? srcAlpha : nullptr, divisor, work, params, buffers, out, c,
                      progress, clampToRange);
    });
    if (cancelled || isCancelled(progress))
        return weighting;

    if (weighting)
        copyRect(*dst.channelForWrite(out, ChannelId_Alpha), *blurredAlpha, out, out.topLeft());
    else if (alphaUnchanged && callerAlpha && &dst != &src)
        // The caller asked for the alpha, and blurring a uniform one would
        // give it back unchanged.
        copyRect(*dst.channelForWrite(out, ChannelId_Alpha), *srcAlpha, out, out.topLeft());
    return weighting;
}

} // namespace

template <class T>
void gaussianBlurPlane(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const IRect& rect,
                       std::uint32_t mask, const IRect& clip, ProgressData* progress, bool clampToRange,
                       bool weightByAlpha)
{
    blurPlane<T>(src, dst, sigma, rect, mask, clip, progress, clampToRange, weightByAlpha);
}

template void gaussianBlurPlane<uint8_t>(const PixelPlane&, PixelPlane&, const float[2], const IRect&, std::uint32_t,
                                         const IRect&, ProgressData*, bool, bool);
template void gaussianBlurPlane<uint16_t>(const PixelPlane&, PixelPlane&, const float[2], const IRect&,
                                          std::uint32_t, const IRect&, ProgressData*, bool, bool);
template void gaussianBlurPlane<float>(const PixelPlane&, PixelPlane&, const float[2], const IRect&, std::uint32_t,
                                       const IRect&, ProgressData*, bool, bool);

} // namespace Ilvex::DataStorage
