#pragma once

// The vector shapes of a decoration (kinds 1 to 7); the image shape (kind 8)
// is in gpu/decoration/ShapeImage.h. Each shape keeps its geometry in shape
// coordinates, converts it to viewport pixels in Prepare (once per change)
// and draws the converted geometry with the viewport widget's
// fixed-function routines.

#include "datastorage/base/CacheTable.h"
#include "gpu/Decoration.h"

#include <vector>

namespace Ilvex::GPU {

// Shapes made of points: dots (kind 1), one line (2), separate segments
// (3: pairs of points) and an open polyline (4). Their bounds are those of
// the points (right and bottom plus 1) grown by half the line width.
class cShapePoints : public cDecoShape {
public:
    cShapePoints(Decoration* owner, int id, bool visible, const DPoint* points, int count);

    DRect GetBounds() override;
    void Prepare(const IRect& viewRect) override;

    const std::vector<DPoint>& GetPoints() const { return points_; }
    // Prepared viewport points; empty until prepared or when out of view.
    const std::vector<sPointF>& GetViewportPoints() const { return viewport_; }
    int GetViewportCount() const { return viewportCount_; }
    void SetPoints(const DPoint* points, int count);

protected:
    std::vector<DPoint> points_;
    std::vector<sPointF> viewport_;
    int viewportCount_ = 0;
    DRect bounds_;
};

class cShapeDots final : public cShapePoints {
public:
    using cShapePoints::cShapePoints;
    int GetKind() const override { return KindDots; }
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    // Only the points inside the view remain.
    void Prepare(const IRect& viewRect) override;
    void Draw(FastViewport* viewport, const RectRegion& region) override;
};

class cShapeLine final : public cShapePoints {
public:
    cShapeLine(Decoration* owner, int id, bool visible, double x1, double y1, double x2, double y2);
    int GetKind() const override { return KindLine; }
    void Set(double x1, double y1, double x2, double y2);
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Draw(FastViewport* viewport, const RectRegion& region) override;
};

class cShapeLines final : public cShapePoints {
public:
    using cShapePoints::cShapePoints;
    int GetKind() const override { return KindLines; }
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Draw(FastViewport* viewport, const RectRegion& region) override;
};

class cShapePolyline final : public cShapePoints {
public:
    using cShapePoints::cShapePoints;
    int GetKind() const override { return KindPolyline; }
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Draw(FastViewport* viewport, const RectRegion& region) override;
};

// Rectangle shape (kind 5), filled or drawn as an outline.
class cShapeArea final : public cDecoShape {
public:
    // The corners are inclusive: right and bottom are stored plus 1.
    cShapeArea(Decoration* owner, int id, bool visible, bool filled, double left, double top,
               double right, double bottom);

    int GetKind() const override { return KindArea; }
    DRect GetBounds() override;
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Prepare(const IRect& viewRect) override;
    void Draw(FastViewport* viewport, const RectRegion& region) override;

    bool IsFilled() const { return filled_; }
    // The stored rectangle, right and bottom exclusive.
    const DRect& GetRect() const { return rect_; }
    // Prepared corners q0..q3 and q0 again; count 0 or 5.
    const sPointF* GetViewportCorners() const { return corners_; }
    int GetViewportCount() const { return count_; }

    void Set(bool filled, double left, double top, double right, double bottom);

private:
    bool filled_;
    DRect rect_;
    sPointF corners_[5];
    int count_ = 0;
};

// Ellipse arc, or pie when filled (kind 6).
class cShapePie final : public cDecoShape {
public:
    static constexpr int MaxPoints = 252;

    cShapePie(Decoration* owner, int id, bool visible, const DPoint& centre, bool filled, double radius,
              double aspect, double startAngle, double endAngle);

    int GetKind() const override { return KindPie; }
    DRect GetBounds() override;
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Prepare(const IRect& viewRect) override;
    void Draw(FastViewport* viewport, const RectRegion& region) override;

    void Set(const DPoint& centre, bool filled, double radius, double aspect, double startAngle,
             double endAngle);

    bool IsFilled() const { return filled_; }
    const sPointF* GetViewportPoints() const { return points_; }
    int GetViewportCount() const { return count_; }
    sPointF GetViewportCentre() const { return centreV_; }

private:
    bool filled_;
    DPoint centre_;
    double radius_;
    double aspect_;
    double start_;
    double end_;
    sPointF centreV_;
    sPointF points_[MaxPoints];
    int count_ = 0;
    DRect bounds_;
};

// Vector-path shape (kind 7): draws a whole path set, held by reference.
class cShapePath final : public cDecoShape {
public:
    cShapePath(Decoration* owner, int id, bool visible, const SharedPtr<DataStorage::VPaths>& paths);
    ~cShapePath() override;

    int GetKind() const override { return KindPath; }
    // The paths' bounds grown by half the line width; empty without paths.
    DRect GetBounds() override;
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Prepare(const IRect& viewRect) override;
    void Draw(FastViewport* viewport, const RectRegion& region) override;

    const SharedPtr<DataStorage::VPaths>& GetPaths() const { return paths_; }
    void Set(const SharedPtr<DataStorage::VPaths>& paths);
    // Prepared polylines in viewport pixels (only those meeting the view).
    const std::vector<std::vector<sPointF>>& GetViewportPolylines() const { return polylines_; }

private:
    SharedPtr<DataStorage::VPaths> paths_;
    // Cache dictionary of the combined painter paths of the set, kept for
    // the shape's lifetime.
    DataStorage::CacheTable cache_;
    DRect bounds_;
    std::vector<std::vector<sPointF>> polylines_;
};

} // namespace Ilvex::GPU
