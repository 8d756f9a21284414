// Document objects: copies, serials, the base defaults, detach through Clone,
// and the library's logging category.

#include "document/Logging.h"
#include "document/base/Scriptable.h"

#include <gtest/gtest.h>

#include <QObject>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

// A document object with one value and a count of the clones made.
class Sample : public Scriptable {
public:
    Sample() = default;
    Sample(const Sample& o) : Scriptable(o), value(o.value) { ++clones; }
    Scriptable* Clone() const override { return new Sample(*this); }

    int value = 0;
    static inline int clones = 0;
};

// A class derived further: detach through a pointer to the base still copies
// the whole object.
class Derived : public Sample {
public:
    Derived() = default;
    Derived(const Derived& o) : Sample(o), extra(o.extra) {}
    Scriptable* Clone() const override { return new Derived(*this); }

    int extra = 0;
};

TEST(Scriptable, CopyKeepsParentAndNameWithAFreshSerialAndCount)
{
    QObject parent;
    Scriptable::ptr<Sample> a(new Sample);
    a->setParent(&parent);
    a->setObjectName("combiner");
    a->setProperty("dynamic", 5);
    Scriptable::ptr<Sample> b(static_cast<Sample*>(a->Clone()));
    EXPECT_EQ(b->parent(), &parent);
    EXPECT_EQ(b->objectName(), "combiner");
    EXPECT_FALSE(b->property("dynamic").isValid());
    EXPECT_GT(b->serial(), a->serial());
    EXPECT_EQ(b->refCount(), 1);
    // The counted pointers, not the parent, own them.
    a->setParent(nullptr);
    b->setParent(nullptr);
}

TEST(Scriptable, BaseDefaultsDoNothing)
{
    Sample s;
    EXPECT_EQ(s.CreateUI(UIContext{&s, 3}), nullptr);
    EXPECT_EQ(s.parent(), nullptr);
    EXPECT_EQ(s.refCount(), 0);
}

TEST(Scriptable, DetachClonesOnlyASharedObject)
{
    Scriptable::ptr<Sample> empty;
    const int before = Sample::clones;
    EXPECT_EQ(empty.detach(), nullptr);

    Scriptable::ptr<Sample> only(new Sample);
    Sample* raw = only.get();
    EXPECT_EQ(only.detach(), raw);
    EXPECT_EQ(Sample::clones, before);

    // Count 3: the detached pointer holds a new object alone; the old one
    // keeps the other two holders.
    Scriptable::ptr<Sample> second = only;
    Scriptable::ptr<Sample> third = only;
    raw->value = 42;
    raw->setObjectName("shared");
    Sample* fresh = third.detach();
    EXPECT_EQ(Sample::clones, before + 1);
    EXPECT_NE(fresh, raw);
    EXPECT_EQ(fresh->refCount(), 1);
    EXPECT_EQ(raw->refCount(), 2);
    EXPECT_EQ(fresh->value, 42);
    EXPECT_EQ(fresh->objectName(), "shared");
    EXPECT_GT(fresh->serial(), raw->serial());
    fresh->value = 7;
    EXPECT_EQ(only->value, 42);
}

TEST(Scriptable, DetachThroughTheBaseCopiesTheWholeObject)
{
    auto* d = new Derived;
    d->extra = 9;
    Scriptable::ptr<Scriptable> a(d);
    Scriptable::ptr<Scriptable> b = a;
    Scriptable* c = b.detach();
    auto* copy = dynamic_cast<Derived*>(c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->extra, 9);
    EXPECT_EQ(a->refCount(), 1);
}

TEST(Scriptable, LastHolderDestroysTheObject)
{
    QObject* watched = nullptr;
    bool destroyed = false;
    {
        Scriptable::ptr<Sample> p(new Sample);
        watched = p.get();
        QObject::connect(watched, &QObject::destroyed, [&destroyed] { destroyed = true; });
        Scriptable::ptr<Sample> q = p;
        q.detach();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(DocumentLog, CategoryIsLibDocAndMadeOnce)
{
    EXPECT_STREQ(GetDocumentLogCategory().categoryName(), "lib.doc");
    EXPECT_EQ(&GetDocumentLogCategory(), &GetDocumentLogCategory());
}

} // namespace
