/*
 * Edits four ordered positions on a circular 0..1 scale, drawn as a strip with a full middle part
 * between two faded ones. A press picks a handle or a part and stores the pointer in anchor_; each
 * move applies the distance from anchor_ to range_ and then advances anchor_. Moves also start a
 * timer, whose ticks emit valueChanged once the pointer has rested. The release stops the timer
 * and emits whatever was not announced yet, which comparing anchor_ with announced_ tells.
 */
#include "document/adjust/widgets/HueSaturationSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace Ilvex::GUI {

namespace {

// Non-zero while a rest announcement of any strip is running: a tick of
// another strip (an owner's slot may spin the event loop) does not announce
// meanwhile.
int emissionGuard = 0;

constexpr float MinimumGap = 0.01f;

int column(float position, float width)
{
    return int(std::trunc(position * width));
}

} // namespace

HueSaturationSlider::HueSaturationSlider(QWidget* parent) : QWidget(parent)
{
    setMaximumHeight(8);
    setMouseTracking(true);
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.setInterval(TickMs);
    connect(&timer_, &QTimer::timeout, this, &HueSaturationSlider::tick);
}

HueSaturationSlider::~HueSaturationSlider()
{
    timer_.stop();
}

// Corrects by one turn at most: 1.2 becomes 0.2 and -0.1 becomes 0.9, while exactly 1 stays 1.
float HueSaturationSlider::Wrap(float v)
{
    if (v < 0.0f)
        v += 1.0f;
    if (v > 1.0f)
        v -= 1.0f;
    return v;
}

// Emits nothing; an equal range does not even repaint.
void HueSaturationSlider::setRange(const float positions[4])
{
    if (std::equal(range_.begin(), range_.end(), positions))
        return;
    std::copy(positions, positions + 4, range_.begin());
    update();
}

void HueSaturationSlider::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    update();
}

// Moves a handle by d and pushes the neighbours in its way, keeping MinimumGap between them. With
// handles at 0.2 and 0.3, moving the first by 0.15 puts it at 0.35; the rest, 0.15 + 0.01 - 0.1 =
// 0.06, moves the second to 0.36. maxMoves bounds how far the push travels round the circle.
void HueSaturationSlider::MoveHandle(Range& r, int handle, float d, int maxMoves)
{
    int i = handle;
    for (int moves = 0; moves < maxMoves && d != 0.0f; ++moves) {
        if (d > 0.0f) {
            const int next = (i + 1) % 4;
            float g = r[std::size_t(next)] - r[std::size_t(i)];
            // A neighbour across the end of the scale gives a negative difference: from 0.95 to
            // 0.05 it is -0.9, a real gap of 0.1.
            if (g <= 0.0f)
                g += 1.0f;
            r[std::size_t(i)] = Wrap(r[std::size_t(i)] + d);
            d = std::max(0.0f, d + MinimumGap - g);
            i = next;
        } else {
            const int prev = (i + 3) % 4;
            float g = r[std::size_t(i)] - r[std::size_t(prev)];
            if (g <= 0.0f)
                g += 1.0f;
            r[std::size_t(i)] = Wrap(r[std::size_t(i)] + d);
            d = -std::max(0.0f, -d + MinimumGap - g);
            i = prev;
        }
    }
}

float HueSaturationSlider::pointerPosition(const QMouseEvent* event) const
{
    return float(std::round(event->localPos().x())) / float(width());
}

void HueSaturationSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !active_)
        return;
    pressed_ = true;
    const float t = pointerPosition(event);
    // The hit zones below are derived from the image width, so the images must fit the current
    // height.
    if (inner_.height() != height())
        buildHandles(height());
    const float W = float(width());
    const float u = float(inner_.width() + 2) / W;
    const float e = 2.0f / W;
    const Range& p = range_;
    // The zones follow the drawn handles: the first lies mostly left of its position, the last
    // mostly right, the inner two are centred. At height 8 the images are 5 pixels wide, so the
    // first zone runs from 5 pixels before its position to 2 after. Where zones overlap, the lower
    // index wins.
    const float lows[4] = {p[0] - u + e, p[1] - u / 2, p[2] - u / 2, p[3] - e};
    const float highs[4] = {p[0] + e, p[1] + u / 2, p[2] + u / 2, p[3] - e + u};
    for (int i = 0; i < 4; ++i) {
        if (t > lows[i] && t < highs[i]) {
            handle_ = i;
            segment_ = -1;
            anchor_ = t;
            return;
        }
    }
    handle_ = -1;
    segment_ = -1;
    for (int i = 0; i < 3; ++i) {
        const float start = p[std::size_t(i)], end = p[std::size_t(i + 1)];
        // A part that crosses the end of the scale, such as 0.9 to 0.1, holds both 0.95 and 0.05.
        const bool holds = start < end ? (t > start && t < end) : (t > start || t < end);
        if (holds) {
            segment_ = i;
            anchor_ = t;
            return;
        }
    }
}

void HueSaturationSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    // Mouse tracking delivers moves without a button too. If the left button is up while a drag is
    // still marked, a release is made here so the drag ends and its last change is announced.
    if (!(event->buttons() & Qt::LeftButton)) {
        const QPointF at(std::round(event->localPos().x()), std::round(event->localPos().y()));
        QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
        return;
    }
    if ((handle_ < 0 && segment_ < 0) || !active_)
        return;
    const float t = pointerPosition(event);
    const float d = t - anchor_;
    if (handle_ >= 0) {
        MoveHandle(range_, handle_, d, 5);
    } else if (segment_ == 1) {
        // The middle part carries all four positions along, so their distances stay the same.
        for (float& v : range_)
            v = Wrap(v + d);
    } else {
        const int start = segment_, end = segment_ + 1;
        // The end facing the movement goes first and pushes the handles ahead. Three moves reach
        // every handle except the trailing one, which is shifted separately and so is not moved
        // twice.
        const int leading = d > 0.0f ? end : start;
        const int trailing = d > 0.0f ? start : end;
        MoveHandle(range_, leading, d, 3);
        range_[std::size_t(trailing)] = Wrap(range_[std::size_t(trailing)] + d);
    }
    anchor_ = t;
    update();
    // The rest is counted from the latest move.
    quietTicks_ = 0;
    if (!timer_.isActive())
        timer_.start();
}

void HueSaturationSlider::tick()
{
    if (quietTicks_ < RestTicks - 1) {
        ++quietTicks_;
        return;
    }
    quietTicks_ = 0;
    // A tick held back by the guard also starts a new count, so the announcement is tried again
    // after another RestTicks ticks.
    if (emissionGuard != 0 || anchor_ == announced_)
        return;
    ++emissionGuard;
    emit valueChanged();
    announced_ = anchor_;
    --emissionGuard;
}

void HueSaturationSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // The timer runs only if the pointer moved during the drag, so a plain click emits nothing.
    if (timer_.isActive()) {
        timer_.stop();
        if (anchor_ != announced_) {
            emit valueChanged();
            announced_ = anchor_;
        }
    }
    handle_ = -1;
    segment_ = -1;
}

// Draws the three handle images for one strip height. Height 8 gives k = 2 and b = 4. The inner
// handle has a centred tip, the outer two slope away from the range.
void HueSaturationSlider::buildHandles(int h)
{
    const int k = h / 4;
    const int b = 2 * k;
    auto make = [&](const QPolygon& shape) {
        QImage image(b + 1, h, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(200, 200, 200));
        painter.drawPolygon(shape, Qt::OddEvenFill);
        return image;
    };
    inner_ = make(QPolygon({QPoint(0, h - 1), QPoint(0, b), QPoint(k, -1), QPoint(b, b), QPoint(b, h - 1)}));
    outerStart_ = make(QPolygon({QPoint(0, h - 1), QPoint(0, b - 1), QPoint(b - 1, 0), QPoint(b - 1, h - 1)}));
    outerEnd_ = make(QPolygon({QPoint(1, h - 1), QPoint(1, 0), QPoint(b, b - 1), QPoint(b, h - 1)}));
}

void HueSaturationSlider::paintEvent(QPaintEvent* event)
{
    if (!active_) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    const float W = float(width());
    const int h = height();
    int x[4];
    for (int i = 0; i < 4; ++i)
        x[i] = column(range_[std::size_t(i)], W);
    auto fill = [&](int from, int to, const QColor& colour) {
        if (from < to) {
            painter.fillRect(QRect(from, 0, to - from, h), colour);
        } else {
            painter.fillRect(QRect(from, 0, width() - from, h), colour);
            painter.fillRect(QRect(0, 0, to, h), colour);
        }
    };
    const QColor fade(150, 150, 150), full(120, 120, 120);
    fill(x[0], x[1], fade);
    fill(x[1], x[2], full);
    fill(x[2], x[3], fade);
    if (inner_.height() != h)
        buildHandles(h);
    const int w = inner_.width();
    // The outer images overlap the range by two columns.
    painter.drawImage(x[0] - outerStart_.width() + 2, 0, outerStart_);
    painter.drawImage(int(std::trunc(x[1] - w / 2.0)), 0, inner_);
    painter.drawImage(int(std::trunc(x[2] - w / 2.0)), 0, inner_);
    painter.drawImage(x[3] - 2, 0, outerEnd_);
}

} // namespace Ilvex::GUI
