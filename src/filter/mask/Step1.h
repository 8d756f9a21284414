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

#include <QString>

#include <functional>
#include <memory>

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex {

class DataUtils;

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

} // namespace Step1

} // namespace Ilvex
