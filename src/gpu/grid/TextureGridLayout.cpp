// The grid's view following: which cells exist, where their quads land, in
// which order they are uploaded and how many fit into one paint.

#include "gpu/TextureGrid.h"

#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/grid/CacheEntry.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Ilvex::GPU {

namespace {

constexpr int kCell = 128;
// One paint's share of upload work: 1/30 s in microseconds.
constexpr std::int64_t kFrameMicros = 33333;
constexpr int kMinBudget = 5;
constexpr int kMaxBudget = 500;
// Textures kept from a scroll for the cells that scroll in.
constexpr int kMaxRecycled = 256;

cTextureGrid::Clock& ClockSlot()
{
    static cTextureGrid::Clock clock;
    return clock;
}

int ClampBudget(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, kMinBudget, kMaxBudget));
}

IRect ViewBounds(const QTransform& t, const IRect& r)
{
    const DRect b = TransformRect(t, DRect(r.left, r.top, r.right, r.bottom));
    return {int(std::floor(b.left)), int(std::floor(b.top)), int(std::ceil(b.right)), int(std::ceil(b.bottom))};
}

// Focus row or column of a range: the far end for a negative move, the near
// end for a positive one, the middle otherwise.
int FocusOf(int move, int first, int end)
{
    if (move < 0)
        return end - 1;
    if (move > 0)
        return first;
    return (first + end) / 2;
}

} // namespace

cTextureGrid::cTextureGrid() = default;

cTextureGrid::~cTextureGrid()
{
    if (entry_)
        DropCacheEntry(entry_);
}

void cTextureGrid::SetClock(Clock clock)
{
    ClockSlot() = std::move(clock);
}

std::int64_t cTextureGrid::Now()
{
    if (const Clock& clock = ClockSlot())
        return clock();
    // A wall clock, not the process CPU time: other threads' work must not
    // shrink the budget, and waiting for the driver is part of the cost.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

IRect cTextureGrid::CellOf(int index) const
{
    const int columns = cellRect_.width();
    const int cx = cellRect_.left + index % columns;
    const int cy = cellRect_.top + index / columns;
    return IRect(cx * kCell, cy * kCell, cx * kCell + kCell, cy * kCell + kCell).intersected(levelRect_);
}

int cTextureGrid::Update(const IRect& cellRect, int level, double zoomX, double zoomY, const QTransform& transform,
                         int minMode, int magMode, bool monotone)
{
    if (!entry_ || !entry_->source)
        return 0;
    const DataStorage::DataPyramid& pyramid = *entry_->source;
    if (level < 0 || level >= pyramid.levelCount())
        return 0;
    const auto& lv = pyramid.level(level);
    return Follow(IRect(0, 0, lv.width(), lv.height()), cellRect, level, zoomX, zoomY, transform, minMode, magMode,
                  monotone);
}

int cTextureGrid::Follow(const IRect& levelRect, const IRect& cellRect, int level, double zoomX, double zoomY,
                         const QTransform& transform, int minMode, int magMode, bool monotone)
{
    Layout(cellRect, levelRect, level, zoomX, zoomY, transform, minMode, magMode);
    if (pending_ == 0)
        return 0;

    const std::int64_t t0 = Now();
    if (queue_.empty() || budget_ < 0) {
        // Everything at once, row by row; the first such pass measures the
        // budget when it took longer than one paint should.
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            sNodeInfo& node = nodes_[i];
            if (node.flags & 1)
                continue;
            const IRect cell = CellOf(int(i));
            if (!cell.isEmpty())
                UploadNode(node, cell, minMode, magMode, monotone);
        }
        const std::int64_t elapsed = Now() - t0;
        if (budget_ == -1 && elapsed > kFrameMicros)
            budget_ = ClampBudget(std::int64_t(pending_) * kFrameMicros / elapsed);
        pending_ = 0;
        queue_.clear();
        return 0;
    }

    const int n = std::min<int>(budget_, int(queue_.size()));
    for (int i = 0; i < n; ++i) {
        const sQueueEntry& e = queue_[std::size_t(i)];
        UploadNode(*e.node, e.cell, minMode, magMode, monotone);
    }
    if (n == budget_) {
        const std::int64_t elapsed = Now() - t0;
        if (elapsed > 0) {
            const int rate = ClampBudget(std::int64_t(n) * kFrameMicros / elapsed);
            if (rate > budget_)
                budget_ = rate;
            else if (rate < budget_ && rate * 2 >= budget_)
                budget_ = (rate + budget_) / 2;
        }
    }
    queue_.erase(queue_.begin(), queue_.begin() + n);
    pending_ -= n;
    if (int(queue_.size()) <= budget_ && pending_ > budget_ * 3 / 2)
        BuildUploadQueue(0, 0);
    return pending_;
}

void cTextureGrid::Layout(const IRect& cellRect, const IRect& levelRect, int level, double zoomX, double zoomY,
                          const QTransform& transform, int minMode, int magMode)
{
    const IRect bounds = ViewBounds(transform, levelRect);

    if (cellRect == cellRect_ && level == level_ && minMode == minMode_ && magMode == magMode_) {
        if (levelRect == levelRect_ && zoomX == zoomX_ && zoomY == zoomY_ && bounds == viewBounds_)
            return;
        levelRect_ = levelRect;
        zoomX_ = zoomX;
        zoomY_ = zoomY;
        viewBounds_ = bounds;
        transform_ = transform;
        ComputeNodeGeometry();
        return;
    }

    levelRect_ = levelRect;
    viewBounds_ = bounds;
    transform_ = transform;
    const int count = std::max(0, cellRect.width()) * std::max(0, cellRect.height());

    if (cellRect_.width() < 1 || cellRect_.height() < 1) {
        cellRect_ = cellRect;
        level_ = level;
        zoomX_ = zoomX;
        zoomY_ = zoomY;
        minMode_ = minMode;
        magMode_ = magMode;
        nodes_.clear();
        nodes_.resize(std::size_t(count));
        for (sNodeInfo& node : nodes_)
            node.texture = std::make_unique<cTexture>();
        ComputeNodeGeometry();
        pending_ = count;
        BuildUploadQueue(0, 0);
        return;
    }

    if (minMode != minMode_ || magMode != magMode_) {
        minMode_ = minMode;
        magMode_ = magMode;
        for (sNodeInfo& node : nodes_) {
            node.texture->SetMinFilter(minMode);
            node.texture->SetMagFilter(magMode);
        }
        if (cellRect == cellRect_ && level == level_) {
            zoomX_ = zoomX;
            zoomY_ = zoomY;
            ComputeNodeGeometry();
            return;
        }
        // A zoom that changes the filters usually changes the cells too (into
        // or out of the linear range, across 100 %): the cells follow in the
        // same pass. Stopping here would leave the old cells' quads on the
        // screen, and with nothing pending no paint would come to fix them.
        // The textures carried over below already have the new filters.
    }

    zoomX_ = zoomX;
    zoomY_ = zoomY;
    const IRect kept = cellRect_.intersected(cellRect);
    std::vector<sNodeInfo> old;
    old.swap(nodes_);
    const IRect oldCells = cellRect_;
    nodes_.resize(std::size_t(count));

    if (level == level_ && !kept.isEmpty()) {
        // The view moved or resized: overlapping cells keep their content,
        // and the GL names of cells that left are handed to cells that came.
        pending_ = count;
        int recycle = std::min({count, int(old.size()), kMaxRecycled});
        for (int y = kept.top; y < kept.bottom; ++y)
            for (int x = kept.left; x < kept.right; ++x) {
                sNodeInfo& from = old[std::size_t((y - oldCells.top) * oldCells.width() + x - oldCells.left)];
                sNodeInfo& to = nodes_[std::size_t((y - cellRect.top) * cellRect.width() + x - cellRect.left)];
                to.flags = from.flags & 1;
                to.texture = std::move(from.texture);
                if (to.texture->IsCreated())
                    --recycle;
                if (to.flags & 1)
                    --pending_;
            }
        std::vector<std::unique_ptr<cTexture>> pool;
        for (sNodeInfo& node : old) {
            if (!node.texture || !node.texture->IsCreated())
                continue;
            if (int(pool.size()) < recycle)
                pool.push_back(std::move(node.texture));
            else
                node.texture->Release();
        }
        if (pending_ != 0)
            for (sNodeInfo& node : nodes_) {
                if (!node.texture) {
                    if (pool.empty()) {
                        node.texture = std::make_unique<cTexture>();
                    } else {
                        node.texture = std::move(pool.back());
                        pool.pop_back();
                    }
                } else if (!node.texture->IsCreated() && !pool.empty()) {
                    node.texture = std::move(pool.back());
                    pool.pop_back();
                }
            }
        cellRect_ = cellRect;
        ComputeNodeGeometry();
        BuildUploadQueue(oldCells.left - cellRect.left, oldCells.top - cellRect.top);
        for (auto& texture : pool)
            texture->Release();
        return;
    }

    // Another level, or no overlap: nothing of the content survives, only
    // the textures in storage order.
    level_ = level;
    const std::size_t reuse = std::min(old.size(), nodes_.size());
    for (std::size_t i = 0; i < reuse; ++i)
        nodes_[i].texture = std::move(old[i].texture);
    for (std::size_t i = reuse; i < old.size(); ++i)
        if (old[i].texture)
            old[i].texture->Release();
    for (std::size_t i = reuse; i < nodes_.size(); ++i)
        nodes_[i].texture = std::make_unique<cTexture>();
    cellRect_ = cellRect;
    ComputeNodeGeometry();
    pending_ = count;
    BuildUploadQueue(0, 0);
}

void cTextureGrid::ComputeNodeGeometry()
{
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        sNodeInfo& node = nodes_[i];
        node.flags &= ~2;
        const IRect cell = CellOf(int(i));
        if (cell.isEmpty()) {
            node.bounds = IRect(0, 0, 0, 0);
            continue;
        }
        node.contentWidth = cell.width();
        node.contentHeight = cell.height();
        const DPoint corners[4] = {{double(cell.left), double(cell.top)},
                                   {double(cell.right), double(cell.top)},
                                   {double(cell.right), double(cell.bottom)},
                                   {double(cell.left), double(cell.bottom)}};
        // Whole viewport pixels, so that neighbouring quads meet without
        // seams or overlaps; std::round takes halves away from zero.
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int c = 0; c < 4; ++c) {
            const DPoint p = MapPoint(transform_, corners[c]);
            node.corners[c][0] = float(std::round(p.x));
            node.corners[c][1] = float(std::round(p.y));
            if (c == 0) {
                minX = maxX = node.corners[0][0];
                minY = maxY = node.corners[0][1];
            } else {
                minX = std::min(minX, node.corners[c][0]);
                maxX = std::max(maxX, node.corners[c][0]);
                minY = std::min(minY, node.corners[c][1]);
                maxY = std::max(maxY, node.corners[c][1]);
            }
        }
        IRect b(int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY)));
        if (b.right == b.left)
            b.right = b.left + 1;
        if (b.bottom == b.top)
            b.bottom = b.top + 1;
        node.bounds = b;
    }
}

void cTextureGrid::BuildUploadQueue(int focusX, int focusY)
{
    queue_.clear();
    if (budget_ < 0 || budget_ >= pending_)
        return;
    const int fy = FocusOf(focusY, cellRect_.top, cellRect_.bottom);
    const int fx = FocusOf(focusX, cellRect_.left, cellRect_.right);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        sNodeInfo& node = nodes_[i];
        if (node.flags & 1)
            continue;
        const IRect cell = CellOf(int(i));
        if (cell.isEmpty())
            continue;
        const int column = cellRect_.left + int(i) % cellRect_.width();
        const int row = cellRect_.top + int(i) / cellRect_.width();
        queue_.push_back({(row - fy) * (row - fy) + (column - fx) * (column - fx), cell, &node});
    }
    std::stable_sort(queue_.begin(), queue_.end(), [](const sQueueEntry& a, const sQueueEntry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.cell.top != b.cell.top)
            return a.cell.top < b.cell.top;
        return a.cell.left < b.cell.left;
    });
}

} // namespace Ilvex::GPU
