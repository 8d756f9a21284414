#pragma once

// The Bayer operation on planar rows, a vector of columns at a time: the
// path RawDeMosaicBayer takes for the four regular 2 x 2 patterns on a plane
// whose Red, Green and Blue channels are float. Same stages, same order of
// operations as the interleaved reference, hence the same bits.

#include <QByteArray>

namespace Ilvex::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Ilvex::DataStorage

namespace Ilvex::Document::FileFormat::BayerRows {

// Which rows RawDeMosaicBayer runs: the widest vectors the processor has
// (AVX2 or SSE2), SSE2 ones, or the interleaved reference, one pixel at a
// time (the path of every other pattern).
enum class Path { Best, Sse2, Reference };

// For tests that compare the paths; process-wide, not for concurrent use.
void SetPathForTesting(Path path);
Path PathForTesting();

// Whether the pattern (16 bytes, the RawDeMosaicBayer form) is one of the
// four 2 x 2 Bayer cells repeated.
bool IsRegularPattern(const QByteArray& cfaPattern);

// Runs the planar rows, AVX2 ones when wide is true; false (plane
// untouched) when the pattern is not regular or Red, Green or Blue is
// missing or not float. The plane is at least 8 x 8.
bool Run(DataStorage::PixelPlane& plane, const QByteArray& cfaPattern, DataStorage::ProgressData* progress,
         bool wide);

} // namespace Ilvex::Document::FileFormat::BayerRows
