#pragma once

// The fax decoders as they were before the 64-bit bit reader and the wider
// lookups: the reference the faster decoder is compared with, row for row,
// error for error and byte position for byte position (test only).

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/codecs/tiff/TiffCcittTables.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace CcittReference {

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;
using Ilvex::Document::FileFormat::Codecs::TiffCodec;

class RefCCITTCodec : public TiffCodec {
public:
    explicit RefCCITTCodec(TiffFileStruct* tiff);
    ~RefCCITTCodec() override;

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
    }
    std::uint32_t PeekBits(int count) const { return accumulator_ & ((1u << count) - 1); }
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
    std::uint32_t accumulator_ = 0;
    int validBits_ = 0;
    // Zero bits appended past the end of the data: a lookup may look at
    // them, no code may consume them.
    int padBits_ = 0;
    bool atEnd_ = false;
    // Byte value to the bits as they enter the accumulator (first bit lowest).
    const std::uint8_t* entryMap_;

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
class RefRLECodec : public RefCCITTCodec {
public:
    using RefCCITTCodec::RefCCITTCodec;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
};

// Compression 32771.
class RefRLEWCodec : public RefCCITTCodec {
public:
    using RefCCITTCodec::RefCCITTCodec;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
};

// Compression 3.
class RefT4Codec : public RefCCITTCodec {
public:
    explicit RefT4Codec(TiffFileStruct* tiff);
    void Reset() override
    {
        RefCCITTCodec::Reset();
        rowFilled_ = true;
    }
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;

private:
    std::uint32_t t4Options_;
    bool rowFilled_ = true;
};

// Compression 4.
class RefT6Codec : public RefCCITTCodec {
public:
    using RefCCITTCodec::RefCCITTCodec;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
};



namespace Detail {

// A stored run never exceeds this; only damaged data come near it.
constexpr std::int64_t kLongestRun = std::numeric_limits<std::int32_t>::max();
// Bytes looked at ahead per device peek.
constexpr std::size_t kWindowBytes = 1024;

// Sets (black) or clears the bits from..to-1 of a row, first pixel in the
// top bit of the first byte.
void FillBits(std::uint8_t* row, std::uint32_t from, std::uint32_t to, bool black)
{
    if (from >= to)
        return;
    const std::uint32_t first = from >> 3;
    const std::uint32_t last = (to - 1) >> 3;
    const std::uint8_t head = std::uint8_t(0xFF >> (from & 7));
    const std::uint8_t tail = std::uint8_t(0xFF << (7 - ((to - 1) & 7)));
    const auto apply = [&](std::uint32_t at, std::uint8_t mask) {
        row[at] = black ? std::uint8_t(row[at] | mask) : std::uint8_t(row[at] & ~mask);
    };
    if (first == last) {
        apply(first, std::uint8_t(head & tail));
        return;
    }
    apply(first, head);
    if (last > first + 1)
        std::memset(row + first + 1, black ? 0xFF : 0x00, last - first - 1);
    apply(last, tail);
}

} // namespace Detail

inline RefCCITTCodec::RefCCITTCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
    , width_(blockWidth)
    , fillWidth_(std::uint32_t(std::min<std::uint64_t>(blockWidth, std::uint64_t(rowBytes) * 8)))
    , entryMap_(reverseBits ? kBitIdentity.data() : kBitReversal.data())
{
    // A well-formed row has at most width + 1 runs (a leading white run of
    // 0, then one run per pixel); the array keeps room beyond the limit for
    // the fill, the padding and the imaginary change after the row.
    const std::uint64_t rounded = (std::uint64_t(width_) + 31) / 32 * 32;
    runLimit_ = std::uint32_t(std::max<std::uint64_t>(rounded, std::uint64_t(width_) + 2));
    runsA_.assign(std::size_t(runLimit_) + 4, 0);
    runsB_.assign(std::size_t(runLimit_) + 4, 0);
    window_.resize(Detail::kWindowBytes);
    current_ = runsA_.data();
    reference_ = runsB_.data();
    Reset();
}

inline RefCCITTCodec::~RefCCITTCodec() = default;

inline void RefCCITTCodec::Reset()
{
    // The reader has just positioned the device at the block.
    windowUsed_ = 0;
    windowLength_ = 0;
    accumulator_ = 0;
    validBits_ = 0;
    padBits_ = 0;
    atEnd_ = false;
    bytesRead_ = 0;
    eol_ = false;
    reference_[0] = width_;
    reference_[1] = 0;
    referenceCount_ = 2;
    currentCount_ = 0;
    a0_ = 0;
    pending_ = 0;
}

inline bool RefCCITTCodec::NextByte(std::uint8_t& byte)
{
    if (windowUsed_ == windowLength_) {
        CommitWindow();
        QIODevice* device = stream_->Device();
        const qint64 got = device ? device->peek(reinterpret_cast<char*>(window_.data()), qint64(window_.size())) : 0;
        windowLength_ = got > 0 ? std::size_t(got) : 0;
        if (windowLength_ == 0)
            return false;
    }
    byte = window_[windowUsed_++];
    ++bytesRead_;
    return true;
}

inline void RefCCITTCodec::CommitWindow()
{
    if (windowUsed_ > 0)
        stream_->Device()->skip(qint64(windowUsed_));
    windowUsed_ = 0;
    windowLength_ = 0;
}

inline void RefCCITTCodec::Refill(int count)
{
    while (validBits_ < count) {
        // Bytes at hand in the window: taken here, without the call.
        if (!atEnd_ && windowUsed_ < windowLength_) {
            accumulator_ |= std::uint32_t(entryMap_[window_[windowUsed_++]]) << validBits_;
            ++bytesRead_;
            validBits_ += 8;
            continue;
        }
        std::uint8_t byte = 0;
        if (!atEnd_ && !NextByte(byte))
            atEnd_ = true;
        if (atEnd_)
            padBits_ += 8;
        accumulator_ |= std::uint32_t(entryMap_[byte]) << validBits_;
        validBits_ += 8;
    }
}

inline void RefCCITTCodec::PastTheEnd()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

inline void RefCCITTCodec::AlignTo(int width)
{
    const std::uint64_t realBits = std::uint64_t(validBits_ - padBits_);
    const std::uint64_t consumed = bytesRead_ * 8 - realBits;
    const std::uint64_t target = (consumed + std::uint64_t(width) - 1) / std::uint64_t(width) * std::uint64_t(width);
    std::uint64_t drop = target - consumed;
    if (drop <= realBits) {
        accumulator_ = drop >= 32 ? 0 : accumulator_ >> drop;
        validBits_ -= int(drop);
        return;
    }
    // The padding reaches past the bytes already read: skip them unread.
    drop -= realBits;
    accumulator_ = 0;
    validBits_ = 0;
    padBits_ = 0;
    for (std::uint8_t skipped = 0; drop >= 8 && !atEnd_; drop -= 8)
        atEnd_ = !NextByte(skipped);
}

inline void RefCCITTCodec::StartRow()
{
    a0_ = 0;
    pending_ = 0;
    currentCount_ = 0;
}

inline void RefCCITTCodec::StartReference()
{
    b1_ = reference_[0];
    referenceIndex_ = 1;
}

inline bool RefCCITTCodec::StoreRun(std::int64_t value)
{
    // A change before the previous one (damaged data) stays at it.
    value = std::max<std::int64_t>(value, 0);
    if (currentCount_ >= runLimit_)
        return false;
    current_[currentCount_++] = std::uint32_t(std::min(pending_ + value, Detail::kLongestRun));
    a0_ += value;
    pending_ = 0;
    return true;
}

inline RefCCITTCodec::RunEnd RefCCITTCodec::DecodeRun(bool black)
{
    const Ccitt::Tables& tables = Ccitt::CodeTables();
    for (;;) {
        const Ccitt::Entry* entry;
        if (black) {
            NeedBits(Ccitt::kBlackBits);
            entry = &tables.black[PeekBits(Ccitt::kBlackBits)];
        } else {
            NeedBits(Ccitt::kWhiteBits);
            entry = &tables.white[PeekBits(Ccitt::kWhiteBits)];
        }
        DropBits(entry->length);
        switch (entry->kind) {
        case Ccitt::TermWhite:
        case Ccitt::TermBlack:
            if ((entry->kind == Ccitt::TermBlack) != black)
                return RunEnd::Other;
            return StoreRun(entry->value) ? RunEnd::Stored : RunEnd::Other;
        case Ccitt::MakeUpWhite:
        case Ccitt::MakeUpBlack:
            if ((entry->kind == Ccitt::MakeUpBlack) != black)
                return RunEnd::Other;
            [[fallthrough]];
        case Ccitt::MakeUp:
            a0_ += entry->value;
            pending_ = std::min(pending_ + entry->value, Detail::kLongestRun);
            break;
        case Ccitt::Eol:
            return RunEnd::Eol;
        default:
            return RunEnd::Other;
        }
    }
}

inline void RefCCITTCodec::Expand1D()
{
    const std::int64_t w = width_;
    for (;;) {
        RunEnd end = DecodeRun(false);
        if (end != RunEnd::Stored) {
            if (end == RunEnd::Eol)
                eol_ = true;
            return;
        }
        if (a0_ >= w)
            return;
        end = DecodeRun(true);
        if (end != RunEnd::Stored) {
            if (end == RunEnd::Eol)
                eol_ = true;
            return;
        }
        if (a0_ >= w)
            return;
        if (currentCount_ >= 2 && current_[currentCount_ - 1] == 0 && current_[currentCount_ - 2] == 0)
            currentCount_ -= 2;
    }
}

inline std::uint32_t RefCCITTCodec::NextReference()
{
    return referenceIndex_ < referenceCount_ ? reference_[referenceIndex_++] : 0;
}

inline void RefCCITTCodec::AdvanceB1()
{
    if (currentCount_ == 0)
        return;
    while (b1_ <= a0_ && b1_ < std::int64_t(width_) && referenceIndex_ < referenceCount_) {
        b1_ += NextReference();
        b1_ += NextReference();
    }
}

inline void RefCCITTCodec::Expand2D()
{
    const Ccitt::Tables& tables = Ccitt::CodeTables();
    const std::int64_t w = width_;
    while (a0_ < w) {
        NeedBits(Ccitt::kModeBits);
        const Ccitt::Entry& entry = tables.mode[PeekBits(Ccitt::kModeBits)];
        DropBits(entry.length);
        switch (entry.kind) {
        case Ccitt::Pass:
            AdvanceB1();
            b1_ += NextReference();
            if (b1_ > a0_) {
                pending_ = std::min(pending_ + (b1_ - a0_), Detail::kLongestRun);
                a0_ = b1_;
            }
            b1_ += NextReference();
            break;
        case Ccitt::Horizontal: {
            const bool blackFirst = (currentCount_ & 1) != 0;
            if (DecodeRun(blackFirst) != RunEnd::Stored || DecodeRun(!blackFirst) != RunEnd::Stored)
                return;
            AdvanceB1();
            break;
        }
        case Ccitt::V0:
            AdvanceB1();
            if (!StoreRun(b1_ - a0_))
                return;
            b1_ += NextReference();
            break;
        case Ccitt::VR:
            AdvanceB1();
            if (!StoreRun(b1_ - a0_ + entry.value))
                return;
            b1_ += NextReference();
            break;
        case Ccitt::VL:
            AdvanceB1();
            if (!StoreRun(b1_ - a0_ - entry.value))
                return;
            // Never before the first reference run.
            if (referenceIndex_ > 0)
                b1_ -= reference_[--referenceIndex_];
            break;
        case Ccitt::Extension:
            // Uncompressed mode is not decoded.
            StoreRun(w - a0_);
            return;
        case Ccitt::Eol:
            StoreRun(w - a0_);
            NeedBits(4);
            DropBits(4);
            eol_ = true;
            return;
        default:
            return;
        }
    }
    if (pending_ > 0) {
        if (a0_ + pending_ < w) {
            // The final V0.
            NeedBits(1);
            if (PeekBits(1) == 0)
                return;
            DropBits(1);
        }
        StoreRun(0);
    }
}

inline void RefCCITTCodec::SyncEol()
{
    if (!eol_) {
        for (;;) {
            NeedBits(11);
            if (PeekBits(11) == 0)
                break;
            DropBits(1);
        }
    }
    // Fill bits, byte-aligned or not, then the 1 that ends the EOL.
    for (;;) {
        NeedBits(8);
        if (PeekBits(8) != 0)
            break;
        DropBits(8);
    }
    while (PeekBits(1) == 0)
        DropBits(1);
    DropBits(1);
    eol_ = false;
}

inline std::uint32_t RefCCITTCodec::FillRuns(std::uint8_t* row)
{
    if (currentCount_ & 1)
        current_[currentCount_++] = 0;
    std::uint32_t x = 0;
    for (std::uint32_t i = 0; i < currentCount_; ++i) {
        std::uint32_t run = current_[i];
        if (run > width_ - x)
            run = current_[i] = width_ - x;
        if (run == 0)
            continue;
        Detail::FillBits(row, std::min(x, fillWidth_), std::min(x + run, fillWidth_), (i & 1) != 0);
        x += run;
    }
    return x;
}

inline void RefCCITTCodec::CleanupRuns(std::uint32_t covered)
{
    // FillRuns left an even count, so the padding run is white.
    if (covered < width_)
        current_[currentCount_++] = width_ - covered;
}

inline void RefCCITTCodec::EndTwoDimensionalRow()
{
    current_[currentCount_++] = 0;
    std::swap(current_, reference_);
    std::swap(currentCount_, referenceCount_);
}

template <class DecodeRow>
inline std::int64_t RefCCITTCodec::ReadRows(void* buffer, std::int32_t count, DecodeRow decodeRow)
{
    if (count <= 0 || rowBytes == 0)
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    try {
        while (done < count) {
            const std::int64_t left = count - done;
            std::uint8_t* row = out + done;
            const bool partial = left < std::int64_t(rowBytes);
            if (partial) {
                // Never more than asked: the end of the last row goes to a
                // scratch row.
                partialRow_.assign(rowBytes, 0);
                std::memcpy(partialRow_.data(), row, std::size_t(left));
                row = partialRow_.data();
            }
            if (!decodeRow(row))
                break;
            if (partial) {
                std::memcpy(out + done, row, std::size_t(left));
                done = count;
            } else {
                done += rowBytes;
            }
        }
    } catch (...) {
        // Damaged or cut data: the rows completed so far.
    }
    CommitWindow();
    return done;
}

inline std::int64_t RefRLECodec::ReadBytes(void* buffer, std::int32_t count)
{
    return ReadRows(buffer, count, [this](std::uint8_t* row) {
        StartRow();
        Expand1D();
        FillRuns(row);
        AlignTo(8);
        return true;
    });
}

inline std::int64_t RefRLEWCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return ReadRows(buffer, count, [this](std::uint8_t* row) {
        StartRow();
        Expand1D();
        FillRuns(row);
        AlignTo(16);
        return true;
    });
}

inline RefT4Codec::RefT4Codec(TiffFileStruct* tiff)
    : RefCCITTCodec(tiff)
    , t4Options_(tiff->t4Options)
{
}

inline std::int64_t RefT4Codec::ReadBytes(void* buffer, std::int32_t count)
{
    const bool twoDimensional = (t4Options_ & 1) != 0;
    return ReadRows(buffer, count, [this, twoDimensional](std::uint8_t* row) {
        StartRow();
        if (!twoDimensional) {
            // One-dimensional rows may follow a row that filled its width
            // without an EOL.
            if (rowFilled_)
                NeedBits(11);
            if (!rowFilled_ || PeekBits(11) == 0)
                SyncEol();
            Expand1D();
            rowFilled_ = RowFilled();
            FillRuns(row);
            return true;
        }
        SyncEol();
        NeedBits(1);
        const bool oneDimensionalRow = PeekBits(1) != 0;
        DropBits(1);
        StartReference();
        if (oneDimensionalRow)
            Expand1D();
        else
            Expand2D();
        CleanupRuns(FillRuns(row));
        EndTwoDimensionalRow();
        return true;
    });
}

inline std::int64_t RefT6Codec::ReadBytes(void* buffer, std::int32_t count)
{
    return ReadRows(buffer, count, [this](std::uint8_t* row) {
        StartRow();
        StartReference();
        Expand2D();
        const std::uint32_t covered = FillRuns(row);
        // An EOL here starts the end-of-facsimile block: this row is not one.
        if (eol_)
            return false;
        CleanupRuns(covered);
        EndTwoDimensionalRow();
        return true;
    });
}



} // namespace CcittReference
