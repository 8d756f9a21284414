#include "document/fileformat/codecs/PackBitsCore.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

// The unit byte by byte through the stream's primitives: for devices that
// cannot step back. left, when set, is the budget of packed bytes.
std::int64_t PackBitsDecodeSequential(BaseReadWrite& stream, std::uint8_t* out, std::int64_t n, std::int64_t* left)
{
    const auto take = [left](std::int64_t k) {
        if (left) {
            if (*left < k)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            *left -= k;
        }
    };
    std::int64_t pos = 0;
    while (pos < n) {
        take(1);
        const auto header = std::int8_t(stream.ReadByte());
        if (header >= 0) {
            const std::int64_t k = std::min<std::int64_t>(header + 1, n - pos);
            take(k);
            if (stream.ReadBytes(out + pos, k) != k)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            pos += k;
        } else if (header != -128) {
            take(1);
            const std::uint8_t value = stream.ReadByte();
            const std::int64_t k = std::min<std::int64_t>(1 - header, n - pos);
            std::memset(out + pos, value, std::size_t(k));
            pos += k;
        }
    }
    return n;
}

// The whole runs of packed[at, have) into out[pos, n): a literal copied,
// a repeat filled, each checked once against the bytes left; stops when out
// is full or at the first run whose header or bytes lie beyond have, with
// at on its header. A run that ends past n gives only the bytes up to n:
// the rest of a repeat is dropped, the rest of a literal stays unread.
void UnpackRuns(const std::uint8_t* packed, std::size_t have, std::size_t& at, std::uint8_t* out, std::int64_t n,
                std::int64_t& pos)
{
    while (pos < n && at < have) {
        const auto header = std::int8_t(packed[at]);
        if (header >= 0) {
            const std::size_t k = std::size_t(std::min<std::int64_t>(header + 1, n - pos));
            if (have - at < k + 1)
                return;
            std::memcpy(out + pos, packed + at + 1, k);
            at += k + 1;
            pos += std::int64_t(k);
        } else if (header != -128) {
            if (have - at < 2)
                return;
            const std::size_t k = std::size_t(std::min<std::int64_t>(1 - header, n - pos));
            std::memset(out + pos, packed[at + 1], k);
            at += 2;
            pos += std::int64_t(k);
        } else {
            ++at;
        }
    }
}

// The bytes the run at packed[at] takes (its header alone when that lies
// beyond have), for left bytes still wanted.
std::size_t RunBytes(const std::uint8_t* packed, std::size_t have, std::size_t at, std::int64_t left)
{
    if (at >= have)
        return 1;
    const auto header = std::int8_t(packed[at]);
    return header >= 0 ? std::size_t(std::min<std::int64_t>(header + 1, left)) + 1 : 2;
}

} // namespace

std::int64_t PackBitsDecode(BaseReadWrite& stream, std::uint8_t* out, std::int64_t n)
{
    return PackBitsDecodeWithin(stream, out, n, nullptr);
}

std::int64_t PackBitsDecodeWithin(BaseReadWrite& stream, std::uint8_t* out, std::int64_t n, std::int64_t* left)
{
    if (n <= 0)
        return 0;
    QIODevice* device = stream.Device();
    if (!device || device->isSequential())
        return PackBitsDecodeSequential(stream, out, n, left);
    // The packed bytes the unit may take: the rest of the device, or fewer.
    const std::int64_t budget = left ? std::max<std::int64_t>(*left, 0) : INT64_MAX;
    // A buffer in memory is unpacked where its bytes lie: no copy of the
    // packed bytes, the device moved once to where the unit ends (to the
    // end of the bytes it may take when they end inside the unit, as
    // reading them would leave it).
    if (const auto* buffer = qobject_cast<const QBuffer*>(device); buffer && device->isReadable() &&
                                                                   !(device->openMode() & QIODevice::Text)) {
        const QByteArray& array = buffer->data();
        const std::int64_t start = device->pos();
        if (start >= 0 && start <= array.size()) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(array.constData()) + start;
            const std::size_t have = std::size_t(std::min<std::int64_t>(array.size() - start, budget));
            std::size_t at = 0;
            std::int64_t pos = 0;
            UnpackRuns(bytes, have, at, out, n, pos);
            if (pos < n)
                at = have;
            if (left)
                *left -= std::int64_t(at);
            if (!device->seek(start + std::int64_t(at)) || pos < n)
                ThrowFileFormatError("Read error!");
            return n;
        }
    }
    // Other devices: the packed bytes are read in blocks (a unit rarely
    // takes more than n plus a header per 128 bytes, and never more than
    // the budget); what the unit leaves unread is stepped back over at the
    // end, so the stream stands where the byte-wise reading would leave it.
    thread_local std::vector<std::uint8_t> block;
    std::size_t have = 0;
    std::size_t at = 0;
    std::int64_t unread = budget;
    auto refill = [&](std::size_t need) {
        // Keeps the unread bytes, appends at least one more block.
        const std::size_t keep = have - at;
        const std::size_t want = std::size_t(std::min<std::int64_t>(
            std::int64_t(std::max<std::size_t>(std::size_t(n) + std::size_t(n) / 64 + 64, need + 4096)), unread));
        if (block.size() < keep + want)
            block.resize(keep + want);
        std::memmove(block.data(), block.data() + at, keep);
        const std::int64_t got = want ? stream.ReadBytes(block.data() + keep, std::int64_t(want)) : 0;
        have = keep + std::size_t(std::max<std::int64_t>(got, 0));
        unread -= std::max<std::int64_t>(got, 0);
        at = 0;
        return have >= need;
    };
    std::int64_t pos = 0;
    for (;;) {
        UnpackRuns(block.data(), have, at, out, n, pos);
        if (pos >= n)
            break;
        if (!refill(RunBytes(block.data(), have, at, n - pos))) {
            if (left)
                *left = 0;
            ThrowFileFormatError("Read error!");
        }
    }
    if (left)
        *left -= budget - unread - std::int64_t(have - at);
    if (at < have && !stream.Seek(stream.Pos() - std::int64_t(have - at)))
        ThrowFileFormatError("Read error!");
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
