#include "datastorage/paths/VPaths.h"

#include "datastorage/paths/PathCache.h"

#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace Ilvex::DataStorage {

VPaths::VPaths(const QString& name) : name_(name) {}

VPaths::VPaths(const VPaths& other)
    : RefCounted(other), Tagged(other), paths_(other.paths_), name_(other.name_)
{
}

VPaths::~VPaths() = default;

const VPath* VPaths::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return paths_[size_t(index)].get();
}

VPath* VPaths::pathForWrite(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    return paths_[size_t(index)].detach();
}

namespace {

bool BoxesMeet(const QPainterPath& a, const QPainterPath& b)
{
    return a.controlPointRect().intersects(b.controlPointRect());
}

// Concatenation equals the boolean result only where the shapes do not meet
// and the fill rules agree; otherwise opposite orientations would cancel
// (union) or add up (subtract) under the winding rule.
QPainterPath Unite(const QPainterPath& a, const QPainterPath& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    if (a.fillRule() == b.fillRule() && !(BoxesMeet(a, b) && a.intersects(b))) {
        QPainterPath joined = a;
        joined.addPath(b);
        return joined;
    }
    return a.united(b);
}

QPainterPath Intersect(const QPainterPath& a, const QPainterPath& b)
{
    return a.intersected(b);
}

// What lies in either shape but not in both.
QPainterPath Exclude(const QPainterPath& a, const QPainterPath& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.united(b).subtracted(a.intersected(b));
}

// The parts combined pairwise, in rounds that halve their number: each
// round goes over every outline once, about log2(n) rounds in all, where
// combining one by one goes over the whole shape so far n times. Only for
// operations that may be grouped and reordered (union, intersection,
// exclusion); union keeps the order of its parts.
template <class Op>
QPainterPath Balanced(std::vector<QPainterPath> parts, Op op)
{
    while (parts.size() > 1) {
        std::size_t out = 0;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            parts[out++] = op(parts[i], parts[i + 1]);
        if (parts.size() % 2)
            parts[out++] = std::move(parts.back());
        parts.resize(out);
    }
    return parts.empty() ? QPainterPath() : std::move(parts.front());
}

} // namespace

void VPaths::updateCache(CacheTable& table) const
{
    Private::sPathsCache* entry = pathsCache(table, *this);
    const size_t n = paths_.size();
    const auto stampOf = [this](size_t i) { return paths_[i] ? paths_[i]->stamp() : 0; };

    bool current = entry->stamps.size() == n;
    for (size_t i = 0; current && i < n; ++i)
        current = entry->stamps[i] == stampOf(i);
    if (current)
        return;

    entry->stamps.resize(n);
    // The shapes in order with their operations; the first starts the
    // combination whatever its operation.
    std::vector<QPainterPath> shapes;
    std::vector<int> operations;
    for (size_t i = 0; i < n; ++i) {
        entry->stamps[i] = stampOf(i);
        const VPath* p = paths_[i].get();
        if (!p)
            continue;
        p->updateCache(table);
        if (p->isEmpty())
            continue;
        shapes.push_back(pathCache(table, *p)->path);
        operations.push_back(p->operation());
    }
    // Each run of one operation acts at once, with the union of its shapes
    // (subtract, combine), their intersection or their exclusion: every run
    // goes once over the shape so far. Where the shape so far is empty the
    // next shape starts the combination again whatever its operation; only
    // subtract and intersect can empty a shape that is not, and only then
    // does a run look for the shape that emptied it.
    QPainterPath combined;
    for (size_t begin = 0; begin < shapes.size();) {
        if (combined.isEmpty()) {
            combined = shapes[begin];
            ++begin;
            continue;
        }
        size_t end = begin + 1;
        while (end < shapes.size() && operations[end] == operations[begin])
            ++end;
        const int operation = operations[begin];
        auto slice = [&](size_t from, size_t to) {
            return std::vector<QPainterPath>(shapes.begin() + std::ptrdiff_t(from), shapes.begin() + std::ptrdiff_t(to));
        };
        if (operation == 3) {
            combined = Exclude(combined, Balanced(slice(begin, end), Exclude));
        } else if (operation != 1 && operation != 2) {
            combined = Unite(combined, Balanced(slice(begin, end), Unite));
        } else {
            // The shape so far after the run's shapes from begin up to (not
            // including) to.
            auto after = [&](size_t to) {
                if (operation == 2)
                    return Intersect(combined, Balanced(slice(begin, to), Intersect));
                // Shapes that do not reach the shape so far take nothing out.
                std::vector<QPainterPath> reaching;
                for (size_t i = begin; i < to; ++i)
                    if (BoxesMeet(combined, shapes[i]))
                        reaching.push_back(shapes[i]);
                if (reaching.empty())
                    return combined;
                const QPainterPath cut = Balanced(std::move(reaching), Unite);
                return BoxesMeet(combined, cut) ? combined.subtracted(cut) : combined;
            };
            QPainterPath result = after(end);
            if (result.isEmpty()) {
                // The first shape after which nothing is left: galloping,
                // then halving, so that the search costs about what the
                // shapes passed over cost.
                size_t good = begin, step = 1, bad = end;
                while (good + step < end) {
                    if (after(good + step).isEmpty()) {
                        bad = good + step;
                        break;
                    }
                    good += step;
                    step *= 2;
                }
                while (bad - good > 1) {
                    const size_t middle = good + (bad - good) / 2;
                    (after(middle).isEmpty() ? bad : good) = middle;
                }
                end = bad;
            }
            combined = std::move(result);
        }
        begin = end;
    }
    entry->path = combined;
}

const QPainterPath& VPaths::painterPath(CacheTable& table) const
{
    updateCache(table);
    return pathsCache(table, *this)->path;
}

DRect VPaths::boundingRect(CacheTable& table) const
{
    const size_t n = paths_.size();
    if (n == 0)
        return DRect();
    if (n == 1)
        return paths_[0] ? paths_[0]->boundingRect() : DRect();

    for (size_t i = 1; i < n; ++i) {
        const int op = paths_[i] ? paths_[i]->operation() : 0;
        if (op == 1 || op == 2) {
            const QRectF r = painterPath(table).boundingRect();
            return DRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
        }
    }

    DRect out;
    bool any = false;
    for (const PathPtr& p : paths_) {
        if (!p)
            continue;
        const DRect b = p->boundingRect();
        if (!(b.left < b.right && b.top < b.bottom))
            continue;
        if (!any) {
            out = b;
            any = true;
        } else {
            out = DRect(std::min(out.left, b.left), std::min(out.top, b.top), std::max(out.right, b.right),
                        std::max(out.bottom, b.bottom));
        }
    }
    return out;
}

void VPaths::translate(const DPoint& delta)
{
    if (std::fabs(delta.x) <= PathEpsilon && std::fabs(delta.y) <= PathEpsilon)
        return;
    for (PathPtr& slot : paths_) {
        VPath* p = slot.detach();
        if (!p || p->isEmpty())
            continue;
        p->translate(delta);
    }
}

} // namespace Ilvex::DataStorage
