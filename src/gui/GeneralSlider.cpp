/*
 * Replaces QSlider's mouse handling and painting, so that a click jumps straight to the value
 * under the pointer and the groove can show a colour gradient. Besides valueChanged it emits
 * finalizedValue for a settled value: at once when the value changes outside a press, but only at
 * the release during a drag, unless tracking is on. The pressed_ flag separates these cases and
 * must be right before each setValue(). Half the handle's length is shared by the mapping from
 * points to values and by the gradient's ends. The derived colour slider sets that length itself
 * and hands its own option to the style.
 */
#include "gui/GeneralSlider.h"

#include "cmm/converters/ConversionEntry.h"
#include "cmm/registry/ProfileRegistry.h"
#include "style/StyleOptions.h"
#include "style/base/CustomElements.h"
#include "style/base/IlvexStyle.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ilvex::GUI {

GeneralSlider::GeneralSlider(QWidget* parent)
    : QSlider(parent)
{
    handleHalf_ = styleHandleHalfLength();
    // Brings move events without a held button, which the hover test in mouseMoveEvent() needs.
    setAttribute(Qt::WA_MouseTracking);
    setTracking(false);
    connect(this, &QSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
}

GeneralSlider::~GeneralSlider() = default;

int GeneralSlider::styleHandleHalfLength() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_SliderLength, &option, this) / 2;
}

int GeneralSlider::extent() const
{
    return orientation() == Qt::Horizontal ? width() : height();
}

int GeneralSlider::positionCount() const
{
    return maximum() - minimum() + 1;
}

int GeneralSlider::valueAtPoint(const QPoint& point) const
{
    const int h = handleHalf_;
    const int span = extent() - 1 - 2 * h;
    // A track no longer than the handle has no positions to tell apart.
    if (span <= 0)
        return minimum();
    int c = 0;
    if (orientation() == Qt::Horizontal)
        c = invertedAppearance() ? (width() - 1) - point.x() : point.x();
    else
        c = invertedAppearance() ? point.y() : (height() - 1) - point.y();
    const double range = double(maximum()) - double(minimum());
    // The handle's middle travels between h and the extent less h. With width 211, h 5 and a range
    // of 0 to 100, span is 200 and a point at x 105 gives 100 * 100 / 200 = 50. At x 0 the result
    // is -2.5. The range is taken in doubles, since the difference of two ints may overflow.
    const double v = double(minimum()) + double(c - h) * range / double(span);
    // Far outside points must not overflow the conversion; setValue clamps.
    const double bounded = std::clamp(v, double(INT_MIN), double(INT_MAX));
    // floor() rounds negative values the same way as positive ones; a bare cast would turn -0.7 +
    // 0.5 into 0 instead of -1.
    return int(std::floor(bounded + 0.5));
}

void GeneralSlider::setGradientColors(const QColor* colors, int n)
{
    // The colours are copied before the conversion, so the caller's array keeps its values; a
    // negative n counts as an empty list.
    colors_.assign(colors, colors + std::max(n, 0));
    convertColorsToScreen(this, colors_.data(), int(colors_.size()));
    updateGradient();
    update();
}

void GeneralSlider::setGradientColorList(const std::vector<QColor>& colors)
{
    // Stored as given, without the screen conversion that setGradientColors() applies.
    colors_ = colors;
    updateGradient();
    update();
}

void GeneralSlider::convertColorsToScreen(const QWidget* widget, QColor* colors, int n)
{
    if (n <= 0)
        return;
    DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
    if (!registry)
        return; // process exit
    const CMM::cProfile::ptr_t screen = registry->GetProfile(registry->ScreenProfileName(widget));
    DataStorage::sXFormOptions options;
    options.intent = 0; // perceptual; the rest from the colour settings
    const CMM::cProcessing::ptr_t processing = DataStorage::CreateCMMProcessing(
        DataStorage::PixelFormat::bgra8, nullptr, DataStorage::PixelFormat::bgra8, screen, options);
    // Without a conversion the colours stay as they came in, and the gradient is still drawn.
    if (!processing)
        return;
    for (int i = 0; i < n; ++i) {
        // A QRgb in memory is the B, G, R, A byte order of the layout.
        QRgb pixel = colors[i].rgb();
        processing->Convert(&pixel, &pixel, 1);
        // Only the colour is converted: a translucent gradient keeps its alpha.
        const int alpha = colors[i].alpha();
        // setRgb() makes the colour opaque, so the saved alpha has to go in after it.
        colors[i].setRgb(pixel);
        colors[i].setAlpha(alpha);
    }
}

void GeneralSlider::updateGradient()
{
    const int h = handleHalf_;
    // The ends lie half a handle inside the widget, so the colours line up with the travel of the
    // handle's middle. They depend on the extent, which is why resizeEvent() calls this again.
    const int s = h;
    const int e = extent() - h;
    QLinearGradient gradient;
    if (orientation() == Qt::Horizontal) {
        if (invertedAppearance())
            gradient = QLinearGradient(e, 0, s, 0);
        else
            gradient = QLinearGradient(s, 0, e, 0);
    } else {
        // Bottom to top: the minimum sits at the bottom.
        if (invertedAppearance())
            gradient = QLinearGradient(0, s, 0, e);
        else
            gradient = QLinearGradient(0, e, 0, s);
    }
    const int n = int(colors_.size());
    if (n == 0) {
        grooveBrush_ = QBrush(Qt::transparent, Qt::SolidPattern);
        return;
    }
    // A single colour needs its own case, because the spacing below divides by n - 1. Three
    // colours get the stops 0, 0.5 and 1.
    if (n == 1) {
        gradient.setColorAt(0.0, colors_[0]);
        gradient.setColorAt(1.0, colors_[0]);
    } else {
        for (int i = 0; i < n; ++i)
            gradient.setColorAt(double(i) / double(n - 1), colors_[std::size_t(i)]);
    }
    grooveBrush_ = QBrush(gradient);
}

bool GeneralSlider::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange) {
        handleHalf_ = styleHandleHalfLength();
        update();
    }
    return QSlider::event(event);
}

void GeneralSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The flag goes up before the value moves, so the press itself never
    // finalizes.
    pressed_ = true;
    hover_ = false;
    // QSlider's own handler is not called, so there is no page step and isSliderDown() stays
    // false; pressed_ takes its place.
    setValue(valueAtPoint(event->localPos().toPoint()));
    update();
    event->accept();
}

void GeneralSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    if (pressed_) {
        if (event->buttons() & Qt::LeftButton) {
            setValue(valueAtPoint(pos));
            // The own slot is silent while pressed_ is set, so tracking has to announce each move
            // here.
            if (hasTracking())
                emit finalizedValue(value());
            update();
        } else {
            // The release went elsewhere (another window, a grab): end the
            // drag here as if it had arrived.
            QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            mouseReleaseEvent(&release);
        }
        event->accept();
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool over = handle.contains(pos);
    if (over != hover_) {
        hover_ = over;
        update();
    }
    event->accept();
}

void GeneralSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    // Set while pressed_ is still up, so that OnValueChanged() keeps quiet and the emit below is
    // the only one. It also comes when the release leaves the value as it was.
    setValue(valueAtPoint(event->localPos().toPoint()));
    pressed_ = false;
    hover_ = true;
    emit finalizedValue(value());
    update();
    event->accept();
}

void GeneralSlider::paintEvent(QPaintEvent*)
{
    GeneralSliderStyleOption option;
    initStyleOption(&option);
    option.version = GeneralSliderStyleOption::Version;
    option.grooveBrush = grooveBrush_;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != QSlider::NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    option.activeSubControls = (pressed_ || hover_) ? QStyle::SC_SliderHandle : QStyle::SC_None;
    if (pressed_)
        option.state |= QStyle::State_Sunken;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void GeneralSlider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    updateGradient();
}

void GeneralSlider::connectNotify(const QMetaMethod& signal)
{
    QSlider::connectNotify(signal);
    // Receivers run in the order of connection, and owners connect after the
    // constructor did: without moving the own slot to the end, finalizedValue
    // would reach them before the valueChanged it concludes.
    if (reconnecting_ || signal != QMetaMethod::fromSignal(&QSlider::valueChanged))
        return;
    // The connect() below calls this method again; the flag stops that from recursing without end.
    reconnecting_ = true;
    disconnect(this, &QSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
    connect(this, &QSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
    reconnecting_ = false;
}

void GeneralSlider::OnValueChanged(int)
{
    // Covers changes by program, keyboard or wheel; a press reports through the mouse handlers
    // instead.
    if (!pressed_)
        emit finalizedValue(value());
}

void GeneralSlider::OnReleasedValue()
{
    // Repeats the current value even if it did not change.
    if (!pressed_)
        emit finalizedValue(value());
}

// ---- colour component slider ---------------------------------------------------

namespace {
int colorHandleHalfLength()
{
    return int(5.0 * Style::scaleFactor());
}
} // namespace

ColorSliderNew::ColorSliderNew(QWidget* parent)
    : GeneralSlider(parent)
{
    setHandleHalfLength(colorHandleHalfLength());
}

int ColorSliderNew::handlePosition() const
{
    const int length = extent() - 2 * handleHalfLength();
    if (length <= 0 || maximum() <= minimum())
        return 0;
    // The result runs from 0 to length - 1. With a length of 200 and a range of 0 to 255, the
    // value 128 gives 128 * 199 / 255 = 99.89, rounded to 100, and 255 gives 199.
    const double v = (double(value()) - double(minimum())) * double(length - 1) /
                     (double(maximum()) - double(minimum()));
    return int(std::floor(v + 0.5));
}

bool ColorSliderNew::event(QEvent* event)
{
    const bool result = GeneralSlider::event(event);
    if (event->type() == QEvent::StyleChange) {
        // Has to follow the base call, which has just put the style's general handle length in
        // place.
        setHandleHalfLength(colorHandleHalfLength());
        update();
    }
    return result;
}

void ColorSliderNew::paintEvent(QPaintEvent*)
{
    ColorSliderStyleOption option;
    option.initFrom(this);
    // Handed over in pixels, so the option needs no value range.
    option.handlePosition = handlePosition();
    option.handleHalfLength = handleHalfLength();
    option.grooveBrush = grooveBrush();
    QPainter painter(this);
    style()->drawComplexControl(
        static_cast<QStyle::ComplexControl>(QStyle::CC_CustomBase + Style::kColorSlider), &option, &painter, this);
}

} // namespace Ilvex::GUI
