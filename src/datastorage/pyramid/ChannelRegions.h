#pragma once

// Which areas of which channels are out of date: one region shared by all
// colour channels (ids 1..12) and one region for each of the alpha-like
// channels 13..17, with a mask saying which channels are concerned. Caches,
// plane copies and texture caches trade changes in this form.
//
// The colour channels always share one region: removing area for one colour
// channel removes it for all of them. A region may keep rectangles while its
// bits are clear; operations that go by the mask then ignore it.
//
// No lock: a value is used by one thread at a time.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"

#include <cstdint>

namespace Ilvex::DataStorage {

class ChannelRegions {
public:
    // Ids that have a region of their own.
    static constexpr int FirstSingleId = ChannelId_Alpha;
    static constexpr int LastSingleId = ChannelId_VMask;
    static constexpr int SingleCount = LastSingleId - FirstSingleId + 1;
    static constexpr std::uint32_t SingleChannelsMask = 0x3e000u;

    ChannelRegions() = default;
    // Every group of the mask gets a copy of the region and the mask is
    // taken as it is; an empty region gives an empty set.
    ChannelRegions(std::uint32_t mask, const RectRegion& region);
    ChannelRegions(const ChannelRegions&) = default;
    ChannelRegions(ChannelRegions&&) noexcept = default;
    ~ChannelRegions() = default;
    // Replaces the whole value (this does not unite; use unite for that).
    ChannelRegions& operator=(const ChannelRegions&) = default;
    ChannelRegions& operator=(ChannelRegions&&) noexcept = default;

    void swap(ChannelRegions& other) noexcept;

    std::uint32_t mask() const { return m_mask; }
    bool isEmpty() const { return m_mask == 0; }
    // The colour region for ids 1..12, the id's own region for 13..17, an
    // empty region for any other id.
    const RectRegion& region(int id) const;
    const RectRegion& colorRegion() const { return m_color; }

    // An empty rect clears the mask's ids. Otherwise the mask becomes the
    // given mask and the regions of its groups become exactly the rect;
    // the other regions stay as they were.
    void set(std::uint32_t mask, const IRect& rect);
    // ORs the mask in and adds the rect (or region) to its groups' regions;
    // true when any region grew. Empty input or mask 0 does nothing.
    bool add(std::uint32_t mask, const IRect& rect);
    bool add(std::uint32_t mask, const RectRegion& region);
    // ORs the other mask in and adds each of its six regions, whatever the
    // bits; true when anything grew.
    bool unite(const ChannelRegions& other);
    // By id rather than by mask: the id's group region (the colour region
    // for 1..12) takes the area and only the id's own bit is set. Ids
    // without a region of their own (0, 18 and up) are ignored. True when
    // the region grew.
    bool addRect(ChannelId id, const IRect& rect);
    bool addRegion(ChannelId id, const RectRegion& region);
    // The id's group region becomes exactly the region and the id's bit is
    // set; an empty region empties the group and clears its bits (all
    // colour bits for a colour id). Other ids are ignored.
    void setRegion(ChannelId id, const RectRegion& region);
    // Removes area from the id's region (all colour channels for a colour
    // id); a region left empty clears its bits. True when something was
    // removed. Nothing happens when the id's bit is clear.
    bool subtract(int id, const IRect& rect);
    bool subtract(int id, const RectRegion& region);
    // By mask: removes the region from the group of every channel of the
    // mask whose bit is set here (the shared colour region when any colour
    // channel is named), with the same bit clearing. Give the mask an
    // unsigned type (channelBit, 0x..u): a plain int picks the id form.
    bool subtract(std::uint32_t channels, const RectRegion& region);
    // Removes the rect from the colour region (when the mask names a colour
    // channel) and from the region of each alpha-like channel of the mask,
    // only where this set's bits are set; a region left empty clears its
    // bits. True when something changed.
    bool remove(std::uint32_t channels, const IRect& rect);
    // Group by group, the other set's region out of this one's, where both
    // sets have the group's bits (any colour bit for the colour group).
    bool subtract(const ChannelRegions& other);
    // One region uniting the groups of the mask's channels whose bits are
    // set here.
    RectRegion united(std::uint32_t channels) const;
    // Empties the groups of the mask's ids and clears their bits.
    void clear(std::uint32_t mask);
    // Clips to the rect; an empty rect empties everything. Regions left
    // empty clear their bits.
    void intersect(const IRect& rect);
    // Clips to another set: the mask becomes the AND of both; a group whose
    // bits survive is clipped to the other's region (RectRegion::intersect),
    // every other group is emptied; groups left empty clear their bits.
    // An empty mask on either side leaves this set empty.
    void intersect(const ChannelRegions& other);
    // RectRegion::alignTo on every region that is not empty.
    void alignTo(int step, bool clip);

private:
    RectRegion* regionFor(int id);
    // The bits that go with a region of the id: all colour bits for a colour
    // id, the id's own bit otherwise.
    static std::uint32_t groupBits(int id);

    std::uint32_t m_mask = 0;
    RectRegion m_color;
    RectRegion m_single[SingleCount];
};

inline void swap(ChannelRegions& a, ChannelRegions& b) noexcept { a.swap(b); }

} // namespace Ilvex::DataStorage
