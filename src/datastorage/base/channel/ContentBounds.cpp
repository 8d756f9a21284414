#include "datastorage/base/channel/ContentBounds.h"

#include "datastorage/base/channel/DataChannel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ilvex::DataStorage {

namespace {

// The index in [0, n) of the first sample of p that is not bg, or n. The
// 8-bit form compares eight samples at a time: a glyph or a stroke in a
// mostly empty tile leaves whole rows to pass over.
template <class T>
int firstNotEqual(const T* p, int n, T bg)
{
    for (int i = 0; i < n; ++i)
        if (!(p[i] == bg))
            return i;
    return n;
}

template <>
int firstNotEqual<uint8_t>(const uint8_t* p, int n, uint8_t bg)
{
    const std::uint64_t pattern = 0x0101010101010101ull * bg;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (w != pattern)
            break;
    }
    for (; i < n; ++i)
        if (p[i] != bg)
            return i;
    return n;
}

// The index in [0, n) of the last sample of p that is not bg, or -1.
template <class T>
int lastNotEqual(const T* p, int n, T bg)
{
    for (int i = n - 1; i >= 0; --i)
        if (!(p[i] == bg))
            return i;
    return -1;
}

template <>
int lastNotEqual<uint8_t>(const uint8_t* p, int n, uint8_t bg)
{
    const std::uint64_t pattern = 0x0101010101010101ull * bg;
    int i = n;
    for (; i >= 8; i -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i - 8, sizeof w);
        if (w != pattern)
            break;
    }
    for (--i; i >= 0; --i)
        if (p[i] != bg)
            return i;
    return -1;
}

// One search over a clipped rect. Bounds run inverted while nothing has been
// found: left = R.right, top = R.bottom, right = R.left, bottom = R.top.
//
// Differing means "not equal to the background": a NaN sample differs from
// every background, a negative zero does not differ from zero.
template <class T>
class BoundsSearch {
public:
    BoundsSearch(const DataChannel& channel, const IRect& r, T background)
        : channel_(channel), cursor_(channel), r_(r), bg_(background),
          left_(r.right), top_(r.bottom), right_(r.left), bottom_(r.top)
    {
        tx0_ = r.left >> TileShift;
        tx1_ = (r.right - 1) >> TileShift; // inclusive
        ty0_ = r.top >> TileShift;
        ty1_ = (r.bottom - 1) >> TileShift;
    }

    IRect run()
    {
        if (!topPass())
            return IRect(r_.right, r_.bottom, r_.left, r_.top);
        bottomPass();
        if (r_.left < left_)
            leftPass();
        if (right_ < r_.right)
            rightPass();
        return IRect(left_, top_, right_, bottom_);
    }

private:
    bool differs(T v) const { return !(v == bg_); }

    // Points the cursor at tile (tx, ty) and returns the tile's part of R.
    // For a uniform tile, uniformDiffers tells whether its value differs and
    // the result of data() is not to be used.
    IRect enter(int tx, int ty, bool& uniform, bool& uniformDiffers)
    {
        const int slot = ty * channel_.tilesX() + tx;
        cursor_.switchTo(slot);
        uniform = cursor_.tile()->rawState() == DataChannel::TileState_Uniform;
        uniformDiffers = false;
        if (uniform) {
            T v{};
            cursor_.value(&v);
            uniformDiffers = differs(v);
        }
        return channel_.validTileRect(slot).intersected(r_);
    }
    const T* rowOf(int y) const { return cursor_.dataAs<T>() + size_t(y & TileMask) * TileSize; }

    // Reads one row of a data tile's part [x0, x1). When needAny the row is
    // searched for any differing sample (the caller needs to know whether the
    // row holds one); otherwise only the samples left of the box and right of
    // it are looked at, as only they can widen it. Widens left_ and right_;
    // returns whether a differing sample was seen.
    bool scanRow(const T* row, int x0, int x1, bool needAny)
    {
        // The part lies in one tile: its samples are contiguous.
        const T* base = row + (x0 & TileMask);
        int first = -1;
        const int leftEnd = needAny ? x1 : std::min(left_, x1);
        if (leftEnd > x0) {
            const int i = firstNotEqual(base, leftEnd - x0, bg_);
            if (i < leftEnd - x0)
                first = x0 + i;
        }
        if (needAny && first < 0)
            return false;
        int from = std::max(x0, right_);
        if (first >= 0) {
            left_ = std::min(left_, first);
            from = std::max(from, first + 1);
            right_ = std::max(right_, first + 1);
        }
        if (x1 > from) {
            const int i = lastNotEqual(base + (from - x0), x1 - from, bg_);
            if (i >= 0) {
                right_ = std::max(right_, from + i + 1);
                return true;
            }
        }
        return first >= 0;
    }

    bool coversColumns(const IRect& part) const { return left_ <= part.left && right_ >= part.right; }

    // Fixes top_ from the first tile row that holds anything, and widens
    // left_ and right_ by what that tile row holds.
    bool topPass()
    {
        bool found = false;
        for (int ty = ty0_; ty <= ty1_ && !found; ++ty)
            for (int tx = tx0_; tx <= tx1_; ++tx) {
                bool uniform, uDiff;
                const IRect part = enter(tx, ty, uniform, uDiff);
                if (uniform) {
                    if (uDiff) {
                        left_ = std::min(left_, part.left);
                        right_ = std::max(right_, part.right);
                        top_ = std::min(top_, part.top);
                        found = true;
                    }
                    continue;
                }
                for (int y = part.top; y < part.bottom; ++y) {
                    // Rows below a known top can only widen the box.
                    if (top_ <= y && coversColumns(part))
                        break;
                    if (scanRow(rowOf(y), part.left, part.right, y < top_) && y < top_) {
                        top_ = y;
                        found = true;
                    }
                }
            }
        return found;
    }

    // Fixes bottom_ from the last tile row that holds anything (at worst the
    // top one); tile rows are read from the bottom up.
    void bottomPass()
    {
        const int tyStop = top_ >> TileShift;
        bool found = false;
        for (int ty = ty1_; ty >= tyStop && !found; --ty)
            for (int tx = tx0_; tx <= tx1_; ++tx) {
                bool uniform, uDiff;
                const IRect part = enter(tx, ty, uniform, uDiff);
                if (uniform) {
                    if (uDiff) {
                        left_ = std::min(left_, part.left);
                        right_ = std::max(right_, part.right);
                        bottom_ = std::max(bottom_, part.bottom);
                        found = true;
                    }
                    continue;
                }
                for (int y = part.bottom - 1; y >= part.top; --y) {
                    if (bottom_ > y && coversColumns(part))
                        break;
                    if (scanRow(rowOf(y), part.left, part.right, y >= bottom_) && y >= bottom_) {
                        bottom_ = y + 1;
                        found = true;
                    }
                }
            }
    }

    // Between top_ and bottom_, samples left of left_. Within a tile row the
    // first tile (from the left) that lowers left_ holds the row's leftmost
    // sample; the next tile row only looks left of the new bound.
    void leftPass()
    {
        const int tyA = top_ >> TileShift, tyB = (bottom_ - 1) >> TileShift;
        for (int ty = tyA; ty <= tyB && left_ > r_.left; ++ty) {
            const int txEnd = (left_ - 1) >> TileShift;
            for (int tx = tx0_; tx <= txEnd; ++tx) {
                bool uniform, uDiff;
                const IRect part = enter(tx, ty, uniform, uDiff);
                const int before = left_;
                if (uniform) {
                    if (uDiff)
                        left_ = std::min(left_, part.left);
                } else {
                    const int y0 = std::max(part.top, top_), y1 = std::min(part.bottom, bottom_);
                    for (int y = y0; y < y1 && left_ > part.left; ++y) {
                        const T* row = rowOf(y);
                        const int end = std::min(left_, part.right);
                        for (int x = part.left; x < end; ++x)
                            if (differs(row[x & TileMask])) {
                                left_ = x;
                                break;
                            }
                    }
                }
                if (left_ < before)
                    break;
            }
        }
    }

    // The mirror image of leftPass.
    void rightPass()
    {
        const int tyA = top_ >> TileShift, tyB = (bottom_ - 1) >> TileShift;
        for (int ty = tyA; ty <= tyB && right_ < r_.right; ++ty) {
            const int txEnd = right_ >> TileShift;
            for (int tx = tx1_; tx >= txEnd; --tx) {
                bool uniform, uDiff;
                const IRect part = enter(tx, ty, uniform, uDiff);
                const int before = right_;
                if (uniform) {
                    if (uDiff)
                        right_ = std::max(right_, part.right);
                } else {
                    const int y0 = std::max(part.top, top_), y1 = std::min(part.bottom, bottom_);
                    for (int y = y0; y < y1 && right_ < part.right; ++y) {
                        const T* row = rowOf(y);
                        const int end = std::max(right_, part.left);
                        for (int x = part.right - 1; x >= end; --x)
                            if (differs(row[x & TileMask])) {
                                right_ = x + 1;
                                break;
                            }
                    }
                }
                if (right_ > before)
                    break;
            }
        }
    }

    const DataChannel& channel_;
    DataChannel::TileReadOnly cursor_;
    const IRect r_;
    const T bg_;
    int left_, top_, right_, bottom_;
    int tx0_, tx1_, ty0_, ty1_;
};

template <class T>
IRect differenceBounds(const DataChannel& channel, const IRect& r, const T* background)
{
    return BoundsSearch<T>(channel, r, background ? *background : T(0)).run();
}

} // namespace

IRect channelDifferenceBounds(const DataChannel& channel, const IRect& rect, const uint8_t* background)
{
    return differenceBounds(channel, rect, background);
}
IRect channelDifferenceBounds(const DataChannel& channel, const IRect& rect, const uint16_t* background)
{
    return differenceBounds(channel, rect, background);
}
IRect channelDifferenceBounds(const DataChannel& channel, const IRect& rect, const float* background)
{
    return differenceBounds(channel, rect, background);
}
IRect channelDifferenceBounds(const DataChannel& channel, const IRect& rect, const double* background)
{
    return differenceBounds(channel, rect, background);
}

IRect channelContentBounds(const DataChannel& channel, const IRect& rect)
{
    const IRect r = rect.clippedTo(channel.width(), channel.height());
    if (r.isEmpty())
        return IRect(0, 0, 0, 0);
    switch (channel.type()) {
    case ChannelType_UInt8: return differenceBounds<uint8_t>(channel, r, nullptr);
    case ChannelType_UInt16: return differenceBounds<uint16_t>(channel, r, nullptr);
    case ChannelType_Float: return differenceBounds<float>(channel, r, nullptr);
    case ChannelType_Double: return differenceBounds<double>(channel, r, nullptr);
    default: return IRect(0, 0, 0, 0);
    }
}

} // namespace Ilvex::DataStorage
