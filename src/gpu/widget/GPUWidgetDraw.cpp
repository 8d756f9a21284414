// The fixed-function drawing of the GPU widget: the state reset, the image
// stages the draw items call tile by tile, the depth mask and the
// primitives. Every routine runs with the widget's context current.

#include "gpu/widget/GPUWidget.h"

#include "gpu/caps/GPUCaps.h"
#include "gpu/gl/GLFunctions.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidgetDraw_p.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace Ilvex::GPU {

using namespace Draw;

namespace {

// Points and lines hit pixel centres from integer coordinates.
constexpr float kPixelCentre = 0.375f;

// Colour, blending and width are the caller's to set. A point at x = 10 is sent as 10.375;
// GL_LINES takes the points in pairs, GL_LINE_STRIP joins them in order.
void EmitPoints(unsigned mode, const sPointF* points, int count)
{
    GLFunctions& gl = GL();
    gl.glBegin(mode);
    for (int i = 0; i < count; ++i)
        gl.glVertex2f(points[i].x + kPixelCentre, points[i].y + kPixelCentre);
    gl.glEnd();
}

// Sets up the line stipple of a packed stipple word: the low 16 bits are
// the pattern, bits 16 to 23 the repeat factor (0 meaning 1). False for an
// empty pattern, which draws nothing.
bool SetStipple(int stipple)
{
    const unsigned pattern = unsigned(stipple) & 0xFFFFu;
    if (pattern == 0)
        return false;
    // A full pattern is a solid line: stippling stays off and the repeat factor is ignored. The
    // word 0x000200FF gives pattern 0x00FF with factor 2, so 16 pixels on and 16 off. Callers
    // switch stippling off afterwards.
    if (pattern != 0xFFFFu) {
        int factor = (stipple >> 16) & 0xFF;
        if (factor == 0)
            factor = 1;
        GLFunctions& gl = GL();
        gl.glEnable(GL_LINE_STIPPLE);
        gl.glLineStipple(factor, static_cast<unsigned short>(pattern));
    }
    return true;
}

} // namespace

// Puts GL into the baseline that the drawing routines start from and return to: no blending, no
// tests, no texturing and the modelview matrix selected. The argument has no effect.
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
    // EnableBlendAndAlphaTest only switches the alpha test on and relies on this function, which
    // discards fragments of alpha 0.
    gl.glAlphaFunc(GL_GREATER, 0);
    gl.glDisable(GL_BLEND);
    gl.glBlendFunc(GL_ONE, GL_ZERO);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Environment, texture matrix and coordinate generation exist per unit, so each is reset in
    // turn. Without caps only one unit is handled.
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
    // The loop leaves the last unit active; later texturing expects unit 0.
    if (gl.glActiveTextureARB)
        gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    gl.glColor4f(1, 1, 1, 1);
    gl.glMatrixMode(GL_MODELVIEW);
}

// --- depth buffer as a clip mask ---

void GPUWidget::BeginDepthMask(bool clear, float depth)
{
    // Without a depth buffer no mask can be made, and the state is left as it was.
    if (!currentContext_ || currentContext_->Format().depthBits <= 0)
        return;
    GLFunctions& gl = GL();
    // glClear obeys the depth write mask, so writing must be on before the clear below.
    gl.glDepthMask(GL_TRUE);
    if (clear) {
        gl.glClearDepth(depth);
        unsigned mask = GL_DEPTH_BUFFER_BIT;
        if (currentContext_->Format().stencilBits > 0)
            mask |= GL_STENCIL_BUFFER_BIT;
        gl.glClear(mask);
    }
    gl.glEnable(GL_DEPTH_TEST);
    // A fragment is written only where its depth differs from the stored one, so overlapping
    // shapes do not write the same value twice. Colour writes are off, so the mask itself stays
    // invisible.
    gl.glDepthFunc(GL_NOTEQUAL);
    gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // With a depth of exactly 0, FillQuad and FillFan use z = -1 for the mask's shapes in place of
    // 0, until EndDepthMask sets it back.
    if (depth == 0.0f)
        maskDepth_ = -1.0f;
}

// Turns the finished mask into a clip: the depth test stays on and passes only where a shape's
// depth equals the stored one. Depth writes stop, so normal drawing cannot alter the mask.
// DisableDepthTest ends the clipping.
void GPUWidget::EndDepthMask()
{
    GLFunctions& gl = GL();
    gl.glDepthFunc(GL_EQUAL);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_FALSE);
    maskDepth_ = 0;
}

void GPUWidget::DisableDepthTest()
{
    GL().glDisable(GL_DEPTH_TEST);
}

void GPUWidget::FillDepthRects(const std::vector<IRect>& rects)
{
    GLFunctions& gl = GL();
    gl.glColor4f(0, 0, 0, 0);
    for (const IRect& r : rects) {
        // The right and bottom values are used as outer edges: left 0 and right 10 make a quad 10
        // wide. The vertex order zigzags so that the strip's two triangles cover the rectangle.
        const float l = float(r.left), t = float(r.top), rt = float(r.right), b = float(r.bottom);
        gl.glBegin(GL_TRIANGLE_STRIP);
        gl.glVertex3f(l, t, 0);
        gl.glVertex3f(rt, t, 0);
        gl.glVertex3f(l, b, 0);
        gl.glVertex3f(rt, b, 0);
        gl.glEnd();
    }
}

// --- primitives ---

void GPUWidget::DrawPoints(const sPointF* points, int count, const QColor& colour)
{
    const float alpha = ColourAlpha(colour);
    // The faintest alpha QColor can hold, 1/65535 or about 0.000015, is above the limit of 0.00001
    // and is still drawn. Only a colour of full alpha skips blending.
    if (alpha < kMinAlpha)
        return;
    SetColour(colour);
    if (alpha < 1.0f)
        EnableBlendAndAlphaTest();
    EmitPoints(GL_POINTS, points, count);
    if (alpha < 1.0f)
        DisableBlendAndAlphaTest();
}

void GPUWidget::DrawInvertedPoints(const sPointF* points, int count)
{
    GLFunctions& gl = GL();
    // The contrast blending multiplies this colour by terms of the frame, so it must be white for
    // the frame alone to decide the result. On a frame value of 0.25 the last pass leaves 0.75 if
    // it runs alone. With the squaring passes before it, 0.25 ends near 1 and 0.75 at 0.
    gl.glColor4f(1, 1, 1, 1);
    gl.glEnable(GL_BLEND);
    ContrastPasses([&] { EmitPoints(GL_POINTS, points, count); });
    DisableBlend();
}

void GPUWidget::DrawLines(const sPointF* points, int count, bool strip, const QColor& colour, int stipple,
                          float width)
{
    const float alpha = ColourAlpha(colour);
    if (alpha < kMinAlpha || (unsigned(stipple) & 0xFFFFu) == 0)
        return;
    GLFunctions& gl = GL();
    SetColour(colour);
    if (alpha < 1.0f)
        EnableBlendAndAlphaTest();
    // The result can be ignored because an empty pattern has already returned above.
    SetStipple(stipple);
    gl.glLineWidth(width);
    EmitPoints(strip ? GL_LINE_STRIP : GL_LINES, points, count);
    // Width and stipple go back to their defaults because the patterned lines do not set them.
    gl.glLineWidth(1);
    gl.glDisable(GL_LINE_STIPPLE);
    if (alpha < 1.0f)
        DisableBlendAndAlphaTest();
}

void GPUWidget::DrawInvertedLines(const sPointF* points, int count, bool strip, int stipple, float width)
{
    GLFunctions& gl = GL();
    gl.glColor4f(1, 1, 1, 1);
    // Leaves before width and blending are changed, so nothing needs undoing.
    if (!SetStipple(stipple))
        return;
    gl.glLineWidth(width);
    gl.glEnable(GL_BLEND);
    // The stipple pattern restarts at each glBegin, so all passes hit the same pixels.
    ContrastPasses([&] { EmitPoints(strip ? GL_LINE_STRIP : GL_LINES, points, count); });
    DisableBlend();
    gl.glLineWidth(1);
    gl.glDisable(GL_LINE_STIPPLE);
}

void GPUWidget::BeginPatternLines(cTexture& pattern, const QColor& colour)
{
    GLFunctions& gl = GL();
    ActiveUnit(0);
    gl.glEnable(GL_TEXTURE_2D);
    pattern.Bind();
    const int r = colour.red(), g = colour.green(), b = colour.blue();
    // White and black both show the pattern in its own colours; multiplying by black would turn it
    // solid black. Any other colour tints it. Alpha comes from the texture in both cases, so the
    // colour's own alpha does not count.
    const bool plain = (r == 255 && g == 255 && b == 255) || (r == 0 && g == 0 && b == 0);
    if (plain) {
        Combine(GL_REPLACE, kTexRgb, kUnused, kUnused, GL_REPLACE, kTexA, kUnused).Apply();
    } else {
        SetEnvColour(colour);
        Combine(GL_MODULATE, kTexRgb, kConstRgb, kUnused, GL_REPLACE, kTexA, kUnused).Apply();
    }
    // The pattern runs along the lines once every ten seconds of ticks.
    const float shift = -float(animationTick_ % 10000u) / 1000.0f / 10.0f;
    // At tick 2500, and again at 12500, the shift is -0.25, a quarter of the texture's width. It
    // goes into the texture matrix, so ready-made vertices move without being rebuilt.
    gl.glMatrixMode(GL_TEXTURE);
    gl.glLoadIdentity();
    gl.glTranslatef(shift, 0, 0);
    gl.glMatrixMode(GL_MODELVIEW);
}

void GPUWidget::EndPatternLines()
{
    GLFunctions& gl = GL();
    ResetUnit();
    // A shift left in the texture matrix would displace whatever is textured on this unit next.
    gl.glMatrixMode(GL_TEXTURE);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
}

void GPUWidget::MakePatternVertices(const sPointF* points, int count, const cTexture& pattern, sPatternVertex* out)
{
    // The pattern's texture coordinates are the points in texels.
    const float W = float(pattern.Width() > 0 ? pattern.Width() : 1);
    // A size of zero counts as 1 to avoid dividing by zero. With a pattern 8 wide, x = 20 gives s
    // = 2.5 and a vertex at 20.375. Since s comes from the position and not from the length along
    // the line, the pattern is anchored to the viewport.
    const float H = float(pattern.Height() > 0 ? pattern.Height() : 1);
    for (int i = 0; i < count; ++i)
        out[i] = sPatternVertex{points[i].x / W, points[i].y / H, points[i].x + kPixelCentre,
                                points[i].y + kPixelCentre};
}

void GPUWidget::DrawPatternLines(const sPointF* points, int count, bool strip, cTexture& pattern,
                                 const QColor& colour)
{
    GLFunctions& gl = GL();
    BeginPatternLines(pattern, colour);
    gl.glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    for (int i = 0; i < count; ++i) {
        sPatternVertex v;
        // Built by the same function that prepares vertices for DrawPatternVertices, so both
        // routes send equal coordinates.
        MakePatternVertices(points + i, 1, pattern, &v);
        gl.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, v.s, v.t);
        gl.glVertex2f(v.x, v.y);
    }
    gl.glEnd();
    EndPatternLines();
}

void GPUWidget::DrawPatternVertices(const sPatternVertex* vertices, int count, bool strip, cTexture& pattern,
                                    const QColor& colour)
{
    if (count <= 0)
        return;
    GLFunctions& gl = GL();
    BeginPatternLines(pattern, colour);
    // Texture coordinates go to the client's active unit, which stays 0.
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Both pointers walk one interleaved array, with the structure's size as stride. They are
    // plain memory addresses, so no array buffer may be bound, and the vertices must stay alive
    // until glDrawArrays returns.
    gl.glTexCoordPointer(2, GL_FLOAT, int(sizeof(sPatternVertex)), &vertices->s);
    gl.glVertexPointer(2, GL_FLOAT, int(sizeof(sPatternVertex)), &vertices->x);
    gl.glDrawArrays(strip ? GL_LINE_STRIP : GL_LINES, 0, count);
    // Switched off again so that later array drawing does not read through these pointers.
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    EndPatternLines();
}

void GPUWidget::FillQuad(const sPointF quad[4], const QColor& colour)
{
    const float alpha = ColourAlpha(colour);
    if (alpha < kMinAlpha)
        return;
    GLFunctions& gl = GL();
    SetColour(colour);
    if (alpha < 1.0f)
        EnableBlendAndAlphaTest();
    gl.glBegin(GL_TRIANGLE_STRIP);
    // The corners arrive in order around the quad, but a strip needs them in zigzag: top-left,
    // top-right, bottom-left, bottom-right. Taken as 0, 1, 2, 3 the two triangles would overlap
    // and leave part of the quad empty.
    for (int i : {0, 1, 3, 2})
        gl.glVertex3f(quad[i].x, quad[i].y, maskDepth_);
    gl.glEnd();
    if (alpha < 1.0f)
        DisableBlendAndAlphaTest();
}

// The fan is not closed automatically: 4 points give 3 triangles, so for a full disc the caller
// repeats the first point at the end. Blending is on even for an opaque colour.
void GPUWidget::FillFan(sPointF centre, const sPointF* points, int count, const QColor& colour)
{
    if (ColourAlpha(colour) < kMinAlpha)
        return;
    GLFunctions& gl = GL();
    SetColour(colour);
    EnableBlendAndAlphaTest();
    gl.glBegin(GL_TRIANGLE_FAN);
    gl.glVertex2f(centre.x, centre.y);
    for (int i = 0; i < count; ++i)
        gl.glVertex3f(points[i].x, points[i].y, maskDepth_);
    gl.glEnd();
    DisableBlendAndAlphaTest();
}

} // namespace Ilvex::GPU
