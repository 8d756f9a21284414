#pragma once

// Interleaved pixels of planes: rectangles of a plane read into and written
// from caller memory laid out by a PixelFormat, the tile cursor sets that
// the converting paths read and write through, the row movers between those
// cursors and interleaved pixels, and per-thread scratch memory.
//
// The members of PixelPlane that convert through a colour converter
// (convertRect, getDataConverted, setDataConverted, tileCursors) are declared
// with the plane and defined next to these helpers.

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/base/Rect.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Ilvex::DataStorage {

class PixelPlane;

// ---- interleaved rectangles -------------------------------------------------

// Reads rect of the plane into data: the pixel of plane position (x, y) lies
// at data + (y - rect.top) * stride + (x - rect.left) * bytesPerPixel; a
// stride of 0 means rect.width() * bytesPerPixel. Only the part of rect
// inside the plane is written. Each component is converted from its
// channel's type to the entry's type; a missing Alpha channel reads as
// opaque (full scale), other missing channels and padding entries leave
// their bytes untouched. Runs over tile rows on the worker pool; the plane
// must not be written meanwhile.
void tGetData(const PixelPlane& plane, const IRect& rect, void* data, unsigned stride, const PixelFormat& format);

// The reverse of tGetData: the components of the buffer are converted to
// their channels' types and written into the plane's channels (shared
// channels and tiles are detached first; tiles that end up uniform are
// shared again). Entries naming channels the plane lacks are ignored; no
// channel is created.
void tSetData(PixelPlane& plane, const IRect& rect, const void* data, unsigned stride, const PixelFormat& format);

// ---- cursor sets -------------------------------------------------------------

// Up to 16 read cursors, one per non-padding entry of a format, in entry
// order. The set owns its cursors: their pins are released by clear(), by
// re-targeting and by destruction.
struct ReadCursorSet {
    static constexpr int MaxCursors = PixelFormat::MaxEntries;

    ReadCursorSet() = default;
    ReadCursorSet(const ReadCursorSet&) = delete;
    ReadCursorSet& operator=(const ReadCursorSet&) = delete;

    int size() const { return m_count; }
    const DataChannel::TileReadOnly& operator[](int i) const { return *m_cursors[i]; }
    DataChannel::TileReadOnly& operator[](int i) { return *m_cursors[i]; }

    // Points cursor i (at most size()) at a tile of the channel; a null
    // channel gives a cursor on no tile. A cursor already on that channel only
    // switches tiles. Setting cursor size() appends one.
    DataChannel::TileReadOnly& set(int i, const DataChannel* channel, int tileNumber);
    // Releases the cursors from n on.
    void truncate(int n);
    void clear() { truncate(0); }

private:
    std::optional<DataChannel::TileReadOnly> m_cursors[MaxCursors];
    int m_count = 0;
};

// Up to 16 write cursors, one per non-padding entry of a format, in entry
// order. Releasing a cursor runs the end-of-write check of its mode.
struct WriteCursorSet {
    static constexpr int MaxCursors = PixelFormat::MaxEntries;

    WriteCursorSet() = default;
    WriteCursorSet(const WriteCursorSet&) = delete;
    WriteCursorSet& operator=(const WriteCursorSet&) = delete;

    int size() const { return m_count; }
    const DataChannel::TileReadWrite& operator[](int i) const { return *m_cursors[i]; }
    DataChannel::TileReadWrite& operator[](int i) { return *m_cursors[i]; }

    // As ReadCursorSet::set; a null channel gives a cursor on no tile, which
    // the unpacking skips.
    DataChannel::TileReadWrite& set(int i, DataChannel* channel, int tileNumber, int checkMode);
    // Leaves the tiles of the cursors from n on (end-of-write checks) and
    // drops those cursors.
    void truncate(int n);
    void clear() { truncate(0); }

private:
    std::optional<DataChannel::TileReadWrite> m_cursors[MaxCursors];
    int m_count = 0;
};

// ---- row movers --------------------------------------------------------------

// For each non-padding entry j of the format (its cursor is the j-th of the
// set), copies count samples of the cursor's tile starting at element index
// into the pixels at the entry's offset, one pixel (bytes per pixel) apart.
// Only for formats whose common type is 8-bit, 16-bit or float; other
// formats copy nothing. A channel whose type differs from the entry's is
// converted; a cursor on no tile (missing channel) gives 0, or full scale for
// Alpha. index + count must not exceed 4096.
void packChannelRows(std::uint8_t* pixels, const ReadCursorSet& cursors, const PixelFormat& format, int index,
                     int count);

// The reverse: each non-padding entry's samples of count pixels are stored
// into its cursor's tile from element index on. Cursors on no tile are
// skipped. Same format rule as packChannelRows.
void unpackChannelRows(WriteCursorSet& cursors, const std::uint8_t* pixels, const PixelFormat& format, int index,
                       int count);

// ---- per-thread scratch memory -----------------------------------------------

// The calling thread's first scratch buffer, at least size bytes (64 KiB at
// first; a smaller buffer is replaced, losing its content; buffers never
// shrink); with zero the first size bytes are cleared. Valid until the
// thread's next request for the same buffer or the thread's end.
std::uint8_t* threadScratchBytes(std::size_t size, bool zero);
// The calling thread's second, independent scratch buffer (same rules), so a
// conversion can hold its input and its output at once.
float* threadScratchFloats(std::size_t size, bool zero);

} // namespace Ilvex::DataStorage
