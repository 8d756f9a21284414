/*
 * Unpacks gapless samples along two paths: byte triples, fetched through a virtual Fetch so that a
 * subclass can drop bytes on the way, and 32-bit words, whose unused bits wait in pending_. The
 * loops advance done only once a sample is stored, so a FileFormatError from the stream ends a
 * call with the count so far. Other exceptions pass through.
 */
#include "document/fileformat/codecs/PackedRawCodecs.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

namespace Ilvex::Document::FileFormat::Codecs {

BytePairCodec::BytePairCodec(BaseReadWrite* stream, bool reversed)
    : BaseCodec(stream)
    , reversed_(reversed)
{
}

std::uint8_t BytePairCodec::Fetch()
{
    return stream_->ReadByte();
}

std::int64_t BytePairCodec::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    std::int64_t done = 0;
    try {
        for (; done < count; ++done) {
            if (!halfPending_) {
                const std::uint8_t b0 = Fetch();
                const std::uint8_t b1 = Fetch();
                // The middle byte holds a nibble of both samples, so it is kept for the next pass
                // or the next call. Bytes AB CD EF give 0xABC and 0xDEF, or 0xDAB and 0xEFC when
                // reversed.
                middle_ = b1;
                buffer[done] = reversed_ ? std::uint16_t(b0 | ((b1 & 0x0F) << 8))
                                         : std::uint16_t((b0 << 4) | (b1 >> 4));
                halfPending_ = true;
            } else {
                const std::uint8_t b2 = Fetch();
                buffer[done] = reversed_ ? std::uint16_t((b2 << 4) | (middle_ >> 4))
                                         : std::uint16_t(((middle_ & 0x0F) << 8) | b2);
                halfPending_ = false;
            }
        }
    } catch (const FileFormatError&) {
    }
    return done;
}

// The count includes the dropped bytes: the 17th byte replaces the 16th, the 33rd the 32nd.
// Wrapping of the 32-bit counter keeps the phase, as 2^32 is a multiple of 16.
std::uint8_t PackedRaw::Fetch()
{
    std::uint8_t byte = stream_->ReadByte();
    ++bytesRead_;
    if (bytesRead_ % 16 == 0) {
        byte = stream_->ReadByte();
        ++bytesRead_;
    }
    return byte;
}

Packed12Bit::Packed12Bit(BaseReadWrite* stream)
    : BaseCodec(stream)
{
}

std::int64_t Packed12Bit::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    std::int64_t done = 0;
    try {
        for (; done < count; ++done) {
            if (pending_ >= 12) {
                buffer[done] = std::uint16_t(bits_ & 0xFFF);
                bits_ >>= 12;
                pending_ -= 12;
            } else {
                const std::uint32_t w = stream_->ReadDword();
                // The pending bits form the sample's low end. With 8 pending, w supplies 4 more
                // and 28 remain. Right shifts leave zeros above the pending bits, so the sum
                // cannot carry.
                buffer[done] = std::uint16_t((bits_ + (w << pending_)) & 0xFFF);
                bits_ = w >> (12 - pending_);
                pending_ += 20;
            }
        }
    } catch (const FileFormatError&) {
    }
    return done;
}

PackedBitsR::PackedBitsR(BaseReadWrite* stream, int bits)
    : BaseCodec(stream)
    , k_(bits)
{
}

std::int64_t PackedBitsR::ReadWords(std::uint16_t* buffer, std::int32_t count)
{
    const std::uint32_t mask = (1u << k_) - 1;
    std::int64_t done = 0;
    try {
        for (; done < count; ++done) {
            if (pending_ >= k_) {
                buffer[done] = std::uint16_t((word_ >> (pending_ - k_)) & mask);
                pending_ -= k_;
            } else {
                const std::uint32_t w = stream_->ReadDword();
                // With nothing pending the old word contributes no bits.
                const std::uint32_t high = pending_ > 0 ? word_ << (k_ - pending_) : 0;
                // The pending bits form the sample's high end; the mask removes bits of word_
                // already used. For 14-bit samples with 4 pending, those move up by 10, the top 10
                // bits of w fill the gap and 22 remain.
                buffer[done] = std::uint16_t((high + (w >> (32 - k_ + pending_))) & mask);
                word_ = w;
                pending_ += 32 - k_;
            }
        }
    } catch (const FileFormatError&) {
    }
    return done;
}

} // namespace Ilvex::Document::FileFormat::Codecs
