// The image stages of the GPU widget: one Begin / Draw / End triple per
// display kind of an image source. Begin writes the combiners once, Draw
// binds a tile and emits one strip, End restores what Begin changed.

#include "gpu/widget/GPUWidget.h"

#include "gpu/caps/GPUCaps.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidgetDraw_p.h"

#include <cmath>

namespace Ilvex::GPU {

using namespace Draw;

namespace {

// Texture coordinates of one tile quad. Every coordinate sits 0.033 texel
// before the pixel it names, so that linear filtering never rounds into the
// neighbour of the last row or column.
struct sTileCoords {
    float s0, s1, t0, t1;
    bool pattern = false;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
};

constexpr float kTexelShift = 0.033f;

sTileCoords TileCoords(int tileWidth, int tileHeight, const cTexture& texture)
{
    const float W = float(texture.Width());
    const float H = float(texture.Height());
    sTileCoords c;
    c.s0 = -kTexelShift / W;
    c.s1 = (float(tileWidth) - kTexelShift) / W;
    c.t0 = -kTexelShift / H;
    c.t1 = (float(tileHeight) - kTexelShift) / H;
    return c;
}

// The pattern repeats from `origin`, so that it stays put under moving tiles.
void AddPatternCoords(sTileCoords& c, const sPointF quad[4], sPointF origin, const cTexture* pattern)
{
    const float PW = pattern ? float(pattern->Width()) : 1.0f;
    const float PH = pattern ? float(pattern->Height()) : 1.0f;
    auto pu = [&](float x) { return std::fmod((x - origin.x) / PW, PW) - kTexelShift / PW; };
    auto pv = [&](float y) { return std::fmod((y - origin.y) / PH, PH) - kTexelShift / PH; };
    c.pattern = true;
    c.u0 = pu(quad[0].x);
    c.u1 = pu(quad[2].x);
    c.v0 = pv(quad[0].y);
    c.v1 = pv(quad[2].y);
}

// One strip c0, c1, c3, c2; the pattern (when any) is on unit 0 and the tile
// on `tileUnit`.
void EmitTile(const sPointF quad[4], const sTileCoords& c, int tileUnit)
{
    GLFunctions& gl = GL();
    const sPointF* corners[4] = {&quad[0], &quad[1], &quad[3], &quad[2]};
    const float s[4] = {c.s0, c.s1, c.s0, c.s1};
    const float t[4] = {c.t0, c.t0, c.t1, c.t1};
    const float u[4] = {c.u0, c.u1, c.u0, c.u1};
    const float v[4] = {c.v0, c.v0, c.v1, c.v1};
    gl.glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < 4; ++i) {
        if (c.pattern)
            gl.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, u[i], v[i]);
        gl.glMultiTexCoord2fARB(GL_TEXTURE0_ARB + tileUnit, s[i], t[i]);
        gl.glVertex2f(corners[i]->x, corners[i]->y);
    }
    gl.glEnd();
}

// Unit 0 shows the pattern as it is; unit 1 is left active for the tiles.
void BeginPatternUnit(cTexture* pattern)
{
    ActiveUnit(0);
    GL().glEnable(GL_TEXTURE_2D);
    if (pattern)
        pattern->Bind();
    Combine(GL_REPLACE, kTexRgb, kUnused, kUnused, GL_REPLACE, kTexA, kUnused).Apply();
    ActiveUnit(1);
    GL().glEnable(GL_TEXTURE_2D);
}

// Undoes BeginPatternUnit and leaves unit 0 active.
void EndPatternUnits()
{
    ResetUnit();
    ActiveUnit(0);
    ResetUnit();
}

void BeginSingleUnit()
{
    ActiveUnit(0);
    GL().glEnable(GL_TEXTURE_2D);
}

bool Transparent(const cTexture& texture)
{
    return texture.State() < 0;
}

} // namespace

// --- kind 0: the image over the pattern, mixed by the image's alpha ---

bool GPUWidget::BeginImageOverPattern(cTexture* pattern)
{
    stagePattern_ = pattern;
    BeginPatternUnit(pattern);
    Combine(GL_INTERPOLATE_ARB, kTexRgb, kPrevRgb, kTexAlpha, GL_REPLACE, kPrevA, kUnused).Apply();
    return true;
}

void GPUWidget::DrawImageOverPatternTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight,
                                         cTexture& texture)
{
    texture.Bind();
    sTileCoords c = TileCoords(tileWidth, tileHeight, texture);
    AddPatternCoords(c, quad, origin, stagePattern_);
    EmitTile(quad, c, 1);
}

void GPUWidget::EndImageOverPattern()
{
    stagePattern_ = nullptr;
    EndPatternUnits();
}

// --- kind 1: the pattern where the image is, by the image's alpha ---

bool GPUWidget::BeginPatternByAlpha(cTexture* pattern, float opacity)
{
    opacity = Clamp01(opacity);
    if (opacity < kMinAlpha)
        return false;
    stagePattern_ = pattern;
    EnableBlendAndAlphaTest();
    BeginPatternUnit(pattern);
    if (opacity == 1.0f) {
        Combine(GL_REPLACE, kPrevRgb, kUnused, kUnused, GL_REPLACE, kTexA, kUnused).Apply();
    } else {
        Combine(GL_REPLACE, kPrevRgb, kUnused, kUnused, GL_MODULATE, kTexA, kConstA).Apply();
        SetEnvColour(1, 1, 1, opacity);
    }
    return true;
}

void GPUWidget::DrawPatternByAlphaTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight,
                                       cTexture& texture)
{
    if (Transparent(texture))
        return;
    DrawImageOverPatternTile(quad, origin, tileWidth, tileHeight, texture);
}

void GPUWidget::EndPatternByAlpha()
{
    EndImageOverPattern();
    DisableBlendAndAlphaTest();
}

// --- kinds 2 and 7: the image blended by its alpha and the opacity ---

bool GPUWidget::BeginImage(int textureFormat, float opacity)
{
    opacity = Clamp01(opacity);
    if (opacity < kMinAlpha)
        return false;
    EnableBlendAndAlphaTest();
    BeginSingleUnit();
    if (opacity > 0.99999f) {
        Combine(GL_REPLACE, kTexRgb, kUnused, kUnused, GL_REPLACE, kTexA, kUnused).Apply();
        return true;
    }
    if (cTexture::HasAlpha(textureFormat))
        Combine(GL_REPLACE, kTexRgb, kUnused, kUnused, GL_MODULATE, kTexA, kConstA).Apply();
    else
        Combine(GL_REPLACE, kTexRgb, kUnused, kUnused, GL_REPLACE, kConstA, kUnused).Apply();
    SetEnvColour(1, 1, 1, opacity);
    return true;
}

void GPUWidget::DrawImageTile(const sPointF quad[4], sPointF, int tileWidth, int tileHeight, cTexture& texture)
{
    if (Transparent(texture))
        return;
    texture.Bind();
    EmitTile(quad, TileCoords(tileWidth, tileHeight, texture), 0);
}

void GPUWidget::EndImage()
{
    ResetUnit();
    DisableBlendAndAlphaTest();
}

// --- kind 3: the alpha as an opaque grey image ---

bool GPUWidget::BeginAlphaGray()
{
    BeginSingleUnit();
    Combine(GL_REPLACE, kTexAlpha, kUnused, kUnused, GL_REPLACE, kConstA, kUnused).Apply();
    SetEnvColour(QColor(Qt::white));
    return true;
}

void GPUWidget::DrawAlphaGrayTile(const sPointF quad[4], sPointF, int tileWidth, int tileHeight, cTexture& texture)
{
    texture.Bind();
    EmitTile(quad, TileCoords(tileWidth, tileHeight, texture), 0);
}

void GPUWidget::EndAlphaGray()
{
    GLFunctions& gl = GL();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDisable(GL_TEXTURE_2D);
}

// --- kind 4: the alpha in three levels, black at 0, white at 1, dark grey
// between ---

bool GPUWidget::BeginAlphaLevels()
{
    GL().glEnable(GL_ALPHA_TEST);
    BeginSingleUnit();
    Combine(GL_REPLACE, kConstRgb, kUnused, kUnused, GL_REPLACE, kTexA, kUnused).Apply();
    return true;
}

void GPUWidget::DrawAlphaLevelsTile(const sPointF quad[4], sPointF, int tileWidth, int tileHeight,
                                    cTexture& texture)
{
    struct sPass {
        Qt::GlobalColor colour;
        unsigned func;
        float ref;
    };
    static constexpr sPass passes[3] = {
        {Qt::darkGray, GL_ALWAYS, 1.0f}, {Qt::black, GL_EQUAL, 0.0f}, {Qt::white, GL_EQUAL, 1.0f}};
    texture.Bind();
    const sTileCoords c = TileCoords(tileWidth, tileHeight, texture);
    for (const sPass& p : passes) {
        SetEnvColour(QColor(p.colour));
        GL().glAlphaFunc(p.func, p.ref);
        EmitTile(quad, c, 0);
    }
}

void GPUWidget::EndAlphaLevels()
{
    GLFunctions& gl = GL();
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDisable(GL_TEXTURE_2D);
    gl.glAlphaFunc(GL_GREATER, 0);
    gl.glDisable(GL_ALPHA_TEST);
}

// --- kinds 5, 6 and 8: a colour (or, with a transparent colour, the
// pattern) laid over the mask ---

bool GPUWidget::BeginOverlay(cTexture* pattern, const QColor& colour, bool byAlpha)
{
    stagePattern_ = pattern;
    stageColour_ = colour;
    const sTexEnvCombine::sArg w = byAlpha ? kTexA : kTexOneMinusA;
    EnableBlendAndAlphaTest();
    if (ColourAlpha(colour) < kMinAlpha) {
        BeginPatternUnit(pattern);
        Combine(GL_REPLACE, kPrevRgb, kUnused, kUnused, GL_REPLACE, w, kUnused).Apply();
    } else {
        BeginSingleUnit();
        Combine(GL_REPLACE, kConstRgb, kUnused, kUnused, GL_MODULATE, w, kConstA).Apply();
        SetEnvColour(colour);
    }
    return true;
}

void GPUWidget::DrawOverlayTile(const sPointF quad[4], sPointF origin, int tileWidth, int tileHeight,
                                cTexture& texture)
{
    texture.Bind();
    sTileCoords c = TileCoords(tileWidth, tileHeight, texture);
    if (ColourAlpha(stageColour_) < kMinAlpha) {
        AddPatternCoords(c, quad, origin, stagePattern_);
        EmitTile(quad, c, 1);
    } else {
        EmitTile(quad, c, 0);
    }
}

void GPUWidget::EndOverlay()
{
    stagePattern_ = nullptr;
    if (ColourAlpha(stageColour_) < kMinAlpha) {
        ResetUnit();
        ActiveUnit(0);
    }
    ResetUnit();
    DisableBlendAndAlphaTest();
}

// --- kind 9: the alpha drawn so that it shows on any background ---

bool GPUWidget::BeginContrastAlpha()
{
    GLFunctions& gl = GL();
    gl.glEnable(GL_ALPHA_TEST);
    gl.glEnable(GL_BLEND);
    BeginSingleUnit();
    Combine(GL_REPLACE, kTexAlpha, kUnused, kUnused, GL_REPLACE, kTexA, kUnused).Apply();
    return true;
}

void GPUWidget::DrawContrastAlphaTile(const sPointF quad[4], sPointF, int tileWidth, int tileHeight,
                                      cTexture& texture)
{
    if (Transparent(texture))
        return;
    texture.Bind();
    const sTileCoords c = TileCoords(tileWidth, tileHeight, texture);
    ContrastPasses([&] { EmitTile(quad, c, 0); });
}

void GPUWidget::EndContrastAlpha()
{
    DisableBlend();
    ResetUnit();
    GL().glDisable(GL_ALPHA_TEST);
}

} // namespace Ilvex::GPU
