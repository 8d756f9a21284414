#pragma once

// TIFF Compression 5. The decoder reads the usual codes (most significant
// bit first, code width raised one code early) and the old style (least
// significant bit first, without the early change), chosen per strip from
// its first two bytes. The encoder writes the usual
// form. FillOrder and the predictor are not the codec's.
// An old-style strip begins with 0x00 and a byte whose lowest bit is set.
//
// Reading: Reset at the first byte of a strip or tile, then reads; the
// decoding goes on from call to call, a string longer than a request is
// delivered over several calls. The decoder reads the block ahead through a
// buffer of its own; when it meets the end code it gives the unread bytes
// back, so the stream then stands right behind the code, as it would byte
// by byte. After the end code every request is filled with zeros.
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
    // a code before any clear code) or "Damaged file!" (a code not yet in
    // the table, a clear code followed by a code that names no single
    // byte).
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // count, the bytes taken.
    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;

    // True when the strip being read is old-style LZW.
    bool LsbFirst() const { return lsbFirst_; }

protected:
    // One string of the decoder's table: its last byte, its first byte and
    // the entry of the string without its last byte (-1 for single bytes).
    struct Entry {
        std::int32_t prefix;
        std::int32_t length;
        std::uint8_t last;
        std::uint8_t first;
        // Where the string was last written out, counted in bytes from the
        // decoder's start: while it lies in the caller's buffer it is
        // copied from there instead of walked through its prefixes.
        std::int64_t at = -1;
    };

    // No code names more entries than this; a strip without clear codes
    // stops appending here.
    static constexpr int kMaxEntries = 4096;

    // The read-ahead buffer and the bit accumulator of a decoding run.
    struct CodeReader {
        const std::uint8_t* in;
        std::size_t pos, end;
        std::uint32_t acc;
        int bits, width;
    };
    std::uint32_t ReadCodeMsbFirst(CodeReader& r);
    std::uint32_t ReadCodeLsbFirst(CodeReader& r);

private:
    std::uint8_t NextByte(CodeReader& r);
    void RefillInput();
    // Writes bytes [from, from + count) of the string of entry e to out.
    void CopyString(std::int32_t e, std::int32_t from, std::int32_t count, std::uint8_t* out) const;
    void InitTable();

    void PutCode(std::uint32_t code);
    void FlushOutput();
    void ClearHash();
    void ClearEncoderTable();

    // Shared by the decoder and the encoder.
    std::uint32_t accumulator_ = 0;
    int bitCount_ = 0;
    int width_ = 9;

    // Decoder.
    // kMaxEntries entries, the first tableSize_ in use.
    std::vector<Entry> table_;
    std::int32_t tableSize_ = 0;
    std::int32_t previous_ = -1;
    std::int32_t pending_ = -1;
    std::int32_t pendingDone_ = 0;
    // Bytes handed out so far, and where the previous string began.
    std::int64_t emitted_ = 0;
    std::int64_t previousAt_ = -1;
    int earlyChange_ = 1;
    bool lsbFirst_ = false;
    bool ended_ = false;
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
