/*
 * Draws curves over a grid and lets callers or the mouse edit them. A curve is held as points in
 * 0..1 and as a table with one row number, counted from the bottom, per column; on a free-hand
 * curve tableFromPoints tells which of the two leads. Edits change one form, go through
 * UpdateCurveTable when points changed, ask for a repaint and end in Report. The mouse handlers
 * share the current point's index, its column limits and the drag flags, and hovering must set
 * nearCurve_ before a left press can grab or insert a point.
 */
#include "document/adjust/widgets/CurvesWidget.h"

#include "datastorage/plane/PlaneImage.h"
#include "style/ExtendedColor.h"
#include "style/base/IlvexStyle.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Ilvex::GUI {

namespace {

using Document::CurvePoint;
using Document::CurvePoints;

// The extended palette role of the grid lines.
constexpr int GridColorRole = 7;
constexpr int ReportIntervalMs = 200;
constexpr float Near = 1e-6f;
// The least distance the range handles keep from the neighbouring point.
constexpr float EndPointGap = 0.01f;

bool near(float a, float b)
{
    return std::fabs(a - b) <= Near;
}

// No point, one point, or exactly the identity pair.
bool isResetList(const CurvePoints& p)
{
    // A single point counts as a reset whatever its coordinates are.
    if (p.size() < 2)
        return true;
    return p.size() == 2 && near(p[0].x, 0.0f) && near(p[0].y, 0.0f) && near(p[1].x, 1.0f) && near(p[1].y, 1.0f);
}

CurvePoints identityPair()
{
    return {{0.0f, 0.0f}, {1.0f, 1.0f}};
}

// NaN is the one value that differs from itself. It becomes 0 here because clamp would pass it
// through, and converting it to an int row or column is undefined.
float unit(float v)
{
    return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// The value of a table of m entries at entry position pos, by linear
// interpolation between its neighbours.
template <class T>
float sampleAt(const std::vector<T>& values, float pos)
{
    // Needs a non-empty table and pos within 0..size-1. With entries 10 and 14 at positions 2 and
    // 3, pos 2.25 gives 10 + 0.25 * 4 = 11.
    const int k = int(pos);
    float v = float(values[std::size_t(k)]);
    // The last entry has no right neighbour and is returned as it is.
    if (pos != float(k) && k + 1 < int(values.size()))
        v += (pos - float(k)) * (float(values[std::size_t(k) + 1]) - float(values[std::size_t(k)]));
    return v;
}

} // namespace

CurvesWidget::CurvesWidget(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel);
    // Without tracking, moves arrive only while a button is down, and the hover test that sets
    // nearCurve_ and the cursor would not run.
    setMouseTracking(true);
}

CurvesWidget::~CurvesWidget() = default;

QSize CurvesWidget::sizeHint() const
{
    const int fw = frameWidth();
    return QSize(256 + 2 * fw, 256 + 2 * fw);
}

// Null when current_ names no curve, so callers test the result before they use it.
CurvesWidget::Curve* CurvesWidget::currentCurve()
{
    if (current_ < 0 || current_ >= int(curves_.size()))
        return nullptr;
    return &curves_[std::size_t(current_)];
}

int CurvesWidget::AddCurve(const QColor& color, bool makeCurrent)
{
    Curve c;
    c.pen = QPen(Qt::black);
    c.pen.setColor(color);
    curves_.push_back(std::move(c));
    const int index = int(curves_.size()) - 1;
    // The table is built before the curve can become current, so that it can be painted and
    // hit-tested at once.
    UpdateCurveTable(index);
    if (makeCurrent)
        SetCurrentCurve(index);
    return index;
}

// The index is not checked: one outside the list means that no curve is current. The drag, the
// point index and the unreported flag belong to the old curve's points and are cleared with it.
// Emits nothing.
void CurvesWidget::SetCurrentCurve(int i)
{
    if (i == current_)
        return;
    dragging_ = false;
    changedByPress_ = false;
    unreported_ = false;
    currentPoint_ = -1;
    current_ = i;
    update();
}

void CurvesWidget::SetCurveVisible(int i, bool visible)
{
    Curve& c = curves_.at(std::size_t(i));
    if (c.visible == visible)
        return;
    c.visible = visible;
    update();
}

int CurvesWidget::GetCurveMode(int i) const
{
    return curves_.at(std::size_t(i)).mode;
}

const CurvesWidget::Curve& CurvesWidget::GetCurve(int i) const
{
    return curves_.at(std::size_t(i));
}

// Gives a spline at least two points in order of x. A lone point (0.4, 0.7) becomes (0,0),
// (0.4,0.7), (1,1); a lone point already at x = 0 gets just the right end. The flag is set here
// because the caller renders the table from these points next.
void CurvesWidget::NormalizePoints(Curve& c)
{
    CurvePoints& p = c.points;
    c.tableFromPoints = true;
    if (p.empty()) {
        p = identityPair();
        return;
    }
    if (p.size() == 1) {
        if (!near(p[0].x, 0.0f))
            p.insert(p.begin(), CurvePoint{0.0f, 0.0f});
        if (!near(p.back().x, 1.0f))
            p.push_back(CurvePoint{1.0f, 1.0f});
        return;
    }
    const auto byX = [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; };
    if (std::is_sorted(p.begin(), p.end(), byX))
        return;
    // Keep following the point being dragged when the order changes.
    const bool follow = &c == currentCurve() && currentPoint_ >= 0 && currentPoint_ < int(p.size());
    // Copied before the sort, since afterwards the old index may name another point. The index
    // refers to the current curve, hence the address test above.
    const CurvePoint held = follow ? p[std::size_t(currentPoint_)] : CurvePoint{};
    std::stable_sort(p.begin(), p.end(), byX);
    if (follow)
        for (std::size_t k = 0; k < p.size(); ++k)
            if (p[k].x == held.x && p[k].y == held.y) {
                currentPoint_ = int(k);
                break;
            }
}

// Brings the table in line with whichever form leads. A spline has its points completed and sorted
// first; a free-hand curve that follows its points renders them without changing them; a hand-made
// table is resampled from itself.
void CurvesWidget::UpdateCurveTable(int i)
{
    Curve& c = curves_.at(std::size_t(i));
    if (c.mode == SplineMode) {
        NormalizePoints(c);
        Document::CurvePointsToTable(c.points, c.table, W_, H_);
        return;
    }
    if (c.tableFromPoints) {
        // The points as they are; a free-hand curve without any renders the
        // identity rather than nothing.
        Document::CurvePointsToTable(c.points.empty() ? identityPair() : c.points, c.table, W_, H_);
        return;
    }
    // A hand-made table follows a change of height only.
    if (prevH_ <= 1 || prevH_ == H_ || c.table.empty())
        return;
    // Reads from a copy, because the table is resized to W_ and overwritten in the loop. Rows
    // scale with the height: row 50 at height 101 becomes 200 * 50 / 100 = 100 at height 201.
    const std::vector<int> old = c.table;
    const int m = int(old.size());
    c.table.assign(std::size_t(W_), 0);
    for (int col = 0; col < W_; ++col) {
        const float pos = float(col) / float(W_ - 1) * float(m - 1);
        const float v = sampleAt(old, pos);
        c.table[std::size_t(col)] = int(float(H_ - 1) * v / float(prevH_ - 1));
    }
}

// Switches the mode and keeps the shape as far as it can. A table that renders the points needs no
// work; a hand-made one has to be turned into points before a spline can use it.
void CurvesWidget::SetCurveMode(int i, int mode)
{
    Curve& c = curves_.at(std::size_t(i));
    if (c.mode == mode)
        return;
    c.mode = mode;
    setCursor(mode == FreehandMode ? DataStorage::loadCursor("pen_cursor.png", 2, 19) : QCursor(Qt::ArrowCursor));
    if (c.tableFromPoints) {
        // The table already renders the points.
    } else if (mode == SplineMode && Document::TableToCurvePoints(c.points, c.table, H_)) {
        // Rendered again so that the table shows exactly what the new points describe.
        Document::CurvePointsToTable(c.points, c.table, W_, H_);
        c.tableFromPoints = true;
    } else {
        // Eleven samples of the table between the old end points.
        const int n = int(c.table.size());
        // The end points are copied out first, because c.points is replaced below.
        const CurvePoint first = c.points.empty() ? CurvePoint{0.0f, 0.0f} : c.points.front();
        const CurvePoint last = c.points.empty() ? CurvePoint{1.0f, 1.0f} : c.points.back();
        CurvePoints samples{first};
        if (n > 1)
            for (int s = 1; s <= 9; ++s) {
                // With W_ = 256 the samples fall on columns 25, 51 and so on up to 230. The limit
                // n - 1 matters when the table is shorter than W_, which can happen as a hand-made
                // table ignores a change of width.
                const int col = std::min(int(float(s) * float(W_) / 10.0f), n - 1);
                samples.push_back({float(col) / float(W_ - 1), float(c.table[std::size_t(col)]) / float(H_ - 1)});
            }
        samples.push_back(last);
        c.points = std::move(samples);
        UpdateCurveTable(i);
    }
    update();
    Report(i);
}

void CurvesWidget::SetCurvePoints(int i, const CurvePoints& points)
{
    Curve& c = curves_.at(std::size_t(i));
    if (isResetList(points)) {
        if (c.mode == SplineMode ? isResetList(c.points) : c.table.empty())
            return;
        // The identity pair rather than no point: a free-hand curve whose
        // table follows its points renders them as they are.
        c.points = identityPair();
    } else {
        // An equal list returns before the report, so a slot of ChangedByMouse that hands the same
        // points back does not start another round.
        if (points.size() == c.points.size() &&
            std::equal(points.begin(), points.end(), c.points.begin(), [](const CurvePoint& a, const CurvePoint& b) {
                return near(a.x, b.x) && near(a.y, b.y);
            }))
            return;
        c.points = points;
    }
    // Must come before the table update: the index refers to the old list, and NormalizePoints
    // would otherwise follow an unrelated point.
    if (i == current_)
        currentPoint_ = -1;
    UpdateCurveTable(i);
    update();
    Report(i);
}

void CurvesWidget::GetCurveTable(int i, std::vector<float>& out) const
{
    const Curve& c = curves_.at(std::size_t(i));
    out.resize(c.table.size());
    // Rows become 0..1 with the top row as 1: row 51 at height 256 gives 51 / 255 = 0.2.
    for (std::size_t k = 0; k < c.table.size(); ++k)
        out[k] = float(c.table[k]) / float(H_ - 1);
}

// Stretches the values over the existing columns; the table keeps its length. An empty list leaves
// the entries alone but still marks the table as hand-made and reports.
void CurvesWidget::SetCurveTable(int i, const std::vector<float>& values)
{
    Curve& c = curves_.at(std::size_t(i));
    const int n = int(c.table.size());
    const int m = int(values.size());
    if (m > 0)
        for (int col = 0; col < n; ++col) {
            // The first and last columns hit the first and last values exactly. Three values over
            // five columns are read at positions 0, 0.5, 1, 1.5 and 2.
            const float pos = n > 1 ? float(col) / float(n - 1) * float(m - 1) : 0.0f;
            c.table[std::size_t(col)] = int(float(H_ - 1) * unit(sampleAt(values, pos)));
        }
    // From here on a free-hand curve keeps this table instead of rendering its points again.
    c.tableFromPoints = false;
    update();
    Report(i);
}

// Replaces each column by the mean of up to seven columns around it. At the borders the window is
// cut, so column 0 averages columns 0 to 3. A table that follows its points is left alone.
void CurvesWidget::SmoothCurveTable(int i)
{
    Curve& c = curves_.at(std::size_t(i));
    if (c.tableFromPoints)
        return;
    // The means are taken from a copy; otherwise columns already smoothed would feed into the next
    // ones.
    const std::vector<int> old = c.table;
    const int n = int(old.size());
    for (int col = 0; col < n; ++col) {
        const int from = std::max(col - 3, 0);
        const int to = std::min(col + 3, n - 1);
        long long sum = 0;
        for (int k = from; k <= to; ++k)
            sum += old[std::size_t(k)];
        c.table[std::size_t(col)] = int(std::lround(double(sum) / double(to - from + 1)));
    }
    if (c.visible)
        update();
    Report(i);
}

// Moves the first point of the current curve sideways and returns the x really used, or 0 if there
// is no curve or fewer than two points. With the second point at 0.5, a request for 0.8 gives
// 0.49. An unchanged position is not reported.
float CurvesWidget::SetBlackPoint(float x)
{
    Curve* c = currentCurve();
    if (!c || c->points.size() < 2)
        return 0.0f;
    const float v = x < 0.0f ? 0.0f : std::min(x, c->points[1].x - EndPointGap);
    if (std::fabs(v - c->points.front().x) > Near) {
        c->points.front().x = v;
        UpdateCurveTable(current_);
        update();
        Report(current_);
    }
    return v;
}

float CurvesWidget::SetWhitePoint(float x)
{
    Curve* c = currentCurve();
    if (!c || c->points.size() < 2)
        return 0.0f;
    const float lowest = c->points[c->points.size() - 2].x + EndPointGap;
    const float v = x < lowest ? lowest : std::min(x, 1.0f);
    if (std::fabs(v - c->points.back().x) > Near) {
        c->points.back().x = v;
        UpdateCurveTable(current_);
        update();
        Report(current_);
    }
    return v;
}

// Sets, inserts or removes a point by value. A point within one column of x is moved to y, or
// erased if y lies outside 0..1; with no such point, a y inside the range inserts one.
void CurvesWidget::SetPointAt(float x, float y)
{
    Curve* c = currentCurve();
    // A NaN y would fail both range comparisons and pass as inside. An infinite y is let through
    // and counts as outside.
    if (!c || !std::isfinite(x) || std::isnan(y))
        return;
    const float d = 1.0f / float(W_);
    const bool outside = y < 0.0f || y > 1.0f;
    CurvePoints& p = c->points;
    auto target = std::find_if(p.begin(), p.end(), [&](const CurvePoint& q) { return std::fabs(q.x - x) <= d; });
    if (target != p.end()) {
        if (std::fabs(target->y - y) <= d)
            return;
        if (outside)
            p.erase(target);
        else
            target->y = y;
    } else {
        if (outside)
            return;
        // Inserting before the first point with a larger x keeps the list in order.
        auto at = std::find_if(p.begin(), p.end(), [&](const CurvePoint& q) { return q.x > x; });
        p.insert(at, CurvePoint{x, y});
    }
    // Insertion and removal shift the indices, so the current point is forgotten.
    currentPoint_ = -1;
    UpdateCurveTable(current_);
    update();
    Report(current_);
}

float CurvesWidget::GetValueAt(float x) const
{
    if (current_ < 0 || current_ >= int(curves_.size()))
        return 0.0f;
    const std::vector<int>& t = curves_[std::size_t(current_)].table;
    if (t.empty())
        return 0.0f;
    // A sampled component may lie outside 0..1.
    const int k = int(float(t.size() - 1) * unit(x));
    return float(t[std::size_t(k)]) / float(H_ - 1);
}

void CurvesWidget::SetBackground(const QPixmap& pixmap)
{
    background_ = pixmap;
    update();
}

// Every change is announced here, those made by callers as well as by the mouse. The flag is
// cleared before the signal so that the mouse release does not report the same change again.
void CurvesWidget::Report(int curve)
{
    if (curve == current_)
        unreported_ = false;
    emit ChangedByMouse(curve);
}

// ---- geometry and painting

void CurvesWidget::resizeEvent(QResizeEvent* event)
{
    // The old size must be saved before the new one is set, since hand-made tables are scaled from
    // prevH_ to H_.
    prevW_ = W_;
    prevH_ = H_;
    QFrame::resizeEvent(event);
    const int fw = frameWidth();
    // At least two pixels each way: the mappings divide by W - 1 and H - 1.
    W_ = std::max(width() - 2 * fw, 2);
    H_ = std::max(height() - 2 * fw, 2);
    for (int i = 0; i < int(curves_.size()); ++i)
        UpdateCurveTable(i);
    // Emitted after the tables are rebuilt, so slots read them at the new size.
    emit Resized();
}

void CurvesWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const int fw = frameWidth();
    const QRect dirty = event->rect();
    QPainter p(this);
    p.save();
    p.setClipRect(QRect(fw, fw, W_, H_));
    // Drawn before the axis is flipped, or it would be upside down. The pixmap is not scaled; its
    // origin lies at the inner corner of the frame.
    if (!background_.isNull())
        p.drawPixmap(dirty.topLeft(), background_, dirty.translated(-fw, -fw));
    gridPen_.setColor(Style::extendedColor(GridColorRole, QColor(0xbb, 0xbb, 0xbb)));
    // Moves the origin to the lower left pixel inside the frame and turns y upwards, so table rows
    // and mouse rows can be used directly.
    p.translate(fw, fw + H_ - 1);
    p.scale(1, -1);
    DrawGrid(p);
    for (int i = 0; i < int(curves_.size()); ++i)
        if (i != current_)
            DrawCurve(p, curves_[std::size_t(i)], false, dirty);
    // The current curve comes last and therefore lies on top of the others.
    if (const Curve* c = currentCurve())
        DrawCurve(p, *c, true, dirty);
    p.restore();
}

// Three passes of lines: quarters, then eighths at reduced opacity, then dashed sixteenths. For a
// width of 256 they start at 64, 32 and 16, and no pass repeats a line of another.
void CurvesWidget::DrawGrid(QPainter& p)
{
    const float dx = float(W_) / 4.0f;
    const float dy = float(H_) / 4.0f;
    const auto lines = [&](float x0, float stepX, float y0, float stepY) {
        for (float x = x0; x < float(W_ - 1); x += stepX)
            p.drawLine(int(x), 0, int(x), H_ - 1);
        for (float y = y0; y < float(H_ - 1); y += stepY)
            p.drawLine(0, int(y), W_ - 1, int(y));
    };
    const double opacity = p.opacity();
    p.setPen(gridPen_);
    lines(dx, dx, dy, dy);
    p.setOpacity(0.4);
    lines(0.5f * dx, dx, 0.5f * dy, dy);
    QPen dashed = gridPen_;
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    lines(0.25f * dx, 0.5f * dx, 0.25f * dy, 0.5f * dy);
    p.setOpacity(opacity);
    p.setPen(gridPen_);
}

void CurvesWidget::DrawCurve(QPainter& p, const Curve& c, bool isCurrent, const QRect& dirty)
{
    if (!c.visible || c.table.empty())
        return;
    QPen pen = c.pen;
    if (!isCurrent) {
        QColor faded = pen.color();
        faded.setAlphaF(0.5);
        pen.setColor(faded);
    }
    p.setPen(pen);
    const int fw = frameWidth();
    const int n = int(c.table.size());
    // One column more on each side: the segments that cross the dirty edges.
    const int end = std::min(dirty.right() - fw + 2, n);
    // With a frame of 1 and dirty pixels 10 to 12, the segments from column 8 to column 12 are
    // drawn.
    for (int col = std::max(dirty.left() - fw - 1, 0); col + 1 < end; ++col)
        p.drawLine(col, c.table[std::size_t(col)], col + 1, c.table[std::size_t(col) + 1]);
    if (!isCurrent || c.mode != SplineMode)
        return;
    const int r = int(2.0 * Style::scaleFactor());
    for (const CurvePoint& q : c.points) {
        const int px = int(float(W_ - 1) * q.x);
        const int py = int(float(H_ - 1) * q.y);
        // Shapes 1, 2 and 3 are a circle, a square and a cross; other values draw no marks.
        if (pointShape_ == 1)
            p.drawEllipse(px - r, py - r, 2 * r, 2 * r);
        else if (pointShape_ == 2)
            p.drawRect(px - r, py - r, 2 * r, 2 * r);
        else if (pointShape_ == 3) {
            p.drawLine(px - 2 * r, py, px + 2 * r, py);
            p.drawLine(px, py - 2 * r, px, py + 2 * r);
        }
    }
}

// ---- mouse

void CurvesWidget::UpdateMousePos(const QPoint& local)
{
    const int fw = frameWidth();
    // Row 0 is the lowest row inside the frame. The result is not clamped, so it can be negative
    // or past the far edges, and users of mouse_ check the range themselves.
    const QPoint pos(local.x() - fw, (height() - 1 - fw) - local.y());
    if (pos != mouse_) {
        mouse_ = pos;
        emit MousePosChanged(pos);
    }
}

// Finds the point under the mouse and sets currentPoint_ with the columns it may move over; a miss
// leaves all three as they were. Hovering calls this too, so the current point can change without
// a press.
bool CurvesWidget::HitTestPoint()
{
    Curve* c = currentCurve();
    if (!c || c->points.size() < 2)
        return false;
    const CurvePoints& p = c->points;
    const int n = int(p.size());
    const int mx = mouse_.x();
    const int my = mouse_.y();
    const float w = float(W_);
    // Anywhere left of the first point takes that point, and the next test does the same on the
    // right, however far away the mouse is vertically.
    if (mx >= 0 && w * p[0].x > float(mx)) {
        currentPoint_ = 0;
        minX_ = 0;
        maxX_ = int(w * p[1].x - 1.0f);
        return true;
    }
    if (mx < W_ && float(mx) > w * p[std::size_t(n - 1)].x) {
        currentPoint_ = n - 1;
        maxX_ = W_ - 1;
        minX_ = int(w * p[std::size_t(n - 2)].x + 1.0f);
        return true;
    }
    const float scale = float(Style::scaleFactor());
    // Squared distances are compared, which saves the root. The reach is 5 scaled pixels, and the
    // nearest point wins.
    float best = (5.0f * scale) * (5.0f * scale);
    int found = -1;
    for (int k = 0; k < n; ++k) {
        const float ex = p[std::size_t(k)].x * float(W_ - 1) - float(mx);
        const float ey = p[std::size_t(k)].y * float(H_ - 1) - float(my);
        const float d = ex * ex + ey * ey;
        if (d < best) {
            best = d;
            found = k;
        }
    }
    if (found < 0)
        return false;
    currentPoint_ = found;
    // The limits stay a column clear of the neighbours: with W_ = 256 and neighbours at 0.25 and
    // 0.75 the point may use columns 65 to 191.
    minX_ = found == 0 ? 0 : int(w * p[std::size_t(found - 1)].x + 1.0f);
    maxX_ = found == n - 1 ? W_ - 1 : int(w * p[std::size_t(found + 1)].x - 1.0f);
    return true;
}

// Returns true when an existing point was grabbed, which then jumps to the mouse, and false when
// one was inserted or nothing was done. Needs a current curve.
bool CurvesWidget::GrabOrInsertPoint()
{
    Curve* c = currentCurve();
    const CurvePoint q{float(mouse_.x()) / float(W_ - 1), float(mouse_.y()) / float(H_ - 1)};
    if (HitTestPoint()) {
        c->points[std::size_t(currentPoint_)] = q;
        unreported_ = true;
        return true;
    }
    CurvePoints& p = c->points;
    auto at = std::find_if(p.begin(), p.end(), [&](const CurvePoint& o) { return o.x > q.x; });
    // Nothing to insert before; a press on the frame inserts nothing either.
    if (at == p.end() || at == p.begin() || !InArea(mouse_.x(), mouse_.y()))
        return false;
    // The index is taken before the insertion, which may invalidate the iterator.
    const int k = int(at - p.begin());
    p.insert(at, q);
    currentPoint_ = k;
    minX_ = int(float(W_) * p[std::size_t(k - 1)].x + 1.0f);
    maxX_ = int(float(W_) * p[std::size_t(k + 1)].x - 1.0f);
    unreported_ = true;
    return false;
}

// Fills every column between two mouse positions, because a fast move skips columns. From (10, 20)
// to (14, 40) columns 10 to 14 get 20, 25, 30, 35 and 40. It works in both directions and skips
// columns outside the table; the rows are the caller's duty.
void CurvesWidget::DrawFreehandSegment(Curve& c, int x0, int y0, int x1, int y1)
{
    const int n = int(c.table.size());
    if (x0 == x1) {
        if (x1 >= 0 && x1 < n)
            c.table[std::size_t(x1)] = y1;
        return;
    }
    const int step = x1 > x0 ? 1 : -1;
    for (int x = x0;; x += step) {
        if (x >= 0 && x < n) {
            const float k = float(x - x0);
            c.table[std::size_t(x)] = int(float(y0) + (k / float(x1 - x0)) * float(y1 - y0));
        }
        if (x == x1)
            break;
    }
}

void CurvesWidget::mousePressEvent(QMouseEvent* event)
{
    Curve* c = currentCurve();
    if (!c)
        return;
    UpdateMousePos(event->pos());
    pressed_ = true;
    const int mx = mouse_.x();
    const int my = mouse_.y();
    if (c->mode == FreehandMode) {
        if (InArea(mx, my) && mx < int(c->table.size())) {
            c->table[std::size_t(mx)] = my;
            c->tableFromPoints = false;
            const int fw = frameWidth();
            // Three columns, as the segments to both neighbours change with this one.
            update(QRect(fw + mx - 1, fw, 3, H_));
        }
        if (timerId_ < 0)
            timerId_ = startTimer(ReportIntervalMs, Qt::CoarseTimer);
        changedSinceTick_ = false;
        // Lets a press without any move be reported too, by the next quiet tick or by the release.
        reportPending_ = true;
        return;
    }
    changedByPress_ = false;
    if (event->button() == Qt::RightButton) {
        // The two end points cannot be removed, and nothing is removed during a drag.
        if (HitTestPoint() && !dragging_ && currentPoint_ > 0 && currentPoint_ < int(c->points.size()) - 1) {
            c->points.erase(c->points.begin() + currentPoint_);
            currentPoint_ = -1;
            changedByPress_ = true;
            unreported_ = true;
        }
    } else if (event->button() == Qt::LeftButton) {
        if (nearCurve_) {
            changedByPress_ = !GrabOrInsertPoint();
            dragging_ = true;
        }
    } else {
        return;
    }
    UpdateCurveTable(current_);
    update();
}

void CurvesWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!currentCurve())
        return;
    // Saved before the update, since a free-hand segment runs from the old position to the new
    // one.
    prevMouse_ = mouse_;
    UpdateMousePos(event->pos());
    HandleMove(event->buttons());
}

void CurvesWidget::HandleMove(Qt::MouseButtons buttons)
{
    Curve* c = currentCurve();
    const int mx = mouse_.x();
    const int my = mouse_.y();
    if (c->mode == FreehandMode) {
        if (pressed_ && InArea(prevMouse_.x(), prevMouse_.y()) && InArea(mx, my) && mx < int(c->table.size())) {
            c->tableFromPoints = false;
            DrawFreehandSegment(*c, prevMouse_.x(), prevMouse_.y(), mx, my);
            update();
            changedSinceTick_ = true;
        }
        return;
    }
    if (dragging_) {
        if (buttons & Qt::LeftButton) {
            const int n = int(c->points.size());
            const int k = currentPoint_;
            // The drag ends here if no point is held, for instance after a press near the curve
            // that found no place to insert one.
            if (k < 0 || k >= n) {
                dragging_ = false;
                return;
            }
            const int col = std::max(minX_, std::min(mx, maxX_));
            // End points are clamped to the area and survive any drag. An inner point is removed
            // as soon as the mouse reaches the outermost pixels, which also ends the drag.
            if (k == 0 || k == n - 1) {
                c->points[std::size_t(k)] = {float(col) / float(W_ - 1),
                                             float(std::clamp(my, 0, H_ - 1)) / float(H_ - 1)};
            } else if (mx > 0 && mx < W_ - 1 && my > 0 && my < H_ - 1) {
                c->points[std::size_t(k)] = {float(col) / float(W_ - 1), float(my) / float(H_ - 1)};
            } else {
                c->points.erase(c->points.begin() + k);
                currentPoint_ = -1;
                dragging_ = false;
            }
            changedByPress_ = true;
            UpdateCurveTable(current_);
            update();
            Report(current_);
            return;
        }
        dragging_ = false;
    }
    // Hover.
    if (mx > 0 && mx < W_ - 1 && my > 0 && my < H_ - 1) {
        const int r = int(std::lround(15.0 * Style::scaleFactor()));
        const int n = int(c->table.size());
        bool close = false;
        // Looks for a table entry within 15 scaled pixels of the mouse in both directions and
        // stops at the first one.
        for (int col = std::max(0, mx - r); col < std::min(mx + r, n) && !close; ++col) {
            const int row = c->table[std::size_t(col)];
            close = my - r <= row && row < my + r;
        }
        if (close) {
            nearCurve_ = true;
            setCursor(HitTestPoint() ? Qt::SizeAllCursor : Qt::CrossCursor);
            return;
        }
    }
    nearCurve_ = false;
    setCursor(Qt::ArrowCursor);
}

// Needs a valid currentPoint_ and the current curve as c, because the table of current_ is
// rebuilt. The callers send the report.
void CurvesWidget::DropCurrentPoint(Curve& c)
{
    c.points.erase(c.points.begin() + currentPoint_);
    currentPoint_ = -1;
    UpdateCurveTable(current_);
    update();
}

void CurvesWidget::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    Curve* c = currentCurve();
    if (!c)
        return;
    // Kept because HandleMove clears dragging_: on release the buttons no longer include the one
    // let go.
    const bool wasDragging = dragging_;
    prevMouse_ = mouse_;
    UpdateMousePos(event->pos());
    HandleMove(event->buttons());
    if (c->mode == FreehandMode) {
        if (timerId_ >= 0) {
            killTimer(timerId_);
            timerId_ = -1;
            // Sends what the timer has not reported yet, so the end of a stroke is not lost.
            if (changedSinceTick_ || reportPending_)
                Report(current_);
            changedSinceTick_ = false;
            reportPending_ = false;
        }
        update();
        return;
    }
    // An inner point dropped on or past a neighbour's column goes: the
    // points stay strictly increasing.
    const int n = int(c->points.size());
    const int k = currentPoint_;
    if (wasDragging && k > 0 && k < n - 1 &&
        !(c->points[std::size_t(k - 1)].x < c->points[std::size_t(k)].x &&
          c->points[std::size_t(k)].x < c->points[std::size_t(k + 1)].x)) {
        DropCurrentPoint(*c);
        unreported_ = true;
    }
    // One report for a press that changed the curve without a drag move
    // reporting it (an insertion, a grab, a right-click removal).
    if (unreported_)
        Report(current_);
}

void CurvesWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    Curve* c = currentCurve();
    // Leaving the widget during a drag removes an inner point, as dragging it over the edge does;
    // end points stay.
    if (c && dragging_ && c->mode == SplineMode && currentPoint_ > 0 &&
        currentPoint_ < int(c->points.size()) - 1) {
        DropCurrentPoint(*c);
        Report(current_);
    }
    dragging_ = false;
    nearCurve_ = false;
}

void CurvesWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_) {
        QFrame::timerEvent(event);
        return;
    }
    // A tick that finds new drawing only arms the report, and the next tick without changes sends
    // it. A stroke that stops at 150 ms is noted at 200 ms and reported at about 400 ms, while
    // steady drawing keeps putting the report off.
    if (changedSinceTick_) {
        changedSinceTick_ = false;
        reportPending_ = true;
    } else if (reportPending_) {
        reportPending_ = false;
        if (current_ >= 0)
            Report(current_);
    }
}

} // namespace Ilvex::GUI
