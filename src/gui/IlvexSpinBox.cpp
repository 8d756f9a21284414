#include "gui/IlvexSpinBox.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The deferral timer: a coarse 32 ms tick; a value goes out on the eighth
// tick after the last change, a quarter second or so after the user paused.
constexpr int tickMs = 32;
constexpr int ticksBeforeEmission = 8;

// How many ticks of wrappers of one value type are emitting right now. A slot
// that runs an event loop while handling one wrapper's value would otherwise
// let the tick of another wrapper announce a value in the middle of it.
template <class T>
int emittingTicks = 0;

// Fills a spin box's style option through its protected initStyleOption: the
// using-declaration names QAbstractSpinBox's own member, so the pointer to it
// applies to any spin box.
struct SpinBoxOptionAccess : QAbstractSpinBox {
    using QAbstractSpinBox::initStyleOption;
};

QStyleOptionSpinBox spinBoxOption(const QAbstractSpinBox& spinBox)
{
    QStyleOptionSpinBox option;
    (spinBox.*(&SpinBoxOptionAccess::initStyleOption))(&option);
    option.subControls = QStyle::SC_All;
    return option;
}

} // namespace

template <class SpinBox, class T>
tIlvexSpinBox<SpinBox, T>::tIlvexSpinBox(QWidget* parent)
    : QWidget(parent)
    , spinBox_(new SpinBox(this))
{
    setSizePolicy(spinBox_->sizePolicy());
    setFocusPolicy(Qt::WheelFocus);
    setFocusProxy(spinBox_);
    spinBox_->setKeyboardTracking(keyboardTracking_);
    connect(spinBox_, static_cast<void (SpinBox::*)(T)>(&SpinBox::valueChanged), this,
            &tIlvexSpinBox::innerValueChanged);
    connect(spinBox_, &SpinBox::editingFinished, this, &tIlvexSpinBox::innerEditingFinished);
    spinBox_->installEventFilter(this);
}

template <class SpinBox, class T>
tIlvexSpinBox<SpinBox, T>::~tIlvexSpinBox()
{
    stopTimer();
    // The inner spin box outlives this part of the wrapper (QWidget deletes
    // it later); nothing it does while going may reach the signals, which are
    // gone with the concrete class.
    if (spinBox_) {
        spinBox_->removeEventFilter(this);
        QObject::disconnect(spinBox_, nullptr, this, nullptr);
    }
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setValue(T value)
{
    if (!spinBox_)
        return;
    settingValue_ = true;
    const bool wasBlocked = spinBox_->blockSignals(signalsBlocked());
    spinBox_->setValue(value);
    spinBox_->blockSignals(wasBlocked);
    settingValue_ = false;
    // The spin box clamps the value to its range (and a real one rounds it to
    // its decimals); what it holds now is what the program set.
    lastEmitted_ = spinBox_->value();
    lastFinalized_ = lastEmitted_;
}

template <class SpinBox, class T>
T tIlvexSpinBox<SpinBox, T>::value() const
{
    return spinBox_ ? spinBox_->value() : T(0);
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setPopupArrow(bool on)
{
    if (on == popupArrow_)
        return;
    popupArrow_ = on;
    if (!spinBox_)
        return;
    spinBox_->setProperty("SpinBoxDownArrow", on ? QVariant(true) : QVariant());
    // The styles lay the buttons and the edit field out anew for the mark.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(spinBox_, &styleChange);
    spinBox_->update();
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setKeyboardTracking(bool on)
{
    keyboardTracking_ = on;
    if (spinBox_)
        spinBox_->setKeyboardTracking(on);
}

template <class SpinBox, class T>
QString tIlvexSpinBox<SpinBox, T>::prefix() const
{
    return spinBox_ ? spinBox_->prefix() : QString();
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setPrefix(const QString& prefix)
{
    if (spinBox_)
        spinBox_->setPrefix(prefix);
}

template <class SpinBox, class T>
QString tIlvexSpinBox<SpinBox, T>::suffix() const
{
    return spinBox_ ? spinBox_->suffix() : QString();
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setSuffix(const QString& suffix)
{
    if (spinBox_)
        spinBox_->setSuffix(suffix);
}

template <class SpinBox, class T>
QString tIlvexSpinBox<SpinBox, T>::cleanText() const
{
    return spinBox_ ? spinBox_->cleanText() : QString();
}

template <class SpinBox, class T>
T tIlvexSpinBox<SpinBox, T>::minimum() const
{
    return spinBox_ ? spinBox_->minimum() : T(0);
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setMinimum(T minimum)
{
    if (spinBox_)
        spinBox_->setMinimum(minimum);
}

template <class SpinBox, class T>
T tIlvexSpinBox<SpinBox, T>::maximum() const
{
    return spinBox_ ? spinBox_->maximum() : T(0);
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setMaximum(T maximum)
{
    if (spinBox_)
        spinBox_->setMaximum(maximum);
}

template <class SpinBox, class T>
T tIlvexSpinBox<SpinBox, T>::singleStep() const
{
    return spinBox_ ? spinBox_->singleStep() : T(0);
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setSingleStep(T step)
{
    if (spinBox_)
        spinBox_->setSingleStep(step);
}

template <class SpinBox, class T>
QAbstractSpinBox::ButtonSymbols tIlvexSpinBox<SpinBox, T>::buttonSymbols() const
{
    return spinBox_ ? spinBox_->buttonSymbols() : QAbstractSpinBox::UpDownArrows;
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols)
{
    if (spinBox_)
        spinBox_->setButtonSymbols(symbols);
}

template <class SpinBox, class T>
QSize tIlvexSpinBox<SpinBox, T>::sizeHint() const
{
    return spinBox_ ? spinBox_->sizeHint() : QWidget::sizeHint();
}

template <class SpinBox, class T>
QSize tIlvexSpinBox<SpinBox, T>::minimumSizeHint() const
{
    return spinBox_ ? spinBox_->minimumSizeHint() : QWidget::minimumSizeHint();
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (spinBox_)
        spinBox_->setGeometry(0, 0, width(), height());
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::innerValueChanged(T value)
{
    if (settingValue_) {
        lastEmitted_ = value;
        lastFinalized_ = value;
        return;
    }
    if (signalsBlocked() || value == lastEmitted_)
        return;
    if (!keyboardTracking_ || !focused_) {
        stopTimer();
        lastEmitted_ = value;
        valueChanged(value);
        return;
    }
    ticks_ = 0;
    if (timerId_ == 0)
        timerId_ = startTimer(tickMs, Qt::CoarseTimer);
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::timerEvent(QTimerEvent* event)
{
    if (timerId_ == 0 || event->timerId() != timerId_) {
        QWidget::timerEvent(event);
        return;
    }
    if (++ticks_ < ticksBeforeEmission)
        return;
    ticks_ = 0;
    if (emittingTicks<T> > 0 || !spinBox_)
        return;
    const T value = spinBox_->value();
    if (value == lastEmitted_)
        return;
    lastEmitted_ = value;
    ++emittingTicks<T>;
    valueChanged(value);
    --emittingTicks<T>;
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::innerEditingFinished()
{
    if (!spinBox_)
        return;
    const T value = spinBox_->value();
    if (timerId_ != 0) {
        stopTimer();
        if (value != lastEmitted_) {
            lastEmitted_ = value;
            valueChanged(value);
        }
    }
    if (value != lastFinalized_) {
        lastFinalized_ = value;
        finalizedValue(value);
    }
}

template <class SpinBox, class T>
void tIlvexSpinBox<SpinBox, T>::stopTimer()
{
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
    }
}

template <class SpinBox, class T>
bool tIlvexSpinBox<SpinBox, T>::hitsDownArrow(const QPoint& pos) const
{
    const QStyleOptionSpinBox option = spinBoxOption(*spinBox_);
    return spinBox_->style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, spinBox_)
           == QStyle::SC_SpinBoxDown;
}

template <class SpinBox, class T>
bool tIlvexSpinBox<SpinBox, T>::eventFilter(QObject* watched, QEvent* event)
{
    if (!spinBox_ || watched != spinBox_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // The click that brought the focus is still to place the cursor; the
        // selection has to come after it.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, spinBox_.data(), &SpinBox::selectAll);
        focused_ = true;
        break;
    case QEvent::FocusOut:
        focused_ = false;
        break;
    case QEvent::MouseButtonPress:
        if (popupArrow_ && hitsDownArrow(static_cast<QMouseEvent*>(event)->localPos().toPoint())) {
            showPopup();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // A double-click on the popup arrow must not step the value.
        if (popupArrow_)
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

template class tIlvexSpinBox<QSpinBox, int>;
template class tIlvexSpinBox<QDoubleSpinBox, double>;

IlvexSpinBox::IlvexSpinBox(QWidget* parent)
    : tIlvexSpinBox(parent)
{
}

int IlvexSpinBox::displayIntegerBase() const
{
    return spinBox() ? spinBox()->displayIntegerBase() : 10;
}

void IlvexSpinBox::setDisplayIntegerBase(int base)
{
    if (spinBox())
        spinBox()->setDisplayIntegerBase(base);
}

Qt::Alignment IlvexSpinBox::alignment() const
{
    return spinBox() ? spinBox()->alignment() : Qt::Alignment(Qt::AlignLeft);
}

void IlvexSpinBox::setAlignment(Qt::Alignment alignment)
{
    if (spinBox())
        spinBox()->setAlignment(alignment);
}

IlvexSpinBoxDbl::IlvexSpinBoxDbl(QWidget* parent)
    : tIlvexSpinBox(parent)
{
}

int IlvexSpinBoxDbl::decimals() const
{
    return spinBox() ? spinBox()->decimals() : 2;
}

void IlvexSpinBoxDbl::setDecimals(int decimals)
{
    if (spinBox())
        spinBox()->setDecimals(decimals);
}
