#pragma once

// The codec of uncompressed TIFF strips and tiles and the base of every TIFF
// compression codec. It takes the geometry of one block from the decoded
// directory when it is built, undoes FillOrder 2 on the bytes it reads (a
// compression codec through OpenBlockStream, as libtiff reverses a strip's
// bytes before any codec but the fax codecs and JPEG decodes them), and builds every typed read and write on its two byte slots,
// swapping elements
// when the file is big-endian: a compression codec only produces or consumes
// plain bytes. Horizontal differencing is the readers' work, not a codec's.
// With short blocks set to fail (the readers of files) a strip or tile that
// has a byte count is read from those bytes only: the bytes behind it (the
// next strip's, the directory) never stand in for its own. The plain codec,
// LZW, PackBits and deflate take the bound at their reset.

#include "document/fileformat/stream/BaseCodec.h"

#include <QBuffer>
#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ilvex::Document::FileFormat {
class TiffFileStruct;
}

namespace Ilvex::Document::FileFormat::Codecs {

// Entry i is i with its eight bits in reverse order.
extern const std::array<std::uint8_t, 256> kBitReversal;
// Entry i is i.
extern const std::array<std::uint8_t, 256> kBitIdentity;

class TiffCodec : public BaseCodec {
public:
    // Reads the geometry of the directory the structure decoded last.
    explicit TiffCodec(TiffFileStruct* tiff);
    ~TiffCodec() override;

    // At the first byte of a strip or tile: the bound of its bytes, when
    // short blocks are set to fail.
    void Reset() override;
    // The device's bytes, bit-reversed when FillOrder is 2; with a bound, no
    // more than the block has left (fewer than count at its end).
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    // count x element size bytes through ReadBytes; whole elements returned,
    // each byte-reversed in place when the file is big-endian. A result
    // below 1 is returned as it came.
    std::int64_t ReadWords(std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t ReadTriples(Triple* buffer, std::int32_t count) override;
    std::int64_t ReadDwords(std::uint32_t* buffer, std::int32_t count) override;
    std::int64_t ReadQwords(std::uint64_t* buffer, std::int32_t count) override;
    std::int64_t ReadFloats(float* buffer, std::int32_t count) override;
    std::int64_t ReadDoubles(double* buffer, std::int32_t count) override;

    std::int64_t WriteBytes(const void* buffer, std::int32_t count) override;
    // Through WriteBytes; big-endian files get a swapped copy, the caller's
    // buffer is never modified.
    std::int64_t WriteWords(const std::uint16_t* buffer, std::int32_t count) override;
    std::int64_t WriteDwords(const std::uint32_t* buffer, std::int32_t count) override;
    std::int64_t WriteQwords(const std::uint64_t* buffer, std::int32_t count) override;
    std::int64_t WriteFloats(const float* buffer, std::int32_t count) override;
    std::int64_t WriteDoubles(const double* buffer, std::int32_t count) override;

    // Whether a block is read from its own bytes only (the readers of
    // files) or on into whatever follows it (the default).
    void SetShortBlocksFail(bool fail) { shortBlocksFail_ = fail; }

    // Called by the strip and tile writers before every block; nothing here.
    virtual void BeginStrip(std::uint32_t rows);
    virtual void BeginTile(std::uint32_t width, std::uint32_t rows);

    std::vector<std::uint16_t> wordScratch;
    std::vector<std::uint32_t> dwordScratch;
    std::vector<std::uint64_t> qwordScratch;
    // TileLength when tiled, else RowsPerStrip.
    std::uint32_t blockRows;
    std::uint8_t samplesPerPixel;
    std::uint8_t bitsPerSample;
    // TileWidth when tiled, else ImageWidth.
    std::uint32_t blockWidth;
    // ceil(bits x samples x blockWidth / 8), samples 1 when planar.
    std::uint32_t rowBytes;
    bool reverseBits;

protected:
    bool BigEndianFile() const;
    bool ShortBlocksFail() const { return shortBlocksFail_; }
    TiffFileStruct& Tiff() const { return *tiff_; }
    // With short blocks set to fail, the byte count of the strip or tile
    // just opened (TiffFileStruct::OpenedBlockBytes), else -1: nothing bounded.
    std::int64_t BlockBound() const;
    // At the first byte of a strip or tile (the file standing at its
    // offset), for a codec that decodes a block's bytes as a whole: points
    // the codec's stream back at the file, and with FillOrder 2 at a stream
    // of its own over the block's bytes bit-reversed (its byte count, else
    // up to the next block's offset or the end of the file). The file's
    // position stays where it is, so BlockBound still finds the block.
    void OpenBlockStream();

private:
    TiffFileStruct* tiff_;
    bool shortBlocksFail_ = false;
    // The block's bytes bit-reversed and the stream over them.
    QByteArray reversed_;
    QBuffer reversedDevice_;
    std::unique_ptr<BaseReadWrite> reversedStream_;
    // The bytes the plain codec's block has left, -1 when not bounded.
    std::int64_t left_ = -1;

    template <class T>
    std::int64_t ReadElements(T* buffer, std::int32_t count);
    template <class T, class Word>
    std::int64_t WriteElements(const T* buffer, std::int32_t count, std::vector<Word>& scratch);
};

} // namespace Ilvex::Document::FileFormat::Codecs
