// The fixed-function drawing of the GPU widget: the state reset, the image
// stages the draw items call tile by tile, the depth mask and the
// primitives. Every routine runs with the widget's context current.

#include "gpu/widget/GPUWidget.h"

#include "gpu/caps/GPUCaps.h"
#include "gpu/gl/GLFunctions.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Ilvex::GPU {

void GPUWidget::ResetGLState(bool /*full*/)
{
    GLFunctions& gl = GL();
    gl.glClearDepth(1.0);
    gl.glClearStencil(0);
    gl.glDisable(GL_CULL_FACE);
    gl.glShadeModel(GL_FLAT);
    gl.glDisable(GL_COLOR_MATERIAL);
    gl.glDisable(GL_LIGHTING);
    gl.glPolygonMode(GL_FRONT, GL_FILL);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthRange(0, 1);
    gl.glDisable(GL_ALPHA_TEST);
    gl.glAlphaFunc(GL_GREATER, 0);
    gl.glDisable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ZERO);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const int units = caps_ ? caps_->textureUnits : 1;
    for (int i = 0; i < units; ++i) {
        if (gl.glActiveTextureARB)
            gl.glActiveTextureARB(GL_TEXTURE0_ARB + i);
        gl.glDisable(GL_TEXTURE_2D);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl.glMatrixMode(GL_TEXTURE);
        gl.glLoadIdentity();
        gl.glDisable(GL_TEXTURE_GEN_S);
        gl.glDisable(GL_TEXTURE_GEN_T);
        gl.glDisable(GL_TEXTURE_GEN_R);
        gl.glDisable(GL_TEXTURE_GEN_Q);
    }
    if (gl.glActiveTextureARB)
        gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    gl.glColor4f(1, 1, 1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
}

} // namespace Ilvex::GPU
