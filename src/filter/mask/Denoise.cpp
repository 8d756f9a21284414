#include "filter/mask/Denoise.h"

#include "datastorage/blur/PlaneBlur.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

namespace Ilvex {

bool denoisePlane(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    using namespace DataStorage;
    ProgressStage stage(progress);
    const float sigma[2] = {kDenoiseSigma, kDenoiseSigma};
    const IRect whole = plane.rect();
    // Every image channel the plane has (id 0 names none, 31 is no slot).
    const std::uint32_t mask = plane.channelMask(0x7FFFFFFEu);
    gaussianBlurPlane<uint8_t>(plane, plane, sigma, whole, mask, whole, progress, true, true);
    return !isCancelled(progress);
}

} // namespace Ilvex
