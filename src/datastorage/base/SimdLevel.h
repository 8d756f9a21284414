#pragma once

#include <cstdint>

namespace Ilvex::DataStorage {

// Process-wide SIMD level: 1 when the processor has the SSE2 baseline (FPU,
// CMOV, MMX, FXSR, SSE and SSE2 in CPUID leaf 1), else 0. Worked out once on
// the first call (thread-safe) and only read afterwards.
int getSimdLevel();

// The per-block vector-path test of every kernel: width >= 2, a SIMD level of
// at least 1, and width a multiple of 16. Inline: it runs once per block.
inline bool canUseSimd(int width)
{
    return width >= 2 && getSimdLevel() >= 1 && width % 16 == 0;
}

// The alignment test of the vector row routines: true when every pointer is a
// multiple of 16 bytes, which selects aligned loads and streaming stores.
template <typename... Ptrs>
inline bool allAligned16(Ptrs... ptrs)
{
    return ((reinterpret_cast<std::uintptr_t>(ptrs) | ...) & 15) == 0;
}

// The test of the rows that also have an AVX2 form, picked at run time: the
// processor has AVX2, the SIMD level is at least 1 and tests have not
// withheld the wide form. Once per block.
bool canUseWideRows();

namespace Testing {
// Replaces the detected level (0 forces every scalar path); a negative value
// restores the detected one. Tests only: CPUID cannot be faked.
void overrideSimdLevel(int level);
// False keeps the rows with an AVX2 form on their SSE2 form; true (the
// default) lets them take the AVX2 form where the processor has it.
void allowWideRows(bool allow);
} // namespace Testing

} // namespace Ilvex::DataStorage
