// Tile conversion of the GPU view: the cache entry reads 128 x 128 cells of
// an sRGB 8-bit RGBA image into blue, green, red, alpha texture pixels of a
// wide-gamut monitor, with a cold converted cache (a fresh entry per
// iteration), against lcms2 converting the same pixels with one
// cmsDoTransform per cell. Only reading and converting is timed; making the
// entry is not. Counters: cells/s of both, ours / lcms2 time, and cells/s
// of the entry's converter alone on the contiguous cells.

#include "BenchGPU.h"

#include "gpu/TextureGrid.h"
#include "cmm/transform/Processing.h"
#include "gpu/grid/CacheEntry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

using namespace Ilvex;
using namespace BenchGPU;
using Entry = GPU::cTextureGrid::sCacheEntry;

namespace {

constexpr int kCell = 128;
constexpr int kSide = 1024; // 8 x 8 cells
constexpr int kCells = (kSide / kCell) * (kSide / kCell);
constexpr std::size_t kCellBytes = std::size_t(kCell) * kCell * 4;

struct TileData {
    std::vector<std::uint8_t> pixels = NoisePixels(kSide, kSide);
    std::unique_ptr<DataStorage::DataPyramid> image = MakeImage(pixels, kSide, kSide);
    // The same pixels, cell by cell, each cell contiguous.
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kCells * kCellBytes);
    TileData()
    {
        for (int i = 0; i < kCells; ++i) {
            const IRect r = CellRect(i);
            for (int y = 0; y < kCell; ++y)
                std::memcpy(cells.data() + i * kCellBytes + std::size_t(y) * kCell * 4,
                            pixels.data() + (std::size_t(r.top + y) * kSide + r.left) * 4, kCell * 4);
        }
    }
    static IRect CellRect(int i)
    {
        const int x = (i % (kSide / kCell)) * kCell, y = (i / (kSide / kCell)) * kCell;
        return IRect(x, y, x + kCell, y + kCell);
    }
};

// Reads every cell through a fresh entry; the time of the reads.
double ReadAll(const TileData& data, std::vector<std::uint8_t>& out)
{
    const SharedPtr<Entry> entry(new Entry(data.image.get(), 0, P().monitor));
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCells; ++i)
        entry->ReadTile(0, TileData::CellRect(i), out.data() + i * kCellBytes, kCell * 4);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(t1 - t0).count();
}

double LcmsAll(const TileData& data, const LcmsToMonitor& lcms, std::vector<std::uint8_t>& out)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCells; ++i)
        cmsDoTransform(lcms.xform, data.cells.data() + i * kCellBytes, out.data() + i * kCellBytes,
                       cmsUInt32Number(kCell * kCell));
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(t1 - t0).count();
}

// The entry's converter alone on the contiguous cells, as lcms2 gets them:
// what the conversion costs without the source read, the cache and the
// copy into the lock buffer.
double ConvertAll(const TileData& data, const CMM::cProcessing& converter, std::vector<std::uint8_t>& out)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kCells; ++i)
        converter.Convert(data.cells.data() + i * kCellBytes, out.data() + i * kCellBytes, kCell * kCell);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_GPUTileReadColdVsLcms(benchmark::State& state)
{
    EnsureContext();
    static const TileData data;
    const LcmsToMonitor lcms;
    const SharedPtr<Entry> probe(new Entry(data.image.get(), 0, P().monitor));
    if (probe->mode != 1 || probe->textureFormat != GPU::A8R8G8B8 || !probe->converter) {
        state.SkipWithError("the entry does not convert through its cache");
        return;
    }
    std::vector<std::uint8_t> ours(kCells * kCellBytes), theirs(kCells * kCellBytes);

    // One checked run against lcms2 without its 8-bit shortcuts, pixel by
    // pixel; the timed lcms2 transform precalculates and may differ more.
    ReadAll(data, ours);
    {
        const LcmsToMonitor exact(cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        LcmsAll(data, exact, theirs);
    }
    sDifference diff;
    diff.Add(ours.data(), theirs.data(), std::size_t(kCells) * kCell * kCell);
    std::vector<std::uint8_t> direct(kCells * kCellBytes);
    ConvertAll(data, *probe->converter, direct);
    sDifference same;
    same.Add(ours.data(), direct.data(), std::size_t(kCells) * kCell * kCell);
    if (diff.outliers > 0 || same.worst > 0) {
        state.SkipWithError("converted tiles differ from lcms2");
        return;
    }

    double oursTime = 0, lcmsTime = 0, converterTime = 0;
    for (auto _ : state) {
        const double t = ReadAll(data, ours);
        lcmsTime += LcmsAll(data, lcms, theirs);
        converterTime += ConvertAll(data, *probe->converter, direct);
        oursTime += t;
        state.SetIterationTime(t);
    }
    const double n = double(state.iterations()) * kCells;
    state.counters["cells_per_s"] = benchmark::Counter(n / oursTime);
    state.counters["lcms_cells_per_s"] = benchmark::Counter(n / lcmsTime);
    state.counters["ratio_ours_over_lcms"] = benchmark::Counter(oursTime / lcmsTime);
    state.counters["converter_cells_per_s"] = benchmark::Counter(n / converterTime);
    state.counters["max_diff"] = benchmark::Counter(diff.worst);
}

} // namespace

BENCHMARK(BM_GPUTileReadColdVsLcms)->UseManualTime()->Unit(benchmark::kMillisecond);
