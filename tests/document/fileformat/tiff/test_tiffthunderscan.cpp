// The ThunderScan decoder (Compression 32809): the format's code vectors by
// hand, random code streams against libtiff's decode of the same strips,
// and strips cut at every byte.

#include "document/fileformat/codecs/tiff/TiffThunderScanCodec.h"

#include "TiffRareCodecFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;
using namespace RareCodecTest;

namespace {

// Lists codes as plain int values: a literal such as 0xC5 does not fit a signed char without
// narrowing, so each value is cast to one byte here.
QByteArray Hex(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Describes a single strip of 4-bit gray samples: rowsPerStrip equals the height, so strip 0 holds
// every row. Two pixels share a byte, which is why the tests count (width + 1) / 2 bytes a row.
Directory ThunderDirectory(std::uint32_t width, std::uint32_t rows)
{
    Directory d;
    d.width = width;
    d.height = rows;
    d.rowsPerStrip = rows;
    d.bits = 4;
    d.compression = 32809;
    d.photometric = 1;
    return d;
}

// Codes of rows that end exactly at the width (libtiff refuses others):
// runs, both delta kinds with skips, raw pixels.
QByteArray RandomRows(std::uint32_t width, std::uint32_t rows, std::mt19937& random)
{
    QByteArray codes;
    for (std::uint32_t y = 0; y < rows; ++y) {
        std::uint32_t k = 0;
        // Codes may add no pixel (a run of 0, or skips alone), so a row takes a varying number of
        // codes. The loop still stops exactly at the width, because each case limits its pixels to
        // what is left.
        while (k < width) {
            const std::uint32_t left = width - k;
            switch (random() % 4) {
            case 0: {
                // The length has to fit the low six bits, hence at most 63. The template argument
                // is needed because the generator's result type may be wider than 32 bits.
                const std::uint32_t m = std::min<std::uint32_t>(random() % 64, left);
                codes.append(char(m));
                k += m;
                break;
            }
            case 1: {
                int fields[3];
                std::uint32_t pixels = 0;
                for (int& f : fields) {
                    f = int(random() % 4);
                    // Field value 2 is the skip among the 2-bit deltas. Once the row is full the
                    // remaining fields become skips: with one pixel left, fields 1, 3, 0 turn into
                    // 1, 2, 2, giving the byte 0x5A.
                    if (f != 2 && pixels == left)
                        f = 2;
                    pixels += f != 2;
                }
                codes.append(char(0x40 | fields[0] << 4 | fields[1] << 2 | fields[2]));
                k += pixels;
                break;
            }
            case 2: {
                int fields[2];
                std::uint32_t pixels = 0;
                for (int& f : fields) {
                    f = int(random() % 8);
                    // Among the 3-bit deltas the skip is 4, with the same rule for a full row.
                    if (f != 4 && pixels == left)
                        f = 4;
                    pixels += f != 4;
                }
                codes.append(char(0x80 | fields[0] << 3 | fields[1]));
                k += pixels;
                break;
            }
            default:
                codes.append(char(0xC0 | (random() % 16)));
                ++k;
            }
        }
    }
    return codes;
}

} // namespace

TEST(TiffThunderScan, CodeVectors)
{
    struct Case {
        const char* name;
        std::uint32_t width;
        QByteArray codes;
        QByteArray row; // from a buffer of 0xAA bytes
    };
    // Each pixel starts from the one before it, and a row starts from 0. In 0x9D the fields are 3
    // and 5, meaning +3 and -3: after raw 7 they give 10 and 7, so the row is 7A 70, its unused
    // last nibble 0.
    const Case cases[] = {
        {"raw 5 then deltas 0 0 +1", 4, Hex({0xC5, 0x41}), Hex({0x55, 0x56})},
        {"a run reaching the row's end writes nothing", 4, Hex({0x04}), Hex({0xAA, 0xAA})},
        {"+1 from 15 wraps to 0", 2, Hex({0xCF, 0x5A}), Hex({0xF0})},
        {"-1 from 0 wraps to 15", 2, Hex({0xC0, 0x7A}), Hex({0x0F})},
        {"3-bit deltas +3 and -3", 3, Hex({0xC7, 0x9D}), Hex({0x7A, 0x70})},
        {"run starting on an odd pixel", 6, Hex({0xC3, 0x03, 0xC9, 0xC1}), Hex({0x33, 0x33, 0x91})},
        {"odd run from an even pixel", 6, Hex({0x03, 0xC7, 0xC8, 0xC9}), Hex({0x00, 0x07, 0x89})},
        {"pixels beyond the row are dropped", 1, Hex({0x41}), Hex({0x00})},
    };
    for (const Case& c : cases) {
        const std::uint32_t rb = (c.width + 1) / 2;
        // Two rows: the second one proves where the first one ended.
        const QByteArray data = c.codes + Hex({0xC9, 0x40, 0x40, 0x40});
        OurSide<TiffThunderScanCodec> ours(data, ThunderDirectory(c.width, 2));
        QByteArray got;
        ASSERT_EQ(ours.ReadStrip(0, got, int(2 * rb), '\xAA'), std::int64_t(2 * rb)) << c.name;
        EXPECT_EQ(got.left(int(rb)).toHex().toStdString(), c.row.toHex().toStdString()) << c.name;
        // A 9 in the first pixel of row two shows that no code of row one was left over and none
        // of row two was consumed early.
        EXPECT_EQ(std::uint8_t(got[int(rb)]) >> 4, 9) << c.name;
    }
}

TEST(TiffThunderScan, RandomCodesMatchLibtiff)
{
    LibtiffScratch scratch;
    std::mt19937 random(32809);
    for (std::uint32_t width : {1u, 2u, 3u, 7u, 8u, 63u, 64u, 65u, 200u, 301u}) {
        const std::uint32_t rows = 9;
        const std::uint32_t rb = (width + 1) / 2;
        const QByteArray codes = RandomRows(width, rows, random);
        // The same parity test sets d.bigEndian below; both must agree for the directory to
        // describe this file.
        const LibtiffFile file = scratch.Write(
            width % 2 == 1,
            [&](TIFF* tif) {
                TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
                TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
                TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 4);
                TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
                TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
                TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_THUNDERSCAN);
            },
            [&](TIFF* tif) { TIFFWriteRawStrip(tif, 0, const_cast<char*>(codes.constData()), codes.size()); });
        // Both decoders start from the same fill byte. A run that reaches the row's end writes
        // nothing, so different fills would show up as false mismatches.
        const auto expected = LibtiffScratch::Decode(file, rows * rb, '\x5A');
        ASSERT_FALSE(expected[0].isEmpty()) << width;
        Directory d = ThunderDirectory(width, rows);
        d.bigEndian = width % 2 == 1;
        OurSide<TiffThunderScanCodec> ours(file.bytes, d);
        QByteArray got;
        ASSERT_EQ(ours.ReadStrip(file.offsets[0], got, int(rows * rb), '\x5A'), std::int64_t(rows * rb));
        EXPECT_EQ(got.toHex().toStdString(), expected[0].toHex().toStdString()) << width;
    }
}

// Decodes every prefix of one strip, from empty to whole. The count returned may only be whole
// rows of 11 bytes and may not shrink as the prefix grows: a cut inside the third row gives 22.
TEST(TiffThunderScan, CutStripsGiveTheCompleteRowsOnly)
{
    std::mt19937 random(5);
    const std::uint32_t width = 21;
    const std::uint32_t rows = 6;
    const std::uint32_t rb = (width + 1) / 2;
    const QByteArray codes = RandomRows(width, rows, random);
    QByteArray whole;
    OurSide<TiffThunderScanCodec> full(codes, ThunderDirectory(width, rows));
    ASSERT_EQ(full.ReadStrip(0, whole, int(rows * rb)), std::int64_t(rows * rb));
    std::int64_t previous = 0;
    for (int cut = 0; cut <= codes.size(); ++cut) {
        OurSide<TiffThunderScanCodec> ours(codes.left(cut), ThunderDirectory(width, rows));
        QByteArray got;
        const std::int64_t n = ours.ReadStrip(0, got, int(rows * rb));
        ASSERT_LE(n, std::int64_t(rows * rb));
        ASSERT_EQ(n % rb, 0) << cut;
        ASSERT_GE(n, previous);
        // Only the first n bytes are compared, as the row that was cut off is not part of the
        // result.
        EXPECT_EQ(got.left(int(n)), whole.left(int(n))) << cut;
        previous = n;
    }
    // Without this check a decoder that returned 0 for every cut would pass the loop.
    EXPECT_EQ(previous, std::int64_t(rows * rb));
}
