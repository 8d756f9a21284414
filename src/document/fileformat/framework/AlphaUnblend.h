#pragma once

// Colours stored blended with their alpha, given back straight: a plane
// holds straight colour under its alpha. Premultiplied colours are a blend
// over a white of 0 (TIFF's associated alpha); a PSD merged image of ours
// is blended over the channel's white.

#include "datastorage/base/channel/ChannelTypes.h"

namespace Ilvex::DataStorage {
class PixelPlane;
}

namespace Ilvex::Document::FileFormat {

// The white, in 0..1 of the sample range, that a colour channel was blended
// over; negative for a channel that was not blended (it stays as it is).
using BlendWhite = double (*)(ChannelId id);

// c = (c' - white (1 - a)) / a for every channel of white >= 0 whose type is
// the alpha's, where the alpha is neither 0 nor full (a float alpha at or
// above 1 counts as full): integers rounded and clamped to their range,
// floats clamped to 0..1 when clampFloats (else unbounded: a float colour
// may lie above 1). A pixel of alpha 0 keeps what it holds. Rows that change
// nothing are not written, so their tiles stay shared.
void UnblendAlpha(DataStorage::PixelPlane& plane, BlendWhite white, bool clampFloats);

} // namespace Ilvex::Document::FileFormat
