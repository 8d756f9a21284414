// The source Lab preparation: the image as 8-bit working RGB, smoothed by the
// transcate pass, as 8-bit Lab in DataUtils::sourceLab.

#include "filter/mask/DataUtils.h"
#include "filter/mask/PlaneConvert.h"

#include "filter/mask/Transcate.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/jobs/Progress.h"

#include <QMutexLocker>

#include <bit>
#include <memory>

namespace Ilvex {

using namespace DataStorage;

namespace {

constexpr std::uint32_t kRgbMask =
    channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t kLabMask = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
// The colour channels the pass smooths (ids 1 to 12).
constexpr std::uint32_t kColourIds = 0x1FFEu;

// A new step range of weight w with one step.
void oneStepRange(ProgressData* progress, double w)
{
    if (!progress)
        return;
    QMutexLocker lock(&progress->mutex);
    progress->setStepWeight(w);
    progress->total = 1;
    progress->done = 0;
}

// Everything after the conversion into 8-bit RGB; rgb is consumed.
bool transcateFromRgb(PixelPlane& sourceLab, PixelPlane& rgb, ProgressData* progress)
{
    if (progress)
        progress->step();
    if (isCancelled(progress))
        return false;

    const std::uint32_t mask = rgb.channelMask(kColourIds);
    const int count = std::popcount(mask);
    if (progress) {
        QMutexLocker lock(&progress->mutex);
        progress->setStepWeight(0.8);
    }
    {
        PixelPlane filtered(rgb);
        // The pass object holds a large work buffer: only for this call.
        auto pass = std::make_unique<Transcate_PP<unsigned char, 75>>(&rgb, &filtered, mask, count);
        if (!pass->Run(rgb.rect(), progress) || isCancelled(progress))
            return false;
        pass.reset();
        rgb.swap(filtered);
    }

    oneStepRange(progress, 0.1);
    PixelPlane lab(kLabMask, ChannelType_UInt8, rgb.size());
    MaskJobs::convertOnPool(lab, rgb, rgb.rect());
    sourceLab.swap(lab);
    if (progress)
        progress->step();
    return !isCancelled(progress);
}

} // namespace

bool DataUtils::Transcate(ProgressData* progress)
{
    ProgressStage stage(progress);
    oneStepRange(progress, 0.1);
    const ISize size = imagePyramid.levelCount() > 0 ? imagePyramid.level(0).size() : ISize(0, 0);
    PixelPlane rgb(kRgbMask, ChannelType_UInt8, size);
    rgb.convertFromPyramid(imagePyramid, IRect(0, 0, size.width, size.height), IPoint(0, 0));
    return transcateFromRgb(sourceLab, rgb, progress);
}

bool DataUtils::Transcate(const PixelPlane& image, ProgressData* progress)
{
    return Transcate(image, progress, sourceLab);
}

bool DataUtils::Transcate(const PixelPlane& image, ProgressData* progress, PixelPlane& lab)
{
    ProgressStage stage(progress);
    oneStepRange(progress, 0.1);
    PixelPlane rgb(kRgbMask, ChannelType_UInt8, image.size());
    MaskJobs::convertOnPool(rgb, image, image.rect());
    return transcateFromRgb(lab, rgb, progress);
}

} // namespace Ilvex
