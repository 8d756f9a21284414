#pragma once

// An in-memory host document for tests. While one is set, the bridge's
// channel reads and writes go to it instead of over the host link: the
// request header (currentRunRequest) still says what the host has (size,
// colour mode, sample size, alpha, selection, locked alpha), and every rule
// of the bridge that does not concern the link itself applies unchanged, so
// code above the bridge runs as in a real run. Unset, the bridge talks to the
// host only.

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"

#include <vector>

namespace Ilvex::ZBQ::test_hooks {

struct MemoryHost
{
    static constexpr int MaxChannels = 31;

    // The host's channels by ChannelId, the selection under
    // ChannelId_Selection. A read delivers the samples in the request's
    // sample size first, as the host sends them, whatever type a channel
    // here has; a channel that does not cover the rectangle (0 x 0, the
    // default) cannot be read, like a failed transfer. A write makes the
    // channel host-sized when it is not.
    DataStorage::DataChannel channels[MaxChannels];
    // The channel of every transfer served, in order.
    std::vector<ChannelId> reads;
    std::vector<ChannelId> writes;
    // Set: every write fails, as a transfer the host refuses.
    bool refuseWrites = false;

    DataStorage::DataChannel& channel(ChannelId id) { return channels[id]; }
};

// Null goes back to the host link. The host must outlive its use. Main
// thread only, like the bridge.
void setMemoryHost(MemoryHost* host);
MemoryHost* memoryHost();

} // namespace Ilvex::ZBQ::test_hooks
