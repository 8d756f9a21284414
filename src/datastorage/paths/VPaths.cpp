/*
 * Combines the paths of a set, slot by slot, into one painter path and keeps the result in a cache
 * table. Readers go through painterPath, which first compares the recorded stamps with those of
 * the paths and rebuilds the entry when they differ. Writers detach a slot before changing its
 * path, so other sets that share the path do not see the change. Bounds come from the combined
 * shape just when an operation can shrink it.
 */
#include "datastorage/paths/VPaths.h"

#include "datastorage/paths/PathCache.h"
#include "datastorage/paths/PathFold.h"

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

void VPaths::updateCache(CacheTable& table) const
{
    Private::sPathsCache* entry = pathsCache(table, *this);
    const size_t n = paths_.size();
    // An empty slot is recorded as stamp 0.
    const auto stampOf = [this](size_t i) { return paths_[i] ? paths_[i]->stamp() : 0; };

    // The stamps are compared slot by slot, so reordering, adding or replacing a path counts as a
    // change. Sets of one name share the entry, so each may find the other's stamps there and
    // rebuild.
    bool current = entry->stamps.size() == n;
    for (size_t i = 0; current && i < n; ++i)
        current = entry->stamps[i] == stampOf(i);
    if (current)
        return;

    entry->stamps.resize(n);
    // The shapes in order with their operations; the first starts the
    // combination whatever its operation.
    std::vector<QPainterPath> shapes;
    // Filled in step with shapes; skipped slots add to neither, so the indices keep matching.
    std::vector<int> operations;
    for (size_t i = 0; i < n; ++i) {
        entry->stamps[i] = stampOf(i);
        const VPath* p = paths_[i].get();
        if (!p)
            continue;
        // Must come before the read of the path's entry below, which would otherwise be out of
        // date.
        p->updateCache(table);
        if (p->isEmpty())
            continue;
        shapes.push_back(pathCache(table, *p)->path);
        operations.push_back(p->operation());
    }
    entry->path = CombineShapes(shapes, operations);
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

    // Starts at 1, because the first path begins the combination and its operation has no effect.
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
        // Bounds without area are left out; a default rectangle from an empty path could otherwise
        // stretch the union towards it.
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
    // Returns before the loop, so a negligible move copies no shared path.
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
