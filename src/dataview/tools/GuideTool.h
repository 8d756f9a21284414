#pragma once

// The image-window tool that creates, moves, rotates and deletes the
// guidelines of the window's guides model. In ruler mode it only drags new
// horizontal or vertical guidelines out of a ruler, as the window's
// temporary tool, and removes itself when the drag ends. In editing mode it
// is a window's active tool: hovering shows handles on the guideline under
// the pointer; dragging moves the line, slides its pivot, moves an end along
// the visible area's edge or rotates it; Alt+Shift drags a copy; a guideline
// dropped outside the visible area is deleted. Every change of the list ends
// in CommitGuidelines, which a subclass records. GUI thread only.

#include "datastorage/base/Guideline.h"
#include "dataview/tools/AbstractTool.h"
#include "gpu/Decoration.h"

#include <QCursor>
#include <QObject>

namespace Ilvex::GPU {
class FastViewport;
}

namespace Ilvex::DataView {

class GuidesModel;

class GuideTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    // What the pointer is on, or what is dragged.
    enum GuidePart : int {
        Part_None = 0,
        Part_New = 1, // a new guideline out of a ruler
        Part_Line = 2,
        Part_Pivot = 3,
        Part_End0 = 4,
        Part_End1 = 5,
        Part_Rotate = 6,
    };
    // The cursors, in the order of their files.
    enum Cursor : int {
        Cursor_MovePivot,
        Cursor_MoveVertical,
        Cursor_CopyVertical,
        Cursor_MoveHorizontal,
        Cursor_CopyHorizontal,
        Cursor_MoveOblique,
        Cursor_CopyOblique,
        Cursor_EndHorizontalEdge,
        Cursor_CopyEndHorizontalEdge,
        Cursor_EndVerticalEdge,
        Cursor_CopyEndVerticalEdge,
        Cursor_Rotate,
        Cursor_CopyRotate,
        Cursor_Count,
    };

    explicit GuideTool(bool rulerMode);
    ~GuideTool() override;

    void Attach(ImageWindow* window) override;
    void Detach() override;
    int GetCursorMode() const override { return 1; }
    // Whether a ruler may hand a drag over now.
    virtual bool CanStartGuideline() { return true; }
    void UpdateCursor(int state) override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                         std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const TabletRecord* tablet) override;
    void OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int orientation, bool& handled,
                 std::int64_t timeMs) override;
    void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;
    void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;
    int GetSnapMask() const override;
    // After the tool changed the guides model's list: "New Guidelines",
    // "Refresh Guidelines" or "Delete Guideline".
    virtual void CommitGuidelines(const QString& historyName) = 0;

    // Ends a drag: a moved guideline gets its angle back, the line overlay
    // hides, and in ruler mode the tool leaves the window.
    void EndDrag();

    bool IsRulerMode() const { return rulerMode_; }
    bool IsDragging() const { return dragging_; }
    int GetHovered() const { return hovered_; }
    int GetHitPart() const { return hitPart_; }
    int GetDragPart() const { return dragPart_; }
    bool IsCopyHover() const { return copyHover_; }
    bool IsCopyDrag() const { return copyDrag_; }
    const Guideline& GetStartGuide() const { return startGuide_; }
    const Guideline& GetEdited() const { return edited_; }
    IPoint GetAnchor() const { return anchor_; }
    DPoint GetRotateHandle(int index) const { return index == 0 ? rotateHandle1_ : rotateHandle2_; }
    double GetStyleScale() const { return styleScale_; }
    const QCursor& GetCursor(int which) const { return cursors_[which]; }
    // 0 pivot, 1 end 0, 2 end 1, 3 and 4 the rotation handles, 5 the line.
    const GPU::Decoration& GetDecoration(int index) const;
    // The one that sets the viewport's cursor, -1 when none was set.
    int GetLastCursor() const { return lastCursor_; }

protected:
    GPU::FastViewport* GetToolViewport() const { return viewport_; }
    GuidesModel* GetModel() const;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void Rescale();

private:
    void SetStyleScale(double scale);
    void BuildHandleShapes();
    void connectHandles(bool on);
    void FindHovered(const IPoint& point, int modifiers);
    void PlaceRotateHandles(const Guideline& guide);
    void UpdateHandles();
    void UpdateToolCursor();
    // Alt and Shift held together while hovering: a drag would copy.
    void updateCopyHover(int modifiers, bool& handled);
    void DragTo(const IPoint& point, int modifiers);
    void showInfo(const DPoint& imagePoint, const DPoint& viewportPoint);
    void hidePanel(bool removeContent);
    bool hoveredValid() const;
    IPoint pointerInViewport() const;
    double toImage(double viewportPixels) const;

    bool rulerMode_;
    GPU::FastViewport* viewport_ = nullptr;
    bool dragging_ = false;
    int hovered_ = -1;
    IPoint anchor_{0, 0};
    Guideline startGuide_;
    Guideline edited_;
    DPoint rotateHandle1_{0, 0};
    DPoint rotateHandle2_{0, 0};
    int hitPart_;
    int dragPart_ = 0;
    bool copyHover_ = false;
    bool copyDrag_ = false;
    double styleScale_ = 1.0;
    GPU::Decoration pivotMarker_;
    GPU::Decoration endMarker1_;
    GPU::Decoration endMarker2_;
    GPU::Decoration rotateMarker1_;
    GPU::Decoration rotateMarker2_;
    GPU::Decoration lineMarker_;
    QCursor cursors_[Cursor_Count];
    int lastCursor_ = -1;
};

} // namespace Ilvex::DataView
