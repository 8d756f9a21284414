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
#include "document/fileformat/svg/SvgValues.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::FileFormat {

std::shared_ptr<SVGLayerStruct> ConvertImage(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& node)
{
    auto image = std::make_shared<SVGLayerStruct>();
    image->kind = SVGLayerStruct::Image;
    image->name = DecodeNodeName(context, *node);
    image->hidden = IsNodeHidden(*node);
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
        // "auto" (or any size that does not read) is the picture's own, as
        // a size not given is.
        const QVariant value = GetAttribute(*node, key);
        if (!value.isValid())
            return fallback;
        return LengthToUser(context, value, base, f);
    };
    const double x0 = length("x", W, 0.0);
    const double y0 = length("y", H, 0.0);
    const double width = length("width", W, iw);
    const double height = length("height", H, ih);

    const auto aspectText = node->attributes.find(QByteArrayLiteral("preserveAspectRatio"));
    const SvgAspectRatio aspect =
        ParseAspectRatio(aspectText == node->attributes.end() ? QByteArray()
                                                              : ReadValueBytes(context, aspectText->second));
    const SvgFit fit = FitAspectRatio(aspect, iw, ih, width, height);
    const double sx = fit.sx;
    const double sy = fit.sy;
    double u0 = 0.0;
    double v0 = 0.0;
    if (aspect.slice && !aspect.none && std::isfinite(sx) && sx > 0.0) {
        // The picture overflows the viewport: only the pixels it shows are
        // kept, whole pixels, so a cut through a pixel keeps that pixel
        // (overflowing by less than one scaled picture pixel).
        const double left = std::clamp(std::floor(-fit.tx / sx), 0.0, iw);
        const double top = std::clamp(std::floor(-fit.ty / sy), 0.0, ih);
        const double right = std::clamp(std::ceil((width - fit.tx) / sx), left, iw);
        const double bottom = std::clamp(std::ceil((height - fit.ty) / sy), top, ih);
        if ((left > 0 || top > 0 || right < iw || bottom < ih) && right > left && bottom > top) {
            const IRect kept{int(left), int(top), int(right), int(bottom)};
            const DataStorage::PixelPlane& whole = *image->pixels;
            DataStorage::PixelPlane::ptr_t cut(new DataStorage::PixelPlane(
                whole.pixelFormat(), kept.size(), whole.profile()));
            cut->setPalette(whole.palette());
            cut->copyFrom(whole, whole.channelMask(), kept, IPoint(0, 0));
            image->pixels = cut;
            u0 = left;
            v0 = top;
        }
    }
    // The picture's top-left corner, in user units.
    const double x = x0 + fit.tx + u0 * sx;
    const double y = y0 + fit.ty + v0 * sy;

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
