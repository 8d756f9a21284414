#pragma once

// Random samples for the benchmarks' planes and rows. Every benchmark that
// fills its inputs from a std::mt19937 draws them here, so that the same
// seed gives the same data in every benchmark and in every older build they
// are compared with.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <type_traits>

namespace BenchSupport {

// One sample of T from one draw of rng: the draw's low bits for an integer
// type, and for float one of 65536 steps from 0 to 1.
template <typename T>
T randomSample(std::mt19937& rng)
{
    if constexpr (std::is_same_v<T, float>)
        return float(rng() % 65536u) / 65535.0f;
    else
        return T(rng());
}

// n samples of T on a 64-byte boundary, like tile memory, left as the
// allocator gives them (the first touch of their pages stays where the
// benchmark first writes them).
template <typename T>
struct Aligned {
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    explicit Aligned(size_t n) : data(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64))) {}
    std::unique_ptr<T, Free> data;
    T* get() const { return data.get(); }
};

} // namespace BenchSupport
