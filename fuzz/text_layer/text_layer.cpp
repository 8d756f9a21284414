// Fuzz target: the data of a text-on-path layer or of a text layer as file
// readers fill it, then what their editors do with it. Text on a path (text,
// font and layout numbers, range, resolution, fill, stroke and the guide's
// path elements): laid out and rendered into a 256 x 256 document, moved,
// transformed (the font following the scale), conformed to a document of
// another sample type and laid out again. A text layer (HTML, box,
// resolution, placement, box position, warp): built by the loading protocol,
// moved, transformed, conformed and rendered again. The font is DejaVu Sans
// from the system's font files.
//
// Input layout (little-endian), read front to back; what runs out reads as 0:
//   u8   kind: bit 0 set a text layer (layout below), else text on a path
//   u8   bits 0-1 sample type (8, 16, float, 8), bit 2 italic, bit 3 no
//        antialiasing, bit 4 "ResizeFont" present, bit 5 "DPI" present,
//        bit 6 closed guide, bits 7 the sample type conformed to
//   i32  x 9 font size, weight, capitalisation, vertical alignment, flags,
//        alignment, offset, baseline shift, letter spacing
//   f64  x 5 range start, range end, resolution x, resolution y, "DPI"
//   u8   fill mode, i32 fill opacity, f32 x 3 colour
//   u8   stroke mode, u8 pen style, i32 cap, join, width, opacity
//   f64  x 4 move x, move y, transform scale x, scale y
//   u16  n text units (at most 10000), then n UTF-16 units
//   then path elements of 20 bytes as fuzz/path_elements reads them
//        (f64 x, f64 y, i32 type), the guide's first path.
//
// A text layer, after the kind byte:
//   u8   bits 0-1 sample type, bit 2 no antialiasing, bits 3-4 the sample
//        type conformed to, bit 5 "DirectXForm" set
//   f64  x 4 box width, box height, resolution x, resolution y
//   f32  rotation, f64 x 6 scale x, scale y, shear x, shear y, perspective x,
//        perspective y, f64 x 2 box position
//   u32  warp style, u32 vertical, i32 x 3 bend, horizontal and vertical
//        distortion
//   i32  default font pixel size, f64 x 4 move x, move y, transform scale
//        x, scale y
//   u16  n HTML units (at most 10000), then n UTF-16 units
//
// Text whose placed outline would exceed about 2^22 pixels (a dithered
// gradient draws a random number per pixel), or whose glyphs' strokes
// together would cover 2^24, is laid out but not rendered (the render itself
// takes up to 2^20 per side, only slowly). A text layer is likewise built
// whatever its size but drawn (loaded, transformed, rendered again) only
// while its placed drawing stays within 2^22 pixels, the bound within which
// the fuzz builds' PSD reader draws a loaded text layer (the native reader
// draws up to 2^26): the automatic box of a long line escapes the bound of
// the box sides below, and warped glyphs spread over a drawing of tens of
// millions of pixels take the rasteriser seconds per 2048-pixel tile.
//
// Checks beyond memory safety: the changed area lies inside the old and new
// raster, the raster holds the document's channels, the layer position is
// the text's box less the stroke margin, and a render leaves nothing stale.

#include "../FuzzBytes.h"
#include "../FuzzQuiet.h"

#include "document/model/DocumentData.h"
#include "document/objects/DocPath.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"
#include "document/shapes/TextOnPathCache.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/Transform2D.h"
#include "datastorage/paths/VPath.h"
#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cmath>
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
    std::fprintf(stderr, "text_layer: %s\n", what);
    std::abort();
}

void Setup()
{
    static int argc = 1;
    static char name[] = "fuzz_text_layer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qInstallMessageHandler(QuietHandler);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        return a;
    }();
    (void)app;
}

// The changed area is the drawing plus the old raster's area that the new
// one no longer covers: inside the two rasters together.
void CheckRaster(const PixelPlane& rendered, const IRect& before, const DocumentData& doc,
                 const RectRegion& changed)
{
    if (rendered.width() > 0 && rendered.height() > 0 && rendered.channelMask() != (doc.channelSet & 0x3fffe))
        Fail("the raster lacks the document's channels");
    const IRect both = before.isEmpty() ? rendered.rect() : before.united(rendered.rect());
    for (const IRect& r : changed)
        if (!both.contains(r))
            Fail("the changed area leaves the old and new raster");
}

// Lays out and, when the outline is of a drawable size, renders.
void Layout(TextOnPathLayer& layer, const DocumentData& doc, ScratchBuffers& scratch)
{
    TextOnPathLayer::sDataHolder& d = *layer.data;
    const DRect b = d.GetBounds(scratch);
    const double m = 2.0 * double(d.GetStrokeMargin()) + 2.0;
    if (!((b.width() + m) * (b.height() + m) <= double(1 << 22)))
        return;
    // Each glyph's stroke covers about the square of the pen's width: many
    // glyphs under a wide pen take minutes to draw, however small the box.
    const Private::sTextOnPathLayerCache& placed = *GetTextOnPathLayerCache(scratch);
    const double pen = placed.Stroke.Mode != 0 ? double(placed.Stroke.Width) + 1.0 : 0.0;
    if (double(placed.Placed.size()) * pen * pen > double(1 << 24))
        return;
    RectRegion changed;
    const IRect before = d.rendered.rect();
    layer.LayoutGlyphs(d, &doc.size, scratch, &changed);
    CheckRaster(d.rendered, before, doc, changed);
    if (d.NeedsRender)
        Fail("rendered but still stale");
    const Private::sTextOnPathLayerCache& cache = *GetTextOnPathLayerCache(scratch);
    const double margin = StrokeMargin(cache.Stroke);
    if (std::isfinite(cache.TextPosition.x) &&
        (layer.position.x != cache.TextPosition.x - margin || layer.position.y != cache.TextPosition.y - margin))
        Fail("the layer is not at the text");
}

// Values kept to what renders within a fraction of a second: boxes up to
// 1024 pixels a side, up to 300 dpi, scales below 4, fonts up to 200 pixels.
double Bounded(double v, double limit)
{
    return std::isfinite(v) ? std::fmod(v, limit) : v;
}

// The largest placed drawing of a text layer that the target renders.
constexpr double kMaxTextDrawing = double(1 << 22);

// The area of the text box (warped bounds, limited sides) under a placement.
double DrawingArea(const QTransform& placement, const DPoint& size)
{
    const DRect r = GPU::TransformRect(placement, DRect(0.0, 0.0, size.x, size.y));
    return r.width() * r.height();
}

bool Drawable(double area)
{
    return std::isfinite(area) && area <= kMaxTextDrawing;
}

// Whether the holder's drawing, as placed now, is of a size the target
// renders.
bool DrawingFits(const TextLayer::sDataHolder& d)
{
    LayerTransform t;
    d.GetLayerTransform(t, DPoint{0.0, 0.0});
    return Drawable(DrawingArea(t.matrix, d.GetSize()));
}

QString Units(Reader& in)
{
    const int units = std::min<int>(in.get<uint16_t>(), 10000);
    QString text;
    text.reserve(units);
    for (int i = 0; i < units && in.left() >= 2; ++i)
        text.append(QChar(in.get<uint16_t>()));
    return text;
}

void TextLayerCase(Reader& in)
{
    const uint8_t code = in.get<uint8_t>();
    TextLayerSetup setup;
    setup.boxWidth = Bounded(in.get<double>(), 1024.0);
    setup.boxHeight = Bounded(in.get<double>(), 1024.0);
    setup.resolution = DPoint{Bounded(in.get<double>(), 300.0), Bounded(in.get<double>(), 300.0)};
    setup.antialias = !(code & 4);
    TextPlacement& p = setup.placement;
    p.RotationAngle = in.get<float>();
    p.ScaleX = Bounded(in.get<double>(), 4.0);
    p.ScaleY = Bounded(in.get<double>(), 4.0);
    p.ShearX = Bounded(in.get<double>(), 4.0);
    p.ShearY = Bounded(in.get<double>(), 4.0);
    p.PerspectiveX = in.get<double>();
    p.PerspectiveY = in.get<double>();
    setup.boxPosition = DPoint{in.get<double>(), in.get<double>()};
    setup.warp.Style = in.get<uint32_t>();
    setup.warp.Vertical = in.get<uint32_t>();
    // Percentages beyond a thousand bend the text into outlines that take
    // seconds to draw (the seed with 1e9 keeps that case in the corpus).
    setup.warp.Bend = in.get<int32_t>() % 1001;
    setup.warp.HorizontalDistortion = in.get<int32_t>() % 1001;
    setup.warp.VerticalDistortion = in.get<int32_t>() % 1001;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(1 + std::abs(in.get<int32_t>() % 200));
    setup.font = font;
    const DPoint move{in.get<double>(), in.get<double>()};
    const double sx = in.get<double>(), sy = in.get<double>();
    setup.html = Units(in);

    DocumentData doc;
    doc.channelSet = 0x1cu | (1u << ChannelId_Alpha);
    doc.channelType = FuzzSupport::SampleTypeOfCode(code);
    doc.size = ISize(256, 256);
    // The loading protocol (MakeTextLayer's steps), drawing only what fits.
    auto* layer = new TextLayer;
    Layer::ptr_t owner(layer);
    SetUpTextLayer(*layer, setup);
    if (!layer->data)
        Fail("no text layer");
    layer->data->Pixels = PixelPlane(doc.channelSet & 0x3fffe, doc.channelType, ISize{0, 0}, doc.profile);
    if (DrawingFits(*layer->data))
        layer->data->RenderAll(nullptr);
    layer->InvalidateBounds();
    const PixelPlane& plane = layer->data->Pixels;
    if (plane.width() > 0 && plane.height() > 0 && plane.channelMask() != (doc.channelSet & 0x3fffe))
        Fail("the text layer's plane lacks the document's channels");
    (void)layer->GetBounds();

    ScratchBuffers scratch;
    if (std::isfinite(move.x) && std::isfinite(move.y) && std::fabs(move.x) < 1e6 && std::fabs(move.y) < 1e6)
        layer->Move(move, doc.size, scratch, 0);
    if (code & 32)
        *scratch.GetRawBuffer(QStringLiteral("DirectXForm"), 1, true) = 1;
    TextLayer source(*layer);
    LayerTransform xf = layer->GetTransform(scratch);
    xf.scaleX = Bounded(sx, 4.0);
    xf.scaleY = Bounded(sy, 4.0);
    xf.SetGeometry(xf.position, xf.size[0], xf.size[1]);
    // The transform renders the text as it places it: by xf itself
    // (DirectXForm) or by the old placement followed by xf.
    const QTransform placed = code & 32 ? xf.matrix
                                        : source.GetTransform(scratch).matrix *
                                              QTransform::fromTranslate(-xf.position.x, -xf.position.y) * xf.matrix;
    if (xf.IsInvertible() && Drawable(DrawingArea(placed, layer->data->GetSize())))
        layer->ApplyTransform(source, xf, doc.size, scratch, 0, nullptr);

    DocumentData other;
    other.channelSet = doc.channelSet;
    other.channelType = FuzzSupport::SampleTypeOfCode(code >> 3);
    other.size = doc.size;
    layer->Validate(other, false);
    layer->data.detach();
    if (!DrawingFits(*layer->data))
        return;
    RectRegion changed;
    const IRect before = layer->data->Pixels.rect();
    layer->data->RenderAll(&changed);
    CheckRaster(layer->data->Pixels, before, other, changed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    Reader in(data, size);
    if (in.get<uint8_t>() & 1) {
        TextLayerCase(in);
        return 0;
    }
    const uint8_t code = in.get<uint8_t>();

    TextOnPathLayer::DataPtr holder(new TextOnPathLayer::sDataHolder());
    TextOnPathLayer::sTextStyle& style = holder->TextStyle;
    style.Family = QStringLiteral("DejaVu Sans");
    style.Italic = code & 4;
    style.Antialias = !(code & 8);
    style.FontSize = in.get<int32_t>();
    style.Weight = in.get<int32_t>();
    style.Capitalization = in.get<int32_t>();
    style.VerticalAlignment = in.get<int32_t>();
    style.Flags = in.get<int32_t>();
    style.Alignment = in.get<int32_t>();
    style.Offset = in.get<int32_t>();
    style.BaselineShift = in.get<int32_t>();
    style.LetterSpacing = in.get<int32_t>();
    holder->RangeStart = in.get<double>();
    holder->RangeEnd = in.get<double>();
    holder->Resolution[0] = in.get<double>();
    holder->Resolution[1] = in.get<double>();
    const double dpi = in.get<double>();

    style.Fill.Mode = in.get<uint8_t>() % 3;
    style.Fill.Params.Opacity = in.get<int32_t>();
    ColorExchange c(ColorSpace_RGB);
    for (int i = 0; i < 3; ++i)
        c.values[i] = in.get<float>();
    style.Fill.Color = c;
    style.Stroke.Mode = in.get<uint8_t>();
    style.Stroke.Style = in.get<uint8_t>();
    style.Stroke.CapStyle = in.get<int32_t>();
    style.Stroke.JoinStyle = in.get<int32_t>();
    style.Stroke.Width = in.get<int32_t>();
    style.Stroke.Opacity = in.get<int32_t>();

    DPoint move{in.get<double>(), in.get<double>()};
    const double sx = in.get<double>(), sy = in.get<double>();

    holder->text = Units(in);

    std::vector<VPath::Element> elements;
    while (in.left() >= 20 && elements.size() < 4096) {
        VPath::Element e;
        e.x = in.get<double>();
        e.y = in.get<double>();
        e.type = in.get<int32_t>() & ~0x100;
        elements.push_back(e);
    }
    ScratchBuffers scratch;
    if (!elements.empty()) {
        VPath::shared_ptr_t path(new VPath());
        path->setElements(elements, 0);
        path->setClosed(code & 64);
        VPaths::shared_ptr_t set(new VPaths(QStringLiteral("Path")));
        set->append(path);
        DocPath::ptr_t guide(new DocPath);
        DocPath::DataPtr& g = guide->GetDataForWrite();
        g->paths = set;
        g->Normalize(LayerTransform(), scratch);
        holder->path = guide;
    }

    DocumentData doc;
    doc.channelSet = 0x1cu | (1u << ChannelId_Alpha);
    doc.channelType = FuzzSupport::SampleTypeOfCode(code);
    doc.size = ISize(256, 256);
    holder->rendered = PixelPlane(doc.channelSet & 0x3fffe, doc.channelType, ISize(0, 0), doc.profile);

    TextOnPathLayer layer;
    layer.SetData(holder);
    Layout(layer, doc, scratch);
    (void)layer.GetBounds();
    (void)holder->GetPathLength(scratch);

    // Moved, then transformed from a copy of itself.
    if (std::isfinite(move.x) && std::isfinite(move.y) && std::fabs(move.x) < 1e6 && std::fabs(move.y) < 1e6)
        layer.Move(move, doc.size, scratch, 0);
    if (code & 16)
        scratch.GetRawBuffer(QStringLiteral("ResizeFont"), 1, true);
    if (code & 32) {
        auto* v = reinterpret_cast<double*>(scratch.GetRawBuffer(QStringLiteral("DPI"), 2, true));
        // Up to 300 dpi, so that the text stays of a size the render draws
        // quickly.
        *v = std::isfinite(dpi) ? std::fmod(std::fabs(dpi), 300.0) : dpi;
    }
    TextOnPathLayer source(layer);
    LayerTransform xf;
    xf.scaleX = std::isfinite(sx) ? std::fmod(sx, 8.0) : 1.0;
    xf.scaleY = std::isfinite(sy) ? std::fmod(sy, 8.0) : 1.0;
    xf.SetGeometry(DPoint{0.0, 0.0}, 100.0, 100.0);
    if (xf.IsInvertible()) {
        const DRect b = layer.data->GetBounds(scratch);
        // Scales below 8 on both axes grow the outline's box at most 64
        // times.
        if ((b.width() + 2) * (b.height() + 2) * 64.0 <= double(1 << 22))
            layer.ApplyTransform(source, xf, doc.size, scratch, 0, nullptr);
    }

    DocumentData other;
    other.channelSet = doc.channelSet;
    other.channelType = FuzzSupport::SampleTypeOfCode(code >> 7);
    other.size = doc.size;
    layer.Validate(other, false);
    layer.data.detach();
    Layout(layer, other, scratch);
    return 0;
}
