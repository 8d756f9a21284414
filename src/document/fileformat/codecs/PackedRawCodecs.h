#pragma once

// 12- and 14-bit samples stored without gaps, unpacked into 16-bit values
// by ReadWords. A 3-byte group or a 32-bit word may be split between calls:
// the codecs keep the half sample or the pending bits. A stream that ends
// gives the count of samples completed before it.

#include "document/fileformat/stream/BaseCodec.h"

#include <cstdint>

namespace Ilvex::Document::FileFormat::Codecs {

// Two samples from every three bytes; `reversed` selects the low-nibble
// first layout of Raw12BitR.
class BytePairCodec : public BaseCodec {
public:
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;

protected:
    BytePairCodec(BaseReadWrite* stream, bool reversed);
    virtual std::uint8_t Fetch();

private:
    bool reversed_;
    bool halfPending_ = false;
    std::uint8_t middle_ = 0;
};

class Raw12Bit : public BytePairCodec {
public:
    explicit Raw12Bit(BaseReadWrite* stream) : BytePairCodec(stream, false) {}
};

class Raw12BitR : public BytePairCodec {
public:
    explicit Raw12BitR(BaseReadWrite* stream) : BytePairCodec(stream, true) {}
};

// Raw12BitR over a byte stream of which every 16th byte is dropped.
class PackedRaw : public BytePairCodec {
public:
    explicit PackedRaw(BaseReadWrite* stream) : BytePairCodec(stream, true) {}

protected:
    std::uint8_t Fetch() override;

private:
    std::uint32_t bytesRead_ = 0;
};

// Bit streams over 32-bit words in the stream's byte order.
class Packed12Bit : public BaseCodec {
public:
    explicit Packed12Bit(BaseReadWrite* stream);
    // Bits from the least significant end of each word.
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;

private:
    std::uint32_t bits_ = 0;
    std::int32_t pending_ = 0;
};

// Bits from the most significant end of each word, samples of `bits` bits.
class PackedBitsR : public BaseCodec {
public:
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;

protected:
    PackedBitsR(BaseReadWrite* stream, int bits);

private:
    int k_;
    std::uint32_t word_ = 0;
    std::int32_t pending_ = 0;
};

class Packed12BitR : public PackedBitsR {
public:
    explicit Packed12BitR(BaseReadWrite* stream) : PackedBitsR(stream, 12) {}
};

class Packed14BitR : public PackedBitsR {
public:
    explicit Packed14BitR(BaseReadWrite* stream) : PackedBitsR(stream, 14) {}
};

} // namespace Ilvex::Document::FileFormat::Codecs
