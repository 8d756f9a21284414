// The texture grid of the GPU view on a 4000 x 3000 sRGB 8-bit RGBA image
// shown on a wide-gamut monitor, GL calls answered by a table that does
// nothing (the CPU side only: read, convert, lock, unlock):
// - the whole grid uploaded at zoom 1 with a cold cache entry and a budget
//   that never limits (a clock that stands still is never over budget);
// - a full-HD view panning one cell per frame, each frame uploading the new
//   column into recycled textures, timed per frame with the grid's own
//   steady clock and budget; new columns converted for the first time, or
//   already in the entry's converted cache.

#include "BenchGPU.h"

#include "gpu/TextureGrid.h"
#include "gpu/grid/CacheEntry.h"

#include <QTransform>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Ilvex;
using namespace BenchGPU;
using Grid = GPU::cTextureGrid;

namespace {

constexpr int kCell = 128;
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kColumns = (kWidth + kCell - 1) / kCell; // 32
constexpr int kRows = (kHeight + kCell - 1) / kCell;   // 24
constexpr double kCellBytes = double(kCell) * kCell * 4;

struct Image {
    std::vector<std::uint8_t> pixels = NoisePixels(kWidth, kHeight);
    std::unique_ptr<DataStorage::DataPyramid> pyramid = MakeImage(pixels, kWidth, kHeight);
};

const Image& TheImage()
{
    static const Image image;
    return image;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Uploads the whole image into a fresh grid (with a fresh entry); the time
// of the entry look-up and the upload.
double UploadWhole(std::unique_ptr<Grid>& grid, const Image& image)
{
    grid = std::make_unique<Grid>();
    const auto t0 = std::chrono::steady_clock::now();
    grid->UpdateCacheEntry(image.pyramid.get(), 0, P().monitor);
    const int left = grid->Update(IRect(0, 0, kColumns, kRows), 0, 1, 1, QTransform(), 0, 0, false);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(left);
    return Seconds(t0, t1);
}

void BM_GPUGridUploadWhole(benchmark::State& state)
{
    EnsureContext();
    const Image& image = TheImage();
    Grid::SetClock([] { return std::int64_t(0); });

    std::unique_ptr<Grid> grid;
    State().capture = true;
    State().images.clear();
    UploadWhole(grid, image);
    State().capture = false;
    if (grid->GetTextureFormat() != GPU::A8R8G8B8 || grid->GetEntry()->mode != 1 || grid->GetPending() != 0) {
        state.SkipWithError("the grid did not convert and upload every cell");
        Grid::SetClock(nullptr);
        return;
    }
    sDifference diff;
    const bool all = CheckGrid(*grid, image.pixels, kWidth, kHeight, diff);
    State().images.clear();
    grid.reset();
    if (!all || diff.outliers > 0) {
        state.SkipWithError("uploaded textures differ from lcms2's conversion");
        Grid::SetClock(nullptr);
        return;
    }

    const std::uint64_t bytes0 = State().uploadedBytes;
    for (auto _ : state) {
        state.SetIterationTime(UploadWhole(grid, image));
        if (grid->GetEntry().get() == nullptr || grid->GetPending() != 0)
            state.SkipWithError("cells left");
        grid.reset(); // drops the entry: the next grid converts again
    }
    Grid::SetClock(nullptr);
    const double uploaded = double(State().uploadedBytes - bytes0) / kCellBytes;
    state.counters["cells"] = benchmark::Counter(uploaded / double(state.iterations()));
    state.counters["cells_per_s"] = benchmark::Counter(uploaded, benchmark::Counter::kIsRate);
    state.counters["max_diff"] = benchmark::Counter(diff.worst);
}

// ---- one-cell pan --------------------------------------------------------------------

// A 1920 x 1080 view, offset by half a cell horizontally and a quarter
// vertically: 16 x 9 cells cover it, 17 x 10 are laid out.
constexpr int kViewColumns = 17, kViewRows = 10;
constexpr int kPans = kColumns - kViewColumns; // per sweep

int ShowAt(Grid& grid, int column)
{
    const QTransform t = QTransform::fromTranslate(-(column * kCell + kCell / 2), -(kCell / 4));
    return grid.Update(IRect(column, 0, column + kViewColumns, kViewRows), 0, 1, 1, t, 0, 0, false);
}

// A fresh grid showing the first view with every cell uploaded.
std::unique_ptr<Grid> StartSweep(const Image& image)
{
    auto grid = std::make_unique<Grid>();
    grid->UpdateCacheEntry(image.pyramid.get(), 0, P().monitor);
    while (ShowAt(*grid, 0) > 0) {
    }
    return grid;
}

// range(0): 0 every new column is converted for the first time, 1 the
// entry's converted cache already holds the whole image (a grid that keeps
// the entry alive converted it once), so a frame reads, locks and unlocks.
void BM_GPUGridPanOneCell(benchmark::State& state)
{
    EnsureContext();
    const Image& image = TheImage();
    const bool warm = state.range(0) != 0;
    std::unique_ptr<Grid> keeper;
    if (warm) {
        Grid::SetClock([] { return std::int64_t(0); });
        UploadWhole(keeper, image);
    }
    Grid::SetClock(nullptr);

    // One checked sweep: after the last pan every texture of the view holds
    // its cell's converted pixels.
    {
        State().capture = true;
        State().images.clear();
        auto grid = StartSweep(image);
        for (int column = 1; column <= kPans; ++column)
            while (ShowAt(*grid, column) > 0) {
            }
        State().capture = false;
        sDifference diff;
        const bool all = CheckGrid(*grid, image.pixels, kWidth, kHeight, diff);
        State().images.clear();
        if (!all || diff.outliers > 0) {
            state.SkipWithError("panned textures differ from lcms2's conversion");
            return;
        }
    }

    std::unique_ptr<Grid> grid;
    int column = kPans; // starts a sweep at once
    double cellsUploaded = 0, pendingAfter = 0;
    for (auto _ : state) {
        if (column == kPans) {
            state.PauseTiming();
            grid.reset();
            grid = StartSweep(image);
            column = 0;
            state.ResumeTiming();
        }
        ++column;
        const std::uint64_t bytes0 = State().uploadedBytes;
        const auto t0 = std::chrono::steady_clock::now();
        const int left = ShowAt(*grid, column);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        cellsUploaded += double(State().uploadedBytes - bytes0) / kCellBytes;
        pendingAfter += left;
    }
    // -1: never measured, every frame uploads all it needs.
    const int budget = grid ? grid->GetBudget() : -1;
    grid.reset();
    keeper.reset();
    const double n = double(state.iterations());
    state.counters["cells_per_frame"] = benchmark::Counter(cellsUploaded / n);
    state.counters["pending_after"] = benchmark::Counter(pendingAfter / n);
    state.counters["budget"] = benchmark::Counter(budget);
}

} // namespace

BENCHMARK(BM_GPUGridUploadWhole)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GPUGridPanOneCell)->ArgName("warm")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
