#pragma once

// One GL texture, filled through a lock record: the caller locks the whole
// texture or a rectangle, writes pixels in the texture's own format into a
// scratch buffer of the upload heap, and unlocks, which uploads the pixels
// and every mip level. Formats the driver lacks are replaced at lock time and
// converted at unlock time; a texture whose content is one colour shares one
// texture per colour, size and format from the context's monotone cache.
// GUI thread only, with the widget's context current.

#include "datastorage/base/Rect.h"
#include "gpu/texture/TextureFormat.h"

#include <cstdint>
#include <map>
#include <memory>

class QColor;

namespace Ilvex::GPU {

class cTexture {
public:
    // A GL texture name shared by several textures; the last holder deletes it.
    struct sGLName {
        int refs = 1;
        unsigned name = 0;
    };

    // Cleared to zero by every lock and unlock.
    struct sLock {
        int rows = 0;
        int pitch = 0;                  // bytes per row = locked width x bytes per pixel of the texture's format
        std::uint8_t* bits = nullptr;   // scratch buffer from the upload heap
        const IRect* rect = nullptr;    // null = the whole texture
        cTexture* texture = nullptr;
        int format = 0;                 // format of the upload (the texture's, or the fallback)
        int mode = 0;                   // 0 plain; non-zero test for one colour; -666 no supported format
    };

    cTexture();
    ~cTexture();
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    static int BytesPerPixel(int format);
    static bool HasAlpha(int format);

    // Sizes go down to a power of two within the largest texture size.
    // Always true.
    bool Setup(int width, int height, int format, int wrap, bool mipmaps, int minMode, int magMode);
    bool Lock(sLock& lock, int mode);
    bool LockRect(sLock& lock, const IRect& rect, int mode);
    void Unlock(sLock& lock);

    void Bind();
    bool IsCreated() const { return name_ != nullptr; }
    void Release();
    void SetMinFilter(int mode);
    void SetMagFilter(int mode);

    bool MakeCheckerboard(int cell, const QColor& a, const QColor& b);
    bool MakeDiagonalStripes(int width, const QColor& a, const QColor& b);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Levels() const { return levels_; }
    int State() const { return state_; }
    int Format() const { return format_; }
    int Wrap() const { return wrap_; }
    int MinMode() const { return minMode_; }
    int MagMode() const { return magMode_; }
    // The GL name, 0 without one.
    unsigned GLName() const { return name_ ? name_->name : 0; }

private:
    friend class MonotoneCache;

    bool PrepareLockBuffer(sLock& lock);
    template <typename Pick>
    bool MakePattern(const QColor& a, const QColor& b, Pick useA);
    // Holds `other`'s name (count + 1) in place of its own.
    void ShareName(const cTexture& other);

    int width_ = 0;
    int height_ = 0;
    int levels_ = 0;
    int state_ = 0;
    sGLName* name_ = nullptr;
    int format_ = NoTexFormat;
    int wrap_ = 1;
    int minMode_ = 0;
    int magMode_ = 0;
    int minWanted_ = 0;
    int minApplied_ = 0;
    int magWanted_ = 0;
    int magApplied_ = 0;
};

// Four reusable scratch buffers for the whole process.
class TextureHeap {
public:
    static std::uint8_t* Alloc(std::int64_t bytes);
    static void Free(void* buffer);
};

// One-colour textures of one OpenGL context, by colour key.
class MonotoneCache {
public:
    MonotoneCache();
    ~MonotoneCache();
    MonotoneCache(const MonotoneCache&) = delete;
    MonotoneCache& operator=(const MonotoneCache&) = delete;

    // Makes the record's texture share a cached texture of this key, making
    // one when none fits.
    void Acquire(std::uint32_t key, cTexture::sLock& lock);
    void Clear();
    bool IsEmpty() const { return entries_.empty(); }

private:
    std::multimap<std::uint32_t, std::unique_ptr<cTexture>> entries_;
};

// Whether a whole texture's buffer holds one colour: the result code
// (1 one colour, -1 wholly transparent in one colour, -2 wholly transparent
// in mixed colours, 0 otherwise) and the colour key as an A8R8G8B8 word.
int CheckMonotone(const std::uint8_t* buffer, int pixels, int format, std::uint32_t& key);
// Converts a block between the supported pairs; any other pair ends the
// process. Source rows are packed; destination rows are `dstPitch` apart.
void ConvertTexturePixels(std::uint8_t* dst, int dstFormat, int dstPitch, const std::uint8_t* src, int width,
                          int height, int srcFormat);
// The next mip level of a packed block, each byte a sample of its own.
void HalveTextureLevel(std::uint8_t* dst, int dstPitch, const std::uint8_t* src, int width, int height, int format);

} // namespace Ilvex::GPU
