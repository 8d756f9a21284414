#pragma once

// Scratch arrays of the morphology filters are counted in 64 bits and must
// fit a signed 32-bit count; a larger one fails before anything is written.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace Ilvex::DataStorage {

inline std::size_t checkedScratchCount(int64_t count)
{
    if (count < 0 || count > int64_t(INT32_MAX))
        throw std::length_error("cannot create std::vector larger than max_size()");
    return std::size_t(count);
}

// The count of a rows x columns scratch area, refused the same way, without
// multiplying sides whose product would not fit in 64 bits.
inline std::size_t checkedScratchCount(int64_t rows, int64_t columns)
{
    if (rows < 0 || columns < 0 || (rows != 0 && columns > int64_t(INT32_MAX) / rows))
        throw std::length_error("cannot create std::vector larger than max_size()");
    return checkedScratchCount(rows * columns);
}

} // namespace Ilvex::DataStorage
