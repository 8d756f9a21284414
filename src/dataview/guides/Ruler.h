#pragma once

// A ruler along the top (orientation 1) or the left (orientation 2) edge of
// an image window's image area. It shows ticks and labels in the guides
// model's ruler unit for the visible part of the image, a line at the
// pointer, a context menu to choose the unit, and hands a drag out of it to
// the guides model's guide tool, which runs as the window's temporary tool.
// Children of the window; GUI thread only.

#include "dataview/guides/RulerDragWidget.h"

#include <QCursor>
#include <QPixmap>
#include <QPoint>

class QAction;

namespace Ilvex::GPU {
class FastViewport;
}

namespace Ilvex::DataView {

class GuidesModel;
class ImageWindow;
struct RulerStyle;

class Ruler : public RulerDragWidget {
    Q_OBJECT

public:
    Ruler(int orientation, GuidesModel* model, QWidget* window);
    ~Ruler() override;

    int GetOrientation() const { return orientation_; }
    // The ticks are drawn again at the next paint.
    void MarkDirty() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }
    // The pointer's global position; (0, 0) for none.
    void SetPointerPosition(const QPoint& global) { pointer_ = global; }
    QPoint GetPointerPosition() const { return pointer_; }
    QAction* GetUnitAction(int id) const { return id >= 0 && id < 7 ? units_[id] : nullptr; }

    void Retranslate();

    // Draws the ticks and labels of one viewport into the ruler's image,
    // from offset along the ruler.
    static void DrawSegment(QPixmap& image, int orientation, const GPU::FastViewport* viewport, int offset,
                            const GuidesModel& model, const RulerStyle& style, double resolutionX,
                            double resolutionY);

public slots:
    void Rescale();
    void showContextMenu(const QPoint& pos);

private slots:
    void OnActionUnits_triggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void drawImage();

    int orientation_;
    QPoint pointer_;
    QPixmap image_;
    bool dirty_ = true;
    GuidesModel* model_;
    QAction* units_[7] = {};
    QCursor verticalDragCursor_;
    QCursor horizontalDragCursor_;
};

} // namespace Ilvex::DataView
