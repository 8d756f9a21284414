#pragma once

// The shape selection tools: a rectangle, an ellipse, a freehand outline or a
// polygon drawn over the image becomes the selection, or combines with it by
// the selection mode. The outline is drawn on the GUI thread; the finished
// shape goes to the tool's work thread, which renders it into an 8-bit
// channel of the document's size (optionally feathered), and the GUI thread
// then combines it with the active selection in one history step named by
// the class's "ToolName".
//
// Threads: everything runs on the GUI thread except HasWork and DoWork. The
// job record is written by OnLockedCall under the work thread's mutex and
// carries its own copy of feather and antialias; workChannel and
// resultBounds belong to DoWork while a job runs, and the GUI thread touches
// them only in the blocking start and end signals.

#include "filter/tools/select/AbstractSelectionTool.h"

#include "datastorage/base/channel/DataChannel.h"

#include <chrono>
#include <functional>
#include <vector>

class IlvexParam;
class QCheckBox;
class QComboBox;
class QLabel;

namespace Ilvex {

class SettingsGroupRO;
class SettingsGroupRW;

class ShapeSelectionTool : public AbstractSelectionTool {
    Q_OBJECT

public:
    enum ShapeType : int { ShapeRectangle = 0, ShapeEllipse = 1, ShapeFreehand = 2, ShapePolygon = 3 };
    enum WorkSignal : int { JobStarted = -1, JobFinished = -2, JobDiscarded = -3 };
    // A freehand outline or polygon takes no points beyond this many.
    static constexpr int kMaxPoints = 10240;

    using Clock = std::chrono::steady_clock;
    // The time source of the swallow window after a polygon is closed.
    using ClockFunction = std::function<Clock::time_point()>;
    static constexpr std::chrono::milliseconds kSwallowWindow{500};

    ShapeSelectionTool(int shapeType, QObject* parent);
    ~ShapeSelectionTool() override;

    int ShapeKind() const { return shapeType; }
    int Feather() const { return feather; }
    bool Antialias() const { return antialias; }
    bool FromCenter() const { return fromCenter; }
    int BoundsStyle() const { return boundsStyle; }
    IPoint FixedRatio() const { return IPoint(fixedRatioX, fixedRatioY); }
    IPoint FixedSize() const { return IPoint(fixedSizeX, fixedSizeY); }
    bool IsPressed() const { return pressed; }
    const std::vector<DPoint>& Points() const { return points; }
    int ShownMark() const { return shownMark; }
    GPU::Decoration& CursorMark() { return cursorMark; }
    GPU::Decoration& Outline() { return outline; }
    GPU::Decoration& RubberBand() { return rubberBand; }

    // Tests replace the clock; null restores steady_clock.
    void SetClock(ClockFunction clock);

    void getToolParameters(ToolParameters& params) override;
    void setToolParameters(const ToolParameters& params) override;
    QWidget* CreateParamsUI() override;
    void SaveSettings(SettingsGroupRW& settings) const;
    void LoadSettings(const SettingsGroupRO& settings);

    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnMouseDblClick(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                         std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const DataView::TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const DataView::TabletRecord* tablet) override;
    void OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int orientation, bool& handled,
                 std::int64_t timeMs) override;
    void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;
    void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;

    void Attach(DataView::ImageWindow* window) override;
    void Detach() override;
    bool AllowsPanWhilePressed() const override { return true; }
    void OnEnter(const IPoint& viewportPoint) override;
    void OnLeave(const IPoint& viewportPoint) override;
    void UpdateCursor(int state) override;
    void OnImageZoomed(double imageZoom) override;
    void OnViewportMoved(DPoint imagePivot) override;
    void OnViewportSized(ISize viewportSize) override;

    // From the owner, for workspace changes holding 0x100000 and any of
    // 0x700.
    virtual void OnWorkSpaceChanges(int changes);

    void RefreshSelectionState() override;
    void UpdateParamsUI() override;
    void SetMode(int newMode, bool temporary) override;

public slots:
    void Retranslate() override;
    void PropertyUpdated() override;
    void SetDefaults() override;
    virtual void SignalFromWorkThread(int tag, const void* usedData);
    virtual void ResetTool();

protected:
    virtual void MoveCursorMark(const IPoint& viewportPoint, bool hitTest);
    void HitTestSelection(const IPoint& viewportPoint) override;

    void OnJobStarted(int transactionFlags) override;
    void OnJobFinished() override;
    void OnJobDiscarded() override;

    void OnLockedCall(void* arg) override;
    bool HasWork() override;
    void DoWork() override;

private:
    // The shape handed to the work thread.
    struct Job {
        double left = 0, top = 0, right = 0, bottom = 0;
        std::vector<DPoint> points;
        int mode = 0;
        int feather = 0;
        bool antialias = false;
        bool pending = false;
    };
    // What LockedCall passes: a rectangle (viewport pixels) or a point list.
    struct HandOff {
        GPU::DRect rect;
        const std::vector<DPoint>* points = nullptr;
    };

    void buildDecorations();
    void updateModeMark(int value);
    void UpdateSizeControls();
    void RefreshOutline();
    void UpdateOutline(const IPoint& viewportPoint);
    void updateRectOutline(const DPoint& cur);
    void updateFreehandOutline(const DPoint& cur);
    void updatePolygonOutline(const DPoint& cur);
    void finishPolygon(const DPoint& at, int modifiers);
    void finishShape(const IPoint& viewportPoint, int modifiers);
    void handOff(const HandOff& shape);
    // The end of a job either way: not busy, no outline, the overlay back.
    void endJob();
    // The parameters by key, the shape's own ones only: "Antialias" with
    // antialias, the bounds keys with sized.
    void forEachParameter(const std::function<void(const QString&, const QVariant&)>& take, bool antialiasKey,
                          bool sized) const;
    // Image to viewport: the zoom and the image origin in the viewport.
    QTransform imageTransform() const;
    DPoint snappedImagePoint(const IPoint& viewportPoint);
    DPoint axisAligned(const DPoint& c) const;
    bool rubberBandShown() const;
    bool movingSelection() const { return pressed && overSelection; }
    void showSegment(const DPoint& fromImage, const DPoint& toImage);
    Clock::time_point now() const;

    int shapeType;
    int feather = 0;
    bool antialias = false;
    bool fromCenter = false;
    int boundsStyle = 0;
    int fixedRatioX = 1, fixedRatioY = 1;
    int fixedSizeX = 64, fixedSizeY = 64;
    IlvexParam* featherParam = nullptr;
    QCheckBox* antialiasBox = nullptr;
    QCheckBox* fromCenterBox = nullptr;
    QLabel* styleLabel = nullptr;
    QComboBox* styleCombo = nullptr;
    IlvexParam* widthParam = nullptr;
    IlvexParam* heightParam = nullptr;
    bool pointerInside = false;
    bool pressed = false;
    bool constrain = false;
    bool moveCursorShown = false;
    Clock::time_point lastHandOff;
    GPU::Decoration cursorMark;
    GPU::Decoration outline;
    GPU::Decoration rubberBand;
    DPoint lastPoint{0, 0};
    std::vector<DPoint> points;
    bool closeRequest = false;
    int shownMark = 0;
    Job job;
    // The job DoWork renders, taken from job by HasWork.
    Job running;
    DataStorage::DataChannel workChannel;
    IRect resultBounds{0, 0, 0, 0};
    ClockFunction clock;
    // SignalFromWorkThread is running (the job thread waits for it).
    bool inWorkSignal = false;
    GPU::FastViewport* connectedViewport = nullptr;
};

class RectangleSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/rectangle_selection")
    Q_CLASSINFO("ToolName", "Rectangle Selection")
    Q_CLASSINFO("ToolDescription", "RectangleSelectionTool_HINT")

public:
    explicit RectangleSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(ShapeRectangle, parent) {}
};

class EllipseSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/ellipse_selection")
    Q_CLASSINFO("ToolName", "Ellipse Selection")
    Q_CLASSINFO("ToolDescription", "EllipseSelectionTool_HINT")

public:
    explicit EllipseSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(ShapeEllipse, parent) {}
};

class FreelinesSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/freelines_selection")
    Q_CLASSINFO("ToolName", "Freelines Selection")
    Q_CLASSINFO("ToolDescription", "FreelinesSelectionTool_HINT")

public:
    explicit FreelinesSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(ShapeFreehand, parent) {}
};

class PolylinesSelectionTool : public ShapeSelectionTool {
    Q_OBJECT
    Q_CLASSINFO("ToolIcon", "tools/polylines_selection")
    Q_CLASSINFO("ToolName", "Polylines Selection")
    Q_CLASSINFO("ToolDescription", "PolylinesSelectionTool_HINT")

public:
    explicit PolylinesSelectionTool(QObject* parent = nullptr) : ShapeSelectionTool(ShapePolygon, parent) {}
};

} // namespace Ilvex
