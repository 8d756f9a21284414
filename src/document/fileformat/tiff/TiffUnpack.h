#pragma once

// Samples of 1 to 15 bits packed end to end, most significant bit first:
// sample k occupies the N bits from bit k x N on, counted from the most
// significant bit of byte 0. Every row starts on a byte boundary, so eight
// samples fill exactly N bytes.
//
// The readers keep one spare zero byte behind each row or tile buffer: the
// window that holds a sample is read whole, and for the last sample of a
// row it may take that spare byte (never more than one past the data).

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat {

// Sample k of width N (1 to 15) from a packed buffer. The window is two
// bytes where every phase of k fits into 16 bits (N up to 10, and 12) and
// three bytes otherwise; the sample is that big-endian window shifted right
// so that its last bit lands at bit 0, then masked to N bits. The bit
// position is formed in 64 bits, so no index wraps.
template <int N>
inline std::uint32_t UnpackPacked(const std::uint8_t* data, std::uint64_t k)
{
    static_assert(N >= 1 && N <= 15);
    const std::uint64_t bit = k * std::uint64_t(N);
    const std::uint8_t* p = data + (bit >> 3);
    const unsigned offset = unsigned(bit & 7);
    constexpr std::uint32_t mask = (std::uint32_t(1) << N) - 1;
    // The largest bit offset a sample of width N starts at is 8 - gcd(N, 8).
    constexpr unsigned gcd = (N % 8 == 0) ? 8 : (N % 4 == 0) ? 4 : (N % 2 == 0) ? 2 : 1;
    if constexpr (N + 8 - gcd <= 16) {
        const std::uint32_t window = (std::uint32_t(p[0]) << 8) | p[1];
        return (window >> (16 - N - offset)) & mask;
    } else {
        const std::uint32_t window = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        return (window >> (24 - N - offset)) & mask;
    }
}

// The 11-, 13- and 15-bit samples of a decoded row or tile. Three bytes are
// always read from byte (N x k) / 8 on, so the buffer needs one readable byte
// behind its last byte of sample bits.
std::uint16_t UnpackBits11(const std::vector<std::uint8_t>& buffer, std::uint32_t k);
std::uint16_t UnpackBits13(const std::vector<std::uint8_t>& buffer, std::uint32_t k);
std::uint16_t UnpackBits15(const std::vector<std::uint8_t>& buffer, std::uint32_t k);

} // namespace Ilvex::Document::FileFormat
