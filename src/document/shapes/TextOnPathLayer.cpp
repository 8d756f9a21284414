// The text-on-path layer: its holder, the layout cache and the layer's
// operations. Laying out and placing are costly, so each step of the cache
// runs only when something it reads changed:
//
//   holder --Sync--> cached copies, marks --LayoutText--> glyph outlines
//          --PlaceGlyphs--> outlines along the guide --Render--> raster

#include "document/shapes/TextOnPathCache.h"

#include "document/model/DocumentData.h"
#include "document/shapes/SafeTextDocument.h"
#include "document/shapes/VectorRender.h"

#include "datastorage/paths/VPath.h"
#include "datastorage/plane/BufferMgr.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Ilvex::Document {

using Private::sTextOnPathLayerCache;

namespace {

// Compared on each axis separately when deciding whether the first and last guide points meet.
constexpr double kSameCoordinate = 1e-6; // points this close count as one
constexpr double kShortSegment = 0.001;  // segments shorter than this give no direction
constexpr double kLineWidth = 16000.0;

// The safe form of values read from files. Fonts beyond a thousand points,
// or resolutions beyond 3000 dpi, draw nothing a layer could hold.
constexpr int kMaxFontSize = 1000;
constexpr double kMaxResolution = 3000.0;

// Zero, negative, NaN and infinite resolutions become 72, and 6000 becomes 3000.
double SafeResolution(double r)
{
    return std::isfinite(r) && r > 0.0 ? std::min(r, kMaxResolution) : 72.0;
}

// Finite values pass unchanged even outside 0 to 1; PlaceGlyphs brings the resulting distances
// into order.
double SafeFraction(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

double Distance(const DPoint& a, const DPoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Clamping comes before the enum casts, so an unknown number becomes the nearest listed value, and
// a font size of 0 becomes 1, since Qt wants point sizes above zero. Sync compares the result with
// the cached format, so two styles with the same clamped form cause no new layout.
QTextCharFormat FormatOf(const TextOnPathLayer::sTextStyle& style)
{
    QTextCharFormat f;
    f.setFontFamily(style.Family);
    f.setFontPointSize(double(std::clamp(style.FontSize, 1, kMaxFontSize)));
    f.setFontWeight(std::clamp(style.Weight, 0, 99));
    f.setFontItalic(style.Italic);
    f.setFontCapitalization(QFont::Capitalization(std::clamp(style.Capitalization, 0, 4)));
    f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(std::clamp(style.VerticalAlignment, 0, 6)));
    return f;
}

// The guide as document points: the first polyline of the first path,
// flattened, through the path's own placement.
std::vector<DPoint> GuidePointsOf(const DocPath* guide, ScratchBuffers& scratch)
{
    std::vector<DPoint> points;
    if (!guide)
        return points;
    const DocPath::sDataHolder& g = guide->GetData();
    // A guide without a usable first path gives no points, and PlaceGlyphs then leaves the text
    // straight, as laid out.
    if (!g.paths || g.paths->count() == 0 || !g.paths->at(0))
        return points;
    DataStorage::VPath::Polylines lines;
    g.paths->at(0)->flatten(lines, -1, 0.5);
    if (lines.empty())
        return points;
    // The points must be in document coordinates, because lengths along the guide are compared
    // with glyph widths and the placed outlines become document positions.
    const QTransform m = g.GetTransform(scratch).matrix;
    points.reserve(lines.front().size());
    for (const DPoint& p : lines.front())
        points.push_back(DataStorage::mapPathPoint(m, p.x, p.y));
    return points;
}

} // namespace

// ---- style and holder

TextOnPathLayer::sTextStyle::sTextStyle() : Family(QStringLiteral("Arial")) {}

TextOnPathLayer::sDataHolder::sDataHolder() = default;

// The counting and tagging bases start afresh instead of being copied. The path pointer is copied,
// so both holders may refer to one path; Move and ApplyTransform detach it before changing it.
TextOnPathLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : RefCounted<MultiThreadedLocks>(), Tagged(), text(other.text), TextStyle(other.TextStyle),
      Resolution{other.Resolution[0], other.Resolution[1]}, path(other.path), RangeStart(other.RangeStart),
      RangeEnd(other.RangeEnd), NeedsRender(other.NeedsRender), rendered(other.rendered)
{
}

TextOnPathLayer::sDataHolder::~sDataHolder() = default;

float TextOnPathLayer::sDataHolder::GetStrokeMargin() const
{
    // MakeSafe changes its arguments, so it works on copies and the style stays as stored. Sync
    // caches the same safe form, which keeps this margin in step with the one LayoutGlyphs
    // subtracts.
    FillData fill = TextStyle.Fill;
    StrokeData stroke = TextStyle.Stroke;
    MakeSafe(fill, stroke);
    return StrokeMargin(stroke);
}

// Lays out and places at once but does not paint: Sync sets NeedsRender when the placement
// changed, and LayoutGlyphs acts on it later.
void TextOnPathLayer::sDataHolder::SetPath(const Scriptable::ptr<DocPath>& guide, ScratchBuffers& scratch)
{
    path = guide;
    sTextOnPathLayerCache* cache = GetTextOnPathLayerCache(scratch);
    // The cache may still hold another holder's text and style; then everything is copied, while
    // for the same holder reading the guide is enough.
    if (cache->serial != serial()) {
        cache->serial = serial();
        cache->Sync(*this, sTextOnPathLayerCache::Change_All, scratch);
    } else {
        cache->Sync(*this, sTextOnPathLayerCache::Change_Guide, scratch);
    }
    cache->LayoutText();
    cache->PlaceGlyphs();
}

DRect TextOnPathLayer::sDataHolder::GetBounds(ScratchBuffers& scratch) const
{
    sTextOnPathLayerCache* cache = GetTextOnPathLayerCache(scratch);
    // The cast is there because Sync may set NeedsRender on the holder, even when a caller merely
    // asks for the bounds.
    cache->Update(const_cast<sDataHolder&>(*this), scratch);
    return cache->Bounds;
}

LayerTransform TextOnPathLayer::sDataHolder::GetLayerTransform(ScratchBuffers& scratch) const
{
    const DRect b = GetBounds(scratch);
    LayerTransform xf;
    // Text that covers no area gives the default transform, as there is no box to build a geometry
    // from.
    if (!(b.right > b.left) || !(b.bottom > b.top))
        return xf;
    xf.SetGeometry(GetTextOnPathLayerCache(scratch)->TextPosition, b.width(), b.height());
    return xf;
}

// The result comes from the glyph placements, so text without a guide gives false and 0, 0
// although it is drawn.
bool TextOnPathLayer::sDataHolder::GetPlacedSpan(ScratchBuffers& scratch, double& start, double& length) const
{
    sTextOnPathLayerCache* cache = GetTextOnPathLayerCache(scratch);
    cache->Update(const_cast<sDataHolder&>(*this), scratch);
    start = cache->PlacedStart;
    length = cache->PlacedLength;
    return !cache->Placements.empty();
}

// The length of the whole guide in document units, not of the part between RangeStart and
// RangeEnd.
double TextOnPathLayer::sDataHolder::GetPathLength(ScratchBuffers& scratch) const
{
    sTextOnPathLayerCache* cache = GetTextOnPathLayerCache(scratch);
    cache->Update(const_cast<sDataHolder&>(*this), scratch);
    return cache->GuideLength();
}

void TextOnPathLayer::sDataHolder::Render(const ISize* canvas, ScratchBuffers& scratch, RectRegion* changed)
{
    sTextOnPathLayerCache* cache = GetTextOnPathLayerCache(scratch);
    cache->Update(*this, scratch);
    const LayerTransform identity;
    // The content holds a pointer to the cached outline, so the cache must not be laid out again
    // until the call below returns. The outline starts at (0, 0), and TextPosition carries its
    // place in the document.
    const VectorContent content{"TextOnPathLayer", &cache->Outline,  cache->Bounds, cache->TextPosition,
                                identity,          cache->Fill,     cache->Stroke, cache->Antialias};
    RenderVectorContent(content, rendered, canvas, scratch, changed);
}

// ---- cache

sTextOnPathLayerCache::sTextOnPathLayerCache() : device(1, 1, QImage::Format_Mono)
{
    // The same 72 dpi that SafeResolution falls back to, so a holder without a usable resolution
    // causes no extra layout.
    device.setDotsPerMeterX(DotsPerMetre(72.0));
    device.setDotsPerMeterY(DotsPerMetre(72.0));
}

sTextOnPathLayerCache::~sTextOnPathLayerCache() = default;

Private::sTextOnPathLayerCache* GetTextOnPathLayerCache(ScratchBuffers& scratch)
{
    return scratch.cacheObject<sTextOnPathLayerCache>(QStringLiteral("TextOnPathLayerCache"));
}

// For the holder already served, this compares no fields: an edit to its text, style or path goes
// unnoticed until Sync is called with the matching bits. Both steps return at once when their
// marks are clear, so repeated calls cost little.
void sTextOnPathLayerCache::Update(TextOnPathLayer::sDataHolder& holder, ScratchBuffers& scratch)
{
    if (serial != holder.serial()) {
        serial = holder.serial();
        Sync(holder, Change_All, scratch);
    }
    LayoutText();
    PlaceGlyphs();
}

// Summed anew on each call; fewer than two points give 0. The points (0, 0), (3, 4), (3, 10) give
// 5 + 6 = 11. A closed guide repeats its first point at the end, so the closing segment is
// counted.
double sTextOnPathLayerCache::GuideLength() const
{
    double L = 0.0;
    for (std::size_t i = 1; i < GuidePoints.size(); ++i)
        L += Distance(GuidePoints[i - 1], GuidePoints[i]);
    return L;
}

// Two coinciding points count as closed with a length of about 0, which is why users of the length
// test it before dividing.
bool sTextOnPathLayerCache::IsClosed() const
{
    if (GuidePoints.size() < 2)
        return false;
    const DPoint& a = GuidePoints.front();
    const DPoint& b = GuidePoints.back();
    return std::fabs(a.x - b.x) <= kSameCoordinate && std::fabs(a.y - b.y) <= kSameCoordinate;
}

void sTextOnPathLayerCache::SetGuidePoints(const std::vector<DPoint>& points)
{
    // The new points come in the path's order while the cached ones may be reversed, so a copy is
    // turned back before the comparison. The match is exact, without a tolerance.
    std::vector<DPoint> cached = GuidePoints;
    if (Flags & 4)
        std::reverse(cached.begin(), cached.end());
    const bool same = cached.size() == points.size() &&
                      std::equal(points.begin(), points.end(), cached.begin(),
                                 [](const DPoint& a, const DPoint& b) { return a.x == b.x && a.y == b.y; });
    if (!same) {
        GuidePoints = points;
        marks |= Mark_Placement;
    } else if (Flags & 4) {
        GuidePoints = points;
    }
}

// Each step compares before it copies, so asking for too many bits costs time but forces no
// needless layout. The guide step has to run before the flags step, as it stores points in the
// path's order and the flags step may reverse them.
void sTextOnPathLayerCache::Sync(TextOnPathLayer::sDataHolder& h, int flags, ScratchBuffers& scratch)
{
    // Comes before the serial check, so a call without bits does nothing even for a different
    // holder.
    if (flags == 0)
        return;
    if (serial != h.serial()) {
        serial = h.serial();
        flags = Change_All;
    }
    const TextOnPathLayer::sTextStyle& style = h.TextStyle;
    if (flags & Change_Format) {
        const QTextCharFormat f = FormatOf(style);
        // The format changes the glyph outlines themselves, so layout and placement are both
        // marked.
        if (!(f == format)) {
            format = f;
            marks |= Mark_Layout | Mark_Placement;
        }
    }
    if ((flags & Change_Text) && h.text != Text) {
        Text = h.text;
        marks |= Mark_Layout | Mark_Placement;
    }
    if (flags & Change_Resolution) {
        const int x = DotsPerMetre(SafeResolution(h.Resolution[0]));
        const int y = DotsPerMetre(SafeResolution(h.Resolution[1]));
        // Compared as whole dots per metre, so a difference in dpi that vanishes in that rounding
        // leaves the layout alone.
        if (x != device.dotsPerMeterX() || y != device.dotsPerMeterY()) {
            device.setDotsPerMeterX(x);
            device.setDotsPerMeterY(y);
            marks |= Mark_Layout | Mark_Placement;
        }
    }
    if (flags & Change_Guide) {
        SetGuidePoints(GuidePointsOf(h.path.get(), scratch));
        // The new points are stored in the path's order; the flags step
        // reverses them again.
        if (Flags & 4) {
            Flags &= ~4;
            flags |= Change_Flags;
        }
    }
    if (flags & Change_Layout) {
        // Replacing NaN here matters for the test below: NaN differs from itself, so the placement
        // would be marked on each call.
        const double s = SafeFraction(h.RangeStart, 0.0), e = SafeFraction(h.RangeEnd, 1.0);
        // These values move finished outlines along the guide without altering them, so the
        // placement mark is enough.
        if (s != RangeStart || e != RangeEnd || style.Alignment != Alignment || style.Offset != Offset ||
            style.BaselineShift != BaselineShift || style.LetterSpacing != LetterSpacing) {
            RangeStart = s;
            RangeEnd = e;
            Alignment = style.Alignment;
            Offset = style.Offset;
            BaselineShift = style.BaselineShift;
            LetterSpacing = style.LetterSpacing;
            marks |= Mark_Placement;
        }
    }
    if ((flags & Change_Flags) && style.Flags != Flags) {
        // The direction turns just when bit 2 itself changes: going from 1 to 5 reverses the
        // points, going from 4 to 6 does not.
        if ((style.Flags ^ Flags) & 4)
            std::reverse(GuidePoints.begin(), GuidePoints.end());
        Flags = style.Flags;
        marks |= Mark_Placement;
    }
    if (flags & Change_Paint) {
        FillData fill = style.Fill;
        StrokeData stroke = style.Stroke;
        MakeSafe(fill, stroke);
        // Paint leaves the outlines as they are, so no mark is set and the holder is merely told
        // to render again.
        if (Antialias != style.Antialias) {
            Antialias = style.Antialias;
            h.NeedsRender = true;
        }
        if (fill != Fill) {
            Fill = fill;
            h.NeedsRender = true;
        }
        if (stroke != Stroke) {
            Stroke = stroke;
            h.NeedsRender = true;
        }
    }
    // Covers marks still pending from an earlier call as well, since the raster is out of date as
    // long as a step is due.
    if (marks != 0)
        h.NeedsRender = true;
}

// Turns the text into one record per glyph in layout coordinates. New glyphs make the old
// placement invalid, so its mark is set even when the text is empty; PlaceGlyphs then clears the
// old result.
void sTextOnPathLayerCache::LayoutText()
{
    if (!(marks & Mark_Layout))
        return;
    marks &= ~Mark_Layout;
    marks |= Mark_Placement;
    Glyphs.clear();
    if (Text.isEmpty())
        return;
    // Tying font and metrics to the device makes point sizes follow the layer's resolution instead
    // of the screen's.
    const QFont font(format.font(), &device);
    const QFontMetricsF metrics(font, &device);
    // Truncated to a whole number. It stands for the advance of an empty outline when PlaceAlong
    // fits the text.
    SpaceWidth = int(metrics.horizontalAdvance(QLatin1Char(' ')));
    // Two thirds of the line height, the base for super- and subscript shifts: ascent 15 and
    // descent 4.5 give 13.
    LineMeasure = int((metrics.ascent() + metrics.descent()) * 2.0 / 3.0);

    QTextLayout layout(Text, font, &device);
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = Text.size();
    // Vertical alignment is part of the character format and not of QFont, so the layout needs the
    // format over the whole text as well.
    range.format = format;
    layout.setFormats({range});
    layout.beginLayout();
    // One line takes the text, since wrapping is off and the guide is followed later by moving
    // each glyph.
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(kLineWidth);
    layout.endLayout();
    TextLayout2Path(layout, QPointF(0.0, 0.0), QRectF(), Glyphs);
}

double sTextOnPathLayerCache::WrapDistance(double x) const
{
    // Distances on an open guide stay as they are, negative ones too; PointAtDistance continues
    // its ends as straight lines.
    if (!IsClosed())
        return x;
    const double L = GuideLength();
    if (!(L > 0.0) || !std::isfinite(x))
        return x;
    // Adding L until the value is not negative, in one step.
    if (x < 0.0)
        x += L * std::ceil(-x / L);
    if (x > L)
        x = std::fmod(x, L);
    // Catches a tiny negative remainder from rounding.
    return std::max(x, 0.0);
}

// Walks the guide's usable segments, adding up their lengths until one contains x, and
// interpolates on it. On false, point and direction are left unset.
bool sTextOnPathLayerCache::PointAtDistance(double x, DPoint& point, DPoint& direction) const
{
    const std::size_t n = GuidePoints.size();
    if (n < 2 || !std::isfinite(x))
        return false;
    const std::vector<DPoint>& P = GuidePoints;
    // The segments that give a direction: each from a point to the first
    // following one at least kShortSegment away, so that very short
    // segments join the next.
    struct Segment {
        std::size_t a, b;
        double len;
    };
    std::vector<Segment> segments;
    for (std::size_t a = 0; a + 1 < n;) {
        std::size_t b = a + 1;
        double len = Distance(P[a], P[b]);
        // Lengthens the segment from the same start until it is long enough. Points at 0, 0.0004,
        // 0.0008 and 5 on a line give one segment from the first to the last. A remainder at the
        // end that stays too short is dropped.
        while (len < kShortSegment && b + 1 < n)
            len = Distance(P[a], P[++b]);
        if (len < kShortSegment)
            break;
        segments.push_back({a, b, len});
        a = b;
    }
    if (segments.empty())
        return false;
    // Dividing by the length makes the direction a unit vector. An along outside 0 to len lands on
    // the segment's straight extension.
    auto at = [&](const Segment& g, double along) {
        direction = DPoint{(P[g.b].x - P[g.a].x) / g.len, (P[g.b].y - P[g.a].y) / g.len};
        point = DPoint{P[g.a].x + along * direction.x, P[g.a].y + along * direction.y};
        return true;
    };
    double c = 0.0;
    if (IsClosed()) {
        const double L = GuideLength();
        // Whole turns make no difference to where the walk ends.
        if (std::fabs(x) > L)
            x = std::fmod(x, L);
        // Joined or dropped short segments can make the sum slightly less than L, so a distance
        // near L may pass the end of the first turn. The second turn, with c running on, finds it
        // on the first segments.
        for (int turn = 0; turn < 2; ++turn) {
            for (const Segment& g : segments) {
                if (std::fabs(x) <= c + g.len)
                    return at(g, x - c);
                c += g.len;
            }
        }
        return false;
    }
    // An open guide: before its start on the first segment's line, beyond
    // its end on the last one's.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // On a guide from (0, 0) to (10, 0), a distance of -3 gives (-3, 0) and 14 gives (14, 0).
        if (x <= c + segments[i].len || i + 1 == segments.size())
            return at(segments[i], x - c);
        c += segments[i].len;
    }
    return false;
}

// Clears the earlier result first, so that each early return leaves an empty one. Then it finds
// the used stretch of the guide, has PlaceAlong fill Placed, and joins the outlines into one whose
// box starts at (0, 0).
void sTextOnPathLayerCache::PlaceGlyphs()
{
    if (!(marks & Mark_Placement))
        return;
    marks &= ~Mark_Placement;
    Placed.clear();
    Placements.clear();
    PlacedStart = 0.0;
    PlacedLength = 0.0;
    Outline = QPainterPath();
    // With winding fill, glyphs that overlap on a tight bend stay solid; the default odd-even rule
    // would cut holes where they cross.
    Outline.setFillRule(Qt::WindingFill);
    Overflow = false;
    Bounds = DRect();
    TextPosition = DPoint{0.0, 0.0};
    if (Glyphs.empty())
        return;

    if (GuidePoints.empty()) {
        for (const auto& g : Glyphs)
            if (!g.second.path.isEmpty())
                Placed.push_back(g.second.path);
    } else {
        const double L = GuideLength();
        // The used part of the guide. The start comes before the end in one
        // step, however many guide lengths apart they were.
        double s = L * RangeStart;
        const double e = L * RangeEnd;
        // A start beyond the end moves back by whole guide lengths. With a length of 100 and a
        // range from 0.8 to 0.3, s goes from 80 to -20, and a closed guide gets a stretch of 50
        // running across its starting point.
        if (e < s && L > 0.0)
            s -= L * std::ceil((s - e) / L);
        double p = 0.0, u = 0.0;
        if (IsClosed()) {
            u = std::min(L, e - s);
            // fmod keeps the sign, so p may be negative here; PlaceAlong wraps the final start.
            p = L > 0.0 ? std::fmod(s, L) : 0.0;
        } else {
            p = std::min(s, L);
            // An open guide has nothing past its end to use. With a length of 100, a range from
            // 0.2 to 1.5 gives p = 20 and u = 100 - 20 = 80.
            u = std::min(std::max(e, p), L) - p;
        }
        // A guide of a single point has length 0 and stops here, so nothing is placed, unlike with
        // no guide at all.
        if (u > 0.0 && std::isfinite(u) && std::isfinite(p))
            PlaceAlong(L, p, u);
    }

    for (const QPainterPath& q : Placed) {
        Outline.addPath(q);
        const QRectF r = q.boundingRect();
        // An outline without area stays in Outline but must not stretch the box.
        if (r.isEmpty())
            continue;
        const DRect d(r.left(), r.top(), r.right(), r.bottom());
        if (!(Bounds.right > Bounds.left) || !(Bounds.bottom > Bounds.top))
            Bounds = d;
        else
            Bounds = DRect(std::min(Bounds.left, d.left), std::min(Bounds.top, d.top),
                           std::max(Bounds.right, d.right), std::max(Bounds.bottom, d.bottom));
    }
    if (!(Bounds.right > Bounds.left) || !(Bounds.bottom > Bounds.top)) {
        Bounds = DRect();
        return;
    }
    // Splits the document position from the shape: a box from (120, 40) to (220, 70) gives
    // TextPosition (120, 40) and Bounds (0, 0, 100, 30). Moving the text without changing its form
    // alters just TextPosition.
    TextPosition = DPoint{Bounds.left, Bounds.top};
    if (TextPosition.x != 0.0 || TextPosition.y != 0.0) {
        Outline.translate(-TextPosition.x, -TextPosition.y);
        Bounds = DRect(0.0, 0.0, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top);
    }
}

// Takes the records that fit into u, finds the start from the alignment, looks up each glyph's
// point and direction, and then transforms the outlines. Entry i of Placements belongs to entry i
// of Glyphs throughout, because records are added in order and removed from the end.
void sTextOnPathLayerCache::PlaceAlong(double L, double p, double u)
{
    const bool justify = Alignment == 3;
    // Negative spacing is limited to the width of a space, so that a space cannot move the text
    // backwards. Justified text ignores letter spacing and gets its gap once the free length is
    // known.
    double f = justify ? 0.0 : double(std::max(-SpaceWidth, LetterSpacing));

    // Fitting: the records before the first that does not fit.
    double a = 0.0, k = 0.0;
    for (const auto& g : Glyphs) {
        const QPainterPath& outline = g.second.path;
        Placement rec;
        if (outline.isEmpty()) {
            if (a + SpaceWidth > u) {
                Overflow = true;
                break;
            }
            a = a + SpaceWidth + f;
        } else {
            const QRectF box = outline.boundingRect();
            const double r = box.right();
            // The outline's right edge already includes the glyphs before it, so k adds just the
            // extra spacing gathered so far.
            if (k + r > u) {
                Overflow = true;
                break;
            }
            rec.width = r - box.left();
            rec.centre = (box.left() + r) / 2.0;
            a = k + r + f;
        }
        k += f;
        Placements.push_back(rec);
    }

    // The text's length, trailing spaces dropped.
    const double g = a > 0.0 ? a - f : a;
    double t = g;
    bool first = true;
    while (!Placements.empty() && Glyphs[Placements.size() - 1].second.path.isEmpty()) {
        t -= first ? SpaceWidth : SpaceWidth + f;
        first = false;
        Placements.pop_back();
    }
    if (Placements.empty())
        return;

    const bool reversed = (Flags & 4) != 0;
    const double o = Offset;
    const double G = std::max(g, u);
    double start = 0.0;
    if (Alignment == 2) {
        const double end = reversed ? L - p : p + u;
        // The offset counts back from the end here. With p = 0, u = 200, t = 80 and an offset of
        // 10, the text starts at 110.
        start = end - t - o;
    } else if (Alignment == 1 && t < G) {
        // With p = 0, G = 200, t = 80 and an offset of 10, the text starts at 10 + 60 = 70. The
        // points of a reversed guide run the other way, so with a length of 200 that becomes 200 -
        // (70 + 80) = 50.
        start = p + o + (G - t) / 2.0;
        if (reversed)
            start = L - (start + t);
    } else if (justify && t < G) {
        if (Placements.size() >= 2) {
            // The free length is shared between neighbouring records, spaces included: 120 free
            // with five records adds 30 after each of the first four. A single record cannot be
            // spread and stays at the start.
            f = (G - t) / double(Placements.size() - 1);
            t = G;
        }
        start = p + o;
        if (reversed)
            start = L - (start + t);
    } else {
        // The used stretch seen from the other end: with a length of 100, p = 20 and u = 50 give
        // 30.
        if (reversed)
            p = L - (p + u);
        start = p + o;
    }
    start = WrapDistance(start);
    PlacedStart = start;
    PlacedLength = t;
    for (Placement& rec : Placements) {
        // A glyph without a direction is not drawn but keeps its slot, so the glyphs after it do
        // not move up.
        if (rec.width > 0.0 && !PointAtDistance(start + rec.centre, rec.point, rec.direction))
            rec.width = 0.0;
        // The centres already hold the layout's own advances, so only the extra spacing
        // accumulates.
        start += f;
    }

    // The baseline above the guide, super- and subscripts shifted further.
    const int va = format.verticalAlignment();
    double b = BaselineShift;
    // Whole number division: a LineMeasure of 13 raises superscript by 6 and lowers subscript by
    // 2.
    if (va == 1)
        b += LineMeasure / 2;
    else if (va == 2)
        b -= LineMeasure / 6;

    // Mirroring per Flags bits: sy flips when exactly one of b0 and (b1 or
    // b2) is set, sx when b2 is set without b1.
    const bool b0 = Flags & 1, b1 = Flags & 2, b2 = Flags & 4;
    // With Flags at 4 both factors are -1, a half turn that cancels the reversed direction, so
    // glyphs stand as on the unreversed guide. With 6 only sy is -1, and with 5 only sx.
    const double sy = (b0 != (b1 || b2)) ? -1.0 : 1.0;
    const double sx = (b2 && !b1) ? -1.0 : 1.0;
    for (std::size_t i = 0; i < Placements.size(); ++i) {
        const Placement& rec = Placements[i];
        if (!(rec.width > 1e-6))
            continue;
        const QPainterPath& outline = Glyphs[i].second.path;
        const double ax = rec.centre, ay = Glyphs[i].second.baseline + b;
        const double angle = std::atan2(rec.direction.y, rec.direction.x) * 180.0 / std::numbers::pi;
        QPainterPath placed;
        placed.setFillRule(Qt::WindingFill);
        // On a level stretch without mirroring, a shift is enough and spares the outline a full
        // transformation.
        if (std::fabs(angle) <= 1e-6 && Flags == 0) {
            placed = outline;
            placed.setFillRule(Qt::WindingFill);
            placed.translate(rec.point.x - ax, rec.point.y - ay);
        } else {
            // Qt applies the left factor first: the glyph's middle on its baseline goes to the
            // origin, is mirrored and turned there, and then moves to the guide. In another order
            // the glyph would swing around a distant point.
            QTransform m = QTransform::fromTranslate(-ax, -ay) * QTransform::fromScale(sx, sy);
            QTransform r;
            r.rotate(angle);
            m = m * r * QTransform::fromTranslate(rec.point.x, rec.point.y);
            DataStorage::transformPainterPath(placed, outline, m);
        }
        Placed.push_back(std::move(placed));
    }
}

// ---- the layer

TextOnPathLayer::TextOnPathLayer() : data(new sDataHolder)
{
    setObjectName(QStringLiteral("TextOnPathLayer"));
}

// The copy shares the holder, raster included, until one of the layers detaches it.
TextOnPathLayer::TextOnPathLayer(const TextOnPathLayer& src) : Layer(src), data(src.data) {}

TextOnPathLayer::~TextOnPathLayer() = default;

Scriptable* TextOnPathLayer::Clone() const
{
    return new TextOnPathLayer(*this);
}

BaseAutomationUI* TextOnPathLayer::CreateUI(const UIContext&)
{
    return MakeShapePanel(this);
}

void TextOnPathLayer::SetData(const DataPtr& d)
{
    data = d;
    InvalidateBounds();
}

// Hands out the pointer without detaching. A caller about to write has to detach first, as Move
// does, or other layers sharing the holder change with it.
TextOnPathLayer::DataPtr& TextOnPathLayer::ModifyData()
{
    InvalidateBounds();
    return data;
}

// Brings the layout up to date and paints if anything is outstanding. Changes to the holder must
// have gone through Sync before, or NeedsRender stays false and the old raster remains.
void TextOnPathLayer::LayoutGlyphs(sDataHolder& d, const ISize* canvas, ScratchBuffers& scratch, RectRegion* changed)
{
    sTextOnPathLayerCache* cache = GetTextOnPathLayerCache(scratch);
    cache->Update(d, scratch);
    if (!d.NeedsRender)
        return;
    d.NeedsRender = false;
    const double m = StrokeMargin(cache->Stroke);
    // The raster reaches past the text by the stroke margin on each side: text at (120, 40) with a
    // margin of 3 puts the layer at (117, 37).
    SetPosition(DPoint{cache->TextPosition.x - m, cache->TextPosition.y - m});
    d.Render(canvas, scratch, changed);
    InvalidateBounds();
}

LayerTransform TextOnPathLayer::GetTransform(ScratchBuffers& scratch) const
{
    return data ? data->GetLayerTransform(scratch) : LayerTransform();
}

void TextOnPathLayer::Move(const DPoint& delta, const ISize& canvas, ScratchBuffers& scratch, unsigned flags)
{
    if (!data || !data->path)
        return;
    sTextOnPathLayerCache* cache = GetTextOnPathLayerCache(scratch);
    // Asked before detaching, because a detached copy may carry a different serial and the cache
    // would no longer be recognised as belonging to this layer.
    const bool cached = cache->serial == data->serial();
    data.detach();
    // Holder and path are shared separately, so both are detached to keep the move from reaching
    // other layers.
    data->path.detach();
    data->path->Move(delta);
    if (cached) {
        // The copy has the same content, so the cache is handed over to it. Otherwise Sync would
        // take it for a different holder and compare everything.
        cache->serial = data->serial();
        cache->Sync(*data, sTextOnPathLayerCache::Change_Guide, scratch);
        cache->LayoutText();
        cache->PlaceGlyphs();
        const double m = StrokeMargin(cache->Stroke);
        SetPosition(DPoint{cache->TextPosition.x - m, cache->TextPosition.y - m});
    } else {
        Layer::Move(delta, canvas, scratch, flags);
    }
    InvalidateBounds();
}

void TextOnPathLayer::ApplyTransform(const Layer& source, const LayerTransform& xf, const ISize& canvas,
                                     ScratchBuffers& scratch, unsigned, DataStorage::ProgressData*)
{
    // Written so that a NaN size is refused as well as an empty one.
    if (!(xf.size[0] > 0.0) || !(xf.size[1] > 0.0))
        return;
    const auto* from = qobject_cast<const TextOnPathLayer*>(&source);
    if (!from || !from->data || !data)
        return;
    const sDataHolder& src = *from->data;
    InvalidateBounds();
    data.detach();
    int flags = 0;
    if (src.path) {
        if (!data->path)
            data->path = src.path;
        data->path.detach();
        // The path is computed from the source layer's path and not from its own present state, so
        // repeated calls during a drag do not add up.
        data->path->ApplyTransform(*src.path, xf, scratch);
        flags = sTextOnPathLayerCache::Change_Guide;
    }
    if (const auto* dpi = scratch.FindRawBuffer(QStringLiteral("DPI")); dpi && dpi->capacity >= sizeof(double)) {
        double v = 0.0;
        // Copied bytewise, as a raw buffer promises no alignment for a double; the capacity was
        // checked first.
        std::memcpy(&v, dpi->memory, sizeof v);
        if (std::isfinite(v) && v > 0.0 && std::fabs(v - src.Resolution[1]) > 1e-6) {
            data->Resolution[0] = data->Resolution[1] = v;
            flags |= sTextOnPathLayerCache::Change_Resolution;
        }
    }
    // The buffer's presence alone is the switch; its content is not read. The sign of the scale is
    // ignored, so flipping does not affect the size: 24 at -1.5 gives 36.
    if (std::fabs(std::fabs(xf.scaleY) - 1.0) > 1e-6 && scratch.FindRawBuffer(QStringLiteral("ResizeFont"))) {
        const double size = std::round(std::fabs(xf.scaleY) * data->TextStyle.FontSize);
        data->TextStyle.FontSize = int(std::clamp(size, 1.0, double(kMaxFontSize)));
        flags |= sTextOnPathLayerCache::Change_Format;
    }
    // Without a path, a new resolution or a resized font there is nothing to lay out, and the
    // raster stays.
    if (flags != 0) {
        GetTextOnPathLayerCache(scratch)->Sync(*data, flags, scratch);
        LayoutGlyphs(*data, &canvas, scratch, nullptr);
    }
}

const DataStorage::PixelPlane* TextOnPathLayer::GetPixels() const
{
    // Gives a layer without data a lasting empty plane, so the caller gets a valid pointer in both
    // cases.
    static const DataStorage::PixelPlane empty;
    return data ? &data->rendered : &empty;
}

void TextOnPathLayer::UpdateBounds(const IRect* changed)
{
    CalcContentBoundsOf(data ? &data->rendered : nullptr, changed);
}

void TextOnPathLayer::Validate(const DocumentData& doc, bool onlyIfStale)
{
    Layer::Validate(doc, onlyIfStale);
    if (onlyIfStale || !data)
        return;
    if (data->path)
        data->path->LabelThumbnails(doc.serial());
    if (!PlaneAgrees(data->rendered, doc)) {
        // Detached before the conversion, so that layers sharing the holder keep their plane in
        // its present format.
        data.detach();
        ConvertPlaneTo(data->rendered, doc);
    }
}

void TextOnPathLayer::Accept(LayerVisitor& visitor)
{
    visitor.VisitTextOnPathLayer(this);
}

} // namespace Ilvex::Document
