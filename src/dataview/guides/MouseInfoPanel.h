#pragma once

// The small frameless window beside the pointer that shows coordinates
// while the origin tool or the guide tool drags. The guides model creates
// one per image window on request; the tools fill it with a label. GUI
// thread only.

#include "datastorage/base/Rect.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace Ilvex::DataView {

class GuidesModel;

class MouseInfoPanel : public QWidget {
    Q_OBJECT

public:
    MouseInfoPanel(GuidesModel* model, QWidget* window);
    ~MouseInfoPanel() override;

    // The guides model's ruler unit and resolution.
    int GetUnit() const;
    DPoint GetResolution() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuidesModel* model_;
};

// The widget the panel shows, null when none.
QWidget* GetPanelContent(MouseInfoPanel* panel);
// Replaces the content (the old one is deleted later); null hides the panel.
void SetPanelContent(MouseInfoPanel* panel, QWidget* content);
// The content when it is a label, else a new label made the content.
QLabel* GetPanelLabel(MouseInfoPanel* panel);
// Where the panel goes for a pointer at the viewport point: offset pixels
// to its right, above it for a negative offset, kept on the screen.
QPoint PlaceMouseInfoPanel(MouseInfoPanel* panel, const IPoint& viewportPoint, int offset);
void ShowMouseInfoPanel(MouseInfoPanel* panel, const IPoint& viewportPoint, int offset);
void HideMouseInfoPanel(MouseInfoPanel* panel);
// An image point in the panel's unit, each axis converted with its own
// resolution and the image's extent as 100 %.
DPoint ToPanelUnit(const MouseInfoPanel* panel, const DPoint& imagePoint, const ISize& imageSize);
// The two-row "X:" and "Y:" table of the panel's label.
QString CoordinateTable(const QString& x, const QString& y, const QString& suffix);

} // namespace Ilvex::DataView
