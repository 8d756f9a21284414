/*
 * Lets textures filled with one colour hold a common GL texture instead of uploading their own.
 * cTexture::Unlock calls Acquire with a colour key; a stored texture of matching shape is shared,
 * otherwise a new one is locked, filled from the caller's buffer, unlocked and kept. The caller
 * still owns its buffer and frees it afterwards.
 */
#include "datastorage/base/channel/DataChannel.h"
#include "gpu/texture/Texture.h"

#include <cstring>

namespace Ilvex::GPU {

MonotoneCache::MonotoneCache() = default;

MonotoneCache::~MonotoneCache()
{
    Clear();
}

void MonotoneCache::Clear()
{
    // Each destroyed entry gives up one reference, so a GL name that other textures still hold
    // outlives the cache.
    entries_.clear();
}

void MonotoneCache::Acquire(std::uint32_t key, cTexture::sLock& lock)
{
    cTexture* texture = lock.texture;
    if (!texture)
        return;
    auto range = entries_.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        const cTexture& entry = *it->second;
        // Entries are created in the upload format, so the match is against lock.format and not
        // the texture's own format.
        if (entry.width_ == texture->width_ && entry.height_ == texture->height_ && entry.format_ == lock.format
            && entry.levels_ == texture->levels_ && entry.wrap_ == texture->wrap_) {
            texture->ShareName(entry);
            texture->state_ = entry.state_;
            return;
        }
    }

    auto shared = std::make_unique<cTexture>();
    shared->Setup(texture->width_, texture->height_, lock.format, texture->wrap_, texture->levels_ > 1,
                  texture->minMode_, 0);
    cTexture::sLock fill;
    if (!shared->Lock(fill, 0))
        return;
    // The record's format is supported or is the fallback already; should the
    // driver lack even that, the pixels go up as they are rather than asking
    // the cache again for a transparent texture of the same kind.
    fill.mode = 0;

    if (lock.mode == -666) {
        const std::uint8_t zero = 0;
        DataStorage::fillElementRect(fill.bits, &zero, 1, fill.pitch, fill.rows, fill.pitch);
    } else if (shared->format_ == texture->format_) {
        if (fill.pitch != lock.pitch) {
            // Copying the shorter pitch keeps each row inside both buffers.
            const int bytes = std::min(fill.pitch, lock.pitch);
            for (int y = 0; y < fill.rows; ++y)
                std::memcpy(fill.bits + std::ptrdiff_t(y) * fill.pitch, lock.bits + std::ptrdiff_t(y) * lock.pitch,
                            std::size_t(bytes));
        } else {
            std::memcpy(fill.bits, lock.bits, std::size_t(fill.rows) * fill.pitch);
        }
    } else {
        ConvertTexturePixels(fill.bits, shared->format_, fill.pitch, lock.bits, texture->width_, texture->height_,
                             texture->format_);
    }
    shared->Unlock(fill);
    shared->state_ = lock.mode == -666 ? -2 : lock.mode;

    // The entry keeps one reference and the texture takes a second, so either may go first.
    texture->ShareName(*shared);
    texture->state_ = shared->state_;
    entries_.emplace(key, std::move(shared));
}

} // namespace Ilvex::GPU
