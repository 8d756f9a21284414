/*
 * Keeps the channels of an image in numbered slots with a common size, palette and profile, and
 * shares channel objects between planes until one of them writes. Copying a plane copies pointers;
 * channelForWrite then gives the writer its own channel. The slots, the channel count and the
 * common type change together under the plane's spin lock. Each change of a slot's type is
 * followed by an update of the common type, in which 0 stands for no single type.
 */
#include "datastorage/plane/PixelPlane.h"

#include "cmm/profile/Profile.h"

#include <utility>

namespace Ilvex::DataStorage {

namespace {

// Slots exist for ids 0..30; anything else names no slot and reads as absent.
constexpr bool isSlot(int id) { return unsigned(id) < unsigned(PixelPlane::MaxChannels); }

// One bit for each slot from 0 to 30; bit 31 is cut from masks because it names no slot.
constexpr std::uint32_t SlotsMask = 0x7fffffffu;

// Holds a plane's spin lock for one scope (released on exceptions too).
class PlaneLock {
public:
    // The lock does not nest: a second guard on the same plane in one thread would spin forever.
    // Code under a guard must therefore not call methods that take the lock.
    explicit PlaneLock(const PixelPlane& plane) : m_plane(plane) { m_plane.lock(); }
    ~PlaneLock() { m_plane.unlock(); }
    PlaneLock(const PlaneLock&) = delete;
    PlaneLock& operator=(const PlaneLock&) = delete;

private:
    const PixelPlane& m_plane;
};

constexpr int tilesFor(int extent) { return (extent + TileMask) / TileSize; }

} // namespace

// ---- DataPalette -----------------------------------------------------------

DataPalette::~DataPalette() = default;

// Two null palettes are equal, a null and a real one are not. Entries beyond the count have no
// influence.
bool DataPalette::equal(const DataPalette* a, const DataPalette* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    // The raw counts are compared before clamping, so two palettes with different counts above
    // MaxEntries differ even if their tables agree.
    if (a->count != b->count || a->smooth != b->smooth)
        return false;
    // The count is a plain field; never compare beyond the table.
    const std::int64_t n = a->count < 0 ? 0 : (a->count > MaxEntries ? MaxEntries : a->count);
    for (std::int64_t i = 0; i < n; ++i)
        if (a->entries[i] != b->entries[i])
            return false;
    return true;
}

// ---- lock ------------------------------------------------------------------

void PixelPlane::lock() const
{
    // The exchange takes the lock when it reads 0. While the lock is held, the inner loop just
    // reads, which spares the cache line the constant writes of repeated exchanges. Acquire order
    // pairs with the release in unlock, so the new holder sees what the last one wrote.
    while (m_lock.exchange(1, std::memory_order_acquire) != 0) {
        while (m_lock.load(std::memory_order_relaxed) != 0) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
}

void PixelPlane::unlock() const
{
    m_lock.store(0, std::memory_order_release);
}

// ---- construction ----------------------------------------------------------

PixelPlane::PixelPlane() = default;

PixelPlane::PixelPlane(std::uint32_t channelMask, ChannelType type, const ISize& size)
    : PixelPlane(channelMask, type, size, ProfilePtr())
{
}

PixelPlane::PixelPlane(const PixelFormat& format, const ISize& size) : PixelPlane(format, size, ProfilePtr()) {}

PixelPlane::PixelPlane(std::uint32_t channelMask, ChannelType type, const ISize& size, const ProfilePtr& profile)
    : m_commonType(type), m_profile(profile)
{
    // Must come first, because setChannelType creates channels in m_size.
    takeGeometry(size);
    channelMask &= SlotsMask;
    for (int id = 0; id < MaxChannels; ++id)
        if (channelMask & (std::uint32_t(1) << id))
            setChannelType(ChannelId(id), type);
}

PixelPlane::PixelPlane(const PixelFormat& format, const ISize& size, const ProfilePtr& profile)
    : m_profile(profile)
{
    takeGeometry(size);
    for (int i = 0; i < format.count(); ++i) {
        // Entries can differ in type: an 8-bit entry followed by a 16-bit one leaves the common
        // type at 0. Entries with id 0 or an id outside the slots are skipped.
        const PixelFormat::Entry& e = format.entry(i);
        if (int(e.id) != 0 && isSlot(int(e.id)))
            setChannelType(e.id, e.type);
    }
}

PixelPlane::PixelPlane(const PixelPlane& other)
    : RefCounted<MultiThreadedLocks>(other), Tagged(other), m_size(other.m_size), m_tilesX(other.m_tilesX),
      m_tilesY(other.m_tilesY), m_palette(other.m_palette), m_profile(other.m_profile)
{
    PlaneLock guard(other);
    m_channelCount = other.m_channelCount;
    m_commonType = other.m_commonType;
    // Copies the pointer, so both planes now hold the same channel until one of them asks for it
    // through channelForWrite or channelForOverwrite.
    for (int id = 0; id < MaxChannels; ++id)
        m_channels[id] = other.m_channels[id];
}

PixelPlane::PixelPlane(PixelPlane&& other) noexcept
{
    // This plane has just its default members at this point, so the source is left as an empty
    // plane.
    swap(other);
}

PixelPlane::PixelPlane(const DataChannel& channel, ChannelId id)
{
    takeGeometry(channel.size());
    if (!isSlot(int(id)))
        return;
    m_channels[id] = new DataChannel(channel);
    m_channelCount = 1;
    m_commonType = channel.type();
}

// Member order releases the channels first, then the profile, then the palette.
PixelPlane::~PixelPlane() = default;

PixelPlane& PixelPlane::operator=(const PixelPlane& other)
{
    if (this != &other) {
        // The copy is complete before this plane is touched, so an exception leaves it unchanged.
        // The old content goes with the copy, after swap has released both locks.
        PixelPlane copy(other);
        swap(copy);
    }
    return *this;
}

PixelPlane& PixelPlane::operator=(PixelPlane&& other) noexcept
{
    // The source receives this plane's old content, which lives on until the source is changed or
    // destroyed.
    swap(other);
    return *this;
}

void PixelPlane::swap(PixelPlane& other)
{
    // Needed because the two guards below would take the same lock twice.
    if (this == &other)
        return;
    PlaneLock mine(*this);
    PlaneLock theirs(other);
    std::swap(m_size, other.m_size);
    std::swap(m_tilesX, other.m_tilesX);
    std::swap(m_tilesY, other.m_tilesY);
    std::swap(m_channelCount, other.m_channelCount);
    std::swap(m_commonType, other.m_commonType);
    m_palette.swap(other.m_palette);
    m_profile.swap(other.m_profile);
    for (int id = 0; id < MaxChannels; ++id)
        m_channels[id].swap(other.m_channels[id]);
}

void PixelPlane::setProfile(const ProfilePtr& profile)
{
    if (m_profile == profile)
        return;
    m_profile = profile;
}

// ---- channel slots ---------------------------------------------------------

const DataChannel* PixelPlane::channel(ChannelId id) const
{
    if (!isSlot(int(id)))
        return nullptr;
    PlaneLock guard(*this);
    // The lock covers just the read of the slot. The raw pointer holds no reference, so it is
    // valid as long as some plane or pointer keeps the channel.
    return m_channels[id].get();
}

const DataChannel* PixelPlane::channelAt(const IRect&, ChannelId id) const
{
    // The rectangle has no influence: the whole channel is returned.
    return channel(id);
}

DataChannel* PixelPlane::channelForWrite(ChannelId id)
{
    if (!isSlot(int(id)))
        return nullptr;
    PlaneLock guard(*this);
    DataChannel::shared_ptr_t& slot = m_channels[id];
    // A reference count above 1 means another holder would see the write. A channel held here
    // alone is handed out directly, without a copy.
    if (slot && slot->refCount() > 1)
        slot = new DataChannel(*slot); // shares the tiles; the old object serves its other holders
    return slot.get();
}

DataChannel* PixelPlane::channelForWrite(const IRect&, ChannelId id)
{
    return channelForWrite(id);
}

DataChannel* PixelPlane::channelForOverwrite(ChannelId id)
{
    if (!isSlot(int(id)))
        return nullptr;
    PlaneLock guard(*this);
    DataChannel::shared_ptr_t& slot = m_channels[id];
    // No content is carried over to the new channel, which spares the copy. A channel held here
    // alone comes back with its old content, so the caller must write all it later reads.
    if (slot && slot->refCount() > 1)
        slot = new DataChannel(slot->size(), slot->type());
    return slot.get();
}

void PixelPlane::setChannelType(ChannelId id, ChannelType type)
{
    if (!isSlot(int(id)))
        return;
    DataChannel::shared_ptr_t old; // released after the lock
    {
        PlaneLock guard(*this);
        DataChannel::shared_ptr_t& slot = m_channels[id];
        if (!slot) {
            // A throwing constructor leaves slot, count and common type alone.
            slot = new DataChannel(m_size, type);
            ++m_channelCount;
        } else if (slot->type() != type) {
            // Converted before the slot is touched, so an exception leaves the old channel in
            // place. After the two swaps the slot has the new channel, old has the previous one
            // and converted is empty, so nothing is released under the lock.
            DataChannel::shared_ptr_t converted(new DataChannel(*slot, type));
            old.swap(slot);
            slot.swap(converted);
        } else {
            return;
        }
        applyCommonTypeRule(type);
    }
}

void PixelPlane::setChannel(ChannelId id, const DataChannel& channel)
{
    if (!isSlot(int(id)))
        return;
    // Made before the lock: the copy takes the source channel's own lock, and
    // a failure leaves the plane as it was.
    DataChannel::shared_ptr_t fresh(new DataChannel(channel));
    {
        PlaneLock guard(*this);
        DataChannel::shared_ptr_t& slot = m_channels[id];
        if (!slot)
            ++m_channelCount;
        slot.swap(fresh); // fresh now holds the old channel, released below
        // A sole channel determines the plane's size, tile counts and type. With other channels
        // present the geometry stays and just the common type is adjusted.
        if (m_channelCount == 1) {
            takeGeometry(channel.size());
            m_commonType = channel.type();
        } else {
            applyCommonTypeRule(channel.type());
        }
    }
}

void PixelPlane::removeChannel(ChannelId id)
{
    DataChannel::shared_ptr_t old; // released after the lock
    // Declared after old on purpose: locals are destroyed in reverse order, so the lock is
    // released before the channel.
    PlaneLock guard(*this);
    if (isSlot(int(id)) && m_channels[id]) {
        old.swap(m_channels[id]);
        --m_channelCount;
    }
    recomputeCommonTypeLocked();
}

void PixelPlane::swapChannels(ChannelId id, PixelPlane& other, ChannelId otherId)
{
    if (!isSlot(int(id)) || !isSlot(int(otherId)))
        return;
    if (&other == this) {
        PlaneLock guard(*this);
        m_channels[id].swap(m_channels[otherId]);
        return;
    }
    PlaneLock theirs(other);
    PlaneLock mine(*this);
    m_channels[id].swap(other.m_channels[otherId]);
}

// ---- queries ---------------------------------------------------------------

bool PixelPlane::hasChannel(ChannelId id) const
{
    if (!isSlot(int(id)))
        return false;
    PlaneLock guard(*this);
    return bool(m_channels[id]);
}

ChannelType PixelPlane::channelType(ChannelId id) const
{
    if (!isSlot(int(id)))
        return ChannelType(0);
    PlaneLock guard(*this);
    // Id 0 asks for the plane's common type, which is 0 when the types are mixed.
    if (int(id) == 0)
        return m_commonType;
    return m_channels[id] ? m_channels[id]->type() : ChannelType(0);
}

std::uint32_t PixelPlane::channelMask(std::uint32_t mask) const
{
    mask &= SlotsMask;
    std::uint32_t result = 0;
    PlaneLock guard(*this);
    // Keeps the requested bits whose slot is filled: a mask for ids 1, 2 and 3 with slots 1 and 3
    // filled gives the bits of 1 and 3.
    for (int id = 0; id < MaxChannels; ++id)
        if ((mask & (std::uint32_t(1) << id)) && m_channels[id])
            result |= std::uint32_t(1) << id;
    return result;
}

PixelFormat PixelPlane::pixelFormat(std::uint32_t mask) const
{
    mask &= SlotsMask;
    PixelFormat format;
    PlaneLock guard(*this);
    // Entries come out in ascending id order, and the loop ends early once the format is full.
    for (int id = 0; id < MaxChannels && format.count() < PixelFormat::MaxEntries; ++id)
        if ((mask & (std::uint32_t(1) << id)) && m_channels[id])
            format.append(ChannelId(id), m_channels[id]->type());
    return format;
}

ChannelType PixelPlane::colorChannelType() const
{
    PlaneLock guard(*this);
    if (m_commonType != 0)
        return m_commonType;
    ChannelType shared = ChannelType(0);
    // Without a common type the color channels may still agree: 8-bit colors beside a 16-bit
    // channel outside this range give the 8-bit type. No color channel, or two of different types,
    // gives 0.
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id) {
        if (!m_channels[id])
            continue;
        const ChannelType t = m_channels[id]->type();
        if (shared == 0)
            shared = t;
        else if (t != shared)
            return ChannelType(0);
    }
    return shared;
}

bool PixelPlane::profileMatches(const ProfilePtr& profile) const
{
    // A plane without extent, or a missing profile, has nothing to contradict and counts as a
    // match.
    if ((m_size.width == 0 && m_size.height == 0) || !profile)
        return true;
    std::uint32_t expected = 0;
    // The set of color channels must fit a case exactly: red and green without blue ends in the
    // default. Channels outside ColorChannelsMask play no part.
    switch (channelMask(ColorChannelsMask)) {
    case channelBit(ChannelId_Gray):
        expected = CMM::SigOf("GRAY");
        break;
    case channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue):
    case channelBit(ChannelId_Indexed):
        expected = CMM::SigOf("RGB ");
        break;
    case channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow)
        | channelBit(ChannelId_Black):
        expected = CMM::SigOf("CMYK");
        break;
    case channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B):
        expected = CMM::SigOf("Lab ");
        break;
    default:
        return false;
    }
    return profile->colorSpace == expected;
}

// ---- resize ----------------------------------------------------------------

void PixelPlane::resize(const ISize& size, bool keepContent)
{
    // Destroyed after the lock is released, taking the old channels with it.
    PixelPlane replacement;
    replacement.takeGeometry(size);
    replacement.m_palette = m_palette;
    replacement.m_profile = m_profile;

    PlaneLock guard(*this);
    replacement.m_channelCount = m_channelCount;
    replacement.m_commonType = m_commonType;
    // The new channels are gathered in the replacement while this plane stays as it was, so an
    // exception in an allocation leaves it unchanged. The replacement is local to this call and
    // needs no lock.
    for (int id = 0; id < MaxChannels; ++id) {
        const DataChannel::shared_ptr_t& ch = m_channels[id];
        if (!ch)
            continue;
        if (ch->size() == size) {
            // Already the right size, so the channel is shared rather than rebuilt, and its
            // content stays even without keepContent.
            replacement.m_channels[id] = ch;
        } else if (keepContent) {
            // A private tile-sharing copy, so other holders keep the old size.
            DataChannel::shared_ptr_t copy(new DataChannel(*ch));
            copy->resize(size, true);
            replacement.m_channels[id].swap(copy);
        } else {
            replacement.m_channels[id] = new DataChannel(size, ch->type());
        }
    }
    // Exchanged field by field: swap() would take this plane's lock again.
    std::swap(m_size, replacement.m_size);
    std::swap(m_tilesX, replacement.m_tilesX);
    std::swap(m_tilesY, replacement.m_tilesY);
    std::swap(m_channelCount, replacement.m_channelCount);
    std::swap(m_commonType, replacement.m_commonType);
    m_palette.swap(replacement.m_palette);
    m_profile.swap(replacement.m_profile);
    for (int id = 0; id < MaxChannels; ++id)
        m_channels[id].swap(replacement.m_channels[id]);
}

// ---- private helpers -------------------------------------------------------

void PixelPlane::takeGeometry(const ISize& size)
{
    // Sets just the plane's own numbers; channels already in the slots keep their size, so the
    // callers match the two.
    m_size = size;
    m_tilesX = tilesFor(size.width);
    m_tilesY = tilesFor(size.height);
}

// With the lock held: one channel gives the plane its type; a channel of
// another type clears the common type.
void PixelPlane::applyCommonTypeRule(ChannelType newType)
{
    // Once 0, the common type stays 0 here while there are several channels: with two 8-bit
    // channels, converting one to 16-bit gives 0, and converting the other as well leaves 0.
    // removeChannel is where the remaining types are compared again.
    if (m_channelCount == 1)
        m_commonType = newType;
    else if (newType != m_commonType)
        m_commonType = ChannelType(0);
}

// With the lock held, after a channel was removed.
void PixelPlane::recomputeCommonTypeLocked()
{
    if (m_channelCount == 0) {
        m_commonType = ChannelType(0);
        return;
    }
    // A common type that held for all channels still holds for those that remain.
    if (m_commonType != 0)
        return;
    ChannelType shared = ChannelType(0);
    // Removing the 16-bit channel from two 8-bit ones and a 16-bit one finds 8-bit twice and
    // restores that type. If the rest still differ, the early return leaves 0.
    for (int id = 1; id < MaxChannels; ++id) {
        if (!m_channels[id])
            continue;
        const ChannelType t = m_channels[id]->type();
        if (shared == 0)
            shared = t;
        else if (t != shared)
            return;
    }
    m_commonType = shared;
}

} // namespace Ilvex::DataStorage
