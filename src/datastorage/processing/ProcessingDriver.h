#pragma once

// Tile drivers: run a processor over a region of an output channel.

#include "datastorage/processing/DataProcessing.h"

namespace Ilvex::DataStorage {

class BaseProgressData;

// Runs a two-input processor over target.region: checks the sample types of
// the three channels against processor.getArgType (a mismatch is fatal),
// clips the region to what the output and both inputs cover, walks the output
// tiles, classifies blocks over uniform input tiles and computes, fills,
// shares, converts or skips each block. With target.fillOutside, the part of
// the region the inputs do not cover is filled with target.fillValue (not when
// nothing at all is covered). progress (may be null) counts one step per
// output-tile visit; a cancel stops the run between tiles, without the fill.
//
// Without a progress object, a run of a processor whose blocks are
// independent (BaseDataProcessing::independentBlocks) and with enough tiles
// is spread over the worker pool, each output tile on one thread; the result
// is the same as on the calling thread alone. It stays on the calling thread
// when an input reads the output at an offset (tiles would read what others
// write) or when the caller is itself a job of the pool.
void applyProcessing2(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      const sProcessingSource& source2, BaseProgressData* progress = nullptr);

// The most threads one run is spread over. Every tile visit takes the lock of
// each channel it touches, and all threads of a run touch the same channels:
// beyond four threads the waits on those locks cost more than the extra
// threads bring (measured with the Normal blend, the alpha blend and the
// layer merge).
constexpr int maxDriverThreads = 4;

inline void applyProcessing2(BaseDataProcessing* processor, sProcessingTarget& target,
                             const sProcessingSource& source1, const sProcessingSource& source2,
                             BaseProgressData* progress = nullptr)
{
    applyProcessing2(*processor, target, source1, source2, progress);
}

// The same for one, three, four and five inputs: every driver has the behaviour
// described for applyProcessing2, with its sources in order between the target
// and the progress object. Each is a wrapper over one shared body, compiled in
// its own translation unit.
void applyProcessing1(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      BaseProgressData* progress = nullptr);
void applyProcessing3(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      const sProcessingSource& source2, const sProcessingSource& source3,
                      BaseProgressData* progress = nullptr);
void applyProcessing4(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      const sProcessingSource& source2, const sProcessingSource& source3,
                      const sProcessingSource& source4, BaseProgressData* progress = nullptr);
void applyProcessing5(BaseDataProcessing& processor, sProcessingTarget& target, const sProcessingSource& source1,
                      const sProcessingSource& source2, const sProcessingSource& source3,
                      const sProcessingSource& source4, const sProcessingSource& source5,
                      BaseProgressData* progress = nullptr);

inline void applyProcessing1(BaseDataProcessing* processor, sProcessingTarget& target,
                             const sProcessingSource& source1, BaseProgressData* progress = nullptr)
{
    applyProcessing1(*processor, target, source1, progress);
}

inline void applyProcessing3(BaseDataProcessing* processor, sProcessingTarget& target,
                             const sProcessingSource& source1, const sProcessingSource& source2,
                             const sProcessingSource& source3, BaseProgressData* progress = nullptr)
{
    applyProcessing3(*processor, target, source1, source2, source3, progress);
}

inline void applyProcessing4(BaseDataProcessing* processor, sProcessingTarget& target,
                             const sProcessingSource& source1, const sProcessingSource& source2,
                             const sProcessingSource& source3, const sProcessingSource& source4,
                             BaseProgressData* progress = nullptr)
{
    applyProcessing4(*processor, target, source1, source2, source3, source4, progress);
}

inline void applyProcessing5(BaseDataProcessing* processor, sProcessingTarget& target,
                             const sProcessingSource& source1, const sProcessingSource& source2,
                             const sProcessingSource& source3, const sProcessingSource& source4,
                             const sProcessingSource& source5, BaseProgressData* progress = nullptr)
{
    applyProcessing5(*processor, target, source1, source2, source3, source4, source5, progress);
}

// Region helpers shared by the drivers of every arity.

// Writes a minus b as at most four rectangles, in the order top band, left
// part, right part, bottom band, and returns their number: 0 when a is empty,
// b is empty or a equals b; 1 (a itself) when they do not overlap.
int subtractRect(const IRect& a, const IRect& b, IRect out[4]);

// Maximum number of blocks one output tile is cut into for n inputs.
constexpr int maxBlocksPerTile(int inputs) { return (inputs + 1) * (inputs + 1); }

// Cuts block (part of one output tile) into blocks that lie inside one tile
// of each of the inputs, appending them to out (count is raised; empty cells
// are appended too and skipped by the caller). clip is the driver's clip
// rectangle, inputClip[k] that rectangle in input k's coordinates and
// delta[k] = -offset of input k. out must hold maxBlocksPerTile(inputs).
void splitBlockByInputTiles(int inputs, const IRect& block, IRect* out, int& count, const IRect& clip,
                            const IRect* inputClip, const IPoint* delta);

inline void splitBlockByInputTiles1(const IRect& block, IRect* out, int& count, const IRect& clip,
                                    const IRect inputClip[1], const IPoint delta[1])
{
    splitBlockByInputTiles(1, block, out, count, clip, inputClip, delta);
}

inline void splitBlockByInputTiles2(const IRect& block, IRect* out, int& count, const IRect& clip,
                                    const IRect inputClip[2], const IPoint delta[2])
{
    splitBlockByInputTiles(2, block, out, count, clip, inputClip, delta);
}

inline void splitBlockByInputTiles3(const IRect& block, IRect* out, int& count, const IRect& clip,
                                    const IRect inputClip[3], const IPoint delta[3])
{
    splitBlockByInputTiles(3, block, out, count, clip, inputClip, delta);
}

inline void splitBlockByInputTiles4(const IRect& block, IRect* out, int& count, const IRect& clip,
                                    const IRect inputClip[4], const IPoint delta[4])
{
    splitBlockByInputTiles(4, block, out, count, clip, inputClip, delta);
}

inline void splitBlockByInputTiles5(const IRect& block, IRect* out, int& count, const IRect& clip,
                                    const IRect inputClip[5], const IPoint delta[5])
{
    splitBlockByInputTiles(5, block, out, count, clip, inputClip, delta);
}

} // namespace Ilvex::DataStorage
