/*
 * Shows a set of paths in a viewport, with square marks at the anchors of the selected ones,
 * through two decorations. Changes of paths, selection, transform or scale end in update(), which
 * hands the path shape over and lays out the marks. The path decoration is given the transform
 * itself, while each mark is placed at an already mapped point, so its side does not grow with the
 * zoom. Mark shapes stay under their ids from one update to the next and are moved, recoloured or
 * collapsed.
 */
#include "gpu/PathDisplay.h"

#include "gpu/FastViewport.h"
#include "kernel/IlvexApplication.h"

#include <cmath>

namespace Ilvex::DataStorage {

namespace {

constexpr int kPathShapeId = 1;
constexpr int kStyle = 2;
constexpr int kLayer = 3;
// Side of an anchor mark at interface scale 1.
constexpr double kMarkSide = 7.0;

} // namespace

PathDisplay::PathDisplay()
{
    pathDecoration_.Reset(kStyle, false, kLayer, 1.0f);
    pathDecoration_.SetColor(color_);
    // Creates the shape under the id by which update() later swaps its path and colour.
    pathDecoration_.AddPath(paths_, true, kPathShapeId);
    pathDecoration_.RecalcBounds();

    anchorDecoration_.Reset(kStyle, false, kLayer, 1.0f);
    anchorDecoration_.RecalcBounds();
}

PathDisplay::~PathDisplay() = default;

void PathDisplay::attach(GPU::FastViewport& viewport)
{
    // A scale still near zero counts as not set; one given earlier through setScale() is kept.
    if (std::fabs(scale_) <= PathEpsilon) {
        const IlvexApplication* app = IlvexApplication::instance();
        double s = app ? app->styleScale() : 1.0;
        // A scale that is not a positive number would give marks of no or
        // undefined size.
        if (!(std::isfinite(s) && s > 0))
            s = 1.0;
        setScale(s);
    }
    viewport.ConnectDecoration(&pathDecoration_, 1, nullptr);
    viewport.ConnectDecoration(&anchorDecoration_, 1, nullptr);
}

void PathDisplay::detach(GPU::FastViewport& viewport)
{
    viewport.DisconnectDecoration(&pathDecoration_);
    viewport.DisconnectDecoration(&anchorDecoration_);
}

void PathDisplay::setPaths(const SharedPtr<VPaths>& paths, const PathSelection& selection,
                           const QTransform* transform, bool pathUnchanged)
{
    // A different set overrides the caller's flag. The same set edited in place is not noticed
    // here, so the caller must then pass false.
    if (paths.get() != paths_.get()) {
        paths_ = paths;
        pathUnchanged = false;
    }
    selection_ = selection;
    update(transform, pathUnchanged);
}

void PathDisplay::setTransform(const QTransform& transform, bool pathUnchanged)
{
    const QTransform m = transform;
    pathDecoration_.SetTransform(m);
    update(&m, pathUnchanged);
}

void PathDisplay::setScale(double scale)
{
    if (std::fabs(scale_ - scale) <= PathEpsilon)
        return;
    scale_ = scale;
    // Only the marks depend on the scale, so the path is left alone and its current transform is
    // reused to place them again.
    if (anchorDecoration_.IsVisible()) {
        const QTransform m = pathDecoration_.GetTransform();
        update(&m, true);
    }
}

void PathDisplay::update(const QTransform* transform, bool pathUnchanged)
{
    if (!paths_) {
        if (pathDecoration_.IsVisible()) {
            pathDecoration_.BeginUpdate();
            pathDecoration_.SetPath(kPathShapeId, SharedPtr<VPaths>());
            pathDecoration_.EndUpdate();
            pathDecoration_.SetVisible(false);
        }
        anchorDecoration_.SetVisible(false);
        return;
    }

    if (!pathUnchanged) {
        pathDecoration_.BeginUpdate();
        pathDecoration_.SetShapeColor(kPathShapeId, color_);
        pathDecoration_.SetPath(kPathShapeId, paths_);
        pathDecoration_.EndUpdate();
        pathDecoration_.SetVisible(true);
    }

    if (transform && pathDecoration_.IsVisible())
        pathDecoration_.SetTransform(*transform);

    // Without a transform the marks cannot be mapped, so they and their count stay as they were.
    if (transform && showAnchors_) {
        anchorDecoration_.BeginUpdate();
        int nextId = 1;
        int count = 0;
        if (!selection_.isEmpty() && !paths_->isEmpty()) {
            const auto first = selection_.selected.begin();
            // Key -1 in the first entry stands for every path: its points apply to all of them and
            // further entries are not read.
            if (first->first == -1) {
                for (const VPath::shared_ptr_t& path : paths_->paths())
                    if (path)
                        addAnchorMarks(*path, first->second, *transform, nextId, count);
            } else {
                // Keys that name no path of the set get no marks.
                for (const auto& [key, points] : selection_.selected)
                    if (const VPath* path = paths_->at(key))
                        addAnchorMarks(*path, points, *transform, nextId, count);
            }
        }
        // Collapses the pairs left over from a longer earlier run, continuing at the next free id.
        // Going from 5 marks to 3, nextId is 7, so ids 7 to 10 are collapsed.
        for (int k = count; k < anchorCount_; ++k) {
            anchorDecoration_.SetArea(nextId, true, 0, 0, -1, -1);
            anchorDecoration_.SetArea(nextId + 1, false, 0, 0, -1, -1);
            nextId += 2;
        }
        anchorCount_ = count;
        anchorDecoration_.EndUpdate();
    }

    anchorDecoration_.SetVisible(anchorCount_ > 0 && showAnchors_);
}

// Each mark takes two consecutive ids, fill then border, so nextId advances by 2 while count
// advances by 1. Must run between the BeginUpdate() and EndUpdate() of update().
void PathDisplay::addAnchorMarks(const VPath& path, const PathSelection::PointSet& points,
                                 const QTransform& transform, int& nextId, int& count)
{
    const double side = scale_ * kMarkSide;
    // Point -1 selects every anchor of the path; an empty set selects none, yet the marks are
    // still drawn, white with a black border.
    const bool all = points.count(-1) != 0;
    for (int u : path.anchorIndices()) {
        if (u < 0 || u >= path.count())
            continue;
        const bool selected = !points.empty() && (all || points.count(u));
        const QColor fill = selected ? color_ : QColor(Qt::white);
        const QColor border = selected ? color_ : QColor(Qt::black);

        const DPoint p = path.pointAt(u);
        const DPoint m = mapPathPoint(transform, p.x, p.y);
        const double x0 = m.x - side / 2;
        const double y0 = m.y - side / 2;
        const double x1 = x0 + side;
        const double y1 = y0 + side;

        // The two shapes are added together, so finding the fill means the border exists too.
        if (anchorDecoration_.FindShape(GPU::cDecoShape::KindAny, nextId)) {
            anchorDecoration_.SetShapeColor(nextId, fill);
            // The fill lies inside the border: with side 7 around 10, x0 is 6.5 and x1 13.5, so
            // the fill runs from 7.5 to 11.5 and the border from 6.5 to 12.5.
            anchorDecoration_.SetArea(nextId, true, x0 + 1, y0 + 1, x1 - 2, y1 - 2);
            anchorDecoration_.SetShapeColor(nextId + 1, border);
            anchorDecoration_.SetArea(nextId + 1, false, x0, y0, x1 - 1, y1 - 1);
        } else {
            anchorDecoration_.SetColor(fill);
            anchorDecoration_.AddArea(true, true, nextId, x0 + 1, y0 + 1, x1 - 2, y1 - 2);
            anchorDecoration_.SetColor(border);
            anchorDecoration_.AddArea(false, true, nextId + 1, x0, y0, x1 - 1, y1 - 1);
        }
        nextId += 2;
        ++count;
    }
}

} // namespace Ilvex::DataStorage
