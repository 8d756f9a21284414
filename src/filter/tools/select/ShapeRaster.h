#pragma once

// The rasterisers behind the shape selection tools. Each renders one shape
// into an 8-bit channel of the document's size (0 outside, up to 255 inside)
// and returns the bounds of what it wrote, empty when it wrote nothing. The
// channel is expected to hold zeros where the shape lands; the ellipse's
// antialiased edge only ever raises values.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"

#include <vector>

namespace Ilvex {

namespace DataStorage {
class ProgressData;
} // namespace DataStorage

// Integer pixel bounds of a shape rectangle in image coordinates: left and
// top truncated toward zero, right and bottom + 0.5 truncated, then clipped
// to (0, 0, width, height) when not empty.
IRect ShapePixelBounds(double left, double top, double right, double bottom, int width, int height);

// Fills the pixel bounds with 255; whole 64 x 64 tiles become the shared
// uniform tile. One progress step.
IRect RasterizeRectangle(DataStorage::DataChannel& channel, double left, double top, double right,
                         double bottom, DataStorage::ProgressData* progress);

// The ellipse inscribed in the rectangle. Without antialias a pixel is 255
// when its centre lies inside; with antialias the edge band is supersampled
// on a 9 x 9 grid. Tiles are classified first, so tiles fully inside become
// uniform and tiles outside are skipped. Polls the progress cancel flag
// between tiles; a cancelled job returns empty bounds.
IRect RasterizeEllipse(DataStorage::DataChannel& channel, double left, double top, double right,
                       double bottom, bool antialias, DataStorage::ProgressData* progress);

// A closed outline (last point equal to the first), non-zero winding fill,
// rendered by QPainter into a Grayscale8 QImage of the bounds. No progress
// and no cancel: outlines render quickly.
IRect RasterizeOutline(DataStorage::DataChannel& channel, const std::vector<DPoint>& points, bool antialias);

// Blurs the rendered shape with sigma = feather over bounds grown by
// 3 * feather, treating everything outside the channel as unselected.
// Returns the grown bounds clipped to the channel (the blurred area), or
// bounds unchanged when feather <= 0 or bounds is empty. Steps and the
// cancel flag are those of DataStorage::gaussianBlur; the caller sets the
// step weights ("fillShape", "bluring") around the two calls.
IRect FeatherShape(DataStorage::DataChannel& channel, const IRect& bounds, int feather,
                   DataStorage::ProgressData* progress);

} // namespace Ilvex
