// The 11-, 13- and 15-bit unpackers against a reader that takes one bit at a
// time, over random buffers and at every phase of the sample index.

#include "document/fileformat/tiff/TiffUnpack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace Ilvex::Document::FileFormat;

namespace {

std::uint32_t BitBySample(const std::vector<std::uint8_t>& data, int bits, std::uint32_t k)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bits; ++i) {
        const std::uint64_t bit = std::uint64_t(k) * bits + i;
        value = (value << 1) | ((data[bit / 8] >> (7 - bit % 8)) & 1);
    }
    return value;
}

using Unpacker = std::uint16_t (*)(const std::vector<std::uint8_t>&, std::uint32_t);

struct Case {
    int bits;
    Unpacker unpack;
};

const Case kCases[] = {{11, UnpackBits11}, {13, UnpackBits13}, {15, UnpackBits15}};

} // namespace

TEST(TiffUnpack, MatchesBitReaderAtEveryPhase)
{
    std::mt19937 rng(7);
    for (const Case& c : kCases)
        for (int round = 0; round < 20; ++round) {
            // Whole rows of 1 to 40 samples plus the spare zero byte.
            const std::uint32_t samples = 1 + rng() % 40;
            std::vector<std::uint8_t> data((samples * c.bits + 7) / 8 + 1);
            for (std::size_t i = 0; i + 1 < data.size(); ++i)
                data[i] = std::uint8_t(rng());
            for (std::uint32_t k = 0; k < samples; ++k)
                ASSERT_EQ(c.unpack(data, k), BitBySample(data, c.bits, k))
                    << c.bits << " bits, sample " << k << " (phase " << k % 8 << ")";
        }
}

TEST(TiffUnpack, LeadingBitAndAllOnes)
{
    for (const Case& c : kCases) {
        std::vector<std::uint8_t> first(c.bits + 1, 0);
        first[0] = 0x80;
        EXPECT_EQ(c.unpack(first, 0), 1u << (c.bits - 1));
        EXPECT_EQ(c.unpack(first, 1), 0u);
        // Eight samples fill N bytes exactly; sample 8 starts at byte N.
        std::vector<std::uint8_t> ones(2 * c.bits + 1, 0);
        for (int i = 0; i < c.bits; ++i)
            ones[i] = 0xFF;
        for (std::uint32_t k = 0; k < 8; ++k)
            EXPECT_EQ(c.unpack(ones, k), (1u << c.bits) - 1) << c.bits << " bits, sample " << k;
        EXPECT_EQ(c.unpack(ones, 8), 0u);
        ones[c.bits] = 0x80;
        EXPECT_EQ(c.unpack(ones, 8), 1u << (c.bits - 1));
    }
}

// The last sample of a row whose bits end in the last data byte: the third
// byte read is the spare byte, whose content does not change the sample.
TEST(TiffUnpack, SpareByteDoesNotLeakIntoLastSample)
{
    for (const Case& c : kCases) {
        std::vector<std::uint8_t> data(c.bits + 1, 0xFF);
        const std::uint16_t last = c.unpack(data, 7);
        data[c.bits] = 0x00;
        EXPECT_EQ(c.unpack(data, 7), last);
        EXPECT_EQ(last, (1u << c.bits) - 1);
    }
}
