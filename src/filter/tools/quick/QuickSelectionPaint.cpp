/*
 * Paints the dabs and strokes of a round brush, either straight into the selection or, when lambda
 * is above 0 and floodPossible agrees, as marks on binaryMap. penCircle and penStroke turn their
 * input into a clipped pixel box and a Shape and pass both to paintDirect or paintFlood, which
 * walk the box tile by tile and use Shape::classify to avoid needless pixel work. Either one
 * returns the bounds of what it changed, which addPending widens to tile borders and adds to
 * pendingRegion. The mode matters only to direct painting; a flood marks the map alike in any
 * mode.
 */
#include "filter/tools/quick/QuickSelectionPaint.h"

#include "filter/Logging.h"
#include "filter/tools/quick/ColorPotting.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Ilvex {

using namespace DataStorage;

namespace {

// Any other mode value adds to the selection.
constexpr int Subtract = 2;
constexpr std::uint8_t Marked = 255;
// The flood's labels on binaryMap: free, filled, rejected.
constexpr std::uint8_t LabelFree = 0, LabelFilled = 255, LabelRejected = 1;
constexpr int FloodGenerations = 20000;
constexpr int LightnessDivisor = 13;
constexpr int MaxReferenceChannels = 3; // what the Lab image has
// A capsule box above this many pixels is split when the capsule covers
// little of it.
constexpr long long SplitArea = 16384;
// Positions and radii are held inside this range, so every box edge and
// width stays far from the int limits.
constexpr double CoordinateLimit = 16777216.0;
// Tolerance beyond which the threshold cannot grow any more meaningfully
// (distances of 8-bit colours stay below 3 * 255^2).
constexpr int LambdaLimit = 1 << 20;

inline double clampCoordinate(float v)
{
    return std::clamp(double(v), -CoordinateLimit, CoordinateLimit);
}

// Toward zero; the argument is already inside CoordinateLimit plus a little.
inline int truncToInt(double v)
{
    return int(std::trunc(v));
}

// Half away from zero.
inline int roundToInt(double v)
{
    return int(std::round(v));
}

inline int alignDown(int v)
{
    return v & ~TileMask;
}

// With 64-pixel tiles, 70 goes up to 128 while 128 stays; alignDown takes 70 to 64.
inline int alignUp(int v)
{
    return (v + TileMask) & ~TileMask;
}

double distance2(double x, double y, double px, double py)
{
    const double dx = x - px, dy = y - py;
    return dx * dx + dy * dy;
}

// Squared distance of (x, y) to the segment a-b: to the nearer end when the
// point projects outside the segment, else the perpendicular distance.
double segmentDistance2(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double wx = x - ax, wy = y - ay;
    const double len2 = dx * dx + dy * dy;
    // Comparing dot with 0 and len2 locates the projection without a division. For a = (0, 0), b =
    // (10, 0) and the point (4, 3), dot is 40 of 100, cross is -30 and the result 900 / 100 = 9.
    const double dot = wx * dx + wy * dy;
    // A segment of no length ends here too, which keeps the division below away from zero.
    if (len2 <= 0 || dot <= 0)
        return wx * wx + wy * wy;
    if (dot >= len2)
        return distance2(x, y, bx, by);
    const double cross = wx * dy - wy * dx;
    return cross * cross / len2;
}

// Whether a disc of radius r around (x, y), all of whose tile corners lie
// farther than r, can still reach into the tile through an edge.
bool discCanReach(const IRect& t, double x, double y, double r)
{
    // Diagonally off the tile, the nearest tile point is a corner, and the caller has already
    // found the corners to be out of reach.
    const bool outsideColumns = x < t.left || x > t.right;
    const bool outsideRows = y < t.top || y > t.bottom;
    if (outsideColumns && outsideRows)
        return false;
    if ((x < t.left && t.left - x > r) || (x > t.right && x - t.right > r))
        return false;
    if ((y < t.top && t.top - y > r) || (y > t.bottom && y - t.bottom > r))
        return false;
    return true;
}

// 2 inside the dab, 1 out of its reach, 0 pixel by pixel.
int classifyTileForDab(const IRect& t, double px, double py, double r, double r2)
{
    const double d[4] = {distance2(t.left, t.top, px, py), distance2(t.right, t.top, px, py),
                         distance2(t.left, t.bottom, px, py), distance2(t.right, t.bottom, px, py)};
    // A disc is convex, so four corners inside it put the whole tile inside. A corner exactly on
    // the rim leaves the tile to the pixel test.
    if (std::all_of(d, d + 4, [&](double v) { return v < r2; }))
        return 2;
    // Distant corners alone prove nothing: a dab of radius 5 in the middle of a 64-pixel tile is
    // far from all four and still lies within it.
    if (std::all_of(d, d + 4, [&](double v) { return v > r2; }) && !discCanReach(t, px, py, r))
        return 1;
    return 0;
}

float nudged(float v)
{
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}

// 2 when the tile lies inside the capsule of a-b, 1 when outside, 0 when it
// must be processed pixel by pixel.
int classifyTileForSegment(const IRect& t, double ax, double ay, double bx, double by, double r2)
{
    const double r = std::sqrt(r2);
    const double d[4] = {segmentDistance2(t.left, t.top, ax, ay, bx, by),
                         segmentDistance2(t.right, t.top, ax, ay, bx, by),
                         segmentDistance2(t.left, t.bottom, ax, ay, bx, by),
                         segmentDistance2(t.right, t.bottom, ax, ay, bx, by)};
    if (std::all_of(d, d + 4, [&](double v) { return v < r2; }))
        return 2;
    if (std::any_of(d, d + 4, [&](double v) { return v <= r2; }))
        return 0;
    // An end disc can bulge through an edge between two corners that are both out of reach.
    if (discCanReach(t, ax, ay, r) || discCanReach(t, bx, by, r))
        return 0;
    // The segment itself may cross the tile between the two end discs.
    const double nbx = bx == ax ? double(nudged(float(bx))) : bx;
    const double nby = by == ay ? double(nudged(float(by))) : by;
    // The margin of 1 only makes the test more cautious; a tile wrongly kept costs pixel tests,
    // while one wrongly dropped would leave a gap in the stroke.
    const double minX = std::min(ax, nbx) - 1, maxX = std::max(ax, nbx) + 1;
    const double minY = std::min(ay, nby) - 1, maxY = std::max(ay, nby) + 1;
    if (minX < t.right && maxX > t.left && minY < t.bottom && maxY > t.top) {
        const double dx = nbx - ax, dy = nby - ay;
        const double corners[4][2] = {{double(t.left), double(t.top)}, {double(t.right), double(t.top)},
                                      {double(t.left), double(t.bottom)}, {double(t.right), double(t.bottom)}};
        bool positive = false, negative = false, zero = false;
        for (const auto& c : corners) {
            // The sign tells on which side of the line a corner lies, so mixed signs mean the line
            // passes through the tile. With the tile 0 .. 64, a = (-20, 30), b = (100, 31) and
            // radius 5, no corner or end disc is near, yet (0, 0) gives -3620 and (0, 64) gives
            // 4060.
            const double cross = dx * (c[1] - ay) - dy * (c[0] - ax);
            positive |= cross > 0;
            negative |= cross < 0;
            zero |= cross == 0;
        }
        if ((positive && negative) || zero)
            return 0;
    }
    return 1;
}

// The shape being marked: a dab around one centre or a capsule around a
// segment, in the pixel-centre convention (already shifted by -0.5).
struct Shape {
    bool capsule = false;
    double ax = 0, ay = 0, bx = 0, by = 0; // pixel distances
    // Pixel x has its centre at x + 0.5, so the shifted points let whole pixel numbers be compared
    // directly: a dab at 10.5 has ax = 10 and distance 0 to pixel 10. Tile edges are true
    // coordinates and need the unshifted points.
    double rawAx = 0, rawAy = 0, rawBx = 0, rawBy = 0; // tile tests
    double r = 0, r2 = 0;

    double pixelDistance2(int x, int y) const
    {
        return capsule ? segmentDistance2(x, y, ax, ay, bx, by) : distance2(x, y, ax, ay);
    }
    int classify(const IRect& t) const
    {
        return capsule ? classifyTileForSegment(t, rawAx, rawAy, rawBx, rawBy, r2)
                       : classifyTileForDab(t, rawAx, rawAy, r, r2);
    }
};

// The box must not be empty and must lie inside the channel; callers clip it first. Its right and
// bottom are exclusive, hence the - 1: a box ending at 128 stops at tile 1 and does not open tile
// 2.
template <typename F>
void forTiles(const DataChannel& c, const IRect& box, F&& f)
{
    for (int ty = box.top >> TileShift; ty <= (box.bottom - 1) >> TileShift; ++ty)
        for (int tx = box.left >> TileShift; tx <= (box.right - 1) >> TileShift; ++tx)
            f(ty * c.tilesX() + tx);
}

inline IRect pixelRect(int x, int y)
{
    return IRect(x, y, x + 1, y + 1);
}

// Lambda 0: the selection itself, with a one-pixel soft edge. Values only
// move toward the target, so repeating a dab changes nothing.
IRect paintDirect(DataChannel& selection, const IRect& box, int mode, const Shape& s)
{
    const std::uint8_t target = mode == Subtract ? 0 : 255;
    // Coverage falls from 1 at r - 0.5 to 0 at r + 0.5. For r = 10 and d = 10.25 it is 0.25, which
    // gives 64 when adding and 191 when subtracting.
    const double full = s.r - 0.5, none = s.r + 0.5;
    IRect changed;
    DataChannel::TileReadWrite cursor(&selection, -1, 1);
    forTiles(selection, box, [&](int tile) {
        const IRect ext = selection.validTileRect(tile);
        const int cls = s.classify(ext);
        // Skipping at distance r loses nothing of the soft edge up to r + 0.5, because pixel
        // centres lie half a pixel inside the tile's edges.
        if (cls == 1)
            return;
        if (selection.isTileUniform(tile)) {
            std::uint8_t v = 0;
            selection.tileValue(tile, &v);
            if (v == target)
                return;
        }
        if (cls == 2) {
            // The cursor may still hold a tile opened earlier; it lets go before a tile is
            // replaced as a whole.
            cursor.switchTo(-1);
            selection.setTileValue(tile, &target);
            changed = changed.united(ext);
            return;
        }
        cursor.switchTo(tile);
        std::uint8_t* data = cursor.data();
        for (int y = ext.top; y < ext.bottom; ++y) {
            std::uint8_t* row = data + (y & TileMask) * TileSize;
            for (int x = ext.left; x < ext.right; ++x) {
                std::uint8_t& px = row[x & TileMask];
                if (px == target)
                    continue;
                const double d = std::sqrt(s.pixelDistance2(x, y));
                if (d >= none)
                    continue;
                int v = target;
                if (d > full) {
                    const double c = none - d;
                    if (target == 255) {
                        v = roundToInt(c * 255.0);
                        // A pixel that an overlapping dab has already taken further keeps its
                        // value; otherwise the soft rim of a new dab would dim the core of the
                        // last one.
                        if (v <= px)
                            continue;
                    } else {
                        v = roundToInt((1.0 - c) * 255.0);
                        if (v >= px)
                            continue;
                    }
                }
                px = std::uint8_t(v);
                changed = changed.united(pixelRect(x, y));
            }
        }
    });
    return changed;
}

// The colour channels of the image the brush compares (ids 1..12, ascending,
// at most three), with their divisors.
struct Reference {
    const DataChannel* channels[MaxReferenceChannels] = {};
    int divisors[MaxReferenceChannels] = {};
    int colour[MaxReferenceChannels] = {};
    int count = 0;

    explicit Reference(const PixelPlane& image)
    {
        for (int id = ChannelId_Gray; id <= ChannelId_Indexed && count < MaxReferenceChannels; ++id)
            if (const DataChannel* c = image.channel(ChannelId(id))) {
                channels[count] = c;
                divisors[count] = id == ChannelId_L ? LightnessDivisor : 1;
                ++count;
            }
    }
    // Needs at least one channel and a point inside the image: floodPossible ensures the first,
    // the clamping in penCircle and penStroke the second.
    void readAt(const IPoint& p)
    {
        const int tile = (p.y >> TileShift) * channels[0]->tilesX() + (p.x >> TileShift);
        for (int c = 0; c < count; ++c) {
            const DataChannel::TileReadOnly cursor(channels[c], tile);
            colour[c] = cursor.data()[(p.y & TileMask) * TileSize + (p.x & TileMask)];
        }
    }
    // Divides and truncates each term separately, as cByColorPotting does, so that one threshold
    // suits both.
    int distance(const std::uint8_t* const* tileData, int at) const
    {
        int sum = 0;
        for (int c = 0; c < count; ++c) {
            const int d = colour[c] - int(tileData[c][at]);
            sum += d * d / divisors[c];
        }
        return sum;
    }
};

// Lambda > 0: binaryMap. Every pixel of the shape ends marked; the similar
// ones start floods that mark their connected similar surroundings.
IRect paintFlood(DataChannel& map, const PixelPlane& image, const IRect& box, int lambda, const Shape& s,
                 const IPoint& referencePoint, bool floodReference)
{
    // Lambda is capped before the multiplication, which keeps the product at 2^22 or less. Lambda
    // 5 gives 20: a lightness step of 16 counts 256 / 13 = 19 and is similar, one of 17 counts 22
    // and is not.
    const int threshold = std::min(lambda, LambdaLimit) * 4;
    Reference ref(image);
    ref.readAt(referencePoint);
    cByColorPotting<unsigned char> flood(map, image, threshold);
    // Filled equals Marked, so flooded pixels need no second pass. Rejected ones hold 1 and are
    // still marked below if the shape covers them.
    flood.setLabels(LabelFree, LabelFilled, LabelRejected);
    IRect changed;
    if (floodReference) {
        flood.grow(referencePoint, FloodGenerations, IPoint(0, 0), IPoint(0, 0));
        changed = flood.bounds;
    }
    DataChannel::TileReadWrite writer(&map, -1, 1);
    // The cursors start on map only to have a channel; those in use are moved to the colour
    // channels right after.
    DataChannel::TileReadOnly colours[MaxReferenceChannels] = {DataChannel::TileReadOnly(map),
                                                               DataChannel::TileReadOnly(map),
                                                               DataChannel::TileReadOnly(map)};
    for (int c = 0; c < ref.count; ++c)
        colours[c] = *ref.channels[c];
    forTiles(map, box, [&](int tile) {
        const IRect ext = map.validTileRect(tile);
        // Class 2 brings no shortcut here, since each unmarked pixel must have its colour compared
        // and may start a flood.
        if (s.classify(ext) == 1)
            return;
        if (map.isTileUniform(tile)) {
            std::uint8_t v = 0;
            map.tileValue(tile, &v);
            if (v == Marked)
                return;
        }
        const std::uint8_t* colourData[MaxReferenceChannels] = {};
        for (int c = 0; c < ref.count; ++c) {
            colours[c].switchTo(tile);
            colourData[c] = colours[c].data();
        }
        writer.switchTo(tile);
        std::uint8_t* data = writer.data();
        for (int y = ext.top; y < ext.bottom; ++y) {
            for (int x = ext.left; x < ext.right; ++x) {
                const int at = (y & TileMask) * TileSize + (x & TileMask);
                // Marks have no soft edge: a pixel at exactly r still counts.
                if (data[at] == Marked || s.pixelDistance2(x, y) > s.r2)
                    continue;
                if (ref.distance(colourData, at) < threshold) {
                    // The flood may replace the tile: let go of it meanwhile.
                    writer.switchTo(-1);
                    // The flood compares with the colour of its own seed, not with referencePoint.
                    // At threshold 4, in a channel of divisor 1, a reference of 100 admits the
                    // seed 101, whose flood admits 102, although 102 is already 4 away from the
                    // reference.
                    flood.grow(IPoint(x, y), FloodGenerations, IPoint(0, 0), IPoint(0, 0));
                    changed = changed.united(flood.bounds);
                    writer.switchTo(tile);
                    // The old pointer may belong to a replaced tile, so it is fetched again; the
                    // row then goes on and skips what the flood has filled.
                    data = writer.data();
                } else {
                    data[at] = Marked;
                    changed = changed.united(pixelRect(x, y));
                }
            }
        }
        writer.switchTo(-1);
    });
    for (int c = 0; c < ref.count; ++c)
        colours[c].switchTo(-1);
    return changed;
}

// Must run before any clamping: std::clamp lets a NaN through, and converting that to int is
// undefined.
bool usableInput(float x, float y, float r)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(r) && r > 0;
}

// Why lambda > 0 may fall back to direct painting: the flood needs an 8-bit
// colour image exactly the map's size (its tile numbers index the image).
bool floodPossible(const DataChannel* map, const PixelPlane* image)
{
    if (!map || !image || map->type() != ChannelType_UInt8 || image->size() != map->size())
        return false;
    bool any = false;
    // Checks all colour channels, not just the three Reference keeps, because cByColorPotting
    // reads each of them by the same tile numbers.
    for (int id = ChannelId_Gray; id <= ChannelId_Indexed; ++id)
        if (const DataChannel* c = image->channel(ChannelId(id))) {
            if (c->type() != ChannelType_UInt8 || c->size() != map->size())
                return false;
            any = true;
        }
    return any;
}

// Widens to whole tiles, then cuts at the channel: in one 100 pixels wide, columns 70 .. 90 become
// 64 .. 100. Without a region nothing is recorded.
void addPending(RectRegion* region, const IRect& changed, const ISize& size)
{
    if (!region || changed.isEmpty())
        return;
    const IRect aligned(std::max(0, alignDown(changed.left)), std::max(0, alignDown(changed.top)),
                        std::min(size.width, alignUp(changed.right)), std::min(size.height, alignUp(changed.bottom)));
    if (!aligned.isEmpty())
        region->add(aligned);
}

} // namespace

void QuickSelectionPaint::penCircle(int mode, float x, float y, float r)
{
    if (!usableInput(x, y, r))
        return;
    bool flood = lambda > 0;
    if (flood && !floodPossible(binaryMap, image)) {
        qWarning("QuickSelectionPaint::penCircle() : no 8-bit colour image of the binary map's size, "
                 "lambda %d painted as 0\n",
                 lambda);
        flood = false;
    }
    DataChannel* target = flood ? binaryMap : selection;
    if (!target || (!flood && target->type() != ChannelType_UInt8))
        return;
    const double px = clampCoordinate(x), py = clampCoordinate(y), rr = std::min(double(r), CoordinateLimit);
    const int w = target->width(), h = target->height();
    // For x = 10.2 and r = 3 this gives columns 7 .. 13; pixel 13, with its centre 3.3 away, still
    // gets some of the soft edge.
    const int x0 = truncToInt(px - rr), y0 = truncToInt(py - rr), d = roundToInt(2 * rr);
    const IRect box(std::max(0, x0), std::max(0, y0), std::min(w, x0 + d + 1), std::min(h, y0 + d + 1));
    if (box.isEmpty())
        return;
    qCDebug(lcFilter, "SmartTool::penCircle() : lambda = %d\n", lambda);

    Shape s;
    s.ax = px - 0.5;
    s.ay = py - 0.5;
    s.rawAx = px;
    s.rawAy = py;
    s.r = rr;
    s.r2 = rr * rr;
    IRect changed;
    if (flood) {
        // The centre may lie off the channel while the rim reaches in; the nearest pixel then
        // supplies the colour and the first seed.
        const IPoint ref(std::clamp(truncToInt(px), 0, w - 1), std::clamp(truncToInt(py), 0, h - 1));
        changed = paintFlood(*binaryMap, *image, box, lambda, s, ref, true);
    } else {
        changed = paintDirect(*selection, box, mode, s);
    }
    addPending(pendingRegion, changed, target->size());
}

void QuickSelectionPaint::penStroke(int mode, float ax, float ay, float bx, float by, float r)
{
    if (!usableInput(ax, ay, r) || !usableInput(bx, by, r))
        return;
    if (ax == bx && ay == by)
        return;
    // Keeps the segment from being exactly vertical or horizontal by moving b to the next float,
    // far less than a pixel.
    const float nbx = bx == ax ? nudged(bx) : bx;
    const float nby = by == ay ? nudged(by) : by;
    const double rr = std::min(double(r), CoordinateLimit);
    const double cax = clampCoordinate(ax), cay = clampCoordinate(ay);
    const double cbx = clampCoordinate(nbx), cby = clampCoordinate(nby);

    const int left = truncToInt(std::min(cax, cbx) - rr), top = truncToInt(std::min(cay, cby) - rr);
    // One of the 2 makes up for the truncated fraction, the other makes the edge exclusive: 20.6 +
    // 3.2 = 23.8 gives 25, so pixel 24 is the last.
    const int right = truncToInt(std::max(cax, cbx) + rr) + 2, bottom = truncToInt(std::max(cay, cby) + rr) + 2;
    // Sides can reach tens of millions of pixels, so their products need 64 bits.
    const long long w = right - left, h = bottom - top, d = roundToInt(2 * rr);
    // From (100, 100) to (500, 500) with r = 10 the box is 422 wide and high, and 402 * 402 =
    // 161604 exceeds half of 178084, so it splits. A horizontal stroke has h - d of about 2 and
    // stays whole.
    if (w * h > SplitArea && (w - d) * (h - d) > (w * h) / 2) {
        // A long diagonal capsule covers little of its box: halves do better.
        const float mx = (ax + bx) * 0.5f, my = (ay + by) * 0.5f;
        // Rounding can put the midpoint on one of the ends; splitting there would recurse without
        // end.
        if ((mx != ax || my != ay) && (mx != bx || my != by)) {
            // The halves overlap around the midpoint, which does no harm as painting is
            // repeatable. In a flood each half takes its colour reference from its own end, so the
            // first one uses the midpoint.
            penStroke(mode, ax, ay, mx, my, r);
            penStroke(mode, mx, my, bx, by, r);
            return;
        }
    }

    bool flood = lambda > 0;
    if (flood && !floodPossible(binaryMap, image)) {
        qWarning("QuickSelectionPaint::penStroke() : no 8-bit colour image of the binary map's size, "
                 "lambda %d painted as 0\n",
                 lambda);
        flood = false;
    }
    DataChannel* target = flood ? binaryMap : selection;
    if (!target || (!flood && target->type() != ChannelType_UInt8))
        return;
    const int cw = target->width(), ch = target->height();
    const IRect box = IRect(left, top, right, bottom).intersected(IRect(0, 0, cw, ch));
    if (box.isEmpty())
        return;
    qCDebug(lcFilter, "SmartTool::penStroke() : lambda = %d\n", lambda);

    Shape s;
    s.capsule = true;
    s.ax = cax - 0.5;
    s.ay = cay - 0.5;
    s.bx = cbx - 0.5;
    s.by = cby - 0.5;
    s.rawAx = cax;
    s.rawAy = cay;
    // Tile tests get b without the nudge, as classifyTileForSegment applies its own.
    s.rawBx = clampCoordinate(bx);
    s.rawBy = clampCoordinate(by);
    s.r = rr;
    s.r2 = rr * rr;
    IRect changed;
    if (flood) {
        const double rbx = clampCoordinate(bx), rby = clampCoordinate(by);
        // The reference colour comes from the end of the stroke, not its start, and is held inside
        // the channel.
        const IPoint ref(std::clamp(truncToInt(rbx), 0, cw - 1), std::clamp(truncToInt(rby), 0, ch - 1));
        // Unlike a dab, a stroke does not flood from the reference point first; only similar
        // pixels under the capsule start floods.
        changed = paintFlood(*binaryMap, *image, box, lambda, s, ref, false);
    } else {
        changed = paintDirect(*selection, box, mode, s);
    }
    addPending(pendingRegion, changed, target->size());
}

} // namespace Ilvex
