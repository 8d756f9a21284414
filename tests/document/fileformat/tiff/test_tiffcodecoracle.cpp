// The strip codecs against libtiff: files libtiff writes with LZW (with and
// without Predictor 2), deflate (8 and 32946) and PackBits, in strips and
// tiles, chunky and planar, both byte orders, 8 and 16 bits, decoded block
// by block by our codecs and by TIFFReadEncodedStrip/Tile; every one loads
// equal to the uncompressed file. Our encoders' strips go into files
// through TIFFWriteRawStrip and libtiff's decode gives back the rows.
// Old-style LZW and YCbCr data units libtiff stores as they are.

#include "TiffCodecTestSupport.h"
#include "TiffDirectTestSupport.h"
#include "TiffFixtureWriter.h"

#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"
#include "document/fileformat/codecs/tiff/TiffPackBitsCodec.h"
#include "document/fileformat/codecs/tiff/TiffZipCodec.h"

#include <tiffio.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace TiffCodecTest;
using namespace Ilvex::Document::FileFormat::Codecs;

namespace {

// Checks the strip and tile codecs against libtiff in both directions, through complete files in
// memory. LibtiffBlocks and OurBlocks decode a file block by block into lists that can be compared
// directly, while Load takes the full path to a pixel plane. Files come from the fixture writer,
// or from raw strips that libtiff stores without encoding them. Since libtiff opens files by path
// here, bytes pass through a temporary file on their way to it and back. The block helpers return
// an empty list on failure, so a comparison needs a side that is known to hold something.
struct TempTiff {
    QTemporaryDir dir;
    // Initialised from dir, so dir has to be declared before it. The directory is removed with the
    // struct, so the bytes must be read while the struct still lives.
    std::string path = (dir.path() + "/t.tif").toStdString();
    QByteArray Read() const
    {
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void Write(const QByteArray& bytes) const
    {
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

// libtiff's decode of every strip or tile of the file, in native order.
std::vector<Bytes> LibtiffBlocks(const QByteArray& file)
{
    TempTiff t;
    t.Write(file);
    TIFF* tif = TIFFOpen(t.path.c_str(), "r");
    if (!tif)
        return {};
    std::vector<Bytes> blocks;
    const bool tiled = TIFFIsTiled(tif);
    // With separate planes libtiff counts the blocks of every plane, so this one loop covers them
    // all.
    const std::uint32_t n = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (std::uint32_t i = 0; i < n; ++i) {
        Bytes b(std::size_t(tiled ? TIFFTileSize(tif) : TIFFStripSize(tif)));
        const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, i, b.data(), tmsize_t(b.size()))
                                   : TIFFReadEncodedStrip(tif, i, b.data(), tmsize_t(b.size()));
        // The buffer has the size of a full block, but a last strip may return less: 45 rows at 7
        // a strip leave 3. A failed read returns -1 and becomes an empty block, which keeps the
        // later blocks at their index.
        b.resize(got > 0 ? std::size_t(got) : 0);
        blocks.push_back(b);
    }
    TIFFClose(tif);
    return blocks;
}

// Our codec's decode of every block, row by row, in native order.
std::vector<Bytes> OurBlocks(const QByteArray& file, QString* codecName = nullptr)
{
    // QBuffer works on the array it is pointed to and wants it non-const, so the copy must outlive
    // the buffer and the reader.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    if (!tiff.ReadDirectories(MakeContainerNode()))
        return {};
    tiff.SetupCodec();
    if (codecName)
        *codecName = tiff.CodecName();
    auto codec = std::dynamic_pointer_cast<TiffCodec>(tiff.GetCodec());
    std::vector<Bytes> blocks;
    const std::int64_t perPlane = tiff.BlocksPerPlane();
    for (std::size_t i = 0; i < tiff.blockOffsets.size(); ++i) {
        std::uint32_t rows = codec->blockRows;
        if (!tiff.tiled) {
            // Blocks of separate planes follow each other, so the modulo finds the place within a
            // plane. For 45 rows at 7 a strip, block 13 is strip 6 of the second plane: y = 42,
            // and 3 rows remain. Tiles skip this and are decoded at full height, padding included,
            // as libtiff returns them.
            const std::int64_t y = std::int64_t(i % std::size_t(perPlane)) * tiff.rowsPerStrip;
            rows = std::uint32_t(std::min<std::int64_t>(rows, tiff.imageLength - y));
        }
        // Each block is compressed by itself, so the device is moved to its start and the codec
        // reset before the first row is asked for.
        tiff.Seek(tiff.blockOffsets[i]);
        codec->Reset();
        Bytes b(std::size_t(codec->rowBytes) * rows);
        for (std::uint32_t r = 0; r < rows; ++r) {
            std::uint8_t* row = b.data() + std::size_t(r) * codec->rowBytes;
            // DecodeWords counts in words, so its result is doubled to compare with rowBytes: a
            // 16-bit gray row of 67 pixels is 67 words, or 134 bytes.
            const std::int64_t got = tiff.bitsPerSample == 16
                                         ? tiff.DecodeWords(reinterpret_cast<std::uint16_t*>(row),
                                                            std::int32_t(codec->rowBytes / 2)) * 2
                                         : tiff.DecodeBytes(row, std::int32_t(codec->rowBytes));
            // One short row gives up the whole file, so a partial decode cannot pass for a shorter
            // list of blocks.
            if (got != codec->rowBytes)
                return {};
        }
        blocks.push_back(b);
    }
    return blocks;
}

// The plane our loader makes of the file, every channel's samples.
std::vector<std::vector<double>> Load(const QByteArray& file)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    if (!tiff.ReadDirectories(MakeContainerNode()))
        throw std::runtime_error("not decoded");
    DataStorage::PixelPlane plane;
    tiff.ReadScaled(plane, 1, nullptr);
    std::vector<std::vector<double>> channels;
    // Bit n of the mask stands for channel id n. Going through the ids in rising order gives two
    // planes with the same channels the same order, so the lists can be compared.
    const std::uint32_t mask = plane.channelMask();
    for (int id = 1; id < 32; ++id)
        if (mask & (1u << id))
            channels.push_back(TiffDirectTest::Samples(plane, ChannelId(id)));
    return channels;
}

TiffFixture::Values Picture(const TiffFixture::FileSetup& s, unsigned seed)
{
    std::mt19937 rng(seed);
    // Samples are interleaved: sample c of pixel (x, y) lies at (y * width + x) * samples + c.
    TiffFixture::Values v(std::size_t(s.width) * s.height * s.samples);
    const std::uint64_t top = TiffFixture::Mask(s.bits);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The pattern repeats every 97 pixels: 40 flat, 30 of ramp, 27 of noise. Pixel 100 is the
        // fourth of its period and holds 7, 14, 21 in its samples; pixel 50 holds 150 in each. The
        // mask keeps the values within the sample's bits.
        const std::size_t pixel = i / s.samples;
        // Flat stretches, ramps and noise, so that every codec finds runs
        // and strings.
        if (pixel % 97 < 40)
            v[i] = 7 * (i % s.samples + 1) & top;
        else if (pixel % 97 < 70)
            v[i] = (pixel * 3) & top;
        else
            v[i] = rng() & top;
    }
    return v;
}

} // namespace

TEST(TiffCodecOracle, LibtiffFilesDecodeLikeLibtiffAndLoadLikeUncompressed)
{
    struct Row {
        const char* name;
        std::uint16_t compression, predictor;
        std::uint32_t bits, samples;
        bool planar, tiled, bigEndian;
        const char* codec;
    };
    const Row rows[] = {
        {"LZW gray 8", 5, 1, 8, 1, false, false, false, "TiffLZWCodec"},
        {"LZW RGB 8 MM", 5, 1, 8, 3, false, false, true, "TiffLZWCodec"},
        {"LZW RGB 8 predictor", 5, 2, 8, 3, false, false, false, "TiffLZWCodec"},
        {"LZW 16 predictor MM", 5, 2, 16, 3, false, false, true, "TiffLZWCodec"},
        {"LZW RGB 16 planar tiles", 5, 1, 16, 3, true, true, false, "TiffLZWCodec"},
        {"deflate 8 RGB", 8, 1, 8, 3, false, false, false, "TiffZipCodec"},
        {"deflate 32946 gray 16 MM", 32946, 1, 16, 1, false, false, true, "TiffZipCodec"},
        {"deflate predictor tiles", 8, 2, 8, 4, false, true, false, "TiffZipCodec"},
        {"deflate planar", 32946, 1, 8, 3, true, false, true, "TiffZipCodec"},
        {"PackBits RGB 8", 32773, 1, 8, 3, false, false, false, "TiffPackBitsCodec"},
        {"PackBits 16 MM tiles", 32773, 1, 16, 1, false, true, true, "TiffPackBitsCodec"},
        {"PackBits planar", 32773, 1, 8, 3, true, false, false, "TiffPackBitsCodec"},
    };
    for (const Row& r : rows) {
        TiffFixture::FileSetup s;
        // Neither side is a multiple of the block size: strips of 7 rows leave a last one of 3,
        // and 32 by 16 tiles need three across and three down, with padding at the right and
        // bottom.
        s.width = 67;
        s.height = 45;
        s.bits = r.bits;
        s.samples = r.samples;
        s.photometric = r.samples >= 3 ? 2 : 1;
        s.extra = r.samples == 4 ? 1 : 0;
        s.planar = r.planar;
        s.bigEndian = r.bigEndian;
        s.rowsPerStrip = 7;
        if (r.tiled) {
            s.tileWidth = 32;
            s.tileLength = 16;
        }
        const TiffFixture::Values values = Picture(s, 11);
        // Copied before the compression and predictor are set, so the reference file has the same
        // layout and samples and differs in the coding alone.
        TiffFixture::FileSetup plain = s;
        s.compression = r.compression;
        s.predictor = r.predictor;
        const QByteArray uncompressed = TiffFixture::Write(plain, values);
        // FillOrder 2: libtiff stores every compressed byte bit-reversed
        // and reverses the strip back before decoding it.
        for (const bool fill2 : {false, true}) {
            SCOPED_TRACE(fill2 ? "FillOrder 2" : "FillOrder 1");
            s.fillOrder2 = fill2;
            const QByteArray compressed = TiffFixture::Write(s, values);
            QString name;
            const std::vector<Bytes> ours = OurBlocks(compressed, &name);
            EXPECT_EQ(name, QString::fromLatin1(r.codec)) << r.name;
            // libtiff undoes the predictor; the codecs leave it to the readers.
            if (r.predictor == 1)
                EXPECT_EQ(ours, LibtiffBlocks(compressed)) << r.name;
            else
                EXPECT_EQ(ours.size(), LibtiffBlocks(compressed).size()) << r.name;
            // For the predictor rows this is the check of the values, since above only the number
            // of blocks is compared.
            EXPECT_EQ(Load(compressed), Load(uncompressed)) << r.name;
        }
    }
}

// FillOrder 2 on JPEG changes nothing: libtiff writes and reads the plain
// stream (GraphicsMagick's files are made so too). A file libtiff wrote
// with it holds the strips of the file with FillOrder 1 and loads as it.
TEST(TiffCodecOracle, JpegWithFillOrderTwoLoadsAsWithFillOrderOne)
{
    for (const std::uint32_t samples : {1u, 3u}) {
        TiffFixture::FileSetup s;
        s.width = 67;
        s.height = 45;
        s.samples = samples;
        s.photometric = samples == 3 ? 2 : 1;
        // libtiff wants JPEG strips in multiples of 8 rows, times the vertical subsampling; the
        // last strip may be shorter.
        s.rowsPerStrip = 16;
        s.compression = 7;
        const TiffFixture::Values values = Picture(s, 5);
        const QByteArray one = TiffFixture::Write(s, values);
        s.fillOrder2 = true;
        const QByteArray two = TiffFixture::Write(s, values);
        // The two files must differ, or the comparisons below would hold trivially.
        ASSERT_NE(one, two);
        // JPEG is lossy, so the decodes are compared with each other and not with the samples that
        // were written.
        EXPECT_EQ(LibtiffBlocks(two), LibtiffBlocks(one));
        EXPECT_EQ(Load(two), Load(one)) << samples;
        EXPECT_EQ(OurBlocks(two), OurBlocks(one)) << samples;
    }
}

TEST(TiffCodecOracle, OurEncodersStripsDecodeInLibtiff)
{
    const std::uint32_t width = 53, height = 29, rowsPerStrip = 6, samples = 3;
    // Only shapes the picture here; the file's own fields are set through libtiff below.
    TiffFixture::FileSetup s;
    s.width = width;
    s.height = height;
    s.samples = samples;
    const TiffFixture::Values values = Picture(s, 5);
    const std::uint32_t rowBytes = width * samples;
    struct Row {
        const char* name;
        std::uint16_t compression;
        Bytes (*encode)(const std::vector<Bytes>&);
    };
    const Row rows[] = {
        {"PackBits", COMPRESSION_PACKBITS, &EncodeRows<TiffPackBitsCodec>},
        {"deflate", COMPRESSION_ADOBE_DEFLATE, &EncodeRows<TiffZipCodec>},
        {"LZW", COMPRESSION_LZW, &EncodeRows<TiffLZWCodec>},
    };
    for (const Row& r : rows) {
        TempTiff t;
        TIFF* tif = TIFFOpen(t.path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, r.compression);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        std::vector<Bytes> expected;
        for (std::uint32_t y0 = 0, strip = 0; y0 < height; y0 += rowsPerStrip, ++strip) {
            std::vector<Bytes> stripRows;
            Bytes all;
            // 29 rows at 6 a strip give four full strips and one of 5. The encoder gets the rows
            // separately, while the expected block joins them, as libtiff returns a strip in one
            // piece.
            for (std::uint32_t y = y0; y < std::min(height, y0 + rowsPerStrip); ++y) {
                Bytes row(rowBytes);
                for (std::uint32_t i = 0; i < rowBytes; ++i)
                    row[i] = std::uint8_t(values[std::size_t(y) * rowBytes + i]);
                stripRows.push_back(row);
                all.insert(all.end(), row.begin(), row.end());
            }
            expected.push_back(all);
            Bytes packed = r.encode(stripRows);
            // The raw call stores the bytes without running libtiff's encoder, so only its decoder
            // takes part in the result.
            ASSERT_GT(TIFFWriteRawStrip(tif, strip, packed.data(), tmsize_t(packed.size())), 0) << r.name;
        }
        // Closing writes the directory, so it has to come before the file is read back.
        TIFFClose(tif);
        EXPECT_EQ(LibtiffBlocks(t.Read()), expected) << r.name;
    }
}

namespace {

// A strip libtiff stores as given (TIFFWriteRawStrip), with the fields.
QByteArray RawStripFile(const Bytes& strip, std::uint16_t compression, std::uint32_t width, std::uint32_t height,
                        std::uint16_t samples, std::uint16_t photometric, std::uint16_t h = 1, std::uint16_t v = 1)
{
    TempTiff t;
    TIFF* tif = TIFFOpen(t.path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    // Subsampling has a meaning for YCbCr alone; h and v are ignored for the other photometrics.
    if (photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, h, v);
    // libtiff does not check the bytes against the Compression field, which is how data it would
    // not write itself gets into a file.
    TIFFWriteRawStrip(tif, 0, const_cast<std::uint8_t*>(strip.data()), tmsize_t(strip.size()));
    // The directory reaches the disk here, before Read, and the returned bytes are taken before
    // the temporary directory goes.
    TIFFClose(tif);
    return t.Read();
}

} // namespace

TEST(TiffCodecOracle, OldStyleLzwDecodesLikeLibtiff)
{
    // An old-style strip: codes least significant bit first, no early
    // change; libtiff reads it in its compatibility mode.
    const std::uint32_t width = 160, height = 120;
    Bytes data = Noise(width * height, 12, 6);
    // A run of 300 equal bytes makes LZW emit codes whose string is completed only as they are
    // read, the special case of its decoder.
    std::fill(data.begin() + 200, data.begin() + 500, 9);
    const Bytes strip = OldStyleLzw(data);
    const QByteArray file = RawStripFile(strip, COMPRESSION_LZW, width, height, 1, PHOTOMETRIC_MINISBLACK);
    const std::vector<Bytes> ours = OurBlocks(file);
    // Must stop the test on failure, since OurBlocks returns an empty list then and the next line
    // takes its first block.
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(ours[0], data);
    EXPECT_EQ(LibtiffBlocks(file), ours);
}

TEST(TiffCodecOracle, YCbCrFilesLoadAsTheFormulaWithReplicatedChroma)
{
    struct Row {
        std::uint16_t h, v;
        std::uint32_t width, height;
        std::uint16_t compression;
    };
    const Row rows[] = {
        {1, 1, 1, 1, 1}, {2, 1, 2, 1, 1}, {2, 2, 2, 2, 5}, {4, 2, 4, 2, 5}, {2, 2, 7, 5, 1}, {4, 2, 9, 3, 5},
    };
    for (const Row& r : rows) {
        // Partial units count as whole ones: 7 by 5 at 2x2 gives 4 blocks and 3 groups. Each unit
        // holds h * v luma samples and two chroma samples, here 6 bytes, so the strip is 72 bytes
        // long.
        const unsigned blocks = (r.width + r.h - 1) / r.h, groups = (r.height + r.v - 1) / r.v;
        const Bytes raw = Noise(std::size_t(blocks) * groups * (r.h * r.v + 2), r.width * 7 + r.h);
        Bytes strip = raw;
        if (r.compression == 5)
            strip = EncodeOne<TiffLZWCodec>(raw);
        const QByteArray file = RawStripFile(strip, r.compression, r.width, r.height, 3, PHOTOMETRIC_YCBCR, r.h, r.v);
        const Bytes expected = Formula(raw, r.width, r.height, r.h, r.v);
        auto channels = Load(file);
        // Red, green and blue lead the plane's channels.
        ASSERT_GE(channels.size(), 3u);
        // Load returns planes, whereas the expected bytes are interleaved, so the first three
        // channels are woven together pixel by pixel.
        Bytes got;
        for (std::size_t i = 0; i < channels[0].size(); ++i)
            for (int c = 0; c < 3; ++c)
                got.push_back(std::uint8_t(channels[std::size_t(c)][i]));
        EXPECT_EQ(got, expected) << r.h << "x" << r.v << " " << r.width << "x" << r.height << " c" << r.compression;
    }
}

namespace {

// libtiff's RGBA decode of the file (new-style JPEG in YCbCr goes through
// libjpeg, which converts and upsamples it), R, G, B planes top row first.
std::vector<std::vector<double>> LibtiffRgbPlanes(const QByteArray& file)
{
    TempTiff t;
    t.Write(file);
    TIFF* tif = TIFFOpen(t.path.c_str(), "r");
    if (!tif)
        return {};
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<std::uint32_t> rgba(std::size_t(w) * h);
    // libtiff's plain RGBA call puts the bottom row first, so the top left origin is asked for to
    // match our planes. The last argument makes it stop at the first error.
    const bool ok = TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_TOPLEFT, 1);
    // Closed before the result is looked at, so the handle is released on the failing path too.
    TIFFClose(tif);
    if (!ok)
        return {};
    std::vector<std::vector<double>> planes(3);
    for (std::uint32_t p : rgba) {
        planes[0].push_back(TIFFGetR(p));
        planes[1].push_back(TIFFGetG(p));
        planes[2].push_back(TIFFGetB(p));
    }
    return planes;
}

} // namespace

// New-style JPEG in YCbCr as libtiff writes it (tiffcp -c jpeg) reads as
// libtiff reads it, byte for byte, over the whole picture: the MCU borders,
// where chroma replicated instead of interpolated was up to 24 levels off,
// included; strips, tiles, chroma halved or quartered across.
TEST(TiffCodecOracle, JpegYCbCrReadsAsLibtiffAlsoOnTheMcuBorders)
{
    struct Row {
        std::uint16_t h, v;
        std::uint32_t rowsPerStrip, tile;
    };
    // A tile size of 0 means strips. The strip heights are multiples of 8 * v: at 2x2 an MCU is 16
    // rows high, so 16 holds one row of MCUs and 32 holds two, with a border inside the strip.
    const Row rows[] = {{2, 2, 16, 0}, {2, 2, 32, 0}, {2, 1, 8, 0}, {2, 2, 0, 32}, {4, 1, 8, 0}, {4, 2, 16, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.h) + "x" + std::to_string(r.v) + (r.tile ? " tiles" : " strips"));
        TiffFixture::FileSetup s;
        // Neither 83 nor 61 is a multiple of 8, so the MCUs at the right and bottom edges are only
        // partly filled with picture.
        s.width = 83;
        s.height = 61;
        s.samples = 3;
        s.photometric = 2;
        s.compression = 7;
        s.ycbcrH = r.h;
        s.ycbcrV = r.v;
        s.rowsPerStrip = r.rowsPerStrip;
        s.tileWidth = s.tileLength = r.tile;
        // Saturated patches with edges across the MCUs over a ramp.
        TiffFixture::Values values(std::size_t(s.width) * s.height * 3);
        const std::uint64_t colours[][3] = {{230, 20, 20}, {20, 200, 40}, {30, 40, 220}, {240, 230, 30}};
        for (std::uint32_t y = 0; y < s.height; ++y)
            for (std::uint32_t x = 0; x < s.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    // Cells are 7 by 9 pixels, so their edges fall at changing places within the 8
                    // pixel blocks. At (7, 0) the ramp test gives 1 % 3, so the patch is used: (10
                    // / 7 + 5 / 9) % 4 = 1, which is 20, 200, 40. At (0, 0) the ramp applies and
                    // green is 40.
                    const auto& patch = colours[((x + 3) / 7 + (y + 5) / 9) % 4];
                    values[(std::size_t(y) * s.width + x) * 3 + std::size_t(c)] =
                        (x / 7 + y / 9) % 3 == 0 ? (x * 3 + y * 2 + 40 * std::uint64_t(c)) % 256 : patch[c];
                }
        const QByteArray file = TiffFixture::Write(s, values);
        const std::vector<std::vector<double>> ours = Load(file);
        const std::vector<std::vector<double>> lib = LibtiffRgbPlanes(file);
        ASSERT_GE(ours.size(), 3u);
        ASSERT_EQ(lib.size(), 3u);
        double worst = 0, worstBorder = 0, sum = 0;
        for (int c = 0; c < 3; ++c) {
            // The sizes must agree before the loop, which uses one index for both planes.
            ASSERT_EQ(ours[std::size_t(c)].size(), lib[std::size_t(c)].size());
            for (std::size_t i = 0; i < lib[std::size_t(c)].size(); ++i) {
                const double d = std::abs(ours[std::size_t(c)][i] - lib[std::size_t(c)][i]);
                const std::uint32_t x = std::uint32_t(i % s.width), y = std::uint32_t(i / s.width);
                // An MCU covers 8 * h by 8 * v pixels, and its first and last columns and rows
                // count as border. With h = 2 those are x = 0, 15, 16, 31 and so on.
                const bool border = (x % (8u * r.h)) == 0 || (x % (8u * r.h)) == 8u * r.h - 1 ||
                                    (y % (8u * r.v)) == 0 || (y % (8u * r.v)) == 8u * r.v - 1;
                worst = std::max(worst, d);
                if (border)
                    worstBorder = std::max(worstBorder, d);
                sum += d;
            }
        }
        // libjpeg's inverse DCT, upsampling and conversion: the same bytes.
        EXPECT_EQ(worst, 0);
        // Implied by the check above when that passes. When it does not, the border figure tells
        // whether the error lies at the MCU edges, and the sum how widely it is spread.
        EXPECT_EQ(worstBorder, 0);
        EXPECT_EQ(sum, 0);
    }
}
