// The reader's whole pixel read of JPEG TIFF files in the layouts beside
// bench_tiffjpeg.cpp's 4:2:0 strips, each written by libtiff from
// samples/coffee.png at 4000 x 3000, quality 75, on one thread:
//   layout 0: YCbCr 4:2:2 strips of 16 rows
//   layout 1: YCbCr 4:4:4 strips of 16 rows
//   layout 2: grey strips of 16 rows
//   layout 3: YCbCr 4:2:0 tiles of 256 x 256
//   layout 4: RGB (no colour conversion) strips of 16 rows

#include "BenchThreads.h"
#include "TiffJpegBench.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <QByteArray>

#include <cstdint>

namespace {

constexpr std::uint32_t W = 4000;
constexpr std::uint32_t H = 3000;

using TiffJpegBench::Layout;

constexpr Layout Layouts[] = {
    {PHOTOMETRIC_YCBCR, 2, 1, 0}, {PHOTOMETRIC_YCBCR, 1, 1, 0},  {PHOTOMETRIC_MINISBLACK, 1, 1, 0},
    {PHOTOMETRIC_YCBCR, 2, 2, 256}, {PHOTOMETRIC_RGB, 1, 1, 0},
};

void BM_TiffJpegLayoutRead_OursOneThread(benchmark::State& state)
{
    BenchSupport::OneThread one;
    const QByteArray file = TiffJpegBench::writeFile(Layouts[state.range(0)], W, H);
    TiffJpegBench::timeRead(state, file, std::int64_t(W) * H);
    BenchSupport::setThreads(state, 1);
}

} // namespace

BENCHMARK(BM_TiffJpegLayoutRead_OursOneThread)
    ->DenseRange(0, 4)
    ->ArgNames({"layout"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
