#pragma once

// The writing state of the TIFF JPEG codec: encoding tables, the band of
// rows not yet coded, the entropy coder's bit buffer and its output bytes.

#include <array>
#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

// The encoder's forward DCT of one block of level-shifted samples (natural
// order in, natural order out); the reference form is the plain one the
// fast form must equal bit for bit.
void ForwardDct(const float f[64], float out[64]);
void ForwardDctReference(const float f[64], float out[64]);
// The same sums eight lanes at a time, for processors with AVX2
// (DataStorage::canUseWideRows).
void ForwardDctWide(const float f[64], float out[64]);

// A Huffman table for encoding: per symbol its code and code length (0: no
// code).
struct JpegEncodingTable {
    std::array<std::uint32_t, 256> code{};
    std::array<std::uint8_t, 256> length{};
};

namespace Testing {
// True codes every block with the encoder's first, one-coefficient-at-a-time
// form, kept as the reference of the faster one (tests only).
void useReferenceJpegBlocks(bool reference);
} // namespace Testing

struct JpegEncoderState {
    // DC 0, DC 1, AC 0, AC 1.
    std::array<JpegEncodingTable, 4> tables;
    // The same tables as one word per symbol, code << 8 | length (0: no
    // code), for the block coder.
    std::array<std::array<std::uint32_t, 256>, 4> packedTables{};
    std::uint32_t components = 1;
    // Per component: sampling factors and table selectors.
    std::array<std::uint8_t, 4> h{};
    std::array<std::uint8_t, 4> v{};
    std::array<std::uint8_t, 4> quant{};
    std::array<std::uint8_t, 4> dc{};
    std::array<std::uint8_t, 4> ac{};
    std::uint32_t hmax = 1;
    std::uint32_t vmax = 1;
    // Three components taken as R, G, B and stored as YCbCr. Without it
    // every component is coded as it comes, unsubsampled (gray, CMYK, Lab).
    bool ycbcr = false;
    // An Adobe segment saying "no transform": three untransformed components
    // would otherwise be read as YCbCr.
    bool adobeNoTransform = false;

    // Block geometry of the current strip or tile.
    std::uint32_t width = 0;
    std::uint32_t rows = 0;
    std::uint32_t rowBytes = 0;

    // 8 x vmax rows of mcus x 8 x hmax pixels, interleaved.
    std::vector<std::uint8_t> band;
    std::size_t bandRowLength = 0;
    std::uint32_t bandRows = 8;
    // Rows stored in the band, and rows of the block taken so far.
    std::uint32_t bandFill = 0;
    std::uint32_t nextRow = 0;
    bool bandPending = false;

    // The two quantisation tables as divisors in natural order.
    std::array<std::array<float, 64>, 2> divisors{};

    // The transform this processor runs (ForwardDct or ForwardDctWide).
    void (*dct)(const float*, float*) = nullptr;
    // The processor has AVX2: transform, quantisation and the colour
    // conversion of 2 x 2 subsampled RGB run eight lanes at a time.
    bool wide = false;

    std::array<std::int32_t, 4> predictors{};
    std::uint32_t bitBuffer = 0;
    std::int32_t bitCount = 0;
    // Bytes waiting for the stream, flushed in chunks.
    std::vector<std::uint8_t> out;
    // The block coder's output before it joins out: room for a band's worth
    // of blocks between two checks.
    std::vector<std::uint8_t> coded;
};

} // namespace Ilvex::Document::FileFormat::Codecs
