#pragma once

// A range parameter row: two spin boxes with captions (the lower and the
// upper bound) and a two-handle slider under them. The row keeps the bounds
// at least a minimum gap apart and can show the upper bound inverted (as
// the maximum minus the value). Every change is reported with
// sliderChanged; the end of an edit (Enter or focus loss in a spin box, the
// end of a slider drag, or 250 ms without a change) once with valueChanged.
// GUI thread only.

#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class IlvexDualSlider;
class QLabel;
class QSpinBox;
struct Ui_IlvexDualParamClass;

class IlvexDualParam : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit IlvexDualParam(QWidget* parent = nullptr);
    ~IlvexDualParam() override;

    // The title; writing it hides the captions.
    QString text() const;
    void setText(const QString& text);
    // The captions over the spin boxes (shown when one is not empty) and
    // the title (a single blank when none is given).
    void setTexts(const QString& lower, const QString& upper, const std::optional<QString>& title = std::nullopt);
    // The two captions, and the title when asked.
    QStringList texts(bool withTitle = false) const;

    // The user range of both bounds and, when either real bound is not 0,
    // the slider's real range. The next end of edit always reports.
    void setRange(int minimum, int maximum, double realMinimum = 0, double realMaximum = 0);
    // The smallest distance of the bounds; a gap as large as the range is
    // ignored.
    void setMinGap(int gap);
    int minGap() const { return gap_; }
    // Shows the upper bound as maximum - value.
    void setMaxInverted(bool on);
    bool maxInverted() const { return inverted_; }
    // The lower and upper bound.
    QPair<int, int> values() const;
    void setGradientColors(const QList<QColor>& colors);

    IlvexDualSlider* slider() const;
    QSpinBox* minSpinBox() const;
    QSpinBox* maxSpinBox() const;

    // For tests: the id of the 250 ms end-of-edit timer while it runs, else
    // -1. The timer is the row's child QTimer "endEditTimer"; a QTimerEvent
    // with this id sent to it fires it at once.
    int endEditTimerId() const { return endEditTimer_.timerId(); }

signals:
    // The end of an edit; never the same pair twice in a row.
    void valueChanged(int lower, int upper);
    // Every change.
    void sliderChanged(int lower, int upper);

public slots:
    // Both bounds from code: reports sliderChanged only.
    void setValues(int lower, int upper);
    // The spin boxes changed.
    void MinValueChanged(int v);
    void MaxValueChanged(int v);
    // The slider's handles moved.
    void setMinValue(int v);
    void setMaxValue(int v);
    void emitValueChanged();

private:
    // The upper bound as the upper spin box shows it, and back.
    int toDisplay(int v) const;
    int fromDisplay(int shown) const;
    // The upper spin box's range in display form.
    void setUpperBoxRange(int lo, int hi);
    // The slider's gap for a gap in user units.
    double realGap(int gap) const;
    void updateSpinBoxWidths();
    // Both spin boxes show the slider's bounds (signals blocked).
    void showSliderValues();
    void changed();

    int gap_ = 0;
    QTimer endEditTimer_;
    // Wider than int: setRange stores lower - 1 and upper + 1.
    qint64 lastLower_ = 0;
    qint64 lastUpper_ = 0;
    bool inverted_ = false;
    // The upper bound's range in values (not in display form).
    int upperLow_ = 0;
    int upperHigh_ = 99;
    std::unique_ptr<Ui_IlvexDualParamClass> ui_;
};
