// The tile drivers on the worker pool. A run whose blocks do not depend on
// each other is spread over the pool's threads, one output tile per thread at
// a time; its result must equal, byte for byte, the run on the calling thread
// alone, for every kernel family, with uniform tiles, channel edges, unaligned
// inputs, in-place runs and regions whose rectangles share tiles. And a run
// stays on the calling thread when its order could matter or the pool would
// not pay: a processor that does not declare its blocks independent, a
// progress object, an input reading the output at an offset, a small region,
// or a caller that is itself running a chunk of the pool.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/kernels/alphablend/DataProcessing_alpha_blend.h"
#include "datastorage/kernels/blend/DataProcessing_blend.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/kernels/copynotzero/DataProcessing_copy_not_zero.h"
#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve.h"
#include "datastorage/kernels/invert/DataProcessing_invert.h"
#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"
#include "datastorage/kernels/ipol5/DataProcessing_ipol5.h"
#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection.h"
#include "datastorage/kernels/mul3/DataProcessing_mul3.h"
#include "datastorage/kernels/multiply/DataProcessing_mul.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "DataStorageTestSupport.h"
#include "processing/DriverTestRun.h"
#include "channel_model.h"

#include "base/jobs/PoolWidth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;
using ChannelModel::Model;
using ChannelModel::sameModel;

namespace {

constexpr ChannelType kTypes[3] = {ChannelType_UInt8, ChannelType_UInt16, ChannelType_Float};

using DriverTest::run;

// ---------------------------------------------------------------------------
// Every kernel family: pool against calling thread

// Samples that reach the families' shortcuts: 0 and full scale (uniform
// tiles of these are copied or skipped), out-of-range floats, and anything.
void edgySample(std::mt19937& rng, ChannelType type, uint8_t* out)
{
    const uint32_t r = rng();
    const int pick = int(r % 8);
    switch (type) {
    case ChannelType_UInt8: out[0] = pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(r >> 8); break;
    case ChannelType_UInt16: {
        const uint16_t v = pick == 0 ? 0 : pick == 1 ? 65535 : uint16_t(r >> 8);
        std::memcpy(out, &v, 2);
        break;
    }
    default: {
        const float v = pick == 0 ? 0.0f : pick == 1 ? 1.0f : float(int(r >> 8) % 6000 - 500) / 5000.0f;
        std::memcpy(out, &v, 4);
        break;
    }
    }
}

ChannelType anyType(std::mt19937& rng)
{
    return kTypes[rng() % 3];
}

struct Family {
    const char* name;
    // A processor for a random output type (out is set); its inputs' types
    // come from getArgType.
    std::function<BaseDataProcessing::ptr_t(std::mt19937&, ChannelType& out)> make;
};

using Combiner = BaseDataProcessing::ptr_t (*)(ChannelType, ChannelType, ChannelType, ChannelType, ChannelType);

std::vector<Family> families()
{
    std::vector<Family> f;
    f.push_back({"invert", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_invert(out, anyType(rng));
                 }});
    f.push_back({"dissolve", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_alpha_dissolve(out, anyType(rng), int(rng() % 1000));
                 }});
    f.push_back({"multiply", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_mul(out, anyType(rng), anyType(rng));
                 }});
    f.push_back({"inverse multiply", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_invert_mul(out, anyType(rng), anyType(rng));
                 }});
    f.push_back({"alpha blend", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_alpha_blend(out, anyType(rng), anyType(rng));
                 }});
    f.push_back({"copy not zero", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_copy_not_zero(out, anyType(rng), anyType(rng));
                 }});
    f.push_back({"mask to selection", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_ApplyMaskToSelection(int(rng() % 4), out, anyType(rng), anyType(rng));
                 }});
    f.push_back({"three-input multiply", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_mul3(out, anyType(rng), anyType(rng), anyType(rng));
                 }});
    f.push_back({"interpolation by mask", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_ipol3(out, anyType(rng), anyType(rng), anyType(rng));
                 }});
    f.push_back({"five-plane interpolation", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     return createDataProcessing_ipol5(out, anyType(rng), anyType(rng), anyType(rng));
                 }});
    f.push_back({"normal blend", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     const ChannelType x1 = anyType(rng);
                     return createDataProcessing_blend(out, x1, x1, anyType(rng), anyType(rng));
                 }});
    f.push_back({"blend modes", [](std::mt19937& rng, ChannelType& out) {
                     static const Combiner modes[] = {
                         createDataProcessing_lighten,     createDataProcessing_screen,
                         createDataProcessing_color_dodge, createDataProcessing_plus,
                         createDataProcessing_plus_ab,     createDataProcessing_darken,
                         createDataProcessing_multiply,    createDataProcessing_color_burn,
                         createDataProcessing_linear_burn, createDataProcessing_overlay,
                         createDataProcessing_soft_light,  createDataProcessing_hard_light,
                         createDataProcessing_linear_light, createDataProcessing_vivid_light,
                         createDataProcessing_pin_light,   createDataProcessing_hard_mix,
                         createDataProcessing_subtract,    createDataProcessing_divide,
                         createDataProcessing_difference,  createDataProcessing_exclusion,
                     };
                     out = anyType(rng);
                     const ChannelType x1 = anyType(rng);
                     auto p = modes[rng() % std::size(modes)](out, x1, x1, anyType(rng), anyType(rng));
                     if (p)
                         p->setInvert(rng() % 4 == 0);
                     return p;
                 }});
    f.push_back({"whole-pixel blend modes", [](std::mt19937& rng, ChannelType& out) {
                     out = anyType(rng);
                     const ChannelType x1 = anyType(rng);
                     return createDataProcessingHSL(out, x1, x1, anyType(rng), anyType(rng), ChannelType_Float);
                 }});
    return f;
}

int arityOf(const BaseDataProcessing& p)
{
    int n = 0;
    while (n < 5 && p.getArgType(n + 1) != ChannelType(0))
        ++n;
    return n;
}

// One random run: the channels before it, the region and the sources. An
// in-place input is recorded as an index and pointed at the output of the
// run at hand.
struct Case {
    DataChannel out;
    std::vector<DataChannel> inputs;
    std::vector<IPoint> offsets;
    int inPlace = -1;
    RectRegion region;
    bool fillOutside = false;
    uint8_t fillValue = 0;
};

Case makeCase(std::mt19937& rng, const BaseDataProcessing& p, ChannelType outType)
{
    Case c;
    // Up to 10 x 10 tiles, edges anywhere inside a tile.
    const ISize size(60 + int(rng() % 580), 60 + int(rng() % 580));
    c.out = randomTiledChannel(rng, size, outType, edgySample);
    const int n = arityOf(p);
    for (int k = 0; k < n; ++k) {
        const ChannelType t = p.getArgType(k + 1);
        // Mostly the output's size, so that most of it is covered.
        const ISize in = rng() % 3 ? size : ISize(40 + int(rng() % 600), 40 + int(rng() % 600));
        c.inputs.push_back(randomTiledChannel(rng, in, t, edgySample));
        c.offsets.push_back(rng() % 2 ? IPoint(0, 0) : randomOffset(rng));
    }
    if (rng() % 4 == 0) {
        const int k = int(rng() % unsigned(n));
        if (p.getArgType(k + 1) == outType) {
            c.inPlace = k;
            c.offsets[size_t(k)] = IPoint(0, 0);
        }
    }
    switch (rng() % 3) {
    case 0: c.region.add(IRect(0, 0, size.width, size.height)); break;
    case 1: c.region.add(IRect(-30, -30, size.width + 30, size.height + 30)); break;
    default:
        // Rectangles that share tiles: each tile is visited once per
        // rectangle, in rectangle order.
        for (int i = 0, rects = 2 + int(rng() % 4); i < rects; ++i) {
            const int l = int(rng() % unsigned(size.width)), t = int(rng() % unsigned(size.height));
            c.region.add(IRect(l, t, l + 1 + int(rng() % 400), t + 1 + int(rng() % 400)));
        }
        break;
    }
    c.fillOutside = rng() % 2 == 0;
    c.fillValue = uint8_t(rng());
    return c;
}

// The output after one run of a copy of the processor over the case.
Model runCase(const Case& c, const BaseDataProcessing::ptr_t& proto, float parameter)
{
    DataChannel out(c.out); // shares the tiles: the run must copy them before writing
    std::vector<sProcessingSource> sources;
    for (size_t k = 0; k < c.inputs.size(); ++k)
        sources.push_back({int(k) == c.inPlace ? &out : &c.inputs[k], c.offsets[k]});
    sProcessingTarget target;
    target.channel = &out;
    target.region = c.region;
    target.fillOutside = c.fillOutside;
    target.fillValue = c.fillValue;
    proto->setParameter(parameter);
    run(*proto, target, sources);
    return Model(out);
}

TEST(DriverPool, EveryFamilyGivesTheCallingThreadsResult)
{
    const std::vector<Family> all = families();
    std::mt19937 rng(20261218u);
    for (const Family& family : all) {
        for (int iter = 0; iter < 12; ++iter) {
            SCOPED_TRACE(std::string(family.name) + " case " + std::to_string(iter));
            ChannelType outType{};
            BaseDataProcessing::ptr_t p = family.make(rng, outType);
            ASSERT_TRUE(p);
            EXPECT_TRUE(p->independentBlocks());
            const float parameters[] = {0.0f, 1.0f, 0.7f, 0.3f, float(rng() % 1000) / 999.0f};
            const float parameter = parameters[rng() % std::size(parameters)];
            const Case c = makeCase(rng, *p, outType);
            const Model before(c.out);

            Model alone;
            {
                const PoolWidth one(1);
                alone = runCase(c, p, parameter);
            }
            for (unsigned threads : {3u, 8u}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                const PoolWidth width(threads);
                EXPECT_TRUE(sameModel(runCase(c, p, parameter), alone));
            }
            // The shared tiles of the starting channel were copied, not
            // written.
            EXPECT_TRUE(sameModel(Model(c.out), before));
        }
    }
}

// ---------------------------------------------------------------------------
// Where the blocks run

// Copies its input and notes which thread ran each block on which object.
// Copies made by workerCopy share the notes.
struct Notes {
    std::mutex mutex;
    std::vector<std::pair<std::thread::id, const void*>> blocks;
    int copies = 0;
    int throwAtTile = -1;
    bool refuseCopies = false; // workerCopy gives null
};

class Probe : public BaseDataProcessing {
public:
    Probe(bool independent, Notes& notes) : independent_(independent), notes_(&notes) {}

    ChannelType getArgType(int index) const override
    {
        return unsigned(index) < 2u ? ChannelType_UInt8 : ChannelType(0);
    }
    bool independentBlocks() const override { return independent_; }
    ptr_t workerCopy() override
    {
        const std::lock_guard lock(notes_->mutex);
        if (notes_->refuseCopies)
            return {};
        ++notes_->copies;
        return ptr_t(new Probe(*this));
    }
    void process1(void* out, const void* in, const ISize& size, int tile) override
    {
        {
            const std::lock_guard lock(notes_->mutex);
            notes_->blocks.emplace_back(std::this_thread::get_id(), this);
            if (tile == notes_->throwAtTile)
                throw std::runtime_error("block failed");
        }
        // Long enough for the workers to wake up and take tiles.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        // Row by row, so that an in-place run at an offset reads the rows
        // above as this block has just written them.
        for (int y = 0; y < size.height; ++y)
            std::memmove(static_cast<uint8_t*>(out) + y * 64, static_cast<const uint8_t*>(in) + y * 64,
                         size_t(size.width));
    }

private:
    bool independent_;
    Notes* notes_;
};

// A channel of distinct data tiles (no uniform shortcut).
DataChannel dataChannel(const ISize& size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> buf(size_t(size.width) * size_t(size.height));
    for (uint8_t& b : buf)
        b = uint8_t(rng() | 1u);
    DataChannel ch(size, ChannelType_UInt8);
    setData(ch, IRect(0, 0, size.width, size.height), buf.data(), unsigned(size.width));
    return ch;
}

struct Placement {
    const char* what;
    bool independent;
    bool withProgress;
    IPoint selfOffset; // the output as its own input at this offset; (-1, -1): a separate input
    ISize size;
    bool refuseCopies;
    bool spread; // expected on more than one thread
};

std::ostream& operator<<(std::ostream& os, const Placement& p)
{
    return os << p.what;
}

class DriverPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(DriverPlacement, RunsWhereItsOrderCannotMatter)
{
    const Placement& c = GetParam();
    const PoolWidth width(8);
    Notes notes;
    notes.refuseCopies = c.refuseCopies;
    BaseDataProcessing::ptr_t p(new Probe(c.independent, notes));

    DataChannel in = dataChannel(c.size, 7);
    DataChannel out = dataChannel(c.size, 8);
    const bool self = c.selfOffset != IPoint(-1, -1);
    // The output before the run: an in-place copy reads it.
    const Model out0(out);
    const Model in0(in);
    sProcessingTarget target;
    target.channel = &out;
    target.region.add(IRect(0, 0, c.size.width, c.size.height));
    ProgressData progress;
    applyProcessing1(*p, target, sProcessingSource{self ? &out : &in, self ? c.selfOffset : IPoint(0, 0)},
                     c.withProgress ? &progress : nullptr);

    std::set<std::thread::id> threads;
    std::map<const void*, std::set<std::thread::id>> users;
    for (const auto& [thread, object] : notes.blocks) {
        threads.insert(thread);
        users[object].insert(thread);
    }
    ASSERT_FALSE(notes.blocks.empty());
    if (c.spread) {
        EXPECT_GT(threads.size(), 1u);
        // One object for each thread but the caller.
        EXPECT_EQ(notes.copies, maxDriverThreads - 1);
    } else {
        EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        EXPECT_EQ(notes.copies, 0);
    }
    // Every object serves one thread; the caller's is the processor itself.
    for (const auto& [object, ids] : users)
        EXPECT_EQ(ids.size(), 1u);
    if (users.count(p.get())) {
        EXPECT_EQ(*users[p.get()].begin(), std::this_thread::get_id());
    }

    // The copy is right wherever it ran.
    if (!self) {
        EXPECT_TRUE(sameModel(Model(out), in0));
    } else {
        // A block reads the output where no block has written yet, or where
        // an earlier tile (in row order) has: the order of the calling
        // thread.
        Model want = out0;
        for (int ty = 0; ty * 64 < c.size.height; ++ty)
            for (int tx = 0; tx * 64 < c.size.width; ++tx)
                for (int y = ty * 64; y < std::min(c.size.height, ty * 64 + 64); ++y)
                    for (int x = tx * 64; x < std::min(c.size.width, tx * 64 + 64); ++x) {
                        const int sx = x - c.selfOffset.x, sy = y - c.selfOffset.y;
                        if (sx >= 0 && sy >= 0 && sx < c.size.width && sy < c.size.height)
                            *want.at(x, y) = *want.at(sx, sy);
                    }
        EXPECT_TRUE(sameModel(Model(out), want));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverPlacement,
    ::testing::Values(
        Placement{"independent blocks, 8 x 8 tiles", true, false, IPoint(-1, -1), ISize(512, 512), false, true},
        Placement{"independent blocks in place at offset 0", true, false, IPoint(0, 0), ISize(500, 510), false, true},
        Placement{"blocks not declared independent", false, false, IPoint(-1, -1), ISize(512, 512), false, false},
        Placement{"a progress object", true, true, IPoint(-1, -1), ISize(512, 512), false, false},
        Placement{"the output read at an offset", true, false, IPoint(3, 1), ISize(512, 512), false, false},
        Placement{"15 tiles: too few for two threads", true, false, IPoint(-1, -1), ISize(320, 192), false, false},
        Placement{"one tile", true, false, IPoint(-1, -1), ISize(64, 64), false, false},
        Placement{"no copy of the processor for a helper", true, false, IPoint(-1, -1), ISize(512, 512), true,
                  false}),
    [](const ::testing::TestParamInfo<Placement>& info) { return "case" + std::to_string(info.index); });

TEST(DriverPool, StaysOnAChunkThreadInsideAParallelLoop)
{
    const PoolWidth width(8);
    Notes notes;
    BaseDataProcessing::ptr_t p(new Probe(true, notes));
    DataChannel in = dataChannel(ISize(512, 512), 3);
    std::vector<DataChannel> outs(2, DataChannel(ISize(512, 512), ChannelType_UInt8));
    std::vector<std::thread::id> chunkThread(2);
    std::vector<BaseDataProcessing::ptr_t> procs = {p, p->workerCopy()};
    MT::parallelFor(0, 2, [&](unsigned first, unsigned) {
        chunkThread[first] = std::this_thread::get_id();
        sProcessingTarget target;
        target.channel = &outs[first];
        target.region.add(IRect(0, 0, 512, 512));
        applyProcessing1(*procs[first], target, sProcessingSource{&in, IPoint(0, 0)});
    }, 1, 2);

    for (const auto& [thread, object] : notes.blocks)
        EXPECT_EQ(thread, chunkThread[object == procs[0].get() ? 0 : 1]);
    EXPECT_EQ(notes.copies, 1); // the one made above
    for (const DataChannel& out : outs)
        EXPECT_TRUE(sameModel(Model(out), Model(in)));
}

TEST(DriverPool, AFailingBlockIsRethrownAfterTheOthersEnded)
{
    for (unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        const PoolWidth width(threads);
        Notes notes;
        notes.throwAtTile = 20;
        BaseDataProcessing::ptr_t p(new Probe(true, notes));
        DataChannel in = dataChannel(ISize(512, 512), 5);
        DataChannel out(ISize(512, 512), ChannelType_UInt8);
        sProcessingTarget target;
        target.channel = &out;
        target.region.add(IRect(0, 0, 512, 512));
        EXPECT_THROW(applyProcessing1(*p, target, sProcessingSource{&in, IPoint(0, 0)}), std::runtime_error);
        // The driver returned: no block of it runs any more.
        const size_t seen = notes.blocks.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::lock_guard lock(notes.mutex);
        EXPECT_EQ(notes.blocks.size(), seen);
    }
}

} // namespace
