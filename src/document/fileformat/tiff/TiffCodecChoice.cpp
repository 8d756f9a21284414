// The strip and tile codec of a decoded directory, chosen by its
// Compression and, for uncompressed and LZW data, by its
// PhotometricInterpretation. Each codec takes its geometry, FillOrder and
// subsampling from the structure's fields when it is built, so it always
// belongs to the directory decoded last.

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/codecs/tiff/TiffCcittCodec.h"
#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"
#include "document/fileformat/codecs/tiff/TiffLogLuvCodec.h"
#include "document/fileformat/codecs/tiff/TiffPackBitsCodec.h"
#include "document/fileformat/codecs/tiff/TiffThunderScanCodec.h"
#include "document/fileformat/codecs/tiff/TiffYCbCrCodec.h"
#include "document/fileformat/codecs/tiff/TiffZipCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <QCoreApplication>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace Ilvex::Document::FileFormat {

void TiffFileStruct::SetupCodec()
{
    // The floating-point predictor is defined on floating-point samples of
    // 16, 24, 32 and 64 bits only (the readers undo it there); taking other
    // samples so predicted as plain samples would load noise.
    if (predictor == 3 && (sampleFormat != 3 || (bitsPerSample != 16 && bitsPerSample != 24 &&
                                                 bitsPerSample != 32 && bitsPerSample != 64)))
        ThrowUnsupportedCompression(QCoreApplication::translate("FileFormat", "Floating point predictor"));
    // The LogLuv codecs deliver 16-bit samples, one per LogL pixel and R, G,
    // B per LogLuv pixel, whatever the directory's depth says (32-bit floats
    // or codes as libtiff writes them); the readers take what they deliver,
    // with no predictor.
    if (compression == 34676 || compression == 34677) {
        bitsPerSample = 16;
        sampleFormat = 1;
        predictor = 1;
        if (photometric != 32844 && samplesPerPixel == 1)
            samplesPerPixel = 3;
    }
    std::shared_ptr<Codecs::BaseCodec> codec;
    switch (compression) {
    case 1: {
        std::shared_ptr<Codecs::TiffCodec> plain;
        if (photometric == 6)
            plain = std::make_shared<Codecs::TiffYCbCrCodec>(this);
        else
            plain = std::make_shared<Codecs::TiffCodec>(this);
        // A strip or tile shorter than its rows would take the next one's
        // bytes for the rest: a read error. A lone block keeps reading on
        // past a count too small for it, as libtiff takes such a count for
        // a writer's slip and reads the rows from the file.
        plain->SetShortBlocksFail(BlocksRead() > 1);
        codec = plain;
        break;
    }
    case 5: {
        std::shared_ptr<Codecs::TiffLZWCodec> lzw;
        if (photometric == 6)
            lzw = std::make_shared<Codecs::TiffLZWYCbCrCodec>(this);
        else
            lzw = std::make_shared<Codecs::TiffLZWCodec>(this);
        // A strip or tile whose codes end before its rows cannot give them:
        // a read error, as the other codecs report data that end early.
        lzw->SetShortBlocksFail(true);
        codec = lzw;
        break;
    }
    case 8:
    case 32946: {
        auto zip = std::make_shared<Codecs::TiffZipCodec>(this);
        // A stream cut inside its strip or tile's bytes fails there, instead
        // of inflating on into the next block's; what zlib says of damaged
        // data goes to the log.
        zip->SetShortBlocksFail(true);
        zip->SetDamageLogged(true);
        codec = zip;
        break;
    }
    case 32773: {
        auto packBits = std::make_shared<Codecs::TiffPackBitsCodec>(this);
        // Runs that go on past the strip or tile would take the next
        // block's bytes (or whatever follows) for its rows: a read error.
        packBits->SetShortBlocksFail(true);
        codec = packBits;
        break;
    }

    case 2:
        codec = std::make_shared<Codecs::TiffCCITTRLECodec>(this);
        break;
    case 3:
        codec = std::make_shared<Codecs::TiffCCITT_T4Codec>(this);
        break;
    case 4:
        codec = std::make_shared<Codecs::TiffCCITT_T6Codec>(this);
        break;
    case 32771:
        codec = std::make_shared<Codecs::TiffCCITTRLEWCodec>(this);
        break;

    // JPEG: 6 (old style) and 7. JPEGTables first, then the three table
    // offset lists when none is empty, else no tables. Old-style JPEG in
    // strips whose JPEG header lies at JPEGInterchangeFormat, the second
    // strip without a header of its own: the strips are the restart
    // intervals of that header's scan. A single strip without a header is
    // that scan whole, where no table lists give the tables instead.
    case 6:
    case 7: {
        const bool tableLists = !jpegQTables.empty() && !jpegDCTables.empty() && !jpegACTables.empty();
        const bool interchange = compression == 6 && jpegInterchangeFormat != 0 && jpegTables.isEmpty() && !tiled
            && (BlocksRead() > 1 ? !BlockStartsWithJpegHeader(1) : !tableLists && !BlockStartsWithJpegHeader(0));
        if (compression == 6 && !interchange && jpegTables.isEmpty())
            CheckOldStyleBlocksHoldMcuRows();
        if (interchange)
            codec = std::make_shared<Codecs::TiffJpegCodec>(this, std::int64_t(jpegInterchangeFormat));
        else if (!jpegTables.isEmpty())
            codec = std::make_shared<Codecs::TiffJpegCodec>(this, jpegTables);
        else if (!tableLists)
            codec = std::make_shared<Codecs::TiffJpegCodec>(this);
        else
            codec = std::make_shared<Codecs::TiffJpegCodec>(this, jpegQTables, jpegDCTables, jpegACTables);
        break;
    }

    case 32809:
        codec = std::make_shared<Codecs::TiffThunderScanCodec>(this);
        break;
    case 34676:
        if (photometric == 32844)
            codec = std::make_shared<Codecs::TiffSGILogCodec>(this);
        else
            codec = std::make_shared<Codecs::TiffSGILog32Codec>(this);
        break;
    case 34677:
        codec = std::make_shared<Codecs::TiffSGILog24Codec>(this);
        break;

    default:
        ThrowUnsupportedCompression(QString::number(compression));
    }
    SetCodec(codec);
}

void TiffFileStruct::CheckOldStyleBlocksHoldMcuRows()
{
    // Strips that start with a JPEG stream have a frame of their own; one
    // strip or tile holds the whole scan whatever its rows.
    if (BlocksPerPlane() < 2 || BlockStartsWithJpegHeader(0))
        return;
    // Raw scan data take the frame from the directory, one strip or tile a
    // run of whole MCU rows. YCbCr without YCbCrSubSampling is subsampled
    // 2x2 as TIFF defines it: data that are not (one row of blocks in
    // strips of 8 rows) would read as noise, and are refused as libtiff
    // refuses them.
    const bool defaulted = !ycbcrSubsamplingGiven && JpegSamplingV() == 2;
    const std::uint32_t horizontal = JpegSamplingH();
    const std::uint32_t vertical = JpegSamplingV();
    const std::uint32_t rows = tiled ? tileLength : rowsPerStrip;
    const std::uint32_t mcuRows = 8 * vertical;
    if (rows % mcuRows == 0)
        return;
    const QString sampling = defaulted
        ? QCoreApplication::translate("FileFormat", "%1x%2, the default without YCbCrSubSampling")
              .arg(horizontal)
              .arg(vertical)
        : QStringLiteral("%1x%2").arg(horizontal).arg(vertical);
    throw FileFormatError(
        QCoreApplication::translate("FileFormat",
                                    "Old-style JPEG whose %1 of %2 rows cannot hold its MCU rows of %3 "
                                    "(YCbCr subsampling %4) is not supported!")
            .arg(tiled ? QCoreApplication::translate("FileFormat", "tiles")
                       : QCoreApplication::translate("FileFormat", "strips"))
            .arg(rows)
            .arg(mcuRows)
            .arg(sampling));
}

namespace {

bool DefaultJpegSampling(const TiffFileStruct& f)
{
    return f.compression == 6 && f.photometric == 6 && f.samplesPerPixel == 3 && !f.ycbcrSubsamplingGiven;
}

} // namespace

std::uint32_t TiffFileStruct::JpegSamplingH() const
{
    return DefaultJpegSampling(*this) ? 2 : ycbcrSubsamplingH;
}

std::uint32_t TiffFileStruct::JpegSamplingV() const
{
    return DefaultJpegSampling(*this) ? 2 : ycbcrSubsamplingV;
}

bool TiffFileStruct::BlockStartsWithJpegHeader(std::size_t block)
{
    if (block >= blockOffsets.size())
        return false;
    std::int64_t at = std::int64_t(blockOffsets[block]);
    std::uint8_t head[2] = {0, 0};
    return ReadBytesAt(head, 2, &at) == 2 && head[0] == 0xFF && head[1] == 0xD8;
}

QString TiffFileStruct::CodecName() const
{
    const auto codec = GetCodec();
    if (!codec)
        return QString();
    const Codecs::BaseCodec& installed = *codec;
    const char* mangled = typeid(installed).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    const int colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

} // namespace Ilvex::Document::FileFormat
