#pragma once

// What an image window draws over the image besides the active tool and
// what its tools snap to: the guidelines, the measuring grid, the pixel grid
// and the snap marker, with the document resolution, the origin, the lock
// against editing and the layer rectangles. One per image window (a model
// without a window keeps its data and draws nothing), GUI thread only.

#include "datastorage/base/Guideline.h"
#include "datastorage/base/Rect.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

namespace Ilvex::GPU {
class Decoration;
class FastViewport;
} // namespace Ilvex::GPU

class QWidget;

namespace Ilvex::DataView {

class CornerWidget;
class GuideTool;
class ImageWindow;
class MouseInfoPanel;
class Ruler;

// The colours of the rulers and the unit they measure in.
struct RulerStyle {
    QColor background{Qt::white};
    QColor ticks{Qt::black};
    QColor marker{136, 136, 136};
    int unit = 0;
};

class GuidesModel {
public:
    // A layer's bounds as snapping sees them: left, top, right, bottom.
    struct LayerRect {
        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
        bool operator==(const LayerRect&) const = default;
    };

    // Snap target bits.
    enum : int {
        Snap_ImageEdges = 0x1,
        Snap_Grid = 0x2,
        Snap_SelectionBounds = 0x4,
        Snap_Guidelines = 0x8,
        Snap_LayerBounds = 0x20,
        Snap_Centres = 0x80,
        Snap_NotX = 0x100,
        Snap_NotY = 0x200,
    };

    explicit GuidesModel(ImageWindow* window);
    ~GuidesModel();

    GuidesModel(const GuidesModel&) = delete;
    GuidesModel& operator=(const GuidesModel&) = delete;

    ImageWindow* GetWindow() const { return window_; }

    // Pixels per inch of the document; 72 x 72 until set. Stored only when
    // a component differs (exact comparison).
    DPoint GetResolution() const { return resolution_; }
    void SetResolution(const DPoint& resolution);
    // How often the rulers were marked for redrawing (a new resolution, or
    // an Update that includes them).
    int GetRulerRepaints() const { return rulerRepaints_; }

    // The guide tool that takes new guidelines dragged out of the rulers;
    // not owned, null when none.
    GuideTool* GetGuideTool() const { return guideTool_; }
    void SetGuideTool(GuideTool* tool) { guideTool_ = tool; }

    // Ruler and grid origin in image pixels.
    IPoint GetOrigin() const { return origin_; }
    void SetOrigin(const IPoint& origin) { origin_ = origin; }
    // A new origin as the user sets it: the corner, the rulers and the
    // grids of both viewports follow. False when it did not change.
    bool MoveOrigin(const IPoint& origin);

    // The guidelines in the order given; editors change the list in place
    // and then call RefreshGuides.
    QList<Guideline>& GetGuides() { return guides_; }
    const QList<Guideline>& GetGuides() const { return guides_; }
    // Replaces the list and forgets the cached visible area.
    void SetGuides(const QList<Guideline>& guides);
    // After an edit of the list: with forgetCache every visible segment is
    // recomputed at the next drawing.
    void RefreshGuides(bool forgetCache);
    bool IsGuidesVisible() const { return guidesVisible_; }
    void SetGuidesVisible(bool on);

    // Guideline editing is refused while locked.
    bool IsLocked() const { return locked_; }
    void SetLocked(bool on) { locked_ = on; }

    // Rectangles of the document's layers, snap target 0x20; nothing is
    // redrawn when they change.
    const QList<LayerRect>& GetLayerBounds() const { return layerBounds_; }
    void SetLayerBounds(const QList<LayerRect>& bounds) { layerBounds_ = bounds; }

    // 1 when the last ruler drag started on the vertical ruler.
    int GetNewGuideOrientation() const { return newGuideOrientation_; }
    // The targets tools may snap to (ANDed with their own masks).
    int GetSnapTargets() const { return snapTargets_; }
    bool IsSnappingEnabled() const { return snappingEnabled_; }

    // Colour and line stipple of the guidelines, which the guide tool's
    // own line copies.
    struct GuideStyle {
        QColor color;
        int stipple = 0x1ffff;
    };
    GuideStyle GetGuideStyle() const { return {guideColor_, guideStipple_}; }
    QColor GetGuideColor() const { return guideColor_; }
    int GetGuideStipple() const { return guideStipple_; }

    // Allowed targets for the mask on a viewport: whether any of them could
    // offer a candidate now (a visible grid, an image, visible guidelines,
    // layer rectangles, a selection).
    bool IsSnapPossible(int mask, const GPU::FastViewport* viewport) const;
    // The tools ask through this name.
    bool IsSnapAllowed(int mask, const GPU::FastViewport* viewport) const { return IsSnapPossible(mask, viewport); }
    // The offset that takes the point (or, of a rectangle's four corners, the
    // one closest per axis) onto the nearest target within 5 screen pixels;
    // snapped gets 1 for each axis that found one. Shows the snap marker.
    DPoint SnapPoint(const DPoint& imagePoint, int mask, int snapped[2]);
    DPoint SnapRect(const Detail::RectT<double>& imageRect, int mask, int snapped[2]);
    DPoint SnapPoints(const DPoint* points, int count, int mask, int snapped[2]);
    void HideSnapMarker();

    // Rebuild one viewport's lines (0 master, 1 second viewport); nothing
    // for a viewport that is missing or not shown. Guidelines show on the
    // master only.
    void DrawGuides(int viewportIndex);
    void DrawGrid(int viewportIndex);
    void DrawPixelGrid(int viewportIndex);
    // After a view change: the rulers and the chosen overlays follow.
    void Update(bool rulers, bool grid, bool pixelGrid, bool guides);
    int GetUpdates() const { return updates_; }
    // Once a split view has its second viewport, the grids are drawn there
    // too; then everything follows the view.
    void ConnectSecondViewport();
    bool IsSecondViewportConnected() const { return secondConnected_; }

    // ---- rulers (18.111 of the window), the corner widget and the info panel
    bool IsRulersVisible() const { return rulersVisible_; }
    // Width of a ruler at the interface scale.
    int RulerThickness() const;
    // Places the corner and the rulers at the top left of the image area
    // and takes their room off it; with rulers hidden hides them.
    void LayoutRulers(QRect& area);
    // The pointer's global position, (0, 0) once it left the view; the
    // rulers draw a line there.
    void SetCursorPosition(const QPoint& global);
    QPoint GetCursorPosition() const { return cursorPosition_; }
    void Retranslate();
    const RulerStyle& GetRulerStyle() const { return rulerStyle_; }
    int GetRulerUnit() const { return rulerStyle_.unit; }
    // As the rulers' unit menu sets it: corner and rulers repaint and the
    // window announces InternalAssistantChanged. Ids outside 0..6 are
    // refused.
    void SetRulerUnit(int unit);
    // Repaints the corner and redraws both rulers' ticks.
    void RedrawRulers();
    // Null without a window. 1 the horizontal ruler, 2 the vertical one.
    Ruler* GetRuler(int orientation) const;
    CornerWidget* GetCornerWidget() const { return corner_; }
    // The panel that shows coordinates beside the pointer; created on
    // request, owned by the window. Null without a window.
    MouseInfoPanel* GetMouseInfoPanel(bool create);
    // The orientation a ruler drag gives the new guideline (1 vertical).
    void SetNewGuideOrientation(int orientation) { newGuideOrientation_ = orientation; }

    // False, after the "Guidelines is locked" message over parent (the
    // window without one), while locked; editors ask before every change.
    bool CheckUnlocked(QWidget* parent);

    // ---- grids; switched and set only through GuidesModelSwitches
    bool IsGridVisible() const { return gridVisible_; }
    bool IsPixelGridVisible() const { return pixelGridVisible_; }
    bool IsRulerGuidesEnabled() const { return rulerGuidesEnabled_; }
    QColor GetGridColor() const { return gridColor_; }
    double GetGridSpacing() const { return gridSpacing_; }
    int GetGridSubdivisions() const { return gridSubdivisions_; }
    // Unit id: 0 pixels, 1 inches, 2 millimetres, 3 centimetres, 4 points,
    // 5 picas, 6 percent.
    int GetGridUnit() const { return gridUnit_; }
    int GetMajorStipple() const { return majorStipple_; }
    int GetMinorStipple() const { return minorStipple_; }
    double GetPixelGridMinimumZoom() const { return pixelGridMinZoom_; }
    QColor GetPixelGridColor() const { return pixelGridColor_; }
    double GetPixelGridOpacity() const { return pixelGridOpacity_; }
    int GetPixelGridStipple() const { return pixelGridStipple_; }

    // The overlays (null without a window): grid and pixel grid of each
    // viewport, the guidelines and the snap marker of the master.
    GPU::Decoration* GetGridDecoration(int index) const;
    GPU::Decoration* GetPixelGridDecoration(int index) const;
    GPU::Decoration* GetGuidesDecoration() const { return guidesDeco_.get(); }
    GPU::Decoration* GetSnapMarker() const { return marker_.get(); }

    // Whether the visible area for which the guidelines' visible segments
    // were computed is still known (false after SetGuides or
    // RefreshGuides(true)).
    bool HasCachedVisibleArea() const { return cacheValid_; }

private:
    friend struct GuidesModelSwitches;

    // One marker candidate: a segment in image coordinates and its
    // distance; for an angled guideline the distances per axis.
    struct SnapRecord {
        bool filled = false;
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        double distance = 0.0;
        double dx = 0.0, dy = 0.0;
    };
    struct SnapPass;

    void forgetCache();
    // The window lays its parts out again (rulers shown or hidden).
    void relayout();
    GPU::FastViewport* viewportAt(int index) const;
    void setUpGridDecorations(int index);
    // Image pixels per grid unit along one axis (0 x, 1 y).
    double unitInImagePixels(int axis, double imageExtent) const;
    DPoint snapPass(SnapPass& pass, const DPoint& p, int mask);
    void ShowSnapMarker(double fX, double fY);

    IPoint origin_{0, 0};
    DPoint resolution_{72.0, 72.0};
    int newGuideOrientation_ = 0;
    ImageWindow* window_ = nullptr;
    bool cacheValid_ = false;
    double cachedVisible_[4] = {0.0, 0.0, 0.0, 0.0};
    QList<Guideline> guides_;
    QList<LayerRect> layerBounds_;
    GuideTool* guideTool_ = nullptr;
    int rulerRepaints_ = 0;
    int snapTargets_ = 255;
    bool rulerGuidesEnabled_ = false;
    bool snappingEnabled_ = true;
    bool rulersVisible_ = false;
    bool gridVisible_ = false;
    bool pixelGridVisible_ = false;
    bool guidesVisible_ = false;
    bool locked_ = false;
    bool secondConnected_ = false;
    QColor gridColor_{Qt::gray};
    double gridSpacing_ = 100.0;
    int gridSubdivisions_ = 4;
    int gridUnit_ = 0;
    int majorStipple_ = 0x17777;
    int minorStipple_ = 0x15555;
    double pixelGridMinZoom_ = 6.0;
    QColor pixelGridColor_{Qt::white};
    double pixelGridOpacity_ = 0.25;
    int pixelGridStipple_ = 0x1ffff;
    QColor guideColor_{0, 255, 255};
    int guideStipple_ = 0x1ffff;
    int updates_ = 0;
    QPoint cursorPosition_;
    RulerStyle rulerStyle_;
    Ruler* rulers_[2] = {nullptr, nullptr}; // horizontal, vertical; children of the window
    CornerWidget* corner_ = nullptr;
    MouseInfoPanel* infoPanel_ = nullptr;
    std::unique_ptr<GPU::Decoration> gridDeco_[2];
    std::unique_ptr<GPU::Decoration> pixelGridDeco_[2];
    std::unique_ptr<GPU::Decoration> guidesDeco_;
    std::unique_ptr<GPU::Decoration> marker_;
    SnapRecord records_[3]; // x, y, angled guideline
    std::vector<DPoint> majorLines_;
    std::vector<DPoint> minorLines_;
};

} // namespace Ilvex::DataView
