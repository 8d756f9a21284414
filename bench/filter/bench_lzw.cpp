// The preset files' LZW unpacker against giflib's decoder, one thread each,
// on the same code stream of about 10 MB: giflib encodes 8-bit indices
// (runs, ramps and noise) into a GIF in memory; ours unpacks the image's
// code stream with the sub-block lengths stripped, giflib decodes the GIF
// line by line (its sub-block reading included, as a GIF reader must).

#include "BenchThreads.h"
#include "GifLzw.h"

#include "filter/ui/PresetFile.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Ilvex;

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 2688;

struct Data {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> gif;
    GifLzw::CodeStream stream;
};

const Data& data()
{
    static const Data d = [] {
        Data out;
        std::mt19937 rng(1234);
        out.pixels.resize(std::size_t(kWidth) * kHeight);
        for (std::size_t i = 0; i < out.pixels.size();) {
            const int kind = int(rng() % 4);
            const std::size_t run = std::min<std::size_t>(out.pixels.size() - i, 1 + rng() % 64);
            const std::uint8_t base = std::uint8_t(rng());
            for (std::size_t k = 0; k < run; ++k, ++i)
                out.pixels[i] = kind == 0 ? base : kind == 1 ? std::uint8_t(base + k % 5) : std::uint8_t(rng());
        }
        out.gif = GifLzw::encodeGif(out.pixels, kWidth, kHeight);
        out.stream = GifLzw::imageCodeStream(out.gif);
        return out;
    }();
    return d;
}

void BM_Lzw_Ours(benchmark::State& state)
{
    const Data& d = data();
    const QByteArray stream(reinterpret_cast<const char*>(d.stream.bytes.data()), int(d.stream.bytes.size()));
    std::vector<char> out(d.pixels.size());
    const BenchSupport::OneThread scope;
    int n = 0;
    for (auto _ : state) {
        QBuffer device;
        device.setData(stream);
        device.open(QIODevice::ReadOnly);
        QDataStream in(&device);
        n = PresetFile::DecodeLzw(in, out.data(), int(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    if (n != int(d.pixels.size()) || std::memcmp(out.data(), d.pixels.data(), d.pixels.size()) != 0)
        state.SkipWithError("the unpacked bytes differ from the indices");
    state.counters["stream_MB"] = double(d.stream.bytes.size()) / 1e6;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.stream.bytes.size()));
    BenchSupport::setThreads(state, 1);
}

void BM_Lzw_Giflib(benchmark::State& state)
{
    const Data& d = data();
    std::vector<std::uint8_t> pixels;
    for (auto _ : state) {
        pixels = GifLzw::decodeGif(d.gif);
        benchmark::DoNotOptimize(pixels.data());
    }
    if (pixels != d.pixels)
        state.SkipWithError("giflib's indices differ");
    state.counters["stream_MB"] = double(d.stream.bytes.size()) / 1e6;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(d.stream.bytes.size()));
    BenchSupport::setThreads(state, 1);
}

} // namespace

BENCHMARK(BM_Lzw_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lzw_Giflib)->Unit(benchmark::kMillisecond)->UseRealTime();
