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

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::Document::FileFormat {

double ClampedOpacity(const QVariant& value)
{
    const double v = value.toDouble();
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

namespace {

int Percent(const QVariant& value)
{
    return std::clamp(RoundHalfAway(100.0 * value.toDouble()), 0, 100);
}

std::shared_ptr<SVGLayerStruct> ConvertGroup(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node,
                                             int kind)
{
    auto group = std::make_shared<SVGLayerStruct>();
    group->kind = kind;
    if (kind == SVGLayerStruct::Definitions) {
        group->name = QStringLiteral("Defs");
        group->opacity = 0.0;
    } else {
        group->name = DecodeNodeName(context, *node);
        group->opacity = ClampedOpacity(GetProperty(*node, QByteArrayLiteral("opacity")));
        group->hidden = node->hidden;
    }
    BuildLayerStructures(context, *group, node);
    if (group->children.empty())
        return nullptr;
    return group;
}

std::shared_ptr<SVGLayerStruct> ConvertShape(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node,
                                             SvgShapeKind kind)
{
    std::shared_ptr<SVGLayerStruct> shape = CreateShapeStruct(context, node);
    SvgOutline outline = BuildOutline(context, node, kind);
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
    if (!data.paths)
        data.paths = DataStorage::VPaths::shared_ptr_t(new DataStorage::VPaths);
    data.paths.detach();
    for (auto& path : outline.paths)
        data.paths->append(path);
    if (kind != SvgShapeKind::Line) {
        DataStorage::CacheTable cache;
        const DRect b = data.paths->boundingRect(cache);
        const IRect box(int(std::clamp(std::floor(b.left), -1e9, 1e9)), int(std::clamp(std::floor(b.top), -1e9, 1e9)),
                        int(std::clamp(std::ceil(b.right), -1e9, 1e9)),
                        int(std::clamp(std::ceil(b.bottom), -1e9, 1e9)));
        ApplyFillPaint(data.fill, ResolveFillPaint(context, node, box));
    }
    return shape;
}

} // namespace

int RoundHalfAway(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = v < 0 ? v - 0.5 : v + 0.5;
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

std::shared_ptr<SVGLayerStruct> CreateShapeStruct(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    auto shape = std::make_shared<SVGLayerStruct>();
    shape->kind = SVGLayerStruct::Shapes;
    shape->opacity = 1.0;
    shape->hidden = node->hidden;
    if (!node->id.isEmpty()) {
        shape->name = DecodeNodeName(context, *node);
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
    if (paint.isValid() && paint.canConvert<QColor>()) {
        const QColor color = paint.value<QColor>();
        if (color.isValid()) {
            stroke.Mode = 1;
            stroke.Color = DataStorage::ColorExchange(color);
        }
    }
    const double f = LengthToUser(context, GetFontSizeOrDefault(node), context.documentHeight, 0.0);
    stroke.Width = RoundHalfAway(
        context.scale *
        LengthToUser(context, GetProperty(*node, QByteArrayLiteral("stroke-width")), context.documentWidth, f));
    stroke.Opacity = Percent(GetProperty(*node, QByteArrayLiteral("stroke-opacity")));
    stroke.Style = 1;
    const QByteArray cap = GetProperty(*node, QByteArrayLiteral("stroke-linecap")).toByteArray();
    stroke.CapStyle = cap == "square" ? 16 : cap == "round" ? 32 : 0;
    const QByteArray join = GetProperty(*node, QByteArrayLiteral("stroke-linejoin")).toByteArray();
    stroke.JoinStyle = join == "bevel" ? 64 : join == "round" ? 128 : 0;
    return shape;
}

std::shared_ptr<SVGLayerStruct> ConvertElement(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    const QByteArray& tag = node->tag;
    if (tag == "use" || tag == "svg" || tag == "g" || tag == "switch")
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
