#pragma once

// The inner loops of the bilinear and bicubic kernels for one destination
// tile, eight destination samples per vector with AVX2 instructions (the
// bilinear arithmetic sixteen with AVX-512 where the processor has it). They
// are used only when the processor has AVX2 (checked at run time); the
// kernels fall back to their SSE2 loops otherwise. Both forms do per sample exactly
// the single-precision operations of the scalar rule in the same order, so
// their results are identical bit for bit.

#include <cstdint>

namespace Ilvex::DataStorage::ResampleRows {

// Columns per tile; the column tables below are padded to this many entries
// (copies of the last used column, never stored).
inline constexpr int kColumns = 64;

namespace Testing {
// The row loops in order of width: SSE2, AVX2, AVX-512 (the bilinear rows'
// arithmetic, sixteen samples per vector).
enum Level { Baseline, Avx2, Avx512, Widest = Avx512 };
// Keeps the kernels to the loops up to level (Widest: whatever the processor
// has, the default).
void limitRows(Level level);
// How the bilinear kernel reads a tile's source block: Auto, the default,
// takes the block rows out of the source tiles one at a time where the
// mapping reduces vertically and copies the whole block before computing the
// tile otherwise (as double samples always do); Whole and Rows force either
// way.
enum class BlockRead { Auto, Whole, Rows };
void setBlockRead(BlockRead read);
BlockRead blockRead();
// Whether the AVX2 rows write whole destination rows with streamed
// stores (around the caches): Auto, the default, where the destination
// rectangle is far larger than the caches; Always and Never force either
// way. The bytes written are the same.
enum class StreamedStores { Auto, Always, Never };
void setStreamedStores(StreamedStores stores);
StreamedStores streamedStores();
// Whether block rows taken one at a time are read straight out of the
// source tiles' lines where the columns' fetch allows (the default) or out
// of a copy of the row. The bytes written are the same.
void setLineReads(bool on);
bool lineReads();
} // namespace Testing

// Whether the AVX2 loops run: the processor has AVX2 and no test limited the
// kernels to the SSE2 loops.
bool useWideRows();

// How the samples of each group of eight columns are fetched from a block
// row. The taps of four neighbouring columns lie close together unless the
// reduction is strong: integer samples then come from two 16-byte windows
// (one per four columns) with a byte shuffle per tap. Float samples come from
// one or two windows of eight with a permute per tap when the eight columns'
// taps are that close (enlarging). Wider spreads are gathered; columns whose
// taps follow each other share one gather of neighbouring samples.
struct ColumnFetch {
    static constexpr int kGroups = kColumns / 8;
    enum Mode { Gather, FloatWindow, FloatWindows2, ByteWindow };
    int base[kGroups];
    int baseHigh[kGroups]; // ByteWindow: the window of columns 4 ... 7
    int mode[kGroups];
    bool consecutive[kGroups];
    bool allBytes; // every group is a ByteWindow
    alignas(32) int rel[4][kColumns]; // tap columns relative to the base
    // ByteWindow: per tap, the shuffle that puts each column's sample
    // (zero-extended) into its 32-bit lane.
    alignas(32) uint8_t shuffle[4][kColumns * 4];

    // Block rows read straight out of the source tiles' lines (planLines):
    // per group and half (columns 0 ... 3, 4 ... 7), the tile (counted from
    // that of block column 0) and the sample offset in its line of the
    // sixteen bytes read; they never pass the line's end. A half whose taps
    // reach into the next tile also reads that tile's first sixteen bytes
    // (seamTile; seam: either half of the group does).
    bool lines = false; // planned: every group is a ByteWindow
    int lineTile[kGroups][2];
    int lineOffset[kGroups][2];
    int seamTile[kGroups][2];
    bool seam[kGroups];
    alignas(32) uint8_t lineShuffle[4][kColumns * 4]; // taps out of the first bytes read
    alignas(32) uint8_t seamShuffle[4][kColumns * 4]; // taps out of the next tile's first bytes
    // 8-bit samples: the two taps of each column as the 16-bit halves of
    // its 32-bit lane (first low), out of the first bytes and the seam's.
    alignas(32) uint8_t pairShuffle[kColumns * 4];
    alignas(32) uint8_t pairSeamShuffle[kColumns * 4];
};

// Plans the fetches of tapCount taps per column (taps[k][i]: block column of
// tap k for column i, kColumns entries each) for samples of sampleSize bytes
// (1, 2, or 4 for float).
void planFetch(const int* const* taps, int tapCount, int sampleSize, ColumnFetch& fetch);

// After planFetch: plans reading the taps straight out of tile lines for a
// block whose column 0 lies at column origin of its tile (fetch.lines stays
// false unless every group is a ByteWindow).
void planLines(const int* const* taps, int tapCount, int sampleSize, int origin, ColumnFetch& fetch);

// Hands out block row br (its samples from block column 0 on) when a
// destination row first needs it; r is that destination row. The row stays
// valid until the next call and holds at least sixteen samples more than the
// columns use (wide loads read a few samples past the ones they keep).
using LinearRowSource = const void* (*)(void* context, int br, int r);

// The same row as its line in each source tile the block columns reach
// (from the tile of block column 0 on): pointers to the tiles' first
// samples (kColumns x kColumns each; a uniform tile is a tile of its value),
// and the row's source row in *row (its line in the tiles is row mod
// kColumns). The pointers are the same for every row of one tile row (the
// same row / kColumns), and those of the two rows of a destination row
// (equal or adjacent) stay valid together. Nothing is copied.
using LinearLineSource = const void* const* (*)(void* context, int br, int r, int* row);

// One destination tile part of the bilinear kernel.
struct LinearRowsArgs {
    LinearRowSource source;
    void* sourceContext;
    // Where the columns' fetch plans reading lines (fetch->lines), the rows
    // come from here instead (null: always from source).
    LinearLineSource lines = nullptr;
    // Block columns of the two samples and the fraction, per column.
    const int* c0;
    const int* c1;
    const float* fx;
    const float* gx; // 1 - fx
    const ColumnFetch* fetch;
    int columns; // used columns (at most kColumns)
    const bool* use; // per used column: computed at all
    bool allUsed;
    int rows;
    // Per destination row: the two block rows (row0 < 0: the row is skipped)
    // and the fraction.
    const int* row0;
    const int* row1;
    const float* fy;
    void* out;     // first sample of the part in the destination tile
    int outStride; // in samples
    // The destination is far larger than the caches: rows that fill whole
    // vectors are written around them (no line read before it is
    // overwritten), and the part is fenced before it returns.
    bool streamOut = false;
    // The destination tile's line of the first row. The tile's first
    // and last lines are stored through the caches even then: the check at
    // the end of the tile's write reads them right away.
    int tileLine = 0;
    // Every fraction of the call is a multiple of 2^-exactBits (1 ... 7; 0:
    // not so). For 8-bit samples the single-precision rule is then exact
    // (no product or sum needs more than 24 bits), and rows read out of tile
    // lines compute it in integers.
    int exactBits = 0;
};

// One destination tile part of the bicubic kernel (block padding as above).
struct CubicRowsArgs {
    const void* block;
    int blockWidth;
    // Block column and weight of tap k for each column: cx[k][i], cw[k][i].
    const int (*cx)[kColumns];
    const float (*cw)[kColumns];
    const ColumnFetch* fetch;
    int columns;
    const bool* use;
    bool allUsed;
    int rows;
    // Per destination row: the four block rows (rowTaps[r][0] < 0: skipped)
    // and their weights.
    const int (*rowTaps)[4];
    const float (*rowWeights)[4];
    void* out;
    int outStride;
    bool streamOut = false; // as for the bilinear rows
    int tileLine = 0;
};

// T is uint8_t, uint16_t or float.
template <class T>
void linearRowsWide(const LinearRowsArgs& a);
template <class T>
void cubicRowsWide(const CubicRowsArgs& a);

} // namespace Ilvex::DataStorage::ResampleRows
