#include "kernel/ThreadStart.h"

#include <system_error>

namespace Ilvex {

void StartThread(QThread& thread, QThread::Priority priority)
{
    thread.start(priority);
    // A thread that started is running until it has finished; one that the
    // system refused is neither.
    if (!thread.isRunning() && !thread.isFinished())
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "a thread could not be started");
}

} // namespace Ilvex
