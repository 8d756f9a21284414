// Interpolation through the three-input tile driver: 130 x 70 channels with
// inputs at offsets that cut the output tiles into blocks, tiles made
// uniform at random so that every classification result and every path
// occurs, each member at opacity 0, between and full, with the SIMD level
// forced to 0 and as detected, against a flat-array reference.

#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"

#include "kernels/ipol3/ipol3_model.h"
#include "kernels/kernel_test_util.h"
#include "kernels/two_input_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ipol3Model::Codes;
using TwoInput::Flat;
using TwoInput::S;

namespace {

// With the offsets below, in1 and mask cover output x 10 to 129 and y 20 to 69, so 120 x 50 = 6000
// samples of the 9100 are processed in each run.
constexpr int kW = 130, kH = 70;
const IPoint kOff1(10, 20), kOff2(0, 0), kOffMask(10, 20);

// How the reference saw a block: the classification result and path, or
// "process" for a block the driver does not classify.
enum Outcome { CopyIn1, CopyIn2, Uniform, Path0, Path1, Path2, Unclassified, OutcomeCount };

// The names are indexed by Outcome, so both lists must keep the same order, and o must be below
// OutcomeCount.
const char* outcomeName(int o)
{
    static const char* names[] = {"copy in1", "copy in2", "uniform", "path 0", "path 1", "path 2", "unclassified"};
    return names[o];
}

// A uniform mask value of one of three kinds: 0, the maximum, or between.
S maskValue(std::mt19937& rng, TwoInput::Gen& gen, ChannelType t)
{
    switch (rng() % 3) {
    case 0:
        // Float zeros come out as -0.0f about half the time, so that negative zero is tried as a
        // zero mask as well.
        return t == ChannelType_Float && (rng() & 1u) ? TwoInput::fl(-0.0f) : TwoInput::zeroSample(t);
    case 1:
        return TwoInput::maxSample(t);
    default: {
        S s = gen.any(t);
        // A random draw can land on 0 or the maximum, which are the other two kinds, so it is
        // replaced by a fixed value.
        if (TwoInput::isZero(s) || Ipol3Model::isFull(s))
            s = t == ChannelType_Float ? TwoInput::fl(0.25f) : Ipol3Model::make(int(t), 77);
        return s;
    }
    }
}

// Each tile of an input holds data or, about half the time, one value.
Flat makeInput(std::mt19937& rng, TwoInput::Gen& gen, ChannelType t, bool isMask)
{
    Flat f(t, kW, kH);
    for (int tile = 0; tile < f.tilesX() * f.tilesY(); ++tile) {
        if (rng() & 1u)
            f.fillTile(tile, isMask ? maskValue(rng, gen, t) : gen.any(t));
        else
            gen.fillTile(f, tile, [&] { return gen.any(t); });
    }
    return f;
}

// The out member holds what the output contains before the run; the driver and the reference both
// start from it.
struct Inputs {
    Flat in1, in2, mask, out;
};

Flat runDriver(BaseDataProcessing& p, const Inputs& in)
{
    // The channel pointers must outlive the call, because the target and sources receive raw
    // pointers from get().
    auto c1 = in.in1.toChannel(), c2 = in.in2.toChannel(), cm = in.mask.toChannel(), co = in.out.toChannel();
    sProcessingTarget target;
    target.channel = co.get();
    target.region.add(IRect(0, 0, kW, kH));
    applyProcessing3(p, target, sProcessingSource{c1.get(), kOff1}, sProcessingSource{c2.get(), kOff2},
                     sProcessingSource{cm.get(), kOffMask});
    return Flat::fromChannel(*co);
}

// The expected output and, per covered sample, how its block was handled.
Flat reference(const Codes& c, const S& op, const Inputs& in, int counts[OutcomeCount])
{
    // Starting from the old output makes samples outside the overlap part of the check: a driver
    // that writes at x < 10 or y < 20 fails the comparison.
    Flat want = in.out;
    // Opacity 0 or full leads to classification even where no input tile is uniform.
    const bool always = TwoInput::isZero(op) || Ipol3Model::isFull(op);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // An offset is where an input's origin lies in the output, so output (12, 25) reads
            // in1 and mask at (2, 5) and in2 at (12, 25).
            const int x1 = x - kOff1.x, y1 = y - kOff1.y, x2 = x - kOff2.x, y2 = y - kOff2.y;
            const int xm = x - kOffMask.x, ym = y - kOffMask.y;
            if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0 || xm < 0 || ym < 0 || x1 >= kW || y1 >= kH || x2 >= kW ||
                y2 >= kH || xm >= kW || ym >= kH)
                continue;
            const S a = in.in1.get(x1, y1), b = in.in2.get(x2, y2), m = in.mask.get(xm, ym);
            // Uniformity is asked of the whole input tile, not of the part that falls inside a
            // block.
            const bool u1 = in.in1.tileUniform(in.in1.tileOf(x1, y1));
            const bool u2 = in.in2.tileUniform(in.in2.tileOf(x2, y2));
            const bool um = in.mask.tileUniform(in.mask.tileOf(xm, ym));
            int path = 0;
            Outcome outcome = Unclassified;
            if (u1 || u2 || um || always) {
                // A null pointer marks an input that is not uniform. For a uniform one the current
                // sample stands for its whole tile.
                const auto r = Ipol3Model::classify(op, u1 ? &a : nullptr, u2 ? &b : nullptr, um ? &m : nullptr);
                // A negative path becomes 0, which also gives the Uniform case a path to compute
                // its value with. Otherwise Path0 + path relies on the three path enumerators
                // being consecutive: path 2 gives 3 + 2 = 5, Path2.
                path = r.path < 0 ? 0 : r.path;
                outcome = r.result == 1    ? CopyIn1
                          : r.result == 2  ? CopyIn2
                          : r.result == -1 ? Uniform
                                           : Outcome(Path0 + path);
            }
            // Counts add up over all calls; the test checks the totals at the end.
            ++counts[outcome];
            S v;
            if (outcome == CopyIn1)
                v = Ipol3Model::conv(a, c.out);
            else if (outcome == CopyIn2)
                v = Ipol3Model::conv(b, c.out);
            else
                v = Ipol3Model::pathResult(path, c, a, b, m, op);
            want.set(x, y, v);
        }
    return want;
}

TEST(Ipol3Driver, EveryMemberMatchesTheFlatReference)
{
    // Setting IPOL3_SEED to the printed number repeats a run. Text that is not a number gives seed
    // 0.
    const uint32_t seed = [] {
        if (const char* s = std::getenv("IPOL3_SEED"))
            return uint32_t(std::strtoul(s, nullptr, 10));
        return uint32_t(std::random_device{}());
    }();
    std::cout << "IPOL3_SEED=" << seed << "\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(seed);
    // Both generators follow from the one printed seed but start from different values.
    TwoInput::Gen gen(seed ^ 0x9e3779b9u);
    int counts[OutcomeCount] = {};
    const int codes[3] = {-1, -2, -3};
    for (int level : {0, -1}) {
        // The scope object lasts for one pass of the loop, so creating the processing object and
        // running it both happen at the chosen level.
        KernelTest::SimdLevelScope simd(level);
        for (int o : codes)
            for (int i1 : codes)
                for (int i2 : codes)
                    for (int mk : codes) {
                        const Codes c{o, i1, i2, mk};
                        auto p = createDataProcessing_ipol3(ChannelType(o), ChannelType(i1), ChannelType(i2),
                                                            ChannelType(mk));
                        ASSERT_TRUE(p);
                        // The cast to a reference throws if the factory returned another type; q
                        // refers to the object p owns.
                        auto& q = dynamic_cast<Ipol3Processing&>(*p);
                        // The value runs from 0.05 to just under 0.95, so it cannot meet the end
                        // cases; a remainder of 500 gives 0.5.
                        const float between = 0.05f + 0.9f * float(rng() % 1000) / 1000.0f;
                        for (float opacity : {0.0f, between, 1.0f})
                            for (int layout = 0; layout < 3; ++layout) {
                                SCOPED_TRACE(testing::Message()
                                             << "<" << o << ", " << i1 << ", " << i2 << ", " << mk << "> opacity "
                                             << opacity << " layout " << layout << " level " << level << " seed "
                                             << seed);
                                // The parameter must be set before the unit and scaled value are
                                // read. The reference takes the opacity as the object scaled it,
                                // so that scaling is not itself checked here.
                                p->setParameter(opacity);
                                const int unit = int(q.opacityUnit());
                                const S op = unit == -3 ? TwoInput::fl(float(q.scaledOpacityValue()))
                                                        : Ipol3Model::make(unit, int64_t(q.scaledOpacityValue()));
                                // Braced initialization evaluates left to right, which keeps the
                                // order of random draws fixed and the seed repeatable.
                                Inputs in{makeInput(rng, gen, ChannelType(i1), false),
                                          makeInput(rng, gen, ChannelType(i2), false),
                                          makeInput(rng, gen, ChannelType(mk), true), Flat(ChannelType(o), kW, kH)};
                                // Only tile 0 gets random old contents; the other output tiles
                                // stay as constructed.
                                gen.fillTile(in.out, 0, [&] { return gen.any(ChannelType(o)); });
                                const Flat want = reference(c, op, in, counts);
                                const Flat got = runDriver(*p, in);
                                // A mismatch ends the test at once, so the outcome totals below
                                // are reached only when all runs match.
                                ASSERT_TRUE(TwoInput::sameFlat(got, want));
                                // The object's path must read 0 after the run, even when blocks
                                // were handled by path 1 or 2.
                                EXPECT_EQ(int(q.path()), 0);
                            }
                    }
    }
    // An outcome with no samples fails the test, since matching results would then say nothing
    // about that case. The totals span both levels and all type combinations.
    for (int k = 0; k < OutcomeCount; ++k) {
        EXPECT_GT(counts[k], 0) << outcomeName(k);
        std::cout << outcomeName(k) << ": " << counts[k] << " samples\n";
    }
}

} // namespace
