// The first step's parameters (settings store, parameter lists, the range
// rules for stored values) and the working object's lifecycle and running
// context.

#include "filter/mask/Step1.h"
#include "filter/mask/Step1Params.h"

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

namespace {

// NaN compares false with every number, so a range check built from plain comparisons can let it
// through; infinity does compare, but is no usable weight. Both therefore get rows of their own in
// rangeCases().
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The four members set here all differ from their defaults (0.5, true, 2, 0) and lie inside the
// accepted ranges, so a round trip must return them unchanged. subclassCount and covarianceFloor
// keep their constructed values because they are not stored.
Step1Params nonDefaults()
{
    Step1Params p;
    // 0.37 has no exact binary form, so double(0.37f) differs from the double 0.37 and a test can
    // tell which of the two was stored.
    p.energyLambda = 0.37f;
    p.eliminateHoles = false;
    p.alphaBlur = 11;
    p.alphaContrast = -42;
    return p;
}

// Floats are compared exactly, not within a tolerance: saving and loading must not lose a single
// bit. EXPECT rather than ASSERT lets one run report every member that differs.
void expectParamsEqual(const Step1Params& a, const Step1Params& b)
{
    EXPECT_EQ(a.subclassCount, b.subclassCount);
    EXPECT_EQ(a.covarianceFloor, b.covarianceFloor);
    EXPECT_EQ(a.energyLambda, b.energyLambda);
    EXPECT_EQ(a.eliminateHoles, b.eliminateHoles);
    EXPECT_EQ(a.alphaBlur, b.alphaBlur);
    EXPECT_EQ(a.alphaContrast, b.alphaContrast);
}

// An INI file in a temporary folder behind the settings interface; reopen()
// reads the file again as a later process would.
class IniStore {
public:
    IniStore() { reopen(); }

    // The order matters: store_ holds a raw pointer to the QSettings and has to go before that
    // object is replaced. sync() then writes pending changes out, so the new QSettings finds them
    // in the file.
    void reopen()
    {
        store_.reset();
        // The constructor's call arrives here with qs_ still null.
        if (qs_)
            qs_->sync();
        qs_ = std::make_unique<QSettings>(dir_.filePath("settings.ini"), QSettings::IniFormat);
        store_ = std::make_unique<TSettings<QSettings>>(qs_.get());
    }

    // The reference dies with the next reopen(), which replaces the QSettings; fetch it again
    // afterwards.
    QSettings& qsettings() { return *qs_; }
    // Builds a new handle on the current store_ each time, so call it again after reopen() instead
    // of keeping the result. The parameters land one level deeper, under "Filters/Test/Step1/".
    SettingsGroupRW root() { return SettingsGroupRW(store_.get(), QStringLiteral("Filters/Test")); }

private:
    // Members are destroyed in reverse order: store_ first, then the QSettings it points to, and
    // the folder last, so that the final write of QSettings still finds its directory.
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> qs_;
    std::unique_ptr<ISettings> store_;
};

} // namespace

TEST(Step1Params, DefaultsOfTheTable)
{
    Step1Params p = nonDefaults();
    // nonDefaults() leaves these two members alone, so they are moved off their defaults by hand;
    // otherwise SetDefaults() could skip them unnoticed.
    p.subclassCount = 9;
    p.covarianceFloor = 3.0f;
    p.SetDefaults();
    EXPECT_EQ(p.subclassCount, 5);
    EXPECT_FLOAT_EQ(p.covarianceFloor, 0.1f);
    EXPECT_FLOAT_EQ(p.energyLambda, 0.5f);
    EXPECT_TRUE(p.eliminateHoles);
    EXPECT_EQ(p.alphaBlur, 2);
    EXPECT_EQ(p.alphaContrast, 0);
}

TEST(Step1Params, SaveAndLoadRoundTripThroughAFile)
{
    IniStore ini;
    const Step1Params saved = nonDefaults();
    saved.Save(ini.root());
    ini.reopen();

    Step1Params loaded;
    loaded.subclassCount = 8; // not stored: Load resets it
    loaded.Load(ini.root());
    expectParamsEqual(loaded, saved);
    EXPECT_EQ(loaded.subclassCount, 5);
}

TEST(Step1Params, SaveRemovesOtherKeysOfItsGroupOnly)
{
    IniStore ini;
    QSettings& qs = ini.qsettings();
    qs.setValue("Filters/Test/Step1/stray", 1);
    qs.setValue("Filters/Test/Step1/sub/deeper", 2);
    qs.setValue("Filters/Test/Step2/gamma", 1.5);
    // Shares the text "Step1" but lies outside the group. Removing by bare prefix, without the
    // slash, would delete it too.
    qs.setValue("Filters/Test/Step1x", 3);

    nonDefaults().Save(ini.root());
    ini.reopen();

    QStringList keys = ini.qsettings().allKeys();
    // Sorting makes the comparison independent of the order in which QSettings lists its keys.
    keys.sort();
    const QStringList expected = {"Filters/Test/Step1/alphaBlur", "Filters/Test/Step1/alphaContrast",
                                  "Filters/Test/Step1/eliminateHoles", "Filters/Test/Step1/energyLambda",
                                  "Filters/Test/Step1x", "Filters/Test/Step2/gamma"};
    EXPECT_EQ(keys, expected);
    // energyLambda is stored as a double: the float's exact value.
    EXPECT_DOUBLE_EQ(ini.qsettings().value("Filters/Test/Step1/energyLambda").toDouble(), double(0.37f));
}

TEST(Step1Params, LoadOfAnEmptyOrPartialGroupGivesDefaults)
{
    IniStore ini;
    // Starting from other values proves that Load itself writes the defaults, rather than leaving
    // members as it found them.
    Step1Params p = nonDefaults();
    p.Load(ini.root());
    expectParamsEqual(p, Step1Params());

    ini.qsettings().setValue("Filters/Test/Step1/alphaBlur", 7);
    p = nonDefaults();
    p.Load(ini.root());
    Step1Params expected;
    expected.alphaBlur = 7;
    expectParamsEqual(p, expected);
}

TEST(Step1Params, LoadWithoutAnApplicationGivesDefaults)
{
    Step1Params p = nonDefaults();
    p.Load();
    expectParamsEqual(p, Step1Params());
    p.Save(); // writes nowhere, must not fail
}

namespace {

// One stored value and what each member makes of it. The integer members
// start from their defaults (2 and 0), which a value that is no number keeps.
struct RangeCase
{
    // The type counts as well as the number: -1.0, -1 and "-3" arrive as double, int and text, and
    // all must follow the same rules.
    QVariant value;
    // Finite numbers are clamped to 0..1. NaN, either infinity and text that is no number give the
    // default 0.5.
    float lambda;
    // Rounded to the nearest integer and clamped to 0..15, so 14.6 becomes 15 and 0.25 becomes 0.
    // Unlike the float member, infinity goes to the end of the range.
    int blur;
    // Same rule as blur with the range -100..100: 14.6 gives 15, 1e6 gives 100 and -infinity gives
    // -100.
    int contrast;
};

// The huge rows guard the order of steps. 1e300 is finite as a double but beyond float and int, so
// it must be clamped before it is narrowed; turned into a float infinity first, it would give
// lambda 0.5 instead of 1.
std::vector<RangeCase> rangeCases()
{
    return {
        {QVariant(kNaN), 0.5f, 2, 0},
        {QVariant(kInf), 0.5f, 15, 100},
        {QVariant(-kInf), 0.5f, 0, -100},
        {QVariant(-1.0), 0.0f, 0, -1},
        {QVariant(-1), 0.0f, 0, -1},
        {QVariant(2.0), 1.0f, 2, 2},
        {QVariant(2), 1.0f, 2, 2},
        {QVariant(1e6), 1.0f, 15, 100},
        {QVariant(1000000), 1.0f, 15, 100},
        {QVariant(-1e6), 0.0f, 0, -100},
        {QVariant(1e300), 1.0f, 15, 100},
        {QVariant(0.25), 0.25f, 0, 0},
        {QVariant(14.6), 1.0f, 15, 15},
        {QVariant(QStringLiteral("nan")), 0.5f, 2, 0},
        {QVariant(QStringLiteral("1e30")), 1.0f, 15, 100},
        {QVariant(QStringLiteral("-3")), 0.0f, 0, -3},
        {QVariant(QStringLiteral("many")), 0.5f, 2, 0},
        {QVariant(QStringLiteral("")), 0.5f, 2, 0},
    };
}

} // namespace

TEST(Step1Params, LoadBringsStoredValuesIntoRange)
{
    for (const RangeCase& c : rangeCases()) {
        SCOPED_TRACE(c.value.toString().toStdString() + " (" + c.value.typeName() + ")");
        IniStore ini;
        for (const char* key : {"energyLambda", "alphaBlur", "alphaContrast"})
            ini.qsettings().setValue(QStringLiteral("Filters/Test/Step1/") + key, c.value);
        ini.reopen();
        Step1Params p;
        p.Load(ini.root());
        // Exact comparison works because 0, 0.25, 0.5 and 1 are all exact as floats.
        EXPECT_EQ(p.energyLambda, c.lambda);
        EXPECT_EQ(p.alphaBlur, c.blur);
        EXPECT_EQ(p.alphaContrast, c.contrast);
        EXPECT_TRUE(std::isfinite(p.energyLambda));
    }
}

TEST(Step1Params, FromListsBringsValuesIntoRange)
{
    for (const RangeCase& c : rangeCases()) {
        SCOPED_TRACE(c.value.toString().toStdString() + " (" + c.value.typeName() + ")");
        // Needs a fresh object for each row: a value that is no number keeps the integer members
        // as they are, so results of the previous row would show through.
        Step1Params p;
        p.FromLists({"energyLambda", "alphaBlur", "alphaContrast"}, {c.value, c.value, c.value});
        EXPECT_EQ(p.energyLambda, c.lambda);
        EXPECT_EQ(p.alphaBlur, c.blur);
        EXPECT_EQ(p.alphaContrast, c.contrast);
    }
}

TEST(Step1Params, ToListsOrderAndTypes)
{
    // Leftovers of unequal length show that ToLists replaces the contents of both lists instead of
    // appending.
    QStringList keys = {"old"};
    QList<QVariant> values = {QVariant(1), QVariant(2)};
    nonDefaults().ToLists(keys, values);
    EXPECT_EQ(keys, (QStringList{"energyLambda", "eliminateHoles", "alphaBlur", "alphaContrast"}));
    // Stops the test here on a wrong size, since the lines below index the list.
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[0].userType(), int(QMetaType::Double));
    EXPECT_EQ(values[1].userType(), int(QMetaType::Bool));
    EXPECT_EQ(values[2].userType(), int(QMetaType::Int));
    EXPECT_EQ(values[3].userType(), int(QMetaType::Int));

    Step1Params back;
    back.FromLists(keys, values);
    expectParamsEqual(back, nonDefaults());
}

TEST(Step1Params, FromListsComparesKeysWithLetterCase)
{
    Step1Params p;
    // Each value differs from its member's default, so a loose match on case or on the trailing
    // space would change p.
    p.FromLists({"EnergyLambda", "ENERGYLAMBDA", "eliminateholes", "AlphaBlur", "alphacontrast", "alphaBlur "},
                {QVariant(0.9), QVariant(0.9), QVariant(false), QVariant(9), QVariant(9), QVariant(9)});
    expectParamsEqual(p, Step1Params());

    // Exact keys among others; a key without a value (shorter value list) and
    // absent keys leave their members alone.
    p = nonDefaults();
    // Keys and values pair up by position: "x" is ignored, alphaBlur takes 4, eliminateHoles takes
    // true. alphaContrast has no fourth value and stays -42; energyLambda is not named and stays
    // 0.37.
    p.FromLists({"x", "alphaBlur", "eliminateHoles", "alphaContrast"}, {QVariant(1), QVariant(4), QVariant(true)});
    Step1Params expected = nonDefaults();
    expected.alphaBlur = 4;
    expected.eliminateHoles = true;
    expectParamsEqual(p, expected);
}

// ---- The working object and the running context ----

namespace {

// The working object only keeps the address of the window data; no member
// of it is used here, so a stand-in address serves.
alignas(16) unsigned char gDataStandIn[64];
// A second, different address lets the test see whether a repeated Create swaps the pointer.
alignas(16) unsigned char gOtherStandIn[64];
// The reference is good only for taking its address. Reading a member through it would be
// undefined behaviour, as no DataUtils lives there.
DataUtils& standIn(unsigned char* p)
{
    return *reinterpret_cast<DataUtils*>(p);
}

} // namespace

TEST(Step1Object, CreateOnceResetsParametersAndDestroyFrees)
{
    // The object is shared by the whole process, so the test first clears whatever may exist;
    // Create would otherwise keep it and reset nothing.
    Step1::Destroy();
    ASSERT_EQ(Step1::Instance(), nullptr);
    // Set before Create, so the later comparison shows that creating the object resets the shared
    // parameters.
    step1Params() = nonDefaults();

    ASSERT_TRUE(Step1::Create(standIn(gDataStandIn)));
    Step1::Impl* impl = Step1::Instance();
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->flags, 0);
    EXPECT_EQ(impl->plane, nullptr);
    EXPECT_EQ(impl->dataUtils, &standIn(gDataStandIn));
    expectParamsEqual(step1Params(), Step1Params());

    // A second Create keeps the object (and the parameters set since).
    impl->flags = Step1::Preprocessed;
    step1Params().alphaBlur = 9;
    // Returns true although nothing is created: success means that an object exists, and the new
    // address is ignored.
    EXPECT_TRUE(Step1::Create(standIn(gOtherStandIn)));
    EXPECT_EQ(Step1::Instance(), impl);
    EXPECT_EQ(impl->dataUtils, &standIn(gDataStandIn));
    EXPECT_EQ(impl->flags, Step1::Preprocessed);
    EXPECT_EQ(step1Params().alphaBlur, 9);

    Step1::Destroy();
    EXPECT_EQ(Step1::Instance(), nullptr);
    Step1::Destroy(); // nothing to free
    // The parameters outlive the object, so the 9 set above is undone for later tests.
    step1Params().SetDefaults();
}

TEST(Step1Object, OutsideARunProgressAndErrorsDoNothing)
{
    // False means "not cancelled", so code calling this without a run simply carries on.
    EXPECT_FALSE(Step1::Progress(3));
    EXPECT_EQ(Step1::CurrentProgress(), nullptr);
    Step1::ReportError(QStringLiteral("nobody listens"));
}

TEST(Step1Object, ProgressCountsAndAnswersTheCancelFlag)
{
    DataStorage::ProgressData progress;
    progress.total = 10;
    {
        // The scope makes this progress object the current one until the block ends; the null
        // second argument means no error handler.
        Step1::RunningScope scope(&progress, nullptr);
        EXPECT_EQ(Step1::CurrentProgress(), &progress);
        EXPECT_FALSE(Step1::Progress(3));
        EXPECT_FALSE(Step1::Progress(2));
        EXPECT_EQ(progress.done.load(), 5);
        progress.cancel = true;
        // The step is still counted when cancel is set: 3 + 2 + 1 = 6. The return value alone
        // tells the caller to stop.
        EXPECT_TRUE(Step1::Progress(1));
        EXPECT_EQ(progress.done.load(), 6);
    }
    EXPECT_EQ(Step1::CurrentProgress(), nullptr);
    // With the scope gone the call no longer reaches the progress object, so done stays at 6.
    EXPECT_FALSE(Step1::Progress(1));
    EXPECT_EQ(progress.done.load(), 6);
}

TEST(Step1Object, ReportErrorPassesTheTextWithAnEmptyTitleThenCancels)
{
    DataStorage::ProgressData progress;
    std::vector<std::pair<QString, QString>> seen;
    // Starts as true so that the later check for false also proves the handler stored the flag.
    bool cancelWhenShown = true;
    {
        // The handler captures locals by reference; they are declared before the scope and so
        // outlive it.
        Step1::RunningScope scope(&progress, [&](const QString& text, const QString& title) {
            cancelWhenShown = progress.cancel.load();
            seen.emplace_back(text, title);
        });
        Step1::ReportError(QStringLiteral("Image not preprocessed"));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, QStringLiteral("Image not preprocessed"));
    EXPECT_TRUE(seen[0].second.isEmpty());
    EXPECT_FALSE(cancelWhenShown); // the message comes first, the cancel after the answer
    EXPECT_TRUE(progress.cancel.load());

    // The handler left with the scope, so this text reaches nobody and the count stays at one.
    Step1::ReportError(QStringLiteral("after the run"));
    EXPECT_EQ(seen.size(), 1u);
}
