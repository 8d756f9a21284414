#pragma once

// The stream over a whole native file: little-endian, positioned at 0 and
// with the deflate-with-prediction codec (id 2) installed at construction.
// It carries what one entry-point call shares between the records: the
// image size the plane loader reports, the resolution of documents without
// one, and during a save the table of tiles entered so far.

#include "document/fileformat/stream/BaseReadWrite.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class QIODevice;

namespace Ilvex::Document::FileFormat::Native {

struct SavedTiles;

class IlvexFileStruct : public BaseReadWrite {
public:
    explicit IlvexFileStruct(QIODevice* device);
    ~IlvexFileStruct() override;

    std::int32_t width = 64;
    std::int32_t height = 64;
    double xResolution = 72.0;
    double yResolution = 72.0;

    // The saver's tile map and pending list (ChannelBlocks.h fills and writes
    // them); released with the structure.
    SavedTiles& Saved() { return *saved_; }
    // Tiles entered so far: the length of the future tile table.
    std::size_t PendingTileCount() const;

private:
    std::unique_ptr<SavedTiles> saved_;
};

} // namespace Ilvex::Document::FileFormat::Native
