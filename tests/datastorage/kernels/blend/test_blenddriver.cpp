// The Normal blend processor through the four-input tile driver: 130 x 70
// channels whose tiles are made uniform in patterns that once led to paths of
// their own (now every block takes path 0 or 2 by the opacity), to the one
// sample of an all-uniform block and to the copies of x1 and x2, checked
// sample by sample against the model. Two
// geometries: the backdrop at offset (10, 20) and the layer at (0, 0), which
// cuts every output tile into blocks no multiple of 16 wide (the loops), and
// everything at (0, 0), whose whole-tile blocks take the rows when the CPU
// has SSE2. Each with the SIMD level forced to 0 and as detected.

#include "kernels/blend/blend_model.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <string>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using BlendModel::Codes;
using BlendModel::kF;
using TwoInput::Flat;
using TwoInput::S;

namespace {

constexpr int kW = 130, kH = 70;

struct Geometry {
    const char* name;
    IPoint backdrop, layer; // offsets of x1 and a1, of x2 and a2
};

const Geometry kGeometries[] = {
    {"backdrop at (10, 20)", IPoint(10, 20), IPoint(0, 0)},
    {"all at (0, 0)", IPoint(0, 0), IPoint(0, 0)},
};

enum Outcome { CopyX1, CopyX2, FillPath1, FillPath4, Path0, Path1, Path2, Path3, Path4, Path5, Rows, OutcomeCount };

const char* outcomeName(int o)
{
    static const char* names[] = {"copy x1", "copy x2", "fill (one sample)", "fill (path 4)", "path 0",
                                  "path 1",  "path 2",  "path 3",        "path 4",        "path 5",
                                  "computed by the rows"};
    return names[o];
}

// What the tiles of the inputs hold in one run.
enum Target { TargetPath0, TargetPath1, TargetPath2, TargetPath3, TargetPath4, TargetPath5, TargetFill1, TargetFill4,
              TargetAny };

struct Inputs {
    Flat x1, a1, x2, a2, out;
};

struct Maker {
    std::mt19937 rng;
    TwoInput::Gen gen;
    explicit Maker(uint32_t seed) : rng(seed), gen(seed ^ 0x9e3779b9u) {}

    // A value neither 0 nor the maximum.
    S mid(ChannelType t)
    {
        for (;;) {
            const S v = gen.any(t);
            if (!BlendModel::isZero(v) && !BlendModel::isFull(v))
                return v;
        }
    }

    S zero(ChannelType t) { return t == ChannelType_Float && (rng() & 1u) ? TwoInput::fl(-0.0f) : TwoInput::zeroSample(t); }

    // kind: 'd' data, 'u' a random uniform value, 'm' uniform mid, 'M' uniform
    // maximum, 'a' an alpha tile of any kind (data, 0, maximum, mid), 'x' data
    // or a random uniform value, 'c' data or uniform mid.
    Flat make(ChannelType t, char kind)
    {
        Flat f(t, kW, kH);
        for (int tile = 0; tile < f.tilesX() * f.tilesY(); ++tile) {
            char k = kind;
            if (k == 'x')
                k = (rng() & 1u) ? 'u' : 'd';
            else if (k == 'c')
                k = (rng() & 1u) ? 'm' : 'd';
            else if (k == 'a')
                k = "d0Mm"[rng() % 4u];
            switch (k) {
            case 'd':
                gen.fillTile(f, tile, [&] { return gen.any(t); });
                break;
            case 'u':
                f.fillTile(tile, gen.any(t));
                break;
            case 'm':
                f.fillTile(tile, mid(t));
                break;
            case 'M':
                f.fillTile(tile, TwoInput::maxSample(t));
                break;
            case '0':
                f.fillTile(tile, zero(t));
                break;
            }
        }
        return f;
    }

    Inputs inputs(const Codes& c, Target target)
    {
        const ChannelType tx1 = ChannelType(c.x1), tx2 = ChannelType(c.x2), ta2 = ChannelType(c.a2);
        const bool fill = target == TargetFill1 || target == TargetFill4;
        const char colour = fill ? 'u' : 'x';
        char a1 = 'c', a2 = 'd';
        switch (target) {
        case TargetPath1:
            a2 = 'm';
            break;
        case TargetPath3:
        case TargetPath5:
            a1 = 'M';
            break;
        case TargetPath4:
        case TargetFill4:
            a1 = 'M';
            a2 = 'm';
            break;
        case TargetFill1:
            a1 = 'm';
            a2 = 'm';
            break;
        case TargetAny:
            a1 = 'a';
            a2 = 'a';
            break;
        default:
            break;
        }
        Inputs in{make(tx1, colour), make(tx1, a1), make(tx2, colour), make(ta2, a2),
                  Flat(ChannelType(c.out), kW, kH)};
        gen.fillTile(in.out, 0, [&] { return gen.any(ChannelType(c.out)); });
        return in;
    }

    float between() { return 0.05f + 0.9f * float(rng() % 1000u) / 1000.0f; }
};

Flat runDriver(BaseDataProcessing& p, const Inputs& in, const Geometry& g)
{
    auto x1 = in.x1.toChannel(), a1 = in.a1.toChannel(), x2 = in.x2.toChannel(), a2 = in.a2.toChannel();
    auto out = in.out.toChannel();
    sProcessingTarget target;
    target.channel = out.get();
    target.region.add(IRect(0, 0, kW, kH));
    applyProcessing4(p, target, sProcessingSource{x1.get(), g.backdrop}, sProcessingSource{a1.get(), g.backdrop},
                     sProcessingSource{x2.get(), g.layer}, sProcessingSource{a2.get(), g.layer});
    return Flat::fromChannel(*out);
}

// The width of the block the driver hands process4 for output column x: the
// output tile's columns, cut where any input's tile changes.
int blockWidth(const Geometry& g, int x)
{
    int lo = (x / 64) * 64, hi = std::min(lo + 64, kW);
    for (const IPoint& off : {g.backdrop, g.layer}) {
        const int ix = x - off.x;
        const int start = off.x + (ix / 64) * 64;
        lo = std::max(lo, start);
        hi = std::min(hi, start + 64);
        // Only columns the inputs cover.
        lo = std::max(lo, off.x);
        hi = std::min(hi, off.x + kW);
    }
    return hi - lo;
}

// The expected output, and how each covered sample's block was handled.
Flat reference(const Codes& c, float op, const S& w, const Inputs& in, const Geometry& g, bool simd,
               long counts[OutcomeCount])
{
    Flat want = in.out;
    const bool always = BlendModel::isZero(w) || BlendModel::isFull(w);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int bx = x - g.backdrop.x, by = y - g.backdrop.y, lx = x - g.layer.x, ly = y - g.layer.y;
            if (bx < 0 || by < 0 || lx < 0 || ly < 0 || bx >= kW || by >= kH || lx >= kW || ly >= kH)
                continue;
            const S x1 = in.x1.get(bx, by), a1 = in.a1.get(bx, by), x2 = in.x2.get(lx, ly), a2 = in.a2.get(lx, ly);
            const bool u1 = in.x1.tileUniform(in.x1.tileOf(bx, by)), ua1 = in.a1.tileUniform(in.a1.tileOf(bx, by));
            const bool u2 = in.x2.tileUniform(in.x2.tileOf(lx, ly)), ua2 = in.a2.tileUniform(in.a2.tileOf(lx, ly));
            BlendModel::Classified r{0, 0};
            if (always || u1 || ua1 || u2 || ua2)
                r = BlendModel::classify(c, w, op, u1 ? &x1 : nullptr, ua1 ? &a1 : nullptr, u2 ? &x2 : nullptr,
                                         ua2 ? &a2 : nullptr);
            S v;
            if (r.result == 1) {
                ++counts[CopyX1];
                v = TwoInput::conv(x1, ChannelType(c.out));
            } else if (r.result == 3) {
                ++counts[CopyX2];
                v = TwoInput::conv(x2, ChannelType(c.out));
            } else if (r.result == -1) {
                // One sample for the block, as a whole tile of data gives it.
                ++counts[FillPath1];
                v = BlendModel::sample(c, r.path, op, w, a2, x1, a1, x2, a2,
                                       simd ? BlendModel::Rounding::NearestEven : BlendModel::Rounding::HalfUp);
            } else {
                ++counts[Path0 + r.path];
                const int width = blockWidth(g, x);
                const bool rows = simd && width >= 2 && width % 16 == 0;
                counts[Rows] += rows;
                v = BlendModel::sample(c, r.path, op, w, a2, x1, a1, x2, a2,
                                       rows ? BlendModel::Rounding::NearestEven : BlendModel::Rounding::HalfUp);
            }
            want.set(x, y, v);
        }
    return want;
}

uint32_t driverSeed()
{
    const char* s = std::getenv("BLEND_SEED");
    const uint32_t v = s ? uint32_t(std::strtoul(s, nullptr, 10)) : 20240519u;
    std::cout << "BLEND_SEED=" << v << "\n";
    return v;
}

TEST(BlendDriver, EveryMemberReachesEveryPathAndMatchesTheModel)
{
    const uint32_t seed = driverSeed();
    Maker mk(seed);
    long total[OutcomeCount] = {};
    int failures = 0;
    for (const int level : {0, -1}) {
        DataStorageTest::SimdLevelScope scope(level);
        const bool simd = getSimdLevel() >= 1;
        BlendModel::forEachMember([&](const Codes& c) {
            if (failures > 10)
                return;
            auto p = BlendHarness::create(c);
            ASSERT_TRUE(p);
            auto& q = BlendHarness::blendOf(p);
            long counts[OutcomeCount] = {};
            // Each target with the opacities that lead to its path.
            const std::pair<Target, float> runs[] = {
                {TargetPath0, mk.between()}, {TargetPath1, mk.between()}, {TargetPath1, 1.0f},
                {TargetPath2, 1.0f},         {TargetPath3, 1.0f},         {TargetPath4, mk.between()},
                {TargetPath4, 1.0f},         {TargetPath5, mk.between()}, {TargetFill1, mk.between()},
                {TargetFill4, mk.between()}, {TargetAny, 0.0f},           {TargetAny, mk.between()},
                {TargetAny, 1.0f},
            };
            for (const Geometry& g : kGeometries)
                for (const auto& [target, op] : runs) {
                    SCOPED_TRACE(testing::Message() << BlendModel::name(c) << " target " << int(target)
                                                    << " opacity " << op << " " << g.name << " level " << level
                                                    << " seed " << seed);
                    p->setParameter(op);
                    const Inputs in = mk.inputs(c, target);
                    const S w = BlendHarness::workingOf(q);
                    const Flat want = reference(c, op, w, in, g, simd, counts);
                    const Flat got = runDriver(*p, in, g);
                    const auto same = TwoInput::sameFlat(got, want);
                    EXPECT_TRUE(same);
                    EXPECT_EQ(q.path(), 0);
                    if (!same && ++failures > 10)
                        return;
                }
            for (int k = CopyX1; k < OutcomeCount; ++k) {
                total[k] += counts[k];
                if (k == FillPath1 || k == Path0 || k == Path2) {
                    EXPECT_GT(counts[k], 0) << BlendModel::name(c) << ": no " << outcomeName(k);
                }
            }
        });
    }
    // Uniform tiles take no path of their own: paths 1 and 3 to 5 are gone.
    for (int k = 0; k < OutcomeCount; ++k) {
        const bool reached = k == CopyX1 || k == CopyX2 || k == FillPath1 || k == Path0 || k == Path2 ||
                             (k == Rows && getSimdLevel() >= 1);
        if (reached) {
            EXPECT_GT(total[k], 0) << outcomeName(k);
        } else {
            EXPECT_EQ(total[k], 0) << outcomeName(k);
        }
        std::cout << outcomeName(k) << ": " << total[k] << " samples\n";
    }
}

// A NaN opacity composites as opacity 0 in every working type: every block is
// the backdrop colour, whatever the tiles hold.
TEST(BlendDriver, NanOpacityGivesTheBackdrop)
{
    Maker mk(driverSeed() + 1);
    BlendModel::forEachMember([&](const Codes& c) {
        auto p = BlendHarness::create(c);
        ASSERT_TRUE(p);
        p->setParameter(std::numeric_limits<float>::quiet_NaN());
        for (const Geometry& g : kGeometries) {
            const Inputs in = mk.inputs(c, TargetAny);
            Flat want = in.out;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const int bx = x - g.backdrop.x, by = y - g.backdrop.y;
                    if (bx < 0 || by < 0 || x - g.layer.x < 0 || y - g.layer.y < 0)
                        continue;
                    want.set(x, y, TwoInput::conv(in.x1.get(bx, by), ChannelType(c.out)));
                }
            EXPECT_TRUE(TwoInput::sameFlat(runDriver(*p, in, g), want)) << BlendModel::name(c) << " " << g.name;
        }
    });
}

} // namespace
