#pragma once

// A scope guard that blocks the signals of objects while the program, not
// the user, sets their values. It blocks only the objects whose signals are
// not blocked yet and, when it ends, unblocks exactly those, if they still
// exist then. So guards nest: an inner guard on an object an outer guard (or
// anyone else) has blocked records nothing and never unblocks it early.

#include <QList>
#include <QObject>
#include <QPointer>

#include <initializer_list>

namespace Ilvex {

class SignalBlocker {
public:
    explicit SignalBlocker(QObject* object) { guard(object); }
    // Several objects, as a brace list ({a, b, c}); nulls are ignored and an
    // object given twice is recorded once.
    SignalBlocker(std::initializer_list<QObject*> objects)
    {
        for (QObject* object : objects)
            guard(object);
    }
    explicit SignalBlocker(const QObjectList& objects)
    {
        for (QObject* object : objects)
            guard(object);
    }
    ~SignalBlocker()
    {
        for (const QPointer<QObject>& object : blocked_)
            if (object)
                object->blockSignals(false);
    }

    SignalBlocker(const SignalBlocker&) = delete;
    SignalBlocker& operator=(const SignalBlocker&) = delete;

    // The objects this guard blocked (null where one has been destroyed).
    int count() const { return blocked_.size(); }

private:
    void guard(QObject* object)
    {
        if (!object || object->signalsBlocked())
            return;
        blocked_.append(QPointer<QObject>(object));
        object->blockSignals(true);
    }

    QList<QPointer<QObject>> blocked_;
};

} // namespace Ilvex
