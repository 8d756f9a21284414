// The two-stage LUT: its construction, the per-colour mapping against
// closed forms in double precision, the tile kernels over every sample type,
// and the 3D LUT adjustment directly and through the scene graph.

#include "AdjustTestSupport.h"
#include "CombineTestSupport.h"
#include "NodeTreeHarness.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "datastorage/base/jobs/Progress.h"
#include "document/adjust/kinds/LUT3D.h"
#include "document/layers/AdjustLayer.h"
#include "document/lut/Lut3DKernel.h"
#include "document/lut/LutLibrary.h"
#include "kernel/Locations.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::DataStorage;
using namespace AdjustTest;

namespace {

// The process library scans the folders of a sandbox, never the user's own.
class LibrarySandbox : public ::testing::Environment {
public:
    // Runs once before the first test. Both variables point into the temporary directory before
    // the locations are reset, so paths worked out afterwards start from the sandbox; with the
    // reset first, a path could still be taken from the user's real environment.
    void SetUp() override
    {
        ::setenv("HOME", qPrintable(dir_.path()), 1);
        ::setenv("APPDIR", qPrintable(dir_.path() + QStringLiteral("/app")), 1);
        Locations::Testing::reset();
    }

private:
    // The directory is deleted with this object. GoogleTest owns the environment and destroys it
    // after the run, so the folders exist for as long as tests use them.
    QTemporaryDir dir_;
};
// The initializer runs during static initialization, ahead of RUN_ALL_TESTS, which is early enough
// for SetUp to precede every test in the program. The pointer itself is not needed again, and must
// not be deleted because GoogleTest took ownership.
const auto* const sandbox = ::testing::AddGlobalTestEnvironment(new LibrarySandbox);

// Membership in a list of half-open rectangles: left and top belong to it, right and bottom do
// not. For IRect(5, 5, 25, 20), the pixel (24, 19) is inside and (25, 19) is outside. An empty
// list contains no pixel.
bool inside(const RectRegion& region, int x, int y)
{
    for (const IRect& r : region)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// A LUT with only the 3D stage, nodes drawn at random in [0, 1].
LutPtr randomGridLut(int n, unsigned seed)
{
    auto lut = std::make_shared<cLUT_1D3_3D>();
    // Sizes the node array to 3 * n^3 floats, so it has to come before the fill loop, which only
    // overwrites what is there.
    lut->Reset3D(n);
    lut->apply3D = true;
    // Value 2 limits the mapping to the 3D stage. The kernel comparison below raises it to 3
    // before it adds curves.
    lut->stageFlags = 2;
    // A fixed seed makes the grid repeatable from run to run, so a failing comparison can be
    // reproduced.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float& v : lut->grid.data)
        v = unit(rng);
    return lut;
}

// Reads component k of one node straight from the array, without the code under test. Red is the
// slowest axis and blue the fastest: with n = 2, node (1, 0, 1) starts at 3 * ((1 * 2 + 0) * 2 +
// 1) = 15, which is one red stride of 12 plus one blue stride of 3.
double node(const cLUT_1D3_3D& lut, int r, int g, int b, int k)
{
    const int n = lut.grid.size();
    return lut.grid.data[std::size_t(3 * ((r * n + g) * n + b) + k)];
}

// Trilinear interpolation written as the weighted sum of the eight corners.
double trilinearReference(const cLUT_1D3_3D& lut, const double in[3], int k)
{
    const int n = lut.grid.size(), last = n - 1;
    int lo[3], hi[3];
    double f[3];
    for (int a = 0; a < 3; ++a) {
        // The argument order matters for NaN: std::max(0.0, x) returns its first argument when the
        // comparison is false, so both NaN and negative input land on position 0.
        const double p = std::max(0.0, in[a]) * last;
        const int i = int(std::floor(p));
        // At the top of the range both corners become the last node, so the array is not read past
        // its end and the fraction has no influence. With n = 7, input 0.6 gives p = 3.6, corners
        // 3 and 4 and f = 0.6; input 1.0 gives p = 6 and corner 6 twice.
        lo[a] = std::min(i, last);
        hi[a] = i < last ? i + 1 : lo[a];
        f[a] = p - i;
    }
    double sum = 0.0;
    for (int c = 0; c < 8; ++c) {
        // The bits of c choose the upper or lower corner per axis: bit 2 for red, bit 1 for green,
        // bit 0 for blue. For c = 5 the weight is f[0] * (1 - f[1]) * f[2], and the eight weights
        // add up to 1.
        const int a = c >> 2 & 1, b = c >> 1 & 1, d = c & 1;
        const double w = (a ? f[0] : 1 - f[0]) * (b ? f[1] : 1 - f[1]) * (d ? f[2] : 1 - f[2]);
        sum += w * node(lut, a ? hi[0] : lo[0], b ? hi[1] : lo[1], d ? hi[2] : lo[2], k);
    }
    return sum;
}

// Tetrahedral interpolation as the walk from the lower corner along the
// axes in the order of decreasing fraction (barycentric weights).
double tetrahedralReference(const cLUT_1D3_3D& lut, const double in[3], int k)
{
    const int n = lut.grid.size(), last = n - 1;
    int lo[3], hi[3];
    double f[3];
    for (int a = 0; a < 3; ++a) {
        const double p = std::max(0.0, in[a]) * last;
        const int i = int(std::floor(p));
        lo[a] = std::min(i, last);
        hi[a] = i < last ? i + 1 : lo[a];
        f[a] = p - i;
    }
    // Order of the axes by fraction, ties broken as the table of the kernel
    // does (red before blue before green in the first tests).
    std::array<int, 3> order = {0, 1, 2};
    // Equal fractions keep index order, but the result does not depend on it: two successive steps
    // with the same f add up to (end - start) * f whichever corner lies between them.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return f[x] > f[y]; });
    int at[3] = {lo[0], lo[1], lo[2]};
    double value = node(lut, at[0], at[1], at[2], k);
    double previous = value;
    double result = value;
    for (int step = 0; step < 3; ++step) {
        // Each step moves one axis to its upper corner and adds the change scaled by that axis's
        // fraction. With fractions (0.2, 0.7, 0.5) the walk goes green, blue, red, and the four
        // visited nodes get the weights 0.3, 0.2, 0.3 and 0.2.
        const int axis = order[std::size_t(step)];
        at[axis] = hi[axis];
        const double next = node(lut, at[0], at[1], at[2], k);
        result += (next - previous) * f[axis];
        previous = next;
    }
    return result;
}

} // namespace

// Checks the state after construction and after each reset, including the sizes 1 and 0 where a
// plain i / (n - 1) ramp would break down. The curves are emptied before the grid is built, so
// that the second HasData check depends on the grid alone.
TEST(Lut3DData, ResetsGiveIdentityTables)
{
    cLUT_1D3_3D lut;
    EXPECT_EQ(lut.fileKind, LutFileKind_3dl);
    EXPECT_EQ(lut.stageFlags, 3);
    EXPECT_FALSE(lut.HasData());

    lut.Reset1D(5);
    EXPECT_EQ(lut.size1D, 5);
    EXPECT_FALSE(lut.apply1D);
    for (const auto& curve : lut.curves)
        EXPECT_EQ(curve, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(lut.HasData()) << "a 1D stage alone is data";
    lut.Reset1D(1);
    EXPECT_EQ(lut.curves[0], std::vector<float>{0.0f}) << "one entry holds 0, no division by n - 1";
    lut.Reset1D(0);
    for (const auto& curve : lut.curves)
        EXPECT_TRUE(curve.empty());

    lut.Reset3D(2);
    // An assertion rather than an expectation, because the node() calls below index the array
    // directly and would read out of bounds if it were too short. Two nodes per axis and three
    // components give 2 * 2 * 2 * 3 = 24.
    ASSERT_EQ(lut.grid.data.size(), 24u);
    EXPECT_EQ(lut.grid.view.strides[0], 3);
    EXPECT_EQ(lut.grid.view.strides[1], 6);
    EXPECT_EQ(lut.grid.view.strides[2], 12);
    // An identity node holds its own position divided by n - 1, so node (1, 0, 1) of a 2-node grid
    // is the colour (1, 0, 1). The mixed position would also expose swapped axes.
    EXPECT_EQ(node(lut, 1, 0, 1, 0), 1.0);
    EXPECT_EQ(node(lut, 1, 0, 1, 1), 0.0);
    EXPECT_EQ(node(lut, 1, 0, 1, 2), 1.0);
    EXPECT_TRUE(lut.HasData()) << "a 3D stage alone is data";
    lut.Reset3D(1);
    EXPECT_EQ(lut.grid.data, std::vector<float>(3, 0.0f));

    LutGridView view;
    // The arguments are nodes per axis, axis count and components. Each stride is the previous one
    // times the size, starting from the component count: 4, 4 * 17 = 68, 68 * 17 = 1156.
    ComputeGridStrides(view, 17, 3, 4);
    EXPECT_EQ(view.size, 17);
    EXPECT_EQ(view.components, 4);
    EXPECT_EQ(view.strides[0], 4);
    EXPECT_EQ(view.strides[1], 68);
    EXPECT_EQ(view.strides[2], 1156);
    EXPECT_EQ(view.strides[3], 0) << "strides beyond the axis count stay as they were";
}

// Compares MapInput with the two references above on 20000 colours and keeps only the worst error
// of each mode, so a failure reports one number instead of thousands of lines.
TEST(Lut3DMapping, InterpolationsMatchClosedForms)
{
    const LutPtr lut = randomGridLut(7, 11);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double worstTri = 0, worstTet = 0, differ = 0;
    for (int i = 0; i < 20000; ++i) {
        double in[3] = {unit(rng), unit(rng), unit(rng)};
        // Random input practically never falls on a cell boundary, so every tenth sample puts one
        // channel there. Seven nodes lie at multiples of 1/6; for i = 10, channel 1 becomes 3/6 =
        // 0.5, which is node 3.
        if (i % 10 == 0)
            in[i % 3] = double(i % 7) / 6.0; // on a grid plane
        const float f[3] = {float(in[0]), float(in[1]), float(in[2])};
        // The references start from the rounded floats, not from the original doubles. Otherwise
        // the rounding of the input would count as interpolation error.
        const double d[3] = {f[0], f[1], f[2]};
        float tri[3], tet[3];
        lut->MapInput(f, tri, true);
        lut->MapInput(f, tet, false);
        for (int k = 0; k < 3; ++k) {
            worstTri = std::max(worstTri, std::fabs(tri[k] - trilinearReference(*lut, d, k)));
            worstTet = std::max(worstTet, std::fabs(tet[k] - tetrahedralReference(*lut, d, k)));
            differ = std::max(differ, double(std::fabs(tri[k] - tet[k])));
        }
    }
    EXPECT_LT(worstTri, 2e-6);
    EXPECT_LT(worstTet, 2e-6);
    // Guards the two checks above: if the flag were ignored, both modes would return the same
    // value and this difference would be 0.
    EXPECT_GT(differ, 0.01) << "inside a cell of a random grid the two interpolations differ";
}

// Two properties that hold without a reference implementation: at a node the fractions are zero
// and the node's own value comes back, and both interpolations reproduce an affine function, so
// they must agree everywhere on an affine grid.
TEST(Lut3DMapping, NodesAndAffineGridsAgreeUnderBothInterpolations)
{
    const LutPtr random = randomGridLut(5, 4);
    for (int r = 0; r < 5; ++r)
        for (int g = 0; g < 5; ++g)
            for (int b = 0; b < 5; ++b) {
                // Quarters are exact in binary floating point and five nodes multiply them by 4,
                // so the position is exactly the node index and no neighbour gets any weight.
                const float in[3] = {r / 4.0f, g / 4.0f, b / 4.0f};
                float tri[3], tet[3];
                random->MapInput(in, tri, true);
                random->MapInput(in, tet, false);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(tri[k], node(*random, r, g, b, k), 1e-6);
                    EXPECT_NEAR(tet[k], node(*random, r, g, b, k), 1e-6);
                }
            }

    // Nodes an affine function of their indices.
    auto affine = std::make_shared<cLUT_1D3_3D>();
    affine->Reset3D(9);
    affine->apply3D = true;
    for (int r = 0; r < 9; ++r)
        for (int g = 0; g < 9; ++g)
            for (int b = 0; b < 9; ++b) {
                // Same layout as node(): red slowest, blue fastest, three floats per node.
                float* p = affine->grid.data.data() + 3 * ((r * 9 + g) * 9 + b);
                p[0] = 0.1f + 0.05f * r - 0.02f * g + 0.03f * b;
                p[1] = 0.9f - 0.04f * r + 0.01f * b;
                p[2] = 0.02f * r + 0.02f * g + 0.02f * b;
            }
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        const float in[3] = {unit(rng), unit(rng), unit(rng)};
        float tri[3], tet[3];
        affine->MapInput(in, tri, true);
        affine->MapInput(in, tet, false);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(tri[k], tet[k], 2e-6);
    }
}

// Hand-computed values for the edges of the mapping: input beyond the range, NaN and infinities,
// each stage by itself, and the scale and offset of both domains. The first grid is built so that
// each output channel depends on its own input only.
TEST(Lut3DMapping, StagesRescalingAndOutOfRangeInputs)
{
    struct Case {
        const char* what;
        std::array<float, 3> in;
        std::array<float, 3> want;
    };
    // A 3-node grid that squares red's node position and halves blue.
    auto lut = std::make_shared<cLUT_1D3_3D>();
    lut->Reset3D(3);
    lut->apply3D = true;
    lut->stageFlags = 2;
    for (int r = 0; r < 3; ++r)
        for (int g = 0; g < 3; ++g)
            for (int b = 0; b < 3; ++b) {
                // Writes red and blue only; green gets its ramp in a later loop. Red's nodes
                // become 0, 0.25 and 1, and blue's become 0, 0.25 and 0.5.
                float* p = lut->grid.data.data() + 3 * ((r * 3 + g) * 3 + b);
                p[0] = (r / 2.0f) * (r / 2.0f);
                p[2] = b / 4.0f;
            }
    // In the row between nodes, red 0.75 sits at position 1.5, halfway between 0.25 and 1, which
    // gives 0.625. Green 0.25 sits at 0.5 between 0 and 0.5, and blue 0.5 falls exactly on the
    // node holding 0.25.
    const Case gridCases[] = {
        {"nodes", {1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.5f}},
        {"above 1 takes the last node", {1.5f, 2.0f, 7.0f}, {1.0f, 1.0f, 0.5f}},
        {"below 0 takes the first", {-0.2f, -1.0f, -0.5f}, {0.0f, 0.0f, 0.0f}},
        {"between nodes", {0.75f, 0.25f, 0.5f}, {0.625f, 0.25f, 0.25f}},
        {"NaN and infinity stay inside", {std::nanf(""), INFINITY, -INFINITY}, {0.0f, 1.0f, 0.0f}},
    };
    // Green is the identity ramp: node value g / 2.
    for (int r = 0; r < 3; ++r)
        for (int g = 0; g < 3; ++g)
            for (int b = 0; b < 3; ++b)
                lut->grid.data[std::size_t(3 * ((r * 3 + g) * 3 + b) + 1)] = g / 2.0f;
    for (const Case& c : gridCases) {
        // One table of expected values serves both modes: as each output varies along one axis
        // only, trilinear and tetrahedral interpolation both reduce to a linear step on that axis.
        for (bool trilinear : {false, true}) {
            float out[3];
            lut->MapInput(c.in.data(), out, trilinear);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(out[k], c.want[std::size_t(k)], 1e-6) << c.what << " channel " << k;
        }
    }

    // A 1D-only LUT: each channel through its curve alone, with a domain.
    cLUT_1D3_3D curves;
    curves.Reset1D(3);
    curves.apply1D = true;
    // Value 1 limits the mapping to the curves even though apply3D is set further down. If the
    // constant 0.5 grid were used, all outputs would be 0.5 and rows such as 0.8 and 0.6 would
    // fail.
    curves.stageFlags = 1;
    curves.curves[0] = {0.0f, 0.8f, 1.0f};
    curves.curves[1] = {1.0f, 0.5f, 0.0f};
    curves.curves[2] = {0.2f, 0.2f, 0.6f};
    curves.Reset3D(2); // a grid that must not be used
    curves.apply3D = true;
    std::fill(curves.grid.data.begin(), curves.grid.data.end(), 0.5f);
    // With three entries an input x lies at position 2x. Red 0.25 is halfway between 0 and 0.8,
    // giving 0.4; blue 0.75 is halfway between 0.2 and 0.6, also 0.4. Negative input and NaN take
    // the first entry, which on the falling green curve is 1.
    const Case curveCases[] = {
        {"entries", {0.5f, 0.5f, 1.0f}, {0.8f, 0.5f, 0.6f}},
        {"between", {0.25f, 0.75f, 0.75f}, {0.4f, 0.25f, 0.4f}},
        {"beyond the end and negative", {3.0f, -2.0f, std::nanf("")}, {1.0f, 1.0f, 0.2f}},
    };
    for (const Case& c : curveCases) {
        for (bool trilinear : {false, true}) {
            float out[3];
            curves.MapInput(c.in.data(), out, trilinear);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(out[k], c.want[std::size_t(k)], 1e-6) << c.what << " channel " << k;
        }
    }
    // The 1D domain [0.5, 1.5] on red: 1.0 maps to position 0.5.
    curves.domain1D = true;
    // The scale multiplies the input and the offset is added: 1.0 * 1 - 0.5 = 0.5, the middle
    // entry 0.8. Without the domain the same input would reach the last entry, 1.0.
    curves.scale1D[0] = 1.0f;
    curves.offset1D[0] = -0.5f;
    float in[3] = {1.0f, 0.0f, 0.0f}, out[3];
    curves.MapInput(in, out, false);
    EXPECT_NEAR(out[0], 0.8f, 1e-6);

    // The 3D stage's domain without its grid applied: the rescaled values.
    cLUT_1D3_3D scaled;
    // The grid's apply flag is left off, so only the rescaling shows: green 0.8 * 0.5 = 0.4 and
    // blue 0.2 + 0.25 = 0.45. Red stays at 0.4, so an untouched scale and offset change nothing.
    scaled.stageFlags = 2;
    scaled.domain3D = true;
    scaled.scale3D[1] = 0.5f;
    scaled.offset3D[2] = 0.25f;
    float v[3] = {0.4f, 0.8f, 0.2f};
    // Input and output are the same array, a use the kernel comparison below relies on too.
    scaled.MapInput(v, v, true);
    EXPECT_FLOAT_EQ(v[0], 0.4f);
    EXPECT_FLOAT_EQ(v[1], 0.4f);
    EXPECT_FLOAT_EQ(v[2], 0.45f);
}

namespace {

constexpr std::uint32_t RGBA = RGBBits | AlphaBit;

// Sends 256 pixels through an identity grid in place and expects every sample back unchanged. With
// 17 nodes most 8-bit values fall between nodes, so the result must be rounded to the nearest
// integer; truncation would lose a step wherever the float lands just below it.
template <class T>
void expectIdentityRoundTrip(bool trilinear)
{
    // Every 8-bit value on every channel once.
    auto lut = std::make_shared<cLUT_1D3_3D>();
    lut->Reset3D(17);
    lut->apply3D = true;
    std::vector<std::vector<T>> values(3, std::vector<T>(256));
    for (int i = 0; i < 256; ++i) {
        values[0][std::size_t(i)] = T(i);
        values[1][std::size_t(i)] = T(255 - i);
        // 7 has no common factor with 256, so i * 7 modulo 256 visits each value exactly once, in
        // an order unlike red's and green's.
        values[2][std::size_t(i)] = T((i * 7) % 256);
    }
    PixelPlane plane = planeOf<T>(RGBBits, 16, 16, values);
    // Taken before the call, because the plane is both source and destination and its old values
    // are gone afterwards.
    const PixelPlane before = plane;
    RectRegion all;
    all.add(plane.rect());
    EXPECT_TRUE(ApplyLut3D(lut, trilinear, plane, plane, all, nullptr));
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        EXPECT_EQ(valuesOf<T>(plane, id), valuesOf<T>(before, id)) << "trilinear " << trilinear;
}

// What the kernel must give for one sample, from MapInput and the type's
// conversions.
template <class T>
T expectedOut(float v)
{
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        const double x = double(v * 255.0f);
        return T(std::clamp(std::trunc(x + (x >= 0 ? 0.5 : -0.5)), 0.0, 255.0));
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        const double x = double(v * 65535.0f);
        return T(std::clamp(std::trunc(x + (x >= 0 ? 0.5 : -0.5)), 0.0, 65535.0));
    } else {
        // Floating-point samples are clamped to [0, 1] as well, so a mapped value of 1.2 is stored
        // as 1.
        return T(std::clamp(v, 0.0f, 1.0f));
    }
}

template <class T>
float expectedIn(T v)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return float(v) / 255.0f;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return float(v) / 65535.0f;
    else
        return float(v);
}

// Runs the kernel into a second plane and in place, then rebuilds each pixel from MapInput with
// the two conversions above. The comparison is exact, which means the tile code must give the same
// floats as the per-colour path and not merely close ones.
template <class T>
void expectKernelMatchesMapInput()
{
    SCOPED_TRACE(int(channelTypeOf<T>()));
    auto lut = randomGridLut(9, 21);
    lut->stageFlags = 3;
    lut->Reset1D(4);
    lut->apply1D = true;
    // Only the green curve is bent; Reset1D left red and blue as identity ramps. The last entry,
    // 1.2, lies beyond the range the grid covers, which brings the clamping into play.
    lut->curves[1] = {0.1f, 0.3f, 0.9f, 1.2f};
    // 130 x 70: whole tiles, partial tiles and a rectangle list.
    PixelPlane source(RGBA | channelBit(ChannelId(14)), channelTypeOf<T>(), ISize(130, 70));
    randomFill(source, RGBA | channelBit(ChannelId(14)), 9);
    RectRegion rects;
    // This rectangle holds a full 64 x 64 tile and a strip of six rows below it. The next one
    // starts and ends off the tile borders, leaving columns 64 to 69 and column 129 outside both.
    rects.add(IRect(0, 0, 64, 70));
    rects.add(IRect(70, 3, 129, 66));
    for (bool trilinear : {false, true}) {
        // Starts out as zeros, which is why the checks below expect 0 wherever the rectangles do
        // not reach.
        PixelPlane into(source.channelMask(), channelTypeOf<T>(), source.size());
        ASSERT_TRUE(ApplyLut3D(lut, trilinear, source, into, rects, nullptr));
        PixelPlane inPlace = source;
        ASSERT_TRUE(ApplyLut3D(lut, trilinear, inPlace, inPlace, rects, nullptr));
        const auto r = valuesOf<T>(source, ChannelId_Red), g = valuesOf<T>(source, ChannelId_Green),
                   b = valuesOf<T>(source, ChannelId_Blue);
        const auto oR = valuesOf<T>(into, ChannelId_Red), oG = valuesOf<T>(into, ChannelId_Green),
                   oB = valuesOf<T>(into, ChannelId_Blue);
        int mismatches = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x) {
                const std::size_t i = std::size_t(y * 130 + x);
                const bool in = inside(rects, x, y);
                float v[3] = {expectedIn(r[i]), expectedIn(g[i]), expectedIn(b[i])};
                lut->MapInput(v, v, trilinear);
                const T want[3] = {in ? expectedOut<T>(v[0]) : T(0), in ? expectedOut<T>(v[1]) : T(0),
                                   in ? expectedOut<T>(v[2]) : T(0)};
                // Adds one per wrong pixel, so a broken kernel yields a single count instead of up
                // to 9100 messages.
                mismatches += oR[i] != want[0] || oG[i] != want[1] || oB[i] != want[2];
            }
        EXPECT_EQ(mismatches, 0) << "trilinear " << trilinear;
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue}) {
            // In place equals into another plane inside; outside keeps the source.
            const auto got = valuesOf<T>(inPlace, id), other = valuesOf<T>(into, id), src = valuesOf<T>(source, id);
            int bad = 0;
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 130; ++x) {
                    const std::size_t i = std::size_t(y * 130 + x);
                    bad += got[i] != (inside(rects, x, y) ? other[i] : src[i]);
                }
            EXPECT_EQ(bad, 0) << "in place, channel " << int(id);
        }
        // Alpha copied over the rectangles into another plane; channel 14
        // never written.
        const auto a = valuesOf<T>(source, ChannelId_Alpha), oa = valuesOf<T>(into, ChannelId_Alpha);
        const auto extra = valuesOf<T>(into, ChannelId(14));
        int alphaBad = 0, extraBad = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x) {
                const std::size_t i = std::size_t(y * 130 + x);
                // Alpha must arrive exactly as it was in the source; it takes no part in the
                // mapping or its conversions.
                alphaBad += oa[i] != (inside(rects, x, y) ? a[i] : T(0));
                extraBad += extra[i] != T(0);
            }
        EXPECT_EQ(alphaBad, 0);
        EXPECT_EQ(extraBad, 0);
    }
}

} // namespace

TEST(Lut3DKernel, IdentityKeepsEveryEightBitValue)
{
    expectIdentityRoundTrip<std::uint8_t>(false);
    expectIdentityRoundTrip<std::uint8_t>(true);
}

TEST(Lut3DKernel, EverySampleTypeEqualsMapInputIntoAnotherPlaneAndInPlace)
{
    expectKernelMatchesMapInput<std::uint8_t>();
    expectKernelMatchesMapInput<std::uint16_t>();
    expectKernelMatchesMapInput<float>();
    expectKernelMatchesMapInput<double>();
}

// An empty rectangle list succeeds and writes nothing, so the same destination is still all zeros
// when the second half reuses it. There, with neither stage applied, the call must still fill the
// rectangle rather than skip the work.
TEST(Lut3DKernel, EmptyListsUnappliedLutsAndOtherTypes)
{
    auto lut = randomGridLut(3, 1);
    PixelPlane source(RGBA, ChannelType_UInt8, ISize(40, 30));
    randomFill(source, RGBA, 2);
    PixelPlane into(RGBA, ChannelType_UInt8, ISize(40, 30));
    EXPECT_TRUE(ApplyLut3D(lut, false, source, into, RectRegion(), nullptr));
    EXPECT_EQ(valuesOf<std::uint8_t>(into, ChannelId_Red), std::vector<std::uint8_t>(1200, 0));

    // Neither stage applied: the rectangles are converted unchanged.
    lut->apply3D = false;
    RectRegion part;
    part.add(IRect(5, 5, 25, 20));
    EXPECT_TRUE(ApplyLut3D(lut, false, source, into, part, nullptr));
    const auto src = valuesOf<std::uint8_t>(source, ChannelId_Green), got = valuesOf<std::uint8_t>(into, ChannelId_Green);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(got[std::size_t(y * 40 + x)], inside(part, x, y) ? src[std::size_t(y * 40 + x)] : 0);
}

// Cancelling is looked at between tiles: the call returns false, and what was finished before
// stays in the destination. Only the number of written tiles is checked, not which ones they are.
TEST(Lut3DKernel, CancelStopsAfterATileAndReportsIt)
{
    auto lut = randomGridLut(5, 6);
    PixelPlane source(RGBBits, ChannelType_UInt16, ISize(256, 128)); // 8 tiles
    randomFill(source, RGBBits, 4);
    PixelPlane into(RGBBits, ChannelType_UInt16, source.size());
    RectRegion all;
    all.add(source.rect());

    // A progress object whose cancel flag is raised by its third step.
    struct CancelAtStep : ProgressData {
        int steps = 0;
        // Forwards to the counting overload, so the count is right whichever form the kernel
        // calls.
        void step() override { step(1); }
        void step(int n) override
        {
            ProgressData::step(n);
            // The test for equality relies on steps arriving one at a time, one per finished tile;
            // a larger step could jump over 3 and the flag would not be raised.
            if ((steps += n) == 3)
                cancel = true;
        }
    } progress;
    EXPECT_FALSE(ApplyLut3D(lut, false, source, into, all, &progress));
    const auto got = valuesOf<std::uint16_t>(into, ChannelId_Red);
    int written = 0;
    for (int t = 0; t < 8; ++t) {
        const int x0 = (t % 4) * 64, y0 = (t / 4) * 64;
        // A tile counts as written when either of two probe pixels is non-zero. Two are read
        // because a mapped sample may itself be 0, which would make a finished tile look
        // untouched.
        written += got[std::size_t(y0 * 256 + x0 + 5)] != 0 || got[std::size_t((y0 + 9) * 256 + x0 + 1)] != 0;
    }
    EXPECT_EQ(written, 3) << "the tile of the cancelling step is finished, nothing after it";
}

// ---- the adjustment

TEST(Lut3DAdjustment, TypeFormatsSettingsAndEquality)
{
    Adjustment_LUT3D a;
    EXPECT_EQ(a.GetType(), AdjustmentType_LUT3D);
    EXPECT_STREQ(a.metaObject()->className(), "Ilvex::Document::Adjustment_LUT3D");
    const std::pair<int, bool> models[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}};
    for (const auto& [space, ok] : models)
        EXPECT_EQ(a.IsCompatible(space), ok) << space;

    struct Format {
        std::uint32_t in, out;
        bool profileKept;
    };
    // Formats made of RGBBits, with or without alpha, pass through with their mask and profile
    // object unchanged. The other rows get a new mask and a different profile, while the sample
    // type stays as it was in all of them.
    const Format formats[] = {
        {RGBBits, RGBBits, true},
        {RGBBits | AlphaBit, RGBBits | AlphaBit, true},
        {CMYKBits | AlphaBit, 0x201c, false},
        {LabBits, 0x1c, false},
        {GrayBits | AlphaBit, 0x201c, false},
    };
    for (const Format& f : formats) {
        std::uint32_t channels = f.in;
        ChannelType type = ChannelType_UInt16;
        SharedPtr<CMM::cProfile> profile = CMM::CreateSRGBProfile();
        // Remembers the object, not its contents, so the check below tells whether the caller's
        // profile was left in place or replaced.
        const CMM::cProfile* before = profile.get();
        a.SelectWorkingFormat(channels, type, profile);
        EXPECT_EQ(channels, f.out) << std::hex << f.in;
        EXPECT_EQ(type, ChannelType_UInt16);
        EXPECT_EQ(profile.get() == before, f.profileKept) << std::hex << f.in;
    }

    a.params.name = QStringLiteral("Teal.cube");
    a.params.trilinear = true;
    a.params.editCount = 4;
    SettingsMap store;
    SettingsGroupRW root(&store, QString());
    a.WriteParams(root);
    EXPECT_EQ(store.allKeys(), QStringList{QStringLiteral("LUT3D/Name")}) << "only the name is stored";
    Adjustment_LUT3D b;
    // Set by hand because the interpolation mode is not stored. After this the two objects differ
    // in the edit count alone, which the first comparison needs.
    b.params.trilinear = true;
    b.ReadParams(SettingsGroupRO(&store, QString()));
    EXPECT_EQ(b.params.name, QStringLiteral("Teal.cube"));
    EXPECT_EQ(b.params.editCount, 0);
    EXPECT_FALSE(a.IsEqual(b)) << "edit counts differ";
    a.params.editCount = 0;
    EXPECT_TRUE(a.IsEqual(b));
    b.params.lut = randomGridLut(2, 1);
    EXPECT_TRUE(a.IsEqual(b)) << "the LUT objects are not compared";
    b.params.trilinear = false;
    EXPECT_FALSE(a.IsEqual(b));

    // Clones share the LUT object.
    std::unique_ptr<Scriptable> clone(b.Clone());
    EXPECT_EQ(static_cast<Adjustment_LUT3D&>(*clone).params.lut.get(), b.params.lut.get());
}

// The adjustment holds only a name here, so Process must find the LUT in the library. The result
// is compared with a direct kernel call; both planes start as zeros, so pixels outside the
// rectangle are compared too.
TEST(Lut3DAdjustment, ProcessTakesTheLibraryLutAndPassesThroughWithout)
{
    // A LUT the library keeps under a name (as a document carries one).
    Lut3DParams record;
    record.name = QStringLiteral("ProcessTest.cube");
    record.lut = randomGridLut(5, 17);
    // Must come before Process, which can only find names already known. The library outlives a
    // single test, so each test registers its LUT under a name of its own.
    ASSERT_TRUE(AddLutToLibrary(record));

    PixelPlane source(RGBA, ChannelType_UInt8, ISize(90, 70));
    randomFill(source, RGBA, 31);
    RectRegion rect;
    rect.add(IRect(10, 10, 80, 60));
    const ChannelRegions changed(RGBA, rect);

    Adjustment_LUT3D adj;
    adj.params.name = record.name;
    PixelPlane got(RGBA, ChannelType_UInt8, source.size());
    adj.Process(source, got, changed, 0, nullptr, nullptr);
    EXPECT_FALSE(adj.params.lut) << "the adjustment object is never written while rendering";
    PixelPlane want(RGBA, ChannelType_UInt8, source.size());
    ASSERT_TRUE(ApplyLut3D(record.lut, false, source, want, rect, nullptr));
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_EQ(valuesOf<std::uint8_t>(got, id), valuesOf<std::uint8_t>(want, id)) << int(id);

    // An unknown name copies the change set unchanged.
    adj.params.name = QStringLiteral("NoSuchLut.cube");
    PixelPlane through(RGBA, ChannelType_UInt8, source.size());
    adj.Process(source, through, changed, 0, nullptr, nullptr);
    const auto src = valuesOf<std::uint8_t>(source, ChannelId_Blue), out = valuesOf<std::uint8_t>(through, ChannelId_Blue);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(out[std::size_t(y * 90 + x)], inside(rect, x, y) ? src[std::size_t(y * 90 + x)] : 0);
}

namespace {
using SceneTest::DocBuilder;
using SceneTest::LayerDesc;
using SceneTest::NodeTree;
} // namespace

// Renders the document without the adjustment layer, applies the LUT to that result directly, then
// adds the layer and renders again. Both must agree byte for byte, for three sample types and both
// interpolations.
TEST(Lut3DAdjustment, AdjustmentLayerEqualsTheLutOfTheCompositeBelow)
{
    Lut3DParams record;
    record.name = QStringLiteral("SceneTest.3dl");
    record.lut = randomGridLut(9, 5);
    record.lut->Reset1D(3);
    record.lut->apply1D = true;
    record.lut->curves[0] = {0.2f, 0.6f, 0.9f};
    ASSERT_TRUE(AddLutToLibrary(record));

    const ISize size(150, 90);
    for (ChannelType type : {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float}) {
        for (bool trilinear : {false, true}) {
            SCOPED_TRACE(std::to_string(int(type)) + (trilinear ? " trilinear" : " tetrahedral"));
            DocBuilder b(size, RGBA, type);
            LayerDesc desc;
            desc.rect = IRect(0, 0, size.width, size.height);
            desc.alpha = 1.0;
            desc.paint = [&](PixelPlane& plane) { randomFill(plane, RGBBits, 5); };
            b.raster(desc);
            const ChannelRegions request(RGBA, CombineTest::regionOf(IRect(0, 0, size.width, size.height)));
            NodeTree below(b.doc);
            // Kept as a copy and rendered before the layer is added; it supplies both the expected
            // colours and the alpha that must come through unchanged.
            const PixelPlane backdrop = below.render(request);
            PixelPlane want = backdrop;
            RectRegion all;
            all.add(want.rect());
            ASSERT_TRUE(ApplyLut3D(record.lut, trilinear, want, want, all, nullptr));

            auto adj = SharedPtr<Adjustment_LUT3D>(new Adjustment_LUT3D);
            adj->params.name = record.name;
            adj->params.trilinear = trilinear;
            Scriptable::ptr<AdjustLayer> layer(new AdjustLayer);
            layer->adjustment = Adjustment::ptr_t(adj.get());
            Scriptable::ptr<LayerCombiner> combiner(new LayerCombiner);
            // Normal mode, full opacity and all channels blended make the layer's output replace
            // what lies below. Any other setting would mix the backdrop in, and the exact
            // comparison would no longer hold.
            combiner->SetMode(SceneTest::ModeNormal);
            combiner->SetOpacity(1.0f);
            layer->combiner = combiner;
            layer->blendChannels = RGBA;
            Layer::ptr_t asLayer(layer.get());
            b.doc->AddLayer(asLayer, 0, 0, 0);
            // A fresh tree is built after AddLayer, since the first one was made from the document
            // without the adjustment.
            NodeTree tree(b.doc);
            const PixelPlane& got = tree.render(request);
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
                EXPECT_EQ(Samples(got, id).bytes, Samples(want, id).bytes) << "channel " << int(id);
            EXPECT_EQ(Samples(got, ChannelId_Alpha).bytes, Samples(backdrop, ChannelId_Alpha).bytes);
        }
    }
}
