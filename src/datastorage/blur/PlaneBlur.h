#pragma once

// Gaussian blur of the channels of a pixel plane, each with the channel blur
// (GaussianBlur.h), optionally weighted by alpha so that transparent pixels
// do not bleed their colour into their surroundings.

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex::DataStorage {

class PixelPlane;
class ProgressData;

// Blurs rect of the channels of src named by mask (bit n for ChannelId n)
// into the same channels of dst; a channel either plane lacks is skipped.
// T (uint8_t, uint16_t or float) is the sample type of every channel the
// blur touches, the alpha channel included; a channel of another type throws
// std::invalid_argument before anything is written. sigma, clip, progress
// and clampToRange mean what they mean for gaussianBlur: clip is the extent
// of valid source data, and nothing outside rect, clip and dst is written.
// Integer results are always saturated to the type's range.
//
// With weightByAlpha, when both planes have an alpha channel, the mask names
// more than the alpha alone and src's alpha varies over the area the blur
// reads, every masked channel c gives B(c x a) / B(a) (a the alpha as a
// fraction of full scale, B the blur; undivided where |B(a)| <= 1e-6), and
// dst's alpha receives B(a) over the output area, whether or not the mask
// names it. When src's alpha is uniform over that area, blurring would not
// change it: the colour is blurred unweighted and, when the mask names the
// alpha, dst's alpha receives src's alpha over the output area (a mask
// without it leaves dst's alpha alone). In every other case each masked
// channel, alpha included, is blurred on its own.
//
// Both sigmas 0 or less: the masked channels are copied over rect within
// clip (nothing when src is dst). src and dst may be the same plane. A
// cancel leaves the channels finished so far blurred, the current one
// partly, the rest and dst's alpha untouched.
template <class T>
void gaussianBlurPlane(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const IRect& rect,
                       std::uint32_t mask, const IRect& clip, ProgressData* progress, bool clampToRange,
                       bool weightByAlpha);

} // namespace Ilvex::DataStorage
