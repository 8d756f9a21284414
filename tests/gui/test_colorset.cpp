// The shared colour set on the application's settings store (an INI file in
// the test sandbox): what one write leaves in the store, what a new set
// reads back, the rules for filling and emptying custom slots, and the
// shared lifetime (only the last holder writes).

#include "gui/ColorSet.h"

#include "kernel/Settings.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QMetaType>
#include <QRegularExpression>

#include <memory>
#include <vector>

using namespace Ilvex;
using DataStorage::ColorExchange;
using GUI::ColorSet;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_colorset_test"));

ColorExchange Rgb(float r, float g, float b, float a = 1.0f)
{
    ColorExchange c(ColorSpace_RGB);
    c.values[0] = r;
    c.values[1] = g;
    c.values[2] = b;
    c.values[3] = a;
    return c;
}

struct ColorSetTest : ::testing::Test {
    void SetUp() override { group().remove(QString()); }
    void TearDown() override { group().remove(QString()); }

    static SettingsGroupRW group()
    {
        return StyleTest::application().settingsGroup(QStringLiteral("Components/SharedColorSet"));
    }
    static SettingsGroupRW custom() { return SettingsGroupRW(group(), QStringLiteral("customColors")); }

    // The slots whose colour (or name) is in the store: the numbers of the
    // subgroups of "customColors" that hold more than "drawed".
    static QStringList storedColourSlots()
    {
        QStringList filled;
        const SettingsGroupRO c = custom();
        for (const QString& key : c.allKeys()) {
            const QString n = key.section('/', 0, 0);
            if (key.section('/', 1) != QLatin1String("drawed") && !filled.contains(n))
                filled << n;
        }
        filled.sort();
        return filled;
    }

    // "customChanged(i)" for each signal of the set.
    static void record(ColorSet& set, QStringList& log)
    {
        QObject::connect(&set, &ColorSet::customChanged, [&log](int i) { log << QStringLiteral("custom(%1)").arg(i); });
        QObject::connect(&set, &ColorSet::foregroundChanged, [&log](const ColorExchange&) { log << "foreground"; });
        QObject::connect(&set, &ColorSet::backgroundChanged, [&log](const ColorExchange&) { log << "background"; });
    }
};

TEST_F(ColorSetTest, FreshSetHasBlackOnWhiteAndEmptySlots)
{
    std::shared_ptr<ColorSet> set = ColorSet::instance();
    EXPECT_TRUE(set->foregroundColor().IsEqual(Rgb(0, 0, 0)));
    EXPECT_TRUE(set->backgroundColor().IsEqual(Rgb(1, 1, 1)));
    for (int i = 0; i < ColorSet::CustomCount; ++i)
        EXPECT_FALSE(set->customColor(i).isFilled()) << i;
    // Colours travel through queued connections under their full name.
    EXPECT_NE(QMetaType::type("Ilvex::DataStorage::ColorExchange"), QMetaType::UnknownType);
}

TEST_F(ColorSetTest, WriteLeavesDrawedForEverySlotAndColoursOnlyForFilledOnes)
{
    // An earlier write left colours and names in slots 2, 7 and 9 (7 no
    // longer filled) and a group the set does not know.
    {
        SettingsGroupRW c = custom();
        for (int n : {2, 7, 9}) {
            const QByteArray key = QByteArray::number(n);
            DataStorage::SaveColorExchange(c, key.constData(), Rgb(0.25f, 0.5f, 0.75f));
            c.setValue(QString::number(n) + "/name", QStringLiteral("old %1").arg(n));
        }
        c.setValue("2/drawed", 0xff4080bfu);
        c.setValue("9/drawed", 0xff4080bfu);
        c.setValue("7/drawed", 0x00ffffffu); // alpha 0: empty
        c.setValue("31/drawed", 0xff000000u);
    }

    {
        std::shared_ptr<ColorSet> set = ColorSet::instance();
        EXPECT_TRUE(set->customColor(1).isFilled());
        EXPECT_EQ(set->customColor(1).name, QStringLiteral("old 2"));
        EXPECT_TRUE(set->customColor(1).color.IsEqual(Rgb(0.25f, 0.5f, 0.75f)));
        // An empty slot reads neither name nor colour.
        EXPECT_FALSE(set->customColor(6).isFilled());
        EXPECT_TRUE(set->customColor(6).name.isEmpty());

        set->setCustomColor(8, Rgb(0, 0, 0, 0));   // empties slot 9
        set->setCustomColor(0, Rgb(1, 0, 0));      // fills slot 1
        set->setCustomColor(24, Rgb(0, 1, 0, 0.5f)); // fills slot 25, translucent
        set->setForegroundColor(Rgb(0.2f, 0.4f, 0.6f, 0.8f));
    }

    const SettingsGroupRO c = custom();
    QStringList drawedKeys;
    for (const QString& key : c.allKeys())
        if (key.endsWith(QLatin1String("/drawed")))
            drawedKeys << key;
    EXPECT_EQ(drawedKeys.size(), 25);
    for (int n = 1; n <= 25; ++n)
        EXPECT_TRUE(c.contains(QString::number(n) + "/drawed")) << n;
    EXPECT_FALSE(c.contains("31/drawed"));

    EXPECT_EQ(c.value("1/drawed").toUInt(), 0xffff0000u);
    EXPECT_EQ(c.value("2/drawed").toUInt(), 0xff4080bfu);
    EXPECT_EQ(c.value("9/drawed").toUInt(), 0u);
    EXPECT_EQ(c.value("7/drawed").toUInt(), 0u);
    EXPECT_EQ(qAlpha(c.value("25/drawed").toUInt()), 128);
    EXPECT_EQ(storedColourSlots(), QStringList({"1", "2", "25"}));
    EXPECT_EQ(c.value("2/name").toString(), QStringLiteral("old 2"));
    EXPECT_TRUE(c.contains("1/name"));

    // A new set reads it all back.
    std::shared_ptr<ColorSet> again = ColorSet::instance();
    EXPECT_TRUE(again->foregroundColor().IsEqual(Rgb(0.2f, 0.4f, 0.6f, 0.8f)));
    EXPECT_TRUE(again->customColor(0).color.IsEqual(Rgb(1, 0, 0)));
    EXPECT_TRUE(again->customColor(24).color.IsEqual(Rgb(0, 1, 0, 0.5f)));
    EXPECT_FALSE(again->customColor(8).isFilled());
    EXPECT_EQ(again->customColor(1).name, QStringLiteral("old 2"));
}

TEST_F(ColorSetTest, CustomColourRules)
{
    std::shared_ptr<ColorSet> set = ColorSet::instance();
    QStringList log;
    record(*set, log);
    set->setCustomColor(3, Rgb(0.5f, 0.5f, 0.5f)); // the filled slot of the cases

    struct Case {
        const char* what;
        int index;
        ColorExchange color;
        QStringList emitted;
        QRgb drawed; // of slot 3 afterwards
    };
    const QRgb grey = 0xff808080u;
    const std::vector<Case> cases = {
        {"index 25", 25, Rgb(1, 0, 0), {}, grey},
        {"index -1", -1, Rgb(1, 0, 0), {}, grey},
        {"transparent into an empty slot", 4, Rgb(1, 0, 0, 0), {}, grey},
        {"the same colour", 3, Rgb(0.5f, 0.5f, 0.5f), {}, grey},
        {"only alpha differs", 3, Rgb(0.5f, 0.5f, 0.5f, 0.5f), {"custom(3)"}, 0x80808080u},
        {"another colour, same alpha", 3, Rgb(1, 1, 0, 0.5f), {"custom(3)"}, 0x80ffff00u},
        {"transparent empties", 3, Rgb(0, 0, 1, 0), {"custom(3)"}, 0u},
        {"transparent again", 3, Rgb(0, 1, 0, 0), {}, 0u},
        {"opaque fills again", 3, Rgb(0, 0, 1), {"custom(3)"}, 0xff0000ffu},
    };
    log.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set->setCustomColor(c.index, c.color);
        EXPECT_EQ(log, c.emitted);
        EXPECT_EQ(set->customColor(3).drawed, c.drawed);
        log.clear();
    }
    EXPECT_FALSE(set->customColor(4).isFilled());
    // Emptying keeps the colour until the next write.
    set->setCustomColor(3, Rgb(0, 0, 0, 0));
    EXPECT_TRUE(set->customColor(3).color.IsEqual(Rgb(0, 0, 1)));
    log.clear();

    // Foreground and background announce only a change; alpha counts.
    set->setForegroundColor(Rgb(0, 0, 0));
    set->setBackgroundColor(Rgb(1, 1, 1));
    EXPECT_TRUE(log.isEmpty());
    set->setForegroundColor(Rgb(0, 0, 0, 0.5f));
    set->setBackgroundColor(Rgb(1, 1, 1, 0.5f));
    set->setBackgroundColor(Rgb(1, 1, 1, 0.5f));
    EXPECT_EQ(log, QStringList({"foreground", "background"}));
}

TEST_F(ColorSetTest, OnlyTheLastHolderWritesBack)
{
    std::shared_ptr<ColorSet> first = ColorSet::instance();
    std::shared_ptr<ColorSet> second = ColorSet::instance();
    EXPECT_EQ(first, second);
    first->setBackgroundColor(Rgb(0, 0, 1));

    first.reset();
    // Still held: nothing written, and the same set is handed out.
    EXPECT_FALSE(SettingsGroupRO(group(), "BackgroundColor").contains("colorSpace"));
    EXPECT_EQ(ColorSet::instance(), second);
    EXPECT_TRUE(ColorSet::instance()->backgroundColor().IsEqual(Rgb(0, 0, 1)));

    second.reset();
    EXPECT_EQ(SettingsGroupRO(group(), "BackgroundColor").value("B").toDouble(), 1.0);

    // A changed store is read by the next set.
    SettingsGroupRW g = group();
    DataStorage::SaveColorExchange(g, "BackgroundColor", Rgb(1, 0, 0));
    std::shared_ptr<ColorSet> next = ColorSet::instance();
    EXPECT_TRUE(next->backgroundColor().IsEqual(Rgb(1, 0, 0)));
}

} // namespace
