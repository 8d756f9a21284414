#pragma once

// The parameters of one refine-edge cycle, shared by the dialog and its
// calculation thread and compared to decide whether a result is still the
// one the user asks for.

#include <cstdint>

namespace Ilvex::ns_RefineEdge {

struct RefineParams {
    // Both stroke channels of the refine tools' current history entry are empty.
    bool noStrokes = true;
    // Serial of that history entry; a new value means the strokes changed.
    std::int32_t strokesSerial = 0;
    // Colour differences: at or below thresDrop a band pixel becomes
    // background, at or above transDrop fully foreground.
    std::int32_t thresDrop = 0;
    std::int32_t transDrop = 50;
    // Radius of the edge band in pixels.
    std::int32_t edgeRadius = 0;
    // Smoothing strength; the radius is (smooth + 1) / 2.
    std::int32_t smooth = 0;
    // Gaussian feather in tenths of a pixel.
    std::int32_t feather = 0;
    // Percent; shift may be negative.
    std::int32_t contrast = 0;
    std::int32_t shift = 0;
    // The input is the document's mask (colours may change), else the selection.
    bool useMask = false;
    std::int32_t decontame = 0;
    std::int32_t desaturate = 0;

    // No strokes and no band radius.
    bool noEdgeWork() const { return noStrokes && edgeRadius == 0; }
    // The colour stage is asked for (by the amounts; useMask decides whether it runs).
    bool changesColours() const { return decontame != 0 || desaturate != 0; }
    // thresDrop, transDrop and edgeRadius, 8 bits each from bit 1 on.
    std::int32_t radiusKey() const;

    // Whether two records describe the same result: the edge fields count
    // only when either record has edge work, the colour amounts only for
    // the mask.
    bool operator==(const RefineParams& o) const;
    bool operator!=(const RefineParams& o) const { return !(*this == o); }
};

} // namespace Ilvex::ns_RefineEdge
