#pragma once

// The "Denoise" stage of the mask computation's first step: a light Gaussian
// blur of the 8-bit working plane in place, which takes the sensor noise off
// the colours before they are segmented.

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex {

// The deviation of the blur along each axis, in pixels.
inline constexpr float kDenoiseSigma = 1.0f;

// Blurs every channel of plane (ChannelIds 1 to 30) in place over the whole
// plane with kDenoiseSigma along both axes; results go to the nearest
// integer and are clamped to 0..255. When the plane has an alpha that
// varies, the colours are averaged with alpha weights (transparent pixels do
// not bleed their colour) and the alpha becomes the blurred alpha; a uniform
// alpha stays as it is. Every blurred channel must be 8-bit, else
// std::invalid_argument is thrown before anything is written.
//
// Returns false when progress's cancel flag is set once the blur returns
// (channels finished before the cancel keep their blurred values, the others
// their old ones; a flag set on entry leaves the plane unchanged), true
// otherwise, also with a null progress. The work is one progress stage.
bool denoisePlane(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

} // namespace Ilvex
