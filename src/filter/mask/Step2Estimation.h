#pragma once

// The colour estimations of the second step, in pieces: the tile jobs and
// the passes that spread known colours into the transition band, and the
// starting alpha of the coarsest pyramid level. Step2.h declares the
// routines the run calls; these are their parts.
//
// All planes are float Lab planes (ChannelIds 9, 10, 11, float, no profile)
// of one size; the maps are 8-bit channels of that size.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace Ilvex {

namespace DataStorage {
class ProgressData;
} // namespace DataStorage

namespace Step2 {

// A zero float Lab plane of size (no profile).
DataStorage::PixelPlane makeLabPlane(const ISize& size);

// The counters of the last estimation call, for logs and tests.
struct EstimationStats
{
    int bandCount = 0;
    // Background passes: estimated points and passes (the final pass that
    // estimated nothing included).
    int backPoints = 0;
    int backLoops = 0;
    // Foreground passes (starting alpha only), counted the same way.
    int forePoints = 0;
    int foreLoops = 0;
};
const EstimationStats& lastEstimationStats();

// One pass that spreads the known colours into the free pixels. A free
// pixel not yet known gets the mean of the known colours of its 13 x 13
// square (clipped to the image) when at least 37 of them are known; the
// pass reads colours and known flags as committed before it, writes its
// estimates into scratch and commits them at its end. The two users differ
// in the tiles they skip and in progress.
struct SpreadPass
{
    const DataStorage::DataChannel* freeMap = nullptr;
    DataStorage::DataChannel* known = nullptr;
    // The new-estimate flags; zero between passes.
    DataStorage::DataChannel* estimated = nullptr;
    // The colour source of the windows and the target of the commit.
    DataStorage::PixelPlane* colours = nullptr;
    DataStorage::PixelPlane* scratch = nullptr;
    // Skip tiles whose known flags are all set (no pixel left to estimate).
    bool skipKnownTiles = false;
    // With a step above 0: Step2::Progress(1) once per step estimated
    // points, the count running on in counter across passes.
    int progressStep = 0;
    int progressCounter = 0;
    // The tiles the next pass looks at (rows of tiles from the top), empty
    // before the first pass: all of them. See SpreadColours.
    std::vector<std::uint8_t> activeTiles;
};
// The points estimated and committed, or -1 when the progress reported a
// cancel (nothing of the pass is committed then). A pass leaves in
// activeTiles the tiles whose window holds a pixel it made known; the next
// pass looks at those only, which gives the same estimates as looking at
// every tile (see ActiveTiles in the source).
int SpreadColours(SpreadPass& pass);

// Every fixed pixel whose alpha is exactly 0 becomes known background with
// its image colour in background.
bool TileInitBackgroundEstimate(const IRect& rect, const DataStorage::PixelPlane& image,
                                const DataStorage::DataChannel& freeMap, const DataStorage::DataChannel& alpha,
                                DataStorage::PixelPlane& background, DataStorage::DataChannel& known,
                                DataStorage::ProgressData* progress);
// Every free pixel with its new-estimate flag set and not yet known: flag
// cleared, known set, target takes the scratch colour.
bool TileCommitEstimates(const IRect& rect, const DataStorage::PixelPlane& scratch,
                         const DataStorage::DataChannel& freeMap, DataStorage::DataChannel& known,
                         DataStorage::DataChannel& estimated, DataStorage::PixelPlane& target,
                         DataStorage::ProgressData* progress);
// Solves I = aF + (1 - a)B for F at the free pixels with 0.05 <= a < 1
// (foreground holds I on entry); a and b around their neutral 0.5; results
// limited to 0..1.
bool TileUnmixForeground(const IRect& rect, const DataStorage::DataChannel& freeMap,
                         const DataStorage::DataChannel& alpha, const DataStorage::PixelPlane& background,
                         DataStorage::PixelPlane& foreground, DataStorage::ProgressData* progress);

// Starting alpha: the first values of the estimates and maps. Free pixels
// get F = 0 and B = 0.5 and count into bandCount; fixed pixels with alpha
// exactly 0 are known background (B = the level's colour, F = 0.5); other
// fixed pixels known foreground (F = the colour, B = 0.5).
bool ArrayInit(const IRect& rect, const DataStorage::PixelPlane& level, const DataStorage::DataChannel& freeMap,
               const DataStorage::DataChannel& alpha, DataStorage::PixelPlane& background,
               DataStorage::PixelPlane& foreground, DataStorage::DataChannel& knownBackground,
               DataStorage::DataChannel& knownForeground, DataStorage::DataChannel& estimated, int& bandCount,
               DataStorage::ProgressData* progress);
// One foreground pass: every free pixel not yet known foreground gets the
// mean of the foreground colours of its known-foreground neighbours,
// weighted by how close they lie to its colour and how far the background
// estimated there lies from it, when the weights are large enough. The
// points estimated and committed. With activeTiles, as SpreadPass's: the
// pass looks at those tiles only (all when empty) and leaves the next
// pass's in it.
int SpreadForeground(const DataStorage::PixelPlane& level, const DataStorage::DataChannel& freeMap,
                     const DataStorage::PixelPlane& background, DataStorage::PixelPlane& foreground,
                     DataStorage::DataChannel& knownForeground, DataStorage::DataChannel& estimated,
                     DataStorage::PixelPlane& scratch, std::vector<std::uint8_t>* activeTiles = nullptr);
// The alpha of every free pixel from its colour's least distance to the
// foreground and to the background estimates of its square.
bool TileStartingAlpha(const IRect& rect, const DataStorage::PixelPlane& level,
                       const DataStorage::DataChannel& freeMap, const DataStorage::PixelPlane& background,
                       const DataStorage::PixelPlane& foreground, DataStorage::DataChannel& alpha,
                       DataStorage::ProgressData* progress);

} // namespace Step2

} // namespace Ilvex
