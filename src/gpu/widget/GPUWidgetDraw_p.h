#pragma once

// Helpers shared by the drawing files of the GPU widget.

#include "gpu/caps/GPUCaps.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/widget/GPUWidget.h"
#include "gpu/widget/TexEnvCombine.h"

#include <QColor>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace Ilvex::GPU::Draw {

// Below this an opacity or a colour alpha counts as nothing.
inline constexpr float kMinAlpha = 1e-5f;
// 8-bit colour component to float.
inline constexpr float kByteToFloat = 0.003921569f;

inline float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The colour's alpha at full precision: QColor keeps it in 1/65535 steps,
// and the faintest of them must still count as something.
inline float ColourAlpha(const QColor& c)
{
    return Clamp01(float(c.alphaF()));
}

inline void SetColour(const QColor& c)
{
    GL().glColor4f(float(c.red()) * kByteToFloat, float(c.green()) * kByteToFloat, float(c.blue()) * kByteToFloat,
                   ColourAlpha(c));
}

inline void SetEnvColour(float r, float g, float b, float a)
{
    const float v[4] = {r, g, b, a};
    GL().glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v);
}

inline void SetEnvColour(const QColor& c)
{
    SetEnvColour(float(c.red()) * kByteToFloat, float(c.green()) * kByteToFloat, float(c.blue()) * kByteToFloat,
                 ColourAlpha(c));
}

inline void ActiveUnit(int unit)
{
    GL().glActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

// Blending of the source over the frame by its alpha, with the alpha test
// throwing away what is wholly transparent.
inline void EnableBlendAndAlphaTest()
{
    GLFunctions& gl = GL();
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glEnable(GL_ALPHA_TEST);
}

inline void DisableBlend()
{
    GLFunctions& gl = GL();
    gl.glDisable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ZERO);
}

inline void DisableBlendAndAlphaTest()
{
    DisableBlend();
    GL().glDisable(GL_ALPHA_TEST);
}

// A combiner with one argument per channel and the unused slots left at
// their defaults.
inline sTexEnvCombine Combine(unsigned rgbFunction, sTexEnvCombine::sArg rgb0, sTexEnvCombine::sArg rgb1,
                              sTexEnvCombine::sArg rgb2, unsigned alphaFunction, sTexEnvCombine::sArg alpha0,
                              sTexEnvCombine::sArg alpha1)
{
    sTexEnvCombine c;
    c.rgbFunction = rgbFunction;
    c.rgbSource[0] = rgb0;
    c.rgbSource[1] = rgb1;
    c.rgbSource[2] = rgb2;
    c.alphaFunction = alphaFunction;
    c.alphaSource[0] = alpha0;
    c.alphaSource[1] = alpha1;
    return c;
}

inline constexpr sTexEnvCombine::sArg kUnused{GL_PREVIOUS_ARB, GL_SRC_COLOR};
inline constexpr sTexEnvCombine::sArg kTexRgb{GL_TEXTURE, GL_SRC_COLOR};
inline constexpr sTexEnvCombine::sArg kTexAlpha{GL_TEXTURE, GL_SRC_ALPHA};
inline constexpr sTexEnvCombine::sArg kPrevRgb{GL_PREVIOUS_ARB, GL_SRC_COLOR};
inline constexpr sTexEnvCombine::sArg kConstRgb{GL_CONSTANT_ARB, GL_SRC_COLOR};
// Arguments of the alpha combiner, kept with colour operands.
inline constexpr sTexEnvCombine::sArg kTexA{GL_TEXTURE, GL_SRC_COLOR};
inline constexpr sTexEnvCombine::sArg kTexOneMinusA{GL_TEXTURE, GL_ONE_MINUS_SRC_COLOR};
inline constexpr sTexEnvCombine::sArg kPrevA{GL_PREVIOUS_ARB, GL_SRC_COLOR};
inline constexpr sTexEnvCombine::sArg kConstA{GL_CONSTANT_ARB, GL_SRC_COLOR};

// Unit's environment back to GL_REPLACE, no texture bound, texturing off.
inline void ResetUnit()
{
    GLFunctions& gl = GL();
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDisable(GL_TEXTURE_2D);
}

} // namespace Ilvex::GPU::Draw

namespace Ilvex::GPU {

// Draws so that the result stays visible on any background: with
// NV_blend_square the source is squared up against the frame nine times,
// pushing light backgrounds to black and dark ones to nearly white; the last
// pass inverts against the frame.
template <typename DrawFn>
void GPUWidget::ContrastPasses(DrawFn draw)
{
    GLFunctions& gl = GL();
    if (caps_ && (caps_->extensions & GPUCaps::NV_blend_square)) {
        gl.glBlendFunc(GL_DST_COLOR, GL_ONE);
        draw();
        gl.glBlendFunc(GL_ZERO, GL_DST_COLOR);
        for (int i = 0; i < 8; ++i)
            draw();
    }
    gl.glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    draw();
}

} // namespace Ilvex::GPU
