// The 11-, 13- and 15-bit unpackers against a reader that takes one bit at a
// time, over random buffers and at every phase of the sample index; the
// 12-bit run unpacker against the per-sample rule.

#include "document/fileformat/tiff/TiffSampleRuns.h"
#include "document/fileformat/tiff/TiffUnpack.h"

#include "datastorage/base/SimdLevel.h"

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

// Rows of 12-bit samples unpacked, widened and split into spans at once,
// with and without the vector steps (streamed into aligned spans or not)
// and with each row's further bytes readable or not, against the per-sample
// rule of the 12-bit policy; nothing is written between or past the spans.
TEST(TiffUnpack, TwelveBitRowsEqualThePerSampleRule)
{
    using namespace Ilvex::Document::FileFormat::TiffDirectDetail;
    struct Restore {
        ~Restore() { Ilvex::DataStorage::Testing::overrideSimdLevel(-1); }
    } restore;
    std::mt19937 rng(12);
    for (const int level : {-1, 0}) {
        Ilvex::DataStorage::Testing::overrideSimdLevel(level);
        for (std::size_t count = 0; count < 150; ++count)
            for (const std::size_t extra : {std::size_t(0), std::size_t(1), std::size_t(4), std::size_t(40)})
                for (const std::size_t span : {std::size_t(8), std::size_t(32), std::size_t(64), std::size_t(200)})
                    for (const std::size_t rows : {std::size_t(1), std::size_t(3)}) {
                        const std::size_t own = (count * 12 + 7) / 8;
                        const std::size_t inStride = own + extra;
                        const std::size_t spans = std::max<std::size_t>(1, (count + span - 1) / span);
                        // Span rows of span + 8 elements, 16-byte aligned, one
                        // span's rows after another (spans offset by 1 to 8
                        // elements when extra is odd: unaligned).
                        const std::size_t outStride = span + 8;
                        const std::size_t shift = extra % 2 ? 1 + extra % 8 : 0;
                        std::vector<std::uint8_t> data(inStride * rows);
                        for (auto& b : data) {
                            const unsigned pick = rng() % 6;
                            b = std::uint8_t(pick == 0 ? 0 : pick == 1 ? 0xFF : rng());
                        }
                        alignas(16) static std::uint16_t out[4 * 1024];
                        std::fill(std::begin(out), std::end(out), std::uint16_t(0xBEEF));
                        std::vector<std::uint16_t*> outs;
                        for (std::size_t k = 0; k < spans; ++k)
                            outs.push_back(out + shift + k * outStride * rows);
                        UnpackRows12Spans(data.data(), inStride, count, rows, outs.data(), outStride, span, inStride);
                        for (std::size_t r = 0; r < rows; ++r)
                            for (std::size_t k = 0; k < spans; ++k)
                                for (std::size_t e = 0; e < outStride; ++e) {
                                    const std::size_t i = k * span + e;
                                    const std::uint16_t got = outs[k][r * outStride + e];
                                    if (e < span && i < count)
                                        ASSERT_EQ(got, PackedDepth<12>::Color(
                                                           UnpackPacked<12>(data.data() + r * inStride, i)))
                                            << "level " << level << ", " << count << " samples, spans of " << span
                                            << ", row " << r << " sample " << i << ", " << extra << " bytes more";
                                    else
                                        ASSERT_EQ(got, 0xBEEF) << count << " samples, spans of " << span << ", row "
                                                               << r << " element " << e << " of span " << k;
                                }
                    }
    }
}
