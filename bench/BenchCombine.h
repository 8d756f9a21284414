#pragma once

// The layer and backdrop of the compositing benchmarks, and their timing of
// LayerCombiner::Combine: RGBA planes with random colours (red, green, blue
// in turn from one generator) and a uniform alpha, the layer composited onto
// the whole backdrop in place.

#include "document/combine/LayerCombiner.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"

#include "BenchSamples.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace BenchSupport {

inline constexpr std::uint32_t RgbaMask = Ilvex::channelBit(Ilvex::ChannelId_Red) |
                                           Ilvex::channelBit(Ilvex::ChannelId_Green) |
                                           Ilvex::channelBit(Ilvex::ChannelId_Blue) |
                                           Ilvex::channelBit(Ilvex::ChannelId_Alpha);

// An RGBA plane of samples T (of the channel type `type`): random colours,
// every alpha sample `alpha`, so that its alpha tiles are uniform.
template <typename T>
Ilvex::DataStorage::PixelPlane randomRgbaPlane(std::mt19937& rng, Ilvex::DataStorage::ChannelType type,
                                               const Ilvex::ISize& size, T alpha)
{
    using namespace Ilvex;
    using namespace Ilvex::DataStorage;
    const IRect whole(0, 0, size.width, size.height);
    PixelPlane plane(RgbaMask, type, size);
    std::vector<T> samples(size_t(size.width) * size.height);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
        for (auto& s : samples)
            s = randomSample<T>(rng);
        DataChannel channel(size, type);
        setData(channel, whole, samples.data(), unsigned(size.width * sizeof(T)));
        plane.setChannel(id, channel);
    }
    DataChannel a(size, type);
    fillRect(a, whole, &alpha);
    plane.setChannel(ChannelId_Alpha, a);
    return plane;
}

// Times Combine in `mode` of layer (through its own alpha, opacity 1) onto
// the whole of destination, in place, on the calling thread's settings. It
// runs once before the timing: the destination's tiles private, the scratch
// grown.
inline void timeCombine(benchmark::State& state, int mode, Ilvex::DataStorage::PixelPlane& destination,
                        const Ilvex::DataStorage::PixelPlane& layer)
{
    using namespace Ilvex;
    using namespace Ilvex::DataStorage;
    DataChannel layerAlpha = *layer.channel(ChannelId_Alpha);
    Document::LayerCombiner combiner;
    combiner.SetMode(mode);
    Document::LayerCombiner::ScratchPool scratch;
    RectRegion region;
    region.assign(IRect(0, 0, destination.width(), destination.height()));
    const auto run = [&] {
        combiner.Combine(destination, region, RgbaMask, layer, &layerAlpha, 1.0f, IPoint(0, 0), false, &scratch,
                         true);
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
}

} // namespace BenchSupport
