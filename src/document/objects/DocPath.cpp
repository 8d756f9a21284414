#include "document/objects/DocPath.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/Logging.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Ilvex::Document {

namespace {

// The single-precision 1e-6 the placement thresholds compare against.
constexpr double kEps = double(1e-6f);
// Positions and extents beyond this never reach an integer conversion.
constexpr double kCoordinateLimit = 1073741824.0; // 2^30
// Largest mask side.
constexpr int64_t kMaskSideLimit = int64_t(1) << 20;
constexpr int kThumbnailSide = 256;

// 3 x 3 matrix for row vectors: p' = p * m, translation in row 2.
struct Mat3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    static Mat3 translation(double tx, double ty)
    {
        Mat3 r;
        r.m[2][0] = tx;
        r.m[2][1] = ty;
        return r;
    }
    static Mat3 from(const QTransform& t)
    {
        Mat3 r;
        r.m[0][0] = t.m11(); r.m[0][1] = t.m12(); r.m[0][2] = t.m13();
        r.m[1][0] = t.m21(); r.m[1][1] = t.m22(); r.m[1][2] = t.m23();
        r.m[2][0] = t.m31(); r.m[2][1] = t.m32(); r.m[2][2] = t.m33();
        return r;
    }
    QTransform toQTransform() const
    {
        return QTransform(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    }
    // this applied first, then b.
    Mat3 operator*(const Mat3& b) const
    {
        Mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return r;
    }
};

bool rotates(float angle) { return std::fabs(angle) > 1e-6f; }

// The placement without its final translation: minus the pivot, scale, shear,
// projective weight, rotation. Each factor only when it is not the identity.
Mat3 linearPart(const PathPlacement& p)
{
    Mat3 m;
    if (rotates(p.angle)) {
        const double a = double(p.angle) * 0.017453292519943295;
        const double c = std::cos(a), s = std::sin(a);
        Mat3 r;
        r.m[0][0] = c; r.m[0][1] = s;
        r.m[1][0] = -s; r.m[1][1] = c;
        m = r * m;
    }
    if (std::fabs(p.perspective[0]) > kEps || std::fabs(p.perspective[1]) > kEps) {
        Mat3 q;
        q.m[0][2] = p.perspective[0];
        q.m[1][2] = p.perspective[1];
        m = q * m;
    }
    if (std::fabs(p.shear[0]) > kEps || std::fabs(p.shear[1]) > kEps) {
        Mat3 k;
        k.m[0][1] = p.shear[1];
        k.m[1][0] = p.shear[0];
        m = k * m;
    }
    if (std::fabs(p.scaleX - 1.0) > kEps || std::fabs(p.scaleY - 1.0) > kEps) {
        Mat3 s;
        s.m[0][0] = p.scaleX;
        s.m[1][1] = p.scaleY;
        m = s * m;
    }
    const DPoint pivot = p.pivot();
    if (pivot.x != 0.0 || pivot.y != 0.0)
        m = Mat3::translation(-pivot.x, -pivot.y) * m;
    return m;
}

bool isFinite(const QTransform& t)
{
    const double v[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

// floor(v) as an int when v is finite and within the coordinate limit.
bool safeFloor(double v, int& out)
{
    if (!std::isfinite(v) || std::fabs(v) > kCoordinateLimit)
        return false;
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

bool isEmptyBox(const DRect& r) { return !(r.left < r.right && r.top < r.bottom); }

// The per-thread 8-bit image tiles are painted into: each side the larger of
// the current and the requested one, kept within 256 to 2048.
QImage& scratchImage(int width, int height)
{
    thread_local QImage image;
    int w = image.isNull() ? width : std::max(image.width(), width);
    int h = image.isNull() ? height : std::max(image.height(), height);
    w = std::clamp(w, 256, 2048);
    h = std::clamp(h, 256, 2048);
    if (image.isNull() || image.width() != w || image.height() != h)
        image = QImage(w, h, QImage::Format_Grayscale8);
    return image;
}

// Bounding box of the non-zero samples; empty (all zero) when there are none.
IRect nonZeroBounds(const DataStorage::DataChannel& channel)
{
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    const int es = channel.elementSize();
    std::vector<uint8_t> buffer(size_t(64 * 64 * es));
    const uint8_t zero[16] = {};
    for (int slot = 0; slot < channel.tileCount(); ++slot) {
        const IRect tr = channel.validTileRect(slot);
        if (tr.isEmpty())
            continue;
        if (channel.isTileUniform(slot)) {
            uint8_t value[16] = {};
            channel.tileValue(slot, value);
            if (std::memcmp(value, zero, size_t(es)) == 0)
                continue;
            left = std::min(left, tr.left);
            top = std::min(top, tr.top);
            right = std::max(right, tr.right);
            bottom = std::max(bottom, tr.bottom);
            continue;
        }
        const unsigned stride = unsigned(tr.width() * es);
        DataStorage::getData(channel, tr, buffer.data(), stride);
        for (int y = 0; y < tr.height(); ++y) {
            const uint8_t* row = buffer.data() + size_t(y) * stride;
            for (int x = 0; x < tr.width(); ++x) {
                if (std::memcmp(row + size_t(x) * es, zero, size_t(es)) == 0)
                    continue;
                left = std::min(left, tr.left + x);
                right = std::max(right, tr.left + x + 1);
                top = std::min(top, tr.top + y);
                bottom = std::max(bottom, tr.top + y + 1);
            }
        }
    }
    if (left > right)
        return IRect(0, 0, 0, 0);
    return IRect(left, top, right, bottom);
}

} // namespace

// --- placement ---------------------------------------------------------------

bool PathPlacement::isFinite() const
{
    const double v[] = {double(angle), scaleX, scaleY, shear[0], shear[1], perspective[0], perspective[1],
                        position.x, position.y, width, height};
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

bool PathPlacement::isPlain() const
{
    return !rotates(angle) && std::fabs(perspective[0]) <= kEps && std::fabs(perspective[1]) <= kEps
           && std::fabs(shear[0]) <= kEps && std::fabs(shear[1]) <= kEps && std::fabs(scaleX - 1.0) <= kEps
           && std::fabs(scaleY - 1.0) <= kEps;
}

QTransform PathPlacement::matrix() const
{
    // The translation that puts the transformed box's top-left at position.
    DPoint offset{0.0, 0.0};
    if (width > 0.0 && height > 0.0) {
        if (isPlain()) {
            offset = pivot();
        } else {
            Mat3 noPivot = linearPart(*this);
            const DRect box = TransformRect(noPivot.toQTransform(), DRect(0.0, 0.0, width, height));
            offset = {-box.left, -box.top};
        }
    }
    const DPoint origin{offset.x + position.x, offset.y + position.y};
    Mat3 m = linearPart(*this);
    if (origin.x != 0.0 || origin.y != 0.0)
        m = m * Mat3::translation(origin.x, origin.y);
    return m.toQTransform();
}

QTransform PathPlacement::inverse(bool* ok) const
{
    if (!isFinite()) {
        if (ok)
            *ok = false;
        return QTransform();
    }
    return InvertByCofactors(matrix(), ok);
}

QTransform InvertByCofactors(const QTransform& t, bool* ok)
{
    const Mat3 a = Mat3::from(t);
    const auto& m = a.m;
    Mat3 c; // cofactors
    c.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    c.m[0][1] = -(m[1][0] * m[2][2] - m[1][2] * m[2][0]);
    c.m[0][2] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    c.m[1][0] = -(m[0][1] * m[2][2] - m[0][2] * m[2][1]);
    c.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    c.m[1][2] = -(m[0][0] * m[2][1] - m[0][1] * m[2][0]);
    c.m[2][0] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    c.m[2][1] = -(m[0][0] * m[1][2] - m[0][2] * m[1][0]);
    c.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double det = m[0][0] * c.m[0][0] + m[0][1] * c.m[0][1] + m[0][2] * c.m[0][2];
    const bool good = isFinite(t) && std::isfinite(det) && std::fabs(det) > 1e-12;
    if (ok)
        *ok = good;
    if (!good)
        return QTransform();
    Mat3 inv;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inv.m[i][j] = c.m[j][i] / det;
    return inv.toQTransform();
}

DRect TransformRect(const QTransform& t, const DRect& r)
{
    const bool projective = std::fabs(t.m13()) > kEps || std::fabs(t.m23()) > kEps || std::fabs(t.m33() - 1.0) > kEps;
    const double xs[4] = {r.left, r.right, r.right, r.left};
    const double ys[4] = {r.top, r.top, r.bottom, r.bottom};
    double l = 0, tp = 0, rt = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i] * t.m11() + ys[i] * t.m21() + t.m31();
        double y = xs[i] * t.m12() + ys[i] * t.m22() + t.m32();
        if (projective) {
            const double w = xs[i] * t.m13() + ys[i] * t.m23() + t.m33();
            x /= w;
            y /= w;
        }
        if (i == 0) {
            l = rt = x;
            tp = b = y;
        } else {
            l = std::min(l, x);
            rt = std::max(rt, x);
            tp = std::min(tp, y);
            b = std::max(b, y);
        }
    }
    return DRect(l, tp, rt, b);
}

bool DecomposeTransform(DecomposedTransform& out, const QTransform& t)
{
    out = DecomposedTransform();
    Mat3 a = Mat3::from(t);
    auto& m = a.m;
    if (!(std::fabs(m[2][2]) > kEps))
        return false;
    if (std::fabs(m[2][2] - 1.0) > kEps) {
        const double w = m[2][2];
        for (auto& row : m)
            for (double& v : row)
                v /= w;
    }
    out.translation = {m[2][0], m[2][1]};
    const double ex = m[0][2], ey = m[1][2];
    double ux = m[0][0] - m[0][2] * m[2][0], uy = m[0][1] - m[0][2] * m[2][1];
    double vx = m[1][0] - m[1][2] * m[2][0], vy = m[1][1] - m[1][2] * m[2][1];
    const double h = ux * vy - vx * uy;
    if (!(std::fabs(h) > kEps))
        return false;

    double s1 = 0.0, s2 = 0.0, sx = 1.0, sy = 1.0, radians = 0.0;
    if (std::fabs(vx) <= kEps || std::fabs(vy) <= kEps) {
        const double len = std::hypot(vx, vy);
        double cv = vx / len, sv = vy / len;
        sy = len;
        s2 = (ux * cv + uy * sv) / (ux * sv - uy * cv);
        sx = ux / (cv * s2 + sv);
        if (h < 0.0) {
            cv = -cv;
            sv = -sv;
            sx = -sx;
            sy = -sy;
        }
        radians = std::atan2(-cv, sv);
    } else {
        const double len = std::hypot(ux, uy);
        const double cu = ux / len, su = uy / len;
        sx = len;
        s1 = (cu * vx + su * vy) / (cu * vy - vx * su);
        sy = vy / (s1 * su + cu);
        if (h < 0.0) {
            sx = -sx;
            sy = -sy;
            radians = std::atan2(-su, -cu);
        } else {
            radians = std::atan2(su, cu);
        }
    }
    out.angle = radians * 57.29577951308232;
    out.scaleX = sx;
    out.scaleY = sy;
    out.shear[0] = s1;
    out.shear[1] = s2;
    const double kx = ex / sx, ky = ey / sy;
    const double d = 1.0 - s1 * s2;
    out.perspective[0] = (kx - s2 * ky) / d;
    out.perspective[1] = (ky - s1 * kx) / d;
    return true;
}

// --- data holder ---------------------------------------------------------------

DocPath::sDataHolder::sDataHolder() : paths(new DataStorage::VPaths(QStringLiteral("DocPath"))) {}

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

void DocPath::sDataHolder::setParams(const PathPlacement& p)
{
    angle = p.angle;
    scaleX = p.scaleX;
    scaleY = p.scaleY;
    shear[0] = p.shear[0];
    shear[1] = p.shear[1];
    perspective[0] = p.perspective[0];
    perspective[1] = p.perspective[1];
}

PathPlacement DocPath::sDataHolder::params() const
{
    PathPlacement p;
    p.angle = angle;
    p.scaleX = scaleX;
    p.scaleY = scaleY;
    p.shear[0] = shear[0];
    p.shear[1] = shear[1];
    p.perspective[0] = perspective[0];
    p.perspective[1] = perspective[1];
    return p;
}

PathPlacement DocPath::sDataHolder::GetTransform(PathContext& context) const
{
    const DRect b = paths ? paths->boundingRect(context) : DRect();
    if (isEmptyBox(b))
        return PathPlacement();
    PathPlacement p = params();
    p.position = position;
    p.width = b.width();
    p.height = b.height();
    return p;
}

DPoint DocPath::sDataHolder::Normalize(const PathPlacement& xf, PathContext& context)
{
    const DRect b = paths ? paths->boundingRect(context) : DRect();
    if (isEmptyBox(b)) {
        position = {0.0, 0.0};
        return position;
    }
    if (b.left != 0.0 || b.top != 0.0) {
        if (paths->refCount() > 1)
            paths = DataStorage::VPaths::clone(*paths);
        paths->translate(DPoint{-b.left, -b.top});
    }
    if (xf.width > 0.0 && xf.height > 0.0) {
        const QPointF p = xf.matrix().map(QPointF(b.left, b.top));
        const DPoint np{p.x(), p.y()};
        if (!(np == position))
            position = np;
    } else {
        position = {b.left, b.top};
    }
    return position;
}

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

    // Paths to mask coordinates: the mask's sample (0, 0) is the document
    // pixel floor(position).
    int fx = 0, fy = 0;
    if (!safeFloor(position.x, fx) || !safeFloor(position.y, fy)) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: position out of range, mask kept";
        return false;
    }
    PathPlacement t = params();
    t.position = {position.x - fx, position.y - fy};
    t.width = b.width();
    t.height = b.height();
    const QTransform forward = t.matrix();
    bool invertible = false;
    const QTransform inverse = t.inverse(&invertible);
    if (!invertible) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: singular path transform, mask kept";
        return false;
    }

    const DRect mapped = TransformRect(forward, b);
    int rl = 0, rt = 0, rr = 0, rb = 0;
    if (!safeFloor(mapped.left, rl) || !safeFloor(mapped.top, rt) || !safeCeil(mapped.right, rr)
        || !safeCeil(mapped.bottom, rb)) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: path extent out of range, mask kept";
        return false;
    }
    const IRect R(std::max(rl, 0), std::max(rt, 0), rr, rb);
    if (R.isEmpty())
        return true;

    // Mask size: R's right and bottom (tiles land at R's position), kept while
    // the mask is larger and not much larger, on the 64 grid.
    int64_t needW = R.right, needH = R.bottom;
    if (!whole.isEmpty() && mask.width() > needW && mask.height() > needH
        && double(mask.width()) * double(mask.height()) / (double(needW) * double(needH)) < 1.6) {
        needW = mask.width();
        needH = mask.height();
    }
    needW = (needW + 63) / 64 * 64;
    needH = (needH + 63) / 64 * 64;
    if (needW > kMaskSideLimit || needH > kMaskSideLimit) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: mask of" << needW << "x" << needH
                                             << "refused, mask kept";
        return false;
    }
    if (needW != mask.width() || needH != mask.height()) {
        const ChannelType type = mask.type() == ChannelType(0) ? ChannelType_UInt8 : mask.type();
        mask = DataChannel(ISize{int(needW), int(needH)}, type);
    }

    RectRegion cleared;
    cleared.assign(IRect(0, 0, mask.width(), mask.height()));
    cleared.subtract(R);
    RectRegion painted;

    QImage& image = scratchImage(R.width(), R.height());
    const int tw = std::min(R.width(), image.width());
    const int th = std::min(R.height(), image.height());
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();

    const QPainterPath& path = paths->painterPath(context);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);

    for (int ty = R.top; ty < R.bottom; ty += th) {
        for (int tx = R.left; tx < R.right; tx += tw) {
            const IRect tile = IRect(tx, ty, tx + tw, ty + th).intersected(R);
            const DRect box = TransformRect(inverse, DRect(tile.left, tile.top, tile.right, tile.bottom));
            const QRectF qbox(box.left, box.top, box.width(), box.height());
            if (isEmptyBox(box) || !std::isfinite(box.width()) || !std::isfinite(box.height()) || path.isEmpty()
                || !path.intersects(qbox)) {
                cleared.add(tile);
                continue;
            }
            painter.setTransform(forward * QTransform::fromTranslate(-tile.left, -tile.top));
            const QRectF clip(QPointF(std::floor(box.left), std::floor(box.top)),
                              QPointF(std::ceil(box.right), std::ceil(box.bottom)));
            painter.setClipRect(clip, Qt::ReplaceClip);
            for (int y = 0; y < tile.height(); ++y)
                std::memset(bits + y * bpl, 0, size_t(tile.width()));
            painter.fillPath(path, QBrush(Qt::white));
            setData(mask, tile, bits, unsigned(bpl));
            painted.add(tile);
        }
    }
    painter.end();

    if (changed) {
        *changed = painted;
        changed->unite(cleared);
    }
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

DocPath::DocPath(const DocPath& other)
    : Scriptable(other), id_(other.id_), name_(other.name_), data_(other.data_), thumbnails_(other.thumbnails_)
{
}

DocPath::~DocPath() = default;

Scriptable* DocPath::Clone() const
{
    return new DocPath(*this);
}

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
        d.bounds = (d.mask.width() < 1 || d.mask.height() < 1) ? IRect(0, 0, 0, 0) : nonZeroBounds(d.mask);
        d.stale = false;
    }
    return d.bounds;
}

DocPath::sDataHolder& DocPath::Move(const DPoint& delta)
{
    DataPtr& data = GetDataForWrite();
    DetachData(data);
    data->position = {data->position.x + delta.x, data->position.y + delta.y};
    return *data;
}

bool DocPath::GetThumbnail(QImage& out, int size)
{
    if (thumbnails_.empty()) {
        out = QImage();
        return false;
    }
    if (size < 0) {
        out = thumbnails_.front();
        return true;
    }
    for (const QImage& image : thumbnails_) {
        if (image.isNull() || std::max(image.width(), image.height()) == size) {
            out = image;
            return true;
        }
    }
    QImage scaled = DataStorage::scaleImageToFit(thumbnails_.front(), size);
    scaled.setText(QStringLiteral("Thumbnail"), thumbnails_.front().text(QStringLiteral("Thumbnail")));
    thumbnails_.push_back(scaled);
    out = scaled;
    return true;
}

void DocPath::SetThumbnail(const QImage& image, const QString& key)
{
    thumbnails_.clear();
    if (image.isNull() && key.isEmpty())
        return;
    QImage stored = image;
    if (std::max(image.width(), image.height()) > kThumbnailSide)
        stored = DataStorage::scaleImageToFit(image, kThumbnailSide);
    stored.setText(QStringLiteral("Thumbnail"), key);
    thumbnails_.push_back(stored);
}

void DocPath::LabelThumbnails(const std::function<QString()>& makeKey)
{
    if (thumbnails_.empty() || !thumbnails_.front().text(QStringLiteral("Thumbnail")).isEmpty())
        return;
    const QString key = makeKey();
    for (QImage& image : thumbnails_)
        image.setText(QStringLiteral("Thumbnail"), key);
}

bool DocPath::ApplyTransform(const DocPath& source, const PathPlacement& xf, PathContext& context)
{
    if (!(xf.width > 0.0) || !(xf.height > 0.0))
        return false;
    const QTransform xfMatrix = xf.matrix();
    bool xfInvertible = false;
    xf.inverse(&xfInvertible);
    if (!xfInvertible) {
        qCCritical(GetDocumentLogCategory()) << "DocPath: singular or non-finite transform ignored";
        return false;
    }

    const sDataHolder& src = source.GetData();
    const PathPlacement T = src.GetTransform(context);
    const DRect R(0.0, 0.0, T.width, T.height);

    // Work out the new placement before anything is written, so that a
    // refused one leaves the path as it was.
    DPoint newPosition;
    PathPlacement newParams = src.params();
    const uint32_t* direct = context.GetRawBuffer(QStringLiteral("DirectXForm"), 1, false);
    if (direct && direct[0] != 0) {
        const DRect mapped = TransformRect(xfMatrix, R);
        newPosition = {mapped.left, mapped.top};
        newParams = xf;
    } else {
        const QTransform M = T.matrix() * QTransform::fromTranslate(-xf.position.x, -xf.position.y) * xfMatrix;
        bool ok = false;
        InvertByCofactors(M, &ok);
        if (!ok) {
            qCCritical(GetDocumentLogCategory()) << "DocPath: singular combined transform ignored";
            return false;
        }
        const DRect mapped = TransformRect(M, R);
        newPosition = {mapped.left, mapped.top};
        if (xf.isPlain()) {
            newParams.angle = src.angle + xf.angle;
        } else {
            const DPoint pivot = xf.pivot();
            DecomposedTransform d;
            if (!DecomposeTransform(d, QTransform::fromTranslate(pivot.x, pivot.y) * M)) {
                qCCritical(GetDocumentLogCategory()) << "DocPath: transform cannot be decomposed, ignored";
                return false;
            }
            newParams.angle = float(d.angle);
            newParams.scaleX = d.scaleX;
            newParams.scaleY = d.scaleY;
            newParams.shear[0] = d.shear[0];
            newParams.shear[1] = d.shear[1];
            newParams.perspective[0] = d.perspective[0];
            newParams.perspective[1] = d.perspective[1];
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
    DetachData(data);
    data->paths = sourcePaths;
    data->position = newPosition;
    data->setParams(newParams);
    data->Rasterize(context, nullptr);
    data->stale = true;
    return true;
}

} // namespace Ilvex::Document
