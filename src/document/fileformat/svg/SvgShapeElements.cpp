/*
 * Turns SVG elements into layer structures. ConvertElement chooses by tag: containers go to
 * ConvertGroup, which has BuildLayerStructures fill in the children, images to ConvertImage and
 * shapes to ConvertShape. ConvertShape takes name, opacity and stroke settings from
 * CreateShapeStruct and geometry from BuildOutline, then adds the fill and finally decides whether
 * the layer's pen can draw the stroke. If it cannot, WithStrokeOutline replaces the pen with a
 * filled outline. Along the way, features that the layers do not draw are reported through
 * context.NotDrawn. A null result means that the element gives no layer.
 */
#include "document/fileformat/svg/SvgShapeElements.h"

#include "document/fileformat/svg/SvgAttributeText.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgGradient.h"
#include "document/fileformat/svg/SvgImageElement.h"
#include "document/fileformat/svg/SvgLayerBuild.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgOutline.h"

#include "datastorage/base/CacheTable.h"
#include "datastorage/base/Transform2D.h"
#include "document/fileformat/svg/SvgValues.h"

#include <QColor>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::Document::FileFormat {

double ClampedOpacity(const QVariant& value)
{
    const double v = value.toDouble();
    // The finite test comes first because clamp would let NaN through. 1.5 becomes 1, while NaN,
    // infinity and text that is no number become 0.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

namespace {

int Percent(const QVariant& value)
{
    // A fraction as whole percent: 0.125 gives 12.5 and is rounded to 13. RoundHalfAway settles
    // NaN and overflow before the clamp.
    return std::clamp(RoundHalfAway(100.0 * value.toDouble()), 0, 100);
}

// A value given and not "none" (nor the other word that means nothing).
bool Given(SvgFileStruct& context, const QVariant& value, const char* nothing = "none")
{
    const QByteArray text = ReadValueBytes(context, value).trimmed();
    return !text.isEmpty() && text != "none" && text != nothing;
}

// What an element asks for that the layers cannot show, said with the load.
// A hidden layer is not drawn anyway.
void SayNotDrawn(SvgFileStruct& context, const SvgNodeData& node)
{
    if (IsOutOfSight(node))
        return;
    if (Given(context, GetAttribute(node, QByteArrayLiteral("clip-path"))))
        context.NotDrawn(QStringLiteral("clip paths"));
    if (Given(context, GetAttribute(node, QByteArrayLiteral("mask"))))
        context.NotDrawn(QStringLiteral("masks"));
    if (Given(context, GetAttribute(node, QByteArrayLiteral("filter"))))
        context.NotDrawn(QStringLiteral("filters"));
    if (Given(context, GetAttribute(node, QByteArrayLiteral("mix-blend-mode")), "normal"))
        context.NotDrawn(QStringLiteral("blend modes"));
    if (node.tag == "foreignObject")
        context.NotDrawn(QStringLiteral("foreign objects"));
}

void SayShapeNotDrawn(SvgFileStruct& context, const SvgNodeData& node, SvgShapeKind kind, bool stroked)
{
    if (IsOutOfSight(node))
        return;
    if (stroked) {
        // A list of zeros draws the line whole.
        const QByteArray dashes = ReadValueBytes(context, GetProperty(node, QByteArrayLiteral("stroke-dasharray")));
        bool dashed = false;
        // One non-zero entry is enough to count as dashed: "0 0" does not, "5 0" does. Empty
        // entries and "none" are passed over.
        for (const QByteArray& length : SplitNumberList(dashes))
            dashed = dashed || (!length.isEmpty() && length != "none" && length.toDouble() != 0.0);
        if (dashed)
            context.NotDrawn(QStringLiteral("dashes"));
    }
    // Only these kinds are asked for markers; rectangles, circles and ellipses are left out.
    if (kind == SvgShapeKind::Path || kind == SvgShapeKind::Line || kind == SvgShapeKind::Polyline ||
        kind == SvgShapeKind::Polygon) {
        for (const char* name : {"marker", "marker-start", "marker-mid", "marker-end"})
            if (Given(context, GetProperty(node, QByteArray(name))))
                context.NotDrawn(QStringLiteral("markers"));
    }
    if (node.pathDataError)
        context.NotDrawn(QStringLiteral("path data past an error"));
}

// The box of what a structure draws, in document pixels; false for text,
// whose box is not known before it is laid out.
bool DrawnBox(const SVGLayerStruct& s, DRect& box)
{
    // Collected in a local, so that the caller's box is written only when the function returns
    // true.
    DRect b;
    if (s.kind == SVGLayerStruct::Shapes && s.shapeData && s.shapeData->paths) {
        DataStorage::CacheTable cache;
        b = s.shapeData->paths->boundingRect(cache);
        // The pen reaches half its width to either side of the path, so a width of 4 adds 2 pixels
        // on each edge. The width is already in document pixels once a shape has been converted.
        const double half = s.shapeData->stroke.Mode ? s.shapeData->stroke.Width / 2.0 : 0.0;
        b = DRect(b.left - half, b.top - half, b.right + half, b.bottom + half);
    } else if (s.kind == SVGLayerStruct::Image && s.pixels) {
        b = GPU::TransformRect(s.placement, DRect(0, 0, s.pixels->width(), s.pixels->height()));
    } else if (s.kind == SVGLayerStruct::Group) {
        bool any = false;
        for (const auto& child : s.children) {
            DRect c;
            // A child without a known box is passed over and does not make the whole group
            // unknown.
            if (!child || !DrawnBox(*child, c))
                continue;
            // The first known box is taken as it is. Joining it to the default rectangle could
            // stretch the result to a place where nothing is drawn.
            b = any ? DRect(std::min(b.left, c.left), std::min(b.top, c.top), std::max(b.right, c.right),
                            std::max(b.bottom, c.bottom))
                    : c;
            any = true;
        }
        if (!any)
            return false;
    } else {
        return false;
    }
    box = b;
    return true;
}

// A nested viewport's content is drawn unclipped: said when some of it
// lies outside (by more than half a pixel).
void SayViewportOverflow(SvgFileStruct& context, const SvgNodeData& node, const SVGLayerStruct& group)
{
    if (!node.viewport || IsOutOfSight(node))
        return;
    // The viewport rectangle is carried into the document by the parent's transform, not the
    // node's own. A node without a parent uses the identity.
    const QTransform outer = node.parent ? GetCumulativeTransform(*node.parent) : QTransform();
    const QRectF& v = *node.viewport;
    const DRect clip = GPU::TransformRect(outer, DRect(v.left(), v.top(), v.right(), v.bottom()));
    constexpr double kSlack = 0.5;
    for (const auto& child : group.children) {
        DRect b;
        if (!child || !DrawnBox(*child, b))
            continue;
        // An edge 0.4 pixels outside is let pass, one 0.6 outside is reported. The first child
        // that overflows ends the search, so one viewport reports this once.
        if (b.left < clip.left - kSlack || b.top < clip.top - kSlack || b.right > clip.right + kSlack ||
            b.bottom > clip.bottom + kSlack) {
            context.NotDrawn(QStringLiteral("the clipping of nested viewports"));
            return;
        }
    }
}

std::shared_ptr<SVGLayerStruct> ConvertGroup(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node,
                                             int kind)
{
    auto group = std::make_shared<SVGLayerStruct>();
    group->kind = kind;
    // Definitions get a fixed name and opacity 0, and the node's own opacity and hidden flag are
    // not consulted.
    if (kind == SVGLayerStruct::Definitions) {
        group->name = QStringLiteral("Defs");
        group->opacity = 0.0;
    } else {
        group->name = DecodeNodeName(context, *node);
        group->opacity = ClampedOpacity(GetProperty(*node, QByteArrayLiteral("opacity")));
        group->hidden = node->hidden;
    }
    BuildLayerStructures(context, *group, node);
    // The children exist only after the call above, so the test for an empty group and the
    // overflow check both have to follow it. An empty group gives no layer.
    if (group->children.empty())
        return nullptr;
    SayViewportOverflow(context, *node, *group);
    return group;
}

double StrokeUserWidth(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    // The font size is resolved first, so that a stroke width given in em can be converted. The
    // result is in user units, before any transform.
    const double f = LengthToUser(context, GetFontSizeOrDefault(node), context.documentHeight, 0.0);
    return LengthToUser(context, GetProperty(*node, QByteArrayLiteral("stroke-width")), context.documentWidth, f);
}

// The stroke as an outline of its own, filled in the stroke's colour: the
// layer's pen is a whole number of pixels wide and round in every
// direction, so a width that is no whole number of pixels, or a transform
// that stretches the pen unevenly, is drawn from the outline SVG strokes,
// made in user space and carried into the document by the transform.
std::shared_ptr<SVGLayerStruct> WithStrokeOutline(const std::shared_ptr<SVGLayerStruct>& shape,
                                                  const QTransform& m, double width)
{
    ShapesLayer::sDataHolder& data = *shape->shapeData;
    StrokeData& stroke = data.stroke;
    // The pen is switched off before anything can return, so a transform without an inverse leaves
    // the shape with no stroke.
    stroke.Mode = 0;
    bool invertible = false;
    const QTransform inverse = m.inverted(&invertible);
    if (!invertible || !data.paths)
        return shape;
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::PenCapStyle(stroke.CapStyle));
    stroker.setJoinStyle(Qt::PenJoinStyle(stroke.JoinStyle));
    // As the layer's pen: twice the width from the join point, SVG's 4.
    stroker.setMiterLimit(2.0);
    DataStorage::VPaths::shared_ptr_t outlines(new DataStorage::VPaths);
    for (const auto& path : data.paths->paths()) {
        if (!path)
            continue;
        QPainterPath device;
        path->toPainterPath(device);
        // The paths are already in the document, so they go back to user space, are stroked there
        // and are mapped forward again. Under scale(2, 1) a width of 3 comes out 6 wide across a
        // vertical line and 3 across a horizontal one.
        const QPainterPath outline = m.map(stroker.createStroke(inverse.map(device)));
        std::vector<DataStorage::VPath::Element> elements;
        elements.reserve(std::size_t(outline.elementCount()));
        for (int i = 0; i < outline.elementCount(); ++i) {
            const QPainterPath::Element e = outline.elementAt(i);
            // Elements are copied one for one with Qt's own type numbers, so their order and count
            // must stay as they are.
            elements.push_back({e.x, e.y, std::int32_t(e.type)});
        }
        DataStorage::VPath::shared_ptr_t filled(new DataStorage::VPath);
        filled->setElements(std::move(elements));
        // A stroke outline can overlap itself, and with the odd-even rule the overlaps would turn
        // into holes.
        filled->setWindingFill(true);
        outlines->append(filled);
    }
    auto outline = std::make_shared<SVGLayerStruct>();
    outline->kind = SVGLayerStruct::Shapes;
    outline->name = shape->name;
    outline->opacity = 1.0;
    outline->shapeData = ShapesLayer::DataPtr(new ShapesLayer::sDataHolder);
    ShapesLayer::sDataHolder& strokeData = *outline->shapeData;
    strokeData.paths = outlines;
    strokeData.fill.Mode = 1;
    strokeData.fill.Color = stroke.Color;
    // The stroke's opacity becomes the fill opacity of the outline, because the outline is painted
    // as a fill.
    strokeData.fill.Params.Opacity = stroke.Opacity;
    strokeData.stroke.Mode = 0;
    // Without a fill the outline takes the place of the shape, so it has to take over the
    // element's opacity and hidden flag.
    if (data.fill.Mode == 0) {
        outline->opacity = shape->opacity;
        outline->hidden = shape->hidden;
        return outline;
    }
    // Fill and stroke under the element's one opacity.
    auto group = std::make_shared<SVGLayerStruct>();
    group->kind = SVGLayerStruct::Group;
    group->name = shape->name;
    group->opacity = shape->opacity;
    group->hidden = shape->hidden;
    // The opacity now sits on the group. Left on the shape as well it would count twice, and 0.5
    // would show the fill at 0.25.
    shape->opacity = 1.0;
    shape->hidden = false;
    group->children.push_back(shape);
    group->children.push_back(outline);
    return group;
}

std::shared_ptr<SVGLayerStruct> ConvertShape(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node,
                                             SvgShapeKind kind)
{
    std::shared_ptr<SVGLayerStruct> shape = CreateShapeStruct(context, node);
    SvgOutline outline = BuildOutline(context, node, kind);
    // A basic shape without an outline gives no layer, while a path element without usable data
    // goes on with an empty path list.
    if (outline.paths.empty() && kind != SvgShapeKind::Path)
        return nullptr;
    // Path data come through the cumulative transform already.
    if (kind != SvgShapeKind::Path) {
        const QTransform m = GetCumulativeTransform(*node);
        for (auto& path : outline.paths)
            path->transform(m, true);
    }
    shape->pathLength = outline.length;
    ShapesLayer::sDataHolder& data = *shape->shapeData;
    const double strokeWidth = StrokeUserWidth(context, node);
    SayShapeNotDrawn(context, *node, kind, data.stroke.Mode != 0 && strokeWidth > 0.0);
    if (!data.paths)
        data.paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    data.paths.detach();
    for (auto& path : outline.paths)
        data.paths->append(path);
    // A line encloses no area, so its fill mode stays at the 0 set by CreateShapeStruct.
    if (kind != SvgShapeKind::Line) {
        DataStorage::CacheTable cache;
        const DRect b = data.paths->boundingRect(cache);
        // The box grows outwards to whole pixels: 10.3 to 20.2 becomes 10 to 21. The clamp comes
        // before the conversion, because a double outside the range of int has no defined result.
        const IRect box(int(std::clamp(std::floor(b.left), -1e9, 1e9)), int(std::clamp(std::floor(b.top), -1e9, 1e9)),
                        int(std::clamp(std::ceil(b.right), -1e9, 1e9)),
                        int(std::clamp(std::ceil(b.bottom), -1e9, 1e9)));
        ApplyFillPaint(data.fill, ResolveFillPaint(context, node, box));
    }
    if (data.stroke.Mode != 0) {
        // The pen's width in the document: the user width by the scale of
        // a transform that keeps circles; a width of 0 draws nothing.
        const double width = strokeWidth;
        const QTransform m = GetCumulativeTransform(*node);
        const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22();
        // The square root of the area factor is the length factor of an even transform: scale(2,
        // 2) has determinant 4 and gives 2.
        const double scale = std::sqrt(std::fabs(a * d - b * c));
        const double slack = 1e-9 * std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
        // True for transforms that keep a circle round. The first pair matches rotation with even
        // scaling, the second the same with a mirror: scale(1, -1) passes the second, scale(2, 1)
        // fails both. The slack follows the largest entry, so that rounding in a rotation does not
        // matter.
        const bool round = (std::fabs(a - d) <= slack && std::fabs(b + c) <= slack) ||
                           (std::fabs(a + d) <= slack && std::fabs(b - c) <= slack);
        const double pixels = width * scale;
        // Written as !(x > 0) so that NaN also ends here and switches the stroke off.
        if (!(width > 0.0) || !std::isfinite(pixels) || !(pixels > 0.0)) {
            data.stroke.Mode = 0;
        } else if (round && pixels >= 1.0 && pixels < 1e9 && std::fabs(pixels - std::round(pixels)) < 1e-6) {
            // Reached only for a whole number of pixels: width 1.5 under scale 2 is 3 and uses the
            // pen, width 1 under scale 1.5 goes to the outline. The upper bound keeps the result
            // within int.
            data.stroke.Width = int(std::lround(pixels));
        } else {
            // Passes the user width, not the pixel width, because the outline is stroked in user
            // space.
            return WithStrokeOutline(shape, m, width);
        }
    }
    return shape;
}

} // namespace

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Values beyond the range of int stop at
// its limits.
int RoundHalfAway(double v)
{
    // NaN would fail both limit tests below and reach the conversion, which is undefined for it.
    if (std::isnan(v))
        return 0;
    const double r = v < 0 ? v - 0.5 : v + 0.5;
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

// Builds a shape without geometry and with its fill off; ConvertShape adds both. The shape is also
// entered in the context's tables, by id when there is one and by node in every case.
std::shared_ptr<SVGLayerStruct> CreateShapeStruct(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    auto shape = std::make_shared<SVGLayerStruct>();
    shape->kind = SVGLayerStruct::Shapes;
    shape->opacity = 1.0;
    shape->hidden = IsNodeHidden(*node);
    if (!node->id.isEmpty()) {
        shape->name = DecodeNodeName(context, *node);
        // A repeated id replaces the earlier entry, so the last shape built with it is the one
        // found.
        context.structuresById[node->id] = shape;
    } else if (node->title.isValid()) {
        shape->name = DecodeNodeName(context, *node);
    }
    context.structuresByNode[node.get()] = shape;
    shape->opacity = ClampedOpacity(GetProperty(*node, QByteArrayLiteral("opacity")));

    shape->shapeData = ShapesLayer::DataPtr(new ShapesLayer::sDataHolder);
    ShapesLayer::sDataHolder& data = *shape->shapeData;
    data.fill.Mode = 0;
    data.fill.Params.Opacity = Percent(GetProperty(*node, QByteArrayLiteral("fill-opacity")));

    StrokeData& stroke = data.stroke;
    stroke.Color = DataStorage::ColorExchange(QColor(Qt::transparent));
    stroke.Mode = 0;
    const QVariant paint = ResolveStrokePaint(context, node);
    int strokeOpacity = Percent(GetProperty(*node, QByteArrayLiteral("stroke-opacity")));
    // Only a plain valid colour switches the pen on; for any other paint the mode stays 0.
    if (paint.isValid() && paint.userType() == QMetaType::QColor) {
        QColor color = paint.value<QColor>();
        if (color.isValid()) {
            stroke.Mode = 1;
            strokeOpacity = TakeAlpha(color, strokeOpacity);
            stroke.Color = DataStorage::ColorExchange(color);
        }
    }
    const double f = LengthToUser(context, GetFontSizeOrDefault(node), context.documentHeight, 0.0);
    // A first value from the document scale alone, rounded to whole pixels. ConvertShape replaces
    // it with the width under the element's full transform or turns the pen off.
    stroke.Width = RoundHalfAway(
        context.scale *
        LengthToUser(context, GetProperty(*node, QByteArrayLiteral("stroke-width")), context.documentWidth, f));
    stroke.Opacity = strokeOpacity;
    stroke.Style = 1;
    const QByteArray cap = GetProperty(*node, QByteArrayLiteral("stroke-linecap")).toByteArray();
    // The numbers are Qt's pen style values, which WithStrokeOutline casts back to Qt::PenCapStyle
    // and Qt::PenJoinStyle. 0 is the flat cap and the miter join, used for any other word.
    stroke.CapStyle = cap == "square" ? 16 : cap == "round" ? 32 : 0;
    const QByteArray join = GetProperty(*node, QByteArrayLiteral("stroke-linejoin")).toByteArray();
    stroke.JoinStyle = join == "bevel" ? 64 : join == "round" ? 128 : 0;
    return shape;
}

std::shared_ptr<SVGLayerStruct> ConvertElement(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    const QByteArray& tag = node->tag;
    // Runs before the choice by tag, so that an element which gives no layer, such as
    // foreignObject, is still reported.
    SayNotDrawn(context, *node);
    // A link draws what it holds.
    if (tag == "use" || tag == "svg" || tag == "g" || tag == "switch" || tag == "a")
        return ConvertGroup(context, node, SVGLayerStruct::Group);
    if (tag == "defs")
        return ConvertGroup(context, node, SVGLayerStruct::Definitions);
    if (tag == "image")
        return ConvertImage(context, node);
    if (const auto kind = ShapeKindOfTag(tag))
        return ConvertShape(context, node, *kind);
    return nullptr;
}

} // namespace Ilvex::Document::FileFormat
