#pragma once

#include <atomic>
#include <utility>

namespace Ilvex {

// Counter policy of RefCounted: an atomic int changed with atomic add and
// subtract, safe to share between threads.
struct MultiThreadedLocks {
    using Counter = std::atomic<int>;
    static int increment(Counter& c) { return c.fetch_add(1, std::memory_order_relaxed) + 1; }
    static int decrement(Counter& c) { return c.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    static int load(const Counter& c) { return c.load(std::memory_order_acquire); }
};

// Intrusive reference count. A new object starts at 0; the holder that drops
// the count to 0 destroys the object through its virtual destructor. Copies
// start with their own count of 0; assignment leaves both counts alone.
template <class Locks>
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) {}
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() = default;

    int addRef() const { return Locks::increment(refcount_); }
    // Drops one reference; destroys the object when it was the last one.
    void release() const {
        if (Locks::decrement(refcount_) == 0) {
            // The destructor is virtual: the delete reaches the most derived
            // object. GCC's -Wfree-nonheap-object misreads this for classes
            // whose RefCounted base sits at an offset (after QObject) once the
            // call is inlined and devirtualised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#endif
            delete this;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        }
    }
    int refCount() const { return Locks::load(refcount_); }

private:
    mutable typename Locks::Counter refcount_{0};
};

// A serial drawn from one process-wide counter at construction (copies
// included); caches compare serials to notice that an object was replaced.
// Assignment keeps the serial of the assigned object.
class Tagged {
public:
    Tagged() : serial_(nextSerial()) {}
    Tagged(const Tagged&) : serial_(nextSerial()) {}
    Tagged& operator=(const Tagged&) { return *this; }

    int serial() const { return serial_; }

    static int nextSerial();

private:
    int serial_;
};

// Clone policy: makes the private copy of a shared object with its copy
// constructor.
template <class T>
struct CloneViaCopyConstructor {
    static T* clone(const T& obj) { return new T(obj); }
};

// Intrusive counted pointer to a RefCounted object. detach() replaces a
// shared object by its clone before a change.
template <class T, class Clone = CloneViaCopyConstructor<T>>
class SharedPtr {
public:
    SharedPtr() = default;
    SharedPtr(T* p) : p_(p) { if (p_) p_->addRef(); }
    SharedPtr(const SharedPtr& o) : p_(o.p_) { if (p_) p_->addRef(); }
    SharedPtr(SharedPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class C2>
    SharedPtr(const SharedPtr<U, C2>& o) : p_(o.get()) { if (p_) p_->addRef(); }
    ~SharedPtr() { if (p_) p_->release(); }

    SharedPtr& operator=(const SharedPtr& o) { SharedPtr(o).swap(*this); return *this; }
    SharedPtr& operator=(SharedPtr&& o) noexcept { SharedPtr(std::move(o)).swap(*this); return *this; }
    SharedPtr& operator=(T* p) { SharedPtr(p).swap(*this); return *this; }

    void reset() { SharedPtr().swap(*this); }
    void swap(SharedPtr& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool isNull() const { return p_ == nullptr; }

    // Makes this pointer the only holder of its object, cloning it when
    // another holder shares it. Not atomic as a whole: only the thread that
    // owns this pointer variable may detach it.
    T* detach() {
        if (p_ && p_->refCount() > 1) {
            SharedPtr copy(Clone::clone(*p_));
            swap(copy);
        }
        return p_;
    }

    friend bool operator==(const SharedPtr& a, const SharedPtr& b) { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

} // namespace Ilvex
