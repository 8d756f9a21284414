// Text and text-on-path layers as SVG text.

#include "document/fileformat/svg/SvgWriter.h"

#include "datastorage/paths/VPaths.h"
#include "datastorage/plane/BufferMgr.h"
#include "document/fileformat/svg/SvgGradient.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgLength.h"
#include "document/objects/DocPath.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/ShapesLayer.h"
#include "document/shapes/TextLayer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// One stretch of equally formatted text, later one tspan. The block's position, box and line width
// are repeated on each of its runs, but WriteText uses them only for the run marked firstInBlock.
struct TextRunOut {
    QString text;
    bool firstInBlock = false;
    QPointF blockPosition;
    QRectF blockBox;
    // The natural width of the block's widest line.
    double lineWidth = 0;
    QColor colour;
    // Zero when the format sets no size of its own.
    double pointSize = 0;
    QString family;
    int weight = 50;
    QFont font;
    QTextCharFormat format;
};

// Walks the blocks in order and gives one run per change of format. Blocks without text add no
// run, yet the alignment returned is that of the very first block, even if it is empty.
std::vector<TextRunOut> CollectRuns(QTextDocument& document, int& firstAlignment)
{
    std::vector<TextRunOut> runs;
    firstAlignment = 0;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (first) {
            firstAlignment = int(block.blockFormat().alignment());
            first = false;
        }
        const QTextLayout* layout = block.layout();
        const QPointF position = layout ? layout->position() : QPointF();
        const QRectF box = layout ? layout->boundingRect() : QRectF();
        double lineWidth = 0;
        // A block without a layout or without lines keeps a width of 0, which puts its anchor at
        // the line's start.
        for (int i = 0; layout && i < layout->lineCount(); ++i)
            lineWidth = std::max(lineWidth, layout->lineAt(i).naturalTextWidth());
        bool blockStart = true;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Neighbouring fragments are joined only inside a block. The first run of the next
            // block must stand alone, even in the same format, since it carries the position of
            // that block.
            if (!blockStart && !runs.empty() && runs.back().format == format) {
                runs.back().text += fragment.text();
                continue;
            }
            TextRunOut run;
            run.text = fragment.text();
            run.firstInBlock = blockStart;
            run.blockPosition = position;
            run.blockBox = box;
            run.lineWidth = lineWidth;
            run.colour = format.foreground().style() != Qt::NoBrush ? format.foreground().color() : QColor(Qt::black);
            run.pointSize = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0.0;
            run.family = format.fontFamily();
            run.weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : 50;
            run.font = format.font();
            run.format = format;
            runs.push_back(run);
            // Cleared only after a run was stored, so skipping invalid fragments does not lose the
            // block's start.
            blockStart = false;
        }
    }
    return runs;
}

// The cases are QFont's whole-number stretch factors, where CSS has 62.5 or 87.5 percent. Only
// exact matches count: 100, but also 90, gives "normal".
const char* StretchKeyword(int stretch)
{
    switch (stretch) {
    case 50:
        return "ultra-condensed";
    case 62:
        return "extra-condensed";
    case 75:
        return "condensed";
    case 87:
        return "semi-condensed";
    case 112:
        return "semi-expanded";
    case 125:
        return "expanded";
    case 150:
        return "extra-expanded";
    case 200:
        return "ultra-expanded";
    default:
        return "normal";
    }
}

// Keeps NaN and infinity out of the numbers that are written.
double Finite(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

// The text element carries rotation, skew and scale as its transform, while x and y are written in
// the units inside that transform. Positions are therefore worked out in document pixels first and
// then taken back through mapG. Each run becomes a tspan, and only the first run of a block may
// state a new position.
void SvgWriter::WriteText(const SVGLayerStruct& s)
{
    if (!s.textData || !s.textData->TextDocument)
        return;
    const TextLayer::sDataHolder& data = *s.textData;
    int alignment = 0;
    const std::vector<TextRunOut> runs = CollectRuns(*data.TextDocument, alignment);
    // Left before BeginText, so a layer without text adds no element.
    if (runs.empty())
        return;
    const std::shared_ptr<SVG::Text> text = BeginText();
    SetName(*text, s.name);
    MarkHidden(*text, s);
    // A point text grows from its anchor: the written x of each line
    // stands there, at the line's right end or its middle (the layout keeps
    // the lines of a box without a set size at its left edge).
    double anchorShare = 0;
    // A box with a set size gets no anchor, so its lines are written from their left ends.
    if (data.BoxWidth <= 0 || data.BoxHeight <= 0) {
        if (alignment & Qt::AlignRight) {
            text->SetAttribute("text-anchor", QByteArray("end"));
            anchorShare = 1;
        } else if (alignment & Qt::AlignHCenter) {
            text->SetAttribute("text-anchor", QByteArray("middle"));
            anchorShare = 0.5;
        }
    }
    const TextPlacement& p = data.Placement;
    const double theta = Finite(p.RotationAngle, 0) * kRadiansPerDegree;
    const double kx = Finite(p.ShearX, 0);
    const double ky = Finite(p.ShearY, 0);
    const double scaleX = Finite(p.ScaleX, 1);
    const double scaleY = Finite(p.ScaleY, 1);
    // A missing resolution counts as 72 dots per inch, at which a point is a pixel.
    const double resX = data.ResolutionX > 0 ? data.ResolutionX : 72.0;
    const double resY = data.ResolutionY > 0 ? data.ResolutionY : 72.0;
    const double c = std::cos(theta);
    const double sn = std::sin(theta);
    // F = R K S (column vectors).
    auto mapF = [&](double x, double y) {
        const double sx = x * scaleX;
        const double sy = y * scaleY;
        const double kxv = sx + kx * sy;
        const double kyv = ky * sx + sy;
        return QPointF(c * kxv - sn * kyv, sn * kxv + c * kyv);
    };
    // Font sizes are written in inches, which SVG takes as 96 units, while the layout counts in
    // dots of its own resolution. At 72 dots and scale 1 the factor is 0.75: a 12 point font is
    // 1/6 inch, or 16 units, and comes out as 12 pixels.
    const double spx = resX * scaleX / 96.0;
    const double spy = resY * scaleY / 96.0;
    // G = diag(1/s'x, 1/s'y) [[1, -kx], [-ky, 1]] R(-theta).
    auto mapG = [&](const QPointF& v) {
        const double rx = c * v.x() + sn * v.y();
        const double ry = -sn * v.x() + c * v.y();
        const double kxv = rx - kx * ry;
        const double kyv = -ky * rx + ry;
        return QPointF(spx != 0 ? kxv / spx : 0.0, spy != 0 ? kyv / spy : 0.0);
    };
    const DPoint size = data.GetSize();
    // The first run's font size in pixels, used as the height of the text box above the first
    // baseline.
    const double e = resY * runs.front().pointSize / 72.0;
    double mx = 0;
    double my = 0;
    bool any = false;
    // Maps the four corners of the text box and keeps the smallest x and y, the top left of the
    // box as it appears once transformed. The first corner sets both values, so no start value can
    // distort the minimum.
    for (const QPointF corner : {QPointF(0, -e), QPointF(0, size.y - e), QPointF(size.x, -e), QPointF(size.x, size.y - e)}) {
        const QPointF m = mapF(corner.x(), corner.y());
        mx = any ? std::min(mx, m.x()) : m.x();
        my = any ? std::min(my, m.y()) : m.y();
        any = true;
    }
    // The shift that brings that top left to the layer's position. For an unrotated 12 point text
    // at 72 dots, my is -12, so a layer at (50, 100) gets d = (50, 112), its first baseline.
    const QPointF d(s.position.x - mx, s.position.y - my);
    // The anchor's distance from the line's start in user units (along the
    // text's own x axis).
    auto anchorX = [&](const TextRunOut& run) {
        return anchorShare == 0 ? 0.0 : Finite(mapG(mapF(anchorShare * run.lineWidth, 0)).x(), 0);
    };
    const QPointF at = mapG(d) + QPointF(anchorX(runs.front()), 0);
    text->SetAttribute("x", Finite(at.x(), 0));
    text->SetAttribute("y", Finite(at.y(), 0));
    // The order matters: the transforms are appended as rotation, skew, scale, so that the scale
    // acts on the text first, as in mapF.
    AppendRotate(*text, theta * kDegreesPerRadian);
    AppendSkew(*text, std::atan(kx) * kDegreesPerRadian, std::atan(ky) * kDegreesPerRadian);
    AppendScale(*text, spx, spy);

    // The position against which a block decides whether it has to write x or y. It starts at the
    // point already written on the text element, so a first block at the layout's origin writes
    // neither.
    QPointF current = d;
    for (const TextRunOut& run : runs) {
        const std::shared_ptr<SVG::Tspan> tspan = AddTspan(run.text);
        tspan->SetFill(QVariant::fromValue(run.colour));
        tspan->SetAttribute("font-size", LengthToVariant(SVG::Length{SVG::Length::Inch, run.pointSize / 72.0}));
        tspan->SetAttribute("font-family", run.family);
        tspan->SetAttribute("font-weight", QByteArray(WeightKeyword(run.weight)));
        const QFont::Style style = run.font.style();
        tspan->SetAttribute("font-style", QByteArray(style == QFont::StyleItalic    ? "italic"
                                                     : style == QFont::StyleOblique ? "oblique"
                                                                                    : "normal"));
        tspan->SetAttribute("font-stretch", QByteArray(StretchKeyword(run.font.stretch())));
        // One keyword is written, with strike-out before underline before overline. A run that is
        // both struck out and underlined is written as line-through.
        tspan->SetAttribute("text-decoration", QByteArray(run.font.strikeOut()   ? "line-through"
                                                          : run.font.underline() ? "underline"
                                                          : run.font.overline()  ? "overline"
                                                                                 : "none"));
        if (run.firstInBlock) {
            const QPointF b = run.blockPosition + d;
            const QPointF g = mapG(b);
            if (b.x() != current.x())
                tspan->SetAttribute("x", Finite(g.x() + anchorX(run), 0));
            // current keeps its y, so a block writes its own y unless it lies at the top of the
            // layout.
            if (b.y() != current.y())
                tspan->SetAttribute("y", Finite(g.y(), 0));
            // The x moves on by the block's width, so the next block at the same left edge differs
            // from it and states its x again.
            current.setX(current.x() + run.blockBox.width());
        }
    }
    EndText();
}

// Writes the guide into the definitions first and then the text that refers to it. If no usable
// guide results, the same text is written without a path. Both ways out after BeginText must call
// EndText.
void SvgWriter::WriteTextOnPath(const SVGLayerStruct& s, const ISize& documentSize)
{
    if (!s.textOnPathData)
        return;
    const TextOnPathLayer::sDataHolder& data = *s.textOnPathData;
    const TextOnPathLayer::sTextStyle& style = data.TextStyle;
    ScratchBuffers scratch;

    // The guide in document pixels, written once into the definitions.
    QByteArray guideId;
    if (data.path) {
        const DocPath::sDataHolder& guide = data.path->GetData();
        if (guide.paths && guide.paths->count() > 0) {
            // The guide is cloned because the transform is applied in place and must not reach the
            // layer's own path.
            DataStorage::VPaths::shared_ptr_t placed(DataStorage::VPaths::clone(*guide.paths));
            const LayerTransform xf = guide.GetTransform(scratch);
            for (int i = 0; i < placed->count(); ++i)
                if (DataStorage::VPath* path = placed->pathForWrite(i))
                    path->transform(xf.matrix, false);
            bool closed = false;
            const std::vector<OutlinePoint> points = CollectOutline(*placed, closed);
            // One coordinate that is not finite makes the whole guide unusable. guideId then stays
            // empty, which the code below reads as having no guide.
            const bool finite = std::all_of(points.begin(), points.end(), [](const OutlinePoint& p) {
                return std::isfinite(p.x) && std::isfinite(p.y);
            });
            if (!points.empty() && points.front().type == 0 && finite) {
                QString id;
                // The counter moves on with each try, so a taken id is passed over: if SVG::Guide0
                // is in use, SVG::Guide1 is tried next.
                do
                    id = QStringLiteral("SVG::Guide%1").arg(guideIds_++);
                while (!usedIds_.insert(id).second);
                guideId = id.toUtf8();
                // A path inside the definitions is not drawn and only serves as a target for
                // references. The definitions must be closed before BeginText, or the text would
                // end up in them as well.
                const std::shared_ptr<SVG::GroupNode> defs = BeginDefs();
                const std::shared_ptr<SVG::Path> path = AddPath();
                path->SetAttribute("id", guideId);
                path->SetAttribute("d", PathDataText(points, DPoint(0, 0), closed));
                EndDefs();
            }
        }
    }

    const std::shared_ptr<SVG::Text> text = BeginText();
    SetName(*text, s.name);
    MarkHidden(*text, s);
    if (style.Stroke.Mode != 0) {
        text->SetStroke(style.Stroke.Color.ToQColor(CMM::cProfile::ptr_t()));
        text->SetAttribute("stroke-width", style.Stroke.Width);
    }
    // The plain colour is also what remains for gradient types other than 0 and 1.
    QVariant paint = QVariant::fromValue(style.Fill.Color.ToQColor(CMM::cProfile::ptr_t()));
    if (style.Fill.Mode == 0) {
        paint = QVariant::fromValue(QColor());
    } else if (style.Fill.Mode == 2 && (style.Fill.Params.Type == 0 || style.Fill.Params.Type == 1)) {
        double x0 = 0;
        double y0 = 0;
        double x1 = documentSize.width;
        double y1 = documentSize.height;
        // The gradient spans the whole document unless it is aligned with the layer. In that case
        // the bounds are cut to whole pixels towards zero before the position is added: a left
        // edge of 10.8 at position 5 gives 15.
        if (style.Fill.AlignWithLayer) {
            const DRect b = data.GetBounds(scratch);
            x0 = std::trunc(b.left) + s.position.x;
            y0 = std::trunc(b.top) + s.position.y;
            x1 = std::trunc(b.right) + s.position.x;
            y1 = std::trunc(b.bottom) + s.position.y;
        }
        paint = GradientPaint(style.Fill, x0, y0, x1, y1, true, nullptr);
    }
    const double resolution = data.Resolution[0] > 0 && std::isfinite(data.Resolution[0]) ? data.Resolution[0] : 72;
    text->SetAttribute("font-family", style.Family);
    // There is no scaling transform here, so the resolution goes into the size itself. 12 points
    // at 72 dots give 0.125 inch, which is 12 units at 96 to the inch. At 300 dots they give 50
    // units.
    text->SetAttribute("font-size",
                       LengthToVariant(SVG::Length{SVG::Length::Inch, resolution / 96.0 * style.FontSize / 72.0}));
    text->SetAttribute("font-weight", QByteArray(WeightKeyword(style.Weight)));
    text->SetFill(paint);
    text->SetAttribute("font-style", QByteArray(style.Italic ? "italic" : "normal"));
    if (guideId.isEmpty()) {
        AddTspan(data.text);
        EndText();
        return;
    }
    // Along the guide. startOffset is the distance along it, in user units,
    // of the text's anchor point where the layer placed the text (its start,
    // middle or end, the layer's offset included), and the run's textLength
    // the length the layer laid the text out with: aligning the text again
    // needs no measure of its own. Spread text is anchored at its start and
    // as long as the spread. A text of which nothing is placed keeps the
    // anchor of its alignment within the used part of the guide.
    const std::shared_ptr<SVG::TextOnPath> along = BeginTextPath();
    along->SetAttribute("xlink:href", "#" + guideId);
    QByteArray anchor = "start";
    if (style.Alignment == 1)
        anchor = "middle";
    else if (style.Alignment == 2)
        anchor = "end";
    double placedStart = 0;
    double placedLength = 0;
    // Only a span with finite start and length counts as placed. The two numbers must not be used
    // otherwise.
    const bool placed = data.GetPlacedSpan(scratch, placedStart, placedLength) && std::isfinite(placedStart) &&
                        std::isfinite(placedLength);
    if (placed) {
        const double share = style.Alignment == 1 ? 0.5 : style.Alignment == 2 ? 1.0 : 0.0;
        // The offset names the anchor point, not the start of the text. A span from 40 with length
        // 100 gives 40, 90 or 140 for start, middle and end.
        along->SetAttribute("startOffset", placedStart + share * placedLength);
    } else {
        const double start = Finite(data.RangeStart, 0.0);
        const double end = Finite(data.RangeEnd, 1.0);
        // The range is in fractions of the guide, hence the percentage: 0.2 to 0.8 with middle
        // alignment gives 50 percent.
        const double offset = style.Alignment == 1 ? (start + end) / 2.0 : style.Alignment == 2 ? end : start;
        along->SetAttribute("startOffset", LengthToVariant(SVG::Length{SVG::Length::Percent, offset * 100.0}));
    }
    along->SetAttribute("text-anchor", anchor);
    // Negated because y grows downwards in SVG, while a positive shift raises the text.
    if (style.BaselineShift != 0)
        along->SetAttribute("dy", -style.BaselineShift);
    if (style.LetterSpacing != 0)
        along->SetAttribute("letter-spacing", style.LetterSpacing);
    const std::shared_ptr<SVG::Tspan> run = AddTspan(data.text);
    if (placed && placedLength > 0)
        run->SetAttribute("textLength", placedLength);
    // The inner element is closed before the text that holds it.
    EndTextPath();
    EndText();
}

} // namespace Ilvex::Document::FileFormat
