#pragma once

// The relief renderer of the emboss family for one sample type T (uint8_t,
// uint16_t or float; explicit instantiations only). The layer's alpha is
// turned into a signed distance from the edge of its shape, limited to the
// relief band, smoothed and differentiated, lit from the record's light, and
// written as a highlight and a shadow colour with an alpha into the effect
// plane.

#include "datastorage/base/Rect.h"

#include <cstdint>

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
class PixelPlane;
template <class Plane>
class tBufferMgr;
} // namespace DataStorage

namespace Document {

struct EmbossParams;

// How far the output reaches from a change: Size + Smooth + softening
// radius + 1, in 64 bits and limited so that grown rects cannot overflow.
int EmbossReach(long long size, long long smooth);
// The radius of the derivative smoothing: Smooth held to 2..15.
int EmbossSofteningRadius(int smooth);

// The half-width of the relief band: Size, or (Size + 1) / 2 centred on
// the edge (position 1); the distance walk covers it rounded half away
// from zero.
float EmbossHalfWidth(int size, int position);
int EmbossWalkRadius(float halfWidth);

// The light vector of Angle and Altitude in degrees (x right, y down).
struct EmbossLight {
    float x, y, z;
};
EmbossLight EmbossLightOf(int angle, int altitude);

// The derivative smoothing taps of radius b: the box-averaged Gaussian in
// smooth[] and its derivative in slope[] (13 entries each); returns how many
// taps are used.
int EmbossSmoothingTaps(int b, float* smooth, float* slope);

// Classes (0 outside, 1 inside, 2 edge) and signed distances (positive
// inside, within the band of half-width s, walked up to radius walk) of a
// w x h window of samples; position 0 and 1 take v >= t as inside, 2 takes
// v < t. Returns false when cancelled.
template <class T>
bool EmbossSignedDistance(const T* samples, int w, int h, float t, int position, float s, int walk,
                          std::uint8_t* classes, float* distance, const int* cancel);

// The highlight (or shadow, with -shade) value of a shade at weight f.
template <class T>
T EmbossShadeValue(float shade, float f);

// Renders the relief for the merged change region into destination's
// colour channels and alpha. rect is widened by the reach and clipped to
// the plane. The record is used as given: the caller has scaled it.
template <class T>
void RenderEmboss(const RectRegion& changed, IRect& rect, const DataStorage::DataChannel& source,
                  DataStorage::PixelPlane& destination, const EmbossParams& record, const int* cancel,
                  DataStorage::tBufferMgr<DataStorage::PixelPlane>& pool);

} // namespace Document
} // namespace Ilvex
