#include "filter/tools/quick/RegionLabels.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "filter/Logging.h"

#include <QtGlobal>

#include <emmintrin.h>

#include <algorithm>
#include <bit>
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
    void reserve(size_t n) { parent_.reserve(n); }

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

    // For every label its root, in one forward sweep: a label that is not a
    // root always points at a smaller one (links and halving both point
    // downward), whose root is known by then. Entry 0 stays 0.
    void flatten(std::vector<int32_t>& roots) const
    {
        roots.resize(parent_.size());
        for (size_t k = 0; k < parent_.size(); ++k) {
            const int p = parent_[k];
            roots[k] = p == int(k) ? p : roots[size_t(p)];
        }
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

// The in-class pixels of one tile row (w <= 64 bytes at s) as bits, pixel
// i at bit i. A key outside the byte range equals no pixel.
inline uint64_t classBits(const uint8_t* s, int w, int key, bool differs)
{
    uint64_t equal = 0;
    if (key >= 0 && key <= 255) {
        const __m128i k = _mm_set1_epi8(char(key));
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * i));
            equal |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, k)))) << (16 * i);
        }
    }
    const uint64_t valid = w >= 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1;
    return (differs ? ~equal : equal) & valid;
}

// Bits lo .. hi - 1 (0 <= lo <= hi <= 64).
inline uint64_t bitRange(int lo, int hi)
{
    const uint64_t upTo = hi >= 64 ? ~uint64_t(0) : (uint64_t(1) << hi) - 1;
    return upTo & (~uint64_t(0) << lo);
}

// Runs: the first pass labels runs of in-class pixels instead of single
// pixels. A run takes a new label exactly where the pixel scan created one
// (at its first pixel, when none of the neighbours that pixel looks at is
// labelled yet), so every label number, and with it every component's id,
// is the one the pixel scan gives; only the labels a run carries on its
// later pixels may differ, which the resolve pass maps to the same roots.
template <bool Halving, bool Runs>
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
    // Adds pixels within the box to a label that already has pixels.
    void growByRun(int root, int left, int right, int top, int bottom, int area)
    {
        Stats& s = stats_[size_t(root)];
        if (keepBounds_) {
            s.bounds.left = std::min(s.bounds.left, left);
            s.bounds.top = std::min(s.bounds.top, top);
            s.bounds.right = std::max(s.bounds.right, right);
            s.bounds.bottom = std::max(s.bounds.bottom, bottom);
        }
        s.area += area;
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
            if constexpr (Runs)
                reserveAhead(ty);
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
                // Runs label straight into the label tile.
                int32_t* labelled = block;
                if constexpr (Runs) {
                    write.switchToOverwrite(t, whole);
                    labelled = write.dataAs<int32_t>();
                    labelRuns(in.data(), labelled, rows, colBuf, upLeft, x0, y0, w, h);
                } else {
                    labelBlock(in.data(), block, rows, colBuf, upLeft, x0, y0, w, h);
                }
                for (int i = 0; i < w; ++i)
                    rows[i] = labelled[(h - 1) * TileSize + i];
                for (int j = 0; j < h; ++j)
                    colBuf[j] = labelled[j * TileSize + w - 1];
                if constexpr (!Runs) {
                    write.switchToOverwrite(t, whole);
                    std::memcpy(write.data(), block, sizeof block);
                }
                if (keepTiles_) {
                    int previous = 0;
                    for (int j = 0; j < h; ++j)
                        for (int i = 0; i < w; ++i) {
                            const int label = labelled[j * TileSize + i];
                            if (label && label != previous)
                                addTile(forest_.find(previous = label), t);
                        }
                }
            }
        }
    }

    // Room for the labels still to come, extrapolated from the tile rows
    // done, so that the tables are not copied again and again as they grow
    // (a noisy map makes millions of labels).
    void reserveAhead(int tileRow)
    {
        if (tileRow == 0)
            return;
        const size_t made = stats_.size(), rowsTotal = size_t(source_.tilesY());
        const size_t expected = made + made * (rowsTotal - size_t(tileRow)) / size_t(tileRow);
        if (stats_.capacity() >= expected)
            return;
        // A quarter more: an estimate that creeps up must not copy the
        // tables on every tile row.
        const size_t room = expected + expected / 4;
        stats_.reserve(room);
        forest_.reserve(room);
        if (keepTiles_)
            tiles_.reserve(room);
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

    // The tile by runs, with the same neighbours and the same borders as
    // labelBlock. A run joins every labelled pixel it touches in the row
    // above: within the tile the runs of that row (each carries one label),
    // on the tile's first row the buffer of the tile row above, pixel by
    // pixel, since tiles side by side left different labels there.
    void labelRuns(const uint8_t* src, int32_t* block, const int* rows, const int* colBuf, int upLeft, int x0, int y0,
                   int w, int h)
    {
        std::memset(block, 0, sizeof(int32_t) * TileElements);
        // The runs that joined the same root, in tile coordinates; top is the
        // first run's row, bottom the last one's.
        struct Open {
            int root, left, right, top, area;
            int bottom = 0;
        } open{0, 0, 0, 0, 0};
        auto flush = [&](const Open& o) {
            if (o.root)
                growByRun(o.root, x0 + o.left, x0 + o.right, y0 + o.top, y0 + o.bottom + 1, o.area);
        };
        uint64_t previous = 0;
        for (int y = 0; y < h; ++y) {
            int32_t* line = block + y * TileSize;
            const int* above = y ? line - TileSize : rows;
            const uint64_t bits = classBits(src + y * TileSize, w, key_, differs_);
            // The first and the last bit of every run, taken pairwise.
            uint64_t starts = bits & ~(bits << 1), lasts = bits & ~(bits >> 1);
            for (; starts; starts &= starts - 1, lasts &= lasts - 1) {
                const int a = std::countr_zero(starts);
                const int b = std::countr_zero(lasts) + 1;
                // Columns of the row above that touch the run; for eight
                // neighbours one more on either side. Past the tile's right
                // edge only on its first row: further down that is the tile
                // to the right, which joins us through its own left look.
                int lo = a, hi = b;
                int outside = a == 0 ? colBuf[y] : 0; // the left tile's pixels
                if (eight_) {
                    lo = a ? a - 1 : 0;
                    hi = b < w ? b + 1 : (y ? w : w + 1);
                    if (a == 0) {
                        const int upLeftLabel = y ? colBuf[y - 1] : upLeft;
                        const int downLeft = y + 1 < h ? colBuf[y + 1] : 0;
                        outside = outside ? outside : (upLeftLabel ? upLeftLabel : downLeft);
                    }
                }
                // The first pixel's own neighbours decide a new label: below
                // the tile's first row the bits of the row above tell.
                bool seen;
                if (y)
                    seen = outside ||
                           (previous & (eight_ ? bitRange(lo, std::min(a + 2, hi)) : uint64_t(1) << a)) != 0;
                else
                    seen = outside || above[a] || (eight_ && ((a && above[a - 1]) || (a + 1 < hi && above[a + 1])));
                int root = 0;
                if (!seen)
                    root = newLabel(IRect(x0 + a, y0 + y, x0 + b, y0 + y + 1), b - a);
                if (a == 0) {
                    root = join(root, colBuf[y]);
                    if (eight_) {
                        root = join(root, y ? colBuf[y - 1] : upLeft);
                        if (y + 1 < h)
                            root = join(root, colBuf[y + 1]);
                    }
                }
                if (y) {
                    // One look per run of the row above that the run touches.
                    const uint64_t touch = previous & bitRange(lo, hi);
                    for (uint64_t first = touch & ~(touch << 1); first; first &= first - 1)
                        root = join(root, above[std::countr_zero(first)]);
                } else {
                    int last = 0;
                    for (int i = lo; i < hi; ++i)
                        if (above[i] != last && (last = above[i]) != 0)
                            root = join(root, last);
                }
                if (seen) {
                    // Runs of one root in a row (a long component, a
                    // serpentine's columns) add up locally first.
                    if (root != open.root) {
                        flush(open);
                        open = {root, a, b, y, 0};
                    }
                    open.left = std::min(open.left, a);
                    open.right = std::max(open.right, b);
                    open.bottom = y;
                    open.area += b - a;
                }
                std::fill(line + a, line + b, int32_t(root));
            }
            previous = bits;
        }
        flush(open);
    }

    // Every label in the channel becomes its root.
    void resolve(DataChannel& out)
    {
        if constexpr (Runs) {
            forest_.flatten(roots_);
            resolveByTable(out);
            return;
        }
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

    // resolve with the flattened table: one look-up per pixel, 0 maps to 0.
    void resolveByTable(DataChannel& out)
    {
        const int32_t* root = roots_.data();
        DataChannel::TileReadOnly read(out);
        for (int t = 0; t < out.tileCount(); ++t) {
            read.switchTo(t);
            if (read.tile()->state() != 0) {
                int32_t label = 0;
                read.value(&label);
                read.switchTo(-1);
                if (root[label] != label)
                    out.setTileValue(t, &root[label]);
                continue;
            }
            read.switchTo(-1);
            DataChannel::TileReadWrite write(&out, t, 1);
            int32_t* d = write.dataAs<int32_t>();
            for (int i = 0; i < TileElements; ++i)
                d[i] = root[d[i]];
        }
    }

    int rootOf(int k)
    {
        if constexpr (Runs)
            return roots_[size_t(k)];
        else
            return forest_.find(k);
    }

    void compact(std::vector<ComponentRecord>& components)
    {
        const int n = forest_.count();
        for (int k = n; k >= 2; --k) {
            const int root = rootOf(k);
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
            roots += rootOf(k) == k;
        components.reserve(size_t(roots));
        for (int k = 1; k <= n; ++k) {
            if (rootOf(k) != k)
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
    std::vector<int32_t> roots_;          // by label, its root (runs, after the first pass)
    std::vector<Stats> stats_;            // by label; entry 0 unused
    std::vector<std::vector<int>> tiles_; // by label, with option bit 1
};

} // namespace

bool labelComponents(DataChannel& labels, std::vector<ComponentRecord>& components, const DataChannel& source,
                     int key, int classMode, int options, int connectivity)
{
    Labeller<true, true>(source, key, classMode, options, connectivity).run(labels, components);
    return true;
}

namespace RegionLabelsDetail {

bool labelComponentsPlainFind(DataChannel& labels, std::vector<ComponentRecord>& components,
                              const DataChannel& source, int key, int classMode, int options, int connectivity)
{
    Labeller<false, false>(source, key, classMode, options, connectivity).run(labels, components);
    return true;
}

bool labelComponentsByPixel(DataChannel& labels, std::vector<ComponentRecord>& components, const DataChannel& source,
                            int key, int classMode, int options, int connectivity)
{
    Labeller<true, false>(source, key, classMode, options, connectivity).run(labels, components);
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
    qCDebug(lcFilter, "SmartTool::DeleteSmallHoles( m_data = %d )\n", key);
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
        qCDebug(lcFilter, "fillByList( %dx%d )\n", labels.width(), labels.height());
        // A uniform tile of SmallHoleArea pixels or more lies in a component
        // at least that large, so it cannot be listed.
        fillByList(binaryMap, labels, small, filled, key, SmallHoleArea);
    }
    update = update.united(filled);
    qCDebug(lcFilter, "SmartTool::DeleteSmallHoles(): updateRc = [%d,%d,%d,%d]\n", update.left, update.top,
            update.right, update.bottom);
}

} // namespace Ilvex
