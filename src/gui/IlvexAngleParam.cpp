/*
 * Pairs a round dial with a spin box so that both show one angle, and announces a new angle once
 * the user has settled on it. Steps from either control reach my_shiftChanged(), which copies the
 * value to the other control with its signals blocked and restarts a timer. A released dial, a
 * finished edit or the timer running out leads to finish(), which emits valueChanged() only if the
 * angle differs from lastValue_. Values set from code on the row end in recordShown(), which
 * updates lastValue_ too, so they are not announced.
 */
#include "gui/IlvexAngleParam.h"

#include "style/ExtendedColor.h"
#include "style/StyleSwitches.h"
#include "style/base/IlvexStyle.h"
#include "style/palette/ExtendedRole.h"
#include "style/shadow/ShadowStyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

using Ilvex::GUI::IlvexAngle;

namespace {

// Counted from the latest step, so a run of wheel steps, or a drag that pauses this long with the
// button still down, is announced once.
constexpr int announcePauseMs = 500;
constexpr double degreesPerRadian = 57.29577951308232;

// The shade's strength under the lighter shadow styles.
double shadeAlpha(const QStyle* style)
{
    const QString name = style->objectName();
    if (name == QLatin1String("ModernLightShadow"))
        return 0.08;
    if (name == QLatin1String("ModernMidShadow"))
        return 0.1;
    return 0.3;
}

// The sine is subtracted because screen y grows downwards: 90 degrees is the top of the circle and
// angles grow counter-clockwise.
QPointF pointOnCircle(QPointF centre, double radius, double degrees)
{
    const double a = degrees / degreesPerRadian;
    return {centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

} // namespace

// ---------------------------------------------------------------- IlvexAngle

namespace Ilvex::GUI {

IlvexAngle::IlvexAngle(QWidget* parent)
    : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
}

// Wraps by whole spans and leaves both ends of the range alone. With a start of -180 and a span of
// 360, 181 becomes -179 and -181 becomes 179, while -180 and 180 stay as they are although they
// point the same way. The - 1 in the second division is what keeps 540 at 180 instead of -180.
int IlvexAngle::normalized(int v) const
{
    // In 64 bits: the distance to the range may exceed the int range.
    const qint64 s = span();
    const qint64 start = rangeStart_;
    qint64 x = v;
    if (x < start)
        x += s * (1 + (start - x) / s);
    if (x > start + s)
        x -= s * ((x - start - 1) / s);
    return int(x);
}

void IlvexAngle::setRangeStart(int start)
{
    // The whole range must lie inside the int range.
    rangeStart_ = std::min(start, INT_MAX - 360);
    // The value may change here without any signal; IlvexAngleParam brings its spin box into line
    // itself after calling this.
    value_ = normalized(value_);
    update();
}

void IlvexAngle::setHalfCircle(bool on)
{
    halfCircle_ = on;
    value_ = normalized(value_);
    update();
}

int IlvexAngle::angleAt(QPointF pos, Qt::KeyboardModifiers modifiers) const
{
    const double cx = width() / 2.0;
    const double cy = height() / 2.0;
    // Gives whole degrees from -180 to 180, 0 to the right and positive upwards. The mirroring for
    // a reversed dial comes before the wrapping, because the negated angle may lie outside the
    // range.
    int a = int(std::round(std::atan2(-(pos.y() - cy), pos.x() - cx) * degreesPerRadian));
    if (reversed_)
        a = -a;
    // The integer divisions below cut towards zero, so with Shift 47 becomes 45 and -47 becomes
    // -45, and with Control 47 becomes 40. The cut can leave the range, hence the second wrapping:
    // with a start of 3, an angle of 4 is cut to 0 and comes back as 360 for a span of 360. Shift
    // wins when both keys are held.
    a = normalized(a);
    if (modifiers & Qt::ShiftModifier)
        a = normalized(a / 5 * 5);
    else if (modifiers & Qt::ControlModifier)
        a = normalized(a / 10 * 10);
    return a;
}

QSize IlvexAngle::sizeHint() const
{
    // The side is always odd, 41 at scale 1, so one pixel lies exactly in the middle.
    const int side = 2 * qRound(20 * Style::scaleFactor()) + 1;
    return {side, side};
}

void IlvexAngle::setValue(int v)
{
    v = normalized(v);
    if (v == value_)
        return;
    // Stored before the signal, so a receiver that reads the dial sees the new angle. Only
    // shiftChanged() is emitted, also for calls from code; callers that want silence block the
    // dial's signals.
    value_ = v;
    emit shiftChanged(v);
    update();
}

// Takes the angle under the pointer and returns whether it changed. Small moves within the same
// degree emit nothing and cause no repaint.
bool IlvexAngle::takePointer(QMouseEvent* event)
{
    const int a = angleAt(event->localPos(), event->modifiers());
    if (a == value_)
        return false;
    value_ = a;
    emit shiftChanged(a);
    update();
    return true;
}

void IlvexAngle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    takePointer(event);
}

void IlvexAngle::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    takePointer(event);
}

void IlvexAngle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    takePointer(event);
    // Emitted even if the angle is the same as before the press; IlvexAngleParam::finish() filters
    // out the repeats.
    emit valueChanged(value_);
}

void IlvexAngle::paintEvent(QPaintEvent* event)
{
    if (frameStyle() != QFrame::NoFrame)
        QFrame::paintEvent(event);

    // b is the space the frame takes on each side, and everything below is inset by it.
    int b = 0;
    if (frameStyle() == 2)
        b = lineWidth();
    else if (frameStyle() != 0)
        b = frameWidth();
    const int w = width();
    const int h = height();
    // Too small for a disc inside the frame.
    if (w - 3 - b < b + 2 || h - 3 - b < b + 2)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // With the size test above, w is at least 2 * b + 5, so the diameter and the gradient's extent
    // further down are at least 1 and the division by extent is sound.
    const double d = std::max(std::min(w, h) - 2 * b - 4, 0);
    const double r = d / 2;
    const QPointF centre(w / 2.0, h / 2.0);

    const QStyle* appStyle = QApplication::style();
    if (Style::hasShadowStyles() && qobject_cast<const Style::ModernDarkShadow*>(appStyle)) {
        const QColor disc = Style::extendedColor(Style::SpinBoxBackgroundColor, palette().color(QPalette::Base));
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(centre, r + 1, r + 1);

        // A shade from the upper right that the inner disc leaves as a rim.
        const double extent = w - 4 - 2 * b;
        // t is where the shade begins to fade. If the width is the smaller side, r is half of
        // extent and t is 0.5, which puts the remaining stops at 0.6, 0.9 and 1.
        const double t = std::clamp(r / extent, 0.0, 1.0);
        const double alpha = shadeAlpha(appStyle);
        QRadialGradient shade(QPointF(w - 2 - b, b + 3), extent);
        const auto black = [](double a) { return QColor::fromRgbF(0, 0, 0, std::clamp(a, 0.0, 1.0)); };
        shade.setColorAt(0, black(alpha));
        shade.setColorAt(t, black(alpha));
        shade.setColorAt(t + 0.2 * (1 - t), black(0.9 * alpha));
        shade.setColorAt(t + 0.8 * (1 - t), black(0.1 * alpha));
        shade.setColorAt(1, black(0));
        painter.setBrush(shade);
        painter.drawEllipse(centre, r + 1, r + 1);

        // Covers the shade except for a ring about three pixels wide, between r - 2 and r + 1. A
        // smaller disc has no room for this and keeps the whole shade.
        if (r > 2) {
            painter.setBrush(disc);
            painter.drawEllipse(centre, r - 2, r - 2);
        }
    } else {
        painter.setPen(QPen());
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, r, r);
    }

    const QColor needle = palette().color(QPalette::WindowText);
    painter.setPen(QPen(needle, 1.2));
    painter.setBrush(Qt::NoBrush);
    // Undoes the mirroring of angleAt(), so the needle points to where the pointer was.
    const double angle = reversed_ ? -value_ : value_;
    // In half-circle mode an angle and its opposite count as the same direction, so the needle
    // spans the whole diameter.
    if (halfCircle_)
        painter.drawLine(pointOnCircle(centre, r, angle), pointOnCircle(centre, r, angle + 180));
    else
        painter.drawLine(centre, pointOnCircle(centre, r, angle));

    const double dot = 2 * Style::scaleFactor();
    painter.setPen(Qt::NoPen);
    painter.setBrush(needle);
    painter.drawEllipse(centre, dot, dot);
}

} // namespace Ilvex::GUI

// ---------------------------------------------------------------- the form

struct Ui_IlvexAngleParamClass {
    QHBoxLayout* horizontalLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* labelAngle = nullptr;
    QLabel* label = nullptr;
    IlvexAngle* ilvAngle = nullptr;
    QSpinBox* spinBox = nullptr;

    // Builds the children of the row and keeps plain pointers to them; the row owns the widgets as
    // their parent and deletes them.
    void setupUi(QFrame* row)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QStringLiteral("IlvexAngleParamClass"));
        row->resize(201, 41);

        horizontalLayout = new QHBoxLayout(row);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);

        labelAngle = new QLabel(row);
        labelAngle->setObjectName(QStringLiteral("labelAngle"));
        horizontalLayout_2->addWidget(labelAngle);

        label = new QLabel(row);
        label->setObjectName(QStringLiteral("label"));
        horizontalLayout_2->addWidget(label);

        horizontalLayout_2->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        ilvAngle = new IlvexAngle(row);
        ilvAngle->setObjectName(QStringLiteral("ilvAngle"));
        ilvAngle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        ilvAngle->setMinimumSize(39, 39);
        horizontalLayout_2->addWidget(ilvAngle);

        horizontalLayout_2->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        horizontalLayout->addLayout(horizontalLayout_2);

        spinBox = new QSpinBox(row);
        spinBox->setObjectName(QStringLiteral("spinBox"));
        // Stepping past one end continues at the other, like turning the dial. The range set next
        // is only a start; the constructor replaces it by the dial's.
        spinBox->setWrapping(true);
        spinBox->setRange(-180, 180);
        horizontalLayout->addWidget(spinBox);

        labelAngle->setText(QCoreApplication::translate("IlvexAngleParamClass", "Angle"));
        label->setText(QStringLiteral(", \u00b0"));
        QMetaObject::connectSlotsByName(row);
    }
};

// ---------------------------------------------------------------- IlvexAngleParam

IlvexAngleParam::IlvexAngleParam(QWidget* parent)
    : QFrame(parent)
    , ui_(std::make_unique<Ui_IlvexAngleParamClass>())
    , announceTimer_(this)
{
    ui_->setupUi(this);
    announceTimer_.setObjectName(QStringLiteral("announceTimer"));
    announceTimer_.setSingleShot(true);
    announceTimer_.setInterval(announcePauseMs);
    connect(&announceTimer_, &QTimer::timeout, this, qOverload<>(&IlvexAngleParam::my_valueChanged));

    QSpinBox* box = ui_->spinBox;
    IlvexAngle* angle = ui_->ilvAngle;
    box->setMinimumWidth(style()->pixelMetric(static_cast<QStyle::PixelMetric>(QStyle::PM_CustomBase + 0x18)));
    {
        const QSignalBlocker blocker(box);
        box->setRange(angle->rangeStart(), angle->rangeStart() + angle->span());
        box->setValue(angle->value());
    }
    // Starting from the shown angle keeps the first finish() silent if nothing has changed.
    lastValue_ = angle->value();
    // A filter on the application sees events before their receivers do, for all objects of the
    // main thread, so eventFilter() has to pick out the spin box itself.
    qApp->installEventFilter(this);

    // editingFinished() carries no value, so it is read from the box. The two valueChanged()
    // signals differ in meaning: the spin box's is one step among several, the dial's is a
    // finished choice.
    connect(box, &QSpinBox::editingFinished, this, [this] { finish(ui_->spinBox->value(), Source::SpinBox); });
    connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &IlvexAngleParam::my_shiftChanged);
    connect(angle, &IlvexAngle::valueChanged, this, qOverload<int>(&IlvexAngleParam::my_valueChanged));
    connect(angle, &IlvexAngle::shiftChanged, this, &IlvexAngleParam::my_shiftChanged);
}

// QObject deletes the child widgets only after the members of this class, ui_ among them, are
// gone. A signal arriving then would run a slot on members that no longer exist, so the
// connections are cut first.
IlvexAngleParam::~IlvexAngleParam()
{
    // The spin box may finish its edit while the children are torn down.
    disconnect(ui_->spinBox, nullptr, this, nullptr);
    disconnect(ui_->ilvAngle, nullptr, this, nullptr);
}

QString IlvexAngleParam::text() const
{
    return ui_->labelAngle->text();
}

void IlvexAngleParam::setText(const QString& text)
{
    ui_->labelAngle->setText(text);
    // An empty caption also drops the comma and the degree sign, which would otherwise stand
    // alone.
    ui_->label->setText(text.isEmpty() ? QString() : QStringLiteral(", \u00b0"));
}

int IlvexAngleParam::value() const
{
    return ui_->ilvAngle->value();
}

Ilvex::GUI::IlvexAngle* IlvexAngleParam::dial() const
{
    return ui_->ilvAngle;
}

QSpinBox* IlvexAngleParam::spinBox() const
{
    return ui_->spinBox;
}

// Makes the dial's angle the one both controls show and the one that counts as announced. A timer
// still running from an earlier step then finds nothing new and emits nothing.
void IlvexAngleParam::recordShown()
{
    {
        const QSignalBlocker blocker(ui_->spinBox);
        ui_->spinBox->setValue(ui_->ilvAngle->value());
    }
    lastValue_ = ui_->ilvAngle->value();
}

// The dial wraps v into its range first and the spin box takes the result: 270 is shown as -90 in
// a range from -180 to 180.
void IlvexAngleParam::setValue(int v)
{
    {
        const QSignalBlocker blocker(ui_->ilvAngle);
        ui_->ilvAngle->setValue(v);
    }
    recordShown();
}

void IlvexAngleParam::setReversed(bool on)
{
    ui_->ilvAngle->setReversed(on);
}

void IlvexAngleParam::setHalfCircle(bool on)
{
    // The dial switches first, because setRangeStart() reads the dial's span to set the end of the
    // spin box's range.
    ui_->ilvAngle->setHalfCircle(on);
    setRangeStart(on ? 0 : -180);
}

void IlvexAngleParam::setRangeStart(int start)
{
    QSpinBox* box = ui_->spinBox;
    IlvexAngle* angle = ui_->ilvAngle;
    // Read before the ranges change, because the spin box clamps to a new range while the dial
    // wraps. Moving the start from -180 to 0 with a span of 360 turns -90 into 270; the clamped
    // spin box would have given 0.
    const int v = box->value();
    // The dial keeps the range inside the int range; the spin box follows it.
    angle->setRangeStart(start);
    {
        const QSignalBlocker blocker(box);
        box->setRange(angle->rangeStart(), angle->rangeStart() + angle->span());
    }
    {
        const QSignalBlocker blocker(angle);
        angle->setValue(v);
    }
    recordShown();
}

// sender() is meaningful only inside a slot called by a signal, so the slots ask for it directly
// and hand the result on.
IlvexAngleParam::Source IlvexAngleParam::sourceOf(const QObject* sender) const
{
    return sender == ui_->spinBox ? Source::SpinBox : Source::Other;
}

// Writes only to the control the value did not come from, so text being typed in the spin box is
// not rewritten. Blocking the signals stops the copy from coming back as a step of its own; the
// target still repaints.
void IlvexAngleParam::mirror(int v, Source from)
{
    if (from == Source::SpinBox) {
        const QSignalBlocker blocker(ui_->ilvAngle);
        ui_->ilvAngle->setValue(v);
    } else {
        const QSignalBlocker blocker(ui_->spinBox);
        ui_->spinBox->setValue(v);
    }
}

void IlvexAngleParam::my_shiftChanged(int v)
{
    mirror(v, sourceOf(sender()));
    // Starting a running timer begins the pause anew. lastValue_ stays untouched, so it still
    // holds the last announced angle when finish() compares.
    announceTimer_.start();
}

void IlvexAngleParam::my_valueChanged(int v)
{
    finish(v, sourceOf(sender()));
}

// Runs when the timer expires. The step that started the timer has already made both controls
// equal, so reading the spin box is enough.
void IlvexAngleParam::my_valueChanged()
{
    finish(ui_->spinBox->value(), Source::Other);
}

void IlvexAngleParam::finish(int v, Source from)
{
    mirror(v, from);
    // Stopped even if the value turns out to be unchanged, since this call already settles the
    // pending step. A drag that returns to its starting angle without a pause emits nothing.
    announceTimer_.stop();
    if (v == lastValue_)
        return;
    // Stored before the signal, so a receiver that causes another finish() with the same angle
    // does not get a second announcement.
    lastValue_ = v;
    emit valueChanged(v);
}

bool IlvexAngleParam::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui_->spinBox || event->type() != QEvent::Wheel)
        return QFrame::eventFilter(watched, event);

    auto* wheel = static_cast<QWheelEvent*>(event);
    QSpinBox* box = ui_->spinBox;
    const int d = wheel->angleDelta().y();
    // One wheel notch is 120 units. A delta of 240 with Control held makes 20 steps; one of 60
    // makes none, yet the event is still consumed. Here Control wins over Shift, unlike on the
    // dial.
    int steps = d / 120;
    if (wheel->modifiers() & Qt::ControlModifier)
        steps *= 10;
    else if (wheel->modifiers() & Qt::ShiftModifier)
        steps *= 5;
    // Used only when steps is not 0, so d is then at least 120 or at most -120 and this test tells
    // the direction. It matters only for a spin box that does not wrap.
    const bool down = d < 120;
    const bool allowed =
        !box->isReadOnly() && (box->wrapping() || (down ? box->value() > box->minimum() : box->value() < box->maximum()));
    if (allowed && steps != 0)
        box->stepBy(steps);
    // The spin box's own wheel handling (one step, no modifiers) never runs.
    wheel->accept();
    return true;
}
