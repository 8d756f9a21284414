/*
 * Keeps an 8-bit selection channel together with its document position and cached content bounds.
 * Edits to the channel only raise flags: GetBounds rescans the channel when its bounds are stale,
 * and Validate re-places it when its placement is. Move and Validate share place, which copies the
 * content into a new channel laid out by PlaceStorage. Move_Defer postpones that copy to a later
 * Validate.
 */
#include "document/objects/Selection.h"

#include "document/Logging.h"
#include "document/objects/PlaceChannel.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/plane/PlaneImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ilvex::Document {

Selection::Selection()
{
    setObjectName(QStringLiteral("Selection"));
}

Selection::Selection(const Selection& src)
    : Scriptable(src), id_(src.id_), name_(src.name_), flags_(src.flags_), offset_(src.offset_),
      bounds_(src.bounds_), mask_(src.mask_), thumbnails_(src.thumbnails_)
{
    // Document objects are owned by counted pointers only.
    Q_ASSERT(!src.parent());
}

Scriptable* Selection::Clone() const
{
    return new Selection(*this);
}

void Selection::SetStateFlag(bool on)
{
    flags_ = on ? (flags_ | Flag_State) : (flags_ & ~unsigned(Flag_State));
}

void Selection::InvalidateChannel()
{
    flags_ |= Flag_BoundsStale | Flag_PlacementStale;
}

// Works on whole pixels: at offset 10.75 a request for 10 changes nothing and the fraction
// survives, while a request for 11 stores exactly 11.0.
void Selection::SetPosition(const IPoint& p)
{
    // Compared as doubles: the offset is never converted here.
    if (std::floor(offset_.x) == double(p.x) && std::floor(offset_.y) == double(p.y))
        return;
    IPoint checked;
    if (!floorPosition(DPoint(p.x, p.y), checked)) {
        qCCritical(GetDocumentLogCategory(), "Selection::SetPosition: the position (%d, %d) is out of range", p.x, p.y);
        return;
    }
    offset_ = DPoint(p.x, p.y);
    InvalidateChannel();
}

// The flags are raised at this call, not at the write. If GetBounds runs before the caller writes,
// it caches the old bounds, so fetch the channel again.
Selection::ChannelPtr& Selection::GetChannelForWrite()
{
    InvalidateChannel();
    return mask_;
}

void Selection::SetChannel(const ChannelPtr& channel)
{
    InvalidateChannel();
    mask_ = channel;
    if (mask_ && mask_->size().isEmpty())
        mask_.reset();
}

IRect Selection::GetBounds()
{
    // Without a channel Flag_BoundsEmpty stays set, so each call passes through here, at no
    // scanning cost.
    if (flags_ & (Flag_BoundsEmpty | Flag_BoundsStale)) {
        if (mask_ && !mask_->size().isEmpty()) {
            bounds_ = DataStorage::channelContentBounds(*mask_, IRect(0, 0, mask_->width(), mask_->height()));
            flags_ &= ~unsigned(Flag_BoundsEmpty | Flag_BoundsStale);
        } else {
            // No channel: known to be empty.
            bounds_ = IRect(0, 0, 0, 0);
            flags_ = (flags_ | Flag_BoundsEmpty) & ~unsigned(Flag_BoundsStale);
        }
    }
    return bounds_;
}

// When clearStale is false a raised flag stays, and the next GetBounds overwrites these bounds.
void Selection::SetBounds(const IRect& bounds, bool clearStale)
{
    bounds_ = bounds;
    if (clearStale)
        flags_ &= ~unsigned(Flag_BoundsEmpty | Flag_BoundsStale);
}

// Returns 0 when rect lies wholly inside the bounds, 1 when nothing is left, 2 when it was cut.
// With bounds 0 to 10 at offset 5.5 the selection covers 5 to 15 on that axis: 0 to 8 becomes 5 to
// 8, and a rect starting at 15 misses.
int Selection::ClipRect(IRect& rect)
{
    const IRect b = GetBounds();
    IPoint f;
    if (b.isEmpty() || rect.isEmpty() || !floorPosition(offset_, f)) {
        rect = IRect(0, 0, 0, 0);
        return 1;
    }
    // The bounds in document pixels, in 64 bits: a channel coordinate plus a
    // position may leave the int range.
    const std::int64_t l = std::int64_t(b.left) + f.x, t = std::int64_t(b.top) + f.y;
    const std::int64_t r = std::int64_t(b.right) + f.x, btm = std::int64_t(b.bottom) + f.y;
    if (!(rect.left < r && l < rect.right && rect.top < btm && t < rect.bottom)) {
        rect = IRect(0, 0, 0, 0);
        return 1;
    }
    if (rect.left >= l && rect.top >= t && rect.right <= r && rect.bottom <= btm)
        return 0;
    // The overlap test above keeps each chosen edge within rect, so the casts to int cannot
    // overflow.
    rect = IRect(int(std::max<std::int64_t>(rect.left, l)), int(std::max<std::int64_t>(rect.top, t)),
                 int(std::min<std::int64_t>(rect.right, r)), int(std::min<std::int64_t>(rect.bottom, btm)));
    return 2;
}

bool Selection::GetThumbnail(QImage& out, int size)
{
    return thumbnails_.Get(out, size);
}

void Selection::SetThumbnail(const QImage& image, const QString& key)
{
    thumbnails_.Set(image, key);
}

// Needs a non-null mask_. For example, content 0 to 20 at x -9.75 on a canvas 100 wide gives a
// channel 164 wide at offset -63.75, with the content starting at 54.
bool Selection::place(const DPoint& o, bool clip, const ISize& canvas)
{
    StoragePlacement p;
    if (!PlaceStorage(GetBounds(), mask_->size(), o, clip, canvas, p))
        return false;
    if (p.unchanged)
        return true;
    ChannelPtr placed(new DataStorage::DataChannel(p.size, DataStorage::ChannelType_UInt8));
    DataStorage::copyRect(*placed, *mask_, p.copyRect, p.copyOrigin);
    // SetChannel marks bounds and placement stale, so SetBounds must follow it; the callers clear
    // the placement flag.
    SetChannel(placed);
    offset_ = p.offset;
    SetBounds(p.bounds, true);
    return true;
}

bool Selection::Move(const DPoint& delta, const ISize& canvas, unsigned flags)
{
    const DPoint moved(offset_.x + delta.x, offset_.y + delta.y);
    IPoint whole;
    if (!floorPosition(moved, whole)) {
        qCCritical(GetDocumentLogCategory(), "Selection::Move: the position (%g, %g) is out of range", moved.x,
                   moved.y);
        return false;
    }
    // Deferring takes precedence over the clip and whole-pixel flags, which are not stored.
    if (flags & Move_Defer) {
        offset_ = moved;
        flags_ |= Flag_PlacementStale;
        return true;
    }
    if (mask_) {
        const DPoint o = (flags & Move_WholePixels) ? DPoint(whole.x, whole.y) : moved;
        const DPoint before = offset_;
        // Stored first because place leaves offset_ alone when the storage is unchanged; a refusal
        // restores the old value.
        offset_ = moved;
        if (!place(o, flags & Move_Clip, canvas)) {
            offset_ = before;
            return false;
        }
    } else {
        offset_ = moved;
    }
    flags_ &= ~unsigned(Flag_PlacementStale);
    return true;
}

bool Selection::Validate(const ISize& documentSize, int documentSerial, bool onlyIfStale)
{
    if ((onlyIfStale && !(flags_ & Flag_PlacementStale)) || !mask_)
        return true;
    // On failure the stale flag survives, so a later call tries again.
    if (!place(offset_, false, documentSize))
        return false;
    flags_ &= ~unsigned(Flag_PlacementStale);
    if (onlyIfStale)
        return true;
    if (thumbnails_.NeedsKey())
        thumbnails_.SetKey(MakeThumbnailKey(documentSerial, serial(), id_));
    return true;
}

} // namespace Ilvex::Document
