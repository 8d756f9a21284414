#include "document/objects/PlaceChannel.h"

#include "document/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Ilvex::Document {

namespace {

bool usableCoordinate(double v)
{
    return std::isfinite(v) && std::fabs(v) <= MaxPositionMagnitude;
}

struct Point64 {
    std::int64_t x, y;
};

} // namespace

bool floorPosition(const DPoint& p, IPoint& out)
{
    if (!usableCoordinate(p.x) || !usableCoordinate(p.y))
        return false;
    out = IPoint(int(std::floor(p.x)), int(std::floor(p.y)));
    return true;
}

IRect placementContent(const IRect& content, const ISize& channelSize)
{
    return content.isEmpty() ? IRect(0, 0, channelSize.width, channelSize.height) : content;
}

bool PlaceChannel(const IRect& content, const ISize& channelSize, const DPoint& offset, bool clip, ISize& canvas,
                  DPoint& newOffset, IPoint& copyOrigin)
{
    IPoint f;
    if (!floorPosition(offset, f)) {
        qCCritical(GetDocumentLogCategory(), "PlaceChannel: the position (%g, %g) is not usable", offset.x, offset.y);
        return false;
    }
    const IRect c = placementContent(content, channelSize);
    // 64-bit throughout: positions up to 2^30 plus channel coordinates up to
    // 2^31 do not fit an int.
    const Point64 p{std::int64_t(c.left) + f.x, std::int64_t(c.top) + f.y};
    const Point64 q{std::int64_t(c.right) + f.x, std::int64_t(c.bottom) + f.y};

    Point64 a{0, 0}, size{canvas.width, canvas.height}, origin{p.x, p.y};
    if (!clip) {
        a = {std::min<std::int64_t>(p.x, 0), std::min<std::int64_t>(p.y, 0)};
        if (c.isEmpty()) {
            // The channel itself is empty: there is nothing to keep.
        } else if (!canvas.isEmpty()) {
            size = {std::max<std::int64_t>(q.x, canvas.width) - a.x, std::max<std::int64_t>(q.y, canvas.height) - a.y};
            origin = {p.x - a.x, p.y - a.y};
        } else {
            // No document to cover: the channel is the content, where it is.
            a = p;
            size = {q.x - p.x, q.y - p.y};
            origin = {0, 0};
        }
        // Down to the tile grid; on two's-complement values the low six bits
        // are the distance to the next lower multiple of 64.
        const Point64 r{a.x & 63, a.y & 63};
        size = {size.x + r.x, size.y + r.y};
        origin = {origin.x + r.x, origin.y + r.y};
        a = {a.x - r.x, a.y - r.y};
    }

    if (size.x > MaxPlacedSide || size.y > MaxPlacedSide) {
        qCCritical(GetDocumentLogCategory(), "PlaceChannel: a channel of %lld x %lld pixels is beyond the limit of %lld per side",
                   static_cast<long long>(size.x), static_cast<long long>(size.y), MaxPlacedSide);
        return false;
    }
    // With clip the content may lie anywhere; a copy origin out of int range
    // would copy nothing anyway, but it must not wrap onto the canvas.
    const auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (!fits(origin.x) || !fits(origin.y)) {
        qCCritical(GetDocumentLogCategory(), "PlaceChannel: the content lies out of reach at (%lld, %lld)",
                   static_cast<long long>(origin.x), static_cast<long long>(origin.y));
        return false;
    }

    canvas = ISize(int(size.x), int(size.y));
    copyOrigin = IPoint(int(origin.x), int(origin.y));
    newOffset = DPoint(double(a.x) + (offset.x - double(f.x)), double(a.y) + (offset.y - double(f.y)));
    return true;
}

bool PlaceStorage(const IRect& content, const ISize& storageSize, const DPoint& o, bool clip, const ISize& canvas,
                  StoragePlacement& out)
{
    StoragePlacement p;
    p.size = canvas;
    if (!PlaceChannel(content, storageSize, o, clip, p.size, p.offset, p.copyOrigin))
        return false;
    const IPoint contentOrigin = content.isEmpty() ? IPoint(0, 0) : content.topLeft();
    p.unchanged = p.size == storageSize && p.copyOrigin == contentOrigin &&
                  std::fabs(p.offset.x - o.x) <= PlacementTolerance && std::fabs(p.offset.y - o.y) <= PlacementTolerance;
    p.copyRect = placementContent(content, storageSize);
    p.bounds = content.isEmpty() ? IRect(p.copyOrigin, ISize(0, 0)) : IRect(p.copyOrigin, content.size());
    if (clip && !content.isEmpty())
        p.bounds = p.bounds.intersected(IRect(0, 0, p.size.width, p.size.height));
    out = p;
    return true;
}

} // namespace Ilvex::Document
