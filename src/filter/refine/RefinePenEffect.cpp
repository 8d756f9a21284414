/*
 * Turns pen strokes into red and blue 8-bit marks by way of a 16-bit stroke mask. Dabs of a
 * precomputed tip are stamped into strokeMask_ at even spacing along the path, and commitStroke
 * then blends the touched tiles, starting from the marks as they were at stroke begin, into the
 * work channels. showChanges copies those to the owner's pyramids. The stroke-begin notification
 * has to come first, since it loads the work channels, sizes the mask and takes the start copies.
 * Separate dirty regions track what is still to be merged, what is still to be shown and what the
 * stroke has touched.
 */
#include "filter/refine/RefinePenEffect.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/pyramid/DataPyramid.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace Ilvex {

namespace {

// Has to equal the tile side of the channels, because mergeRegion turns pixel positions into tile
// indexes with it.
constexpr int kTile = 64;
constexpr int kFull = 65535;
// A segment whose rectangle holds more pixels than this, and is mostly
// empty around a diagonal, is drawn in two halves.
constexpr int kSplitArea = 16384;

int roundHalfAway(double v)
{
    return int(std::round(v));
}

double smoothFalloff(double t)
{
    // Falls from 1 at t = 0 to 0 at t = 1 with zero slope at both ends, so the rim joins the core
    // smoothly; t = 0.5 gives 0.25 - 0.75 + 1 = 0.5.
    return 2.0 * t * t * t - 3.0 * t * t + 1.0;
}

int floorDown(int v)
{
    // Integer division truncates toward zero, so negative values need their own branch: -1 gives
    // -64, where the first branch would give 0.
    return v >= 0 ? v / kTile * kTile : -((-v + kTile - 1) / kTile) * kTile;
}

int ceilUp(int v)
{
    return floorDown(v + kTile - 1);
}

// The anchor pixel and the offset F in [-0.5, 0.5) of one coordinate.
void placement(float p, int side, int& anchor, float& offset)
{
    // An odd side has its centre in the middle of a pixel, an even side on a pixel border. 10.75
    // becomes anchor 10 and offset 0.25 for an odd side, anchor 11 and offset -0.25 for an even
    // one.
    const int ip = int(std::floor(p));
    const float frac = p - float(ip);
    if (side % 2 != 0) {
        anchor = ip;
        offset = frac - 0.5f;
    } else if (frac < 0.5f) {
        anchor = ip;
        offset = frac;
    } else {
        anchor = ip + 1;
        offset = frac - 1.0f;
    }
}

IRect channelRect(const DataStorage::DataChannel& channel)
{
    return IRect(0, 0, channel.width(), channel.height());
}

} // namespace

// ---- BrushTip ----

void BrushTip::build(float x, float c)
{
    innerRadius = x;
    radius = c;
    const double diff = double(c) - double(x);
    // On larger tips a falloff narrower than 2 pixels is widened to 2: radius 20, inner radius 20
    // and aspect 1 give v = 2 and a full-strength core of f = 18. At radius 0, v is 0 as well, but
    // then the loop skips each pixel before strength could divide by it.
    const double d = diff >= 2.0 || double(aspect) * c < 10.0 ? diff : 2.0;
    const double v = d >= 1.0 ? d : std::min(double(c), 1.0);
    const double f = double(c) - v;
    side = roundHalfAway(2.0 * c) + 4;
    samples.assign(std::size_t(side) * std::size_t(side), 0);
    const double centre = side * 0.5;
    // 0.71 is just over half a pixel diagonal, so pixels the rim may cross are averaged over 9 x 9
    // points below. Wide falloffs and radii under 1 take e = 0 and use the centre sample alone.
    const double e = diff * aspect <= 10.0 && c >= 1.0f ? 0.71 : 0.0;

    auto strength = [&](double r) { return r <= f ? 1.0 : smoothFalloff((r - f) / v); };
    // Above radius 32 only the upper rows, with the middle one of an odd side, are computed. The
    // rest are those rows turned by 180 degrees, which works because strength depends on nothing
    // but the distance from the centre.
    const bool rotate = c > 32.0f;
    const int rows = rotate ? (side + 1) / 2 : side;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < side; ++j) {
            const double dx = j + 0.5 - centre;
            const double dy = i + 0.5 - centre;
            const double r = std::sqrt(dx * dx + dy * dy);
            double h;
            if (r > c + e) {
                continue;
            } else if (r > c - e) {
                double sum = 0.0;
                for (int k = 0; k < 9; ++k) {
                    for (int l = 0; l < 9; ++l) {
                        const double px = (l + 0.5) / 9.0 + j - centre;
                        const double py = (k + 0.5) / 9.0 + i - centre;
                        const double s = std::sqrt(px * px + py * py);
                        if (s < c)
                            sum += strength(s);
                    }
                }
                h = sum / 81.0;
            } else {
                h = strength(r);
            }
            samples[std::size_t(i) * std::size_t(side) + std::size_t(j)] = std::uint16_t(roundHalfAway(h * kFull));
        }
    }
    if (rotate) {
        for (int i = 0; i < side / 2; ++i) {
            const std::uint16_t* src = &samples[std::size_t(i) * std::size_t(side)];
            std::uint16_t* dst = &samples[std::size_t(side - 1 - i) * std::size_t(side)];
            for (int j = 0; j < side; ++j)
                dst[side - 1 - j] = src[j];
        }
    }
    // The bounding box of the nonzero samples later sizes the dab rectangles, keeping the empty
    // margin of the tip out of the stamping loops. A tip without such samples gets an extent of 0
    // x 0.
    int left = side;
    int top = side;
    int right = -1;
    int bottom = -1;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            if (samples[std::size_t(i) * std::size_t(side) + std::size_t(j)] == 0)
                continue;
            left = std::min(left, j);
            right = std::max(right, j);
            top = std::min(top, i);
            bottom = std::max(bottom, i);
        }
    }
    extentWidth = right < 0 ? 0 : right - left + 1;
    extentHeight = bottom < 0 ? 0 : bottom - top + 1;
}

// ---- PenEffect ----

PenEffect::PenEffect(ToolUtils* owner, QObject* parent) : ToolEffect(parent), owner_(owner) {}

PenEffect::~PenEffect() = default;

void PenEffect::setStrokeParams(int strokeId, const StrokeParams& params)
{
    QMutexLocker lock(&lock_);
    table_[strokeId] = params;
}

// Returns a copy made under the lock, so the caller's values stay fixed if the table changes
// meanwhile. An unknown id is inserted with default parameters, and hasStrokeParams reports it
// from then on.
StrokeParams PenEffect::strokeParams(int strokeId)
{
    QMutexLocker lock(&lock_);
    auto it = table_.find(strokeId);
    if (it == table_.end())
        it = table_.insert(strokeId, StrokeParams());
    return *it;
}

void PenEffect::removeStrokeParams(int strokeId)
{
    QMutexLocker lock(&lock_);
    table_.remove(strokeId);
}

bool PenEffect::hasStrokeParams(int strokeId)
{
    QMutexLocker lock(&lock_);
    return table_.contains(strokeId);
}

float PenEffect::dabSpacing(const StrokeParams& params)
{
    const int d = roundHalfAway(2.0 * double(params.radius));
    // Soft tips are spaced at 25 percent of the diameter, fully hard ones at 10 percent: radius
    // 20, hardness 1 and aspect 1 give 4 pixels. The minimum of 0.5 also guarantees that the dab
    // loop in drawSegment advances and ends.
    return std::max(0.5f, (0.25f - 0.15f * params.hardness) * float(d) * params.aspect);
}

void PenEffect::beginStroke(const ToolEvent& press, DataStorage::ProgressData*)
{
    const StrokeParams p = strokeParams(press.strokeId);
    const double r = p.radius;
    const double h = p.hardness;
    const double tipDegrees = double(tip_.angle) * 180.0 / M_PI;
    // Radii are compared in rounded half pixels and angles in whole degrees, so a change too small
    // to matter, such as radius 20.1 to 20.2, keeps the built tip.
    const bool same = roundHalfAway(2.0 * r) == roundHalfAway(2.0 * double(tip_.radius))
        && roundHalfAway(2.0 * r * h) == roundHalfAway(2.0 * double(tip_.innerRadius))
        && p.aspect == tip_.aspect && p.angle == roundHalfAway(tipDegrees);
    if (!same) {
        // Aspect has to be stored before build runs, since build reads it to choose the falloff
        // width and the rim sampling.
        if (p.aspect != tip_.aspect || p.angle != roundHalfAway(tipDegrees)) {
            tip_.aspect = p.aspect;
            tip_.angle = float(double(p.angle) * M_PI / 180.0);
        }
        tip_.build(p.hardness * p.radius, p.radius);
    }
    // The press itself leaves a dab, so a click without movement still marks; the spacing of the
    // first segment counts from here.
    stampDab(press.x, press.y);
}

void PenEffect::continueStroke(const ToolEvent& previous, const ToolEvent& current, DataStorage::ProgressData*)
{
    drawSegment(strokeParams(current.strokeId), previous.x, previous.y, current.x, current.y);
}

bool PenEffect::stampDab(double x, double y)
{
    const int left = int(std::floor(x)) - tip_.extentWidth / 2;
    const int top = int(std::floor(y)) - tip_.extentHeight / 2;
    const IRect area = IRect(left, top, left + tip_.extentWidth + 1, top + tip_.extentHeight + 1)
                           .intersected(channelRect(strokeMask_));
    if (area.isEmpty())
        return false;
    scratch_.resize(std::size_t(area.width()) * std::size_t(area.height()));
    DataStorage::getData(strokeMask_, area, scratch_.data(), unsigned(area.width() * 2));
    if (!stampInto(x, y, area, area))
        return false;
    DataStorage::setData(strokeMask_, area, scratch_.data(), unsigned(area.width() * 2));
    return true;
}

// Expects scratch_ to hold the mask pixels of area, row after row without padding. clip has to lie
// inside area, otherwise the row index leaves the buffer. Returns false when the dab misses clip
// or each pixel under it is already full.
bool PenEffect::stampInto(double x, double y, const IRect& area, const IRect& clip)
{
    const int left = int(std::floor(x)) - tip_.extentWidth / 2;
    const int top = int(std::floor(y)) - tip_.extentHeight / 2;
    const IRect target = IRect(left, top, left + tip_.extentWidth + 1, top + tip_.extentHeight + 1).intersected(clip);
    if (target.isEmpty())
        return false;
    dabPositions_.push_back(DPoint(x, y));

    BrushTip& t = tip_;
    float fx = 0.0f;
    float fy = 0.0f;
    placement(float(x), t.side, t.anchorX, fx);
    placement(float(y), t.side, t.anchorY, fy);
    // A positive offset moves the tip right or down, so the second sample comes from the left or
    // upper neighbour, and the other way round for a negative one.
    t.sx = fx >= 0.0f ? -1 : 1;
    t.sy = fy >= 0.0f ? -1 : 1;
    const int m = roundHalfAway(std::fabs(double(fx)) * 10000.0);
    const int l = roundHalfAway(std::fabs(double(fy)) * 10000.0);
    // Bilinear weights in units of 1/10000: offsets of 0.25 across and 0 down give w00 = 7500, w01
    // = 2500 and 0 for the others.
    t.w00 = (10000 - l) * (10000 - m) / 10000;
    t.w01 = (10000 - l) * m / 10000;
    t.w10 = (10000 - m) * l / 10000;
    t.w11 = m * l / 10000;

    IRect changed;
    const int half = t.side / 2;
    for (int py = target.top; py < target.bottom; ++py) {
        std::uint16_t* row = scratch_.data() + std::size_t(py - area.top) * std::size_t(area.width());
        const int cy = py + half - t.anchorY;
        for (int px = target.left; px < target.right; ++px) {
            std::uint16_t& a = row[px - area.left];
            if (a == kFull)
                continue;
            const int cx = px + half - t.anchorX;
            const std::int64_t q = (std::int64_t(t.w00) * t.at(cx, cy) + std::int64_t(t.w01) * t.at(cx + t.sx, cy)
                                    + std::int64_t(t.w10) * t.at(cx, cy + t.sy)
                                    + std::int64_t(t.w11) * t.at(cx + t.sx, cy + t.sy) + 5000)
                / 10000;
            // Overlapping dabs build up toward full strength without exceeding it: 32768 over
            // 32768 gives 65536 - 16384 = 49152. The products need more than 32 signed bits.
            const std::int64_t av = a;
            a = std::uint16_t(av + q - av * q / kFull);
            changed = changed.united(IRect(px, py, px + 1, py + 1));
        }
    }
    if (changed.isEmpty())
        return false;
    // Widened to whole tiles because mergeTile shares or fills entire tiles in the destination.
    const IRect tiles = IRect(floorDown(changed.left), floorDown(changed.top), ceilUp(changed.right),
                              ceilUp(changed.bottom))
                            .intersected(channelRect(strokeMask_));
    mergeDirty_.add(tiles);
    viewDirty_.add(tiles);
    strokeChanged_.add(tiles);
    return true;
}

bool PenEffect::drawSegment(const StrokeParams& params, double fromX, double fromY, double toX, double toY)
{
    // Equal end points would make dist zero, and the direction below divides by it.
    if (fromX == toX && fromY == toY)
        return false;
    const int ax = int(std::floor(fromX));
    const int ay = int(std::floor(fromY));
    int bx = int(std::floor(toX));
    int by = int(std::floor(toY));
    if (bx == ax)
        bx = ax + 1;
    if (by == ay)
        by = ay + 1;
    const int halfX = (tip_.extentWidth + 1) / 2;
    const int halfY = (tip_.extentHeight + 1) / 2;
    const IRect rect(std::min(ax, bx) - halfX, std::min(ay, by) - halfY, std::max(ax, bx) + halfX + 1,
                     std::max(ay, by) + halfY + 1);
    const std::int64_t w = rect.width();
    const std::int64_t h = rect.height();
    const std::int64_t areaSize = w * h;
    // With a 40-pixel tip extent, a move from (0, 0) to (300, 200) has a rectangle of 341 x 241 =
    // 82181 pixels; 301 x 201 = 60501 is more than half of that, so it is split. A nearly
    // horizontal or vertical move stays whole, as its rectangle is mostly covered.
    if (areaSize > kSplitArea && (w - tip_.extentWidth) * (h - tip_.extentHeight) > areaSize / 2) {
        const double midX = (fromX + toX) * 0.5;
        const double midY = (fromY + toY) * 0.5;
        // The halves run in path order because residual_ carries the distance since the last dab
        // from one to the next. Both results are stored first, as a direct || would skip the
        // second half once the first had drawn.
        const bool first = drawSegment(params, fromX, fromY, midX, midY);
        const bool second = drawSegment(params, midX, midY, toX, toY);
        return first || second;
    }
    const IRect area = rect.intersected(channelRect(strokeMask_));
    if (area.isEmpty())
        return false;

    const double dx = toX - fromX;
    const double dy = toY - fromY;
    const double dist = std::sqrt(dx * dx + dy * dy);
    const double k = dabSpacing(params);
    double j = dist + residual_;
    if (j < k) {
        residual_ = float(j);
        return false;
    }
    scratch_.resize(std::size_t(area.width()) * std::size_t(area.height()));
    DataStorage::getData(strokeMask_, area, scratch_.data(), unsigned(area.width() * 2));
    const double ux = dx / dist;
    const double uy = dy / dist;
    // Steps back to where the last dab would lie on this line, so the next falls a full spacing
    // after it. With k = 4, residual_ = 1.5 and dist = 10, dabs land 2.5 and 6.5 along the segment
    // and 3.5 is carried over.
    double px = fromX - residual_ * ux;
    double py = fromY - residual_ * uy;
    bool any = false;
    do {
        px += k * ux;
        py += k * uy;
        // stampInto stands first so that it runs for each dab, even after one has already reported
        // a change.
        any = stampInto(px, py, area, area) || any;
        j -= k;
    } while (j >= k);
    residual_ = float(j);
    if (!any)
        return false;
    DataStorage::setData(strokeMask_, area, scratch_.data(), unsigned(area.width() * 2));
    return true;
}

bool PenEffect::commitStroke(const ToolEvent& event, DataStorage::ProgressData*)
{
    if (mergeDirty_.isEmpty())
        return false;
    // Merging again later in the stroke does not compound, because mergeTile blends from the
    // stroke-start copies and not from the previous result.
    mergeRegion(mergeDirty_, strokeParams(event.strokeId).kind);
    mergeDirty_.clear();
    return true;
}

void PenEffect::mergeRegion(RectRegion& region, int kind)
{
    // The first merge paints the pen's own marks (or erases blue), the
    // second lowers the other marks.
    DataStorage::DataChannel* firstDst = &redWork_;
    const DataStorage::DataChannel* firstSrc = &redStart_;
    std::uint8_t firstTarget = 255;
    DataStorage::DataChannel* secondDst = &blueWork_;
    const DataStorage::DataChannel* secondSrc = &blueStart_;
    // Red raises red and lowers blue, blue does the reverse, and other kinds lower both, since
    // their first target becomes 0.
    if (kind != PenKind_Red) {
        std::swap(firstDst, secondDst);
        std::swap(firstSrc, secondSrc);
    }
    if (kind != PenKind_Red && kind != PenKind_Blue)
        firstTarget = 0;

    const IRect bounds = region.bounds();
    const int tx0 = std::max(0, bounds.left / kTile);
    const int ty0 = std::max(0, bounds.top / kTile);
    const int tx1 = std::min(strokeMask_.tilesX(), (bounds.right + kTile - 1) / kTile);
    const int ty1 = std::min(strokeMask_.tilesY(), (bounds.bottom + kTile - 1) / kTile);
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const int tile = ty * strokeMask_.tilesX() + tx;
            // The bounds of a diagonal stroke also cover tiles it never touched, and these are
            // skipped here.
            const RectRegion part = region.intersected(strokeMask_.tileRect(tile));
            if (part.isEmpty())
                continue;
            const IRect rect = part.bounds();
            mergeTile(tile, rect, *firstSrc, *firstDst, firstTarget);
            mergeTile(tile, rect, *secondSrc, *secondDst, 0);
        }
    }
}

void PenEffect::mergeTile(int tile, const IRect& rect, const DataStorage::DataChannel& source,
                          DataStorage::DataChannel& destination, std::uint8_t target)
{
    // Uniform mask tiles need no pixel work: an empty one leaves the destination as it is, a full
    // one sets the whole tile to the target.
    if (strokeMask_.isTileUniform(tile)) {
        std::uint16_t value = 0;
        strokeMask_.tileValue(tile, &value);
        if (value == 0)
            return;
        if (value == kFull) {
            destination.setTileValue(tile, &target);
            return;
        }
    }
    // Starts again from the stroke-start tile, so pixels with a zero mask keep their original
    // marks.
    destination.shareTile(tile, source, tile);
    const int w = rect.width();
    const int h = rect.height();
    std::vector<std::uint16_t> mask(std::size_t(w) * std::size_t(h));
    std::vector<std::uint8_t> src(mask.size());
    DataStorage::getData(strokeMask_, rect, mask.data(), unsigned(w * 2));
    DataStorage::getData(source, rect, src.data(), unsigned(w));
    bool any = false;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::uint32_t m = mask[i];
        if (m == 0)
            continue;
        // Linear blend, rounded down: a mask of 32768 takes 0 toward 255 as far as 127. The
        // largest sum, 65535 * 255, fits in 32 bits.
        src[i] = std::uint8_t(((kFull - m) * src[i] + m * target) / kFull);
        any = true;
    }
    if (any)
        DataStorage::setData(destination, rect, src.data(), unsigned(w));
}

void PenEffect::showChanges()
{
    if (viewDirty_.isEmpty())
        return;
    // Both pyramids receive their pixels before either announces the update, so a listener to one
    // does not meet stale marks in the other.
    owner_->redMarks().copyChannelRegion(redWork_, ChannelId_Indexed, viewDirty_, IPoint(0, 0));
    owner_->blueMarks().copyChannelRegion(blueWork_, ChannelId_Indexed, viewDirty_, IPoint(0, 0));
    owner_->redMarks().emitUpdated();
    owner_->blueMarks().emitUpdated();
    viewDirty_.clear();
}

void PenEffect::guiNotify(int code, const void* event)
{
    DataStorage::DataPyramid& red = owner_->redMarks();
    DataStorage::DataPyramid& blue = owner_->blueMarks();
    switch (code) {
    case GuiNotify_StrokeBegin: {
        // Undo, redo and resets between strokes live in the pyramids.
        const ISize size = red.baseSize();
        const DataStorage::DataChannel* redMarks = red.channel(ChannelId_Indexed);
        const DataStorage::DataChannel* blueMarks = blue.channel(ChannelId_Indexed);
        // Matching sizes allow copying into the existing work channels; otherwise they are
        // replaced, by empty channels where a pyramid has none.
        if (redWork_.size() == size && redMarks && blueMarks) {
            const IRect whole(IPoint(0, 0), size);
            redWork_.copyFromPyramid(red, ChannelId_Indexed, whole, IPoint(0, 0));
            blueWork_.copyFromPyramid(blue, ChannelId_Indexed, IRect(IPoint(0, 0), blueWork_.size()), IPoint(0, 0));
        } else {
            redWork_ = redMarks ? *redMarks : DataStorage::DataChannel();
            blueWork_ = blueMarks ? *blueMarks : DataStorage::DataChannel();
        }
        mergeDirty_.clear();
        viewDirty_.clear();
        strokeChanged_.clear();
        residual_ = 0.0f;
        dabPositions_.clear();
        if (strokeMask_.size() == size && !size.isEmpty())
            DataStorage::fillRect(strokeMask_, channelRect(strokeMask_), nullptr);
        else
            strokeMask_ = DataStorage::DataChannel(redWork_.size(), DataStorage::ChannelType_UInt16);
        // Has to follow the reload above, as these copies are the base of each merge in the coming
        // stroke.
        redStart_ = redWork_;
        blueStart_ = blueWork_;
        break;
    }
    case GuiNotify_Update:
        showChanges();
        break;
    case GuiNotify_StrokeEnd:
        showChanges();
        // The pyramids are brought up to date before the step is pushed, and a stroke that changed
        // nothing pushes none.
        if (!strokeChanged_.isEmpty())
            owner_->pushStep();
        if (event)
            removeStrokeParams(static_cast<const ToolEvent*>(event)->strokeId);
        break;
    default:
        break;
    }
}

} // namespace Ilvex
