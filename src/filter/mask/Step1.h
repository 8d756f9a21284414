#pragma once

// The working object of the mask computation's first step and the entry
// points through which every stage of the step reports progress and errors.
//
// One working object exists per process, or none: the filter window creates
// it before a run, and it is destroyed after every run, so every run
// prepares the image again. The step runs on the calculation thread; while
// it runs, the thread's progress record and message channel are the
// "running" context that Progress, CurrentProgress and ReportError use.
// Outside a run those calls do nothing.

#include "filter/mask/Segmentation.h"

#include "datastorage/base/Rect.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ilvex::DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex {

class DataUtils;
struct GmmClass;

namespace Step1 {

// Progress shares of a run: the preparation takes this much of the run when
// it has to be done, the rest of the step the remainder; a run on a
// prepared object gives the rest of the step the whole.
inline constexpr double kPrepareWeight = 0.4;
inline constexpr double kSolveWeightAfterPrepare = 0.6;
inline constexpr double kSolveWeightPrepared = 1.0;

enum Flags : int {
    // The working plane, the segments and the edges are valid.
    Preprocessed = 1 << 0,
    // The segment labels of the last solve are valid.
    Solved = 1 << 1,
};

class ModelFits;

struct Impl
{
    explicit Impl(DataUtils& data);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int flags = 0;
    DataUtils* dataUtils; // not owned
    // The 8-bit Red, Green and Blue working plane of the image size; null
    // until the preparation made it.
    std::unique_ptr<DataStorage::PixelPlane> plane;
    // The segments in creation order, the links between touching segments
    // (two per pair) and every pixel's segment; filled by the preparation.
    VelistromStep1::SegmentList segments;
    VelistromStep1::SegmentEdgeList edges;
    VelistromStep1::SegmentMap segmentMap;
    // The colour models being fitted while the preparation goes on (from
    // the denoised plane on), taken over by the run that made them; after
    // the plane, so they end before it.
    std::unique_ptr<ModelFits> fits;
};

// Creates the working object for data unless one exists (then nothing
// happens, not even for another data) and resets the process-wide
// parameters to their defaults. Always true.
bool Create(DataUtils& data);
// Frees the working object and everything it owns; nothing without one.
void Destroy();
// The working object, or null.
Impl* Instance();

// The calculation thread's side of a run, seen by the stages: its progress
// record (which also holds the cancel flag) and the channel that shows a
// message and waits for the user's answer. The reporter gets the text and
// a title (always empty here).
using ErrorReporter = std::function<void(const QString& text, const QString& title)>;

// Makes progress and reporter the running context until destroyed. One run
// at a time: a scope made while another is open replaces it and restores
// it when closed.
class RunningScope
{
public:
    RunningScope(DataStorage::ProgressData* progress, ErrorReporter reporter);
    ~RunningScope();
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

    struct Context;

private:
    std::unique_ptr<Context> context_;
    Context* previous_;
};

// Without a running context false. Otherwise counts n steps on the running
// progress record (any thread may call it) and returns its cancel flag.
bool Progress(int n);
// The running progress record, or null.
DataStorage::ProgressData* CurrentProgress();
// Without a running context nothing. Otherwise logs the text as a warning,
// passes it with an empty title to the reporter (which waits for the
// user's answer) and then sets the cancel flag: every message ends the run
// as cancelled.
void ReportError(const QString& text);

// The preparation of the first step: the source layer's pixels become the
// 8-bit working plane ("makeRgb"), which is blurred lightly ("Denoise"), cut
// into segments ("Segments") and turned into the segment graph ("Edges"),
// each stage a weighted share of one progress stage on the running progress
// record. True, and the flags Preprocessed only, when all four finished;
// false when cancelled, when the source layer (or its pixels) is missing or
// when linking the segments failed.
bool Preprocess(Impl& impl, DataUtils& data);

// Gradient, truncation, toboggan walk, colour sums and means of the working
// plane into segments and map (both replaced), as one weighted progress
// stage. False when cancelled.
bool BuildSegments(VelistromStep1::SegmentList& segments, VelistromStep1::SegmentMap& map,
                   const DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

// Links the touching segments of map into edges (replaced). False when
// cancelled or when an allocation failed; the latter is reported through
// ReportError.
bool GatherSegmentEdges(VelistromStep1::SegmentEdgeList& edges, const VelistromStep1::SegmentMap& map,
                        DataStorage::ProgressData* progress);

// Tile jobs over rect (clipped to the plane) of the plane's Red, Green and
// Blue channels, tile by tile in rows from the top: the total of progress
// becomes the number of tiles, one step per tile, and the job stops after
// the tile on which the cancel flag is set (false then).
//
// The colour gradient into gradient, which must have the plane's size; the
// samples beyond a tile's border come from the neighbouring tiles.
bool TileGradient(const IRect& rect, const DataStorage::PixelPlane& plane, VelistromStep1::GradientMatrix& gradient,
                  DataStorage::ProgressData* progress);
// Every pixel's colour added to its segment's sums, its pixel counted; the
// map has the plane's size.
bool TileSumSegmentColors(const IRect& rect, const DataStorage::PixelPlane& plane,
                          const VelistromStep1::SegmentMap& map, DataStorage::ProgressData* progress);

// ---- stroke checks, colour models and energy terms

// Counts the strokes, refuses a run without drop or keep strokes or with
// too few of them for a colour model (a message through ReportError), gives
// every touching pair of segments its smoothness weight, fits the drop and
// keep colour models and gives every segment its colour term (terminal
// link, label and tree). Uses the process-wide parameters. False after a
// message or when cancelled.
// With fits made ahead for this plane and these strokes (ModelFits), their
// models are taken over in place of its own fits, with the same steps and
// messages.
bool ComputeWeights(VelistromStep1::SegmentList& segments, const DataStorage::PixelPlane& plane,
                    const DataStorage::DataChannel& strokes, ModelFits* fits = nullptr);
// Ties every segment under a drop or keep stroke pixel to that label with a
// capacity that never runs out (the last stroke pixel in tile order decides).
// False when cancelled.
bool MarkStrokeSegments(const VelistromStep1::SegmentMap& map, const DataStorage::DataChannel& strokes);
// After MarkStrokeSegments: whether some drop stroke lies in a segment that
// holds no keep stroke and some keep stroke in a segment without a drop
// stroke. Otherwise the segmentation cannot tell the two strokes apart (a
// smooth picture can be one segment) and the run must stop: false after
// the message.
bool CheckStrokesSeparate(const VelistromStep1::SegmentMap& map, const DataStorage::DataChannel& strokes);
// -2 ln of the largest weighted subclass density of the class at the packed
// colour 0xFFRRGGBB, with the subclass constants of the class.
float ClassDistance(const GmmClass& cls, std::uint32_t color, const std::vector<float>& constants);

// ---- energy solve and hole elimination

// Labels every segment by a maximum flow from the drop to the keep terminal:
// afterwards each segment's tree is its result (1 drop, 2 keep, 0 neither).
// False when cancelled.
bool SolveSystem(VelistromStep1::SegmentList& segments);
// Checks the solve's trees and relabels every connected region of one label
// that holds no stroke of that label. False after a failed check (with a
// message) or when cancelled.
bool EliminateHoles(VelistromStep1::SegmentList& segments);

// ---- mask output

// Writes the labels into the mask (255 keep, 0 drop, 128 undecided), through
// the blur and contrast of the parameters when either is set. False when
// cancelled.
bool BlurAlpha(DataStorage::DataChannel& mask, const VelistromStep1::SegmentMap& map);
// The strokes have the last word: 255 under every keep stroke pixel and 0
// under every drop stroke pixel of the mask, whatever segment the pixel
// fell in and whatever the blur did. Without progress.
void ApplyStrokes(DataStorage::DataChannel& mask, const DataStorage::DataChannel& strokes);
// The inverted labels into work (resized to the map): 255 drop, 0 keep, 128
// undecided. False when cancelled.
bool MarkBySegmentation(VelistromStep1::MatrixDynamic<std::uint8_t>& work, const VelistromStep1::SegmentMap& map);

} // namespace Step1

} // namespace Ilvex
