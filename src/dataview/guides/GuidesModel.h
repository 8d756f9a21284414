#pragma once

// What an image window keeps of guidelines and snapping besides the active
// tool: the guidelines themselves, the document resolution the rulers use,
// the lock against editing and the layer rectangles tools snap to. One per
// image window, GUI thread only.

#include "dataview/guides/Guideline.h"
#include "datastorage/base/Rect.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>

namespace Ilvex::Document {
class GuideToolWS;
}

namespace Ilvex::GPU {
class FastViewport;
}

namespace Ilvex::DataView {

class ImageWindow;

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
    // How often the rulers were asked to repaint for a new resolution.
    int GetRulerRepaints() const { return rulerRepaints_; }

    // The guide tool that answers the rulers' unit questions and takes new
    // guidelines dragged out of them; not owned, null when none.
    Document::GuideToolWS* GetGuideTool() const { return guideTool_; }
    void SetGuideTool(Document::GuideToolWS* tool) { guideTool_ = tool; }

    // Ruler and grid origin in image pixels.
    IPoint GetOrigin() const { return origin_; }
    void SetOrigin(const IPoint& origin) { origin_ = origin; }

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

    QColor GetGuideColor() const { return guideColor_; }
    int GetGuideStipple() const { return guideStipple_; }

    // ---- what the image window asks of the model. The snap targets, the
    // rulers and the snap marker are not drawn yet: a snap finds no target
    // (zero offset, no axis snapped) and the rulers stay hidden and take no
    // room.
    bool IsSnapAllowed(int mask, const GPU::FastViewport* viewport) const;
    DPoint SnapPoint(const DPoint& imagePoint, int mask, int snapped[2]);
    DPoint SnapRect(const Detail::RectT<double>& imageRect, int mask, int snapped[2]);
    void HideSnapMarker() {}
    bool IsRulersVisible() const { return rulersVisible_; }
    int RulerThickness() const { return 0; }
    // Places the rulers inside the area and takes their room from it.
    void LayoutRulers(QRect& area) { (void)area; }
    // After a view change: the rulers and grids follow.
    void Update() { ++updates_; }
    int GetUpdates() const { return updates_; }
    // The pointer's global position, (0, 0) once it left the view.
    void SetCursorPosition(const QPoint& global) { cursorPosition_ = global; }
    QPoint GetCursorPosition() const { return cursorPosition_; }
    // The grids follow the second viewport of a split mode.
    void ConnectSecondViewport(int splitMode) { (void)splitMode; }
    void Retranslate() {}

    // Whether the visible area for which the guidelines' visible segments
    // were computed is still known (false after SetGuides or
    // RefreshGuides(true)).
    bool HasCachedVisibleArea() const { return cacheValid_; }

private:
    void forgetCache();

    IPoint origin_{0, 0};
    DPoint resolution_{72.0, 72.0};
    int newGuideOrientation_ = 0;
    ImageWindow* window_ = nullptr;
    bool cacheValid_ = false;
    double cachedVisible_[4] = {0.0, 0.0, 0.0, 0.0};
    QList<Guideline> guides_;
    QList<LayerRect> layerBounds_;
    Document::GuideToolWS* guideTool_ = nullptr;
    int rulerRepaints_ = 0;
    int snapTargets_ = 255;
    bool rulerGuidesEnabled_ = false;
    bool snappingEnabled_ = true;
    bool rulersVisible_ = false;
    bool gridVisible_ = false;
    bool pixelGridVisible_ = false;
    bool guidesVisible_ = false;
    bool locked_ = false;
    QColor guideColor_{0, 255, 255};
    int guideStipple_ = 0x1ffff;
    int updates_ = 0;
    QPoint cursorPosition_;
};

} // namespace Ilvex::DataView
