// The LZW decoder against the one it replaced (TiffLzwReference.h), byte for
// byte: seeded strips of every compressibility in both bit orders, with and
// without clear codes (a table that stays full), long runs (strings of
// thousands of bytes, codes naming the entry being defined), read in pieces
// of 1 byte up to whole strips; the same strips damaged (bits flipped,
// codes beyond the table, cuts) must fail at the same read with the same
// message, with the same bytes delivered before, and a strip's end code must
// leave the device at the same place.

#include "TiffCodecTestSupport.h"
#include "TiffLzwReference.h"

#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

using namespace TiffCodecTest;
using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

// A greedy encoder: the usual form (most significant bit first, width raised
// one code early) or the old style; a clear code every clearEvery codes
// (0: only when the table is full, -1: never, the table stays full).
Bytes Encode(const Bytes& data, bool lsb, int clearEvery)
{
    Bytes out;
    std::uint64_t acc = 0;
    int bits = 0, width = 9;
    const int early = lsb ? 0 : 1;
    auto put = [&](std::uint32_t code) {
        if (lsb) {
            acc |= std::uint64_t(code) << bits;
            bits += width;
            for (; bits >= 8; bits -= 8, acc >>= 8)
                out.push_back(std::uint8_t(acc));
        } else {
            acc = (acc << width) | code;
            bits += width;
            for (; bits >= 8; bits -= 8)
                out.push_back(std::uint8_t(acc >> (bits - 8)));
        }
    };
    auto widthFor = [&](int size) {
        int n = 0;
        for (int x = size - 1 + early; x; x >>= 1)
            ++n;
        return std::min(n, 12);
    };
    std::map<std::pair<int, int>, int> table;
    int next = 258, codes = 0;
    put(256);
    int prefix = -1;
    for (std::uint8_t c : data) {
        if (prefix < 0) {
            prefix = c;
            continue;
        }
        const auto it = table.find({prefix, c});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        put(std::uint32_t(prefix));
        ++codes;
        if (next < 4096) {
            table[{prefix, c}] = next++;
            width = widthFor(next);
        }
        const bool full = next >= 4094 && clearEvery == 0;
        if (full || (clearEvery > 0 && codes % clearEvery == 0)) {
            put(256);
            table.clear();
            next = 258;
            width = 9;
        }
        prefix = c;
    }
    if (prefix >= 0)
        put(std::uint32_t(prefix));
    put(257);
    if (bits > 0)
        out.push_back(lsb ? std::uint8_t(acc) : std::uint8_t(acc << (8 - bits)));
    return out;
}

struct Outcome {
    Bytes bytes;
    std::string error;
    // Where the device stands (meaningful after the end code only: before
    // it, the read-ahead decides).
    qint64 position = -1;
    bool operator==(const Outcome& o) const { return bytes == o.bytes && error == o.error; }
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << o.bytes.size() << " bytes, error \"" << o.error << "\", device at " << o.position;
}

// Reset, then reads of the given sizes in turn (repeated); every byte the
// buffer holds after each read, the first failure's message, and the
// device's position after the last read.
template <class C>
Outcome Decode(const Bytes& strip, const std::vector<std::int32_t>& sizes, std::size_t total)
{
    Memory m(ToArray(strip));
    auto codec = m.Install<C>();
    Outcome o;
    std::vector<std::uint8_t> buffer;
    try {
        codec->Reset();
        for (std::size_t i = 0, done = 0; done < total; ++i) {
            const std::int32_t n = sizes[i % sizes.size()];
            buffer.assign(std::size_t(n), 0xEE);
            try {
                const std::int64_t got = codec->ReadBytes(buffer.data(), n);
                o.bytes.insert(o.bytes.end(), buffer.begin(), buffer.begin() + std::max<std::int64_t>(got, 0));
            } catch (...) {
                o.bytes.insert(o.bytes.end(), buffer.begin(), buffer.end());
                throw;
            }
            done += std::size_t(n);
        }
    } catch (const FileFormatError& e) {
        o.error = e.Message().toStdString();
    }
    o.position = m.buffer.pos();
    return o;
}

Bytes Picture(std::size_t n, unsigned seed, int kind)
{
    std::mt19937 rng(seed);
    Bytes out(n);
    switch (kind) {
    case 0: // noise
        return Noise(n, seed);
    case 1: // few levels
        return Noise(n, seed, 3);
    case 2: // long runs: strings grow to thousands of bytes
        for (std::size_t i = 0; i < n;) {
            const std::size_t run = std::min<std::size_t>(n - i, 1 + rng() % 20000);
            std::fill_n(out.begin() + std::ptrdiff_t(i), run, std::uint8_t(rng() % 4 == 0 ? rng() : 0));
            i += run;
        }
        return out;
    default: // a smooth picture with noise, like photographs
        for (std::size_t i = 0; i < n; ++i)
            out[i] = std::uint8_t((i / 3) % 251 + rng() % 5);
        return out;
    }
}

} // namespace

TEST(TiffLzwHistory, DecodesEveryStripAsTheFormerDecoderDid)
{
    const std::vector<std::vector<std::int32_t>> reads = {
        {1}, {7, 1, 13}, {12000}, {4093, 4097}, {300001}, {2, 65536, 3}};
    int cases = 0;
    for (unsigned seed = 1; seed <= 3; ++seed)
        for (int kind = 0; kind < 4; ++kind)
            for (const bool lsb : {false, true})
                for (const int clearEvery : {0, -1, 37}) {
                    const std::size_t n = std::size_t(seed) * 40000 + kind * 777 + (lsb ? 1 : 0);
                    const Bytes data = Picture(n, seed * 10 + unsigned(kind), kind);
                    const Bytes strip = Encode(data, lsb, clearEvery);
                    for (const auto& sizes : reads) {
                        // Past the end as well: the zeros after the end code.
                        const std::size_t total = n + 5000;
                        const Outcome now = Decode<TiffLZWCodec>(strip, sizes, total);
                        const Outcome before = Decode<LzwReference>(strip, sizes, total);
                        ASSERT_EQ(now, before) << "seed " << seed << " kind " << kind << " lsb " << lsb
                                               << " clear " << clearEvery << " read " << sizes[0];
                        ASSERT_TRUE(now.error.empty());
                        ASSERT_TRUE(std::equal(data.begin(), data.end(), now.bytes.begin()));
                        ++cases;
                    }
                }
    EXPECT_EQ(cases, 3 * 4 * 2 * 3 * 6);
}

TEST(TiffLzwHistory, DamagedStripsFailAtTheSameReadWithTheSameBytes)
{
    std::mt19937 rng(2024);
    int failures = 0;
    for (int round = 0; round < 600; ++round) {
        const int kind = round % 4;
        const bool lsb = round % 3 == 0;
        const Bytes data = Picture(3000 + rng() % 30000, unsigned(round), kind);
        Bytes strip = Encode(data, lsb, round % 5 == 0 ? -1 : 0);
        switch (round % 3) {
        case 0: // bits flipped
            for (int i = 0; i < 1 + int(rng() % 3); ++i)
                strip[rng() % strip.size()] ^= std::uint8_t(1u << (rng() % 8));
            break;
        case 1: // a run of random bytes
            for (std::size_t i = rng() % strip.size(), k = 0; k < 4 && i < strip.size(); ++k, ++i)
                strip[i] = std::uint8_t(rng());
            break;
        default: // a cut
            strip.resize(1 + rng() % strip.size());
            break;
        }
        const std::vector<std::int32_t> sizes = {std::int32_t(1 + rng() % 5000)};
        const Outcome now = Decode<TiffLZWCodec>(strip, sizes, data.size());
        const Outcome before = Decode<LzwReference>(strip, sizes, data.size());
        ASSERT_EQ(now, before) << "round " << round << ": " << now.error << " / " << before.error;
        failures += now.error.empty() ? 0 : 1;
    }
    // Most damage is noticed; the rest decodes to other bytes alike.
    EXPECT_GT(failures, 200);
}

TEST(TiffLzwHistory, TheEndCodeLeavesTheDeviceBehindIt)
{
    // A strip, then bytes of the next block: the device stands right
    // behind the strip's last whole byte after the end code.
    for (const bool lsb : {false, true}) {
        const Bytes data = Picture(20000, 5, 3);
        Bytes strip = Encode(data, lsb, 0);
        const std::size_t length = strip.size();
        strip.insert(strip.end(), 100000, 0x5A);
        // The end code is read once the samples are in: one more read.
        const Outcome now = Decode<TiffLZWCodec>(strip, {int(data.size()), 1}, data.size() + 1);
        const Outcome before = Decode<LzwReference>(strip, {int(data.size()), 1}, data.size() + 1);
        EXPECT_EQ(now, before);
        EXPECT_EQ(before.position, qint64(length)) << lsb;
        EXPECT_EQ(now.position, qint64(length)) << lsb;
    }
}
