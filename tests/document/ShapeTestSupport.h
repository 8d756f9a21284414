#pragma once

// Shape-layer fixtures: outlines (polygons, a star drawn in one stroke, a
// circle of cubics), a holder filled and rendered in the order every
// creator follows, and cairo drawing the same outline, fill and stroke as
// the independent reference for the coverage.

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/shapes/ShapesLayer.h"

#include <cairo.h>

#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ShapeTest {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::ChannelType;
using DataStorage::VPath;
using DataStorage::VPaths;
using Ctx = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

inline constexpr std::uint32_t kAlpha = 1u << ChannelId_Alpha;
inline constexpr std::uint32_t kRGB = 0x1c;

// A closed polygon returns to its first point: drawing joins the ends of a
// figure that ends where it starts (the closed flag is not drawn).
inline VPath::shared_ptr_t polygon(const std::vector<QPointF>& pts, bool winding = true, bool closed = true)
{
    VPath* p = new VPath();
    p->setWindingFill(winding);
    p->moveTo(pts[0].x(), pts[0].y());
    for (size_t i = 1; i < pts.size(); ++i)
        p->lineTo(pts[i].x(), pts[i].y());
    if (closed)
        p->lineTo(pts[0].x(), pts[0].y());
    p->setClosed(closed);
    return VPath::shared_ptr_t(p);
}

inline VPath::shared_ptr_t rectPath(double l, double t, double r, double b)
{
    return polygon({{l, t}, {r, t}, {r, b}, {l, b}});
}

// Five points in one stroke: whole under the winding rule, with a hole in
// the middle under even-odd.
inline VPath::shared_ptr_t star(double cx, double cy, double radius, bool winding = true)
{
    std::vector<QPointF> pts;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        pts.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return polygon(pts, winding);
}

inline VPath::shared_ptr_t circle(double cx, double cy, double r)
{
    const double k = 0.5522847498 * r;
    VPath* p = new VPath();
    p->moveTo(cx + r, cy);
    p->cubicTo({cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r});
    p->cubicTo({cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy});
    p->cubicTo({cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r});
    p->cubicTo({cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy});
    p->setClosed(true);
    return VPath::shared_ptr_t(p);
}

inline VPaths::shared_ptr_t pathSet(const std::vector<VPath::shared_ptr_t>& list)
{
    VPaths::shared_ptr_t set(new VPaths(QStringLiteral("ShapesLayer")));
    for (const auto& p : list)
        set->append(p);
    return set;
}

// A layer with a new holder of these contents, bounds updated and rendered
// into a plane of the channels and type, as the file readers do it.
struct Shape {
    ShapesLayer layer;
    Ctx ctx;
    ISize canvas{400, 400};
    RectRegion changed;

    ShapesLayer::sDataHolder& data() { return *layer.data; }

    void build(const VPaths::shared_ptr_t& paths, const FillData& fill, const StrokeData& stroke,
               const DPoint& position, std::uint32_t channels = kRGB | kAlpha,
               ChannelType type = DataStorage::ChannelType_UInt8)
    {
        ShapesLayer::DataPtr d(new ShapesLayer::sDataHolder);
        d->paths = paths;
        d->fill = fill;
        d->stroke = stroke;
        d->position = position;
        d->rendered = DataStorage::PixelPlane(channels, type, ISize{0, 0});
        layer.data = d;
        const LayerTransform xf = d->GetLayerTransform(ctx);
        d->UpdateBounds(layer, xf, ctx);
        d->Render(&canvas, ctx, &changed);
    }

    // The render origin: the raster's pixel (0, 0) in the document.
    IPoint origin()
    {
        const double m = data().GetStrokeMargin();
        return IPoint{int(std::floor(data().position.x - m)), int(std::floor(data().position.y - m))};
    }
};

// The alpha channel as 8-bit samples.
inline std::vector<std::uint8_t> alpha8(const DataStorage::PixelPlane& plane)
{
    const auto* a = plane.channel(ChannelId_Alpha);
    std::vector<std::uint8_t> out(size_t(plane.width()) * size_t(plane.height()));
    if (!a || out.empty())
        return out;
    DataStorage::DataChannel c(plane.size(), DataStorage::ChannelType_UInt8);
    DataStorage::copyRect(c, *a, plane.rect(), IPoint{0, 0});
    DataStorage::getData(c, plane.rect(), out.data(), unsigned(plane.width()));
    return out;
}

inline void cairoPath(cairo_t* cr, const QPainterPath& qp)
{
    for (int i = 0; i < qp.elementCount(); ++i) {
        const QPainterPath::Element e = qp.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            cairo_move_to(cr, e.x, e.y);
        } else if (e.type == QPainterPath::LineToElement) {
            cairo_line_to(cr, e.x, e.y);
        } else if (e.type == QPainterPath::CurveToElement) {
            const auto c2 = qp.elementAt(i + 1), end = qp.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
        }
        // A closed subpath ends on its start point: close it so that
        // cairo joins the ends rather than capping them.
        const bool last = i + 1 >= qp.elementCount() || qp.elementAt(i + 1).type == QPainterPath::MoveToElement;
        if (last && i > 0) {
            int start = i;
            while (start > 0 && qp.elementAt(start).type != QPainterPath::MoveToElement)
                --start;
            const auto s = qp.elementAt(start);
            if (std::fabs(s.x - qp.elementAt(i).x) < 1e-9 && std::fabs(s.y - qp.elementAt(i).y) < 1e-9)
                cairo_close_path(cr);
        }
    }
}

inline void cairoPen(cairo_t* cr, const StrokeData& s)
{
    const double w = s.Width >= 2 ? s.Width : 1;
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, s.CapStyle == Qt::RoundCap    ? CAIRO_LINE_CAP_ROUND
                           : s.CapStyle == Qt::SquareCap ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, s.JoinStyle == Qt::RoundJoin   ? CAIRO_LINE_JOIN_ROUND
                            : s.JoinStyle == Qt::BevelJoin ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
    // Qt counts the miter from the join point, cairo across the whole
    // miter: the pen's limit of 2 widths is cairo's 4.
    cairo_set_miter_limit(cr, 4.0);
    std::vector<double> dashes;
    if (s.Style == Qt::CustomDashLine)
        for (float d : s.DashPattern)
            dashes.push_back(double(d) * w);
    else if (s.Style == Qt::DashLine)
        dashes = {4 * w, 2 * w};
    cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0.0);
}

// cairo's coverage of the holder's fill and stroke on a w x h A8 surface,
// placed as the render places the shape in its raster.
inline std::vector<std::uint8_t> cairoCoverage(Shape& s, int w, int h)
{
    auto& d = s.data();
    const DRect b = d.paths->boundingRect(s.ctx);
    const IPoint o = s.origin();
    LayerTransform t = d.params;
    t.SetGeometry(DPoint{d.position.x - o.x, d.position.y - o.y}, b.width(), b.height());
    const QTransform m = t.matrix;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.m11(), m.m12(), m.m21(), m.m22(), m.m31(), m.m32());
    cairo_set_matrix(cr, &cm);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    const QPainterPath& qp = d.paths->painterPath(s.ctx);
    cairoPath(cr, qp);
    if (d.fill.Mode != 0) {
        cairo_set_fill_rule(cr, qp.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                                 : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(cr, 0, 0, 0, d.fill.Params.Opacity / 100.0);
        cairo_fill_preserve(cr);
    }
    if (d.stroke.Mode != 0) {
        cairoPen(cr, d.stroke);
        cairo_set_source_rgba(cr, 0, 0, 0, d.stroke.Opacity / 100.0);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    cairo_surface_flush(surface);
    std::vector<std::uint8_t> out(size_t(w) * size_t(h));
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(w), data + size_t(y) * size_t(stride), size_t(w));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
}

} // namespace ShapeTest
