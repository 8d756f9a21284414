/*
 * Holds a QMutex from construction until unlock or destruction, whichever comes first. Unlocking
 * clears the pointer, so the destructor's own call then does nothing.
 */
#include "filter/ParamsMutexLock.h"

#include <QMutex>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ILVEX_PARAMS_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) && !defined(ILVEX_PARAMS_TSAN)
#define ILVEX_PARAMS_TSAN 1
#endif
#ifdef ILVEX_PARAMS_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace Ilvex {

ParamsMutexLock::ParamsMutexLock(QMutex& mutex) : mutex_(&mutex)
{
    mutex_->lock();
#ifdef ILVEX_PARAMS_TSAN
    __tsan_acquire(mutex_);
#endif
}

ParamsMutexLock::~ParamsMutexLock()
{
    unlock();
}

void ParamsMutexLock::unlock()
{
    if (!mutex_)
        return;
#ifdef ILVEX_PARAMS_TSAN
    // Reported while the mutex is still held, before another thread can take it.
    __tsan_release(mutex_);
#endif
    mutex_->unlock();
    mutex_ = nullptr;
}

} // namespace Ilvex
