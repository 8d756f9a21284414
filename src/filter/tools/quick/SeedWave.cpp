#include "filter/tools/quick/SeedWave.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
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

// The pixels of a row of 64 labels (at row) equal to value, as bits.
inline std::uint64_t equalBits(const std::uint8_t* row, std::uint8_t value)
{
    const __m128i v = _mm_set1_epi8(char(value));
    std::uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * i));
        bits |= std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v)))) << (16 * i);
    }
    return bits;
}

// Writes value into the bytes of a row of 64 whose bits are set.
inline void setBits(std::uint8_t* row, std::uint64_t bits, std::uint8_t value)
{
    const __m128i v = _mm_set1_epi8(char(value));
    // Byte i of a chunk tests bit i % 8 of the chunk's byte i / 8.
    const __m128i select = _mm_set_epi8(char(0x80), 0x40, 0x20, 0x10, 8, 4, 2, 1, char(0x80), 0x40, 0x20, 0x10, 8,
                                        4, 2, 1);
    for (int i = 0; i < 4; ++i) {
        const unsigned part = unsigned(bits >> (16 * i)) & 0xFFFFu;
        if (!part)
            continue;
        const __m128i lo = _mm_set1_epi8(char(part & 0xFF)), hi = _mm_set1_epi8(char(part >> 8));
        const __m128i spread = _mm_unpacklo_epi64(lo, hi);
        const __m128i mask = _mm_cmpeq_epi8(_mm_and_si128(spread, select), select);
        __m128i* at = reinterpret_cast<__m128i*>(row + 16 * i);
        const __m128i old = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mask, v), _mm_andnot_si128(mask, old)));
    }
}

// The runs of allowed that hold a bit of seed, whole.
inline std::uint64_t expandRuns(std::uint64_t seed, std::uint64_t allowed)
{
    seed &= allowed;
    // Upward (to higher bits): the carry of an addition runs from the lowest
    // seed of a run to its end.
    const std::uint64_t up = (((allowed + seed) ^ allowed) | seed) & allowed;
    // Downward: a doubling smear through the allowed bits.
    std::uint64_t down = seed, through = allowed;
    down |= through & (down >> 1);
    through &= through >> 1;
    down |= through & (down >> 2);
    through &= through >> 2;
    down |= through & (down >> 4);
    through &= through >> 4;
    down |= through & (down >> 8);
    through &= through >> 8;
    down |= through & (down >> 16);
    through &= through >> 16;
    down |= through & (down >> 32);
    return up | down;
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

std::uint64_t cSeedWave::acceptRow(int y, int left, int right)
{
    std::uint64_t bits = 0;
    for (int x = left; x < right; ++x)
        if (acceptPixel(IPoint(x, y)))
            bits |= std::uint64_t(1) << (x - left);
    return bits;
}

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
    // Rows of bits need the three labels told apart.
    byRows_ = generationLimit_ == 0 && free_ != filled_ && free_ != rejected_ && filled_ != rejected_;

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
        if (!byRows_ || !growInTileByRows(tile))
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

// growInTile without a generation limit: the pending points that are free
// and accepted, then every free accepted pixel of the tile's part of the area
// 4-connected to them, found with one 64-bit mask per row (sweeps down and up
// until nothing more joins). The pixels growInTile would test and refuse,
// free pending points and free neighbours of filled pixels, are marked
// rejected as there, so that a later visit tests nothing twice. Filled pixels
// on the part's edge hand their outer neighbours inside the area on as
// before. Returns false, having changed nothing, for pending points outside
// the part (growInTile tests those as they come).
bool cSeedWave::growInTileByRows(int tile)
{
    const IRect r = tileExtent(tile).intersected(area_);
    if (r.isEmpty())
        return true;
    std::vector<IPoint>& list = pending_[std::size_t(tile)];
    for (const IPoint& p : list)
        if (!r.contains(p))
            return false;
    std::uint8_t* data = cursor_.data();
    std::uint64_t seeds[TileSize] = {};
    bool any = false;
    for (const IPoint& p : list) {
        if (label(data, p) != free_)
            continue;
        seeds[p.y - r.top] |= std::uint64_t(1) << (p.x - r.left);
        any = true;
    }
    list.clear();
    if (!any)
        return true;
    prepareTile(tile);

    const int rows = r.height(), width = r.width(), shift = r.left & TileMask;
    const std::uint64_t inPart = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
    auto rowOf = [&](int i) { return data + ((r.top + i) & TileMask) * TileSize; };

    // Per row the free pixels and, among them, the accepted ones; asked for
    // once and only for rows the region reaches or touches.
    std::uint64_t free[TileSize], allowed[TileSize];
    bool known[TileSize] = {};
    auto allowedRow = [&](int i) {
        if (!known[i]) {
            known[i] = true;
            free[i] = (equalBits(rowOf(i), free_) >> shift) & inPart;
            allowed[i] = free[i] ? free[i] & acceptRow(r.top + i, r.left, r.right) : 0;
        }
        return allowed[i];
    };
    std::uint64_t reached[TileSize];
    for (int i = 0; i < rows; ++i)
        reached[i] = seeds[i] ? expandRuns(seeds[i], allowedRow(i)) : 0;

    // Sweeps down and up, each row taking in what its neighbour row reaches,
    // until a sweep pair changes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 1; i < rows; ++i) {
            const std::uint64_t from = reached[i - 1] & ~reached[i];
            if (!from)
                continue;
            const std::uint64_t join = from & allowedRow(i);
            if (join) {
                reached[i] = expandRuns(reached[i] | join, allowed[i]);
                changed = true;
            }
        }
        for (int i = rows - 2; i >= 0; --i) {
            const std::uint64_t from = reached[i + 1] & ~reached[i];
            if (!from)
                continue;
            const std::uint64_t join = from & allowedRow(i);
            if (join) {
                reached[i] = expandRuns(reached[i] | join, allowed[i]);
                changed = true;
            }
        }
    }

    // Every row next to a reached one is known: a sweep asked it, or it is
    // reached itself.
    std::uint64_t columns = 0;
    int top = -1, bottom = -1;
    for (int i = 0; i < rows; ++i) {
        const std::uint64_t near = reached[i] | ((reached[i] << 1) & inPart) | (reached[i] >> 1) |
                                   (i > 0 ? reached[i - 1] : 0) | (i + 1 < rows ? reached[i + 1] : 0) | seeds[i];
        if (!near)
            continue;
        const std::uint64_t refused = near & free[i] & ~allowed[i];
        if (refused)
            setBits(rowOf(i), refused << shift, rejected_);
        if (!reached[i])
            continue;
        setBits(rowOf(i), reached[i] << shift, filled_);
        columns |= reached[i];
        if (top < 0)
            top = i;
        bottom = i;
    }
    if (top < 0)
        return true;
    bounds.left = std::min(bounds.left, r.left + std::countr_zero(columns));
    bounds.right = std::max(bounds.right, r.left + 64 - std::countl_zero(columns));
    bounds.top = std::min(bounds.top, r.top + top);
    bounds.bottom = std::max(bounds.bottom, r.top + bottom + 1);

    auto handOn = [&](int x, int y) {
        if (area_.contains(IPoint(x, y)))
            pending_[std::size_t(tileOf(IPoint(x, y)))].push_back(IPoint(x, y));
    };
    const std::uint64_t lastColumn = std::uint64_t(1) << (width - 1);
    for (int i = top; i <= bottom; ++i) {
        if (reached[i] & 1)
            handOn(r.left - 1, r.top + i);
        if (reached[i] & lastColumn)
            handOn(r.right, r.top + i);
    }
    for (std::uint64_t b = reached[0]; b; b &= b - 1)
        handOn(r.left + std::countr_zero(b), r.top - 1);
    for (std::uint64_t b = reached[rows - 1]; b; b &= b - 1)
        handOn(r.left + std::countr_zero(b), r.bottom);
    return true;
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
            // A row of the part at a time, 64 labels by compares.
            const int shift = part.left & TileMask, width = part.width();
            const std::uint64_t inPart = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
            bool any = false;
            for (int y = part.top; y < part.bottom && !any; ++y)
                any = ((equalBits(in + (y & TileMask) * TileSize, rejected_) >> shift) & inPart) != 0;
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
