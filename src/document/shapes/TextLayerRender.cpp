// The text layer's rasteriser: the document laid out and painted with
// QPainter through the placement (and, with a warp, through the glyph
// outline engine that bends every glyph), tile by tile on the thread's
// scratch images, unpremultiplied and written into the plane in its own
// channels, sample type and profile.
//
//   region (box pixels) --warp, placement--> area (plane pixels)
//   area --tiles--> source rectangle (box pixels) --> painted, copied out
//   tiles that miss the text --> stale: their alpha is cleared

#include "document/shapes/TextLayer.h"

#include "document/Logging.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/qtext/GlyphOutlineHook.h"
#include "document/transform/ThreadScratchImage.h"
#include "document/transform/TransformBounds.h"

#include "cmm/converters/ConversionEntry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/base/Transform2D.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

namespace Ilvex::Document {

using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

namespace {

// Longest side, in pixels, that a raster may have: 1048576. Coordinates held to it fit an int,
// which the later casts to IRect rely on.
constexpr std::int64_t kSideLimit = std::int64_t(1) << 20;
// An old plane larger than needed on both sides is kept while its area is less than this many
// times the needed area.
constexpr double kKeepRatio = 1.6;
constexpr std::uint32_t kAlphaBit = 1u << ChannelId_Alpha;
constexpr double kEpsPerspective = 1e-6;

// The next multiple of 64 for a value that is not negative: 0 stays 0, 1 gives 64, 64 stays 64, 65
// gives 128.
std::int64_t roundUp64(std::int64_t v)
{
    return (v + 63) / 64 * 64;
}

// The comparisons are negated so that a box with a NaN side counts as empty; a plain right <= left
// would let it through.
bool isEmptyBox(const DRect& b)
{
    return !(b.right > b.left) || !(b.bottom > b.top);
}

// Whole pixels around b in 64 bits; false when a side is not finite or
// beyond the plane limit's reach.
bool outward(const DRect& b, std::int64_t out[4])
{
    const double v[4] = {std::floor(b.left), std::floor(b.top), std::ceil(b.right), std::ceil(b.bottom)};
    for (int i = 0; i < 4; ++i) {
        // The bound of four times kSideLimit keeps the cast to 64 bits defined and leaves callers
        // room to cut the box down afterwards. On false, some of out may already be written, so
        // callers must not read it.
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > double(kSideLimit) * 4)
            return false;
        out[i] = std::int64_t(v[i]);
    }
    return true;
}

void clearAlpha(PixelPlane& plane, const RectRegion& region)
{
    if (region.isEmpty() || plane.width() <= 0 || plane.height() <= 0 || !plane.hasChannel(ChannelId_Alpha))
        return;
    plane.fillRegion(region, nullptr, plane.pixelFormat(kAlphaBit));
}

// P (premultiplied) rows [band, band + h), columns [0, w), into S straight.
void unpremultiply(const QImage& P, QImage& S, int band, int w, int h)
{
    // Rows above band and columns from w on are left as they were. The zero alpha case is split
    // off because the general case divides by alpha.
    for (int y = band; y < band + h; ++y) {
        const uchar* s = P.constScanLine(y);
        uchar* d = S.scanLine(y);
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            const unsigned a = s[3];
            if (a == 255) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            } else if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
            } else {
                // A 16.16 fixed point factor for 255 / a, so that one division serves three
                // channels. With a = 128 it is 130561, and a stored 64 becomes (64 * 130561 +
                // 32768) >> 16 = 128. The result fits a byte because a premultiplied colour does
                // not exceed its alpha.
                const unsigned inv = 0xFF00FFu / a;
                d[0] = uchar((s[0] * inv + 0x8000u) >> 16);
                d[1] = uchar((s[1] * inv + 0x8000u) >> 16);
                d[2] = uchar((s[2] * inv + 0x8000u) >> 16);
                d[3] = uchar(a);
            }
        }
    }
}

// The height of the first valid line of the document's first block.
int firstLineHeight(const QTextDocument& doc)
{
    // Reads lines that a layout run has already made; in Render the call to doc.size() brings that
    // about. The height is truncated to whole pixels, and a block without a valid line gives 0.
    const QTextLayout* layout = doc.firstBlock().layout();
    if (!layout)
        return 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (line.isValid())
            return int(line.height());
    }
    return 0;
}

} // namespace

// Works out the area to paint, fits the plane to the whole text, then paints the area in tiles
// through two scratch images. An empty region means everything. The early exits for bad geometry
// leave both the raster and changed untouched, so the caller has to initialise changed.
void TextLayer::sDataHolder::Render(const RectRegion& region, const ISize*,
                                    QAbstractTextDocumentLayout::PaintContext& context, RectRegion* changed)
{
    MakeSafe();
    QTextDocument& doc = *TextDocument;
    const QCoreApplication* app = QCoreApplication::instance();
    // Text layout needs a QGuiApplication for its fonts. Without one the size stays the invalid
    // QSizeF(), which has negative sides, and the next test treats the text as empty.
    const QSizeF docSize = app && app->inherits("QGuiApplication") ? doc.size() : QSizeF();

    // 1. Empty text: a transparent plane.
    if (!(docSize.width() > 0.0) || !(docSize.height() > 0.0)) {
        if (Pixels.width() > 0 && Pixels.height() > 0) {
            Pixels.fillRect(Pixels.rect(), nullptr, Pixels.pixelFormat(kAlphaBit));
            if (changed)
                changed->assign(Pixels.rect());
        }
        return;
    }

    // 2. Origin, placement, full rectangle, box limit.
    const bool warp = Warp.IsActive();
    const DPoint origin = warp ? GetTopLeft() : BoxPosition;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        qCCritical(GetDocumentLogCategory()) << "TextLayer: position out of range, raster kept";
        return;
    }
    // The plane begins on a whole document pixel and the geometry carries the remainder. Because
    // of floor it lies in [0, 1) for negative positions too: 12.75 gives 0.75, and -0.25 also
    // gives 0.75.
    const DPoint f{origin.x - std::floor(origin.x), origin.y - std::floor(origin.y)};
    const DPoint size = GetSize();
    const QSizeF raw = GetRawSize();
    LayerTransform L;
    Placement.ToTransform(L);
    L.SetGeometry(f, size.x, size.y);
    const bool identity = Placement.IsIdentity();
    // Tiles are mapped back to the text through the inverse, so a placement without one cannot be
    // painted.
    if (!identity && !L.IsInvertible()) {
        qCCritical(GetDocumentLogCategory()) << "TextLayer: singular or non-finite placement, raster kept";
        return;
    }
    std::int64_t full[4];
    if (identity) {
        if (!outward(DRect(0.0, 0.0, size.x, size.y), full))
            return;
    } else {
        if (!outward(L.MapRect(DRect(0.0, 0.0, size.x, size.y)), full))
            return;
        // Plane pixels start at 0, so what the placement moves left of or above that is cut off: a
        // mapped span from -3.2 to 40.5 becomes -4 to 41, then 0 to 41.
        full[0] = std::max<std::int64_t>(full[0], 0);
        full[1] = std::max<std::int64_t>(full[1], 0);
    }
    if (full[2] <= full[0] || full[3] <= full[1])
        return;
    // Checking right and bottom is enough, since left and top are at least 0 and smaller than them
    // here.
    if (full[2] > kSideLimit || full[3] > kSideLimit) {
        qCCritical(GetDocumentLogCategory()) << "TextLayer: raster of" << full[2] << "x" << full[3]
                                             << "refused, raster kept";
        return;
    }
    const IRect fullRect{int(full[0]), int(full[1]), int(full[2]), int(full[3])};
    const DRect boxLimit(0.0, 0.0, std::ceil(raw.width()), std::ceil(raw.height()));

    // 3, 4. Stale region and area.
    RectRegion stale;
    // Starts as the whole old plane; step 7 takes the new full rectangle out, which leaves the old
    // pixels the text no longer reaches.
    if (Pixels.width() > 0 && Pixels.height() > 0)
        stale.assign(Pixels.rect());
    IRect area = fullRect;
    int band = 0;
    if (!region.isEmpty()) {
        // The bounding box stands for the region, so two distant rectangles also repaint what lies
        // between them.
        const IRect rb = region.bounds();
        DRect a(rb.left, rb.top, rb.right, rb.bottom);
        std::int64_t r[4];
        if (warp) {
            const std::array<double, 4> w = WarpRect({a.left, a.top, a.right, a.bottom});
            // WarpRect answers in the warp's coordinates; subtracting the corner of WarpBounds
            // makes them relative to the warped box, where the placement starts from.
            a = DRect(w[0] - WarpBounds[0], w[1] - WarpBounds[1], w[2] - WarpBounds[0], w[3] - WarpBounds[1]);
            if (!outward(a, r))
                return;
            // Rounded outwards before the next mapping, so that a partly covered pixel at the edge
            // is not lost.
            a = DRect(double(r[0]), double(r[1]), double(r[2]), double(r[3]));
        }
        if (!identity) {
            if (!outward(L.MapRect(a), r))
                return;
            a = DRect(double(r[0]), double(r[1]), double(r[2]), double(r[3]));
        }
        // This fills r when there is neither warp nor placement; after the other branches the
        // sides are already whole and come out unchanged.
        if (!outward(a, r))
            return;
        area = IRect(int(std::clamp<std::int64_t>(r[0], -kSideLimit, kSideLimit)),
                     int(std::clamp<std::int64_t>(r[1], -kSideLimit, kSideLimit)),
                     int(std::clamp<std::int64_t>(r[2], -kSideLimit, kSideLimit)),
                     int(std::clamp<std::int64_t>(r[3], -kSideLimit, kSideLimit)));
        if (!area.isEmpty())
            area = area.intersected(fullRect);
        // A partial repaint below the top gets extra rows above each tile, one text line high.
        // They are drawn into but not copied to the plane.
        if (Antialias && area.top > 0)
            band = firstLineHeight(doc);
    }
    // 5. Nothing to do.
    if (area.isEmpty())
        return;

    // 6. The way of the scratch pixels into the plane.
    if (Pixels.channelMask() == 0)
        Pixels = PixelPlane(0x201cu, DataStorage::ChannelType_UInt8, ISize{0, 0});
    const PixelFormat target = Pixels.pixelFormat(0x3fffeu);
    // Built once for all tiles. A null conversion selects the plain tSetData copy in the loop.
    const CMM::cProcessing::ptr_t conversion = DataStorage::CreateCMMProcessing(
        PixelFormat::bgra8, CMM::cProfile::ptr_t(), target, Pixels.profile(), DataStorage::sXFormOptions());

    // 7. What the full rectangle does not cover is stale.
    stale.subtract(fullRect);

    // 8. The plane's size.
    std::int64_t tw = fullRect.right, th = fullRect.bottom;
    if (Pixels.width() > 0 && Pixels.height() > 0) {
        const std::int64_t pw = Pixels.width(), ph = Pixels.height();
        const bool fixedBox = BoxWidth > 0.0 && BoxHeight > 0.0;
        if (!fixedBox || warp) {
            // Keeps a slightly too large plane rather than reallocating it. Old 640 x 320 against
            // a needed 500 x 300 gives 204800 / 150000 = 1.37 and stays; old 640 x 640 against 400
            // x 400 gives 2.56 and shrinks to 448 x 448.
            if (pw > tw && ph > th && double(pw) * double(ph) / (double(tw) * double(th)) < kKeepRatio) {
                tw = pw;
                th = ph;
            }
        } else {
            std::int64_t bw, bh;
            if (identity) {
                bw = std::int64_t(std::min(std::ceil(BoxWidth), double(kSideLimit)));
                bh = std::int64_t(std::min(std::ceil(BoxHeight), double(kSideLimit)));
            } else {
                const DRect m = L.MapRect(DRect(0.0, 0.0, BoxWidth, BoxHeight));
                const double w = std::round(m.right) - std::round(m.left), h = std::round(m.bottom) - std::round(m.top);
                // The clamp comes before the cast because converting a double beyond the integer's
                // range is undefined. A side that is not finite counts as 0, so the box then asks
                // for nothing.
                bw = std::isfinite(w) ? std::int64_t(std::clamp(w, 0.0, double(kSideLimit))) : 0;
                bh = std::isfinite(h) ? std::int64_t(std::clamp(h, 0.0, double(kSideLimit))) : 0;
            }
            // With a fixed box the plane does not shrink below the box while the text shortens,
            // nor grow just to fill it. Text 200 wide in a box of 500 on a plane of 512 gives
            // max(200, min(512, 500)) = 500, rounded up to 512 again.
            tw = std::max(tw, std::min(pw, bw));
            th = std::max(th, std::min(ph, bh));
        }
    }
    tw = roundUp64(tw);
    th = roundUp64(th);
    // The limit is itself a multiple of 64, so rounding the needed size cannot pass it; this
    // catches an old plane beyond the limit that was about to be kept.
    if (tw > kSideLimit || th > kSideLimit) {
        qCCritical(GetDocumentLogCategory()) << "TextLayer: raster of" << tw << "x" << th << "refused, raster kept";
        return;
    }
    if (tw != Pixels.width() || th != Pixels.height()) {
        PixelPlane fresh(Pixels.channelMask(0x7ffffffeu),
                         Pixels.commonType() ? Pixels.commonType() : Pixels.colorChannelType(),
                         ISize{int(tw), int(th)}, Pixels.profile());
        if (Pixels.width() > 0 && Pixels.height() > 0) {
            RectRegion carry;
            carry.assign(Pixels.rect());
            // The area is about to be painted and the stale part to be cleared, so neither is
            // copied. As stale holds all old pixels beyond fullRect, what is left lies inside
            // fullRect and fits the new plane at the same position.
            carry.subtract(area);
            for (const IRect& s : stale)
                carry.subtract(s);
            if (!carry.isEmpty())
                fresh.convertRegionFrom(Pixels, carry, IPoint{0, 0});
        }
        Pixels = std::move(fresh);
    }

    // 9. Scratch images and tiles.
    band = std::min(band, 1024);
    QImage& P = GetRenderScratchImage(QSize(area.width(), std::min(area.height() + band, 2048)), true);
    QImage& S = GetRenderScratchImage(P.size(), false);
    // The scratch images are shared by the thread, so the resolution is set on each call, before
    // the painter opens. Font sizes in points depend on it.
    P.setDotsPerMeterX(PaintDevice.dotsPerMeterX());
    P.setDotsPerMeterY(PaintDevice.dotsPerMeterY());
    // At most half the image goes to the band, so tileH stays positive. With an area 5000 high, a
    // band of 30 and an image of 2048 rows, a tile is 2018 high and three rows are needed.
    band = std::min(band, P.height() / 2);
    const int tileW = std::min(P.width(), area.width());
    const int tileH = std::min(P.height() - band, area.height());
    const int rows = (area.height() + tileH - 1) / tileH;
    const int cols = (area.width() + tileW - 1) / tileW;

    // 10. Mode.
    const bool placed = !(rows == 1 && cols == 1 && identity && !warp);
    const bool clip = placed && BoxWidth > 0.0 && BoxHeight > 0.0 &&
                      (docSize.width() > BoxWidth || docSize.height() > BoxHeight);

    // 11, 12. Painter, and the outline engine with the warper.
    context.palette.setBrush(QPalette::All, QPalette::Text, QBrush(Qt::black, Qt::SolidPattern));
    // Declared before the painter, so that the device the painter draws on is destroyed after it.
    std::unique_ptr<GlyphOutlineDevice> outline;
    QPainterPath warpClip;
    // The grids of all tiles share the inverse's upper search levels.
    std::optional<TextWarpInverse> inverse;
    if (warp) {
        inverse.emplace(Warp, 0.0, 0.0, raw.width(), raw.height());
        outline = GetGlyphOutlineHook().CreateOutlineDevice(P);
        outline->setWarper(CreateWarper());
        // Moved to the same origin as the tile source boxes, which are relative to the corner of
        // WarpBounds.
        warpClip = WarpPath.translated(-WarpBounds[0], -WarpBounds[1]);
    }
    QPainter painter(outline ? outline->device() : static_cast<QPaintDevice*>(&P));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, Antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, Antialias);

    // 13. The tiles.
    RectRegion rendered;
    uchar* pBits = P.bits();
    const int pStride = int(P.bytesPerLine());
    const int sStride = int(S.bytesPerLine());
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int x0 = area.left + col * tileW, y0 = area.top + row * tileH;
            const IRect tile = IRect(x0, y0, x0 + tileW, y0 + tileH).intersected(area);
            if (tile.isEmpty())
                continue;
            if (placed) {
                const DRect t(tile.left, tile.top, tile.right, tile.bottom);
                DRect src;
                if (identity)
                    src = t;
                else if (std::fabs(L.perspective[0]) > kEpsPerspective || std::fabs(L.perspective[1]) > kEpsPerspective)
                    src = TransformBounds(L.inverse, L.matrix, t, boxLimit);
                else
                    src = GPU::TransformRect(L.inverse, t);
                if (warp) {
                    // The tile misses the warped outline, so it is not painted, and step 15 clears
                    // the alpha of what it showed before.
                    if (!warpClip.intersects(QRectF(QPointF(src.left, src.top), QPointF(src.right, src.bottom)))) {
                        stale.add(tile);
                        continue;
                    }
                    // The source of the tile: the inverse warp of a grid
                    // over it.
                    const double dx = (src.right - src.left) / 6.0, dy = (src.bottom - src.top) / 6.0;
                    // Collects the unwarped positions of 7 x 7 points, the tile's edges included.
                    // The pair (-1, -1) marks a point without a source.
                    DRect box;
                    bool any = false;
                    for (int i = 0; i <= 6; ++i) {
                        for (int j = 0; j <= 6; ++j) {
                            const QPointF p(src.left + j * dx + WarpBounds[0], src.top + i * dy + WarpBounds[1]);
                            const QPointF q = (*inverse)(p);
                            if (q == QPointF(-1.0, -1.0))
                                continue;
                            if (!any) {
                                // One unit wide and high, so that a single hit is not an empty
                                // box. Later points use nextafter to lie strictly inside the right
                                // and bottom edges.
                                box = DRect(q.x(), q.y(), q.x() + 1.0, q.y() + 1.0);
                                any = true;
                            } else {
                                box.left = std::min(box.left, q.x());
                                box.top = std::min(box.top, q.y());
                                box.right = std::max(box.right, std::nextafter(q.x(), HUGE_VAL));
                                box.bottom = std::max(box.bottom, std::nextafter(q.y(), HUGE_VAL));
                            }
                        }
                    }
                    src = any ? box : DRect();
                }
                if (!isEmptyBox(src)) {
                    src.left = std::max(src.left, 0.0);
                    src.top = std::max(src.top, 0.0);
                    src.right = std::min(src.right, boxLimit.right);
                    src.bottom = std::min(src.bottom, boxLimit.bottom);
                }
                // Tested again because the cut can empty a box: 120 to 140 against a limit of 100
                // leaves left 120 and right 100.
                if (isEmptyBox(src)) {
                    stale.add(tile);
                    continue;
                }
                // With a warp the caller's clip stays, and src serves just to tell whether the
                // tile has any text.
                if (!warp) {
                    const double l = std::floor(src.left), tp = std::floor(src.top);
                    context.clip = QRectF(l, tp, std::ceil(src.right) - l, std::ceil(src.bottom) - tp);
                }
                // The left factor applies first: placement, then the shift that brings the tile's
                // corner to (0, band). A tile at (300, 2018) with a band of 30 shifts by (-300,
                // -1988).
                painter.setTransform(L.matrix * QTransform::fromTranslate(-tile.left, band - tile.top));
                // Qt maps a clip through the transform current when it is set, so this has to
                // follow setTransform. ReplaceClip drops the previous tile's clip.
                if (clip) {
                    if (warp)
                        painter.setClipPath(warpClip, Qt::ReplaceClip);
                    else
                        painter.setClipRect(context.clip, Qt::ReplaceClip);
                }
            } else {
                if (tile.left != 0 || tile.top != 0 || band != 0)
                    painter.setTransform(QTransform::fromTranslate(-tile.left, band - tile.top));
                // Only the blocks that reach the tile (and its line band)
                // need drawing; the image would clip the rest anyway.
                context.clip = QRectF(tile.left, tile.top - band, tile.width(), tile.height() + band);
            }
            // The scratch still holds the previous tile or an earlier call's pixels. The band rows
            // are not cleared, as they are not read.
            ClearPixels32(pBits, 0, band, tile.width(), tile.height(), pStride);
            doc.documentLayout()->draw(&painter, context);
            unpremultiply(P, S, band, tile.width(), tile.height());
            const uchar* data = S.constBits() + std::ptrdiff_t(band) * sStride;
            if (conversion)
                Pixels.setDataConverted(tile, data, unsigned(sStride), *conversion);
            else
                DataStorage::tSetData(Pixels, tile, data, unsigned(sStride), PixelFormat::bgra8);
            rendered.add(tile);
        }
    }

    // 14, 15. What changed; stale tiles lose their alpha.
    if (changed) {
        *changed = rendered;
        changed->unite(stale);
    }
    // Painted tiles are taken out, so that a stale rectangle reaching into one cannot wipe fresh
    // text.
    RectRegion cleared = stale;
    for (const IRect& t : rendered)
        cleared.subtract(t);
    clearAlpha(Pixels, cleared);

    // 16, 17.
    if (outline)
        outline->setWarper(GlyphWarper());
    painter.end();
}

} // namespace Ilvex::Document
