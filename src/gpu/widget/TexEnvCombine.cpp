/*
 * Writes one texture unit's combiner record into OpenGL's fixed-function texture environment.
 * Apply sends the colour half, then the alpha half, to whichever unit is active, so the caller
 * selects the unit first. The constant colour is not part of the record and is set separately.
 */
#include "gpu/widget/TexEnvCombine.h"

#include "gpu/gl/GLFunctions.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Ilvex::GPU {

namespace {

// Alpha arguments are kept with colour operands; the alpha combiner only
// accepts the alpha ones.
unsigned AlphaOperand(unsigned operand)
{
    if (operand == GL_SRC_COLOR)
        return GL_SRC_ALPHA;
    if (operand == GL_ONE_MINUS_SRC_COLOR)
        return GL_ONE_MINUS_SRC_ALPHA;
    // An operand that is already an alpha one passes through unchanged.
    return operand;
}

} // namespace

void sTexEnvCombine::Apply() const
{
    // The header carries these values as bare numbers; here the GL names are visible, so a
    // mismatch stops the build.
    static_assert(kPrevious == GL_PREVIOUS_ARB && kSrcColor == GL_SRC_COLOR && GL_REPLACE == 0x1E01);
    GLFunctions& gl = GL();
    // All three arguments are written even when the function reads fewer (GL_REPLACE reads only
    // argument 0), so nothing from an earlier record stays behind in the unit.
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, int(rgbFunction));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, int(rgbSource[0].source));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, int(rgbSource[0].operand));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, int(rgbSource[1].source));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, int(rgbSource[1].operand));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, int(rgbSource[2].source));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, int(rgbSource[2].operand));
    gl.glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, rgbScale);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, int(alphaFunction));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, int(alphaSource[0].source));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, int(AlphaOperand(alphaSource[0].operand)));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_ARB, int(alphaSource[1].source));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_ARB, int(AlphaOperand(alphaSource[1].operand)));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA_ARB, int(alphaSource[2].source));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA_ARB, int(AlphaOperand(alphaSource[2].operand)));
    gl.glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, alphaScale);
}

} // namespace Ilvex::GPU
