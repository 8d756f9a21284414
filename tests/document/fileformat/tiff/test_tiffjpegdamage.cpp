// Damaged entropy-coded data in JPEG-compressed TIFF tiles: the tiles of a
// file libtiff writes (and tiles of cjpeg streams with restart markers, and
// of the test writer with coefficients out of range), laid out one after the
// other, with one tile's data changed: bytes put in, bits changed, codes that
// do not exist, data cut, markers put in, restart markers taken out or
// renumbered. The whole load must fail with libjpeg's text for the damage it
// warns about and succeed where libjpeg decodes silently; libjpeg (through
// libtiff, which prints its warnings) is asked about every file.

#include "TiffDirectTestSupport.h"
#include "TiffJpegTestSupport.h"

#include "document/fileformat/tiff/FileFormatTiff.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace TiffJpegTest;
using TiffTest::Num;

namespace {

constexpr int kSide = 64;

// A file's tiles and what the directory says of them.
struct Tiles {
    int width = 2 * kSide;
    int height = 2 * kSide;
    int spp = 3;
    int photometric = 6;
    QByteArray tables;
    std::vector<QByteArray> tiles;
};

// The tiles one after the other (so that a tile's data runs into the next
// tile's), the directory last.
QByteArray LayOut(const Tiles& t)
{
    TiffTest::TiffBuilder b(true);
    std::vector<std::uint32_t> offsets, counts;
    for (const QByteArray& tile : t.tiles) {
        offsets.push_back(b.AppendData(tile));
        counts.push_back(std::uint32_t(tile.size()));
    }
    std::vector<TiffTest::Field> f = {
        Num(256, {std::uint32_t(t.width)}),
        Num(257, {std::uint32_t(t.height)}),
        Num(258, std::vector<std::uint32_t>(std::size_t(t.spp), 8), TiffTest::Short),
        Num(259, {7}, TiffTest::Short),
        Num(262, {std::uint32_t(t.photometric)}, TiffTest::Short),
        Num(277, {std::uint32_t(t.spp)}, TiffTest::Short),
        Num(284, {1}, TiffTest::Short),
        Num(322, {kSide}),
        Num(323, {kSide}),
        Num(324, offsets),
        Num(325, counts),
    };
    if (!t.tables.isEmpty())
        f.push_back(TiffTest::Text(347, t.tables, TiffTest::Undefined));
    if (t.photometric == 6)
        f.push_back(Num(530, {2, 2}, TiffTest::Short));
    return b.Build({TiffTest::Ifd{f, {}}});
}

// libtiff's 4:2:0 tiles with their JPEGTables.
const Tiles& LibtiffTiles()
{
    static const Tiles tiles = [] {
        LibtiffJpeg s;
        s.width = s.height = 2 * kSide;
        s.tileWidth = s.tileLength = kSide;
        const RawChunks raw = ReadRawChunks(WriteLibtiffJpeg(s));
        Tiles t;
        t.tables = raw.tables;
        t.tiles = raw.chunks;
        return t;
    }();
    return tiles;
}

// cjpeg's 4:2:0 streams of the same tiles, a restart marker after every
// second MCU (RST0 to RST6 in each tile).
const Tiles& RestartTiles()
{
    static const Tiles tiles = [] {
        Tiles t;
        QTemporaryDir dir;
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx) {
                QByteArray ppm = "P6\n" + QByteArray::number(kSide) + " " + QByteArray::number(kSide) + "\n255\n";
                for (int y = 0; y < kSide; ++y)
                    for (int x = 0; x < kSide; ++x)
                        for (int c = 0; c < 3; ++c)
                            ppm.append(char(Pattern(tx * kSide + x, ty * kSide + y, c)));
                WriteAll(dir.path() + "/in.ppm", ppm);
                QProcess p;
                p.start("cjpeg", {"-restart", "2B", "-sample", "2x2,1x1,1x1", "-outfile", dir.path() + "/out.jpg",
                                  dir.path() + "/in.ppm"});
                if (!p.waitForFinished(60000) || p.exitCode() != 0)
                    throw std::runtime_error("cjpeg failed");
                t.tiles.push_back(ReadAll(dir.path() + "/out.jpg"));
            }
        return t;
    }();
    return tiles;
}

// One gray tile of the test writer: DC values far past what 8-bit samples
// give (a level of 600) and a checkerboard of +-900 (AC coefficients of 14
// bits); every DC size and its code as libjpeg allows them (0..15).
const Tiles& WideCoefficientTiles()
{
    static const Tiles tiles = [] {
        JpegTest::Frame f;
        f.width = f.height = kSide;
        f.components.push_back(JpegTest::Component{});
        f.quant = {JpegTest::FlatQuant(1)};
        JpegTest::HuffTable dc;
        dc.counts = {0, 0, 0, 15, 1};
        for (int s = 0; s < 16; ++s)
            dc.values.push_back(std::uint8_t(s));
        f.dc = {dc};
        f.ac = {JpegTest::FlatAc()};
        const JpegTest::Encoded e =
            JpegTest::Encode(f, [](int, int x, int y) { return 600.0 + ((x + y) % 2 ? 900.0 : -900.0); });
        Tiles t;
        t.width = t.height = kSide;
        t.spp = 1;
        t.photometric = 1;
        t.tiles = {e.stream};
        return t;
    }();
    return tiles;
}

// Where the entropy-coded data of a stream begins.
int DataAt(const QByteArray& s)
{
    const int sos = s.indexOf("\xFF\xDA");
    return sos + 2 + ((std::uint8_t(s[sos + 2]) << 8) | std::uint8_t(s[sos + 3]));
}

// Where restart marker RSTn of a stream is.
int RestartAt(const QByteArray& s, int n)
{
    return s.indexOf(QByteArray("\xFF") + char(0xD0 + n), DataAt(s));
}

QByteArray Repeat(char c, int n)
{
    return QByteArray(n, c);
}

// The first complaint of libjpeg (through libtiff: a warning or an error of
// "JPEGLib") over every tile of the file; empty for none.
QString LibjpegSays(const QByteArray& file)
{
    static QString said;
    said.clear();
    const auto handler = [](const char* module, const char* format, va_list args) {
        if (!said.isEmpty() || !module || std::string(module) != "JPEGLib")
            return;
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        said = QString::fromLatin1(text);
    };
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(handler);
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(handler);
    QTemporaryDir dir;
    WriteAll(dir.path() + "/in.tif", file);
    if (TIFF* tif = TIFFOpen((dir.path() + "/in.tif").toStdString().c_str(), "r")) {
        std::vector<std::uint8_t> tile(std::size_t(TIFFTileSize(tif)));
        for (std::uint32_t i = 0; i < TIFFNumberOfTiles(tif); ++i)
            TIFFReadEncodedTile(tif, i, tile.data(), tmsize_t(tile.size()));
        TIFFClose(tif);
    }
    TIFFSetWarningHandler(oldWarning);
    TIFFSetErrorHandler(oldError);
    return said;
}

struct Loaded {
    bool ok = false;
    QString error;
    std::vector<std::uint8_t> samples;
};

// The whole load of the format object; the plane's samples.
Loaded Load(const QByteArray& file)
{
    QByteArray copy = file;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    FileFormatTiff format;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    MetaData::ptr_t metaData(new MetaData);
    Loaded r;
    r.ok = format.LoadPlane(&device, plane, profile, metaData, nullptr, nullptr);
    r.error = format.ErrorText();
    if (r.ok)
        for (int id = 1; id < 32; ++id)
            if (plane.channelMask() & (1u << id))
                for (double v : TiffDirectTest::Samples(plane, ChannelId(id)))
                    r.samples.push_back(std::uint8_t(v));
    return r;
}

// With ILVEX_WRITE_SEEDS=1 the file becomes a seed of the TIFF fuzz target
// (its whole load: first byte 0), named by its SHA-1.
void Seed(const QByteArray& file)
{
#ifdef TIFF_FUZZ_CORPUS
    if (qgetenv("ILVEX_WRITE_SEEDS") != "1")
        return;
    const QByteArray seed = QByteArray(1, '\0') + file;
    QFile out(QStringLiteral(TIFF_FUZZ_CORPUS) +
              QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex()));
    if (out.open(QIODevice::WriteOnly))
        out.write(seed);
#else
    (void)file;
#endif
}

enum class Base { Libtiff, Restarts, WideCoefficients };

// How our text stands to libjpeg's.
enum class Texts {
    Same,
    // Bytes before the marker after the last MCU: libjpeg leaves out the up
    // to seven its bit reader had taken in.
    NearCount,
    Apart,
};

struct Case {
    const char* name;
    Base base;
    // The changed tile (tile 1, or the one tile) from the tile and where its
    // data begins.
    std::function<QByteArray(const QByteArray& tile, int data)> edit;
    // The load's error text, matched whole; empty: the load succeeds.
    QString ours;
    // libjpeg's first complaint, matched whole; empty: none.
    QString libjpeg;
    Texts texts = Texts::Same;
    // A load that succeeds gives the samples of the unchanged file.
    bool samePixels = false;
};

QByteArray Edit(const QByteArray& t, int at, int remove, const QByteArray& put)
{
    return t.left(at) + put + t.mid(at + remove);
}

const std::vector<Case>& Cases()
{
    const QString extraneousAtEnd = "Corrupt JPEG data: \\d+ extraneous bytes before marker 0xd9";
    static const std::vector<Case> cases = {
        // Data that libjpeg warns about.
        {"90 bytes before EOI", Base::Libtiff,
         [](const QByteArray& t, int) { return Edit(t, t.size() - 2, 0, Repeat('\x12', 90)); },
         "Corrupt JPEG data: 90 extraneous bytes before marker 0xd9", extraneousAtEnd, Texts::NearCount},
        // Garbage the decoder takes for codes, the tile's last MCU ending
        // before the end of its data.
        {"90 bytes put in amid the data", Base::Libtiff,
         [](const QByteArray& t, int d) { return Edit(t, d + 100, 0, Repeat('\x55', 90)); }, extraneousAtEnd,
         extraneousAtEnd, Texts::NearCount},
        {"codes that do not exist (48 one bits)", Base::Libtiff,
         [](const QByteArray& t, int d) { return Edit(t, d + 50, 6, QByteArray("\xFF\0\xFF\0\xFF\0", 6)); },
         "Corrupt JPEG data: bad Huffman code", "Corrupt JPEG data: bad Huffman code"},
        {"data cut, EOI after it", Base::Libtiff,
         [](const QByteArray& t, int d) { return t.left(d + (t.size() - d) / 2) + "\xFF\xD9"; },
         "Corrupt JPEG data: premature end of data segment", "Corrupt JPEG data: premature end of data segment"},
        // The byte count ends libtiff's data; ours runs into the next tile.
        {"data cut, the next tile after it", Base::Libtiff,
         [](const QByteArray& t, int d) { return t.left(d + (t.size() - d) / 2); },
         "Corrupt JPEG data: premature end of data segment", "Premature end of JPEG file", Texts::Apart},
        {"EOI amid the data", Base::Libtiff, [](const QByteArray& t, int d) { return Edit(t, d + 50, 0, "\xFF\xD9"); },
         "Corrupt JPEG data: premature end of data segment", "Corrupt JPEG data: premature end of data segment"},
        {"a restart marker in data without restarts", Base::Libtiff,
         [](const QByteArray& t, int d) { return Edit(t, d + 50, 0, "\xFF\xD0"); },
         "Corrupt JPEG data: premature end of data segment", "Corrupt JPEG data: premature end of data segment"},
        {"a restart marker out of order", Base::Restarts,
         [](const QByteArray& t, int) { return Edit(t, RestartAt(t, 1), 2, "\xFF\xD3"); },
         "Corrupt JPEG data: found marker 0xd3 instead of RST1", "Corrupt JPEG data: found marker 0xd3 instead of RST1"},
        // The interval after the missing marker is skipped in search of it.
        {"a restart marker missing", Base::Restarts,
         [](const QByteArray& t, int) { return Edit(t, RestartAt(t, 1), 2, {}); },
         "Corrupt JPEG data: \\d+ extraneous bytes before marker 0xd2",
         "Corrupt JPEG data: \\d+ extraneous bytes before marker 0xd2"},
        {"5 bytes before a restart marker", Base::Restarts,
         [](const QByteArray& t, int) { return Edit(t, RestartAt(t, 2), 0, Repeat('\x12', 5)); },
         "Corrupt JPEG data: 5 extraneous bytes before marker 0xd2",
         "Corrupt JPEG data: 5 extraneous bytes before marker 0xd2"},

        // What libjpeg decodes silently.
        {"fill bytes before EOI", Base::Libtiff,
         [](const QByteArray& t, int) { return Edit(t, t.size() - 2, 0, "\xFF\xFF\xFF"); }, "", "", Texts::Same,
         true},
        {"a stuffed 0xFF before EOI", Base::Libtiff,
         [](const QByteArray& t, int) { return Edit(t, t.size() - 2, 0, QByteArray("\xFF\0", 2)); }, "", "",
         Texts::Same, true},
        {"2 bytes before EOI (in the bit reader's reach)", Base::Libtiff,
         [](const QByteArray& t, int) { return Edit(t, t.size() - 2, 0, "\x12\x34"); }, "", "", Texts::Same, true},
        {"bytes after EOI", Base::Libtiff, [](const QByteArray& t, int) { return t + "\x01\x02\x03"; }, "", "",
         Texts::Same, true},
        {"a bit changed where the codes still fit", Base::Libtiff,
         [](const QByteArray& t, int d) { return Edit(t, d + 50, 1, QByteArray(1, char(t[d + 50] ^ 0x10))); }, "",
         ""},
        {"fill bytes before a restart marker", Base::Restarts,
         [](const QByteArray& t, int) { return Edit(t, RestartAt(t, 2), 0, "\xFF\xFF"); }, "", "", Texts::Same, true},
        {"coefficients out of range", Base::WideCoefficients, [](const QByteArray& t, int) { return t; }, "", ""},
        // libjpeg warns (through libtiff: its data ends at the byte count);
        // every MCU is there, and old-style strips have no EOI either.
        {"EOI missing, the next tile after it", Base::Libtiff,
         [](const QByteArray& t, int) { return t.left(t.size() - 2); }, "", "Premature end of JPEG file", Texts::Apart,
         true},
    };
    return cases;
}

bool Matches(const QString& pattern, const QString& text)
{
    return pattern.isEmpty() ? text.isEmpty() : QRegularExpression("^" + pattern + "$").match(text).hasMatch();
}

int Count(const QString& text)
{
    return QRegularExpression("(\\d+) extraneous").match(text).captured(1).toInt();
}

const Tiles& BaseTiles(Base base)
{
    switch (base) {
    case Base::Libtiff:
        return LibtiffTiles();
    case Base::Restarts:
        return RestartTiles();
    default:
        return WideCoefficientTiles();
    }
}

TEST(TiffJpegDamage, LoadFailsWhereLibjpegWarns)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Tiles& base = BaseTiles(c.base);
        const std::size_t changed = base.tiles.size() > 1 ? 1 : 0;
        const QByteArray& tile = base.tiles[changed];
        Tiles damaged = base;
        damaged.tiles[changed] = c.edit(tile, DataAt(tile));
        const QByteArray file = LayOut(damaged);
        Seed(file);

        // The unchanged file decodes silently in both.
        const QByteArray whole = LayOut(base);
        ASSERT_TRUE(LibjpegSays(whole).isEmpty());
        const Loaded reference = Load(whole);
        ASSERT_TRUE(reference.ok) << reference.error.toStdString();

        const QString said = LibjpegSays(file);
        EXPECT_TRUE(Matches(c.libjpeg, said)) << said.toStdString();
        const Loaded loaded = Load(file);
        EXPECT_EQ(loaded.ok, c.ours.isEmpty());
        EXPECT_TRUE(Matches(c.ours, loaded.error)) << loaded.error.toStdString();
        if (c.texts == Texts::Same) {
            EXPECT_EQ(loaded.error.toStdString(), said.toStdString());
        } else if (c.texts == Texts::NearCount) {
            EXPECT_GE(Count(loaded.error), Count(said));
            EXPECT_LE(Count(loaded.error), Count(said) + 7);
        }
        if (loaded.ok && c.samePixels) {
            EXPECT_TRUE(loaded.samples == reference.samples);
        }
    }
}

} // namespace
