#pragma once

// The later refine-edge stages: "Smooth" (repeated trimmed-median filters of
// the mask), "Contrast" (the shift and contrast curve, in place) and
// "Decontame" (the image colours of the partly transparent pixels,
// desaturated the more, the more transparent the pixel is). They run on the
// refine calculation thread; parallelism comes only from the storage
// operations they call.
//
// Smoothing: the radius R = (smooth + 1) / 2 is split into passes of radius
// 1, 2 and 3 (smoothPasses). A pass of radius l replaces every sample by the
// mean (rounded down for integer types) of the 2l + 1 middle values of its
// (2l + 1)^2 window, the window reaching past the data by replicating the
// nearest sample. 8-bit masks hold the window in a 256-bin histogram moved in
// serpentine order; 16-bit and float masks order each window by partial
// sort in their own type (a NaN float sample counts as 0).

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace Ilvex::ns_RefineEdge {

// The pass radii of a smoothing strength in the order they run: radius-1
// passes first, then radius 2, then radius 3; they add up to (smooth + 1) / 2.
std::vector<int> smoothPasses(int smooth);

// Filters src into dst (same size and type; dst is resized and retyped when
// it differs). False when the cancel flag ended it (tiles not yet written
// keep what dst held) or the sample type is not 8-bit, 16-bit or float.
bool makeSmooth(const DataStorage::DataChannel& src, DataStorage::DataChannel& dst, int smooth,
                DataStorage::ProgressData* progress);

// The shift and contrast curve applied to the mask in place, with shift and
// contrast in percent. False for a mask type other than 8-bit, 16-bit or
// float (nothing changes).
bool runContrast(DataStorage::DataChannel& mask, int shift, int contrast, DataStorage::ProgressData* progress);

// Writes the colours of lab into dst where the mask is neither 0 nor full
// scale, with decontame and desaturate in percent. The job is chosen by the
// image type and the mask type together. False for an image or mask type
// other than 8-bit, 16-bit or float (nothing changes).
bool runDecontame(const DataStorage::PixelPlane& lab, const DataStorage::DataChannel& mask,
                  DataStorage::PixelPlane& dst, int decontame, int desaturate, DataStorage::ProgressData* progress);

} // namespace Ilvex::ns_RefineEdge
