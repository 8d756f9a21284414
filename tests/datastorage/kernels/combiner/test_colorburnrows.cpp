// Colour Burn: worked values of the scalar loops and the SSE2 rows in one
// table (8-bit, 16-bit and float results), the hand-off by width, the rows
// against their loops and the per-lane model (separable_rows_model.h) on
// seeded tables of all 81 members, plain and inverted, a seeded slice of the
// all-8-bit cube (the whole cube runs in ds_colorburnrows_slow_test), the
// special cases of the term (no layer colour, a white backdrop, q just over
// 1, quads without a layer colour, NaN quotients) and the output over x1.

#include "kernels/combiner/separable_members.h"
#include "kernels/combiner/separable_rows_model.h"
#include "kernels/simd_rows_layout.h"

#include "datastorage/kernels/combiner/SeparableSimdRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace SeparableModel;

namespace {

// Sample type codes. They serve both as template arguments of Planes and, cast to ChannelType, as
// arguments of the processor factory, so each must equal the enumerator of the type it stands for.
constexpr int U8 = -1, U16 = -2, F = -3;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Bytes in one sample; anything other than the two integer codes counts as a 4-byte float.
size_t sizeOf(int type)
{
    return type == U8 ? 1 : type == U16 ? 2 : 4;
}

// Stores v as sample i of a byte buffer, where i counts samples and not bytes: 16-bit sample 3
// goes to bytes 6 and 7. The value is in the type's own units, so full scale is 255, 65535 or 1.0.
void put(std::vector<unsigned char>& b, int type, size_t i, double v)
{
    if (type == U8) {
        // The cast drops any fraction and is undefined outside the type's range, so values meant
        // for integer samples have to be whole and in range. Only float samples can take NaN,
        // infinities or negatives.
        b[i] = uint8_t(v);
    } else if (type == U16) {
        const uint16_t s = uint16_t(v);
        // memcpy puts the bytes of the sample into the byte vector without accessing it through a
        // pointer of another type.
        std::memcpy(&b[2 * i], &s, 2);
    } else {
        const float f = float(v);
        std::memcpy(&b[4 * i], &f, 4);
    }
}

// The inverse of put. Every 8-bit, 16-bit and float value fits a double exactly, so widening the
// result here loses nothing before it is compared.
double get(const std::vector<unsigned char>& b, int type, size_t i)
{
    if (type == U8)
        return b[i];
    if (type == U16) {
        uint16_t s;
        std::memcpy(&s, &b[2 * i], 2);
        return s;
    }
    float f;
    std::memcpy(&f, &b[4 * i], 4);
    return f;
}

// The channel types of one member. The backdrop alpha a1 has no entry because it shares the type
// of x1, which is why runBlock passes x1 twice to the factory and sizes ba1 by it.
struct Types {
    int out, x1, x2, a2;
};

// One value in every lane of a width x 1 block through process4; level -1
// the detected SIMD level, 0 the scalar loops. The lanes must agree.
double runBlock(const Types& t, double x1, double a1, double x2, double a2, float opacity, bool invert, int level,
                int width = 16)
{
    // The default width of 16 matters: the rows take over only at multiples of 16, so at another
    // width level -1 would quietly test the loops (see ByWidthAndLevel).
    const size_t n = size_t(width);
    std::vector<unsigned char> o(n * sizeOf(t.out)), bx1(n * sizeOf(t.x1)), ba1(n * sizeOf(t.x1)),
        bx2(n * sizeOf(t.x2)), ba2(n * sizeOf(t.a2));
    for (size_t i = 0; i < n; ++i) {
        put(bx1, t.x1, i, x1);
        put(ba1, t.x1, i, a1);
        put(bx2, t.x2, i, x2);
        put(ba2, t.a2, i, a2);
    }
    auto p = createDataProcessing_color_burn(ChannelType(t.out), ChannelType(t.x1), ChannelType(t.x1),
                                             ChannelType(t.x2), ChannelType(t.a2));
    EXPECT_TRUE(p);
    // GoogleTest's ASSERT macros need a function returning void, so a missing processor is
    // reported by EXPECT_TRUE and the function leaves by hand before p is used.
    if (!p)
        return kNaN;
    p->setParameter(opacity);
    p->setInvert(invert);
    // The override outlives this call, so it is put back to -1 straight after process4; otherwise
    // later runs in this process would keep the forced level.
    Testing::overrideSimdLevel(level);
    p->process4(o.data(), bx1.data(), ba1.data(), bx2.data(), ba2.data(), ISize(width, 1), 0);
    Testing::overrideSimdLevel(-1);
    const double first = get(o, t.out, 0);
    // Comparing every lane with lane 0 lets the one returned value speak for the whole block. The
    // comparison is by bits, so 0.0 and -0.0 count as different lanes, while two NaNs agree
    // whatever their payloads.
    for (size_t i = 1; i < n; ++i) {
        const double v = get(o, t.out, i);
        EXPECT_TRUE(std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(first) || (std::isnan(v) && std::isnan(first)))
            << "lane " << i << " gives " << v << ", lane 0 " << first;
    }
    return first;
}

// Compares in the precision of the result type. A float want is first rounded to float and then
// matched by bits, so 0.0 does not pass for -0.0 and one float step off fails. Integer results are
// whole numbers and compare directly. NaN, which equals nothing, needs its own branch.
bool sameResult(int outType, double got, double want)
{
    if (std::isnan(want))
        return std::isnan(got);
    if (outType == F)
        return std::bit_cast<uint32_t>(float(got)) == std::bit_cast<uint32_t>(float(want));
    return got == want;
}

// The path a worked value holds for. Rows and Loops also name the path being run in
// ValuesOfBothPaths, while Both appears only in the table.
enum Path { Rows, Loops, Both };

struct Worked {
    // Label for failure messages, not a key, so it may repeat. Entries marked "carried" have both
    // alphas 0 and give x1 back, merely converted: 16-bit 32768 / 257 = 127.5 loses its fraction
    // and becomes 127 in 8 bits, while float 0.5 is rounded from 127.5 to 128.
    const char* what;
    Types types;
    // Raw samples in the units of their types, so an opaque alpha is 255, 65535 or 1. With 160 at
    // alpha 255 under 80 at alpha 128, q = 95 / 80 is past 1 and the burn term is 0; what is left
    // is (1 - 128 / 255) * 160 = 79.7, stored as 80.
    double x1, a1, x2, a2;
    float opacity;
    // Inverts both colours on the way in and the result on the way out, but not the alphas.
    // Inverted 1 under 255 is thus 254 over 0, which burns to 0 and comes back as 255.
    bool invert;
    Path path;
    // In units of the result type. Long decimals such as 0.6000000238418579 are float values
    // written out as doubles.
    double want;
};

// The wants rest on q = (1 - x1) / x2 held to 0..1 and the burn term 1 - q, mixed by the alphas.
// 192 under 128 opaque: q = 63 / 128 = 0.492, and 0.508 * 255 = 129.49 is stored as 129; at half
// opacity (192 + 129.49) / 2 = 160.75 is stored as 161. Where the paths differ they have an entry
// each: an exact half goes up in the loops and to the even neighbour in the rows (76.5 to 77 or
// 76, 2.5 to 3 or 2), and a NaN quotient can survive only in the loops.
const Worked kWorked[] = {
    // 8-bit results.
    {"192 under 128", {U8, U8, U8, U8}, 192, 255, 128, 255, 1.0f, false, Both, 129},
    {"192 under 128", {U8, U8, U8, U8}, 192, 255, 128, 255, 1.0f, true, Both, 255},
    {"192 under 128 half opacity", {U8, U8, U8, U8}, 192, 255, 128, 255, 0.5f, false, Both, 161},
    {"white backdrop over 0", {U8, U8, U8, U8}, 255, 255, 0, 255, 1.0f, false, Both, 255},
    {"254 over 0", {U8, U8, U8, U8}, 254, 255, 0, 255, 1.0f, false, Both, 0},
    {"inverted 0 under 255", {U8, U8, U8, U8}, 0, 255, 255, 255, 1.0f, true, Both, 0},
    {"inverted 1 under 255", {U8, U8, U8, U8}, 1, 255, 255, 255, 1.0f, true, Both, 255},
    {"layer alpha 0", {U8, U8, U8, U8}, 123, 200, 77, 0, 1.0f, false, Both, 123},
    {"backdrop alpha 0", {U8, U8, U8, U8}, 123, 0, 77, 100, 1.0f, false, Both, 77},
    {"both alphas 0", {U8, U8, U8, U8}, 200, 0, 77, 0, 1.0f, false, Both, 200},
    {"both alphas 0", {U8, U8, U8, U8}, 200, 0, 77, 0, 1.0f, true, Both, 200},
    {"no layer colour", {U8, U8, U8, U8}, 48, 120, 0, 120, 1.0f, false, Both, 17},
    {"no layer colour, white", {U8, U8, U8, U8}, 255, 120, 0, 120, 1.0f, false, Both, 167},
    {"burn term 0", {U8, U8, U8, U8}, 160, 255, 80, 128, 1.0f, false, Both, 80},
    {"quarter opacity", {U8, U8, U8, U8}, 160, 255, 80, 255, 0.25f, false, Both, 120},
    {"76.5", {U8, U8, U8, U8}, 80, 255, 250, 255, 1.0f, false, Loops, 77},
    {"76.5", {U8, U8, U8, U8}, 80, 255, 250, 255, 1.0f, false, Rows, 76},
    {"84.5", {U8, U8, U8, U8}, 85, 255, 204, 3, 1.0f, false, Loops, 85},
    {"84.5", {U8, U8, U8, U8}, 85, 255, 204, 3, 1.0f, false, Rows, 84},
    {"16-bit 129 carried", {U8, U16, U8, U8}, 129, 0, 9, 0, 1.0f, false, Both, 0},
    {"16-bit 129 carried", {U8, U16, U8, U8}, 129, 0, 9, 0, 1.0f, true, Both, 1},
    {"16-bit 65535 carried", {U8, U16, U8, U8}, 65535, 0, 9, 0, 1.0f, false, Both, 255},
    {"16-bit 32768 carried", {U8, U16, U8, U8}, 32768, 0, 9, 0, 1.0f, false, Both, 127},
    {"16-bit backdrop", {U8, U16, U8, U8}, 49152, 65535, 128, 255, 1.0f, false, Both, 128},
    {"float inputs", {U8, F, F, F}, 0.75, 1, 0.5, 1, 1.0f, false, Both, 128},
    {"float inputs half opacity", {U8, F, F, F}, 0.75, 1, 0.5, 1, 0.5f, false, Both, 159},
    {"float 0.5 carried", {U8, F, F, F}, 0.5, 0, 0.5, 0, 1.0f, false, Both, 128},
    {"float 0.5 carried", {U8, F, F, F}, 0.5, 0, 0.5, 0, 1.0f, true, Both, 127},
    // Out-of-range floats saturate, NaN gives 0, on both paths.
    {"1.5 carried", {U8, F, F, F}, 1.5, 0, 0.5, 0, 1.0f, false, Both, 255},
    {"-0.25 carried", {U8, F, F, F}, -0.25, 0, 0.5, 0, 1.0f, false, Both, 0},
    {"NaN carried", {U8, F, F, F}, kNaN, 0, 0.5, 0, 1.0f, false, Both, 0},
    {"negative composite", {U8, F, F, F}, -0.5, 0.5, 0, 0, 1.0f, false, Both, 0},
    {"1.5 carried", {U16, F, F, F}, 1.5, 0, 0.5, 0, 1.0f, false, Both, 65535},
    {"-0.25 carried", {U16, F, F, F}, -0.25, 0, 0.5, 0, 1.0f, false, Both, 0},
    // A NaN opacity counts as 0: the backdrop.
    {"NaN opacity", {U8, U8, U8, U8}, 77, 128, 200, 255, float(kNaN), false, Both, 77},
    {"NaN opacity", {F, F, F, F}, 0.25, 0.5, 0.75, 1, float(kNaN), false, Both, double(0.25f)},
    {"NaN opacity, empty", {F, F, F, F}, 0.25, 0, 0.75, 0, float(kNaN), false, Both, double(0.25f)},

    // 16-bit results.
    {"16-bit 49152 under 32768", {U16, U16, U16, U16}, 49152, 65535, 32768, 65535, 1.0f, false, Both, 32770},
    {"16-bit 49152 under 32768", {U16, U16, U16, U16}, 49152, 65535, 32768, 65535, 1.0f, true, Both, 65535},
    {"16-bit half opacity", {U16, U16, U16, U16}, 49152, 65535, 32768, 65535, 0.5f, false, Both, 40961},
    {"16-bit 32768 under full", {U16, U16, U16, U16}, 32768, 65535, 65535, 65535, 1.0f, false, Both, 32768},
    {"16-bit white over 0", {U16, U16, U16, U16}, 65535, 65535, 0, 65535, 1.0f, false, Both, 65535},
    {"16-bit 65534 over 0", {U16, U16, U16, U16}, 65534, 65535, 0, 65535, 1.0f, false, Both, 0},
    {"16-bit no layer colour", {U16, U16, U16, U16}, 12345, 30000, 0, 30000, 1.0f, false, Both, 4340},
    {"16-bit no layer colour, white", {U16, U16, U16, U16}, 65535, 30000, 0, 30000, 1.0f, false, Both, 42494},
    {"65534.5", {U16, U16, U16, U16}, 65534, 1, 65535, 1, 1.0f, false, Loops, 65535},
    {"65534.5", {U16, U16, U16, U16}, 65534, 1, 65535, 1, 1.0f, false, Rows, 65534},
    {"8-bit white over 0", {U16, U8, U8, U8}, 255, 255, 0, 255, 1.0f, false, Both, 65535},
    {"8-bit 200 over 0", {U16, U8, U8, U8}, 200, 255, 0, 255, 1.0f, false, Both, 0},
    {"8-bit 200 carried", {U16, U8, U8, U8}, 200, 0, 0, 0, 1.0f, false, Both, 51400},
    {"8-bit 200 carried", {U16, U8, U8, U8}, 200, 0, 0, 0, 1.0f, true, Both, 51400},
    {"float 0.5 carried", {U16, F, F, F}, 0.5, 0, 0, 0, 1.0f, false, Both, 32768},
    {"float 0.5 carried", {U16, F, F, F}, 0.5, 0, 0, 0, 1.0f, true, Both, 32767},
    {"float 2.5 / 65535 carried", {U16, F, F, F}, double(std::bit_cast<float>(0x382000A0u)), 0, 0, 0, 1.0f, false,
     Loops, 3},
    {"float 2.5 / 65535 carried", {U16, F, F, F}, double(std::bit_cast<float>(0x382000A0u)), 0, 0, 0, 1.0f, false,
     Rows, 2},

    // Float results: unclamped, every path.
    {"x1 0.5 over 0", {F, F, F, F}, 0.5, 1, 0, 1, 1.0f, false, Both, 0.0},
    {"x1 1 over 0", {F, F, F, F}, 1, 1, 0, 1, 1.0f, false, Both, 1.0},
    {"x1 1 under 0.5 (q = 0)", {F, F, F, F}, 1, 1, 0.5, 1, 1.0f, false, Both, 1.0},
    {"q 1.6", {F, F, F, F}, 0.2, 1, 0.5, 1, 1.0f, false, Both, 0.0},
    {"0.8 under 0.5", {F, F, F, F}, 0.8, 1, 0.5, 1, 1.0f, false, Both, 0.6000000238418579},
    {"empty backdrop 0.7", {F, F, F, F}, 0.3, 0, 0.7, 1, 1.0f, false, Both, 0.699999988079071},
    {"empty backdrop 0", {F, F, F, F}, 0.3, 0, 0, 1, 1.0f, false, Both, 0.0},
    {"layer alpha 0", {F, F, F, F}, 0.009999999776482582, 0.1, 0.5, 0, 1.0f, false, Both, 0.010000000707805157},
    {"x1 2", {F, F, F, F}, 2, 1, 0.5, 1, 1.0f, false, Both, 1.0},
    {"x1 -1", {F, F, F, F}, -1, 1, 0.5, 0.5, 1.0f, false, Both, -0.5},
    {"x2 -1", {F, F, F, F}, 0.3, 1, -1, 1, 1.0f, false, Both, 1.0},
    {"x2 2", {F, F, F, F}, 0.3, 1, 2, 1, 1.0f, false, Both, 0.6499999761581421},
    {"x2 infinite", {F, F, F, F}, 0.3, 1, kInf, 1, 1.0f, false, Loops, kNaN},
    {"x2 infinite", {F, F, F, F}, 0.3, 1, kInf, 1, 1.0f, false, Rows, 1.0},
    {"NaN x1", {F, F, F, F}, kNaN, 0.5, 0.5, 0.5, 1.0f, false, Loops, kNaN},
    {"NaN x1", {F, F, F, F}, kNaN, 0.5, 0.5, 0.5, 1.0f, false, Rows, 1.0},
    {"NaN x1 into 8-bit", {U8, F, F, F}, kNaN, 0.5, 0.5, 0.5, 1.0f, false, Loops, 0},
    {"NaN x1 into 8-bit", {U8, F, F, F}, kNaN, 0.5, 0.5, 0.5, 1.0f, false, Rows, 255},
    // q = -inf / -inf is NaN while the rest of the numerator is not: the
    // rows take m = 1 and keep -inf, the loops' NaN m makes N NaN.
    {"NaN quotient of infinities", {F, F, F, F}, -kInf, 0.5, -kInf, 0.5, 1.0f, false, Rows, -kInf},
    {"NaN quotient of infinities", {F, F, F, F}, -kInf, 0.5, -kInf, 0.5, 1.0f, false, Loops, kNaN},
    {"NaN quotient of infinities", {U8, F, F, F}, kInf, 0.5, kInf, 0.7, 1.0f, true, Both, 255},
    // q = 0/0 where x1 = 1 and x2 = 0 with a layer alpha: no layer colour,
    // so no quotient: the white backdrop's term is 1 on both paths, N =
    // 0.25 + 0.25 over Ao = 0.75.
    {"white over 0", {F, F, F, F}, 1, 0.5, 0, 0.5, 1.0f, false, Both, double(0.5f / 0.75f)},
    // -0 colour: SaCs == 0 holds for -0 as well.
    {"-0 layer colour", {F, F, F, F}, 0.4, 1, -0.0, 1, 1.0f, false, Both, 0.0},
    // q just over 1 gives B = 0, q just under 1 a term just above 0.
    {"q just over 1", {F, F, F, F}, 0.5, 1, double(std::nextafter(0.5f, 0.0f)), 1, 1.0f, false, Both, 0.0},
    {"q 1", {F, F, F, F}, 0.5, 1, 0.5, 1, 1.0f, false, Both, 0.0},
};

TEST(ColorBurnWorked, ValuesOfBothPaths)
{
    // An entry marked Both runs twice against the same want, which also pins the two paths to each
    // other; any other entry runs only on its own path.
    for (const Worked& w : kWorked)
        for (const Path path : {Rows, Loops}) {
            if (w.path != Both && w.path != path)
                continue;
            const double got =
                runBlock(w.types, w.x1, w.a1, w.x2, w.a2, w.opacity, w.invert, path == Rows ? -1 : 0);
            EXPECT_TRUE(sameResult(w.types.out, got, w.want))
                << w.what << (w.invert ? " inverted" : "") << " <" << w.types.out << ", " << w.types.x1 << ", "
                << w.types.x2 << ", " << w.types.a2 << "> on the " << (path == Rows ? "rows" : "loops") << ": "
                << got << ", want " << w.want;
        }
}

// 80 under 250 opaque is an exact half: the loops (widths that are not
// multiples of 16, or level 0) store 77, the rows 76.
TEST(ColorBurnRowsHandOff, ByWidthAndLevel)
{
    // The exact half works as a marker of the path taken. Width 24 wants 77 in all 24 samples, so
    // a width that is not a multiple of 16 goes to the loops as a whole, and not just its last 8
    // samples.
    const struct {
        int width, level, want;
    } cases[] = {{16, -1, 76}, {32, -1, 76}, {64, -1, 76}, {1, -1, 77}, {15, -1, 77},
                 {17, -1, 77}, {24, -1, 77}, {16, 0, 77},  {64, 0, 77}};
    for (const auto& c : cases) {
        // The buffers hold 64 samples whatever the width, and the output starts at 0, so a store
        // past the width shows up as a sample that is no longer 0.
        std::vector<uint8_t> x1(64, 80), a1(64, 255), x2(64, 250), a2(64, 255), out(64, 0);
        auto p = createDataProcessing_color_burn(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8,
                                                 ChannelType_UInt8, ChannelType_UInt8);
        Testing::overrideSimdLevel(c.level);
        p->process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(c.width, 1), 0);
        Testing::overrideSimdLevel(-1);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(out[size_t(i)], i < c.width ? c.want : 0)
                << "width " << c.width << " level " << c.level << " sample " << i;
    }
}

// ---------------------------------------------------------------------------
// Rows against the loops and the per-lane model.

TEST(ColorBurnRowsMembers, EveryMemberAgreesWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "color burn rows members");
    Tally t;
    // The tally keeps differences from the model, unexpected differences from the loops and
    // allowed ones apart. The allowed ones, such as exact halves and NaN quotients, are printed
    // but do not fail the test.
    SeparableMembers::runMembers(Mode::ColorBurn, seed, 0.25f, t);
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    std::printf("color burn: %ld samples, %ld allowed differences from the loops\n", t.samples, t.divergent);
}

// Inputs chosen at the term's special cases, in groups of 16 so that some
// quads hold only lanes without a layer colour and others mix them: Sc = 0
// with Dc == Da (white backdrops, empty backdrops), Cb = 1 under Cs > 0,
// quotients just over and under 1, NaN and infinite floats.
TEST(ColorBurnRowsMembers, SpecialCasesAgreeWithTheModelAndTheLoops)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "color burn special cases");
    std::mt19937 g(seed);
    // The float neighbours of 0.5. For an opaque x1 of 0.5, x2 = below puts q just over 1 and the
    // term at 0, while x2 = above gives q of about 0.9999999 and a term of about 1.2e-7.
    const float below = std::nextafter(0.5f, 0.0f), above = std::nextafter(0.5f, 1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    // The draws below index this table and the next with g() % 8, so both must keep eight entries,
    // or the modulus has to change with them.
    const float x1s[] = {1.0f, 0.5f, 0.0f, 0.25f, below, above, std::numeric_limits<float>::quiet_NaN(), -inf};
    const float x2s[] = {0.0f, -0.0f, 0.5f, below, above, 1.0f, inf, -inf};
    // Zero has to stay first: as[1 + g() % 3] relies on it to draw a nonzero alpha.
    const float as[] = {0.0f, 1.0f, 0.5f, 0.25f};
    Planes<F, F, F, F> pl(64 * 64);
    // The size, 64 * 64, is a multiple of 16, so the inner loop never runs past the end of the
    // planes.
    for (size_t s = 0; s < pl.x1.size(); s += 16) {
        const uint32_t kind = g() % 3; // 0: no layer colour in the group, 1: half the quads, 2: any
        for (size_t i = s; i < s + 16; ++i) {
            // For kind 1 the first and third quads of the group are bare and the second and fourth
            // are drawn freely, so both sorts stand side by side within 16 samples.
            const bool bare = kind == 0 || (kind == 1 && (i / 4) % 2 == 0);
            pl.x1[i] = x1s[g() % 8];
            // Both signs of zero are drawn for a bare lane, since each must count as no layer
            // colour. A free lane can draw a zero too.
            pl.x2[i] = bare ? (g() % 2 ? 0.0f : -0.0f) : x2s[g() % 8];
            pl.a1[i] = as[g() % 4];
            // One bare lane in four gets layer alpha 0; the others keep a nonzero alpha with a
            // zero colour. That second case is where the term has to choose between 1 for a white
            // backdrop and 0 for the rest, since with alpha 0 the term has no weight.
            pl.a2[i] = bare && g() % 4 == 0 ? 0.0f : as[1 + g() % 3];
        }
    }
    // One tally gathers the float, 8-bit and 16-bit runs, so the checks at the end cover all three
    // result types together.
    Tally t;
    for (const float op : {1.0f, 0.25f})
        for (const bool inv : {false, true})
            compareRuns(Mode::ColorBurn, pl, op, inv, t);
    // The same inputs into 8-bit and 16-bit results.
    Planes<U8, F, F, F> p8(pl.x1.size());
    Planes<U16, F, F, F> p16(pl.x1.size());
    // Only the first template argument, the result type, differs between the three sets, so the
    // float planes can be copied as they are.
    p8.x1 = p16.x1 = pl.x1;
    p8.a1 = p16.a1 = pl.a1;
    p8.x2 = p16.x2 = pl.x2;
    p8.a2 = p16.a2 = pl.a2;
    for (const bool inv : {false, true}) {
        compareRuns(Mode::ColorBurn, p8, 1.0f, inv, t);
        compareRuns(Mode::ColorBurn, p16, 0.25f, inv, t);
    }
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
    // Guards the test itself: with NaN and infinite inputs in the tables some allowed differences
    // must turn up, and a count of 0 would mean that the special inputs no longer reach the
    // quotient.
    EXPECT_GT(t.divergent, 0) << "the NaN quotients differ between the paths";
    std::printf("color burn special cases: %ld samples, %ld allowed differences from the loops\n", t.samples,
                t.divergent);
}

// A seeded slice of the all-8-bit cube: x1, x2 and a2 over their ranges for
// the backdrop alphas 0, 1, 120 and 255, opacities 1 and 0.25.
void cubeRun(Tally& t, const std::vector<uint32_t>& picks)
{
    // Rounds the sample count up to whole groups of 16: 17 picks give 32 samples, while 16384 stay
    // 16384.
    const size_t n = (picks.size() + 15) / 16 * 16;
    for (const int a1 : {0, 1, 120, 255}) {
        Planes<U8, U8, U8, U8> pl(n);
        for (size_t i = 0; i < n; ++i) {
            // The padding samples repeat the first pick, so they are valid input and add no new
            // case.
            const uint32_t p = picks[i < picks.size() ? i : 0];
            // A pick packs three samples, lowest byte first: 0x7F4020 gives x1 = 32, x2 = 64 and
            // a2 = 127. The top byte is not used.
            pl.x1[i] = uint8_t(p);
            pl.x2[i] = uint8_t(p >> 8);
            pl.a2[i] = uint8_t(p >> 16);
            pl.a1[i] = uint8_t(a1);
        }
        for (const float op : {1.0f, 0.25f})
            for (const bool inv : {false, true})
                compareRuns(Mode::ColorBurn, pl, op, inv, t);
    }
}

TEST(ColorBurnRowsCube, SeededSliceOfTheAll8BitMember)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "color burn rows members");
    // The seed is requested with the same base and label as in the members test; the XOR starts
    // this generator from another state, so the picks do not replay that sequence.
    std::mt19937 g(seed ^ 0x5eedu);
    // 16384 draws out of 2^24 combinations of x1, x2 and a2, at most one in 1024. Each is run for
    // 4 backdrop alphas, 2 opacities and both inversions, which makes 262144 samples.
    std::vector<uint32_t> picks(1u << 14);
    for (uint32_t& p : picks)
        p = g() & 0xFFFFFFu;
    Tally t;
    cubeRun(t, picks);
    EXPECT_TRUE(t.clean()) << t.vsModel << " off the model, " << t.vsLoops << " off the loops of " << t.samples
                           << "; first: " << t.first;
}

// The output may be x1 itself: each group reads its inputs before it stores.
template <int Out, int X2, int A2>
void overX1Case(uint32_t seed, float opacity, bool invert)
{
    using O = SampleOf<Out>;
    // Four lines of 64 samples, a width the rows accept.
    constexpr size_t n = 64 * 4;
    std::mt19937 g(seed);
    // x1 has the result's type here, because a buffer shared by input and output needs samples of
    // one size.
    Planes<Out, Out, X2, A2> pl(n);
    pl.fillRandom(g);
    // over starts as a copy of x1, so the run in place sees the same backdrop as the run apart and
    // leaves pl.x1 untouched.
    std::vector<O> apart(n), over(pl.x1);
    // Calls the rows directly instead of through process4, so no choice by width or SIMD level can
    // send this test to the loops.
    simdRows_color_burn<Out, Out, X2, A2>(ISize(64, 4), invert, apart.data(), pl.x1.data(), pl.a1.data(),
                                          pl.x2.data(), pl.a2.data(), opacity);
    // Output and x1 are the same pointer. If a group were stored before all of its x1 had been
    // read, later lanes would take results for backdrop and differ from apart.
    simdRows_color_burn<Out, Out, X2, A2>(ISize(64, 4), invert, over.data(), over.data(), pl.a1.data(),
                                          pl.x2.data(), pl.a2.data(), opacity);
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(sameValue(over[i], apart[i])) << "<" << Out << ", " << X2 << ", " << A2 << "> sample " << i
                                                  << ": " << show(over[i]) << ", apart " << show(apart[i]);
}

TEST(ColorBurnRowsLayout, OutputOverX1)
{
    const uint32_t seed = SimdRowsLayout::testSeed(20261220u, "color burn rows members");
    // The three cases cover results of 1, 2 and 4 bytes, with layer colours of the same, a wider
    // and a narrower type. Both inversions reuse the same seeds and so the same inputs.
    for (const bool inv : {false, true}) {
        overX1Case<U8, U8, U8>(seed, 0.7f, inv);
        overX1Case<U16, F, U8>(seed + 1, 1.0f, inv);
        overX1Case<F, U16, F>(seed + 2, 0.3f, inv);
    }
}

} // namespace
