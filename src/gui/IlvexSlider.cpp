#include "gui/IlvexSlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>

namespace {
// How long the wheel must rest before a turn counts as finished.
constexpr int wheelRestMs = 500;
} // namespace

IlvexSlider::IlvexSlider(QWidget* parent)
    : Ilvex::GUI::SkinnedSlider(parent)
    , endOfEditTimer_(this)
{
    endOfEditTimer_.setObjectName(QStringLiteral("endOfEditTimer"));
    endOfEditTimer_.setSingleShot(true);
    endOfEditTimer_.setInterval(wheelRestMs);
    connect(&endOfEditTimer_, &QTimer::timeout, this, &IlvexSlider::calculateNowSignal);
    // The style sizes and paints the slider from its polish; do it before the
    // first layout pass rather than when the slider is first shown.
    QApplication::style()->polish(this);
}

void IlvexSlider::mousePressEvent(QMouseEvent* event)
{
    Ilvex::GUI::SkinnedSlider::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
}

void IlvexSlider::mouseReleaseEvent(QMouseEvent* event)
{
    Ilvex::GUI::SkinnedSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        emit calculateNowSignal();
    }
}

void IlvexSlider::mouseMoveEvent(QMouseEvent* event)
{
    Ilvex::GUI::SkinnedSlider::mouseMoveEvent(event);
    if (pressed_ && !(event->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a grab taken away, a window switch):
        // finish the drag as if it had arrived here.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(event->localPos().toPoint()),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
    }
}

void IlvexSlider::wheelEvent(QWheelEvent* event)
{
    QAbstractSlider::wheelEvent(event);
    endOfEditTimer_.start();
}
