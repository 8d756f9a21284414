// The runs of the mask computation: the second step's own tile jobs (free
// map, foreground into the band, fixed pixels restored) against plain
// per-pixel rules on sizes that straddle tiles; the second step's messages
// and its input check; pixels outside the band bit-identical to the source
// in 8-bit RGB, 16-bit RGB (also with a wide-gamut profile) and CMYK with
// alpha; the first step's progress
// budget; both steps in one transaction on the calculation thread (one
// history entry, rollback after an exception, a message or a cancel); and
// the progress of a whole run.

#include "WarningLog.h"
#include "filter/mask/CalcThread.h"
#include "filter/mask/DataUtils.h"
#include "filter/mask/MaskDocument.h"
#include "filter/mask/MaskRun.h"
#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"
#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"
#include "filter/ui/RunController.h"

#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/tables/ToneCurve.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentList.h"
#include "document/workspace/WorkSpace.h"

#include "support/QtAppEnvironment.h"

#include <QApplication>
#include <QMutex>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>("filter_maskrun_test"));

constexpr int kSource = kMaskSourceLayerId;
constexpr int kForeground = kMaskForegroundLayerId;
constexpr std::uint32_t kRGB = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t kCMYKA = channelBit(ChannelId_Cyan) | channelBit(ChannelId_Magenta)
                                 | channelBit(ChannelId_Yellow) | channelBit(ChannelId_Black)
                                 | channelBit(ChannelId_Alpha);
constexpr std::uint32_t kLab = channelBit(ChannelId_L) | channelBit(ChannelId_A) | channelBit(ChannelId_B);

template <typename T>
std::vector<T> samples(const DataChannel& ch)
{
    std::vector<T> out(std::size_t(ch.width()) * std::size_t(ch.height()));
    DataStorage::getData(ch, IRect(0, 0, ch.width(), ch.height()), out.data(), unsigned(ch.width() * sizeof(T)));
    return out;
}

template <typename T>
void put(DataChannel& ch, const std::vector<T>& v)
{
    DataStorage::setData(ch, IRect(0, 0, ch.width(), ch.height()), v.data(), unsigned(ch.width() * sizeof(T)));
}

// Every channel of a plane, filled with a smooth picture plus noise (so a
// colour round trip changes some samples).
PixelPlane picture(std::uint32_t mask, DataStorage::ChannelType type, const ISize& size, unsigned seed)
{
    PixelPlane p(mask, type, size);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-0.03, 0.03);
    for (int id = 1; id <= 30; ++id) {
        if (!(mask & channelBit(id)))
            continue;
        DataChannel& ch = *p.channelForWrite(ChannelId(id));
        const std::size_t n = std::size_t(size.width) * std::size_t(size.height);
        std::vector<double> v(n);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                v[std::size_t(y) * size.width + x] = std::clamp(
                    0.5 + 0.4 * std::sin(0.05 * x + id) * std::cos(0.04 * y + 0.3 * id) + noise(rng), 0.0, 1.0);
        if (id == ChannelId_Alpha)
            for (double& a : v)
                a = 0.5 + 0.5 * a;
        if (type == DataStorage::ChannelType_UInt8) {
            std::vector<std::uint8_t> s(n);
            for (std::size_t i = 0; i < n; ++i)
                s[i] = std::uint8_t(std::lround(v[i] * 255.0));
            put(ch, s);
        } else if (type == DataStorage::ChannelType_UInt16) {
            std::vector<std::uint16_t> s(n);
            for (std::size_t i = 0; i < n; ++i)
                s[i] = std::uint16_t(std::lround(v[i] * 65535.0));
            put(ch, s);
        } else {
            std::vector<float> s(n);
            for (std::size_t i = 0; i < n; ++i)
                s[i] = float(v[i]);
            put(ch, s);
        }
    }
    return p;
}

// ---- the tile jobs

// Strokes and first-step mask laid out so that tiles of every kind occur on
// a 150 x 140 image: uniform transition tiles, uniform keep, drop and
// undecided tiles, and tiles mixed in both.
struct FreeMapInput
{
    ISize size{150, 140};
    std::vector<std::uint8_t> strokes, mask;

    FreeMapInput()
    {
        const std::size_t n = std::size_t(size.width) * size.height;
        strokes.assign(n, StrokeNone);
        mask.assign(n, 0);
        std::mt19937 rng(3);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::size_t i = std::size_t(y) * size.width + x;
                const int tx = x / 64, ty = y / 64;
                if (ty == 0) {
                    // Row 0: uniform mask 255 under a uniform transition
                    // stroke, uniform keep, uniform undecided.
                    mask[i] = tx == 2 ? 77 : 255;
                    strokes[i] = tx == 0 ? StrokeTransition : StrokeNone;
                } else if (ty == 1) {
                    // Row 1: uniform drop, then random strokes of every kind
                    // over a random mask.
                    if (tx == 0)
                        continue;
                    strokes[i] = std::uint8_t(rng() % 4);
                    const unsigned r = rng() % 3;
                    mask[i] = r == 0 ? 0 : r == 1 ? 255 : std::uint8_t(1 + rng() % 254);
                } else {
                    // Row 2 (a partial tile row): strokes uniform, mask mixed.
                    mask[i] = (x + y) % 3 == 0 ? 255 : (x % 5 == 0 ? 128 : 0);
                }
            }
    }
};

TEST(FreeMap, MatchesThePixelRuleAndStoresUniformTiles)
{
    const FreeMapInput in;
    DataChannel strokes(in.size, DataStorage::ChannelType_UInt8), mask(in.size, DataStorage::ChannelType_UInt8);
    put(strokes, in.strokes);
    put(mask, in.mask);
    Step2::RunData run;
    run.freeMap = DataChannel(in.size, DataStorage::ChannelType_UInt8);
    run.alpha = DataChannel(in.size, DataStorage::ChannelType_Float);
    // Leftovers of an earlier use must not survive.
    const float stale = 0.3f;
    const std::uint8_t staleFree = 9;
    DataStorage::fillRect(run.alpha, IRect(0, 0, 150, 140), &stale);
    DataStorage::fillRect(run.freeMap, IRect(0, 0, 150, 140), &staleFree);

    ProgressData progress(true);
    ASSERT_TRUE(Step2::TileBuildFreeMap(IRect(0, 0, 150, 140), strokes, mask, run, &progress));
    EXPECT_EQ(progress.done.load(), 9);

    int keep = 0, drop = 0, band = 0;
    const auto freeGot = samples<std::uint8_t>(run.freeMap);
    const auto alphaGot = samples<float>(run.alpha);
    for (std::size_t i = 0; i < in.strokes.size(); ++i) {
        std::uint8_t free = 0;
        float a = 0.0f;
        if (in.strokes[i] == StrokeTransition) {
            free = 1;
            ++band;
        } else if (in.mask[i] == 255) {
            a = 1.0f;
            ++keep;
        } else if (in.mask[i] == 0) {
            ++drop;
        } else {
            free = 1;
            ++band;
        }
        ASSERT_EQ(freeGot[i], free) << "pixel " << i % 150 << "," << i / 150;
        ASSERT_EQ(alphaGot[i], a) << "pixel " << i % 150 << "," << i / 150;
    }
    EXPECT_EQ(run.keepCount, keep);
    EXPECT_EQ(run.dropCount, drop);
    EXPECT_EQ(run.bandCount, band);
    EXPECT_EQ(keep + drop + band, 150 * 140);
    // The transition tile over keep, the keep, undecided and drop tiles are
    // uniform tiles (slots 0, 1, 2 and 3).
    for (int slot : {0, 1, 2, 3}) {
        EXPECT_TRUE(run.freeMap.isTileUniform(slot)) << slot;
        EXPECT_TRUE(run.alpha.isTileUniform(slot)) << slot;
    }

    // Counts add up over parts; a part leaves the rest alone.
    Step2::RunData part;
    part.freeMap = DataChannel(in.size, DataStorage::ChannelType_UInt8);
    part.alpha = DataChannel(in.size, DataStorage::ChannelType_Float);
    ASSERT_TRUE(Step2::TileBuildFreeMap(IRect(0, 0, 70, 140), strokes, mask, part, nullptr));
    ASSERT_TRUE(Step2::TileBuildFreeMap(IRect(70, 0, 150, 140), strokes, mask, part, nullptr));
    EXPECT_EQ(part.keepCount, keep);
    EXPECT_EQ(part.dropCount, drop);
    EXPECT_EQ(part.bandCount, band);
    EXPECT_EQ(samples<std::uint8_t>(part.freeMap), freeGot);
}

TEST(FreeMap, CancelStopsAfterTheTile)
{
    const FreeMapInput in;
    DataChannel strokes(in.size, DataStorage::ChannelType_UInt8), mask(in.size, DataStorage::ChannelType_UInt8);
    put(strokes, in.strokes);
    put(mask, in.mask);
    Step2::RunData run;
    run.freeMap = DataChannel(in.size, DataStorage::ChannelType_UInt8);
    run.alpha = DataChannel(in.size, DataStorage::ChannelType_Float);
    ProgressData progress(true);
    progress.cancel = true;
    EXPECT_FALSE(Step2::TileBuildFreeMap(IRect(0, 0, 150, 140), strokes, mask, run, &progress));
    EXPECT_EQ(progress.done.load(), 1);
    EXPECT_EQ(run.bandCount, 64 * 64);
    EXPECT_EQ(run.keepCount + run.dropCount, 0);
}

// A free map with uniform free tiles, uniform fixed tiles and mixed tiles.
DataChannel mixedFreeMap(const ISize& size)
{
    DataChannel f(size, DataStorage::ChannelType_UInt8);
    std::vector<std::uint8_t> v(std::size_t(size.width) * size.height);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const int tx = x / 64, ty = y / 64;
            std::uint8_t free = (x * 7 + y * 3) % 5 == 0;
            if (ty == 0 && tx == 0)
                free = 1;
            if (ty == 0 && tx == 1)
                free = 0;
            v[std::size_t(y) * size.width + x] = free;
        }
    put(f, v);
    return f;
}

TEST(ApplyForeground, CopiesTheEstimateAtFreePixelsOnly)
{
    const ISize size(150, 70);
    const DataChannel freeMap = mixedFreeMap(size);
    const PixelPlane image = picture(kLab, DataStorage::ChannelType_Float, size, 1);
    const PixelPlane estimate = picture(kLab, DataStorage::ChannelType_Float, size, 2);
    PixelPlane lab(image);
    ProgressData progress(true);
    ASSERT_TRUE(Step2::TileApplyForeground(IRect(0, 0, 150, 70), estimate, freeMap, lab, &progress));
    EXPECT_EQ(progress.done.load(), 6);
    const auto free = samples<std::uint8_t>(freeMap);
    for (ChannelId id : {ChannelId_L, ChannelId_A, ChannelId_B}) {
        const auto got = samples<float>(*lab.channel(id));
        const auto was = samples<float>(*image.channel(id));
        const auto est = samples<float>(*estimate.channel(id));
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], free[i] ? est[i] : was[i]) << "channel " << id << " pixel " << i;
    }
    // The source planes the copy shared tiles with are untouched.
    EXPECT_EQ(samples<float>(*image.channel(ChannelId_L)),
              samples<float>(*picture(kLab, DataStorage::ChannelType_Float, size, 1).channel(ChannelId_L)));
}

template <typename Sample>
void checkRestore(DataStorage::ChannelType type)
{
    const ISize size(150, 70);
    const DataChannel freeMap = mixedFreeMap(size);
    const PixelPlane src = picture(channelBit(ChannelId_Gray), type, size, 5);
    const PixelPlane other = picture(channelBit(ChannelId_Gray), type, size, 6);
    const DataChannel& from = *src.channel(ChannelId_Gray);
    DataChannel out(*other.channel(ChannelId_Gray));
    ProgressData progress(true);
    ASSERT_TRUE(Step2::TileRestoreFixedChannel<Sample>(IRect(0, 0, 150, 70), from, freeMap, out, &progress));
    EXPECT_EQ(progress.done.load(), 6);
    const auto free = samples<std::uint8_t>(freeMap);
    const auto got = samples<Sample>(out);
    const auto s = samples<Sample>(from);
    const auto o = samples<Sample>(*other.channel(ChannelId_Gray));
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(std::memcmp(&got[i], free[i] ? &o[i] : &s[i], sizeof(Sample)), 0) << "pixel " << i;
}

TEST(RestoreFixedChannel, EveryMemberCopiesFixedSamplesExactly)
{
    checkRestore<std::uint8_t>(DataStorage::ChannelType_UInt8);
    checkRestore<std::uint16_t>(DataStorage::ChannelType_UInt16);
    checkRestore<float>(DataStorage::ChannelType_Float);
}

// ---- the progress budget of the first step

TEST(Step1Budget, FollowsTheParameters)
{
    struct Case
    {
        int w, h, segments;
        bool eliminateHoles;
        int blur, contrast;
        int want;
    };
    // T = ceil(w/64) * ceil(h/64); budget = T + (T + 2h + 14n [+ 5n]) + post.
    const Case cases[] = {
        // Neither blur nor contrast: no output term beyond T.
        {130, 70, 10, true, 0, 0, 6 + 6 + 140 + 140 + 50},
        {130, 70, 10, false, 0, 0, 6 + 6 + 140 + 140},
        // No segments: no segment terms at all.
        {130, 70, 0, true, 0, 0, 6 + 6 + 140},
        // Contrast without blur: one pass over the rows.
        {130, 70, 10, false, 0, 5, 6 + 6 + 140 + 140 + 70},
        {130, 70, 10, false, -3, 5, 6 + 6 + 140 + 140 + 70},
        // Blur: rows twice and columns; contrast one more row pass.
        {130, 70, 10, false, 2, 0, 6 + 6 + 140 + 140 + 140 + 130},
        {130, 70, 10, false, 2, 5, 6 + 6 + 140 + 140 + 210 + 130},
        {1, 1, 1, true, 1, 1, 1 + 1 + 2 + 19 + 3 + 1},
    };
    Step1Params saved = step1Params();
    for (const Case& c : cases) {
        step1Params().eliminateHoles = c.eliminateHoles;
        step1Params().alphaBlur = c.blur;
        step1Params().alphaContrast = c.contrast;
        VelistromStep1::SegmentMap map(c.w, c.h);
        VelistromStep1::SegmentList segments(std::size_t(c.segments));
        EXPECT_EQ(Step1::ProgressBudget(map, segments), c.want)
            << c.w << "x" << c.h << " n " << c.segments << " blur " << c.blur << " contrast " << c.contrast;
    }
    step1Params() = saved;
}

// ---- runs over a workspace

// A document with the source layer (kSource) and the foreground layer
// (kForeground, with pixels and an image-size mask), and the window's data
// over it.
class RunFixture : public ::testing::Test
{
public:
    void open(const PixelPlane& pixels, const std::vector<std::uint8_t>& firstMask)
    {
        DataChannel mask(pixels.size(), DataStorage::ChannelType_UInt8);
        put(mask, firstMask);
        OpenMaskDocument(ws, data, pixels, &mask);
        // The document may have given the layer channels of its own (an
        // opaque alpha): the source is what the layer holds.
        source = *ws.GetDocument()->FindLayer(kSource)->GetPixels();
    }

    void paint(const IRect& r, std::uint8_t v)
    {
        DataStorage::fillRect(*data.strokesPyramid.channelForWrite(ChannelId_Indexed), r, &v);
    }

    void TearDown() override
    {
        Step1::Destroy();
        step1Params().SetDefaults();
        step2Params().SetDefaults();
    }

    const Document::Layer& foreground() const { return *ws.GetDocument()->FindLayer(kForeground); }
    int entries() const { return int(ws.GetHistory().CurrentSlot().root->entries.size()); }

    // The second step alone inside a transaction that is rolled back, with
    // the messages collected.
    bool runStep2(ProgressData* progress = nullptr)
    {
        Step1::RunningScope scope(progress, [this](const QString& text, const QString&) { messages << text; });
        ws.BeginTransaction(QStringLiteral("t"), QString(), 0);
        const bool ok = Step2::Run(data, nullptr);
        return ok;
    }

    Document::WorkSpace ws{QThread::NormalPriority, false};
    DataUtils data{&ws};
    PixelPlane source;
    QStringList messages;
};

// A first-step mask with drop on the left, keep on the right and an
// undecided strip of the given width between them.
std::vector<std::uint8_t> threeBands(const ISize& size, int band)
{
    std::vector<std::uint8_t> m(std::size_t(size.width) * size.height);
    const int a = (size.width - band) / 2;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            m[std::size_t(y) * size.width + x] = x < a ? 0 : x < a + band ? 128 : 255;
    return m;
}

TEST_F(RunFixture, Step2MessagesAndNothingToDo)
{
    const ISize size(100, 70);
    struct Case
    {
        const char* what;
        std::uint8_t left, middle, right; // first-step mask values in three columns
        bool transition;                  // a transition stroke over the left column
        bool result;
        const char* message;
    };
    const Case cases[] = {
        {"only keep and drop", 0, 255, 255, false, true, nullptr},
        {"free without drop or keep", 128, 128, 128, false, false, "Please, define excluded(red) strokes"},
        {"transition over keep, no drop", 255, 255, 255, true, false, "Please, define excluded(red) strokes"},
        {"free and keep, no drop", 128, 255, 255, false, false, "Please, define excluded(red) strokes"},
        {"free and drop, no keep", 0, 128, 0, false, false, "Please, define included(blue) strokes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> mask(std::size_t(size.width) * size.height);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                mask[std::size_t(y) * size.width + x] = x < 30 ? c.left : x < 70 ? c.middle : c.right;
        open(picture(kRGB, DataStorage::ChannelType_UInt8, size, 9), mask);
        if (c.transition)
            paint(IRect(0, 0, 30, size.height), StrokeTransition);
        messages.clear();
        const DataStorage::PixelPlane* pixelsBefore = foreground().GetPixels();
        const DataChannel* maskBefore = foreground().mask.get();
        EXPECT_EQ(runStep2(), c.result);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0], QString::fromLatin1(c.message));
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        // Nothing is written before the band is known to be solvable.
        EXPECT_EQ(foreground().GetPixels(), pixelsBefore);
        EXPECT_EQ(foreground().mask.get(), maskBefore);
        EXPECT_EQ(samples<std::uint8_t>(*foreground().mask), mask);
        ws.RollbackTransaction();
    }
}

TEST_F(RunFixture, BothStepsStopWhenInputsDisagree)
{
    const ISize size(80, 60);
    struct Case
    {
        const char* what;
        std::function<void(RunFixture&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"strokes of another size", [](RunFixture& f) { f.data.UpdateMaskPyramid(ISize(81, 60)); },
         MaskRun::kSizeMessage},
        {"no source layer", [](RunFixture& f) { f.data.sourceLayerId = 99; }, MaskRun::kNoSourceMessage},
        {"no foreground layer", [](RunFixture& f) { f.data.foregroundLayerId = 99; }, MaskRun::kNoMaskMessage},
        {"no mask on the foreground layer", [](RunFixture& f) { f.data.foregroundLayerId = kSource; },
         MaskRun::kNoMaskMessage},
        // Opening places a mask at the document's size: a broken version
        // is made by hand.
        {"mask of another size", [](RunFixture& f) { f.foreground().mask->resize(ISize(80, 59), true); },
         MaskRun::kSizeMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(picture(kRGB, DataStorage::ChannelType_UInt8, size, 4), threeBands(size, 20));
        paint(IRect(0, 0, 20, 60), StrokeDrop);
        paint(IRect(60, 0, 80, 60), StrokeKeep);
        c.spoil(*this);
        for (int step : {1, 2}) {
            messages.clear();
            ws.BeginTransaction(QStringLiteral("t"), QString(), 0);
            bool ok;
            {
                ProgressData progress;
                Step1::RunningScope scope(&progress,
                                          [this](const QString& text, const QString&) { messages << text; });
                Step1::Create(data);
                ok = step == 1 ? Step1::Run(data, nullptr) : Step2::Run(data, nullptr);
                EXPECT_TRUE(progress.cancel.load()) << "a message ends the run";
            }
            Step1::Destroy();
            EXPECT_FALSE(ok) << "step " << step;
            ASSERT_EQ(messages.size(), 1) << "step " << step;
            EXPECT_EQ(messages[0], QString::fromLatin1(c.message)) << "step " << step;
            ws.RollbackTransaction();
        }
    }
}

// A first step that cannot prepare the image says so once, whether the
// working object is missing or the preparation was cancelled.
TEST_F(RunFixture, FirstStepWithoutPreparedImage)
{
    const ISize size(80, 60);
    for (bool cancelFirst : {false, true}) {
        SCOPED_TRACE(cancelFirst ? "cancelled preparation" : "no working object");
        open(picture(kRGB, DataStorage::ChannelType_UInt8, size, 4), threeBands(size, 20));
        paint(IRect(0, 0, 20, 60), StrokeDrop);
        paint(IRect(60, 0, 80, 60), StrokeKeep);
        messages.clear();
        ws.BeginTransaction(QStringLiteral("t"), QString(), 0);
        ProgressData progress;
        progress.cancel = cancelFirst;
        {
            Step1::RunningScope scope(&progress, [this](const QString& text, const QString&) { messages << text; });
            if (cancelFirst)
                Step1::Create(data);
            EXPECT_FALSE(Step1::Run(data, nullptr));
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QStringLiteral("Image not preprocessed"));
        EXPECT_EQ(samples<std::uint8_t>(*foreground().mask), threeBands(size, 20));
        EXPECT_EQ(progress.stageDepth(), 0);
        ws.RollbackTransaction();
        Step1::Destroy();
    }
}

// The strokes decide under themselves. A smooth gradient with a keep disc
// in the middle and drop bands at the sides is one segment: the run stops
// with a message saying why (with and without hole elimination), and writes
// nothing. Where the segmentation separates the strokes but a stroke slips
// into a segment of the other stroke, every keep pixel still comes out 255
// and every drop pixel 0.
TEST_F(RunFixture, StrokesDecideUnderThemselves)
{
    const QString cannotSeparate = QStringLiteral(
        "The included(blue) and excluded(red) marks lie on areas of the same colour, so they cannot be told apart. "
        "Please, mark areas whose colours differ, or mark closer to the edge between them");
    struct Case
    {
        const char* what;
        bool gradient;
        bool eliminateHoles;
        int alphaBlur;
    };
    const Case cases[] = {
        {"gradient", true, true, 2},
        {"gradient without hole elimination", true, false, 2},
        {"slip, blurred", false, true, 2},
        {"slip, not blurred", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ISize size(320, 200);
        PixelPlane pixels = picture(kRGB, DataStorage::ChannelType_UInt8, size, 5);
        std::vector<std::uint8_t> strokes(std::size_t(size.width) * size.height, 0);
        auto stroke = [&](int x, int y) -> std::uint8_t& { return strokes[std::size_t(y) * size.width + x]; };
        if (c.gradient) {
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const std::uint8_t rgb[3] = {std::uint8_t(x * 255 / 320), std::uint8_t(y * 255 / 200), 128};
                    pixels.fillRect(IRect(x, y, x + 1, y + 1), rgb, pixels.pixelFormat());
                    const int dx = x - 160, dy = y - 100;
                    stroke(x, y) = dx * dx + dy * dy <= 900 ? StrokeKeep : x < 30 || x >= 290 ? StrokeDrop : 0;
                }
        } else {
            // Dark on the left, two light colours on the right (top and
            // bottom); a keep stroke in both right parts, a drop stroke on
            // the left and a slip of it into the lower right part.
            const std::uint8_t dark[3] = {30, 40, 160}, top[3] = {230, 200, 40}, bottom[3] = {40, 220, 60};
            pixels.fillRect(IRect(0, 0, 160, 200), dark, pixels.pixelFormat());
            pixels.fillRect(IRect(160, 0, 320, 100), top, pixels.pixelFormat());
            pixels.fillRect(IRect(160, 100, 320, 200), bottom, pixels.pixelFormat());
            for (int y = 10; y < 190; ++y)
                for (int x = 10; x < 140; ++x)
                    stroke(x, y) = StrokeDrop;
            for (int y = 10; y < 190; ++y)
                for (int x = 200; x < 300; ++x)
                    stroke(x, y) = StrokeKeep;
            for (int y = 150; y < 160; ++y)
                for (int x = 230; x < 250; ++x)
                    stroke(x, y) = StrokeDrop;
        }
        const std::vector<std::uint8_t> before(std::size_t(size.width) * size.height, 77);
        open(pixels, before);
        put(*data.strokesPyramid.channelForWrite(ChannelId_Indexed), strokes);
        step1Params().eliminateHoles = c.eliminateHoles;
        step1Params().alphaBlur = c.alphaBlur;
        messages.clear();
        ws.BeginTransaction(QStringLiteral("t"), QString(), 0);
        bool ok = false;
        {
            Step1::RunningScope scope(nullptr, [this](const QString& text, const QString&) { messages << text; });
            Step1::Create(data);
            ok = Step1::Run(data, nullptr);
        }
        const std::vector<std::uint8_t> mask = samples<std::uint8_t>(*foreground().mask);
        if (c.gradient) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0], cannotSeparate);
            EXPECT_EQ(mask, before);
        } else {
            EXPECT_TRUE(ok) << messages.join(" | ").toStdString();
            auto wrongUnderStrokes = [&strokes](const std::vector<std::uint8_t>& m) {
                int wrong = 0;
                for (std::size_t i = 0; i < strokes.size(); ++i)
                    if ((strokes[i] == StrokeKeep && m[i] != 255) || (strokes[i] == StrokeDrop && m[i] != 0))
                        ++wrong;
                return wrong;
            };
            EXPECT_EQ(wrongUnderStrokes(mask), 0);
            // Away from the strokes the segments keep their labels.
            EXPECT_EQ(mask[std::size_t(5) * size.width + 150], 0);
            EXPECT_EQ(mask[std::size_t(50) * size.width + 310], 255);
            // The second step (its blur included) keeps them too.
            step2Params().alphaBlur = 3;
            {
                Step1::RunningScope scope(nullptr, [this](const QString& text, const QString&) { messages << text; });
                EXPECT_TRUE(Step2::Run(data, nullptr)) << messages.join(" | ").toStdString();
            }
            EXPECT_EQ(wrongUnderStrokes(samples<std::uint8_t>(*foreground().mask)), 0);
            step2Params().SetDefaults();
        }
        ws.RollbackTransaction();
        Step1::Destroy();
        step1Params().SetDefaults();
    }
}

// An RGB profile whose gamut is far wider than sRGB's: the primaries of
// the UHDTV standard (BT.2020) with D65 white and a 2.2 gamma. Many of its
// colours lie outside sRGB, so a round trip that clips them shows.
DataStorage::ProfilePtr wideGamutProfile()
{
    const float gamma = 2.2f;
    const CMM::sToneCurve curve(4096, 1, &gamma);
    const CMM::sToneCurve curves[3] = {curve, curve, curve};
    const CMM::sCIExyY d65{0.3127f, 0.3290f, 1.0f};
    const CMM::sChromaticity primaries{{0.708f, 0.292f, 1.0f}, {0.170f, 0.797f, 1.0f}, {0.131f, 0.046f, 1.0f}};
    return CMM::CreateRGBProfile(&d65, &primaries, curves);
}

// Makes profile the RGB working profile while alive (documents opened
// meanwhile take it), then restores the one before.
class WorkingRGBProfile
{
public:
    explicit WorkingRGBProfile(const DataStorage::ProfilePtr& profile)
        : registry_(DataStorage::cManagerCMM_Profile::Instance()),
          name_(registry_->WorkingProfileName(kRGBColourSpace)), previous_(registry_->GetProfile(name_))
    {
        registry_->SetProfile(name_, profile);
    }
    ~WorkingRGBProfile() { registry_->SetProfile(name_, previous_); }
    WorkingRGBProfile(const WorkingRGBProfile&) = delete;
    WorkingRGBProfile& operator=(const WorkingRGBProfile&) = delete;

private:
    static constexpr int kRGBColourSpace = 2;
    DataStorage::cManagerCMM_Profile* registry_;
    QString name_;
    DataStorage::ProfilePtr previous_;
};

// Outside the band the foreground layer's pixels are the source's, sample
// for sample, whatever the colour model.
TEST_F(RunFixture, OutsideTheBandPixelsStayBitIdentical)
{
    struct Case
    {
        const char* what;
        std::uint32_t mask;
        DataStorage::ChannelType type;
        DataStorage::ProfilePtr profile = nullptr;
        // The image carries the profile itself (else the document's working
        // space is the profile).
        bool ownProfile = false;
    };
    const Case cases[] = {
        {"8-bit RGB", kRGB, DataStorage::ChannelType_UInt8},
        {"16-bit RGB", kRGB, DataStorage::ChannelType_UInt16},
        {"16-bit wide-gamut RGB", kRGB, DataStorage::ChannelType_UInt16, wideGamutProfile()},
        {"16-bit RGB with its own wide-gamut profile", kRGB, DataStorage::ChannelType_UInt16, wideGamutProfile(),
         true},
        {"8-bit CMYK with alpha", kCMYKA, DataStorage::ChannelType_UInt8},
        {"16-bit CMYK with alpha", kCMYKA, DataStorage::ChannelType_UInt16},
    };
    const ISize size(150, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> firstMask = threeBands(size, 12);
        // A wide-gamut case is a document in a wide-gamut RGB working space:
        // the image takes the working profile as it opens.
        std::optional<WorkingRGBProfile> working;
        if (c.profile && !c.ownProfile)
            working.emplace(c.profile);
        PixelPlane image = picture(c.mask, c.type, size, 17);
        if (c.ownProfile)
            image.setProfile(c.profile);
        open(image, firstMask);
        if (c.profile) {
            ASSERT_EQ(source.profile(), c.profile) << "the image is not in the wide-gamut profile";
        }
        // A transition stroke crossing keep and drop.
        paint(IRect(20, 30, 130, 36), StrokeTransition);
        ASSERT_TRUE(runStep2()) << messages.join(" | ").toStdString();
        const PixelPlane& out = *foreground().GetPixels();
        ASSERT_EQ(out.channelMask(), source.channelMask());
        std::vector<std::uint8_t> strokes = samples<std::uint8_t>(*data.strokesPyramid.channel(ChannelId_Indexed));
        for (int id = 1; id <= 30; ++id) {
            if (!(source.channelMask() & channelBit(id)))
                continue;
            const DataChannel& got = *out.channel(ChannelId(id));
            const DataChannel& want = *source.channel(ChannelId(id));
            ASSERT_EQ(got.type(), want.type());
            const int es = got.elementSize();
            std::vector<std::uint8_t> g(std::size_t(size.width) * size.height * es), w(g.size());
            DataStorage::getData(got, IRect(0, 0, 150, 80), g.data(), unsigned(150 * es));
            DataStorage::getData(want, IRect(0, 0, 150, 80), w.data(), unsigned(150 * es));
            int checked = 0;
            for (std::size_t i = 0; i < firstMask.size(); ++i) {
                const bool free = strokes[i] == StrokeTransition || (firstMask[i] != 0 && firstMask[i] != 255);
                if (free)
                    continue;
                ++checked;
                ASSERT_EQ(std::memcmp(&g[i * es], &w[i * es], std::size_t(es)), 0)
                    << "channel " << id << " pixel " << i % 150 << "," << i / 150;
            }
            EXPECT_GT(checked, 150 * 60);
        }
        // Far from the band the mask holds the fixed alpha.
        const auto mask = samples<std::uint8_t>(*foreground().mask);
        EXPECT_EQ(mask[10 * 150 + 5], 0);
        EXPECT_EQ(mask[10 * 150 + 145], 255);
        ws.RollbackTransaction();
    }
}

// ---- the whole computation on the calculation thread

using FilterTest::Traces;

// The real thread body with scripted steps.
class ScriptedSteps : public CalcThread
{
public:
    ScriptedSteps(DataUtils& data, MaskRun::StepFunction s1, MaskRun::StepFunction s2)
        : CalcThread(&data), step1_(std::move(s1)), step2_(std::move(s2))
    {
    }
    ~ScriptedSteps() override { wait(); }

protected:
    bool runSteps() override { return MaskRun::RunSteps(*data, *this, step1_, step2_); }

private:
    MaskRun::StepFunction step1_, step2_;
};

bool runEnds(const RunController& ui)
{
    return QTest::qWaitFor([&ui] { return !ui.runInProgress(); }, 60000);
}

TEST_F(RunFixture, TransactionOutcomes)
{
    const ISize size(80, 60);
    // A step that writes the foreground mask (the transaction's change).
    auto writes = [](std::uint8_t v) {
        return [v](DataUtils& d, CalcThread*) {
            DataChannel* m = d.workspace()->GetLayerMaskForWrite(kForeground);
            DataStorage::fillRect(*m, IRect(0, 0, m->width(), m->height()), &v);
            return true;
        };
    };
    struct Case
    {
        const char* what;
        std::function<bool(DataUtils&, CalcThread*)> step1, step2;
        bool committed;
        const char* message; // the one message, or none
        bool step2Runs;
    };
    const Case cases[] = {
        {"both succeed", writes(200), writes(201), true, nullptr, true},
        {"step 1 throws",
         [](DataUtils& d, CalcThread* t) -> bool {
             (void)d.workspace()->GetLayerMaskForWrite(kForeground);
             (void)t;
             throw std::runtime_error("boom");
         },
         writes(201), false, MaskRun::kStep1ExceptionMessage, false},
        {"step 1 throws no std::exception", [](DataUtils&, CalcThread*) -> bool { throw 3; }, writes(201), false,
         MaskRun::kStep1ExceptionMessage, false},
        {"step 2 throws", writes(200), [](DataUtils&, CalcThread*) -> bool { throw std::bad_alloc(); }, false,
         MaskRun::kStep2ExceptionMessage, true},
        {"step 1 message",
         [writes](DataUtils& d, CalcThread* t) {
             writes(200)(d, t);
             Step1::ReportError(QStringLiteral("Please, define included(blue) strokes"));
             return false;
         },
         writes(201), false, "Please, define included(blue) strokes", false},
        {"cancel in step 2",
         writes(200),
         [writes](DataUtils& d, CalcThread* t) {
             writes(201)(d, t);
             t->progress.cancel.exchange(true);
             return true;
         },
         false, nullptr, true},
        {"step 2 fails quietly", writes(200), [](DataUtils&, CalcThread*) { return false; }, false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> firstMask(std::size_t(size.width) * size.height, 7);
        open(picture(kRGB, DataStorage::ChannelType_UInt8, size, 2), firstMask);
        Step1::Create(data);
        const int before = entries();
        std::atomic<bool> step2Ran{false};
        auto step2 = [&step2Ran, s = c.step2](DataUtils& d, CalcThread* t) {
            step2Ran = true;
            return s(d, t);
        };
        RunController ui(std::make_unique<ScriptedSteps>(data, c.step1, step2));
        QStringList shown;
        ui.setAnswerer([&shown](const QString& text, const QString&, bool, bool) {
            shown << text;
            return CalcThread::kDefaultReply;
        });
        Traces log;
        ASSERT_TRUE(ui.startRun(1));
        ASSERT_TRUE(runEnds(ui));
        EXPECT_FALSE(ws.IsTransactionOpen());
        EXPECT_EQ(step2Ran.load(), c.step2Runs);
        EXPECT_EQ(Step1::Instance(), nullptr) << "the first step's object goes after every run";
        EXPECT_EQ(ui.thread()->progress.stageDepth(), 0);
        if (c.message) {
            ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
            EXPECT_EQ(shown[0], QString::fromLatin1(c.message));
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
        }
        const auto mask = samples<std::uint8_t>(*foreground().mask);
        if (c.committed) {
            EXPECT_TRUE(ui.thread()->result.load());
            EXPECT_EQ(entries(), before + 1);
            EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QString::fromLatin1(MaskRun::kTransactionName));
            EXPECT_EQ(mask[0], 201);
            EXPECT_EQ(log.count(QStringLiteral("runFinishEvent(): algorithmOk = 1")), 1);
        } else {
            EXPECT_FALSE(ui.thread()->result.load());
            EXPECT_EQ(entries(), before);
            EXPECT_EQ(mask, firstMask);
            EXPECT_EQ(log.count(QStringLiteral("runFinishEvent(): algorithmOk = 0")), 1);
        }
    }
}

// Strokes of a whole computation on a two-colour picture: drop on the
// left, keep on the right, a transition stroke over the edge.
void strokeTheHalves(RunFixture& f, const ISize& size, void (RunFixture::*paint)(const IRect&, std::uint8_t))
{
    (f.*paint)(IRect(2, 2, size.width / 2 - 12, size.height - 2), StrokeDrop);
    (f.*paint)(IRect(size.width / 2 + 12, 2, size.width - 2, size.height - 2), StrokeKeep);
    (f.*paint)(IRect(size.width / 2 - 4, 0, size.width / 2 + 4, size.height), StrokeTransition);
}

PixelPlane twoColours(const ISize& size)
{
    PixelPlane p = picture(kRGB, DataStorage::ChannelType_UInt8, size, 8);
    const std::uint8_t dark[3] = {30, 40, 160}, light[3] = {230, 200, 40};
    p.fillRect(IRect(0, 0, size.width / 2, size.height), dark, p.pixelFormat());
    p.fillRect(IRect(size.width / 2, 0, size.width, size.height), light, p.pixelFormat());
    return p;
}

using WholeRun = RunFixture;

TEST_F(WholeRun, OneHistoryEntryAndNoneForThePreparation)
{
    const ISize size(140, 90);
    open(twoColours(size), std::vector<std::uint8_t>(std::size_t(size.width) * size.height, 0));
    strokeTheHalves(*this, size, &WholeRun::paint);
    const int before = entries();
    {
        RunController ui(data);
        QStringList shown;
        ui.setAnswerer([&shown](const QString& text, const QString&, bool, bool) {
            shown << text;
            return CalcThread::kDefaultReply;
        });
        Step1::Create(data);
        ASSERT_TRUE(ui.startRun(1));
        ASSERT_TRUE(runEnds(ui));
        EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
        EXPECT_TRUE(ui.thread()->result.load());
        EXPECT_NEAR(ui.thread()->progress.value.load(), 1.0, 1e-9);
        EXPECT_EQ(entries(), before + 1);
        EXPECT_EQ(ws.GetHistory().CurrentEntry().name, QString::fromLatin1(MaskRun::kTransactionName));
        const auto mask = samples<std::uint8_t>(*foreground().mask);
        EXPECT_EQ(mask[45 * 140 + 10], 0);
        EXPECT_EQ(mask[45 * 140 + 130], 255);

        // The source Lab preparation adds nothing to the history.
        ASSERT_TRUE(ui.startRun(2));
        ASSERT_TRUE(runEnds(ui));
        EXPECT_EQ(entries(), before + 1);
    }
}

// Progress of a run as the calculation thread divides it, published step by
// step: never falling, ending at 1.
class RecordingProgress : public ProgressData
{
public:
    void step() override { step(1); }
    void step(int n) override
    {
        ProgressData::step(n);
        const double v = value.load();
        if (v < highest - 1e-12)
            fell = true;
        highest = std::max(highest, v);
        ++calls;
    }
    double highest = 0.0;
    bool fell = false;
    int calls = 0;
};

TEST_F(WholeRun, ProgressRisesToTheEnd)
{
    const ISize size(140, 90);
    open(twoColours(size), std::vector<std::uint8_t>(std::size_t(size.width) * size.height, 0));
    strokeTheHalves(*this, size, &WholeRun::paint);
    RecordingProgress progress;
    {
        Step1::RunningScope scope(&progress, [this](const QString& text, const QString&) { messages << text; });
        DataStorage::ProgressStage stage(&progress);
        ws.BeginTransaction(QStringLiteral("t"), QString(), 0);
        Step1::Create(data);
        progress.setStepWeight(0.5);
        ASSERT_TRUE(Step1::Run(data, nullptr)) << messages.join(" | ").toStdString();
        Step1::Destroy();
        EXPECT_NEAR(progress.value.load(), 0.5, 1e-9);
        progress.setStepWeight(0.5);
        ASSERT_TRUE(Step2::Run(data, nullptr)) << messages.join(" | ").toStdString();
        ws.RollbackTransaction();
    }
    EXPECT_GT(progress.calls, 10);
    EXPECT_FALSE(progress.fell);
    EXPECT_NEAR(progress.highest, 1.0, 1e-9);
    EXPECT_EQ(progress.stageDepth(), 0);
}

} // namespace
