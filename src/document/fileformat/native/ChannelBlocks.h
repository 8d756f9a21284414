#pragma once

// Planes and channels of the native format. A channel is stored as one
// reference per 64 x 64 tile into the file's shared tile table, which the
// saver writes after all documents as runs of tile records under top-level
// key 30, one run per codec. A tile object that several channels share is
// written once and, on loading, every reference to its table entry gets the
// same tile object again: sharing survives a save and a load.
//
// Plane record: uint32 channel set (bits 1 to 30), one channel record per
// set bit in ascending order (key 25, or key 2 of the earlier revision),
// the block index. Tiled channel record: width, height (uint32), type
// (int8), form (uint8: 77 uniform, anything else tiled), then either one
// sample or T varint tile references. Tile record: uint16 size, then the
// tile's single value (size equal to the element size) or its 4096 samples
// through the run's codec.
//
// Only the built-in sample types (-1 to -4) are written and read. Reading
// trusts no number of the file further than the bytes behind it: channel
// sizes stay within the image limit, a tiled channel has no more tile
// references than bytes left, the channels of one plane share one size and
// one type, and every tile record lies inside its run.

#include "document/fileformat/native/NativeContainer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::DataStorage {
class BaseProgressData;
class DataChannel;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat {
class BaseReadWrite;
}

namespace Ilvex::Document::FileFormat::Native {

class BlockFileStruct;
class IlvexFileStruct;

// ---- saving ----

// A plane record of the plane's channels (ids 1 to 30); 0 for a plane
// without channels. Whole uniform channels take the uniform form. A plane
// whose channels differ in size or type, or that has a user sample type, is
// "Write error!".
std::int64_t WritePlaneRecord(IlvexFileStruct& file, const DataStorage::PixelPlane& plane);
// The tiled form; enters the channel's tiles into the file's tile map under
// the codec current on the file. 0 for a channel without tiles.
std::int64_t WriteChannelRecord(IlvexFileStruct& file, const DataStorage::DataChannel& channel);
// The uniform form with the value of the channel's first tile: 10 + element
// size bytes; 0 for a channel without tiles.
std::int64_t WriteUniformChannelRecord(IlvexFileStruct& file, const DataStorage::DataChannel& channel);
// The pending tiles as tile runs, one (30, length) entry appended to the
// top-level list per run. A tile whose encoding would not fit the uint16
// size is "Write error!"; a cancel request "Canceled by user".
void WriteTileRuns(IlvexFileStruct& file, BlockList& topLevel, DataStorage::BaseProgressData* progress);

// ---- loading ----

// The tile records of all key-30 and key-13 blocks of a top-level record,
// and the tiles loaded from them during one entry-point call, kept by
// (table index, element size): one entry read into channels of two sample
// types gives two tiles, never one tile of the wrong size.
class TileTable {
public:
    struct Entry {
        std::uint64_t position = 0; // of the tile record, in the table stream
        std::uint8_t codec = 0;     // the codec id of its run
    };

    // Tile records are read from the stream, which must outlive the table.
    explicit TileTable(BaseReadWrite& stream);
    TileTable(TileTable&& other) noexcept;
    TileTable& operator=(TileTable&& other) noexcept;
    ~TileTable();

    BaseReadWrite& Stream() const;
    std::size_t Count() const;
    const Entry& At(std::size_t index) const;
    void Append(const Entry& entry);

private:
    friend void LoadTile(TileTable& table, DataStorage::DataChannel& channel, int tileNumber,
                         std::uint32_t index);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Walks the top-level index (of the record over `topLevel`, base as its
// header ends) and collects every tile record of the key-30 runs (codec id
// byte first) and key-13 blocks (codec 2). A record of size 0, or one that
// runs past its block, is "Damaged file!".
TileTable ReadTileTable(BaseReadWrite& topLevel, const std::vector<BlockIndexEntry>& index, std::uint64_t base);

// Reads the plane record the stream is a window over into a new plane and
// exchanges it with `plane`; on failure `plane` keeps what it had.
void ReadPlaneRecord(BaseReadWrite& stream, TileTable& table, DataStorage::PixelPlane& plane,
                     DataStorage::BaseProgressData* progress);
// A tiled channel record (tiled or uniform form) into `channel`.
void ReadChannelRecord(BaseReadWrite& stream, TileTable& table, DataStorage::DataChannel& channel,
                       DataStorage::BaseProgressData* progress);
// An inline channel record of the earlier revision (no form byte; one value
// when the record is 9 + element size bytes long).
void ReadInlineChannelRecord(BaseReadWrite& stream, TileTable& table, DataStorage::DataChannel& channel,
                             DataStorage::BaseProgressData* progress);
// The channel of a record's sub-block (base: the end of the record's
// header): from the tiled block when there is one, else from the inline
// block of the earlier revision; false, channel untouched, without either.
bool ReadChannelFrom(BlockFileStruct& record, TileTable& tiles, const BlockIndexEntry* tiled,
                     const BlockIndexEntry* inlined, std::uint64_t base, DataStorage::DataChannel& channel,
                     DataStorage::BaseProgressData* progress);
// Where a channel record that has just been read without an error ends in
// its window (the tiled form, or the inline form when inlineForm): the
// readers leave the position wherever the last tile was read from, since
// the tile table may share the window's device.
std::int64_t ChannelRecordEnd(BaseReadWrite& record, bool inlineForm);
// Makes tile `tileNumber` of the channel the tile of table entry `index`,
// decoding it on its first use at this element size. "Read error!" for an
// index at or past the table's end or a tile that does not decode to 4096
// samples.
void LoadTile(TileTable& table, DataStorage::DataChannel& channel, int tileNumber, std::uint32_t index);

} // namespace Ilvex::Document::FileFormat::Native
