/*
 * Builds synthetic image planes, saves them as TIFF files and reads the files back in several
 * ways, so that tests can compare sample by sample. The usual path is MakePlane, Save with a
 * SaveRequest, then DecodeWithLibtiff, whose values are meant to line up index by index with
 * Expected for the same plane and alpha choice. ReadOurs pairs with PlaneValues instead: both give
 * plain floats, not file units. Directories takes the raw tags from the bytes without libtiff, and
 * RunTiffTool hands a file to an external program. LibtiffMessages keeps one message list for the
 * whole process, so construct one before the reads whose warnings count.
 */
#pragma once

// Shared by the TIFF writer's tests: planes whose samples differ from pixel
// to pixel, a save through the writer into a file, libtiff's view of the
// file (every block decoded, warnings counted), and the samples a file must
// hold for a plane.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/options/TiffSaveOptions.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/base/pixel/PixelFormat.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TiffWriterTest {

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

// The short names the case tables use.
constexpr auto U8 = DataStorage::ChannelType_UInt8;
constexpr auto U16 = DataStorage::ChannelType_UInt16;
constexpr auto F32 = DataStorage::ChannelType_Float;
constexpr int Gray = ColorSpace_Gray, RGB = ColorSpace_RGB, CMYK = ColorSpace_CMYK, Lab = ColorSpace_LAB;
// The two bytes of each mark are equal, so it reads the same in either byte order.
constexpr std::uint16_t II = 0x4949, MM = 0x4D4D;

// "rgb_u16": the colour model and sample type in a test name.
inline std::string KindText(int model, DataStorage::ChannelType type)
{
    const char* models[] = {"", "gray", "rgb", "cmyk", "lab"};
    const char* types[] = {"", "u8", "u16", "f32"};
    // The channel type constants are negative, so the negated value is the index; a model or type
    // outside these tables must not be passed.
    return std::string(models[model]) + "_" + types[-type];
}

// The whole file; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bit i of a channel mask stands for channel id i, as the alpha shift in MakePlane shows: gray is
// bit 1, RGB bits 2 to 4, CMYK bits 5 to 8, Lab bits 9 to 11. An unknown model gives 0, a mask
// without colour channels.
inline std::uint32_t ModelMask(int model)
{
    switch (model) {
    case ColorSpace_Gray: return 0x2;
    case ColorSpace_RGB: return 0x1C;
    case ColorSpace_CMYK: return 0x1E0;
    case ColorSpace_LAB: return 0xE00;
    default: return 0;
    }
}

// Mixes the position into a repeatable pattern, with no seed or state, so each run tests the same
// picture. Unsigned arithmetic wraps by design. The amounts added to y and c keep a zero
// coordinate from dropping out of the mix.
inline std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t c)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 1) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Sample c of pixel (x, y) as a double in 0..1: rich (every sample its own)
// or smooth (for lossy coding).
inline double Value(std::uint32_t x, std::uint32_t y, std::uint32_t c, bool smooth)
{
    // The low 16 bits over 65535 give exact 16-bit steps, from 0 to 1 inclusive.
    if (!smooth)
        return double(Hash(x, y, c) & 0xFFFF) / 65535.0;
    // Stays within 0.15 to 0.85, so lossy coding has room to overshoot without being clipped.
    return 0.5 + 0.35 * std::sin(0.045 * x + 0.7 * c) * std::cos(0.037 * y - 0.4 * c);
}

// A plane of the model with Alpha when asked, every channel of the type.
inline DataStorage::PixelPlane MakePlane(int model, DataStorage::ChannelType type, int w, int h, bool alpha,
                                         bool smooth = false)
{
    const std::uint32_t mask = ModelMask(model) | (alpha ? 1u << ChannelId_Alpha : 0u);
    DataStorage::PixelPlane plane(mask, type, ISize(w, h));
    // The samples are handed over as floats in the plane's own channel order, whatever type the
    // plane stores.
    const DataStorage::PixelFormat layout(mask, DataStorage::ChannelType_Float);
    const int n = layout.count();
    std::vector<float> samples(std::size_t(w) * h * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                // Alpha is the last sample and keeps the rich pattern even in a smooth plane: for
                // RGB with alpha n is 4, so c = 0 to 2 are smooth and c = 3 is not.
                double v = Value(std::uint32_t(x), std::uint32_t(y), std::uint32_t(c), smooth && c < n - (alpha ? 1 : 0));
                // Integer planes get exact sample values.
                if (type == DataStorage::ChannelType_UInt8)
                    v = std::round(v * 255.0) / 255.0;
                else if (type == DataStorage::ChannelType_UInt16)
                    v = std::round(v * 65535.0) / 65535.0;
                // Rows follow each other without padding: in a plane 10 wide with 3 channels,
                // sample 1 of pixel (2, 1) is at (10 + 2) * 3 + 1 = 37.
                samples[(std::size_t(y) * w + x) * n + c] = float(v);
            }
    DataStorage::tSetData(plane, plane.rect(), samples.data(), 0, layout);
    return plane;
}

// The defaults describe a plain file: uncompressed (1), interleaved (1), little-endian, without
// alpha. A test changes just the fields it is about.
struct SaveRequest {
    std::uint16_t compression = 1;
    std::uint16_t planar = 1;
    int division = 0;
    std::uint16_t byteOrder = 0x4949;
    std::uint32_t quality = 90;
    bool alpha = false;
    bool profile = true;
    bool exif = true;
    std::uint32_t rowsPerStrip = 20;
    std::uint32_t tile = 64;
    Document::MetaData::ptr_t metaData;
};

// Saves the plane into the file; the error text, empty on success.
// What the request says the writer stores.
struct Announced {
    std::uint16_t compression = 0, planar = 0;
};

// Returns an error text instead of throwing FileFormatError; other exceptions pass through to the
// test.
inline QString Save(const DataStorage::PixelPlane& plane, int model, const SaveRequest& r, const QString& path,
                    Announced* announced = nullptr)
{
    // All three capabilities are declared present; the SetUsed calls below then choose which of
    // them this save uses.
    const std::uint32_t present = FormatCapability_Alpha | FormatCapability_Profile | FormatCapability_Exif;
    auto* options = new FileSaveOptionsTiff(nullptr, model, plane.colorChannelType(), QSize(plane.width(), plane.height()),
                                            present, 0, QString(), false);
    // Owns the options from here on, so each return path and exception releases them.
    SharedPtr<FileSaveOptionsBase> hold(options);
    options->SetUsedAlpha(r.alpha);
    options->SetUsedProfile(r.profile);
    options->SetUsedExif(r.exif);
    options->compression = r.compression;
    options->planarConfig = r.planar;
    options->division = r.division;
    options->byteOrder = r.byteOrder;
    options->quality = r.quality;
    options->rowsPerStrip = r.rowsPerStrip;
    options->tileWidth = options->tileHeight = r.tile;
    options->plane = plane;
    options->metaData = r.metaData;
    // Asked once all the settings above are in place but before the file is opened, so the caller
    // gets the values even when the save then fails.
    if (announced)
        *announced = {options->WrittenCompression(), options->WrittenPlanarConfig()};
    QFile file(path);
    // Truncating keeps the tail of a longer earlier file from surviving behind the new data.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return QStringLiteral("cannot open");
    options->device = &file;
    try {
        TiffFileStruct tiff(&file, r.byteOrder);
        tiff.WriteFile(*options, nullptr);
    } catch (const FileFormatError& e) {
        return e.Message().isEmpty() ? QStringLiteral("(empty)") : e.Message();
    }
    return QString();
}

// libtiff's messages while a test reads.
struct LibtiffMessages {
    // A function-local static, so the C-style handler, which receives no object, can reach the
    // list.
    static std::vector<std::string>& All()
    {
        static std::vector<std::string> all;
        return all;
    }
    static void Handler(const char* module, const char* fmt, va_list ap)
    {
        // Longer messages are cut to 1023 characters, which is enough to recognise them.
        char text[1024];
        std::vsnprintf(text, sizeof text, fmt, ap);
        All().push_back(std::string(module ? module : "") + ": " + text);
    }
    // Starts a fresh count: messages from earlier tests are dropped. Warnings and errors go to the
    // same list, and the handlers stay installed after this object is gone.
    LibtiffMessages()
    {
        All().clear();
        TIFFSetWarningHandler(&Handler);
        TIFFSetErrorHandler(&Handler);
    }
};

// The samples of one directory as libtiff decodes them, in pixel order and
// interleaved (planar files are put together), as doubles.
struct Decoded {
    // The numbers are the file's tags as libtiff reports them; format 1 is unsigned integer and 3
    // is floating point, planar 2 means separate planes.
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, format = 1, planar = 1, compression = 0, photometric = 0;
    std::vector<double> values;
    // Tiled files: whether the padding beyond the image was all zero.
    bool paddingZero = true;
    // Set only after the last block was read; check it before using the values.
    bool ok = false;
};

// Here k counts samples, not bytes. libtiff has already swapped decoded data to the machine's byte
// order, so the bytes are copied as they are. Integers come back unsigned even where the file
// means them signed, which is how Expected gives Lab a and b.
inline double SampleAt(const std::uint8_t* bytes, std::size_t k, std::uint16_t bits, std::uint16_t format)
{
    if (bits == 8)
        return bytes[k];
    if (bits == 16) {
        std::uint16_t v;
        std::memcpy(&v, bytes + 2 * k, 2);
        return v;
    }
    if (format == 3) {
        float f;
        std::memcpy(&f, bytes + 4 * k, 4);
        return f;
    }
    std::uint32_t v;
    std::memcpy(&v, bytes + 4 * k, 4);
    return v;
}

// Decodes the current directory block by block; jpegRgb asks libjpeg for RGB
// out of YCbCr.
inline Decoded DecodeWithLibtiff(TIFF* tif, bool jpegRgb)
{
    Decoded d;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &d.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &d.height);
    // The defaulted calls supply the standard's value when a file leaves the tag out.
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &d.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &d.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &d.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &d.planar);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &d.compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &d.photometric);
    // Must come before the block sizes are asked for below, because for subsampled YCbCr they
    // depend on this mode.
    if (jpegRgb && d.compression == COMPRESSION_JPEG && d.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    const std::size_t n = d.samples;
    // No integer sample can be -1, so a place that no block filled stands out in a comparison.
    d.values.assign(std::size_t(d.width) * d.height * n, -1.0);
    // With separate planes each block holds one sample per pixel, and the whole grid of blocks
    // repeats once per channel.
    const std::uint32_t planes = d.planar == 2 ? d.samples : 1;
    const std::uint32_t perPixel = d.planar == 2 ? 1 : d.samples;
    const std::size_t bytesPerSample = d.bits / 8;
    if (TIFFIsTiled(tif)) {
        std::uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        std::vector<std::uint8_t> buffer(std::size_t(TIFFTileSize(tif)));
        // Rounded up, so a partly covered tile counts: width 100 with tiles of 64 gives 163 / 64 =
        // 2 across.
        const std::uint32_t across = (d.width + tw - 1) / tw, down = (d.height + th - 1) / th;
        for (std::uint32_t p = 0; p < planes; ++p)
            for (std::uint32_t ty = 0; ty < down; ++ty)
                for (std::uint32_t tx = 0; tx < across; ++tx) {
                    // Tiles are numbered along a row, then down, then plane by plane: with 2
                    // across and 2 down, plane 1, row 0, column 1 is (1 * 2 + 0) * 2 + 1 = 5.
                    const std::uint32_t index = (p * down + ty) * across + tx;
                    if (TIFFReadEncodedTile(tif, index, buffer.data(), tmsize_t(buffer.size())) < 0)
                        return d;
                    for (std::uint32_t y = 0; y < th; ++y)
                        for (std::uint32_t x = 0; x < tw; ++x)
                            for (std::uint32_t c = 0; c < perPixel; ++c) {
                                const std::size_t k = (std::size_t(y) * tw + x) * perPixel + c;
                                const double v = SampleAt(buffer.data(), k, d.bits, d.format);
                                const std::uint32_t X = tx * tw + x, Y = ty * th + y;
                                // Edge tiles are stored whole. At width 100 the second tile covers
                                // columns 64 to 127, and 100 onwards is padding: it is checked for
                                // zero but has no place in the values.
                                if (X >= d.width || Y >= d.height) {
                                    if (v != 0)
                                        d.paddingZero = false;
                                    continue;
                                }
                                // Separate planes are interleaved here: the channel is the plane
                                // number p, since c is then always 0.
                                d.values[(std::size_t(Y) * d.width + X) * n + (d.planar == 2 ? p : c)] = v;
                            }
                }
    } else {
        std::uint32_t rows = d.height;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
        // A missing tag defaults to 2^32 - 1, meaning one strip. Without this limit the sum below
        // would wrap: 70 + (2^32 - 1) - 1 becomes 68, and 68 / rows gives no strips at all.
        rows = std::min(rows, d.height);
        const std::uint32_t strips = (d.height + rows - 1) / rows;
        std::vector<std::uint8_t> buffer(std::size_t(TIFFStripSize(tif)) + 16);
        for (std::uint32_t p = 0; p < planes; ++p)
            for (std::uint32_t s = 0; s < strips; ++s) {
                const tmsize_t got = TIFFReadEncodedStrip(tif, p * strips + s, buffer.data(), tmsize_t(buffer.size()));
                if (got < 0)
                    return d;
                const std::uint32_t stripRows = std::min(rows, d.height - s * rows);
                // A short strip counts as failure, so stale buffer bytes are never taken for
                // samples. The last strip needs fewer: height 50 with 20 rows per strip leaves 10
                // rows.
                if (std::size_t(got) < std::size_t(stripRows) * d.width * perPixel * bytesPerSample)
                    return d;
                for (std::uint32_t y = 0; y < stripRows; ++y)
                    for (std::uint32_t x = 0; x < d.width; ++x)
                        for (std::uint32_t c = 0; c < perPixel; ++c) {
                            const std::size_t k = (std::size_t(y) * d.width + x) * perPixel + c;
                            const std::uint32_t Y = s * rows + y;
                            d.values[(std::size_t(Y) * d.width + x) * n + (d.planar == 2 ? p : c)] =
                                SampleAt(buffer.data(), k, d.bits, d.format);
                        }
            }
    }
    d.ok = true;
    return d;
}

// What the file must hold for the plane: samples of the written channels in
// id order, in file units (integers, or floats clamped to 0..1), Lab a and b
// in their signed form.
inline std::vector<double> Expected(const DataStorage::PixelPlane& plane, bool alpha)
{
    // The masks select ids 1 to 17 or 1 to 12. The narrower one covers the colour channels of all
    // four models; the wider one lets alpha in.
    const std::uint32_t mask = plane.channelMask(alpha ? 0x3FFFE : 0x1FFE);
    const DataStorage::ChannelType type = plane.colorChannelType();
    const DataStorage::PixelFormat layout(mask, DataStorage::ChannelType_Float);
    const std::size_t n = std::size_t(layout.count());
    std::vector<float> f(std::size_t(plane.width()) * plane.height() * n);
    DataStorage::tGetData(plane, plane.rect(), f.data(), 0, layout);
    // Compared without the wider mask, so a Lab plane with alpha is still recognised.
    const bool lab = plane.channelMask(0x1FFE) == 0xE00;
    std::vector<double> out(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        const std::size_t c = i % n;
        double v = f[i];
        if (type == DataStorage::ChannelType_Float) {
            // Float Lab a and b are stored centred on 0.
            float s = std::isnan(f[i]) ? f[i] : std::clamp(f[i], 0.0f, 1.0f);
            if (lab && (c == 1 || c == 2))
                s -= 0.5f;
            out[i] = s;
            continue;
        }
        const double full = type == DataStorage::ChannelType_UInt16 ? 65535.0 : 255.0;
        // Rounding undoes the small float error and recovers the stored integer, which is exact
        // for planes from MakePlane.
        std::uint32_t s = std::uint32_t(std::lround(v * full));
        if (lab && (c == 1 || c == 2))
            s ^= type == DataStorage::ChannelType_UInt16 ? 0x8000u : 0x80u;
        out[i] = s;
    }
    return out;
}

// Peak signal to noise ratio of 8-bit samples, first n of every k.
inline double Psnr(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    const double mse = sum / double(a.size());
    // Identical samples would divide by zero; 99 stands for a perfect match and passes any usual
    // lower limit.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Our reader's samples of the file's first image, in the same layout.
inline std::vector<double> ReadOurs(const QString& path, const DataStorage::PixelPlane& like, bool alpha,
                                    QString* error = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        TiffFileStruct tiff(&file);
        const ContainerNodePtr tree = MakeNamedContainerNode("/");
        if (!tiff.ReadDirectories(tree))
            return {};
        DataStorage::PixelPlane plane;
        tiff.ReadScaled(plane, 1, nullptr);
        if (plane.width() != like.width() || plane.height() != like.height())
            return {};
        // The mask comes from the source plane, not from the one read, so the result has the
        // layout of PlaneValues(like, alpha).
        const std::uint32_t mask = like.channelMask(alpha ? 0x3FFFE : 0x1FFE);
        const DataStorage::PixelFormat layout(mask, DataStorage::ChannelType_Float);
        std::vector<float> f(std::size_t(plane.width()) * plane.height() * std::size_t(layout.count()));
        DataStorage::tGetData(plane, plane.rect(), f.data(), 0, layout);
        return std::vector<double>(f.begin(), f.end());
    } catch (const FileFormatError& e) {
        if (error)
            *error = e.Message();
        return {};
    }
}

// The plane's samples in the same layout, as floats 0..1.
inline std::vector<double> PlaneValues(const DataStorage::PixelPlane& plane, bool alpha)
{
    const DataStorage::PixelFormat layout(plane.channelMask(alpha ? 0x3FFFE : 0x1FFE), DataStorage::ChannelType_Float);
    std::vector<float> f(std::size_t(plane.width()) * plane.height() * std::size_t(layout.count()));
    DataStorage::tGetData(plane, plane.rect(), f.data(), 0, layout);
    return std::vector<double>(f.begin(), f.end());
}

} // namespace TiffWriterTest

#include <QProcess>
#include <QStringList>

namespace TiffWriterTest {

struct ToolRun {
    // Stays -1 when the program does not start, does not finish in time or crashes, so it cannot
    // be taken for a normal success code of 0.
    int code = -1;
    QByteArray out, err;
};

inline ToolRun RunTiffTool(const QString& program, const QStringList& args)
{
    ToolRun r;
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds and also fails when the program cannot be started. The output is then
    // left empty, and a process still running is killed as p goes out of scope.
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// One directory entry as the file holds it.
struct Entry {
    std::uint16_t tag, type;
    // For data that do not fit in four bytes, value is their offset in the file.
    std::uint32_t count, value;
};

struct Directory {
    std::uint32_t offset = 0;
    std::vector<Entry> entries;
    std::uint32_t next = 0;
    // The pointer leads into entries, so it is valid only while this directory lives unchanged;
    // null means that the tag is absent.
    const Entry* Find(std::uint16_t tag) const
    {
        for (const Entry& e : entries)
            if (e.tag == tag)
                return &e;
        return nullptr;
    }
};

// The chain of directories of a file, read byte by byte.
inline std::vector<Directory> Directories(const QByteArray& file)
{
    // Expects classic TIFF with its eight header bytes present: the byte order mark first, the
    // offset of the first directory at byte 4.
    const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData());
    const bool big = file.startsWith("MM");
    const auto word = [&](std::uint32_t at) {
        return std::uint16_t(big ? p[at] << 8 | p[at + 1] : p[at + 1] << 8 | p[at]);
    };
    const auto dword = [&](std::uint32_t at) {
        return big ? std::uint32_t(word(at)) << 16 | word(at + 2) : std::uint32_t(word(at + 2)) << 16 | word(at);
    };
    std::vector<Directory> out;
    std::uint32_t at = dword(4);
    // A next offset of 0 ends the chain. The limit of eight directories also ends one that loops:
    // a directory pointing to itself comes back eight times.
    while (at && at + 2 <= std::uint32_t(file.size()) && out.size() < 8) {
        Directory d;
        d.offset = at;
        const std::uint16_t n = word(at);
        for (std::uint16_t i = 0; i < n; ++i) {
            // Entries of 12 bytes follow the two-byte count: for a directory at 8, entry 3 starts
            // at 8 + 2 + 36 = 46.
            const std::uint32_t e = at + 2 + 12 * i;
            Entry entry{word(e), word(e + 2), dword(e + 4), 0};
            const bool shortInline = (entry.type == 3 && entry.count <= 2) || (entry.type == 1 && entry.count <= 4);
            // Inline shorts sit at the start of the four-byte field, so in a big-endian file the
            // value 8 read as four bytes would be 524288. Of two inline shorts only the first is
            // kept; other types give the whole field.
            entry.value = shortInline && entry.type == 3 ? word(e + 8) : dword(e + 8);
            d.entries.push_back(entry);
        }
        // The link to the next directory follows the last entry: 10 entries at offset 8 put it at
        // 8 + 2 + 120 = 130.
        d.next = dword(at + 2 + 12 * n);
        out.push_back(d);
        at = d.next;
    }
    return out;
}

} // namespace TiffWriterTest
