#pragma once

// The second step of the mask computation: from the transition strokes and
// the first step's mask it builds the free map (the pixels whose alpha is
// solved) and a starting alpha, solves the alpha of the band with matting
// affinities on a two-level pyramid, estimates the background and
// foreground colours of the band, writes the decontaminated colours and the
// alpha into the foreground layer and blurs the mask.
//
// One run at a time (the calculation thread runs it); the run values
// derived from the parameters and the run data live for the process so that
// every stage reaches them. The progress and cancel state is the running
// context of the calculation thread (see Step1::RunningScope), which covers
// both steps of a run.

#include "datastorage/base/Rect.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

namespace Ilvex {

class CalcThread;
class DataUtils;
struct Step2Params;

namespace DataStorage {
class ProgressData;
} // namespace DataStorage

namespace Step2 {

// Values derived from the parameters at the start of every run.
struct RunValues
{
    // 10 raised to epsilon, in single precision.
    float epsilon2 = 1e-7f;
    // The window side with its lowest bit set; the neighbourhood side of
    // the pixels sharing a window; the weights per pixel.
    int window_size = 3;
    int new_window_size = 5;
    int kol_weights = 24;
    // The exponent of the final clamp (a copy of gamma).
    float clampExponent = 1.0f;
    // The pyramid's step count of the progress budget (set by
    // ProgressBudget).
    int d = 0;
};

RunValues computeRunValues(const Step2Params& params);
// The values of the current (or last) run; stages read them.
RunValues& runValues();

// The data the stages of one run share, created by the run and destroyed
// before it returns.
struct RunData
{
    // 8-bit, the image size: 1 free (alpha solved), 0 fixed.
    DataStorage::DataChannel freeMap;
    // Float, the image size.
    DataStorage::DataChannel alpha;
    // Float Lab (ChannelIds 9, 10, 11), the image size, no profile: the image,
    // the background estimate and the foreground estimate.
    DataStorage::PixelPlane lab;
    DataStorage::PixelPlane background;
    DataStorage::PixelPlane foreground;
    int keepCount = 0;
    int dropCount = 0;
    int bandCount = 0;
};

// Resets the process-wide parameters to their defaults. Always true.
bool Create();
// Nothing to free between runs.
void Destroy();

// Without a running context false. Otherwise counts n steps on the running
// progress record and returns its cancel flag.
bool Progress(int n);
// The running progress record, or null.
DataStorage::ProgressData* CurrentProgress();

// The step total of the pyramid stage and the estimations for an image of
// size: T0 + 2d, where d (stored in the run values) sums 22 tiles per tile
// of each pyramid level plus 4 per tile of every level but the coarsest.
int ProgressBudget(const ISize& size);
// At least as many steps as TileBuildPyramidAndGetAlpha takes on an image
// of size: per level the affinities (11 per tile) and the sweeps (one per
// tile each), with two levels five reductions and the expansion over the
// fine level's tiles.
int PyramidProgressSteps(const ISize& size);
// At least as many steps as TileGetEstimationBackground takes for bandCount
// free pixels (one per so many points, d of the run values decides).
int BackgroundProgressSteps(int bandCount);
// The number of levels of the alpha pyramid for an image of size: 2 when the
// larger side is at least 9 and the smaller at least 2, else 1.
int PyramidLevels(const ISize& size);

// Every value v of alpha over rect: v <= 0 (or NaN) gives 0, v >= 1 gives 1,
// others v raised to exponent (unchanged for exponent 1); a result that is
// not finite or falls outside 0..1 is clamped after the exponent. One
// progress step per tile; false when cancelled.
bool TileClampAlpha(const IRect& rect, DataStorage::DataChannel& alpha, float exponent,
                    DataStorage::ProgressData* progress);

// ---- stages

// Solves the alpha of the free pixels on a pyramid of at most two levels;
// the free map and alpha are the caller's, the outcome is in alpha (fixed
// pixels unchanged, free ones in 0..1). On cancel both channels are left
// empty and the caller stops.
void TileBuildPyramidAndGetAlpha(const DataStorage::PixelPlane& lab, DataStorage::DataChannel& freeMap,
                                 DataStorage::DataChannel& alpha);
// The starting alpha of the free pixels of the coarsest level from the
// colour distances to spread foreground and background estimates. No
// progress and no cancel test.
void TileGetEstimationsForForeAndBackground(const DataStorage::PixelPlane& level,
                                            const DataStorage::DataChannel& freeMap,
                                            DataStorage::DataChannel& alpha);
// The background colour behind every free pixel, spread from the known
// background in passes (background is overwritten completely). False when
// cancelled (background then holds the last committed pass).
bool TileGetEstimationBackground(const DataStorage::PixelPlane& image, const DataStorage::DataChannel& freeMap,
                                 const DataStorage::DataChannel& alpha, DataStorage::PixelPlane& background,
                                 int bandCount);
// The foreground colour of every free pixel from I = aF + (1 - a)B
// (foreground is overwritten completely). False when cancelled.
bool TileGetEstimationForeground(const DataStorage::PixelPlane& image, const DataStorage::DataChannel& freeMap,
                                 const DataStorage::DataChannel& alpha, const DataStorage::PixelPlane& background,
                                 DataStorage::PixelPlane& foreground);
// Blurs the 8-bit mask with the parameters' radius and applies their
// contrast. False when cancelled (the mask is then unchanged).
bool BlurAlpha(DataStorage::DataChannel& mask);

} // namespace Step2

} // namespace Ilvex
