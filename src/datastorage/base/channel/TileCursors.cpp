/*
 * Moves read and write cursors over the numbered tiles of a channel while keeping the tile under
 * each cursor pinned. A cursor holds the channel, a tile number, the pinned tile and a pointer to
 * its data; off the grid, the last two are null. Read cursors pin and unpin the tile directly,
 * while write cursors get it from pinForWrite and hand it back through completeWrite together with
 * its slot number and check mode. Copies take a pin of their own, so each cursor gives back
 * exactly what it holds. The neighbourhood moves five read cursors together, parking those that
 * fall outside the grid at -1.
 */
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/Logging.h"

namespace Ilvex::DataStorage {

// ---------------------------------------------------------------------------
// Read cursor

DataChannel::TileReadOnly::TileReadOnly(const DataChannel* channel, int tileNum)
    : channel_(channel), tNum_(tileNum)
{
    attach();
}

DataChannel::TileReadOnly::TileReadOnly(const DataChannel& channel) : channel_(&channel) {}

DataChannel::TileReadOnly::TileReadOnly(const TileReadOnly& o)
    : channel_(o.channel_), tNum_(o.tNum_), data_(o.data_), tile_(o.tile_)
{
    if (tile_)
        tile_->pin(0);
}

DataChannel::TileReadOnly& DataChannel::TileReadOnly::operator=(const TileReadOnly& o)
{
    // Pinning the new tile before unpinning the old one keeps the count above zero when both are
    // the same tile, as in self-assignment.
    if (o.tile_)
        o.tile_->pin(0);
    Tile* old = tile_;
    channel_ = o.channel_;
    tNum_ = o.tNum_;
    data_ = o.data_;
    tile_ = o.tile_;
    if (old)
        old->unpin(0);
    return *this;
}

DataChannel::TileReadOnly& DataChannel::TileReadOnly::operator=(const DataChannel& channel)
{
    Tile* old = tile_;
    channel_ = &channel;
    tNum_ = -1;
    data_ = nullptr;
    tile_ = nullptr;
    if (old)
        old->unpin(0);
    return *this;
}

DataChannel::TileReadOnly::~TileReadOnly()
{
    detachTile();
}

bool DataChannel::TileReadOnly::isOnTile() const
{
    // The unsigned comparison rejects negative numbers too: -1 becomes 4294967295, which is not
    // below any tile count. An empty channel has no valid number at all.
    return channel_ && unsigned(tNum_) < unsigned(channel_->tileCount());
}

void DataChannel::TileReadOnly::attach()
{
    if (!isOnTile()) {
        data_ = nullptr;
        tile_ = nullptr;
        return;
    }
    Tile* t = channel_->lockChecked(size_t(tNum_));
    // The pin is taken while the slot is still locked, so the tile cannot be swapped out of the
    // slot between reading it and pinning it.
    t->pin(0);
    channel_->unlockSlot(size_t(tNum_));
    tile_ = t;
    data_ = t->data;
}

void DataChannel::TileReadOnly::detachTile()
{
    if (Tile* t = tile_) {
        tile_ = nullptr;
        data_ = nullptr;
        t->unpin(0);
    }
}

void DataChannel::TileReadOnly::switchTo(int tileNum)
{
    // Asking for the current number keeps the pinned tile without looking at the slot again.
    if (tileNum == tNum_)
        return;
    const size_t count = channel_ ? size_t(channel_->tileCount()) : 0;
    if (tileNum != -1 && !(unsigned(tileNum) < count)) {
        qCDebug(lcDataStorage, "DataChannel::TileReadOnly::switchTo() -- tNum_ = %d, tileNum = %d, size = %ld\n",
                tNum_, tileNum, long(count));
        tileNum = -1;
    }
    if (tile_ && tileNum != -1) {
        // The new slot may hold the very tile this cursor pins (neighbouring
        // slots of one uniform value share the cached tile): the pin stays,
        // which spares a drop and a take of it. Otherwise the new tile is
        // pinned before the old one is let go.
        Tile* t = channel_->lockChecked(size_t(tileNum));
        if (t != tile_)
            t->pin(0);
        channel_->unlockSlot(size_t(tileNum));
        tNum_ = tileNum;
        if (t != tile_) {
            Tile* old = tile_;
            tile_ = t;
            data_ = t->data;
            old->unpin(0);
        }
        return;
    }
    // Reached when the cursor holds no tile or is being parked at -1; attach() then pins the new
    // tile or clears the pointers.
    detachTile();
    tNum_ = tileNum;
    attach();
}

void DataChannel::TileReadOnly::switchTo(const IPoint& tilePos)
{
    // Tiles are numbered row by row: with 5 tiles per row, (2, 1) is tile 7. Only the resulting
    // number is range-checked, so x must lie within the row; (5, 0) would land on tile 5, which is
    // (0, 1).
    switchTo(tilePos.y * (channel_ ? channel_->tilesX_ : 0) + tilePos.x);
}

void DataChannel::TileReadOnly::value(void* out) const
{
    // The cursor must be on a tile, since tile_ is used unchecked.
    tile_->value(out);
}

// ---------------------------------------------------------------------------
// Write cursor

DataChannel::TileReadWrite::TileReadWrite(DataChannel* channel, int tileNum, int checkMode)
    : channel_(channel), tNum_(tileNum), checkMode_(checkMode)
{
    attach();
}

DataChannel::TileReadWrite::TileReadWrite(DataChannel& channel) : channel_(&channel) {}

DataChannel::TileReadWrite::TileReadWrite(const TileReadWrite& o)
    : channel_(o.channel_), tNum_(o.tNum_), data_(o.data_), tile_(o.tile_), checkMode_(o.checkMode_)
{
    if (tile_)
        tile_->pin(1);
}

DataChannel::TileReadWrite& DataChannel::TileReadWrite::operator=(const TileReadWrite& o)
{
    if (o.tile_)
        o.tile_->pin(1);
    Tile* old = tile_;
    // The old tile has to be completed against the channel, slot and mode it was pinned with, so
    // these are saved before the members are overwritten.
    DataChannel* oldChannel = channel_;
    const int oldNum = tNum_;
    const int oldMode = checkMode_;
    channel_ = o.channel_;
    tNum_ = o.tNum_;
    data_ = o.data_;
    tile_ = o.tile_;
    checkMode_ = o.checkMode_;
    if (old)
        oldChannel->completeWrite(size_t(unsigned(oldNum)), old, oldMode);
    return *this;
}

DataChannel::TileReadWrite& DataChannel::TileReadWrite::operator=(DataChannel& channel)
{
    Tile* old = tile_;
    DataChannel* oldChannel = channel_;
    const int oldNum = tNum_;
    const int oldMode = checkMode_;
    channel_ = &channel;
    tNum_ = -1;
    data_ = nullptr;
    tile_ = nullptr;
    checkMode_ = 0;
    if (old)
        oldChannel->completeWrite(size_t(unsigned(oldNum)), old, oldMode);
    return *this;
}

DataChannel::TileReadWrite::~TileReadWrite()
{
    release();
}

bool DataChannel::TileReadWrite::isOnTile() const
{
    return channel_ && unsigned(tNum_) < unsigned(channel_->tileCount());
}

void DataChannel::TileReadWrite::attach(const IRect* overwritten)
{
    if (!isOnTile()) {
        data_ = nullptr;
        tile_ = nullptr;
        return;
    }
    Tile* t = channel_->pinForWrite(size_t(tNum_), overwritten);
    tile_ = t;
    data_ = t->data;
}

void DataChannel::TileReadWrite::leave()
{
    if (Tile* t = tile_) {
        tile_ = nullptr;
        data_ = nullptr;
        // Uses tNum_ as the slot of the tile being given back, so callers change tNum_ only after
        // leave().
        channel_->completeWrite(size_t(unsigned(tNum_)), t, checkMode_);
    }
}

void DataChannel::TileReadWrite::release()
{
    leave();
    tNum_ = -1;
}

void DataChannel::TileReadWrite::switchTo(int tileNum)
{
    moveTo(tileNum, nullptr);
}

void DataChannel::TileReadWrite::switchToOverwrite(int tileNum, const IRect& area)
{
    moveTo(tileNum, &area);
}

void DataChannel::TileReadWrite::moveTo(int tileNum, const IRect* overwritten)
{
    // Staying on the same tile neither completes the write nor passes on the overwritten area.
    if (tileNum == tNum_)
        return;
    // Unlike the read cursor, this one gives up the old tile before pinning the next.
    leave();
    const size_t count = channel_ ? size_t(channel_->tileCount()) : 0;
    if (tileNum != -1 && !(unsigned(tileNum) < count)) {
        qCDebug(lcDataStorage,
                "DataChannel::TileReadWrite::switchTo() -- tNum_ = %d, tileNum = %d, size = %ld\n", tNum_,
                tileNum, long(count));
        tileNum = -1;
    }
    tNum_ = tileNum;
    attach(overwritten);
}

void DataChannel::TileReadWrite::switchTo(const IPoint& tilePos)
{
    switchTo(tilePos.y * (channel_ ? channel_->tilesX_ : 0) + tilePos.x);
}

// ---------------------------------------------------------------------------
// Neighbourhood

TileNeighbours::TileNeighbours(const DataChannel& channel)
    : centre(channel), above(channel), left(channel), right(channel), below(channel)
{
}

void TileNeighbours::switchTo(const IPoint& tilePos)
{
    const DataChannel* ch = centre.channel();
    const unsigned tX = unsigned(ch->tilesX());
    const unsigned tY = unsigned(ch->tilesY());
    const unsigned x = unsigned(tilePos.x);
    const unsigned y = unsigned(tilePos.y);
    // Each coordinate is checked before this is called, because the number alone would hide a step
    // over the edge: in a grid 3 wide, the left neighbour of (0, 1) would come out as 2, the end
    // of the row above.
    auto num = [tX](unsigned cx, unsigned cy) { return int(cy * tX + cx); };
    centre.switchTo(x < tX && y < tY ? num(x, y) : -1);
    above.switchTo(x < tX && y > 0 && y - 1 < tY ? num(x, y - 1) : -1);
    left.switchTo(x > 0 && x - 1 < tX && y < tY ? num(x - 1, y) : -1);
    // The centre may be off the grid while a neighbour is on it: for tilePos (-1, 0), x + 1 wraps
    // to 0 and right goes to tile 0, while centre gets -1.
    right.switchTo(x + 1 < tX && y < tY ? num(x + 1, y) : -1);
    below.switchTo(x < tX && y + 1 < tY ? num(x, y + 1) : -1);
    pos = tilePos;
}

} // namespace Ilvex::DataStorage
