// The PNG writer's filter choice: the fast filtered forms of a row equal the
// plain ones byte for byte, and the cached entropy score equals the direct
// sum, over seeded rows biased to the edges (0 and 255, runs, every pixel
// distance of the formats, lengths around the vector width, rows shorter
// than a pixel).

#include "document/fileformat/codecs/PngFilterChoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

std::vector<std::uint8_t> Row(std::mt19937& random, std::int64_t n)
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(n));
    std::uniform_int_distribution<int> kind(0, 5);
    for (auto& v : row) {
        switch (kind(random)) {
        case 0: v = 0; break;
        case 1: v = 255; break;
        case 2: v = std::uint8_t(random() & 1 ? 1 : 254); break;
        case 3: v = 128; break;
        default: v = std::uint8_t(random()); break;
        }
    }
    return row;
}

TEST(PngFilterChoice, FastFormsEqualThePlainOnes)
{
    std::mt19937 random(17);
    for (const std::int64_t d : {1, 2, 3, 4, 6, 8}) {
        for (const std::int64_t n : {0, 1, 2, 5, 15, 16, 17, 31, 33, 48, 100, 257, 1203}) {
            for (const bool withPrevious : {false, true}) {
                const auto row = Row(random, n);
                const auto prev = Row(random, n);
                std::vector<std::uint8_t> fast(5 * std::size_t(n) + 5, 0xAA), plain(5 * std::size_t(n) + 5, 0xAA);
                std::uint8_t* const f[5] = {fast.data(), fast.data() + n + 1, fast.data() + 2 * (n + 1),
                                            fast.data() + 3 * (n + 1), fast.data() + 4 * (n + 1)};
                std::uint8_t* const p[5] = {plain.data(), plain.data() + n + 1, plain.data() + 2 * (n + 1),
                                            plain.data() + 3 * (n + 1), plain.data() + 4 * (n + 1)};
                PngFilter::FilterRow(row.data(), withPrevious ? prev.data() : nullptr, n, d, f);
                PngFilter::FilterRowReference(row.data(), withPrevious ? prev.data() : nullptr, n, d, p);
                ASSERT_EQ(fast, plain) << "d " << d << " n " << n << " previous " << withPrevious;
            }
        }
    }
}

TEST(PngFilterChoice, CountsAndCachedScoresEqualTheDirectOnes)
{
    std::mt19937 random(29);
    PngFilter::EntropyScore score;
    for (const std::int64_t n : {1, 7, 8, 9, 640, 640, 641, 12000, 12000}) {
        for (int round = 0; round < 3; ++round) {
            const auto bytes = Row(random, n);
            std::uint32_t counts[256];
            PngFilter::CountBytes(bytes.data(), n, counts);
            std::uint32_t direct[256] = {};
            for (const std::uint8_t v : bytes)
                ++direct[v];
            ASSERT_EQ(std::memcmp(counts, direct, sizeof counts), 0) << n;
            const float a = score(counts, n), b = PngFilter::EntropyScore::Reference(counts, n);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << n;
        }
    }
}

} // namespace
