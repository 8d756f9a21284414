// The effect schemes of a fast viewport: defaults, the equality rule of the
// setters, repaints only while shown, and the pattern textures built from
// the schemes (on the recording GL table).

#include "FakeGL.h"
#include "ViewportTestSupport.h"
#include "gpu/FastViewport.h"
#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"
#include "gpu/texture/Texture.h"
#include "gpu/widget/GPUWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include <cstdint>
#include <functional>
#include <memory>

using namespace Ilvex;
using GPU::FastViewport;
using GPU::Test::FakeGL;
using Pattern = GPU::FastViewport::PatternScheme;

namespace {

using SchemesTest = GPU::Test::ViewportAppTest;

// No widget and no GL context is set up here, so the schemes must hold their defaults as plain
// values from construction, before any texture exists.
TEST_F(SchemesTest, Defaults)
{
    FastViewport vp;
    EXPECT_EQ(vp.GetBackgroundColor(), QColor(136, 136, 136, 255));
    EXPECT_EQ(vp.GetCheckerScheme(), (Pattern{QColor(214, 214, 214, 255), QColor(255, 255, 255, 255), 8}));
    EXPECT_EQ(vp.GetAuxCheckerScheme(), (Pattern{QColor(240, 240, 200, 255), QColor(15, 15, 15, 255), 4}));
    EXPECT_EQ(vp.GetOverlayColor(), QColor(255, 0, 0, 128));
    EXPECT_EQ(vp.GetStripeScheme(), (Pattern{QColor(255, 255, 255, 255), QColor(0, 0, 0, 255), 4}));
    // Ids 1, 2 and 4 are the schemes backed by a texture. Ids 0 and 3 are plain colours, which is
    // why asking for their texture below gives null.
    for (int id : {1, 2, 4})
        EXPECT_FALSE(vp.IsPatternTextureValid(id)) << id;
    EXPECT_EQ(vp.GetPatternTexture(0), nullptr);
    EXPECT_EQ(vp.GetPatternTexture(3), nullptr);
}

// Each setter: a new value emits its id once; the same value again nothing;
// a hidden viewport emits without repainting.
TEST_F(SchemesTest, SettersEmitOnceAndOnlyOnAChange)
{
    // The id is the argument EffectSchemeChanged must carry. The std::function lets one loop drive
    // setters that take a colour or a pattern.
    struct Setter {
        int id;
        std::function<void(FastViewport&)> set;
    };
    // This differs from the default of all three pattern schemes, so the first call of each setter
    // is a real change.
    const Pattern p{QColor(1, 2, 3), QColor(4, 5, 6), 12};
    const Setter setters[] = {
        {0, [](FastViewport& vp) { vp.SetBackgroundColor(QColor(10, 20, 30)); }},
        {1, [p](FastViewport& vp) { vp.SetCheckerScheme(p); }},
        {2, [p](FastViewport& vp) { vp.SetAuxCheckerScheme(p); }},
        {3, [](FastViewport& vp) { vp.SetOverlayColor(QColor(0, 0, 255, 90)); }},
        {4, [p](FastViewport& vp) { vp.SetStripeScheme(p); }},
    };
    // A fresh viewport per row keeps a change made by one setter from counting for the next.
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.id);
        FastViewport vp;
        QSignalSpy spy(&vp, &FastViewport::EffectSchemeChanged);
        s.set(vp);
        s.set(vp);
        // An assertion, because the next line indexes the first recorded signal.
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy[0][0].toInt(), s.id);
        EXPECT_EQ(vp.GetRepaintRequests(), 0) << "not shown: no repaint";
    }
}

TEST_F(SchemesTest, PatternEqualityTakesBothColoursAndTheSize)
{
    FastViewport vp;
    Pattern p = vp.GetCheckerScheme();
    QSignalSpy spy(&vp, &FastViewport::EffectSchemeChanged);
    vp.SetCheckerScheme(p);
    EXPECT_EQ(spy.count(), 0);
    // Each step alters one member of the scheme stored last, so three signals come out only if
    // size, second colour and first colour each take part in the comparison.
    p.size = 9;
    vp.SetCheckerScheme(p);
    // Only the alpha differs from the default, 254 instead of 255, and that already counts as
    // another colour.
    p.second = QColor(255, 255, 255, 254);
    vp.SetCheckerScheme(p);
    p.first = QColor(0, 0, 0);
    vp.SetCheckerScheme(p);
    EXPECT_EQ(spy.count(), 3);
    Pattern out;
    vp.GetCheckerScheme(out);
    EXPECT_EQ(out, p);
}

TEST_F(SchemesTest, ShownViewportRepaintsInFull)
{
    // Declared before the viewport, so that it is destroyed after it.
    GPU::GPUWidget widget;
    widget.resize(60, 40);
    widget.show();
    QApplication::processEvents();
    FastViewport vp;
    vp.SetWidget(&widget);
    vp.show();
    ASSERT_TRUE(vp.IsShown());
    // Attaching and showing may request repaints themselves, so the checks count from here.
    const int before = vp.GetRepaintRequests();
    QSignalSpy spy(&vp, &FastViewport::EffectSchemeChanged);
    vp.SetBackgroundColor(QColor(1, 1, 1));
    EXPECT_EQ(vp.GetRepaintRequests(), before + 1);
    EXPECT_EQ(vp.GetLastRepaintDefer(), 1);
    EXPECT_TRUE(vp.IsFullRepaintPending());
    EXPECT_EQ(spy.count(), 1);

    vp.hide();
    EXPECT_FALSE(vp.IsShown());
    EXPECT_TRUE(vp.IsDisabled());
    // While hidden, the change is still signalled but adds no repaint request.
    vp.SetBackgroundColor(QColor(2, 2, 2));
    EXPECT_EQ(vp.GetRepaintRequests(), before + 1);
    EXPECT_EQ(spy.count(), 2);
    vp.SetWidget(nullptr);
}

// The size of the repeating unit of an uploaded 256 x 256 pattern: the run
// length of the top row (checkerboard cells) or of the last column (the
// stripes run diagonally and change colour there every stripe width from
// the top).
int runLength(const FakeGL& gl, size_t upload, bool column)
{
    // An upload is read as rows of 256 pixels with four bytes each. The at() call throws when
    // there is no upload with that index.
    const auto& u = gl.uploads.at(upload);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &u.bytes[(std::size_t(y) * 256 + x) * 4];
        // The packed value serves only for comparing pixels. The last byte is widened to unsigned
        // before the shift, since 255 << 24 does not fit in an int.
        return std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24);
    };
    const std::uint32_t first = column ? pixel(255, 0) : pixel(0, 0);
    // The index of the first differing pixel is the run length: with cells of 8, pixels 0 to 7
    // match and 8 is returned. A single-coloured line gives 256.
    for (int i = 1; i < 256; ++i)
        if ((column ? pixel(255, i) : pixel(i, 0)) != first)
            return i;
    return 256;
}

// Textures need a current context on the recording GL table.
class PatternTextureTest : public SchemesTest {
protected:
    // The context must be current before the viewport makes textures. The capabilities are filled
    // in by hand, and the recorded calls are cleared last so that tests do not count those of the
    // set-up.
    void SetUp() override
    {
        SchemesTest::SetUp();
        ctx_ = std::make_unique<GPU::OGL>(GPU::OGL::sPixelFormat{}, nullptr);
        GPU::OGL::PushCurrent(ctx_.get());
        GPU::GPUCaps* caps = ctx_->Caps();
        caps->status = 1;
        caps->maxTextureSize = 2048;
        caps->formatSupported.fill(true);
        gl.clear();
    }
    // The cache is emptied while its context is still current; only then is the context popped and
    // destroyed.
    void TearDown() override
    {
        ctx_->Cache().Clear();
        GPU::OGL::PopCurrent();
        ctx_.reset();
        SchemesTest::TearDown();
    }
    FakeGL gl;
    std::unique_ptr<GPU::OGL> ctx_;
};

// Sizes are rounded down to a power of two and capped at 128: 12 gives 8, 63 gives 32, 130 and
// 1000 give 128. Two cells then always divide 256, so the texture repeats without a seam.
TEST_F(PatternTextureTest, PatternTexturesFollowTheSchemes)
{
    struct Case {
        int checker, aux, stripes;
        int checkerCell, auxCell, stripeWidth;
    };
    for (const Case& c : {Case{12, 1000, 100, 8, 128, 64}, Case{8, 4, 4, 8, 4, 4}, Case{3, 130, 63, 2, 128, 32}}) {
        SCOPED_TRACE(c.checker);
        FastViewport vp;
        vp.SetCheckerScheme({QColor(214, 214, 214), QColor(255, 255, 255), c.checker});
        vp.SetAuxCheckerScheme({QColor(240, 240, 200), QColor(15, 15, 15), c.aux});
        vp.SetStripeScheme({QColor(255, 255, 255), QColor(0, 0, 0), c.stripes});
        // Cleared so that uploads 0, 1 and 2 are the checker, auxiliary checker and stripe
        // textures, in the order in which the update builds them.
        gl.uploads.clear();
        vp.UpdatePatternTextures();
        ASSERT_EQ(gl.uploads.size(), 3u);
        EXPECT_EQ(runLength(gl, 0, false), c.checkerCell);
        EXPECT_EQ(runLength(gl, 1, false), c.auxCell);
        EXPECT_EQ(runLength(gl, 2, true), c.stripeWidth);
        for (int id : {1, 2, 4}) {
            EXPECT_TRUE(vp.IsPatternTextureValid(id));
            ASSERT_NE(vp.GetPatternTexture(id), nullptr);
            EXPECT_TRUE(vp.GetPatternTexture(id)->IsCreated());
        }
    }
}

TEST_F(PatternTextureTest, OnlyInvalidTexturesAreRebuilt)
{
    FastViewport vp;
    vp.UpdatePatternTextures();
    ASSERT_EQ(gl.uploads.size(), 3u);
    vp.UpdatePatternTextures();
    EXPECT_EQ(gl.uploads.size(), 3u) << "valid textures stay";

    // A change of a hidden viewport: the signal now, the texture at the next
    // paint pass.
    vp.SetAuxCheckerScheme({QColor(1, 1, 1), QColor(2, 2, 2), 16});
    EXPECT_FALSE(vp.IsPatternTextureValid(2));
    EXPECT_TRUE(vp.IsPatternTextureValid(1));
    // After this the rebuilt auxiliary texture is upload 0. Its size 16 is a power of two and is
    // used as it stands.
    gl.uploads.clear();
    vp.UpdatePatternTextures();
    ASSERT_EQ(gl.uploads.size(), 1u);
    EXPECT_EQ(runLength(gl, 0, false), 16);
    EXPECT_TRUE(vp.IsPatternTextureValid(2));
}

TEST_F(PatternTextureTest, TexturesAreReleasedWithTheViewport)
{
    {
        FastViewport vp;
        vp.UpdatePatternTextures();
        // Drops the calls made while building, so the count below covers only what the destructor
        // does at the end of this scope, with the context still current.
        gl.clear();
    }
    EXPECT_EQ(gl.count("glDeleteTextures"), 3);
}

} // namespace
