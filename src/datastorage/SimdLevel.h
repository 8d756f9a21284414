#pragma once

namespace Ilvex::DataStorage {

// Process-wide SIMD level: 1 when the processor has the SSE2 baseline (FPU,
// CMOV, MMX, FXSR, SSE and SSE2 in CPUID leaf 1), else 0. Worked out once on
// the first call (thread-safe) and only read afterwards.
int getSimdLevel();

// The per-block vector-path test of every kernel: width >= 2, a SIMD level of
// at least 1, and width a multiple of 16.
bool canUseSimd(int width);

namespace Testing {
// Replaces the detected level (0 forces every scalar path); a negative value
// restores the detected one. Tests only: CPUID cannot be faked.
void overrideSimdLevel(int level);
} // namespace Testing

} // namespace Ilvex::DataStorage
