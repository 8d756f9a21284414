#pragma once

// The blend stages through which texture grids are drawn, shared by the
// image draw item and the image shape of decorations. The kind chooses the
// stage:
//   0 image over the transparency checkerboard
//   1 auxiliary checkerboard weighted by the texture's alpha, with opacity
//   2, 7 plain image with opacity
//   3 alpha as grey, 4 alpha levels
//   5, 6, 8 overlay colour (or the checkerboard) weighted by the mask, 5 by
//   its complement
//   9 contrast alpha
// Other kinds have no stage.

namespace Ilvex {
class RectRegion;
}

namespace Ilvex::GPU {

class FastViewport;
class cTextureGrid;

// Draws every cell of the grid that meets the region, is uploaded and holds
// a texture, through the kind's stage, and marks it drawn; patterns are
// anchored at the first cell so that they move with the image. False (and
// nothing drawn) when the kind has no stage, the viewport has no widget or
// the stage cannot begin.
bool DrawGridCells(FastViewport* viewport, cTextureGrid& grid, int kind, float opacity,
                   const RectRegion& paintRegion);

} // namespace Ilvex::GPU
