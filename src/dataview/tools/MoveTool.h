#pragma once

// The hand tool: a left-button drag pans the view of the viewport under the
// pointer. Every image window carries one as the temporary tool of the space
// bar; a palette may also make one the active tool. Serves both viewports of
// a split view. GUI thread only.

#include "dataview/tools/AbstractTool.h"

#include <QObject>

namespace Ilvex::DataView {

class MoveTool : public QObject, public AbstractTool {
    Q_OBJECT

public:
    explicit MoveTool(QObject* parent = nullptr);
    ~MoveTool() override;

    int GetCursorMode() const override { return 3; }
    void UpdateCursor(int state) override;
    void Detach() override;
    void OnMousePress(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                      std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseRelease(const IPoint& point, int buttons, int modifiers, int button, bool& handled,
                        std::int64_t timeMs, const TabletRecord* tablet) override;
    void OnMouseMove(const IPoint& point, int buttons, int modifiers, bool& handled, std::int64_t timeMs,
                     const TabletRecord* tablet) override;

    bool IsPanning() const { return panning_; }

private:
    bool panning_ = false;
    IPoint start_{0, 0};
    DPoint startPivot_{0, 0};
};

} // namespace Ilvex::DataView
