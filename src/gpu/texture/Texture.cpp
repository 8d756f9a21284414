#include "gpu/texture/Texture.h"

#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"
#include "gpu/gl/GLFunctions.h"

#include <GL/gl.h>

#include <algorithm>

namespace Ilvex::GPU {

namespace {

// The capability record of the context that is current, or null.
GPUCaps* currentCaps()
{
    OGL* context = OGL::Current();
    return context ? context->Caps() : nullptr;
}

int largestPowerOfTwoNotAbove(int n)
{
    int p = 1;
    while (p <= n / 2)
        p *= 2;
    return p;
}

int log2Exact(int powerOfTwo)
{
    int l = 0;
    while ((1 << l) < powerOfTwo)
        ++l;
    return l;
}

int minFilterFor(int mode, int levels)
{
    if (levels <= 1)
        return mode == 1 || mode == 2 ? GL_LINEAR : GL_NEAREST;
    return mode == 2 ? GL_LINEAR_MIPMAP_LINEAR : mode == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

int magFilterFor(int mode)
{
    return mode == 1 || mode == 2 ? GL_LINEAR : GL_NEAREST;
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
    const int w = largestPowerOfTwoNotAbove(std::min(width, max));
    const int h = largestPowerOfTwoNotAbove(std::min(height, max));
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

MonotoneCache::MonotoneCache() = default;

MonotoneCache::~MonotoneCache()
{
    Clear();
}

void MonotoneCache::Clear()
{
    entries_.clear();
}

} // namespace Ilvex::GPU
