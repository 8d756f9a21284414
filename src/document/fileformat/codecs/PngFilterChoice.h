#pragma once

// The PNG writer's choice of row filter: the five filtered forms of a row
// (None, Sub, Up, Average, Paeth) and the byte entropy that ranks them. The
// plain forms are kept beside the fast ones as their reference: both must
// give the same bytes and the same choice.

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs::PngFilter {

// out[0..4] receive n bytes each: the row filtered five ways with pixel
// distance d (at least 1). Without a prior row (prev null) only None and
// Sub are written. A row shorter than one pixel filters only the bytes it
// has.
void FilterRowReference(const std::uint8_t* row, const std::uint8_t* prev, std::int64_t n, std::int64_t d,
                        std::uint8_t* const out[5]);
void FilterRow(const std::uint8_t* row, const std::uint8_t* prev, std::int64_t n, std::int64_t d,
               std::uint8_t* const out[5]);

// How often each byte value occurs among n bytes.
void CountBytes(const std::uint8_t* bytes, std::int64_t n, std::uint32_t counts[256]);

// The entropy score of a byte histogram over a row of n bytes (the filter
// byte included in the total): the sum, value by value in increasing
// order, of p log p in single precision. The cache remembers the terms of
// the counts seen for the row length last asked.
class EntropyScore {
public:
    float operator()(const std::uint32_t counts[256], std::int64_t n);
    static float Reference(const std::uint32_t counts[256], std::int64_t n);

private:
    std::int64_t length_ = -1;
    std::vector<float> terms_;
    std::vector<std::uint8_t> known_;
};

} // namespace Ilvex::Document::FileFormat::Codecs::PngFilter
