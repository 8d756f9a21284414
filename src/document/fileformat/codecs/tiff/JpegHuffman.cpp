// Huffman tables and the entropy decoding of the TIFF JPEG codec: the code
// tree with its lookahead, the bit reader over the strip's bytes (stuffed
// 0xFF, restart markers, fill order) and the decoding of one block of
// quantised coefficients.

#include "document/fileformat/codecs/tiff/JpegHuffman.h"

#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include <algorithm>
#include <cstring>

namespace Ilvex::Document::FileFormat {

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
    return table;
}

namespace Codecs {

namespace {

constexpr std::size_t kChunkBytes = 4096;

inline std::int32_t Extend(std::uint32_t v, int s)
{
    if (s == 0)
        return 0;
    if ((v >> (s - 1)) & 1)
        return std::int32_t(v);
    return std::int32_t(v) - ((std::int32_t(1) << s) - 1);
}

} // namespace

void TiffJpegCodec::RefillChunk()
{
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
    for (;;) {
        const std::uint8_t b = byteMap[NextRawByte()];
        if (b != 0xFF)
            return b;
        const std::uint8_t c = byteMap[NextRawByte()];
        if (c >= 0xD0 && c <= 0xD7)
            continue;
        return c == 0xD9 ? 0 : 0xFF;
    }
}

std::uint8_t TiffJpegCodec::DecodeSymbol(const HuffmanTreeData& table)
{
    if (bitCount_ <= 7) {
        bitBuffer_ = (bitBuffer_ << 8) | FetchByte();
        bitCount_ += 8;
    }
    const HuffmanTreeData::Lookahead& e = table.lookahead[(bitBuffer_ >> (bitCount_ - 8)) & 0xFF];
    if (e.length != 0) {
        bitCount_ -= e.length;
        return e.symbol;
    }
    bitCount_ -= 8;
    const HuffmanTreeData::Node* node = e.node;
    while (!node->leaf) {
        if (bitCount_ == 0) {
            bitBuffer_ = (bitBuffer_ << 8) | FetchByte();
            bitCount_ = 8;
        }
        --bitCount_;
        node = node->child[(bitBuffer_ >> bitCount_) & 1];
        if (!node)
            return 0;
    }
    return node->symbol;
}

std::uint32_t TiffJpegCodec::ReceiveBits(int n)
{
    if (n <= 0)
        return 0;
    if (bitCount_ < n) {
        bitBuffer_ = (bitBuffer_ << 8) | FetchByte();
        bitCount_ += 8;
        if (bitCount_ < n) {
            bitBuffer_ = (bitBuffer_ << 8) | FetchByte();
            bitCount_ += 8;
        }
    }
    bitCount_ -= n;
    return (bitBuffer_ >> bitCount_) & ((std::uint32_t(1) << n) - 1);
}

int TiffJpegCodec::DecodeBlock(std::int16_t coefficients[64], int component)
{
    return DecodeCoefficients<true>(coefficients, component);
}

template <bool ZeroTail>
int TiffJpegCodec::DecodeCoefficients(std::int16_t coefficients[64], int component)
{
    const HuffmanTreeData* dc = dcFor_[std::size_t(component)];
    const HuffmanTreeData* ac = acFor_[std::size_t(component)];
    if (!dc || !ac)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));

    const int s = DecodeSymbol(*dc);
    // Two fetched bytes supply at most 16 bits.
    if (s > 16)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const std::int32_t diff = Extend(ReceiveBits(s), s);
    std::int16_t& predictor = dcPredictors_[std::size_t(component)];
    predictor = std::int16_t(std::uint16_t(std::uint32_t(predictor) + std::uint32_t(diff)));
    coefficients[0] = predictor;

    int k = 1;
    int last = 0;
    for (;;) {
        const std::uint8_t rs = DecodeSymbol(*ac);
        if (rs == 0) {
            if constexpr (ZeroTail)
                std::fill(coefficients + k, coefficients + 64, std::int16_t(0));
            return last;
        }
        const int r = rs >> 4;
        const int size = rs & 15;
        if (r > 0 && k != 63) {
            const int n = std::min(r, 63 - k);
            std::fill(coefficients + k, coefficients + k + n, std::int16_t(0));
            k = std::min(k + r, 63);
        }
        coefficients[k] = std::int16_t(Extend(ReceiveBits(size), size));
        if (coefficients[k] != 0)
            last = k;
        if (k == 63)
            return last;
        ++k;
    }
}

template int TiffJpegCodec::DecodeCoefficients<false>(std::int16_t[64], int);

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

} // namespace Codecs

} // namespace Ilvex::Document::FileFormat
