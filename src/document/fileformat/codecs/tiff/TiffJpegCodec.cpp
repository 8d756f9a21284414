// The TIFF JPEG codec: tables, strip headers, MCU rows, the inverse DCT and
// the colour output. Entropy decoding is in JpegHuffman.cpp.

#include "document/fileformat/codecs/tiff/JpegDct.h"
#include "document/fileformat/codecs/tiff/JpegIslow.h"
#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/codecs/tiff/TiffJpegEncoder.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/SimdTarget.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Ilvex::Document::FileFormat::Codecs {

namespace {

// SetTiffJpegReplicatedChromaForTests.
bool replicatedChromaForTests = false;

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
bool OtherFrameMarker(std::uint16_t m)
{
    return m == 0xFFC2 || m == 0xFFC3 || (m >= 0xFFC5 && m <= 0xFFC7) || (m >= 0xFFC9 && m <= 0xFFCB) ||
           (m >= 0xFFCD && m <= 0xFFCF);
}

using JpegDct::kBasis;
using JpegDct::kZigzag;

std::uint16_t ReadBigWord(BaseReadWrite& s)
{
    const std::uint16_t hi = s.ReadByte();
    return std::uint16_t(hi << 8 | s.ReadByte());
}

QByteArray ReadSegment(BaseReadWrite& s, std::int64_t size)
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

[[noreturn]] void RefuseScanAcrossStrips()
{
    ThrowFileFormatError(
        QT_TRANSLATE_NOOP("FileFormat", "Old-style JPEG whose scan runs on across strips is not supported!"));
}

using JpegDct::AddScaledRow;

// Natural position of each zigzag index.
constexpr const JpegDct::NaturalOrder& kNatural = JpegDct::kNaturalOf;

// The separable inverse DCT as a direct matrix product in single precision:
// rows first, then columns, each sum taken from 0 in increasing frequency.
// Zero terms are left out, which changes no sum; along one row of the block
// the zigzag order visits the frequencies in increasing order, so walking the
// non-zero terms in zigzag order keeps every row's order. Rows and columns
// eight lanes at a time, as two SSE2 halves or one AVX2 register: the same
// products and sums in every lane.
using Terms = TiffJpegCodec::BlockTerms;

// Only the DC term: every sample is T[y][0] (T[x][0] F).
inline void DcOnly(const Terms& b, const std::uint16_t quant[64], float out[64])
{
    const float dc = float(std::int32_t(b.dc) * std::int32_t(quant[0]));
    const float value = kBasis.t[0][0] * (dc * kBasis.tt[0][0]);
    std::fill(out, out + 64, value);
}

// The terms of a block by row, each row's in zigzag order (increasing
// frequency): the weights (coefficient times step) and their frequencies;
// the rows used as bits.
struct RowTerms {
    std::uint8_t count[8];
    std::uint8_t u[8][8];
    float w[8][8];
};

inline std::uint32_t SortByRow(const Terms& b, const std::uint16_t quant[64], RowTerms& rows)
{
    // The counts as the bytes of one register.
    std::uint64_t counts = 0;
    std::uint32_t rowUsed = 0;
    const int terms = b.count;
    for (int i = b.dc != 0 ? -1 : 0; i < terms; ++i) {
        const int k = i < 0 ? 0 : b.at[i];
        const int n = kNatural.at[k];
        const int v = n >> 3;
        const int c = int(counts >> (8 * v)) & 0xFF;
        counts += std::uint64_t(1) << (8 * v);
        rows.u[v][c] = std::uint8_t(n & 7);
        rows.w[v][c] = float(std::int32_t(i < 0 ? b.dc : b.value[i]) * std::int32_t(quant[k]));
        rowUsed |= 1u << v;
    }
    for (int v = 0; v < 8; ++v)
        rows.count[v] = std::uint8_t(counts >> (8 * v));
    return rowUsed;
}

void InverseDct(const Terms& b, const std::uint16_t quant[64], float out[64])
{
    if (b.count == 0) {
        DcOnly(b, quant, out);
        return;
    }
    RowTerms rows;
    const std::uint32_t rowUsed = SortByRow(b, quant, rows);
#if defined(__SSE2__)
    // Each row's sum from 0, then added into the eight column sums (from 0,
    // one used row after the other); four lanes of the row at a time.
    for (int half = 0; half < 8; half += 4) {
        __m128 o0 = _mm_setzero_ps(), o1 = o0, o2 = o0, o3 = o0, o4 = o0, o5 = o0, o6 = o0, o7 = o0;
        for (std::uint32_t used = rowUsed; used != 0; used &= used - 1) {
            const int v = __builtin_ctz(used);
            __m128 r = _mm_setzero_ps();
            for (int c = 0; c < rows.count[v]; ++c)
                r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(rows.w[v][c]), _mm_loadu_ps(kBasis.tt[rows.u[v][c]] + half)));
            const auto add = [&](__m128& o, int y) { o = _mm_add_ps(o, _mm_mul_ps(_mm_set1_ps(kBasis.t[y][v]), r)); };
            add(o0, 0), add(o1, 1), add(o2, 2), add(o3, 3), add(o4, 4), add(o5, 5), add(o6, 6), add(o7, 7);
        }
        _mm_storeu_ps(out + half, o0);
        _mm_storeu_ps(out + 8 + half, o1);
        _mm_storeu_ps(out + 16 + half, o2);
        _mm_storeu_ps(out + 24 + half, o3);
        _mm_storeu_ps(out + 32 + half, o4);
        _mm_storeu_ps(out + 40 + half, o5);
        _mm_storeu_ps(out + 48 + half, o6);
        _mm_storeu_ps(out + 56 + half, o7);
    }
#else
    std::fill(out, out + 64, 0.0f);
    for (std::uint32_t used = rowUsed; used != 0; used &= used - 1) {
        const int v = __builtin_ctz(used);
        float r[8] = {};
        for (int c = 0; c < rows.count[v]; ++c)
            AddScaledRow(r, rows.w[v][c], kBasis.tt[rows.u[v][c]]);
        for (int y = 0; y < 8; ++y)
            AddScaledRow(out + 8 * y, kBasis.t[y][v], r);
    }
#endif
}

} // namespace

#if defined(__SSE2__)
ILVEX_TARGET_REGION_BEGIN("avx2")

namespace {

void InverseDctWide(const Terms& b, const std::uint16_t quant[64], float out[64])
{
    if (b.count == 0) {
        DcOnly(b, quant, out);
        return;
    }
    RowTerms rows;
    const std::uint32_t rowUsed = SortByRow(b, quant, rows);
    __m256 o0 = _mm256_setzero_ps(), o1 = o0, o2 = o0, o3 = o0, o4 = o0, o5 = o0, o6 = o0, o7 = o0;
    for (std::uint32_t used = rowUsed; used != 0; used &= used - 1) {
        const int v = __builtin_ctz(used);
        __m256 r = _mm256_setzero_ps();
        for (int c = 0; c < rows.count[v]; ++c)
            r = _mm256_add_ps(r, _mm256_mul_ps(_mm256_set1_ps(rows.w[v][c]), _mm256_loadu_ps(kBasis.tt[rows.u[v][c]])));
        const auto add = [&](__m256& o, int y) { o = _mm256_add_ps(o, _mm256_mul_ps(_mm256_set1_ps(kBasis.t[y][v]), r)); };
        add(o0, 0), add(o1, 1), add(o2, 2), add(o3, 3), add(o4, 4), add(o5, 5), add(o6, 6), add(o7, 7);
    }
    _mm256_storeu_ps(out, o0);
    _mm256_storeu_ps(out + 8, o1);
    _mm256_storeu_ps(out + 16, o2);
    _mm256_storeu_ps(out + 24, o3);
    _mm256_storeu_ps(out + 32, o4);
    _mm256_storeu_ps(out + 40, o5);
    _mm256_storeu_ps(out + 48, o6);
    _mm256_storeu_ps(out + 56, o7);
}

} // namespace

ILVEX_TARGET_REGION_END
#endif

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff)
    : TiffCodec(tiff)
{
    CommonSetup(tiff);
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff, const QByteArray& tables)
    : TiffCodec(tiff)
{
    CommonSetup(tiff);
    QByteArray copy = tables;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    ParseTables(stream);
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff, const std::vector<std::uint32_t>& qTables,
                             const std::vector<std::uint32_t>& dcTables, const std::vector<std::uint32_t>& acTables)
    : TiffCodec(tiff)
{
    CommonSetup(tiff);
    // Only ids 0 to 15 can be selected.
    const std::size_t qCount = std::min<std::size_t>(qTables.size(), 16);
    for (std::size_t i = 0; i < qCount; ++i) {
        std::int64_t offset = qTables[i];
        for (int n = 0; n < 64; ++n)
            quantTables_[i][std::size_t(n)] = stream_->ReadByteAt(&offset);
        quantPresent_[i] = true;
    }
    const auto readHuffman = [this](const std::vector<std::uint32_t>& offsets,
                                     std::array<HuffmanTreeHandle, 16>& into) {
        const std::size_t count = std::min<std::size_t>(offsets.size(), 16);
        for (std::size_t i = 0; i < count; ++i) {
            std::int64_t offset = offsets[i];
            std::uint8_t counts[16];
            if (stream_->ReadBytesAt(counts, 16, &offset) != 16)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            std::int64_t total = 0;
            for (std::uint8_t c : counts)
                total += c;
            std::vector<std::uint8_t> values(std::size_t(total) + 1);
            if (total > 0 && stream_->ReadBytesAt(values.data(), total, &offset) != total)
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
            HuffmanTreeHandle table = BuildHuffmanTree(counts, values.data());
            if (!table)
                throw FileFormatError("Bad huff table");
            into[i] = std::move(table);
        }
    };
    readHuffman(dcTables, dcTables_);
    readHuffman(acTables, acTables_);
}

TiffJpegCodec::TiffJpegCodec(TiffFileStruct* tiff, std::int64_t interchangeFormat)
    : TiffCodec(tiff)
{
    CommonSetup(tiff);
    const std::int64_t back = stream_->Pos();
    bool read = false;
    const Carried before = SaveCarried();
    // The header ends with its JPEGInterchangeFormatLength: the first
    // strip may follow it at once, its scan header no part of the header.
    // A length that cuts the header before a scan header that is not at
    // the first strip either is read past, as the header runs on.
    const std::int64_t length = tiff->jpegInterchangeFormatLength;
    for (const bool bounded : {true, false}) {
        if (!bounded && length == 0)
            break;
        RestoreCarried(before);
        bool scanInStrip = false;
        try {
            stream_->Seek(interchangeFormat);
            headerEnd_ = bounded && length > 0 ? interchangeFormat + length : -1;
            headerMayEndFile_ = true;
            ParseCarried();
            // Some writers end the header before the scan header and begin
            // the first strip with it.
            scanInStrip = headerSeen_ && !failed_ && scanComponents_ < 0 && !tiff->blockOffsets.empty();
            if (scanInStrip) {
                stream_->Seek(tiff->blockOffsets[0]);
                ParseLeadingScan();
            }
            read = headerSeen_ && !failed_ && scanComponents_ >= 0;
            if (read)
                CheckFrame();
        } catch (...) {
            read = false;
        }
        headerMayEndFile_ = false;
        headerEnd_ = -1;
        if (read)
            break;
    }
    stream_->Seek(back);
    if (!read || width_ != blockWidth)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    // Every strip but the last holds whole MCU rows, one restart interval:
    // otherwise a strip's first bits or its DC predictions depend on the
    // strips before it. A single strip holds the whole scan, with whatever
    // restart interval it has.
    const std::uint32_t bandRows = 8 * vmax_;
    const std::uint32_t d = 8 * hmax_;
    const std::uint64_t mcus = std::max<std::uint64_t>((std::uint64_t(width_) + d - 1) / d, 1);
    stripIsInterval_ = tiff->BlocksRead() > 1;
    // Writers of such strips code each as an interval of its own, and many
    // give no restart interval in the header (JPEGRestartInterval at most):
    // libtiff reads the strips as the intervals then. A scan cut anywhere
    // instead fails at the first strip whose data do not end with its rows.
    if (stripIsInterval_ && restartInterval_ == 0 && blockRows % bandRows == 0)
        restartInterval_ = tiff->jpegRestartInterval != 0
                               ? tiff->jpegRestartInterval
                               : std::uint32_t(std::min<std::uint64_t>(mcus * (blockRows / bandRows), UINT32_MAX));
    if (stripIsInterval_ && (blockRows % bandRows != 0 || restartInterval_ != mcus * (blockRows / bandRows)))
        RefuseScanAcrossStrips();
    interchange_ = true;
    interchangeFile_ = tiff;
    interchangeHeader_ = {restartInterval_, adobeTransform_, scanComponents_, jfifSeen_, adobeSeen_, rgbIds_, cmykIds_};
    rows_ = blockRows;
}

TiffJpegCodec::~TiffJpegCodec() = default;

void TiffJpegCodec::CommonSetup(TiffFileStruct* tiff)
{
    // JPEG data are bytes whatever FillOrder says: libtiff reverses no bit
    // of a JPEG strip, old-style or new, and writers that set FillOrder 2
    // on JPEG (GraphicsMagick) store the plain stream.
    reverseBits = false;
    fancyCapable_ = tiff->compression == 7;
    photometric_ = tiff->photometric;
    width_ = blockWidth;
    rows_ = blockRows;
    components_ = samplesPerPixel;
    precision_ = bitsPerSample;
    frameRowBytes_ = rowBytes;
    hFactors_.assign(components_, 1);
    vFactors_.assign(components_, 1);
    // Old-style YCbCr without YCbCrSubSampling is 2x2, as TIFF defines it.
    const std::uint32_t h = tiff->JpegSamplingH(), v = tiff->JpegSamplingV();
    hmax_ = std::max<std::uint32_t>(h, 1);
    vmax_ = std::max<std::uint32_t>(v, 1);
    if (components_ > 0) {
        hFactors_[0] = std::uint8_t(std::min<std::uint32_t>(h, 255));
        vFactors_[0] = std::uint8_t(std::min<std::uint32_t>(v, 255));
    }
    for (int i = 0; i < 4; ++i) {
        selectors_[std::size_t(i)] = i;
        selectors_[std::size_t(4 + i)] = i;
        selectors_[std::size_t(8 + i)] = i;
    }
    chunk_.reserve(4096);
}

void TiffJpegCodec::ParseTables(BaseReadWrite& stream)
{
    if (ReadBigWord(stream) != SOI) {
        stream.Skip(-2);
        return;
    }
    std::int64_t n = stream.Size() - 2;
    for (;;) {
        const std::uint16_t marker = ReadBigWord(stream);
        if (marker == EOI || marker < 0xFF00)
            break;
        const std::uint16_t length = ReadBigWord(stream);
        if (length < 2)
            break;
        const std::int64_t b = length - 2;
        if (marker == DHT) {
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

void TiffJpegCodec::ParseDqt(const std::uint8_t* data, std::int64_t size)
{
    std::int64_t pos = 0;
    while (pos < size) {
        const std::uint8_t pqTq = data[pos];
        const std::size_t id = pqTq & 15;
        const std::int64_t left = size - pos;
        std::array<std::uint16_t, 64>& table = quantTables_[id];
        if (pqTq & 0x10) {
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

void TiffJpegCodec::ParseFrame(const std::uint8_t* data, std::int64_t size)
{
    if (size < 6)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    precision_ = data[0];
    rows_ = BigWordAt(data + 1);
    width_ = BigWordAt(data + 3);
    components_ = data[5];
    if (size < 6 + 3 * std::int64_t(components_))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    frameRowBytes_ = std::uint32_t((std::uint64_t(width_) * components_ * precision_ + 7) / 8);
    hmax_ = vmax_ = 1;
    hFactors_.assign(components_, 1);
    vFactors_.assign(components_, 1);
    for (std::uint32_t i = 0; i < components_; ++i) {
        const std::uint8_t* c = data + 6 + 3 * i;
        hFactors_[i] = c[1] >> 4;
        vFactors_[i] = c[1] & 15;
        hmax_ = std::max<std::uint32_t>(hmax_, hFactors_[i]);
        vmax_ = std::max<std::uint32_t>(vmax_, vFactors_[i]);
        if (i < 4)
            selectors_[i] = c[2];
    }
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

void TiffJpegCodec::ParseScan(const std::uint8_t* data, std::int64_t size)
{
    if (size < 1)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const int ns = data[0];
    if (size < 1 + 2 * std::int64_t(ns))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    scanComponents_ = ns;
    for (int k = 0; k < std::min(ns, 4); ++k) {
        const std::uint8_t tables = data[2 + 2 * k];
        selectors_[std::size_t(4 + k)] = tables >> 4;
        selectors_[std::size_t(8 + k)] = tables & 15;
    }
}

bool TiffJpegCodec::ParseLeadingScan()
{
    BaseReadWrite& s = *stream_;
    if (ReadBigWord(s) != SOS) {
        s.Skip(-2);
        return false;
    }
    const std::uint16_t length = ReadBigWord(s);
    if (length < 2)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const QByteArray d = ReadSegment(s, length - 2);
    ParseScan(reinterpret_cast<const std::uint8_t*>(d.constData()), length - 2);
    return true;
}

void TiffJpegCodec::ParseHeader()
{
    BaseReadWrite& s = *stream_;
    if (ReadBigWord(s) != SOI) {
        s.Skip(-2);
        return;
    }
    headerSeen_ = true;
    for (;;) {
        // A header without its scan header may be the file's last bytes,
        // or end with its length.
        if (headerMayEndFile_ && s.Pos() >= (headerEnd_ >= 0 ? std::min(headerEnd_, s.Size()) : s.Size()))
            break;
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
            break;
        } else if (marker == DQT) {
            const QByteArray d = segment();
            ParseDqt(bytes(d), b);
        } else if (marker == DRI) {
            const QByteArray d = segment();
            if (b >= 2)
                restartInterval_ = BigWordAt(bytes(d));
        } else if (marker == APP0 && b >= 14) {
            const QByteArray d = segment();
            jfifSeen_ = d.startsWith("JFIF");
        } else if (marker == APP14 && b >= 12) {
            const QByteArray d = segment();
            adobeSeen_ = true;
            adobeTransform_ = std::uint8_t(d[11]);
        } else {
            s.Skip(b);
        }
    }
}

void TiffJpegCodec::CheckFrame() const
{
    const auto refuse = [] { ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!")); };
    if (precision_ != 8 && precision_ != 12)
        refuse();
    if (components_ != 1 && components_ != 3 && components_ != 4)
        refuse();
    if (scanComponents_ >= 0 && std::uint32_t(scanComponents_) != components_)
        refuse();
    const std::uint32_t h0 = hFactors_[0];
    const std::uint32_t v0 = vFactors_[0];
    if (h0 < 1 || h0 > 4 || v0 < 1 || v0 > 4 || h0 != hmax_ || v0 != vmax_)
        refuse();
    if (components_ == 1 && (h0 != 1 || v0 != 1))
        refuse();
    for (std::uint32_t i = 1; i < components_; ++i) {
        const bool luma = i == 3;
        if (hFactors_[i] != (luma ? h0 : 1) || vFactors_[i] != (luma ? v0 : 1))
            refuse();
    }
    for (std::uint32_t i = 0; i < components_; ++i) {
        const std::int32_t q = selectors_[i];
        if (q < 0 || q > 15 || !quantPresent_[std::size_t(q)])
            refuse();
    }
}

void TiffJpegCodec::SelectTables()
{
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t dc = selectors_[4 + i];
        const std::int32_t ac = selectors_[8 + i];
        dcFor_[i] = dc >= 0 && dc < 16 ? dcTables_[std::size_t(dc)].get() : nullptr;
        acFor_[i] = ac >= 0 && ac < 16 ? acTables_[std::size_t(ac)].get() : nullptr;
    }
}

void TiffJpegCodec::PrepareBuffers()
{
    maxSample_ = (std::uint32_t(1) << precision_) - 1;
    levelShift_ = float((std::uint32_t(1) << precision_) + 1) * 0.5f;
    const std::uint64_t d = 8 * std::uint64_t(hmax_);
    const std::uint64_t mcus = std::max<std::uint64_t>((std::uint64_t(width_) + d - 1) / d, 1);
    const std::uint64_t rowLength = (mcus * d * components_ * precision_ + 7) / 8;
    const std::uint64_t bandBytes = rowLength * 8 * vmax_;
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
#if defined(__SSE2__)
    wideRows_ = DataStorage::canUseWideRows();
    islowSse2_ = DataStorage::getSimdLevel() >= 1;
    // A read that failed within a block (the device ended) left its terms.
    std::fill(std::begin(natural_.scaled), std::end(natural_.scaled), std::int16_t(0));
    inverseDct_ = wideRows_ ? InverseDctWide : InverseDct;
#else
    inverseDct_ = InverseDct;
#endif

    if (components_ == 3) {
        if (jfifSeen_)
            keepRgb_ = false;
        else if (adobeSeen_)
            keepRgb_ = adobeTransform_ != 1 && (adobeTransform_ == 0 || photometric_ == 2);
        else
            keepRgb_ = rgbIds_ || photometric_ == 2;
    }
    ycck_ = components_ == 4 && adobeSeen_ && adobeTransform_ == 2 && !cmykIds_;
    // New-style 8-bit YCbCr goes as libtiff decodes it through libjpeg: the
    // samples rounded, the chroma by the fancy upsampling of h2v1 and h2v2
    // where it is more than two samples wide, of h1v2 always, else
    // replicated; libjpeg's integer conversion.
    const std::uint32_t chromaWidth = (width_ + hmax_ - 1) / hmax_;
    fancy_ = fancyCapable_ && components_ == 3 && !keepRgb_ && precision_ == 8 && !replicatedChromaForTests;
    if (hmax_ == 2 && vmax_ == 1 && chromaWidth > 2)
        upsampling_ = Upsampling::H2V1;
    else if (hmax_ == 2 && vmax_ == 2 && chromaWidth > 2)
        upsampling_ = Upsampling::H2V2;
    else if (hmax_ == 1 && vmax_ == 2)
        upsampling_ = Upsampling::H1V2;
    else
        upsampling_ = Upsampling::Replicate;
    slotRow_ = {-1, -1};
    bandIndex_ = 0;
    if (fancy_) {
        lumaStride_ = std::size_t(mcus * d);
        chromaStride_ = std::size_t(mcus * 8);
        // As the band: a slot holds nothing until a whole MCU row is
        // decoded into it, and the rows above a band are copied in before
        // they are read, so buffers of the same size (the next strip's) are
        // kept as they are rather than cleared at every strip.
        const auto size = [](std::vector<std::uint8_t>& v, std::size_t n) {
            if (v.size() != n)
                v.assign(n, 0);
        };
        for (int s = 0; s < 2; ++s) {
            size(lumaSlot_[std::size_t(s)], lumaStride_ * 8 * vmax_);
            size(cbSlot_[std::size_t(s)], chromaStride_ * 8);
            size(crSlot_[std::size_t(s)], chromaStride_ * 8);
        }
        size(prevCb_, chromaStride_);
        size(prevCr_, chromaStride_);
    }
    restartCount_ = 0;
    bitBuffer_ = 0;
    bitCount_ = 0;
    nextRow_ = 0;
    lastBufferedRow_ = -1;
    rawBefore_ = 0;
    rawLost_ = 0;
    metCount_ = 0;
    badCodeAt_ = -1;
    nextRestart_ = 0;
    mcuRow_ = 0;
    const std::uint32_t bandRows = 8 * vmax_;
    frameMcuRows_ = (rows_ + bandRows - 1) / bandRows;
    damaged_ = false;
}

void TiffJpegCodec::ParseCarried()
{
    restartInterval_ = 0;
    adobeTransform_ = 0;
    jfifSeen_ = adobeSeen_ = rgbIds_ = cmykIds_ = headerSeen_ = false;
    scanComponents_ = -1;
    failed_ = false;
    chunkPos_ = chunkEnd_ = 0;
    plainEnd_ = 0;
    try {
        ParseHeader();
        if (interchange_ && !headerSeen_)
            ParseLeadingScan();
    } catch (...) {
        failed_ = true;
    }
}

void TiffJpegCodec::Reset()
{
    stripLeft_ = -1;
    stripRunsOn_ = false;
    stripEmpty_ = false;
    lastInterval_ = true;
    const std::int64_t start = stream_->Pos();
    const std::int64_t count = interchange_ ? interchangeFile_->OpenedBlockBytes() : -1;
    if (interchange_ && stripIsInterval_) {
        // The strip opened, when the stream stands at its offset. Its
        // interval is followed by another (libtiff puts a restart marker
        // after it) unless it is the last of its plane; a count of 0 among
        // counts that are given is an interval without data.
        const TiffFileStruct& f = *interchangeFile_;
        const std::size_t block = f.nextBlock > 0 ? f.nextBlock - 1 : f.blockOffsets.size();
        if (block < f.blockOffsets.size() && start == std::int64_t(f.blockOffsets[block])) {
            const std::int64_t perPlane = std::max<std::int64_t>(f.BlocksPerPlane(), 1);
            lastInterval_ = (std::int64_t(block) + 1) % perPlane == 0;
            stripEmpty_ = block < f.blockByteCounts.size() && f.blockByteCounts[block] == 0 &&
                          std::any_of(f.blockByteCounts.begin(), f.blockByteCounts.end(),
                                      [](std::uint32_t c) { return c != 0; });
        }
    }
    ParseCarried();
    if (failed_)
        return;
    if (interchange_) {
        if (!headerSeen_) {
            const InterchangeHeader& h = interchangeHeader_;
            restartInterval_ = h.restartInterval;
            adobeTransform_ = h.adobeTransform;
            if (scanComponents_ < 0)
                scanComponents_ = h.scanComponents;
            jfifSeen_ = h.jfif;
            adobeSeen_ = h.adobe;
            rgbIds_ = h.rgbIds;
            cmykIds_ = h.cmykIds;
        }
        // A strip is its own frame of the strip's rows. Its data have no
        // marker at their end: without a byte count they run on into the
        // next strip's, and the end is not checked.
        rows_ = blockRows;
        if (count >= 0)
            stripLeft_ = std::clamp<std::int64_t>(count - (stream_->Pos() - start), 0,
                                                  std::max<std::int64_t>(stream_->Size() - stream_->Pos(), 0));
        headerSeen_ = stripLeft_ >= 0;
    }
    try {
        CheckFrame();
        PrepareBuffers();
        // The strip's bytes are taken whole: an interval that goes on past
        // a restart marker in them is found before any row is decoded.
        if (stripIsInterval_ && stripLeft_ >= 0) {
            RefillChunk();
            stripRunsOn_ = RestartBeforeData();
        }
    } catch (...) {
        failed_ = true;
    }
}

bool TiffJpegCodec::Carried::operator==(const Carried& o) const
{
    return dcTables == o.dcTables && acTables == o.acTables && quantTables == o.quantTables &&
           quantPresent == o.quantPresent && selectors == o.selectors && hFactors == o.hFactors &&
           vFactors == o.vFactors && width == o.width && rows == o.rows && components == o.components &&
           precision == o.precision && frameRowBytes == o.frameRowBytes && hmax == o.hmax && vmax == o.vmax;
}

TiffJpegCodec::Carried TiffJpegCodec::SaveCarried() const
{
    Carried c;
    c.dcTables = dcTables_;
    c.acTables = acTables_;
    c.quantTables = quantTables_;
    c.quantPresent = quantPresent_;
    c.selectors = selectors_;
    c.hFactors = hFactors_;
    c.vFactors = vFactors_;
    c.width = width_;
    c.rows = rows_;
    c.components = components_;
    c.precision = precision_;
    c.frameRowBytes = frameRowBytes_;
    c.hmax = hmax_;
    c.vmax = vmax_;
    return c;
}

void TiffJpegCodec::RestoreCarried(const Carried& c)
{
    dcTables_ = c.dcTables;
    acTables_ = c.acTables;
    quantTables_ = c.quantTables;
    quantPresent_ = c.quantPresent;
    selectors_ = c.selectors;
    hFactors_ = c.hFactors;
    vFactors_ = c.vFactors;
    width_ = c.width;
    rows_ = c.rows;
    components_ = c.components;
    precision_ = c.precision;
    frameRowBytes_ = c.frameRowBytes;
    hmax_ = c.hmax;
    vmax_ = c.vmax;
}

std::int64_t TiffJpegCodec::ReadBytes(void* buffer, std::int32_t count)
{
    if (failed_ || frameRowBytes_ == 0 || count <= 0 || band_.empty())
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int32_t bandRows = std::int32_t(8 * vmax_);
    std::int64_t delivered = 0;
    while (delivered < count) {
        if (nextRow_ > lastBufferedRow_) {
            try {
                FillBand();
            } catch (...) {
                failed_ = true;
                if (damaged_)
                    throw;
                return delivered;
            }
            lastBufferedRow_ += bandRows;
        }
        const std::int64_t n = std::min<std::int64_t>(count - delivered, frameRowBytes_);
        std::memcpy(out + delivered, band_.data() + std::size_t(nextRow_ % bandRows) * bandRowLength_,
                    std::size_t(n));
        delivered += n;
        ++nextRow_;
    }
    return delivered;
}

// The damage checks cover the frame's MCU rows; rows asked for beyond them
// decode on unchecked. A restart marker is looked for only where another MCU
// of the frame follows.
void TiffJpegCodec::DecodeMcuRow()
{
    if (stripRunsOn_) {
        damaged_ = true;
        RefuseScanAcrossStrips();
    }
    if (stripEmpty_) {
        // Read on from its offset, it would take the next strip's rows
        // for its own.
        damaged_ = true;
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    const std::uint32_t d = 8 * hmax_;
    const std::uint32_t mcus = std::max<std::uint32_t>((width_ + d - 1) / d, 1);
    const bool checked = mcuRow_ < frameMcuRows_;
    const bool lastRow = checked && mcuRow_ + 1 == frameMcuRows_;
    if (checked)
        ++mcuRow_;
    for (std::uint32_t m = 0; m < mcus; ++m) {
        DecodeMcu(m);
        if (restartInterval_ != 0 && ++restartCount_ >= restartInterval_) {
            std::fill(dcPredictors_.begin(), dcPredictors_.end(), std::int16_t(0));
            restartCount_ = 0;
            if (checked && !(lastRow && m + 1 == mcus)) {
                Restart();
            } else {
                // The bits left of a byte already begun are padding.
                const int padding = bitCount_ & 7;
                bitBuffer_ <<= padding;
                bitCount_ -= padding;
            }
        }
    }
    if (checked) {
        if (metCount_ != 0 || badCodeAt_ >= 0)
            CheckSigns();
        if (lastRow && headerSeen_)
            CheckEnd();
    }
}

namespace {

// libjpeg's islow inverse DCT of one block (JpegIslow.h), which it leaves
// clear: a block of the DC term alone is one value, worked out as the passes
// do; others go to the SSE2 form (the three-operand one where `vex`) where
// their columns are within its bound, the rest to the plain form.
inline void InverseDctIslow(TiffJpegCodec::NaturalBlock& b, std::uint8_t* out, std::size_t stride, bool sse2,
                            bool vex)
{
    const std::int32_t dc = b.dc;
    if (b.count == 0) {
        const auto descale = [](std::int64_t x, int n) {
            return std::int32_t((x + (std::int64_t(1) << (n - 1))) >> n);
        };
        const std::int32_t w = descale(std::int64_t(dc) * 8192, 11);
        const auto v = std::uint8_t(std::clamp(descale(std::int64_t(w) * 8192, 18) + 128, 0, 255));
        // Eight bytes a row in one store (a call to memset costs more).
        const std::uint64_t row = std::uint64_t(v) * 0x0101010101010101u;
        for (int y = 0; y < 8; ++y)
            std::memcpy(out + std::size_t(y) * stride, &row, 8);
        return;
    }
#if defined(__SSE2__)
    // Every term exact in 16 bits, and the DC term within the bound alone.
    if (sse2 && b.wideCount == 0 && std::abs(dc) <= JpegDct::kIslowColumnBound) {
        b.scaled[0] = std::int16_t(dc);
        if (vex ? JpegDct::InverseDctIslowVexWithin(b.scaled, out, stride)
                : JpegDct::InverseDctIslowSse2Within(b.scaled, out, stride))
            return;
    }
#else
    (void)sse2;
    (void)vex;
#endif
    std::int32_t coef[64];
    for (int n = 0; n < 64; ++n)
        coef[n] = b.scaled[n];
    for (int i = 0; i < b.wideCount; ++i)
        coef[b.wideAt[i]] = b.wideValue[i];
    coef[0] = dc;
    JpegDct::InverseDctIslowPlain(coef, out, stride);
    std::fill(b.scaled, b.scaled + 64, std::int16_t(0));
}

} // namespace

void TiffJpegCodec::DecodeMcu(std::uint32_t mcu)
{
    if (fancy_) {
        // Straight into the slot's 8-bit planes: luma blocks h0 across and
        // v0 down, one block of each chroma.
        NaturalBlock& block = natural_;
        const std::uint32_t h0 = hFactors_[0], v0 = vFactors_[0];
        for (std::uint32_t c = 0; c < 3; ++c) {
            block.quant = quantTables_[std::size_t(selectors_[c])].data();
            const std::uint32_t across = c == 0 ? h0 : 1, down = c == 0 ? v0 : 1;
            const std::size_t stride = c == 0 ? lumaStride_ : chromaStride_;
            std::uint8_t* const origin =
                c == 0 ? lumaSlot_[std::size_t(slot_)].data() + std::size_t(mcu) * 8 * hmax_
                       : (c == 1 ? cbSlot_ : crSlot_)[std::size_t(slot_)].data() + std::size_t(mcu) * 8;
            for (std::uint32_t by = 0; by < down; ++by)
                for (std::uint32_t bx = 0; bx < across; ++bx) {
                    DecodeCoefficients(&block, int(c));
                    InverseDctIslow(block, origin + std::size_t(by) * 8 * stride + std::size_t(bx) * 8, stride,
                                    islowSse2_, wideRows_);
                }
        }
        return;
    }
    BlockTerms terms;
    for (std::uint32_t c = 0; c < components_; ++c) {
        const std::array<std::uint16_t, 64>& quant = quantTables_[std::size_t(selectors_[c])];
        for (Block& block : componentBlocks_[c]) {
            DecodeCoefficients(&terms, int(c));
            inverseDct_(terms, quant.data(), block.data());
        }
    }
    WriteMcu(mcu);
}

void TiffJpegCodec::FillBand()
{
    if (!fancy_) {
        DecodeMcuRow();
        return;
    }
    const std::uint32_t k = bandIndex_;
    const std::size_t here = k % 2, other = 1 - here;
    if (slotRow_[here] != std::int64_t(k)) {
        slot_ = int(here);
        slotRow_[here] = -1;
        DecodeMcuRow();
        slotRow_[here] = k;
    }
    bool nextReady = false;
    prevValid_ = false;
    if (upsampling_ == Upsampling::H2V2 || upsampling_ == Upsampling::H1V2) {
        // The row above the band's first: the last chroma row before it.
        if (k > 0 && slotRow_[other] == std::int64_t(k) - 1) {
            std::memcpy(prevCb_.data(), cbSlot_[other].data() + 7 * chromaStride_, chromaStride_);
            std::memcpy(prevCr_.data(), crSlot_[other].data() + 7 * chromaStride_, chromaStride_);
            prevValid_ = true;
        }
        if (k + 1 < frameMcuRows_) {
            // Its failure fails this band too: the band's last rows lean on
            // the next one's chroma.
            slot_ = int(other);
            slotRow_[other] = -1;
            DecodeMcuRow();
            slotRow_[other] = k + 1;
            nextReady = true;
        }
    }
    ComposeFancyBand(k, nextReady);
    ++bandIndex_;
}

namespace {

// libjpeg's YCbCr to RGB tables (jdcolor.c): 16 fraction bits, rounded.
struct YccTables {
    std::int32_t crR[256], cbB[256], crG[256], cbG[256];
    YccTables()
    {
        constexpr int kBits = 16;
        const auto fix = [](double v) { return std::int32_t(v * (1 << kBits) + 0.5); };
        constexpr std::int32_t kHalf = std::int32_t(1) << (kBits - 1);
        for (int i = 0; i < 256; ++i) {
            const std::int32_t x = i - 128;
            crR[i] = (fix(1.40200) * x + kHalf) >> kBits;
            cbB[i] = (fix(1.77200) * x + kHalf) >> kBits;
            crG[i] = -fix(0.71414) * x;
            cbG[i] = -fix(0.34414) * x + kHalf;
        }
    }
};
const YccTables kYcc;

inline std::uint8_t Limit(std::int32_t v)
{
    return std::uint8_t(std::clamp(v, 0, 255));
}

// The triangle filter across a row of n chroma sums s[0..n-1] (s[-1] and
// s[n] the repeated edges): out[2j] = (3 s[j] + s[j-1] + even) >> shift,
// out[2j+1] = (3 s[j] + s[j+1] + odd) >> shift.
__attribute__((always_inline)) inline void TriangleAcross(const std::int16_t* s, std::uint32_t n, int even, int odd,
                                                          int shift, std::uint8_t* out)
{
    std::uint32_t j = 0;
#if defined(__SSE2__)
    const __m128i be = _mm_set1_epi16(std::int16_t(even)), bo = _mm_set1_epi16(std::int16_t(odd));
    const __m128i sh = _mm_cvtsi32_si128(shift);
    for (; j + 8 <= n; j += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j - 1));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j + 1));
        const __m128i c3 = _mm_add_epi16(_mm_add_epi16(c, c), c);
        const __m128i e = _mm_srl_epi16(_mm_add_epi16(_mm_add_epi16(c3, l), be), sh);
        const __m128i o = _mm_srl_epi16(_mm_add_epi16(_mm_add_epi16(c3, r), bo), sh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j),
                         _mm_packus_epi16(_mm_unpacklo_epi16(e, o), _mm_unpackhi_epi16(e, o)));
    }
#endif
    for (; j < n; ++j) {
        const std::int32_t c3 = 3 * s[j];
        out[2 * j] = std::uint8_t((c3 + s[std::ptrdiff_t(j) - 1] + even) >> shift);
        out[2 * j + 1] = std::uint8_t((c3 + s[j + 1] + odd) >> shift);
    }
}

// One row of YCbCr to RGB by libjpeg's tables (kYcc), n samples. The SSE2
// form takes the tables' products apart into a whole part and a 16-bit one
// (1.402 = 1 + 26345 / 2^16, 1.772 = 2 - 14942 / 2^16, 0.71414 = 1 - 18734 /
// 2^16, all of fix() rounded), the same integers: a product's rounded high
// half is its high half, one more where its low half is 2^15 or more.
__attribute__((always_inline)) inline void ConvertYccRow(const std::uint8_t* luma, const std::uint8_t* cbRow,
                                                        const std::uint8_t* crRow,
                   std::uint32_t n, std::uint8_t* dst)
{
    std::uint32_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), level = _mm_set1_epi16(128);
    const __m128i kR = _mm_set1_epi16(26345), kB = _mm_set1_epi16(-14942);
    const __m128i wG = _mm_set1_epi32(std::int32_t(std::uint32_t(std::uint16_t(-22554)) | std::uint32_t(18734) << 16));
    const __m128i half = _mm_set1_epi32(32768);
    // (v k + 2^15) >> 16 of 16-bit v and k.
    const auto rounded = [](__m128i v, __m128i k) {
        return _mm_sub_epi16(_mm_mulhi_epi16(v, k), _mm_srai_epi16(_mm_mullo_epi16(v, k), 15));
    };
    const __m128i lowThree = _mm_set1_epi64x(0xFFFFFF), nextThree = _mm_set1_epi64x(std::int64_t(0xFFFFFF) << 24);
    for (; x + 16 < n; x += 16) {
        const __m128i l8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + x));
        const __m128i cb8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cbRow + x));
        const __m128i cr8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(crRow + x));
        __m128i out[3][2];
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
            const __m128i l = h ? _mm_unpackhi_epi8(l8, zero) : _mm_unpacklo_epi8(l8, zero);
            const __m128i xb = _mm_sub_epi16(h ? _mm_unpackhi_epi8(cb8, zero) : _mm_unpacklo_epi8(cb8, zero), level);
            const __m128i xr = _mm_sub_epi16(h ? _mm_unpackhi_epi8(cr8, zero) : _mm_unpacklo_epi8(cr8, zero), level);
            const __m128i gLo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(xb, xr), wG), half);
            const __m128i gHi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(xb, xr), wG), half);
            const __m128i gg = _mm_packs_epi32(_mm_srai_epi32(gLo, 16), _mm_srai_epi32(gHi, 16));
            out[0][h] = _mm_add_epi16(_mm_add_epi16(l, xr), rounded(xr, kR));
            out[1][h] = _mm_add_epi16(_mm_sub_epi16(l, xr), gg);
            out[2][h] = _mm_add_epi16(_mm_add_epi16(l, _mm_add_epi16(xb, xb)), rounded(xb, kB));
        }
        const __m128i r = _mm_packus_epi16(out[0][0], out[0][1]);
        const __m128i g = _mm_packus_epi16(out[1][0], out[1][1]);
        const __m128i b = _mm_packus_epi16(out[2][0], out[2][1]);
        // Four pixels as 0BGR words, each pair of them closed up to six
        // bytes; the two bytes stored past a group are the next group's
        // (the loop leaves at least one pixel to the tail).
        const __m128i rgLo = _mm_unpacklo_epi8(r, g), rgHi = _mm_unpackhi_epi8(r, g);
        const __m128i b0Lo = _mm_unpacklo_epi8(b, zero), b0Hi = _mm_unpackhi_epi8(b, zero);
        const __m128i px[4] = {_mm_unpacklo_epi16(rgLo, b0Lo), _mm_unpackhi_epi16(rgLo, b0Lo),
                               _mm_unpacklo_epi16(rgHi, b0Hi), _mm_unpackhi_epi16(rgHi, b0Hi)};
        std::uint8_t* d = dst + 3 * std::size_t(x);
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            const __m128i six = _mm_or_si128(_mm_and_si128(px[q], lowThree),
                                             _mm_and_si128(_mm_srli_epi64(px[q], 8), nextThree));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 12 * q), six);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 12 * q + 6), _mm_srli_si128(six, 8));
        }
    }
#endif
    for (std::uint8_t* d = dst + 3 * std::size_t(x); x < n; ++x, d += 3) {
        const std::int32_t l = luma[x];
        const std::uint8_t cb = cbRow[x], cr = crRow[x];
        d[0] = Limit(l + kYcc.crR[cr]);
        d[1] = Limit(l + ((kYcc.cbG[cb] + kYcc.crG[cr]) >> 16));
        d[2] = Limit(l + kYcc.cbB[cb]);
    }
}

} // namespace

void TiffJpegCodec::ComposeFancyBand(std::uint32_t k, bool nextReady)
{
#if defined(__SSE2__)
    if (wideRows_) {
        ComposeFancyBandVex(k, nextReady);
        return;
    }
#endif
    ComposeFancyBandRows(k, nextReady);
}

#if defined(__SSE2__)
// The same instructions in their three-operand encoding, which needs no copy
// of a register that an operation would overwrite.
__attribute__((target("avx2"))) void TiffJpegCodec::ComposeFancyBandVex(std::uint32_t k, bool nextReady)
{
    ComposeFancyBandRows(k, nextReady);
}
#endif

__attribute__((always_inline)) inline void TiffJpegCodec::ComposeFancyBandRows(std::uint32_t k, bool nextReady)
{
    const std::uint32_t bandRows = 8 * vmax_;
    const std::uint32_t mcus = std::uint32_t(chromaStride_ / 8);
    const std::uint32_t outWidth = mcus * 8 * hmax_;
    const std::int64_t chromaWidth = (std::int64_t(width_) + hmax_ - 1) / hmax_;
    // The chroma rows of the frame (libjpeg's downsampled height); rows of
    // the last MCU row past them repeat the last.
    const std::int64_t chromaRows = std::max<std::int64_t>((std::int64_t(rows_) + vmax_ - 1) / vmax_, 1);
    const std::size_t here = k % 2, other = 1 - here;
    const std::int64_t first = std::int64_t(k) * 8;
    // Chroma row r of the frame (clamped to the rows there are, and to the
    // ones held: the band's, the one above it, the next band's first).
    const auto rowOf = [&](const std::array<std::vector<std::uint8_t>, 2>& held, const std::vector<std::uint8_t>& prev,
                           std::int64_t r, std::int64_t self) -> const std::uint8_t* {
        r = std::clamp<std::int64_t>(r, 0, chromaRows - 1);
        if (r < first && !prevValid_)
            r = self;
        if (r < first)
            return prev.data();
        if (r >= first + 8 && !nextReady)
            r = self;
        if (r >= first + 8)
            return held[other].data();
        return held[here].data() + std::size_t(r - first) * chromaStride_;
    };
    std::vector<std::uint8_t> up[2];
    up[0].resize(outWidth);
    up[1].resize(outWidth);
    const std::size_t cw = std::size_t(chromaWidth);
    // The chroma sums of a row with its repeated edges: sums[0] is column -1.
    std::vector<std::int16_t> sums(std::size_t(outWidth) / 2 + 2);
    const auto across = [&](std::uint8_t* out, int even, int odd, int shift) {
        const std::size_t n = std::size_t(outWidth) / 2;
        std::int16_t* s = sums.data() + 1;
        for (std::size_t j = cw; j < n + 1; ++j)
            s[j] = s[cw - 1];
        s[-1] = s[0];
        TriangleAcross(s, std::uint32_t(n), even, odd, shift, out);
    };
    for (std::uint32_t y = 0; y < bandRows; ++y) {
        const std::int64_t outRow = std::int64_t(k) * bandRows + y;
        // The chroma rows the conversion reads: the upsampled ones, or the
        // slot's own where the chroma is full width (nothing to upsample).
        const std::uint8_t* chroma[2] = {up[0].data(), up[1].data()};
        for (int c = 0; c < 2; ++c) {
            const auto& held = c == 0 ? cbSlot_ : crSlot_;
            const auto& prev = c == 0 ? prevCb_ : prevCr_;
            std::uint8_t* out = up[c].data();
            if (upsampling_ == Upsampling::Replicate) {
                const std::uint8_t* in = held[here].data() + std::size_t(y / vmax_) * chromaStride_;
                if (hmax_ == 1) {
                    chroma[c] = in;
                    continue;
                }
                for (std::uint32_t x = 0; x < outWidth; ++x)
                    out[x] = in[x / hmax_];
                continue;
            }
            if (upsampling_ == Upsampling::H2V1) {
                // h2v1: 3/4 of the nearer sample, 1/4 of the farther.
                const std::uint8_t* in = rowOf(held, prev, outRow, outRow);
                std::size_t j = 0;
#if defined(__SSE2__)
                for (const __m128i zero = _mm_setzero_si128(); j + 16 <= cw; j += 16) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums.data() + 1 + j), _mm_unpacklo_epi8(v, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums.data() + 1 + j + 8), _mm_unpackhi_epi8(v, zero));
                }
#endif
                for (; j < cw; ++j)
                    sums[j + 1] = in[j];
                across(out, 1, 2, 2);
                continue;
            }
            const std::int64_t self = std::min<std::int64_t>(outRow / 2, chromaRows - 1);
            const bool upper = (outRow & 1) == 0;
            const std::uint8_t* nearer = rowOf(held, prev, self, self);
            const std::uint8_t* farther = rowOf(held, prev, upper ? self - 1 : self + 1, self);
            if (upsampling_ == Upsampling::H1V2) {
                // h1v2: down the rows only.
                const std::int32_t bias = upper ? 1 : 2;
                std::uint32_t x = 0;
                for (; x < std::min<std::uint32_t>(outWidth, std::uint32_t(cw)); ++x)
                    out[x] = std::uint8_t((3 * nearer[x] + farther[x] + bias) >> 2);
                for (; x < outWidth; ++x)
                    out[x] = out[cw - 1];
                continue;
            }
            // h2v2: column sums down, then the same weights across.
            std::size_t j = 0;
#if defined(__SSE2__)
            for (const __m128i zero = _mm_setzero_si128(); j + 16 <= cw; j += 16) {
                const __m128i n8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(nearer + j));
                const __m128i f8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(farther + j));
                const __m128i nlo = _mm_unpacklo_epi8(n8, zero), nhi = _mm_unpackhi_epi8(n8, zero);
                const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(nlo, nlo), nlo), _mm_unpacklo_epi8(f8, zero));
                const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(nhi, nhi), nhi), _mm_unpackhi_epi8(f8, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sums.data() + 1 + j), lo);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sums.data() + 1 + j + 8), hi);
            }
#endif
            for (; j < cw; ++j)
                sums[j + 1] = std::int16_t(3 * nearer[j] + farther[j]);
            across(out, 8, 7, 4);
        }
        const std::uint8_t* luma = lumaSlot_[here].data() + y * lumaStride_;
        ConvertYccRow(luma, chroma[0], chroma[1], outWidth, band_.data() + y * bandRowLength_);
    }
}

namespace {
bool genericRowsForTests = false;
}

void SetTiffJpegGenericRowsForTests(bool generic)
{
    genericRowsForTests = generic;
}

void SetTiffJpegReplicatedChromaForTests(bool replicated)
{
    replicatedChromaForTests = replicated;
}

#if defined(__SSE2__)
// The MCU of 8-bit YCbCr with chroma one or two luma columns wide into RGB
// bytes: the conversion and clamp of ConvertRow and ClampRow, the same
// operations on the same lanes, without the row copies and the 32-bit
// staging of the general path.
void TiffJpegCodec::WriteMcuYcc8(std::uint32_t mcu)
{
    const std::uint32_t h = hmax_;
    const std::uint32_t d = 8 * h;
    const std::uint32_t rows = 8 * vmax_;
    const __m128 kR = _mm_set1_ps(1.402f), kGb = _mm_set1_ps(-0.34414f), kGr = _mm_set1_ps(-0.71414f),
                 kB = _mm_set1_ps(1.772f);
    const __m128 vShift = _mm_set1_ps(levelShift_), vTop = _mm_set1_ps(float(maxSample_)), zero = _mm_setzero_ps();
    const __m128 vLow = _mm_set1_ps(SampleLow()), vHigh = _mm_set1_ps(SampleHigh());
    const auto clamp = [&](__m128 v) {
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(v, vShift), zero), vTop));
    };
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
        const float* cbRow = cbBlock + (y / vmax_) * 8;
        const float* crRow = crBlock + (y / vmax_) * 8;
        std::uint8_t* dst = band + y * bandRowLength_;
        for (std::uint32_t x = 0; x < d; x += 4, dst += 12) {
            const __m128 l = inRange(_mm_loadu_ps(luma[(y >> 3) * h + (x >> 3)].data() + (y & 7) * 8 + (x & 7)));
            __m128 u, v;
            if (h == 1) {
                u = inRange(_mm_loadu_ps(cbRow + x));
                v = inRange(_mm_loadu_ps(crRow + x));
            } else {
                // Two chroma samples, each for two columns.
                const __m128 cb =
                    inRange(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(cbRow + x / 2))));
                const __m128 cr =
                    inRange(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(crRow + x / 2))));
                u = _mm_unpacklo_ps(cb, cb);
                v = _mm_unpacklo_ps(cr, cr);
            }
            const __m128i r = clamp(_mm_add_ps(l, _mm_mul_ps(kR, v)));
            const __m128i g = clamp(_mm_add_ps(_mm_add_ps(_mm_mul_ps(u, kGb), l), _mm_mul_ps(v, kGr)));
            const __m128i b = clamp(_mm_add_ps(l, _mm_mul_ps(kB, u)));
            const __m128i w = _mm_or_si128(r, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(b, 16)));
            const __m128i six = _mm_or_si128(_mm_and_si128(w, low24), _mm_and_si128(_mm_srli_epi64(w, 8), next24));
            const __m128i twelve =
                _mm_or_si128(_mm_and_si128(six, lowHalf6), _mm_srli_si128(_mm_and_si128(six, highHalf6), 2));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), twelve);
            const std::int32_t tail = _mm_cvtsi128_si32(_mm_srli_si128(twelve, 8));
            std::memcpy(dst + 8, &tail, 4);
        }
    }
}

// WriteMcuYcc8 eight pixels at a time: the same conversion and clamp in
// every lane; the 24 bytes of eight pixels gathered with byte shuffles.
ILVEX_TARGET_REGION_BEGIN("avx2")

void TiffJpegCodec::WriteMcuYcc8Wide(std::uint32_t mcu)
{
    const std::uint32_t h = hmax_;
    const std::uint32_t d = 8 * h;
    const std::uint32_t rows = 8 * vmax_;
    const __m256 kR = _mm256_set1_ps(1.402f), kGb = _mm256_set1_ps(-0.34414f), kGr = _mm256_set1_ps(-0.71414f),
                 kB = _mm256_set1_ps(1.772f);
    const __m256 vShift = _mm256_set1_ps(levelShift_), vTop = _mm256_set1_ps(float(maxSample_));
    const __m256 zero = _mm256_setzero_ps();
    const __m256 vLow = _mm256_set1_ps(SampleLow()), vHigh = _mm256_set1_ps(SampleHigh());
    const auto clamp = [&](__m256 v) {
        return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_add_ps(v, vShift), zero), vTop));
    };
    const auto inRange = [&](__m256 v) { return _mm256_min_ps(_mm256_max_ps(v, vLow), vHigh); };
    // Each half's four R | G << 8 | B << 16 words into their twelve bytes.
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const Block* luma = componentBlocks_[0].data();
    const float* cbBlock = componentBlocks_[1][0].data();
    const float* crBlock = componentBlocks_[2][0].data();
    std::uint8_t* band = band_.data() + std::size_t(mcu) * d * 3;
    for (std::uint32_t y = 0; y < rows; ++y) {
        const float* cbRow = cbBlock + (y / vmax_) * 8;
        const float* crRow = crBlock + (y / vmax_) * 8;
        std::uint8_t* dst = band + y * bandRowLength_;
        for (std::uint32_t x = 0; x < d; x += 8, dst += 24) {
            const __m256 l = inRange(_mm256_loadu_ps(luma[(y >> 3) * h + (x >> 3)].data() + (y & 7) * 8));
            __m256 u, v;
            if (h == 1) {
                u = inRange(_mm256_loadu_ps(cbRow));
                v = inRange(_mm256_loadu_ps(crRow));
            } else {
                // Four chroma samples, each for two columns.
                const __m128 low = _mm256_castps256_ps128(vLow), high = _mm256_castps256_ps128(vHigh);
                const __m128 cb = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(cbRow + x / 2), low), high);
                const __m128 cr = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(crRow + x / 2), low), high);
                u = _mm256_set_m128(_mm_unpackhi_ps(cb, cb), _mm_unpacklo_ps(cb, cb));
                v = _mm256_set_m128(_mm_unpackhi_ps(cr, cr), _mm_unpacklo_ps(cr, cr));
            }
            const __m256i r = clamp(_mm256_add_ps(l, _mm256_mul_ps(kR, v)));
            const __m256i g = clamp(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u, kGb), l), _mm256_mul_ps(v, kGr)));
            const __m256i b = clamp(_mm256_add_ps(l, _mm256_mul_ps(kB, u)));
            const __m256i w = _mm256_or_si256(r, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(b, 16)));
            const __m256i twelve = _mm256_shuffle_epi8(w, pack);
            const __m128i lo = _mm256_castsi256_si128(twelve), hi = _mm256_extracti128_si256(twelve, 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(lo, _mm_slli_si128(hi, 12)));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm_srli_si128(hi, 4));
        }
    }
}

ILVEX_TARGET_REGION_END
#endif

void TiffJpegCodec::WriteMcu(std::uint32_t mcu)
{
#if defined(__SSE2__)
    if (components_ == 3 && !keepRgb_ && precision_ == 8 && (hmax_ == 1 || hmax_ == 2) && !genericRowsForTests) {
        if (wideRows_)
            WriteMcuYcc8Wide(mcu);
        else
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
            std::uint8_t* dst = band_.data() + y * bandRowLength_ + std::size_t(mcu) * count * 3 / 2;
            for (std::uint32_t i = 0; i + 1 < count; i += 2, dst += 3) {
                const std::uint16_t a = samples[i];
                const std::uint16_t b = samples[i + 1];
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

// clamp(s) = min(max sample, trunc(max(s + level shift, 0))), four at a time.
void TiffJpegCodec::ClampRow(const float* in, std::uint32_t count, std::uint32_t* out) const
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

// R = Y + 1.402 Cr, G = (Cb -0.34414 + Y) + Cr -0.71414, B = Y + 1.772 Cb,
// each clamped; four pixels at a time, every lane in that order. Y, Cb and
// Cr are first clamped to the samples' range, as a decoder's samples are
// before any colour conversion: a luma above the top sample must not lift
// the other channels (libjpeg's output differs by up to 8 levels there
// otherwise).
void TiffJpegCodec::ConvertRow(const float* luma, const float* cb, const float* cr, std::uint32_t count,
                               std::uint32_t* r, std::uint32_t* g, std::uint32_t* b) const
{
    alignas(16) float rf[32], gf[32], bf[32];
#if defined(__SSE2__)
    const __m128 kR = _mm_set1_ps(1.402f), kGb = _mm_set1_ps(-0.34414f), kGr = _mm_set1_ps(-0.71414f),
                 kB = _mm_set1_ps(1.772f);
    const __m128 vLow = _mm_set1_ps(SampleLow()), vHigh = _mm_set1_ps(SampleHigh());
    const auto inRange = [&](const float* p) { return _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), vLow), vHigh); };
    for (std::uint32_t x = 0; x < count; x += 4) {
        const __m128 y = inRange(luma + x), u = inRange(cb + x), v = inRange(cr + x);
        _mm_store_ps(rf + x, _mm_add_ps(y, _mm_mul_ps(kR, v)));
        _mm_store_ps(gf + x, _mm_add_ps(_mm_add_ps(_mm_mul_ps(u, kGb), y), _mm_mul_ps(v, kGr)));
        _mm_store_ps(bf + x, _mm_add_ps(y, _mm_mul_ps(kB, u)));
    }
#else
    const auto inRange = [&](float v) { return std::min(std::max(v, SampleLow()), SampleHigh()); };
    for (std::uint32_t x = 0; x < count; ++x) {
        const float y = inRange(luma[x]), u = inRange(cb[x]), v = inRange(cr[x]);
        rf[x] = y + 1.402f * v;
        gf[x] = (u * -0.34414f + y) + v * -0.71414f;
        bf[x] = y + 1.772f * u;
    }
#endif
    ClampRow(rf, count, r);
    ClampRow(gf, count, g);
    ClampRow(bf, count, b);
}

} // namespace Ilvex::Document::FileFormat::Codecs
