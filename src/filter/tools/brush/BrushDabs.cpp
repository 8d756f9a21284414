#include "filter/tools/brush/BrushDabs.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Ilvex {

namespace {

// Far beyond any image, and small enough that a segment's length stays below
// 2^23, where single precision still resolves the smallest spacing (half a
// pixel): the walk along a segment always ends.
constexpr float kCoordinateLimit = 2097152.0f; // 2^21

// A segment's box above this many samples is split when the segment runs
// diagonally through it, so the buffer stays near the swept area.
constexpr std::int64_t kSplitArea = 16384;

enum class Outcome { Unchanged, Changed, Cancelled };

bool finite(float v)
{
    return std::isfinite(v);
}

float clampCoordinate(float v)
{
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

struct SegmentWalk {
    BrushDabs& dabs;
    int penSize;
    int brushHard;
    const std::function<bool()>& enabled;
    ISize imageSize;

    Outcome segment(float ax, float ay, float bx, float by);
};

Outcome SegmentWalk::segment(float ax, float ay, float bx, float by)
{
    if (ax == bx && ay == by)
        return Outcome::Unchanged;
    // Keep the box and the direction of a vertical or horizontal segment from
    // degenerating.
    if (ax == bx)
        bx = std::nextafter(bx, std::numeric_limits<float>::infinity());
    if (ay == by)
        by = std::nextafter(by, std::numeric_limits<float>::infinity());

    // Every dab rectangle of a centre on the segment lies inside this box: the
    // extra 2 on the right and bottom cover the dab rectangle's extra sample
    // and its truncation toward zero.
    const ISize dab = dabs.stamp.dabSize();
    const float halfW = float(dab.width) * 0.5f;
    const float halfH = float(dab.height) * 0.5f;
    const IRect box(int(std::floor(std::min(ax, bx) - halfW)), int(std::floor(std::min(ay, by) - halfH)),
                    int(std::floor(std::max(ax, bx) + halfW)) + 2, int(std::floor(std::max(ay, by) + halfH)) + 2);
    const IRect clamped = box.clippedTo(imageSize.width, imageSize.height);
    // Nothing to paint and nothing to carry: the halves of a split would end
    // here as well.
    if (clamped.isEmpty())
        return Outcome::Unchanged;

    const std::int64_t area = std::int64_t(box.width()) * box.height();
    const std::int64_t swept = std::int64_t(box.width() - dab.width) * (box.height() - dab.height);
    if (area > kSplitArea && 2 * swept > area) {
        const float mx = ax + (bx - ax) * 0.5f;
        const float my = ay + (by - ay) * 0.5f;
        const Outcome first = segment(ax, ay, mx, my);
        if (first == Outcome::Cancelled)
            return first;
        const Outcome second = segment(mx, my, bx, by);
        if (second == Outcome::Cancelled)
            return second;
        return first == Outcome::Changed || second == Outcome::Changed ? Outcome::Changed : Outcome::Unchanged;
    }

    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx);
    // At least one dab per half pixel along the major axis, so no pixel row
    // or column is skipped; otherwise a fifth of the size for a soft brush
    // down to a tenth for a hard one.
    const double axisStep = 0.5 / std::max(std::fabs(double(std::cos(angle))), std::fabs(double(std::sin(angle))));
    const float spacing = float(std::max(axisStep, double(penSize) * (0.2 - double(brushHard) * 0.001)));

    const float carried = dabs.carry;
    float walked = length + carried;
    if (walked < spacing) {
        dabs.carry = walked;
        return Outcome::Unchanged;
    }

    const unsigned int stride = unsigned(clamped.width()) * sizeof(std::uint16_t);
    bool loaded = false;
    bool changed = false;
    for (int k = 1; walked >= spacing; ++k) {
        if (enabled && !enabled()) {
            dabs.carry = 0.0f;
            return Outcome::Cancelled;
        }
        if (!loaded) {
            dabs.scratch.resize(std::size_t(clamped.width()) * std::size_t(clamped.height()));
            DataStorage::getData(*dabs.coverage, clamped, dabs.scratch.data(), stride);
            loaded = true;
        }
        const float t = (float(k) * spacing - carried) / length;
        changed |= dabs.stamp.Stamp(dabs.scratch.data(), clamped, ax + t * dx, ay + t * dy, imageSize,
                                    *dabs.applyRegion, *dabs.pendingRegion);
        walked -= spacing;
    }
    dabs.carry = walked;
    if (!changed)
        return Outcome::Unchanged;
    DataStorage::setData(*dabs.coverage, clamped, dabs.scratch.data(), stride);
    return Outcome::Changed;
}

} // namespace

bool BrushDabs::DrawOne(float x, float y)
{
    carry = 0.0f;
    if (!coverage || !applyRegion || !pendingRegion)
        return false;
    const ISize imageSize = coverage->size();
    const IRect rect = stamp.DabRect(x, y, imageSize);
    if (rect.isEmpty())
        return false;
    const unsigned int stride = unsigned(rect.width()) * sizeof(std::uint16_t);
    scratch.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
    DataStorage::getData(*coverage, rect, scratch.data(), stride);
    if (!stamp.Stamp(scratch.data(), rect, x, y, imageSize, *applyRegion, *pendingRegion))
        return false;
    DataStorage::setData(*coverage, rect, scratch.data(), stride);
    return true;
}

bool BrushDabs::DrawPair(float ax, float ay, float bx, float by, int penSize, int brushHard,
                         const std::function<bool()>& enabled)
{
    if (!coverage || !applyRegion || !pendingRegion)
        return false;
    if (!finite(ax) || !finite(ay) || !finite(bx) || !finite(by))
        return false;
    SegmentWalk walk{*this, penSize, brushHard, enabled, coverage->size()};
    return walk.segment(clampCoordinate(ax), clampCoordinate(ay), clampCoordinate(bx), clampCoordinate(by)) ==
           Outcome::Changed;
}

} // namespace Ilvex
