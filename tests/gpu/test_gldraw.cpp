// The fixed-function drawing of the GPU widget against the recording GL
// table: a widget shown offscreen gets its context through the fake, and
// every stage and primitive is checked by the calls it makes.

#include "FakeGL.h"
#include "FakeWidgetSupport.h"

#include "cmm/registry/NativeScreen.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidget.h"
#include "gpu/widget/TexEnvCombine.h"

#include <QApplication>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;
using Lines = std::vector<std::string>;

namespace {


// 1/255 as a float. Expected colours are built as byte times k255, for example 51 * k255 = 0.2.
constexpr float k255 = 0.003921569f;

// Holds one widget per test. The recording table gl comes from the base fixture, and the helpers
// below script it, empty it and read it back.
class GLDrawTest : public Ilvex::GPU::Test::FakeWidgetTest {
protected:
    // The widget is a member of this derived class, so without the reset it would outlive the base
    // TearDown and be destroyed only with the fixture object.
    void TearDown() override
    {
        // Must come before the base TearDown, so that whatever the widget does while being
        // destroyed happens with the base fixture still set up.
        widget_.reset();
        FakeWidgetTest::TearDown();
    }

    // Shows a widget and makes its context current; the log starts empty.
    GPUWidget& Widget(int depthBits = 24)
    {
        // The visual the driver hands out, scripted in full.
        Ilvex::GPU::Test::ScriptRgbaVisual(gl, depthBits);
        // emplace adds the entry only when the key is absent. A test that wants a stencil
        // therefore sets StencilSize before calling Widget(), and this line does not turn it back
        // to 0.
        gl.visualConfig.emplace(GLXToken::StencilSize, 0);
        widget_ = std::make_unique<GPUWidget>();
        // The format has to be requested before show(), because the context is expected to exist
        // as soon as the widget is shown.
        widget_->FormatRequest().depthBits = depthBits;
        widget_->resize(256, 256);
        widget_->show();
        // EXPECT instead of ASSERT: gtest's fatal assertions return without a value and do not
        // compile in a function that returns a reference.
        EXPECT_TRUE(widget_->HasContext());
        EXPECT_TRUE(widget_->BeginGPU());
        // Drops the calls made while showing the widget and making its context current, so that
        // tests can compare the whole of gl.calls with what they trigger themselves.
        gl.clear();
        // The reference stays valid until the next Widget() call or TearDown, both of which
        // replace or reset widget_.
        return *widget_;
    }

    // A texture of the given power-of-two size (no pixels uploaded).
    static std::unique_ptr<cTexture> Texture(int w, int h, int format = A8R8G8B8)
    {
        // No pixels are written, so these textures serve tests about coordinates, units and
        // combiner state. Tests that depend on the content use Uploaded() instead.
        auto t = std::make_unique<cTexture>();
        t->Setup(w, h, format, 1, false, 0, 0);
        return t;
    }

    // The numeric records of one function, in order.
    std::vector<std::vector<double>> Records(const std::string& fn) const
    {
        // The argument lists are copied, so the result survives a later gl.clear(). They hold
        // doubles, which is why tests cast an entry back to float before comparing it with a value
        // computed in float.
        std::vector<std::vector<double>> out;
        for (const auto& r : gl.records)
            if (r.fn == fn)
                out.push_back(r.args);
        return out;
    }

    // Empty until Widget() is called; TearDown destroys it.
    std::unique_ptr<GPUWidget> widget_;
};

// A 64 by 64 quad, its corners listed around the edge: top left, top right, bottom right, bottom
// left. A triangle strip needs them as 0, 1, 3, 2, which is the order the vertex checks use.
const sPointF kQuad[4] = {{10, 20}, {74, 20}, {74, 84}, {10, 84}};

// Expected text of one integer glTexEnv call. It goes through FakeGL::Line, so its formatting is
// that of the other expected lines.
std::string Env(unsigned pname, unsigned value)
{
    return FakeGL::Line("glTexEnvi", GL_TEXTURE_ENV, pname, value);
}

// The 17 glTexEnv lines a combiner writes, as they should appear.
Lines CombinerLines(unsigned rgbFn, std::vector<std::pair<unsigned, unsigned>> rgb, unsigned alphaFn,
                    std::vector<std::pair<unsigned, unsigned>> alpha)
{
    // Colour slots the caller does not name are expected to read the previous stage's colour. One
    // given pair therefore leaves slots 1 and 2 as GL_PREVIOUS_ARB with GL_SRC_COLOR. The lists
    // are taken by value, so the padding stays local.
    while (rgb.size() < 3)
        rgb.push_back({GL_PREVIOUS_ARB, GL_SRC_COLOR});
    // The alpha slots are padded the same way, but with GL_SRC_ALPHA as the operand.
    while (alpha.size() < 3)
        alpha.push_back({GL_PREVIOUS_ARB, GL_SRC_ALPHA});
    // The order counts, since the result is compared line by line: mode and colour function (2),
    // three source and operand pairs (6), colour scale (1), alpha function (1), three more pairs
    // (6) and alpha scale (1), which makes 17.
    Lines l{Env(GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB), Env(GL_COMBINE_RGB_ARB, rgbFn)};
    const unsigned src[3] = {GL_SOURCE0_RGB_ARB, GL_SOURCE1_RGB_ARB, GL_SOURCE2_RGB_ARB};
    const unsigned op[3] = {GL_OPERAND0_RGB_ARB, GL_OPERAND1_RGB_ARB, GL_OPERAND2_RGB_ARB};
    // Each source is followed directly by its own operand; the sources are not written as a group.
    for (int i = 0; i < 3; ++i) {
        l.push_back(Env(src[i], rgb[i].first));
        l.push_back(Env(op[i], rgb[i].second));
    }
    // The scales go through glTexEnvf, not glTexEnvi, so a filter that is to catch a whole
    // combiner has to name both functions.
    l.push_back(FakeGL::Line("glTexEnvf", GL_TEXTURE_ENV, GL_RGB_SCALE_ARB, 1.0f));
    l.push_back(Env(GL_COMBINE_ALPHA_ARB, alphaFn));
    const unsigned asrc[3] = {GL_SOURCE0_ALPHA_ARB, GL_SOURCE1_ALPHA_ARB, GL_SOURCE2_ALPHA_ARB};
    const unsigned aop[3] = {GL_OPERAND0_ALPHA_ARB, GL_OPERAND1_ALPHA_ARB, GL_OPERAND2_ALPHA_ARB};
    for (int i = 0; i < 3; ++i) {
        l.push_back(Env(asrc[i], alpha[i].first));
        l.push_back(Env(aop[i], alpha[i].second));
    }
    l.push_back(FakeGL::Line("glTexEnvf", GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f));
    return l;
}

// Joins the parts in the order given into one flat list, so longer expectations can be put
// together from shared pieces.
Lines Concat(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

TEST_F(GLDrawTest, ShownWidgetHasAContextThroughTheFake)
{
    GPUWidget& w = Widget();
    ASSERT_NE(w.CurrentContext(), nullptr);
    // The widget hands out the caps of screen 0 themselves. The contrast test relies on being able
    // to change the extension bits through CurrentCaps().
    EXPECT_EQ(w.CurrentCaps(), GPUCaps::ForScreen(0));
}

// Compares the complete log, so an added, dropped or reordered call in ResetGLState fails the
// test.
TEST_F(GLDrawTest, ResetGLStateOrder)
{
    GPUWidget& w = Widget();
    w.ResetGLState(true);
    // Used before the first unit's block and again after the second one's, because the reset has
    // to leave unit 0 active.
    Lines unit0 = {FakeGL::Line("glActiveTextureARB", GL_TEXTURE0_ARB)};
    // These settings belong to the active texture unit, the texture matrix included, so the same
    // block is expected once after each switch of unit. It leaves the matrix mode on GL_TEXTURE,
    // hence the GL_MODELVIEW call at the very end.
    Lines perUnit = {FakeGL::Line("glDisable", GL_TEXTURE_2D),
                     Env(GL_TEXTURE_ENV_MODE, GL_REPLACE),
                     FakeGL::Line("glMatrixMode", GL_TEXTURE),
                     FakeGL::Line("glLoadIdentity"),
                     FakeGL::Line("glDisable", GL_TEXTURE_GEN_S),
                     FakeGL::Line("glDisable", GL_TEXTURE_GEN_T),
                     FakeGL::Line("glDisable", GL_TEXTURE_GEN_R),
                     FakeGL::Line("glDisable", GL_TEXTURE_GEN_Q)};
    // The general state comes first, then unit 0, unit 1, the return to unit 0, and last the white
    // colour and the model-view matrix. The values set here, such as GL_GREATER 0 for the alpha
    // test and GL_ONE, GL_ZERO for blending, are the ones the stages return to in End.
    const Lines expected = Concat({{
        FakeGL::Line("glClearDepth", 1.0),
        FakeGL::Line("glClearStencil", 0),
        FakeGL::Line("glDisable", GL_CULL_FACE),
        FakeGL::Line("glShadeModel", GL_FLAT),
        FakeGL::Line("glDisable", GL_COLOR_MATERIAL),
        FakeGL::Line("glDisable", GL_LIGHTING),
        FakeGL::Line("glPolygonMode", GL_FRONT, GL_FILL),
        FakeGL::Line("glColorMask", 1, 1, 1, 1),
        FakeGL::Line("glDisable", GL_STENCIL_TEST),
        FakeGL::Line("glDisable", GL_DEPTH_TEST),
        FakeGL::Line("glDepthMask", 0),
        FakeGL::Line("glDepthFunc", GL_LEQUAL),
        FakeGL::Line("glDepthRange", 0.0, 1.0),
        FakeGL::Line("glDisable", GL_ALPHA_TEST),
        FakeGL::Line("glAlphaFunc", GL_GREATER, 0.0f),
        FakeGL::Line("glDisable", GL_BLEND),
        FakeGL::Line("glBlendFunc", GL_ONE, GL_ZERO),
        FakeGL::Line("glMatrixMode", GL_PROJECTION),
        FakeGL::Line("glLoadIdentity"),
        FakeGL::Line("glMatrixMode", GL_MODELVIEW),
        FakeGL::Line("glLoadIdentity"),
        FakeGL::Line("glDisableClientState", GL_TEXTURE_COORD_ARRAY),
    }, unit0, perUnit, {FakeGL::Line("glActiveTextureARB", GL_TEXTURE1_ARB)}, perUnit, unit0,
        {FakeGL::Line("glColor4f", 1.0f, 1.0f, 1.0f, 1.0f), FakeGL::Line("glMatrixMode", GL_MODELVIEW)}});
    EXPECT_EQ(gl.calls, expected);
}

// Each slot gets a different source and operand, so a swapped slot or a colour value written to an
// alpha slot shows up in the comparison.
TEST_F(GLDrawTest, CombinerApplyOrderAndAlphaOperandMapping)
{
    Widget();
    sTexEnvCombine c;
    c.rgbFunction = GL_INTERPOLATE_ARB;
    c.rgbSource[0] = {GL_TEXTURE, GL_SRC_COLOR};
    c.rgbSource[1] = {GL_CONSTANT_ARB, GL_ONE_MINUS_SRC_COLOR};
    // An alpha operand is legal in a colour slot and has to come out unchanged; only the alpha
    // slots are converted.
    c.rgbSource[2] = {GL_TEXTURE, GL_SRC_ALPHA};
    c.alphaFunction = GL_MODULATE;
    // Colour operands become their alpha counterparts; alpha ones pass.
    c.alphaSource[0] = {GL_TEXTURE, GL_SRC_COLOR};
    c.alphaSource[1] = {GL_CONSTANT_ARB, GL_ONE_MINUS_SRC_COLOR};
    c.alphaSource[2] = {GL_PREVIOUS_ARB, GL_ONE_MINUS_SRC_ALPHA};
    c.Apply();
    // In the alpha half GL_SRC_COLOR has become GL_SRC_ALPHA and GL_ONE_MINUS_SRC_COLOR has become
    // GL_ONE_MINUS_SRC_ALPHA. OpenGL accepts only the alpha forms as alpha operands.
    EXPECT_EQ(gl.calls, CombinerLines(GL_INTERPOLATE_ARB,
                                      {{GL_TEXTURE, GL_SRC_COLOR},
                                       {GL_CONSTANT_ARB, GL_ONE_MINUS_SRC_COLOR},
                                       {GL_TEXTURE, GL_SRC_ALPHA}},
                                      GL_MODULATE,
                                      {{GL_TEXTURE, GL_SRC_ALPHA},
                                       {GL_CONSTANT_ARB, GL_ONE_MINUS_SRC_ALPHA},
                                       {GL_PREVIOUS_ARB, GL_ONE_MINUS_SRC_ALPHA}}));
}

TEST_F(GLDrawTest, DefaultCombinerLeavesUnusedSlotsOnPrevious)
{
    Widget();
    // With empty lists CombinerLines pads all six slots, so this fixes the defaults: GL_REPLACE
    // for both functions and the previous stage in each slot.
    sTexEnvCombine().Apply();
    EXPECT_EQ(gl.calls, CombinerLines(GL_REPLACE, {}, GL_REPLACE, {}));
}

// Tile coordinates sit 0.033 texel before each pixel, on the tile's unit;
// the pattern's repeat from the origin, with the same shift.
TEST_F(GLDrawTest, TileAndPatternCoordinatesAreShiftedByAFractionOfATexel)
{
    // Width and height differ in both textures, and the origin is not zero, so mixed-up axes or an
    // ignored origin change the expected numbers.
    GPUWidget& w = Widget();
    auto pattern = Texture(16, 8);
    auto tile = Texture(128, 256);
    // The formulas below divide by 128 and 256, so the texture must really have the size that was
    // asked for.
    ASSERT_EQ(tile->Width(), 128);
    ASSERT_EQ(tile->Height(), 256);
    ASSERT_TRUE(w.BeginImageOverPattern(pattern.get()));
    // Removes the calls of Begin, leaving those of the tile alone.
    gl.clear();
    const sPointF origin{3, 5};
    // Only 100 by 200 texels of the 128 by 256 tile are in use, so the far coordinates must end at
    // the used part and not at 1.
    w.DrawImageOverPatternTile(kQuad, origin, 100, 200, *tile);

    // Used size over texture size, less the shift: s runs from -0.00026 to 99.967 / 128 = 0.78099.
    // The shift is applied at both ends, so it moves the image without scaling it.
    const float s0 = -0.033f / 128, s1 = (100 - 0.033f) / 128;
    const float t0 = -0.033f / 256, t1 = (200 - 0.033f) / 256;
    // The pattern coordinate is the distance from the origin in pattern widths. For x = 10 it is 7
    // / 16 = 0.4375, less 0.033 / 16, which gives 0.43544; for x = 74 it is 4.43544, so the
    // pattern repeats four times across the 64 pixels.
    auto pu = [&](float x) { return std::fmod((x - origin.x) / 16.0f, 16.0f) - 0.033f / 16.0f; };
    auto pv = [&](float y) { return std::fmod((y - origin.y) / 8.0f, 8.0f) - 0.033f / 8.0f; };
    const float u0 = pu(kQuad[0].x), u1 = pu(kQuad[2].x), v0 = pv(kQuad[0].y), v1 = pv(kQuad[2].y);

    const auto coords = Records("glMultiTexCoord2fARB");
    const auto vertices = Records("glVertex2f");
    // Two coordinates for each of the four vertices. The sizes are asserted because the loop
    // indexes both lists without further checks.
    ASSERT_EQ(coords.size(), 8u);
    ASSERT_EQ(vertices.size(), 4u);
    // Maps the position in the strip to the corner of kQuad: top left, top right, bottom left,
    // bottom right.
    const int order[4] = {0, 1, 3, 2};
    // Already in strip order: s alternates between left and right, t stays at the top for two
    // vertices and then at the bottom for two.
    const float s[4] = {s0, s1, s0, s1}, t[4] = {t0, t0, t1, t1};
    const float u[4] = {u0, u1, u0, u1}, v[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Records 2i and 2i + 1 belong to vertex i, the pattern's on unit 0 first and the tile's
        // on unit 1 second.
        EXPECT_EQ(coords[2 * i][0], double(GL_TEXTURE0_ARB));
        // An exact comparison, so the formulas above have to round in float just as the drawing
        // code does. Rearranging them can break the test without any change in behaviour.
        EXPECT_EQ(float(coords[2 * i][1]), u[i]);
        EXPECT_EQ(float(coords[2 * i][2]), v[i]);
        EXPECT_EQ(coords[2 * i + 1][0], double(GL_TEXTURE1_ARB));
        EXPECT_EQ(float(coords[2 * i + 1][1]), s[i]);
        EXPECT_EQ(float(coords[2 * i + 1][2]), t[i]);
        EXPECT_EQ(float(vertices[i][0]), kQuad[order[i]].x);
        EXPECT_EQ(float(vertices[i][1]), kQuad[order[i]].y);
    }
    // Both textures are applied in a single pass, so there is exactly one strip.
    EXPECT_EQ(gl.only({"glBegin", "glEnd"}), (Lines{FakeGL::Line("glBegin", GL_TRIANGLE_STRIP), "glEnd"}));
    w.EndImageOverPattern();
}

// One stage per kind: what Begin says, which units it sets up with which
// combiner and env colour, and what End restores.
struct sStageCase {
    // Only used to label failures through SCOPED_TRACE.
    const char* name;
    // Receives the pattern texture in every case; the stages that use no pattern ignore it. The
    // result must be true, since StageSetupsPerKind asserts it before it looks at the log.
    std::function<bool(GPUWidget&, cTexture*)> begin;
    std::function<void(GPUWidget&)> end;
    Lines setup;   // glEnable/glDisable/glBlendFunc/glActiveTextureARB/glTexEnv*/glAlphaFunc of Begin
    Lines restore; // the same calls plus glBindTexture of End
};

// The full combiner that passes colour and alpha of the unit's own texture through unchanged. It
// is the first unit's setup in all pattern stages and the whole setup of an opaque image.
const Lines kReplaceTex = CombinerLines(GL_REPLACE, {{GL_TEXTURE, GL_SRC_COLOR}}, GL_REPLACE,
                                        {{GL_TEXTURE, GL_SRC_ALPHA}});
const std::string kUnit0 = FakeGL::Line("glActiveTextureARB", GL_TEXTURE0_ARB);
const std::string kUnit1 = FakeGL::Line("glActiveTextureARB", GL_TEXTURE1_ARB);
const std::string kTex2D = FakeGL::Line("glEnable", GL_TEXTURE_2D);
const std::string kNoTex2D = FakeGL::Line("glDisable", GL_TEXTURE_2D);
const std::string kUnbind = FakeGL::Line("glBindTexture", GL_TEXTURE_2D, 0);
const std::string kModeReplace = Env(GL_TEXTURE_ENV_MODE, GL_REPLACE);
// The glAlphaFunc call is missing on purpose: the comparison set by ResetGLState, greater than 0,
// still holds, so fragments with alpha 0 are dropped.
const Lines kBlend = {FakeGL::Line("glEnable", GL_BLEND), FakeGL::Line("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                      FakeGL::Line("glEnable", GL_ALPHA_TEST)};
// Undoes kBlend and also puts the blend function back to GL_ONE, GL_ZERO, the value of the general
// reset.
const Lines kNoBlend = {FakeGL::Line("glDisable", GL_BLEND), FakeGL::Line("glBlendFunc", GL_ONE, GL_ZERO),
                        FakeGL::Line("glDisable", GL_ALPHA_TEST)};
// Starts without a unit switch because a pattern stage leaves unit 1 active. It is cleaned first,
// then unit 0, which stays active afterwards. The constants used here must be defined above this
// line, since objects of one source file are initialised in order.
const Lines kEndPattern = {kModeReplace, kUnbind, kNoTex2D, kUnit0, kModeReplace, kUnbind, kNoTex2D};

// The components are expected in the range 0 to 1, so byte colours are multiplied by k255 first.
std::string EnvColour(float r, float g, float b, float a)
{
    return FakeGL::Line("glTexEnvfv", GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, r, g, b, a);
}

// The overlay rows show two choices. A colour with alpha 0 selects the pattern on two units, any
// other colour in the table is drawn as a constant on one unit. The last argument selects the
// operand on the tile's alpha: false takes GL_ONE_MINUS_SRC_ALPHA, true takes GL_SRC_ALPHA.
std::vector<sStageCase> StageCases()
{
    using P = std::vector<std::pair<unsigned, unsigned>>;
    const float g = 128 * k255;
    (void)g;
    // Opacity picks the combiner. An image at 0.999995 counts as opaque and needs no env colour,
    // while 0.99999 itself does not and takes the constant. With A8R8G8B8 the constant multiplies
    // the texture's alpha; X8R8G8B8 has none to use, so the constant replaces it. The alpha gray
    // and alpha levels stages do not reset the env mode in End, so the next Begin has to write a
    // full combiner, as each setup here does.
    return {
        {"kind0", [](GPUWidget& w, cTexture* p) { return w.BeginImageOverPattern(p); },
         [](GPUWidget& w) { w.EndImageOverPattern(); },
         Concat({{kUnit0, kTex2D}, kReplaceTex, {kUnit1, kTex2D},
                 CombinerLines(GL_INTERPOLATE_ARB,
                               P{{GL_TEXTURE, GL_SRC_COLOR}, {GL_PREVIOUS_ARB, GL_SRC_COLOR}, {GL_TEXTURE, GL_SRC_ALPHA}},
                               GL_REPLACE, P{{GL_PREVIOUS_ARB, GL_SRC_ALPHA}})}),
         kEndPattern},
        {"kind1 opaque", [](GPUWidget& w, cTexture* p) { return w.BeginPatternByAlpha(p, 1.0f); },
         [](GPUWidget& w) { w.EndPatternByAlpha(); },
         Concat({kBlend, {kUnit0, kTex2D}, kReplaceTex, {kUnit1, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_PREVIOUS_ARB, GL_SRC_COLOR}}, GL_REPLACE, P{{GL_TEXTURE, GL_SRC_ALPHA}})}),
         Concat({kEndPattern, kNoBlend})},
        {"kind1 0.999", [](GPUWidget& w, cTexture* p) { return w.BeginPatternByAlpha(p, 0.999f); },
         [](GPUWidget& w) { w.EndPatternByAlpha(); },
         Concat({kBlend, {kUnit0, kTex2D}, kReplaceTex, {kUnit1, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_PREVIOUS_ARB, GL_SRC_COLOR}}, GL_MODULATE,
                               P{{GL_TEXTURE, GL_SRC_ALPHA}, {GL_CONSTANT_ARB, GL_SRC_ALPHA}}),
                 {EnvColour(1, 1, 1, 0.999f)}}),
         Concat({kEndPattern, kNoBlend})},
        {"kind2 above 0.99999", [](GPUWidget& w, cTexture*) { return w.BeginImage(A8R8G8B8, 0.999995f); },
         [](GPUWidget& w) { w.EndImage(); },
         Concat({kBlend, {kUnit0, kTex2D}, kReplaceTex}), Concat({{kModeReplace, kUnbind, kNoTex2D}, kNoBlend})},
        {"kind2 0.5 with alpha", [](GPUWidget& w, cTexture*) { return w.BeginImage(A8R8G8B8, 0.5f); },
         [](GPUWidget& w) { w.EndImage(); },
         Concat({kBlend, {kUnit0, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_TEXTURE, GL_SRC_COLOR}}, GL_MODULATE,
                               P{{GL_TEXTURE, GL_SRC_ALPHA}, {GL_CONSTANT_ARB, GL_SRC_ALPHA}}),
                 {EnvColour(1, 1, 1, 0.5f)}}),
         Concat({{kModeReplace, kUnbind, kNoTex2D}, kNoBlend})},
        {"kind2 0.99999 without alpha", [](GPUWidget& w, cTexture*) { return w.BeginImage(X8R8G8B8, 0.99999f); },
         [](GPUWidget& w) { w.EndImage(); },
         Concat({kBlend, {kUnit0, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_TEXTURE, GL_SRC_COLOR}}, GL_REPLACE, P{{GL_CONSTANT_ARB, GL_SRC_ALPHA}}),
                 {EnvColour(1, 1, 1, 0.99999f)}}),
         Concat({{kModeReplace, kUnbind, kNoTex2D}, kNoBlend})},
        {"kind3", [](GPUWidget& w, cTexture*) { return w.BeginAlphaGray(); }, [](GPUWidget& w) { w.EndAlphaGray(); },
         Concat({{kUnit0, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_TEXTURE, GL_SRC_ALPHA}}, GL_REPLACE, P{{GL_CONSTANT_ARB, GL_SRC_ALPHA}}),
                 {EnvColour(1, 1, 1, 1)}}),
         {kUnbind, kNoTex2D}},
        {"kind4", [](GPUWidget& w, cTexture*) { return w.BeginAlphaLevels(); },
         [](GPUWidget& w) { w.EndAlphaLevels(); },
         Concat({{FakeGL::Line("glEnable", GL_ALPHA_TEST), kUnit0, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_CONSTANT_ARB, GL_SRC_COLOR}}, GL_REPLACE, P{{GL_TEXTURE, GL_SRC_ALPHA}})}),
         {kUnbind, kNoTex2D, FakeGL::Line("glAlphaFunc", GL_GREATER, 0.0f), FakeGL::Line("glDisable", GL_ALPHA_TEST)}},
        {"kind5 colour", [](GPUWidget& w, cTexture* p) { return w.BeginOverlay(p, QColor(255, 0, 51, 102), false); },
         [](GPUWidget& w) { w.EndOverlay(); },
         Concat({kBlend, {kUnit0, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_CONSTANT_ARB, GL_SRC_COLOR}}, GL_MODULATE,
                               P{{GL_TEXTURE, GL_ONE_MINUS_SRC_ALPHA}, {GL_CONSTANT_ARB, GL_SRC_ALPHA}}),
                 {EnvColour(1, 0, 51 * k255, 102 * k255)}}),
         Concat({{kModeReplace, kUnbind, kNoTex2D}, kNoBlend})},
        {"kind6 colour", [](GPUWidget& w, cTexture* p) { return w.BeginOverlay(p, QColor(0, 255, 0), true); },
         [](GPUWidget& w) { w.EndOverlay(); },
         Concat({kBlend, {kUnit0, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_CONSTANT_ARB, GL_SRC_COLOR}}, GL_MODULATE,
                               P{{GL_TEXTURE, GL_SRC_ALPHA}, {GL_CONSTANT_ARB, GL_SRC_ALPHA}}),
                 {EnvColour(0, 1, 0, 1)}}),
         Concat({{kModeReplace, kUnbind, kNoTex2D}, kNoBlend})},
        {"kind5 pattern", [](GPUWidget& w, cTexture* p) { return w.BeginOverlay(p, QColor(255, 0, 0, 0), false); },
         [](GPUWidget& w) { w.EndOverlay(); },
         Concat({kBlend, {kUnit0, kTex2D}, kReplaceTex, {kUnit1, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_PREVIOUS_ARB, GL_SRC_COLOR}}, GL_REPLACE,
                               P{{GL_TEXTURE, GL_ONE_MINUS_SRC_ALPHA}})}),
         Concat({kEndPattern, kNoBlend})},
        {"kind8 pattern", [](GPUWidget& w, cTexture* p) { return w.BeginOverlay(p, QColor(0, 0, 0, 0), true); },
         [](GPUWidget& w) { w.EndOverlay(); },
         Concat({kBlend, {kUnit0, kTex2D}, kReplaceTex, {kUnit1, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_PREVIOUS_ARB, GL_SRC_COLOR}}, GL_REPLACE, P{{GL_TEXTURE, GL_SRC_ALPHA}})}),
         Concat({kEndPattern, kNoBlend})},
        {"kind9", [](GPUWidget& w, cTexture*) { return w.BeginContrastAlpha(); },
         [](GPUWidget& w) { w.EndContrastAlpha(); },
         Concat({{FakeGL::Line("glEnable", GL_ALPHA_TEST), FakeGL::Line("glEnable", GL_BLEND), kUnit0, kTex2D},
                 CombinerLines(GL_REPLACE, P{{GL_TEXTURE, GL_SRC_ALPHA}}, GL_REPLACE, P{{GL_TEXTURE, GL_SRC_ALPHA}})}),
         {FakeGL::Line("glDisable", GL_BLEND), FakeGL::Line("glBlendFunc", GL_ONE, GL_ZERO), kModeReplace, kUnbind,
          kNoTex2D, FakeGL::Line("glDisable", GL_ALPHA_TEST)}},
    };
}

// The names that gl.only() keeps. glBindTexture is left out, so the setup lists contain no binds;
// the restore half adds it.
const Lines kStateCalls = {"glEnable", "glDisable", "glBlendFunc", "glActiveTextureARB", "glTexEnvi", "glTexEnvf",
                           "glTexEnvfv", "glAlphaFunc"};

TEST_F(GLDrawTest, StageSetupsPerKind)
{
    // One widget runs through all cases, so each stage starts from the state that the End before
    // it left behind.
    GPUWidget& w = Widget();
    auto pattern = Texture(8, 8);
    Lines restoreCalls = kStateCalls;
    restoreCalls.push_back("glBindTexture");
    for (const sStageCase& c : StageCases()) {
        SCOPED_TRACE(c.name);
        gl.clear();
        ASSERT_TRUE(c.begin(w, pattern.get()));
        EXPECT_EQ(gl.only(kStateCalls), c.setup);
        // Separates the two halves: without it the calls of Begin would also turn up in the
        // restore comparison.
        gl.clear();
        c.end(w);
        EXPECT_EQ(gl.only(restoreCalls), c.restore);
    }
}

TEST_F(GLDrawTest, OpacityBelowTheLimitDrawsNothing)
{
    GPUWidget& w = Widget();
    auto pattern = Texture(8, 8);
    // Zero and negative opacity are refused alike.
    EXPECT_FALSE(w.BeginPatternByAlpha(pattern.get(), 0.0f));
    EXPECT_FALSE(w.BeginPatternByAlpha(pattern.get(), -3.0f));
    // Just under the limit of 0.00001; 0.00002 further down is just over it and is drawn.
    EXPECT_FALSE(w.BeginImage(A8R8G8B8, 0.000009f));
    // A refused Begin must not have touched any GL state, because the caller gets false and makes
    // no matching End call.
    EXPECT_TRUE(gl.calls.empty());
    // Above 1 clamps to opaque.
    ASSERT_TRUE(w.BeginPatternByAlpha(pattern.get(), 7.0f));
    // An opaque pattern stage takes its alpha from the tile alone, so the missing env colour shows
    // that 7.0 was treated as 1.
    EXPECT_EQ(gl.count("glTexEnvfv"), 0);
    w.EndPatternByAlpha();
    gl.clear();
    ASSERT_TRUE(w.BeginImage(A8R8G8B8, 0.00002f));
    // The small opacity reaches the constant unchanged; it is not rounded up to the limit or down
    // to 0.
    EXPECT_EQ(gl.only({"glTexEnvfv"}), (Lines{EnvColour(1, 1, 1, 0.00002f)}));
    w.EndImage();
}

// The combiner of this stage takes its colour from the constant and its alpha from the tile, so
// each pass paints one colour where the alpha test lets it through.
TEST_F(GLDrawTest, AlphaLevelsDrawThreePassesPerTile)
{
    GPUWidget& w = Widget();
    auto tile = Texture(64, 64);
    ASSERT_TRUE(w.BeginAlphaLevels());
    gl.clear();
    w.DrawAlphaLevelsTile(kQuad, {0, 0}, 64, 64, *tile);
    // The middle grey, about 0.50196.
    const float g = 128 * k255;
    // Grey goes everywhere first, then black where alpha is exactly 0, then white where it is
    // exactly 1. A texel with alpha 0.5 passes only the first and stays grey. The grey pass has to
    // come first, since it would paint over the other two.
    EXPECT_EQ(gl.only({"glTexEnvfv", "glAlphaFunc", "glBegin"}),
              (Lines{EnvColour(g, g, g, 1), FakeGL::Line("glAlphaFunc", GL_ALWAYS, 1.0f),
                     FakeGL::Line("glBegin", GL_TRIANGLE_STRIP), EnvColour(0, 0, 0, 1),
                     FakeGL::Line("glAlphaFunc", GL_EQUAL, 0.0f), FakeGL::Line("glBegin", GL_TRIANGLE_STRIP),
                     EnvColour(1, 1, 1, 1), FakeGL::Line("glAlphaFunc", GL_EQUAL, 1.0f),
                     FakeGL::Line("glBegin", GL_TRIANGLE_STRIP)}));
    w.EndAlphaLevels();
}

TEST_F(GLDrawTest, ContrastPassesWithAndWithoutBlendSquare)
{
    // One set of extensions with the number of strips and the blend functions it leads to.
    struct sCase {
        std::uint32_t extra;
        int strips;
        Lines blend;
    };
    // For a source of 1 and a target of 0.4, the first function doubles it to 0.8, the second
    // squares that to 0.64 and the third inverts it to 0.36. GL_DST_COLOR as the factor of the
    // target is what NV_blend_square permits, so these passes depend on it.
    Lines square = {FakeGL::Line("glBlendFunc", GL_DST_COLOR, GL_ONE), FakeGL::Line("glBlendFunc", GL_ZERO, GL_DST_COLOR),
                    FakeGL::Line("glBlendFunc", GL_ONE_MINUS_DST_COLOR, GL_ZERO)};
    // With the extension ten strips share the three blend functions, so some are drawn several
    // times without a new glBlendFunc call. Without it only the plain inversion is left.
    const sCase cases[] = {{GPUCaps::NV_blend_square, 10, square},
                           {0, 1, {FakeGL::Line("glBlendFunc", GL_ONE_MINUS_DST_COLOR, GL_ZERO)}}};
    GPUWidget& w = Widget();
    auto tile = Texture(64, 64);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.strips);
        // Written into the caps that the widget reads, so one widget covers both cases. The
        // assignment replaces the whole set, which is why multitexture and combine are listed
        // again.
        w.CurrentCaps()->extensions = GPUCaps::ARB_multitexture | GPUCaps::ARB_texture_env_combine | c.extra;
        ASSERT_TRUE(w.BeginContrastAlpha());
        gl.clear();
        w.DrawContrastAlphaTile(kQuad, {0, 0}, 64, 64, *tile);
        EXPECT_EQ(gl.count("glBegin"), c.strips);
        // The tile routine does not put the blend function back; EndContrastAlpha does that.
        EXPECT_EQ(gl.only({"glBlendFunc"}), c.blend);
        w.EndContrastAlpha();

        gl.clear();
        const sPointF pts[2] = {{1, 2}, {3, 4}};
        // Needs no Begin or End around it, so the expectation differs from the tile's by the final
        // return to GL_ONE, GL_ZERO.
        w.DrawInvertedPoints(pts, 2);
        EXPECT_EQ(gl.count("glBegin"), c.strips);
        Lines expected = c.blend;
        expected.push_back(FakeGL::Line("glBlendFunc", GL_ONE, GL_ZERO));
        EXPECT_EQ(gl.only({"glBlendFunc"}), expected);

        gl.clear();
        // The stipple 0xFFFF is a solid line, so only the blend passes matter here. The argument
        // true asks for one connected strip.
        w.DrawInvertedLines(pts, 2, true, 0xFFFF, 2.0f);
        EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_LINE_STRIP)), c.strips);
        EXPECT_EQ(gl.only({"glBlendFunc"}), expected);
    }
}

// The low 16 bits are the line pattern and the bits above them the repeat factor, so 0x70F0F means
// the pattern 0x0F0F with factor 7.
TEST_F(GLDrawTest, StippleDecoding)
{
    struct sCase {
        int stipple;
        bool draws;
        Lines stippleCalls;
    };
    const std::string enable = FakeGL::Line("glEnable", GL_LINE_STIPPLE);
    const std::string disable = FakeGL::Line("glDisable", GL_LINE_STIPPLE);
    // An empty pattern draws nothing, whatever its factor (0x50000). A full one is solid and needs
    // no stipple, even with factor 3 (0x3FFFF). Factor 0 is passed on as 1 (0x00F0F), and the
    // oversized 0x1FF comes out as 255. Every line that is drawn ends by disabling the stipple.
    const sCase cases[] = {
        {0, false, {}},
        {0x50000, false, {}},
        {0xFFFF, true, {disable}},
        {0x3FFFF, true, {disable}},
        {0x00F0F, true, {enable, FakeGL::Line("glLineStipple", 1, 0xF0F), disable}},
        {0x70F0F, true, {enable, FakeGL::Line("glLineStipple", 7, 0xF0F), disable}},
        {0x1FF00AA, true, {enable, FakeGL::Line("glLineStipple", 255, 0xAA), disable}},
    };
    GPUWidget& w = Widget();
    const sPointF pts[2] = {{1, 2}, {30, 40}};
    const Lines filter = {"glEnable", "glDisable", "glLineStipple"};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.stipple);
        gl.clear();
        // An opaque colour keeps the blending calls out of the filtered list, leaving only the
        // stipple's.
        w.DrawLines(pts, 2, false, QColor(Qt::red), c.stipple, 3.0f);
        EXPECT_EQ(gl.count("glBegin"), c.draws ? 1 : 0);
        EXPECT_EQ(gl.only(filter), c.stippleCalls);
        // The width is set for the line and put back to 1 afterwards.
        if (c.draws) {
            EXPECT_EQ(gl.only({"glLineWidth"}),
                      (Lines{FakeGL::Line("glLineWidth", 3.0f), FakeGL::Line("glLineWidth", 1.0f)}));
        } else {
            // A line with an empty pattern must return before it changes the width or any other
            // state.
            EXPECT_TRUE(gl.calls.empty());
        }

        gl.clear();
        w.DrawInvertedLines(pts, 2, false, c.stipple, 3.0f);
        EXPECT_EQ(gl.count("glBegin"), c.draws ? 1 : 0);
        Lines inverted = {};
        if (c.draws) {
            inverted = c.stippleCalls;
            // Inverted lines blend in addition, and blending is switched on and off between the
            // stipple setup and the final disable. Inserting before the last element places the
            // pair there; for 0xFFFF the result is blend on, blend off, stipple off. It needs a
            // non-empty list, which the check on draws ensures.
            inverted.insert(inverted.end() - 1, {FakeGL::Line("glEnable", GL_BLEND), FakeGL::Line("glDisable", GL_BLEND)});
        }
        EXPECT_EQ(gl.only(filter), inverted);
    }
}

TEST_F(GLDrawTest, PointsAndLinesAtPixelCentresWithBlendingOnlyWhenTranslucent)
{
    GPUWidget& w = Widget();
    const sPointF pts[2] = {{1, 2}, {30, 40}};
    w.DrawPoints(pts, 2, QColor(255, 0, 0));
    // Vertices are moved by 0.375 in both directions, so (1, 2) becomes (1.375, 2.375). The whole
    // log is compared, which also shows that an opaque colour causes no blending calls.
    EXPECT_EQ(gl.calls, (Lines{FakeGL::Line("glColor4f", 1.0f, 0.0f, 0.0f, 1.0f), FakeGL::Line("glBegin", GL_POINTS),
                               FakeGL::Line("glVertex2f", 1.375f, 2.375f), FakeGL::Line("glVertex2f", 30.375f, 40.375f),
                               "glEnd"}));
    gl.clear();
    w.DrawLines(pts, 2, true, QColor(0, 0, 255, 128), 0xFFFF, 1.0f);
    // With alpha 128 the blending calls enclose the line, and the stipple is disabled before they
    // are undone.
    EXPECT_EQ(gl.only({"glEnable", "glDisable", "glBlendFunc", "glBegin"}),
              Concat({kBlend, {FakeGL::Line("glBegin", GL_LINE_STRIP), FakeGL::Line("glDisable", GL_LINE_STIPPLE)},
                      kNoBlend}));
}

// QColor keeps alpha in 1/65535 steps: only alpha 0 is below the limit.
TEST_F(GLDrawTest, TransparentColoursDrawNothingAndTheSmallestAlphaBlends)
{
    GPUWidget& w = Widget();
    const sPointF quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QColor clear(Qt::red);
    clear.setAlpha(0);
    QColor faint(Qt::red);
    // One step is 1 / 65535 = 0.0000153, just over the opacity limit of 0.00001.
    faint.setAlphaF(1.0 / 65535);
    // Makes sure the alpha was not rounded to 0; otherwise the second half would test the
    // transparent case again.
    ASSERT_GT(faint.alphaF(), 0.0);
    // The four primitives that take a colour, behind one signature, so that the same two checks
    // run on each.
    const std::vector<std::function<void(const QColor&)>> draws = {
        [&](const QColor& c) { w.DrawPoints(quad, 4, c); },
        [&](const QColor& c) { w.DrawLines(quad, 4, true, c, 0xFFFF, 1); },
        [&](const QColor& c) { w.FillQuad(quad, c); },
        [&](const QColor& c) { w.FillFan({5, 5}, quad, 4, c); },
    };
    for (std::size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        gl.clear();
        draws[i](clear);
        // Not even a glColor4f call is allowed for a transparent colour.
        EXPECT_TRUE(gl.calls.empty());
        gl.clear();
        draws[i](faint);
        EXPECT_EQ(gl.count("glBegin"), 1);
        EXPECT_EQ(gl.count(FakeGL::Line("glEnable", GL_BLEND)), 1);
        // Exactly one disable each shows that blending was both set up and taken back by the
        // primitive itself.
        EXPECT_EQ(gl.count(FakeGL::Line("glDisable", GL_ALPHA_TEST)), 1);
    }
}

TEST_F(GLDrawTest, PatternLineTextureMatrixFollowsTheTick)
{
    struct sCase {
        std::uint64_t tick;
        float shift;
    };
    // The shift is minus the fraction of a 10000 tick period that has passed. 5000 gives -0.5,
    // 10000 starts again at 0, and 12500 leaves 2500, which gives -0.25.
    const sCase cases[] = {{0, 0.0f}, {5000, -0.5f}, {10000, 0.0f}, {12500, -0.25f}};
    GPUWidget& w = Widget();
    auto pattern = Texture(16, 4);
    // With the 16 by 4 pattern, (8, 2) becomes the coordinate (0.5, 0.5) and (40, 6) becomes (2.5,
    // 1.5). The movement is in the texture matrix alone, so the coordinates do not depend on the
    // tick.
    const sPointF pts[2] = {{8, 2}, {40, 6}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.tick);
        gl.clear();
        w.SetAnimationTick(c.tick);
        w.DrawPatternLines(pts, 2, false, *pattern, QColor(Qt::white));
        const auto tr = Records("glTranslatef");
        ASSERT_EQ(tr.size(), 1u);
        EXPECT_EQ(float(tr[0][0]), c.shift);
        EXPECT_EQ(tr[0][1], 0.0);
        EXPECT_EQ(tr[0][2], 0.0);
        // The translation (its sign of zero aside) sits between the first
        // identity and the return to the model-view matrix.
        Lines order = gl.only({"glMatrixMode", "glLoadIdentity", "glTranslatef"});
        // Asserted because element 2 is read and replaced next. The seven are the shift, set
        // between two matrix mode calls, and the later reset of the texture matrix to identity.
        ASSERT_EQ(order.size(), 7u);
        EXPECT_EQ(order[2].rfind("glTranslatef", 0), 0u);
        // Only the name is kept, since a shift of 0 may be logged as 0 or -0; the value was
        // already checked through the records.
        order[2] = "glTranslatef";
        EXPECT_EQ(order,
                  (Lines{FakeGL::Line("glMatrixMode", GL_TEXTURE), "glLoadIdentity",
                         "glTranslatef", FakeGL::Line("glMatrixMode", GL_MODELVIEW),
                         FakeGL::Line("glMatrixMode", GL_TEXTURE), "glLoadIdentity",
                         FakeGL::Line("glMatrixMode", GL_MODELVIEW)}));
    }
    // Coordinates in pattern texels, vertices at pixel centres.
    EXPECT_EQ(gl.only({"glMultiTexCoord2fARB", "glVertex2f"}),
              (Lines{FakeGL::Line("glMultiTexCoord2fARB", GL_TEXTURE0_ARB, 0.5f, 0.5f),
                     FakeGL::Line("glVertex2f", 8.375f, 2.375f),
                     FakeGL::Line("glMultiTexCoord2fARB", GL_TEXTURE0_ARB, 2.5f, 1.5f),
                     FakeGL::Line("glVertex2f", 40.375f, 6.375f)}));
    // Neither blending, width nor stipple are touched.
    EXPECT_EQ(gl.count("glBlendFunc") + gl.count("glLineWidth") + gl.count("glLineStipple"), 0);
}

TEST_F(GLDrawTest, PatternLinesTintOnlyWithAColourThatIsNeitherWhiteNorBlack)
{
    GPUWidget& w = Widget();
    auto pattern = Texture(16, 4);
    const sPointF pts[2] = {{8, 2}, {40, 6}};
    // Multiplying by white would change nothing and by black would blot out the pattern, so both
    // colours draw the pattern as it is.
    for (QColor plain : {QColor(Qt::white), QColor(Qt::black)}) {
        gl.clear();
        w.DrawPatternLines(pts, 2, true, *pattern, plain);
        EXPECT_EQ(gl.count("glTexEnvfv"), 0);
        EXPECT_EQ(gl.count(Env(GL_COMBINE_RGB_ARB, GL_REPLACE)), 1);
    }
    gl.clear();
    w.DrawPatternLines(pts, 2, true, *pattern, QColor(255, 255, 0));
    EXPECT_EQ(gl.only({"glTexEnvfv"}), (Lines{EnvColour(1, 1, 0, 1)}));
    // Yellow is a real tint: the texture is multiplied by the constant, which is the second colour
    // source.
    EXPECT_EQ(gl.count(Env(GL_COMBINE_RGB_ARB, GL_MODULATE)), 1);
    EXPECT_EQ(gl.count(Env(GL_SOURCE1_RGB_ARB, GL_CONSTANT_ARB)), 1);
    EXPECT_EQ(gl.count(FakeGL::Line("glBegin", GL_LINE_STRIP)), 1);
}

TEST_F(GLDrawTest, DepthMaskAndFillsAtTheMaskDepth)
{
    GPUWidget& w = Widget();
    // Asks for a clear to depth 0.
    w.BeginDepthMask(true, 0.0f);
    // Depth writes have to be on before glClear, which otherwise leaves the depth buffer alone.
    // Colour writes are off, so what follows marks depth only, and GL_NOTEQUAL rejects fragments
    // that already match the stored depth.
    EXPECT_EQ(gl.calls, (Lines{FakeGL::Line("glDepthMask", 1), FakeGL::Line("glClearDepth", 0.0),
                               FakeGL::Line("glClear", GL_DEPTH_BUFFER_BIT), FakeGL::Line("glEnable", GL_DEPTH_TEST),
                               FakeGL::Line("glDepthFunc", GL_NOTEQUAL), FakeGL::Line("glColorMask", 0, 0, 0, 0)}));
    // After a start at depth 0 the fills are placed at -1, which the vertex checks below look for.
    EXPECT_EQ(w.MaskDepth(), -1.0f);

    gl.clear();
    const sPointF quad[4] = {{1, 2}, {9, 2}, {9, 8}, {1, 8}};
    // With a mask depth other than 0 the corners are sent through glVertex3f; otherwise Records
    // would find none here.
    w.FillQuad(quad, QColor(Qt::blue));
    const auto v = Records("glVertex3f");
    ASSERT_EQ(v.size(), 4u);
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(float(v[i][0]), quad[order[i]].x);
        EXPECT_EQ(float(v[i][1]), quad[order[i]].y);
        EXPECT_EQ(v[i][2], -1.0);
    }
    EXPECT_EQ(gl.count("glEnable"), 0); // opaque: no blending

    gl.clear();
    w.FillFan({5, 5}, quad, 4, QColor(Qt::blue));
    // The centre comes first and is sent without a depth, unlike the rim.
    EXPECT_EQ(gl.only({"glVertex2f", "glVertex3f"}).front(), FakeGL::Line("glVertex2f", 5.0f, 5.0f));
    const auto f = Records("glVertex3f");
    // Four rim vertices for four points; the first is not repeated at the end.
    ASSERT_EQ(f.size(), 4u);
    for (const auto& r : f)
        EXPECT_EQ(r[2], -1.0);
    // Unlike FillQuad, the fan sets up blending even for an opaque colour.
    EXPECT_EQ(gl.only({"glEnable", "glDisable", "glBlendFunc"}), Concat({kBlend, kNoBlend}));

    gl.clear();
    // The rectangle is read as left, top, right, bottom and gives the corners (1, 2), (3, 2), (1,
    // 4) and (3, 4). They lie at depth 0, not at the mask depth.
    w.FillDepthRects({Ilvex::IRect(1, 2, 3, 4)});
    EXPECT_EQ(gl.calls, (Lines{FakeGL::Line("glColor4f", 0.0f, 0.0f, 0.0f, 0.0f),
                               FakeGL::Line("glBegin", GL_TRIANGLE_STRIP), FakeGL::Line("glVertex3f", 1.0f, 2.0f, 0.0f),
                               FakeGL::Line("glVertex3f", 3.0f, 2.0f, 0.0f), FakeGL::Line("glVertex3f", 1.0f, 4.0f, 0.0f),
                               FakeGL::Line("glVertex3f", 3.0f, 4.0f, 0.0f), "glEnd"}));

    gl.clear();
    w.EndDepthMask();
    // Colour writes come back and depth writes stop. The depth test remains enabled, now with
    // GL_EQUAL, so later drawing shows only where its depth equals the stored one.
    EXPECT_EQ(gl.calls, (Lines{FakeGL::Line("glDepthFunc", GL_EQUAL), FakeGL::Line("glColorMask", 1, 1, 1, 1),
                               FakeGL::Line("glDepthMask", 0)}));
    EXPECT_EQ(w.MaskDepth(), 0.0f);

    // A non-zero depth keeps the mask depth; no clear without asking.
    gl.clear();
    w.BeginDepthMask(false, 0.5f);
    // The earlier clear is not repeated, so the depth buffer keeps its content when the first
    // argument is false.
    EXPECT_EQ(gl.count("glClear"), 0);
    EXPECT_EQ(w.MaskDepth(), 0.0f);
    w.EndDepthMask();
}

TEST_F(GLDrawTest, DepthMaskClearsTheStencilWhenThereIsOne)
{
    // Must come before Widget(), which adds a stencil size of 0 only if none is set.
    gl.visualConfig[GLXToken::StencilSize] = 8;
    GPUWidget& w = Widget();
    // The test means something only if the context really got a stencil, so it is skipped
    // otherwise.
    if (w.CurrentContext()->Format().stencilBits <= 0)
        GTEST_SKIP() << "the context was made without stencil";
    w.BeginDepthMask(true, 1.0f);
    // Depth and stencil are cleared by one call with both bits, not by two.
    EXPECT_EQ(gl.count(FakeGL::Line("glClear", GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT)), 1);
    w.EndDepthMask();
}

TEST_F(GLDrawTest, DepthMaskWithoutDepthBufferDoesNothing)
{
    GPUWidget& w = Widget(0);
    // Confirms that the context has no depth buffer, which the empty log below depends on.
    ASSERT_EQ(w.CurrentContext()->Format().depthBits, 0);
    w.BeginDepthMask(true, 0.0f);
    EXPECT_TRUE(gl.calls.empty());
    // With a depth buffer the same arguments give -1; here the mask depth stays at 0.
    EXPECT_EQ(w.MaskDepth(), 0.0f);
}

// Which units get coordinates per vertex: the pattern stages put the pattern
// on unit 0 and the tile on unit 1, the others the tile on unit 0.
TEST_F(GLDrawTest, DrawRoutinesFeedTheUnitsTheirStageSetUp)
{
    struct sCase {
        const char* name;
        std::function<bool(GPUWidget&, cTexture*)> begin;
        std::function<void(GPUWidget&, cTexture&)> draw;
        std::function<void(GPUWidget&)> end;
        // True when the stage uses two units, so that each vertex carries two coordinates.
        bool pattern;
        int strips;
    };
    const sPointF o{0, 0};
    // The overlay appears twice because its colour decides the layout: opaque red needs the tile
    // only, a colour with alpha 0 brings in the pattern as well. The contrast row expects one
    // strip, the count without NV_blend_square.
    const sCase cases[] = {
        {"kind0", [](GPUWidget& w, cTexture* p) { return w.BeginImageOverPattern(p); },
         [&](GPUWidget& w, cTexture& t) { w.DrawImageOverPatternTile(kQuad, o, 64, 64, t); },
         [](GPUWidget& w) { w.EndImageOverPattern(); }, true, 1},
        {"kind1", [](GPUWidget& w, cTexture* p) { return w.BeginPatternByAlpha(p, 0.5f); },
         [&](GPUWidget& w, cTexture& t) { w.DrawPatternByAlphaTile(kQuad, o, 64, 64, t); },
         [](GPUWidget& w) { w.EndPatternByAlpha(); }, true, 1},
        {"kind2", [](GPUWidget& w, cTexture*) { return w.BeginImage(A8R8G8B8, 0.5f); },
         [&](GPUWidget& w, cTexture& t) { w.DrawImageTile(kQuad, o, 64, 64, t); },
         [](GPUWidget& w) { w.EndImage(); }, false, 1},
        {"kind3", [](GPUWidget& w, cTexture*) { return w.BeginAlphaGray(); },
         [&](GPUWidget& w, cTexture& t) { w.DrawAlphaGrayTile(kQuad, o, 64, 64, t); },
         [](GPUWidget& w) { w.EndAlphaGray(); }, false, 1},
        {"kind5 colour", [](GPUWidget& w, cTexture* p) { return w.BeginOverlay(p, QColor(Qt::red), false); },
         [&](GPUWidget& w, cTexture& t) { w.DrawOverlayTile(kQuad, o, 64, 64, t); },
         [](GPUWidget& w) { w.EndOverlay(); }, false, 1},
        {"kind6 pattern", [](GPUWidget& w, cTexture* p) { return w.BeginOverlay(p, QColor(0, 0, 0, 0), true); },
         [&](GPUWidget& w, cTexture& t) { w.DrawOverlayTile(kQuad, o, 64, 64, t); },
         [](GPUWidget& w) { w.EndOverlay(); }, true, 1},
        {"kind9", [](GPUWidget& w, cTexture*) { return w.BeginContrastAlpha(); },
         [&](GPUWidget& w, cTexture& t) { w.DrawContrastAlphaTile(kQuad, o, 64, 64, t); },
         [](GPUWidget& w) { w.EndContrastAlpha(); }, false, 1},
    };
    GPUWidget& w = Widget();
    auto pattern = Texture(8, 8);
    auto tile = Texture(64, 64);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.begin(w, pattern.get()));
        // Only the draw routine is examined; the setup calls have their own test.
        gl.clear();
        c.draw(w, *tile);
        EXPECT_EQ(gl.count("glBegin"), c.strips);
        Lines units;
        // Reduces each record to its unit number, so the order of units can be compared without
        // the coordinates.
        for (const auto& r : Records("glMultiTexCoord2fARB"))
            units.push_back(FakeGL::Line("unit", unsigned(r[0]) - GL_TEXTURE0_ARB));
        // Pattern before tile at each of the four vertices. Both must be given before the vertex
        // call, which takes over the coordinates current at that moment.
        const Lines pattern4 = {"unit 0", "unit 1", "unit 0", "unit 1", "unit 0", "unit 1", "unit 0", "unit 1"};
        const Lines single4 = {"unit 0", "unit 0", "unit 0", "unit 0"};
        EXPECT_EQ(units, c.pattern ? pattern4 : single4);
        c.end(w);
    }
}

namespace {

// A texture uploaded once from `fill`, with the one-colour test on.
std::unique_ptr<cTexture> Uploaded(int format, std::uint8_t fill)
{
    auto t = std::make_unique<cTexture>();
    t->Setup(64, 64, format, 1, false, 0, 0);
    cTexture::sLock lock;
    // The flag from Lock is only expected, not asserted, because this function returns a value.
    EXPECT_TRUE(t->Lock(lock, 1));
    // Rows times pitch also covers any padding at the end of a row. All bytes are equal, so with
    // A8R8G8B8 a fill of 200 gives each pixel alpha 200 as well.
    std::fill(lock.bits, lock.bits + lock.rows * lock.pitch, fill);
    t->Unlock(lock);
    return t;
}

} // namespace

TEST_F(GLDrawTest, WhollyTransparentTilesAreSkippedByTheStagesThatBlend)
{
    GPUWidget& w = Widget();
    auto clear = Uploaded(A8R8G8B8, 0);  // every pixel 0: transparent, one colour
    auto solid = Uploaded(A8R8G8B8, 200);
    // The rest depends on these states: negative for the wholly transparent tile, 1 for the other
    // one. If the detection changed, the loop would no longer test the skipping.
    ASSERT_LT(clear->State(), 0);
    ASSERT_EQ(solid->State(), 1);
    auto pattern = Texture(256, 256);
    const sPointF origin{0, 0};

    struct Stage {
        const char* name;
        std::function<bool()> begin;
        std::function<void(cTexture&)> draw;
        std::function<void()> end;
        // True where alpha 0 still has a visible result: the pattern shows through in kind 0, gray
        // shows alpha 0 as black, and kind 5 inverts the alpha, so the overlay is at its strongest
        // there. In the others an alpha of 0 adds nothing to the picture.
        bool drawsTransparent;
    } stages[] = {
        {"kind 0", [&] { return w.BeginImageOverPattern(pattern.get()); },
         [&](cTexture& t) { w.DrawImageOverPatternTile(kQuad, origin, 64, 64, t); },
         [&] { w.EndImageOverPattern(); }, true},
        {"kind 1", [&] { return w.BeginPatternByAlpha(pattern.get(), 1.0f); },
         [&](cTexture& t) { w.DrawPatternByAlphaTile(kQuad, origin, 64, 64, t); },
         [&] { w.EndPatternByAlpha(); }, false},
        {"kind 2", [&] { return w.BeginImage(A8R8G8B8, 0.5f); },
         [&](cTexture& t) { w.DrawImageTile(kQuad, origin, 64, 64, t); }, [&] { w.EndImage(); }, false},
        {"kind 3", [&] { return w.BeginAlphaGray(); },
         [&](cTexture& t) { w.DrawAlphaGrayTile(kQuad, origin, 64, 64, t); }, [&] { w.EndAlphaGray(); }, true},
        {"kind 5", [&] { return w.BeginOverlay(pattern.get(), QColor(255, 0, 0, 128), false); },
         [&](cTexture& t) { w.DrawOverlayTile(kQuad, origin, 64, 64, t); }, [&] { w.EndOverlay(); }, true},
        {"kind 9", [&] { return w.BeginContrastAlpha(); },
         [&](cTexture& t) { w.DrawContrastAlphaTile(kQuad, origin, 64, 64, t); }, [&] { w.EndContrastAlpha(); },
         false},
    };
    // Both tiles are drawn within one Begin and End, so a skipped tile must not keep the next one
    // from being drawn.
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        ASSERT_TRUE(stage.begin());
        gl.clear();
        stage.draw(*clear);
        // Compares two truth values, since the number of strips differs between stages.
        EXPECT_EQ(gl.count("glBegin") > 0, stage.drawsTransparent);
        gl.clear();
        stage.draw(*solid);
        EXPECT_GT(gl.count("glBegin"), 0);
        // The tile is bound on the unit its stage left active, after any
        // unit switch and before the vertices.
        const Lines order = gl.only({"glActiveTextureARB", "glBindTexture", "glBegin"});
        ASSERT_FALSE(order.empty());
        // Looked up by the tile's own name, so binding the pattern or another texture does not
        // satisfy the check.
        const auto bind = std::find(order.begin(), order.end(),
                                    FakeGL::Line("glBindTexture", GL_TEXTURE_2D, solid->GLName()));
        ASSERT_NE(bind, order.end());
        // Searching from the bind onwards shows that no switch to unit 0 follows it; for the
        // pattern stages that would leave the tile's unit before the vertices are sent.
        EXPECT_EQ(std::find(bind, order.end(), FakeGL::Line("glActiveTextureARB", GL_TEXTURE0_ARB)), order.end());
        EXPECT_NE(std::find(bind, order.end(), FakeGL::Line("glBegin", GL_TRIANGLE_STRIP)), order.end());
        stage.end();
    }
}
