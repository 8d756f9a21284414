/*
 * Decodes JPEG-compressed TIFF strips in plain steps: headers, Huffman symbols, coefficients,
 * float samples, packed rows. A constructor takes defaults and tables from the TIFF directory;
 * Reset must then run with the device at the strip's start, so that its headers override those
 * defaults and the buffers are sized. ReadBytes decodes one MCU row into a band whenever the last
 * band is used up, and copies rows out of it. Bytes reach the bit buffer through a read-ahead
 * chunk, and markers met on the way are noted with their bit position, which the damage checks at
 * restarts, row ends and the frame's end compare with the bits used.
 */
#pragma once

// The TIFF JPEG decoder as it was before the 64-bit bit reader, the wide
// Huffman tables and the inverse DCT over the non-zero terms: entropy-coded
// bytes fetched one at a time, every symbol through the 8-bit lookahead and
// the code tree, the inverse DCT over the whole block, SSE2 rows. Kept as
// the reference the codec is compared with, strip for strip: the same rows,
// the same errors and the device left at the same place (test only). The
// damage checks of the entropy-coded data are the codec's rules, counted here
// on the data bytes as they are fetched.

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/codecs/tiff/JpegDct.h"
#include "document/fileformat/codecs/tiff/JpegHuffman.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TiffJpegReference {

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;

// The code tree and its 8-bit lookahead are built as before; only the
// wide tables are new.
using RefTree = HuffmanTreeData;
using RefTreeHandle = HuffmanTreeHandle;


// Holds the state of one strip at a time. The Huffman and quantization tables outlive a Reset, so
// a strip without tables of its own uses those of the constructor or of an earlier strip.
class RefTiffJpegCodec : public TiffCodec {
public:
    explicit RefTiffJpegCodec(TiffFileStruct* tiff);
    RefTiffJpegCodec(TiffFileStruct* tiff, const QByteArray& tables);
    RefTiffJpegCodec(TiffFileStruct* tiff, const std::vector<std::uint32_t>& qTables,
                     const std::vector<std::uint32_t>& dcTables, const std::vector<std::uint32_t>& acTables);

    // Reads the strip's headers, checks the frame and prepares the buffers. It does not throw: a
    // failure sets failed_, which StripRefused reports and which makes ReadBytes return 0.
    void Reset() override;
    // Does only the header part of Reset. The frame is not checked and no buffers or component
    // tables are set up, so rows can't be read on the strength of this call alone.
    void ParseCarried();
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override;
    bool StripRefused() const { return failed_; }
    std::uint32_t FrameRowBytes() const { return frameRowBytes_; }

    std::uint8_t DecodeSymbol(const RefTree& table);
    std::uint32_t ReceiveBits(int n);
    int DecodeBlock(std::int16_t coefficients[64], int component);
    // The tables component c's blocks decode with (null: none).
    const RefTree* DcTable(int c) const { return dcFor_[std::size_t(c)]; }
    const RefTree* AcTable(int c) const { return acFor_[std::size_t(c)]; }

    // MCUs through the general path, as SetTiffJpegGenericRowsForTests does.
    bool genericRows = false;

private:
    // Returns the zigzag index of the last non-zero coefficient. Without ZeroTail the entries
    // after the end of the block keep old values, so the caller may not read past the returned
    // index.
    template <bool ZeroTail>
    int DecodeCoefficients(std::int16_t coefficients[64], int component);

    using Block = std::array<float, 64>;

    void CommonSetup(TiffFileStruct* tiff);
    void ParseTables(BaseReadWrite& stream);
    void ParseHeader();
    void ParseDht(const std::uint8_t* data, std::int64_t size);
    void ParseDqt(const std::uint8_t* data, std::int64_t size);
    void ParseFrame(const std::uint8_t* data, std::int64_t size);
    void ParseScan(const std::uint8_t* data, std::int64_t size);
    void CheckFrame() const;
    void PrepareBuffers();
    void SelectTables();

    std::uint8_t FetchByte();
    std::uint8_t NextRawByte();
    void RefillChunk();
    // Position in data bits of the next unused bit since the scan or the last restart: with 3
    // bytes fetched and 5 bits still buffered, 8 * 3 - 5 = 19 bits are used.
    std::int64_t Consumed() const { return 8 * fed_ - bitCount_; }
    void NoteBadCode();
    void CheckSigns();
    void Restart();
    void CheckEnd();
    std::uint8_t TakeToMarker(std::uint32_t& skipped);
    int PeekMarker(std::uint32_t& skipped);
    [[noreturn]] void ThrowDamage(const char* message);
    void DecodeMcuRow();
    void DecodeMcu(std::uint32_t mcu);
    void WriteMcu(std::uint32_t mcu);
    void WriteMcuYcc8(std::uint32_t mcu);
    void ClampRow(const float* in, std::uint32_t count, std::uint32_t* out) const;
    void ConvertRow(const float* luma, const float* cb, const float* cr, std::uint32_t count, std::uint32_t* r,
                    std::uint32_t* g, std::uint32_t* b) const;

    std::uint32_t maxSample_ = 255;
    // Half the sample range plus 0.5, so that the later cut to an integer rounds to nearest: 128 +
    // 0.5 for 8 bits, 2048 + 0.5 for 12.
    float levelShift_ = 128.5f;
    std::uint32_t restartCount_ = 0;
    std::uint32_t restartInterval_ = 0;
    std::uint32_t adobeTransform_ = 0;
    // Only the low bitCount_ bits are unused input; the bits above them are already spent and must
    // be masked off by whoever reads.
    std::uint32_t bitBuffer_ = 0;
    std::int32_t bitCount_ = 0;
    std::uint32_t vmax_ = 1;
    std::uint32_t hmax_ = 1;
    // Rows are counted from the start of the strip. Starting at 0 and -1 makes the first read
    // decode an MCU row.
    std::int32_t nextRow_ = 0;
    std::int32_t lastBufferedRow_ = -1;
    bool jfifSeen_ = false;
    bool adobeSeen_ = false;
    bool rgbIds_ = false;
    bool cmykIds_ = false;
    // Stays set until the next ParseCarried or Reset; until then ReadBytes delivers nothing more.
    bool failed_ = false;
    std::vector<std::uint8_t> hFactors_;
    std::vector<std::uint8_t> vFactors_;
    std::uint32_t photometric_ = 0;
    std::vector<std::int16_t> dcPredictors_;
    // Three groups of four table ids, by component: quantization at 0 to 3, DC at 4 to 7, AC at 8
    // to 11.
    std::array<std::int32_t, 12> selectors_{};
    // The component count of the scan header; -1 means that none was read, and CheckFrame then
    // leaves the count unchecked.
    std::int32_t scanComponents_ = -1;
    std::uint32_t width_ = 0;
    std::uint32_t rows_ = 0;
    std::uint32_t components_ = 1;
    std::uint32_t precision_ = 8;
    std::uint32_t frameRowBytes_ = 0;
    // The output rows of one MCU row. Each is bandRowLength_ bytes long, which covers whole MCUs
    // and so can exceed the frameRowBytes_ handed out.
    std::vector<std::uint8_t> band_;
    std::size_t bandRowLength_ = 0;
    std::vector<std::vector<Block>> componentBlocks_;
    // The handles own the trees. There are sixteen slots because a table id in the JPEG headers is
    // four bits.
    std::array<RefTreeHandle, 16> dcTables_;
    std::array<RefTreeHandle, 16> acTables_;
    std::array<std::array<std::uint16_t, 64>, 16> quantTables_{};
    std::array<bool, 16> quantPresent_{};
    // Plain pointers into the trees that dcTables_ and acTables_ own. SelectTables has to run
    // again after a table is replaced, or these still point at the old one.
    std::array<const RefTree*, 4> dcFor_{};
    std::array<const RefTree*, 4> acFor_{};
    bool keepRgb_ = false;
    bool ycck_ = false;
    // Bytes read ahead from the device; those from chunkPos_ up to chunkEnd_ are unused. The
    // device itself stands after the chunk, not at the byte being decoded.
    std::vector<std::uint8_t> chunk_;
    std::size_t chunkPos_ = 0;
    std::size_t chunkEnd_ = 0;
    // Data bytes fetched since the scan or the last restart; the markers met
    // in that time (position in data bits, code); the position after the
    // first code that led nowhere.
    std::int64_t fed_ = 0;
    // More than one entry is possible, since bytes are fetched ahead of the bits in use. The first
    // entry is the marker that the checks look at.
    std::vector<std::pair<std::int64_t, std::uint8_t>> met_;
    std::int64_t badCodeAt_ = -1;
    int nextRestart_ = 0;
    // Stops counting at frameMcuRows_. MCU rows decoded after that lie beyond the frame's height
    // and get no damage checks.
    std::uint32_t mcuRow_ = 0;
    std::uint32_t frameMcuRows_ = 0;
    // Set when the strip begins with SOI. A strip of bare entropy-coded data need not end in a
    // marker, so CheckEnd is skipped for it.
    bool headerSeen_ = false;
    // Tells ReadBytes which exceptions to pass on: with it set the error reaches the caller,
    // without it the read just ends short.
    bool damaged_ = false;
};

namespace Detail {

constexpr std::size_t kChunkBytes = 4096;

// Turns the s extra bits of a JPEG difference or coefficient into a signed value. A leading 1
// means positive, a leading 0 negative: for s = 3, binary 101 gives 5 and binary 010 gives 2 - 7 =
// -5.
inline std::int32_t Extend(std::uint32_t v, int s)
{
    // Zero bits mean the value 0; the shift by s - 1 below would be undefined for it.
    if (s == 0)
        return 0;
    if ((v >> (s - 1)) & 1)
        return std::int32_t(v);
    return std::int32_t(v) - ((std::int32_t(1) << s) - 1);
}

enum Marker : std::uint16_t {
    SOF0 = 0xFFC0,
    SOF1 = 0xFFC1,
    DHT = 0xFFC4,
    SOI = 0xFFD8,
    EOI = 0xFFD9,
    SOS = 0xFFDA,
    DQT = 0xFFDB,
    DRI = 0xFFDD,
    APP0 = 0xFFE0,
    APP14 = 0xFFEE,
};

// Frame markers of the coding processes this decoder does not implement:
// progressive, lossless, hierarchical and arithmetic-coded.
inline bool OtherFrameMarker(std::uint16_t m)
{
    // The ranges step round 0xFFC4, which is DHT and holds tables. 0xFFC8 and 0xFFCC are not frame
    // headers either, and ParseHeader skips them like other segments.
    return m == 0xFFC2 || m == 0xFFC3 || (m >= 0xFFC5 && m <= 0xFFC7) || (m >= 0xFFC9 && m <= 0xFFCB) ||
           (m >= 0xFFCD && m <= 0xFFCF);
}

using JpegDct::AddScaledRow;
using JpegDct::kBasis;
using JpegDct::kZigzag;

inline std::uint16_t ReadBigWord(BaseReadWrite& s)
{
    // The high byte is read in a statement of its own because C++ does not fix the order in which
    // the two operands of | are evaluated.
    const std::uint16_t hi = s.ReadByte();
    return std::uint16_t(hi << 8 | s.ReadByte());
}

// Turns a short read into an error, so the parsers can index all size bytes without asking again
// how many arrived.
inline QByteArray ReadSegment(BaseReadWrite& s, std::int64_t size)
{
    QByteArray data = s.ReadByteArray(size);
    if (data.size() != size)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    return data;
}

inline std::uint16_t BigWordAt(const std::uint8_t* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

// Natural position of each zigzag index.
struct Natural {
    std::uint8_t at[64];
    Natural()
    {
        // kZigzag gives the zigzag index of natural position n, so storing n at that index inverts
        // the table. Position 8, the start of the second row, has zigzag index 2, hence at[2] is
        // 8.
        for (int n = 0; n < 64; ++n)
            at[kZigzag[n]] = std::uint8_t(n);
    }
};
inline const Natural kNatural;

// The separable inverse DCT as a direct matrix product in single precision:
// rows first, then columns, each sum taken in increasing frequency. Zero
// terms are left out, which changes no sum; along one row of the block the
// zigzag order visits the frequencies in increasing order, so walking the
// coefficients in zigzag order keeps every row's order. `last` is the last
// zigzag index that may be non-zero.
inline void InverseDct(const std::int16_t coefficients[64], int last, const std::uint16_t quant[64], float out[64])
{
    // The DC term is the usual sole survivor in flat areas. Its products are grouped as in the two
    // passes below, frequency row first, so the rounding is the same on both ways.
    if (last == 0) {
        // Only the DC term: every sample is T[y][0] (T[x][0] F).
        const float dc = float(std::int32_t(coefficients[0]) * std::int32_t(quant[0]));
        const float value = kBasis.t[0][0] * (dc * kBasis.tt[0][0]);
        std::fill(out, out + 64, value);
        return;
    }
    // Left uninitialized: bit v of rowUsed says whether the eight floats of row v hold anything,
    // and a row is cleared when its first coefficient arrives.
    float g[64];
    std::uint8_t rowUsed = 0;
    for (int k = 0; k <= last; ++k) {
        if (coefficients[k] == 0)
            continue;
        // Splits the natural position into vertical frequency n >> 3 and horizontal frequency n &
        // 7: k = 2 gives n = 8, so row 1, column 0.
        const int n = kNatural.at[k];
        const int v = n >> 3;
        float* acc = g + 8 * v;
        if (!(rowUsed & (1 << v))) {
            std::fill(acc, acc + 8, 0.0f);
            rowUsed = std::uint8_t(rowUsed | (1 << v));
        }
        // Both factors are indexed by k because the quantization tables are kept in zigzag order
        // too. The product fits 32 bits even at its extreme, 32768 * 65535 = 2147450880.
        const float w = float(std::int32_t(coefficients[k]) * std::int32_t(quant[k]));
        AddScaledRow(acc, w, kBasis.tt[n & 7]);
    }
    // Lists the rows in use in rising order, so the column pass adds its terms by increasing
    // vertical frequency and never reads an uninitialized row.
    int used[8];
    int m = 0;
    for (int v = 0; v < 8; ++v)
        if (rowUsed & (1 << v))
            used[m++] = v;
    for (int y = 0; y < 8; ++y) {
#if defined(__SSE2__)
        // The left and right four samples of output row y are summed separately, one term for each
        // frequency row in use.
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        for (int j = 0; j < m; ++j) {
            const int v = used[j];
            const __m128 w = _mm_set1_ps(kBasis.t[y][v]);
            lo = _mm_add_ps(lo, _mm_mul_ps(w, _mm_loadu_ps(g + 8 * v)));
            hi = _mm_add_ps(hi, _mm_mul_ps(w, _mm_loadu_ps(g + 8 * v + 4)));
        }
        _mm_storeu_ps(out + 8 * y, lo);
        _mm_storeu_ps(out + 8 * y + 4, hi);
#else
        float* acc = out + 8 * y;
        std::fill(acc, acc + 8, 0.0f);
        for (int j = 0; j < m; ++j)
            AddScaledRow(acc, kBasis.t[y][used[j]], g + 8 * used[j]);
#endif
    }
}



} // namespace Detail

using namespace Detail;

// Leaves every table slot empty. The quantization tables then have to come from the strip's
// headers, or CheckFrame refuses the strip.
inline RefTiffJpegCodec::RefTiffJpegCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
{
    CommonSetup(tiff);
}

// Takes the tables from a JPEG stream that holds tables only. CommonSetup comes first because it
// sets up the state that the parsed tables add to.
inline RefTiffJpegCodec::RefTiffJpegCodec(TiffFileStruct* tiff, const QByteArray& tables)
    : TiffCodec(tiff)
{
    CommonSetup(tiff);
    // QBuffer wants a non-const array; the copy lives as long as the stream that reads from it.
    QByteArray copy = tables;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    ParseTables(stream);
}

// Takes file offsets of bare tables, one for each id. The default selectors of CommonSetup then
// give component i the tables at index i.
inline RefTiffJpegCodec::RefTiffJpegCodec(TiffFileStruct* tiff, const std::vector<std::uint32_t>& qTables,
                             const std::vector<std::uint32_t>& dcTables, const std::vector<std::uint32_t>& acTables)
    : TiffCodec(tiff)
{
    CommonSetup(tiff);
    // Only ids 0 to 15 can be selected.
    const std::size_t qCount = std::min<std::size_t>(qTables.size(), 16);
    for (std::size_t i = 0; i < qCount; ++i) {
        std::int64_t offset = qTables[i];
        // Offset is not moved here: the loop relies on ReadByteAt advancing it by the byte read.
        // These tables have 8-bit entries, stored in zigzag order.
        for (int n = 0; n < 64; ++n)
            quantTables_[i][std::size_t(n)] = stream_->ReadByteAt(&offset);
        quantPresent_[i] = true;
    }
    const auto readHuffman = [this](const std::vector<std::uint32_t>& offsets,
                                     std::array<RefTreeHandle, 16>& into) {
        const std::size_t count = std::min<std::size_t>(offsets.size(), 16);
        for (std::size_t i = 0; i < count; ++i) {
            std::int64_t offset = offsets[i];
            std::uint8_t counts[16];
            if (stream_->ReadBytesAt(counts, 16, &offset) != 16)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            std::int64_t total = 0;
            for (std::uint8_t c : counts)
                total += c;
            // One spare byte keeps data() a valid pointer when the counts add up to 0. The total
            // is at most 16 * 255 = 4080, so nothing overflows.
            std::vector<std::uint8_t> values(std::size_t(total) + 1);
            if (total > 0 && stream_->ReadBytesAt(values.data(), total, &offset) != total)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            // A null handle means that the counts describe no usable code, and the constructor
            // fails instead of keeping an empty slot.
            RefTreeHandle table = BuildHuffmanTree(counts, values.data());
            if (!table)
                throw FileFormatError("Bad huff table");
            into[i] = std::move(table);
        }
    };
    readHuffman(dcTables, dcTables_);
    readHuffman(acTables, acTables_);
}

// Sets the defaults for a strip without a frame header. ParseFrame overwrites the size, precision
// and sampling factors when there is one.
inline void RefTiffJpegCodec::CommonSetup(TiffFileStruct* tiff)
{
    // JPEG data are bytes whatever FillOrder says.
    reverseBits = false;
    photometric_ = tiff->photometric;
    width_ = blockWidth;
    rows_ = blockRows;
    components_ = samplesPerPixel;
    precision_ = bitsPerSample;
    frameRowBytes_ = rowBytes;
    hFactors_.assign(components_, 1);
    vFactors_.assign(components_, 1);
    // Raised to 1 because these two are divisors later. The factors of component 0 below are not
    // raised, so a zero in the directory stays visible and CheckFrame refuses it.
    hmax_ = std::max<std::uint32_t>(tiff->ycbcrSubsamplingH, 1);
    vmax_ = std::max<std::uint32_t>(tiff->ycbcrSubsamplingV, 1);
    if (components_ > 0) {
        hFactors_[0] = std::uint8_t(std::min<std::uint32_t>(tiff->ycbcrSubsamplingH, 255));
        vFactors_[0] = std::uint8_t(std::min<std::uint32_t>(tiff->ycbcrSubsamplingV, 255));
    }
    // Component i uses table i of each kind until a frame or scan header says otherwise.
    for (int i = 0; i < 4; ++i) {
        selectors_[std::size_t(i)] = i;
        selectors_[std::size_t(4 + i)] = i;
        selectors_[std::size_t(8 + i)] = i;
    }
    chunk_.reserve(4096);
}

// Takes only DHT and DQT segments and steps over the others. Without SOI the stream is put back by
// the two bytes read, and the tables stay as they were.
inline void RefTiffJpegCodec::ParseTables(BaseReadWrite& stream)
{
    if (ReadBigWord(stream) != SOI) {
        stream.Skip(-2);
        return;
    }
    std::int64_t n = stream.Size() - 2;
    for (;;) {
        const std::uint16_t marker = ReadBigWord(stream);
        // EOI or a word that is no marker ends the tables without an error; what was parsed up to
        // here is kept.
        if (marker == EOI || marker < 0xFF00)
            break;
        const std::uint16_t length = ReadBigWord(stream);
        if (length < 2)
            break;
        const std::int64_t b = length - 2;
        if (marker == DHT) {
            // The smallest usable table is 18 bytes: the class and id byte, 16 counts and one
            // symbol.
            if (b < 18)
                break;
            const QByteArray data = ReadSegment(stream, b);
            ParseDht(reinterpret_cast<const std::uint8_t*>(data.constData()), b);
        } else if (marker == DQT) {
            const QByteArray data = ReadSegment(stream, b);
            ParseDqt(reinterpret_cast<const std::uint8_t*>(data.constData()), b);
        } else {
            stream.Skip(b);
        }
        if (b >= n - 2)
            break;
        n -= b + 2;
    }
}

// One segment may hold several tables, each led by a byte with the precision in its high half and
// the id in its low half. Sizes are checked before a table is written, but tables stored earlier
// in the segment stay when a later one fails.
inline void RefTiffJpegCodec::ParseDqt(const std::uint8_t* data, std::int64_t size)
{
    std::int64_t pos = 0;
    while (pos < size) {
        const std::uint8_t pqTq = data[pos];
        const std::size_t id = pqTq & 15;
        const std::int64_t left = size - pos;
        std::array<std::uint16_t, 64>& table = quantTables_[id];
        if (pqTq & 0x10) {
            // A 16-bit table takes 1 + 2 * 64 = 129 bytes, an 8-bit one 1 + 64 = 65. A segment of
            // 130 bytes can thus hold two 8-bit tables: the first leaves 65, and the second ends
            // the loop.
            if (left < 129)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            for (int k = 0; k < 64; ++k)
                table[std::size_t(k)] = BigWordAt(data + pos + 1 + 2 * k);
            quantPresent_[id] = true;
            pos += 129;
            if (left < 130)
                break;
        } else {
            if (left < 65)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            for (int k = 0; k < 64; ++k)
                table[std::size_t(k)] = data[pos + 1 + k];
            quantPresent_[id] = true;
            pos += 65;
            if (left <= 65)
                break;
        }
    }
}

// Replaces what CommonSetup took from the TIFF directory by the JPEG's own frame values. Nothing
// is judged here beyond the segment's length; CheckFrame does that once all headers are read.
inline void RefTiffJpegCodec::ParseFrame(const std::uint8_t* data, std::int64_t size)
{
    if (size < 6)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    precision_ = data[0];
    rows_ = BigWordAt(data + 1);
    width_ = BigWordAt(data + 3);
    components_ = data[5];
    if (size < 6 + 3 * std::int64_t(components_))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    // Length of a delivered row without MCU padding, rounded up to a byte: 5 pixels of 3
    // components at 12 bits are 180 bits, so 23 bytes.
    frameRowBytes_ = std::uint32_t((std::uint64_t(width_) * components_ * precision_ + 7) / 8);
    hmax_ = vmax_ = 1;
    hFactors_.assign(components_, 1);
    vFactors_.assign(components_, 1);
    for (std::uint32_t i = 0; i < components_; ++i) {
        const std::uint8_t* c = data + 6 + 3 * i;
        // The sampling byte holds the horizontal factor in its high half and the vertical one in
        // its low half: 0x21 is two blocks across and one down.
        hFactors_[i] = c[1] >> 4;
        vFactors_[i] = c[1] & 15;
        hmax_ = std::max<std::uint32_t>(hmax_, hFactors_[i]);
        vmax_ = std::max<std::uint32_t>(vmax_, vFactors_[i]);
        // A fifth component would land in the DC selectors, which start at index 4. Such frames
        // are refused later by CheckFrame.
        if (i < 4)
            selectors_[i] = c[2];
    }
    // Compares the component ids with letters. The count is tested first so that no id beyond the
    // segment is read; PrepareBuffers uses the result to choose the colour handling.
    const auto ids = [&](const char* want, std::uint32_t count) {
        if (components_ < count)
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (data[6 + 3 * i] != std::uint8_t(want[i]))
                return false;
        return true;
    };
    rgbIds_ = ids("RGB", 3);
    cmykIds_ = !rgbIds_ && ids("CMYK", 4);
}

inline void RefTiffJpegCodec::ParseScan(const std::uint8_t* data, std::int64_t size)
{
    if (size < 1)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const int ns = data[0];
    if (size < 1 + 2 * std::int64_t(ns))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    // The full count is stored even when it exceeds the four selectors filled below, so CheckFrame
    // can see that it differs from the frame's.
    scanComponents_ = ns;
    for (int k = 0; k < std::min(ns, 4); ++k) {
        // The entries are taken in component order, the id byte before each one being left unread.
        // A value of 0x10 means DC table 1 and AC table 0.
        const std::uint8_t tables = data[2 + 2 * k];
        selectors_[std::size_t(4 + k)] = tables >> 4;
        selectors_[std::size_t(8 + k)] = tables & 15;
    }
}

// Leaves the device at the first entropy-coded byte, which is where RefillChunk starts to read.
// Each segment must therefore be read or skipped in full before the next marker.
inline void RefTiffJpegCodec::ParseHeader()
{
    BaseReadWrite& s = *stream_;
    // Data without SOI are taken as entropy-coded from the first byte: the two bytes go back, and
    // the directory's values and tables apply.
    if (ReadBigWord(s) != SOI) {
        s.Skip(-2);
        return;
    }
    headerSeen_ = true;
    for (;;) {
        const std::uint16_t marker = ReadBigWord(s);
        if (marker < 0xFF00)
            break;
        const std::uint16_t length = ReadBigWord(s);
        if (length < 2)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        const std::int64_t b = length - 2;
        const auto segment = [&] { return ReadSegment(s, b); };
        const auto bytes = [](const QByteArray& d) { return reinterpret_cast<const std::uint8_t*>(d.constData()); };
        if (marker == SOF0 || marker == SOF1) {
            const QByteArray d = segment();
            ParseFrame(bytes(d), b);
        } else if (OtherFrameMarker(marker)) {
            // Progressive, lossless or arithmetic-coded: not decoded here.
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        } else if (marker == DHT) {
            if (b <= 17)
                break;
            const QByteArray d = segment();
            ParseDht(bytes(d), b);
        } else if (marker == SOS) {
            const QByteArray d = segment();
            ParseScan(bytes(d), b);
            // The scan's data follow directly, so no further marker may be read here.
            break;
        } else if (marker == DQT) {
            const QByteArray d = segment();
            ParseDqt(bytes(d), b);
        } else if (marker == DRI) {
            const QByteArray d = segment();
            // An interval of 0 turns restarts off.
            if (b >= 2)
                restartInterval_ = BigWordAt(bytes(d));
        } else if (marker == APP0 && b >= 14) {
            const QByteArray d = segment();
            jfifSeen_ = d.startsWith("JFIF");
        } else if (marker == APP14 && b >= 12) {
            const QByteArray d = segment();
            // The segment's length alone decides here, not its text. Byte 11 is the colour
            // transform of an Adobe segment.
            adobeSeen_ = true;
            adobeTransform_ = std::uint8_t(d[11]);
        } else {
            s.Skip(b);
        }
    }
}

// Refuses every layout that the decoding and writing loops can't hold. Their fixed arrays and
// unchecked indexes rest on these tests.
inline void RefTiffJpegCodec::CheckFrame() const
{
    const auto refuse = [] { ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!")); };
    if (precision_ != 8 && precision_ != 12)
        refuse();
    // Has to come before the factors are looked at: with no components the factor vectors are
    // empty and hFactors_[0] would not exist.
    if (components_ != 1 && components_ != 3 && components_ != 4)
        refuse();
    // Only one interleaved scan with all components is decoded, as each MCU is written out as soon
    // as its blocks are done.
    if (scanComponents_ >= 0 && std::uint32_t(scanComponents_) != components_)
        refuse();
    const std::uint32_t h0 = hFactors_[0];
    const std::uint32_t v0 = vFactors_[0];
    // Component 0 must have the largest factors, 4 at most. That gives at most 32 columns in an
    // MCU, the width of the row arrays in WriteMcu.
    if (h0 < 1 || h0 > 4 || v0 < 1 || v0 > 4 || h0 != hmax_ || v0 != vmax_)
        refuse();
    if (components_ == 1 && (h0 != 1 || v0 != 1))
        refuse();
    for (std::uint32_t i = 1; i < components_; ++i) {
        // The fourth component must be sampled like the first, the second and third once in each
        // MCU. WriteMcu uses a single block for each of these two.
        const bool luma = i == 3;
        if (hFactors_[i] != (luma ? h0 : 1) || vFactors_[i] != (luma ? v0 : 1))
            refuse();
    }
    // DecodeMcu indexes quantTables_ by these selectors without a test. Missing Huffman tables are
    // found later, by DecodeCoefficients.
    for (std::uint32_t i = 0; i < components_; ++i) {
        const std::int32_t q = selectors_[i];
        if (q < 0 || q > 15 || !quantPresent_[std::size_t(q)])
            refuse();
    }
}

// Fills in null for an empty slot, so that a missing table becomes an error only if a component
// really decodes with it.
inline void RefTiffJpegCodec::SelectTables()
{
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t dc = selectors_[4 + i];
        const std::int32_t ac = selectors_[8 + i];
        dcFor_[i] = dc >= 0 && dc < 16 ? dcTables_[std::size_t(dc)].get() : nullptr;
        acFor_[i] = ac >= 0 && ac < 16 ? acTables_[std::size_t(ac)].get() : nullptr;
    }
}

// Needs a frame that passed CheckFrame. It sizes the band and puts the bit reader, predictors, row
// counters and damage records back to their start.
inline void RefTiffJpegCodec::PrepareBuffers()
{
    maxSample_ = (std::uint32_t(1) << precision_) - 1;
    levelShift_ = float((std::uint32_t(1) << precision_) + 1) * 0.5f;
    const std::uint64_t d = 8 * std::uint64_t(hmax_);
    // Whole MCUs, one at least. A width of 100 with hmax_ 2 needs (100 + 15) / 16 = 7 MCUs; in
    // 8-bit RGB the band row is 7 * 16 * 3 = 336 bytes, of which 300 are delivered.
    const std::uint64_t mcus = std::max<std::uint64_t>((std::uint64_t(width_) + d - 1) / d, 1);
    const std::uint64_t rowLength = (mcus * d * components_ * precision_ + 7) / 8;
    const std::uint64_t bandBytes = rowLength * 8 * vmax_;
    // Tested in 64 bits before the allocation, so a huge size in the header is refused rather than
    // allocated.
    if (bandBytes > std::uint64_t(kMaxTiffBlockBytes))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    bandRowLength_ = std::size_t(rowLength);
    // Every byte of the band is written by the MCU row before any row of it
    // is handed out: a band of the same size is kept as it is.
    if (band_.size() != std::size_t(bandBytes))
        band_.assign(std::size_t(bandBytes), 0);
    componentBlocks_.resize(components_);
    for (std::uint32_t i = 0; i < components_; ++i)
        componentBlocks_[i].resize(std::size_t(hFactors_[i]) * vFactors_[i]);
    dcPredictors_.assign(components_, 0);
    SelectTables();

    // JFIF means YCbCr whatever else is said. Otherwise the Adobe transform decides: 1 converts, 0
    // keeps the samples, and other values keep them only when the TIFF says RGB (2). With neither
    // segment, RGB ids or an RGB photometric keep them.
    if (components_ == 3) {
        if (jfifSeen_)
            keepRgb_ = false;
        else if (adobeSeen_)
            keepRgb_ = adobeTransform_ != 1 && (adobeTransform_ == 0 || photometric_ == 2);
        else
            keepRgb_ = rgbIds_ || photometric_ == 2;
    }
    // Component ids that spell CMYK win over the Adobe transform, and the samples are then left
    // unconverted.
    ycck_ = components_ == 4 && adobeSeen_ && adobeTransform_ == 2 && !cmykIds_;
    restartCount_ = 0;
    bitBuffer_ = 0;
    bitCount_ = 0;
    nextRow_ = 0;
    lastBufferedRow_ = -1;
    fed_ = 0;
    met_.clear();
    badCodeAt_ = -1;
    nextRestart_ = 0;
    mcuRow_ = 0;
    // Rounded up, so a partly filled last row counts: 100 rows with vmax_ 2 give (100 + 15) / 16 =
    // 7.
    frameMcuRows_ = (rows_ + 8 * vmax_ - 1) / (8 * vmax_);
    damaged_ = false;
}

inline void RefTiffJpegCodec::ParseCarried()
{
    restartInterval_ = 0;
    adobeTransform_ = 0;
    // Forgets what the last strip's headers said, since a header that is absent this time would
    // otherwise leave its old effect. The tables are deliberately not among these.
    jfifSeen_ = adobeSeen_ = rgbIds_ = cmykIds_ = false;
    scanComponents_ = -1;
    failed_ = false;
    headerSeen_ = false;
    // Drops the bytes read ahead for the previous strip, which would otherwise be decoded as the
    // start of this one.
    chunkPos_ = chunkEnd_ = 0;
    try {
        ParseHeader();
    } catch (...) {
        failed_ = true;
    }
}

inline void RefTiffJpegCodec::Reset()
{
    ParseCarried();
    if (failed_)
        return;
    try {
        CheckFrame();
        PrepareBuffers();
    } catch (...) {
        failed_ = true;
    }
}

// Delivers rows without their MCU padding and returns the bytes copied. A count that ends inside a
// row still uses up that row: with rows of 300 bytes, 700 bytes take three rows and the next call
// starts at the fourth.
inline std::int64_t RefTiffJpegCodec::ReadBytes(void* buffer, std::int32_t count)
{
    // Rows of 0 bytes would never advance delivered and so never end the loop; an empty band means
    // that no Reset has succeeded.
    if (failed_ || frameRowBytes_ == 0 || count <= 0 || band_.empty())
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int32_t bandRows = std::int32_t(8 * vmax_);
    std::int64_t delivered = 0;
    while (delivered < count) {
        if (nextRow_ > lastBufferedRow_) {
            try {
                DecodeMcuRow();
            } catch (...) {
                failed_ = true;
                // Damage in the entropy-coded data reaches the caller as an exception. Other
                // failures, such as the device running out, return the rows copied so far, and
                // later calls return 0.
                if (damaged_)
                    throw;
                return delivered;
            }
            lastBufferedRow_ += bandRows;
        }
        const std::int64_t n = std::min<std::int64_t>(count - delivered, frameRowBytes_);
        // The band starts at a multiple of bandRows, so the remainder is the row's place in it.
        std::memcpy(out + delivered, band_.data() + std::size_t(nextRow_ % bandRows) * bandRowLength_,
                    std::size_t(n));
        delivered += n;
        ++nextRow_;
    }
    return delivered;
}

inline void RefTiffJpegCodec::DecodeMcuRow()
{
    const std::uint32_t d = 8 * hmax_;
    const std::uint32_t mcus = std::max<std::uint32_t>((width_ + d - 1) / d, 1);
    const bool checked = mcuRow_ < frameMcuRows_;
    // The frame's last MCU row is known in advance because what follows it is the end of the
    // image, not a restart marker.
    const bool last = checked && mcuRow_ + 1 == frameMcuRows_;
    mcuRow_ += checked ? 1 : 0;
    for (std::uint32_t m = 0; m < mcus; ++m) {
        DecodeMcu(m);
        // After restartInterval_ MCUs the DC predictors begin again at 0, in the rows beyond the
        // frame as well.
        if (restartInterval_ != 0 && ++restartCount_ >= restartInterval_) {
            std::fill(dcPredictors_.begin(), dcPredictors_.end(), std::int16_t(0));
            restartCount_ = 0;
            // No restart marker follows the very last MCU, so none is asked for there. Beyond the
            // frame none is checked either, and only the bits up to the next byte boundary are
            // dropped; fewer than 16 bits are ever left over, so one whole byte at most is kept.
            if (checked && !(last && m + 1 == mcus))
                Restart();
            else
                bitCount_ = bitCount_ < 8 ? 0 : 8;
        }
    }
    // Bad codes and early markers are judged once in each MCU row, before any of its rows is
    // handed out.
    if (checked) {
        CheckSigns();
        if (last && headerSeen_)
            CheckEnd();
    }
}

inline void RefTiffJpegCodec::ThrowDamage(const char* message)
{
    // Has to be set before the throw, as ReadBytes looks at it in its handler.
    damaged_ = true;
    throw FileFormatError(message);
}

inline void RefTiffJpegCodec::NoteBadCode()
{
    // Only the first bad code counts; those after it may just follow from lost synchronization.
    if (badCodeAt_ < 0)
        badCodeAt_ = Consumed();
}

// Decides which damage to report. Bits after a marker are not this segment's data, so a bad code
// counts only up to the first marker. With that marker at bit 800, a bad code ending at 792 is
// reported as such, while one ending at 805 is reported as a premature end.
inline void RefTiffJpegCodec::CheckSigns()
{
    if (badCodeAt_ >= 0 && (met_.empty() || badCodeAt_ <= met_[0].first))
        ThrowDamage("Corrupt JPEG data: bad Huffman code");
    if (!met_.empty() && Consumed() > met_[0].first)
        ThrowDamage("Corrupt JPEG data: premature end of data segment");
}

// Reads on to the next marker, uses it up and adds the bytes passed over to skipped. A stuffed FF
// 00 counts as two bytes and fill bytes FF as none: 12 FF 00 FF D3 adds 3 and returns D3. If the
// data end first, RefillChunk throws.
inline std::uint8_t RefTiffJpegCodec::TakeToMarker(std::uint32_t& skipped)
{
    for (;;) {
        std::uint8_t b = NextRawByte();
        if (b != 0xFF) {
            ++skipped;
            continue;
        }
        while (b == 0xFF)
            b = NextRawByte();
        if (b != 0)
            return b;
        skipped += 2;
    }
}

// The bytes after the chunk from the device at their offset, 64 KiB at most.
inline int RefTiffJpegCodec::PeekMarker(std::uint32_t& skipped)
{
    // Works on a copy of the unused bytes and a local offset, so neither the chunk nor the device
    // position changes and the next reader finds both as they were.
    std::vector<std::uint8_t> bytes(chunk_.begin() + std::ptrdiff_t(chunkPos_), chunk_.begin() + std::ptrdiff_t(chunkEnd_));
    std::int64_t offset = stream_->Pos();
    // One byte more than the limit is collected, which lets stop tell data cut at the limit (-2)
    // from data that really end (-1).
    while (bytes.size() < 64 * 1024 + 1) {
        std::uint8_t more[Detail::kChunkBytes];
        const std::int64_t got = stream_->ReadBytesAt(more, std::int64_t(sizeof more), &offset);
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), more, more + got);
    }
    std::size_t i = 0;
    const std::size_t end = std::min<std::size_t>(bytes.size(), 64 * 1024);
    const auto stop = [&] { return bytes.size() > 64 * 1024 ? -2 : -1; };
    for (;;) {
        if (i == end)
            return stop();
        std::uint8_t b = bytes[i++];
        if (b != 0xFF) {
            ++skipped;
            continue;
        }
        while (b == 0xFF) {
            if (i == end)
                return stop();
            b = bytes[i++];
        }
        if (b != 0)
            return b;
        skipped += 2;
    }
}

// Moves from one restart interval to the next: the marker must follow the used data directly and
// be the next in the cycle RST0 to RST7.
inline void RefTiffJpegCodec::Restart()
{
    // Comes first because it ensures that the used bits do not pass the first marker; the
    // subtraction below would otherwise be negative.
    CheckSigns();
    // Drops the padding bits of the last byte, which brings Consumed to a byte boundary, as marker
    // positions always are.
    bitCount_ -= bitCount_ & 7;
    std::uint32_t skipped = 0;
    std::uint8_t marker;
    // Reading ahead may already have passed the marker. Then the whole bytes between the used data
    // and the marker are the surplus; otherwise it is the buffered bytes plus whatever
    // TakeToMarker passes over.
    if (!met_.empty()) {
        skipped = std::uint32_t((met_[0].first - Consumed()) / 8);
        marker = met_[0].second;
    } else {
        skipped = std::uint32_t(bitCount_ / 8);
        bitCount_ = 0;
        marker = TakeToMarker(skipped);
    }
    char text[96];
    if (skipped != 0) {
        std::snprintf(text, sizeof text, "Corrupt JPEG data: %u extraneous bytes before marker 0x%02x", skipped,
                      unsigned(marker));
        ThrowDamage(text);
    }
    if (marker != 0xD0 + nextRestart_) {
        std::snprintf(text, sizeof text, "Corrupt JPEG data: found marker 0x%02x instead of RST%d", unsigned(marker),
                      nextRestart_);
        ThrowDamage(text);
    }
    nextRestart_ = (nextRestart_ + 1) & 7;
    // Positions start again at 0 for the new interval. With 101 bytes fetched, 8 bits buffered and
    // the marker at bit 800, base is 800; the one buffered byte belongs to the new interval, so
    // fed_ becomes 1 and Consumed gives 0.
    const std::int64_t base = Consumed();
    if (!met_.empty())
        met_.erase(met_.begin());
    for (auto& m : met_)
        m.first -= base;
    fed_ = bitCount_ / 8;
}

// Looks for the marker after the last MCU without using it up. It runs right after CheckSigns,
// which guarantees that a marker already met is not behind the used data.
inline void RefTiffJpegCodec::CheckEnd()
{
    std::uint32_t skipped = 0;
    int marker;
    if (!met_.empty()) {
        // Counts whole bytes only, the partly used one being taken as used: with the marker at bit
        // 800 and 733 bits used, 100 - 92 = 8 bytes are left over.
        skipped = std::uint32_t(met_[0].first / 8 - (Consumed() + 7) / 8);
        marker = met_[0].second;
    } else {
        skipped = std::uint32_t(bitCount_ / 8);
        marker = PeekMarker(skipped);
    }
    // Up to seven spare bytes are let through, even when no marker was found after them.
    if (skipped <= 7)
        return;
    if (marker == -1)
        ThrowDamage("Premature end of JPEG file");
    if (marker < 0) {
        // Set by hand because this error does not pass through ThrowDamage, and ReadBytes would
        // otherwise turn it into a short read.
        damaged_ = true;
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    char text[96];
    std::snprintf(text, sizeof text, "Corrupt JPEG data: %u extraneous bytes before marker 0x%02x", skipped,
                  unsigned(marker));
    ThrowDamage(text);
}

inline void RefTiffJpegCodec::DecodeMcu(std::uint32_t mcu)
{
    // Not cleared between blocks: the inverse DCT stops at the returned index, so leftovers of the
    // block before are not read.
    std::int16_t coefficients[64];
    for (std::uint32_t c = 0; c < components_; ++c) {
        const std::array<std::uint16_t, 64>& quant = quantTables_[std::size_t(selectors_[c])];
        // The blocks of a component come left to right, then top to bottom, which is the order
        // WriteMcu indexes them in.
        for (Block& block : componentBlocks_[c]) {
            const int last = DecodeCoefficients<false>(coefficients, int(c));
            InverseDct(coefficients, last, quant.data(), block.data());
        }
    }
    WriteMcu(mcu);
}

// The quick way for three 8-bit components converted from YCbCr, with chroma at full or half
// width; WriteMcu checks these conditions. Four pixels are handled at a time, and the sums are
// ordered as in ConvertRow.
inline void RefTiffJpegCodec::WriteMcuYcc8(std::uint32_t mcu)
{
    const std::uint32_t h = hmax_;
    const std::uint32_t d = 8 * h;
    const std::uint32_t rows = 8 * vmax_;
    const __m128 kR = _mm_set1_ps(1.402f), kGb = _mm_set1_ps(-0.34414f), kGr = _mm_set1_ps(-0.71414f),
                 kB = _mm_set1_ps(1.772f);
    const __m128 vShift = _mm_set1_ps(levelShift_), vTop = _mm_set1_ps(float(maxSample_)), zero = _mm_setzero_ps();
    const auto clamp = [&](__m128 v) {
        // The conversion cuts toward zero; vShift already holds the 0.5 that makes this round to
        // nearest, and the clamp keeps the value from going negative first.
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(v, vShift), zero), vTop));
    };
    // The components in the samples' range before the conversion, as the
    // decoder now has them.
    const __m128 vLow = _mm_set1_ps(0.5f - levelShift_), vHigh = _mm_set1_ps(float(maxSample_) + 0.5f - levelShift_);
    const auto inRange = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, vLow), vHigh); };
    // Four pixels of R | G << 8 | B << 16 into their twelve bytes: each
    // 64-bit half keeps its two pixels' six bytes, the upper six then move
    // down behind the lower.
    const __m128i low24 = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
    const __m128i next24 = _mm_set_epi32(0xFFFF, int(0xFF000000u), 0xFFFF, int(0xFF000000u));
    const __m128i lowHalf6 = _mm_set_epi32(0, 0, 0xFFFF, -1);
    const __m128i highHalf6 = _mm_set_epi32(0xFFFF, -1, 0, 0);
    const Block* luma = componentBlocks_[0].data();
    const float* cbBlock = componentBlocks_[1][0].data();
    const float* crBlock = componentBlocks_[2][0].data();
    std::uint8_t* band = band_.data() + std::size_t(mcu) * d * 3;
    for (std::uint32_t y = 0; y < rows; ++y) {
        // Each chroma row serves vmax_ output rows.
        const float* cbRow = cbBlock + (y / vmax_) * 8;
        const float* crRow = crBlock + (y / vmax_) * 8;
        std::uint8_t* dst = band + y * bandRowLength_;
        for (std::uint32_t x = 0; x < d; x += 4, dst += 12) {
            // Picks the block by y >> 3 and x >> 3, and the four samples in it by the low bits; x
            // moves in steps of 4, so a load never crosses a block.
            const __m128 l = inRange(_mm_loadu_ps(luma[(y >> 3) * h + (x >> 3)].data() + (y & 7) * 8 + (x & 7)));
            __m128 u, v;
            if (h == 1) {
                u = inRange(_mm_loadu_ps(cbRow + x));
                v = inRange(_mm_loadu_ps(crRow + x));
            } else {
                // Two chroma samples, each for two columns.
                const __m128 cb = inRange(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(cbRow + x / 2))));
                const __m128 cr = inRange(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(crRow + x / 2))));
                // Doubles each of the two loaded samples: at x = 4 the samples 2 and 3 become 2,
                // 2, 3, 3 for columns 4 to 7.
                u = _mm_unpacklo_ps(cb, cb);
                v = _mm_unpacklo_ps(cr, cr);
            }
            const __m128i r = clamp(_mm_add_ps(l, _mm_mul_ps(kR, v)));
            // The order of the green sum matters, since float addition rounds at each step; it is
            // the one ConvertRow uses.
            const __m128i g = clamp(_mm_add_ps(_mm_add_ps(_mm_mul_ps(u, kGb), l), _mm_mul_ps(v, kGr)));
            const __m128i b = clamp(_mm_add_ps(l, _mm_mul_ps(kB, u)));
            const __m128i w = _mm_or_si128(r, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(b, 16)));
            // Shifting each half right by 8 moves the second pixel from bytes 4 to 6 down to bytes
            // 3 to 5, right behind the first.
            const __m128i six = _mm_or_si128(_mm_and_si128(w, low24), _mm_and_si128(_mm_srli_epi64(w, 8), next24));
            const __m128i twelve =
                _mm_or_si128(_mm_and_si128(six, lowHalf6), _mm_srli_si128(_mm_and_si128(six, highHalf6), 2));
            // Stored as 8 and 4 bytes, so exactly twelve are written; a full 16-byte store would
            // run into the next MCU or past the end of the band.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), twelve);
            const std::int32_t tail = _mm_cvtsi128_si32(_mm_srli_si128(twelve, 8));
            std::memcpy(dst + 8, &tail, 4);
        }
    }
}

// Turns the float blocks of one MCU into packed samples at its place in the band. The general path
// handles 1, 3 or 4 components, 8 or 12 bits and all the sampling factors CheckFrame allows.
inline void RefTiffJpegCodec::WriteMcu(std::uint32_t mcu)
{
#if defined(__SSE2__)
    if (components_ == 3 && !keepRgb_ && precision_ == 8 && (hmax_ == 1 || hmax_ == 2) && !genericRows) {
        WriteMcuYcc8(mcu);
        return;
    }
#endif
    const std::uint32_t d = 8 * hmax_;
    const std::uint32_t rows = 8 * vmax_;
    const std::uint32_t n = components_;
    const std::uint32_t h0 = hFactors_[0];
    const bool twelve = precision_ == 12;
    const std::uint32_t count = d * n;
    const bool convert = n == 3 ? !keepRgb_ : n == 4 && ycck_;
    // Chroma column of each MCU column.
    std::uint8_t chromaX[32];
    // Chroma is repeated, not interpolated: with hmax_ 3 the columns 0, 1 and 2 all take sample 0.
    for (std::uint32_t x = 0; x < d; ++x)
        chromaX[x] = std::uint8_t(x / hmax_);

    // One MCU row of each component at full resolution, then each output
    // channel of it.
    alignas(16) float in[4][32];
    alignas(16) std::uint32_t outs[4][32];
    std::uint16_t samples[4 * 32];
    for (std::uint32_t y = 0; y < rows; ++y) {
        for (std::uint32_t bx = 0; bx < h0; ++bx) {
            std::memcpy(in[0] + 8 * bx, componentBlocks_[0][(y >> 3) * h0 + bx].data() + (y & 7) * 8,
                        8 * sizeof(float));
            if (n == 4)
                std::memcpy(in[3] + 8 * bx, componentBlocks_[3][(y >> 3) * h0 + bx].data() + (y & 7) * 8,
                            8 * sizeof(float));
        }
        if (n >= 3) {
            const float* cbRow = componentBlocks_[1][0].data() + (y / vmax_) * 8;
            const float* crRow = componentBlocks_[2][0].data() + (y / vmax_) * 8;
            for (std::uint32_t x = 0; x < d; ++x) {
                in[1][x] = cbRow[chromaX[x]];
                in[2][x] = crRow[chromaX[x]];
            }
        }
        if (convert) {
            ConvertRow(in[0], in[1], in[2], d, outs[0], outs[1], outs[2]);
            // With four components the converted values are inverted, which makes RGB into CMY:
            // 200 becomes 55 in 8 bits. The fourth component is not touched by this.
            if (n == 4)
                for (std::uint32_t x = 0; x < d; ++x)
                    for (int c = 0; c < 3; ++c)
                        outs[c][x] = maxSample_ - outs[c][x];
        } else {
            for (std::uint32_t c = 0; c < std::min<std::uint32_t>(n, 3); ++c)
                ClampRow(in[c], d, outs[c]);
        }
        if (n == 4)
            ClampRow(in[3], d, outs[3]);

        if (twelve) {
            for (std::uint32_t x = 0; x < d; ++x)
                for (std::uint32_t c = 0; c < n; ++c)
                    samples[x * n + c] = std::uint16_t(outs[c][x]);
            // An MCU row is a multiple of 8 samples, so at 12 bits each MCU starts on a byte
            // boundary and the samples pair up without a rest.
            std::uint8_t* dst = band_.data() + y * bandRowLength_ + std::size_t(mcu) * count * 3 / 2;
            for (std::uint32_t i = 0; i + 1 < count; i += 2, dst += 3) {
                const std::uint16_t a = samples[i];
                const std::uint16_t b = samples[i + 1];
                // Two samples make three bytes, high bits first: 0xABC and 0x123 become AB C1 23.
                dst[0] = std::uint8_t(a >> 4);
                dst[1] = std::uint8_t(((a & 0xF) << 4) | (b >> 8));
                dst[2] = std::uint8_t(b & 0xFF);
            }
        } else {
            std::uint8_t* dst = band_.data() + y * bandRowLength_ + std::size_t(mcu) * count;
            if (n == 3) {
                for (std::uint32_t x = 0; x < d; ++x, dst += 3) {
                    dst[0] = std::uint8_t(outs[0][x]);
                    dst[1] = std::uint8_t(outs[1][x]);
                    dst[2] = std::uint8_t(outs[2][x]);
                }
            } else {
                for (std::uint32_t x = 0; x < d; ++x)
                    for (std::uint32_t c = 0; c < n; ++c)
                        *dst++ = std::uint8_t(outs[c][x]);
            }
        }
    }
}

// Shifts, clamps and cuts to integers in the sample range: for 8 bits, -3.2 becomes 125.3 and then
// 125. The SSE2 loop takes four values at a time, so count must be a multiple of 4; the callers
// pass 8 to 32.
inline void RefTiffJpegCodec::ClampRow(const float* in, std::uint32_t count, std::uint32_t* out) const
{
    const float shift = levelShift_;
    const float top = float(maxSample_);
#if defined(__SSE2__)
    const __m128 vShift = _mm_set1_ps(shift), vTop = _mm_set1_ps(top), zero = _mm_setzero_ps();
    for (std::uint32_t x = 0; x < count; x += 4) {
        const __m128 s = _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_loadu_ps(in + x), vShift), zero), vTop);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_cvttps_epi32(s));
    }
#else
    for (std::uint32_t x = 0; x < count; ++x)
        out[x] = std::uint32_t(std::min(std::max(in[x] + shift, 0.0f), top));
#endif
}

// Converts one MCU row from YCbCr to RGB. The inputs are held in the sample range first, then the
// results once more by ClampRow, because the colour factors can push them out again.
inline void RefTiffJpegCodec::ConvertRow(const float* luma, const float* cb, const float* cr, std::uint32_t count,
                               std::uint32_t* r, std::uint32_t* g, std::uint32_t* b) const
{
    alignas(16) float rf[32], gf[32], bf[32];
    // Range of a sample before the level shift: -128 to 127 for 8 bits, -2048 to 2047 for 12.
    const float low = 0.5f - levelShift_, high = float(maxSample_) + 0.5f - levelShift_;
#if defined(__SSE2__)
    const __m128 kR = _mm_set1_ps(1.402f), kGb = _mm_set1_ps(-0.34414f), kGr = _mm_set1_ps(-0.71414f),
                 kB = _mm_set1_ps(1.772f);
    const __m128 vLow = _mm_set1_ps(low), vHigh = _mm_set1_ps(high);
    const auto inRange = [&](const float* p) { return _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), vLow), vHigh); };
    for (std::uint32_t x = 0; x < count; x += 4) {
        const __m128 y = inRange(luma + x), u = inRange(cb + x), v = inRange(cr + x);
        _mm_store_ps(rf + x, _mm_add_ps(y, _mm_mul_ps(kR, v)));
        _mm_store_ps(gf + x, _mm_add_ps(_mm_add_ps(_mm_mul_ps(u, kGb), y), _mm_mul_ps(v, kGr)));
        _mm_store_ps(bf + x, _mm_add_ps(y, _mm_mul_ps(kB, u)));
    }
#else
    for (std::uint32_t x = 0; x < count; ++x) {
        const float y = std::min(std::max(luma[x], low), high), u = std::min(std::max(cb[x], low), high),
                    v = std::min(std::max(cr[x], low), high);
        rf[x] = y + 1.402f * v;
        gf[x] = (u * -0.34414f + y) + v * -0.71414f;
        bf[x] = y + 1.772f * u;
    }
#endif
    ClampRow(rf, count, r);
    ClampRow(gf, count, g);
    ClampRow(bf, count, b);
}


// Overwrites the chunk, so it may be called only when every byte in it is used. The end of the
// device throws without setting damaged_, which ReadBytes turns into a short read.
inline void RefTiffJpegCodec::RefillChunk()
{
    if (chunk_.size() < kChunkBytes)
        chunk_.resize(kChunkBytes);
    const std::int64_t got = stream_->ReadBytes(chunk_.data(), std::int64_t(chunk_.size()));
    if (got <= 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    chunkPos_ = 0;
    chunkEnd_ = std::size_t(got);
}

inline std::uint8_t RefTiffJpegCodec::NextRawByte()
{
    if (chunkPos_ == chunkEnd_) [[unlikely]]
        RefillChunk();
    return chunk_[chunkPos_++];
}

// Returns the next data byte and undoes the JPEG stuffing: FF 00 is one data byte FF. A restart
// marker is noted and passed over. For another marker one made-up byte is returned, 0 for EOI and
// FF for the rest, so decoding can go on until CheckSigns reports the damage.
inline std::uint8_t RefTiffJpegCodec::FetchByte()
{
    for (;;) {
        const std::uint8_t b = NextRawByte();
        if (b != 0xFF) {
            ++fed_;
            return b;
        }
        std::uint8_t c = NextRawByte();
        // A marker may be preceded by any number of fill bytes FF.
        while (c == 0xFF)
            c = NextRawByte();
        if (c == 0) {
            ++fed_;
            return 0xFF;
        }
        // Noted before fed_ grows, so the position is that of the first bit after the real data.
        met_.emplace_back(8 * fed_, c);
        if (c >= 0xD0 && c <= 0xD7)
            continue;
        ++fed_;
        return c == 0xD9 ? 0 : 0xFF;
    }
}

// Decodes one Huffman code. A code that leads nowhere does not throw: it is noted, decoding goes
// on, and CheckSigns decides later, when it is known whether a marker came first.
inline std::uint8_t RefTiffJpegCodec::DecodeSymbol(const RefTree& table)
{
    // The lookahead needs eight bits. At most 15 are buffered after this.
    if (bitCount_ <= 7) {
        bitBuffer_ = (bitBuffer_ << 8) | FetchByte();
        bitCount_ += 8;
    }
    const RefTree::Lookahead& e = table.lookahead[(bitBuffer_ >> (bitCount_ - 8)) & 0xFF];
    // A length means that the eight bits settle the matter, and only the code's own bits are used
    // up. A node that is not a leaf marks a bad code here.
    if (e.length != 0) {
        bitCount_ -= e.length;
        if (!e.node->leaf)
            NoteBadCode();
        return e.symbol;
    }
    // Longer codes use all eight bits, then go down the tree from where the lookahead ended, one
    // bit at a time.
    bitCount_ -= 8;
    const RefTree::Node* node = e.node;
    while (!node->leaf) {
        if (bitCount_ == 0) {
            bitBuffer_ = (bitBuffer_ << 8) | FetchByte();
            bitCount_ = 8;
        }
        --bitCount_;
        node = node->child[(bitBuffer_ >> bitCount_) & 1];
        if (!node) {
            NoteBadCode();
            // Symbol 0 is harmless to both callers: no difference for a DC term, the end of the
            // block for an AC term.
            return 0;
        }
    }
    return node->symbol;
}

// Returns the next n bits, high bit first. Callers keep n at 16 or less, for which two fetches are
// enough even from an empty buffer: with 3 bits held and n = 10, one fetch gives 11 and leaves 1.
inline std::uint32_t RefTiffJpegCodec::ReceiveBits(int n)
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
    // The mask removes the spent bits that still stand above the wanted ones.
    return (bitBuffer_ >> bitCount_) & ((std::uint32_t(1) << n) - 1);
}

// Gives the whole block, zeros included, and moves the bit position and the predictor on just as
// decoding for output does.
inline int RefTiffJpegCodec::DecodeBlock(std::int16_t coefficients[64], int component)
{
    return DecodeCoefficients<true>(coefficients, component);
}

template <bool ZeroTail>
inline int RefTiffJpegCodec::DecodeCoefficients(std::int16_t coefficients[64], int component)
{
    const RefTree* dc = dcFor_[std::size_t(component)];
    const RefTree* ac = acFor_[std::size_t(component)];
    // Tested for each block because CheckFrame does not look at the Huffman tables.
    if (!dc || !ac)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));

    const int s = DecodeSymbol(*dc);
    // Two fetched bytes supply at most 16 bits.
    if (s > 16)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const std::int32_t diff = Extend(ReceiveBits(s), s);
    std::int16_t& predictor = dcPredictors_[std::size_t(component)];
    // Added in unsigned arithmetic, so damaged data wrap round instead of overflowing a signed
    // value: 32767 + 1 gives -32768.
    predictor = std::int16_t(std::uint16_t(std::uint32_t(predictor) + std::uint32_t(diff)));
    coefficients[0] = predictor;

    int k = 1;
    int last = 0;
    for (;;) {
        const std::uint8_t rs = DecodeSymbol(*ac);
        // End of block: the remaining coefficients are zero, and they are written only if the
        // caller asked for that.
        if (rs == 0) {
            if constexpr (ZeroTail)
                std::fill(coefficients + k, coefficients + 64, std::int16_t(0));
            return last;
        }
        const int r = rs >> 4;
        const int size = rs & 15;
        // A run is cut at the block's end: at k = 60 a run of 5 clears 60 to 62 and puts the value
        // at 63. Symbol 0xF0 needs no case of its own, for a run of 15 and a value of 0 bits make
        // its 16 zeros.
        if (r > 0 && k != 63) {
            const int n = std::min(r, 63 - k);
            std::fill(coefficients + k, coefficients + k + n, std::int16_t(0));
            k = std::min(k + r, 63);
        }
        coefficients[k] = std::int16_t(Extend(ReceiveBits(size), size));
        // A decoded zero does not move last, so the inverse DCT has no more terms to visit than
        // needed.
        if (coefficients[k] != 0)
            last = k;
        // A full block ends without an end-of-block symbol, so none may be read here.
        if (k == 63)
            return last;
        ++k;
    }
}

// Takes all the tables of a DHT segment, each being a class and id byte, 16 counts of codes by
// length, and the symbols. Bit 4 of the first byte chooses AC over DC, and a table replaces the
// one that had the same id.
inline void RefTiffJpegCodec::ParseDht(const std::uint8_t* data, std::int64_t size)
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
        // The counts come from the file, so the symbols they promise must fit in the segment
        // before the tree is built from them.
        if (size - pos - 17 < total)
            throw FileFormatError("Bad huff table");
        RefTreeHandle table = BuildHuffmanTree(counts, data + pos + 17);
        if (!table)
            throw FileFormatError("Bad huff table");
        (classId & 0x10 ? acTables_ : dcTables_)[classId & 15] = std::move(table);
        pos += 17 + total;
    }
}

} // namespace TiffJpegReference
