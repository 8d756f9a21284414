// The TIFF JPEG codec: files libtiff writes (gray, YCbCr 4:4:4, 4:2:2 and
// 4:2:0, RGB, raw YCbCr, tiles, "MM") against djpeg's float decode of the
// reassembled stream and libtiff's own decode; restart intervals from cjpeg;
// old-style files with the three table-offset lists, and with the header at
// JPEGInterchangeFormat and one restart interval in each strip (the scan
// header in that header or at the first strip); saturated colours whose
// components ring past the range; 12-bit, YCCK and CMYK
// streams of the test writer against a double-precision reference; the
// streams the decoder refuses; short and partial reads.

#include "PooledTestSupport.h"
#include "TiffDirectTestSupport.h"
#include "TiffJpegTestSupport.h"

#include "document/fileformat/codecs/tiff/JpegIslow.h"
#include "document/fileformat/framework/OrderedBlocks.h"
#include "document/fileformat/tiff/FileFormatTiff.h"
#include "document/layers/MetaData.h"

#include "cmm/profile/Profile.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/stream/BaseReadWrite.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

using namespace TiffJpegTest;
using namespace Ilvex::Document::FileFormat;
using TiffTest::Field;
using TiffTest::Num;
using TiffTest::Text;

namespace {

struct Diff {
    int max = 0;
    std::size_t over1 = 0;
};

Diff Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    Diff d;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int e = std::abs(int(a[i]) - int(b[i]));
        d.max = std::max(d.max, e);
        d.over1 += e > 1;
    }
    return d;
}

// A whole stream in one strip of a TIFF file, with the given fields added.
// The strip comes last, so that a cut stream is also the end of the file.
QByteArray WrapStrip(const QByteArray& stream, int width, int height, int spp, int bits, int photometric,
                     int compression = 7, std::vector<Field> extra = {}, bool little = true, int subH = 2,
                     int subV = 2)
{
    const auto build = [&](std::uint32_t at) {
        std::vector<Field> f = {
            Num(256, {std::uint32_t(width)}),
            Num(257, {std::uint32_t(height)}),
            Num(258, std::vector<std::uint32_t>(std::size_t(spp), std::uint32_t(bits)), TiffTest::Short),
            Num(259, {std::uint32_t(compression)}, TiffTest::Short),
            Num(262, {std::uint32_t(photometric)}, TiffTest::Short),
            Num(273, {at}),
            Num(277, {std::uint32_t(spp)}, TiffTest::Short),
            Num(278, {std::uint32_t(height)}),
            Num(279, {std::uint32_t(stream.size())}),
            Num(284, {1}, TiffTest::Short),
        };
        if (photometric == 6)
            f.push_back(Num(530, {std::uint32_t(subH), std::uint32_t(subV)}, TiffTest::Short));
        for (const Field& e : extra)
            f.push_back(e);
        return TiffTest::TiffBuilder(little).Build({TiffTest::Ifd{f, {}}});
    };
    const QByteArray head = build(build(0).size());
    return head + stream;
}

// Each block of our decode against djpeg's decode of its reassembled stream
// as libtiff has libjpeg decode it (integer inverse DCT, fancy upsampling).
// YCbCr gives the same bytes; grey and unconverted samples (our float
// inverse DCT) agree within 1.
void ExpectMatchesDjpeg(const QByteArray& file, bool converted)
{
    const OurDecode ours = DecodeOurs(file);
    ASSERT_TRUE(ours.complete);
    const RawChunks raw = ReadRawChunks(file);
    ASSERT_EQ(raw.chunks.size(), ours.chunks.size());
    Diff worst;
    std::size_t total = 0;
    for (std::size_t i = 0; i < raw.chunks.size(); ++i) {
        const Image ref = Djpeg(Reassemble(raw.tables, raw.chunks[i]), true);
        // djpeg gives the frame's rows; ours the block's.
        const std::size_t n = std::min(ours.chunks[i].size(), ref.px.size());
        const Diff d = Compare(std::vector<std::uint8_t>(ours.chunks[i].begin(), ours.chunks[i].begin() + n), ref.px);
        worst.max = std::max(worst.max, d.max);
        worst.over1 += d.over1;
        total += n;
    }
    EXPECT_LE(worst.max, converted ? 0 : 1);
    EXPECT_LE(double(worst.over1), 0.02 * double(total)) << worst.over1 << " of " << total;
}

// The mean difference of two decodes.
double MeanDiff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double sum = 0;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return n ? sum / double(n) : 0;
}

// ---------------------------------------------------------------------------
// Files libtiff writes.

struct LibtiffCase {
    const char* name;
    LibtiffJpeg layout;
    // Largest difference allowed against libtiff's own decode; 0 where
    // libtiff interpolates chroma (only the mean is compared).
    int libtiffTolerance;
};

LibtiffJpeg Gray()
{
    LibtiffJpeg s;
    s.channels = 1;
    s.photometric = PHOTOMETRIC_MINISBLACK;
    return s;
}
LibtiffJpeg YCbCr(int h, int v)
{
    LibtiffJpeg s;
    s.subH = h;
    s.subV = v;
    return s;
}
LibtiffJpeg Rgb()
{
    LibtiffJpeg s;
    s.photometric = PHOTOMETRIC_RGB;
    return s;
}
LibtiffJpeg Tiled(LibtiffJpeg s)
{
    s.width = 150;
    s.height = 100;
    s.tileWidth = 64;
    s.tileLength = 48;
    return s;
}
LibtiffJpeg BigEndianFile(LibtiffJpeg s)
{
    s.bigEndian = true;
    return s;
}
LibtiffJpeg Raw(LibtiffJpeg s)
{
    s.rawYCbCr = true;
    return s;
}
LibtiffJpeg Quality(LibtiffJpeg s, int q)
{
    s.quality = q;
    return s;
}

class LibtiffJpegFiles : public ::testing::TestWithParam<LibtiffCase> {};

// libtiff's own decode (JPEGCOLORMODE_RGB) interpolates subsampled chroma
// where we replicate it: there only the mean difference is close.
TEST_P(LibtiffJpegFiles, MatchDjpegAndLibtiff)
{
    const LibtiffCase& c = GetParam();
    const QByteArray file = WriteLibtiffJpeg(c.layout);
    ExpectMatchesDjpeg(file, c.layout.photometric == PHOTOMETRIC_YCBCR);

    const OurDecode ours = DecodeOurs(file);
    const auto lib = LibtiffChunks(file, true);
    ASSERT_EQ(lib.size(), ours.chunks.size());
    int worst = 0;
    double mean = 0;
    for (std::size_t i = 0; i < lib.size(); ++i) {
        worst = std::max(worst, Compare(ours.chunks[i], lib[i]).max);
        mean = std::max(mean, MeanDiff(ours.chunks[i], lib[i]));
    }
    if (c.libtiffTolerance > 0)
        EXPECT_LE(worst, c.libtiffTolerance);
    EXPECT_LT(mean, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibtiffJpegFiles,
    ::testing::Values(LibtiffCase{"gray", Gray(), 1}, LibtiffCase{"ycbcr444", YCbCr(1, 1), 2},
                      LibtiffCase{"ycbcr422", YCbCr(2, 1), 0}, LibtiffCase{"ycbcr420", YCbCr(2, 2), 0},
                      // Quantisation 1: coefficients past the SSE2 inverse DCT's bound.
                      LibtiffCase{"ycbcr420Quality100", Quality(YCbCr(2, 2), 100), 0},
                      LibtiffCase{"ycbcr422Quality100", Quality(YCbCr(2, 1), 100), 0},
                      LibtiffCase{"rgb", Rgb(), 1}, LibtiffCase{"rgbQuality95", Quality(Rgb(), 95), 1},
                      LibtiffCase{"gray_tiles", Tiled(Gray()), 1},
                      LibtiffCase{"ycbcr420_tiles", Tiled(YCbCr(2, 2)), 0},
                      LibtiffCase{"ycbcr420_mm", BigEndianFile(YCbCr(2, 2)), 0},
                      LibtiffCase{"ycbcr444_tiles_mm", BigEndianFile(Tiled(YCbCr(1, 1))), 2},
                      LibtiffCase{"raw_ycbcr420", Raw(YCbCr(2, 2)), 0},
                      LibtiffCase{"raw_ycbcr422", Raw(YCbCr(2, 1)), 0}),
    [](const ::testing::TestParamInfo<LibtiffCase>& info) { return std::string(info.param.name); });

// tiffcp's JPEG output of an uncompressed file: YCbCr 4:2:0 by default, RGB
// with ":r".
TEST(TiffJpegCodec, TiffcpOutputMatchesDjpeg)
{
    LibtiffJpeg s;
    QTemporaryDir dir;
    const QString in = dir.path() + "/in.tif";
    {
        TIFF* tif = TIFFOpen(in.toStdString().c_str(), "w");
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(s.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(s.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(3));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, std::uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(s.height));
        std::vector<std::uint8_t> data;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                for (int c = 0; c < 3; ++c)
                    data.push_back(Pattern(x, y, c));
        TIFFWriteEncodedStrip(tif, 0, data.data(), tmsize_t(data.size()));
        TIFFClose(tif);
    }
    for (const char* mode : {"jpeg", "jpeg:r", "jpeg:90"}) {
        SCOPED_TRACE(mode);
        const QString out = dir.path() + "/out.tif";
        QFile::remove(out);
        QProcess p;
        p.start("tiffcp", {"-c", mode, "-r", "16", in, out});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        ExpectMatchesDjpeg(ReadAll(out), std::string(mode) != "jpeg:r");
    }
}

// cjpeg's streams with restart markers after every MCU, every row of MCUs
// and every 5 MCUs, each stored whole in one strip (tables in the strip).
// The test pattern as a binary PPM.
QByteArray PatternPpm(int w, int h)
{
    QByteArray ppm = QByteArray("P6\n") + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                ppm.append(char(Pattern(x, y, c)));
    return ppm;
}

TEST(TiffJpegCodec, RestartIntervalsFromCjpegMatchDjpegAndLibtiff)
{
    const int w = 61, h = 45;
    QTemporaryDir dir;
    WriteAll(dir.path() + "/in.ppm", PatternPpm(w, h));
    for (const char* restart : {"1B", "1", "5B"}) {
        for (const char* sample : {"2x2", "1x1"}) {
            SCOPED_TRACE(std::string(restart) + " " + sample);
            QProcess p;
            p.start("cjpeg", {"-restart", restart, "-sample", QString(sample) + ",1x1,1x1", "-outfile",
                              dir.path() + "/out.jpg", dir.path() + "/in.ppm"});
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitCode(), 0);
            const QByteArray jpeg = ReadAll(dir.path() + "/out.jpg");
            ASSERT_TRUE(jpeg.contains("\xFF\xD0"));
            const int sub = sample[0] - '0';
            const QByteArray file = WrapStrip(jpeg, w, h, 3, 8, 6, 7, {}, true, sub, sub);
            const OurDecode ours = DecodeOurs(file);
            ASSERT_TRUE(ours.complete);
            const Diff d = Compare(ours.chunks[0], Djpeg(jpeg, true).px);
            EXPECT_LE(d.max, 2);
            EXPECT_LE(d.over1, ours.chunks[0].size() / 50);
            const auto lib = LibtiffChunks(file, true);
            if (sub == 1)
                EXPECT_LE(Compare(ours.chunks[0], lib[0]).max, 2);
            EXPECT_LT(MeanDiff(ours.chunks[0], lib[0]), 1.5);
        }
    }
}

// The 8-bit YCbCr rows (chroma one or two columns wide) against the general
// MCU path, byte for byte: libtiff's files of every sampling and odd sides,
// tiles, and cjpeg streams of saturated noise (every clamp taken) with
// restart markers, whole, cut short and with damaged bytes.
TEST(TiffJpegCodec, YccRowsEqualTheGeneralPath)
{
    const auto bothPaths = [](const QByteArray& file, const std::string& what) {
        SCOPED_TRACE(what);
        Ilvex::Document::FileFormat::Codecs::SetTiffJpegGenericRowsForTests(true);
        const OurDecode general = DecodeOurs(file);
        Ilvex::Document::FileFormat::Codecs::SetTiffJpegGenericRowsForTests(false);
        const OurDecode fast = DecodeOurs(file);
        EXPECT_EQ(fast.complete, general.complete);
        EXPECT_EQ(fast.error, general.error);
        EXPECT_TRUE(fast.chunks == general.chunks);
        EXPECT_FALSE(fast.chunks.empty());
    };
    struct Layout {
        int subH, subV, width, height, tile;
    } const layouts[] = {{1, 1, 61, 45, 0}, {2, 1, 157, 33, 0}, {2, 2, 123, 77, 0}, {4, 1, 9, 50, 0},
                         {2, 2, 1, 1, 0},   {4, 2, 77, 35, 0},  {2, 2, 70, 40, 32}, {2, 1, 33, 17, 16}};
    for (const Layout& l : layouts) {
        LibtiffJpeg s;
        s.subH = l.subH;
        s.subV = l.subV;
        s.width = l.width;
        s.height = l.height;
        s.tileWidth = s.tileLength = l.tile;
        s.quality = 95;
        s.rowsPerStrip = 32;
        bothPaths(WriteLibtiffJpeg(s), "libtiff " + std::to_string(l.subH) + "x" + std::to_string(l.subV) + " " +
                                           std::to_string(l.width) + "x" + std::to_string(l.height) + " tile " +
                                           std::to_string(l.tile));
    }
    const int w = 67, h = 37;
    QByteArray ppm = QByteArray("P6\n") + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
    std::uint32_t state = 5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                state = state * 1103515245u + 12345u;
                const int pick = int(state >> 29);
                ppm.append(char(pick < 3 ? 0 : pick < 6 ? 255 : Pattern(x, y, c)));
            }
    QTemporaryDir dir;
    WriteAll(dir.path() + "/noise.ppm", ppm);
    for (const char* sample : {"2x2", "2x1", "1x1"})
        for (const char* restart : {"0", "1", "3B"}) {
            QProcess p;
            p.start("cjpeg", {"-quality", "100", "-restart", restart, "-sample", QString(sample) + ",1x1,1x1",
                              "-outfile", dir.path() + "/noise.jpg", dir.path() + "/noise.ppm"});
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitCode(), 0);
            const QByteArray jpeg = ReadAll(dir.path() + "/noise.jpg");
            const int sub = sample[0] - '0';
            const int subV = sample[2] - '0';
            const std::string name = std::string(sample) + " restart " + restart;
            bothPaths(WrapStrip(jpeg, w, h, 3, 8, 6, 7, {}, true, sub, subV), name);
            bothPaths(WrapStrip(jpeg.left(jpeg.size() * 2 / 3), w, h, 3, 8, 6, 7, {}, true, sub, subV),
                      name + " cut");
            QByteArray damaged = jpeg;
            for (int i = 0; i < 6; ++i)
                damaged[int(jpeg.size() / 3 + i * 97)] = char(0x5A + i);
            bothPaths(WrapStrip(damaged, w, h, 3, 8, 6, 7, {}, true, sub, subV), name + " damaged");
        }
}

// The whole load (codec choice, reader, plane) equals the codec's own rows.
TEST(TiffJpegCodec, LoadedPlanesHoldTheDecodedRows)
{
    for (const LibtiffJpeg& layout : {Gray(), YCbCr(2, 2), Tiled(YCbCr(2, 2)), BigEndianFile(Tiled(Gray())), Rgb()}) {
        const QByteArray file = WriteLibtiffJpeg(layout);
        const OurDecode ours = DecodeOurs(file);
        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        ASSERT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
        Ilvex::DataStorage::PixelPlane plane;
        tiff.ReadScaled(plane, 1, nullptr);
        EXPECT_EQ(tiff.CodecName(), QStringLiteral("TiffJpegCodec"));
        ASSERT_EQ(plane.width(), layout.width);
        ASSERT_EQ(plane.height(), layout.height);
        std::vector<std::vector<double>> channels;
        for (int id = 1; id < 32; ++id)
            if (plane.channelMask() & (1u << id))
                channels.push_back(TiffDirectTest::Samples(plane, Ilvex::ChannelId(id)));
        // The colour channels come first; a gray plane carries one more.
        ASSERT_GE(int(channels.size()), layout.channels);
        int worst = 0;
        for (int c = 0; c < layout.channels; ++c)
            for (int y = 0; y < layout.height; ++y)
                for (int x = 0; x < layout.width; ++x)
                    worst = std::max(worst, std::abs(int(channels[std::size_t(c)][std::size_t(y * layout.width + x)]) -
                                                     ours.image.At(x, y, c)));
        EXPECT_EQ(worst, 0);
    }
}

// ---------------------------------------------------------------------------
// Old-style JPEG: the entropy-coded data of a cjpeg stream as the strip, its
// tables stored at the offsets of JPEGQTables, JPEGDCTables and JPEGACTables.

struct Segments {
    std::vector<QByteArray> quant;
    // DC and AC tables by id: 16 counts and the values.
    std::map<int, QByteArray> dc, ac;
    std::vector<int> quantOf, dcOf, acOf;
    QByteArray scan;
};

Segments Split(const QByteArray& jpeg)
{
    Segments s;
    int pos = 2;
    const auto word = [&](int at) { return (std::uint8_t(jpeg[at]) << 8) | std::uint8_t(jpeg[at + 1]); };
    while (pos + 4 <= jpeg.size()) {
        const int marker = word(pos), length = word(pos + 2);
        const QByteArray seg = jpeg.mid(pos + 4, length - 2);
        if (marker == 0xFFDB) {
            for (int k = 0; k + 65 <= seg.size(); k += 65) {
                const int id = seg[k] & 15;
                if (int(s.quant.size()) <= id)
                    s.quant.resize(std::size_t(id + 1));
                s.quant[std::size_t(id)] = seg.mid(k + 1, 64);
            }
        } else if (marker == 0xFFC4) {
            for (int k = 0; k < seg.size();) {
                int total = 0;
                for (int i = 0; i < 16; ++i)
                    total += std::uint8_t(seg[k + 1 + i]);
                (seg[k] & 0x10 ? s.ac : s.dc)[seg[k] & 15] = seg.mid(k + 1, 16 + total);
                k += 17 + total;
            }
        } else if (marker == 0xFFC0) {
            for (int c = 0; c < seg[5]; ++c)
                s.quantOf.push_back(seg[6 + 3 * c + 2]);
        } else if (marker == 0xFFDA) {
            for (int c = 0; c < seg[0]; ++c) {
                s.dcOf.push_back(std::uint8_t(seg[2 + 2 * c]) >> 4);
                s.acOf.push_back(seg[2 + 2 * c] & 15);
            }
            s.scan = jpeg.mid(pos + 2 + length, jpeg.size() - (pos + 2 + length) - 2);
            break;
        }
        pos += 2 + length;
    }
    return s;
}

TEST(TiffJpegCodec, OldStyleTableOffsetsDecodeLikeTheInterchangeStream)
{
    const int w = 45, h = 37;
    QTemporaryDir dir;
    for (const char* sample : {"2x2", "1x1"}) {
        for (bool gray : {false, true}) {
            SCOPED_TRACE(std::string(sample) + (gray ? " gray" : " colour"));
            const int channels = gray ? 1 : 3;
            QByteArray pnm = QByteArray(gray ? "P5\n" : "P6\n") + QByteArray::number(w) + " " +
                             QByteArray::number(h) + "\n255\n";
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < channels; ++c)
                        pnm.append(char(Pattern(x, y, c)));
            WriteAll(dir.path() + "/in.pnm", pnm);
            QProcess p;
            QStringList args = {"-baseline", "-outfile", dir.path() + "/out.jpg"};
            if (!gray)
                args << "-sample" << QString(sample) + ",1x1,1x1";
            p.start("cjpeg", args << dir.path() + "/in.pnm");
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitCode(), 0);
            const QByteArray jpeg = ReadAll(dir.path() + "/out.jpg");
            const Segments seg = Split(jpeg);
            ASSERT_EQ(int(seg.quantOf.size()), channels);

            TiffTest::TiffBuilder b(true);
            const std::uint32_t strip = b.AppendData(seg.scan);
            std::vector<std::uint32_t> q, dc, ac;
            for (int c = 0; c < channels; ++c) {
                q.push_back(b.AppendData(seg.quant[std::size_t(seg.quantOf[std::size_t(c)])]));
                dc.push_back(b.AppendData(seg.dc.at(seg.dcOf[std::size_t(c)])));
                ac.push_back(b.AppendData(seg.ac.at(seg.acOf[std::size_t(c)])));
            }
            const int sub = gray ? 1 : sample[0] - '0';
            std::vector<Field> f = {
                Num(256, {std::uint32_t(w)}),
                Num(257, {std::uint32_t(h)}),
                Num(258, std::vector<std::uint32_t>(std::size_t(channels), 8), TiffTest::Short),
                Num(259, {6}, TiffTest::Short),
                Num(262, {std::uint32_t(gray ? 1 : 6)}, TiffTest::Short),
                Num(273, {strip}),
                Num(277, {std::uint32_t(channels)}, TiffTest::Short),
                Num(278, {std::uint32_t(h)}),
                Num(279, {std::uint32_t(seg.scan.size())}),
                Num(284, {1}, TiffTest::Short),
                Num(512, {1}, TiffTest::Short),
                Num(519, q),
                Num(520, dc),
                Num(521, ac),
            };
            if (!gray)
                f.push_back(Num(530, {std::uint32_t(sub), std::uint32_t(sub)}, TiffTest::Short));
            const QByteArray file = b.Build({TiffTest::Ifd{f, {}}});
            const OurDecode ours = DecodeOurs(file);
            ASSERT_TRUE(ours.complete);
            const Diff d = Compare(ours.chunks[0], Djpeg(jpeg).px);
            EXPECT_LE(d.max, gray ? 1 : 2);
            EXPECT_LE(d.over1, ours.chunks[0].size() / 50);
        }
    }
}

// Old-style JPEG whose header (SOI to SOS) lies at JPEGInterchangeFormat
// and whose scan lies in the strips, one restart interval each without its
// marker (libtiff puts the markers back between the strips): a cjpeg stream
// with a restart interval per strip, cut at its markers.
struct InterchangeLayout {
    const char* sample;
    int rowsPerStrip;
    // -restart in MCU rows; 0 for none.
    int restartRows;
    // Strip 0 begins at the header (libtiff refuses this one).
    bool headerInFirstStrip;
    // One strip holds the whole scan, its restart markers kept.
    bool oneStrip = false;
    // The header ends before the scan header (and holds no restart
    // interval); strip 0 begins with the scan header.
    bool scanInFirstStrip = false;
};

// The fields of an old-style YCbCr image of 8-bit samples in chunky strips
// at the offsets, of the counts.
std::vector<Field> OldStyleYccStrips(int w, int h, const std::vector<std::uint32_t>& offsets,
                                     const std::vector<std::uint32_t>& counts, int rowsPerStrip)
{
    return {
        Num(256, {std::uint32_t(w)}),
        Num(257, {std::uint32_t(h)}),
        Num(258, {8, 8, 8}, TiffTest::Short),
        Num(259, {6}, TiffTest::Short),
        Num(262, {6}, TiffTest::Short),
        Num(273, offsets),
        Num(277, {3}, TiffTest::Short),
        Num(278, {std::uint32_t(rowsPerStrip)}),
        Num(279, counts),
        Num(284, {1}, TiffTest::Short),
    };
}

// edit changes the strips' bytes before they are laid out.
QByteArray InterchangeFile(const QByteArray& jpeg, int w, int h, const InterchangeLayout& l, int sub,
                           const std::function<void(std::vector<QByteArray>&)>& edit = {})
{
    int pos = 2;
    const auto word = [&](int at) { return (std::uint8_t(jpeg[at]) << 8) | std::uint8_t(jpeg[at + 1]); };
    while (word(pos) != 0xFFDA)
        pos += 2 + word(pos + 2);
    const int sos = pos;
    pos += 2 + word(pos + 2);
    QByteArray header = jpeg.left(pos);
    QByteArray scan = jpeg.mid(pos, jpeg.size() - pos - 2);
    if (l.scanInFirstStrip) {
        header = jpeg.left(sos);
        for (int at = 2; at < header.size(); at += 2 + word(at + 2))
            if (word(at) == 0xFFDD) {
                header.remove(at, 2 + word(at + 2));
                break;
            }
    }
    std::vector<QByteArray> intervals;
    if (l.oneStrip) {
        intervals = {scan};
    } else if (l.restartRows == 0) {
        // No markers to cut at: halves.
        intervals = {scan.left(scan.size() / 2), scan.mid(scan.size() / 2)};
    } else {
        int start = 0;
        for (int i = 0; i + 1 < scan.size(); ++i)
            if (std::uint8_t(scan[i]) == 0xFF && (std::uint8_t(scan[i + 1]) & 0xF8) == 0xD0) {
                intervals.push_back(scan.mid(start, i - start));
                start = i + 2;
            }
        intervals.push_back(scan.mid(start));
    }
    if (edit)
        edit(intervals);
    TiffTest::TiffBuilder b(true);
    if (l.headerInFirstStrip)
        intervals[0] = header + intervals[0];
    if (l.scanInFirstStrip)
        intervals[0] = jpeg.mid(sos, pos - sos) + intervals[0];
    std::vector<std::uint32_t> offsets, counts;
    for (const QByteArray& piece : intervals) {
        offsets.push_back(b.AppendData(piece));
        counts.push_back(std::uint32_t(piece.size()));
    }
    const std::uint32_t at = l.headerInFirstStrip ? offsets[0] : b.AppendData(header);
    std::vector<Field> f = OldStyleYccStrips(w, h, offsets, counts, l.rowsPerStrip);
    f.push_back(Num(513, {at}));
    f.push_back(Num(514, {std::uint32_t(header.size())}));
    f.push_back(Num(530, {std::uint32_t(sub), 1u + (l.sample[2] == '2')}, TiffTest::Short));
    if (l.scanInFirstStrip) {
        // JPEGProc baseline, JPEGRestartInterval 0, as such writers set them.
        f.push_back(Num(512, {1}, TiffTest::Short));
        f.push_back(Num(515, {0}, TiffTest::Short));
    }
    return b.Build({TiffTest::Ifd{f, {}}});
}

// libtiff's RGBA decode, top row first, alpha dropped.
std::vector<std::uint8_t> LibtiffRgb(const QByteArray& file, int w, int h)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/ojpeg.tif";
    WriteAll(path, file);
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "r");
    if (!tif)
        return {};
    std::vector<std::uint32_t> rgba(std::size_t(w) * h);
    const bool ok = TIFFReadRGBAImageOriented(tif, std::uint32_t(w), std::uint32_t(h), rgba.data(), ORIENTATION_TOPLEFT, 1);
    TIFFClose(tif);
    if (!ok)
        return {};
    std::vector<std::uint8_t> out;
    for (std::uint32_t p : rgba)
        out.insert(out.end(), {std::uint8_t(TIFFGetR(p)), std::uint8_t(TIFFGetG(p)), std::uint8_t(TIFFGetB(p))});
    return out;
}

// libtiff's complaints over a RGBA decode of the file other than its
// warning about old-style JPEG as such: the module and text of each.
QStringList LibtiffComplaints(const QByteArray& file, int w, int h)
{
    static QStringList said;
    said.clear();
    const auto handler = [](const char* module, const char* format, va_list args) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        const QString line = QString::fromLatin1(module ? module : "") + ": " + QString::fromLatin1(text);
        if (!line.contains("Deprecated and troublesome"))
            said << line;
    };
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(handler);
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(handler);
    QTemporaryDir dir;
    WriteAll(dir.path() + "/in.tif", file);
    if (TIFF* tif = TIFFOpen((dir.path() + "/in.tif").toStdString().c_str(), "r")) {
        std::vector<std::uint32_t> rgba(std::size_t(w) * h);
        TIFFReadRGBAImageOriented(tif, std::uint32_t(w), std::uint32_t(h), rgba.data(), ORIENTATION_TOPLEFT, 0);
        TIFFClose(tif);
    }
    TIFFSetWarningHandler(oldWarning);
    TIFFSetErrorHandler(oldError);
    return said;
}

// The file read through the structure as the loader reads it: RGB bytes;
// the text of a failed read goes to error.
std::vector<std::uint8_t> ReadRgb(const QByteArray& file, std::string* error = nullptr)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    if (!tiff.ReadDirectories(MakeContainerNode()))
        return {};
    Ilvex::DataStorage::PixelPlane plane;
    try {
        tiff.ReadScaled(plane, 1, nullptr);
    } catch (const FileFormatError& e) {
        if (error)
            *error = e.Message().toStdString();
        return {};
    }
    std::vector<std::uint8_t> rgb;
    // Grey as three equal channels, as libtiff's RGBA decode gives it.
    const bool grey = plane.hasChannel(Ilvex::ChannelId_Gray);
    const std::vector<double> r = TiffDirectTest::Samples(plane, grey ? Ilvex::ChannelId_Gray : Ilvex::ChannelId_Red);
    const std::vector<double> g = TiffDirectTest::Samples(plane, grey ? Ilvex::ChannelId_Gray : Ilvex::ChannelId_Green);
    const std::vector<double> b = TiffDirectTest::Samples(plane, grey ? Ilvex::ChannelId_Gray : Ilvex::ChannelId_Blue);
    for (std::size_t i = 0; i < r.size(); ++i)
        rgb.insert(rgb.end(), {std::uint8_t(r[i]), std::uint8_t(g[i]), std::uint8_t(b[i])});
    return rgb;
}

// Strips of the layout, edited: each read fails with the text given.
struct StripDamage {
    std::function<void(std::vector<QByteArray>&)> edit;
    const char* error;
};

void ExpectStripDamages(const QByteArray& jpeg, int w, int h, const InterchangeLayout& l,
                        const std::vector<StripDamage>& damages)
{
    for (const StripDamage& damage : damages) {
        std::string error;
        EXPECT_TRUE(ReadRgb(InterchangeFile(jpeg, w, h, l, l.sample[0] - '0', damage.edit), &error).empty());
        EXPECT_EQ(error, damage.error);
    }
}

TEST(TiffJpegCodec, OldStyleScanInStripsAfterTheInterchangeHeader)
{
    const int w = 61, h = 187;
    QTemporaryDir dir;
    WriteAll(dir.path() + "/in.ppm", PatternPpm(w, h));
    const InterchangeLayout layouts[] = {
        {"2x1", 16, 2, false},       {"2x2", 16, 1, false},       {"1x1", 24, 3, false}, {"2x1", 8, 1, true},
        {"2x1", h, 0, false, true}, {"2x2", h, 2, false, true}, {"2x1", 8, 1, false},
    };
    for (const InterchangeLayout& l : layouts) {
        SCOPED_TRACE(std::string(l.sample) + " rows " + std::to_string(l.rowsPerStrip) + " restart " +
                     std::to_string(l.restartRows) + (l.headerInFirstStrip ? " header in strip 0" : ""));
        QStringList args = {"-baseline", "-sample", QString(l.sample) + ",1x1,1x1", "-outfile",
                            dir.path() + "/out.jpg", dir.path() + "/in.ppm"};
        if (l.restartRows > 0)
            args = QStringList{"-restart", QString::number(l.restartRows)} + args;
        QProcess p;
        p.start("cjpeg", args);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0);
        const QByteArray jpeg = ReadAll(dir.path() + "/out.jpg");
        const QByteArray file = InterchangeFile(jpeg, w, h, l, l.sample[0] - '0');

        const std::vector<std::uint8_t> ours = ReadRgb(file);
        ASSERT_EQ(ours.size(), std::size_t(w) * h * 3);
        const Diff d = Compare(ours, Djpeg(jpeg).px);
        EXPECT_LE(d.max, 2);
        EXPECT_LE(d.over1, ours.size() / 50);
        const std::vector<std::uint8_t> lib = LibtiffRgb(file, w, h);
        if (l.headerInFirstStrip)
            continue;
        ASSERT_EQ(lib.size(), ours.size());
        const Diff dl = Compare(ours, lib);
        EXPECT_LE(dl.max, 2);
        EXPECT_LE(dl.over1, ours.size() / 50);
    }

    // Each strip's data end with its byte count, where libtiff puts the
    // marker back: a strip cut short, or one with bytes left after its last
    // MCU, fails with libjpeg's text for it, never with the next strip's
    // bytes taken as its own.
    {
        const QByteArray jpeg = ReadAll(dir.path() + "/out.jpg"); // 2x1, a strip of 8 rows
        ExpectStripDamages(jpeg, w, h, {"2x1", 8, 1, false},
                           {{[](std::vector<QByteArray>& s) { s[5].chop(s[5].size() / 2); },
                             "Corrupt JPEG data: premature end of data segment"},
                            {[](std::vector<QByteArray>& s) { s[9] += QByteArray(20, '\x55'); },
                             "Corrupt JPEG data: 20 extraneous bytes before marker 0xd9"}});
    }

    // A single strip cut short is no silent success either.
    {
        QProcess p;
        p.start("cjpeg", {"-baseline", "-sample", "2x1,1x1,1x1", "-outfile", dir.path() + "/one.jpg", dir.path() + "/in.ppm"});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0);
        std::string error;
        EXPECT_TRUE(ReadRgb(InterchangeFile(ReadAll(dir.path() + "/one.jpg"), w, h, {"2x1", h, 0, false, true}, 2,
                                            [](std::vector<QByteArray>& s) { s[0].chop(s[0].size() / 3); }),
                            &error)
                        .empty());
        EXPECT_EQ(error, "Corrupt JPEG data: premature end of data segment");
    }

    // Without a restart interval the strips are read as the intervals, as
    // libtiff reads them: one bit stream cut anywhere then fails at the
    // first strip whose data do not end with its rows, never loads.
    QProcess p;
    p.start("cjpeg", {"-baseline", "-sample", "2x1,1x1,1x1", "-outfile", dir.path() + "/out.jpg", dir.path() + "/in.ppm"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    QByteArray file = InterchangeFile(ReadAll(dir.path() + "/out.jpg"), w, h, {"2x1", 96, 0, false}, 2);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    ASSERT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
    Ilvex::DataStorage::PixelPlane plane;
    std::string error;
    try {
        tiff.ReadScaled(plane, 1, nullptr);
    } catch (const FileFormatError& e) {
        error = e.Message().toStdString();
    }
    EXPECT_EQ(error, "Corrupt JPEG data: premature end of data segment");

    // Strips that carry a whole JPEG stream each decode with their own
    // headers, whatever the interchange header says.
    WriteAll(dir.path() + "/band.ppm", PatternPpm(w, 8));
    p.start("cjpeg", {"-baseline", "-sample", "2x1,1x1,1x1", "-outfile", dir.path() + "/band.jpg",
                      dir.path() + "/band.ppm"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QByteArray band = ReadAll(dir.path() + "/band.jpg");
    TiffTest::TiffBuilder b(true);
    const std::uint32_t first = b.AppendData(band);
    const std::uint32_t second = b.AppendData(band);
    const std::uint32_t size = std::uint32_t(band.size());
    const QByteArray own = b.Build({TiffTest::Ifd{
        {Num(256, {std::uint32_t(w)}), Num(257, {16}), Num(258, {8, 8, 8}, TiffTest::Short),
         Num(259, {6}, TiffTest::Short), Num(262, {6}, TiffTest::Short), Num(273, {first, second}),
         Num(277, {3}, TiffTest::Short), Num(278, {8}), Num(279, {size, size}), Num(284, {1}, TiffTest::Short),
         Num(513, {first}), Num(514, {size}), Num(530, {2, 1}, TiffTest::Short)},
        {}}});
    const std::vector<std::uint8_t> both = ReadRgb(own);
    ASSERT_EQ(both.size(), std::size_t(w) * 16 * 3);
    const std::vector<std::uint8_t> ref = Djpeg(band).px;
    for (int half = 0; half < 2; ++half) {
        const std::size_t n = std::size_t(w) * 8 * 3;
        EXPECT_LE(Compare(std::vector<std::uint8_t>(both.begin() + half * n, both.begin() + (half + 1) * n), ref).max, 2)
            << half;
    }
}

// cjpeg's stream of a picture (PatternPpm, or the saturated one) with the
// sampling of component 0 and a restart interval in MCU rows (0: none).
QByteArray CjpegStream(const QTemporaryDir& dir, const QByteArray& ppm, const QString& sample, int restartRows)
{
    WriteAll(dir.path() + "/in.ppm", ppm);
    QStringList args = {"-baseline", "-sample", sample + ",1x1,1x1", "-outfile", dir.path() + "/out.jpg",
                        dir.path() + "/in.ppm"};
    if (restartRows > 0)
        args = QStringList{"-restart", QString::number(restartRows)} + args;
    QProcess p;
    p.start("cjpeg", args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return ReadAll(dir.path() + "/out.jpg");
}

// Document-imaging programs end the header at JPEGInterchangeFormat after
// the tables and the frame (no scan header, no restart interval) and begin
// the first strip with the scan header; every strip holds whole MCU rows
// coded as one restart interval without its marker. Read as libtiff reads
// it: every strip one interval of that scan; a single strip the scan whole.
TEST(TiffJpegCodec, OldStyleScanHeaderAtTheFirstStrip)
{
    struct Case {
        int w, h;
        InterchangeLayout l;
    };
    const Case cases[] = {
        {61, 187, {"2x1", 16, 2, false, false, true}}, // last strip 11 rows
        {33, 27, {"2x2", 16, 1, false, false, true}},  // last strip 11 rows, half an MCU row
        {40, 50, {"1x1", 24, 3, false, false, true}},  // last strip 2 rows
        {17, 40, {"2x1", 8, 1, false, false, true}},   // strips of whole MCU rows only
        {100, 71, {"2x1", 24, 3, false, false, true}}, // the layout of those programs
        {45, 20, {"2x2", 20, 0, false, true, true}},   // one strip
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const InterchangeLayout& l = c.l;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + l.sample + " rows " +
                     std::to_string(l.rowsPerStrip));
        const QByteArray jpeg = CjpegStream(dir, PatternPpm(c.w, c.h), l.sample, l.restartRows);
        ASSERT_FALSE(jpeg.isEmpty());
        const QByteArray file = InterchangeFile(jpeg, c.w, c.h, l, l.sample[0] - '0');
        const std::vector<std::uint8_t> ours = ReadRgb(file);
        ASSERT_EQ(ours.size(), std::size_t(c.w) * c.h * 3);
        const Diff d = Compare(ours, Djpeg(jpeg).px);
        EXPECT_LE(d.max, 2);
        EXPECT_LE(d.over1, ours.size() / 50);
        const std::vector<std::uint8_t> lib = LibtiffRgb(file, c.w, c.h);
        ASSERT_EQ(lib.size(), ours.size());
        const Diff dl = Compare(ours, lib);
        EXPECT_LE(dl.max, 2);
        EXPECT_LE(dl.over1, ours.size() / 50);
    }

    const int w = 61, h = 187;
    const InterchangeLayout l{"2x1", 16, 2, false, false, true};
    const QByteArray jpeg = CjpegStream(dir, PatternPpm(w, h), l.sample, l.restartRows);

    // The header may be the file's last bytes: the file's end ends it.
    {
        QByteArray file = InterchangeFile(jpeg, w, h, l, 2);
        const auto u32 = [&](int at) {
            std::uint32_t v;
            std::memcpy(&v, file.constData() + at, 4);
            return v;
        };
        const int ifd = int(u32(4));
        const int entries = std::uint8_t(file[ifd]) | std::uint8_t(file[ifd + 1]) << 8;
        int formatAt = -1;
        std::uint32_t length = 0;
        for (int i = 0; i < entries; ++i) {
            const int e = ifd + 2 + 12 * i;
            const int tag = std::uint8_t(file[e]) | std::uint8_t(file[e + 1]) << 8;
            if (tag == 513)
                formatAt = e + 8;
            if (tag == 514)
                length = u32(e + 8);
        }
        ASSERT_GE(formatAt, 0);
        const QByteArray header = file.mid(int(u32(formatAt)), int(length));
        const std::uint32_t end = std::uint32_t(file.size());
        std::memcpy(file.data() + formatAt, &end, 4);
        file += header;
        const std::vector<std::uint8_t> ours = ReadRgb(file);
        ASSERT_EQ(ours.size(), std::size_t(w) * h * 3);
        EXPECT_LE(Compare(ours, Djpeg(jpeg).px).max, 2);
        // Cut inside its last table, it is no header.
        file.chop(5);
        std::string error;
        EXPECT_TRUE(ReadRgb(file, &error).empty());
        EXPECT_EQ(error, "Damaged file!");
    }

    // Each strip still ends with its bytes: one cut short, or one with
    // bytes after its interval, fails with libjpeg's text.
    ExpectStripDamages(jpeg, w, h, l,
                       {{[](std::vector<QByteArray>& s) { s[4].chop(s[4].size() / 2); },
                         "Corrupt JPEG data: premature end of data segment"},
                        {[](std::vector<QByteArray>& s) { s[0].chop(s[0].size() / 3); },
                         "Corrupt JPEG data: premature end of data segment"},
                        {[](std::vector<QByteArray>& s) { s[11].chop(s[11].size() / 2); },
                         "Corrupt JPEG data: premature end of data segment"},
                        {[](std::vector<QByteArray>& s) { s[2] += QByteArray(12, '\x33'); },
                         "Corrupt JPEG data: 12 extraneous bytes before marker 0xd9"}});
}

// Old-style JPEG as scanners and fax programs write it: the header at
// JPEGInterchangeFormat first, the strips right behind it, each strip one
// restart interval of cjpeg's stream without its marker, and no DRI segment
// (JPEGRestartInterval at most). The scan header ends the header, or begins
// strip 0 right after the header's last byte (the header's length then ends
// the header, not the SOS that follows). libtiff reads every such file as
// djpeg decodes the stream.
QByteArray IntervalStripsFile(const QByteArray& jpeg, int w, int h, bool grey, int sub, int rowsPerStrip,
                              bool scanInStrip, std::uint32_t restartTag)
{
    const auto word = [&](int at) { return (std::uint8_t(jpeg[at]) << 8) | std::uint8_t(jpeg[at + 1]); };
    int pos = 2;
    while (word(pos) != 0xFFDA)
        pos += 2 + word(pos + 2);
    const int sos = pos;
    pos += 2 + word(pos + 2);
    QByteArray header = jpeg.left(scanInStrip ? sos : pos);
    for (int at = 2; at < header.size(); at += 2 + word(at + 2))
        if (word(at) == 0xFFDD) {
            header.remove(at, 2 + word(at + 2));
            break;
        }
    const QByteArray scan = jpeg.mid(pos, jpeg.size() - pos - 2);
    std::vector<QByteArray> strips;
    int start = 0;
    for (int i = 0; i + 1 < scan.size(); ++i)
        if (std::uint8_t(scan[i]) == 0xFF && (std::uint8_t(scan[i + 1]) & 0xF8) == 0xD0) {
            strips.push_back(scan.mid(start, i - start));
            start = i + 2;
        }
    strips.push_back(scan.mid(start));
    if (scanInStrip)
        strips[0] = jpeg.mid(sos, pos - sos) + strips[0];
    TiffTest::TiffBuilder b(true);
    const std::uint32_t at = b.AppendData(header);
    std::vector<std::uint32_t> offsets, counts;
    for (const QByteArray& strip : strips) {
        offsets.push_back(b.AppendData(strip));
        counts.push_back(std::uint32_t(strip.size()));
    }
    std::vector<Field> f = {
        Num(256, {std::uint32_t(w)}),
        Num(257, {std::uint32_t(h)}),
        Num(258, grey ? std::vector<std::uint32_t>{8} : std::vector<std::uint32_t>{8, 8, 8}, TiffTest::Short),
        Num(259, {6}, TiffTest::Short),
        Num(262, {grey ? 1u : 6u}, TiffTest::Short),
        Num(273, offsets),
        Num(277, {grey ? 1u : 3u}, TiffTest::Short),
        Num(278, {std::uint32_t(rowsPerStrip)}),
        Num(279, counts),
        Num(284, {1}, TiffTest::Short),
        Num(512, {1}, TiffTest::Short),
        Num(513, {at}),
        Num(514, {std::uint32_t(header.size())}),
    };
    if (restartTag != 0)
        f.push_back(Num(515, {restartTag}, TiffTest::Short));
    if (!grey)
        f.push_back(Num(530, {std::uint32_t(sub), 1}, TiffTest::Short));
    std::sort(f.begin(), f.end(), [](const Field& x, const Field& y) { return x.tag < y.tag; });
    return b.Build({TiffTest::Ifd{f, {}}});
}

TEST(TiffJpegCodec, OldStyleStripsThatAreIntervalsWithoutARestartSegment)
{
    struct Case {
        bool grey;
        int sub, w, h, rowsPerStrip;
        bool scanInStrip;
        bool restartTag;
    };
    const Case cases[] = {
        {true, 1, 64, 48, 8, true, false},    // grey, the scan header at strip 0
        {true, 1, 61, 45, 16, true, false},   // its last strip cut short
        {true, 1, 64, 48, 8, false, false},   // grey, the scan header in the header
        {false, 2, 64, 48, 8, false, false},  // 2x1, the scan header in the header
        {false, 2, 61, 45, 16, false, true},  // with JPEGRestartInterval
        {false, 2, 40, 32, 16, true, true},   // the scan header at strip 0, the tag
        {false, 1, 33, 40, 8, false, false},  // 1x1
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grey ? "grey" : c.sub == 2 ? "2x1" : "1x1") + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h) + " rows " + std::to_string(c.rowsPerStrip) +
                     (c.scanInStrip ? ", scan header at strip 0" : ", scan header in the header") +
                     (c.restartTag ? ", JPEGRestartInterval" : ""));
        WriteAll(dir.path() + "/in.ppm", PatternPpm(c.w, c.h));
        const int mcuRows = c.rowsPerStrip / 8;
        QStringList args = {"-baseline", "-restart", QString::number(mcuRows), "-outfile", dir.path() + "/out.jpg"};
        args += c.grey ? QStringList{"-grayscale"} : QStringList{"-sample", QString::number(c.sub) + "x1,1x1,1x1"};
        args << dir.path() + "/in.ppm";
        QProcess p;
        p.start("cjpeg", args);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0);
        const QByteArray jpeg = ReadAll(dir.path() + "/out.jpg");
        const std::uint32_t mcus = std::uint32_t((c.w + 8 * c.sub - 1) / (8 * c.sub)) * std::uint32_t(mcuRows);
        const QByteArray file = IntervalStripsFile(jpeg, c.w, c.h, c.grey, c.sub, c.rowsPerStrip, c.scanInStrip,
                                                   c.restartTag ? mcus : 0);
        std::string error;
        const std::vector<std::uint8_t> ours = ReadRgb(file, &error);
        ASSERT_EQ(ours.size(), std::size_t(c.w) * c.h * 3) << error;
        const TiffJpegTest::Image ref = Djpeg(jpeg);
        std::vector<std::uint8_t> djpeg;
        for (std::size_t i = 0; i < ref.px.size(); ++i)
            for (int k = 0; k < 4 - ref.channels; ++k)
                djpeg.push_back(ref.px[i]);
        const Diff d = Compare(ours, djpeg);
        EXPECT_LE(d.max, c.grey ? 1 : 2);
        EXPECT_LE(d.over1, ours.size() / 50);
        const std::vector<std::uint8_t> lib = LibtiffRgb(file, c.w, c.h);
        ASSERT_EQ(lib.size(), ours.size());
        EXPECT_LE(Compare(ours, lib).max, c.grey ? 1 : 2);
    }
}

// Old-style JPEG in the tables form (JPEGQTables, JPEGDCTables,
// JPEGACTables) whose strips are cjpeg's restart intervals without their
// markers: the strips take the frame from the directory. Strips that hold
// whole MCU rows of its sampling read as djpeg decodes the stream and as
// libtiff reads the file. Without YCbCrSubSampling the sampling is TIFF's
// default 2x2, whose MCU rows of 16 no strip of 8 rows holds: 2x1 data so
// stored (or 1x1) cannot be told from 2x2 data, and the file is refused,
// as libtiff refuses it, with the cause named.
TEST(TiffJpegCodec, OldStyleTableStripsMustHoldWholeMcuRows)
{
    struct Case {
        const char* sample;
        int rowsPerStrip;
        // YCbCrSubSampling as written; {0, 0} for none.
        std::pair<int, int> tag;
        const char* refusal;
    };
    const Case cases[] = {
        {"2x1", 8, {2, 1}, nullptr},
        {"2x2", 16, {2, 2}, nullptr},
        {"1x1", 8, {1, 1}, nullptr},
        {"2x2", 16, {0, 0}, nullptr},
        {"2x1", 8, {0, 0},
         "Old-style JPEG whose strips of 8 rows cannot hold its MCU rows of 16 (YCbCr subsampling 2x2, the "
         "default without YCbCrSubSampling) is not supported!"},
        {"1x1", 8, {0, 0},
         "Old-style JPEG whose strips of 8 rows cannot hold its MCU rows of 16 (YCbCr subsampling 2x2, the "
         "default without YCbCrSubSampling) is not supported!"},
    };
    const int w = 45, h = 37;
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sample) + " data, strips of " + std::to_string(c.rowsPerStrip) + ", tag " +
                     std::to_string(c.tag.first) + "x" + std::to_string(c.tag.second));
        const QByteArray jpeg = CjpegStream(dir, PatternPpm(w, h), c.sample, c.rowsPerStrip / 8 / (c.sample[2] - '0'));
        ASSERT_FALSE(jpeg.isEmpty());
        const Segments seg = Split(jpeg);
        ASSERT_EQ(seg.quantOf.size(), 3u);
        std::vector<QByteArray> strips;
        int start = 0;
        for (int i = 0; i + 1 < seg.scan.size(); ++i)
            if (std::uint8_t(seg.scan[i]) == 0xFF && (std::uint8_t(seg.scan[i + 1]) & 0xF8) == 0xD0) {
                strips.push_back(seg.scan.mid(start, i - start));
                start = i + 2;
            }
        strips.push_back(seg.scan.mid(start));
        ASSERT_EQ(int(strips.size()), (h + c.rowsPerStrip - 1) / c.rowsPerStrip);
        TiffTest::TiffBuilder b(true);
        std::vector<std::uint32_t> offsets, counts, q, dc, ac;
        for (const QByteArray& strip : strips) {
            offsets.push_back(b.AppendData(strip));
            counts.push_back(std::uint32_t(strip.size()));
        }
        for (std::size_t k = 0; k < 3; ++k) {
            q.push_back(b.AppendData(seg.quant[std::size_t(seg.quantOf[k])]));
            dc.push_back(b.AppendData(seg.dc.at(seg.dcOf[k])));
            ac.push_back(b.AppendData(seg.ac.at(seg.acOf[k])));
        }
        std::vector<Field> f = OldStyleYccStrips(w, h, offsets, counts, c.rowsPerStrip);
        f.push_back(Num(512, {1}, TiffTest::Short));
        f.push_back(Num(519, q));
        f.push_back(Num(520, dc));
        f.push_back(Num(521, ac));
        if (c.tag.first != 0)
            f.push_back(Num(530, {std::uint32_t(c.tag.first), std::uint32_t(c.tag.second)}, TiffTest::Short));
        const QByteArray file = b.Build({TiffTest::Ifd{f, {}}});
        std::string error;
        const std::vector<std::uint8_t> ours = ReadRgb(file, &error);
        const std::vector<std::uint8_t> lib = LibtiffRgb(file, w, h);
        if (c.refusal) {
            EXPECT_TRUE(ours.empty());
            EXPECT_EQ(error, c.refusal);
            EXPECT_TRUE(lib.empty()) << "libtiff reads it";
            continue;
        }
        ASSERT_EQ(ours.size(), std::size_t(w) * h * 3) << error;
        const Diff d = Compare(ours, Djpeg(jpeg).px);
        EXPECT_LE(d.max, 2);
        EXPECT_LE(d.over1, ours.size() / 50);
        ASSERT_EQ(lib.size(), ours.size());
        EXPECT_LE(Compare(ours, lib).max, 2);
    }
}

// body(layout, stream) for the layout with the scan header in the header at
// JPEGInterchangeFormat and at the start of strip 0: cjpeg's stream of the
// pattern, one restart interval per strip.
void ForEachScanPlacement(int w, int h, InterchangeLayout l,
                          const std::function<void(const InterchangeLayout&, const QByteArray&)>& body)
{
    QTemporaryDir dir;
    for (const bool scanInStrip : {false, true}) {
        SCOPED_TRACE(scanInStrip ? "scan header at strip 0" : "scan header in the header");
        l.scanInFirstStrip = scanInStrip;
        const QByteArray jpeg = CjpegStream(dir, PatternPpm(w, h), l.sample, l.restartRows);
        ASSERT_FALSE(jpeg.isEmpty());
        body(l, jpeg);
    }
}

// A strip that holds its interval, the restart marker and the start of the
// next interval: the scan runs on across the strips, and the next strip
// begins inside an interval. libtiff decodes such a file with a warning and
// wrong pixels; the read is refused. A strip that ends with the marker of
// its interval holds that interval alone and reads.
TEST(TiffJpegCodec, OldStyleStripHoldingTheNextIntervalsStartIsRefused)
{
    const int w = 33, h = 27;
    ForEachScanPlacement(w, h, {"2x2", 16, 1, false}, [&](const InterchangeLayout& l, const QByteArray& jpeg) {
        for (const int moved : {0, 1, 9}) {
            SCOPED_TRACE("bytes of interval 1 in strip 0: " + std::to_string(moved));
            const QByteArray file = InterchangeFile(jpeg, w, h, l, 2, [moved](std::vector<QByteArray>& s) {
                s[0] += QByteArray("\xFF\xD0", 2) + s[1].left(moved);
                s[1].remove(0, moved);
            });
            std::string error;
            const std::vector<std::uint8_t> ours = ReadRgb(file, &error);
            if (moved == 0) {
                ASSERT_EQ(ours.size(), std::size_t(w) * h * 3) << error;
                // (libtiff puts a marker of its own after the strip's and
                // misreads this one.)
                EXPECT_LE(Compare(ours, Djpeg(jpeg).px).max, 2);
                continue;
            }
            EXPECT_TRUE(ours.empty());
            EXPECT_EQ(error, "Old-style JPEG whose scan runs on across strips is not supported!");
            // The peer does not read it right either.
            EXPECT_GT(Compare(LibtiffRgb(file, w, h), Djpeg(jpeg).px).max, 2);
        }
        // The same without the marker: the strip's byte count takes the
        // next interval's first bytes. The strip's interval decodes whole,
        // and after it libjpeg (through libtiff, which puts the marker
        // there) finds the bytes extraneous and goes on with the next strip
        // begun late; every whole byte after a strip's last MCU but the
        // last strip's is refused.
        for (const int moved : {1, 4, 7}) {
            SCOPED_TRACE("bytes of interval 1 in strip 0 without the marker: " + std::to_string(moved));
            const QByteArray file = InterchangeFile(jpeg, w, h, l, 2, [moved](std::vector<QByteArray>& s) {
                s[0] += s[1].left(moved);
                s[1].remove(0, moved);
            });
            std::string error;
            EXPECT_TRUE(ReadRgb(file, &error).empty());
            EXPECT_EQ(error, "Corrupt JPEG data: " + std::to_string(moved) + " extraneous bytes before marker 0xd9");
            const QStringList peer = LibtiffComplaints(file, w, h);
            EXPECT_TRUE(peer.join('\n').contains(QString("%1 extraneous bytes before marker 0xd").arg(moved)))
                << peer.join('\n').toStdString();
            EXPECT_GT(Compare(LibtiffRgb(file, w, h), Djpeg(jpeg).px).max, 2);
        }
        // Up to the slack libjpeg's bit reader leaves, bytes after the last
        // strip's last MCU pass, as they do through libtiff.
        const QByteArray padded = InterchangeFile(jpeg, w, h, l, 2, [](std::vector<QByteArray>& s) {
            s.back() += QByteArray(4, '\x55');
        });
        std::string error;
        const std::vector<std::uint8_t> ours = ReadRgb(padded, &error);
        ASSERT_EQ(ours.size(), std::size_t(w) * h * 3) << error;
        EXPECT_LE(Compare(ours, Djpeg(jpeg).px).max, 2);
    });
}

// A strip of byte count 0 among strips that have counts holds no interval:
// read from its offset it would take the next strip's data for its own rows
// (libtiff complains and gives wrong rows). It is refused, wherever it is.
TEST(TiffJpegCodec, OldStyleEmptyStripIsRefused)
{
    const int w = 61, h = 45;
    ForEachScanPlacement(w, h, {"2x1", 8, 1, false}, [&](const InterchangeLayout& l, const QByteArray& jpeg) {
        for (const int empty : {1, 3, 5}) {
            SCOPED_TRACE("empty strip " + std::to_string(empty));
            // An empty piece is laid out at the next piece's offset, count 0.
            const QByteArray file = InterchangeFile(jpeg, w, h, l, 2, [empty](std::vector<QByteArray>& s) {
                ASSERT_EQ(s.size(), 6u);
                s[std::size_t(empty)].clear();
            });
            std::string error;
            EXPECT_TRUE(ReadRgb(file, &error).empty());
            EXPECT_EQ(error, "Damaged file!");
            EXPECT_FALSE(LibtiffComplaints(file, w, h).isEmpty());
        }
        // Whole, it reads as djpeg decodes the stream.
        std::string error;
        const std::vector<std::uint8_t> ours = ReadRgb(InterchangeFile(jpeg, w, h, l, 2), &error);
        ASSERT_EQ(ours.size(), std::size_t(w) * h * 3) << error;
        EXPECT_LE(Compare(ours, Djpeg(jpeg).px).max, 2);
    });
}

// The format's load on the pool decodes each strip on a worker from the
// state the strips before it leave, the scan header of the first among it:
// the same planes as on one thread, and the same refusals (a strip running
// on into the next interval, an empty strip).
TEST(TiffJpegCodec, OldStyleScanHeaderAtTheFirstStripOnThePool)
{
    const int w = 100, h = 150;
    QTemporaryDir dir;
    const InterchangeLayout l{"2x1", 8, 1, false, false, true};
    const QByteArray jpeg = CjpegStream(dir, PatternPpm(w, h), l.sample, l.restartRows);
    ASSERT_FALSE(jpeg.isEmpty());
    const auto load = [](const QByteArray& file, std::string& error) {
        QByteArray copy = file;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        FileFormatTiff format;
        Ilvex::DataStorage::PixelPlane plane;
        ProfileRef profile;
        Ilvex::Document::MetaData::ptr_t metaData(new Ilvex::Document::MetaData);
        const bool ok = format.LoadPlane(&device, plane, profile, metaData, nullptr, nullptr);
        error = format.ErrorText().toStdString();
        return ok ? PooledTest::DumpPlane(plane) : PooledTest::Dump{};
    };
    const QByteArray files[] = {
        InterchangeFile(jpeg, w, h, l, 2),
        InterchangeFile(jpeg, w, h, l, 2, [](std::vector<QByteArray>& s) {
            s[7] += QByteArray("\xFF\xD7", 2) + s[8].left(4);
            s[8].remove(0, 4);
        }),
        InterchangeFile(jpeg, w, h, l, 2, [](std::vector<QByteArray>& s) { s[9].clear(); }),
    };
    for (const QByteArray& file : files) {
        std::string oneError;
        PooledTest::Dump one;
        {
            const PooledTest::Threads single(1);
            one = load(file, oneError);
        }
        const bool good = &file == &files[0];
        EXPECT_EQ(one.width, good ? w : 0);
        EXPECT_EQ(oneError, good                ? ""
                            : &file == &files[1] ? "Old-style JPEG whose scan runs on across strips is not supported!"
                                                 : "Damaged file!");
        for (const unsigned n : PooledTest::kThreadCounts) {
            const PooledTest::Threads threads(n);
            const std::uint64_t runs = OrderedBlockRunsCounter().load();
            std::string error;
            EXPECT_TRUE(load(file, error) == one) << n << " threads";
            EXPECT_EQ(error, oneError) << n << " threads";
            if (good)
                EXPECT_GT(OrderedBlockRunsCounter().load(), runs) << n << " threads";
        }
    }
}

// A picture of pure colours with hard edges: the decoded components ring
// past the samples' range there.
QByteArray SaturatedPpm(int w, int h)
{
    QByteArray ppm = QByteArray("P6\n") + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
    const std::uint8_t colours[][3] = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {0, 0, 0}, {0, 255, 0}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto& c = colours[((x / 5) + (y / 7) * 3 + (x * y / 37)) % 6];
            ppm.append(reinterpret_cast<const char*>(c), 3);
        }
    return ppm;
}

// The colour conversion takes the components as a decoder's samples are:
// within their range. Luma ringing above white must not lift the other
// channels of a saturated colour.
TEST(TiffJpegCodec, ComponentsPastTheRangeAreClampedBeforeTheColourConversion)
{
    const int w = 67, h = 45;
    QTemporaryDir dir;
    for (const char* sample : {"1x1", "2x1", "2x2"}) {
        SCOPED_TRACE(sample);
        const QByteArray jpeg = CjpegStream(dir, SaturatedPpm(w, h), sample, 0);
        ASSERT_FALSE(jpeg.isEmpty());
        const QByteArray file = InterchangeFile(jpeg, w, h, {sample, h, 0, false, true}, sample[0] - '0');
        for (const bool generic : {false, true}) {
            Codecs::SetTiffJpegGenericRowsForTests(generic);
            const std::vector<std::uint8_t> ours = ReadRgb(file);
            Codecs::SetTiffJpegGenericRowsForTests(false);
            ASSERT_EQ(ours.size(), std::size_t(w) * h * 3);
            const Diff d = Compare(ours, Djpeg(jpeg).px);
            EXPECT_LE(d.max, 2) << (generic ? "general path" : "YCbCr path");
            EXPECT_LE(d.over1, ours.size() / 50);
        }
    }
}

// ---------------------------------------------------------------------------
// Streams of the test writer.

JpegTest::Frame WriterFrame(int precision, int n, int h, int v, int width, int height)
{
    JpegTest::Frame f;
    f.precision = precision;
    f.sofMarker = precision == 12 ? 0xFFC1 : 0xFFC0;
    f.width = width;
    f.height = height;
    for (int c = 0; c < n; ++c) {
        JpegTest::Component comp;
        comp.id = std::uint8_t(c + 1);
        const bool luma = c == 0 || c == 3;
        comp.h = std::uint8_t(luma ? h : 1);
        comp.v = std::uint8_t(luma ? v : 1);
        comp.q = std::uint8_t(luma ? 0 : 1);
        comp.dc = comp.ac = std::uint8_t(luma ? 0 : 1);
        f.components.push_back(comp);
    }
    // Steps growing with frequency; 16-bit entries for 12 bits.
    std::array<std::uint16_t, 64> q0{}, q1{};
    for (int k = 0; k < 64; ++k) {
        q0[std::size_t(k)] = std::uint16_t(precision == 12 ? 1 + k / 2 : 1 + k / 8);
        q1[std::size_t(k)] = std::uint16_t(precision == 12 ? 3 + k : 2 + k / 4);
    }
    f.quant = {q0, q1};
    f.dc = {JpegTest::FlatDc(), JpegTest::StandardLumaDc()};
    f.ac = {JpegTest::FlatAc(), JpegTest::StandardLumaAc()};
    if (precision == 12)
        f.dc[1] = JpegTest::FlatDc(), f.ac[1] = JpegTest::FlatAc();
    return f;
}

JpegTest::SampleFn WriterSamples(int precision)
{
    const double scale = precision == 12 ? 16.0 : 1.0;
    return [scale](int c, int x, int y) {
        return scale * (double(Pattern(x * (c == 1 || c == 2 ? 2 : 1), y, c)) - 128.0) * 0.9;
    };
}

// One strip decoded by a codec built without tables; the raw bytes.
// A read that fails on damaged data leaves `got` 0 and its text in `error`.
struct StripDecode {
    std::vector<std::uint8_t> bytes;
    std::int64_t got = 0;
    bool refused = false;
    QString error;
    std::shared_ptr<Codecs::TiffJpegCodec> codec;
};

StripDecode DecodeStrip(const QByteArray& file, std::int64_t askBytes)
{
    StripDecode r;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    if (!tiff.ReadDirectories(MakeContainerNode()))
        throw std::runtime_error("directory not decoded");
    r.codec = MakeJpegCodec(tiff);
    tiff.SetCodec(r.codec);
    tiff.Seek(tiff.blockOffsets.at(0));
    r.codec->Reset();
    r.refused = r.codec->StripRefused();
    // Guard bytes after the request must stay untouched.
    r.bytes.assign(std::size_t(askBytes) + 64, 0xA5);
    try {
        r.got = r.codec->ReadBytes(r.bytes.data(), std::int32_t(askBytes));
    } catch (const FileFormatError& e) {
        r.error = e.Message();
    }
    for (std::size_t i = std::size_t(askBytes); i < r.bytes.size(); ++i)
        if (r.bytes[i] != 0xA5)
            throw std::runtime_error("codec wrote past the request");
    r.bytes.resize(std::size_t(askBytes));
    return r;
}

// The expected sample of output channel k at (x, y), from the reference
// decode: replicated chroma (the decoders made to replicate it too; the
// fancy upsampling of new-style YCbCr is compared with libtiff's), fixed
// coefficients, YCCK inverted.
double Expected(const JpegTest::Frame& f, const JpegTest::Encoded& e, int x, int y, int k, bool convert)
{
    const double top = (1 << f.precision) - 1, shift = 1 << (f.precision - 1);
    const auto clamp = [&](double s) { return std::clamp(std::floor(s + shift + 0.5), 0.0, top); };
    const int n = int(f.components.size());
    const int hmax = f.components[0].h, vmax = f.components[0].v;
    const auto comp = [&](int c) {
        const bool luma = c == 0 || c == 3;
        return JpegTest::ReferenceSample(f, e, c, luma ? x : x / hmax, luma ? y : y / vmax);
    };
    if (n == 1 || !convert || k == 3)
        return clamp(comp(k));
    const double yy = comp(0), cb = comp(1), cr = comp(2);
    const double rgb[3] = {yy + 1.402 * cr, yy - 0.34414 * cb - 0.71414 * cr, yy + 1.772 * cb};
    return n == 4 ? top - clamp(rgb[k]) : clamp(rgb[k]);
}

int Sample12(const std::vector<std::uint8_t>& row, int i)
{
    const std::size_t at = std::size_t(i / 2) * 3;
    return i % 2 == 0 ? (row[at] << 4) | (row[at + 1] >> 4) : ((row[at + 1] & 0xF) << 8) | row[at + 2];
}

struct WriterCase {
    const char* name;
    int precision, n, h, v, width, height;
    int photometric;
    int restart;
    int adobe;
    bool jfif;
    bool convert;
};

class WriterStreams : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterStreams, MatchTheReferenceDecode)
{
    const ReplicatedChroma replicated;
    const WriterCase& c = GetParam();
    JpegTest::Frame f = WriterFrame(c.precision, c.n, c.h, c.v, c.width, c.height);
    f.restartInterval = c.restart;
    f.adobe = c.adobe;
    f.jfif = c.jfif;
    const JpegTest::Encoded e = JpegTest::Encode(f, WriterSamples(c.precision));
    const QByteArray file = WrapStrip(e.stream, c.width, c.height, c.n, c.precision, c.photometric, 7, {}, true,
                                      c.h, c.v);
    const std::int64_t rowBytes = (std::int64_t(c.width) * c.n * c.precision + 7) / 8;
    const StripDecode d = DecodeStrip(file, rowBytes * c.height);
    ASSERT_FALSE(d.refused);
    ASSERT_EQ(d.got, rowBytes * c.height);
    int worst = 0;
    for (int y = 0; y < c.height; ++y) {
        const std::vector<std::uint8_t> row(d.bytes.begin() + y * rowBytes, d.bytes.begin() + (y + 1) * rowBytes);
        for (int x = 0; x < c.width; ++x)
            for (int k = 0; k < c.n; ++k) {
                const int i = x * c.n + k;
                const int got = c.precision == 12 ? Sample12(row, i) : row[std::size_t(i)];
                worst = std::max(worst, std::abs(got - int(Expected(f, e, x, y, k, c.convert))));
            }
    }
    EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterStreams,
    ::testing::Values(WriterCase{"gray12", 12, 1, 1, 1, 21, 19, 1, 0, -1, false, false},
                      WriterCase{"gray12_restart1", 12, 1, 1, 1, 8, 16, 1, 1, -1, false, false},
                      WriterCase{"ycbcr12_420", 12, 3, 2, 2, 37, 21, 6, 0, -1, false, true},
                      WriterCase{"ycbcr12_422_restart3", 12, 3, 2, 1, 40, 9, 6, 3, -1, false, true},
                      WriterCase{"ycck_adobe2", 8, 4, 2, 2, 29, 18, 5, 0, 2, false, true},
                      WriterCase{"cmyk_adobe0", 8, 4, 1, 1, 17, 9, 5, 0, 0, false, false},
                      WriterCase{"rgb_photometric_kept", 8, 3, 1, 1, 17, 9, 2, 0, -1, false, false},
                      WriterCase{"jfif_converts_rgb_photometric", 8, 3, 1, 1, 17, 9, 2, 0, -1, true, true},
                      WriterCase{"adobe1_converts", 8, 3, 2, 2, 17, 9, 2, 0, 1, false, true},
                      WriterCase{"ycbcr_h4v1", 8, 3, 4, 1, 50, 10, 6, 2, -1, false, true},
                      WriterCase{"rgb_h1v4", 8, 3, 1, 4, 20, 40, 2, 0, -1, false, false}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// The processor's forms (AVX2 where it has it, SSE2 alone, no SIMD) decode
// new-style YCbCr to the same bytes, and so to libtiff's: its files of
// every subsampling, at quality 75 and at 100 (columns past the SSE2 inverse
// DCT's bound), in strips and tiles.
struct SimdForm {
    const char* name;
    int level; // -1: the detected one
    bool wide;
};
struct SimdFormGuard {
    explicit SimdFormGuard(const SimdForm& f)
    {
        Ilvex::DataStorage::Testing::allowWideRows(f.wide);
        Ilvex::DataStorage::Testing::overrideSimdLevel(f.level);
    }
    ~SimdFormGuard()
    {
        Ilvex::DataStorage::Testing::allowWideRows(true);
        Ilvex::DataStorage::Testing::overrideSimdLevel(-1);
    }
};
constexpr SimdForm kSimdForms[] = {{"detected", -1, true}, {"sse2", -1, false}, {"scalar", 0, false}};

TEST(TiffJpegCodec, NewStyleYccIsAlikeInEveryProcessorForm)
{
    for (const LibtiffJpeg& layout : {YCbCr(1, 1), YCbCr(2, 1), YCbCr(2, 2), Quality(YCbCr(1, 1), 100),
                                      Quality(YCbCr(2, 1), 100), Quality(YCbCr(2, 2), 100), Tiled(YCbCr(2, 2)),
                                      Tiled(YCbCr(1, 1))}) {
        const QByteArray file = WriteLibtiffJpeg(layout);
        std::vector<std::vector<std::uint8_t>> first;
        for (const SimdForm& form : kSimdForms) {
            SCOPED_TRACE(form.name);
            const SimdFormGuard guard(form);
            const OurDecode ours = DecodeOurs(file);
            ASSERT_TRUE(ours.complete);
            if (first.empty())
                first = ours.chunks;
            else
                ASSERT_TRUE(ours.chunks == first);
        }
    }
}

// Steps whose products with their coefficients pass 16 bits (up to 65535,
// in a 16-bit table) or the SSE2 bound: every form gives the plain integer
// inverse DCT of the dequantised coefficients. Zero chroma makes R, G and B
// the luma sample.
TEST(TiffJpegCodec, ProductsPastSixteenBitsTakeThePlainInverseDct)
{
    const int w = 48, h = 32;
    JpegTest::Frame f = WriterFrame(8, 3, 1, 1, w, h);
    // Encoded with steps of 2 (one of 256, for a 16-bit table), then raised
    // in the stream: zigzag 5 and 9 past 16 bits, 2 past the bound.
    std::array<std::uint16_t, 64> q{};
    q.fill(2);
    q[63] = 256;
    f.quant = {q, q};
    // Luma textured on the left, ramps within each block (odd frequencies
    // across only) in the middle, flat on the right.
    const JpegTest::Encoded e = JpegTest::Encode(f, [](int c, int x, int y) {
        if (c != 0)
            return 0.0;
        if (x < 16)
            return double(Pattern(3 * x, 2 * y, 0)) - 128.0;
        return x < 32 ? double(x % 8) * 4.0 - 14.0 : 40.0;
    });
    QByteArray stream = e.stream;
    const int dqt = int(stream.indexOf("\xFF\xDB"));
    ASSERT_GE(dqt, 0);
    ASSERT_EQ(std::uint8_t(stream[dqt + 4]), 0x10); // 16-bit table 0
    std::array<std::uint16_t, 64> steps = q;
    steps[5] = 33000;
    steps[9] = 65535;
    steps[2] = 20000;
    for (const int k : {2, 5, 9}) {
        stream[dqt + 5 + 2 * k] = char(steps[std::size_t(k)] >> 8);
        stream[dqt + 6 + 2 * k] = char(steps[std::size_t(k)] & 0xFF);
    }
    // The luma plane by the plain form.
    std::vector<std::uint8_t> luma(std::size_t(w) * h);
    int wideBlocks = 0;
    for (int b = 0; b < int(e.blocks[0].size()); ++b) {
        const auto& block = e.blocks[0][std::size_t(b)];
        std::int32_t coef[64];
        bool wide = false;
        for (int n = 0; n < 64; ++n) {
            const int k = JpegTest::kZigzag.at[n];
            coef[n] = std::int32_t(block[std::size_t(k)]) * steps[std::size_t(k)];
            wide = wide || (n != 0 && std::abs(coef[n]) > 32767);
        }
        wideBlocks += wide;
        const int bx = b % e.blocksAcross[0], by = b / e.blocksAcross[0];
        std::uint8_t out[64];
        Codecs::JpegDct::InverseDctIslowPlain(coef, out, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (by * 8 + y < h && bx * 8 + x < w)
                    luma[std::size_t(by * 8 + y) * w + std::size_t(bx * 8 + x)] = out[8 * y + x];
    }
    ASSERT_GT(wideBlocks, 0);
    ASSERT_LT(wideBlocks, int(e.blocks[0].size()));
    const QByteArray file = WrapStrip(stream, w, h, 3, 8, 6, 7, {}, true, 1, 1);
    for (const SimdForm& form : kSimdForms) {
        SCOPED_TRACE(form.name);
        const SimdFormGuard guard(form);
        const StripDecode d = DecodeStrip(file, std::int64_t(w) * h * 3);
        ASSERT_FALSE(d.refused);
        ASSERT_EQ(d.got, std::int64_t(w) * h * 3);
        for (std::size_t i = 0; i < luma.size(); ++i)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(int(d.bytes[3 * i + std::size_t(k)]), int(luma[i])) << "pixel " << i << " channel " << k;
    }
}

// A read cut off within a block (the device ends there) leaves nothing for
// the codec's next strip: that one decodes as it does on its own.
TEST(TiffJpegCodec, StripAfterOneCutWithinABlockDecodesAsAlone)
{
    const int w = 48, h = 32;
    const JpegTest::Frame f = WriterFrame(8, 3, 1, 1, w, h);
    const JpegTest::Encoded e =
        JpegTest::Encode(f, [](int c, int x, int y) { return double(Pattern(3 * x, 2 * y, c)) - 128.0; });
    const QByteArray good = WrapStrip(e.stream, w, h, 3, 8, 6, 7, {}, true, 1, 1);
    const std::int64_t bytes = std::int64_t(w) * h * 3;
    const StripDecode alone = DecodeStrip(good, bytes);
    ASSERT_EQ(alone.got, bytes);
    for (const int cut : {e.stream.size() / 3, e.stream.size() / 2, e.stream.size() - 40}) {
        SCOPED_TRACE(cut);
        // The cut stream at the end of the file, after the good strip.
        QByteArray file = good;
        const std::int64_t cutAt = file.size();
        file.append(e.stream.left(cut));
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        ASSERT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
        const auto codec = MakeJpegCodec(tiff);
        tiff.SetCodec(codec);
        std::vector<std::uint8_t> out(std::size_t(bytes), 0);
        tiff.Seek(cutAt);
        codec->Reset();
        try {
            EXPECT_LT(codec->ReadBytes(out.data(), std::int32_t(bytes)), bytes);
        } catch (const FileFormatError&) {
        }
        tiff.Seek(tiff.blockOffsets.at(0));
        codec->Reset();
        ASSERT_EQ(codec->ReadBytes(out.data(), std::int32_t(bytes)), bytes);
        EXPECT_TRUE(out == alone.bytes);
    }
}

// A 12-bit one-component strip of width 8 has 12 bytes per row.
TEST(TiffJpegCodec, TwelveBitGrayWidthEightHasTwelveBytesPerRow)
{
    JpegTest::Frame f = WriterFrame(12, 1, 1, 1, 8, 8);
    const JpegTest::Encoded e = JpegTest::Encode(f, WriterSamples(12));
    const StripDecode d = DecodeStrip(WrapStrip(e.stream, 8, 8, 1, 12, 1), 12 * 8);
    EXPECT_EQ(d.got, 96);
    EXPECT_EQ(d.codec->FrameRowBytes(), 12u);
}

// FillOrder 2 changes nothing of JPEG data: libtiff reverses no bit of a
// JPEG strip, and GraphicsMagick writes FillOrder 2 files with the plain
// stream. A short APP0 (no JFIF) is skipped and changes nothing.
TEST(TiffJpegCodec, FillOrderTwoAndShortApp0ChangeNothing)
{
    JpegTest::Frame f = WriterFrame(8, 3, 2, 2, 40, 32);
    f.restartInterval = 2;
    const JpegTest::Encoded e = JpegTest::Encode(f, WriterSamples(8));
    const std::int64_t ask = 40 * 3 * 32;
    const StripDecode plain = DecodeStrip(WrapStrip(e.stream, 40, 32, 3, 8, 6), ask);
    ASSERT_EQ(plain.got, ask);

    const StripDecode fill2 =
        DecodeStrip(WrapStrip(e.stream, 40, 32, 3, 8, 6, 7, {Num(266, {2}, TiffTest::Short)}), ask);
    EXPECT_EQ(fill2.got, ask);
    EXPECT_EQ(fill2.bytes, plain.bytes);

    QByteArray shortApp0 = e.stream;
    shortApp0.insert(2, QByteArray("\xFF\xE0\x00\x08JFIF\0\1", 10));
    const StripDecode app0 = DecodeStrip(WrapStrip(shortApp0, 40, 32, 3, 8, 6), ask);
    EXPECT_EQ(app0.got, ask);
    EXPECT_EQ(app0.bytes, plain.bytes);
    // The same segment at full length marks the stream JFIF: still YCbCr.
    QByteArray longApp0 = e.stream;
    longApp0.insert(2, QByteArray("\xFF\xE0\x00\x10JFIF\0\1\1\0\0\1\0\1\0\0", 18));
    const StripDecode app0Long = DecodeStrip(WrapStrip(longApp0, 40, 32, 3, 8, 2), ask);
    EXPECT_EQ(app0Long.bytes, plain.bytes);
}

// The codec choice: JPEGTables wins over the old-style lists; with one list
// missing the codec is built without tables; with all three it reads them.
TEST(TiffJpegCodec, CodecChoiceTakesJpegTablesFirst)
{
    JpegTest::Frame f = WriterFrame(8, 3, 2, 2, 32, 16);
    const QByteArray stream = JpegTest::Encode(f, WriterSamples(8)).stream;
    // Tables: SOI, every DQT and DHT, EOI. Strip: SOI, SOF, SOS, data.
    QByteArray tables("\xFF\xD8", 2), strip("\xFF\xD8", 2);
    for (int pos = 2; pos + 4 <= stream.size();) {
        const int marker = (std::uint8_t(stream[pos]) << 8) | std::uint8_t(stream[pos + 1]);
        const int length = (std::uint8_t(stream[pos + 2]) << 8) | std::uint8_t(stream[pos + 3]);
        if (marker == 0xFFDA) {
            strip += stream.mid(pos);
            break;
        }
        (marker == 0xFFDB || marker == 0xFFC4 ? tables : strip) += stream.mid(pos, 2 + length);
        pos += 2 + length;
    }
    tables += QByteArray("\xFF\xD9", 2);
    const QByteArray file = WrapStrip(strip, 32, 16, 3, 8, 6);
    const std::int64_t ask = 32 * 3 * 16;
    const StripDecode whole = DecodeStrip(WrapStrip(stream, 32, 16, 3, 8, 6), ask);
    ASSERT_EQ(whole.got, ask);

    const auto decode = [&](const QByteArray& jpegTables, int lists) -> std::int64_t {
        QByteArray copy = file;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        if (!tiff.ReadDirectories(MakeContainerNode()))
            throw std::runtime_error("directory not decoded");
        tiff.jpegTables = jpegTables;
        // Offsets past the end: a codec that reads them fails.
        const std::vector<std::uint32_t> far(3, 0x7FFFFFF0u);
        if (lists >= 1)
            tiff.jpegQTables = far;
        if (lists >= 2)
            tiff.jpegDCTables = far;
        if (lists >= 3)
            tiff.jpegACTables = far;
        tiff.SetupCodec();
        tiff.Seek(tiff.blockOffsets[0]);
        tiff.GetCodec()->Reset();
        std::vector<std::uint8_t> out(static_cast<std::size_t>(ask));
        const std::int64_t got = tiff.DecodeBytes(out.data(), std::int32_t(ask));
        if (got == ask && out != whole.bytes)
            return -1;
        return got;
    };
    EXPECT_EQ(decode(tables, 3), ask);
    EXPECT_EQ(decode(tables, 0), ask);
    // No tables anywhere: the strip's components select tables that are
    // not there.
    EXPECT_EQ(decode(QByteArray(), 2), 0);
    EXPECT_EQ(decode(QByteArray(), 0), 0);
    EXPECT_THROW(decode(QByteArray(), 3), FileFormatError);
}

// ---------------------------------------------------------------------------
// Refusals: nothing is delivered, nothing is written.

struct Refusal {
    const char* name;
    std::function<void(JpegTest::Frame&)> change;
};

TEST(TiffJpegCodec, RefusedStreamsDeliverNothing)
{
    const auto comps = [](JpegTest::Frame& f, int n) {
        f.components.resize(std::size_t(n), f.components.back());
        for (int c = 0; c < n; ++c)
            f.components[std::size_t(c)].id = std::uint8_t(c + 1);
    };
    const std::vector<Refusal> cases = {
        {"two components", [&](JpegTest::Frame& f) { comps(f, 2); }},
        {"five components", [&](JpegTest::Frame& f) { comps(f, 5); }},
        {"progressive", [](JpegTest::Frame& f) { f.sofMarker = 0xFFC2; }},
        {"lossless", [](JpegTest::Frame& f) { f.sofMarker = 0xFFC3; }},
        {"arithmetic", [](JpegTest::Frame& f) { f.sofMarker = 0xFFC9; }},
        {"arithmetic progressive", [](JpegTest::Frame& f) { f.sofMarker = 0xFFCA; }},
        {"differential", [](JpegTest::Frame& f) { f.sofMarker = 0xFFC5; }},
        {"scan of one component (multi-scan)", [](JpegTest::Frame& f) { f.scanComponents = 1; }},
        {"scan of five components", [](JpegTest::Frame& f) { f.scanComponents = 5; }},
        {"chroma at 2x1", [](JpegTest::Frame& f) { f.components[1].h = 2; }},
        {"chroma larger than luma", [](JpegTest::Frame& f) { f.components[0].h = f.components[0].v = 1; f.components[2].v = 2; }},
        {"luma factor 0", [](JpegTest::Frame& f) { f.components[0].h = 0; }},
        {"luma factor 5", [](JpegTest::Frame& f) { f.components[0].v = 5; f.components[0].h = 1; }},
        {"fourth component unlike the first", [&](JpegTest::Frame& f) { comps(f, 4); f.components[3].h = 1; }},
        {"one component at 2x2", [&](JpegTest::Frame& f) { comps(f, 1); }},
        {"quantisation id without a table", [](JpegTest::Frame& f) { f.components[2].q = 3; }},
        {"no quantisation tables", [](JpegTest::Frame& f) { f.omitQuant = true; }},
        {"precision 16", [](JpegTest::Frame& f) { f.precision = 16; }},
        {"precision 10", [](JpegTest::Frame& f) { f.precision = 10; }},
        {"DC table with no codes", [](JpegTest::Frame& f) { f.dc[0].counts.fill(0); f.dc[0].values.clear(); }},
        {"AC table with three codes of length 1", [](JpegTest::Frame& f) { f.ac[1].counts = {3}; f.ac[1].values = {0, 1, 2}; }},
        {"AC table overfull at length 9", [](JpegTest::Frame& f) {
             f.ac[0].counts = {0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0};
             f.ac[0].values.assign(510, 0);
         }},
        {"DC size 17", [](JpegTest::Frame& f) { f.dc[0].values[0] = 17; }},
        {"missing AC table", [](JpegTest::Frame& f) { f.components[1].ac = 3; }},
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.name);
        JpegTest::Frame f = WriterFrame(8, 3, 2, 2, 32, 16);
        r.change(f);
        const int n = int(f.components.size());
        JpegTest::Frame encodable = f;
        // The writer needs tables and ids it can use; the stream keeps the
        // change.
        for (JpegTest::Component& c : encodable.components) {
            c.q = std::min<std::uint8_t>(c.q, 1);
            c.dc = std::min<std::uint8_t>(c.dc, 1);
            c.ac = std::min<std::uint8_t>(c.ac, 1);
        }
        if (encodable.dc[0].values.empty() || encodable.dc[0].values[0] == 17)
            encodable.dc[0] = JpegTest::FlatDc();
        if (encodable.ac[0].values.size() > 300)
            encodable.ac[0] = JpegTest::FlatAc();
        if (encodable.ac[1].values.size() == 3)
            encodable.ac[1] = JpegTest::FlatAc();
        if (encodable.precision > 12 || encodable.precision == 10)
            encodable.precision = 8;
        if (encodable.components[0].h == 0 || encodable.components[0].v > 4)
            encodable.components[0].h = encodable.components[0].v = 1;
        // A flat picture: every DC difference is of size 0.
        JpegTest::Encoded e = JpegTest::Encode(encodable, [](int, int, int) { return 0.0; });
        // Headers of the changed frame with the writer's scan data.
        const JpegTest::Encoded header = JpegTest::Encode(f, [](int, int, int) { return 0.0; });
        const int scanAt = header.stream.indexOf("\xFF\xDA");
        const int scanLength = (std::uint8_t(header.stream[scanAt + 2]) << 8) | std::uint8_t(header.stream[scanAt + 3]);
        const int dataAt = e.stream.indexOf("\xFF\xDA");
        const int dataLength = (std::uint8_t(e.stream[dataAt + 2]) << 8) | std::uint8_t(e.stream[dataAt + 3]);
        const QByteArray stream =
            header.stream.left(scanAt + 2 + scanLength) + e.stream.mid(dataAt + 2 + dataLength);
        const int dirSpp = n == 2 || n == 5 ? n : 3;
        const QByteArray file = WrapStrip(stream, 32, 16, dirSpp, 8, dirSpp == 3 ? 6 : 1);
        const std::int64_t ask = 32 * 3 * 16;
        const StripDecode d = DecodeStrip(file, ask);
        EXPECT_EQ(d.got, 0);
        EXPECT_TRUE(std::all_of(d.bytes.begin(), d.bytes.end(), [](std::uint8_t b) { return b == 0xA5; }));
    }
}

// A JPEGTables stream with a table that builds no tree fails the
// construction with "Bad huff table".
TEST(TiffJpegCodec, JpegTablesWithAnEmptyHuffmanTableAreRefused)
{
    QByteArray tables("\xFF\xD8\xFF\xC4\x00\x13\x00", 7);
    tables.append(QByteArray(16, '\0'));
    tables.append("\xFF\xD9", 2);
    // The DHT length counts 17 bytes: it is parsed only from 18 on, so pad.
    tables[5] = char(0x14);
    tables.insert(tables.size() - 2, '\0');
    QByteArray none;
    QBuffer buffer(&none);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer, BaseReadWrite::LittleEndian);
    tiff.imageWidth = tiff.imageLength = tiff.rowsPerStrip = 8;
    tiff.bitsPerSample = 8;
    try {
        Codecs::TiffJpegCodec codec(&tiff, tables);
        FAIL() << "built";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), QString("Bad huff table"));
    }
}

// ---------------------------------------------------------------------------
// Short and partial reads.

TEST(TiffJpegCodec, CutStreamsDeliverCompleteRowsOnly)
{
    JpegTest::Frame f = WriterFrame(8, 3, 2, 2, 40, 48);
    const JpegTest::Encoded e = JpegTest::Encode(f, WriterSamples(8));
    const std::int64_t rowBytes = 40 * 3, all = rowBytes * 48;
    const StripDecode full = DecodeStrip(WrapStrip(e.stream, 40, 48, 3, 8, 6), all);
    ASSERT_EQ(full.got, all);
    const int scanAt = e.stream.indexOf("\xFF\xDA");
    for (int cut = scanAt + 14; cut < e.stream.size(); cut += 7) {
        // The file ends with the cut stream.
        const QByteArray file = WrapStrip(e.stream.left(cut), 40, 48, 3, 8, 6);
        const StripDecode d = DecodeStrip(file, all);
        ASSERT_EQ(d.got % (rowBytes * 16), 0) << cut;
        ASSERT_LE(d.got, all);
        EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.begin() + d.got, full.bytes.begin())) << cut;
    }
}

TEST(TiffJpegCodec, HalfRowRequestsResumeAtTheNextRow)
{
    JpegTest::Frame f = WriterFrame(8, 1, 1, 1, 24, 20);
    const JpegTest::Encoded e = JpegTest::Encode(f, WriterSamples(8));
    const QByteArray file = WrapStrip(e.stream, 24, 20, 1, 8, 1);
    const StripDecode full = DecodeStrip(file, 24 * 20);
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    ASSERT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
    auto codec = MakeJpegCodec(tiff);
    tiff.SetCodec(codec);
    tiff.Seek(tiff.blockOffsets[0]);
    codec->Reset();
    for (int row = 0; row < 20; ++row) {
        std::uint8_t half[12];
        ASSERT_EQ(codec->ReadBytes(half, 12), 12);
        EXPECT_EQ(std::memcmp(half, full.bytes.data() + row * 24, 12), 0) << row;
    }
}

// A frame wider than the directory's rows, or with more components, gives
// rows of its own size and never writes past the request.
TEST(TiffJpegCodec, FramesUnlikeTheDirectoryStayInsideTheRequest)
{
    JpegTest::Frame f = WriterFrame(8, 4, 1, 1, 64, 24);
    f.adobe = 2;
    const JpegTest::Encoded e = JpegTest::Encode(f, WriterSamples(8));
    for (int spp : {1, 3}) {
        const QByteArray file = WrapStrip(e.stream, 10, 30, spp, 8, spp == 1 ? 1 : 2);
        const std::int64_t ask = 10 * spp * 30;
        const StripDecode d = DecodeStrip(file, ask);
        EXPECT_EQ(d.got, ask);
        EXPECT_EQ(d.codec->FrameRowBytes(), 64u * 4);
    }
}

// Damaged streams: bytes changed, cut or marker bytes put in, header and
// entropy data alike. Every decode stays inside the request (DecodeStrip
// checks guard bytes after it) and throws nothing but the read's own
// FileFormatError, with a text.
TEST(TiffJpegCodec, DamagedStreamsStayInsideTheRequest)
{
    std::vector<std::pair<QByteArray, int>> streams; // stream, spp
    {
        JpegTest::Frame f = WriterFrame(8, 3, 2, 2, 24, 20);
        f.restartInterval = 1;
        streams.push_back({JpegTest::Encode(f, WriterSamples(8)).stream, 3});
        JpegTest::Frame g = WriterFrame(12, 1, 1, 1, 16, 12);
        streams.push_back({JpegTest::Encode(g, WriterSamples(12)).stream, 1});
        JpegTest::Frame k = WriterFrame(8, 4, 2, 1, 20, 10);
        k.adobe = 2;
        streams.push_back({JpegTest::Encode(k, WriterSamples(8)).stream, 4});
    }
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char markers[] = {'\xFF', '\xD8', '\xC0', '\xC2', '\xC4', '\xDA', '\xDB', '\xDD', '\xD0', '\xD9', '\x00'};
    for (int round = 0; round < 3000; ++round) {
        const auto& [base, spp] = streams[std::size_t(round) % streams.size()];
        QByteArray s = base;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits; ++e) {
            const int at = int(next() % std::uint32_t(s.size()));
            switch (next() % 4) {
            case 0: s[at] = char(next()); break;
            case 1: s[at] = markers[next() % sizeof(markers)]; break;
            case 2: s.insert(at, markers[next() % sizeof(markers)]); break;
            default: s.truncate(std::max(at, 4)); break;
            }
        }
        const int width = spp == 1 ? 16 : spp == 3 ? 24 : 20;
        const int bits = spp == 1 ? 12 : 8;
        const std::int64_t rowBytes = (std::int64_t(width) * spp * bits + 7) / 8;
        const int rows = 20;
        const QByteArray file = WrapStrip(s, width, rows, spp, bits, spp == 3 ? 6 : spp == 4 ? 5 : 1);
        StripDecode d;
        ASSERT_NO_THROW(d = DecodeStrip(file, rowBytes * rows)) << round;
        ASSERT_LE(d.got, rowBytes * rows) << round;
        ASSERT_GE(d.got, 0) << round;
        if (!d.error.isNull()) {
            ASSERT_FALSE(d.error.isEmpty()) << round;
        }
    }
}

// ---------------------------------------------------------------------------
// Huffman decoding.

// An old-style file: one quantisation table, the given DC and AC tables, the
// data bytes as the strip; gray 8x8, FillOrder as given.
struct BitFixture {
    BitFixture(const JpegTest::HuffTable& dcTable, const JpegTest::HuffTable& acTable, const QByteArray& data,
               int fillOrder = 1)
    {
        TiffTest::TiffBuilder b(true);
        const std::uint32_t strip = b.AppendData(data + QByteArray(8, '\0'));
        const std::uint32_t q = b.AppendData(QByteArray(64, '\1'));
        const auto table = [](const JpegTest::HuffTable& s) {
            QByteArray t(reinterpret_cast<const char*>(s.counts.data()), 16);
            t.append(reinterpret_cast<const char*>(s.values.data()), int(s.values.size()));
            return t;
        };
        const std::uint32_t dc = b.AppendData(table(dcTable));
        const std::uint32_t ac = b.AppendData(table(acTable));
        file = b.Build({TiffTest::Ifd{{Num(256, {8}), Num(257, {8}), Num(258, {8}, TiffTest::Short),
                                       Num(259, {6}, TiffTest::Short), Num(262, {1}, TiffTest::Short),
                                       Num(266, {std::uint32_t(fillOrder)}, TiffTest::Short), Num(273, {strip}),
                                       Num(277, {1}, TiffTest::Short), Num(278, {8}),
                                       Num(279, {std::uint32_t(data.size())}), Num(512, {1}, TiffTest::Short),
                                       Num(519, {q}), Num(520, {dc}), Num(521, {ac})},
                                      {}}});
        buffer.setBuffer(&file);
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
        if (!tiff->ReadDirectories(MakeContainerNode()))
            throw std::runtime_error("directory not decoded");
        codec = MakeJpegCodec(*tiff);
        tiff->SetCodec(codec);
        tiff->Seek(tiff->blockOffsets[0]);
        codec->Reset();
        this->dc = Ilvex::Document::FileFormat::BuildHuffmanTree(dcTable.counts.data(), dcTable.values.data());
        this->ac = Ilvex::Document::FileFormat::BuildHuffmanTree(acTable.counts.data(), acTable.values.data());
    }
    QByteArray file;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    std::shared_ptr<Codecs::TiffJpegCodec> codec;
    HuffmanTreeHandle dc, ac;
};

// The bits as entropy-coded bytes: padded with 1s, each 0xFF stuffed.
QByteArray Bits(const std::string& bits)
{
    QByteArray out;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        std::string byte = bits.substr(i, 8);
        byte.resize(8, '1');
        out.append(char(std::stoi(byte, nullptr, 2)));
        if (std::uint8_t(out.back()) == 0xFF)
            out.append('\0');
    }
    return out;
}

TEST(JpegHuffman, StandardLuminanceDcCodes)
{
    BitFixture b(JpegTest::StandardLumaDc(), JpegTest::StandardLumaAc(), Bits("00" "010" "011" "100" "101" "110" "1110" "11110" "111111110"));
    for (int want : {0, 1, 2, 3, 4, 5, 6, 7, 11})
        EXPECT_EQ(b.codec->DecodeSymbol(*b.dc), want);
}

// Every code of Table K.5 decodes to its symbol with exactly its own length
// consumed: after it, a known 7-bit marker follows.
TEST(JpegHuffman, LongAcCodesConsumeTheirOwnLength)
{
    const JpegTest::HuffTable layout = JpegTest::StandardLumaAc();
    const auto codes = JpegTest::Codes(layout);
    std::string bits;
    for (std::uint8_t v : layout.values) {
        const JpegTest::Code c = codes[v];
        for (int i = c.length - 1; i >= 0; --i)
            bits += char('0' + ((c.bits >> i) & 1));
        bits += "0101100";
    }
    BitFixture b(JpegTest::StandardLumaDc(), layout, Bits(bits));
    for (std::uint8_t v : layout.values) {
        ASSERT_EQ(b.codec->DecodeSymbol(*b.ac), v);
        ASSERT_EQ(b.codec->ReceiveBits(7), 0x2Cu) << int(v);
    }
}

TEST(JpegHuffman, StuffingRestartMarkersAndEndOfImage)
{
    // 0xFF 0x00 is one 0xFF byte; 0xFF 0xD3 vanishes; 0xFF 0xD9 is one 0x00.
    BitFixture b(JpegTest::StandardLumaDc(), JpegTest::StandardLumaAc(),
                 QByteArray("\x12\xFF\x00\x34\xFF\xD3\x56\xFF\xD9\x78", 10));
    for (std::uint32_t want : {0x12u, 0xFFu, 0x34u, 0x56u, 0x00u, 0x78u})
        EXPECT_EQ(b.codec->ReceiveBits(8), want);
}

// Old-style JPEG takes its bytes as they are whatever FillOrder says, as
// libtiff's old-style reader does.
TEST(JpegHuffman, FillOrderTwoLeavesOldStyleBytesAsTheyAre)
{
    BitFixture b(JpegTest::StandardLumaDc(), JpegTest::StandardLumaAc(),
                 QByteArray("\x48\xFF\x00\x6A", 4), 2);
    for (std::uint32_t want : {0x48u, 0xFFu, 0x6Au})
        EXPECT_EQ(b.codec->ReceiveBits(8), want);
}

TEST(JpegHuffman, ReceiveBitsOfSixteenAndZero)
{
    BitFixture b(JpegTest::StandardLumaDc(), JpegTest::StandardLumaAc(), QByteArray("\xAB\xCD\xEF\x01", 4));
    EXPECT_EQ(b.codec->ReceiveBits(0), 0u);
    EXPECT_EQ(b.codec->ReceiveBits(4), 0xAu);
    EXPECT_EQ(b.codec->ReceiveBits(16), 0xBCDEu);
    EXPECT_EQ(b.codec->ReceiveBits(12), 0xF01u);
}

TEST(JpegHuffman, BlocksRunsPastTheEndAndWithoutEndOfBlock)
{
    JpegTest::HuffTable dc = JpegTest::FlatDc(), ac = JpegTest::FlatAc();
    const auto dcCodes = JpegTest::Codes(dc), acCodes = JpegTest::Codes(ac);
    std::string bits;
    const auto put = [&](JpegTest::Code c) {
        for (int i = c.length - 1; i >= 0; --i)
            bits += char('0' + ((c.bits >> i) & 1));
    };
    // Block 1: DC +3 (size 2, bits 11); 62 zeros then 1 (run 15 x3 via ZRL
    // = 48, then run 14 size 1 -> k = 63), no end of block.
    put(dcCodes[2]);
    bits += "11";
    for (int i = 0; i < 3; ++i)
        put(acCodes[0xF0]);
    put(acCodes[0xE1]);
    bits += "1";
    // Block 2: DC -3 (size 2, bits 00): predictor 0; run 15 of size 1 at
    // k = 1 -> coefficient 16 = -1; two ZRL to k = 49, then run 15 of size
    // 1 would pass 63 and stops there.
    put(dcCodes[2]);
    bits += "00";
    put(acCodes[0xF1]);
    bits += "0";
    for (int i = 0; i < 2; ++i)
        put(acCodes[0xF0]);
    put(acCodes[0xF1]);
    bits += "1";
    BitFixture b(dc, ac, Bits(bits));
    std::int16_t coef[64];
    b.codec->DecodeBlock(coef, 0);
    EXPECT_EQ(coef[0], 3);
    for (int k = 1; k < 63; ++k)
        EXPECT_EQ(coef[k], 0) << k;
    EXPECT_EQ(coef[63], 1);
    b.codec->DecodeBlock(coef, 0);
    EXPECT_EQ(coef[0], 0);
    EXPECT_EQ(coef[16], -1);
    for (int k = 17; k < 63; ++k)
        EXPECT_EQ(coef[k], 0) << k;
    EXPECT_EQ(coef[63], 1);
}

TEST(JpegHuffman, DcPredictorWrapsAround)
{
    JpegTest::HuffTable dc = JpegTest::FlatDc(), ac = JpegTest::FlatAc();
    const auto dcCodes = JpegTest::Codes(dc), acCodes = JpegTest::Codes(ac);
    std::string bits;
    const auto code = [&](JpegTest::Code c) {
        for (int i = c.length - 1; i >= 0; --i)
            bits += char('0' + ((c.bits >> i) & 1));
    };
    // +32767 (size 15, all ones), then +1 (size 1, bit 1).
    code(dcCodes[15]);
    bits += std::string(15, '1');
    code(acCodes[0]);
    code(dcCodes[1]);
    bits += "1";
    code(acCodes[0]);
    BitFixture b(dc, ac, Bits(bits));
    std::int16_t coef[64];
    b.codec->DecodeBlock(coef, 0);
    EXPECT_EQ(coef[0], 32767);
    b.codec->DecodeBlock(coef, 0);
    EXPECT_EQ(coef[0], -32768);
}

TEST(JpegHuffman, TablesThatBuildNoTree)
{
    std::uint8_t values[512] = {};
    std::uint8_t counts[16] = {};
    EXPECT_EQ(BuildHuffmanTree(counts, values), nullptr);
    counts[0] = 3;
    EXPECT_EQ(BuildHuffmanTree(counts, values), nullptr);
    counts[0] = 2;
    EXPECT_NE(BuildHuffmanTree(counts, values), nullptr);
    counts[1] = 1;
    EXPECT_EQ(BuildHuffmanTree(counts, values), nullptr);
    // A full space at length 16 is admitted, one more code is not.
    std::uint8_t full[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    EXPECT_NE(BuildHuffmanTree(full, values), nullptr);
    full[15] = 3;
    EXPECT_EQ(BuildHuffmanTree(full, values), nullptr);
}

// An incomplete code space: prefixes that lead nowhere decode as symbol 0
// and never reach an absent node.
TEST(JpegHuffman, InvalidPrefixesDecodeAsZero)
{
    JpegTest::HuffTable one;
    one.counts[0] = 1;
    one.values = {7};
    BitFixture b(one, JpegTest::StandardLumaAc(), QByteArray("\x7F\xFF\x00\xFF\x00", 5));
    EXPECT_EQ(b.codec->DecodeSymbol(*b.dc), 7);
    // Eight ones lead nowhere: symbol 0, and the walk drops one more bit.
    EXPECT_EQ(b.codec->DecodeSymbol(*b.dc), 0);
    EXPECT_EQ(b.codec->DecodeSymbol(*b.dc), 0);
    // Five ones left, then zero bits: 8 bits dropped, then the code 0.
    EXPECT_EQ(b.codec->DecodeSymbol(*b.dc), 7);
}

} // namespace

