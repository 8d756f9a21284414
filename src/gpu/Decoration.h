#pragma once

#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"
#include "datastorage/base/Transform2D.h"
#include "gpu/items/DrawItem.h"
#include "gpu/widget/PointF.h"

#include <QColor>
#include <QObject>
#include <QTransform>

#include <utility>
#include <vector>

namespace Ilvex::DataStorage {
class PixelPlane;
class VPaths;
} // namespace Ilvex::DataStorage

namespace Ilvex::GPU {

class Decoration;

// One shape of a decoration. Geometry lives in shape coordinates (the
// coordinates the decoration's transform maps to viewport pixels). Shapes are
// created by their decoration's add operations, carry the decoration's
// defaults of the moment, and are deleted by the decoration.
class cDecoShape {
public:
    enum Kind {
        KindAny = 0,
        KindDots = 1,
        KindLine = 2,
        KindLines = 3,
        KindPolyline = 4,
        KindArea = 5,
        KindPie = 6,
        KindPath = 7,
        KindImage = 8,
    };

    cDecoShape(Decoration* owner, int id, bool visible);
    cDecoShape(const cDecoShape&) = delete;
    cDecoShape& operator=(const cDecoShape&) = delete;
    virtual ~cDecoShape();

    virtual int GetKind() const = 0;
    // Bounds in shape coordinates; a hidden shape answers the empty rectangle.
    virtual DRect GetBounds() = 0;
    // Appends the id when the point (shape coordinates) hits the shape. Mode
    // 0 tests the bounds, 1 the outline within a tolerance, 2 also the inside
    // of vector paths. Hidden shapes and ids >= 0 are never hit.
    virtual void HitTest(const DPoint& point, int mode, std::vector<int>& ids) = 0;
    // Converts the geometry to viewport pixels for the decoration's
    // transform; the decoration prepares image shapes with PrepareImage.
    virtual void Prepare(const IRect& viewRect) = 0;
    virtual void Draw(FastViewport* viewport, const RectRegion& region) = 0;
    // Whether the shape reacted to a new monitor profile.
    virtual bool ProfileChanged() { return false; }
    virtual bool HasGPUResources() const { return false; }
    virtual void ReleaseGPUResources(FastViewport* /*viewport*/) {}

    Decoration* GetOwner() const { return owner_; }
    int GetId() const { return id_; }
    bool IsVisible() const { return visible_; }
    int GetStyle() const { return style_; }
    float GetOpacity() const { return opacity_; }
    const QColor& GetColor() const { return color_; }
    int GetStipple() const { return stipple_; }
    double GetWidth() const { return width_; }

private:
    friend class Decoration;

    Decoration* owner_;
    int id_;
    bool visible_;
    int style_;
    float opacity_;
    QColor color_;
    int stipple_;
    double width_;
};

// An overlay of a viewport: a list of vector shapes sharing one transform
// into viewport pixels and one set of defaults for shapes created next.
//
// Changes of a live decoration are bracketed by BeginUpdate / EndUpdate;
// EndUpdate brings the bounds up to date and asks the viewport for a repaint
// through the Repaint signal when the decoration is connected.
//
// A decoration is also a draw item of its viewport: its Prepare converts
// the shapes to viewport pixels once per change and reports the area it
// covered and covers now; Draw draws the shapes in list order.
//
// The shape classes are declared in gpu/DecorationShapes.h and
// gpu/decoration/ShapeImage.h.
class Decoration : public QObject, public DrawItemGPU {
    Q_OBJECT

public:
    enum Flag {
        FlagConnected = 0x01,
        FlagResetting = 0x02,
        FlagUpdating = 0x04,
        FlagVisible = 0x08,
        FlagShown = 0x10,
        FlagBoundsStale = 0x20,
        FlagGeometryStale = 0x40,
    };

    Decoration();
    ~Decoration() override;

    // Deletes every shape and starts a set-up sequence that RecalcBounds ends.
    void Reset(int style, bool visible, int layer, float opacity);
    // Ends a Reset sequence: shown flag and bounds; sends nothing.
    void RecalcBounds();

    void BeginUpdate();
    void EndUpdate();

    // Defaults for shapes created next; existing shapes keep theirs.
    void SetStyle(int style) { style_ = style; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    void SetColor(const QColor& color) { color_ = color; }

    // Add operations append a shape with the current defaults and change no
    // flag; set operations change the first shape of their kind with the id
    // (none for id 0) and mark bounds and geometry stale.
    void AddDots(const DPoint* points, int count, bool visible, int id);
    void AddLine(bool visible, int id, double x1, double y1, double x2, double y2);
    void SetLine(int id, double x1, double y1, double x2, double y2);
    // Pairs of points form separate segments.
    void AddLines(const DPoint* points, int count, bool visible, int id);
    void SetLines(int id, const DPoint* points, int count);
    void AddPolyline(const DPoint* points, int count, bool visible, int id);
    void SetPolyline(int id, const DPoint* points, int count);
    // Rectangle corners are inclusive (the shape covers left .. right + 1).
    void AddArea(bool filled, bool visible, int id, double left, double top, double right,
                 double bottom);
    void SetArea(int id, bool filled, double left, double top, double right, double bottom);
    // Angles in radians, counter-clockwise on screen; aspect is the vertical
    // over the horizontal radius.
    void AddPie(const DPoint& centre, bool filled, bool visible, int id, double radius, double aspect,
                double startAngle, double endAngle);
    void SetPie(int id, const DPoint& centre, bool filled, double radius, double aspect, double startAngle,
                double endAngle);
    void AddPath(const SharedPtr<DataStorage::VPaths>& paths, bool visible, int id);
    void SetPath(int id, const SharedPtr<DataStorage::VPaths>& paths);
    // An image (or, in style 8, the outline of its mask); sourceRect is the
    // part of the plane shown, origin the image point drawn at the shape's
    // origin.
    void AddImage(const DataStorage::PixelPlane& plane, const IRect& sourceRect, const DPoint& origin,
                  bool visible, int id);
    void SetImage(int id, const DataStorage::PixelPlane& plane, const IRect& sourceRect, const DPoint& origin);

    // Attributes of the first shape with the id (any kind); no flag is set,
    // except by SetShapeVisible when the visibility changes.
    void SetShapeVisible(int id, bool visible);
    void SetShapeOpacity(int id, float opacity);
    void SetShapeColor(int id, const QColor& color);
    void SetShapeStipple(int id, int stipple);

    // First shape with the id and kind (kind 0: any kind); null for id 0.
    cDecoShape* FindShape(int kind, int id) const;

    void SetVisible(bool visible);
    void SetConnected(bool connected);

    // Transformed bounds in viewport pixels, brought up to date first.
    DRect GetBounds();
    // Ids of the shapes under a viewport point, in list order (mode as in
    // cDecoShape::HitTest).
    std::vector<int> HitTest(const DPoint& point, int mode);
    // A new monitor profile: true when a shape reacted (its textures are
    // then rebuilt at the next paint).
    bool ProfileChanged();
    // Union of the shapes' bounds in shape coordinates, as last computed.
    const DRect& GetShapesBounds() const { return bounds_; }

    int GetFlags() const { return flags_; }
    bool IsVisible() const { return flags_ & FlagVisible; }
    bool IsShown() const { return flags_ & FlagShown; }
    bool IsConnected() const { return flags_ & FlagConnected; }
    bool IsUpdating() const { return flags_ & FlagUpdating; }
    int GetLayer() const { return layer_; }
    int GetStyle() const { return style_; }
    float GetOpacity() const { return opacity_; }
    const QColor& GetColor() const { return color_; }
    int GetStipple() const { return stipple_; }
    double GetWidth() const { return width_; }
    bool GetSmoothImages() const { return smoothImages_; }
    const QTransform& GetTransform() const { return transform_; }

    int GetShapeCount() const { return int(shapes_.size()); }
    cDecoShape* GetShape(int index) const { return shapes_[size_t(index)]; }

    // Viewport area covered at the previous paint, 8-pixel aligned.
    const IRect& GetLastDrawnRect() const { return lastDrawn_; }

    // ---- draw item
    bool Prepare(FastViewport* viewport, RectRegion& dirty, const IRect& viewRect,
                 bool tickAdvanced, int* requestCounter) override;
    // Shown, and the region meets the transformed bounds grown by one pixel
    // on every side.
    bool IntersectsRegion(const RectRegion& paintRegion) const override;
    void Draw(FastViewport* viewport, const RectRegion& paintRegion) override;
    bool HasGPUResources() const override;
    // The shapes' geometry and bounds are rebuilt at the next paint, and the
    // previous paint's area is forgotten.
    void ReleaseGPUResources(FastViewport* viewport) override;
    ClipperItem* GetClipper() const override { return clipper_; }

public slots:
    void SetTransform(const QTransform& transform);
    void ClipperDestroyed(QObject* pObject);
    void ClipperItemUpdated();

signals:
    // Asks the connected viewport to repaint; full asks for the whole viewport
    // rather than the reported areas.
    void Repaint(bool full);

private:
    void deleteShapes();
    void recomputeShown();
    void recomputeBounds();
    void updateTransformedBounds();
    // Converts every shape to viewport pixels; geometry stays stale while
    // image shapes have texture cells left to upload.
    void prepareShapes(FastViewport* viewport, const IRect& viewRect);
    template <class T>
    T* findShapeOf(int kind, int id) const
    {
        return static_cast<T*>(FindShape(kind, id));
    }
    void markShapeChanged() { flags_ |= FlagBoundsStale | FlagGeometryStale; }

    int flags_ = FlagVisible | FlagBoundsStale | FlagGeometryStale;
    int layer_ = 0;
    DRect bounds_;
    DRect transformedBounds_;
    QTransform transform_;
    std::vector<cDecoShape*> shapes_;
    int style_ = 2;
    float opacity_ = 1.0f;
    QColor color_ = Qt::black;
    int stipple_ = 0x1ffff;
    double width_ = 1.0;
    bool smoothImages_ = false;
    // Viewport area covered at the previous paint, 8-pixel aligned.
    IRect lastDrawn_;
    // Limits where the decoration draws; not owned, null unless attached.
    ClipperItem* clipper_ = nullptr;
};

} // namespace Ilvex::GPU
