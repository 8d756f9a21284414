/*
 * Exercises the base program style and the free drawing helpers around it: skin lookup, pixmap
 * caching, picture loading and scaling, and the drawing of widgets marked FakeDisabled. Tests on
 * the fixture run with a new style installed in the application, because the skin lookup and some
 * loaders take the dark fallback or the scale from that style, not from the object they are called
 * on. The plain tests need just the running application object. The pixmap cache is shared by the
 * whole process and outlives a changed name or scale, so tests clear it before a lookup that must
 * be made afresh. Expected pictures are told apart by fixture colours, sizes and cache keys.
 */
#include "StyleTestApp.h"

#include "style/base/IlvexStyle.h"
#include "style/base/StyleUtils.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QWindow>

#include <set>
#include <stdexcept>
#include <utility>

using namespace Ilvex;

namespace {

// Registration happens during static initialisation, before main() runs the tests, and the
// variable exists to make that call happen. Googletest owns the environment and calls its SetUp
// before the first test, so no widget or pixmap may be made at namespace scope here: the
// application object does not exist yet.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_basestyle_test"));

// Reads the middle pixel, (4, 4) for an 8x8 picture, and forces its alpha to opaque so that it
// compares with the 0xff... constants whatever the picture's alpha. The pixmap must not be null,
// since a null image has no pixel to read.
QRgb centrePixel(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2) | 0xff000000u;
}

// A program style in force for the application, named and scaled as a test
// needs; the previous style is put back afterwards.
class BaseStyleTest : public ::testing::Test {
protected:
    // The application style's name decides the dark fallback; its scale the
    // size of skins loaded at their own size.
    void setApplicationStyle(const QString& name, double scale)
    {
        // ResourcePath is left alone here. The tests look skins up through a separate object from
        // styleFor, so the application's style and the looking style can carry different names.
        appStyle_->setObjectName(name);
        appStyle_->setScaleFactor(scale);
    }
    // Makes a style that is not installed in the application and belongs to the caller. The
    // constructor gives the name and path of IlvexStyle, so both are replaced together:
    // "ModernGray" also gets ":/Styles/ModernGray/".
    static std::unique_ptr<Style::IlvexStyle> styleFor(const QString& name)
    {
        auto style = std::make_unique<Style::IlvexStyle>();
        style->setObjectName(name);
        style->setProperty("ResourcePath", QStringLiteral(":/Styles/%1/").arg(name));
        return style;
    }

    // Must be declared before appStyle_, whose initialiser reads it. On destruction it installs a
    // Fusion style and clears the pixmap cache, so cached skins do not reach the next test.
    StyleTest::AppStyleScope appScope_;
    // Borrowed: the application owns the style and deletes it when another one is set, after which
    // this pointer must not be used.
    Style::IlvexStyle* appStyle_ = appScope_.style();
};

} // namespace

TEST_F(BaseStyleTest, ConstructionAndApplicationScale)
{
    Style::IlvexStyle style;
    // The first style registered the compiled-in resources.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Styles/IlvexStyle/Standard.palette")));
    EXPECT_EQ(style.objectName(), "IlvexStyle");
    EXPECT_EQ(style.property("ResourcePath").toString(), ":/Styles/IlvexStyle/");
    EXPECT_EQ(style.scaleFactor(), 1.0);
    EXPECT_FALSE(style.isModernFamily());
    EXPECT_EQ(style.animationStep(), 0);
    // resourcePath follows the property, as each derived style replaces it.
    style.setProperty("ResourcePath", QStringLiteral(":/Styles/DarkStyle/"));
    EXPECT_EQ(style.resourcePath(), ":/Styles/DarkStyle/");

    // Style::scaleFactor reads the application's style, not any other.
    style.setScaleFactor(3.0);
    // The local style has 3.0 and the application's 1.75, so the number returned shows which one
    // was read.
    setApplicationStyle(QStringLiteral("IlvexStyle"), 1.75);
    EXPECT_EQ(Style::scaleFactor(), 1.75);
    // This deletes the fixture's style, so it has to stay the last step that needs appStyle_. A
    // toolkit style carries no program scale and counts as 1.0.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(Style::scaleFactor(), 1.0);
}

// The order of search is the looking style's own folder, then DarkStyle if the application's style
// is one of the dark family, then IlvexStyle. Fixture names tell where copies exist: "own" is in
// all three places, "dark" in the last two, "base" in the last alone. The centre colour therefore
// names the folder that answered.
TEST_F(BaseStyleTest, SkinLookupFallsBackThroughTheFolders)
{
    constexpr QRgb own = 0xffff0000;  // the ModernGray folder's copy
    constexpr QRgb dark = 0xff00ff00; // DarkStyle's
    constexpr QRgb base = 0xff0000ff; // IlvexStyle's
    struct Case {
        const char* applicationStyle;
        const char* lookingStyle;
        const char* name;
        double scale;
        QRgb colour; // 0: not found
        QSize size;
    } cases[] = {
        {"ModernGray", "ModernGray", "skin/fixture-own.svg", 1.0, own, {8, 8}},
        {"ModernGray", "ModernGray", "skin/fixture-dark.png", 1.0, dark, {4, 4}},
        {"ModernGray", "ModernGray", "skin/fixture-base.svg", 1.0, base, {8, 8}},
        {"MidStyle", "MidStyle", "skin/fixture-own.svg", 1.0, dark, {8, 8}},
        {"ModernDarkShadow", "ModernDarkShadow", "skin/fixture-dark.png", 1.0, dark, {4, 4}},
        // Other styles skip the dark folder.
        {"ModernStyle", "ModernStyle", "skin/fixture-dark.png", 1.0, base, {4, 4}},
        {"ModernLightShadow", "ModernLightShadow", "skin/fixture-own.svg", 1.0, base, {8, 8}},
        {"DarkStyle", "DarkStyle", "skin/fixture-own.svg", 1.0, dark, {8, 8}},
        {"IlvexStyle", "IlvexStyle", "skin/fixture-own.svg", 1.0, base, {8, 8}},
        // The application's style decides about the dark folder, not the
        // style that looks.
        {"ModernGray", "ModernStyle", "skin/fixture-dark.png", 1.0, dark, {4, 4}},
        {"ModernStyle", "ModernGray", "skin/fixture-dark.png", 1.0, base, {4, 4}},
        // Skins come at their own size times the application style's scale.
        {"ModernGray", "ModernGray", "skin/fixture-own.svg", 1.5, own, {12, 12}},
        {"ModernGray", "ModernGray", "skin/fixture-dark.png", 1.5, dark, {6, 6}},
        {"ModernGray", "ModernGray", "skin/fixture-none.svg", 1.0, 0, {}},
        {"IlvexStyle", "IlvexStyle", "skin/fixture-none.png", 1.0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.applicationStyle) + " / " + c.lookingStyle + " / " + c.name);
        // Without this an earlier row would answer for a later one. ModernStyle looking for
        // fixture-dark.png caches the base copy while the application's style is ModernStyle; the
        // later row with ModernGray as application style asks under the same key but expects the
        // dark copy.
        QPixmapCache::clear();
        setApplicationStyle(QString::fromLatin1(c.applicationStyle), c.scale);
        const auto style = styleFor(QString::fromLatin1(c.lookingStyle));
        QPixmap pixmap;
        const bool found = style->skinPixmap(c.name, pixmap);
        EXPECT_EQ(found, c.colour != 0);
        // A failed lookup leaves the pixmap null, and centrePixel cannot read a null picture, so
        // the row ends here.
        if (!c.colour) {
            EXPECT_TRUE(pixmap.isNull());
            continue;
        }
        EXPECT_EQ(centrePixel(pixmap), c.colour);
        EXPECT_EQ(pixmap.size(), c.size);
    }
}

TEST_F(BaseStyleTest, SkinFoundInAFallbackIsCachedUnderTheStylesOwnKey)
{
    setApplicationStyle(QStringLiteral("ModernGray"), 1.0);
    const auto style = styleFor(QStringLiteral("ModernGray"));
    QPixmap first;
    ASSERT_TRUE(style->skinPixmap("skin/fixture-dark.png", first));
    EXPECT_EQ(centrePixel(first), 0xff00ff00u);
    QPixmap cached;
    // The key is the looking style's resource path plus the skin name, even though the file came
    // from the DarkStyle folder. The folder that answered gets no entry of its own.
    ASSERT_TRUE(QPixmapCache::find(QStringLiteral(":/Styles/ModernGray/skin/fixture-dark.png"), &cached));
    // Equal cache keys mean the same shared pixmap data, which is stronger than two pictures that
    // merely look alike.
    EXPECT_EQ(cached.cacheKey(), first.cacheKey());
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral(":/Styles/DarkStyle/skin/fixture-dark.png"), &cached));

    // Under another application style a fresh lookup would take the base
    // folder's copy; the cache still answers with the dark one.
    setApplicationStyle(QStringLiteral("ModernStyle"), 1.0);
    QPixmap second;
    ASSERT_TRUE(style->skinPixmap("skin/fixture-dark.png", second));
    EXPECT_EQ(second.cacheKey(), first.cacheKey());
    // Another style's key is its own.
    const auto other = styleFor(QStringLiteral("ModernStyle"));
    QPixmap otherPixmap;
    ASSERT_TRUE(other->skinPixmap("skin/fixture-dark.png", otherPixmap));
    EXPECT_EQ(centrePixel(otherPixmap), 0xff0000ffu);

    // With the cache emptied the same style and name now give the base copy, because the
    // application's style is no longer in the dark family. Code that switches the application's
    // style has to clear the cache as well, or the earlier skins stay in use.
    QPixmapCache::clear();
    QPixmap reloaded;
    ASSERT_TRUE(style->skinPixmap("skin/fixture-dark.png", reloaded));
    EXPECT_EQ(centrePixel(reloaded), 0xff0000ffu);
}

// A positive cell size is used as given; zero or a negative one means three pixels times the scale
// of the style itself, rounded with halves going up. The pixmap is two cells wide and high: scale
// 1.5 gives 4.5, so cells of 5 and a 10x10 picture.
TEST_F(BaseStyleTest, EmptyPatternCellsAndKeys)
{
    struct Case {
        double scale;
        int cellSize;
        int cell; // expected
    } cases[] = {
        {1.5, 0, 5},  // R(4.5) = 5
        {1.5, 4, 4},  // an explicit size ignores the scale
        {1.0, -2, 3}, // R(3)
        {1.25, 0, 4}, // R(3.75) = 4
        {2.0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " / " << c.cellSize);
        // The key holds the requested cell size but not the scale. Size 0 is asked for at 1.5 and
        // again at 1.25 under one key, so without clearing, the second request would get the 10x10
        // picture instead of 8x8.
        QPixmapCache::clear();
        const auto style = styleFor(QStringLiteral("ModernGray"));
        style->setScaleFactor(c.scale);
        const QPixmap pixmap = style->emptyPatternPixmap(c.cellSize);
        ASSERT_EQ(pixmap.size(), QSize(2 * c.cell, 2 * c.cell));
        const QImage image = pixmap.toImage();
        // Mismatches are counted and checked once, so a wrong pattern gives one failure and not
        // one for each pixel.
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Top-left and bottom-right cells white, the others light grey.
                const bool grey = (x >= c.cell) != (y >= c.cell);
                // The inequality of the two tests works as an exclusive or. With cells of 5, (5,
                // 0) is past the edge in one direction and grey, while (5, 5) is past it in both
                // and white.
                wrong += image.pixel(x, y) != (grey ? 0xffccccccu : 0xffffffffu);
            }
        EXPECT_EQ(wrong, 0);
        QPixmap cached;
        // The size goes into the key as the caller passed it, before the default is worked out: a
        // request for -2 is stored under "emptyPattern_-2" although its cells are 3 wide.
        ASSERT_TRUE(QPixmapCache::find(
            QStringLiteral(":/Styles/ModernGray/emptyPattern_") + QString::number(c.cellSize), &cached));
        EXPECT_EQ(cached.cacheKey(), pixmap.cacheKey());
        // A repeated request must return the stored pixmap and not paint an equal one.
        EXPECT_EQ(style->emptyPatternPixmap(c.cellSize).cacheKey(), pixmap.cacheKey());
    }
}

TEST_F(BaseStyleTest, DisabledIconsStayUngreyedWhereTextDoesNot)
{
    QImage source(8, 8, QImage::Format_ARGB32_Premultiplied);
    source.fill(QColor(200, 40, 40));
    const QPixmap pixmap = QPixmap::fromImage(source);
    Style::IlvexStyle style;

    QStyleOption option;
    // Whether disabled icons are greyed depends on the palette: if the disabled window text has
    // the same colour as the active one, the icon comes back unchanged.
    option.palette.setColor(QPalette::Active, QPalette::WindowText, QColor(10, 20, 30));
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(10, 20, 30));
    // QImage comparison treats pictures of different formats as unequal, so both sides are brought
    // to one format first.
    const auto argb = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(argb(style.generatedIconPixmap(QIcon::Disabled, pixmap, &option)), argb(pixmap));

    // As soon as the two text colours differ, the work is left to the common style, and the result
    // must match it exactly.
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    const QImage greyed = argb(style.generatedIconPixmap(QIcon::Disabled, pixmap, &option));
    const QImage common = argb(QCommonStyle().generatedIconPixmap(QIcon::Disabled, pixmap, &option));
    EXPECT_EQ(greyed, common);
    // Guards against both styles returning the source untouched, which the comparison above would
    // accept.
    EXPECT_NE(QColor(greyed.pixel(4, 4)), QColor(200, 40, 40));
}

TEST(StyleUtils, MixColors)
{
    // The percentage is the weight of the first colour, and the alpha is taken from the first
    // colour alone. Red over blue at 40 gives 255 * 0.4 = 102 red and 255 * 0.6 = 153 blue.
    // Fractions are dropped: 30 and 20 at 85 give 28.5, stored as 28. At 150, 100 against 255
    // gives 150 - 127.5 = 22.5, so 22, while results above 255 are held at 255.
    struct Case {
        QColor a, b;
        int percent;
        QColor expected;
    } cases[] = {
        {Qt::white, Qt::black, 50, QColor(127, 127, 127)},
        {QColor(255, 255, 255, 90), Qt::black, 50, QColor(127, 127, 127, 90)},
        {QColor(255, 0, 0), QColor(0, 0, 255), 40, QColor(102, 0, 153)},
        {QColor(10, 20, 30), QColor(200, 100, 0), 100, QColor(10, 20, 30)},
        {QColor(10, 20, 30, 7), QColor(200, 100, 0), 0, QColor(200, 100, 0, 7)},
        {QColor(30, 60, 90), QColor(20, 40, 60), 85, QColor(28, 57, 85)},
        // Outside 0..100 the mix extrapolates and stays in range.
        {Qt::white, QColor(100, 100, 100), 150, QColor(255, 255, 255)},
        {QColor(100, 100, 100), Qt::white, 150, QColor(22, 22, 22)},
        {Qt::black, Qt::white, -50, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        const QColor mixed = Style::mixColors(c.a, c.b, c.percent);
        // rgba() compares the eight-bit channels with alpha, while QColor's own equality would
        // also look at its finer internal values.
        EXPECT_EQ(mixed.rgba(), c.expected.rgba()) << c.percent << " " << qPrintable(c.a.name(QColor::HexArgb));
    }
}

TEST(StyleUtils, ArrowLinesPixels)
{
    using Points = std::set<std::pair<int, int>>;
    // Both ends are included, so column(14, 10, 10) is the single pixel at an arrow's tip.
    const auto column = [](int x, int y0, int y1) {
        Points p;
        for (int y = y0; y <= y1; ++y)
            p.insert({x, y});
        return p;
    };
    const auto row = [](int y, int x0, int x1) {
        Points p;
        for (int x = x0; x <= x1; ++x)
            p.insert({x, y});
        return p;
    };
    const auto join = [](std::initializer_list<Points> parts) {
        Points all;
        for (const Points& p : parts)
            all.insert(p.begin(), p.end());
        return all;
    };
    // Line i lies offset - i pixels from the given point towards the tip and reaches i pixels to
    // either side of the axis. From (10, 10) with offset 4 and direction 2, the tip is at x = 14,
    // then come three pixels at 13 and five at 12. Directions 0 to 3 point left, up, right and
    // down; another direction, or a count of zero or less, draws nothing.
    struct Case {
        int count, offset, direction;
        Points expected;
    } cases[] = {
        {3, 4, 2, join({column(14, 10, 10), column(13, 9, 11), column(12, 8, 12)})},
        {3, 4, 0, join({column(6, 10, 10), column(7, 9, 11), column(8, 8, 12)})},
        {3, 4, 1, join({row(6, 10, 10), row(7, 9, 11), row(8, 8, 12)})},
        {3, 4, 3, join({row(14, 10, 10), row(13, 9, 11), row(12, 8, 12)})},
        {2, 0, 3, join({row(10, 10, 10), row(9, 9, 11)})},
        {0, 4, 2, {}},
        {-1, 4, 2, {}},
        {3, 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.offset << " " << c.direction);
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            painter.setPen(QPen(Qt::black, 1));
            Style::drawArrowLines(&painter, QPoint(10, 10), c.count, c.offset, c.direction);
        }
        // Gathering whatever is not white also catches stray pixels, which checking just the
        // expected points would miss.
        Points drawn;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != 0xffffffffu)
                    drawn.insert({x, y});
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST(StyleUtils, PainterStateGuardPutsBackPenBrushAndClip)
{
    QImage image(20, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    const QPen pen(Qt::red, 2);
    const QBrush brush(Qt::green);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setClipRect(QRect(2, 2, 10, 10));
    // The guard has a light and a full way of saving; callers must see the same pen, brush and
    // clip afterwards with either.
    for (bool fullSave : {false, true}) {
        {
            Style::PainterStateGuard guard(&painter, fullSave);
            painter.setPen(Qt::blue);
            painter.setBrush(Qt::yellow);
            // The old clip is replaced, not narrowed, so the painter keeps no trace of it and the
            // guard has to have remembered it.
            painter.setClipRect(QRect(0, 0, 3, 3), Qt::ReplaceClip);
        }
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_EQ(painter.brush(), brush);
        EXPECT_TRUE(painter.hasClipping());
        EXPECT_EQ(painter.clipRegion(), QRegion(2, 2, 10, 10));
    }
    // Clipping that was off is turned off again.
    painter.setClipping(false);
    {
        Style::PainterStateGuard guard(&painter, false);
        // Setting a clip rectangle also switches clipping on, so the guard must restore the on/off
        // flag as well as the region.
        painter.setClipRect(QRect(0, 0, 3, 3));
    }
    EXPECT_FALSE(painter.hasClipping());
}

TEST_F(BaseStyleTest, LoadersSizes)
{
    // The 1.5 matters just to the loaders that take no scale argument; renderSvg and
    // loadScaledRaster use the scale they are handed.
    setApplicationStyle(QStringLiteral("IlvexStyle"), 1.5);
    {
        QSvgRenderer r16(QStringLiteral(":/fixture/loaders/square16.svg"));
        QSvgRenderer r15(QStringLiteral(":/fixture/loaders/square15.svg"));
        EXPECT_EQ(Style::renderSvg(r16, QSize(), 1.25).size(), QSize(20, 20));
        EXPECT_EQ(Style::renderSvg(r15, QSize(), 1.25).size(), QSize(18, 18)); // 18.75 truncated
        // A valid size is multiplied by the scale too, 10x5 at 2.0 giving 20x10. A size with a
        // zero side, as in the next check, counts as none, and the picture's own size is used.
        EXPECT_EQ(Style::renderSvg(r16, QSize(10, 5), 2.0).size(), QSize(20, 10));
        EXPECT_EQ(Style::renderSvg(r16, QSize(0, 5), 1.0).size(), QSize(16, 16));
        const QImage rendered = Style::renderSvg(r16, QSize(), 1.0).toImage();
        EXPECT_EQ(rendered.pixel(8, 8), 0xff808080u);
    }
    const QString png = QStringLiteral(":/fixture/loaders/raster6x4.png");
    // Without a usable size the target height is scaled and the width follows: 4 * 1.5 = 6 high,
    // hence 9 wide. A usable size is scaled and filled exactly, so 10x10 at 1.5 becomes 15x15. A
    // negative side makes the size unusable, so the last row gives twice 6x4.
    struct RasterCase {
        QSize size;
        double scale;
        QSize expected;
    } rasterCases[] = {
        {{20, 20}, 1.0, {6, 4}}, // at 1.0 the size is not applied
        {{}, 1.0, {6, 4}},
        {{}, 1.5, {9, 6}},       // to the height, keeping the aspect
        {{10, 10}, 1.5, {15, 15}}, // to the size, ignoring the aspect
        {{-1, 10}, 2.0, {12, 8}},
    };
    for (const RasterCase& c : rasterCases) {
        EXPECT_EQ(Style::loadScaledRaster(png, c.size, c.scale).size(), c.expected)
            << c.size.width() << "x" << c.size.height() << " at " << c.scale;
    }
    EXPECT_TRUE(Style::loadScaledRaster(QStringLiteral(":/fixture/loaders/none.png"), {}, 1.5).isNull());

    // loadPixmap: a valid size means scale 1, otherwise the application
    // style's scale (1.5 here).
    struct LoadCase {
        QString path;
        QSize size;
        QSize expected;
    } loadCases[] = {
        {png, {20, 20}, {6, 4}},
        {png, {}, {9, 6}},
        {QStringLiteral(":/fixture/loaders/square16.svg"), {20, 30}, {20, 30}},
        {QStringLiteral(":/fixture/loaders/square16.svg"), {}, {24, 24}},
        {QStringLiteral(":/fixture/loaders/square16.svg"), {0, 30}, {24, 24}},
    };
    for (const LoadCase& c : loadCases) {
        QPixmap pixmap;
        EXPECT_TRUE(Style::loadPixmap(pixmap, c.path, c.size)) << qPrintable(c.path);
        EXPECT_EQ(pixmap.size(), c.expected) << qPrintable(c.path);
    }
    QPixmap any;
    EXPECT_TRUE(Style::loadPixmapAnySize(any, png));
    EXPECT_EQ(any.size(), QSize(9, 6));

    // Disk paths, and the suffix in any case.
    const QString upper = StyleTest::sandbox.path(QStringLiteral("/Square.SVG"));
    // QFile::copy does not overwrite, so a file left from an earlier repetition would make the
    // copy fail.
    QFile::remove(upper);
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/fixture/loaders/square16.svg"), upper));
    QPixmap fromDisk;
    EXPECT_TRUE(Style::loadPixmap(fromDisk, upper, QSize(5, 7)));
    EXPECT_EQ(fromDisk.size(), QSize(5, 7));

    // An SVG that does not load leaves the pixmap as it was.
    QPixmap kept(3, 3);
    // The cache key changes when a pixmap is assigned or painted on, so an equal key afterwards
    // shows that the failed load did not touch the caller's picture.
    const qint64 keptKey = kept.cacheKey();
    EXPECT_FALSE(Style::loadPixmap(kept, QStringLiteral(":/fixture/loaders/broken.svg"), QSize(4, 4)));
    EXPECT_EQ(kept.cacheKey(), keptKey);
    EXPECT_FALSE(Style::loadPixmap(kept, QStringLiteral(":/fixture/loaders/none.svg"), QSize(4, 4)));
    EXPECT_EQ(kept.cacheKey(), keptKey);
}

TEST_F(BaseStyleTest, OversizedPicturesAreRefusedWithOneMessage)
{
    setApplicationStyle(QStringLiteral("IlvexStyle"), 1.0);
    const QString wide = StyleTest::sandbox.path(QStringLiteral("/wide.png"));
    // The largest side accepted is 4096 pixels: this picture is one pixel too wide, and the next
    // one lies exactly on the limit.
    ASSERT_TRUE(QImage(4097, 2, QImage::Format_RGB32).save(wide));
    const QString edge = StyleTest::sandbox.path(QStringLiteral("/edge.png"));
    QImage edgeImage(4096, 1, QImage::Format_RGB32);
    edgeImage.fill(Qt::black);
    ASSERT_TRUE(edgeImage.save(edge));
    const auto writeSvg = [](const QString& path, int w, int h) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // One arg() call fills both places of %1 and the next both places of %2, so the rectangle
        // covers the whole picture.
        file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                                  "<rect width=\"%1\" height=\"%2\" fill=\"red\"/></svg>")
                       .arg(w)
                       .arg(h)
                       .toUtf8());
    };
    const QString tallSvg = StyleTest::sandbox.path(QStringLiteral("/tall.svg"));
    writeSvg(tallSvg, 4, 5000);
    const QString smallSvg = StyleTest::sandbox.path(QStringLiteral("/small.svg"));
    writeSvg(smallSvg, 4, 4);

    // For an SVG both its own size and the target are held to the limit. Its own 5000 refuses the
    // tall file even for a 4x4 target, and the small one is refused at scale 2000 because 4 * 2000
    // = 8000.
    struct Case {
        QString path;
        QSize size;
        double appScale;
        bool loads;
    } cases[] = {
        {wide, {}, 1.0, false},
        {wide, {10, 10}, 1.0, false},
        {edge, {}, 1.0, true},
        {tallSvg, {}, 1.0, false},
        {tallSvg, {4, 4}, 1.0, false},  // its own size is too large already
        {smallSvg, {5000, 4}, 1.0, false}, // the target is
        {smallSvg, {}, 2000.0, false},
        {smallSvg, {4096, 4}, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << qPrintable(c.path) << " " << c.size.width() << "x" << c.size.height());
        setApplicationStyle(QStringLiteral("IlvexStyle"), c.appScale);
        // A new capture for each row keeps the count to the messages of this one load. The scale
        // is set before it, so nothing logged by that step is counted.
        StyleTest::MessageCapture capture;
        QPixmap pixmap;
        EXPECT_EQ(Style::loadPixmap(pixmap, c.path, c.size), c.loads);
        EXPECT_EQ(pixmap.isNull(), !c.loads);
        if (c.loads) {
            EXPECT_TRUE(capture.captured().isEmpty());
        } else {
            ASSERT_EQ(capture.captured().size(), 1) << qPrintable(capture.captured().join('\n'));
            EXPECT_TRUE(capture.captured().front().contains(c.path));
        }
    }
    // renderSvg itself refuses a target out of range, whatever the scale.
    QSvgRenderer renderer(smallSvg);
    // 4 * 1e12 does not fit an int and NaN has no integer value, and converting either is
    // undefined in C++, so the range has to be judged in floating point.
    EXPECT_TRUE(Style::renderSvg(renderer, QSize(), 1e12).isNull());
    EXPECT_TRUE(Style::renderSvg(renderer, QSize(), std::numeric_limits<double>::quiet_NaN()).isNull());
    EXPECT_TRUE(Style::loadScaledRaster(edge, QSize(), std::numeric_limits<double>::infinity()).isNull());
}

// The results follow one walk upwards from the widget: a mark answers yes, an unmarked widget that
// was disabled itself answers no, and the window is the last one looked at. The mark is tested
// first, so a button both disabled and marked counts. A disabled panel below a marked window ends
// the walk with no, for itself and for its button.
TEST(StyleUtils, FakeDisabledWalks)
{
    // window > panel > button, and a dialog that is a window of its own
    // although the panel is its parent.
    struct Case {
        const char* name;
        bool markPanel, disablePanel, disableButton, markButton, markWindow;
        bool button, panel, window, dialogChild;
    } cases[] = {
        {"nothing marked", false, false, false, false, false, false, false, false, false},
        {"marked panel", true, true, false, false, false, true, true, false, false},
        {"marked, enabled panel", true, false, false, false, false, true, true, false, false},
        {"button itself disabled", true, true, true, false, false, false, true, false, false},
        {"button disabled and marked", true, true, true, true, false, true, true, false, false},
        {"disabled panel below a marked window", false, true, false, false, true, false, false, true, false},
        {"marked window, button disabled", false, false, true, false, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* panel = new QWidget(&window);
        auto* button = new QPushButton(panel);
        auto* dialog = new QDialog(panel);
        auto* dialogChild = new QPushButton(dialog);
        if (c.markPanel)
            panel->setProperty("FakeDisabled", true);
        if (c.markButton)
            button->setProperty("FakeDisabled", true);
        if (c.markWindow)
            window.setProperty("FakeDisabled", true);
        // Disabling the panel also disables the button, but only by inheritance. The walk must
        // tell that from setEnabled(false) on the button itself, which the next step does.
        if (c.disablePanel)
            panel->setEnabled(false);
        if (c.disableButton)
            button->setEnabled(false);
        EXPECT_EQ(Style::isFakeDisabled(button), c.button);
        EXPECT_EQ(Style::isFakeDisabled(panel), c.panel);
        EXPECT_EQ(Style::isFakeDisabled(&window), c.window);
        // The walk stops at the widget's window.
        EXPECT_EQ(Style::isFakeDisabled(dialogChild), c.dialogChild);
    }
    EXPECT_FALSE(Style::isFakeDisabled(nullptr));
    // Presence counts, not the value.
    QWidget marked;
    // A property set to false still exists; Qt removes a dynamic property when it is given an
    // invalid QVariant.
    marked.setProperty("FakeDisabled", false);
    EXPECT_TRUE(Style::isFakeDisabled(&marked));
}

TEST(StyleUtils, FakeDisabledAdjustmentIsUndoneExactly)
{
    QWidget panel;
    panel.setProperty("FakeDisabled", true);
    auto* child = new QPushButton(&panel);
    panel.setEnabled(false);
    QWidget plain;
    plain.setEnabled(false);

    // The adjustment acts if the widget is fake-disabled and the option lacks State_Enabled. An
    // option already marked enabled is left alone, even with the disabled colour group.
    struct Case {
        const char* name;
        QWidget* widget;
        QStyle::State state;
        QPalette::ColorGroup group;
        bool adjusts;
    } cases[] = {
        {"fake-disabled, disabled group", child, QStyle::State_Sunken, QPalette::Disabled, true},
        {"fake-disabled, inactive group", child, QStyle::State_None, QPalette::Inactive, true},
        {"already enabled", child, QStyle::State_Enabled | QStyle::State_On, QPalette::Disabled, false},
        {"really disabled", &plain, QStyle::State_None, QPalette::Disabled, false},
        {"no widget", nullptr, QStyle::State_None, QPalette::Disabled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOption option;
        option.state = c.state;
        option.palette.setCurrentColorGroup(c.group);
        {
            // The change lasts as long as this object, whose destructor puts state and group back,
            // so the option must outlive it.
            const Style::FakeDisabledAdjustment adjustment(&option, c.widget);
            EXPECT_EQ(adjustment.active(), c.adjusts);
            if (c.adjusts) {
                EXPECT_EQ(option.state, c.state | QStyle::State_Enabled);
                // Just the disabled group is exchanged for the active one; an inactive window
                // keeps its inactive colours.
                EXPECT_EQ(option.palette.currentColorGroup(),
                          c.group == QPalette::Disabled ? QPalette::Active : c.group);
            } else {
                EXPECT_EQ(option.state, c.state);
                EXPECT_EQ(option.palette.currentColorGroup(), c.group);
            }
        }
        EXPECT_EQ(option.state, c.state);
        EXPECT_EQ(option.palette.currentColorGroup(), c.group);
    }

    // Also when the drawing leaves by an exception.
    QStyleOption option;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    try {
        const Style::FakeDisabledAdjustment adjustment(&option, child);
        // Unwinding runs the destructor before the handler is entered, so the option is already
        // restored when it is checked below.
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(option.state, QStyle::State_None);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
}

TEST_F(BaseStyleTest, FakeDisabledWidgetsAreDrawnAsEnabled)
{
    QWidget panel;
    panel.setProperty("FakeDisabled", true);
    auto* button = new QPushButton(&panel);
    panel.setEnabled(false);
    QWidget plain;
    plain.setEnabled(false);

    QPalette palette;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Active, r, QColor(20 + role * 9, 200 - role * 5, 60));
        // One loud colour for the disabled group makes a disabled role show up in the picture
        // wherever it is used.
        palette.setColor(QPalette::Disabled, r, QColor(255, 0, 255));
    }
    Style::IlvexStyle style;
    enum Kind { Primitive, Control, Complex };
    struct Case {
        const char* name;
        Kind kind;
        int element;
    } cases[] = {
        {"check box indicator", Primitive, QStyle::PE_IndicatorCheckBox},
        {"push button label", Control, QStyle::CE_PushButtonLabel},
        {"group box", Complex, QStyle::CC_GroupBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Image and options are built anew on each call, so two pictures can differ just through
        // the enabled flag and the widget. The local option named button hides the push button
        // outside, which comes in through the widget parameter.
        const auto draw = [&](bool enabled, const QWidget* widget) {
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionButton button;
            QStyleOptionGroupBox group;
            // The shared fields are set through this base pointer on whichever option the element
            // needs; the text fields are filled on both.
            QStyleOption* option = c.kind == Complex ? static_cast<QStyleOption*>(&group) : &button;
            option->rect = QRect(0, 0, 40, 20);
            option->palette = palette;
            option->palette.setCurrentColorGroup(enabled ? QPalette::Active : QPalette::Disabled);
            option->state = enabled ? QStyle::State_Enabled | QStyle::State_On : QStyle::State_On;
            button.text = QStringLiteral("Ab");
            group.text = QStringLiteral("Ab");
            group.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            group.textAlignment = Qt::AlignLeft;
            switch (c.kind) {
            case Primitive:
                style.drawPrimitive(static_cast<QStyle::PrimitiveElement>(c.element), option, &painter, widget);
                break;
            case Control:
                style.drawControl(static_cast<QStyle::ControlElement>(c.element), option, &painter, widget);
                break;
            case Complex:
                style.drawComplexControl(static_cast<QStyle::ComplexControl>(c.element), &group, &painter, widget);
                break;
            }
            return image;
        };
        const QImage enabled = draw(true, button);
        // The option says disabled here, so the equal picture must come from the style consulting
        // the marked parent of the widget.
        EXPECT_EQ(draw(false, button), enabled);
        // The element does look different when really disabled.
        EXPECT_NE(draw(false, &plain), enabled);
    }
}

TEST(StyleUtils, WindowHandleOfTheTopLevelWindow)
{
    EXPECT_EQ(Style::windowHandleOf(nullptr), nullptr);
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* button = new QPushButton(panel);
    // A top-level widget gets its window handle when its native window is created, which showing
    // it ensures; before that there would be nothing to compare.
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    // The button is an ordinary child with no native window of its own, so the handle has to be
    // found through its top-level window.
    EXPECT_EQ(Style::windowHandleOf(button), window.windowHandle());
    EXPECT_EQ(Style::windowHandleOf(&window), window.windowHandle());
    // A dialog inside the panel is a window of its own.
    auto* dialog = new QDialog(panel);
    auto* inDialog = new QPushButton(dialog);
    dialog->show();
    // The search stops at the dialog although its parent chain goes on to the panel and the outer
    // window.
    EXPECT_EQ(Style::windowHandleOf(inDialog), dialog->windowHandle());
    EXPECT_NE(dialog->windowHandle(), window.windowHandle());
}
