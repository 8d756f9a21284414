/*
 * Finds the bounding box of non-zero samples by walking the tiles under the clipped rectangle and
 * widening one running box. The public function clips and picks the sample type, then the template
 * visits the tiles row by row. Tiles already inside the box are skipped, a uniform tile is settled
 * by its single value, and other tiles are scanned from both ends of each row. Since the box
 * carries over from tile to tile, each find reduces what later tiles must read.
 */
#include "datastorage/channel/ContentBounds.h"

#include "datastorage/channel/DataChannel.h"

#include <algorithm>
#include <cstdint>

namespace Ilvex::DataStorage {

namespace {

// Content is any sample that does not compare equal to zero: a NaN is
// content, a negative zero is not.
template <class T>
inline bool isContent(T v)
{
    return !(v == T(0));
}

// Running bounds, inverted while nothing has been found.
struct Bounds {
    int left, top, right, bottom;

    void addRect(const IRect& r)
    {
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    bool covers(const IRect& r) const
    {
        return left <= r.left && top <= r.top && right >= r.right && bottom >= r.bottom;
    }
};

// Scans the part of one data tile. A row inside the rows already known only
// needs its samples left of the box and right of it looked at.
template <class T>
void scanDataTile(const T* data, const IRect& part, Bounds& b)
{
    for (int y = part.top; y < part.bottom; ++y) {
        const T* row = data + size_t(y & TileMask) * TileSize;
        // While the box is still inverted no row passes this test, so rows are searched in full
        // until the first hit.
        const bool rowKnown = y >= b.top && y < b.bottom;
        const int leftEnd = rowKnown ? std::min(b.left, part.right) : part.right;
        int first = -1;
        for (int x = part.left; x < leftEnd; ++x)
            if (isContent(row[x & TileMask])) {
                first = x;
                break;
            }
        // With known columns [10, 20) and a part spanning [0, 40), a known row reads 0 to 9
        // forwards, then 39 down to 20. In a new row the backward scan ends at first at the
        // latest, which is content itself.
        const int rightEnd = rowKnown ? std::max(b.right, first < 0 ? part.left : first) : (first < 0 ? part.right : first);
        int last = -1;
        for (int x = part.right - 1; x >= rightEnd; --x)
            if (isContent(row[x & TileMask])) {
                last = x;
                break;
            }
        if (first < 0 && last < 0)
            continue;
        if (first >= 0)
            b.left = std::min(b.left, first);
        if (last >= 0)
            b.right = std::max(b.right, last + 1);
        else if (first >= 0)
            b.right = std::max(b.right, first + 1); // the only sample found is the first
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y + 1);
    }
}

// T must match the channel's sample type, and r must be non-empty and already clipped to the
// channel.
template <class T>
IRect contentBounds(const DataChannel& channel, const IRect& r)
{
    Bounds b{r.right, r.bottom, r.left, r.top};
    DataChannel::TileReadOnly cursor(channel);
    // The end index rounds up to take in a partly covered last tile; the 64-bit sum cannot
    // overflow when r.right is near the int maximum.
    const int tx0 = r.left >> TileShift, tx1 = int((int64_t(r.right) + TileMask) >> TileShift);
    const int ty0 = r.top >> TileShift, ty1 = int((int64_t(r.bottom) + TileMask) >> TileShift);
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            const int slot = ty * channel.tilesX() + tx;
            const IRect part = channel.validTileRect(slot).intersected(r);
            if (b.covers(part))
                continue;
            cursor.switchTo(slot);
            if (cursor.tile()->rawState() == DataChannel::TileState_Uniform) {
                T v{};
                cursor.value(&v);
                // Adding part rather than the whole tile keeps the box inside r.
                if (isContent(v))
                    b.addRect(part);
                continue;
            }
            scanDataTile(cursor.dataAs<T>(), part, b);
        }
    return IRect(b.left, b.top, b.right, b.bottom);
}

} // namespace

IRect channelContentBounds(const DataChannel& channel, const IRect& rect)
{
    const IRect r = rect.clippedTo(channel.width(), channel.height());
    if (r.isEmpty())
        return IRect(0, 0, 0, 0);
    switch (channel.type()) {
    case ChannelType_UInt8: return contentBounds<uint8_t>(channel, r);
    case ChannelType_UInt16: return contentBounds<uint16_t>(channel, r);
    case ChannelType_Float: return contentBounds<float>(channel, r);
    case ChannelType_Double: return contentBounds<double>(channel, r);
    default: return IRect(0, 0, 0, 0);
    }
}

} // namespace Ilvex::DataStorage
