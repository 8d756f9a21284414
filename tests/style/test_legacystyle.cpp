/*
 * Drives a skin-painted slider style through its public QStyle calls and compares metrics,
 * rectangles and rendered pixels with values known from small fixture images. legacyStyle builds a
 * style for one resource folder, sliderOption describes the control, and draw renders it over a
 * marker colour so that untouched pixels stay recognisable. Skins sit in the application-wide
 * QPixmapCache under names without their folder, so the fixture empties that cache around each
 * test. Other option types, vertical sliders and a missing folder are checked besides the
 * horizontal case.
 */
#include "StyleTestApp.h"

#include "style/base/IlvexStyle.h"
#include "style/legacy/IlvexOldStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

using namespace Ilvex;

namespace {

// Runs during static initialisation, before RUN_ALL_TESTS. Googletest then owns and deletes the
// environment; the variable merely gives the call a place to run.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_legacystyle_test"));

// Colours of the fixture skins.
constexpr QRgb kHandle = 0xffffff00;
constexpr QRgb kBefore = 0xff0000ff;
constexpr QRgb kAfter = 0xff808080;
constexpr QRgb kLeftEnd = 0xffff0000;
constexpr QRgb kRightEnd = 0xff00ff00;
constexpr QRgb kBackground = 0xff102030;

// The legacy style reading its skins from one of the test's folders.
std::unique_ptr<Style::IlvexOldStyle> legacyStyle(const char* folder = ":/fixture/legacy/")
{
    auto style = std::make_unique<Style::IlvexOldStyle>();
    // Replaces the folder the constructor sets, which the Identity test reads back. The folders
    // used here end in a slash, as that default does.
    style->setProperty("ResourcePath", QString::fromLatin1(folder));
    return style;
}

QStyleOptionSlider sliderOption(Qt::Orientation orientation, QSize size, int value,
                                QSlider::TickPosition ticks = QSlider::NoTicks)
{
    QStyleOptionSlider option;
    option.rect = QRect(QPoint(0, 0), size);
    option.orientation = orientation;
    option.minimum = 0;
    option.maximum = 100;
    // Geometry follows sliderPosition while sliderValue is the committed value; equal values
    // describe a slider that is not being dragged.
    option.sliderPosition = option.sliderValue = value;
    option.singleStep = 1;
    option.pageStep = 10;
    option.tickPosition = ticks;
    option.tickInterval = 10;
    // Tick marks are left out even when ticks is set; a test that wants them painted adds
    // SC_SliderTickmarks itself.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    option.state = QStyle::State_Enabled;
    option.palette = QApplication::palette();
    return option;
}

QImage draw(const QStyle& style, const QStyleOptionComplex* option, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_Slider, option, &painter);
    return image;
}

class LegacyStyleTest : public ::testing::Test {
protected:
    void SetUp() override { QPixmapCache::clear(); }
    void TearDown() override { QPixmapCache::clear(); }
};

} // namespace

TEST_F(LegacyStyleTest, Identity)
{
    Style::IlvexOldStyle style;
    EXPECT_EQ(style.objectName(), "IlvexOldStyle");
    EXPECT_EQ(style.resourcePath(), ":/OldStyle/");
    // Not one of the program styles: no scale factor of its own.
    EXPECT_EQ(qobject_cast<Style::IlvexStyle*>(&style), nullptr);
    // setStyle takes ownership, hence release(); a unique_ptr that kept the style would delete it
    // a second time.
    QApplication::setStyle(legacyStyle().release());
    EXPECT_EQ(Style::scaleFactor(), 1.0);
    // Replacing the application style also deletes the legacy one, so later tests start from a
    // standard style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

TEST_F(LegacyStyleTest, MetricsFollowTheSkinSizes)
{
    // The expected offset is asked of a plain QProxyStyle, so it follows the platform's base style
    // instead of being a fixed number.
    const int offset = QProxyStyle().pixelMetric(
        QStyle::PM_SliderTickmarkOffset, [] {
            // Static, because the pointer the lambda returns is still used after the lambda has
            // ended.
            static QStyleOptionSlider option = sliderOption(Qt::Horizontal, {100, 20}, 0);
            return &option;
        }());
    // The tall folder has a thickness unlike its control thickness, which catches a mix-up of the
    // two metrics. A folder without skins gives zero for all three.
    struct Case {
        const char* folder;
        int thickness, controlThickness, length;
    } cases[] = {
        {":/OldStyle/", 8, 8, 3}, // the style's own skins
        {":/fixture/legacy/", 8, 8, 3},
        {":/fixture/legacy-tall/", 12, 10, 5},
        {":/fixture/missing/", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto style = legacyStyle(c.folder);
        const QStyleOptionSlider horizontal = sliderOption(Qt::Horizontal, {100, 20}, 0, QSlider::TicksBothSides);
        const QStyleOptionSlider vertical = sliderOption(Qt::Vertical, {20, 70}, 0, QSlider::TicksAbove);
        const QStyleOption plain;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderThickness), c.thickness);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderControlThickness), c.controlThickness);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderLength), c.length);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &horizontal), offset);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &plain), 0);
        // The travel left for the handle: 100 - 3 = 97 with the fixture skins, 100 - 5 = 95 with
        // the tall ones.
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &horizontal), 100 - c.length);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &vertical), 70 - c.length);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &plain), 0);

        // Ticks on both sides add the offset twice; one side once.
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_Slider, &horizontal, QSize(84, 3)),
                  QSize(84, c.thickness + 2 * offset));
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_Slider, &vertical, QSize(3, 61)),
                  QSize(c.thickness + offset, 61));
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_Slider, &plain, QSize(17, 19)), QSize(17, 19));
    }
}

TEST_F(LegacyStyleTest, HorizontalSliderIsPaintedFromTheSkins)
{
    const auto style = legacyStyle();
    const QSize size(100, 8);
    for (int value : {0, 40, 100}) {
        SCOPED_TRACE(value);
        const QStyleOptionSlider option = sliderOption(Qt::Horizontal, size, value);
        const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
        const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
        ASSERT_TRUE(groove.isValid());
        ASSERT_EQ(handle.width(), 3);
        const QImage image = draw(*style, &option, size);
        const int y = groove.top() + groove.height() / 2;
        // The groove's ends are drawn over the stretched parts, the handle
        // over everything.
        for (int x = groove.left(); x <= groove.right(); ++x) {
            // Later conditions override earlier ones in the order of painting: where the handle
            // covers an end of the groove, the handle's colour is expected.
            QRgb expected = x < handle.left() ? kBefore : kAfter;
            if (x <= groove.left() + 1)
                expected = kLeftEnd;
            if (x >= groove.right() - 1)
                expected = kRightEnd;
            if (x >= handle.left() && x <= handle.right())
                expected = kHandle;
            EXPECT_EQ(image.pixel(x, y), expected) << "x = " << x;
        }
    }
}

TEST_F(LegacyStyleTest, OnlyHorizontalSliderOptionsGetSkins)
{
    const auto style = legacyStyle();
    const auto countSkinPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // kAfter is not counted, so a result of 0 speaks for the other four colours.
                n += p == kHandle || p == kBefore || p == kLeftEnd || p == kRightEnd;
            }
        return n;
    };
    // Another option type draws nothing at all.
    QStyleOptionComplex notASlider;
    notASlider.rect = QRect(0, 0, 60, 20);
    notASlider.subControls = QStyle::SC_All;
    QImage blank(60, 20, QImage::Format_RGB32);
    blank.fill(kBackground);
    EXPECT_EQ(draw(*style, &notASlider, {60, 20}), blank);

    // A vertical slider gets only its tick marks from this style.
    QStyleOptionSlider vertical = sliderOption(Qt::Vertical, {20, 60}, 50, QSlider::TicksBothSides);
    vertical.subControls |= QStyle::SC_SliderTickmarks;
    const QImage verticalImage = draw(*style, &vertical, {20, 60});
    EXPECT_EQ(countSkinPixels(verticalImage), 0);
    // Scaled to the vertical size first: images of different sizes compare unequal whatever they
    // show.
    EXPECT_NE(verticalImage, blank.scaled(20, 60));

    QStyleOptionSlider horizontal = sliderOption(Qt::Horizontal, {60, 20}, 50);
    EXPECT_GT(countSkinPixels(draw(*style, &horizontal, {60, 20})), 0);
    // Without the handle among the sub-controls no handle is drawn.
    horizontal.subControls = QStyle::SC_SliderGroove;
    const QImage grooveOnly = draw(*style, &horizontal, {60, 20});
    int handlePixels = 0;
    for (int y = 0; y < grooveOnly.height(); ++y)
        for (int x = 0; x < grooveOnly.width(); ++x)
            handlePixels += grooveOnly.pixel(x, y) == kHandle;
    EXPECT_EQ(handlePixels, 0);
}

TEST_F(LegacyStyleTest, SkinsAreCachedUnderTheirBareName)
{
    const auto style = legacyStyle();
    QPixmap pixmap;
    ASSERT_TRUE(style->skinPixmap("skin/slider_brush.png", pixmap));
    EXPECT_EQ(pixmap.size(), QSize(3, 8));
    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find(QStringLiteral("skin/slider_brush.png"), &cached));
    // Equal cache keys mean the same pixmap data, not merely a second load of the same picture.
    EXPECT_EQ(cached.cacheKey(), pixmap.cacheKey());
    QPixmap missing;
    EXPECT_FALSE(style->skinPixmap("skin/none.png", missing));
    EXPECT_TRUE(missing.isNull());
}

TEST_F(LegacyStyleTest, LeftClickMovesTheHandleToTheClick)
{
    auto style = legacyStyle();
    EXPECT_EQ(style->styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
    QSlider slider(Qt::Horizontal);
    // QWidget::setStyle takes no ownership. The style is declared before the slider and so
    // outlives it.
    slider.setStyle(style.get());
    slider.setRange(0, 100);
    slider.setValue(0);
    // 203 less the 3-pixel handle leaves 200 pixels. A click at x = 151 puts the handle's left
    // edge at 150, and 150 / 200 * 100 = 75.
    slider.resize(203, 8);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(151, 4));
    // 200 pixels of travel for 100 steps: the handle centre lands on the click.
    EXPECT_NEAR(slider.value(), 75, 1);
}
