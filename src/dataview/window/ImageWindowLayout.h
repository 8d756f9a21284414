#pragma once

// The layout of an image window: it owns and places the scroll bars, the
// zoom box beside the horizontal one, the joint between them and the two tab
// buttons of the tabbed split mode, divides the GPU widget among the
// viewports by the split mode, creates the second viewport when first
// needed, performs split, direction, swap, tab and divider changes, places
// the progress widget over the image and keeps the viewport titles. It
// manages no layout items of its own. GUI thread only.

#include "datastorage/base/Rect.h"

#include <QLayout>
#include <QPoint>
#include <QString>
#include <QWidget>

class IlvexStyledPushBTab;
class QDoubleSpinBox;
class QHBoxLayout;
class QPaintEvent;
class QScrollBar;

namespace Ilvex::DataView {

class GuidesModel;
class MultiViewport;

// The small corner between the scroll bars.
class ScrollBarsJoint : public QWidget {
    Q_OBJECT

public:
    explicit ScrollBarsJoint(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ImageWindowLayout : public QLayout {
    Q_OBJECT

public:
    ImageWindowLayout(QWidget* window, MultiViewport* multi);
    ~ImageWindowLayout() override;

    // ---- QLayout
    void addItem(QLayoutItem*) override {}
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    bool isEmpty() const override { return false; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }
    int minimumHeightForWidth(int) const override { return -1; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override { QLayout::invalidate(); }

    void SetGuidesModel(GuidesModel* model) { guides_ = model; }
    QScrollBar* GetVerticalScrollBar() const { return vertical_; }
    QScrollBar* GetHorizontalScrollBar() const { return horizontal_; }
    QDoubleSpinBox* GetZoomBox() const { return zoomBox_; }
    IlvexStyledPushBTab* GetTabButton(int index) const { return tabs_[index ? 1 : 0]; }
    ScrollBarsJoint* GetJoint() const { return joint_; }
    QHBoxLayout* GetInfoBar() const { return infoBar_; }

    void Retranslate();
    void SetViewportTitle(int index, const QString& text);
    QString GetViewportTitle(int index) const { return titles_[index ? 1 : 0]; }

    void SetSplitMode(int mode, int direction);
    void SetSplitDirection(int direction);
    void SetSwapped(bool swapped);
    void SetDividerRatio(double ratio);
    void SelectTabButton(int index);
    void ShowTab(int index);
    int GetShownTab() const { return shownTab_; }
    bool IsDividerShown() const;
    bool IsDividerDragging() const { return dragging_; }
    // Points in GPU-widget pixels.
    void BeginDividerDrag(const QPoint& point);
    void DragDivider(const QPoint& point);
    void EndDividerDrag(const QPoint& point);

    void SetProgressWidget(QWidget* widget);
    QWidget* GetProgressWidget() const { return progress_; }
    void ShowProgressWidget();
    void PlaceProgressWidget();
    void PaintBackground(QPaintEvent* event);

public slots:
    void UpdateSplitterColor();

private:
    void ArrangeViewports(int mode, int index, int previous);
    void SetSideBySide(bool on);
    void UpdateTitleStyles();
    void updateArrangement();
    void applyGeometry();
    void redrawGuides();
    double dividerValue(const QPoint& point) const;
    QWidget* window() const { return parentWidget(); }

    MultiViewport* multi_;
    IlvexStyledPushBTab* tabs_[2] = {nullptr, nullptr};
    QScrollBar* vertical_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
    QHBoxLayout* infoBar_ = nullptr;
    ScrollBarsJoint* joint_ = nullptr;
    QDoubleSpinBox* zoomBox_ = nullptr;
    GuidesModel* guides_ = nullptr;
    int arrangement_ = 0;
    QWidget* progress_ = nullptr;
    bool sideBySide_ = false;
    QString titles_[2];
    int shownTab_ = 0;
    bool dragging_ = false;
    QPoint dragStart_;
    double dragRatio_ = 0.5;
};

} // namespace Ilvex::DataView
