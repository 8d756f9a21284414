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
constexpr std::size_t kInputSize = 16384;
// The history moves its bytes not yet handed out to its start at a clear
// code once it is this long.
constexpr std::size_t kCompactAt = std::size_t(1) << 18;
// The longest string: one byte more per entry.
constexpr std::size_t kMaxEntriesForRoom = 4096;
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
    // A bounded block hands out its own bytes and nothing behind them: its
    // end is then the end of the data, as the end of the device is.
    std::int64_t want = std::int64_t(input_.size());
    if (left_ >= 0)
        want = std::min(want, left_);
    const std::int64_t got = want > 0 ? stream_->ReadBytes(input_.data(), want) : 0;
    inputPos_ = 0;
    inputEnd_ = got > 0 ? std::size_t(got) : 0;
    if (left_ >= 0)
        left_ -= std::int64_t(inputEnd_);
}

void TiffLZWCodec::InitTable()
{
    // Allocated once; a clear code only cuts the count back. The single
    // bytes are written out from their codes, the clear and end codes name
    // no string.
    if (at_.size() < std::size_t(kMaxEntries)) {
        at_.assign(std::size_t(kMaxEntries), 0);
        length_.assign(std::size_t(kMaxEntries), 0);
        for (int i = 0; i < 256; ++i)
            length_[std::size_t(i)] = 1;
    }
    tableSize_ = kFirstFree;
}

void TiffLZWCodec::Reset()
{
    OpenBlockStream();
    width_ = 9;
    codeBits_ = 0;
    codeBitCount_ = 0;
    ended_ = false;
    previous_ = -1;
    previousAt_ = 0;
    written_ = 0;
    delivered_ = 0;
    frozen_ = kNone;
    left_ = BlockBound();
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

namespace {

// The bytes of a string copied 16 at a time from earlier output: the source
// ends at or before the destination, so every byte wanted is read before
// anything is written over it; the bytes written past the string's end are
// overwritten by the strings after it (the history keeps room for them).
inline void CopyEarlier(const std::uint8_t* from, std::uint8_t* to, std::size_t length)
{
    std::size_t i = 0;
    do {
        std::uint8_t chunk[16];
        std::memcpy(chunk, from + i, 16);
        std::memcpy(to + i, chunk, 16);
        i += 16;
    } while (i < length);
}

// Room the history keeps behind its end: the longest string and the copy's
// overrun.
constexpr std::size_t kStringRoom = std::size_t(kMaxEntriesForRoom) + 64;

} // namespace

// One byte after another into the code bits, from the device when the
// buffer is spent, until a code of the given width is there.
template <bool Lsb>
void TiffLZWCodec::FillSlowly(int width)
{
    do {
        if (inputPos_ == inputEnd_) {
            RefillInput();
            if (inputEnd_ == 0)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        }
        for (; codeBitCount_ <= 56 && inputPos_ < inputEnd_; codeBitCount_ += 8) {
            const std::uint64_t byte = input_[inputPos_++];
            if constexpr (Lsb)
                codeBits_ |= byte << codeBitCount_;
            else
                codeBits_ |= byte << (56 - codeBitCount_);
        }
    } while (codeBitCount_ < width);
}

// The fields live in locals for the run, so that the bytes stored into the
// history cannot make the compiler reload them; they go back on every way
// out, exceptions included.
template <bool Lsb>
void TiffLZWCodec::DecodeUntil(std::size_t target)
{
    const std::uint8_t* in = input_.data();
    std::size_t pos = inputPos_;
    std::size_t end = inputEnd_;
    std::uint64_t acc = codeBits_;
    int bits = codeBitCount_;
    int width = width_;
    std::int32_t size = tableSize_;
    std::int32_t previous = previous_;
    std::uint32_t previousAt = previousAt_;
    std::size_t w = written_;
    std::size_t frozen = frozen_;
    std::uint32_t* at = at_.data();
    std::uint16_t* length = length_.data();
    std::uint8_t* h = history_.data();
    std::size_t room = history_.size();
    const auto save = [&]() __attribute__((always_inline)) {
        inputPos_ = pos;
        inputEnd_ = end;
        codeBits_ = acc;
        codeBitCount_ = bits;
        width_ = width;
        tableSize_ = size;
        previous_ = previous;
        previousAt_ = previousAt;
        written_ = w;
        frozen_ = frozen;
    };
    const auto fail = [&](const char* message) __attribute__((always_inline)) {
        save();
        ThrowFileFormatError(message);
    };
    // Whole bytes into the accumulator: eight at once while the buffer has
    // them (the bytes partly taken are taken again, the same bits in the
    // same place), else one by one, from the device when the buffer is
    // spent and a code still lacks bits.
    const auto readCode = [&]() __attribute__((always_inline)) -> std::uint32_t {
        if (bits < width) {
            if (end - pos >= 8) [[likely]] {
                std::uint64_t word;
                std::memcpy(&word, in + pos, 8);
                if constexpr (Lsb) {
                    acc |= word << bits;
                } else {
                    word = __builtin_bswap64(word);
                    acc |= word >> bits;
                }
                pos += std::size_t(63 - bits) >> 3;
                bits |= 56;
            } else {
                save();
                FillSlowly<Lsb>(width);
                pos = inputPos_;
                end = inputEnd_;
                acc = codeBits_;
                bits = codeBitCount_;
            }
        }
        std::uint32_t code;
        if constexpr (Lsb) {
            code = std::uint32_t(acc & ((std::uint64_t(1) << width) - 1));
            acc >>= width;
        } else {
            code = std::uint32_t(acc >> (64 - width));
            acc <<= width;
        }
        bits -= width;
        return code;
    };
    while (w < target) {
        if (room - w < kStringRoom) {
            save();
            history_.resize(std::max<std::size_t>(2 * room, w + 2 * kStringRoom));
            h = history_.data();
            room = history_.size();
        }
        std::uint32_t code = readCode();
        if (code == kClear) {
            // Repeated clear codes clear once.
            do {
                size = kFirstFree;
                width = 9;
                code = readCode();
            } while (code == kClear);
            frozen = kNone;
            if (code != kEnd) {
                // Only a single byte can follow a clear code; anything else
                // would name an entry not yet defined.
                if (code > 255)
                    fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
                // No entry names the earlier history any more: the bytes
                // not yet handed out move to its start.
                if (delivered_ > 0 && w > kCompactAt) {
                    std::memmove(h, h + delivered_, w - delivered_);
                    w -= delivered_;
                    target -= delivered_;
                    delivered_ = 0;
                }
                previousAt = std::uint32_t(w);
                h[w++] = std::uint8_t(code);
                previous = std::int32_t(code);
                continue;
            }
        }
        if (code == kEnd) {
            ended_ = true;
            // The unread input goes back: the stream stands behind the code.
            const std::size_t unread = (end - pos) + std::size_t(bits >> 3);
            if (unread > 0) {
                stream_->Skip(-std::int64_t(unread));
                if (left_ >= 0)
                    left_ += std::int64_t(unread);
            }
            pos = end = 0;
            acc = 0;
            bits = 0;
            break;
        }
        if (previous < 0)
            fail(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        // The one code beyond the table an encoder can write is the entry
        // it is about to define; a code further on is damage, which would
        // otherwise decode as that entry and go on as garbage.
        if (std::int32_t(code) > size)
            fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        const std::size_t start = w;
        if (code < 256) {
            h[w++] = std::uint8_t(code);
        } else if (std::int32_t(code) < size) {
            const std::size_t n = length[code];
            CopyEarlier(h + at[code], h + w, n);
            w += n;
        } else {
            // The entry being defined: the previous string (which ends
            // here) and its own first byte.
            const std::size_t n = length[previous];
            CopyEarlier(h + previousAt, h + w, n);
            h[w + n] = h[w];
            w += n + 1;
        }
        if (size < kMaxEntries) {
            at[size] = previousAt;
            length[size] = std::uint16_t(length[previous] + 1);
            ++size;
            width = std::min(BitLength(std::uint32_t(size + earlyChange_)), 12);
            // Twelve bits name no entry beyond the full table: the
            // strings end here until the next clear code.
            if (size == kMaxEntries)
                frozen = w;
        }
        previousAt = std::uint32_t(start);
        previous = std::int32_t(code);
    }
    save();
}

std::int64_t TiffLZWCodec::ReadBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::size_t n = std::size_t(count);
    // What the history holds beyond the last read, then as many codes as
    // the rest needs; after the end code the rest is zeros. Bytes decoded
    // before a failure are handed out as well.
    std::size_t pos = 0;
    const auto hand = [&] {
        const std::size_t take = std::min(n - pos, written_ - delivered_);
        if (take > 0)
            std::memcpy(out + pos, history_.data() + delivered_, take);
        pos += take;
        delivered_ += take;
        // With a full table the bytes behind the strings can go.
        if (delivered_ == written_ && frozen_ != kNone)
            written_ = delivered_ = frozen_;
    };
    hand();
    if (pos < n && !ended_) {
        try {
            if (lsbFirst_)
                DecodeUntil<true>(written_ + (n - pos));
            else
                DecodeUntil<false>(written_ + (n - pos));
        } catch (...) {
            hand();
            throw;
        }
        hand();
    }
    if (pos < n) {
        std::memset(out + pos, 0, n - pos);
        if (ShortBlocksFail())
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    }
    return count;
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
