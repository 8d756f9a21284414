/*
 * Runs a small floating panel beside the pointer that holds one content widget at a time, and
 * prepares the coordinate text for it. The content sits at index 0 of the layout made in the
 * constructor, and the free functions find, replace and measure it there. Showing the panel
 * computes a position that keeps it on the screen, then moves it. Unit and resolution are read
 * from the guides model at each call, so a changed ruler unit applies to the next conversion.
 */
#include "dataview/guides/MouseInfoPanel.h"

#include "dataview/guides/GuidesModel.h"
#include "dataview/guides/MeasureUnit.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/widget/GPUWidget.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace Ilvex::DataView {

namespace {

// The frame of the panel, drawn by the program's styles.
constexpr int kPanelFrameElement = 0xf0000002;

} // namespace

MouseInfoPanel::MouseInfoPanel(GuidesModel* model, QWidget* window)
    : QWidget(window, Qt::Tool | Qt::FramelessWindowHint), model_(model)
{
    // With a translucent window only what the style and the content paint is visible, which lets
    // the frame have a shape of its own.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 7, 7);
    layout->setSpacing(2);
    // Focus given to the panel goes to the window, so keyboard input stays there.
    setFocusProxy(window);
}

MouseInfoPanel::~MouseInfoPanel() = default;

// Without a model the panel falls back to pixels, and below to 72 x 72, the same values a new
// model starts with.
int MouseInfoPanel::GetUnit() const { return model_ ? model_->GetRulerUnit() : 0; }

DPoint MouseInfoPanel::GetResolution() const { return model_ ? model_->GetResolution() : DPoint(72.0, 72.0); }

void MouseInfoPanel::paintEvent(QPaintEvent* event)
{
    QStyleOptionFrame option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawControl(QStyle::ControlElement(kPanelFrameElement), &option, &painter, this);
    // Ended before the base call, since a widget can have only one active painter at a time.
    painter.end();
    QWidget::paintEvent(event);
}

QWidget* GetPanelContent(MouseInfoPanel* panel)
{
    if (!panel || !panel->layout())
        return nullptr;
    QLayoutItem* item = panel->layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

// The panel takes over the new content and disposes of the old, so content must not be the widget
// it already holds. Null empties the panel and hides it.
void SetPanelContent(MouseInfoPanel* panel, QWidget* content)
{
    if (!panel)
        return;
    QLayout* layout = panel->layout();
    if (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Hidden at once because deleteLater waits for the event loop; the delay lets content
            // be replaced from within its own event handler.
            old->hide();
            old->deleteLater();
        }
        // takeAt hands the layout item to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    if (!content) {
        panel->hide();
        return;
    }
    content->setFocusProxy(panel->parentWidget());
    layout->addWidget(content);
}

// Reuses the current content if it is a label; any other content is replaced by a new label and
// deleted.
QLabel* GetPanelLabel(MouseInfoPanel* panel)
{
    if (!panel)
        return nullptr;
    if (auto* label = qobject_cast<QLabel*>(GetPanelContent(panel)))
        return label;
    auto* label = new QLabel;
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetPanelContent(panel, label);
    return label;
}

// Returns the panel's global top left corner; panel must not be null. The sign of offset picks the
// side: for a pointer at (100, 100) and a height of 40, offset 20 gives (120, 120), while -20
// gives (120, 65), so the bottom edge lies 5 pixels below the pointer.
QPoint PlaceMouseInfoPanel(MouseInfoPanel* panel, const IPoint& viewportPoint, int offset)
{
    auto* window = qobject_cast<ImageWindow*>(panel->parentWidget());
    QWidget* gpu = window ? static_cast<QWidget*>(window->GetGPUWidget()) : panel->parentWidget();
    const QPoint a = gpu ? gpu->mapToGlobal(QPoint(viewportPoint.x, viewportPoint.y))
                         : QPoint(viewportPoint.x, viewportPoint.y);
    // No screen is found when the point lies outside all of them, hence the fallbacks.
    QScreen* screen = QGuiApplication::screenAt(a);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect S = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    QWidget* content = GetPanelContent(panel);
    const QSize hint = content ? content->sizeHint() : panel->sizeHint();
    const int width = std::min(std::max(panel->minimumWidth(), hint.width()), panel->maximumWidth());
    const int height = std::min(std::max(panel->minimumHeight(), hint.height()), panel->maximumHeight());
    const int x = a.x() + std::abs(offset);
    // The shift brings the panel back inside the edge: on a screen whose right() is 1919, x = 1850
    // and width 100 end at 1950, so dx is -32 and the panel ends at 1918.
    int dx = 0;
    if (x < S.left() + 2)
        dx = S.left() + 2 - x;
    else if (x + width > S.right() - 1)
        dx = (S.right() - 1) - (x + width);
    const int y = offset < 0 ? a.y() + 5 - height : a.y() + offset;
    int dy = 0;
    if (y < S.top() + 2)
        dy = S.top() + 2 - y;
    else if (y + height > S.bottom() - 1)
        dy = (S.bottom() - 1) - (y + height);
    // A panel above the pointer that was pushed left could cover it. If another panel height fits
    // below, it drops by its own height, so its top lies 5 pixels under the pointer.
    if (offset < 0 && dx < 0 && S.bottom() - 1 >= y + 2 * height)
        dy += height;
    return QPoint(x + dx, y + dy);
}

void ShowMouseInfoPanel(MouseInfoPanel* panel, const IPoint& viewportPoint, int offset)
{
    if (!panel)
        return;
    // Moved before it is shown, so that it does not appear at its previous place first. A panel
    // already showing is only moved.
    panel->move(PlaceMouseInfoPanel(panel, viewportPoint, offset));
    if (panel->isHidden()) {
        panel->show();
        panel->raise();
    }
}

void HideMouseInfoPanel(MouseInfoPanel* panel)
{
    if (panel && panel->isVisible())
        panel->hide();
}

// Each axis uses its own extent and resolution: in percent, x = 200 in an image 800 wide gives 25;
// in inches, 144 pixels at 72 give 2.
DPoint ToPanelUnit(const MouseInfoPanel* panel, const DPoint& imagePoint, const ISize& imageSize)
{
    const MeasureUnit& u = GetMeasureUnit(panel->GetUnit());
    if (u.id == Unit_Pixels)
        return imagePoint;
    const DPoint res = panel->GetResolution();
    // The vertical ruler measures with the vertical resolution: so does Y.
    return DPoint(ConvertUnits(GetMeasureUnit(Unit_Pixels), u, imageSize.width, imagePoint.x, res.x),
                  ConvertUnits(GetMeasureUnit(Unit_Pixels), u, imageSize.height, imagePoint.y, res.y));
}

QString CoordinateTable(const QString& x, const QString& y, const QString& suffix)
{
    // The four-argument arg fills all places in one pass, so a "%" suffix is not mistaken for a
    // place marker.
    return QStringLiteral("<html><body><table><tr><td align=right>X: </td><td align=right>%1%2</td></tr><tr>"
                          "<td align=right>Y: </td><td align=right>%3%4</td></tr></table></body></html>")
        .arg(x, suffix, y, suffix);
}

} // namespace Ilvex::DataView
