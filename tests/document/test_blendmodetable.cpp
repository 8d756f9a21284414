// The blend-mode vocabulary and the blend options: the mode table and its
// look-ups, the combine-function table, the combiner object and its settings,
// the mode combo box, and the names and hints of every library catalogue.

#include "document/combine/LayerCombiner.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"
#include "support/TestSandbox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

// Checks the blend-mode look-ups, the combiner and its stored settings, the mode combo and the
// translated hints against expected values written out by hand. One table of rows feeds both the
// look-up tests and the catalogue tests, while the combo tests build their expected id lists
// separately. A single QApplication is created before the tests run and destroyed after them. The
// early tests expect untranslated texts, so a catalogue is installed only inside a scope that
// removes it again. QString gets its printer here, outside the unnamed namespace, so that
// GoogleTest finds it by argument-dependent look-up and failures show readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Stands at global scope because Q_INIT_RESOURCE declares a function of the resource's own name
// and would look for it in the wrong namespace if used inside one.
static void initTranslations()
{
    Q_INIT_RESOURCE(kernel_translations);
}

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;

// Defined ahead of the environment below, so it is constructed first and is in place before SetUp
// creates the QApplication.
TestSupport::TestSandbox sandbox({.prefix = "ilvex-doc-blendmodes", .untranslated = true, .unset = {"DISPLAY"}});

// One application for the whole program: combo boxes need it.
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so all
        // three are static. As plain locals they would be gone once SetUp returned.
        static int argc = 1;
        static char name[] = "doc_blendmodetable_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        // Registers the compiled-in translation files, which the catalogue tests later load
        // through ":/translate" paths.
        initTranslations();
    }
    // Destroys the application while the test program is still running, rather than leaving it to
    // the destruction of static objects.
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering from an
// initializer gets it in before the tests are run; the pointer itself is needed only to have
// something to initialize.
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

using LC = LayerCombiner;

// ---------------------------------------------------------------------------
// The table

struct ModeRow {
    // The expected values are spelled out instead of being read from the mode table, so a changed
    // id or name there fails a test. Ids are also what the combo box stores, and the names are
    // what settings hold.
    int id;
    const char* stored;  // settings name
    const char* english; // display name, untranslated
    const char* hintKey;
    // Null is a real expectation: Pass Through has no combine function. An unknown id is different
    // and gets CombineNormal.
    LC::CombineFunction handler;
};

// The order counts, because rows are compared with the mode table index by index. Ids are grouped
// with gaps between the groups, so an id is not an index: Darken has id 10 but stands at index 3.
// The two height modes at the end share CombineNormal with Normal.
const ModeRow modeRows[] = {
    {1, "PassThrough", "Pass Through", "PassThrough_HINT", nullptr},
    {2, "Normal", "Normal", "Normal_HINT", &LC::CombineNormal},
    {3, "Dissolve", "Dissolve", "Dissolve_HINT", &LC::CombineDissolve},
    {10, "Darken", "Darken", "Darken_HINT", &LC::CombineDarken},
    {11, "Multiply", "Multiply", "Multiply_HINT", &LC::CombineMultiply},
    {12, "ColorBurn", "Color Burn", "ColorBurn_HINT", &LC::CombineColorBurn},
    {13, "LinearBurn", "Linear Burn", "LinearBurn_HINT", &LC::CombineLinearBurn},
    {14, "DarkerColor", "Darker Color", "DarkerColor_HINT", &LC::CombineDarkerColor},
    {20, "Lighten", "Lighten", "Lighten_HINT", &LC::CombineLighten},
    {21, "Screen", "Screen", "Screen_HINT", &LC::CombineScreen},
    {22, "ColorDodge", "Color Dodge", "ColorDodge_HINT", &LC::CombineColorDodge},
    {23, "LinearDodge", "Linear Dodge", "LinearDodge_HINT", &LC::CombineLinearDodge},
    {24, "LighterColor", "Lighter Color", "LighterColor_HINT", &LC::CombineLighterColor},
    {30, "Overlay", "Overlay", "Overlay_HINT", &LC::CombineOverlay},
    {31, "SoftLight", "Soft Light", "SoftLight_HINT", &LC::CombineSoftLight},
    {32, "HardLight", "Hard Light", "HardLight_HINT", &LC::CombineHardLight},
    {33, "LinearLight", "Linear Light", "LinearLight_HINT", &LC::CombineLinearLight},
    {34, "VividLight", "Vivid Light", "VividLight_HINT", &LC::CombineVividLight},
    {35, "PinLight", "Pin Light", "PinLight_HINT", &LC::CombinePinLight},
    {36, "HardMix", "Hard Mix", "HardMix_HINT", &LC::CombineHardMix},
    {40, "Difference", "Difference", "Difference_HINT", &LC::CombineDifference},
    {41, "Exclusion", "Exclusion", "Exclusion_HINT", &LC::CombineExclusion},
    {42, "Subtract", "Subtract", "Subtract_HINT", &LC::CombineSubtract},
    {43, "Divide", "Divide", "Divide_HINT", &LC::CombineDivide},
    {51, "Hue", "Hue", "Hue_HINT", &LC::CombineHue},
    {52, "Saturation", "Saturation", "Saturation_HINT", &LC::CombineSaturation},
    {53, "Color", "Color", "Color_HINT", &LC::CombineColor},
    {54, "Luminosity", "Luminosity", "Luminosity_HINT", &LC::CombineLuminosity},
    {61, "LinearHeight", "Linear Height", "LinearHeight_HINT", &LC::CombineNormal},
    {62, "Height", "Height", "Height_HINT", &LC::CombineNormal},
};

// Searches by id, since ids have gaps. A null result means the id belongs to no mode, which the
// range test below uses as its expected answer.
const ModeRow* rowOf(int id)
{
    for (const ModeRow& row : modeRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

TEST(BlendModeTable, EveryRowNamesItsModeAndFindsItsHandler)
{
    // Fatal on purpose: the loop indexes modeRows up to BlendModeCount and would read past its end
    // if the mode table were longer.
    ASSERT_EQ(std::size(modeRows), size_t(BlendModeCount));
    for (int i = 0; i < BlendModeCount; ++i) {
        const ModeRow& row = modeRows[i];
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(BlendModeTable()[i].id, row.id);
        EXPECT_TRUE(IsValidBlendMode(row.id));
        EXPECT_EQ(LC::GetModeName(row.id), QString(row.stored));
        // The reverse look-up has to give the same id, or a mode written to settings would come
        // back as another one.
        EXPECT_EQ(LC::GetModeByName(row.stored), row.id);
        EXPECT_EQ(LC::GetModeHandler(row.id), row.handler);
        // No catalogue loaded: the sources themselves.
        EXPECT_EQ(LC::GetModeDisplayName(row.id), QString(row.english));
        // Without a catalogue the hint is just its key. The head with the mode's name appears only
        // once a translation is installed.
        EXPECT_EQ(LC::GetModeHint(row.id), QString(row.hintKey));
    }
}

TEST(BlendModeTable, IdsOutsideTheTableHaveNoNameAndCompositeAsNormal)
{
    // The range takes in negative ids, the gaps between groups such as 4 to 9, and ids above the
    // last one, 62. Known ids are checked for validity only, as the test above covers the rest.
    for (int id = -70; id <= 200; ++id) {
        SCOPED_TRACE(id);
        const ModeRow* row = rowOf(id);
        EXPECT_EQ(IsValidBlendMode(id), row != nullptr);
        if (row)
            continue;
        EXPECT_EQ(LC::GetModeName(id), QString());
        EXPECT_EQ(LC::GetModeDisplayName(id), QString());
        EXPECT_EQ(LC::GetModeHint(id), QString());
        EXPECT_EQ(FindBlendModeInfo(id), nullptr);
        EXPECT_EQ(LC::GetModeHandler(id), &LC::CombineNormal);
    }
    // The extreme values would expose a look-up that calculates with the id or uses it as an index
    // without checking it first.
    EXPECT_EQ(LC::GetModeHandler(std::numeric_limits<int>::min()), &LC::CombineNormal);
    EXPECT_EQ(LC::GetModeHandler(std::numeric_limits<int>::max()), &LC::CombineNormal);
}

TEST(BlendModeTable, NamesAreMatchedExactlyWithoutBlanks)
{
    // A name that is not found gives 2, the id of Normal, so a failed match looks the same as a
    // match of "Normal". Case, inner blanks and trailing blanks all matter, and "Color" must not
    // be taken for the start of "ColorBurn".
    const struct {
        const char* name;
        int id;
    } cases[] = {
        {"ColorBurn", 12}, {"Color Burn", 2}, {"colorburn", 2}, {"COLORBURN", 2}, {"ColorBurn ", 2},
        {"", 2},           {"Normal", 2},     {"PassThrough", 1}, {"Pass Through", 2}, {"Color", 53},
        {"LinearHeight", 61}, {"Height", 62}, {"Hue", 51},    {"Nonsense", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LC::GetModeByName(c.name), c.id) << c.name;
}

// ---------------------------------------------------------------------------
// The combiner object

TEST(LayerCombinerObject, DefaultsModeChangesAndClamping)
{
    LayerCombiner c;
    EXPECT_EQ(c.GetOpacity(), 1.0f);
    EXPECT_EQ(c.GetMode(), 2);
    EXPECT_EQ(c.GetCombineFunction(), &LC::CombineNormal);

    // The function always follows the mode, whatever the order of changes.
    for (int id : {53, 1, 4, 61, 3, -7, 62, 14, 54, 2, 1000, 34}) {
        // The list mixes known and unknown ids. An unknown id is kept as it is: after SetMode(4)
        // the mode reads 4 while the function is CombineNormal. Id 1 gives a null function, and
        // the step after it shows that the null does not stick.
        c.SetMode(id);
        EXPECT_EQ(c.GetMode(), id);
        EXPECT_EQ(c.GetCombineFunction(), LC::GetModeHandler(id)) << id;
    }

    // Values outside 0..1 go to the nearer end, infinities included. NaN compares false with
    // everything, so a plain pair of comparisons could let it through; here it must become 0.
    const struct {
        float in, out;
    } clamps[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f},
                  {std::numeric_limits<float>::infinity(), 1.0f}, {-std::numeric_limits<float>::infinity(), 0.0f},
                  {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& k : clamps) {
        c.SetOpacity(k.in);
        EXPECT_EQ(c.GetOpacity(), k.out) << k.in;
    }
}

TEST(LayerCombinerObject, EqualityCloneAndDetach)
{
    Scriptable::ptr<LayerCombiner> a(new LayerCombiner);
    a->SetMode(21);
    // 0.375 is exact in binary, so the comparisons below do not depend on rounding.
    a->SetOpacity(0.375f);
    a->setObjectName("fill");

    LayerCombiner b;
    // The other combiner still has mode 2 and opacity 1. The following steps match the mode, then
    // the opacity, then change the mode again, showing that both must agree.
    EXPECT_FALSE(a->IsEqual(b));
    b.SetMode(21);
    EXPECT_FALSE(a->IsEqual(b));
    b.SetOpacity(0.375f);
    EXPECT_TRUE(a->IsEqual(b));
    b.SetMode(22);
    EXPECT_FALSE(a->IsEqual(b));

    // The caller owns the clone, hence the unique_ptr. Mode, opacity and object name are carried
    // over, but the serial is not, so the two objects can still be told apart.
    std::unique_ptr<LayerCombiner> clone(a->Clone());
    EXPECT_TRUE(clone->IsEqual(*a));
    EXPECT_EQ(clone->GetCombineFunction(), &LC::CombineScreen);
    EXPECT_EQ(clone->objectName(), QString("fill"));
    EXPECT_NE(clone->serial(), a->serial());

    // Two pointers now share one object, so detach has to make a private copy for the caller. The
    // first pointer keeps the old object alive, which is why it can still be compared and must
    // still read mode 21 after the copy is changed.
    Scriptable::ptr<LayerCombiner> shared = a;
    LayerCombiner* before = a.get();
    LayerCombiner* mine = shared.detach();
    EXPECT_NE(mine, before);
    EXPECT_TRUE(mine->IsEqual(*before));
    mine->SetMode(2);
    EXPECT_EQ(a->GetMode(), 21);
    EXPECT_EQ(a->metaObject()->className(), QByteArray("Ilvex::Document::LayerCombiner"));
}

// ---------------------------------------------------------------------------
// Settings

// The same round trips through the in-memory store and an INI file.
class CombinerSettings : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The parameter picks the store: true for the INI file, false for the map. If the
        // directory cannot be made, the fatal check leaves the store null, and GoogleTest then
        // skips the test body.
        if (GetParam()) {
            ASSERT_TRUE(dir_.isValid());
            ini_ = std::make_unique<QSettings>(dir_.filePath("combiner.ini"), QSettings::IniFormat);
            store_ = std::make_unique<TSettings<QSettings>>(ini_.get());
        } else {
            store_ = std::make_unique<SettingsMap>();
        }
    }
    ISettings* store() { return store_.get(); }

    // The order of these members matters because they are destroyed in reverse. The store goes
    // first, as it holds a bare pointer to the QSettings; then the QSettings, which may still
    // write its file; and last the directory with that file in it.
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> ini_;
    std::unique_ptr<ISettings> store_;
};

TEST_P(CombinerSettings, WrittenOptionsReadBack)
{
    // An id without a name, such as 4 or -1, is stored as an empty string and reads back as
    // Normal, so the number itself is lost. The opacity must return exactly, even for
    // 0.123456789f.
    const struct {
        int mode;
        float opacity;
        const char* stored;
        int readMode;
    } cases[] = {
        {53, 0.5f, "Color", 53},         {12, 1.0f, "ColorBurn", 12},      {1, 0.25f, "PassThrough", 1},
        {3, 0.1f, "Dissolve", 3},        {61, 0.75f, "LinearHeight", 61},  {34, 0.0f, "VividLight", 34},
        {4, 0.3f, "", 2},                {-1, 0.6f, "", 2},                {2, 0.123456789f, "Normal", 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case gets its own group, Layer0, Layer1 and so on, because all cases of one test
        // share a store and would otherwise see each other's keys.
        const QString name = QString("Layer%1").arg(n++);
        LayerCombiner written;
        written.SetMode(c.mode);
        written.SetOpacity(c.opacity);
        {
            // The inner scope ends the writing group before the same group is opened for reading.
            SettingsGroupRW group(store(), name);
            written.WriteParams(group);
        }
        SettingsGroupRO group(store(), name);
        // WriteParams puts its keys in a "Combiner" group below the one it is given, and
        // ReadParams looks there too. Both therefore take the outer group.
        const SettingsGroupRO inner(group, "Combiner");
        EXPECT_EQ(inner.value("Mode").toString(), QString(c.stored));
        EXPECT_EQ(inner.value("OpacityCoeff").toFloat(), c.opacity);

        LayerCombiner read;
        // Starts from values that no case expects, so a ReadParams that left something untouched
        // would be noticed.
        read.SetMode(11);
        read.SetOpacity(0.9f);
        read.ReadParams(group);
        EXPECT_EQ(read.GetMode(), c.readMode);
        EXPECT_EQ(read.GetCombineFunction(), LC::GetModeHandler(c.readMode));
        EXPECT_EQ(read.GetOpacity(), c.opacity);
    }
}

TEST_P(CombinerSettings, FillOpacityIsStoredOnlyBelowFull)
{
    // A combiner at full fill writes what it always wrote; below full the
    // fill comes back, and a stored fill is limited to 0..1.
    const struct {
        float fill;
        bool stored;
    } cases[] = {{1.0f, false}, {0.4f, true}, {0.0f, true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        const QString name = QString("Filled%1").arg(n++);
        LayerCombiner written;
        written.SetOpacity(0.7f);
        written.SetFillOpacity(c.fill);
        {
            SettingsGroupRW group(store(), name);
            written.WriteParams(group);
        }
        SettingsGroupRO group(store(), name);
        const SettingsGroupRO inner(group, "Combiner");
        // The key itself is checked, not just its value: at a fill of 1 it must be missing, while
        // at 0 it must be there.
        EXPECT_EQ(inner.value("FillCoeff").isValid(), c.stored);
        LayerCombiner read;
        // For the first case the key is missing, so reading has to reset this 0.9 to 1 and not
        // keep it.
        read.SetFillOpacity(0.9f);
        read.ReadParams(group);
        EXPECT_EQ(read.GetFillOpacity(), c.fill);
        EXPECT_EQ(read.GetOpacity(), 0.7f);
        EXPECT_TRUE(read.IsEqual(written));
    }
    // These values are put in the store directly, since a combiner would not write them all. 1.5
    // reads as 1, -0.25 as 0, and a missing key as 1.
    const struct {
        QVariant stored;
        float read;
    } limits[] = {{1.5, 1.0f}, {-0.25, 0.0f}, {QVariant(), 1.0f}};
    for (const auto& c : limits) {
        // The counter runs on from the loop above, so these groups are Filled3 to Filled5 and
        // cannot meet leftover keys.
        const QString name = QString("Filled%1").arg(n++);
        {
            SettingsGroupRW group(store(), name + "/Combiner");
            group.setValue("Mode", QString("Normal"));
            if (c.stored.isValid())
                group.setValue("FillCoeff", c.stored);
        }
        LayerCombiner read;
        read.SetFillOpacity(0.3f);
        read.ReadParams(SettingsGroupRO(store(), name));
        EXPECT_EQ(read.GetFillOpacity(), c.read);
    }
    // The fill tells two combiners apart; a copy keeps it.
    LayerCombiner a, b;
    b.SetFillOpacity(0.5f);
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_EQ(LayerCombiner(b).GetFillOpacity(), 0.5f);
    // The opacity is still at its default of 1 here, so the content opacity is the fill alone.
    EXPECT_EQ(b.GetContentOpacity(), 0.5f);
}

TEST_P(CombinerSettings, StoredValuesAreTakenAsTheyStand)
{
    // Reading does not limit the opacity to 0..1 as SetOpacity does: a stored 1.5 comes back as
    // 1.5. A missing key and an unknown name are both accepted, giving opacity 1 and Normal. Mode
    // and opacity are read independently, so one may be missing while the other is used.
    const struct {
        const char* mode; // null: key absent
        QVariant opacity; // invalid: key absent
        int readMode;
        float readOpacity;
    } cases[] = {
        {"Multiply", 1.5, 11, 1.5f},  // not clamped
        {"Screen", -0.25, 21, -0.25f},
        {"Color Burn", 0.5, 2, 0.5f}, // a display name is no stored name
        {"", 0.5, 2, 0.5f},
        {nullptr, QVariant(), 2, 1.0f},
        {"Hue", QVariant(), 51, 1.0f},
        {nullptr, 0.2, 2, 0.2f},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const QString name = QString("Effect%1").arg(n++);
        {
            // Writes straight into the nested group, so the keys can hold values or gaps that
            // WriteParams would not produce.
            SettingsGroupRW group(store(), name + "/Combiner");
            if (c.mode)
                group.setValue("Mode", QString(c.mode));
            if (c.opacity.isValid())
                group.setValue("OpacityCoeff", c.opacity);
        }
        LayerCombiner read;
        // Difference at 0.3 is no case's expected result, so any value that was not replaced shows
        // up.
        read.SetMode(40);
        read.SetOpacity(0.3f);
        read.ReadParams(SettingsGroupRO(store(), name));
        EXPECT_EQ(read.GetMode(), c.readMode);
        EXPECT_EQ(read.GetCombineFunction(), LC::GetModeHandler(c.readMode));
        EXPECT_EQ(read.GetOpacity(), c.readOpacity);
    }

    // No group at all: Normal at full opacity.
    LayerCombiner read;
    read.SetMode(40);
    read.SetOpacity(0.3f);
    read.ReadParams(SettingsGroupRO(store(), "Nothing"));
    EXPECT_EQ(read.GetMode(), 2);
    EXPECT_EQ(read.GetOpacity(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Stores, CombinerSettings, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ini" : "Map"; });

// ---------------------------------------------------------------------------
// The mode combo

constexpr int Sep = 0;
// The hint sits one role above the mode id, which is stored under Qt::UserRole.
constexpr int HintRole = Qt::UserRole + 1;

// QComboBox marks the separators it inserts with this text in the accessible description role.
// Testing the id would not do, since a separator has none and toInt would simply give 0.
bool isSeparator(const QComboBox& box, int i)
{
    return box.itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

// The items as ids, Sep for a separator.
std::vector<int> itemIds(const QComboBox& box)
{
    std::vector<int> ids;
    for (int i = 0; i < box.count(); ++i)
        ids.push_back(isSeparator(box, i) ? Sep : box.itemData(i, Qt::UserRole).toInt());
    return ids;
}

// Pass Through brings its own separator, and Dissolve can only follow Normal; the remaining 30
// entries are the same for all variants. Vivid Light (34) comes before Linear Light (33), unlike
// in the mode table. Ids 61 and 62 are never offered.
std::vector<int> expectedIds(bool withPassThrough, bool withoutDissolve)
{
    std::vector<int> ids;
    if (withPassThrough)
        ids = {1, Sep};
    ids.push_back(2);
    if (!withoutDissolve)
        ids.push_back(3);
    for (int id : {Sep, 10, 11, 12, 13, 14, Sep, 20, 21, 22, 23, 24, Sep, 30, 31, 32, 34, 33, 35, 36, Sep, 40, 41, 42,
                   43, Sep, 51, 52, 53, 54})
        ids.push_back(id);
    return ids;
}

// Every mode item carries its name, id, hint and no icon.
void expectModeItems(const QComboBox& box)
{
    for (int i = 0; i < box.count(); ++i) {
        if (isSeparator(box, i))
            continue;
        const int id = box.itemData(i, Qt::UserRole).toInt();
        SCOPED_TRACE(id);
        // Expected texts come from the look-ups at the time of the call, so this check also works
        // while a translation is installed.
        EXPECT_EQ(box.itemText(i), LC::GetModeDisplayName(id));
        EXPECT_EQ(box.itemData(i, HintRole).toString(), LC::GetModeHint(id));
        EXPECT_TRUE(box.itemIcon(i).isNull());
    }
}

struct Variant {
    bool withPassThrough, withoutDissolve;
    // The item count includes separators. The tag is the number the fill leaves in the box's
    // "typeTag" property to tell which variant it holds.
    int items, tag;
    int first;
};

// The tag is 1, plus 2 with Pass Through, plus 4 without Dissolve, so both together give 7. Item
// counts follow from 32 for the plain variant: Pass Through and its separator add 2, a missing
// Dissolve takes 1 away, which makes 33 for both.
const Variant variants[] = {
    {false, false, 32, 1, 2},
    {true, false, 34, 3, 1},
    {false, true, 31, 5, 2},
    {true, true, 33, 7, 1},
};

struct SignalCount {
    explicit SignalCount(QComboBox& box)
    {
        // The overload is named because the signal also exists with a text argument in Qt 5. The
        // lambda holds this object's address, so the counter must stay where it was created.
        QObject::connect(&box, qOverload<int>(&QComboBox::currentIndexChanged), [this](int) { ++count; });
    }
    int count = 0;
};

TEST(ModeCombo, FreshFillOfEveryVariant)
{
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.tag);
        QComboBox box;
        // Connected before the fill, so signals sent while items are being added are counted as
        // well.
        SignalCount changes(box);
        LC::FillModeCombo(&box, v.withPassThrough, v.withoutDissolve, 2);
        EXPECT_EQ(box.count(), v.items);
        EXPECT_EQ(itemIds(box), expectedIds(v.withPassThrough, v.withoutDissolve));
        EXPECT_EQ(box.itemData(0, Qt::UserRole).toInt(), v.first);
        EXPECT_EQ(box.itemText(0), QString(v.first == 1 ? "Pass Through" : "Normal"));
        EXPECT_EQ(box.property("typeTag").toInt(), v.tag);
        EXPECT_EQ(box.maxVisibleItems(), v.items);
        // Normal stands at index 0, or at index 2 when Pass Through and its separator come first.
        // Only in the second case does the selection move away from the first item, which gives
        // the one signal expected below.
        EXPECT_EQ(box.currentData(Qt::UserRole).toInt(), 2);
        expectModeItems(box);
        // Normal is selected; only a change would be announced.
        EXPECT_EQ(changes.count, v.first == 2 ? 0 : 1);
    }
}

TEST(ModeCombo, OverloadWithoutDissolveFlagKeepsDissolve)
{
    QComboBox box;
    // The third argument here is the id to select, not the Dissolve flag. Tag 3 confirms the
    // variant with Pass Through and Dissolve.
    LC::FillModeCombo(&box, true, 53);
    EXPECT_EQ(itemIds(box), expectedIds(true, false));
    EXPECT_EQ(box.currentData(Qt::UserRole).toInt(), 53);
    EXPECT_EQ(box.property("typeTag").toInt(), 3);
}

// A refill of another variant adjusts the list in place: the result equals a
// fresh fill of that variant, and the items that stay are the same items.
TEST(ModeCombo, RefillOfAnotherVariantAdjustsInPlace)
{
    // Runs through the 12 pairs of different variants, so each flag is switched on and off, alone
    // and together with the other.
    for (const Variant& from : variants) {
        for (const Variant& to : variants) {
            if (from.tag == to.tag)
                continue;
            SCOPED_TRACE(::testing::Message() << from.tag << " -> " << to.tag);
            QComboBox box;
            LC::FillModeCombo(&box, from.withPassThrough, from.withoutDissolve, 11);
            // The item objects can only be reached through the standard model that a QComboBox
            // creates by default.
            auto* model = qobject_cast<QStandardItemModel*>(box.model());
            ASSERT_NE(model, nullptr);
            // Keeps the address of the Multiply item, to compare after the refill. A list that was
            // cleared and built anew would hold a different object.
            const QStandardItem* multiply = model->item(box.findData(11));
            // Connected after the first fill, so only what the refill announces is counted.
            SignalCount changes(box);

            LC::FillModeCombo(&box, to.withPassThrough, to.withoutDissolve, 11);
            EXPECT_EQ(itemIds(box), expectedIds(to.withPassThrough, to.withoutDissolve));
            EXPECT_EQ(box.property("typeTag").toInt(), to.tag);
            EXPECT_EQ(box.maxVisibleItems(), to.items);
            EXPECT_EQ(model->item(box.findData(11)), multiply);
            expectModeItems(box);
            // The selection is followed by id because its index may move: going from tag 1 to tag
            // 3 shifts Multiply from 4 to 6.
            EXPECT_EQ(box.currentData(Qt::UserRole).toInt(), 11);
            // Multiply stays the selection; moving it about is not announced.
            EXPECT_EQ(changes.count, 0);
        }
    }
}

TEST(ModeCombo, RemovingDissolveTouchesNothingElse)
{
    QComboBox box;
    LC::FillModeCombo(&box, false, false, 2);
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    ASSERT_NE(model, nullptr);
    // Collects the addresses of all 32 items, separators included, so the comparison below covers
    // the order as well as the items.
    std::vector<const QStandardItem*> before;
    for (int i = 0; i < box.count(); ++i)
        before.push_back(model->item(i));

    LC::FillModeCombo(&box, false, true, 2);
    // Fatal because the last loop uses the box's count to index the saved list, which has 31
    // entries once Dissolve is taken out.
    ASSERT_EQ(box.count(), 31);
    EXPECT_EQ(box.property("typeTag").toInt(), 5);
    EXPECT_EQ(box.findData(3), -1);
    before.erase(before.begin() + 1); // Dissolve stood second
    for (int i = 0; i < box.count(); ++i)
        EXPECT_EQ(model->item(i), before[size_t(i)]) << i;
}

TEST(ModeCombo, SelectionAndItsSignal)
{
    QComboBox box;
    LC::FillModeCombo(&box, false, false, 2);
    SignalCount changes(box);

    // Same variant, the id already selected: nothing happens at all.
    box.setItemText(0, "marker");
    // Any rebuild or rewrite of the items would replace the marker with the mode's name, so its
    // survival shows the list was left alone.
    LC::FillModeCombo(&box, false, false, 2);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(box.itemText(0), QString("marker"));

    // Same variant, another id: only the selection changes.
    LC::FillModeCombo(&box, false, false, 42);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(box.currentData(Qt::UserRole).toInt(), 42);
    EXPECT_EQ(box.itemText(0), QString("marker"));

    // An id the box does not offer selects the first item.
    for (int id : {61, 62, 1, 0, 4}) {
        // Moves the selection away from the first item in each round; otherwise index 0 could just
        // be left over from the round before. The ids cover modes no combo offers (61, 62), one
        // this variant lacks (1), and numbers that are no mode (0, 4).
        LC::FillModeCombo(&box, false, false, 42);
        LC::FillModeCombo(&box, false, false, id);
        EXPECT_EQ(box.currentIndex(), 0) << id;
    }

    // The layer-effect panels' variant: Dissolve selected before is not
    // offered any more, so the first item is.
    QComboBox effect;
    // Dissolve is at index 1 here. The refill removes the selected item itself, and the requested
    // id 3 is no longer found either.
    LC::FillModeCombo(&effect, false, false, 3);
    LC::FillModeCombo(&effect, false, true, 3);
    EXPECT_EQ(effect.currentIndex(), 0);
    EXPECT_EQ(effect.currentData(Qt::UserRole).toInt(), 2);
}

TEST(ModeCombo, AddModeItemAppendsOneItem)
{
    QComboBox box;
    box.addItem("other");
    // Must append without clearing: the unrelated item stays at index 0, and the mode's text, id
    // and hint go to index 1.
    LC::AddModeItem(&box, 22);
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(1), QString("Color Dodge"));
    EXPECT_EQ(box.itemData(1, Qt::UserRole), QVariant(22));
    EXPECT_EQ(box.itemData(1, HintRole).toString(), QString("ColorDodge_HINT"));
}

// ---------------------------------------------------------------------------
// Catalogues

const QString HintHead = QStringLiteral("<FONT COLOR=\"#18115A\"><b>");
// A translated hint is built as head, display name, this tail, then the description.
const QString HintTail = QStringLiteral("</b></FONT><br><br>");

// Installs one library catalogue for the life of the object.
class Catalogue {
public:
    explicit Catalogue(const QString& lang)
    {
        // A failed load leaves the texts untranslated without any other sign, so users of this
        // class check the flag before going on.
        loaded = translator_.load(":/translate/Translations/ilvexlib_" + lang + ".qm");
        if (loaded)
            QCoreApplication::installTranslator(&translator_);
    }
    // Removes the translator before the member is destroyed, so the next catalogue or test starts
    // from the untranslated texts.
    ~Catalogue() { QCoreApplication::removeTranslator(&translator_); }
    bool loaded = false;

private:
    QTranslator translator_;
};

// Cuts off the head with the mode's name and returns the rest. The result is empty if the hint
// does not start with exactly that head, as with a bare key like "LinearHeight_HINT", so an empty
// result can mean a wrong head or no description.
QString descriptionOf(int id)
{
    const QString hint = LC::GetModeHint(id);
    const QString head = HintHead + LC::GetModeDisplayName(id) + HintTail;
    return hint.startsWith(head) ? hint.mid(head.size()) : QString();
}

TEST(BlendModeCatalogues, EnglishNamesAndHints)
{
    Catalogue en("en");
    ASSERT_TRUE(en.loaded);
    for (const ModeRow& row : modeRows) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(LC::GetModeDisplayName(row.id), QString(row.english));
        if (row.id == 61 || row.id == 62) {
            EXPECT_EQ(LC::GetModeHint(row.id), QString(row.hintKey)); // no text of their own
            continue;
        }
        const QString description = descriptionOf(row.id);
        EXPECT_FALSE(description.trimmed().isEmpty()) << LC::GetModeHint(row.id).toStdString();
        // U+200B is the zero-width space. It cannot be seen in the text, so it is counted:
        // Subtract has one pair, Divide has two pairs, and the other modes have none.
        const int zeroWidth = description.count(QChar(0x200B));
        EXPECT_EQ(zeroWidth, row.id == 42 ? 2 : row.id == 43 ? 4 : 0);
    }

    // Texts whose markup, blanks and invisible characters must survive the
    // catalogue build.
    EXPECT_EQ(descriptionOf(13), QString("It works like <b>Color Burn</b> with a softer effect."));
    // The two blanks at the end belong to the text, and the comparison is exact.
    EXPECT_EQ(descriptionOf(2), QString("No interaction occurs between the active and the lower layer, ie all pixels "
                                        "on the upper layer are displayed as usual. Blending in this mode can only be "
                                        "achieved by adjusting Opacity.  "));
    EXPECT_EQ(descriptionOf(23), QString("It works like Color Dodge with less effect. "));
    // Built in code, because zero-width spaces typed into the literals would be invisible and
    // easily lost in editing.
    const QString zw2 = QString(2, QChar(0x200B));
    EXPECT_EQ(descriptionOf(42), "In this mode, the final pixel color is determined by the difference between the "
                                 "color values " + zw2 + "of pixels in the layers. If the result of the subtraction "
                                 "is negative, the pixel becomes black. ");
    EXPECT_EQ(descriptionOf(43), "The result color is obtained by dividing the color values " + zw2 +
                                     "of the lower pixels by the color values " + zw2 +
                                     "of the upper pixels. If we apply to the image its copy, it will turn "
                                     "completely white.  ");
}

TEST(BlendModeCatalogues, EveryLanguageCarriesEveryHint)
{
    std::vector<QString> englishHints(BlendModeCount);
    {
        // The block ends the English catalogue before another is loaded. If it stayed installed, a
        // text missing from the other language would be answered in English instead of falling
        // back to its key.
        Catalogue en("en");
        ASSERT_TRUE(en.loaded);
        for (int i = 0; i < BlendModeCount; ++i)
            englishHints[size_t(i)] = LC::GetModeHint(modeRows[i].id);
    }
    for (const char* lang : {"de", "fr", "es", "it", "pt", "jp", "cn", "ru"}) {
        SCOPED_TRACE(lang);
        Catalogue catalogue(lang);
        ASSERT_TRUE(catalogue.loaded);
        for (int i = 0; i < BlendModeCount; ++i) {
            const ModeRow& row = modeRows[i];
            SCOPED_TRACE(row.stored);
            // A name may rightly be the same as in English, so it only has to be present. Hints
            // are held to more: they need a description and must differ from the English hint.
            EXPECT_FALSE(LC::GetModeDisplayName(row.id).isEmpty());
            if (row.id == 61 || row.id == 62)
                continue;
            EXPECT_FALSE(descriptionOf(row.id).trimmed().isEmpty()) << LC::GetModeHint(row.id).toStdString();
            EXPECT_NE(LC::GetModeHint(row.id), englishHints[size_t(i)]);
        }
        // The combo shows the language's names.
        QComboBox box;
        // Filled while the catalogue is installed, so the item texts and hints must match what the
        // look-ups return in that language.
        LC::FillModeCombo(&box, true, false, 2);
        expectModeItems(box);
    }
}

} // namespace
