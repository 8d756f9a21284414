// Fax, ThunderScan and LogLuv files loaded end to end (directory, codec
// choice, reader): a fax or ThunderScan file loads equal to the same
// picture stored uncompressed; LogLuv files load the decoder's values, as
// libtiff writes them (32-bit floats in the directory) and as 16-bit samples
// in either byte order.

#include "document/fileformat/codecs/tiff/TiffLogLuvCodec.h"
#include "document/fileformat/metadata/MetadataTree.h"

#include "TiffDirectTestSupport.h"
#include "TiffRareCodecFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace RareCodecTest;

namespace {

// Every channel of the plane our loader makes of the file.
std::vector<std::vector<double>> Load(const QByteArray& file)
{
    // QBuffer works on a pointer to the array, so the copy gives it a modifiable one. It is
    // declared before the buffer and the reader and so outlives both.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    if (!tiff.ReadDirectories(MakeContainerNode()))
        throw std::runtime_error("not decoded");
    DataStorage::PixelPlane plane;
    tiff.ReadScaled(plane, 1, nullptr);
    std::vector<std::vector<double>> channels;
    // Bit n of the mask stands for channel id n, and the channels are gathered in rising id order,
    // so two loads can be compared with ==. A mask with bits 1, 2 and 3 set gives three vectors;
    // bit 0 is not looked at.
    const std::uint32_t mask = plane.channelMask();
    for (int id = 1; id < 32; ++id)
        if (mask & (1u << id))
            channels.push_back(TiffDirectTest::Samples(plane, ChannelId(id)));
    return channels;
}

// One sample per pixel is assumed. The rows must hold height times (width * bits + 7) / 8 bytes,
// because WritePicture steps through them with that stride and does not check the size.
struct Picture {
    std::uint32_t width, height, bits;
    std::uint16_t photometric;
    QByteArray rows; // packed, each row on a byte boundary
};

// The picture through libtiff, with the given compression and tags.
LibtiffFile WritePicture(LibtiffScratch& scratch, const Picture& p, std::uint16_t compression, bool bigEndian,
                         const std::function<void(TIFF*)>& more = {}, const QByteArray& rawStrip = {})
{
    // Rounds a row up to whole bytes: 77 pixels of 1 bit take 84 / 8 = 10 bytes, 6 pixels of 4
    // bits take 31 / 8 = 3.
    const std::uint32_t rb = (p.width * p.bits + 7) / 8;
    // A raw strip holds the whole picture, so it must be declared as one strip. Otherwise strips
    // of 8 rows make the loader cross strip borders: 33 rows give four full strips and one of a
    // single row.
    const std::uint32_t rowsPerStrip = rawStrip.isEmpty() ? 8 : p.height;
    return scratch.Write(
        bigEndian,
        [&](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
            // The compression goes in before the extra tags, because libtiff knows a codec's own
            // tags, such as the Group 3 options, only once that codec is chosen.
            TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
            if (more)
                more(tif);
        },
        [&](TIFF* tif) {
            // Ready-made codes bypass libtiff's encoder. ThunderScan needs this, as libtiff can
            // decode that scheme but not encode it.
            if (!rawStrip.isEmpty()) {
                TIFFWriteRawStrip(tif, 0, const_cast<char*>(rawStrip.constData()), rawStrip.size());
                return;
            }
            // The last strip is cut to the rows that remain. With 33 rows it starts at y = 32 and
            // takes 1 * 10 bytes; a full strip there would read past the end of the picture.
            for (std::uint32_t y = 0, s = 0; y < p.height; y += rowsPerStrip, ++s)
                TIFFWriteEncodedStrip(tif, s, const_cast<char*>(p.rows.constData()) + y * rb,
                                      tmsize_t(std::min(rowsPerStrip, p.height - y) * rb));
        });
}

} // namespace

TEST(TiffRareLoad, FaxFilesLoadLikeTheUncompressedPicture)
{
    LibtiffScratch scratch;
    // A fixed seed gives the same picture in each run, so a failure can be repeated.
    std::mt19937 random(2);
    for (std::uint16_t photometric : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
        // Of the 80 bits in a 10-byte row the last three are padding and stay zero.
        Picture p{77, 33, 1, photometric, QByteArray(int(10 * 33), '\0')};
        // Stripes 1 + y % 9 pixels wide give the codecs runs of many lengths, and one in eleven of
        // the other pixels is set as noise. Row 8 has stripes of 9, the first at x = 9 to 17; x =
        // 9 sets 0x40 in byte 1, as the leftmost pixel is the top bit.
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 77; ++x)
                if ((x / (1 + y % 9) + y) % 3 == 0 || random() % 11 == 0)
                    p.rows[y * 10 + x / 8] = char(std::uint8_t(p.rows[y * 10 + x / 8]) | (0x80 >> (x % 8)));
        for (bool bigEndian : {false, true}) {
            const auto expected = Load(WritePicture(scratch, p, COMPRESSION_NONE, bigEndian).bytes);
            // Two empty results would compare equal, so an empty reference has to stop the test
            // here.
            ASSERT_FALSE(expected.empty());
            struct Fax {
                std::uint16_t compression;
                std::uint32_t options;
            };
            // Group 3 runs twice: options 0 is one-dimensional coding, and 5 is 1 + 4,
            // two-dimensional coding with fill bits before the end-of-line codes.
            for (const Fax f : {Fax{COMPRESSION_CCITTRLE, 0}, Fax{COMPRESSION_CCITTRLEW, 0},
                                Fax{COMPRESSION_CCITTFAX3, 0}, Fax{COMPRESSION_CCITTFAX3, 5},
                                Fax{COMPRESSION_CCITTFAX4, 0}}) {
                const LibtiffFile file = WritePicture(scratch, p, f.compression, bigEndian, [&](TIFF* tif) {
                    if (f.compression == COMPRESSION_CCITTFAX3)
                        TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, f.options);
                });
                EXPECT_EQ(Load(file.bytes), expected) << f.compression << " " << f.options << " " << photometric;
            }
        }
    }
}

TEST(TiffRareLoad, ThunderScanLoadsLikeTheUncompressedPicture)
{
    LibtiffScratch scratch;
    // Width 6: raw 3, a run of 3 from an odd pixel, raw 9 and 1; then raw
    // 15, deltas +1 (wrapping to 0), -1 (wrapping to 15), +1, raw 7 twice.
    const QByteArray codes = QByteArray::fromHex("c303c9c1" "cf5dc7c7");
    // Two pixels share a byte, high half first. The first row reads 3 3 3 3 9 1: the raw 3 and its
    // run of 3 make four equal pixels.
    Picture p{6, 2, 4, PHOTOMETRIC_MINISBLACK, QByteArray::fromHex("333391" "f0f077")};
    const auto expected = Load(WritePicture(scratch, p, COMPRESSION_NONE, false).bytes);
    // Each row's own pixels, checked once by hand against libtiff.
    const LibtiffFile thunder = WritePicture(scratch, p, COMPRESSION_THUNDERSCAN, false, {}, codes);
    const auto decoded = LibtiffScratch::Decode(thunder, 6);
    // Checks the hand-packed rows against libtiff first. If they differed, the uncompressed
    // reference would be a different picture and the comparison below would mean nothing.
    ASSERT_EQ(decoded[0].toHex().toStdString(), p.rows.toHex().toStdString());
    EXPECT_EQ(Load(thunder.bytes), expected);
}

TEST(TiffRareLoad, LogLuvFilesLoadTheDecodersValues)
{
    LibtiffScratch scratch;
    std::mt19937 random(9);
    const std::uint32_t width = 29, height = 5;
    for (const std::uint16_t photometric : {PHOTOMETRIC_LOGL, PHOTOMETRIC_LOGLUV}) {
        for (const std::uint16_t compression : {COMPRESSION_SGILOG, COMPRESSION_SGILOG24}) {
            // Leaves three pairs: LogL with SGILog, and LogLuv with SGILog and with SGILog24.
            if (photometric == PHOTOMETRIC_LOGL && compression == COMPRESSION_SGILOG24)
                continue;
            const int samples = photometric == PHOTOMETRIC_LOGL ? 1 : 3;
            // Coded rows from libtiff's encoder of floats.
            std::vector<float> values;
            for (std::uint32_t i = 0; i < width * height; ++i) {
                // Spreads the luminance evenly on a log scale, from exp(-8), about 0.0003, to
                // exp(1.99), about 7.3.
                const double Y = std::exp(double(random() % 1000) / 100 - 8);
                if (samples == 1) {
                    values.push_back(float(Y));
                } else {
                    // X, Y and Z of one pixel, with X between 0.6 and 1.39 times Y and Z between
                    // 0.5 and 1.39 times Y. Separate statements keep the order of the random draws
                    // fixed.
                    values.push_back(float(Y * (0.6 + double(random() % 80) / 100)));
                    values.push_back(float(Y));
                    values.push_back(float(Y * (0.5 + double(random() % 90) / 100)));
                }
            }
            const LibtiffFile floats = scratch.Write(
                false,
                [&](TIFF* tif) {
                    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
                    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
                    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
                    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
                    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
                    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
                    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
                    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
                    // A setting for libtiff's encoder that is not stored in the file. It says the
                    // strip data passed in are floats, and it too must follow the compression tag.
                    TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
                },
                [&](TIFF* tif) {
                    TIFFWriteEncodedStrip(tif, 0, values.data(), tmsize_t(values.size() * sizeof(float)));
                });
            // All rows lie in one strip, so the first offset and count span the complete coded
            // image.
            const QByteArray coded = floats.bytes.mid(int(floats.offsets[0]), int(floats.counts[0]));
            // The decoder's values, straight from the codec.
            Directory d;
            d.width = width;
            d.height = height;
            d.rowsPerStrip = height;
            // The codecs are read as 16-bit words here, whatever depth the file's own directory
            // states.
            d.bits = 16;
            d.samples = std::uint32_t(samples);
            d.compression = compression;
            d.photometric = photometric;
            std::vector<std::uint16_t> direct;
            const int n = int(width * height) * samples;
            // SGILog stands for two codings, so the sample count picks the codec: one sample is
            // luminance alone, three are 32-bit LogLuv.
            if (compression == COMPRESSION_SGILOG24) {
                OurSide<Codecs::TiffSGILog24Codec> ours(coded, d);
                ASSERT_EQ(ours.ReadStripWords(0, direct, n), n);
            } else if (samples == 1) {
                OurSide<Codecs::TiffSGILogCodec> ours(coded, d);
                ASSERT_EQ(ours.ReadStripWords(0, direct, n), n);
            } else {
                OurSide<Codecs::TiffSGILog32Codec> ours(coded, d);
                ASSERT_EQ(ours.ReadStripWords(0, direct, n), n);
            }
            // The loaded channels are separate planes while the codec's words are interleaved:
            // sample k of pixel i is word i * samples + k, so sample 1 of pixel 2 is word 7 of a
            // three-sample image. Channels beyond the samples are allowed and not compared.
            const auto expectDecoded = [&](const std::vector<std::vector<double>>& channels, const char* what) {
                ASSERT_GE(channels.size(), std::size_t(samples)) << what;
                for (int k = 0; k < samples; ++k)
                    for (std::uint32_t i = 0; i < width * height; ++i)
                        ASSERT_EQ(channels[std::size_t(k)][i], direct[i * std::uint32_t(samples) + std::uint32_t(k)])
                            << photometric << " " << compression << " " << what << " pixel " << i;
            };
            // libtiff's own file, whose directory says 32-bit floats.
            expectDecoded(Load(floats.bytes), "32-bit directory");
            // The same coded strip in a file of 16-bit samples, both orders.
            for (bool bigEndian : {false, true}) {
                // Raw writing leaves the coded bytes as they are, so the two files carry the same
                // strip and must load the same values.
                const LibtiffFile file = scratch.Write(
                    bigEndian,
                    [&](TIFF* tif) {
                        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
                        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
                        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
                        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
                        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
                        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
                        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
                        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
                    },
                    [&](TIFF* tif) { TIFFWriteRawStrip(tif, 0, const_cast<char*>(coded.constData()), coded.size()); });
                expectDecoded(Load(file.bytes), bigEndian ? "MM" : "II");
            }
        }
    }
}
