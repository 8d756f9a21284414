/*
 * Works on raw pixel buffers in memory, without calling GL. During cTexture::Unlock, CheckMonotone
 * decides whether the buffer can be replaced by a shared one-colour texture, ConvertTexturePixels
 * rewrites it in a format the driver takes, and HalveTextureLevel derives each smaller mip level
 * from the one before. The functions hold no state, and their sources must be packed, with no gap
 * between rows.
 */
#include "gpu/texture/Texture.h"

#include <QtGlobal>

#include <cstring>

namespace Ilvex::GPU {

namespace {

std::uint32_t loadWord(const std::uint8_t* p)
{
    // Building the word from bytes gives the same value on any host and needs no alignment.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint32_t grey(std::uint32_t l)
{
    return l << 16 | l << 8 | l;
}

} // namespace

int CheckMonotone(const std::uint8_t* buffer, int pixels, int format, std::uint32_t& key)
{
    key = 0;
    if (pixels <= 0 || !buffer)
        return 0;
    switch (format) {
    case A8: {
        const std::uint8_t a = buffer[0];
        for (int i = 1; i < pixels; ++i)
            if (buffer[i] != a)
                return 0;
        // The colour bits stay zero: alpha 0x80 gives the key 0x80000000.
        key = std::uint32_t(a) << 24;
        return a == 0 ? -1 : 1;
    }
    case L8: {
        const std::uint8_t l = buffer[0];
        for (int i = 1; i < pixels; ++i)
            if (buffer[i] != l)
                return 0;
        // L8 has no alpha, so its result is never a transparent one; luminance 0x40 gives
        // 0xff404040.
        key = 0xff000000u | grey(l);
        return 1;
    }
    case L8A8: {
        const std::uint8_t l = buffer[0];
        const std::uint8_t a = buffer[1];
        bool same = true;
        bool clear = true;
        // One pass follows both questions and stops once both are answered no.
        for (int i = 0; i < pixels && (same || clear); ++i) {
            same = same && buffer[2 * i] == l && buffer[2 * i + 1] == a;
            clear = clear && buffer[2 * i + 1] == 0;
        }
        if (same) {
            key = std::uint32_t(a) << 24 | grey(l);
            return a != 0 ? 1 : -1;
        }
        if (clear) {
            // Transparent in mixed colours; the key only needs to tell the
            // cache entries apart, so it keeps two luminances.
            key = std::uint32_t(buffer[2]) << 16 | std::uint32_t(buffer[2]) << 8 | buffer[0];
            return -2;
        }
        return 0;
    }
    case X8R8G8B8:
    case A8R8G8B8: {
        const std::uint32_t p = loadWord(buffer);
        bool same = true;
        bool clear = true;
        for (int i = 0; i < pixels && (same || clear); ++i) {
            const std::uint32_t q = loadWord(buffer + 4 * i);
            same = same && q == p;
            clear = clear && (q >> 24) == 0;
        }
        if (same) {
            key = p;
            return (p >> 24) != 0 ? 1 : -1;
        }
        if (clear) {
            // One fixed key serves all mixed transparent buffers; the cache then tells them apart
            // only by shape and format.
            key = 0x00ffffffu;
            return -2;
        }
        return 0;
    }
    default:
        return 0;
    }
}

void ConvertTexturePixels(std::uint8_t* dst, int dstFormat, int dstPitch, const std::uint8_t* src, int width,
                          int height, int srcFormat)
{
    const int srcBytes = cTexture::BytesPerPixel(srcFormat);
    const int srcPitch = width * srcBytes;
    if (dstFormat == A8R8G8B8) {
        // Checked before the loop, so the per-pixel switch can treat its default case as X8R8G8B8.
        if (srcFormat != A8 && srcFormat != L8 && srcFormat != L8A8 && srcFormat != X8R8G8B8)
            qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", srcFormat, dstFormat);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* s = src + std::ptrdiff_t(y) * srcPitch;
            std::uint8_t* d = dst + std::ptrdiff_t(y) * dstPitch;
            for (int x = 0; x < width; ++x, d += 4, s += srcBytes) {
                switch (srcFormat) {
                case A8:
                    d[0] = d[1] = d[2] = 255;
                    d[3] = s[0];
                    break;
                case L8:
                    d[0] = d[1] = d[2] = s[0];
                    d[3] = 255;
                    break;
                case L8A8: {
                    const std::uint8_t l = s[0];
                    const std::uint8_t a = s[1];
                    d[0] = d[1] = d[2] = l;
                    d[3] = a;
                    break;
                }
                default: // X8R8G8B8, possibly in place
                    // In place, only the alpha byte changes; memcpy must not be given overlapping
                    // ranges.
                    if (d != s)
                        std::memcpy(d, s, 3);
                    d[3] = 255;
                    break;
                }
            }
        }
        return;
    }
    // Luminance 0x40 becomes the bytes 40 ff, and alpha 0x80 becomes ff 80.
    if (dstFormat == L8A8 && (srcFormat == L8 || srcFormat == A8)) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* s = src + std::ptrdiff_t(y) * srcPitch;
            std::uint8_t* d = dst + std::ptrdiff_t(y) * dstPitch;
            for (int x = 0; x < width; ++x, d += 2) {
                if (srcFormat == L8) {
                    d[0] = s[x];
                    d[1] = 255;
                } else {
                    d[0] = 255;
                    d[1] = s[x];
                }
            }
        }
        return;
    }
    qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", srcFormat, dstFormat);
}

void HalveTextureLevel(std::uint8_t* dst, int dstPitch, const std::uint8_t* src, int width, int height, int format)
{
    const int bpp = cTexture::BytesPerPixel(format);
    const int srcPitch = width * bpp;
    // A 1 x 1 block has no smaller level; dst is left untouched.
    if (width <= 1 && height <= 1)
        return;
    // Halving a width of 1 would give no columns, so only vertical pairs are averaged; adding 1
    // rounds up, so 10 and 13 give 12.
    if (width == 1) {
        for (int y = 0; y < height / 2; ++y) {
            const std::uint8_t* a = src + std::ptrdiff_t(2 * y) * srcPitch;
            const std::uint8_t* b = a + srcPitch;
            std::uint8_t* d = dst + std::ptrdiff_t(y) * dstPitch;
            for (int i = 0; i < bpp; ++i)
                d[i] = std::uint8_t((a[i] + b[i] + 1) >> 1);
        }
        return;
    }
    // A single row pairs its pixels sideways; only one row is written, so dstPitch plays no part.
    if (height == 1) {
        for (int x = 0; x < width / 2; ++x)
            for (int i = 0; i < bpp; ++i)
                dst[x * bpp + i] = std::uint8_t((src[2 * x * bpp + i] + src[(2 * x + 1) * bpp + i] + 1) >> 1);
        return;
    }
    // An odd last row or column is dropped: 5 x 3 gives 2 x 1.
    for (int y = 0; y < height / 2; ++y) {
        const std::uint8_t* r0 = src + std::ptrdiff_t(2 * y) * srcPitch;
        const std::uint8_t* r1 = r0 + srcPitch;
        std::uint8_t* d = dst + std::ptrdiff_t(y) * dstPitch;
        for (int x = 0; x < width / 2; ++x)
            for (int i = 0; i < bpp; ++i) {
                const int o = 2 * x * bpp + i;
                // Adding 2 rounds to nearest: 1, 2, 2 and 1 give (6 + 2) >> 2 = 2. The sum is
                // formed in int, so four bytes cannot overflow it.
                d[x * bpp + i] = std::uint8_t((r0[o] + r0[o + bpp] + r1[o] + r1[o + bpp] + 2) >> 2);
            }
    }
}

} // namespace Ilvex::GPU
