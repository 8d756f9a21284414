#pragma once

#include "datastorage/base/jobs/JobsPoolImpl.h"

namespace DataStorageTest {

// Makes the worker pool see this many hardware threads for one scope (0
// leaves the count as it is) and restores the previous count at its end.
class PoolWidth {
public:
    explicit PoolWidth(unsigned int n)
        : previous_(n ? Ilvex::MT::Testing::setReportedHardwareThreads(n) : 0)
    {
    }
    ~PoolWidth()
    {
        if (previous_)
            Ilvex::MT::Testing::setReportedHardwareThreads(unsigned(previous_));
    }
    PoolWidth(const PoolWidth&) = delete;
    PoolWidth& operator=(const PoolWidth&) = delete;

private:
    int previous_;
};

} // namespace DataStorageTest
