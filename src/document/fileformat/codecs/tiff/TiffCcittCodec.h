#pragma once

// The bilevel fax decoders of TIFF: Compression 2 (Modified Huffman rows,
// each on a byte boundary), 32771 (the same on 16-bit word boundaries),
// 3 (T.4 rows after an EOL, one- or two-dimensional by T4Options; one-
// dimensional rows may also follow each other without EOLs) and 4 (T.6,
// every row two-dimensional). Rows come out as 1-bit pixels, the first
// in the top bit, white 0 and black 1. They decode only; writing passes the
// bytes unchanged. Damaged codes end a row quietly (wrong pixels, no error);
// the end of the data ends the read with the bytes of the complete rows.

#include "document/fileformat/codecs/TiffCodec.h"

#include <cstdint>
#include <vector>

namespace Ilvex::Document::FileFormat::Codecs {

namespace Ccitt {
struct Tables;
}

class TiffCCITTCodec : public TiffCodec {
public:
    explicit TiffCCITTCodec(TiffFileStruct* tiff);
    ~TiffCCITTCodec() override;

    // Empty accumulator, EOL flag cleared, an all-white reference row.
    void Reset() override;

protected:
    // Decodes whole rows into the buffer until count bytes are filled; the
    // bytes of the complete rows when decoding stops early. A count that is
    // not a multiple of the row ends with the first bytes of a decoded row.
    template <class DecodeRow>
    std::int64_t ReadRows(void* buffer, std::int32_t count, DecodeRow decodeRow);

    // Rows start with a0 = 0, no pending run and no stored runs.
    void StartRow();
    void Expand1D();
    void Expand2D();
    void SyncEol();
    // The stored runs as bits of one row of the output; runs beyond the row
    // are cut (also where they are stored). The pixels they cover.
    std::uint32_t FillRuns(std::uint8_t* row);
    // Pads the stored runs of a row that ended early with white up to the
    // row's width, so they can serve as the next row's reference.
    void CleanupRuns(std::uint32_t covered);
    // The row just decoded ended exactly at the row's width, not at an EOL.
    bool RowFilled() const { return !eol_ && a0_ == std::int64_t(width_); }
    // The imaginary change after the row, then the row becomes the reference.
    void EndTwoDimensionalRow();
    // b1 from the reference row's first run, the read index at its second.
    void StartReference();

    // Bits; the end of the data throws "Read error!" only when a code
    // really reaches beyond it.
    void NeedBits(int count)
    {
        if (validBits_ < count)
            Refill(count);
        // The furthest bit any code has looked at: the bytes a reader taking
        // them one at a time, as needed, would have taken.
        const std::uint64_t reach = bitsIn_ - std::uint64_t(validBits_) + std::uint64_t(count);
        horizon_ = reach > horizon_ ? reach : horizon_;
    }
    std::uint32_t PeekBits(int count) const { return std::uint32_t(accumulator_) & ((1u << count) - 1); }
    void DropBits(int count)
    {
        accumulator_ >>= count;
        validBits_ -= count;
        if (validBits_ < padBits_)
            PastTheEnd();
    }
    // Moves to the next multiple of width bits counted from the start of
    // the strip: the rest of the current byte or word is padding.
    void AlignTo(int width);

    bool eol_ = false;

private:
    // Bytes of the device looked at ahead within one read call and taken
    // from it at the end of the call, so the device's position after every
    // call is that of byte-wise reading. False at the end of the data.
    bool NextByte(std::uint8_t& byte);
    void CommitWindow();
    void GiveBack();
    void Refill(int count);
    [[noreturn]] static void PastTheEnd();
    bool StoreRun(std::int64_t value);
    // A horizontal-mode or one-dimensional run of one colour with its
    // make-up codes; anything but Stored ends the row.
    enum class RunEnd { Stored, Eol, Other };
    RunEnd DecodeRun(bool black);
    std::uint32_t NextReference();
    void AdvanceB1();

    // Bytes taken from the stream since Reset.
    std::uint64_t bytesRead_ = 0;
    std::uint32_t width_;
    // Bits of a row the output can hold.
    std::uint32_t fillWidth_;
    // Bits at hand, the next one lowest; whole words of the window enter at
    // once, so it may hold bytes beyond the furthest code looked at: those
    // go back to the window when a read call ends.
    std::uint64_t accumulator_ = 0;
    int validBits_ = 0;
    // Bits that ever entered the accumulator (padding and skipped bytes
    // included) and the furthest bit looked at, both since Reset.
    std::uint64_t bitsIn_ = 0;
    std::uint64_t horizon_ = 0;
    // Zero bits appended past the end of the data: a lookup may look at
    // them, no code may consume them.
    int padBits_ = 0;
    bool atEnd_ = false;
    // Byte value to the bits as they enter the accumulator (first bit lowest).
    const std::uint8_t* entryMap_;
    // Stored bytes hold their first pixel in the top bit.
    bool reverse_;
    const Ccitt::Tables* tables_;

    std::int64_t a0_ = 0;
    std::int64_t pending_ = 0;
    std::int64_t b1_ = 0;
    std::vector<std::uint32_t> runsA_;
    std::vector<std::uint32_t> runsB_;
    std::uint32_t* current_;
    std::uint32_t* reference_;
    std::uint32_t currentCount_ = 0;
    std::uint32_t referenceCount_ = 0;
    std::uint32_t referenceIndex_ = 0;
    // Runs a row may hold: enough for any well-formed row.
    std::uint32_t runLimit_;
    std::vector<std::uint8_t> partialRow_;
    std::vector<std::uint8_t> window_;
    std::size_t windowLength_ = 0;
    std::size_t windowUsed_ = 0;
};

// Compression 2.
class TiffCCITTRLECodec : public TiffCCITTCodec {
public:
    using TiffCCITTCodec::TiffCCITTCodec;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
};

// Compression 32771.
class TiffCCITTRLEWCodec : public TiffCCITTCodec {
public:
    using TiffCCITTCodec::TiffCCITTCodec;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
};

// Compression 3.
class TiffCCITT_T4Codec : public TiffCCITTCodec {
public:
    explicit TiffCCITT_T4Codec(TiffFileStruct* tiff);
    void Reset() override;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

private:
    std::uint32_t t4Options_;
    // The last one-dimensional row ended exactly at the row's width (true
    // at a strip's start): a row without an EOL may follow it.
    bool rowFilled_ = true;
};

// Compression 4.
class TiffCCITT_T6Codec : public TiffCCITTCodec {
public:
    using TiffCCITTCodec::TiffCCITTCodec;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
};

} // namespace Ilvex::Document::FileFormat::Codecs
