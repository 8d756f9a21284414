#include "document/fileformat/svg/SvgLayerBuild.h"

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/BufferMgr.h"
#include "document/combine/LayerCombiner.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/ShapeLimits.h"
#include "document/fileformat/svg/SvgFileStruct.h"
#include "document/shapes/VectorRender.h"
#include "document/fileformat/svg/SvgLayerStruct.h"
#include "document/fileformat/svg/SvgNodeData.h"
#include "document/fileformat/svg/SvgShapeElements.h"
#include "document/fileformat/svg/SvgTextElements.h"
#include "document/fileformat/svg/SvgValues.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/LayerTransform.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/shapes/SafeTextDocument.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/Transform2D.h"

#include <QLocale>
#include <QPainterPath>
#include <QStringList>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::FileFormat {

namespace {


// Name, flags, blend channels and combiner of every layer made here. The
// default flag word keeps the layer visible with its mask link and cache
// bits as every new layer has them.
void SetUpLayer(Layer& layer, const SVGLayerStruct& s, const DocumentData& document, double opacity)
{
    layer.SetName(s.name);
    layer.SetVisible(!s.hidden);
    layer.SetBlendChannels(document.channelSet & ~std::uint32_t(0x4000));
    Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(2);
    combiner->SetOpacity(float(std::isfinite(opacity) ? opacity : 1.0));
    layer.SetCombiner(combiner);
}

DataStorage::PixelPlane EmptyDocumentPlane(const DocumentData& document)
{
    return DataStorage::PixelPlane(document.channelSet, document.channelType, ISize(0, 0), document.profile);
}

// The group of that id (0 the root), or null.
const LayerGroup* GroupOf(const DocumentData& document, int id)
{
    if (id == 0)
        return document.root.get();
    return qobject_cast<const LayerGroup*>(document.FindLayer(id).get());
}

// Each layer is appended below its group's children; ConvertChildren turns
// the appended run over when the group is done, so that the last element
// drawn ends on top. Inserting each on top would move every sibling once per
// layer, which a drawing of thousands of elements in one group makes
// quadratic. The ids are given in the same order either way.
int Insert(DocumentData& document, Layer* made, int parentId)
{
    Layer::ptr_t layer(made);
    const LayerGroup* group = GroupOf(document, parentId);
    const int last = group && !group->children.empty() && group->children.back() ? group->children.back()->id : 0;
    if (last == 0)
        return document.AddLayer(layer, parentId, 0, 1);
    return document.AddLayer(layer, parentId, last, 2);
}

std::size_t ChildCount(const DocumentData& document, int parentId)
{
    const LayerGroup* group = GroupOf(document, parentId);
    return group ? group->children.size() : 0;
}

// The children appended since there were `before` of them, last first, on
// top of the ones that were there: as inserting each on top would leave them.
void PutAppendedOnTop(DocumentData& document, int parentId, std::size_t before)
{
    if (ChildCount(document, parentId) <= before)
        return;
    LayerGroup* group = nullptr;
    if (parentId == 0) {
        document.root.detach();
        group = document.root.get();
    } else {
        Layer::ptr_t& slot = document.FindLayerForWrite(parentId);
        slot.detach();
        group = qobject_cast<LayerGroup*>(slot.get());
    }
    if (!group || group->children.size() <= before)
        return;
    std::vector<Layer::ptr_t>& children = group->children;
    std::reverse(children.begin() + std::ptrdiff_t(before), children.end());
    std::rotate(children.begin(), children.begin() + std::ptrdiff_t(before), children.end());
}

void ConvertChildren(SvgFileStruct& context, const SVGLayerStruct& parent, DocumentData& document, int parentId,
                     DataStorage::ProgressData* progress);

// Every subpath ends where it starts.
bool AllClosed(const DataStorage::VPath& path)
{
    const auto& elements = path.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].type != DataStorage::VPath::MoveTo)
            continue;
        std::size_t end = i + 1;
        while (end < elements.size() && elements[end].type != DataStorage::VPath::MoveTo)
            ++end;
        const DPoint a = elements[i].point();
        const DPoint b = elements[end - 1].point();
        if (end - i > 1 && (std::abs(a.x - b.x) > DataStorage::PathEpsilon || std::abs(a.y - b.y) > DataStorage::PathEpsilon))
            return false;
    }
    return true;
}

// A shape whose raster would pass the limit reaches far beyond the canvas:
// its outlines are cut to the canvas, with room for the stroke, so that it
// draws what the canvas shows. An open outline that is stroked cannot be
// cut so (the cut would be stroked); false then, and the shape stays.
bool CutToCanvas(ShapesLayer::sDataHolder& data, const ISize& canvas)
{
    if (!data.paths)
        return false;
    const bool stroked = data.stroke.Mode != 0 && data.stroke.Width > 0;
    const double room = 2.0 * std::max(0.0, double(data.GetStrokeMargin())) + 2.0;
    QPainterPath window;
    window.addRect(QRectF(-room, -room, canvas.width + 2 * room, canvas.height + 2 * room));
    DataStorage::VPaths::shared_ptr_t cut(new DataStorage::VPaths(data.paths->name()));
    for (const auto& path : data.paths->paths()) {
        if (!path)
            continue;
        if (stroked && !AllClosed(*path))
            return false;
        QPainterPath whole;
        path->toPainterPath(whole);
        const QPainterPath kept = whole.intersected(window);
        std::vector<DataStorage::VPath::Element> elements;
        elements.reserve(std::size_t(kept.elementCount()));
        for (int i = 0; i < kept.elementCount(); ++i) {
            const QPainterPath::Element e = kept.elementAt(i);
            elements.push_back({e.x, e.y, std::int32_t(e.type)});
        }
        DataStorage::VPath::shared_ptr_t clipped(new DataStorage::VPath(*path));
        clipped->setElements(std::move(elements));
        clipped->setWindingFill(kept.fillRule() == Qt::WindingFill);
        cut->append(clipped);
    }
    data.paths = cut;
    return true;
}

// The part of the segment from a to b inside the window, by its two ends'
// parameters along it; false when none is.
bool ClipSegment(const DPoint& a, const DPoint& b, const QRectF& window, double& t0, double& t1)
{
    t0 = 0.0;
    t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - window.left(), window.right() - a.x, a.y - window.top(), window.bottom() - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Every point of the outline on one line: its fill covers nothing.
bool Collinear(const std::vector<DataStorage::VPath::Element>& elements, std::size_t from, std::size_t to)
{
    const DPoint o = elements[from].point();
    std::size_t i = from + 1;
    while (i < to && std::hypot(elements[i].x - o.x, elements[i].y - o.y) <= DataStorage::PathEpsilon)
        ++i;
    if (i >= to)
        return true;
    const double dx = elements[i].x - o.x, dy = elements[i].y - o.y;
    const double length = std::hypot(dx, dy);
    for (std::size_t k = i + 1; k < to; ++k)
        if (std::abs((elements[k].x - o.x) * dy - (elements[k].y - o.y) * dx) / length > DataStorage::PathEpsilon)
            return false;
    return true;
}

// A stroke reaching far beyond the canvas is drawn only where it can show:
// of each open outline, every straight segment is cut to a window that keeps
// more than the stroke's reach around the canvas, and every curve whose
// points all lie beyond one of its sides is left out; the pieces left are
// outlines of their own. Their new ends lie on the window, so the caps and
// joins there stay off the canvas, and the canvas shows what it showed.
// Closed outlines stay whole. False (nothing changed) for a dashed stroke,
// whose dashes would start again at each piece, for an open outline whose
// fill covers an area, and when nothing was cut.
bool CutStrokeToCanvas(ShapesLayer::sDataHolder& data, const ISize& canvas)
{
    if (!data.paths || data.stroke.Mode == 0 || data.stroke.Style != Qt::SolidLine)
        return false;
    const double room = 2.0 * std::max(0.0, double(data.GetStrokeMargin())) + 2.0;
    const QRectF window(-room, -room, canvas.width + 2 * room, canvas.height + 2 * room);
    using Element = DataStorage::VPath::Element;
    DataStorage::VPaths::shared_ptr_t cut(new DataStorage::VPaths(data.paths->name()));
    bool changed = false;
    DataStorage::VPath::shared_ptr_t model;
    for (const auto& path : data.paths->paths()) {
        if (!path)
            continue;
        if (!model)
            model = path;
        const std::vector<Element>& in = path->elements();
        std::vector<Element> out;
        for (std::size_t start = 0; start < in.size();) {
            std::size_t end = start + 1;
            while (end < in.size() && in[end].type != DataStorage::VPath::MoveTo)
                ++end;
            const DPoint first = in[start].point(), final = in[end - 1].point();
            const bool closed = end - start > 1 && std::abs(first.x - final.x) <= DataStorage::PathEpsilon &&
                                std::abs(first.y - final.y) <= DataStorage::PathEpsilon;
            if (in[start].type != DataStorage::VPath::MoveTo || closed) {
                out.insert(out.end(), in.begin() + std::ptrdiff_t(start), in.begin() + std::ptrdiff_t(end));
                start = end;
                continue;
            }
            if (data.fill.Mode != 0 && !Collinear(in, start, end))
                return false;
            DPoint at = first;
            bool open = false; // a piece is being drawn, ending at `at`
            for (std::size_t i = start + 1; i < end;) {
                if (in[i].type == DataStorage::VPath::CurveTo && i + 2 < end) {
                    const DPoint c1 = in[i].point(), c2 = in[i + 1].point(), to = in[i + 2].point();
                    const double xs[4] = {at.x, c1.x, c2.x, to.x}, ys[4] = {at.y, c1.y, c2.y, to.y};
                    if (*std::max_element(xs, xs + 4) >= window.left() && *std::min_element(xs, xs + 4) <= window.right() &&
                        *std::max_element(ys, ys + 4) >= window.top() && *std::min_element(ys, ys + 4) <= window.bottom()) {
                        if (!open)
                            out.push_back({at.x, at.y, DataStorage::VPath::MoveTo});
                        out.insert(out.end(), in.begin() + std::ptrdiff_t(i), in.begin() + std::ptrdiff_t(i + 3));
                        open = true;
                    } else {
                        open = false;
                        changed = true;
                    }
                    at = to;
                    i += 3;
                    continue;
                }
                const DPoint to = in[i].point();
                double t0 = 0.0, t1 = 1.0;
                if (ClipSegment(at, to, window, t0, t1)) {
                    const DPoint a{at.x + t0 * (to.x - at.x), at.y + t0 * (to.y - at.y)};
                    const DPoint b{at.x + t1 * (to.x - at.x), at.y + t1 * (to.y - at.y)};
                    if (!open || t0 > 0.0) {
                        out.push_back({a.x, a.y, DataStorage::VPath::MoveTo});
                        changed = changed || t0 > 0.0;
                    }
                    out.push_back({b.x, b.y, DataStorage::VPath::LineTo});
                    open = t1 >= 1.0;
                    changed = changed || !open;
                } else {
                    open = false;
                    changed = true;
                }
                at = to;
                ++i;
            }
            // A lone point draws where it is, or nowhere.
            if (end - start == 1) {
                if (window.contains(QPointF(first.x, first.y)))
                    out.push_back(in[start]);
                else
                    changed = true;
            }
            start = end;
        }
        if (out.empty())
            continue;
        DataStorage::VPath::shared_ptr_t kept(new DataStorage::VPath(*path));
        kept->setElements(std::move(out));
        cut->append(kept);
    }
    if (!changed)
        return false;
    if (cut->paths().empty()) {
        // Nothing of it shows: one point off the canvas keeps the layer.
        DataStorage::VPath::shared_ptr_t point(new DataStorage::VPath(*model));
        point->setElements({Element{window.left(), window.top(), DataStorage::VPath::MoveTo}});
        cut->append(point);
    }
    data.paths = cut;
    return true;
}

void ConvertGroupStructure(SvgFileStruct& context, SVGLayerStruct& s, DocumentData& document, int parentId,
                           DataStorage::ProgressData* progress)
{
    Scriptable::ptr<LayerGroup> group(new LayerGroup);
    SetUpLayer(*group, s, document, s.opacity);
    const int id = Insert(document, group.get(), parentId);
    if (id == 0)
        return;
    ConvertChildren(context, s, document, id, progress);
}

void ConvertShapesStructure(SvgFileStruct& context, SVGLayerStruct& s, DocumentData& document, int parentId,
                            DataStorage::ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    if (!s.shapeData)
        return;
    Scriptable::ptr<ShapesLayer> shapes(new ShapesLayer);
    SetUpLayer(*shapes, s, document, s.opacity);
    shapes->SetLocks(0);
    // Shared data are copied before the layer takes them.
    s.shapeData.detach();
    shapes->data = s.shapeData;
    s.shapeData->rendered = EmptyDocumentPlane(document);
    ScratchBuffers scratch;
    // A shape without a finite box gives no layer; one whose raster would
    // pass the limit of the canvas is cut to the canvas, and when that
    // cannot be done fails the load.
    LayerTransform placement;
    DRect b = s.shapeData->paths ? s.shapeData->paths->boundingRect(scratch) : DRect();
    const double margin = 2.0 * std::max(0.0, double(s.shapeData->GetStrokeMargin())) + 2.0;
    const double w = b.right - b.left + margin;
    const double h = b.bottom - b.top + margin;
    if (!std::isfinite(w) || !std::isfinite(h)) {
        context.LeftOut(QStringLiteral("shape \"%1\" without a finite box left out").arg(s.name));
        return;
    }
    // A stroke whose raster would be far larger than the canvas is drawn
    // where the canvas shows it: a long line costs what it covers there.
    const double canvasArea = double(document.size.width) * double(document.size.height);
    if (w * h > std::max(4.0 * canvasArea, double(1 << 22)) && CutStrokeToCanvas(*s.shapeData, document.size))
        b = s.shapeData->paths->boundingRect(scratch);
    const double cutW = b.right - b.left + margin, cutH = b.bottom - b.top + margin;
    if (cutW * cutH > double(VectorRasterLimit(&document.size)) && CutToCanvas(*s.shapeData, document.size))
        b = s.shapeData->paths->boundingRect(scratch);
    if (b.left < b.right && b.top < b.bottom)
        placement.SetGeometry(s.shapeData->position, b.right - b.left, b.bottom - b.top);
    s.shapeData->UpdateBounds(*shapes, placement, scratch);
    CheckShapeRaster(*s.shapeData, document.size, scratch, QStringLiteral("SVG shape \"%1\"").arg(s.name));
    s.shapeData->Render(&document.size, scratch, nullptr);
    s.layerId = std::uint32_t(Insert(document, shapes.get(), parentId));
}

// Pixel box of the placed picture, or false when it has no area, is not
// finite or would pass the layer size limit.
bool TargetSize(const QTransform& placement, const ISize& size, ISize& target)
{
    const DRect box = GPU::TransformRect(placement, DRect(0, 0, size.width, size.height));
    const double x0 = std::floor(box.left);
    const double y0 = std::floor(box.top);
    const double x1 = std::ceil(box.right);
    const double y1 = std::ceil(box.bottom);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    if (!(x1 - x0 >= 1) || !(y1 - y0 >= 1) || std::abs(x0) > 1e9 || std::abs(y0) > 1e9 ||
        !IsImageSizeAllowed(std::int64_t(std::min(x1 - x0, 1e12)), std::int64_t(std::min(y1 - y0, 1e12))))
        return false;
    target = ISize(int(x1) - int(x0), int(y1) - int(y0));
    return true;
}

void ConvertImageStructure(SVGLayerStruct& s, DocumentData& document, int parentId,
                           DataStorage::ProgressData* progress)
{
    if (!s.pixels || s.pixels->width() <= 0 || s.pixels->height() <= 0)
        return;
    // A placement that cannot be inverted (a picture squeezed to no width
    // or height) gives no layer.
    bool invertible = false;
    const QTransform inverse = s.placement.inverted(&invertible);
    ISize target;
    if (!invertible || !TargetSize(s.placement, s.pixels->size(), target)) {
        qCWarning(FileFormatLog) << "SVG: image" << s.name << "not placed (singular or too large)";
        return;
    }
    Scriptable::ptr<RasterLayer> raster(new RasterLayer);
    SetUpLayer(*raster, s, document, s.opacity);
    raster->SetLocks(0);
    raster->SetPixels(s.pixels);
    raster->SetPositionInt(s.position);
    raster->SetMaskOffset(IPoint(0, 0));

    LayerTransform xf;
    xf.position = DPoint(0, 0);
    xf.size = {double(s.pixels->width()), double(s.pixels->height())};
    xf.matrix = s.placement;
    xf.inverse = inverse;
    ScratchBuffers scratch;
    const Scriptable::ptr<RasterLayer> source(new RasterLayer(*raster));
    raster->ApplyTransform(*source, xf, target, scratch, 4096, progress);
    s.layerId = std::uint32_t(Insert(document, raster.get(), parentId));
}

void ConvertTextStructure(SvgFileStruct& context, const std::shared_ptr<SVGLayerStruct>& structure,
                          DocumentData& document, int parentId, DataStorage::ProgressData* progress)
{
    SVGLayerStruct& s = *structure;
    DataStorage::ProgressStage stage(progress);
    if (!s.textData)
        return;
    s.textData.detach();
    Scriptable::ptr<TextLayer> text(new TextLayer(s.textData));
    SetUpLayer(*text, s, document, 1.0);
    text->SetLocks(0);
    text->SetMaskOffset(IPoint(0, 0));
    if (s.textData->TextDocument)
        s.textData->TextDocument->setUndoRedoEnabled(true);
    const DPoint position(s.position.x, s.position.y);
    s.textData->BoxPosition = position;
    text->SetPosition(position);
    // A layer whose document, placement and resolution are those of one
    // rendered before has its pixels (their tiles shared): the layer sits at
    // a whole pixel, so the rendering is the same.
    const auto rendered =
        s.textRenderKey.isEmpty() ? context.renderedTexts.end() : context.renderedTexts.find(s.textRenderKey);
    if (rendered != context.renderedTexts.end() && rendered->second && rendered->second->textData) {
        s.textData->Pixels = rendered->second->textData->Pixels;
    } else {
        s.textData->Pixels = EmptyDocumentPlane(document);
        QAbstractTextDocumentLayout::PaintContext paint;
        paint.cursorPosition = -1;
        paint.palette = QPalette();
        s.textData->Render(RectRegion(), &document.size, paint, nullptr);
        if (!s.textRenderKey.isEmpty())
            context.renderedTexts.emplace(s.textRenderKey, structure);
    }
    s.layerId = std::uint32_t(Insert(document, text.get(), parentId));
}

void ConvertTextOnPathStructure(SVGLayerStruct& s, DocumentData& document, int parentId)
{
    if (!s.textOnPathData)
        return;
    Scriptable::ptr<TextOnPathLayer> text(new TextOnPathLayer);
    SetUpLayer(*text, s, document, 1.0);
    text->SetLocks(0);
    text->SetPositionInt(s.position);
    s.textOnPathData.detach();
    text->SetData(s.textOnPathData);
    s.textOnPathData->rendered = EmptyDocumentPlane(document);
    // Laid out along its guide now: that also moves the layer to its text,
    // which the structure's position does not know.
    if (s.textOnPathData->path) {
        ScratchBuffers scratch;
        text->LayoutGlyphs(*s.textOnPathData, &document.size, scratch, nullptr);
    }
    s.layerId = std::uint32_t(Insert(document, text.get(), parentId));
}

void ConvertStructure(SvgFileStruct& context, const std::shared_ptr<SVGLayerStruct>& s, DocumentData& document,
                      int parentId, DataStorage::ProgressData* progress)
{
    switch (s->kind) {
    case SVGLayerStruct::Group:
        ConvertGroupStructure(context, *s, document, parentId, progress);
        break;
    case SVGLayerStruct::Shapes:
        ConvertShapesStructure(context, *s, document, parentId, progress);
        break;
    case SVGLayerStruct::Image:
        ConvertImageStructure(*s, document, parentId, progress);
        break;
    case SVGLayerStruct::Text:
        ConvertTextStructure(context, s, document, parentId, progress);
        break;
    case SVGLayerStruct::TextOnPath:
        ConvertTextOnPathStructure(*s, document, parentId);
        break;
    default:
        break;
    }
}

bool TakesAStep(int kind)
{
    return kind == SVGLayerStruct::Group || kind == SVGLayerStruct::Shapes || kind == SVGLayerStruct::Image ||
           kind == SVGLayerStruct::Text || kind == SVGLayerStruct::TextOnPath;
}

void ConvertChildren(SvgFileStruct& context, const SVGLayerStruct& parent, DocumentData& document, int parentId,
                     DataStorage::ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    const double w = parent.children.empty() ? 1.0 : 1.0 / double(parent.children.size());
    const std::size_t before = ChildCount(document, parentId);
    for (const auto& child : parent.children) {
        if (!child || !TakesAStep(child->kind))
            continue;
        if (progress)
            progress->setStepWeight(w);
        ConvertStructure(context, child, document, parentId, progress);
    }
    PutAppendedOnTop(document, parentId, before);
}

} // namespace

namespace {

// The reader's languages for systemLanguage: the system's, English where
// the system names none.
const QStringList& ReaderLanguages()
{
    static const QStringList languages = [] {
        QStringList list;
        for (const QString& name : QLocale::system().uiLanguages())
            if (!name.isEmpty() && name != QLatin1String("C") && name != QLatin1String("POSIX"))
                list.append(name.toLower().replace(QLatin1Char('_'), QLatin1Char('-')));
        if (list.isEmpty())
            list.append(QStringLiteral("en"));
        return list;
    }();
    return languages;
}

// A language of the list names one of the reader's, or the language of one
// ("en" holds for "en-us").
bool LanguageHolds(const QByteArray& list)
{
    for (const QByteArray& piece : list.split(',')) {
        const QString wanted = QString::fromUtf8(piece.trimmed()).toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        if (wanted.isEmpty())
            continue;
        for (const QString& language : ReaderLanguages())
            if (language == wanted || language.startsWith(wanted + QLatin1Char('-')) ||
                wanted.startsWith(language + QLatin1Char('-')))
                return true;
    }
    return false;
}

// The conditional attributes of a switch's child: every language it names
// is tried, no extension is supported, and a feature list holds unless it is
// empty.
bool ConditionsHold(SvgFileStruct& context, const SvgNodeData& node)
{
    const auto given = [&](const char* name) { return node.attributes.count(QByteArray(name)) > 0; };
    const auto text = [&](const char* name) {
        return ReadValueBytes(context, GetAttribute(node, QByteArray(name))).simplified();
    };
    if (given("requiredExtensions"))
        return false;
    if (given("requiredFeatures") && text("requiredFeatures").isEmpty())
        return false;
    if (given("systemLanguage") && !LanguageHolds(text("systemLanguage")))
        return false;
    return true;
}

} // namespace

void BuildLayerStructures(SvgFileStruct& context, SVGLayerStruct& parent, const std::shared_ptr<SvgNodeData>& node)
{
    // A switch draws only its first child whose conditions hold.
    const bool isSwitch = node && node->tag == "switch";
    for (std::size_t i = 0; node && i < node->children.size(); ++i) {
        const std::shared_ptr<SvgNodeData> child = node->children[i];
        if (!child || child->tag.isEmpty())
            continue;
        if (isSwitch) {
            if (child->tag == "title" || child->tag == "desc" || child->tag == "metadata" ||
                !ConditionsHold(context, *child))
                continue;
            i = node->children.size();
        }
        if (child->tag == "text") {
            for (auto& s : ConvertText(context, child)) {
                // The walker's own copy of the path a text follows is the
                // text's guide, not a layer of its own.
                if (s->guidePath && child->textPathNode) {
                    auto& siblings = parent.children;
                    siblings.erase(std::remove(siblings.begin(), siblings.end(), s->guidePath), siblings.end());
                }
                parent.children.push_back(std::move(s));
            }
            continue;
        }
        if (auto s = ConvertElement(context, child))
            parent.children.push_back(std::move(s));
    }
}

void ConvertStructuresToLayers(SvgFileStruct& context, DocumentData& document, EditState& state,
                               DataStorage::ProgressData* progress)
{
    if (!context.root || context.root->children.empty()) {
        // Said by what it was: pictures that did not decode, or nothing.
        for (const QString& cause : context.LeftOutCauses())
            if (cause.startsWith(QLatin1String("embedded picture")) || cause.startsWith(QLatin1String("linked image")))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "None of the drawing's pictures can be read!"));
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "The drawing has nothing to draw!"));
    }
    ConvertChildren(context, *context.root, document, 0, progress);
    state.selectedLayers.push_back(1);
}

} // namespace Ilvex::Document::FileFormat
