#include "gui/SpinBoxBuster.h"

#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIcons.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// Shared by every buster of the process.
struct SharedCursors {
    QCursor slider;
    double scale = 0.0; // the interface scale the slider cursor was made for
    QCursor text{Qt::IBeamCursor};
};

SharedCursors& cursors()
{
    static SharedCursors shared;
    return shared;
}

void refreshSliderCursor()
{
    SharedCursors& c = cursors();
    const double scale = Ilvex::Style::scaleFactor();
    if (c.slider.pixmap().isNull() || c.scale != scale) {
        c.slider = Ilvex::Style::cursorByName(QStringLiteral("slider_cursor.svg"), 18, 6);
        c.scale = scale;
    }
}

QLineEdit* lineEditOf(QObject* spinBox)
{
    return spinBox->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

void showCursor(QLineEdit* edit, bool slider)
{
    if (edit)
        edit->setCursor(slider ? cursors().slider : cursors().text);
}

} // namespace

SpinBoxBuster::SpinBoxBuster(QObject* parent)
    : QObject(parent)
{
}

SpinBoxBuster::~SpinBoxBuster() = default;

void SpinBoxBuster::install(SpinBoxBuster* buster, QAbstractSpinBox* spinBox, std::function<void(int)> step)
{
    if (!buster || !spinBox)
        return;
    spinBox->installEventFilter(buster);
    if (QLineEdit* edit = lineEditOf(spinBox))
        edit->installEventFilter(buster);
    if (step)
        connect(buster, &SpinBoxBuster::stepBy, buster, std::move(step), Qt::DirectConnection);
}

QCursor SpinBoxBuster::sliderCursor()
{
    return cursors().slider;
}

double SpinBoxBuster::sliderCursorScale()
{
    return cursors().scale;
}

void SpinBoxBuster::endPress()
{
    leftPressed_ = false;
    dragging_ = false;
}

bool SpinBoxBuster::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    refreshSliderCursor();

    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Control || key->isAutoRepeat() || !qobject_cast<QAbstractSpinBox*>(watched))
            return false;
        ctrlArmed_ = type == QEvent::KeyPress;
        if (!dragging_)
            showCursor(lineEditOf(watched), ctrlArmed_);
        return false;
    }

    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || !qobject_cast<QAbstractSpinBox*>(edit->parent()))
        return false;

    switch (type) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            leftPressed_ = true;
            if (ctrlArmed_) {
                dragging_ = true;
                lastPos_ = mouse->localPos().toPoint();
            }
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            endPress();
            if (!ctrlArmed_)
                showCursor(edit, false);
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The release went elsewhere (another window, a grab taken away):
        // the drag is over.
        if (leftPressed_ && !(mouse->buttons() & Qt::LeftButton)) {
            endPress();
            if (!ctrlArmed_)
                showCursor(edit, false);
        }
        if (leftPressed_) {
            if (!dragging_)
                return false;
            const QPoint pos = mouse->localPos().toPoint();
            const int dx = pos.x() - lastPos_.x();
            if (dx == 0)
                return false;
            lastPos_ = pos;
            emit stepBy(dx);
            return true;
        }
        const bool ctrl = mouse->modifiers() & Qt::ControlModifier;
        if (ctrl != ctrlArmed_) {
            ctrlArmed_ = ctrl;
            showCursor(edit, ctrl);
        }
        return false;
    }
    case QEvent::Enter:
        if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
            ctrlArmed_ = true;
            if (!dragging_)
                showCursor(edit, true);
        }
        return false;
    case QEvent::Leave:
        if (ctrlArmed_) {
            ctrlArmed_ = false;
            if (!dragging_)
                showCursor(edit, false);
        }
        return false;
    default:
        return false;
    }
}
