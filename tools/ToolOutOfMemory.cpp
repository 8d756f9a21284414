// Linked into every tool and demo: from the program's start on, one that runs
// out of memory where it does not catch it itself (a huge but well-formed
// picture under a memory limit, on the main thread or a worker's) says so in
// one line, "<tool>: out of memory", and ends with its failure code 1
// (kernel/OutOfMemory.h), never with the runtime's abort and a core file.

#include "kernel/OutOfMemory.h"

namespace {

struct OutOfMemoryExit {
    OutOfMemoryExit() { Ilvex::ExitOnOutOfMemory(1); }
} outOfMemoryExit;

} // namespace
