/*
 * Makes PNG files in memory and reads them back, so that a loader's result can be compared with
 * libpng's. One path encodes a LibpngImage, filled by hand or by RandomImage, with
 * WriteWithLibpng; the other lists Chunks, often with contents from Ihdr and Deflate, and BuildPng
 * joins them. LoadWithFormat runs such bytes through FileFormatPNG, and PlaneSamples turns the
 * plane into interleaved 16-bit samples like those DecodeWithLibpng yields. SplitChunks and
 * ImageData take a file apart again. The helpers share no state and pass files around as Bytes.
 */
#pragma once

// PNG files for the format's tests: written by libpng (the independent
// writer and reader), or put together chunk by chunk for the damaged and
// unusual files libpng refuses to make; and the loaded planes as plain
// interleaved samples.

#include "document/fileformat/png/FileFormatPNG.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <png.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace PngTest {

using Bytes = std::vector<std::uint8_t>;

// ---- libpng ----

struct LibpngImage {
    // The defaults describe one grey 8-bit pixel, but rows starts empty. Before writing it needs
    // one entry per line, each of at least RowBytes bytes, because libpng reads that many.
    std::uint32_t width = 1, height = 1;
    int depth = 8;
    int colorType = 0;
    bool interlaced = false;
    std::vector<Bytes> rows; // as stored: packed samples, 16-bit big-endian
    std::vector<png_color> palette;
    // One alpha per palette entry, from entry 0. By the PNG rules it may be shorter than the
    // palette; the entries left over are opaque.
    std::vector<std::uint8_t> paletteAlpha;
    bool keyed = false;      // tRNS of a grey or RGB image
    png_color_16 key{};
    bool background = false; // bKGD
    png_color_16 backgroundColor{};
    Bytes iccProfile;        // iCCP when not empty
    std::string iccName = "Test profile";
    // 0 to 4: every row with that filter type; otherwise libpng's choice.
    int filter = -1;
};

// Samples stored per pixel for a PNG colour type. A palette pixel (3) counts as one because the
// row holds its index, not its colour. Type 6, RGB with alpha, takes the default branch.
inline int SamplesOf(int colorType)
{
    switch (colorType) {
    case 0:
    case 3:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    default:
        return 4;
    }
}

inline std::size_t RowBytes(std::uint32_t width, int depth, int samples)
{
    // Rounds up, since each PNG row starts on a byte boundary: 5 pixels of 2 bits are 10 bits, and
    // (10 + 7) / 8 = 2 bytes.
    return (std::size_t(width) * std::size_t(depth) * std::size_t(samples) + 7) / 8;
}

// Sample k of a stored row.
inline unsigned StoredSample(const Bytes& row, std::size_t k, int depth)
{
    if (depth == 16)
        return unsigned(row[2 * k]) << 8 | row[2 * k + 1];
    if (depth == 8)
        return row[k];
    // Samples below 8 bits are packed from the high bits down. For depth 2 and k = 5 there are 4
    // per byte, the shift is 8 - 2 * 2 = 4, and bits 5 and 4 of byte 1 come back.
    const std::size_t perByte = std::size_t(8 / depth);
    const int shift = 8 - depth * int(k % perByte + 1);
    return (row[k / perByte] >> shift) & ((1u << depth) - 1u);
}

// Random rows; palette images get a full random palette of 2^depth entries.
inline LibpngImage RandomImage(std::uint32_t w, std::uint32_t h, int depth, int colorType, bool interlaced,
                               std::uint32_t seed)
{
    // The standard fixes the sequence of mt19937, so the same arguments and seed give the same
    // image again.
    std::mt19937 random(seed);
    LibpngImage image;
    image.width = w;
    image.height = h;
    image.depth = depth;
    image.colorType = colorType;
    image.interlaced = interlaced;
    const std::size_t rowBytes = RowBytes(w, depth, SamplesOf(colorType));
    // Rows 1, 4, 7 and so on draw their bytes too, then take the row above instead; row 0 is never
    // a copy, so back() has a row to return. Unused bits at the end of a packed row are random as
    // well.
    for (std::uint32_t y = 0; y < h; ++y) {
        Bytes row(rowBytes);
        for (std::uint8_t& b : row)
            b = std::uint8_t(random());
        // Runs of equal pixels, so that keyed colours occur more than once.
        if (y % 3 == 1)
            row = image.rows.back();
        image.rows.push_back(row);
    }
    // With 2^depth entries no random index can fall outside the palette: depth 4 gives 16 entries
    // for the indices 0 to 15.
    if (colorType == 3) {
        image.palette.resize(std::size_t(1) << depth);
        for (png_color& c : image.palette)
            c = {png_byte(random()), png_byte(random()), png_byte(random())};
    }
    return image;
}

inline Bytes WriteWithLibpng(const LibpngImage& image)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng's default error handler jumps back to this point, so the write struct is freed here
    // before the error goes on as an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the image");
    }
    // The I/O pointer carries &out to the callback, which has to be a plain function and so cannot
    // capture it. Flushing has nothing to do for memory.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* target = static_cast<Bytes*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, image.width, image.height, image.depth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // png_set_filter takes flag masks, not filter type numbers, so 0 to 4 are mapped through this
    // table. A single mask leaves libpng no choice between rows.
    static const int filters[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
    if (image.filter >= 0 && image.filter < 5)
        png_set_filter(png, 0, filters[image.filter]);
    if (!image.palette.empty())
        png_set_PLTE(png, info, image.palette.data(), int(image.palette.size()));
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), int(image.paletteAlpha.size()), nullptr);
    if (image.keyed) {
        png_color_16 key = image.key;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (image.background) {
        png_color_16 background = image.backgroundColor;
        png_set_bKGD(png, info, &background);
    }
    if (!image.iccProfile.empty())
        png_set_iCCP(png, info, image.iccName.c_str(), 0, image.iccProfile.data(), png_uint_32(image.iccProfile.size()));
    // Writes the chunks that precede the image data, so palette, transparency, background and
    // profile must have been set by now.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const Bytes& row : image.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    // Takes full-size rows for interlaced images too and splits them into the Adam7 passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libpng's decode with palette, low depths and tRNS expanded: 1 to 4
// channels of 8 or 16 bits, samples in host order.
struct LibpngDecoded {
    std::uint32_t width = 0, height = 0;
    int channels = 0, depth = 0;
    std::vector<std::uint16_t> samples;
    std::uint16_t At(std::uint32_t x, std::uint32_t y, int c) const
    {
        // With width 10 and 3 channels, x = 2, y = 1, c = 1 gives index (10 + 2) * 3 + 1 = 37. The
        // caller keeps the coordinates in range.
        return samples[(std::size_t(y) * width + x) * std::size_t(channels) + std::size_t(c)];
    }
};

inline LibpngDecoded DecodeWithLibpng(const Bytes& file)
{
    struct Source {
        const Bytes* bytes;
        std::size_t at;
    } source{&file, 0};
    LibpngDecoded result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng could not read the image");
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // A file that ends too early is reported through png_error, which jumps to the setjmp
        // above and so becomes the exception.
        if (s->at + length > s->bytes->size())
            png_error(p, "read past the end");
        std::memcpy(data, s->bytes->data() + s->at, length);
        s->at += length;
    });
    png_read_info(png, info);
    // The expansion must be requested before png_read_update_info, which makes the getters below
    // report the expanded layout. The row buffers are sized from those values; with the stored
    // layout they would be too small for a palette turned into RGB.
    png_set_expand(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.channels = png_get_channels(png, info);
    result.depth = png_get_bit_depth(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<Bytes> rows(result.height, Bytes(rowBytes));
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows)
        pointers.push_back(row.data());
    png_read_image(png, pointers.data());
    // Reads on through IEND, so a file cut off right after its image data fails too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // 16-bit samples arrive big-endian, so the bytes 12 34 (hex) become 0x1234. 8-bit samples keep
    // their values 0 to 255 and are not scaled up.
    for (const Bytes& row : rows)
        for (std::size_t k = 0; k < std::size_t(result.width) * std::size_t(result.channels); ++k)
            result.samples.push_back(std::uint16_t(result.depth == 16 ? row[2 * k] << 8 | row[2 * k + 1] : row[k]));
    return result;
}

// ---- chunk by chunk ----

inline void PutDword(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

// A chunk without its length and CRC, which BuildPng works out. type needs exactly four
// characters, because the written length counts data alone.
struct Chunk {
    std::string type;
    Bytes data;
    bool badCrc = false;
};

// Writes the signature and the given chunks in their order and adds none, so a test can leave out,
// repeat or reorder even IHDR and IEND.
inline Bytes BuildPng(const std::vector<Chunk>& chunks)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Chunk& chunk : chunks) {
        PutDword(out, std::uint32_t(chunk.data.size()));
        Bytes typed(chunk.type.begin(), chunk.type.end());
        typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
        out.insert(out.end(), typed.begin(), typed.end());
        // The CRC covers type and data but not the length. Flipping its lowest bit makes it wrong
        // and leaves the rest of the chunk intact.
        std::uint32_t crc = std::uint32_t(crc32(0, typed.data(), uInt(typed.size())));
        if (chunk.badCrc)
            crc ^= 1;
        PutDword(out, crc);
    }
    return out;
}

inline Bytes Ihdr(std::uint32_t w, std::uint32_t h, int depth, int colorType, int interlace = 0)
{
    Bytes data;
    PutDword(data, w);
    PutDword(data, h);
    // The two zeros are the compression and filter methods, which brings the data to 13 bytes.
    // Nothing is checked, so headers with an invalid depth or colour type can be built.
    data.insert(data.end(), {std::uint8_t(depth), std::uint8_t(colorType), 0, 0, std::uint8_t(interlace)});
    return data;
}

inline Bytes Deflate(const Bytes& raw, bool rawDeflate = false)
{
    z_stream z{};
    // Window bits of 15 give the zlib wrapper that IDAT data has; -15 gives bare deflate data
    // without header or checksum.
    deflateInit2(&z, 6, Z_DEFLATED, rawDeflate ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst-case size, so one call with Z_FINISH can complete; total_out then
    // trims the buffer.
    Bytes out(deflateBound(&z, uLong(raw.size())) + 16);
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline Bytes Inflate(const Bytes& packed)
{
    Bytes out(1 << 20);
    uLongf size = uLongf(out.size());
    for (;;) {
        // uncompress overwrites size with the bytes it produced, so the capacity is put back
        // before each attempt. A full buffer grows fourfold, from 1 MiB to 4 MiB, and decoding
        // starts over.
        size = uLongf(out.size());
        const int result = uncompress(out.data(), &size, packed.data(), uLong(packed.size()));
        if (result != Z_BUF_ERROR)
            break;
        out.resize(out.size() * 4);
    }
    out.resize(size);
    return out;
}

// The chunks of a file: type, data.
inline std::vector<Chunk> SplitChunks(const Bytes& file)
{
    std::vector<Chunk> chunks;
    // Starts behind the 8-byte signature. Length, type and CRC take 12 bytes, so an IHDR with 13
    // data bytes puts the next chunk at 8 + 12 + 13 = 33. The stored CRC is skipped without
    // comparing, and badCrc stays false.
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = std::uint32_t(file[at]) << 24 | std::uint32_t(file[at + 1]) << 16 |
                                     std::uint32_t(file[at + 2]) << 8 | file[at + 3];
        Chunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
        chunk.data.assign(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + length));
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return chunks;
}

// The concatenated, inflated IDAT data.
inline Bytes ImageData(const Bytes& file)
{
    // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are joined
    // before inflating. The result still has the filter byte in front of each row.
    Bytes packed;
    for (const Chunk& chunk : SplitChunks(file))
        if (chunk.type == "IDAT")
            packed.insert(packed.end(), chunk.data.begin(), chunk.data.end());
    return Inflate(packed);
}

// ---- our side ----

struct Loaded {
    bool ok = false;
    QString error;
    Ilvex::DataStorage::PixelPlane plane;
    Ilvex::Document::FileFormat::ProfileRef profile;
    Ilvex::Document::MetaData::ptr_t metaData{new Ilvex::Document::MetaData};
    QImage thumbnail;
};

inline QByteArray AsQByteArray(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

inline Loaded LoadWithFormat(const Bytes& file, bool withThumbnail = false,
                             Ilvex::DataStorage::BaseProgressData* progress = nullptr)
{
    Loaded loaded;
    QByteArray data = AsQByteArray(file);
    QBuffer buffer(&data);
    Ilvex::Document::FileFormat::FileFormatPNG format;
    loaded.ok = format.LoadPlane(&buffer, loaded.plane, loaded.profile, loaded.metaData,
                                 withThumbnail ? &loaded.thumbnail : nullptr, progress);
    loaded.error = format.ErrorText();
    return loaded;
}

// Every channel of the plane, interleaved in id order, widened to 16 bits.
inline std::vector<std::uint16_t> PlaneSamples(const Ilvex::DataStorage::PixelPlane& plane, int& channels)
{
    const Ilvex::DataStorage::PixelFormat format = plane.pixelFormat(0x3FFFE);
    channels = format.count();
    const bool wide = plane.commonType() == Ilvex::DataStorage::ChannelType_UInt16;
    const std::size_t n = std::size_t(plane.width()) * std::size_t(plane.height()) * std::size_t(channels);
    std::vector<std::uint16_t> out(n);
    if (n == 0)
        return out;
    // The buffer's element type has to suit the plane, so planes that are not UInt16 are read as
    // bytes and then widened by value: 255 stays 255 and does not become 65535.
    if (wide) {
        Ilvex::DataStorage::tGetData(plane, plane.rect(), out.data(), 0, format);
    } else {
        std::vector<std::uint8_t> narrow(n);
        Ilvex::DataStorage::tGetData(plane, plane.rect(), narrow.data(), 0, format);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = narrow[i];
    }
    return out;
}

} // namespace PngTest
