#include "datastorage/base/Guideline.h"
#include "dataview/guides/GuidesModel.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>
#include <string>

using Ilvex::DPoint;
using Ilvex::IPoint;
using Ilvex::DataView::Guideline;
using Ilvex::DataView::GuidesModel;

namespace {

struct TextCase {
    const char* text;
    double x, y;
    float angle;
};

// Texts that parse, with the guideline they give.
const TextCase kGoodTexts[] = {
    {"120.5:80:90", 120.5, 80.0, 90.0f},
    {"12.5:0:90", 12.5, 0.0, 90.0f},
    {"1:2:-270", 1.0, 2.0, 90.0f},
    {"1:2:540", 1.0, 2.0, 180.0f},
    {"1:2:-180", 1.0, 2.0, -180.0f},
    {"1:2:180", 1.0, 2.0, 180.0f},
    {"1:2:181", 1.0, 2.0, -179.0f},
    {"1:2:-181", 1.0, 2.0, 179.0f},
    {"1::2:3", 1.0, 2.0, 3.0f},
    {":1:2:3:", 1.0, 2.0, 3.0f},
    {"-5.25:1e3:45", -5.25, 1000.0, 45.0f},
    {"0:0:777", 0.0, 0.0, 57.0f},           // a hidden angle does not survive the text
    {"0:0:3600000000", 0.0, 0.0, 0.0f},     // whole turns, however many
    {"0:0:-10000090", 0.0, 0.0, -10.0f},
    {"0:0:999990", 0.0, 0.0, -90.0f},        // stepped turn by turn
    {"1e8:0:90", 1e8, 0.0, 90.0f},           // a line far beside any image
};

TEST(Guideline, TextsThatParse)
{
    for (const TextCase& c : kGoodTexts) {
        SCOPED_TRACE(c.text);
        Guideline g(7.0, 8.0, 9.0f);
        EXPECT_TRUE(g.FromString(QString::fromLatin1(c.text)));
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.angle, c.angle);
        EXPECT_GE(g.angle, -180.0f);
        EXPECT_LE(g.angle, 180.0f);
    }
}

struct BadCase {
    const char* text;
    // The fields afterwards: a part that fails is stored as 0 and the ones
    // after it keep their values.
    double x, y;
    float angle;
};

// Each starts from the guideline (7, 8, 9).
const BadCase kBadTexts[] = {
    {"", 7.0, 8.0, 9.0f},
    {":::", 7.0, 8.0, 9.0f},
    {"1:2", 7.0, 8.0, 9.0f},
    {"1:2:3:4", 7.0, 8.0, 9.0f},
    {"1;2;3", 7.0, 8.0, 9.0f},
    {"a:2:3", 0.0, 8.0, 9.0f},
    {"1:b:3", 1.0, 0.0, 9.0f},
    {"1:2:c", 1.0, 2.0, 0.0f},
    {"1,5:2:3", 0.0, 8.0, 9.0f},             // no locale's decimal comma
    {"inf:2:3", 0.0, 8.0, 9.0f},
    {"1:nan:3", 1.0, 0.0, 9.0f},
    {"nan:1:2", 0.0, 8.0, 9.0f},
    {"1:2:-inf", 1.0, 2.0, 0.0f},
    {"1:2:1e39", 1.0, 2.0, 0.0f},            // beyond a float
    {"1e400:2:3", 0.0, 8.0, 9.0f},
};

TEST(Guideline, TextsThatFail)
{
    for (const BadCase& c : kBadTexts) {
        SCOPED_TRACE(c.text);
        Guideline g(7.0, 8.0, 9.0f);
        EXPECT_FALSE(g.FromString(QString::fromLatin1(c.text)));
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.angle, c.angle);
    }
}

TEST(Guideline, TextForm)
{
    EXPECT_EQ(Guideline(120.5, 80.0, 90.0f).ToString(), QStringLiteral("120.5:80:90"));
    EXPECT_EQ(Guideline(12.5, 0.0, 90.0f).ToString(), QStringLiteral("12.5:0:90"));
    EXPECT_EQ(Guideline(-3.0, 1e7, -45.0f).ToString(), QStringLiteral("-3:1e+07:-45"));
    // Six significant digits, whatever the value held.
    EXPECT_EQ(Guideline(1.0 / 3.0, 1234567.0, 0.1f).ToString(), QStringLiteral("0.333333:1.23457e+06:0.1"));
}

// Written and read back, a guideline comes back to within the six digits of
// the text; values with at most six digits come back exactly.
TEST(Guideline, RoundTrip)
{
    const Guideline cases[] = {
        {0.0, 0.0, 0.0f},      {120.5, 80.0, 90.0f},  {-10.25, 3.5, -90.0f}, {99999.9, 0.001, 180.0f},
        {1.5e-5, 2e8, 33.5f},  {640.0, 480.0, -179.5f}, {1.0 / 7.0, 2.0 / 3.0, 12.345f},
    };
    for (const Guideline& g : cases) {
        SCOPED_TRACE(g.ToString().toStdString());
        Guideline back(1.0, 1.0, 1.0f);
        ASSERT_TRUE(back.FromString(g.ToString()));
        EXPECT_NEAR(back.x, g.x, std::fabs(g.x) * 1e-5);
        EXPECT_NEAR(back.y, g.y, std::fabs(g.y) * 1e-5);
        EXPECT_NEAR(back.angle, g.angle, std::fabs(g.angle) * 1e-5f);
        // The text of what was read is the same text.
        EXPECT_EQ(back.ToString(), g.ToString());
    }
}

TEST(Guideline, Orientation)
{
    struct {
        float angle;
        bool vertical, horizontal;
    } cases[] = {
        {90.0f, true, false},   {-90.0f, true, false}, {0.0f, false, true},    {180.0f, false, true},
        {-180.0f, false, true}, {45.0f, false, false}, {90.001f, false, false}, {-0.0f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        Guideline g(0.0, 0.0, c.angle);
        EXPECT_EQ(g.IsVertical(), c.vertical);
        EXPECT_EQ(g.IsHorizontal(), c.horizontal);
    }
    EXPECT_TRUE(Guideline(0.0, 0.0, Guideline::kHiddenAngle).IsHidden());
    EXPECT_FALSE(Guideline(0.0, 0.0, 57.0f).IsHidden());
}

TEST(Guideline, VisibleSegmentOfStraightLines)
{
    using S = Guideline::Segment;
    // Rectangle 0, 0 .. 100, 50.
    EXPECT_EQ(Guideline(10.0, 0.0, 90.0f).VisibleSegment(0, 0, 100, 50), (S{10, 0, 10, 50}));
    EXPECT_EQ(Guideline(100.0, 0.0, -90.0f).VisibleSegment(0, 0, 100, 50), (S{100, 0, 100, 50}));
    EXPECT_TRUE(Guideline(-10.0, 0.0, 90.0f).VisibleSegment(0, 0, 100, 50).isNone());
    EXPECT_TRUE(Guideline(10.0, 0.0, 90.0f).VisibleSegment(20, 0, 100, 50).isNone());
    EXPECT_EQ(Guideline(0.0, 20.0, 0.0f).VisibleSegment(0, 0, 100, 50), (S{0, 20, 100, 20}));
    EXPECT_EQ(Guideline(0.0, 50.0, 180.0f).VisibleSegment(0, 0, 100, 50), (S{0, 50, 100, 50}));
    EXPECT_TRUE(Guideline(0.0, 51.0, -180.0f).VisibleSegment(0, 0, 100, 50).isNone());
}

TEST(Guideline, AFarLineIsNotVisible)
{
    Guideline g;
    ASSERT_TRUE(g.FromString(QStringLiteral("1e8:0:90")));
    EXPECT_TRUE(g.VisibleSegment(0, 0, 4000, 3000).isNone());
    EXPECT_EQ(g.VisibleSegment(0, 0, 2e8, 3000), (Guideline::Segment{1e8, 0, 1e8, 3000}));
}

TEST(Guideline, VisibleSegmentOfAngledLines)
{
    // The diagonal through the centre of a square ends on two corners.
    Guideline::Segment s = Guideline(50.0, 50.0, 45.0f).VisibleSegment(0, 0, 100, 100);
    EXPECT_NEAR(s.x0, 0.0, 1e-9);
    EXPECT_NEAR(s.y0, 0.0, 1e-9);
    EXPECT_NEAR(s.x1, 100.0, 1e-9);
    EXPECT_NEAR(s.y1, 100.0, 1e-9);

    // -45 degrees: y falls as x grows (y grows downward).
    s = Guideline(50.0, 50.0, -45.0f).VisibleSegment(0, 0, 100, 100);
    EXPECT_NEAR(s.x0, 0.0, 1e-9);
    EXPECT_NEAR(s.y0, 100.0, 1e-9);
    EXPECT_NEAR(s.x1, 100.0, 1e-9);
    EXPECT_NEAR(s.y1, 0.0, 1e-9);

    // A point far outside: the line still crosses where it should.
    s = Guideline(-1000.0, -1000.0, 45.0f).VisibleSegment(0, 0, 100, 100);
    EXPECT_NEAR(s.x0, 0.0, 1e-6);
    EXPECT_NEAR(s.y0, 0.0, 1e-6);
    EXPECT_NEAR(s.x1, 100.0, 1e-6);
    EXPECT_NEAR(s.y1, 100.0, 1e-6);

    // A line that passes beside the rectangle.
    EXPECT_TRUE(Guideline(300.0, 0.0, 45.0f).VisibleSegment(0, 0, 100, 100).isNone());

    // Nearly vertical, but not within the tolerance of 90: clipped by the
    // rows, its x hardly moves.
    s = Guideline(10.0, 50.0, 89.99f).VisibleSegment(0, 0, 100, 100);
    EXPECT_NEAR(s.y0, 0.0, 1e-6);
    EXPECT_NEAR(s.y1, 100.0, 1e-6);
    EXPECT_NEAR(s.x0, 10.0, 0.01);
    EXPECT_NEAR(s.x1, 10.0, 0.01);
}

TEST(GuidesModel, Defaults)
{
    GuidesModel model(nullptr);
    EXPECT_EQ(model.GetResolution(), DPoint(72.0, 72.0));
    EXPECT_EQ(model.GetOrigin(), IPoint(0, 0));
    EXPECT_FALSE(model.IsLocked());
    EXPECT_TRUE(model.GetGuides().isEmpty());
    EXPECT_TRUE(model.GetLayerBounds().isEmpty());
    EXPECT_EQ(model.GetSnapTargets(), 255);
    EXPECT_TRUE(model.IsSnappingEnabled());
    EXPECT_FALSE(model.IsGuidesVisible());
    EXPECT_EQ(model.GetNewGuideOrientation(), 0);
    EXPECT_EQ(model.GetGuideColor(), QColor(0, 255, 255));
    EXPECT_EQ(model.GetGuideStipple(), 0x1ffff);
}

TEST(GuidesModel, ResolutionLockAndRectangles)
{
    GuidesModel model(nullptr);
    model.SetResolution({300.0, 150.0});
    EXPECT_EQ(model.GetResolution(), DPoint(300.0, 150.0));
    model.SetResolution({300.0, 72.0});
    EXPECT_EQ(model.GetResolution(), DPoint(300.0, 72.0));

    model.SetLocked(true);
    EXPECT_TRUE(model.IsLocked());
    model.SetLocked(false);
    EXPECT_FALSE(model.IsLocked());

    const QList<GuidesModel::LayerRect> rects = {{0, 0, 10, 10}, {-5.5, 2, 40, 60.25}};
    model.SetLayerBounds(rects);
    EXPECT_EQ(model.GetLayerBounds(), rects);
    model.SetLayerBounds({});
    EXPECT_TRUE(model.GetLayerBounds().isEmpty());
}

TEST(GuidesModel, GuidesAreKeptInOrderAndEditedInPlace)
{
    GuidesModel model(nullptr);
    const QList<Guideline> guides = {{10, 0, 90}, {0, 20, 0}, {5, 5, 30}};
    model.SetGuides(guides);
    EXPECT_EQ(model.GetGuides(), guides);
    EXPECT_FALSE(model.HasCachedVisibleArea());

    model.GetGuides()[1].y = 25.0;
    model.GetGuides().removeAt(0);
    model.RefreshGuides(true);
    ASSERT_EQ(model.GetGuides().size(), 2);
    EXPECT_EQ(model.GetGuides()[0], Guideline(0, 25, 0));
    EXPECT_EQ(model.GetGuides()[1], Guideline(5, 5, 30));

    model.SetGuides({});
    EXPECT_TRUE(model.GetGuides().isEmpty());
}

} // namespace
