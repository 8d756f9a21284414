#pragma once

// What the combine functions of every blend mode share: the check of the
// sample types a kernel can serve and the one report of a missing kernel.

namespace Ilvex::Document {

// Whether a kernel factory can serve the code: 8-bit, 16-bit or float
// samples. Mixed colour channels (code 0) and double samples cannot.
constexpr bool IsKernelSampleType(int type)
{
    return type == -1 || type == -2 || type == -3;
}

// An opacity the kernels can take: NaN counts as 0 (nothing composited).
inline float SanitizedOpacity(float opacity)
{
    return opacity == opacity ? opacity : 0.0f;
}

// Logs in "lib.doc", once per function and set of codes for the life of the
// process, that no kernel serves the sample types and the layer is left out.
// Safe to call from several threads.
void ReportMissingKernel(const char* function, int out, int x1, int a1, int x2, int a2, int x3 = 0);

} // namespace Ilvex::Document
