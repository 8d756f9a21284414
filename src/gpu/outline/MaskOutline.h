#pragma once

// The outline of one mask channel (a selection, a layer mask or an alpha
// channel) turned into line geometry in viewport pixels for the current zoom
// and scroll position. Embedded in the selection draw item and in the image
// shape of decorations: the owner marks it dirty when the mask changes, asks
// for geometry in its Prepare, reports the areas to repaint and draws the
// vertex records as moving striped lines. GUI thread only.

#include "datastorage/base/Rect.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/outline/MaskOutline.h"
#include "gpu/widget/PointF.h"

#include <QTransform>

#include <vector>

namespace Ilvex::DataStorage {
class DataChannel;
class DataPyramid;
class PixelPlane;
} // namespace Ilvex::DataStorage

namespace Ilvex::GPU {

class FastViewport;

class cMaskOutline {
public:
    // One polyline of the set in use: its points in the polyline list and
    // its box in image pixels (right and bottom exclusive).
    struct sPolylineBox {
        int first = 0;
        int count = 0;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // Geometry of one polyline (fewer than 50 polylines) or of one bucket of
    // consecutive polylines (50 or more). Either pairs (separate lines) or
    // one strip is filled.
    struct sVertexRecord {
        int flags = 0; // bit 0: has geometry to draw
        IRect box;     // viewport pixels
        std::vector<sPointF> pairs;
        std::vector<sPointF> strip;
    };

    // Most vertex records ever built: draw calls and dirty rectangles stay
    // bounded however many polylines the mask has.
    static constexpr int MaxRecords = 50;

    // Choose the channel to outline and Rebuild with it (or with none).
    bool RebuildFromPlane(const DataStorage::PixelPlane& plane);
    bool RebuildFromPyramid(const DataStorage::DataPyramid& pyramid);
    // Nothing (true) unless dirty; otherwise a new trace of the channel:
    // whether it found at least one polyline. Without a channel: true.
    bool Rebuild(const DataStorage::DataChannel* channel);

    // Both mark the outline for a full trace and drop the geometry.
    void Invalidate();
    void Update();
    // Drops polylines and geometry; the geometry's boxes become old areas.
    void Clear();

    void ComputeBoxes(const DataStorage::OutlinePolylines& polylines, int count);
    // Rebuilds the vertex records when the visible image rectangle, the
    // scale or the integer translation of the image-to-viewport transform
    // changed since the last build; whether it did. Otherwise the records
    // stay as they are, lines in viewport pixels ready to draw.
    bool BuildGeometry(const IRect& visibleImageRect, const IRect& viewRect, const QTransform& imageToViewport);
    // Sends the old areas (clipped to viewRect) to the dirty region once.
    bool FlushOldArea(RectRegion& dirty, const IRect& viewRect);
    // The boxes of every record with geometry, clipped to viewRect; whether
    // one met it.
    bool AddGeometryAreas(RectRegion& region, const IRect& viewRect) const;
    // FlushOldArea, then AddGeometryAreas.
    bool AddDirtyAreas(RectRegion& dirty, const IRect& viewRect);
    // Union of the boxes of the polylines with more than one point, image
    // pixels; all 0 while dirty.
    Detail::RectT<double> GetBounds() const;

    // Draws every record with geometry that meets the paint region as white
    // moving stripes (the viewport's stripe texture), from the vertex array
    // made at the first draw after each build: the line pairs of records
    // drawn one after another go in one call.
    void Draw(FastViewport* viewport, const RectRegion& paintRegion) const;

    const sVertexRecord* begin() const { return records_.data(); }
    const sVertexRecord* end() const { return records_.data() + records_.size(); }
    const std::vector<sVertexRecord>& GetRecords() const { return records_; }
    const std::vector<sPolylineBox>& GetBoxes() const { return boxes_; }
    const RectRegion& GetOldAreas() const { return oldAreas_; }
    bool IsDirty() const { return dirty_; }
    bool IsSimplifiedInUse() const { return simplifiedInUse_; }
    int GetPolylineCount() const { return polylineCount_; }
    // Vertices of all records, as last built: what a frame draws.
    int GetVertexCount() const { return vertexCount_; }
    int GetSimplifiedCount() const { return simplifiedCount_; }
    // Whether a polyline set exists (false after Clear and for an empty mask).
    bool IsEmpty() const { return boxes_.empty(); }

private:
    bool dirty_ = true;
    IRect cachedView_{0, 0, 0, 0};
    double cachedScaleX_ = -1.0;
    double cachedScaleY_ = -1.0;
    int cachedTx_ = 0;
    int cachedTy_ = 0;
    std::vector<sPolylineBox> boxes_;
    std::vector<sVertexRecord> records_;
    bool simplifiedInUse_ = false;
    int polylineCount_ = 0;
    int simplifiedCount_ = 0;
    int vertexCount_ = 0;
    DataStorage::OutlinePolylines polylines_;
    DataStorage::OutlinePolylines simplified_;
    RectRegion oldAreas_;
    // What Draw sends: the records' lines one after another, each record's
    // at its entry of drawFirst_; made for the pattern size drawWidth_ x
    // drawHeight_, empty (size 0) after a build.
    mutable std::vector<sPatternVertex> drawVertices_;
    mutable std::vector<int> drawFirst_;
    mutable int drawWidth_ = 0;
    mutable int drawHeight_ = 0;
};

} // namespace Ilvex::GPU
