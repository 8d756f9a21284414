#include "filter/tools/quick/RegionLabels.h"

#include "datastorage/base/channel/ChannelOps.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace Ilvex {

using namespace DataStorage;

namespace {

static_assert(sizeof(ComponentRecord) == 56, "component records are 56 bytes");

// Parent table of the labels; entry 0 (no label) is its own root. A union
// links the larger root to the smaller, so a root is always the smallest
// label of its set, and the set's root, hence its final id, does not depend
// on how the parent links are shortened. With halving every step of a find
// points the visited label at its grandparent: without it, a map that folds
// back on itself many times (a serpentine) builds long parent chains that
// every later pixel of the chain walks again.
template <bool Halving>
class Forest {
public:
    Forest() { parent_.push_back(0); }

    int make()
    {
        const int k = int(parent_.size());
        parent_.push_back(k);
        return k;
    }
    int count() const { return int(parent_.size()) - 1; }

    int find(int x)
    {
        if constexpr (Halving) {
            // A label one step below its root (the common case) is left as
            // it is: rewriting the same parent would only dirty the table.
            for (int p = parent_[size_t(x)]; p != x; p = parent_[size_t(x)]) {
                const int g = parent_[size_t(p)];
                if (g == p)
                    return p;
                parent_[size_t(x)] = g;
                x = g;
            }
        } else {
            while (parent_[size_t(x)] != x)
                x = parent_[size_t(x)];
        }
        return x;
    }

    // Both are roots (or 0, which joins nothing); returns the root of the
    // union.
    int link(int a, int b)
    {
        if (a == 0 || a == b)
            return b;
        if (b == 0)
            return a;
        if (a < b) {
            parent_[size_t(b)] = a;
            return a;
        }
        parent_[size_t(a)] = b;
        return b;
    }

private:
    std::vector<int> parent_;
};

struct Stats {
    IRect bounds;
    int area = 0;
};

template <bool Halving>
class Labeller {
public:
    Labeller(const DataChannel& source, int key, int classMode, int options, int connectivity)
        : source_(source), key_(key), differs_(classMode == 1), keepBounds_(options & LabelKeepBounds),
          keepTiles_(options & LabelKeepTiles), eight_(connectivity == 1)
    {
    }

    void run(DataChannel& labels, std::vector<ComponentRecord>& components)
    {
        components.clear();
        components.reserve(8);
        DataChannel out(source_.size(), LabelChannelType);
        if (source_.tileCount() > 0) {
            firstPass(out);
            resolve(out);
            compact(components);
        }
        labels.swap(out);
    }

private:
    bool inClass(uint8_t v) const { return differs_ ? v != key_ : v == key_; }

    int newLabel(const IRect& extent, int area)
    {
        const int k = forest_.make();
        stats_.push_back({keepBounds_ ? extent : IRect(), area});
        if (keepTiles_)
            tiles_.emplace_back();
        return k;
    }
    void grow(int root, const IRect& extent, int area)
    {
        Stats& s = stats_[size_t(root)];
        if (keepBounds_)
            s.bounds = s.bounds.united(extent);
        s.area += area;
    }
    void growByPixel(int root, int x, int y)
    {
        Stats& s = stats_[size_t(root)];
        if (keepBounds_) {
            s.bounds.left = std::min(s.bounds.left, x);
            s.bounds.top = std::min(s.bounds.top, y);
            s.bounds.right = std::max(s.bounds.right, x + 1);
            s.bounds.bottom = std::max(s.bounds.bottom, y + 1);
        }
        ++s.area;
    }
    // Tiles arrive in ascending order, so a list stays sorted and holds a
    // tile once when only its last entry is compared.
    void addTile(int root, int tile)
    {
        std::vector<int>& list = tiles_[size_t(root)];
        if (list.empty() || list.back() != tile)
            list.push_back(tile);
    }
    // Joins the set of a neighbour's label into the running root.
    int join(int root, int neighbour) { return neighbour ? forest_.link(root, forest_.find(neighbour)) : root; }

    void firstPass(DataChannel& out)
    {
        const int width = source_.width();
        stats_.push_back({});
        if (keepTiles_)
            tiles_.emplace_back();
        // rowBuf: for every column, the label of the bottom row of the tile
        // row above; colBuf: for every row of the tile row, the label of the
        // right column of the tile to the left.
        std::vector<int> rowBuf(size_t(width) + 1, 0);
        int colBuf[TileSize + 1];
        alignas(64) int32_t block[TileElements];
        DataChannel::TileReadOnly in(source_);
        DataChannel::TileReadWrite write(&out, -1, 1);
        const IRect whole(0, 0, TileSize, TileSize);
        for (int ty = 0; ty < source_.tilesY(); ++ty) {
            std::fill(std::begin(colBuf), std::end(colBuf), 0);
            // The bottom-right label of the tile above-left: the row buffer
            // over that column already holds the left tile's bottom row.
            int upLeftNext = 0;
            for (int tx = 0; tx < source_.tilesX(); ++tx) {
                const int t = ty * source_.tilesX() + tx;
                const IRect rect = source_.validTileRect(t);
                const int x0 = rect.left, y0 = rect.top, w = rect.width(), h = rect.height();
                const int upLeft = upLeftNext;
                upLeftNext = rowBuf[size_t(x0 + w - 1)];
                int* rows = rowBuf.data() + x0;
                in.switchTo(t);
                uint8_t v = 0;
                const bool uniform = in.tile()->state() != 0;
                if (uniform)
                    in.value(&v);
                if (uniform && !inClass(v)) {
                    std::fill(rows, rows + w, 0);
                    std::fill(colBuf, colBuf + h, 0);
                    continue;
                }
                if (uniform) {
                    int root = 0, previous = 0;
                    for (int i = 0; i < w; ++i)
                        if (rows[i] != previous)
                            root = join(root, previous = rows[i]);
                    previous = 0;
                    for (int j = 0; j < h; ++j)
                        if (colBuf[j] != previous)
                            root = join(root, previous = colBuf[j]);
                    if (eight_) {
                        root = join(root, upLeft);
                        root = join(root, rows[w]); // above-right; 0 past the right edge
                    }
                    if (root == 0)
                        root = newLabel(rect, w * h);
                    else
                        grow(root, rect, w * h);
                    const int32_t label = root;
                    write.switchTo(-1);
                    out.setTileValue(t, &label);
                    std::fill(rows, rows + w, root);
                    std::fill(colBuf, colBuf + h, root);
                    if (keepTiles_)
                        addTile(root, t);
                    continue;
                }
                labelBlock(in.data(), block, rows, colBuf, upLeft, x0, y0, w, h);
                for (int i = 0; i < w; ++i)
                    rows[i] = block[(h - 1) * TileSize + i];
                for (int j = 0; j < h; ++j)
                    colBuf[j] = block[j * TileSize + w - 1];
                write.switchToOverwrite(t, whole);
                std::memcpy(write.data(), block, sizeof block);
                if (keepTiles_) {
                    int previous = 0;
                    for (int j = 0; j < h; ++j)
                        for (int i = 0; i < w; ++i) {
                            const int label = block[j * TileSize + i];
                            if (label && label != previous)
                                addTile(forest_.find(previous = label), t);
                        }
                }
            }
        }
    }

    // One tile pixel by pixel. rows[-1 .. w] are the labels above the tile
    // (rows[-1] only when x0 > 0, rows[w] 0 past the right edge), colBuf[0
    // .. h - 1] those left of it.
    void labelBlock(const uint8_t* src, int32_t* block, const int* rows, const int* colBuf, int upLeft, int x0,
                    int y0, int w, int h)
    {
        std::memset(block, 0, sizeof(int32_t) * TileElements);
        for (int y = 0; y < h; ++y) {
            int32_t* line = block + y * TileSize;
            const int32_t* above = line - TileSize;
            const uint8_t* s = src + y * TileSize;
            for (int x = 0; x < w; ++x) {
                if (!inClass(s[x]))
                    continue;
                const int left = x ? line[x - 1] : colBuf[y];
                const int up = y ? above[x] : rows[x];
                int root = left ? forest_.find(left) : 0;
                if (up && up != left)
                    root = join(root, up);
                if (eight_) {
                    const int upLeftLabel = x ? (y ? above[x - 1] : rows[x - 1]) : (y ? colBuf[y - 1] : upLeft);
                    root = join(root, upLeftLabel);
                    // Above-right: in this tile, or the tile row above; the
                    // tile to the right is not labelled yet and joins us
                    // through its own below-left look.
                    const int upRight = y ? (x + 1 < w ? above[x + 1] : 0) : rows[x + 1];
                    root = join(root, upRight);
                    // Below-left at the left edge: the left tile is done.
                    if (x == 0 && y + 1 < h)
                        root = join(root, colBuf[y + 1]);
                }
                if (root == 0)
                    root = newLabel(IRect(x0 + x, y0 + y, x0 + x + 1, y0 + y + 1), 1);
                else
                    growByPixel(root, x0 + x, y0 + y);
                line[x] = root;
            }
        }
    }

    // Every label in the channel becomes its root.
    void resolve(DataChannel& out)
    {
        DataChannel::TileReadOnly read(out);
        for (int t = 0; t < out.tileCount(); ++t) {
            read.switchTo(t);
            if (read.tile()->state() != 0) {
                int32_t label = 0;
                read.value(&label);
                const int32_t root = forest_.find(label);
                read.switchTo(-1);
                if (root != label)
                    out.setTileValue(t, &root);
                continue;
            }
            read.switchTo(-1);
            DataChannel::TileReadWrite write(&out, t, 1);
            int32_t* d = write.dataAs<int32_t>();
            int32_t last = 0, lastRoot = 0;
            for (int i = 0; i < TileElements; ++i) {
                if (d[i] == 0)
                    continue;
                if (d[i] != last) {
                    last = d[i];
                    lastRoot = forest_.find(last);
                }
                d[i] = lastRoot;
            }
        }
    }

    void compact(std::vector<ComponentRecord>& components)
    {
        const int n = forest_.count();
        for (int k = n; k >= 2; --k) {
            const int root = forest_.find(k);
            if (root == k)
                continue;
            Stats& into = stats_[size_t(root)];
            into.area += stats_[size_t(k)].area;
            if (keepBounds_)
                into.bounds = into.bounds.united(stats_[size_t(k)].bounds);
            if (keepTiles_) {
                std::vector<int>& a = tiles_[size_t(root)];
                std::vector<int>& b = tiles_[size_t(k)];
                std::vector<int> merged;
                merged.reserve(a.size() + b.size());
                std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(merged));
                a.swap(merged);
                std::vector<int>().swap(b);
            }
        }
        int roots = 0;
        for (int k = 1; k <= n; ++k)
            roots += forest_.find(k) == k;
        components.reserve(size_t(roots));
        for (int k = 1; k <= n; ++k) {
            if (forest_.find(k) != k)
                continue;
            ComponentRecord r;
            r.id = k;
            r.bounds = stats_[size_t(k)].bounds;
            r.area = stats_[size_t(k)].area;
            if (keepTiles_)
                r.tiles.swap(tiles_[size_t(k)]);
            components.push_back(std::move(r));
        }
    }

    const DataChannel& source_;
    const int key_;
    const bool differs_, keepBounds_, keepTiles_, eight_;
    Forest<Halving> forest_;
    std::vector<Stats> stats_;            // by label; entry 0 unused
    std::vector<std::vector<int>> tiles_; // by label, with option bit 1
};

} // namespace

bool labelComponents(DataChannel& labels, std::vector<ComponentRecord>& components, const DataChannel& source,
                     int key, int classMode, int options, int connectivity)
{
    Labeller<true>(source, key, classMode, options, connectivity).run(labels, components);
    return true;
}

namespace RegionLabelsDetail {

bool labelComponentsPlainFind(DataChannel& labels, std::vector<ComponentRecord>& components,
                              const DataChannel& source, int key, int classMode, int options, int connectivity)
{
    Labeller<false>(source, key, classMode, options, connectivity).run(labels, components);
    return true;
}

} // namespace RegionLabelsDetail

void fillByList(DataChannel& binaryMap, const DataChannel& labels, const std::vector<int>& ids, const IRect& rect,
                int key, int skipArea)
{
    const IRect r = rect.clippedTo(binaryMap.width(), binaryMap.height());
    if (r.isEmpty() || ids.empty() || labels.size() != binaryMap.size() || labels.elementSize() != 4)
        return;
    std::vector<uint8_t> listed(size_t(std::max(0, *std::max_element(ids.begin(), ids.end()))) + 1, 0);
    for (int id : ids)
        if (id > 0)
            listed[size_t(id)] = 1;
    auto isListed = [&](int32_t label) { return label > 0 && size_t(label) < listed.size() && listed[size_t(label)]; };
    const uint8_t value = uint8_t(key);
    DataChannel::TileReadOnly map(binaryMap);
    DataChannel::TileReadOnly lab(labels);
    for (int ty = r.top >> TileShift; ty <= (r.bottom - 1) >> TileShift; ++ty) {
        for (int tx = r.left >> TileShift; tx <= (r.right - 1) >> TileShift; ++tx) {
            const int t = ty * binaryMap.tilesX() + tx;
            const IRect extent = binaryMap.validTileRect(t);
            const IRect part = extent.intersected(r);
            map.switchTo(t);
            lab.switchTo(t);
            if (map.tile()->state() != 0) {
                uint8_t v = 0;
                map.value(&v);
                if (v == value)
                    continue;
                if (skipArea > 0 && extent.width() * extent.height() >= skipArea)
                    continue;
                if (lab.tile()->state() != 0) {
                    int32_t label = 0;
                    lab.value(&label);
                    map.switchTo(-1);
                    if (isListed(label))
                        fillRect(binaryMap, part, &value);
                    continue;
                }
            }
            const int32_t* l = lab.dataAs<int32_t>();
            const int ox = part.left - extent.left, oy = part.top - extent.top;
            bool any = false;
            for (int y = oy; y < oy + part.height() && !any; ++y)
                for (int x = ox; x < ox + part.width(); ++x)
                    if (isListed(l[y * TileSize + x])) {
                        any = true;
                        break;
                    }
            if (!any)
                continue;
            map.switchTo(-1);
            DataChannel::TileReadWrite write(&binaryMap, t, 1);
            uint8_t* d = write.data();
            for (int y = oy; y < oy + part.height(); ++y)
                for (int x = ox; x < ox + part.width(); ++x)
                    if (isListed(l[y * TileSize + x]))
                        d[y * TileSize + x] = value;
        }
    }
}

void DeleteSmallHoles(IRect& update, int key, DataChannel& binaryMap)
{
    qWarning("SmartTool::DeleteSmallHoles( m_data = %d )\n", key);
    DataChannel labels;
    std::vector<ComponentRecord> components;
    labelComponents(labels, components, binaryMap, key, 1, LabelKeepBounds, 0);
    std::vector<int> small;
    IRect filled;
    for (const ComponentRecord& c : components) {
        if (c.area < SmallHoleArea) {
            small.push_back(c.id);
            filled = filled.united(c.bounds);
        }
    }
    if (!small.empty()) {
        qWarning("fillByList( %dx%d )\n", labels.width(), labels.height());
        // A uniform tile of SmallHoleArea pixels or more lies in a component
        // at least that large, so it cannot be listed.
        fillByList(binaryMap, labels, small, filled, key, SmallHoleArea);
    }
    update = update.united(filled);
    qWarning("SmartTool::DeleteSmallHoles(): updateRc = [%d,%d,%d,%d]\n", update.left, update.top, update.right,
             update.bottom);
}

} // namespace Ilvex
