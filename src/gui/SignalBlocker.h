#pragma once

// A scope guard that blocks the signals of one object for its lifetime and
// unblocks them when it ends, if the object still exists then.

#include <QObject>
#include <QPointer>

namespace Ilvex {

class SignalBlocker {
public:
    explicit SignalBlocker(QObject* object) : object_(object)
    {
        if (object_)
            object_->blockSignals(true);
    }
    ~SignalBlocker()
    {
        if (object_)
            object_->blockSignals(false);
    }

    SignalBlocker(const SignalBlocker&) = delete;
    SignalBlocker& operator=(const SignalBlocker&) = delete;

private:
    QPointer<QObject> object_;
};

} // namespace Ilvex
