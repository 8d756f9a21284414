#include "gui/RoundedWidget.h"
#include "style/ExtendedColor.h"
#include "style/StyleTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

using namespace Ilvex;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("gui_roundedwidget_test"));

// A program style whose only extended role is the frame colour.
class FrameColourStyle : public Style::IlvexStyle {
public:
    explicit FrameColourStyle(QRgb frame)
        : palette_{{Style::FloatingDockFrameColor, frame}}
    {
    }
    const Style::ExtendedPalette& extendedPalette() const override { return palette_; }

private:
    Style::ExtendedPalette palette_;
};

// The program style in force while it lives; a plain toolkit style after.
class FrameStyleScope {
public:
    explicit FrameStyleScope(QRgb frame) { QApplication::setStyle(new FrameColourStyle(frame)); }
    ~FrameStyleScope() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
};

constexpr QRgb kBackground = 0xff204060;

// The widget drawn over a plain background, without its window background.
QImage rendered(QWidget& widget)
{
    QImage image = StyleTest::canvas(widget.width(), widget.height(), kBackground);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The picture the frame should leave: the rectangle one pixel wider on
// either side than the widget, drawn straight onto the background.
QImage expectedFrame(const QSize& size, const QColor& pen)
{
    QImage image = StyleTest::canvas(size.width(), size.height(), kBackground);
    QPainter p(&image);
    p.setPen(pen);
    p.drawRect(-1, 0, size.width() + 2, size.height());
    return image;
}

// Position and value of the first pixel that differs, for the message.
::testing::AssertionResult samePixels(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size differs";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << actual.pixel(x, y) << ", expected "
                                                     << expected.pixel(x, y);
    return ::testing::AssertionSuccess();
}

struct FrameCase {
    const char* name;
    QSize size;
    QRgb frame;
};

// An opaque and a half-transparent frame colour (the cached frame must
// blend exactly as a direct stroke), a one-pixel-high strip and a tall one.
const FrameCase kFrameCases[] = {
    {"opaque", QSize(40, 12), 0xffff8000},
    {"half transparent", QSize(33, 20), 0x80ff00c0},
    {"one pixel high", QSize(25, 1), 0xff10e010},
    {"narrow and tall", QSize(3, 50), 0xc0a0a0ff},
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundedWidgetFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(RoundedWidgetFrame, OnlyTheTopEdgeOfTheWidenedRectangleShows)
{
    const FrameCase& c = GetParam();
    const FrameStyleScope style(c.frame);
    QObject enabler;
    GUI::RoundedWidget widget;
    widget.setPaintEnabler(&enabler);
    widget.resize(c.size);

    const QImage image = rendered(widget);
    EXPECT_TRUE(samePixels(image, expectedFrame(c.size, QColor::fromRgba(c.frame))));
    // The stroke's left, right and bottom edges fall outside the widget.
    const QRgb line = image.pixel(0, 0);
    for (int x = 0; x < c.size.width(); ++x)
        EXPECT_EQ(image.pixel(x, 0), line) << x;
    for (int y = 1; y < c.size.height(); ++y) {
        EXPECT_EQ(image.pixel(0, y), kBackground) << y;
        EXPECT_EQ(image.pixel(c.size.width() - 1, y), kBackground) << y;
    }
    EXPECT_NE(line, kBackground);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundedWidgetFrame, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(RoundedWidget, OutsideTheProgramStylesTheInvalidFallbackIsDrawn)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_FALSE(Style::extendedColor(Style::FloatingDockFrameColor, QColor()).isValid());
    QObject enabler;
    GUI::RoundedWidget widget;
    widget.setPaintEnabler(&enabler);
    widget.resize(20, 6);
    EXPECT_TRUE(samePixels(rendered(widget), expectedFrame(widget.size(), QColor())));
}

TEST(RoundedWidget, NothingIsPaintedWithoutAnEnabler)
{
    const FrameStyleScope style(0xffff0000);
    GUI::RoundedWidget widget;
    widget.resize(30, 10);
    const QImage blank = StyleTest::canvas(30, 10, kBackground);
    EXPECT_TRUE(samePixels(rendered(widget), blank));
    EXPECT_TRUE(widget.cachedPixmap().isNull());

    // Enabled, then the enabler is cleared or destroyed.
    auto enabler = std::make_unique<QObject>();
    widget.setPaintEnabler(enabler.get());
    EXPECT_FALSE(samePixels(rendered(widget), blank));
    widget.setPaintEnabler(nullptr);
    EXPECT_TRUE(samePixels(rendered(widget), blank));
    widget.setPaintEnabler(enabler.get());
    enabler.reset();
    EXPECT_EQ(widget.paintEnabler(), nullptr);
    EXPECT_TRUE(samePixels(rendered(widget), blank));
}

TEST(RoundedWidget, AResizeDropsTheCachedFrame)
{
    const FrameStyleScope style(0xffff8000);
    QObject enabler;
    GUI::RoundedWidget widget;
    widget.setPaintEnabler(&enabler);
    widget.resize(20, 8);
    widget.show();
    rendered(widget);
    ASSERT_FALSE(widget.cachedPixmap().isNull());
    EXPECT_EQ(widget.cachedPixmap().size(), QSize(20, 8) * widget.devicePixelRatioF());

    widget.resize(45, 9);
    EXPECT_TRUE(widget.cachedPixmap().isNull());
    // A stale 20-pixel frame would leave the rest of the top row bare.
    EXPECT_TRUE(samePixels(rendered(widget), expectedFrame(QSize(45, 9), QColor(0xffff8000))));
    EXPECT_EQ(widget.cachedPixmap().size(), QSize(45, 9) * widget.devicePixelRatioF());
}

TEST(RoundedWidget, AStyleChangeDropsTheCachedFrame)
{
    QObject enabler;
    GUI::RoundedWidget widget;
    widget.setPaintEnabler(&enabler);
    widget.resize(24, 7);
    {
        const FrameStyleScope first(0xffff8000);
        EXPECT_TRUE(samePixels(rendered(widget), expectedFrame(widget.size(), QColor(0xffff8000))));
        ASSERT_FALSE(widget.cachedPixmap().isNull());
    }
    // Leaving the scope put a toolkit style in force.
    EXPECT_TRUE(widget.cachedPixmap().isNull());

    const FrameStyleScope second(0xff00a0ff);
    EXPECT_TRUE(widget.cachedPixmap().isNull());
    EXPECT_TRUE(samePixels(rendered(widget), expectedFrame(widget.size(), QColor(0xff00a0ff))));

    // A style of the widget's own counts as well.
    rendered(widget);
    ASSERT_FALSE(widget.cachedPixmap().isNull());
    auto own = std::make_unique<FrameColourStyle>(0xff123456);
    widget.setStyle(own.get());
    EXPECT_TRUE(widget.cachedPixmap().isNull());
    widget.setStyle(nullptr);
}

} // namespace
