/*
 * Checks shared pointers with copy on detach, serial numbers, integer rects and element sizes.
 * Counted raises a static counter in its constructors and lowers it in its destructor, so the
 * pointer tests can end by requiring 0 live objects.
 */
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/Rect.h"
#include "datastorage/base/RefCounted.h"

#include <gtest/gtest.h>

using namespace Ilvex;

namespace {

struct Counted : RefCounted<MultiThreadedLocks>, Tagged {
    static inline int alive = 0;
    int payload = 0;
    explicit Counted(int p) : payload(p) { ++alive; }
    // Both bases are named because a hand-written copy constructor would otherwise
    // default-construct them. The copied object still starts with its own reference count and a
    // new serial.
    Counted(const Counted& o) : RefCounted(o), Tagged(o), payload(o.payload) { ++alive; }
    Counted& operator=(const Counted&) = default;
    ~Counted() override { --alive; }
};

} // namespace

TEST(SharedPtr, LastReleaseDestroysAndCopiesShare)
{
    {
        SharedPtr<Counted> a(new Counted(7));
        EXPECT_EQ(a->refCount(), 1);
        SharedPtr<Counted> b = a;
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(a->refCount(), 2);
        b.reset();
        EXPECT_EQ(a->refCount(), 1);
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(SharedPtr, DetachClonesOnlyWhenShared)
{
    SharedPtr<Counted> a(new Counted(1));
    Counted* original = a.get();
    a.detach();
    EXPECT_EQ(a.get(), original) << "a sole holder must not clone";

    SharedPtr<Counted> b = a;
    // Two holders make detach clone: b moves to the copy, and each object is left with a count of
    // 1.
    b.detach();
    EXPECT_NE(b.get(), original);
    EXPECT_EQ(b->payload, 1);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
    b->payload = 2;
    EXPECT_EQ(a->payload, 1) << "the other holder keeps the old version";
    a.reset();
    b.reset();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Tagged, CopiesDrawNewSerialsAssignmentKeepsThem)
{
    Counted a(1);
    Counted b(a);
    EXPECT_GT(b.serial(), a.serial());
    const int serialB = b.serial();
    Counted c(3);
    b = c;
    // Assignment changes the content, not the identity of the object.
    EXPECT_EQ(b.serial(), serialB);
    EXPECT_EQ(b.refCount(), 0) << "assignment does not copy the reference count";
}

TEST(Rect, IntersectionUnionAndEmptiness)
{
    // The third rect has left equal to right, so it is empty despite its height of 5.
    const IRect a(0, 0, 10, 10), b(5, 5, 15, 15), empty(3, 3, 3, 8);
    EXPECT_EQ(a.intersected(b), IRect(5, 5, 10, 10));
    EXPECT_EQ(a.united(b), IRect(0, 0, 15, 15));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.intersected(a), empty) << "an empty rect intersected stays itself";
    EXPECT_EQ(empty.united(a), a);
    EXPECT_EQ(a.united(empty), a);
    EXPECT_TRUE(a.intersected(IRect(20, 20, 30, 30)).isEmpty());
    EXPECT_EQ(a.clippedTo(4, 6), IRect(0, 0, 4, 6));
    EXPECT_EQ(a.translated(IPoint(-2, 3)), IRect(-2, 3, 8, 13));
}

TEST(ChannelTypes, ElementSizes)
{
    using namespace DataStorage;
    EXPECT_EQ(elementSizeOf(ChannelType_UInt8), 1);
    EXPECT_EQ(elementSizeOf(ChannelType_Double), 8);
    // A positive code is itself the size in bytes; the built-in types have codes of their own.
    EXPECT_EQ(elementSizeOf(3), 3);
    EXPECT_EQ(elementSizeOf(255), 255);
    EXPECT_EQ(elementSizeOf(0), 0);
}
