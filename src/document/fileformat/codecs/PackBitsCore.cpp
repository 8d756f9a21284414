#include "document/fileformat/codecs/PackBitsCore.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

std::int64_t PackBitsDecode(BaseReadWrite& stream, std::uint8_t* out, std::int64_t n)
{
    if (n <= 0)
        return 0;
    std::int64_t pos = 0;
    while (pos < n) {
        const auto header = std::int8_t(stream.ReadByte());
        if (header >= 0) {
            const std::int64_t k = std::min<std::int64_t>(header + 1, n - pos);
            if (stream.ReadBytes(out + pos, k) != k)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            pos += k;
        } else if (header != -128) {
            const std::uint8_t value = stream.ReadByte();
            const std::int64_t k = std::min<std::int64_t>(1 - header, n - pos);
            std::memset(out + pos, value, std::size_t(k));
            pos += k;
        }
    }
    return n;
}

std::int64_t PackBitsEncode(BaseReadWrite& stream, const std::uint8_t* data, std::int64_t n,
                            std::vector<std::uint8_t>& packed)
{
    if (n <= 0)
        return 0;
    // At most one header byte per 128 literal bytes, two bytes per run.
    packed.clear();
    packed.reserve(std::size_t(n + n / 128 + 2));
    std::int64_t i = 0;
    while (i < n) {
        if (i == n - 1) {
            packed.push_back(0);
            packed.push_back(data[i]);
            break;
        }
        if (data[i + 1] == data[i]) {
            std::int64_t run = 2;
            while (i + run < n && run < 128 && data[i + run] == data[i])
                ++run;
            packed.push_back(std::uint8_t(257 - run));
            packed.push_back(data[i]);
            i += run;
            continue;
        }
        std::int64_t j = i + 1;
        while (j < n && j - i < 128 && !(j + 1 < n && data[j + 1] == data[j]))
            ++j;
        packed.push_back(std::uint8_t(j - i - 1));
        packed.insert(packed.end(), data + i, data + j);
        i = j;
    }
    return stream.WriteBytes(packed.data(), std::int64_t(packed.size()));
}

} // namespace Ilvex::Document::FileFormat::Codecs
