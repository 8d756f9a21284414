#include "filter/mask/Step1.h"

#include "filter/mask/Step1Energy.h"

#include "filter/mask/Step1Params.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <QtGlobal>

#include <atomic>

namespace Ilvex::Step1 {

struct RunningScope::Context
{
    DataStorage::ProgressData* progress;
    ErrorReporter reporter;
};

namespace {

// Created and destroyed on the GUI thread while no run is active.
std::unique_ptr<Impl> gImpl;
// Read by the tile jobs of a run on worker threads.
std::atomic<RunningScope::Context*> gRunning{nullptr};

} // namespace

Impl::Impl(DataUtils& data) : dataUtils(&data)
{
}

// Out of line: PixelPlane is complete only here.
Impl::~Impl() = default;

bool Create(DataUtils& data)
{
    if (!gImpl) {
        gImpl = std::make_unique<Impl>(data);
        step1Params().SetDefaults();
    }
    return true;
}

void Destroy()
{
    if (!gImpl)
        return;
    // The map points into the segment list and the edges into both: the
    // map goes first, then the edges, the segments and the plane.
    gImpl->fits.reset();
    gImpl->segmentMap = VelistromStep1::SegmentMap();
    gImpl->edges = VelistromStep1::SegmentEdgeList();
    gImpl->segments = VelistromStep1::SegmentList();
    gImpl->plane.reset();
    gImpl.reset();
}

Impl* Instance()
{
    return gImpl.get();
}

RunningScope::RunningScope(DataStorage::ProgressData* progress, ErrorReporter reporter)
    : context_(std::make_unique<Context>(Context{progress, std::move(reporter)}))
{
    previous_ = gRunning.exchange(context_.get());
}

RunningScope::~RunningScope()
{
    gRunning.store(previous_);
}

bool Progress(int n)
{
    RunningScope::Context* running = gRunning.load();
    if (!running || !running->progress)
        return false;
    running->progress->step(n);
    return running->progress->cancel.load();
}

DataStorage::ProgressData* CurrentProgress()
{
    RunningScope::Context* running = gRunning.load();
    return running ? running->progress : nullptr;
}

void ReportError(const QString& text)
{
    RunningScope::Context* running = gRunning.load();
    if (!running)
        return;
    qWarning("%s\n", qUtf8Printable(text));
    if (running->reporter)
        running->reporter(text, QString());
    if (running->progress)
        running->progress->cancel.store(true);
}

} // namespace Ilvex::Step1
