// The two-input tile driver, the processor base, the factory tables and the
// region helpers they use.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/base/channel/SampleConvert.h"

#include "DataStorageTestSupport.h"
#include "channel_model.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;
using ChannelModel::Model;
using ChannelModel::sameModel;

namespace {

// ---------------------------------------------------------------------------
// A test family: out = mix(in1, in2), with instrumentation.

// Samples as integers for the mixing formula (floats are multiples of 1/4096).
inline uint32_t key(uint8_t v) { return v; }
inline uint32_t key(uint16_t v) { return v; }
// Multiplying by 4096 turns a test float k / 4096 back into k without loss, so the cast cuts
// nothing off: 0.75 gives 3072. A float that is not such a multiple would be truncated, and one
// below 0 has no valid conversion to uint32_t, so the test channels hold values k / 4096 from 0
// up.
inline uint32_t key(float v) { return uint32_t(v * 4096.0f); }

// Brings the mixed integer back into the range of the output type. Floats keep the low 12 bits, so
// the result stays in [0, 1) and is again an exact multiple of 1/4096; integer outputs wrap, so
// 300 becomes 44 in 8 bits.
template <typename O>
inline O fromKey(uint32_t r)
{
    if constexpr (std::is_same_v<O, float>)
        return float(r & 0xfffu) / 4096.0f;
    else
        return O(r);
}

// The unequal factors 3 and 5 make exchanged inputs show up in the result, and the added 1 makes
// two zero inputs give 1 instead of 0. For 8-bit samples 7 and 9 the sum is 21 + 45 + 1 = 67. The
// largest sum, from two 16-bit samples at 65535, is 524281 and fits easily in 32 bits.
template <typename O, typename A, typename B>
inline O mix(A a, B b)
{
    return fromKey<O>(key(a) * 3u + key(b) * 5u + 1u);
}

// One call of process2 as the driver made it. The size is stored as passed, so a block of 27 full
// tile rows appears as 1728 x 1 and not as 64 x 27.
struct ProcessCall {
    ISize size;
    int tile;
};

// Non-template side of the test family, reached through dynamic_cast.
class TestProcBase {
public:
    // Counts over all instantiations together, because it sits in the non-template base. Tests
    // compare it with a value taken just before, not with 0, so processors alive elsewhere do not
    // disturb them.
    static inline int liveObjects = 0;

    TestProcBase() { ++liveObjects; }
    virtual ~TestProcBase() { --liveObjects; }

    // Kept in call order, since several tests check the order of the blocks as well as their
    // shapes.
    std::vector<ProcessCall> processCalls;
    // Notes whether each pointer was set, not the sample behind it. An empty list means that the
    // driver did not ask for a classification at all.
    std::vector<std::pair<bool, bool>> classifyArgs; // (u1 set, u2 set)
    // INT_MIN is the marker for "not forced", so that other codes can be forced, including ones
    // outside the named set such as -7.
    int forcedCode = INT_MIN;                       // INT_MIN: the base classification
    bool always = false;
    int badBlocks = 0; // blocks of a shape the driver must never pass
};

// Joins the typed processor that the driver calls with the recording side that the tests read. The
// template arguments are the channel type codes: -1 for 8-bit, -2 for 16-bit and -3 for float
// samples.
template <int Out, int In1, int In2>
class TestProc : public TypedDataProcessing2<Out, In1, In2>, public TestProcBase {
public:
    using O = SampleOf<Out>;
    using A = SampleOf<In1>;
    using B = SampleOf<In2>;

    bool alwaysClassify() const override { return always; }

    int classify2(const void* u1, const void* u2) override
    {
        // Recorded before the forced code is looked at, so a test that forces an answer still sees
        // that the question was asked and with which inputs uniform.
        classifyArgs.emplace_back(u1 != nullptr, u2 != nullptr);
        if (forcedCode != INT_MIN)
            return forcedCode;
        // The qualified name skips virtual dispatch; a plain call would come back to this override
        // and recurse. The base answers -1 when both pointers are set and 0 when one is null.
        return BaseDataProcessing::classify2(u1, u2);
    }

    void process2(void* out, const void* in1, const void* in2, const ISize& size, int tile) override
    {
        // Recorded before the shape check, so a block that is then refused still appears in the
        // list.
        processCalls.push_back({size, tile});
        // Two shapes are allowed: a block within one 64 x 64 tile, or whole tile rows joined into
        // a single row. The joined width is a multiple of 64 above 64 and at most 4096, the
        // samples of a full tile; 64 x 1 already counts as a normal block.
        const bool normal = size.width >= 1 && size.width <= 64 && size.height >= 1 && size.height <= 64;
        const bool fullRows = size.height == 1 && size.width > 64 && size.width % 64 == 0 && size.width <= 4096;
        // A block of another shape is counted and left unprocessed, because looping over it could
        // run past the tile's memory. The random test expects the count to stay 0.
        if (!normal && !fullRows) {
            ++badBlocks;
            return;
        }
        O* o = static_cast<O*>(out);
        const A* a = static_cast<const A*>(in1);
        const B* b = static_cast<const B*>(in2);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                o[x] = mix<O>(a[x], b[x]);
            // Rows of a tile lie 64 samples apart whatever the block's width, so the step is 64
            // and not size.width. A joined block has a single row, and the inner loop runs through
            // its tile rows in one go.
            o += 64;
            a += 64;
            b += 64;
        }
    }
};

// Turns three type codes known at run time into one instantiation of TestProc. For a code outside
// the supported types the result is null and a critical message is logged, so callers that may
// pass such codes must test the pointer.
BaseDataProcessing::ptr_t createTestProc(ChannelType out, ChannelType in1, ChannelType in2)
{
    return createProcessing2<TestProc>(out, in1, in2);
}

// Casts sideways from the processor interface to the recording base of the same object. The
// pointer must be non-null and come from createTestProc: for a processor without TestProcBase the
// cast gives null, which is dereferenced here.
TestProcBase& inspect(const BaseDataProcessing::ptr_t& p)
{
    return *dynamic_cast<TestProcBase*>(p.get());
}

} // namespace

namespace Ilvex::DataStorage {
// One line for each output type that createTestProc can be asked for. Both inputs vary over the
// same three types, which makes 27 combinations; the Factory tests build them all.
ILVEX_INSTANTIATE_PROCESSING2(TestProc, ChannelType_UInt8);
ILVEX_INSTANTIATE_PROCESSING2(TestProc, ChannelType_UInt16);
ILVEX_INSTANTIATE_PROCESSING2(TestProc, ChannelType_Float);
} // namespace Ilvex::DataStorage

namespace {

// ---------------------------------------------------------------------------
// Channels and a flat reference

constexpr ChannelType kTypes[3] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};

// A random sample of the type as raw bytes (floats are k / 4096).
void randomSample(std::mt19937& rng, ChannelType type, uint8_t* out)
{
    // One draw per sample whatever the type, so the type does not change how far the generator
    // advances here.
    const uint32_t r = rng();
    switch (type) {
    case ChannelType_UInt8: out[0] = uint8_t(r); break;
    case ChannelType_UInt16: { const uint16_t v = uint16_t(r); std::memcpy(out, &v, 2); break; }
    // Twelve random bits over 4096 give 0 to 4095/4096. Such values are exact in a float, so key
    // gets the same integer back and the expected results can be compared without a tolerance.
    default: { const float v = float(r & 0xfffu) / 4096.0f; std::memcpy(out, &v, 4); break; }
    }
}

// Random content with about a third of the tiles uniform.
DataChannel makeChannel(std::mt19937& rng, ISize size, ChannelType type)
{
    return randomTiledChannel(rng, size, type, randomSample);
}

// Samples are held as raw bytes in the flat models, so they are copied into a typed variable.
// Reading through a cast pointer would break the aliasing rules and could hit an unaligned
// address.
template <typename T>
T load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename O, typename A, typename B>
void mixAt(uint8_t* o, const uint8_t* a, const uint8_t* b)
{
    const O v = mix<O>(load<A>(a), load<B>(b));
    std::memcpy(o, &v, sizeof v);
}

// Translates type codes into sample types while keeping a signature free of them, so that the
// instantiations for all type combinations fit into one table of MixFn pointers.
template <int Out, int In1, int In2>
void mixSample(uint8_t* o, const uint8_t* a, const uint8_t* b)
{
    mixAt<SampleOf<Out>, SampleOf<In1>, SampleOf<In2>>(o, a, b);
}

using MixFn = void (*)(uint8_t*, const uint8_t*, const uint8_t*);

template <int Out>
MixFn mixFnFor(ChannelType in1, ChannelType in2)
{
    // Rows follow input 1 and columns input 2, both in the order 8-bit, 16-bit, float, which must
    // be the order of processingTypeIndex. A 16-bit input 1 with a float input 2 gives 1 * 3 + 2 =
    // 5, the entry for -2, -3.
    static constexpr MixFn table[9] = {
        &mixSample<Out, -1, -1>, &mixSample<Out, -1, -2>, &mixSample<Out, -1, -3>,
        &mixSample<Out, -2, -1>, &mixSample<Out, -2, -2>, &mixSample<Out, -2, -3>,
        &mixSample<Out, -3, -1>, &mixSample<Out, -3, -2>, &mixSample<Out, -3, -3>,
    };
    return table[processingTypeIndex(in1) * 3 + processingTypeIndex(in2)];
}

MixFn mixFn(ChannelType out, ChannelType in1, ChannelType in2)
{
    switch (out) {
    case ChannelType_UInt8: return mixFnFor<-1>(in1, in2);
    case ChannelType_UInt16: return mixFnFor<-2>(in1, in2);
    default: return mixFnFor<-3>(in1, in2);
    }
}

// What the driver must leave in the output: every region point covered by
// the output and both inputs gets mix(in1, in2) (read before the run); with
// fillOutside the other region points inside the output get the fill value,
// unless no point at all is covered.
Model reference(const Model& out0, const Model& in1, const Model& in2, const sProcessingTarget& target,
                IPoint off1, IPoint off2)
{
    // Results go into a copy while the inputs are read from their own snapshots. An in-place run
    // is therefore computed from the samples before the run, and a point visited twice gets the
    // same value both times.
    Model out = out0;
    const MixFn f = mixFn(out.type, in1.type, in2.type);
    bool anyCovered = false;
    std::vector<std::pair<int, int>> uncovered;
    for (const IRect& r : target.region) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                // Points outside the output are dropped here and are not noted as uncovered, so
                // the fill below cannot write outside the channel.
                if (!out.inside(x, y))
                    continue;
                // An offset says where the input's origin lies in the output, so it is subtracted:
                // with offset (10, 20) the output point (64, 64) reads the input at (54, 44).
                const int x1 = x - off1.x, y1 = y - off1.y, x2 = x - off2.x, y2 = y - off2.y;
                if (in1.inside(x1, y1) && in2.inside(x2, y2)) {
                    anyCovered = true;
                    f(out.at(x, y), in1.at(x1, y1), in2.at(x2, y2));
                } else {
                    uncovered.emplace_back(x, y);
                }
            }
        }
    }
    // Filling waits until all rectangles have been seen, because one covered point anywhere
    // decides whether the uncovered ones are filled. If nothing is covered, the output stays as it
    // was even with fillOutside set.
    if (target.fillOutside && anyCovered) {
        uint8_t v[8] = {};
        // The fill value is given as an 8-bit sample and converted to the output's type, so 255
        // becomes 1.0 in a float channel. The buffer of 8 bytes has room for one sample of the
        // tested types.
        convertSamples(v, &target.fillValue, out.type, ChannelType_UInt8, 1);
        for (auto [x, y] : uncovered)
            std::memcpy(out.at(x, y), v, size_t(out.es));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Driver against the flat reference

TEST(Driver2, RandomRegionsOffsetsAndTypesMatchReference)
{
    // The fixed seed repeats the same 300 cases on every run, so the iteration number in the trace
    // is enough to find a failing case again.
    std::mt19937 rng(20240611);
    int inPlaceRuns = 0;
    for (int iter = 0; iter < 300; ++iter) {
        SCOPED_TRACE(iter);
        const ChannelType tOut = kTypes[rng() % 3], t1 = kTypes[rng() % 3], t2 = kTypes[rng() % 3];
        // Sides of 40 to 209 samples give one to four tiles across, mostly with a cut-off last
        // tile. The inputs get sizes of their own, so their edges rarely agree with the output's.
        const ISize sOut(40 + int(rng() % 170), 40 + int(rng() % 170));
        DataChannel out = makeChannel(rng, sOut, tOut);
        DataChannel in2 = makeChannel(rng, ISize(30 + int(rng() % 190), 30 + int(rng() % 190)), t2);

        // Sometimes multiply in place: input 1 is the output at offset 0.
        const bool inPlace = t1 == tOut && rng() % 4 == 0;
        DataChannel in1Own = makeChannel(rng, ISize(30 + int(rng() % 190), 30 + int(rng() % 190)), t1);
        // A reference and not a copy: in place, the driver must be handed the very same channel
        // object as output and as input 1.
        const DataChannel& in1 = inPlace ? out : in1Own;
        inPlaceRuns += inPlace;

        sProcessingSource s1{&in1, inPlace ? IPoint(0, 0) : randomOffset(rng)};
        sProcessingSource s2{&in2, randomOffset(rng)};
        sProcessingTarget target;
        target.channel = &out;
        const int rects = 1 + int(rng() % 3);
        for (int i = 0; i < rects; ++i)
            target.region.add(randomRect(rng, -40, 240));
        target.fillOutside = rng() % 2 == 0;
        target.fillValue = uint8_t(rng());

        // The snapshots must be taken before the driver runs. In place, in1 is the output itself,
        // and a later snapshot would already hold the results.
        const Model f1(in1), f2(in2), fOut(out);
        const Model want = reference(fOut, f1, f2, target, s1.offset, s2.offset);

        BaseDataProcessing::ptr_t p = createTestProc(tOut, t1, t2);
        ASSERT_TRUE(p);
        // Asking for a classification of data tiles must not change the result, since the base
        // then answers 0 and the block is processed as usual.
        inspect(p).always = rng() % 4 == 0;
        applyProcessing2(*p, target, s1, s2, nullptr);

        EXPECT_EQ(inspect(p).badBlocks, 0);
        EXPECT_TRUE(sameModel(Model(out), want));
        EXPECT_TRUE(sameModel(Model(in2), f2));
    }
    // Guards the test itself: a third of the cases have equal types and a quarter of those run in
    // place, about 25 of 300. Without this check a change of the generator could silently drop the
    // in-place path.
    EXPECT_GT(inPlaceRuns, 10);
}

TEST(Driver2, RegionBoundsAreRefreshedAndNothingElseChanges)
{
    DataChannel out(ISize(100, 100), ChannelType_UInt8), a(ISize(100, 100), ChannelType_UInt8);
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, 10, 10));
    target.region.add(IRect(50, 50, 60, 70));
    // Adding the second rectangle leaves the cached bounds out of date. The test needs this state,
    // or the check after the run would prove nothing about the driver refreshing them.
    ASSERT_TRUE(target.region.boundsDirty());
    const std::vector<IRect> before = target.region.rects();
    auto p = createTestProc(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    applyProcessing2(*p, target, {&a, {0, 0}}, {&a, {0, 0}});
    EXPECT_FALSE(target.region.boundsDirty());
    // The smallest rectangle around both: right edge from max(10, 60), bottom from max(10, 70).
    // The rectangles themselves must come through the run unchanged.
    EXPECT_EQ(target.region.cachedBounds(), IRect(0, 0, 60, 70));
    EXPECT_EQ(target.region.rects(), before);
}

// ---------------------------------------------------------------------------
// Blocks handed to process2

struct Blocks : ::testing::Test {
    DataChannel out{ISize(256, 256), ChannelType_UInt8};
    DataChannel in1{ISize(256, 256), ChannelType_UInt8};
    DataChannel in2{ISize(256, 256), ChannelType_UInt8};

    Blocks()
    {
        // Varying data everywhere, so that nothing is classified.
        std::vector<uint8_t> buf(256 * 256);
        // Works out as 7 * x + y modulo 256, because a full row of 256 samples adds a multiple of
        // 256. Neighbours differ along both axes, so no tile is uniform.
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] = uint8_t(i * 7 + i / 256);
        setData(in1, IRect(0, 0, 256, 256), buf.data(), 256);
        setData(in2, IRect(0, 0, 256, 256), buf.data(), 256);
    }

    // Runs a new processor over one rectangle, with input 1 aligned to the output and input 2 at
    // the given offset. The calls returned belong to this run alone, and the check inside confirms
    // that the data tiles caused no classification.
    std::vector<ProcessCall> run(const IRect& rect, IPoint off2)
    {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(rect);
        auto p = createTestProc(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
        applyProcessing2(*p, target, {&in1, {0, 0}}, {&in2, off2});
        EXPECT_TRUE(inspect(p).classifyArgs.empty());
        return inspect(p).processCalls;
    }
};

std::vector<ISize> sizesOf(const std::vector<ProcessCall>& calls)
{
    std::vector<ISize> s;
    for (const auto& c : calls)
        s.push_back(c.size);
    return s;
}

TEST_F(Blocks, UnalignedInputCutsTileIntoCellsInOrder)
{
    // Output tile (1, 1) = [64, 128)^2; number 1 * 4 + 1.
    auto calls = run(IRect(64, 64, 128, 128), IPoint(10, 20));
    // Input 2's tile edges fall at x = 64 + 10 and y = 64 + 20 in the output, which cuts the 64 x
    // 64 tile into widths 10 and 54 and heights 20 and 44. The cells come row by row, left to
    // right.
    EXPECT_EQ(sizesOf(calls), (std::vector<ISize>{{10, 20}, {54, 20}, {10, 44}, {54, 44}}));
    for (const auto& c : calls)
        EXPECT_EQ(c.tile, 5);

    calls = run(IRect(64, 64, 128, 128), IPoint(10, 0));
    // With no vertical offset there is no horizontal cut, and both cells keep all 64 rows. They
    // stay two-dimensional, because neither is a full tile row wide.
    EXPECT_EQ(sizesOf(calls), (std::vector<ISize>{{10, 64}, {54, 64}}));
}

TEST_F(Blocks, FullWidthBlocksArriveAsOneRow)
{
    // A block 40 samples wide leaves a gap of 24 samples after each row, so its rows cannot be
    // joined. The two cases below cover full rows: 27 rows become 1728 samples and a whole tile
    // becomes 4096.
    EXPECT_EQ(sizesOf(run(IRect(0, 0, 40, 64), IPoint(0, 0))), (std::vector<ISize>{{40, 64}}));
    EXPECT_EQ(sizesOf(run(IRect(64, 3, 128, 30), IPoint(0, 0))), (std::vector<ISize>{{64 * 27, 1}}));
    EXPECT_EQ(sizesOf(run(IRect(0, 0, 64, 64), IPoint(0, 0))), (std::vector<ISize>{{4096, 1}}));
}

TEST_F(Blocks, TwoRectanglesInOneTileVisitTheTileTwice)
{
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, 10, 10));
    target.region.add(IRect(20, 20, 30, 30));
    ProgressData progress(true);
    auto p = createTestProc(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    const Model before(out);
    applyProcessing2(*p, target, {&in1, {0, 0}}, {&in2, {0, 0}}, &progress);
    // The total counts visits and not distinct tiles: both rectangles lie in tile 0 and each
    // counts once. Counting the tile a single time would let done pass total.
    EXPECT_EQ(progress.total.load(), 2);
    EXPECT_EQ(progress.done.load(), 2);
    EXPECT_EQ(sizesOf(inspect(p).processCalls), (std::vector<ISize>{{10, 10}, {10, 10}}));
    // Only the two rectangles were written.
    const Model after(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inRect = (x < 10 && y < 10) || (x >= 20 && x < 30 && y >= 20 && y < 30);
            if (!inRect) {
                ASSERT_EQ(*after.at(x, y), *before.at(x, y)) << x << "," << y;
            }
        }
}

TEST_F(Blocks, ProgressCountsTileVisits)
{
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(5, 5, 130, 70));
    ProgressData progress(true);
    // A leftover count from an earlier use. The driver must start again from 0, or the end value
    // would be 105 instead of 6.
    progress.done = 99;
    auto p = createTestProc(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    applyProcessing2(*p, target, {&in1, {0, 0}}, {&in2, {0, 0}}, &progress);
    // The rectangle reaches x = 129 and y = 69, so it touches tile columns 0 to 2 and rows 0 to 1,
    // which is 3 * 2 = 6 visits.
    EXPECT_EQ(progress.total.load(), 6);
    EXPECT_EQ(progress.done.load(), 6);
    EXPECT_DOUBLE_EQ(progress.value.load(), 1.0);
}

// ---------------------------------------------------------------------------
// Uniform-tile shortcuts

struct Shortcuts : ::testing::Test {
    DataChannel out{ISize(128, 64), ChannelType_UInt8};
    DataChannel in1{ISize(128, 64), ChannelType_UInt8};
    DataChannel in2{ISize(128, 64), ChannelType_UInt8};

    // Fills the output and input 2 with different varying data, so that a tile left alone, a tile
    // copied from input 2 and a processed tile can be told apart.
    Shortcuts()
    {
        std::vector<uint8_t> buf(128 * 64);
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] = uint8_t(i * 13 + 1);
        setData(out, IRect(0, 0, 128, 64), buf.data(), 128);
        for (auto& v : buf)
            v = uint8_t(v * 3 + 5);
        setData(in2, IRect(0, 0, 128, 64), buf.data(), 128);
    }

    // Runs over the fixture's output with both inputs at offset 0 and hands back the processor for
    // inspection. Passing out as the first input makes it an in-place run.
    BaseDataProcessing::ptr_t run(const IRect& rect, const DataChannel& a, const DataChannel& b, int forced = INT_MIN,
                                  bool always = false)
    {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(rect);
        auto p = createTestProc(out.type(), a.type(), b.type());
        inspect(p).forcedCode = forced;
        inspect(p).always = always;
        applyProcessing2(*p, target, {&a, {0, 0}}, {&b, {0, 0}});
        return p;
    }
};

TEST_F(Shortcuts, BothInputsUniformGiveOneSampleAndAUniformTile)
{
    const uint8_t v1 = 7, v2 = 9;
    fillRect(in1, IRect(0, 0, 128, 64), &v1);
    fillRect(in2, IRect(0, 0, 128, 64), &v2);
    auto p = run(IRect(0, 0, 64, 64), in1, in2);
    const uint8_t want = mix<uint8_t>(v1, v2);
    ASSERT_EQ(inspect(p).processCalls.size(), 1u);
    EXPECT_EQ(inspect(p).processCalls[0].size, ISize(1, 1));
    // Comparing pointers proves more than comparing samples: the output must hold the shared
    // uniform tile for the value 67, not a data tile filled with 67.
    EXPECT_EQ(out.tileAt(0), ChannelModel::cachedTile(1, &want));
    EXPECT_EQ(inspect(p).classifyArgs, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

TEST_F(Shortcuts, UniformResultOnAPartialBlockFillsOnlyTheBlock)
{
    const uint8_t v1 = 7, v2 = 9;
    fillRect(in1, IRect(0, 0, 128, 64), &v1);
    fillRect(in2, IRect(0, 0, 128, 64), &v2);
    const Model before(out);
    auto p = run(IRect(70, 5, 100, 20), in1, in2);
    ASSERT_EQ(inspect(p).processCalls.size(), 1u);
    // The one result sample is computed once and then spread over the 30 x 15 block. The tile must
    // turn into a data tile here, since the samples around the block keep their old values.
    EXPECT_EQ(inspect(p).processCalls[0].size, ISize(1, 1));
    const Model after(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool in = x >= 70 && x < 100 && y >= 5 && y < 20;
            ASSERT_EQ(*after.at(x, y), in ? mix<uint8_t>(v1, v2) : *before.at(x, y)) << x << "," << y;
        }
}

TEST_F(Shortcuts, DataInputsAreNotClassifiedUnlessAsked)
{
    auto p = run(IRect(0, 0, 64, 64), in2, in2);
    EXPECT_TRUE(inspect(p).classifyArgs.empty());
    EXPECT_EQ(inspect(p).processCalls.size(), 1u);

    // alwaysClassify: asked with both pointers null; the default says process.
    p = run(IRect(0, 0, 64, 64), in2, in2, INT_MIN, true);
    // With data tiles on both sides there is no uniform value to point at, so both arguments are
    // null. The base then answers 0, and the block is processed normally.
    EXPECT_EQ(inspect(p).classifyArgs, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_EQ(inspect(p).processCalls.size(), 1u);

    // Codes below -2 count as process.
    p = run(IRect(0, 0, 64, 64), in2, in2, -7, true);
    EXPECT_EQ(inspect(p).processCalls.size(), 1u);
}

TEST_F(Shortcuts, LeaveKeepsTheOutputTile)
{
    DataChannel::Tile* dataTile = out.tileAt(0);
    auto p = run(IRect(0, 0, 64, 64), in1, in2, Classify_Leave, true);
    EXPECT_TRUE(inspect(p).processCalls.empty());
    // An unchanged pointer shows that the tile was neither replaced nor copied for writing. The
    // same is checked below for a uniform tile, which would have to be turned into data before a
    // write.
    EXPECT_EQ(out.tileAt(0), dataTile);

    const uint8_t v = 42;
    fillRect(out, IRect(64, 0, 128, 64), &v);
    DataChannel::Tile* uniformTile = out.tileAt(1);
    p = run(IRect(64, 0, 128, 64), in1, in2, Classify_Leave, true);
    EXPECT_TRUE(inspect(p).processCalls.empty());
    EXPECT_EQ(out.tileAt(1), uniformTile);
}

TEST_F(Shortcuts, CopyOfADataInputOfTheSameTypeSharesItsTile)
{
    auto p = run(IRect(0, 0, 64, 64), in1, in2, Classify_Input2, true);
    EXPECT_TRUE(inspect(p).processCalls.empty());
    // For a whole aligned tile of the same type the output takes over the input's tile itself. No
    // sample is moved, hence the comparison of tile pointers.
    EXPECT_EQ(out.tileAt(0), in2.tileAt(0));
}

TEST_F(Shortcuts, CopyOfAPartialBlockOrOtherTypeConvertsSamples)
{
    // Partial block of the same type: copied, not shared.
    const Model before(out);
    auto p = run(IRect(10, 10, 40, 40), in1, in2, Classify_Input2, true);
    EXPECT_TRUE(inspect(p).processCalls.empty());
    // Sharing would be wrong for a 30 x 30 part, because it would also bring in input 2's samples
    // around the block.
    EXPECT_NE(out.tileAt(0), in2.tileAt(0));
    const Model after(out), src(in2);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool in = x >= 10 && x < 40 && y >= 10 && y < 40;
            ASSERT_EQ(*after.at(x, y), in ? *src.at(x, y) : *before.at(x, y));
        }

    // A 16-bit input into the 8-bit output: converted samples.
    DataChannel wide(in2, ChannelType_UInt16);
    std::vector<uint16_t> ramp(128 * 64);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = uint16_t(i * 977);
    // The last argument is the row length in bytes: 128 samples of 2 bytes are 256, where the
    // 8-bit buffers above pass 128.
    setData(wide, IRect(0, 0, 128, 64), ramp.data(), 256);
    p = run(IRect(0, 0, 64, 64), in1, wide, Classify_Input2, true);
    const Model conv(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(*conv.at(x, y), u16ToU8(ramp[size_t(y) * 128 + size_t(x)]));
}

TEST_F(Shortcuts, CopyOfAUniformInputFillsWithItsConvertedValue)
{
    DataChannel f(ISize(128, 64), ChannelType_Float);
    const float half = 0.5f;
    fillRect(f, IRect(0, 0, 128, 64), &half);
    // Nothing forces a question here: one uniform input is enough for the driver to classify.
    // Input 2 alone determines the result, so its value is converted once and no block is
    // processed.
    auto p = run(IRect(0, 0, 128, 64), in1, f, Classify_Input2);
    EXPECT_TRUE(inspect(p).processCalls.empty());
    // 0.5 * 255 is 127.5, and adding a half before truncating gives 128.
    const uint8_t want = floatToU8Scalar(0.5f); // 128
    EXPECT_EQ(out.tileAt(0), ChannelModel::cachedTile(1, &want));
    EXPECT_EQ(out.tileAt(1), ChannelModel::cachedTile(1, &want));
}

TEST_F(Shortcuts, InPlaceCopyOfInputOneLeavesTheTileAlone)
{
    const uint8_t v = 3;
    fillRect(in2, IRect(0, 0, 128, 64), &v);
    // Share the output's data tile with another channel: unsharing it would
    // show as a new tile pointer.
    DataChannel snapshot(out);
    DataChannel::Tile* tile = out.tileAt(0);
    ASSERT_EQ(snapshot.tileAt(0), tile);
    auto p = run(IRect(0, 0, 64, 64), out, in2, Classify_Input1);
    EXPECT_TRUE(inspect(p).processCalls.empty());
    // Input 1 is a data tile and so null, while the uniform input 2 brings the question about.
    // Copying input 1 onto itself is no work, so the shared tile must not be unshared for it.
    EXPECT_EQ(inspect(p).classifyArgs, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(out.tileAt(0), tile);
}

TEST_F(Shortcuts, InPlaceInputIsNotTrustedAsUniformAfterAWrite)
{
    // Output = input 1, uniform; input 2 unaligned so the tile is cut into
    // two blocks. The first block's write makes the tile hold data, so the
    // second block must not be classified from the stale uniform answer.
    const uint8_t v = 50;
    fillRect(out, IRect(0, 0, 128, 64), &v);
    DataChannel b(ISize(200, 64), ChannelType_UInt8);
    const uint8_t bv = 1;
    fillRect(b, IRect(0, 0, 200, 64), &bv);
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, 64, 64));
    auto p = createTestProc(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    // An offset of -10 makes output x = 54 read input 2 at x = 64, its next tile. The tile is
    // therefore cut into blocks 54 and 10 samples wide, both from uniform tiles of input 2.
    applyProcessing2(*p, target, {&out, {0, 0}}, {&b, {-10, 0}});
    // In the second question input 1 is null, since the first block already wrote 50 * 3 + 1 * 5 +
    // 1 = 156 into the tile. Still treating it as uniform could give one value for samples that
    // now differ.
    EXPECT_EQ(inspect(p).classifyArgs, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
    const Model after(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(*after.at(x, y), mix<uint8_t>(v, bv));
}

TEST_F(Shortcuts, CopyFromTheOutputItselfAtAnOffsetReadsTheOldSamples)
{
    // Output (x, y) = old output (x - 1, y - 1): source and destination
    // overlap inside one tile; a plain row-by-row copy would smear row 0
    // downwards.
    const Model before(out);
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(1, 1, 40, 10));
    auto p = createTestProc(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    inspect(p).forcedCode = Classify_Input2;
    inspect(p).always = true;
    // Input 1 takes no part in the result because the forced code selects input 2, which is the
    // output shifted by one sample in both directions.
    applyProcessing2(*p, target, {&in1, {0, 0}}, {&out, {1, 1}});
    const Model after(out);
    for (int y = 1; y < 10; ++y)
        for (int x = 1; x < 40; ++x)
            ASSERT_EQ(*after.at(x, y), *before.at(x - 1, y - 1)) << x << "," << y;
}

// ---------------------------------------------------------------------------
// Clipping and fill

struct Clipping : ::testing::Test {
    DataChannel out{ISize(128, 128), ChannelType_Float};
    DataChannel a{ISize(128, 128), ChannelType_Float};
    DataChannel b{ISize(64, 64), ChannelType_Float};
    // Equals 1024/4096, while the mix of the inputs 0.5 and 0.75 is 1025/4096: 2048 * 3 + 3072 * 5
    // + 1 = 21505, of which the low 12 bits are 1025. The two differ by one step, so the tests
    // compare exactly.
    const float old = 0.25f;

    Clipping()
    {
        fillRect(out, IRect(0, 0, 128, 128), &old);
        const float va = 0.5f, vb = 0.75f;
        fillRect(a, IRect(0, 0, 128, 128), &va);
        fillRect(b, IRect(0, 0, 64, 64), &vb);
    }

    // Takes a new snapshot of the output at each call, so it shows the current state; the cost
    // does not matter for a few points.
    float at(int x, int y) { return load<float>(Model(out).at(x, y)); }
};

TEST_F(Clipping, HalfOutsideInputTwoFillsTheRestWhenAsked)
{
    for (bool fill : {true, false}) {
        // Puts back the old value over the whole output, because the first pass has mixed and
        // filled it. Without this the pass without fill would find 1.0 at x = 70.
        fillRect(out, IRect(0, 0, 128, 128), &old);
        sProcessingTarget target;
        target.channel = &out;
        // Input 2 ends at x = 64, so columns 32 to 63 are mixed and columns 64 to 95 are left to
        // the fill. The three points checked below lie in the mixed part, in the uncovered part
        // and outside the region.
        target.region.add(IRect(32, 0, 96, 64));
        target.fillOutside = fill;
        target.fillValue = 255;
        auto p = createTestProc(ChannelType_Float, ChannelType_Float, ChannelType_Float);
        applyProcessing2(*p, target, {&a, {0, 0}}, {&b, {0, 0}});
        EXPECT_EQ(at(40, 10), mix<float>(0.5f, 0.75f));
        EXPECT_EQ(at(70, 10), fill ? 1.0f : old);
        EXPECT_EQ(at(100, 10), old); // outside the region
    }
}

TEST_F(Clipping, RegionOutsideAnInputWritesNothingAndLeavesProgressAlone)
{
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(70, 70, 120, 120));
    target.fillOutside = true;
    target.fillValue = 255;
    ProgressData progress(true);
    // A marker value. When no point is covered by both inputs, the driver returns before it sets
    // up the progress object, so the marker must survive. Asking for a fill makes no difference.
    progress.total = 123;
    auto p = createTestProc(ChannelType_Float, ChannelType_Float, ChannelType_Float);
    const Model before(out);
    applyProcessing2(*p, target, {&a, {0, 0}}, {&b, {0, 0}}, &progress);
    EXPECT_EQ(progress.total.load(), 123);
    EXPECT_TRUE(sameModel(Model(out), before));
}

TEST_F(Clipping, RegionInsideEverythingIsNotFilled)
{
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, 10, 10));
    target.region.add(IRect(20, 20, 30, 30));
    target.fillOutside = true;
    target.fillValue = 0;
    auto p = createTestProc(ChannelType_Float, ChannelType_Float, ChannelType_Float);
    applyProcessing2(*p, target, {&a, {0, 0}}, {&b, {0, 0}});
    // The point (15, 15) lies inside the bounds of the region but in neither rectangle. A fill
    // worked out from the bounds would turn it into 0, so this pins the fill to the rectangles
    // themselves.
    EXPECT_EQ(at(15, 15), old);
    EXPECT_EQ(at(5, 5), mix<float>(0.5f, 0.75f));
}

// ---------------------------------------------------------------------------
// Cancel

TEST(Driver2Cancel, CancelStopsBetweenTilesAndSkipsTheFill)
{
    DataChannel out(ISize(256, 64), ChannelType_UInt8);
    DataChannel a(ISize(256, 64), ChannelType_UInt8);
    // Half as wide as the output, so two of the four output tiles are covered. The other two are
    // there for the fill, which a cancelled run must leave out.
    DataChannel b(ISize(128, 64), ChannelType_UInt8);
    const uint8_t va = 10, vb = 20;
    fillRect(a, IRect(0, 0, 256, 64), &va);
    fillRect(b, IRect(0, 0, 128, 64), &vb);
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, 256, 64));
    target.fillOutside = true;
    target.fillValue = 99;
    CancelAfter progress(1);
    auto p = createTestProc(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    applyProcessing2(*p, target, {&a, {0, 0}}, {&b, {0, 0}}, &progress);
    // The total counts the two covered tiles; the part meant for the fill is not included. The
    // cancel takes effect between tiles, so the first one is complete and the second was not
    // begun.
    EXPECT_EQ(progress.total.load(), 2);
    EXPECT_EQ(progress.done.load(), 1);
    const Model f(out);
    EXPECT_EQ(*f.at(0, 0), mix<uint8_t>(va, vb)); // first tile finished
    EXPECT_EQ(*f.at(64, 0), 0);                   // second tile untouched
    EXPECT_EQ(*f.at(200, 0), 0);                  // no fill
}

TEST(Driver2Cancel, CancelledBeforeTheCallChecksNothingAndWritesNothing)
{
    DataChannel out(ISize(64, 64), ChannelType_UInt8);
    DataChannel a(ISize(64, 64), ChannelType_UInt8);
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, 64, 64));
    ProgressData progress(true);
    // Set before the call, so the driver must return ahead of everything else. The total still
    // being 0 shows that not even the count of the tiles took place.
    progress.cancel = true;
    // Built for a 16-bit output: a type check would be fatal.
    auto p = createTestProc(ChannelType_UInt16, ChannelType_UInt8, ChannelType_UInt8);
    applyProcessing2(*p, target, {&a, {0, 0}}, {&a, {0, 0}}, &progress);
    EXPECT_TRUE(inspect(p).processCalls.empty());
    EXPECT_EQ(progress.total.load(), 0);
}

// ---------------------------------------------------------------------------
// Type checks

TEST(Driver2Death, MismatchedTypeIsFatal)
{
    // In this style the child process starts the test program again and runs up to the death
    // statement, instead of carrying on from a fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataChannel out(ISize(64, 64), ChannelType_UInt8);
    DataChannel a(ISize(64, 64), ChannelType_UInt8);
    DataChannel w(ISize(64, 64), ChannelType_UInt16);
    auto run = [&](ChannelType t0, ChannelType t1, ChannelType t2, const DataChannel& in1, bool emptyRegion) {
        sProcessingTarget target;
        target.channel = &out;
        if (!emptyRegion)
            target.region.add(IRect(0, 0, 8, 8));
        auto p = createTestProc(t0, t1, t2);
        applyProcessing2(*p, target, {&in1, {0, 0}}, {&a, {0, 0}});
    };
    // Argument 0 is the output and argument 1 the first input. The numbers are the type codes, -1
    // for the 8-bit channel and -2 for the 16-bit processor; the parentheses are escaped because
    // the text is a regular expression.
    EXPECT_DEATH(run(ChannelType_UInt16, ChannelType_UInt8, ChannelType_UInt8, a, false),
                 "Different type of argument0 \\( DataChannel: -1, Function: -2 \\)");
    // The output is checked even for an empty region.
    EXPECT_DEATH(run(ChannelType_UInt16, ChannelType_UInt8, ChannelType_UInt8, a, true),
                 "Different type of argument0");
    EXPECT_DEATH(run(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, w, false),
                 "Different type of argument1 \\( DataChannel: -2, Function: -1 \\)");
    // The inputs are not checked for an empty region.
    run(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8, w, true);
}

// ---------------------------------------------------------------------------
// Processor base and factory tables

TEST(Factory, UnsupportedCodesGiveNullAndTheCriticalMessage)
{
    struct Case {
        ChannelType out, in1, in2;
        const char* text;
    };
    // The unsupported code moves from the output to input 1 and then to input 2, so each position
    // is tested by itself. The message prints the raw codes in that order, known or not.
    const Case cases[] = {
        {ChannelType_Double, ChannelType_UInt8, ChannelType_UInt8, "( -4, -1, -1 ) unsupported parameters type\n"},
        {ChannelType_UInt8, ChannelType(0), ChannelType_Float, "( -1, 0, -3 ) unsupported parameters type\n"},
        {ChannelType_UInt16, ChannelType_UInt16, ChannelType(3), "( -2, -2, 3 ) unsupported parameters type\n"},
    };
    for (const Case& c : cases) {
        CriticalLog capture;
        const int live = TestProcBase::liveObjects;
        EXPECT_FALSE(createTestProc(c.out, c.in1, c.in2));
        // A refused combination must not have built a processor along the way, whether kept or
        // dropped.
        EXPECT_EQ(TestProcBase::liveObjects, live);
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts()[0], QString::fromLatin1(c.text));
        EXPECT_EQ(CriticalLog::categories()[0], QStringLiteral("lib.ds"));
    }

    // Silent when the category's critical messages are off.
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        CriticalLog capture;
        EXPECT_FALSE(createTestProc(ChannelType_Double, ChannelType_UInt8, ChannelType_UInt8));
        EXPECT_TRUE(CriticalLog::texts().isEmpty());
    }
    // Filter rules hold for the whole process, so a rule left in force would mute the category for
    // later tests that count its messages.
    QLoggingCategory::setFilterRules(QString());
}

TEST(Factory, EveryCombinationBuildsItsOwnInstantiation)
{
    for (ChannelType o : kTypes)
        for (ChannelType a : kTypes)
            for (ChannelType b : kTypes) {
                const int live = TestProcBase::liveObjects;
                BaseDataProcessing::ptr_t p = createTestProc(o, a, b);
                // A second processor of the same types must be an object of its own, since
                // parameter and invert are state of the processor; a shared one would let two
                // users change each other's settings.
                BaseDataProcessing::ptr_t q = createTestProc(o, a, b);
                ASSERT_TRUE(p && q);
                EXPECT_NE(p.get(), q.get());
                expectFactoryMade(p, o, a, b);
                EXPECT_EQ(p->parameter(), 0.0f);
                EXPECT_FALSE(p->invert());
                EXPECT_EQ(TestProcBase::liveObjects, live + 2);
                p.reset();
                q.reset();
                EXPECT_EQ(TestProcBase::liveObjects, live);
            }
}

TEST(Processor, BaseDefaults)
{
    auto p = createTestProc(ChannelType_UInt8, ChannelType_UInt8, ChannelType_UInt8);
    BaseDataProcessing& base = *p;
    // Its address merely stands for "this input is uniform"; the base looks at whether the
    // pointers are null and not at the value. All set gives -1, a null in the tested positions
    // gives 0.
    int x = 0;
    EXPECT_FALSE(base.alwaysClassify());
    EXPECT_EQ(base.classify1(&x), -1);
    EXPECT_EQ(base.classify1(nullptr), 0);
    // The qualified call reaches the base version directly. An unqualified one would go through
    // the override in TestProc, which also records the call.
    EXPECT_EQ(base.BaseDataProcessing::classify2(&x, &x), -1);
    EXPECT_EQ(base.BaseDataProcessing::classify2(&x, nullptr), 0);
    EXPECT_EQ(base.classify3(&x, &x, &x), -1);
    EXPECT_EQ(base.classify3(&x, nullptr, &x), 0);
    EXPECT_EQ(base.classify4(&x, &x, &x, &x), -1);
    EXPECT_EQ(base.classify4(&x, &x, &x, nullptr), 0);
    EXPECT_EQ(base.classify5(&x, &x, &x, &x, &x), -1);
    EXPECT_EQ(base.classify5(nullptr, &x, &x, &x, &x), 0);
    base.setParameter(0.75f);
    EXPECT_EQ(base.parameter(), 0.75f);
}

// ---------------------------------------------------------------------------
// Shared sample conversions agree with convertSamples' scalar form

TEST(ProcessingSamples, ScalarHelpersMatchConvertSamples)
{
    // Chosen for the edges of the conversion: signed zeros, exact halves between two output steps,
    // values just outside the range, huge values, NaN and infinity. The random values added below
    // spread a little past both ends of 0 to 1.
    std::vector<float> values = {0.0f,    -0.0f,   1.0f,   0.5f,    1.5f / 255.0f, 2.5f / 255.0f, -1.0f / 255.0f,
                                 2.0f,    -2.0f,   1e10f,  -1e10f,  std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), 0.5f / 65535.0f, 65535.5f / 65535.0f};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-0.2f, 1.2f);
    for (int i = 0; i < 2000; ++i)
        values.push_back(d(rng));
    for (float v : values) {
        uint8_t b8 = 0;
        uint16_t b16 = 0;
        convertSamples(&b8, &v, ChannelType_UInt8, ChannelType_Float, 1);
        convertSamples(&b16, &v, ChannelType_UInt16, ChannelType_Float, 1);
        EXPECT_EQ(floatToU8Scalar(v), b8) << v;
        EXPECT_EQ(floatToU16Scalar(v), b16) << v;
    }
    EXPECT_EQ(floatToU8Scalar(std::numeric_limits<float>::quiet_NaN()), 0); // NaN saturates to 0
    EXPECT_EQ(floatToU8Scalar(-1.0f / 255.0f), 0);                         // below 0 saturates to 0
    EXPECT_EQ(floatToU8Scalar(2.0f), 255);                                   // above 1 saturates to full scale
    // Covers every 16-bit value, so nothing between sample points can differ. The 8-bit helpers
    // are checked in the same loop while i is below 256.
    for (int i = 0; i < 65536; ++i) {
        const uint16_t v16 = uint16_t(i);
        uint8_t o8 = 0;
        float f = 0;
        convertSamples(&o8, &v16, ChannelType_UInt8, ChannelType_UInt16, 1);
        convertSamples(&f, &v16, ChannelType_Float, ChannelType_UInt16, 1);
        ASSERT_EQ(u16ToU8(v16), o8);
        const float g = u16ToFloat(v16);
        // Compares the bits and not the values, so even a difference in the last place fails.
        ASSERT_EQ(std::memcmp(&f, &g, 4), 0);
        if (i < 256) {
            const uint8_t v8 = uint8_t(i);
            uint16_t o16 = 0;
            convertSamples(&o16, &v8, ChannelType_UInt16, ChannelType_UInt8, 1);
            convertSamples(&f, &v8, ChannelType_Float, ChannelType_UInt8, 1);
            ASSERT_EQ(u8ToU16(v8), o16);
            ASSERT_EQ(convertSampleScalar<float>(v8), f);
        }
    }
    EXPECT_EQ(mulU8(255, 255), 255);
    EXPECT_EQ(mulU8(128, 255), 128);
    EXPECT_EQ(mulU16(65535, 65535), 65535);
    EXPECT_EQ(mulU16(1, 32768), 1);
}

// Every float-to-integer helper saturates: NaN and values below 0 give 0,
// values above full scale (infinity too) give full scale.
TEST(ProcessingSamples, FloatToIntegerSaturates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        uint8_t u8;
        uint16_t u16;
    };
    // The clamp has to come before the cast. For example 1.00001 * 65535 is about 65535.66, and
    // with a half added it passes 65536, which a 16-bit sample cannot hold.
    const Case cases[] = {
        {1.002f, 255, 65535},   {-0.01f, 0, 0}, {1.00001f, 255, 65535}, {2.0f, 255, 65535}, {inf, 255, 65535},
        {-inf, 0, 0},           {nan, 0, 0},    {-nan, 0, 0},           {1e30f, 255, 65535}, {-1e30f, 0, 0},
        {-0.0f, 0, 0},          {1.0f, 255, 65535},
        // Just above full scale: the nearest forms would round 255.5 and
        // 65535.5 up past the top without the clamp.
        {float(255.5 / 255), 255, 65535}, {float(65535.5 / 65535), 255, 65535},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floatToU8Scalar(c.x), c.u8) << c.x;
        EXPECT_EQ(floatToU16Scalar(c.x), c.u16) << c.x;
        EXPECT_EQ(floatToU8Nearest(c.x), c.u8) << c.x;
        EXPECT_EQ(floatToU16Nearest(c.x), c.u16) << c.x;
        EXPECT_EQ(convertSampleScalar<uint8_t>(c.x), c.u8) << c.x;
        EXPECT_EQ(convertSampleScalar<uint16_t>(c.x), c.u16) << c.x;
    }
}

// Inside 0 ... 1 the clamp changes nothing: the scalar forms give the plain
// half-up rule (x * max + 0.5 truncated), the nearest forms round to nearest
// with ties to even, over a dense walk through every binade of [0, 1].
TEST(ProcessingSamples, InRangeResultsFollowTheUnclampedRules)
{
    const uint32_t oneBits = std::bit_cast<uint32_t>(1.0f);
    // The bit patterns of non-negative floats rise with their values, so counting them up walks
    // from 0 to 1 through every exponent. The step is 4099 patterns, then 1 near the end, so that
    // the walk lands exactly on 1.0 and does not jump over it.
    for (uint32_t bits = 0; bits <= oneBits; bits += (bits < oneBits - 4099 ? 4099 : 1)) {
        const float x = std::bit_cast<float>(bits);
        const float p8 = x * 255.0f, p16 = x * 65535.0f;
        ASSERT_EQ(floatToU8Scalar(x), uint8_t(p8 + 0.5f)) << x;
        ASSERT_EQ(floatToU16Scalar(x), uint16_t(p16 + 0.5f)) << x;
        // Under the default rounding mode nearbyintf rounds to the nearest integer and exact
        // halves to the even one, which is the rule the nearest helpers must follow.
        ASSERT_EQ(floatToU8Nearest(x), uint8_t(std::nearbyintf(p8))) << x;
        ASSERT_EQ(floatToU16Nearest(x), uint16_t(std::nearbyintf(p16))) << x;
    }
    // The two rules differ at exact halves only.
    EXPECT_EQ(floatToU8Scalar(float(2.5 / 255)), 3);
    EXPECT_EQ(floatToU8Nearest(float(2.5 / 255)), 2);
}

// ---------------------------------------------------------------------------
// Region helpers

TEST(RegionHelpers, SubtractRect)
{
    // Four is the most that can remain: a band above, a piece on the left, one on the right and a
    // band below.
    IRect out[4];
    EXPECT_EQ(subtractRect(IRect(0, 0, 10, 10), IRect(0, 0, 10, 10), out), 0);
    EXPECT_EQ(subtractRect(IRect(0, 0, 0, 10), IRect(0, 0, 10, 10), out), 0);
    // An empty rectangle in either place gives 0 pieces. A count of 0 alone therefore does not
    // tell the caller that the first rectangle was covered.
    EXPECT_EQ(subtractRect(IRect(0, 0, 10, 10), IRect(5, 5, 5, 8), out), 0);
    ASSERT_EQ(subtractRect(IRect(0, 0, 10, 10), IRect(20, 0, 30, 10), out), 1);
    EXPECT_EQ(out[0], IRect(0, 0, 10, 10));
    // Right and bottom edges are exclusive, so rectangles that meet at x = 10 have no point in
    // common and the first comes back whole.
    ASSERT_EQ(subtractRect(IRect(0, 0, 10, 10), IRect(10, 0, 20, 10), out), 1); // touching only
    ASSERT_EQ(subtractRect(IRect(0, 0, 64, 64), IRect(24, 24, 40, 40), out), 4);
    // The order is fixed: the band above at full width, the left and right pieces limited to the
    // rows of the hole, then the band below. The pieces do not overlap and together make up the
    // rest.
    EXPECT_EQ(out[0], IRect(0, 0, 64, 24));
    EXPECT_EQ(out[1], IRect(0, 24, 24, 40));
    EXPECT_EQ(out[2], IRect(40, 24, 64, 40));
    EXPECT_EQ(out[3], IRect(0, 40, 64, 64));
    // The second rectangle sticks out on the left, on the right and below, so those pieces would
    // be empty and are left out. What remains is the top 30 rows.
    ASSERT_EQ(subtractRect(IRect(0, 0, 64, 64), IRect(-5, 30, 70, 80), out), 1);
    EXPECT_EQ(out[0], IRect(0, 0, 64, 30));
}

TEST(RegionHelpers, SplitGivesTheCellsOfAllInputTileGrids)
{
    // Input 1 cut at x = 10, input 2 at x = 30 and y = 20, inside [0, 64)^2.
    const IRect clip(0, 0, 200, 200);
    // A delta is added to an output point to get the input point, the reverse of an offset. Input
    // 2 reaches its tile edge 64 at x = 64 - 34 = 30 and y = 64 - 44 = 20; input 1 reaches its
    // edge 0 at x = 10.
    const IPoint delta[2] = {IPoint(-10, 0), IPoint(34, 44)};
    const IRect inputClip[2] = {clip.translated(delta[0]), clip.translated(delta[1])};
    // Each input can cut the tile at most once along each axis, so two inputs leave at most 3
    // columns and 3 rows.
    IRect out[9];
    int count = 0;
    splitBlockByInputTiles2(IRect(0, 0, 64, 64), out, count, clip, inputClip, delta);
    // Three columns from the cuts at 10 and 30, times two rows from the cut at 20. The cells are
    // expected row by row, left to right.
    ASSERT_EQ(count, 6);
    const std::vector<IRect> got(out, out + count);
    EXPECT_EQ(got, (std::vector<IRect>{IRect(0, 0, 10, 20), IRect(10, 0, 30, 20), IRect(30, 0, 64, 20),
                                       IRect(0, 20, 10, 64), IRect(10, 20, 30, 64), IRect(30, 20, 64, 64)}));
}

std::vector<IRect> rectsOf(const RectRegion& r)
{
    return r.rects();
}

TEST(RegionAdjust, Cases)
{
    RectRegion empty;
    empty.adjust(-5, -5, 5, 5);
    EXPECT_TRUE(empty.isEmpty());

    RectRegion one;
    one.add(IRect(10, 10, 20, 20));
    // Each number is added to its own edge: 10 - 3, 10 + 2, 20 + 4 and 20 - 1. Negative values for
    // left and top grow the region, negative values for right and bottom shrink it.
    one.adjust(-3, 2, 4, -1);
    EXPECT_EQ(rectsOf(one), (std::vector<IRect>{IRect(7, 12, 24, 19)}));
    EXPECT_FALSE(one.boundsDirty());
    EXPECT_EQ(one.cachedBounds(), IRect(7, 12, 24, 19));
    // The left edge would become 27, past the right edge at 24, so the rectangle is dropped and
    // not kept with a negative width.
    one.adjust(20, 0, 0, 0); // moved past its own right edge
    EXPECT_TRUE(one.isEmpty());
    EXPECT_TRUE(one.bounds().isEmpty());

    // Inward on two rects: cut to the bounds shrunk by 2.
    RectRegion two;
    two.add(IRect(0, 0, 10, 10));
    two.add(IRect(20, 5, 40, 30));
    // The bounds (0, 0, 40, 30) shrink to (2, 2, 38, 28), and each rectangle is cut to them. Edges
    // inside the bounds stay: the first keeps its right edge at 10 and the second its left edge at
    // 20.
    two.adjust(2, 2, -2, -2);
    EXPECT_EQ(rectsOf(two), (std::vector<IRect>{IRect(2, 2, 10, 10), IRect(20, 5, 38, 28)}));
    EXPECT_EQ(two.bounds(), IRect(2, 2, 38, 28));

    // Outward: every rect widened by one to the left, merged where they meet.
    RectRegion row;
    row.add(IRect(0, 0, 10, 10));
    row.add(IRect(11, 0, 20, 10));
    // The gap at column 10 keeps the two apart at first, so the single rectangle found afterwards
    // must come from the merge in adjust.
    ASSERT_EQ(row.count(), 2);
    row.adjust(-1, 0, 0, 0);
    EXPECT_EQ(rectsOf(row), (std::vector<IRect>{IRect(-1, 0, 20, 10)}));
    // Growing several rectangles leaves the cached bounds to be worked out on the next call of
    // bounds, unlike the single rectangle above, whose cache is kept current.
    EXPECT_TRUE(row.boundsDirty());
    EXPECT_EQ(row.bounds(), IRect(-1, 0, 20, 10));

    // Mixed: the left edge moves in (clip), the right edge out (grow).
    RectRegion mixed;
    mixed.add(IRect(0, 0, 10, 10));
    mixed.add(IRect(0, 20, 30, 30));
    // Clipping moves the left edges to 5, the shrunken left bound, while 3 is added to each
    // rectangle's own right edge: 10 becomes 13 and 30 becomes 33.
    mixed.adjust(5, 0, 3, 0);
    EXPECT_EQ(rectsOf(mixed), (std::vector<IRect>{IRect(5, 0, 13, 10), IRect(5, 20, 33, 30)}));

    // Inward past everything leaves nothing.
    RectRegion gone;
    gone.add(IRect(0, 0, 10, 10));
    gone.add(IRect(20, 0, 30, 10));
    // The bounds run from 0 to 10 vertically. Moving the top to 6 and the bottom to 4 leaves no
    // rows, so both rectangles go.
    gone.adjust(0, 6, 0, -6);
    EXPECT_TRUE(gone.isEmpty());
}

} // namespace
