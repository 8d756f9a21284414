// The pyramid before the grid header, whose forward declarations must not
// shadow the region type the pyramid uses.
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/grid/CacheEntry.h"

#include "cmm/converters/ColorExchange.h"
#include "cmm/converters/TextureConverters.h"
#include "cmm/math/ColorMath.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/registry/XFormCache.h"
#include "cmm/transform/Processing.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Logging.h"
#include "gpu/texture/TextureFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ilvex::GPU {

using namespace DataStorage;

namespace {

// The id has to lie in 0..31, since shifting a 32-bit value by any other count is undefined; the
// -1 that lowestId returns for an empty mask must not be passed on to here.
constexpr std::uint32_t bit(int id) { return std::uint32_t(1) << id; }
constexpr std::uint32_t ColorBits = 0x1ffeu;     // ids 1..12
constexpr std::uint32_t AlphaLikeBits = 0x3e000u; // ids 13..17
constexpr std::uint32_t RGBBits = bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue);
constexpr std::uint32_t CMYKBits =
    bit(ChannelId_Cyan) | bit(ChannelId_Magenta) | bit(ChannelId_Yellow) | bit(ChannelId_Black);
constexpr std::uint32_t LabBits = bit(ChannelId_L) | bit(ChannelId_A) | bit(ChannelId_B);

bool isInk(int id) { return id >= ChannelId_Cyan && id <= ChannelId_Black; }
// m & (m - 1) clears the lowest set bit, so nothing is left exactly when one bit was set: 4 & 3 is
// 0, while 6 & 5 leaves 4.
bool singleBit(std::uint32_t m) { return m != 0 && (m & (m - 1)) == 0; }
int lowestId(std::uint32_t m)
{
    for (int id = 0; id < 32; ++id)
        if (m & bit(id))
            return id;
    return -1;
}

// A cursor without a tile counts as not uniform. When this returns true, ReadChannels asks the
// cursor for one value instead of walking the tile's samples.
bool tileIsUniform(const DataChannel::TileReadOnly& cursor)
{
    DataChannel::Tile* tile = cursor.tile();
    if (!tile)
        return false;
    const int state = tile->state();
    return state == DataChannel::TileState_Uniform || state == 3;
}

// Runs where both sides are contiguous go as one row.
template <class Fn>
void forEachRun(std::uint8_t* dst, const std::uint8_t* src, int width, int height, int dstStep, int srcStep,
                int dstStride, int srcStride, int srcSize, Fn fn)
{
    if (width <= 0 || height <= 0)
        return;
    // Once merged, the strides no longer matter because only row 0 is visited. Four samples by
    // three rows, with a destination step of 1 and tightly packed rows on both sides, become one
    // row of 12. The product width * height has to fit an int.
    if (dstStep == 1 && srcStep == srcSize && dstStride == width && srcStride == width * srcSize) {
        width *= height;
        height = 1;
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = dst + std::ptrdiff_t(y) * dstStride;
        const std::uint8_t* s = src + std::ptrdiff_t(y) * srcStride;
        // Steps are in bytes on both sides, so one loop serves separate planes (dstStep 1) and
        // interleaved pixels (dstStep the pixel size), whatever the source sample type.
        for (int x = 0; x < width; ++x, d += dstStep, s += srcStep)
            *d = fn(s);
    }
}

template <class T>
std::uint8_t invertReal(const std::uint8_t* s)
{
    // Copying through memcpy lets the source pointer have any alignment.
    T v;
    std::memcpy(&v, s, sizeof v);
    // The added 0.5 makes the truncating cast round: ink 0.25 gives 191.25 + 0.5 and so 191. Ink 0
    // gives 255.5, which the upper clamp turns into 255, and ink 1 gives 0.5, which becomes 0.
    const T w = (T(1) - v) * T(255) + T(0.5);
    // Written as a negated comparison because every comparison with NaN is false. Both clamps must
    // come before the cast, as converting an out-of-range or NaN value to int is undefined.
    if (!(w > T(0)))
        return 0; // NaN and negative
    if (w >= T(255))
        return 255;
    return std::uint8_t(int(w));
}

} // namespace

void InvertU8ToU8(std::uint8_t* dst, const void* src, int width, int height, int dstStep, int srcStep,
                  int dstStride, int srcStride)
{
    // The last argument before the function is the source sample size in bytes; forEachRun needs
    // it to tell whether the source rows are contiguous.
    forEachRun(dst, static_cast<const std::uint8_t*>(src), width, height, dstStep, srcStep, dstStride, srcStride, 1,
               [](const std::uint8_t* s) { return std::uint8_t(255 - *s); });
}

void InvertU16ToU8(std::uint8_t* dst, const void* src, int width, int height, int dstStep, int srcStep,
                   int dstStride, int srcStride)
{
    forEachRun(dst, static_cast<const std::uint8_t*>(src), width, height, dstStep, srcStep, dstStride, srcStride, 2,
               [](const std::uint8_t* s) {
                   std::uint16_t v;
                   std::memcpy(&v, s, 2);
                   // 65535 is 255 * 257, so dividing by 257 maps 16 bits onto 8, and the 127 added
                   // first rounds around the middle of a step. No ink, v = 0, gives 65662 / 257 =
                   // 255; full ink, v = 65535, gives 127 / 257 = 0.
                   return std::uint8_t((65535u - v + 127u) / 257u);
               });
}

void InvertFloatToU8(std::uint8_t* dst, const void* src, int width, int height, int dstStep, int srcStep,
                     int dstStride, int srcStride)
{
    forEachRun(dst, static_cast<const std::uint8_t*>(src), width, height, dstStep, srcStep, dstStride, srcStride, 4,
               invertReal<float>);
}

void InvertDoubleToU8(std::uint8_t* dst, const void* src, int width, int height, int dstStep, int srcStep,
                      int dstStride, int srcStride)
{
    forEachRun(dst, static_cast<const std::uint8_t*>(src), width, height, dstStep, srcStep, dstStride, srcStride, 8,
               invertReal<double>);
}

// Alpha-like bits are dropped first, so they don't influence the class. For RGB, CMYK and Lab a
// subset is enough: red and green alone are still RGB, but red with cyan fits no single set and
// gives None. Gray and Indexed must be the sole colour channel.
int ClassOfChannels(std::uint32_t mask)
{
    const std::uint32_t c = mask & ColorBits;
    if (c == 0)
        return ChannelClass_None;
    if ((c & ~RGBBits) == 0)
        return ChannelClass_RGB;
    if ((c & ~CMYKBits) == 0)
        return ChannelClass_CMYK;
    if ((c & ~LabBits) == 0)
        return ChannelClass_Lab;
    if (c == bit(ChannelId_Gray))
        return ChannelClass_Gray;
    if (c == bit(ChannelId_Indexed))
        return ChannelClass_Indexed;
    return ChannelClass_None;
}

// The pyramid is kept as a plain pointer and no reference is taken here, so it has to stay alive
// for as long as the entry reads from it.
cTextureGrid::sCacheEntry::sCacheEntry(DataPyramid* src, std::uint32_t mask_, const CMM::cProfile::ptr_t& monitor)
    : source(src)
{
    Configure(0, mask_, monitor);
}

cTextureGrid::sCacheEntry::~sCacheEntry() = default;

SharedPtr<CMM::cProcessing> cTextureGrid::sCacheEntry::CreateConverter(const SharedPtr<CMM::cXForm>& xform)
{
    return cTextureGrid::CreateTextureProcessing(xform);
}

// Leaves the entry in a state where ReadTile returns false and SetChangeId only records the id.
// The mask, the monitor, the change id, sourceLayout and shownLayout keep what Configure stored,
// so a later Configure can start again from any channel set.
void cTextureGrid::sCacheEntry::ResetFormat()
{
    textureFormat = NoTexFormat;
    mode = 0;
    cache.Clear();
    inFormat = outFormat = 0;
    tileLayout.clear();
    convertedLayout.clear();
    converter = {};
    transform = {};
    palette = {};
    paletteStale = false;
    qCCritical(lcLibDV(), "Unsupported channel set format\n");
}

// Works in a fixed order, each step using the one before: the source's channels, the layout with
// hidden channels padded, the texture format with its tile layout, the colour transform, and last
// the reading mode. It may be called again on a configured entry; an unchanged transform keeps its
// converter and a cache of matching size and channels is kept.
void cTextureGrid::sCacheEntry::Configure(int changeId_, std::uint32_t mask_, const CMM::cProfile::ptr_t& monitor_)
{
    monitor = monitor_;
    changeId = changeId_;
    mask = mask_;
    perChannel = false;

    // The source's channels; of several alpha-like channels only the lowest
    // is shown.
    PixelFormat S;
    // The mask asks for ids 1..17, the colour and the alpha-like channels together. Level 0
    // decides the format for the whole pyramid.
    if (source && source->levelCount() > 0)
        S = source->level(0).pixelFormat(0x3fffeu);
    {
        const std::uint32_t alphas = S.channelMask() & AlphaLikeBits;
        const int keep = lowestId(alphas);
        // With alpha-like ids 13 and 15 present, keep is 13 and 15 is removed. Without any, keep
        // is -1 and the loop body doesn't run.
        for (int id = keep + 1; keep >= 0 && id <= ChannelId_VMask; ++id)
            if (alphas & bit(id))
                S.remove(ChannelId(id));
    }
    // Colour with an alpha-like channel other than Alpha: the image shows
    // opaque, so the converter's layout stays three bytes wide like the
    // tiles' colour part.
    {
        const std::uint32_t m = S.channelMask();
        // At most one alpha-like channel is left by now, so lowestId finds the one to drop.
        // Indexed images are exempt, as their tile layout is the source layout itself.
        if ((m & ColorBits) && !(m & bit(ChannelId_Indexed)) && (m & AlphaLikeBits) &&
            !(m & bit(ChannelId_Alpha)))
            S.remove(ChannelId(lowestId(m & AlphaLikeBits)));
    }
    // Taken before padding is applied: a difference between shownLayout and sourceLayout is how
    // RefreshCache later knows that some colour channels are hidden.
    shownLayout = S;

    const std::uint32_t sColor = S.channelMask() & ColorBits;
    sourceLayout = S;
    // Hidden channels turn into padding instead of being removed, so the pixel keeps the shape
    // that inFormat describes to the converter. For an RGB source with only red visible, green and
    // blue are padded.
    if (mask != 0 && (mask & ColorBits) != sColor)
        sourceLayout = S.withPadding(sColor & ~mask);

    const bool hasAlpha = S.indexOf(ChannelId_Alpha) >= 0;
    // The class comes from the source's channels, not from the visible ones, so hiding channels
    // doesn't change how the image is interpreted.
    const int cls = ClassOfChannels(sColor);
    const ChannelType u8 = ChannelType_UInt8;
    inFormat = outFormat = 0;
    tileLayout.clear();

    // This has to stay ahead of the source->profile() and source->palette() calls below: a null
    // source leaves S without channels and returns here.
    if (S.count() == 0 || S.commonType() == ChannelType(0)) {
        ResetFormat();
        return;
    }
    // Stays 0 when mask is 0 (all channels visible), so singleBit fails and the image takes the
    // full-colour branch.
    const std::uint32_t visible = mask & ColorBits;
    if (cls == ChannelClass_Gray) {
        textureFormat = hasAlpha ? L8A8 : L8;
        tileLayout.append(ChannelId_Gray, u8);
        if (hasAlpha)
            tileLayout.append(ChannelId_Alpha, u8);
    } else if ((cls == ChannelClass_RGB || cls == ChannelClass_CMYK || cls == ChannelClass_Lab) &&
               singleBit(visible)) {
        // A single visible colour channel is shown as grey. It keeps its own id in tileLayout so
        // that the readers fetch that channel, and inFormat stays 0, which rules out a colour
        // transform.
        textureFormat = hasAlpha ? L8A8 : L8;
        tileLayout.append(ChannelId(lowestId(visible)), u8);
        if (hasAlpha)
            tileLayout.append(ChannelId_Alpha, u8);
    } else if (cls == ChannelClass_RGB || cls == ChannelClass_CMYK || cls == ChannelClass_Lab) {
        inFormat = S.GetCMMFormat();
        if (inFormat == 0) {
            ResetFormat();
            return;
        }
        if (hasAlpha) {
            textureFormat = A8R8G8B8;
            tileLayout = PixelFormat::bgra8;
            outFormat = TextureBGRA8;
        } else {
            textureFormat = X8R8G8B8;
            // The None entry makes the pixel four bytes wide like the texture. ReadChannels skips
            // it, and withoutPadding() drops it for the cache, which therefore holds three
            // channels.
            tileLayout = PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red, ChannelId_None}, u8);
            outFormat = TextureBGR8;
        }
    } else if (cls == ChannelClass_Indexed) {
        textureFormat = A8R8G8B8;
        tileLayout = S;
        // The formats describe palette entries, not pixels: in an indexed image the transform is
        // applied to the palette and the indices stay as they are.
        inFormat = outFormat = TextureBGRA8;
    } else if (sColor == 0 && S.count() == 1 && S.entry(0).id >= ChannelId_Alpha &&
               S.entry(0).id <= ChannelId_Extra) {
        // One alpha-like channel with no colour at all gets an alpha-only texture and is read
        // without a transform.
        textureFormat = A8;
        tileLayout.append(S.entry(0).id, u8);
    } else {
        ResetFormat();
        return;
    }

    // The colour transform into the monitor profile.
    SharedPtr<CMM::cXForm> xform;
    const ProfilePtr& profile = source->profile();
    // The profiles are compared by object, not by content: sharing one profile object means no
    // transform is needed. Grey, single-channel and alpha-only formats left inFormat at 0 and skip
    // this too.
    if (inFormat != 0 && profile && monitor && profile.get() != monitor.get()) {
        if (auto* manager = cManagerCMM_Profile::Instance()) {
            if (auto* xforms = manager->GetXFormManager()) {
                sXFormOptions options;
                options.intent = 0;
                xform = xforms->GetXForm(profile, inFormat, monitor, outFormat, options);
            }
        }
    }
    // Without a transform, whether not needed or not obtained, the converter must go as well,
    // because its presence selects the mode below.
    if (!xform) {
        transform = {};
        converter = {};
    } else if (xform.get() != transform.get()) {
        // The converter is rebuilt only when a different transform object comes back, so
        // reconfiguring with the same profiles and formats reuses it.
        transform = xform;
        converter = CreateConverter(transform);
    }

    const bool hasPalette = bool(source->palette());
    if (!converter) {
        mode = 0;
        // Hidden RGB channels have to be written as 0 when no converter runs, which ReadChannels
        // does if this is set. Single-channel textures don't need it, as their layout holds no
        // hidden colour channel.
        perChannel = cls == ChannelClass_RGB && sourceLayout != S &&
                     (textureFormat == X8R8G8B8 || textureFormat == A8R8G8B8);
        paletteStale = hasPalette;
        cache.Clear();
        convertedLayout = tileLayout;
    } else if (!hasPalette) {
        // Converter output without alpha is three bytes per pixel, while the X8R8G8B8 tile layout
        // has four; the cache planes sit between the two, filled from one layout and read in the
        // other.
        convertedLayout = hasAlpha ? PixelFormat::bgra8
                                   : PixelFormat({ChannelId_Blue, ChannelId_Green, ChannelId_Red}, u8);
        const ISize size = source->size();
        const std::uint32_t cacheChannels = tileLayout.withoutPadding().channelMask();
        // Planes of the same size and channels are kept and just marked stale, which saves
        // building them again. No pixels are converted here; RefreshCache does that for the areas
        // ReadTile asks for.
        if (mode == 1 && !cache.IsEmpty() && cache.GetLevel(0).plane.size() == size &&
            cache.GetLevel(0).plane.channelMask() == cacheChannels) {
            cache.MarkAllDirty(cacheChannels);
        } else {
            mode = 1;
            cache.Build(size, tileLayout, ProfilePtr(), -1);
        }
    } else {
        // With a palette it is enough to convert the palette entries. The stale flag makes the
        // next ReadTile build the converted copy.
        mode = 2;
        paletteStale = true;
        cache.Clear();
        convertedLayout = S;
    }
}

void cTextureGrid::sCacheEntry::SetChangeId(int changeId_)
{
    // Repeating the current id is a no-op, so the changed region is invalidated once per id.
    if (changeId_ == changeId)
        return;
    changeId = changeId_;
    // Only mode 1 keeps converted pixels; the other modes read pixels from the source on each
    // call. changedRegion() is read right now, so the call has to come while it still covers the
    // change.
    if (mode == 1 && source)
        cache.InvalidateRegion(source->changedRegion(), tileLayout.withoutPadding().channelMask());
}

bool cTextureGrid::sCacheEntry::ReadTile(int level, const IRect& rect, std::uint8_t* buffer, int pitch)
{
    if (textureFormat == NoTexFormat || !source || level < 0 || level >= source->levelCount())
        return false;
    const DataPyramid::Level& lv = source->level(level);
    if (mode == 2) {
        if (paletteStale || !palette) {
            const DataPalette::ptr_t& own = source->palette();
            // Works on a copy because the conversion below writes its results over its input, and
            // the source's own palette must keep its unconverted colours.
            palette = SharedPtr<DataPalette>(new DataPalette(*own));
            if (converter && palette->count > 0)
                converter->Convert(palette->entries, palette->entries,
                                   int(std::min<std::int64_t>(palette->count, DataPalette::MaxEntries)));
            paletteStale = false;
        }
        lv.getDataIndexed(rect, buffer, unsigned(pitch), *palette);
        return true;
    }
    if (mode == 1) {
        if (level < cache.GetLevelCount()) {
            // The refresh must come before the copy out of the plane, since the area may still be
            // marked stale. Areas already converted cost only the dirty test.
            RefreshCache(level, rect);
            tGetData(cache.GetLevel(level).plane, rect, buffer, unsigned(pitch), tileLayout);
            return true;
        }
        return true;
    }
    const bool hasPalette = bool(source->palette());
    if (hasPalette) {
        lv.getDataIndexed(rect, buffer, unsigned(pitch), *source->palette());
        return true;
    }
    const std::uint32_t m = mask;
    // Needs at least one visible ink and no other colour channel, and is false for mask 0. With
    // only cyan visible, the L8 texture gets cyan through ReadChannels, which inverts it, so full
    // ink shows black.
    const bool inkOnly = (m & CMYKBits) && !(m & (ColorBits & ~CMYKBits));
    if (perChannel || inkOnly)
        ReadChannels(level, rect, buffer, pitch, tileLayout);
    else
        lv.getData(rect, buffer, unsigned(pitch), tileLayout);
    return true;
}

// Goes tile by tile and, within a tile, one layout entry at a time, writing each channel at its
// own byte offset with a step of bpp. The other bytes of the pixel are left to their own entries.
void cTextureGrid::sCacheEntry::ReadChannels(int level, const IRect& rect, std::uint8_t* buffer, int pitch,
                                             const PixelFormat& layout)
{
    const DataPyramid::Level& lv = source->level(level);
    // Parts of the rect outside the level are not written, so the buffer keeps its former content
    // there. The empty test also protects the tile range below.
    const IRect clipped = rect.intersected(lv.rect());
    if (clipped.isEmpty())
        return;
    const int bpp = layout.bytesPerPixel();
    const std::uint32_t sColor = shownLayout.channelMask() & ColorBits;
    // right and bottom are exclusive, hence the - 1: with right equal to 2 * TileSize the last
    // tile is 1, not 2.
    const int tx0 = clipped.left >> TileShift, tx1 = (clipped.right - 1) >> TileShift;
    const int ty0 = clipped.top >> TileShift, ty1 = (clipped.bottom - 1) >> TileShift;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const IRect tileRect(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
            const IRect part = tileRect.intersected(clipped);
            const int w = part.width(), h = part.height();
            for (int i = 0; i < layout.count(); ++i) {
                const int c = int(layout.entry(i).id);
                if (c == 0)
                    continue;
                // Offsets count from the caller's rect, not from the clipped one: with rect.left
                // at -10 and part.left at 0, writing starts 10 pixels into the row.
                std::uint8_t* dst = buffer + std::ptrdiff_t(part.top - rect.top) * pitch +
                                    std::ptrdiff_t(part.left - rect.left) * bpp + layout.offset(i);
                // True for a colour channel that the source has but the mask leaves out. A colour
                // channel the source lacks is not hidden and is handled by the missing-channel
                // branch below.
                const bool hidden = c < ChannelId_Alpha && mask != 0 && (sColor & bit(c)) && !(mask & bit(c));
                if (perChannel && hidden) {
                    const std::uint8_t zero = 0;
                    fillStridedRect(dst, &zero, 1, w, h, bpp, pitch);
                    continue;
                }
                const DataChannel* channel = lv.hasChannel(ChannelId(c)) ? lv.channelIn(part, ChannelId(c)) : nullptr;
                if (!channel) {
                    // A channel the level lacks: Alpha reads as opaque, any
                    // other as 0 (a CMYK image shown without a converter has
                    // no blue, green or red). Left unwritten it would show
                    // what the upload heap's buffer held before.
                    const std::uint8_t value = c == ChannelId_Alpha ? 255 : 0;
                    fillStridedRect(dst, &value, 1, w, h, bpp, pitch);
                    continue;
                }
                DataChannel::TileReadOnly cursor(channel, ty * lv.tilesX() + tx);
                const ChannelType type = channel->type();
                const int es = channel->elementSize();
                // A uniform tile needs one conversion; the resulting byte is then spread over the
                // whole part.
                if (tileIsUniform(cursor)) {
                    // Eight bytes hold the largest sample type handled here, a double.
                    std::uint8_t value[8] = {};
                    cursor.value(value);
                    std::uint8_t v8 = 0;
                    if (isInk(c)) {
                        switch (type) {
                        case ChannelType_UInt8: InvertU8ToU8(&v8, value, 1, 1, 1, 1, 1, 1); break;
                        case ChannelType_UInt16: InvertU16ToU8(&v8, value, 1, 1, 1, 2, 1, 2); break;
                        case ChannelType_Float: InvertFloatToU8(&v8, value, 1, 1, 1, 4, 1, 4); break;
                        case ChannelType_Double: InvertDoubleToU8(&v8, value, 1, 1, 1, 8, 1, 8); break;
                        default:
                            qCCritical(lcLibDV(), "can't convert memory for src type: %d, dst type: %d\n", int(type),
                                       -1);
                            continue;
                        }
                    } else {
                        convertSamples(&v8, value, ChannelType_UInt8, type, 1);
                    }
                    fillStridedRect(dst, &v8, 1, w, h, bpp, pitch);
                    continue;
                }
                // Masking gives the position inside the tile: part.top at TileSize + 3 is row 3.
                // The element index is multiplied by es because the data is addressed in bytes.
                const std::uint8_t* src =
                    cursor.data() + std::ptrdiff_t((part.top & TileMask) * TileSize + (part.left & TileMask)) * es;
                const int srcStride = TileSize * es;
                if (isInk(c)) {
                    switch (type) {
                    case ChannelType_UInt8: InvertU8ToU8(dst, src, w, h, bpp, es, pitch, srcStride); break;
                    case ChannelType_UInt16: InvertU16ToU8(dst, src, w, h, bpp, es, pitch, srcStride); break;
                    case ChannelType_Float: InvertFloatToU8(dst, src, w, h, bpp, es, pitch, srcStride); break;
                    case ChannelType_Double: InvertDoubleToU8(dst, src, w, h, bpp, es, pitch, srcStride); break;
                    default:
                        qCCritical(lcLibDV(), "can't convert memory for src type: %d, dst type: %d\n", int(type), -1);
                        break;
                    }
                } else {
                    convertSamples2D(dst, src, ChannelType_UInt8, type, w, h, bpp, es, pitch, srcStride);
                }
            }
        }
    }
}

// Converts what is both stale and inside the rect, then clears that area's stale mark. Source
// channels are packed into interleaved pixels, run through the converter, and unpacked into the
// cache planes.
void cTextureGrid::sCacheEntry::RefreshCache(int level, const IRect& rect)
{
    PyramidCache::Level& cl = cache.GetLevel(level);
    // One channel's dirty region can stand for all of them because Configure, SetChangeId and the
    // end of this method pass the full set of cache channels whenever they mark or clear.
    const int lowest = lowestId(tileLayout.withoutPadding().channelMask());
    const Ilvex::RectRegion& dirty = cl.dirty.region(lowest);
    if (!(cl.dirty.mask() & bit(lowest)) || !dirty.intersects(rect))
        return;
    const DataPyramid::Level& lv = source->level(level);
    const IRect levelRect = rect.intersected(lv.rect());
    const Ilvex::RectRegion todo = dirty.intersected(levelRect);

    // Hidden channels keep a neutral value: packing writes only the visible
    // ones. (Computed before the scratch blocks are taken: the colour
    // exchange may use them.)
    const bool presetNeeded = sourceLayout != shownLayout;
    // Zero bytes serve as the hidden value except for Lab, where L = 50 is converted into the
    // source's own encoding. Shown and source layouts share byte offsets, so this pixel can be
    // copied into sourceLayout pixels.
    std::uint8_t pixel[PixelFormat::MaxEntries * 8] = {};
    if (presetNeeded && ClassOfChannels(shownLayout.channelMask()) == ChannelClass_Lab) {
        CMM::sCIELab lab;
        lab.L = 50.f;
        ColorExchange(lab).ToPixel(shownLayout, source->profile(), pixel, sXFormOptions());
    }

    const int inBpp = sourceLayout.bytesPerPixel();
    const int outBpp = convertedLayout.bytesPerPixel();
    // Both blocks are sized for a full tile, the longest run converted in one call below.
    std::uint8_t* in = threadScratchBytes(std::size_t(TileElements) * inBpp, false);
    auto* out = reinterpret_cast<std::uint8_t*>(threadScratchFloats(std::size_t(TileElements) * outBpp, false));
    if (presetNeeded) {
        // Filling once is enough for all tiles, since packing doesn't touch the padded bytes.
        for (int i = 0; i < TileElements; ++i)
            std::memcpy(in + std::ptrdiff_t(i) * inBpp, pixel, size_t(inBpp));
    }

    ReadCursorSet readers;
    WriteCursorSet writers;
    const PixelFormat cacheLayout = tileLayout.withoutPadding();
    for (const IRect& r : todo) {
        const int tx0 = r.left >> TileShift, tx1 = (r.right - 1) >> TileShift;
        const int ty0 = r.top >> TileShift, ty1 = (r.bottom - 1) >> TileShift;
        for (int ty = ty0; ty <= ty1; ++ty) {
            for (int tx = tx0; tx <= tx1; ++tx) {
                const IRect tileRect(tx * TileSize, ty * TileSize, (tx + 1) * TileSize, (ty + 1) * TileSize);
                const IRect part = tileRect.intersected(r);
                if (part.isEmpty())
                    continue;
                const int tile = ty * lv.tilesX() + tx;
                const int uniform = lv.tileCursors(readers, sourceLayout, part, tile);
                // Every channel is uniform, so a single converted pixel describes the tile. It may
                // be set for the whole tile even if only a part is stale, because the source has
                // that same value everywhere in it.
                if (uniform == sourceLayout.count()) {
                    packChannelRows(in, readers, sourceLayout, 0, 1);
                    converter->Convert(in, out, 1);
                    for (int i = 0; i < convertedLayout.count(); ++i)
                        cl.plane.channelForWrite(convertedLayout.entry(i).id)->setTileValue(tile, out + convertedLayout.offset(i));
                    continue;
                }
                // Writer i receives entry i of convertedLayout, so both layouts must list the
                // channels in the same order: blue, green, red and, if present, alpha.
                for (int i = 0; i < cacheLayout.count(); ++i)
                    writers.set(i, cl.plane.channelForWrite(cacheLayout.entry(i).id), tile, 0);
                const int w = part.width(), h = part.height();
                // Tiles at the right edge may reach past the level; covering the columns up to the
                // level's edge counts as full width.
                const int levelRight = std::min(tileRect.right, lv.width());
                if (part.left == tileRect.left && part.right == levelRight) {
                    // Full-width rows lie next to each other in the tile, so they go through the
                    // converter in one call: 10 rows are a single run of 10 * TileSize pixels.
                    const int index = (part.top & TileMask) * TileSize;
                    packChannelRows(in, readers, sourceLayout, index, h * TileSize);
                    converter->Convert(in, out, h * TileSize);
                    unpackChannelRows(writers, out, convertedLayout, index, h * TileSize);
                } else {
                    // A narrower part is converted row by row, so the tile's columns outside it
                    // are not written.
                    for (int y = part.top; y < part.bottom; ++y) {
                        const int index = (y & TileMask) * TileSize + (part.left & TileMask);
                        packChannelRows(in, readers, sourceLayout, index, w);
                        converter->Convert(in, out, w);
                        unpackChannelRows(writers, out, convertedLayout, index, w);
                    }
                }
                writers.clear();
            }
        }
    }
    readers.clear();
    cl.dirty.remove(cacheLayout.channelMask(), levelRect);
}

} // namespace Ilvex::GPU
