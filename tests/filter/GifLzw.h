#pragma once

// GIF files as a source of LZW code streams: giflib encodes 8-bit indices
// into a GIF in memory and decodes one back; the first image's code stream
// is taken out of a GIF with its sub-block lengths stripped. Tests and the
// benchmark use them; giflib is linked only there.

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace GifLzw {

// A GIF of width x height 8-bit indices (a grey palette of 256 entries), or
// empty when giflib fails.
inline std::vector<std::uint8_t> encodeGif(const std::vector<std::uint8_t>& pixels, int width, int height)
{
    std::vector<std::uint8_t> file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file,
                                [](GifFileType* g, const GifByteType* data, int n) {
                                    auto* out = static_cast<std::vector<std::uint8_t>*>(g->UserData);
                                    out->insert(out->end(), data, data + n);
                                    return n;
                                },
                                &error);
    if (!gif)
        return {};
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = GifColorType{GifByteType(i), GifByteType(i), GifByteType(i)};
    ColorMapObject* map = GifMakeMapObject(256, colors);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data() + std::size_t(y) * width), width) == GIF_OK;
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        return {};
    return file;
}

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

// The first image's indices decoded by giflib (line by line, as a GIF
// reader does), or empty.
inline std::vector<std::uint8_t> decodeGif(const std::vector<std::uint8_t>& file)
{
    MemoryReader source{file.data(), file.size()};
    int error = 0;
    GifFileType* gif = DGifOpen(&source,
                                [](GifFileType* g, GifByteType* out, int n) {
                                    auto* r = static_cast<MemoryReader*>(g->UserData);
                                    const std::size_t take = std::min<std::size_t>(std::size_t(n), r->size - r->pos);
                                    std::memcpy(out, r->data + r->pos, take);
                                    r->pos += take;
                                    return int(take);
                                },
                                &error);
    if (!gif)
        return {};
    std::vector<std::uint8_t> pixels;
    GifRecordType record;
    while (DGifGetRecordType(gif, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK)
                break;
            const int w = gif->Image.Width, h = gif->Image.Height;
            pixels.resize(std::size_t(w) * h);
            for (int y = 0; y < h; ++y)
                if (DGifGetLine(gif, pixels.data() + std::size_t(y) * w, w) != GIF_OK) {
                    pixels.clear();
                    break;
                }
            break;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK)
                break;
            while (ext && DGifGetExtensionNext(gif, &ext) == GIF_OK) {
            }
        }
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

// The first image's minimum code size and its code stream without the
// sub-block lengths; minCodeSize is -1 when the file has no image.
struct CodeStream {
    int minCodeSize = -1;
    std::vector<std::uint8_t> bytes;
};

inline CodeStream imageCodeStream(const std::vector<std::uint8_t>& f)
{
    CodeStream out;
    auto tableSize = [](std::uint8_t flags) { return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0; };
    if (f.size() < 13)
        return out;
    std::size_t p = 13 + std::size_t(tableSize(f[10]));
    while (p < f.size()) {
        const std::uint8_t introducer = f[p++];
        if (introducer == 0x21) { // extension: label, then sub-blocks
            ++p;
            while (p < f.size() && f[p] != 0)
                p += std::size_t(f[p]) + 1;
            ++p;
        } else if (introducer == 0x2C) {
            if (p + 10 > f.size())
                return out;
            const std::uint8_t flags = f[p + 8];
            p += 9 + std::size_t(tableSize(flags));
            if (p >= f.size())
                return out;
            out.minCodeSize = f[p++];
            while (p < f.size() && f[p] != 0) {
                const std::size_t n = f[p++];
                if (p + n > f.size())
                    break;
                out.bytes.insert(out.bytes.end(), f.begin() + long(p), f.begin() + long(p + n));
                p += n;
            }
            return out;
        } else {
            return out;
        }
    }
    return out;
}

} // namespace GifLzw
