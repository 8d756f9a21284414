/*
 * Produces the filtered candidates of a PNG row and the numbers that rank them. A caller runs
 * FilterRow, feeds each candidate to CountBytes and passes the histogram to EntropyScore, where a
 * lower score means fewer or more unevenly spread byte values. Filtering reads only the raw
 * current and prior rows, not earlier results, so 16 bytes can be handled at once even when the
 * pixel distance is smaller than 16. The vector paths and the scalar loops must agree byte for
 * byte, ties in Paeth included.
 */
#include "document/fileformat/codecs/PngFilterChoice.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs::PngFilter {

namespace {

// Picks the neighbour nearest to a + b - c; the order of the comparisons settles ties. For a = 10,
// b = 20, c = 10 the estimate is 20, the distances are 10, 0 and 10, and b is returned.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

inline __m128i Abs16(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// Paeth's prediction in 16-bit lanes: ties go to a, then b, then c.
inline __m128i Predict16(__m128i a, __m128i b, __m128i c)
{
    // With p = a + b - c, p - a is b - c, p - b is a - c, and p - c is the sum of both. The inputs
    // are widened bytes, so the values stay within -510 to 510 and fit signed 16-bit lanes.
    const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
    // SSE2 has no 16-bit less-or-equal; min(pa, pb) == pa expresses it and keeps the tie in favour
    // of a. takeB excludes the lanes a has won, so exactly one of the three masks selects each
    // lane.
    const __m128i takeA = _mm_and_si128(_mm_cmpeq_epi16(_mm_min_epi16(pa, pb), pa),
                                        _mm_cmpeq_epi16(_mm_min_epi16(pa, pc), pa));
    const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(_mm_min_epi16(pb, pc), pb));
    const __m128i rest = _mm_andnot_si128(_mm_or_si128(takeA, takeB), c);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)), rest);
}

} // namespace

void FilterRowReference(const std::uint8_t* row, const std::uint8_t* prev, std::int64_t n, std::int64_t d,
                        std::uint8_t* const out[5])
{
    // For a row shorter than a pixel lead is n, so no index i - d is ever formed.
    const std::int64_t lead = std::min(d, n);
    for (std::int64_t i = 0; i < n; ++i) {
        const int x = row[i];
        const int a = i >= lead ? row[i - d] : 0;
        out[0][i] = std::uint8_t(x);
        out[1][i] = std::uint8_t(x - a);
        if (prev) {
            const int b = prev[i];
            const int c = i >= lead ? prev[i - d] : 0;
            out[2][i] = std::uint8_t(x - b);
            out[3][i] = std::uint8_t(x - (a + b) / 2);
            out[4][i] = std::uint8_t(x - Paeth(a, b, c));
        }
    }
}

void FilterRow(const std::uint8_t* row, const std::uint8_t* prev, std::int64_t n, std::int64_t d,
               std::uint8_t* const out[5])
{
    if (n <= 0)
        return;
    const std::int64_t lead = std::min(d, n);
    std::memcpy(out[0], row, std::size_t(n));
    // The first pixel has no left neighbour: its left and upper-left are 0.
    for (std::int64_t i = 0; i < lead; ++i) {
        const int x = row[i];
        out[1][i] = std::uint8_t(x);
        if (prev) {
            const int b = prev[i];
            out[2][i] = std::uint8_t(x - b);
            out[3][i] = std::uint8_t(x - b / 2);
            // With left and upper-left 0, Paeth's estimate is b itself, at distance 0, so the
            // prediction is b and this form equals Up here.
            out[4][i] = std::uint8_t(x - b);
        }
    }
    // From here i >= d holds, which keeps row + i - d and prev + i - d inside their rows. The
    // vector loops stop while 16 whole bytes remain to be read and written; the scalar loops
    // finish the tail.
    std::int64_t i = lead;
    const __m128i one = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    if (!prev) {
        for (; i + 16 <= n; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - d));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + i), _mm_sub_epi8(x, a));
        }
        for (; i < n; ++i)
            out[1][i] = std::uint8_t(row[i] - row[i - d]);
        return;
    }
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - d));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i - d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + i), _mm_sub_epi8(x, a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2] + i), _mm_sub_epi8(x, b));
        // floor((a + b) / 2): the rounded-up average less the odd bit.
        const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[3] + i), _mm_sub_epi8(x, mean));
        const __m128i lo = Predict16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i hi = Predict16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
        // Each prediction is one of a, b and c, hence 0 to 255, so the saturating pack changes
        // nothing; packing lo before hi restores the byte order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[4] + i), _mm_sub_epi8(x, _mm_packus_epi16(lo, hi)));
    }
    for (; i < n; ++i) {
        const int x = row[i], a = row[i - d], b = prev[i], c = prev[i - d];
        out[1][i] = std::uint8_t(x - a);
        out[2][i] = std::uint8_t(x - b);
        out[3][i] = std::uint8_t(x - (a + b) / 2);
        out[4][i] = std::uint8_t(x - Paeth(a, b, c));
    }
}

void CountBytes(const std::uint8_t* bytes, std::int64_t n, std::uint32_t counts[256])
{
    // Four tables, so that runs of one value do not wait on each other's
    // increments.
    std::uint32_t part[4][256] = {};
    std::int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        // Which byte of v lands in which table does not matter, since the four are summed at the
        // end; the result is the same for either host byte order.
        std::memcpy(&v, bytes + i, 8);
        ++part[0][v & 0xFF];
        ++part[1][(v >> 8) & 0xFF];
        ++part[2][(v >> 16) & 0xFF];
        ++part[3][(v >> 24) & 0xFF];
        ++part[0][(v >> 32) & 0xFF];
        ++part[1][(v >> 40) & 0xFF];
        ++part[2][(v >> 48) & 0xFF];
        ++part[3][v >> 56];
    }
    for (; i < n; ++i)
        ++part[0][bytes[i]];
    for (int v = 0; v < 256; ++v)
        counts[v] = part[0][v] + part[1][v] + part[2][v] + part[3][v];
}

float EntropyScore::Reference(const std::uint32_t counts[256], std::int64_t n)
{
    const float total = float(n + 1);
    float h = 0.0f;
    for (int v = 0; v < 256; ++v)
        if (counts[v] != 0) {
            // The counts add up to n while total is n + 1, so p stays below 1 for the row lengths
            // in use. Three equal bytes give p = 0.75 and a score of about 0.216.
            const float p = float(counts[v]) / total;
            h -= p * std::log(p);
        }
    return h;
}

float EntropyScore::operator()(const std::uint32_t counts[256], std::int64_t n)
{
    // A term depends on the count and on the row length, so a new length voids the whole table.
    // Counts index it directly and must therefore not exceed n.
    if (n != length_) {
        length_ = n;
        terms_.assign(std::size_t(n) + 1, 0.0f);
        known_.assign(std::size_t(n) + 1, 0);
    }
    const float total = float(n + 1);
    float h = 0.0f;
    for (int v = 0; v < 256; ++v) {
        const std::uint32_t k = counts[v];
        if (k == 0)
            continue;
        if (!known_[k]) {
            const float p = float(k) / total;
            // The same single-precision expression as in Reference, subtracted in the same order
            // of values; regrouping either one could change the rounding and with it the filter
            // chosen.
            terms_[k] = p * std::log(p);
            known_[k] = 1;
        }
        h -= terms_[k];
    }
    return h;
}

} // namespace Ilvex::Document::FileFormat::Codecs::PngFilter
