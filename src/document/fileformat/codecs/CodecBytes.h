#pragma once

// Byte-order helpers the codecs share: reversing the bytes of whole
// elements, in place or into a scratch copy.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

template <class T>
inline T ReversedBytes(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Reverses each of the first `elements` elements of width bytes at data.
inline void ReverseElements(void* data, std::int64_t elements, int width)
{
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::int64_t i = 0; i < elements; ++i)
        std::reverse(bytes + i * width, bytes + (i + 1) * width);
}

// The elements as they go to a stream of the other byte order: a reversed
// copy in scratch, or the caller's buffer itself when nothing changes.
template <class T>
inline const T* InStreamOrder(const T* values, std::int64_t count, bool swap, std::vector<T>& scratch)
{
    if (!swap || count <= 0)
        return values;
    scratch.resize(std::size_t(count));
    for (std::int64_t i = 0; i < count; ++i)
        scratch[std::size_t(i)] = ReversedBytes(values[i]);
    return scratch.data();
}

} // namespace Ilvex::Document::FileFormat::Codecs
