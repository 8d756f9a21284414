// The TIFF file structure: the choice of the image directory, the decoding
// of its tags with every refusal and message, the checks that keep the
// readers' sizes bounded, the image summary, the basic metadata and the
// profile, on hand-made files in both byte orders; the raw values of every
// accepted file agree with what libtiff's tiffdump lists.

#include "TiffDirectoryBuilder.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "cmm/profile/Profile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using TiffTest::Field;
using TiffTest::Ifd;
using TiffTest::Num;
using TiffTest::Text;

namespace {

// TIFF tag ids. The enum is unscoped so that a name can be used directly as a field's tag and as
// an integer key into the values read from tiffdump.
enum Tag : std::uint16_t {
    NewSubfileType = 254,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    FillOrder = 266,
    Make = 271,
    StripOffsets = 273,
    Orientation = 274,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    ResolutionUnit = 296,
    Artist = 315,
    Predictor = 317,
    ColorMap = 320,
    TileWidth = 322,
    TileLength = 323,
    TileOffsets = 324,
    TileByteCounts = 325,
    ExtraSamples = 338,
    SampleFormat = 339,
    YCbCrSubSampling = 530,
    Copyright = 33432,
    TileDepth = 32998,
    InterColorProfile = 34675,
};

// Replaces a field in place or appends it, so a directory does not end up with two entries for one
// tag. That lets a case override a value of the base image.
Ifd& Set(Ifd& ifd, const Field& field)
{
    for (Field& f : ifd.fields)
        if (f.tag == field.tag) {
            f = field;
            return ifd;
        }
    ifd.fields.push_back(field);
    return ifd;
}

// A tag that is not present is no error; the directory then stays as it was.
Ifd& Drop(Ifd& ifd, std::uint16_t tag)
{
    std::erase_if(ifd.fields, [&](const Field& f) { return f.tag == tag; });
    return ifd;
}

// A valid 8-bit gray image in one strip.
Ifd Gray(std::uint32_t width = 17, std::uint32_t height = 9)
{
    // The strip starts at 8, just behind the 8-byte TIFF header, and its byte count is width *
    // height, 17 * 9 = 153 by default. The cases decode directories and not pixels, so the offset
    // needs no real image data behind it.
    return {{Num(ImageWidth, {width}), Num(ImageLength, {height}), Num(BitsPerSample, {8}, TiffTest::Short),
             Num(Compression, {1}, TiffTest::Short), Num(Photometric, {1}, TiffTest::Short),
             Num(StripOffsets, {8}), Num(SamplesPerPixel, {1}, TiffTest::Short), Num(RowsPerStrip, {height}),
             Num(StripByteCounts, {width * height})},
            {}};
}

// Takes the directory by value, so the base a case starts from is not changed. Dropping comes
// before setting: a tag named in both lists ends up present with the new value.
Ifd With(Ifd ifd, std::initializer_list<Field> fields, std::initializer_list<std::uint16_t> dropped = {})
{
    for (std::uint16_t tag : dropped)
        Drop(ifd, tag);
    for (const Field& f : fields)
        Set(ifd, f);
    return ifd;
}

// Stores the values as 16-bit shorts, the type TIFF prescribes for most of the small enumerated
// tags.
Field Shorts(std::uint16_t tag, std::vector<std::uint32_t> values)
{
    return Num(tag, std::move(values), TiffTest::Short);
}

// Keeps apart the two ways a file can fail: an exception with a message, or a plain false from
// ReadDirectories, where threw and decoded are both false.
struct Outcome {
    bool threw = false;
    QString message;
    bool decoded = false;
};

// Decodes the bytes and reports how that ended. The reader and the tree are handed back even after
// a failure, and the caller must delete the reader.
Outcome Decode(const QByteArray& bytes, TiffFileStruct*& tiff, QBuffer& buffer, QByteArray& storage,
               ContainerNodePtr& root)
{
    storage = bytes;
    // The buffer keeps a pointer to the storage, so the caller has to keep both alive for as long
    // as it uses the reader.
    buffer.setBuffer(&storage);
    buffer.open(QIODevice::ReadOnly);
    // Constructed outside the try block, so an exception from the constructor reaches the test
    // itself and is not recorded as a decoding result.
    tiff = new TiffFileStruct(&buffer);
    root = MakeNamedContainerNode("/");
    Outcome o;
    try {
        o.decoded = tiff->ReadDirectories(root);
    } catch (const FileFormatError& e) {
        o.threw = true;
        o.message = e.Message();
    }
    return o;
}

// Owns what one decoding needs.
struct Decoded {
    // Decode is called in the constructor's body because it fills the members by reference, and
    // they are all constructed by then.
    explicit Decoded(const QByteArray& bytes) { outcome = Decode(bytes, raw, buffer, storage, root); }
    // The reader goes first, while the buffer it was given still exists; the members are destroyed
    // after this body. The QBuffer member makes the struct impossible to copy, so the pointer has
    // one owner.
    ~Decoded() { delete raw; }
    TiffFileStruct& tiff() { return *raw; }
    TiffFileStruct* raw = nullptr;
    QBuffer buffer;
    QByteArray storage;
    ContainerNodePtr root;
    Outcome outcome;
};

QByteArray Build(const std::vector<Ifd>& chain, bool little)
{
    return TiffTest::TiffBuilder(little).Build(chain);
}

// Refused means that ReadDirectories returns false without an exception; Throws means a
// FileFormatError whose text is compared as well.
enum class Expect { Decoded, Refused, Throws };

// One file and what must come of it. The check runs only for decoded files, and may be null.
struct EdgeCase {
    const char* name;
    std::vector<Ifd> chain;
    Expect expect;
    const char* message; // for Throws
    std::function<void(const TiffFileStruct&)> check;
    // The chain index tiffdump must show the decoded values in; -1 when a
    // sub-directory is decoded, which tiffdump does not list.
    int directory = 0;
};

std::vector<EdgeCase> EdgeCases()
{
    // Most cases start from this 17 x 9 image and change one or a few tags, so the result can be
    // put down to those tags.
    const Ifd gray = Gray();
    // NewSubfileType 1 marks a reduced image, 0 a full-size one and 4 a mask. The images have
    // different widths, so the width alone tells which directory was chosen.
    Ifd reduced = With(gray, {Num(NewSubfileType, {1})});
    Ifd full = With(Gray(40, 3), {Num(NewSubfileType, {0})});
    Ifd parent = reduced;
    // The mask comes first and the full-size image second, so a reader that simply took the first
    // sub-directory would show a width of 5.
    parent.subIfds = {With(Gray(5, 3), {Num(NewSubfileType, {4})}), With(Gray(65, 1), {Num(NewSubfileType, {0})})};
    // 768 is 3 * 256: one red, green and blue value for each of the 256 indices of an 8-bit
    // palette.
    std::vector<std::uint32_t> map(768);
    for (std::uint32_t i = 0; i < 768; ++i)
        map[i] = i * 85 + 0x10000 * (i % 3); // the top bits are cut to 16
    // The rows go from the choice of directory through single tags to the layout of strips and
    // tiles. Layout cases turn on counts: 9 rows in strips of 2 need five strips, because the
    // ninth row starts a new one, so five offsets are accepted and four refused. Planar RGB in
    // single strips needs one offset for each of its three planes.
    return {
        {"only a reduced directory: IFD0 is the fallback", {reduced}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.imageWidth, 17u); }},
        {"reduced IFD0 with a full-size sub-directory", {parent}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // 65 is the full-size sub-directory; 17 would be the reduced parent and 5 the mask.
             EXPECT_EQ(t.imageWidth, 65u);
             EXPECT_EQ(t.imageLength, 1u);
         },
         -1},
        {"IFD0 without NewSubfileType is passed over", {gray, full}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.imageWidth, 40u); }, 1},
        {"mask directory first, full-size second", {With(Gray(3, 3), {Num(NewSubfileType, {4})}), full},
         Expect::Decoded, nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.imageWidth, 40u); }, 1},
        {"compression 32946 is stored", {With(gray, {Shorts(Compression, {32946})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.compression, 32946u); }},
        {"compression LZMA", {With(gray, {Shorts(Compression, {34925})})}, Expect::Throws,
         "Unsupported compression: LZMA", nullptr},
        {"compression 9", {With(gray, {Shorts(Compression, {9})})}, Expect::Throws, "Unsupported compression: 9",
         nullptr},
        {"compression 0", {With(gray, {Shorts(Compression, {0})})}, Expect::Throws, "Unsupported compression: 0",
         nullptr},
        {"compression PixarLog", {With(gray, {Shorts(Compression, {32909})})}, Expect::Throws,
         "Unsupported compression: PixarLog", nullptr},
        {"bits 0", {With(gray, {Shorts(BitsPerSample, {0})})}, Expect::Throws, "Invalid bit depth!", nullptr},
        {"bits 65", {With(gray, {Shorts(BitsPerSample, {65})})}, Expect::Throws, "Invalid bit depth!", nullptr},
        {"bits per sample: the first value counts",
         {With(gray, {Shorts(BitsPerSample, {12, 8, 8}), Shorts(SamplesPerPixel, {3}), Shorts(Photometric, {2})})},
         Expect::Decoded, nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.bitsPerSample, 12u); }},
        {"width zero", {With(gray, {Num(ImageWidth, {0})})}, Expect::Throws, "Image width is zero!", nullptr},
        {"width absent", {With(gray, {}, {ImageWidth})}, Expect::Throws, "Image width is zero!", nullptr},
        {"length absent", {With(gray, {}, {ImageLength})}, Expect::Throws, "Image height is zero!", nullptr},
        {"YCbCr at 16 bits", {With(gray, {Shorts(Photometric, {6}), Shorts(BitsPerSample, {16})})}, Expect::Refused,
         nullptr, nullptr},
        {"YCbCr at 8 bits", {With(gray, {Shorts(Photometric, {6}), Shorts(SamplesPerPixel, {3})})}, Expect::Decoded,
         nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.photometric, 6u); }},
        {"photometric 7", {With(gray, {Shorts(Photometric, {7})})}, Expect::Refused, nullptr, nullptr},
        {"no photometric, 4 samples, alpha",
         {With(gray, {Shorts(SamplesPerPixel, {4}), Shorts(ExtraSamples, {2})}, {Photometric})}, Expect::Decoded,
         nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.photometric, 2u); }},
        {"no photometric, 4 samples", {With(gray, {Shorts(SamplesPerPixel, {4})}, {Photometric})}, Expect::Decoded,
         nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.photometric, 5u); }},
        {"no photometric, 3 samples", {With(gray, {Shorts(SamplesPerPixel, {3})}, {Photometric})}, Expect::Decoded,
         nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.photometric, 2u); }},
        {"no photometric, 1 sample with a colour map", {With(gray, {Shorts(ColorMap, map)}, {Photometric})},
         Expect::Decoded, nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.photometric, 3u); }},
        {"no photometric, 1 sample", {With(gray, {}, {Photometric})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.photometric, 0u); }},
        {"no photometric, 2 samples without extra samples",
         {With(gray, {Shorts(SamplesPerPixel, {2})}, {Photometric})}, Expect::Refused, nullptr, nullptr},
        {"no photometric, 2 samples with alpha",
         {With(gray, {Shorts(SamplesPerPixel, {2}), Shorts(ExtraSamples, {1})}, {Photometric})}, Expect::Decoded,
         nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.photometric, 0u); }},
        {"no photometric, 5 samples", {With(gray, {Shorts(SamplesPerPixel, {5})}, {Photometric})}, Expect::Refused,
         nullptr, nullptr},
        {"subsampling 1, 2", {With(gray, {Shorts(YCbCrSubSampling, {1, 2})})}, Expect::Refused, nullptr, nullptr},
        {"subsampling 4, 2", {With(gray, {Shorts(YCbCrSubSampling, {4, 2})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // The factors arrive as horizontal, then vertical. TIFF allows 1, 2 and 4 with the
             // vertical factor not above the horizontal one, which is why 1, 2 and 3, 3 are
             // refused in the cases around this one.
             EXPECT_EQ(t.ycbcrSubsamplingH, 4);
             EXPECT_EQ(t.ycbcrSubsamplingV, 2);
         }},
        {"subsampling 3, 3", {With(gray, {Shorts(YCbCrSubSampling, {3, 3})})}, Expect::Refused, nullptr, nullptr},
        {"subsampling with one value", {With(gray, {Shorts(YCbCrSubSampling, {2})})}, Expect::Refused, nullptr,
         nullptr},
        {"extra samples 2, 0, 5", {With(gray, {Shorts(ExtraSamples, {2, 0, 5}), Shorts(SamplesPerPixel, {4})})},
         Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.extraSamples, (std::vector<std::uint32_t>{2, 0})); }},
        {"colour map of 768 values", {With(gray, {Shorts(ColorMap, map), Shorts(Photometric, {3})})}, Expect::Decoded,
         nullptr,
         [](const TiffFileStruct& t) {
             // The tag lists all reds, then all greens, then all blues. Green of entry 1 is
             // therefore value 256 + 1 = 257, and blue of entry 255 is value 512 + 255 = 767, or
             // 65195 once multiplied by 85.
             ASSERT_EQ(t.colorMap.size(), 256u);
             EXPECT_EQ(t.colorMap[1].red, 85);
             EXPECT_EQ(t.colorMap[1].green, (257 * 85) & 0xFFFF);
             EXPECT_EQ(t.colorMap[255].blue, 767 * 85);
         }},
        {"colour map of 2 values", {With(gray, {Shorts(ColorMap, {7, 9})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_TRUE(t.colorMap.empty()); }},
        {"colour map of 5 values", {With(gray, {Shorts(ColorMap, {1, 2, 3, 4, 5})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // The number of entries is the count divided by three, rounded down. Five values make
             // one entry with red, green and blue at positions 0, 1 and 2, and the last two are
             // left over; two values make no entry.
             ASSERT_EQ(t.colorMap.size(), 1u);
             EXPECT_EQ(t.colorMap[0].red, 1);
             EXPECT_EQ(t.colorMap[0].green, 2);
             EXPECT_EQ(t.colorMap[0].blue, 3);
         }},
        {"fill order 3", {With(gray, {Shorts(FillOrder, {3})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.fillOrder, 1u); }},
        {"fill order 2", {With(gray, {Shorts(FillOrder, {2})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.fillOrder, 2u); }},
        {"orientation 9 is ignored, 6 kept",
         {With(gray, {Shorts(Orientation, {9})}), With(Gray(), {Shorts(Orientation, {6})})}, Expect::Decoded,
         nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.orientation, 1u); }},
        {"orientation 6", {With(gray, {Shorts(Orientation, {6})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.orientation, 6u); }},
        {"values outside their sets are ignored",
         {With(gray, {Shorts(Predictor, {4}), Shorts(PlanarConfiguration, {3}), Shorts(SampleFormat, {7}),
                      Shorts(ResolutionUnit, {4})})},
         Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // Each unknown value leaves the field at its TIFF default: no predictor, interleaved
             // samples, unsigned integers and inches. The file is still accepted.
             EXPECT_EQ(t.predictor, 1u);
             EXPECT_EQ(t.planarConfig, 1u);
             EXPECT_EQ(t.sampleFormat, 1u);
             EXPECT_EQ(t.resolutionUnit, 2);
         }},
        {"predictor 3 and sample format 3 are stored",
         {With(gray, {Shorts(Predictor, {3}), Shorts(SampleFormat, {3}), Shorts(BitsPerSample, {32})})},
         Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // Floating-point prediction and floating-point samples belong together, so the case
             // also sets 32 bits.
             EXPECT_EQ(t.predictor, 3u);
             EXPECT_EQ(t.sampleFormat, 3u);
         }},
        {"resolution", {With(gray, {Num(XResolution, {300, 1}, TiffTest::Rational),
                                    Num(YResolution, {1, 4}, TiffTest::Rational), Shorts(ResolutionUnit, {3})})},
         Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // A rational is a numerator followed by a denominator, so 1, 4 reads as 0.25. Unit 3
             // is the centimetre, and the numbers are kept as stored, not converted to inches.
             EXPECT_DOUBLE_EQ(t.xResolution, 300.0);
             EXPECT_DOUBLE_EQ(t.yResolution, 0.25);
             EXPECT_EQ(t.resolutionUnit, 3);
         }},
        {"no offsets", {With(gray, {}, {StripOffsets})}, Expect::Refused, nullptr, nullptr},
        {"tile offsets without tile sizes are strip offsets",
         {With(gray, {Num(TileOffsets, {8}), Num(TileByteCounts, {153})}, {StripOffsets, StripByteCounts})},
         Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // Without a tile width and length the image counts as stripped, and the tile offsets
             // fill the same list that strip offsets would.
             EXPECT_FALSE(t.tiled);
             EXPECT_EQ(t.blockOffsets, (std::vector<std::uint32_t>{8}));
         }},
        {"rows per strip 0 is the image length", {With(gray, {Num(RowsPerStrip, {0})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.rowsPerStrip, 9u); }},
        {"rows per strip absent", {With(gray, {}, {RowsPerStrip})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) { EXPECT_EQ(t.rowsPerStrip, 9u); }},
        {"rows per strip 2^32 - 1 is one strip", {With(gray, {Num(RowsPerStrip, {0xFFFFFFFFu})})}, Expect::Decoded,
         nullptr,
         [](const TiffFileStruct& t) {
             // 2^32 - 1 is the default that TIFF gives for this tag. Cutting it to the 9 rows of
             // the image leaves one strip, and later sizes are worked out from 9 and not from the
             // huge number.
             EXPECT_EQ(t.rowsPerStrip, 9u);
             EXPECT_EQ(t.StripsPerImage(), 1);
         }},
        {"strips of 2 rows, 5 offsets", {With(gray, {Num(RowsPerStrip, {2}), Num(StripOffsets, {8, 9, 10, 11, 12})})},
         Expect::Decoded, nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.BlocksRead(), 5); }},
        {"strips of 2 rows, 4 offsets", {With(gray, {Num(RowsPerStrip, {2}), Num(StripOffsets, {8, 9, 10, 11})})},
         Expect::Refused, nullptr, nullptr},
        {"planar RGB needs three planes of strips",
         {With(gray, {Shorts(Photometric, {2}), Shorts(SamplesPerPixel, {3}), Shorts(PlanarConfiguration, {2}),
                      Num(StripOffsets, {8, 9})})},
         Expect::Refused, nullptr, nullptr},
        {"planar RGB with three planes",
         {With(gray, {Shorts(Photometric, {2}), Shorts(SamplesPerPixel, {3}), Shorts(PlanarConfiguration, {2}),
                      Num(StripOffsets, {8, 9, 10})})},
         Expect::Decoded, nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.PlanesRead(), 3u); }},
        {"RGB with one sample", {With(gray, {Shorts(Photometric, {2})})}, Expect::Refused, nullptr, nullptr},
        {"CMYK with three samples", {With(gray, {Shorts(Photometric, {5}), Shorts(SamplesPerPixel, {3})})},
         Expect::Refused, nullptr, nullptr},
        {"gray with alpha needs two samples", {With(gray, {Shorts(ExtraSamples, {2})})}, Expect::Refused, nullptr,
         nullptr},
        {"planar palette with alpha needs a second plane",
         {With(gray, {Shorts(Photometric, {3}), Shorts(ColorMap, map), Shorts(ExtraSamples, {2}),
                      Shorts(PlanarConfiguration, {2})})},
         Expect::Refused, nullptr, nullptr},
        {"planar palette with alpha and two planes",
         {With(gray, {Shorts(Photometric, {3}), Shorts(ColorMap, map), Shorts(ExtraSamples, {2}),
                      Shorts(PlanarConfiguration, {2}), Shorts(SamplesPerPixel, {2}), Num(StripOffsets, {8, 9})})},
         Expect::Decoded, nullptr, [](const TiffFileStruct& t) { EXPECT_EQ(t.SlotCount(), 2u); }},
        {"samples per pixel 0", {With(gray, {Shorts(SamplesPerPixel, {0})})}, Expect::Refused, nullptr, nullptr},
        {"width 2^29 + 1", {With(gray, {Num(ImageWidth, {(1u << 29) + 1})})}, Expect::Refused, nullptr, nullptr},
        {"height beyond the image limit", {With(Gray(1, 1), {Num(ImageLength, {300001})})}, Expect::Refused, nullptr,
         nullptr},
        {"a raw row beyond 2^31 bytes",
         {With(Gray(300000, 1), {Shorts(SamplesPerPixel, {1000}), Shorts(BitsPerSample, {64})})}, Expect::Refused,
         nullptr, nullptr},
        {"tiles of 16 over 17 x 9", {With(gray, {Num(TileWidth, {16}), Num(TileLength, {16}),
                                                 Num(TileOffsets, {8, 9}), Num(TileByteCounts, {256, 256})},
                                          {StripOffsets, StripByteCounts, RowsPerStrip})},
         Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // 17 columns need two tiles of 16 and 9 rows need one, which matches the two offsets.
             // A tile is stored whole, so it takes 16 * 16 = 256 bytes even where it reaches past
             // the image.
             EXPECT_TRUE(t.tiled);
             EXPECT_EQ(t.TilesAcross(), 2);
             EXPECT_EQ(t.TilesDown(), 1);
             EXPECT_EQ(t.tileDepth, 1u);
             EXPECT_EQ(t.RawTileBytes(), 256);
         }},
        {"one tile offset for two tiles", {With(gray, {Num(TileWidth, {16}), Num(TileLength, {16}),
                                                       Num(TileOffsets, {8})},
                                                {StripOffsets, StripByteCounts})},
         Expect::Refused, nullptr, nullptr},
        {"tiles of 0", {With(gray, {Num(TileWidth, {0}), Num(TileLength, {16}), Num(TileOffsets, {8, 9})},
                             {StripOffsets})},
         Expect::Refused, nullptr, nullptr},
        {"tiles of 8", {With(gray, {Num(TileWidth, {8}), Num(TileLength, {8}), Num(TileOffsets, {8, 9, 10})},
                             {StripOffsets})},
         Expect::Refused, nullptr, nullptr},
        {"tile depth 0", {With(gray, {Num(TileWidth, {32}), Num(TileLength, {16}), Num(TileDepth, {0}),
                                      Num(TileOffsets, {8})},
                               {StripOffsets})},
         Expect::Refused, nullptr, nullptr},
        {"tile width alone is not tiling", {With(gray, {Num(TileWidth, {8})})}, Expect::Decoded, nullptr,
         [](const TiffFileStruct& t) {
             // Tiling needs both sizes. The lone width is reset to 0, so its value of 8, which is
             // refused when a length goes with it, does no harm here.
             EXPECT_FALSE(t.tiled);
             EXPECT_EQ(t.tileWidth, 0u);
         }},
        {"tiles larger than the image limit", {With(gray, {Num(TileWidth, {1u << 20}), Num(TileLength, {16}),
                                                           Num(TileOffsets, {8})},
                                                    {StripOffsets})},
         Expect::Refused, nullptr, nullptr},
    };
}

// Gives an empty string when the program is not installed, and the test then leaves out the
// comparison with tiffdump.
QString Tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// tiffdump's entries of one directory: tag id to its listed values.
std::map<int, std::vector<std::uint64_t>> DumpDirectory(const QString& tiffdump, const QString& file, int directory)
{
    // If the tool does not start, there is no output and the map comes back empty, which the
    // caller treats as a failure.
    QProcess p;
    p.start(tiffdump, {file});
    p.waitForFinished(30000);
    const QString dump = QString::fromLatin1(p.readAllStandardOutput());
    QRegularExpression dirLine(QStringLiteral("^Directory (\\d+):"));
    // An entry reads like "ImageWidth (256) LONG (4) 1<17>": the first capture is the tag id and
    // the fourth the text between the angle brackets. The type number and the count are matched
    // but not used.
    QRegularExpression entryLine(QStringLiteral("\\((\\d+)\\) [A-Z0-9_]+ \\((\\d+)\\) (\\d+)<([^>]*)>"));
    std::map<int, std::vector<std::uint64_t>> entries;
    // No directory has the number -1, so lines ahead of the first "Directory" heading are skipped.
    int current = -1;
    for (const QString& line : dump.split('\n')) {
        if (auto m = dirLine.match(line); m.hasMatch()) {
            current = m.captured(1).toInt();
            continue;
        }
        auto m = entryLine.match(line);
        if (!m.hasMatch() || current != directory)
            continue;
        // Text that is not a whole number turns into 0 here. The test looks up integer tags only,
        // so rationals and strings do not matter.
        std::vector<std::uint64_t> values;
        for (const QString& v : m.captured(4).split(' ', Qt::SkipEmptyParts))
            values.push_back(v.toULongLong());
        entries[m.captured(1).toInt()] = values;
    }
    return entries;
}

// The parameter is true for little-endian files and false for big-endian ones.
class TiffStructEdge : public ::testing::TestWithParam<bool> {};

// Each case is built in the byte order under test, decoded and held against its expectation. A
// decoded top-level directory is then written to disk and compared with tiffdump's listing, which
// gives a second opinion that does not rest on our own reader.
TEST_P(TiffStructEdge, EveryCaseDecodesAsSpecifiedAndAgreesWithTiffdump)
{
    const bool little = GetParam();
    const QString tiffdump = Tool("tiffdump");
    QTemporaryDir dir;
    // Counts the cases that got as far as the end of the tiffdump comparison, for the check after
    // the loop.
    int compared = 0;
    for (const EdgeCase& c : EdgeCases()) {
        // Adds the case's name to any failure message raised during this pass.
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Build(c.chain, little);
        // ILVEX_TIFF_SEEDS=<folder> writes every case as a fuzz seed.
        if (const QString seeds = qEnvironmentVariable("ILVEX_TIFF_SEEDS"); !seeds.isEmpty()) {
            // The name is the SHA-1 of the contents, so a repeated run writes the same files again
            // and does not pile up copies.
            QFile seed(QDir(seeds).filePath(
                QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())));
            if (seed.open(QIODevice::WriteOnly))
                seed.write(bytes);
        }
        Decoded d(bytes);
        // Inside the switch, continue moves on to the next case, since a failed file has no values
        // to compare. Only the decoded branch breaks out and goes on to tiffdump.
        switch (c.expect) {
        case Expect::Throws:
            // EXPECT lets the remaining cases run after a mismatch. The ASSERT lines further down
            // end the whole test, because the code after them uses the decoded values.
            EXPECT_TRUE(d.outcome.threw);
            EXPECT_EQ(d.outcome.message, QString::fromLatin1(c.message));
            continue;
        case Expect::Refused:
            EXPECT_FALSE(d.outcome.threw) << d.outcome.message.toStdString();
            EXPECT_FALSE(d.outcome.decoded);
            continue;
        case Expect::Decoded:
            ASSERT_FALSE(d.outcome.threw) << d.outcome.message.toStdString();
            ASSERT_TRUE(d.outcome.decoded);
            EXPECT_EQ(d.tiff().ByteOrder(), little ? BaseReadWrite::LittleEndian : BaseReadWrite::BigEndian);
            // Decoding a directory must leave the block counter at the start, before any strip or
            // tile is read.
            EXPECT_EQ(d.tiff().nextBlock, 0u);
            // Calling an empty std::function would throw, so a case may leave its check out.
            if (c.check)
                c.check(d.tiff());
            break;
        }
        // Sub-directories carry -1, as there is no listing to hold them against.
        if (tiffdump.isEmpty() || c.directory < 0)
            continue;
        // One file name serves all cases, so opening it must truncate; otherwise the tail of a
        // longer case would remain behind a shorter one.
        const QString file = dir.filePath("case.tif");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing writes out what is still buffered before the other process opens the file.
        f.close();
        const auto dump = DumpDirectory(tiffdump, file, c.directory);
        // An empty map means that the tool failed or that its lines no longer fit the patterns,
        // and must not pass for agreement.
        ASSERT_FALSE(dump.empty());
        const TiffFileStruct& t = d.tiff();
        // at() throws when a tag is missing. Width and length stand in each case that decodes; the
        // other tags may be absent and are looked for first.
        const auto first = [&](int tag) { return dump.at(tag).at(0); };
        EXPECT_EQ(t.imageWidth, first(ImageWidth));
        EXPECT_EQ(t.imageLength, first(ImageLength));
        if (dump.count(BitsPerSample)) {
            EXPECT_EQ(t.bitsPerSample, first(BitsPerSample));
        }
        if (dump.count(SamplesPerPixel)) {
            EXPECT_EQ(t.samplesPerPixel, first(SamplesPerPixel));
        }
        if (dump.count(Compression)) {
            EXPECT_EQ(t.compression, first(Compression));
        }
        // Some cases leave this tag out and the reader works a value out from the samples, so
        // there is nothing in the dump to compare it with.
        if (dump.count(Photometric)) {
            EXPECT_EQ(t.photometric, first(Photometric));
        }
        // The condition is (tiled or no strip offsets). The second half is for the stripped image
        // whose offsets stand in the tile tag.
        const int offsets = t.tiled || !dump.count(StripOffsets) ? TileOffsets : StripOffsets;
        // Widened to 64 bits to match the type of the listed values; vectors of different element
        // types cannot be compared.
        std::vector<std::uint64_t> ours(t.blockOffsets.begin(), t.blockOffsets.end());
        EXPECT_EQ(ours, dump.at(offsets));
        if (t.tiled) {
            EXPECT_EQ(t.tileWidth, first(TileWidth));
            EXPECT_EQ(t.tileLength, first(TileLength));
        }
        ++compared;
    }
    if (!tiffdump.isEmpty()) {
        // Guards against a comparison that passes because nearly all cases were skipped.
        EXPECT_GT(compared, 20);
    }
}

// Runs the test once for each byte order and names the runs after the two marks that open a TIFF
// file.
INSTANTIATE_TEST_SUITE_P(ByteOrders, TiffStructEdge, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "II" : "MM"; });

// A thumbnail directory decoded after the main one starts from the defaults:
// the main image's alpha, colour map and tiling do not leak into it.
TEST(TiffStruct, LaterDirectoryStartsFromDefaults)
{
    // Sets values that differ from the defaults, so a leftover would show: one alpha sample, fill
    // order 2 and tiles. Two tiles of 32 x 16 cover the 64 x 16 image exactly.
    Ifd main = With(Gray(64, 16), {Shorts(Photometric, {2}), Shorts(SamplesPerPixel, {4}), Shorts(ExtraSamples, {2}),
                                   Num(TileWidth, {32}), Num(TileLength, {16}), Num(TileOffsets, {8, 9}),
                                   Shorts(FillOrder, {2}), Num(XResolution, {150, 1}, TiffTest::Rational)},
                    {StripOffsets, StripByteCounts});
    // Names no extra samples, tiles, fill order, orientation or resolution, so what the reader
    // reports for those cannot come from this directory.
    Ifd thumb = With(Gray(8, 4), {Shorts(Photometric, {2}), Shorts(SamplesPerPixel, {3}), Num(NewSubfileType, {1})});
    // The type 0 makes the first directory the one ReadDirectories picks; the thumbnail stays in
    // the tree as /TMP/IFD1.
    Decoded d(Build({With(main, {Num(NewSubfileType, {0})}), thumb}, true));
    ASSERT_TRUE(d.outcome.decoded);
    TiffFileStruct& t = d.tiff();
    // Confirms that the main image did set these fields. Without this, finding them cleared later
    // would prove nothing.
    EXPECT_EQ(t.extraSamples.size(), 1u);
    EXPECT_TRUE(t.tiled);
    t.nextBlock = 5;
    // The second argument is the orientation used when the directory has no tag of its own, which
    // is why 3 is expected below and not the default of 1.
    ASSERT_TRUE(t.DecodeDirectory(GetContainerByPath(d.root, "/TMP/IFD1"), 3));
    EXPECT_TRUE(t.extraSamples.empty());
    EXPECT_FALSE(t.tiled);
    EXPECT_EQ(t.tileWidth, 0u);
    EXPECT_EQ(t.fillOrder, 1u);
    EXPECT_EQ(t.orientation, 3u);
    EXPECT_EQ(t.imageWidth, 8u);
    // Resolutions are kept when the later directory has none.
    EXPECT_DOUBLE_EQ(t.xResolution, 150.0);
    // A directory that does not exist is refused before anything changes.
    EXPECT_FALSE(t.DecodeDirectory(GetContainerByPath(d.root, "/TMP/IFD7"), 1));
    EXPECT_EQ(t.imageWidth, 8u);
}

// A missing device is a caller's mistake and throws from the constructor. A file that is too short
// or has no directory is ordinary bad input, and ReadDirectories just returns false.
TEST(TiffStruct, NullDeviceAndUnreadableHeader)
{
    try {
        TiffFileStruct t(nullptr);
        ADD_FAILURE() << "constructed on a null device";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not create TiffFileStruct!"));
    }
    // The three inputs are an empty file, a header cut after three bytes, and a full header whose
    // directory offset 8 is the end of the file. The last needs its length spelled out, as the
    // text contains zero bytes.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("II*"), QByteArray("II*\0\x08\0\0\0", 8)}) {
        Decoded d(bytes);
        EXPECT_FALSE(d.outcome.threw);
        EXPECT_FALSE(d.outcome.decoded);
    }
}

// The sides are those expected for display, not those stored in the file.
struct InfoCase {
    std::uint32_t orientation;
    int width, height;
};

// Orientations 5 to 8 swap rows and columns and 1 to 4 do not. The cases take both ends of each
// range, so a limit that is off by one shows up.
TEST(TiffStruct, ImageInfoTurnsSidesForTransposingOrientations)
{
    for (const InfoCase& c : {InfoCase{1, 300, 200}, InfoCase{4, 300, 200}, InfoCase{5, 200, 300},
                              InfoCase{8, 200, 300}}) {
        QByteArray bytes = Build({With(Gray(300, 200), {Shorts(Orientation, {c.orientation}),
                                                        Shorts(Photometric, {5}), Shorts(SamplesPerPixel, {4}),
                                                        Shorts(BitsPerSample, {16, 16, 16, 16})})},
                                 false);
        // GetImageInfo is called on a fresh reader without ReadDirectories before it, so it has to
        // find and decode the directory by itself.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct t(&buffer);
        ImageInfo info;
        ASSERT_TRUE(t.GetImageInfo(info));
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.bitsPerSample, 16);
        EXPECT_EQ(info.channels, 4);
        // The same id that ColorSpaceId gives for photometric 5 with four samples.
        EXPECT_EQ(info.colorModel, 3);
    }
}

// Sets the fields directly and calls ColorSpaceId, with no file involved, so that combinations can
// be tried without building a directory for each.
TEST(TiffStruct, ColourSpaceIds)
{
    struct Row {
        std::uint32_t photometric, samples, compression;
        int id;
    };
    // 0 stands for combinations without a colour space. The sample count matters for 32844: one
    // sample gives 1, three give 2. For YCbCr, photometric 6, the compression decides: stored, LZW
    // and JPEG data give 2, while Deflate (8) and PackBits (32773) give 0.
    const Row rows[] = {{0, 1, 1, 1},     {1, 1, 1, 1},     {4, 1, 1, 1},  {2, 3, 1, 2},     {3, 1, 1, 2},
                        {32845, 3, 1, 2}, {5, 4, 1, 3},     {8, 3, 1, 4},  {32844, 1, 1, 1}, {32844, 3, 1, 2},
                        {6, 3, 1, 2},     {6, 3, 7, 2},     {6, 3, 5, 2},  {6, 3, 8, 0},     {6, 3, 32773, 0},
                        {9, 3, 1, 0},     {10, 3, 1, 0},    {32803, 1, 1, 0}};
    // The constructor wants a device that is not null, and an unopened empty buffer is enough
    // because nothing is read from it.
    QBuffer buffer;
    TiffFileStruct t(&buffer);
    // YCbCr without JPEG converts 8-bit samples only.
    t.bitsPerSample = 8;
    for (const Row& r : rows) {
        t.photometric = r.photometric;
        t.samplesPerPixel = r.samples;
        t.compression = r.compression;
        EXPECT_EQ(t.ColorSpaceId(), r.id) << r.photometric << " " << r.compression;
    }
}

TEST(TiffStruct, StdInfoAndFileHints)
{
    // The maker's name has spaces around it and a zero byte at the end, and the length 9 keeps
    // that byte in the field. Orientation 6 would swap the displayed sides, so it shows which
    // sides are reported.
    Ifd ifd = With(Gray(300, 200), {Text(Make, QByteArray("  Maker \0", 9)), Text(Artist, "Ann"),
                                    Num(XResolution, {600, 2}, TiffTest::Rational),
                                    Num(YResolution, {100, 1}, TiffTest::Rational), Shorts(ResolutionUnit, {3}),
                                    Shorts(Orientation, {6})});
    Decoded d(Build({ifd}, true));
    ASSERT_TRUE(d.outcome.decoded);
    // Adds the "STD" container to the tree that decoding filled, so it must run after
    // ReadDirectories and before the lookups below.
    d.tiff().ReadStdInfo(d.root);
    const ContainerNodePtr std = GetChildContainer(d.root, "STD");
    const auto value = [&](const char* name) { return GetDataNodeValue(GetChildData(std, name), 0); };
    EXPECT_EQ(value("Make").toString(), QStringLiteral("Maker"));
    EXPECT_EQ(value("Author").toString(), QStringLiteral("Ann"));
    // A tag the file lacks gives an invalid value and not an empty string, so a caller can tell
    // missing from blank.
    EXPECT_FALSE(value("Model").isValid());
    EXPECT_FALSE(value("Copyright").isValid());
    // 600 / 2 = 300. The number stays as it is next to unit 3, with no conversion from centimetres
    // to inches.
    EXPECT_DOUBLE_EQ(value("XResolution").toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(value("YResolution").toDouble(), 100.0);
    EXPECT_EQ(value("ResolutionUnit").toInt(), 3);
    // The stored sides, not the displayed ones.
    EXPECT_EQ(value("Width").toUInt(), 300u);
    EXPECT_EQ(value("Height").toUInt(), 200u);
    EXPECT_EQ(GetDataNodeValue(GetChildData(GetContainerByPath(d.root, "/TMP/FileHints"), "FileFormat"), 0).toString(),
              QStringLiteral("TIFF"));
}

QByteArray SomeIccProfile()
{
    // Takes the first of the usual Linux locations that can be opened. An empty result makes the
    // test that needs a profile skip itself.
    for (const char* path : {"/usr/share/color/icc/sRGB.icc", "/usr/share/color/icc/ghostscript/srgb.icc",
                             "/usr/share/color/icc/colord/sRGB.icc"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return {};
}

// Covers the three outcomes of ReadTiffIccProfile: a good profile, bytes that are not a profile,
// and no profile tag at all.
TEST(TiffStruct, ProfileOfTheFirstDirectory)
{
    const QByteArray icc = SomeIccProfile();
    if (icc.isEmpty())
        GTEST_SKIP() << "no ICC profile on this system";
    // The profile sits in IFD0 although IFD1 is the image decoded.
    Decoded d(Build({With(Gray(), {Text(InterColorProfile, icc, TiffTest::Undefined)}),
                     With(Gray(40, 3), {Num(NewSubfileType, {0})})},
                    true));
    ASSERT_TRUE(d.outcome.decoded);
    SharedPtr<CMM::cProfile> profile;
    // The profile is looked up in the tree and not in the fields of the decoded directory, so
    // choosing the 40 x 3 image does not lose it.
    EXPECT_TRUE(ReadTiffIccProfile(d.root, profile));
    EXPECT_TRUE(profile);

    // Bad bytes make the call return false, yet the pointer still holds a profile, whose LoadFault
    // gives the reason. A caller must therefore go by the return value and not by the pointer.
    Decoded broken(Build({With(Gray(), {Text(InterColorProfile, "not a profile", TiffTest::Undefined)})}, true));
    EXPECT_FALSE(ReadTiffIccProfile(broken.root, profile));
    ASSERT_TRUE(profile);
    EXPECT_FALSE(profile->LoadFault().isEmpty());

    Decoded none(Build({Gray()}, true));
    // Starts with a profile in the pointer to show that a file without one does not clear what the
    // caller already has.
    SharedPtr<CMM::cProfile> kept(new CMM::cProfile);
    EXPECT_FALSE(ReadTiffIccProfile(none.root, kept));
    EXPECT_TRUE(kept);
}

} // namespace
