/*
 * Turns fax-coded bits into rows of 1-bit pixels by way of run lengths. Each ReadBytes passes
 * ReadRows a lambda for one row: it expands codes into current_ as alternating white and black
 * runs, then FillRuns paints them. Two-dimensional rows are also coded against the previous row's
 * runs, so EndTwoDimensionalRow swaps the two run arrays after painting. Bits come through a
 * peeked window and a 64-bit accumulator, with NeedBits before PeekBits and DropBits. Reset must
 * run once the device stands at a block; state then carries over from one ReadBytes call to the
 * next.
 */
#include "document/fileformat/codecs/tiff/TiffCcittCodec.h"

#include "document/fileformat/codecs/tiff/TiffCcittTables.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

// A stored run never exceeds this; only damaged data come near it.
constexpr std::int64_t kLongestRun = std::numeric_limits<std::int32_t>::max();
// Bytes looked at ahead per device peek.
constexpr std::size_t kWindowBytes = 1024;

// Sets (black) or clears the bits from..to-1 of a row, first pixel in the
// top bit of the first byte; nothing outside them is touched.
inline void FillBits(std::uint8_t* row, std::uint32_t from, std::uint32_t to, bool black)
{
    if (from >= to)
        return;
    const std::uint32_t first = from >> 3;
    const std::uint32_t last = (to - 1) >> 3;
    // The masks keep the pixels from `from` on and up to `to - 1`. For from = 3, to = 6 they are
    // 0x1F and 0xFC; both fall in one byte, so their overlap 0x1C selects pixels 3, 4 and 5.
    const std::uint8_t head = std::uint8_t(0xFF >> (from & 7));
    const std::uint8_t tail = std::uint8_t(0xFF << (7 - ((to - 1) & 7)));
    const std::uint8_t colour = black ? 0xFF : 0x00;
    const auto apply = [&](std::uint32_t at, std::uint8_t mask) {
        row[at] = std::uint8_t((row[at] & ~mask) | (colour & mask));
    };
    if (first == last) {
        apply(first, std::uint8_t(head & tail));
        return;
    }
    apply(first, head);
    // The whole bytes between: short spans by two overlapping stores.
    std::uint8_t* span = row + first + 1;
    const std::uint32_t n = last - first - 1;
    const std::uint64_t word = black ? ~std::uint64_t(0) : 0;
    // With n = 11 the two stores cover bytes 0 to 7 and 3 to 10, so neither leaves the span.
    if (n >= 8 && n <= 16) {
        std::memcpy(span, &word, 8);
        std::memcpy(span + n - 8, &word, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(span, &word, 4);
        std::memcpy(span + n - 4, &word, 4);
    } else if (n > 16) {
        std::memset(span, colour, n);
    } else {
        for (std::uint32_t i = 0; i < n; ++i)
            span[i] = colour;
    }
    apply(last, tail);
}

} // namespace

// The accumulator wants the first pixel's bit lowest. entryMap_ settles that for single bytes and
// reverse_ for the eight-byte path in Refill, so both must follow the same choice. fillWidth_
// falls below width_ when the output row is too short for all columns; decoding still uses the
// full width.
TiffCCITTCodec::TiffCCITTCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
    , width_(blockWidth)
    , fillWidth_(std::uint32_t(std::min<std::uint64_t>(blockWidth, std::uint64_t(rowBytes) * 8)))
    , entryMap_(reverseBits ? kBitIdentity.data() : kBitReversal.data())
    , reverse_(!reverseBits)
    , tables_(&Ccitt::CodeTables())
{
    // A well-formed row has at most width + 1 runs (a leading white run of
    // 0, then one run per pixel); the array keeps room beyond the limit for
    // the fill, the padding and the imaginary change after the row.
    const std::uint64_t rounded = (std::uint64_t(width_) + 31) / 32 * 32;
    // A width of 1700 gives 1728 here, a width of 1728 gives 1730. StoreRun enforces this limit;
    // the later appends in FillRuns, CleanupRuns and EndTwoDimensionalRow do not check it and rely
    // on the four spare entries.
    runLimit_ = std::uint32_t(std::max<std::uint64_t>(rounded, std::uint64_t(width_) + 2));
    runsA_.assign(std::size_t(runLimit_) + 4, 0);
    runsB_.assign(std::size_t(runLimit_) + 4, 0);
    window_.resize(kWindowBytes);
    // These point into the vectors and are swapped after two-dimensional rows, so the vectors must
    // not be resized from here on.
    current_ = runsA_.data();
    reference_ = runsB_.data();
    // Needs reference_ set, as it writes through it. During construction this runs the base
    // version even for a derived codec.
    Reset();
}

TiffCCITTCodec::~TiffCCITTCodec() = default;

void TiffCCITTCodec::Reset()
{
    // The reader has just positioned the device at the block.
    windowUsed_ = 0;
    // Bytes left in the window are forgotten without a skip: the device has already been moved,
    // and skipping now would lose the new block's first bytes.
    windowLength_ = 0;
    accumulator_ = 0;
    validBits_ = 0;
    bitsIn_ = 0;
    horizon_ = 0;
    padBits_ = 0;
    atEnd_ = false;
    bytesRead_ = 0;
    eol_ = false;
    // One white run over the whole width: b1 then starts at the row's end, meaning no colour
    // change above.
    reference_[0] = width_;
    reference_[1] = 0;
    referenceCount_ = 2;
    currentCount_ = 0;
    a0_ = 0;
    pending_ = 0;
}

bool TiffCCITTCodec::NextByte(std::uint8_t& byte)
{
    // The used bytes must be skipped on the device before the next peek, or the same bytes would
    // be seen again.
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

void TiffCCITTCodec::CommitWindow()
{
    // Bytes peeked but not used stay in the device and are peeked again by the next call.
    if (windowUsed_ > 0)
        stream_->Device()->skip(qint64(windowUsed_));
    windowUsed_ = 0;
    windowLength_ = 0;
}

void TiffCCITTCodec::GiveBack()
{
    // Whole bytes taken from the window beyond the furthest bit looked at
    // go back, so the device ends where byte-wise reading leaves it and the
    // next call finds the same accumulator.
    const std::uint64_t needed = std::min<std::uint64_t>(bytesRead_, (horizon_ + 7) / 8);
    const std::uint64_t extra = bytesRead_ - needed;
    // Bytes can go back only if they are still in this window and their bits are still unread in
    // the accumulator. With 8 bytes read and a horizon of 20 bits, 3 bytes are needed and 5 go
    // back, provided 40 real bits are still held.
    if (extra == 0 || extra > windowUsed_ || extra * 8 > std::uint64_t(validBits_ - padBits_))
        return;
    windowUsed_ -= std::size_t(extra);
    bytesRead_ -= extra;
    bitsIn_ -= extra * 8;
    validBits_ -= int(extra * 8);
    // Refill merges new bytes with OR, so the bits of returned bytes must be cleared. A shift by
    // 64 is undefined, hence the separate case.
    accumulator_ &= validBits_ >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << validBits_) - 1;
}

// Relies on all accumulator bits at and above validBits_ being zero. The callers here ask for at
// most 13 bits, so the eight-byte path, which leaves at least 57, always satisfies them.
void TiffCCITTCodec::Refill(int count)
{
    // Eight bytes at a time while the window holds them: as many whole
    // bytes as fit enter at once.
    if (!atEnd_ && windowLength_ - windowUsed_ >= 8) {
        std::uint64_t word;
        std::memcpy(&word, window_.data() + windowUsed_, 8);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        // Three swaps, of neighbouring bits, pairs and nibbles, reverse each byte in place: 0x01
        // becomes 0x80, while the order of the bytes stays.
        if (reverse_) {
            word = ((word >> 1) & 0x5555555555555555ull) | ((word & 0x5555555555555555ull) << 1);
            word = ((word >> 2) & 0x3333333333333333ull) | ((word & 0x3333333333333333ull) << 2);
            word = ((word >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((word & 0x0F0F0F0F0F0F0F0Full) << 4);
        }
        // With 13 bits held, 51 are free and 6 bytes enter, making 61. Bytes that do not fit are
        // masked off, otherwise they would be merged again when they are really taken.
        const int take = (64 - validBits_) >> 3;
        if (take < 8)
            word &= (std::uint64_t(1) << (take * 8)) - 1;
        accumulator_ |= word << validBits_;
        validBits_ += take * 8;
        bitsIn_ += std::uint64_t(take) * 8;
        windowUsed_ += std::size_t(take);
        bytesRead_ += std::uint64_t(take);
        return;
    }
    while (validBits_ < count) {
        // Bytes at hand in the window: taken here, without the call.
        if (!atEnd_ && windowUsed_ < windowLength_) {
            accumulator_ |= std::uint64_t(entryMap_[window_[windowUsed_++]]) << validBits_;
            ++bytesRead_;
            validBits_ += 8;
            bitsIn_ += 8;
            continue;
        }
        std::uint8_t byte = 0;
        // Past the end zero bytes are supplied and counted in padBits_. A 13-bit lookup can thus
        // still find a short code that ends on the last real bit; DropBits throws once a padding
        // bit is consumed.
        if (!atEnd_ && !NextByte(byte))
            atEnd_ = true;
        if (atEnd_)
            padBits_ += 8;
        accumulator_ |= std::uint64_t(entryMap_[byte]) << validBits_;
        validBits_ += 8;
        bitsIn_ += 8;
    }
}

void TiffCCITTCodec::PastTheEnd()
{
    // ReadRows catches this, so the caller sees a short count rather than an exception.
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

void TiffCCITTCodec::AlignTo(int width)
{
    // Positions count real bits only, without the padding. After 37 consumed bits and a width of
    // 16 the target is 48, so 11 bits are dropped.
    const std::uint64_t realBits = std::uint64_t(validBits_ - padBits_);
    const std::uint64_t consumed = bytesRead_ * 8 - realBits;
    const std::uint64_t target = (consumed + std::uint64_t(width) - 1) / std::uint64_t(width) * std::uint64_t(width);
    std::uint64_t drop = target - consumed;
    if (drop <= realBits) {
        accumulator_ = drop >= 64 ? 0 : accumulator_ >> drop;
        validBits_ -= int(drop);
        // The dropped bits count as looked at, so GiveBack does not try to return bytes whose bits
        // are gone.
        horizon_ = std::max(horizon_, bitsIn_ - std::uint64_t(validBits_));
        return;
    }
    // The padding reaches past the bytes already read: skip them unread.
    drop -= realBits;
    accumulator_ = 0;
    validBits_ = 0;
    padBits_ = 0;
    // What remains is whole bytes, because consumed plus realBits is a byte boundary. With 3 bytes
    // read, 20 bits consumed and width 16, the target is 32: 4 bits are at hand and one byte is
    // skipped. Running out here does not throw; the next code that needs bits does.
    for (std::uint8_t skipped = 0; drop >= 8 && !atEnd_; drop -= 8)
        atEnd_ = !NextByte(skipped);
    bitsIn_ = bytesRead_ * 8;
    horizon_ = std::max(horizon_, bitsIn_);
}

void TiffCCITTCodec::StartRow()
{
    // eol_ is deliberately not touched: SyncEol needs to know that the previous row already ran
    // into an EOL.
    a0_ = 0;
    pending_ = 0;
    currentCount_ = 0;
}

void TiffCCITTCodec::StartReference()
{
    // From here on b1_ is the sum of the reference runs before referenceIndex_. Each step forward
    // adds a run and each step back subtracts one, so the two must move together.
    b1_ = reference_[0];
    referenceIndex_ = 1;
}

inline bool TiffCCITTCodec::StoreRun(std::int64_t value)
{
    // A change before the previous one (damaged data) stays at it.
    value = std::max<std::int64_t>(value, 0);
    if (currentCount_ >= runLimit_)
        return false;
    // pending_ is already part of a0_, so only value is added to the position. A make-up of 128
    // and a terminating 5 store a run of 133, while a0_ moves by 128 in DecodeRun and by 5 here.
    current_[currentCount_++] = std::uint32_t(std::min(pending_ + value, kLongestRun));
    a0_ += value;
    pending_ = 0;
    return true;
}

TiffCCITTCodec::RunEnd TiffCCITTCodec::DecodeRun(bool black)
{
    const Ccitt::Tables& tables = *tables_;
    for (;;) {
        const Ccitt::Entry* entry;
        if (black) {
            NeedBits(Ccitt::kBlackBits);
            entry = &tables.black[PeekBits(Ccitt::kBlackBits)];
        } else {
            NeedBits(Ccitt::kWhiteBits);
            entry = &tables.white[PeekBits(Ccitt::kWhiteBits)];
        }
        // The lookup sees a fixed number of bits, but only the code's own length is consumed; the
        // rest belongs to the next code.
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
            // Make-up codes add up until a terminating code stores the run: 2600 pixels arrive as
            // 2560 and 40. If the row breaks off between them, the pending part is not stored.
            a0_ += entry->value;
            pending_ = std::min(pending_ + entry->value, kLongestRun);
            break;
        case Ccitt::Eol:
            return RunEnd::Eol;
        default:
            return RunEnd::Other;
        }
    }
}

void TiffCCITTCodec::Expand1D()
{
    const std::int64_t w = width_;
    for (;;) {
        RunEnd end = DecodeRun(false);
        if (end != RunEnd::Stored) {
            if (end == RunEnd::Eol)
                eol_ = true;
            return;
        }
        // The width can be reached after either colour, so it is tested after each run; reading on
        // would take the next row's bits.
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
        // A white and a black run of zero add no pixels. Removing them as a pair keeps the parity
        // by which FillRuns tells the colours apart.
        if (currentCount_ >= 2 && current_[currentCount_ - 1] == 0 && current_[currentCount_ - 2] == 0)
            currentCount_ -= 2;
    }
}

inline std::uint32_t TiffCCITTCodec::NextReference()
{
    // Past the last reference run this gives 0, so b1_ stays where it is.
    return referenceIndex_ < referenceCount_ ? reference_[referenceIndex_++] : 0;
}

inline void TiffCCITTCodec::AdvanceB1()
{
    // Before the first stored run a0 stands just left of the row, though a0_ is 0. A reference row
    // starting with black has its change at column 0, and the loop below would wrongly step over
    // it.
    if (currentCount_ == 0)
        return;
    // Steps of two runs keep b1_ on changes of the same colour direction.
    while (b1_ <= a0_ && b1_ < std::int64_t(width_) && referenceIndex_ < referenceCount_) {
        b1_ += NextReference();
        b1_ += NextReference();
    }
}

void TiffCCITTCodec::Expand2D()
{
    const Ccitt::Tables& tables = *tables_;
    const std::int64_t w = width_;
    while (a0_ < w) {
        NeedBits(Ccitt::kModeBits);
        const Ccitt::Entry& entry = tables.mode[PeekBits(Ccitt::kModeBits)];
        DropBits(entry.length);
        switch (entry.kind) {
        case Ccitt::Pass:
            // Pass mode moves a0 below b2, the end of the reference run that starts at b1, without
            // a colour change, so the pixels wait in pending_. With reference runs 10, 5, 20 at
            // the row's start, a0_ and pending_ become 15 and b1_ moves on to 35.
            AdvanceB1();
            b1_ += NextReference();
            if (b1_ > a0_) {
                pending_ = std::min(pending_ + (b1_ - a0_), kLongestRun);
                a0_ = b1_;
            }
            b1_ += NextReference();
            break;
        case Ccitt::Horizontal: {
            // Runs alternate from white, so an odd number stored means the next one is black.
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
            // The change lies entry.value pixels right of b1: with b1_ at 10 and a value of 2, a0_
            // becomes 12. The next change has the other colour, so b1_ moves on by one run.
            AdvanceB1();
            if (!StoreRun(b1_ - a0_ + entry.value))
                return;
            b1_ += NextReference();
            break;
        case Ccitt::VL:
            // A change left of b1 may leave an earlier reference change still ahead of a0, so b1_
            // goes back one run instead of forward. With reference runs 10, 2, 8 and b1_ at 12, a
            // value of 3 puts a0_ at 9; the next b1 is 10, and stepping forward to 20 would miss
            // it. AdvanceB1 moves on again if the step went too far.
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
            // The rest of the row becomes one run of the current colour. eol_ then tells SyncEol
            // that the code's start is consumed, and tells the T.6 reader to stop.
            StoreRun(w - a0_);
            NeedBits(4);
            DropBits(4);
            eol_ = true;
            return;
        default:
            return;
        }
    }
    // A pass that reached the row's end leaves its pixels unstored; a run of 0 added to pending_
    // stores them.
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

void TiffCCITTCodec::SyncEol()
{
    // Without an EOL already met, the search moves one bit at a time, since an EOL may start at
    // any bit. This is also how reading picks up again after a damaged row. At the end of the data
    // the loops stop because dropping padding throws.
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
    // The 8 bits just checked contain a 1, so this ends without asking for more bits.
    while (PeekBits(1) == 0)
        DropBits(1);
    DropBits(1);
    eol_ = false;
}

std::uint32_t TiffCCITTCodec::FillRuns(std::uint8_t* row)
{
    // Even entries are white and odd ones black; an even count lets the loops below work in pairs
    // and makes a run appended later white.
    if (currentCount_ & 1)
        current_[currentCount_++] = 0;
    std::uint32_t x = 0;
    const std::uint32_t count = currentCount_;
    const std::uint32_t width = width_;
    const std::uint32_t fill = fillWidth_;
    std::uint32_t* runs = current_;
    if (fill == width) {
        // The row's bits gathered 64 at a time, first pixel highest, each
        // word stored whole; long runs as whole words; the last bytes
        // written alone, the bits after the runs kept.
        std::uint64_t bits = 0;
        std::uint32_t used = 0;
        std::uint8_t* out = row;
        const auto store = [&out](std::uint64_t word) {
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
            std::memcpy(out, &word, 8);
            out += 8;
        };
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t run = runs[i];
            // The cut is written back because this array may become the next row's reference. Once
            // x reaches the width, every later run becomes 0.
            if (run > width - x)
                run = runs[i] = width - x;
            x += run;
            const bool black = (i & 1) != 0;
            while (run > 0) {
                const std::uint32_t take = std::min<std::uint32_t>(run, 64 - used);
                if (black) {
                    // Sets the bits from used to after - 1, counted from the top: used = 4 and
                    // take = 8 give 0x0FF0 in the top 16 bits. The case of 64 avoids an undefined
                    // shift.
                    const std::uint32_t after = used + take;
                    bits |= (~std::uint64_t(0) >> used) & (after >= 64 ? ~std::uint64_t(0) : ~(~std::uint64_t(0) >> after));
                }
                used += take;
                run -= take;
                if (used == 64) {
                    store(bits);
                    bits = 0;
                    used = 0;
                    // The accumulator is empty here, so whole words can be written directly. A run
                    // of 200 starting on a word boundary stores 64 pixels, sets 128 by memset and
                    // leaves 8 for the next word.
                    if (run >= 64) {
                        const std::uint32_t words = run / 64;
                        std::memset(out, black ? 0xFF : 0x00, std::size_t(words) * 8);
                        out += std::size_t(words) * 8;
                        run -= words * 64;
                    }
                }
            }
        }
        // With 13 bits left over, the first byte is written whole and the second under the mask
        // 0xF8.
        for (std::uint32_t j = 0; j * 8 < used; ++j) {
            const std::uint8_t byte = std::uint8_t(bits >> (56 - 8 * j));
            const std::uint32_t left = used - j * 8;
            const std::uint8_t mask = left >= 8 ? 0xFF : std::uint8_t(0xFF << (8 - left));
            out[j] = std::uint8_t((out[j] & ~mask) | (byte & mask));
        }
        return x;
    }
    for (std::uint32_t i = 0; i < count; i += 2) {
        for (std::uint32_t k = 0; k < 2; ++k) {
            std::uint32_t run = runs[i + k];
            if (run > width - x)
                run = runs[i + k] = width - x;
            if (run == 0)
                continue;
            const std::uint32_t end = x + run;
            // x counts columns of the coded width, so runs past the output's edge still advance
            // it; only the painting stops at fill.
            if (end <= fill)
                FillBits(row, x, end, k != 0);
            else
                FillBits(row, std::min(x, fill), fill, k != 0);
            x = end;
        }
    }
    return x;
}

void TiffCCITTCodec::CleanupRuns(std::uint32_t covered)
{
    // FillRuns left an even count, so the padding run is white.
    if (covered < width_)
        current_[currentCount_++] = width_ - covered;
}

void TiffCCITTCodec::EndTwoDimensionalRow()
{
    current_[currentCount_++] = 0;
    // Both counts travel with their arrays. The old reference is overwritten by the next row, once
    // StartRow has set its count to 0.
    std::swap(current_, reference_);
    std::swap(currentCount_, referenceCount_);
}

template <class DecodeRow>
std::int64_t TiffCCITTCodec::ReadRows(void* buffer, std::int32_t count, DecodeRow decodeRow)
{
    // With a row size of 0 the loop would never advance.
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
                // FillRuns leaves bits beyond the runs as they were, so the scratch row starts
                // with the caller's bytes, just as a full row would.
                std::memcpy(partialRow_.data(), row, std::size_t(left));
                row = partialRow_.data();
            }
            if (!decodeRow(row))
                break;
            if (partial) {
                std::memcpy(out + done, row, std::size_t(left));
                // The rest of this decoded row is discarded; the next call starts at the following
                // row.
                done = count;
            } else {
                done += rowBytes;
            }
        }
    } catch (...) {
        // Damaged or cut data: the rows completed so far.
    }
    // GiveBack lowers windowUsed_, which is what CommitWindow skips on the device, so this order
    // matters. Both also run after an exception.
    GiveBack();
    CommitWindow();
    return done;
}

std::int64_t TiffCCITTRLECodec::ReadBytes(void* buffer, std::int32_t count)
{
    return ReadRows(buffer, count, [this](std::uint8_t* row) {
        StartRow();
        Expand1D();
        FillRuns(row);
        // Also applies to a row broken off by a bad code: the next one starts at the following
        // byte boundary.
        AlignTo(8);
        return true;
    });
}

std::int64_t TiffCCITTRLEWCodec::ReadBytes(void* buffer, std::int32_t count)
{
    return ReadRows(buffer, count, [this](std::uint8_t* row) {
        StartRow();
        Expand1D();
        FillRuns(row);
        AlignTo(16);
        return true;
    });
}

TiffCCITT_T4Codec::TiffCCITT_T4Codec(TiffFileStruct* tiff)
    : TiffCCITTCodec(tiff)
    , t4Options_(tiff->t4Options)
{
}

void TiffCCITT_T4Codec::Reset()
{
    TiffCCITTCodec::Reset();
    // The first row of a strip has no predecessor that could have ended badly, so it may come
    // without an EOL.
    rowFilled_ = true;
}

std::int64_t TiffCCITT_T4Codec::ReadBytes(void* buffer, std::int32_t count)
{
    const bool twoDimensional = (t4Options_ & 1) != 0;
    return ReadRows(buffer, count, [this, twoDimensional](std::uint8_t* row) {
        StartRow();
        if (!twoDimensional) {
            // Some writers leave out the EOL codes of one-dimensional rows.
            // No white code starts with 11 zero bits, so after a row that
            // filled its width, what follows is either an EOL (with fill
            // bits before it) or the next row's first code.
            if (rowFilled_)
                NeedBits(11);
            if (!rowFilled_ || PeekBits(11) == 0)
                SyncEol();
            Expand1D();
            // A row that stopped short, overshot or met an EOL gives false, which sends the next
            // row through SyncEol first.
            rowFilled_ = RowFilled();
            FillRuns(row);
            return true;
        }
        SyncEol();
        // The bit after the EOL tells how the row is coded: 1 for one-dimensional, 0 for
        // two-dimensional.
        NeedBits(1);
        const bool oneDimensionalRow = PeekBits(1) != 0;
        DropBits(1);
        StartReference();
        if (oneDimensionalRow)
            Expand1D();
        else
            Expand2D();
        // One-dimensional rows pass through here too, since the next row may use them as its
        // reference. Padding needs the painted width, and the swap must come last.
        CleanupRuns(FillRuns(row));
        EndTwoDimensionalRow();
        return true;
    });
}

std::int64_t TiffCCITT_T6Codec::ReadBytes(void* buffer, std::int32_t count)
{
    return ReadRows(buffer, count, [this](std::uint8_t* row) {
        StartRow();
        StartReference();
        Expand2D();
        // At the end block this has already painted into the buffer, but ReadRows does not count
        // the row. Nothing but Reset clears eol_ for this codec, so later calls deliver no rows
        // either.
        const std::uint32_t covered = FillRuns(row);
        // An EOL here starts the end-of-facsimile block: this row is not one.
        if (eol_)
            return false;
        CleanupRuns(covered);
        EndTwoDimensionalRow();
        return true;
    });
}

} // namespace Ilvex::Document::FileFormat::Codecs
