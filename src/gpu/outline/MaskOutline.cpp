/*
 * Traces the border of a channel's selected samples into polylines, maps them to viewport pixels
 * and draws them with a stripe texture. A Rebuild call comes first and traces only while dirty_ is
 * set. BuildGeometry then turns the polyline set in use into records_, whose boxes
 * AddGeometryAreas reports and whose lines Draw sends. Clear saves the boxes of dropped records in
 * oldAreas_, and FlushOldArea hands them on for repainting.
 */
#include "gpu/outline/MaskOutline.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/DataPyramid.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidget.h"

#include <QColor>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Ilvex::GPU {

namespace {

// Samples above this count as selected.
constexpr int kThreshold = 127;
// The stripe texture of the viewport's effect schemes.
constexpr int kStripeScheme = 4;
// Tolerance of the view comparison and of "zoom exactly 1".
constexpr double kEps = 1e-6;
// Below this zoom the thinned polylines are drawn.
constexpr double kSimplifiedZoom = 0.5;
// Room for the line pairs of one polyline in a bucket, per polyline.
constexpr int kPairsPerPolyline = 30;

// Ids 13 to 17: alpha, mask, selection, extra and vector mask.
constexpr std::uint32_t kMaskLikeIds = 0x3e000;

// Halves away from zero.
int RoundAway(double v)
{
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

// The channel to outline among the present ids (bit n for id n, bit 0
// clear): grey wins; a single channel is taken as it is; of two or more
// mask-like channels the lowest; otherwise the lowest channel of all.
// Nothing when no channel is present.
std::optional<int> ChooseChannel(std::uint32_t present)
{
    if (present & channelBit(ChannelId_Gray))
        return int(ChannelId_Gray);
    if (present == 0)
        return std::nullopt;
    if (std::popcount(present) == 1)
        return std::countr_zero(present);
    // One mask-like channel beside others gets no preference: without grey, ids 1, 2 and 14 give
    // 1, while 1, 14 and 15 give 14.
    const std::uint32_t masks = present & kMaskLikeIds;
    if (std::popcount(masks) >= 2)
        return std::countr_zero(masks);
    return std::countr_zero(present);
}

IRect ViewportBox(const QTransform& t, const IRect& imageBox)
{
    // Rounds outwards so that partly covered pixels are included: columns 10 to 11 at scale 1.5
    // and origin 0 map to 15 to 16.5 and give 15 to 17.
    const DRect r = TransformRect(t, DRect(imageBox.left, imageBox.top, imageBox.right, imageBox.bottom));
    return IRect(int(std::floor(r.left)), int(std::floor(r.top)), int(std::ceil(r.right)), int(std::ceil(r.bottom)));
}

} // namespace

bool cMaskOutline::RebuildFromPlane(const DataStorage::PixelPlane& plane)
{
    if (!dirty_)
        return true;
    // The mask leaves out bit 0, as ChooseChannel requires; otherwise countr_zero could pick id 0.
    const std::optional<int> id = ChooseChannel(plane.channelMask(0x7ffffffeu));
    return Rebuild(id ? plane.channel(ChannelId(*id)) : nullptr);
}

bool cMaskOutline::RebuildFromPyramid(const DataStorage::DataPyramid& pyramid)
{
    if (!dirty_)
        return true;
    if (pyramid.levelCount() == 0)
        return Rebuild(nullptr);
    const std::optional<int> id = ChooseChannel(pyramid.level(0).channelMask(0x3fffeu));
    return Rebuild(id ? pyramid.channel(ChannelId(*id)) : nullptr);
}

bool cMaskOutline::Rebuild(const DataStorage::DataChannel* channel)
{
    // True here only means that no trace was due; the last trace may still have found nothing.
    if (!dirty_)
        return true;
    Clear();
    // Reset before the result is known, so that a mask with nothing selected is not traced again
    // at every paint.
    dirty_ = false;
    if (!channel)
        return true;

    // The tracer reads 8-bit samples; other types are converted first.
    const IRect whole(0, 0, channel->width(), channel->height());
    // Declared outside the branch because source points into it until the trace is done.
    std::optional<DataStorage::DataChannel> converted;
    const DataStorage::DataChannel* source = channel;
    if (channel->type() != DataStorage::ChannelType_UInt8) {
        converted.emplace(channel->size(), DataStorage::ChannelType_UInt8);
        DataStorage::copyRect(*converted, *channel, whole, IPoint{0, 0});
        source = &*converted;
    }

    DataStorage::OutlineSegments segments;
    DataStorage::traceChannelOutline(*source, whole, kThreshold, segments);
    if (segments.empty())
        return false;
    polylineCount_ = DataStorage::joinOutlineSegments(segments, polylines_);
    ComputeBoxes(polylines_, polylineCount_);
    return !boxes_.empty();
}

void cMaskOutline::Invalidate()
{
    dirty_ = true;
    Clear();
}

void cMaskOutline::Update()
{
    dirty_ = true;
    Clear();
}

void cMaskOutline::Clear()
{
    // The boxes must be saved before the records go, or the pixels under the old lines could no
    // longer be reported for repainting.
    for (const sVertexRecord& r : records_)
        if (!r.box.isEmpty())
            oldAreas_.add(r.box);
    records_.clear();
    boxes_.clear();
    polylines_.clear();
    simplified_.clear();
    polylineCount_ = 0;
    simplifiedCount_ = 0;
    vertexCount_ = 0;
    simplifiedInUse_ = false;
    // An empty view differs from any non-empty visible rectangle, so the next build runs even at
    // the same zoom and scroll.
    cachedView_ = IRect(0, 0, 0, 0);
    drawWidth_ = drawHeight_ = 0;
}

// Reads a flat list in which each polyline starts with a header entry whose y is the index just
// past its last point. A header at 0 with y = 5 gives first 1 and count 4, and the next header is
// at 5. Boxes beyond the end of the list keep count 0.
void cMaskOutline::ComputeBoxes(const DataStorage::OutlinePolylines& polylines, int count)
{
    boxes_.assign(size_t(std::max(count, 0)), sPolylineBox{});
    const int size = int(polylines.size());
    int at = 0;
    for (sPolylineBox& box : boxes_) {
        if (at >= size)
            break;
        const int end = std::min(polylines[size_t(at)].y, size);
        box.first = at + 1;
        box.count = std::max(end - box.first, 0);
        if (box.count > 0) {
            const DataStorage::OutlinePoint& p0 = polylines[size_t(box.first)];
            int l = p0.x, t = p0.y, r = p0.x, b = p0.y;
            for (int i = box.first + 1; i < end; ++i) {
                const DataStorage::OutlinePoint& p = polylines[size_t(i)];
                l = std::min(l, p.x);
                t = std::min(t, p.y);
                r = std::max(r, p.x);
                b = std::max(b, p.y);
            }
            box.left = l;
            box.top = t;
            box.right = r + 1;
            box.bottom = b + 1;
        }
        // Moves on by at least one entry, even when a header's end does not lie ahead of it.
        at = std::max(end, at + 1);
    }
}

bool cMaskOutline::BuildGeometry(const IRect& visibleImageRect, const IRect& /*viewRect*/,
                                 const QTransform& imageToViewport)
{
    // The translation is compared in whole pixels although vertices use the exact transform: an
    // origin going from 10.2 to 10.4 rounds to 10 both times and keeps the existing lines.
    const auto [sx, sy] = GetScale(imageToViewport);
    const DPoint origin = MapPoint(imageToViewport, DPoint{0.0, 0.0});
    const int tx = RoundAway(origin.x);
    const int ty = RoundAway(origin.y);
    if (visibleImageRect == cachedView_ && std::fabs(sx - cachedScaleX_) <= kEps &&
        std::fabs(sy - cachedScaleY_) <= kEps && tx == cachedTx_ && ty == cachedTy_)
        return false;
    cachedView_ = visibleImageRect;
    cachedScaleX_ = sx;
    cachedScaleY_ = sy;
    cachedTx_ = tx;
    cachedTy_ = ty;
    drawWidth_ = drawHeight_ = 0;

    // At zoom 4 the shift below is 0.75, so a right side at pixel column 10 lands at 43, one short
    // of the pixel's border at 44. The larger axis scale sets the shift for both axes.
    const double z = std::max(std::fabs(sx), std::fabs(sy));
    // Right and bottom sides sit one screen pixel inside the pixel border.
    const double adj = (z <= 1.0 && std::fabs(z - 1.0) <= kEps) ? 0.0 : 1.0 - 1.0 / z;

    // Thin polylines at small zoom; the thinned set is made once per trace.
    if (z < kSimplifiedZoom) {
        // boxes_ holds indices into the set in use, so it must be recomputed at each switch
        // between the full and the thinned polylines.
        if (!simplifiedInUse_) {
            simplifiedInUse_ = true;
            if (simplified_.empty())
                simplifiedCount_ = DataStorage::simplifyOutlines(simplified_, polylines_, polylineCount_);
            ComputeBoxes(simplified_, simplifiedCount_);
        }
    } else if (simplifiedInUse_) {
        simplifiedInUse_ = false;
        ComputeBoxes(polylines_, polylineCount_);
    }
    const DataStorage::OutlinePolylines& list = simplifiedInUse_ ? simplified_ : polylines_;

    // The vertices of one polyline, or false when it stays out of view.
    std::vector<sPointF> vertices;
    IRect viewBox;
    // Leaves its result in vertices and viewBox, which the next successful call overwrites, so
    // callers copy them at once. A single point makes no line and is refused.
    auto build = [&](const sPolylineBox& box) {
        if (box.count <= 1)
            return false;
        const IRect clipped =
            IRect(box.left, box.top, box.right, box.bottom).intersected(visibleImageRect);
        if (clipped.isEmpty())
            return false;
        vertices.resize(size_t(box.count));
        int previousKind = -1;
        // A corner belongs to the side ending there and the side starting there, so it shifts when
        // either has kind 1 (x) or kind 3 (y). The first point has no predecessor and goes by its
        // own kind alone.
        for (int i = 0; i < box.count; ++i) {
            const DataStorage::OutlinePoint& p = list[size_t(box.first + i)];
            const double x = p.x + ((p.kind == 1 || previousKind == 1) ? adj : 0.0);
            const double y = p.y + ((p.kind == 3 || previousKind == 3) ? adj : 0.0);
            const DPoint v = MapPoint(imageToViewport, DPoint{x, y});
            vertices[size_t(i)] = sPointF{float(v.x), float(v.y)};
            previousKind = p.kind;
        }
        // Covers just the part in the visible image, although the vertices include the whole
        // polyline.
        viewBox = ViewportBox(imageToViewport, clipped);
        return true;
    };

    // Empties a record; its vectors keep their storage for this build.
    const auto clear = [](sVertexRecord& rec) {
        rec.flags = 0;
        rec.box = IRect(0, 0, 0, 0);
        rec.pairs.clear();
        rec.strip.clear();
    };

    const int count = int(boxes_.size());
    vertexCount_ = 0;
    // With few polylines each keeps its own record, even when out of view, so record and box
    // indices match.
    if (count < MaxRecords) {
        records_.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            sVertexRecord& rec = records_[size_t(i)];
            clear(rec);
            if (!build(boxes_[size_t(i)]))
                continue;
            rec.strip = vertices;
            rec.flags = 1;
            rec.box = viewBox;
            vertexCount_ += int(vertices.size());
        }
        return true;
    }

    records_.resize(size_t(MaxRecords));
    // Rounded up so that the buckets hold every polyline: 120 polylines give 3 per bucket, which
    // fills the first 40 buckets and leaves the last 10 empty.
    const int perBucket = int(std::ceil(float(count) / float(MaxRecords)));
    for (int b = 0; b < MaxRecords; ++b) {
        sVertexRecord& rec = records_[size_t(b)];
        clear(rec);
        rec.pairs.reserve(size_t(kPairsPerPolyline) * size_t(perBucket));
        const int first = std::min(b * perBucket, count);
        const int last = std::min(first + perBucket, count);
        for (int i = first; i < last; ++i) {
            if (!build(boxes_[size_t(i)]))
                continue;
            // Inner points are doubled so that unrelated polylines can share a record without
            // being joined: n points become 2(n - 1) vertices.
            for (size_t j = 1; j < vertices.size(); ++j) {
                rec.pairs.push_back(vertices[j - 1]);
                rec.pairs.push_back(vertices[j]);
            }
            rec.box = rec.box.united(viewBox);
        }
        if (!rec.pairs.empty())
            rec.flags = 1;
        vertexCount_ += int(rec.pairs.size());
    }
    return true;
}

bool cMaskOutline::FlushOldArea(RectRegion& dirty, const IRect& viewRect)
{
    if (oldAreas_.isEmpty())
        return false;
    // Areas outside the view are dropped for good here, not kept for a later call.
    oldAreas_.intersect(viewRect);
    if (oldAreas_.isEmpty())
        return false;
    if (dirty.isEmpty()) {
        dirty = oldAreas_;
    } else {
        for (const IRect& r : oldAreas_)
            dirty.add(r);
    }
    oldAreas_.clear();
    return true;
}

bool cMaskOutline::AddGeometryAreas(RectRegion& region, const IRect& viewRect) const
{
    bool added = false;
    for (const sVertexRecord& r : records_) {
        if (r.box.isEmpty())
            continue;
        const IRect clipped = r.box.intersected(viewRect);
        if (clipped.isEmpty())
            continue;
        region.add(clipped);
        added = true;
    }
    return added;
}

bool cMaskOutline::AddDirtyAreas(RectRegion& dirty, const IRect& viewRect)
{
    const bool flushed = FlushOldArea(dirty, viewRect);
    // AddGeometryAreas stands first so that a successful flush cannot short-circuit it.
    return AddGeometryAreas(dirty, viewRect) || flushed;
}

Detail::RectT<double> cMaskOutline::GetBounds() const
{
    if (dirty_)
        return {0, 0, 0, 0};
    IRect u(0, 0, 0, 0);
    // Takes the boxes of the set in use, so after a build at small zoom the bounds are those of
    // the thinned polylines.
    for (const sPolylineBox& b : boxes_)
        if (b.count > 1)
            u = u.united(IRect(b.left, b.top, b.right, b.bottom));
    if (u.isEmpty())
        return {0, 0, 0, 0};
    return {double(u.left), double(u.top), double(u.right), double(u.bottom)};
}

void cMaskOutline::Draw(FastViewport* viewport, const RectRegion& paintRegion) const
{
    if (!viewport)
        return;
    GPUWidget* widget = viewport->GetWidget();
    cTexture* stripes = viewport->GetPatternTexture(kStripeScheme);
    if (!widget || !stripes)
        return;
    const int width = std::max(stripes->Width(), 1), height = std::max(stripes->Height(), 1);
    // Builds reset the stored size to 0 and the pattern size is at least 1, so the first draw
    // after a build always lands here. The array is sized by vertexCount_, which must equal the
    // sum of all record sizes, or the writes below would run past its end.
    if (width != drawWidth_ || height != drawHeight_) {
        drawVertices_.resize(size_t(vertexCount_));
        drawFirst_.resize(records_.size());
        size_t at = 0;
        for (size_t i = 0; i < records_.size(); ++i) {
            const sVertexRecord& r = records_[i];
            const std::vector<sPointF>& points = r.pairs.empty() ? r.strip : r.pairs;
            drawFirst_[i] = int(at);
            GPUWidget::MakePatternVertices(points.data(), int(points.size()), *stripes, drawVertices_.data() + at);
            at += points.size();
        }
        drawWidth_ = width;
        drawHeight_ = height;
    }
    // The same lines in the same order as record by record: consecutive
    // pairs records share one call.
    const QColor white(Qt::white);
    int runFirst = 0, runCount = 0;
    const auto flush = [&] {
        if (runCount > 0)
            widget->DrawPatternVertices(drawVertices_.data() + runFirst, runCount, false, *stripes, white);
        runCount = 0;
    };
    // Line pairs are gathered while their vertices adjoin in the array. With 6, 4 and 8 vertices
    // starting at 0, 6 and 10, skipping the middle record breaks the run, as 0 + 6 is not 10, and
    // two calls result. Records without vertices leave no gap.
    for (size_t i = 0; i < records_.size(); ++i) {
        const sVertexRecord& r = records_[i];
        if (!(r.flags & 1) || !paintRegion.intersects(r.box))
            continue;
        const int first = drawFirst_[i];
        if (!r.pairs.empty()) {
            if (runCount > 0 && runFirst + runCount != first)
                flush();
            if (runCount == 0)
                runFirst = first;
            runCount += int(r.pairs.size());
        }
        if (!r.strip.empty()) {
            // Pending pairs go out first to keep the record order; a strip needs its own call,
            // since joining two would draw a line between them.
            flush();
            widget->DrawPatternVertices(drawVertices_.data() + first, int(r.strip.size()), true, *stripes, white);
        }
    }
    // Sends the last run, which no later record has flushed.
    flush();
}

} // namespace Ilvex::GPU
