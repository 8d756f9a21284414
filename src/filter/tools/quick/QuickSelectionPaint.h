#pragma once

// The two drawing operations of the quick-selection brush, run on the tool's
// work thread for every stroke node: penCircle marks one round dab, penStroke
// the capsule (every point within the radius of the segment) between two
// consecutive nodes.
//
// With tolerance 0 they paint the working selection directly with a one-pixel
// soft edge: pixels at most r - 0.5 from the centre (or the segment) get the
// full target, pixels at r + 0.5 or farther are left alone, and in between
// Add only raises and Subtract only lowers, so a second pass changes nothing.
//
// With tolerance above 0 they mark binaryMap instead (255 marked, 0 free):
// every pixel of the dab becomes 255, and each dab pixel whose colour is
// close to the reference colour starts a colour-similarity flood that marks
// the connected pixels of similar colour anywhere in the picture.
//
// Pixel (x, y) is measured from its centre, which is why the dab centre is
// taken at (px - 0.5, py - 0.5). Both operations add the bounding box of what
// they changed, widened to whole 64 x 64 tiles and clamped to the channel,
// to pendingRegion.

namespace Ilvex {

class RectRegion;

namespace DataStorage {
class DataChannel;
class PixelPlane;
}

struct QuickSelectionPaint {
    DataStorage::DataChannel* selection = nullptr;  // the working selection, document size, 8-bit
    DataStorage::DataChannel* binaryMap = nullptr;  // 8-bit, document size; used when lambda > 0
    const DataStorage::PixelPlane* image = nullptr; // 8-bit Lab (L, A, B), document size; used when lambda > 0
    RectRegion* pendingRegion = nullptr;            // receives the 64-aligned changed boxes
    int lambda = 0;                                 // tolerance 0..100

    // mode: 0 Replace, 1 Add, 2 Subtract (any other value acts as Add).
    // Positions and radii that are not finite, and radii not above 0, draw
    // nothing.
    void penCircle(int mode, float x, float y, float r);
    void penStroke(int mode, float ax, float ay, float bx, float by, float r);
};

} // namespace Ilvex
