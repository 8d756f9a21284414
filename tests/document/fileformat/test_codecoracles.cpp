// The codecs against independent implementations: zlib inflates what the
// deflate codecs write, libpng decodes a PNG around our image data,
// ImageMagick, netpbm and stb write the run-length and bit-field files whose
// pixel data our decoders must read, and read back what our encoders write.
// The external programs are looked up on the PATH; without them those tests
// are skipped.

#include "CodecTestSupport.h"

#include "document/fileformat/codecs/BmpCodecs.h"
#include "document/fileformat/codecs/IlvexZipCodec.h"
#include "document/fileformat/codecs/PngZipCodec.h"
#include "document/fileformat/codecs/RadianceCodecs.h"
#include "document/fileformat/codecs/TgaRleCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <png.h>
#include <zlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_HDR
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace CodecTest;

namespace {

// The capacity must exceed the expected size: uncompress fails when the output does not fit, and
// the spare room lets surplus bytes show up in the size the callers assert. On return size holds
// the bytes really produced, and the vector is cut to that.
std::vector<std::uint8_t> Inflated(const QByteArray& data, std::size_t capacity)
{
    std::vector<std::uint8_t> out(capacity);
    uLongf size = uLongf(capacity);
    EXPECT_EQ(uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())), Z_OK);
    out.resize(size);
    return out;
}

// The predicting codec puts one zero byte before the tile and leaves the tile's bytes as they are,
// hence 4096 + 1; the plain codec adds nothing.
TEST(DeflateOracle, PredTileInflatesTo4097BytesBeginningWithZero)
{
    std::vector<std::uint8_t> tile(4096);
    std::mt19937 rng(1);
    for (auto& b : tile)
        b = std::uint8_t(rng() % 7);
    for (bool pred : {true, false}) {
        Writer w(LE);
        if (pred)
            w.Install<IlvexZipPredCodec>().WriteBytes(tile.data(), 4096);
        else
            w.Install<IlvexZipCodec>().WriteBytes(tile.data(), 4096);
        const auto plain = Inflated(w.data, 8192);
        ASSERT_EQ(plain.size(), pred ? 4097u : 4096u);
        if (pred) {
            EXPECT_EQ(plain[0], 0);
        }
        EXPECT_TRUE(std::equal(tile.begin(), tile.end(), plain.begin() + (pred ? 1 : 0)));
    }
}

// Word i lies at bytes 1 + 2i and 2 + 2i, after the leading byte, so 4096 words take 8193 bytes.
// Word 100 is 1300, or 0x0514: byte 201 must be 0x05 and byte 202 must be 0x14.
TEST(DeflateOracle, BigEndianWordTilesAreStoredBigEndian)
{
    std::vector<std::uint16_t> tile(4096);
    for (int i = 0; i < 4096; ++i)
        tile[std::size_t(i)] = std::uint16_t(i * 13);
    Writer w(BE);
    w.Install<IlvexZipPredCodec>().WriteWords(tile.data(), 4096);
    const auto plain = Inflated(w.data, 9000);
    ASSERT_EQ(plain.size(), 8193u);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(plain[std::size_t(1 + 2 * i)], tile[std::size_t(i)] >> 8);
        ASSERT_EQ(plain[std::size_t(2 + 2 * i)], tile[std::size_t(i)] & 0xFF);
    }
}

// The filter the entropy rule picks, recomputed here: -sum p ln p with
// p = count / (n + 1), in single precision over the values in ascending
// order, the lowest score winning and a tie going to the lower type.
int EntropyChoice(const std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& prev, int d)
{
    // Low scores mean few distinct residuals. Four equal residuals give p = 4/5 and a score of
    // about 0.18; four different ones give p = 1/5 each and about 1.29. The sum stays in float and
    // in ascending order because close scores could otherwise round to another winner than the
    // codec's.
    const int n = int(row.size());
    // The Paeth predictor, with ties going to left, then above, then upper left. For a = 10, b =
    // 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is taken.
    auto paeth = [](int a, int b, int c) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    };
    float best = 0;
    int choice = 0;
    // The first row has no row above it, so just types 0 and 1 compete there.
    for (int f = 0; f < (prev.empty() ? 2 : 5); ++f) {
        int counts[256] = {};
        for (int i = 0; i < n; ++i) {
            // The left neighbour is the same byte of the previous pixel, d bytes back, and counts
            // as zero within the first pixel.
            const int x = row[std::size_t(i)], a = i >= d ? row[std::size_t(i - d)] : 0;
            const int b = prev.empty() ? 0 : prev[std::size_t(i)], c = prev.empty() || i < d ? 0 : prev[std::size_t(i - d)];
            const int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
            // Residuals wrap modulo 256 as PNG stores them: 3 predicted as 5 gives -2, counted as
            // 254.
            ++counts[(x - pred) & 0xFF];
        }
        float h = 0;
        for (int c : counts)
            if (c) {
                const float p = float(c) / float(n + 1);
                h -= p * std::log(p);
            }
        // Type 0 sets the first score, and the strict comparison leaves a tie with the lower type.
        if (f == 0 || h < best) {
            best = h;
            choice = f;
        }
    }
    return choice;
}

// The depth is in bits per sample, so a row holds width * channels * depth / 8 bytes: 111 for 37
// RGB pixels at 8 bits, 222 at 16.
struct PngRows {
    int width, height, channels, depth;
    std::vector<std::vector<std::uint8_t>> rows; // in PNG byte order
};

PngRows MakeRows(int width, int height, int channels, int depth, unsigned seed)
{
    PngRows p{width, height, channels, depth, {}};
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(std::size_t(width * channels * depth / 8));
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Smooth rows with noise in some: every filter gets its chance.
            const int kind = y % 4;
            // The kinds repeat every four rows: pure noise, a ramp rising by 3 per byte, a
            // constant 200, and steps every three bytes with a little noise. The seed fixes the
            // noise, so a failing row can be reproduced.
            row[i] = kind == 0 ? std::uint8_t(rng()) : kind == 1 ? std::uint8_t(i * 3 + y) : kind == 2 ? 200 : std::uint8_t((i / 3) * 5 + (rng() % 3));
        }
        p.rows.push_back(row);
    }
    return p;
}

// Builds a PNG chunk with big-endian numbers. The length counts the payload alone, while the CRC
// covers the type and the payload; an empty IEND therefore has length 0 and the CRC of its four
// letters. The type must have at least four characters.
QByteArray Chunk(const char* type, const QByteArray& payload)
{
    QByteArray out;
    const quint32 n = quint32(payload.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    QByteArray body = QByteArray(type, 4) + payload;
    out += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    out.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    return out;
}

TEST(PngOracle, RowsInflateToFilterAndRowAndLibpngDecodesThem)
{
    for (int depth : {8, 16}) {
        const PngRows p = MakeRows(37, 12, 3, depth, unsigned(depth));
        Writer w(BE);
        auto& codec = w.Install<PngZipCodec>(3, false, 6);
        std::vector<int> chosen;
        for (const auto& row : p.rows) {
            if (depth == 8) {
                codec.WriteBytes(row.data(), std::int32_t(row.size()));
            } else {
                std::vector<std::uint16_t> samples(row.size() / 2);
                // The rows are kept in PNG byte order, so the bytes 0x12 0x34 are handed over as
                // the sample 0x1234. The big-endian writer has to bring them back to the order on
                // which EntropyChoice counts.
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = std::uint16_t(row[2 * i] << 8 | row[2 * i + 1]);
                codec.WriteWords(samples.data(), std::int32_t(samples.size()));
            }
            // LastFilter describes the latest row, so it is collected after each write.
            chosen.push_back(codec.LastFilter());
        }
        // The stream must be ended before w.data is used, since uncompress does not accept an
        // incomplete one.
        codec.Finish();
        // zlib: filter byte + row for every row, the filter the entropy rule picks.
        const std::size_t stride = p.rows[0].size() + 1;
        // The stride is 112 bytes at 8 bits and 223 at 16, filter byte included; ten spare bytes
        // expose output that is too long.
        const auto plain = Inflated(w.data, stride * p.rows.size() + 10);
        ASSERT_EQ(plain.size(), stride * p.rows.size());
        std::vector<std::uint8_t> prev;
        for (std::size_t y = 0; y < p.rows.size(); ++y) {
            EXPECT_EQ(plain[y * stride], chosen[y]);
            // The first check compares the stored byte with what the codec reports, this one with
            // the independent choice. The distance to the left pixel is 3 bytes at 8 bits and 6 at
            // 16.
            EXPECT_EQ(int(plain[y * stride]), EntropyChoice(p.rows[y], prev, 3 * depth / 8)) << "row " << y;
            // PNG predicts from the unfiltered row above, so the source row is kept and not its
            // residuals.
            prev = p.rows[y];
        }
        // libpng: the PNG around our data decodes to the rows written.
        QByteArray ihdr;
        for (int v : {p.width, p.height})
            ihdr.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
        // Bit depth, then colour type 2 for RGB, then compression, filter and interlace methods of
        // 0. With the two sizes this makes the 13 bytes of an IHDR.
        ihdr.append(char(depth)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
        const QByteArray file = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", w.data) +
                                Chunk("IEND", QByteArray());
        png_image image;
        // The simplified libpng interface requires a cleared structure with its version set before
        // the first call.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.constData(), std::size_t(file.size())));
        // The format must be chosen before PNG_IMAGE_SIZE is evaluated, because the buffer size
        // depends on it: 37 * 12 * 3 = 1332 bytes for 8-bit RGB.
        image.format = depth == 16 ? PNG_FORMAT_LINEAR_RGB : PNG_FORMAT_RGB;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        if (depth == 16) {
            // libpng's linear form changes the values; only the 8-bit rows are compared pixel for pixel.
            png_image_free(&image);
            continue;
        }
        // A row stride of 0 means tightly packed rows, which the offset y * row size below relies
        // on.
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        for (std::size_t y = 0; y < p.rows.size(); ++y)
            EXPECT_TRUE(std::equal(p.rows[y].begin(), p.rows[y].end(), pixels.begin() + std::ptrdiff_t(y * p.rows[y].size())));
    }
}

// ---- files of other programs ----

struct Tools {
    // The directory and the files in it are removed when the Tools object goes out of scope, so
    // each test works in its own.
    QTemporaryDir dir;
    bool Have(const char* program) const { return !QStandardPaths::findExecutable(program).isEmpty(); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // True means that the program started, ended within 60 seconds without crashing and returned
    // 0. The optional file receives standard output, for tools that have no output argument; it
    // must be set before the start.
    bool Run(const QString& program, const QStringList& args, const QString& stdoutFile = QString())
    {
        QProcess p;
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        // The oracles' own thread pools spin on a loaded machine (a run of a
        // tiny file took minutes beside a parallel build); one thread is all
        // these pictures need.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MAGICK_THREAD_LIMIT", "1");
        env.insert("OMP_NUM_THREADS", "1");
        p.setProcessEnvironment(env);
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

// A file that cannot be opened yields an empty array, which the size checks in CheckBmp and
// CheckTga turn into a failure.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The bytes go through uint8_t first, since a signed char of 0x80 or more would extend its sign
// over the higher bytes. The bytes 36 04 00 00 in hex give 0x436 = 1078. The caller makes sure
// that at + 3 lies inside the data.
std::uint32_t Le32(const QByteArray& d, int at)
{
    return std::uint32_t(std::uint8_t(d[at])) | std::uint32_t(std::uint8_t(d[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(d[at + 2])) << 16 | std::uint32_t(std::uint8_t(d[at + 3])) << 24;
}

// A binary PPM of 16 colours: every image tool keeps it exactly.
struct Picture {
    // A width of 45 is no multiple of four, so 8-bit BMP rows need padding, and both sizes fit in
    // one byte of a hand-written header.
    int width = 45, height = 13;
    std::vector<std::uint8_t> rgb;
    Picture()
    {
        static const int palette[16][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0},
                                           {0, 255, 255}, {255, 0, 255}, {128, 128, 128}, {64, 32, 16}, {16, 64, 32},
                                           {200, 100, 50}, {50, 100, 200}, {100, 200, 50}, {240, 16, 128}, {8, 8, 8}};
        std::mt19937 rng(3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Runs, single pixels and long stretches of one colour.
                const int c = y % 3 == 0 ? (x / 6) % 16 : y % 3 == 1 ? int(rng() % 16) : (x < 30 ? 5 : int(rng() % 3));
                for (int k = 0; k < 3; ++k)
                    rgb.push_back(std::uint8_t(palette[c][k]));
            }
    }
    // One newline after 255 ends the header and the pixels run to the end of the file, so the
    // tests can take them from the tail without parsing.
    QByteArray Ppm() const
    {
        QByteArray out = QByteArray("P6\n") + QByteArray::number(width) + " " + QByteArray::number(height) + "\n255\n";
        out.append(reinterpret_cast<const char*>(rgb.data()), int(rgb.size()));
        return out;
    }
    const std::uint8_t* Pixel(int x, int y) const { return &rgb[std::size_t((y * width + x) * 3)]; }
};

// A BMP written by ImageMagick: rows through our codec, bottom-up, compared
// with the picture via the file's colour table or directly.
void CheckBmp(const QByteArray& file, const Picture& pic, const std::string& codecName, int tolerance)
{
    // Shorter files could not hold the 14-byte file header and the 40-byte info header whose
    // fields are read below.
    ASSERT_GT(file.size(), 54);
    const int dataAt = int(Le32(file, 10));
    const int headerSize = int(Le32(file, 14));
    const int bits = std::uint8_t(file[28]) | std::uint8_t(file[29]) << 8;
    const int compression = int(Le32(file, 30));
    // Fails in both directions: a run-length file given to another codec, and a file that the tool
    // left uncompressed given to RLE8.
    ASSERT_EQ(compression == 1, codecName == "RLE8");
    int colours = int(Le32(file, 46));
    // Zero colours in the header stands for the full table, 256 entries at 8 bits.
    if (colours == 0 && bits <= 8)
        colours = 1 << bits;
    // The table follows the headers, and with compression 3 a 40-byte header is followed by three
    // masks of 4 bytes before it.
    const int paletteAt = 14 + headerSize + (compression == 3 && headerSize == 40 ? 12 : 0);
    // The bit-field codecs read their masks first: the file's, or those that
    // a file without masks implies, put in front of the pixel data.
    QByteArray source = file;
    if (codecName.rfind("BitFields", 0) == 0) {
        QByteArray masks = compression == 3 ? file.mid(54, 16) : QByteArray();
        if (compression != 3) {
            // Masks for red, green, blue and alpha: 5 bits per colour at 16 bits, 8 bits each at
            // 32. They are copied in the machine's byte order, which has to be little-endian to
            // match the reader.
            const std::uint32_t implied[4] = {bits == 16 ? 0x7C00u : 0xFF0000u, bits == 16 ? 0x03E0u : 0xFF00u,
                                              bits == 16 ? 0x001Fu : 0xFFu, bits == 16 ? 0u : 0xFF000000u};
            masks = QByteArray(reinterpret_cast<const char*>(implied), 16);
        }
        // A 40-byte header is followed by three masks only, so an empty alpha mask completes the
        // four. Larger headers hold all four at the same offset, 54.
        if (compression == 3 && headerSize == 40)
            masks = file.mid(54, 12) + QByteArray(4, 0);
        source = masks + file.mid(dataAt);
    }
    Reader r(source, LE);
    BaseCodec& codec = r.Named(codecName, 0);
    // For the bit-field codecs the stream must stay at the start, where the masks were put; the
    // others begin at the file's pixel data.
    if (codecName.rfind("BitFields", 0) != 0)
        r.stream.Seek(dataAt);
    // Rows are padded to four bytes: 45 pixels take 48 bytes at 8 bits and 180 at 32. At 16 bits
    // the file's row of 90 bytes is padded to 92 and then doubled to 184, because the codec widens
    // each pixel to four bytes.
    const int rowBytes = ((pic.width * bits + 7) / 8 + 3) / 4 * 4 * (bits == 16 ? 2 : 1);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (int line = 0; line < pic.height; ++line) {
        ASSERT_EQ(codec.ReadBytes(row.data(), rowBytes), rowBytes) << line;
        // BMP rows are stored from the bottom up, so the first line read is row 12 of the picture.
        const int y = pic.height - 1 - line;
        for (int x = 0; x < pic.width; ++x) {
            std::uint8_t got[3];
            if (bits <= 8) {
                // With four bits per pixel the even pixel sits in the high half of the byte.
                const int index = bits == 8 ? row[std::size_t(x)] : (row[std::size_t(x / 2)] >> (x % 2 ? 0 : 4)) & 15;
                ASSERT_LT(index, colours);
                for (int k = 0; k < 3; ++k)
                    got[k] = std::uint8_t(file[paletteAt + index * 4 + 2 - k]);
            } else {
                for (int k = 0; k < 3; ++k)
                    got[k] = row[std::size_t(x * 4 + 2 - k)];
            }
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(got[k], pic.Pixel(x, y)[k], tolerance) << codecName << " x " << x << " y " << y;
        }
    }
}

TEST(ImageToolFiles, BmpRunLengthAndBitFieldsDecodeToTheToolsPixels)
{
    Tools t;
    if (!t.Have("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const Picture pic;
    WriteFile(t.Path("in.ppm"), pic.Ppm());
    // The tool's own pixels: the file it wrote, read back by it. Widening
    // 5- and 6-bit fields by repeating their bits and the tool's scaling
    // differ by at most one.
    struct Case {
        QStringList args;
        const char* codec;
        int tolerance;
    };
    // The codec name also decides the expected bit depth below and, in CheckBmp, the way the pixel
    // data is fed in.
    const Case cases[] = {
        {{"-type", "Palette", "-colors", "16", "-compress", "RLE", "BMP3:" + t.Path("out.bmp")}, "RLE8", 0},
        {{"-define", "bmp:subtype=RGB565", t.Path("out.bmp")}, "BitFields16", 1},
        {{"-define", "bmp:subtype=RGB555", t.Path("out.bmp")}, "BitFields16", 1},
        {{"-alpha", "set", "-define", "bmp:subtype=ARGB8888", t.Path("out.bmp")}, "BitFields32", 0},
    };
    for (const Case& c : cases) {
        // Without this, a run that wrote nothing would leave the previous case's file to be
        // checked in its place.
        QFile::remove(t.Path("out.bmp"));
        ASSERT_TRUE(t.Run("convert", QStringList{t.Path("in.ppm")} + c.args)) << c.codec;
        ASSERT_TRUE(t.Run("convert", {t.Path("out.bmp"), t.Path("ref.ppm")}));
        // Built for its dimensions; its pixels are then replaced by the last 45 * 13 * 3 = 1755
        // bytes of the tool's own reading.
        Picture ref;
        const QByteArray refPpm = ReadFile(t.Path("ref.ppm"));
        ASSERT_GE(refPpm.size(), int(ref.rgb.size()));
        const QByteArray refPixels = refPpm.right(int(ref.rgb.size()));
        ref.rgb.assign(refPixels.begin(), refPixels.end());
        const QByteArray file = ReadFile(t.Path("out.bmp"));
        ASSERT_GT(file.size(), 54);
        const int bits = std::uint8_t(file[28]);
        // Checks that the tool honoured the requested subtype; otherwise the case would exercise a
        // different layout.
        EXPECT_EQ(bits, std::string(c.codec) == "RLE8" ? 8 : std::string(c.codec) == "BitFields16" ? 16 : 32) << c.codec;
        CheckBmp(file, ref, c.codec, c.tolerance);
    }
}

// TGA of type 10 (run-length true colour): every row one call, pixels BGR.
void CheckTga(const QByteArray& file, const Picture& pic)
{
    ASSERT_GT(file.size(), 18);
    ASSERT_EQ(int(file[2]), 10);
    const int idLength = std::uint8_t(file[0]);
    // A colour map can be present even in a true-colour file and must be skipped. Its size is the
    // entry count times the entry width rounded up to bytes, and 0 when there is no map.
    const int colourMapBytes = (std::uint8_t(file[5]) | std::uint8_t(file[6]) << 8) * ((std::uint8_t(file[7]) + 7) / 8);
    const int depth = std::uint8_t(file[16]);
    Reader r(file, LE);
    r.stream.Seek(18 + idLength + colourMapBytes);
    auto& codec = r.Install<TgaRleCodec>(depth);
    const int p = (depth + 7) / 8;
    std::vector<std::vector<std::uint8_t>> rows;
    // The rows are decoded in sequence and kept, since they are compared in two orders afterwards.
    for (int line = 0; line < pic.height; ++line) {
        std::vector<std::uint8_t> row(std::size_t(pic.width * p));
        ASSERT_EQ(codec.ReadBytes(row.data(), std::int32_t(row.size())), std::int64_t(row.size()));
        rows.push_back(row);
    }
    // Tools disagree on what the origin bit means; the rows must be the
    // picture's in one order or the other.
    auto matches = [&](bool topDown) {
        for (int line = 0; line < pic.height; ++line) {
            const int y = topDown ? line : pic.height - 1 - line;
            for (int x = 0; x < pic.width; ++x)
                for (int k = 0; k < 3; ++k)
                    if (rows[std::size_t(line)][std::size_t(x * p + 2 - k)] != pic.Pixel(x, y)[k])
                        return false;
        }
        return true;
    };
    EXPECT_TRUE(matches(true) || matches(false));
}

TEST(ImageToolFiles, TgaRunLengthFromImageMagickAndNetpbm)
{
    Tools t;
    const Picture pic;
    WriteFile(t.Path("in.ppm"), pic.Ppm());
    int checked = 0;
    if (t.Have("convert")) {
        ASSERT_TRUE(t.Run("convert", {t.Path("in.ppm"), "-compress", "RLE", t.Path("im.tga")}));
        CheckTga(ReadFile(t.Path("im.tga")), pic);
        ++checked;
    }
    if (t.Have("pamtotga")) {
        // pamtotga writes to standard output, so the result is captured in a file.
        ASSERT_TRUE(t.Run("pamtotga", {"-rgb", t.Path("in.ppm")}, t.Path("pbm.tga")));
        CheckTga(ReadFile(t.Path("pbm.tga")), pic);
        ++checked;
    }
    // The test is skipped when neither tool ran; one of them is enough.
    if (checked == 0)
        GTEST_SKIP() << "neither ImageMagick nor netpbm is installed";
}

// stb hands over the file in pieces through this callback, so each piece is appended to the array
// behind context.
void ToBuffer(void* context, void* data, int size)
{
    static_cast<QByteArray*>(context)->append(static_cast<const char*>(data), size);
}

// The pixel data of a Radiance file: after the header's blank line and the
// resolution line.
int ScanlinesAt(const QByteArray& file)
{
    // The first empty line ends the header, so the resolution line starts two characters after the
    // match and the scanlines start after its newline.
    const int blank = file.indexOf("\n\n");
    const int resolutionEnd = file.indexOf('\n', blank + 2);
    return resolutionEnd + 1;
}

TEST(ImageToolFiles, RadianceScanlinesFromStbDecode)
{
    const int width = 60, height = 5;
    // The width matters: the run-length scanline form exists for widths from 8 to 32767, and
    // narrower pictures are stored flat.
    std::vector<float> pixels(std::size_t(width * height * 3));
    std::mt19937 rng(11);
    // The division by 3 gives the pixel, so three pixels of every seven are a uniform 0.5 and the
    // other four are noise up to 27.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i / 3) % 7 < 3 ? 0.5f : float(rng() % 1000) / 37.0f;
    QByteArray file;
    stbi_write_hdr_to_func(ToBuffer, &file, width, height, 3, pixels.data());
    int w = 0, h = 0, n = 0;
    // RGBE rounds the floats, so the decoded bytes are compared with stb's own reading and not
    // with the source values.
    float* reference = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(file.constData()), file.size(), &w, &h, &n, 3);
    ASSERT_NE(reference, nullptr);
    Reader r(file, BE);
    r.stream.Seek(ScanlinesAt(file));
    auto& codec = r.Install<NewRleCodec>();
    std::vector<std::uint8_t> line(std::size_t(width * 4));
    for (int y = 0; y < height; ++y) {
        ASSERT_EQ(codec.ReadBytes(line.data(), std::int32_t(line.size())), std::int64_t(line.size()));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* e = &line[std::size_t(x * 4)];
            // The shared exponent is biased by 128 and the mantissas are 8-bit integers, together
            // 136; an exponent byte of 0 means black. For 0.5 the mantissa is 128 and the exponent
            // 128, giving 128 / 256. Scaling by a power of two is exact, so equality can be
            // demanded.
            const float scale = e[3] ? std::ldexp(1.0f, e[3] - 136) : 0.0f;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(e[k] * scale, reference[(y * width + x) * 3 + k]) << x << " " << y;
        }
    }
    stbi_image_free(reference);
}

// ---- our output in other readers ----

TEST(ImageToolFiles, OurRunLengthFilesReadBackInImageMagickAndStb)
{
    Tools t;
    const Picture pic;
    // RGBE scanlines through NewRleCodec, read by stb_image.
    {
        Writer w(BE);
        // The resolution line repeats the size of Picture, 13 rows by 45 columns, and must change
        // with it.
        const char header[] = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 13 +X 45\n";
        w.stream.WriteBytes(header, std::int64_t(std::strlen(header)));
        auto& codec = w.Install<NewRleCodec>();
        std::vector<std::uint8_t> line(std::size_t(pic.width * 4));
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x) {
                for (int k = 0; k < 3; ++k)
                    line[std::size_t(x * 4 + k)] = std::uint8_t(pic.Pixel(x, y)[k] | 1);
                // An exponent of 136 makes the scale exactly 1, so stb must return each mantissa
                // as a float of the same value.
                line[std::size_t(x * 4 + 3)] = 128 + 8;
            }
            codec.WriteBytes(line.data(), std::int32_t(line.size()));
        }
        int w2 = 0, h2 = 0, n = 0;
        float* back = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc*>(w.data.constData()), w.data.size(), &w2, &h2, &n, 3);
        ASSERT_NE(back, nullptr) << stbi_failure_reason();
        ASSERT_EQ(w2, pic.width);
        ASSERT_EQ(h2, pic.height);
        for (int i = 0; i < pic.width * pic.height * 3; ++i)
            ASSERT_EQ(back[i], float(pic.rgb[std::size_t(i)] | 1)) << i;
        stbi_image_free(back);
    }
    // Placed after the stb part, which needs no external program and so runs regardless.
    if (!t.Have("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    // TGA type 10 through TgaRleCodec.
    {
        Writer w(LE);
        // Type 10, sizes in their low bytes, 24 bits per pixel, and 0x20 for a top-left origin,
        // which is why the rows below are written from y = 0.
        const std::uint8_t header[18] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(pic.width), 0,
                                         std::uint8_t(pic.height), 0, 24, 0x20};
        w.stream.WriteBytes(header, 18);
        auto& codec = w.Install<TgaRleCodec>(24);
        std::vector<std::uint8_t> row(std::size_t(pic.width * 3));
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x)
                for (int k = 0; k < 3; ++k)
                    row[std::size_t(x * 3 + 2 - k)] = pic.Pixel(x, y)[k];
            codec.WriteBytes(row.data(), std::int32_t(row.size()));
        }
        WriteFile(t.Path("ours.tga"), w.data);
        ASSERT_TRUE(t.Run("convert", {t.Path("ours.tga"), t.Path("tga.ppm")}));
        // Comparing the tails leaves out the PPM headers, whose layout may differ between writers.
        EXPECT_EQ(ReadFile(t.Path("tga.ppm")).right(int(pic.rgb.size())), pic.Ppm().right(int(pic.rgb.size())));
    }
    // RLE8 rows of palette indices in a minimal BMP.
    {
        Writer w(LE);
        std::vector<std::uint8_t> indices(std::size_t(pic.width * pic.height));
        std::vector<std::uint32_t> palette;
        for (int i = 0; i < pic.width * pic.height; ++i) {
            const std::uint8_t* p = &pic.rgb[std::size_t(i * 3)];
            const std::uint32_t c = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            // The palette grows in order of first appearance, and a colour's position is its
            // index. insert returns an iterator into the possibly reallocated vector, so the
            // subtraction below stays valid. Picture has 16 colours at most, which fits a byte.
            auto at = std::find(palette.begin(), palette.end(), c);
            if (at == palette.end())
                at = palette.insert(palette.end(), c);
            indices[std::size_t(i)] = std::uint8_t(at - palette.begin());
        }
        const int dataAt = 54 + 4 * int(palette.size());
        w.stream.WriteBytes("BM", 2);
        // The file size stays 0 until the data is complete and is patched in below; the next field
        // is reserved.
        w.stream.WriteDword(0);
        w.stream.WriteDword(0);
        w.stream.WriteDword(std::uint32_t(dataAt));
        // A positive height declares bottom-up rows, the order in which they are written below.
        for (std::uint32_t v : {40u, std::uint32_t(pic.width), std::uint32_t(pic.height)})
            w.stream.WriteDword(v);
        w.stream.WriteWord(1);
        w.stream.WriteWord(8);
        // Compression 1 is RLE8. The 0 after it is the image size, also patched later; then come
        // the resolution, the number of colours and 0 for the important ones.
        for (std::uint32_t v : {1u, 0u, 2835u, 2835u, std::uint32_t(palette.size()), 0u})
            w.stream.WriteDword(v);
        // Little-endian order turns 0x00RRGGBB into blue, green, red, 0, as the table wants: (200,
        // 100, 50) is 0xC86432 and is stored as 32 64 C8 00.
        for (std::uint32_t c : palette)
            w.stream.WriteDword(c);
        auto& codec = w.Install<RLE8>();
        for (int y = pic.height - 1; y >= 0; --y)
            codec.WriteBytes(&indices[std::size_t(y * pic.width)], pic.width);
        // The pair 0, 1 is the end-of-bitmap mark of RLE8 and follows the last row.
        w.stream.WriteByte(0);
        w.stream.WriteByte(1);
        QByteArray file = w.data;
        // The image size counts the encoded bytes after the table, end mark included. Each
        // replacement puts four bytes in the place of four, so no offset moves.
        const std::uint32_t sizes[2] = {std::uint32_t(file.size()), std::uint32_t(file.size() - dataAt)};
        file.replace(2, 4, QByteArray(reinterpret_cast<const char*>(&sizes[0]), 4));
        file.replace(34, 4, QByteArray(reinterpret_cast<const char*>(&sizes[1]), 4));
        WriteFile(t.Path("ours.bmp"), file);
        ASSERT_TRUE(t.Run("convert", {t.Path("ours.bmp"), t.Path("bmp.ppm")}));
        EXPECT_EQ(ReadFile(t.Path("bmp.ppm")).right(int(pic.rgb.size())), pic.Ppm().right(int(pic.rgb.size())));
    }
}

} // namespace
