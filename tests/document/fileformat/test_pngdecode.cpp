// The PNG reader against libpng (files written and decoded by libpng), the
// preview and reduced decodes against the full plane, and the chunk stream
// on damaged and unusual files built chunk by chunk.

#include "PngTestSupport.h"

#include "document/fileformat/png/PngFileStruct.h"

#include "datastorage/base/jobs/Progress.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using namespace PngTest;

namespace {

// Compares pictures as flat lists of 16-bit samples, row by row with a pixel's channels together,
// so that 8-bit and 16-bit planes and libpng's output meet in one equality check. Input comes
// either from seeded images that libpng encodes or from chunk lists whose header, deflate data and
// CRCs a test picks by hand. The bytes then go through LoadWithFormat, which reports success and
// an error text, or straight to PngFileStruct, where ReadChunks runs before a decode or
// ReadProfile and a failure arrives as FileFormatError. The application object is registered
// during static initialisation because googletest sets up global environments before the first
// test; googletest also owns and deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QGuiApplication>("doc_pngdecode_test"));

struct DepthType {
    int depth, colorType;
};
// Every pair the PNG standard allows.
const DepthType kLegal[] = {{1, 0},  {2, 0}, {4, 0}, {8, 0}, {16, 0}, {8, 2}, {16, 2}, {1, 3},
                            {2, 3},  {4, 3}, {8, 3}, {8, 4}, {16, 4}, {8, 6}, {16, 6}};
// The thin sizes leave Adam7 passes empty: 1x1 has pixels in pass 1 alone, 5x1 in passes 1, 2, 4
// and 6. The odd widths make packed rows end inside a byte: 17 pixels of 1 bit take 3 bytes with 7
// bits of padding.
const std::pair<std::uint32_t, std::uint32_t> kSizes[] = {{1, 1}, {5, 1}, {1, 5}, {17, 9}, {33, 33}};

// For colour types 4 and 6, which may not carry tRNS, both values other than None mean the same
// thing: a bKGD chunk and nothing else.
enum class Extra { None, Transparency, TransparencyAndBackground };

// The tRNS and bKGD chunks of a variant; the keyed colour is the first
// pixel's, so that it occurs.
void AddChunks(LibpngImage& image, Extra extra, std::uint32_t seed)
{
    // Bit 4 of the colour type marks a stored alpha channel, so this holds for types 4 and 6. The
    // next value is the largest sample of the depth, for example 3 at depth 2.
    const bool withAlpha = image.colorType & 4;
    const unsigned top = image.depth == 16 ? 65535u : (1u << image.depth) - 1u;
    if (extra != Extra::None && !withAlpha) {
        if (image.colorType == 3) {
            // Fewer alphas than entries: the rest stay opaque.
            const std::size_t n = std::max<std::size_t>(1, image.palette.size() / 2);
            // The steps spread the alphas over the byte range and wrap: seed 2 gives 74, 165, 0
            // and so on, so partly transparent entries are tested as well as the two extremes.
            for (std::size_t i = 0; i < n; ++i)
                image.paletteAlpha.push_back(std::uint8_t((seed * 37 + i * 91) & 0xFF));
        } else {
            // The key is compared with samples as the file stores them, so it is taken at the
            // file's own depth and not scaled to 8 bits: at depth 2 it lies in 0 to 3.
            image.keyed = true;
            const Bytes& row = image.rows[0];
            if (image.colorType == 0) {
                image.key.gray = png_uint_16(StoredSample(row, 0, image.depth));
            } else {
                image.key.red = png_uint_16(StoredSample(row, 0, image.depth));
                image.key.green = png_uint_16(StoredSample(row, 1, image.depth));
                image.key.blue = png_uint_16(StoredSample(row, 2, image.depth));
            }
        }
    }
    // A palette or keyed image gets a background in the third variant alone, an image with alpha
    // in both variants that are not None.
    if (extra == Extra::TransparencyAndBackground || (withAlpha && extra != Extra::None)) {
        image.background = true;
        image.backgroundColor.index = 0;
        // The remainder keeps each component within the depth. With depth 2 and seed 7, grey is 7
        // % 4 = 3 and red is 49 % 4 = 1. Palette images use index 0 instead, an entry that exists
        // at whatever palette size.
        image.backgroundColor.gray = png_uint_16(seed % (top + 1));
        image.backgroundColor.red = png_uint_16((seed * 7) % (top + 1));
        image.backgroundColor.green = png_uint_16((seed * 13) % (top + 1));
        image.backgroundColor.blue = png_uint_16((seed * 29) % (top + 1));
    }
}

// What our plane must hold for libpng's expanded decode: alpha max where
// libpng has none. A keyed pixel stays transparent with a background too
// (bKGD only suggests a background to viewers).
std::vector<std::uint16_t> Expected(const LibpngDecoded& ref, int ourChannels)
{
    // Depths below 16 count as 8 bits here, so opaque is 255 for them and 65535 for 16-bit files.
    const unsigned max = ref.depth == 16 ? 65535u : 255u;
    std::vector<std::uint16_t> out;
    const int colours = ourChannels - 1;
    for (std::uint32_t y = 0; y < ref.height; ++y)
        for (std::uint32_t x = 0; x < ref.width; ++x) {
            // Two channels are grey and alpha, four are RGB and alpha; one or three have no alpha,
            // and the maximum is filled in. A reference pixel of r, g, b thus becomes r, g, b, 255
            // for a plane of four channels.
            const bool refAlpha = ref.channels == 2 || ref.channels == 4;
            const int refColours = refAlpha ? ref.channels - 1 : ref.channels;
            // A grey reference repeats its single colour for each colour of our plane, so a
            // comparison still works where our side has more colour channels than libpng's.
            for (int i = 0; i < colours; ++i)
                out.push_back(ref.At(x, y, refColours == 1 ? 0 : i));
            out.push_back(std::uint16_t(refAlpha ? ref.At(x, y, refColours) : max));
        }
    return out;
}

std::string Name(const DepthType& pair, bool interlaced, Extra extra, std::uint32_t w, std::uint32_t h)
{
    return "depth " + std::to_string(pair.depth) + " type " + std::to_string(pair.colorType) +
           (interlaced ? " Adam7" : " plain") + " extra " + std::to_string(int(extra)) + " " + std::to_string(w) +
           "x" + std::to_string(h);
}

// Runs 15 layouts, plain and interlaced, with 3 chunk variants and 5 sizes: 450 files, each loaded
// twice. The sizes are asserted before the samples, as a wrong size would make the sample lists
// meaningless.
TEST(PngDecode, EveryLegalLayoutEqualsLibpng)
{
    std::uint32_t seed = 1;
    for (const DepthType& pair : kLegal)
        for (bool interlaced : {false, true})
            for (Extra extra : {Extra::None, Extra::Transparency, Extra::TransparencyAndBackground})
                for (const auto& [w, h] : kSizes) {
                    // The trace names the variant in each failure message, which is the one way to
                    // tell which of the nested loops' files went wrong.
                    SCOPED_TRACE(Name(pair, interlaced, extra, w, h));
                    LibpngImage image = RandomImage(w, h, pair.depth, pair.colorType, interlaced, ++seed);
                    // Has to follow RandomImage, since it reads the first row and the palette, and
                    // precede the encoding, since it changes what libpng writes.
                    AddChunks(image, extra, seed);
                    // Each filter type on every pixel size, and libpng's own mix.
                    image.filter = int(seed % 6);
                    const Bytes file = WriteWithLibpng(image);
                    const LibpngDecoded ref = DecodeWithLibpng(file);
                    // Asking for a thumbnail takes a different way through the loader but must not
                    // alter the full plane, so both loads are held to the same expected samples.
                    for (bool thumbnail : {false, true}) {
                        const Loaded ours = LoadWithFormat(file, thumbnail);
                        ASSERT_TRUE(ours.ok) << ours.error.toStdString();
                        ASSERT_EQ(ours.plane.width(), int(w));
                        ASSERT_EQ(ours.plane.height(), int(h));
                        // Samples of 1, 2 and 4 bits are widened to 8 on load; no plane type
                        // narrower than that is expected.
                        EXPECT_EQ(ours.plane.commonType(), pair.depth == 16 ? DataStorage::ChannelType_UInt16
                                                                           : DataStorage::ChannelType_UInt8);
                        EXPECT_EQ(ours.plane.profile(), nullptr);
                        int channels = 0;
                        const std::vector<std::uint16_t> got = PlaneSamples(ours.plane, channels);
                        // Bit 2 of the colour type means colour, and palette type 3 has it too, so
                        // palettes are expected as RGBA here. Types 0 and 4 give grey and alpha.
                        // The alpha channel is present even when the file has none.
                        ASSERT_EQ(channels, (pair.colorType & 2) ? 4 : 2);
                        ASSERT_EQ(got, Expected(ref, channels));
                        // The thumbnail must exist exactly when it was asked for.
                        EXPECT_EQ(thumbnail, !ours.thumbnail.isNull());
                    }
                }
}

// The row filters of whole pixels of 3, 4, 6 and 8 bytes (and 2, which
// takes the byte path), one filter type at a time on widths around the
// eight-byte loads: what libpng decodes.
TEST(PngDecode, EveryPixelFilterOnEveryPixelSize)
{
    // In this order the pixels take 3, 4, 6, 8, 4, 2 and 2 bytes. 16-bit grey with alpha has the
    // same filter distance as 8-bit RGBA but a different sample layout, so it checks that the
    // filter goes by bytes and not by channels.
    const DepthType layouts[] = {{8, 2}, {8, 6}, {16, 2}, {16, 6}, {16, 4}, {8, 4}, {16, 0}};
    std::uint32_t seed = 500;
    for (const DepthType& pair : layouts)
        for (int filter = 0; filter < 5; ++filter)
            for (const std::uint32_t w : {1u, 2u, 3u, 4u, 7u, 16u, 33u})
                for (const bool interlaced : {false, true}) {
                    SCOPED_TRACE(Name(pair, interlaced, Extra::None, w, 6) + " filter " + std::to_string(filter));
                    LibpngImage image = RandomImage(w, 6, pair.depth, pair.colorType, interlaced, ++seed);
                    // Fixes one type for the whole file, 0 to 4 being None, Sub, Up, Average and
                    // Paeth. With six rows in a plain image, the type meets both a first row,
                    // which has zeros above it, and rows with a real predecessor.
                    image.filter = filter;
                    const Bytes file = WriteWithLibpng(image);
                    const LibpngDecoded ref = DecodeWithLibpng(file);
                    const Loaded ours = LoadWithFormat(file);
                    ASSERT_TRUE(ours.ok) << ours.error.toStdString();
                    int channels = 0;
                    const std::vector<std::uint16_t> got = PlaneSamples(ours.plane, channels);
                    // With RGB at 8 bits, width 1 gives a row of 3 bytes and width 3 one of 9, so
                    // a filter that reads or writes eight bytes at a time meets rows shorter than
                    // one load and rows just past it.
                    ASSERT_EQ(got, Expected(ref, channels));
                }
}

// ---- preview and reduction ----

// Every f-th row and column of the full plane.
std::vector<std::uint16_t> Sampled(const DataStorage::PixelPlane& full, unsigned f)
{
    // Filled by PlaneSamples and needed below as the stride between pixels in the flat list.
    int channels = 0;
    const std::vector<std::uint16_t> all = PlaneSamples(full, channels);
    std::vector<std::uint16_t> out;
    // Sampling starts at row 0 and column 0 and includes a last partial step: width 17 with f = 4
    // takes columns 0, 4, 8, 12 and 16.
    for (int y = 0; y < full.height(); y += int(f))
        for (int x = 0; x < full.width(); x += int(f))
            for (int c = 0; c < channels; ++c)
                out.push_back(all[(std::size_t(y) * std::size_t(full.width()) + std::size_t(x)) * std::size_t(channels) +
                                  std::size_t(c)]);
    return out;
}

// Decodes at a reduction of f without going through the format class, so that a FileFormatError
// reaches the caller. The byte array, the buffer and the reader are declared in that order because
// each refers to the one before it and must be destroyed first.
DataStorage::PixelPlane Reduced(const Bytes& file, unsigned f)
{
    QByteArray data = AsQByteArray(file);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PngFileStruct png(&buffer);
    png.ReadChunks();
    DataStorage::PixelPlane plane;
    png.DecodeReduced(plane, f, nullptr);
    return plane;
}

// Sizes 1 to 17 in both directions lie below, on and just past multiples of 8, which is where
// passes become empty and the rounding of the reduced size changes.
TEST(PngDecode, PreviewAndReductionSampleTheFullPlane)
{
    std::uint32_t seed = 500;
    for (bool interlaced : {false, true})
        for (std::uint32_t w = 1; w <= 17; ++w)
            for (std::uint32_t h = 1; h <= 17; ++h) {
                // Alternating layouts: RGBA 8 and grey 2-bit with tRNS.
                const bool rgba = (w + h) % 2 == 0;
                LibpngImage image = RandomImage(w, h, rgba ? 8 : 2, rgba ? 6 : 0, interlaced, ++seed);
                if (!rgba)
                    AddChunks(image, Extra::Transparency, seed);
                const Bytes file = WriteWithLibpng(image);
                // The full load serves as the reference here; its own agreement with libpng is the
                // business of the tests above.
                const Loaded full = LoadWithFormat(file);
                ASSERT_TRUE(full.ok);
                for (unsigned f : {1u, 2u, 4u, 8u}) {
                    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " f " + std::to_string(f) +
                                 (interlaced ? " Adam7" : " plain"));
                    const std::vector<std::uint16_t> expected = Sampled(full.plane, f);
                    const DataStorage::PixelPlane reduced = Reduced(file, f);
                    // The reduced size rounds up: 17 pixels at f = 8 give (17 + 7) / 8 = 3
                    // columns, taken from 0, 8 and 16. Rounding down would lose column 16.
                    ASSERT_EQ(reduced.width(), int((w + f - 1) / f));
                    ASSERT_EQ(reduced.height(), int((h + f - 1) / f));
                    int channels = 0;
                    ASSERT_EQ(PlaneSamples(reduced, channels), expected);
                    // A preview limit that gives this factor, where one exists.
                    for (unsigned limit = 0; limit <= 17; ++limit) {
                        // The first limit that yields f is tried and ends the search. If no limit
                        // from 0 to 17 yields it, the preview check is passed over for this size
                        // and factor, and the reduced decode above remains the test.
                        if (PngFileStruct::ReductionFactor(w, h, limit) != f)
                            continue;
                        QByteArray data = AsQByteArray(file);
                        QBuffer buffer(&data);
                        buffer.open(QIODevice::ReadOnly);
                        PngFileStruct png(&buffer);
                        png.ReadChunks();
                        DataStorage::PixelPlane plane, preview;
                        // One call fills both planes from a single run through the stream, so the
                        // preview must match the reduction and the full plane must come out as if
                        // no preview had been made.
                        png.DecodeWithPreview(plane, preview, limit, nullptr);
                        ASSERT_EQ(PlaneSamples(preview, channels), expected) << "limit " << limit;
                        // Sampling with factor 1 simply lists the full plane.
                        ASSERT_EQ(PlaneSamples(plane, channels), Sampled(full.plane, 1));
                        break;
                    }
                }
            }
}

// The raw rows of the Adam7 passes of an 8-bit grey image, each with
// filter byte 0; up to lastPass passes.
Bytes PassData(std::uint32_t w, std::uint32_t h, int lastPass, std::uint8_t (*pixel)(std::uint32_t, std::uint32_t))
{
    // Each entry is first row, first column, row step, column step. Pass 3, for instance, starts
    // at row 4 and column 0 and takes every 8th row and every 4th column.
    static const std::uint32_t passes[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                               {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
    Bytes raw;
    for (int p = 0; p < lastPass; ++p) {
        const auto [r0, c0, dr, dc] = passes[p];
        // A pass without pixels adds nothing to the stream, not even filter bytes. For an image 4
        // wide, pass 2 starts at column 4 and is left out; writing its filter bytes would shift
        // the data of the later passes.
        if (c0 >= w || r0 >= h)
            continue;
        for (std::uint32_t y = r0; y < h; y += dr) {
            raw.push_back(0);
            for (std::uint32_t x = c0; x < w; x += dc)
                raw.push_back(pixel(x, y));
        }
    }
    return raw;
}

// Neighbours differ by 7 across and by 13 down, so a sample taken from the wrong column or row
// shows up. Values wrap at 256: x = 39, y = 0 gives 273, stored as 17.
std::uint8_t Pattern(std::uint32_t x, std::uint32_t y)
{
    return std::uint8_t(x * 7 + y * 13);
}

// Proves that a reduced decode stops after the passes it needs by handing it a stream that has no
// more. Were later passes touched, the decode would run out of data and throw.
TEST(PngDecode, ReductionByEightReadsOnlyTheFirstPass)
{
    const std::uint32_t w = 40, h = 27;
    // Image data that ends after pass 1: enough for f = 8 only.
    const Bytes file = BuildPng({{"IHDR", Ihdr(w, h, 8, 0, 1)}, {"IDAT", Deflate(PassData(w, h, 1, Pattern))},
                                 {"IEND", {}}});
    const DataStorage::PixelPlane eighth = Reduced(file, 8);
    int channels = 0;
    const std::vector<std::uint16_t> got = PlaneSamples(eighth, channels);
    // Pass 1 of 40x27 holds columns 0 to 32 and rows 0, 8, 16 and 24, hence 5x4 pixels, or 24
    // bytes with the four filter bytes.
    ASSERT_EQ(eighth.width(), 5);
    ASSERT_EQ(eighth.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // Two samples per pixel, grey then alpha. Output pixel (1, 2) is at index (2 * 5 + 1)
            // * 2 = 22 and must equal the source at (8, 16).
            EXPECT_EQ(got[std::size_t((y * 5 + x) * 2)], Pattern(std::uint32_t(x * 8), std::uint32_t(y * 8)));
            EXPECT_EQ(got[std::size_t((y * 5 + x) * 2 + 1)], 255);
        }
    // Passes 1 to 3 for f = 4, with the stream ending after pass 3.
    const Bytes three = BuildPng({{"IHDR", Ihdr(w, h, 8, 0, 1)}, {"IDAT", Deflate(PassData(w, h, 3, Pattern))},
                                  {"IEND", {}}});
    EXPECT_EQ(Reduced(three, 4).width(), 10);
    // A reduction by 4 also needs passes 2 and 3, which the first file lacks, so the same data
    // that suffice for 8 must fail here.
    EXPECT_THROW(Reduced(file, 4), FileFormatError);
    // The full load of the cut stream fails; it does not repeat rows.
    const Loaded full = LoadWithFormat(file);
    // The message is compared as well, to show that the failure comes from the stream running out.
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.error, "Read error!");
}

// Counts the calls and then passes each on to the base class, so the base class still does its own
// work for a step.
class CountingProgress : public DataStorage::ProgressData {
public:
    void step() override
    {
        ++steps;
        ProgressData::step();
    }
    int steps = 0;
};

// The number of steps follows the rows delivered, not the rows read: 1000 rows at f = 4 give 250
// steps. Progress sized by the source height would stop at a quarter.
TEST(PngDecode, ReductionCountsOneStepPerOutputRow)
{
    const Bytes file = WriteWithLibpng(RandomImage(3, 1000, 8, 0, false, 9));
    QByteArray data = AsQByteArray(file);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PngFileStruct png(&buffer);
    png.ReadChunks();
    CountingProgress progress;
    DataStorage::PixelPlane plane;
    png.DecodeReduced(plane, 4, &progress);
    EXPECT_EQ(progress.steps, 250);
    EXPECT_EQ(plane.height(), 250);
}

// ---- chunk table ----

struct ChunkCase {
    const char* name;
    // Written to the file in this order. A third member of true on a chunk gives it a wrong CRC,
    // as the CRC cases in the table show.
    std::vector<Chunk> chunks;
    const char* error; // null: loads
};

// The inflated data of a plain 8-bit grey image: each row is a filter byte 0 and then w samples.
// For 4x3 that makes 3 * 5 = 15 bytes.
Bytes GreyRows(std::uint32_t w, std::uint32_t h)
{
    Bytes raw;
    for (std::uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < w; ++x)
            raw.push_back(Pattern(x, y));
    }
    return raw;
}

// Returns the bytes from the given offset, length of them. There is no bounds check, so offset
// plus length must not exceed the size.
Bytes Cut(Bytes bytes, std::size_t from, std::size_t length)
{
    return Bytes(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(from + length));
}

// Builds one small file per case and compares the load result and the exact error text. The cases
// differ from a working 4x3 grey or palette file in as little as possible, so that the reported
// error has one cause.
TEST(PngDecode, ChunkTable)
{
    const Bytes ihdr = Ihdr(4, 3, 8, 0);
    const Bytes idat = Deflate(GreyRows(4, 3));
    Bytes shortHeader = ihdr;
    // IHDR data are 13 bytes; this leaves 12.
    shortHeader.pop_back();
    // Profile name "n", its ending zero, then compression method 1, where the standard defines
    // only 0. Real deflate data follow, so the method byte is the sole thing to object to.
    Bytes iccpMethodOne = {'n', 0, 1};
    const Bytes packedJunk = Deflate(Bytes(40, 7));
    iccpMethodOne.insert(iccpMethodOne.end(), packedJunk.begin(), packedJunk.end());
    // Integer division, so the last piece takes the remainder: 20 bytes would be cut into 6, 6 and
    // 8.
    const std::size_t third = idat.size() / 3;
    Bytes overLong = ihdr;
    // The palette limit is 256 entries of 3 bytes: 768 loads, 771 is one entry too many. In the
    // case with two PLTE chunks the second has those 771 bytes, so the load succeeds only if it is
    // ignored. The cut image declares 4 rows and supplies 3. The damaged stream keeps a valid zlib
    // header, and the low bits of its first 0xFF then name the reserved block type 3, which zlib
    // itself reports. The 1-bit RGB pixel needs 3 bits, so its row is a single byte.
    const ChunkCase cases[] = {
        {"plain", {{"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}}, nullptr},
        {"IHDR of 12 bytes", {{"IHDR", shortHeader}, {"IDAT", idat}, {"IEND", {}}}, "Damaged file!"},
        {"width 0", {{"IHDR", Ihdr(0, 3, 8, 0)}, {"IDAT", idat}, {"IEND", {}}}, "Image width is zero!"},
        {"height 0", {{"IHDR", Ihdr(4, 0, 8, 0)}, {"IDAT", idat}, {"IEND", {}}}, "Image height is zero!"},
        {"colour type 5", {{"IHDR", Ihdr(4, 3, 8, 5)}, {"IDAT", idat}, {"IEND", {}}}, "Invalid color type!"},
        {"depth 3", {{"IHDR", Ihdr(4, 3, 3, 0)}, {"IDAT", idat}, {"IEND", {}}}, "Invalid bit depth!"},
        {"palette at depth 16", {{"IHDR", Ihdr(4, 3, 16, 3)}, {"IDAT", idat}, {"IEND", {}}}, "Invalid bit depth!"},
        {"interlace 2", {{"IHDR", Ihdr(4, 3, 8, 0, 2)}, {"IDAT", idat}, {"IEND", {}}}, "Unknown interlace method!"},
        {"IHDR CRC", {{"IHDR", ihdr, true}, {"IDAT", idat}, {"IEND", {}}}, "CRC error!"},
        {"PLTE of 771 bytes",
         {{"IHDR", Ihdr(4, 3, 8, 3)}, {"PLTE", Bytes(771, 1)}, {"IDAT", idat}, {"IEND", {}}},
         "Invalid palette size!"},
        {"PLTE of 768 bytes", {{"IHDR", Ihdr(4, 3, 8, 3)}, {"PLTE", Bytes(768, 1)}, {"IDAT", idat}, {"IEND", {}}},
         nullptr},
        {"CRC of IDAT 2 of 3",
         {{"IHDR", ihdr},
          {"IDAT", Cut(idat, 0, third)},
          {"IDAT", Cut(idat, third, third), true},
          {"IDAT", Cut(idat, 2 * third, idat.size() - 2 * third)},
          {"IEND", {}}},
         "CRC error!"},
        {"IDAT in three, other chunks between",
         {{"IHDR", ihdr},
          {"IDAT", Cut(idat, 0, third)},
          {"teXt", Bytes(5, 'a')},
          {"IDAT", Cut(idat, third, third)},
          {"IDAT", Cut(idat, 2 * third, idat.size() - 2 * third)},
          {"IEND", {}}},
         nullptr},
        {"iCCP method 1", {{"IHDR", ihdr}, {"iCCP", iccpMethodOne}, {"IDAT", idat}, {"IEND", {}}},
         "Unknown profile compression method!"},
        {"iCCP name past the chunk", {{"IHDR", ihdr}, {"iCCP", Bytes(6, 'n')}, {"IDAT", idat}, {"IEND", {}}},
         "Damaged file!"},
        // Nothing of the picture is lost without IEND.
        {"no IEND", {{"IHDR", ihdr}, {"IDAT", idat}}, nullptr},
        {"no IDAT", {{"IHDR", ihdr}, {"IEND", {}}}, "Missing 'IDAT' chunk!"},
        {"no IHDR", {{"IDAT", idat}, {"IEND", {}}}, "Missing 'IHDR' chunk!"},
        {"chunk before IHDR", {{"abCD", Bytes(3, 0)}, {"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}}, nullptr},
        {"two PLTE, the first counts",
         {{"IHDR", Ihdr(4, 3, 8, 3)}, {"PLTE", Bytes(12, 9)}, {"PLTE", Bytes(771, 1)}, {"IDAT", idat}, {"IEND", {}}},
         nullptr},
        {"image data cut", {{"IHDR", Ihdr(4, 4, 8, 0)}, {"IDAT", idat}, {"IEND", {}}}, "Read error!"},
        {"damaged deflate data", {{"IHDR", ihdr}, {"IDAT", Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF}}, {"IEND", {}}},
         "invalid block type"},
        {"too large", {{"IHDR", Ihdr(300001, 1, 8, 0)}, {"IDAT", idat}, {"IEND", {}}}, "Image is too large!"},
        // Combinations the standard forbids still load; a 1-bit RGB row of
        // one pixel is shorter than the filter distance of 3 bytes.
        {"RGB at depth 1, Paeth",
         {{"IHDR", Ihdr(1, 2, 1, 2)}, {"IDAT", Deflate({4, 0xA0, 4, 0x40})}, {"IEND", {}}},
         nullptr},
        {"RGBA at depth 2, Sub",
         {{"IHDR", Ihdr(3, 1, 2, 6)}, {"IDAT", Deflate({1, 0x1B, 0x1B, 0x1B})}, {"IEND", {}}},
         nullptr},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = LoadWithFormat(BuildPng(c.chunks));
        // A null error text means that the case must load; a text means that it must fail with
        // precisely this message.
        EXPECT_EQ(loaded.ok, c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(loaded.error.toStdString(), c.error);
        }
    }
}

TEST(PngDecode, UnknownDepthsAreAReadErrorOfTheirOwn)
{
    // The header check lets no such depth through; the decoders refuse it
    // with their own text, which differs from the stream's "Read error!".
    const Bytes file = BuildPng({{"IHDR", Ihdr(4, 3, 8, 0)}, {"IDAT", Deflate(GreyRows(4, 3))}, {"IEND", {}}});
    QByteArray data = AsQByteArray(file);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    PngFileStruct png(&buffer);
    png.ReadChunks();
    // Overwritten after ReadChunks, when the header has already been accepted with depth 8.
    // Putting 3 into IHDR instead would end in "Invalid bit depth!" and never reach the decoder.
    png.bitDepth = 3;
    DataStorage::PixelPlane plane;
    try {
        png.DecodeReduced(plane, 1, nullptr);
        // Reached only when the decode did not throw; without it a silent success would pass the
        // test.
        ADD_FAILURE() << "decoded depth 3";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Read Error");
    }
}

TEST(PngDecode, ProfilesInflatingBeyond64MiBAreDropped)
{
    // A profile reference set beforehand shows what happened: a stream that
    // cannot be inflated within the cap, and inflated data that is no
    // profile, replace it by one that keeps its fault, for the load to drop
    // and say.
    const CMM::cProfile::ptr_t before(new CMM::cProfile);
    // The first size is 64 * 1048576 + 1 = 67108865, one byte past the cap. The second stays well
    // below it, so it inflates fully and fails later, on the header of the profile. Zeros pack to
    // about a thousandth, which keeps both files small.
    for (const auto& [size, fault] :
         {std::pair<std::size_t, const char*>{(std::size_t(64) << 20) + 1, "its data inflate past the limit of 67108864 bytes"},
          std::pair<std::size_t, const char*>{std::size_t(1) << 20, "no 'acsp' signature in the header"}}) {
        // Name "p", its ending zero and compression method 0, followed by the packed data.
        Bytes iccp = {'p', 0, 0};
        const Bytes packed = Deflate(Bytes(size, 0));
        iccp.insert(iccp.end(), packed.begin(), packed.end());
        const Bytes file =
            BuildPng({{"IHDR", Ihdr(4, 3, 8, 0)}, {"iCCP", iccp}, {"IDAT", Deflate(GreyRows(4, 3))}, {"IEND", {}}});
        QByteArray data = AsQByteArray(file);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        PngFileStruct png(&buffer);
        png.ReadChunks();
        // Starts as the shared reference object, so comparing pointers afterwards tells whether
        // ReadProfile replaced it.
        CMM::cProfile::ptr_t profile = before;
        png.ReadProfile(profile);
        EXPECT_NE(profile.get(), before.get()) << size;
        // Stops here on a null pointer, since the next line dereferences it.
        ASSERT_TRUE(profile) << size;
        EXPECT_EQ(profile->LoadFault(), QLatin1String(fault)) << size;
    }
}

TEST(PngDecode, LengthBeyondTheFileFailsBeforeAllocating)
{
    Bytes file = BuildPng({{"IHDR", Ihdr(4, 3, 8, 0)}, {"IDAT", Deflate(GreyRows(4, 3))}, {"IEND", {}}});
    // 0x7FFFFFFF is the longest chunk PNG allows, 0x80000000 turns negative in a signed 32-bit
    // integer, and 0xFFFFFFF0 wraps in unsigned sums: the data start at offset 41, and 41 +
    // 0xFFFFFFF0 is 25 in 32 bits, which would look like a place inside the file. 4000 is an
    // ordinary number that is merely past the end.
    for (std::uint32_t length : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u, 4000u}) {
        Bytes broken = file;
        // The IDAT length field.
        const std::size_t at = 8 + 25;
        // Offset 33 lies behind the signature (8) and the whole IHDR chunk (4 + 4 + 13 + 4). The
        // length is big-endian, so 4000 is written as 0, 0, 0x0F, 0xA0. A chunk's CRC does not
        // cover its length field and therefore needs no change.
        for (int i = 0; i < 4; ++i)
            broken[at + std::size_t(i)] = std::uint8_t(length >> (24 - 8 * i));
        const Loaded loaded = LoadWithFormat(broken);
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.error, "Damaged file!") << length;
    }
}

TEST(PngDecode, SignatureAndShortFiles)
{
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // One byte short of a signature is no PNG at all, whereas the full signature with nothing
    // behind it is a PNG without chunks and gets the message for the missing header.
    EXPECT_EQ(LoadWithFormat(Cut(signature, 0, 7)).error, "Bad File Format");
    EXPECT_EQ(LoadWithFormat(signature).error, "Missing 'IHDR' chunk!");
    Bytes ten = signature;
    // Two bytes are the start of a four-byte length field. Ending inside a field is a read error,
    // unlike ending exactly between chunks as in the case above.
    ten.insert(ten.end(), {0, 0});
    EXPECT_EQ(LoadWithFormat(ten).error, "Read error!");
}

TEST(PngDecode, EveryCutOfAFileFailsCleanly)
{
    // A small interlaced 4-bit palette image with tRNS and bKGD, so that the cuts fall into
    // several kinds of chunk and into different passes.
    LibpngImage image = RandomImage(9, 7, 4, 3, true, 77);
    AddChunks(image, Extra::TransparencyAndBackground, 77);
    image.iccProfile = {};
    const Bytes file = WriteWithLibpng(image);
    ASSERT_TRUE(LoadWithFormat(file).ok);
    // The walk ends at IEND without reading its CRC, and a file whose
    // image data are whole needs no IEND: only the other cuts fail.
    const std::size_t iend = file.size() - 12;
    for (std::size_t n : {iend, file.size() - 4, file.size() - 3, file.size() - 2, file.size() - 1})
        EXPECT_TRUE(LoadWithFormat(Cut(file, 0, n)).ok) << n;
    // Covers lengths up to size - 5; the last four are in the list above. The sum on the left
    // avoids an unsigned subtraction.
    for (std::size_t n = 0; n + 4 < file.size(); ++n) {
        if (n == iend)
            continue;
        const Bytes cut = Cut(file, 0, n);
        for (bool thumbnail : {false, true}) {
            const Loaded loaded = LoadWithFormat(cut, thumbnail);
            EXPECT_FALSE(loaded.ok) << n;
            // A failed load must also say why, so an empty message counts as an error here.
            EXPECT_FALSE(loaded.error.isEmpty()) << n;
        }
        QByteArray data = AsQByteArray(cut);
        QBuffer buffer(&data);
        FileFormatPNG format;
        QImage thumbnail;
        EXPECT_FALSE(format.LoadThumbnail(&buffer, thumbnail, 4, nullptr)) << n;
    }
}

TEST(PngDecode, CgBIFilesHoldRawDeflateAndBlueFirstPixels)
{
    // Two BGRA pixels per row, stored with Sub on the second row.
    const std::uint32_t w = 2, h = 2;
    // Each row is a filter byte and 8 pixel bytes. Row 0 is stored as it is; row 1 has filter 1,
    // so its second pixel is the sum with the first: 5 + 1, 6 + 2, 7 + 3, 8 + 4.
    Bytes raw = {0, 10, 20, 30, 40, 50, 60, 70, 80, 1, 1, 2, 3, 4, 5, 6, 7, 8};
    // The second argument of Deflate leaves off the zlib header and checksum, which is how CgBI
    // files store their image data. The marker chunk stands before IHDR, so the reader knows of it
    // before it inflates anything.
    const Bytes file = BuildPng({{"CgBI", {0x50, 0, 0x20, 0x02}},
                                 {"IHDR", Ihdr(w, h, 8, 6)},
                                 {"IDAT", Deflate(raw, true)},
                                 {"IEND", {}}});
    const Loaded loaded = LoadWithFormat(file);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    int channels = 0;
    const std::vector<std::uint16_t> got = PlaneSamples(loaded.plane, channels);
    // Row 1 unfilters against the stored order: 1+0, 2+0, 3+0, 4+0, then + the left pixel.
    const std::vector<std::uint16_t> expected = {30, 20, 10, 40, 70, 60, 50, 80, 3, 2, 1, 4, 10, 8, 6, 12};
    // Blue and red change places after unfiltering: stored 10, 20, 30, 40 becomes 30, 20, 10, 40.
    // The colours are not rescaled by alpha.
    EXPECT_EQ(got, expected);
    // Without CgBI the same data is no zlib stream.
    const Loaded plain = LoadWithFormat(BuildPng({{"IHDR", Ihdr(w, h, 8, 6)}, {"IDAT", Deflate(raw, true)},
                                                  {"IEND", {}}}));
    // The raw data are the same as above, so the marker alone decides whether they are read as
    // bare deflate.
    EXPECT_FALSE(plain.ok);
}

TEST(PngDecode, PaletteIndicesBeyondThePaletteAreOpaqueBlack)
{
    // Palette of 2 entries, tRNS of 1; the row indexes 0, 1, 2, 3.
    const Bytes rows = {0, 0x1B};
    // 0x1B is 00 01 10 11 in bits, the indices 0 to 3 at depth 2. The tRNS chunk holds three
    // alphas for a palette of two entries, and the third, 9, must not reach a pixel.
    const Bytes file = BuildPng({{"IHDR", Ihdr(4, 1, 2, 3)},
                                 {"PLTE", {10, 20, 30, 40, 50, 60}},
                                 {"tRNS", {128, 7, 9}},
                                 {"IDAT", Deflate(rows)},
                                 {"IEND", {}}});
    const Loaded loaded = LoadWithFormat(file);
    ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
    int channels = 0;
    const std::vector<std::uint16_t> got = PlaneSamples(loaded.plane, channels);
    // tRNS keeps two alphas (as many as entries); index 2 and 3 are black, opaque.
    const std::vector<std::uint16_t> expected = {10, 20, 30, 128, 40, 50, 60, 7, 0, 0, 0, 255, 0, 0, 0, 255};
    EXPECT_EQ(got, expected);
    // Without PLTE every pixel is opaque black.
    const Loaded bare = LoadWithFormat(BuildPng({{"IHDR", Ihdr(4, 1, 2, 3)}, {"IDAT", Deflate(rows)}, {"IEND", {}}}));
    // A missing palette is not an error: the load succeeds, with each index treated as lying
    // beyond the palette.
    ASSERT_TRUE(bare.ok);
    for (std::uint16_t v : PlaneSamples(bare.plane, channels))
        EXPECT_TRUE(v == 0 || v == 255);
}

// A black to white palette may be returned as a grey plane. A single unequal component, 254 in
// place of 255, or a cHRM chunk in the file keeps it in colour.
TEST(PngDecode, GreyRampPalettesDecodeAsGrey)
{
    // At 1 bit per pixel 0xB0 holds the indices 1, 0, 1, 1 in its upper half; the lower half is
    // padding.
    const Bytes rows = {0, 0xB0};
    struct Case {
        Bytes palette;
        bool withChrm;
        bool grey;
    } cases[] = {{{0, 0, 0, 255, 255, 255}, false, true},
                 {{0, 0, 0, 255, 255, 254}, false, false},
                 {{0, 0, 0, 255, 255, 255}, true, false}};
    // cHRM holds eight big-endian numbers, each 100000 times the coordinate: x and y of the white
    // point, then of red, green and blue. 31270 stands for 0.3127.
    Bytes chrm;
    for (std::uint32_t v : {31270u, 32900u, 64000u, 33000u, 21000u, 71000u, 15000u, 6000u})
        PutDword(chrm, v);
    for (const Case& c : cases) {
        std::vector<Chunk> chunks = {{"IHDR", Ihdr(4, 1, 1, 3)}, {"PLTE", c.palette}};
        if (c.withChrm)
            chunks.push_back({"cHRM", chrm});
        chunks.push_back({"IDAT", Deflate(rows)});
        chunks.push_back({"IEND", {}});
        const Loaded loaded = LoadWithFormat(BuildPng(chunks));
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.plane.hasChannel(ChannelId_Gray), c.grey);
        int channels = 0;
        const std::vector<std::uint16_t> got = PlaneSamples(loaded.plane, channels);
        // Pixel 0 has index 1 and pixel 1 has index 0, so the first samples are 255 and 0 in grey
        // and in colour alike; the changed palette differs in blue only.
        EXPECT_EQ(got[0], 255);
        EXPECT_EQ(got[std::size_t(channels)], 0);
    }
}

// Damage in these optional chunks costs at most their own effect, while a wrong CRC in IHDR or
// IDAT fails the load. A bad tRNS leaves the keyed pixel opaque; a bad bKGD leaves the key
// working.
TEST(PngDecode, DamagedTransparencyAndBackgroundAreIgnored)
{
    // Grey depth 2: samples 0, 1, 2, 3; tRNS grey 3.
    const Bytes rows = {0, 0x1B};
    const Bytes trns = {0, 3};
    struct Case {
        const char* name;
        std::vector<Chunk> extra;
        std::vector<std::uint16_t> last; // grey, alpha of the keyed pixel
        std::uint16_t firstAlpha;
    } cases[] = {
        {"keyed", {{"tRNS", trns}}, {255, 0}, 255},
        {"keyed with background", {{"tRNS", trns}, {"bKGD", {0, 1}}}, {255, 0}, 255},
        {"tRNS CRC wrong", {{"tRNS", trns, true}}, {255, 255}, 255},
        {"bKGD CRC wrong", {{"tRNS", trns}, {"bKGD", {0, 1}, true}}, {255, 0}, 255},
        {"bKGD of 3 bytes", {{"tRNS", trns}, {"bKGD", {0, 1, 0}}}, {255, 0}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Chunk> chunks = {{"IHDR", Ihdr(4, 1, 2, 0)}};
        chunks.insert(chunks.end(), c.extra.begin(), c.extra.end());
        chunks.push_back({"IDAT", Deflate(rows)});
        chunks.push_back({"IEND", {}});
        const Loaded loaded = LoadWithFormat(BuildPng(chunks));
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        int channels = 0;
        const std::vector<std::uint16_t> got = PlaneSamples(loaded.plane, channels);
        EXPECT_EQ(got[1], c.firstAlpha);
        // Four pixels of grey and alpha make 8 samples, so the last pixel starts at 6. Its sample
        // 3 widens to 255 and is the one the key matches.
        EXPECT_EQ(std::vector<std::uint16_t>(got.begin() + 6, got.end()), c.last);
    }
}

#ifdef PILLOW_RGBA_ORACLE
// Pillow's RGBA bytes of a file; empty when it refuses it or is missing.
Bytes PillowRgba(const Bytes& file)
{
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("in.png")));
    // Returning nothing makes the caller skip the comparison, so the tests still run on a machine
    // without Python.
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")) || !out.open(QIODevice::WriteOnly))
        return {};
    out.write(AsQByteArray(file));
    // Closed before the script starts, so that the buffered bytes are in the file when the other
    // process opens it.
    out.close();
    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PILLOW_RGBA_ORACLE), dir.path()});
    if (!oracle.waitForFinished(60000) || oracle.exitCode() != 0)
        return {};
    // The script prints four fields separated by spaces, the last being the pixels in hex. Another
    // count is taken as no answer.
    const QList<QByteArray> fields = oracle.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return {};
    const QByteArray rgba = QByteArray::fromHex(fields[3]);
    return Bytes(rgba.begin(), rgba.end());
}
#endif

TEST(PngDecode, KeyColoursAreMaskedToTheDepthAndStayTransparentUnderABackground)
{
    // tRNS values with bits above the depth, as some writers leave them:
    // decoders compare only the depth's bits. A bKGD chunk beside the key
    // changes nothing of the pixels. libpng is the oracle for every case,
    // Pillow where it compares keys of that depth.
    struct Case {
        const char* name;
        int depth, colorType;
        std::uint32_t width;
        Bytes raw; // one row, filter byte first
        Bytes trns, bkgd;
        std::vector<std::uint16_t> alphas;
        // Whether Pillow's result is compared as well. It is off for the 16-bit case, whose opaque
        // alpha of 65535 could not equal an 8-bit value anyway.
        bool pillow;
    } cases[] = {
        {"1-bit grey, key 0x00FF: every white pixel", 1, 0, 8, {0, 0xA5}, {0x00, 0xFF}, {0x00, 0x00},
         {0, 255, 0, 255, 255, 0, 255, 0}, true},
        {"2-bit grey, key 0xFF02", 2, 0, 4, {0, 0x1B}, {0xFF, 0x02}, {0x00, 0x03}, {255, 255, 0, 255}, false},
        {"4-bit grey, key 0x0F35", 4, 0, 4, {0, 0x05, 0x35}, {0x0F, 0x35}, {0x00, 0x01}, {255, 0, 255, 0}, false},
        {"8-bit grey, key 0x0180", 8, 0, 3, {0, 0x80, 0x10, 0x80}, {0x01, 0x80}, {0x00, 0x80}, {0, 255, 0}, true},
        {"8-bit RGB, key with high bytes", 8, 2, 2, {0, 0x10, 0x20, 0x30, 0x10, 0x20, 0x31},
         {0x01, 0x10, 0xFF, 0x20, 0x00, 0x30}, {0, 0, 0, 0, 0, 0}, {0, 255}, true},
        {"16-bit grey, key kept whole", 16, 0, 2, {0, 0x12, 0x34, 0x00, 0x34}, {0x12, 0x34}, {0x00, 0x00},
         {0, 65535}, false},
    };
    // Key 0xFF02 at depth 2 masks to 2, so of the samples 0, 1, 2, 3 the third turns transparent.
    // Key 0x0180 at depth 8 masks to 0x80. At 16 bits nothing is masked off: 0x0034 shares its low
    // byte with key 0x1234 and must stay opaque.
    for (const Case& c : cases)
        for (const bool background : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", with bKGD" : ""));
            std::vector<Chunk> chunks = {{"IHDR", Ihdr(c.width, 1, c.depth, c.colorType)}, {"tRNS", c.trns}};
            if (background)
                chunks.push_back({"bKGD", c.bkgd});
            chunks.push_back({"IDAT", Deflate(c.raw)});
            chunks.push_back({"IEND", {}});
            const Bytes file = BuildPng(chunks);
            for (const bool thumbnail : {false, true}) {
                const Loaded loaded = LoadWithFormat(file, thumbnail);
                ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
                int channels = 0;
                const std::vector<std::uint16_t> got = PlaneSamples(loaded.plane, channels);
                std::vector<std::uint16_t> alphas;
                // Alpha is the last channel of a pixel, so the walk starts at channels - 1, index
                // 1 for grey and 3 for RGB.
                for (std::size_t i = std::size_t(channels) - 1; i < got.size(); i += std::size_t(channels))
                    alphas.push_back(got[i]);
                EXPECT_EQ(alphas, c.alphas);
                // Compares the colours too: a transparent pixel has to keep its stored colour
                // instead of taking the background's.
                EXPECT_EQ(got, Expected(DecodeWithLibpng(file), channels));
            }
#ifdef PILLOW_RGBA_ORACLE
            if (c.pillow) {
                const Bytes pillow = PillowRgba(file);
                if (!pillow.empty()) {
                    std::vector<std::uint16_t> pillowAlphas;
                    // Pillow delivers RGBA for grey files as well, so alpha is at every fourth
                    // byte whatever the layout.
                    for (std::size_t i = 3; i < pillow.size(); i += 4)
                        pillowAlphas.push_back(pillow[i]);
                    EXPECT_EQ(pillowAlphas, c.alphas);
                }
            }
#endif
        }
}

TEST(PngDecode, FilterEdgeCases)
{
    // One RGB 8-bit row pair per filter; the second row's bytes are
    // filtered against the first (10, 20, 30, 40, 50, 60).
    struct Case {
        // Types 0 to 4 are the standard ones. 9 is not defined and is expected to act like 0,
        // leaving the bytes as stored.
        std::uint8_t filter;
        Bytes raw;
        Bytes expected;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {9, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {1, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 5, 7, 9}},
        {2, {1, 2, 3, 4, 5, 6}, {11, 22, 33, 44, 55, 66}},
        {3, {1, 2, 3, 4, 5, 6}, {6, 12, 18, 27, 36, 45}},
        // Paeth: left, up and upper-left give the predictions.
        {4, {1, 2, 3, 4, 5, 6}, {11, 22, 33, 44, 55, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.filter));
        // Row 0 is stored unfiltered, then comes the filter byte of row 1, and the case's six
        // bytes follow. For Average the fourth byte is 4 + (6 + 40) / 2 = 27, where 6 is the
        // decoded byte three places to the left. For Paeth it has left 11, up 40 and upper-left
        // 10; the estimate 41 is nearest to up, giving 4 + 40 = 44.
        Bytes raw = {0, 10, 20, 30, 40, 50, 60, c.filter};
        raw.insert(raw.end(), c.raw.begin(), c.raw.end());
        const Loaded loaded = LoadWithFormat(BuildPng({{"IHDR", Ihdr(2, 2, 8, 2)}, {"IDAT", Deflate(raw)}, {"IEND", {}}}));
        ASSERT_TRUE(loaded.ok);
        int channels = 0;
        const std::vector<std::uint16_t> got = PlaneSamples(loaded.plane, channels);
        // Row 1 starts at sample 8, after two RGBA pixels. The term i / 3 steps over the alpha
        // between the pixels: i = 3 reads sample 12.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(got[8 + i + i / 3], c.expected[i]) << i;
    }
    // Paeth with left 0, up 3 and upper-left 1 predicts up (a tie of up
    // and upper-left goes to up); Average of left 255 and up 254 is 254.
    struct Pair {
        Bytes raw;
        std::vector<std::uint16_t> secondRow;
    } pairs[] = {{{0, 1, 3, 4, 255, 0}, {0, 3}}, {{0, 0, 254, 3, 255, 0}, {255, 254}}};
    // In the first pair 255 + 1 wraps to 0, which becomes the left neighbour; the estimate 0 + 3 -
    // 1 = 2 is then equally far from 3 and 1. In the second the sum 255 + 254 = 509 must be formed
    // in more than 8 bits: halved it gives 254, while a sum wrapped to 253 would give 126.
    for (const Pair& pair : pairs) {
        const Loaded loaded =
            LoadWithFormat(BuildPng({{"IHDR", Ihdr(2, 2, 8, 0)}, {"IDAT", Deflate(pair.raw)}, {"IEND", {}}}));
        ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
        int channels = 0;
        const std::vector<std::uint16_t> got = PlaneSamples(loaded.plane, channels);
        // Grey and alpha alternate, so row 1 of this 2x2 image starts at sample 4 and its second
        // pixel is at 6.
        EXPECT_EQ(got[4], pair.secondRow[0]);
        EXPECT_EQ(got[6], pair.secondRow[1]);
    }
}

} // namespace
