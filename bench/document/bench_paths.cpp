// Rasterising document paths into their 8-bit mask, against cairo filling the
// same paths into an A8 surface.
//
// 200 five-pointed stars (winding fill, 60 to 240 pixels across, fixed seed)
// spread over 4000 x 3000, one path set of one document path. Ours rasterises
// the set into the path's mask (tiles of the per-thread image, then written
// into the tiled channel); the combined painter path is cached in the render
// context, as between renders of one pass. cairo fills the same outlines into
// a 4000 x 3000 A8 surface cleared first. Both on one thread; the ratio time
// ours / time cairo is the figure to compare.

#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/objects/DocPath.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <QPainterPath>

#include <cmath>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using Ilvex::DataStorage::VPath;
using Ilvex::DataStorage::VPaths;

namespace {

constexpr int W = 4000;
constexpr int H = 3000;
constexpr int Count = 200;

struct Star {
    double cx, cy, r, turn;
    QPointF point(int i) const
    {
        const double a = turn - M_PI / 2 + i * 4 * M_PI / 5;
        return {cx + r * std::cos(a), cy + r * std::sin(a)};
    }
};

std::vector<Star> stars()
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> rad(30, 120), turn(0, 2 * M_PI);
    std::vector<Star> out;
    for (int i = 0; i < Count; ++i) {
        const double r = rad(rng);
        std::uniform_real_distribution<double> x(r, W - r), y(r, H - r);
        out.push_back({x(rng), y(rng), r, turn(rng)});
    }
    return out;
}

// One path of all the stars (subpaths), so that the set is one shape and
// overlapping stars are filled once under the winding rule, as cairo does.
DocPath makePath(const std::vector<Star>& list)
{
    DocPath path;
    DocPath::DataPtr& d = path.GetDataForWrite();
    DocPath::DetachData(d);
    d->paths = new VPaths(QStringLiteral("DocPath"));
    VPath* p = new VPath();
    p->setWindingFill(true);
    for (const Star& s : list) {
        for (int i = 0; i < 5; ++i) {
            const QPointF q = s.point(i);
            if (i == 0)
                p->moveTo(q.x(), q.y());
            else
                p->lineTo(q.x(), q.y());
        }
        p->setSubpathEnded(true);
    }
    d->paths->append(VPath::shared_ptr_t(p));
    // The document position is the set's top-left, so the mask spans it.
    return path;
}

void setRate(benchmark::State& state)
{
    state.counters["px/s"] =
        benchmark::Counter(double(W) * H, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Paths_Ours(benchmark::State& state)
{
    const std::vector<Star> list = stars();
    DocPath path = makePath(list);
    DataStorage::tBufferMgr<DataStorage::PixelPlane> context;
    DocPath::DataPtr& d = path.GetDataForWrite();
    const DRect b = d->paths->boundingRect(context);
    d->position = {b.left, b.top};
    d->Rasterize(context, nullptr);
    state.counters["mask_w"] = d->mask.width();
    state.counters["mask_h"] = d->mask.height();
    for (auto _ : state) {
        d->Rasterize(context, nullptr);
        benchmark::ClobberMemory();
    }
    setRate(state);
}

void BM_Paths_CairoA8(benchmark::State& state)
{
    const std::vector<Star> list = stars();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
    cairo_t* cr = cairo_create(s);
    for (auto _ : state) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_new_path(cr);
        for (const Star& st : list) {
            for (int i = 0; i < 5; ++i) {
                const QPointF q = st.point(i);
                if (i == 0)
                    cairo_move_to(cr, q.x(), q.y());
                else
                    cairo_line_to(cr, q.x(), q.y());
            }
            cairo_close_path(cr);
        }
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        cairo_surface_flush(s);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    setRate(state);
}

} // namespace

BENCHMARK(BM_Paths_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paths_CairoA8)->Unit(benchmark::kMillisecond);
