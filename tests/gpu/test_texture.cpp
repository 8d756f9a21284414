// Textures against the recording GL table: set-up sizes, the lock and upload
// steps with their format fallbacks and mip levels, the shared one-colour
// textures, the scratch heap and the pixel helpers.

#include "FakeGL.h"
#include "support/MessageCapture.h"

#include "gpu/caps/GPUCaps.h"
#include "gpu/context/OGL.h"
#include "gpu/texture/Texture.h"

#include <QColor>
#include <QGuiApplication>
#include <QStringList>

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::GPU;
using Ilvex::GPU::Test::FakeGL;

namespace {

// QGuiApplication keeps referring to argc and argv for its whole life, so they stand at namespace
// scope and not on the stack of SetUp.
int argc = 1;
char arg0[] = "gpu_texture_test";
char* argv[] = {arg0, nullptr};

using TestSupport::MessageCapture;

using Bytes = std::vector<std::uint8_t>;

// Bytes per pixel. The one-byte formats are picked out by name before the numeric test; the
// remaining ones up to 5 take two bytes and the higher ones four. R5G6B5, which is number 3 in the
// message checked below, gives 2.
int bppOf(int format)
{
    return format == A8 || format == L8 ? 1 : format <= 5 ? 2 : 4;
}

Bytes randomBytes(std::mt19937& rng, std::size_t n)
{
    // The callers seed the generator with fixed numbers, so a failing block comes back the same on
    // the next run.
    Bytes b(n);
    for (auto& v : b)
        v = std::uint8_t(rng());
    return b;
}

// Next level, written from the averaging rule: 2 x 2 blocks with rounding
// when both sides are even, pairs along the longer side of a strip.
Bytes refHalve(const Bytes& src, int w, int h, int bpp)
{
    // Each side is halved but never drops below 1, so 4 x 1 becomes 2 x 1. A 1 x 1 source has no
    // next level and must not be passed: the strip branch would read a second row that does not
    // exist.
    const int ow = w > 1 ? w / 2 : 1;
    const int oh = h > 1 ? h / 2 : 1;
    Bytes out(std::size_t(ow) * oh * bpp);
    // Bytes are averaged one by one whatever the format, so a two-byte R5G6B5 pixel is treated as
    // two separate bytes. Widening to int leaves room for the sum of four, at most 4 * 255 + 2 =
    // 1022.
    auto at = [&](int x, int y, int c) { return int(src[(std::size_t(y) * w + x) * bpp + c]); };
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x)
            for (int c = 0; c < bpp; ++c) {
                int v;
                if (w > 1 && h > 1)
                    v = (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c)
                         + at(2 * x + 1, 2 * y + 1, c) + 2)
                        / 4;
                else if (w == 1)
                    v = (at(0, 2 * y, c) + at(0, 2 * y + 1, c) + 1) / 2;
                else
                    v = (at(2 * x, 0, c) + at(2 * x + 1, 0, c) + 1) / 2;
                out[(std::size_t(y) * ow + x) * bpp + c] = std::uint8_t(v);
            }
    return out;
}

// One pixel converted to the destination's bytes.
Bytes refConvertPixel(const std::uint8_t* s, int srcFormat, int dstFormat)
{
    // With L8A8 as target only L8 and A8 sources are expected. Luminance gets full alpha; pure
    // alpha gets white, so it can still be tinted by multiplication.
    if (dstFormat == L8A8)
        return srcFormat == L8 ? Bytes{s[0], 255} : Bytes{255, s[0]};
    // The target here is A8R8G8B8, whose bytes lie in the order blue, green, red, alpha. Luminance
    // is repeated in all three colours.
    switch (srcFormat) {
    case A8:
        return {255, 255, 255, s[0]};
    case L8:
        return {s[0], s[0], s[0], 255};
    case L8A8:
        return {s[0], s[0], s[0], s[1]};
    // Reached by X8R8G8B8: the colours are kept and the fourth byte, whatever it holds, is
    // replaced by 255.
    default:
        return {s[0], s[1], s[2], 255};
    }
}

// The expected answer of CheckMonotone. Code 1 is one visible colour, -1 one colour with zero
// alpha, -2 zero alpha throughout with differing colours, 0 none of these. The key is an
// 0xAARRGGBB word and means something only when the code is not 0.
struct sMono {
    int code;
    std::uint32_t key;
};

// The one-colour test from its table, pixel by pixel.
sMono refMonotone(const Bytes& b, int n, int format)
{
    auto argb = [](unsigned a, unsigned r, unsigned g, unsigned bl) { return a << 24 | r << 16 | g << 8 | bl; };
    if (format == A8 || format == L8) {
        for (int i = 0; i < n; ++i)
            if (b[i] != b[0])
                return {0, 0};
        // Luminance is opaque, so even a black block gets code 1, with key 0xff000000. Only A8 can
        // come out transparent: its key carries nothing but the alpha, 0x80000000 for a block of
        // 128.
        if (format == L8)
            return {1, argb(255, b[0], b[0], b[0])};
        return {b[0] == 0 ? -1 : 1, argb(b[0], 0, 0, 0)};
    }
    if (format == L8A8) {
        // Two properties are gathered in one pass: every pixel equals the first, and every alpha
        // is 0. Both can hold at once, so equality is decided first and -2 is left for mixed
        // luminance.
        bool equal = true, clear = true;
        for (int i = 0; i < n; ++i) {
            equal &= b[2 * i] == b[0] && b[2 * i + 1] == b[1];
            clear &= b[2 * i + 1] == 0;
        }
        if (equal && b[1] != 0)
            return {1, argb(b[1], b[0], b[0], b[0])};
        if (equal)
            return {-1, argb(0, b[0], b[0], b[0])};
        // Reading the second pixel's b[2] is within bounds because a single pixel always counts as
        // equal and has returned by now. Pixels {10, 0} and {20, 0} give the key 0x0014140a.
        if (clear)
            return {-2, argb(0, b[2], b[2], b[0])};
        return {0, 0};
    }
    if (format == X8R8G8B8 || format == A8R8G8B8) {
        bool equal = true, clear = true;
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < 4; ++c)
                equal &= b[4 * i + c] == b[c];
            clear &= b[4 * i + 3] == 0;
        }
        // The bytes lie in blue, green, red, alpha order, so they are taken backwards: {10, 20,
        // 30, 255} becomes 0xff1e140a. X8R8G8B8 goes through the same test, its fourth byte being
        // read as alpha.
        const std::uint32_t p = argb(b[3], b[2], b[1], b[0]);
        if (equal)
            return {b[3] != 0 ? 1 : -1, p};
        // Invisible pixels of differing colours have no common colour to report, so the key is a
        // constant that does not depend on them.
        if (clear)
            return {-2, 0x00ffffffu};
    }
    // Formats without a rule above are never reported as one colour, not even when all their
    // pixels are equal.
    return {0, 0};
}

void writeBlock(cTexture::sLock& lock, const Bytes& packed)
{
    // The row length follows from the packed size, which must be a whole number of rows. The
    // target advances by lock.pitch instead, as the locked memory may have a stride of its own.
    const int rowBytes = int(packed.size()) / lock.rows;
    for (int y = 0; y < lock.rows; ++y)
        std::memcpy(lock.bits + std::ptrdiff_t(y) * lock.pitch, packed.data() + std::size_t(y) * rowBytes,
                    std::size_t(rowBytes));
}

// Runs each test with a current context whose capabilities are set by hand, while gl records the
// GL calls and uploads. Tests change the capabilities to force a fallback, then compare the
// records. The cache of shared textures belongs to the context, so it lives as long as one test.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt chooses its platform plugin while the application object is constructed, so both
        // variables must be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        app_ = std::make_unique<QGuiApplication>(argc, argv);
        messages_ = std::make_unique<MessageCapture>();
        ctx_ = std::make_unique<OGL>(OGL::sPixelFormat{}, nullptr);
        // Locking a texture needs a current context; LockRefusals shows what happens without one.
        OGL::PushCurrent(ctx_.get());
        caps = ctx_->Caps();
        // Fixed capabilities make the expected sizes and formats independent of the machine. The
        // extension list leaves out mipmap generation, so mip levels are computed in software
        // unless a test adds it.
        caps->status = 1;
        caps->maxTextureSize = 2048;
        caps->formatSupported.fill(true);
        caps->extensions = GPUCaps::ARB_multitexture;
        // Whatever creating the context has recorded is dropped, so a test counts only its own
        // calls.
        gl.clear();
    }
    void TearDown() override
    {
        // Clearing the cache deletes GL textures, so it is done while the context is still
        // current. Popping comes next, and only then is the context destroyed.
        ctx_->Cache().Clear();
        OGL::PopCurrent();
        ctx_.reset();
        messages_.reset();
        app_.reset();
    }

    // Sets up, locks whole, writes `pixels` (packed, the texture's format) and
    // uploads.
    void upload(cTexture& t, const Bytes& pixels, int mode = 0)
    {
        // The ASSERT below leaves only this helper, not the calling test, so after a refused lock
        // the test goes on and fails at its next check.
        cTexture::sLock lock;
        ASSERT_TRUE(t.Lock(lock, mode));
        writeBlock(lock, pixels);
        t.Unlock(lock);
        // Unlock takes the memory back and resets the pointer, so the lock cannot be written
        // through afterwards.
        EXPECT_EQ(lock.bits, nullptr);
    }
    int imageUploads() const
    {
        int n = 0;
        // Partial uploads are left out; only those that define a whole image count.
        for (const auto& u : gl.uploads)
            n += !u.sub;
        return n;
    }

    FakeGL gl;
    std::unique_ptr<QGuiApplication> app_;
    std::unique_ptr<OGL> ctx_;
    GPUCaps* caps = nullptr;
    // Every message the test provokes, kept from the other handlers (a
    // fatal one still goes on).
    std::unique_ptr<MessageCapture> messages_;
};

// All cases share one context, so the loop at the end resets formats, messages, GL records and the
// cache around each of them. Without that, a one-colour texture from one case could serve the next
// without any upload.
TEST_F(TextureTest, EdgeCases)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"sizes go down to powers of two",
         [&] {
             cTexture t;
             // Sides are rounded down: 200 to 128 and 300 to 256. With mip levels the longer side
             // decides their number: 256 = 2^8 gives 8 halvings plus the base, 9 levels.
             t.Setup(200, 300, A8R8G8B8, 1, false, 0, 0);
             EXPECT_EQ(t.Width(), 128);
             EXPECT_EQ(t.Height(), 256);
             EXPECT_EQ(t.Levels(), 1);
             t.Setup(200, 300, A8R8G8B8, 1, true, 0, 0);
             EXPECT_EQ(t.Levels(), 9);
         }},
        {"largest texture size bounds a side",
         [&] {
             cTexture t;
             // 4096 is cut to the maximum of 2048 set by the fixture, while 100 is under it and
             // merely rounded down to 64.
             t.Setup(4096, 100, L8, 1, false, 0, 0);
             EXPECT_EQ(t.Width(), 2048);
             EXPECT_EQ(t.Height(), 64);
         }},
        {"unchanged set-up keeps the name and the old filters",
         [&] {
             cTexture t;
             t.Setup(16, 16, A8R8G8B8, 1, false, 1, 1);
             upload(t, Bytes(16 * 16 * 4, 7));
             const unsigned name = t.GLName();
             ASSERT_NE(name, 0u);
             gl.clear();
             // Same size, format and wrap, so the call keeps the GL texture, and the filters
             // passed here, 0 and 0, are not taken over.
             t.Setup(16, 16, A8R8G8B8, 1, false, 0, 0);
             EXPECT_EQ(t.GLName(), name);
             EXPECT_EQ(t.MinMode(), 1);
             EXPECT_EQ(t.MagMode(), 1);
             EXPECT_EQ(gl.count("glDeleteTextures"), 0);
             t.Setup(16, 16, A8R8G8B8, 0, false, 0, 0); // wrap differs
             // A different wrap mode gives the old name back to GL. No new one is made yet: the
             // texture counts as not created until the next upload.
             EXPECT_FALSE(t.IsCreated());
             EXPECT_EQ(gl.only({"glDeleteTextures"}), std::vector<std::string>{FakeGL::Line("glDeleteTextures", 1, name)});
         }},
        {"rectangle reaching outside",
         [&] {
             cTexture t;
             t.Setup(64, 64, A8R8G8B8, 1, false, 0, 0);
             // The texture needs contents first, since a part of one that was never uploaded is
             // refused with a different message, as LockRefusals shows.
             upload(t, Bytes(64 * 64 * 4, 1));
             MessageCapture::clear();
             cTexture::sLock lock;
             // Columns 60 to 70 run past the width of 64. The refusal must leave the lock without
             // memory and without a texture, so that nothing can be unlocked by mistake.
             const IRect r(60, 0, 70, 10);
             EXPECT_FALSE(t.LockRect(lock, r, 0));
             EXPECT_EQ(lock.bits, nullptr);
             EXPECT_EQ(lock.texture, nullptr);
             EXPECT_EQ(MessageCapture::texts(), QStringList{"Invalid locked rectange\n"});
         }},
        {"inverted rectangle",
         [&] {
             cTexture t;
             t.Setup(64, 64, A8R8G8B8, 1, false, 0, 0);
             upload(t, Bytes(64 * 64 * 4, 1));
             MessageCapture::clear();
             cTexture::sLock lock;
             // Every edge lies within the texture here; only the order of left and right is wrong,
             // which alone must be enough for a refusal.
             const IRect r(10, 10, 5, 20);
             EXPECT_FALSE(t.LockRect(lock, r, 0));
             EXPECT_EQ(lock.bits, nullptr);
             EXPECT_EQ(MessageCapture::texts(), QStringList{"Invalid locked rectange\n"});
         }},
        {"L8 goes up as luminance with opaque alpha",
         [&] {
             // First fallback for luminance: with L8 missing, each byte is widened to a pair with
             // alpha 255, so the eight bytes below become sixteen.
             caps->formatSupported[L8] = false;
             cTexture t;
             t.Setup(4, 2, L8, 1, false, 0, 0);
             upload(t, Bytes{0, 1, 2, 3, 250, 251, 252, 253});
             ASSERT_EQ(gl.uploads.size(), 1u);
             EXPECT_EQ(gl.uploads[0].internalFormat, GL_LUMINANCE8_ALPHA8);
             EXPECT_EQ(gl.uploads[0].format, unsigned(GL_LUMINANCE_ALPHA));
             EXPECT_EQ(gl.uploads[0].bytes,
                       (Bytes{0, 255, 1, 255, 2, 255, 3, 255, 250, 255, 251, 255, 252, 255, 253, 255}));
             EXPECT_EQ(t.State(), 0);
         }},
        {"L8 without L8A8 goes up as grey BGRA",
         [&] {
             caps->formatSupported[L8] = false;
             // With both formats missing, the second fallback spreads the grey over blue, green
             // and red and adds full alpha.
             caps->formatSupported[L8A8] = false;
             cTexture t;
             t.Setup(2, 1, L8, 1, false, 0, 0);
             upload(t, Bytes{9, 200});
             ASSERT_EQ(gl.uploads.size(), 1u);
             EXPECT_EQ(gl.uploads[0].format, unsigned(GL_BGRA));
             EXPECT_EQ(gl.uploads[0].bytes, (Bytes{9, 9, 9, 255, 200, 200, 200, 255}));
         }},
        {"X8R8G8B8 goes up opaque",
         [&] {
             caps->formatSupported[X8R8G8B8] = false;
             cTexture t;
             t.Setup(2, 2, X8R8G8B8, 1, false, 0, 0);
             // The four ignored bytes are 0, 17, 128 and 255 and all must arrive as 255. Passed on
             // as they are, the first pixel would be invisible in a format with alpha.
             upload(t, Bytes{1, 2, 3, 0, 4, 5, 6, 17, 7, 8, 9, 128, 10, 11, 12, 255});
             ASSERT_EQ(gl.uploads.size(), 1u);
             EXPECT_EQ(gl.uploads[0].internalFormat, GL_RGBA8);
             EXPECT_EQ(gl.uploads[0].type, unsigned(GL_UNSIGNED_INT_8_8_8_8_REV));
             EXPECT_EQ(gl.uploads[0].bytes, (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
         }},
        {"R5G6B5 without driver support is transparent",
         [&] {
             // This format has no fallback to convert to. The lock still succeeds, so callers need
             // no special path, but what they write is thrown away.
             caps->formatSupported[R5G6B5] = false;
             cTexture t;
             t.Setup(4, 4, R5G6B5, 1, false, 0, 0);
             cTexture::sLock lock;
             ASSERT_TRUE(t.Lock(lock, 0));
             EXPECT_EQ(MessageCapture::texts(), QStringList{"Convertion not found for texture format: 3"});
             EXPECT_EQ(lock.mode, -666);
             // Fills the memory with something other than zero, so the all-zero upload below
             // proves that the written pixels did not reach GL.
             std::memset(lock.bits, 0x5a, std::size_t(lock.rows) * lock.pitch);
             t.Unlock(lock);
             EXPECT_LT(t.State(), 0);
             EXPECT_TRUE(t.IsCreated());
             ASSERT_EQ(gl.uploads.size(), 1u);
             EXPECT_EQ(gl.uploads[0].format, unsigned(GL_BGRA));
             EXPECT_EQ(gl.uploads[0].bytes, Bytes(4 * 4 * 4, 0));
             EXPECT_FALSE(ctx_->Cache().IsEmpty());
         }},
        {"one colour shares one GL name",
         [&] {
             Bytes pixels;
             for (int i = 0; i < 8 * 8; ++i)
                 pixels.insert(pixels.end(), {10, 20, 30, 255});
             // Mode 1 asks for the one-colour test on unlocking. Both textures give the same key,
             // size and format, so the second finds the cached image and uploads nothing.
             cTexture a, b;
             a.Setup(8, 8, A8R8G8B8, 1, false, 1, 1);
             b.Setup(8, 8, A8R8G8B8, 1, false, 1, 1);
             upload(a, pixels, 1);
             upload(b, pixels, 1);
             EXPECT_EQ(a.State(), 1);
             EXPECT_EQ(b.State(), 1);
             EXPECT_NE(a.GLName(), 0u);
             EXPECT_EQ(a.GLName(), b.GLName());
             EXPECT_EQ(imageUploads(), 1);
             ASSERT_EQ(gl.uploads.size(), 1u);
             EXPECT_EQ(gl.uploads[0].bytes, pixels);
             // The shared name outlives either holder.
             a.Release();
             b.Release();
             // The cache holds the shared name too, so releasing both textures deletes nothing.
             // Only clearing the cache does.
             EXPECT_EQ(gl.count("glDeleteTextures"), 0);
             ctx_->Cache().Clear();
             EXPECT_EQ(gl.count("glDeleteTextures"), 1);
         }},
        {"checkerboard cell 5 draws 4-pixel cells",
         [&] {
             cTexture t;
             const QColor a(255, 0, 0), b(0, 0, 255, 128);
             // The cell size is rounded down to a power of two, 5 to 4, so a whole number of cells
             // fits into the 256 pixels and the pattern continues when it repeats.
             ASSERT_TRUE(t.MakeCheckerboard(5, a, b));
             ASSERT_EQ(gl.uploads.size(), 1u);
             const auto& u = gl.uploads[0];
             ASSERT_EQ(u.width, 256);
             ASSERT_EQ(u.height, 256);
             auto pixel = [&](int x, int y) {
                 const std::uint8_t* p = &u.bytes[(std::size_t(y) * 256 + x) * 4];
                 // Assembles Qt's 0xAARRGGBB value from bytes in blue, green, red, alpha order.
                 // Alpha is made unsigned first because a value of 128 or more shifted by 24 does
                 // not fit a signed int.
                 return QRgb(p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24);
             };
             // Steps of 3 and 5 do not divide the cell size, so the samples hit cells at changing
             // positions. The cell at (0, 0) has an even sum and shows b, the one at (4, 0) shows
             // a, the one at (4, 4) b again.
             for (int y = 0; y < 256; y += 3)
                 for (int x = 0; x < 256; x += 5)
                     ASSERT_EQ(pixel(x, y), (x / 4 + y / 4) % 2 ? a.rgba() : b.rgba()) << x << "," << y;
             // Wrap 0 is the repeating mode, which UploadSequenceOfWholeTexture shows going to GL
             // as GL_REPEAT.
             EXPECT_EQ(t.Wrap(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        caps->formatSupported.fill(true);
        MessageCapture::clear();
        gl.clear();
        c.run();
        // Done with the context still current, and before the next case clears the records, so
        // these deletions are not counted there.
        ctx_->Cache().Clear();
    }
}

TEST_F(TextureTest, DiagonalStripesFollowConstantDifference)
{
    cTexture t;
    const QColor a(1, 2, 3), b(200, 100, 50, 60);
    // 12 is rounded down to 8, which gives a period of 16 for the two colours together.
    ASSERT_TRUE(t.MakeDiagonalStripes(12, a, b)); // 8-pixel stripes
    ASSERT_EQ(gl.uploads.size(), 1u);
    const auto& u = gl.uploads[0];
    for (int y = 0; y < 256; y += 7)
        for (int x = 0; x < 256; x += 3) {
            const std::uint8_t* p = &u.bytes[(std::size_t(y) * 256 + x) * 4];
            const QRgb v = p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24;
            // Pixels with the same y - x share a colour, so the stripes run along the diagonal.
            // Adding 255 keeps the difference from going negative. Pixel (0, 0) gives 255 % 16 =
            // 15 and shows b; x = 0, y = 7 gives 262 % 16 = 6 and shows a.
            const int d = ((y - x + 255) % 16 + 16) % 16;
            ASSERT_EQ(v, d < 8 ? a.rgba() : b.rgba()) << x << "," << y;
        }
}

TEST_F(TextureTest, UploadSequenceOfWholeTexture)
{
    cTexture t;
    // The two filters differ so that swapping them would show: 1 becomes GL_LINEAR for
    // minification, 0 becomes GL_NEAREST for magnification. The data is 4 * 4 pixels of two bytes,
    // 32 in all.
    t.Setup(4, 4, L8A8, 0, false, 1, 0);
    upload(t, Bytes(32, 3));
    const unsigned name = t.GLName();
    // The complete list of calls in order, so any extra, missing or moved call fails. The name
    // must be bound before its parameters are set, and the alignment must be set before
    // glTexImage2D reads the rows. It is 2 here, the size of one L8A8 pixel.
    const std::vector<std::string> expected = {
        FakeGL::Line("glGenTextures", 1),
        FakeGL::Line("glBindTexture", GL_TEXTURE_2D, name),
        FakeGL::Line("glPrioritizeTextures", 1, name, 0.9f),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST),
        FakeGL::Line("glPixelStorei", GL_PACK_ALIGNMENT, 2),
        FakeGL::Line("glPixelStorei", GL_UNPACK_ALIGNMENT, 2),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0),
        FakeGL::Line("glTexImage2D", GL_TEXTURE_2D, 0, GL_LUMINANCE8_ALPHA8, 4, 4, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE),
    };
    EXPECT_EQ(gl.calls, expected);
    // The priority goes over as the float 0.9.
    for (const auto& r : gl.records)
        if (r.fn == "glPrioritizeTextures") {
            // The records hold arguments as double. 0.9f widened to double is not the double 0.9,
            // so the expected value has to take the same path.
            EXPECT_EQ(r.args[2], double(0.9f));
        }
    // A second upload reuses the name, and an A8 texture packs rows by byte.
    gl.clear();
    upload(t, Bytes(32, 4));
    EXPECT_EQ(gl.count("glGenTextures"), 0);
    cTexture a8;
    a8.Setup(4, 4, A8, 1, false, 0, 0);
    // Cleared again after the second upload, so the first glPixelStorei found below belongs to the
    // A8 texture.
    gl.clear();
    upload(a8, Bytes(16, 4));
    EXPECT_EQ(gl.only({"glPixelStorei"}).front(), FakeGL::Line("glPixelStorei", GL_PACK_ALIGNMENT, 1));
}

TEST_F(TextureTest, RectangleUploadsSubImage)
{
    cTexture t;
    t.Setup(8, 8, A8R8G8B8, 1, false, 0, 0);
    // A part can only replace something that exists, so the whole texture goes up first: 8 * 8 * 4
    // = 256 bytes.
    upload(t, Bytes(256, 0));
    gl.clear();
    std::mt19937 rng(5);
    const Bytes block = randomBytes(rng, 3 * 2 * 4);
    // Right and bottom are exclusive: columns 2 to 4 and rows 5 to 6, so 3 x 2 pixels. That makes
    // the pitch 3 * 4 = 12 and the block 24 bytes.
    const IRect r(2, 5, 5, 7);
    cTexture::sLock lock;
    ASSERT_TRUE(t.LockRect(lock, r, 1));
    EXPECT_EQ(lock.rows, 2);
    EXPECT_EQ(lock.pitch, 12);
    // The lock keeps the address of the caller's rectangle, so the rectangle has to stay alive
    // until Unlock.
    EXPECT_EQ(lock.rect, &r);
    EXPECT_EQ(lock.mode, 0); // a part of the texture is never tested for one colour
    writeBlock(lock, block);
    t.Unlock(lock);
    ASSERT_EQ(gl.uploads.size(), 1u);
    const auto& u = gl.uploads[0];
    EXPECT_TRUE(u.sub);
    EXPECT_EQ(u.x, 2);
    EXPECT_EQ(u.y, 5);
    EXPECT_EQ(u.width, 3);
    EXPECT_EQ(u.height, 2);
    EXPECT_EQ(u.bytes, block);
    // The text matches glTexParameteri with GL_TEXTURE_2D (0xde1) and GL_TEXTURE_BASE_LEVEL
    // (0x813c), as the recorder writes them.
    EXPECT_EQ(gl.count("glTexParameteri 0xde1 0x813c"), 0); // no base level for a part

    // The whole texture as a rectangle keeps the caller's mode.
    const IRect all(0, 0, 8, 8);
    ASSERT_TRUE(t.LockRect(lock, all, 1));
    EXPECT_EQ(lock.mode, 1);
    t.Unlock(lock);
}

TEST_F(TextureTest, LockRefusals)
{
    cTexture t;
    cTexture::sLock lock;
    // The two calls fail at different stages: one on a texture without set-up, the other on a
    // texture without a GL image. The messages are compared in the order of the calls.
    EXPECT_FALSE(t.Lock(lock, 0));
    const IRect r(0, 0, 1, 1);
    EXPECT_FALSE(t.LockRect(lock, r, 0));
    EXPECT_EQ(MessageCapture::texts(), (QStringList{"Texture not initialized\n", "Updated texture don't created\n"}));

    // Without a current context nothing is locked and nothing goes to GL.
    t.Setup(4, 4, A8R8G8B8, 1, false, 0, 0);
    // The texture is properly set up by now, so the missing context is the only reason left for a
    // refusal.
    OGL::PopCurrent();
    MessageCapture::clear();
    gl.clear();
    EXPECT_FALSE(t.Lock(lock, 0));
    EXPECT_EQ(lock.bits, nullptr);
    EXPECT_EQ(MessageCapture::texts().size(), 1);
    EXPECT_TRUE(gl.calls.empty());
    // TearDown clears the cache and pops one context, so the one taken away must be put back.
    OGL::PushCurrent(ctx_.get());
}

TEST_F(TextureTest, LockOfSharedTextureMakesFreshName)
{
    cTexture a;
    a.Setup(4, 4, A8, 1, false, 0, 0);
    // The caller asks for the one-colour test, and zero alpha everywhere gives -1, so the texture
    // now uses a name owned by the cache.
    upload(a, Bytes(16, 0), 1);
    EXPECT_EQ(a.State(), -1); // wholly transparent A8
    const unsigned shared = a.GLName();
    gl.clear();
    std::mt19937 rng(1);
    const Bytes pixels = randomBytes(rng, 16);
    // Writing into the shared name would change every other texture that uses it. The lock
    // therefore moves this one to a name of its own and returns the state to 0.
    upload(a, pixels, 0);
    EXPECT_EQ(a.State(), 0);
    EXPECT_NE(a.GLName(), shared);
    ASSERT_EQ(gl.uploads.size(), 1u);
    EXPECT_EQ(gl.uploads[0].texture, a.GLName());
    EXPECT_EQ(gl.count("glDeleteTextures"), 0); // the cache still holds the shared one
    // Mixed content tested for one colour goes up as an ordinary texture.
    gl.clear();
    cTexture b;
    b.Setup(4, 4, A8, 1, false, 0, 0);
    upload(b, pixels, 1);
    EXPECT_EQ(b.State(), 0);
    EXPECT_EQ(imageUploads(), 1);
}

TEST_F(TextureTest, SharedTextureTakesFallbackFormat)
{
    // The cache texture is made in the upload format and filled through the
    // conversion; a texture of another format never matches it.
    caps->formatSupported[L8] = false;
    cTexture grey;
    grey.Setup(2, 2, L8, 1, false, 1, 1);
    // The image in the cache is made in the fallback format too: L8 value 77 is stored as 77 with
    // alpha 255, not as a single byte.
    upload(grey, Bytes(4, 77), 1);
    EXPECT_EQ(grey.State(), 1);
    ASSERT_EQ(gl.uploads.size(), 1u);
    EXPECT_EQ(gl.uploads[0].format, unsigned(GL_LUMINANCE_ALPHA));
    EXPECT_EQ(gl.uploads[0].bytes, (Bytes{77, 255, 77, 255, 77, 255, 77, 255}));
    EXPECT_EQ(gl.uploads[0].texture, grey.GLName());
    // Same key (opaque grey 77), same size, but BGRA: a texture of its own.
    cTexture argb;
    // Both keys are 0xff4d4d4d (77 is 0x4d), so key and size alone would return the luminance
    // texture. The format must be part of the match, or this texture would use an image of another
    // layout.
    argb.Setup(2, 2, A8R8G8B8, 1, false, 1, 1);
    upload(argb, Bytes{77, 77, 77, 255, 77, 77, 77, 255, 77, 77, 77, 255, 77, 77, 77, 255}, 1);
    EXPECT_EQ(argb.State(), 1);
    EXPECT_NE(argb.GLName(), grey.GLName());
    EXPECT_EQ(imageUploads(), 2);
    // The cache's texture filters are its own: magnification stays nearest.
    EXPECT_EQ(gl.count(FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)), 0);
}

TEST_F(TextureTest, FiltersWaitForBind)
{
    cTexture t;
    t.Setup(8, 8, A8R8G8B8, 1, true, 0, 0);
    upload(t, Bytes(256, 0));
    gl.clear();
    // The setters only remember the values, as the texture need not be bound at this point. The
    // first Bind sends both after binding; the second has nothing left to send and only binds.
    t.SetMinFilter(2);
    t.SetMagFilter(1);
    EXPECT_TRUE(gl.calls.empty());
    t.Bind();
    t.Bind();
    const std::vector<std::string> expected = {
        FakeGL::Line("glBindTexture", GL_TEXTURE_2D, t.GLName()),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR),
        FakeGL::Line("glBindTexture", GL_TEXTURE_2D, t.GLName()),
    };
    EXPECT_EQ(gl.calls, expected);
}

TEST_F(TextureTest, MipChainComputedLevelByLevel)
{
    struct Case {
        int w, h, format;
        bool supported;
    };
    // The shapes cover each averaging case: 8 x 4 goes through square blocks and then a strip, 1 x
    // 8 and 4 x 1 are strips from the start. L8 adds the fallback format, R5G6B5 a packed two-byte
    // one.
    const Case cases[] = {
        {8, 4, A8R8G8B8, true}, {1, 8, L8A8, true}, {4, 1, A8, true}, {4, 4, L8, false}, {2, 8, R5G6B5, true},
    };
    std::mt19937 rng(77);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " format " << c.format);
        caps->formatSupported.fill(true);
        caps->formatSupported[std::size_t(c.format)] = c.supported;
        gl.clear();
        cTexture t;
        t.Setup(c.w, c.h, c.format, 1, true, 2, 1);
        const Bytes pixels = randomBytes(rng, std::size_t(c.w) * c.h * bppOf(c.format));
        upload(t, pixels);
        int levels = 1;
        // Looks for the smallest count with 2^(levels - 1) at least the longer side. A side of 8
        // takes three steps, giving 4 levels: 8, 4, 2 and 1.
        while ((1 << (levels - 1)) < std::max(c.w, c.h))
            ++levels;
        EXPECT_EQ(t.Levels(), levels);
        ASSERT_EQ(int(gl.uploads.size()), levels);
        // No hint means that the driver was not asked to generate the levels; they were computed
        // and uploaded one by one.
        EXPECT_EQ(gl.count("glHint"), 0);
        // The first two parameters set are the wrap modes, so index 2 is the minification filter.
        // Mode 2 with mip levels gives the filter that blends between levels.
        EXPECT_EQ(gl.only({"glTexParameteri"}).at(2),
                  FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR));
        EXPECT_EQ(gl.count(FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1)), 1);
        // Level 0 in the upload format, then each level halved from the one before.
        Bytes level = pixels;
        int bpp = bppOf(c.format);
        // Halving starts from the converted pixels, not from the original ones. Each alpha stays
        // opaque on the way down, since (4 * 255 + 2) / 4 is still 255.
        if (!c.supported) { // L8 on L8A8
            Bytes wide;
            for (std::uint8_t l : pixels)
                wide.insert(wide.end(), {l, 255});
            level = wide;
            bpp = 2;
        }
        int w = c.w, h = c.h;
        for (int i = 0; i < levels; ++i) {
            const auto& u = gl.uploads[std::size_t(i)];
            EXPECT_EQ(u.level, i);
            EXPECT_EQ(u.width, w);
            EXPECT_EQ(u.height, h);
            EXPECT_EQ(u.bytes, level) << "level " << i;
            if (i + 1 == levels)
                break; // 1 x 1 has no next level
            // Each level comes from the expected one before it, not from the base. Rounding
            // therefore adds up exactly as in the uploaded chain, while averaging larger blocks of
            // level 0 could differ.
            level = refHalve(level, w, h, bpp);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
}

TEST_F(TextureTest, MipChainGeneratedByDriver)
{
    // With this extension present only the base level goes up and GL builds the remaining ones
    // from it, so a single upload is expected.
    caps->extensions |= GPUCaps::SGIS_generate_mipmap;
    cTexture t;
    t.Setup(8, 8, A8R8G8B8, 1, true, 1, 0);
    upload(t, Bytes(256, 9));
    ASSERT_EQ(gl.uploads.size(), 1u);
    EXPECT_EQ(gl.uploads[0].level, 0);
    const std::vector<std::string> expected = {
        FakeGL::Line("glHint", GL_GENERATE_MIPMAP_HINT, GL_NICEST),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1),
        FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST),
    };
    // Selects the hint, GL_GENERATE_MIPMAP (0x8191) and GL_TEXTURE_MIN_FILTER (0x2801). Their
    // order counts: generation has to be switched on before the base image arrives.
    EXPECT_EQ(gl.only({"glHint", "glTexParameteri 0xde1 0x8191", "glTexParameteri 0xde1 0x2801"}), expected);
    EXPECT_EQ(gl.count(FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3)), 1);

    // One level needs no generation.
    gl.clear();
    cTexture one;
    // Mode 2 would blend between mip levels, but with only one level it falls back to plain
    // GL_LINEAR.
    one.Setup(8, 8, A8R8G8B8, 1, false, 2, 0);
    upload(one, Bytes(256, 9));
    EXPECT_EQ(gl.count("glHint"), 0);
    EXPECT_EQ(gl.count(FakeGL::Line("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)), 1);
}

TEST(TexturePixels, HalveMatchesAveraging)
{
    std::mt19937 rng(3);
    // Squares, oblongs and strips in both directions. 1 x 1 is missing on purpose, as refHalve
    // cannot take it.
    const int shapes[][2] = {{2, 2}, {4, 4}, {8, 2}, {2, 8}, {1, 2}, {1, 8}, {2, 1}, {16, 1}, {16, 4}};
    for (int format = 0; format < 8; ++format)
        for (const auto& s : shapes) {
            SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " format " << format);
            const int bpp = bppOf(format);
            const Bytes src = randomBytes(rng, std::size_t(s[0]) * s[1] * bpp);
            const Bytes expected = refHalve(src, s[0], s[1], bpp);
            const int ow = std::max(1, s[0] / 2), oh = std::max(1, s[1] / 2);
            // A destination pitch with a gap that must stay untouched.
            const int pitch = ow * bpp + 3;
            Bytes dst(std::size_t(oh) * pitch, 0xee);
            HalveTextureLevel(dst.data(), pitch, src.data(), s[0], s[1], format);
            for (int y = 0; y < oh; ++y) {
                // First the pixels of the row, then the 3 gap bytes behind them, which must still
                // hold the 0xee they were filled with. Writing packed rows or running past a row
                // would fail one of the two.
                EXPECT_EQ(Bytes(dst.begin() + y * pitch, dst.begin() + y * pitch + ow * bpp),
                          Bytes(expected.begin() + y * ow * bpp, expected.begin() + (y + 1) * ow * bpp));
                EXPECT_EQ(Bytes(dst.begin() + y * pitch + ow * bpp, dst.begin() + (y + 1) * pitch), Bytes(3, 0xee));
            }
        }
    // Rounding: (1 + 2 + 2 + 2 + 2) >> 2 = 2, (1 + 2 + 1) >> 1 = 2.
    const Bytes square{1, 2, 2, 2};
    std::uint8_t out = 0;
    HalveTextureLevel(&out, 1, square.data(), 2, 2, A8);
    EXPECT_EQ(out, 2);
    const Bytes pair{1, 2};
    HalveTextureLevel(&out, 1, pair.data(), 1, 2, L8);
    EXPECT_EQ(out, 2);
}

TEST(TexturePixels, ConvertMatchesTable)
{
    // The conversions used by the upload fallbacks, with four more bytes or two per pixel as
    // target. refConvertPixel is written for exactly these pairs.
    const int pairs[][2] = {{A8, A8R8G8B8}, {L8, A8R8G8B8}, {L8A8, A8R8G8B8},
                            {X8R8G8B8, A8R8G8B8}, {L8, L8A8}, {A8, L8A8}};
    const int shapes[][2] = {{1, 1}, {5, 3}, {1, 7}, {7, 1}};
    std::mt19937 rng(11);
    for (const auto& p : pairs)
        for (const auto& s : shapes) {
            SCOPED_TRACE(testing::Message() << p[0] << "->" << p[1] << " " << s[0] << "x" << s[1]);
            const int sb = bppOf(p[0]), db = bppOf(p[1]);
            const Bytes src = randomBytes(rng, std::size_t(s[0]) * s[1] * sb);
            // Five spare bytes per row make the pitch differ from the packed row length, so a
            // conversion that ignores it puts the second row in the wrong place.
            const int pitch = s[0] * db + 5;
            Bytes dst(std::size_t(s[1]) * pitch, 0xee);
            ConvertTexturePixels(dst.data(), p[1], pitch, src.data(), s[0], s[1], p[0]);
            for (int y = 0; y < s[1]; ++y) {
                for (int x = 0; x < s[0]; ++x) {
                    const Bytes want = refConvertPixel(&src[(std::size_t(y) * s[0] + x) * sb], p[0], p[1]);
                    const Bytes got(dst.begin() + y * pitch + x * db, dst.begin() + y * pitch + (x + 1) * db);
                    ASSERT_EQ(got, want) << x << "," << y;
                }
                EXPECT_EQ(Bytes(dst.begin() + y * pitch + s[0] * db, dst.begin() + (y + 1) * pitch), Bytes(5, 0xee));
            }
        }
    // In place, the ignored byte becomes opaque.
    Bytes px{1, 2, 3, 4, 5, 6, 7, 8};
    // Source and destination may be the same buffer here because both formats take four bytes, so
    // each pixel is written where it was read. The pitch of 8 is two packed pixels.
    ConvertTexturePixels(px.data(), A8R8G8B8, 8, px.data(), 2, 1, X8R8G8B8);
    EXPECT_EQ(px, (Bytes{1, 2, 3, 255, 5, 6, 7, 255}));
}

TEST(TexturePixels, CheckMonotoneMatchesTable)
{
    std::mt19937 rng(23);
    // Blocks of every kind the table tells apart: random, one colour,
    // transparent in one colour, transparent in mixed colours.
    auto uniform = [](int n, const Bytes& px) {
        Bytes b;
        for (int i = 0; i < n; ++i)
            b.insert(b.end(), px.begin(), px.end());
        return b;
    };
    for (int format = 0; format < 8; ++format)
        for (int n : {1, 2, 7, 16}) {
            const int bpp = bppOf(format);
            std::vector<Bytes> blocks;
            blocks.push_back(randomBytes(rng, std::size_t(n) * bpp));
            Bytes one = randomBytes(rng, std::size_t(bpp));
            // The same colour is used twice, first as drawn and then with its last byte cleared.
            // In L8A8 and the four-byte formats that byte is the alpha, so the second block is
            // expected to be transparent.
            blocks.push_back(uniform(n, one));
            if (bpp == 2 || bpp == 4)
                one[std::size_t(bpp - 1)] = 0;
            else
                one[0] = 0;
            blocks.push_back(uniform(n, one));
            Bytes mixed = randomBytes(rng, std::size_t(n) * bpp);
            // Clears the last byte of each pixel and leaves the others random. One-byte formats
            // have no other byte, so there the block becomes a uniform zero.
            for (int i = 0; i < n; ++i)
                mixed[std::size_t(i * bpp + bpp - 1)] = 0;
            blocks.push_back(mixed);
            Bytes nearly = uniform(n, randomBytes(rng, std::size_t(bpp)));
            // Catches a comparison that stops before the end. With n = 1 the changed pixel is the
            // only one, so the block is still one colour.
            nearly.back() ^= 1; // differs in the last byte only
            blocks.push_back(nearly);
            for (std::size_t k = 0; k < blocks.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "format " << format << " n " << n << " block " << k);
                // The key is compared only when a colour was found; for code 0 its value is left
                // open.
                std::uint32_t key = 0xdeadbeef;
                const int code = CheckMonotone(blocks[k].data(), n, format, key);
                const sMono want = refMonotone(blocks[k], n, format);
                EXPECT_EQ(code, want.code);
                if (want.code != 0) {
                    EXPECT_EQ(key, want.key);
                }
            }
        }
}

TEST(TextureHeap, FirstFitAndReplacementOfSmallest)
{
    // Bigger than anything the other tests ask for, so the slots' earlier
    // sizes do not matter: every slot is replaced by exactly A bytes.
    const std::int64_t A = 8 << 20;
    // All four are held at once so that each request has to take a slot of its own. Freeing each
    // one before the next request would keep reusing the first slot and leave the others at their
    // old sizes.
    std::uint8_t* all[4];
    for (auto& p : all)
        p = TextureHeap::Alloc(A);
    for (auto* p : all)
        TextureHeap::Free(p);

    // Slots 0..3 now hold A+10, A+30, A+20, A+40 (ties go to the earlier slot).
    std::uint8_t* q0 = TextureHeap::Alloc(A + 10);
    std::uint8_t* q1 = TextureHeap::Alloc(A + 30);
    std::uint8_t* q2 = TextureHeap::Alloc(A + 20);
    std::uint8_t* q3 = TextureHeap::Alloc(A + 40);
    for (auto* p : {q0, q1, q2, q3})
        TextureHeap::Free(p);

    // First fit: A+15 takes slot 1, not the closer slot 2.
    std::uint8_t* p = TextureHeap::Alloc(A + 15);
    EXPECT_EQ(p, q1);
    TextureHeap::Free(p);
    // Slot 0 is free and holds A+10, so it is the first that fits. It stays busy until held3 has
    // been taken.
    p = TextureHeap::Alloc(A + 5);
    EXPECT_EQ(p, q0);
    // Keep slot 3 busy, then ask for more than any free slot has: the
    // smallest free one (slot 0) is replaced, slots 1 and 2 keep theirs.
    std::uint8_t* held3 = TextureHeap::Alloc(A + 35);
    EXPECT_EQ(held3, q3);
    TextureHeap::Free(p);
    // The free slots hold A+10, A+30 and A+20, all too small for A+50. Slot 0 is the smallest and
    // gives way. It is then busy, so the two requests of A+15 have to fall to slots 1 and 2.
    std::uint8_t* big = TextureHeap::Alloc(A + 50);
    std::uint8_t* r1 = TextureHeap::Alloc(A + 15);
    std::uint8_t* r2 = TextureHeap::Alloc(A + 15);
    EXPECT_EQ(r1, q1);
    EXPECT_EQ(r2, q2);
    // Writes the last byte asked for, which a slot that kept its old A+10 bytes would not contain.
    big[A + 49] = 1; // the replacement is large enough
    for (auto* x : {held3, big, r1, r2})
        TextureHeap::Free(x);
    // The replaced slot now fits A+50 first.
    p = TextureHeap::Alloc(A + 45);
    EXPECT_EQ(p, big);
    TextureHeap::Free(p);
}

TEST(TextureHeapDeath, FiveBuffersAtOnce)
{
    // In this style the death test runs in a freshly started process, so the slots there are not
    // affected by what other tests took or freed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            for (int i = 0; i < 5; ++i)
                TextureHeap::Alloc(16);
        },
        "Heap is full");
}

TEST(TextureHeapDeath, ForeignPointer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::uint8_t local[4];
    // The array lies on the stack and never came from Alloc, so it matches no slot, and Free must
    // stop the process instead of ignoring it.
    EXPECT_DEATH(TextureHeap::Free(local), "Invalid heap pointer");
}

} // namespace
