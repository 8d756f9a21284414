#pragma once

// Starts a QThread, or throws when it could not start. QThread::start only
// warns when the system refuses the thread (its stack finds no memory under
// an address-space limit) and returns as if it had started: the caller then
// waits for a thread that never runs, or uses what it should have made. The
// std::system_error thrown here is what std::thread throws in that case, so
// a program says it as running out of memory (kernel/OutOfMemory.h) or the
// caller catches it as any failed start.

#include <QThread>

namespace Ilvex {

void StartThread(QThread& thread, QThread::Priority priority = QThread::InheritPriority);

} // namespace Ilvex
