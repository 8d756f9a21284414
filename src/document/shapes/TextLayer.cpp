// The text layer and its data holder: box sizes, resolution, warp outline,
// placement, and the layer operations (move, transform, validate). The
// render is in TextLayerRender.cpp.

#include "document/shapes/TextLayer.h"

#include "document/Logging.h"
#include "document/model/DocumentData.h"
#include "document/shapes/SafeTextDocument.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/base/Transform2D.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ilvex::Document {

namespace {

constexpr double kEps = 1e-6;
// The largest side of the box that GetSize reports.
constexpr double kSizeLimit = 16000.0;
// Text resolutions beyond this are refused: glyphs would be painted at
// sizes nothing displays.
constexpr double kMaxResolution = 9600.0;

bool finite(double v)
{
    return std::isfinite(v);
}

// Laying text out needs the font database of a GUI application. Without
// one (command-line tools, document tests) the document keeps its text but
// is never laid out: it measures as empty and renders nothing.
bool canLayOut()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("QGuiApplication");
}

// Runs f with the document's undo and redo off, restoring them after.
template <class F>
void withoutUndo(QTextDocument& doc, F&& f)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    f();
    doc.setUndoRedoEnabled(undo);
}

} // namespace

// ---------------------------------------------------------------- placement

bool TextPlacement::IsIdentity() const
{
    return std::fabs(RotationAngle) <= kEps && std::fabs(ScaleX - 1.0) <= kEps && std::fabs(ScaleY - 1.0) <= kEps &&
           std::fabs(ShearX) <= kEps && std::fabs(ShearY) <= kEps && std::fabs(PerspectiveX) <= kEps &&
           std::fabs(PerspectiveY) <= kEps;
}

void TextPlacement::ToTransform(LayerTransform& to) const
{
    to.angle = RotationAngle;
    to.scaleX = ScaleX;
    to.scaleY = ScaleY;
    to.shear = {ShearX, ShearY};
    to.perspective = {PerspectiveX, PerspectiveY};
}

void TextPlacement::FromTransform(const LayerTransform& from)
{
    RotationAngle = from.angle;
    ScaleX = from.scaleX;
    ScaleY = from.scaleY;
    ShearX = from.shear[0];
    ShearY = from.shear[1];
    PerspectiveX = from.perspective[0];
    PerspectiveY = from.perspective[1];
}

// ---------------------------------------------------------------- holder

TextLayer::sDataHolder::sDataHolder() : sDataHolder(nullptr) {}

TextLayer::sDataHolder::sDataHolder(QSizeF* page)
    : PaintDevice(1, 1, QImage::Format_Mono), TextDocument(new SafeTextDocument)
{
    // The options go in before the layout exists, and the layout waits for
    // its paint device: the empty document is laid out once, not once per
    // setting (a reader makes one holder per text layer).
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    TextDocument->setDefaultTextOption(option);
    TextDocument->setIndentWidth(40);
    TextDocument->setDocumentMargin(0);
    QSizeF held;
    HoldLayout(page ? *page : held);
    if (canLayOut())
        TextDocument->documentLayout()->setPaintDevice(&PaintDevice);
    if (!page)
        ResumeLayout(held);
}

TextLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : RefCounted<MultiThreadedLocks>(), Tagged(), Antialias(other.Antialias), BoxWidth(other.BoxWidth),
      BoxHeight(other.BoxHeight), ResolutionX(other.ResolutionX), ResolutionY(other.ResolutionY),
      PaintDevice(other.PaintDevice), TextDocument(other.TextDocument->cloneSafe()), Placement(other.Placement),
      BoxPosition(other.BoxPosition), Warp(other.Warp), WarpPath(other.WarpPath), WarpBounds(other.WarpBounds),
      Pixels(other.Pixels)
{
    withoutUndo(*TextDocument, [&] {
        if (!canLayOut())
            return;
        TextDocument->documentLayout()->setPaintDevice(&PaintDevice);
        if (!TextDocument->isEmpty())
            TextDocument->setDefaultTextOption(TextDocument->defaultTextOption());
    });
    TextDocument->setUndoRedoEnabled(other.TextDocument->isUndoRedoEnabled());
}

TextLayer::sDataHolder::~sDataHolder()
{
    delete TextDocument;
}

QSizeF TextLayer::sDataHolder::GetRawSize() const
{
    if (BoxWidth > 0.0 && BoxHeight > 0.0)
        return QSizeF(BoxWidth, BoxHeight);
    return canLayOut() ? TextDocument->size() : QSizeF();
}

DPoint TextLayer::sDataHolder::GetSize() const
{
    const QSizeF raw = GetRawSize();
    double w = raw.width(), h = raw.height();
    if (Warp.IsActive() && w > 0.0 && h > 0.0) {
        w = WarpBounds[2] - WarpBounds[0];
        h = WarpBounds[3] - WarpBounds[1];
    }
    if (!(w > 0.0) || !(h > 0.0))
        return DPoint{0.0, 0.0};
    return DPoint{std::min(w, kSizeLimit), std::min(h, kSizeLimit)};
}

void TextLayer::sDataHolder::GetLayerTransform(LayerTransform& out, const DPoint& position) const
{
    out = LayerTransform();
    Placement.ToTransform(out);
    const DPoint size = GetSize();
    out.SetGeometry(position, size.x, size.y);
}

void TextLayer::sDataHolder::SetResolution(const DPoint& dpi)
{
    const auto safe = [](double v) { return finite(v) && v > 0.0 && v <= kMaxResolution ? v : 72.0; };
    const double x = safe(dpi.x), y = safe(dpi.y);
    if (std::fabs(x - ResolutionX) <= kEps && std::fabs(y - ResolutionY) <= kEps)
        return;
    ResolutionX = x;
    ResolutionY = y;
    PaintDevice.setDotsPerMeterX(DotsPerMetre(x));
    PaintDevice.setDotsPerMeterY(DotsPerMetre(y));
    Relayout();
}

void TextLayer::sDataHolder::HoldLayout(QSizeF& page)
{
    // The document layout lays nothing out while the page size is null
    // (both sides 0; QSizeF() is -1 x -1, which lays out without bounds).
    page = TextDocument->pageSize();
    TextDocument->setPageSize(QSizeF(0.0, 0.0));
}

void TextLayer::sDataHolder::ResumeLayout(const QSizeF& page)
{
    TextDocument->setPageSize(page);
}

void TextLayer::sDataHolder::Relayout()
{
    if (!canLayOut())
        return;
    withoutUndo(*TextDocument, [&] {
        TextDocument->documentLayout()->setPaintDevice(&PaintDevice);
        TextDocument->setDefaultTextOption(TextDocument->defaultTextOption());
    });
}

bool TextLayer::sDataHolder::UpdateWarp()
{
    const std::array<double, 4> old = WarpBounds;
    if (Warp.IsActive()) {
        const QSizeF raw = GetRawSize();
        if (!(raw.width() > 0.0) || !(raw.height() > 0.0)) {
            WarpPath = QPainterPath();
            WarpBounds = {0.0, 0.0, 0.0, 0.0};
            return old[0] != 0.0 || old[1] != 0.0 || old[2] != 0.0 || old[3] != 0.0;
        }
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRect(QRectF(0.0, 0.0, raw.width(), raw.height()));
        ApplyTextWarp(path, Warp, 0.0, 0.0, raw.width(), raw.height());
        WarpPath = path;
        const QRectF b = path.boundingRect();
        WarpBounds = {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
        return WarpBounds != old;
    }
    if (!(old[0] < old[2]) || !(old[1] < old[3]))
        return false;
    WarpPath = QPainterPath();
    WarpBounds = {0.0, 0.0, 0.0, 0.0};
    return true;
}

std::array<double, 4> TextLayer::sDataHolder::WarpRect(const std::array<double, 4>& rect) const
{
    const QSizeF raw = GetRawSize();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(QRectF(QPointF(rect[0], rect[1]), QPointF(rect[2], rect[3])));
    ApplyTextWarp(path, Warp, 0.0, 0.0, raw.width(), raw.height());
    const QRectF b = path.boundingRect();
    return {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

DPoint TextLayer::sDataHolder::GetTopLeft() const
{
    if (Placement.IsIdentity())
        return DPoint{BoxPosition.x + WarpBounds[0], BoxPosition.y + WarpBounds[1]};
    LayerTransform xf;
    Placement.ToTransform(xf);
    const QSizeF raw = GetRawSize();
    xf.SetGeometry(BoxPosition, raw.width(), raw.height());
    const DRect r = xf.MapRect(DRect(WarpBounds[0], WarpBounds[1], WarpBounds[2], WarpBounds[3]));
    return DPoint{r.left, r.top};
}

namespace {

// A glyph run whose outline the warp spreads over more than this many
// pixels (judged on its own points, before any subdivision) is not drawn:
// filling it takes the rasteriser seconds for every tile it crosses, as it
// walks the whole outline once per band. The strongest settings of the
// warp controls spread a line of 80 glyphs in a 9000-pixel box over up to
// 3.5 million; a damaged file's percentages go far beyond.
constexpr double kMaxWarpedLength = double(1 << 22);

// The length of the polygon through all of the path's points mapped,
// control points included; moves start a new polygon.
double mappedLength(const QPainterPath& p, const TextWarpMap& map)
{
    double length = 0.0;
    QPointF last;
    for (int i = 0, n = p.elementCount(); i < n; ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        const QPointF q = map(float(e.x), float(e.y));
        if (i > 0 && !e.isMoveTo())
            length += std::hypot(q.x() - last.x(), q.y() - last.y());
        last = q;
    }
    return length;
}

// The glyph runs a warper has bent. A render draws the whole document once
// per tile, so every tile hands the warper the same runs, in coordinates
// that differ from tile to tile only in their last bits (the tile's
// translation is taken out again). The bend reads every point in single
// precision, so a run is told by its elements' types and single-precision
// coordinates: a kept run is exactly what a new bend would give, and each
// is bent once per render. At most kMaxKeptElements elements are kept.
class BentRuns {
public:
    static constexpr std::size_t kMaxKeptElements = std::size_t(1) << 21;

    // The key of an outline: its fill rule, then per element its type and
    // the bits of its coordinates in single precision.
    static std::vector<std::uint32_t> keyOf(const QPainterPath& p)
    {
        std::vector<std::uint32_t> key;
        key.reserve(1 + 3 * std::size_t(p.elementCount()));
        key.push_back(std::uint32_t(p.fillRule()));
        for (int i = 0, n = p.elementCount(); i < n; ++i) {
            const QPainterPath::Element e = p.elementAt(i);
            key.push_back(std::uint32_t(e.type));
            key.push_back(bits(e.x));
            key.push_back(bits(e.y));
        }
        return key;
    }
    const QPainterPath* find(const std::vector<std::uint32_t>& key, std::size_t hash) const
    {
        const auto range = runs_.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second.first == key)
                return &it->second.second;
        return nullptr;
    }
    void keep(std::vector<std::uint32_t>&& key, std::size_t hash, const QPainterPath& bent)
    {
        const std::size_t size = key.size() / 3 + std::size_t(bent.elementCount());
        if (elements_ + size > kMaxKeptElements)
            return;
        elements_ += size;
        runs_.emplace(hash, std::make_pair(std::move(key), bent));
    }
    static std::size_t hashOf(const std::vector<std::uint32_t>& key)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint32_t v : key)
            h = (h ^ v) * 1099511628211ull;
        return std::size_t(h);
    }

private:
    // Through a volatile float, as the bend rounds its points.
    static std::uint32_t bits(double v)
    {
        volatile float f = float(v);
        const float g = f;
        std::uint32_t b;
        std::memcpy(&b, &g, sizeof b);
        return b;
    }

    std::unordered_multimap<std::size_t, std::pair<std::vector<std::uint32_t>, QPainterPath>> runs_;
    std::size_t elements_ = 0;
};

} // namespace

std::function<void(QPainterPath&, int)> TextLayer::sDataHolder::CreateWarper() const
{
    const QPointF offset(-WarpBounds[0], -WarpBounds[1]);
    const TextWarp warp = Warp;
    const QSizeF raw = GetRawSize();
    const TextWarpMap map(warp, 0.0, 0.0, raw.width(), raw.height());
    auto kept = std::make_shared<BentRuns>();
    return [offset, warp, raw, map, kept](QPainterPath& outline, int) {
        // A style the map does not know leaves the outline as it is.
        if (!map.valid()) {
            outline.translate(offset);
            return;
        }
        std::vector<std::uint32_t> key = BentRuns::keyOf(outline);
        const std::size_t hash = BentRuns::hashOf(key);
        if (const QPainterPath* bent = kept->find(key, hash)) {
            outline = *bent;
            return;
        }
        if (mappedLength(outline, map) > kMaxWarpedLength) {
            qCWarning(GetDocumentLogCategory()) << "TextLayer: the warp spreads a glyph run over more than"
                                                << kMaxWarpedLength << "pixels, not drawn";
            outline = QPainterPath();
        } else {
            ApplyTextWarp(outline, warp, 0.0, 0.0, raw.width(), raw.height());
            outline.translate(offset);
        }
        kept->keep(std::move(key), hash, outline);
    };
}

bool TextLayer::sDataHolder::MakeSafe()
{
    bool changed = false;
    auto fix = [&](double& v, double def) {
        if (!finite(v)) {
            v = def;
            changed = true;
        }
    };
    fix(BoxWidth, 0.0);
    fix(BoxHeight, 0.0);
    fix(BoxPosition.x, 0.0);
    fix(BoxPosition.y, 0.0);
    fix(Placement.ScaleX, 1.0);
    fix(Placement.ScaleY, 1.0);
    fix(Placement.ShearX, 0.0);
    fix(Placement.ShearY, 0.0);
    fix(Placement.PerspectiveX, 0.0);
    fix(Placement.PerspectiveY, 0.0);
    if (!std::isfinite(Placement.RotationAngle)) {
        Placement.RotationAngle = 0.0f;
        changed = true;
    }
    for (double& b : WarpBounds)
        fix(b, 0.0);
    return changed;
}

void TextLayer::sDataHolder::RenderAll(RectRegion* changed)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = -1;
    Render(RectRegion(), nullptr, context, changed);
}

// ---------------------------------------------------------------- layer

TextLayer::TextLayer() : data(new sDataHolder)
{
    setObjectName(QStringLiteral("TextLayer"));
}

TextLayer::TextLayer(const DataPtr& holder) : data(holder)
{
    setObjectName(QStringLiteral("TextLayer"));
    InvalidateBounds();
}

TextLayer::TextLayer(const TextLayer& src) : Layer(src), data(src.data) {}

TextLayer::~TextLayer() = default;

Scriptable* TextLayer::Clone() const
{
    return new TextLayer(*this);
}

void TextLayer::SetData(const DataPtr& holder)
{
    data = holder;
    InvalidateBounds();
}

LayerTransform TextLayer::GetTransform(ScratchBuffers&) const
{
    LayerTransform xf;
    data->GetLayerTransform(xf, position);
    return xf;
}

void TextLayer::Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags)
{
    Layer::Move(delta, canvas, scratch, flags);
    if (!data)
        return;
    data.detach();
    data->BoxPosition = DPoint{data->BoxPosition.x + delta.x, data->BoxPosition.y + delta.y};
}

void TextLayer::ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize&, ScratchBuffers& scratch,
                               unsigned, DataStorage::ProgressData*)
{
    if (!(xf.size[0] > 0.0) || !(xf.size[1] > 0.0))
        return;
    const auto* from = qobject_cast<const TextLayer*>(&source);
    if (!from || !from->data || !data)
        return;
    // The source holder may be this layer's own: keep it alive through the
    // detach.
    const DataPtr srcData = from->data;
    const sDataHolder& src = *srcData;
    LayerTransform old;
    src.GetLayerTransform(old, from->position);
    const DPoint size = data->GetSize();
    const DRect box(0.0, 0.0, size.x, size.y);
    InvalidateBounds();
    data.detach();
    sDataHolder& d = *data;
    d.MakeSafe();

    if (const std::uint8_t* dpi = scratch.GetRawBuffer8(QStringLiteral("DPI"), sizeof(double), false)) {
        double v;
        std::memcpy(&v, dpi, sizeof v);
        if (finite(v) && std::fabs(v - d.ResolutionY) > kEps)
            d.SetResolution(DPoint{v, v});
    }

    const QSizeF raw = src.GetRawSize();
    const DRect warpBox(-src.WarpBounds[0], -src.WarpBounds[1], raw.width() - src.WarpBounds[0],
                        raw.height() - src.WarpBounds[1]);
    auto place = [&](const QTransform& m) {
        const DRect r = GPU::TransformRect(m, box);
        SetPosition(DPoint{r.left, r.top});
        if (d.Warp.IsActive()) {
            const DRect b = GPU::TransformRect(m, warpBox);
            d.BoxPosition = DPoint{b.left, b.top};
        } else {
            d.BoxPosition = position;
        }
    };
    const std::uint32_t* direct = scratch.GetRawBuffer(QStringLiteral("DirectXForm"), 1, false);
    if (direct && *direct != 0) {
        place(xf.matrix);
        d.Placement.FromTransform(xf);
    } else {
        QTransform m = old.matrix * QTransform::fromTranslate(-xf.position.x, -xf.position.y) * xf.matrix;
        place(m);
        const bool rotationOnly = std::fabs(xf.scaleX - 1.0) <= kEps && std::fabs(xf.scaleY - 1.0) <= kEps &&
                                  std::fabs(xf.shear[0]) <= kEps && std::fabs(xf.shear[1]) <= kEps &&
                                  std::fabs(xf.perspective[0]) <= kEps && std::fabs(xf.perspective[1]) <= kEps;
        if (rotationOnly) {
            d.Placement = src.Placement;
            d.Placement.RotationAngle = src.Placement.RotationAngle + xf.angle;
        } else {
            m = QTransform::fromTranslate(old.pivot.x, old.pivot.y) * m;
            TransformParts parts;
            if (!DecomposeTransform(parts, m))
                parts = TransformParts();
            d.Placement.RotationAngle = float(parts.angle);
            d.Placement.ScaleX = parts.scaleX;
            d.Placement.ScaleY = parts.scaleY;
            d.Placement.ShearX = parts.shear[0];
            d.Placement.ShearY = parts.shear[1];
            d.Placement.PerspectiveX = parts.perspective[0];
            d.Placement.PerspectiveY = parts.perspective[1];
        }
    }
    d.RenderAll(nullptr);
    InvalidateBounds();
}

const DataStorage::PixelPlane* TextLayer::GetPixels() const
{
    return &data->Pixels;
}

void TextLayer::UpdateBounds(const IRect* changed)
{
    CalcContentBoundsOf(&data->Pixels, changed);
}

void TextLayer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    Layer::Validate(doc, onlyIfStale);
    if (onlyIfStale || !data)
        return;
    const DataStorage::PixelPlane& pixels = data->Pixels;
    const std::uint32_t wanted = doc.channelSet & 0x3fffeu;
    if (pixels.channelMask(0x3fffeu) == wanted && pixels.commonType() == doc.channelType &&
        pixels.profile() == doc.profile)
        return;
    DataStorage::PixelPlane converted(wanted, doc.channelType, pixels.size(), doc.profile);
    if (pixels.width() > 0 && pixels.height() > 0)
        converted.convertFrom(pixels, pixels.rect(), IPoint{0, 0});
    data.detach();
    data->Pixels = std::move(converted);
}

void TextLayer::Accept(LayerVisitor& visitor)
{
    visitor.VisitTextLayer(this);
}

void SetUpTextLayer(TextLayer& layer, const TextLayerSetup& setup)
{
    TextLayer::DataPtr holder(new TextLayer::sDataHolder);
    layer.SetData(holder);
    TextLayer::sDataHolder& d = *layer.data;
    QTextDocument& doc = *d.TextDocument;
    doc.setUndoRedoEnabled(false);
    d.BoxWidth = setup.boxWidth;
    d.BoxHeight = setup.boxHeight;
    d.Placement = setup.placement;
    d.BoxPosition = setup.boxPosition;
    d.MakeSafe();
    if (d.BoxWidth > 0.0 && d.BoxHeight > 0.0)
        doc.setTextWidth(d.BoxWidth);
    d.SetResolution(setup.resolution);
    d.Antialias = setup.antialias;
    QFont font = setup.font;
    font.setStyleStrategy(QFont::StyleStrategy(setup.antialias ? QFont::PreferAntialias | QFont::PreferQuality
                                                                : QFont::NoAntialias | QFont::PreferQuality));
    doc.setDefaultFont(font);
    doc.setHtml(setup.html);
    doc.setUndoRedoEnabled(true);
    d.Warp = setup.warp;
    if (d.Warp.IsActive())
        d.UpdateWarp();
    layer.SetPosition(d.Warp.IsActive() ? d.GetTopLeft() : d.BoxPosition);
}

TextLayer* MakeTextLayer(const TextLayerSetup& setup, std::uint32_t channelMask, DataStorage::ChannelType type,
                         const DataStorage::ProfilePtr& profile)
{
    auto* layer = new TextLayer;
    SetUpTextLayer(*layer, setup);
    TextLayer::sDataHolder& d = *layer->data;
    d.Pixels = DataStorage::PixelPlane(channelMask, type, ISize{0, 0}, profile);
    d.RenderAll(nullptr);
    layer->InvalidateBounds();
    return layer;
}

} // namespace Ilvex::Document
