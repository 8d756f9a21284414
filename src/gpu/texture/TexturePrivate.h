#pragma once

// Helpers the texture sources share; not part of the texture interface.

#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"

#include <GL/gl.h>

namespace Ilvex::GPU::TextureDetail {

// The capability record of the context that is current, or null.
inline GPUCaps* currentCaps()
{
    OGL* context = OGL::Current();
    return context ? context->Caps() : nullptr;
}

inline int largestPowerOfTwoNotAbove(int n)
{
    int p = 1;
    while (p <= n / 2)
        p *= 2;
    return p;
}

inline int minFilterFor(int mode, int levels)
{
    if (levels <= 1)
        return mode == 1 || mode == 2 ? GL_LINEAR : GL_NEAREST;
    return mode == 2 ? GL_LINEAR_MIPMAP_LINEAR : mode == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

inline int magFilterFor(int mode)
{
    return mode == 1 || mode == 2 ? GL_LINEAR : GL_NEAREST;
}

} // namespace Ilvex::GPU::TextureDetail
