#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

constexpr std::uint32_t kClear = 256;
constexpr std::uint32_t kEnd = 257;
constexpr std::int32_t kFirstFree = 258;
constexpr std::size_t kInputSize = 4096;
constexpr std::size_t kOutputSize = 4096;

constexpr std::int32_t kHashSize = 9001;
// Keys take 20 bits (a byte, then a 12-bit code); the generation the rest.
constexpr int kKeyBits = 20;
constexpr std::uint32_t kGenerations = std::uint32_t(1) << (32 - kKeyBits);
constexpr std::uint32_t kTableFull = 4093;
constexpr std::int64_t kCheckGap = 10000;

int BitLength(std::uint32_t value)
{
    return int(std::bit_width(value));
}

} // namespace

TiffLZWCodec::TiffLZWCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
    , input_(kInputSize)
    , hash_(std::size_t(kHashSize), Slot{0, 0})
    , output_(kOutputSize + 8)
{
    // Generation 0 is never current: every slot starts empty.
    ClearHash();
}

TiffLZWCodec::~TiffLZWCodec() = default;

// ---- decoding ----

void TiffLZWCodec::RefillInput()
{
    const std::int64_t got = stream_->ReadBytes(input_.data(), std::int64_t(input_.size()));
    inputPos_ = 0;
    inputEnd_ = got > 0 ? std::size_t(got) : 0;
}

void TiffLZWCodec::InitTable()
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

void TiffLZWCodec::Reset()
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
inline std::uint8_t TiffLZWCodec::NextByte(CodeReader& r)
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

inline std::uint32_t TiffLZWCodec::ReadCodeMsbFirst(CodeReader& r)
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

inline std::uint32_t TiffLZWCodec::ReadCodeLsbFirst(CodeReader& r)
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

inline void TiffLZWCodec::CopyString(std::int32_t e, std::int32_t from, std::int32_t count, std::uint8_t* out) const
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

std::int64_t TiffLZWCodec::ReadBytes(void* buffer, std::int32_t count)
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

// ---- encoding ----

void TiffLZWCodec::FlushOutput()
{
    if (outputUsed_ > 0)
        stream_->WriteBytes(output_.data(), std::int64_t(outputUsed_));
    outputUsed_ = 0;
}

void TiffLZWCodec::PutCode(std::uint32_t code)
{
    accumulator_ = (accumulator_ << width_) | code;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        bitCount_ -= 8;
        output_[outputUsed_++] = std::uint8_t(accumulator_ >> bitCount_);
    }
    outBits_ += width_;
    if (outputUsed_ >= kOutputSize)
        FlushOutput();
}

void TiffLZWCodec::ClearHash()
{
    if (++generation_ == kGenerations) {
        for (Slot& s : hash_)
            s.key = 0;
        generation_ = 1;
    }
}

void TiffLZWCodec::ClearEncoderTable()
{
    ClearHash();
    PutCode(kClear);
    ratio_ = 0;
    inCount_ = 0;
    outBits_ = width_;
    width_ = 9;
    maxCode_ = 511;
    nextCode_ = kFirstFree;
}

std::int64_t TiffLZWCodec::WriteBytes(const void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    const auto* data = static_cast<const std::uint8_t*>(buffer);
    std::int32_t i = 0;
    if (prefixCode_ < 0) {
        ClearHash();
        PutCode(kClear);
        prefixCode_ = data[0];
        inCount_ += 1;
        i = 1;
    }
    // The state lives in locals through the loop: the stores into the table
    // and the output would otherwise make the compiler reload the fields.
    Slot* const hash = hash_.data();
    std::uint8_t* const out = output_.data();
    std::size_t used = outputUsed_;
    std::uint32_t acc = accumulator_;
    int bits = bitCount_;
    int width = width_;
    std::int32_t prefix = prefixCode_;
    std::uint32_t next = nextCode_;
    std::uint32_t maxCode = maxCode_;
    std::int64_t inCount = inCount_;
    std::int64_t outBits = outBits_;
    std::int64_t ratio = ratio_;
    std::int64_t checkpoint = checkpoint_;
    std::uint32_t tag = generation_ << kKeyBits;
    const auto save = [&] {
        outputUsed_ = used;
        accumulator_ = acc;
        bitCount_ = bits;
        width_ = width;
        prefixCode_ = prefix;
        nextCode_ = next;
        maxCode_ = maxCode;
        inCount_ = inCount;
        outBits_ = outBits;
        ratio_ = ratio;
        checkpoint_ = checkpoint;
    };
    const auto put = [&](std::uint32_t code) {
        acc = (acc << width) | code;
        bits += width;
        while (bits >= 8) {
            bits -= 8;
            out[used++] = std::uint8_t(acc >> bits);
        }
        outBits += width;
        if (used >= kOutputSize) {
            outputUsed_ = used;
            FlushOutput();
            used = 0;
        }
    };
    // A full table starts again: a clear code at the old width, then 9 bits.
    const auto clearTable = [&] {
        ClearHash();
        tag = generation_ << kKeyBits;
        put(kClear);
        ratio = 0;
        inCount = 0;
        outBits = width;
        width = 9;
        maxCode = 511;
        next = kFirstFree;
    };
    for (; i < count; ++i) {
        const std::int32_t c = data[i];
        inCount += 1;
        const std::uint32_t key = tag | std::uint32_t((c << 12) + prefix);
        std::int32_t h = (c << 5) ^ prefix;
        if (h >= kHashSize)
            h -= kHashSize;
        if (hash[h].key == key) {
            prefix = hash[h].code;
            continue;
        }
        if ((hash[h].key & ~((std::uint32_t(1) << kKeyBits) - 1)) == tag) {
            const std::int32_t step = h == 0 ? 1 : kHashSize - h;
            bool found = false;
            do {
                h -= step;
                if (h < 0)
                    h += kHashSize;
                if (hash[h].key == key) {
                    found = true;
                    break;
                }
            } while ((hash[h].key & ~((std::uint32_t(1) << kKeyBits) - 1)) == tag);
            if (found) {
                prefix = hash[h].code;
                continue;
            }
        }
        // A new string: its prefix goes out, it gets the next free code.
        put(std::uint32_t(prefix));
        const std::uint32_t f = next;
        hash[h] = Slot{key, std::uint16_t(f)};
        prefix = c;
        if (f == kTableFull) {
            clearTable();
        } else if (f < maxCode) {
            next = f + 1;
            if (inCount >= checkpoint) {
                checkpoint = inCount + kCheckGap;
                std::int64_t r;
                if (inCount < 0x800000) {
                    r = outBits ? (inCount << 8) / outBits : 0x7FFFFFFF;
                } else {
                    const std::int64_t divisor = outBits >> 8;
                    r = divisor == 0 ? 0x7FFFFFFF : inCount / divisor;
                }
                if (r > ratio)
                    ratio = r;
                else
                    clearTable();
            }
        } else {
            width += 1;
            maxCode = (1u << width) - 1;
            next = f + 1;
        }
    }
    save();
    return count;
}

std::int64_t TiffLZWCodec::Finish()
{
    if (prefixCode_ >= 0) {
        PutCode(std::uint32_t(prefixCode_));
        // The decoder adds an entry for this code and reads the end code at
        // the width that entry gives: raised, or back to 9 after a clear
        // when it fills the table.
        const std::uint32_t f = nextCode_;
        if (f == kTableFull) {
            PutCode(kClear);
            width_ = 9;
        } else if (f >= maxCode_) {
            width_ += 1;
        }
    }
    PutCode(kEnd);
    if (bitCount_ > 0)
        output_[outputUsed_++] = std::uint8_t(accumulator_ << (8 - bitCount_));
    FlushOutput();
    accumulator_ = 0;
    bitCount_ = 0;
    width_ = 9;
    ClearHash();
    maxCode_ = 511;
    prefixCode_ = -1;
    nextCode_ = kFirstFree;
    inCount_ = 0;
    outBits_ = 0;
    ratio_ = 0;
    checkpoint_ = 10000;
    return 0;
}

} // namespace Ilvex::Document::FileFormat::Codecs
