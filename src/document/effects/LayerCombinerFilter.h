#pragma once

// A layer's Blend If ranges: one tested on the layer's own pixels ("This
// Layer"), one on the composite beneath it ("Underlying Layer"). Outside a
// range the layer is hidden at that pixel; at the ends of a range it fades.
// The filter works by scaling the layer's alpha before the layer is
// combined; colour channels are never touched.
//
// Layers hold their filter by counted reference and versions share it: a
// filter is never changed while another holder can see it (replace it by a
// copy first).

#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"

#include <QObject>

#include <cstdint>

namespace Ilvex {

class RectRegion;
class SettingsGroupRW;

namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

namespace Document {

// Values on the scale 0..255 whatever the sample depth; converted to the
// channel's type only when applied. (0, 0, 255, 255) is the identity. Files
// may hold them in any order.
struct BlendIfRange {
    std::uint8_t MinBeg = 0;   // below: hidden
    std::uint8_t MinEnd = 0;   // MinBeg..MinEnd: fades in
    std::uint8_t MaxBeg = 255; // MaxBeg..MaxEnd: fades out
    std::uint8_t MaxEnd = 255; // above: hidden

    bool IsIdentity() const { return MinBeg == 0 && MinEnd == 0 && MaxBeg == 255 && MaxEnd == 255; }
    bool operator==(const BlendIfRange&) const = default;
};

class LayerCombinerFilter : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = SharedPtr<LayerCombinerFilter>;

    // Both ranges the identity.
    LayerCombinerFilter();
    // Copies both ranges; no parent, a count of its own.
    LayerCombinerFilter(const LayerCombinerFilter& other);
    ~LayerCombinerFilter() override;

    BlendIfRange thisLayer;
    BlendIfRange underlying;

    bool operator==(const LayerCombinerFilter& other) const;
    // Both ranges the identity: the same as no filter.
    bool IsIdentity() const;
    // "CombinerFilter" / "ThisLayer", "UnderlyingLayer" with "MinBeg",
    // "MinEnd", "MaxBeg", "MaxEnd".
    void Save(SettingsGroupRW& parent) const;

    // Scales mask (the layer's alpha, taken for writing) inside region by
    // the factors of the layer plane's values (read at layerOffset relative
    // to the mask) and of the underlying composite's (at underlyingOffset).
    // Only the mask changes, only inside region. A colour set other than
    // Gray, Lab, RGB or CMYK, or a mask that is not 8-bit, 16-bit or float,
    // leaves the mask unchanged.
    void Apply(DataStorage::DataChannel& mask, const RectRegion& region, const DataStorage::PixelPlane& layer,
               const IPoint& layerOffset, const DataStorage::PixelPlane& underlyingPlane,
               const IPoint& underlyingOffset) const;
};

// Writes one range's four keys into group (used by Save).
void SaveBlendIfRange(SettingsGroupRW& group, const BlendIfRange& range);

} // namespace Document
} // namespace Ilvex
