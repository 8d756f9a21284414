#pragma once

// Small shared rules of the scene graph's units: channel-set constants and
// the colour models of channel sets.

#include "document/layers/LayerGroup.h"
#include "document/model/DocumentData.h"
#include "document/scene/nodes/AnchorNode.h"
#include "document/scene/nodes/NodeBuilder.h"

#include <cstdint>

namespace Ilvex::Document::Detail::SceneGraphRules {

inline constexpr std::uint32_t kChannelMask = 0x3fffe;
inline constexpr std::uint32_t kAlphaLikeBits = 0x3e000;
inline constexpr std::uint32_t kSelectionBit = 1u << 15;

// The colour model that a requested channel set may belong to: sets that
// name only some of the colour channels of one model count as that model.
inline int requestedModel(std::uint32_t channels)
{
    const std::uint32_t c = channels & kColorBits;
    if ((c & 0x1fe2) == 0)
        return 2;
    if ((c & 0x11fe) == 0)
        return 4;
    if ((c & 0x1e1e) == 0)
        return 3;
    if (c == 0x2)
        return 1;
    if (c == 0x1000)
        return 5;
    return 0;
}

// The colour model of a complete channel set.
inline int setModel(std::uint32_t channels)
{
    switch (channels & kColorBits) {
    case 0x2: return 1;
    case 0x1c: return 2;
    case 0x1e0: return 3;
    case 0xe00: return 4;
    case 0x1000: return 5;
    default: return 0;
    }
}

inline bool hasLayers(const DocumentData& doc)
{
    return doc.size.width > 0 && doc.size.height > 0 && doc.root && !doc.root->children.empty();
}

} // namespace Ilvex::Document::Detail::SceneGraphRules
