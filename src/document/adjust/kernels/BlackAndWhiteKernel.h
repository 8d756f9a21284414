#pragma once

// The pixel work of Black & White: a gray level between a pixel's smallest
// and largest component, at a fraction interpolated by hue between six mixer
// weights, optionally tinted as the lightness of an HSL colour. One kernel
// per sample type (8-bit, 16-bit, float); integer kernels keep maximum,
// minimum and chroma in integers and do the divisions and the gray in float
// on their own 0..255 or 0..65535 scale.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelTypes.h"

namespace Ilvex {
namespace DataStorage {
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace Document {

struct BlackAndWhiteSettings {
    // Mixer weights in the order Red, Green, Blue, Cyan, Magenta, Yellow.
    float mixer[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    float tintHue = 0.0f;        // fraction of a turn, 0 = red
    float tintSaturation = 0.0f; // the tint applies when |value| > 0.000001
};

template <class T>
class tBlackAndWhiteKernel {
public:
    tBlackAndWhiteKernel(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                         const BlackAndWhiteSettings& settings);
    // One pixel in place.
    void ProcessPixel(T& r, T& g, T& b) const;
    // Red, Green and Blue of type T in both planes over the region; nothing
    // when a plane lacks one of them.
    void ProcessRegion(const RectRegion& region, DataStorage::ProgressData* progress);

private:
    float Tinted(float lightness, float hue) const;

    const DataStorage::PixelPlane& source_;
    DataStorage::PixelPlane& destination_;
    // The weights in hue order: red, yellow, green, cyan, blue, magenta, red.
    float table_[7];
    float tintHue_;
    float tintSaturation_;
    bool tint_;
};

extern template class tBlackAndWhiteKernel<std::uint8_t>;
extern template class tBlackAndWhiteKernel<std::uint16_t>;
extern template class tBlackAndWhiteKernel<float>;

} // namespace Document
} // namespace Ilvex
