// Normal blend block classification: one table of cases run over all 81
// members (the 14 ways the comparisons fall by type), each case giving the
// uniform tiles, the opacity, the result and the path left for process4. A
// result that names an input must leave the path as it was.

#include "datastorage/kernels/blend/DataProcessing_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kCodes[3] = {-1, -2, -3};

struct Codes {
    int out, x1, x2, a2;
};

std::string name(const Codes& c)
{
    return "<" + std::to_string(c.out) + ", " + std::to_string(c.x1) + ", " + std::to_string(c.x1) + ", " +
           std::to_string(c.x2) + ", " + std::to_string(c.a2) + ">";
}

// What one input tile holds for classify4: data (a null pointer) or a
// uniform value. The float-only values exist for float inputs alone.
enum Tile {
    Data,
    Zero,
    Max,
    Mid,       // 128, 32768, 0.5
    Other,     // 200, 51400, 0.8: another value that is neither 0 nor full
    NegZero,   // -0.0
    NaN,       // quiet NaN
    Two,       // 2.0
    BelowOne,  // 0.99999994, the float next below 1.0
    AboveOne,  // 1.0000001, the float next above 1.0
};

bool floatOnly(Tile t)
{
    return t >= NegZero;
}

// The opacity, by what it makes of the working opacity.
enum Opacity {
    OpZero,     // 0
    OpFull,     // the maximum of the working type
    OpBelow,    // one step below it: 254, 65534, 0.99999994
    OpHalf,     // 0.5: 128, 32768, 0.5
    OpNaN,      // NaN, which works as 0
};

float opacityFor(Opacity o, int working)
{
    switch (o) {
    case OpZero: return 0.0f;
    case OpFull: return 1.0f;
    case OpBelow:
        return working == -1 ? 254.0f / 255.0f : working == -2 ? 65534.0f / 65535.0f : 0.99999994f;
    case OpHalf: return 0.5f;
    case OpNaN: return std::numeric_limits<float>::quiet_NaN();
    }
    return 0.0f;
}

double workingOpacityFor(Opacity o, int working)
{
    switch (o) {
    case OpZero:
    case OpNaN: return 0.0;
    case OpFull: return working == -1 ? 255.0 : working == -2 ? 65535.0 : 1.0;
    case OpBelow: return working == -1 ? 254.0 : working == -2 ? 65534.0 : double(0.99999994f);
    case OpHalf: return working == -1 ? 128.0 : working == -2 ? 32768.0 : 0.5;
    }
    return 0.0;
}

// A uniform value in an input's own type, as the driver hands it over.
struct Value {
    alignas(4) unsigned char bytes[4] = {};
};

Value valueOf(Tile t, int type)
{
    Value v;
    if (type == -3) {
        float f = 0.0f;
        switch (t) {
        case Zero: f = 0.0f; break;
        case Max: f = 1.0f; break;
        case Mid: f = 0.5f; break;
        case Other: f = 0.8f; break;
        case NegZero: f = -0.0f; break;
        case NaN: f = std::numeric_limits<float>::quiet_NaN(); break;
        case Two: f = 2.0f; break;
        case BelowOne: f = 0.99999994f; break;
        case AboveOne: f = 1.0000001f; break;
        case Data: break;
        }
        std::memcpy(v.bytes, &f, 4);
    } else if (type == -2) {
        const uint16_t u = t == Max ? 65535 : t == Mid ? 32768 : t == Other ? 51400 : 0;
        std::memcpy(v.bytes, &u, 2);
    } else {
        v.bytes[0] = t == Max ? 255 : t == Mid ? 128 : t == Other ? 200 : 0;
    }
    return v;
}

constexpr int Unchanged = -100; // the path must keep the value it had

struct Case {
    Opacity op;
    Tile x1, a1, x2, a2; // x1 and x2: Data or Mid (uniform)
    int result;
    int path; // Unchanged after results 1 and 3
    const char* what;
};

// clang-format off
const Case kCases[] = {
    // Opacity 0 yields the backdrop whatever the tiles; NaN works as 0.
    {OpZero, Data, Data, Data, Data, 1, Unchanged, "opacity 0, all data"},
    {OpZero, Data, Zero, Data, Data, 1, Unchanged, "opacity 0 before a1 uniform 0"},
    {OpZero, Mid, Max, Mid, Max, 1, Unchanged, "opacity 0, all uniform"},
    {OpNaN, Data, Data, Data, Data, 1, Unchanged, "NaN opacity, all data"},
    {OpNaN, Data, Zero, Data, Zero, 1, Unchanged, "NaN opacity before a1 uniform 0"},
    {OpNaN, Mid, Mid, Mid, Mid, 1, Unchanged, "NaN opacity, all uniform"},

    // No backdrop alpha: the layer colour, before anything about a2.
    {OpFull, Data, Zero, Data, Data, 3, Unchanged, "a1 0, a2 data"},
    {OpFull, Data, Zero, Data, Zero, 3, Unchanged, "a1 0 wins over a2 0"},
    {OpBelow, Mid, Zero, Mid, Mid, 3, Unchanged, "a1 0 below full"},
    {OpFull, Data, NegZero, Data, Data, 3, Unchanged, "a1 -0.0 is 0"},
    {OpHalf, Data, NegZero, Data, NegZero, 3, Unchanged, "a1 -0.0 wins over a2 -0.0"},

    // Opaque backdrop: paths 3 to 5.
    {OpFull, Data, Max, Data, Data, 0, 3, "opaque, full opacity"},
    {OpBelow, Data, Max, Data, Data, 0, 5, "opaque, below full"},
    {OpHalf, Mid, Max, Mid, Data, 0, 5, "opaque, uniform colours, a2 data"},
    {OpFull, Data, Max, Data, Zero, 1, Unchanged, "opaque, a2 0"},
    {OpBelow, Mid, Max, Mid, Zero, 1, Unchanged, "opaque, a2 0, below full"},
    {OpFull, Data, Max, Data, NegZero, 1, Unchanged, "opaque, a2 -0.0"},
    {OpFull, Data, Max, Data, Max, 3, Unchanged, "opaque, a2 full, full opacity"},
    {OpBelow, Data, Max, Data, Max, 0, 4, "opaque, a2 full below full opacity: no shortcut"},
    {OpBelow, Mid, Max, Mid, Max, -1, 4, "the same, all uniform"},
    {OpFull, Data, Max, Data, Mid, 0, 4, "opaque, a2 mid"},
    {OpFull, Mid, Max, Data, Mid, 0, 4, "opaque, a2 mid, x2 data"},
    {OpFull, Data, Max, Mid, Mid, 0, 4, "opaque, a2 mid, x1 data"},
    {OpFull, Mid, Max, Mid, Mid, -1, 4, "opaque, all uniform"},
    {OpHalf, Mid, Max, Mid, Other, -1, 4, "opaque, a2 200, opacity 0.5"},
    {OpFull, Data, Max, Data, NaN, 0, 4, "opaque, a2 NaN"},
    {OpFull, Mid, Max, Mid, Two, -1, 4, "opaque, a2 2.0"},
    {OpFull, Data, Max, Data, BelowOne, 0, 4, "opaque, a2 0.99999994"},
    {OpFull, Data, Max, Data, AboveOne, 0, 4, "opaque, a2 1.0000001"},

    // Translucent backdrop (a1 data or uniform between 0 and full): 0 to 2.
    {OpFull, Data, Data, Data, Data, 0, 2, "all data, full opacity"},
    {OpBelow, Data, Data, Data, Data, 0, 0, "all data, below full"},
    {OpHalf, Data, Data, Data, Data, 0, 0, "all data, opacity 0.5"},
    {OpFull, Data, Mid, Data, Data, 0, 2, "a1 mid counts as data"},
    {OpHalf, Data, Mid, Data, Data, 0, 0, "a1 mid counts as data, below full"},
    {OpFull, Mid, Data, Mid, Data, 0, 2, "equal uniform colours: no shortcut"},
    {OpFull, Data, NaN, Data, Data, 0, 2, "a1 NaN is neither 0 nor full"},
    {OpBelow, Data, Two, Data, Data, 0, 0, "a1 2.0"},
    {OpFull, Data, BelowOne, Data, Data, 0, 2, "a1 0.99999994"},
    {OpHalf, Data, AboveOne, Data, Data, 0, 0, "a1 1.0000001"},
    {OpFull, Data, Data, Data, Zero, 1, Unchanged, "a2 0"},
    {OpHalf, Mid, Mid, Mid, Zero, 1, Unchanged, "a2 0, all uniform"},
    {OpFull, Data, Data, Data, NegZero, 1, Unchanged, "a2 -0.0"},
    {OpFull, Data, Data, Data, Max, 3, Unchanged, "a2 full at full opacity"},
    {OpFull, Mid, Other, Mid, Max, 3, Unchanged, "a2 full at full opacity, all uniform"},
    {OpBelow, Data, Data, Data, Max, 0, 1, "a2 full below full opacity"},
    {OpBelow, Mid, Other, Mid, Max, -1, 1, "a2 full below full opacity, all uniform"},
    {OpFull, Data, Data, Data, Mid, 0, 1, "a2 mid"},
    {OpFull, Mid, Data, Mid, Mid, 0, 1, "a2 mid, a1 data"},
    {OpFull, Data, Mid, Mid, Mid, 0, 1, "a2 mid, x1 data"},
    {OpFull, Mid, Mid, Data, Mid, 0, 1, "a2 mid, x2 data"},
    {OpFull, Mid, Mid, Mid, Mid, -1, 1, "all uniform"},
    {OpHalf, Mid, Other, Mid, Mid, -1, 1, "all uniform, a1 200, opacity 0.5"},
    {OpFull, Data, Data, Data, NaN, 0, 1, "a2 NaN"},
    {OpFull, Mid, Mid, Mid, Two, -1, 1, "a2 2.0"},
    {OpFull, Data, Data, Data, BelowOne, 0, 1, "a2 0.99999994"},
    {OpBelow, Data, Data, Data, AboveOne, 0, 1, "a2 1.0000001"},
};
// clang-format on

// Leaves the processor with a known path other than the one the case is
// about to set, so that a write (or the lack of one) shows.
int primePath(BaseDataProcessing& p, const BlendProcessing& b, int avoid, int a1Type, int a2Type)
{
    p.setParameter(0.5f);
    const Value opaque = valueOf(Max, a1Type), mid = valueOf(Mid, a2Type);
    if (avoid == 5)
        EXPECT_EQ(p.classify4(nullptr, nullptr, nullptr, mid.bytes), 0); // path 1
    else
        EXPECT_EQ(p.classify4(nullptr, opaque.bytes, nullptr, nullptr), 0); // path 5
    return b.path();
}

TEST(BlendClassify, TableOverEveryMember)
{
    std::set<std::tuple<int, int, int>> variants; // (x1, a2, working type)
    for (int out : kCodes)
        for (int x1 : kCodes)
            for (int x2 : kCodes)
                for (int a2 : kCodes) {
                    const Codes c{out, x1, x2, a2};
                    SCOPED_TRACE(name(c));
                    auto p = createDataProcessing_blend(ChannelType(out), ChannelType(x1), ChannelType(x1),
                                                        ChannelType(x2), ChannelType(a2));
                    ASSERT_TRUE(p);
                    auto* b = dynamic_cast<BlendProcessing*>(p.get());
                    ASSERT_NE(b, nullptr);
                    const int working = int(b->workingType());
                    variants.insert({x1, a2, working});
                    int ran = 0;
                    for (const Case& k : kCases) {
                        if ((floatOnly(k.a1) && x1 != -3) || (floatOnly(k.a2) && a2 != -3))
                            continue;
                        SCOPED_TRACE(k.what);
                        const int before = primePath(*p, *b, k.path, x1, a2);
                        ASSERT_NE(before, 0);
                        p->setParameter(opacityFor(k.op, working));
                        ASSERT_EQ(b->workingOpacityValue(), workingOpacityFor(k.op, working));
                        const Value vx1 = valueOf(k.x1, x1), va1 = valueOf(k.a1, x1), vx2 = valueOf(k.x2, x2),
                                    va2 = valueOf(k.a2, a2);
                        const int r = p->classify4(k.x1 == Data ? nullptr : vx1.bytes,
                                                   k.a1 == Data ? nullptr : va1.bytes,
                                                   k.x2 == Data ? nullptr : vx2.bytes,
                                                   k.a2 == Data ? nullptr : va2.bytes);
                        EXPECT_EQ(r, k.result);
                        EXPECT_EQ(b->path(), k.path == Unchanged ? before : k.path);
                        ++ran;
                    }
                    if (x1 == -3 && a2 == -3) {
                        EXPECT_EQ(ran, int(std::size(kCases)));
                    }
                }
    // The comparisons fall in 14 ways: by x1, by a2 and by the working type
    // (which the colour x2 moves to 16 bits or, for three members, to float).
    EXPECT_EQ(variants.size(), 14u);
}

// The values of x1 and x2 never count, only whether their tiles are uniform.
TEST(BlendClassify, ColourValuesDoNotMatter)
{
    auto p = createDataProcessing_blend(ChannelType(-1), ChannelType(-1), ChannelType(-1), ChannelType(-1),
                                        ChannelType(-1));
    auto* b = dynamic_cast<BlendProcessing*>(p.get());
    ASSERT_NE(b, nullptr);
    p->setParameter(0.5f);
    const uint8_t a1 = 200, a2 = 100;
    for (int x1 : {0, 1, 128, 255})
        for (int x2 : {0, 77, 255}) {
            const uint8_t u1 = uint8_t(x1), u2 = uint8_t(x2);
            EXPECT_EQ(p->classify4(&u1, &a1, &u2, &a2), -1);
            EXPECT_EQ(b->path(), 1);
        }
}

} // namespace
