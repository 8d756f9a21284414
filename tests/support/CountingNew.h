#pragma once

// Replaces the global operator new of a test program with one that counts
// the allocations made while `counting` is set. Include it in exactly one
// source file of the program (a test program of its own: the replacement
// holds for everything linked into it).

#include <atomic>
#include <cstdlib>
#include <new>

namespace TestSupport {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
} // namespace TestSupport

void* operator new(std::size_t size)
{
    if (TestSupport::counting.load(std::memory_order_relaxed))
        TestSupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
