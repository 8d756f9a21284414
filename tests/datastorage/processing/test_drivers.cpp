// The tile drivers for one, three, four and five inputs. They share their body
// with the two-input driver; these tests check that every arity passes the
// right inputs in the right order and keeps the driver's rules: block order,
// progress, the uniform-tile shortcuts, the fill, cancel and the type checks.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/base/channel/SampleConvert.h"

#include "DataStorageTestSupport.h"
#include "processing/DriverTestRun.h"
#include "channel_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;
using ChannelModel::Model;
using ChannelModel::sameModel;

namespace {

constexpr ChannelType kTypes[3] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};

// ---------------------------------------------------------------------------
// A test processor of any arity: "pick". The last input selects, per sample,
// which input the output copies (converted to the output type):
//   out = convert(in[sel]),  sel = key(last input) mod N + 1.
// When the selecting input's tile is uniform the whole block copies one input,
// which the classify step reports as that input (or, when every input is
// uniform, sometimes as a uniform result). So every shortcut of the driver is
// a correct answer and the result can be checked against a flat reference.

// Integer key of a sample: the value itself, floats as k of k / 4096.
uint32_t keyOf(const void* p, ChannelType t)
{
    switch (t) {
    case ChannelType_UInt8: return *static_cast<const uint8_t*>(p);
    case ChannelType_UInt16: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    default: { float v; std::memcpy(&v, p, 4); return uint32_t(v * 4096.0f); }
    }
}

struct BlockCall {
    ISize size;
    int tile;
    uint32_t in1Key; // input 1's first sample of the block
    int done;        // progress when the call happened
};

class PickProc : public BaseDataProcessing {
public:
    PickProc(int n, ChannelType out, const ChannelType* in) : n_(n)
    {
        types_[0] = out;
        for (int k = 0; k < n; ++k)
            types_[k + 1] = in[k];
    }

    ChannelType getArgType(int index) const override
    {
        return index >= 0 && index <= n_ ? types_[index] : ChannelType(0);
    }
    bool alwaysClassify() const override { return always; }

    int classify1(const void* u1) override { return classify({u1}); }
    int classify3(const void* u1, const void* u2, const void* u3) override { return classify({u1, u2, u3}); }
    int classify4(const void* u1, const void* u2, const void* u3, const void* u4) override
    {
        return classify({u1, u2, u3, u4});
    }
    int classify5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5) override
    {
        return classify({u1, u2, u3, u4, u5});
    }

    void process1(void* o, const void* a, const ISize& s, int t) override { process(o, {a}, s, t); }
    void process3(void* o, const void* a, const void* b, const void* c, const ISize& s, int t) override
    {
        process(o, {a, b, c}, s, t);
    }
    void process4(void* o, const void* a, const void* b, const void* c, const void* d, const ISize& s,
                  int t) override
    {
        process(o, {a, b, c, d}, s, t);
    }
    void process5(void* o, const void* a, const void* b, const void* c, const void* d, const void* e,
                  const ISize& s, int t) override
    {
        process(o, {a, b, c, d, e}, s, t);
    }

    int selectorOf(const void* lastInput) const { return int(keyOf(lastInput, types_[n_]) % unsigned(n_)) + 1; }

    // Instrumentation and steering.
    bool always = false;
    int forcedCode = INT_MIN; // INT_MIN: the pick rule above
    BaseProgressData* progress = nullptr;
    std::vector<BlockCall> calls;
    std::vector<std::vector<bool>> classifyArgs;
    int badBlocks = 0;

private:
    int classify(std::initializer_list<const void*> list)
    {
        std::vector<const void*> u(list);
        std::vector<bool> set;
        bool all = true;
        for (const void* p : u) {
            set.push_back(p != nullptr);
            all = all && p;
        }
        classifyArgs.push_back(set);
        if (forcedCode != INT_MIN)
            return forcedCode;
        if (!u.back())
            return Classify_Process;
        if (all && (++classifyCount_ & 1))
            return Classify_Uniform;
        return selectorOf(u.back());
    }

    void process(void* out, std::initializer_list<const void*> list, const ISize& size, int tile)
    {
        std::vector<const void*> in(list);
        calls.push_back({size, tile, keyOf(in[0], types_[1]), progress ? progress->done.load() : -1});
        const bool normal = size.width >= 1 && size.width <= 64 && size.height >= 1 && size.height <= 64;
        const bool fullRows = size.height == 1 && size.width > 64 && size.width % 64 == 0 && size.width <= 4096;
        if (!normal && !fullRows) {
            ++badBlocks;
            return;
        }
        const int oes = elementSizeOf(types_[0]);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const size_t at = size_t(y) * 64 + size_t(x);
                const auto* sel = static_cast<const uint8_t*>(in[size_t(n_ - 1)]) + at * elementSizeOf(types_[n_]);
                const int k = selectorOf(sel);
                const auto* src = static_cast<const uint8_t*>(in[size_t(k - 1)]) + at * elementSizeOf(types_[k]);
                convertSamples(static_cast<uint8_t*>(out) + at * size_t(oes), src, types_[0], types_[k], 1);
            }
    }

    int n_;
    ChannelType types_[6] = {};
    int classifyCount_ = 0;
};

BaseDataProcessing::ptr_t makePick(int n, ChannelType out, const std::vector<ChannelType>& in)
{
    return BaseDataProcessing::ptr_t(new PickProc(n, out, in.data()));
}

PickProc& inspect(const BaseDataProcessing::ptr_t& p)
{
    return *static_cast<PickProc*>(p.get());
}

using DriverTest::run;

// ---------------------------------------------------------------------------
// Channels and the flat reference

// A random sample as raw bytes. Floats are k / 4096 without k = 2048: 0.5
// lies halfway between two integers on both integer scales, where a block
// conversion may round otherwise than the one-sample conversion.
void randomSample(std::mt19937& rng, ChannelType type, uint8_t* out)
{
    const uint32_t r = rng();
    switch (type) {
    case ChannelType_UInt8: out[0] = uint8_t(r); break;
    case ChannelType_UInt16: { const uint16_t v = uint16_t(r); std::memcpy(out, &v, 2); break; }
    default: {
        uint32_t k = r & 0xfffu;
        if (k == 2048)
            k = 2049;
        const float v = float(k) / 4096.0f;
        std::memcpy(out, &v, 4);
        break;
    }
    }
}

// Random content with about a third of the tiles uniform.
DataChannel makeChannel(std::mt19937& rng, ISize size, ChannelType type)
{
    return randomTiledChannel(rng, size, type, randomSample);
}

// What the driver must leave: every region point covered by the output and
// all inputs gets the pick of the inputs read before the run; with
// fillOutside the other region points inside the output get the fill value,
// unless nothing at all is covered.
Model reference(const Model& out0, const std::vector<Model>& in, const std::vector<IPoint>& off,
                const sProcessingTarget& target, const PickProc& p)
{
    Model out = out0;
    const int n = int(in.size());
    bool anyCovered = false;
    std::vector<std::pair<int, int>> uncovered;
    for (const IRect& r : target.region)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                if (!out.inside(x, y))
                    continue;
                bool cov = true;
                for (int k = 0; k < n; ++k)
                    cov = cov && in[size_t(k)].inside(x - off[size_t(k)].x, y - off[size_t(k)].y);
                if (!cov) {
                    uncovered.emplace_back(x, y);
                    continue;
                }
                anyCovered = true;
                const Model& last = in[size_t(n - 1)];
                const int k = p.selectorOf(last.at(x - off[size_t(n - 1)].x, y - off[size_t(n - 1)].y)) - 1;
                const Model& src = in[size_t(k)];
                convertSamples(out.at(x, y), src.at(x - off[size_t(k)].x, y - off[size_t(k)].y), out.type, src.type,
                               1);
            }
    if (target.fillOutside && anyCovered) {
        uint8_t v[8] = {};
        convertSamples(v, &target.fillValue, out.type, ChannelType_UInt8, 1);
        for (auto [x, y] : uncovered)
            std::memcpy(out.at(x, y), v, size_t(out.es));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Every arity against the flat reference

class DriverArity : public ::testing::TestWithParam<int> {};

TEST_P(DriverArity, RandomRegionsOffsetsAndTypesMatchReference)
{
    const int n = GetParam();
    std::mt19937 rng(4711u + unsigned(n));
    int inPlaceRuns = 0;
    for (int iter = 0; iter < 150; ++iter) {
        SCOPED_TRACE(iter);
        const ChannelType tOut = kTypes[rng() % 3];
        DataChannel out = makeChannel(rng, ISize(40 + int(rng() % 170), 40 + int(rng() % 170)), tOut);

        // Own input channels; sometimes one input is the output itself at
        // offset 0 (an in-place run).
        std::vector<DataChannel> own;
        own.reserve(size_t(n));
        std::vector<ChannelType> types;
        for (int k = 0; k < n; ++k) {
            types.push_back(kTypes[rng() % 3]);
            own.push_back(makeChannel(rng, ISize(30 + int(rng() % 190), 30 + int(rng() % 190)), types.back()));
        }
        int inPlace = -1;
        if (rng() % 4 == 0) {
            inPlace = int(rng() % unsigned(n));
            types[size_t(inPlace)] = tOut;
            ++inPlaceRuns;
        }
        std::vector<sProcessingSource> sources;
        std::vector<IPoint> offsets;
        for (int k = 0; k < n; ++k) {
            const bool self = k == inPlace;
            sources.push_back({self ? &out : &own[size_t(k)], self ? IPoint(0, 0) : randomOffset(rng)});
            offsets.push_back(sources.back().offset);
        }

        sProcessingTarget target;
        target.channel = &out;
        const int rects = 1 + int(rng() % 3);
        for (int i = 0; i < rects; ++i)
            target.region.add(randomRect(rng, -40, 240));
        target.fillOutside = rng() % 2 == 0;
        target.fillValue = uint8_t(rng());

        auto p = makePick(n, tOut, types);
        inspect(p).always = rng() % 4 == 0;
        std::vector<Model> flats;
        for (const sProcessingSource& s : sources)
            flats.emplace_back(*s.channel);
        const Model want = reference(Model(out), flats, offsets, target, inspect(p));

        run(*p, target, sources);

        EXPECT_EQ(inspect(p).badBlocks, 0);
        ASSERT_TRUE(sameModel(Model(out), want));
        for (int k = 0; k < n; ++k) {
            if (k != inPlace) {
                EXPECT_TRUE(sameModel(Model(own[size_t(k)]), flats[size_t(k)])) << "input " << k + 1 << " changed";
            }
        }
    }
    EXPECT_GT(inPlaceRuns, 15);
}

// The pointers each arity hands to classify: one per input, set exactly for
// the uniform ones, in input order.
TEST_P(DriverArity, ClassifyGetsOnePointerPerInputInOrder)
{
    const int n = GetParam();
    for (int uniformInput = 0; uniformInput < n; ++uniformInput) {
        DataChannel out(ISize(64, 64), ChannelType_UInt8);
        std::mt19937 rng(3);
        std::vector<DataChannel> in;
        std::vector<sProcessingSource> sources;
        in.reserve(size_t(n));
        for (int k = 0; k < n; ++k) {
            in.push_back(makeChannel(rng, ISize(64, 64), ChannelType_UInt8));
            const uint8_t v = uint8_t(10 + k);
            if (k == uniformInput)
                fillRect(in.back(), IRect(0, 0, 64, 64), &v);
            else
                ASSERT_FALSE(in.back().isTileUniform(0)); // random data
        }
        for (int k = 0; k < n; ++k)
            sources.push_back({&in[size_t(k)], IPoint(0, 0)});
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, 64, 64));
        auto p = makePick(n, ChannelType_UInt8, std::vector<ChannelType>(size_t(n), ChannelType_UInt8));
        inspect(p).forcedCode = Classify_Process;
        run(*p, target, sources);
        std::vector<bool> want(size_t(n), false);
        want[size_t(uniformInput)] = true;
        ASSERT_EQ(inspect(p).classifyArgs.size(), 1u);
        EXPECT_EQ(inspect(p).classifyArgs[0], want);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DriverArity, ::testing::Values(1, 3, 4, 5),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

// ---------------------------------------------------------------------------
// Block order and progress

// Input 1 holds its own coordinates ((y << 8) | x, 16-bit), so the first
// sample a process call gets tells where its block starts.
DataChannel coordinateChannel()
{
    DataChannel ch(ISize(256, 256), ChannelType_UInt16);
    std::vector<uint16_t> buf(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            buf[size_t(y) * 256 + size_t(x)] = uint16_t((y << 8) | x);
    setData(ch, IRect(0, 0, 256, 256), buf.data(), 512);
    return ch;
}

struct Block {
    int x, y;
    ISize size;
    int tile;
    int done;
    bool operator==(const Block&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Block& p)
{
    return os << "{" << p.x << ", " << p.y << ", " << p.size.width << "x" << p.size.height << ", tile " << p.tile
              << ", done " << p.done << "}";
}

// Runs a pick processor over 16-bit channels: input 1 the coordinates at
// offsets[0], the others of varying data at theirs. Returns the blocks in
// call order, positioned in output coordinates.
std::vector<Block> blocks(const std::vector<IPoint>& offsets, const std::vector<IRect>& rects,
                          ProgressData* progress = nullptr)
{
    const int n = int(offsets.size());
    DataChannel out(ISize(256, 256), ChannelType_UInt16);
    const DataChannel coords = coordinateChannel();
    std::vector<sProcessingSource> sources;
    for (int k = 0; k < n; ++k)
        sources.push_back({&coords, offsets[size_t(k)]});
    sProcessingTarget target;
    target.channel = &out;
    for (const IRect& r : rects)
        target.region.add(r);
    auto p = makePick(n, ChannelType_UInt16, std::vector<ChannelType>(size_t(n), ChannelType_UInt16));
    inspect(p).progress = progress;
    run(*p, target, sources, progress);
    EXPECT_TRUE(inspect(p).classifyArgs.empty());
    std::vector<Block> got;
    for (const BlockCall& c : inspect(p).calls)
        got.push_back({int(c.in1Key & 0xffu) + offsets[0].x, int(c.in1Key >> 8) + offsets[0].y, c.size, c.tile,
                       c.done});
    return got;
}

TEST(DriverBlocks, OrderOfTheCellsOfUnalignedInputs)
{
    struct Case {
        const char* name;
        std::vector<IPoint> offsets;
        IRect rect;
        std::vector<Block> want;
    };
    // Output tile (1, 1) spans [64, 128) in x and y; its number is 1 * 4 + 1.
    const Case cases[] = {
        {"one input at (10, 20)",
         {{10, 20}},
         IRect(64, 64, 128, 128),
         {{64, 64, {10, 20}, 5, -1}, {74, 64, {54, 20}, 5, -1}, {64, 84, {10, 44}, 5, -1}, {74, 84, {54, 44}, 5, -1}}},
        {"one input at (10, 0)", {{10, 0}}, IRect(64, 64, 128, 128), {{64, 64, {10, 64}, 5, -1}, {74, 64, {54, 64}, 5, -1}}},
        // Full-width cells reach the process step as one row.
        {"one input at (0, 20)",
         {{0, 20}},
         IRect(64, 64, 128, 128),
         {{64, 64, {64 * 20, 1}, 5, -1}, {64, 84, {64 * 44, 1}, 5, -1}}},
        // Three grids over one tile: columns cut at 74 and 94, rows at 69 and
        // 84; the cells come row by row.
        {"three inputs",
         {{0, 0}, {10, 20}, {30, 5}},
         IRect(64, 64, 128, 128),
         {{64, 64, {10, 5}, 5, -1},
          {74, 64, {20, 5}, 5, -1},
          {94, 64, {34, 5}, 5, -1},
          {64, 69, {10, 15}, 5, -1},
          {74, 69, {20, 15}, 5, -1},
          {94, 69, {34, 15}, 5, -1},
          {64, 84, {10, 44}, 5, -1},
          {74, 84, {20, 44}, 5, -1},
          {94, 84, {34, 44}, 5, -1}}},
        // Five inputs, two of them on the same lines as others: the cells
        // follow the distinct lines only.
        {"five inputs",
         {{0, 0}, {-64, 64}, {10, 0}, {10, -10}, {40, 54}},
         IRect(64, 64, 128, 128),
         {{64, 64, {10, 54}, 5, -1},
          {74, 64, {30, 54}, 5, -1},
          {104, 64, {24, 54}, 5, -1},
          {64, 118, {10, 10}, 5, -1},
          {74, 118, {30, 10}, 5, -1},
          {104, 118, {24, 10}, 5, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blocks(c.offsets, {c.rect}), c.want);
    }
}

TEST(DriverBlocks, TilesInRowOrderWithProgressPerTile)
{
    // One rectangle over 3 x 2 tiles, then a second one in tile 2 again:
    // total 6 + 1, one step after each tile visit.
    ProgressData progress(true);
    progress.done = 99;
    const std::vector<Block> want = {
        {5, 5, {59, 59}, 0, 0},    {64, 5, {64 * 59, 1}, 1, 1}, {128, 5, {2, 59}, 2, 2},
        {5, 64, {59, 6}, 4, 3},    {64, 64, {64 * 6, 1}, 5, 4}, {128, 64, {2, 6}, 6, 5},
        {140, 5, {10, 15}, 2, 6},
    };
    for (int n : {1, 3, 4, 5}) {
        SCOPED_TRACE(n);
        progress.done = 99;
        EXPECT_EQ(blocks(std::vector<IPoint>(size_t(n), IPoint(0, 0)), {IRect(5, 5, 130, 70), IRect(140, 5, 150, 20)},
                         &progress),
                  want);
        EXPECT_EQ(progress.total.load(), 7);
        EXPECT_EQ(progress.done.load(), 7);
    }
}

// ---------------------------------------------------------------------------
// Uniform tiles: shared fills, shared copies, conversions, in place, leave

struct Shortcuts : ::testing::TestWithParam<int> {
    int n = GetParam();
    DataChannel out{ISize(128, 64), ChannelType_UInt8};
    std::vector<DataChannel> in; // 8-bit data, except the last input: 16-bit

    Shortcuts()
    {
        std::mt19937 rng(11);
        in.reserve(size_t(n));
        for (int k = 0; k < n; ++k)
            in.push_back(makeChannel(rng, ISize(128, 64), k == n - 1 && n > 1 ? ChannelType_UInt16 : ChannelType_UInt8));
        std::vector<uint8_t> buf(128 * 64);
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] = uint8_t(i * 13 + 1);
        setData(out, IRect(0, 0, 128, 64), buf.data(), 128);
        for (auto& ch : in)
            for (int slot = 0; slot < ch.tileCount(); ++slot)
                if (ch.isTileUniform(slot)) {
                    // Varying data everywhere unless a test says otherwise.
                    const int es = ch.elementSize();
                    std::vector<uint8_t> d(size_t(64 * 64 * es));
                    for (size_t i = 0; i < d.size(); ++i)
                        d[i] = uint8_t(i * 7 + 3);
                    setData(ch, ch.tileRect(slot), d.data(), unsigned(64 * es));
                }
    }

    std::vector<ChannelType> types() const
    {
        std::vector<ChannelType> t;
        for (const auto& ch : in)
            t.push_back(ch.type());
        return t;
    }

    BaseDataProcessing::ptr_t go(const IRect& rect, int forced, DataChannel* selfAt = nullptr, int selfIndex = -1)
    {
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(rect);
        std::vector<sProcessingSource> sources;
        std::vector<ChannelType> t = types();
        for (int k = 0; k < n; ++k)
            sources.push_back({k == selfIndex ? selfAt : &in[size_t(k)], IPoint(0, 0)});
        if (selfIndex >= 0)
            t[size_t(selfIndex)] = selfAt->type();
        auto p = makePick(n, out.type(), t);
        inspect(p).forcedCode = forced;
        inspect(p).always = true;
        run(*p, target, sources);
        return p;
    }

    void fillAllInputs()
    {
        for (int k = 0; k < n; ++k) {
            const uint16_t v = uint16_t(k == n - 1 && n > 1 ? 0x1234 : 20 + k);
            fillRect(in[size_t(k)], IRect(0, 0, 128, 64), &v);
        }
    }
};

TEST_P(Shortcuts, UniformResultOnAWholeTileIsTheSharedTileOfOneSample)
{
    fillAllInputs();
    auto p = go(IRect(0, 0, 64, 64), Classify_Uniform);
    ASSERT_EQ(inspect(p).calls.size(), 1u);
    EXPECT_EQ(inspect(p).calls[0].size, ISize(1, 1));
    // The pick of the uniform values: the last input selects.
    uint8_t want = 0;
    const int k = inspect(p).selectorOf(Model(in[size_t(n - 1)]).at(0, 0)) - 1;
    convertSamples(&want, Model(in[size_t(k)]).at(0, 0), ChannelType_UInt8, in[size_t(k)].type(), 1);
    EXPECT_EQ(out.tileAt(0), ChannelModel::cachedTile(1, &want));
}

TEST_P(Shortcuts, UniformResultOnAPartialBlockFillsOnlyTheBlock)
{
    fillAllInputs();
    const Model before(out);
    auto p = go(IRect(70, 5, 100, 20), Classify_Uniform);
    ASSERT_EQ(inspect(p).calls.size(), 1u);
    const int k = inspect(p).selectorOf(Model(in[size_t(n - 1)]).at(0, 0)) - 1;
    uint8_t want = 0;
    convertSamples(&want, Model(in[size_t(k)]).at(0, 0), ChannelType_UInt8, in[size_t(k)].type(), 1);
    const Model after(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool inside = x >= 70 && x < 100 && y >= 5 && y < 20;
            ASSERT_EQ(*after.at(x, y), inside ? want : *before.at(x, y)) << x << "," << y;
        }
}

TEST_P(Shortcuts, CopyOfAWholeDataTileOfTheSameTypeSharesIt)
{
    auto p = go(IRect(0, 0, 64, 64), Classify_Input1);
    EXPECT_TRUE(inspect(p).calls.empty());
    EXPECT_EQ(out.tileAt(0), in[0].tileAt(0));
}

TEST_P(Shortcuts, CopyOfABlockOrOfAnotherTypeConvertsSamples)
{
    // A partial block of input 1: copied, not shared.
    const Model before(out);
    go(IRect(10, 10, 40, 40), Classify_Input1);
    EXPECT_NE(out.tileAt(0), in[0].tileAt(0));
    const Model src(in[0]);
    Model after(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x < 40 && y >= 10 && y < 40;
            ASSERT_EQ(*after.at(x, y), inside ? *src.at(x, y) : *before.at(x, y));
        }
    if (n == 1)
        return;
    // The 16-bit last input into the 8-bit output, whole tile: converted.
    go(IRect(64, 0, 128, 64), n);
    const Model wide(in[size_t(n - 1)]);
    after = Model(out);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x) {
            uint16_t v;
            std::memcpy(&v, wide.at(x, y), 2);
            ASSERT_EQ(*after.at(x, y), uint8_t((v + 127) / 257)) << x << "," << y;
        }
}

TEST_P(Shortcuts, CopyOfAUniformInputFillsItsValue)
{
    const uint8_t v = 77;
    fillRect(in[0], IRect(0, 0, 128, 64), &v);
    const Model before(out);
    go(IRect(0, 0, 64, 64), Classify_Input1);
    EXPECT_EQ(out.tileAt(0), ChannelModel::cachedTile(1, &v));
    go(IRect(64, 10, 80, 20), Classify_Input1);
    const Model after(out);
    EXPECT_EQ(*after.at(64, 10), 77);
    EXPECT_EQ(*after.at(79, 19), 77);
    EXPECT_EQ(*after.at(80, 19), *before.at(80, 19));
}

TEST_P(Shortcuts, CopyOfTheOutputItselfLeavesTheTileAlone)
{
    // A copy of the output shares its tiles: writing would unshare them.
    const DataChannel snapshot(out);
    DataChannel::Tile* t0 = out.tileAt(0);
    ASSERT_EQ(snapshot.tileAt(0), t0);
    auto p = go(IRect(0, 0, 64, 64), Classify_Input1, &out, 0);
    EXPECT_TRUE(inspect(p).calls.empty());
    EXPECT_EQ(out.tileAt(0), t0);
    go(IRect(3, 4, 30, 40), Classify_Input1, &out, 0);
    EXPECT_EQ(out.tileAt(0), t0);
}

TEST_P(Shortcuts, LeaveWritesNothing)
{
    const DataChannel snapshot(out);
    auto p = go(IRect(0, 0, 128, 64), Classify_Leave);
    EXPECT_TRUE(inspect(p).calls.empty());
    EXPECT_EQ(out.tileAt(0), snapshot.tileAt(0));
    EXPECT_EQ(out.tileAt(1), snapshot.tileAt(1));
}

INSTANTIATE_TEST_SUITE_P(Inputs, Shortcuts, ::testing::Values(1, 3, 4, 5),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

// ---------------------------------------------------------------------------
// Clipping, fill and cancel

class DriverEdges : public ::testing::TestWithParam<int> {};

TEST_P(DriverEdges, RegionOutsideOneInputWritesNothingAndDoesNotFill)
{
    const int n = GetParam();
    DataChannel out(ISize(128, 128), ChannelType_Float);
    const float old = 0.25f;
    fillRect(out, IRect(0, 0, 128, 128), &old);
    DataChannel big(ISize(128, 128), ChannelType_UInt8), small(ISize(64, 64), ChannelType_UInt8);
    std::vector<sProcessingSource> sources(size_t(n), sProcessingSource{&big, IPoint(0, 0)});
    sources[size_t(n - 1)] = {&small, IPoint(0, 0)};
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(70, 70, 120, 120));
    target.fillOutside = true;
    target.fillValue = 255;
    ProgressData progress(true);
    progress.total = 123;
    auto p = makePick(n, ChannelType_Float, std::vector<ChannelType>(size_t(n), ChannelType_UInt8));
    const DataChannel snapshot(out);
    run(*p, target, sources, &progress);
    EXPECT_TRUE(inspect(p).calls.empty());
    EXPECT_EQ(progress.total.load(), 123);
    for (int slot = 0; slot < out.tileCount(); ++slot)
        EXPECT_EQ(out.tileAt(slot), snapshot.tileAt(slot));

    // Half covered: the covered part is computed, the rest of the region
    // (inside the output) filled with the fill value converted to float.
    target.region = RectRegion();
    target.region.add(IRect(32, 0, 96, 64));
    run(*p, target, sources, &progress);
    const Model f(out);
    float v;
    std::memcpy(&v, f.at(40, 10), 4);
    EXPECT_EQ(v, 0.0f); // picked from zero-filled inputs
    std::memcpy(&v, f.at(70, 10), 4);
    EXPECT_EQ(v, 1.0f);
    std::memcpy(&v, f.at(100, 10), 4);
    EXPECT_EQ(v, old);
}

TEST_P(DriverEdges, CancelStopsAfterTheCurrentTileWithoutFill)
{
    const int n = GetParam();
    DataChannel out(ISize(256, 64), ChannelType_UInt8);
    DataChannel a(ISize(256, 64), ChannelType_UInt8), b(ISize(128, 64), ChannelType_UInt8);
    const uint8_t va = 10, vb = 20;
    fillRect(a, IRect(0, 0, 256, 64), &va);
    fillRect(b, IRect(0, 0, 128, 64), &vb);
    std::vector<sProcessingSource> sources(size_t(n), sProcessingSource{&a, IPoint(0, 0)});
    sources[0] = {&b, IPoint(0, 0)};
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, 256, 64));
    target.fillOutside = true;
    target.fillValue = 99;
    CancelAfter progress(1);
    auto p = makePick(n, ChannelType_UInt8, std::vector<ChannelType>(size_t(n), ChannelType_UInt8));
    run(*p, target, sources, &progress);
    EXPECT_EQ(progress.total.load(), 2);
    EXPECT_EQ(progress.done.load(), 1);
    const Model f(out);
    EXPECT_NE(*f.at(0, 0), 0);   // the first tile was done
    EXPECT_EQ(*f.at(64, 0), 0);  // the second one not
    EXPECT_EQ(*f.at(200, 0), 0); // and there was no fill

    // Cancelled before the call: nothing is checked or written, even with a
    // processor of the wrong output type.
    ProgressData cancelled(true);
    cancelled.cancel = true;
    auto wrong = makePick(n, ChannelType_Float, std::vector<ChannelType>(size_t(n), ChannelType_UInt8));
    run(*wrong, target, sources, &cancelled);
    EXPECT_TRUE(inspect(wrong).calls.empty());
    EXPECT_EQ(cancelled.total.load(), 0);
}

TEST_P(DriverEdges, MismatchedTypeIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int n = GetParam();
    DataChannel out(ISize(64, 64), ChannelType_UInt8);
    DataChannel a(ISize(64, 64), ChannelType_UInt8), w(ISize(64, 64), ChannelType_UInt16);
    auto attempt = [&](ChannelType outType, int wideInput, bool emptyRegion) {
        std::vector<sProcessingSource> sources(size_t(n), sProcessingSource{&a, IPoint(0, 0)});
        if (wideInput > 0)
            sources[size_t(wideInput - 1)] = {&w, IPoint(0, 0)};
        sProcessingTarget target;
        target.channel = &out;
        if (!emptyRegion)
            target.region.add(IRect(0, 0, 8, 8));
        auto p = makePick(n, outType, std::vector<ChannelType>(size_t(n), ChannelType_UInt8));
        run(*p, target, sources);
    };
    EXPECT_DEATH(attempt(ChannelType_UInt16, 0, false), "Different type of argument0 \\( DataChannel: -1, Function: -2 \\)");
    EXPECT_DEATH(attempt(ChannelType_UInt16, 0, true), "Different type of argument0");
    const std::string last = "Different type of argument" + std::to_string(n) + " \\( DataChannel: -2, Function: -1 \\)";
    EXPECT_DEATH(attempt(ChannelType_UInt8, n, false), last);
    // The inputs are not checked for an empty region.
    attempt(ChannelType_UInt8, n, true);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DriverEdges, ::testing::Values(1, 3, 4, 5),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

TEST(SplitHelpers, EveryArityCutsAlongAllInputGrids)
{
    const IRect clip(0, 0, 300, 300);
    const IPoint delta[5] = {IPoint(-10, 0), IPoint(0, -20), IPoint(0, 0), IPoint(-30, -40), IPoint(64, 64)};
    IRect inputClip[5];
    for (int k = 0; k < 5; ++k)
        inputClip[k] = clip.translated(delta[k]);
    const IRect block(64, 64, 128, 128);
    IRect out[36];
    int count = 0;
    splitBlockByInputTiles1(block, out, count, clip, inputClip, delta);
    EXPECT_EQ(std::vector<IRect>(out, out + count), (std::vector<IRect>{IRect(64, 64, 74, 128), IRect(74, 64, 128, 128)}));
    count = 0;
    splitBlockByInputTiles3(block, out, count, clip, inputClip, delta);
    EXPECT_EQ(std::vector<IRect>(out, out + count),
              (std::vector<IRect>{IRect(64, 64, 74, 84), IRect(74, 64, 128, 84), IRect(64, 84, 74, 128),
                                  IRect(74, 84, 128, 128)}));
    count = 0;
    splitBlockByInputTiles4(block, out, count, clip, inputClip, delta);
    EXPECT_EQ(count, 9); // lines x = 74, 94 and y = 84, 104
    EXPECT_EQ(out[0], IRect(64, 64, 74, 84));
    EXPECT_EQ(out[8], IRect(94, 104, 128, 128));
    count = 0;
    splitBlockByInputTiles5(block, out, count, clip, inputClip, delta);
    EXPECT_EQ(count, 9); // input 5 adds no line
}

} // namespace
