// The legacy texture renderer: its private generator against the C
// library's rand(), the documented edge cases as a table, a slow per-pixel
// reference written from the formulas (noise from the C library's own
// srand(0) and rand()) against the tiled renderer, and determinism while
// another thread draws from rand().

#include "document/fileformat/native/LegacyTexture.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"

#include "support/QtAppEnvironment.h"

#include <QColor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat::Native;
using DataStorage::ChannelType_Float;
using DataStorage::ChannelType_UInt8;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// Built during static initialisation, so the environment is registered before the tests run.
// googletest takes ownership of the object and deletes it, so nothing here may free it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QGuiApplication>("doc_legacytexture_test"));

CMM::cProfile::ptr_t Rgb()
{
    return DataStorage::cManagerCMM_Profile::Instance()->WorkingProfile(2);
}

// Every output plane is made with this mask. It has to cover the four channels of kIds, because
// Pixels dereferences each of them without a check.
constexpr std::uint32_t kRgba = (1u << 2) | (1u << 3) | (1u << 4) | (1u << 13);
// The position in this array is the channel index used throughout: 0 to 2 are the colours, 3 is
// alpha.
const ChannelId kIds[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};

DataChannel Channel8(const ISize& size, const std::vector<std::uint8_t>& v)
{
    DataChannel c(size, ChannelType_UInt8);
    // The last argument is the row length in bytes, which equals the width for 8-bit samples.
    // ChannelF has to multiply it by 4. The vector must hold width * height values; that is not
    // checked here.
    DataStorage::setData(c, IRect(0, 0, size.width, size.height), v.data(), unsigned(size.width));
    return c;
}

DataChannel ChannelF(const ISize& size, const std::vector<float>& v)
{
    DataChannel c(size, ChannelType_Float);
    DataStorage::setData(c, IRect(0, 0, size.width, size.height), v.data(), unsigned(size.width) * 4u);
    return c;
}

// A planar 8-bit copy of a plane, row by row without padding. at() does no bounds check, and
// returns int so that differences and products of samples can be taken directly.
struct Image {
    ISize size;
    std::vector<std::uint8_t> c[4];
    int at(int k, int x, int y) const { return c[k][std::size_t(y) * size.width + x]; }
};

Image Pixels(const PixelPlane& plane)
{
    Image img;
    img.size = plane.size();
    for (int k = 0; k < 4; ++k) {
        img.c[k].assign(std::size_t(img.size.width) * img.size.height, 0);
        DataStorage::getData(*plane.channel(kIds[k]), IRect(0, 0, img.size.width, img.size.height), img.c[k].data(),
                             unsigned(img.size.width));
    }
    return img;
}

Image Render(const LegacyTextureParams& p, const ISize& size)
{
    // Each call gets a new plane and a new buffer manager, so two renders share nothing through
    // them. A refused render fails the test without ending it, and the pixels are still returned.
    PixelPlane out(kRgba, ChannelType_UInt8, size, Rgb());
    DataStorage::tBufferMgr<PixelPlane> buffers;
    EXPECT_TRUE(RenderLegacyTexture(p, out, buffers));
    return Pixels(out);
}

DataStorage::ColorExchange Colour(int r, int g, int b)
{
    return DataStorage::ColorExchange(QColor(r, g, b));
}

// A source of the size: colour noise, an alpha ramp with fully clear and
// fully opaque bands, heights of a bumpy surface.
void AddSource(LegacyTextureParams& p, const ISize& size, unsigned seed, bool flatHeights = false,
               int alpha = -1)
{
    // The output sequence of mt19937 is fixed by the C++ standard, so a seed gives the same raw
    // numbers everywhere.
    std::mt19937 random(seed);
    const std::size_t n = std::size_t(size.width) * size.height;
    std::vector<std::uint8_t> ch[4];
    for (auto& c : ch)
        c.resize(n);
    std::vector<float> heights(n);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const std::size_t at = std::size_t(y) * size.width + x;
            for (int k = 0; k < 3; ++k)
                ch[k][at] = std::uint8_t(random());
            // With a width of 200, columns 0 to 19 are clear, 171 to 199 opaque, and those between
            // random. That reaches the three ways a source pixel meets the fill: absent, covering,
            // mixed. An alpha argument of 0 or more replaces the ramp with one constant value.
            ch[3][at] = alpha >= 0 ? std::uint8_t(alpha)
                                   : (x < 20 ? 0 : (x > size.width - 30 ? 255 : std::uint8_t(random())));
            heights[at] = flatHeights ? 3.0f : float(std::sin(x * 0.21) * 9.0 + std::cos(y * 0.17) * 7.0 +
                                                     double(random() % 5));
        }
    for (int k = 0; k < 4; ++k)
        p.source.setChannel(kIds[k], Channel8(size, ch[k]));
    p.height = ChannelF(size, heights);
    p.second2 = ChannelF(size, heights);
}

void AddTexture(LegacyTextureParams& p, const ISize& size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> t(std::size_t(size.width) * size.height);
    for (auto& v : t)
        v = std::uint8_t(random());
    p.bump = Channel8(size, t);
}

// ---- the reference, straight from the formulas ----------------------------------

int Round(double v)
{
    // Halves go away from zero: 127.5 becomes 128 and -2.5 becomes -3.
    return int(std::round(v));
}

void Norm(double n[3])
{
    const double l2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // A vector too short to have a usable direction becomes straight up, which also avoids
    // dividing by zero.
    if (l2 < 1e-5) {
        n[0] = n[1] = 0;
        n[2] = 1;
        return;
    }
    const double l = std::sqrt(l2);
    for (int k = 0; k < 3; ++k)
        n[k] /= l;
}

// Splits the colour into brightness and chroma, changes only the brightness by the light, and puts
// the two together again. The normal must have unit length.
void Light(const int c[3], const double n[3], int out[3])
{
    const double L[3] = {-0.3993177, -0.6916387, 0.6018150};
    const double r = c[0] / 255.0, g = c[1] / 255.0, b = c[2] / 255.0;
    const double D = std::max(0.0, n[0] * L[0] + n[1] * L[1] + n[2] * L[2]);
    // The z component of the light direction mirrored at the normal, which is how strongly the
    // highlight points at a viewer straight above.
    const double E = std::max(0.0, 2 * D * n[2] - L[2]);
    const double Y = 0.299 * r + 0.587 * g + 0.114 * b;
    const double Cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
    const double Cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
    double I = (D - 0.602) * 0.5 + Y;
    if (E > 0)
        I = I + std::pow(E, 32) * std::min(1 - I, 0.8 * I);
    const double v[3] = {I + 1.402 * Cr, I - 0.34414 * Cb - 0.71414 * Cr, I + 1.772 * Cb};
    for (int k = 0; k < 3; ++k)
        out[k] = Round(std::clamp(v[k], 0.0, 1.0) * 255);
}

// The fill and shading for inputs that the renderer accepts; the source and
// texture as images, the fill colours as 8-bit RGB.
Image Reference(const LegacyTextureParams& p, const ISize& size, const int c1[3], const int c2[3])
{
    const int w = size.width, h = size.height;
    Image src, tex;
    std::vector<float> H;
    // An empty source counts as no source, and the heights are then not read at all.
    const bool withSource = p.source.width() > 0;
    if (withSource) {
        src = Pixels(p.source);
        H.resize(std::size_t(w) * h);
        DataStorage::getData(p.height, IRect(0, 0, w, h), H.data(), unsigned(w) * 4);
    }
    // The texture takes part only when its flag bit is set and it has pixels.
    const bool withTexture = (p.flags & 1) && p.bump.width() > 0;
    std::vector<std::uint8_t> T;
    if (withTexture) {
        T.resize(std::size_t(p.bump.width()) * p.bump.height());
        DataStorage::getData(p.bump, IRect(0, 0, p.bump.width(), p.bump.height()), T.data(),
                             unsigned(p.bump.width()));
    }
    Image out;
    out.size = size;
    for (auto& c : out.c)
        c.assign(std::size_t(w) * h, 0);
    auto px = [&](int k, int x, int y) -> std::uint8_t& { return out.c[k][std::size_t(y) * w + x]; };

    if ((p.flags & 2) && p.fillOpacity > 0) {
        const double m = p.fillMix;
        // At either end of the range the fill is one flat colour, without noise and without a draw
        // from rand().
        if (m == 1 || m == -1) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < 3; ++k)
                        px(k, x, y) = std::uint8_t(m == 1 ? c1[k] : c2[k]);
        } else {
            // A positive mix moves the start of the gradient inwards, a negative one the end. With
            // w = 102 and m = 0.25, x0 is 25 and x1 is 101; with w = 200 and m = -0.35, x0 is 0
            // and x1 is 129.
            const double s = m > 0 ? m : 0, e = m < 0 ? 1 + m : 1;
            int x0 = Round(s * (w - 2)), x1 = Round(e * (w - 1)), y0 = Round(s * (h - 2)), y1 = Round(e * (h - 1));
            // Keeps the divisors below at 1 or more. With m = -0.999 and w = 102 both ends round
            // to 0, and x0 becomes -1.
            if (x0 >= x1)
                x0 = x1 - 1;
            if (y0 >= y1)
                y0 = y1 - 1;
            // The noise depends on how many numbers were drawn before each pixel, so the sequence
            // restarts here. rand() has one state for the whole process: another thread drawing
            // from it now would change the reference.
            std::srand(0);
            // Pixels are visited tile by tile, 64 by 64, because the draw order decides which
            // pixel gets which noise value. Tiles at the right and bottom edges are walked in
            // full: a 200 by 150 image takes 12 tiles and 49152 draws for its 30000 pixels.
            for (int ty = 0; ty < h; ty += 64)
                for (int tx = 0; tx < w; tx += 64)
                    for (int y = ty; y < ty + 64; ++y)
                        for (int x = tx; x < tx + 64; ++x) {
                            // The mean of the horizontal and vertical fractions, so equal values
                            // lie along diagonals. Left of and above the start it is negative and
                            // clamps to 0, which leaves the plain first colour.
                            double t = ((x - x0) / double(x1 - x0) + (y - y0) / double(y1 - y0)) / 2;
                            t = std::clamp(t, 0.0, 1.0);
                            // One of eleven steps from -0.4 to 0.4. The draw has to stay ahead of
                            // the bounds test, or positions outside the image would no longer use
                            // up a number. Since the noise is added before rounding, it never
                            // alters a whole-number colour; it only decides which way fractions
                            // go.
                            const double n = (std::rand() % 11 - 5) / 5.0 * 0.4;
                            if (x < w && y < h)
                                for (int k = 0; k < 3; ++k)
                                    px(k, x, y) = std::uint8_t(Round(c1[k] * (1 - t) + c2[k] * t + n));
                        }
        }
        // The product is taken in double: 0.7f * 255.0 lies just under 178.5 and gives 178, where
        // a float product would round up to 179.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px(3, x, y) = std::uint8_t(Round(p.fillOpacity * 255.0));
    }
    if (!withSource && !withTexture)
        return out;

    const Image fill = out;
    const double s = p.bumpScale, d = p.bumpDepth;
    const int tw = p.bump.width(), th = p.bump.height();
    // Maps an output coordinate to a texel and repeats the texture in both directions. C++
    // remainders keep the sign, so -1 at scale 1 with 16 texels gives -1 and is moved to 15. The
    // scale must not be 0.
    auto tIndex = [](int v, double scale, int n) {
        long long i = std::llround(v / scale) % n;
        return int(i < 0 ? i + n : i);
    };
    auto Tat = [&](int x, int y) { return int(T[std::size_t(tIndex(y, s, th)) * tw + tIndex(x, s, tw)]); };
    // A neighbour outside the image takes the height of the pixel being shaded (fx, fy), so at a
    // border the slope comes from the inner neighbour alone.
    auto Hat = [&](int x, int y, int fx, int fy) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return H[std::size_t(fy) * w + fx];
        return H[std::size_t(y) * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = withSource ? src.at(3, x, y) : 0;
            const int f = fill.at(3, x, y);
            double tn[3] = {0, 0, 1};
            bool hasT = false;
            // A depth of 0 leaves the fill unlit and also keeps 255 / d from dividing by zero.
            if (withTexture && d > 0 && (a || f)) {
                tn[0] = Tat(x - 1, y) - Tat(x + 1, y);
                tn[1] = Tat(x, y - 1) - Tat(x, y + 1);
                // A greater depth makes z smaller and the relief steeper: depth 40 gives 6.375.
                tn[2] = 255 / d;
                Norm(tn);
                hasT = true;
            }
            int F[3] = {fill.at(0, x, y), fill.at(1, x, y), fill.at(2, x, y)};
            if (hasT) {
                const int raw[3] = {F[0], F[1], F[2]};
                Light(raw, tn, F);
            }
            if (a) {
                double n[3] = {Hat(x - 1, y, x, y) - Hat(x + 1, y, x, y), Hat(x, y - 1, x, y) - Hat(x, y + 1, x, y), 1};
                Norm(n);
                // Adds only the texture normal's deviation from straight up. A flat texel is (0,
                // 0, 1) and leaves the surface normal as it was.
                if (hasT) {
                    n[0] += tn[0];
                    n[1] += tn[1];
                    n[2] += tn[2] - 1;
                    Norm(n);
                }
                const int c[3] = {src.at(0, x, y), src.at(1, x, y), src.at(2, x, y)};
                int S[3];
                Light(c, n, S);
                // With no fill beneath, or an opaque source, the lit source is taken unmixed with
                // its own alpha.
                if (f == 0 || a == 255) {
                    for (int k = 0; k < 3; ++k)
                        px(k, x, y) = std::uint8_t(S[k]);
                    px(3, x, y) = std::uint8_t(a);
                } else {
                    // Source over fill in integers. With a = 128 and f = 178, A is 128 + 178 - 89
                    // = 217; S = 100 over F = 200 then gives (12800 + 17730) / 217 = 140. Each
                    // division truncates, so reordering the terms can shift a result by one.
                    const int A = a + f - a * f / 255;
                    for (int k = 0; k < 3; ++k)
                        px(k, x, y) = std::uint8_t(std::min(255, (a * S[k] + F[k] * (255 - a) * f / 255) / A));
                    px(3, x, y) = std::uint8_t(A);
                }
            } else if (f) {
                for (int k = 0; k < 3; ++k)
                    px(k, x, y) = std::uint8_t(F[k]);
            } else if (withTexture) {
                for (int k = 0; k < 4; ++k)
                    px(k, x, y) = 0;
            }
        }
    return out;
}

// ---- tests ---------------------------------------------------------------------

TEST(LegacyTexture, GeneratorIsTheCLibrarys)
{
    for (unsigned seed : {0u, 1u, 42u, 0x7fffffffu}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        LegacyRandom random(seed);
        // Stops at the first difference, as one wrong state would make nearly every later draw
        // fail too.
        for (int i = 0; i < 100000; ++i)
            ASSERT_EQ(random.Next(), std::rand()) << i;
    }
}

TEST(LegacyTexture, EdgeCases)
{
    // With 102 pixels a mix of 0.25 starts the gradient at exactly 25 and ends it at 101, so (63,
    // 63) is its exact middle: (38/76 + 38/76) / 2 = 0.5, which gives 100, 5, 130.
    const ISize size{102, 102};
    struct Case {
        const char* what;
        std::uint32_t flags;
        float opacity, mix, depth;
        int sourceAlpha; // -2 no source
        bool texture;
        // (x, y, r, g, b, a, tolerance of r, g, b)
        std::vector<std::array<int, 7>> expect;
    };
    const Case cases[] = {
        {"flags 0, clear source: zeros", 0, 0.0f, 1.0f, 0.0f, 0, false, {{5, 5, 0, 0, 0, 0, 0}, {90, 60, 0, 0, 0, 0, 0}}},
        {"fill only, half opacity, first colour", 2, 0.5f, 1.0f, 0.0f, -2, false,
         {{0, 0, 200, 10, 10, 128, 0}, {101, 101, 200, 10, 10, 128, 0}}},
        {"fill only, second colour", 2, 1.0f, -1.0f, 0.0f, -2, false, {{40, 70, 0, 0, 250, 255, 0}}},
        {"blend 0.25", 2, 1.0f, 0.25f, 0.0f, -2, false,
         {{25, 25, 200, 10, 10, 255, 0}, {3, 10, 200, 10, 10, 255, 0}, {101, 101, 0, 0, 250, 255, 0},
          {63, 63, 100, 5, 130, 255, 1}}},
        {"texture of depth 0 leaves the fill unlit", 3, 1.0f, 1.0f, 0.0f, -2, true, {{50, 50, 200, 10, 10, 255, 0}}},
        {"opaque source hides the fill", 2, 1.0f, 1.0f, 0.0f, 255, false, {{50, 50, -1, -1, -1, 255, 0}}},
        {"clear source shows the fill", 2, 0.5f, 1.0f, 0.0f, 0, false, {{50, 50, 200, 10, 10, 128, 0}}},
        {"flat heights keep the colour", 0, 0.0f, 1.0f, 0.0f, 255, false, {{50, 50, 120, 80, 40, 255, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LegacyTextureParams p;
        p.flags = c.flags;
        p.fillOpacity = c.opacity;
        p.fillMix = c.mix;
        p.bumpDepth = c.depth;
        p.bumpScale = 1.0f;
        p.first = Colour(200, 10, 10);
        p.second = Colour(0, 0, 250);
        if (c.sourceAlpha != -2) {
            AddSource(p, size, 5, true, c.sourceAlpha);
            // The row is recognised by its description, so the text here and in the table must
            // change together. Only the colours are replaced, by 120, 80 and 40; the alpha from
            // AddSource stays.
            if (std::string(c.what) == "flat heights keep the colour") {
                for (int k = 0; k < 3; ++k)
                    p.source.setChannel(kIds[k], Channel8(size, std::vector<std::uint8_t>(
                                                                     std::size_t(102 * 102), std::uint8_t(120 - 40 * k))));
            }
        }
        // Much smaller than the output, so the texture has to repeat.
        if (c.texture)
            AddTexture(p, ISize{16, 9}, 3);
        const Image out = Render(p, size);
        for (const auto& e : c.expect) {
            SCOPED_TRACE(testing::Message() << e[0] << "," << e[1]);
            // An expected colour of -1 skips that channel, for rows whose source colours are
            // random. Alpha is compared exactly in every row.
            for (int k = 0; k < 3; ++k)
                if (e[2 + k] >= 0)
                    EXPECT_NEAR(out.at(k, e[0], e[1]), e[2 + k], e[6]) << k;
            EXPECT_EQ(out.at(3, e[0], e[1]), e[5]);
        }
    }
}

// Switches on fill, gradient, texture and source together, with a fractional texture scale. The
// seeds are fixed, so two calls with one size build the same record.
LegacyTextureParams FullFixture(const ISize& size)
{
    LegacyTextureParams p;
    p.flags = 3;
    p.fillOpacity = 0.7f;
    p.fillMix = -0.35f;
    p.bumpScale = 1.7f;
    p.bumpDepth = 40.0f;
    p.first = Colour(250, 200, 20);
    p.second = Colour(20, 60, 230);
    AddSource(p, size, 11);
    AddTexture(p, ISize{23, 17}, 13);
    return p;
}

TEST(LegacyTexture, TiledRendererEqualsThePerPixelReference)
{
    // Neither side is a multiple of 64, so the tiles at the right and bottom are cut.
    const ISize size{200, 150};
    // Fill with texture, fill alone, texture alone; the source is present in all three.
    for (std::uint32_t flags : {3u, 2u, 1u}) {
        SCOPED_TRACE(flags);
        LegacyTextureParams p = FullFixture(size);
        p.flags = flags;
        // Must repeat the two fill colours of FullFixture, since Reference takes them as plain
        // numbers and does not read them from the record.
        const int c1[3] = {250, 200, 20}, c2[3] = {20, 60, 230};
        const Image want = Reference(p, size, c1, c2);
        const Image got = Render(p, size);
        // Counts the differing bytes, so a mismatch gives one failure with its extent and not
        // thousands of messages.
        int differing = 0;
        for (int k = 0; k < 4; ++k)
            for (std::size_t i = 0; i < want.c[k].size(); ++i)
                differing += want.c[k][i] != got.c[k][i];
        EXPECT_EQ(differing, 0);
    }
}

TEST(LegacyTexture, SameRecordSamePixelsWhileAnotherThreadDrawsFromRand)
{
    const ISize size{130, 70};
    const LegacyTextureParams p = FullFixture(size);
    // Rendered before the other thread starts, as the undisturbed result the next two must equal.
    const Image first = Render(p, size);
    std::atomic<bool> stop{false};
    std::thread noise([&] {
        while (!stop.load())
            (void)std::rand();
    });
    const Image second = Render(p, size);
    const Image third = Render(p, size);
    // The flag has to be set before join(), or the loop would never end. Joining is required too:
    // destroying a joinable std::thread terminates the program.
    stop = true;
    noise.join();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(first.c[k], second.c[k]) << k;
        EXPECT_EQ(first.c[k], third.c[k]) << k;
    }
}

TEST(LegacyTexture, InputsThatCannotBeDrawnAreRefused)
{
    const ISize size{40, 30};
    struct Case {
        const char* what;
        // Each entry changes one thing in a fresh fixture, so the refusal can be traced to that
        // change. The 1200 bytes of the 8-bit heights match 40 * 30, which leaves the sample type
        // as the only difference.
        std::function<void(LegacyTextureParams&)> spoil;
    };
    const Case cases[] = {
        {"height of another size", [&](LegacyTextureParams& p) { p.height = ChannelF(ISize{10, 10}, std::vector<float>(100)); }},
        {"8-bit heights", [&](LegacyTextureParams& p) { p.height = Channel8(size, std::vector<std::uint8_t>(1200)); }},
        {"source without alpha", [&](LegacyTextureParams& p) { p.source.removeChannel(ChannelId_Alpha); }},
        {"float bump texture", [&](LegacyTextureParams& p) { p.bump = ChannelF(ISize{4, 4}, std::vector<float>(16)); }},
        {"scale 0", [](LegacyTextureParams& p) { p.bumpScale = 0.0f; }},
        {"scale NaN", [](LegacyTextureParams& p) { p.bumpScale = std::nanf(""); }},
        {"opacity infinite", [](LegacyTextureParams& p) { p.fillOpacity = INFINITY; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LegacyTextureParams p = FullFixture(size);
        c.spoil(p);
        PixelPlane out(kRgba, ChannelType_UInt8, size, Rgb());
        DataStorage::tBufferMgr<PixelPlane> buffers;
        EXPECT_FALSE(LegacyTextureInputsValid(p, size, nullptr));
        EXPECT_FALSE(RenderLegacyTexture(p, out, buffers));
    }
    // The source must have the output's size.
    LegacyTextureParams p = FullFixture(size);
    // One column wider than the source, with everything else unchanged.
    EXPECT_FALSE(LegacyTextureInputsValid(p, ISize{41, 30}, nullptr));
}

} // namespace
