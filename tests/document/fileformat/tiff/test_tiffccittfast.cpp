// The fax decoders against their previous form (CcittReferenceCodec.h),
// which read the data a byte at a time: over seeded pages of noise, long
// runs, all white and all black rows at odd widths up to 2000, in both
// fill orders, for every compression and T4 option, whole, cut and
// damaged, read in one call or in odd-sized pieces. Every call must give
// the same count, the same bytes (those beyond the count untouched alike)
// and leave the device at the same place.

#include "document/fileformat/codecs/tiff/TiffCcittCodec.h"

#include "CcittReferenceCodec.h"
#include "TiffRareCodecFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace Ilvex::Document::FileFormat;
using namespace Ilvex::Document::FileFormat::Codecs;
using namespace RareCodecTest;

namespace {

// Runs two families of fax decoders side by side over the same bytes and requires them to agree
// after every call. MakePage draws a page, WritePage has libtiff compress it into strips,
// WithPairOf picks the two decoder classes for the compression, and ExpectSameReads drives both
// and compares them. The second test leaves out the writer and feeds generated bytes directly.
// Each test draws from one seeded generator, so adding or moving a draw changes every input after
// it. A fatal assertion leaves only the function it stands in, so the tests ask HasFatalFailure
// before they go on.
struct FastCase {
    const char* name;
    std::uint16_t compression;
    std::uint32_t t4Options;
};

// The options are non-zero only for COMPRESSION_CCITTFAX3, the one compression for which WritePage
// sets the Group 3 tag. The same value goes into the Directory, so the decoders are told what
// libtiff was told.
const FastCase kCases[] = {
    {"RLE", COMPRESSION_CCITTRLE, 0},
    {"MH words", COMPRESSION_CCITTRLEW, 0},
    {"G3 1D", COMPRESSION_CCITTFAX3, 0},
    {"G3 2D", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING},
    {"G3 1D fill bits", COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS},
    {"G3 2D fill bits", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS},
    {"G4", COMPRESSION_CCITTFAX4, 0},
};

std::uint32_t RowBytes(std::uint32_t width)
{
    // Rounds up to whole bytes at one bit a pixel: width 8 gives 15 / 8 = 1, width 9 gives 16 / 8
    // = 2.
    return (width + 7) / 8;
}

// Rows by kind: noise, sparse and dense noise, long runs, all white, all
// black, the row above slightly changed.
QByteArray MakePage(std::uint32_t width, std::uint32_t height, std::mt19937& random)
{
    const std::uint32_t rb = RowBytes(width);
    // The page must start zeroed, because the loop only ORs black bits in. The padding bits after
    // the last pixel of a row stay 0 for the same reason.
    QByteArray rows(int(rb * height), '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(rows.data());
    std::uniform_real_distribution<double> unit(0, 1);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The kind is drawn for each row, so a row often follows one of another kind, which gives
        // the two-dimensional codes unlike reference rows as well as similar ones.
        const int kind = int(random() % 7);
        bool black = random() & 1;
        std::uint32_t runLeft = 0;
        for (std::uint32_t x = 0; x < width; ++x) {
            bool on = false;
            switch (kind) {
            case 0: on = unit(random) < 0.5; break;
            case 1: on = unit(random) < 0.03; break;
            case 2: on = unit(random) < 0.97; break;
            case 3:
                if (runLeft == 0) {
                    black = !black;
                    // A run is 1 to 3000 or 1 to 40 pixels long, about half the time each. One
                    // longer than the row is cut at its end, since runLeft starts at 0 again on
                    // the next row.
                    runLeft = 1 + std::uint32_t(random() % (random() % 2 ? 3000 : 40));
                }
                --runLeft;
                on = black;
                break;
            case 4: on = false; break;
            case 5: on = true; break;
            default:
                // Starts from the pixel above, most significant bit first: x = 10 reads bit 5 of
                // byte 1. The first row has nothing above it and starts white, so it becomes
                // sparse noise.
                on = y > 0 && ((bytes[(y - 1) * rb + x / 8] >> (7 - x % 8)) & 1);
                if (unit(random) < 0.05)
                    on = !on;
            }
            if (on)
                bytes[y * rb + x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
    }
    return rows;
}

LibtiffFile WritePage(LibtiffScratch& scratch, const FastCase& c, std::uint32_t width, std::uint32_t height,
                      std::uint32_t rowsPerStrip, std::uint16_t fillOrder, const QByteArray& rows)
{
    const std::uint32_t rb = RowBytes(width);
    return scratch.Write(
        false,
        [&](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            // A zero bit is white here, in keeping with MakePage, which sets bits for black.
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(tif, TIFFTAG_FILLORDER, fillOrder);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
            // This field belongs to libtiff's Group 3 codec and is known only once Compression has
            // selected it, so it has to be set after the compression.
            if (c.compression == COMPRESSION_CCITTFAX3)
                TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, c.t4Options);
        },
        [&](TIFF* tif) {
            // The last strip takes what is left: 23 rows at 8 a strip give 8, 8 and 7.
            for (std::uint32_t y = 0, s = 0; y < height; y += rowsPerStrip, ++s) {
                const std::uint32_t n = std::min(rowsPerStrip, height - y);
                if (TIFFWriteEncodedStrip(tif, s, const_cast<char*>(rows.constData()) + y * rb, tmsize_t(n * rb)) < 0)
                    throw std::runtime_error("libtiff cannot write the strip");
            }
        });
}

// The callable takes no arguments from which types could be deduced, so the two classes are passed
// explicitly through its template call operator. Any compression not listed lands on the T6 pair.
void WithPairOf(std::uint16_t compression, auto f)
{
    switch (compression) {
    case COMPRESSION_CCITTRLE: f.template operator()<TiffCCITTRLECodec, CcittReference::RefRLECodec>(); break;
    case COMPRESSION_CCITTRLEW: f.template operator()<TiffCCITTRLEWCodec, CcittReference::RefRLEWCodec>(); break;
    case COMPRESSION_CCITTFAX3: f.template operator()<TiffCCITT_T4Codec, CcittReference::RefT4Codec>(); break;
    default: f.template operator()<TiffCCITT_T6Codec, CcittReference::RefT6Codec>(); break;
    }
}

// Both decoders over the same bytes from offset: the reads given by pieces
// (the last repeated until the count asked is reached or a call stops
// short), each compared.
template <class New, class Old>
void ExpectSameReads(const QByteArray& data, const Directory& d, std::uint64_t offset, const std::vector<int>& pieces,
                     const std::string& what)
{
    OurSide<New> ours(data, d);
    OurSide<Old> theirs(data, d);
    ours.tiff->Seek(std::int64_t(offset));
    theirs.tiff->Seek(std::int64_t(offset));
    ours.codec->Reset();
    theirs.codec->Reset();
    // Three bytes more than a full strip, so the decoders are also asked to go on past the last
    // row. Width 9 with 8 rows gives 8 * 2 + 3 = 19.
    const int total = int(d.rowsPerStrip * RowBytes(d.width)) + 3;
    int asked = 0;
    for (std::size_t i = 0; asked < total; ++i) {
        // The index stops at the last piece, and the size at what is still to be asked, so a piece
        // of 1 << 30 becomes one call for everything. The pieces must be non-empty and positive,
        // or the loop would not advance.
        const int n = std::min(pieces[std::min(i, pieces.size() - 1)], total - asked);
        // Four spare bytes follow the count asked, and both arrays are compared whole. A byte
        // written by one decoder alone beyond its count therefore shows as a difference from the
        // filler.
        QByteArray a(n + 4, '\x5A'), b(n + 4, '\x5A');
        const std::int64_t got = ours.codec->ReadBytes(a.data(), n);
        const std::int64_t want = theirs.codec->ReadBytes(b.data(), n);
        ASSERT_EQ(got, want) << what << " call " << i;
        ASSERT_EQ(a, b) << what << " call " << i;
        ASSERT_EQ(ours.buffer.pos(), theirs.buffer.pos()) << what << " call " << i;
        asked += n;
        if (got < n)
            break;
    }
}

} // namespace

TEST(TiffCcittFast, SameRowsErrorsAndPlacesAsTheByteReader)
{
    LibtiffScratch scratch;
    std::mt19937 random(20261230);
    const std::uint32_t widths[] = {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65,
                                    127, 129, 255, 257, 511, 640, 1000, 1023, 1025, 1728, 1999, 2000};
    for (const FastCase& c : kCases) {
        for (const std::uint32_t width : widths) {
            for (const std::uint16_t fillOrder : {FILLORDER_MSB2LSB, FILLORDER_LSB2MSB}) {
                const std::uint32_t height = width > 600 ? 9 : 23;
                const std::uint32_t rowsPerStrip = width > 600 ? 9 : 8;
                const QByteArray rows = MakePage(width, height, random);
                const LibtiffFile file = WritePage(scratch, c, width, height, rowsPerStrip, fillOrder, rows);
                Directory d;
                d.width = width;
                d.height = height;
                // The last strip of a narrow page holds 7 rows while the reads are sized for 8, so
                // the decoders run on beyond its rows. Agreement is what is checked, not the
                // pixels.
                d.rowsPerStrip = rowsPerStrip;
                d.compression = c.compression;
                d.fillOrder = fillOrder;
                d.t4Options = c.t4Options;
                const int rb = int(RowBytes(width));
                // Everything at once, a row at a time, pieces that straddle rows, and single
                // bytes. Whole strips take the single bytes only below width 100, which limits the
                // number of calls.
                const std::vector<std::vector<int>> pieceSets = {{1 << 30}, {rb}, {rb + 1, 2 * rb - 1, 3}, {1}};
                WithPairOf(c.compression, [&]<class New, class Old>() {
                    for (std::size_t s = 0; s < file.offsets.size(); ++s) {
                        const std::string base = std::string(c.name) + " width " + std::to_string(width)
                            + " fill " + std::to_string(fillOrder) + " strip " + std::to_string(s);
                        // Whole, within the file (other data follows).
                        for (const auto& pieces : pieceSets)
                            if (pieces[0] > 1 || width < 100)
                                ExpectSameReads<New, Old>(file.bytes, d, file.offsets[s], pieces, base);
                        const QByteArray strip = file.bytes.mid(int(file.offsets[s]), int(file.counts[s]));
                        // Cut: at the device's end.
                        for (int k = 0; k < 6; ++k) {
                            // The cut runs from 0 to the full size, both included, so an empty
                            // strip can occur.
                            const int cut = int(random() % std::uint32_t(strip.size() + 1));
                            ExpectSameReads<New, Old>(strip.left(cut), d, 0, pieceSets[k % 3],
                                                      base + " cut " + std::to_string(cut));
                        }
                        // Damaged: single bits flipped or whole bytes changed, junk after.
                        for (int k = 0; k < 6; ++k) {
                            // The junk is 0 to 19 copies of one byte value.
                            QByteArray bad = strip + QByteArray(int(random() % 20), char(random()));
                            // One to four hits. The test for an empty strip also keeps the modulo
                            // below from dividing by zero.
                            for (int m = 0, hits = 1 + int(random() % 4); m < hits && !strip.isEmpty(); ++m) {
                                const int at = int(random() % std::uint32_t(strip.size()));
                                bad[at] = k % 2 ? char(random()) : char(bad[at] ^ char(1 << (random() % 8)));
                            }
                            ExpectSameReads<New, Old>(bad, d, 0, pieceSets[k % 3],
                                                      base + " damaged " + std::to_string(k));
                        }
                        // This return leaves only the lambda; the same check after WithPairOf ends
                        // the test.
                        if (HasFatalFailure())
                            return;
                    }
                });
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Random bytes as a strip: codes of every kind in any order, rows cut short,
// runs past the row, EOLs where none belong.
TEST(TiffCcittFast, RandomStreamsAsTheByteReader)
{
    std::mt19937 random(77);
    for (const FastCase& c : kCases) {
        for (int k = 0; k < 300; ++k) {
            QByteArray data(int(random() % 3000), '\0');
            const int kind = k % 3;
            // Kind 0 is even noise, kind 1 has at least three bytes in four zero, and kind 2 at
            // least seven in eight 0xFF, on average.
            for (char& b : data)
                b = kind == 0 ? char(random()) : kind == 1 ? char(random() % 4 ? 0 : random()) : char(random() % 8 ? 0xFF : random());
            Directory d;
            d.width = 1 + random() % 2000;
            d.height = 40;
            d.rowsPerStrip = 40;
            d.compression = c.compression;
            d.fillOrder = k % 2 ? FILLORDER_LSB2MSB : FILLORDER_MSB2LSB;
            d.t4Options = c.t4Options;
            const int rb = int(RowBytes(d.width));
            WithPairOf(c.compression, [&]<class New, class Old>() {
                ExpectSameReads<New, Old>(data, d, 0, k % 4 ? std::vector<int>{1 << 30} : std::vector<int>{rb + 3},
                                          std::string(c.name) + " random " + std::to_string(k));
            });
            if (HasFatalFailure())
                return;
        }
    }
}
