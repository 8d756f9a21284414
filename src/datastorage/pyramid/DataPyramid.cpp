/*
 * Holds an image as a chain of levels, each half the size of the one before, and fills them in 64
 * x 64 tiles only when they are read. One level is the base and supplies the data; a read
 * elsewhere recurses towards it, and an invalidation runs from it outwards. Valid bits per tile
 * and channel say what has been made, while dirty regions stop repeated invalidations early. One
 * mutex per pyramid guards this bookkeeping and a spin lock per level guards the channel slots.
 * Changes gather in a region in level 0 coordinates until a signal carrying a transaction number
 * announces them.
 */
#include "datastorage/pyramid/DataPyramid.h"

#include "cmm/profile/Profile.h"
#include "datastorage/pyramid/PyramidDetail.h"
#include "datastorage/resample/Resample.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ilvex::DataStorage {

using namespace PyramidDetail;

namespace {

// The process-wide transaction counter. Numbers are drawn on the thread that
// changes pyramids; the atomic only keeps a stray draw elsewhere defined.
std::atomic<int> g_transaction{0};

// Refuses a channel the pyramid cannot hold; the process ends, with the
// message naming the first offending entry.
struct ChannelValidator {
    // Has to be set before the first check(), because the palette rules are applied to each
    // channel as it comes.
    bool hasPalette = false;
    bool first = true;
    // Type of the first accepted channel; the later ones have to match it, so a pyramid holds a
    // single channel type.
    int firstType = 0;

    void check(int id, int type)
    {
        // Id 0 stands for no channel and is passed over without looking at its type.
        if (id == 0)
            return;
        if (id < 1 || id > 16)
            qFatal("Unsupported ChannelId: %d\n", id);
        if (id == ChannelId_Indexed && !hasPalette)
            qFatal("For indexed mode, palette must be defined\n");
        // A palette admits the indexed channel alone, so even an alpha channel next to it ends the
        // process.
        if (id != ChannelId_Indexed && hasPalette)
            qFatal("Unsupported ChannelId: %d with palette\n", id);
        // User types (positive) and codes beyond the built-in ones cannot be
        // reduced by the kernels.
        if (!isBuiltinType(type))
            qFatal("Unsupported ChannelType: %d\n", type);
        if (first) {
            first = false;
            firstType = type;
            if (type != ChannelType_UInt8 && hasPalette)
                qFatal("Palette supported only 8bit channel type\n");
        } else if (type != firstType) {
            qFatal("Expected ChannelType: %d\n", firstType);
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Geometry

int levelCount(const ISize& size)
{
    // Counts 64-pixel tiles along the longer side, rounded up. For 1000 x 500 that is 16, and the
    // loop doubles span 1, 2, 4, 8 up to 16, giving 5 levels with widths 1000, 500, 250, 125 and
    // 63. The last one fits in one tile.
    const int n = std::max((size.width + 63) / 64, (size.height + 63) / 64);
    if (n <= 0)
        return 0;
    int count = 1;
    for (long long span = 1; span < n; span *= 2)
        ++count;
    return count;
}

ISize halvedLevelSize(const ISize& size)
{
    // Rounds up so that an odd last row or column still has a pixel in the coarser level: 125
    // becomes 63. A side never falls below 1.
    return ISize(std::max(1, (size.width + 1) >> 1), std::max(1, (size.height + 1) >> 1));
}

// ---------------------------------------------------------------------------
// Level

DataPyramidLevel::~DataPyramidLevel() = default;

// Spin lock for short sections. The inner loop only reads, so waiting threads do not keep claiming
// the cache line for writing. It is not recursive: a thread that locks the same level twice waits
// forever.
void DataPyramidLevel::lock() const
{
    while (m_lock.exchange(1, std::memory_order_acquire) != 0) {
        while (m_lock.load(std::memory_order_relaxed) != 0) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
}

void DataPyramidLevel::unlock() const
{
    // Release pairs with the acquire in lock(), so the next holder sees every slot change made
    // under the lock.
    m_lock.store(0, std::memory_order_release);
}

// One mutex serves all levels of the pyramid, so it must not be held when calling a method that
// takes it again, on whichever level.
std::mutex& DataPyramidLevel::stateMutex() const
{
    return m_owner->m_stateMutex;
}

bool DataPyramidLevel::isBase() const
{
    return m_owner && m_owner->baseLevel() == m_index;
}

void DataPyramidLevel::init(DataPyramid* owner, int index, const ISize& size, const PixelFormat& format,
                            bool isBase, const PixelPlane* shareFrom)
{
    m_owner = owner;
    m_index = index;
    m_size = size;
    m_tilesX = (size.width + 63) / 64;
    m_tilesY = (size.height + 63) / 64;
    for (int i = 0; i < format.count(); ++i) {
        const int id = int(format.entry(i).id);
        if (id <= 0 || id >= MaxChannels)
            continue;
        const ChannelType type = format.entry(i).type;
        // Only the plane constructor passes a source. Level 0 then uses the plane's channel
        // objects directly, and the reference count makes a later write through channelForWrite go
        // to a copy.
        if (shareFrom) {
            // The plane's own channel object (the caller holds the plane's
            // lock). A channel that does not have the plane's size would
            // break the reductions: it gets a resized tile-sharing copy.
            const DataChannel::shared_ptr_t& src = shareFrom->slotLocked(id);
            if (src && src->size() == size) {
                m_channels[id] = src;
                continue;
            }
            if (src) {
                DataChannel::shared_ptr_t copy(new DataChannel(*src));
                copy->resize(size, true);
                m_channels[id] = copy;
                continue;
            }
        }
        m_channels[id] = new DataChannel(size, type);
    }
    // Everything starts dirty and, away from the base, with no valid tile, so the first read of a
    // tile computes it.
    m_dirtyRegion.assign(rect());
    // The base has no valid bits at all; isTileValid() relies on the empty vector to recognise it.
    if (isBase)
        m_validBits.clear();
    else
        m_validBits.assign(size_t(tileCount()), 0);
}

void DataPyramidLevel::copyFrom(DataPyramid* owner, const DataPyramidLevel& src)
{
    m_owner = owner;
    m_index = src.m_index;
    m_size = src.m_size;
    m_tilesX = src.m_tilesX;
    m_tilesY = src.m_tilesY;
    {
        // The source's state mutex is released before its level lock is taken, which keeps to the
        // order used in computeTiles, where the state mutex is the inner lock.
        std::lock_guard<std::mutex> g(src.stateMutex());
        m_dirtyRegion = src.m_dirtyRegion;
        m_validBits = src.m_validBits;
    }
    LevelGuard g(src);
    for (int id = 0; id < MaxChannels; ++id)
        if (src.m_channels[id])
            m_channels[id] = new DataChannel(*src.m_channels[id]);
}

void DataPyramidLevel::tileSpan(const IRect& r, int& tx0, int& ty0, int& tx1, int& ty1) const
{
    // Pixels to tiles, with an exclusive end: 0..130 gives tiles 0..3, that is 0, 1 and 2.
    tx0 = r.left >> 6;
    ty0 = r.top >> 6;
    tx1 = (r.right + 63) >> 6;
    ty1 = (r.bottom + 63) >> 6;
    // A span without width on a tile border would yield no tile; left = right = 64 gives 1..1 and
    // is widened to 1..2.
    if (tx1 == tx0)
        tx1 = tx0 + 1;
    if (ty1 == ty0)
        ty1 = ty0 + 1;
    // Never outside the tile grid, whatever the caller passed.
    tx0 = std::max(tx0, 0);
    ty0 = std::max(ty0, 0);
    tx1 = std::min(tx1, m_tilesX);
    ty1 = std::min(ty1, m_tilesY);
}

// Makes the tiles under rect valid for one channel. For each missing tile it first has the
// neighbouring level nearer the base compute the source area, then reduces or enlarges that area
// into the tile. The state mutex and level locks must not be held by the caller, since both are
// taken here and in the recursion.
void DataPyramidLevel::computeTiles(const IRect& rect, ChannelId id) const
{
    DataPyramid* p = m_owner;
    int base;
    {
        std::lock_guard<std::mutex> g(p->m_stateMutex);
        // Taking the area out of the dirty region arms the next invalidation: invalidateLocked
        // stops when the region does not grow. It is done for the base too, where no tile work
        // follows.
        m_dirtyRegion.subtract(alignOut(rect));
        base = p->m_baseLevel.load(std::memory_order_relaxed);
    }
    // The base holds the data itself and has no valid bits to index.
    if (m_index == base)
        return;
    if (int(id) <= 0 || int(id) >= MaxChannels)
        return;
    {
        LevelGuard g(*this);
        if (!m_channels[id])
            return;
    }
    const IRect r = rect.intersected(this->rect());
    if (r.isEmpty())
        return;

    const bool coarser = m_index > base;
    // The neighbour one step closer to the base. It exists because this level is not the base and
    // the base is a level of the pyramid.
    const DataPyramidLevel& F = *p->m_levels[size_t(m_index + (coarser ? -1 : 1))];
    // Averaging palette indices would give unrelated colours, so indexed data always takes the
    // nearest kernel.
    const bool smooth = !p->m_palette && p->m_smoothReduction != 0;
    const std::int32_t bit = std::int32_t(1u << unsigned(id));

    int tx0, ty0, tx1, ty1;
    tileSpan(r, tx0, ty0, tx1, ty1);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const int tile = ty * m_tilesX + tx;
            {
                // The mutex is held only for this look. The recursion below locks it again, which
                // would deadlock on a std::mutex still held here.
                std::lock_guard<std::mutex> g(p->m_stateMutex);
                if (m_validBits[size_t(tile)] & bit)
                    continue;
            }
            const IRect full(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64);
            const IRect D = full.intersected(this->rect());
            IRect S, kernelDst = D, kernelSrc;
            if (coarser) {
                // Twice the tile's coordinates, clipped to the finer level. For a level 100 wide
                // made from one 199 wide, tile 1 covers 64..100 and asks for 128..200, cut to
                // 128..199.
                S = IRect(tx * 128, ty * 128, 2 * D.right, 2 * D.bottom).intersected(F.rect());
                kernelSrc = S;
            } else {
                // Half the coordinates, with the end rounded up so that an odd last pixel has a
                // source: 64..99 needs 32..50.
                S = IRect(tx * 32, ty * 32, (D.right + 1) / 2, (D.bottom + 1) / 2).intersected(F.rect());
                // The whole tile against its exact half: an edge tile of odd
                // size keeps the factor 2 (the kernel touches only the parts
                // inside both channels).
                kernelDst = full;
                kernelSrc = IRect(tx * 32, ty * 32, tx * 32 + 32, ty * 32 + 32);
            }
            // Each step moves one level closer to the base, so the recursion ends there. It runs
            // before the locks below are taken, since it locks F itself.
            F.computeTiles(S, id);

            // The level farther from the base is locked first, then its source, then the state
            // mutex. As all computing runs towards the base, threads take these locks in the same
            // order and cannot wait on each other in a ring.
            LevelGuard gl(*this);
            LevelGuard gf(F);
            {
                // Another reader may have made the tile meanwhile.
                std::lock_guard<std::mutex> g(p->m_stateMutex);
                if (m_validBits[size_t(tile)] & bit)
                    continue;
            }
            DataChannel::shared_ptr_t& slot = m_channels[id];
            // Someone else still holds this channel object, for example through channelRef().
            // Writing the tile into a copy leaves what they hold unchanged.
            if (slot->refCount() >= 2)
                slot = new DataChannel(*slot);
            DataChannel& dst = *slot;
            const DataChannel& src = *F.m_channels[id];
            if (coarser) {
                if (smooth)
                    reduceBy2Smooth(dst, src, kernelDst, kernelSrc, nullptr);
                else
                    reduceBy2Nearest(dst, src, kernelDst, kernelSrc, nullptr);
            } else {
                resampleNearest(dst, src, kernelDst, kernelSrc, nullptr);
            }
            // Valid only once the tile holds its data.
            std::lock_guard<std::mutex> g(p->m_stateMutex);
            // OR keeps the bits of other channels already made for the same tile.
            m_validBits[size_t(tile)] |= bit;
        }
    }
}

// The channel is not looked at: the tiles lose their valid bits for all channels.
void DataPyramidLevel::invalidate(const IRect& rect, ChannelId)
{
    if (rect.isEmpty())
        return;
    std::lock_guard<std::mutex> g(stateMutex());
    invalidateLocked(rect, m_owner->m_baseLevel.load(std::memory_order_relaxed));
}

// The caller holds the state mutex, which lets the recursion go through the levels without locking
// again. Each level marks the area dirty, clears its valid bits and passes the area on, away from
// the base.
void DataPyramidLevel::invalidateLocked(const IRect& rect, int base)
{
    const IRect r = alignOut(rect).intersected(this->rect());
    if (r.isEmpty())
        return;
    DataPyramid* p = m_owner;
    // The growth is noted now but tested only after the changed region has been updated, so a
    // repeated change on the base is still recorded for the signal.
    const bool grew = m_dirtyRegion.add(r);
    if (m_index == base) {
        const int k = m_index;
        // Scales base coordinates up to level 0: with base level 2, 64..128 becomes 256..512.
        // Level sizes are rounded up, so the result can pass the edge and is clipped.
        const IRect scaled(r.left << k, r.top << k, r.right << k, r.bottom << k);
        p->m_changedRegion.add(scaled.intersected(p->m_levels.front()->rect()));
    }
    // The area was already dirty, so the levels farther out have been told and no read has cleared
    // it since.
    if (!grew)
        return;
    if (m_index != base) {
        int tx0, ty0, tx1, ty1;
        tileSpan(r, tx0, ty0, tx1, ty1);
        bool anyValid = false;
        for (int ty = ty0; ty < ty1; ++ty)
            for (int tx = tx0; tx < tx1; ++tx) {
                std::int32_t& w = m_validBits[size_t(ty * m_tilesX + tx)];
                anyValid |= w != 0;
                w = 0;
            }
        // Farther tiles are made from the tiles here, so with no valid bit among these the walk
        // can stop.
        if (!anyValid)
            return;
    }
    const int n = int(p->m_levels.size());
    // Rounded outwards, so a pixel partly covered is included: a right edge of 125 becomes 63.
    // From the base both this branch and the next can run; from other levels only the one leading
    // away from it.
    if (m_index + 1 < n && m_index >= base)
        p->m_levels[size_t(m_index + 1)]->invalidateLocked(
            IRect(r.left / 2, r.top / 2, (r.right + 1) / 2, (r.bottom + 1) / 2), base);
    if (m_index > 0 && m_index <= base)
        p->m_levels[size_t(m_index - 1)]->invalidateLocked(
            IRect(r.left * 2, r.top * 2, r.right * 2, r.bottom * 2), base);
}

// Brings the part of rect inside the level up to date before handing out the channel. The pointer
// is borrowed, and a later copy on write can put another object in the slot; channelRef() gives a
// counted reference instead. Null means the level does not have the channel.
const DataChannel* DataPyramidLevel::channelIn(const IRect& rect, ChannelId id) const
{
    if (int(id) < 0 || int(id) >= MaxChannels)
        return nullptr;
    const IRect r = rect.intersected(this->rect());
    if (!r.isEmpty())
        computeTiles(r, id);
    LevelGuard g(*this);
    return m_channels[id].get();
}

DataChannel* DataPyramidLevel::channelForWrite(const IRect& rect, ChannelId id)
{
    if (int(id) < 0 || int(id) >= MaxChannels)
        return nullptr;
    const IRect r = rect.intersected(this->rect());
    if (!r.isEmpty()) {
        // Order matters: computing first fills tiles that the caller may overwrite only in part
        // and takes the area out of the dirty region, so that invalidate() sees it grow and
        // reaches the dependent levels.
        computeTiles(r, id);
        invalidate(r, id);
    }
    LevelGuard g(*this);
    DataChannel::shared_ptr_t& slot = m_channels[id];
    // A channel shared with a plane or another holder is replaced by a copy, so the caller's
    // writes stay within this pyramid.
    if (slot && slot->refCount() > 1)
        slot = new DataChannel(*slot);
    return slot.get();
}

// Hands out the slot as it is, without computing tiles. While the reference lives, writes to the
// level go to a copy, so the holder keeps the earlier content.
DataChannel::shared_ptr_t DataPyramidLevel::channelRef(ChannelId id) const
{
    if (int(id) < 0 || int(id) >= MaxChannels)
        return {};
    LevelGuard g(*this);
    return m_channels[id];
}

PixelFormat DataPyramidLevel::pixelFormat(std::uint32_t mask) const
{
    PixelFormat f;
    LevelGuard g(*this);
    // Walks the ids upwards, so the entries come out in ascending id order whatever order the
    // level was built with.
    for (int id = 0; id < MaxChannels; ++id)
        if ((mask & channelBit(id)) && m_channels[id])
            f.append(ChannelId(id), m_channels[id]->type());
    return f;
}

std::uint32_t DataPyramidLevel::channelMask(std::uint32_t mask) const
{
    std::uint32_t m = 0;
    LevelGuard g(*this);
    for (int id = 0; id < MaxChannels; ++id)
        if ((mask & channelBit(id)) && m_channels[id])
            m |= channelBit(id);
    return m;
}

ChannelType DataPyramidLevel::channelType(ChannelId id) const
{
    if (int(id) < 0 || int(id) >= MaxChannels)
        return ChannelType(0);
    LevelGuard g(*this);
    // Asking for no particular channel returns the type of the first one present, which speaks for
    // all since the validator demands a single type.
    if (id == ChannelId_None) {
        for (int i = 0; i < MaxChannels; ++i)
            if (m_channels[i])
                return m_channels[i]->type();
        return ChannelType(0);
    }
    return m_channels[id] ? m_channels[id]->type() : ChannelType(0);
}

int DataPyramidLevel::channelCount() const
{
    int n = 0;
    LevelGuard g(*this);
    for (int id = 0; id < MaxChannels; ++id)
        n += m_channels[id] ? 1 : 0;
    return n;
}

bool DataPyramidLevel::hasChannel(ChannelId id) const
{
    if (int(id) < 0 || int(id) >= MaxChannels)
        return false;
    LevelGuard g(*this);
    return bool(m_channels[id]);
}

const DataPalette::ptr_t& DataPyramidLevel::palette() const
{
    return m_owner->m_palette;
}

const ProfilePtr& DataPyramidLevel::profile() const
{
    return m_owner->m_profile;
}

RectRegion DataPyramidLevel::dirtyRegion() const
{
    std::lock_guard<std::mutex> g(stateMutex());
    return m_dirtyRegion;
}

std::vector<std::int32_t> DataPyramidLevel::validBits() const
{
    std::lock_guard<std::mutex> g(stateMutex());
    return m_validBits;
}

bool DataPyramidLevel::isTileValid(int tile, ChannelId id) const
{
    std::lock_guard<std::mutex> g(stateMutex());
    // The base is answered before the range checks, so it reports true for whatever tile or id is
    // asked.
    if (m_validBits.empty())
        return m_owner->m_baseLevel.load(std::memory_order_relaxed) == m_index;
    if (tile < 0 || size_t(tile) >= m_validBits.size() || int(id) < 0 || int(id) >= 32)
        return false;
    return (m_validBits[size_t(tile)] & std::int32_t(1u << unsigned(id))) != 0;
}

// ---------------------------------------------------------------------------
// Pyramid: construction

DataPyramid::DataPyramid() = default;

DataPyramid::DataPyramid(const PixelPlane& plane)
{
    PixelFormat format;
    ChannelValidator v;
    v.hasPalette = bool(plane.palette());
    // The mask covers ids 1..17. Id 17 passes the loop but is refused by the validator, so a plane
    // holding it ends the process rather than losing the channel silently.
    const std::uint32_t mask = plane.channelMask(0x3fffeu);
    for (int id = 1; id <= 17; ++id) {
        if (!(mask & channelBit(id)))
            continue;
        const ChannelType type = plane.channelType(ChannelId(id));
        v.check(id, type);
        format.append(ChannelId(id), type);
    }
    init(plane.size(), format, plane.palette(), plane.profile(), &plane);
}

DataPyramid::DataPyramid(const DataPalette::ptr_t& palette, const ISize& size, const ProfilePtr& profile)
{
    // Indexed data is reduced by picking pixels. A null palette does not get past init(), which
    // refuses the indexed channel without one.
    m_smoothReduction = 0;
    init(size, PixelFormat({ChannelId_Indexed}, ChannelType_UInt8), palette, profile, nullptr);
}

DataPyramid::DataPyramid(ChannelType type, const ISize& size)
{
    init(size, PixelFormat({ChannelId_Alpha}, type), {}, {}, nullptr);
}

DataPyramid::DataPyramid(std::uint32_t channelMask, ChannelType type, const ISize& size,
                         const ProfilePtr& profile)
{
    // Validated id by id here, so that a mask with more bits than a format
    // holds still names the first id that is refused.
    PixelFormat format;
    ChannelValidator v;
    // Starts at 1, so bit 0 of the mask is ignored. The loop runs to 31 to make high bits reach
    // the validator.
    for (int id = 1; id < 32; ++id)
        if (channelMask & channelBit(id)) {
            v.check(id, type);
            format.append(ChannelId(id), type);
        }
    init(size, format, {}, profile, nullptr);
}

DataPyramid::DataPyramid(const PixelFormat& format, const ISize& size, const ProfilePtr& profile)
{
    init(size, format, {}, profile, nullptr);
}

DataPyramid::DataPyramid(std::uint32_t channelMask, ChannelType type, const ISize& size)
    : DataPyramid(channelMask, type, size, ProfilePtr())
{
}

DataPyramid::DataPyramid(const PixelFormat& format, const ISize& size) : DataPyramid(format, size, ProfilePtr()) {}

// QObject cannot be copied, so the new object starts without parent or connections. The levels are
// rebuilt one by one with this pyramid as their owner.
DataPyramid::DataPyramid(const DataPyramid& other) : QObject(nullptr)
{
    m_baseLevel.store(other.baseLevel(), std::memory_order_relaxed);
    m_palette = other.m_palette;
    m_profile = other.m_profile;
    m_smoothReduction = other.m_smoothReduction;
    m_levels.reserve(other.m_levels.size());
    for (const auto& src : other.m_levels) {
        std::unique_ptr<Level> l(new Level());
        l->copyFrom(this, *src);
        m_levels.push_back(std::move(l));
    }
    // The copy counts as changed everywhere, so its first emitUpdated() sends a signal.
    if (!m_levels.empty())
        m_changedRegion.assign(m_levels.front()->rect());
}

DataPyramid::~DataPyramid() = default;

void DataPyramid::init(const ISize& size, const PixelFormat& format, const DataPalette::ptr_t& palette,
                       const ProfilePtr& profile, const PixelPlane* shareFrom)
{
    // Runs for every constructor that builds levels from a format, before any member is set, so a
    // refused channel is never allocated.
    ChannelValidator v;
    v.hasPalette = bool(palette);
    for (int i = 0; i < format.count(); ++i)
        v.check(int(format.entry(i).id), int(format.entry(i).type));

    m_palette = palette;
    m_profile = profile;

    // A size with a side below 1 gets one 64 x 64 level.
    const ISize s = pyramidSize(size);
    // Qualified because the member levelCount() would otherwise hide the free function that takes
    // a size.
    const int n = DataStorage::levelCount(s);
    m_baseLevel.store(0, std::memory_order_relaxed);
    m_levels.clear();
    m_levels.reserve(size_t(n));
    ISize ls = s;
    for (int j = 0; j < n; ++j) {
        std::unique_ptr<Level> l(new Level());
        if (j == 0 && shareFrom) {
            // DataPyramidLevel::init reads the plane's slots without locking, so the guard has to
            // span the call. Only level 0 shares; the coarser levels get new channels.
            PlaneGuard g(*shareFrom);
            l->init(this, j, ls, format, true, shareFrom);
        } else {
            l->init(this, j, ls, format, j == 0, nullptr);
        }
        m_levels.push_back(std::move(l));
        ls = halvedLevelSize(ls);
    }
    // Level 0 was just marked dirty as a whole, so the entire image is pending for the first
    // signal.
    m_changedRegion = m_levels.front()->m_dirtyRegion;
}

// ---------------------------------------------------------------------------
// Pyramid: transactions and queries

int DataPyramid::transactionAfter(int t)
{
    // Counts in unsigned so that passing the largest int wraps instead of overflowing. Zero is
    // skipped: after -1 comes 1.
    int next = int(unsigned(t) + 1u);
    if (next == 0)
        next = int(unsigned(t) + 2u);
    return next;
}

int DataPyramid::nextTransaction()
{
    int cur = g_transaction.load(std::memory_order_relaxed);
    // A failed exchange reloads cur, so the number is worked out again from the current counter
    // and no two draws get the same one between wraps.
    while (!g_transaction.compare_exchange_weak(cur, transactionAfter(cur), std::memory_order_relaxed)) {
    }
    return transactionAfter(cur);
}

void DataPyramid::setTransactionCounter(int value)
{
    // The value itself is not handed out next; the following draw returns the number after it.
    g_transaction.store(value, std::memory_order_relaxed);
}

ISize DataPyramid::size() const
{
    return m_levels.empty() ? ISize(0, 0) : m_levels.front()->size();
}

ISize DataPyramid::baseSize() const
{
    return m_levels.empty() ? ISize(0, 0) : base().size();
}

IRect DataPyramid::rect() const
{
    const ISize s = size();
    return IRect(0, 0, s.width, s.height);
}

std::uint32_t DataPyramid::channelSet() const
{
    // Level 0 can answer for the pyramid because init() gives all levels the same format.
    return m_levels.empty() ? 0u : m_levels.front()->channelMask(0x3fffeu);
}

ChannelType DataPyramid::channelType() const
{
    return m_levels.empty() ? ChannelType(0) : m_levels.front()->channelType(ChannelId_None);
}

RectRegion DataPyramid::changedRegion() const
{
    std::lock_guard<std::mutex> g(m_stateMutex);
    return m_changedRegion;
}

// ---------------------------------------------------------------------------
// Pyramid: access

const DataChannel* DataPyramid::channel(ChannelId id) const
{
    if (m_levels.empty())
        return nullptr;
    const Level& b = base();
    return b.channelIn(b.rect(), id);
}

DataChannel* DataPyramid::channelForWrite(ChannelId id)
{
    if (m_levels.empty())
        return nullptr;
    // The whole base is opened for writing, so everything derived from it is invalidated; for a
    // small edit the level's own method with a rect costs less.
    Level& b = base();
    return b.channelForWrite(b.rect(), id);
}

int DataPyramid::levelForScale(double& scale) const
{
    const int n = levelCount();
    if (n <= 0)
        return 0;
    const double e = double(1e-6f);
    int i = 0;
    // Finds the first level whose own scale is not above the request. The negated comparison also
    // lets a NaN run through to the end instead of matching.
    while (i < n && !(scale + e >= std::ldexp(1.0, -i)))
        ++i;
    if (i == 0)
        return 0;
    int result;
    // Smaller than every level: the coarsest is used and reduced further. With 3 levels, 0.1 gives
    // level 2 and a scale of 0.4.
    if (i == n)
        result = n - 1;
    else
        result = std::fabs(scale - std::ldexp(1.0, -i)) <= e ? i : i - 1;
    scale = scale / std::ldexp(1.0, -result);
    return result;
}

// Makes another level the source of the data. With compute, its content is first derived from the
// old base; without it, whatever the level holds now becomes the source and all other levels are
// to be made again.
void DataPyramid::setBaseLevel(int level, bool compute)
{
    const int old = baseLevel();
    if (level == old || level < 0 || level >= levelCount())
        return;
    std::int32_t mask = 0;
    if (compute) {
        Level& k = *m_levels[size_t(level)];
        const std::uint32_t set = channelSet();
        for (int id = 1; id < Level::MaxChannels; ++id)
            if (set & channelBit(id)) {
                // Done before the mutex is taken, because computeTiles locks it itself.
                k.computeTiles(k.rect(), ChannelId(id));
                mask |= std::int32_t(channelBit(id));
            }
    }
    std::lock_guard<std::mutex> g(m_stateMutex);
    Level& o = *m_levels[size_t(old)];
    // The old base had no valid bits, so it needs a full table before it can be treated as a
    // derived level; the new base gives its table up.
    o.m_validBits.assign(size_t(o.tileCount()), 0);
    m_baseLevel.store(level, std::memory_order_release);
    m_levels[size_t(level)]->m_validBits.clear();
    if (compute) {
        // The new base was just made from this data, so the old base stays valid for each channel
        // that was computed.
        std::fill(o.m_validBits.begin(), o.m_validBits.end(), mask);
    } else {
        for (auto& l : m_levels) {
            l->m_dirtyRegion.add(l->rect());
            // The new base's table is empty by now, so the fill does nothing there.
            std::fill(l->m_validBits.begin(), l->m_validBits.end(), 0);
        }
    }
    m_changedRegion.assign(m_levels.front()->rect());
}

void DataPyramid::swap(DataPyramid& other)
{
    if (&other == this)
        return;
    {
        // Locks both mutexes without a fixed order, so two threads swapping the same pair the
        // other way round do not deadlock.
        std::scoped_lock g(m_stateMutex, other.m_stateMutex);
        const int b = m_baseLevel.load(std::memory_order_relaxed);
        m_baseLevel.store(other.m_baseLevel.load(std::memory_order_relaxed), std::memory_order_release);
        other.m_baseLevel.store(b, std::memory_order_release);
        m_levels.swap(other.m_levels);
        m_palette.swap(other.m_palette);
        m_profile.swap(other.m_profile);
        std::swap(m_smoothReduction, other.m_smoothReduction);
        // Levels reach the mutex, the base level and the palette through their owner, so the
        // pointer has to follow them before the locks are released.
        for (auto& l : m_levels)
            l->m_owner = this;
        for (auto& l : other.m_levels)
            l->m_owner = &other;
    }
    // One number for both signals lets receivers see that they belong to the same change.
    const int t = nextTransaction();
    for (DataPyramid* p : {this, &other}) {
        {
            // The region is set before the signal so that receivers can read it, and the lock ends
            // first because changedRegion() takes the same mutex from a directly connected slot.
            std::lock_guard<std::mutex> g(p->m_stateMutex);
            if (p->m_levels.empty())
                p->m_changedRegion.clear();
            else
                p->m_changedRegion.assign(p->m_levels.front()->rect());
        }
        emit p->Recreated(t);
        std::lock_guard<std::mutex> g(p->m_stateMutex);
        p->m_changedRegion.clear();
    }
}

// The region is cleared only after the signal, so directly connected slots can still ask
// changedRegion() what changed. The mutex is not held while they run.
void DataPyramid::emitAndClear(void (DataPyramid::*signal)(int))
{
    const int t = nextTransaction();
    (this->*signal)(t);
    std::lock_guard<std::mutex> g(m_stateMutex);
    m_changedRegion.clear();
}

void DataPyramid::emitUpdated()
{
    {
        // This lock has its own block because emitAndClear() locks the mutex again. With nothing
        // pending, no signal is sent and no transaction number is used up.
        std::lock_guard<std::mutex> g(m_stateMutex);
        if (m_changedRegion.isEmpty())
            return;
    }
    emitAndClear(&DataPyramid::Updated);
}

} // namespace Ilvex::DataStorage
