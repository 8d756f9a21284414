#pragma once

// One PSD layer record in memory: rectangle, channels with their samples,
// masks, blending values, flags, name and the descriptor trees of its
// additional layer information. The PSD writer's layer walk fills one per
// layer and group marker; the reader fills the same type from a file, which
// alone sets a few of the fields. Users set the fields directly.
//
// A copy copies the lists and the set and shares the channel data, the
// trees, the adjustment, the vector mask and the shape data.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "document/adjust/Adjustment.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/objects/DocPath.h"
#include "document/shapes/ShapesLayer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace Ilvex::Document::FileFormat {

struct PsdChannelEntry {
    // -2 user layer mask, -1 transparency, 0, 1, 2 ... the colour channels.
    std::int16_t psdId = 0;
    ChannelId channelId = ChannelId(0);
    // Bytes of the channel's image data in the file, compression code
    // included; 2 for an entry without data.
    std::uint64_t length = 0;
    // As large as the record's rectangle (the mask rectangle for the mask).
    DataStorage::DataChannel::shared_ptr_t data;
};

// Four bytes of one side of a blend range: black low, black high, white
// low, white high.
using PsdBlendRange = std::array<std::uint8_t, 4>;
// Source then destination.
using PsdChannelRange = std::array<std::uint8_t, 8>;

// Whether a record whose Pascal name has these bytes is read as a group's
// end divider when no "lsct" block gives its kind (older writers mark their
// dividers by the name alone). The writer gives every other record of such
// a name an "lsct" block.
inline bool PsdNameMarksDivider(const QByteArray& pascalName)
{
    return pascalName.startsWith("</Layer group>");
}

struct PsdLayerRecord {
    PsdLayerRecord();
    PsdLayerRecord(const PsdLayerRecord&) = default;
    PsdLayerRecord& operator=(const PsdLayerRecord&) = default;
    PsdLayerRecord(PsdLayerRecord&&) = default;
    PsdLayerRecord& operator=(PsdLayerRecord&&) = default;
    ~PsdLayerRecord();

    std::int32_t id = 0;
    // 0 ordinary layer, 1 open group, 2 closed group, 3 bounding divider.
    std::int32_t sectionType = 0;
    std::int32_t blendClipped = 0;
    // "layr", "bgnd", "lset", "cont" or "shap" as a big-endian code.
    std::uint32_t nameSource = 0;
    QString name;
    // Bit 0 position, bit 1 pixels, bit 2 transparency, bit 4 all.
    std::uint32_t locks = 0;
    std::uint32_t layerFlags = 0;
    IRect rect;
    IRect maskRect;
    IPoint position;
    DPoint positionF;
    std::int32_t blendMode = 2;
    float opacity = 1.0f;
    // The fill opacity ("iOpa").
    float fillOpacity = 1.0f;
    PsdBlendRange sourceRange{0, 0, 255, 255};
    PsdBlendRange destRange{0, 0, 255, 255};
    std::uint8_t clipping = 0;
    // Bit 0 transparency protected, bit 1 hidden, bit 3 always set by the
    // writer's walk, bit 4 pixel data irrelevant to the appearance.
    std::uint8_t psdFlags = 0;
    std::uint8_t maskDefaultColor = 0;
    std::uint8_t maskFlags = 0;
    // The mask parameters: densities 0 to 255 (255 leaves the mask as it
    // is) and feathers in pixels, of the user mask and of the vector mask.
    std::uint8_t userMaskDensity = 255;
    std::uint8_t vectorMaskDensity = 255;
    double userMaskFeather = 0.0;
    double vectorMaskFeather = 0.0;
    std::vector<PsdChannelEntry> channels;
    std::vector<PsdChannelRange> channelRanges;
    std::set<int> blendRestrictions;
    ContainerNodePtr typeTree;
    ContainerNodePtr solidFillTree;
    ContainerNodePtr gradientFillTree;
    ContainerNodePtr strokeTree;
    ContainerNodePtr oldEffectsTree;
    ContainerNodePtr effectsTree;
    ContainerNodePtr multiEffectsTree;
    ContainerNodePtr lfxsTree;
    Adjustment::ptr_t adjustment;
    // The key of an adjustment block the reader read no adjustment from
    // ("levl", "curv", a damaged "hue2" ...): such a record is an
    // adjustment layer that changes nothing. 0 without one.
    std::uint32_t unreadAdjustment = 0;
    // The key of the fill block that makes the record a fill layer: "SoCo",
    // "GdFl" or "PtFl", directly or inside "vscg"; 0 without one, or when
    // the block failed to parse.
    std::uint32_t fillKey = 0;
    // Bit 1 not linked, bit 2 disabled.
    std::uint32_t vectorMaskFlags = 0;
    DocPath::ptr_t vectorMask;
    ShapesLayer::DataPtr shapeData;
    bool strokeEnabled = false;
    bool fillEnabled = true;
};

} // namespace Ilvex::Document::FileFormat
