#pragma once

// What the texture grids of one pyramid and one choice of visible channels
// share: the texture format, the pixel layouts on both sides, the colour
// transform to the monitor profile with its fast converter and, where a
// conversion is needed, a pyramid cache of converted pixels so that each
// area is converted only once. Its main operation reads any rectangle of any
// level straight into a texture lock buffer.

#include "cmm/transform/ColorFormat.h"
#include "datastorage/plane/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "gpu/PyramidCache.h"
#include "gpu/TextureGrid.h"

#include <cstdint>

namespace Ilvex::GPU {

struct cTextureGrid::sCacheEntry : public RefCounted<MultiThreadedLocks> {
    sCacheEntry(DataStorage::DataPyramid* source, std::uint32_t mask, const CMM::cProfile::ptr_t& monitor);
    ~sCacheEntry() override;

    void Configure(int changeId, std::uint32_t mask, const CMM::cProfile::ptr_t& monitor);
    void SetChangeId(int changeId);
    // Fills `buffer` (rows `pitch` bytes apart) with the rect of the level in
    // tileLayout; false when the channel set cannot be shown.
    bool ReadTile(int level, const IRect& rect, std::uint8_t* buffer, int pitch);
    void ReadChannels(int level, const IRect& rect, std::uint8_t* buffer, int pitch,
                      const DataStorage::PixelFormat& layout);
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
};

} // namespace Ilvex::GPU
