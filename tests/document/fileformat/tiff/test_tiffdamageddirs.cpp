// Directories that cannot describe their file, loaded through the format
// object: a tag whose value lies beyond the file is skipped with a warning
// and the rest of its directory kept (the picture then equals libtiff's
// decode of the same bytes), unless the pixels depend on it; sizes the
// strips cannot hold, a BitsPerSample list shorter than the samples,
// RowsPerStrip 0 over several strips, separate planes with more strips
// than RowsPerStrip gives them, a strip at offset 0, LZW strips that end
// before their rows (their codes or their byte counts), and PackBits,
// deflate and uncompressed strips and tiles whose bytes end before their
// rows fail with a clear error instead of loading as fill or as the bytes
// behind them (zlib's own words in the log). Layouts real writers leave (byte counts off, a short last strip,
// rows per strip beyond the height) still load as libtiff reads them. Fixtures are libtiff's
// files with hand-patched bytes (libtiff is test only).
//
// ILVEX_TIFF_SEEDS=<folder> writes every fixture as a fuzz seed, named by
// its SHA-1: the file itself into <folder>/directory, and with the leading
// operation byte 0 of the format target into <folder>/format.

#include "TiffRareCodecFixture.h"

#include "document/fileformat/tiff/FileFormatTiff.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "kernel/IlvexApplication.h"
#include "kernel/Logger.h"

#include "support/MessageCapture.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using namespace TestSupport;
using RareCodecTest::LibtiffFile;
using RareCodecTest::LibtiffScratch;

namespace {

TestSandbox sandbox({.prefix = "ilvex-tiffdamageddirs-test", .untranslated = true});
struct AppName {
    static constexpr const char* value = "TiffDamagedDirsTest";
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new AppEnvironment<OfflineApplication<AppName>>("doc_tiffdamageddirs_test"));

// ---- the fixtures: libtiff's files, little-endian, patched in IFD0 ----

std::uint32_t Get(const QByteArray& file, int at, int width)
{
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(file[at + i]);
    return v;
}

void Put(QByteArray& file, int at, std::uint32_t v, int width)
{
    for (int i = 0; i < width; ++i)
        file[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The position of IFD0's entry of the tag.
int EntryAt(const QByteArray& file, std::uint16_t tag)
{
    const int ifd = int(Get(file, 4, 4));
    const int count = int(Get(file, ifd, 2));
    for (int e = 0; e < count; ++e) {
        const int at = ifd + 2 + 12 * e;
        if (Get(file, at, 2) == tag)
            return at;
    }
    throw std::runtime_error("tag not in IFD0");
}

// The inline value of a SHORT or LONG entry.
void SetValue(QByteArray& file, std::uint16_t tag, std::uint32_t value)
{
    const int at = EntryAt(file, tag);
    const bool isShort = Get(file, at + 2, 2) == TIFF_SHORT;
    if (isShort && value > 0xFFFF)
        throw std::runtime_error("value does not fit the SHORT entry");
    Put(file, at + 8, value, 4);
}

// Every number of a SHORT or LONG entry replaced by what change makes of it.
void ChangeEach(QByteArray& file, std::uint16_t tag, const std::function<std::uint32_t(std::uint32_t)>& change)
{
    const int at = EntryAt(file, tag);
    const int width = Get(file, at + 2, 2) == TIFF_SHORT ? 2 : 4;
    const int count = int(Get(file, at + 4, 4));
    const int values = count * width <= 4 ? at + 8 : int(Get(file, at + 8, 4));
    for (int i = 0; i < count; ++i) {
        const std::uint32_t v = change(Get(file, values + width * i, width));
        if (width == 2 && v > 0xFFFF)
            throw std::runtime_error("value does not fit the SHORT entry");
        Put(file, values + width * i, v, width);
    }
}

// The last strip's bytes but the final cut ones copied to the end of the
// file and its offset set to the copy, its count left: the strip ends at
// the end of the file, before its rows, as in a file cut short.
void LastStripCutAtTheEnd(QByteArray& file, std::uint32_t cut)
{
    std::vector<std::uint32_t> offsets, counts;
    ChangeEach(file, TIFFTAG_STRIPOFFSETS, [&](std::uint32_t v) { return offsets.push_back(v), v; });
    ChangeEach(file, TIFFTAG_STRIPBYTECOUNTS, [&](std::uint32_t v) { return counts.push_back(v), v; });
    const std::uint32_t kept = counts.back() - cut;
    const auto end = std::uint32_t(file.size());
    const QByteArray bytes = file.mid(int(offsets.back()), int(kept));
    std::size_t i = 0;
    ChangeEach(file, TIFFTAG_STRIPOFFSETS, [&](std::uint32_t v) { return ++i == offsets.size() ? end : v; });
    file.append(bytes);
}

// The entry's out-of-line value copied to the end of the file, then the
// file cut by its last byte: the value now ends one byte past the end.
void ValuePastTheEnd(QByteArray& file, std::uint16_t tag)
{
    const int at = EntryAt(file, tag);
    const int width = Get(file, at + 2, 2) == TIFF_SHORT ? 2 : Get(file, at + 2, 2) == TIFF_LONG ? 4 : 1;
    const int bytes = width * int(Get(file, at + 4, 4));
    if (bytes <= 4)
        throw std::runtime_error("the value is inline");
    const QByteArray value = file.mid(int(Get(file, at + 8, 4)), bytes);
    Put(file, at + 8, std::uint32_t(file.size()), 4);
    file.append(value);
    file.chop(1);
}

// A SHORT entry given count values (the first its own, the rest 0), so
// that they go out of line, at the end of the file; then the file cut by
// its last byte.
void ShortsPastTheEnd(QByteArray& file, std::uint16_t tag, std::uint32_t count)
{
    const int at = EntryAt(file, tag);
    const std::uint32_t first = Get(file, at + 8, 2);
    Put(file, at + 4, count, 4);
    Put(file, at + 8, std::uint32_t(file.size()), 4);
    file.append(QByteArray(int(2 * count), '\0'));
    Put(file, file.size() - int(2 * count), first, 2);
    file.chop(1);
}

// Sample c of pixel (x, y): no two pixels of a fixture alike.
std::uint8_t Pattern(std::uint32_t x, std::uint32_t y, std::uint32_t c)
{
    return std::uint8_t(c == 0 ? x * 5 + y : c == 1 ? y * 7 + x * 3 : c == 2 ? x * y + 11 : 255 - x - 2 * y);
}

struct Image {
    std::uint32_t width = 40;
    std::uint32_t height = 30;
    std::uint16_t samples = 3; // 4: RGB and unassociated alpha
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t predictor = 1;
    std::uint32_t rowsPerStrip = 8;
    bool software = false;
    // Tiles of tile x tile pixels instead of strips, when above 0.
    std::uint32_t tile = 0;
    // The rows the first strip or tile is given (encoded from as many rows
    // of the pattern), when above 0: a block whose bytes end before its rows.
    std::uint32_t firstBlockRows = 0;
    // Separate sample planes (strips only).
    bool planar = false;
};

// The directory's tags of the image.
void SetTags(TIFF* tif, const Image& image)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, image.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, image.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (image.tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, image.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, image.tile);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, image.rowsPerStrip);
    }
    TIFFSetField(tif, TIFFTAG_COMPRESSION, image.compression);
    if (image.predictor != 1)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, image.predictor);
    if (image.samples == 4) {
        const std::uint16_t kinds[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    if (image.software)
        TIFFSetField(tif, TIFFTAG_SOFTWARE, "Fixture writer 1.0");
}

LibtiffFile Write(LibtiffScratch& scratch, const Image& image)
{
    return scratch.Write(
        false, [&](TIFF* tif) { SetTags(tif, image); },
        [&](TIFF* tif) {
            if (image.tile) {
                const std::uint32_t t = image.tile;
                const std::uint32_t rowBytes = t * image.samples;
                std::uint32_t index = 0;
                for (std::uint32_t y0 = 0; y0 < image.height; y0 += t)
                    for (std::uint32_t x0 = 0; x0 < image.width; x0 += t, ++index) {
                        std::vector<std::uint8_t> data(std::size_t(t) * rowBytes, 0);
                        for (std::uint32_t y = 0; y < t && y0 + y < image.height; ++y)
                            for (std::uint32_t x = 0; x < t && x0 + x < image.width; ++x)
                                for (std::uint32_t c = 0; c < image.samples; ++c)
                                    data[std::size_t(y) * rowBytes + x * image.samples + c] =
                                        Pattern(x0 + x, y0 + y, c);
                        const std::uint32_t rows = index == 0 && image.firstBlockRows ? image.firstBlockRows : t;
                        TIFFWriteEncodedTile(tif, index, data.data(), tmsize_t(std::size_t(rows) * rowBytes));
                    }
                return;
            }
            if (image.planar) {
                std::uint32_t strip = 0;
                for (std::uint32_t c = 0; c < image.samples; ++c)
                    for (std::uint32_t y0 = 0; y0 < image.height; y0 += image.rowsPerStrip, ++strip) {
                        const std::uint32_t rows = std::min(image.rowsPerStrip, image.height - y0);
                        std::vector<std::uint8_t> data(std::size_t(rows) * image.width);
                        for (std::uint32_t y = 0; y < rows; ++y)
                            for (std::uint32_t x = 0; x < image.width; ++x)
                                data[std::size_t(y) * image.width + x] = Pattern(x, y0 + y, c);
                        TIFFWriteEncodedStrip(tif, strip, data.data(), tmsize_t(data.size()));
                    }
                return;
            }
            const std::uint32_t rowBytes = image.width * image.samples;
            for (std::uint32_t y0 = 0, strip = 0; y0 < image.height; y0 += image.rowsPerStrip, ++strip) {
                const std::uint32_t rows = strip == 0 && image.firstBlockRows
                                               ? image.firstBlockRows
                                               : std::min(image.rowsPerStrip, image.height - y0);
                std::vector<std::uint8_t> data(std::size_t(rows) * rowBytes);
                for (std::uint32_t y = 0; y < rows; ++y)
                    for (std::uint32_t x = 0; x < image.width; ++x)
                        for (std::uint32_t c = 0; c < image.samples; ++c)
                            data[std::size_t(y) * rowBytes + x * image.samples + c] = Pattern(x, y0 + y, c);
                TIFFWriteEncodedStrip(tif, strip, data.data(), tmsize_t(data.size()));
            }
        });
}

// The image's directory with the given strips or tiles as they are (libtiff
// puts each right behind the one before).
QByteArray WriteRawStrips(LibtiffScratch& scratch, const Image& image, const std::vector<QByteArray>& strips)
{
    return scratch
        .Write(
            false, [&](TIFF* tif) { SetTags(tif, image); },
            [&](TIFF* tif) {
                for (std::size_t i = 0; i < strips.size(); ++i) {
                    char* bytes = const_cast<char*>(strips[i].constData());
                    if (image.tile)
                        TIFFWriteRawTile(tif, ttile_t(i), bytes, tmsize_t(strips[i].size()));
                    else
                        TIFFWriteRawStrip(tif, tstrip_t(i), bytes, tmsize_t(strips[i].size()));
                }
            })
        .bytes;
}

// libtiff's decode of the file: every sample in row order, empty when it
// refuses the file or one of its strips.
std::vector<std::uint8_t> LibtiffSamples(const QByteArray& file)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("oracle.tif");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        throw std::runtime_error("cannot write the oracle's file");
    out.close();
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.toStdString().c_str(), "r");
    if (!tif)
        return {};
    std::vector<std::uint8_t> samples;
    if (TIFFIsTiled(tif)) {
        // The tiles' samples put in row order, the tiles' padding left out.
        std::uint32_t width = 0, height = 0, tileWidth = 0, tileLength = 0;
        std::uint16_t spp = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
        samples.assign(std::size_t(width) * height * spp, 0);
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tif)));
        for (std::uint32_t y0 = 0; y0 < height; y0 += tileLength)
            for (std::uint32_t x0 = 0; x0 < width; x0 += tileWidth) {
                if (TIFFReadTile(tif, tile.data(), x0, y0, 0, 0) < 0) {
                    TIFFClose(tif);
                    return {};
                }
                for (std::uint32_t y = 0; y < tileLength && y0 + y < height; ++y)
                    for (std::uint32_t x = 0; x < tileWidth && x0 + x < width; ++x)
                        for (std::uint16_t c = 0; c < spp; ++c)
                            samples[(std::size_t(y0 + y) * width + x0 + x) * spp + c] =
                                tile[(std::size_t(y) * tileWidth + x) * spp + c];
            }
        TIFFClose(tif);
        return samples;
    }
    const tmsize_t stripSize = TIFFStripSize(tif);
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
        std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripSize));
        const tmsize_t got = TIFFReadEncodedStrip(tif, s, strip.data(), stripSize);
        if (got < 0) {
            samples.clear();
            break;
        }
        samples.insert(samples.end(), strip.begin(), strip.begin() + got);
    }
    TIFFClose(tif);
    return samples;
}

// The plane's samples in the file's order: red, green, blue, then alpha
// when the file has it.
std::vector<std::uint8_t> PlaneSamples(const DataStorage::PixelPlane& plane, int samples)
{
    const DataStorage::PixelFormat format =
        samples == 4 ? DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha},
                                                DataStorage::ChannelType_UInt8)
                     : DataStorage::PixelFormat({ChannelId_Red, ChannelId_Green, ChannelId_Blue},
                                                DataStorage::ChannelType_UInt8);
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * std::size_t(plane.height()) * std::size_t(samples), 0);
    DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    return out;
}

void WriteSeeds(const QByteArray& file)
{
    const QString seeds = qEnvironmentVariable("ILVEX_TIFF_SEEDS");
    if (seeds.isEmpty())
        return;
    const auto put = [&](const QString& folder, const QByteArray& bytes) {
        QDir().mkpath(QDir(seeds).filePath(folder));
        QFile seed(QDir(seeds).filePath(
            folder + "/" + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())));
        if (seed.open(QIODevice::WriteOnly))
            seed.write(bytes);
    };
    put(QStringLiteral("directory"), file);
    put(QStringLiteral("format"), QByteArray(1, '\0') + file);
}

struct Loaded {
    bool ok = false;
    QString error;
    DataStorage::PixelPlane plane;
};

// The full load, from memory or from a file (read through its mapping),
// with or without the document thumbnail.
Loaded Load(const QByteArray& bytes, bool fromFile, bool thumbnail)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QTemporaryDir dir;
    QFile file(dir.filePath("fixture.tif"));
    QIODevice* device = &buffer;
    if (fromFile) {
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the fixture");
        file.close();
        device = &file;
    }
    device->open(QIODevice::ReadOnly);
    FileFormatTiff format;
    Loaded r;
    ProfileRef profile;
    MetaData::ptr_t metaData(new MetaData);
    QImage preview;
    r.ok = format.LoadPlane(device, r.plane, profile, metaData, thumbnail ? &preview : nullptr, nullptr);
    r.error = format.ErrorText();
    return r;
}

struct Case {
    const char* name;
    Image image;
    std::function<void(QByteArray&)> patch;
    // The load's error; nullptr: the load succeeds with libtiff's pixels.
    const char* error;
    // libtiff refuses the file too (its open or a strip read fails).
    bool libtiffRefuses = false;
    // A warning of the format log names the tag skipped.
    int warnedTag = 0;
    // A warning of the format log holds this text.
    const char* logged = nullptr;
};

std::vector<Case> FaultCases()
{
    const Image rgbaLzw{.width = 40, .height = 30, .samples = 4, .compression = COMPRESSION_LZW, .predictor = 2,
                        .rowsPerStrip = 8, .software = true};
    const Image lzw{.compression = COMPRESSION_LZW};
    const Image lzwOneStrip{.compression = COMPRESSION_LZW, .rowsPerStrip = 30};
    const Image raw{};
    const Image rawOneStrip{.rowsPerStrip = 30};
    const Image packBits{.compression = COMPRESSION_PACKBITS};
    return {
        {"Software past the end: Predictor and ExtraSamples after it stay", rgbaLzw,
         [](QByteArray& f) { ValuePastTheEnd(f, TIFFTAG_SOFTWARE); }, nullptr, false, TIFFTAG_SOFTWARE},
        {"Predictor past the end", rgbaLzw, [](QByteArray& f) { ShortsPastTheEnd(f, TIFFTAG_PREDICTOR, 3); },
         "Damaged file!"},
        {"StripByteCounts past the end", rgbaLzw,
         [](QByteArray& f) { ValuePastTheEnd(f, TIFFTAG_STRIPBYTECOUNTS); }, "Damaged file!"},
        {"SamplesPerPixel 65535 on RGB, uncompressed", raw,
         [](QByteArray& f) { SetValue(f, TIFFTAG_SAMPLESPERPIXEL, 65535); }, "Damaged file!", true},
        {"SamplesPerPixel 65535 on RGB, LZW", lzw,
         [](QByteArray& f) { SetValue(f, TIFFTAG_SAMPLESPERPIXEL, 65535); }, "Damaged file!", true},
        {"ImageWidth 65535, uncompressed strips", raw, [](QByteArray& f) { SetValue(f, TIFFTAG_IMAGEWIDTH, 65535); },
         "Damaged file!", true},
        {"ImageWidth 65535, one uncompressed strip", rawOneStrip,
         [](QByteArray& f) { SetValue(f, TIFFTAG_IMAGEWIDTH, 65535); }, "Damaged file!", true},
        {"ImageWidth 65535, one LZW strip", lzwOneStrip,
         [](QByteArray& f) { SetValue(f, TIFFTAG_IMAGEWIDTH, 65535); }, "Read error!", true},
        {"RowsPerStrip 0 over LZW strips", lzw, [](QByteArray& f) { SetValue(f, TIFFTAG_ROWSPERSTRIP, 0); },
         "Damaged file!", true},
        {"RowsPerStrip 0 over uncompressed strips", raw, [](QByteArray& f) { SetValue(f, TIFFTAG_ROWSPERSTRIP, 0); },
         "Damaged file!", true},
        {"an LZW strip whose codes end before its rows", lzwOneStrip,
         [](QByteArray& f) {
             SetValue(f, TIFFTAG_IMAGELENGTH, 36);
             SetValue(f, TIFFTAG_ROWSPERSTRIP, 36);
         },
         "Read error!", true},
        {"the last LZW strip ends before its rows", lzw,
         [](QByteArray& f) { SetValue(f, TIFFTAG_IMAGELENGTH, 32); }, "Read error!", true},
        // The next strip's bytes lie right behind the short one.
        {"a PackBits strip that ends before its rows, strips behind it",
         Image{.compression = COMPRESSION_PACKBITS, .firstBlockRows = 5}, [](QByteArray&) {}, "Read error!", true},
        {"a PackBits strip of one row of its eight, strips behind it",
         Image{.compression = COMPRESSION_PACKBITS, .firstBlockRows = 1}, [](QByteArray&) {}, "Read error!", true},
        // The directory and what a writer left behind it follow the last strip.
        {"the last PackBits strip ends before its rows", packBits,
         [](QByteArray& f) {
             SetValue(f, TIFFTAG_IMAGELENGTH, 32);
             f.append(QByteArray(1024, '\x11'));
         },
         "Read error!", true},
        {"the last PackBits strip cut short at the end of the file", packBits,
         [](QByteArray& f) { LastStripCutAtTheEnd(f, 40); }, "Read error!", true},
        {"PackBits byte counts a byte short of the strips", packBits,
         [](QByteArray& f) { ChangeEach(f, TIFFTAG_STRIPBYTECOUNTS, [](std::uint32_t v) { return v - 1; }); },
         "Read error!", true},
        {"a PackBits tile that ends before its rows, tiles behind it",
         Image{.width = 40, .height = 30, .compression = COMPRESSION_PACKBITS, .tile = 16, .firstBlockRows = 9},
         [](QByteArray&) {}, "Read error!", true},
        // The next strip's bytes lie right behind the short one.
        {"an uncompressed strip of five rows of its eight, strips behind it", Image{.firstBlockRows = 5},
         [](QByteArray&) {}, "Read error!", true},
        // libtiff reads on into the next tile's bytes here.
        {"an uncompressed tile of nine rows of its sixteen, tiles behind it",
         Image{.width = 40, .height = 30, .tile = 16, .firstBlockRows = 9}, [](QByteArray&) {}, "Read error!"},
        {"a deflate strip of five rows of its eight, strips behind it",
         Image{.compression = COMPRESSION_ADOBE_DEFLATE, .firstBlockRows = 5}, [](QByteArray&) {}, "Read error!",
         true},
        // Separate planes of 13 strips each, RowsPerStrip beyond the height
        // (one strip a plane): the planes would begin at strips 1 and 2.
        {"separate planes with more strips than RowsPerStrip gives them", Image{.height = 26, .rowsPerStrip = 2, .planar = true},
         [](QByteArray& f) {
             const int at = EntryAt(f, TIFFTAG_ROWSPERSTRIP);
             Put(f, at + 2, TIFF_LONG, 2);
             Put(f, at + 8, 0x80000001u, 4);
         },
         "Damaged file!", true},
        {"deflate planes, the alpha plane's strip at offset 0 with no bytes",
         Image{.samples = 4, .compression = COMPRESSION_ADOBE_DEFLATE, .rowsPerStrip = 30, .planar = true},
         [](QByteArray& f) {
             std::uint32_t i = 0;
             ChangeEach(f, TIFFTAG_STRIPOFFSETS, [&](std::uint32_t v) { return i++ == 3 ? 0u : v; });
             i = 0;
             ChangeEach(f, TIFFTAG_STRIPBYTECOUNTS, [&](std::uint32_t v) { return i++ == 3 ? 0u : v; });
         },
         "Damaged file!", true},
        // zlib's own words go to the log, not to the user.
        {"a deflate strip whose zlib header is damaged", Image{.compression = COMPRESSION_ADOBE_DEFLATE},
         [](QByteArray& f) {
             std::uint32_t first = 0;
             ChangeEach(f, TIFFTAG_STRIPOFFSETS, [&](std::uint32_t v) { return first = first ? first : v, v; });
             f[int(first)] = char(0x79);
         },
         "Damaged file!", true, 0, "incorrect header check"},
    };
}

TEST(TiffDamagedDirectories, LoadRightOrFailWithAClearError)
{
    // The format log's warnings, off by default, on for the capture.
    Logger::parseRules("lib.ff=warning");
    QLoggingCategory::setFilterRules(QString());
    LibtiffScratch scratch;
    for (const Case& c : FaultCases()) {
        SCOPED_TRACE(c.name);
        QByteArray file = Write(scratch, c.image).bytes;
        c.patch(file);
        WriteSeeds(file);
        const std::vector<std::uint8_t> oracle = LibtiffSamples(file);
        if (c.libtiffRefuses) {
            EXPECT_TRUE(oracle.empty()) << "libtiff reads the fixture";
        }
        for (const bool fromFile : {false, true})
            for (const bool thumbnail : {false, true}) {
                SCOPED_TRACE(fromFile ? "from a file" : "from memory");
                SCOPED_TRACE(thumbnail ? "with the thumbnail" : "without the thumbnail");
                const MessageCapture capture({.category = "lib.ff", .type = QtWarningMsg, .forwardOthers = true});
                const Loaded got = Load(file, fromFile, thumbnail);
                if (c.logged) {
                    EXPECT_TRUE(MessageCapture::contains(QString::fromLatin1(c.logged)))
                        << MessageCapture::texts().join('\n').toStdString();
                }
                if (c.error) {
                    EXPECT_FALSE(got.ok);
                    EXPECT_EQ(got.error, QString::fromLatin1(c.error));
                    continue;
                }
                ASSERT_TRUE(got.ok) << got.error.toStdString();
                ASSERT_FALSE(oracle.empty());
                ASSERT_EQ(got.plane.width(), int(c.image.width));
                ASSERT_EQ(got.plane.height(), int(c.image.height));
                EXPECT_TRUE(PlaneSamples(got.plane, c.image.samples) == oracle) << "pixels differ from libtiff's";
                if (c.warnedTag) {
                    EXPECT_TRUE(MessageCapture::contains(QStringLiteral(" tag %1 ").arg(c.warnedTag)))
                        << MessageCapture::texts().join('\n').toStdString();
                }
            }
    }
}

struct CutOutcomes {
    int refused = 0;
    int loaded = 0;
};

// Many cuts of the first, a middle and the last strip or tile of the image
// (half of the count among them): the byte count cut with the bytes behind
// it left in place, or the block's bytes themselves cut with the next block
// right behind them (or, behind the last, the directory). Where libtiff
// refuses the file, or where every cut is known to leave rows without their
// bytes (allRefused), the load fails with one of the errors; otherwise it
// gives libtiff's pixels. Some of the files become fuzz seeds.
CutOutcomes CutEachBlock(LibtiffScratch& scratch, const Image& image, const QStringList& errors, bool allRefused)
{
    const LibtiffFile written = Write(scratch, image);
    std::vector<QByteArray> blocks;
    for (std::size_t i = 0; i < written.counts.size(); ++i)
        blocks.push_back(written.bytes.mid(int(written.offsets[i]), int(written.counts[i])));
    const std::uint16_t countTag = image.tile ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS;
    CutOutcomes outcomes;
    for (const std::size_t block : {std::size_t(0), blocks.size() / 2, blocks.size() - 1}) {
        const auto count = std::uint32_t(blocks[block].size());
        std::vector<std::uint32_t> cuts = {1, 2, count / 2, count - 2, count - 1};
        for (std::uint32_t i = 1; i < 25; ++i)
            cuts.push_back(count * i / 25);
        for (const std::uint32_t kept : cuts)
            for (const bool bytesCut : {false, true}) {
                SCOPED_TRACE(testing::Message() << "block " << block << " cut to " << kept << " of " << count
                                                << (bytesCut ? " bytes, the next behind it" : " counted bytes"));
                QByteArray file = written.bytes;
                if (bytesCut) {
                    std::vector<QByteArray> cut = blocks;
                    cut[block].truncate(int(kept));
                    file = WriteRawStrips(scratch, image, cut);
                } else {
                    std::size_t index = 0;
                    ChangeEach(file, countTag, [&](std::uint32_t v) { return index++ == block ? kept : v; });
                }
                const std::vector<std::uint8_t> oracle = LibtiffSamples(file);
                if (kept == count / 2 || kept < 3 || kept == count * 12 / 25)
                    WriteSeeds(file);
                const bool refuse = allRefused || oracle.empty();
                for (const bool fromFile : {false, true})
                    for (const bool thumbnail : {false, true}) {
                        SCOPED_TRACE(fromFile ? "from a file" : "from memory");
                        SCOPED_TRACE(thumbnail ? "with the thumbnail" : "without the thumbnail");
                        const Loaded got = Load(file, fromFile, thumbnail);
                        if (refuse) {
                            EXPECT_FALSE(got.ok) << (oracle.empty() ? "loads what libtiff refuses"
                                                                    : "loads rows the block has no bytes for");
                            EXPECT_TRUE(errors.contains(got.error)) << got.error.toStdString();
                            continue;
                        }
                        EXPECT_TRUE(got.ok) << got.error.toStdString();
                        if (got.ok)
                            EXPECT_TRUE(PlaneSamples(got.plane, image.samples) == oracle)
                                << "pixels differ from libtiff's";
                    }
                ++(refuse ? outcomes.refused : outcomes.loaded);
            }
    }
    return outcomes;
}

// LZW strips cut short of their codes. A strip is read from its counted
// bytes only, so a cut before its rows' codes end is a read error, as
// libtiff refuses it ("not terminated with EOI code", "can't read strip"),
// never rows decoded from the bytes behind the count: the next strip begins
// with a clear code, so that its codes would go on as this strip's rows,
// the rows after the cut loading as the next strip's. A cut that keeps every
// code of the rows and loses only the end code loads, as libtiff reads it.
TEST(TiffDamagedDirectories, LzwStripsCutShortOfTheirCodes)
{
    LibtiffScratch scratch;
    const CutOutcomes outcomes = CutEachBlock(
        scratch, Image{.width = 40, .height = 48, .compression = COMPRESSION_LZW, .rowsPerStrip = 16},
        {QStringLiteral("Read error!")}, false);
    // Both outcomes occur: the table is no list of refusals alone.
    EXPECT_GT(outcomes.refused, 120);
    EXPECT_GT(outcomes.loaded, 0);
}

// Deflate strips and tiles cut short of their stream: each is inflated from
// its counted bytes only, so a cut inside the stream fails as libtiff's
// "ZIPDecode: Decoding error" does, never with rows inflated from the next
// block's stream behind it. A cut that loses only the Adler-32 trailer fails
// too, as libtiff refuses such strips (its tile reads take them).
TEST(TiffDamagedDirectories, DeflateBlocksCutShortOfTheirStream)
{
    LibtiffScratch scratch;
    const QStringList errors = {QStringLiteral("Read error!"), QStringLiteral("Damaged file!")};
    for (const Image& image : {Image{.width = 40, .height = 48, .compression = COMPRESSION_ADOBE_DEFLATE,
                                     .rowsPerStrip = 16},
                               Image{.width = 40, .height = 40, .samples = 4,
                                     .compression = COMPRESSION_ADOBE_DEFLATE, .tile = 16}}) {
        SCOPED_TRACE(image.tile ? "tiles" : "strips");
        const CutOutcomes outcomes = CutEachBlock(scratch, image, errors, true);
        EXPECT_EQ(outcomes.loaded, 0);
    }
}

// Uncompressed strips and tiles shorter than their rows, the next block's
// bytes behind them: every such block is an error. libtiff refuses most
// of these files ("Not enough data for scanline"); where its byte-count
// guesses take over (counts of the first two strips that differ), it reads
// the rows from the next strip's bytes, which is what is refused here.
TEST(TiffDamagedDirectories, UncompressedBlocksShorterThanTheirRows)
{
    LibtiffScratch scratch;
    for (const Image& image :
         {Image{.width = 40, .height = 48, .rowsPerStrip = 16}, Image{.width = 40, .height = 40, .tile = 16}}) {
        SCOPED_TRACE(image.tile ? "tiles" : "strips");
        // The last block cut far enough is refused before any read: the
        // file ends before its rows.
        const CutOutcomes outcomes = CutEachBlock(
            scratch, image, {QStringLiteral("Read error!"), QStringLiteral("Damaged file!")}, true);
        EXPECT_EQ(outcomes.loaded, 0);
    }
}

// What real writers leave and libtiff reads: the checks that refuse the
// cases above let these through, with libtiff's pixels.
TEST(TiffDamagedDirectories, SloppyButSoundLayoutsStillLoad)
{
    LibtiffScratch scratch;
    const Image raw{};
    const Image lzw{.compression = COMPRESSION_LZW};
    const std::vector<Case> cases = {
        {"uncompressed byte counts larger than the strips", raw,
         [](QByteArray& f) { ChangeEach(f, TIFFTAG_STRIPBYTECOUNTS, [](std::uint32_t v) { return v + 100; }); },
         nullptr},
        {"LZW byte counts larger than the strips", lzw,
         [](QByteArray& f) { ChangeEach(f, TIFFTAG_STRIPBYTECOUNTS, [](std::uint32_t v) { return v + 100; }); },
         nullptr},
        {"PackBits strips whole", Image{.compression = COMPRESSION_PACKBITS}, [](QByteArray&) {}, nullptr},
        {"PackBits tiles whole", Image{.compression = COMPRESSION_PACKBITS, .tile = 16}, [](QByteArray&) {},
         nullptr},
        {"PackBits byte counts larger than the strips", Image{.compression = COMPRESSION_PACKBITS},
         [](QByteArray& f) { ChangeEach(f, TIFFTAG_STRIPBYTECOUNTS, [](std::uint32_t v) { return v + 100; }); },
         nullptr},
        // libtiff takes such a count for a writer's slip ("Bogus
        // StripByteCounts") and reads the rows from the file.
        {"one uncompressed strip whose count is short", Image{.rowsPerStrip = 30},
         [](QByteArray& f) { ChangeEach(f, TIFFTAG_STRIPBYTECOUNTS, [](std::uint32_t v) { return v / 2; }); },
         nullptr},
        {"rows per strip beyond the height", Image{.rowsPerStrip = 30},
         [](QByteArray& f) { SetValue(f, TIFFTAG_ROWSPERSTRIP, 1000); }, nullptr},
        {"one BitsPerSample for three samples", raw,
         [](QByteArray& f) {
             const int at = EntryAt(f, TIFFTAG_BITSPERSAMPLE);
             Put(f, at + 4, 1, 4);
             Put(f, at + 8, 8, 4);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = Write(scratch, c.image).bytes;
        c.patch(file);
        WriteSeeds(file);
        const std::vector<std::uint8_t> oracle = LibtiffSamples(file);
        ASSERT_FALSE(oracle.empty());
        for (const bool fromFile : {false, true}) {
            const Loaded got = Load(file, fromFile, true);
            ASSERT_TRUE(got.ok) << got.error.toStdString();
            EXPECT_TRUE(PlaneSamples(got.plane, c.image.samples) == oracle) << "pixels differ from libtiff's";
        }
    }
}

// PackBits runs that go past the last row of their strip: libtiff gives the
// row its bytes and drops the rest of a repeat, leaves the rest of a literal
// unread, and so do the readers, whether the strip's count holds the rest of
// the literal or ends with the row.
TEST(TiffDamagedDirectories, PackBitsRunsPastTheLastRowOfAStripAreClipped)
{
    LibtiffScratch scratch;
    const std::uint32_t width = 4, height = 4; // RGB rows of 12 bytes, two rows a strip
    QByteArray first;
    first.append(char(11));
    for (int i = 0; i < 12; ++i)
        first.append(char(10 + 7 * i));
    first.append(char(-15)).append(char(0x40)); // 16 copies for the row's 12
    QByteArray second;
    second.append(char(-11)).append(char(0x22)); // 12 copies, the row exactly
    second.append(char(15));
    for (int i = 0; i < 16; ++i)
        second.append(char(200 - 5 * i)); // 16 bytes for the row's 12
    for (const int dropped : {0, 4}) {
        SCOPED_TRACE(testing::Message() << "the strip's count without the literal's last " << dropped << " bytes");
        QByteArray bytes = scratch
                               .Write(
                                   false,
                                   [&](TIFF* tif) {
                                       TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
                                       TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
                                       TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
                                       TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
                                       TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                                       TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
                                       TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
                                       TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
                                   },
                                   [&](TIFF* tif) {
                                       TIFFWriteRawStrip(tif, 0, first.data(), first.size());
                                       TIFFWriteRawStrip(tif, 1, second.data(), second.size() - dropped);
                                   })
                               .bytes;
        WriteSeeds(bytes);
        const std::vector<std::uint8_t> oracle = LibtiffSamples(bytes);
        ASSERT_EQ(oracle.size(), std::size_t(width * height * 3));
        EXPECT_EQ(oracle[12], 0x40);
        EXPECT_EQ(oracle[47], 200 - 5 * 11);
        for (const bool fromFile : {false, true}) {
            const Loaded got = Load(bytes, fromFile, true);
            ASSERT_TRUE(got.ok) << got.error.toStdString();
            EXPECT_TRUE(PlaneSamples(got.plane, 3) == oracle) << "pixels differ from libtiff's";
        }
    }
}

// Uncompressed subsampled YCbCr holds fewer bytes than its RGB rows: the
// strips are measured in row groups (a last group cut short stored whole),
// and the file loads as libtiff converts it, within the rounding. The first
// strip is moved to the end of the file, so that nothing but its own bytes
// lie behind its offset.
TEST(TiffDamagedDirectories, SubsampledYCbCrStripsAreMeasuredInRowGroups)
{
    LibtiffScratch scratch;
    const std::uint32_t width = 13, height = 9, rowsPerStrip = 4;
    for (const auto& sub : {std::pair<std::uint16_t, std::uint16_t>{2, 2}, {4, 2}, {2, 1}}) {
        // Plain copies: lambdas cannot capture structured bindings on every compiler the project builds with.
        const std::uint16_t h = sub.first, v = sub.second;
        SCOPED_TRACE(testing::Message() << h << "x" << v);
        const LibtiffFile file = scratch.Write(
            false,
            [&](TIFF* tif) {
                TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
                TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
                TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
                TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
                TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, h, v);
                TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
                TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
                TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            },
            [&](TIFF* tif) {
                const std::uint32_t units = (width + h - 1) / h;
                for (std::uint32_t y0 = 0, strip = 0; y0 < height; y0 += rowsPerStrip, ++strip) {
                    const std::uint32_t groups = (std::min(rowsPerStrip, height - y0) + v - 1) / v;
                    std::vector<std::uint8_t> data;
                    for (std::uint32_t g = 0; g < groups; ++g)
                        for (std::uint32_t u = 0; u < units; ++u) {
                            for (std::uint32_t k = 0; k < std::uint32_t(h * v); ++k)
                                data.push_back(std::uint8_t(40 + 9 * u + 17 * g + 5 * k + 3 * strip));
                            data.push_back(std::uint8_t(118 + u % 7));
                            data.push_back(std::uint8_t(133 - g % 5));
                        }
                    TIFFWriteEncodedStrip(tif, strip, data.data(), tmsize_t(data.size()));
                }
            });
        QByteArray bytes = file.bytes;
        bool moved = false;
        const auto size = std::uint32_t(bytes.size());
        ChangeEach(bytes, TIFFTAG_STRIPOFFSETS, [&](std::uint32_t v) { return std::exchange(moved, true) ? v : size; });
        bytes.append(file.bytes.mid(int(file.offsets[0]), int(file.counts[0])));
        QTemporaryDir dir;
        const QString path = dir.filePath("moved.tif");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        TIFFSetErrorHandler(nullptr);
        TIFF* tif = TIFFOpen(path.toStdString().c_str(), "r");
        ASSERT_NE(tif, nullptr);
        std::vector<std::uint32_t> raster(std::size_t(width) * height);
        ASSERT_EQ(TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0), 1);
        TIFFClose(tif);
        for (const bool fromFile : {false, true}) {
            const Loaded got = Load(bytes, fromFile, true);
            ASSERT_TRUE(got.ok) << got.error.toStdString();
            const std::vector<std::uint8_t> rgb = PlaneSamples(got.plane, 3);
            ASSERT_EQ(rgb.size(), raster.size() * 3);
            int worst = 0;
            for (std::size_t i = 0; i < raster.size(); ++i)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(rgb[3 * i + c]) - int((raster[i] >> (8 * c)) & 0xFF)));
            EXPECT_LE(worst, 2);
        }
    }
}

} // namespace
