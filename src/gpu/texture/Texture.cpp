#include "gpu/texture/Texture.h"

#include "gpu/gl/GLFunctions.h"

namespace Ilvex::GPU {

cTexture::cTexture() = default;

cTexture::~cTexture()
{
    Release();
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
