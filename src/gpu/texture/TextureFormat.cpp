/*
 * Looks up, for a format code, the internal format, pixel format, pixel type and pixel size that
 * the upload passes to GL.
 */
#include "gpu/texture/TextureFormat.h"

#include <QtGlobal>

#include <GL/gl.h>

namespace Ilvex::GPU {

sTextureFormatGL GetTextureFormatGL(int code)
{
    // Rows follow the order of TexFormat, because the code itself is the index.
    static const sTextureFormatGL table[8] = {
        {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, 1},
        {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
        {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
        {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
        {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2},
        {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2},
        {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4},
        {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4},
    };
    if (code < 0 || code > 7)
        qFatal("unknown the texture format: %d\n", code);
    return table[code];
}

} // namespace Ilvex::GPU
