// Gradient objects of PSD descriptors read into gradient stops: the merge
// of colour and opacity stops by location, the location scale, the
// fallbacks for too few stops, the ends copied from the outermost stops, and
// the elements skipped.

#include "PsdEffectsTestSupport.h"

#include "document/fileformat/psd/PsdGradient.h"
#include "document/gradient/GradientData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdFx::ColorStop;
using PsdFx::OpacityStop;
using PsdFx::Tree;

namespace {

// What one stop must hold: its position, which halves it carries, the
// opacity and the red, green and blue components (0..1).
struct Stop {
    float position;
    bool color;
    bool opacity;
    // Compared even when the stop carries no opacity; such a stop must then hold the default of
    // 100.
    int percent;
    float r, g, b;
};

// The gradient starts with values that could not come from the descriptor. Three old points must
// be gone afterwards, even when nothing is read, while smooth must keep its 37 because the reader
// leaves it alone.
GradientData Read(const Tree& owner)
{
    GradientData gradient;
    gradient.smooth = 37;
    gradient.points.resize(3); // replaced
    ReadPsdGradient(gradient, owner.node);
    EXPECT_EQ(gradient.smooth, 37);
    return gradient;
}

// ReadPsdGradient takes the descriptor that owns the gradient, not the gradient itself, so each
// test object is wrapped under the key "Grad".
Tree Owner(const Tree& gradient)
{
    return Tree("OrGl").Object("Grad", gradient);
}

void Expect(const GradientData& gradient, const std::vector<Stop>& expected)
{
    // The count is asserted first, because the loop indexes both lists. On a mismatch only this
    // function returns, and the calling test goes on.
    ASSERT_EQ(gradient.points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const GradientPoint& p = gradient.points[i];
        const Stop& e = expected[i];
        EXPECT_FLOAT_EQ(p.position, e.position);
        EXPECT_EQ(p.colorEnabled, e.color);
        EXPECT_EQ(p.opacityEnabled, e.opacity);
        EXPECT_EQ(p.opacity, e.percent);
        // The colour space and the fourth component are the same for every stop, also for one
        // without a colour of its own, which holds black.
        EXPECT_EQ(p.color.colorSpace, ColorSpace_RGB);
        EXPECT_FLOAT_EQ(p.color.values[0], e.r);
        EXPECT_FLOAT_EQ(p.color.values[1], e.g);
        EXPECT_FLOAT_EQ(p.color.values[2], e.b);
        EXPECT_FLOAT_EQ(p.color.values[3], 1.0f);
    }
}

} // namespace

TEST(PsdGradient, NoGradientObjectLeavesNoStops)
{
    // No "Grad", a "Grad" of another class, an empty "Grdn".
    EXPECT_TRUE(Read(Tree("OrGl")).points.empty());
    // The class decides, not the content: this object has a valid smoothness and is still ignored.
    EXPECT_TRUE(Read(Tree("OrGl").Object("Grad", Tree("Grdx").Double("Intr", 4096))).points.empty());
    EXPECT_TRUE(Read(Owner(Tree("Grdn"))).points.empty());
}

struct GradientCase {
    const char* name;
    std::vector<Tree> colors;
    std::vector<Tree> opacities;
    // NaN stands for a descriptor without the "Intr" value.
    double interval;
    std::vector<Stop> expected;
};

TEST(PsdGradient, StopsMergedByLocation)
{
    // A position is the location divided by the scale, which is the larger of the smoothness and
    // the highest location. With smoothness 4096 and a stop at 8192 the scale is 8192, so the
    // opacity at 4096 lands on 0.5. A missing end at 0 or 1 is added from the outermost colour and
    // opacity, which may come from different stops. When the scale is negative, 4096 divides
    // instead: -2048 gives -0.5.
    const GradientCase cases[] = {
        {"black to white, both ends opaque",
         {ColorStop(0, 0, 0, 0), ColorStop(4096, 255, 255, 255)},
         {OpacityStop(0, 100), OpacityStop(4096, 100)},
         4096,
         {{0, true, true, 100, 0, 0, 0}, {1, true, true, 100, 1, 1, 1}}},
        {"an opacity stop alone in the middle has the default colour",
         {ColorStop(0, 255, 0, 0), ColorStop(4096, 0, 0, 255)},
         {OpacityStop(0, 100), OpacityStop(2048, 40), OpacityStop(4096, 80)},
         4096,
         {{0, true, true, 100, 1, 0, 0}, {0.5f, false, true, 40, 0, 0, 0}, {1, true, true, 80, 0, 0, 1}}},
        {"one colour stop: white to black, whatever its colour",
         {ColorStop(2048, 255, 0, 0)},
         {},
         4096,
         {{0, true, true, 100, 1, 1, 1}, {1, true, true, 100, 0, 0, 0}}},
        {"inner stops only: the ends copy the outermost colours",
         {ColorStop(1024, 255, 0, 0), ColorStop(3072, 0, 255, 0)},
         {},
         4096,
         {{0, true, true, 100, 1, 0, 0},
          {0.25f, true, false, 100, 1, 0, 0},
          {0.75f, true, false, 100, 0, 1, 0},
          {1, true, true, 100, 0, 1, 0}}},
        {"a location beyond the smoothness widens the scale",
         {ColorStop(0, 255, 0, 0), ColorStop(8192, 0, 0, 255)},
         {OpacityStop(0, 100), OpacityStop(4096, 50)},
         4096,
         {{0, true, true, 100, 1, 0, 0}, {0.5f, false, true, 50, 0, 0, 0}, {1, true, true, 50, 0, 0, 1}}},
        {"a smaller smoothness is the scale; the end copies the last stop",
         {ColorStop(0, 255, 0, 0), ColorStop(1024, 0, 255, 0)},
         {},
         2048,
         {{0, true, true, 100, 1, 0, 0}, {0.5f, true, false, 100, 0, 1, 0}, {1, true, true, 100, 0, 1, 0}}},
        {"of two stops at one location the later wins",
         {ColorStop(0, 255, 0, 0), ColorStop(0, 0, 255, 0), ColorStop(4096, 0, 0, 255)},
         {OpacityStop(0, 10), OpacityStop(0, 20), OpacityStop(4096, 30)},
         4096,
         {{0, true, true, 20, 0, 1, 0}, {1, true, true, 30, 0, 0, 1}}},
        {"opacities are truncated",
         {ColorStop(0, 0, 0, 0), ColorStop(4096, 0, 0, 0)},
         {OpacityStop(0, 49.9), OpacityStop(4096, 99.99)},
         4096,
         {{0, true, true, 49, 0, 0, 0}, {1, true, true, 99, 0, 0, 0}}},
        {"a negative location gives a negative position",
         {ColorStop(-512, 255, 0, 0), ColorStop(4096, 0, 0, 255)},
         {},
         4096,
         {{-0.125f, true, false, 100, 1, 0, 0}, {0, true, true, 100, 1, 0, 0}, {1, true, true, 100, 0, 0, 1}}},
        {"no stop lists and no smoothness: one black stop at 0",
         {},
         {},
         std::numeric_limits<double>::quiet_NaN(),
         {{0, true, true, 100, 0, 0, 0}}},
        {"a scale below 0 places stops on the usual 4096",
         {ColorStop(-2048, 255, 0, 0), ColorStop(-1024, 0, 255, 0)},
         {},
         -4096,
         {{-0.5f, true, false, 100, 1, 0, 0}, {-0.25f, true, true, 100, 0, 1, 0}, {0, true, true, 100, 1, 0, 0}}},
        {"a smoothness beyond the int range is limited, not wrapped",
         {ColorStop(0, 255, 0, 0), ColorStop(4096, 0, 0, 255)},
         {},
         1e300,
         {{0, true, true, 100, 1, 0, 0},
          {float(4096.0 / 2147483647.0), true, false, 100, 0, 0, 1},
          {1, true, true, 100, 0, 0, 1}}},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tree gradient("Grdn");
        // The name keeps the object from being empty. An empty "Grdn" gives no stops at all, while
        // one with just a name gives the single black stop of the case without lists.
        gradient.Data("Nm  ", QString("Custom"));
        if (!std::isnan(c.interval))
            gradient.Double("Intr", c.interval);
        // An empty list is left out of the descriptor, so these cases test a missing key and not a
        // list of length 0.
        if (!c.colors.empty())
            gradient.List("Clrs", c.colors);
        if (!c.opacities.empty())
            gradient.List("Trns", c.opacities);
        Expect(Read(Owner(gradient)), c.expected);
    }
}

TEST(PsdGradient, ElementsThatAreNoStopsAreSkipped)
{
    Tree gradient("Grdn");
    gradient.Double("Intr", 4096);
    // In "Clrs": an opacity stop, a colour stop without location, a colour
    // stop without colour (it still widens the scale to 8192), and two real
    // ones. In "Trns": a colour stop, an opacity stop without its unit.
    Tree noLocation = Tree("Clrt").Rgb("Clr ", 9, 9, 9);
    // Locations count for the scale before the colour is looked at, so this element yields no stop
    // but doubles the scale from 4096 to 8192.
    Tree noColor = Tree("Clrt").Long("Lctn", 8192);
    gradient.List("Clrs", {OpacityStop(100, 5), noLocation, ColorStop(0, 255, 0, 0), noColor,
                           ColorStop(4096, 0, 255, 0)});
    // The opacity has the unit "#Pxl" in place of the one OpacityStop writes, so its 5 must not be
    // used.
    Tree noUnit = Tree("TrnS").Unit("Opct", "#Pxl", 5).Long("Lctn", 0);
    gradient.List("Trns", {ColorStop(0, 1, 1, 1), noUnit, OpacityStop(0, 60), OpacityStop(8192, 70)});
    // A plain value in a list is no element.
    PutChildData(Ilvex::Document::FileFormat::GetChildContainer(gradient.node, "Clrs"),
                 MakeDataNode("9", QVariant(1.0)));
    // On the scale of 8192 the green stop at 4096 lies at 0.5. The end has an opacity of its own,
    // 70, and takes its colour from that green stop.
    Expect(Read(Owner(gradient)), {{0, true, true, 60, 1, 0, 0},
                                   {0.5f, true, false, 100, 0, 1, 0},
                                   {1, true, true, 70, 0, 1, 0}});
}

TEST(PsdGradient, LocationsOfOtherNumberTypes)
{
    // A location stored as a double reads as an int; a NaN one as 0.
    Tree atDouble = Tree("Clrt").Rgb("Clr ", 255, 0, 0).Double("Lctn", 2048.0);
    // With the NaN read as 0, this green stop becomes the start of the gradient and no copied end
    // is needed there.
    Tree atNaN = Tree("Clrt").Rgb("Clr ", 0, 255, 0).Double("Lctn", std::numeric_limits<double>::quiet_NaN());
    Tree gradient("Grdn");
    gradient.Double("Intr", 4096).List("Clrs", {atNaN, atDouble, ColorStop(4096, 0, 0, 255)});
    Expect(Read(Owner(gradient)), {{0, true, true, 100, 0, 1, 0},
                                   {0.5f, true, false, 100, 1, 0, 0},
                                   {1, true, true, 100, 0, 0, 1}});
}

TEST(PsdGradient, OnlyTheFirstElementsOfALongListAreRead)
{
    std::vector<Tree> colors;
    // Every stop has its own location, so none are merged, and the red component tells odd
    // locations (255) from even ones (0).
    for (int i = 0; i < GradientData::MaxLoadedPoints + 100; ++i)
        colors.push_back(ColorStop(i, i % 2 ? 255 : 0, 0, 0));
    Tree gradient("Grdn");
    // The scale equals the last location of the whole list, 1123 at a limit of 1024. The last stop
    // read, at 1023, therefore lies at about 0.91 and the end has to be added.
    gradient.Double("Intr", GradientData::MaxLoadedPoints + 99).List("Clrs", colors);
    const GradientData g = Read(Owner(gradient));
    // The stops read, and the end at the scale copying the last one read.
    ASSERT_EQ(g.points.size(), size_t(GradientData::MaxLoadedPoints + 1));
    EXPECT_FLOAT_EQ(g.points.back().position, 1.0f);
    EXPECT_FLOAT_EQ(g.points.back().color.values[0], 1.0f); // location 1023 is odd: red
}
