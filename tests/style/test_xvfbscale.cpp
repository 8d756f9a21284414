// The interface scale read from a real screen: a private X server with one
// 1920 x 1080 screen at 144 dots per inch (set up by the test's command).
// The automatic scale is 144 / 72 = 2.0, which is also the screen's limit.

#include "style/StyleCatalogue.h"
#include "style/base/IlvexStyle.h"
#include "style/scale/Scaling.h"

#include "StyleTestApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace Ilvex::Style;

namespace {


// The X server's display and platform come from the command that starts the
// test; the sandbox keeps them.
TestSupport::TestSandbox sandbox({
    .prefix = "ilvex-xvfbscale-test",
    .logRules = "qt*=warning",
    .platform = "xcb",
    .untranslated = true,
});

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_xvfbscale_test"));

class XvfbScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setScreenMetricsOverride(std::nullopt);
    }
};

TEST_F(XvfbScaleTest, ReadsThePrimaryScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const ScreenMetrics m = screenMetrics();
    EXPECT_EQ(m.virtualSize, QSize(1920, 1080));
    // The server keeps the size in whole millimetres, so the dots per inch
    // come back near 144, not exactly.
    EXPECT_NEAR(m.logicalDpi, 144.0, 1.0);
    EXPECT_DOUBLE_EQ(screenScaleLimit(), 2.0);
    EXPECT_DOUBLE_EQ(autoScale(), 2.0);
}

TEST_F(XvfbScaleTest, ScaleBoxOffersUpToTwo)
{
    QComboBox box;
    fillScaleCombo(&box);
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    EXPECT_EQ(texts, (QStringList{"Auto", "", "100%", "125%", "150%", "175%", "200%"}));
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST_F(XvfbScaleTest, OverrideReplacesTheScreenUntilCleared)
{
    setScreenMetricsOverride(ScreenMetrics{QSize(1280, 720), 96.0});
    EXPECT_DOUBLE_EQ(screenScaleLimit(), 1.5);
    EXPECT_DOUBLE_EQ(autoScale(), 1.25);
    setScreenMetricsOverride(std::nullopt);
    EXPECT_EQ(screenMetrics().virtualSize, QSize(1920, 1080));
    // The cache was forgotten with the override: the real screen answers.
    EXPECT_DOUBLE_EQ(autoScale(), 2.0);
}

// Putting a style into force with a scale the screen cannot hold gives the
// screen's limit, to the style, the application and the windows alike.
TEST_F(XvfbScaleTest, AppliedScaleIsCappedByTheScreen)
{
    QWidget window;
    window.setMinimumSize(100, 20);
    QStyle* style = createStyle(QStringLiteral("ModernDarkShadow"));
    applyStyleAndScale(style, 3.0);
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_DOUBLE_EQ(scaleFactor(), 2.0);
    EXPECT_DOUBLE_EQ(StyleTest::application().styleScale(), 2.0);
    EXPECT_EQ(window.minimumSize(), QSize(200, 40));
    // The automatic scale reads the real screen too.
    applyStyleAndScale(createStyle(QStringLiteral("ModernLightShadow")), 0.0);
    EXPECT_DOUBLE_EQ(scaleFactor(), 2.0);
    applyScale(1.25);
    EXPECT_DOUBLE_EQ(scaleFactor(), 1.25);
    EXPECT_EQ(window.minimumSize(), QSize(125, 25));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace
