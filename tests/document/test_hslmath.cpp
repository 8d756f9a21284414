// The blend results X of the whole-pixel modes, pixel by pixel and row by row:
// worked values, the luma that the chroma clip keeps, and the four-wide step
// against the one-pixel step bit for bit.

#include "document/combine/HslMath.h"
#include "document/combine/HslRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document::HslMath;

constexpr float k8 = 1.0f / 255.0f; // the float nearest 1/255, as the frame scales 8-bit samples

// Used in failure messages and property names. The switch has no default, so a compiler that
// checks enum switches can warn when a mode is added; the question mark is reached just for a
// value outside those listed.
const char* modeName(Mode m)
{
    switch (m) {
    case Mode::DarkerColor: return "DarkerColor";
    case Mode::LighterColor: return "LighterColor";
    case Mode::Hue: return "Hue";
    case Mode::Saturation: return "Saturation";
    case Mode::Color: return "Color";
    case Mode::Luminosity: return "Luminosity";
    }
    return "?";
}

const char* modelName(Model m)
{
    return m == Model::Rgb ? "RGB" : m == Model::Cmyk ? "CMYK" : "Lab";
}

// X of one pixel through the row routine of the mode (one- or four-wide path;
// a four-wide step needs four pixels, so the pixel is repeated).
std::vector<float> blendPixel(Mode mode, Model model, const std::vector<float>& backdrop,
                              const std::vector<float>& layer, bool vector)
{
    // At most four channels take part. Both inputs must hold as many components as blendChannels
    // reports, in its order, and the mode and model must have a row function, because its pointer
    // is called below without a null test.
    int ids[4];
    const int n = blendChannels(mode, model, ids);
    EXPECT_EQ(size_t(n), backdrop.size());
    EXPECT_EQ(size_t(n), layer.size());
    const int count = vector ? 4 : 1;
    // The results start at -7, outside the valid 0..1, so a component that the row function leaves
    // unwritten fails the range checks of the worked cases.
    std::vector<std::vector<float>> b(4, std::vector<float>(4)), l(4, std::vector<float>(4)),
        x(4, std::vector<float>(4, -7.0f));
    // Row holds bare pointers into b, l and x, so those vectors must not be resized until the row
    // function has run. The braces clear the slots that a mode with three channels does not set.
    Row row{};
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < count; ++i) {
            b[k][i] = backdrop[k];
            l[k][i] = layer[k];
        }
        row.backdrop[k] = b[k].data();
        row.layer[k] = l[k].data();
        row.x[k] = x[k].data();
    }
    row.count = count;
    rowFunction(mode, model)(row, vector);
    std::vector<float> out(n);
    for (int k = 0; k < n; ++k) {
        out[k] = x[k][0];
        // The four pixels are the same, so the four results must agree to the last bit. Comparing
        // bit patterns also tells -0.0 from 0.0 and lets equal NaNs match, which a float
        // comparison would not.
        for (int i = 1; i < count; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(x[k][i]), std::bit_cast<uint32_t>(out[k]));
    }
    return out;
}

// Components follow the order of blendChannels. Lab samples are stored in 0..1, with a and b as
// (value + 120) / 240: a = 30 is 0.625, b = 10 is 130/240 and neutral is 0.5. CMYK has a fourth
// component, black, in Darker and Lighter Color alone. A tolerance of 0 demands the exact value.
struct WorkedCase {
    const char* what;
    Mode mode;
    Model model;
    std::vector<float> backdrop, layer, expected;
    float tolerance;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<WorkedCase>& workedCases()
{
    // 8-bit samples scaled to float, about 0.784 and 0.392. They go through the same product in
    // the inputs and the expected values, so those cases can ask for exact equality.
    const float r200 = 200 * k8, g100 = 100 * k8;
    // Expected values can be worked by hand from the luma weights 0.299, 0.587 and 0.114. Color
    // with red over grey 0.5: red lies 1 - 0.299 = 0.701 above its luma, so 0.5 + 0.701 passes 1
    // and the chroma is scaled by 0.5 / 0.701 = 0.71327. Green and blue become 0.5 - 0.71327 *
    // 0.299 = 0.28673. In the Lab case with a = b = 128, each is 128 / 255 * 240 - 120 = 0.47, a
    // chroma of about 0.67, so Hue takes the layer's a and b unrotated.
    static const std::vector<WorkedCase> cases = {
        // Darker and Lighter Color: whole pixels, never mixed channels.
        {"8-bit (200,0,0) vs (0,100,0): darker is the layer", Mode::DarkerColor, Model::Rgb, {r200, 0, 0},
         {0, g100, 0}, {0, g100, 0}, 0},
        {"8-bit (200,0,0) vs (0,100,0): lighter is the backdrop", Mode::LighterColor, Model::Rgb, {r200, 0, 0},
         {0, g100, 0}, {r200, 0, 0}, 0},
        {"equal lightness gives the layer (darker)", Mode::DarkerColor, Model::Rgb, {0.5f, 0.5f, 0.5f},
         {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0},
        {"equal lightness gives the layer (lighter)", Mode::LighterColor, Model::Lab, {0.4f, 0.1f, 0.9f},
         {0.4f, 0.7f, 0.2f}, {0.4f, 0.7f, 0.2f}, 0},
        {"Lab chooses by L, a and b follow", Mode::DarkerColor, Model::Lab, {0.3f, 0.9f, 0.9f},
         {0.6f, 0.1f, 0.1f}, {0.3f, 0.9f, 0.9f}, 0},
        {"CMYK full black on both: lightness 0, the layer", Mode::LighterColor, Model::Cmyk, {0.1f, 0.2f, 0.3f, 1},
         {0.7f, 0.6f, 0.5f, 1}, {0.7f, 0.6f, 0.5f, 1}, 1e-7f},
        {"CMYK full CMY without black is as dark as full black", Mode::DarkerColor, Model::Cmyk, {1, 1, 1, 0},
         {0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1}, 1e-7f},
        {"CMYK lighter: less ink wins", Mode::LighterColor, Model::Cmyk, {0.1f, 0.1f, 0.1f, 0},
         {0.5f, 0.5f, 0.5f, 0.5f}, {0.1f, 0.1f, 0.1f, 0}, 1e-7f},
        {"float 1.5 counts as 1.5 and is stored as 1", Mode::LighterColor, Model::Rgb, {1.5f, 0, 0},
         {0, 0.7f, 0}, {1, 0, 0}, 0},

        // Hue and Saturation.
        {"Hue: grey layer over red keeps the red's luma", Mode::Hue, Model::Rgb, {1, 0, 0}, {0.3f, 0.3f, 0.3f},
         {0.299f, 0.299f, 0.299f}, 1e-6f},
        {"Hue: blue over red, blue clipped", Mode::Hue, Model::Rgb, {1, 0, 0}, {0, 0, 1}, {0.209f, 0.209f, 1.0f},
         1e-3f},
        {"Hue: red over blue keeps blue's luma", Mode::Hue, Model::Rgb, {0, 0, 1}, {1, 0, 0}, {0.381f, 0, 0},
         1e-3f},
        {"Hue over grey gives the grey", Mode::Hue, Model::Rgb, {0.4f, 0.4f, 0.4f}, {0.9f, 0.2f, 0.1f},
         {0.4f, 0.4f, 0.4f}, 1e-6f},
        {"Saturation over grey gives the grey", Mode::Saturation, Model::Rgb, {0.6f, 0.6f, 0.6f},
         {0.9f, 0.2f, 0.1f}, {0.6f, 0.6f, 0.6f}, 1e-6f},
        {"Saturation: (0.9,0.1,0.1) over (0.2,0.4,0.6)", Mode::Saturation, Model::Rgb, {0.2f, 0.4f, 0.6f},
         {0.9f, 0.1f, 0.1f}, {0.0f, 0.445f, 0.891f}, 1e-3f},
        {"Hue CMYK: inks of the RGB result", Mode::Hue, Model::Cmyk, {0, 1, 1}, {1, 1, 0}, {0.791f, 0.791f, 0.0f},
         1e-3f},
        {"Lab Hue: a 30 over b 10 gives b 30", Mode::Hue, Model::Lab, {0.5f, 0.625f, 0.5f},
         {0.5f, 0.5f, 130.0f / 240.0f}, {0.5f, 0.5f, 0.625f}, 1e-5f},
        {"Lab Saturation: length of the layer on the backdrop's angle", Mode::Saturation, Model::Lab,
         {0.5f, 0.625f, 0.5f}, {0.5f, 0.5f, 130.0f / 240.0f}, {0.5f, 130.0f / 240.0f, 0.5f}, 1e-5f},
        {"Lab chroma 0.85: Hue keeps the layer's a and b", Mode::Hue, Model::Lab, {0.2f, 0.9f, 0.5f},
         {0.7f, 120.85f / 240.0f, 0.5f}, {0.2f, 120.85f / 240.0f, 0.5f}, 1e-6f},
        {"Lab chroma 0.85: Saturation rotates", Mode::Saturation, Model::Lab, {0.2f, 120.85f / 240.0f, 0.5f},
         {0.7f, 0.9f, 0.5f}, {0.2f, 0.9f, 0.5f}, 1e-5f},
        {"8-bit Lab a = b = 128 is below the Hue threshold", Mode::Hue, Model::Lab, {0.5f, 0.9f, 0.1f},
         {0.5f, 128 * k8, 128 * k8}, {0.5f, 128 * k8, 128 * k8}, 1e-6f},

        // Color and Luminosity.
        {"Color: red over grey fires red-high only", Mode::Color, Model::Rgb, {0.5f, 0.5f, 0.5f}, {1, 0, 0},
         {1.0f, 0.28673f, 0.28673f}, 2e-5f},
        {"Luminosity: grey over red, the same", Mode::Luminosity, Model::Rgb, {1, 0, 0}, {0.5f, 0.5f, 0.5f},
         {1.0f, 0.28673f, 0.28673f}, 2e-5f},
        {"Color: blue over grey fires blue-high only", Mode::Color, Model::Rgb, {0.5f, 0.5f, 0.5f}, {0, 0, 1},
         {0.43567f, 0.43566f, 1.0f}, 2e-5f},
        {"Color: neutral layer gives the backdrop's luma", Mode::Color, Model::Rgb, {0.2f, 0.4f, 0.6f},
         {0.7f, 0.7f, 0.7f}, {0.363f, 0.363f, 0.363f}, 1e-6f},
        {"Color over white is white", Mode::Color, Model::Rgb, {1, 1, 1}, {0.1f, 0.8f, 0.3f}, {1, 1, 1}, 1e-6f},
        {"Color over black is black", Mode::Color, Model::Rgb, {0, 0, 0}, {0.1f, 0.8f, 0.3f}, {0, 0, 0}, 1e-6f},
        {"Luminosity of a white layer is white", Mode::Luminosity, Model::Rgb, {0.9f, 0.1f, 0.4f}, {1, 1, 1},
         {1, 1, 1}, 1e-6f},
        {"Luminosity of a black layer is black", Mode::Luminosity, Model::Rgb, {0.9f, 0.1f, 0.4f}, {0, 0, 0},
         {0, 0, 0}, 1e-6f},
        {"Color CMYK: inks (0,1,1) over 0.5", Mode::Color, Model::Cmyk, {0.5f, 0.5f, 0.5f}, {0, 1, 1},
         {0.0f, 0.71327f, 0.71327f}, 2e-5f},
    };
    return cases;
}

TEST(HslMath, WorkedValuesOnBothPaths)
{
    for (const WorkedCase& c : workedCases()) {
        // Hue and Saturation are run with the four-wide flag too, although the bit-for-bit test
        // further down does not list them.
        for (bool vector : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + " / " + modeName(c.mode) + " " + modelName(c.model)
                         + (vector ? " four-wide" : " one-wide"));
            const std::vector<float> x = blendPixel(c.mode, c.model, c.backdrop, c.layer, vector);
            // Has to stop the test on a mismatch, since the loop indexes expected by the size of
            // x.
            ASSERT_EQ(x.size(), c.expected.size());
            for (size_t k = 0; k < x.size(); ++k) {
                EXPECT_NEAR(x[k], c.expected[k], c.tolerance) << "component " << k;
                // The range is checked without tolerance: a result of 1.00001 would pass a 2e-5
                // tolerance around 1 but is still out of range.
                EXPECT_GE(x[k], 0.0f);
                EXPECT_LE(x[k], 1.0f);
            }
        }
    }
}

// The clip factors of the worked cases: each fires alone and puts its
// component on the bound.
TEST(HslMath, ClipPutsTheTestedComponentOnItsBound)
{
    // The field k is the factor by which the clip shrinks the chroma. For blue over 0.5 it is 0.5
    // / (1 - 0.114) = 0.56433, which brings blue down to exactly 1.
    struct Case {
        Rgb lumaSource, chromaSource;
        float k;
        int component; // the one on its bound: 0 red, 2 blue
        float bound;
    };
    for (const Case& c : {Case{{0.5f, 0.5f, 0.5f}, {1, 0, 0}, 0.71327f, 0, 1.0f},
                          Case{{0.5f, 0.5f, 0.5f}, {0, 0, 1}, 0.56433f, 2, 1.0f}}) {
        const float y = luma(c.lumaSource);
        float cb0, cr0;
        chroma(c.chromaSource, cb0, cr0);
        // clipChroma changes its arguments in place, so the unclipped pair is kept for the ratios
        // below.
        float cb = cb0, cr = cr0;
        clipChroma(y, cb, cr);
        // Both parts must shrink by the same factor, or the hue would shift. The division needs
        // chroma sources whose cb and cr are both nonzero, which red and blue satisfy and a grey
        // would not.
        EXPECT_NEAR(cb / cb0, c.k, 1e-5f);
        EXPECT_NEAR(cr / cr0, c.k, 1e-5f);
        const Rgb x = rgbOf(y, cb, cr);
        const float v[3] = {x.r, x.g, x.b};
        EXPECT_NEAR(v[c.component], c.bound, 1e-6f);
    }
}

// For inputs in 0..1 the clip changes only the chroma: the luma of X is the
// luma of its source to 1e-5 (the backdrop for Color, Hue and Saturation, the
// layer for Luminosity), also through CMYK's complements.
TEST(HslMath, LumaOfXIsItsSourcesLuma)
{
    // A fixed seed repeats the same colours from run to run, so a reported pixel index can be
    // found again.
    std::mt19937 rng(20);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Saturated and grey extremes besides random colours.
    std::vector<Rgb> colours = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                {0, 1, 1}, {1, 0, 1}, {0.5f, 0.5f, 0.5f}, {1e-4f, 0, 0}};
    for (int i = 0; i < 400; ++i)
        colours.push_back({unit(rng), unit(rng), unit(rng)});

    for (Mode mode : {Mode::Hue, Mode::Saturation, Mode::Color, Mode::Luminosity}) {
        for (Model model : {Model::Rgb, Model::Cmyk}) {
            SCOPED_TRACE(std::string(modeName(mode)) + " " + modelName(model));
            float worst = 0;
            for (size_t i = 0; i < colours.size(); ++i) {
                const Rgb& d = colours[i];
                // Pairs each backdrop with a different layer. There are 410 colours and 7 shares
                // no factor with 410, so every colour serves as layer once; 6i + 3 is odd and
                // never a multiple of 410, so no colour meets itself. Index 0, black, gets index
                // 3, green.
                const Rgb& l = colours[(i * 7 + 3) % colours.size()];
                const bool cmyk = model == Model::Cmyk;
                // CMYK rows receive inks, so the colours are converted first and the result is
                // converted back before its luma is taken. The expected luma comes from the
                // original RGB colours.
                const Rgb din = cmyk ? toInks(d) : d, lin = cmyk ? toInks(l) : l;
                for (bool vector : {false, true}) {
                    const std::vector<float> x =
                        blendPixel(mode, model, {din.r, din.g, din.b}, {lin.r, lin.g, lin.b}, vector);
                    const Rgb xs = cmyk ? fromInks(x[0], x[1], x[2]) : Rgb{x[0], x[1], x[2]};
                    const float want = luma(mode == Mode::Luminosity ? l : d);
                    const float err = std::fabs(luma(xs) - want);
                    // Keeps the largest error for the property recorded below. A NaN would leave
                    // worst unchanged here, but it fails the EXPECT_LE that follows.
                    worst = std::max(worst, err);
                    EXPECT_LE(err, 1e-5f) << "pixel " << i << " backdrop (" << d.r << ", " << d.g << ", " << d.b
                                          << ") layer (" << l.r << ", " << l.g << ", " << l.b << ")";
                }
            }
            RecordProperty(std::string("worst_") + modeName(mode) + modelName(model), std::to_string(worst));
        }
    }
}

// The four-wide step and the one-pixel step give the same bits, for every
// mode and model that has a four-wide step, over rows of every length up to
// and past one vector step, and over samples that stress the selections and
// the clip: 0, 1, -0.0, values outside 0..1, NaN, infinities, greys, exact
// ties.
TEST(HslMath, FourWideStepEqualsOnePixelStepBitForBit)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> wide(-0.5f, 1.5f);
    const float special[] = {0.0f, 1.0f, -0.0f, 0.5f, 1e-6f, 1.5f, -0.25f, 2.0f,
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
    // With pick in 0..9, the values 0 and 5 give a special sample, 1 and 6 one from -0.5..1.5, and
    // the other six an ordinary one in 0..1.
    auto sample = [&](int pick) {
        if (pick % 5 == 0)
            return special[size_t(rng()) % std::size(special)];
        if (pick % 5 == 1)
            return wide(rng);
        return unit(rng);
    };

    for (Mode mode : {Mode::DarkerColor, Mode::LighterColor, Mode::Color, Mode::Luminosity}) {
        for (Model model : {Model::Rgb, Model::Cmyk, Model::Lab}) {
            RowFunction fn = rowFunction(mode, model);
            // Color and Luminosity have no row function for Lab, so two of the twelve combinations
            // are skipped.
            if (!fn)
                continue;
            int ids[4];
            const int n = blendChannels(mode, model, ids);
            // Zero tests the empty row, which must write nothing. The other lengths up to 67 = 16
            // * 4 + 3 leave every possible remainder after the four-wide steps.
            for (int count = 0; count <= 67; ++count) {
                SCOPED_TRACE(std::string(modeName(mode)) + " " + modelName(model) + " count "
                             + std::to_string(count));
                std::vector<std::vector<float>> b(4), l(4), xs(4), xv(4);
                Row scalar{}, vector{};
                for (int k = 0; k < n; ++k) {
                    // The spare element keeps data() usable for an empty row and gives the failure
                    // message below something to print when i equals count.
                    b[k].resize(size_t(count) + 1);
                    l[k].resize(size_t(count) + 1);
                    for (int i = 0; i < count; ++i) {
                        b[k][size_t(i)] = sample(int(rng() % 10));
                        // Every third pixel repeats the backdrop: exact ties.
                        l[k][size_t(i)] = i % 3 == 0 ? b[k][size_t(i)] : sample(int(rng() % 10));
                    }
                    // The 9 in the spare last element is a guard that shows a write past the row's
                    // end.
                    xs[k].assign(size_t(count) + 1, 9.0f);
                    xv[k].assign(size_t(count) + 1, 9.0f);
                    // Both runs read the same input arrays and differ just in where they write, so
                    // any difference comes from the step itself.
                    scalar.backdrop[k] = vector.backdrop[k] = b[k].data();
                    scalar.layer[k] = vector.layer[k] = l[k].data();
                    scalar.x[k] = xs[k].data();
                    vector.x[k] = xv[k].data();
                }
                scalar.count = vector.count = count;
                fn(scalar, false);
                fn(vector, true);
                for (int k = 0; k < n; ++k) {
                    // Runs through i == count on purpose, so the guard elements are compared as
                    // well.
                    for (int i = 0; i <= count; ++i)
                        ASSERT_EQ(std::bit_cast<uint32_t>(xs[k][size_t(i)]), std::bit_cast<uint32_t>(xv[k][size_t(i)]))
                            << "channel " << k << " pixel " << i << " backdrop " << b[k][size_t(i)] << " layer "
                            << l[k][size_t(i)];
                    // Together with the equality above, this shows that neither path touched the
                    // element after the row.
                    EXPECT_EQ(xv[k][size_t(count)], 9.0f) << "wrote past the row";
                }
            }
        }
    }
}

// Rows compute in place: X may be the backdrop's own memory.
TEST(HslMath, RowsComputeInPlace)
{
    for (Mode mode : {Mode::DarkerColor, Mode::Hue, Mode::Color}) {
        std::vector<float> b[3], l[3], x[3];
        Row apart{}, inPlace{};
        for (int k = 0; k < 3; ++k) {
            // Nine pixels make two four-wide steps and one single pixel, so both steps are tried
            // in place.
            for (int i = 0; i < 9; ++i) {
                b[k].push_back(float((i * 5 + k * 3) % 11) / 10.0f);
                l[k].push_back(float((i * 3 + k * 7) % 13) / 12.0f);
            }
            x[k].assign(9, 0.0f);
            apart.backdrop[k] = b[k].data();
            apart.layer[k] = l[k].data();
            apart.x[k] = x[k].data();
        }
        apart.count = 9;
        // The separate run has to come first, because the in-place run overwrites the backdrop it
        // reads.
        rowFunction(mode, Model::Rgb)(apart, true);
        // Copies the pointers, not the samples: both rows share backdrop and layer, and just the
        // outputs are redirected. In place, a pixel's three channels must all be read before one
        // is written, since a result can depend on all three.
        inPlace = apart;
        for (int k = 0; k < 3; ++k)
            inPlace.x[k] = b[k].data();
        rowFunction(mode, Model::Rgb)(inPlace, true);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(b[k], x[k]) << modeName(mode) << " channel " << k;
    }
}

TEST(HslMath, ChannelListsPerModeAndModel)
{
    struct Case {
        Mode mode;
        Model model;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {Mode::DarkerColor, Model::Rgb, {2, 3, 4}},      {Mode::DarkerColor, Model::Cmyk, {5, 6, 7, 8}},
        {Mode::LighterColor, Model::Lab, {9, 10, 11}},   {Mode::Hue, Model::Cmyk, {5, 6, 7}},
        {Mode::Saturation, Model::Lab, {9, 10, 11}},     {Mode::Color, Model::Cmyk, {5, 6, 7}},
        {Mode::Luminosity, Model::Lab, {}},              {Mode::Color, Model::Lab, {}},
    };
    for (const Case& c : cases) {
        // Filled with -1 so that a slot counted by blendChannels but never written shows up in the
        // comparison.
        int ids[4] = {-1, -1, -1, -1};
        // Darker and Lighter Color choose whole pixels, so CMYK includes black, id 8; Hue and
        // Color work on the three inks 5, 6 and 7 and leave black out.
        const int n = blendChannels(c.mode, c.model, ids);
        EXPECT_EQ(std::vector<int>(ids, ids + n), c.ids) << modeName(c.mode) << " " << modelName(c.model);
        // An empty channel list and a null row function must go together. The bit-for-bit test
        // relies on the null pointer to skip such combinations.
        EXPECT_EQ(rowFunction(c.mode, c.model) == nullptr, c.ids.empty());
    }
}

} // namespace
