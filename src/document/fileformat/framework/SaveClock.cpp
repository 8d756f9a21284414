/*
 * Keeps one replaceable clock function for the whole process, behind a mutex that both the reader
 * and the setter take.
 */
#include "document/fileformat/framework/SaveClock.h"

#include <mutex>

namespace Ilvex::Document::FileFormat {

namespace {

std::mutex& ClockMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<QDateTime()>& Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime SaveClockNow()
{
    // The clock is copied under the lock and called after its release, so a clock that itself
    // calls SetSaveClock does not deadlock.
    std::function<QDateTime()> clock;
    {
        const std::lock_guard<std::mutex> lock(ClockMutex());
        clock = Clock();
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

void SetSaveClock(std::function<QDateTime()> clock)
{
    const std::lock_guard<std::mutex> lock(ClockMutex());
    Clock() = std::move(clock);
}

} // namespace Ilvex::Document::FileFormat
