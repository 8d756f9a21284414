#pragma once

// The one switch of the adjustment rows that also have an AVX2 form (Black &
// White, Brightness/Contrast, Hue/Saturation's range rows), picked at run
// time.

namespace Ilvex::Document {

namespace AdjustKernels {
// The processor has AVX2 and the tests have not withheld the wide rows.
bool WideRowsAllowed();
// WideRowsAllowed and the processor has FMA too, for the rows built with
// fused lane operations (LaneOps8.inc).
bool WideFusedRowsAllowed();
} // namespace AdjustKernels

namespace Testing {
// Whether those rows may take eight pixels (Brightness/Contrast's integer
// rows sixteen samples) at a time where the processor allows (true at
// start); false keeps them to their SSE2 width, for the tests.
void AllowWideAdjustmentRows(bool allow);
} // namespace Testing

} // namespace Ilvex::Document
