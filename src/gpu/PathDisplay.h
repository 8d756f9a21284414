#pragma once

#include "datastorage/paths/PathSelection.h"
#include "datastorage/paths/VPaths.h"
#include "gpu/Decoration.h"

#include <QColor>
#include <QTransform>

namespace Ilvex::GPU {
class FastViewport;
}

namespace Ilvex::DataStorage {

// Shows the workspace's current paths over the image: the outline of every
// path in one colour (one path shape, id 1, in pathDecoration) and a square
// mark on every anchor of the selected paths (anchorDecoration), filled in
// that colour when the anchor is selected and white with a black border when
// it is not.
//
// Anchor k of a rebuild owns the rectangle shapes 2k + 1 (fill) and 2k + 2
// (border). Marks are never deleted: a rebuild reuses shapes by id and
// collapses those it no longer needs to empty rectangles.
//
// It lives in the GPU library because it draws through GPU decorations,
// which themselves depend on the storage library. GUI thread only.
class PathDisplay {
public:
    PathDisplay();
    PathDisplay(const PathDisplay&) = delete;
    PathDisplay& operator=(const PathDisplay&) = delete;
    ~PathDisplay();

    // Takes the application's interface scale when none is set yet (1 when
    // the process has no IlvexApplication), then connects both decorations
    // to the viewport, each on top of its layer.
    void attach(GPU::FastViewport& viewport);
    // Disconnects both decorations from the viewport.
    void detach(GPU::FastViewport& viewport);

    // New paths and selection, then update. A different paths object turns
    // pathUnchanged to false. Without a transform the marks are not rebuilt.
    void setPaths(const SharedPtr<VPaths>& paths, const PathSelection& selection,
                  const QTransform* transform, bool pathUnchanged);
    // New transform from path coordinates to decoration coordinates.
    void setTransform(const QTransform& transform, bool pathUnchanged);
    // New interface scale (mark size is 7 x scale); rebuilds visible marks.
    void setScale(double scale);
    // Refreshes the path shape (unless pathUnchanged) and, with a transform,
    // the anchor marks.
    void update(const QTransform* transform, bool pathUnchanged);

    const SharedPtr<VPaths>& paths() const { return paths_; }
    const PathSelection& selection() const { return selection_; }
    double scale() const { return scale_; }
    bool showAnchors() const { return showAnchors_; }
    int anchorCount() const { return anchorCount_; }
    const QColor& color() const { return color_; }

    // The two overlays, for connecting them to a viewport.
    GPU::Decoration& pathDecoration() { return pathDecoration_; }
    GPU::Decoration& anchorDecoration() { return anchorDecoration_; }
    const GPU::Decoration& pathDecoration() const { return pathDecoration_; }
    const GPU::Decoration& anchorDecoration() const { return anchorDecoration_; }

private:
    void addAnchorMarks(const VPath& path, const PathSelection::PointSet& points,
                        const QTransform& transform, int& nextId, int& count);

    SharedPtr<VPaths> paths_;
    PathSelection selection_;
    GPU::Decoration pathDecoration_;
    GPU::Decoration anchorDecoration_;
    double scale_ = 0;
    bool showAnchors_ = true;
    int anchorCount_ = 0;
    QColor color_{24, 132, 236, 255};
};

} // namespace Ilvex::DataStorage
