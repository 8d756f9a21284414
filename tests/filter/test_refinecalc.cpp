// The refine-edge calculation thread on a generated image (a red disc on a
// green ground, a hard disc mask and painted strokes): the parameter
// record's equality, the cycle's decisions, which stages each parameter
// change reruns (counted by stage entries) with their progress weights,
// results of cached cycles against a fresh thread, and restarts and cancels
// inside every stage.

#include "ChromaTestSupport.h"

#include "cmm/profile/Profile.h"
#include "filter/refine/RefineCalculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// Drives the calculation thread headless through one repeated pattern: build inputs, store a
// parameter record under the thread's lock, start a run, wait for it, then read the public results
// and counters. Stage entry counts keep growing over a thread's life, so the tests snapshot them
// and compare differences to see what a later run recomputed. Results of a thread with warm caches
// are held against those of a new thread given the same inputs. Interruptions are planted through
// the onStage hook, which sets the restart or cancel flag as a chosen stage is entered.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

namespace {

using namespace ChromaTest;
using namespace Ilvex::ns_RefineEdge;

// The disc centre (90, 70) is written out as numbers in discImage and discMask, so a change of
// size here has to be carried over there by hand.
constexpr int W = 180, H = 140;

PixelPlane discImage(const ProfilePtr& profile = {})
{
    const std::uint32_t rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
    PixelPlane plane(rgb, ChannelType_UInt8, ISize(W, H), profile);
    std::vector<std::uint8_t> r, g, b;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The half pixel measures from pixel centres, which keeps the disc symmetric about the
            // middle of the even-sized picture.
            const double d = std::hypot(x + 0.5 - 90, y + 0.5 - 70);
            // The ramp is 1 up to distance 40 and 0 from 45 on; at 42.5 it is 0.5, which gives a
            // soft rim five pixels wide.
            const double s = std::clamp((45.0 - d) / 5.0, 0.0, 1.0);
            // The small x and y patterns keep the areas from being perfectly flat. The largest red
            // is 20 + 200 + 6 = 226, so the sum stays within 8 bits.
            r.push_back(std::uint8_t(std::lround(20 + s * 200 + (x % 7))));
            g.push_back(std::uint8_t(std::lround(170 - s * 140)));
            b.push_back(std::uint8_t(std::lround(60 - s * 30 + (y % 5))));
        }
    plane.setChannel(ChannelId_Red, channelFrom(r, W, H));
    plane.setChannel(ChannelId_Green, channelFrom(g, W, H));
    plane.setChannel(ChannelId_Blue, channelFrom(b, W, H));
    return plane;
}

// A hard disc a little too small, so the band has work to do.
DataChannel discMask(ChannelType type = ChannelType_UInt8)
{
    // The cut at 40 is where the image's ramp starts to fall, so the whole soft rim lies outside
    // this mask. Samples are made in 8 bits and then converted, so each type starts from the same
    // disc.
    std::vector<std::uint8_t> m;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            m.push_back(std::hypot(x + 0.5 - 90, y + 0.5 - 70) < 40 ? 255 : 0);
    return DataChannel(channelFrom(m, W, H), type);
}

DataChannel strokes(int x0, int y0, int x1, int y1)
{
    DataChannel c(ISize(W, H), ChannelType_UInt8);
    const std::uint8_t v = 255;
    fillRect(c, IRect(x0, y0, x1, y1), &v);
    return c;
}

// Fills the inputs directly, without the lock, so it has to be called before the thread is
// started. The plus stroke spans x 125 to 140 across the right rim (mask edge at 130, colour edge
// at 135), and the minus stroke spans 40 to 55 across the left one. The serial 1 matches the one
// in full().
void attach(calcThread& t, ChannelType maskType = ChannelType_UInt8, const ProfilePtr& profile = {})
{
    t.srcImage = discImage(profile);
    t.dc_src = discMask(maskType);
    t.dc_dst = t.dc_src;
    t.dc_plus = strokes(125, 60, 140, 80);
    t.dc_minus = strokes(40, 60, 55, 80);
    t.strokesSerial = 1;
}

// The lock is needed because some tests also call this from onStage, in the middle of a run. It is
// released when the function returns, so a caller that also sets a flag does so after the new
// record is in place.
void request(calcThread& t, const RefineParams& p)
{
    calcThread::ParamsLock lock(t);
    t.requested = p;
}

// The wait is limited to 60 seconds, so a run that hangs shows up as a failed check instead of
// blocking the test program.
bool ended(calcThread& t)
{
    const bool done = t.wait(60000);
    (void)t.runsEnded();
    return done;
}

// A fatal assertion in here leaves this helper and not the test that called it, so the tests still
// check resultReady or the cycle end themselves.
void runOnce(calcThread& t)
{
    t.start();
    ASSERT_TRUE(ended(t));
}

// A record that gives each of the eight stages in kStages something to do on the small picture.
// The colour stage runs because useMask is set and desaturate is above zero; decontame stays at
// its default.
RefineParams full()
{
    RefineParams p;
    p.noStrokes = false;
    p.strokesSerial = 1;
    p.thresDrop = 10;
    p.transDrop = 40;
    p.edgeRadius = 8;
    p.smooth = 3;
    p.feather = 15;
    p.contrast = 20;
    p.shift = 10;
    p.useMask = true;
    p.desaturate = 60;
    return p;
}

// The mask (as 8-bit values) and the red channel a fresh thread computes.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> reference(const RefineParams& p)
{
    // A new thread has no caches, which makes its output the yardstick for restarted and resumed
    // runs. The checks are EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    calcThread t;
    attach(t);
    request(t, p);
    t.start();
    EXPECT_TRUE(ended(t));
    EXPECT_TRUE(t.resultReady.load());
    std::vector<std::uint8_t> red;
    // Red stays empty when the result image has no such channel, so a caller's comparison fails
    // instead of dereferencing null.
    if (t.dstImage.channel(ChannelId_Red))
        red = valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Red));
    return {valuesOf<std::uint8_t>(DataChannel(t.dc_dst, ChannelType_UInt8)), red};
}

// Gives how often each stage was entered since the snapshot, leaving out those with no new entry:
// Feather going from 1 to 2 yields {Feather: 1}. A stage missing from the snapshot counts as 0, so
// an empty snapshot gives the totals. The ordered map prints in a stable order when a comparison
// fails.
std::map<QString, int> entriesSince(const calcThread& t, const QHash<QString, int>& before)
{
    std::map<QString, int> d;
    for (auto it = t.stageEntries.begin(); it != t.stageEntries.end(); ++it)
        if (it.value() != before.value(it.key()))
            d[it.key()] = it.value() - before.value(it.key());
    return d;
}

TEST(RefineParamsRecord, EqualityIgnoresWhatTheResultDoesNotUse)
{
    RefineParams a, b;
    EXPECT_EQ(a, b);
    b.strokesSerial = 9; // no edge work on either side
    b.thresDrop = 30;
    EXPECT_EQ(a, b);
    // Now one side has edge work and the other has none, which is enough to make them differ
    // whatever the other fields hold.
    b.edgeRadius = 4;
    EXPECT_NE(a, b);
    a.edgeRadius = 4;
    EXPECT_NE(a, b); // both with edge work: thresDrop and serial count
    a.thresDrop = 30;
    a.strokesSerial = 9;
    EXPECT_EQ(a, b);
    b.decontame = 40; // selection: colour amounts do not count
    EXPECT_EQ(a, b);
    // With useMask set on both sides the colour amounts take part, so the decontame of 40 that was
    // ignored a moment ago now separates the records.
    a.useMask = b.useMask = true;
    EXPECT_NE(a, b);
    a.decontame = 40;
    EXPECT_EQ(a, b);
    a.shift = -5;
    EXPECT_NE(a, b);
    RefineParams k;
    k.thresDrop = 3;
    k.transDrop = 200;
    k.edgeRadius = 250;
    // The key packs thresDrop from bit 1, transDrop from bit 9 and edgeRadius from bit 17: 6 +
    // 102400 + 32768000 = 32870406. Each field has eight bits before the next one starts, so 200
    // and 250 fit without running into a neighbour.
    EXPECT_EQ(k.radiusKey(), (3 << 1) | (200 << 9) | (250 << 17));
}

TEST(RefineThread, NothingToComputeGivesTheInputAndARepeatReturnsAtOnce)
{
    calcThread t;
    attach(t);
    RefineParams p;
    p.strokesSerial = 5; // no strokes, radius 0, no filter, no colour amount
    p.useMask = true;
    request(t, p);
    // A result of the wrong size and type is planted first, so the comparison below passes only if
    // the run really replaces it with the input mask.
    t.dc_dst = DataChannel(ISize(3, 3), ChannelType_UInt16);
    runOnce(t);
    EXPECT_TRUE(t.resultReady.load());
    EXPECT_EQ(valuesOf<std::uint8_t>(t.dc_dst), valuesOf<std::uint8_t>(t.dc_src));
    EXPECT_TRUE(t.stageEntries.isEmpty());

    // Now something to do, then the same again: no cycle, no progress reset.
    request(t, full());
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    const int cycles = t.cyclesStarted();
    // A marker value: a run that reset or advanced the progress would overwrite it.
    t.progress.value = 0.25;
    runOnce(t);
    EXPECT_EQ(t.cyclesStarted(), cycles);
    EXPECT_EQ(t.lastCycleEnd(), calcThread::CycleEnd::NothingToDo);
    EXPECT_EQ(t.progress.value.load(), 0.25);
}

TEST(RefineThread, EachChangeRerunsOnlyTheStagesAfterIt)
{
    calcThread t;
    attach(t);
    request(t, full());
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    // makeReduce is absent because the picture is far too small to be reduced.
    const std::map<QString, int> all = {{"MakeLab", 1},   {"RadiusStr", 1}, {"RadiusMap", 1}, {"RadiusMix", 1},
                                        {"Smooth", 1},    {"Feather", 1},   {"Contrast", 1},  {"Decontame", 1}};
    EXPECT_EQ(entriesSince(t, {}), all);
    EXPECT_NEAR(t.progress.value.load(), 1.0, 1e-9);

    // One row of the table: edit changes the record, before (may be null) swaps an input while the
    // thread is stopped, and reruns lists exactly the stages expected to be entered again.
    struct Change {
        const char* name;
        std::function<void(RefineParams&)> edit;
        std::map<QString, int> reruns;
        std::function<void(calcThread&)> before;
    };
    // The order of the rows matters, since the edits pile up in one record and each row starts
    // from the caches of the row above. After "selection" has cleared useMask, for example,
    // Decontame no longer appears, not even in the "contrast" row. The "strokes" row raises the
    // serial together with the new pixels, as the record itself holds no pixels.
    const std::vector<Change> changes = {
        {"feather", [](RefineParams& p) { p.feather = 25; },
         {{"Feather", 1}, {"Contrast", 1}, {"Decontame", 1}}, nullptr},
        {"thresDrop", [](RefineParams& p) { p.thresDrop = 5; },
         {{"RadiusMix", 1}, {"Smooth", 1}, {"Feather", 1}, {"Contrast", 1}, {"Decontame", 1}}, nullptr},
        {"strokes", [](RefineParams& p) { p.strokesSerial = 2; },
         {{"RadiusStr", 1}, {"RadiusMix", 1}, {"Smooth", 1}, {"Feather", 1}, {"Contrast", 1}, {"Decontame", 1}},
         [](calcThread& th) { th.dc_plus = strokes(120, 20, 150, 40); }},
        {"selection", [](RefineParams& p) { p.useMask = false; },
         {{"RadiusMap", 1}, {"RadiusMix", 1}, {"Smooth", 1}, {"Feather", 1}, {"Contrast", 1}}, nullptr},
        {"contrast", [](RefineParams& p) { p.contrast = 60; }, {{"Contrast", 1}}, nullptr},
    };
    RefineParams p = full();
    for (const Change& c : changes) {
        c.edit(p);
        if (c.before)
            c.before(t);
        // Taken after the inputs are changed but before the run, so the difference covers this
        // row's cycle alone.
        const QHash<QString, int> before = t.stageEntries;
        request(t, p);
        runOnce(t);
        ASSERT_TRUE(t.resultReady.load()) << c.name;
        EXPECT_EQ(entriesSince(t, before), c.reruns) << c.name;
        // The progress weights have to agree with the stages really entered: above zero for a
        // stage that reruns, zero for one whose cache is kept. makeReduce is in the list to prove
        // that it gets no share here.
        for (const QString stage : {"MakeLab", "makeReduce", "RadiusStr", "RadiusMap", "RadiusMix", "Smooth",
                                     "Feather", "Contrast", "Decontame"})
            EXPECT_EQ(t.lastWeights.weights.value(stage) > 0, c.reruns.count(stage) > 0) << c.name << ' '
                                                                                         << stage.toStdString();
        // Even a cycle of a single stage has to reach 1, so the skipped stages must not leave a
        // gap in the progress.
        EXPECT_NEAR(t.progress.value.load(), 1.0, 1e-9) << c.name;
        // The cached cycle gives what a fresh thread gives.
        calcThread fresh;
        attach(fresh);
        // This must follow attach, which sets the original strokes; without it the rows from
        // "strokes" on would compare results of different inputs.
        fresh.dc_plus = t.dc_plus;
        request(fresh, p);
        runOnce(fresh);
        EXPECT_EQ(valuesOf<std::uint8_t>(t.dc_dst), valuesOf<std::uint8_t>(fresh.dc_dst)) << c.name;
    }
}

TEST(RefineThread, DecisionsForUniformMasksSelectionAndTheReductionFactor)
{
    // A uniform mask with strokes: no edge work, no smoothing, no feather;
    // the contrast and shift still apply.
    calcThread t;
    attach(t, ChannelType_UInt16);
    // Declared as 16 bits to match the mask that attach was asked to make.
    const std::uint16_t v = 20000;
    fillRect(t.dc_src, IRect(0, 0, W, H), &v);
    RefineParams p = full();
    // Without useMask there is no colour stage, which leaves Contrast as the single expected
    // entry.
    p.useMask = false;
    p.contrast = 0;
    p.shift = 50;
    request(t, p);
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    EXPECT_EQ(entriesSince(t, {}), (std::map<QString, int>{{"Contrast", 1}}));
    std::uint16_t out = 0;
    ASSERT_TRUE(t.dc_dst.isUniform(&out));
    // In numbers: 20000 - 655.35 = 19344.65, doubled 38689.3, plus 655.35 gives 39344.65. The
    // 655.35 is one percent of the 16-bit maximum.
    EXPECT_EQ(out, 39345); // 655.35 + (20000 - 655.35) x 2, rounded

    // A diagonal of 2599 keeps factor 1, 2600 gives 2 and the reduce step.
    for (const auto& [width, weight] : std::vector<std::pair<int, double>>{{2599, 0}, {2600, 80}}) {
        calcThread r;
        // At a height of one pixel the diagonal is practically the width, so the limit can be
        // tested to the pixel with very little data.
        PixelPlane image(discImage().pixelFormat(0x1FFE), ISize(width, 1));
        r.srcImage = image;
        std::vector<std::uint8_t> m(size_t(width), 0);
        // Half the mask is set because a uniform one would switch off the edge work, and with it
        // the reduction under test.
        std::fill(m.begin(), m.begin() + width / 2, 255);
        r.dc_src = r.dc_dst = channelFrom(m, width, 1);
        RefineParams q;
        q.edgeRadius = 3;
        request(r, q);
        runOnce(r);
        ASSERT_TRUE(r.resultReady.load());
        EXPECT_EQ(r.lastWeights.weights.value("makeReduce"), weight) << width;
        // At factor 2 the 2600 columns become 1300; at factor 1 the reduced plane keeps the full
        // width.
        EXPECT_EQ(r.labReduced.width(), width >= 2600 ? 1300 : width);
    }
}

TEST(RefineThread, ColoursKeepTheImageProfileAndTheEndsOfTheMask)
{
    calcThread t;
    const ProfilePtr srgb = discImage().profile();
    attach(t);
    RefineParams p;
    // Useful on its own because no mask stage has work: the hard mask reaches the colour stage
    // unchanged.
    p.useMask = true;
    p.desaturate = 100;
    request(t, p);
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    // Compares the pointers, so the result must share the very same profile object and not just
    // hold an equal one.
    EXPECT_EQ(t.dstImage.profile().get(), t.srcImage.profile().get());
    // The hard mask has only 0 and 255: no pixel changes.
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue})
        EXPECT_EQ(valuesOf<std::uint8_t>(*t.dstImage.channel(id)), valuesOf<std::uint8_t>(*t.srcImage.channel(id)));
    // Back to no colour change after a feathered one: the image returns.
    p.feather = 30;
    request(t, p);
    runOnce(t);
    // Feathering has produced partial mask values, and there the full desaturation shows. This
    // also proves that the next step has something to undo.
    EXPECT_NE(valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Green)),
              valuesOf<std::uint8_t>(*t.srcImage.channel(ChannelId_Green)));
    // The result image still holds desaturated pixels from the last cycle; with no colour amount
    // left it has to go back to the source values.
    p.desaturate = 0;
    request(t, p);
    runOnce(t);
    EXPECT_EQ(valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Green)),
              valuesOf<std::uint8_t>(*t.srcImage.channel(ChannelId_Green)));
}

TEST(RefineThread, SelectionWithOnlyColourAmountsComputesNothing)
{
    calcThread t;
    attach(t);
    // A full run comes first so that a refined mask and filled caches are left behind, which the
    // second request must not hand out as its result.
    request(t, full());
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    RefineParams p;
    p.useMask = false;
    p.decontame = 40;
    p.desaturate = 70;
    request(t, p);
    const QHash<QString, int> before = t.stageEntries;
    runOnce(t);
    ASSERT_TRUE(t.resultReady.load());
    // The cycle does run and complete although no stage is entered. That differs from repeating a
    // finished request, which starts no cycle and ends as NothingToDo.
    EXPECT_EQ(t.lastCycleEnd(), calcThread::CycleEnd::Completed);
    EXPECT_TRUE(entriesSince(t, before).empty());
    EXPECT_EQ(valuesOf<std::uint8_t>(t.dc_dst), valuesOf<std::uint8_t>(t.dc_src));
}

// Every stage in the mask's own type: 16-bit and float masks come out as
// the 8-bit one does, up to the rounding of the narrower samples.
TEST(RefineThread, WideMasksFollowTheEightBitResult)
{
    const auto want = reference(full());
    for (ChannelType type : {ChannelType_UInt16, ChannelType_Float}) {
        calcThread t;
        attach(t, type);
        request(t, full());
        runOnce(t);
        ASSERT_TRUE(t.resultReady.load()) << type;
        // The result has to stay in the type of the source mask; the conversion to 8 bits below
        // serves the comparison alone.
        ASSERT_EQ(t.dc_dst.type(), type);
        const auto got = valuesOf<std::uint8_t>(DataChannel(t.dc_dst, ChannelType_UInt8));
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(int(got[i]) - int(want.first[i])));
        EXPECT_LE(worst, 4) << type;
        // Colours: where the 8-bit mask is clearly partial (near 0 a wide
        // mask still holds values that 8 bits round to 0, whose colours
        // the colour stage then writes almost neutral).
        const auto red = valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Red));
        // The count of partial pixels guards the check itself: with none in the range 8 to 247,
        // worstRed would stay 0 and pass without testing anything.
        int worstRed = 0, partial = 0;
        for (size_t i = 0; i < red.size(); ++i)
            if (want.first[i] >= 8 && want.first[i] <= 247) {
                ++partial;
                worstRed = std::max(worstRed, std::abs(int(red[i]) - int(want.second[i])));
            }
        EXPECT_GT(partial, 100);
        EXPECT_LE(worstRed, 3) << type;
    }
}

// Listed in the order the stages run, which the cancel test relies on when it works out by index
// what has to be repeated. makeReduce is left out since the 180 x 140 picture has a diagonal of
// about 228, far below 2600.
const QStringList kStages = {"MakeLab", "RadiusStr", "RadiusMap", "RadiusMix",
                             "Smooth",  "Feather",   "Contrast",  "Decontame"};

TEST(RefineThread, RestartInEveryStageComputesTheLatestParameters)
{
    // The changed threshold affects RadiusMix and everything after it, so a restart in a late
    // stage also has to drop caches that the first cycle has already filled.
    RefineParams second = full();
    second.thresDrop = 4;
    second.smooth = 5;
    second.feather = 8;
    const auto want = reference(second);
    for (const QString& stage : kStages) {
        calcThread t;
        attach(t);
        request(t, full());
        // Lets the hook act once. The restarted cycle can enter the same stage again, and without
        // this it would ask for another restart each time.
        bool fired = false;
        t.onStage = [&](const QString& s) {
            if (s != stage || fired)
                return;
            fired = true;
            // The record is written before the flag is raised, so a cycle that restarts on seeing
            // the flag finds the new parameters.
            request(t, second);
            t.progress.restart = true;
        };
        runOnce(t);
        ASSERT_TRUE(fired) << stage.toStdString();
        ASSERT_TRUE(t.resultReady.load()) << stage.toStdString();
        EXPECT_EQ(t.finished, second);
        // Both cycles belong to one run: the thread starts over by itself, without a second
        // start().
        EXPECT_EQ(t.cyclesStarted(), 2);
        EXPECT_EQ(valuesOf<std::uint8_t>(t.dc_dst), want.first) << stage.toStdString();
        EXPECT_EQ(valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Red)), want.second) << stage.toStdString();
    }
}

// A wide strip has reduction factor 2: the reduce step can be interrupted
// too, and an interrupted reduce makes the next cycle convert again (a Lab
// plane without its reduced twin must not pass for a valid one).
TEST(RefineThread, InterruptedReduceStepIsRedone)
{
    // The diagonal is just over 2700, past the 2600 at which the factor becomes 2.
    const int w = 2700, h = 40;
    auto attachWide = [&](calcThread& t) {
        std::vector<std::uint8_t> r(size_t(w * h)), g(size_t(w * h)), m(size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Vertical bands 300 pixels wide, alternating in colour.
                const bool inside = (x / 300) % 2 == 0;
                const size_t i = size_t(y * w + x);
                r[i] = inside ? 210 : 30;
                g[i] = inside ? 40 : 170;
                // Moves each mask edge ten pixels to the left of the colour edge: column 295 is in
                // a bright band but has mask 0, column 595 is in a dark band but has 255. The edge
                // work thus has an offset to correct.
                m[i] = (x % 300 < 290) == inside ? 255 : 0;
            }
        PixelPlane image(channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue),
                         ChannelType_UInt8, ISize(w, h));
        image.setChannel(ChannelId_Red, channelFrom(r, w, h));
        image.setChannel(ChannelId_Green, channelFrom(g, w, h));
        t.srcImage = image;
        t.dc_src = t.dc_dst = channelFrom(m, w, h);
    };
    RefineParams p;
    p.edgeRadius = 6;
    p.thresDrop = 5;
    p.transDrop = 30;
    calcThread fresh;
    attachWide(fresh);
    request(fresh, p);
    runOnce(fresh);
    ASSERT_TRUE(fresh.resultReady.load());
    // Makes sure the strip really has a reduce step; otherwise the hook below would never fire and
    // the loop would test nothing.
    ASSERT_GT(fresh.lastWeights.weights.value("makeReduce"), 0);
    const auto want = valuesOf<std::uint8_t>(fresh.dc_dst);

    for (const bool cancel : {false, true}) {
        calcThread t;
        attachWide(t);
        request(t, p);
        t.onStage = [&](const QString& s) {
            // The entry is already counted when the hook is called, so a count of 1 means the
            // first time. The repeated step passes undisturbed.
            if (s == QLatin1String("makeReduce") && t.stageEntries.value(s) == 1)
                (cancel ? t.progress.cancel : t.progress.restart) = true;
        };
        runOnce(t);
        // A restart goes on within the same run, but a cancel ends it, so a second run is needed.
        // Nothing here clears the cancel flag, so the test also depends on a new run not being
        // stopped by the old one.
        if (cancel) {
            EXPECT_FALSE(t.resultReady.load());
            runOnce(t);
        }
        ASSERT_TRUE(t.resultReady.load()) << cancel;
        EXPECT_EQ(t.stageEntries.value("MakeLab"), 2) << cancel;
        EXPECT_EQ(t.stageEntries.value("makeReduce"), 2) << cancel;
        EXPECT_EQ(valuesOf<std::uint8_t>(t.dc_dst), want) << cancel;
    }
}

TEST(RefineThread, CancelThatComesWithARestartStopsTheRun)
{
    calcThread t;
    attach(t);
    request(t, full());
    t.onStage = [&](const QString& s) {
        if (s != QLatin1String("RadiusMix"))
            return;
        // A new request that would be worth computing, so that a second cycle would show in
        // cyclesStarted if the restart won over the cancel.
        RefineParams p = full();
        p.smooth = 9;
        request(t, p);
        t.progress.restart = true;
        t.progress.cancel = true;
    };
    runOnce(t);
    EXPECT_EQ(t.cyclesStarted(), 1);
    EXPECT_EQ(t.lastCycleEnd(), calcThread::CycleEnd::Cancelled);
    EXPECT_FALSE(t.resultReady.load());
    // Still the default record: neither the interrupted request nor the one written by the hook
    // may be noted as finished.
    EXPECT_EQ(t.finished, RefineParams());
}

TEST(RefineThread, CancelInEveryStageKeepsTheEarlierCachesOnly)
{
    const auto want = reference(full());
    for (int k = 0; k < kStages.size(); ++k) {
        const QString stage = kStages[k];
        calcThread t;
        attach(t);
        request(t, full());
        t.onStage = [&](const QString& s) {
            if (s == stage)
                t.progress.cancel = true;
        };
        runOnce(t);
        EXPECT_FALSE(t.resultReady.load()) << stage.toStdString();
        EXPECT_EQ(t.lastCycleEnd(), calcThread::CycleEnd::Cancelled) << stage.toStdString();
        // The cancelled request must not be recorded as done, or the same request below could pass
        // for one already computed.
        EXPECT_EQ(t.finished, RefineParams());
        // The same request again: the cancelled stage and the later ones run,
        // the completed earlier ones are reused (the Lab plane when it was made).
        t.onStage = nullptr;
        const QHash<QString, int> before = t.stageEntries;
        runOnce(t);
        ASSERT_TRUE(t.resultReady.load()) << stage.toStdString();
        // Builds the expected entries from the position of the cancelled stage. A cancel in
        // Feather (k = 5) expects Feather, Contrast and Decontame; one in Decontame (k = 7) still
        // expects Contrast. The loop starts at 1 at the earliest, and MakeLab is added separately
        // when it was the stage cancelled.
        std::map<QString, int> expected;
        // Contrast and colours are not cached: they always run.
        for (int j = std::max(k, 1); j < kStages.size(); ++j)
            expected[kStages[j]] = 1;
        expected["Contrast"] = expected["Decontame"] = 1;
        if (k == 0)
            expected["MakeLab"] = 1;
        EXPECT_EQ(entriesSince(t, before), expected) << stage.toStdString();
        // Caches kept from the cancelled run have to lead to the same mask and colours as a run
        // that was never interrupted.
        EXPECT_EQ(valuesOf<std::uint8_t>(t.dc_dst), want.first) << stage.toStdString();
        EXPECT_EQ(valuesOf<std::uint8_t>(*t.dstImage.channel(ChannelId_Red)), want.second) << stage.toStdString();
    }
}

} // namespace
