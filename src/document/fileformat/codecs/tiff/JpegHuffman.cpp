// Huffman tables and the entropy decoding of the TIFF JPEG codec: the code
// tree with its lookahead and wide tables, the 64-bit bit reader over the
// strip's bytes (stuffed 0xFF, restart markers, fill order) and the decoding
// of one block of quantised coefficients.

#include "document/fileformat/codecs/tiff/JpegHuffman.h"

#include "document/fileformat/codecs/tiff/JpegDct.h"
#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr int kFastBits = HuffmanTreeData::kFastBits;
using Codecs::JpegDct::kNaturalOf;

inline std::int32_t Extend(std::uint32_t v, int s)
{
    if (s == 0)
        return 0;
    if ((v >> (s - 1)) & 1)
        return std::int32_t(v);
    return std::int32_t(v) - ((std::int32_t(1) << s) - 1);
}

// The wide entries of every code of up to kFastBits bits: each value of the
// bits after the code gets the code's symbol and length, and the value bits
// where they fit. In a table that built (prefix-free, canonical codes) the
// lookahead and the tree walk give these same symbols and lengths; every
// other entry stays 0 and decodes through them.
void FillFastEntries(HuffmanTreeData& table, const std::uint8_t counts[16], const std::uint8_t* values)
{
    std::uint32_t code = 0;
    std::size_t k = 0;
    for (int length = 1; length <= kFastBits; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
            const std::uint8_t symbol = values[k];
            const int free = kFastBits - length;
            const std::uint32_t base = code << free;
            for (std::uint32_t rest = 0; rest < (std::uint32_t(1) << free); ++rest) {
                const std::uint32_t plain = symbol | std::uint32_t(length) << 8;
                const auto entry = [&](int size) {
                    // A DC size above 16 is refused after the symbol: no value.
                    if (size > free)
                        return plain;
                    const std::uint32_t bits = size == 0 ? 0 : (rest >> (free - size)) & ((1u << size) - 1);
                    const std::uint32_t value = std::uint16_t(std::int16_t(Extend(bits, size)));
                    return plain | std::uint32_t(length + size) << 12 | value << 16;
                };
                table.fastDc[base | rest] = entry(symbol);
                table.fastAc[base | rest] = entry(symbol & 15);
            }
        }
        code <<= 1;
    }
}

} // namespace

HuffmanTreeHandle BuildHuffmanTree(const std::uint8_t counts[16], const std::uint8_t* values)
{
    std::size_t total = 0;
    for (int i = 0; i < 16; ++i)
        total += counts[i];
    if (total == 0)
        return nullptr;

    auto table = std::make_shared<HuffmanTreeData>();
    using Node = HuffmanTreeData::Node;
    // Each code adds at most one node per bit.
    table->nodes.reserve(1 + 16 * total);
    table->nodes.emplace_back();

    // Canonical codes: the leftmost free slot at each length, as a
    // depth-first placement (0-branch first) would find it.
    std::uint32_t code = 0;
    std::size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
            if (code >= (std::uint32_t(1) << length))
                return nullptr;
            Node* node = &table->nodes[0];
            for (int bit = length - 1; bit >= 0; --bit) {
                const int b = (code >> bit) & 1;
                Node*& child = node->child[b];
                if (child && child->leaf)
                    return nullptr;
                if (!child) {
                    table->nodes.emplace_back();
                    child = &table->nodes.back();
                }
                node = child;
            }
            if (node->leaf || node->child[0] || node->child[1])
                return nullptr;
            node->leaf = true;
            node->symbol = values[k];
        }
        code <<= 1;
    }

    for (int j = 0; j < 256; ++j) {
        const Node* node = &table->nodes[0];
        int depth = 0;
        for (int bit = 7; bit >= 0 && !node->leaf; --bit) {
            const Node* next = node->child[(j >> bit) & 1];
            if (!next)
                break;
            node = next;
            ++depth;
        }
        HuffmanTreeData::Lookahead& e = table->lookahead[std::size_t(j)];
        e.node = node;
        if (node->leaf) {
            e.length = std::uint8_t(depth);
            e.symbol = node->symbol;
        } else if (depth == 8) {
            // Longer code: the walk goes on in the tree.
            e.length = 0;
            e.symbol = 0;
        } else {
            // An invalid prefix: as many bits as lead somewhere, symbol 0.
            e.length = std::uint8_t(depth);
            e.symbol = 0;
        }
    }
    FillFastEntries(*table, counts, values);
    return table;
}

namespace Codecs {

namespace {

constexpr std::size_t kChunkBytes = 4096;
// How far past the frame's last MCU the next marker is looked for.
constexpr std::int64_t kEndLook = 64 * 1024;

// Eight plain bytes at p into the bit buffer, as many whole ones as fit
// (bitCount 0..63); the bits after them stay clear. Returns the bytes taken.
inline std::size_t TakeEight(std::uint64_t& bitBuffer, std::int32_t& bitCount, const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    v = __builtin_bswap64(v);
    const int bytes = (63 - bitCount) >> 3;
    bitBuffer |= v >> bitCount;
    bitCount += 8 * bytes;
    bitBuffer &= ~(~std::uint64_t(0) >> bitCount);
    return std::size_t(bytes);
}

// The value of n (1..16) value bits at the top of the buffer.
inline std::int32_t ExtendBits(std::uint64_t bitBuffer, int n)
{
    const std::int32_t v = std::int32_t(bitBuffer >> (64 - n));
    return v < (std::int32_t(1) << (n - 1)) ? v - ((std::int32_t(1) << n) - 1) : v;
}

} // namespace

void TiffJpegCodec::RefillChunk()
{
    rawBefore_ += std::int64_t(chunkEnd_);
    if (stripLeft_ >= 0) {
        // The strip's bytes at once, then end-of-image markers for as long
        // as the decoder asks: the data end where the strip does.
        std::int64_t got = 0;
        if (stripLeft_ > 0) {
            chunk_.resize(std::size_t(stripLeft_));
            got = std::max<std::int64_t>(stream_->ReadBytes(chunk_.data(), stripLeft_), 0);
        }
        chunk_.resize(std::size_t(got) + kChunkBytes);
        for (std::size_t i = std::size_t(got); i < chunk_.size(); i += 2) {
            chunk_[i] = 0xFF;
            chunk_[i + 1] = 0xD9;
        }
        chunkPos_ = 0;
        chunkEnd_ = chunk_.size();
        stripLeft_ = 0;
        return;
    }
    if (chunk_.size() < kChunkBytes)
        chunk_.resize(kChunkBytes);
    const std::int64_t got = stream_->ReadBytes(chunk_.data(), std::int64_t(chunk_.size()));
    if (got <= 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    chunkPos_ = 0;
    chunkEnd_ = std::size_t(got);
}

inline std::uint8_t TiffJpegCodec::NextRawByte()
{
    if (chunkPos_ == chunkEnd_) [[unlikely]]
        RefillChunk();
    return chunk_[chunkPos_++];
}

inline std::uint8_t TiffJpegCodec::FetchByte()
{
    const std::uint8_t b = NextRawByte();
    return b != 0xFF ? b : FetchAfterFF();
}

// The bytes before the next 0xFF are plain data bytes.
void TiffJpegCodec::RefillPlain()
{
    if (plainEnd_ <= chunkPos_) {
        const void* ff = std::memchr(chunk_.data() + chunkPos_, 0xFF, chunkEnd_ - chunkPos_);
        plainEnd_ = ff ? std::size_t(static_cast<const std::uint8_t*>(ff) - chunk_.data()) : chunkEnd_;
    }
    const std::size_t avail = plainEnd_ - chunkPos_;
    if (avail >= 8) {
        chunkPos_ += TakeEight(bitBuffer_, bitCount_, chunk_.data() + chunkPos_);
        return;
    }
    const std::size_t end = chunkPos_ + std::min<std::size_t>(avail, std::size_t((63 - bitCount_) >> 3));
    while (chunkPos_ < end) {
        bitBuffer_ |= std::uint64_t(chunk_[chunkPos_++]) << (56 - bitCount_);
        bitCount_ += 8;
    }
}

// One byte through FetchByte (markers, the stream's next chunk); called with
// fewer than 16 bits buffered and no plain byte left before the next 0xFF.
void TiffJpegCodec::FetchSlow()
{
    bitBuffer_ |= std::uint64_t(FetchByte()) << (56 - bitCount_);
    bitCount_ += 8;
    plainEnd_ = 0;
}

// The bytes fetched ahead are never fetched later than the byte-wise
// decoder fetched them: RefillPlain takes only bytes that are in the chunk
// already, and FetchSlow runs only where that decoder needed the next byte
// (at least 8 bits before a symbol, one more bit in a long code, n bits for
// n value bits), so the end of the data and the stream's chunks are met at
// the same symbol.
std::uint8_t TiffJpegCodec::DecodeSymbol(const HuffmanTreeData& table)
{
    if (bitCount_ < 16) {
        RefillPlain();
        if (bitCount_ < 8)
            FetchSlow();
    }
    const std::uint32_t e = table.fastAc[std::size_t(bitBuffer_ >> (64 - kFastBits))];
    const int length = int(e >> 8) & 15;
    if (length != 0 && length <= bitCount_) {
        bitBuffer_ <<= length;
        bitCount_ -= length;
        return std::uint8_t(e);
    }
    const HuffmanTreeData::Lookahead& la = table.lookahead[std::size_t(bitBuffer_ >> 56)];
    if (la.length != 0) {
        bitBuffer_ <<= la.length;
        bitCount_ -= la.length;
        if (!la.node->leaf)
            NoteBadCode();
        return la.symbol;
    }
    bitBuffer_ <<= 8;
    bitCount_ -= 8;
    const HuffmanTreeData::Node* node = la.node;
    while (!node->leaf) {
        if (bitCount_ == 0) {
            RefillPlain();
            if (bitCount_ == 0)
                FetchSlow();
        }
        const int bit = int(bitBuffer_ >> 63);
        bitBuffer_ <<= 1;
        --bitCount_;
        node = node->child[bit];
        if (!node) {
            NoteBadCode();
            return 0;
        }
    }
    return node->symbol;
}

std::uint32_t TiffJpegCodec::ReceiveBits(int n)
{
    if (n <= 0)
        return 0;
    while (bitCount_ < n) {
        RefillPlain();
        if (bitCount_ < n)
            FetchSlow();
    }
    const std::uint32_t v = std::uint32_t(bitBuffer_ >> (64 - n));
    bitBuffer_ <<= n;
    bitCount_ -= n;
    return v;
}

int TiffJpegCodec::DecodeBlock(std::int16_t coefficients[64], int component)
{
    return DecodeCoefficients(coefficients, component);
}

// The block with the bit buffer, its count and the chunk position in
// locals, written back around every call that uses the members. Where at
// least 32 bits are buffered a code of up to kFastBits bits and its value
// bits are all there (codes up to kFastBits, values up to 16 bits), so the
// byte-wise decoder would have needed no byte beyond them either; everything
// else (fewer bits buffered at a marker or a chunk's end, longer codes, the
// prefixes that lead nowhere) goes through DecodeSymbol and ReceiveBits.
template <class Out>
int TiffJpegCodec::DecodeCoefficients(Out* out, int component)
{
    const HuffmanTreeData* dc = dcFor_[std::size_t(component)];
    const HuffmanTreeData* ac = acFor_[std::size_t(component)];
    if (!dc || !ac)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));

    std::uint64_t bits = bitBuffer_;
    std::int32_t count = bitCount_;
    std::size_t pos = chunkPos_;
    std::size_t plainEnd = plainEnd_;
    const std::uint8_t* chunk = chunk_.data();
    const auto store = [&] {
        bitBuffer_ = bits;
        bitCount_ = count;
        chunkPos_ = pos;
    };
    const auto load = [&] {
        bits = bitBuffer_;
        count = bitCount_;
        pos = chunkPos_;
        plainEnd = plainEnd_;
        chunk = chunk_.data();
    };
    const auto refill = [&] {
        if (pos + 8 <= plainEnd) {
            pos += TakeEight(bits, count, chunk + pos);
        } else {
            store();
            RefillPlain();
            load();
        }
    };
    const auto consume = [&](int n) {
        bits <<= n;
        count -= n;
    };

    // The next symbol of the table and the value of its sizeOf(symbol)
    // value bits.
    const auto next = [&](const HuffmanTreeData& table, const std::uint32_t* fast, auto sizeOf,
                          int& symbol) __attribute__((always_inline)) -> std::int32_t {
        if (count < 32)
            refill();
        const std::uint32_t e = fast[std::size_t(bits >> (64 - kFastBits))];
        if (count >= 32 && (e & 0xF000u)) {
            consume(int(e >> 12) & 15);
            symbol = int(e & 0xFF);
            return std::int16_t(e >> 16);
        }
        if (count >= 32 && (e & 0x0F00u)) {
            consume(int(e >> 8) & 15);
            symbol = int(e & 0xFF);
        } else {
            store();
            symbol = DecodeSymbol(table);
            load();
        }
        const int size = sizeOf(symbol);
        if (size == 0)
            return 0;
        if (count >= size) {
            const std::int32_t v = ExtendBits(bits, size);
            consume(size);
            return v;
        }
        store();
        const std::int32_t v = Extend(ReceiveBits(size), size);
        load();
        return v;
    };

    const auto dcSize = [&](int size) {
        // Two fetched bytes supply at most 16 bits.
        if (size > 16) {
            store();
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        }
        return size;
    };
    int s;
    const std::int32_t diff = next(*dc, dc->fastDc.data(), dcSize, s);
    std::int16_t& predictor = dcPredictors_[std::size_t(component)];
    predictor = std::int16_t(std::uint16_t(std::uint32_t(predictor) + std::uint32_t(diff)));
    constexpr bool kWhole = std::is_same_v<Out, std::int16_t>;
    constexpr bool kNatural = std::is_same_v<Out, TiffJpegCodec::NaturalBlock>;
    // The terms counted in a local (the byte stores could alias a member).
    std::int32_t terms = 0;
    std::int32_t wide = 0;
    [[maybe_unused]] const std::uint16_t* quant = nullptr;
    if constexpr (kWhole) {
        out[0] = predictor;
    } else if constexpr (kNatural) {
        quant = out->quant;
        out->dc = std::int32_t(predictor) * quant[0];
    } else {
        out->dc = predictor;
    }
    const auto finish = [&] {
        if constexpr (kNatural) {
            out->count = terms;
            out->wideCount = wide;
        } else if constexpr (!kWhole) {
            out->count = terms;
        }
        store();
    };

    int k = 1;
    int last = 0;
    for (;;) {
        int rs;
        const std::int16_t value =
            std::int16_t(next(*ac, ac->fastAc.data(), [](int symbol) { return symbol & 15; }, rs));
        if (rs == 0) {
            if constexpr (kWhole)
                std::fill(out + k, out + 64, std::int16_t(0));
            finish();
            return last;
        }
        const int r = rs >> 4;
        if (r > 0 && k != 63) {
            if constexpr (kWhole)
                std::fill(out + k, out + k + std::min(r, 63 - k), std::int16_t(0));
            k = std::min(k + r, 63);
        }
        if constexpr (kWhole)
            out[k] = value;
        if (value != 0) {
            last = k;
            if constexpr (kNatural) {
                const std::int32_t v = std::int32_t(value) * quant[k];
                const int n = kNaturalOf[k];
                out->scaled[n] = std::int16_t(v);
                if (std::uint32_t(v + 0x8000) > 0xFFFFu) [[unlikely]] {
                    out->wideAt[wide] = std::uint8_t(n);
                    out->wideValue[wide] = v;
                    ++wide;
                }
                ++terms;
            } else if constexpr (!kWhole) {
                out->at[terms] = std::uint8_t(k);
                out->value[terms] = value;
                ++terms;
            }
        }
        if (k == 63) {
            finish();
            return last;
        }
        ++k;
    }
}

template int TiffJpegCodec::DecodeCoefficients(TiffJpegCodec::BlockTerms*, int);
template int TiffJpegCodec::DecodeCoefficients(TiffJpegCodec::NaturalBlock*, int);

void TiffJpegCodec::ParseDht(const std::uint8_t* data, std::int64_t size)
{
    std::int64_t pos = 0;
    while (pos < size) {
        if (size - pos < 17)
            throw FileFormatError("Bad huff table");
        const std::uint8_t classId = data[pos];
        const std::uint8_t* counts = data + pos + 1;
        std::int64_t total = 0;
        for (int i = 0; i < 16; ++i)
            total += counts[i];
        if (size - pos - 17 < total)
            throw FileFormatError("Bad huff table");
        HuffmanTreeHandle table = BuildHuffmanTree(counts, data + pos + 17);
        if (!table)
            throw FileFormatError("Bad huff table");
        (classId & 0x10 ? acTables_ : dcTables_)[classId & 15] = std::move(table);
        pos += 17 + total;
    }
}

// ---- The damage checks: bytes fetched past a 0xFF, marker searches.

// 0xFF 0x00 is a 0xFF data byte, and so is 0xFF 0xFF .. 0x00 (fill bytes, as
// libjpeg takes them). A marker is noted where it lies in the data; a restart
// marker gives no byte, EOI a 0 and any other a 0xFF, and the bytes after it
// are read on: the damage checks find out whether bits past a marker were
// used.
std::uint8_t TiffJpegCodec::FetchAfterFF()
{
    for (;;) {
        const std::int64_t at = 8 * (RawPosition() - 1 - rawLost_);
        std::uint8_t c = NextRawByte();
        while (c == 0xFF) {
            ++rawLost_;
            c = NextRawByte();
        }
        ++rawLost_;
        if (c == 0)
            return 0xFF;
        if (metCount_ < met_.size())
            met_[metCount_] = {at, c};
        metCount_ = std::min<std::uint32_t>(metCount_ + 1, 1u << 30);
        if (c < 0xD0 || c > 0xD7)
            return c == 0xD9 ? 0 : 0xFF;
        ++rawLost_;
        const std::uint8_t b = NextRawByte();
        if (b != 0xFF)
            return b;
    }
}

void TiffJpegCodec::NoteBadCode()
{
    if (badCodeAt_ < 0)
        badCodeAt_ = ConsumedBits();
}

void TiffJpegCodec::ThrowDamage(const char* message)
{
    damaged_ = true;
    throw FileFormatError(message);
}

// libjpeg's order: a bad code in the data before the marker first, else bits
// past the marker.
void TiffJpegCodec::CheckSigns()
{
    const bool marker = metCount_ != 0;
    if (badCodeAt_ >= 0 && (!marker || badCodeAt_ <= met_[0].at))
        ThrowDamage("Corrupt JPEG data: bad Huffman code");
    if (marker && ConsumedBits() > met_[0].at)
        ThrowDamage("Corrupt JPEG data: premature end of data segment");
}

std::uint8_t TiffJpegCodec::TakeToMarker(std::uint32_t& skipped)
{
    for (;;) {
        std::uint8_t b = NextRawByte();
        if (b != 0xFF) {
            ++skipped;
            continue;
        }
        do
            b = NextRawByte();
        while (b == 0xFF);
        if (b != 0)
            return b;
        skipped += 2;
    }
}

int TiffJpegCodec::PeekMarker(std::uint32_t& skipped)
{
    std::size_t pos = chunkPos_;
    // The device's bytes after the chunk, read at their offset.
    std::vector<std::uint8_t> more;
    std::size_t morePos = 0;
    std::int64_t offset = -1;
    std::int64_t looked = 0;
    bool far = false;
    const auto next = [&](std::uint8_t& b) {
        if (++looked > kEndLook) {
            far = true;
            return false;
        }
        if (pos < chunkEnd_) {
            b = chunk_[pos++];
            return true;
        }
        if (morePos == more.size()) {
            if (offset < 0)
                offset = stream_->Pos();
            more.resize(kChunkBytes);
            const std::int64_t got = stream_->ReadBytesAt(more.data(), std::int64_t(more.size()), &offset);
            more.resize(std::size_t(std::max<std::int64_t>(got, 0)));
            morePos = 0;
            if (more.empty())
                return false;
        }
        b = more[morePos++];
        return true;
    };
    for (;;) {
        std::uint8_t b;
        if (!next(b))
            return far ? -2 : -1;
        if (b != 0xFF) {
            ++skipped;
            continue;
        }
        do
            if (!next(b))
                return far ? -2 : -1;
        while (b == 0xFF);
        if (b != 0)
            return b;
        skipped += 2;
    }
}

bool TiffJpegCodec::RestartBeforeData() const
{
    bool restart = false;
    for (std::size_t i = chunkPos_; i < chunkEnd_; ++i) {
        if (chunk_[i] != 0xFF) {
            if (restart)
                return true;
            continue;
        }
        while (i + 1 < chunkEnd_ && chunk_[i + 1] == 0xFF)
            ++i;
        if (++i == chunkEnd_)
            break;
        const std::uint8_t c = chunk_[i];
        if (c == 0) {
            if (restart)
                return true;
        } else if (c >= 0xD0 && c <= 0xD7) {
            restart = true;
        } else {
            break;
        }
    }
    return false;
}

void TiffJpegCodec::Restart()
{
    CheckSigns();
    // The bits left of a byte already begun are padding.
    const int padding = bitCount_ & 7;
    bitBuffer_ <<= padding;
    bitCount_ -= padding;
    std::uint32_t skipped = 0;
    std::uint8_t marker;
    if (metCount_ != 0) {
        // Met by the bit reader: the bytes before it are in the buffer.
        skipped = std::uint32_t((met_[0].at - ConsumedBits()) / 8);
        marker = met_[0].code;
    } else {
        skipped = std::uint32_t(bitCount_ / 8);
        bitBuffer_ = 0;
        bitCount_ = 0;
        marker = TakeToMarker(skipped);
        plainEnd_ = 0;
    }
    char text[96];
    if (skipped != 0) {
        std::snprintf(text, sizeof text, "Corrupt JPEG data: %u extraneous bytes before marker 0x%02x", skipped,
                      unsigned(marker));
        ThrowDamage(text);
    }
    if (marker != 0xD0 + nextRestart_) {
        std::snprintf(text, sizeof text, "Corrupt JPEG data: found marker 0x%02x instead of RST%d", unsigned(marker),
                      int(nextRestart_));
        ThrowDamage(text);
    }
    nextRestart_ = std::uint8_t((nextRestart_ + 1) & 7);
    // The next interval's positions start here; a marker met past this one
    // (with no data between them, beyond the second) is its first.
    const std::int64_t base = ConsumedBits();
    if (metCount_ >= 2)
        met_[0] = {met_[1].at - base, met_[1].code};
    if (metCount_ > 2)
        met_[1] = met_[0];
    metCount_ = metCount_ > 0 ? metCount_ - 1 : 0;
    rawLost_ = RawPosition() - bitCount_ / 8;
}

void TiffJpegCodec::CheckEnd()
{
    std::uint32_t skipped = 0;
    int marker;
    if (metCount_ != 0) {
        skipped = std::uint32_t(met_[0].at / 8 - (ConsumedBits() + 7) / 8);
        marker = met_[0].code;
    } else {
        // The whole bytes left in the bit buffer, then those not taken yet.
        skipped = std::uint32_t(bitCount_ / 8);
        marker = PeekMarker(skipped);
    }
    // A strip of old-style JPEG that is one restart interval of several
    // ends where libtiff puts the next restart marker, and libjpeg counts
    // every whole byte before a restart marker (those in its bit buffer
    // too): bytes left there are the next interval's start, which its own
    // strip then lacks.
    if (skipped <= (stripIsInterval_ && !lastInterval_ ? 0 : kEndSlack))
        return;
    if (marker == -1)
        ThrowDamage("Premature end of JPEG file");
    if (marker < 0) {
        damaged_ = true;
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    char text[96];
    std::snprintf(text, sizeof text, "Corrupt JPEG data: %u extraneous bytes before marker 0x%02x", skipped,
                  unsigned(marker));
    ThrowDamage(text);
}

} // namespace Codecs

} // namespace Ilvex::Document::FileFormat
