// The signal scope guard: nesting never unblocks early, objects blocked by
// someone else stay blocked, destroyed objects are left alone, and the list
// form treats every object as the single form does.

#include "gui/SignalBlocker.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

using Ilvex::SignalBlocker;

namespace {

// Counts the emissions of its own signal (objectNameChanged).
struct Probe {
    std::unique_ptr<QObject> object = std::make_unique<QObject>();
    int emitted = 0;
    Probe()
    {
        QObject::connect(object.get(), &QObject::objectNameChanged, [this] { ++emitted; });
    }
    // Emits once unless blocked.
    void poke() { object->setObjectName(object->objectName() + QLatin1Char('x')); }
};

TEST(SignalBlocker, NestedGuardsUnblockOnlyAtTheOuterEnd)
{
    Probe p;
    {
        SignalBlocker outer(p.object.get());
        {
            SignalBlocker inner(p.object.get());
            EXPECT_EQ(inner.count(), 0);
            p.poke();
        }
        // The inner guard found the object blocked and must not release it.
        EXPECT_TRUE(p.object->signalsBlocked());
        p.poke();
        EXPECT_EQ(p.emitted, 0);
    }
    EXPECT_FALSE(p.object->signalsBlocked());
    p.poke();
    EXPECT_EQ(p.emitted, 1);
}

TEST(SignalBlocker, ForeignStateWins)
{
    struct Case {
        const char* what;
        bool blockedBefore;  // someone else blocked it before the guard
        bool unblockInside;  // someone else unblocked it while guarded
        bool blockedAfter;
    };
    const Case cases[] = {
        {"plain", false, false, false},
        {"blocked before stays blocked", true, false, true},
        {"unblocked inside stays unblocked", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QObject object;
        object.blockSignals(c.blockedBefore);
        {
            SignalBlocker guard(&object);
            EXPECT_TRUE(object.signalsBlocked());
            if (c.unblockInside)
                object.blockSignals(false);
        }
        EXPECT_EQ(object.signalsBlocked(), c.blockedAfter);
    }
}

TEST(SignalBlocker, ObjectDestroyedWhileGuarded)
{
    Probe survivor;
    Probe doomed;
    QObject* raw = doomed.object.get();
    {
        SignalBlocker guard{raw, survivor.object.get()};
        EXPECT_EQ(guard.count(), 2);
        doomed.object.reset(); // the guard's destructor must not touch it
    }
    EXPECT_FALSE(survivor.object->signalsBlocked());
    survivor.poke();
    EXPECT_EQ(survivor.emitted, 1);
}

TEST(SignalBlocker, ListFormSkipsNullsRepeatsAndBlockedObjects)
{
    QObject a, b, c;
    c.blockSignals(true);
    {
        SignalBlocker guard{&a, nullptr, &b, &a, &c};
        // a once, b; c was blocked by someone else; the null is ignored.
        EXPECT_EQ(guard.count(), 2);
        EXPECT_TRUE(a.signalsBlocked());
        EXPECT_TRUE(b.signalsBlocked());
        {
            SignalBlocker inner(QObjectList{&a, &b});
            EXPECT_EQ(inner.count(), 0);
        }
        EXPECT_TRUE(a.signalsBlocked());
        EXPECT_TRUE(b.signalsBlocked());
    }
    EXPECT_FALSE(a.signalsBlocked());
    EXPECT_FALSE(b.signalsBlocked());
    EXPECT_TRUE(c.signalsBlocked());

    SignalBlocker none(static_cast<QObject*>(nullptr));
    EXPECT_EQ(none.count(), 0);
}

} // namespace
