#pragma once

// The program's slider: a SkinnedSlider that also tells its owner when an
// edit by mouse is finished, so that expensive work runs once per drag or
// per turn of the wheel instead of on every step.

#include "gui/SkinnedSlider.h"

#include <QTimer>

class IlvexSlider : public Ilvex::GUI::SkinnedSlider {
    Q_OBJECT

public:
    explicit IlvexSlider(QWidget* parent = nullptr);

    // For tests: the id of the end-of-edit timer while it runs (-1 otherwise).
    // The timer is the slider's child QTimer; a QTimerEvent with this id sent
    // to it fires it at once.
    int endOfEditTimerId() const { return endOfEditTimer_.timerId(); }

signals:
    // A drag ended (also one whose release got lost), or the wheel has been
    // still for half a second after its last step.
    void calculateNowSignal();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QTimer endOfEditTimer_;
    bool pressed_ = false;
};
