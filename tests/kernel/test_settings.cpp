/*
 * Checks the settings views and the two stores they can sit on, and the conversion of colours to
 * and from settings text. A view adds its group's path to a key and passes the call to an
 * ISettings store, so tests write through one view and read back through another or from the store
 * directly. Tests written with TEST_P run once over an INI file and once over the in-memory map;
 * behaviour that differs between the stores has plain tests of its own.
 */
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace Ilvex;

namespace {

// Applied to both the actual and the expected list, so that a comparison depends on the keys alone
// and not on the order in which a store lists them.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// The same view tests run over both stores: QSettings (INI file in a
// temporary folder) and the in-memory map.
enum class StoreKind { QSettingsIni, Map };

class StoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs with a null
        // store_.
        ASSERT_TRUE(dir_.isValid());
        if (GetParam() == StoreKind::QSettingsIni) {
            qsettings_ = std::make_unique<QSettings>(dir_.filePath("test.ini"), QSettings::IniFormat);
            store_ = std::make_unique<TSettings<QSettings>>(qsettings_.get());
        } else {
            store_ = std::make_unique<SettingsMap>();
        }
    }

    // Members are destroyed in reverse order, and that order matters: the store goes before the
    // QSettings it points to, and QSettings, which writes pending changes when destroyed, goes
    // before its folder is deleted.
    QTemporaryDir dir_;
    // Stays null when the parameter is Map.
    std::unique_ptr<QSettings> qsettings_;
    std::unique_ptr<ISettings> store_;
};

} // namespace

TEST(SettingsKeys, Normalisation)
{
    // Only slashes at the two ends are cut; a doubled slash inside stays. The group form adds one
    // slash, except for the root, which stays empty so that root keys get no leading slash.
    struct Case {
        const char* in;
        const char* key;
        const char* group;
    } cases[] = {
        {"", "", ""},
        {"/", "", ""},
        {"///", "", ""},
        {"a", "a", "a/"},
        {"//Tools/Pen//", "Tools/Pen", "Tools/Pen/"},
        {"a//b", "a//b", "a//b/"},
        {"/a/b/c/", "a/b/c", "a/b/c/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeSettingsKey(c.in), QString(c.key)) << c.in;
        EXPECT_EQ(NormalizeSettingsGroup(c.in), QString(c.group)) << c.in;
    }
}

TEST(SettingsKeys, ViewPathsAndKeys)
{
    // The map stays empty: group(), prefix() and key() are worked out from the path texts alone.
    SettingsMap map;
    SettingsGroupRO view(&map, "//Tools/Pen//");
    EXPECT_EQ(view.group(), "Tools/Pen");
    EXPECT_EQ(view.prefix(), "Tools/Pen/");
    EXPECT_EQ(view.key("/size/"), "Tools/Pen/size");
    EXPECT_EQ(view.key("a//b"), "Tools/Pen/a//b");
    // The empty key gives the prefix with its slash, not the group name "Tools/Pen".
    EXPECT_EQ(view.key(""), "Tools/Pen/");

    SettingsGroupRO root(&map, "");
    EXPECT_EQ(root.prefix(), "");
    EXPECT_EQ(root.key("/x/"), "x");

    SettingsGroupRO sub(view, "/Shape/");
    EXPECT_EQ(sub.group(), "Tools/Pen/Shape");
    EXPECT_EQ(sub.key("k"), "Tools/Pen/Shape/k");
    EXPECT_FALSE(view.isWritable());
    EXPECT_TRUE(SettingsGroupRW(&map, "x").isWritable());
}

TEST_P(StoreTest, GroupsWriteReadAndList)
{
    SettingsGroupRW tools(store_.get(), "Tools");
    tools.setValue("Size", 12);
    tools.setValue("Pen/Width", 3);
    tools.setValue("Pen/Color", "red");
    SettingsGroupRW brush(tools, "Brush");
    brush.setValue("Hard", true);
    // The temporary view is gone after this line, but the value stays, since it was written to the
    // store.
    SettingsGroupRW(store_.get(), "Other").setValue("v", 1);
    // Same letters in another case: allKeys of a view matches its prefix
    // without regard to case.
    SettingsGroupRW(store_.get(), "TOOLS").setValue("Upper", 7);

    SettingsGroupRO ro(store_.get(), "/Tools/");
    EXPECT_EQ(ro.value("Size").toInt(), 12);
    EXPECT_EQ(ro.value("/Pen/Width").toInt(), 3);
    EXPECT_EQ(SettingsGroupRO(ro, "Brush").value("Hard").toBool(), true);
    EXPECT_EQ(ro.value("missing", 42).toInt(), 42);
    EXPECT_TRUE(ro.contains("Pen/Color"));
    EXPECT_FALSE(ro.contains("Pen/Colour"));

    EXPECT_EQ(sorted(ro.allKeys()), sorted({"Size", "Pen/Width", "Pen/Color", "Brush/Hard", "Upper"}));
    // Child keys are those with no further slash after the prefix; "Pen/Width" and "Pen/Color"
    // instead give the single child group "Pen".
    EXPECT_EQ(sorted(ro.childKeys()), sorted({"Size", "Upper"}));
    EXPECT_EQ(sorted(ro.childGroups()), sorted({"Pen", "Brush"}));
    // The five keys listed above plus "Other/v".
    EXPECT_EQ(SettingsGroupRO(store_.get(), "").allKeys().size(), 6);

    // Removing the empty key removes the whole group, nothing outside it.
    tools.remove("");
    EXPECT_FALSE(ro.contains("Size"));
    EXPECT_FALSE(ro.contains("Pen/Width"));
    EXPECT_EQ(SettingsGroupRO(store_.get(), "Other").value("v").toInt(), 1);
    // Removal respects case although listing does not: "Upper" was listed by the "Tools" view, yet
    // removing that group leaves it.
    EXPECT_TRUE(store_->contains("TOOLS/Upper"));
}

TEST_P(StoreTest, ArraysFixedAndCounting)
{
    SettingsGroupRW root(store_.get(), "Presets");
    {
        // With a size given, size() is 2 before any element is written.
        SettingsArrayRW a(root, "fixed", 2);
        EXPECT_EQ(a.size(), 2);
        for (int i = 0; i < 2; ++i) {
            a.setArrayIndex(i);
            a.setValue("Name", QString("p%1").arg(i));
            // A group built on an array lies below the selected element, so setArrayIndex has to
            // come first.
            SettingsGroupRW data(a, "Data");
            data.setValue("v", i * 10);
        }
    }
    EXPECT_EQ(store_->value("Presets/fixed/size").toInt(), 2);
    // Indexes count from 0 in the calls but from 1 in the stored keys: index 1 is
    // "Presets/fixed/2".
    EXPECT_EQ(store_->value("Presets/fixed/2/Name").toString(), "p1");
    EXPECT_EQ(store_->value("Presets/fixed/2/Data/v").toInt(), 10);

    SettingsArrayRO r(root, "fixed");
    ASSERT_EQ(r.size(), 2);
    for (int i = 0; i < r.size(); ++i) {
        r.setArrayIndex(i);
        EXPECT_EQ(r.value("Name").toString(), QString("p%1").arg(i));
        EXPECT_EQ(SettingsGroupRO(r, "Data").value("v").toInt(), i * 10);
    }

    // Counting: the highest selected element plus one, written on close.
    {
        SettingsArrayRW c(root, "counted");
        for (int i : {0, 1, 4}) {
            c.setArrayIndex(i);
            c.setValue("x", i);
        }
        // The inner scope matters: "size" appears only once the array object is destroyed.
        EXPECT_FALSE(store_->contains("Presets/counted/size"));
    }
    // Indexes 2 and 3 were skipped, yet the size is 4 + 1 = 5, not the three elements written.
    EXPECT_EQ(store_->value("Presets/counted/size").toInt(), 5);
    EXPECT_EQ(store_->value("Presets/counted/5/x").toInt(), 4);
    { SettingsArrayRW empty(root, "none"); }
    // The default of -1 tells a stored 0 from a missing "size".
    EXPECT_EQ(store_->value("Presets/none/size", -1).toInt(), 0);

    // A counting rewrite drops only "size", not old elements.
    { SettingsArrayRW c(root, "fixed"); }
    EXPECT_EQ(store_->value("Presets/fixed/size").toInt(), 0);
    EXPECT_TRUE(store_->contains("Presets/fixed/1/Name"));

    SettingsArrayRO missing(root, "absent");
    EXPECT_EQ(missing.size(), 0);
}

TEST_P(StoreTest, ArrayElementPathsInRoot)
{
    SettingsGroupRW root(store_.get(), "");
    SettingsArrayRW a(root, "A", 3);
    a.setArrayIndex(2);
    EXPECT_EQ(a.key("Name"), "A/3/Name");
    EXPECT_EQ(SettingsGroupRW(a, "Data").group(), "A/3/Data");
    a.setValue("Name", "third");
    EXPECT_TRUE(a.contains("Name"));
    // Keys are listed relative to the selected element.
    EXPECT_EQ(a.allKeys(), QStringList{"Name"});
}

TEST_P(StoreTest, ModifiedFlag)
{
    EXPECT_FALSE(store_->isModified());
    store_->setValue("a", 1);
    EXPECT_TRUE(store_->isModified());
    store_->sync();
    // QSettings is written and the flag cleared; the map has nothing to write.
    EXPECT_EQ(store_->isModified(), GetParam() == StoreKind::Map);
    EXPECT_EQ(store_->status(), 0);
    EXPECT_TRUE(store_->isWritable());
    EXPECT_TRUE(store_->hasKeys());
    // For QSettings the sync cleared the flag, so this shows that a removal sets it again; for the
    // map it was still set.
    store_->remove("a");
    EXPECT_TRUE(store_->isModified());
    EXPECT_FALSE(store_->hasKeys());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(StoreKind::QSettingsIni, StoreKind::Map),
                         [](const auto& info) {
                             // gtest appends this to the test names, so it must be unique and hold
                             // only letters and digits.
                             return info.param == StoreKind::Map ? std::string("Map") : std::string("QSettings");
                         });

TEST(SettingsMapStore, RemoveIsAPrefixRemoval)
{
    SettingsMap m;
    m.setValue("a/b", 1);
    m.setValue("a/bc", 2);
    m.setValue("a/b/c", 3);
    m.setValue("a/a", 4);
    m.setValue("b", 5);
    // Compared as plain text, "a/b/" is the start of "a/b/c" only, so the value at "a/b" itself
    // stays.
    m.remove("a/b/");
    EXPECT_EQ(m.allKeys(), QStringList({"a/a", "a/b", "a/bc", "b"}));
    // Without the closing slash the sibling "a/bc" matches too and goes along with "a/b".
    m.remove("a/b");
    EXPECT_EQ(m.allKeys(), QStringList({"a/a", "b"}));
}

TEST(SettingsMapStore, ContainsKeysAndGroups)
{
    SettingsMap m;
    m.setValue("a/b/c", 1);
    // A key is contained if it has a value or if some key starts with it and a slash. So "a/b/" is
    // found through "a/b/c", but "a/b/c/" has nothing below it.
    struct Case {
        const char* key;
        bool expected;
    } cases[] = {{"a", true},     {"a/", true},     {"a/b", true}, {"a/b/", true}, {"a/b/c", true},
                 {"a/bc", false}, {"a/x", false},   {"", false},   {"a/b/c/", false}, {"b", false}};
    for (const Case& c : cases)
        EXPECT_EQ(m.contains(c.key), c.expected) << c.key;

    SettingsMap only;
    only.setValue("ab", 1);
    // "ab" starts with "a" but not with "a/", so it does not make "a" a group.
    EXPECT_FALSE(only.contains("a"));
    only.setValue("/lead", 1);
    // The store keeps the leading slash it is given, so the empty group finds "/lead" below it.
    EXPECT_TRUE(only.contains(""));

    // exists() of a view on the map is true for a group that holds keys.
    EXPECT_TRUE(SettingsGroupRO(&m, "a/b").exists());
    EXPECT_FALSE(SettingsGroupRO(&m, "a/x").exists());
}

TEST(SettingsMapStore, OrderFlagsAndClear)
{
    SettingsMap m;
    EXPECT_FALSE(m.hasKeys());
    EXPECT_EQ(m.group(), "");
    m.setValue("b", 1);
    m.setValue("A", 2);
    m.setValue("a", 3);
    // The order is by character code, upper case before lower case, and keys differing only in
    // case are separate.
    EXPECT_EQ(m.allKeys(), QStringList({"A", "a", "b"}));
    m.setValue("a", 4);
    EXPECT_EQ(m.value("a").toInt(), 4);

    SettingsMap cleared;
    cleared.setValue("x", 1);
    // Every key starts with the empty text, so this clears the map.
    cleared.remove("");
    EXPECT_FALSE(cleared.hasKeys());
    EXPECT_TRUE(cleared.isModified());
    cleared.sync();
    EXPECT_TRUE(cleared.isModified());
}

TEST(TSettingsStore, ExistsNeedsAValueAtTheGroupPath)
{
    QTemporaryDir dir;
    QSettings qs(dir.filePath("t.ini"), QSettings::IniFormat);
    TSettings<QSettings> store(&qs);
    store.setValue("g/k", 1);
    // Unlike the map, this store does not count "g/k" as making "g" exist.
    EXPECT_FALSE(SettingsGroupRO(&store, "g").exists());
    store.setValue("g", 2);
    EXPECT_TRUE(SettingsGroupRO(&store, "g").exists());

    // Written to the file: a second QSettings on it sees the values.
    store.sync();
    QSettings again(dir.filePath("t.ini"), QSettings::IniFormat);
    EXPECT_EQ(again.value("g/k").toInt(), 1);
}

TEST(SettingsColor, TextForms)
{
    EXPECT_EQ(ColorToSettingsText(QColor::fromRgbF(1.0, 0.2, 0.0)), "RGB(1.00000/0.20000/0.00000)");

    QColor half = QColor::fromRgbF(0.25, 0.5, 0.75, 0.3);
    const QColor back = ColorFromSettingsText(ColorToSettingsText(half));
    // The text has no place for alpha, so 0.3 is lost and the colour comes back opaque.
    EXPECT_DOUBLE_EQ(back.alphaF(), 1.0);
    // The tolerance covers the rounding to five decimals and QColor's own 16-bit channels.
    EXPECT_NEAR(back.redF(), 0.25, 1e-4);
    EXPECT_NEAR(back.blueF(), 0.75, 1e-4);

    struct Case {
        // Components run from 0 to 1, so 0.2 gives 0.2 * 255 = 51. The "RGB" may be in either case
        // or left out, but the brackets and exactly three components are required; other text,
        // colour names included, gives opaque white. In the "#" form a missing or unreadable pair
        // of digits counts as 0 and the other pairs are kept.
        const char* text;
        int r, g, b, a;
    } cases[] = {
        {"rgb(0.2/0.4/0.6)", 51, 102, 153, 255},
        {"(0.2/0.4/0.6)", 51, 102, 153, 255},
        {"RGB(1/2)", 255, 255, 255, 255},
        {"RGB 0.1/0.2/0.3", 255, 255, 255, 255},
        {"RGB(1/0/0/0)", 255, 255, 255, 255},
        {"#ff8000", 255, 128, 0, 255},
        {"#ff80", 255, 128, 0, 255},
        {"#zz8000", 0, 128, 0, 255},
        {"", 255, 255, 255, 255},
        {"red", 255, 255, 255, 255},
        // Out-of-range components are clamped.
        {"RGB(2/-1/0.5)", 255, 0, 128, 255},
    };
    for (const Case& c : cases) {
        const QColor col = ColorFromSettingsText(c.text);
        EXPECT_EQ(col.red(), c.r) << c.text;
        EXPECT_EQ(col.green(), c.g) << c.text;
        EXPECT_EQ(col.blue(), c.b) << c.text;
        EXPECT_EQ(col.alpha(), c.a) << c.text;
    }
}
