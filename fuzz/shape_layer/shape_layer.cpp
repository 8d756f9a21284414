// Fuzz target: a shape layer's data as file readers fill it, then what a
// creator does with it: the bounds update, the render into a 256 x 256
// document of a chosen channel set and sample type, conforming the layer to
// a document of another sample type, and a second render.
//
// Input layout (little-endian), read front to back; what runs out reads as 0:
//   u8   document: bits 0-1 sample type (8, 16, float, 8), bits 2-3 colours
//        (RGB, Gray, CMYK, Lab), bits 4-5 the sample type conformed to
//   u8   fill: bits 0-1 mode, bit 2 reverse, bit 3 dither, bit 4 aligned
//        with the layer, bit 5 closed paths, bit 6 winding fill, bit 7 an
//        aspect given
//   i32  gradient type, i32 fill opacity, f64 x 4 offset x, offset y,
//        angle, scale, with bit 7 f64 aspect, i32 smoothness
//   u8   n stops (at most 32), each f32 position, u8 flags (bit 0 colour,
//        bit 1 opacity enabled), i32 opacity, f32 x 3 red, green, blue
//   u8   stroke mode, u8 pen style, u16 n dashes (at most 10000), f32 each,
//        i32 cap, i32 join, i32 width, i32 opacity, f32 x 3 colour
//   f32  rotation, f64 x 6 scale x, scale y, shear x, shear y,
//        perspective x, perspective y, f64 x 2 position
//   then path elements of 20 bytes as fuzz/path_elements reads them
//        (f64 x, f64 y, i32 type); type bit 8 starts another path.
//
// Shapes whose raster would exceed about 2^24 pixels are not rendered (the
// render itself takes up to 2^20 per side, which is only slow).
//
// Checks beyond memory safety: the changed area lies inside the raster and
// the raster holds the document's channel set and sample type.

#include "../FuzzBytes.h"
#include "../FuzzQuiet.h"

#include "document/model/DocumentData.h"
#include "document/shapes/ShapesLayer.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

namespace {

using FuzzSupport::QuietHandler;

using Reader = FuzzSupport::ByteReader;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "shape_layer: %s\n", what);
    std::abort();
}

std::uint32_t ColourSet(int code)
{
    switch (code & 3) {
    case 1:
        return channelBit(ChannelId_Gray);
    case 2:
        return channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta) | channelBit(ChannelId_Yellow) |
               channelBit(ChannelId_Black);
    case 3:
        return channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);
    default:
        return channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
    }
}

ColorExchange Colour(Reader& in)
{
    ColorExchange c(ColorSpace_RGB);
    for (int i = 0; i < 3; ++i)
        c.values[i] = in.get<float>();
    return c;
}

void CheckRaster(const PixelPlane& rendered, const DocumentData& doc, const RectRegion& changed)
{
    if (rendered.width() > 0 && rendered.height() > 0) {
        if (rendered.channelMask() != doc.channelSet)
            Fail("the raster lacks the document's channels");
        if (rendered.commonType() != doc.channelType)
            Fail("the raster is not of the document's sample type");
    }
    for (const IRect& r : changed)
        if (!rendered.rect().contains(r))
            Fail("the changed area leaves the raster");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(QuietHandler), true);
    (void)quiet;
    Reader in(data, size);
    const uint8_t docCode = in.get<uint8_t>();
    const uint8_t fillCode = in.get<uint8_t>();

    ShapesLayer::DataPtr holder(new ShapesLayer::sDataHolder());
    FillData& fill = holder->fill;
    fill.Mode = fillCode & 3;
    fill.Params.Reverse = fillCode & 4;
    fill.Params.Dither = fillCode & 8;
    fill.AlignWithLayer = fillCode & 16;
    fill.Params.Type = in.get<int32_t>();
    fill.Params.Opacity = in.get<int32_t>();
    fill.Params.OffsetX = in.get<double>();
    fill.Params.OffsetY = in.get<double>();
    fill.Params.Angle = in.get<double>();
    fill.Params.Scale = in.get<double>();
    if (fillCode & 128)
        fill.Params.Aspect = in.get<double>();
    fill.Gradient.smooth = in.get<int32_t>();
    const int stops = std::min<int>(in.get<uint8_t>(), 32);
    fill.Gradient.points.clear();
    for (int i = 0; i < stops; ++i) {
        GradientPoint p;
        p.position = in.get<float>();
        const uint8_t flags = in.get<uint8_t>();
        p.colorEnabled = flags & 1;
        p.opacityEnabled = flags & 2;
        p.opacity = in.get<int32_t>();
        p.color = Colour(in);
        fill.Gradient.points.push_back(p);
    }

    StrokeData& stroke = holder->stroke;
    stroke.Mode = in.get<uint8_t>();
    stroke.Style = in.get<uint8_t>();
    const int dashes = std::min<int>(in.get<uint16_t>(), 10000);
    for (int i = 0; i < dashes; ++i)
        stroke.DashPattern.push_back(in.get<float>());
    stroke.CapStyle = in.get<int32_t>();
    stroke.JoinStyle = in.get<int32_t>();
    stroke.Width = in.get<int32_t>();
    stroke.Opacity = in.get<int32_t>();
    stroke.Color = Colour(in);

    LayerTransform& placement = holder->params;
    placement.angle = in.get<float>();
    placement.scaleX = in.get<double>();
    placement.scaleY = in.get<double>();
    placement.shear[0] = in.get<double>();
    placement.shear[1] = in.get<double>();
    placement.perspective[0] = in.get<double>();
    placement.perspective[1] = in.get<double>();
    holder->position.x = in.get<double>();
    holder->position.y = in.get<double>();

    std::vector<std::vector<VPath::Element>> paths(1);
    while (in.left() >= 20) {
        VPath::Element e;
        e.x = in.get<double>();
        e.y = in.get<double>();
        const int32_t type = in.get<int32_t>();
        if ((type & 0x100) && !paths.back().empty() && paths.size() < 16)
            paths.emplace_back();
        e.type = type & ~0x100;
        paths.back().push_back(e);
    }
    if (!holder->paths)
        holder->paths = new VPaths(QStringLiteral("ShapesLayer"));
    for (const auto& elements : paths) {
        VPath::shared_ptr_t path(new VPath());
        path->setElements(elements, 0);
        path->setClosed(fillCode & 32);
        path->setWindingFill(fillCode & 64);
        holder->paths->append(path);
    }

    DocumentData doc;
    doc.channelSet = ColourSet(docCode >> 2) | channelBit(ChannelId_Alpha);
    doc.channelType = FuzzSupport::SampleTypeOfCode(docCode);
    doc.size = ISize(256, 256);
    holder->rendered = PixelPlane(doc.channelSet, doc.channelType, ISize(0, 0), doc.profile);

    ScratchBuffers scratch;
    ShapesLayer layer;
    holder->MakeSafe();
    const LayerTransform before = holder->GetLayerTransform(scratch);
    holder->UpdateBounds(layer, before, scratch);
    // The render accepts rasters of up to 2^20 pixels per side; the fuzzer
    // keeps to those it can draw in well under a second (about 2^24 pixels
    // in all), so that it explores inputs rather than waiting on the
    // painter.
    {
        const LayerTransform placed = holder->GetLayerTransform(scratch);
        const DRect box = placed.MapRect(DRect(0.0, 0.0, placed.size[0], placed.size[1]));
        const double margin = 2.0 * double(holder->GetStrokeMargin()) + 2.0;
        const double area = (box.right - box.left + margin) * (box.bottom - box.top + margin);
        if (!(area <= double(1 << 24)))
            return 0;
    }
    RectRegion changed;
    holder->Render(&doc.size, scratch, &changed);
    CheckRaster(holder->rendered, doc, changed);
    layer.data = holder;
    (void)layer.GetBounds();

    // Conformed to a document of another sample type, then rendered again
    // through the detached holder.
    DocumentData other;
    other.channelSet = doc.channelSet;
    other.channelType = FuzzSupport::SampleTypeOfCode(docCode >> 4);
    other.size = doc.size;
    layer.Validate(other, false);
    ShapesLayer::DataPtr again(new ShapesLayer::sDataHolder(*layer.data));
    RectRegion changedAgain;
    again->Render(&other.size, scratch, &changedAgain);
    CheckRaster(again->rendered, other, changedAgain);
    return 0;
}
