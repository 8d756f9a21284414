// The scan for colour filter patterns LibRaw cannot read safely.

#include "document/fileformat/raw/LibRawCompat.h"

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

} // namespace

bool HasUnterminatedCfaPattern(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const std::int64_t size = data.size();
    for (std::int64_t i = 0; i + kEntrySize <= size; ++i) {
        const unsigned char* p = bytes + i;
        // Cheap first test: the high byte of either tag in either order.
        if (p[0] != 0x82 && p[1] != 0x82 && p[0] != 0xFD && p[1] != 0xFD)
            continue;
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
    }
    return false;
}

} // namespace Ilvex::Document::FileFormat::LibRawCompat
