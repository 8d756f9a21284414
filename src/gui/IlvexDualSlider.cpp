/*
 * Holds two handle positions as doubles on a real scale and offers them as ints on a user scale
 * too. realToUser and userToReal convert between the scales, positionOf and realAt between real
 * values and pixels. A mouse press picks a part with partAt, moves go through dragTo to the value
 * setters, and release() ends the drag and emits editingFinished if the handles moved. The setters
 * clamp against the range and the gap before they store and emit. Painting is left to the style,
 * which gets the state in a DualSliderStyleOption.
 */
#include "gui/IlvexDualSlider.h"

#include "style/StyleOptions.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A finite double truncated or rounded (halves away from zero) into the int
// range; NaN gives 0. No double outside the range is ever converted.
int saturatedInt(double v)
{
    // Tested first because std::clamp passes NaN through, and converting NaN to int is undefined.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

int roundedInt(double v)
{
    return saturatedInt(std::round(v));
}

// Clamped to the upper bound first: an empty interval gives its lower bound.
double clampInto(double v, double lo, double hi)
{
    return std::max(std::min(v, hi), lo);
}

QBrush colorGradient(const std::vector<QColor>& colors, const QRect& rect, int darkness)
{
    // A single colour would make the stop position below 0 / 0.
    if (colors.size() < 2)
        return QBrush(Qt::transparent);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    const double last = double(colors.size() - 1);
    // The stops are spread evenly from 0 to 1: three colours land at 0, 0.5 and 1.
    for (size_t i = 0; i < colors.size(); ++i)
        gradient.setColorAt(double(i) / last, colors[i].darker(darkness));
    return QBrush(gradient);
}

} // namespace

IlvexDualSlider::IlvexDualSlider(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is down and the hover state would not
    // follow the pointer.
    setMouseTracking(true);
    Ilvex::Style::setIgnoreScale(this, true, false);
    readStyleMetrics();
}

void IlvexDualSlider::readStyleMetrics()
{
    handleLength_ = style()->pixelMetric(QStyle::PM_SliderLength, nullptr, this);
    thickness_ = style()->pixelMetric(QStyle::PM_SliderThickness, nullptr, this);
    // The block between the handles is as wide as one handle; travel() and the right handle's
    // offset both build on it.
    middleWidth_ = handleLength_;
    setFixedHeight(thickness_);
    updateGeometry();
}

bool IlvexDualSlider::event(QEvent* event)
{
    // The metrics are cached, so a new style has to be asked again.
    if (event->type() == QEvent::StyleChange)
        readStyleMetrics();
    return QWidget::event(event);
}

QSize IlvexDualSlider::sizeHint() const
{
    return {100, thickness_};
}

QSize IlvexDualSlider::minimumSizeHint() const
{
    // Room for both handles and the block between them, with no allowance for travel.
    return {2 * handleLength_ + middleWidth_, sizeHint().height()};
}

// ---------------------------------------------------------------- values

int IlvexDualSlider::realToUser(double x) const
{
    // An empty or reversed real range puts each value at the user minimum and keeps the division
    // below away from zero.
    if (!(realMin_ < realMax_) || x <= realMin_)
        return userMin_;
    if (x >= realMax_)
        return userMax_;
    // Subtracted as doubles, since the width of a range such as INT_MIN to INT_MAX does not fit an
    // int.
    const double users = double(userMax_) - double(userMin_);
    const double reals = realMax_ - realMin_;
    const double q = users * (x - realMin_) / reals;
    // An infinite real range, or a NaN value, has no place on the scale.
    if (!std::isfinite(q))
        return userMin_;
    // Rounding makes a user value survive the trip through userToReal, whose result may lie
    // slightly below the exact position. With users 0 to 100 on reals 0 to 1, 0.256 gives 26.
    return saturatedInt(double(userMin_) + std::round(q));
}

double IlvexDualSlider::userToReal(int u) const
{
    // The ends are returned as stored, free of rounding error.
    if (userMin_ >= userMax_ || u <= userMin_)
        return realMin_;
    if (u >= userMax_)
        return realMax_;
    // With users 0 to 100 on reals -1 to 1, 25 gives -1 + 2 * 25 / 100 = -0.5.
    return realMin_ + (realMax_ - realMin_) * (double(u) - double(userMin_)) / (double(userMax_) - double(userMin_));
}

// Reports the position on both scales. The user value may repeat, because a real move can be
// smaller than one user step.
void IlvexDualSlider::emitLeft()
{
    emit leftRealValueChanged(left_);
    emit leftUserValueChanged(realToUser(left_));
}

void IlvexDualSlider::emitRight()
{
    emit rightRealValueChanged(right_);
    emit rightUserValueChanged(realToUser(right_));
}

void IlvexDualSlider::setUserRange(int minimum, int maximum)
{
    if (minimum == userMin_ && maximum == userMax_)
        return;
    userMin_ = minimum;
    userMax_ = maximum;
    emit userRangeChanged(minimum, maximum);
    // The handles keep their real positions but read differently: the middle of the scale was 50
    // of 0 to 100 and is 100 of 0 to 200.
    emit leftUserValueChanged(realToUser(left_));
    emit rightUserValueChanged(realToUser(right_));
    update();
}

void IlvexDualSlider::setRealRange(double minimum, double maximum)
{
    // A bound that is no number cannot hold a handle.
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (minimum == realMin_ && maximum == realMax_)
        return;
    // Clamping can bring the handles closer than the gap. IlvexDualParam::setRange calls setMinGap
    // afterwards, which parts them again.
    realMin_ = minimum;
    realMax_ = maximum;
    emit realRangeChanged(minimum, maximum);
    // Both handles report, moved or not: their user values follow the range.
    left_ = clampInto(left_, realMin_, realMax_);
    emitLeft();
    right_ = clampInto(right_, realMin_, realMax_);
    emitRight();
    update();
}

void IlvexDualSlider::setMinGap(double g)
{
    if (!std::isfinite(g))
        return;
    gap_ = g;
    // Signals wait until both handles are final, so no slot reads a half-adjusted pair.
    const double oldLeft = left_;
    const double oldRight = right_;
    // The right handle gives way first, as far as the range allows, and the left one makes up the
    // rest. In 0 to 100 with handles at 85 and 90, a gap of 20 moves the right one to 100 and then
    // the left one to 80.
    if (right_ < left_ + gap_)
        right_ = clampInto(left_ + gap_, realMin_, realMax_);
    if (left_ > right_ - gap_)
        left_ = clampInto(right_ - gap_, realMin_, realMax_);
    update();
    if (left_ != oldLeft)
        emitLeft();
    if (right_ != oldRight)
        emitRight();
}

void IlvexDualSlider::setUserValues(int left, int right)
{
    // The left value has priority, but stops early enough to leave the gap above it. In 0 to 100
    // with a gap of 10, the pair 70 and 75 becomes 70 and 80.
    const double newLeft = clampInto(userToReal(left), realMin_, realMax_ - gap_);
    const double r = clampInto(userToReal(right), realMin_ + gap_, realMax_);
    const double newRight = std::max(newLeft + gap_, r);
    const bool leftMoved = newLeft != left_;
    const bool rightMoved = newRight != right_;
    left_ = newLeft;
    right_ = newRight;
    update();
    if (leftMoved)
        emitLeft();
    if (rightMoved)
        emitRight();
}

void IlvexDualSlider::setLeftRealValue(double v)
{
    // clampInto lets NaN through, and NaN never equals left_, so it would be stored.
    if (std::isnan(v))
        return;
    // The handle stops at the gap before the other one and does not push it: with the right handle
    // at 50 and a gap of 10, it goes no further than 40.
    v = clampInto(v, realMin_, right_ - gap_);
    if (v == left_)
        return;
    left_ = v;
    emitLeft();
    update();
}

void IlvexDualSlider::setRightRealValue(double v)
{
    if (std::isnan(v))
        return;
    v = clampInto(v, left_ + gap_, realMax_);
    if (v == right_)
        return;
    right_ = v;
    emitRight();
    update();
}

void IlvexDualSlider::setLeftUserValue(int u)
{
    // A handle that already reads as u keeps its finer position: at 0.256, which reads as 26,
    // setting 26 does not shift it to 0.26.
    if (u == realToUser(left_))
        return;
    setLeftRealValue(userToReal(u));
}

void IlvexDualSlider::setRightUserValue(int u)
{
    if (u == realToUser(right_))
        return;
    setRightRealValue(userToReal(u));
}

void IlvexDualSlider::setGradientColors(const QList<QColor>& colors)
{
    colors_.assign(colors.begin(), colors.end());
}

// ---------------------------------------------------------------- geometry

int IlvexDualSlider::travel() const
{
    // The pixels that span the whole real range. A width of 101 with half handles of 5 and a
    // middle of 10 leaves 100 - 10 - 10 = 80.
    return width() - 1 - 2 * halfHandle() - middleWidth_;
}

int IlvexDualSlider::positionOf(double value, int offset) const
{
    const int base = halfHandle() + offset;
    const int s = travel();
    const double r = realMax_ - realMin_;
    // An empty (or endless) range or no room to travel: the handles rest at
    // the start of the track.
    if (s <= 0 || !(r > 0) || !std::isfinite(r))
        return base;
    // With 80 pixels of travel, half handles of 5 and a middle of 10, the value 0.5 of 0 to 1 puts
    // the left handle at 45 and the right one at 55. Equal values thus still draw the handles side
    // by side.
    const double q = double(s) * (value - realMin_) / r;
    if (!std::isfinite(q))
        return base;
    return base + saturatedInt(std::trunc(q));
}

int IlvexDualSlider::leftPosition() const
{
    return positionOf(left_, 0);
}

int IlvexDualSlider::rightPosition() const
{
    return positionOf(right_, middleWidth_);
}

double IlvexDualSlider::realAt(int x, int offset) const
{
    // The inverse of positionOf, up to its lost fraction: (45 - 5) / 80 = 0.5. It divides by
    // travel(), so the caller must check for room first, as dragTo does.
    return double(x - halfHandle() - offset) * (realMax_ - realMin_) / double(travel()) + realMin_;
}

int IlvexDualSlider::partAt(int x) const
{
    const int h0 = halfHandle();
    // At least 5 pixels, so that very small handles can still be grabbed.
    const int tolerance = h0 >= 6 ? h0 : 5;
    const qint64 lp = leftPosition();
    const qint64 rp = rightPosition();
    // Far enough apart, each handle has its own zone and the space between belongs to the middle,
    // if that may be dragged.
    if (rp - lp > handleLength_) {
        if (std::llabs(x - lp) < tolerance)
            return LeftHandle;
        if (std::llabs(rp - x) < tolerance)
            return RightHandle;
        if (x > lp && x < rp)
            return middleDrag_ ? Middle : NoPart;
        return NoPart;
    }
    // Close together, the zones would overlap, so the midpoint decides and there is no middle
    // part. With handles at 40 and 50, 45 takes the left one and 46 the right one.
    const qint64 mid = (lp + rp) / 2;
    if (x >= lp - tolerance && x <= mid)
        return LeftHandle;
    if (x > mid && x <= rp + tolerance)
        return RightHandle;
    return NoPart;
}

// ---------------------------------------------------------------- mouse

void IlvexDualSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int x = roundedInt(event->localPos().x());
    // A press need not follow a move (a tablet tap, a window that just
    // appeared under the pointer): the part under it counts.
    hovered_ = partAt(x);
    if (hovered_ == NoPart)
        return;
    dragging_ = true;
    active_ = hovered_;
    update();
    // release() compares against this to tell a drag from a mere click.
    sumAtPress_ = left_ + right_;
    lastX_ = x;
}

void IlvexDualSlider::mouseMoveEvent(QMouseEvent* event)
{
    const int x = roundedInt(event->localPos().x());
    if (dragging_) {
        // The release went elsewhere: end the drag here.
        if (!(event->buttons() & Qt::LeftButton))
            release();
        else
            dragTo(x);
        return;
    }
    // A button held without a drag, such as a press beside the handles, leaves the hover state
    // alone.
    if (event->buttons() != Qt::NoButton)
        return;
    const int part = partAt(x);
    if (part != hovered_) {
        hovered_ = part;
        update();
    }
}

void IlvexDualSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    release();
}

void IlvexDualSlider::leaveEvent(QEvent* event)
{
    hovered_ = NoPart;
    update();
    QWidget::leaveEvent(event);
}

void IlvexDualSlider::dragTo(int x)
{
    const int lo = halfHandle();
    const int hi = width() - 1 - halfHandle();
    if (x < lo) {
        // The first move past an end counts as a move to that end. Later ones are dropped, and
        // lastX_ stays at the end, so a middle drag resumes only once the pointer is back on the
        // track.
        if (lastX_ <= lo)
            return;
        x = lo;
    } else if (x > hi) {
        if (lastX_ >= hi)
            return;
        x = hi;
    }
    const double r = realMax_ - realMin_;
    // Without room to travel or a range to travel in, the pointer moves
    // nothing.
    const bool movable = travel() > 0 && r > 0 && std::isfinite(r);
    if (movable) {
        switch (active_) {
        case LeftHandle:
            // Going through the user scale makes the handle snap to whole user steps while it is
            // dragged.
            setLeftUserValue(realToUser(realAt(x, 0)));
            break;
        case RightHandle:
            setRightUserValue(realToUser(realAt(x, middleWidth_)));
            break;
        case Middle: {
            // The middle moves by a real distance without snapping; rounding each small step to
            // user units could lose it. release() snaps at the end.
            const double d = double(x - lastX_) * r / double(travel());
            const double distance = right_ - left_;
            if (d < 0) {
                // The leading handle goes first, or the other would be stopped by the gap. The
                // second is placed from where the first really ended, so the distance holds even
                // when the range cuts the move short.
                setLeftRealValue(left_ + d);
                setRightRealValue(left_ + distance);
            } else {
                setRightRealValue(right_ + d);
                setLeftRealValue(right_ - distance);
            }
            break;
        }
        default:
            break;
        }
    }
    lastX_ = x;
}

void IlvexDualSlider::release()
{
    dragging_ = false;
    if (active_ == NoPart)
        return;
    // Runs while active_ is still Middle, so slots called by the snap see the drag as going on.
    if (active_ == Middle)
        setUserValues(realToUser(left_), realToUser(right_));
    active_ = NoPart;
    update();
    // In a drag one handle moves, or both move the same way, so a changed pair shows in the sum. A
    // click without movement reports nothing.
    if (left_ + right_ != sumAtPress_) {
        sumAtPress_ = left_ + right_;
        emit editingFinished();
    }
}

// ---------------------------------------------------------------- painting

void IlvexDualSlider::initStyleOption(DualSliderStyleOption* option) const
{
    option->initFrom(this);
    // darker(150) dims the colours for the track, while darker(100) leaves them as they are for
    // the range.
    option->trackBrush = colorGradient(colors_, option->rect, 150);
    option->rangeBrush = colorGradient(colors_, option->rect, 100);
    option->constant = 3;
    option->buttonBrush = palette().brush(QPalette::Button);
    option->midlightBrush = QBrush(palette().color(QPalette::Midlight));
    option->halfHandle = halfHandle();
    // The remainder, so that both halves add up to the full length for odd lengths too.
    option->otherHalf = handleLength_ - halfHandle();
    option->reserved = 0;
    option->leftPosition = leftPosition();
    option->rightPosition = rightPosition();
    option->anyHovered = hovered_ != NoPart;
    option->anyActive = active_ != NoPart;
    option->rightHovered = hovered_ == RightHandle;
    option->rightActive = active_ == RightHandle;
    option->leftHovered = hovered_ == LeftHandle;
    option->leftActive = active_ == LeftHandle;
    option->handleLength = handleLength_;
    // Whole pixels: a scale factor of 1.5 gives 1.
    option->verticalInset = saturatedInt(std::trunc(Ilvex::Style::scaleFactor()));
}

void IlvexDualSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DualSliderStyleOption option;
    initStyleOption(&option);
    // The sum is a plain int, so it needs the cast to pass as a complex control.
    style()->drawComplexControl(static_cast<QStyle::ComplexControl>(QStyle::CC_CustomBase + 0xa), &option, &painter,
                                this);
}
