#pragma once

// The runs of the mask computation: the first step's run and its stage
// order, the second step's run with its own tile jobs, and the two steps
// inside one workspace transaction as the calculation thread runs them.
//
// Both steps read the source layer's pixels, the strokes and the foreground
// layer's mask over the whole image, so each first checks that the three
// exist with one size and stops with a message otherwise.

#include "filter/mask/Segmentation.h"

#include "datastorage/base/Rect.h"

#include <QString>

#include <functional>

namespace Ilvex {

class CalcThread;
class DataUtils;

namespace DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace DataStorage

namespace MaskRun {

// The name of the history entry of one computation and the flag word of its
// transaction.
inline constexpr const char* kTransactionName = QT_TRANSLATE_NOOP("UndoRedo", "Process Velistrom");
inline constexpr unsigned kTransactionFlags = 10;

// The messages of a failed input check.
inline constexpr const char* kNoSourceMessage = "The image to mask is missing";
inline constexpr const char* kNoStrokesMessage = "The strokes are missing";
inline constexpr const char* kNoMaskMessage = QT_TRANSLATE_NOOP("STEP1", "The foreground layer or its mask is missing");
inline constexpr const char* kSizeMessage = "The image, the strokes and the foreground mask differ in size";

// The messages of a step that threw.
inline constexpr const char* kStep1ExceptionMessage = "Step1::Run() exception throwed";
inline constexpr const char* kStep2ExceptionMessage = "Step2::Run() exception throwed";

// What both steps read, as the current document holds it.
struct Inputs
{
    const DataStorage::PixelPlane* source = nullptr;
    const DataStorage::DataChannel* strokes = nullptr;
    const DataStorage::DataChannel* mask = nullptr;
};

// True, with inputs filled, when the source layer's pixels, the strokes
// channel and the foreground layer's mask exist and have one size; else
// false and the message for the user.
bool CheckInputs(const DataUtils& data, Inputs& inputs, QString& message);

// One step of a run: true when it finished. May throw.
using StepFunction = std::function<bool(DataUtils&, CalcThread*)>;

// Opens the transaction, runs step1 and (when it succeeded) step2 on the
// thread's progress record, each in half of it, destroys the first step's
// working object after step 1 whatever happened, reports an exception of
// either step with its fixed message, and commits only when both steps
// succeeded and nothing was cancelled (else rolls back). The result.
bool RunSteps(DataUtils& data, CalcThread& thread, const StepFunction& step1, const StepFunction& step2);

} // namespace MaskRun

namespace Step1 {

struct Impl;

// The first step on data: prepares the working object when needed, then
// runs its stages (RunStages). With a thread, its progress record and
// message channel are the running context; without one, the context open
// on the calling thread (if any) is used. True when the labels were written
// and the run was not cancelled.
bool Run(DataUtils& data, CalcThread* thread);

// The step total of the stages after the preparation for a segment map and
// list, with the process-wide parameters: T + base + post, where T is the
// map's 64 x 64 tile count, base = T + 2h (+ 14n for n segments, + 5n more
// with hole elimination) and post the output's rows, columns and tiles.
int ProgressBudget(const VelistromStep1::SegmentMap& map, const VelistromStep1::SegmentList& segments);

// Counts the steps left of the current step range on progress (null:
// nothing), so a finished step shows its whole share whatever its budget
// estimated.
void finishStage(DataStorage::ProgressData* progress);

// The stages after the preparation on the working object: energy terms,
// stroke segments, the cut and (with the parameter) hole elimination, then
// the mask into the foreground layer and the source pixels into its pixels.
// Needs an open transaction on data's workspace. The solved flag tells
// whether the labels were computed and written.
void RunStages(Impl& impl, DataUtils& data);

} // namespace Step1

namespace Step2 {

struct RunData;

// The second step on data (see the file's description). True when it
// finished, also with nothing to do; false after a message or a cancel.
// Needs an open transaction on data's workspace.
bool Run(DataUtils& data, CalcThread* thread);

// The tile jobs of the run, one progress step per tile (none with a null
// progress), false when cancelled.
//
// Free map, starting alpha and counts of run from the strokes and the first
// step's mask over rect: a transition stroke or an undecided mask value is a
// free pixel (alpha 0), 255 a keep pixel (alpha 1), 0 a drop pixel. The
// channels of run must have the strokes' size; the counts are added to.
bool TileBuildFreeMap(const IRect& rect, const DataStorage::DataChannel& strokes,
                      const DataStorage::DataChannel& mask, RunData& run, DataStorage::ProgressData* progress);
// The foreground estimate's L, a and b into lab at every free pixel.
bool TileApplyForeground(const IRect& rect, const DataStorage::PixelPlane& foreground,
                         const DataStorage::DataChannel& freeMap, DataStorage::PixelPlane& lab,
                         DataStorage::ProgressData* progress);
// The samples of source at every fixed pixel into out, unchanged; Sample is
// std::uint8_t, std::uint16_t or float and must match both channels' type.
template <typename Sample>
bool TileRestoreFixedChannel(const IRect& rect, const DataStorage::DataChannel& source,
                             const DataStorage::DataChannel& freeMap, DataStorage::DataChannel& out,
                             DataStorage::ProgressData* progress);
// Every channel of source (ids 1 to 30) restored at the fixed pixels into
// the channel of out with the same id and type; a channel whose type has no
// member, or whose counterpart is missing or differs in type or size, is
// left as it is.
void RestoreFixedChannels(const DataStorage::PixelPlane& source, const DataStorage::DataChannel& freeMap,
                          DataStorage::PixelPlane& out);

} // namespace Step2

} // namespace Ilvex
