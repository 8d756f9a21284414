#pragma once

// The square where an image window's two rulers meet. Dragging from it moves
// the ruler origin through the origin tool, which runs as the window's
// temporary tool; a double click puts the origin back to (0, 0). Child of
// the window; GUI thread only.

#include "dataview/guides/RulerDragWidget.h"
#include "dataview/tools/SetOriginTool.h"

namespace Ilvex::DataView {

class GuidesModel;
class ImageWindow;

class CornerWidget : public RulerDragWidget {
    Q_OBJECT

public:
    CornerWidget(GuidesModel* model, QWidget* window);
    ~CornerWidget() override;

    SetOriginTool& GetOriginTool() { return originTool_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    GuidesModel* model_;
    SetOriginTool originTool_;
};

} // namespace Ilvex::DataView
