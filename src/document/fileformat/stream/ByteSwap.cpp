/*
 * Reverses the bytes of each array element in place, so applying it twice restores the data. The
 * entry point picks a routine by element width. Widths 2, 4 and 8 share a template that swaps
 * pairs of SSE2 vectors where available and finishes the remainder with scalar swaps. Nothing is
 * allocated and no state is kept.
 */
#include "document/fileformat/stream/ByteSwap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::Document::FileFormat {

namespace {

#if defined(__SSE2__)
// The bytes of each 16-bit lane swapped.
inline __m128i SwapLanes16(__m128i v)
{
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

template <std::size_t Width>
inline __m128i SwapVector(__m128i v)
{
    if constexpr (Width == 2) {
        return SwapLanes16(v);
    } else if constexpr (Width == 4) {
        // 0xB1 exchanges the 16-bit halves of each dword: bytes 0 1 2 3 become 2 3 0 1, and the
        // lane swap then gives 3 2 1 0.
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
        return SwapLanes16(v);
    } else {
        // 0x1B reverses the four 16-bit lanes in each half of the vector, so the lane swap
        // completes an 8-byte reversal.
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
        return SwapLanes16(v);
    }
}
#endif

template <std::size_t Width>
void ReverseFixed(unsigned char* bytes, std::size_t count)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    constexpr std::size_t perVector = 16 / Width;
    // Each pass takes 32 bytes. With Width 2 and count 19, one pass swaps 16 elements and the
    // scalar loop the last 3.
    for (; i + 2 * perVector <= count; i += 2 * perVector) {
        unsigned char* at = bytes + i * Width;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), SwapVector<Width>(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), SwapVector<Width>(b));
    }
#endif
    for (; i < count; ++i) {
        unsigned char* at = bytes + i * Width;
        if constexpr (Width == 2) {
            std::uint16_t v;
            // memcpy keeps the access valid when the data is not aligned for the type.
            std::memcpy(&v, at, 2);
            v = __builtin_bswap16(v);
            std::memcpy(at, &v, 2);
        } else if constexpr (Width == 4) {
            std::uint32_t v;
            std::memcpy(&v, at, 4);
            v = __builtin_bswap32(v);
            std::memcpy(at, &v, 4);
        } else {
            std::uint64_t v;
            std::memcpy(&v, at, 8);
            v = __builtin_bswap64(v);
            std::memcpy(at, &v, 8);
        }
    }
}

} // namespace

void ReverseElementBytes(void* data, std::size_t count, std::size_t width)
{
    auto* bytes = static_cast<unsigned char*>(data);
    switch (width) {
    case 0:
    case 1:
        return;
    case 2:
        ReverseFixed<2>(bytes, count);
        return;
    case 4:
        ReverseFixed<4>(bytes, count);
        return;
    case 8:
        ReverseFixed<8>(bytes, count);
        return;
    case 3:
        // The middle byte of a triple stays where it is.
        for (std::size_t i = 0; i < count; ++i)
            std::swap(bytes[3 * i], bytes[3 * i + 2]);
        return;
    default:
        for (std::size_t i = 0; i < count; ++i)
            std::reverse(bytes + i * width, bytes + (i + 1) * width);
        return;
    }
}

} // namespace Ilvex::Document::FileFormat
