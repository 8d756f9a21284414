// The pencils' and the stroke eraser's painting kernels against the painting
// rule applied pixel by pixel over the whole channel, and the tile-level
// promises: covered tiles become cached uniform tiles, tiles where nothing
// changes keep their tile (and stay shared), the changed region is tile
// aligned and covers every change.

#include "filter/tools/StrokePaint.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Ilvex::IRect;
using Ilvex::ISize;
using Ilvex::RectRegion;
using Ilvex::StrokePaint;
using Ilvex::DataStorage::ChannelType_UInt8;
using Ilvex::DataStorage::DataChannel;
using Ilvex::DataStorage::TileSize;

struct Raster {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;

    Raster(int w_, int h_) : w(w_), h(h_), px(std::size_t(w_) * std::size_t(h_), 0) {}
    std::uint8_t& at(int x, int y) { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    std::uint8_t at(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

Raster read(const DataChannel& ch)
{
    Raster r(ch.width(), ch.height());
    Ilvex::DataStorage::getData(ch, IRect(0, 0, r.w, r.h), r.px.data(), unsigned(r.w));
    return r;
}

DataChannel channelOf(const Raster& r)
{
    DataChannel ch(ISize(r.w, r.h), ChannelType_UInt8);
    Ilvex::DataStorage::setData(ch, IRect(0, 0, r.w, r.h), r.px.data(), unsigned(r.w));
    return ch;
}

struct Rule {
    std::uint8_t value;
    int removed;
};

// ---------------------------------------------------------------------------
// The rule, pixel by pixel.

void put(Raster& img, int x, int y, Rule rule)
{
    std::uint8_t& p = img.at(x, y);
    if (rule.removed < 0 || p == rule.removed)
        p = rule.value;
}

int refDiameter(float r)
{
    return int(std::round(2.0f * r));
}

float refSnap(float c, int d)
{
    return d % 2 != 0 ? std::floor(c) + 0.5f : std::round(c);
}

void refCircle(Raster& img, float cx, float cy, float r, Rule rule)
{
    const int d = refDiameter(r);
    const int bx = int(std::trunc(cx - r));
    const int by = int(std::trunc(cy - r));
    const float sx = refSnap(cx, d), sy = refSnap(cy, d);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            if (x < bx || x >= bx + d + 1 || y < by || y >= by + d + 1)
                continue;
            const float fx = float(x) + 0.5f - sx;
            const float fy = float(y) + 0.5f - sy;
            if (fx * fx + fy * fy <= r * r)
                put(img, x, y, rule);
        }
}

float refSegmentDist2(float ax, float ay, float bx, float by, float px, float py)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float ux = px - ax, uy = py - ay;
    const float t = ux * dx + uy * dy;
    if (t <= 0.0f)
        return ux * ux + uy * uy;
    if (t >= len2)
        return (px - bx) * (px - bx) + (py - by) * (py - by);
    const float c = ux * dy - uy * dx;
    return c * c / len2;
}

// Returns how many capsules or discs were painted.
int refStroke(Raster& img, float x0, float y0, float x1, float y1, float r, bool exact, Rule rule)
{
    if (x0 == x1 && y0 == y1)
        return 0;
    const int d = refDiameter(r);
    if (!exact) {
        x0 = refSnap(x0, d);
        y0 = refSnap(y0, d);
        x1 = refSnap(x1, d);
        y1 = refSnap(y1, d);
        if (x0 == x1 && y0 == y1) {
            refCircle(img, x0, y0, r, rule);
            return 1;
        }
    }
    if (x0 == x1)
        x1 = std::nextafter(x1, std::numeric_limits<float>::infinity());
    if (y0 == y1)
        y1 = std::nextafter(y1, std::numeric_limits<float>::infinity());
    const long w = long(std::trunc(std::max(x0, x1) + r)) + 2 - long(std::trunc(std::min(x0, x1) - r));
    const long h = long(std::trunc(std::max(y0, y1) + r)) + 2 - long(std::trunc(std::min(y0, y1) - r));
    if (w * h >= 16385 && 2 * (w - d) * (h - d) > w * h) {
        const float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
        return refStroke(img, x0, y0, mx, my, r, true, rule) + refStroke(img, mx, my, x1, y1, r, true, rule);
    }
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (refSegmentDist2(x0, y0, x1, y1, float(x) + 0.5f, float(y) + 0.5f) <= r * r)
                put(img, x, y, rule);
    return 1;
}

// ---------------------------------------------------------------------------
// Checks shared by the tests.

// The cached uniform tile of a value, as setTileValue hands it out.
const DataChannel::Tile* cachedTile(std::uint8_t v)
{
    static DataChannel probe(ISize(TileSize, TileSize), ChannelType_UInt8);
    probe.setTileValue(0, &v);
    return probe.tileAt(0);
}

bool tileContentEqual(const Raster& a, const Raster& b, const IRect& v)
{
    for (int y = v.top; y < v.bottom; ++y)
        for (int x = v.left; x < v.right; ++x)
            if (a.at(x, y) != b.at(x, y))
                return false;
    return true;
}

bool tileAll(const Raster& a, const IRect& v, std::uint8_t value)
{
    for (int y = v.top; y < v.bottom; ++y)
        for (int x = v.left; x < v.right; ++x)
            if (a.at(x, y) != value)
                return false;
    return true;
}

// The painted channel against the expected raster: the bytes; tiles whose
// content did not change still hold the tile they held before; tiles all
// of the value are the cached uniform tile; the region is tile aligned,
// clipped, covers every change and is empty when nothing changed.
std::vector<const DataChannel::Tile*> tilesOf(const DataChannel& ch)
{
    std::vector<const DataChannel::Tile*> tiles;
    for (int slot = 0; slot < ch.tileCount(); ++slot)
        tiles.push_back(ch.tileAt(slot));
    return tiles;
}

void expectPainted(const std::vector<const DataChannel::Tile*>& before, const Raster& was, const DataChannel& after,
                   const Raster& expected, const RectRegion& region, Rule rule)
{
    const Raster got = read(after);
    ASSERT_EQ(got.px, expected.px);
    for (int slot = 0; slot < after.tileCount(); ++slot) {
        const IRect v = after.validTileRect(slot);
        if (tileContentEqual(was, got, v)) {
            EXPECT_EQ(after.tileAt(slot), before[std::size_t(slot)]) << "unchanged tile " << slot << " was replaced";
        } else if (tileAll(got, v, rule.value)) {
            EXPECT_EQ(after.tileAt(slot), cachedTile(rule.value)) << "tile " << slot << " not uniform";
        }
    }
    const int w = got.w, h = got.h;
    std::vector<char> covered(got.px.size(), 0);
    for (const IRect& r : region) {
        EXPECT_EQ(r.left % TileSize, 0);
        EXPECT_EQ(r.top % TileSize, 0);
        EXPECT_TRUE(r.right % TileSize == 0 || r.right == w) << r.right;
        EXPECT_TRUE(r.bottom % TileSize == 0 || r.bottom == h) << r.bottom;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h);
        for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x)
                covered[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
    }
    bool anyChange = false;
    for (std::size_t i = 0; i < got.px.size(); ++i)
        if (got.px[i] != was.px[i]) {
            anyChange = true;
            if (!covered[i]) {
                ADD_FAILURE() << "change at " << i % std::size_t(w) << "," << i / std::size_t(w)
                              << " outside the region";
                break;
            }
        }
    if (!anyChange) {
        EXPECT_TRUE(region.isEmpty());
    }
}

// ---------------------------------------------------------------------------
// Against the rule over a table of channels, contents, rules and strokes.

enum class Fill { Zero, Stripes, Patchwork };

// Stripes: every tile mixed. Patchwork: tile n uniform (n + 1) % 4, every
// third one mixed; a one-tile channel is uniform 1.
Raster prefill(int w, int h, Fill fill)
{
    Raster r(w, h);
    const int tilesX = (w + TileSize - 1) / TileSize;
    std::uint32_t seed = 12345u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int tile = (y / TileSize) * tilesX + x / TileSize;
            switch (fill) {
            case Fill::Zero:
                break;
            case Fill::Stripes:
                r.at(x, y) = std::uint8_t((x / 5 + y / 7) % 4);
                break;
            case Fill::Patchwork:
                r.at(x, y) = std::uint8_t(tile % 3 == 2 ? (seed >> 28) % 4 : (tile + 1) % 4);
                break;
            }
        }
    return r;
}

struct Op {
    bool isCircle;
    float x0, y0, x1, y1;
    bool exact;
};

std::vector<Op> operations(int w, int h)
{
    const float W = float(w), H = float(h);
    const std::vector<std::array<float, 4>> segments = {
        {W * 0.3f + 0.2f, H * 0.4f + 0.7f, W * 0.6f + 0.1f, H * 0.55f + 0.3f}, // inside
        {0.0f, 0.0f, W, H},                                                   // corner to corner
        {0.0f, H - 0.5f, W - 1.0f, H - 0.5f},                                 // along the bottom edge
        {W * 0.5f, -5.0f, W * 0.5f, H + 5.0f},                                // vertical, through
        {-40.0f, -40.0f, W + 40.0f, H + 40.0f},                               // long diagonal from outside
        {W * 0.9f, -3.0f, W * 0.1f + 0.3f, H + 3.0f},                         // steep, upwards
        {5.2f, 5.3f, 5.4f, 5.45f},                                            // within one pixel
        {-200.0f, -50.0f, -60.0f, H + 50.0f},                                 // wholly outside
        {-400.0f, -300.0f, W + 400.0f, H + 300.0f},                           // far beyond both corners
    };
    std::vector<Op> ops;
    for (const auto& s : segments)
        for (bool exact : {false, true})
            ops.push_back({false, s[0], s[1], s[2], s[3], exact});
    const std::vector<std::array<float, 2>> centres = {
        {W * 0.5f, H * 0.5f}, {0.0f, 0.0f}, {W, H}, {-3.0f, H * 0.5f}, {W + 100.0f, 0.0f},
        {W * 0.5f + 0.5f, H * 0.5f + 0.5f}, {W - 0.2f, 0.7f}};
    for (const auto& c : centres)
        ops.push_back({true, c[0], c[1], 0.0f, 0.0f, false});
    return ops;
}

std::string describe(const Op& op, float r)
{
    return (op.isCircle ? "circle " : op.exact ? "exact stroke " : "stroke ") + std::to_string(op.x0) + "," +
           std::to_string(op.y0) + (op.isCircle ? "" : " -> " + std::to_string(op.x1) + "," + std::to_string(op.y1)) +
           " r " + std::to_string(r);
}

TEST(StrokePaint, MatchesTheRulePixelForPixel)
{
    const std::vector<ISize> sizes = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {130, 70}};
    const std::vector<Rule> rules = {{1, -1}, {2, -1}, {0, -1}, {0, 1}, {0, 3}, {0, 2}, {1, 0}};
    const std::vector<int> diameters = {1, 2, 3, 10, 101};
    int split = 0;
    for (const ISize& size : sizes)
        for (Fill fill : {Fill::Zero, Fill::Stripes, Fill::Patchwork}) {
            const Raster start = prefill(size.width, size.height, fill);
            const DataChannel original = channelOf(start);
            for (const Rule& rule : rules)
                for (int diameter : diameters) {
                    const float r = float(diameter) / 2.0f;
                    // One channel painted by every operation in turn (its
                    // tiles become private), and for every operation a fresh
                    // copy of the original sharing its tiles.
                    DataChannel running(original);
                    Raster runningExpected = start;
                    for (const Op& op : operations(size.width, size.height)) {
                        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " fill "
                                                          << int(fill) << " value " << int(rule.value)
                                                          << " removed " << rule.removed << " " << describe(op, r));
                        const auto paint = [&](DataChannel& ch, RectRegion& region, Raster& expected) {
                            const StrokePaint p{&ch, &region, rule.value, rule.removed};
                            if (op.isCircle) {
                                p.circle(op.x0, op.y0, r);
                                refCircle(expected, op.x0, op.y0, r, rule);
                                return 1;
                            }
                            p.stroke(op.x0, op.y0, op.x1, op.y1, r, op.exact);
                            return refStroke(expected, op.x0, op.y0, op.x1, op.y1, r, op.exact, rule);
                        };
                        {
                            DataChannel fresh(original);
                            RectRegion region;
                            Raster expected = start;
                            split = std::max(split, paint(fresh, region, expected));
                            expectPainted(tilesOf(original), start, fresh, expected, region, rule);
                        }
                        {
                            // Tile pointers, not a copy: a copy would share
                            // the running channel's tiles.
                            const auto before = tilesOf(running);
                            const Raster was = runningExpected;
                            RectRegion region;
                            paint(running, region, runningExpected);
                            expectPainted(before, was, running, runningExpected, region, rule);
                        }
                        if (::testing::Test::HasFailure())
                            return;
                    }
                }
            // Writes went to copies: the shared original is as it was.
            ASSERT_EQ(read(original).px, start.px);
        }
    // The long diagonals are split into many strokes.
    EXPECT_GE(split, 8);
}

TEST(StrokePaint, LongDiagonalsReportOnlyTheTilesAlongThem)
{
    const Rule rule{1, -1};
    DataChannel ch(ISize(1024, 1024), ChannelType_UInt8);
    Raster expected(1024, 1024);
    RectRegion region;
    StrokePaint{&ch, &region, rule.value, rule.removed}.stroke(3.0f, 5.0f, 1020.0f, 1017.0f, 2.0f, true);
    EXPECT_GE(refStroke(expected, 3.0f, 5.0f, 1020.0f, 1017.0f, 2.0f, true, rule), 16);
    expectPainted(tilesOf(DataChannel(ISize(1024, 1024), ChannelType_UInt8)), Raster(1024, 1024), ch, expected,
                  region, rule);
    long area = 0;
    for (const IRect& r : region)
        area += long(r.width()) * r.height();
    // One rect per split-off stroke of about 70 x 70 pixels, two or three tiles wide.
    EXPECT_LE(area, 1024L * 1024L / 4);
}

TEST(StrokePaint, EndsFarOffTheChannelPaintWhatTheStrokeCrosses)
{
    // On the diagonal y = x the pixel centres lie |x - y| / sqrt(2) from the
    // line, never near 3.5: |x - y| <= 4 is painted, however the stroke is split.
    for (float far : {1e9f, 3e38f}) {
        SCOPED_TRACE(far);
        DataChannel ch(ISize(130, 70), ChannelType_UInt8);
        RectRegion region;
        StrokePaint{&ch, &region, 1, -1}.stroke(-far, -far, far, far, 3.5f, true);
        const Raster got = read(ch);
        for (int y = 0; y < got.h; ++y)
            for (int x = 0; x < got.w; ++x)
                ASSERT_EQ(got.at(x, y), std::abs(x - y) <= 4 ? 1 : 0) << x << "," << y;
        EXPECT_FALSE(region.isEmpty());
    }
}

// ---------------------------------------------------------------------------
// Small sizes: which pixels.

struct PixelCase {
    float x, y;
    int diameter;
    IRect painted; // the pixels painted
};

TEST(StrokePaint, SmallSizesPaintThePixelsAroundThePoint)
{
    const std::vector<PixelCase> cases = {
        // Size 1: the pixel under the point.
        {10.3f, 20.7f, 1, IRect(10, 20, 11, 21)},
        {10.0f, 20.0f, 1, IRect(10, 20, 11, 21)},
        {10.99f, 0.01f, 1, IRect(10, 0, 11, 1)},
        // Size 2: the 2 x 2 pixels around the nearest corner (halves round
        // away from zero).
        {10.3f, 20.7f, 2, IRect(9, 20, 11, 22)},
        {10.6f, 20.2f, 2, IRect(10, 19, 12, 21)},
        {10.5f, 20.5f, 2, IRect(10, 20, 12, 22)},
        {0.2f, 0.2f, 2, IRect(0, 0, 1, 1)}, // the corner of the channel: one pixel on it
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " size " << c.diameter);
        // A circle, and a non-exact stroke whose ends snap to the same point.
        for (int kind = 0; kind < 2; ++kind) {
            DataChannel ch(ISize(40, 30), ChannelType_UInt8);
            const StrokePaint p{&ch, nullptr, 5, -1};
            const float r = float(c.diameter) / 2.0f;
            if (kind == 0)
                p.circle(c.x, c.y, r);
            else
                p.stroke(c.x, c.y, c.x + 0.004f, c.y + 0.004f, r, false);
            const Raster got = read(ch);
            for (int y = 0; y < got.h; ++y)
                for (int x = 0; x < got.w; ++x)
                    ASSERT_EQ(got.at(x, y), c.painted.contains({x, y}) ? 5 : 0) << x << "," << y << " kind " << kind;
        }
    }
}

// ---------------------------------------------------------------------------
// Tiles.

TEST(StrokePaint, CoveredTilesBecomeTheCachedTileOfTheValue)
{
    // 4 x 3 tiles of mixed content; a stroke of diameter 201 along the middle
    // tile row covers the tiles (1, 1) and (2, 1) whole.
    Raster start = prefill(256, 192, Fill::Stripes);
    DataChannel ch = channelOf(start);
    const std::uint8_t value = 9;
    RectRegion region;
    StrokePaint{&ch, &region, value, -1}.stroke(40.0f, 96.0f, 216.0f, 96.0f, 100.5f, true);
    for (int slot : {5, 6}) {
        EXPECT_TRUE(ch.isTileUniform(slot)) << slot;
        std::uint8_t v = 0;
        ch.tileValue(slot, &v);
        EXPECT_EQ(v, value);
        EXPECT_EQ(ch.tileAt(slot), cachedTile(value));
    }
    // The eraser restricted to a value the filled tiles do not hold leaves
    // them alone; erasing their value empties them.
    const DataChannel::Tile* filled = ch.tileAt(5);
    StrokePaint{&ch, &region, 0, 3}.circle(160.0f, 96.0f, 120.0f);
    EXPECT_EQ(ch.tileAt(5), filled);
    StrokePaint{&ch, &region, 0, value}.circle(160.0f, 96.0f, 120.0f);
    EXPECT_EQ(ch.tileAt(5), cachedTile(0));
    EXPECT_EQ(ch.tileAt(6), cachedTile(0));
}

struct KeepCase {
    const char* what;
    Rule rule;
    std::uint8_t uniformValue; // every tile but the last, which is mixed
    std::vector<std::uint8_t> mixedValues;
};

TEST(StrokePaint, TilesWhereNothingChangesAreNeverOpened)
{
    const std::vector<KeepCase> cases = {
        {"pencil over its own value", {4, -1}, 4, {4, 4, 4}},
        {"eraser of 1 over 2 and 3", {0, 1}, 2, {2, 3, 0}},
        {"eraser of 3 over 0 and 1", {0, 3}, 0, {0, 1, 2}},
        {"pencil into empty pixels over full ones", {1, 0}, 2, {1, 2, 3}},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.what);
        // 3 x 2 tiles; slot 5 is a data tile unless all its values are equal.
        Raster start(192, 128);
        for (int y = 0; y < start.h; ++y)
            for (int x = 0; x < start.w; ++x)
                start.at(x, y) = x >= 128 && y >= 64 ? c.mixedValues[std::size_t(x + y) % c.mixedValues.size()]
                                                     : c.uniformValue;
        DataChannel ch = channelOf(start);
        const DataChannel copy(ch);
        std::vector<const DataChannel::Tile*> tiles;
        for (int slot = 0; slot < ch.tileCount(); ++slot)
            tiles.push_back(ch.tileAt(slot));
        RectRegion region;
        const StrokePaint p{&ch, &region, c.rule.value, c.rule.removed};
        p.stroke(-10.0f, -10.0f, 200.0f, 140.0f, 30.0f, false);
        p.circle(96.0f, 64.0f, 80.0f);
        p.stroke(180.0f, 10.0f, 20.0f, 120.0f, 3.5f, true);
        EXPECT_EQ(read(ch).px, start.px);
        EXPECT_TRUE(region.isEmpty());
        for (int slot = 0; slot < ch.tileCount(); ++slot) {
            EXPECT_EQ(ch.tileAt(slot), tiles[std::size_t(slot)]) << slot;
            EXPECT_EQ(copy.tileAt(slot), ch.tileAt(slot)) << "slot " << slot << " no longer shared";
        }
    }
}

TEST(StrokePaint, WritesLeaveACopySharingTheTilesUntouched)
{
    Raster start = prefill(192, 128, Fill::Patchwork);
    DataChannel ch = channelOf(start);
    const DataChannel copy(ch);
    RectRegion region;
    // Only the top-left tile is touched.
    StrokePaint{&ch, &region, 7, -1}.stroke(5.0f, 5.0f, 40.0f, 30.0f, 5.0f, false);
    EXPECT_EQ(read(copy).px, start.px);
    EXPECT_NE(ch.tileAt(0), copy.tileAt(0));
    for (int slot = 1; slot < ch.tileCount(); ++slot)
        EXPECT_EQ(ch.tileAt(slot), copy.tileAt(slot)) << slot;
    ASSERT_EQ(region.count(), 1);
    EXPECT_EQ(region.at(0), IRect(0, 0, 64, 64));
}

// ---------------------------------------------------------------------------
// Calls that paint nothing.

TEST(StrokePaint, CallsThatChangeNothingReportNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Rule rule;
        float x0, y0, x1, y1, r;
    };
    // The channel holds 1 and 2 only.
    const std::vector<Case> cases = {
        {"wholly outside", {1, -1}, -30.0f, -30.0f, -30.0f, 200.0f, 10.0f},
        {"beyond the right edge", {1, -1}, 121.0f, -5.0f, 180.0f, 80.0f, 10.0f},
        {"eraser of a value not there", {0, 5}, 0.0f, 0.0f, 110.0f, 70.0f, 20.0f},
        {"eraser onto its own value", {2, 2}, 0.0f, 0.0f, 110.0f, 70.0f, 20.0f},
        {"pencil into empty pixels, none empty", {3, 0}, 0.0f, 0.0f, 110.0f, 70.0f, 20.0f},
        {"radius zero", {1, -1}, 10.0f, 10.0f, 50.0f, 50.0f, 0.0f},
        {"negative radius", {1, -1}, 10.0f, 10.0f, 50.0f, 50.0f, -4.0f},
        {"not a number", {1, -1}, nan, 10.0f, 50.0f, 50.0f, 4.0f},
    };
    Raster start = prefill(110, 70, Fill::Stripes);
    for (std::uint8_t& v : start.px)
        v = v >= 2 ? 2 : 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataChannel ch = channelOf(start);
        RectRegion region;
        const StrokePaint p{&ch, &region, c.rule.value, c.rule.removed};
        p.stroke(c.x0, c.y0, c.x1, c.y1, c.r, true);
        p.stroke(c.x0, c.y0, c.x1, c.y1, c.r, false);
        p.circle(c.x0, c.y0, c.r);
        EXPECT_EQ(read(ch).px, start.px);
        EXPECT_TRUE(region.isEmpty());
    }
    // A stroke with equal end points paints nothing, even where its disc
    // would paint.
    DataChannel ch = channelOf(start);
    RectRegion region;
    for (bool exact : {false, true})
        StrokePaint{&ch, &region, 9, -1}.stroke(20.0f, 20.0f, 20.0f, 20.0f, 5.0f, exact);
    EXPECT_EQ(read(ch).px, start.px);
    EXPECT_TRUE(region.isEmpty());
}

} // namespace
