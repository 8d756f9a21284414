#pragma once

// The square where an image window's two rulers meet. Dragging from it moves
// the ruler origin through the origin tool, which runs as the window's
// temporary tool; a double click puts the origin back to (0, 0). Child of
// the window; GUI thread only.

#include "dataview/tools/SetOriginTool.h"

#include <QWidget>

namespace Ilvex::DataView {

class GuidesModel;
class ImageWindow;

class CornerWidget : public QWidget {
    Q_OBJECT

public:
    CornerWidget(GuidesModel* model, QWidget* window);
    ~CornerWidget() override;

    SetOriginTool& GetOriginTool() { return originTool_; }
    bool IsDragging() const { return dragging_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    GuidesModel* model_;
    ImageWindow* window_;
    SetOriginTool originTool_;
    bool dragging_ = false;
};

} // namespace Ilvex::DataView
