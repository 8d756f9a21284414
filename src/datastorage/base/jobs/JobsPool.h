#pragma once

#include <functional>

namespace Ilvex::MT {

class JobsPool;

// The process-wide worker pool, created on first use.
JobsPool& jobsPool();

// Stops and destroys the pool (registered to run at process exit).
void destroyJobsPool();

// Calls body(first, last) for consecutive half-open chunks that together
// cover [begin, end) exactly once; the last chunk runs on the calling thread.
// maxThreads 0 means the hardware thread count. Returns when all chunks are
// done and rethrows the first exception any chunk raised.
void parallelFor(unsigned int begin, unsigned int end, const std::function<void(unsigned int, unsigned int)>& body,
                 unsigned int minChunk = 1, unsigned int maxThreads = 0);

// The most chunks parallelFor makes of one range (what maxThreads 0 stands
// for): the hardware thread count, at least 1.
unsigned int hardwareThreads();

// Whether the calling thread is running a job of the pool (on a worker, or on
// a caller helping while it waits) or the caller's own last chunk of a
// parallelFor spread over the pool. Code that could spread its own work can stay
// on this thread instead: the pool's threads are busy with the outer loop
// already, and every nested level would only queue more jobs and deepen the
// helping waits' stacks.
bool insideParallelLoop();

} // namespace Ilvex::MT
