#pragma once

// The event filter that a tool installs on its context panel (the small
// parameter window it opens over the image). It decides when the panel is
// done and says so once per showing with accept(bool): true to keep the
// edited values (Return, Enter, the panel losing the activation or being
// hidden), false to cancel them (Escape). It also frames the panel, hands its
// status tips to the owner, and can let the user drag the panel around with
// the left button.

#include <QObject>
#include <QPoint>

namespace Ilvex::GUI {

class ContextUiEvent : public QObject {
    Q_OBJECT

public:
    // The parent receives the panel's status tips when it is a widget.
    explicit ContextUiEvent(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Forgets the previous answer (and any drag), so that the next showing of
    // the panel is answered again. Owners call it before each showing.
    void reset();

    // Whether left-button drags move the panel (off by default).
    void setMovable(bool on);
    bool isMovable() const { return movable_; }

    bool isFinished() const { return finished_; }
    bool isDragging() const { return dragging_; }

signals:
    void accept(bool keep);

private:
    void finish(bool keep);

    bool finished_ = false;
    bool dragging_ = false;
    QPoint lastPos_;
    bool movable_ = false;
    bool forwardingTip_ = false;
};

} // namespace Ilvex::GUI
