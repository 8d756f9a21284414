// The refine pens with their worker on its own thread: the dab shape against
// an independent numpy rasteriser, the spacing along a drag, the marks as a
// function of the stroke's own coverage (a second pass within a stroke adds
// nothing), red over blue, the erase pen, the history (undo between strokes,
// the cut redo branch, serials), the settings, a stop in the middle of a
// stroke and a detach right after a long stroke.

#include "filter/refine/RefineBrushTools.h"
#include "filter/refine/RefinePenEffect.h"

#include "PythonOracle.h"
#include "../dataview/WindowTestSupport.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "dataview/window/ImageWindow.h"
#include "gpu/FastViewport.h"
#include "kernel/IlvexApplication.h"
#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"
#include "support/TestSandbox.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <sstream>
#include <vector>

using namespace Ilvex;
namespace WT = Ilvex::DataView::WindowTest;

namespace {

const bool offscreen = (WT::PrepareEnvironment(), true);

TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-refinepens-test",
    .logRules = "qt*=warning;default=warning",
    .untranslated = true,
});

const QString kRoot = QStringLiteral("Filters/ZBQ/RefinePensTest");

struct AppName {
    static constexpr const char* value = "RefinePensTest";
};
using PensApp = TestSupport::OfflineApplication<AppName>;

auto* const environment = static_cast<TestSupport::AppEnvironment<PensApp>*>(
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<PensApp>("filter_refinepens_test")));

QSettings& Store() { return environment->app->settings(); }
const QString kGroup = kRoot + QStringLiteral("/RefineTools/");

template <typename T>
std::vector<T> valuesOf(const DataStorage::DataChannel& c)
{
    std::vector<T> v(size_t(c.width()) * size_t(c.height()));
    if (!v.empty())
        DataStorage::getData(c, IRect(0, 0, c.width(), c.height()), v.data(), unsigned(c.width() * sizeof(T)));
    return v;
}

std::vector<std::uint8_t> marksOf(const DataStorage::DataPyramid& p)
{
    const DataStorage::DataChannel* c = p.channel(ChannelId_Indexed);
    return c ? valuesOf<std::uint8_t>(*c) : std::vector<std::uint8_t>();
}

// The marks that a stroke with this coverage leaves over start, toward target.
std::vector<std::uint8_t> blended(const std::vector<std::uint8_t>& start, const std::vector<std::uint16_t>& coverage,
                                  int target)
{
    std::vector<std::uint8_t> out(start.size());
    for (size_t i = 0; i < start.size(); ++i) {
        const std::uint32_t m = coverage[i];
        out[i] = std::uint8_t(((65535u - m) * start[i] + m * std::uint32_t(target)) / 65535u);
    }
    return out;
}

size_t countDiffering(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

class Pens : public ::testing::Test {
protected:
    void SetUp() override
    {
        environment->app->settingsRoot = kRoot;
        Store().remove(kRoot);
    }
    void TearDown() override
    {
        tools.reset();
        Store().remove(kRoot);
    }

    // A ToolUtils with marks of the size, its worker running (no window).
    void make(ISize size = ISize(256, 192))
    {
        tools = std::make_unique<ToolUtils>();
        tools->resetMarks(size);
        tools->attach(nullptr);
        ASSERT_TRUE(tools->worker().isRunning() || QTest::qWaitFor([&] { return tools->worker().isRunning(); }));
    }
    void pen(int id, int size, int hard)
    {
        tools->penParams(id).size = size;
        tools->penParams(id).hard = hard;
        tools->selectPen(id);
    }
    // Every queued event handled.
    bool idle()
    {
        return QTest::qWaitFor(
            [&] {
                QMutexLocker lock(&tools->worker().queueLock);
                return tools->worker().queue.isEmpty() && tools->worker().busy.load() == 0;
            },
            20000);
    }
    void stroke(const std::vector<QPointF>& points)
    {
        tools->pen_key_pressed(true, points.front());
        for (size_t i = 1; i < points.size(); ++i)
            tools->pen_mouse_moved(points[i - 1], points[i]);
        tools->pen_key_pressed(false, points.back());
        ASSERT_TRUE(idle());
    }
    // The same, each event handled before the next one is given, so every
    // move is a batch of its own, merged and shown before the next.
    void strokeInBatches(const std::vector<QPointF>& points)
    {
        tools->pen_key_pressed(true, points.front());
        ASSERT_TRUE(idle());
        for (size_t i = 1; i < points.size(); ++i) {
            tools->pen_mouse_moved(points[i - 1], points[i]);
            ASSERT_TRUE(idle());
        }
        tools->pen_key_pressed(false, points.back());
        ASSERT_TRUE(idle());
    }
    std::vector<std::uint8_t> red() const { return marksOf(tools->redMarks()); }
    std::vector<std::uint8_t> blue() const { return marksOf(tools->blueMarks()); }
    std::vector<std::uint16_t> coverage() const { return valuesOf<std::uint16_t>(tools->effect().coverage()); }

    std::unique_ptr<ToolUtils> tools;
};

// ---- the dab ----

const char* kTipOracle = R"PY(
import sys
import numpy as np

def tip(inner, c):
    diff = c - inner
    d = diff if (diff >= 2 or c < 10) else 2.0
    v = d if d >= 1 else min(c, 1.0)
    f = c - v
    side = int(np.floor(2 * c + 0.5)) + 4
    centre = side * 0.5
    e = 0.71 if (diff <= 10 and c >= 1) else 0.0
    def strength(r):
        t = np.clip((r - f) / v, 0.0, 1.0)
        return np.where(r <= f, 1.0, 2 * t**3 - 3 * t**2 + 1)
    jj, ii = np.meshgrid(np.arange(side), np.arange(side))
    r = np.hypot(jj + 0.5 - centre, ii + 0.5 - centre)
    h = np.where(r > c + e, 0.0, strength(r))
    # The rim, 9 x 9 points per pixel.
    ring = (r > c - e) & (r <= c + e)
    offs = (np.arange(9) + 0.5) / 9.0
    oy, ox = np.meshgrid(offs, offs, indexing='ij')
    for i, j in zip(*np.nonzero(ring)):
        s = np.hypot(ox + j - centre, oy + i - centre)
        h[i, j] = np.where(s < c, strength(s), 0.0).sum() / 81.0
    return side, np.floor(h * 65535 + 0.5).astype(np.int64)

out = open(sys.argv[2], 'w')
for line in open(sys.argv[1]):
    inner, c = map(float, line.split())
    side, t = tip(inner, c)
    out.write('%d %s\n' % (side, ' '.join(map(str, t.ravel()))))
)PY";

TEST(PenTip, MatchesAnIndependentRasteriserWithinOneCode)
{
    // (size, hardness %): soft, the pens' default, hard, a small hard pen
    // below radius 10, odd sides and radii above 32 (built by rotation).
    const struct {
        int size, hard;
    } cases[] = {{100, 80}, {100, 100}, {10, 100}, {10, 0}, {13, 50}, {65, 80}, {99, 30}, {64, 100}, {120, 0}};
    std::vector<BrushTip> tips;
    for (const auto& c : cases) {
        BrushTip t;
        t.build(float(c.size) * 0.5f * float(c.hard) / 100.0f, float(c.size) * 0.5f);
        tips.push_back(t);
    }
    const auto lines = FilterTest::runPythonOracle(
        kTipOracle,
        [&](std::ostream& o) {
            for (const auto& t : tips)
                o << t.innerRadius << ' ' << t.radius << '\n';
        },
        "numpy");
    ASSERT_EQ(lines.size(), tips.size());
    for (size_t k = 0; k < tips.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "size " << cases[k].size << " hardness " << cases[k].hard);
        const auto want = FilterTest::numbersOf<long>(lines[k]);
        ASSERT_EQ(want.front(), tips[k].side);
        ASSERT_EQ(want.size(), tips[k].samples.size() + 1);
        long worst = 0;
        for (size_t i = 0; i < tips[k].samples.size(); ++i)
            worst = std::max(worst, std::labs(long(tips[k].samples[i]) - want[i + 1]));
        EXPECT_LE(worst, 1);
    }
}

TEST(PenTip, FullStrengthAndOuterRadii)
{
    const struct {
        int size, hard;
        int side;
        double full;  // samples whose centre lies within this distance are 65535
        double outer; // and beyond this one 0
    } cases[] = {
        {100, 80, 104, 40.0, 50.71},
        {100, 100, 104, 48.0, 50.71}, // the falloff is at least 2 pixels wide
        {10, 100, 14, 4.0, 5.71},     // radius below 10: one pixel of falloff
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " hardness " << c.hard);
        BrushTip t;
        t.build(float(c.size) * 0.5f * float(c.hard) / 100.0f, float(c.size) * 0.5f);
        ASSERT_EQ(t.side, c.side);
        bool partial = false;
        for (int i = 0; i < t.side; ++i)
            for (int j = 0; j < t.side; ++j) {
                const double r = std::hypot(j + 0.5 - t.side * 0.5, i + 0.5 - t.side * 0.5);
                const int v = t.at(j, i);
                if (r <= c.full) {
                    ASSERT_EQ(v, 65535) << j << "," << i;
                }
                if (r > c.outer) {
                    ASSERT_EQ(v, 0) << j << "," << i;
                }
                if (r > c.full + 0.75 && r < c.outer - 0.75)
                    partial = partial || (v > 0 && v < 65535);
            }
        EXPECT_TRUE(partial);
        // The extent is the disc's bounding box.
        EXPECT_EQ(t.extentWidth, t.extentHeight);
        EXPECT_GE(t.extentWidth, 2 * int(c.outer) - 1);
        EXPECT_LE(t.extentWidth, 2 * int(std::ceil(c.outer)));
    }
}

// ---- strokes ----

TEST_F(Pens, ADragPlacesDabsAtTheSpacingAndKeepsTheRest)
{
    const struct {
        int size, hard;
        double spacing;
    } cases[] = {{100, 80, 13.0}, {100, 0, 25.0}, {100, 100, 10.0}, {10, 100, 1.0}, {30, 50, 5.25}};
    make(ISize(400, 200));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " hardness " << c.hard);
        pen(RefineToolId_Plus, c.size, c.hard);
        stroke({QPointF(100.5, 100.5), QPointF(200.5, 100.5)});
        const auto& dabs = tools->effect().dabPositions();
        const int n = int(std::floor(100.0 / c.spacing + 1e-4));
        ASSERT_EQ(int(dabs.size()), n + 1);
        for (int i = 0; i <= n; ++i) {
            EXPECT_NEAR(dabs[size_t(i)].x, 100.5 + i * c.spacing, 1e-3);
            EXPECT_DOUBLE_EQ(dabs[size_t(i)].y, 100.5);
        }
        EXPECT_NEAR(tools->effect().residual(), 100.0 - n * c.spacing, 1e-3);
    }
}

TEST_F(Pens, SpacingRunsOnAcrossSegmentBorders)
{
    make(ISize(400, 200));
    pen(RefineToolId_Plus, 100, 80);
    // 10 + 10 + 10 ... pixels per move: the dabs still fall every 13.
    std::vector<QPointF> points;
    for (int i = 0; i <= 10; ++i)
        points.emplace_back(100.5 + 10 * i, 100.5);
    stroke(points);
    const auto& dabs = tools->effect().dabPositions();
    ASSERT_EQ(dabs.size(), 8u);
    for (size_t i = 0; i < dabs.size(); ++i)
        EXPECT_NEAR(dabs[i].x, 100.5 + 13.0 * double(i), 1e-3);
    EXPECT_NEAR(tools->effect().residual(), 9.0, 1e-3);
}

TEST_F(Pens, APressAndReleaseAtOnePointIsOneDabAndOneStep)
{
    make();
    const int before = tools->currentStepId();
    stroke({QPointF(50.25, 60.75)});
    EXPECT_EQ(tools->effect().dabPositions().size(), 1u);
    EXPECT_EQ(tools->currentStepId(), before + 1);
    EXPECT_TRUE(tools->canUndo());
    // The dab's centre is fully blue, its far corners untouched.
    EXPECT_EQ(blue()[size_t(60 * 256 + 50)], 255);
    EXPECT_EQ(blue()[0], 0);
    EXPECT_EQ(countDiffering(red(), std::vector<std::uint8_t>(red().size(), 0)), 0u);
}

TEST_F(Pens, AStrokeOutsideTheImageRecordsNoStep)
{
    make();
    const int before = tools->currentStepId();
    stroke({QPointF(-500, -500), QPointF(-400, -500)});
    EXPECT_EQ(tools->currentStepId(), before);
    EXPECT_FALSE(tools->canUndo());
}

TEST_F(Pens, AStrokeOverItselfLeavesTheMarksOfItsCoverageOnly)
{
    make();
    pen(RefineToolId_Plus, 40, 0);
    // Back and forth three times over one line: the coverage grows, but the
    // marks follow the coverage from the stroke's start and do not add up.
    strokeInBatches({QPointF(40, 90), QPointF(200, 90), QPointF(40, 90), QPointF(200, 90)});
    const auto cov = coverage();
    const std::vector<std::uint8_t> zero(cov.size(), 0);
    EXPECT_EQ(blue(), blended(zero, cov, 255));
    EXPECT_EQ(red(), zero);
    // A single pass over the same line: a lower coverage on the rim, and
    // the marks again are those of its own coverage.
    const auto twice = blue();
    tools->undo();
    strokeInBatches({QPointF(40, 90), QPointF(200, 90)});
    const auto once = coverage();
    EXPECT_EQ(blue(), blended(zero, once, 255));
    size_t higher = 0;
    for (size_t i = 0; i < cov.size(); ++i) {
        ASSERT_GE(cov[i], once[i]);
        higher += cov[i] > once[i];
    }
    EXPECT_GT(higher, 0u);
    EXPECT_LE(countDiffering(twice, blue()), higher);
}

TEST_F(Pens, RedOverBlueLowersTheBlueByTheCoverage)
{
    make();
    pen(RefineToolId_Plus, 120, 50);
    stroke({QPointF(30, 96), QPointF(226, 96)});
    const auto blueBefore = blue();
    const auto redBefore = red();
    pen(RefineToolId_Minus, 60, 30);
    strokeInBatches({QPointF(128, 10), QPointF(128, 60), QPointF(128, 120), QPointF(128, 180)});
    const auto cov = coverage();
    EXPECT_EQ(red(), blended(redBefore, cov, 255));
    EXPECT_EQ(blue(), blended(blueBefore, cov, 0));
    // Where both strokes reached fully, blue gave way to red.
    EXPECT_EQ(blue()[size_t(96 * 256 + 128)], 0);
    EXPECT_EQ(red()[size_t(96 * 256 + 128)], 255);
    // And blue stays where the red pen did not come.
    EXPECT_EQ(blue()[size_t(96 * 256 + 40)], blueBefore[size_t(96 * 256 + 40)]);
    EXPECT_GT(blueBefore[size_t(96 * 256 + 40)], 200);
}

TEST_F(Pens, TheErasePenLowersBothMarksAndFullCoverageLeavesUniformZeroTiles)
{
    make();
    pen(RefineToolId_Plus, 200, 80);
    stroke({QPointF(20, 40), QPointF(230, 40)});
    pen(RefineToolId_Minus, 200, 80);
    stroke({QPointF(20, 150), QPointF(230, 150)});
    const auto redBefore = red();
    const auto blueBefore = blue();
    pen(RefineToolId_Erase, 300, 100);
    stroke({QPointF(128, 96)});
    const auto cov = coverage();
    EXPECT_EQ(red(), blended(redBefore, cov, 0));
    EXPECT_EQ(blue(), blended(blueBefore, cov, 0));
    // The tile at the centre lies wholly inside the hard dab.
    const DataStorage::DataChannel& redMarks = *tools->redMarks().channel(ChannelId_Indexed);
    const DataStorage::DataChannel& blueMarks = *tools->blueMarks().channel(ChannelId_Indexed);
    const int centreTile = 1 * redMarks.tilesX() + 1;
    for (const DataStorage::DataChannel* c : {&redMarks, &blueMarks}) {
        EXPECT_TRUE(c->isTileUniform(centreTile));
        std::uint8_t v = 1;
        c->tileValue(centreTile, &v);
        EXPECT_EQ(v, 0);
    }
    EXPECT_GT(std::count(redBefore.begin(), redBefore.end(), 255), 0);
}

// ---- history ----

TEST_F(Pens, UndoBetweenStrokesCutsTheRedoBranchAndSerialsStayUnique)
{
    make();
    EXPECT_EQ(tools->currentStepId(), 1);
    EXPECT_FALSE(tools->hasHistory());
    const auto empty = blue();
    pen(RefineToolId_Plus, 40, 80);
    stroke({QPointF(30, 30), QPointF(100, 30)});
    const auto first = blue();
    EXPECT_EQ(tools->currentStepId(), 2);
    stroke({QPointF(30, 120), QPointF(100, 120)});
    EXPECT_EQ(tools->currentStepId(), 3);
    const auto second = blue();

    int announced = 0;
    QObject::connect(tools.get(), &ToolUtils::UndoRedoChanged, [&] { ++announced; });
    tools->undo();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(blue(), first);
    EXPECT_EQ(tools->currentStepId(), 2);
    EXPECT_TRUE(tools->canRedo());
    tools->redo();
    EXPECT_EQ(blue(), second);
    tools->undo();

    // The third stroke starts from the undone marks: the second stroke's
    // marks are gone, and so is its step.
    pen(RefineToolId_Minus, 40, 80);
    stroke({QPointF(150, 30), QPointF(220, 30)});
    EXPECT_EQ(blue(), first);
    EXPECT_EQ(tools->blueMarks().channel(ChannelId_Indexed)->width(), 256);
    EXPECT_FALSE(tools->canRedo());
    EXPECT_TRUE(tools->canUndo());
    EXPECT_EQ(tools->currentStepId(), 4);
    const auto* marks = tools->currentMarks();
    EXPECT_EQ(valuesOf<std::uint8_t>(marks->second), first);
    EXPECT_EQ(valuesOf<std::uint8_t>(marks->first), red());

    // Undo and redo at the ends do nothing and say nothing.
    tools->undo();
    tools->undo();
    EXPECT_EQ(blue(), empty);
    announced = 0;
    tools->undo();
    EXPECT_EQ(announced, 0);
    tools->redo();
    tools->redo();
    announced = 0;
    tools->redo();
    EXPECT_EQ(announced, 0);

    // A reset starts over with one step and a serial never used before.
    tools->resetMarks(ISize(640, 480));
    EXPECT_FALSE(tools->canUndo());
    EXPECT_FALSE(tools->canRedo());
    EXPECT_FALSE(tools->hasHistory());
    EXPECT_EQ(tools->currentStepId(), 5);
    EXPECT_EQ(tools->currentMarks()->first.width(), 640);
}

TEST_F(Pens, AnEmptySizeLeavesNoMarksAndAttachDoesNothing)
{
    tools = std::make_unique<ToolUtils>();
    tools->resetMarks(ISize(0, 480));
    EXPECT_EQ(tools->redMarks().levelCount(), 0);
    EXPECT_EQ(tools->currentStepId(), 0);
    EXPECT_EQ(tools->currentMarks()->first.width(), 0);
    tools->attach(nullptr);
    EXPECT_FALSE(tools->worker().isRunning());
}

// ---- pens and settings ----

TEST_F(Pens, PenSelectionAndStoredValues)
{
    Store().setValue(kGroup + QStringLiteral("RedPen.size"), 5);
    Store().setValue(kGroup + QStringLiteral("RedPen.hard"), 30);
    Store().setValue(kGroup + QStringLiteral("BluePen.size"), 250);
    Store().setValue(kGroup + QStringLiteral("ErasePen.size"), 9999);
    Store().setValue(kGroup + QStringLiteral("ErasePen.hard"), 150);
    tools = std::make_unique<ToolUtils>();
    EXPECT_EQ(tools->currentToolId(), RefineToolId_Plus);
    EXPECT_EQ(tools->penTool().GetSize(), 100); // the compiled size until a pen is chosen
    const struct {
        int id, size, hard, toolId;
    } cases[] = {
        {RefineToolId_Minus, 10, 30, RefineToolId_Minus},
        {RefineToolId_Plus, 250, 80, RefineToolId_Plus},
        {RefineToolId_Erase, 3000, 100, RefineToolId_Erase},
        {55, 3000, 100, RefineToolId_Erase}, // erase values, the kind stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        tools->selectPen(c.id);
        EXPECT_EQ(tools->currentToolId(), c.toolId);
        EXPECT_EQ(tools->penParams(c.id).size, c.size);
        EXPECT_EQ(tools->penParams(c.id).hard, c.hard);
        EXPECT_EQ(tools->penTool().GetSize(), c.size);
        EXPECT_FLOAT_EQ(tools->penTool().hardness, float(c.hard) / 100.0f);
        EXPECT_TRUE(tools->penTool().hardnessShown);
    }
    tools->selectPen(RefineToolId_Minus);
    tools->selectPen(77);
    EXPECT_EQ(tools->currentToolId(), RefineToolId_Minus);

    // A press records the stroke's parameters from the current pen; the
    // stroke's end drops them.
    tools->resetMarks(ISize(64, 64));
    tools->penParams(RefineToolId_Minus).size = 30;
    tools->attach(nullptr);
    bool visible = false;
    QObject::connect(tools.get(), &ToolUtils::strokeVisibleChanged, [&](bool v) { visible = v; });
    tools->pen_key_pressed(true, QPointF(10, 10));
    EXPECT_TRUE(visible);
    const int id = tools->effect().lastStrokeId;
    EXPECT_TRUE(tools->effect().hasStrokeParams(id));
    const StrokeParams p = tools->effect().strokeParams(id);
    EXPECT_EQ(p.kind, PenKind_Red);
    EXPECT_FLOAT_EQ(p.radius, 15.0f);
    EXPECT_FLOAT_EQ(p.hardness, 0.30f);
    tools->pen_key_pressed(false, QPointF(10, 10));
    EXPECT_FALSE(visible);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tools->effect().hasStrokeParams(id); }, 10000));

    tools->penParams(RefineToolId_Plus).size = 321;
    tools->penParams(RefineToolId_Erase).hard = 7;
    tools.reset();
    EXPECT_EQ(Store().value(kGroup + QStringLiteral("RedPen.size")).toInt(), 30);
    EXPECT_EQ(Store().value(kGroup + QStringLiteral("RedPen.hard")).toInt(), 30);
    EXPECT_EQ(Store().value(kGroup + QStringLiteral("BluePen.size")).toInt(), 321);
    EXPECT_EQ(Store().value(kGroup + QStringLiteral("BluePen.hard")).toInt(), 80);
    EXPECT_EQ(Store().value(kGroup + QStringLiteral("ErasePen.size")).toInt(), 3000);
    EXPECT_EQ(Store().value(kGroup + QStringLiteral("ErasePen.hard")).toInt(), 7);
}

// ---- the worker ----

TEST_F(Pens, AStopInTheMiddleOfAStrokeRecordsNothingAndAReattachStartsClean)
{
    make(ISize(1024, 1024));
    pen(RefineToolId_Plus, 200, 50);
    const int before = tools->currentStepId();
    tools->pen_key_pressed(true, QPointF(100, 100));
    for (int i = 1; i <= 200; ++i)
        tools->pen_mouse_moved(QPointF(100 + 4 * (i - 1), 100 + 4 * (i - 1)), QPointF(100 + 4 * i, 100 + 4 * i));
    tools->detach(nullptr);
    EXPECT_FALSE(tools->worker().isRunning());
    EXPECT_EQ(tools->currentStepId(), before);
    // The rest of that stroke, and its release, belong to no opening.
    tools->pen_key_pressed(false, QPointF(900, 900));
    tools->attach(nullptr);
    {
        QMutexLocker lock(&tools->worker().queueLock);
        EXPECT_TRUE(tools->worker().queue.isEmpty());
        EXPECT_EQ(tools->worker().lastEvent.strokeId, -1);
    }
    ASSERT_TRUE(idle());
    EXPECT_EQ(tools->currentStepId(), before);
    // The next stroke is drawn and recorded as one step.
    stroke({QPointF(500, 100), QPointF(600, 100)});
    EXPECT_EQ(tools->currentStepId(), before + 1);
    EXPECT_EQ(tools->blueMarks().channel(ChannelId_Indexed)->width(), 1024);
    EXPECT_EQ(blue()[size_t(100 * 1024 + 550)], 255);
}

TEST_F(Pens, DetachRightAfterALongStrokeReturnsPromptly)
{
    // The worker hands every batch to the GUI thread and waits for it; a
    // detach that waited without serving those calls would never return.
    make(ISize(2000, 2000));
    pen(RefineToolId_Minus, 400, 30);
    const int before = tools->currentStepId();
    tools->pen_key_pressed(true, QPointF(200, 300));
    for (int i = 1; i <= 300; ++i)
        tools->pen_mouse_moved(QPointF(200 + 5 * (i - 1), 300 + 3 * (i - 1)), QPointF(200 + 5 * i, 300 + 3 * i));
    tools->pen_key_pressed(false, QPointF(1700, 1200));
    QElapsedTimer timer;
    timer.start();
    tools->detach(nullptr);
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_FALSE(tools->worker().isRunning());
    EXPECT_LE(tools->currentStepId(), before + 1);
}

TEST_F(Pens, MovesQueuedWhileTheWorkerRunsAreDrawnInLaterBatches)
{
    make(ISize(1024, 256));
    pen(RefineToolId_Plus, 100, 80);
    int updates = 0;
    QObject::connect(&tools->blueMarks(), &DataStorage::DataPyramid::Updated, [&](int) { ++updates; });
    tools->pen_key_pressed(true, QPointF(60, 128));
    for (int i = 1; i <= 90; ++i) {
        tools->pen_mouse_moved(QPointF(60 + 10 * (i - 1), 128), QPointF(60 + 10 * i, 128));
        QTest::qWait(1);
    }
    ASSERT_TRUE(idle());
    // While the stroke goes on, each dry queue shows what was drawn so far.
    EXPECT_GT(updates, 0);
    EXPECT_EQ(blue()[size_t(128 * 1024 + 900)], 255);
    tools->pen_key_pressed(false, QPointF(960, 128));
    ASSERT_TRUE(idle());
    // One stroke, one step, every dab at the spacing along the whole drag.
    EXPECT_EQ(tools->currentStepId(), 2);
    EXPECT_EQ(tools->effect().dabPositions().size(), size_t(1 + 900 / 13));
}

TEST_F(Pens, AttachShowsTheMarksOverTheActiveViewportAndDetachRemovesThem)
{
    WT::ShownWindow shown(ISize(300, 200), ISize(256, 192));
    make();
    tools->detach(nullptr);
    tools->attach(&shown.window);
    GPU::FastViewport* viewport = shown.window.GetActiveViewport();
    ASSERT_NE(viewport, nullptr);
    EXPECT_TRUE(viewport->IsConnected(&tools->redMarks()));
    EXPECT_TRUE(viewport->IsConnected(&tools->blueMarks()));
    EXPECT_TRUE(viewport->IsSourceVisible(&tools->redMarks()));
    EXPECT_TRUE(viewport->IsSourceVisible(&tools->blueMarks()));
    EXPECT_TRUE(tools->worker().isRunning());
    tools->detach(&shown.window);
    EXPECT_FALSE(viewport->IsConnected(&tools->redMarks()));
    EXPECT_FALSE(viewport->IsConnected(&tools->blueMarks()));
    EXPECT_FALSE(tools->worker().isRunning());
}

} // namespace
