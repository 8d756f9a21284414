#pragma once

// The LZW decoder as it was before the history-based one: prefix walks and
// copies out of the caller's buffer, a 4096-byte read-ahead. The tests
// decode with both and compare every byte and every refusal.

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace TiffCodecTest {

using namespace Ilvex::Document::FileFormat;

class LzwReference : public Codecs::TiffCodec {
public:
    explicit LzwReference(TiffFileStruct* tiff) : TiffCodec(tiff), input_(kInputSize) {}
    void Reset() override;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

private:
    static constexpr std::uint32_t kClear = 256;
    static constexpr std::uint32_t kEnd = 257;
    static constexpr std::int32_t kFirstFree = 258;
    static constexpr std::size_t kInputSize = 4096;
    static constexpr int kMaxEntries = 4096;
    static int BitLength(std::uint32_t value) { return int(std::bit_width(value)); }
    struct Entry {
        std::int32_t prefix;
        std::int32_t length;
        std::uint8_t last;
        std::uint8_t first;
        std::int64_t at = -1;
    };
    struct CodeReader {
        const std::uint8_t* in;
        std::size_t pos, end;
        std::uint32_t acc;
        int bits, width;
    };
    std::uint32_t ReadCodeMsbFirst(CodeReader& r);
    std::uint32_t ReadCodeLsbFirst(CodeReader& r);
    std::uint8_t NextByte(CodeReader& r);
    void RefillInput();
    void CopyString(std::int32_t e, std::int32_t from, std::int32_t count, std::uint8_t* out) const;
    void InitTable();

    std::uint32_t accumulator_ = 0;
    int bitCount_ = 0;
    int width_ = 9;
    std::vector<Entry> table_;
    std::int32_t tableSize_ = 0;
    std::int32_t previous_ = -1;
    std::int32_t pending_ = -1;
    std::int32_t pendingDone_ = 0;
    std::int64_t emitted_ = 0;
    std::int64_t previousAt_ = -1;
    int earlyChange_ = 1;
    bool lsbFirst_ = false;
    bool ended_ = false;
    std::vector<std::uint8_t> input_;
    std::size_t inputPos_ = 0;
    std::size_t inputEnd_ = 0;
};

inline void LzwReference::RefillInput()
{
    const std::int64_t got = stream_->ReadBytes(input_.data(), std::int64_t(input_.size()));
    inputPos_ = 0;
    inputEnd_ = got > 0 ? std::size_t(got) : 0;
}

inline void LzwReference::InitTable()
{
    // Allocated once; a clear code only cuts the count back.
    if (table_.size() < std::size_t(kMaxEntries))
        table_.resize(std::size_t(kMaxEntries));
    tableSize_ = kFirstFree;
    for (int i = 0; i < 256; ++i)
        table_[std::size_t(i)] = Entry{-1, 1, std::uint8_t(i), std::uint8_t(i)};
    // The clear and end codes name no string.
    table_[kClear] = Entry{-1, 0, 0, 0};
    table_[kEnd] = Entry{-1, 0, 0, 0};
}

inline void LzwReference::Reset()
{
    width_ = 9;
    accumulator_ = 0;
    bitCount_ = 0;
    ended_ = false;
    previous_ = -1;
    previousAt_ = -1;
    pending_ = -1;
    pendingDone_ = 0;
    // The strip's first bytes decide the bit order; they stay in the
    // buffer. A strip of the usual form begins with the clear code, 0x80;
    // old-style ones begin with the clear code least significant bit
    // first: 0x00, then a byte whose lowest bit is set (its other bits
    // belong to the next code).
    RefillInput();
    lsbFirst_ = inputEnd_ >= 2 && input_[0] == 0x00 && (input_[1] & 0x01);
    earlyChange_ = lsbFirst_ ? 0 : 1;
    InitTable();
}

// The bit reader works on a copy of the decoder's fields, so that the bytes
// stored into the caller's buffer cannot make the compiler reload them.
inline std::uint8_t LzwReference::NextByte(CodeReader& r)
{
    if (r.pos == r.end) [[unlikely]] {
        RefillInput();
        r.pos = 0;
        r.end = inputEnd_;
        if (r.end == 0)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    }
    return r.in[r.pos++];
}

inline std::uint32_t LzwReference::ReadCodeMsbFirst(CodeReader& r)
{
    r.acc = (r.acc << 8) | NextByte(r);
    r.bits += 8;
    if (r.bits < r.width) {
        r.acc = (r.acc << 8) | NextByte(r);
        r.bits += 8;
    }
    const std::uint32_t code = (r.acc >> (r.bits - r.width)) & ((1u << r.width) - 1);
    r.bits -= r.width;
    return code;
}

inline std::uint32_t LzwReference::ReadCodeLsbFirst(CodeReader& r)
{
    r.acc |= std::uint32_t(NextByte(r)) << r.bits;
    r.bits += 8;
    if (r.bits < r.width) {
        r.acc |= std::uint32_t(NextByte(r)) << r.bits;
        r.bits += 8;
    }
    const std::uint32_t code = r.acc & ((1u << r.width) - 1);
    r.acc >>= r.width;
    r.bits -= r.width;
    return code;
}

inline void LzwReference::CopyString(std::int32_t e, std::int32_t from, std::int32_t count, std::uint8_t* out) const
{
    // Walk back from the string's end to the last byte wanted, then write
    // backwards.
    const Entry* t = table_.data();
    for (std::int32_t skip = t[e].length - (from + count); skip > 0; --skip)
        e = t[e].prefix;
    for (std::int32_t i = count - 1; i >= 0; --i) {
        out[i] = t[e].last;
        e = t[e].prefix;
    }
}

inline std::int64_t LzwReference::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int64_t n = count;
    // out[0] is byte number base of the decoder's output.
    const std::int64_t base = emitted_;
    emitted_ += n;
    if (ended_) {
        std::memset(out, 0, std::size_t(n));
        return n;
    }
    std::int64_t pos = 0;
    if (pending_ >= 0) {
        const std::int32_t rest = table_[std::size_t(pending_)].length - pendingDone_;
        if (n < rest) {
            CopyString(pending_, pendingDone_, std::int32_t(n), out);
            pendingDone_ += std::int32_t(n);
            return n;
        }
        CopyString(pending_, pendingDone_, rest, out);
        pos = rest;
        pending_ = -1;
        pendingDone_ = 0;
    }
    CodeReader r{input_.data(), inputPos_, inputEnd_, accumulator_, bitCount_, width_};
    std::int32_t size = tableSize_;
    std::int32_t previous = previous_;
    std::int64_t previousAt = previousAt_;
    Entry* table = table_.data();
    // Back into the fields on every way out, exceptions included (the
    // locals stay in registers meanwhile).
    const auto save = [&] {
        previousAt_ = previousAt;
        inputPos_ = r.pos;
        inputEnd_ = r.end;
        accumulator_ = r.acc;
        bitCount_ = r.bits;
        width_ = r.width;
        tableSize_ = size;
        previous_ = previous;
    };
    const bool lsb = lsbFirst_;
    try {
        while (pos < n) {
            std::uint32_t code = lsb ? ReadCodeLsbFirst(r) : ReadCodeMsbFirst(r);
            if (code == kClear) {
                // Repeated clear codes clear once.
                do {
                    size = kFirstFree;
                    r.width = 9;
                    code = lsb ? ReadCodeLsbFirst(r) : ReadCodeMsbFirst(r);
                } while (code == kClear);
                if (code != kEnd) {
                    // Only a single byte can follow a clear code; anything else
                    // would name an entry not yet defined.
                    if (code > 255)
                        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
                    previousAt = base + pos;
                    out[pos++] = std::uint8_t(code);
                    previous = std::int32_t(code);
                    continue;
                }
            }
            if (code == kEnd) {
                ended_ = true;
                // The unread input goes back: the stream stands behind the code.
                if (r.end > r.pos)
                    stream_->Skip(-std::int64_t(r.end - r.pos));
                r.pos = r.end = 0;
                std::memset(out + pos, 0, std::size_t(n - pos));
                save();
                return n;
            }
            if (previous < 0)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            // The one code beyond the table an encoder can write is the entry
            // it is about to define; a code further on is damage, which would
            // otherwise decode as that entry and go on as garbage.
            if (std::int32_t(code) > size)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            std::int32_t string;
            if (size < kMaxEntries) {
                const Entry& prev = table[previous];
                const std::uint8_t last = std::int32_t(code) < size ? table[code].first : prev.first;
                table[size] = Entry{previous, prev.length + 1, last, prev.first, previousAt};
                string = std::int32_t(code) < size ? std::int32_t(code) : size;
                ++size;
                r.width = std::min(BitLength(std::uint32_t(size + earlyChange_)), 12);
            } else {
                // Twelve bits name no entry beyond the full table.
                string = std::int32_t(code);
            }
            const std::int32_t length = table[string].length;
            previousAt = base + pos;
            if (length == 1) {
                out[pos++] = table[string].last;
            } else if (length <= n - pos) {
                const std::int64_t from = table[string].at - base;
                if (from >= 0 && from + length <= pos) {
                    std::memcpy(out + pos, out + from, std::size_t(length));
                } else if (from >= 0) {
                    // The string ends with its own first byte (the entry being
                    // defined): a forward copy reads that byte once written.
                    for (std::int32_t i = 0; i < length; ++i)
                        out[pos + i] = out[from + i];
                } else {
                    CopyString(string, 0, length, out + pos);
                }
                pos += length;
            } else {
                const auto part = std::int32_t(n - pos);
                CopyString(string, 0, part, out + pos);
                pending_ = string;
                pendingDone_ = part;
                previous = string;
                save();
                return n;
            }
            previous = string;
        }
    } catch (...) {
        save();
        throw;
    }
    save();
    return n;
}

} // namespace TiffCodecTest
