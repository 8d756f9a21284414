/*
 * Shows a colour ramp with draggable handles at positions from 0 to 1 and reports their moves. A
 * press picks the active stop, moves go through dragTo into setPosition, which applies the
 * ordering rules, and the release ends the drag with valueCommit if something moved. During a drag
 * a change is only marked as pending, and the timer announces it once the pointer has rested;
 * outside a drag it is announced at once. The vectors for positions, colours, handle pictures and
 * stacking order are parallel and get their size in setPositions. Handle pictures are cached, so
 * whatever alters a handle's look must drop them.
 */
#include "gui/RangeGradientSlider.h"

#include "style/base/IlvexStyle.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Ilvex::GUI {

namespace {

// Tolerance on the 0 to 1 scale: smaller steps count as no move, and two stops this close count as
// lying on one point.
constexpr float Epsilon = 1e-6f;

bool near(float a, float b)
{
    return std::fabs(a - b) <= Epsilon;
}

// Set while any slider delivers a deferred notification, so that an owner's
// nested event loop does not start another one.
int deliveringDeferred = 0;

// The count is shared by all sliders and goes down again on every way out of the scope, so an
// early exit cannot leave deferred delivery switched off.
struct DeliveryGuard {
    DeliveryGuard() { ++deliveringDeferred; }
    ~DeliveryGuard() { --deliveringDeferred; }
    DeliveryGuard(const DeliveryGuard&) = delete;
    DeliveryGuard& operator=(const DeliveryGuard&) = delete;
};

} // namespace

RangeGradientSlider::RangeGradientSlider(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    // Also gives the parallel vectors their first size, with a single stop at the left end.
    setPositions({0.0f});
}

RangeGradientSlider::~RangeGradientSlider()
{
    if (timerId_ != 0) {
        killTimer(timerId_);
    }
}

// The margin m is also half a handle's width, and span is the pixel distance between positions 0
// and 1. At scale 1 and width 109, m is 4 and span is 109 - 1 - 8 = 100.
RangeGradientSlider::Metrics RangeGradientSlider::metrics() const
{
    const double s = Style::scaleFactor();
    const int m = qRound(4 * s);
    return {m, qRound(8 * s), qRound(3 * s), width() - 1 - 2 * m};
}

bool RangeGradientSlider::drawable(const Metrics& g) const
{
    // The first test amounts to a span of at least 0, which the clamp in mousePressEvent relies
    // on.
    return width() - 1 - g.m >= g.m && height() - 1 - g.m >= 1;
}

int RangeGradientSlider::partnerOf(int i) const
{
    if (!paired_) {
        return -1;
    }
    // Flipping the lowest bit pairs 0 with 1 and 2 with 3. With an odd count the last stop has no
    // partner and gets -1.
    const int p = i ^ 1;
    return p < count() ? p : -1;
}

bool RangeGradientSlider::together(int i) const
{
    const int p = partnerOf(i);
    return p >= 0 && near(positions_[std::size_t(p)], positions_[std::size_t(i)]);
}

void RangeGradientSlider::dropHandle(int i)
{
    // A null picture never has the expected handle size, so the next paint renders it again.
    handleCache_[std::size_t(i)] = QPixmap();
}

void RangeGradientSlider::dropAllHandles()
{
    for (QPixmap& pixmap : handleCache_) {
        pixmap = QPixmap();
    }
}

void RangeGradientSlider::setPositions(const std::vector<float>& positions)
{
    const std::size_t n = positions.size();
    // Must be gathered before positions_ is overwritten, as together() reads the current
    // positions.
    std::vector<bool> wasTogether(n, false);
    for (std::size_t i = 0; i < n && i < positions_.size(); ++i) {
        wasTogether[i] = together(int(i));
    }
    positions_ = positions;
    // Both copies become equal, so a notification still pending finds nothing to announce.
    committedPositions_ = positions;
    // Surviving stops keep their old colours until the loop below has compared them with the
    // defaults.
    fillColors_.resize(n);
    outlineColors_.resize(n);
    handleCache_.resize(n);
    zOrder_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        zOrder_[i] = int(i);
        // A kept handle is only valid when its look stays the same: the
        // colours return to the defaults and a pair may join or part.
        if (fillColors_[i] != Qt::white || outlineColors_[i] != Qt::black || wasTogether[i] != together(int(i))) {
            handleCache_[i] = QPixmap();
        }
        fillColors_[i] = Qt::white;
        outlineColors_[i] = Qt::black;
    }
    // A drag or a deferred notification must not outlive its stop.
    if (activeStop_ >= int(n) || partnerStop_ >= int(n)) {
        activeStop_ = -1;
        partnerStop_ = -1;
    }
    if (pendingStop_ >= int(n)) {
        pendingStop_ = -1;
    }
    update();
}

// Custom colours last until the next setPositions, which returns every stop to white and black, so
// set them after the positions.
void RangeGradientSlider::setStopColors(int i, const QColor& fill, const QColor& outline)
{
    if (i < 0 || i >= count()) {
        return;
    }
    fillColors_[std::size_t(i)] = fill;
    outlineColors_[std::size_t(i)] = outline;
    dropHandle(i);
    update();
}

void RangeGradientSlider::setPaired(bool paired)
{
    if (paired == paired_) {
        return;
    }
    paired_ = paired;
    dropAllHandles();
    update();
}

void RangeGradientSlider::setFreeOrder(bool freeOrder)
{
    if (freeOrder == freeOrder_) {
        return;
    }
    freeOrder_ = freeOrder;
    dropAllHandles();
    if (!freeOrder_) {
        // The limits in setPosition take the neighbours' positions as bounds and therefore need
        // ascending order.
        std::sort(positions_.begin(), positions_.end());
    }
    update();
}

void RangeGradientSlider::setBarColors(const QColor& left, const QColor& right)
{
    if (left == barColorLeft_ && right == barColorRight_) {
        return;
    }
    barColorLeft_ = left;
    barColorRight_ = right;
    // No drawable width equals -1, so the next paint builds the gradient anew.
    barBrushWidth_ = -1;
    update();
}

// Moves one stop, and its partner where the pair rules demand it. With split set (Ctrl during a
// drag), a pair lying on one point may be pulled apart. NaN is refused up front because clamping
// would let it through.
void RangeGradientSlider::setPosition(int i, float value, bool split)
{
    if (i < 0 || i >= count() || std::isnan(value)) {
        return;
    }
    float v = std::clamp(value, 0.0f, 1.0f);
    if (near(v, positions_[std::size_t(i)])) {
        return;
    }
    const int n = count();
    const auto at = [this](int k) { return positions_[std::size_t(k)]; };
    const int p = partnerOf(i);
    const bool wasTogether = together(i);
    // In strict order the bounds are the nearest stops outside the own pair; the partner is no
    // bound but is carried along. With pairs at 0.2, 0.4 and 0.6, 0.8, moving stop 1 to 0.7 ends
    // at 0.6, while moving it to 0.1 takes stop 0 to 0.1 as well.
    if (!freeOrder_) {
        float lower = 0.0f;
        float upper = 1.0f;
        const bool left = (i % 2) == 0;
        if (p < 0) {
            lower = i > 0 ? at(i - 1) : 0.0f;
            upper = i + 1 < n ? at(i + 1) : 1.0f;
        } else if (left) {
            lower = i > 0 ? at(i - 1) : 0.0f;
            upper = i + 2 < n ? at(i + 2) : 1.0f;
        } else {
            lower = i >= 2 ? at(i - 2) : 0.0f;
            upper = i + 1 < n ? at(i + 1) : 1.0f;
        }
        // The max keeps the clamp's bounds in order even if the neighbours are not.
        v = std::clamp(v, lower, std::max(lower, upper));
        if (near(v, at(i))) {
            return;
        }
        if (p >= 0) {
            const bool towardPartner = left ? v >= at(p) : v <= at(p);
            if (towardPartner) {
                if (wasTogether && pairLinked_ && split && activeStop_ == i) {
                    // The user pulls the other half of a pair on one point:
                    // that stop takes over the drag and this move, and the
                    // grabbed one stays where the pair lies.
                    activeStop_ = p;
                    partnerStop_ = i;
                    activeStartPos_ = at(p);
                    partnerStartPos_ = at(i);
                    // Cleared before the nested call, so the swap happens at most once per press.
                    // For a pair at 0.5 with stop 0 grabbed and pulled to 0.6, stop 1 goes to 0.6
                    // and stop 0 stays.
                    pairLinked_ = false;
                    setPosition(p, v, split);
                    return;
                }
                positions_[std::size_t(p)] = v;
            } else if (wasTogether && !split) {
                // Without split, a pair on one point also moves as one when the stop heads away
                // from its partner.
                positions_[std::size_t(p)] = v;
            }
        }
        pairLinked_ = false;
    }
    positions_[std::size_t(i)] = v;
    // Joined and parted pairs have different shapes, so both pictures are stale after a change.
    if (p >= 0 && wasTogether != together(i)) {
        dropHandle(i);
        dropHandle(p);
    }
    update();

    if (signalsBlocked()) {
        // A move made under blocked signals counts as announced, so no later tick delivers it.
        committedPositions_[std::size_t(i)] = v;
        return;
    }
    if (!pressed_) {
        emit valueChanged(i, v);
        return;
    }
    pendingStop_ = i;
    // Every move restarts the count, so a notification comes only after a rest. The timer itself
    // runs on until the release.
    idleTicks_ = 0;
    if (timerId_ == 0) {
        timerId_ = startTimer(32, Qt::CoarseTimer);
    }
}

// Draws a full handle for an unpaired stop, a half for each stop of a parted pair, and a full one
// with a tick mark for a joined pair or a paired slider's lone last stop. The halves share column
// m: with m = 4 they cover columns 0 to 4 and 4 to 8.
QPixmap RangeGradientSlider::renderHandle(int i, const Metrics& g)
{
    const int m = g.m;
    const int hs = g.hs;
    QPolygon shape;
    bool mark = false;
    if (paired_) {
        const int p = partnerOf(i);
        const bool left = (i % 2) == 0;
        if (p >= 0 && !together(i)) {
            shape = left ? QPolygon({{m, 0}, {0, m}, {0, hs - 1}, {m, hs - 1}})
                         : QPolygon({{m, 0}, {m, hs - 1}, {2 * m, hs - 1}, {2 * m, m}});
        } else if (left || p < 0) {
            mark = true;
        } else {
            return QPixmap(); // drawn by its left stop
        }
    }
    if (shape.isEmpty()) {
        shape = QPolygon({{m, 0}, {0, m}, {0, hs - 1}, {m, hs - 1}, {2 * m, hs - 1}, {2 * m, m}});
    }
    QImage image(2 * m + 1, hs, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setPen(outlineColors_[std::size_t(i)]);
        painter.setBrush(fillColors_[std::size_t(i)]);
        painter.drawPolygon(shape, Qt::OddEvenFill);
        if (mark) {
            painter.drawLine(m, hs - 1 - g.tick, m, hs - 1);
        }
    }
    ++handleRenders_;
    return QPixmap::fromImage(image);
}

void RangeGradientSlider::paintEvent(QPaintEvent*)
{
    const Metrics g = metrics();
    if (!drawable(g)) {
        return;
    }
    const int W = width();
    const int H = height();
    QPainter painter(this);

    QPen framePen(palette().color(QPalette::Midlight), 1);
    framePen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(framePen);
    painter.setBrush(Qt::NoBrush);
    // The outline runs just outside the ramp on every side.
    painter.drawRect(QRect(QPoint(g.m - 1, 0), QPoint(W - 1 - g.m, H - 1 - g.m)));

    if (barBrushWidth_ != W - 2 * g.m) {
        barBrushWidth_ = W - 2 * g.m;
        QLinearGradient ramp(0, 0, barBrushWidth_, 0);
        ramp.setColorAt(0, barColorLeft_);
        ramp.setColorAt(1, barColorRight_);
        barBrush_ = QBrush(ramp);
    }
    painter.fillRect(QRect(QPoint(g.m, 1), QPoint(W - 1 - g.m, H - 1 - g.m)), barBrush_);

    const int n = count();
    if (n == 0) {
        return;
    }
    const QSize handleSize(2 * g.m + 1, g.hs);
    for (int i = 0; i < n; ++i) {
        QPixmap& cached = handleCache_[std::size_t(i)];
        // The size check also catches a changed scale factor, which alters the handle size.
        if (cached.size() == handleSize) {
            continue;
        }
        // Equal neighbours share one picture. This is limited to unpaired stops, since in a pair
        // the shape depends on the side.
        const bool sameAsPrevious = !paired_ && i > 0 && fillColors_[std::size_t(i)] == fillColors_[std::size_t(i - 1)]
                                    && outlineColors_[std::size_t(i)] == outlineColors_[std::size_t(i - 1)]
                                    && handleCache_[std::size_t(i - 1)].size() == handleSize;
        cached = sameAsPrevious ? handleCache_[std::size_t(i - 1)] : renderHandle(i, g);
    }
    // The front of zOrder_ is the topmost handle, so painting runs from the back. The press
    // searches from the front and thus finds the visible handle first.
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        const int i = *it;
        const QPixmap& handle = handleCache_[std::size_t(i)];
        if (handle.isNull() || (paired_ && (i % 2) == 1 && together(i))) {
            continue;
        }
        // This is the picture's left edge; its centre lies m further right, on the ramp. With span
        // 100, position 0.5 gives 50 and a centre at 54.
        const int px = qRound(positions_[std::size_t(i)] * g.span);
        painter.drawPixmap(px, H - g.hs, handle);
    }
}

void RangeGradientSlider::mousePressEvent(QMouseEvent* event)
{
    const Metrics g = metrics();
    if (event->button() != Qt::LeftButton || count() == 0 || activeStop_ >= 0 || !drawable(g)) {
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int m = g.m;
    const int L = g.span;
    activeStop_ = -1;
    partnerStop_ = -1;
    grabOffset_ = 0;
    pairLinked_ = false;
    const int xr = std::clamp(qRound(event->localPos().x()) - m, 0, L);
    const auto offset = [this, L](int k) { return qRound(positions_[std::size_t(k)] * L); };
    const auto inside = [xr](int from, int to) { return xr >= from && xr <= to; };

    for (const int i : zOrder_) {
        const int px = offset(i);
        const int p = partnerOf(i);
        // A lone stop, or a joined pair without Ctrl, is grabbed as a whole from either side. With
        // Ctrl a joined pair goes on to the half tests, where the pointer's side decides which
        // stop is taken.
        if (p < 0 || (together(i) && !ctrl)) {
            if (inside(px - (m + 1), px + (m + 1))) {
                activeStop_ = i;
                activeStartPos_ = partnerStartPos_ = positions_[std::size_t(i)];
                // Keeps the distance between pointer and handle centre, so the handle does not
                // jump on the first move.
                grabOffset_ = px - xr;
                break;
            }
            continue;
        }
        const int ppx = offset(p);
        const bool left = (i % 2) == 0;
        const bool ownHit = left ? inside(px - (m + 1), px) : inside(px, px + (m + 1));
        const bool partnerHit = left ? inside(ppx, ppx + (m + 1)) : inside(ppx - (m + 1), ppx);
        if (ownHit || partnerHit) {
            activeStop_ = ownHit ? i : p;
            partnerStop_ = ownHit ? p : i;
            activeStartPos_ = positions_[std::size_t(activeStop_)];
            partnerStartPos_ = positions_[std::size_t(partnerStop_)];
            grabOffset_ = (ownHit ? px : ppx) - xr;
            break;
        }
    }
    if (activeStop_ < 0) {
        return;
    }
    pressed_ = true;
    pairLinked_ = true;

    if (paired_) {
        // Stops piled at an end are taken apart from the side that can move.
        const int hit = activeStop_;
        const float pos = positions_[std::size_t(hit)];
        int takeOver = -1;
        // Stop 2 of 0.2, 1, 1, 1 is held at 1 by stop 1, its lower bound, so stop 1 takes over and
        // can move left. The other branch mirrors this at 0.
        if (hit % 2 == 0 && hit > 0 && partnerOf(hit) >= 0 && pos == 1.0f && positions_[std::size_t(hit - 1)] == 1.0f) {
            takeOver = hit - 1;
            grabOffset_ = L - xr;
        } else if (hit % 2 == 1 && near(pos, 0.0f) && hit + 1 < count() && positions_[std::size_t(hit + 1)] == pos) {
            takeOver = hit + 1;
            grabOffset_ = -xr;
        }
        if (takeOver >= 0) {
            activeStop_ = takeOver;
            partnerStop_ = -1;
            activeStartPos_ = partnerStartPos_ = positions_[std::size_t(takeOver)];
            pairLinked_ = false;
        }
    }

    // Grabbed stop first, then its partner, then the rest in their old order: grabbing 2 in 0, 1,
    // 2, 3 gives 2, 3, 0, 1.
    std::vector<int> order{activeStop_};
    const int partner = partnerOf(activeStop_);
    if (partner >= 0) {
        order.push_back(partner);
    }
    for (const int i : zOrder_) {
        if (std::find(order.begin(), order.end(), i) == order.end()) {
            order.push_back(i);
        }
    }
    if (order != zOrder_) {
        zOrder_ = std::move(order);
        update();
    }
}

void RangeGradientSlider::dragTo(QPointF pos, Qt::KeyboardModifiers modifiers)
{
    if (activeStop_ < 0) {
        return;
    }
    const Metrics g = metrics();
    // Reverses the mapping used for painting. With m = 4 and span 100, a press at x = 52 on a
    // handle at 0.5 has offset 2, and 52 + 2 - 4 = 50 gives 0.5 again.
    const float t = g.span > 0 ? std::clamp(float(qRound(pos.x()) + grabOffset_ - g.m) / float(g.span), 0.0f, 1.0f)
                               : 0.0f;
    setPosition(activeStop_, t, modifiers & Qt::ControlModifier);
}

void RangeGradientSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) {
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere: finish the drag here.
        const QPointF at(qRound(event->localPos().x()), qRound(event->localPos().y()));
        QMouseEvent release(QEvent::MouseButtonRelease, at, QPointF(mapToGlobal(at.toPoint())), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        mouseReleaseEvent(&release);
        return;
    }
    dragTo(event->localPos(), event->modifiers());
}

void RangeGradientSlider::flushPending()
{
    if (pendingStop_ < 0 || pendingStop_ >= count()) {
        return;
    }
    const std::size_t k = std::size_t(pendingStop_);
    // The timer keeps ticking while the pointer rests, and this comparison keeps it from repeating
    // an announced value.
    if (positions_[k] == committedPositions_[k]) {
        return;
    }
    {
        DeliveryGuard guard;
        emit valueChanged(pendingStop_, positions_[k]);
        emit defferedValueChanged();
    }
    // The receivers may have changed the stops or the pending index meanwhile, so both are checked
    // again before the value is marked as announced.
    if (pendingStop_ >= 0 && std::size_t(pendingStop_) == k && k < positions_.size()) {
        committedPositions_[k] = positions_[k];
    }
}

void RangeGradientSlider::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId_ || timerId_ == 0) {
        QWidget::timerEvent(event);
        return;
    }
    // The eighth tick without a move gets through: 8 times 32 ms, about a quarter second.
    if (++idleTicks_ <= 7) {
        return;
    }
    idleTicks_ = 0;
    // A tick during another delivery is skipped, but the stop stays pending and gets its turn in a
    // later round.
    if (deliveringDeferred == 0) {
        flushPending();
    }
}

void RangeGradientSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    // Cleared before the last step, so that setPosition announces it directly and does not start
    // the timer again.
    pressed_ = false;
    dragTo(event->localPos(), event->modifiers());
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
        // Delivers what the pause had held back, so valueCommit follows the value it confirms.
        flushPending();
    }
    const auto movedFrom = [this](int stop, float start) {
        return stop >= 0 && stop < count() && std::fabs(positions_[std::size_t(stop)] - start) > Epsilon;
    };
    // Compared with the positions at the press, so a drag that returns to its start commits
    // nothing. The partner counts too, since it may have been carried along.
    if (movedFrom(activeStop_, activeStartPos_) || movedFrom(partnerStop_, partnerStartPos_)) {
        emit valueCommit();
    }
    activeStop_ = -1;
    partnerStop_ = -1;
}

} // namespace Ilvex::GUI
