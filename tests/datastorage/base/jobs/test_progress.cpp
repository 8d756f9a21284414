/*
 * Drives a progress accumulator through single ranges, nested stages, simple mode and several
 * threads, checking the published fraction along the way. A ProgressStage guard saves the current
 * range on p.stages when it opens and restores it when its scope ends, so braces in the tests fix
 * the moment of closing. Within a stage the order is setStepWeight, which folds the finished range
 * into stageStart, then setTotal, then step. Outside simple mode the published value is base +
 * scale * (stageStart + stageWeight * done / total), held to the end of the stage.
 */
#include "datastorage/base/jobs/Progress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace Ilvex::DataStorage;

namespace {

// EXPECT_DOUBLE_EQ allows a few units in the last place, which sums and products of fractions such
// as 0.2 and 0.8 need because they have no exact binary form.
void expectStage(const ProgressData& p, double base, double stageStart, double stageWeight, double scale)
{
    EXPECT_DOUBLE_EQ(p.base, base);
    EXPECT_DOUBLE_EQ(p.stageStart, stageStart);
    EXPECT_DOUBLE_EQ(p.stageWeight, stageWeight);
    EXPECT_DOUBLE_EQ(p.scale, scale);
}

} // namespace

TEST(Progress, NewObjectDefaults)
{
    ProgressData p;
    EXPECT_EQ(p.total, 0);
    EXPECT_EQ(p.done, 0);
    EXPECT_FALSE(p.cancel);
    EXPECT_FALSE(p.restart);
    EXPECT_EQ(p.value, 0.0);
    // Start 0, weight 1 and scale 1 describe one range over the whole of 0 to 1, so steps work
    // even before a stage is opened.
    expectStage(p, 0, 0, 1, 1);
    EXPECT_EQ(p.rangeMin, 0);
    EXPECT_EQ(p.rangeSpan, 100);
    EXPECT_FALSE(p.busy);
    EXPECT_FALSE(p.simple);
    EXPECT_TRUE(p.mutex.isRecursive());
    EXPECT_FALSE(isCancelled(&p));
    // A null pointer counts as not cancelled, so a loop without a progress object can poll in the
    // same way.
    EXPECT_FALSE(isCancelled(nullptr));
    p.cancel.exchange(true);
    EXPECT_TRUE(isCancelled(&p));
}

TEST(Progress, WorkedExampleStepByStep)
{
    ProgressData p;
    {
        ProgressStage outer(&p);
        ASSERT_EQ(p.stages.size(), 1u);
        EXPECT_EQ(p.stages[0].total, 0);
        EXPECT_EQ(p.stages[0].stageStart, 0.0);
        EXPECT_EQ(p.stages[0].stageWeight, 1.0);
        EXPECT_EQ(p.stages[0].scale, 1.0);
        expectStage(p, 0, 0, 1, 1);

        // Weight 0.5 over 8 steps makes each step worth 0.0625, so four steps publish 0.25.
        p.setStepWeight(0.5);
        p.setTotal(8);
        for (int i = 0; i < 4; ++i)
            p.step();
        EXPECT_DOUBLE_EQ(p.value, 0.25);

        // The fold moves stageStart by 0.5 * 4 / 8 = 0.25 and zeroes done, but leaves total at 8,
        // as the saved stage shows below.
        p.setStepWeight(0.5);
        EXPECT_EQ(p.done, 0);
        expectStage(p, 0, 0.25, 0.5, 1);
        {
            ProgressStage nested(&p);
            ASSERT_EQ(p.stages.size(), 2u);
            const ProgressData::SavedStage& s = p.stages[1];
            EXPECT_EQ(s.total, 8);
            EXPECT_DOUBLE_EQ(s.base, 0);
            EXPECT_DOUBLE_EQ(s.stageStart, 0.25);
            EXPECT_DOUBLE_EQ(s.stageWeight, 0.5);
            EXPECT_DOUBLE_EQ(s.scale, 1);
            EXPECT_FALSE(s.busy);
            // The nested stage gets a fresh local range of 0 to 1, mapped by base = 0 + 1 * 0.25
            // and scale = 1 * 0.5 onto 0.25 to 0.75.
            expectStage(p, 0.25, 0, 1, 0.5);

            p.setTotal(10);
            for (int i = 0; i < 5; ++i)
                p.step();
            EXPECT_DOUBLE_EQ(p.value, 0.5);
            p.step(5);
            EXPECT_DOUBLE_EQ(p.value, 0.75);
        }
        EXPECT_EQ(p.done, 0);
        EXPECT_EQ(p.total, 8);
        // Closing the nested stage advances the outer range by its weight: 0.25 + 0.5 = 0.75.
        expectStage(p, 0, 0.75, 0.5, 1);
        EXPECT_DOUBLE_EQ(p.value, 0.75); // not republished on close
        p.setTotal(4);
        p.step(4);
        // The plain sum would be 0.75 + 0.5 = 1.25; the limit at the end of the stage makes it
        // 1.0.
        EXPECT_DOUBLE_EQ(p.value, 1.0);
    }
    EXPECT_TRUE(p.stages.empty());
}

TEST(Progress, ClosingStageOfFullWeightRangeStartsOver)
{
    ProgressData p;
    ProgressStage outer(&p);
    {
        ProgressStage nested(&p);
        p.setTotal(2);
        p.step(2);
        EXPECT_DOUBLE_EQ(p.value, 1.0);
    }
    // Start 0 plus weight 1 would leave the range at its end with no room for another stage, so
    // this one combination goes back to 0.
    EXPECT_EQ(p.stageStart, 0.0);
    EXPECT_EQ(p.stageWeight, 1.0);

    // Any other weight or start keeps the sum.
    p.setStepWeight(0.25);
    {
        ProgressStage nested(&p);
    }
    EXPECT_DOUBLE_EQ(p.stageStart, 0.25);
}

TEST(Progress, NestedStagesMapOntoTheirRange)
{
    ProgressData p;
    ProgressStage a(&p);
    p.setStepWeight(0.2);
    p.setTotal(1);
    p.step();
    EXPECT_DOUBLE_EQ(p.value, 0.2);
    p.setStepWeight(0.8);
    {
        ProgressStage b(&p); // covers [0.2, 1.0)
        p.setStepWeight(0.5);
        {
            ProgressStage c(&p); // covers [0.2, 0.6)
            // Scales multiply down the nesting: 0.8 of stage b times its weight 0.5 gives 0.4. The
            // first step of four then publishes 0.2 + 0.4 / 4 = 0.3.
            EXPECT_DOUBLE_EQ(p.scale, 0.4);
            EXPECT_DOUBLE_EQ(p.base, 0.2);
            p.setTotal(4);
            p.step();
            EXPECT_DOUBLE_EQ(p.value, 0.3);
            p.step(3);
            EXPECT_DOUBLE_EQ(p.value, 0.6);
        }
        EXPECT_DOUBLE_EQ(p.stageStart, 0.5);
        p.setStepWeight(0.5);
        p.setTotal(2);
        p.step();
        // Half of b's second range is done: 0.5 + 0.5 * 1 / 2 = 0.75 of b, which itself covers 0.8
        // from 0.2 on.
        EXPECT_DOUBLE_EQ(p.value, 0.2 + 0.8 * 0.75);
        // Stepping far past total: the stage as a whole never exceeds its end.
        p.step(100);
        EXPECT_DOUBLE_EQ(p.value, 1.0);
    }
    EXPECT_EQ(p.stageDepth(), 1);
}

TEST(Progress, StepPastTotalEatsIntoNextRangeButNotPastStage)
{
    ProgressData p;
    ProgressStage s(&p);
    p.setStepWeight(0.25);
    p.setTotal(4);
    p.step(6); // 1.5 of the range
    EXPECT_DOUBLE_EQ(p.value, 0.375);
    p.step(100);
    EXPECT_DOUBLE_EQ(p.value, 1.0);
    // Folding limits the finished range to its weight.
    p.setStepWeight(0.5);
    // At 106 of 4 steps an unlimited fold would give 0.25 * 26.5 = 6.625.
    EXPECT_DOUBLE_EQ(p.stageStart, 0.25);
}

TEST(Progress, StepsWithoutTotalPublishStageStart)
{
    ProgressData p;
    ProgressStage s(&p);
    p.setStepWeight(0.5);
    p.setTotal(2);
    p.step(2);
    p.setStepWeight(0.5); // stageStart 0.5
    p.setTotal(0);
    // The value differs from the expected 0.5, so the check below proves that the step published
    // something.
    p.value = 0.9; // whatever was published last
    p.step(3);
    EXPECT_EQ(p.done, 3);
    // With total 0 there is no done / total to compute, so the steps are counted but only the
    // start of the range is published.
    EXPECT_DOUBLE_EQ(p.value, 0.5);
}

TEST(Progress, SetStepWeightClampsToRestOfStage)
{
    ProgressData p;
    ProgressStage s(&p);
    p.setStepWeight(0.5);
    p.setTotal(1);
    p.step();
    p.setStepWeight(0.75); // folds to stageStart 0.5, then clamps
    EXPECT_DOUBLE_EQ(p.stageStart, 0.5);
    EXPECT_DOUBLE_EQ(p.stageWeight, 0.5);
    EXPECT_EQ(p.done, 0);

    p.setStepWeight(-0.25); // negative weights are left alone
    EXPECT_DOUBLE_EQ(p.stageWeight, -0.25);
    p.setStepWeight(0.5);
    EXPECT_DOUBLE_EQ(p.stageWeight, 0.5);
}

TEST(Progress, NoFoldWithoutTotal)
{
    ProgressData p;
    ProgressStage s(&p);
    p.setStepWeight(0.5);
    p.step(3); // total 0
    p.setStepWeight(0.5);
    // A count without a total has no size as a fraction, so the fold is skipped and done survives
    // the new weight.
    EXPECT_EQ(p.done, 3);
    EXPECT_EQ(p.stageStart, 0.0);
    {
        ProgressStage nested(&p);
        // Opening a stage clears done even when nothing could be folded.
        EXPECT_EQ(p.done, 0);
        EXPECT_EQ(p.stages.back().stageStart, 0.0);
    }
}

TEST(Progress, PushFoldsPartOfTheRangeDone)
{
    ProgressData p;
    ProgressStage s(&p);
    p.setStepWeight(0.5);
    p.setTotal(4);
    p.step();
    {
        ProgressStage nested(&p);
        // The fold comes before the save, so the saved start already holds 0.5 * 1 / 4 = 0.125,
        // and closing later adds the full 0.5 to it.
        EXPECT_DOUBLE_EQ(p.stages.back().stageStart, 0.125);
        EXPECT_DOUBLE_EQ(p.base, 0.125);
        EXPECT_DOUBLE_EQ(p.scale, 0.5);
        // the nested stage counts against the enclosing total until it sets one
        EXPECT_EQ(p.total, 4);
        EXPECT_EQ(p.done, 0);
    }
    EXPECT_DOUBLE_EQ(p.stageStart, 0.625);
}

TEST(Progress, GuardClosesStageOnException)
{
    ProgressData p;
    // Set before the stage opens and changed inside it, so that a restored flag can be told from
    // an untouched one.
    p.busy = true;
    auto operation = [&p] {
        ProgressStage s(&p);
        p.setStepWeight(0.3);
        p.busy = false;
        {
            ProgressStage inner(&p);
            // Unwinding destroys inner before s, so the two stages are popped in the reverse order
            // of opening.
            throw std::runtime_error("boom");
        }
    };
    EXPECT_THROW(operation(), std::runtime_error);
    EXPECT_EQ(p.stageDepth(), 0);
    EXPECT_TRUE(p.busy); // restored from the saved stage
    expectStage(p, 0, 0, 1, 1);

    ProgressStage none(nullptr); // null guard is a no-op
}

TEST(Progress, SimpleModeIgnoresStages)
{
    ProgressData p(true);
    EXPECT_TRUE(p.simple);
    p.step(2); // no total yet
    EXPECT_EQ(p.value, 0.0);
    // Setting the total restarts the count: the two steps made before are dropped, and the next
    // step gives 1 / 4.
    p.setTotal(4);
    {
        ProgressStage s(&p);
        // The guard saves nothing in simple mode, and its end must not pop anything either, since
        // done goes on from 1 to 6 below.
        EXPECT_TRUE(p.stages.empty());
        p.setStepWeight(0.1);
        EXPECT_EQ(p.stageWeight, 1.0);
        p.step();
        EXPECT_DOUBLE_EQ(p.value, 0.25);
    }
    p.step(5);
    EXPECT_DOUBLE_EQ(p.value, 1.5); // unscaled, no upper limit
    p.cancel.exchange(true);
    // In simple mode reset leaves the cancel flag, the count and the value as they are.
    p.reset();
    EXPECT_TRUE(p.cancel);
    EXPECT_EQ(p.done, 6);
    EXPECT_DOUBLE_EQ(p.value, 1.5);
}

TEST(Progress, ResetPreparesNextRun)
{
    ProgressData p;
    p.rangeMin = 5;
    p.rangeSpan = 50;
    p.busy = true;
    // Stages are pushed directly here, without guards, because reset itself is to empty the stack
    // while two of them are open.
    p.pushStage();
    p.setStepWeight(0.5);
    p.setTotal(3);
    p.step(2);
    p.pushStage();
    p.cancel.exchange(true);
    p.restart.exchange(true);
    p.reset();
    EXPECT_EQ(p.total, 0);
    EXPECT_EQ(p.done, 0);
    EXPECT_FALSE(p.cancel);
    EXPECT_FALSE(p.restart);
    EXPECT_EQ(p.value, 0.0);
    expectStage(p, 0, 0, 1, 1);
    EXPECT_EQ(p.stageDepth(), 0);
    // The display range and the busy flag outlive a reset; the counters, flags and stages do not.
    EXPECT_EQ(p.rangeMin, 5);
    EXPECT_EQ(p.rangeSpan, 50);
    EXPECT_TRUE(p.busy);
}

TEST(Progress, BaseStepsOnlyCountThroughVirtualCall)
{
    BaseProgressData b;
    b.step();
    b.step(4);
    EXPECT_EQ(b.done, 5);

    ProgressData p;
    p.setTotal(10);
    BaseProgressData* asBase = &p;
    // The override must be reached through a base pointer too, or the count would rise without a
    // value being published.
    asBase->step(5);
    EXPECT_DOUBLE_EQ(p.value, 0.5);
}

TEST(Progress, DisplayPositionRoundsHalfAwayFromZero)
{
    // The position is rangeMin + value * rangeSpan, rounded. 0.125 is exact in binary, so 12.5 is
    // a true half: it must become 13, where rounding half to even would give 12.
    struct Case {
        int rangeMin, rangeSpan;
        double value;
        int expected;
    } cases[] = {
        {0, 100, 0.125, 13},   {0, 100, 0.004, 0},   {0, 100, 0.375, 38},  {0, 100, 1.0, 100},
        {0, 100, -0.125, -13}, {10, 20, 0.125, 13},  {-50, 100, 0.5, 0},   {0, 1000, 0.3333, 333},
    };
    ProgressData p;
    for (const Case& c : cases) {
        p.rangeMin = c.rangeMin;
        p.rangeSpan = c.rangeSpan;
        p.value = c.value;
        EXPECT_EQ(p.displayPosition(), c.expected) << c.rangeMin << " " << c.rangeSpan << " " << c.value;
    }
}

// A fraction is the absolute weight divided by the running total, so 1 and -3 give 1/4 and 3/4. An
// unknown name gives 0.
TEST(ProgressWeights, Fractions)
{
    ProgressWeights w;
    EXPECT_EQ(w.fraction("A"), 0.0);
    w.add("A", 1);
    w.add("B", -3);
    EXPECT_DOUBLE_EQ(w.fraction("A"), 0.25);
    EXPECT_DOUBLE_EQ(w.fraction("B"), 0.75);
    w.add("A", 2); // replaces A but keeps the old 1 in total
    // The total is 1 + 3 + 2 = 6, so A has 2/6 and B 3/6, and the fractions no longer add up to 1.
    EXPECT_DOUBLE_EQ(w.total, 6);
    EXPECT_DOUBLE_EQ(w.fraction("A"), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(w.fraction("B"), 0.5);
    EXPECT_EQ(w.fraction("C"), 0.0);

    ProgressWeights zero;
    zero.add("A", 0);
    zero.add("B", -0.0);
    // A total of zero has to yield 0 here, since 0 / 0 would be NaN.
    EXPECT_EQ(zero.fraction("A"), 0.0);
    EXPECT_EQ(zero.fraction("B"), 0.0);
}

TEST(ProgressThreads, CancelSeenByWorkerLoop)
{
    ProgressData p;
    p.setTotal(1 << 30);
    std::atomic<bool> started{false};
    // A plain long is enough: the worker alone writes it, and the main thread reads it only after
    // join.
    long iterations = 0;
    std::thread worker([&] {
        ProgressStage s(&p);
        while (!isCancelled(&p)) {
            p.step();
            ++iterations;
            started.store(true);
        }
    });
    // Waiting for the first step ensures that the cancel arrives while the loop runs; otherwise
    // iterations could still be 0.
    while (!started.load())
        std::this_thread::yield();
    p.cancel.exchange(true);
    worker.join();
    EXPECT_GT(iterations, 0);
    EXPECT_EQ(p.stageDepth(), 0);
    EXPECT_TRUE(isCancelled(&p));
}

TEST(ProgressThreads, ConcurrentStepsAllCounted)
{
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    ProgressData p;
    ProgressStage s(&p);
    p.setTotal(kThreads * kSteps);
    std::atomic<bool> sawBadValue{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSteps; ++i) {
                // Thread 0 makes steps of two on even turns and skips odd ones, the others make
                // single steps, so each thread adds kSteps and the sum is 80000.
                if (t == 0 && i % 2 == 0)
                    p.step(2);
                else if (t != 0 || i % 2 == 0)
                    p.step();
                else
                    continue;
                const double v = p.value.load();
                // The value read may come from another thread's step, but after a step of its own
                // a thread must find it above 0 and at most 1.
                if (!(v > 0.0 && v <= 1.0))
                    sawBadValue.store(true);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(p.done, kThreads * kSteps);
    EXPECT_FALSE(sawBadValue);
    // A quiet step publishes the exact value again.
    p.step(0);
    EXPECT_DOUBLE_EQ(p.value, 1.0);
}
