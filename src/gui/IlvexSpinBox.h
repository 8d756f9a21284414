#pragma once

// The program's integer and real spin boxes. Each wraps a Qt spin box that
// fills it and adds three things:
// - while the spin box has the keyboard focus, typed or stepped values reach
//   the program only once the user has paused for about a quarter second
//   (eight ticks of a coarse 32 ms timer without a change);
// - the end of an edit (Enter or loss of focus) is announced once per new
//   value by finalizedValue, after any pending value has been flushed;
// - the down arrow can be turned into a button that asks for a popup.
// A click that gives the spin box the focus selects its whole text.
//
// The wrapper template has no meta-object of its own: its signals are pure
// virtual operations that the two concrete classes implement as Qt signals.

#include <QAbstractSpinBox>
#include <QPointer>
#include <QWidget>

class QDoubleSpinBox;
class QSpinBox;

template <class SpinBox, class T>
class tIlvexSpinBox : public QWidget {
public:
    explicit tIlvexSpinBox(QWidget* parent = nullptr);
    ~tIlvexSpinBox() override;

    // The inner Qt spin box; owners set its range, step, affixes and the like
    // directly on it (including <QSpinBox> themselves).
    SpinBox* spinBox() const { return spinBox_; }

    // Sets a value from code: the value the spin box then holds (clamped to
    // its range, rounded to its decimals) becomes the last announced value of
    // both signals, so neither signal ever reports it back. The inner spin
    // box's signals are blocked for the call exactly when the wrapper's are.
    void setValue(T value);
    T value() const;

    // Turns the down arrow into a popup button: a press on it emits
    // showPopup() instead of stepping, and double-clicks are swallowed. The
    // styles draw a spin box marked this way with a single popup arrow.
    void setPopupArrow(bool on);
    bool popupArrow() const { return popupArrow_; }

    // With tracking on (the default) values that change while the spin box
    // has the focus wait for a pause; with it off every change is forwarded
    // at once. Mirrored to the inner spin box.
    void setKeyboardTracking(bool on);
    bool keyboardTracking() const { return keyboardTracking_; }

    // Read and written on the inner spin box.
    QString prefix() const;
    void setPrefix(const QString& prefix);
    QString suffix() const;
    void setSuffix(const QString& suffix);
    QString cleanText() const;
    T minimum() const;
    void setMinimum(T minimum);
    T maximum() const;
    void setMaximum(T maximum);
    T singleStep() const;
    void setSingleStep(T step);
    QAbstractSpinBox::ButtonSymbols buttonSymbols() const;
    void setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For tests: the id of the running deferral timer, 0 when none runs. A
    // QTimerEvent with this id sent to the wrapper counts as one tick.
    int deferralTimerId() const { return timerId_; }

    // Implemented as Qt signals by the concrete classes.
    virtual void valueChanged(T value) = 0;
    virtual void finalizedValue(T value) = 0;
    virtual void showPopup() = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void innerValueChanged(T value);
    void innerEditingFinished();
    void stopTimer();
    bool hitsDownArrow(const QPoint& pos) const;

    QPointer<SpinBox> spinBox_;
    bool keyboardTracking_ = true;
    bool focused_ = false;
    bool popupArrow_ = false;
    bool settingValue_ = false; // inside setValue
    int timerId_ = 0;
    int ticks_ = 0;
    T lastEmitted_ = T(-777777);
    T lastFinalized_ = T(-777777);
};

// The member definitions live in IlvexSpinBox.cpp, instantiated there for
// these two kinds only.
extern template class tIlvexSpinBox<QSpinBox, int>;
extern template class tIlvexSpinBox<QDoubleSpinBox, double>;

class IlvexSpinBox : public tIlvexSpinBox<QSpinBox, int> {
    Q_OBJECT
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int displayIntegerBase READ displayIntegerBase WRITE setDisplayIntegerBase)
    Q_PROPERTY(QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    explicit IlvexSpinBox(QWidget* parent = nullptr);

    int displayIntegerBase() const;
    void setDisplayIntegerBase(int base);
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

public slots:
    void setValue(int value) { tIlvexSpinBox::setValue(value); }

signals:
    void valueChanged(int value) override;
    void finalizedValue(int value) override;
    void showPopup() override;
};

class IlvexSpinBoxDbl : public tIlvexSpinBox<QDoubleSpinBox, double> {
    Q_OBJECT
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(QString cleanText READ cleanText)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)

public:
    explicit IlvexSpinBoxDbl(QWidget* parent = nullptr);

    int decimals() const;
    void setDecimals(int decimals);

public slots:
    void setValue(double value) { tIlvexSpinBox::setValue(value); }

signals:
    void valueChanged(double value) override;
    void finalizedValue(double value) override;
    void showPopup() override;
};
