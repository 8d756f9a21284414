/*
 * Turns a text element into a list of layer structures, in the order of its runs. ConvertText
 * collects the runs and keeps one OpenBlock at a time: a run that starts a block finishes the
 * previous one and opens a text layer, or a text-on-path layer when its guide is found, and the
 * runs after it are appended there. Finish then applies the placement saved at opening and moves
 * the structure to the output. For a plain text layer a render key grows beside the document, so
 * whatever changes the drawing has to go into both.
 */
#include "document/fileformat/svg/SvgTextElements.h"

#include "datastorage/plane/BufferMgr.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/fileformat/svg/SvgGradient.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgTextRuns.h"
#include "document/objects/DocPath.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <QBrush>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <climits>
#include <optional>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

// A text-on-path layer holds one line of at most this many units.
constexpr int kMaxPathTextUnits = 1 << 20;

struct OpenBlock {
    std::shared_ptr<SVGLayerStruct> structure;
    QTransform placement;
    // Holds Qt alignment flags: 1 left, 2 right, 4 centred.
    int alignment = 1;
    // A text block is laid out once, when it is finished, not once per run
    // appended: the page size held meanwhile.
    bool layoutHeld = false;
    QSizeF page;
    // The structure's render key, so far.
    QByteArray key;
};

// The last font described in a render key, and its description: the runs
// of a text share a few fonts, and describing one is costly.
struct FontDescription {
    std::optional<QFont> font;
    QByteArray text;
};

// Copies the value's raw bytes, so T has to be a plain number or a type without pointers and
// padding; otherwise equal values could give different keys.
template <class T>
void AppendKey(QByteArray& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), int(sizeof value));
}

// What the run adds to the text layer's document, for the render key.
void AppendRunKey(QByteArray& key, FontDescription& described, const QString& text, const QColor& colour,
                  const QFont& font)
{
    // The length goes before the characters, so the runs "ab", "c" and "a", "bc" give different
    // keys.
    AppendKey(key, text.size());
    key.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    AppendKey(key, colour.rgba64());
    // Only the costly toString is saved for a repeated font; its description still goes into the
    // key with each run.
    if (!described.font || !(*described.font == font)) {
        described.font = font;
        described.text = font.toString().toUtf8();
    }
    AppendKey(key, described.text.size());
    key.append(described.text);
}

// Adds the run to the document and the same text, colour and font to the key. An attribute set on
// the format but left out of the key would let texts that look different share one.
void AppendRunText(QTextCursor& cursor, const TextRun& run, OpenBlock& block, FontDescription& described)
{
    QTextCharFormat format = cursor.charFormat();
    // Stays black when the fill is anything but a plain colour.
    QColor colour(Qt::black);
    if (run.fill.userType() == QMetaType::QColor)
        colour = run.fill.value<QColor>();
    format.setForeground(QBrush(colour));
    format.setFont(run.font);
    cursor.insertText(run.text, format);
    AppendRunKey(block.key, described, run.text, colour, run.font);
}

// The shape structure of the path the text follows: the walker's copy of the
// path when it made one, else the shape of that id.
std::shared_ptr<SVGLayerStruct> FindGuide(SvgFileStruct& context, const SvgNodeData& text, const TextRun& run)
{
    std::shared_ptr<SVGLayerStruct> guide;
    // A node set here decides alone: if it has no structure, the id is not tried.
    if (text.textPathNode) {
        const auto found = context.structuresByNode.find(text.textPathNode);
        if (found != context.structuresByNode.end())
            guide = found->second;
    } else {
        const auto found = context.structuresById.find(run.pathReference);
        if (found != context.structuresById.end())
            guide = found->second;
    }
    // A guide without an outline counts as none, and ConvertText then makes a plain text layer of
    // the run.
    if (!guide || guide->kind != SVGLayerStruct::Shapes || !guide->shapeData || !guide->shapeData->paths ||
        guide->shapeData->paths->count() == 0)
        return {};
    return guide;
}

// The guide's outline, which is in document pixels, as the text's own path:
// its box at the origin, placed at the box's top-left.
Scriptable::ptr<DocPath> GuideDocPath(const SVGLayerStruct& guide)
{
    Scriptable::ptr<DocPath> path(new DocPath);
    DocPath::DataPtr& data = path->GetDataForWrite();
    DocPath::DetachData(data);
    // Works on a clone, because Normalize moves the outline to the origin while the guide's shape
    // has to stay in document pixels.
    data->paths = DataStorage::VPaths::clone(*guide.shapeData->paths);
    ScratchBuffers scratch;
    data->Normalize(LayerTransform(), scratch);
    return path;
}

void OpenText(SvgFileStruct& context, OpenBlock& block, QTextCursor& cursor, const TextRun& run, bool hidden,
              FontDescription& described)
{
    auto s = std::make_shared<SVGLayerStruct>();
    s->kind = SVGLayerStruct::Text;
    s->name = run.name;
    s->opacity = 1.0;
    s->hidden = hidden;
    block.placement = run.placement;
    block.alignment = run.alignment;
    s->textData = TextLayer::DataPtr(new TextLayer::sDataHolder(&block.page));
    block.layoutHeld = true;
    s->textData.detach();
    TextLayer::sDataHolder& data = *s->textData;
    data.TextDocument->setUndoRedoEnabled(false);
    data.SetResolution(DPoint(context.resolutionX, context.resolutionY));
    cursor = QTextCursor(data.TextDocument);
    QTextBlockFormat format = cursor.blockFormat();
    format.setProperty(QTextFormat::BlockAlignment, block.alignment);
    cursor.setBlockFormat(format);
    // Alignment and resolution open the key, as they change the drawing even when the runs are
    // equal.
    block.key.clear();
    AppendKey(block.key, block.alignment);
    AppendKey(block.key, data.ResolutionX);
    AppendKey(block.key, data.ResolutionY);
    AppendRunText(cursor, run, block, described);
    block.structure = std::move(s);
}

// Takes font, stroke, spacing and offsets from the block's first run, while the fill is resolved
// from the text element itself. Later runs add only their characters.
void OpenTextOnPath(SvgFileStruct& context, const std::shared_ptr<SvgNodeData>& text, OpenBlock& block,
                    const TextRun& run, const std::shared_ptr<SVGLayerStruct>& guide)
{
    auto s = std::make_shared<SVGLayerStruct>();
    s->kind = SVGLayerStruct::TextOnPath;
    s->name = run.name;
    s->opacity = 1.0;
    s->hidden = IsNodeHidden(*text);
    block.placement = run.placement;
    s->guidePath = guide;
    s->textOnPathData = TextOnPathLayer::DataPtr(new TextOnPathLayer::sDataHolder);
    s->textOnPathData.detach();
    TextOnPathLayer::sDataHolder& data = *s->textOnPathData;
    data.path = GuideDocPath(*guide);
    data.text = run.text.left(kMaxPathTextUnits);
    TextOnPathLayer::sTextStyle& style = data.TextStyle;
    // The layer takes whole points: the resolution keeps the size in pixels
    // that a fractional point size gives.
    const double points = run.font.pointSizeF();
    // For 12.5 points this gives 13, and keep is 12.5 / 13, about 0.96; 13 points at the lowered
    // resolution are as many pixels as 12.5 at the full one. Sizes under half a point still get 1.
    const int whole = std::max(1, int(std::lround(points)));
    const double keep = points > 0 && std::isfinite(points) ? points / whole : 1.0;
    data.Resolution[0] = context.resolutionX * keep;
    data.Resolution[1] = context.resolutionY * keep;
    style.Family = run.font.family();
    style.FontSize = whole;
    style.Weight = run.font.weight();
    style.Italic = run.font.style() != QFont::StyleNormal;
    style.Capitalization = int(run.font.capitalization());
    style.VerticalAlignment = 0;
    // The run's offset points along the path; the layer counts an offset
    // of end-aligned text back from the guide's end.
    style.Offset = run.alignment == 2 ? -std::max(run.offsetX, -INT_MAX) : run.offsetX;
    style.BaselineShift = run.offsetY;
    // Limited before the cast, since converting a double outside the int range is undefined. The
    // fraction is cut towards zero: 2.9 gives 2, -2.9 gives -2.
    style.LetterSpacing = int(std::isfinite(run.letterSpacing)
                                  ? std::clamp(std::trunc(run.letterSpacing), -1e6, 1e6)
                                  : 0.0);
    // From Qt's flags to the layer's numbers: right 2 stays 2, centred 4 becomes 1, the rest 0.
    style.Alignment = run.alignment == 2 ? 2 : run.alignment == 4 ? 1 : 0;
    if (run.strokeColor.isValid()) {
        style.Stroke.Mode = 1;
        style.Stroke.Color = DataStorage::ColorExchange(run.strokeColor);
        style.Stroke.Width = run.strokeWidth;
    }
    FillData& fill = style.Fill;
    // Stays 0, no fill, when the paint is neither a valid colour nor a gradient.
    fill.Mode = 0;
    // The unsigned document size is capped at 1 << 30 so that it fits an int.
    const QVariant paint = ResolveFillPaint(
        context, text, IRect(0, 0, int(std::min<std::uint32_t>(context.documentWidth, 1u << 30)),
                             int(std::min<std::uint32_t>(context.documentHeight, 1u << 30))));
    if (paint.userType() == QMetaType::QColor && paint.value<QColor>().isValid()) {
        fill.Mode = 1;
        fill.Color = DataStorage::ColorExchange(paint.value<QColor>());
    } else if (paint.userType() == GradientTypeId()) {
        const SVG::Gradient gradient = paint.value<SVG::Gradient>();
        fill.Mode = 2;
        fill.Gradient.points = gradient.Stops;
        fill.Gradient.smooth = 100;
        fill.Params.Type = gradient.Type;
        fill.Params.Reverse = false;
        fill.Params.Dither = true;
        fill.Params.OffsetX = gradient.OriginX;
        fill.Params.OffsetY = gradient.OriginY;
        fill.Params.Angle = gradient.Angle;
        fill.Params.Scale = gradient.Scale;
        fill.Params.Aspect = gradient.Aspect;
        fill.AlignWithLayer = false;
    }
    MakeSafe(style.Fill, style.Stroke);
    block.structure = std::move(s);
}

void Finish(OpenBlock& block, std::list<std::shared_ptr<SVGLayerStruct>>& out)
{
    // Nothing is open before the first run, so calling this ahead of each new block needs no test.
    if (!block.structure)
        return;
    // Ends the hold that OpenText began, with the page size kept since then. It comes before the
    // placement, so that the text is laid out by that time.
    if (block.layoutHeld && block.structure->textData)
        block.structure->textData->ResumeLayout(block.page);
    if (block.structure->textOnPathData)
        ScaleTextOnPathResolution(*block.structure, block.placement);
    else if (block.structure->textData) {
        PlaceTextLayer(*block.structure, block.placement, block.alignment);
        const TextPlacement& placed = block.structure->textData->Placement;
        // Rotation, scale, shear and perspective go in, but no position: the same text set
        // elsewhere on the page in the same way gets the same key.
        AppendKey(block.key, placed.RotationAngle);
        AppendKey(block.key, placed.ScaleX);
        AppendKey(block.key, placed.ScaleY);
        AppendKey(block.key, placed.ShearX);
        AppendKey(block.key, placed.ShearY);
        AppendKey(block.key, placed.PerspectiveX);
        AppendKey(block.key, placed.PerspectiveY);
        block.structure->textRenderKey = block.key;
    }
    out.push_back(std::move(block.structure));
    // Clears key, layoutHeld and alignment as well. OpenTextOnPath sets none of them and would
    // otherwise inherit the last block's.
    block = OpenBlock();
}

} // namespace

std::list<std::shared_ptr<SVGLayerStruct>> ConvertText(SvgFileStruct& context,
                                                       const std::shared_ptr<SvgNodeData>& text)
{
    std::list<std::shared_ptr<SVGLayerStruct>> out;
    if (!text)
        return out;
    std::list<TextRun> runs;
    CollectTextRuns(context, runs, text);
    if (runs.empty())
        return out;
    // Belongs to the text layer opened last. OpenText points it at the new document, and runs on a
    // path do not use it.
    QTextCursor cursor;
    OpenBlock block;
    FontDescription described;
    const bool seen = !IsOutOfSight(*text);
    for (const TextRun& run : runs) {
        // A text layer draws each run in one plain colour.
        if (seen && !run.onPath) {
            if (run.fill.userType() == QMetaType::QByteArray && !run.fill.toByteArray().isEmpty())
                context.NotDrawn(QStringLiteral("text paint other than a colour"));
            // A stroke that is fully transparent or has no width would not show, so it is not
            // reported.
            if (run.strokeColor.isValid() && run.strokeColor.alpha() > 0 && run.strokeWidth > 0)
                context.NotDrawn(QStringLiteral("text strokes"));
        }
        // The second test opens a block for the first run even if it is not marked as a start.
        if (run.blockStart || !block.structure) {
            Finish(block, out);
            const std::shared_ptr<SVGLayerStruct> guide = run.onPath ? FindGuide(context, *text, run) : nullptr;
            if (guide)
                OpenTextOnPath(context, text, block, run, guide);
            else
                OpenText(context, block, cursor, run, IsNodeHidden(*text), described);
            continue;
        }
        if (block.structure->textOnPathData) {
            // The layer draws one style; the characters of the other runs
            // still belong to its line.
            QString& line = block.structure->textOnPathData->text;
            // Cut again after each run, so the line stays within 1048576 UTF-16 units however many
            // runs follow.
            line = (line + run.text).left(kMaxPathTextUnits);
        } else {
            AppendRunText(cursor, run, block, described);
        }
    }
    // The loop finishes a block only when the next one starts, so the last is still open here.
    Finish(block, out);
    return out;
}

} // namespace Ilvex::Document::FileFormat
