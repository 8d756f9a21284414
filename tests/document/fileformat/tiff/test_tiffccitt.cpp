// The fax decoders (Compressions 2, 32771, 3 and 4) against libtiff's own
// decode of files libtiff wrote: every width from 1 to 300 with random,
// all-white, all-black, alternating and nearly repeated rows, in several
// strips, FillOrder 1 and 2; long runs with the extended make-up codes; hand-made
// streams for the word-aligned rows and for damaged rows; and streams cut
// at every byte, which give the complete rows only.

#include "document/fileformat/codecs/tiff/TiffCcittCodec.h"

#include "TiffRareCodecFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;
using namespace RareCodecTest;

namespace {

struct FaxCase {
    const char* name;
    std::uint16_t compression;
    std::uint32_t t4Options;
    // libtiff's decoder loses the word alignment of its own 32771 rows
    // whenever its look-ahead has read past the row's word; there the
    // picture written is the only reference.
    bool libtiffDecodes = true;
};

const FaxCase kCases[] = {
    {"RLE", COMPRESSION_CCITTRLE, 0},
    {"G3 1D", COMPRESSION_CCITTFAX3, 0},
    {"G3 2D", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING},
    {"G3 1D fill bits", COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS},
    {"G3 2D fill bits", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS},
    {"G4", COMPRESSION_CCITTFAX4, 0},
    {"MH words", COMPRESSION_CCITTRLEW, 0, false},
};

std::uint32_t RowBytes(std::uint32_t width)
{
    return (width + 7) / 8;
}

void SetPixel(QByteArray& rows, std::uint32_t rowBytes, std::uint32_t y, std::uint32_t x, bool black)
{
    auto& b = reinterpret_cast<std::uint8_t&>(rows.data()[y * rowBytes + x / 8]);
    if (black)
        b |= std::uint8_t(0x80 >> (x % 8));
    else
        b &= std::uint8_t(~(0x80 >> (x % 8)));
}

// Rows of every kind that matters to a run coder, cycling.
QByteArray MakeRows(std::uint32_t width, std::uint32_t height, std::mt19937& random)
{
    const std::uint32_t rb = RowBytes(width);
    QByteArray rows(int(rb * height), '\0');
    std::uniform_real_distribution<double> unit(0, 1);
    for (std::uint32_t y = 0; y < height; ++y) {
        const int kind = int(y % 7);
        for (std::uint32_t x = 0; x < width; ++x) {
            bool black = false;
            switch (kind) {
            case 0: black = unit(random) < 0.5; break;
            case 1: black = false; break;
            case 2: black = true; break;
            case 3: black = (x & 1) != 0; break;
            case 4: black = unit(random) < 0.05; break;
            case 5: black = unit(random) < 0.95; break;
            default: {
                // The row above with a few pixels changed: vertical modes.
                const bool above = (std::uint8_t(rows[int((y - 1) * rb + x / 8)]) >> (7 - x % 8)) & 1;
                black = unit(random) < 0.08 ? !above : above;
            }
            }
            SetPixel(rows, rb, y, x, black);
        }
    }
    return rows;
}

// faxMode: libtiff's FAXMODE pseudo-tag (FAXMODE_NOEOL writes no EOLs).
LibtiffFile WriteFax(LibtiffScratch& scratch, const FaxCase& c, std::uint32_t width, std::uint32_t height,
                     std::uint32_t rowsPerStrip, std::uint16_t fillOrder, const QByteArray& rows,
                     bool bigEndian = false, int faxMode = FAXMODE_CLASSIC)
{
    const std::uint32_t rb = RowBytes(width);
    return scratch.Write(
        bigEndian,
        [&](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(tif, TIFFTAG_FILLORDER, fillOrder);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
            if (c.compression == COMPRESSION_CCITTFAX3)
                TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, c.t4Options);
            if (faxMode != FAXMODE_CLASSIC)
                TIFFSetField(tif, TIFFTAG_FAXMODE, faxMode);
        },
        [&](TIFF* tif) {
            for (std::uint32_t y = 0, s = 0; y < height; y += rowsPerStrip, ++s) {
                const std::uint32_t n = std::min(rowsPerStrip, height - y);
                if (TIFFWriteEncodedStrip(tif, s, const_cast<char*>(rows.constData()) + y * rb, tmsize_t(n * rb)) < 0)
                    throw std::runtime_error("libtiff cannot write the strip");
            }
        });
}

Directory FaxDirectory(const FaxCase& c, std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                       std::uint16_t fillOrder, bool bigEndian = false)
{
    Directory d;
    d.width = width;
    d.height = height;
    d.rowsPerStrip = rowsPerStrip;
    d.compression = c.compression;
    d.fillOrder = fillOrder;
    d.t4Options = c.t4Options;
    d.bigEndian = bigEndian;
    return d;
}

template <class F>
void WithCodecOf(std::uint16_t compression, F f)
{
    switch (compression) {
    case COMPRESSION_CCITTRLE: f(static_cast<TiffCCITTRLECodec*>(nullptr)); break;
    case COMPRESSION_CCITTRLEW: f(static_cast<TiffCCITTRLEWCodec*>(nullptr)); break;
    case COMPRESSION_CCITTFAX3: f(static_cast<TiffCCITT_T4Codec*>(nullptr)); break;
    default: f(static_cast<TiffCCITT_T6Codec*>(nullptr)); break;
    }
}

// Every strip of the file decoded by us equals libtiff's decode and the
// picture written.
void ExpectSameAsLibtiff(const FaxCase& c, const LibtiffFile& file, const Directory& d, const QByteArray& rows)
{
    const char* what = c.name;
    const std::uint32_t rb = RowBytes(d.width);
    const auto expected = LibtiffScratch::Decode(file, std::size_t(d.rowsPerStrip) * rb);
    WithCodecOf(std::uint16_t(d.compression), [&](auto* tag) {
        using C = std::remove_pointer_t<decltype(tag)>;
        OurSide<C> ours(file.bytes, d);
        for (std::size_t s = 0; s < file.offsets.size(); ++s) {
            const std::uint32_t first = std::uint32_t(s) * d.rowsPerStrip;
            const int n = int(std::min(d.rowsPerStrip, d.height - first) * rb);
            QByteArray got;
            ASSERT_EQ(ours.ReadStrip(file.offsets[s], got, n), n) << what << " width " << d.width << " strip " << s;
            if (c.libtiffDecodes) {
                ASSERT_FALSE(expected[s].isEmpty()) << what << " width " << d.width;
                EXPECT_EQ(got, expected[s].left(n)) << what << " width " << d.width << " strip " << s;
            }
            // libtiff's decode is the picture written.
            EXPECT_EQ(got, rows.mid(int(first * rb), n)) << what << " width " << d.width << " strip " << s;
        }
    });
}

} // namespace

TEST(TiffCcitt, EveryWidthUpTo300MatchesLibtiff)
{
    LibtiffScratch scratch;
    std::mt19937 random(101);
    for (const FaxCase& c : kCases) {
        for (std::uint32_t width = 1; width <= 300; ++width) {
            const std::uint32_t height = 14;
            const std::uint32_t rowsPerStrip = 4;
            const std::uint16_t fillOrder = width % 5 == 0 ? FILLORDER_LSB2MSB : FILLORDER_MSB2LSB;
            const bool bigEndian = width % 7 == 0;
            const QByteArray rows = MakeRows(width, height, random);
            const LibtiffFile file = WriteFax(scratch, c, width, height, rowsPerStrip, fillOrder, rows, bigEndian);
            ExpectSameAsLibtiff(c, file, FaxDirectory(c, width, height, rowsPerStrip, fillOrder, bigEndian), rows);
            if (HasFatalFailure())
                return;
        }
    }
}

// Runs of 64 and more up to beyond 2560: the make-up codes of each colour
// and the extended ones both share.
TEST(TiffCcitt, LongRunsUseEveryMakeUpCode)
{
    LibtiffScratch scratch;
    // Every make-up value 64 k, k = 1 to 40, as a run of each colour (plus
    // a remainder), the rest of the row in the other colour; then all white
    // and all black.
    const std::uint32_t width = 2700;
    const std::uint32_t rb = RowBytes(width);
    std::vector<std::vector<std::uint32_t>> rowRuns;
    for (std::uint32_t k = 1; k <= 40; ++k) {
        const std::uint32_t run = 64 * k + k % 5;
        rowRuns.push_back({run, width - run});
        rowRuns.push_back({0, run, width - run});
    }
    rowRuns.push_back({width});
    rowRuns.push_back({0, width});
    QByteArray rows(int(rb * rowRuns.size()), '\0');
    for (std::size_t y = 0; y < rowRuns.size(); ++y) {
        std::uint32_t x = 0;
        for (std::size_t r = 0; r < rowRuns[y].size(); ++r)
            for (std::uint32_t i = 0; i < rowRuns[y][r]; ++i, ++x)
                SetPixel(rows, rb, std::uint32_t(y), x, r % 2 == 1);
    }
    const std::uint32_t height = std::uint32_t(rowRuns.size());
    for (const FaxCase& c : kCases) {
        const LibtiffFile file = WriteFax(scratch, c, width, height, 16, FILLORDER_MSB2LSB, rows);
        ExpectSameAsLibtiff(c, file, FaxDirectory(c, width, height, 16, FILLORDER_MSB2LSB), rows);
    }
}

// A strip cut anywhere gives whole rows only, each of them right; the whole
// strip, even as the last bytes of the device, gives every row.
TEST(TiffCcitt, CutStripsGiveTheCompleteRowsOnly)
{
    LibtiffScratch scratch;
    std::mt19937 random(7);
    const std::uint32_t width = 45;
    const std::uint32_t height = 9;
    const std::uint32_t rb = RowBytes(width);
    const QByteArray rows = MakeRows(width, height, random);
    for (const FaxCase& c : kCases) {
        const LibtiffFile file = WriteFax(scratch, c, width, height, height, FILLORDER_MSB2LSB, rows);
        const QByteArray strip = file.bytes.mid(int(file.offsets[0]), int(file.counts[0]));
        const Directory d = FaxDirectory(c, width, height, height, FILLORDER_MSB2LSB);
        WithCodecOf(c.compression, [&](auto* tag) {
            using C = std::remove_pointer_t<decltype(tag)>;
            std::int64_t previous = 0;
            for (int cut = 0; cut <= strip.size(); ++cut) {
                OurSide<C> ours(strip.left(cut), d);
                QByteArray got;
                const int asked = int(height * rb);
                const std::int64_t n = ours.ReadStrip(0, got, asked);
                ASSERT_GE(n, 0);
                ASSERT_LE(n, asked) << c.name;
                ASSERT_EQ(n % rb, 0) << c.name << " cut " << cut;
                ASSERT_GE(n, previous) << c.name << " cut " << cut;
                EXPECT_EQ(got.left(int(n)), rows.left(int(n))) << c.name << " cut " << cut;
                previous = n;
            }
            EXPECT_EQ(previous, std::int64_t(height * rb)) << c.name;
        });
    }
}

// T.6 data end with the end-of-facsimile block: asking for more rows than
// the strip holds gives the rows before it.
TEST(TiffCcitt, EndOfFacsimileBlockEndsTheRead)
{
    LibtiffScratch scratch;
    std::mt19937 random(3);
    const std::uint32_t width = 61;
    const std::uint32_t rb = RowBytes(width);
    const QByteArray rows = MakeRows(width, 5, random);
    const FaxCase g4{"G4", COMPRESSION_CCITTFAX4, 0};
    const LibtiffFile file = WriteFax(scratch, g4, width, 5, 5, FILLORDER_MSB2LSB, rows);
    OurSide<TiffCCITT_T6Codec> ours(file.bytes, FaxDirectory(g4, width, 5, 5, FILLORDER_MSB2LSB));
    QByteArray got;
    EXPECT_EQ(ours.ReadStrip(file.offsets[0], got, int(7 * rb)), std::int64_t(5 * rb));
    EXPECT_EQ(got.left(int(5 * rb)), rows);
}

namespace {

struct HandCase {
    const char* name;
    std::uint16_t compression;
    std::uint32_t width;
    std::uint16_t fillOrder;
    std::uint32_t t4Options;
    QByteArray data;
    QByteArray rows; // expected, rows after each other
};

QByteArray Hex(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray Bits(std::initializer_list<const char*> parts, int alignEach = 0)
{
    BitWriter w;
    for (const char* p : parts) {
        w.Put(p);
        if (alignEach)
            w.Align(alignEach);
    }
    w.Align(8);
    return w.Bytes();
}

QByteArray Reversed(QByteArray b)
{
    for (char& c : b) {
        std::uint8_t v = std::uint8_t(c), r = 0;
        for (int i = 0; i < 8; ++i)
            if (v & (1 << i))
                r |= std::uint8_t(0x80 >> i);
        c = char(r);
    }
    return b;
}

std::int64_t DecodeHand(const HandCase& h, int rowCount, QByteArray& got, char fill = 0)
{
    Directory d;
    d.width = h.width;
    d.height = std::uint32_t(rowCount);
    d.rowsPerStrip = std::uint32_t(rowCount);
    d.compression = h.compression;
    d.fillOrder = h.fillOrder;
    d.t4Options = h.t4Options;
    std::int64_t n = 0;
    WithCodecOf(h.compression, [&](auto* tag) {
        using C = std::remove_pointer_t<decltype(tag)>;
        // Trailing bytes stand for whatever follows the strip in a file.
        OurSide<C> ours(h.data + QByteArray(8, '\x55'), d);
        n = ours.ReadStrip(0, got, rowCount * int(RowBytes(h.width)), fill);
    });
    return n;
}

} // namespace

TEST(TiffCcitt, HandMadeStreams)
{
    // Word-aligned rows (Compression 32771), width 16: white 16 (6 bits,
    // one byte and a skipped one); white 3 black 13 (12 bits); white 0
    // black 2 white 14 (exactly 16 bits); white 1 black 1 white 1 black 13
    // (23 bits, three bytes and a skipped one); white 16.
    const QByteArray words = Bits({"101010", "1000 00000100", "00110101 11 110100", "000111 010 000111 00000100",
                                   "101010"},
                                  16);
    const QByteArray wordRows = Hex({0x00, 0x00, 0x1F, 0xFF, 0xC0, 0x00, 0x5F, 0xFF, 0x00, 0x00});
    const HandCase cases[] = {
        // White 8 (10011) fills the row; its byte's other three bits are
        // dropped. Then white 1 black 7.
        {"RLE", COMPRESSION_CCITTRLE, 8, FILLORDER_MSB2LSB, 0, Hex({0x98, 0x1C, 0x60}), Hex({0x00, 0x7F})},
        {"RLE FillOrder 2", COMPRESSION_CCITTRLE, 8, FILLORDER_LSB2MSB, 0, Reversed(Hex({0x98, 0x1C, 0x60})),
         Hex({0x00, 0x7F})},
        {"MH words", COMPRESSION_CCITTRLEW, 16, FILLORDER_MSB2LSB, 0, words, wordRows},
        // EOL, a one-dimensional row (white 2 black 3 white 3), EOL with a
        // two-dimensional row of V0 codes only: the row above again.
        {"G3 2D V0 repeats the row", COMPRESSION_CCITTFAX3, 8, FILLORDER_MSB2LSB, GROUP3OPT_2DENCODING,
         Bits({"000000000001 1 0111 10 1000", "000000000001 0 1 1 1"}), Hex({0x38, 0x38})},
        // A two-dimensional first row reads against an all-white row.
        {"G3 2D first row", COMPRESSION_CCITTFAX3, 8, FILLORDER_MSB2LSB, GROUP3OPT_2DENCODING,
         Bits({"000000000001 0 1"}), Hex({0x00})},
        // Fill bits before each EOL, so that it ends on a byte boundary.
        {"G3 fill bits", COMPRESSION_CCITTFAX3, 8, FILLORDER_MSB2LSB, GROUP3OPT_FILLBITS,
         Bits({"0000 000000000001 10011", "0000000 000000000001 000111 00011"}), Hex({0x00, 0x7F})},
        // One-dimensional rows after each other without EOLs (white 2
        // black 4 white 2), none before the first row or only there, and
        // the same rows with EOLs.
        {"G3 1D without EOLs", COMPRESSION_CCITTFAX3, 8, FILLORDER_MSB2LSB, 0,
         Bits({"0111 011 0111 0111 011 0111 0111 011 0111 0111 011 0111 0111 011 0111 0111 011 0111"}),
         QByteArray(6, '\x3C')},
        {"G3 1D EOL before the first row only", COMPRESSION_CCITTFAX3, 8, FILLORDER_MSB2LSB, 0,
         Bits({"000000000001 0111 011 0111 0111 011 0111 0111 011 0111"}), QByteArray(3, '\x3C')},
        {"G3 1D with EOLs", COMPRESSION_CCITTFAX3, 8, FILLORDER_MSB2LSB, 0,
         Bits({"000000000001 0111 011 0111 000000000001 0111 011 0111 000000000001 0111 011 0111"}),
         QByteArray(3, '\x3C')},
        // Rows without EOLs, the second ending at an EOL before its width
        // (white 4 black 3): the next row follows that EOL.
        {"G3 1D without EOLs, a short row", COMPRESSION_CCITTFAX3, 8, FILLORDER_MSB2LSB, 0,
         Bits({"0111 011 0111 1011 10 000000000001 0111 011 0111"}), Hex({0x3C, 0x0E, 0x3C})},
        // Damaged: a VL3 two pixels after the last change stays at it (no
        // run before it), the reference read never goes before its start.
        // Reference white 4 black 4 white 8; then H W3 B0, VL3, V0, V0:
        // white 3, black 5, white 8.
        {"G4 VL before the last change", COMPRESSION_CCITTFAX4, 16, FILLORDER_MSB2LSB, 0,
         Bits({"001 1011 011 001 10011 0000110111", "001 1000 0000110111 0000010 1 1"}), Hex({0x0F, 0x00, 0x1F, 0x00})},
    };
    for (const HandCase& h : cases) {
        QByteArray got;
        const int rowCount = h.rows.size() / int(RowBytes(h.width));
        EXPECT_EQ(DecodeHand(h, rowCount, got), h.rows.size()) << h.name;
        EXPECT_EQ(got.toHex().toStdString(), h.rows.toHex().toStdString()) << h.name;
    }
}

// libtiff writes one-dimensional rows without EOLs on request
// (FAXMODE_NOEOL), but its own decoder then looks for an EOL before every
// row and gives white rows with a warning; the picture written is the
// reference.
TEST(TiffCcitt, OneDimensionalRowsWithoutEolsGiveThePictureWritten)
{
    LibtiffScratch scratch;
    std::mt19937 random(166);
    const FaxCase g3{"G3 1D", COMPRESSION_CCITTFAX3, 0};
    for (std::uint16_t fillOrder : {FILLORDER_MSB2LSB, FILLORDER_LSB2MSB}) {
        for (std::uint32_t width : {1u, 7u, 8u, 61u, 200u, 1730u}) {
            const std::uint32_t height = 15;
            const std::uint32_t rowsPerStrip = 6;
            const QByteArray rows = MakeRows(width, height, random);
            const LibtiffFile file =
                WriteFax(scratch, g3, width, height, rowsPerStrip, fillOrder, rows, false, FAXMODE_NOEOL);
            const std::uint32_t rb = RowBytes(width);
            OurSide<TiffCCITT_T4Codec> ours(file.bytes, FaxDirectory(g3, width, height, rowsPerStrip, fillOrder));
            for (std::size_t s = 0; s < file.offsets.size(); ++s) {
                const std::uint32_t first = std::uint32_t(s) * rowsPerStrip;
                const int n = int(std::min(rowsPerStrip, height - first) * rb);
                QByteArray got;
                ASSERT_EQ(ours.ReadStrip(file.offsets[s], got, n), n) << "width " << width << " strip " << s;
                EXPECT_EQ(got, rows.mid(int(first * rb), n)) << "width " << width << " strip " << s;
            }
        }
    }
}

// libtiff reads the word-aligned stream of rows whose codes end where its
// look-ahead stays inside the row's word.
TEST(TiffCcitt, WordAlignedRowsMatchLibtiff)
{
    LibtiffScratch scratch;
    // White 16 and white 3 black 13 alternating: 6 and 12 bits.
    const QByteArray data = Bits({"101010", "101010", "101010", "101010"}, 16);
    const LibtiffFile file = scratch.Write(
        false,
        [&](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 4);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLEW);
        },
        [&](TIFF* tif) { TIFFWriteRawStrip(tif, 0, const_cast<char*>(data.constData()), data.size()); });
    const auto expected = LibtiffScratch::Decode(file, 8, '\x33');
    Directory d;
    d.width = 16;
    d.height = 4;
    d.rowsPerStrip = 4;
    d.compression = COMPRESSION_CCITTRLEW;
    OurSide<TiffCCITTRLEWCodec> ours(file.bytes, d);
    QByteArray got;
    ASSERT_EQ(ours.ReadStrip(file.offsets[0], got, 8, '\x33'), 8);
    ASSERT_FALSE(expected[0].isEmpty());
    EXPECT_EQ(got.toHex().toStdString(), expected[0].toHex().toStdString());
}

// Damaged data never throw, never write beyond the count and never read
// outside the run arrays (the sanitizer build watches the last).
TEST(TiffCcitt, RandomBytesGiveWrongPixelsNotErrors)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const std::uint32_t width = 1 + random() % 90;
        QByteArray data(int(random() % 200), '\0');
        for (char& c : data)
            c = char(random() % 4 == 0 ? 0 : random());
        for (const FaxCase& c : kCases) {
            for (std::uint32_t t4 : {c.t4Options, 1u}) {
                HandCase h{c.name, c.compression, width, FILLORDER_MSB2LSB, t4, data, {}};
                QByteArray got;
                const int rowCount = 6;
                const std::int64_t n = DecodeHand(h, rowCount, got);
                EXPECT_GE(n, 0);
                EXPECT_LE(n, rowCount * std::int64_t(RowBytes(width)));
                EXPECT_EQ(n % RowBytes(width), 0);
            }
        }
    }
}

// Rows of zero-length runs beyond the run arrays end there, filled from
// the runs so far; decoding goes on with the next row.
TEST(TiffCcitt, RowsBeyondTheRunArraysEndThere)
{
    // Width 8: 40 horizontal pairs of white 0 black 0 in one row (runs
    // beyond any well-formed row), then a V0 row against it.
    BitWriter w;
    w.Put("001 00110101 0000110111"); // H W0 B0
    for (int i = 0; i < 40; ++i)
        w.Put("001 00110101 0000110111");
    w.Put("1"); // V0 for the next row, when it starts there
    w.Align(8);
    HandCase h{"G4 many runs", COMPRESSION_CCITTFAX4, 8, FILLORDER_MSB2LSB, 0, w.Bytes(), {}};
    QByteArray got;
    // The rows of zero runs fill nothing: the buffer keeps its bytes; what
    // follows decodes without error.
    EXPECT_EQ(DecodeHand(h, 2, got, '\xAA'), 2);
    EXPECT_EQ(std::uint8_t(got[0]), 0xAA);
}
