// Normal blend block classification: one table of cases run over all 81
// members (the 14 ways the comparisons fall by type), each case giving the
// uniform tiles, the opacity and the copy it may take; the member's types
// decide whether it takes it, else the path left for process4 follows the
// opacity. A result that names an input must leave the path as it was.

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

// The copy a case may take: none, x1 (the layer alpha is uniformly 0) or x2
// (a full layer alpha at full opacity, or an empty backdrop under a uniform
// layer alpha that is not 0). A member takes it only with integer x1, x2 and
// output, the output of the copied colour's type; otherwise the block is
// computed (one sample when all four tiles are uniform) on the path of the
// opacity, 2 at full working opacity, else 0. Opacity 0 (and NaN) gives x1
// for every member.
enum Copy { NoCopy, CopyX1, CopyX2 };

struct Case {
    Opacity op;
    Tile x1, a1, x2, a2; // x1 and x2: Data or Mid (uniform)
    Copy copy;
    const char* what;
};

// clang-format off
const Case kCases[] = {
    // Opacity 0 yields the backdrop whatever the tiles; NaN works as 0.
    {OpZero, Data, Data, Data, Data, CopyX1, "opacity 0, all data"},
    {OpZero, Data, Zero, Data, Data, CopyX1, "opacity 0 before a1 uniform 0"},
    {OpZero, Mid, Max, Mid, Max, CopyX1, "opacity 0, all uniform"},
    {OpNaN, Data, Data, Data, Data, CopyX1, "NaN opacity, all data"},
    {OpNaN, Data, Zero, Data, Zero, CopyX1, "NaN opacity before a1 uniform 0"},
    {OpNaN, Mid, Mid, Mid, Mid, CopyX1, "NaN opacity, all uniform"},

    // No backdrop alpha: the layer colour where the layer alpha is uniform
    // and not 0 (a layer alpha of 0 leaves x1 there).
    {OpFull, Data, Zero, Data, Data, NoCopy, "a1 0, a2 data"},
    {OpFull, Data, Zero, Data, Zero, CopyX1, "a1 0 and a2 0"},
    {OpBelow, Mid, Zero, Mid, Mid, CopyX2, "a1 0 below full"},
    {OpHalf, Data, Zero, Data, Other, CopyX2, "a1 0, a2 200, opacity 0.5"},
    {OpFull, Data, Zero, Data, NaN, NoCopy, "a1 0, a2 NaN"},
    {OpFull, Data, Zero, Data, Two, NoCopy, "a1 0, a2 2.0"},
    {OpFull, Data, NegZero, Data, Data, NoCopy, "a1 -0.0, a2 data"},
    {OpHalf, Data, NegZero, Data, NegZero, NoCopy, "a1 -0.0 and a2 -0.0 (float x1)"},

    // Opaque backdrop: no shortcut of its own.
    {OpFull, Data, Max, Data, Data, NoCopy, "opaque, full opacity"},
    {OpBelow, Data, Max, Data, Data, NoCopy, "opaque, below full"},
    {OpHalf, Mid, Max, Mid, Data, NoCopy, "opaque, uniform colours, a2 data"},
    {OpFull, Data, Max, Data, Zero, CopyX1, "opaque, a2 0"},
    {OpBelow, Mid, Max, Mid, Zero, CopyX1, "opaque, a2 0, below full"},
    {OpFull, Data, Max, Data, NegZero, CopyX1, "opaque, a2 -0.0"},
    {OpFull, Data, Max, Data, Max, CopyX2, "opaque, a2 full, full opacity"},
    {OpBelow, Data, Max, Data, Max, NoCopy, "opaque, a2 full below full opacity"},
    {OpBelow, Mid, Max, Mid, Max, NoCopy, "the same, all uniform"},
    {OpFull, Data, Max, Data, Mid, NoCopy, "opaque, a2 mid"},
    {OpFull, Mid, Max, Mid, Mid, NoCopy, "opaque, all uniform"},
    {OpHalf, Mid, Max, Mid, Other, NoCopy, "opaque, a2 200, opacity 0.5"},
    {OpFull, Data, Max, Data, NaN, NoCopy, "opaque, a2 NaN"},
    {OpFull, Mid, Max, Mid, Two, NoCopy, "opaque, a2 2.0"},
    {OpFull, Data, Max, Data, BelowOne, NoCopy, "opaque, a2 0.99999994"},
    {OpFull, Data, Max, Data, AboveOne, NoCopy, "opaque, a2 1.0000001"},

    // Translucent backdrop (a1 data or uniform between 0 and full).
    {OpFull, Data, Data, Data, Data, NoCopy, "all data, full opacity"},
    {OpBelow, Data, Data, Data, Data, NoCopy, "all data, below full"},
    {OpHalf, Data, Data, Data, Data, NoCopy, "all data, opacity 0.5"},
    {OpFull, Data, Mid, Data, Data, NoCopy, "a1 mid"},
    {OpFull, Mid, Data, Mid, Data, NoCopy, "equal uniform colours: no shortcut"},
    {OpFull, Data, NaN, Data, Data, NoCopy, "a1 NaN is neither 0 nor full"},
    {OpBelow, Data, Two, Data, Data, NoCopy, "a1 2.0"},
    {OpFull, Data, BelowOne, Data, Data, NoCopy, "a1 0.99999994"},
    {OpHalf, Data, AboveOne, Data, Data, NoCopy, "a1 1.0000001"},
    {OpFull, Data, Data, Data, Zero, CopyX1, "a2 0"},
    {OpHalf, Mid, Mid, Mid, Zero, CopyX1, "a2 0, all uniform"},
    {OpFull, Data, Data, Data, NegZero, CopyX1, "a2 -0.0"},
    {OpFull, Data, Data, Data, Max, CopyX2, "a2 full at full opacity"},
    {OpFull, Mid, Other, Mid, Max, CopyX2, "a2 full at full opacity, all uniform"},
    {OpBelow, Data, Data, Data, Max, NoCopy, "a2 full below full opacity"},
    {OpBelow, Mid, Other, Mid, Max, NoCopy, "a2 full below full opacity, all uniform"},
    {OpFull, Data, Data, Data, Mid, NoCopy, "a2 mid"},
    {OpFull, Mid, Mid, Mid, Mid, NoCopy, "all uniform"},
    {OpHalf, Mid, Other, Mid, Mid, NoCopy, "all uniform, a1 200, opacity 0.5"},
    {OpFull, Data, Data, Data, NaN, NoCopy, "a2 NaN"},
    {OpFull, Mid, Mid, Mid, Two, NoCopy, "a2 2.0"},
    {OpBelow, Data, Data, Data, AboveOne, NoCopy, "a2 1.0000001"},
};
// clang-format on

// Leaves the processor on the path other than the one the case expects (2
// where it expects none), so that a write, or the lack of one, shows.
int primePath(BaseDataProcessing& p, const BlendProcessing& b, int expected)
{
    p.setParameter(expected == 2 ? 0.5f : 1.0f);
    EXPECT_EQ(p.classify4(nullptr, nullptr, nullptr, nullptr), 0);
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
                    const bool integer = out != -3 && x1 != -3 && x2 != -3;
                    int ran = 0;
                    for (const Case& k : kCases) {
                        if ((floatOnly(k.a1) && x1 != -3) || (floatOnly(k.a2) && a2 != -3))
                            continue;
                        SCOPED_TRACE(k.what);
                        int result, path;
                        if (k.op == OpZero || k.op == OpNaN) {
                            result = 1;
                            path = Unchanged;
                        } else if (k.copy == CopyX1 && integer && out == x1) {
                            result = 1;
                            path = Unchanged;
                        } else if (k.copy == CopyX2 && integer && out == x2) {
                            result = 3;
                            path = Unchanged;
                        } else {
                            const bool all = k.x1 != Data && k.a1 != Data && k.x2 != Data && k.a2 != Data;
                            result = all ? -1 : 0;
                            path = k.op == OpFull ? 2 : 0;
                        }
                        const int before = primePath(*p, *b, path);
                        p->setParameter(opacityFor(k.op, working));
                        ASSERT_EQ(b->workingOpacityValue(), workingOpacityFor(k.op, working));
                        const Value vx1 = valueOf(k.x1, x1), va1 = valueOf(k.a1, x1), vx2 = valueOf(k.x2, x2),
                                    va2 = valueOf(k.a2, a2);
                        const int r = p->classify4(k.x1 == Data ? nullptr : vx1.bytes,
                                                   k.a1 == Data ? nullptr : va1.bytes,
                                                   k.x2 == Data ? nullptr : vx2.bytes,
                                                   k.a2 == Data ? nullptr : va2.bytes);
                        EXPECT_EQ(r, result);
                        EXPECT_EQ(b->path(), path == Unchanged ? before : path);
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
            EXPECT_EQ(b->path(), 0);
        }
}

} // namespace
