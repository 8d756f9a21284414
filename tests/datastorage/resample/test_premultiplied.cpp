// Plane scaling with and without premultiplied alpha, checked against a
// plain untiled model of the rules (nearest mapping, multiply, divide) on
// whole-image arrays, plus the alpha kernels, refusals and progress.

#include "datastorage/resample/ResamplePlane.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/resample/Resample.h"
#include "datastorage/base/channel/SampleConvert.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

namespace {

// Position k here is also the index into the colour arrays of Expected, and the cancellation test
// relies on Red coming first.
constexpr ChannelId Colors[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};

template <class T>
T randomColor(std::mt19937& rng)
{
    // The distribution runs over int because the standard one is not defined for 8-bit types. Both
    // integer sample ranges used here fit into int.
    if constexpr (std::is_integral_v<T>)
        return T(std::uniform_int_distribution<int>(0, std::numeric_limits<T>::max())(rng));
    else
        // Some values outside 0 ... 1: premultiplied mode clamps them.
        return T(std::uniform_real_distribution<double>(-0.25, 1.25)(rng));
}

// Alpha with the shapes that matter: a whole zero tile (tile column 1 of
// row 0), an opaque band, zeros and tiny values (around the 1e-6 threshold for
// floating types) among random values.
template <class A>
A alphaAt(int x, int y, std::mt19937& rng)
{
    // This branch and the next return without drawing a random number. The sequence still depends
    // on seed and size alone, so a failing case can be repeated.
    if (x >= 64 && x < 128 && y < 64)
        return A(0);
    // Together with the zero tile, this band makes alpha non-uniform over the source rectangles in
    // Geometries, so those runs go through real premultiplication.
    if (x < 20)
        return sampleMax<A>();
    // About one sample in ten becomes zero and one in ten tiny; the others are spread over the
    // range.
    const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
    if (pick == 0)
        return A(0);
    if (pick == 1) {
        // For floating types, odd rows get 5e-7, below the threshold, so the old colour stays;
        // even rows get 3e-6, just above it, so the colour is computed.
        if constexpr (std::is_integral_v<A>)
            return A(1);
        else
            return A(y % 2 ? 5e-7 : 3e-6);
    }
    if constexpr (std::is_integral_v<A>)
        return A(std::uniform_int_distribution<int>(1, std::numeric_limits<A>::max())(rng));
    else
        return A(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
}

// An RGBA plane: colours of type T, alpha of type A, random content.
template <class T, class A>
PixelPlane randomPlane(const ISize& size, std::mt19937& rng)
{
    // The plane starts with colours alone, and setChannelType supplies alpha in its own type. It
    // must come before channelForWrite below asks for that channel.
    PixelPlane p(RGB, channelTypeOf<T>(), size);
    p.setChannelType(ChannelId_Alpha, channelTypeOf<A>());
    for (ChannelId id : Colors) {
        Image<T> im(size.width, size.height);
        for (T& v : im.px)
            v = randomColor<T>(rng);
        writeChannel(*p.channelForWrite(id), im);
    }
    Image<A> a(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            a.at(x, y) = alphaAt<A>(x, y, rng);
    writeChannel(*p.channelForWrite(ChannelId_Alpha), a);
    return p;
}

template <class To, class From>
To convertOne(From v)
{
    // Uses the library's own sample conversion, so the model is not independent on this point;
    // what it checks is where conversions happen and in which order.
    To out{};
    convertSamples(&out, &v, channelTypeOf<To>(), channelTypeOf<From>(), 1);
    return out;
}

// ---- Reference model, written from the rules --------------------------------

// Nearest source index of destination position d: the centre of d mapped
// into the source in single precision, rounded half away from zero.
int64_t mapNearest(int d, int dstStart, int dstExtent, int srcStart, int srcExtent)
{
    // Computed in float on purpose: a more exact scale could fall on the other side of a rounding
    // border and choose the neighbouring sample. Shrinking 130 to 61 gives s = 2.131, so position
    // 0 has u = 0.566, r = 1.066 and reads source index 1.
    const float s = float(srcExtent) / float(dstExtent);
    const float u = (float(d - dstStart) + 0.5f) * s - 0.5f;
    // When enlarging, the first centres map below zero: for 130 to 257, position 0 gives u =
    // -0.247 and r = -0.747, which truncates to index 0 and not to -1.
    const float r = u >= 0.0f ? u + 0.5f : u - 0.5f;
    // The start is added after rounding, so where a rectangle lies in its plane has no influence
    // on which sample is picked.
    return int64_t(std::trunc(r)) + srcStart;
}

// The colour is normalised first and multiplied second. Results are compared bit by bit, so the
// other order could fail through rounding alone. Double colours are narrowed to float here, which
// is why doubles too come back with float precision in premultiplied mode.
template <class T>
float multiplyModel(T c, float a)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return (float(c) / 255.0f) * a;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return (float(c) / 65535.0f) * a;
    else
        return float(c) * a;
}

template <class T>
T divideModel(float p, float a)
{
    const float v = p / a;
    if constexpr (std::is_integral_v<T>) {
        const float full = float(std::numeric_limits<T>::max());
        // Clamping before the scaling keeps the conversion to T in range: a quotient of 1.5
        // becomes 255 for 8 bits, and adding 0.5 then truncates back to 255.
        const float s = v < 0.0f ? 0.0f : (v > 1.0f ? full : v * full);
        return T(s + 0.5f);
    } else {
        return T(v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v));
    }
}

template <class T, class SA, class DA>
struct Expected {
    // These are complete destination images, not just the scaled part, so a write outside the
    // rectangle shows up as a difference.
    Image<T> c[3];
    Image<DA> alpha;
};

template <class T, class SA, class DA>
Expected<T, SA, DA> model(const PixelPlane& dstBefore, const IRect& dr, const PixelPlane& src, const IRect& sr,
                          bool withAlpha)
{
    Expected<T, SA, DA> e;
    Image<T> sc[3];
    for (int k = 0; k < 3; ++k) {
        // Starts from the old destination content; every sample the loops below skip is thereby
        // expected to stay unchanged.
        e.c[k] = fromChannel<T>(*dstBefore.channel(Colors[k]));
        sc[k] = fromChannel<T>(*src.channel(Colors[k]));
    }
    e.alpha = fromChannel<DA>(*dstBefore.channel(ChannelId_Alpha));
    const Image<SA> sa = fromChannel<SA>(*src.channel(ChannelId_Alpha));
    // The clipped rectangles decide which samples may be read and written. The mapping further
    // down uses the full ones, because clipping must not alter the scale.
    const IRect sClip = sr.clippedTo(src.width(), src.height());
    const IRect dClip = dr.clippedTo(dstBefore.width(), dstBefore.height());

    // Tested over the clipped source rectangle alone; alpha elsewhere in the plane has no say.
    bool uniform = true;
    for (int y = sClip.top; y < sClip.bottom; ++y)
        for (int x = sClip.left; x < sClip.right; ++x)
            uniform = uniform && sa.at(x, y) == sa.at(sClip.left, sClip.top);
    // Under uniform alpha, multiplying and dividing would cancel out, so the colours are expected
    // to be copied directly, without the clamping that division brings.
    const bool premultiplied = withAlpha && !uniform;

    for (int y = dClip.top; y < dClip.bottom; ++y) {
        const int64_t Y = mapNearest(y, dr.top, dr.height(), sr.top, sr.height());
        if (Y < sClip.top || Y >= sClip.bottom)
            continue;
        for (int x = dClip.left; x < dClip.right; ++x) {
            const int64_t X = mapNearest(x, dr.left, dr.width(), sr.left, sr.width());
            // Such samples keep their old colour and alpha. In the "beyond" geometry s is 151 / 83
            // = 1.819: column 1 maps to source -2 and is skipped, column 2 maps to source 0 and is
            // the first one written.
            if (X < sClip.left || X >= sClip.right)
                continue;
            const SA srcAlpha = sa.at(int(X), int(Y));
            if (!premultiplied) {
                for (int k = 0; k < 3; ++k)
                    e.c[k].at(x, y) = sc[k].at(int(X), int(Y));
                // Plain scaling copies alpha raw (only equal types reach here);
                // the uniform shortcut converts its value.
                e.alpha.at(x, y) = convertOne<DA>(srcAlpha);
                continue;
            }
            const float a = convertOne<float>(srcAlpha);
            // Alpha passes through float on its way to the destination type, and it is stored
            // before the threshold test: where alpha is tiny the old colour stays, but alpha
            // itself is replaced.
            e.alpha.at(x, y) = convertOne<DA>(a);
            if (std::fabs(a) <= 1e-6f)
                continue;
            for (int k = 0; k < 3; ++k)
                e.c[k].at(x, y) = divideModel<T>(multiplyModel(sc[k].at(int(X), int(Y)), a), a);
        }
    }
    return e;
}

// Bitwise equality, so that doubles and signed zeros count too.
template <class T>
::testing::AssertionResult sameImage(const Image<T>& want, const Image<T>& got, const char* what)
{
    // Checked before any sample is read, because the loops use the expected size to index both
    // images.
    if (want.w != got.w || want.h != got.h)
        return ::testing::AssertionFailure() << what << ": size differs";
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x)
            if (!sameBits(want.at(x, y), got.at(x, y)))
                return ::testing::AssertionFailure() << what << " differs first at (" << x << ", " << y
                                                     << "): expected " << double(want.at(x, y)) << ", got "
                                                     << double(got.at(x, y));
    return ::testing::AssertionSuccess();
}

// Rectangles are given as left, top, right and bottom, with right and bottom excluded. Both may
// reach outside their plane.
struct Geometry {
    const char* name;
    ISize srcSize;
    IRect srcRect;
    ISize dstSize;
    IRect dstRect;
};

const Geometry Geometries[] = {
    {"down", {130, 67}, {0, 0, 130, 67}, {61, 40}, {0, 0, 61, 40}},
    {"up", {130, 67}, {0, 0, 130, 67}, {257, 133}, {0, 0, 257, 133}},
    {"same size", {130, 67}, {0, 0, 130, 67}, {130, 67}, {0, 0, 130, 67}},
    {"inner rects", {130, 67}, {5, 3, 121, 60}, {100, 80}, {7, 2, 90, 71}}, // Rectangles reaching past their planes: only samples mapped from inside
    // the source change, alpha included.
    {"beyond", {130, 67}, {-10, -5, 141, 75}, {70, 60}, {-3, 4, 80, 90}},
};

template <class T, class SA, class DA>
void checkAgainstModel(bool withAlpha, unsigned seed)
{
    for (const Geometry& g : Geometries) {
        SCOPED_TRACE(std::string(g.name) + (withAlpha ? ", premultiplied" : ", plain"));
        // Reseeded for each geometry, so one geometry can be examined without running those before
        // it. Source and destination are drawn from the same sequence and therefore have different
        // content.
        std::mt19937 rng(seed);
        const PixelPlane src = randomPlane<T, SA>(g.srcSize, rng);
        PixelPlane dst = randomPlane<T, DA>(g.dstSize, rng);
        // A copy that shares its channels with dst. The writes of the call detach dst's channels,
        // so this one keeps the old content for the model.
        const PixelPlane before(dst);
        const Expected<T, SA, DA> e = model<T, SA, DA>(before, g.dstRect, src, g.srcRect, withAlpha);

        ASSERT_TRUE(resamplePlanePremultiplied(dst, g.dstRect, src, g.srcRect, withAlpha, nullptr));
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(sameImage(e.c[k], fromChannel<T>(*dst.channel(Colors[k])), "colour"));
        EXPECT_TRUE(sameImage(e.alpha, fromChannel<DA>(*dst.channel(ChannelId_Alpha)), "alpha"));
    }
}

// Records the scale of the innermost stage at every step (the share of the
// whole work that one unit of the running kernel's total stands for), and can
// cancel once the published value passes a threshold.
class RecordingProgress : public ProgressData {
public:
    void step() override
    {
        // Read before the base class handles the step, while the stage of the running kernel is
        // certainly still in force.
        scales.push_back(scale.load());
        ProgressData::step();
        maybeCancel();
    }
    // Both overloads are covered because kernels may report one unit or several. A call adds one
    // entry whatever n is, so the list holds calls and not units.
    void step(int n) override
    {
        scales.push_back(scale.load());
        ProgressData::step(n);
        maybeCancel();
    }

    std::vector<double> scales;
    // The published value ends at 1, so the default is never reached and nothing is cancelled
    // unless a test lowers it.
    double cancelAt = 2.0;

private:
    // Runs after the base class has published the step. Setting the flag is just a request: the
    // kernel that is running has to notice it.
    void maybeCancel()
    {
        if (value.load() >= cancelAt)
            cancel = true;
    }
};

} // namespace

// ---- Against the model --------------------------------------------------------

TEST(PlaneScaling, MatchesModel8Bit)
{
    checkAgainstModel<uint8_t, uint8_t, uint8_t>(true, 1);
    checkAgainstModel<uint8_t, uint8_t, uint8_t>(false, 2);
}

TEST(PlaneScaling, MatchesModel16Bit)
{
    checkAgainstModel<uint16_t, uint16_t, uint16_t>(true, 3);
    checkAgainstModel<uint16_t, uint16_t, uint16_t>(false, 4);
}

TEST(PlaneScaling, MatchesModelFloat)
{
    checkAgainstModel<float, float, float>(true, 5);
    checkAgainstModel<float, float, float>(false, 6);
}

TEST(PlaneScaling, MatchesModelDouble)
{
    checkAgainstModel<double, double, double>(true, 7);
    checkAgainstModel<double, double, double>(false, 8);
}

// Alpha is no colour channel, so its type may differ between the planes (and
// from the colours): the scaled alpha is converted into the destination's.
TEST(PlaneScaling, MatchesModelMixedAlphaTypes)
{
    // Run in premultiplied mode alone, since that mode converts the scaled alpha while plain
    // scaling copies it raw and needs equal types. The second line narrows float alpha to 8 bits,
    // the first widens 8 bits to 16.
    checkAgainstModel<uint8_t, uint8_t, uint16_t>(true, 9);
    checkAgainstModel<uint16_t, float, uint8_t>(true, 10);
}

// ---- Behaviour named one by one -----------------------------------------------

TEST(PlaneScaling, ZeroScaledAlphaKeepsOldColour)
{
    PixelPlane src(RGBA, ChannelType_UInt8, ISize(40, 10));
    PixelPlane dst(RGBA, ChannelType_UInt8, ISize(40, 10));
    const uint8_t red = 200, opaque = 255, old = 77;
    fillRect(*src.channelForWrite(ChannelId_Red), src.rect(), &red);
    // The left half keeps the zero alpha of a new plane. Two different values make alpha
    // non-uniform, so the shortcut that copies colours directly is not taken.
    fillRect(*src.channelForWrite(ChannelId_Alpha), IRect(20, 0, 40, 10), &opaque);
    fillRect(*dst.channelForWrite(ChannelId_Red), dst.rect(), &old);
    fillRect(*dst.channelForWrite(ChannelId_Alpha), dst.rect(), &old);

    ASSERT_TRUE(resamplePlanePremultiplied(dst, dst.rect(), src, src.rect(), true, nullptr));
    uint8_t v = 0;
    // The sizes are equal and each sample maps to itself. On the left, Red keeps 77 because no
    // colour can be recovered from alpha 0, while alpha itself drops from 77 to 0.
    EXPECT_TRUE(dst.channel(ChannelId_Red)->isUniform(IRect(0, 0, 20, 10), &v));
    EXPECT_EQ(v, old);
    EXPECT_TRUE(dst.channel(ChannelId_Alpha)->isUniform(IRect(0, 0, 20, 10), &v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(dst.channel(ChannelId_Red)->isUniform(IRect(20, 0, 40, 10), &v));
    EXPECT_EQ(v, red);
}

// Same size: integer colours survive the round trip wherever alpha is above
// the threshold; floating colours come back clamped (plain mode would not
// clamp).
TEST(PlaneScaling, RoundTripKeepsIntegersClampsFloats)
{
    std::mt19937 rng(11);
    const ISize size(90, 70);
    PixelPlane s8(RGBA, ChannelType_UInt8, size), d8(RGBA, ChannelType_UInt8, size);
    PixelPlane sf(RGBA, ChannelType_Float, size), df(RGBA, ChannelType_Float, size);
    Image<uint8_t> c8(size.width, size.height);
    Image<uint8_t> a8 = c8;
    Image<float> cf(size.width, size.height);
    Image<float> af = cf;
    for (size_t i = 0; i < c8.px.size(); ++i) {
        c8.px[i] = uint8_t(rng());
        // Gives 1 to 255, never 0. The smallest value, 1 / 255, is about 0.0039 and far above the
        // threshold, so no sample is skipped.
        a8.px[i] = uint8_t(1 + rng() % 255);
        cf.px[i] = std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
        // Starts at twice the threshold for the same reason: a skipped sample would show the
        // destination's zero and not the source colour.
        af.px[i] = std::uniform_real_distribution<float>(2e-6f, 1.0f)(rng);
    }
    writeChannel(*s8.channelForWrite(ChannelId_Green), c8);
    writeChannel(*s8.channelForWrite(ChannelId_Alpha), a8);
    writeChannel(*sf.channelForWrite(ChannelId_Green), cf);
    writeChannel(*sf.channelForWrite(ChannelId_Alpha), af);

    ASSERT_TRUE(resamplePlanePremultiplied(d8, d8.rect(), s8, s8.rect(), true, nullptr));
    ASSERT_TRUE(resamplePlanePremultiplied(df, df.rect(), sf, sf.rect(), true, nullptr));
    // Rounding to the nearest integer absorbs the small float errors of multiplying and dividing,
    // so exact equality can be asked for. The float comparison below needs a tolerance.
    EXPECT_TRUE(sameImage(c8, fromChannel<uint8_t>(*d8.channel(ChannelId_Green)), "8-bit colour"));
    EXPECT_TRUE(sameImage(a8, fromChannel<uint8_t>(*d8.channel(ChannelId_Alpha)), "8-bit alpha"));
    const Image<float> gotF = fromChannel<float>(*df.channel(ChannelId_Green));
    float worst = 0.0f;
    for (size_t i = 0; i < cf.px.size(); ++i) {
        const float want = std::min(1.0f, std::max(0.0f, cf.px[i]));
        worst = std::max(worst, std::fabs(gotF.px[i] - want));
        ASSERT_GE(gotF.px[i], 0.0f);
        ASSERT_LE(gotF.px[i], 1.0f);
    }
    EXPECT_LT(worst, 1e-6f);

    PixelPlane plain(RGBA, ChannelType_Float, size);
    ASSERT_TRUE(resamplePlanePremultiplied(plain, plain.rect(), sf, sf.rect(), false, nullptr));
    // Plain mode copies the samples, so values below 0 and above 1 must come back bit for bit.
    EXPECT_TRUE(sameImage(cf, fromChannel<float>(*plain.channel(ChannelId_Green)), "plain float colour"));
}

// A source alpha uniform over srcRect: the destination alpha is filled and
// the colours are copied directly (a float colour of 1.5 is not clamped). The
// fill value is converted when the destination alpha has another type.
TEST(PlaneScaling, UniformAlphaScalesColoursDirectly)
{
    PixelPlane src(RGB, ChannelType_Float, ISize(100, 50));
    src.setChannelType(ChannelId_Alpha, ChannelType_UInt8);
    const float bright = 1.5f, old = 0.25f;
    const uint8_t opaque = 255, partial = 7;
    // 1.5 shows which way was taken: premultiplied scaling would bring it down to 1.
    fillRect(*src.channelForWrite(ChannelId_Blue), src.rect(), &bright);
    fillRect(*src.channelForWrite(ChannelId_Alpha), src.rect(), &opaque);
    // Not uniform outside srcRect: only srcRect is tested.
    fillRect(*src.channelForWrite(ChannelId_Alpha), IRect(90, 0, 100, 50), &partial);

    PixelPlane dst(RGBA, ChannelType_Float, ISize(60, 60));
    fillRect(*dst.channelForWrite(ChannelId_Alpha), dst.rect(), &old);
    fillRect(*dst.channelForWrite(ChannelId_Blue), dst.rect(), &old);
    const IRect dstRect(10, 10, 55, 40);
    // The source rectangle ends at x = 90, just before the strip with the other alpha, so alpha
    // counts as uniform.
    ASSERT_TRUE(resamplePlanePremultiplied(dst, dstRect, src, IRect(0, 0, 90, 50), true, nullptr));

    float v = 0;
    EXPECT_TRUE(dst.channel(ChannelId_Alpha)->isUniform(dstRect, &v));
    // 255 in the 8-bit source becomes 1.0 in the float destination. Copying the raw value would
    // give 255 or nonsense.
    EXPECT_EQ(v, 1.0f);
    EXPECT_TRUE(dst.channel(ChannelId_Blue)->isUniform(dstRect, &v));
    EXPECT_EQ(v, bright);
    // The strips above and to the right of the destination rectangle must still hold the old
    // value, so neither the alpha fill nor the colour copy went too far.
    EXPECT_TRUE(dst.channel(ChannelId_Alpha)->isUniform(IRect(0, 0, 60, 10), &v));
    EXPECT_EQ(v, old);
    EXPECT_TRUE(dst.channel(ChannelId_Blue)->isUniform(IRect(55, 0, 60, 60), &v));
    EXPECT_EQ(v, old);
}

TEST(PlaneScaling, AlphaOnlyPlaneIsScaledPlain)
{
    std::mt19937 rng(12);
    PixelPlane src(channelBit(ChannelId_Alpha), ChannelType_Float, ISize(70, 70));
    Image<float> a(70, 70);
    // The range goes well past 0 to 1, so the clamping of the premultiplied path would be seen if
    // it were applied to alpha itself.
    for (float& v : a.px)
        v = std::uniform_real_distribution<float>(-1.0f, 3.0f)(rng);
    writeChannel(*src.channelForWrite(ChannelId_Alpha), a);
    PixelPlane dst(channelBit(ChannelId_Alpha), ChannelType_Float, ISize(33, 101));
    DataChannel expected(ISize(33, 101), ChannelType_Float);
    // The expected result comes from the single-channel function. With no colours to weight, the
    // plane function has to give the same, although premultiplication is requested.
    ASSERT_TRUE(resampleNearest(expected, *src.channel(ChannelId_Alpha), dst.rect(), src.rect(), nullptr));
    ASSERT_TRUE(resamplePlanePremultiplied(dst, dst.rect(), src, src.rect(), true, nullptr));
    EXPECT_TRUE(sameImage(fromChannel<float>(expected), fromChannel<float>(*dst.channel(ChannelId_Alpha)), "alpha"));
}

TEST(PlaneScaling, WithinOnePlane)
{
    std::mt19937 rng(13);
    PixelPlane plane = randomPlane<uint8_t, uint8_t>(ISize(200, 100), rng);
    const PixelPlane original(plane);

    // Overlapping rectangles: refused, nothing written.
    EXPECT_FALSE(resamplePlanePremultiplied(plane, IRect(50, 0, 150, 100), plane, IRect(0, 0, 100, 100), true,
                                            nullptr));
    // Compares addresses: original shares the channels, so a mere channelForWrite in the refused
    // call would have detached one and changed its address.
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_EQ(plane.channel(id), original.channel(id)); // not even detached

    // Disjoint rectangles: as if the source were another plane.
    const IRect from(0, 0, 100, 100), to(110, 10, 190, 60);
    PixelPlane separate(original);
    ASSERT_TRUE(resamplePlanePremultiplied(separate, to, original, from, true, nullptr));
    ASSERT_TRUE(resamplePlanePremultiplied(plane, to, plane, from, true, nullptr));
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_TRUE(sameImage(fromChannel<uint8_t>(*separate.channel(id)), fromChannel<uint8_t>(*plane.channel(id)),
                              "channel"));
}

TEST(PlaneScaling, Refusals)
{
    PixelPlane rgb(RGBA, ChannelType_UInt8, ISize(20, 20));
    PixelPlane gray(channelBit(ChannelId_Gray) | channelBit(ChannelId_Alpha), ChannelType_UInt8, ISize(20, 20));
    PixelPlane rgb16(RGBA, ChannelType_UInt16, ISize(20, 20));
    PixelPlane onlyAlpha(channelBit(ChannelId_Alpha), ChannelType_UInt8, ISize(20, 20));
    PixelPlane onlyMask(channelBit(ChannelId_Mask), ChannelType_UInt8, ISize(20, 20));
    const uint8_t v = 9;
    // A value other than zero, so that a refused call which still cleared or scaled alpha would be
    // noticed.
    fillRect(*gray.channelForWrite(ChannelId_Alpha), gray.rect(), &v);
    const DataChannel* grayAlpha = gray.channel(ChannelId_Alpha);

    // The refusals in turn: different colour channels in both modes, the same colours in different
    // types, and two planes without a channel in common.
    EXPECT_FALSE(resamplePlanePremultiplied(gray, gray.rect(), rgb, rgb.rect(), true, nullptr));
    EXPECT_FALSE(resamplePlanePremultiplied(gray, gray.rect(), rgb, rgb.rect(), false, nullptr));
    EXPECT_FALSE(resamplePlanePremultiplied(rgb16, rgb16.rect(), rgb, rgb.rect(), true, nullptr));
    EXPECT_FALSE(resamplePlanePremultiplied(onlyMask, onlyMask.rect(), onlyAlpha, onlyAlpha.rect(), true, nullptr));
    EXPECT_EQ(gray.channel(ChannelId_Alpha), grayAlpha);
    uint8_t got = 0;
    EXPECT_TRUE(grayAlpha->isUniform(&got));
    EXPECT_EQ(got, v);

    // Nothing to do: true, nothing written.
    ProgressData progress;
    // The sample types of these planes do not match, yet the answer is true: empty rectangles are
    // settled before the planes are compared. Here the destination is empty; in the next two calls
    // the source, then the destination, lies wholly outside its plane.
    EXPECT_TRUE(resamplePlanePremultiplied(rgb, IRect(5, 5, 5, 9), rgb16, rgb16.rect(), true, &progress));
    EXPECT_TRUE(resamplePlanePremultiplied(rgb16, rgb16.rect(), rgb, IRect(20, 0, 30, 20), true, &progress));
    EXPECT_TRUE(resamplePlanePremultiplied(rgb16, IRect(-10, -10, 0, 5), rgb, rgb.rect(), true, &progress));
    // The early return reports no progress and leaves no stage open.
    EXPECT_EQ(progress.value.load(), 0.0);
    EXPECT_EQ(progress.stageDepth(), 0);
}

// ---- The alpha kernels ------------------------------------------------------

// A tile whose alpha is uniformly 0: multiplication puts the shared zero tile
// into the output (whatever it held), division leaves the output tile as it
// is; the other tile is computed. One progress step per tile.
TEST(AlphaKernels, ZeroAlphaTiles)
{
    std::mt19937 rng(14);
    // Two tiles side by side: alpha stays 0 in the left one and is random in the right one, so
    // each test covers the skipped and the computed case together.
    const ISize size(128, 64);
    Image<uint8_t> color(128, 64);
    for (uint8_t& v : color.px)
        v = uint8_t(rng());
    Image<float> alpha(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            alpha.at(x, y) = float(rng() % 1000) / 999.0f;
    DataChannel colorCh(size, ChannelType_UInt8), alphaCh(size, ChannelType_Float);
    writeChannel(colorCh, color);
    writeChannel(alphaCh, alpha);

    DataChannel out(size, ChannelType_Float);
    const float junk = 0.5f;
    fillRect(out, IRect(0, 0, 128, 64), &junk);
    const float one = 1.0f;
    fillRect(out, IRect(3, 3, 4, 4), &one); // tile 0 holds data now
    // Never written, so its tiles are the shared zero tile. Comparing tile addresses with it
    // proves that the output tile was replaced and not merely filled with zeros.
    const DataChannel zeroFloat(size, ChannelType_Float);

    RecordingProgress progress;
    multiplyChannelByAlpha(ChannelType_UInt8, IRect(0, 0, 128, 64), &progress, colorCh, alphaCh, out);
    EXPECT_EQ(progress.scales.size(), 2u);
    EXPECT_EQ(out.tileAt(0), zeroFloat.tileAt(0));
    const Image<float> premul = fromChannel<float>(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            ASSERT_EQ(premul.at(x, y), (float(color.at(x, y)) / 255.0f) * alpha.at(x, y)) << x << "," << y;

    DataChannel result(size, ChannelType_UInt8);
    const uint8_t old = 3;
    fillRect(result, IRect(0, 0, 128, 64), &old);
    const uint8_t other = 4;
    // One differing sample, so tile 0 holds data of its own and its address is worth remembering
    // for the check after the division.
    fillRect(result, IRect(1, 1, 2, 2), &other);
    DataChannel::Tile* before = result.tileAt(0);
    divideChannelByAlpha(ChannelType_UInt8, IRect(0, 0, 128, 64), nullptr, out, alphaCh, result);
    EXPECT_EQ(result.tileAt(0), before);
    const Image<uint8_t> back = fromChannel<uint8_t>(result);
    EXPECT_EQ(back.at(1, 1), other);
    EXPECT_EQ(back.at(0, 0), old);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            if (alpha.at(x, y) > 1e-6f)
                ASSERT_EQ(back.at(x, y), color.at(x, y)) << x << "," << y;
            else
                ASSERT_EQ(back.at(x, y), old);
}

// Division clamps the quotient to 0 ... 1 before scaling (integers round
// half up); |alpha| at or below 1e-6 leaves the sample alone.
TEST(AlphaKernels, DivisionClampsAndSkipsTinyAlpha)
{
    // A premultiplied colour and its alpha, followed by what division must leave in an 8-bit and
    // in a float output that held the old values.
    struct Row {
        float p, a;
        uint8_t u8;
        float f;
    };
    const uint8_t old8 = 42;
    // A negative value can never come out of the clamped division, so finding it means that the
    // sample was left alone.
    const float oldF = -7.0f;
    const Row rows[] = {
        {0.5f, 0.25f, 255, 1.0f}, // quotient 2
        {-0.1f, 0.5f, 0, 0.0f}, // negative
        {0.3f, 0.6f, 128, 0.5f}, // 0.5 x 255 + 0.5 = 128
        {0.2f, 0.8f, 64, 0.25f}, // 63.75 + 0.5
        {-0.25f, -0.5f, 128, 0.5f}, // negative alpha: |a| counts
        {0.5f, 0.000001f, old8, oldF}, // at the threshold
        {0.5f, -0.000001f, old8, oldF},
        {0.0f, 0.0f, old8, oldF},
        {std::nanf(""), 0.5f, 0, 0.0f}, // NaN gives 0, not garbage
    };
    const int n = int(std::size(rows));
    // Each row becomes one column of channels one pixel high, so a single call runs through the
    // whole table.
    DataChannel p(ISize(n, 1), ChannelType_Float), a(ISize(n, 1), ChannelType_Float);
    DataChannel o8(ISize(n, 1), ChannelType_UInt8), of(ISize(n, 1), ChannelType_Float);
    fillRect(o8, IRect(0, 0, n, 1), &old8);
    fillRect(of, IRect(0, 0, n, 1), &oldF);
    for (int i = 0; i < n; ++i) {
        fillRect(p, IRect(i, 0, i + 1, 1), &rows[i].p);
        fillRect(a, IRect(i, 0, i + 1, 1), &rows[i].a);
    }
    divideChannelByAlpha(ChannelType_UInt8, IRect(0, 0, n, 1), nullptr, p, a, o8);
    divideChannelByAlpha(ChannelType_Float, IRect(0, 0, n, 1), nullptr, p, a, of);
    const Image<uint8_t> got8 = fromChannel<uint8_t>(o8);
    const Image<float> gotF = fromChannel<float>(of);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(got8.at(i, 0), rows[i].u8) << "row " << i;
        // The finite quotients within range, 0.5 and 0.25, are exact in float, so no tolerance is
        // needed.
        EXPECT_EQ(gotF.at(i, 0), rows[i].f) << "row " << i;
    }
}

// A type argument that does not fit the channels does nothing (the tiles
// would be read or written with the wrong element size).
TEST(AlphaKernels, MismatchedTypesDoNothing)
{
    DataChannel color(ISize(64, 64), ChannelType_UInt8), alpha(ISize(64, 64), ChannelType_Float);
    DataChannel out(ISize(64, 64), ChannelType_Float), out8(ISize(64, 64), ChannelType_UInt8);
    // Chosen so that a kernel which ran after all would be seen: the product would be 1 in place
    // of 0.5, and the quotient 128 in place of 1.
    const float one = 1.0f, half = 0.5f;
    const uint8_t full = 255, old = 1;
    fillRect(color, IRect(0, 0, 64, 64), &full);
    fillRect(alpha, IRect(0, 0, 64, 64), &one);
    fillRect(out, IRect(0, 0, 64, 64), &half);
    fillRect(out8, IRect(0, 0, 64, 64), &old);
    // The colours are 8-bit but 16-bit is claimed. The second call makes the same false claim for
    // the output; in the third the output fits, but an 8-bit channel is passed where float alpha
    // is needed.
    multiplyChannelByAlpha(ChannelType_UInt16, IRect(0, 0, 64, 64), nullptr, color, alpha, out);
    divideChannelByAlpha(ChannelType_UInt16, IRect(0, 0, 64, 64), nullptr, out, alpha, out8);
    divideChannelByAlpha(ChannelType_UInt8, IRect(0, 0, 64, 64), nullptr, out, color, out8);
    float f = 0;
    uint8_t b = 0;
    EXPECT_TRUE(out.isUniform(&f));
    EXPECT_EQ(f, half);
    EXPECT_TRUE(out8.isUniform(&b));
    EXPECT_EQ(b, old);
}

// ---- Progress -------------------------------------------------------------

// Premultiplied: 1 + 3n steps of equal weight (alpha scaling, then per colour
// multiply, scale, divide); plain: one step of 1 / (channel count) per channel.
TEST(PlaneScalingProgress, StepWeights)
{
    std::mt19937 rng(15);
    const PixelPlane src = randomPlane<uint8_t, uint8_t>(ISize(150, 90), rng);
    for (bool withAlpha : {true, false}) {
        SCOPED_TRACE(withAlpha ? "premultiplied" : "plain");
        PixelPlane dst(RGBA, ChannelType_UInt8, ISize(70, 200));
        RecordingProgress progress;
        ASSERT_TRUE(resamplePlanePremultiplied(dst, dst.rect(), src, src.rect(), withAlpha, &progress));
        // Three colours give 1 + 3 x 3 = 10 equal stages. Plain scaling has four channels, alpha
        // included, and one stage for each.
        const double weight = withAlpha ? 1.0 / 10.0 : 1.0 / 4.0;
        ASSERT_FALSE(progress.scales.empty());
        // A stage may report many steps, one per tile for instance, but all of them must carry the
        // weight of their stage.
        for (double s : progress.scales)
            ASSERT_NEAR(s, weight, 1e-12);
        EXPECT_NEAR(progress.value.load(), 1.0, 1e-9);
        // Every stage that was opened has been closed again, so a caller's own nested stages stay
        // in balance.
        EXPECT_EQ(progress.stageDepth(), 0);
    }
}

TEST(PlaneScalingProgress, Cancel)
{
    std::mt19937 rng(16);
    const PixelPlane src = randomPlane<uint8_t, uint8_t>(ISize(150, 90), rng);
    PixelPlane dst = randomPlane<uint8_t, uint8_t>(ISize(140, 130), rng);
    const PixelPlane before(dst);

    {
        ProgressData cancelled;
        // Set before the call: both modes must return false and close whatever stages they opened,
        // even though no step may have been made.
        cancelled.cancel = true;
        PixelPlane d(before);
        EXPECT_FALSE(resamplePlanePremultiplied(d, d.rect(), src, src.rect(), true, &cancelled));
        EXPECT_EQ(cancelled.stageDepth(), 0);
        PixelPlane p(before);
        EXPECT_FALSE(resamplePlanePremultiplied(p, p.rect(), src, src.rect(), false, &cancelled));
        EXPECT_EQ(cancelled.stageDepth(), 0);
    }

    // Cancelled while green is multiplied (steps 0.1 alpha, 0.1 each for red's
    // three steps): red and alpha are finished, blue is untouched.
    const Expected<uint8_t, uint8_t, uint8_t> e =
        model<uint8_t, uint8_t, uint8_t>(before, dst.rect(), src, src.rect(), true);
    RecordingProgress progress;
    // Alpha and Red's three stages bring the value to 0.4. Green's multiplication covers 0.4 to
    // 0.5, so 0.41 is passed after about a tenth of it, before Green is scaled or divided.
    progress.cancelAt = 0.41;
    EXPECT_FALSE(resamplePlanePremultiplied(dst, dst.rect(), src, src.rect(), true, &progress));
    EXPECT_EQ(progress.stageDepth(), 0);
    // The finished channels are compared with the model of the complete run, so a cancelled call
    // leaves them fully scaled and not partly. Blue is compared with the content from before the
    // call.
    EXPECT_TRUE(sameImage(e.alpha, fromChannel<uint8_t>(*dst.channel(ChannelId_Alpha)), "alpha"));
    EXPECT_TRUE(sameImage(e.c[0], fromChannel<uint8_t>(*dst.channel(ChannelId_Red)), "red"));
    EXPECT_TRUE(sameImage(fromChannel<uint8_t>(*before.channel(ChannelId_Blue)),
                          fromChannel<uint8_t>(*dst.channel(ChannelId_Blue)), "blue"));
}
