#pragma once

// exp over a run of doubles, two lanes at a time with SSE2 or four with AVX2
// where the processor has it. Both widths perform the same operations per
// lane (no fused multiply-add), so a value's exponential does not depend on
// the width, on its neighbours or on where the run starts: within 1 ulp of
// the correctly rounded value for arguments in [-707, 709]. Outside that
// range (and for NaN) each value takes the scalar path: exp(-0) and exp(0)
// are 1, below -750 the value is 0 (the true value rounds to it), elsewhere
// std::exp.

#include <cstddef>

namespace Ilvex::VectorExp {

// v[0..n) = exp(v[0..n)).
void expInPlace(double* v, std::size_t n);

// The scalar rule of the values outside the vector range.
double scalarExp(double d);

namespace Testing {
enum Level { Baseline = 0, Avx2 = 1, Widest = Avx2 };
// Caps the width the dispatch may pick (Widest: whatever the processor has).
void limitLevel(int level);
// The width the dispatch picks now.
int level();
} // namespace Testing

} // namespace Ilvex::VectorExp
