// The shape layer's render: the paths drawn with QPainter into the thread's
// 32-bit scratch image, tile by tile, and copied into the raster with the
// document's sample type, channels and profile. A gradient fill draws only
// coverage here; its colours come from the gradient fill afterwards.

#include "document/shapes/ShapesLayer.h"

#include "document/Logging.h"
#include "document/shapes/ShapeGradientFill.h"
#include "document/shapes/VectorRender.h"
#include "document/transform/ThreadScratchImage.h"

#include "cmm/converters/ConversionEntry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/SampleConvert.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/base/Transform2D.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Ilvex::Document {

using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

// The document model's limit on a side of a layer's pixels.
constexpr std::int64_t kSideLimit = std::int64_t(1) << 20;

constexpr std::uint32_t kAlphaBit = 1u << ChannelId_Alpha;

// The raster keeps its old size while that is less than this many times
// the area needed, so that interactive edits do not reallocate it each time.
constexpr double kKeepRatio = 1.6;

bool isEmptyBox(const DRect& b)
{
    return !(b.right > b.left) || !(b.bottom > b.top);
}

std::int64_t roundUp64(std::int64_t v)
{
    return (v + 63) / 64 * 64;
}

// Clears the alpha of the whole raster, colours kept.
void clearAlpha(PixelPlane& plane, const RectRegion& region)
{
    if (region.isEmpty() || !plane.hasChannel(ChannelId_Alpha))
        return;
    plane.fillRegion(region, nullptr, plane.pixelFormat(kAlphaBit));
}

// Where and how large the raster of content is: its origin in the
// document, the placement into it and its size before rounding (sides past
// the limit are cut to one more than it). empty when there is nothing to
// draw; ok is false when the position or the placement cannot be drawn.
struct RasterGeometry {
    bool empty = false;
    bool ok = false;
    IPoint origin{0, 0};
    LayerTransform xf;
    std::int64_t width = 0, height = 0;
};

RasterGeometry Geometry(const VectorContent& content)
{
    RasterGeometry g;
    const DRect b = content.path ? content.box : DRect();
    const bool fillOn = content.fill.Mode != 0 && content.fill.Params.Opacity != 0;
    if (isEmptyBox(b) || (!fillOn && content.stroke.Mode == 0)) {
        g.empty = true;
        return g;
    }
    // The render origin and the area the shape and its stroke cover.
    const double m = StrokeMargin(content.stroke);
    const double ox = std::floor(content.position.x - m), oy = std::floor(content.position.y - m);
    if (!std::isfinite(ox) || !std::isfinite(oy) || std::fabs(ox) > 2e9 || std::fabs(oy) > 2e9) {
        qCCritical(GetDocumentLogCategory()) << content.who << ": position out of range, raster kept";
        return g;
    }
    g.origin = IPoint{int(ox), int(oy)};
    g.xf = content.params;
    g.xf.SetGeometry(DPoint{content.position.x - ox, content.position.y - oy}, b.width(), b.height());
    if (!g.xf.IsInvertible()) {
        qCCritical(GetDocumentLogCategory()) << content.who << ": singular or non-finite placement, raster kept";
        return g;
    }
    g.ok = true;
    // The raster reaches the whole margin beyond the mapped box. (Counting
    // the margin in whole pixels only, and the box from its own left edge,
    // cut up to a pixel and a half off the right and bottom of strokes with
    // a fractional margin.)
    const DRect r = g.xf.MapRect(b);
    const double wd = std::ceil(r.right + m);
    const double hd = std::ceil(r.bottom + m);
    if (!(wd > 0.0) || !(hd > 0.0))
        return g;
    g.width = std::int64_t(std::min(wd, double(kSideLimit + 1)));
    g.height = std::int64_t(std::min(hd, double(kSideLimit + 1)));
    return g;
}

} // namespace

std::int64_t VectorRasterLimit(const ISize* canvas)
{
    const std::int64_t area = canvas ? std::int64_t(std::max(canvas->width, 0)) * std::max(canvas->height, 0) : 0;
    return std::max(kVectorRasterPixels, 4 * area);
}

std::int64_t VectorRasterPixels(const VectorContent& content)
{
    const RasterGeometry g = Geometry(content);
    if (!g.ok)
        return 0;
    if (g.width > kSideLimit || g.height > kSideLimit)
        return std::numeric_limits<std::int64_t>::max();
    return g.width * g.height;
}

void CopyImageAlphaToChannel(DataChannel& channel, const QImage& image, const IRect& rect, int alphaOffset,
                             int pixelSize)
{
    const IRect r = rect.intersected(IRect(0, 0, channel.width(), channel.height()));
    if (r.isEmpty())
        return;
    const ChannelType type = channel.type();
    const int element = DataStorage::elementSizeOf(type);
    std::vector<std::uint8_t> samples(std::size_t(r.width()) * std::size_t(r.height()) * std::size_t(element));
    const uchar* src = image.constBits() + std::ptrdiff_t(r.top - rect.top) * image.bytesPerLine() +
                       std::ptrdiff_t(r.left - rect.left) * pixelSize + alphaOffset;
    if (!DataStorage::convertSamples2D(samples.data(), src, type, DataStorage::ChannelType_UInt8, r.width(),
                                       r.height(), element, pixelSize, r.width() * element,
                                       int(image.bytesPerLine())))
        return;
    DataStorage::setData(channel, r, samples.data(), unsigned(r.width() * element));
}

namespace {

// What a shape draws, its values made safe first.
VectorContent ShapeContent(ShapesLayer::sDataHolder& d, ScratchBuffers& scratch)
{
    d.MakeSafe();
    return VectorContent{"ShapesLayer", d.paths ? &d.paths->painterPath(scratch) : nullptr,
                         d.paths ? d.paths->boundingRect(scratch) : DRect(), d.position, d.params, d.fill, d.stroke,
                         true};
}

} // namespace

void ShapesLayer::sDataHolder::Render(const ISize* canvas, ScratchBuffers& scratch, RectRegion* changed)
{
    RenderVectorContent(ShapeContent(*this, scratch), rendered, canvas, scratch, changed);
}

std::int64_t ShapesLayer::sDataHolder::RasterPixels(ScratchBuffers& scratch)
{
    return VectorRasterPixels(ShapeContent(*this, scratch));
}

void RenderVectorContent(const VectorContent& content, PixelPlane& rendered, const ISize* canvas,
                         ScratchBuffers& scratch, RectRegion* changed)
{
    const char* const who = content.who;
    const FillData& fill = content.fill;
    const StrokeData& stroke = content.stroke;
    const IRect oldRect = rendered.rect();

    const RasterGeometry g = Geometry(content);
    // Nothing to draw: a transparent raster.
    if (g.empty) {
        if (rendered.width() > 0 && rendered.height() > 0) {
            RectRegion whole;
            whole.assign(oldRect);
            clearAlpha(rendered, whole);
            if (changed)
                changed->assign(oldRect);
        }
        return;
    }
    if (!g.ok || g.width <= 0 || g.height <= 0)
        return;
    const std::int64_t W = g.width, H = g.height;
    if (W > kSideLimit || H > kSideLimit) {
        qCCritical(GetDocumentLogCategory()) << who << ": raster of" << W << "x" << H << "refused, raster kept";
        return;
    }
    if (W * H > VectorRasterLimit(canvas)) {
        qCCritical(GetDocumentLogCategory()) << who << ": raster of" << W << "x" << H << "pixels past the limit of"
                                             << VectorRasterLimit(canvas) << ", raster kept";
        return;
    }
    const IPoint origin = g.origin;
    const LayerTransform& xf = g.xf;

    // The raster's size.
    std::int64_t needW = W, needH = H;
    if (rendered.width() > W && rendered.height() > H &&
        double(rendered.width()) * double(rendered.height()) / (double(W) * double(H)) < kKeepRatio) {
        needW = rendered.width();
        needH = rendered.height();
    }
    needW = roundUp64(needW);
    needH = roundUp64(needH);
    if (needW > kSideLimit || needH > kSideLimit) {
        qCCritical(GetDocumentLogCategory())
            << who << ": raster of" << needW << "x" << needH << "refused, raster kept";
        return;
    }
    const IRect R(0, 0, int(W), int(H));
    RectRegion stale;
    if (!oldRect.isEmpty()) {
        stale.assign(oldRect);
        stale.subtract(R);
    }
    if (needW != rendered.width() || needH != rendered.height()) {
        PixelPlane fresh(rendered.channelMask(), rendered.commonType() ? rendered.commonType()
                                                                       : rendered.colorChannelType(),
                         ISize{int(needW), int(needH)}, rendered.profile());
        rendered = std::move(fresh);
    }

    // Coverage masks of a gradient fill.
    const bool gradient = fill.Mode == 2;
    GradientMasks masks;
    if (gradient)
        masks = PrepareGradientMasks(fill, stroke, scratch, rendered);

    // The scratch pixels' way into the raster.
    const std::uint32_t layerBits = rendered.channelMask(0x1ffeu | kAlphaBit);
    const PixelFormat target = rendered.pixelFormat(layerBits);
    CMM::cProcessing::ptr_t conversion;
    if (!gradient)
        conversion = DataStorage::CreateCMMProcessing(PixelFormat::bgra8, CMM::cProfile::ptr_t(), target,
                                                      rendered.profile(), DataStorage::sXFormOptions());

    // The scratch image and its tiles.
    QImage& image = GetRenderScratchImage(QSize(int(std::min<std::int64_t>(W, 2048)),
                                                int(std::min<std::int64_t>(H, 2048))),
                                          false);
    const int tw = int(std::min<std::int64_t>(W, image.width()));
    const int th = int(std::min<std::int64_t>(H, image.height()));
    uchar* bits = image.bits();
    const int bpl = int(image.bytesPerLine());

    // Brush and pens.
    const QPainterPath& path = *content.path;
    QBrush brush(Qt::NoBrush);
    QPen penA(Qt::NoPen), penB(Qt::NoPen);
    if (fill.Mode != 0) {
        QColor c = gradient ? QColor(Qt::white) : fill.Color.ToQColor(CMM::cProfile::ptr_t());
        c.setAlphaF(fill.Params.Opacity / 100.0);
        brush = QBrush(c, Qt::SolidPattern);
    }
    if (stroke.Mode != 0) {
        QPen pen;
        pen.setStyle(Qt::PenStyle(stroke.Style));
        pen.setCapStyle(Qt::PenCapStyle(stroke.CapStyle));
        pen.setJoinStyle(Qt::PenJoinStyle(stroke.JoinStyle));
        pen.setWidth(stroke.Width >= 2 ? stroke.Width : 1);
        pen.setMiterLimit(2.0);
        if (stroke.Style == Qt::CustomDashLine) {
            QVector<qreal> dashes;
            dashes.reserve(int(stroke.DashPattern.size()));
            for (float d : stroke.DashPattern)
                dashes.append(qreal(d));
            pen.setDashPattern(dashes);
        }
        if (gradient) {
            pen.setColor(Qt::white);
            penB = pen;
        } else {
            QColor c = stroke.Color.ToQColor(CMM::cProfile::ptr_t());
            c.setAlphaF(stroke.Opacity / 100.0);
            pen.setColor(c);
            penA = pen;
        }
    }
    const bool strokeB = gradient && masks.stroke && penB.style() != Qt::NoPen;

    QPainter painter(&image);
    painter.setPen(penA);
    painter.setBrush(brush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, content.antialias);

    // The tiles, row by row.
    RectRegion drawn;
    for (int y0 = 0; y0 < R.bottom; y0 += th) {
        for (int x0 = 0; x0 < R.right; x0 += tw) {
            const IRect T = IRect(x0, y0, x0 + tw, y0 + th).intersected(R);
            const DRect q = GPU::TransformRect(xf.inverse, DRect(T.left, T.top, T.right, T.bottom));
            if (isEmptyBox(q) || path.isEmpty()) {
                stale.add(T);
                continue;
            }
            painter.setTransform(xf.matrix * QTransform::fromTranslate(-x0, -y0));
            painter.setClipRect(QRectF(QPointF(std::floor(q.left), std::floor(q.top)),
                                       QPointF(std::ceil(q.right), std::ceil(q.bottom))),
                                Qt::ReplaceClip);
            ClearPixels32(bits, 0, 0, T.width(), T.height(), bpl);
            painter.drawPath(path);
            if (gradient) {
                if (masks.fill)
                    CopyImageAlphaToChannel(*masks.fill, image, T, 3, 4);
                if (strokeB) {
                    ClearPixels32(bits, 0, 0, T.width(), T.height(), bpl);
                    painter.strokePath(path, penB);
                    CopyImageAlphaToChannel(*masks.stroke, image, T, 3, 4);
                }
            } else if (conversion) {
                rendered.setDataConverted(T, bits, unsigned(bpl), *conversion);
            } else {
                DataStorage::tSetData(rendered, T, bits, unsigned(bpl), PixelFormat::bgra8);
            }
            drawn.add(T);
        }
    }
    painter.end();

    // The gradient's colours.
    if (gradient)
        ApplyGradientFill(canvas, origin, fill, scratch, masks.stroke, rendered, masks.fill);

    // What changed, and what no tile covers any more.
    if (changed) {
        *changed = drawn;
        changed->unite(stale);
    }
    RectRegion cleared = stale;
    for (const IRect& t : drawn)
        cleared.subtract(t);
    if (rendered.width() > 0 && rendered.height() > 0)
        clearAlpha(rendered, cleared);
}

} // namespace Ilvex::Document
