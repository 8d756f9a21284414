// The second step's parameters (settings store, parameter lists, the range
// rule for a stored exponent), the run values derived from them, the
// progress budget of the pyramid and the final alpha clamp.

#include "filter/mask/Step2.h"
#include "filter/mask/Step2Params.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Ilvex;
using DataStorage::DataChannel;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// An INI file in a temporary folder behind the settings interface; reopen()
// reads the file again as a later process would.
class IniStore
{
public:
    IniStore() { reopen(); }

    void reopen()
    {
        store_.reset();
        if (qs_)
            qs_->sync();
        qs_ = std::make_unique<QSettings>(dir_.filePath("settings.ini"), QSettings::IniFormat);
        store_ = std::make_unique<TSettings<QSettings>>(qs_.get());
    }

    QSettings& qsettings() { return *qs_; }
    SettingsGroupRW root() { return SettingsGroupRW(store_.get(), QStringLiteral("Filters/Test")); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> qs_;
    std::unique_ptr<ISettings> store_;
};

Step2Params nonDefaults()
{
    Step2Params p;
    p.epsilon = -3;
    p.window_size = 6;
    p.gamma = 2.75f;
    p.alphaBlur = 9;
    p.alphaContrast = -20;
    return p;
}

bool sameMembers(const Step2Params& a, const Step2Params& b)
{
    return a.epsilon == b.epsilon && a.window_size == b.window_size && a.gamma == b.gamma &&
           a.alphaBlur == b.alphaBlur && a.alphaContrast == b.alphaContrast;
}

} // namespace

TEST(Step2Params, SaveKeepsOnlyGammaInItsGroupAndLoadReadsItBack)
{
    IniStore ini;
    QSettings& qs = ini.qsettings();
    qs.setValue("Filters/Test/Step2/stray", 1);
    qs.setValue("Filters/Test/Step2/sub/deeper", 2);
    qs.setValue("Filters/Test/Step1/alphaBlur", 4);
    qs.setValue("Filters/Test/Step2x", 3);

    const Step2Params saved = nonDefaults();
    saved.Save(ini.root());
    ini.reopen();

    QStringList keys = ini.qsettings().allKeys();
    keys.sort();
    const QStringList expected = {"Filters/Test/Step1/alphaBlur", "Filters/Test/Step2/gamma", "Filters/Test/Step2x"};
    EXPECT_EQ(keys, expected);

    // Only gamma persists; Load starts from the defaults.
    Step2Params loaded = nonDefaults();
    loaded.gamma = 9.0f;
    loaded.Load(ini.root());
    Step2Params want;
    want.gamma = 2.75f;
    EXPECT_TRUE(sameMembers(loaded, want));

    // An empty group: the defaults.
    IniStore empty;
    loaded = nonDefaults();
    loaded.Load(empty.root());
    EXPECT_TRUE(sameMembers(loaded, Step2Params()));
}

TEST(Step2Params, ListsCarryGammaOnlyAndKeysAreCaseSensitive)
{
    QStringList keys = {"old"};
    QList<QVariant> values = {QVariant(1), QVariant(2)};
    nonDefaults().ToLists(keys, values);
    ASSERT_EQ(keys, QStringList{"gamma"});
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].userType(), QMetaType::Double);
    EXPECT_EQ(values[0].toDouble(), double(2.75f));

    struct Case
    {
        QStringList keys;
        QList<QVariant> values;
        float gamma;
    };
    const Case cases[] = {
        {{"Gamma", "GAMMA", "gamma "}, {3.0, 4.0, 5.0}, 1.5f},  // other letter case or spacing: ignored
        {{"alphaBlur", "gamma"}, {7, 3.0}, 3.0f},              // other keys ignored
        {{"gamma", "gamma"}, {3.0, 4.0}, 4.0f},                // the last one wins
        {{"gamma"}, {}, 1.5f},                                 // a key without a value
        {{"x", "gamma"}, {QVariant(), QString("0.5")}, 0.5f},  // a number in a text
    };
    for (const Case& c : cases) {
        Step2Params p = nonDefaults();
        p.gamma = 1.5f;
        p.FromLists(c.keys, c.values);
        EXPECT_EQ(p.gamma, c.gamma) << c.keys.join(',').toStdString();
        Step2Params others = nonDefaults();
        others.gamma = p.gamma;
        EXPECT_TRUE(sameMembers(p, others)) << "only gamma comes from the lists";
    }
}

// A zero or negative exponent would turn every solved alpha into 1 or
// infinity, a NaN would pass into the mask: such values give 1, the rest is
// clamped to 0.02..50. Both readers obey the rule.
TEST(Step2Params, GammaOutsideItsRangeIsMadeSafeByBothReaders)
{
    struct Case
    {
        QVariant stored;
        float gamma;
    };
    const Case cases[] = {
        {double(kNaN), 1.0f},  {double(kInf), 1.0f},   {-double(kInf), 1.0f}, {-1.0, 1.0f},
        {0.0, 1.0f},           {0.01, 0.02f},          {0.02, 0.02f},         {60.0, 50.0f},
        {1e6, 50.0f},          {1e300, 50.0f},         {2.5, 2.5f},           {QString("abc"), 1.0f},
        {QString("nan"), 1.0f}, {QString("-inf"), 1.0f}, {QString("7"), 7.0f},
    };
    for (const Case& c : cases) {
        const std::string label = c.stored.toString().toStdString();
        Step2Params listed;
        listed.gamma = 3.0f;
        listed.FromLists({"gamma"}, {c.stored});
        EXPECT_EQ(listed.gamma, c.gamma) << "list value " << label;

        IniStore ini;
        ini.qsettings().setValue("Filters/Test/Step2/gamma", c.stored);
        ini.reopen();
        Step2Params loaded;
        loaded.Load(ini.root());
        EXPECT_EQ(loaded.gamma, c.gamma) << "stored value " << label;
    }
}

TEST(Step2RunValues, DerivedFromTheParameters)
{
    struct Case
    {
        int epsilon, window;
        float gamma;
        float epsilon2;
        int windowSize, newWindowSize, kolWeights;
    };
    const Case cases[] = {
        {-7, 3, 1.0f, 1e-7f, 3, 5, 24},   // the defaults
        {-7, 4, 2.0f, 1e-7f, 5, 9, 80},   // an even window gets its lowest bit
        {0, 1, 0.5f, 1.0f, 1, 1, 0},      // a window of one pixel shares nothing
        {-3, 2, 1.0f, 1e-3f, 3, 5, 24},
    };
    for (const Case& c : cases) {
        Step2Params p;
        p.epsilon = c.epsilon;
        p.window_size = c.window;
        p.gamma = c.gamma;
        const Step2::RunValues v = Step2::computeRunValues(p);
        EXPECT_FLOAT_EQ(v.epsilon2, c.epsilon2) << c.epsilon;
        EXPECT_EQ(v.window_size, c.windowSize) << c.window;
        EXPECT_EQ(v.new_window_size, c.newWindowSize) << c.window;
        EXPECT_EQ(v.kol_weights, c.kolWeights) << c.window;
        EXPECT_EQ(v.clampExponent, c.gamma);
    }
}

// Two levels only when the larger side is at least 9 and the smaller at
// least 2; d = 22 T_i per level plus 4 T_i for every level but the
// coarsest, and the budget T_0 + 2d.
TEST(Step2Budget, LevelsAndStepsOfTheImageSizes)
{
    struct Case
    {
        int w, h, levels, d;
    };
    const Case cases[] = {
        {8, 8, 1, 22},          // below 9 pixels: one level
        {1, 20, 1, 22},         // one pixel wide: no coarse level
        {20, 1, 1, 22},
        {9, 1, 1, 22},
        {9, 9, 2, 22 + 4 + 22},  // 9 x 9 halves to 4 x 4
        {2, 9, 2, 22 + 4 + 22},
        {130, 70, 2, 22 * 6 + 4 * 6 + 22 * 2}, // 3 x 2 tiles, then 65 x 35: 2 x 1
        {128, 128, 2, 22 * 4 + 4 * 4 + 22 * 1},
        {129, 129, 2, 22 * 9 + 4 * 9 + 22 * 1}, // halves to 64 x 64: one coarse tile
        {130, 130, 2, 22 * 9 + 4 * 9 + 22 * 4}, // halves to 65 x 65: four
        {0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const ISize size(c.w, c.h);
        EXPECT_EQ(Step2::PyramidLevels(size), c.levels) << c.w << "x" << c.h;
        Step2::runValues().d = -1;
        const int t0 = ((c.w + 63) / 64) * ((c.h + 63) / 64);
        EXPECT_EQ(Step2::ProgressBudget(size), t0 + 2 * c.d) << c.w << "x" << c.h;
        EXPECT_EQ(Step2::runValues().d, c.d) << c.w << "x" << c.h;
    }
}

namespace {

struct ClampRow
{
    float exponent, in, out;
};

// What the clamp makes of a value at an exponent. Every result lies in
// 0..1; NaN gives 0 whatever the exponent.
const ClampRow kClampRows[] = {
    {2.0f, 0.5f, 0.25f}, {2.0f, 0.0f, 0.0f},   {2.0f, 1.0f, 1.0f},  {2.0f, -0.25f, 0.0f}, {2.0f, 1.5f, 1.0f},
    {2.0f, kNaN, 0.0f},  {2.0f, kInf, 1.0f},   {2.0f, -kInf, 0.0f}, {1.0f, 0.3f, 0.3f},   {1.0f, kNaN, 0.0f},
    {1.0f, 2.0f, 1.0f},  {0.5f, 0.25f, 0.5f},  {0.0f, 0.5f, 1.0f},  {0.0f, 0.0f, 0.0f},   {0.0f, 1.0f, 1.0f},
    {-1.0f, 0.5f, 1.0f}, {-1.0f, 0.0f, 0.0f},  {-1.0f, 0.25f, 1.0f}, {kNaN, 0.5f, 0.0f},  {kNaN, 1.0f, 1.0f},
    {kNaN, 0.0f, 0.0f},  {kInf, 0.5f, 0.0f},   {kInf, 1.0f, 1.0f},
};

bool sameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

std::vector<float> readAlpha(const DataChannel& c)
{
    std::vector<float> out(std::size_t(c.width()) * std::size_t(c.height()));
    DataStorage::getData(c, IRect(0, 0, c.width(), c.height()), out.data(), unsigned(c.width()) * 4u);
    return out;
}

} // namespace

// A 3 x 2 tile alpha: the first tile uniform at the row's input, the second
// holding the input in every other pixel (and 1 between), the rest
// uniform at 1; only a rect that covers parts of them is clamped.
TEST(Step2ClampAlpha, UniformAndMixedTilesAtEveryExponent)
{
    const int w = 150, h = 100;
    for (const ClampRow& row : kClampRows) {
        // 1 stays 1 at every exponent.
        const float other = 1.0f;
        std::vector<float> in(std::size_t(w * h), other);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool firstTile = x < 64 && y < 64;
                const bool secondTile = x >= 64 && x < 128 && y < 64;
                if (firstTile || (secondTile && (x + y) % 2 == 0))
                    in[std::size_t(y * w + x)] = row.in;
            }
        DataChannel alpha(ISize(w, h), DataStorage::ChannelType_Float);
        DataStorage::setData(alpha, IRect(0, 0, w, h), in.data(), unsigned(w) * 4u);
        const IRect rect(10, 5, 140, 90);
        DataStorage::ProgressData progress;
        ASSERT_TRUE(Step2::TileClampAlpha(rect, alpha, row.exponent, &progress));
        EXPECT_EQ(progress.done.load(), 6);
        const std::vector<float> got = readAlpha(alpha);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(y * w + x);
                const float v = got[i];
                if (!rect.contains(IPoint(x, y))) {
                    wrong += !sameFloat(v, in[i]);
                    continue;
                }
                wrong += !(v >= 0.0f && v <= 1.0f);
                wrong += !sameFloat(v, in[i] == other ? other : row.out);
            }
        EXPECT_EQ(wrong, 0) << "exponent " << row.exponent << " value " << row.in;
    }
}

TEST(Step2ClampAlpha, CancelStopsAfterTheTile)
{
    const int w = 130, h = 70;
    DataChannel alpha(ISize(w, h), DataStorage::ChannelType_Float);
    const float two = 2.0f;
    DataStorage::fillRect(alpha, IRect(0, 0, w, h), &two);
    struct CancelAt : DataStorage::ProgressData
    {
        void step() override
        {
            DataStorage::ProgressData::step();
            if (done.load() == 2)
                cancel = true;
        }
    } progress;
    EXPECT_FALSE(Step2::TileClampAlpha(IRect(0, 0, w, h), alpha, 1.0f, &progress));
    EXPECT_EQ(progress.done.load(), 2);
    const std::vector<float> got = readAlpha(alpha);
    // Tiles in rows from the top, each row from the left: the first two of
    // the top row are clamped, the rest keep 2.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(got[std::size_t(y * w + x)], y < 64 && x < 128 ? 1.0f : 2.0f) << x << "," << y;
}
