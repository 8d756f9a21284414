#pragma once

// The tone-curve editor: a framed square holding any number of curves, of
// which one is current and editable. It draws an optional background picture
// (the owner's histogram), a 4 x 4 grid with half and dashed quarter lines,
// every visible curve (others at half opacity, the current one last) and the
// handles of the current curve.
//
// Two editing modes per curve:
// - spline mode (0): control points joined as CurvePointsToTable renders
//   them. A left press near the curve grabs the nearest point (left of the
//   first point or right of the last at any height grabs that end point) or
//   inserts one; dragging moves it between its neighbours. Dragging an inner
//   point onto the border, or out of the widget, removes it; end points are
//   clamped instead. A right click removes an inner point.
// - free-hand mode (1): a table of rows, one per column, drawn by pressing
//   and dragging.
//
// Reports: ChangedByMouse(curve) after every change of a spline drag; a
// press that inserts or grabs a point, and a right-click removal, report
// once at the release. Free-hand strokes report through a 200 ms timer (one
// to two ticks after the last change while the button is held) and at the
// release. The programmatic setters report too: owners that load their own
// data block the widget's signals meanwhile.
//
// Coordinates: the drawing area is the widget minus its frame, W x H pixels;
// rows count upwards (0 = bottom). A point (x, y) in 0..1 sits at pixel
// (trunc((W - 1) x), trunc((H - 1) y)); a table entry c holds the row of
// column c, its value is row / (H - 1). Every table access stays inside the
// table: a resize that changes only the width keeps a hand-made table at its
// old length.

#include "document/adjust/kernels/CurvePoints.h"

#include <QFrame>
#include <QPen>
#include <QPixmap>

#include <vector>

namespace Ilvex::GUI {

class CurvesWidget : public QFrame {
    Q_OBJECT

public:
    enum Mode { SplineMode = 0, FreehandMode = 1 };

    struct Curve {
        Document::CurvePoints points;
        std::vector<int> table;
        int mode = SplineMode;
        bool visible = true;
        // The table renders the points (false once drawn, smoothed or set).
        bool tableFromPoints = true;
        QPen pen;
    };

    explicit CurvesWidget(QWidget* parent = nullptr);
    ~CurvesWidget() override;

    // Appends an identity curve drawn in the colour; returns its index.
    int AddCurve(const QColor& color, bool makeCurrent);
    int GetCurveCount() const { return int(curves_.size()); }
    // -1 for none.
    void SetCurrentCurve(int i);
    int GetCurrentCurve() const { return current_; }
    void SetCurveVisible(int i, bool visible);
    int GetCurveMode(int i) const;
    // Switching to spline mode fits points to a hand-made table (eleven
    // samples when the fit fails); reports the change.
    void SetCurveMode(int i, int mode);
    const Curve& GetCurve(int i) const;
    // No point, one point or the identity pair reset the curve to the
    // identity pair; a list equal within 1e-6 changes nothing.
    void SetCurvePoints(int i, const Document::CurvePoints& points);
    // The table's values in 0..1.
    void GetCurveTable(int i, std::vector<float>& out) const;
    // Resamples the values (0..1; others are clamped, NaN reads 0) onto the
    // table's length; marks the table hand-made.
    void SetCurveTable(int i, const std::vector<float>& values);
    // A 7-column moving mean over a hand-made table.
    void SmoothCurveTable(int i);
    // Move the first or last point of the current curve horizontally, kept
    // 0.01 from its neighbour; return the position taken.
    float SetBlackPoint(float x);
    float SetWhitePoint(float x);
    // Sets the point of the current curve within 1 / W of input x to output
    // y, inserts one, or removes it when y lies outside 0..1.
    void SetPointAt(float x, float y);
    // The current curve's table value at input x (clamped to 0..1).
    float GetValueAt(float x) const;
    void SetBackground(const QPixmap& pixmap);
    // 1 circle, 2 square, 3 cross; other values draw no handles.
    void SetPointShape(int shape) { pointShape_ = shape; }

    // The drawing area's size in pixels.
    QSize DrawingSize() const { return QSize(W_, H_); }
    // The free-hand report timer, 0 when it does not run (tests deliver
    // ticks through it).
    int ReportTimerId() const { return timerId_ > 0 ? timerId_ : 0; }

    int heightForWidth(int w) const override { return w; }
    QSize sizeHint() const override;

signals:
    void MousePosChanged(QPoint newMousePos);
    void ChangedByMouse(int curve);
    void Resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    Curve* currentCurve();
    void UpdateCurveTable(int i);
    void NormalizePoints(Curve& c);
    bool HitTestPoint();
    bool GrabOrInsertPoint();
    void DrawFreehandSegment(Curve& c, int x0, int y0, int x1, int y1);
    void DrawGrid(QPainter& p);
    void DrawCurve(QPainter& p, const Curve& c, bool isCurrent, const QRect& dirty);
    void UpdateMousePos(const QPoint& local);
    void HandleMove(Qt::MouseButtons buttons);
    void Report(int curve);
    bool InArea(int x, int y) const { return x >= 0 && x < W_ && y >= 0 && y < H_; }
    void DropCurrentPoint(Curve& c);

    std::vector<Curve> curves_;
    int current_ = -1;
    int W_ = 256;
    int H_ = 256;
    int prevW_ = 0;
    int prevH_ = 0;
    QPen gridPen_;
    QPoint mouse_{-1, -1};
    QPoint prevMouse_{-1, -1};

    // Current point of the current curve and its drag limits in columns.
    int currentPoint_ = -1;
    int minX_ = 0;
    int maxX_ = 0;

    bool pressed_ = false;
    bool dragging_ = false;
    bool changedByPress_ = false;
    bool nearCurve_ = false;
    bool changedSinceTick_ = false;
    bool reportPending_ = false;
    // A spline edit of the current curve not reported yet.
    bool unreported_ = false;
    int timerId_ = -1;
    int pointShape_ = 1;
    QPixmap background_;
};

} // namespace Ilvex::GUI
