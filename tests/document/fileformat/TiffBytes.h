#pragma once

// Hand-made TIFF structures for the metadata tests and fuzz seeds: values
// put at chosen positions in either byte order, directories laid out from
// entry lists.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace TiffTest {

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value; // the value field as a number (inline data or an offset)
};

class TiffBytes {
public:
    explicit TiffBytes(bool little = true, std::uint32_t firstDirectory = 8)
        : little_(little)
    {
        Put8(0, little ? 'I' : 'M');
        Put8(1, little ? 'I' : 'M');
        Put16(2, 42);
        Put32(4, firstDirectory);
    }
    bool Little() const { return little_; }
    void Put8(std::uint32_t at, unsigned v)
    {
        if (bytes_.size() < int(at + 1))
            bytes_.append(QByteArray(int(at + 1) - bytes_.size(), '\0'));
        bytes_[int(at)] = char(v & 0xFF);
    }
    void Put(std::uint32_t at, std::uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            Put8(at + std::uint32_t(i), unsigned(v >> (8 * (little_ ? i : width - 1 - i))));
    }
    void Put16(std::uint32_t at, unsigned v) { Put(at, v, 2); }
    void Put32(std::uint32_t at, std::uint32_t v) { Put(at, v, 4); }
    void PutBytes(std::uint32_t at, const QByteArray& b)
    {
        for (int i = 0; i < b.size(); ++i)
            Put8(at + std::uint32_t(i), std::uint8_t(b[i]));
    }
    // Inline short values sit left-justified in the value field.
    static std::uint32_t Short(unsigned v, bool little) { return little ? v : v << 16; }
    std::uint32_t Short(unsigned v) const { return Short(v, little_); }
    // Bytes in the value field, as a field value in this order.
    std::uint32_t InlineBytes(const QByteArray& b) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t byte = i < b.size() ? std::uint8_t(b[i]) : 0;
            v |= little_ ? byte << (8 * i) : byte << (8 * (3 - i));
        }
        return v;
    }
    void Directory(std::uint32_t at, const std::vector<Entry>& entries, std::uint32_t next)
    {
        Put16(at, unsigned(entries.size()));
        std::uint32_t p = at + 2;
        for (const Entry& e : entries) {
            Put16(p, e.tag);
            Put16(p + 2, e.type);
            Put32(p + 4, e.count);
            // Written as bytes of the number in this order, like a LONG.
            Put32(p + 8, e.value);
            p += 12;
        }
        Put32(p, next);
    }
    const QByteArray& Bytes() const { return bytes_; }

private:
    bool little_;
    QByteArray bytes_;
};

} // namespace TiffTest
