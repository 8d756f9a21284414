// Locking a texture's scratch buffer and uploading it with every mip level.

#include "gpu/Logging.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/texture/Texture.h"
#include "gpu/texture/TexturePrivate.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace Ilvex::GPU {

namespace {

using TextureDetail::currentCaps;
using TextureDetail::magFilterFor;
using TextureDetail::minFilterFor;

// Without a current context there are no capabilities to choose a format
// from and no cache to share with: the lock gives up.
bool haveContext()
{
    if (OGL::Current())
        return true;
    if (lcLibDV().isCriticalEnabled())
        qCCritical(lcLibDV, "No current OpenGL context for texture upload\n");
    return false;
}

void finish(cTexture::sLock& lock, std::uint8_t* buffer)
{
    if (buffer)
        TextureHeap::Free(buffer);
    // Clearing the record leaves bits null, so a second Unlock returns at once and cannot free the
    // buffer twice.
    lock = cTexture::sLock{};
}

} // namespace

bool cTexture::Lock(sLock& lock, int mode)
{
    lock = sLock{};
    if (width_ < 1 || height_ < 1 || levels_ < 1) {
        if (lcLibDV().isCriticalEnabled())
            qCCritical(lcLibDV, "Texture not initialized\n");
        return false;
    }
    if (!haveContext())
        return false;
    // A shared or one-colour texture is never written: the upload makes a
    // fresh GL texture.
    if (name_ && (state_ != 0 || mode != 0))
        Release();
    lock.rows = height_;
    // The caller writes in the texture's own format, so the pitch uses format_ even when
    // PrepareLockBuffer picks another upload format.
    lock.pitch = width_ * BytesPerPixel(format_);
    lock.rect = nullptr;
    lock.texture = this;
    lock.format = format_;
    lock.mode = mode;
    return PrepareLockBuffer(lock);
}

bool cTexture::LockRect(sLock& lock, const IRect& rect, int mode)
{
    lock = sLock{};
    // A rectangle is uploaded with glTexSubImage2D, which needs storage that an earlier upload
    // made.
    if (!name_) {
        if (lcLibDV().isCriticalEnabled())
            qCCritical(lcLibDV, "Updated texture don't created\n");
        return false;
    }
    const bool inverted = rect.left > rect.right || rect.top > rect.bottom;
    // An empty rectangle passes; any other must survive clipping unchanged, that is, lie wholly
    // inside the texture.
    if (inverted || (!rect.isEmpty() && rect.clippedTo(width_, height_) != rect)) {
        if (lcLibDV().isCriticalEnabled())
            qCCritical(lcLibDV, "Invalid locked rectange\n");
        return false;
    }
    if (!haveContext())
        return false;
    lock.rows = rect.height();
    lock.pitch = rect.width() * BytesPerPixel(format_);
    // Only the pointer is kept: the caller's rectangle must live until Unlock reads it.
    lock.rect = &rect;
    lock.texture = this;
    lock.format = format_;
    // CheckMonotone reads width_ * height_ pixels, so the test is allowed only when the buffer
    // covers the full texture.
    lock.mode = rect == IRect(0, 0, width_, height_) ? mode : 0;
    return PrepareLockBuffer(lock);
}

bool cTexture::PrepareLockBuffer(sLock& lock)
{
    const GPUCaps* caps = currentCaps();
    auto supported = [caps](int format) {
        return caps && format >= 0 && format < 8 && caps->formatSupported[std::size_t(format)];
    };
    if (!supported(lock.format)) {
        // Fallbacks add channels and lose none: an unsupported A8 goes to L8A8 if the driver has
        // it, else to A8R8G8B8. Formats without a converter, including A8R8G8B8 itself, get mode
        // -666, which tells Unlock to use a transparent shared texture.
        switch (lock.format) {
        case A8:
        case L8:
            lock.format = supported(L8A8) ? L8A8 : A8R8G8B8;
            break;
        case L8A8:
        case X8R8G8B8:
            lock.format = A8R8G8B8;
            break;
        default:
            if (lcLibDV().isCriticalEnabled())
                qCCritical(lcLibDV, "Convertion not found for texture format: %d", lock.format);
            lock.format = A8R8G8B8;
            lock.mode = -666;
            break;
        }
    }
    lock.bits = TextureHeap::Alloc(std::int64_t(lock.rows) * lock.pitch);
    return true;
}

void cTexture::Unlock(sLock& lock)
{
    // The local pointer tracks whichever scratch buffer is current, since conversion and each mip
    // level replace the one from the lock.
    std::uint8_t* buffer = lock.bits;
    if (!buffer) {
        lock = sLock{};
        return;
    }
    OGL* context = OGL::Current();
    if (!context) {
        // Called only for its log message; the buffer must still go back, as the heap has just
        // four slots.
        haveContext();
        finish(lock, buffer);
        return;
    }

    if (lock.mode == -666) {
        // Acquire fills its texture with zeros for this mode, so key 0 fits and the pixels are
        // ignored.
        context->Cache().Acquire(0, lock);
        finish(lock, buffer);
        return;
    }

    const bool whole = lock.rect == nullptr;
    int x0 = whole ? 0 : lock.rect->left;
    int y0 = whole ? 0 : lock.rect->top;
    int x1 = whole ? width_ : lock.rect->right;
    int y1 = whole ? height_ : lock.rect->bottom;
    int blockWidth = x1 - x0;
    int blockHeight = lock.rows;

    // The driver has no format without alpha: the ignored byte becomes opaque.
    if (format_ == X8R8G8B8 && lock.format == A8R8G8B8)
        ConvertTexturePixels(buffer, A8R8G8B8, lock.pitch, buffer, blockWidth, blockHeight, X8R8G8B8);

    // Must follow the alpha fill above: leftover values in the ignored byte would make one colour
    // look mixed or transparent.
    if (lock.mode != 0) {
        std::uint32_t key = 0;
        lock.mode = CheckMonotone(buffer, width_ * height_, format_, key);
        if (lock.mode != 0) {
            // Acquire reads the pixels through lock.bits, so the buffer is freed after it; this
            // texture uploads nothing itself.
            context->Cache().Acquire(key, lock);
            finish(lock, buffer);
            return;
        }
    }

    // X8R8G8B8 was converted in place because its pixel size stays the same; the other pairs widen
    // the pixel and need a second buffer: 64 x 64 in L8 is 4096 bytes, in A8R8G8B8 16384.
    if (lock.format != format_ && format_ != X8R8G8B8) {
        const int pitch = blockWidth * BytesPerPixel(lock.format);
        std::uint8_t* converted = TextureHeap::Alloc(std::int64_t(blockHeight) * pitch);
        ConvertTexturePixels(converted, lock.format, pitch, buffer, blockWidth, blockHeight, format_);
        TextureHeap::Free(buffer);
        buffer = converted;
    }

    const sTextureFormatGL glFormat = GetTextureFormatGL(lock.format);
    GLFunctions& gl = GL();
    if (!name_) {
        name_ = new sGLName;
        gl.glGenTextures(1, &name_->name);
    }
    gl.glBindTexture(GL_TEXTURE_2D, name_->name);
    const float priority = 0.9f;
    gl.glPrioritizeTextures(1, &name_->name, &priority);

    const int wrap = wrap_ == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    const GPUCaps* caps = context->Caps();
    const bool generated = levels_ > 1 && caps && (caps->extensions & GPUCaps::SGIS_generate_mipmap) != 0;
    // With the extension, GL builds the smaller levels itself when level 0 arrives, so the flag
    // has to be set before the upload.
    if (generated) {
        gl.glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
    }
    // Wanted and applied are set together, so the next Bind has nothing to resend.
    minWanted_ = minApplied_ = minFilterFor(minMode_, levels_);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minApplied_);
    magWanted_ = magApplied_ = magFilterFor(magMode_);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magApplied_);

    // Rows are packed, so the alignment must divide every row length: 3 pixels of 2 bytes make 6,
    // and GL's default of 4 would step 8.
    const int alignment = lock.format == A8 || lock.format == L8 ? 1 : glFormat.bytesPerPixel;
    gl.glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    if (whole) {
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magApplied_);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels_ - 1);
    }

    const int bpp = glFormat.bytesPerPixel;
    for (int level = 0;;) {
        if (whole)
            gl.glTexImage2D(GL_TEXTURE_2D, level, glFormat.internalFormat, x1, y1, 0, glFormat.pixelFormat,
                            glFormat.pixelType, buffer);
        else
            gl.glTexSubImage2D(GL_TEXTURE_2D, level, x0, y0, x1 - x0, y1 - y0, glFormat.pixelFormat,
                               glFormat.pixelType, buffer);
        if (levels_ == 1 || generated || ++level >= levels_)
            break;

        // The next level's block: far edges halve down to 1, offsets toward zero.
        x0 /= 2;
        y0 /= 2;
        x1 = std::max(1, x1 / 2);
        y1 = std::max(1, y1 / 2);
        // A thin rectangle can vanish: columns 4 to 5 become 2 to 2, width 0.
        const int nextWidth = std::max(0, x1 - x0);
        const int nextHeight = std::max(0, y1 - y0);
        const int nextPitch = nextWidth * bpp;
        std::uint8_t* next = TextureHeap::Alloc(std::int64_t(nextHeight) * nextPitch);
        const int halfWidth = std::max(1, blockWidth / 2);
        const int halfHeight = std::max(1, blockHeight / 2);
        // Columns 3 to 9 become 1 to 4, and half of 6 is 3, so they match. Columns 1 to 4 become 0
        // to 2, but half of 3 is 1, so one zero column is padded. Whole textures have power-of-two
        // sizes and match.
        if (halfWidth == nextWidth && halfHeight == nextHeight) {
            HalveTextureLevel(next, nextPitch, buffer, blockWidth, blockHeight, lock.format);
        } else {
            // A rectangle not aligned to the level grid: the halved block is
            // cropped or padded to the block of the next level.
            std::uint8_t* half = TextureHeap::Alloc(std::int64_t(halfHeight) * halfWidth * bpp);
            HalveTextureLevel(half, halfWidth * bpp, buffer, blockWidth, blockHeight, lock.format);
            std::memset(next, 0, std::size_t(nextHeight) * nextPitch);
            const int copyWidth = std::min(halfWidth, nextWidth) * bpp;
            for (int y = 0; y < std::min(halfHeight, nextHeight); ++y)
                std::memcpy(next + std::ptrdiff_t(y) * nextPitch, half + std::ptrdiff_t(y) * halfWidth * bpp,
                            std::size_t(copyWidth));
            TextureHeap::Free(half);
        }
        // Freed only once next is filled from it; with half, this loop holds at most three heap
        // buffers at a time.
        TextureHeap::Free(buffer);
        buffer = next;
        blockWidth = nextWidth;
        blockHeight = nextHeight;
    }
    finish(lock, buffer);
}

} // namespace Ilvex::GPU
