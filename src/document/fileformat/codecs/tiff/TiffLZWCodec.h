#pragma once

// TIFF Compression 5. The decoder reads the usual codes (most significant
// bit first, code width raised one code early) and the old style (least
// significant bit first, without the early change), chosen per strip from
// its first two bytes. The encoder writes the usual
// form. The predictor is not the codec's; FillOrder 2 is undone on the
// block's bytes before any code is read (TiffCodec::OpenBlockStream).
// An old-style strip begins with 0x00 and a byte whose lowest bit is set.
//
// Reading: Reset at the first byte of a strip or tile, then reads; the
// decoding goes on from call to call, a string longer than a request is
// delivered over several calls. The decoder reads the block ahead through a
// buffer of its own; when it meets the end code it gives the unread bytes
// back, so the stream then stands right behind the code, as it would byte
// by byte. After the end code every request is filled with zeros, unless
// short blocks are set to fail: then a request that the end code leaves
// unfilled throws "Read error!" once the bytes before it are handed out
// (the rest still zeros), since a strip or tile that ends before its rows
// cannot give them. With short blocks set to fail, a block that has a byte
// count is also read from those bytes only: codes that run on past them
// (into the next strip, whose clear code would go on decoding its rows as
// this one's) end the data, "Read error!", as the end of the device does.
// Writing: one WriteBytes per row, Finish writes the end code.

#include "document/fileformat/codecs/TiffCodec.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

class TiffLZWCodec : public TiffCodec {
public:
    explicit TiffLZWCodec(TiffFileStruct* tiff);
    ~TiffLZWCodec() override;

    void Reset() override;
    std::int64_t Finish() override;
    // count, always: an error throws "Read error!" (the end of the device,
    // a code before any clear code, a short block set to fail) or "Damaged
    // file!" (a code not yet in the table, a clear code followed by a code
    // that names no single byte).
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // count, the bytes taken.
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;

    // True when the strip being read is old-style LZW.
    bool LsbFirst() const { return lsbFirst_; }
    // SetShortBlocksFail (TiffCodec): whether a request the end code leaves
    // unfilled throws and a block is read from its byte count's bytes only
    // (the readers of files), or the request is filled with zeros and the
    // codes are read on to the end code wherever it lies (the default).

private:
    // No code names more entries than this; a strip without clear codes
    // stops appending here.
    static constexpr int kMaxEntries = 4096;

    // Decodes codes until the history holds target bytes (or the end code).
    template <bool Lsb>
    void DecodeUntil(std::size_t target);
    template <bool Lsb>
    void FillSlowly(int width);
    void RefillInput();
    void InitTable();

    void PutCode(std::uint32_t code);
    void FlushOutput();
    void ClearHash();
    void ClearEncoderTable();

    // Shared by the decoder and the encoder.
    std::uint32_t accumulator_ = 0;
    int bitCount_ = 0;
    int width_ = 9;

    // Decoder. Every string decoded since the last clear code stays in the
    // history, so an entry is its place there and its length, and a code's
    // string is one short copy from earlier output. Once the table is full
    // (no entry is added until the next clear code) the history keeps the
    // bytes up to that point only and the rest of the output passes through
    // behind them. The caller's reads are served from the history.
    std::vector<std::uint32_t> at_;
    std::vector<std::uint16_t> length_;
    std::vector<std::uint8_t> history_;
    // History bytes decoded, and handed out.
    std::size_t written_ = 0;
    std::size_t delivered_ = 0;
    // The end of the strings of a full table (kNone while it has room).
    static constexpr std::size_t kNone = ~std::size_t(0);
    std::size_t frozen_ = kNone;
    std::int32_t tableSize_ = 0;
    std::int32_t previous_ = -1;
    std::uint32_t previousAt_ = 0;
    // Code bits, the first one topmost (usual form) or lowest (old style).
    std::uint64_t codeBits_ = 0;
    int codeBitCount_ = 0;
    int earlyChange_ = 1;
    bool lsbFirst_ = false;
    bool ended_ = false;
    // The block's bytes not yet taken into the buffer, -1 when not bounded.
    std::int64_t left_ = -1;
    std::vector<std::uint8_t> input_;
    std::size_t inputPos_ = 0;
    std::size_t inputEnd_ = 0;

    // Encoder. A slot holds its key with the generation of the table it
    // belongs to in the top bits: clearing the table starts a generation,
    // and a slot of an older one is empty.
    struct Slot {
        std::uint32_t key;
        std::uint16_t code;
    };
    std::vector<Slot> hash_;
    std::uint32_t generation_ = 0;
    std::int32_t prefixCode_ = -1;
    std::uint32_t nextCode_ = 258;
    std::uint32_t maxCode_ = 511;
    std::int64_t inCount_ = 0;
    std::int64_t outBits_ = 0;
    std::int64_t ratio_ = 0;
    std::int64_t checkpoint_ = 10000;
    // Codes written and not yet flushed: the first outputUsed_ bytes.
    std::vector<std::uint8_t> output_;
    std::size_t outputUsed_ = 0;
};

} // namespace Ilvex::Document::FileFormat::Codecs
