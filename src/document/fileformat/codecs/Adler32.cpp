#include "document/fileformat/codecs/Adler32.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

constexpr std::uint32_t kBase = 65521;
// The most bytes whose sums stay within 32 bits before the modulo (and a
// multiple of 16).
constexpr std::size_t kBlock = 5536;

#if defined(__SSE2__)
inline std::uint32_t Sum32(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
    return std::uint32_t(_mm_cvtsi128_si32(v));
}
#endif

} // namespace

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size)
{
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    while (size > 0) {
        std::size_t n = std::min(size, kBlock);
        size -= n;
#if defined(__SSE2__)
        // Over 16-byte chunks c of the block: a gains the chunk sums; b gains
        // 16 times every chunk sum for each later chunk, plus the chunk's
        // bytes weighted 16 down to 1, plus n times the a it started with.
        const std::size_t chunks = n / 16;
        if (chunks > 0) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            __m128i sums = zero;     // chunk sums so far
            __m128i earlier = zero;  // the chunk sums so far, once per chunk
            __m128i weighted = zero; // the weighted bytes
            for (std::size_t c = 0; c < chunks; ++c, data += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
                earlier = _mm_add_epi32(earlier, sums);
                sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
            }
            const std::size_t bytes = chunks * 16;
            b = std::uint32_t((std::uint64_t(b) + std::uint64_t(a) * bytes + 16 * std::uint64_t(Sum32(earlier)) +
                               Sum32(weighted)) %
                              kBase);
            a = std::uint32_t((std::uint64_t(a) + Sum32(sums)) % kBase);
            n -= bytes;
        }
#endif
        for (; n > 0; --n) {
            a += *data++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    return (b << 16) | a;
}

} // namespace Ilvex::Document::FileFormat::Codecs
