/*
 * Keeps a texture's size, format, filters and counted GL name, and draws two ready-made patterns.
 * Setup only records a description; pixels and the GL name come later from Lock and Unlock, or
 * from ShareName. Release gives up this texture's hold, and the last holder deletes the GL object,
 * so a GL context must be current then. The filter setters store a wish that the next Bind sends.
 */
#include "gpu/texture/Texture.h"

#include "gpu/gl/GLFunctions.h"
#include "gpu/texture/TexturePrivate.h"

#include <QColor>

#include <algorithm>

namespace Ilvex::GPU {

namespace {

using TextureDetail::currentCaps;
using TextureDetail::largestPowerOfTwoNotAbove;
using TextureDetail::magFilterFor;
using TextureDetail::minFilterFor;

int log2Exact(int powerOfTwo)
{
    int l = 0;
    while ((1 << l) < powerOfTwo)
        ++l;
    return l;
}

} // namespace

cTexture::cTexture() = default;

cTexture::~cTexture()
{
    Release();
}

int cTexture::BytesPerPixel(int format)
{
    static const int bytes[8] = {1, 1, 2, 2, 2, 2, 4, 4};
    return format >= 0 && format <= 7 ? bytes[format] : 0;
}

bool cTexture::HasAlpha(int format)
{
    return format == A8 || format == L8A8 || format == A1R5G5B5 || format == A4R4G4B4 || format == A8R8G8B8;
}

bool cTexture::Setup(int width, int height, int format, int wrap, bool mipmaps, int minMode, int magMode)
{
    GPUCaps* caps = currentCaps();
    const int max = caps && caps->maxTextureSize > 0 ? caps->maxTextureSize : 1 << 30;
    // 300 becomes 256, and zero or less becomes 1.
    const int w = largestPowerOfTwoNotAbove(std::min(width, max));
    const int h = largestPowerOfTwoNotAbove(std::min(height, max));
    // A 256 x 64 texture gets max(8, 6) + 1 = 9 levels, the last being 1 x 1.
    const int levels = mipmaps ? std::max(log2Exact(w), log2Exact(h)) + 1 : 1;
    if (name_ && w == width_ && h == height_ && format == format_ && levels == levels_ && wrap == wrap_)
        return true;
    Release();
    width_ = w;
    height_ = h;
    levels_ = levels;
    format_ = format;
    wrap_ = wrap;
    minMode_ = minMode;
    magMode_ = magMode;
    state_ = 0;
    return true;
}

void cTexture::Release()
{
    if (name_ && --name_->refs == 0) {
        GL().glDeleteTextures(1, &name_->name);
        delete name_;
    }
    name_ = nullptr;
    state_ = 0;
}

void cTexture::ShareName(const cTexture& other)
{
    if (other.name_ == name_)
        return;
    sGLName* shared = other.name_;
    if (shared)
        ++shared->refs;
    // Release zeroes state_, so it is carried across the swap.
    const int keepState = state_;
    Release();
    state_ = keepState;
    name_ = shared;
}

void cTexture::Bind()
{
    if (!name_)
        return;
    GLFunctions& gl = GL();
    gl.glBindTexture(GL_TEXTURE_2D, name_->name);
    if (minWanted_ != minApplied_) {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minWanted_);
        minApplied_ = minWanted_;
    }
    if (magWanted_ != magApplied_) {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magWanted_);
        magApplied_ = magWanted_;
    }
}

void cTexture::SetMinFilter(int mode)
{
    if (mode == minMode_)
        return;
    minMode_ = mode;
    minWanted_ = minFilterFor(mode, levels_);
}

void cTexture::SetMagFilter(int mode)
{
    if (mode == magMode_)
        return;
    magMode_ = mode;
    magWanted_ = magFilterFor(mode);
}

namespace {

void storeArgb(std::uint8_t* p, QRgb v)
{
    // Low byte first whatever the host's byte order: 0xff102030 is stored as 30 20 10 ff.
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

} // namespace

// A 256 x 256 repeating pattern texture: colour a where `useA(x, y)`, else b.
template <typename Pick>
bool cTexture::MakePattern(const QColor& a, const QColor& b, Pick useA)
{
    Setup(256, 256, A8R8G8B8, 0, false, 0, 0);
    sLock lock;
    if (!Lock(lock, 0))
        return false;
    const QRgb ca = a.rgba();
    const QRgb cb = b.rgba();
    // Setup may have gone below 256 on a driver with a smaller limit, so the loops use the real
    // size.
    for (int y = 0; y < lock.rows; ++y) {
        std::uint8_t* row = lock.bits + std::ptrdiff_t(y) * lock.pitch;
        for (int x = 0; x < width_; ++x)
            storeArgb(row + 4 * x, useA(x, y) ? ca : cb);
    }
    Unlock(lock);
    return true;
}

bool cTexture::MakeCheckerboard(int cell, const QColor& a, const QColor& b)
{
    // Bit s of a coordinate flips every s pixels: a cell of 10 becomes 8, so (8, 0) takes a and
    // (8, 8) takes b. The cap of 128 keeps a full period within the 256-pixel tile.
    const int s = std::min(largestPowerOfTwoNotAbove(cell), 128);
    return MakePattern(a, b, [s](int x, int y) { return ((x & s) != 0) != ((y & s) != 0); });
}

bool cTexture::MakeDiagonalStripes(int width, const QColor& a, const QColor& b)
{
    // The 255 keeps the sum from going negative. With s = 8, column 0 has b at y = 0, since 255 &
    // 8 is set, and a at y = 1 to 8. The period 2s divides 256, so stripes meet across the repeat.
    const int s = std::min(largestPowerOfTwoNotAbove(width), 64);
    return MakePattern(a, b, [s](int x, int y) { return ((y - x + 255) & s) == 0; });
}

} // namespace Ilvex::GPU
