#pragma once

// A slider with two handles for a range: a lower (left) and an upper (right)
// bound kept at least a minimum gap apart. The handles stand in a real
// (floating-point) range and are reported also as integers of a user range.
// The user drags either handle, or the part between them to move both.
// The program's styles paint it (complex control CC_CustomBase + 10).
// GUI thread only.

#include <QColor>
#include <QWidget>

#include <vector>

class DualSliderStyleOption;

class IlvexDualSlider : public QWidget {
    Q_OBJECT

public:
    // The parts under the pointer or being dragged.
    enum Part { NoPart = 0, LeftHandle = 1, RightHandle = 2, Middle = 3 };

    explicit IlvexDualSlider(QWidget* parent = nullptr);

    int userMinimum() const { return userMin_; }
    int userMaximum() const { return userMax_; }
    double realMinimum() const { return realMin_; }
    double realMaximum() const { return realMax_; }
    double leftRealValue() const { return left_; }
    double rightRealValue() const { return right_; }
    int leftUserValue() const { return realToUser(left_); }
    int rightUserValue() const { return realToUser(right_); }
    double minGap() const { return gap_; }
    int activePart() const { return active_; }
    int hoveredPart() const { return hovered_; }
    bool isDragging() const { return dragging_; }
    bool middleDrag() const { return middleDrag_; }
    void setMiddleDrag(bool on) { middleDrag_ = on; }
    int handleLength() const { return handleLength_; }
    int middleWidth() const { return middleWidth_; }

    void setUserRange(int minimum, int maximum);
    void setRealRange(double minimum, double maximum);
    // Keeps the handles at least g apart, moving the right one first.
    void setMinGap(double g);
    // Both handles at once, kept inside the range and the gap apart.
    void setUserValues(int left, int right);
    // The colours along the track; no repaint is asked for.
    void setGradientColors(const QList<QColor>& colors);

    // The conversions between the two ranges; an empty range gives its
    // minimum, ends and beyond give the ends.
    int realToUser(double x) const;
    double userToReal(int u) const;

    // x of each handle's centre in widget pixels.
    int leftPosition() const;
    int rightPosition() const;

    // The option the style paints from.
    void initStyleOption(DualSliderStyleOption* option) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void leftUserValueChanged(int value);
    void rightUserValueChanged(int value);
    void leftRealValueChanged(double value);
    void rightRealValueChanged(double value);
    void userRangeChanged(int minimum, int maximum);
    void realRangeChanged(double minimum, double maximum);
    // The end of a drag that moved the range.
    void editingFinished();

public slots:
    void setLeftUserValue(int u);
    void setRightUserValue(int u);
    void setLeftRealValue(double v);
    void setRightRealValue(double v);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readStyleMetrics();
    int partAt(int x) const;
    void dragTo(int x);
    void release();
    // Half the handle length: where the track's travel starts.
    int halfHandle() const { return handleLength_ / 2; }
    // The travel in pixels; the handles stand still when it is not positive.
    int travel() const;
    int positionOf(double value, int offset) const;
    // A pointer position turned into a real value, offset the handle's own.
    double realAt(int x, int offset) const;
    void emitLeft();
    void emitRight();

    int userMin_ = 0;
    int userMax_ = 100;
    double realMin_ = 0;
    double realMax_ = 100;
    double left_ = 0;
    double right_ = 100;
    double gap_ = 3;
    double sumAtPress_ = -1;
    int middleWidth_ = 5;
    bool middleDrag_ = true;
    int active_ = NoPart;
    int hovered_ = NoPart;
    int lastX_ = 0;
    bool dragging_ = false;
    int handleLength_ = 3;
    int thickness_ = 8;
    std::vector<QColor> colors_;
};
