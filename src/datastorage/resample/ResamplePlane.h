#pragma once

// Nearest-neighbour scaling of whole planes, with colours optionally scaled
// premultiplied by alpha, and the two per-tile alpha kernels behind it.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/Rect.h"

namespace Ilvex::DataStorage {

class DataChannel;
class PixelPlane;
class ProgressData;

// Scales srcRect of src onto dstRect of dst channel by channel with
// resampleNearest. Both planes must have the same colour layout (ids 1..12,
// same types); the channels present in both (ids 1..30) are scaled.
//
// With withAlpha and alpha next to at least one other common channel, the
// other channels are multiplied by alpha, scaled, and divided by the scaled
// alpha (a destination sample whose scaled alpha is 0 keeps its colour; float
// and double results are clamped to 0 ... 1). A source alpha that is uniform
// over srcRect skips premultiplication: the destination alpha is filled and
// the colours are scaled directly. Without withAlpha every channel, alpha
// included, is scaled on its own.
//
// Destination samples whose source sample lies outside the source plane keep
// their values, alpha included, in both modes.
//
// Returns true when done or when a rectangle is empty or beside its plane;
// false when the colour layouts differ, there is no common channel, the
// rectangles overlap within one plane (nothing written then), a channel
// cannot be scaled, or the progress object asks to cancel (channels finished
// so far stay written). Progress is reported in one stage.
bool resamplePlanePremultiplied(PixelPlane& dst, const IRect& dstRect, const PixelPlane& src, const IRect& srcRect,
                                bool withAlpha, ProgressData* progress);

// output = colour x alpha over rect, as float: 8-bit colours are divided by
// 255, 16-bit by 65535 first. type is the colour channel's sample type; alpha
// and output are float channels. A tile whose alpha is uniformly 0 becomes
// the shared zero tile of output without reading the colour. The rect is
// clipped to the three channels. Mismatched types do nothing. The caller
// tests the cancel flag afterwards.
void multiplyChannelByAlpha(ChannelType type, const IRect& rect, ProgressData* progress, const DataChannel& color,
                            const DataChannel& alpha, DataChannel& output);

// output = premultiplied / alpha over rect, clamped to 0 ... 1 and converted
// to type (integers rounded), where |alpha| > 1e-6; elsewhere output keeps its
// value (tiles whose alpha is uniformly 0 are not touched at all). type is the
// output channel's sample type; premultiplied and alpha are float channels.
// The rect is clipped to the three channels. Mismatched types do nothing.
void divideChannelByAlpha(ChannelType type, const IRect& rect, ProgressData* progress,
                          const DataChannel& premultiplied, const DataChannel& alpha, DataChannel& output);

} // namespace Ilvex::DataStorage
