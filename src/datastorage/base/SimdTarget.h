#pragma once

// Code for a wider instruction set than the build's SSE2 baseline, in files
// compiled with the baseline flags. Only code that a run-time check
// (canUseWideRows() and its kind) has chosen may call into it.
//
// ILVEX_TARGET_AVX2 marks one function; ILVEX_TARGET_REGION_BEGIN("avx2") ...
// ILVEX_TARGET_REGION_END marks every function between them, lambdas and
// templates included. GCC takes its target pragma; clang ignores that pragma
// and needs an attribute region instead, so each compiler gets its own form.

#define ILVEX_TARGET_AVX2 __attribute__((target("avx2")))

#define ILVEX_TARGET_PRAGMA(...) _Pragma(#__VA_ARGS__)

#if defined(__clang__)
#define ILVEX_TARGET_REGION_BEGIN(isa) \
    ILVEX_TARGET_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define ILVEX_TARGET_REGION_END ILVEX_TARGET_PRAGMA(clang attribute pop)
#else
#define ILVEX_TARGET_REGION_BEGIN(isa) \
    ILVEX_TARGET_PRAGMA(GCC push_options) \
    ILVEX_TARGET_PRAGMA(GCC target(isa))
#define ILVEX_TARGET_REGION_END ILVEX_TARGET_PRAGMA(GCC pop_options)
#endif
