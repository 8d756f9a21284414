/*
 * Keeps a set of vector paths with their placement and renders them into an antialiased coverage
 * mask. Copies of a DocPath share one data holder, so methods that change the holder mark it stale
 * through GetDataForWrite and then detach it before writing. ApplyTransform works out a new
 * placement, stores it and calls Rasterize, which asks MaskExtent for the covered rectangle, sizes
 * the mask and fills it tile by tile through a scratch image. GetBounds measures the mask lazily,
 * when the holder has been marked stale.
 */
#include "document/objects/DocPath.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/ContentBounds.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/Logging.h"
#include "document/transform/MatrixInverse.h"
#include "document/transform/ThreadScratchImage.h"
#include "datastorage/base/Transform2D.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ilvex::Document {

namespace {

// Positions and extents beyond this never reach an integer conversion.
constexpr double kCoordinateLimit = 1073741824.0; // 2^30
// Largest mask side.
constexpr int64_t kMaskSideLimit = int64_t(1) << 20;

// floor(v) as an int when v is finite and within the coordinate limit.
bool safeFloor(double v, int& out)
{
    // NaN and infinity are refused here because converting them to int is undefined. The limit of
    // 2^30 leaves room for the rounding below and for small sums on the result. On refusal out
    // keeps its old value.
    if (!std::isfinite(v) || std::fabs(v) > kCoordinateLimit)
        return false;
    // Rounds down for negative values too: -0.25 becomes -1, where a plain conversion would give
    // 0.
    out = int(std::floor(v));
    return true;
}

bool safeCeil(double v, int& out)
{
    if (!std::isfinite(v) || std::fabs(v) > kCoordinateLimit)
        return false;
    out = int(std::ceil(v));
    return true;
}

// Blocks the tiles are filled in (see Rasterize).
constexpr int kBlockCols = 256;
constexpr int kBlockRows = 512;

// Written as a negation so that a box with a NaN side counts as empty.
bool isEmptyBox(const DRect& r) { return !(r.left < r.right && r.top < r.bottom); }

// One closed figure of a painter path: its element range and the box of its
// points (control points included, so the box holds the figure).
struct Subpath {
    // Half-open range: end is one past the figure's last element.
    int first = 0, end = 0;
    QRectF box;
};

// Splits at each move element. A path of move, line, line, move, line gives the ranges [0, 3) and
// [3, 5). A box is stored only when the next figure starts or the path ends, since the running
// limits l, t, r and b belong to the figure still open.
std::vector<Subpath> splitSubpaths(const QPainterPath& path)
{
    std::vector<Subpath> out;
    const int n = path.elementCount();
    qreal l = 0, t = 0, r = 0, b = 0;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // The test for an empty list opens a figure even if the first element is not a move, so
        // that out.back() below is always valid.
        if (e.isMoveTo() || out.empty()) {
            if (!out.empty())
                out.back().box = QRectF(QPointF(l, t), QPointF(r, b));
            out.push_back({i, i, {}});
            l = r = e.x;
            t = b = e.y;
        } else {
            l = std::min(l, e.x);
            r = std::max(r, e.x);
            t = std::min(t, e.y);
            b = std::max(b, e.y);
        }
        out.back().end = i + 1;
    }
    // The last figure has no following move to close its box.
    if (!out.empty())
        out.back().box = QRectF(QPointF(l, t), QPointF(r, b));
    return out;
}

// The figures of the path whose boxes meet the given box. A closed figure
// adds nothing to the winding number of points outside its box, so inside
// the box the selection fills exactly as the whole path does; it saves the
// rasteriser from walking every figure of the path for every block. When all
// figures meet the box, the path itself is returned.
const QPainterPath& selectSubpaths(const QPainterPath& path, const std::vector<Subpath>& figures,
                                   const QRectF& box, QPainterPath& out)
{
    // Boxes that merely touch count as meeting, and so does one with NaN sides, because each
    // comparison is then false. Erring this way costs time but drops no figure.
    const auto meets = [&box](const Subpath& f) {
        return !(f.box.right() < box.left() || f.box.left() > box.right() || f.box.bottom() < box.top()
                 || f.box.top() > box.bottom());
    };
    // The returned reference is either the caller's path or out, so it holds only until out is
    // reused for the next block.
    if (std::all_of(figures.begin(), figures.end(), meets))
        return path;
    out.clear();
    // clear does not serve to set the fill rule, and overlapping figures would fill differently
    // under another one, so it is copied from the path.
    out.setFillRule(path.fillRule());
    for (const Subpath& f : figures) {
        if (!meets(f))
            continue;
        for (int i = f.first; i < f.end; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                out.moveTo(e.x, e.y);
            } else if (e.isLineTo()) {
                // A curve is stored as three consecutive elements: the first control point, the
                // second, and the end point. A curve at element 4 reads 5 and 6 as well, and the
                // skip below makes the loop go on at 7.
                out.lineTo(e.x, e.y);
            } else if (e.isCurveTo() && i + 2 < f.end) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element to = path.elementAt(i + 2);
                out.cubicTo(e.x, e.y, c2.x, c2.y, to.x, to.y);
                i += 2;
            }
        }
    }
    return out;
}

} // namespace

// --- data holder ---------------------------------------------------------------

DocPath::sDataHolder::sDataHolder() : paths(new DataStorage::VPaths(QStringLiteral("DocPath"))) {}

// The reference-count base is constructed afresh instead of copied, so a detached holder starts
// with a count of its own. The paths pointer is shared with the source holder, which is why
// Normalize checks the count before editing the paths.
DocPath::sDataHolder::sDataHolder(const sDataHolder& other)
    : RefCounted<MultiThreadedLocks>(),
      Tagged(other),
      paths(other.paths),
      angle(other.angle),
      scaleX(other.scaleX),
      scaleY(other.scaleY),
      shear{other.shear[0], other.shear[1]},
      perspective{other.perspective[0], other.perspective[1]},
      position(other.position),
      mask(other.mask),
      stale(other.stale),
      bounds(other.bounds)
{
}

DocPath::sDataHolder::~sDataHolder() = default;

// Takes only the shape of the transform. Its position and size are left out: position is a
// separate field of the holder, and the size comes from the paths' bounding box.
void DocPath::sDataHolder::setParams(const LayerTransform& p)
{
    angle = p.angle;
    scaleX = p.scaleX;
    scaleY = p.scaleY;
    shear[0] = p.shear[0];
    shear[1] = p.shear[1];
    perspective[0] = p.perspective[0];
    perspective[1] = p.perspective[1];
}

// The result has no geometry yet; callers that need its matrix must call SetGeometry on it first,
// as GetTransform and MaskExtent do.
LayerTransform DocPath::sDataHolder::params() const
{
    LayerTransform p;
    p.angle = angle;
    p.scaleX = scaleX;
    p.scaleY = scaleY;
    p.shear[0] = shear[0];
    p.shear[1] = shear[1];
    p.perspective[0] = perspective[0];
    p.perspective[1] = perspective[1];
    return p;
}

LayerTransform DocPath::sDataHolder::GetTransform(PathContext& context) const
{
    const DRect b = paths ? paths->boundingRect(context) : DRect();
    if (isEmptyBox(b))
        return LayerTransform();
    LayerTransform p = params();
    p.SetGeometry(position, b.width(), b.height());
    return p;
}

// Moves the paths so that their box starts at (0, 0) and puts the offset into position instead.
// With a box starting at (5, 2), the paths shift by (-5, -2), and position becomes the point xf
// maps (5, 2) to, or (5, 2) itself when xf has no size.
DPoint DocPath::sDataHolder::Normalize(const LayerTransform& xf, PathContext& context)
{
    const DRect b = paths ? paths->boundingRect(context) : DRect();
    if (isEmptyBox(b)) {
        position = {0.0, 0.0};
        return position;
    }
    if (b.left != 0.0 || b.top != 0.0) {
        // Other holders may refer to the same paths, and translating them in place would move
        // those too.
        if (paths->refCount() > 1)
            paths = DataStorage::VPaths::clone(*paths);
        paths->translate(DPoint{-b.left, -b.top});
    }
    if (xf.size[0] > 0.0 && xf.size[1] > 0.0) {
        // b still holds the box from before the translation, which is the corner wanted here.
        const QPointF p = xf.matrix.map(QPointF(b.left, b.top));
        const DPoint np{p.x(), p.y()};
        if (!(np == position))
            position = np;
    } else {
        position = {b.left, b.top};
    }
    return position;
}

// Returns false only when the placement cannot be used, so that the caller keeps its mask. Empty
// paths are a success with an empty extent, and placement is then left unwritten.
bool DocPath::sDataHolder::MaskExtent(PathContext& context, IRect& extent, LayerTransform* placement) const
{
    extent = IRect(0, 0, 0, 0);
    const DRect b = paths ? paths->boundingRect(context) : DRect();
    if (isEmptyBox(b))
        return true;

    // Paths to mask coordinates: the mask's sample (0, 0) is the document
    // pixel floor(position).
    int fx = 0, fy = 0;
    if (!safeFloor(position.x, fx) || !safeFloor(position.y, fy)) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: position out of range, mask kept";
        return false;
    }
    // Only the fraction of the position goes into the transform. A position of (10.25, -3.5) has
    // the origin pixel (10, -4) and is drawn at the offset (0.25, 0.5).
    LayerTransform t = params();
    t.SetGeometry(DPoint{position.x - fx, position.y - fy}, b.width(), b.height());
    if (!t.IsInvertible()) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: singular path transform, mask kept";
        return false;
    }

    // Rounding outwards, down at the left and top and up at the right and bottom, keeps pixels
    // that the outline covers only in part.
    const DRect mapped = GPU::TransformRect(t.matrix, b);
    int rl = 0, rt = 0, rr = 0, rb = 0;
    if (!safeFloor(mapped.left, rl) || !safeFloor(mapped.top, rt) || !safeCeil(mapped.right, rr)
        || !safeCeil(mapped.bottom, rb)) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: path extent out of range, mask kept";
        return false;
    }
    // The mask has no samples at negative coordinates, so whatever reaches left of or above its
    // origin is cut off.
    extent = IRect(std::max(rl, 0), std::max(rt, 0), rr, rb);
    if (extent.isEmpty())
        extent = IRect(0, 0, 0, 0);
    if (placement)
        *placement = t;
    return true;
}

// Draws the paths at their current placement. A false return comes before the mask is touched, so
// a refused placement or size leaves the former samples in place.
bool DocPath::sDataHolder::Rasterize(PathContext& context, RectRegion* changed)
{
    using namespace DataStorage;
    const IRect whole(0, 0, mask.width(), mask.height());

    // Nothing to draw: clear the mask.
    const DRect b = paths ? paths->boundingRect(context) : DRect();
    if (isEmptyBox(b)) {
        if (!whole.isEmpty()) {
            fillRect(mask, whole, nullptr);
            if (changed)
                changed->assign(whole);
        }
        return true;
    }

    IRect R;
    LayerTransform t;
    if (!MaskExtent(context, R, &t))
        return false;
    if (R.isEmpty())
        return true;
    const QTransform& forward = t.matrix;
    const QTransform& inverse = t.inverse;

    // Mask size: R's right and bottom (tiles land at R's position), kept while
    // the mask is larger and not much larger, on the 64 grid.
    int64_t needW = R.right, needH = R.bottom;
    // Avoids reallocating for small changes. A need of 1000 x 500 keeps a 1024 x 512 mask (ratio
    // about 1.05), while a need of 300 x 300 replaces a 640 x 640 one (ratio about 4.6) by 320 x
    // 320. The division cannot be by zero, as R is not empty and starts at 0 or later.
    if (!whole.isEmpty() && mask.width() > needW && mask.height() > needH
        && double(mask.width()) * double(mask.height()) / (double(needW) * double(needH)) < 1.6) {
        needW = mask.width();
        needH = mask.height();
    }
    needW = (needW + 63) / 64 * 64;
    needH = (needH + 63) / 64 * 64;
    // Tested in 64 bits before the sides are narrowed to int for the new channel.
    if (needW > kMaskSideLimit || needH > kMaskSideLimit) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: mask of" << needW << "x" << needH
                                             << "refused, mask kept";
        return false;
    }
    if (needW != mask.width() || needH != mask.height()) {
        // A mask without a type yet gets 8-bit samples; otherwise the reallocation keeps the type
        // it had.
        const ChannelType type = mask.type() == ChannelType(0) ? ChannelType_UInt8 : mask.type();
        mask = DataChannel(ISize{int(needW), int(needH)}, type);
    }

    // Starts as everything outside R and later gains the tiles that no path reaches. Together with
    // painted it covers the whole mask, so no sample keeps an old or unset value.
    RectRegion cleared;
    cleared.assign(IRect(0, 0, mask.width(), mask.height()));
    cleared.subtract(R);
    RectRegion painted;

    QImage& scratch = GetThreadScratchImage(ISize{R.width(), R.height()});
    // The scratch image may be smaller than R, in which case R is worked through in several tiles.
    const int tw = std::min(R.width(), scratch.width());
    const int th = std::min(R.height(), scratch.height());
    uchar* bits = scratch.bits();
    const qsizetype bpl = scratch.bytesPerLine();

    // Held by reference while the tiles are drawn, so the paths must not be changed inside the
    // loops.
    const QPainterPath& path = paths->painterPath(context);
    const std::vector<Subpath> figures = splitSubpaths(path);
    QPainterPath part;

    for (int ty = R.top; ty < R.bottom; ty += th) {
        for (int tx = R.left; tx < R.right; tx += tw) {
            const IRect tile = IRect(tx, ty, tx + tw, ty + th).intersected(R);
            // The tile is taken back into path coordinates, so the paths can be tested and filled
            // without mapping each of them.
            const DRect box = GPU::TransformRect(inverse, DRect(tile.left, tile.top, tile.right, tile.bottom));
            const QRectF qbox(box.left, box.top, box.width(), box.height());
            if (isEmptyBox(box) || !std::isfinite(box.width()) || !std::isfinite(box.height()) || path.isEmpty()
                || !path.intersects(qbox)) {
                cleared.add(tile);
                continue;
            }
            // The scratch memory is reused between tiles and calls. Only one byte per sample is
            // cleared, as the memory is used as 8-bit coverage whatever format the image has.
            for (int y = 0; y < tile.height(); ++y)
                std::memset(bits + y * bpl, 0, size_t(tile.width()));
            // Filled block by block, each block its own small device holding
            // only the figures that reach it: the rasteriser's work grows much
            // faster than linearly with the device size and the outline.
            for (int by = tile.top; by < tile.bottom; by += kBlockRows) {
                for (int bx = tile.left; bx < tile.right; bx += kBlockCols) {
                    const IRect block = IRect(bx, by, bx + kBlockCols, by + kBlockRows).intersected(tile);
                    const DRect bbox =
                        GPU::TransformRect(inverse, DRect(block.left, block.top, block.right, block.bottom));
                    // The box is widened to whole units so that rounding in the inverse mapping
                    // cannot lose a figure that just touches the block.
                    const QPainterPath& fill =
                        selectSubpaths(path, figures,
                                       QRectF(QPointF(std::floor(bbox.left), std::floor(bbox.top)),
                                              QPointF(std::ceil(bbox.right), std::ceil(bbox.bottom))),
                                       part);
                    if (fill.isEmpty())
                        continue;
                    // The scratch memory seen as alpha: white over nothing
                    // gives the coverage as a gray image does, without the
                    // gray format's slow colour path.
                    QImage view(bits + (block.top - tile.top) * bpl + (block.left - tile.left), block.width(),
                                block.height(), bpl, QImage::Format_Alpha8);
                    // The painter is declared after the view and so is destroyed before it; its
                    // drawing is finished by the time setData reads the scratch memory.
                    QPainter painter(&view);
                    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    painter.setPen(Qt::NoPen);
                    // The left factor applies first: path to mask coordinates, then to the block's
                    // own origin. In the block at (256, 512), mask point (300, 600) is drawn at
                    // (44, 88).
                    painter.setTransform(forward * QTransform::fromTranslate(-block.left, -block.top));
                    painter.fillPath(fill, QBrush(Qt::white));
                }
            }
            setData(mask, tile, bits, unsigned(bpl));
            painted.add(tile);
        }
    }

    // Reports every rectangle written, not a comparison with the former samples; after a drawing
    // that is the whole mask.
    if (changed) {
        *changed = painted;
        changed->unite(cleared);
    }
    // Painted tiles are taken out first, so that the fill below cannot wipe what was just drawn.
    for (const IRect& r : painted)
        cleared.subtract(r);
    for (const IRect& r : cleared)
        fillRect(mask, r, nullptr);
    return true;
}

// --- DocPath ---------------------------------------------------------------------

DocPath::DocPath() : data_(new sDataHolder())
{
    setObjectName(QStringLiteral("DocPath"));
}

// The copy shares the data holder until one side detaches, so copying a DocPath does not redraw
// anything.
DocPath::DocPath(const DocPath& other)
    : Scriptable(other), id_(other.id_), name_(other.name_), data_(other.data_), thumbnails_(other.thumbnails_)
{
}

DocPath::~DocPath() = default;

Scriptable* DocPath::Clone() const
{
    return new DocPath(*this);
}

// Marks the holder but does not detach it; the caller must follow with DetachData before writing.
// The reference returned is the member itself, so that detaching replaces this path's holder and
// not that of a local copy.
DocPath::DataPtr& DocPath::GetDataForWrite()
{
    data_->stale = true;
    return data_;
}

void DocPath::DetachData(DataPtr& data)
{
    data.detach();
}

IRect DocPath::GetBounds()
{
    sDataHolder& d = *data_;
    if (d.stale) {
        // The cached bounds belong to the holder, which other copies share:
        // every copy computes the same value from the same mask.
        // An empty or all-zero mask has the bounds (0, 0, 0, 0).
        const IRect content = DataStorage::channelContentBounds(d.mask, IRect(0, 0, d.mask.width(), d.mask.height()));
        // Any empty rectangle is stored in one form, so that bounds without content compare equal.
        d.bounds = content.isEmpty() ? IRect(0, 0, 0, 0) : content;
        d.stale = false;
    }
    return d.bounds;
}

bool DocPath::HasPaths() const
{
    return data_->paths && !data_->paths->isEmpty();
}

// With no paths, an empty mask means that everything shows. Any mask with a size, even 1 x 1,
// makes this false, and SetFillWithoutPaths uses just that difference to store its choice.
bool DocPath::ShowsAllWithoutPaths() const
{
    return !HasPaths() && data_->mask.size().isEmpty();
}

void DocPath::SetFillWithoutPaths(bool showAll)
{
    DataPtr& data = GetDataForWrite();
    DetachData(data);
    data->mask = showAll ? DataStorage::DataChannel()
                         : DataStorage::DataChannel(ISize{1, 1}, DataStorage::ChannelType_UInt8);
}

// Changes the position alone and does not redraw the mask.
DocPath::sDataHolder& DocPath::Move(const DPoint& delta)
{
    DataPtr& data = GetDataForWrite();
    DetachData(data);
    data->position = {data->position.x + delta.x, data->position.y + delta.y};
    return *data;
}

bool DocPath::GetThumbnail(QImage& out, int size)
{
    return thumbnails_.Get(out, size);
}

void DocPath::SetThumbnail(const QImage& image, const QString& key)
{
    thumbnails_.Set(image, key);
}

// The key combines the document's serial with this object's serial and id, and is built only while
// the thumbnails still lack one.
void DocPath::LabelThumbnails(int documentSerial)
{
    if (thumbnails_.NeedsKey())
        thumbnails_.SetKey(MakeThumbnailKey(documentSerial, serial(), id_));
}

bool DocPath::ApplyTransform(const DocPath& source, const LayerTransform& xf, PathContext& context)
{
    // Negated comparisons, so that a NaN size is refused along with zero and negative ones.
    if (!(xf.size[0] > 0.0) || !(xf.size[1] > 0.0))
        return false;
    if (!xf.IsInvertible()) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: singular or non-finite transform ignored";
        return false;
    }

    const sDataHolder& src = source.GetData();
    const LayerTransform T = src.GetTransform(context);
    // The source box is taken to start at the origin, as Normalize leaves it; only its size is
    // read from the transform.
    const DRect R(0.0, 0.0, T.size[0], T.size[1]);

    // Work out the new placement before anything is written, so that a
    // refused one leaves the path as it was.
    DPoint newPosition;
    LayerTransform newParams = src.params();
    const uint32_t* direct = context.GetRawBuffer(QStringLiteral("DirectXForm"), 1, false);
    // A nonzero first word in this buffer makes xf replace the source's placement. Otherwise xf is
    // applied on top of it.
    if (direct && direct[0] != 0) {
        const DRect mapped = GPU::TransformRect(xf.matrix, R);
        newPosition = {mapped.left, mapped.top};
        newParams = xf;
    } else {
        // Applied from left to right: path to document, then relative to xf's position, then
        // through xf. With the source at x = 30 and xf at x = 20, the path's origin enters xf at
        // 10.
        const QTransform M = T.matrix * QTransform::fromTranslate(-xf.position.x, -xf.position.y) * xf.matrix;
        QTransform unused;
        // Two invertible transforms can still combine to one that is numerically singular, so the
        // product is tested by itself; the inverse is not needed.
        if (!InvertByCofactors(M, unused)) {
            qCCritical(GetDocumentLogCategory()) << "DocPath: singular combined transform ignored";
            return false;
        }
        const DRect mapped = GPU::TransformRect(M, R);
        // The position is the top left of the mapped box, not the image of the old corner. A
        // quarter turn taking (x, y) to (-y, x) maps a 40 x 20 box to x from -20 to 0, so the new
        // x is -20.
        newPosition = {mapped.left, mapped.top};
        // A plain transform only adds its angle, and the source's scale, shear and perspective
        // stay as they were. The general case splits the combined matrix into parts again.
        if (xf.IsPlain()) {
            newParams.angle = src.angle + xf.angle;
        } else {
            TransformParts d;
            if (!DecomposeTransform(d, QTransform::fromTranslate(xf.pivot.x, xf.pivot.y) * M)) {
                qCCritical(GetDocumentLogCategory()) << "DocPath: transform cannot be decomposed, ignored";
                return false;
            }
            newParams.angle = float(d.angle);
            newParams.scaleX = d.scaleX;
            newParams.scaleY = d.scaleY;
            newParams.shear = d.shear;
            newParams.perspective = d.perspective;
        }
    }
    if (!std::isfinite(newPosition.x) || !std::isfinite(newPosition.y)) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: transformed position not finite, ignored";
        return false;
    }

    // The source's paths are held by reference before this path's holder is
    // detached (source may be this path).
    const DataStorage::VPaths::shared_ptr_t sourcePaths = src.paths;
    DataPtr& data = GetDataForWrite();
    // src may refer to the holder replaced here, so everything taken from it is read before this
    // point.
    DetachData(data);
    data->paths = sourcePaths;
    data->position = newPosition;
    data->setParams(newParams);
    data->Rasterize(context, nullptr);
    data->stale = true;
    return true;
}

} // namespace Ilvex::Document
