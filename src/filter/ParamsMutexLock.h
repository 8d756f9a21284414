#pragma once

// Holds the parameter mutex of a calculation thread (the refine-edge and
// chroma-key threads): the dialog writes the requested record under it and
// the thread takes it into its working record.
//
// Qt's mutex synchronises inside Qt, out of a race detector's sight; in
// ThreadSanitizer builds the lock also tells the detector what it orders.

class QMutex;

namespace Ilvex {

class ParamsMutexLock {
public:
    explicit ParamsMutexLock(QMutex& mutex);
    ~ParamsMutexLock();
    ParamsMutexLock(const ParamsMutexLock&) = delete;
    ParamsMutexLock& operator=(const ParamsMutexLock&) = delete;
    // Releases the mutex before the end of the scope (at most once).
    void unlock();

private:
    QMutex* mutex_;
};

} // namespace Ilvex
