#pragma once

// How every program of the project ends when it runs out of memory: one line
// "<program>: out of memory" on standard error and the program's failure
// code, instead of the runtime's abort ("terminate called after throwing an
// instance of 'std::bad_alloc'", a core file) or an "Unknown exception".
// A program that catches std::bad_alloc itself says it with the same words
// (OutOfMemoryText, SayOutOfMemory).

#include <string>

namespace Ilvex {

// "out of memory": the words every program says it with.
const char* OutOfMemoryText();

// The line "<program>: out of memory" on standard error, the program's name
// as it was started (without its folder). Allocates nothing, so it can be
// said where memory has run out.
void SayOutOfMemory();

// From here on a std::bad_alloc that nothing catches (or a std::system_error
// of a thread that could not start for want of memory), on any thread of the
// program (also one thrown through Qt's event loop), says SayOutOfMemory's
// line, flushes standard output and ends the program with failureCode; any
// other uncaught exception ends it as before. The tools install it with 1
// (ToolLog.cpp), zbq_host and the filter with their failure code 2. A later
// call only changes the code.
void ExitOnOutOfMemory(int failureCode);

} // namespace Ilvex
