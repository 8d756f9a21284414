// The first step's energy: stroke checks, the smoothness weights of the
// segment graph, the drop and keep colour models and the colour term of
// every segment, and the ties of the stroke segments to their labels.

#include "filter/mask/Step1Energy.h"

#include "filter/mask/DataUtils.h"
#include "filter/mask/GaussianMixture.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/TileJob.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/JobsPool.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <cmath>
#include <limits>
#include <optional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace Ilvex::Step1 {

using namespace VelistromStep1;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::TileSize;
using MaskJobs::forEachTile;

namespace {

// The common area of the strokes channel and another grid of the image's
// size; they agree in a proper run, and a smaller one must never be read
// beyond its edge.
ISize commonSize(const DataChannel& strokes, std::int64_t w, std::int64_t h)
{
    return ISize(int(std::min<std::int64_t>(strokes.width(), w)), int(std::min<std::int64_t>(strokes.height(), h)));
}

// Calls visit(x, y, value) for every pixel of rect (clipped to size) in tile
// order; a uniform tile calls uniform(area, value) instead. The strokes are
// 8-bit; any other channel visits nothing.
template <typename Pixel, typename Uniform>
bool forEachStroke(const IRect& rect, const ISize& size, const DataChannel& strokes, ProgressData* progress,
                   Pixel pixel, Uniform uniform)
{
    if (strokes.type() != DataStorage::ChannelType_UInt8)
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly tile(strokes);
    return forEachTile(rect, size, progress, [&](const IPoint& pos, const IRect& area) {
        std::uint8_t value = 0;
        if (strokes.isUniform(area, &value)) {
            uniform(area, value);
            return;
        }
        tile.switchTo(pos);
        const std::uint8_t* data = tile.data();
        const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint8_t* row = data + (y - y0) * TileSize;
            for (int x = area.left; x < area.right; ++x)
                pixel(x, y, row[x - x0]);
        }
    });
}

void tieToStroke(SegmentNode* segment, std::uint8_t value)
{
    if (!segment)
        return;
    segment->label = value;
    segment->tree = value;
    segment->capacity = kStrokeCapacity;
    segment->fixed = 1;
    segment->parentState = 2;
    segment->parent = nullptr;
}

// The colour models of one run; the classes and the title go with it on
// every path, also when a fit throws.
struct ModelSet
{
    ModelSet()
    {
        gmmInitSet(set);
        gmmSetBands(set, 3);
        gmmSetTitle(set, "1st pass");
    }
    ~ModelSet()
    {
        gmmRemoveAllClasses(set);
        gmmFree(set.title);
    }
    ModelSet(const ModelSet&) = delete;
    ModelSet& operator=(const ModelSet&) = delete;

    GmmSet set;
};

enum class Fit { Done, Refused };

// Fits the model of one stroke value as the next class of the set from its
// count samples; advance() is called after every row of tiles counted and
// every iteration of the fit and answers (as stopped then holds) whether
// to stop. The fit's result (gmmFitClass's).
int fitClassOf(ModelSet& models, const char* title, std::uint8_t value, std::int64_t count, const IRect& area,
               const DataChannel& strokes, const PixelPlane& plane, const std::function<bool()>& advance,
               const bool& stopped)
{
    const Step1Params& params = step1Params();
    GmmSet& set = models.set;
    const int index = set.classCount;
    GmmClass& cls = gmmAddClass(set);
    gmmSetClassTitle(cls, title);
    for (int i = 0; i < params.subclassCount; ++i)
        gmmAddSubclass(set, cls);
    int result = 0;
    // The samples are counted per colour on the pool, a row of tiles at a
    // time; the fit runs over the distinct colours and takes its start
    // values from the samples where the walk finds them. Where the fit
    // would take the samples one by one (many colours for few samples),
    // they are collected as rows after all.
    const ISize size = commonSize(strokes, plane.width(), plane.height());
    const IRect clipped = area.clippedTo(size.width, size.height);
    const bool counted = strokes.type() == DataStorage::ChannelType_UInt8 && !clipped.isEmpty();
    struct FreeCounts
    {
        void operator()(std::uint32_t* p) const { gmmFree(p); }
    };
    std::unique_ptr<std::uint32_t, FreeCounts> table;
    std::vector<std::int64_t> tileCounts;
    int columns = 0;
    if (counted) {
        table.reset(static_cast<std::uint32_t*>(gmmCalloc(kGmmColours, sizeof(std::uint32_t))));
        const int tx0 = clipped.left / TileSize, ty0 = clipped.top / TileSize;
        columns = (clipped.right - 1) / TileSize - tx0 + 1;
        tileCounts.assign(std::size_t(columns) * std::size_t((clipped.bottom - 1) / TileSize - ty0 + 1), 0);
    }
    bool countsValid = counted;
    for (int top = area.top; top < area.bottom && !stopped; top += TileSize - top % TileSize) {
        const IRect band(area.left, top, area.right, std::min(area.bottom, top + TileSize - top % TileSize));
        const IRect part = band.clippedTo(size.width, size.height);
        if (countsValid && !part.isEmpty()) {
            const int row = part.top / TileSize - clipped.top / TileSize;
            countsValid = TileCountStrokeColours(part, strokes, plane, value, table.get(),
                                                 tileCounts.data() + std::size_t(row) * std::size_t(columns));
        }
        advance();
    }
    std::size_t samples = 0;
    for (std::int64_t n : tileCounts)
        samples += std::size_t(n);
    bool fitted = false;
    if (!stopped && countsValid && samples == std::size_t(count)) {
        // The tile holding sample n: the first whose running count passes n.
        std::vector<std::int64_t> ends(tileCounts.size());
        std::int64_t running = 0;
        for (std::size_t t = 0; t < tileCounts.size(); ++t)
            ends[t] = running += tileCounts[t];
        const GmmColourCounts colours{table.get(), samples, [&](std::size_t n) {
                                          const std::size_t t = std::size_t(
                                              std::upper_bound(ends.begin(), ends.end(), std::int64_t(n)) - ends.begin());
                                          const IPoint pos(clipped.left / TileSize + int(t % std::size_t(columns)),
                                                           clipped.top / TileSize + int(t / std::size_t(columns)));
                                          return StrokeColourAt(clipped, pos, strokes, plane, value,
                                                                std::int64_t(n) - (ends[t] - tileCounts[t]));
                                      }};
        const GmmIterationCheck check(advance);
        result = gmmFitClassFromCounts(set, index, params.subclassCount, true, nullptr, params.covarianceFloor,
                                       colours);
        fitted = result != -3;
    }
    table.reset();
    if (!stopped && !fitted) {
        gmmAllocClassData(set, cls, std::size_t(count));
        std::size_t collected = 0;
        for (int top = area.top; top < area.bottom; top += TileSize - top % TileSize) {
            const IRect band(area.left, top, area.right, std::min(area.bottom, top + TileSize - top % TileSize));
            collected += TileCollectStrokeColors(band, strokes, plane, value, cls.classData.x + collected,
                                                 std::size_t(count) - collected);
        }
        const GmmIterationCheck check(advance);
        result = gmmFitClass(set, index, params.subclassCount, true, nullptr, params.covarianceFloor);
    }
    gmmFreeClassData(set, set.classes[index]);
    return result;
}

// The model's share of the progress: one step per image row.
int modelShare(const PixelPlane& plane)
{
    return int(plane.height());
}

// Fits the model of one stroke value as the next class of the set from its
// count samples; fewMessage is marked for the translation tools where it is
// written. Refused after the message (the caller ends the step) or
// when cancelled.
Fit fitModel(ModelSet& models, const char* title, std::uint8_t value, std::int64_t count, const char* fewMessage,
             const IRect& area, const DataChannel& strokes, const PixelPlane& plane)
{
    // The share advances by a step per row of tiles whose samples are
    // counted, a step per iteration of the fit, the rest at its end; a
    // cancel ends the counting after the row and the fit after the
    // iteration it comes in.
    const int share = modelShare(plane);
    int advanced = 0;
    bool stopped = false;
    const auto advance = [&advanced, &stopped, share] {
        if (advanced + 1 < share) {
            ++advanced;
            stopped = Progress(1);
        } else {
            stopped = DataStorage::isCancelled(CurrentProgress());
        }
        return stopped;
    };
    const int result = fitClassOf(models, title, value, count, area, strokes, plane, advance, stopped);
    if (stopped)
        return Fit::Refused;
    const bool cancelled = Progress(share - advanced);
    if (result != 0) {
        ReportError(QCoreApplication::translate("STEP1", fewMessage));
        return Fit::Refused;
    }
    return cancelled ? Fit::Refused : Fit::Done;
}

const char* const kFewDrops = QT_TRANSLATE_NOOP("STEP1", "Few excluded(red) marks");
const char* const kFewKeeps = QT_TRANSLATE_NOOP("STEP1", "Few included(blue) marks");

} // namespace

struct ModelFits::State
{
    const PixelPlane* plane = nullptr;
    const DataChannel* strokes = nullptr;
    ModelSet models;
    std::mutex mutex;
    std::condition_variable changed;
    // Per model, drop then keep: the steps its fit advanced, whether it
    // ended, stopped (a cancel), its result and an exception it threw.
    int advanced[2] = {0, 0};
    bool finished[2] = {false, false};
    bool stopped[2] = {false, false};
    int result[2] = {0, 0};
    std::exception_ptr error[2];
    std::atomic<bool> abandon{false};
    std::thread thread;

    void run()
    {
        // The preparation goes on beside the fits on a thread of its own.
        const GmmThreadsLeftFree leave(1);
        const ISize size = commonSize(*strokes, plane->width(), plane->height());
        const IRect area(0, 0, size.width, size.height);
        const StrokeCounts counts = TileCountStrokes(area, *strokes);
        const bool wanted = counts.drop != 0 && counts.keep != 0;
        const int share = modelShare(*plane);
        const struct
        {
            const char* title;
            std::uint8_t value;
            std::int64_t count;
        } fits[2] = {{"red", StrokeDrop, counts.drop}, {"blue", StrokeKeep, counts.keep}};
        bool go = wanted;
        for (int m = 0; m < 2; ++m) {
            int steps = 0, result = 0;
            bool stop = false;
            std::exception_ptr thrown;
            if (go) {
                const auto advance = [&] {
                    if (steps + 1 < share) {
                        ++steps;
                        const std::lock_guard<std::mutex> lock(mutex);
                        advanced[m] = steps;
                        changed.notify_all();
                    }
                    stop = abandon.load() || DataStorage::isCancelled(CurrentProgress());
                    return stop;
                };
                try {
                    result = fitClassOf(models, fits[m].title, fits[m].value, fits[m].count, area, *strokes, *plane,
                                        advance, stop);
                } catch (...) {
                    thrown = std::current_exception();
                }
            }
            // The keep model waits for a drop model that was fitted: the
            // step ends at the first that is refused.
            go = go && !stop && !thrown && result == 0;
            const std::lock_guard<std::mutex> lock(mutex);
            finished[m] = true;
            stopped[m] = stop;
            this->result[m] = result;
            error[m] = thrown;
            changed.notify_all();
        }
    }
};

ModelFits::ModelFits(const PixelPlane& plane, const DataChannel& strokes) : state_(std::make_unique<State>())
{
    state_->plane = &plane;
    state_->strokes = &strokes;
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

ModelFits::~ModelFits()
{
    state_->abandon = true;
    if (state_->thread.joinable())
        state_->thread.join();
}

bool ModelFits::madeFor(const PixelPlane& plane, const DataChannel& strokes) const
{
    return state_->plane == &plane && state_->strokes == &strokes;
}

namespace {

// Takes over model m of the fits made ahead as fitModel would end: the
// steps its fit advanced are counted here as they come (the same steps, so
// the bar moves while the fit runs), then the rest of its share and the
// message of a refused fit. A cancel counted here stops the fit.
Fit takeFit(ModelFits::State& fits, int m, const char* fewMessage, int share)
{
    int counted = 0;
    std::unique_lock<std::mutex> lock(fits.mutex);
    for (;;) {
        const int target = fits.advanced[m];
        const bool finished = fits.finished[m];
        lock.unlock();
        for (; counted < target; ++counted)
            if (Progress(1) || DataStorage::isCancelled(CurrentProgress())) {
                fits.abandon = true;
                return Fit::Refused;
            }
        if (finished)
            break;
        if (DataStorage::isCancelled(CurrentProgress())) {
            fits.abandon = true;
            return Fit::Refused;
        }
        lock.lock();
        fits.changed.wait_for(lock, std::chrono::milliseconds(20),
                              [&] { return fits.advanced[m] != target || fits.finished[m]; });
    }
    if (fits.error[m])
        std::rethrow_exception(fits.error[m]);
    if (fits.stopped[m])
        return Fit::Refused;
    const bool cancelled = Progress(share - counted);
    if (fits.result[m] != 0) {
        ReportError(QCoreApplication::translate("STEP1", fewMessage));
        return Fit::Refused;
    }
    return cancelled ? Fit::Refused : Fit::Done;
}

} // namespace

StrokeCounts TileCountStrokes(const IRect& rect, const DataChannel& strokes)
{
    StrokeCounts counts;
    auto add = [&](std::uint8_t value, std::int64_t n) {
        if (value == StrokeDrop)
            counts.drop += n;
        else if (value == StrokeKeep)
            counts.keep += n;
        else if (value == StrokeTransition)
            counts.transition += n;
    };
    forEachStroke(
        rect, strokes.size(), strokes, nullptr, [&](int, int, std::uint8_t v) { add(v, 1); },
        [&](const IRect& area, std::uint8_t v) { add(v, std::int64_t(area.width()) * area.height()); });
    return counts;
}

std::size_t TileCollectStrokeColors(const IRect& rect, const DataChannel& strokes, const PixelPlane& plane,
                                    std::uint8_t value, double** samples, std::size_t capacity)
{
    const DataChannel* red = plane.channel(ChannelId_Red);
    const DataChannel* green = plane.channel(ChannelId_Green);
    const DataChannel* blue = plane.channel(ChannelId_Blue);
    for (const DataChannel* c : {red, green, blue})
        if (!c || c->type() != DataStorage::ChannelType_UInt8)
            return 0;
    DataChannel::TileReadOnly tiles[3] = {DataChannel::TileReadOnly(*blue), DataChannel::TileReadOnly(*green),
                                          DataChannel::TileReadOnly(*red)};
    std::size_t n = 0;
    IPoint current(-1, -1);
    auto take = [&](int x, int y) {
        if (n >= capacity)
            return;
        const IPoint pos(x / TileSize, y / TileSize);
        if (pos.x != current.x || pos.y != current.y) {
            for (auto& t : tiles)
                t.switchTo(pos);
            current = pos;
        }
        const int at = (y % TileSize) * TileSize + x % TileSize;
        double* row = samples[n++];
        for (int c = 0; c < 3; ++c)
            row[c] = tiles[c].data()[at];
    };
    forEachStroke(
        rect, commonSize(strokes, plane.width(), plane.height()), strokes, nullptr,
        [&](int x, int y, std::uint8_t v) {
            if (v == value)
                take(x, y);
        },
        [&](const IRect& area, std::uint8_t v) {
            if (v != value)
                return;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    take(x, y);
        });
    return n;
}

namespace {

// The cursors on the colour channels of an 8-bit plane, blue, green and red;
// false when one is missing or of another type.
bool colourCursors(const PixelPlane& plane, std::optional<DataChannel::TileReadOnly> (&tiles)[3])
{
    const DataChannel* channels[3] = {plane.channel(ChannelId_Blue), plane.channel(ChannelId_Green),
                                      plane.channel(ChannelId_Red)};
    for (const DataChannel* c : channels)
        if (!c || c->type() != DataStorage::ChannelType_UInt8)
            return false;
    for (int c = 0; c < 3; ++c)
        tiles[c].emplace(*channels[c]);
    return true;
}

// Calls take(key) for the pixels of the part of the tile at pos (area)
// under the stroke value, in the walk's order, the key being blue << 16 |
// green << 8 | red; take returns false to end the walk.
template <typename Take>
void walkStrokeColours(const IPoint& pos, const IRect& area, const DataChannel& strokes, std::uint8_t value,
                       DataChannel::TileReadOnly& strokeTile, std::optional<DataChannel::TileReadOnly> (&tiles)[3],
                       Take take)
{
    std::uint8_t uniform = 0;
    const bool whole = strokes.isUniform(area, &uniform);
    if (whole && uniform != value)
        return;
    if (!whole)
        strokeTile.switchTo(pos);
    for (auto& t : tiles)
        t->switchTo(pos);
    const std::uint8_t* s = whole ? nullptr : strokeTile.data();
    const std::uint8_t *b = tiles[0]->data(), *g = tiles[1]->data(), *r = tiles[2]->data();
    const int x0 = pos.x * TileSize, y0 = pos.y * TileSize;
    for (int y = area.top; y < area.bottom; ++y)
        for (int i = (y - y0) * TileSize + area.left - x0, end = i + area.width(); i < end; ++i)
            if ((!s || s[i] == value)
                && !take(std::uint32_t(b[i]) << 16 | std::uint32_t(g[i]) << 8 | std::uint32_t(r[i])))
                return;
}

} // namespace

bool TileCountStrokeColours(const IRect& rect, const DataChannel& strokes, const PixelPlane& plane,
                            std::uint8_t value, std::uint32_t* counts, std::int64_t* tileCounts)
{
    const ISize size = commonSize(strokes, plane.width(), plane.height());
    const IRect area = rect.clippedTo(size.width, size.height);
    std::optional<DataChannel::TileReadOnly> probe[3];
    if (strokes.type() != DataStorage::ChannelType_UInt8 || !colourCursors(plane, probe))
        return false;
    if (area.isEmpty())
        return true;
    const int tx0 = area.left / TileSize, ty0 = area.top / TileSize;
    const int columns = (area.right - 1) / TileSize - tx0 + 1;
    // Every count is exact whichever thread adds to it.
    MaskJobs::forEachTileOnPool(area, size, nullptr, [&] {
        struct Chunk
        {
            explicit Chunk(const DataChannel& strokes) : strokeTile(strokes) {}
            DataChannel::TileReadOnly strokeTile;
            std::optional<DataChannel::TileReadOnly> tiles[3];
        };
        auto chunk = std::make_shared<Chunk>(strokes);
        colourCursors(plane, chunk->tiles);
        return [&, chunk](const IPoint& pos, const IRect& part) {
            std::int64_t n = 0;
            walkStrokeColours(pos, part, strokes, value, chunk->strokeTile, chunk->tiles, [&](std::uint32_t key) {
                __atomic_fetch_add(counts + key, 1u, __ATOMIC_RELAXED);
                ++n;
                return true;
            });
            tileCounts[std::size_t(pos.y - ty0) * std::size_t(columns) + std::size_t(pos.x - tx0)] = n;
        };
    });
    return true;
}

std::uint32_t StrokeColourAt(const IRect& rect, const IPoint& pos, const DataChannel& strokes, const PixelPlane& plane,
                             std::uint8_t value, std::int64_t n)
{
    const ISize size = commonSize(strokes, plane.width(), plane.height());
    const IRect tile(pos.x * TileSize, pos.y * TileSize, (pos.x + 1) * TileSize, (pos.y + 1) * TileSize);
    const IRect area = rect.clippedTo(size.width, size.height).intersected(tile);
    std::optional<DataChannel::TileReadOnly> tiles[3];
    if (area.isEmpty() || strokes.type() != DataStorage::ChannelType_UInt8 || !colourCursors(plane, tiles))
        return 0;
    DataChannel::TileReadOnly strokeTile(strokes);
    std::uint32_t found = 0;
    walkStrokeColours(pos, area, strokes, value, strokeTile, tiles, [&](std::uint32_t key) {
        found = key;
        return n-- > 0;
    });
    return found;
}

bool TileMarkStrokeSegments(const IRect& rect, const DataChannel& strokes, const SegmentMap& map,
                            ProgressData* progress)
{
    auto tie = [&](int x, int y, std::uint8_t v) {
        if (v == StrokeDrop || v == StrokeKeep)
            tieToStroke(map.at(x, y), v);
    };
    return forEachStroke(rect, commonSize(strokes, map.width(), map.height()), strokes, progress, tie,
                         [&](const IRect& area, std::uint8_t v) {
                             if (v != StrokeDrop && v != StrokeKeep)
                                 return;
                             for (int y = area.top; y < area.bottom; ++y)
                                 for (int x = area.left; x < area.right; ++x)
                                     tieToStroke(map.at(x, y), v);
                         });
}

float SmoothnessWeight(std::uint32_t a, std::uint32_t b, float lambda)
{
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFFu) - int((b >> shift) & 0xFFu);
        sum += d * d;
    }
    return lambda / (3.0f * float(sum) + 0.1f);
}

std::vector<float> SubclassConstants(const GmmClass& cls)
{
    std::vector<float> k(std::size_t(std::max(cls.subclassCount, 0)));
    for (std::size_t i = 0; i < k.size(); ++i) {
        const GmmSubclass& sub = cls.subclasses[i];
        k[i] = float(2.0 * (-sub.cnst - double(std::log(float(sub.pi)))));
    }
    return k;
}

float ClassDistance(const GmmClass& cls, std::uint32_t color, const std::vector<float>& constants)
{
    const double x[3] = {double(color & 0xFFu), double((color >> 8) & 0xFFu), double((color >> 16) & 0xFFu)};
    float best = std::numeric_limits<float>::infinity();
    const int n = std::min(cls.subclassCount, int(constants.size()));
    for (int i = 0; i < n; ++i) {
        const GmmSubclass& sub = cls.subclasses[i];
        float d[3];
        for (int j = 0; j < 3; ++j)
            d[j] = float(x[j] - sub.means[j]);
        float q = constants[std::size_t(i)];
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l)
                q = float(double(q) + double(d[j] * d[l]) * sub.Rinv[j][l]);
        if (q < best)
            best = q;
    }
    return best;
}

float ColourTerm(float dropDistance, float keepDistance, float lambda)
{
    const float scale = (1.0f - lambda) * (1.0f / (3.0f * 255.0f * 255.0f));
    return (dropDistance - keepDistance) * scale;
}

bool ComputeWeights(SegmentList& segments, const PixelPlane& plane, const DataChannel& strokes, ModelFits* fits)
{
    const float lambda = step1Params().energyLambda;
    const ISize size = commonSize(strokes, plane.width(), plane.height());
    const IRect area(0, 0, size.width, size.height);

    const StrokeCounts counts = TileCountStrokes(area, strokes);
    if (counts.drop == 0) {
        ReportError(QCoreApplication::translate("STEP1", "Please, define excluded(red) strokes"));
        return false;
    }
    if (counts.keep == 0) {
        ReportError(QCoreApplication::translate("STEP1", "Please, define included(blue) strokes"));
        return false;
    }

    for (SegmentNode& segment : segments) {
        for (SegmentEdge* e = segment.edges; e; e = e->next) {
            const float w = e->neighbour ? SmoothnessWeight(segment.color, e->neighbour->color, lambda) : 0.0f;
            e->capacity = w;
            if (e->twin)
                e->twin->capacity = w;
        }
        if (Progress(4))
            return false;
    }

    ModelSet own;
    const GmmSet* set = &own.set;
    if (fits && fits->madeFor(plane, strokes)) {
        ModelFits::State& made = fits->state();
        if (takeFit(made, 0, kFewDrops, modelShare(plane)) != Fit::Done
            || takeFit(made, 1, kFewKeeps, modelShare(plane)) != Fit::Done)
            return false;
        set = &made.models.set;
    } else {
        if (fitModel(own, "red", StrokeDrop, counts.drop, kFewDrops, area, strokes, plane) != Fit::Done)
            return false;
        if (fitModel(own, "blue", StrokeKeep, counts.keep, kFewKeeps, area, strokes, plane) != Fit::Done)
            return false;
    }

    const GmmClass& drop = set->classes[0];
    const GmmClass& keep = set->classes[1];
    const std::vector<float> dropConstants = SubclassConstants(drop);
    const std::vector<float> keepConstants = SubclassConstants(keep);
    // Every segment's term depends on its colour alone: the terms of a block
    // of segments are computed on the worker pool, then taken over one by
    // one with a progress step each (a cancel leaves the rest untouched).
    constexpr std::size_t kBlock = 1 << 16;
    std::vector<float> terms(std::min(segments.size(), kBlock));
    for (std::size_t begin = 0; begin < segments.size(); begin += kBlock) {
        const std::size_t end = std::min(segments.size(), begin + kBlock);
        MT::parallelFor(
            unsigned(begin), unsigned(end),
            [&](unsigned int first, unsigned int last) {
                for (std::size_t i = first; i < last; ++i) {
                    const SegmentNode& segment = segments[i];
                    if (!segment.fixed)
                        terms[i - begin] = ColourTerm(ClassDistance(drop, segment.color, dropConstants),
                                                      ClassDistance(keep, segment.color, keepConstants), lambda);
                }
            },
            1024);
        for (std::size_t i = begin; i < end; ++i) {
            if (Progress(1))
                return false;
            SegmentNode& segment = segments[i];
            if (segment.fixed)
                continue;
            const float t = terms[i - begin];
            segment.capacity = std::fabs(t);
            segment.label = segment.tree = t > 0.0f ? StrokeKeep : t < 0.0f ? StrokeDrop : 0;
        }
    }
    return true;
}

bool MarkStrokeSegments(const SegmentMap& map, const DataChannel& strokes)
{
    return TileMarkStrokeSegments(IRect(0, 0, strokes.width(), strokes.height()), strokes, map, CurrentProgress());
}

bool CheckStrokesSeparate(const SegmentMap& map, const DataChannel& strokes)
{
    const ISize size = commonSize(strokes, map.width(), map.height());
    const IRect area(0, 0, size.width, size.height);
    // A segment under both strokes carries the label of only one of them
    // (the last in tile order): the pixels of the other show it.
    std::unordered_set<const SegmentNode*> mixed;
    auto findMixed = [&](int x, int y, std::uint8_t v) {
        if (v != StrokeDrop && v != StrokeKeep)
            return;
        const SegmentNode* segment = map.at(x, y);
        if (segment && segment->label != v)
            mixed.insert(segment);
    };
    forEachStroke(area, size, strokes, nullptr, findMixed, [&](const IRect& part, std::uint8_t v) {
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                findMixed(x, y, v);
    });
    bool drop = false, keep = false;
    auto findPure = [&](int x, int y, std::uint8_t v) {
        if ((v == StrokeDrop && drop) || (v == StrokeKeep && keep) || (v != StrokeDrop && v != StrokeKeep))
            return;
        const SegmentNode* segment = map.at(x, y);
        if (segment && !mixed.count(segment))
            (v == StrokeDrop ? drop : keep) = true;
    };
    if (!mixed.empty())
        forEachStroke(area, size, strokes, nullptr, findPure, [&](const IRect& part, std::uint8_t v) {
            for (int y = part.top; y < part.bottom && !(drop && keep); ++y)
                for (int x = part.left; x < part.right; ++x)
                    findPure(x, y, v);
        });
    if (mixed.empty() || (drop && keep))
        return true;
    ReportError(QCoreApplication::translate(
        "STEP1", "The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be "
                 "told apart. Please, mark areas whose colours differ, or mark closer to the edge between them"));
    return false;
}

void ApplyStrokes(DataChannel& mask, const DataChannel& strokes)
{
    if (mask.type() != DataStorage::ChannelType_UInt8)
        return;
    const ISize size(std::min(mask.width(), strokes.width()), std::min(mask.height(), strokes.height()));
    DataChannel::TileReadWrite tile(mask);
    IPoint current(-1, -1);
    auto leave = [&] {
        if (tile.isOnTile())
            tile.release();
    };
    const std::uint8_t kKeep = 255, kDrop = 0;
    forEachStroke(
        IRect(0, 0, size.width, size.height), size, strokes, nullptr,
        [&](int x, int y, std::uint8_t v) {
            if (v != StrokeDrop && v != StrokeKeep)
                return;
            const IPoint pos(x / TileSize, y / TileSize);
            if (pos.x != current.x || pos.y != current.y) {
                tile.switchTo(pos);
                current = pos;
            }
            tile.data()[(y % TileSize) * TileSize + x % TileSize] = v == StrokeKeep ? kKeep : kDrop;
        },
        [&](const IRect& part, std::uint8_t v) {
            if (v == StrokeDrop || v == StrokeKeep) {
                leave();
                current = IPoint(-1, -1);
                DataStorage::fillRect(mask, part, v == StrokeKeep ? &kKeep : &kDrop);
            }
        });
    leave();
}

} // namespace Ilvex::Step1
