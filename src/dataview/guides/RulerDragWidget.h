#pragma once

// A widget at the edge of an image window's image area (a ruler, the
// corner) from which a drag runs as the window's temporary tool: once a
// press started the drag, the widget hands the mouse moves, the release and
// every key to the window's GPU widget, and a pointer leaving it ends the
// drag with a release. GUI thread only.

#include <QWidget>

class QKeyEvent;
class QMouseEvent;

namespace Ilvex::DataView {

class ImageWindow;

class RulerDragWidget : public QWidget {
public:
    explicit RulerDragWidget(QWidget* window);
    ~RulerDragWidget() override;

    ImageWindow* GetImageWindow() const { return window_; }
    bool IsDragging() const { return dragging_; }

protected:
    // A drag starts: the cursor shows and the press goes to the GPU widget.
    void beginDrag(QMouseEvent* event, const QCursor& cursor);

    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    ImageWindow* window_;

private:
    bool dragging_ = false;
};

} // namespace Ilvex::DataView
