#include "datastorage/base/RefCounted.h"

namespace Ilvex {

namespace {
std::atomic<int> g_serialCounter{0};
}

int Tagged::nextSerial()
{
    // Pre-incremented: the first object gets 1.
    return g_serialCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace Ilvex
