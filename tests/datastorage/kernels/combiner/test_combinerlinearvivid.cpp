// Linear Light and Vivid Light on their scalar loops (the SSE2 rows are
// checked in test_lightrows.cpp):
//
// - the processor: opacity clamp (NaN counts as 0), classify4, the factory's
//   members, critical messages and fatal pairing;
// - worked values of the 8-bit, 16-bit and float members, plain and
//   inverted, NaNs and infinities included (saturating integers: NaN and
//   values below 0 give 0, values above full scale give full scale; a NaN
//   opacity keeps the backdrop);
// - the sweeps behind them: one side transparent, opaque Linear Light as the
//   integer formula min(max, max(0, x1 + 2 x2 - max)) on every 8-bit pair,
//   Vivid Light's black and white backdrops;
// - the invert identity: the inverted loops give max - (plain loops on the
//   complemented colours), bit for bit, on every 8-bit pair and on random
//   16-bit and float samples;
// - the opacity-1 loops against the general loops run at opacity 1;
// - an output sharing the backdrop's storage against separate arrays;
// - the case that one fused multiply-add in the union alpha would change;
// - every one of the 81 members of both families against the closed formula
//   in double on the all-pairs fixture (blendmodes_model.h): integers within
//   one step, floats within two units in the last place of 1.0 (about ten
//   of each family's 11.8 million reach 2.35, none 2.5).

#include "datastorage/kernels/combiner/DataProcessing_blendmodes_impl.h"

#include "kernels/combiner/blendmodes_model.h"
#include "kernels/combiner/combiner_cells.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using CombinerTest::Cell;
using CombinerTest::F;
using CombinerTest::In;
using CombinerTest::U16;
using CombinerTest::U8;
using CombinerTest::one4;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

enum Family { Linear, Vivid };

const char* familyName(Family f)
{
    return f == Linear ? "linear light" : "vivid light";
}

BaseDataProcessing::ptr_t make(Family f, int out, int x1, int x2, int a2)
{
    const CombinerFactory factory = f == Linear ? &createDataProcessing_linear_light : &createDataProcessing_vivid_light;
    return factory(ChannelType(out), ChannelType(x1), ChannelType(x1), ChannelType(x2), ChannelType(a2));
}

// A result against its expected value: integers exactly, floats bit for bit,
// a NaN as any NaN.
void expectValue(const Cell& got, int type, double expected)
{
    if (type == F && std::isnan(expected))
        EXPECT_TRUE(std::isnan(got.asFloat())) << got.asFloat();
    else
        CombinerTest::expectSample(got, type, expected);
}

// ---------------------------------------------------------------------------
// Worked values

enum Inv { Plain, Inverted, Both };

struct Case {
    const char* what;
    Family f;
    int out, x1, x2, a2;
    double vx1, va1, vx2, va2;
    float opacity;
    Inv inv;
    double expected;
};

const Case kCases[] = {
    // Linear Light, 8-bit results.
    {"both alphas 0 keep x1", Linear, U8, U8, U8, U8, 200, 0, 17, 0, 1, Both, 200},
    {"both alphas 0 keep x1", Linear, U8, U8, U8, U8, 200, 0, 240, 0, 1, Both, 200},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 30000, 0, 9, 0, 1, Both, 117},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 65535, 0, 9, 0, 1, Both, 255},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 0, 0, 9, 0, 1, Both, 0},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 128, 0, 9, 0, 1, Plain, 0},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 128, 0, 9, 0, 1, Inverted, 1},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 129, 0, 9, 0, 1, Plain, 0},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 129, 0, 9, 0, 1, Inverted, 1},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 32768, 0, 9, 0, 1, Plain, 127},
    {"16-bit x1 copied", Linear, U8, U16, U8, U8, 32768, 0, 9, 0, 1, Inverted, 128},
    {"float x1 copied", Linear, U8, F, U8, U8, 0.25, 0, 9, 0, 1, Both, 64},
    {"float x1 copied", Linear, U8, F, U8, U8, 0.5, 0, 9, 0, 1, Plain, 128},
    {"float x1 copied", Linear, U8, F, U8, U8, 0.5, 0, 9, 0, 1, Inverted, 127},
    {"float x1 copied", Linear, U8, F, U8, U8, 0.7, 0, 9, 0, 1, Plain, 179},
    {"float x1 copied", Linear, U8, F, U8, U8, 0.7, 0, 9, 0, 1, Inverted, 178},
    {"float x1 copied", Linear, U8, F, U8, U8, 1.0, 0, 9, 0, 1, Both, 255},
    {"float x1 copied", Linear, U8, F, U8, U8, 0.0, 0, 9, 0, 1, Both, 0},
    // Out of range: saturated, not wrapped (1.5 would wrap to 127).
    {"float x1 1.5 saturates", Linear, U8, F, U8, U8, 1.5, 0, 9, 0, 1, Both, 255},
    {"float x1 NaN is 0", Linear, U8, F, U8, U8, kNaN, 0, 9, 0, 1, Plain, 0},
    {"float x1 NaN is 0", Linear, U8, F, U8, U8, kNaN, 0, 9, 0, 1, Inverted, 255},
    {"middles", Linear, U8, U8, U8, U8, 128, 255, 128, 255, 1, Plain, 129},
    {"num reaches Ao", Linear, U8, U8, U8, U8, 255, 255, 255, 255, 1, Plain, 255},
    {"num reaches Ao", Linear, U8, U8, U8, U8, 0, 255, 0, 255, 1, Inverted, 0},
    {"opacity", Linear, U8, U8, U8, U8, 0, 255, 200, 255, 1, Plain, 145},
    {"opacity", Linear, U8, U8, U8, U8, 0, 255, 200, 255, 0.999f, Plain, 145},
    {"opacity", Linear, U8, U8, U8, U8, 0, 255, 200, 255, 0.5f, Plain, 73},
    {"half alphas", Linear, U8, U8, U8, U8, 20, 128, 180, 128, 1, Both, 108},
    {"half alphas", Linear, U8, U8, U8, U8, 20, 128, 180, 128, 0.5f, Plain, 73},
    {"16-bit backdrop", Linear, U8, U16, U8, U8, 30000, 65535, 128, 255, 1, Both, 118},
    {"float layer", Linear, U8, U8, F, F, 100, 255, 0.75, 1, 1, Plain, 228},
    {"float layer", Linear, U8, U8, F, F, 100, 255, 0.75, 1, 1, Inverted, 227},
    {"float backdrop, 8-bit layer alpha", Linear, U8, F, F, U8, 0.2, 0.5, 0.9, 200, 1, Both, 219},
    {"float backdrop, 8-bit layer alpha", Linear, U8, F, F, U8, 0.2, 0.5, 0.9, 200, 0.8f, Plain, 198},
    {"16-bit layer alpha", Linear, U8, U8, U8, U16, 100, 128, 200, 32768, 1, Both, 182},
    {"float backdrop 2.0", Linear, U8, F, F, F, 2.0, 1, 0.5, 0.5, 1, Plain, 255},
    // One fused multiply-add in Ao gives 2 here; double precision gives 5
    // for the second.
    {"rounding-sensitive", Linear, U8, U8, U8, U8, 0, 180, 28, 60, 1, Plain, 3},
    {"rounding-sensitive", Linear, U8, U8, U8, U8, 0, 90, 14, 90, 1, Plain, 6},
    // A NaN opacity counts as 0: the backdrop stays (not 0 in every sample).
    {"NaN opacity", Linear, U8, U8, U8, U8, 77, 128, 200, 255, float(kNaN), Both, 77},
    {"NaN opacity, both alphas 0", Linear, U16, F, U8, U8, 0.25, 0, 200, 0, float(kNaN), Both, 16384},
    // Infinite colours saturate.
    {"infinite layer", Linear, U8, F, F, F, 0.3, 0.5, kInf, 0.5, 1, Both, 255},

    // Linear Light, 16-bit results.
    {"both alphas 0 keep x1", Linear, U16, U16, U16, U16, 40000, 0, 3, 0, 1, Both, 40000},
    {"8-bit x1 copied", Linear, U16, U8, U8, U8, 200, 0, 3, 0, 1, Both, 51400},
    {"8-bit x1 copied", Linear, U16, U8, U8, U8, 255, 0, 3, 0, 1, Both, 65535},
    {"8-bit x1 copied", Linear, U16, U8, U8, U8, 0, 0, 3, 0, 1, Both, 0},
    {"float x1 copied", Linear, U16, F, F, F, 0.25, 0, 0.3, 0, 1, Both, 16384},
    {"float x1 copied", Linear, U16, F, F, F, 0.5, 0, 0.3, 0, 1, Plain, 32768},
    {"float x1 copied", Linear, U16, F, F, F, 0.5, 0, 0.3, 0, 1, Inverted, 32767},
    {"float x1 copied", Linear, U16, F, F, F, 1.0, 0, 0.3, 0, 1, Both, 65535},
    {"float x1 copied", Linear, U16, F, F, F, 0.0, 0, 0.3, 0, 1, Both, 0},
    {"float x1 1.5 saturates", Linear, U16, F, F, F, 1.5, 0, 0.3, 0, 1, Both, 65535},
    {"middles", Linear, U16, U16, U16, U16, 32768, 65535, 32768, 65535, 1, Both, 32769},
    {"num reaches Ao", Linear, U16, U16, U16, U16, 65535, 65535, 65535, 65535, 1, Plain, 65535},
    {"num reaches Ao", Linear, U16, U16, U16, U16, 0, 65535, 0, 65535, 1, Inverted, 0},
    {"bright pair", Linear, U16, U16, U16, U16, 50000, 65535, 50000, 65535, 1, Both, 65535},
    {"dark pair", Linear, U16, U16, U16, U16, 0, 65535, 0, 65535, 1, Both, 0},
    {"opacity 0.5", Linear, U16, U16, U16, U16, 32768, 65535, 49152, 65535, 0.5f, Plain, 49152},
    {"opacity 0.5", Linear, U16, U16, U16, U16, 32768, 65535, 49152, 65535, 0.5f, Inverted, 49151},
    {"8-bit layer alpha", Linear, U16, U16, U16, U8, 20000, 65535, 60000, 128, 1, Both, 42857},
    {"8-bit layer", Linear, U16, U16, U8, U8, 30000, 65535, 128, 255, 1, Both, 30257},
    {"float layer", Linear, U16, U16, F, F, 30000, 65535, 0.75, 1, 1, Both, 62767},
    {"float backdrop, 8-bit layer alpha", Linear, U16, F, F, U8, 0.2, 0.5, 0.9, 200, 1, Both, 56317},
    {"float backdrop, 8-bit layer alpha", Linear, U16, F, F, U8, 0.2, 0.5, 0.9, 200, 0.8f, Both, 51007},
    {"16-bit layer alpha", Linear, U16, U8, U8, U16, 100, 128, 200, 40000, 1, Both, 49560},

    // Linear Light, float results.
    {"8-bit x1 copied", Linear, F, U8, U8, U8, 1, 0, 9, 0, 1, Plain, 0.0039215688593685627},
    {"8-bit x1 copied", Linear, F, U8, U8, U8, 1, 0, 9, 0, 1, Inverted, 0.0039215087890625},
    {"16-bit x1 copied", Linear, F, U16, U16, U16, 1, 0, 9, 0, 1, Plain, 0.000015259021893143654},
    {"16-bit x1 copied", Linear, F, U16, U16, U16, 1, 0, 9, 0, 1, Inverted, 0.0000152587890625},
    {"8-bit x1 copied", Linear, F, U8, U8, U8, 255, 0, 9, 0, 1, Both, 1.0},
    {"16-bit x1 copied", Linear, F, U16, U16, U16, 65535, 0, 9, 0, 1, Both, 1.0},
    {"8-bit x1 copied", Linear, F, U8, U8, U8, 0, 0, 9, 0, 1, Both, 0.0},
    {"float x1 copied", Linear, F, F, F, F, 1e-10, 0, 0.3, 0, 1, Plain, double(1e-10f)},
    {"float x1 copied", Linear, F, F, F, F, 1e-10, 0, 0.3, 0, 1, Inverted, 0.0},
    {"float x1 copied", Linear, F, F, F, F, 0.7, 0, 0.3, 0, 1, Both, double(0.7f)},
    {"float x1 copied", Linear, F, F, F, F, 0.1, 0, 0.3, 0, 1, Plain, double(0.1f)},
    {"float x1 copied", Linear, F, F, F, F, 0.1, 0, 0.3, 0, 1, Inverted, 0.10000002384185791},
    {"opaque", Linear, F, F, F, F, 0.25, 1, 0.5, 1, 1, Both, 0.25},
    {"num reaches Ao", Linear, F, F, F, F, 1, 1, 1, 1, 1, Plain, 1.0},
    {"num reaches Ao", Linear, F, F, F, F, 0, 1, 0, 1, 1, Inverted, 0.0},
    {"transparent layer", Linear, F, F, F, F, 0.3, 1, 0.9, 0, 1, Plain, double(0.3f)},
    {"backdrop 1.5", Linear, F, F, F, F, 1.5, 1, 0.9, 0, 1, Plain, 1.0},
    {"backdrop 1.5", Linear, F, F, F, F, 1.5, 1, 0.9, 0, 1, Inverted, 1.5},
    {"backdrop -1", Linear, F, F, F, F, -1, 1, 0, 0.5, 1, Plain, -0.5},
    {"backdrop -1", Linear, F, F, F, F, -1, 1, 0, 0.5, 1, Inverted, 0.0},
    {"NaN layer alpha", Linear, F, F, F, F, 0.3, 1, 0.6, kNaN, 1, Both, kNaN},
    {"8-bit inputs", Linear, F, U8, U8, U8, 200, 255, 128, 255, 1, Plain, 0.7882354259490967},
    {"8-bit inputs", Linear, F, U8, U8, U8, 200, 255, 128, 255, 1, Inverted, 0.7882351875305176},
    // Infinite colours: B is bounded, the layer's own share is not.
    {"+inf layer", Linear, F, F, F, F, 0.3, 0.5, kInf, 0.5, 1, Plain, 1.0},
    {"+inf layer", Linear, F, F, F, F, 0.3, 0.5, kInf, 0.5, 1, Inverted, kInf},
    {"-inf layer", Linear, F, F, F, F, 0.3, 0.5, -kInf, 0.5, 1, Plain, -kInf},
    {"-inf layer", Linear, F, F, F, F, 0.3, 0.5, -kInf, 0.5, 1, Inverted, 0.0},
    {"+inf layer, layer alpha 0", Linear, F, F, F, F, 0.3, 0.5, kInf, 0, 1, Both, kNaN},
    {"+inf backdrop", Linear, F, F, F, F, kInf, 0.5, 0.3, 0.5, 1, Plain, 1.0},
    {"+inf backdrop", Linear, F, F, F, F, kInf, 0.5, 0.3, 0.5, 1, Inverted, kInf},
    {"+inf backdrop copied", Linear, F, F, F, F, kInf, 0, 0.3, 0, 1, Both, kInf},

    // Vivid Light, 8-bit results.
    {"black layer", Vivid, U8, U8, U8, U8, 100, 255, 0, 255, 1, Plain, 0},
    {"white layer", Vivid, U8, U8, U8, U8, 100, 255, 255, 255, 1, Plain, 255},
    {"around the middle", Vivid, U8, U8, U8, U8, 100, 255, 127, 255, 1, Plain, 99},
    {"around the middle", Vivid, U8, U8, U8, U8, 100, 255, 128, 255, 1, Plain, 100},
    {"around the middle", Vivid, U8, U8, U8, U8, 100, 255, 200, 255, 1, Plain, 232},
    {"around the middle", Vivid, U8, U8, U8, U8, 100, 255, 254, 255, 1, Plain, 255},
    {"around the middle", Vivid, U8, U8, U8, U8, 200, 255, 64, 255, 1, Plain, 145},
    {"around the middle", Vivid, U8, U8, U8, U8, 200, 255, 127, 255, 1, Plain, 200},
    {"around the middle", Vivid, U8, U8, U8, U8, 200, 255, 128, 255, 1, Plain, 201},
    {"around the middle", Vivid, U8, U8, U8, U8, 200, 255, 191, 255, 1, Plain, 255},
    {"the layer decides the corners", Vivid, U8, U8, U8, U8, 0, 255, 255, 255, 1, Both, 255},
    {"the layer decides the corners", Vivid, U8, U8, U8, U8, 255, 255, 0, 255, 1, Both, 0},
    {"layer exactly 0.5 burns", Vivid, U8, F, F, F, 0.3, 1, 0.5, 1, 1, Plain, 77},
    {"white layer first", Vivid, U8, F, F, F, 0.3, 1, 1.0, 1, 1, Plain, 255},
    {"black layer first", Vivid, U8, F, F, F, 0.3, 1, 0.0, 1, 1, Plain, 0},
    {"dodge", Vivid, U8, F, F, F, 0.3, 1, 0.75, 1, 1, Plain, 153},
    {"burn past 1", Vivid, U8, F, F, F, 0.3, 1, 0.25, 1, 1, Plain, 0},
    {"transparent layer", Vivid, U8, U8, U8, U8, 100, 255, 77, 0, 1, Both, 100},
    {"transparent layer", Vivid, U8, U8, U8, U8, 100, 128, 77, 0, 1, Both, 100},
    {"transparent backdrop", Vivid, U8, U8, U8, U8, 100, 0, 77, 255, 1, Both, 77},
    {"opacity", Vivid, U8, U8, U8, U8, 0, 255, 255, 255, 0.5f, Plain, 128},
    {"opacity", Vivid, U8, U8, U8, U8, 100, 255, 200, 255, 0.999f, Plain, 232},
    {"num reaches Ao", Vivid, U8, U8, U8, U8, 255, 255, 255, 255, 1, Plain, 255},
    {"num reaches Ao", Vivid, U8, U8, U8, U8, 0, 255, 0, 255, 1, Inverted, 0},
    {"invert moves a step", Vivid, U8, U8, U8, U8, 53, 255, 170, 255, 1, Plain, 80},
    {"invert moves a step", Vivid, U8, U8, U8, U8, 53, 255, 170, 255, 1, Inverted, 79},
    {"invert moves a step", Vivid, U8, U8, U8, U8, 202, 255, 53, 255, 1, Plain, 128},
    {"invert moves a step", Vivid, U8, U8, U8, U8, 202, 255, 53, 255, 1, Inverted, 127},
    {"backdrop 2.0 bounded", Vivid, U8, F, F, F, 2.0, 1, 0.5, 1, 1, Plain, 255},
    {"backdrop -0.5 bounded", Vivid, U8, F, F, F, -0.5, 1, 0.75, 1, 1, Plain, 0},
    {"NaN opacity", Vivid, U8, U8, U8, U8, 77, 128, 200, 255, float(kNaN), Both, 77},

    // Vivid Light, 16-bit results (member numbers of the factory's table).
    {"both alphas 0 keep x1", Vivid, U16, U16, U16, U16, 40000, 0, 123, 0, 1, Both, 40000},
    {"8-bit x1 copied (40)", Vivid, U16, U8, U8, U8, 200, 0, 123, 0, 1, Both, 51400},
    {"float x1 copied", Vivid, U16, F, U16, U8, 0.25, 0, 5, 0, 1, Both, 16384},
    {"float x1 copied", Vivid, U16, F, F, F, 0.5, 0, 0.2, 0, 1, Plain, 32768},
    {"float x1 copied", Vivid, U16, F, F, F, 0.5, 0, 0.2, 0, 1, Inverted, 32767},
    {"float x1 copied", Vivid, U16, F, U8, U16, 1.0, 0, 5, 0, 1, Both, 65535},
    {"float x1 copied", Vivid, U16, F, U8, U16, 0.0, 0, 5, 0, 1, Both, 0},
    {"white layer (29)", Vivid, U16, U16, U16, U16, 777, 65535, 65535, 65535, 1, Both, 65535},
    {"black layer (29)", Vivid, U16, U16, U16, U16, 60000, 65535, 0, 65535, 1, Both, 0},
    {"dodge (29)", Vivid, U16, U16, U16, U16, 16384, 65535, 49152, 65535, 1, Plain, 32770},
    {"dodge (29)", Vivid, U16, U16, U16, U16, 16384, 65535, 49152, 65535, 1, Inverted, 32769},
    {"burn (29)", Vivid, U16, U16, U16, U16, 52428, 65535, 26214, 65535, 1, Both, 49151},
    {"burn past 1 (29)", Vivid, U16, U16, U16, U16, 19661, 65535, 13107, 65535, 1, Both, 0},
    {"dodge past 1 (29)", Vivid, U16, U16, U16, U16, 39321, 65535, 49151, 65535, 1, Both, 65535},
    {"middles (29)", Vivid, U16, U16, U16, U16, 32768, 65535, 32768, 65535, 1, Plain, 32769},
    {"middles (29)", Vivid, U16, U16, U16, U16, 32768, 65535, 32768, 65535, 1, Inverted, 32768},
    {"middles (29)", Vivid, U16, U16, U16, U16, 32768, 65535, 32767, 65535, 1, Plain, 32768},
    {"middles (29)", Vivid, U16, U16, U16, U16, 32768, 65535, 32767, 65535, 1, Inverted, 32767},
    {"opacity (29)", Vivid, U16, U16, U16, U16, 16384, 65535, 49152, 65535, 0.5f, Both, 24577},
    {"layer alpha (29)", Vivid, U16, U16, U16, U16, 16384, 65535, 49152, 32768, 1, Both, 24577},
    {"layer alpha and opacity (29)", Vivid, U16, U16, U16, U16, 16384, 65535, 49152, 32768, 0.5f, Both, 20480},
    {"both alphas partial (29)", Vivid, U16, U16, U16, U16, 20000, 32768, 60000, 40000, 1, Both, 52419},
    {"transparent layer (29)", Vivid, U16, U16, U16, U16, 12345, 65535, 999, 0, 1, Both, 12345},
    {"transparent backdrop (29)", Vivid, U16, U16, U16, U16, 999, 0, 50000, 65535, 1, Both, 50000},
    {"transparent backdrop (29)", Vivid, U16, U16, U16, U16, 999, 0, 50000, 65535, 0.5f, Both, 50000},
    {"8-bit layer (31)", Vivid, U16, U16, U8, U8, 30000, 65535, 128, 255, 1, Both, 30118},
    {"8-bit layer (31)", Vivid, U16, U16, U8, U8, 30000, 65535, 64, 255, 1, Both, 0},
    {"float layer (36)", Vivid, U16, U16, F, F, 30000, 65535, 0.75, 1, 1, Both, 60000},
    {"float layer (36)", Vivid, U16, U16, F, F, 30000, 65535, 0.3, 1, 1, Both, 6310},
    {"float layer 0.5 burns (36)", Vivid, U16, U16, F, F, 16384, 65535, 0.5, 1, 1, Both, 16384},
    {"float layer, 8-bit alpha (34)", Vivid, U16, U16, F, U8, 30000, 65535, 0.3, 200, 1, Both, 11420},
    {"float layer, 8-bit alpha (34)", Vivid, U16, U16, F, U8, 30000, 65535, 0.3, 200, 0.8f, Both, 15136},
    {"8-bit backdrop, float layer (43)", Vivid, U16, U8, F, U8, 100, 128, 0.6, 200, 1, Both, 34495},
    {"8-bit backdrop, float layer (44)", Vivid, U16, U8, F, U16, 100, 255, 0.25, 30000, 1, Both, 13935},
    {"8-bit backdrop and layer (41)", Vivid, U16, U8, U8, U16, 100, 128, 200, 40000, 1, Both, 48272},
    {"float backdrop, 16-bit layer (47)", Vivid, U16, F, U16, U16, 0.6, 1, 20000, 65535, 1, Both, 22587},
    {"float backdrop and layer (52)", Vivid, U16, F, F, U8, 0.2, 0.5, 0.7, 200, 1, Both, 31351},
    {"float backdrop and layer (52)", Vivid, U16, F, F, U8, 0.2, 0.5, 0.7, 200, 0.8f, Both, 29109},
    {"all float (54)", Vivid, U16, F, F, F, 0.25, 1, 0.75, 1, 1, Plain, 32768},
    {"all float (54)", Vivid, U16, F, F, F, 0.25, 1, 0.75, 1, 1, Inverted, 32767},
    {"all float (54)", Vivid, U16, F, F, F, 0.25, 1, 0.75, 1, 0.5f, Both, 24576},
    {"all float (54)", Vivid, U16, F, F, F, 0.8, 1, 0.4, 1, 1, Both, 49151},
    {"all float, half alphas (54)", Vivid, U16, F, F, F, 0.25, 0.5, 0.75, 0.5, 1, Plain, 32768},
    {"all float, half alphas (54)", Vivid, U16, F, F, F, 0.25, 0.5, 0.75, 0.5, 1, Inverted, 32767},
    {"all float, half alphas (54)", Vivid, U16, F, F, F, 0.3, 0.5, 0.6, 0.5, 1, Both, 27852},
    {"from 8-bit layer, NaN opacity", Vivid, U16, U16, U8, U8, 4321, 65535, 200, 255, float(kNaN), Both, 4321},

    // Vivid Light, float results (57: all float; 67: all 8-bit inputs).
    {"burn", Vivid, F, F, F, F, 0.25, 1, 0.5, 1, 1, Both, 0.25},
    {"dodge divisor 0.5", Vivid, F, F, F, F, 0.25, 1, 0.75, 1, 1, Both, 0.5},
    {"burn", Vivid, F, F, F, F, 0.8, 1, 0.4, 1, 1, Both, 0.75},
    {"burn past 1", Vivid, F, F, F, F, 0.3, 1, 0.2, 1, 1, Both, 0.0},
    {"dodge past 1", Vivid, F, F, F, F, 0.6, 1, 0.75, 1, 1, Both, 1.0},
    {"white layer", Vivid, F, F, F, F, 0.37, 1, 1.0, 1, 1, Both, 1.0},
    {"white layer", Vivid, F, F, F, F, 0.0, 1, 1.0, 1, 1, Both, 1.0},
    {"black layer", Vivid, F, F, F, F, 0.37, 1, 0.0, 1, 1, Both, 0.0},
    {"black layer", Vivid, F, F, F, F, 1.0, 1, 0.0, 1, 1, Both, 0.0},
    {"opacity 0.5", Vivid, F, F, F, F, 0.25, 1, 0.75, 1, 0.5f, Plain, 0.375},
    {"half alphas", Vivid, F, F, F, F, 0.25, 0.5, 0.75, 0.5, 1, Plain, 0.5},
    {"layer 1.5 unbounded in its share", Vivid, F, F, F, F, 0.25, 0.5, 1.5, 0.5, 1, Both, 0.9166666865348816},
    {"half alphas", Vivid, F, F, F, F, 0.3, 0.5, 0.6, 0.5, 1, Plain, 0.42500004172325134},
    {"half alphas", Vivid, F, F, F, F, 0.3, 0.5, 0.6, 0.5, 1, Inverted, 0.42500001192092896},
    {"backdrop -1", Vivid, F, F, F, F, -1, 0.5, 0.75, 0.5, 1, Plain, -0.0833333358168602},
    {"backdrop -1", Vivid, F, F, F, F, -1, 0.5, 0.75, 0.5, 1, Inverted, 0.0},
    {"NaN layer", Vivid, F, F, F, F, 0.3, 0.5, kNaN, 0.5, 1, Both, kNaN},
    {"NaN layer, both alphas 0", Vivid, F, F, F, F, 0.3, 0, kNaN, 0, 1, Plain, double(0.3f)},
    {"+inf layer", Vivid, F, F, F, F, 0.3, 0.5, kInf, 0.5, 1, Plain, 1.0},
    {"+inf layer", Vivid, F, F, F, F, 0.3, 0.5, kInf, 0.5, 1, Inverted, kInf},
    {"+inf layer, layer alpha 0", Vivid, F, F, F, F, 0.3, 0.5, kInf, 0, 1, Both, kNaN},
    {"-inf layer", Vivid, F, F, F, F, 0.3, 0.5, -kInf, 0.5, 1, Plain, -kInf},
    {"-inf layer", Vivid, F, F, F, F, 0.3, 0.5, -kInf, 0.5, 1, Inverted, 0.0},
    {"8-bit inputs (67)", Vivid, F, U8, U8, U8, 200, 255, 100, 255, 1, Plain, 0.7250001430511475},
    {"8-bit inputs (67)", Vivid, F, U8, U8, U8, 200, 255, 100, 255, 1, Inverted, 0.7249999642372131},
    {"8-bit white layer (67)", Vivid, F, U8, U8, U8, 200, 255, 255, 255, 1, Both, 1.0},
    {"8-bit black layer (67)", Vivid, F, U8, U8, U8, 200, 255, 0, 255, 1, Both, 0.0},
};

TEST(LinearVividLightWorked, ValuesByOutputTypeOpacityAndInvert)
{
    for (const Case& c : kCases)
        for (const bool invert : {false, true}) {
            if ((c.inv == Plain && invert) || (c.inv == Inverted && !invert))
                continue;
            SCOPED_TRACE(testing::Message() << familyName(c.f) << " " << c.what << " <" << c.out << ", " << c.x1
                                            << ", " << c.x2 << ", " << c.a2 << "> (" << c.vx1 << ", " << c.va1 << ", "
                                            << c.vx2 << ", " << c.va2 << ") opacity " << c.opacity
                                            << (invert ? " inverted" : ""));
            auto p = make(c.f, c.out, c.x1, c.x2, c.a2);
            ASSERT_TRUE(p);
            p->setParameter(c.opacity);
            p->setInvert(invert);
            expectValue(one4(*p, {c.x1, c.vx1}, {c.x1, c.va1}, {c.x2, c.vx2}, {c.a2, c.va2}), c.out, c.expected);
        }
}

// ---------------------------------------------------------------------------
// Processor, opacity and factory

// setParameter keeps the value and clamps the opacity; a NaN opacity counts
// as 0, so alwaysClassify is true and every block keeps the backdrop.
TEST(LinearVividLightProcessor, OpacityClampAndClassify)
{
    const struct {
        float v;
        float opacity;
        bool always;
    } cases[] = {
        {0.5f, 0.5f, false}, {1.5f, 1.0f, false}, {-0.25f, 0.0f, true}, {-0.0f, 0.0f, true},
        {float(kNaN), 0.0f, true}, {float(kInf), 1.0f, false}, {float(-kInf), 0.0f, true},
    };
    const uint8_t any = 9, z8 = 0;
    const float zf = -0.0f, nanf = float(kNaN), full = 1.0f;
    for (const Family f : {Linear, Vivid})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << familyName(f) << " setParameter " << c.v);
            auto p = make(f, U8, U8, U8, U8);
            EXPECT_FALSE(p->alwaysClassify());
            p->setParameter(c.v);
            EXPECT_EQ(CombinerTest::bitsOf(p->parameter()), CombinerTest::bitsOf(c.v));
            const float o = dynamic_cast<CombinerProcessing&>(*p).opacity();
            EXPECT_EQ(CombinerTest::bitsOf(o), CombinerTest::bitsOf(c.opacity)) << o; // never -0.0
            EXPECT_EQ(p->alwaysClassify(), c.always);
            EXPECT_EQ(p->classify4(&any, &any, &any, &any), c.always ? 1 : -1);
            EXPECT_EQ(p->classify4(nullptr, nullptr, nullptr, &z8), 1);
            EXPECT_EQ(p->classify4(nullptr, &z8, nullptr, &any), c.always ? 1 : 0); // a1 is not looked at
        }
    // The layer alpha's zero test in its own type: -0.0 is zero, NaN is not,
    // a full alpha has no shortcut of its own.
    auto pf = make(Linear, U16, U16, U8, F);
    EXPECT_EQ(pf->classify4(nullptr, nullptr, nullptr, &zf), 1);
    EXPECT_EQ(pf->classify4(&any, &any, &any, &nanf), -1);
    EXPECT_EQ(pf->classify4(nullptr, nullptr, nullptr, &nanf), 0);
    EXPECT_EQ(pf->classify4(nullptr, nullptr, nullptr, &full), 0);
}

TEST(LinearVividLightProcessor, FactoryBuildsTheMemberOrNamesOutX1X2)
{
    for (const Family f : {Linear, Vivid}) {
        SCOPED_TRACE(familyName(f));
        auto p = make(f, -2, -3, -1, -2);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->refCount(), 1);
        const BaseDataProcessing* base = p.get();
        using LinearMember = DataProcessing_linear_light<-2, -3, -3, -1, -2>;
        using VividMember = DataProcessing_vivid_light<-2, -3, -3, -1, -2>;
        const bool member = f == Linear ? dynamic_cast<const LinearMember*>(base) != nullptr
                                        : dynamic_cast<const VividMember*>(base) != nullptr;
        EXPECT_TRUE(member);
        auto q = make(f, -2, -1, -2, -1);
        const int codes[6] = {-2, -1, -1, -2, -1, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(int(q->getArgType(i)), codes[i]) << i;
        EXPECT_EQ(int(q->getArgType(-1)), 0);

        const CombinerFactory factory =
            f == Linear ? &createDataProcessing_linear_light : &createDataProcessing_vivid_light;
        const struct {
            int out, x1, a1, x2, a2;
            const char* text;
        } bad[] = {
            {-4, -1, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
            {0, -1, -1, -1, -1, "( 0, -1, -1 ) unsupported parameters type"},
            {-1, -1, -1, -1, 0, "( -1, -1, -1 ) unsupported parameters type"},
            {-1, -1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type"},
            {-1, 0, 0, -1, -1, "( -1, 0, -1 ) unsupported parameters type"},
        };
        for (const auto& b : bad) {
            DataStorageTest::CriticalLog log("lib.ds");
            EXPECT_FALSE(factory(ChannelType(b.out), ChannelType(b.x1), ChannelType(b.a1), ChannelType(b.x2),
                                 ChannelType(b.a2)));
            ASSERT_EQ(DataStorageTest::CriticalLog::texts().size(), 1) << b.text;
            EXPECT_EQ(DataStorageTest::CriticalLog::texts().front().trimmed(), QString::fromLatin1(b.text));
        }
    }
}

TEST(LinearVividLightProcessorDeathTest, BackdropAlphaOfAnotherTypeIsFatalFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const CombinerFactory factory : {&createDataProcessing_linear_light, &createDataProcessing_vivid_light}) {
        EXPECT_DEATH(factory(ChannelType(-1), ChannelType(-1), ChannelType(-2), ChannelType(-1), ChannelType(-1)),
                     "Assert x1 channelType same as a1 channelType");
        EXPECT_DEATH(factory(ChannelType(-4), ChannelType(-1), ChannelType(-2), ChannelType(-1), ChannelType(-1)),
                     "Assert x1 channelType same as a1 channelType");
    }
}

// ---------------------------------------------------------------------------
// The terms, operation by operation

// The blend terms written out from their definitions, each operation in
// single precision in the order given: Linear Light T = ((Cs + Cs) + Cb) - 1
// bounded to [0, 1]; Vivid Light white and black layers first, a dodge by
// d = 1 - ((Cs - 0.5) 2) above one half, a burn by Cs 2 up to it (0.5 itself
// burns), then the bounds. A NaN passes every bound.
float linearLightTerm(float cb, float cs)
{
    const float t = ((cs + cs) + cb) - 1.0f;
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

float vividLightTerm(float cb, float cs)
{
    if (cs >= 1.0f)
        return 1.0f;
    if (cs <= 0.0f)
        return 0.0f;
    float b0;
    if (cs > 0.5f) {
        const float d = 1.0f - ((cs - 0.5f) * 2.0f);
        const float q = cb / d;
        b0 = q > 1.0f ? 1.0f : q;
    } else {
        const float q = (1.0f - cb) / (cs * 2.0f);
        b0 = q > 1.0f ? 0.0f : 1.0f - q;
    }
    return b0 < 0.0f ? 0.0f : b0 > 1.0f ? 1.0f : b0;
}

// Under opaque float alphas the frame hands B through unchanged (N = B,
// Ao = 1, B = 1 by the maximum), so the all-float member shows the term to
// the last bit: every 8-bit level pair as floats, layers of exactly one
// half, and random colours in
// [-0.5, 1.5] whose sums round differently in another order.
TEST(LinearVividLightTerms, OpaqueFloatResultIsTheTermInItsOrder)
{
    std::vector<std::pair<float, float>> pairs;
    for (int b = 0; b < 256; ++b)
        for (int s = 0; s < 256; ++s)
            pairs.push_back({float(b) * kRecip255, float(s) * kRecip255});
    // A layer of exactly one half burns: 1 - (1 - Cb), not Cb.
    for (int b = 0; b < 256; ++b)
        pairs.push_back({float(b) * kRecip255, 0.5f});
    std::mt19937 rng(91);
    for (int k = 0; k < 200000; ++k)
        pairs.push_back({float(rng() % 16777217u) / 8388608.0f - 0.5f, float(rng() % 16777217u) / 8388608.0f - 0.5f});
    for (const Family f : {Linear, Vivid}) {
        auto p = make(f, F, F, F, F);
        const size_t n = pairs.size();
        std::vector<float> x1(n), x2(n), ones(n, 1.0f), out(n);
        for (size_t i = 0; i < n; ++i) {
            x1[i] = pairs[i].first;
            x2[i] = pairs[i].second;
        }
        p->process4(out.data(), x1.data(), ones.data(), x2.data(), ones.data(), ISize(int(n), 1), 0);
        long differ = 0;
        for (size_t i = 0; i < n; ++i) {
            const float want = f == Linear ? linearLightTerm(x1[i], x2[i]) : vividLightTerm(x1[i], x2[i]);
            ASSERT_EQ(CombinerTest::bitsOf(out[i]), CombinerTest::bitsOf(want + 0.0f))
                << familyName(f) << " Cb " << x1[i] << " Cs " << x2[i] << ": " << out[i] << " vs " << want;
            // How many of these pairs another order of the sum would change
            // (so that the check above can tell the orders apart).
            if (f == Linear) {
                const float other = ((x1[i] + x2[i]) + x2[i]) - 1.0f;
                differ += other > 0.0f && other < 1.0f && other != ((x2[i] + x2[i]) + x1[i]) - 1.0f;
            }
        }
        if (f == Linear) {
            EXPECT_GT(differ, 1000);
        }
    }
}

// ---------------------------------------------------------------------------
// Sweeps

// One row of width 256 through process4 on the all-8-bit member: x1 runs
// 0..255 along the row, the other planes as given.
std::vector<uint8_t> row8(BaseDataProcessing& p, const std::vector<uint8_t>& x1, const std::vector<uint8_t>& a1,
                          const std::vector<uint8_t>& x2, const std::vector<uint8_t>& a2)
{
    std::vector<uint8_t> out(x1.size(), 0xCD);
    p.process4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(int(x1.size()), 1), 0);
    return out;
}

std::vector<uint8_t> ramp8()
{
    std::vector<uint8_t> v(256);
    for (int i = 0; i < 256; ++i)
        v[size_t(i)] = uint8_t(i);
    return v;
}

// A transparent layer keeps every backdrop colour, a transparent backdrop
// shows every layer colour, at any opacity and either way of invert_.
TEST(LinearVividLightSweeps, OneSideTransparentPassesTheOtherExactly)
{
    const std::vector<uint8_t> ramp = ramp8();
    for (const Family f : {Linear, Vivid})
        for (const float opacity : {1.0f, 0.999f, 0.5f, 0.3f})
            for (const bool invert : {false, true})
                for (const int alpha : {1, 77, 128, 255}) {
                    SCOPED_TRACE(testing::Message() << familyName(f) << " opacity " << opacity << " alpha " << alpha
                                                    << (invert ? " inverted" : ""));
                    auto p = make(f, U8, U8, U8, U8);
                    p->setParameter(opacity);
                    p->setInvert(invert);
                    const std::vector<uint8_t> other(256, 93), zero(256, 0), a(256, uint8_t(alpha));
                    // x1 along the row under a layer of alpha 0.
                    EXPECT_EQ(row8(*p, ramp, a, other, zero), ramp);
                    // x2 along the row over a backdrop of alpha 0, the layer opaque.
                    if (alpha == 255) {
                        EXPECT_EQ(row8(*p, other, zero, ramp, a), ramp);
                    }
                }
    // 16-bit: every 97th colour, and 12345 and 50000.
    for (const Family f : {Linear, Vivid})
        for (const float opacity : {1.0f, 0.999f, 0.5f, 0.3f})
            for (const bool invert : {false, true}) {
                auto p = make(f, U16, U16, U16, U16);
                p->setParameter(opacity);
                p->setInvert(invert);
                for (int v = 0; v < 65536; v += 97)
                    for (const int value : {v, 12345, 50000}) {
                        ASSERT_EQ(one4(*p, {U16, double(value)}, {U16, 40000}, {U16, 777}, {U16, 0}).get(U16),
                                  value)
                            << familyName(f) << " opacity " << opacity;
                        ASSERT_EQ(one4(*p, {U16, 777}, {U16, 0}, {U16, double(value)}, {U16, 65535}).get(U16), value)
                            << familyName(f) << " opacity " << opacity;
                    }
            }
}

// Opaque Linear Light at opacity 1 is the integer formula on every pair.
TEST(LinearVividLightSweeps, OpaqueLinearLightIsTheIntegerFormula)
{
    const std::vector<uint8_t> ramp = ramp8(), full(256, 255);
    for (const bool invert : {false, true}) {
        auto p = make(Linear, U8, U8, U8, U8);
        p->setInvert(invert);
        for (int x2 = 0; x2 < 256; ++x2) {
            const std::vector<uint8_t> got = row8(*p, ramp, full, std::vector<uint8_t>(256, uint8_t(x2)), full);
            for (int x1 = 0; x1 < 256; ++x1) {
                const int want = invert ? 255 - std::clamp((255 - x1) + 2 * (255 - x2) - 255, 0, 255)
                                        : std::clamp(x1 + 2 * x2 - 255, 0, 255);
                ASSERT_EQ(got[size_t(x1)], want) << x1 << ", " << x2 << (invert ? " inverted" : "");
            }
        }
    }
    std::mt19937 rng(33);
    auto p = make(Linear, U16, U16, U16, U16);
    for (const bool invert : {false, true}) {
        p->setInvert(invert);
        for (int k = 0; k < 200000; ++k) {
            const int x1 = int(rng() & 0xFFFF), x2 = int(rng() & 0xFFFF);
            const int want = std::clamp(x1 + 2 * x2 - 65535, 0, 65535);
            ASSERT_EQ(one4(*p, {U16, double(x1)}, {U16, 65535}, {U16, double(x2)}, {U16, 65535}).get(U16), want)
                << x1 << ", " << x2 << (invert ? " inverted" : "");
        }
    }
}

// Under opaque alphas a black backdrop stays black and a white one white for
// every layer colour strictly between black and white.
TEST(LinearVividLightSweeps, VividLightKeepsBlackAndWhiteBackdrops)
{
    auto p = make(Vivid, U8, U8, U8, U8);
    for (const bool invert : {false, true}) {
        p->setInvert(invert);
        for (int x2 = 1; x2 < 255; ++x2) {
            EXPECT_EQ(one4(*p, {U8, 0}, {U8, 255}, {U8, double(x2)}, {U8, 255}).get(U8), 0) << x2;
            EXPECT_EQ(one4(*p, {U8, 255}, {U8, 255}, {U8, double(x2)}, {U8, 255}).get(U8), 255) << x2;
        }
    }
}

// ---------------------------------------------------------------------------
// Exact identities

// Alphas of the identities' rows: opaque, both partial, one side 0, both 0,
// and the rounding-sensitive pairs of the worked values.
const int kAlphaPairs[][2] = {{255, 255}, {128, 200}, {180, 60}, {90, 90}, {255, 0}, {0, 255}, {0, 0}, {1, 254}};

// The inverted loops return 255 - (the plain loops on 255 - x1, 255 - x2),
// bit for bit, on every 8-bit pair.
TEST(LinearVividLightIdentities, InvertedIsThePlainKernelOnComplements8Bit)
{
    const std::vector<uint8_t> ramp = ramp8();
    std::vector<uint8_t> rampC(256);
    for (int i = 0; i < 256; ++i)
        rampC[size_t(i)] = uint8_t(255 - i);
    long checked = 0;
    for (const Family f : {Linear, Vivid})
        for (const float opacity : {1.0f, 0.6f})
            for (const auto& al : kAlphaPairs) {
                auto plain = make(f, U8, U8, U8, U8), inverted = make(f, U8, U8, U8, U8);
                plain->setParameter(opacity);
                inverted->setParameter(opacity);
                inverted->setInvert(true);
                const std::vector<uint8_t> a1(256, uint8_t(al[0])), a2(256, uint8_t(al[1]));
                for (int x2 = 0; x2 < 256; ++x2) {
                    const std::vector<uint8_t> got =
                        row8(*inverted, ramp, a1, std::vector<uint8_t>(256, uint8_t(x2)), a2);
                    const std::vector<uint8_t> ref =
                        row8(*plain, rampC, a1, std::vector<uint8_t>(256, uint8_t(255 - x2)), a2);
                    for (int x1 = 0; x1 < 256; ++x1, ++checked)
                        ASSERT_EQ(got[size_t(x1)], 255 - ref[size_t(x1)])
                            << familyName(f) << " (" << x1 << ", " << al[0] << ", " << x2 << ", " << al[1]
                            << ") opacity " << opacity;
                }
            }
    EXPECT_EQ(checked, 2L * 2 * long(std::size(kAlphaPairs)) * 65536);
}

template <typename T>
T complementOf(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f - v;
    else
        return T(sampleMax<T>() - v);
}

template <typename T>
T randomOf(std::mt19937& rng, bool wide)
{
    if constexpr (std::is_same_v<T, float>) {
        // Mostly in [0, 1]; with wide, now and then outside it.
        const float u = float(rng() % 16777217u) / 16777216.0f;
        return wide && rng() % 8 == 0 ? u * 3.0f - 1.0f : u;
    } else {
        return T(rng());
    }
}

// The same identity on random samples of a member with any types; a float
// result compares 1 - r in single precision, bit for bit (NaN as NaN).
template <int Out, int X1, int X2, int A2>
void invertIdentityOn(Family f)
{
    using O = SampleOf<Out>;
    std::mt19937 rng(unsigned(Out * 1000 + X1 * 100 + X2 * 10 + A2 + (f == Vivid ? 7 : 0)));
    const int n = 4096;
    std::vector<SampleOf<X1>> x1(n), a1(n), x1c(n);
    std::vector<SampleOf<X2>> x2(n), x2c(n);
    std::vector<SampleOf<A2>> a2(n);
    for (int i = 0; i < n; ++i) {
        x1[size_t(i)] = randomOf<SampleOf<X1>>(rng, true);
        x2[size_t(i)] = randomOf<SampleOf<X2>>(rng, true);
        a1[size_t(i)] = i % 16 == 3 ? SampleOf<X1>(0) : randomOf<SampleOf<X1>>(rng, false);
        a2[size_t(i)] = i % 16 == 5 || i % 16 == 3 ? SampleOf<A2>(0) : randomOf<SampleOf<A2>>(rng, false);
        x1c[size_t(i)] = complementOf(x1[size_t(i)]);
        x2c[size_t(i)] = complementOf(x2[size_t(i)]);
    }
    for (const float opacity : {1.0f, 0.6f}) {
        auto plain = make(f, Out, X1, X2, A2), inverted = make(f, Out, X1, X2, A2);
        plain->setParameter(opacity);
        inverted->setParameter(opacity);
        inverted->setInvert(true);
        std::vector<O> got(n), ref(n);
        inverted->process4(got.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(n, 1), 0);
        plain->process4(ref.data(), x1c.data(), a1.data(), x2c.data(), a2.data(), ISize(n, 1), 0);
        for (int i = 0; i < n; ++i) {
            const O want = complementOf(ref[size_t(i)]);
            const bool same = std::is_same_v<O, float> ? (CombinerTest::bitsOf(float(got[size_t(i)])) ==
                                                              CombinerTest::bitsOf(float(want)) ||
                                                          (std::isnan(float(want)) && std::isnan(float(got[size_t(i)]))))
                                                       : got[size_t(i)] == want;
            ASSERT_TRUE(same) << familyName(f) << " <" << Out << ", " << X1 << ", " << X2 << ", " << A2 << "> sample "
                              << i << ": " << double(got[size_t(i)]) << " vs " << double(want) << " opacity "
                              << opacity;
        }
    }
}

TEST(LinearVividLightIdentities, InvertedIsThePlainKernelOnComplementsEveryOutputType)
{
    for (const Family f : {Linear, Vivid}) {
        invertIdentityOn<U16, U16, U16, U16>(f);
        invertIdentityOn<U16, U8, F, U16>(f);
        invertIdentityOn<U8, F, U16, F>(f);
        invertIdentityOn<F, F, F, F>(f);
        invertIdentityOn<F, U8, U8, U8>(f);
        invertIdentityOn<F, U16, F, U8>(f);
    }
}

// The opacity-1 loops (no multiplication of Sa) against the general loops
// run at opacity 1: bit for bit.
template <class Func, int Out, int X1, int X2, int A2>
void opacityOneLoopsOn(Family f)
{
    using O = SampleOf<Out>;
    std::mt19937 rng(unsigned(77 + Out * 9 + X1 * 5 + X2 * 3 + A2));
    const int n = 4096;
    std::vector<SampleOf<X1>> x1(n), a1(n);
    std::vector<SampleOf<X2>> x2(n);
    std::vector<SampleOf<A2>> a2(n);
    for (int i = 0; i < n; ++i) {
        x1[size_t(i)] = randomOf<SampleOf<X1>>(rng, true);
        x2[size_t(i)] = randomOf<SampleOf<X2>>(rng, true);
        a1[size_t(i)] = i % 9 == 0 ? SampleOf<X1>(0) : randomOf<SampleOf<X1>>(rng, false);
        a2[size_t(i)] = i % 7 == 0 ? SampleOf<A2>(0) : randomOf<SampleOf<A2>>(rng, false);
    }
    auto p = make(f, Out, X1, X2, A2);
    for (const bool invert : {false, true}) {
        p->setParameter(1.0f);
        p->setInvert(invert);
        std::vector<O> fast(n), general(n);
        // Level 0: the loops, not the SSE2 rows that take this width.
        Testing::overrideSimdLevel(0);
        p->process4(fast.data(), x1.data(), a1.data(), x2.data(), a2.data(), ISize(n, 1), 0);
        Testing::overrideSimdLevel(-1);
        if (invert)
            CombinerDetail::combinerLoop<Func, Out, X1, X2, A2, false, true, true>(
                ISize(n, 1), 1.0f, general.data(), x1.data(), a1.data(), x2.data(), a2.data(), nullptr);
        else
            CombinerDetail::combinerLoop<Func, Out, X1, X2, A2, false, false, true>(
                ISize(n, 1), 1.0f, general.data(), x1.data(), a1.data(), x2.data(), a2.data(), nullptr);
        for (int i = 0; i < n; ++i) {
            const bool same = std::is_same_v<O, float>
                                  ? CombinerTest::bitsOf(float(fast[size_t(i)])) ==
                                        CombinerTest::bitsOf(float(general[size_t(i)]))
                                  : fast[size_t(i)] == general[size_t(i)];
            ASSERT_TRUE(same) << familyName(f) << " <" << Out << ", " << X1 << ", " << X2 << ", " << A2 << "> sample "
                              << i << (invert ? " inverted" : "");
        }
    }
}

TEST(LinearVividLightIdentities, OpacityOneLoopsEqualTheGeneralLoopsAtOpacityOne)
{
    opacityOneLoopsOn<internalFuncLinearLight, U8, U8, U8, U8>(Linear);
    opacityOneLoopsOn<internalFuncLinearLight, U16, U8, U16, F>(Linear);
    opacityOneLoopsOn<internalFuncLinearLight, F, F, F, F>(Linear);
    opacityOneLoopsOn<internalFuncVividLight, U8, U8, U8, U8>(Vivid);
    opacityOneLoopsOn<internalFuncVividLight, U16, F, U8, U16>(Vivid);
    opacityOneLoopsOn<internalFuncVividLight, F, F, F, F>(Vivid);
}

// An output that is the backdrop colour's own storage gives what separate
// arrays give: a 37 x 64 block inside rows 64 samples apart.
template <int C>
void inPlaceOn(Family f)
{
    using V = SampleOf<C>;
    std::mt19937 rng(unsigned(5 - C));
    const size_t n = 64 * 64;
    std::vector<V> x1(n), a1(n), x2(n), a2(n);
    for (size_t i = 0; i < n; ++i) {
        x1[i] = randomOf<V>(rng, false);
        a1[i] = randomOf<V>(rng, false);
        x2[i] = randomOf<V>(rng, false);
        a2[i] = i % 5 == 0 ? V(0) : randomOf<V>(rng, false);
    }
    auto p = make(f, C, C, C, C);
    for (const float opacity : {1.0f, 0.45f})
        for (const bool invert : {false, true}) {
            p->setParameter(opacity);
            p->setInvert(invert);
            for (const ISize size : {ISize(37, 64), ISize(64 * 64, 1)}) {
                std::vector<V> separate = x1; // the samples outside the block stay x1's
                p->process4(separate.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
                std::vector<V> shared = x1;
                p->process4(shared.data(), shared.data(), a1.data(), x2.data(), a2.data(), size, 0);
                EXPECT_EQ(0, std::memcmp(shared.data(), separate.data(), n * sizeof(V)))
                    << familyName(f) << " type " << C << " width " << size.width << " opacity " << opacity
                    << (invert ? " inverted" : "");
            }
        }
}

TEST(LinearVividLightIdentities, InPlaceOutputEqualsSeparateArrays)
{
    for (const Family f : {Linear, Vivid}) {
        inPlaceOn<U8>(f);
        inPlaceOn<U16>(f);
        inPlaceOn<F>(f);
    }
}

// ---------------------------------------------------------------------------
// Contraction

// The all-8-bit frame of one sample written out in the test, with the union
// alpha either rounded in two steps or formed by one fused multiply-add.
int frame8(int x1, int a1, int x2, int a2, bool fusedAo)
{
    const float da = float(a1) * kRecip255, sa = float(a2) * kRecip255;
    const float ao = fusedAo ? std::fma(-da, sa, da + sa) : (da + sa) - da * sa;
    const float cb = float(x1) * kRecip255, cs = float(x2) * kRecip255;
    const float b = CombinerTerms::linearLight(cb, cs);
    const float n = ((cb * da) * (1.0f - sa) + (cs * sa) * (1.0f - da)) + (b * da) * sa;
    if (n >= ao)
        return 255;
    return int(floatToU8Scalar(n / ao));
}

// 0 at alpha 180 under 28 at alpha 60 is 3 with every operation rounded on
// its own and 2 with one fused multiply-add: the kernel must give 3, which a
// build that lets the compiler contract a b + c into an FMA (on a target
// that has one) would break. The build itself is checked as well
// (ds_combiner_fpcontract_check: every combiner unit compiles with
// -ffp-contract=off).
TEST(LinearVividLightContraction, TheFmaSensitiveCaseKeepsSeparateRounding)
{
    ASSERT_EQ(frame8(0, 180, 28, 60, false), 3);
    ASSERT_EQ(frame8(0, 180, 28, 60, true), 2); // the case does tell the two apart
    auto p = make(Linear, U8, U8, U8, U8);
    EXPECT_EQ(one4(*p, {U8, 0}, {U8, 180}, {U8, 28}, {U8, 60}).get(U8), 3);
    // The written-out frame is the kernel's on a sweep of partial alphas.
    for (int a1 = 0; a1 < 256; a1 += 15)
        for (int a2 = 0; a2 < 256; a2 += 17)
            for (int x1 = 0; x1 < 256; x1 += 51)
                for (int x2 = 0; x2 < 256; x2 += 7) {
                    if (a1 == 0 && a2 == 0)
                        continue;
                    ASSERT_EQ(one4(*p, {U8, double(x1)}, {U8, double(a1)}, {U8, double(x2)}, {U8, double(a2)}).get(U8),
                              frame8(x1, a1, x2, a2, false))
                        << x1 << " " << a1 << " " << x2 << " " << a2;
                }
}

// ---------------------------------------------------------------------------
// The closed formula on the all-pairs fixture

constexpr int kCodes[3] = {U8, U16, F};

void checkAllPairs(Family f, int out, int x1t, int x2t, int a2t, int kind, float opacity, bool invert,
                   BlendModes::FormulaTally& tally)
{
    using namespace BlendModes;
    const Mode& m = modeNamed(f == Linear ? "linear_light" : "vivid_light");
    const Plane x1 = allPairsBackdrop(x1t), x2 = allPairsLayer(x2t);
    const Plane a1 = allPairsAlpha(x1t, kind, false), a2 = allPairsAlpha(a2t, kind, true);
    auto p = make(f, out, x1t, x2t, a2t);
    ASSERT_TRUE(p);
    p->setParameter(opacity);
    p->setInvert(invert);
    const std::vector<double> got = runDriver(*p, out, x1, a1, x2, a2);
    for (int y = 0; y < x1.h; ++y)
        for (int x = 0; x < x1.w; ++x) {
            const double want = closedFormulaSample(out, x1t, x2t, a2t, x1.at(x, y), a1.at(x, y), x2.at(x, y),
                                                    a2.at(x, y), opacity, invert, m.b);
            const double g = got[size_t(y) * size_t(x1.w) + size_t(x)];
            tally.add(out, g, want, [&] {
                std::ostringstream os;
                os.precision(10);
                os << familyName(f) << " <" << out << ", " << x1t << ", " << x1t << ", " << x2t << ", " << a2t
                   << "> alphas " << kind << " opacity " << opacity << (invert ? " inverted" : "") << " at (" << x
                   << ", " << y << "): " << g << ", the formula " << want;
                return os.str();
            });
        }
}

// Every member of both families: each type set with one alpha kind (opaque,
// half, ramp in turn) and one opacity (1, 0.6 in turn); the sets of one
// input type with every kind, both opacities and invert_.
TEST(LinearVividLightFormula, EveryMemberFollowsTheClosedFormula)
{
    for (const Family f : {Linear, Vivid}) {
        BlendModes::FormulaTally tally;
        int index = 0;
        for (int out : kCodes)
            for (int x1 : kCodes)
                for (int x2 : kCodes)
                    for (int a2 : kCodes) {
                        const bool oneType = x1 == x2 && x2 == a2;
                        for (int kind = BlendModes::AlphaOpaque; kind <= BlendModes::AlphaRamp; ++kind) {
                            if (!oneType && kind != index % 3)
                                continue;
                            for (const float opacity : {1.0f, 0.6f}) {
                                if (!oneType && (opacity == 1.0f) != ((index / 3) % 2 == 0))
                                    continue;
                                for (const bool invert : {false, true})
                                    if (oneType || !invert)
                                        checkAllPairs(f, out, x1, x2, a2, kind, opacity, invert, tally);
                            }
                        }
                        ++index;
                    }
        EXPECT_EQ(tally.bad, 0) << tally.bad << " of " << tally.checked << " off; first: " << tally.first;
        // Single precision, each of the thirteen or so operations rounded on
        // its own in the fixed order, stays within 2 ulp of 1.0 but for about
        // ten results near 1 (q from num / Ao, stored as 1 - q when
        // inverted), which reach 2.35.
        EXPECT_LE(tally.beyondTwoUlp, 64);
        std::printf("%s: %ld samples, %ld integer results one step off, %ld float results beyond 2 ulp of 1.0, "
                    "float error up to %.2f ulp of 1.0\n",
                    familyName(f), tally.checked, tally.offByOne, tally.beyondTwoUlp, tally.worstUlp);
    }
}

} // namespace
