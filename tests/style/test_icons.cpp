/*
 * Checks how a name turns into an icon, cursor or pixmap under the style currently set on the
 * application. The tests install a style with an object name, a "ResourcePath" property and mostly
 * a scale factor, ask for an image, then compare pixel colours, sizes or captured log messages.
 * The look-ups depend on the style in force, so it must be set before the request. Pictures come
 * from resource fixtures with one colour per folder, from files the tests write into a sandbox
 * folder, or from the program's own resources. The last part runs a table of main window icons
 * through the catalogue's styles and draws them on one sheet.
 */
#include "StyleTestApp.h"

#include "style/StyleCatalogue.h"
#include "style/base/IlvexStyle.h"
#include "style/icons/StyleIconEngine.h"
#include "style/icons/StyleIcons.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

using namespace Ilvex::Style;

// GoogleTest finds this through argument-dependent lookup on QString, so it has to stay in the
// global namespace. Moved into the anonymous namespace below, it would no longer be picked up and
// failures would lose their readable text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Registration has to happen before the tests run, which the initialisation of this constant
// ensures. GoogleTest takes ownership of the environment, so nothing here may delete it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new StyleTest::AppEnvironment("style_icons_test"));

// The fixture resources put "fixture/<name>" into style folders in one colour
// per folder, so the colour of a loaded icon tells the folder it came from.
const QColor ownColour(0, 255, 255);   // the shadow folders and ":/OldStyle/"
// The colours are markers, not the look of the style: the gray folder's images are pure green, the
// dark folder's pure red. All six must stay different from each other, or a test could not tell
// which folder answered.
const QColor grayColour(0, 255, 0);    // ":/Styles/ModernGray/"
const QColor darkColour(255, 0, 0);    // ":/Styles/DarkStyle/"
const QColor midColour(255, 255, 0);   // ":/Styles/MidStyle/"
const QColor modernColour(255, 0, 255); // ":/Styles/ModernStyle/"
const QColor baseColour(0, 0, 255);    // ":/Styles/IlvexStyle/"

// Reads a single pixel from the middle, away from edges that scaling may blend; in a 16 x 16 image
// that is (8, 8). The pixmap must not be null, since there is then no pixel to read.
QColor centreColour(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The application's style is shared by all tests and no test puts the former one back at its end.
// SetUp() therefore starts each test from the base style, so that a folder or scale left by an
// earlier test has no effect.
class IconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useStyle("IlvexStyle", ":/Styles/IlvexStyle/");
    }

    // Puts a program style with the given name and folder into force.
    IlvexStyle* useStyle(const char* name, const char* folder, double scale = 1.0)
    {
        // setStyle() hands the object to the application, which deletes the style it replaces. The
        // returned pointer is therefore good only until the next style is set; a test that changes
        // its style in place must do so before calling this again.
        auto* style = new IlvexStyle;
        style->setObjectName(QLatin1String(name));
        style->setProperty("ResourcePath", QLatin1String(folder));
        style->setScaleFactor(scale);
        QApplication::setStyle(style);
        return style;
    }

    // A file below the sandbox's image folder.
    static QString imagePath(const QString& name)
    {
        // Only the images folder itself is created. A name with a subfolder of its own, such as
        // "states0/icon", needs that folder made by the caller before a file is written there.
        const QString folder = StyleTest::sandbox.path("/images/");
        QDir().mkpath(folder);
        return folder + name;
    }

    // Writes one rectangle in a single colour. The declared width and height become the SVG's
    // default size, which is how a test chooses an icon's natural size. ASSERT_TRUE leaves only
    // this function: a failed open is recorded, but the calling test goes on.
    static void writeSvg(const QString& path, const QColor& colour, int width = 16, int height = 16)
    {
        // The file is flushed and closed when this object goes out of scope, so the image is
        // complete on disk once the call returns.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each arg() call fills every place of the lowest marker left, so the width lands in both
        // %1 places, the height in both %2 places and the colour in %3. name() yields the #rrggbb
        // form, for example #ff0000, and drops any alpha.
        file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                                  "<rect width=\"%1\" height=\"%2\" fill=\"%3\"/></svg>\n")
                       .arg(width)
                       .arg(height)
                       .arg(colour.name())
                       .toUtf8());
    }

    // PNG keeps pixels without loss, so a test may compare the loaded colour exactly. As in
    // writeSvg(), a failed save is recorded here but does not stop the caller.
    static void writePng(const QString& path, const QColor& colour, int width = 16, int height = 16)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
    }
};

TEST_F(IconsTest, AbsoluteNamesAreLeftAloneAndRelativeOnesGetTheStyleFolder)
{
    useStyle("ModernGray", ":/Styles/ModernGray/");
    // One letter followed by a colon counts as a drive, with or without a slash after it, so "d:x"
    // and even "x:" come back unchanged. In "ab:c" two letters stand before the colon, so the name
    // is relative and gets the folder. The empty name stays empty and does not become the bare
    // folder.
    const std::vector<std::pair<QString, QString>> cases = {
        {":/about/close", ":/about/close"},
        {"/usr/share/x", "/usr/share/x"},
        {"$HOME/x", "$HOME/x"},
        {"\\\\server\\x", "\\\\server\\x"},
        {"C:/images/x", "C:/images/x"},
        {"d:x", "d:x"},
        {"", ""},
        {"skin/x", ":/Styles/ModernGray/skin/x"},
        {"tools/brush", ":/Styles/ModernGray/tools/brush"},
        {"x:", "x:"},
        {"ab:c", ":/Styles/ModernGray/ab:c"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(resolveResourcePath(name), expected) << name.toStdString();
}

// Which folder answers a name, for each style: the related folders are tried
// in a fixed order after the style's own.
TEST_F(IconsTest, MissingImagesAreLookedForInTheFoldersOfRelatedStyles)
{
    struct Case
    {
        const char* style;
        const char* folder;
        const char* name;
        QColor expected; // invalid: found nowhere
    };
    const QColor none;
    // The names are chosen to expose the order. "dark" lies in the mid folder too, as the MidStyle
    // row shows, so red under ModernGray proves that the dark folder is tried before the mid one.
    // "modern" lies in both the ModernStyle and the base folder: blue under ModernDarkShadow means
    // the ModernStyle folder is not asked, magenta under ModernLightShadow that it comes before
    // the base. "darkonly" is missing from the base folder, so it loads only where the dark folder
    // belongs to the search.
    const std::vector<Case> cases = {
        {"ModernDarkShadow", ":/Styles/ModernDarkShadow/", "everywhere", ownColour},
        {"ModernDarkShadow", ":/Styles/ModernDarkShadow/", "gray", grayColour},
        {"ModernDarkShadow", ":/Styles/ModernDarkShadow/", "dark", darkColour},
        {"ModernDarkShadow", ":/Styles/ModernDarkShadow/", "darkonly", darkColour},
        {"ModernDarkShadow", ":/Styles/ModernDarkShadow/", "mid", midColour},
        {"ModernDarkShadow", ":/Styles/ModernDarkShadow/", "modern", baseColour},
        {"ModernDarkShadow", ":/Styles/ModernDarkShadow/", "base", baseColour},
        {"ModernMidShadow", ":/Styles/ModernMidShadow/", "gray", grayColour},
        {"ModernMidShadow", ":/Styles/ModernMidShadow/", "darkonly", darkColour},
        {"ModernMidShadow", ":/Styles/ModernMidShadow/", "modern", baseColour},
        {"ModernLightShadow", ":/Styles/ModernLightShadow/", "everywhere", ownColour},
        {"ModernLightShadow", ":/Styles/ModernLightShadow/", "modern", modernColour},
        {"ModernLightShadow", ":/Styles/ModernLightShadow/", "gray", baseColour},
        {"ModernLightShadow", ":/Styles/ModernLightShadow/", "darkonly", none},
        {"ModernGray", ":/Styles/ModernGray/", "everywhere", grayColour},
        {"ModernGray", ":/Styles/ModernGray/", "dark", darkColour},
        {"ModernGray", ":/Styles/ModernGray/", "mid", midColour},
        {"ModernGray", ":/Styles/ModernGray/", "modern", baseColour},
        {"ModernStyle", ":/Styles/ModernStyle/", "everywhere", modernColour},
        {"ModernStyle", ":/Styles/ModernStyle/", "dark", baseColour},
        {"ModernStyle", ":/Styles/ModernStyle/", "darkonly", none},
        {"MidStyle", ":/Styles/MidStyle/", "dark", midColour},
        {"MidStyle", ":/Styles/MidStyle/", "darkonly", darkColour},
        {"MidStyle", ":/Styles/MidStyle/", "base", baseColour},
        {"DarkStyle", ":/Styles/DarkStyle/", "mid", baseColour},
        {"DarkStyle", ":/Styles/DarkStyle/", "darkonly", darkColour},
        {"IlvexStyle", ":/Styles/IlvexStyle/", "base", baseColour},
        {"IlvexStyle", ":/Styles/IlvexStyle/", "darkonly", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + c.name);
        useStyle(c.style, c.folder);
        const QString name = QStringLiteral("fixture/") + QLatin1String(c.name);
        // Started after the style is set and before the request, so that it holds the messages of
        // this look-up alone.
        StyleTest::MessageCapture capture;
        const QIcon icon = iconByName(name, QSize(16, 16));
        if (!c.expected.isValid()) {
            EXPECT_TRUE(icon.isNull());
            // The whole list is compared, so a miss must log exactly one message, trailing newline
            // included. One message per folder tried would fail here.
            EXPECT_EQ(capture.captured(), QStringList{QStringLiteral("Style::loadIconForEngine('%1') is failed\n").arg(name)});
            continue;
        }
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(centreColour(icon.pixmap(QSize(16, 16))), c.expected);
        // Finding the image in a related folder is a normal result: the misses on the way there
        // must not be logged.
        EXPECT_TRUE(capture.captured().isEmpty());
    }
}

// The legacy proxy style is no program style: its folder, then the base one.
TEST_F(IconsTest, TheLegacyStyleLooksInItsFolderThenTheBaseFolder)
{
    // This style carries nothing of the program but its object name and the "ResourcePath"
    // property; it has no scale factor to set.
    auto* proxy = new QProxyStyle;
    proxy->setObjectName(QStringLiteral("IlvexOldStyle"));
    proxy->setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
    QApplication::setStyle(proxy);
    EXPECT_EQ(centreColour(iconByName(QStringLiteral("fixture/everywhere")).pixmap(16, 16)), ownColour);
    EXPECT_EQ(centreColour(iconByName(QStringLiteral("fixture/gray")).pixmap(16, 16)), baseColour);
    StyleTest::MessageCapture capture;
    // The name is in neither folder, so a null icon shows that the search ends at the base folder
    // and does not go on to the dark one.
    EXPECT_TRUE(iconByName(QStringLiteral("fixture/darkonly")).isNull());
}

// State files beside one prefix, each in its own colour, and what every mode
// and state of the icon shows. "faded X" is X at opacity 0.25; "-" means the
// icon holds no image of its own for that mode and state.
TEST_F(IconsTest, StateImagesFollowTheTableOfSuffixes)
{
    // One colour per kind of file, so the centre pixel of a slot names the file that filled it.
    // The look-ups below use at(), which throws on an unknown name: a misspelt colour in the table
    // fails the test instead of adding an entry.
    const std::map<QString, QColor> colours = {
        {"normal", QColor(200, 0, 0)},        {"hovered", QColor(0, 200, 0)},
        {"clicked", QColor(0, 0, 200)},       {"disabled", QColor(90, 90, 90)},
        {"checked", QColor(200, 200, 0)},     {"checked-hovered", QColor(0, 200, 200)},
        {"checked-clicked", QColor(200, 0, 200)}, {"checked-disabled", QColor(40, 40, 40)},
        {"plain", QColor(120, 60, 0)},        {"hover", QColor(0, 60, 120)},
        {"plain-clicked", QColor(60, 120, 0)}, {"plain-disabled", QColor(150, 150, 150)},
    };
    struct Case
    {
        const char* label;
        // suffix -> colour name
        std::vector<std::pair<const char*, const char*>> files;
        // Normal/Off, Active/Off, Selected/Off, Disabled/Off, Normal/On, Active/On, Selected/On, Disabled/On
        std::vector<const char*> shows;
    };
    // In an SVG set a missing hovered image falls back to normal, a missing clicked one to hovered
    // and then normal, and a missing disabled one to the faded normal or checked image. Without a
    // checked image the On slots stay empty, except Active/On, which shows what clicked resolves
    // to. Sets built on "-normal.png" fall back alike but get no faded images. A plain ".png" wins
    // over "-normal.png"; its "-clicked.png" goes to Active/On while Selected/Off stays empty.
    const std::vector<Case> cases = {
        {"full SVG set",
         {{"-normal.svg", "normal"}, {"-normal-hovered.svg", "hovered"}, {"-normal-clicked.svg", "clicked"},
          {"-normal-disabled.svg", "disabled"}, {"-checked.svg", "checked"},
          {"-checked-hovered.svg", "checked-hovered"}, {"-checked-clicked.svg", "checked-clicked"},
          {"-checked-disabled.svg", "checked-disabled"}},
         {"normal", "hovered", "clicked", "disabled", "checked", "checked-hovered", "checked-clicked",
          "checked-disabled"}},
        {"SVG normal alone",
         {{"-normal.svg", "normal"}},
         {"normal", "normal", "normal", "faded normal", "-", "normal", "-", "-"}},
        {"SVG without checked: checked and hovered shows clicked",
         {{"-normal.svg", "normal"}, {"-normal-hovered.svg", "hovered"}, {"-normal-clicked.svg", "clicked"}},
         {"normal", "hovered", "clicked", "faded normal", "-", "clicked", "-", "-"}},
        {"SVG checked without its states",
         {{"-normal.svg", "normal"}, {"-normal-hovered.svg", "hovered"}, {"-checked.svg", "checked"}},
         {"normal", "hovered", "hovered", "faded normal", "checked", "checked", "checked", "faded checked"}},
        {"SVG first over PNG",
         {{"-normal.svg", "normal"}, {"-normal.png", "plain"}},
         {"normal", "normal", "normal", "faded normal", "-", "normal", "-", "-"}},
        {"PNG normal alone: no faded image",
         {{"-normal.png", "normal"}},
         {"normal", "normal", "normal", "-", "-", "normal", "-", "-"}},
        {"PNG set with its own disabled and checked",
         {{"-normal.png", "normal"}, {"-normal-clicked.png", "clicked"}, {"-normal-disabled.png", "disabled"},
          {"-checked.png", "checked"}, {"-checked-clicked.png", "checked-clicked"}},
         {"normal", "normal", "clicked", "disabled", "checked", "checked", "checked-clicked", "-"}},
        {"plain PNG set",
         {{".png", "plain"}, {"-hover.png", "hover"}, {"-clicked.png", "plain-clicked"},
          {"-disabled.png", "plain-disabled"}, {"-normal.png", "normal"}},
         {"plain", "hover", "-", "plain-disabled", "-", "plain-clicked", "-", "-"}},
        {"plain PNG alone: clicked is the hover image, which is the plain one",
         {{".png", "plain"}},
         {"plain", "plain", "-", "-", "-", "plain", "-", "-"}},
    };
    // The order has to match that of the shows lists, which are read with the same index. The loop
    // runs over this table's size, so each list needs all eight entries.
    const std::vector<std::pair<QIcon::Mode, QIcon::State>> modeStates = {
        {QIcon::Normal, QIcon::Off}, {QIcon::Active, QIcon::Off}, {QIcon::Selected, QIcon::Off},
        {QIcon::Disabled, QIcon::Off}, {QIcon::Normal, QIcon::On}, {QIcon::Active, QIcon::On},
        {QIcon::Selected, QIcon::On}, {QIcon::Disabled, QIcon::On},
    };
    // Gives each case a folder of its own, "states0", "states1" and so on. Files left beside a
    // shared prefix by an earlier case would otherwise fill slots that are expected to be empty.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString prefix = imagePath(QStringLiteral("states%1/icon").arg(index++));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(prefix).path()));
        for (const auto& [suffix, colour] : c.files) {
            const QString path = prefix + QLatin1String(suffix);
            if (path.endsWith(QLatin1String(".svg")))
                writeSvg(path, colours.at(QLatin1String(colour)));
            else
                writePng(path, colours.at(QLatin1String(colour)));
        }
        const QIcon icon = iconByPrefixAbs(prefix, QSize(16, 16), true);
        ASSERT_FALSE(icon.isNull());
        for (size_t i = 0; i < modeStates.size(); ++i) {
            const auto [mode, state] = modeStates[i];
            const QString shows = QLatin1String(c.shows[i]);
            SCOPED_TRACE("slot " + std::to_string(i));
            if (shows == QLatin1String("-")) {
                // The sizes are asked for, not a pixmap, because QIcon may answer an empty slot
                // with an image from another mode or state and so hide that it is empty.
                EXPECT_TRUE(icon.availableSizes(mode, state).isEmpty());
                continue;
            }
            // An exact 16 x 16 entry means the pixmap below is the stored image, not a scaled one.
            // The assertion stops the test, as the pixel checks mean nothing without an image.
            ASSERT_EQ(icon.availableSizes(mode, state), QList<QSize>{QSize(16, 16)});
            const bool faded = shows.startsWith(QLatin1String("faded "));
            // "faded " is six characters long, so mid(6) turns "faded checked" into "checked", the
            // key of the source colour.
            const QColor want = colours.at(faded ? shows.mid(6) : shows);
            const QImage image = icon.pixmap(QSize(16, 16), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
            const QColor got = image.pixelColor(8, 8);
            // Premultiplied alpha costs a faded image a little precision.
            EXPECT_NEAR(got.red(), want.red(), faded ? 3 : 0) << got.name().toStdString() << " for " << shows.toStdString();
            // At alpha 64 one stored step is worth about four in the full colour. A channel of 200
            // becomes 200 x 64 / 255 = 50.2, is kept as 50 and comes back as 50 x 255 / 64, about
            // 199.
            EXPECT_NEAR(got.green(), want.green(), faded ? 3 : 0) << got.name().toStdString() << " for " << shows.toStdString();
            EXPECT_NEAR(got.blue(), want.blue(), faded ? 3 : 0) << got.name().toStdString() << " for " << shows.toStdString();
            // Opacity 0.25 gives 0.25 x 255 = 63.75, hence 64 with one step of tolerance. This
            // also tells a faded image from a full one, since their colours are nearly the same.
            EXPECT_NEAR(got.alpha(), faded ? 64 : 255, 1);
        }
    }
}

TEST_F(IconsTest, AbsoluteNamesWarnWhenNothingLoads)
{
    // The folder "missing" is never created, so no file with any suffix can be found beside this
    // prefix.
    const QString prefix = imagePath(QStringLiteral("missing/icon"));
    {
        // The inner block ends this capture before the second one starts further down, so the two
        // never overlap.
        StyleTest::MessageCapture capture;
        EXPECT_TRUE(iconByName(prefix).isNull());
        EXPECT_EQ(capture.captured(),
                  QStringList{QStringLiteral("Style::iconByPrefixAbs('%1-normal.*') is failed\n").arg(prefix)});
    }

    // A normal SVG that does not parse: a null icon and one message naming it.
    const QString broken = imagePath(QStringLiteral("broken"));
    QFile file(broken + QLatin1String("-normal.svg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\"");
    // The object lives until the end of the test, so it has to be closed by hand: buffered text
    // might otherwise not be on disk when the loader reads the file.
    file.close();
    StyleTest::MessageCapture second;
    EXPECT_TRUE(iconByName(broken).isNull());
    // The message is searched for in the list and not compared with the whole of it, because Qt's
    // SVG reader may log its own complaint about the broken text.
    EXPECT_TRUE(second.captured().contains(
        QStringLiteral("Style::iconByPrefixAbsSvg('%1-normal.svg') is failed\n").arg(broken)));
    EXPECT_TRUE(iconByPrefixAbs(QString(), QSize(16, 16), true).isNull());
}

// Images over 4096 pixels a side are refused before they are rendered or
// decoded: no image, one message naming the file.
TEST_F(IconsTest, OversizedImagesAreRefusedWithOneMessage)
{
    struct Case
    {
        const char* label;
        const char* file;
        int width, height;
        QSize requested;
        double scale;
    };
    // Each row breaks the limit in its own way. The first is refused for its default size although
    // only 16 x 16 is requested, and the second is a single pixel over. The third is 4000 wide,
    // within the limit, but 4000 x 1.25 = 5000 is not. The fourth has a small file and a large
    // request.
    const std::vector<Case> cases = {
        {"SVG default size too wide", "wide-normal.svg", 5000, 16, QSize(16, 16), 1.0},
        {"SVG default size too tall", "tall-normal.svg", 16, 4097, QSize(), 1.0},
        {"SVG target too large at the scale", "scaled-normal.svg", 4000, 16, QSize(), 1.25},
        {"SVG requested size too large", "asked-normal.svg", 16, 16, QSize(8000, 16), 1.0},
        {"PNG declaring a long side", "long.png", 4100, 1, QSize(16, 16), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        useStyle("IlvexStyle", ":/Styles/IlvexStyle/", c.scale);
        const QString path = imagePath(QLatin1String(c.file));
        if (path.endsWith(QLatin1String(".svg")))
            writeSvg(path, Qt::black, c.width, c.height);
        else
            writePng(path, Qt::black, c.width, c.height);
        // Cuts the path back to the prefix the loader expects. An SVG loses everything from its
        // last dash, so "wide-normal.svg" becomes "wide"; the PNG is a plain one and loses only
        // its extension, so "long.png" becomes "long".
        const QString prefix = path.left(path.lastIndexOf(path.endsWith(QLatin1String(".svg")) ? '-' : '.'));
        StyleTest::MessageCapture capture;
        EXPECT_TRUE(iconByPrefixAbs(prefix, c.requested, true).isNull());
        const QStringList messages = capture.captured();
        // Counts only messages holding the full file path. A general failure line, which names the
        // prefix followed by "-normal.*", does not contain that path and so does not disturb the
        // count.
        const int naming = static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                                          [&](const QString& m) { return m.contains(path); }));
        EXPECT_EQ(naming, 1) << messages.join(QLatin1Char('|')).toStdString();
    }
    // At the limit the image loads.
    useStyle("IlvexStyle", ":/Styles/IlvexStyle/");
    // 4096 itself is still allowed, so the limit is inclusive. The style was set again just before
    // to make sure that the scale is 1.0, as any larger one would push this image over the limit.
    const QString edge = imagePath(QStringLiteral("edge-normal.svg"));
    writeSvg(edge, Qt::black, 4096, 1);
    // The request is larger than the image on purpose: actualSize() does not go beyond the image
    // QIcon holds, so the answer is the image's own size.
    EXPECT_EQ(iconByPrefixAbs(imagePath(QStringLiteral("edge")), QSize(), true).actualSize(QSize(5000, 5000)),
              QSize(4096, 1));
}

// An icon made once follows a later change of style folder or scale at its
// next request, without its owner doing anything.
TEST_F(IconsTest, EngineReloadsOnANewFolderOrScale)
{
    IlvexStyle* style = useStyle("ModernDarkShadow", ":/Styles/ModernDarkShadow/");
    // The icon is created once and never assigned again. Every later change in its picture must
    // therefore come from the engine behind it.
    const QIcon icon = iconByName(QStringLiteral("fixture/everywhere"), QSize(15, 15));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(centreColour(icon.pixmap(QSize(15, 15))), ownColour);
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(15, 15));

    // Another folder, same scale: the images of the new folder.
    style->setProperty("ResourcePath", QStringLiteral(":/Styles/ModernStyle/"));
    // The style object is changed in place, without a setStyle() call, so the engine has to find
    // the new values by itself when the next pixmap is requested.
    style->setObjectName(QStringLiteral("ModernStyle"));
    EXPECT_EQ(centreColour(icon.pixmap(QSize(15, 15))), modernColour);

    // Same folder, new scale: 15 x 1.25 = 18.75, truncated.
    style->setScaleFactor(1.25);
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(18, 18));
    EXPECT_EQ(centreColour(icon.pixmap(QSize(18, 18))), modernColour);

    // A new style object with another folder, and painting as the request.
    useStyle("ModernGray", ":/Styles/ModernGray/", 2.0);
    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        // The block ends the painter before the canvas is read, so that all drawing has reached
        // the image.
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(0, 0, 40, 40));
    }
    EXPECT_EQ(canvas.pixelColor(20, 20), grayColour);
    EXPECT_EQ(canvas.pixelColor(4, 4).alpha(), 0) << "a 30 x 30 image is centred in 40 x 40";
    // The 15 px icon at scale 2.0 is 30 px wide, which leaves (40 - 30) / 2 = 5 px on each side.
    // Pixel 4 is thus the last transparent one and pixel 5 the first coloured one.
    EXPECT_EQ(canvas.pixelColor(5, 5), grayColour);

    // Copies made through clone keep following.
    QIcon copy = icon;
    copy.addPixmap(QPixmap(4, 4)); // detaches through the engine's clone
    // The scale goes back from 2.0 to the default 1.0 here, so the copy meets a new folder and a
    // new scale in one step.
    useStyle("ModernLightShadow", ":/Styles/ModernLightShadow/");
    EXPECT_EQ(centreColour(copy.pixmap(QSize(15, 15))), ownColour);
}

// A name that no folder of the new style has leaves an empty icon behind,
// which paints nothing.
TEST_F(IconsTest, EngineShowsNothingWhereTheNewStyleHasNoImage)
{
    IlvexStyle* style = useStyle("ModernDarkShadow", ":/Styles/ModernDarkShadow/");
    const QIcon icon = iconByName(QStringLiteral("fixture/darkonly"), QSize(16, 16));
    ASSERT_FALSE(icon.isNull());
    // Under ModernDarkShadow the image came from the dark folder, which is not part of the search
    // for ModernLightShadow. The same name therefore has no image after the change.
    style->setObjectName(QStringLiteral("ModernLightShadow"));
    style->setProperty("ResourcePath", QStringLiteral(":/Styles/ModernLightShadow/"));
    StyleTest::MessageCapture capture;
    EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
    // The icon reloads on the pixmap request, so the miss is logged inside this capture, and only
    // once.
    EXPECT_EQ(capture.captured().size(), 1);
}

TEST_F(IconsTest, CursorsComeFromTheCursorFolderOrAreTheArrow)
{
    // A scale other than 1 is needed to tell a natural size, which is scaled, from a requested
    // size, which is not.
    useStyle("IlvexStyle", ":/Styles/IlvexStyle/", 1.5);
    const QCursor move = cursorByName(QStringLiteral("move_cursor.svg"), 3, 1);
    EXPECT_EQ(move.shape(), Qt::BitmapCursor);
    // The natural side is 32, and 32 x 1.5 = 48.
    EXPECT_EQ(move.pixmap().size(), QSize(48, 48)) << "natural size x the scale";
    // The hot spot is taken as given: it stays at (3, 1) although the picture has grown by half.
    EXPECT_EQ(move.hotSpot(), QPoint(3, 1));
    const QCursor sized = cursorByName(QStringLiteral("split_hor_cursor.svg"), -1, -1, QSize(24, 24));
    // An explicit size is final. Multiplied by the scale it would have been 36 x 36.
    EXPECT_EQ(sized.pixmap().size(), QSize(24, 24));
    // A hot spot of -1, -1 means the centre, here 24 / 2 = 12 both ways.
    EXPECT_EQ(sized.hotSpot(), QPoint(12, 12));
    // One negative side makes the whole size invalid, so the cursor falls back to the scaled
    // natural size and the 24 is not used.
    EXPECT_EQ(cursorByName(QStringLiteral("split_hor_cursor.svg"), -1, -1, QSize(-1, 24)).pixmap().size(),
              QSize(48, 48));

    EXPECT_EQ(cursorByName(QStringLiteral("no_such_cursor.svg")).shape(), Qt::ArrowCursor);
    StyleTest::MessageCapture capture;
    // An image that is refused for its size ends in the arrow cursor like a missing one, and its
    // single message names the file.
    EXPECT_EQ(cursorByName(QStringLiteral("fixture_wide_cursor.svg")).shape(), Qt::ArrowCursor);
    EXPECT_EQ(capture.captured().size(), 1);
    EXPECT_TRUE(capture.captured().value(0).contains(QLatin1String(":/cursors/fixture_wide_cursor.svg")));
}

TEST_F(IconsTest, FadedPixmapKeepsColourAtTheOpacity)
{
    QPixmap source(6, 4);
    source.fill(QColor(10, 200, 30));
    const QImage faded = fadedPixmap(source, 0.5).toImage();
    EXPECT_EQ(faded.size(), QSize(6, 4));
    EXPECT_EQ(faded.format(), QImage::Format_ARGB32_Premultiplied);
    const QColor c = faded.pixelColor(3, 2);
    // 0.5 x 255 = 127.5, so 127 to 129 is accepted. The green check below allows two steps,
    // because the colour is stored multiplied by the alpha and loses a little on the way back.
    EXPECT_NEAR(c.alpha(), 128, 1);
    EXPECT_NEAR(c.green(), 200, 2);
}

TEST_F(IconsTest, ApplicationIconPixmapPicksTheFirstWideEnoughSize)
{
    // The widths ascend and the tests rely on it: the picked image is the first one wide enough,
    // and a width of 300 falls back to the 16 px entry in front. The separate colours show which
    // image was taken even after it was scaled.
    const std::vector<std::pair<int, QColor>> sizes = {
        {16, QColor(255, 0, 0)}, {32, QColor(0, 255, 0)}, {48, QColor(0, 0, 255)}, {256, QColor(255, 255, 0)}};
    // The window icon belongs to the whole application, so it is kept here and put back at the end
    // for the tests that follow.
    const QIcon previous = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon());
    EXPECT_TRUE(appIconPixmap(32, false).isNull());
    QIcon appIcon;
    for (const auto& [side, colour] : sizes) {
        QPixmap p(side, side);
        p.fill(colour);
        appIcon.addPixmap(p);
    }
    QApplication::setWindowIcon(appIcon);

    struct Case
    {
        int width;
        bool scaled;
        double scale;
        int expectedWidth;
        QColor from;
    };
    // The scale is applied to the width before an image is chosen. A width of 32 at 1.25 asks for
    // 40, passes over the 32 px image and shrinks the 48 px one; 10 at 1.25 becomes 13 and shrinks
    // the 16 px one.
    const std::vector<Case> cases = {
        {32, false, 1.0, 32, sizes[1].second},  // exact
        {40, false, 1.0, 40, sizes[2].second},  // the 48 image scaled down
        {49, false, 1.0, 49, sizes[3].second},  // the 256 image scaled down
        {300, false, 1.0, 300, sizes[0].second}, // none as wide: the first scaled up
        {32, true, 1.25, 40, sizes[2].second},  // 40 after the scale
        {32, false, 1.25, 32, sizes[1].second}, // unscaled ignores it
        {10, true, 1.25, 13, sizes[0].second},  // 12.5 rounds away from zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.scaled ? " scaled" : ""));
        useStyle("IlvexStyle", ":/Styles/IlvexStyle/", c.scale);
        const QPixmap p = appIconPixmap(c.width, c.scaled);
        EXPECT_EQ(p.width(), c.expectedWidth);
        EXPECT_EQ(centreColour(p), c.from);
    }
    QApplication::setWindowIcon(previous);
}


// ------------------------------------------------------------ main window

// Every icon the main window asks for by name, with its natural size (the
// top bar shows its buttons at that size) and whether its button is
// checkable (the checked image must then differ from the plain one).
struct WindowIcon
{
    const char* name;
    int side;
    bool checkable;
};
// Both tests below run over this table. A new row needs a picture that differs from all others in
// every style and has the given natural side; it also adds a column to the contact sheet.
const WindowIcon kWindowIcons[] = {
    {"topbar/click_me", 24, false},   {"topbar/open", 24, false},       {"topbar/save", 24, false},
    {"topbar/print", 24, false},      {"topbar/load_preset", 24, false}, {"topbar/save_preset", 24, false},
    {"topbar/strokes", 24, true},     {"topbar/undo", 24, false},       {"topbar/redo", 24, false},
    {"topbar/run", 24, true},         {"topbar/ok", 24, false},         {"topbar/info", 24, false},
    {"topbar/help", 24, false},       {"topbar/settings", 24, false},   {"topbar/learning", 24, true},
    {"topbar/refine", 24, false},     {"topbar/chromakey", 24, false},  {"skin/top-icon-closew", 16, false},
    {"tools/quick_selection", 16, false}, {"tools/smart_brush", 16, false}, {"tools/magic_brush", 16, false},
    {"tools/history_brush", 16, false}, {"tools/erase", 16, false},     {"tools/blur", 16, false},
    {"tools/recolor_brush", 16, false}, {"tools/pencil_blue", 16, false}, {"tools/pencil_red", 16, false},
    {"tools/pencil_green", 16, false}, {"tools/hand", 16, false},       {"tools/zoom", 16, false},
    {"tools/eyedropper", 16, false},  {"tools/rectangle_selection", 16, false},
    {"tools/ellipse_selection", 16, false}, {"tools/freelines_selection", 16, false},
    {"tools/polylines_selection", 16, false}, {"tools/brush_refine", 16, false}, {"modes/mask_alpha", 20, true}, {"modes/mask_color", 20, true},
    {"modes/mask_gray", 20, true},    {"modes/mask_3map", 20, true},    {"components/delete", 16, false},
    {"components/load", 16, false},   {"components/save", 16, false},   {"select/select_apply", 24, false},
};

// The catalogue's styles and the legacy one, each at scale 1.
QStringList everyStyle()
{
    return styleNames() << QStringLiteral("IlvexOldStyle");
}

// Fixes the scale at 1.0 so that natural sizes can be compared with WindowIcon::side. The legacy
// style is no IlvexStyle, so the cast gives null and the scale step is skipped. The application
// then owns the new style and deletes the former one.
void useCatalogueStyle(const QString& name)
{
    QStyle* style = createStyle(name);
    if (auto* own = qobject_cast<IlvexStyle*>(style))
        own->setScaleFactor(1.0);
    QApplication::setStyle(style);
}

QImage iconImage(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off)
{
    // QIcon does not enlarge its images, so a 16 px icon asked for at 24 still comes back as 16 x
    // 16. Converting to one format matters because QImage's comparison also looks at the format.
    return icon.pixmap(QSize(side, side), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels that are more than half opaque, so faint edges do not count as content. An empty
// image gives 0.
int inkedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 128;
    return n;
}

TEST_F(IconsTest, MainWindowIconsResolveInEveryStyle)
{
    for (const QString& styleName : everyStyle()) {
        SCOPED_TRACE(styleName.toStdString());
        useCatalogueStyle(styleName);
        StyleTest::MessageCapture capture;
        // Kept per style, so that pictures are compared with each other within one style only; two
        // styles may share a picture.
        std::vector<std::pair<const char*, QImage>> seen;
        for (const WindowIcon& w : kWindowIcons) {
            SCOPED_TRACE(w.name);
            const QIcon icon = iconByName(QString::fromLatin1(w.name));
            ASSERT_FALSE(icon.isNull());
            EXPECT_EQ(icon.actualSize(QSize(512, 512)), QSize(w.side, w.side));
            // 24 is the largest side in the table, so no icon is shrunk before the comparisons.
            const QImage normal = iconImage(icon, 24);
            EXPECT_GT(inkedPixels(normal), 8);
            EXPECT_NE(normal, iconImage(icon, 24, QIcon::Disabled));
            if (w.checkable) {
                // Without a checked image QIcon can answer the On state with the unchecked
                // picture. Equal images here then point to a missing checked file.
                EXPECT_NE(normal, iconImage(icon, 24, QIcon::Normal, QIcon::On));
            }
            // No two names may come out as the same picture.
            for (const auto& [other, image] : seen)
                EXPECT_NE(image, normal) << "same picture as " << other;
            seen.emplace_back(w.name, normal);
        }
        // Covers all icons of the style at once: any message logged while loading or drawing one
        // of them fails the check.
        EXPECT_TRUE(capture.captured().isEmpty()) << capture.captured().join(QLatin1Char('|')).toStdString();
    }
}

// A contact sheet of the main window's icons for a person to look at: per
// style a row at the natural sizes, on the style's window colour; for a
// light and a dark look also the hovered, disabled and checked images, and
// the icons at the interface scales that bring the tools to 24 and 29 px.
TEST_F(IconsTest, MainWindowIconsContactSheet)
{
    struct Row
    {
        QString style;
        double scale;
        QIcon::Mode mode;
        QIcon::State state;
    };
    std::vector<Row> rows;
    for (const QString& styleName : everyStyle())
        rows.push_back({styleName, 1.0, QIcon::Normal, QIcon::Off});
    // Adds five rows for each of the three styles: three for the states and two for the scales.
    // The factor 1.8125 is 29 / 16, which brings a 16 px tool to exactly 29 px.
    for (const char* styleName : {"IlvexStyle", "DarkStyle", "ModernStyle"}) {
        for (const auto& [mode, state] : {std::pair{QIcon::Active, QIcon::Off}, std::pair{QIcon::Disabled, QIcon::Off},
                                         std::pair{QIcon::Normal, QIcon::On}})
            rows.push_back({QLatin1String(styleName), 1.0, mode, state});
        for (double scale : {1.5, 1.8125})
            rows.push_back({QLatin1String(styleName), scale, QIcon::Normal, QIcon::Off});
    }

    // The largest icon is 24 px and the largest scale 1.8125, which makes 43.5 px, so each picture
    // fits its cell without touching a neighbour.
    const int cell = 48;
    const int columns = static_cast<int>(std::size(kWindowIcons));
    QImage sheet(columns * cell, static_cast<int>(rows.size()) * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        useCatalogueStyle(row.style);
        // useCatalogueStyle() has just set the scale to 1.0, so the row's own scale must follow it
        // and come before the icons are requested. The legacy style has none to set.
        if (auto* own = qobject_cast<IlvexStyle*>(QApplication::style()))
            own->setScaleFactor(row.scale);
        const QColor back = QApplication::style()->standardPalette().color(QPalette::Window);
        const int top = static_cast<int>(r) * cell;
        painter.fillRect(0, top, sheet.width(), cell, back);
        for (int c = 0; c < columns; ++c) {
            const QIcon icon = iconByName(QString::fromLatin1(kWindowIcons[c].name));
            // actualSize() comes first so that the pixmap keeps its natural size, limited by the
            // cell. An icon that is not found gives an empty pixmap and leaves a blank cell
            // without failing the test.
            const QPixmap pixmap = icon.pixmap(icon.actualSize(QSize(cell, cell)), row.mode, row.state);
            painter.drawPixmap(c * cell + (cell - pixmap.width()) / 2, top + (cell - pixmap.height()) / 2, pixmap);
        }
    }
    // Painting has to be finished before the image is saved. The only thing checked here is that
    // the sheet could be written; the pictures themselves are judged by eye.
    painter.end();
    EXPECT_TRUE(sheet.save(QStringLiteral(ILVEX_ICON_SHEET), "PNG")) << ILVEX_ICON_SHEET;
}

} // namespace
