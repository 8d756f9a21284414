/*
 * Paints colour channels white where a mask is zero. WhitenOutsideMask clips the rect, converts
 * white into one pixel of the plane's own format and settles a uniform mask at once; otherwise
 * fillChannels runs one MaskedFillTileJob per colour channel. The job walks the tiles under the
 * rect: prepareTile settles those whose mask is uniform, and fillSamples compares the rest sample
 * by sample. Both rely on the tile, rect and cursor positions stored in the job, so they must run
 * in that order.
 */
#include "filter/mask/Whitening.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/registry/XFormCache.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"

#include <QColor>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ilvex::Filter {

using DataStorage::BaseProgressData;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

// Sets the target samples whose mask sample is at most the threshold to the
// fill value, tile by tile. Target and mask share one tile grid. For a float
// mask the test is written threshold >= mask, so a NaN mask sample keeps its
// target sample.
template <class T, class M>
class MaskedFillTileJob {
public:
    // Skip tells run that nothing is left to do for the tile, which includes a tile prepareTile
    // has just filled itself.
    enum TileAction { Skip = 0, PerSample = 2 };

    // The job keeps references to both channels, so they must outlive it.
    MaskedFillTileJob(DataChannel& target, const DataChannel& mask, T fill, M threshold,
                      BaseProgressData* progress = nullptr)
        : progress_(progress), target_(target), targetCursor_(target), maskCursor_(mask), fill_(fill),
          threshold_(threshold)
    {
    }

    void run(const IRect& rect)
    {
        const int tx0 = rect.left >> DataStorage::TileShift;
        const int ty0 = rect.top >> DataStorage::TileShift;
        // The right and bottom edges are exclusive and round up to whole tiles; an edge exactly on
        // a tile boundary does not pull in the next tile.
        const int tx1 = std::max(tx0 + 1, (rect.right + DataStorage::TileMask) >> DataStorage::TileShift);
        const int ty1 = std::max(ty0 + 1, (rect.bottom + DataStorage::TileMask) >> DataStorage::TileShift);
        if (rect.isEmpty())
            return;
        rect_ = rect;
        for (int ty = ty0; ty < ty1; ++ty)
            for (int tx = tx0; tx < tx1; ++tx) {
                if (prepareTile(IPoint(tx, ty)) == PerSample)
                    fillSamples(rect);
                if (DataStorage::isCancelled(progress_))
                    return;
            }
        targetCursor_.release();
    }

    TileAction prepareTile(const IPoint& tile)
    {
        // Steps once per tile visited, whether or not the tile needs work.
        if (progress_)
            progress_->step();
        tile_ = tile;
        const int slot = tile.y * target_.tilesX() + tile.x;
        // Only the mask cursor moves at first; the target's tile is opened once the mask shows
        // that single samples must be compared.
        maskCursor_.switchTo(slot);
        if (maskCursor_.tile()->rawState() != DataChannel::TileState_Uniform) {
            targetCursor_.switchTo(slot);
            return PerSample;
        }
        M v{};
        // In a uniform tile one sample decides for the whole tile.
        maskCursor_.value(&v);
        if (!atOrBelowThreshold(v))
            return Skip;
        // The cursor may still hold an earlier tile, so it lets go before the channel is changed
        // directly below.
        targetCursor_.release();
        // Only a tile that the rect covers becomes the shared uniform tile;
        // the part of a tile the rect cuts is filled, the rest keeps its samples.
        const IRect valid = target_.validTileRect(slot);
        const IRect part = valid.intersected(rect_);
        if (part == valid)
            target_.setTileValue(slot, &fill_);
        else if (!part.isEmpty())
            DataStorage::fillRect(target_, part, &fill_);
        return Skip;
    }

private:
    bool atOrBelowThreshold(M m) const { return threshold_ >= m; }

    void fillSamples(const IRect& rect)
    {
        using namespace DataStorage;
        const int slot = tile_.y * target_.tilesX() + tile_.x;
        const IRect part = target_.validTileRect(slot).intersected(rect);
        T* dst = targetCursor_.template dataAs<T>();
        const M* msk = maskCursor_.template dataAs<M>();
        // The end is start plus width, because masking part.right would give 0 for a part that
        // ends on the tile's far edge.
        const int x0 = part.left & TileMask, x1 = x0 + part.width();
        const int y0 = part.top & TileMask, y1 = y0 + part.height();
        // Rows lie TileSize samples apart in the tile buffer, so only parts spanning the full
        // width are contiguous from row to row; narrower ones go row by row.
        if (x0 == 0 && x1 == TileSize) {
            // Full tile rows: one run over all of them.
            for (size_t i = size_t(y0) * TileSize, e = size_t(y1) * TileSize; i < e; ++i)
                if (atOrBelowThreshold(msk[i]))
                    dst[i] = fill_;
            return;
        }
        for (int y = y0; y < y1; ++y) {
            T* d = dst + size_t(y) * TileSize;
            const M* m = msk + size_t(y) * TileSize;
            for (int x = x0; x < x1; ++x)
                if (atOrBelowThreshold(m[x]))
                    d[x] = fill_;
        }
    }

    BaseProgressData* progress_;
    DataChannel& target_;
    DataChannel::TileReadWrite targetCursor_;
    DataChannel::TileReadOnly maskCursor_;
    IPoint tile_;
    IRect rect_;
    T fill_;
    M threshold_;
};

// The fill value of one channel: its component of the white pixel, which the
// pixel format lays out as samples of the channel's own type.
template <class T>
T sampleAt(const uint8_t* pixel, const PixelFormat& format, int entry)
{
    T v;
    // Copied bytewise, since the pixel is a plain byte buffer; T must be the plane's sample type
    // or the wrong number of bytes is read.
    std::memcpy(&v, pixel + format.offset(entry), sizeof(T));
    return v;
}

template <class T, class M>
void fillChannels(PixelPlane& plane, const IRect& rect, const DataChannel& mask, const uint8_t* white,
                  const PixelFormat& format)
{
    for (int i = 0; i < format.count(); ++i) {
        const auto id = format.entry(i).id;
        DataChannel* target = plane.channelForWrite(rect, id);
        if (!target)
            continue;
        // With a threshold of 0 an unsigned mask sample passes only when it is exactly 0.
        MaskedFillTileJob<T, M> job(*target, mask, sampleAt<T>(white, format, i), M(0));
        job.run(rect);
    }
}

} // namespace

void WhitenOutsideMask(PixelPlane& plane, const IRect& rect, const DataChannel& mask)
{
    using namespace DataStorage;
    const IRect r = rect.clippedTo(plane.width(), plane.height());
    if (r.isEmpty())
        return;
    // 0x1FFE has bits 1 to 12 set, so id 0 and ids from 13 up stay out of the format and are never
    // written.
    const uint32_t colours = plane.channelMask(0x1FFE);
    if (!colours)
        return;
    const PixelFormat format = plane.pixelFormat(colours);
    // Sized for the largest pixel, every entry as wide as a double, and aligned for any sample
    // type used here.
    alignas(8) uint8_t white[PixelFormat::MaxEntries * sizeof(double)] = {};
    ColorExchange(QColor(Qt::white)).ToPixel(format, plane.profile(), white, sXFormOptions());

    const ChannelType planeType = plane.channelType(ChannelId_None);
    const ChannelType maskType = mask.type();

    // The mask is uniform over the rect: all white or nothing to do.
    alignas(8) uint8_t value[8] = {};
    // On success value holds the mask's single sample in the mask's own type, hence the three ways
    // of reading it.
    if (mask.isUniform(r, value)) {
        bool zero = false;
        if (maskType == ChannelType_UInt8)
            zero = value[0] == 0;
        else if (maskType == ChannelType_UInt16)
            zero = *reinterpret_cast<const uint16_t*>(value) == 0;
        else if (maskType == ChannelType_Float)
            zero = *reinterpret_cast<const float*>(value) == 0.0f;
        if (zero)
            for (int i = 0; i < format.count(); ++i)
                if (DataChannel* target = plane.channelForWrite(r, format.entry(i).id))
                    fillRect(*target, r, white + format.offset(i));
        // A uniform mask ends here even when it is not zero, as there is then nothing to whiten.
        return;
    }

    // The first template argument follows the plane, because it sets how white is read and the
    // target written; the second follows the mask.
    if (planeType == ChannelType_UInt8 && maskType == ChannelType_UInt8)
        fillChannels<uint8_t, uint8_t>(plane, r, mask, white, format);
    else if (planeType == ChannelType_UInt16 && maskType == ChannelType_UInt16)
        fillChannels<uint16_t, uint16_t>(plane, r, mask, white, format);
    else if (planeType == ChannelType_Float && maskType == ChannelType_Float)
        fillChannels<float, float>(plane, r, mask, white, format);
    else if (planeType == ChannelType_UInt16 && maskType == ChannelType_UInt8)
        fillChannels<uint16_t, uint8_t>(plane, r, mask, white, format);
    else if (planeType == ChannelType_Float && maskType == ChannelType_UInt8)
        fillChannels<float, uint8_t>(plane, r, mask, white, format);
}

} // namespace Ilvex::Filter
