/*
 * Restores predictor-coded TIFF rows in place, each row on its own, so no sum crosses a row
 * boundary. Integer rows need one running sum, with the sample width choosing the element type.
 * Floating-point rows are summed as bytes first and only then regrouped from byte planes into
 * samples, using the caller's scratch buffer.
 */
#include "document/fileformat/tiff/TiffPredictor.h"

#include <bit>
#include <cstring>

namespace Ilvex::Document::FileFormat {

namespace {

// Goes left to right because samples[i - stride] must already be restored when it is added. The
// cast back to T gives the wrap: for bytes, 250 + 10 becomes 4.
template <class T>
void SumRows(T* samples, std::size_t rows, std::size_t count, std::size_t stride)
{
    for (std::size_t row = 0; row < rows; ++row, samples += count)
        for (std::size_t i = stride; i < count; ++i)
            samples[i] = T(samples[i] + samples[i - stride]);
}

// 3-byte samples, least significant byte first, wrapping at 2^24.
void SumTripleRows(std::uint8_t* bytes, std::size_t rows, std::size_t count, std::size_t stride)
{
    const auto value = [](const std::uint8_t* b) {
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16;
    };
    for (std::size_t row = 0; row < rows; ++row, bytes += 3 * count)
        for (std::size_t i = stride; i < count; ++i) {
            std::uint8_t* b = bytes + 3 * i;
            // The sum of two 24-bit values fits in 32 bits, and storing three bytes drops the
            // carry: 0xFFFFFF + 2 leaves 1.
            const std::uint32_t sum = value(b) + value(b - 3 * stride);
            b[0] = std::uint8_t(sum);
            b[1] = std::uint8_t(sum >> 8);
            b[2] = std::uint8_t(sum >> 16);
        }
}

} // namespace

void UndoHorizontalDifferencing(void* data, std::size_t rows, const TiffRowLayout& layout)
{
    const std::size_t count = layout.rowSamples;
    const std::size_t stride = layout.stride;
    // With a stride of 0 each sample would be added to itself, so the data stays as it is.
    if (stride == 0)
        return;
    switch (layout.sampleBytes) {
    case 1:
        SumRows(static_cast<std::uint8_t*>(data), rows, count, stride);
        break;
    case 2:
        SumRows(static_cast<std::uint16_t*>(data), rows, count, stride);
        break;
    case 3:
        SumTripleRows(static_cast<std::uint8_t*>(data), rows, count, stride);
        break;
    case 4:
        SumRows(static_cast<std::uint32_t*>(data), rows, count, stride);
        break;
    case 8:
        SumRows(static_cast<std::uint64_t*>(data), rows, count, stride);
        break;
    default:
        break;
    }
}

void UndoFloatingPointPredictor(void* data, std::size_t rows, const TiffRowLayout& layout,
                                std::vector<std::uint8_t>& scratch)
{
    const std::size_t width = std::size_t(layout.sampleBytes);
    const std::size_t count = layout.rowSamples;
    const std::size_t bytes = count * width;
    const std::size_t stride = layout.stride;
    if (stride == 0 || bytes == 0)
        return;
    scratch.resize(bytes);
    // Where the k-th most significant byte of a sample goes: 3-byte samples
    // are held least significant byte first, the others in host order.
    std::size_t place[8];
    // For width 4 on a little-endian host this gives 3, 2, 1, 0. The width must not exceed the 8
    // entries.
    for (std::size_t k = 0; k < width; ++k)
        place[k] = width == 3 || std::endian::native == std::endian::little ? width - 1 - k : k;
    auto* row = static_cast<std::uint8_t*>(data);
    for (std::size_t r = 0; r < rows; ++r, row += bytes) {
        // The stride counts bytes here, and the sum runs on across plane boundaries.
        for (std::size_t i = stride; i < bytes; ++i)
            row[i] = std::uint8_t(row[i] + row[i - stride]);
        // The planes are read from a copy, since writing samples into the row overwrites plane
        // bytes still needed.
        std::memcpy(scratch.data(), row, bytes);
        for (std::size_t k = 0; k < width; ++k) {
            // With 2 samples of width 4, row byte 1 is the top byte of sample 1 and lands at
            // offset 7 on a little-endian host.
            const std::uint8_t* plane = scratch.data() + k * count;
            std::uint8_t* out = row + place[k];
            for (std::size_t i = 0; i < count; ++i, out += width)
                *out = plane[i];
        }
    }
}

} // namespace Ilvex::Document::FileFormat
