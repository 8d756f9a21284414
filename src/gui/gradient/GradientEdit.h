#pragma once

// The gradient editor: a gradient bar with a round handle for every stop
// along its lower edge. A left click in the handle strip adds a stop, inner
// stops are dragged along the bar and dragged off it to remove them, and a
// right click or a double click on a handle opens the stop's editor panel in
// a popup, where its colour, opacity and position are set. Owners hand the
// editor a gradient with setGradient and read `gradient` back on
// dataChanged().

#include "document/gradient/GradientData.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class IlvexSpinBox;

namespace Ilvex::GUI {

class ColorPalette;
class ColorSpaceSliders;
class ColorWidget;
class PopupDialog;
class RecentColors;

// The stop editor panel: the colour (palette, recent colours, swatch and
// colour-space sliders, each switched by the "Color" check), the opacity and
// the position of one stop. The ends of a gradient keep their position and
// flags.
class GradientContextUI : public QWidget {
    Q_OBJECT

public:
    explicit GradientContextUI(QWidget* parent = nullptr);

    // Shows `point` and `isEndPoint` in the widgets without announcing it.
    void updateControls();

    // The stop shown; ParamsChanged() says that the user changed it.
    Document::GradientPoint point;
    // The stop is the first or the last one.
    bool isEndPoint = false;

    ColorPalette* palette() const { return palette_; }
    QCheckBox* colorCheck() const { return colorCheck_; }
    RecentColors* recentColors() const { return recentColors_; }
    QCheckBox* opacityCheck() const { return opacityCheck_; }
    IlvexSpinBox* opacitySpin() const { return opacitySpin_; }
    QLabel* positionLabel() const { return positionLabel_; }
    IlvexSpinBox* positionSpin() const { return positionSpin_; }
    ColorWidget* swatch() const { return swatch_; }
    ColorSpaceSliders* sliders() const { return sliders_; }

signals:
    void ParamsChanged();

public slots:
    void OnParamsChanged();
    void OnColorSelected(Ilvex::DataStorage::ColorExchange color);
    void OnColorFinished(Ilvex::DataStorage::ColorExchange color);
    void OnColorChanged(Ilvex::DataStorage::ColorExchange color);
    void Retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Keeps a received colour as the stop stores it: RGB without a profile.
    void storeColor(const DataStorage::ColorExchange& color);
    void enableColorControls();

    ColorPalette* palette_ = nullptr;
    QCheckBox* colorCheck_ = nullptr;
    RecentColors* recentColors_ = nullptr;
    QCheckBox* opacityCheck_ = nullptr;
    IlvexSpinBox* opacitySpin_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    IlvexSpinBox* positionSpin_ = nullptr;
    ColorWidget* swatch_ = nullptr;
    ColorSpaceSliders* sliders_ = nullptr;
};

class GradientEdit : public QWidget {
    Q_OBJECT

public:
    // What a point of the widget lies on.
    enum Hit {
        HitNothing = 0,
        HitFreeSpot = 1, // the handle strip away from every handle
        HitFirstStop = 2,
        HitLastStop = 3,
        HitInnerStop = 4,
    };

    explicit GradientEdit(QWidget* parent = nullptr);
    ~GradientEdit() override;

    // Takes the stops and the smoothness and repaints; announces nothing.
    void setGradient(const Document::GradientData& data);

    // The edited gradient; owners read it on dataChanged().
    Document::GradientData gradient;

    // The stop last hit, inserted or dragged; -1 while a dragged stop is off
    // the bar.
    int selectedStop() const { return selectedStop_; }
    int hitCode() const { return hitCode_; }
    GradientContextUI* stopPanel() const { return stopPanel_; }
    // Null until the stop editor is opened the first time.
    PopupDialog* popup() const { return popup_; }

    // Opens the stop editor for stop i in a popup at the cursor.
    void openStopEditor(int i);

signals:
    // The user changed the gradient: once at the end of a drag or click on
    // an inner stop, and for every change made in the stop editor.
    void dataChanged();
    // The stop editor opened for a stop (true, index) or closed (false, 0).
    void EyedropperEnabled(bool on, int stop);

public slots:
    void OnContextChanged();
    void StopPopupForm(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The handle radius in pixels at the interface scale.
    int radius() const;
    // Sets selectedStop and stopX when a handle is hit.
    Hit hitTest(const QPoint& pos);
    void updateCursor();
    // The gradient position of a pointer x while dragging or inserting.
    float positionAt(int x) const;
    bool popupVisible() const;

    Document::GradientPoint removedStop_;
    int hitCode_ = HitNothing;
    bool dragging_ = false;
    int selectedStop_ = -1;
    int stopX_ = 0;
    int dragOffset_ = 0;
    QPointer<GradientContextUI> stopPanel_;
    PopupDialog* popup_ = nullptr;
};

} // namespace Ilvex::GUI
