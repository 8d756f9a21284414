#pragma once

// A named selection mask of a document: an 8-bit channel placed on the
// document at a sub-pixel offset, with a cached bounding box of its non-zero
// samples and thumbnails. The channel grows beyond the document when the
// content reaches outside it; its origin stays on the 64-pixel tile grid
// (see PlaceChannel).

#include "document/base/Scriptable.h"
#include "document/base/ThumbnailSet.h"

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"

#include <QImage>
#include <QString>

#include <vector>

namespace Ilvex::Document {

class Selection : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = Scriptable::ptr<Selection>;
    using ChannelPtr = DataStorage::DataChannel::shared_ptr_t;

    // The flag word.
    enum : unsigned {
        Flag_State = 0x1,          // kept with the selection in project files
        Flag_BoundsEmpty = 0x2,    // the cached bounds are known to be empty
        Flag_BoundsStale = 0x4,    // the cached bounds must be recomputed
        Flag_PlacementStale = 0x8, // the channel must be re-placed on the document
        DefaultFlags = Flag_BoundsEmpty | Flag_PlacementStale,
    };
    // Options of Move.
    enum : unsigned {
        Move_Clip = 0x1,        // the channel becomes the canvas; content outside is cut
        Move_Defer = 0x2,       // only mark the placement stale
        Move_WholePixels = 0x4, // place at the floor of the new offset
    };

    // Empty: id 0, no name, flags DefaultFlags, no channel; object name
    // "Selection".
    Selection();
    // Copies id, name, flags, offset, bounds and thumbnails; shares the mask.
    Selection(const Selection& src);
    Scriptable* Clone() const override;

    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    unsigned GetFlags() const { return flags_; }
    bool GetStateFlag() const { return flags_ & Flag_State; }
    void SetStateFlag(bool on);

    // Marks the bounds and the placement stale.
    void InvalidateChannel();

    // Document position of the channel's sample (0, 0).
    const DPoint& GetOffset() const { return offset_; }
    // Moves the channel to the whole-pixel position p unless it already lies
    // there (a fractional part is then kept). A position beyond 2^30 is
    // refused with a critical message.
    void SetPosition(const IPoint& p);

    const ChannelPtr& GetChannel() const { return mask_; }
    // Marks bounds and placement stale; the caller replaces or detaches the
    // pointer.
    ChannelPtr& GetChannelForWrite();
    // Stores the channel (bounds and placement stale); a channel with a side
    // below 1 leaves no channel.
    void SetChannel(const ChannelPtr& channel);

    // The bounding box of the mask's non-zero samples in channel coordinates,
    // recomputed when stale. Empty when there is no content; without a
    // channel an all-zero rectangle.
    IRect GetBounds();
    // Stores the cached bounds; with clearStale they count as known.
    void SetBounds(const IRect& bounds, bool clearStale);

    // Limits a rectangle of document pixels to the selection's bounds:
    // 0 when it lies inside (unchanged), 2 when it overlaps partly (becomes
    // the intersection), 1 when they do not meet or either is empty (becomes
    // all zero).
    int ClipRect(IRect& rect);

    // The thumbnail whose longer side is size (made from the first one and
    // kept when missing), or the first one for a size below 1. False and a
    // null image without thumbnails.
    bool GetThumbnail(QImage& out, int size);
    // Replaces the thumbnails by the image, scaled down to 256 pixels on its
    // longer side, labelled with the key.
    void SetThumbnail(const QImage& image, const QString& key);
    const std::vector<QImage>& Thumbnails() const { return thumbnails_.Images(); }

    // Moves the selection by delta and re-places its channel on a canvas of
    // the document's size (flags Move_*). Content keeps its document
    // position; the channel is replaced only when its size, its content's
    // place in it or its offset change. False when refused (a position that
    // is not finite or beyond 2^30, a channel side beyond 2^20): the
    // selection stays as it was, with a critical message.
    bool Move(const DPoint& delta, const ISize& canvas, unsigned flags);

    // Re-places the channel at its own offset against a document of
    // documentSize; with onlyIfStale only when the placement is stale, and
    // then without touching the thumbnails. Otherwise unlabelled thumbnails
    // get a key made from documentSerial. False when refused as in Move.
    bool Validate(const ISize& documentSize, int documentSerial, bool onlyIfStale);

private:
    // Steps shared by Move and Validate: place at offset o and replace the
    // channel when the placement changed it.
    bool place(const DPoint& o, bool clip, const ISize& canvas);

    int id_ = 0;
    QString name_;
    unsigned flags_ = DefaultFlags;
    DPoint offset_{0.0, 0.0};
    IRect bounds_{0, 0, 0, 0};
    ChannelPtr mask_;
    ThumbnailSet thumbnails_;
};

} // namespace Ilvex::Document
