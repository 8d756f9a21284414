// The scan for colour filter patterns LibRaw cannot read safely.

#include "document/fileformat/raw/LibRawCompat.h"

#include <emmintrin.h>

#include <cstdint>

namespace Ilvex::Document::FileFormat::LibRawCompat {

namespace {

constexpr std::uint16_t kRepeatPatternDim = 33421;
constexpr std::uint16_t kCfaPattern = 33422;
constexpr std::uint16_t kKodakCfaPattern = 64777;
constexpr int kEntrySize = 12;

std::uint16_t read16(const unsigned char* p, bool big)
{
    return big ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
}

std::uint32_t read32(const unsigned char* p, bool big)
{
    return big ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
               : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The entry at p announces the 6 x 6 repeat size: two shorts, 6 and 6.
bool isSixBySix(const unsigned char* p, bool big)
{
    return read16(p, big) == kRepeatPatternDim && read16(p + 2, big) == 3 && read32(p + 4, big) == 2 &&
           read16(p + 8, big) == 6 && read16(p + 10, big) == 6;
}

// Whether the entry at p is a 36-byte pattern the library reads unsafely.
bool isUnsafePattern(const unsigned char* bytes, std::int64_t i)
{
    const unsigned char* p = bytes + i;
    for (const bool big : {false, true}) {
        const std::uint16_t tag = read16(p, big);
        if ((tag != kCfaPattern && tag != kKodakCfaPattern) || read32(p + 4, big) != 36)
            continue;
        // Entries are sorted by tag, so the repeat size, when there is
        // one, is the entry just before the pattern; the library reads
        // the Kodak tag the unsafe way whatever came before.
        if (tag == kCfaPattern && i >= kEntrySize && isSixBySix(p - kEntrySize, big))
            continue;
        return true;
    }
    return false;
}

} // namespace

// Both tags have the high byte 0x82 or 0xFD, so an entry can start only at
// such a byte or just before one: the scan looks for those bytes 16 at a
// time and tests the (at most two) positions each one allows.
bool HasUnterminatedCfaPattern(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const std::int64_t size = data.size();
    const auto test = [&](std::int64_t i) { return i >= 0 && i + kEntrySize <= size && isUnsafePattern(bytes, i); };
    const __m128i a = _mm_set1_epi8(char(0x82));
    const __m128i b = _mm_set1_epi8(char(0xFD));
    std::int64_t block = 0;
    for (; block + 16 <= size; block += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + block));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b))));
        while (mask) {
            const std::int64_t j = block + __builtin_ctz(mask);
            mask &= mask - 1;
            if (test(j - 1) || test(j))
                return true;
        }
    }
    for (std::int64_t j = block; j < size; ++j)
        if ((bytes[j] == 0x82 || bytes[j] == 0xFD) && (test(j - 1) || test(j)))
            return true;
    return false;
}

} // namespace Ilvex::Document::FileFormat::LibRawCompat
