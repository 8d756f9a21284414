#pragma once

// One glyph of a laid-out line as an outline: what the text-on-path layout
// places along its guide and what the glyph-outline hook produces.

#include <QPainterPath>

#include <cstdint>

namespace Ilvex {

struct sGlyphPath {
    std::uint16_t character = 0; // the glyph's character; 0 when the layout cannot tell it
    double baseline = 0.0;       // y of the glyph's baseline, layout coordinates
    QPainterPath path;           // the outline in layout coordinates; empty for white space
};

} // namespace Ilvex
