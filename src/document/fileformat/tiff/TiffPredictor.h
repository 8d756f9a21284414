#pragma once

// Undoing the predictors of TIFF rows in a raw strip row or tile, as the
// decoders of libtiff do, before any sample is placed. Every reader takes
// its rows through here, so strips and tiles, chunky and planar data and
// the direct and preview readers restore the same samples.
//
// Predictor 2 (horizontal differencing) on whole samples of 1, 2, 3, 4 or 8
// bytes, already in host order (the typed reads have swapped them): each
// sample is the unsigned integer sum, wrapping at its width, of itself and
// the sample stride places before it in the row. Floating-point samples are
// summed as the integers of their bit patterns, as libtiff does.
//
// Predictor 3 (floating point) on the row's bytes as the codec delivered
// them, unswapped: the bytes are summed with the same stride, then the row
// holds byte planes, the most significant bytes of all its samples first,
// whatever the file's byte order; the samples are put back together from
// them in host order (3-byte samples least significant byte first).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {

struct TiffRowLayout {
    // Bytes of one sample: 1, 2, 3, 4 or 8.
    int sampleBytes = 1;
    // Samples in one row, and the distance of a sample from its predecessor
    // (SamplesPerPixel for chunky data, 1 for a sample plane).
    std::size_t rowSamples = 0;
    std::size_t stride = 1;
};

// Restores rows whole rows, back to back from data.
void UndoHorizontalDifferencing(void* data, std::size_t rows, const TiffRowLayout& layout);
// scratch is a buffer the call may resize (one row).
void UndoFloatingPointPredictor(void* data, std::size_t rows, const TiffRowLayout& layout,
                                std::vector<std::uint8_t>& scratch);

} // namespace Ilvex::Document::FileFormat
