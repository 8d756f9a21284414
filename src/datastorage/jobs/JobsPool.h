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

} // namespace Ilvex::MT
