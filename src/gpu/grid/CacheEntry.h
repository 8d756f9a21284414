#pragma once

// What the texture grids of one pyramid and one choice of visible channels
// share: the texture format, the pixel layouts on both sides, the colour
// transform to the monitor profile with its fast converter and, where a
// conversion is needed, a pyramid cache of converted pixels so that each
// area is converted only once. Its main operation reads any rectangle of any
// level straight into a texture lock buffer.

#include "cmm/transform/ColorFormat.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/PyramidCache.h"
#include "gpu/TextureGrid.h"

#include <cstdint>

namespace Ilvex::GPU {

struct cTextureGrid::sCacheEntry : public RefCounted<MultiThreadedLocks> {
    // Configured at change id 0.
    sCacheEntry(DataStorage::DataPyramid* source, std::uint32_t mask, const CMM::cProfile::ptr_t& monitor);
    ~sCacheEntry() override;

    // Decides the texture format, the layouts, the transform into the
    // monitor profile and how tiles are read (mode). mask: the visible colour
    // channels (ChannelId bits within 0x1ffe), 0 for all. A channel set the
    // textures cannot show gets format 8 and a critical
    // "Unsupported channel set format\n".
    void Configure(int changeId, std::uint32_t mask, const CMM::cProfile::ptr_t& monitor);
    // A new source change id: through the converted cache, the source's
    // announced changed area becomes stale again.
    void SetChangeId(int changeId);
    // Fills `buffer` (rows `pitch` bytes apart) with the rect of the level in
    // tileLayout; false when the channel set cannot be shown.
    bool ReadTile(int level, const IRect& rect, std::uint8_t* buffer, int pitch);
    // Channel by channel into the 8-bit layout: ink channels inverted (full
    // ink black), a missing Alpha opaque, other missing channels left alone;
    // with perChannel, hidden colour channels as 0.
    void ReadChannels(int level, const IRect& rect, std::uint8_t* buffer, int pitch,
                      const DataStorage::PixelFormat& layout);
    // The fast converter of the transform (cTextureGrid::CreateTextureProcessing).
    static SharedPtr<CMM::cProcessing> CreateConverter(const SharedPtr<CMM::cXForm>& transform);

    DataStorage::DataPyramid* source = nullptr;
    std::uint32_t mask = 0;
    int changeId = 0;
    int textureFormat = NoTexFormat;
    DataStorage::PixelFormat tileLayout;
    DataStorage::PixelFormat sourceLayout;
    DataStorage::PixelFormat convertedLayout;
    CMMFormat inFormat = 0;
    CMMFormat outFormat = 0;
    SharedPtr<CMM::cXForm> transform;
    SharedPtr<CMM::cProcessing> converter;
    int mode = 0; // 0 direct, 1 through the converted cache, 2 through a converted palette
    PyramidCache cache;
    SharedPtr<DataStorage::DataPalette> palette;
    bool paletteStale = false;
    bool perChannel = false;
    // The source's channels as read, before hidden colour channels became
    // padding (same byte offsets as sourceLayout).
    DataStorage::PixelFormat shownLayout;
    // The monitor profile the entry was configured for.
    CMM::cProfile::ptr_t monitor;

private:
    void RefreshCache(int level, const IRect& rect);
    void ResetFormat();
};

// 8-bit inverted samples (255 for no ink, 0 for full ink) from ink channels:
// width x height samples, the destination `dstStep` bytes and the source
// `srcStep` bytes apart within a row, rows `dstStride` and `srcStride` bytes
// apart. Runs where both sides are contiguous are processed as one row.
void InvertU8ToU8(std::uint8_t* dst, const void* src, int width, int height, int dstStep, int srcStep,
                  int dstStride, int srcStride);
void InvertU16ToU8(std::uint8_t* dst, const void* src, int width, int height, int dstStep, int srcStep,
                   int dstStride, int srcStride);
// Floating-point ink: (1 - v) x 255 + 0.5 clamped to 0..255, NaN as 0.
void InvertFloatToU8(std::uint8_t* dst, const void* src, int width, int height, int dstStep, int srcStep,
                     int dstStride, int srcStride);
void InvertDoubleToU8(std::uint8_t* dst, const void* src, int width, int height, int dstStep, int srcStep,
                      int dstStride, int srcStride);

// The class of a channel mask by its colour bits: 0 none or mixed, else one
// of the ChannelClass values.
enum ChannelClass : int { ChannelClass_None = 0, ChannelClass_RGB, ChannelClass_CMYK, ChannelClass_Lab,
                          ChannelClass_Gray, ChannelClass_Indexed };
int ClassOfChannels(std::uint32_t mask);

} // namespace Ilvex::GPU
