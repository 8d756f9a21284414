#pragma once

// The saver's state of IlvexFileStruct: which tile objects have been given a
// table index, and the tiles still to be written in table order, each with
// the codec that was current when it was first referenced. The references
// keep every tile alive until the tile runs are written.

#include "datastorage/base/channel/DataChannel.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Ilvex::Document::FileFormat::Native {

struct PendingTile {
    DataStorage::DataChannel::TileRef tile;
    std::uint8_t codec = 0;
};

struct SavedTiles {
    std::map<const DataStorage::DataChannel::Tile*, std::uint32_t> map;
    std::vector<PendingTile> pending;
};

} // namespace Ilvex::Document::FileFormat::Native
