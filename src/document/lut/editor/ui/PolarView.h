#pragma once

// The LUT editor's polar grid widget: the colour wheel of the grid's model,
// where the source image's colours lie on it, the deformed grid with its
// nodes and a probe arrow; nodes are picked, dragged, reset with a right
// click and given a luminance offset. It owns the grid, its colour model and
// the converter, computes the 3D table the grid describes and derives a grid
// from an existing table. The wheel, the reduced source image and the
// colour distribution are rendered on three worker threads, each joined
// before its job restarts and when the view goes.

#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/lut/editor/PolarColorConverter.h"
#include "document/lut/editor/PolarGrid.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace Ilvex::Document {
struct LutGrid;
} // namespace Ilvex::Document

class PolarView : public QFrame {
    Q_OBJECT

public:
    using eColorSpace = PolarColorSpace;
    using GridPoint = PolarGridPoint;
    using Grid = PolarGridMatrix;

    // One background rendering.
    struct sJob {
        QImage image;
        std::atomic<bool> ready{false};
        Ilvex::DataStorage::ProgressData progress;
        std::thread thread;

        ~sJob();
        // Sets the cancel flag and joins a running thread.
        void stop();
    };

    // Model id to name, in id order.
    static const std::map<int, QString>& ColorSpaceNames() { return PolarColorSpaceNames(); }

    explicit PolarView(QWidget* parent = nullptr);
    ~PolarView() override;

    eColorSpace colorSpace() const { return colorSpace_; }
    const Grid& grid() const { return grid_; }
    int sectors() const { return sectors_; }
    int circles() const { return circles_; }
    int nodeCount() const { return int(keys_.size()); }
    bool isKey(int node) const { return node >= 0 && node < nodeCount() && keys_[std::size_t(node)]; }
    bool isSelected(int node) const { return node >= 0 && node < nodeCount() && selected_[std::size_t(node)]; }
    // Screen position (x, y) and level (z) of a node.
    GridPoint nodeScreen(int node) const;
    QRect nodeRect(int node) const;
    int currentNode() const { return current_; }
    // The current node's luminance offset.
    float currZOff() const;
    // (sector, circle) of the current node.
    std::pair<int, int> currNode() const;
    // Whether the change timer runs.
    bool changePending() const { return changeTimer_.isActive(); }
    // The wheel radius and centre in pixels.
    float wheelRadius() const { return radius_; }
    QPointF wheelCentre() const { return centre_; }
    // The published job images (empty until ready).
    QImage wheelImage() const;
    QImage distributionImage() const;
    QImage sourceImage() const;
    // Waits until no job thread runs (for tests and tools); runs the event
    // loop between rounds, so never call it from a destructor.
    void waitForJobs();
    // Joins the running job threads without touching the event loop: what
    // an owner being destroyed may call.
    void joinJobs();

    void setBackgroundColor(const QColor& color);
    // A model outside 1..7, or the current one, is ignored.
    void setColorSpace(eColorSpace model);
    // The image whose colours are plotted over the wheel.
    void setOrigImage(const Ilvex::DataStorage::PixelPlane& plane);

    // Installs a model and a grid; the key nodes are recovered from the
    // offsets.
    void setGrid(eColorSpace model, const Grid& grid);
    // A zero grid of S sectors and K circles; nothing when both are already
    // so.
    void setGridSize(int sectors, int circles);
    // Every offset back to zero.
    void resetGrid();

    // Fills the LUT's table of n nodes per axis from the grid; true when
    // some offset is not zero.
    bool makeLUTbyOffs(eColorSpace model, const Grid& grid, std::vector<float>& table, int n) const;
    // Installs the grid that best describes the table; false leaves the view
    // unchanged.
    bool makeGridFromLut(const Ilvex::Document::LutGrid& lut);

    // Screen positions from the grid; with reset also the per-node state
    // (keys: the centre and the outer circle; the centre selected and
    // current).
    void recalcNodes(bool reset);
    void updateNodeRects();

    void selectNode(int node);
    bool moveNode(int node, QPointF position, float level);
    bool resetNode(int node);
    // Nodes strictly between two circles of a sector onto the straight
    // screen line between the two.
    void interpolateSpan(int circleA, int circleB, int sector);
    void propagateNode(int node);
    void reinterpolateNode(int node);

    void showEyeDropColor(const QColor& color, bool select);
    void clearEyeDrop();
    QPoint eyeDropMarker() const { return eyeDrop_; }
    void updateHoverCursor(QPoint position, bool force);

    const PolarColorConverter& converter() const { return converter_; }

signals:
    void valueChanged();
    void currNodeChanged();

public slots:
    void setCurrZOff(float zoff, bool doEmit = true);
    void doSelectAll();
    void doDeselect();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool updateGeometry();
    int nodeIndex(int circle, int sector) const;
    std::pair<int, int> nodePlace(int node) const; // (circle, sector)
    GridPoint& screenAt(int node);
    GridPoint& gridAt(int node);
    void copyCentre();
    void updateNodeRect(int node);
    void repaintAround(int node);
    void restartJob(sJob& job, std::function<void()> body);
    void startWheelJob();
    void startDistributionJob();
    void publish(sJob& job, const QImage& image);
    void drawImages(QPainter& painter, const QRect& contents);
    void drawProbe(QPainter& painter);
    void endDrag();

    eColorSpace colorSpace_ = PolarColorSpace_HSL;
    int sectors_ = 8;
    int circles_ = 8;
    Grid grid_;
    QTimer changeTimer_;
    sJob wheelJob_;
    sJob distributionJob_;
    sJob sourceJob_;
    PolarColorConverter converter_;
    QColor background_;
    Grid screen_;
    std::vector<QRect> rects_;
    std::vector<bool> keys_;
    std::vector<bool> selected_;
    int current_ = 0;
    bool hover_ = false;
    bool buttonDown_ = false;
    int dragged_ = -1;
    QPoint pressPos_;
    std::vector<QPoint> dragStart_;
    QPoint eyeDrop_;

    // Geometry of the last contents rectangle.
    QRect contents_;
    QRect square_;
    float radius_ = 0.0f;
    QPointF centre_;
};

// Refits a widget (and its grandparent) once it has been shown.
class ShowAdjustFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The grid of an opened LUT: for a LUT that is not new, the editor block's
// JSON when it reads (then also kept in jsonColorSpace and jsonGrid for the
// restore action), else the grid derived from the LUT's table. A new LUT
// keeps the view's grid.
void RestorePolarGrid(PolarView& view, bool isNew, const QByteArray& editorData,
                      const Ilvex::Document::LutGrid& editLut, int& jsonColorSpace, PolarView::Grid& jsonGrid);
