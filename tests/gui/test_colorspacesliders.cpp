// The colour-space sliders: the rows a colour gives in each colour space,
// conversions between spaces (checked against lcms2 on the working
// profiles), what is announced for user moves and what stays silent, the
// stored colour space, and the start colour taken from the shared set.

#define QTEST_QPA_MOUSE_HANDLING

#include "gui/ColorSpaceSliders.h"

#include "cmm/LcmsProfiles.h"
#include "cmm/registry/ProfileRegistry.h"
#include "gui/ColorSet.h"
#include "gui/GeneralSlider.h"
#include "gui/SliderAndSpinBox.h"
#include "kernel/Settings.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QTest>

#include <lcms2.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Ilvex;
using DataStorage::ColorExchange;
using GUI::ColorSet;
using GUI::ColorSpaceSliders;

namespace {

// This runs during static initialisation, before a test starts; the pointer exists only to force
// the call. GoogleTest takes ownership of the environment and deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_colorspacesliders_test"));

// Writes the components in order and leaves the remaining slots as the constructor set them. Alpha
// goes right after the colour channels, so it is the fourth value for RGB and Lab, the fifth for
// CMYK and the second for Gray. The list must fit the values array.
ColorExchange Make(int space, std::vector<float> components)
{
    ColorExchange c(space);
    for (std::size_t i = 0; i < components.size(); ++i)
        c.values[i] = components[i];
    return c;
}

ColorExchange Rgb(float r, float g, float b, float a = 1.0f)
{
    return Make(ColorSpace_RGB, {r, g, b, a});
}

// What a widget shows: "caption=value" of each visible row, in order.
QStringList Rows(const ColorSpaceSliders& w)
{
    QStringList rows;
    for (int i = 0; i < ColorSpaceSliders::RowCount; ++i) {
        const GUI::SliderAndSpinBox* row = w.row(i);
        // isHidden() reports an explicit hide, so this also works on a widget that was never
        // shown, where isVisible() would be false for each row.
        if (!row->isHidden())
            rows << row->caption()->text() + '=' + QString::number(row->value());
    }
    return rows;
}

// The rows' values of the visible rows.
std::vector<int> Values(const ColorSpaceSliders& w)
{
    std::vector<int> v;
    // The result is indexed by visible row, not by row number: in Gray its single entry is the
    // value of row 1.
    for (int i = 0; i < ColorSpaceSliders::RowCount; ++i)
        if (!w.row(i)->isHidden())
            v.push_back(w.row(i)->value());
    return v;
}

// Collects the announced colours in order. The connection captures this, so the recorder must stay
// at its address while the widget can emit; a copy would not receive anything.
struct Announced {
    std::vector<ColorExchange> colors;
    void attach(ColorSpaceSliders& w)
    {
        QObject::connect(&w, &ColorSpaceSliders::colorChanged, [this](const ColorExchange& c) { colors.push_back(c); });
    }
};

// Both settings outlive a test and could leak into the next one. TearDown runs after the locals of
// the test body are gone, so it also wipes what a colour set writes when its last holder lets go.
struct ColorSpaceSlidersTest : ::testing::Test {
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }
    static void clearSettings()
    {
        StyleTest::application().settingsGroup(QStringLiteral("Components/SharedColorSet")).remove(QString());
        StyleTest::application().settingsGroup().remove(QStringLiteral("colorSpaceForPopup"));
    }
};

TEST_F(ColorSpaceSlidersTest, RowsOfEachColourSpace)
{
    struct Case {
        int space;
        ColorExchange color;
        QStringList rows;
        int ranges[4][2];
    };
    // Channels are scaled to the row's range and rounded: 0.002 x 255 = 0.51 gives 1, 0.998 x 255
    // = 254.49 gives 254, and 0.456 x 100 = 45.6 gives 46. The ranges belong to the visible rows;
    // entries left out are zero and are not read.
    const Case cases[] = {
        // 0.5 x 255 = 127.5 rounds up.
        {ColorSpace_RGB, Rgb(1, 0.5f, 0), {"R=255", "G=128", "B=0"}, {{0, 255}, {0, 255}, {0, 255}}},
        {ColorSpace_RGB, Rgb(0.002f, 0.998f, 0.25f), {"R=1", "G=254", "B=64"}, {{0, 255}, {0, 255}, {0, 255}}},
        // round(127.5) - 128 = 0.
        {ColorSpace_LAB, Make(ColorSpace_LAB, {0.5f, 0.5f, 0.5f, 1}), {"L=50", "a=0", "b=0"},
         {{0, 100}, {-128, 127}, {-128, 127}}},
        {ColorSpace_LAB, Make(ColorSpace_LAB, {1, 0, 1, 1}), {"L=100", "a=-128", "b=127"},
         {{0, 100}, {-128, 127}, {-128, 127}}},
        {ColorSpace_CMYK, Make(ColorSpace_CMYK, {0.25f, 0.5f, 0.75f, 1, 1}), {"C=25", "M=50", "Y=75", "K=100"},
         {{0, 100}, {0, 100}, {0, 100}, {0, 100}}},
        {ColorSpace_Gray, Make(ColorSpace_Gray, {0.456f, 1}), {"L=46"}, {{0, 100}}},
    };
    // One widget goes through all the cases, so each case also checks that the rows and ranges of
    // the space before it are replaced.
    ColorSpaceSliders w;
    Announced announced;
    announced.attach(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.join(' ').toStdString());
        // The space is set first, so that the colour arrives in the space on show and the expected
        // rows need no profile conversion.
        w.setColorSpace(c.space);
        w.setColor(c.color);
        EXPECT_EQ(Rows(w), c.rows);
        EXPECT_EQ(w.componentCount(), c.rows.size());
        int k = 0;
        for (int i = 0; i < ColorSpaceSliders::RowCount; ++i) {
            const GUI::SliderAndSpinBox* row = w.row(i);
            if (row->isHidden())
                continue;
            // k counts visible rows while i counts all of them; they differ in Gray, where row 1
            // uses ranges[0]. The ends of the range land on positions 0 and 99 whatever the range
            // is, so a slider position must not be taken for a value.
            EXPECT_EQ(row->positionOf(c.ranges[k][0]), 0);
            EXPECT_EQ(row->positionOf(c.ranges[k][1]), 99);
            ++k;
        }
    }
    // Gray uses the second row alone.
    EXPECT_TRUE(w.row(0)->isHidden());
    EXPECT_FALSE(w.row(1)->isHidden());
    EXPECT_TRUE(announced.colors.empty());
}

// The working profiles as lcms2 reads them.
struct Oracle {
    IccTest::LcmsProfile rgb, cmyk, lab;
    // Opens the profiles from the bytes of the registry's working profiles, so the expected
    // numbers follow whatever profiles are installed there instead of being fixed in the test.
    Oracle()
    {
        DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
        rgb = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_RGB)->ToByteArray());
        cmyk = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_CMYK)->ToByteArray());
        lab = IccTest::LcmsOpen(registry->WorkingProfile(ColorSpace_LAB)->ToByteArray());
    }
    // out in lcms2's units (Lab L* a* b*, CMYK 0..100, RGB 0..1).
    void convert(const IccTest::LcmsProfile& from, cmsUInt32Number inType, const IccTest::LcmsProfile& to,
                 cmsUInt32Number outType, const double* in, double* out) const
    {
        const IccTest::LcmsTransform t(
            cmsCreateTransform(from.get(), inType, to.get(), outType, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
        // ASSERT_TRUE returns from the function it stands in, which therefore has to return void;
        // the result travels through out.
        ASSERT_TRUE(t);
        cmsDoTransform(t.get(), in, out, 1);
    }
};

// The rows hold whole numbers, so rounding alone can take up 0.5 of the tolerance; the rest is
// left for differences between the two conversions. The size check comes first because it guards
// the indexing below.
void ExpectNear(const std::vector<int>& ours, const std::vector<double>& expected)
{
    ASSERT_EQ(ours.size(), expected.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(ours[i], expected[i], 1.0) << "row " << i;
}

TEST_F(ColorSpaceSlidersTest, SwitchingTheSpaceConvertsSilentlyAndKeepsTheColour)
{
    Oracle oracle;
    // A profile that did not open stops the test here, before its handle reaches
    // cmsCreateTransform.
    ASSERT_TRUE(oracle.rgb && oracle.cmyk && oracle.lab);

    ColorSpaceSliders w;
    Announced announced;
    announced.attach(w);
    w.setColorSpace(ColorSpace_RGB);
    // The same colour in the doubles lcms2 takes. The alpha of 0.5 is left out, since the
    // transform covers the three colour channels only.
    const double rgb[3] = {0.8, 0.4, 0.2};
    w.setColor(Rgb(0.8f, 0.4f, 0.2f, 0.5f));

    double lab[3];
    oracle.convert(oracle.rgb, TYPE_RGB_DBL, oracle.lab, TYPE_Lab_DBL, rgb, lab);
    w.setColorSpace(ColorSpace_LAB);
    // TYPE_Lab_DBL gives L* in 0..100 and a* and b* around zero, the same units as the Lab rows,
    // so nothing is scaled.
    ExpectNear(Values(w), {lab[0], lab[1], lab[2]});

    double cmyk[4];
    // The reference is computed from the RGB colour again, not from the Lab result: the widget has
    // to convert the colour it holds, not the rounded rows it showed last.
    oracle.convert(oracle.rgb, TYPE_RGB_DBL, oracle.cmyk, TYPE_CMYK_DBL, rgb, cmyk);
    w.setColorSpace(ColorSpace_CMYK);
    ExpectNear(Values(w), {cmyk[0], cmyk[1], cmyk[2], cmyk[3]});

    // The colour itself never changed: back in RGB the rows are exact.
    w.setColorSpace(ColorSpace_RGB);
    // 0.8, 0.4 and 0.2 times 255 are exactly 204, 102 and 51, so no tolerance is needed.
    EXPECT_EQ(Values(w), std::vector<int>({204, 102, 51}));
    EXPECT_TRUE(w.color().IsEqual(Rgb(0.8f, 0.4f, 0.2f, 0.5f)));
    EXPECT_TRUE(announced.colors.empty());

    // A move in Lab composes a Lab colour that keeps the alpha.
    w.setColorSpace(ColorSpace_LAB);
    // Setting a row from code announces nothing; the slot called below stands for the user's move.
    // It composes the colour from all the rows at once, so the new a and b arrive in one
    // announcement.
    w.row(1)->setValue(0);
    w.row(2)->setValue(0);
    w.onSliderAndSpinBoxChanged(0);
    ASSERT_EQ(announced.colors.size(), 1u);
    const ColorExchange& c = announced.colors.back();
    EXPECT_EQ(c.colorSpace, ColorSpace_LAB);
    // L is taken from the whole number on the row, hence the rounded reference. For a and b the
    // row value 0 becomes (0 + 128) / 255.
    EXPECT_NEAR(c.values[0], std::round(lab[0]) / 100.0, 1e-6);
    EXPECT_FLOAT_EQ(c.values[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.values[2], 128.0f / 255.0f);
    EXPECT_NEAR(c.values[3], 0.5f, 1e-4); // alpha passes the engine's 16-bit samples
    EXPECT_TRUE(w.color().IsEqual(c));

    // A Lab colour given in RGB mode is shown converted.
    const double grey[3] = {50, 0, 0};
    double back[3];
    oracle.convert(oracle.lab, TYPE_Lab_DBL, oracle.rgb, TYPE_RGB_DBL, grey, back);
    w.setColorSpace(ColorSpace_RGB);
    w.setColor(Make(ColorSpace_LAB, {0.5f, 128.0f / 255.0f, 128.0f / 255.0f, 1}));
    // The RGB doubles of lcms2 run from 0 to 1 and are scaled here to the 0..255 of the rows.
    ExpectNear(Values(w), {back[0] * 255, back[1] * 255, back[2] * 255});
    EXPECT_EQ(announced.colors.size(), 1u);
}

TEST_F(ColorSpaceSlidersTest, OneAnnouncementPerUserMove)
{
    ColorSpaceSliders w;
    w.setColorSpace(ColorSpace_RGB);
    w.setColor(Rgb(0, 0.5f, 0, 0.25f));
    w.resize(260, 120);
    w.move(100, 100);
    w.show();
    // The clicks below are aimed at pixels of the sliders, so the window must be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Announced announced;
    announced.attach(w);

    // A click at the far end of the red slider: red becomes 255, the rest
    // of the colour stays.
    GUI::ColorSliderNew* red = w.row(0)->slider();
    const QPoint end(red->width() - 1, red->height() / 2);
    QTest::mouseClick(red, Qt::LeftButton, {}, end);
    ASSERT_EQ(announced.colors.size(), 1u);
    // Green was set to 0.5 but is announced as 128/255, about 0.502: a move composes the colour
    // from the rows, and that row shows 127.5 rounded to 128. Alpha has no row and is carried over
    // unchanged.
    EXPECT_TRUE(announced.colors[0].IsEqual(Rgb(1, 128.0f / 255.0f, 0, 0.25f)));
    EXPECT_EQ(w.row(0)->value(), 255);

    // The same click again moves nothing; a change that composes the
    // announced colour again is not repeated.
    QTest::mouseClick(red, Qt::LeftButton, {}, end);
    w.onSliderAndSpinBoxChanged(0);
    EXPECT_EQ(announced.colors.size(), 1u);

    // A drag across the green slider announces each colour once.
    GUI::ColorSliderNew* green = w.row(1)->slider();
    const int y = green->height() / 2;
    // The press at a quarter of the width announces one colour and the move to the middle another,
    // which brings the total to 3. The second move and the release at the same point add nothing.
    QTest::mousePress(green, Qt::LeftButton, {}, QPoint(green->width() / 4, y));
    QTest::mouseMove(green, QPoint(green->width() / 2, y));
    QTest::mouseMove(green, QPoint(green->width() / 2, y));
    QTest::mouseRelease(green, Qt::LeftButton, {}, QPoint(green->width() / 2, y));
    ASSERT_EQ(announced.colors.size(), 3u);
    EXPECT_FALSE(announced.colors[1].IsEqual(announced.colors[2]));
    EXPECT_FLOAT_EQ(announced.colors[2].values[1], float(w.row(1)->value() / 255.0));

    // setColor announces nothing.
    w.setColor(Rgb(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(announced.colors.size(), 3u);
    EXPECT_EQ(Values(w), std::vector<int>({26, 51, 77}));
}

TEST_F(ColorSpaceSlidersTest, StoredColourSpace)
{
    struct Case {
        QVariant stored;
        int space;
        int visibleRows;
        int layoutItems;
        Qt::ContextMenuPolicy menu;
    };
    // The invalid QVariant stands for an absent key. Beside the visible rows the layout holds five
    // items (3 + 5 = 8, 4 + 5 = 9), but only three in Gray (1 + 3 = 4).
    const Case cases[] = {
        {QVariant(), ColorSpace_RGB, 3, 8, Qt::CustomContextMenu},
        {1, ColorSpace_Gray, 1, 4, Qt::NoContextMenu},
        {3, ColorSpace_CMYK, 4, 9, Qt::CustomContextMenu},
        {4, ColorSpace_LAB, 3, 8, Qt::CustomContextMenu},
        {2, ColorSpace_RGB, 3, 8, Qt::CustomContextMenu},
        // Ids the widget cannot edit fall back to RGB.
        {9, ColorSpace_RGB, 3, 8, Qt::CustomContextMenu},
        {QStringLiteral("x"), ColorSpace_RGB, 3, 8, Qt::CustomContextMenu},
    };
    // Reused for all the cases, so a spacer kept from an earlier space would raise the item count
    // of a later one.
    ColorSpaceSliders w;
    Announced announced;
    announced.attach(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        SettingsGroupRW root = StyleTest::application().settingsGroup();
        if (c.stored.isValid())
            root.setValue(QStringLiteral("colorSpaceForPopup"), c.stored);
        else
            root.remove(QStringLiteral("colorSpaceForPopup"));
        w.SetSlidersAccordingColorSpace();
        EXPECT_EQ(w.colorSpace(), c.space);
        EXPECT_EQ(Rows(w).size(), c.visibleRows);
        EXPECT_EQ(w.layout()->count(), c.layoutItems); // rows and spacers, none left over
        EXPECT_EQ(w.contextMenuPolicy(), c.menu);
    }
    EXPECT_TRUE(announced.colors.empty());
}

TEST_F(ColorSpaceSlidersTest, StartsFromTheSharedForeground)
{
    struct Case {
        const char* what;
        ColorExchange foreground;
        int space;
        std::vector<int> rows;
    };
    // The first two foregrounds keep their own space, so the rows are plain scaling, such as 0.5 x
    // 255 rounded to 128. Without a colour space the widget shows RGB with its rows at the
    // maximum.
    const Case cases[] = {
        {"CMYK", Make(ColorSpace_CMYK, {0.1f, 0.2f, 0.3f, 0.4f, 1}), ColorSpace_CMYK, {10, 20, 30, 40}},
        {"RGB", Rgb(1, 0, 0.5f), ColorSpace_RGB, {255, 0, 128}},
        {"no colour space", ColorExchange(ColorSpace_Unknown), ColorSpace_RGB, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Locals are destroyed in reverse order, so the set is held for the whole life of w, and
        // the widget finds this instance with the new foreground in it.
        const std::shared_ptr<ColorSet> set = ColorSet::instance();
        set->setForegroundColor(c.foreground);
        ColorSpaceSliders w;
        EXPECT_EQ(w.colorSpace(), c.space);
        EXPECT_EQ(Values(w), c.rows);
        // The colour being edited starts as opaque black, whatever is shown.
        EXPECT_TRUE(w.color().IsEqual(Rgb(0, 0, 0)));
    }

    // A value of an extra channel is shown on the gray row.
    ColorExchange mask(ColorSpace_Unknown);
    // The colour space is unknown, as in the last case above; the channel id is what leads to the
    // gray row, where 0.3 x 100 gives 30.
    mask.extraChannel = ChannelId_Mask;
    mask.values[0] = 0.3f;
    const std::shared_ptr<ColorSet> set = ColorSet::instance();
    set->setForegroundColor(mask);
    ColorSpaceSliders w;
    EXPECT_EQ(w.colorSpace(), ColorSpace_Gray);
    EXPECT_EQ(w.componentCount(), 1);
    EXPECT_EQ(Values(w), std::vector<int>({30}));
}

} // namespace
