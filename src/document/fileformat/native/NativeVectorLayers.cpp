/*
 * Writes and reads the records of shape, text and text-on-path layers, including older revisions
 * of each on reading. A record holds a fixed extension followed by keyed blocks. The writer entry
 * points pick the kind from the layer object and append the blocks to a shared list. A reader
 * parses the header and extension in stored order, takes the base from where the extension ends,
 * and opens the blocks from there. Numbers from the file are brought into range as they are read,
 * before layout or drawing uses them. Each reader lays out or draws its layer where it can and
 * ends by inserting it into the document.
 */
#include "document/fileformat/native/NativeVectorLayers.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/ShapeLimits.h"
#include "document/fileformat/native/BlockFileStruct.h"
#include "document/fileformat/native/IlvexFileStruct.h"
#include "document/fileformat/native/NativeContainer.h"
#include "document/fileformat/native/NativeLayers.h"
#include "document/fileformat/native/NativePaths.h"
#include "document/fileformat/native/NativeRasterLayers.h"
#include "document/fileformat/native/ValueRecords.h"

#include "document/model/DocumentData.h"
#include "document/objects/DocPath.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include "document/fileformat/framework/FileFormatLog.h"

#include "datastorage/plane/BufferMgr.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <QFont>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ilvex::Document::FileFormat::Native {

namespace {

// Deflate's largest ratio of output to input bytes (a stored byte run of
// length codes): a compressed block cannot announce more than this.
constexpr std::int64_t kMaxInflateRatio = 1032;

// Limits of the placement values read from a file: a scale or shear beyond
// them makes no drawable layer, a position beyond the pixel limit of a plane
// none either.
constexpr double kMaxPlacement = 1000.0;
// 2 to the power 24, which is 16777216; it bounds shape positions, text boxes and their positions
// in both directions.
constexpr double kMaxCoordinate = double(1 << 24);
constexpr double kMaxResolution = 100000.0;
constexpr int kMaxWarpPercent = 100;
constexpr int kMaxFontSize = 5000;
constexpr int kMaxLayoutPixels = 1 << 20;

// Text layout needs the font database of a GUI application; a process
// without one (a console tool) skips text records rather than crash.
bool CanLayOutText(const char* kind, BaseReadWrite& record)
{
    // The cast gives null when there is no application object at all, and also when it is a plain
    // QCoreApplication, so both cases count as unable.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    // The loss is reported instead of thrown, so the caller can return without a layer and the
    // rest of the document still loads.
    ReportPartialLoad(record.Device(),
                      QStringLiteral("%1 layer left out: text needs a GUI application").arg(QString::fromLatin1(kind)));
    return false;
}

// NaN and the infinities give the fallback, other values are clamped to -limit..limit. With
// fallback 1 and limit 1000, 2500 becomes 1000 and NaN becomes 1. The finite test is needed
// because clamping alone lets NaN through.
double Finite(double v, double fallback, double limit)
{
    return std::isfinite(v) ? std::clamp(v, -limit, limit) : fallback;
}

float FiniteF(float v, float fallback, float limit)
{
    return std::isfinite(v) ? std::clamp(v, -limit, limit) : fallback;
}

// Zero and negative values are as unusable as NaN here and take the fallback: with a fallback of
// 72, 0 gives 72, while 250000 is cut to 100000.
double Resolution(double v, double fallback)
{
    return std::isfinite(v) && v > 0.0 ? std::min(v, kMaxResolution) : fallback;
}

// Clamps in 64 bits and narrows afterwards, so the conversion to int cannot change the value.
int ClampInt(std::int64_t v, int lo, int hi)
{
    return int(std::clamp<std::int64_t>(v, lo, hi));
}

// ---- fill and stroke as the records name them

FillSettings ToSettings(const FillData& fill)
{
    // This and FromSettings must cover the same fields. ReadFillGradientBlocks passes a fill
    // through both, so a field missing in either would fall back to its default on loading.
    FillSettings s;
    s.mode = fill.Mode;
    s.color = fill.Color;
    s.gradient = fill.Gradient;
    s.gradientType = fill.Params.Type;
    s.opacity = fill.Params.Opacity;
    s.gradientMode = fill.Params.BlendMode;
    s.reverse = fill.Params.Reverse;
    s.dither = fill.Params.Dither;
    s.offsetX = fill.Params.OffsetX;
    s.offsetY = fill.Params.OffsetY;
    s.angle = fill.Params.Angle;
    s.scale = fill.Params.Scale;
    s.aspect = fill.Params.Aspect;
    s.alignWithLayer = fill.AlignWithLayer;
    return s;
}

FillData FromSettings(const FillSettings& s)
{
    FillData fill;
    fill.Mode = s.mode;
    fill.Color = s.color;
    fill.Gradient = s.gradient;
    fill.Params.Type = s.gradientType;
    fill.Params.Opacity = s.opacity;
    fill.Params.BlendMode = s.gradientMode;
    fill.Params.Reverse = s.reverse;
    fill.Params.Dither = s.dither;
    fill.Params.OffsetX = s.offsetX;
    fill.Params.OffsetY = s.offsetY;
    fill.Params.Angle = s.angle;
    fill.Params.Scale = s.scale;
    fill.Params.Aspect = s.aspect;
    fill.AlignWithLayer = s.alignWithLayer;
    return fill;
}

// The stroke pair follows the same rule as the fill pair: a field added to one direction has to be
// added to the other.
StrokeSettings ToSettings(const StrokeData& stroke)
{
    StrokeSettings s;
    s.mode = stroke.Mode;
    s.penStyle = stroke.Style;
    s.dashPattern = stroke.DashPattern;
    s.capStyle = stroke.CapStyle;
    s.joinStyle = stroke.JoinStyle;
    s.width = stroke.Width;
    s.color = stroke.Color;
    s.opacity = stroke.Opacity;
    return s;
}

StrokeData FromSettings(const StrokeSettings& s)
{
    StrokeData stroke;
    stroke.Mode = s.mode;
    stroke.Style = s.penStyle;
    stroke.DashPattern = s.dashPattern;
    stroke.CapStyle = s.capStyle;
    stroke.JoinStyle = s.joinStyle;
    stroke.Width = s.width;
    stroke.Color = s.color;
    stroke.Opacity = s.opacity;
    return stroke;
}

// Gives the fill as the extension stores it. The gradient, its placement and its aspect have
// blocks of their own, which ReadFillGradientBlocks adds once the base is known.
FillData ReadFill(BlockFileStruct& record)
{
    FillSettings s;
    ReadFillRecord(record, s);
    return FromSettings(s);
}

StrokeData ReadStroke(BlockFileStruct& record)
{
    StrokeSettings s;
    ReadStrokeRecord(record, s);
    return FromSettings(s);
}

std::int64_t WriteFillGradientBlocks(IlvexFileStruct& file, const FillData& fill, BlockList& list)
{
    // Only mode 2 uses the gradient, so for other modes the gradient is not saved and no block is
    // added.
    if (fill.Mode != 2)
        return 0;
    const FillSettings s = ToSettings(fill);
    std::int64_t bytes = AddBlock(list, VectorKeys::FillGradient, WriteGradientRecord(file, s.gradient));
    bytes += AddBlock(list, VectorKeys::FillPlacement, WriteGradientPlacement(file, s));
    // An aspect of 1.0 is left out; a record without the block reads back with the aspect the fill
    // already had.
    if (s.aspect != 1.0)
        bytes += AddBlock(list, VectorKeys::FillAspect, file.WriteDouble(s.aspect));
    return bytes;
}

// Keys 31, 32 and 46 into the fill.
void ReadFillGradientBlocks(BlockFileStruct& record, const std::vector<BlockIndexEntry>& index, std::uint64_t base,
                            FillData& fill)
{
    // Starts from the fill as it stands, so each block that is absent leaves its values unchanged.
    FillSettings s = ToSettings(fill);
    if (const BlockIndexEntry* e = FindBlock(index, VectorKeys::FillGradient)) {
        BlockFileStruct block(record, BlockStart(base, *e), e->length);
        s.gradient = ReadGradientRecord(block);
    }
    if (const BlockIndexEntry* e = FindBlock(index, VectorKeys::FillPlacement)) {
        BlockFileStruct block(record, BlockStart(base, *e), e->length);
        ReadGradientPlacement(block, s);
    }
    if (const BlockIndexEntry* e = FindBlock(index, VectorKeys::FillAspect)) {
        BlockFileStruct block(record, BlockStart(base, *e), e->length);
        // The value is a double, so a block with fewer than 8 bytes cannot hold it.
        if (block.Left() < 8)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        const double aspect = block.ReadDouble();
        // The aspect has its own range from GradientFillParams, and a value that is not finite
        // becomes 1.0, the same value the writer leaves out.
        s.aspect = std::isfinite(aspect) ? std::clamp(aspect, GradientFillParams::MinAspect,
                                                      GradientFillParams::MaxAspect)
                                         : 1.0;
    }
    fill = FromSettings(s);
}

using RecordStart = LayerRecordStart;

// The index is passed apart from the record start because the text-on-path reader hands over a
// filtered copy. These kinds report no progress, hence the null pointer and the share of 0.
void ReadMasksAndEffects(BlockFileStruct& record, Layer& layer, LayerReadContext& context,
                         const std::vector<BlockIndexEntry>& index, std::uint64_t base, bool effects)
{
    ReadLayerMask(record, layer, context, index, base, nullptr, 0.0);
    ReadVectorMask(record, layer, index, base);
    ReadLayerFillOpacity(layer, record, index, base);
    if (effects)
        ReadLayerEffects(layer, record, index, base);
}

// A plane of no size that already has the document's channels, type and profile, used as the
// starting state of a layer's drawing.
DataStorage::PixelPlane EmptyPlane(const DocumentData& document)
{
    return DataStorage::PixelPlane(document.channelSet, document.channelType, ISize{0, 0}, document.profile);
}

// ---- shapes

void WritePlacement(BaseReadWrite& stream, const LayerTransform& t, std::int64_t& bytes, bool translation)
{
    // Writes 36 bytes, one float and four doubles, or 52 with the last pair. The count is added to
    // the caller's total, because the placement is only part of a larger block. ReadPlacement has
    // to keep the same order.
    bytes += stream.WriteFloat(t.angle);
    bytes += stream.WriteDouble(t.scaleX);
    bytes += stream.WriteDouble(t.scaleY);
    bytes += stream.WriteDouble(t.shear[0]);
    bytes += stream.WriteDouble(t.shear[1]);
    if (translation) {
        bytes += stream.WriteDouble(t.perspective[0]);
        bytes += stream.WriteDouble(t.perspective[1]);
    }
}

void ReadPlacement(BlockFileStruct& block, LayerTransform& t, bool translation)
{
    // The fallbacks amount to no change: angle 0, scale 1, shear 0. A damaged value thus leaves
    // that part of the placement neutral and not undefined.
    t.angle = FiniteF(block.ReadFloat(), 0.0f, 1.0e6f);
    t.scaleX = Finite(block.ReadDouble(), 1.0, kMaxPlacement);
    t.scaleY = Finite(block.ReadDouble(), 1.0, kMaxPlacement);
    t.shear[0] = Finite(block.ReadDouble(), 0.0, kMaxPlacement);
    t.shear[1] = Finite(block.ReadDouble(), 0.0, kMaxPlacement);
    if (translation) {
        // This pair is present only when the caller's revision stores it. Reading it from an older
        // block would consume the start of the path list that follows.
        t.perspective[0] = Finite(block.ReadDouble(), 0.0, kMaxPlacement);
        t.perspective[1] = Finite(block.ReadDouble(), 0.0, kMaxPlacement);
    }
}

std::int64_t WriteShapesExtension(IlvexFileStruct& file, const ShapesLayer& layer)
{
    // A layer without data is written from a default holder, so its extension still has the fill
    // and stroke records that the reader expects unconditionally.
    const ShapesLayer::sDataHolder empty;
    const ShapesLayer::sDataHolder& d = layer.data ? *layer.data : empty;
    return WriteFillRecord(file, ToSettings(d.fill)) + WriteStrokeRecord(file, ToSettings(d.stroke));
}

std::int64_t WriteShapesBlocks(IlvexFileStruct& file, const ShapesLayer& layer, BlockList& list)
{
    const ShapesLayer::sDataHolder empty;
    const ShapesLayer::sDataHolder& d = layer.data ? *layer.data : empty;
    // The gradient blocks are complete before the first geometry byte is written. Each block has
    // to be one unbroken run, since its entry records just a length.
    std::int64_t bytes = WriteFillGradientBlocks(file, d.fill, list);
    std::int64_t geometry = file.WriteDouble(d.position.x);
    geometry += file.WriteDouble(d.position.y);
    WritePlacement(file, d.params, geometry, true);
    const DataStorage::VPaths none(QStringLiteral("ShapesLayer"));
    // Payloads with zero bytes cannot be written in revision 4; such a path
    // list is refused rather than saved so that it reads back differently.
    const DataStorage::VPaths& paths = d.paths ? *d.paths : none;
    if (PathListRevisionFor(paths) != PathRevisionTerminated)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // The geometry block is built from several writes whose counts add up in one total. A write
    // left out of the total would make the entry too short for its data.
    geometry += WritePathList(file, paths, PathRevisionTerminated);
    bytes += AddBlock(list, VectorKeys::Geometry, geometry);
    return bytes;
}

} // namespace

void ReadShapesLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                           EditState& selected, int parentId, DataStorage::BaseProgressData*)
{
    const RecordStart r = ReadLayerRecordStart(record);
    ShapesLayer::DataPtr holder(new ShapesLayer::sDataHolder);
    ShapesLayer::sDataHolder& d = *holder;
    // Gives the holder an empty path list from the start, so a record without any geometry block
    // still yields a layer with a valid list.
    d.paths = new DataStorage::VPaths(QStringLiteral("ShapesLayer"));
    d.fill = ReadFill(record);
    d.stroke = ReadStroke(record);
    d.MakeSafe();
    // Fill and stroke records make up the whole extension, so the base is taken right after them.
    const std::uint64_t base = std::uint64_t(record.Pos());

    auto* shapes = new ShapesLayer;
    Layer::ptr_t layer(shapes);
    ApplyLayerHeader(*shapes, r.header);
    // The layer gets the holder while it is still being filled; the gradient, geometry and drawing
    // below go in through d.
    shapes->data = holder;
    ReadMasksAndEffects(record, *shapes, context, r.index, base, true);
    ReadFillGradientBlocks(record, r.index, base, d.fill);

    if (const BlockIndexEntry* e = FindBlock(r.index, VectorKeys::Geometry)) {
        BlockFileStruct block(record, BlockStart(base, *e), e->length);
        // The current geometry block carries its own position, so the header's is not used for the
        // shape in this branch.
        d.position.x = Finite(block.ReadDouble(), 0.0, kMaxCoordinate);
        d.position.y = Finite(block.ReadDouble(), 0.0, kMaxCoordinate);
        ReadPlacement(block, d.params, true);
        ReadPathList(block, PathRevisionTerminated, d.paths);
    } else {
        // Tried from newest to oldest, and the loop stops at the first key found. With none of
        // them present, the placement and paths keep their defaults.
        static const std::pair<std::uint32_t, int> kOlder[] = {
            {VectorKeys::Geometry3, 3}, {VectorKeys::Geometry2, 2}, {VectorKeys::Geometry1, 1}};
        for (const auto& [key, revision] : kOlder) {
            const BlockIndexEntry* e = FindBlock(r.index, key);
            if (!e)
                continue;
            // These revisions store no position of their own, so it is derived from the header's
            // by adding the stroke margin: a header x of 10 with a margin of 2.5 gives 12.5. The
            // stroke must have been read by now, as the margin comes from the holder.
            const float m = d.GetStrokeMargin();
            d.position.x = float(r.header.position.x) + m;
            d.position.y = float(r.header.position.y) + m;
            BlockFileStruct block(record, BlockStart(base, *e), e->length);
            ReadPlacement(block, d.params, false);
            ReadPathList(block, revision, d.paths);
            break;
        }
    }
    d.rendered = EmptyPlane(document);

    ScratchBuffers scratch;
    // The order matters: the bounds are computed from the placement, and CheckShapeRaster runs on
    // the finished data before Render starts any drawing. The layer's cached bounds are
    // invalidated last.
    const LayerTransform placement = d.GetLayerTransform(scratch);
    d.UpdateBounds(*shapes, placement, scratch);
    CheckShapeRaster(d, document.size, scratch, QStringLiteral("native shape layer %1").arg(r.header.id));
    d.Render(&document.size, scratch, nullptr);
    shapes->InvalidateBounds();
    InsertReadLayer(layer, r.header, document, selected, parentId);
}

// ---- text

namespace {

// Whether the placed text's bounds stay within kMaxTextPixels: a file may
// ask for scales and boxes that would take hours to draw.
bool TextDrawingFits(const TextLayer::sDataHolder& d)
{
    // Compares the area of the upright box around the transformed text with the limit. If the
    // matrix scales a 200 by 100 text by 3, the area is 600 * 300 = 180000 pixels. The position
    // plays no part in the area, so the origin is enough. An area that is not finite counts as too
    // large.
    LayerTransform t;
    d.GetLayerTransform(t, DPoint{0.0, 0.0});
    const DPoint size = d.GetSize();
    const QRectF box = t.matrix.mapRect(QRectF(0.0, 0.0, size.x, size.y));
    const double area = box.width() * box.height();
    return std::isfinite(area) && area <= double(kMaxTextPixels);
}

std::int64_t WriteTextExtension(IlvexFileStruct& file, const TextLayer& layer)
{
    // Requires layer.data; WriteVectorExtension refuses a text layer without it before calling.
    // The extension has a fixed size of 101 bytes: twelve doubles, one float and one byte.
    // ReadTextLayerRecord reads the fields in this very order.
    const TextLayer::sDataHolder& d = *layer.data;
    std::int64_t bytes = file.WriteDouble(d.BoxWidth);
    bytes += file.WriteDouble(d.BoxHeight);
    bytes += file.WriteFloat(d.Placement.RotationAngle);
    bytes += file.WriteDouble(d.Placement.ScaleX);
    bytes += file.WriteDouble(d.Placement.ScaleY);
    bytes += file.WriteDouble(d.Placement.ShearX);
    bytes += file.WriteDouble(d.Placement.ShearY);
    bytes += file.WriteDouble(d.Placement.PerspectiveX);
    bytes += file.WriteDouble(d.Placement.PerspectiveY);
    bytes += file.WriteDouble(d.BoxPosition.x);
    bytes += file.WriteDouble(d.BoxPosition.y);
    bytes += file.WriteDouble(d.ResolutionX);
    bytes += file.WriteDouble(d.ResolutionY);
    bytes += file.WriteByte(d.Antialias ? 1 : 0);
    return bytes;
}

std::int64_t WriteHtmlRecord(IlvexFileStruct& file, const QString& html)
{
    // Beyond what a reader accepts nothing could be read back.
    if (std::int64_t(html.size()) * 2 > kMaxTextHtmlBytes)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // The codec is a setting of the whole file, so the previous one is put back on both the normal
    // and the throwing path. Otherwise later blocks would be encoded with this block's codec.
    const std::shared_ptr<Codecs::BaseCodec> previous = file.GetCodec();
    SetBlockCodec(file, CodecIds::ZipPred);
    // The count is in bytes, two for each UTF-16 unit: 300 units are announced as 600. An empty
    // text is this dword alone, with no encoded data behind it.
    std::int64_t bytes = file.WriteDword(std::uint32_t(html.size()) * 2u);
    try {
        if (!html.isEmpty())
            bytes += file.EncodeWords(reinterpret_cast<const std::uint16_t*>(html.utf16()), std::int32_t(html.size()));
    } catch (...) {
        file.SetCodec(previous);
        throw;
    }
    file.SetCodec(previous);
    return bytes;
}

std::int64_t WriteTextBlocks(IlvexFileStruct& file, const TextLayer& layer, BlockList& list)
{
    const TextLayer::sDataHolder& d = *layer.data;
    std::int64_t bytes = 0;
    // A missing text document is written as the default font and an empty HTML string, so both
    // blocks are there in either case.
    const QTextDocument* doc = d.TextDocument;
    bytes += AddBlock(list, VectorKeys::Font, WriteFontRecord(file, doc ? doc->defaultFont() : QFont()));
    bytes += AddBlock(list, VectorKeys::Html, WriteHtmlRecord(file, doc ? doc->toHtml() : QString()));
    // Without an active warp the block is omitted, and the reader then keeps the default warp of
    // its setup.
    if (d.Warp.IsActive()) {
        std::int64_t warp = file.WriteDword(std::uint32_t(d.Warp.Bend));
        warp += file.WriteDword(std::uint32_t(d.Warp.HorizontalDistortion));
        warp += file.WriteDword(std::uint32_t(d.Warp.VerticalDistortion));
        if (d.Warp.Style <= 15)
            warp += file.WriteByte(std::uint8_t(d.Warp.Style));
        warp += file.WriteByte(d.Warp.Vertical ? 1 : 0);
        bytes += AddBlock(list, VectorKeys::Warp, warp);
    }
    return bytes;
}

// The HTML of key 7; empty when the codec gives fewer units than announced
// or the count is beyond the cap or beyond what the block can inflate to.
QString ReadHtmlRecord(BlockFileStruct& block)
{
    // The codec is set on the block's own window before any words are decoded from it.
    SetBlockCodec(block, CodecIds::ZipPred);
    const std::uint32_t n = block.ReadDword();
    const std::int64_t units = std::int64_t(n / 2);
    // All three tests come before the buffer is allocated, so a small block cannot demand a huge
    // one. With 100 bytes left, at most 103200 bytes, or 51600 units, are accepted.
    if (units == 0 || std::int64_t(n) > kMaxTextHtmlBytes || units * 2 > block.Left() * kMaxInflateRatio)
        return QString();
    std::vector<std::uint16_t> buffer(static_cast<std::size_t>(units));
    if (block.DecodeWords(buffer.data(), std::int32_t(units)) != units)
        return QString();
    return QString::fromUtf16(buffer.data(), int(units));
}

} // namespace

void ReadTextLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                         EditState& selected, int parentId, DataStorage::BaseProgressData*)
{
    // Asked before anything is read, so a process without text layout leaves the record untouched
    // and adds no layer.
    if (!CanLayOutText("text", record))
        return;
    const std::uint32_t code = context.typeCode;
    // Three revisions share this reader. The current one stores the box as doubles and has its own
    // position, the two before it store the box as integers, and the oldest also lacks the
    // perspective pair.
    const bool current = code == LayerKeys::Text;
    const RecordStart r = ReadLayerRecordStart(record);
    TextLayerSetup setup;
    if (current) {
        setup.boxWidth = record.ReadDouble();
        setup.boxHeight = record.ReadDouble();
    } else {
        // The cast through int32 keeps the sign: without it a stored -1 would turn into
        // 4294967295.
        setup.boxWidth = double(std::int32_t(record.ReadDword()));
        setup.boxHeight = double(std::int32_t(record.ReadDword()));
    }
    setup.boxWidth = Finite(setup.boxWidth, 0.0, kMaxCoordinate);
    setup.boxHeight = Finite(setup.boxHeight, 0.0, kMaxCoordinate);
    TextPlacement& p = setup.placement;
    p.RotationAngle = FiniteF(record.ReadFloat(), 0.0f, 1.0e6f);
    p.ScaleX = Finite(record.ReadDouble(), 1.0, kMaxPlacement);
    p.ScaleY = Finite(record.ReadDouble(), 1.0, kMaxPlacement);
    p.ShearX = Finite(record.ReadDouble(), 0.0, kMaxPlacement);
    p.ShearY = Finite(record.ReadDouble(), 0.0, kMaxPlacement);
    // Skipped for the oldest revision, where the next bytes already belong to the resolution.
    if (code != LayerKeys::TextOld) {
        p.PerspectiveX = Finite(record.ReadDouble(), 0.0, kMaxPlacement);
        p.PerspectiveY = Finite(record.ReadDouble(), 0.0, kMaxPlacement);
    }
    if (current) {
        setup.boxPosition.x = Finite(record.ReadDouble(), 0.0, kMaxCoordinate);
        setup.boxPosition.y = Finite(record.ReadDouble(), 0.0, kMaxCoordinate);
    } else {
        // Older records have no box position, so the layer position from the header takes its
        // place.
        setup.boxPosition = DPoint{double(r.header.position.x), double(r.header.position.y)};
    }
    setup.resolution.x = Resolution(record.ReadDouble(), 72.0);
    setup.resolution.y = Resolution(record.ReadDouble(), 72.0);
    setup.antialias = record.ReadByte() != 0;
    // Every revision's branch has consumed exactly its own fields by now, which is what makes this
    // position the start of the blocks.
    const std::uint64_t base = std::uint64_t(record.Pos());

    setup.font = QFont();
    if (const BlockIndexEntry* e = FindBlock(r.index, VectorKeys::Font)) {
        BlockFileStruct block(record, BlockStart(base, *e), e->length);
        setup.font = ReadFontRecord(block);
    }
    // Underline and strikeout are cleared on the layer's font whatever the font record says, and
    // also when there is no such record.
    setup.font.setUnderline(false);
    setup.font.setStrikeOut(false);
    if (const BlockIndexEntry* e = FindBlock(r.index, VectorKeys::Html)) {
        BlockFileStruct block(record, BlockStart(base, *e), e->length);
        setup.html = ReadHtmlRecord(block);
    }
    if (const BlockIndexEntry* e = FindBlock(r.index, VectorKeys::Warp)) {
        BlockFileStruct block(record, BlockStart(base, *e), e->length);
        TextWarp& w = setup.warp;
        // The percentages are stored as signed values in dwords, so each is cast back to int32
        // before clamping: 4294967246 is -50, while 250 becomes 100.
        w.Bend = ClampInt(std::int32_t(block.ReadDword()), -kMaxWarpPercent, kMaxWarpPercent);
        w.HorizontalDistortion = ClampInt(std::int32_t(block.ReadDword()), -kMaxWarpPercent, kMaxWarpPercent);
        w.VerticalDistortion = ClampInt(std::int32_t(block.ReadDword()), -kMaxWarpPercent, kMaxWarpPercent);
        const std::uint8_t style = block.ReadByte();
        // Styles run from 1 to 15; any other byte becomes 0.
        w.Style = style >= 1 && style <= 15 ? style : 0;
        w.Vertical = block.ReadByte() != 0 ? 1 : 0;
    }

    // The loading protocol of text layers (as MakeTextLayer), with a check
    // of the drawing's size before it is rendered.
    auto* text = new TextLayer;
    Layer::ptr_t layer(text);
    ApplyLayerHeader(*text, r.header);
    SetUpTextLayer(*text, setup);
    // data is dereferenced only after SetUpTextLayer has run, since the check and the drawing both
    // work on what it sets up.
    TextLayer::sDataHolder& d = *text->data;
    ReadMasksAndEffects(record, *text, context, r.index, base, true);
    d.Pixels = EmptyPlane(document);
    // A drawing over the limit is not an error: the layer is still inserted with its text and
    // settings, only its pixels stay empty.
    if (TextDrawingFits(d))
        d.RenderAll(nullptr);
    else
        ReportPartialLoad(record.Device(), QStringLiteral("text layer %1 not drawn: its drawing would exceed %2 pixels")
                                               .arg(r.header.id)
                                               .arg((long long)kMaxTextPixels));
    text->InvalidateBounds();
    InsertReadLayer(layer, r.header, document, selected, parentId);
}

// ---- text on path

namespace {

std::int64_t WriteTextOnPathExtension(IlvexFileStruct& file, const TextOnPathLayer& layer)
{
    // As with shapes, a layer without data is written from a default holder, so the extension is
    // complete in every case.
    const TextOnPathLayer::sDataHolder empty;
    const TextOnPathLayer::sDataHolder& d = layer.data ? *layer.data : empty;
    const TextOnPathLayer::sTextStyle& s = d.TextStyle;
    std::int64_t bytes = file.WriteDouble(d.Resolution[0]);
    bytes += file.WriteDouble(d.Resolution[1]);
    bytes += WriteUtf16String(file, s.Family);
    bytes += file.WriteDword(std::uint32_t(s.FontSize));
    bytes += file.WriteDword(std::uint32_t(s.Weight));
    bytes += file.WriteByte(s.Italic ? 1 : 0);
    bytes += file.WriteDword(std::uint32_t(s.Capitalization));
    bytes += file.WriteDword(std::uint32_t(s.VerticalAlignment));
    bytes += file.WriteDword(std::uint32_t(s.Flags));
    bytes += file.WriteByte(s.Antialias ? 1 : 0);
    bytes += file.WriteDword(std::uint32_t(s.Alignment));
    // Signed values go through uint32 and keep their bits: -5 is written as 4294967291, and the
    // reader's cast to int32 restores -5.
    bytes += file.WriteDword(std::uint32_t(s.Offset));
    bytes += file.WriteDword(std::uint32_t(s.BaselineShift));
    bytes += file.WriteDword(std::uint32_t(s.LetterSpacing));
    bytes += WriteFillRecord(file, ToSettings(s.Fill));
    bytes += WriteStrokeRecord(file, ToSettings(s.Stroke));
    bytes += file.WriteDouble(d.RangeStart);
    bytes += file.WriteDouble(d.RangeEnd);
    return bytes;
}

// The kind's blocks follow the masks in the record (WriteLayerRecord), so
// a guide path entered under key 41 comes after the text, a vector mask
// under the same key before it: that order is what tells them apart.
std::int64_t WriteTextOnPathBlocks(IlvexFileStruct& file, const TextOnPathLayer& layer, BlockList& list)
{
    const TextOnPathLayer::sDataHolder empty;
    const TextOnPathLayer::sDataHolder& d = layer.data ? *layer.data : empty;
    // The gradient blocks and the text come before the guide path. IsSizedGuidePathEntry relies on
    // the text entry standing ahead of the path's, so these steps cannot be swapped.
    std::int64_t bytes = WriteFillGradientBlocks(file, d.TextStyle.Fill, list);
    bytes += AddBlock(list, VectorKeys::PlainText, WriteUtf16String(file, d.text));
    if (d.path) {
        // The key follows the revision the path needs, because the reader chooses its parser by
        // the key. A layer without a path gets no guide block.
        const std::uint32_t key = DocPathRevisionOfKey(DocPathKeyFor(*d.path)) == PathRevisionSized
                                      ? VectorKeys::GuidePathSized
                                      : VectorKeys::GuidePath;
        bytes += AddBlock(list, key, WriteDocPathRecord(file, d.path.get()));
    }
    return bytes;
}

} // namespace

void ReadTextOnPathLayerRecord(BlockFileStruct& record, LayerReadContext& context, DocumentData& document,
                               EditState& selected, int parentId, DataStorage::BaseProgressData*)
{
    if (!CanLayOutText("text-on-path", record))
        return;
    const std::uint32_t code = context.typeCode;
    const bool current = code == LayerKeys::TextOnPath;
    const RecordStart r = ReadLayerRecordStart(record);
    TextOnPathLayer::DataPtr holder(new TextOnPathLayer::sDataHolder);
    TextOnPathLayer::sDataHolder& d = *holder;
    TextOnPathLayer::sTextStyle& s = d.TextStyle;
    // Older records begin with the id of another layer that supplies the path. The current
    // revision has no such field, and 0 stands for no reference.
    const std::uint32_t pathLayerId = current ? 0 : record.ReadDword();
    d.Resolution[0] = Resolution(record.ReadDouble(), 72.0);
    d.Resolution[1] = Resolution(record.ReadDouble(), 72.0);
    if (!current) {
        // Two values of the older revisions are read and dropped, only to bring the position to
        // the family name.
        record.ReadDouble();
        record.ReadDouble();
    }
    s.Family = ReadUtf16String(record);
    const std::uint32_t size = record.ReadDword();
    // A size outside 1 to 5000 is replaced by 10 and not clamped, so both 0 and 70000 give 10. The
    // weight below is treated alike: above 99 it becomes 50.
    s.FontSize = size >= 1 && size <= std::uint32_t(kMaxFontSize) ? int(size) : 10;
    const std::uint32_t weight = record.ReadDword();
    s.Weight = weight <= 99 ? int(weight) : 50;
    s.Italic = record.ReadByte() != 0;
    // The oldest revision has a single colour at this point instead of fill and stroke records
    // further on, so it becomes a fill of mode 1 and the stroke keeps its defaults.
    if (code == LayerKeys::TextOnPathOld) {
        s.Fill.Color = ReadColorRecord(record);
        s.Fill.Mode = 1;
    }
    const std::uint32_t caps = record.ReadDword();
    s.Capitalization = caps <= 4 ? int(caps) : 0;
    const std::uint32_t vertical = record.ReadDword();
    s.VerticalAlignment = vertical <= 8 ? int(vertical) : 0;
    // Keeps the three lowest bits and drops the rest: 13 becomes 5.
    s.Flags = int(record.ReadDword() & 7u);
    s.Antialias = record.ReadByte() != 0;
    const std::uint32_t alignment = record.ReadDword();
    s.Alignment = alignment <= 3 ? int(alignment) : 0;
    // The three distances are signed and limited to 1048576 either way, so that layout does not
    // have to add up extreme values.
    s.Offset = ClampInt(std::int32_t(record.ReadDword()), -kMaxLayoutPixels, kMaxLayoutPixels);
    s.BaselineShift = ClampInt(std::int32_t(record.ReadDword()), -kMaxLayoutPixels, kMaxLayoutPixels);
    s.LetterSpacing = ClampInt(std::int32_t(record.ReadDword()), -kMaxLayoutPixels, kMaxLayoutPixels);
    if (code != LayerKeys::TextOnPathOld) {
        s.Fill = ReadFill(record);
        s.Stroke = ReadStroke(record);
    }
    if (current) {
        const double a = record.ReadDouble(), b = record.ReadDouble();
        // The range is a pair of fractions of the whole. A start that is not finite becomes 0 and
        // such an end becomes 1, which together is the full range; older revisions keep the
        // holder's defaults.
        d.RangeStart = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 0.0;
        d.RangeEnd = std::isfinite(b) ? std::clamp(b, 0.0, 1.0) : 1.0;
    }
    MakeSafe(s.Fill, s.Stroke);
    const std::uint64_t base = std::uint64_t(record.Pos());

    auto* text = new TextOnPathLayer;
    Layer::ptr_t layer(text);
    ApplyLayerHeader(*text, r.header);
    text->SetData(holder);
    ReadFillGradientBlocks(record, r.index, base, s.Fill);
    // Repeated because the gradient blocks have just put new values from the file into the fill,
    // after the first call had checked it.
    MakeSafe(s.Fill, s.Stroke);
    if (const BlockIndexEntry* e = FindBlock(r.index, VectorKeys::PlainText)) {
        BlockFileStruct block(record, BlockStart(base, *e), e->length);
        // The text is cut to the limit, not refused, so a longer one still loads with its
        // beginning.
        d.text = ReadUtf16String(block).left(int(kMaxPathTextUnits));
    }
    ScratchBuffers scratch;
    const BlockIndexEntry* guide = FindBlock(r.index, VectorKeys::GuidePath);
    int guideRevision = PathRevisionTerminated;
    // The plain guide key is looked for first. The sized key may also belong to a vector mask, so
    // there an entry counts only if it comes after the text.
    if (!guide) {
        for (std::size_t i = 0; i < r.index.size() && !guide; ++i)
            if (IsSizedGuidePathEntry(r.index, i))
                guide = &r.index[i];
        guideRevision = PathRevisionSized;
    }
    if (guide) {
        BlockFileStruct block(record, BlockStart(base, *guide), guide->length);
        Scriptable::ptr<DocPath> path(new DocPath);
        ReadDocPathRecordOfRevision(block, guideRevision, *path, scratch);
        d.path = path;
    }
    // The vector mask is looked for among the other entries.
    std::vector<BlockIndexEntry> masks;
    // Without this filter a sized guide path could be taken for the layer's vector mask, as both
    // may be stored under one key.
    for (std::size_t i = 0; i < r.index.size(); ++i)
        if (!IsSizedGuidePathEntry(r.index, i))
            masks.push_back(r.index[i]);
    ReadMasksAndEffects(record, *text, context, masks, base, true);
    d.rendered = EmptyPlane(document);
    // With a reference to a path layer the glyphs are not laid out here, since the record names
    // its path only by id; the reference is noted below.
    if (pathLayerId == 0)
        text->LayoutGlyphs(d, &document.size, scratch, nullptr);
    const int id = InsertReadLayer(layer, r.header, document, selected, parentId);
    // Appends the pair of new layer id and referenced id to one string: layer 12 following path
    // layer 7 adds "12/7;". The pair needs the id that InsertReadLayer returns, so it comes after
    // the insertion, and an id of 0 records nothing.
    if (pathLayerId != 0 && id != 0) {
        MetaDataSection::ptr_t& section = document.GetMetaDataSectionForWrite("/TMP");
        if (!section)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        const QString value = section->GetValue("PathLayerIds").toString() +
                              QStringLiteral("%1/%2;").arg(id).arg(pathLayerId);
        section->SetValue("PathLayerIds", value);
    }
}

// ---- shared with the readers of other revisions and the tools

bool IsSizedGuidePathEntry(const std::vector<BlockIndexEntry>& index, std::size_t position)
{
    // A position past the end is answered with false, so callers need no check of their own.
    if (position >= index.size() || index[position].key != VectorKeys::GuidePathSized)
        return false;
    // For the entries sized key, text, sized key, position 0 gives false, as no text precedes it,
    // and position 2 gives true.
    for (std::size_t i = 0; i < position; ++i)
        if (index[i].key == VectorKeys::PlainText)
            return true;
    return false;
}

// ---- writer entry points

std::int64_t WriteVectorExtension(IlvexFileStruct& file, const IlvexLayerStruct& layer)
{
    const bool vector = layer.typeCode == LayerKeys::Shapes || layer.typeCode == LayerKeys::Text ||
                        layer.typeCode == LayerKeys::TextOnPath;
    // Other kinds have no extension from here and add 0 bytes, so this can be called for any
    // layer.
    if (!vector)
        return 0;
    // The extension is the layer's own data: a record cannot be written
    // without it (or with a text layer that has no document).
    const auto* textLayer = qobject_cast<const TextLayer*>(layer.layer);
    // The type code in the header must match the layer object. A mismatch would put one kind's
    // extension under another kind's code, which a reader would parse as the wrong fields.
    if (!layer.layer || LayerTypeCode(*layer.layer) != layer.typeCode || (textLayer && !textLayer->data))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    if (const auto* shapes = qobject_cast<const ShapesLayer*>(layer.layer))
        return WriteShapesExtension(file, *shapes);
    if (const auto* text = qobject_cast<const TextLayer*>(layer.layer))
        return text->data ? WriteTextExtension(file, *text) : 0;
    if (const auto* onPath = qobject_cast<const TextOnPathLayer*>(layer.layer))
        return WriteTextOnPathExtension(file, *onPath);
    return 0;
}

std::int64_t WriteVectorBlocks(IlvexFileStruct& file, const IlvexLayerStruct& layer, BlockList& list)
{
    // Here a missing or mismatched layer simply adds no blocks. A matching layer of another kind
    // passes this test, fails the three casts below and gives 0 as well.
    if (!layer.layer || LayerTypeCode(*layer.layer) != layer.typeCode)
        return 0;
    if (const auto* shapes = qobject_cast<const ShapesLayer*>(layer.layer))
        return WriteShapesBlocks(file, *shapes, list);
    if (const auto* text = qobject_cast<const TextLayer*>(layer.layer))
        return text->data ? WriteTextBlocks(file, *text, list) : 0;
    if (const auto* onPath = qobject_cast<const TextOnPathLayer*>(layer.layer))
        return WriteTextOnPathBlocks(file, *onPath, list);
    return 0;
}

} // namespace Ilvex::Document::FileFormat::Native
