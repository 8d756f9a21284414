#pragma once

// Shared by the tests of the readers that decode on the worker pool: the
// thread counts they compare against one thread, a scope that makes the
// pool spread over n threads, and every channel of a plane as its bytes.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/plane/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace PooledTest {

inline constexpr unsigned kThreadCounts[] = {2, 4, 15};

// Makes the pool's loops spread over n threads while it lives.
class Threads {
public:
    explicit Threads(unsigned n) : previous_(Ilvex::MT::Testing::setReportedHardwareThreads(n)) {}
    ~Threads() { Ilvex::MT::Testing::setReportedHardwareThreads(unsigned(previous_)); }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

private:
    int previous_;
};

// The bytes of every channel id of a plane in turn (empty for a channel the
// plane lacks), each with one spare byte.
inline std::vector<std::vector<std::uint8_t>> ChannelBytes(const Ilvex::DataStorage::PixelPlane& plane)
{
    using namespace Ilvex;
    std::vector<std::vector<std::uint8_t>> out;
    for (int id = 1; id < DataStorage::PixelPlane::MaxChannels; ++id) {
        const DataStorage::DataChannel* channel = plane.channel(ChannelId(id));
        std::vector<std::uint8_t> bytes;
        if (channel) {
            const int w = channel->width(), h = channel->height(), es = channel->elementSize();
            bytes.assign(std::size_t(w) * h * es + 1, 0);
            DataStorage::getData(*channel, IRect(0, 0, w, h), bytes.data(), unsigned(w * es));
        }
        out.push_back(std::move(bytes));
    }
    return out;
}

// Every channel of a plane, as its bytes, with the sides.
struct Dump {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> channels;
    bool operator==(const Dump& o) const
    {
        return width == o.width && height == o.height && channels == o.channels;
    }
};

inline Dump DumpPlane(const Ilvex::DataStorage::PixelPlane& plane)
{
    return {plane.width(), plane.height(), ChannelBytes(plane)};
}

} // namespace PooledTest
