// The process-wide list of cache entries and the grid's side of it.

#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/grid/CacheEntry.h"
#include "gpu/texture/TextureFormat.h"

#include <algorithm>
#include <vector>

namespace Ilvex::GPU {

namespace {

// The list is built on first use and holds a counted reference of its own, so an entry lives on
// until DropCacheEntry takes it out, even while no grid points at it.
std::vector<cTextureGrid::EntryPtr>& entryList()
{
    static std::vector<cTextureGrid::EntryPtr> list;
    return list;
}

// Clearing the lowest set bit leaves zero only when it was the sole one: 0x4 & 0x3 is 0, but 0x6 &
// 0x5 is 0x4. An empty mask is no channel and is excluded first.
bool singleChannel(std::uint32_t m) { return m != 0 && (m & (m - 1)) == 0; }

} // namespace

cTextureGrid::EntryPtr cTextureGrid::FindCacheEntry(DataStorage::DataPyramid* pyramid, std::uint32_t mask)
{
    for (const EntryPtr& e : entryList()) {
        if (e->source != pyramid)
            continue;
        // Two different single channels count as a match, so a request for 0x2 may return the
        // entry holding 0x4. The caller has to compare the masks afterwards and reconfigure, as
        // UpdateCacheEntry does.
        if (e->mask == mask || (singleChannel(mask) && singleChannel(e->mask)))
            return e;
    }
    return {};
}

// Empties the caller's pointer in every case, but takes the entry off the list only when no third
// reference exists. The count is read before the reset, so a temporary copy held by the caller
// would keep the entry listed.
void cTextureGrid::DropCacheEntry(EntryPtr& entry)
{
    if (!entry)
        return;
    // The list's reference and the caller's: nobody else shows it.
    if (entry->refCount() == 2) {
        auto& list = entryList();
        auto it = std::find(list.begin(), list.end(), entry);
        if (it != list.end())
            list.erase(it);
    }
    entry.reset();
}

bool cTextureGrid::UpdateCacheEntry(DataStorage::DataPyramid* pyramid, int channelMask,
                                    const CMM::cProfile::ptr_t& monitor)
{
    // Mask and monitor are looked at only while this flag is up; otherwise the call just reports
    // validity. It is lowered before the pyramid is checked, so a null pyramid drops the entry
    // once and is not tried again until the flag is raised.
    if (needsEntry_) {
        needsEntry_ = false;
        if (!pyramid) {
            DropCacheEntry(entry_);
            return false;
        }
        // A choice of another kind of colour than the image's shows all of
        // the image's own colour channels.
        constexpr std::uint32_t colorBits = 0x1ffeu;
        const std::uint32_t own = pyramid->levelCount() > 0 ? pyramid->level(0).channelMask() & colorBits : 0;
        const std::uint32_t requested = std::uint32_t(channelMask) & colorBits;
        // Bit 0 is masked off on both sides before the classes are compared. A pyramid without
        // levels has no channels of its own, so a request of another class then ends up with mask
        // 0.
        const std::uint32_t mask = ClassOfChannels(requested) == ClassOfChannels(own) ? requested : own;

        EntryPtr found = FindCacheEntry(pyramid, mask);
        if (found) {
            if (found != entry_) {
                DropCacheEntry(entry_);
                entry_ = found;
            }
            found.reset();
            // -1: the grid was never told a change id.
            const bool newChange = pendingChangeId_ != 0 && pendingChangeId_ != -1 &&
                                   pendingChangeId_ != entry_->changeId;
            // A changed mask or monitor reconfigures the entry even without a new change id, and
            // then the entry's present id is passed on so that it is not lost.
            if (newChange || entry_->mask != mask || entry_->monitor.get() != monitor.get())
                entry_->Configure(newChange ? pendingChangeId_ : entry_->changeId, mask, monitor);
        } else {
            DropCacheEntry(entry_);
            entry_ = EntryPtr(new sCacheEntry(pyramid, mask, monitor));
            entryList().push_back(entry_);
        }
    }
    return IsValid();
}

bool cTextureGrid::IsValid() const
{
    return entry_ && entry_->source && entry_->source->levelCount() > 0 && entry_->textureFormat != NoTexFormat;
}

bool cTextureGrid::IsProfileIndependent() const
{
    return IsValid() && entry_->inFormat == 0 && entry_->outFormat == 0;
}

int cTextureGrid::GetTextureFormat() const { return entry_ ? entry_->textureFormat : NoTexFormat; }

} // namespace Ilvex::GPU
