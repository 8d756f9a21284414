#include "document/fileformat/svg/SvgImageElement.h"

#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/svg/SvgAttributeText.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgFont.h"
#include "document/fileformat/svg/SvgImageRef.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgShapeElements.h"

#include <algorithm>

namespace Ilvex::Document::FileFormat {

std::shared_ptr<SVGLayerStruct> ConvertImage(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    auto image = std::make_shared<SVGLayerStruct>();
    image->kind = SVGLayerStruct::Image;
    image->name = DecodeNodeName(context, *node);
    image->hidden = node->hidden;
    // The element's own opacity (not inherited) is the layer's.
    image->opacity = ClampedOpacity(GetProperty(*node, QByteArrayLiteral("opacity")));
    image->position = IPoint(0, 0);
    LoadImageReference(context, image->pixels, *node);
    if (!image->pixels)
        return nullptr;

    const double iw = image->pixels->size().width;
    const double ih = image->pixels->size().height;
    const double W = context.documentWidth;
    const double H = context.documentHeight;
    const double f = LengthToUser(context, GetFontSizeOrDefault(node), H, 0.0);
    auto length = [&](const char* name, double base, double fallback) {
        const QByteArray key(name);
        if (node->attributes.find(key) == node->attributes.end())
            return fallback;
        return LengthToUser(context, GetAttribute(*node, key), base, f);
    };
    const double x = length("x", W, 0.0);
    const double y = length("y", H, 0.0);
    const double width = length("width", W, iw);
    const double height = length("height", H, ih);

    bool preserve = true;
    const auto aspect = node->attributes.find(QByteArrayLiteral("preserveAspectRatio"));
    if (aspect != node->attributes.end() && aspect->second.toByteArray() == "none")
        preserve = false;
    double sx = width / iw;
    double sy = height / ih;
    if (preserve)
        sx = sy = std::min(sx, sy);

    // A picture pixel (u, v) goes to (sx u + x, sy v + y), then through the
    // element's cumulative transform.
    const QTransform t = GetCumulativeTransform(*node);
    image->placement = QTransform(sx * t.m11(), sx * t.m12(), sx * t.m13(),
                                  sy * t.m21(), sy * t.m22(), sy * t.m23(),
                                  x * t.m11() + y * t.m21() + t.m31(), x * t.m12() + y * t.m22() + t.m32(),
                                  x * t.m13() + y * t.m23() + t.m33());
    return image;
}

} // namespace Ilvex::Document::FileFormat
