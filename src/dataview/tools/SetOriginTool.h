#pragma once

// The tool the corner widget runs while the user drags the ruler origin: a
// crosshair through the (snapped) pointer, its image coordinates in the
// ruler unit in the mouse info panel, and on release the new origin of the
// rulers and the grid. GUI thread only.

#include "dataview/tools/AbstractTool.h"
#include "gpu/Decoration.h"

namespace Ilvex::DataView {

class GuidesModel;

class SetOriginTool : public AbstractTool {
public:
    explicit SetOriginTool(GuidesModel* model);
    ~SetOriginTool() override;

    int GetSnapMask() const override { return 0x8f; }
    int GetCursorMode() const override { return 3; }
    void UpdateCursor(int) override {}
    void Attach(ImageWindow* window) override;
    void Detach() override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const TabletRecord* tablet) override;
    void OnWheel(const IPoint& point, int buttons, int modifiers, int delta, int orientation, bool& handled,
                 std::int64_t timeMs) override;
    void OnKeyPress(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;
    void OnKeyRelease(int key, int modifiers, bool autoRepeat, bool& handled, std::int64_t timeMs) override;

    const GPU::Decoration& GetCrosshair() const { return crosshair_; }
    int GetConnectedViewport() const { return connected_; }
    bool IsDragging() const { return dragging_; }

private:
    void connectCrosshair();
    void hidePanel();
    void setLines(double x, double y, double width, double height);
    void onKey(int key, int modifiers, bool press, bool& handled, std::int64_t timeMs);

    GPU::Decoration crosshair_;
    int connected_ = 2;
    GuidesModel* model_;
    IPoint last_{0, 0};
    bool dragging_ = false;
};

} // namespace Ilvex::DataView
