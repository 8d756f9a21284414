// The deflate codec checks the Adler-32 trailer itself (zlib's check is
// off): the vector checksum against zlib's adler32 over edge-biased runs
// (all zeros, all 0xFF, lengths around the 16-byte steps and the modulo
// block, continued from any value); strips read in rows of every size give
// their bytes; a trailer that begins in one device read and ends in the
// next is found; a wrong trailer byte fails with zlib's "incorrect data
// check" after every byte of the strip was delivered.

#include "TiffCodecTestSupport.h"

#include "document/fileformat/codecs/Adler32.h"
#include "document/fileformat/codecs/tiff/TiffZipCodec.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace TiffCodecTest;
using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

Bytes Deflate(const Bytes& data, int level)
{
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), level), Z_OK);
    out.resize(size);
    return out;
}

// Rows of rowBytes until the strip ends: the bytes, and the failure.
std::pair<Bytes, std::string> Read(const Bytes& strip, std::int32_t rowBytes, std::size_t total)
{
    Memory m(ToArray(strip));
    auto codec = m.Install<TiffZipCodec>();
    Bytes out;
    std::string error;
    Bytes row(static_cast<std::size_t>(rowBytes), 0);
    try {
        codec->Reset();
        while (out.size() < total) {
            const std::int64_t got = codec->ReadBytes(row.data(), rowBytes);
            out.insert(out.end(), row.begin(), row.begin() + got);
            if (got < rowBytes)
                break;
        }
    } catch (const FileFormatError& e) {
        error = e.Message().toStdString();
        out.insert(out.end(), row.begin(), row.end());
    }
    return {out, error};
}

} // namespace

TEST(TiffZipCheck, VectorAdlerIsZlibs)
{
    std::mt19937 rng(5);
    const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 33, 5535, 5536, 5537, 5552, 5553, 11072, 70001};
    int cases = 0;
    for (const std::size_t n : lengths)
        for (int kind = 0; kind < 3; ++kind)
            for (const std::size_t offset : {0, 3}) {
                Bytes data(n + offset + 1);
                for (auto& b : data)
                    b = kind == 0 ? 0 : kind == 1 ? 0xFF : std::uint8_t(rng() % 3 == 0 ? 0xFF : rng());
                for (const std::uint32_t start : {1u, (65520u << 16) | 65520u, (std::uint32_t(rng() % 65521) << 16) | 7u}) {
                    const std::uint32_t want =
                        std::uint32_t(adler32(start, data.data() + offset, uInt(n)));
                    ASSERT_EQ(Adler32(start, data.data() + offset, n), want) << n << " kind " << kind;
                    ++cases;
                }
            }
    EXPECT_EQ(cases, 14 * 3 * 2 * 3);
}

TEST(TiffZipCheck, StripsReadInRowsOfAnySize)
{
    for (const int level : {0, 1, 6, 9})
        for (const std::size_t n : {std::size_t(1), std::size_t(4096), std::size_t(200003)}) {
            const Bytes data = Noise(n, unsigned(n + level), level == 0 ? 256 : 7);
            const Bytes strip = Deflate(data, level);
            for (const std::int32_t row : {1, 7, 12000, 65536, 300000}) {
                const auto [bytes, error] = Read(strip, row, n);
                EXPECT_EQ(error, "") << level << " " << n << " " << row;
                EXPECT_EQ(bytes, data) << level << " " << n << " " << row;
            }
        }
}

TEST(TiffZipCheck, ATrailerAcrossTwoReadsAndAWrongOne)
{
    // Stored blocks: 65527 bytes make a stream of 65538, whose trailer
    // begins two bytes before the end of the codec's first 64 KiB read.
    for (std::size_t n = 65523; n <= 65529; ++n) {
        const Bytes data = Noise(n, unsigned(n));
        const Bytes strip = Deflate(data, 0);
        const auto [bytes, error] = Read(strip, std::int32_t(n) + 1, n);
        EXPECT_EQ(error, "") << n;
        EXPECT_EQ(bytes, data) << n;
        for (std::size_t k = 1; k <= 4; ++k) {
            Bytes damaged = strip;
            damaged[damaged.size() - k] ^= 0x10;
            const auto [got, message] = Read(damaged, std::int32_t(n) + 1, n);
            EXPECT_EQ(message, "incorrect data check") << n << " byte " << k;
            ASSERT_GE(got.size(), n);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), got.begin())) << n << " byte " << k;
        }
    }
}
