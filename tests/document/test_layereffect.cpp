// The layer effect base: its one parameter ("Disabled") in settings, the
// defaults every effect inherits, and the order in which a layer's effects
// are composited.

#include "LayerEffectTestSupport.h"

#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using Testing::TestEffect;

TEST(LayerEffect, DisabledInSettings)
{
    // A new effect writes false; reading a group without the key gives
    // false even over a disabled effect; true survives a round trip.
    SettingsMap store;
    TestEffect fresh;
    EXPECT_FALSE(fresh.disabled);
    {
        SettingsGroupRW group(&store, QStringLiteral("Effect"));
        fresh.WriteParams(group);
    }
    const SettingsGroupRO written(&store, QStringLiteral("Effect"));
    ASSERT_TRUE(written.contains(QStringLiteral("Disabled")));
    EXPECT_EQ(written.value(QStringLiteral("Disabled")), QVariant(false));
    EXPECT_EQ(written.childKeys(), QStringList{QStringLiteral("Disabled")});

    TestEffect read;
    read.SetDisabled(true);
    read.ReadParams(SettingsGroupRO(&store, QStringLiteral("Empty")));
    EXPECT_FALSE(read.disabled);

    TestEffect on;
    on.SetDisabled(true);
    {
        SettingsGroupRW group(&store, QStringLiteral("On"));
        on.WriteParams(group);
    }
    TestEffect back;
    back.ReadParams(SettingsGroupRO(&store, QStringLiteral("On")));
    EXPECT_TRUE(back.disabled);
}

TEST(LayerEffect, CopiesCarryTheFlagAndTheBaseDefaults)
{
    TestEffect a(LayerEffect_DropShadow, LayerEffect::Stage_Behind);
    a.SetDisabled(true);
    LayerEffect::ptr_t b(static_cast<LayerEffect*>(a.Clone()));
    EXPECT_TRUE(b->disabled);
    EXPECT_NE(b->serial(), a.serial());
    EXPECT_EQ(b->GetType(), LayerEffect_DropShadow);

    // What every effect gets unless it says more.
    const IRect r(-3, 4, 17, 9);
    EXPECT_EQ(a.GetBounds(r, 0.25f), r);
    EXPECT_TRUE(a.IsEqual(*b));
    EXPECT_FALSE(a.GetNodeFlag());
    EXPECT_EQ(a.CreateUI(UIContext{}), nullptr);
}

TEST(LayerEffect, RenderRank)
{
    const struct {
        int type, rank;
    } cases[] = {
        {LayerEffect_Emboss, 1},     {LayerEffect_ColorOverlay, 8}, {LayerEffect_DropShadow, 12},
        {LayerEffect_InnerShadow, 5}, {LayerEffect_Satin, 7},       {LayerEffect_OuterGlow, 11},
        {LayerEffect_InnerGlow, 6},  {LayerEffect_ColorStroke, 4},  {LayerEffect_Bevel, 2},
        {LayerEffect_Scarf, 3},      {10, 9},                       {11, 10},
        {12, -1},                    {-1, -1},                      {INT_MIN, -1},
        {INT_MAX, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectRenderRank(c.type), c.rank) << c.type;

    // Every rank from 1 to 12 belongs to exactly one type.
    std::vector<int> ranks;
    for (int t = 0; t < 12; ++t)
        ranks.push_back(EffectRenderRank(t));
    std::sort(ranks.begin(), ranks.end());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ranks[i], i + 1);
}

TEST(LayerEffect, StableSortByRenderRank)
{
    const auto byRank = [](std::vector<int> types) {
        std::stable_sort(types.begin(), types.end(),
                         [](int a, int b) { return EffectRenderRank(a) < EffectRenderRank(b); });
        return types;
    };
    EXPECT_EQ(byRank({2, 0, 7, 5, 1}), (std::vector<int>{0, 7, 1, 5, 2}));

    // Equal ranks keep their list order: two strokes around a bevel, and two
    // unknown types (rank -1) in front in their own order.
    struct Entry {
        int type;
        char tag;
    };
    std::vector<Entry> list = {{7, 'a'}, {8, 'b'}, {7, 'c'}, {42, 'd'}, {-5, 'e'}};
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& x, const Entry& y) { return EffectRenderRank(x.type) < EffectRenderRank(y.type); });
    std::string tags;
    for (const Entry& e : list)
        tags += e.tag;
    EXPECT_EQ(tags, "debac");
}

} // namespace
