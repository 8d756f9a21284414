#include "filter/tools/quick/SeedWave.h"

#include <algorithm>
#include <utility>

namespace Ilvex::DataStorage {

namespace {

// Up, left, right, down: the one order of neighbours for pixels and tiles.
constexpr IPoint Neighbours[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};

// Room a pending list gets before a seed or a strip goes into it: one strip
// of a tile edge fits without regrowing.
constexpr std::size_t PendingReserve = 256;

inline int label(const std::uint8_t* tileData, const IPoint& p)
{
    return tileData[(p.y & TileMask) * TileSize + (p.x & TileMask)];
}

inline void setLabel(std::uint8_t* tileData, const IPoint& p, std::uint8_t v)
{
    tileData[(p.y & TileMask) * TileSize + (p.x & TileMask)] = v;
}

} // namespace

// checkMode 1: a tile the wave has filled completely is shared again as soon
// as the cursor leaves it, so later whole-tile tests see it uniform at once.
cSeedWave::cSeedWave(DataChannel& labels)
    : labels_(labels), cursor_(&labels, -1, 1), limits_(0, 0, labels.width(), labels.height()),
      tileGrid_(0, 0, labels.tilesX(), labels.tilesY())
{
}

cSeedWave::~cSeedWave() = default;

void cSeedWave::onStart(const IPoint&) {}

void cSeedWave::setLabels(std::uint8_t freeLabel, std::uint8_t filledLabel, std::uint8_t rejectedLabel)
{
    free_ = freeLabel;
    filled_ = filledLabel;
    rejected_ = rejectedLabel;
}

IRect cSeedWave::tileExtent(int tile) const
{
    return labels_.validTileRect(tile);
}

int cSeedWave::tileOf(const IPoint& p) const
{
    return (p.y >> TileShift) * tileGrid_.right + (p.x >> TileShift);
}

void cSeedWave::appendReserved(int tile, const IPoint& p)
{
    std::vector<IPoint>& list = pending_[std::size_t(tile)];
    if (list.capacity() < PendingReserve)
        list.reserve(PendingReserve);
    list.push_back(p);
}

// bounds is never empty while a grow runs: it starts as the seed pixel.
inline void cSeedWave::growBounds(const IPoint& p)
{
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x + 1);
    bounds.bottom = std::max(bounds.bottom, p.y + 1);
}

void cSeedWave::grow(const IPoint& seed, int maxGenerations, const IPoint& areaTopLeft,
                     const IPoint& areaBottomRight)
{
    if (areaTopLeft.x < areaBottomRight.x && areaTopLeft.y < areaBottomRight.y)
        area_ = IRect(areaTopLeft.x, areaTopLeft.y, areaBottomRight.x, areaBottomRight.y).intersected(limits_);
    else
        area_ = limits_;
    if (area_.isEmpty())
        return;

    const std::size_t tiles = std::size_t(tileGrid_.right) * std::size_t(tileGrid_.bottom);
    pending_.resize(tiles);
    pending_.shrink_to_fit();

    if (maxGenerations < 1) {
        // The count never moves, so it never reaches the limit.
        generationLimit_ = 0;
        generationCount_ = -1;
    } else {
        generationLimit_ = maxGenerations;
        generationCount_ = 0;
    }

    if (!area_.contains(seed))
        return;

    const int seedTile = tileOf(seed);
    appendReserved(seedTile, seed);
    bounds = IRect(seed.x, seed.y, seed.x + 1, seed.y + 1);
    onStart(seed);
    visitTile(seedTile);

    std::vector<int> current{seedTile}, next;
    while (!current.empty()) {
        next.clear();
        for (const int u : current) {
            const IPoint ut(u % tileGrid_.right, u / tileGrid_.right);
            for (const IPoint& d : Neighbours) {
                const IPoint vt(ut.x + d.x, ut.y + d.y);
                if (!tileGrid_.contains(vt))
                    continue;
                const int v = vt.y * tileGrid_.right + vt.x;
                if (pending_[std::size_t(v)].empty())
                    continue;
                if (tileExtent(v).intersected(area_).isEmpty())
                    continue;
                visitTile(v);
                next.push_back(v);
            }
        }
        std::swap(current, next);
    }

    cursor_.switchTo(-1);
    pending_.clear();
    pending_.shrink_to_fit();
    releaseRejected();
}

void cSeedWave::visitTile(int tile)
{
    if (canTestTile(tile) && area_.contains(tileExtent(tile))) {
        fillTile(tile);
    } else {
        cursor_.switchTo(tile);
        growInTile(tile);
    }
}

void cSeedWave::fillTile(int tile)
{
    pending_[std::size_t(tile)].clear();
    // The tile is about to be replaced as a whole; the cursor must not keep
    // a pin on the old block.
    if (cursor_.tileNum() == tile)
        cursor_.switchTo(-1);
    std::uint8_t value = 0;
    if (labels_.isTileUniform(tile)) {
        labels_.tileValue(tile, &value);
        if (value != free_)
            return;
    }
    if (!acceptTile(tile)) {
        labels_.setTileValue(tile, &rejected_);
        return;
    }
    labels_.setTileValue(tile, &filled_);
    const IRect extent = tileExtent(tile);
    bounds = bounds.united(extent);

    const IPoint tp(tile % tileGrid_.right, tile / tileGrid_.right);
    for (const IPoint& d : Neighbours) {
        const IPoint vt(tp.x + d.x, tp.y + d.y);
        if (!tileGrid_.contains(vt))
            continue;
        const int v = vt.y * tileGrid_.right + vt.x;
        if (canTestTile(v) && labels_.isTileUniform(v)) {
            labels_.tileValue(v, &value);
            if (value != free_)
                continue;
        }
        const IRect strip = extent.translated(d).intersected(tileExtent(v));
        for (int y = strip.top; y < strip.bottom; ++y)
            for (int x = strip.left; x < strip.right; ++x)
                appendReserved(v, IPoint(x, y));
    }
}

void cSeedWave::growInTile(int tile)
{
    const IRect r = tileExtent(tile).intersected(area_);
    if (r.isEmpty())
        return;
    prepareTile(tile);
    std::uint8_t* data = cursor_.data();
    std::vector<IPoint>& list = pending_[std::size_t(tile)];

    std::vector<IPoint> first;
    first.reserve(PendingReserve);
    for (const IPoint& p : list) {
        if (label(data, p) != free_)
            continue;
        if (acceptPixel(p)) {
            setLabel(data, p, filled_);
            first.push_back(p);
            growBounds(p);
        } else {
            setLabel(data, p, rejected_);
        }
    }
    // The old storage becomes the next generation's list.
    list.swap(first);
    std::vector<IPoint>& generation = first;

    // Points at least one pixel inside r have all four neighbours in r.
    const IRect inner = (r.width() >= 3 && r.height() >= 3)
                            ? IRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1)
                            : IRect();
    // Held locally: the virtual test in between would make the compiler
    // reload them from the object for every pixel.
    const std::uint8_t freeLabel = free_, filledLabel = filled_, rejectedLabel = rejected_;
    auto test = [&](const IPoint& n) {
        std::uint8_t& l = data[(n.y & TileMask) * TileSize + (n.x & TileMask)];
        if (l != freeLabel)
            return;
        if (acceptPixel(n)) {
            l = filledLabel;
            list.push_back(n);
            growBounds(n);
        } else {
            l = rejectedLabel;
        }
    };

    while (!list.empty()) {
        if (generationCount_ >= generationLimit_)
            break;
        generation.swap(list);
        list.clear();
        for (const IPoint& c : generation) {
            if (inner.contains(c)) {
                for (const IPoint& d : Neighbours)
                    test(IPoint(c.x + d.x, c.y + d.y));
                continue;
            }
            for (const IPoint& d : Neighbours) {
                const IPoint n(c.x + d.x, c.y + d.y);
                if (r.contains(n))
                    test(n);
                else if (area_.contains(n))
                    pending_[std::size_t(tileOf(n))].push_back(n);
            }
        }
        if (generationLimit_ > 0)
            ++generationCount_;
    }
}

void cSeedWave::releaseRejected()
{
    const auto down = [](int v) { return v & ~TileMask; };
    const auto up = [](int v) { return (v + TileMask) & ~TileMask; };
    const IRect rect = IRect(down(bounds.left) - TileSize, down(bounds.top) - TileSize,
                             up(bounds.right) + TileSize, up(bounds.bottom) + TileSize)
                           .intersected(limits_);
    if (rect.isEmpty())
        return;
    DataChannel::TileReadOnly reader(labels_);
    DataChannel::TileReadWrite writer(&labels_, -1, 1);
    for (int ty = rect.top >> TileShift; ty <= (rect.bottom - 1) >> TileShift; ++ty) {
        for (int tx = rect.left >> TileShift; tx <= (rect.right - 1) >> TileShift; ++tx) {
            const int tile = ty * tileGrid_.right + tx;
            std::uint8_t value = 0;
            if (labels_.isTileUniform(tile)) {
                labels_.tileValue(tile, &value);
                if (value == rejected_)
                    labels_.setTileValue(tile, &free_);
                continue;
            }
            const IRect part = tileExtent(tile).intersected(rect);
            // Read first: a tile without rejected labels stays shared.
            reader.switchTo(tile);
            const std::uint8_t* in = reader.data();
            bool any = false;
            for (int y = part.top; y < part.bottom && !any; ++y)
                for (int x = part.left; x < part.right; ++x)
                    if (label(in, IPoint(x, y)) == rejected_) {
                        any = true;
                        break;
                    }
            reader.switchTo(-1);
            if (!any)
                continue;
            writer.switchTo(tile);
            std::uint8_t* out = writer.data();
            for (int y = part.top; y < part.bottom; ++y)
                for (int x = part.left; x < part.right; ++x)
                    if (label(out, IPoint(x, y)) == rejected_)
                        setLabel(out, IPoint(x, y), free_);
            writer.switchTo(-1);
        }
    }
}

} // namespace Ilvex::DataStorage
