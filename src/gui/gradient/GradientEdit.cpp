/*
 * Lets the user edit a gradient with the mouse on a bar with handles, and one stop in detail in a
 * popup panel. The mouse handlers turn a pointer position into a hit code and a stop index, which
 * a drag then uses to shift, remove or restore that stop. The panel works on a copy:
 * openStopEditor fills it, the panel's widgets write to it, and ParamsChanged makes
 * OnContextChanged copy it back into the gradient. Both paths end in dataChanged. Clicks and moves
 * on the bar do nothing while the popup is visible, so the index stays on the stop being edited.
 */
#include "gui/gradient/GradientEdit.h"

#include "gui/ColorPalette.h"
#include "gui/ColorSpaceSliders.h"
#include "gui/ColorSwatch.h"
#include "gui/IlvexSpinBox.h"
#include "gui/PopupDialog.h"
#include "gui/RecentColors.h"
#include "gui/gradient/GradientBar.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Settings.h"
#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"
#include "style/widgets/FakeDisabled.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Ilvex::GUI {

using DataStorage::ColorExchange;
using Document::GradientPoint;

namespace {

// The popup's height for the number of slider rows the panel shows, before
// the interface scale.
int popupHeight(int sliderRows)
{
    // The default covers the other counts, zero included. The result is unscaled; showEvent
    // applies the interface scale.
    switch (sliderRows) {
    case 1:
        return 158;
    case 4:
        return 265;
    default:
        return 228;
    }
}

// The handle fill: the stop colour without its opacity, greyed like the bar
// when the editor is disabled.
QColor handleFill(const GradientPoint& stop, bool enabled)
{
    // Disabled example: pure red has a qGray of 87, and 87 x 8 / 10 + 51 gives a grey of 120.
    const QColor colour = stop.color.ToQColor(nullptr);
    return enabled ? colour : QColor::fromRgba(gradientDisabledGrey(colour.rgba()));
}

} // namespace

// ---------------------------------------------------------------------------
// The stop editor panel

GradientContextUI::GradientContextUI(QWidget* parent)
    : QWidget(parent)
{
    setMinimumWidth(180);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 2, 3, 2);
    column->setSpacing(2);

    palette_ = new ColorPalette(this);
    palette_->setMinimumSize(185, 53);
    palette_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(palette_);

    auto* controls = new QHBoxLayout;
    auto* grid = new QGridLayout;
    QMargins gridMargins = grid->contentsMargins();
    gridMargins.setRight(gridMargins.right() + 2);
    grid->setContentsMargins(gridMargins);

    auto* colorRow = new QHBoxLayout;
    colorCheck_ = new QCheckBox(this);
    colorRow->addWidget(colorCheck_);
    recentColors_ = new RecentColors(this);
    recentColors_->build(5);
    recentColors_->setMinimumSize(15, 15);
    recentColors_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    colorRow->addWidget(recentColors_);
    grid->addLayout(colorRow, 0, 0, 1, 2);

    // The position box starts with the inner stops' range; updateControls widens it to 0..100 when
    // the panel shows an end.
    const auto makeSpin = [this](int lo, int hi) {
        auto* spin = new IlvexSpinBox(this);
        spin->setMinimum(lo);
        spin->setMaximum(hi);
        spin->setSingleStep(1);
        spin->setMinimumWidth(50);
        spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        return spin;
    };
    opacityCheck_ = new QCheckBox(this);
    opacitySpin_ = makeSpin(0, 100);
    grid->addWidget(opacityCheck_, 1, 0);
    grid->addWidget(opacitySpin_, 1, 1);
    positionLabel_ = new QLabel(this);
    positionSpin_ = makeSpin(1, 99);
    grid->addWidget(positionLabel_, 2, 0);
    grid->addWidget(positionSpin_, 2, 1);
    controls->addLayout(grid);

    auto* swatchColumn = new QVBoxLayout;
    swatch_ = new ColorWidget(this);
    swatch_->setMinimumSize(57, 57);
    swatch_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    swatch_->clickMode = 0;
    swatchColumn->addWidget(swatch_);
    controls->addLayout(swatchColumn);
    controls->setAlignment(swatchColumn, Qt::AlignTop);
    column->addLayout(controls);

    auto* slidersColumn = new QVBoxLayout;
    slidersColumn->setContentsMargins(0, 0, 0, 0);
    sliders_ = new ColorSpaceSliders(this);
    sliders_->layout()->setContentsMargins(0, 0, 0, 0);
    slidersColumn->addWidget(sliders_);
    column->addLayout(slidersColumn);

    // The palette reports in two stages: a selected colour just updates the panel, a finished one
    // is also recorded and announced. A colour from the recent colours or the swatch counts as
    // finished at once.
    connect(palette_, &ColorPalette::colorSelected, this, &GradientContextUI::OnColorSelected);
    connect(palette_, &ColorPalette::colorFinished, this, &GradientContextUI::OnColorFinished);
    connect(recentColors_, &RecentColors::ColorSelected, this, &GradientContextUI::OnColorFinished);
    connect(swatch_, &ColorWidget::colorSelected, this, &GradientContextUI::OnColorFinished);
    connect(sliders_, &ColorSpaceSliders::colorChanged, this, &GradientContextUI::OnColorChanged);
    connect(colorCheck_, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(opacityCheck_, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(opacitySpin_, &IlvexSpinBox::valueChanged, this, &GradientContextUI::OnParamsChanged);
    connect(positionSpin_, &IlvexSpinBox::valueChanged, this, &GradientContextUI::OnParamsChanged);
    if (auto* app = IlvexApplication::instance())
        connect(app, &IlvexApplication::languageChanged, this, &GradientContextUI::Retranslate);
    // Sets the first texts. It has to come after the widgets and the layout exist, because
    // Retranslate dereferences them.
    Retranslate();
}

void GradientContextUI::storeColor(const ColorExchange& color)
{
    // The round trip through QColor drops the colour space the sender used, so point.color has one
    // form whichever widget it came from.
    point.color = ColorExchange(color.ToQColor(nullptr));
}

void GradientContextUI::enableColorControls()
{
    // Reads the flags in point, not the check boxes, so point must be up to date before this is
    // called.
    swatch_->setEnabled(point.colorEnabled);
    palette_->setEnabled(point.colorEnabled);
    sliders_->setEnabled(point.colorEnabled);
    opacitySpin_->setEnabled(point.opacityEnabled);
}

// Pushes point into the widgets, the reverse of OnParamsChanged. Without the blockers the first
// changed widget would run OnParamsChanged, which would read widgets not yet updated and overwrite
// point with the former stop's values.
void GradientContextUI::updateControls()
{
    {
        const QSignalBlocker blockColor(colorCheck_);
        colorCheck_->setChecked(point.colorEnabled);
    }
    {
        const QSignalBlocker blockOpacity(opacityCheck_);
        opacityCheck_->setChecked(point.opacityEnabled);
    }
    {
        const QSignalBlocker blockSwatch(swatch_);
        swatch_->setColor(point.color);
    }
    {
        const QSignalBlocker blockSpin(opacitySpin_);
        opacitySpin_->setValue(point.opacity);
    }
    {
        // Inner stops stay inside the ends; the range changes with the
        // signals blocked, so a clamped value is never announced.
        const QSignalBlocker blockSpin(positionSpin_);
        const QSignalBlocker blockInner(positionSpin_->spinBox());
        // The range comes before the value: 100 for the last stop would not fit under a maximum of
        // 99 left by an inner stop. The box holds whole percent, so 0.374 shows as 37.
        positionSpin_->setMinimum(isEndPoint ? 0 : 1);
        positionSpin_->setMaximum(isEndPoint ? 100 : 99);
        positionSpin_->setValue(qRound(point.position * 100.0f));
    }
    {
        const QSignalBlocker blockSliders(sliders_);
        sliders_->setColor(point.color);
    }
    // An end's position and flags are locked, but its colour and opacity can still be edited as
    // far as its flags allow.
    colorCheck_->setEnabled(!isEndPoint);
    opacityCheck_->setEnabled(!isEndPoint);
    positionSpin_->setEnabled(!isEndPoint);
    positionLabel_->setEnabled(!isEndPoint);
    enableColorControls();
}

// Serves both check boxes and both spin boxes: whichever changed, point is read anew from the
// widgets. Position 37 becomes 0.37.
void GradientContextUI::OnParamsChanged()
{
    point.colorEnabled = colorCheck_->isChecked();
    point.opacityEnabled = opacityCheck_->isChecked();
    storeColor(sliders_->color());
    point.opacity = opacitySpin_->value();
    if (!isEndPoint)
        point.position = float(positionSpin_->value()) * 0.01f;
    enableColorControls();
    emit ParamsChanged();
}

// Shows a colour whose choice is still going on. This slot neither records it nor emits
// ParamsChanged; OnColorFinished does both.
void GradientContextUI::OnColorSelected(Ilvex::DataStorage::ColorExchange color)
{
    storeColor(color);
    swatch_->setColor(color);
    sliders_->setColor(point.color);
}

void GradientContextUI::OnColorFinished(Ilvex::DataStorage::ColorExchange color)
{
    // point has to be set before the signal, because OnContextChanged reads it during the emit.
    storeColor(color);
    swatch_->setColor(color);
    recentColors_->PushColor(color);
    sliders_->setColor(color);
    emit ParamsChanged();
}

// The change comes from the sliders, so they are not set again here.
void GradientContextUI::OnColorChanged(Ilvex::DataStorage::ColorExchange color)
{
    storeColor(color);
    swatch_->setColor(color);
    recentColors_->PushColor(color);
    emit ParamsChanged();
}

void GradientContextUI::Retranslate()
{
    colorCheck_->setText(QCoreApplication::translate("GradientEditor", "Color"));
    opacityCheck_->setText(QCoreApplication::translate("GradientEditor", "Opacity"));
    positionLabel_->setText(QCoreApplication::translate("GradientEditor", "Position"));
    layout()->activate();
}

void GradientContextUI::showEvent(QShowEvent* event)
{
    if (QWidget* popup = parentWidget()) {
        sliders_->SetSlidersAccordingColorSpace();
        // Four rows at scale 1.5 give 265 x 1.5 = 397.5, rounded to 398.
        popup->setFixedHeight(qRound(Style::scaleFactor() * popupHeight(sliders_->componentCount())));
    }
    // Recent colours are kept below the settings root, shared with the
    // other colour panels.
    if (auto* app = IlvexApplication::instance())
        recentColors_->load(app->settingsGroup());
    // The check boxes are disabled for the ends, yet keep their colours.
    Style::setFakeDisabled(colorCheck_, 1, true);
    Style::setFakeDisabled(opacityCheck_, 1, true);
    QWidget::showEvent(event);
}

// Mirrors showEvent: the recent colours go back to the settings, where the next show loads them,
// and the 1 passed for the check boxes is matched by -1.
void GradientContextUI::hideEvent(QHideEvent* event)
{
    if (auto* app = IlvexApplication::instance()) {
        SettingsGroupRW root = app->settingsGroup();
        recentColors_->save(root);
    }
    Style::setFakeDisabled(colorCheck_, -1, true);
    Style::setFakeDisabled(opacityCheck_, -1, true);
    QWidget::hideEvent(event);
}

// ---------------------------------------------------------------------------
// The editor

GradientEdit::GradientEdit(QWidget* parent)
    : QWidget(parent)
    , stopPanel_(new GradientContextUI)
{
    // Without tracking, moves would arrive only with a button held, and the cursor could not
    // follow a hover.
    setAttribute(Qt::WA_MouseTracking);
    connect(stopPanel_, &GradientContextUI::ParamsChanged, this, &GradientEdit::OnContextChanged);
}

// The panel is created without a parent and joins the popup only when openStopEditor first runs,
// so it is deleted here in its own right.
GradientEdit::~GradientEdit()
{
    if (stopPanel_)
        stopPanel_->deleteLater();
    if (popup_)
        popup_->deleteLater();
}

// selectedStop_ may be out of range for the new stops; OnContextChanged checks for that. After the
// hit code is cleared, the release that ends an interrupted drag emits no dataChanged.
void GradientEdit::setGradient(const Document::GradientData& data)
{
    gradient.points = data.points;
    gradient.smooth = data.smooth;
    // A drag in progress edited the former stops: it stops here.
    hitCode_ = HitNothing;
    update();
}

int GradientEdit::radius() const
{
    return qRound(6.0 * Style::scaleFactor());
}

float GradientEdit::positionAt(int x) const
{
    const int span = width() - 1 - 2 * radius();
    // A widget too narrow for a bar has no positions: every point is off it.
    if (span <= 0)
        return -1.0f;
    // The offset turns the pointer's x into the handle's. With width 213 and radius 6 the span is
    // 200, so x 106 and offset 0 give 0.5. The result is not clamped; callers compare it with 0.01
    // and 0.99.
    return float(x + dragOffset_ - radius()) / float(span);
}

bool GradientEdit::popupVisible() const
{
    return popup_ && popup_->isVisible();
}

// The first handle containing the point wins, so the lower index is taken where handles overlap.
// Hover moves call this too, so selectedStop_ and stopX_ change without a click; a miss leaves
// both as they were.
GradientEdit::Hit GradientEdit::hitTest(const QPoint& pos)
{
    const int r = radius();
    const int h = height();
    const int dy = h - r - 3 - pos.y();
    const int n = int(gradient.points.size());
    for (int i = 0; i < n; ++i) {
        const int sx = int(gradient.points[size_t(i)].position * float(width() - 1 - 2 * r) + float(r));
        const int dx = sx - pos.x();
        // The rim itself is a miss: with r = 6, dx 6 and dy 0 give 36, which is not below 36,
        // while dx 5 and dy 3 give 34, a hit.
        if (dy * dy + dx * dx < r * r) {
            selectedStop_ = i;
            stopX_ = sx;
            // Tested before the last stop, so a single stop counts as the first and cannot be
            // dragged.
            if (i == 0)
                return HitFirstStop;
            return i == n - 1 ? HitLastStop : HitInnerStop;
        }
    }
    // The strip is as high as a handle: h = 40 and r = 6 give rows 25 to 36.
    if (h - 2 * r - 3 <= pos.y() && pos.y() < h - 3)
        return HitFreeSpot;
    return HitNothing;
}

void GradientEdit::updateCursor()
{
    setCursor(hitCode_ == HitFreeSpot ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void GradientEdit::paintEvent(QPaintEvent*)
{
    const int r = radius();
    const int w = width();
    const int h = height();
    QPainter painter(this);
    // The inset leaves room for the end handles and their white rings: with w = 213 and r = 6 the
    // bar covers columns 7 to 205, the end centres lie at 7 and 206, and rings of radius 7 reach 0
    // and 213.
    drawGradientBar(&painter, this, gradient, QRect(QPoint(r + 1, 1), QPoint(w - r - 2, h - 2)), isEnabled());

    painter.setRenderHint(QPainter::Antialiasing);
    const double cy = h - r - 3;
    const QColor outline = isEnabled() ? QColor(Qt::black) : QColor(Qt::darkGray);
    for (const GradientPoint& stop : gradient.points) {
        const QPointF centre(double(stop.position) * (w - 2 * r - 2) + r + 1, cy);
        // Pen and brush are set for both circles, since drawGradientBar and the previous handle
        // leave their own behind.
        painter.setPen(Qt::white);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, r + 1.0, r + 1.0);
        painter.setPen(outline);
        painter.setBrush(handleFill(stop, isEnabled()));
        painter.drawEllipse(centre, double(r), double(r));
    }
}

void GradientEdit::mousePressEvent(QMouseEvent* event)
{
    // A hit test here could move selectedStop_ to another stop, and the panel's next change would
    // be written there.
    if (popupVisible()) {
        event->ignore();
        return;
    }
    const QPoint pos = event->localPos().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Set for a left press anywhere. Until the release, moves skip the hit test and go by what
        // the press began on.
        dragging_ = true;
        hitCode_ = hitTest(pos);
        if (hitCode_ == HitFreeSpot) {
            // positionAt adds the offset, so one left from an earlier drag would shift the new
            // stop.
            dragOffset_ = 0;
            const float t = positionAt(pos.x());
            if (t > 0.01 && t < 0.99) {
                const int index = gradient.InsertPoint(t);
                if (index >= 0) {
                    selectedStop_ = index;
                    stopX_ = pos.x();
                    // From here the same press goes on as a drag of the new stop, and its release
                    // announces the change.
                    hitCode_ = HitInnerStop;
                    update();
                }
            }
        }
        // Keeps the grip where it was taken: a handle at x 106 pressed at 103 gives 3, so a move
        // to 110 puts the stop at 113 instead of making it jump to the pointer.
        dragOffset_ = stopX_ - pos.x();
        return;
    }
    if (event->button() == Qt::RightButton && !dragging_) {
        hitCode_ = hitTest(pos);
        if (hitCode_ >= HitFirstStop)
            openStopEditor(selectedStop_);
    }
    QWidget::mousePressEvent(event);
}

void GradientEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (popupVisible()) {
        event->ignore();
        return;
    }
    const QPoint pos = event->localPos().toPoint();
    if (!dragging_) {
        hitCode_ = hitTest(pos);
        updateCursor();
    } else if (hitCode_ == HitInnerStop) {
        const float t = positionAt(pos.x());
        const bool offBar = t < 0.01 || t > 0.99 || pos.y() < 0 || pos.y() >= height();
        const int n = int(gradient.points.size());
        // The ends fail this test, so a drag can neither move nor remove them.
        if (selectedStop_ > 0 && selectedStop_ < n - 1) {
            GradientPoint& stop = gradient.points[size_t(selectedStop_)];
            if (offBar) {
                // Copied before RemovePoint, as the reference does not outlive the removal. The
                // copy lets the stop return with its colour and opacity.
                removedStop_ = stop;
                gradient.RemovePoint(selectedStop_);
                // The hit code stays HitInnerStop, so the drag goes on: moving back over the bar
                // adds the stop again, and a release off it announces the removal.
                selectedStop_ = -1;
                update();
            } else if (t != stop.position) {
                stop.position = t;
                // A stop dragged past a neighbour changes its index, and the next move must find
                // it under the new one.
                selectedStop_ = gradient.SortPoint(selectedStop_);
                update();
            }
        } else if (selectedStop_ == -1 && !offBar) {
            removedStop_.position = t;
            selectedStop_ = gradient.AddPoint(removedStop_);
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void GradientEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Only the release that ends a press of this editor closes an edit.
        const bool endsPress = dragging_;
        dragging_ = false;
        if (endsPress && hitCode_ == HitInnerStop)
            emit dataChanged();
    }
    QWidget::mouseReleaseEvent(event);
}

void GradientEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!popupVisible() && !dragging_) {
        hitCode_ = hitTest(event->localPos().toPoint());
        if (hitCode_ >= HitFirstStop) {
            openStopEditor(selectedStop_);
            return;
        }
    }
    // The base class passes the event to mousePressEvent, so a double click that misses the
    // handles acts as another press.
    QWidget::mouseDoubleClickEvent(event);
}

void GradientEdit::enterEvent(QEvent* event)
{
    updateCursor();
    QWidget::enterEvent(event);
}

void GradientEdit::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
}

void GradientEdit::openStopEditor(int i)
{
    const int n = int(gradient.points.size());
    if (i < 0 || i >= n || !stopPanel_)
        return;
    // OnContextChanged writes to selectedStop_, so it must name the stop whose copy the panel
    // gets. point and isEndPoint are set before updateControls, which reads them.
    selectedStop_ = i;
    stopPanel_->point = gradient.points[size_t(i)];
    stopPanel_->isEndPoint = i == 0 || i == n - 1;
    stopPanel_->updateControls();

    // The popup is built once and reused, so finished is connected a single time. Adding the panel
    // to the layout makes the popup its parent, which showEvent needs to set the height.
    if (!popup_) {
        popup_ = new PopupDialog(this, true);
        auto* layout = new QVBoxLayout(popup_);
        layout->setSpacing(2);
        if (Style::isModernUI())
            layout->setContentsMargins(3, 3, 7, 7);
        else
            layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(stopPanel_);
        connect(popup_, &PopupDialog::finished, this, &GradientEdit::StopPopupForm);
    }
    const QRect place = PopupDialog::fitOnScreen(QCursor::pos() - QPoint(2, 2), popup_);
    PopupDialog::popupAt(popup_, place.topLeft());
    emit EyedropperEnabled(true, selectedStop_);
}

void GradientEdit::StopPopupForm(int)
{
    if (popup_)
        emit EyedropperEnabled(false, 0);
}

void GradientEdit::OnContextChanged()
{
    const int n = int(gradient.points.size());
    // The panel edits the stop it was opened for; a gradient replaced in
    // the meantime may no longer have it.
    if (!stopPanel_ || selectedStop_ < 0 || selectedStop_ >= n)
        return;
    GradientPoint& stop = gradient.points[size_t(selectedStop_)];
    const GradientPoint& edited = stopPanel_->point;
    stop.position = edited.position;
    stop.colorEnabled = edited.colorEnabled;
    stop.opacityEnabled = edited.opacityEnabled;
    stop.opacity = edited.opacity;
    stop.color = edited.color;
    // A new position can reorder the stops; following the index keeps further panel changes on the
    // same stop.
    selectedStop_ = gradient.SortPoint(selectedStop_);
    update();
    emit dataChanged();
}

} // namespace Ilvex::GUI
