// Fuzz target: the TIFF strip and tile codecs behind the readers.
// Structure-aware: the first 16 bytes choose the directory fields
// (Compression and PhotometricInterpretation from the tables below, depth,
// samples, sizes, strips or tiles, planar, predictor, FillOrder, byte order,
// T4Options, floating-point samples and predictor, YCbCr subsampling, the
// JPEG tables); the rest is the file, cut
// into as many equal pieces as the read opens blocks, one offset each (and,
// with bit 64 of byte 2, one byte count each: the piece, the last one to
// the end, for the codecs that read a block from its own bytes only). The
// codec the directory gets is installed and the rows decode under the fuzz
// pixel limit; any outcome but a FileFormatError must give the full-size
// plane. A JPEG input decodes a second time with every vector form withheld
// (the SSE2 inverse DCT, the AVX2 rows): the same outcome, the same bytes.
//
// JPEG tables (byte 13): none; JPEGTables as the file's last n bytes (n from
// bytes 14 and 15); or old-style tables laid out in the file's last n bytes,
// per sample a 64-byte quantisation table, a DC and an AC table (16 counts
// and their values each).
// With bit 32 of byte 11, JPEGInterchangeFormat (an old-style JPEG header)
// is where the file's last n bytes begin.

#include "../FuzzQuiet.h"
#include "../SamePlanes.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

constexpr std::size_t kHeader = 16;

// The compressions the input chooses from; a scheme whose codec is missing
// ends in "Unsupported compression". Add new schemes at the end.
const std::uint32_t kCompressions[] = {1, 5, 8, 32946, 32773, 2, 3, 4, 32771, 6, 7, 32809, 34676, 34677};
const std::uint32_t kPhotometrics[] = {0, 1, 2, 3, 5, 6, 8, 32844, 32845};
const std::uint32_t kDepths[] = {1, 2, 4, 8, 12, 16, 32};
const std::uint16_t kSubsampling[] = {1, 2, 4};

template <class T, std::size_t N>
const T& Pick(const T (&table)[N], std::uint8_t byte)
{
    return table[byte % N];
}

std::uint16_t Word(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

// What a decode of the input gave.
enum class Outcome { Skipped, Refused, Decoded };

// The directory the input describes, its codec installed, read into plane.
Outcome Decode(const std::uint8_t* data, std::size_t size, DataStorage::PixelPlane& plane)
{
    const std::uint8_t flags = data[2];
    QByteArray file(reinterpret_cast<const char*>(data + kHeader), int(size - kHeader));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer, flags & 1 ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    tiff.compression = Pick(kCompressions, data[0]);
    tiff.photometric = Pick(kPhotometrics, data[1]);
    tiff.tiled = flags & 2;
    tiff.planarConfig = flags & 4 ? 2 : 1;
    if (flags & 8)
        tiff.extraSamples = {2};
    tiff.predictor = flags & 16 ? 2 : 1;
    tiff.fillOrder = flags & 32 ? 2 : 1;
    tiff.samplesPerPixel = 1 + data[3] % 4;
    tiff.imageWidth = 1 + Word(data + 4) % 300;
    tiff.imageLength = 1 + Word(data + 6) % 300;
    tiff.rowsPerStrip = 1 + data[8] % 64;
    tiff.tileWidth = 16u * (1 + data[9] % 4);
    tiff.tileLength = 16u * (1 + (data[9] >> 2) % 4);
    tiff.bitsPerSample = Pick(kDepths, data[10]);
    tiff.t4Options = data[11] & 7;
    // Floating-point samples (16 and 32 bits take the float readers), and
    // the floating-point predictor in place of Predictor 2.
    if (data[11] & 8)
        tiff.sampleFormat = 3;
    if (data[11] & 16)
        tiff.predictor = 3;
    tiff.ycbcrSubsamplingH = Pick(kSubsampling, data[12]);
    tiff.ycbcrSubsamplingV = std::min(tiff.ycbcrSubsamplingH, Pick(kSubsampling, std::uint8_t(data[12] >> 2)));
    if (tiff.photometric == 3)
        for (std::uint32_t i = 0; i < (1u << std::min(tiff.bitsPerSample, 16u)); ++i)
            tiff.colorMap.push_back({std::uint16_t(i * 97), std::uint16_t(i * 31), std::uint16_t(i * 7)});

    const std::uint32_t tail = std::min<std::uint32_t>(Word(data + 14), std::uint32_t(file.size()));
    switch (data[13] % 3) {
    case 1:
        tiff.jpegTables = file.right(int(tail));
        break;
    case 2: {
        std::uint32_t at = std::uint32_t(file.size()) - tail;
        const auto table = [&](std::vector<std::uint32_t>& list) {
            list.push_back(at);
            std::uint32_t values = 0;
            for (std::uint32_t k = 0; k < 16 && at + k < std::uint32_t(file.size()); ++k)
                values += std::uint8_t(file[int(at + k)]);
            at += 16 + values;
        };
        for (std::uint32_t i = 0; i < tiff.samplesPerPixel; ++i) {
            tiff.jpegQTables.push_back(at);
            at += 64;
            table(tiff.jpegDCTables);
            table(tiff.jpegACTables);
        }
        break;
    }
    default:
        break;
    }
    if (data[11] & 32)
        tiff.jpegInterchangeFormat = std::uint32_t(file.size()) - tail;

    const std::int64_t blocks = tiff.BlocksRead();
    if (blocks <= 0 || blocks > 100000)
        return Outcome::Skipped;
    const std::int64_t piece = std::max<std::int64_t>(1, file.size() / blocks);
    for (std::int64_t i = 0; i < blocks; ++i)
        tiff.blockOffsets.push_back(std::uint32_t(std::min<std::int64_t>(i * piece, file.size())));
    if (flags & 64)
        for (std::int64_t i = 0; i < blocks; ++i)
            tiff.blockByteCounts.push_back(
                std::uint32_t(i + 1 < blocks ? piece : std::max<std::int64_t>(file.size() - i * piece, 0)));

    try {
        tiff.ReadScaled(plane, 1, nullptr);
    } catch (const FileFormatError&) {
        return Outcome::Refused;
    }
    if (std::uint32_t(plane.width()) != tiff.imageWidth || std::uint32_t(plane.height()) != tiff.imageLength) {
        std::fprintf(stderr, "plane %dx%d, expected %ux%u\n", plane.width(), plane.height(), tiff.imageWidth,
                     tiff.imageLength);
        std::abort();
    }
    return Outcome::Decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (qInstallMessageHandler(FuzzSupport::QuietHandler), true);
    (void)quiet;
    if (size < kHeader)
        return 0;
    DataStorage::PixelPlane plane;
    const Outcome outcome = Decode(data, size, plane);
    // JPEG decodes its blocks by the SSE2 inverse DCT where their terms keep
    // it exact and its rows by the AVX2 forms where the processor has them:
    // with every vector choice withheld the same input must decode alike.
    if (Pick(kCompressions, data[0]) == 7 && outcome != Outcome::Skipped) {
        DataStorage::Testing::overrideSimdLevel(0);
        DataStorage::PixelPlane scalar;
        const Outcome again = Decode(data, size, scalar);
        DataStorage::Testing::overrideSimdLevel(-1);
        if (again != outcome) {
            std::fprintf(stderr, "JPEG decodes with and without the vector forms: one refused\n");
            std::abort();
        }
        if (outcome == Outcome::Decoded)
            FuzzSupport::SamePlanes(plane, scalar, "JPEG with and without the vector forms");
    }
    return 0;
}
